/*
 * Draws line, point and area series on a test panel whose canvas logs its calls, and compares the
 * log or the painted pixels with positions worked out from the axes. A test usually adds series
 * with add(), fixes the axis ranges and calls layout(), which refreshes positions and depths and
 * empties the log; DrawAllValues() then fills it for segments() or CallsOf() to read. Expected
 * positions follow the axes' current state, so pos() and seg() belong after layout().
 * LineFacesTest reads pixels instead, mostly in 3D, and the tests built on chartOf() and drawn()
 * render a whole chart control into a bitmap.
 */
#include "chartlib/chart/lineseries.h"

#include "chartlib/chart/areaseries.h"

#include "chartlib/chart/bspline.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/engineunit.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace {

// Line-family series on the standard axes of a 1000 x 600 test panel in 2D,
// drawn into a recording canvas.
class LineSeriesTest : public AxisPanelTest {
protected:
  static void SetUpTestSuite() {
    AxisPanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  // The panel draws through the same object that Canvas points to, because segments() and layout()
  // work on Canvas->Calls. A test that wants another canvas class must therefore set both, the
  // member and the panel's internal canvas, as HoverPens does. The canvas, Window and the
  // rectangle in layout() share the size 1000 x 600.
  void SetUp() override {
    AxisPanelTest::SetUp();
    Canvas = new TRecordingCanvas(1000, 600);
    Panel->SetInternalCanvas(Canvas);
    Panel->SetView3D(false);
    Window.SetSize(1000, 600);
  }
  // Y holds the values and X the positions along the other axis; a position missing from X becomes
  // the index, so add({5, 7}) gives the points (0,5) and (1,7). Horizontal series get the two
  // swapped: add<THorizLineSeries>({5}) adds the point (5,0). The points go in before the series
  // joins the panel, and Form is passed as its owner.
  template <class T = TLineSeries>
  T* add(const std::vector<double>& Y, const std::vector<double>& X = {}) {
    auto* S = new T(Form);
    for (size_t I = 0; I < Y.size(); ++I) {
      const double Position = I < X.size() ? X[I] : double(I);
      if constexpr (std::is_base_of_v<THorizLineSeries, T> || std::is_base_of_v<THorizAreaSeries, T>)
        S->AddXY(Y[I], Position);
      else
        S->AddXY(Position, Y[I]);
    }
    S->SetParentChart(Panel);
    return S;
  }
  // The chart's steps before drawing values.
  void layout() {
    // Auto repaint stays off after layout() returns, which ShadowEmbossAndOutlinePasses checks
    // after a failed drawing. A test that counts repaints has to switch it on itself, as
    // PutAndClearOfPerValuePointers does.
    Panel->SetAutoRepaint(false);
    for (Integer I = 0; I < Panel->SeriesCount(); ++I) Panel->GetSeries(I)->DoBeforeDrawChart();
    Panel->Draw(Window.Canvas(), TRect(0, 0, 1000, 600));
    // Depths and the visible index range are worked out again for the series in panel order,
    // without drawing a value. Tests can then call DrawAllValues(), DrawValue() or
    // DrawLegendShape() on one series directly and ask it for CalcXPos() or StartZ.
    for (Integer I = 0; I < Panel->SeriesCount(); ++I) {
      TChartSeries* S = Panel->GetSeries(I);
      S->CalcZOrder();
      S->CalcZPositions();
      S->CalcFirstLastVisibleIndex();
    }
    // Whatever the panel's own painting logged is dropped, so the log a test reads holds just the
    // calls it makes next. Calling layout() again is also how a test starts a second drawing with
    // an empty log.
    Canvas->Calls.clear();
  }
  // The line segments drawn, as "x0,y0 x1,y1".
  QStringList segments() const {
    // A LineTo both ends a segment and starts the next one, so a chain without a new MoveTo still
    // gives joined segments: MoveTo(1,2), LineTo(3,4), LineTo(5,6) becomes "1,2 3,4" and "3,4
    // 5,6". Both call names are seven characters long with their bracket, which mid(7) cuts off,
    // and chopped(1) removes the closing one.
    QStringList Result;
    QString From;
    for (const QString& Call : Canvas->Calls) {
      if (Call.startsWith("MoveTo(")) From = Call.mid(7).chopped(1);
      if (Call.startsWith("LineTo(")) {
        const QString To = Call.mid(7).chopped(1);
        Result << From + ' ' + To;
        From = To;
      }
    }
    return Result;
  }
  // The text has the form of the canvas log, "x,y" in pixels, so results can be compared as
  // strings. The axes are asked at the moment of the call: after a change of range or direction,
  // an expected position has to be built anew.
  QString pos(double X, double Y) {
    return QStringLiteral("%1,%2").arg(bottom()->CalcXPosValue(X)).arg(left()->CalcYPosValue(Y));
  }
  QString seg(double X0, double Y0, double X1, double Y1) { return pos(X0, Y0) + ' ' + pos(X1, Y1); }

  TRecordingCanvas* Canvas = nullptr;
  TBitmap Window;
};

TEST_F(LineSeriesTest, Defaults) {
  auto* Line = add({1});
  EXPECT_TRUE(Line->DrawsLine());
  EXPECT_FALSE(Line->Pointer()->Visible());
  EXPECT_FALSE(Line->DrawArea());
  EXPECT_TRUE(Line->ClickableLine());
  EXPECT_EQ(Line->HoverElement, THoverElements{heCurrent});
  EXPECT_EQ(Line->DisplayLast, 1.0f);
  auto* Points = add<TPointSeries>({1});
  EXPECT_TRUE(Points->Pointer()->Visible());
  EXPECT_FALSE(Points->DrawsLine());
  EXPECT_FALSE(Points->ClickableLine());
  auto* Horiz = add<THorizLineSeries>({1});
  EXPECT_FALSE(Horiz->YMandatory);
  EXPECT_FALSE(Horiz->CalcVisiblePoints);
  EXPECT_EQ(Horiz->YValues()->Order(), loAscending);

  // a point series hides the line's pointer; another line keeps its own
  Line->Assign(Points);
  EXPECT_FALSE(Line->Pointer()->Visible());
  EXPECT_TRUE(Line->DrawsLine());
  auto* Other = add({2});
  Other->Pointer()->Show();
  Line->Assign(Other);
  EXPECT_TRUE(Line->Pointer()->Visible());
  Points->Assign(Line);
  EXPECT_FALSE(Points->DrawsLine()) << "the point mode again";
}

TEST_F(LineSeriesTest, StackingPositionsAndExtremes) {
  auto* A = add({10, 20});
  auto* B = add({5, 5});
  auto* Horiz = add<THorizLineSeries>({1, 2});
  B->SetStacked(cssStack);
  EXPECT_EQ(A->Stacked(), cssStack) << "every line series switches";
  EXPECT_EQ(Horiz->Stacked(), cssNone) << "a derived class keeps its own";
  // of one class tree, a horizontal line would stack with the lines too
  Horiz->Free();
  layout();
  // B stands on A, so its points lie at 10 + 5 = 15 and 20 + 5 = 25, and its origin at index 1 is
  // A's value 20. The maximum is the stacked 25, while the expected minimum is B's own 5 and not
  // the stacked 15.
  EXPECT_EQ(B->CalcYPos(0), left()->CalcYPosValue(15));
  EXPECT_EQ(B->CalcYPos(1), left()->CalcYPosValue(25));
  EXPECT_EQ(B->GetOriginPos(1), left()->CalcYPosValue(20));
  EXPECT_EQ(A->GetOriginPos(0), left()->IEndPos) << "the axis end, 0 lies below it";
  EXPECT_EQ(B->MaxYValue(), 25);
  EXPECT_EQ(B->MinYValue(), 5);

  // 100 %: shares of the absolute total; a zero total gives the axis end
  B->SetStacked(cssStack100);
  // With A = 1 and B = -1 the absolute total is 2. A reaches 1 / 2 = 50 percent, and B, added on
  // top, comes back to (1 - 1) / 2 = 0. At index 1 both values are 0, so there is no total to
  // divide by and the point goes to the axis end.
  A->SetYValue(0, 1);
  B->SetYValue(0, -1);
  A->SetYValue(1, 0);
  B->SetYValue(1, 0);
  layout();
  EXPECT_EQ(A->CalcYPos(0), left()->CalcYPosValue(50));
  EXPECT_EQ(B->CalcYPos(0), left()->CalcYPosValue(0));
  EXPECT_EQ(B->CalcYPos(1), left()->IEndPos);
  EXPECT_EQ(B->MaxYValue(), 100);

  // an inactive partner or one too short adds nothing
  B->SetStacked(cssStack);
  A->SetActive(false);
  EXPECT_EQ(B->StackSum(0, false), 0);
  A->SetActive(true);
  // A loses its second point, so index 1 exists in B alone and the sum below it is 0. Index 0
  // still finds A's value, which was set to 1 further up. StackSum() with false leaves out B's own
  // value of -1.
  A->Delete(1);
  EXPECT_EQ(B->StackSum(1, false), 0);
  EXPECT_EQ(B->StackSum(0, false), 1);
}

TEST_F(LineSeriesTest, NullsAreSkippedBrokenOrDrawn) {
  auto* S = add({10, 99, 30});
  // The null point keeps its stored 99, which tnIgnore draws; the axis range up to 100 keeps that
  // value on the panel. tnSkip joins the neighbours 0 and 2 directly. tnDontPaint draws nothing
  // here, since no two neighbouring points are both non-null.
  S->SetNull(1);
  left()->SetMinMax(0, 100);
  bottom()->SetMinMax(0, 2);
  for (TTreatNullsStyle Style : {tnSkip, tnDontPaint, tnIgnore}) {
    SCOPED_TRACE(int(Style));
    S->SetTreatNulls(Style);
    layout();
    const QStringList Expected = Style == tnSkip        ? QStringList{seg(0, 10, 2, 30)}
                                 : Style == tnDontPaint ? QStringList{}
                                                        : QStringList{seg(0, 10, 1, 99), seg(1, 99, 2, 30)};
    S->DrawAllValues();
    EXPECT_EQ(segments(), Expected);
  }
}

TEST_F(LineSeriesTest, StairCorners) {
  auto* S = add({10, 30, 20});
  left()->SetMinMax(0, 40);
  bottom()->SetMinMax(0, 2);
  S->SetStairs(true);
  layout();
  S->DrawAllValues();
  // Three points give two steps of two lines. A normal step runs across at the old value and then
  // up or down at the new position: 10 is held from 0 to 1, then comes the riser to 30. The
  // inverted step below takes the riser first, at the old position, and runs across at the new
  // value.
  EXPECT_EQ(segments(), (QStringList{seg(0, 10, 1, 10), seg(1, 10, 1, 30), seg(1, 30, 2, 30), seg(2, 30, 2, 20)}));
  S->SetInvertedStairs(true);
  layout();
  S->DrawAllValues();
  EXPECT_EQ(segments(), (QStringList{seg(0, 10, 0, 30), seg(0, 30, 1, 30), seg(1, 30, 1, 20), seg(1, 20, 2, 20)}));
}

// The lines over an area's steps: the tread and the riser into the next
// step, the riser before it again (its rectangle painted over it), and no
// riser past the last step or (inverted) before the first.
TEST_F(LineSeriesTest, AreaStairLines) {
  auto* S = add<TAreaSeries>({10, 30, 20, 40});
  left()->SetMinMax(0, 50);
  bottom()->SetMinMax(0, 3);
  S->SetStairs(true);
  S->SetClosed(false);
  layout();
  S->DrawAllValues();
  // Each tread holds the value it starts from, so 10, 30 and 20 appear as treads and the last
  // value, 40, gives only the right end at 3. The riser at 1 is drawn twice, as 10 to 30 and later
  // as 30 to 10, and so is the one at 2. In the inverted case the treads are 30, 20 and 40, and
  // the first value, 10, appears nowhere.
  EXPECT_EQ(segments(), (QStringList{seg(0, 10, 1, 10), seg(1, 10, 1, 30), seg(1, 30, 2, 30), seg(2, 30, 2, 20),
                                     seg(1, 30, 1, 10), seg(2, 20, 3, 20), seg(2, 20, 2, 30)}));
  S->SetInvertedStairs(true);
  layout();
  S->DrawAllValues();
  EXPECT_EQ(segments(), (QStringList{seg(0, 30, 1, 30), seg(1, 20, 2, 20), seg(1, 30, 1, 20), seg(2, 40, 3, 40),
                                     seg(2, 20, 2, 40)}));
}

// Marks of horizontal series stand beside the point: a line's on the side
// away from the origin, an area's always right; a vertical line's above.
TEST_F(LineSeriesTest, MarksBesideHorizontalSeries) {
  auto* Line = add<THorizLineSeries>({5});
  auto* Area = add<THorizAreaSeries>({5});
  auto* Vertical = add({5});
  for (TChartSeries* S : {(TChartSeries*)Line, (TChartSeries*)Area, (TChartSeries*)Vertical}) {
    S->Marks()->Callout()->SetLength(8);
    S->Marks()->Callout()->SetDistance(2);
  }
  // Runs DrawMark() on a mark of fixed size placed at a fixed point, so the expected positions do
  // not depend on the axes or the text width. P comes back with the place and the arrow that
  // DrawMark() gave it.
  const auto mark = [](TChartSeries* S) {
    TSeriesMarkPosition P;
    P.Width = 30;
    P.Height = 12;
    S->Marks()->Positions()->MoveTo(P, 500, 300);
    S->DrawMark(0, "5", P);
    return P;
  };
  // Distance 2 and length 8 put the arrow from 500 + 2 = 502 to 510, where the mark's left edge
  // also lies. On the inverted axis the line's mark goes to the other side, and its width of 30
  // counts too: 500 - 10 - 30 = 460. The area's expected values are the same in both directions.
  // The vertical line uses the same 10 pixels upwards, 289 - 10 = 279.
  struct Case {
    TChartSeries* Series;
    bool Inverted;
    TPoint LeftTop, ArrowFrom, ArrowTo;
  };
  // MoveTo puts the mark's left top at (485, 289)
  const Case Cases[] = {
      {Line, false, {485 + 10 + 15, 289 + 6}, {502, 300}, {510, 300}},
      {Line, true, {485 - 40 + 15, 289 + 6}, {498, 300}, {460, 300}},
      {Area, false, {485 + 10 + 15, 300 - 6}, {502, 300}, {510, 300}},
      {Area, true, {485 + 10 + 15, 300 - 6}, {502, 300}, {510, 300}},
      {Vertical, false, {485, 289 - 10}, {500, 298}, {500, 290}},
  };
  for (const Case& C : Cases) {
    bottom()->SetInverted(C.Inverted);
    layout();
    const TSeriesMarkPosition P = mark(C.Series);
    SCOPED_TRACE(C.Series->ClassName().toStdString() + (C.Inverted ? " inverted" : ""));
    EXPECT_EQ(P.LeftTop, C.LeftTop);
    EXPECT_EQ(P.ArrowFrom, C.ArrowFrom);
    EXPECT_EQ(P.ArrowTo, C.ArrowTo);
    EXPECT_EQ(C.Series->Marks()->ZPosition, C.Series->StartZ);
  }
}

TEST_F(LineSeriesTest, FarPointsAreClipped) {
  // On an axis from 0 to 40, the value 1e9 lies billions of pixels away from the panel. The far
  // ends have to be cut to coordinates within 32767 either way, but both segments must remain, and
  // their near ends must still sit exactly on points 0 and 2.
  auto* S = add({10, 1e9, 20});
  left()->SetMinMax(0, 40);
  bottom()->SetMinMax(0, 2);
  layout();
  S->DrawAllValues();
  const QStringList Drawn = segments();
  ASSERT_EQ(Drawn.size(), 2) << "no segment lost";
  for (const QString& Segment : Drawn)
    for (const QString& V : Segment.split(QRegularExpression("[, ]")))
      EXPECT_LE(std::abs(V.toInt()), 32767) << Segment.toStdString();
  EXPECT_TRUE(Drawn[0].startsWith(pos(0, 10)));
  EXPECT_TRUE(Drawn[1].endsWith(pos(2, 20)));
}

TEST_F(LineSeriesTest, WholeSeriesPath) {
  auto* S = add({0, 10, 20, 30, 40, 50, 70, 70, 80, 90});
  left()->SetMinMax(0, 100);
  bottom()->SetMinMax(0, 9);
  S->SetDrawStyle(dsAll);
  // Of ten points, 0.55 shows 5.5: the path runs through index 5 and ends half way to index 6. The
  // values there are 50 and 70, so the added end point lies at position 5.5 and value 60.
  S->DisplayLast = 0.55f;
  layout();
  S->DrawAllValues();
  QStringList Points;
  for (Integer I = 0; I <= 5; ++I) Points << QStringLiteral("(%1)").arg(pos(I, S->YValue(I)));
  Points << QStringLiteral("(%1,%2)").arg(bottom()->CalcXPosValue(5.5)).arg(left()->CalcYPosValue(60));
  EXPECT_EQ(Canvas->CallsOf("Polyline"), QStringList{"Polyline(" + Points.join(',') + ')'})
      << "to index 5, then the partial point half way to 6";
  EXPECT_TRUE(segments().isEmpty()) << "no per-value segments";

  S->DisplayLast = 1;
  S->SetStairs(true);
  layout();
  S->DrawAllValues();
  const QStringList Drawn = Canvas->CallsOf("Polyline");
  ASSERT_EQ(Drawn.size(), 1);
  // The brackets counted are one for the call itself, ten for the points and nine for the stair
  // corners between them, 20 in all.
  EXPECT_EQ(Drawn[0].count('('), 1 + 10 + 9) << "every stair corner";
}

TEST_F(LineSeriesTest, PointersAtEveryValue) {
  auto* S = add({10, 30, 20});
  S->Pointer()->Show();
  S->Pointer()->SetStyle(psRectangle);
  left()->SetMinMax(0, 40);
  bottom()->SetMinMax(0, 2);
  layout();
  S->DrawAllValues();
  EXPECT_EQ(segments().size(), 2);
  EXPECT_EQ(Canvas->CallsOf("Rectangle").size(), 3) << Canvas->Calls.join('\n').toStdString();
}

TEST_F(LineSeriesTest, ClickTest) {
  auto* S = add({10, 30, 20, 40, 0, 25});
  left()->SetMinMax(0, 50);
  bottom()->SetMinMax(0, 5);
  layout();
  auto at = [&](double X, double Y) { return TPoint{bottom()->CalcXPosValue(X), left()->CalcYPosValue(Y)}; };
  const TPoint Third = at(2, 20);
  EXPECT_EQ(S->Clicked(Third.X, Third.Y), 2);
  EXPECT_EQ(S->IClickedPart, scpSegment);
  // Point 3 is 40 and point 4 is 0, so the segment passes 20 at position 3.5. The clicked part is
  // reset first, to show that this call sets it and not the one before. On the inverted axis
  // further down the same place answers 4, the segment's other end.
  const TPoint Middle = at(3.5, 20);
  S->IClickedPart = scpNone;
  EXPECT_EQ(S->Clicked(Middle.X, Middle.Y), 3) << "the segment from point 3 to 4";
  EXPECT_EQ(S->IClickedPart, scpSegment);
  const TPoint Away = at(3.5, 45);
  EXPECT_EQ(S->Clicked(Away.X, Away.Y), -1);
  EXPECT_EQ(S->Clicked(-5, 10), -1) << "outside the axes";

  bottom()->SetInverted(true);
  layout();
  const TPoint Flipped = at(3.5, 20);
  EXPECT_EQ(S->Clicked(Flipped.X, Flipped.Y), 4);
  bottom()->SetInverted(false);

  // a visible pointer answers within its half size plus the tolerance
  S->Pointer()->Show();
  S->Pointer()->SetSize(4);
  S->SetClickTolerance(2);
  layout();
  const TPoint Near = at(1, 30);
  // The offset of 5 pixels lies outside the pointer's half size of 4 but inside 4 + 2 = 6 with the
  // tolerance. Clicked() also records the hover index, which the hover drawing reads later.
  EXPECT_EQ(S->Clicked(Near.X + 5, Near.Y - 5), 1);
  EXPECT_EQ(S->IClickedPart, scpPointer);
  EXPECT_EQ(S->Pointer()->Selected()->HoverIndex(), 1);
  S->Pointer()->SetStyle(psNothing);
  // The line is made unclickable too, so that a segment running through point 1 cannot answer in
  // place of the hidden pointer.
  S->SetClickableLine(false);
  EXPECT_EQ(S->Clicked(Near.X + 5, Near.Y - 5), -1) << "psNothing never answers";
}

TEST_F(LineSeriesTest, PerValuePointers) {
  auto* S = add({1, 2, 3, 4, 5});
  TSeriesPointerItems* P = S->Pointer();
  // Get() makes a pointer of its own for value 2, while ItemOrSelf() creates none and falls back
  // to the common pointer. Own pointers travel with their values: deleting value 2 moves the
  // pointer of value 3 down to index 2, and swapping values 0 and 2 then takes it to index 0.
  TSeriesPointer* Second = P->Get(2);
  EXPECT_NE(Second, P);
  EXPECT_EQ(P->ItemOrSelf(2), Second);
  EXPECT_EQ(P->ItemOrSelf(5), P) << "beyond the list: the common pointer";
  EXPECT_EQ(P->ItemOrSelf(1), P);
  TSeriesPointer* Third = P->Get(3);
  S->Delete(2);
  EXPECT_EQ(P->ItemOrSelf(2), Third) << "pointer 3 becomes 2's";
  S->SwapValueIndex(0, 2);
  EXPECT_EQ(P->ItemOrSelf(0), Third);
  EXPECT_THROW(P->Get(-1), EListError);
}

TEST_F(LineSeriesTest, SmoothedOnAndOff) {
  auto* S = add({3, 9, 1, 7});
  S->ManualData = true;
  // The copies are taken before smoothing, because the series' own lists then hold the smoothed
  // points. The raw points wait in SmoothSeries() and must come back exactly equal when smoothing
  // is switched off. The helper series never joins the panel, whose series count stays 1.
  const std::vector<double> RawX(S->XValues()->Value.begin(), S->XValues()->Value.begin() + 4);
  const std::vector<double> RawY(S->YValues()->Value.begin(), S->YValues()->Value.begin() + 4);
  S->SetSmoothed(true);
  layout();
  ASSERT_NE(S->SmoothSeries(), nullptr);
  EXPECT_EQ(S->SmoothSeries()->Count(), 4);
  EXPECT_TRUE(Is<TSmoothingFunction>(S->FunctionType()));
  // Four points times the factor 8 is 32, plus the closing end point 33. Drawing again must smooth
  // the four raw points and not the 33 results, so both counts are checked after a second
  // layout().
  EXPECT_EQ(S->Count(), 33) << "4 points x factor 8, ends included";
  layout();
  EXPECT_EQ(S->Count(), 33) << "a second drawing keeps the raw points";
  EXPECT_EQ(S->SmoothSeries()->Count(), 4);

  S->SetSmoothed(false);
  layout();
  EXPECT_EQ(S->SmoothSeries(), nullptr);
  EXPECT_EQ(S->FunctionType(), nullptr);
  ASSERT_EQ(S->Count(), 4);
  EXPECT_EQ(std::vector<double>(S->XValues()->Value.begin(), S->XValues()->Value.begin() + 4), RawX);
  EXPECT_EQ(std::vector<double>(S->YValues()->Value.begin(), S->YValues()->Value.begin() + 4), RawY);
  EXPECT_EQ(Panel->SeriesCount(), 1);
}

TEST_F(LineSeriesTest, BadValuesDoNotCrash) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  // Next to the values that are not finite stand an empty series and one with a single point,
  // which has no segment to draw. No exact picture is expected: the test asks that layout and
  // drawing finish and that the logged coordinates stay within 32767.
  auto* S = add({NaN, Inf, -Inf, 5});
  add({});
  add({7});
  S->SetStairs(true);
  layout();
  for (Integer I = 0; I < Panel->SeriesCount(); ++I) Panel->GetSeries(I)->DrawAllValues();
  for (const QString& Segment : segments())
    for (const QString& V : Segment.split(QRegularExpression("[, ]")))
      EXPECT_LE(std::abs(V.toInt()), 32767) << Segment.toStdString();
}

