/*
 * Drives pie series through a chart's drawing steps and checks the angles, circle, marks, frame,
 * grouped small slices, 3D view and stored text that come out. The fixture puts a recording canvas
 * into a test panel, and its helpers add a pie, lay it out and draw it. Layout may narrow the
 * panel's ChartRect and change the pie for the time of drawing, and DoAfterDrawValues puts these
 * back. Tests that look at the state in between therefore call the steps themselves.
 */
#include "chartlib/chart/pieseries.h"

#include "chartlib/canvas/view3doptions.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/circularframe.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/streams.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace {

// Radians in one degree. Dividing an angle by it and rounding gives whole degrees that can be
// compared exactly.
constexpr double Degree = std::numbers::pi / 180;

// Logs the 3D slices by their start angle in whole degrees; can raise from
// a 2D slice to stand for a drawing stage that fails.
class TSliceCanvas : public TRecordingCanvas {
  RTL_CLASS(TSliceCanvas, TRecordingCanvas)
public:
  using TRecordingCanvas::TRecordingCanvas;
  // Draws nothing and drops the other arguments; the start angle is enough to tell the slices of
  // one pie apart and to compare their order.
  void Pie3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, Integer Z0, Integer Z1,
             double StartAngle, double EndAngle, bool, bool, Integer, TCustomTeeGradient*, Integer, TEdgeStyle,
             TTeeTransparency, Integer, bool, bool) override {
    Calls << QStringLiteral("Pie3D(%1)").arg(std::lround(StartAngle / Degree));
  }
  void Pie(const TRect& R, double StartAngle, double EndAngle) override {
    // Raised before the base class records the slice, so the failure happens in the middle of
    // DrawAllValues.
    if (Raise) throw std::runtime_error("canvas failed");
    TRecordingCanvas::Pie(R, StartAngle, EndAngle);
  }
  bool Raise = false;
};

// Pies on a 1000 x 600 test panel in 2D, drawn into a recording canvas.
class PieSeriesTest : public AxisPanelTest {
protected:
  static void SetUpTestSuite() {
    AxisPanelTest::SetUpTestSuite();
    InitializeUnits({EngineUnit, ChartUnit});
  }
  void SetUp() override {
    AxisPanelTest::SetUp();
    // The panel draws into this canvas. The fixture keeps a plain pointer to read Calls and pixels
    // and to set Raise, and does not delete it.
    Canvas = new TSliceCanvas(1000, 600);
    Panel->SetInternalCanvas(Canvas);
    Panel->SetView3D(false);
  }
  // The values go in before the pie joins the panel. The form is the owner, so a test frees a pie
  // itself only where it must be gone early.
  TPieSeries* add(const std::vector<double>& Values) {
    auto* S = new TPieSeries(Form);
    for (double V : Values) S->Add(V);
    S->SetParentChart(Panel);
    return S;
  }
  // The chart's steps around one pie's values.
  void layout(TPieSeries* S) {
    // The order matters: the first step adds the "Other" point, the second turns the values,
    // including that point, into angles, and the third fits the circle into ChartRect. Each layout
    // needs a DoAfterDrawValues or a drawing that raises, otherwise the next pie starts from a
    // narrowed rectangle.
    S->DoBeforeDrawChart();
    S->CalcFirstLastVisibleIndex();
    S->DoBeforeDrawValues();
  }
  void draw(TPieSeries* S) {
    layout(S);
    S->DrawAllValues();
    S->DoAfterDrawValues();
  }
  // Start and end of each slice, rounded to whole degrees so that tiny floating point differences
  // do not matter.
  static std::vector<std::pair<long, long>> degrees(TPieSeries* S) {
    std::vector<std::pair<long, long>> Result;
    for (const TPieAngle& A : S->Angles())
      Result.emplace_back(std::lround(A.StartAngle / Degree), std::lround(A.EndAngle / Degree));
    return Result;
  }

  TSliceCanvas* Canvas = nullptr;
};

