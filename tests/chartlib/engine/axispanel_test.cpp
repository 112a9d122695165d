/*
 * Exercises a chart panel that owns axes: its standard and custom axes, the data extremes it
 * reports for them, its paging, its printing, and how series find their axes, visible points,
 * depth slots and labels. Most tests change a few settings on the fixture's Panel and read the
 * result back, often row by row from a local table of cases. Rows share one panel, so a row can
 * depend on what the row before it left behind. Steps that need pixel positions set ChartRect,
 * call ReCalcWidthHeight and lay out the axes before asking a series for its visible range.
 */
#include "chartlib/engine/axispanel.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesgroups.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/printers.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

#include <cmath>
#include <functional>

namespace {

// The panel's text form.
QString storedText(TComponent* C) {
  // The component goes to a binary stream first and is then converted to text. Writing leaves the
  // position at the end, so it is set back to 0 before the converter reads. The length is passed
  // along, so the result does not depend on a terminating zero.
  TMemoryStream Binary, Text;
  Binary.WriteComponent(C);
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, &Text);
  return QString::fromUtf8(static_cast<const char*>(Text.Memory()), int(Text.Size()));
}

// ---------------------------------------------------------------------------
// the standard axes

TEST_F(AxisPanelTest, MakesTheSixStandardAxesInTheChartsOrder) {
  struct Case {
    TChartAxis* Axis;
    const char* Id;
    bool Horizontal, OtherSide, Visible, Depth;
    double Z;
  } Cases[] = {
      {Panel->BottomAxis(), "Bottom", true, false, true, false, 0},
      {Panel->TopAxis(), "Top", true, true, true, false, 100},
      {Panel->LeftAxis(), "Left", false, false, true, false, 0},
      {Panel->RightAxis(), "Right", false, true, true, false, 100},
      {Panel->DepthAxis(), "Depth", false, true, false, true, 0},
      {Panel->DepthTopAxis(), "DepthTop", false, false, false, true, 0},
  };
  // An assertion that ends the test, because the loop below would otherwise index past a shorter
  // list.
  ASSERT_EQ(Panel->Axes()->Count(), 6);
  for (Integer I = 0; I < 6; ++I) {
    const Case& C = Cases[I];
    SCOPED_TRACE(C.Id);
    EXPECT_EQ(Panel->Axes()->Items(I), C.Axis);
    EXPECT_EQ(C.Axis->IAxisID, C.Id);
    EXPECT_EQ(C.Axis->Horizontal(), C.Horizontal);
    EXPECT_EQ(C.Axis->OtherSide(), C.OtherSide);
    EXPECT_EQ(C.Axis->Visible(), C.Visible);
    EXPECT_EQ(C.Axis->IDepthAxis, C.Depth);
    EXPECT_EQ(C.Axis->Collection(), nullptr) << "the panel's own, outside any collection";
    // The two depth axes skip this check, so the Z in their rows is just a filler. For the others
    // the grid must lie at the same Z as its axis: 0 for bottom and left, 100 for top and right.
    if (!C.Depth) {
      EXPECT_EQ(C.Axis->ZPosition(), C.Z);
      EXPECT_EQ(C.Axis->Grid()->ZPosition(), C.Z);
    }
  }
  TChartAxes* Axes = Panel->Axes();
  EXPECT_EQ(Axes->Left(), Panel->LeftAxis());
  EXPECT_EQ(Axes->DepthTop(), Panel->DepthTopAxis());
  EXPECT_EQ(Panel->AxesList(), Axes);
  EXPECT_EQ(Panel->Chart3DPercent(), 15);

  EXPECT_TRUE(Axes->Automatic());
  // Fixing the range of one axis is enough to make the whole set report that it is not automatic.
  // Reset gives the axis its automatic range back, and Hide then turns off the panel's
  // AxisVisible.
  Panel->LeftAxis()->SetMinMax(0, 10);
  EXPECT_FALSE(Axes->Automatic()) << "one fixed axis";
  Axes->Reset();
  EXPECT_TRUE(Panel->LeftAxis()->Automatic());
  Axes->Hide();
  EXPECT_FALSE(Panel->AxisVisible());
}

