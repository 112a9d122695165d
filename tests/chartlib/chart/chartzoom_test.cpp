// The chart's zoom and scroll driven by program and by real mouse input on
// the histogram chart: percentages, rubber bands, history, the wheel, pans
// (linear, logarithmic, at the edge of the doubles) and their undo.
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/series.h"
#include "platform/ui/controls/extctrls.h"

#include "tests/chartlib/chart/shownchart.h"

#include <QImage>
#include <cmath>

namespace {

// What an axis showed, read back from its pixel ends as the zoom reads it.
struct TShown {
  // The axis values at its low and high pixel ends. On an automatic axis they are what the axis
  // really drew, so the tests take their expected zoom ranges from them.
  double Low, High;
};

// Which pixel end holds the low value depends on the direction: IStartPos on a horizontal axis,
// but IEndPos on a vertical one, since pixel rows count downwards while values grow upwards.
TShown shown(TChartAxis* A) {
  const bool H = A->Horizontal();
  return {A->CalcPosPoint(H ? A->IStartPos : A->IEndPos), A->CalcPosPoint(H ? A->IEndPos : A->IStartPos)};
}

// The scaling state of one axis that undo has to bring back. The maximum is left out, so two axes
// that differ only there compare equal.
struct TFlags {
  bool Auto, AutoMin, AutoMax;
  double Min;
  // Min is compared exactly, without a tolerance, so an expected 0 matches only a true zero.
  bool operator==(const TFlags&) const = default;
};

TFlags flags(TChartAxis* A) { return {A->Automatic(), A->AutomaticMinimum(), A->AutomaticMaximum(), A->Minimum()}; }

// Room for rounding where a value has been through a conversion between pixels and axis values.
constexpr double Close = 1e-9;

// Logs each wheel notification as "kind:delta".
class TWheelLogTool : public TTeeCustomTool {
  RTL_CLASS(TWheelLogTool, TTeeCustomTool)
public:
  using TTeeCustomTool::TTeeCustomTool;
  // Shift state and mouse position are dropped. One notch can arrive as several notifications with
  // different kinds, and each adds its own entry in the order it came.
  void ChartMouseWheel(Integer Kind, Integer WheelDelta, Integer, Integer) override {
    Log << QStringLiteral("%1:%2").arg(Kind).arg(WheelDelta);
  }
  QStringList Log;
};

class ChartZoomTest : public ShownChartTest {
protected:
  // Compares the Minimum and Maximum held by the axis, not its pixel ends. A Tolerance of 0 asks
  // for exactly the same doubles, which suits limits that were saved and put back rather than
  // calculated.
  void expectRange(TChartAxis* A, double Min, double Max, double Tolerance = Close) {
    EXPECT_NEAR(A->Minimum(), Min, Tolerance);
    EXPECT_NEAR(A->Maximum(), Max, Tolerance);
  }
  // The stored look's left axis: only its maximum automatic, from 0.
  void expectLeftAsStored() { EXPECT_EQ(flags(Chart->LeftAxis()), (TFlags{false, false, true, 0})); }
};

// A percentage above 100 narrows the range and one below 100 widens it, by the difference from 100
// at each end. The share is taken from the range at the time of the call, so 105 followed by 95
// doesn't return to the start.
TEST_F(ChartZoomTest, ZoomPercentTakesOffAndAddsAShareAtEachEndAndUndoRestores) {
  struct Case {
    const char* Name;
    bool Fixed;
  } Cases[] = {{"automatic bottom axis", false}, {"bottom axis fixed at 0 to 100", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartAxis* B = Chart->BottomAxis();
    if (C.Fixed) {
      B->SetMinMax(0, 100);
      // The next step reads the axis at its pixel ends, so the chart is drawn again first to bring
      // the new limits into that conversion.
      Chart->Repaint();
    }
    const TShown S = shown(B);
    if (C.Fixed) {
      EXPECT_NEAR(S.High, 100, Close);
    }
    const double R = S.High - S.Low;
    Chart->ZoomPercent(105);
    expectRange(B, S.Low + 0.05 * R, S.High - 0.05 * R);
    EXPECT_FALSE(B->Automatic());
    EXPECT_FALSE(Chart->RestoredAxisScales);
    Chart->ZoomPercent(95);
    // After the first zoom 0.9 R is left, and 5 percent of that is 0.045 R, which goes back on at
    // each end.
    expectRange(B, S.Low + 0.05 * R - 0.045 * R, S.High - 0.05 * R + 0.045 * R);
    // One undo takes back both zooms: the scales saved before the first are not replaced by those
    // in force before the second.
    Chart->UndoZoom();
    EXPECT_TRUE(Chart->RestoredAxisScales);
    EXPECT_FALSE(Chart->Zoomed());
    // Undo brings back the state from before the zoom, so a fixed axis returns to its fixed limits
    // instead of turning automatic.
    EXPECT_EQ(B->Automatic(), !C.Fixed);
    expectLeftAsStored();
    Chart->Repaint();
    EXPECT_NEAR(shown(B).Low, S.Low, Close);
    EXPECT_NEAR(shown(B).High, S.High, Close);
  }
  // the fixed case in round figures: 5 to 95, then 0.5 to 99.5
  Chart->BottomAxis()->SetMinMax(0, 100);
  Chart->Repaint();
  Chart->ZoomPercent(105);
  expectRange(Chart->BottomAxis(), 5, 95);
  // 105 took 5 from each end of 0 to 100. Now 5 percent of the remaining 90 is 4.5, giving 5 - 4.5
  // = 0.5 and 95 + 4.5 = 99.5.
  Chart->ZoomPercent(95);
  expectRange(Chart->BottomAxis(), 0.5, 99.5);
}

TEST_F(ChartZoomTest, HorizontalZoomLeavesTheVerticalAxesAlone) {
  Chart->Zoom()->SetDirection(tzdHorizontal);
  Chart->ZoomPercent(105);
  EXPECT_FALSE(Chart->BottomAxis()->Automatic());
  expectLeftAsStored();
  EXPECT_TRUE(Chart->RightAxis()->Automatic());
}

// The cases sit on both sides of the limit: 17 pixels zoom and 16 don't. With tzdBoth each
// direction must pass it, while a one-way zoom ignores the size of the band in the other
// direction.
TEST_F(ChartZoomTest, ARubberBandZoomsOnlyPastTheMinimumPixels) {
  struct Case {
    const char* Name;
    TTeeZoomDirection Direction;
    Integer DX, DY;
    bool Zooms;
  } Cases[] = {
      {"both: 17 right, 17 down", tzdBoth, 17, 17, true},
      {"both: 16 right, 40 down", tzdBoth, 16, 40, false},
      {"both: 40 right, 0 down", tzdBoth, 40, 0, false},
      {"horizontal: 17 right, 0 down", tzdHorizontal, 17, 0, true},
      {"horizontal: 16 right, 40 down", tzdHorizontal, 16, 40, false},
      {"vertical: 0 right, 17 down", tzdVertical, 0, 17, true},
      {"vertical: 40 right, 16 down", tzdVertical, 40, 16, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Chart->Zoom()->SetDirection(C.Direction);
    TChartAxis *B = Chart->BottomAxis(), *L = Chart->LeftAxis();
    const TPoint From = offset(middle(), -60, -40), To = offset(From, C.DX, C.DY);
    // The expected limits are read before the drag, because a zoom changes the scale that turns
    // these pixels into values.
    const double XMin = B->CalcPosPoint(From.X), XMax = B->CalcPosPoint(To.X);
    // The band is dragged downwards, so its lower edge at To gives the minimum and its upper edge
    // at From the maximum.
    const double YMin = L->CalcPosPoint(To.Y), YMax = L->CalcPosPoint(From.Y);
    drag(From, To);
    EXPECT_EQ(Chart->Zoomed(), C.Zooms);
    // The band must be finished after the release even when it was too small to zoom.
    EXPECT_FALSE(Chart->Zoom()->Active());
    if (!C.Zooms) {
      EXPECT_TRUE(B->Automatic());
      expectLeftAsStored();
      continue;
    }
    if (C.Direction == tzdVertical) {
      EXPECT_TRUE(B->Automatic());
    } else {
      expectRange(B, XMin, XMax);
    }
    if (C.Direction == tzdHorizontal)
      expectLeftAsStored();
    else
      expectRange(L, YMin, YMax);
    // Puts the stored scales back, so that the next case starts unzoomed and its check of Zoomed
    // isn't met by this one.
    Chart->UndoZoom();
    Chart->Repaint();
  }
}

TEST_F(ChartZoomTest, ZoomSeriesTakesEveryAxisRangeFromTheSeries) {
  Chart->SetZoomSeries(true);
  const TPoint M = middle();
  const TRect R(M.X - 100, M.Y - 80, M.X + 100, M.Y + 80);
  // The limits come from the series' own conversion, not from that of each axis. All four axes
  // must then take them, including the two opposite ones.
  const double XMin = Series->XScreenToValue(R.Left), XMax = Series->XScreenToValue(R.Right);
  const double YMin = Series->YScreenToValue(R.Bottom), YMax = Series->YScreenToValue(R.Top);
  Chart->ZoomRect(R);
  for (TChartAxis* A : {Chart->BottomAxis(), Chart->TopAxis()}) expectRange(A, XMin, XMax);
  for (TChartAxis* A : {Chart->LeftAxis(), Chart->RightAxis()}) expectRange(A, YMin, YMax);
}

// The direction across decides: the band runs 80 pixels to the left, well past the minimum size,
// and still undoes by default.
TEST_F(ChartZoomTest, ABandDraggedLeftUndoesUnlessUpLeftZooms) {
  for (const bool UpLeft : {false, true}) {
    SCOPED_TRACE(UpLeft ? "UpLeftZooms" : "default");
    Chart->Zoom()->SetUpLeftZooms(UpLeft);
    // Gives the undoing drag a zoom to take back; without it the automatic axis would prove
    // nothing.
    Chart->ZoomPercent(105);
    const TPoint From = offset(middle(), 40, 0), To = offset(middle(), -40, 40);
    // The band runs from right to left, so To holds the lower value and From the higher one.
    const double XMin = Chart->BottomAxis()->CalcPosPoint(To.X), XMax = Chart->BottomAxis()->CalcPosPoint(From.X);
    drag(From, To);
    if (UpLeft) {
      expectRange(Chart->BottomAxis(), XMin, XMax);
    } else {
      EXPECT_TRUE(Chart->BottomAxis()->Automatic());
      EXPECT_TRUE(Chart->RestoredAxisScales);
    }
    Chart->UndoZoom();
    Chart->Repaint();
  }
}

// Each zoom adds an entry to the history and each undo removes one. Only the undo that empties it
// brings back the automatic flags and sets RestoredAxisScales.
TEST_F(ChartZoomTest, HistoryUndoesOneZoomAtATimeThenRestoresTheSavedScales) {
  Chart->Zoom()->SetHistory(true);
  const TPoint M = middle();
  Chart->ZoomRect(TRect(M.X - 100, M.Y - 80, M.X + 100, M.Y + 80));
  Chart->Repaint();
  const TShown Bottom = {Chart->BottomAxis()->Minimum(), Chart->BottomAxis()->Maximum()};
  const TShown Left = {Chart->LeftAxis()->Minimum(), Chart->LeftAxis()->Maximum()};
  Chart->ZoomRect(TRect(M.X - 30, M.Y - 30, M.X + 30, M.Y + 30));
  EXPECT_EQ(Chart->Zoom()->AxesHistory().size(), 2u);

  Chart->UndoZoom();
  // The limits come out of the history as they went in, so they are compared without tolerance.
  expectRange(Chart->BottomAxis(), Bottom.Low, Bottom.High, 0);
  expectRange(Chart->LeftAxis(), Left.Low, Left.High, 0);
  EXPECT_EQ(Chart->Zoom()->AxesHistory().size(), 1u);
  EXPECT_FALSE(Chart->RestoredAxisScales);

  Chart->UndoZoom();
  EXPECT_TRUE(Chart->Zoom()->AxesHistory().empty());
  EXPECT_TRUE(Chart->BottomAxis()->Automatic());
  expectLeftAsStored();
  EXPECT_TRUE(Chart->RestoredAxisScales);
}

// A pan adds the same share to both ends and keeps the length of the range, while a zoom moves the
// ends in opposite directions. On a range of 0 to 100, one notch up pans to 3 to 103 or zooms to
// 10 to 90.
TEST_F(ChartZoomTest, TheWheelPansByAShareOfTheRangeOrZooms) {
  struct Case {
    const char* Name;
    TMouseWheelStyle PanWheel, ZoomWheel;
    int Delta;
    // of the left axis' range (its Minimum to Maximum for a pan, what it
    // showed for a zoom), added to each end
    double LowShare, HighShare;
  } Cases[] = {
      {"defaults: up pans the vertical axes up", pmwNormal, pmwNone, 120, 0.03, 0.03},
      {"defaults: down pans them down", pmwNormal, pmwNone, -120, -0.03, -0.03},
      {"inverted pan wheel: up pans down", pmwInverted, pmwNone, 120, -0.03, -0.03},
      {"zoom wheel: up zooms in by 110", pmwNone, pmwNormal, 120, 0.1, -0.1},
      {"zoom wheel: down zooms out by 90", pmwNone, pmwNormal, -120, -0.1, 0.1},
  };
  Chart->SetFocus();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Chart->Panning()->SetMouseWheel(C.PanWheel);
    Chart->Zoom()->SetMouseWheel(C.ZoomWheel);
    TChartAxis* L = Chart->LeftAxis();
    // Pan and zoom start from different figures: a pan shifts the limits the axis holds, a zoom
    // cuts into what it showed between its pixel ends.
    const TShown S = C.PanWheel != pmwNone ? TShown{L->Minimum(), L->Maximum()} : shown(L);
    const double R = S.High - S.Low;
    const bool BottomAutomatic = Chart->BottomAxis()->Automatic();
    test::Wheel(Chart, middle(), C.Delta);
    expectRange(L, S.Low + C.LowShare * R, S.High + C.HighShare * R, 1e-6);
    // a pan of the vertical axes leaves the bottom axis alone
    if (C.PanWheel != pmwNone) {
      EXPECT_EQ(Chart->BottomAxis()->Automatic(), BottomAutomatic);
    }
    // A pan saves the scales just as a zoom does, which is why UndoZoom below takes back either
    // one.
    EXPECT_FALSE(Chart->RestoredAxisScales);
    Chart->UndoZoom();
    Chart->Repaint();
    expectLeftAsStored();
  }
}

TEST_F(ChartZoomTest, EachNotchReachesTheToolsOnceAndAnUnusedOneGoesOnToTheForm) {
  struct Case {
    const char* Name;
    TMouseWheelStyle PanWheel;
    int Delta;
    QStringList Heard;  // by the tool: the notch (0 down, 2 up), then the delta (1)
    int FormHeard;
  } Cases[] = {
      {"a pan: used", pmwNormal, 120, {"2:0", "1:120"}, 0},
      {"no pan, zoom or 3D wheel: unused", pmwNone, -120, {"0:0", "1:-120"}, 1},
  };
  // Owned by the form, so the test doesn't delete it.
  auto* Tool = new TWheelLogTool(Form);
  Tool->SetParentChart(Chart);
  int FormHeard = 0;
  // Counts the notches that get past the chart. The handler leaves its bool argument untouched.
  Form->OnMouseWheel = TMouseWheelEvent([&FormHeard](TObject*, TShiftState, int, TPoint, bool&) { ++FormHeard; });
  // With the axis zoom and the 3D zoom both off the wheel, panning is the one setting that decides
  // whether a notch is used.
  Chart->Zoom()->SetMouseWheel(pmwNone);
  Chart->SetZoomWheel(pmwNone);
  Chart->SetFocus();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Tool->Log.clear();
    FormHeard = 0;
    Chart->Panning()->SetMouseWheel(C.PanWheel);
    test::Wheel(Chart, middle(), C.Delta);
    EXPECT_EQ(Tool->Log, C.Heard);
    EXPECT_EQ(FormHeard, C.FormHeard);
  }
}

// The factors multiply and don't cancel out: a view at 100 goes to 110 and then to 99, not back to
// 100.
TEST_F(ChartZoomTest, WithoutPanOrZoomWheelsThe3DZoomWheelScalesTheView) {
  Chart->Panning()->SetMouseWheel(pmwNone);
  Chart->SetZoomWheel(pmwNormal);
  Chart->SetView3D(true);
  Chart->SetFocus();
  const double Before = Chart->View3DOptions()->ZoomFloat();
  test::Wheel(Chart, middle(), 120);
  EXPECT_NEAR(Chart->View3DOptions()->ZoomFloat(), Before * 1.1, 1e-9);
  test::Wheel(Chart, middle(), -120);
  EXPECT_NEAR(Chart->View3DOptions()->ZoomFloat(), Before * 1.1 * 0.9, 1e-9);
  EXPECT_TRUE(Chart->LeftAxis()->AutomaticMaximum()) << "no pan, no zoom";
  // Scaling the view saves no axis scales, so there is nothing for an undo to restore.
  EXPECT_TRUE(Chart->RestoredAxisScales);
}

TEST_F(ChartZoomTest, ARightButtonDragPansAndAsksFirst) {
  for (const bool Allow : {true, false}) {
    SCOPED_TRACE(Allow ? "allowed" : "refused");
    Integer Scrolls = 0, Asked = 0;
    Chart->OnScroll = TNotifyEvent([&Scrolls](TObject*) { ++Scrolls; });
    // The handler's answer decides the pan: when it sets AllowScroll to false the axis stays
    // automatic and OnScroll isn't raised.
    Chart->OnAllowScroll = TChartAllowScrollEvent([&](TChartAxis*, double&, double&, bool& AllowScroll) {
      ++Asked;
      AllowScroll = Allow;
    });
    TChartAxis* B = Chart->BottomAxis();
    const TPoint From = middle(), To = offset(From, -30, 0);
    const TShown S = shown(B);
    // Dragging 30 pixels left brings higher values into view, so D is positive. On a linear axis
    // the same D is added to both ends.
    const double D = B->CalcPosPoint(From.X) - B->CalcPosPoint(To.X);
    drag(From, To, mbRight);
    EXPECT_GT(Asked, 0) << "each horizontal axis is asked";
    if (Allow) {
      expectRange(B, S.Low + D, S.High + D);
      EXPECT_EQ(Scrolls, 1);
    } else {
      EXPECT_TRUE(B->Automatic());
      EXPECT_EQ(Scrolls, 0);
    }
    expectLeftAsStored();  // no vertical move, no vertical pan
    EXPECT_FALSE(Chart->Panning()->Active());
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Chart->UndoZoom();
    Chart->Repaint();
  }
}

TEST_F(ChartZoomTest, ALogarithmicPanKeepsTheStartRangeOrEndWhereTheNewOneIsUnsound) {
  struct Case {
    const char* Name;
    double Max;
    Integer Decades;  // of the drag to the right; else 10 pixels to the left
    bool MinMoves, MaxMoves;
  } Cases[] = {
      {"a decade right: the new minimum passes the new maximum", 1000, 1, false, false},
      {"10 pixels left: both ends move", 1000, 0, true, true},
      {"10 pixels left: the new maximum is past the largest double", 1e308, 0, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartAxis* B = Chart->BottomAxis();
    // The limits are set first, so the axis already has a positive minimum when it turns
    // logarithmic.
    B->SetMinMax(1, C.Max);
    B->SetLogarithmic(true);
    Chart->Repaint();
    // The range 1 to 1000 spans three decades, so a third of the axis' pixels is one decade.
    const Integer DX = C.Decades ? (B->IEndPos - B->IStartPos) / 3 : -10;
    // Starting half the drag away from the middle centres the movement there. For -10 it runs from
    // 5 pixels right of the middle to 5 left of it.
    const TPoint From = offset(middle(), -DX / 2, 0);
    drag(From, offset(From, DX, 0), mbRight);
    // Compared exactly with the limit set above, so the smallest shift counts as a move.
    EXPECT_EQ(B->Minimum() != 1, C.MinMoves) << B->Minimum();
    EXPECT_EQ(B->Maximum() != C.Max, C.MaxMoves) << B->Maximum();
    if (C.MinMoves) { EXPECT_GT(B->Minimum(), 1) << "the view moved right"; }
    Chart->UndoZoom();
    B->SetLogarithmic(false);
  }
}

TEST_F(ChartZoomTest, PanningInsideBoundsStopsWhenTheMouseLeavesTheChartRectangle) {
  Chart->Panning()->SetInsideBounds(true);
  test::MouseDown(Chart, middle(), mbRight);
  EXPECT_TRUE(Chart->Panning()->Active());
  test::MouseMove(Chart, TPoint{Chart->ChartRect.Left - 3, middle().Y});
  EXPECT_FALSE(Chart->Panning()->Active());
  // The pointer is back inside with the button still down; the ended pan must not start again.
  test::MouseMove(Chart, offset(middle(), -40, 0));
  test::MouseUp(Chart, offset(middle(), -40, 0), mbRight);
  EXPECT_TRUE(Chart->BottomAxis()->Automatic()) << "nothing panned";
}

TEST_F(ChartZoomTest, AnAnimatedZoomStepsByTheDivisorWithARepaintEach) {
  TChartAxis* B = Chart->BottomAxis();
  B->SetMinMax(0, 100);
  Chart->Repaint();
  std::vector<double> Drawn;
  // Hooked up after the repaint above, so Drawn holds only the minimum seen at each repaint of the
  // zoom itself.
  Chart->OnAfterDraw = TNotifyEvent([&](TObject*) { Drawn.push_back(B->Minimum()); });
  Chart->Zoom()->SetAnimated(true);
  const TPoint M = middle();
  const TRect R(M.X - 100, M.Y - 50, M.X + 100, M.Y + 50);
  const double Target = B->CalcPosPoint(R.Left);
  Chart->ZoomRect(R);
  ASSERT_EQ(Drawn.size(), 7u) << "AnimatedSteps 8: seven steps between";
  double Expected = 0;
  for (double Step : Drawn) {
    // Every step covers a third of the distance still left: T/3, then 5T/9, and so on for a target
    // T. After seven steps about 6 percent remains, and the zoom closes that by setting the exact
    // target.
    Expected += (Target - Expected) / 3;
    EXPECT_NEAR(Step, Expected, Close);
  }
  EXPECT_NEAR(B->Minimum(), Target, Close);
}

TEST_F(ChartZoomTest, TheBandShowsWhileDraggedAndGoesOnRelease) {
  // A deep copy, so later drawing in the window can't alter the picture kept for comparison.
  const QImage Before = test::WindowImage(Chart).copy();
  // a band too small to zoom, so the picture comes back as it was
  const TPoint From = middle(), To = offset(From, 10, 10);
  test::MouseDown(Chart, From);
  test::MouseMove(Chart, To);
  const QImage During = test::WindowImage(Chart).copy();
  Integer Changed = 0;
  for (Integer X = From.X; X <= To.X; ++X)
    if (During.pixel(X, From.Y) != Before.pixel(X, From.Y)) ++Changed;
  // The row has 11 pixels, both ends included. Asking for 8 leaves room for a few where the line
  // happens to match what lay beneath.
  EXPECT_GE(Changed, 8) << "the band's top edge";
  EXPECT_EQ(During.pixel(From.X + 5, From.Y + 5), Before.pixel(From.X + 5, From.Y + 5)) << "the band is not filled";
  test::MouseUp(Chart, To);
  EXPECT_FALSE(Chart->Zoomed());
  EXPECT_EQ(test::WindowImage(Chart), Before);
}

// Deleting the first custom axis moves Kept to its place. If scales were given back by position,
// Kept would get 0 to 10 and Added would get 100 to 200.
TEST_F(ChartZoomTest, UndoGivesEachSavedScaleBackToItsOwnAxis) {
  Chart->CustomAxes()->Add()->SetMinMax(0, 10);  // freed below
  TChartAxis* Kept = Chart->CustomAxes()->Add();
  Kept->SetMinMax(100, 200);
  Chart->ZoomPercent(105);  // saves every scale
  // Moves Kept away from its saved limits, so that 100 to 200 can only come from the undo.
  Kept->SetMinMax(300, 400);
  Chart->CustomAxes()->Delete(0);  // Gone
  TChartAxis* Added = Chart->CustomAxes()->Add();
  // This axis was made after the scales were saved, so undo has nothing for it and must leave 5 to
  // 6 alone.
  Added->SetMinMax(5, 6);
  Chart->UndoZoom();
  expectRange(Kept, 100, 200, 0);
  expectRange(Added, 5, 6, 0);
  EXPECT_TRUE(Chart->BottomAxis()->Automatic());
  expectLeftAsStored();
}

TEST_F(ChartZoomTest, ALostCaptureEndsTheDragWithoutZoomOrPan) {
  auto* Other = make<TPanel>(Bounds(610, 10, 50, 50));
  struct Case {
    const char* Name;
    TMouseButton Button;
    bool CancelMode;  // else another window takes the capture
  } Cases[] = {
      {"band, cancel mode", mbLeft, true},
      {"band, capture taken", mbLeft, false},
      {"pan, cancel mode", mbRight, true},
      {"pan, capture taken", mbRight, false},
  };
  Chart->Repaint();
  const QImage Before = test::WindowImage(Chart).copy();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TPoint From = middle(), To = offset(From, 60, 60);
    test::MouseDown(Chart, From, C.Button);
    test::MouseMove(Chart, To);
    if (C.CancelMode)
      Chart->Perform(gdi::WM_CANCELMODE, 0, 0);
    else
      SetCaptureControl(Other);
    Application->ProcessMessages();
    EXPECT_FALSE(Chart->Zoom()->Active());
    EXPECT_FALSE(Chart->Panning()->Active());
    EXPECT_FALSE(Chart->MouseCapture());
    // Takes the capture away from Other before the late mouse events are sent to the chart.
    SetCaptureControl(nullptr);
    TChartAxis* B = Chart->BottomAxis();
    // Read after the loss, not before the drag: a pan has already shifted the axis by then, and
    // what counts is that the late move and release shift it no further.
    const double Min = B->Minimum(), Max = B->Maximum();
    const bool Automatic = B->Automatic();
    test::MouseMove(Chart, offset(To, 30, 30));
    test::MouseUp(Chart, offset(To, 30, 30), C.Button);
    EXPECT_FALSE(Chart->Zoomed());
    EXPECT_EQ(B->Automatic(), Automatic);
    EXPECT_EQ(B->Minimum(), Min);
    EXPECT_EQ(B->Maximum(), Max);
    if (C.Button == mbLeft) { EXPECT_TRUE(Automatic) << "the band zoomed nothing"; }
    Chart->UndoZoom();  // a pan already moved the axes before the loss
    Chart->Repaint();
    EXPECT_EQ(test::WindowImage(Chart), Before);
  }
}

}  // namespace
