/*
 * Exercises GDI path brackets: drawing calls between BeginPath and EndPath collect an outline,
 * which is later filled, stroked, widened, or turned into a clip or region. Most tests compare
 * painted pixels, read back with ink(), against a direct drawing of the same shape or a known
 * rectangle. Others cover calls made in the wrong state, saving and restoring a DC, and the text
 * log of a recording surface.
 */
#include "platform/ui/graphics/paths.h"

#include "platform/rtl/modules.h"
#include "platform/ui/graphics/regions.h"

#include "tests/platform/ui/graphics/gdicolors.h"
#include "tests/platform/ui/graphics/surfacefixture.h"

#include <QRegion>
#include <functional>

using namespace gdi;

namespace {

using TShapeCall = std::function<void(HDC DC)>;

class PathsTest : public SurfaceTest {
 protected:
  // The pixels Draw paints on a fresh surface with a null pen and a red brush.
  QRegion shapePixels(const TShapeCall& Draw) {
    // Each call gets its own surface, so two results can be compared without pixels from an
    // earlier drawing.
    HDC DC = makeSurface(60, 60);
    SelectObject(DC, GetStockObject(NULL_PEN));
    use(DC, CreateSolidBrush(Red));
    Draw(DC);
    return ink();
  }
  bool hasClip(HDC DC) {
    // GetClipRgn copies into an existing region, so an empty one is created to receive it. It
    // returns 1 only when a clip is set; 0 means none and -1 an error.
    HRGN R = CreateRectRgn(0, 0, 0, 0);
    const bool Result = GetClipRgn(DC, R) == 1;
    DeleteObject(R);
    return Result;
  }
  // The pixels FillPath paints when Draw makes the path.
  QRegion filledPath(const TShapeCall& Draw) {
    // Going through shapePixels gives the path the same pen and brush as the direct drawing, so
    // only the route to the pixels differs.
    return shapePixels([&](HDC DC) {
      BeginPath(DC);
      Draw(DC);
      EndPath(DC);
      FillPath(DC);
    });
  }
};

TEST_F(PathsTest, FilledPathCoversThePixelsTheShapeFills) {
  struct Case {
    const char* Name;
    TShapeCall Draw;
  } const Cases[] = {
      {"rectangle", [](HDC DC) { Rectangle(DC, 5, 7, 40, 30); }},
      {"ellipse", [](HDC DC) { Ellipse(DC, 5, 7, 41, 33); }},
      {"pie", [](HDC DC) { Pie(DC, 5, 5, 50, 50, 50, 27, 27, 5); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QRegion Shape = shapePixels(C.Draw);
    // Without this, two empty regions would compare equal and the test would pass with nothing
    // drawn.
    EXPECT_FALSE(Shape.isEmpty());
    EXPECT_EQ(filledPath(C.Draw), Shape);
  }
}

TEST_F(PathsTest, DrawingInsideTheBracketPaintsNothing) {
  HDC DC = makeSurface(40, 40);
  use(DC, CreateSolidBrush(Red));
  BeginPath(DC);
  MoveToEx(DC, 2, 2, nullptr);
  LineTo(DC, 30, 30);
  Rectangle(DC, 5, 5, 20, 20);
  const POINT Triangle[] = {{1, 1}, {20, 1}, {1, 20}};
  Polygon(DC, Triangle, 3);
  const String Text = QStringLiteral("Ab");
  TextOutW(DC, 3, 3, Text.constData(), 2);
  // Lines, shapes and text must all be held back until the closed path is stroked below.
  EXPECT_TRUE(ink().isEmpty());
  EXPECT_TRUE(EndPath(DC));
  EXPECT_TRUE(StrokePath(DC));
  EXPECT_FALSE(ink().isEmpty());
}

TEST_F(PathsTest, WidenedPathFilledEqualsTheStroke) {
  auto Outline = [](HDC DC) {
    const POINT Corner[] = {{10, 45}, {28, 12}, {50, 45}};
    Polyline(DC, Corner, 3);
  };
  auto WithPen = [&](HDC DC) {
    const LOGBRUSH B{BS_SOLID, Black, 0};
    use(DC, ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 5, &B, 0, nullptr));
  };
  HDC Stroked = makeSurface(60, 60);
  WithPen(Stroked);
  Outline(Stroked);
  // ink() takes no DC, so the stroke is saved before the next surface is made.
  const QRegion Stroke = ink();

  HDC Widened = makeSurface(60, 60);
  WithPen(Widened);
  use(Widened, CreateSolidBrush(Black));
  BeginPath(Widened);
  Outline(Widened);
  EndPath(Widened);
  // WidenPath replaces the path with the outline of its stroke, using the pen selected at that
  // moment. The 5-wide pen must therefore stay selected until this call, and the null pen can only
  // follow it.
  ASSERT_TRUE(WidenPath(Widened));
  SelectObject(Widened, GetStockObject(NULL_PEN));
  FillPath(Widened);
  EXPECT_FALSE(Stroke.isEmpty());
  EXPECT_EQ(ink(), Stroke);
}

// Path consumers need a closed path: they fail with no bracket, while one is still open, and after
// AbortPath has discarded it.
TEST_F(PathsTest, CallsOutsideABracketFailAndChangeNothing) {
  HDC DC = makeSurface(20, 20);
  use(DC, CreateSolidBrush(Red));
  EXPECT_FALSE(EndPath(DC));
  EXPECT_FALSE(CloseFigure(DC));
  EXPECT_FALSE(StrokePath(DC));
  EXPECT_FALSE(FillPath(DC));
  EXPECT_FALSE(WidenPath(DC));
  EXPECT_FALSE(SelectClipPath(DC, RGN_COPY));
  EXPECT_EQ(PathToRegion(DC), nullptr);
  BeginPath(DC);
  Rectangle(DC, 2, 2, 10, 10);
  EXPECT_FALSE(FillPath(DC));  // still open
  EXPECT_TRUE(AbortPath(DC));
  EXPECT_FALSE(FillPath(DC));
  EXPECT_TRUE(ink().isEmpty());
  EXPECT_FALSE(hasClip(DC));
}

TEST_F(PathsTest, BadDCRefusesTheBracketWithInvalidHandle) {
  // Clears any older error, so the code checked below must come from BeginPath.
  SetLastError(0);
  EXPECT_FALSE(BeginPath(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(PathsTest, SavedStateKeepsThePathAcrossAClipPath) {
  HDC DC = makeSurface(40, 40);
  use(DC, CreateSolidBrush(Red));
  BeginPath(DC);
  Rectangle(DC, 10, 10, 30, 30);
  EndPath(DC);
  // SelectClipPath uses up the path, so the state is saved while the DC still holds it.
  const int Saved = SaveDC(DC);
  ASSERT_TRUE(SelectClipPath(DC, RGN_COPY));
  RECT Box;
  GetClipBox(DC, &Box);
  // The rectangle's right and bottom edges are exclusive, so its outline runs from 10 to 29, not
  // 30.
  EXPECT_EQ(Box, (RECT{10, 10, 29, 29}));
  RestoreDC(DC, Saved);
  EXPECT_FALSE(hasClip(DC));
  // the path came back with the saved state
  EXPECT_TRUE(StrokeAndFillPath(DC));
  // This point is well inside the outline, so it shows the fill and not just the stroke.
  EXPECT_TRUE(inked(20, 20));
}

TEST_F(PathsTest, PathToRegionAnswersTheInterior) {
  HDC DC = makeSurface(40, 40);
  BeginPath(DC);
  Rectangle(DC, 4, 6, 14, 20);
  EndPath(DC);
  HRGN R = PathToRegion(DC);
  ASSERT_NE(R, nullptr);
  Owned.push_back(R);
  // The outline spans 4 to 13 across and 6 to 19 down. QRegion takes width and height, hence 9 by
  // 13.
  EXPECT_EQ(RegionOf(R), QRegion(4, 6, 9, 13));
}

TEST_F(PathsTest, PathCallsAreRecorded) {
  auto Recording = TSurface::MakeRecording(40, 40);
  HDC DC = CreateSurfaceDC(Recording);
  DCs.push_back(DC);
  Recording->Recording = true;
  BeginPath(DC);
  MoveToEx(DC, 1, 1, nullptr);
  LineTo(DC, 9, 9);
  CloseFigure(DC);
  EndPath(DC);
  StrokePath(DC);
  const QStringList& Calls = Recording->RecordedCalls;
  // Six calls leave five entries: MoveToEx adds none, and its position shows up as the start point
  // in LineTo(1,1,9,9). The assertion stops the test before the indexing below could run past the
  // list.
  ASSERT_EQ(Calls.size(), 5);
  EXPECT_TRUE(Calls[0].startsWith("BeginPath()"));
  EXPECT_TRUE(Calls[1].startsWith("LineTo(1,1,9,9)"));
  EXPECT_TRUE(Calls[2].startsWith("CloseFigure()"));
  EXPECT_TRUE(Calls[3].startsWith("EndPath()"));
  EXPECT_TRUE(Calls[4].startsWith("StrokePath()"));
}

}  // namespace
