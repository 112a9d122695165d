/*
 * Checks the marks of a series from their defaults through layout and hit testing to streaming and
 * drawing, on a flat chart whose canvas records its calls. Positions and per-mark items are two
 * lists indexed by point number; both can have empty entries and have to follow the points when
 * these are deleted, sorted or cleared. Drawing a mark stores its final position, which Clicked
 * later searches, so the hit test depends on what was placed before it.
 */
#include "chartlib/engine/seriesmarks.h"

#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"

#include "tests/chartlib/canvas/streamhost.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <QtEndian>

namespace {

// Marks whose stream of items a test can feed directly.
class TMarksProbe : public TSeriesMarks {
public:
  using TSeriesMarks::TSeriesMarks;
  using TSeriesMarks::readItems;
  using TSeriesMarks::writeItems;
};

class SeriesMarksTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Expected coordinates below are exact pixels, so text measurement must not vary with the
    // fonts of the machine.
    SetTextEngine(TTextEngine::FixedMetrics);
    Chart = new TTestAxisPanel(Form);
    Chart->SetView3D(false);
    Canvas = new TRecordingCanvas(200, 200);
    Chart->SetInternalCanvas(Canvas);
    Series = new TChartSeries(Form);
    Chart->AddSeries(Series);
    Marks = Series->Marks();
  }
  // A plain frame: no pen or shadow widening the bounds.
  void plainFrames() {
    Marks->Pen()->SetVisible(false);
    Marks->Shadow()->SetVisible(false);
  }
  // With the default size, at(10, 10) covers 10 to 30 across and 10 to 20 down; the hit tests rely
  // on those edges.
  static TSeriesMarkPosition at(Integer Left, Integer Top, Integer Width = 20, Integer Height = 10) {
    TSeriesMarkPosition P;
    P.LeftTop = {Left, Top};
    P.Width = Width;
    P.Height = Height;
    return P;
  }
  TTestAxisPanel* Chart = nullptr;
  TRecordingCanvas* Canvas = nullptr;
  TChartSeries* Series = nullptr;
  TSeriesMarks* Marks = nullptr;
};

TEST_F(SeriesMarksTest, DefaultsAndStoredVisibility) {
  EXPECT_FALSE(Marks->Visible());
  EXPECT_EQ(Marks->Color(), TColor(0xE1FFFF));
  EXPECT_EQ(Marks->RoundSize(), 4);
  EXPECT_EQ(Marks->ShapeStyle(), fosRoundRectangle);
  EXPECT_EQ(Marks->TextAlign(), taCenter);
  EXPECT_EQ(Marks->Margins()->Left(), 20);
  EXPECT_EQ(Marks->Style(), smsLabelOrValue);
  EXPECT_EQ(Marks->Shadow()->Color(), clGray);
  EXPECT_FALSE(Marks->HasMarksCallout() || Marks->HasSymbol() || Marks->HasTail()) << "made on first use";
  // stored against the visibility they were made with: shown marks write it,
  // or they would read back hidden
  EXPECT_FALSE(StreamedProperties(Marks).join(u'|').contains("Visible"));
  Marks->SetVisible(true);
  EXPECT_TRUE(StreamedProperties(Marks).contains("Visible = True"));
}

TEST_F(SeriesMarksTest, GradientRunsFromSilverToWhiteUnstored) {
  TTeeGradient* G = Marks->Gradient();
  EXPECT_EQ(G->Direction(), gdRightLeft);
  EXPECT_EQ(G->StartColor(), clSilver);
  EXPECT_EQ(G->EndColor(), clWhite);
  EXPECT_FALSE(StreamedProperties(Marks).join(u'|').contains("Gradient.")) << "defaults are not written";
  G->SetStartColor(clRed);
  EXPECT_TRUE(StreamedProperties(Marks).join(u'|').contains("Gradient.StartColor = clRed"));
  EXPECT_FALSE(StreamedProperties(Marks).join(u'|').contains("Gradient.EndColor")) << "white stays the default";
}