TEST_F(PieSeriesTest, SlicesRunCounterClockwiseFromThreeOClock) {
  auto* S = add({10, 20, 70});
  S->CalcFirstLastVisibleIndex();
  using Angles = std::vector<std::pair<long, long>>;
  // The total is 100, so 10 takes 36 degrees, 20 takes 72 and ends at 108, and 70 fills the rest.
  EXPECT_EQ(degrees(S), (Angles{{0, 36}, {36, 108}, {108, 360}}));
  EXPECT_EQ(S->Angles()[2].EndAngle, 2 * std::numbers::pi) << "the last slice closes the circle exactly";

  S->SetAngleSize(180);
  S->Clear();
  for (double V : {10, 20, 70}) S->Add(V);
  S->CalcFirstLastVisibleIndex();
  // The same shares of 180 degrees: 10 percent is 18, and 20 percent more ends at 54.
  EXPECT_EQ(degrees(S), (Angles{{0, 18}, {18, 54}, {54, 180}})) << "a half circle through 12 o'clock";

  // the first slice sits just above 3 o'clock
  Panel->ChartRect = TRect(0, 0, 400, 400);
  S->Marks()->SetVisible(false);
  layout(S);
  Integer X = 0, Y = 0;
  // The middle of the first slice is at 9 degrees. Y grows downward on the canvas, so a point
  // above the centre has the smaller Y.
  S->AngleToPos(S->Angles()[0].MidAngle, S->XRadius(), S->YRadius(), X, Y);
  EXPECT_GT(X, S->CircleXCenter());
  EXPECT_LT(Y, S->CircleYCenter());
}

TEST_F(PieSeriesTest, BadValuesGiveNumbersOnly) {
  const double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Name;
    std::vector<double> Values;
  };
  const Case Cases[] = {
      {"all zero", {0, 0, 0}},
      {"negative", {-10, 30}},
      {"not numbers", {std::nan(""), Inf, -Inf, 5}},
      {"one slice", {7}},
      {"ten thousand slices", std::vector<double>(10000, 1)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Panel->ChartRect = TRect(0, 0, 400, 400);
    auto* S = add(C.Values);
    // The hole reaches the edge of the circle, which adds an empty ring to each of the bad inputs.
    S->SetDonutPercent(100);
    draw(S);
    for (const TPieAngle& A : S->Angles()) {
      ASSERT_TRUE(std::isfinite(A.StartAngle) && std::isfinite(A.EndAngle));
      // Adding up ten thousand slices may overshoot by a rounding error, hence the small
      // allowance. The last end is compared exactly below, because it has to be a full circle even
      // when the values add up to zero.
      ASSERT_LE(A.EndAngle, 2 * std::numbers::pi + 1e-9);
    }
    EXPECT_EQ(S->Angles().back().EndAngle, 2 * std::numbers::pi);
    // A pie left in the panel would share the rectangle with the next case's pie.
    S->Free();
  }
}

