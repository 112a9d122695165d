/*
 * Checks the canvas's projection and its drawing target. The projection tests need no window: they
 * change the view options, call project(), and compare screen points with worked values or send
 * them back through the inverse. The target tests follow the buffer through its states: InitWindow
 * creates it and leaves it dirty, ShowImage copies it to the window and makes it clean, and
 * Invalidate makes it dirty again. Reusing or handing out the buffer works in the clean state
 * only.
 */
#include "chartlib/canvas/teecanvas3d.h"

#include "chartlib/canvas/teeshadow.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/controls.h"

#include "tests/chartlib/canvas/canvasfixture.h"

#include <random>

namespace {

// A canvas projecting about the centre (300, 200) of the chart rectangle.
class ProjectionTest : public CanvasTest {
protected:
  // Called again after each change of the options, so that InitWindow and Projection see the new
  // values. The null canvas is enough here because nothing is drawn.
  void project(bool Is3D, TView3DOptions* V = nullptr) {
    C.InitWindow(nullptr, V, clWhite, Is3D, Rect(0, 0, 600, 400));
    C.Projection(0, Rect(0, 0, 600, 400), Rect(0, 0, 600, 400));
  }
  TTeeCanvas3D C;
  TView3DOptions V{nullptr};
};

// Offsets are taken from the centre (300,200). At zoom 50, (310,220) becomes 300 + 10 / 2 = 305
// and 200 + 20 / 2 = 210. Turned by 90 degrees about the vertical, depth 30 becomes 30 pixels to
// the left, giving x = 270.
TEST_F(ProjectionTest, ProjectsByTheView) {
  struct Case {
    const char* Name;
    bool Is3D;
    bool Orthogonal;
    Integer OrthoAngle, Zoom, Rotation, Elevation;
    TPoint3D Point;
    TPoint Expected;
  } const Cases[] = {
      {"flat, any depth", false, true, 45, 100, 345, 345, {12, 34, 999}, {12, 34}},
      {"orthogonal 45", true, true, 45, 100, 345, 345, {300, 200, 10}, {310, 190}},
      {"orthogonal 135 mirrors the shift", true, true, 135, 100, 345, 345, {300, 200, 10}, {290, 190}},
      {"orthogonal 90 shifts one up per depth", true, true, 90, 100, 345, 345, {300, 200, 10}, {310, 190}},
      {"orthogonal, zoom 50", true, true, 45, 50, 345, 345, {310, 220, 0}, {305, 210}},
      {"rotated by nothing", true, false, 45, 100, 0, 0, {123, 45, 67}, {123, 45}},
      {"rotated 90 about the vertical", true, false, 45, 100, 90, 0, {300, 200, 30}, {270, 200}},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Name);
    V.SetOrthogonal(Cs.Orthogonal);
    V.SetOrthoAngle(Cs.OrthoAngle);
    V.SetZoom(Cs.Zoom);
    V.SetRotation(Cs.Rotation);
    V.SetElevation(Cs.Elevation);
    V.SetPerspective(0);
    project(Cs.Is3D, &V);
    EXPECT_EQ(C.Calculate3DPosition(Cs.Point), Cs.Expected);
  }
}

TEST_F(ProjectionTest, ViewOffsetsMoveRotatedAndFlatFloatPoints) {
  V.SetOrthogonal(false);
  V.SetRotation(0);
  V.SetElevation(0);
  V.SetPerspective(0);
  V.SetHorizOffset(7);
  V.SetVertOffset(-3);
  project(true, &V);
  // The offsets are added after the projection: 10 + 7 = 17 and 20 - 3 = 17.
  EXPECT_EQ(C.Calculate3DPosition(10, 20, 30), (TPoint{17, 17}));
  project(false, &V);
  EXPECT_EQ(C.Calculate3DPosition(10, 20, 30), (TPoint{10, 20}));  // the integer flat projection ignores them
  TPointFloat P{10, 20};
  // The float overload changes the point in place and, unlike the integer one, applies the offsets
  // in the flat view too.
  C.Calculate3DPosition(P, 30);
  EXPECT_FLOAT_EQ(P.x, 17);
  EXPECT_FLOAT_EQ(P.y, 17);
}

TEST_F(ProjectionTest, OrthogonalShiftPerDepth) {
  V.SetOrthoAngle(45);
  project(true, &V);
  // The tangent of 45 degrees comes out just below 1 in a double. The comparison is exact, so the
  // value must not be tidied to 1. At 90 degrees, where the tangent has no finite value, the shift
  // is 1.
  EXPECT_EQ(C.IOrthoY(), 0.9999999999999999);
  V.SetOrthoAngle(90);
  project(true, &V);
  EXPECT_EQ(C.IOrthoY(), 1.0);
}

