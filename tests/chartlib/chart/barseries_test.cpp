/*
 * Checks bar series from layout to pixels: bar sizes and slots, stacking, styles, marks, clicks,
 * streaming and gallery styles. Most tests add series to a test panel, run layout() and then
 * either read the computed fields or draw single points and compare the recorded calls. Where
 * colours matter, useGdi() swaps in a real canvas and pixels are read back. The order counts:
 * settings that affect size or position need layout() before bounds are read, and the layout
 * clears the call log so that just the test's own drawing is left in it.
 */
#include "chartlib/chart/barseries.h"

#include "chartlib/chart/chart.h"
#include "chartlib/engine/seriesmarks.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <QImage>
#include <cmath>
#include <limits>

namespace {

// Logs the side and point counts each solid was drawn with.
class TSidesCanvas : public TRecordingCanvas {
  RTL_CLASS(TSidesCanvas, TRecordingCanvas)
public:
  using TRecordingCanvas::TRecordingCanvas;
  void Cylinder(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0, Integer Z1,
                bool Dark3D) override {
    // The counts are taken during the call because the series puts them back once its solid is
    // drawn; read afterwards they would show the defaults.
    Sides.push_back(CylinderSides());
    Points.push_back(CirclePointCount());
    TRecordingCanvas::Cylinder(Vertical, Left, Top, Right, Bottom, Z0, Z1, Dark3D);
  }
  std::vector<Integer> Sides, Points;
};

// Bar series on the standard axes of a 1000 x 600 test panel, drawn into a
// recording canvas whose bitmap holds the pixels the platform canvas drew.
class BarSeriesTest : public AxisPanelTest {
protected:
  static void SetUpTestSuite() {
    AxisPanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    AxisPanelTest::SetUp();
    Canvas = new TSidesCanvas(1000, 600);
    // The panel draws through this canvas while the fixture keeps a plain pointer to read the log;
    // useGdi() clears that pointer when the panel gets another canvas.
    Panel->SetInternalCanvas(Canvas);
    Panel->SetView3D(false);
  }
  template <class T = TBarSeries>
  T* add(const std::vector<double>& Values) {
    auto* S = new T(Form);
    for (size_t I = 0; I < Values.size(); ++I) {
      // For horizontal bars the value lies along X and the index along Y, so the arguments change
      // places.
      if constexpr (std::is_same_v<T, THorizBarSeries>)
        S->AddXY(Values[I], double(I));
      else
        S->AddXY(double(I), Values[I]);
    }
    // The series joins the panel after its points are in. Joining can also change it, as it then
    // takes over settings from bar series already there.
    S->SetParentChart(Panel);
    return S;
  }
  // The chart's steps before drawing values: layout pass, axes, depth,
  // visible range and bar size.
  void layout() {
    Panel->SetAutoRepaint(false);
    for (Integer I = 0; I < Panel->SeriesCount(); ++I) Panel->GetSeries(I)->DoBeforeDrawChart();
    // This pass places the axes, and the pixel positions used by the steps below depend on them.
    Panel->InternalDraw(TRect(0, 0, 1000, 600));
    // A second loop, because bar sizes depend on the other series of the panel and every series
    // must have been through the first pass.
    for (Integer I = 0; I < Panel->SeriesCount(); ++I) {
      TChartSeries* S = Panel->GetSeries(I);
      S->CalcZOrder();
      S->CalcZPositions();
      S->CalcFirstLastVisibleIndex();
      S->DoBeforeDrawValues();
    }
    // Drops what the layout pass itself drew. After useGdi() there is no recording canvas and
    // nothing to clear.
    if (Canvas) Canvas->Calls.clear();
  }
  // The panel draws through the GDI canvas into a white buffer from now on.
  void useGdi() {
    auto* G = new TTeeCanvas3D();
    Panel->SetInternalCanvas(G);
    // The old pointer must not be used once the panel has a new canvas; layout() tests for null.
    Canvas = nullptr;
    G->InitWindow(Window.Canvas(), Panel->View3DOptions(), clWhite, /*Is3D=*/false, TRect(0, 0, 1000, 600));
    // A white buffer lets the tests read any pixel that is not white as drawn.
    G->Bitmap()->Canvas()->Brush()->SetColor(clWhite);
    G->Bitmap()->Canvas()->FillRect(TRect(0, 0, 1000, 600));
  }
  void drawAll(TChartSeries* S) {
    for (Integer I = 0; I < S->Count(); ++I) S->DrawValue(I);
  }
  TColor pixel(Integer X, Integer Y) {
    // The cast is unchecked: the panel's canvas has to be a TTeeCanvas3D with a bitmap, as it is
    // after useGdi().
    return static_cast<TTeeCanvas3D*>(Panel->Canvas())->Bitmap()->Canvas()->Pixels(X, Y);
  }
  Integer axisLength() { return bottom()->IAxisSize; }
  // Rounds first and then raises an odd result by one, so 6.8 becomes 7 and then 8, while 8.2
  // stays 8.
  static Integer even(double V) {
    const Integer R = Integer(Round(V));
    return R % 2 ? R + 1 : R;
  }