TEST_F(AxisPanelTest, ClearingTheAxesFreesStandardAndCustomAxes) {
  // Constructing the axis with the panel is enough to register it as a custom axis. Clear frees
  // it, so Custom dangles afterwards and the checks read just the counts and the series' own
  // pointer, which must have been set to null.
  auto* Custom = new TChartAxis(Panel);
  TChartSeries* S = Panel->addSeries({1, 2});
  S->SetCustomVertAxis(Custom);
  Panel->Axes()->Clear();
  EXPECT_EQ(Panel->Axes()->Count(), 0);
  EXPECT_EQ(Panel->CustomAxes()->Count(), 0);
  EXPECT_EQ(S->CustomVertAxis(), nullptr);
}

TEST_F(AxisPanelTest, SubAxesTakeTheirMastersSideWithoutGrid) {
  // Nothing is set on the sub-axis itself. Vertical and on the other side are the values of the
  // right axis, taken over when it is added.
  TChartAxis* Sub = Panel->RightAxis()->SubAxes()->Add();
  EXPECT_EQ(Sub->Master(), Panel->RightAxis());
  EXPECT_FALSE(Sub->Horizontal());
  EXPECT_TRUE(Sub->OtherSide());
  EXPECT_FALSE(Sub->Grid()->Visible());
}

TEST_F(AxisPanelTest, DepthPercentIsClamped) {
  // The stored range is 1 to 100: 0 and -5 become 1, 150 becomes 100, and values inside are kept.
  struct Case {
    Integer Value, Stored;
  } Cases[] = {{0, 1}, {-5, 1}, {40, 40}, {100, 100}, {150, 100}};
  for (const Case& C : Cases) {
    Panel->SetChart3DPercent(C.Value);
    EXPECT_EQ(Panel->Chart3DPercent(), C.Stored) << C.Value;
  }
}

TEST_F(AxisPanelTest, AssignCopiesSettingsIntoTheExistingAxesAndPages) {
  // The source differs from Panel in each setting checked below, so a match after Assign shows a
  // copy and not a shared default.
  auto* Other = new TStandardAxesPanel(Form);
  Other->SetChart3DPercent(30);
  Other->SetAxisVisible(false);
  Other->SetClipPoints(false);
  Other->ColorPalette = {clRed, clBlue};
  Other->LeftAxis()->SetMinMax(5, 50);
  Other->TopAxis()->SetVisible(false);
  // Gives the source one custom axis. Panel had six axes, so after the copy it must list seven.
  new TChartAxis(Other);
  Other->Pages()->SetMaxPointsPerPage(10);

  // Taken before Assign to prove that the axis object itself survives. Anything that already
  // points at it, such as a series, stays valid while its settings change.
  TChartAxis* Left = Panel->LeftAxis();
  Panel->Assign(Other);
  EXPECT_EQ(Panel->Chart3DPercent(), 30);
  EXPECT_FALSE(Panel->AxisVisible());
  EXPECT_FALSE(Panel->ClipPoints());
  EXPECT_EQ(Panel->ColorPalette, Other->ColorPalette);
  EXPECT_EQ(Panel->LeftAxis(), Left) << "the same axis, with the other's settings";
  EXPECT_EQ(Left->Minimum(), 5);
  EXPECT_EQ(Left->Maximum(), 50);
  EXPECT_FALSE(Panel->TopAxis()->Visible());
  EXPECT_EQ(Panel->CustomAxes()->Count(), 1);
  EXPECT_EQ(Panel->Axes()->Count(), 7);
  EXPECT_EQ(Panel->MaxPointsPerPage(), 10);
}

