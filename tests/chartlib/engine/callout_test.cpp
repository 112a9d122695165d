/*
 * Checks the geometry and drawing of mark callouts and their tails. Tail cases compare the whole
 * seven-point polygon, while callout cases read the calls logged by a recording canvas that the
 * fixture installs in a flat chart. The series links the two, since its YMandatory flag decides
 * which sides an automatic tail may use. Copying and the shift made by length and distance are
 * covered as well.
 */
#include "chartlib/engine/callout.h"

#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/series.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

class CalloutTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    Chart = new TTestAxisPanel(Form);
    Chart->SetView3D(false);
    Canvas = new TRecordingCanvas(100, 100);
    Chart->SetInternalCanvas(Canvas);
    Series = new TChartSeries(Form);
    Chart->AddSeries(Series);
  }
  TTestAxisPanel* Chart = nullptr;
  TRecordingCanvas* Canvas = nullptr;
  TChartSeries* Series = nullptr;
};

using TCalloutPoints = std::array<TPoint, 7>;

// The polygon runs from the top left corner down the left side and round, with three tail points
// inserted on the chosen edge. For the bottom edge of (10,20)-(50,40) these are (26,40), (30,48)
// and (34,40): a base 8 wide and a tip 8 out, even though the point lies 20 away. Near and far
// move the base to one end of the edge, and a custom point replaces the tip only.
TEST_F(CalloutTest, TailSpikeFacesThePointOrFollowsItsSettings) {
  const TRect R(10, 20, 50, 40);
  struct Case {
    const char* What;
    bool YMandatory, AutoAlign, CustomPoint;
    TTailEdge Edge;
    TTailAlign Align;
    TPoint From, To;
    TCalloutPoints Points;
    TTailEdge EdgeAfter;
  } Cases[] = {
      {"mark above its point", true, true, false, tteLeft, ttaFar, {30, 60}, {30, 40},
       {{{10, 20}, {10, 40}, {26, 40}, {30, 48}, {34, 40}, {50, 40}, {50, 20}}}, tteBottom},
      {"mark below its point", true, true, false, tteLeft, ttaFar, {30, 5}, {30, 20},
       {{{10, 20}, {10, 40}, {50, 40}, {50, 20}, {34, 20}, {30, 12}, {26, 20}}}, tteTop},
      {"horizontal series, mark left of its point", false, true, false, tteBottom, ttaNear, {60, 30}, {50, 30},
       {{{10, 20}, {10, 40}, {50, 40}, {50, 34}, {58, 30}, {50, 26}, {50, 20}}}, tteRight},
      {"horizontal series, mark right of its point", false, true, false, tteBottom, ttaNear, {0, 30}, {10, 30},
       {{{10, 20}, {10, 26}, {2, 30}, {10, 34}, {10, 40}, {50, 40}, {50, 20}}}, tteLeft},
      {"near on the bottom edge", true, false, false, tteBottom, ttaNear, {30, 60}, {30, 40},
       {{{10, 20}, {10, 40}, {10, 40}, {14, 48}, {18, 40}, {50, 40}, {50, 20}}}, tteBottom},
      {"far on the right edge", true, false, false, tteRight, ttaFar, {30, 60}, {30, 40},
       {{{10, 20}, {10, 40}, {50, 40}, {50, 40}, {58, 36}, {50, 32}, {50, 20}}}, tteRight},
      {"custom point keeps edge and align", true, true, true, tteLeft, ttaNear, {30, 60}, {30, 40},
       {{{10, 20}, {10, 20}, {0, 0}, {10, 28}, {10, 40}, {50, 40}, {50, 20}}}, tteLeft},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Series->YMandatory = C.YMandatory;
    // A new tail for each row keeps an edge picked in one case from leaking into the next.
    TMarksTail Tail(Series);
    Tail.SetAutoAlign(C.AutoAlign);
    Tail.SetCustomPoint(C.CustomPoint);
    Tail.SetCustomPointPos({0, 0});
    Tail.SetEdge(C.Edge);
    Tail.SetAlign(C.Align);
    EXPECT_EQ(Tail.CalcPolygon(R, C.From, C.To), C.Points);
    // Read after CalcPolygon because automatic alignment stores the edge it picked, as when the
    // first row goes from left to bottom. A custom point switches that off, so the last row keeps
    // left.
    EXPECT_EQ(Tail.Edge(), C.EdgeAfter);
  }
}