  TSidesCanvas* Canvas = nullptr;
  TBitmap Window;
};

TEST_F(BarSeriesTest, LayoutOfOneSeries) {
  struct Case {
    std::vector<double> Values;
    // One more than the number of points, since side margins add a slot: five values give 6 and
    // one value gives 2. Share is 70 percent of such a slot, 0.7 / 2 = 0.35 for the single bar.
    Integer MaxBarPoints;
    double Share;  // of the axis length, before rounding
  } const Cases[] = {
      {{3, 0, 5, 2, 7}, 6, 0.7 / 6},
      {{4}, 2, 0.35},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Values.size());
    Panel->FreeAllSeries();
    TBarSeries* S = add(C.Values);
    layout();
    EXPECT_EQ(S->INumBars, 1);
    EXPECT_EQ(S->IOrderPos, 1);
    EXPECT_EQ(S->IMaxBarPoints, C.MaxBarPoints);
    EXPECT_EQ(S->IBarSize, even(C.Share * axisLength()));
    EXPECT_EQ(S->BarMargin(), S->IBarSize);
    for (Integer I = 0; I < S->Count(); ++I)  // centred on its X
      EXPECT_EQ(S->CalcXPos(I) + S->IBarSize / 2, bottom()->CalcXPosValue(I));
  }
}