TEST_F(AxisPanelTest, ThemeStylesNewAxesAndTools) {
  auto* Custom = new TChartAxis(Panel);
  EXPECT_EQ(Custom->Increment(), 0) << "no theme";

  auto* Theme = new TTestAxisPanel(nullptr);
  Theme->LeftAxis()->SetIncrement(5);
  Theme->BottomAxis()->SetIncrement(7);
  // Panel's smart pointer now owns the theme. The raw pointer is kept to edit it, and each edit
  // affects the axes and tools made after it, not those already styled.
  Panel->Theme.reset(Theme);
  auto* Vertical = new TChartAxis(Panel);
  EXPECT_EQ(Vertical->Increment(), 5) << "the first visible vertical axis";
  // With left and right hidden the theme has no visible vertical axis to copy from. The lookup
  // then adds a custom axis to the theme itself, which is why the theme's own custom count becomes
  // 1.
  Theme->LeftAxis()->SetVisible(false);
  Theme->RightAxis()->SetVisible(false);
  auto* Plain = new TChartAxis(Panel);
  EXPECT_EQ(Plain->Increment(), 0) << "no visible vertical axis: a fresh custom one";
  EXPECT_EQ(Theme->CustomAxes()->Count(), 1);

  auto* Tool = new TTeeCustomTool(Form);
  // Switched off before the theme gets it, so that the new tool's inactive state below can be told
  // from the state it would have without a theme.
  Tool->SetActive(false);
  Theme->Tools()->Add(Tool);
  auto* Styled = new TTeeCustomTool(Form);
  Panel->Tools()->Add(Styled);
  EXPECT_FALSE(Styled->Active()) << "the theme's tool";
  // The tool was created with Form as its owner but sits in the theme's list, and the theme goes
  // with Panel. Cutting the link here keeps the two lifetimes apart.
  Tool->SetParentChart(nullptr);
}

TEST_F(AxisPanelTest, CustomAxesAndGroupsAreStoredOnlyWithItems) {
  // Written twice: first with both collections empty, when neither name may appear, then with one
  // item in each. The opening bracket in the later checks shows that a collection was written and
  // not merely a mention of its name.
  QString Text = storedText(Panel);
  EXPECT_FALSE(Text.contains("CustomAxes"));
  EXPECT_FALSE(Text.contains("SeriesGroups"));
  new TChartAxis(Panel);
  Panel->SeriesList()->AddGroup("G");
  Text = storedText(Panel);
  EXPECT_TRUE(Text.contains("CustomAxes = <")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("SeriesGroups = <")) << Text.toStdString();
}

// ---------------------------------------------------------------------------
// data extremes

TEST_F(AxisPanelTest, DataExtremesCountActiveSeriesOrElseTheHiddenOnes) {
  // With no series at all the extremes are 0, not an undefined or infinite start value of the
  // search.
  EXPECT_EQ(Panel->MinYValue(left()), 0) << "no series";
  EXPECT_EQ(Panel->MaxXValue(bottom()), 0);
  TChartSeries* Hidden = Panel->addSeries({-5, 50});
  Hidden->SetActive(false);
  EXPECT_EQ(Panel->MinYValue(left()), -5) << "a lone inactive series still scales its axis";
  EXPECT_EQ(Panel->MaxYValue(left()), 50);
  // The hidden series holds -5 to 50. Once an active series exists its values drop out, and the
  // left axis reads 1 to 3.
  Panel->addSeries({1, 2, 3}, {10, 11, 12});
  EXPECT_EQ(Panel->MinYValue(left()), 1) << "beside an active one it does not count";
  EXPECT_EQ(Panel->MaxYValue(left()), 3);
  EXPECT_EQ(Panel->MinXValue(bottom()), 10);
  EXPECT_EQ(Panel->MaxXValue(bottom()), 12);
  EXPECT_EQ(Panel->MaxYValue(Panel->RightAxis()), 0) << "nothing on the right axis";

  TChartSeries* Both = Panel->addSeries({100});
  // Attaches the series to left and right together. The right axis had no data and reported 0, so
  // its maximum now comes from this series alone, which is also the one GetAxisSeries finds.
  Both->SetVertAxis(aBothVertAxis);
  EXPECT_EQ(Panel->MaxYValue(Panel->RightAxis()), 100);
  EXPECT_EQ(Panel->GetAxisSeries(Panel->RightAxis()), Both);
}

TEST_F(AxisPanelTest, PagedLabelAxisKeepsAFullPagesScale) {
  std::vector<double> X, Y;
  // X runs from 0 to 24 and Y from 100 to 124. At 10 points a page, page 3 starts at index 20 and
  // holds just five points, so it is a partly filled last page.
  for (int I = 0; I < 25; ++I) {
    X.push_back(I);
    Y.push_back(100 + I);
  }
  Panel->addSeries(Y, X);
  Panel->SetMaxPointsPerPage(10);
  Panel->SetPage(3);
  struct Case {
    bool ScaleLastPage;
    double Min, Max;
  } Cases[] = {{true, 20, 24}, {false, 20, 28}};
  // The minimum is the page's first X, 20, in both rows. With ScaleLastPage on the maximum stops
  // at the last point, 24; with it off the axis runs on beyond that point.
  for (const Case& C : Cases) {
    Panel->SetScaleLastPage(C.ScaleLastPage);
    EXPECT_EQ(Panel->MinXValue(bottom()), C.Min);
    EXPECT_EQ(Panel->MaxXValue(bottom()), C.Max);
  }
  EXPECT_EQ(Panel->MaxYValue(left()), 124) << "the value axis spans every point";
  // AutoScale narrows the value axis to the current page: index 20 has Y 120, so the minimum rises
  // from the 100 of the whole series.
  Panel->Pages()->SetAutoScale(true);
  EXPECT_EQ(Panel->MinYValue(left()), 120) << "or only the page's";
}