TEST_F(PieSeriesTest, OtherSliceGroupsSmallValues) {
  // The total is 100, so both fives lie below 10 percent. They stay in the list as points 2 and 3,
  // and a fifth point with their sum, 10, is added at index 4.
  auto* S = add({50, 40, 5, 5});
  S->OtherSlice()->SetStyle(poBelowPercent);
  S->OtherSlice()->SetValue(10);
  S->DoBeforeDrawChart();
  S->CalcFirstLastVisibleIndex();
  ASSERT_EQ(S->Count(), 5);
  EXPECT_TRUE(S->IsOtherSlicePoint(4));
  EXPECT_EQ(S->YValue(4), 10);
  EXPECT_EQ(S->GetXLabel(4), "Other");
  EXPECT_TRUE(S->BelongsToOtherSlice(2));
  // The two grouped points are left out of the legend, so its third line stands for point 4 and
  // not for point 2.
  EXPECT_EQ(S->CountLegendItems(), 3);
  EXPECT_EQ(S->LegendToValueIndex(2), 4) << "legend: 50, 40, Other";
  // The angles count the grouped values once: 50 of 100 is 180 degrees and 40 of 100 is 144.
  EXPECT_EQ(std::lround(S->Angles()[0].EndAngle / Degree), 180);
  EXPECT_EQ(std::lround((S->Angles()[1].EndAngle - S->Angles()[1].StartAngle) / Degree), 144);

  // stored without the other slice; drawing regroups
  TMemoryStream Stream;
  S->WriteDataStream(&Stream);
  // Writing takes the added point out of the live series as well, not just out of the stream.
  EXPECT_EQ(S->Count(), 4);
  S->DoBeforeDrawChart();
  EXPECT_EQ(S->Count(), 5);

  // The limit is now a plain value: both fives are below 6 and are grouped into 10, while the 6
  // itself stays a slice.
  auto* ByValue = add({5, 5, 6, 50});
  ByValue->OtherSlice()->SetStyle(poBelowValue);
  ByValue->OtherSlice()->SetValue(6);
  ByValue->DoBeforeDrawChart();
  EXPECT_TRUE(ByValue->BelongsToOtherSlice(0));
  EXPECT_TRUE(ByValue->BelongsToOtherSlice(1));
  EXPECT_FALSE(ByValue->BelongsToOtherSlice(2)) << "strictly below";
  EXPECT_EQ(ByValue->YValue(4), 10);
}

TEST_F(PieSeriesTest, OtherSliceLegendListsTheGroupedPoints) {
  auto* C = new TChart(Form);
  C->SetBounds(0, 0, 600, 400);
  C->SetView3D(false);
  auto* S = new TPieSeries(Form);
  // The labels a and b get 45 and c and d get 5, so of a total of 100 the last two fall under the
  // 10 percent limit set below.
  for (const char* Label : {"a", "b", "c", "d"}) S->Add(std::string_view(Label) < "c" ? 45 : 5, Label);
  S->OtherSlice()->SetStyle(poBelowPercent);
  S->OtherSlice()->SetValue(10);
  C->AddSeries(S);
  EXPECT_FALSE(S->OtherSlice()->HasLegend()) << "made on first read";
  // Reading the legend creates it, hidden, so HasLegend has to be asked before this call.
  TChartLegend* L = S->OtherSlice()->Legend();
  EXPECT_FALSE(L->Visible());
  EXPECT_EQ(L->Series(), S);
  L->SetTextStyle(ltsPlain);
  // every legend's value texts follow the chart's legend
  C->Legend()->SetTextStyle(ltsPlain);
  // Draws the whole chart into a bitmap that is thrown away and returns the rectangle left
  // afterwards. Legend items are read below only after such a drawing.
  auto drawn = [&] {
    const std::unique_ptr<TBitmap> B(C->TeeCreateBitmap(clWhite, TRect(0, 0, 600, 400), pfDevice, 0));
    return C->ChartRect;
  };
  const TRect Plain = drawn();
  L->SetVisible(true);
  EXPECT_EQ(drawn(), Plain) << "the legend's room is given back";
  ASSERT_EQ(L->TotalLegendItems(), 2) << "the grouped points";
  // An index into the legend's own lines, so 1 for two items; it is not the index of a point in
  // the pie.
  ASSERT_EQ(L->LastValue(), 1);
  EXPECT_EQ(L->ItemTexts(0)[0], "c");
  EXPECT_EQ(L->ItemTexts(1)[0], "d");
  ASSERT_EQ(C->Legend()->TotalLegendItems(), 3);
  EXPECT_EQ(C->Legend()->ItemTexts(2)[0], "Other") << "the main legend: a, b, Other";

  // a pie moved to another chart takes its other legend along, settings kept
  auto* Other = new TChart(Form);
  S->SetParentChart(Other);
  // The pie has another legend object in the new chart. From here on L is only compared and no
  // longer read through.
  EXPECT_NE(S->OtherSlice()->Legend(), L);
  EXPECT_TRUE(S->OtherSlice()->Legend()->Visible());
  EXPECT_EQ(S->OtherSlice()->Legend()->TextStyle(), ltsPlain);
  S->OtherSlice()->SetLegend(nullptr);
  EXPECT_FALSE(S->OtherSlice()->HasLegend());
}

