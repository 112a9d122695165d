/*
 * Checks the panel's drawing cycle by comparing logs instead of pixels. Canvas, panel, stage tool
 * and series append to one list, so the order of entries from different sources can be compared. A
 * test sets up series and axes, calls draw, and compares either the raw calls or the list filtered
 * by steps. Others look at axis visibility, the depth of the 3D view, bad data and an exception in
 * mid-cycle.
 */
#include "chartlib/engine/axispanel.h"

#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// A series that logs the points it draws (and, when it can, prepares them
// on the parallel pass first).
class TLoggingSeries : public TChartSeries {
  RTL_CLASS(TLoggingSeries, TChartSeries)
public:
  using TChartSeries::TChartSeries;
  void DrawValue(Integer ValueIndex) override {
    // The third number is Prepared: the point count once DrawValuesInParallel has run, otherwise
    // 0. A logged value thus also tells whether preparation came before drawing.
    if (Log) *Log << QStringLiteral("Value(%1,%2,%3)").arg(Name()).arg(ValueIndex).arg(Prepared);
  }
  bool UseAxis() const override { return !NoAxes; }
  bool CanDrawInParallel() override { return Parallel; }
  void DrawValuesInParallel() override { Prepared = Count(); }
  QStringList* Log = nullptr;
  bool NoAxes = false;
  bool Parallel = false;
  Integer Prepared = 0;
};

// A tool that logs the drawing stages.
class TStageTool : public TTeeCustomTool {
  RTL_CLASS(TStageTool, TTeeCustomTool)
public:
  using TTeeCustomTool::TTeeCustomTool;
  void ChartEvent(Integer Stage) override {
    // Raises before logging and at one stage alone, so the drawing cycle is interrupted after it
    // has begun.
    if (Raise && Stage == TeeEventAfterSeries) throw ChartException(QStringLiteral("stage"));
    *Log << QStringLiteral("Stage(%1)").arg(Stage);
  }
  QStringList* Log = nullptr;
  bool Raise = false;
};

// The test panel with the cycle's inner stages callable.
class TCyclePanel : public TTestAxisPanel {
  RTL_CLASS(TCyclePanel, TTestAxisPanel)
public:
  using TTestAxisPanel::TTestAxisPanel;
  using TCustomAxisPanel::CalcZOrders;
};

class AxisPanelDrawTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // This setting is not tied to a chart and would carry over into later tests, so TearDown puts
    // the Qt engine back.
    SetTextEngine(TTextEngine::FixedMetrics);
    Chart = new TCyclePanel(Form);
    Chart->SetBounds(0, 0, 200, 200);
    Chart->SetView3D(false);
    Canvas = new TCycleCanvas;
    Canvas->SupportsID = true;
    Canvas->LogBrackets = true;
    Canvas->Log3D = true;
    Chart->SetInternalCanvas(Canvas);
    // The panel writes into the canvas's own list, as do the tool and the series. Separate lists
    // would lose the order between them.
    Chart->Log = &Canvas->Calls;
    auto* Tool = new TStageTool(Form);
    Tool->Log = &Canvas->Calls;
    Chart->Tools()->Add(Tool);
    Stages = Tool;
  }
  void TearDown() override {
    SetTextEngine(TTextEngine::Qt);
    PanelTest::TearDown();
  }
  TLoggingSeries* addSeries(const String& Name, std::vector<double> Values) {
    auto* S = new TLoggingSeries(Form);
    S->SetName(Name);
    S->Log = &Canvas->Calls;
    for (double V : Values) S->Add(V);
    Chart->AddSeries(S);
    return S;
  }
  void draw() {
    // Leaves the entries of one drawing in the list, also when a test draws several times.
    Canvas->Calls.clear();
    Chart->Draw(Canvas->Bitmap.Canvas(), TRect(0, 0, 200, 200));
  }
  // The cycle's own steps: stages, groups (of the chart's parts, series and
  // marks), clipping and the values drawn.
  QStringList steps() const {
    // Matches the start of an entry, and the whole entry is kept, so arguments such as the clip
    // rectangle can still be compared.
    static const QRegularExpression Step(QStringLiteral(
        "^(Background|Stage|Titles|Walls|Value|ClipCube|UnClipRectangle|EndGroup|BeginGroup\\((Axes|Series|Marks|A|B|\\d+|A_Top|B_Top)\\))"));
    QStringList Result;
    // the axes' own groups are closed by EndGroups of their own
    Integer Hidden = 0;
    // An unlisted BeginGroup is dropped and counted, and the next EndGroup is dropped with it.
    // Axes, X, EndGroup, EndGroup thus becomes Axes, EndGroup. This pairing works while no listed
    // group opens inside an unlisted one.
    for (const QString& C : Canvas->Calls) {
      if (C.startsWith(QStringLiteral("BeginGroup")) && !Step.match(C).hasMatch()) {
        ++Hidden;
        continue;
      }
      if (C == QStringLiteral("EndGroup") && Hidden > 0) {
        --Hidden;
        continue;
      }
      if (Step.match(C).hasMatch()) Result << C;
    }
    return Result;
  }
  TCyclePanel* Chart = nullptr;
  TCycleCanvas* Canvas = nullptr;
  TStageTool* Stages = nullptr;
};

