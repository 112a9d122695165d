/*
 * Feeds mouse positions and clicks to a series whose hit test is replaced by a simple one that
 * logs the pixels it was asked about. The log shows whether a hit test ran at all and with which
 * rounded coordinates, while counters and a list of indexes show which events fired.
 * HandleMouseMove links these: it runs the hit test if something is interested, updates the hover
 * index, and from the change works out enter, leave and the cursor.
 */
#include "chartlib/engine/seriesmouse.h"

#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmarks.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

// Points at (10, 20), (20, 20), (30, 20), hit within 2 pixels; the pixels
// tested are kept.
class THitSeries : public TChartSeries {
  RTL_CLASS(THitSeries, TChartSeries)
public:
  using TChartSeries::Clicked;
  using TChartSeries::TChartSeries;
  // Overriding this overload would hide the base's others, so the using-declaration above keeps
  // the floating-point and TPoint forms callable; they end up here.
  Integer Clicked(Integer X, Integer Y) override {
    Tested.push_back({X, Y});
    for (Integer I = 0; I < Count(); ++I)
      if (std::abs(X - 10 * (I + 1)) <= 2 && Y == 20) return I;
    return -1;
  }
  std::vector<TPoint> Tested;
};

class SeriesMouseTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
    Series = new THitSeries(Form);
    Series->AddArray(std::vector<double>{1, 2, 3});
    Chart->AddSeries(Series);
  }

public:
  void entered(TObject*) { ++Enters; }
  void left(TObject*) { ++Leaves; }
  void clicked(TChartSeries*, Integer Index, TMouseButton, TShiftState, Integer, Integer) { Heard.push_back(Index); }
  void doubleClicked(TChartSeries*, Integer Index, TMouseButton, TShiftState, Integer, Integer) {
    Heard.push_back(100 + Index);
  }

protected:
  // Handlers also make the series interested in the mouse: without them, a cursor or a visible
  // hover, moves are not hit tested.
  void listen() {
    Series->OnMouseEnter = TNotifyEvent(this, &SeriesMouseTest::entered);
    Series->OnMouseLeave = TNotifyEvent(this, &SeriesMouseTest::left);
  }
  TTestAxisPanel* Chart = nullptr;
  THitSeries* Series = nullptr;
  Integer Enters = 0, Leaves = 0;
  std::vector<Integer> Heard;
};

TEST_F(SeriesMouseTest, AnUninterestedSeriesNeverHitTests) {
  Series->Selected()->SetHoverIndex(1);
  // With the hover hidden and no handlers set, the move is ignored before the hit test, so the old
  // hover index 1 is not even cleared although (10, 20) lies on point 0.
  Series->Selected()->Hover()->SetVisible(false);
  EXPECT_FALSE(Series->HandleMouseMove(10, 20));
  EXPECT_TRUE(Series->Tested.empty());
  EXPECT_EQ(Series->Selected()->HoverIndex(), 1);
}

TEST_F(SeriesMouseTest, EnterAndLeaveFireOncePerCrossing) {
  listen();
  // Going from point 0 to point 1 changes the hover index but stays inside the series, so Enters
  // remains 1. The first step outside counts one leave, the second adds none, and coming back at
  // 30 enters again.
  struct Step {
    Integer X, Y;
    bool Result;
    Integer Enters, Leaves, Hover;
  } Steps[] = {{10, 20, true, 1, 0, 0},  {20, 20, true, 1, 0, 1},  {50, 50, false, 1, 1, -1},
               {60, 50, false, 1, 1, -1}, {30, 20, true, 2, 1, 2}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(testing::Message() << S.X << "," << S.Y);
    EXPECT_EQ(Series->HandleMouseMove(S.X, S.Y), S.Result);
    EXPECT_EQ(Enters, S.Enters);
    EXPECT_EQ(Leaves, S.Leaves);
    EXPECT_EQ(Series->Selected()->HoverIndex(), S.Hover);
  }
}