TEST_F(PieSeriesTest, FrameAndOtherLegendAreStoredOnlyWhenMade) {
  auto* S = add({1, 2});
  // Writing must not create the optional parts it asks about, so both are checked again after the
  // text has been made.
  const QString Plain = storedLines(S).join('\n');
  EXPECT_FALSE(Plain.contains("Frame")) << Plain.toStdString();
  EXPECT_FALSE(Plain.contains("Legend")) << "not made by writing";
  EXPECT_FALSE(S->HasFrame());
  EXPECT_FALSE(S->OtherSlice()->HasLegend());

  // The first call of Frame() creates the frame; from then on it belongs to the stored properties.
  S->Frame()->SetVisible(true);
  S->Frame()->SetTotalAngle(90);
  S->Frame()->SetWidth(7);
  S->OtherSlice()->Legend()->SetVisible(true);
  const QStringList Written = storedLines(S);
  auto* Read = new TPieSeries(Form);
  // The stored lines are joined again with the line ends of the text form, including one after the
  // last line.
  readStored(Written.join("\r\n").toUtf8() + "\r\n", Read);
  ASSERT_TRUE(Read->HasFrame());
  EXPECT_TRUE(Read->Frame()->Visible());
  // Not set above: a frame made while reading starts circled like any other.
  EXPECT_TRUE(Read->Frame()->Circled());
  EXPECT_EQ(Read->Frame()->TotalAngle(), 90);
  EXPECT_EQ(Read->Frame()->Width(), 7);
  ASSERT_TRUE(Read->OtherSlice()->HasLegend());
  EXPECT_TRUE(Read->OtherSlice()->Legend()->Visible()) << "a shown legend is stored shown";
  // Writing the copy again compares the whole text, including properties that are not checked one
  // by one.
  EXPECT_EQ(storedLines(Read), Written);

  // older files name the frame's series; it is read and ignored
  auto* Old = new TPieSeries(Form);
  readStored("object TPieSeries\r\n  Frame.ParentSeries = Series1\r\n  Frame.Width = 5\r\nend\r\n", Old);
  EXPECT_EQ(Old->Frame()->Width(), 5);
}

TEST_F(PieSeriesTest, PartialCircularFrameFillsTheArcAndItsChord) {
  struct Case {
    Integer TotalAngle;
    // fractions of the radius from the centre, x to the right, y down
    double InX, InY, OutX, OutY;
  };
  // The arc runs clockwise from 135 degrees (lower left): 90 degrees cover
  // the left, 270 all but the bottom; the chord closes the figure.
  for (const Case& C : {Case{90, -0.9, 0, -0.5, 0}, Case{270, 0, 0.5, 0, 0.9}}) {
    SCOPED_TRACE(C.TotalAngle);
    // The canvas is shared by both cases, so the red of the first would still be there in the
    // second.
    Canvas->Brush()->SetColor(clWhite);
    Canvas->FillRect(TRect(0, 0, 1000, 600));
    auto* S = add({1});
    S->Marks()->SetVisible(false);
    TCircularFrame* F = S->Frame();
    F->SetVisible(true);
    F->SetTotalAngle(C.TotalAngle);
    // Without the gradient the outer part is one flat red that a single pixel can be compared
    // with. The two other parts are cleared below so that they do not paint over it.
    F->OuterBrush()->Gradient()->SetVisible(false);
    F->OuterBrush()->SetBackColor(clRed);
    F->MiddleBrush()->SetStyle(bsClear);
    F->InnerBrush()->SetStyle(bsClear);
    // Neither red nor white, so a slice that shows at a sampled point fails either check.
    S->SetColor(clBlue);
    Panel->ChartRect = TRect(0, 0, 200, 200);
    layout(S);
    // Taken before drawing, because a visible frame shrinks the circle while it is drawn, and the
    // fractions refer to the full circle.
    const TRect R = S->CircleRect();
    S->DrawAllValues();
    S->DoAfterDrawValues();
    const double CX = (R.Left + R.Right) / 2.0, CY = (R.Top + R.Bottom) / 2.0, Radius = R.Width() / 2.0;
    // Turns fractions of the radius into the nearest canvas pixel and reads its colour.
    auto at = [&](double FX, double FY) {
      return Canvas->GetPixel(Integer(std::lround(CX + FX * Radius)), Integer(std::lround(CY + FY * Radius)));
    };
    EXPECT_EQ(at(C.InX, C.InY), clRed);
    EXPECT_EQ(at(C.OutX, C.OutY), clWhite);
    S->Free();
  }
}

