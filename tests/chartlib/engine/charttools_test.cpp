/*
 * Tests how a chart keeps its tools and animations, passes events to them and lets go of them.
 * Recording subclasses log what they hear, so the order of delivery and the effect of a cancelled
 * mouse can be read from their lists. The later tests follow the links from tools to series, axes
 * and charts, which must be cleared or followed when either end is freed. Ownership is checked by
 * counting the components of the form, which owns the tools and charts.
 */
#include "chartlib/engine/charttools.h"

#include "chartlib/engine/axis.h"
#include "platform/rtl/exceptions.h"

#include "tests/chartlib/canvas/streamhost.h"
#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <memory>

namespace {

// Records what it hears; may cancel the mouse.
class TRecordingTool : public TTeeCustomTool {
  RTL_CLASS(TRecordingTool, TTeeCustomTool)
public:
  using TTeeCustomTool::TTeeCustomTool;
  // Stages are logged as they come, mouse kinds from 100 and wheel kinds from 200, so a single
  // list shows both the sort of event and its order.
  void ChartEvent(Integer Stage) override { Heard.push_back(Stage); }
  void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton, TShiftState, Integer, Integer) override {
    Heard.push_back(100 + Kind);
    if (Cancel) ParentChart()->CancelMouse = true;
  }
  void ChartMouseWheel(Integer Kind, Integer, Integer, Integer) override { Heard.push_back(200 + Kind); }
  std::vector<Integer> Heard;
  bool Cancel = false;
};

class TRecordingAnimation : public TTeeCustomAnimation {
  RTL_CLASS(TRecordingAnimation, TTeeCustomAnimation)
public:
  using TTeeCustomAnimation::TTeeCustomAnimation;
  void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton, TShiftState, Integer, Integer) override { ++Mouse; }
  Integer Mouse = 0;
};

class ChartToolsTest : public PanelTest {
protected:
  TTestAxisPanel* Chart = nullptr;
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
  }
  // The tool is owned by the form and already listed in the chart when this returns.
  TRecordingTool* tool() { return static_cast<TRecordingTool*>(Chart->Tools()->Add(new TRecordingTool(Form))); }
};

TEST_F(ChartToolsTest, ActiveToolsHearStagesAndCancelledMouseStopsTheTools) {
  TRecordingTool* First = tool();
  TRecordingTool* Inactive = tool();
  TRecordingTool* Last = tool();
  Inactive->SetActive(false);
  auto* Animation = new TRecordingAnimation(Form);
  Chart->Animations()->Add(Animation);

  Chart->NotifyTools(TeeEventStart);
  // The end stage goes to animations only, so it must not turn up in any tool's list.
  Chart->NotifyAnimations(TeeEventEnd);
  EXPECT_EQ(First->Heard, (std::vector<Integer>{TeeEventStart}));
  EXPECT_TRUE(Inactive->Heard.empty());

  First->Cancel = true;
  // Cleared first so that a cancelled mouse can only come from the first tool's handler.
  Chart->CancelMouse = false;
  Chart->NotifyToolsMouse(cmeDown, mbLeft, {}, 1, 1);
  EXPECT_EQ(First->Heard.back(), 100 + cmeDown);
  EXPECT_EQ(Last->Heard, (std::vector<Integer>{TeeEventStart})) << "hidden from later tools";
  EXPECT_EQ(Animation->Mouse, 1) << "not from animations";
  // CancelMouse is not cleared before this wheel turn, and the last tool still holds nothing but
  // its start stage.
  Chart->NotifyToolsWheel(1, 120, 0, 0);
  EXPECT_EQ(Last->Heard.size(), 1u);
  EXPECT_TRUE(Inactive->Heard.empty());
}