TEST_F(AxisPanelTest, DepthAxisWithSeriesTitlesSpansTheSlots) {
  Panel->SetView3D(true);
  for (int I = 0; I < 3; ++I) Panel->addSeries({1, 2});
  // -1 means that no slot is taken yet, so in 3D the CalcZOrder calls hand out 0, 1 and 2 in turn.
  // In 2D the series would share one slot and the depth axis would have nothing to span.
  Panel->SetMaxZOrder(-1);
  for (TChartSeries* S : *Panel->SeriesList()) S->CalcZOrder();
  TChartAxis* Depth = Panel->DepthAxis();
  // With series titles as labels, half a slot is added at each end so that a title can sit in the
  // middle of its slot: 0 to 2 becomes -0.5 to 2.5.
  EXPECT_EQ(Panel->MinXValue(Depth), -0.5);
  EXPECT_EQ(Panel->MaxXValue(Depth), 2.5);
  static_cast<TChartDepthAxis*>(Depth)->SetLabelsAsSeriesTitles(false);
  EXPECT_EQ(Panel->MinXValue(Depth), 0) << "the series' depth slots";
  EXPECT_EQ(Panel->MaxXValue(Depth), 2);
}

// ---------------------------------------------------------------------------
// pages

TEST_F(AxisPanelTest, PagesCountTheMostPointsOfTheActiveSeries) {
  // The longer series decides, rounded up to whole pages: 31 points at 10 a page need 4, while
  // exactly 30 need 3 with no empty page after them. Without points there is still one page.
  struct Case {
    Integer A, B, Pages;
  } Cases[] = {{25, 30, 3}, {30, 31, 4}, {0, 0, 1}, {10, 1, 1}};
  for (const Case& C : Cases) {
    // Leaves each row with its own two series; the counts of earlier rows would otherwise raise
    // the maximum.
    Panel->FreeAllSeries();
    Panel->addSeries(std::vector<double>(size_t(C.A), 1.0));
    Panel->addSeries(std::vector<double>(size_t(C.B), 1.0));
    Panel->SetMaxPointsPerPage(10);
    EXPECT_EQ(Panel->NumPages(), C.Pages) << C.A << " and " << C.B;
  }
  Panel->SeriesList()->SetAllActive(false);
  EXPECT_EQ(Panel->NumPages(), 1) << "inactive series do not page";
  // A page size of 0 turns paging off, which counts as a single page.
  Panel->SetMaxPointsPerPage(0);
  EXPECT_EQ(Panel->NumPages(), 1);
}