TEST_F(SeriesMarksTest, DepthFollowsTheSeriesMiddle) {
  Series->IZOrder = 1;
  Series->SetDepth(10);
  // A depth of 10 puts the middle at 5, and this call hands the same value to the marks, which are
  // not told of it separately.
  Series->CalcZPositions();
  EXPECT_EQ(Series->MiddleZ, 5);
  EXPECT_EQ(Marks->ZPosition, 5);
}

TEST_F(SeriesMarksTest, StepKeepsTwoPixelsPerMarkAndNeverDividesByZero) {
  // 400 marks at two pixels each need 800 pixels but have 300, so the step becomes 3: 134 marks
  // take 268 pixels, while a step of 2 would still need 400. 100 marks fit as they are. A
  // DrawEvery of 5 is kept, and zero, negative values and a width of 0 all end at 1.
  struct Case {
    Integer DrawEvery, Visible, Width, Step;
  } Cases[] = {{1, 400, 300, 3}, {1, 100, 300, 1}, {5, 400, 300, 5}, {0, 10, 300, 1}, {-2, 10, 300, 1},
               {1, 10, 0, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.DrawEvery << " " << C.Visible << " " << C.Width);
    Marks->SetDrawEvery(C.DrawEvery);
    Marks->CalcDrawEveryStep(C.Visible, C.Width);
    EXPECT_EQ(Marks->DrawEveryStep(), C.Step);
  }
}

TEST_F(SeriesMarksTest, ClickedFindsTheTopmostDrawnMarkOnTheStep) {
  Marks->SetVisible(true);
  // Nine marks lie on exactly the same spot, so the index returned shows the search order and not
  // the geometry.
  for (Integer I = 0; I < 9; ++I) Marks->Positions()->Put(I, at(10, 10));
  EXPECT_EQ(Marks->Clicked(15, 15), 8) << "the last drawn lies on top";
  EXPECT_EQ(Series->IClickedPart, scpMark);
  // The step is now 3, which leaves marks 0, 3 and 6 drawn. Mark 8 is skipped although its
  // position is still stored, and hiding 6 below passes the hit on to 3.
  Marks->CalcDrawEveryStep(400, 300);
  EXPECT_EQ(Marks->Clicked(15, 15), 6) << "only marks that are drawn";
  Marks->Item(6)->SetVisible(false);
  EXPECT_EQ(Marks->Clicked(15, 15), 3);
  EXPECT_EQ(Marks->Clicked(31, 15), -1);
  // Three visible marks bring the step back to 1, so mark 8 can be hit again; (30, 20) is its
  // bottom right corner.
  Marks->SetDrawEvery(0);
  Marks->CalcDrawEveryStep(3, 300);
  EXPECT_EQ(Marks->Clicked(30, 20), 8) << "edges count";
}

TEST_F(SeriesMarksTest, MoveToCentresTheMarkAboveItsPoint) {
  TSeriesMarkPosition P = at(0, 0, 20, 10);
  Marks->Symbol()->ShapeBounds = TRect(0, 0, 6, 6);
  // The mark is centred across, 50 - 20 / 2 = 40, and its top is 60 - 10 + 1 = 51. Both arrow ends
  // start on the point itself, so the arrow has no length until ApplyArrowLength is used. The
  // symbol keeps its size of 6 and lands two pixels inside the mark's left and top edges, at 42
  // and 53.
  Marks->Positions()->MoveTo(P, 50, 60);
  EXPECT_EQ(P.LeftTop, (TPoint{40, 51}));
  EXPECT_EQ(P.ArrowFrom, (TPoint{50, 60}));
  EXPECT_EQ(P.ArrowTo, (TPoint{50, 60}));
  EXPECT_EQ(Marks->Symbol()->ShapeBounds, TRect(42, 53, 48, 59));
}