TEST_F(ProjectionTest, OrthogonalInverseRoundTrips) {
  // The fixed seed gives the same points in every run.
  std::mt19937 Random(7);
  std::uniform_int_distribution<int> X(0, 600), Y(0, 400), Z(0, 50);
  for (Integer Zoom : {100, 50}) {
    SCOPED_TRACE(Zoom);
    V.SetZoom(Zoom);
    project(true, &V);
    for (int I = 0; I < 200; ++I) {
      const Integer PX = X(Random), PY = Y(Random), PZ = Z(Random);
      TPoint S = C.Calculate3DPosition(PX, PY, PZ);
      // Replaces the screen point by the chart point. The depth has to be passed in, as one screen
      // point stands for a different chart point at each depth.
      C.Calculate2DPosition(S.X, S.Y, PZ);
      // At zoom 50 two neighbouring chart positions share a pixel, so the way back can be one off;
      // at 100 it is exact.
      const Integer Tolerance = Zoom == 100 ? 0 : 1;
      EXPECT_LE(std::abs(S.X - PX), Tolerance) << PX << "," << PY << "," << PZ;
      EXPECT_LE(std::abs(S.Y - PY), Tolerance) << PX << "," << PY << "," << PZ;
    }
  }
  V.SetZoom(50);
  project(true, &V);
  // The way back from the zoom 50 case: 300 + 5 x 2 = 310 and 200 + 10 x 2 = 220.
  Integer X2 = 305, Y2 = 210;
  C.Calculate2DPosition(X2, Y2, 0);
  EXPECT_EQ((TPoint{X2, Y2}), (TPoint{310, 220}));
}

// Screen points back on their plane at any depth, for rotations whose two
// angles differ, with tilt and with perspective: at most the rounding of
// the two directions off.
TEST_F(ProjectionTest, RotatedInverseRoundTrips) {
  struct Case {
    const char* Name;
    Integer Rotation, Elevation, Tilt, Perspective;
  } Cases[] = {
      {"symmetric angles", 20, 340, 0, 0},
      {"different angles", 345, 330, 0, 0},
      {"tilted", 30, 350, 10, 0},
      {"with perspective", 345, 345, 0, 40},
      {"tilted with perspective", 330, 340, 15, 60},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    V.SetOrthogonal(false);
    V.SetRotation(K.Rotation);
    V.SetElevation(K.Elevation);
    V.SetTilt(K.Tilt);
    V.SetPerspective(K.Perspective);
    project(true, &V);
    // Near and far points on both sides of the centre, at depths 0, 30 and 60.
    for (TPoint3D P : {TPoint3D{100, 50, 0}, TPoint3D{400, 300, 0}, TPoint3D{250, 120, 30}, TPoint3D{500, 20, 60}}) {
      TPoint S = C.Calculate3DPosition(P);
      C.Calculate2DPosition(S.X, S.Y, P.z);
      EXPECT_LE(std::abs(S.X - P.x), 1) << P.x << "," << P.y << "," << P.z;
      EXPECT_LE(std::abs(S.Y - P.y), 1) << P.x << "," << P.y << "," << P.z;
    }
  }
}

TEST_F(ProjectionTest, PerspectiveDivisorOfZeroDoesNotRaise) {
  // the divisor zoom × perspective / 120 / width × depth term + 1 reaches 0
  // for a point far behind the centre
  V.SetOrthogonal(false);
  V.SetRotation(0);
  V.SetElevation(0);
  V.SetPerspective(100);
  V.SetZoom(100);
  C.InitWindow(nullptr, &V, clWhite, true, Rect(0, 0, 120, 100));
  C.Projection(0, Rect(0, 0, 120, 100), Rect(0, 0, 120, 100));
  // strength 100 / 120 / 120 = 1 / 144: the divisor dz / 144 + 1 is 0 at dz = -144
  const TPoint P = C.Calculate3DPosition(60, 50, -144);
  EXPECT_EQ(P, (TPoint{60, 50}));  // on the centre line: 0 / divisor stays 0
  // Off the centre line a nonzero value meets the zero divisor. No particular result is expected,
  // just that neither overload throws.
  EXPECT_NO_THROW(C.Calculate3DPosition(70, 60, -144));
  TPointFloat F{70, 60};
  EXPECT_NO_THROW(C.Calculate3DPosition(F, -144));
}


// --- drawing target ------------------------------------------------------------

class GdiCanvasTest : public CanvasTest {
protected:
  void SetUp() override {
    Window.SetSize(300, 200);
    // The chart fills part of the window: (10,20) to (210,120) makes a buffer of 200 x 100 with
    // its own origin at (0,0).
    C.InitWindow(Window.Canvas(), nullptr, clWhite, false, Rect(10, 20, 210, 120));
  }
  TBitmap Window;
  TTeeCanvas3D C;
};