TEST_F(AxisPanelDrawTest, ToolsHearTheStagesInTheOrderOfTheAxes) {
  // The axis setting moves Stage(3): ahead of Stage(1) when the axes are behind, after Stage(4)
  // when they are in front. The other stages keep their order.
  struct Case {
    bool Behind;
    QStringList Heard;
  } Cases[] = {{true, {"Stage(2)", "Stage(3)", "Stage(1)", "Stage(4)", "Stage(0)"}},
               {false, {"Stage(2)", "Stage(1)", "Stage(4)", "Stage(3)", "Stage(0)"}}};
  for (const Case& C : Cases) {
    Chart->SetAxisBehind(C.Behind);
    draw();
    EXPECT_EQ(Canvas->CallsOf(QStringLiteral("Stage")), C.Heard) << C.Behind;
  }
}

TEST_F(AxisPanelDrawTest, SeriesAndTheirMarksAreDrawnInOrderInsideTheirGroupsAndClips) {
  // Hidden axes keep the expected list short; the Axes group is still opened, but is empty.
  for (Integer I = 0; I < Chart->Axes()->Count(); ++I) Chart->Axes()->Items(I)->SetVisible(false);
  TLoggingSeries* A = addSeries(QStringLiteral("A"), {1, 2});
  TLoggingSeries* B = addSeries(QStringLiteral("B"), {3, 4});
  A->Marks()->SetVisible(true);
  B->Marks()->SetVisible(true);
  // Marks on top leave their series' own group and get a second one, B_Top, after it. A's marks
  // stay inside group A.
  B->Marks()->SetOnTop(true);
  draw();
  // Read after drawing, so that it is the rectangle this drawing used. The clip is one pixel
  // larger at top and bottom, and its depth is 0 in 2D.
  const TRect& R = Chart->ChartRect;
  const QString Clip = QStringLiteral("ClipCube(%1,%2,%3,%4,0,0)").arg(R.Left).arg(R.Top - 1).arg(R.Right).arg(R.Bottom + 1);
  // One numbered group for each of the two points. Marks come after UnClipRectangle, so they are
  // not cut at the plot area.
  const QStringList Marks = {"BeginGroup(Marks)", "BeginGroup(0)", "EndGroup", "BeginGroup(1)", "EndGroup", "EndGroup"};
  QStringList Expected = {"Background", "Stage(2)", "Titles(first)", "Walls", "Stage(3)", "BeginGroup(Axes)",
                          "EndGroup", "Stage(1)", "BeginGroup(Series)",
                          Clip, "BeginGroup(A)", "Value(A,0,2)", "Value(A,1,2)", "UnClipRectangle"};
  Expected << Marks << "EndGroup";
  Expected << Clip << "BeginGroup(B)" << "Value(B,0,2)" << "Value(B,1,2)" << "UnClipRectangle" << "EndGroup";
  Expected << "BeginGroup(B_Top)" << Marks << "EndGroup";
  Expected << "EndGroup" << "Stage(4)" << "Titles(second)" << "Stage(0)";
  EXPECT_EQ(steps(), Expected);
}