TEST_F(SeriesMarksTest, OverlapMovesDownOrSkipsTheMark) {
  plainFrames();
  // Mark 0 covers 51 to 61 down. A mark at 45 overlaps it from above and is moved to 51 - 10 = 41
  // but reported as not to be drawn; one at 56 overlaps from below, moves to 51 + 10 = 61 and is
  // drawn. The one at 80 is clear of it and stays.
  Marks->Positions()->Put(0, at(40, 51));
  struct Case {
    const char* What;
    TSeriesMarkPosition Current;
    bool Drawn;
    TPoint LeftTop;
  } Cases[] = {
      {"would move up", at(45, 45), false, {45, 41}},
      {"moves down", at(45, 56), true, {45, 61}},
      {"apart", at(45, 80), true, {45, 80}},
  };
  // Taken by value because AvoidOverlap writes the moved position back into Current.
  for (Case C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(Marks->AvoidOverlap(0, 1, C.Current), C.Drawn);
    EXPECT_EQ(C.Current.LeftTop, C.LeftTop);
  }
  TSeriesMarkPosition First = at(0, 0);
  // Here the first visible index equals the mark's own, so there is no earlier mark to compare
  // with.
  EXPECT_TRUE(Marks->AvoidOverlap(1, 1, First)) << "the first visible mark is always drawn";
}

TEST_F(SeriesMarksTest, StoredPositionsWinAndComputedOnesAreKept) {
  TSeriesMarkPosition Custom = at(5, 5);
  Custom.Custom = true;
  Custom.ArrowFix = true;
  Custom.ArrowFrom = {1, 1};
  Custom.ArrowTo = {7, 7};
  Marks->Positions()->Put(2, Custom);

  TSeriesMarkPosition Working = at(40, 40);
  Working.ArrowFrom = {50, 60};
  // A stored entry with Custom set overrides the computed place and the arrow's end. The arrow's
  // start stays at (50, 60), as ArrowFix is set too, and the Custom flag itself is not passed to
  // the working copy.
  Marks->ApplyStoredPosition(2, Working);
  EXPECT_EQ(Working.LeftTop, (TPoint{5, 5})) << "the mark stays where the user put it";
  EXPECT_EQ(Working.ArrowFrom, (TPoint{50, 60})) << "the arrow keeps to its point";
  EXPECT_EQ(Working.ArrowTo, (TPoint{7, 7}));
  EXPECT_FALSE(Working.Custom);

  TSeriesMarkPosition Computed = at(30, 30);
  // Nothing is stored at 4 yet, so the data flows the other way: the computed position is put into
  // the list, which grows past the unused index 3.
  Marks->ApplyStoredPosition(4, Computed);
  ASSERT_NE(Marks->Positions()->Get(4), nullptr);
  EXPECT_EQ(Marks->Positions()->Get(4)->LeftTop, (TPoint{30, 30}));
  EXPECT_EQ(Marks->Positions()->Get(3), nullptr) << "the gap stays empty";

  EXPECT_TRUE(Marks->Positions()->ExistCustom());
  // Entries 0, 1 and 3 are null at this point, so the reset has to step over them while it clears
  // the Custom flag of entry 2.
  Marks->ResetPositions();
  EXPECT_FALSE(Marks->Positions()->ExistCustom()) << "and empty entries are skipped";
}