TEST_F(BarSeriesTest, SeveralSeriesShareTheSlot) {
  struct Case {
    const char* Name;
    TMultiBar Multi;
    // The stack group of the second series; the first stays in its default group. Stacked bars
    // take one place for each group, so a different group here sets the two side by side again.
    Integer Group2;
    Integer NumBars, Order1, Order2;
  } const Cases[] = {
      {"side by side", mbSide, 0, 2, 1, 2},
      {"stacked in one group", mbStacked, 0, 1, 1, 1},
      {"stacked in two groups", mbStacked, 1, 2, 1, 2},
      {"none", mbNone, 0, 1, 1, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Panel->FreeAllSeries();
    TBarSeries* A = add({1, 2, 3});
    TBarSeries* B = add({2, 3, 4});
    // Setting one series is enough, as the others on the chart follow its MultiBar.
    A->SetMultiBar(C.Multi);
    B->SetStackGroup(C.Group2);
    layout();
    EXPECT_EQ(A->INumBars, C.NumBars);
    EXPECT_EQ(B->INumBars, C.NumBars);
    EXPECT_EQ(A->IOrderPos, C.Order1);
    EXPECT_EQ(B->IOrderPos, C.Order2);
  }
}

TEST_F(BarSeriesTest, BarSizeRules) {
  TBarSeries* S = add({1, 2, 3, 4, 5, 6, 7, 8, 9});
  layout();
  const Integer L = axisLength();
  // a width percent whose raw size is odd: made even
  Integer Percent = 1;
  while (Percent < 100 && Round(Percent * 0.01 * L / 10) != 7) ++Percent;
  // The search needs a percentage for which a tenth of the axis, nine points plus the margin slot,
  // gives a raw size of 7. If there is none, the test stops here instead of checking a wrong size.
  ASSERT_LT(Percent, 100);
  S->SetBarWidthPercent(Percent);
  layout();
  // The raw size 7 is odd and is raised to 8.
  EXPECT_EQ(S->IBarSize, 8);
  S->SetCustomBarWidth(7);
  layout();
  EXPECT_EQ(S->IBarSize, 7) << "a fixed size stays as given";

  // without side margins: slots are the largest count, the margin half
  S->SetCustomBarWidth(0);
  S->SetSideMargins(false);
  add({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  layout();
  // Without side margins there is no extra slot: the longer series has 11 points, so there are 11
  // slots.
  EXPECT_EQ(S->IMaxBarPoints, 11);
  // The margin is half the width of all bars in a slot, here two side by side. With mbNone, below,
  // they share one place and half of a single bar is left.
  EXPECT_EQ(S->BarMargin(), S->IBarSize * 2 / 2);
  S->SetMultiBar(mbNone);
  layout();
  EXPECT_EQ(S->BarMargin(), S->IBarSize / 2);
}

TEST_F(BarSeriesTest, AutoBarSizeOnAnAxisSpanningMinusTwoKeepsTheAxisLength) {
  TBarSeries* S = add({1, 2, 3});
  S->SetAutoBarSize(true);
  layout();
  const Integer Normal = even(0.7 * axisLength() / 4);
  // The X values run from 0 to 2, so the divisor is 2 + 2 - 0 = 4. It cancels the four slots, and
  // the size equals that of a bar without automatic sizing.
  EXPECT_EQ(S->IBarSize, even(0.7 * 4 * axisLength() / (2 + 2 - 0) / 4));
  // Maximum + 2 - Minimum = 0 would divide by zero
  bottom()->SetAutomatic(false);
  bottom()->SetMinMax(-1, -1);
  // Clears the size from the earlier layout, so that a stale value cannot satisfy the checks.
  S->IBarSize = 0;
  S->DoBeforeDrawValues();
  EXPECT_GT(S->IBarSize, 0);
  // With both limits at -1 the divisor is -1 + 2 + 1 = 2, which leaves 0.7 / 2 = 0.35 of the axis
  // length for the bar.
  EXPECT_EQ(S->IBarSize, even(0.7 * 4 * axisLength() / 2.0 / 4)) << Normal;
}

TEST_F(BarSeriesTest, StackedBarsStartWhereTheSameSignEnded) {
  TBarSeries* A = add({5});
  TBarSeries* B = add({-3});
  TBarSeries* C = add({4});
  A->SetMultiBar(mbStacked);
  EXPECT_EQ(C->MultiBar(), mbStacked) << "every bar series follows";
  layout();
  // The 4 starts at 5, on top of the other positive bar, and the -3 between them in series order
  // is skipped. The negative bar has no negative one before it and starts at 0.
  EXPECT_EQ(C->PointOrigin(0, false), 5);
  EXPECT_EQ(B->PointOrigin(0, false), 0);
  // With true the magnitudes are added regardless of sign, the bar's own included: 5 + 3 + 4 = 12.
  EXPECT_EQ(C->PointOrigin(0, true), 12);
  EXPECT_EQ(C->GetOriginPos(0), left()->CalcYPosValue(5));
  EXPECT_EQ(B->GetOriginPos(0), left()->CalcYPosValue(0));
  // Y grows downwards on the canvas, so a larger Y is lower.
  EXPECT_GT(B->CalcYPos(0), B->GetOriginPos(0)) << "the negative bar goes down";
  // The stack reaches up to 5 + 4 = 9 and down to -3, so the axis range must come from the totals
  // and not from single values.
  EXPECT_EQ(C->MaxYValue(), 9);
  EXPECT_EQ(B->MinYValue(), -3);

  // all zero at an index in the percent mode: base 0 and nothing drawn
  for (TBarSeries* S : {A, B, C}) S->SetYValue(0, 0);
  // The percent mode divides by the total at the index, which is now 0, so this case needs its own
  // way out.
  A->SetMultiBar(mbStacked100);
  layout();
  EXPECT_EQ(C->GetOriginPos(0), 0);
  drawAll(C);
  EXPECT_TRUE(Canvas->Calls.isEmpty()) << Canvas->Calls.join(' ').toStdString();
}

TEST_F(BarSeriesTest, JoiningAChartTakesTheFirstBarSeriesMultiBar) {
  TBarSeries* A = add({1});
  A->SetMultiBar(mbStacked);
  A->SetSideMargins(false);
  TBarSeries* B = add({2});
  EXPECT_EQ(B->MultiBar(), mbStacked);
  EXPECT_FALSE(B->SideMargins());
  // The rule works in both directions: the series that joined last changes the first one too.
  B->SetMultiBar(mbSide);
  EXPECT_EQ(A->MultiBar(), mbSide);
  auto* Loose = new TBarSeries(Form);
  Loose->SetMultiBar(mbSelfStack);  // no chart: nothing to follow
  EXPECT_EQ(A->MultiBar(), mbSide);
}

TEST_F(BarSeriesTest, DepthPercentCentresTheBarInItsRow) {
  Panel->SetView3D(true);
  TBarSeries* S = add({1, 2});
  S->SetDepth(40);
  layout();
  const Integer Z0 = S->StartZ, Z1 = S->EndZ;
  // The row must be deep enough for the margin below not to round to 0: a depth of 5 still gives
  // 1.25, rounded to 1.
  ASSERT_GT(Z1 - Z0, 4);
  S->SetDepthPercent(0);
  S->CalcZPositions();
  // A percentage of 0 means no narrowing, so the bar fills the whole row.
  EXPECT_EQ(S->StartZ, Z0);
  EXPECT_EQ(S->EndZ, Z1);
  S->SetDepthPercent(50);
  S->CalcZPositions();
  // The percentage is the total depth to take away and 0.005 is half a percent, for one side. A
  // row 20 deep gives 20 * 50 * 0.005 = 5 at each end, which leaves a bar 10 deep in the middle.
  const Integer D = Integer(Round((Z1 - Z0) * 50 * 0.005));
  EXPECT_EQ(S->StartZ, Z0 + D);
  EXPECT_EQ(S->EndZ, Z1 - D);
}

TEST_F(BarSeriesTest, DarkPenOutlinesInTheBarColour) {
  TBarSeries* S = add({1});
  S->SetSeriesColor(TColor(0x4080C0));
  layout();
  struct Case {
    Integer DarkPen;
    TColor Pen;
  } const Cases[] = {{0, clBlack}, {255, TColor(0x4080C0)}, {1, TeeDarkenColor(TColor(0x4080C0), 254)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.DarkPen);
    S->SetDarkPen(C.DarkPen);
    S->SetPenBrushBar(S->GetValueColor(0), 0);
    EXPECT_EQ(Panel->Canvas()->Pen()->Color(), C.Pen);
    EXPECT_EQ(Panel->Canvas()->Brush()->Color(), TColor(0x4080C0));
  }
  EXPECT_LT(TeeDarkenColor(TColor(0x4080C0), 254) & 0xFF, 4) << "almost black";
}

TEST_F(BarSeriesTest, FlatRectanglesOnePerBar) {
  TBarSeries* S = add({3, 0, 5});
  S->SetColorEachPoint(true);
  bottom()->SetMinMax(-1, 3);
  // The ranges are wider than the data, so that the bars stay clear of the border and the pixels
  // just outside them can be read.
  left()->SetMinMax(-1, 6);
  layout();
  drawAll(S);
  const TRect B0 = S->CalcBarBounds(0), B1 = S->CalcBarBounds(1), B2 = S->CalcBarBounds(2);
  auto Rect = [](const TRect& B) {
    return QStringLiteral("Rectangle(%1,%2,%3,%4)").arg(B.Left).arg(B.Top).arg(B.Right).arg(B.Bottom);
  };
  // the value at the origin: a line
  EXPECT_EQ(B1.Top, B1.Bottom);
  // The whole log is compared, so order counts as well: rectangle, line, rectangle, with no
  // further calls between them.
  EXPECT_EQ(Canvas->Calls, QStringList({Rect(B0), QStringLiteral("MoveTo(%1,%2)").arg(B1.Left).arg(B1.Top),
                                        QStringLiteral("LineTo(%1,%2)").arg(B1.Right).arg(B1.Bottom), Rect(B2)}));
  Canvas->Calls.clear();
  S->DrawValue(1);
  EXPECT_EQ(Panel->Canvas()->Pen()->Color(), S->GetValueColor(1)) << "in the fill colour";
  EXPECT_TRUE(Canvas->CallsOf("BeginBlending").isEmpty());

  // a bar one pixel wide under a one-pixel pen: the outline only
  S->SetPenBrushBar(clRed, 0);
  S->BarRectangle(clRed, 10, 10, 11, 50);
  // A width of 1 leaves no room inside the outline, so the brush is switched off and the pen
  // carries the fill colour.
  EXPECT_EQ(Panel->Canvas()->Brush()->Style(), bsClear);
  EXPECT_EQ(Panel->Canvas()->Pen()->Color(), clRed);

  // filled with the point's colour inside, white just outside
  useGdi();
  // No new layout is needed: the bounds come from the panel's earlier pass and hold for the new
  // canvas, which has the same size.
  drawAll(S);
  for (Integer I : {0, 2}) {
    SCOPED_TRACE(I);
    const TRect B = S->CalcBarBounds(I);
    const Integer MidX = (B.Left + B.Right) / 2, MidY = (B.Top + B.Bottom) / 2;
    EXPECT_EQ(pixel(MidX, MidY), ColorToRGB(S->GetValueColor(I)));
    EXPECT_EQ(pixel(B.Left, MidY), clBlack) << "the outline";
    EXPECT_EQ(pixel(B.Left - 1, MidY), clWhite);
    // The right side is exclusive: the last painted column is B.Right - 1, while B.Left is already
    // part of the outline.
    EXPECT_EQ(pixel(B.Right, MidY), clWhite);
    EXPECT_EQ(pixel(MidX, B.Top - 1), clWhite);
  }
  EXPECT_EQ(pixel((B1.Left + B1.Right) / 2, B1.Top), ColorToRGB(S->GetValueColor(1)));
}

TEST_F(BarSeriesTest, TransparencyShadowAndEmbossAddPasses) {
  TBarSeries* S = add({3});
  layout();
  S->SetTransparency(40);
  S->Shadow()->SetSize(4);
  S->Shadow()->SetSmooth(false);
  S->Emboss()->SetVisible(true);
  // Shadow and emboss are both drawn unsmoothed, so that each shows up in the log as one plain
  // rectangle.
  S->Emboss()->SetSize(2);
  S->Emboss()->SetTransparency(0);
  S->Emboss()->SetSmooth(false);
  S->DrawValue(0);
  const TRect B = S->CalcBarBounds(0);
  QStringList Rects = Canvas->CallsOf("Rectangle");
  ASSERT_EQ(Rects.size(), 3) << Canvas->Calls.join(' ').toStdString();
  // Left, top and right move by 4 but the bottom stays, so the shadow does not reach below the
  // base of the bar.
  EXPECT_EQ(Rects[0], QStringLiteral("Rectangle(%1,%2,%3,%4)").arg(B.Left + 4).arg(B.Top + 4).arg(B.Right + 4).arg(
                          B.Bottom));
  // The emboss moves the other way, to the left and up by 2, with the bottom kept as well. The
  // third rectangle is the bar itself.
  EXPECT_EQ(Rects[1], QStringLiteral("Rectangle(%1,%2,%3,%4)").arg(B.Left - 2).arg(B.Top - 2).arg(B.Right - 2).arg(
                          B.Bottom));
  EXPECT_EQ(S->Pen()->Color(), clBlack) << "the pen's colour comes back";
}

TEST_F(BarSeriesTest, RoundedAndPointedStyles) {
  // a positive and a negative bar, 2D
  TBarSeries* S = add({5, -5});
  S->SetColor(clRed);
  bottom()->SetMinMax(-1, 2);
  left()->SetMinMax(-6, 6);
  layout();
  const TRect Up = S->CalcBarBounds(0), Down = S->CalcBarBounds(1);
  // Top holds the value end and Bottom the base, so for a negative bar Top is the larger Y. Code
  // that takes Top for the smaller one goes wrong there.
  ASSERT_LT(Up.Top, Up.Bottom);
  ASSERT_GT(Down.Top, Down.Bottom);  // the value end of a negative bar is below

  // a pyramid on a negative value still points up
  S->SetBarStyle(bsPyramid);
  S->DrawValue(1);
  ASSERT_EQ(Canvas->Calls.size(), 1);
  const Integer Mid = (Down.Left + Down.Right) / 2;
  // The format uses %2 twice, as both base corners lie at Down.Top. The tip is at Down.Bottom, the
  // smaller Y, and so the shape points up.
  EXPECT_EQ(Canvas->Calls[0], QStringLiteral("Polygon((%1,%2),(%3,%4),(%5,%2))")
                                  .arg(Down.Left).arg(Down.Top).arg(Mid).arg(Down.Bottom).arg(Down.Right));

  S->SetBarStyle(bsRoundRectangle);
  S->SetRoundSize(16);
  useGdi();
  drawAll(S);
  const TColor Red = ColorToRGB(clRed);
  // round at the value end, square at the base
  EXPECT_EQ(pixel(Up.Left + 1, Up.Top + 1), clWhite);
  EXPECT_EQ(pixel(Up.Left + 1, Up.Bottom - 2), Red);
  // The value end of the negative bar is its lower one, so the rounded corner is looked for just
  // above Down.Top.
  EXPECT_EQ(pixel(Down.Left + 1, Down.Top - 2), clWhite);
  EXPECT_EQ(pixel(Down.Left + 1, Down.Bottom + 1), Red);
  S->SetBarRound(brBothEnds);
  // A new canvas starts white again; without it the square corners drawn before would remain under
  // the rounded ones.
  useGdi();
  drawAll(S);
  EXPECT_EQ(pixel(Up.Left + 1, Up.Top + 1), clWhite);
  EXPECT_EQ(pixel(Up.Left + 1, Up.Bottom - 2), clWhite);
}

TEST_F(BarSeriesTest, SolidsSetAndRestoreTheCanvasCounts) {
  Panel->SetView3D(true);
  TBarSeries* S = add({5});
  layout();
  struct Case {
    TBarStyle Style;
    // The point count is twice the set number of sides, which is raised to at least 2: 32 gives
    // 64, 10 gives 20 and 1 gives 4. The slanted cube keeps its points but is drawn with four
    // sides.
    Integer Sides, DrawnSides, DrawnPoints;
  } const Cases[] = {{bsSlantCube, 32, 4, 64}, {bsCilinder, 1, 2, 4}, {bsCilinder, 10, 10, 20}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sides);
    Canvas->Sides.clear();
    Canvas->Points.clear();
    S->SetBarStyle(C.Style);
    S->SetSides(C.Sides);
    S->DrawValue(0);
    EXPECT_EQ(Canvas->Sides, std::vector<Integer>{C.DrawnSides});
    EXPECT_EQ(Canvas->Points, std::vector<Integer>{C.DrawnPoints});
    // The counts belong to the canvas and are shared with whatever is drawn next, so a bar has to
    // put the defaults back.
    EXPECT_EQ(Canvas->CylinderSides(), TeeCylinderSides);
    EXPECT_EQ(Canvas->CirclePointCount(), TeeCirclePointCount);
  }
}

TEST_F(BarSeriesTest, SolidsOfBothOrientations) {
  Panel->SetView3D(true);
  Canvas->Log3D = true;
  TBarSeries* V = add({5});
  V->SetDepth(20);
  THorizBarSeries* H = add<THorizBarSeries>({5});
  H->SetDepth(20);
  H->SetMultiBar(mbNone);
  layout();
  auto First3D = [this] {
    // Outlines and pen calls are in the log too. The filter keeps the solids, and an empty string
    // stands for none, which is what the custom style expects.
    const QStringList Solids = Canvas->Calls.filter(QRegularExpression("^(Cube|Cylinder)\\("));
    return Solids.isEmpty() ? QString() : Solids[0];
  };
  const TRect VB = V->CalcBarBounds(0), HB = H->CalcBarBounds(0);
  // The cube is expected with its sides in rising order, while the cylinder gets the bounds as
  // they are.
  const Integer Top = std::min(VB.Top, VB.Bottom), Bottom = std::max(VB.Top, VB.Bottom);
  const Integer Left = std::min(HB.Left, HB.Right), Right = std::max(HB.Left, HB.Right);
  struct Case {
    TBarStyle Style;
    QString Vertical, Horizontal;
  } const Cases[] = {
      {bsRectangle, QStringLiteral("Cube(%1,%2,%3,%4,%5,%6)").arg(VB.Left).arg(VB.Right).arg(Top).arg(Bottom)
                        .arg(V->StartZ).arg(V->EndZ),
       QStringLiteral("Cube(%1,%2,%3,%4,%5,%6)").arg(Left).arg(Right).arg(HB.Top).arg(HB.Bottom).arg(H->StartZ)
           .arg(H->EndZ)},
      {bsCilinder, QStringLiteral("Cylinder(1,%1,%2,%3,%4,%5,%6)").arg(VB.Left).arg(VB.Top).arg(VB.Right)
                       .arg(VB.Bottom).arg(V->StartZ).arg(V->EndZ),
       QStringLiteral("Cylinder(0,%1,%2,%3,%4,%5,%6)").arg(HB.Left).arg(HB.Top).arg(HB.Right).arg(HB.Bottom)
           .arg(H->StartZ).arg(H->EndZ)},
      {bsCustom, QString(), QString()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    V->SetBarStyle(C.Style);
    H->SetBarStyle(C.Style);
    Canvas->Calls.clear();
    V->DrawValue(0);
    EXPECT_EQ(First3D(), C.Vertical);
    Canvas->Calls.clear();
    H->DrawValue(0);
    EXPECT_EQ(First3D(), C.Horizontal);
  }

  // tick lines cross the bar at the value axis' ticks inside it
  Panel->SetView3D(false);
  V->SetBarStyle(bsRectangle);
  V->TickLines()->SetVisible(true);
  // Leaving the 3D view changes depth and axis positions, so everything is laid out again before
  // the ticks are read.
  layout();
  const TRect B = V->CalcBarBounds(0);
  QStringList Expected;
  // Ticks exactly on either end of the bar are left out, because both comparisons are strict.
  for (Integer P : left()->Tick)
    if (B.Top < P && P < B.Bottom)
      Expected << QStringLiteral("HorizLine3D(%1,%2,%3,%4)").arg(B.Left).arg(B.Right).arg(P).arg(V->StartZ);
  // Two empty lists would compare equal, so at least one tick has to fall inside the bar.
  ASSERT_FALSE(Expected.isEmpty());
  Canvas->Calls.clear();
  V->DrawValue(0);
  EXPECT_EQ(Canvas->CallsOf("HorizLine3D"), Expected);
}

TEST_F(BarSeriesTest, MarksOnTheBarAndBeyondIt) {
  TBarSeries* S = add({5});
  layout();
  // Fixed bounds from the event make the expected position independent of the layout.
  S->FOnCalcBounds = TGetBarBoundsEvent([](TCustomBarSeries*, Integer, TRect& R) { R = TRect(100, 200, 120, 300); });
  S->SetMarksOnBar(true);
  S->SetMarksLocation(mlCenter);
  TSeriesMarkPosition P;
  P.Width = 30;
  P.Height = 12;
  S->DrawMark(0, "5", P);
  // The middle of 200 to 300 is 250, so a mark 12 high has its top at 244.
  EXPECT_EQ(P.LeftTop.Y + P.Height / 2, 200 + 50);
  EXPECT_FALSE(S->Marks()->Arrow()->Visible()) << "hidden for good";

  // beyond the bar: up by the callout length and the distance
  S->FOnCalcBounds = TGetBarBoundsEvent();
  S->SetMarksOnBar(false);
  TSeriesMarkPosition Q;
  Q.Width = 30;
  Q.Height = 12;
  Q.ArrowFrom = TPoint{50, 100};
  Q.ArrowTo = Q.ArrowFrom;
  Q.LeftTop = TPoint{35, 89};
  S->DrawMark(0, "5", Q);
  // The mark moves right by half a bar, as it was given for the left edge, and up by 20. The end
  // of the arrow rises by the same 20, so mark and arrow stay together.
  EXPECT_EQ(Q.LeftTop, (TPoint{35 + S->IBarSize / 2, 89 - 20}));
  EXPECT_EQ(Q.ArrowTo.Y, 100 - 20);
}

// The GDI canvas under another class name: its translucent shadows are still
// drawn by saving the background, filling opaquely and blending it back.
class TSavingBlendCanvas : public TTeeCanvas3D {};

// A chart of 12 bars with value marks, whose grey shadows are half
// transparent, drawn straight onto a bitmap.
QImage markedBarsFrame(TTeeCanvas3D* Canvas) {
  constexpr Integer Width = 400, Height = 300;
  auto* Chart = new TChart(nullptr);
  Chart->SetBounds(0, 0, Width, Height);
  // The caller passes a fresh canvas and keeps no pointer to it; from here on it is the chart's.
  Chart->SetInternalCanvas(Canvas);
  Chart->SetAutoRepaint(false);
  Chart->SetView3D(false);
  Chart->SetColor(clWhite);
  Chart->Legend()->SetVisible(false);
  auto* Series = new TBarSeries(nullptr);
  Series->Marks()->SetStyle(smsValue);
  Chart->AddSeries(Series);
  // The values repeat no regular step: 3, 10, 6 and so on, from 3 + (I * 7) % 11. The colour step
  // raises the blue byte by 10 for each bar, from 79 to 189 at the last, so it never runs over.
  for (Integer I = 0; I < 12; ++I) Series->AddXY(I, 3 + (I * 7) % 11, QString(), TColor(0x4F4F2F + I * 0x0A0000));
  TBitmap Target;
  Target.SetSize(Width, Height);
  Chart->DrawUnbuffered(Target.Canvas(), TRect(0, 0, Width, Height));
  // Neither object has an owner, so both are freed by hand, the series before the chart it belongs
  // to.
  Series->Free();
  Chart->Free();
  return Target.Image().convertToFormat(QImage::Format_RGB32);
}

TEST_F(BarSeriesTest, TranslucentMarkShadowsLookAsWhenBlendedFromASavedCopy) {
  const QImage Direct = markedBarsFrame(new TTeeCanvas3D), Saved = markedBarsFrame(new TSavingBlendCanvas);
  EXPECT_EQ(Direct, Saved);
  // a mark's shadow is there: grey mixed half into the white panel
  EXPECT_TRUE(Direct.pixel(0, 0) == qRgb(255, 255, 255));
  bool Shaded = false;
  // White 255 and grey 128 mixed half and half give 191.5, cut to 191.
  for (int Y = 0; Y < Direct.height() && !Shaded; ++Y)
    for (int X = 0; X < Direct.width() && !Shaded; ++X) Shaded = Direct.pixel(X, Y) == qRgb(191, 191, 191);
  EXPECT_TRUE(Shaded);
}

TEST_F(BarSeriesTest, ClickHitsTheBarInclusively) {
  TBarSeries* S = add({5, 3});
  layout();
  const Integer X0 = S->CalcXPos(0), Y = (S->CalcYPos(0) + S->GetOriginPos(0)) / 2;
  // The column at X0 + IBarSize still counts as a hit, the one after it no longer does.
  EXPECT_EQ(S->Clicked(X0 + S->IBarSize, Y), 0);
  EXPECT_EQ(S->Clicked(X0 + S->IBarSize + 1, Y), -1);
  EXPECT_EQ(S->Clicked(X0, S->CalcYPos(0) - 1), -1);
  S->SetBarStyle(bsEllipse);
  // The point is a corner of the bar's rectangle, which hits a rectangular bar but lies outside an
  // ellipse.
  EXPECT_EQ(S->Clicked(X0, S->CalcYPos(0)), -1) << "outside the inscribed ellipse";
  EXPECT_EQ(S->Clicked(X0 + S->IBarSize / 2, Y), 0);
}

TEST_F(BarSeriesTest, FullWidthBarsTouchAndHorizontalBarsAreThinner) {
  TBarSeries* S = add({1, 2, 3});
  S->SetBarWidthPercent(100);
  S->SetMultiBar(mbNone);
  layout();
  // Each bar ends one pixel past the start of the next, so that no gap shows between them. The
  // last bar has no neighbour and ends at its own size plus one.
  for (Integer I = 0; I < 2; ++I) EXPECT_EQ(S->CalcBarBounds(I).Right, S->CalcXPos(I + 1) + 1);
  EXPECT_EQ(S->CalcBarBounds(2).Right, S->CalcXPos(2) + S->IBarSize + 1);

  Panel->FreeAllSeries();
  TBarSeries* V = add({1, 2, 3});
  V->SetCustomBarWidth(20);
  layout();
  const TRect VB = V->CalcBarBounds(0);
  Panel->FreeAllSeries();
  THorizBarSeries* H = add<THorizBarSeries>({1, 2, 3});
  H->SetCustomBarHeight(20);
  layout();
  const TRect HB = H->CalcBarBounds(0);
  // For the same size of 20 the vertical bar is 21 wide and the horizontal one 19 high, so the two
  // kinds round their edges differently.
  EXPECT_EQ(VB.Right - VB.Left, 21);
  EXPECT_EQ(HB.Bottom - HB.Top, 19);
  EXPECT_EQ(HB.Left, H->GetOriginPos(0));
  EXPECT_EQ(HB.Left, bottom()->CalcXPosValue(0));
  // The first horizontal bar has the value 1 and the index 0, so it runs along X from 0 to 1.
  EXPECT_EQ(HB.Right, bottom()->CalcXPosValue(1));
  EXPECT_EQ(HB.Top + H->IBarSize / 2, left()->CalcYPosValue(0)) << "centred on its Y";
  EXPECT_TRUE(H->IsLegendReversed());
}

TEST_F(BarSeriesTest, RelativeGradientOfEqualValuesTakesTheBarColour) {
  TBarSeries* S = add({2, 2});
  S->SetColor(clRed);
  S->SetBarStyle(bsRectGradient);
  S->SetGradientRelative(true);
  S->Gradient()->SetStartColor(clWhite);
  // With the origin equal to both values there is no range to scale the gradient by. The end
  // colour must then be the bar's own instead of the result of a division by zero.
  S->SetYOrigin(2);
  layout();
  S->DrawValue(0);
  EXPECT_EQ(S->Gradient()->EndColor(), ColorToRGB(clRed));
  EXPECT_TRUE(S->Gradient()->Visible()) << "the rectangle gradient style leaves it on";
  // Without the origin the range between the two equal values is still empty, so the second way of
  // working it out is tried as well.
  S->SetUseYOrigin(false);
  S->DrawValue(1);
  EXPECT_EQ(S->Gradient()->EndColor(), ColorToRGB(clRed));
  S->SetBarStyle(bsRectangle);
  EXPECT_FALSE(S->Gradient()->Visible());
}

TEST_F(BarSeriesTest, BadValuesDrawNothingAndNeverCrash) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  TBarSeries* S = add({NaN, Inf, 1});
  add({});
  // Fixed limits keep the axis usable; otherwise NaN and infinity would take part in finding its
  // range.
  left()->SetMinMax(0, 2);
  layout();
  drawAll(S);
  // Of the three points just the finite one is drawn; the empty second series must not disturb the
  // layout either.
  EXPECT_EQ(Canvas->CallsOf("Rectangle").size(), 1);
  // With an empty panel there is nothing sensible to compare, so it is enough that layout and
  // drawing return.
  Panel->SetBounds(0, 0, 0, 0);
  Panel->ChartRect = TRect();
  layout();
  drawAll(S);
}

TEST_F(BarSeriesTest, StreamedByClassName) {
  EXPECT_EQ(GetClass("TBarSeries"), TBarSeries::StaticClass());
  EXPECT_EQ(GetClass("THorizBarSeries"), THorizBarSeries::StaticClass());
  auto* S = add({1});
  S->SetBarStyle(bsPyramid);
  S->SetMultiBar(mbStacked);
  const QStringList Lines = storedLines(S);
  // The two leading blanks are part of the stored line, as properties are indented below their
  // object.
  EXPECT_TRUE(Lines.contains("  BarStyle = bsPyramid")) << Lines.join('\n').toStdString();
  EXPECT_TRUE(Lines.contains("  MultiBar = mbStacked"));
  EXPECT_FALSE(Lines.join(' ').contains("BarWidthPercent")) << "defaults are not stored";
}

}  // namespace

namespace {

QStringList galleryCaptions(TChartSeries* S) {
  // The callback captures nothing, so the list it fills has to be static. It is cleared first
  // because it outlives the call.
  static QStringList Seen;
  Seen.clear();
  S->CreateSubGallery(TChartSeries::TAddSubChart([](const String& Caption) { Seen << Caption; }));
  return Seen;
}

TEST_F(BarSeriesTest, GalleryCaptionsAndStyles) {
  auto* Bar = add({});
  EXPECT_EQ(galleryCaptions(Bar), (QStringList{"Normal", "Colors", "Pyramid", "Ellipse", "Inv. Pyramid", "Stack",
                                               "Stack 100%", "Self Stacked", "Sides", "Side All", "Self Stack 100%"}));
  Bar->SetBarWidthPercent(55);
  // The number is an index into the caption list above: 2 is Pyramid, 7 Self Stacked and 10 Self
  // Stack 100%.
  Bar->ApplySubGalleryStyle(Bar, 2);
  EXPECT_EQ(Bar->BarStyle(), bsPyramid);
  EXPECT_EQ(Panel->SeriesCount(), 1) << "a shape style never adds a series";

  Bar->ApplySubGalleryStyle(Bar, 7);
  // Self stacking with a single series adds a second one. ASSERT guards the access to index 1 just
  // below.
  ASSERT_EQ(Panel->SeriesCount(), 2);
  auto* Companion = dynamic_cast<TBarSeries*>(Panel->GetSeries(1));
  ASSERT_NE(Companion, nullptr);
  for (TBarSeries* S : {Bar, Companion}) {
    EXPECT_EQ(S->MultiBar(), mbSelfStack);
    EXPECT_EQ(S->Count(), 2);
    EXPECT_FALSE(S->ColorEachPoint());
  }
  EXPECT_TRUE(Companion->Gradient()->Visible());
  // The companion takes over the width set earlier on the first series, so that the pair looks
  // alike.
  EXPECT_EQ(Companion->BarWidthPercent(), 55);
  EXPECT_TRUE(Companion->Title().isEmpty());
  EXPECT_FALSE(Companion->Name().isEmpty());

  Bar->ApplySubGalleryStyle(Bar, 10);
  EXPECT_EQ(Panel->SeriesCount(), 2) << "two series make no further companion";
  EXPECT_TRUE(Bar->SelfStack()->Percent());
}

TEST_F(BarSeriesTest, SampleValuesFollowTheOtherBarSeries) {
  auto* Alone = add({});
  EXPECT_EQ(Alone->NumSampleValues(), 6);
  Alone->FillSampleValues(12);
  auto* Second = add({});
  // A new series proposes as many points as the other bar series already holds, so that the bars
  // line up; with no such series it proposes 6.
  EXPECT_EQ(Second->NumSampleValues(), 12);

  // X values 0 .. N - 1 unless a same-class series has X values of its own
  Second->FillSampleValues(5);
  for (Integer I = 0; I < 5; ++I) EXPECT_EQ(Second->XValue(I), I);
  // The first series now gets X values that are not 0, 1, 2, and the second must no longer number
  // its own points when it is filled again.
  Alone->Clear();
  for (double X : {10.0, 20.0, 30.0}) Alone->AddXY(X, 1);
  Second->Clear();
  Second->AddRandomValues(5);
  ASSERT_EQ(Second->Count(), 5);
  EXPECT_TRUE(Second->HasCustomXValues());
}

}  // namespace
