/*
 * Draws the point symbol of a series on a recording canvas and compares the logged calls, or the
 * pixels of its bitmap, with outlines worked out by hand. Most of this needs no series, so the
 * fixture's pointer has none; the tests of depth and repainting build a pointer on a real series.
 * Sizes are half sizes throughout: they set the outline, the margins asked of the axes and the
 * area in which a click counts.
 */
#include "chartlib/engine/seriespointer.h"

#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/series.h"

#include "tests/chartlib/engine/panelfixture.h"
#include "tests/chartlib/engine/testaxispanel.h"

namespace {

class SeriesPointerTest : public PanelTest {
protected:
  // The symbol drawn flat at (10, 10) with half sizes 4 on a fresh canvas.
  QStringList drawn(TSeriesPointerStyle Style, bool CenterPixel = true) {
    Canvas = std::make_unique<TRecordingCanvas>(40, 40);
    Canvas->LogBrackets = true;
    Pointer.SetCenterPixel(CenterPixel);
    Pointer.PrepareCanvas(Canvas.get(), clRed);
    // PrepareCanvas is needed for pen and brush, but its calls are not part of the outline and are
    // dropped.
    Canvas->Calls.clear();
    Pointer.DrawPointer(Canvas.get(), false, 10, 10, 4, 4, clRed, Style);
    return Canvas->Calls;
  }
  TSeriesPointer Pointer{nullptr};
  std::unique_ptr<TRecordingCanvas> Canvas;
};

TEST_F(SeriesPointerTest, EachStyleDrawsItsOutlineAroundThePoint) {
  // Half size 4 around (10, 10) gives the corners 6 and 14. Rectangle and LineTo leave out their
  // last pixel, so they are given 15 to reach 14, and the second diagonal ends at 5 to reach 6.
  // The hexagon's side corners lie at half the height, 10 - 2 and 10 + 2.
  struct Case {
    TSeriesPointerStyle Style;
    QStringList Calls;
  } Cases[] = {
      {psRectangle, {"Rectangle(6,6,15,15)"}},
      {psCircle, {"Ellipse(6,6,14,14)"}},
      {psTriangle, {"Polygon((6,14),(14,14),(10,6))"}},
      {psDownTriangle, {"Polygon((6,6),(14,6),(10,14))"}},
      {psCross, {"MoveTo(10,6)", "LineTo(10,15)", "MoveTo(6,10)", "LineTo(15,10)"}},
      {psDiagCross, {"MoveTo(6,6)", "LineTo(15,15)", "MoveTo(14,6)", "LineTo(5,15)"}},
      {psDiamond, {"Polygon((6,10),(10,6),(14,10),(10,14))"}},
      {psLeftTriangle, {"Polygon((6,10),(14,14),(14,6))"}},
      {psRightTriangle, {"Polygon((14,10),(6,14),(6,6))"}},
      {psHexagon, {"Polygon((10,6),(14,8),(14,12),(10,14),(6,12),(6,8))"}},
      {psNothing, {}},
      {psVisual, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    EXPECT_EQ(drawn(C.Style), C.Calls);
  }
  // As many calls as the upright and the diagonal cross have together.
  EXPECT_EQ(drawn(psStar).size(), 8);
  // Without centring the left and top edges start one pixel later, at 7, while the right and
  // bottom stay.
  EXPECT_EQ(drawn(psRectangle, false), QStringList{"Rectangle(7,7,15,15)"});
}

TEST_F(SeriesPointerTest, SquareCoversItsPixelsWithOrWithoutCentring) {
  // First and Last are the outermost painted columns on row 10: nine pixels when centred, eight
  // when not. The scan from 4 to 16 also covers the white pixels just outside.
  struct Case {
    bool CenterPixel;
    Integer First, Last;
  } Cases[] = {{true, 6, 14}, {false, 7, 14}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.CenterPixel);
    drawn(psRectangle, C.CenterPixel);
    for (Integer X = 4; X <= 16; ++X) {
      const bool Inside = X >= C.First && X <= C.Last;
      EXPECT_EQ(Canvas->Bitmap.Canvas()->Pixels(X, 10) != clWhite, Inside) << X;
    }
  }
}

TEST_F(SeriesPointerTest, SmallDotIsOnePixelWhateverTheSize) {
  // Neither this size nor the half sizes of 4 that drawn() passes may widen the dot; the four
  // direct neighbours must stay white.
  Pointer.SetSize(9);
  drawn(psSmallDot);
  EXPECT_EQ(Canvas->Bitmap.Canvas()->Pixels(10, 10), clRed);
  for (TPoint P : {TPoint{9, 10}, TPoint{11, 10}, TPoint{10, 9}, TPoint{10, 11}})
    EXPECT_EQ(Canvas->Bitmap.Canvas()->Pixels(P.X, P.Y), clWhite);
}

TEST_F(SeriesPointerTest, OnlyATransparentPointerBlends) {
  EXPECT_TRUE(drawn(psCircle).filter("Blending").isEmpty());
  Pointer.SetTransparency(40);
  const QStringList Calls = drawn(psCircle);
  // The ellipse must lie between the two blending calls, or it would be drawn opaque.
  ASSERT_EQ(Calls.size(), 3);
  EXPECT_TRUE(Calls[0].startsWith("BeginBlending(")) << Calls[0].toStdString();
  EXPECT_EQ(Calls[2], "EndBlending");
}

TEST_F(SeriesPointerTest, SizesStoreAtLeastOneAndFloatSizeRoundsToEven) {
  for (Integer Value : {0, -3}) {
    Pointer.SetHorizSize(Value);
    Pointer.SetVertSize(Value);
    EXPECT_EQ(Pointer.HorizSize(), 1);
    EXPECT_EQ(Pointer.VertSize(), 1);
  }
  // 2.5 is a tie and goes to the even 2, so both half sizes come out as 2, not 3.
  Pointer.SetSizeFloat(2.5);
  Integer H = 0, V = 0;
  Pointer.CalcSizes(H, V);
  EXPECT_EQ(H, 2);
  EXPECT_EQ(V, 2);
}

TEST_F(SeriesPointerTest, MarginsMakeRoomForSymbolAndPen) {
  Pointer.Pen()->SetWidth(3);
  // Margins are passed in and out and raised where too small. Half size 4 and a pen of width 3 ask
  // for 6 at the sides and 5 above and below, so Left grows from 0 while the 9 already in Right is
  // kept.
  Integer Left = 0, Right = 9, Top = 0, Bottom = 0;
  Pointer.CalcHorizMargins(Left, Right);
  Pointer.CalcVerticalMargins(Top, Bottom);
  EXPECT_EQ(Left, 4 + 2);
  EXPECT_EQ(Right, 9) << "margins only grow";
  EXPECT_EQ(Top, 4 + 1);
  EXPECT_EQ(Bottom, 4 + 1);
  Pointer.SetInflateMargins(false);
  Integer None = 0;
  Pointer.CalcHorizMargins(None, None);
  EXPECT_EQ(None, 0);
}

TEST_F(SeriesPointerTest, ClickedTestsTheDrawnOutline) {
  Pointer.SetSize(8);
  // The symbol sits at (20, 20) and spans 12 to 28. At (27, 27) the squared distance is 49 + 49 =
  // 98, beyond the circle's 64. At height 14 the triangle is two pixels below its apex and about
  // one pixel wide to either side, so 20 hits and 13 does not; the down triangle mirrors this at
  // 26.
  struct Case {
    TSeriesPointerStyle Style;
    TPoint P;
    bool Hit;
  } Cases[] = {
      {psRectangle, {20 + 7, 20}, true},     // half size 8: 7 away is in
      {psRectangle, {20 + 8, 20}, false},    // 8 away is out
      {psCircle, {20 + 7, 20 + 7}, false},   // outside the ellipse's curve
      {psArrow, {23, 21}, true},             // the head, which points down
      {psArrow, {23, 14}, false},            // beside the shaft
      {psTriangle, {20, 14}, true},          // below the apex at the top
      {psTriangle, {13, 14}, false},
      {psDownTriangle, {20, 26}, true},      // above the apex at the bottom
      {psDownTriangle, {13, 26}, false},
      {psNothing, {20, 20}, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << int(C.Style) << " at " << C.P.X << "," << C.P.Y);
    EXPECT_EQ(Pointer.Clicked(C.Style, C.P, 20, 20), C.Hit);
  }
}

TEST_F(SeriesPointerTest, SolidsIn3DSpanTheSeriesDepth) {
  auto* Series = new TChartSeries(Form);
  // With no depth of its own the symbol fills the series from StartZ to EndZ. A Depth of 2 reaches
  // that far to both sides of MiddleZ, 15 - 2 = 13 and 15 + 2 = 17.
  Series->StartZ = 10;
  Series->MiddleZ = 15;
  Series->EndZ = 20;
  TSeriesPointer P(Series);
  TRecordingCanvas C(40, 40);
  C.Log3D = true;
  P.DrawPointer(&C, true, 10, 10, 4, 4, clRed, psRectangle);
  EXPECT_EQ(C.CallsOf("Cube"), QStringList{"Cube(6,14,6,14,10,20)"});
  P.SetDepth(2);
  C.Calls.clear();
  P.DrawPointer(&C, true, 10, 10, 4, 4, clRed, psRectangle);
  EXPECT_EQ(C.CallsOf("Cube"), QStringList{"Cube(6,14,6,14,13,17)"}) << "Depth sits around the middle";
}

TEST_F(SeriesPointerTest, DrawingNeverRepaintsTheChart) {
  auto* Chart = new TTestAxisPanel(Form);
  auto* Series = new TChartSeries(Form);
  Chart->AddSeries(Series);
  TSeriesPointer P(Series);
  TRecordingCanvas C(40, 40);
  // Adding the series may already have asked for a repaint, so counting starts here. A repaint
  // requested while drawing would lead to another drawing, and so on.
  Chart->Repaints = 0;
  for (TSeriesPointerStyle Style : {psRectangle, psCircle, psHexagon, psArrow})
    P.DrawPointer(&C, false, 10, 10, 4, 4, clRed, Style);
  EXPECT_EQ(Chart->Repaints, 0);
}

TEST_F(SeriesPointerTest, AssignCopiesLookButNotCentring) {
  TSeriesPointer Source(nullptr);
  Source.SetStyle(psDiamond);
  Source.SetHorizSize(7);
  Source.SetCenterPixel(false);
  Source.Shadow()->SetVisible(true);
  Pointer.Emboss();
  Pointer.Assign(&Source);
  // The look follows the source, but the centring stays true although the source has it off.
  EXPECT_EQ(Pointer.Style(), psDiamond);
  EXPECT_EQ(Pointer.HorizSize(), 7);
  EXPECT_TRUE(Pointer.CenterPixel());
  EXPECT_TRUE(Pointer.Shadow()->Visible());
  Pointer.Assign(&Source);
  // Its shadow is not touched, so it does not exist and Assign frees the target's. The check below
  // then gets a new one, hidden by default.
  TSeriesPointer Plain(nullptr);
  Pointer.Assign(&Plain);
  EXPECT_FALSE(Pointer.Shadow()->Visible()) << "a source without a shadow frees ours";
}

}  // namespace