TEST_F(SeriesMarksTest, PointChangesReachPositionsAndItems) {
  Series->AddArray(std::vector<double>{5, 6, 7, 8});
  // Four points but three positions: the lists may be shorter than the series. X holds the
  // original index, which shows where an entry went after a delete.
  for (Integer I = 0; I < 3; ++I) Marks->Positions()->Put(I, at(I, 0));
  Marks->Item(1)->SetColor(clRed);
  Series->Delete(0);
  EXPECT_EQ(Marks->Positions()->Get(0)->LeftTop.X, 1);
  EXPECT_EQ(Marks->Items()->ItemOrNil(0)->Color(), clRed);
  // Three points are asked for from index 1 but two remain there, so the range is cut at the end
  // and one point is left. Of the two remaining positions the second goes.
  Series->Delete(1, 3);
  EXPECT_EQ(Marks->Positions()->Count(), 1) << "only the entries that exist go";
  EXPECT_EQ(Series->Count(), 1);

  Series->Clear();
  Series->AddXY(0, 1, "b");
  Series->AddXY(1, 2, "a");
  Marks->Positions()->Put(0, at(100, 0));
  Marks->Item(0)->SetColor(clBlue);
  // Sorting swaps "b" and "a", so the entries of point 0 move to index 1. The other point had no
  // position, which is why index 0 is null afterwards.
  Series->SortByLabels();
  EXPECT_EQ(Series->GetXLabel(1), "b");
  EXPECT_EQ(Marks->Positions()->Get(1)->LeftTop.X, 100) << "the mark follows its point";
  EXPECT_EQ(Marks->Items()->ItemOrNil(1)->Color(), clBlue);
  EXPECT_EQ(Marks->Positions()->Get(0), nullptr);
}

TEST_F(SeriesMarksTest, ClearKeepsItemsThatCameFromAStoredChart) {
  Marks->Item(0)->SetColor(clRed);
  Marks->Positions()->Put(0, at(0, 0));
  Series->Clear();
  EXPECT_EQ(Marks->Items()->Count(), 0);
  EXPECT_EQ(Marks->Positions()->Count(), 0);

  TSeriesMarks Source(nullptr);
  Source.Item(1)->SetColor(clLime);
  // Items made in code vanish with the points, as shown above, but items read from a stream must
  // outlive Clear, or refilling a loaded series would lose the stored look of its marks. Item(1)
  // also creates an empty entry 0, hence the count of 2.
  StreamCopy(&Source, Marks);
  ASSERT_EQ(Marks->Items()->Count(), 2);
  Series->Clear();
  ASSERT_EQ(Marks->Items()->Count(), 2);
  EXPECT_EQ(Marks->Items()->ItemOrNil(1)->Color(), clLime);
}

TEST_F(SeriesMarksTest, AssignCopiesSettingsPartsAndItems) {
  TSeriesMarks Source(nullptr);
  Source.SetDrawEvery(4);
  Source.SetStyle(smsValue);
  Source.SetOnTop(true);
  Source.Tail()->SetVisible(true);
  Source.Item(2)->SetColor(clRed);
  // Touching the callout creates it, so that Assign has one to free. The tail is the reverse case:
  // the source has one and the target must make its own.
  Marks->Callout()->SetLength(3);
  Marks->Assign(&Source);
  EXPECT_EQ(Marks->DrawEvery(), 4);
  EXPECT_EQ(Marks->Style(), smsValue);
  EXPECT_TRUE(Marks->OnTop());
  EXPECT_FALSE(Marks->HasMarksCallout()) << "a source without a callout frees ours";
  ASSERT_TRUE(Marks->HasTail());
  EXPECT_TRUE(Marks->Tail()->Visible());
  EXPECT_EQ(Marks->Items()->Count(), 3);
  EXPECT_EQ(Marks->Items()->ItemOrNil(2)->Color(), clRed);
}

TEST_F(SeriesMarksTest, ItemTextIsTheItemsOwnOnceWritten) {
  TMarksItem* Item = Marks->Item(0);
  EXPECT_FALSE(Item->ICustomText);
  Item->Text();
  EXPECT_FALSE(Item->ICustomText) << "reading changes nothing";
  // The flag is raised by the change to the list, not by a setter on the item, so editing the
  // returned lines in place is enough.
  Item->Text()->Add("A");
  EXPECT_TRUE(Item->ICustomText);
  EXPECT_EQ(Item->ShapeText(), "A\r\n");
  Item->SetText(nullptr);
  EXPECT_FALSE(Item->ICustomText);
  EXPECT_EQ(Item->ShapeText(), "");
}

