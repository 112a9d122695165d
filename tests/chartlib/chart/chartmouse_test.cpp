// What lies under a point of the histogram chart, and what the chart does
// with real mouse input: click events, CancelMouse, hover highlights and the
// tools' and animations' notifications.
#include "chartlib/chart/lineseries.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmouse.h"

#include "tests/chartlib/chart/shownchart.h"

#include <functional>

namespace {

// Logs every mouse event and stage as "down:1", "move:1", "up:1", "stage:5".
class TLogTool : public TTeeCustomTool {
  RTL_CLASS(TLogTool, TTeeCustomTool)
public:
  using TTeeCustomTool::TTeeCustomTool;
  // Only stage 5 is logged, as "leave". Every other stage passes without an entry, so a log can be
  // compared whole against the few events a test expects.
  void ChartEvent(Integer Stage) override {
    if (Stage == 5) Log << QStringLiteral("leave");
  }
  // Kind indexes Names directly, so the names must stand in the order of the enumerators. The
  // button goes in as its number: a press of the middle button reads "down:2".
  void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState, Integer, Integer) override {
    static const char* const Names[] = {"down", "move", "up"};
    Log << QStringLiteral("%1:%2").arg(Names[Kind]).arg(Integer(Button));
  }
  QStringList Log;
};

// Drives the chart through simulated mouse input. The helpers work out their points from the chart
// as last drawn, so a test that changes what is shown repaints before asking for one.
class ChartMouseTest : public ShownChartTest {
protected:
  // The first point of R (row by row) where Hit holds; fails without one.
  static TPoint find(const TRect& R, const std::function<bool(TPoint)>& Hit) {
    // Both far edges are included, so a rectangle with Left equal to Right is still searched, as a
    // single column of pixels.
    for (Integer Y = R.Top; Y <= R.Bottom; ++Y)
      for (Integer X = R.Left; X <= R.Right; ++X)
        if (Hit(TPoint{X, Y})) return TPoint{X, Y};
    // ADD_FAILURE marks the test failed but does not stop it, so the caller goes on with the point
    // (-1, -1).
    ADD_FAILURE() << "no point found";
    return TPoint{-1, -1};
  }
  // The middle of the first row of mark Index.
  TPoint onMark(TChartSeries* S, Integer Index) {
    const auto hit = [&](TPoint P) { return S->Marks()->Clicked(P) == Index; };
    const TPoint First = find(Chart->ChartRect, hit);
    // Walks right until a pixel no longer belongs to the mark. With a first hit at X 100 and a
    // last one at 120, the point returned has X 110, clear of the mark's corners.
    Integer Last = First.X;
    while (hit(TPoint{Last + 1, First.Y})) ++Last;
    return TPoint{(First.X + Last) / 2, First.Y};
  }
  // Halfway between the bar's value position and the bottom of the chart rectangle, so the point
  // suits bars of different heights: with a top at 100 and a bottom at 300 it lies at Y 200.
  TPoint onBar(Integer Index) {
    return TPoint{Series->CalcXPos(Index) + 2, (Series->CalcYPos(Index) + Chart->ChartRect.Bottom) / 2};
  }
  // Above every bar, inside the chart rectangle.
  TPoint emptyArea() const { return TPoint{middle().X, Chart->ChartRect.Top + 2}; }
  // A second bar series over the first (bars on the same places), listed
  // after it.
  TBarSeries* front(Integer Value) {
    // Fifty equal values. A low Value leaves the bars behind showing above the new ones, a high
    // one covers them and their marks.
    std::vector<Integer> Values(50, Value);
    TBarSeries* S = histogram::addHistogram(Chart, Form, 1975, Values);
    // With mbNone on both, neither series gives the other room beside it, so a point found on one
    // series can lie over the other.
    Series->SetMultiBar(mbNone);
    S->SetMultiBar(mbNone);
    return S;
  }
};