TEST_F(PieSeriesTest, CircleLayoutKeepsTheCircleRound) {
  auto* S = add({1, 2});
  S->Marks()->SetVisible(false);
  Panel->ChartRect = TRect(0, 0, 101, 60);
  S->DoBeforeDrawValues();
  // offscreen reports no physical size: square pixels are assumed
  EXPECT_EQ(S->CircleRect(), TRect(20, 0, 80, 60));
  EXPECT_EQ(S->XRadius(), 30);
  EXPECT_EQ(S->YRadius(), 30);
  S->DoAfterDrawValues();
  EXPECT_EQ(Panel->ChartRect, TRect(0, 0, 101, 60));

  struct Case {
    Integer Set, Expected;
  };
  // Whole turns are dropped and the sign is kept: 400 becomes 40, -30 stays and 360 becomes 0.
  for (const Case& C : {Case{400, 40}, Case{-30, -30}, Case{360, 0}}) {
    S->SetRotationAngle(C.Set);
    EXPECT_EQ(S->RotationAngle(), C.Expected) << C.Set;
  }
  S->SetRotationAngle(40);
  S->Rotate(350);
  // 40 + 350 is 390, one turn more than 30.
  EXPECT_EQ(S->RotationAngle(), 30);

  S->SetRotationAngle(0);
  const Integer CX = S->CircleXCenter(), CY = S->CircleYCenter();
  // Straight above the centre is a quarter turn. Once the pie itself is rotated by 90 degrees, the
  // same point lies at its starting angle, 0.
  EXPECT_DOUBLE_EQ(S->PointToAngle(CX, CY - 10), std::numbers::pi / 2);
  S->SetRotationAngle(90);
  EXPECT_NEAR(S->PointToAngle(CX, CY - 10), 0, 1e-12);
}

TEST_F(PieSeriesTest, CustomRadiusIsSharedByPiesOfTheChart) {
  auto* A = add({1});
  auto* B = add({1});
  A->SetCustomXRadius(80);
  EXPECT_EQ(B->CustomXRadius(), 80);
  // With the flag off a new radius stays with its own pie: A takes 50 and B keeps 80.
  A->SetUniqueCustomRadius(false);
  A->SetCustomXRadius(50);
  EXPECT_EQ(B->CustomXRadius(), 80);
  A->SetCircled(false);
  // The reset reaches B although the flag on A is off.
  EXPECT_EQ(B->CustomXRadius(), 0) << "turning Circled off resets the radii";
}

TEST_F(PieSeriesTest, ThreeDViewComesBackWhenThePieLeaves) {
  // Joining the chart is what changes the view, so the user's settings are made before the pie is
  // added.
  Panel->SetView3D(true);
  TView3DOptions* V = Panel->View3DOptions();
  V->SetOrthogonal(true);
  V->SetRotation(20);
  V->SetElevation(340);
  V->SetPerspective(15);
  V->SetTilt(5);
  auto* S = add({1, 2});
  EXPECT_FALSE(V->Orthogonal());
  // An elevation of 340 is raised no further than 315 while the pie is shown; the 340 is
  // remembered for later.
  EXPECT_EQ(V->Elevation(), 315);
  S->SetActive(false);
  EXPECT_TRUE(V->Orthogonal());
  EXPECT_EQ(V->Rotation(), 20);
  EXPECT_EQ(V->Elevation(), 340);
  EXPECT_EQ(V->Perspective(), 15);
  EXPECT_EQ(V->Tilt(), 5);
  // Activating the pie takes the view over again, so that leaving the chart is tested as a second
  // way to get it back.
  S->SetActive(true);
  S->SetParentChart(nullptr);
  EXPECT_EQ(V->Elevation(), 340);
  S->Free();
}