TEST_F(AxisPanelDrawTest, SeriesAreDrawnBackwardWhenTheDepthAxisIsInverted) {
  addSeries(QStringLiteral("A"), {1});
  addSeries(QStringLiteral("B"), {2});
  Chart->DepthAxis()->SetInverted(true);
  draw();
  EXPECT_EQ(Canvas->CallsOf(QStringLiteral("Value")), (QStringList{"Value(B,0,1)", "Value(A,0,1)"}));
}

TEST_F(AxisPanelDrawTest, SideAxesShowUnlessAnAxislessSeriesComesFirst) {
  auto sideAxesShown = [&] {
    std::vector<bool> Shown;
    // The order here is left, right, top, bottom, so the last expectation below means left and
    // bottom.
    for (TChartAxis* A : {Chart->LeftAxis(), Chart->RightAxis(), Chart->TopAxis(), Chart->BottomAxis()})
      Shown.push_back(Chart->IsAxisVisible(A));
    return Shown;
  };
  draw();
  EXPECT_EQ(sideAxesShown(), (std::vector<bool>{true, true, true, true})) << "no series";
  EXPECT_FALSE(Chart->IsAxisVisible(Chart->DepthAxis())) << "2D";

  TLoggingSeries* Pie = addSeries(QStringLiteral("A"), {1});
  // The first active series decides: without axes it hides all four sides even though B uses them.
  // Once it is inactive B comes first, and just B's own two axes show.
  Pie->NoAxes = true;
  addSeries(QStringLiteral("B"), {2});
  draw();
  EXPECT_EQ(sideAxesShown(), (std::vector<bool>{false, false, false, false}));

  Pie->SetActive(false);
  draw();
  EXPECT_EQ(sideAxesShown(), (std::vector<bool>{true, false, false, true})) << "the series' own axes";
}

TEST_F(AxisPanelDrawTest, DepthOfTheViewFollowsPercentAngleAndSlots) {
  struct Case {
    bool Orthogonal;
    Integer Angle, SeriesWidth, SeriesHeight;
  } Cases[] = {{true, 45, 6, 6}, {false, 45, 12, 12}, {true, 90, 0, 0}, {true, 30, 6, 3}, {true, 60, 3, 5}};
  Chart->SetView3D(true);
  Chart->SetChart3DPercent(15);
  // Set by hand because nothing is drawn here, and the calculation needs a plot area of known
  // size.
  Chart->ChartRect = TRect(0, 0, 400, 300);
  Chart->ReCalcWidthHeight();
  TLoggingSeries* A = addSeries(QStringLiteral("A"), {1});
  TLoggingSeries* B = addSeries(QStringLiteral("B"), {2});
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Orthogonal << " " << C.Angle);
    Chart->View3DOptions()->SetOrthogonal(C.Orthogonal);
    Chart->View3DOptions()->SetOrthoAngle(C.Angle);
    // Slots are counted first, as the total depth is the depth of one slot times their number. At
    // 45 degrees orthogonal, two slots of 6 give 12.
    Chart->CalcZOrders();
    Chart->CalcSize3DWalls();
    EXPECT_EQ(Chart->SeriesWidth3D(), C.SeriesWidth);
    EXPECT_EQ(Chart->SeriesHeight3D(), C.SeriesHeight);
    EXPECT_EQ(Chart->Width3D(), 2 * C.SeriesWidth);
    EXPECT_EQ(Chart->Height3D(), 2 * C.SeriesHeight);
    // Slots are numbered from the back for drawing, so the series added first has the highest.
    EXPECT_EQ(A->IZOrder, 1) << "the first series at the back";
    EXPECT_EQ(B->IZOrder, 0);
  }
  Chart->SetView3D(false);
  Chart->CalcZOrders();
  Chart->CalcSize3DWalls();
  EXPECT_EQ(Chart->Width3D(), 0);
  EXPECT_EQ(A->IZOrder, 0);
}