TEST_F(SeriesMouseTest, AMarkAloneHoversItsPointWithoutEntering) {
  listen();
  TSeriesMarks* Marks = Series->Marks();
  Marks->SetVisible(true);
  TSeriesMarkPosition P;
  P.LeftTop = {100, 100};
  P.Width = 20;
  P.Height = 10;
  Marks->Positions()->Put(1, P);
  // (105, 105) is inside the mark of point 1, which covers 100 to 120 by 100 to 110, but far from
  // the points. The hover index comes from the mark, while the result and the enter event depend
  // on the points alone.
  EXPECT_FALSE(Series->HandleMouseMove(105, 105));
  EXPECT_EQ(Series->Selected()->HoverIndex(), 1);
  EXPECT_EQ(Series->IClickedPart, scpMark);
  EXPECT_EQ(Enters, 0);
}

TEST_F(SeriesMouseTest, TheCursorShowsOverDrawnPointsOnly) {
  const TCursor Hand = -21;
  Series->SetCursor(Hand);
  // A null point is still found by the hit test, so the move returns true, but the cursor must
  // stay at 0 over it.
  Series->SetNull(1);
  struct Case {
    Integer X;
    TCursor Cursor;
  } Cases[] = {{20, 0}, {10, Hand}};
  for (const Case& C : Cases) {
    // Reset for each case, so that a cursor left by an earlier one cannot pass for a new one.
    Chart->SetCursor(0);
    EXPECT_TRUE(Series->HandleMouseMove(C.X, 20));
    EXPECT_EQ(Chart->Cursor(), C.Cursor) << C.X;
  }
}

TEST_F(SeriesMouseTest, ClickedRoundsToThePixelAndMarksASegment) {
  // Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(Series->Clicked(2.5, 3.5), -1);
  EXPECT_EQ(Series->Tested.back(), (TPoint{2, 4}));
  EXPECT_EQ(Series->IClickedPart, scpNone);
  EXPECT_EQ(Series->Clicked(TPoint{21, 20}), 1);
  EXPECT_EQ(Series->IClickedPart, scpSegment);
  // The click before left scpSegment here; clearing it shows that a missed pointer does not set
  // the part.
  Series->IClickedPart = scpNone;
  EXPECT_FALSE(Series->ClickedPointerAt(1, 20, 20, TPoint{20, 20})) << "no pointer in the base";
  EXPECT_EQ(Series->IClickedPart, scpNone);
}

TEST_F(SeriesMouseTest, CursorQueriesOffAWindowTestTheOrigin) {
  EXPECT_EQ(Series->GetCursorValueIndex(), -1);
  EXPECT_EQ(Series->Tested.back(), (TPoint{0, 0}));
  Chart->ChartRect = TRect(0, 0, 100, 100);
  Chart->ReCalcWidthHeight();
  for (TChartAxis* A : {Chart->LeftAxis(), Chart->BottomAxis()}) {
    // Both axes run from 0 to 10 over a 100 by 100 area, so the origin pixel used without a window
    // is the smallest X but the largest Y, as the vertical axis grows upwards.
    A->SetMinMax(0, 10);
    A->InternalCalcPositions();
    A->AdjustMaxMin();
    A->InternalCalcPositions();
  }
  double X = -1, Y = -1;
  Series->GetCursorValues(X, Y);
  EXPECT_DOUBLE_EQ(X, 0) << "the left edge";
  EXPECT_DOUBLE_EQ(Y, 10) << "the top edge";
}

TEST_F(SeriesMouseTest, ClicksAndDoubleClicksGoToTheirEvents) {
  EXPECT_FALSE(Series->HasClickEvents());
  Series->DoSeriesClick(0, false, mbLeft, {}, 10, 20);
  Series->OnClick = TSeriesClick(this, &SeriesMouseTest::clicked);
  EXPECT_TRUE(Series->HasClickEvents());
  Series->DoSeriesClick(1, false, mbLeft, {}, 20, 20);
  // A double click without OnDblClick is dropped and does not fall back to OnClick, so 2 is
  // missing from the list; the same click below arrives as 102.
  Series->DoSeriesClick(2, false, mbLeft, {ssDouble}, 30, 20);
  Series->OnDblClick = TSeriesClick(this, &SeriesMouseTest::doubleClicked);
  Series->DoSeriesClick(2, false, mbLeft, {ssDouble, ssLeft}, 30, 20);
  EXPECT_EQ(Heard, (std::vector<Integer>{1, 102}));
}

}  // namespace