TEST_F(PieSeriesTest, ClicksFindTheSliceButNotTheHole) {
  // The slices cover 0 to 90, 90 to 180 and 180 to 360 degrees, so the whole lower half belongs to
  // slice 2.
  auto* S = add({25, 25, 50});
  S->Marks()->SetVisible(false);
  Panel->ChartRect = TRect(0, 0, 400, 400);
  draw(S);
  const Integer CX = S->CircleXCenter(), CY = S->CircleYCenter(), R = S->XRadius();
  EXPECT_EQ(S->Clicked(CX + R / 2, CY - R / 4), 0) << "upper right quarter";
  EXPECT_EQ(S->Clicked(CX - R / 2, CY - R / 4), 1);
  EXPECT_EQ(S->Clicked(CX, CY + R / 2), 2);
  EXPECT_EQ(S->Clicked(CX + R + 10, CY), -1);
  S->SetDonutPercent(50);
  // This point is about 0.28 of the radius from the centre, inside a hole of 0.5; the next one, at
  // about 0.79, is on the ring. The new hole counts for clicks without another layout.
  EXPECT_EQ(S->Clicked(CX + R / 4, CY - R / 8), -1) << "the hole";
  EXPECT_EQ(S->Clicked(CX + 3 * R / 4, CY - R / 4), 0);
}

TEST_F(PieSeriesTest, ExplodeBiggestMovesItOutAndShrinksTheCircle) {
  auto* S = add({1, 3, 3});
  S->Marks()->SetVisible(false);
  Panel->ChartRect = TRect(0, 0, 400, 400);
  layout(S);
  // The size without an exploded slice, for comparison. The layout is closed before the next one
  // begins.
  const Integer Full = S->XRadius();
  S->DoAfterDrawValues();
  S->SetExplodeBiggest(30);
  layout(S);
  S->DrawAllValues();
  // Points 1 and 2 are equally big; the first of them is moved out and the other stays.
  EXPECT_EQ(S->ExplodedSlice()->Get(1), 30);
  EXPECT_EQ(S->ExplodedSlice()->Get(2), 0);
  EXPECT_LT(S->XRadius(), Full);
  Integer DX = 0, DY = 0;
  S->CalcExplodedOffset(1, DX, DY);
  EXPECT_NE(DX * DX + DY * DY, 0);
  // The offset is 30 percent of the radius. Both parts are whole pixels, so the length may be off
  // by a little more than one.
  EXPECT_NEAR(std::hypot(DX, DY), S->XRadius() * 0.3, 1.5);
  S->DoAfterDrawValues();
}