TEST_F(AxisPanelDrawTest, SeriesSharingAZSlotAreDrawnValueByValueByTheFirst) {
  Chart->SetView3D(true);
  TLoggingSeries* A = addSeries(QStringLiteral("A"), {1, 2});
  TLoggingSeries* B = addSeries(QStringLiteral("B"), {3, 4, 5});
  // Both series get the same fixed slot. They are drawn in turn by index, and B goes on alone when
  // A has run out at index 2. Prepared stays 0 in the expected entries, as this path skips the
  // preparation.
  A->SetZOrder(0);
  B->SetZOrder(0);
  draw();
  EXPECT_EQ(Canvas->CallsOf(QStringLiteral("Value")),
            (QStringList{"Value(A,0,0)", "Value(B,0,0)", "Value(A,1,0)", "Value(B,1,0)", "Value(B,2,0)"}));
  EXPECT_EQ(Canvas->CallsOf(QStringLiteral("BeginGroup\\([AB]\\)")), QStringList()) << "no group of their own";
}

TEST_F(AxisPanelDrawTest, ParallelPreparationDrawsTheSame) {
  TLoggingSeries* A = addSeries(QStringLiteral("A"), {1, 2, 3});
  addSeries(QStringLiteral("B"), {4, 5});
  // B stays unable to draw in parallel, so the second drawing mixes both kinds of series.
  A->Parallel = true;
  draw();
  const QStringList Serial = steps();
  Chart->ParallelThreads = 4;
  // Cleared so that the 3 checked below must come from the threaded drawing and not from the first
  // one.
  A->Prepared = 0;
  draw();
  EXPECT_EQ(steps(), Serial);
  EXPECT_EQ(A->Prepared, 3);
}

TEST_F(AxisPanelDrawTest, BadValuesEmptySeriesAndNoRoomDrawSafely) {
  const double Inf = std::numeric_limits<double>::infinity();
  TLoggingSeries* A = addSeries(QStringLiteral("A"), {1, std::nan(""), Inf, -Inf, 2});
  A->Marks()->SetVisible(true);
  addSeries(QStringLiteral("B"), {});
  for (bool ThreeD : {false, true}) {
    Chart->SetView3D(ThreeD);
    draw();
    // All five points reach DrawValue, the NaN and the infinities included; the panel does not
    // filter them out.
    EXPECT_EQ(Canvas->CallsOf(QStringLiteral("Value[(]A")).size(), 5) << ThreeD;
    EXPECT_TRUE(Canvas->CallsOf(QStringLiteral("Value[(]B")).isEmpty()) << "an empty series draws nothing";
    EXPECT_TRUE(Canvas->CallsOf(QStringLiteral("BeginGroup[(]B[)]")).isEmpty());
  }
  Chart->SetBounds(0, 0, 0, 0);
  // The draw helper uses a fixed 200 by 200 rectangle, so its two steps are repeated here with an
  // empty one. All five stages must still be heard.
  Canvas->Calls.clear();
  Chart->Draw(Canvas->Bitmap.Canvas(), TRect(0, 0, 0, 0));
  EXPECT_EQ(Canvas->CallsOf(QStringLiteral("Stage")).size(), 5) << "the whole cycle ran";
}

TEST_F(AxisPanelDrawTest, AutoRepaintComesBackAlsoWhenAStageRaises) {
  for (bool Raise : {false, true}) {
    Stages->Raise = Raise;
    // Set before each drawing, so the check afterwards shows that drawing leaves it on, both on a
    // normal return and when the exception passes through.
    Chart->SetAutoRepaint(true);
    if (Raise)
      EXPECT_THROW(draw(), ChartException);
    else
      draw();
    EXPECT_TRUE(Chart->AutoRepaint()) << Raise;
  }
}

}  // namespace