TEST_F(LineSeriesTest, GallerySubStyles) {
  auto captions = [](TChartSeries* S) {
    // The list is static so that the callback can reach it without capturing anything. Clearing it
    // at the start keeps the captions of an earlier series out of the result, and returning it by
    // value keeps the result apart from later calls.
    static QStringList Seen;
    Seen.clear();
    S->CreateSubGallery(TChartSeries::TAddSubChart([](const String& Caption) { Seen << Caption; }));
    return Seen;
  };
  auto* Line = add({1, 2});
  EXPECT_EQ(captions(Line), (QStringList{"Normal", "Stairs", "Points", "Height", "Hollow", "Colors", "Marks",
                                         "No Border", "Outline"}));
  // The style number is the position in the caption list, counted from 0: 2 is "Points" and 4 is
  // "Hollow". Inserting a caption in the middle therefore shifts the numbers that these calls use.
  Line->ApplySubGalleryStyle(Line, 2);
  EXPECT_TRUE(Line->Pointer()->Visible());
  Line->ApplySubGalleryStyle(Line, 4);
  EXPECT_EQ(Line->LineBrush(), bsClear);
  auto* Points = add<TPointSeries>({1});
  const QStringList PointCaptions = captions(Points);
  ASSERT_EQ(PointCaptions.size(), 16);
  EXPECT_EQ(PointCaptions[6], "Point 2D");
  EXPECT_EQ(PointCaptions[15], "Arrow");
  Points->ApplySubGalleryStyle(Points, 9);
  EXPECT_EQ(Points->Pointer()->Style(), psCircle);
  EXPECT_EQ(Points->Pointer()->HorizSize(), 8);
  auto* Area = add<TAreaSeries>({1});
  EXPECT_EQ(captions(Area).size(), 10);
  Area->ApplySubGalleryStyle(Area, 7);
  EXPECT_EQ(Area->MultiArea(), maStacked100);
}