TEST_F(PieSeriesTest, SeveralPiesShareTheChart) {
  std::vector<TPieSeries*> Pies;
  for (Integer I = 0; I < 3; ++I) {
    Pies.push_back(add({1, 2, 3}));
    Pies.back()->Marks()->SetVisible(false);
  }
  Panel->ChartRect = TRect(0, 0, 800, 600);
  Panel->ReCalcWidthHeight();
  std::vector<TPoint> Centres;
  for (TPieSeries* P : Pies) {
    layout(P);
    Centres.push_back({P->CircleXCenter(), P->CircleYCenter()});
    // Gives the full rectangle back before the next pie is laid out, which would otherwise divide
    // a cell again.
    P->DoAfterDrawValues();
    EXPECT_EQ(Panel->ChartRect, TRect(0, 0, 800, 600));
  }
  // a 2 x 2 grid, the fourth cell empty
  EXPECT_LT(Centres[0].X, 400);
  EXPECT_GT(Centres[1].X, 400);
  EXPECT_EQ(Centres[0].Y, Centres[1].Y);
  EXPECT_LT(Centres[2].X, 400);
  EXPECT_GT(Centres[2].Y, 300);

  for (TPieSeries* P : Pies) P->SetMultiPie(mpDisabled);
  // With sharing disabled one pie gets the whole rectangle, and its radius is the measure for the
  // rings below.
  layout(Pies[0]);
  const Integer Full = Pies[0]->XRadius();
  Pies[0]->DoAfterDrawValues();
  for (TPieSeries* P : Pies) P->SetMultiPie(mpConcentric);
  // Each of three rings gets 33 percent more: a full radius of 300 would give 99, 198 and 297.
  const Integer Percents[] = {33, 66, 99};
  for (Integer I = 0; I < 3; ++I) {
    TPieSeries* P = Pies[size_t(I)];
    layout(P);
    EXPECT_EQ(P->XRadius(), std::lround(Full * Percents[I] / 100.0)) << I;
    // The hole is as large as the ring inside it. With radii of 99 and 198 that is 50 percent; the
    // innermost pie has none.
    const Integer Hole = I == 0 ? 0 : std::lround(Pies[size_t(I - 1)]->XRadius() * 100.0 / P->XRadius());
    EXPECT_EQ(P->DonutPercent(), Hole) << I;
    P->DrawAllValues();
    // the next ring reads this one's radius before it is put back
  }
  // Closed in a loop of its own, after the last ring has been drawn.
  for (TPieSeries* P : Pies) {
    P->DoAfterDrawValues();
    EXPECT_EQ(P->DonutPercent(), 0) << "put back after drawing";
  }
}

TEST_F(PieSeriesTest, ThreeDSlicesDrawBackToFront) {
  Panel->SetView3D(true);
  // The values add up to 360, so each is also its slice's size in degrees; the slices start at 0,
  // 90, 225 and 315.
  auto* S = add({90, 135, 90, 45});  // the third slice spans 225 to 315 degrees
  S->Marks()->SetVisible(false);
  Panel->ChartRect = TRect(0, 0, 400, 400);
  draw(S);
  QStringList Slices;
  for (const QString& C : Canvas->Calls)
    if (C.startsWith("Pie3D(")) Slices << C;
  // The order of the two side slices is left open; the nearest and the farthest are what must be
  // right.
  ASSERT_EQ(Slices.size(), 4);
  EXPECT_EQ(Slices.first(), "Pie3D(0)") << "a far (upper) slice first";
  EXPECT_EQ(Slices.last(), "Pie3D(225)") << "the slice around 270 degrees (bottom) last";
}

TEST_F(PieSeriesTest, ChartRectangleAndDonutComeBackWhenAStageRaises) {
  auto* A = add({1, 2});
  // A second pie is needed to make the first one use a grid cell, so that there is a narrowed
  // rectangle to give back.
  add({3, 4});
  A->Marks()->SetVisible(false);
  Panel->ChartRect = TRect(0, 0, 800, 600);
  Panel->ReCalcWidthHeight();
  A->SetDonutPercent(0);
  A->SetMultiPie(mpAutomatic);
  Canvas->Raise = true;
  layout(A);
  EXPECT_NE(Panel->ChartRect, TRect(0, 0, 800, 600)) << "narrowed to a grid cell";
  // DoAfterDrawValues is not called after this, so DrawAllValues itself has to restore the
  // rectangle and the hole before the exception leaves it.
  EXPECT_THROW(A->DrawAllValues(), std::runtime_error);
  EXPECT_EQ(Panel->ChartRect, TRect(0, 0, 800, 600));
  EXPECT_EQ(A->DonutPercent(), 0);
}