// Each row arranges its own overlap and names the part that must win. Arrange returns the point
// and writes the expected series and index through its references; a row that leaves them alone
// expects nil and -1.
TEST_F(ChartMouseTest, CalcClickedPartFindsThePartOnTop) {
  struct Case {
    const char* Name;
    // sets the chart up; answers the point to test, and the series and
    // index expected (nil and -1 for none)
    std::function<TPoint(TChartSeries*& S, Integer& Index)> Arrange;
    TChartClickedPartStyle Part;
  } Cases[] = {
      {"a bar", [&](TChartSeries*& S, Integer& I) { S = Series, I = 10; return onBar(10); }, cpSeries},
      {"a mark of the last series over a bar of the first",
       [&](TChartSeries*& S, Integer& I) {
         S = front(1);
         S->Marks()->SetVisible(true);
         // The marks have to be drawn before onMark can search for them with Clicked.
         Chart->Repaint();
         I = 10;
         return onMark(S, 10);
       },
       cpSeriesMarks},
      {"a bar of the last series over a mark of the first",
       [&](TChartSeries*& S, Integer& I) {
         S = front(100);
         Series->Marks()->SetVisible(true);
         Chart->Repaint();
         I = 10;
         // The mark searched for belongs to the first series, while S, the expected answer, is the
         // series in front. The index is 10 for both because their bars share the same places.
         return onMark(Series, 10);
       },
       cpSeries},
      {"a custom-positioned legend over the bars",
       [&](TChartSeries*&, Integer& I) {
         TChartLegend* L = Chart->Legend();
         L->SetVisible(true);
         L->SetCustomPosition(true);
         // The legend starts at the test point of bar 10 and 20 pixels above it, which puts its
         // items over the bars.
         L->SetLeft(onBar(10).X);
         L->SetTop(onBar(10).Y - 20);
         Chart->Repaint();
         const TPoint P = find(L->RectLegend(), [&](TPoint Q) { return L->Clicked(Q) != -1; });
         // Without a bar under the same point, the row would pass even if the legend had no
         // precedence over the series.
         EXPECT_NE(static_cast<TChartSeries*>(Series)->Clicked(P), -1) << "the legend lies over a bar";
         I = L->Clicked(P);
         return P;
       },
       cpLegend},
      {"the bottom axis",
       [&](TChartSeries*&, Integer&) {
         // Left and Right are the same, so this searches one column downwards from the first pixel
         // below the chart rectangle.
         return find(TRect(middle().X, Chart->ChartRect.Bottom + 1, middle().X, Chart->Height()),
                     [&](TPoint P) { return Chart->BottomAxis()->Clicked(P); });
       },
       cpAxis},
      {"the title",
       [&](TChartSeries*&, Integer&) {
         Chart->Title()->SetCaption(QStringLiteral("Histogram"));
         Chart->Repaint();
         const TRect R = Chart->Title()->ShapeBounds;
         return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
       },
       cpTitle},
      {"empty room in the chart rectangle", [&](TChartSeries*&, Integer&) { return emptyArea(); }, cpChartRect},
      {"empty room without active series",
       [&](TChartSeries*&, Integer&) {
         // The same kind of room that counts as cpChartRect in the row above belongs to no part
         // once the series is inactive.
         Series->SetActive(false);
         Chart->Repaint();
         return middle();
       },
       cpNone},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // each row on a fresh chart
    TearDown();
    // The lambdas reach Chart and Series through the fixture when they are called, so they see the
    // objects this SetUp made and not those just torn down. The framework's own TearDown then
    // matches the last SetUp.
    SetUp();
    TChartSeries* S = nullptr;
    Integer Index = -1;
    const TPoint P = C.Arrange(S, Index);
    TChartClickedPart Part;
    Chart->CalcClickedPart(P, Part);
    EXPECT_EQ(Part.Part, C.Part);
    EXPECT_EQ(Part.ASeries, S);
    EXPECT_EQ(Part.PointIndex, Index);
    // Only the axis row expects an axis; in all other rows AAxis has to be nil.
    EXPECT_EQ(Part.AAxis, C.Part == cpAxis ? Chart->BottomAxis() : nullptr);
  }
}

// A press on a series with a click handler ends with CancelMouse on unless the handler switches it
// off, and only then does the zoom drag begin. Both rounds use one chart, so each sets its
// handlers again, bound to its own counters.
TEST_F(ChartMouseTest, AnOnClickSeriesHandlerDecidesWhetherTheZoomDragStarts) {
  for (const bool Cancel : {true, false}) {
    SCOPED_TRACE(Cancel ? "CancelMouse left on" : "CancelMouse set off");
    Integer Clicks = 0;
    Chart->OnClickSeries = TChartClickSeries(
        [&](TCustomChart* Sender, TChartSeries* S, Integer Index, TMouseButton, TShiftState, Integer, Integer) {
          EXPECT_EQ(S, Series);
          EXPECT_EQ(Index, 10);
          ++Clicks;
          if (!Cancel) Sender->CancelMouse = false;
        });
    Integer Background = 0;
    Chart->OnClickBackground =
        TChartClick([&](TCustomChart*, TMouseButton, TShiftState, Integer, Integer) { ++Background; });
    test::MouseDown(Chart, onBar(10));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Chart->Zoom()->Active(), !Cancel);
    EXPECT_EQ(Background, 0);
    // The flag is off again after the press in both rounds, so a cancelled press does not block
    // the next one.
    EXPECT_FALSE(Chart->CancelMouse);
    // The release ends the drag that the second round starts.
    test::MouseUp(Chart, onBar(10));
  }
}