// ---------------------------------------------------------------------------
// areas

TEST_F(LineSeriesTest, AreaWithAFixedOrigin) {
  // One value lies below the origin of 50 and one above, so the polygon starts and ends on the
  // origin line and its upper edge crosses it. With the first value raised to 60, both lie above
  // 50, and the origin alone makes the minimum 50; switched off, the minimum is 60.
  auto* A = add<TAreaSeries>({20, 80});
  A->SetUseYOrigin(true);
  A->SetYOrigin(50);
  left()->SetMinMax(0, 100);
  bottom()->SetMinMax(0, 1);
  layout();
  A->DrawAllValues();
  const Integer X0 = bottom()->CalcXPosValue(0), X1 = bottom()->CalcXPosValue(1);
  const Integer Origin = left()->CalcYPosValue(50);
  const QString Face = QStringLiteral("Polygon((%1,%2),(%1,%3),(%4,%5),(%4,%2))")
                           .arg(X0)
                           .arg(Origin)
                           .arg(left()->CalcYPosValue(20))
                           .arg(X1)
                           .arg(left()->CalcYPosValue(80));
  EXPECT_EQ(Canvas->CallsOf("Polygon"), QStringList{Face});

  A->SetYValue(0, 60);
  EXPECT_EQ(A->MinYValue(), 50) << "the range includes the origin";
  EXPECT_EQ(A->MaxYValue(), 80);
  A->SetUseYOrigin(false);
  EXPECT_EQ(A->MinYValue(), 60);
}