TEST_F(PieSeriesTest, MarksGoOutwardAlongTheMiddleAngle) {
  // slices around 30 and 200 degrees
  auto* S = add({60, 280, 20});
  Panel->ChartRect = TRect(0, 0, 600, 600);
  layout(S);
  S->DrawAllValues();
  for (Integer I : {0, 1}) {
    TSeriesMarkPosition P;
    // The text size has to be known beforehand; DrawMark then fills in the arrow and the corner.
    P.Width = 40;
    P.Height = 12;
    S->DrawMark(I, QStringLiteral("x"), P);
    if (I == 0) {
      EXPECT_GT(P.ArrowTo.X, S->CircleXCenter());
      EXPECT_EQ(P.LeftTop.X, P.ArrowTo.X) << "right of the pie: the mark starts at the arrow's end";
    } else {
      EXPECT_LT(P.ArrowTo.X, S->CircleXCenter());
      // Left of the pie the mark ends at the arrow, so its left edge lies 40 pixels further out.
      EXPECT_EQ(P.LeftTop.X, P.ArrowTo.X - P.Width);
    }
  }
  S->DoAfterDrawValues();
}

TEST_F(PieSeriesTest, CircularFrameShrinksTheCircleIntoIt) {
  auto* S = add({1, 2, 3});
  S->Marks()->SetVisible(false);
  EXPECT_FALSE(S->HasFrame());
  TCircularFrame* Frame = S->Frame();
  EXPECT_FALSE(Frame->Visible()) << "made hidden";
  EXPECT_TRUE(Frame->Circled());
  EXPECT_EQ(Frame->Width(), 4);
  Frame->SetVisible(true);
  Frame->SetWidth(10);
  // The three shares add up to 150; drawing rescales them to 100, a third for each.
  Frame->FrameElementWidths = {50, 50, 50};
  Panel->ChartRect = TRect(0, 0, 400, 400);
  layout(S);
  const TRect Before = S->CircleRect();
  S->DrawAllValues();
  // The width of 10 counts as a percentage of the diameter and is taken off on each side: a circle
  // 400 wide would lose 40 on each side and keep 320.
  const Integer By = std::lround(Before.Width() * 0.1);
  EXPECT_EQ(S->CircleRect(), TRect(Before.Left + By, Before.Top + By, Before.Right - By, Before.Bottom - By));
  for (double Share : Frame->FrameElementWidths) EXPECT_NEAR(Share, 100.0 / 3, 1e-9) << "stored rescaled";
  // Holds between drawing and DoAfterDrawValues, so it is checked before that call.
  EXPECT_FALSE(S->Shadow()->Visible()) << "the frame carries the shadow";
  S->DoAfterDrawValues();
  S->SetFrame(nullptr);
  EXPECT_FALSE(S->HasFrame());
}

TEST_F(PieSeriesTest, GalleryAndSamples) {
  auto* S = add({});
  // Static, so that the lambda can use it without a capture.
  static QStringList Captions;
  S->CreateSubGallery(TChartSeries::TAddSubChart([](const String& Caption) { Captions << Caption; }));
  EXPECT_EQ(Captions, (QStringList{"Normal", "Patterns", "Exploded", "Shadow", "Marks", "Semi Pie", "No Border",
                                   "Dark Border", "Concentric"}));
  EXPECT_EQ(S->NumSampleValues(), 8);
  S->FillSampleValues(10);
  ASSERT_EQ(S->Count(), 10);
  EXPECT_EQ(S->GetXLabel(0), "Cars");
  // There are eight sample names, so the ninth point starts again with the first.
  EXPECT_EQ(S->GetXLabel(8), "Cars");
  // Style 8 is the ninth caption, "Concentric". It adds a second pie to the chart, filled with as
  // many points as the first one has.
  S->ApplySubGalleryStyle(S, 8);
  ASSERT_EQ(Panel->SeriesCount(), 2);
  auto* Ring = dynamic_cast<TPieSeries*>(Panel->GetSeries(1));
  ASSERT_NE(Ring, nullptr);
  EXPECT_EQ(Ring->MultiPie(), mpConcentric);
  EXPECT_EQ(Ring->Count(), 10);
}

}  // namespace