TEST_F(SeriesMarksTest, ItemsStreamRoundTripsAndRefusesBadCounts) {
  TMarksProbe Source(nullptr);
  // Items 0 and 2 are touched and 1 stays empty, so the stream has to bridge a gap.
  Source.Item(0)->SetColor(clRed);
  Source.Item(2)->Text()->Add("Two");
  TMemoryStream Stream;
  Source.writeItems(&Stream);

  TMarksProbe Copy(nullptr);
  Stream.SetPosition(0);
  Copy.readItems(&Stream);
  ASSERT_EQ(Copy.Items()->Count(), 3);
  EXPECT_EQ(Copy.Items()->ItemOrNil(0)->Color(), clRed);
  EXPECT_EQ(Copy.Items()->ItemOrNil(1)->Color(), Source.Color()) << "empty entries are written with the marks' look";
  EXPECT_EQ(Copy.Items()->ItemOrNil(2)->ShapeText(), "Two\r\n");
  EXPECT_TRUE(Copy.Items()->ILoadingCustom);

  // every cut of the stream raises the read error; none crashes
  const QByteArray Whole(static_cast<const char*>(Stream.Memory()), int(Stream.Size()));
  for (int Length = 1; Length < Whole.size(); ++Length) {
    SCOPED_TRACE(Length);
    TMemoryStream Cut;
    Cut.WriteBuffer(Whole.constData(), Length);
    Cut.SetPosition(0);
    TMarksProbe Target(nullptr);
    EXPECT_THROW(Target.readItems(&Cut), EReadError);
  }

  // The first four bytes are the item count in little-endian order and are replaced here, with the
  // rest of the good stream behind them. The first count is hopeless by its size alone; 100 looks
  // plausible but has the data of three items behind it.
  for (qint32 Count : {qint32(0x7FFFFFFF), qint32(100)}) {
    SCOPED_TRACE(Count);
    TMemoryStream Huge;
    const qint32 LE = qToLittleEndian(Count);
    Huge.WriteBuffer(&LE, sizeof(LE));
    Huge.WriteBuffer(Whole.constData() + 4, Whole.size() - 4);
    Huge.SetPosition(0);
    TMarksProbe Target(nullptr);
    // Caught by hand and not with EXPECT_THROW, because the message is checked as well as the
    // type.
    try {
      Target.readItems(&Huge);
      ADD_FAILURE() << "nothing raised";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.Message, "Stream read error");
    }
    EXPECT_EQ(Target.Items()->Count(), 0) << "no items for a count the bytes cannot hold";
  }
}

TEST_F(SeriesMarksTest, ValueMarkDrawsArrowFrameAndText) {
  Marks->SetVisible(true);
  Marks->Shadow()->SetVisible(false);
  Marks->Arrow()->SetColor(clBlack);
  Marks->Pen()->SetWidth(0);
  Canvas->LogBrackets = true;
  Marks->SetText("12");
  Marks->CalcBounds(Chart);
  TSeriesMarkPosition P = at(0, 0, 30, 14);
  // The order matters: MoveTo puts the 30 by 14 mark at (45, 67) with both arrow ends on (60, 80),
  // and ApplyArrowLength then lifts the mark and the arrow's end by 8, to 59 and 72.
  Marks->Positions()->MoveTo(P, 60, 80);
  Marks->ApplyArrowLength(P);
  // Measuring and placing may have used the canvas too; the indexes below count from the first
  // call of the drawing itself.
  Canvas->Calls.clear();
  Marks->DrawValueMark(0, clRed, "12", P);
  ASSERT_GE(Canvas->Calls.size(), 3);
  EXPECT_EQ(Canvas->Calls[0], "MoveTo(60,80)");
  EXPECT_EQ(Canvas->Calls[1], "LineTo(60,72)");
  EXPECT_EQ(Canvas->CallsOf("RoundRect").size(), 1);
  EXPECT_EQ(Canvas->CallsOf("TextOut").size(), 1);
  EXPECT_TRUE(Canvas->Calls.last().contains("12")) << Canvas->Calls.join(u' ').toStdString();
  EXPECT_EQ(Marks->Positions()->Get(0)->LeftTop, (TPoint{45, 59})) << "kept for the hit test";
}

}  // namespace