TEST_F(ChartToolsTest, ToolsJoinTheirChartOnceAndClearFreesThem) {
  TRecordingTool* T = tool();
  // The tool joined this chart through Add, so naming the same chart again must not list it twice.
  T->SetParentChart(Chart);
  EXPECT_EQ(Chart->Tools()->Count(), 1) << "listed once";
  auto* Other = new TTestAxisPanel(Form);
  T->SetParentChart(Other);
  EXPECT_EQ(Chart->Tools()->Count(), 0);
  EXPECT_EQ(Other->Tools()->Items(0), T);
  EXPECT_THROW(Other->Tools()->Items(1), EListError);
  // Counted just before Clear, so the drop by one shows that the tool was freed and not merely
  // unlisted.
  const int Components = Form->ComponentCount();
  Other->Tools()->Clear();
  EXPECT_EQ(Form->ComponentCount(), Components - 1);

  auto* A = new TRecordingAnimation(Form);
  EXPECT_EQ(A->Title(), "TRecordingAnimation");
  EXPECT_THROW(A->Animate(), EAbstractError) << "no animation of its own";
  A->SetName("Fade");
  EXPECT_EQ(A->Title(), "Fade");
}

TEST_F(ChartToolsTest, SeriesToolLosesAFreedSeries) {
  auto* T = new TTeeCustomToolSeries(Form);
  auto* S = new TChartSeries(Form);
  T->SetSeries(S);
  auto* Copy = new TTeeCustomToolSeries(Form);
  // The copy gets its series through Assign alone, so Assign must also set up the link that clears
  // the pointer when the series is freed.
  Copy->Assign(T);
  EXPECT_EQ(Copy->Series(), S);
  S->Free();
  EXPECT_EQ(T->Series(), nullptr);
  EXPECT_EQ(Copy->Series(), nullptr);
}

TEST_F(ChartToolsTest, AxisToolIsStoredByTheAxisPlace) {
  auto* T = new TTeeCustomToolAxis(Form);
  T->SetAxis(Chart->RightAxis());
  EXPECT_EQ(T->ParentChart(), Chart) << "the tool follows its axis to the chart";
  TMemoryStream Binary, Text;
  Binary.WriteComponent(T);
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, &Text);
  const QString Written = QString::fromUtf8(static_cast<const char*>(Text.Memory()), int(Text.Size()));
  EXPECT_TRUE(Written.contains("AxisID = 3")) << Written.toStdString();

  auto* Read = new TTeeCustomToolAxis(Form);
  // The reader has to be in the chart before it loads, because it has no axis yet and the stored
  // number is looked up among its chart's axes.
  Chart->Tools()->Add(Read);
  readStored("object R: TTeeCustomToolAxis\r\n  AxisID = 3\r\nend\r\n", Read);
  EXPECT_EQ(Read->Axis(), Chart->RightAxis());
  try {
    // A rejected number raises and leaves the axis set by the earlier read in place.
    readStored("object R: TTeeCustomToolAxis\r\n  AxisID = 9\r\nend\r\n", Read);
    ADD_FAILURE() << "an axis outside the list was accepted";
  } catch (const Exception& E) {
    EXPECT_TRUE(E.Message.endsWith("Invalid property value")) << E.Message.toStdString();
  }
  EXPECT_EQ(Read->Axis(), Chart->RightAxis());

  auto* Custom = new TChartAxis(Chart);
  T->SetAxis(Custom);
  Read->SetAxis(Custom);
  delete Custom;
  EXPECT_EQ(T->Axis(), nullptr) << "a freed axis leaves its tools";
  EXPECT_EQ(Read->Axis(), nullptr);
}

TEST_F(ChartToolsTest, FreedChartFreesAnAxisToolWithoutTouchingItsAxis) {
  for (bool Custom : {false, true}) {
    auto* Owning = new TTestAxisPanel(Form);
    auto* T = new TTeeCustomToolAxis(Form);
    // Setting the axis also puts the tool into the chart, which is why freeing the chart takes the
    // tool with it. The expected drop is two for a custom axis as well, since that axis belongs to
    // the chart and not to the form.
    T->SetAxis(Custom ? new TChartAxis(Owning) : Owning->LeftAxis());
    const int Components = Form->ComponentCount();
    Owning->Free();
    EXPECT_EQ(Form->ComponentCount(), Components - 2) << "the chart and its tool";
  }
}

}  // namespace