TEST_F(GdiCanvasTest, BufferIsTheChartsSizeAndShowsAtTheUserCorner) {
  ASSERT_NE(C.Bitmap(), nullptr);
  EXPECT_EQ(C.Bitmap()->Width(), 200);
  EXPECT_EQ(C.Bitmap()->Height(), 100);
  EXPECT_EQ(C.ReferenceCanvas(), C.Bitmap()->Canvas());
  EXPECT_EQ(C.BackMode(), cbmOpaque);
  C.Bitmap()->Canvas()->Brush()->SetColor(clRed);
  C.Bitmap()->Canvas()->FillRect(Rect(0, 0, 200, 100));
  EXPECT_FALSE(C.ReDrawBitmap());  // dirty until shown
  C.ShowImage(Window.Canvas(), Window.Canvas(), Rect(10, 20, 210, 120));
  EXPECT_FALSE(C.Dirty());
  EXPECT_EQ(Window.Canvas()->Pixels(10, 20), clRed);
  // The last pixel is 10 + 200 - 1 = 209 and 20 + 100 - 1 = 119. The column before the chart, x =
  // 9, must stay untouched.
  EXPECT_EQ(Window.Canvas()->Pixels(209, 119), clRed);
  EXPECT_EQ(Window.Canvas()->Pixels(9, 20), clBlack);
  // Once shown, drawing goes to the window until ReDrawBitmap or InitWindow is called.
  EXPECT_EQ(C.ReferenceCanvas(), Window.Canvas());
  EXPECT_TRUE(C.ReDrawBitmap());
}

TEST_F(GdiCanvasTest, RenderToBitmapOnlyForTheWholeCleanBuffer) {
  TBitmap Out;
  TBitmap* P = &Out;
  // Makes the buffer clean, so the first refusal below is due to the size alone; the last one,
  // after Invalidate, is due to the dirty state.
  C.ShowImage(Window.Canvas(), Window.Canvas(), Rect(10, 20, 210, 120));
  EXPECT_FALSE(C.RenderToBitmap(P, Rect(0, 0, 100, 100)));
  EXPECT_EQ(Out.Width(), 0);
  EXPECT_TRUE(C.RenderToBitmap(P, Rect(0, 0, 200, 100)));
  EXPECT_EQ(Out.Width(), 200);
  C.Invalidate();
  EXPECT_FALSE(C.RenderToBitmap(P, Rect(0, 0, 200, 100)));
}

TEST_F(GdiCanvasTest, SwitchingTheBufferOff) {
  // With this flag set, switching the buffer off keeps the bitmap and goes on drawing into it.
  // Without it the bitmap goes, and there is no canvas to draw on until the next InitWindow.
  C.IKeepBitmap = true;
  C.SetUseBuffer(false);
  EXPECT_NE(C.Bitmap(), nullptr);
  EXPECT_EQ(C.ReferenceCanvas(), C.Bitmap()->Canvas());
  C.SetUseBuffer(true);
  C.IKeepBitmap = false;
  C.SetUseBuffer(false);
  EXPECT_EQ(C.Bitmap(), nullptr);
  EXPECT_EQ(C.ReferenceCanvas(), nullptr);
  EXPECT_TRUE(C.Dirty());
  // Without a buffer the chart is drawn straight into the window, so the rectangle comes back with
  // its window coordinates.
  EXPECT_EQ(C.InitWindow(Window.Canvas(), nullptr, clWhite, false, Rect(10, 20, 210, 120)), Rect(10, 20, 210, 120));
  EXPECT_EQ(C.ReferenceCanvas(), Window.Canvas());
}

TEST_F(GdiCanvasTest, CopyToTheCanvasOfAControlWithoutParentDoesNothing) {
  TImage Orphan(nullptr);
  TControlCanvas Dest;
  Dest.SetControl(&Orphan);
  C.CopyBufferTo(0, 0, &Dest);  // would need a device context it cannot have
  EXPECT_FALSE(Dest.HandleAllocated());
}

TEST_F(GdiCanvasTest, SmoothShadowsBlurOntoTheBuffer) {
  C.Bitmap()->Canvas()->Brush()->SetColor(clWhite);
  C.Bitmap()->Canvas()->FillRect(Rect(0, 0, 200, 100));
  TTeeShadow S(nullptr);
  S.SetColor(clBlack);
  S.SetSize(5);
  S.SetTransparency(0);
  S.Draw(&C, Rect(20, 20, 80, 60));
  const TColor Inside = C.Bitmap()->Canvas()->Pixels(50, 45);
  EXPECT_LT(Inside & 0xFF, 0x20);
  EXPECT_EQ(C.Bitmap()->Canvas()->Pixels(150, 90), clWhite);
  // a blurred edge, not the plain shadow's hard one
  const Integer Edge = C.Bitmap()->Canvas()->Pixels(84, 45) & 0xFF;
  EXPECT_GT(Edge, 0x10);
  EXPECT_LT(Edge, 0xF0);
}

}  // namespace
