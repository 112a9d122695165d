/*
 * Checks how a chart axis takes its room, draws its parts and answers events, by recording the
 * canvas calls as text and comparing them with expected coordinates. The fixture gives the panel a
 * recording canvas and a fixed chart rectangle; draw() lays the axis out, empties the logs and
 * draws, so that a test reads one drawing from Canvas->Calls. Small helpers turn those texts into
 * lines, group names and rectangles. Settings have to be made before draw(), and a second draw()
 * replaces what the first one logged, so a test comparing two drawings copies the first result.
 */
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/seriesmouse.h"
#include "chartlib/canvas/teefilter.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/testaxispanel.h"

#include <functional>
#include <stdexcept>

namespace {

// The chart rectangle is 800 wide and 400 high. A left axis from 0 to 100 therefore has 4 pixels a
// unit, with 100 at y 50, 50 at y 250 and 0 at y 450; many of the expected coordinates follow from
// this scale.
class AxisDrawTest : public AxisPanelTest {
protected:
  void SetUp() override {
    AxisPanelTest::SetUp();
    Canvas = new TRecordingCanvas(1000, 600);
    Panel->SetInternalCanvas(Canvas);
    Panel->ChartRect = TRect(100, 50, 900, 450);
    Panel->ReCalcWidthHeight();
    Canvas->Log3D = true;
  }
  // The axis laid out on the chart rectangle and drawn.
  void draw(TChartAxis* A) {
    layout(A);
    // CalcRect shrinks the rectangle it is given, so it gets a copy: Panel->ChartRect keeps its
    // size and repeated drawings start from the same place.
    TRect R = Panel->ChartRect;
    A->CalcRect(R, false);
    // The logs are emptied after the layout and CalcRect, so that they hold what Draw itself does.
    // Moving this up would mix the layout's text measurements into TextWidths.
    Canvas->Calls.clear();
    Canvas->TextWidths = 0;
    Canvas->Groups.clear();
    Canvas->TextFonts.clear();
    // as in the chart's drawing: nothing drawn asks for another
    Panel->SetAutoRepaint(false);
    A->Draw(true);
    Panel->SetAutoRepaint(true);
  }
  // The 2D lines drawn inside the group Name, as "x0,y0-x1,y1".
  QStringList linesIn(const QString& Name) const {
    // Reading stops at the first EndGroup after the group's start, so this suits groups without
    // inner groups, and a second group of the same name is not read. A LineTo is joined to the
    // latest MoveTo: "MoveTo(98,50)" and "LineTo(94,50)" give "98,50-94,50".
    QStringList Result;
    bool Inside = false;
    QString From;
    for (const QString& C : Canvas->Calls) {
      if (C == "BeginGroup(" + Name + ")") Inside = true;
      if (!Inside) continue;
      if (C == "EndGroup") break;
      if (C.startsWith("MoveTo(")) From = C.mid(7).chopped(1);
      if (C.startsWith("LineTo(")) Result << From + "-" + C.mid(7).chopped(1);
    }
    return Result;
  }
  QStringList groups() const {
    QStringList Result;
    for (const auto& G : Canvas->Groups) Result << G.Name;
    return Result;
  }
  // A picture of W x H pixels of one colour; the caller owns it.
  static TTeePicture* solidPicture(TColor Color, Integer W, Integer H) {
    TBitmap B;
    B.SetSize(W, H);
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(TRect(0, 0, W, H));
    return TTeePictureList::FromGraphic(&B);
  }
  // The rectangles of the pictures drawn in the last drawing.
  std::vector<TRect> stretched() const {
    std::vector<TRect> Result;
    for (const QString& C : Canvas->CallsOf("StretchDraw")) {
      // The text after the first parenthesis starts with left, top, right and bottom; further
      // arguments, if there are some, are ignored.
      const QStringList N = C.section('(', 1).chopped(1).split(',');
      Result.emplace_back(N[0].toInt(), N[1].toInt(), N[2].toInt(), N[3].toInt());
    }
    return Result;
  }
  TRecordingCanvas* Canvas = nullptr;
};

TEST_F(AxisDrawTest, BottomAxisTakesItsRoomOffTheChart) {
  TChartAxis* B = bottom();
  B->SetLabelStyle(talValue);
  B->SetMinMax(0, 1000);
  B->Axis()->SetWidth(1);
  layout(B);
  TRect R = Panel->ChartRect;
  B->CalcRect(R, true);
  // The 6 in the next expectation is the pen width 1, plus 1, plus a tick length of 4.
  const Integer Labels = B->CalcLabelsSize();
  EXPECT_EQ(R, TRect(100, 50, 900, 450 - Labels - 6)) << "labels, pen width + 1 and the tick length";
  // FontHeight measures the font the canvas holds at that moment, so the labels' font has to be
  // assigned first. The labels start a tenth of that height below the edge of their room;
  // nearbyint takes a half to the even neighbour, so 2.5 would give 2.
  Panel->AssignFontToCanvas(B->LabelsFont());
  EXPECT_EQ(B->PosLabels(), 450 - Labels + Integer(std::nearbyint(Canvas->FontHeight() * 0.1)));

  TChartAxis* L = left();
  // Half of the 800 pixels is 400, which counted from the left edge at 100 gives 500.
  L->SetPositionPercent(50);
  draw(L);
  EXPECT_EQ(L->PosAxis(), 500) << "half the chart's width in";

  struct THook {
    void room(TChartAxis*, Integer& Value) { Value += 30; }
  } Hook;
  Panel->Axes()->CalcPosLabels = TAxisCalcPosLabels(&Hook, &THook::room);
  // The earlier CalcRect already shrank R, so it starts again from the full rectangle; otherwise
  // the labels' room would be taken off twice.
  R = Panel->ChartRect;
  B->CalcRect(R, true);
  EXPECT_EQ(R.Bottom, 450 - Labels - 6 - 30) << "the labels-position hook sizes the labels";
  // The event points at Hook, a local of this test, so it is taken off again once its effect has
  // been measured.
  Panel->Axes()->CalcPosLabels = nullptr;

  // Taking 1000 off a 10 pixel square would turn it inside out. The bottom stops at top + 1 = 11
  // and the left at right - 1 = 19.
  TRect Thin(10, 10, 20, 20);
  B->ShrinkRect(Thin, 1000);
  L->ShrinkRect(Thin, 1000);
  EXPECT_EQ(Thin, TRect(19, 10, 20, 11)) << "never thinner than a pixel";
}

TEST_F(AxisDrawTest, DrawsItsPartsInGroups) {
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  L->SetMinMax(0, 100);
  L->SetIncrement(50);
  L->SetTickInnerLength(2);
  L->Title()->SetCaption("Number of documents");
  Canvas->Log3D = true;
  draw(L);
  EXPECT_EQ(groups(), (QStringList{"Left", "Title", "Ticks", "Grid", "InnerTicks", "MinorTicks", "Labels"}));
  EXPECT_EQ(Canvas->Groups.front().Transform, nullptr);
  EXPECT_EQ(Canvas->Calls.back(), "EndGroup");
  // The labels 100, 50 and 0 lie at 50, 250 and 450. The ticks begin 2 pixels left of the axis at
  // 100 and are 4 long, hence 98 to 94; of the three grid lines the two on the chart's ends are
  // left out.
  EXPECT_EQ(linesIn("Ticks"), (QStringList{"98,50-94,50", "98,250-94,250", "98,450-94,450"}))
      << "left of the line and its pen";
  EXPECT_EQ(linesIn("Grid"), (QStringList{"101,250-900,250"})) << "not on the ends";
  EXPECT_EQ(Canvas->CallsOf("TextOut|RotateLabel").size(), 4) << "the title and three labels";
  EXPECT_FALSE(Canvas->Calls.contains("Invalidate"));

  // With the labels behind, their group moves from the end to just after the title. The title is
  // turned by 90 degrees and does not come out as TextOut, so the three TextOut calls are the
  // labels.
  L->SetLabelsBehind(true);
  draw(L);
  EXPECT_EQ(groups(), (QStringList{"Left", "Title", "Labels", "Ticks", "Grid", "InnerTicks", "MinorTicks"}));
  EXPECT_EQ(Canvas->CallsOf("TextOut").size(), 3) << "the labels, drawn before the line";
  EXPECT_LT(Canvas->Calls.lastIndexOf(QRegularExpression("^TextOut")), Canvas->Calls.indexOf("BeginGroup(Ticks)"));
}

TEST_F(AxisDrawTest, GridLinesAndMinorTicks) {
  TChartAxis* B = bottom();
  B->SetMinMax(0, 100);
  layout(B);
  // The ticks are put in by hand after the layout, which makes DrawGrids work on known pixels; its
  // argument 3 matches their number. Centred lines stand halfway between neighbours, (200 + 250) /
  // 2 = 225, so three ticks give two lines. Drawing every second one takes the ticks at index 0
  // and 2.
  B->Tick = {200, 250, 300};
  B->Grid()->SetVisible(true);
  struct Case {
    const char* Name;
    bool Centered;
    Integer Every;
    QStringList Lines;
  } Cases[] = {
      {"every tick", false, 1, {"200,51-200,450", "250,51-250,450", "300,51-300,450"}},
      {"centred", true, 1, {"225,51-225,450", "275,51-275,450"}},
      {"every second", false, 2, {"200,51-200,450", "300,51-300,450"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    B->SetGridCentered(C.Centered);
    B->Grid()->SetDrawEvery(C.Every);
    Canvas->Calls.clear();
    B->DrawGrids(3);
    EXPECT_EQ(linesIn("Grid"), C.Lines);
  }
  // The colour is read from the canvas pen after the drawing, since clDefault is not itself drawn
  // but replaced by gray.
  B->Grid()->SetColor(clDefault);
  B->DrawGrids(3);
  EXPECT_EQ(Canvas->Pen()->Color(), clGray);

}

TEST_F(AxisDrawTest, MinorTicksBetweenAndBeyond) {
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  L->SetMinMax(0, 100);
  L->SetIncrement(20);
  L->SetMinorTickCount(1);
  L->SetLabelsOnAxis(false);
  draw(L);
  // An increment of 20 is 80 pixels. The labels 80, 60, 40 and 20 lie at 130 to 370, and 100 and 0
  // are missing because labels on the axis' ends are switched off. One minor tick a step is 40
  // pixels from its neighbours: 170, 250 and 330 between, 90 and 410 beyond.
  ASSERT_EQ(L->Tick, (std::vector<Integer>{130, 210, 290, 370}));
  QStringList Minor;
  for (const QString& Line : linesIn("MinorTicks")) Minor << Line.section(',', 1, 1).section('-', 0, 0);
  // The list is sorted as text, not as numbers, which is why "90" comes after "410" in the
  // expectation.
  Minor.sort();
  EXPECT_EQ(Minor, (QStringList{"170", "250", "330", "410", "90"})) << "halfway, and one step beyond each end";
}

// A stored MinorTickCount may be any Integer: the ticks of one run land on
// each pixel they cover once, however many there are, as linear and
// logarithmic ticks.
TEST_F(AxisDrawTest, MinorTicksTakeEachPixelOnce) {
  // With 79 ticks in each of the five 80 pixel steps the result is 5 * 79 = 395. With very many
  // ticks the labels' own pixels are hit as well, giving 51 to 449, or 399 pixels. The logarithmic
  // axis has six decades on 400 pixels, so 10 lies at 450 - 66.7 = 383, and 51 to 383 are 333
  // pixels.
  struct Case {
    bool Logarithmic;
    Integer Count;
    qsizetype Pixels;
  } Cases[] = {
      {false, 79, 395},  // one a pixel between and beyond the labels: all but the 4 labels' pixels
      {false, 80, 395},  // two of the 80 would share a pixel
      {false, 1000, 399},
      {false, 2147483647, 399},
      {true, 2147483647, 333},  // from the lowest label, 10 at 383, up
  };
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  L->SetLabelsOnAxis(false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Logarithmic << " " << C.Count);
    // The logarithmic setting is switched off before the range changes, because the linear cases
    // begin at 0, which has no logarithm. It is switched on only once the range starts at 1.
    L->SetLogarithmic(false);
    L->SetMinMax(C.Logarithmic ? 1 : 0, C.Logarithmic ? 1e6 : 100);
    L->SetLogarithmic(C.Logarithmic);
    L->SetIncrement(C.Logarithmic ? 0 : 20);
    L->SetMinorTickCount(C.Count);
    draw(L);
    QStringList Minor;
    for (const QString& Line : linesIn("MinorTicks")) Minor << Line.section(',', 1, 1).section('-', 0, 0);
    // removeDuplicates changes the list in place, so the number of lines drawn is kept beforehand
    // for the comparison.
    const qsizetype Drawn = Minor.size();
    Minor.removeDuplicates();
    EXPECT_EQ(Minor.size(), Drawn) << "no pixel twice";
    EXPECT_EQ(Drawn, C.Pixels) << "the axis runs from 50 to 450";
  }
}

// Stored positions, offsets, depths and lengths may hold any value: where
// one becomes a pixel it stays within the screen limit, so the sums of
// pixels that place the axis' parts cannot overflow.
TEST_F(AxisDrawTest, ExtremeStoredValuesGivePixelsWithinTheScreenLimit) {
  // The smallest Integer is written below as -Largest - 1, because 2147483648 does not fit an
  // Integer and so cannot simply be negated.
  constexpr Integer Largest = 2147483647;
  const struct Case {
    const char* Name;
    std::function<void(TChartAxis*)> Set;
  } Cases[] = {
      {"start far after", [](TChartAxis* A) { A->SetStartPosition(1e300); }},
      {"start far before", [](TChartAxis* A) { A->SetStartPosition(-1e300); }},
      {"end far after", [](TChartAxis* A) { A->SetEndPosition(1e300); }},
      {"moved far in", [](TChartAxis* A) { A->SetPositionPercent(1e300); }},
      {"moved far out by pixels",
       [](TChartAxis* A) {
         A->SetPositionUnits(muPixels);
         A->SetPositionPercent(-1e300);
       }},
      {"far in depth",
       [this](TChartAxis* A) {
         Panel->SetWidth3D(40);
         A->SetZPosition(1e300);
       }},
      {"long ticks", [](TChartAxis* A) { A->SetTickLength(Largest); }},
      {"long minor ticks", [](TChartAxis* A) { A->SetMinorTickLength(Largest); }},
      {"long inner ticks", [](TChartAxis* A) { A->SetTickInnerLength(-Largest - 1); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new axis for each case keeps one extreme value from reaching the next. The scope guard
    // deletes it at the end of the round, also when drawing throws. The panel is shared, so the
    // Width3D of 40 set by the depth case stays for the cases after it.
    auto* A = new TChartAxis(Panel);
    const TScopeExit Free([A] { delete A; });
    A->SetLabelStyle(talValue);
    A->SetMinMax(0, 100);
    A->SetIncrement(20);
    C.Set(A);
    draw(A);
    for (Integer Pixel : {A->IStartPos, A->IEndPos, A->IZPos, A->PosAxis(), A->PosLabels(), A->PosTitle()})
      EXPECT_LE(std::abs(Pixel), TeeMaxPixelPos);
    // Drawn coordinates are sums of several limited pixels, so the bound here is four times the
    // limit of a single one. The numbers are read as 64 bit values, for which abs stays defined
    // even at the smallest Integer.
    for (const QString& Call : Canvas->CallsOf("MoveTo|LineTo"))
      for (const QString& N : Call.section('(', 1).chopped(1).split(','))
        EXPECT_LE(std::abs(N.toLongLong()), 4 * TeeMaxPixelPos) << qPrintable(Call);
  }
}

TEST_F(AxisDrawTest, LabelsAlignBySide) {
  struct Case {
    Integer Axis;
    Integer Align;
  } Cases[] = {{2, 2}, {3, 0}, {0, 6}, {1, 14}};
  // The alignment is read inside the label event, at the moment a label is about to be drawn;
  // after the drawing the canvas could hold another one. The handler leaves its arguments alone,
  // so the labels are drawn as usual.
  struct THandler {
    void label(TChartAxis*, Integer&, Integer&, Integer&, String&, bool&) { Aligns.push_back(C->TextAlign()); }
    TCanvas3D* C;
    std::vector<Integer> Aligns;
  } Handler{Canvas, {}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Axis);
    TChartAxis* A = Panel->axis(C.Axis);
    A->SetLabelStyle(talValue);
    A->SetMinMax(0, 10);
    A->SetIncrement(5);
    A->OnDrawLabel = TAxisDrawLabelEvent(&Handler, &THandler::label);
    Handler.Aligns.clear();
    draw(A);
    // front() on an empty vector is undefined, so the test stops here if the event was not called.
    ASSERT_FALSE(Handler.Aligns.empty());
    EXPECT_EQ(Handler.Aligns.front(), C.Align);
  }
}

// Alternate labels of a vertical axis move by the widest label, which
// measures every label: once a drawing, not once a label (a logarithmic axis
// over hundreds of decades took seconds an angle).
TEST_F(AxisDrawTest, AlternateLabelsMeasureTheWidestOnceADrawing) {
  struct Case {
    const char* Name;
    Integer Angle;
  } const Cases[] = {{"level", 0}, {"turned", 216}};
  TChartAxis* L = left();
  Panel->addSeries({1, 2, 3});
  L->SetMinMax(0, 1000);
  L->SetIncrement(1);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    L->SetLabelsAngle(C.Angle);
    L->SetLabelsAlternate(false);
    draw(L);
    // This count is taken without alternation, so that subtracting it later leaves the
    // measurements that alternation adds. OnePass is the cost of measuring the widest label once.
    const Integer Plain = Canvas->TextWidths;
    const Integer Labels = Canvas->CallsOf("TextOut|RotateLabel").size();
    // At least ten labels are needed for the test to tell the two behaviours apart: a pass for
    // each label would cost ten passes or more, well over the three allowed below.
    ASSERT_GE(Labels, 10);
    Canvas->TextWidths = 0;
    L->MaxLabelsWidth();
    const Integer OnePass = Canvas->TextWidths;
    L->SetLabelsAlternate(true);
    draw(L);
    // the layout measures the widest label too: a few passes, never one a label
    EXPECT_LE(Canvas->TextWidths - Plain, 3 * OnePass);
  }
}

TEST_F(AxisDrawTest, AlternateLabelsAndTurnedOnes) {
  TChartAxis* B = bottom();
  TChartSeries* S = Panel->addSeries({1, 2, 3, 4, 5, 6});
  const QStringList Names{"a", "b", "c", "d", "e", "f"};
  for (Integer I = 0; I < Names.size(); ++I) S->SetXLabel(I, Names[I]);
  B->SetLabelsAlternate(true);
  draw(B);
  std::vector<Integer> Tops;
  for (Integer I = 0; I < B->Items()->Count(); ++I) Tops.push_back(B->LabelsFormat()->ShapeBounds.Top);
  QStringList Texts = Canvas->CallsOf("TextOut");
  ASSERT_EQ(Texts.size(), 6);
  // Labels 1, 3 and 5 are expected exactly one text line lower than labels 0, 2 and 4.
  const Integer Line = Canvas->FontHeight();
  for (Integer I = 0; I < 6; ++I)
    EXPECT_EQ(Texts[I].section(',', 1, 1).toInt(), Texts[0].section(',', 1, 1).toInt() + (I % 2) * Line) << I;

  B->SetLabelsAlternate(false);
  B->SetLabelsAngle(270);
  draw(B);
  // SetAngle drops whole turns but keeps the sign, so 270 and -90 are stored as different numbers.
  // Comparing the full calls shows that drawing treats them alike.
  const QStringList At270 = Canvas->CallsOf("TextOut|RotateLabel");
  B->SetLabelsAngle(-90);
  draw(B);
  EXPECT_EQ(Canvas->CallsOf("TextOut|RotateLabel"), At270) << "-90 draws as 270";
}

TEST_F(AxisDrawTest, DrawLabelEventSkipsOrChangesLabels) {
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  L->SetMinMax(0, 100);
  L->SetIncrement(50);
  // The labels come from the top down as 100, 50 and 0. Draw = false drops one without disturbing
  // the others, and a changed Text is what gets drawn, so "top" and "0" remain.
  struct THandler {
    void label(TChartAxis*, Integer&, Integer&, Integer&, String& Text, bool& Draw) {
      if (Text == "50") Draw = false;
      if (Text == "100") Text = "top";
    }
  } Handler;
  L->OnDrawLabel = TAxisDrawLabelEvent(&Handler, &THandler::label);
  draw(L);
  QStringList Texts;
  // Everything after the second comma is the text, so a label with a group separator of its own
  // would stay in one piece.
  for (const QString& C : Canvas->CallsOf("TextOut")) Texts << C.section(',', 2).chopped(1);
  EXPECT_EQ(Texts, (QStringList{"top", "0"}));
}

TEST_F(AxisDrawTest, ExponentsAreRaised) {
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  L->SetMinMax(1000, 2000);
  L->SetIncrement(500);
  L->SetAxisValuesFormat("0.0E-0");
  L->SetLabelsExponent(true);
  draw(L);
  // Each of the three labels is drawn in two parts, which makes six calls. Parts 2 and 3 belong to
  // the middle label 1500, "1.5E3": the number, then its exponent with a smaller y, as y grows
  // downwards, and a larger x.
  const QStringList Parts = Canvas->CallsOf("TextOut3D");
  ASSERT_EQ(Parts.size(), 6) << qPrintable(Canvas->CallsOf("TextOut").join(u' '));
  EXPECT_TRUE(Parts[2].endsWith(",1.5)")) << qPrintable(Parts[2]);
  EXPECT_TRUE(Parts[3].endsWith(",3)")) << qPrintable(Parts[3]);
  EXPECT_LT(Parts[3].section(',', 1, 1).toInt(), Parts[2].section(',', 1, 1).toInt()) << "raised";
  EXPECT_GT(Parts[3].section('(', 1).section(',', 0, 0).toInt(), Parts[2].section('(', 1).section(',', 0, 0).toInt());

  L->SetAxisValuesFormat("0");
  draw(L);
  EXPECT_TRUE(Canvas->CallsOf("TextOut3D").isEmpty()) << "no E: plain text";
}

TEST_F(AxisDrawTest, CustomDrawRestoresTheRangeEvenWhenDrawingFails) {
  TChartAxis* L = left();
  L->SetMinMax(0, 100);
  L->SetIncrement(10);
  layout(L);
  // The event throws in the middle of the drawing, while the axis works with the temporary range.
  // The caller must get the exception, and the axis its old settings.
  struct TFailing {
    void axis(TObject*) { throw std::runtime_error("drawing failed"); }
  } Failing;
  L->OnDrawAxis = TNotifyEvent(&Failing, &TFailing::axis);
  // The call passes the opposite of the grid's present visibility, so a switch left unrestored
  // would show in the comparison at the end.
  bool GridWasVisible = L->Grid()->Visible();
  Canvas->Calls.clear();
  EXPECT_THROW(L->CustomDrawMinMaxStartEnd(80, 60, 90, !GridWasVisible, 5, 50, 5, 100, 300), std::runtime_error);
  EXPECT_EQ(L->Minimum(), 0);
  EXPECT_EQ(L->Maximum(), 100);
  EXPECT_EQ(L->Increment(), 10);
  EXPECT_FALSE(L->Automatic());
  EXPECT_EQ(L->IMaximum, 100);
  EXPECT_EQ(L->Grid()->Visible(), GridWasVisible);
  EXPECT_FALSE(Canvas->Calls.contains("Invalidate")) << "the grid's switch repaints nothing";
}

TEST_F(AxisDrawTest, TitlesDepthAxesAndHitTests) {
  EXPECT_EQ(left()->Title()->Angle(), 90);
  EXPECT_EQ(Panel->axis(3)->Title()->Angle(), 270);
  EXPECT_EQ(bottom()->Title()->Angle(), 0);
  TChartAxis* Depth = Panel->axis(4);
  EXPECT_FALSE(Depth->Visible());
  EXPECT_FALSE(Panel->axis(5)->Visible());
  // Axes 4 and 5 share this setting: inverting one shows on the other.
  Depth->SetInverted(true);
  EXPECT_TRUE(Panel->axis(5)->Inverted());
  EXPECT_EQ(Depth->SeriesLabelStyle(), talText);

  TChartAxis* B = bottom();
  B->SetLabelStyle(talValue);
  B->SetMinMax(0, 10);
  draw(B);
  // The axis runs from x 100 to 900, so 500 is on it and 950 is past its end. Four pixels above
  // the line no longer counts as a hit, while the labels' position does.
  const Integer Y = B->PosAxis();
  EXPECT_TRUE(B->Clicked(500, Y));
  EXPECT_TRUE(B->Clicked(500, B->PosLabels()));
  EXPECT_FALSE(B->Clicked(500, Y - 4));
  EXPECT_FALSE(B->Clicked(950, Y));
  B->SetVisible(false);
  EXPECT_FALSE(B->Clicked(500, Y)) << "a hidden axis";

  TChartAxisTitle* T = left()->Title();
  // The bounds are set by hand, as the title has not been drawn here. The same point misses
  // without a caption and hits with one, so the caption is part of the condition.
  T->ShapeBounds = TRect(10, 10, 30, 100);
  EXPECT_FALSE(T->Clicked(20, 50)) << "no caption";
  T->SetCaption("Count");
  EXPECT_TRUE(T->Clicked(20, 50));
  EXPECT_FALSE(T->Clicked(20, 120));
}

TEST_F(AxisDrawTest, HoveredLabelTakesTheHoverLookAtTheLabelsSize) {
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  L->SetMinMax(0, 100);
  L->SetIncrement(50);
  L->LabelsFont()->SetSize(13);
  TTeeSelected* Selected = L->Items()->Selected();
  // Items are in drawing order 100, 50, 0, so index 1 is the label "50".
  Selected->SetHoverIndex(1);
  auto FontOf = [this](const QString& Text) {
    // TextFonts has an entry for each TextOut, so T counts those calls alone and picks the font
    // that belongs to the text found. The opening parenthesis in the search keeps TextOut3D out of
    // the count.
    for (int I = 0, T = 0; I < Canvas->Calls.size(); ++I) {
      if (!Canvas->Calls[I].startsWith("TextOut(")) continue;
      if (Canvas->Calls[I].endsWith("," + Text + ")")) return Canvas->TextFonts[size_t(T)];
      ++T;
    }
    ADD_FAILURE() << "no label " << Text.toStdString();
    return TRecordingCanvas::TTextFont{{}, 0, clNone};
  };
  draw(L);
  const TColor HoverColor = Selected->Hover()->Font()->Color();
  EXPECT_EQ(FontOf("50").Color, HoverColor);
  EXPECT_EQ(FontOf("50").Size, 13);
  EXPECT_NE(FontOf("100").Color, HoverColor);

  // The hover index is still set; the panel's own switch is enough to take the hover colour away.
  Panel->Hover()->SetVisible(false);
  draw(L);
  EXPECT_NE(FontOf("50").Color, HoverColor) << "the chart's hover is off";
}

TEST_F(AxisDrawTest, TitleTurnsWithANonOrthogonalViewAsAWholeLabel) {
  TChartAxis* L = left();
  L->SetLabelStyle(talValue);
  L->SetMinMax(0, 100);
  L->SetIncrement(50);
  L->SetLabelsExponent(true);
  // The caption looks like a number with an exponent, which would be split if the exponent setting
  // applied to it. It is therefore off while this title is drawn and must be on again afterwards.
  L->Title()->SetCaption("1.5E3 cases");
  Panel->SetView3D(true);
  auto TitleCalls = [this] {
    const qsizetype From = Canvas->Calls.indexOf("BeginGroup(Title)");
    // Both group marks are left out: with the start at 3 and the end at 6 the length is 6 - 3 - 1
    // = 2, the calls 4 and 5.
    return Canvas->Calls.mid(From + 1, Canvas->Calls.indexOf("EndGroup", From) - From - 1);
  };
  draw(L);
  const QStringList Orthogonal = TitleCalls();
  Panel->View3DOptions()->SetOrthogonal(false);
  draw(L);
  EXPECT_EQ(TitleCalls(), (QStringList{"RotateLabel(56,244,1.5E3 cases,90)"})) << "one whole label";
  EXPECT_NE(TitleCalls(), Orthogonal) << "an orthogonal view draws the title's shape";
  EXPECT_TRUE(L->LabelsExponent()) << "back on for the labels";
  EXPECT_FALSE(Canvas->Calls.contains("Invalidate"));
}

}  // namespace

namespace {

TEST_F(AxisDrawTest, PointPicturesStandBesideTheirLabels) {
  // a bottom axis: the picture centred under its label, the labels' room
  // grown by the tallest picture
  TChartAxis* B = bottom();
  TChartSeries* S = Panel->addSeries({1, 2, 3});
  for (Integer I = 0; I < 3; ++I) S->SetXLabel(I, QStringLiteral("abc").mid(I, 1));
  // One point of three has a picture, so a single StretchDraw is expected, yet the room grows by
  // its full height of 8 for the whole axis.
  S->Pictures()->Put(1, solidPicture(clRed, 10, 8));
  layout(B);
  TRect Plain = Panel->ChartRect;
  B->Labels()->SetUseImages(false);
  B->CalcRect(Plain, true);
  B->Labels()->SetUseImages(true);
  TRect WithImages = Panel->ChartRect;
  B->CalcRect(WithImages, true);
  EXPECT_EQ(WithImages.Bottom, Plain.Bottom - 8);

  draw(B);
  ASSERT_EQ(B->Items()->Count(), 3);
  EXPECT_EQ(B->Items()->Get(1)->Picture, S->Pictures()->Get(1));
  ASSERT_EQ(stretched().size(), 1u);
  const TRect Red = stretched()[0];
  EXPECT_EQ(Red.Width(), 10);
  EXPECT_EQ(Red.Height(), 8);
  EXPECT_NEAR((Red.Left + Red.Right) / 2, B->Items()->Get(1)->LabelPos, 1);
  EXPECT_EQ(Red.Top, B->LabelsFormat()->ShapeBounds.Bottom) << "just under the label";

  B->Labels()->SetUseImages(false);
  draw(B);
  EXPECT_TRUE(stretched().empty()) << "without UseImages only the texts";

  // a left axis placing the points of a horizontal series: the picture left
  // of its label, the room grown by the widest picture
  S->SetActive(false);
  TChartAxis* L = left();
  auto* H = new TChartSeries(Panel);
  // The points of a horizontal series have their place in Y, here 0, 1 and 2, with the value 5 in
  // X; that is why the left axis shows their texts. The first series was made inactive so that it
  // adds none.
  H->SetHorizontalMandatory();
  for (Integer I = 0; I < 3; ++I) H->AddXY(5, I, QStringLiteral("xyz").mid(I, 1));
  H->SetParentChart(Panel);
  H->Pictures()->Put(2, solidPicture(clBlue, 12, 6));
  layout(L);
  TRect Narrow = Panel->ChartRect;
  L->Labels()->SetUseImages(false);
  L->CalcRect(Narrow, true);
  L->Labels()->SetUseImages(true);
  TRect Wide = Panel->ChartRect;
  L->CalcRect(Wide, true);
  EXPECT_EQ(Wide.Left, Narrow.Left + 12);

  draw(L);
  ASSERT_EQ(stretched().size(), 1u);
  const TRect Blue = stretched()[0];
  EXPECT_EQ(Blue.Width(), 12);
  EXPECT_EQ(Blue.Height(), 6);
  // The item is found by its text, which keeps the test independent of the order in which a
  // vertical axis lists its labels.
  TAxisItem* Z = nullptr;
  for (Integer I = 0; I < L->Items()->Count(); ++I)
    if (L->Items()->Get(I)->Text() == "z") Z = L->Items()->Get(I);
  ASSERT_TRUE(Z);
  EXPECT_EQ(Z->Picture, H->Pictures()->Get(2));
  EXPECT_NEAR((Blue.Top + Blue.Bottom) / 2, Z->LabelPos, 2) << "level with its label";
  // The label ends at PosLabels and reaches left by its text width. The + 1 turns the strict
  // comparison into "at most", so the picture may touch the text but not cover it.
  Panel->AssignFontToCanvas(L->LabelsFont());
  EXPECT_LT(Blue.Right, L->PosLabels() - Canvas->TextWidth("z") + 1) << "left of the right-aligned label";
}

}  // namespace