TEST_F(AxisPanelTest, CurrentPageStaysWithinThePagesAndTellsOfChanges) {
  Panel->addSeries(std::vector<double>(30, 1.0));
  Integer Changes = 0;
  // The event type binds an object to a member function, so the counter sits in a small local
  // struct.
  struct TCounter {
    Integer* Count;
    void Changed(TObject*) { ++*Count; }
  } Counter{&Changes};
  Panel->OnPageChange = TNotifyEvent(&Counter, &TCounter::Changed);
  Panel->SetMaxPointsPerPage(10);
  // Thirty points make three pages, and requests are clamped to 1 to 3. Starting on page 1, the 0
  // changes nothing, while 99, 2 and -4 each move the page, which gives three events.
  struct Case {
    Integer Value, Current;
  } Cases[] = {{0, 1}, {99, 3}, {2, 2}, {-4, 1}};
  for (const Case& C : Cases) {
    Panel->SetPage(C.Value);
    EXPECT_EQ(Panel->Page(), C.Current) << C.Value;
  }
  EXPECT_EQ(Changes, 3) << "the page already shown fires nothing";
  Panel->SetPage(3);
  // Cleared after moving to page 3, so that just the shrink is counted. At 15 points a page there
  // are two pages left, and the panel moves from 3 to 2 with one event.
  Changes = 0;
  Panel->SetMaxPointsPerPage(15);
  EXPECT_EQ(Panel->Page(), 2) << "a shrink moves to the last page";
  EXPECT_EQ(Changes, 1);
  // Already on the last page, so the call leaves the page alone instead of wrapping round or going
  // past the end.
  Panel->Pages()->NextPage();
  EXPECT_EQ(Panel->Page(), 2);
  Panel->Pages()->PreviousPage();
  EXPECT_EQ(Panel->Page(), 1);
  EXPECT_EQ(Panel->Pages()->FirstValueIndex(), 0);

  // A try block is used because the message is checked as well as the type. The count read
  // afterwards is still 15, so a refused value must not be stored.
  try {
    Panel->SetMaxPointsPerPage(-1);
    ADD_FAILURE() << "a negative count was accepted";
  } catch (const ChartException& E) {
    EXPECT_EQ(E.Message, "MaxPointsPerPage must be >= 0");
  }
  EXPECT_EQ(Panel->MaxPointsPerPage(), 15);

  TChartPage Copy(Panel);
  Panel->Pages()->SetAutoScale(true);
  Copy.Assign(Panel->Pages());
  EXPECT_TRUE(Copy.AutoScale());
  EXPECT_EQ(Copy.MaxPointsPerPage(), 15);
}

TEST_F(AxisPanelTest, OlderFormsPageThroughThePanelsOwnEntries) {
  // These entries stand on the panel itself and not on its page object. No series is loaded yet,
  // so clamping page 2 to the one page available would lose it.
  readStored("object TStandardAxesPanel\r\n  MaxPointsPerPage = 10\r\n  ScaleLastPage = False\r\n"
             "  Page = 2\r\nend\r\n",
             Panel);
  EXPECT_EQ(Panel->MaxPointsPerPage(), 10);
  EXPECT_FALSE(Panel->ScaleLastPage());
  EXPECT_EQ(Panel->Page(), 2) << "kept while the series it pages are still to come";
  const QString Text = storedText(Panel);
  EXPECT_FALSE(Text.contains("MaxPointsPerPage")) << "never written";
}

// Replaces the printer's backend with a recording one, so that printing can be checked without a
// device.
class PanelPrintTest : public AxisPanelTest {
protected:
  void SetUp() override {
    AxisPanelTest::SetUp();
    // SetBackend hands back the backend it replaces. It is held here and returned in TearDown,
    // because the printer is shared and outlives the test.
    OldBackend = Printer()->SetBackend(nullptr);
    // The printer takes ownership in the next statement. This raw pointer is for reading the log
    // and is valid until TearDown installs the old backend.
    Recorder = new TRecordingPrinterBackend(400, 300, 96);
    Printer()->SetBackend(std::unique_ptr<TPrinterBackend>(Recorder));
  }
  void TearDown() override {
    // Restored before the base teardown, the reverse of the order in SetUp.
    Printer()->SetBackend(std::move(OldBackend));
    AxisPanelTest::TearDown();
  }
  TRecordingPrinterBackend* Recorder = nullptr;
  std::unique_ptr<TPrinterBackend> OldBackend;
};

TEST_F(PanelPrintTest, PrintsEveryPageAndKeepsTheCurrentOne) {
  Panel->addSeries(std::vector<double>(25, 1.0));
  Panel->SetMaxPointsPerPage(10);
  Panel->SetPage(2);
  std::vector<Integer> Printed;
  struct TWatch {
    TStandardAxesPanel* P;
    std::vector<Integer>* Pages;
    void Changed(TObject*) { Pages->push_back(P->Page()); }
  } Watch{Panel, &Printed};
  Panel->OnPageChange = TNotifyEvent(&Watch, &TWatch::Changed);
  // Zero for both bounds prints the whole range. Twenty-five points at 10 a page give three
  // sheets, hence two page breaks between them.
  Panel->PrintPages(0, 0);
  EXPECT_EQ(Recorder->PageCount(), 3);
  EXPECT_EQ(Recorder->Log().filter("NewPage").size(), 2);
  // Printing works by moving the panel through pages 1, 2 and 3, and each move fires the event.
  // The final 2 is the return to the page shown before.
  EXPECT_EQ(Printed, (std::vector<Integer>{1, 2, 3, 2}));
  EXPECT_EQ(Panel->Page(), 2);
}