TEST_F(LineSeriesTest, StackGroupsAndMultiArea) {
  auto* A = add<TAreaSeries>({10, 20});
  auto* B = add<TAreaSeries>({5, 5});
  auto* C = add<TAreaSeries>({1, 1});
  auto* Horiz = add<THorizAreaSeries>({1, 1});
  C->SetStackGroup(1);
  // Setting the mode on one area changes the other vertical areas too, even C in its own stack
  // group, but not the horizontal one. The group matters only for the sums: below B at index 1
  // lies A's 20, and below C lies nothing.
  B->SetMultiArea(maStacked);
  EXPECT_EQ(A->MultiArea(), maStacked);
  EXPECT_EQ(C->MultiArea(), maStacked);
  EXPECT_EQ(Horiz->MultiArea(), maNone);
  EXPECT_EQ(B->StackSum(1, false), 20);
  EXPECT_EQ(C->StackSum(1, false), 0) << "another stack group";

  Panel->SetView3D(true);
  // The depth places are worked out by hand, in series order, since no layout() runs here. B must
  // share A's place because it stands on it, while C, the first of group 1, needs a place of its
  // own.
  Panel->SetMaxZOrder(-1);
  for (TChartSeries* S : {static_cast<TChartSeries*>(A), static_cast<TChartSeries*>(B), static_cast<TChartSeries*>(C)})
    S->CalcZOrder();
  EXPECT_EQ(B->ZOrder(), A->ZOrder());
  EXPECT_NE(C->ZOrder(), A->ZOrder()) << "the bottom of its own stack";
  Panel->SetView3D(false);

  B->SetMultiArea(maStacked100);
  EXPECT_EQ(A->Stacked(), cssStack100);
  EXPECT_EQ(A->MaxYValue(), 100);
}

TEST_F(LineSeriesTest, AreaAssignRules) {
  auto* Area = add<TAreaSeries>({1});
  EXPECT_TRUE(Area->DrawArea());
  EXPECT_FALSE(Area->DrawsLine());
  EXPECT_FALSE(Area->AllowSinglePoint);
  Area->SetYOrigin(7);
  auto* Line = add({2});
  Line->Pointer()->Show();
  // A line as the source switches on the area's line but leaves alone what a line has no part in:
  // the origin stays 7, and the line's visible pointer is not taken over. An area as the source
  // hands on its origin and stack group as well.
  Area->Assign(Line);
  EXPECT_TRUE(Area->DrawArea());
  EXPECT_TRUE(Area->DrawsLine());
  EXPECT_EQ(Area->YOrigin(), 7);
  EXPECT_FALSE(Area->Pointer()->Visible());
  auto* Other = add<TAreaSeries>({3});
  Other->SetYOrigin(3);
  Other->SetStackGroup(2);
  Area->Assign(Other);
  EXPECT_EQ(Area->YOrigin(), 3);
  EXPECT_EQ(Area->StackGroup(), 2);
}

}  // namespace

namespace {

TEST_F(LineSeriesTest, LegendSymbols) {
  const TRect R(10, 10, 50, 20);
  // the drawing calls of one legend symbol in R
  auto symbol = [&](TCustomStackSeries* S) {
    // The index -1 stands for no single value, so the symbol is the series' own. The filter leaves
    // out MoveTo calls, which is why a plain line shows as just "LineTo(50,15)", with 15 the
    // middle between 10 and 20. The log is emptied for the next symbol, but the canvas keeps its
    // pen, which the width check reads.
    layout();
    S->DrawLegendShape(-1, R);
    QStringList Calls = Canvas->Calls.filter(QRegularExpression("^(LineTo|Rectangle|Polygon|FillRect)"));
    Canvas->Calls.clear();
    return Calls;
  };
  auto* Line = add({1, 2});
  EXPECT_EQ(symbol(Line), QStringList{"LineTo(50,15)"}) << "a line across the middle";
  Line->Pen()->SetWidth(9);
  symbol(Line);
  EXPECT_EQ(Canvas->Pen()->Width(), 5) << "at most half the symbol's height";
  Line->Pen()->SetWidth(1);

  // the pointer, never larger than its own half sizes, after the line or
  // before it
  Line->Pointer()->Show();
  Line->Pointer()->SetStyle(psRectangle);
  const QStringList Pointed = symbol(Line);
  ASSERT_EQ(Pointed.size(), 2);
  EXPECT_EQ(Pointed[0], "LineTo(50,15)");
  // The symbol's centre is (30,15) and the pointer's half size 4, so its left top is (26,11).
  EXPECT_TRUE(Pointed[1].startsWith("Rectangle(26,11,")) << Pointed[1].toStdString();
  Line->SetPointerBehind(true);
  EXPECT_TRUE(symbol(Line).first().startsWith("Rectangle(")) << "the pointer behind the line";

  // in 3D the line is a band over R
  Line->Pointer()->Hide();
  Panel->SetView3D(true);
  EXPECT_EQ(symbol(Line), QStringList{"Rectangle(10,10,50,20)"});
}

}  // namespace

namespace {

// Logs the pen colour before every line and rectangle.
class TPenCanvas : public TRecordingCanvas {
public:
  using TRecordingCanvas::TRecordingCanvas;
  // The pen entry is written before the base class logs the line, so it stands directly in front
  // of the call it belongs to. HoverPens and PointerHoverWithoutTheSeriesHover rely on that
  // neighbourhood to tell which pen drew what.
  void LineTo(Integer X, Integer Y) override {
    logPen();
    TRecordingCanvas::LineTo(X, Y);
  }
  void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) override {
    logPen();
    TRecordingCanvas::Rectangle(X0, Y0, X1, Y1);
  }

  void Curve(std::span<const TPoint> Points, float Tension, bool Closed, float Z) override {
    Calls << QStringLiteral("Curve(%1 points,%2,%3,brush %4)")
                 .arg(Points.size())
                 .arg(Tension)
                 .arg(Closed)
                 .arg(int(Brush()->Style()));
    TRecordingCanvas::Curve(Points, Tension, Closed, Z);
  }

private:
  void logPen() { Calls << QStringLiteral("Pen(%1)").arg(Pen()->Color()); }
};