TEST_F(ChartMouseTest, OnClickBackgroundFiresOnceWhereNoClickablePartIs) {
  struct Case {
    const char* Name;
    Integer Bar;  // -1: a corner of the chart
    bool SeriesHandler;
    Integer Backgrounds;
  } Cases[] = {
      // each on another place, so that no two clicks make a double click
      {"outside every part", -1, false, 1},
      {"a bar of a series without click events", 10, false, 1},
      {"a bar of a series with OnClick", 20, true, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Integer Background = 0, SeriesClicks = 0;
    Chart->OnClickBackground =
        TChartClick([&](TCustomChart*, TMouseButton, TShiftState, Integer, Integer) { ++Background; });
    // An empty TSeriesClick removes the handler. The bar then takes no clicks, and the press
    // counts as one on the background.
    Series->OnClick = C.SeriesHandler ? TSeriesClick([&](TChartSeries*, Integer, TMouseButton, TShiftState, Integer,
                                                         Integer) { ++SeriesClicks; })
                                      : TSeriesClick();
    const TPoint P = C.Bar >= 0 ? onBar(C.Bar) : TPoint{2, 2};
    if (C.Bar < 0) {
      TChartClickedPart Part;
      Chart->CalcClickedPart(P, Part);
      // Guards the corner row: if some part reached to (2, 2), the background count would prove
      // nothing about empty places.
      ASSERT_EQ(Part.Part, cpNone);
    }
    test::Click(Chart, P);
    EXPECT_EQ(Background, C.Backgrounds);
    EXPECT_EQ(SeriesClicks, C.SeriesHandler ? 1 : 0);
  }
}

TEST_F(ChartMouseTest, HoverFollowsTheMouseAndLeavingClearsItAndTellsTheTools) {
  auto* Tool = new TLogTool(Form);
  Tool->SetParentChart(Chart);
  Series->Selected();  // the bars highlight on hover
  TAxisItems* Labels = Chart->LeftAxis()->Items();
  Labels->Selected()->Hover()->SetVisible(true);
  Chart->Repaint();
  // LabelShape(2) below needs a third label, so the test stops here when there are fewer.
  ASSERT_GT(Labels->Count(), 2);

  test::MouseMove(Chart, onBar(10));
  EXPECT_EQ(Series->Selected()->HoverIndex(), 10);
  Labels->CalcLabelsBand();
  const TRect Label = Labels->LabelShape(2);
  test::MouseMove(Chart, TPoint{(Label.Left + Label.Right) / 2, (Label.Top + Label.Bottom) / 2});
  // Moving from the bar to the label must both clear the old highlight and set the new one; -1
  // means that nothing is highlighted.
  EXPECT_EQ(Series->Selected()->HoverIndex(), -1);
  EXPECT_EQ(Labels->Selected()->HoverIndex(), 2);
  test::MouseMove(Chart, onBar(12));
  EXPECT_EQ(Labels->Selected()->HoverIndex(), -1);
  EXPECT_EQ(Series->Selected()->HoverIndex(), 12);

  // The moves above were logged too, so the log is emptied before the press and release are
  // compared.
  Tool->Log.clear();
  test::MouseDown(Chart, emptyArea(), mbMiddle);
  test::MouseUp(Chart, emptyArea(), mbMiddle);
  EXPECT_EQ(Tool->Log, (QStringList{"down:2", "up:2"}));
  // Puts a highlight back on a bar, so that leaving the chart has something to clear.
  test::MouseMove(Chart, onBar(10));
  Tool->Log.clear();
  test::MouseMove(Form, TPoint{650, 450});  // off the chart
  // The move goes to the form, so the tool hears only that the mouse left, and no "move" entry.
  EXPECT_EQ(Tool->Log, QStringList{"leave"});
  EXPECT_EQ(Series->Selected()->HoverIndex(), -1);
  EXPECT_EQ(Labels->Selected()->HoverIndex(), -1);
}

TEST_F(ChartMouseTest, TheValuesLegendAndTheBarsHighlightEachOther) {
  TChartLegend* L = Chart->Legend();
  L->SetVisible(true);
  L->Cursor = crCross;
  Series->Selected();
  L->Selected();
  Chart->Repaint();
  // Item and bar numbers can be compared only while the legend lists the values of a series, one
  // item for each point.
  ASSERT_EQ(L->InternalLegendStyle(), lsValues);
  test::MouseMove(Chart, onBar(3));
  EXPECT_EQ(L->Selected()->HoverIndex(), 3) << "the hovered bar's item";
  const TPoint Item = find(L->RectLegend(), [&](TPoint P) { return L->Clicked(P) == 1; });
  test::MouseMove(Chart, Item);
  EXPECT_EQ(Series->Selected()->HoverIndex(), 1) << "the item's bar";
  EXPECT_EQ(L->Selected()->HoverIndex(), 1);
  EXPECT_EQ(Chart->Cursor(), crCross) << "the legend items' cursor";
  test::MouseMove(Chart, emptyArea());
  // Off the items, the chart must give up the legend's cross cursor for its original one.
  EXPECT_EQ(Chart->Cursor(), Chart->OriginalCursor());
  EXPECT_EQ(L->Selected()->HoverIndex(), -1);
}

// A line with pointers: a click on a pointer is a click on the series and on
// its pointer, a click on the line between pointers on the series only.
TEST_F(ChartMouseTest, APointerClickFiresTheSeriesAndThePointerEvents) {
  // Takes the histogram out of the way, so that its bars cannot be hit in place of the line.
  Series->SetActive(false);
  auto* Line = new TLineSeries(Form);
  // Points 6 and 7 are both 20, which gives one level stretch whose height is known without
  // interpolating.
  for (const double Y : {10, 30, 10, 30, 10, 30, 20, 20, 30, 10}) Line->Add(Y);
  Line->Pointer()->Show();
  Line->Pointer()->SetStyle(psRectangle);
  Chart->AddSeries(Line);
  QStringList Heard;
  Line->OnClick = TSeriesClick([&](TChartSeries*, Integer Index, TMouseButton, TShiftState, Integer, Integer) {
    Heard << QStringLiteral("click %1").arg(Index);
  });
  EXPECT_TRUE(Line->HasClickEvents());
  Line->OnClickPointer = TSeriesClickPointerEvent(
      [&](TCustomSeries* Sender, Integer Index, Integer, Integer) {
        EXPECT_EQ(Sender, Line);
        Heard << QStringLiteral("pointer %1").arg(Index);
      });
  Chart->Repaint();

  // Two pixels off the centre is still inside the rectangular pointer.
  const TPoint OnPointer{Line->CalcXPos(4) + 2, Line->CalcYPos(4) - 2};
  TChartClickedPart Part;
  Chart->CalcClickedPart(OnPointer, Part);
  EXPECT_EQ(Part.Part, cpSeriesPointer);
  test::Click(Chart, OnPointer);
  // The order counts: the series event comes first, which is what lets its handler hold back the
  // pointer event further down.
  EXPECT_EQ(Heard, (QStringList{"click 4", "pointer 4"}));

  Heard.clear();
  const TPoint OnLine{(Line->CalcXPos(6) + Line->CalcXPos(7)) / 2, Line->CalcYPos(6)};
  Chart->CalcClickedPart(OnLine, Part);
  EXPECT_EQ(Part.Part, cpSeries);
  test::Click(Chart, OnLine);
  // A hit between two points reports the one that starts the stretch, here 6 and not 7.
  EXPECT_EQ(Heard, QStringList{"click 6"});

  // a handler of the series click that keeps the chart's mouse handling
  // cancelled keeps the pointer's event from firing
  Heard.clear();
  Line->OnClick = TSeriesClick([&](TChartSeries*, Integer Index, TMouseButton, TShiftState, Integer, Integer) {
    Heard << QStringLiteral("click %1").arg(Index);
    Chart->CancelMouse = true;
  });
  test::Click(Chart, TPoint{Line->CalcXPos(8) - 2, Line->CalcYPos(8) + 2});
  EXPECT_EQ(Heard, QStringList{"click 8"});

  // turned in 3D, the pointer is found where the screen shows it
  Chart->SetView3D(true);
  // The rotation and elevation set next have no effect on an orthogonal view. An angle of 345 is a
  // turn of 15 degrees backwards.
  Chart->View3DOptions()->SetOrthogonal(false);
  Chart->View3DOptions()->SetRotation(345);
  Chart->View3DOptions()->SetElevation(345);
  Chart->Repaint();
  // Turns the flat position of point 2, at the depth where the series starts, into the screen
  // pixel. It follows the repaint so that the canvas already has the new angles.
  const TPoint InDepth = Chart->Canvas()->Calculate3DPosition(Line->CalcXPos(2), Line->CalcYPos(2), Line->StartZ);
  // If the turned and flat places nearly met, a search that ignored the turn would pass as well. A
  // shift of 8 across and 5 down adds up to 13 and is enough.
  ASSERT_GT(std::abs(InDepth.X - Line->CalcXPos(2)) + std::abs(InDepth.Y - Line->CalcYPos(2)), 10)
      << "the turn moves the pointer well away from its flat place";
  Chart->CalcClickedPart(InDepth, Part);
  EXPECT_EQ(Part.Part, cpSeriesPointer);
  EXPECT_EQ(Part.PointIndex, 2);
}

}  // namespace