// ---------------------------------------------------------------------------
// series on the axes

TEST_F(AxisPanelTest, SeriesResolveTheirAxes) {
  auto* S = new TChartSeries(Form);
  Panel->AddSeries(S);
  EXPECT_EQ(S->GetHorizAxis(), Panel->BottomAxis());
  EXPECT_EQ(S->GetVertAxis(), Panel->LeftAxis());
  auto* Custom = new TChartAxis(Panel);
  // Rows build on each other, as they all act on one series. The custom horizontal row, for
  // instance, expects the left axis that the row before it chose. Reordering or removing a row
  // changes what later rows should expect.
  struct Case {
    const char* Name;
    std::function<void()> Set;
    THorizAxis Horiz;
    TVertAxis Vert;
    TChartAxis *H, *V;
  } Cases[] = {
      {"top and right", [&] { S->SetHorizAxis(aTopAxis); S->SetVertAxis(aRightAxis); }, aTopAxis, aRightAxis,
       Panel->TopAxis(), Panel->RightAxis()},
      {"custom vertical", [&] { S->SetCustomVertAxis(Custom); }, aTopAxis, aCustomVertAxis, Panel->TopAxis(), Custom},
      {"a standard side clears the custom axis", [&] { S->SetVertAxis(aLeftAxis); }, aTopAxis, aLeftAxis,
       Panel->TopAxis(), Panel->LeftAxis()},
      {"custom horizontal", [&] { S->SetCustomHorizAxis(Custom); }, aCustomHorizAxis, aLeftAxis, Custom,
       Panel->LeftAxis()},
      {"nil custom axis", [&] { S->SetCustomHorizAxis(nullptr); }, aBottomAxis, aLeftAxis, Panel->BottomAxis(),
       Panel->LeftAxis()},
      {"both sides resolve to the bottom", [&] { S->SetHorizAxis(aBothHorizAxis); }, aBothHorizAxis, aLeftAxis,
       Panel->BottomAxis(), Panel->LeftAxis()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set();
    EXPECT_EQ(S->HorizAxis(), C.Horiz);
    EXPECT_EQ(S->VertAxis(), C.Vert);
    EXPECT_EQ(S->GetHorizAxis(), C.H);
    EXPECT_EQ(S->GetVertAxis(), C.V);
  }
  EXPECT_EQ(S->CustomVertAxis(), nullptr);
  // GetHorizAxis gives one axis, the bottom, when a series uses both sides, so association has to
  // be asked separately: it holds for the top axis too. It holds for the depth axis as well,
  // although none was assigned.
  EXPECT_TRUE(S->AssociatedToAxis(Panel->TopAxis())) << "both horizontal axes";
  EXPECT_TRUE(S->AssociatedToAxis(Panel->DepthAxis()));
  EXPECT_FALSE(S->AssociatedToAxis(Panel->RightAxis()));

  S->SetCustomVertAxis(Custom);
  auto* Other = new TStandardAxesPanel(Form);
  S->SetParentChart(Other);
  EXPECT_EQ(S->CustomVertAxis(), nullptr) << "a custom axis stays with its chart";
  EXPECT_EQ(S->GetVertAxis(), Other->LeftAxis());
  // The old chart is destroyed while the series lives on in the other one, to show that the series
  // keeps no axis of the old chart. Panel is nulled so that nothing later uses the freed object.
  Panel->Free();
  Panel = nullptr;
  EXPECT_EQ(S->GetVertAxis(), Other->LeftAxis());
  // Without a chart there are no axes to resolve to, and the answer is null.
  S->SetParentChart(nullptr);
  EXPECT_EQ(S->GetHorizAxis(), nullptr);
}

TEST_F(AxisPanelTest, VisiblePointsFollowTheAxisRange) {
  TChartSeries* S = Panel->addSeries({1, 1, 1, 1, 1, 1}, {0, 5, 10, 15, 20, 25});
  // A plot area of 400 by 400 pixels. With the bottom axis at 10 to 20 this makes 40 pixels a
  // unit.
  Panel->ChartRect = TRect(100, 50, 500, 450);
  Panel->ReCalcWidthHeight();
  // X is five times the index, so 10 to 20 covers indexes 2 to 4 and 10 to 19 ends at index 3.
  // Drawing between points takes in one more, index 4 at 20. No match gives -1 for both ends, and
  // unordered values give the full list, as they cannot be cut to a range.
  struct Case {
    const char* Name;
    double Min, Max;
    bool Between;
    TChartListOrder Order;
    Integer First, Last;
  } Cases[] = {
      {"10 to 20", 10, 20, false, loAscending, 2, 4},
      {"10 to 19", 10, 19, false, loAscending, 2, 3},
      {"10 to 19, drawn between points", 10, 19, true, loAscending, 2, 4},
      {"every point", -5, 30, false, loAscending, 0, 5},
      {"all below the range", 30, 40, false, loAscending, -1, -1},
      {"unordered draws all", 30, 40, false, loNone, 0, 5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    bottom()->SetMinMax(C.Min, C.Max);
    layout(bottom());
    left()->SetMinMax(0, 2);
    layout(left());
    S->DrawBetweenPoints = C.Between;
    S->XValues()->SetOrder(C.Order);
    // Comes after the range, the layout, the order and the drawing mode are set, as the result
    // depends on them.
    S->CalcFirstLastVisibleIndex();
    EXPECT_EQ(S->FirstValueIndex(), C.First);
    EXPECT_EQ(S->LastValueIndex(), C.Last);
  }
  // Sets the range and order again, since the last row left 30 to 40 and no order.
  bottom()->SetMinMax(10, 20);
  layout(bottom());
  S->XValues()->SetOrder(loAscending);
  S->DrawBetweenPoints = false;
  S->CalcFirstLastVisibleIndex();
  EXPECT_EQ(S->VisibleCount(), 3);
  // Index 2 has X 10, the axis minimum, and so lands on the left edge at 100. Y value 2 is the
  // left axis maximum and lands on the top edge at 50.
  EXPECT_EQ(S->CalcXPos(2), 100);
  EXPECT_EQ(S->CalcYPosValue(2), 50);
  EXPECT_EQ(S->XScreenToValue(500), 20);
  EXPECT_TRUE(S->IsValueInChartRect(2));
  EXPECT_FALSE(S->IsValueInChartRect(5));
  EXPECT_TRUE(S->DrawValuesForward());
  // An inverted axis runs the other way, so values are drawn backward and the first one displayed
  // is the highest visible index, 4.
  bottom()->SetInverted(true);
  EXPECT_FALSE(S->DrawValuesForward());
  EXPECT_EQ(S->FirstDisplayedIndex(), 4);

  // A NaN compares false with everything and so breaks the ascending order the search relies on.
  // Just the relation between the two ends is required here, not particular indexes.
  S->XValues()->SetValue(0, std::nan(""));
  S->CalcFirstLastVisibleIndex();
  EXPECT_GE(S->LastValueIndex(), S->FirstValueIndex()) << "a NaN position keeps the range defined";
}

TEST_F(AxisPanelTest, PagesGiveEachSeriesItsIndexRange) {
  TChartSeries* S = Panel->addSeries(std::vector<double>(25, 1.0));
  // A page starts at (page - 1) times the page size and is cut at the last point: page 3 of 10
  // starts at 20 and ends at 24, not 29. A page size of 0 gives the full range.
  struct Case {
    Integer PerPage, Page, First, Last;
  } Cases[] = {{0, 1, 0, 24}, {10, 1, 0, 9}, {10, 3, 20, 24}, {1, 3, 2, 2}, {25, 1, 0, 24}};
  for (const Case& C : Cases) {
    // Set before the page, because a page number is clamped to the number of pages the current
    // size gives.
    Panel->SetMaxPointsPerPage(C.PerPage);
    Panel->SetPage(C.Page);
    Integer First, Last;
    S->PageIndexRange(First, Last);
    EXPECT_EQ(First, C.First) << C.PerPage << " per page, page " << C.Page;
    EXPECT_EQ(Last, C.Last) << C.PerPage << " per page, page " << C.Page;
  }
  TChartSeries* Empty = Panel->addSeries({});
  Integer First, Last;
  // An empty series has no valid index, so both ends are -1.
  Empty->PageIndexRange(First, Last);
  EXPECT_EQ(First, -1);
  EXPECT_EQ(Last, -1);
}

TEST_F(AxisPanelTest, DepthSlotsAndPositions) {
  TChartSeries* A = Panel->addSeries({1});
  TChartSeries* B = Panel->addSeries({1});
  Panel->SetView3D(false);
  Panel->SetMaxZOrder(0);
  A->CalcZOrder();
  B->CalcZOrder();
  EXPECT_EQ(A->ZOrder(), 0) << "2D: one slot";
  EXPECT_EQ(B->ZOrder(), 0);
  EXPECT_TRUE(B->SharesZOrder());
  EXPECT_TRUE(A->FirstInZOrder());
  EXPECT_FALSE(B->FirstInZOrder());

  Panel->SetView3D(true);
  // Starts the slots afresh. In 3D each series takes the next one, so A gets 0 and B gets 1.
  Panel->SetMaxZOrder(-1);
  A->CalcZOrder();
  B->CalcZOrder();
  EXPECT_EQ(A->ZOrder(), 0);
  EXPECT_EQ(B->ZOrder(), 1);
  B->SetZOrder(5);
  // The chart's highest slot rises from 1 to 5 when slots are calculated, to make room for the
  // fixed one.
  B->CalcZOrder();
  EXPECT_EQ(Panel->MaxZOrder(), 5) << "a fixed slot raises the chart's";
  EXPECT_EQ(B->MinZValue(), 5);
  // A negative value drops the fixed slot, and ZOrder reads 0 without another calculation.
  B->SetZOrder(-1);
  EXPECT_EQ(B->ZOrder(), 0);

  A->SetDepth(15);
  A->CalcZPositions();
  EXPECT_EQ(A->StartZ, 0);
  EXPECT_EQ(A->EndZ, 15);
  // Integer halving: a depth of 15 from slot 0 puts the middle at 7.
  EXPECT_EQ(A->MiddleZ, 7);
}

TEST_F(AxisPanelTest, AxisLabelsOfASeries) {
  TChartSeries* S = Panel->addSeries({10, 20, 30});
  EXPECT_EQ(S->LabelStyleForAxis(bottom()), talValue) << "no texts";
  // One text on one point is enough to switch the whole label axis to texts.
  S->SetXLabel(1, "b");
  EXPECT_EQ(S->LabelStyleForAxis(bottom()), talText);
  EXPECT_EQ(S->LabelStyleForAxis(left()), talValue) << "values along the other axis";

  Panel->ChartRect = TRect(100, 50, 500, 450);
  Panel->ReCalcWidthHeight();
  layout(bottom());
  layout(left());
  // Labels are given for visible points alone, so the visible range must be known before the calls
  // below.
  S->CalcFirstLastVisibleIndex();
  // Starts at a value no point has, so the 1 read later must have been written by the call.
  double Value = -1;
  String Text;
  TTeePicture* Picture = nullptr;
  EXPECT_FALSE(S->GetAxisLabelOfValue(bottom(), talText, 0, Value, Text, Picture)) << "no text";
  EXPECT_TRUE(S->GetAxisLabelOfValue(bottom(), talText, 1, Value, Text, Picture));
  EXPECT_EQ(Text, "b");
  EXPECT_EQ(Value, 1);
  EXPECT_TRUE(S->GetAxisLabelOfValue(bottom(), talPointValue, 2, Value, Text, Picture));
  EXPECT_EQ(Text, bottom()->LabelValue(2)) << "the position along the label axis";
  EXPECT_FALSE(S->GetAxisLabelOfValue(bottom(), talText, 3, Value, Text, Picture)) << "outside the visible points";

  // The handler receives the text by reference and may replace it. Index 0 has no text and was
  // refused above, but succeeds with the handler set, so the test for an empty text must come
  // after the event.
  struct THook {
    void Label(TChartAxis*, TChartSeries*, Integer Index, String& LabelText) {
      LabelText = QStringLiteral("#%1").arg(Index);
    }
  } Hook;
  Panel->OnGetAxisLabel = TAxisOnGetLabel(&Hook, &THook::Label);
  EXPECT_TRUE(S->GetAxisLabelOfValue(bottom(), talText, 0, Value, Text, Picture));
  EXPECT_EQ(Text, "#0");
}

}  // namespace