TEST_F(CalloutTest, TailCopiesAllButCustomPointAndEdge) {
  TMarksTail Source(Series), Copy(Series);
  Source.SetMargin(3);
  Source.SetWidth(12);
  Source.SetCustomPoint(true);
  Source.SetEdge(tteLeft);
  // The source sits on the left edge, so a bottom edge in the copy shows that its own default was
  // kept.
  Copy.Assign(&Source);
  EXPECT_EQ(Copy.Margin(), 3);
  EXPECT_EQ(Copy.Width(), 12);
  EXPECT_FALSE(Copy.CustomPoint());
  EXPECT_EQ(Copy.Edge(), tteBottom);
}

TEST_F(CalloutTest, LengthAndDistanceLiftMarkAndArrow) {
  TMarksCallout Callout(Series);
  Callout.SetDistance(2);
  TSeriesMarkPosition P;
  P.ArrowFrom = P.ArrowTo = {30, 50};
  P.LeftTop = {20, 41};
  // The default length 8 plus distance 2 lifts the mark and the arrow's far end by 10, from 41 to
  // 31 and from 50 to 40. The near end moves by the distance alone, to 48, which leaves an arrow 8
  // long.
  Callout.ApplyLength(P);
  EXPECT_EQ(P.LeftTop, (TPoint{20, 31}));
  EXPECT_EQ(P.ArrowTo, (TPoint{30, 40}));
  EXPECT_EQ(P.ArrowFrom, (TPoint{30, 48}));
}

// Without a head the arrow is a plain line, and a visible callout adds its symbol around (30,50).
// A solid head replaces both with one polygon: a shaft from x 28 to 32 that widens to 26 to 34 at
// y 42 and ends in the tip at (30,50).
TEST_F(CalloutTest, HeadsAndSymbolFollowTheStyle) {
  struct Case {
    TArrowHeadStyle Head;
    bool Visible;
    QStringList Calls;
    bool ClearBrush;
  } Cases[] = {
      {ahNone, false, {"MoveTo(30,50)", "LineTo(30,20)"}, true},
      {ahNone, true, {"MoveTo(30,50)", "LineTo(30,20)", "Rectangle(26,46,35,55)"}, false},
      {ahSolid, true, {"Polygon((28,20),(32,20),(32,42),(34,42),(30,50),(26,42),(28,42))"}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Head));
    TMarksCallout Callout(Series);
    Callout.Arrow()->SetColor(clBlack);
    Callout.SetArrowHead(C.Head);
    Callout.SetVisible(C.Visible);
    // The canvas is shared by all rows, so the log is emptied just before the call under test.
    Canvas->Calls.clear();
    Callout.DrawCallout(clRed, {30, 50}, {}, {30, 20}, 0);
    EXPECT_EQ(Canvas->Calls, C.Calls);
    EXPECT_EQ(Canvas->Brush()->Style() == bsClear, C.ClearBrush);
  }
  TMarksCallout Line(Series);
  Line.SetArrowHead(ahLine);
  Canvas->Calls.clear();
  Line.DrawCallout(clRed, {30, 50}, {}, {30, 20}, 0);
  EXPECT_TRUE(Canvas->CallsOf("Polygon").isEmpty()) << "a line head is not filled";
  EXPECT_EQ(Canvas->Brush()->Style(), bsClear);
}

TEST_F(CalloutTest, CalloutDefaultsAndCopy) {
  TMarksCallout Callout(Series);
  EXPECT_FALSE(Callout.Visible());
  EXPECT_FALSE(Callout.Draw3D());
  EXPECT_TRUE(Callout.FullGradient());
  EXPECT_EQ(Callout.Color(), clBlack);
  EXPECT_EQ(Callout.Length(), 8);
  TMarksCallout Source(Series);
  Source.SetLength(5);
  Source.SetArrowHead(ahSolid);
  Source.SetArrowHeadSize(12);
  Callout.Assign(&Source);
  EXPECT_EQ(Callout.Length(), 5);
  EXPECT_EQ(Callout.ArrowHead(), ahSolid);
  EXPECT_EQ(Callout.ArrowHeadSize(), 12);
}

}  // namespace