TEST_F(LineSeriesTest, HoverPens) {
  Canvas = new TPenCanvas(1000, 600);
  Panel->SetInternalCanvas(Canvas);
  auto* S = add({10, 20, 10});
  left()->SetMinMax(0, 40);
  bottom()->SetMinMax(0, 2);
  S->SetColor(clBlue);
  S->Selected()->Hover()->Show();
  S->Selected()->Hover()->Pen()->SetColor(clRed);
  // the pen before each line and rectangle, as "Pen(c) LineTo(x,y)"
  auto drawn = [&] {
    layout();
    S->DrawAllValues();
    QStringList Result;
    // An entry counts only when a pen is followed directly by another call; section() cuts that
    // call down to its name, so "LineTo(30,40)" becomes "LineTo" and the expected lists need no
    // coordinates. The loop stops one short of the end because it looks at the next entry.
    for (qsizetype I = 0; I + 1 < Canvas->Calls.size(); ++I)
      if (Canvas->Calls[I].startsWith("Pen(") && !Canvas->Calls[I + 1].startsWith("Pen("))
        Result << Canvas->Calls[I] + ' ' + Canvas->Calls[I + 1].section('(', 0, 0);
    return Result;
  };
  const QString Red = QStringLiteral("Pen(%1)").arg(clRed), Blue = QStringLiteral("Pen(%1)").arg(clBlue);
  // the hovered segment, 1 to 2, in the hover pen; the other in the series'
  S->IClickedPart = scpSegment;
  S->Selected()->SetHoverIndex(1);
  EXPECT_EQ(drawn(), (QStringList{Blue + " LineTo", Red + " LineTo"}));

  // a hovered pointer: its frame in the pointer's hover pen, its own pen
  // kept; with heCurrent no segment is hovered beside it
  S->Pointer()->Show();
  S->Pointer()->SetStyle(psRectangle);
  S->Pointer()->Pen()->SetColor(clBlack);
  S->Pointer()->Selected()->Hover()->Show();
  S->Pointer()->Selected()->Hover()->Pen()->SetColor(clLime);
  S->IClickedPart = scpPointer;
  S->Pointer()->Selected()->SetHoverIndex(1);
  const QString Lime = QStringLiteral("Pen(%1)").arg(clLime), Black = QStringLiteral("Pen(%1)").arg(clBlack);
  // A pointer is drawn after the segments on both its sides, so the line does not run over it:
  // first the segment 0 to 1 and pointer 0, then the segment 1 to 2 and pointers 1 and 2. Only
  // pointer 1 has the lime frame, and pointer 2 must be back in black.
  EXPECT_EQ(drawn(), (QStringList{Blue + " LineTo", Black + " Rectangle", Blue + " LineTo", Lime + " Rectangle",
                                  Black + " Rectangle"}));
  EXPECT_EQ(S->Pointer()->Pen()->Color(), clBlack);

  // with heNext the segment after the hovered pointer is hovered, and
  // without a pointer hovered none is
  S->HoverElement = {heNext};
  EXPECT_EQ(drawn().filter("LineTo"), (QStringList{Blue + " LineTo", Red + " LineTo"}));
  S->IClickedPart = scpNone;
  EXPECT_EQ(drawn().filter("LineTo"), (QStringList{Blue + " LineTo", Blue + " LineTo"}));
}

}  // namespace

namespace {

// The "(x,y)" pairs of a logged polygon moved by (DX, DY).
QString moved(QString Call, Integer DX, Integer DY) {
  // The pattern needs digits right after the bracket, so the call's own opening bracket is passed
  // over. Text between the pairs is copied as it stands: "Polygon((10,20),(30,40))" moved by (3,3)
  // becomes "Polygon((13,23),(33,43))".
  static const QRegularExpression Pair("\\((-?\\d+),(-?\\d+)\\)");
  QString Result;
  qsizetype At = 0;
  for (auto M = Pair.globalMatch(Call); M.hasNext();) {
    const auto P = M.next();
    Result += Call.mid(At, P.capturedStart() - At);
    Result += QStringLiteral("(%1,%2)").arg(P.captured(1).toInt() + DX).arg(P.captured(2).toInt() + DY);
    At = P.capturedEnd();
  }
  return Result + Call.mid(At);
}

TEST_F(LineSeriesTest, ShadowEmbossAndOutlinePasses) {
  Canvas = new TPenCanvas(1000, 600);
  Panel->SetInternalCanvas(Canvas);
  auto* Area = add<TAreaSeries>({10, 30});
  left()->SetMinMax(0, 40);
  bottom()->SetMinMax(0, 1);
  Area->SetColor(clBlue);
  Area->Shadow()->SetColor(clGray);
  Area->Shadow()->SetSize(3);
  Area->Shadow()->Show();
  Area->Emboss()->SetSize(2);
  Area->Emboss()->Show();
  layout();
  // The two axis positions are kept to show that the shifted passes leave no trace on the axes,
  // which other series share. They are compared again after a drawing that throws.
  const Integer Start = bottom()->IStartPos, End = left()->IEndPos;
  Area->DrawAllValues();
  const QStringList Faces = Canvas->CallsOf("Polygon");
  // One area face is expected in three passes, from the bottom up: shadow, emboss and the area
  // itself. The last one is therefore the reference, and the others must be the same polygon moved
  // by their sizes, 3 and -2.
  ASSERT_EQ(Faces.size(), 3) << Canvas->Calls.join('\n').toStdString();
  EXPECT_EQ(Faces[0], moved(Faces[2], 3, 3)) << "the shadow down and right";
  EXPECT_EQ(Faces[1], moved(Faces[2], -2, -2)) << "the emboss up and left";
  EXPECT_EQ(bottom()->IStartPos, Start);
  EXPECT_EQ(left()->IEndPos, End);
  EXPECT_TRUE(Area->Pen()->Visible());
  EXPECT_EQ(Area->SeriesColor(), clBlue);

  // the outline: the line again under it, as wide as both sides of the
  // outline and the line, in the outline's colour; the line pen kept
  auto* Line = add({10, 30});
  Line->SetColor(clBlue);
  Line->Pen()->SetWidth(1);
  Line->OutLine()->SetColor(clLime);
  Line->OutLine()->SetWidth(2);
  Line->OutLine()->Show();
  layout();
  Line->DrawAllValues();
  const QStringList Pens = Canvas->CallsOf("Pen");
  ASSERT_EQ(Pens.size(), 2);
  EXPECT_EQ(Pens[0], QStringLiteral("Pen(%1)").arg(clLime));
  EXPECT_EQ(Pens[1], QStringLiteral("Pen(%1)").arg(clBlue));
  EXPECT_EQ(Line->Pen()->Width(), 1);

  // a pass that fails leaves the axes and the series as they were
  struct TFailingArea : TAreaSeries {
    using TAreaSeries::TAreaSeries;
    void DrawValue(Integer) override { throw std::runtime_error("drawing failed"); }
  };
  auto* Failing = add<TFailingArea>({10, 30});
  Failing->Shadow()->SetSize(3);
  Failing->Shadow()->Show();
  Failing->Pointer()->Show();
  layout();
  // DrawValue() throws in the middle of a pass, when the series and the axes may be changed for
  // the shadow. The checks after it ask that pointer, pen and axis positions are restored on the
  // way out of the exception too.
  EXPECT_THROW(Failing->DrawAllValues(), std::runtime_error);
  EXPECT_EQ(bottom()->IStartPos, Start);
  EXPECT_EQ(left()->IEndPos, End);
  EXPECT_TRUE(Failing->Pointer()->Visible());
  EXPECT_TRUE(Failing->Pen()->Visible());
  EXPECT_TRUE(Panel->AutoRepaint() == false) << "as layout() left it";

  // copied with the format; nil frees the outline
  auto* Other = add({1});
  Other->AssignVisualFormat(Line);
  EXPECT_EQ(Other->OutLine()->Width(), 2);
  Other->SetOutLine(nullptr);
  EXPECT_FALSE(Other->OutLine()->Visible()) << "a new hidden pen";
}

}  // namespace

namespace {

TEST_F(LineSeriesTest, WholeSeriesCurve) {
  Canvas = new TPenCanvas(1000, 600);
  Panel->SetInternalCanvas(Canvas);
  auto* S = add({0, 10, 5, 30});
  left()->SetMinMax(0, 40);
  bottom()->SetMinMax(0, 3);
  S->SetDrawStyle(dsCurve);
  layout();
  S->DrawAllValues();
  // one open curve through the four points, unfilled, and no segments
  EXPECT_EQ(Canvas->CallsOf("Curve"), QStringList{QStringLiteral("Curve(4 points,0.5,0,brush %1)").arg(int(bsClear))});
  EXPECT_TRUE(Canvas->CallsOf("LineTo").isEmpty());

  // an area of dsCurve draws its path, open or closed, without a crash
  auto* Area = add<TAreaSeries>({0, 10, 5, 30});
  Area->SetDrawStyle(dsCurve);
  for (bool Closed : {true, false}) {
    Area->SetClosed(Closed);
    layout();
    EXPECT_NO_THROW(Area->DrawAllValues());
  }
}

}  // namespace

namespace {

// The faces in depth and the area fill, checked on the painted pixels.
class LineFacesTest : public LineSeriesTest {
protected:
  void SetUp() override {
    LineSeriesTest::SetUp();
    // Fixed ranges keep the faces at the same pixels whatever values a test adds.
    // HorizontalSeriesInDepth sets its own ranges, because its values run along the bottom axis.
    bottom()->SetMinMax(0, 10);
    left()->SetMinMax(0, 100);
  }
  TCanvas* surface() { return Canvas->Bitmap.Canvas(); }
  TColor pixel(TPoint P) { return surface()->Pixels(P.X, P.Y); }
  // The screen point of chart point (X, Y) at the series' middle depth.
  TPoint middle(TChartSeries* S, Integer X, Integer Y) { return Canvas->Calculate3DPosition(X, Y, S->MiddleZ); }
  // Draws S alone on a white canvas.
  void draw(TChartSeries* S) {
    // The depth must be set before layout(), which works out StartZ, MiddleZ and EndZ from it. The
    // surface is painted white only after the layout, so that a pixel checked later was coloured
    // by this one series or not at all.
    if (Panel->View3D()) S->SetDepth(Depth);
    layout();
    // the chart's paint left the canvas on its window
    Canvas->SetReferenceCanvas(surface());
    surface()->Brush()->SetColor(clWhite);
    surface()->FillRect(TRect(0, 0, 1000, 600));
    S->DrawAllValues();
  }
  static constexpr Integer Depth = 20;
  static TColor darker(TColor C) { return TeeDarkenColor(C, 64); }
};

TEST_F(LineFacesTest, RibbonBandAndDarkerRisingSides) {
  Panel->SetView3D(true);
  // The four values give one rising, one falling and one flat segment. The samples are taken half
  // way between two points at the middle depth, away from the outlines; the check for more than 6
  // pixels of depth makes sure there is a face to hit.
  auto* Line = add({10, 90, 10, 10});
  Line->SetColor(clBlue);
  draw(Line);
  ASSERT_GT(Line->EndZ - Line->StartZ, 6) << "a ribbon with depth";
  auto mid = [&](Integer A, Integer B) {
    return middle(Line, (Line->CalcXPos(A) + Line->CalcXPos(B)) / 2, (Line->CalcYPos(A) + Line->CalcYPos(B)) / 2);
  };
  EXPECT_EQ(pixel(mid(0, 1)), darker(clBlue)) << "rising faster than the depth: the darker side";
  EXPECT_EQ(pixel(mid(1, 2)), clBlue) << "falling";
  EXPECT_EQ(pixel(mid(2, 3)), clBlue) << "flat";
  Line->SetDark3D(false);
  draw(Line);
  EXPECT_EQ(pixel(mid(0, 1)), clBlue);

  // the band of LineHeight under the line, at the front
  const Integer X = (Line->CalcXPos(2) + Line->CalcXPos(3)) / 2, Y = Line->CalcYPos(2);
  const TPoint Under = Canvas->Calculate3DPosition(X, Y + 6, Line->StartZ);
  EXPECT_NE(pixel(Under), clBlue);
  Line->SetLineHeight(12);
  draw(Line);
  EXPECT_EQ(pixel(Under), clBlue);
  // and its end face at the last point
  EXPECT_EQ(pixel(middle(Line, Line->CalcXPos(3), Y + 6)), clBlue);
}

TEST_F(LineFacesTest, StepsInDepth) {
  Panel->SetView3D(true);
  auto* Line = add({10, 50});
  Line->SetColor(clBlue);
  Line->SetStairs(true);
  draw(Line);
  const Integer X0 = Line->CalcXPos(0), X1 = Line->CalcXPos(1), Y0 = Line->CalcYPos(0), Y1 = Line->CalcYPos(1);
  EXPECT_EQ(pixel(middle(Line, (X0 + X1) / 2, Y0)), clBlue) << "the tread at the first value";
  EXPECT_EQ(pixel(middle(Line, X1, (Y0 + Y1) / 2)), darker(clBlue)) << "the riser at the second point";
  Line->SetInvertedStairs(true);
  draw(Line);
  EXPECT_EQ(pixel(middle(Line, (X0 + X1) / 2, Y1)), clBlue) << "the tread at the second value";
  EXPECT_EQ(pixel(middle(Line, X0, (Y0 + Y1) / 2)), darker(clBlue)) << "the riser at the first point";
}

TEST_F(LineFacesTest, AreaInDepth) {
  Panel->SetView3D(true);
  auto* Area = add<TAreaSeries>({40, 40});
  Area->SetColor(clBlue);
  draw(Area);
  const Integer X0 = Area->CalcXPos(0), X1 = Area->CalcXPos(1), Y = Area->CalcYPos(0);
  const Integer Origin = Area->GetOriginPos(0);
  EXPECT_EQ(pixel(Canvas->Calculate3DPosition((X0 + X1) / 2, (Y + Origin) / 2, Area->StartZ)), clBlue)
      << "the front face down to the origin";
  EXPECT_EQ(pixel(middle(Area, (X0 + X1) / 2, Y)), clBlue) << "the top in depth";
  EXPECT_EQ(pixel(middle(Area, X1, (Y + Origin) / 2)), darker(clBlue)) << "the end face at the last point";
}

TEST_F(LineFacesTest, HorizontalSeriesInDepth) {
  Panel->SetView3D(true);
  bottom()->SetMinMax(0, 100);
  left()->SetMinMax(0, 2);
  // Values run along the bottom axis and positions up the left one, so the two points form an
  // upright edge at 40 and the origin lies to its left. The darker end face is then found at the
  // last position, half way between origin and value.
  auto* Area = add<THorizAreaSeries>({40, 40});
  Area->SetColor(clBlue);
  draw(Area);
  const Integer X = Area->CalcXPos(0), Y0 = Area->CalcYPos(0), Y1 = Area->CalcYPos(1);
  const Integer Origin = Area->GetOriginPos(0);
  ASSERT_LT(Origin, X) << "the origin is the left end of the value axis";
  EXPECT_EQ(pixel(Canvas->Calculate3DPosition((X + Origin) / 2, (Y0 + Y1) / 2, Area->StartZ)), clBlue)
      << "the front face across to the origin";
  EXPECT_EQ(pixel(middle(Area, X, (Y0 + Y1) / 2)), clBlue) << "the side in depth";
  EXPECT_EQ(pixel(middle(Area, (X + Origin) / 2, Y1)), darker(clBlue)) << "the end face at the last point";

  auto* Line = add<THorizLineSeries>({40, 40});
  Line->SetColor(clRed);
  Area->SetActive(false);
  draw(Line);
  EXPECT_EQ(pixel(middle(Line, X, (Y0 + Y1) / 2)), clRed) << "the ribbon of a horizontal line";
}

// Fills polygons as the GDI canvas does (gradients and pictures too).
class TFillingCanvas : public TRecordingCanvas {
public:
  using TRecordingCanvas::TRecordingCanvas;
  using TRecordingCanvas::Polygon;
  // Calls the GDI canvas directly and passes over the recording class's own version, so pixels can
  // show brushes and gradients. The using declaration keeps the other Polygon overloads visible,
  // which this override would otherwise hide.
  void Polygon(std::span<const TPoint> P) override { TTeeCanvas3D::Polygon(P); }
};

TEST_F(LineFacesTest, AreaBrushLinesPenAndGradient) {
  Canvas = new TFillingCanvas(1000, 600);
  Panel->SetInternalCanvas(Canvas);
  auto* Area = add<TAreaSeries>({40, 40, 40}, {0, 5, 10});
  Area->SetColor(clBlue);
  draw(Area);
  // Inside lies half way between points 0 and 1, clear of the area lines that stand at the points.
  // The sample at point 1 itself is black with that pen shown and blue once it is hidden.
  const Integer X1 = Area->CalcXPos(1), Y = Area->CalcYPos(1), Origin = Area->GetOriginPos(1);
  const TPoint Inside{(Area->CalcXPos(0) + X1) / 2, (Y + Origin) / 2};
  EXPECT_EQ(pixel(Inside), clBlue);
  EXPECT_EQ(pixel({X1, (Y + Origin) / 2}), clBlack) << "the area lines pen at every point";
  Area->AreaLinesPen()->Hide();
  draw(Area);
  EXPECT_EQ(pixel({X1, (Y + Origin) / 2}), clBlue);

  // hollow (gallery style 4): nothing filled
  Area->ApplySubGalleryStyle(Area, 4);
  EXPECT_EQ(Area->AreaBrush(), bsClear);
  draw(Area);
  EXPECT_EQ(pixel(Inside), clWhite);

  // the gradient of the area brush, top to bottom
  Area->SetAreaBrush(bsSolid);
  Area->Gradient()->SetStartColor(clRed);
  Area->Gradient()->SetEndColor(clYellow);
  Area->ApplySubGalleryStyle(Area, 9);
  EXPECT_TRUE(Area->AreaChartBrush()->IsGradientVisible());
  draw(Area);
  const TColor Top = pixel({Inside.X, Y + 3}), Bottom = pixel({Inside.X, Origin - 3});
  EXPECT_NE(Top, Bottom);
  EXPECT_NE(Top, clBlue);
  // The low byte of a TColor is red. Pure red and yellow both have it at 255, so a blend between
  // them keeps full red and changes only green, whichever end is on top.
  EXPECT_EQ(ColorToRGB(Top) & 0xFF, 0xFF) << "red to yellow: full red";
  EXPECT_EQ(ColorToRGB(Bottom) & 0xFF, 0xFF);

  EXPECT_EQ((new THorizAreaSeries(Form))->Gradient()->Direction(), gdRightLeft);
  EXPECT_FALSE(add<TLineSeries>({1})->Gradient() == Area->Gradient()) << "a line's gradient is its own brush's";
}

TEST_F(LineFacesTest, AxisGapMovesTheSegment) {
  auto* Line = add({10, 20, 30});
  layout();
  const Integer Y1 = Line->CalcYPos(1);
  // Half of the gap size 10 is added to the gap's start, so the segment ends 5 pixels to the right
  // of 0.5, or 5 to the left on the inverted axis. In the second case the gap runs from 0.5 to
  // -0.5 and contains value 0 itself, so the segment is drawn with a clear pen.
  struct Case {
    const char* Name;
    double Start, End;
    bool Inverted;
    Integer Shift;
    bool Hidden;
  } const Cases[] = {
      {"gap after value 0", 0.5, 0.8, false, 5, false},
      {"value 0 in the gap", 0.5, -0.5, false, 5, true},
      {"inverted axis", 0.5, 0.8, true, -5, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    bottom()->SetInverted(C.Inverted);
    layout();
    // Drawing value 0 sets the point from which the next segment starts. Its calls are then
    // cleared, so the one segment expected comes from DrawValueOrigin() alone. Y1 still holds on
    // the inverted axis, because only the bottom axis is turned.
    Line->DrawValue(0);
    const QString From = pos(0, 10);
    Canvas->Calls.clear();
    Line->DrawValueOrigin(1, C.Start, C.End, 10, bottom());
    const Integer X = bottom()->CalcXPosValue(C.Start) + C.Shift;
    EXPECT_EQ(segments(), QStringList{From + QStringLiteral(" %1,%2").arg(X).arg(Y1)});
    EXPECT_EQ(Canvas->Pen()->Style() == psClear, C.Hidden);
  }
}

}  // namespace

namespace {

TEST_F(LineSeriesTest, LegendPointerMakesRoomForItsShadow) {
  auto* Points = add<TPointSeries>({1});
  Points->Pointer()->SetStyle(psRectangle);
  const TRect R(10, 10, 50, 20);
  auto rectangles = [&] {
    layout();
    Points->DrawLegendShape(-1, R);
    return Canvas->CallsOf("Rectangle");
  };
  const QStringList Plain = rectangles();
  Points->Pointer()->Shadow()->SetSize(4);
  Points->Pointer()->Shadow()->Show();
  const QStringList Shadowed = rectangles();
  EXPECT_EQ(Plain, QStringList{"Rectangle(26,11,35,20)"});
  // The plain pointer spans 4 pixels to each side of (30,15), plus one at the right and bottom.
  // Half the shadow's 4 is 2: the horizontal half size falls to 2 and the centre moves to (28,13),
  // which gives 26 to 31 and 9 to 18. The shadow lies 4 further right and down, one pixel smaller:
  // 31 + 4 - 1 = 34 and 18 + 4 - 1 = 21.
  EXPECT_EQ(Shadowed, QStringList{"Rectangle(26,9,31,18)"}) << "moved up and left, narrower by half the shadow";
  EXPECT_EQ(Canvas->CallsOf("FillRect"), QStringList{"FillRect(30,13,34,21)"}) << "the shadow beside it";
}

}  // namespace

namespace {

// The hover of a pointer follows the mouse with the series' own hover off,
// and with heCurrent and heJoin it marks the pointer's mark too.
TEST_F(LineSeriesTest, PointerHoverWithoutTheSeriesHover) {
  Canvas = new TPenCanvas(1000, 600);
  Panel->SetInternalCanvas(Canvas);
  auto* S = add({10, 20, 10});
  left()->SetMinMax(0, 40);
  bottom()->SetMinMax(0, 2);
  S->SetColor(clBlue);
  S->Selected()->Hover()->Hide();
  S->Pointer()->Show();
  S->Pointer()->SetStyle(psRectangle);
  S->Pointer()->Pen()->SetColor(clBlack);
  S->Pointer()->Selected()->Hover()->Show();
  S->Pointer()->Selected()->Hover()->Pen()->SetColor(clLime);
  ASSERT_TRUE(Panel->Hover()->Visible());
  layout();
  EXPECT_TRUE(S->HoverEnabled()) << "the pointer's hover asks for the mouse";
  S->HandleMouseMove(S->CalcXPos(1) + 1, S->CalcYPos(1) - 1);
  EXPECT_EQ(S->IClickedPart, scpPointer);
  EXPECT_EQ(S->Pointer()->Selected()->HoverIndex(), 1);
  S->DrawAllValues();
  const QString Lime = QStringLiteral("Pen(%1) ").arg(clLime), Black = QStringLiteral("Pen(%1) ").arg(clBlack);
  QStringList Frames;
  // The entry before a rectangle is its pen, as TPenCanvas logs it, and starting at 1 makes sure
  // there is one. The three frames belong to the values 0, 1 and 2, with the hovered one in the
  // middle.
  for (qsizetype I = 1; I < Canvas->Calls.size(); ++I)
    if (Canvas->Calls[I].startsWith("Rectangle(")) Frames << Canvas->Calls[I - 1];
  EXPECT_EQ(Frames, (QStringList{Black.trimmed(), Lime.trimmed(), Black.trimmed()}))
      << "the hovered pointer in its hover pen";
  EXPECT_EQ(S->GetHoverPen(0), false) << "no segment takes the series' hidden hover pen";

  struct Case {
    const char* Name;
    THoverElements Elements;
    bool Marked;
  } Cases[] = {
      {"current only", {heCurrent}, false},
      {"current joined to its mark", {heCurrent, heJoin}, true},
      {"joined without current", {heJoin}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    S->HoverElement = C.Elements;
    EXPECT_EQ(S->IsHoverElement(1), C.Marked);
    EXPECT_FALSE(S->IsHoverElement(0)) << "another value's mark";
  }
}

TEST_F(LineSeriesTest, AVisibleOutlineWidensTheMargins) {
  auto* S = add({10, 30});
  // The larger of the line's room and the shown outline wins. A pen of 8 asks for 5, half its
  // width plus one, so the outline of 2 adds nothing; with a pen of 1 the outline's 6 decides.
  // Stairs ask for the whole pen width, 3, and a hidden outline counts for nothing.
  struct Case {
    const char* Name;
    Integer LineWidth, OutlineWidth;
    bool Shown, Stairs;
    Integer Margin;
  } Cases[] = {
      {"hidden outline: the thin line needs none", 1, 6, false, false, 0},
      {"outline wider than the line's room", 1, 6, true, false, 6},
      {"the line's room wider than the outline", 8, 2, true, false, 5},
      {"stairs: the pen width", 3, 2, true, true, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    S->Pen()->SetWidth(C.LineWidth);
    S->SetStairs(C.Stairs);
    S->OutLine()->SetWidth(C.OutlineWidth);
    S->OutLine()->SetVisible(C.Shown);
    Integer Left = 0, Right = 0, Top = 0, Bottom = 0;
    S->CalcHorizMargins(Left, Right);
    S->CalcVerticalMargins(Top, Bottom);
    EXPECT_EQ((std::vector<Integer>{Left, Right, Top, Bottom}), std::vector<Integer>(4, C.Margin));
  }
  S->SetInflateMargins(false);
  Integer Left = 0, Right = 0;
  S->CalcHorizMargins(Left, Right);
  EXPECT_EQ(Left + Right, 0) << "InflateMargins off asks for nothing";

  // an area widens by its pen; with its line as well, once more
  auto* Area = add<TAreaSeries>({10, 30});
  Area->Pen()->SetWidth(4);
  Area->Pen()->Show();
  Left = Right = 0;
  Area->CalcHorizMargins(Left, Right);
  EXPECT_EQ(Left, 3);
  Area->Assign(add<TAreaSeries>({1}));
  ASSERT_TRUE(Area->DrawsLine());
  // The width is set again after Assign(), so that both measurements use a pen of 4. The area
  // alone asks for 4 / 2 + 1 = 3, and its line asks for the same again, which makes 6.
  Area->Pen()->SetWidth(4);
  Left = Right = 0;
  Area->CalcHorizMargins(Left, Right);
  EXPECT_EQ(Left, 6);
}

// A chart control of 600 x 400 on the GDI canvas, without legend, owned
// by Owner, with the series given.
TChart* chartOf(TComponent* Owner, std::initializer_list<TChartSeries*> Series, bool View3D) {
  // Series join in the order given, which decides their depth in 3D: the first stands behind. The
  // size must match the rectangle in drawn(). The chart takes over its canvas, and Owner is passed
  // as the owner of the chart.
  auto* Chart = new TChart(Owner);
  Chart->SetBounds(0, 0, 600, 400);
  Chart->SetInternalCanvas(new TTeeCanvas3D());
  Chart->Legend()->SetVisible(false);
  Chart->SetView3D(View3D);
  for (TChartSeries* S : Series) Chart->AddSeries(S);
  return Chart;
}

std::unique_ptr<TBitmap> drawn(TChart* Chart) {
  // The caller owns the bitmap. Rendering also brings the chart's layout up to date, so ChartRect
  // and the series' CalcXPos() and CalcYPos() are read after this call, not before.
  return std::unique_ptr<TBitmap>(Chart->TeeCreateBitmap(clWhite, TRect(0, 0, 600, 400), pf32bit, 0));
}

// A wide outline on a line from corner to corner of the chart: every end of
// it shows whole inside the chart rectangle.
TEST_F(LineSeriesTest, AWideOutlineIsNotCutAtTheChartsEdges) {
  auto* S = new TLineSeries(Form);
  S->Add(0);
  S->Add(100);
  S->SetColor(clBlue);
  S->Pen()->SetWidth(2);
  S->OutLine()->SetColor(clRed);
  S->OutLine()->SetWidth(8);
  S->OutLine()->Show();
  TChart* Chart = chartOf(Form, {S}, /*View3D=*/false);
  const std::unique_ptr<TBitmap> Picture = drawn(Chart);
  SaveForReview(Picture->Image(), QStringLiteral("line-wide-outline.png"));
  const TRect R = Chart->ChartRect;
  const TPoint First{S->CalcXPos(0), S->CalcYPos(0)}, Last{S->CalcXPos(1), S->CalcYPos(1)};
  EXPECT_GE(First.X - R.Left, 8);
  EXPECT_GE(R.Bottom - First.Y, 8);
  EXPECT_GE(R.Right - Last.X, 8);
  EXPECT_GE(Last.Y - R.Top, 8);
  TCanvas* C = Picture->Canvas();
  // beyond the line's ends, outside the line pen: the outline's red
  EXPECT_EQ(C->Pixels(First.X - 5, First.Y + 5), clRed);
  EXPECT_EQ(C->Pixels(Last.X + 5, Last.Y - 5), clRed);
  EXPECT_EQ(C->Pixels((First.X + Last.X) / 2, (First.Y + Last.Y) / 2), clBlue) << "the line over it";
}

TEST_F(LineSeriesTest, PutAndClearOfPerValuePointers) {
  auto* S = add({1, 2, 3});
  TSeriesPointerItems* P = S->Pointer();
  auto Own = std::make_unique<TSeriesPointer>(S);
  // Put() takes the pointer over, so its plain address is kept beforehand to recognise it in the
  // list. Index 4 makes the list five long, with empty entries before it that answer with the
  // common pointer.
  TSeriesPointer* Given = Own.get();
  P->Put(4, std::move(Own));
  EXPECT_EQ(P->Count(), 5) << "the list grows up to the index";
  EXPECT_EQ(P->ItemOrSelf(4), Given);
  EXPECT_EQ(P->ItemOrSelf(3), P) << "the entries between stay empty";
  P->Put(4, nullptr);
  EXPECT_EQ(P->ItemOrSelf(4), P);
  P->Put(9, nullptr);
  EXPECT_EQ(P->Count(), 5) << "nil beyond the list does nothing";
  EXPECT_THROW(P->Put(-1, std::make_unique<TSeriesPointer>(S)), EListError);

  // both repaint the chart
  P->Get(1);
  Panel->SetAutoRepaint(true);
  // The counter goes back to zero before each call under test, so the repaint seen belongs to
  // Put() or Clear() and not to an earlier change.
  Panel->Repaints = 0;
  P->Put(0, std::make_unique<TSeriesPointer>(S));
  EXPECT_GT(Panel->Repaints, 0);
  Panel->Repaints = 0;
  P->Clear();
  EXPECT_GT(Panel->Repaints, 0);
  EXPECT_EQ(P->Count(), 0);
  EXPECT_EQ(P->ItemOrSelf(1), P);
}

}  // namespace

namespace {

// Two lines one behind the other on a 3D chart, clicked where the screen
// shows them: on a pointer, and on the middle of a falling segment's ribbon
// (a rising one may lie almost edge on to the view).
TEST_F(LineSeriesTest, ClicksInDepthFindTheSeriesDrawnThere) {
  struct Case {
    const char* Name;
    bool Orthogonal;
    Integer Perspective;
  } Cases[] = {
      {"orthogonal", true, 0},
      {"rotated", false, 0},
      {"rotated with perspective", false, 40},
  };
  auto* Back = new TLineSeries(Form);
  auto* Front = new TLineSeries(Form);
  // In both series the segment from 1 to 2 falls, 95 to 60 behind and 90 to 10 in front, so its
  // ribbon faces the viewer. At index 3 the values 90 and 50 keep the two pointers well apart on
  // the screen.
  for (double Y : {80, 95, 60, 90, 95}) Back->Add(Y);
  for (double Y : {10, 90, 10, 50, 70}) Front->Add(Y);
  for (TLineSeries* S : {Back, Front}) {
    S->Pointer()->Show();
    S->Pointer()->SetSize(4);
  }
  TChart* Chart = chartOf(Form, {Back, Front}, /*View3D=*/true);
  Chart->LeftAxis()->SetMinMax(0, 100);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Chart->View3DOptions()->SetOrthogonal(C.Orthogonal);
    Chart->View3DOptions()->SetRotation(345);
    Chart->View3DOptions()->SetElevation(345);
    Chart->View3DOptions()->SetPerspective(C.Perspective);
    drawn(Chart);
    ASSERT_GE(Back->StartZ, Front->EndZ) << "the first series stands behind";
    TCanvas3D* Canvas = Chart->Canvas();
    for (TLineSeries* S : {Front, Back}) {
      TLineSeries* Other = S == Front ? Back : Front;
      SCOPED_TRACE(S == Front ? "front" : "back");
      // The pointer is aimed at on the series' front side, StartZ, and the ribbon at its middle
      // depth. Calculate3DPosition() uses the view of the last drawing, so each case draws the
      // chart before asking. Besides the right answer, the other series must report -1 for the
      // pointer's place, which holds only if clicks take depth into account.
      const TPoint Pointer = Canvas->Calculate3DPosition(S->CalcXPos(3), S->CalcYPos(3), S->StartZ);
      EXPECT_EQ(S->Clicked(Pointer.X, Pointer.Y), 3);
      EXPECT_EQ(S->IClickedPart, scpPointer);
      EXPECT_EQ(Other->Clicked(Pointer.X, Pointer.Y), -1);
      const TPoint Segment = Canvas->Calculate3DPosition((S->CalcXPos(1) + S->CalcXPos(2)) / 2,
                                                         (S->CalcYPos(1) + S->CalcYPos(2)) / 2, S->MiddleZ);
      EXPECT_EQ(S->Clicked(Segment.X, Segment.Y), 1) << "the ribbon from 1 to 2";
      EXPECT_EQ(S->IClickedPart, scpSegment);
    }
  }
}

}  // namespace
