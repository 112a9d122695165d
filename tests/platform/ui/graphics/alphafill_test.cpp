/*
 * Checks the paint blend of a device context, which makes shapes translucent while they are drawn,
 * against a slower reference: save the pixels, paint opaquely, blend the saved copy back. Both
 * ways start from the same patterned surface and must end in identical images. Further tests cover
 * how the blend ends, through zero or RestoreDC, and the surfaces that refuse it, where painting
 * must stay opaque.
 */
#include "platform/ui/graphics/alphafill.h"

#include "tests/platform/ui/graphics/surfacefixture.h"

#include <functional>

namespace {

using namespace gdi;

// Makes use public because the case lambdas call it through a PaintBlendTest reference.
class PaintBlendTest : public SurfaceTest {
 public:
  using SurfaceTest::use;

  // A surface of Format whose channels run through all 256 values.
  static QImage patterned(int Width, int Height, QImage::Format Format) {
    // The factors differ per channel and the mask wraps the sums: at X = 40, Y = 0 red is 280 &
    // 255 = 24. Neighbouring pixels therefore differ, and a blend that reads the wrong pixel shows
    // up.
    QImage Image(Width, Height, QImage::Format_ARGB32);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        Image.setPixel(X, Y, qRgba((X * 7 + Y * 13) & 0xFF, (X * 29 + Y * 3) & 0xFF, (X + Y * 17) & 0xFF,
                                   (X * 5 + Y * 11) & 0xFF));
    return Image.convertToFormat(Format);
  }

  HDC surfaceDC(const QImage& Image) {
    // Surfaces keeps shared ownership, so an earlier surface stays readable after a later call has
    // redirected Surface.
    Surfaces.push_back(std::make_shared<TSurface>(Image));
    Surface = Surfaces.back();  // what pixel() reads
    DCs.push_back(CreateSurfaceDC(Surfaces.back()));
    return DCs.back();
  }

  // The way a translucent shape was drawn before: the surface saved to a
  // 32-bit image, the shape painted opaquely, the copy blended back with
  // AlphaBlend.  Logical coordinates start at Origin.
  void savedPaintBlended(HDC DC, const std::function<void(HDC)>& Paint, BYTE Alpha, POINT Origin, int W, int H) {
    QImage Saved(W, H, QImage::Format_RGB32);
    auto SavedSurface = std::make_shared<TSurface>(Saved);
    const HDC Copy = CreateSurfaceDC(SavedSurface);
    // Must come before Paint, which overwrites the pixels. The copy fills the whole image, so
    // Saved needs no initial contents.
    BitBlt(Copy, 0, 0, W, H, DC, Origin.X, Origin.Y, SRCCOPY);
    Paint(DC);
    // Alpha weighs the old pixels, not the new paint: 1 is nearly opaque and 255 would leave the
    // surface unchanged. With old 0, new 255 and Alpha 64 the result is 255 * 191 / 255 = 191.
    AlphaBlend(DC, Origin.X, Origin.Y, W, H, Copy, 0, 0, W, H, BLENDFUNCTION{AC_SRC_OVER, 0, Alpha, 0});
    DeleteDC(Copy);
  }

  std::vector<std::shared_ptr<TSurface>> Surfaces;
};

TEST_F(PaintBlendTest, GivesThePixelsOfASavedCopyBlendedBackOverOpaquePainting) {
  constexpr int W = 48, H = 40;
  struct Case {
    const char* Name;
    QImage::Format Format;
    BYTE Alpha;
    std::function<void(PaintBlendTest&, HDC)> Paint;
    POINT Origin{0, 0};
    QRect Clip{}, Hole{};  // logical; empty: none
  } const Cases[] = {
      {"rectangle, half", QImage::Format_RGB32, 127,
       [](PaintBlendTest& T, HDC DC) {
         HBRUSH B = CreateSolidBrush(RGB(128, 128, 128));
         FillRect(DC, RECT{3, 2, 43, 32}, B);
         DeleteObject(B);
       }},
      {"rectangle on 24 bits, nearly opaque", QImage::Format_BGR888, 1,
       [](PaintBlendTest& T, HDC DC) {
         HBRUSH B = CreateSolidBrush(RGB(1, 254, 77));
         // Reaches past the left, right and bottom edges of the 48 by 40 surface, so the blend
         // also has to cope with clipped spans.
         FillRect(DC, RECT{-5, 30, 60, 50}, B);
         DeleteObject(B);
       }},
      {"rounded rectangle, wide pen of the brush's colour", QImage::Format_RGB32, 127,
       [](PaintBlendTest& T, HDC DC) {
         // The wide outline overlaps the filled area. The reference blends a pixel once however
         // often it was painted, so blending outline and fill one after the other would give a
         // different result there.
         T.use(DC, CreatePen(PS_SOLID, 5, RGB(90, 90, 90)));
         T.use(DC, CreateSolidBrush(RGB(90, 90, 90)));
         RoundRect(DC, 6, 5, 40, 33, 12, 12);
       }},
      {"polygon, thin pen of another colour", QImage::Format_RGB32, 200,
       [](PaintBlendTest& T, HDC DC) {
         T.use(DC, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
         T.use(DC, CreateSolidBrush(RGB(0, 0, 200)));
         const POINT P[] = {{4, 4}, {44, 10}, {30, 36}, {8, 30}};
         Polygon(DC, P, 4);
       }},
      {"ellipse, dashed pen over an opaque background, hatched brush", QImage::Format_RGB32, 64,
       [](PaintBlendTest& T, HDC DC) {
         T.use(DC, CreatePen(PS_DASH, 1, RGB(0, 0, 0)));
         T.use(DC, CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0)));
         SetBkMode(DC, OPAQUE);
         SetBkColor(DC, RGB(250, 250, 0));
         Ellipse(DC, 3, 3, 45, 37);
       }},
      {"line of a raster operation reading the pixels", QImage::Format_RGB32, 160,
       [](PaintBlendTest& T, HDC DC) {
         T.use(DC, CreatePen(PS_SOLID, 3, RGB(0x55, 0xAA, 0xF0)));
         // The XOR must combine the pen with the original pixels and the outcome is blended
         // afterwards, as happens in the reference.
         SetROP2(DC, R2_XORPEN);
         MoveToEx(DC, 0, 0, nullptr);
         LineTo(DC, 47, 39);
       }},
      {"clip with a hole, window origin", QImage::Format_RGB32, 191,
       [](PaintBlendTest& T, HDC DC) {
         HBRUSH B = CreateSolidBrush(RGB(0, 0, 0));
         FillRect(DC, RECT{8, 6, 56, 46}, B);
         DeleteObject(B);
       },
       {8, 6}, QRect(12, 10, 36, 30), QRect(18, 16, 8, 6)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QImage Start = patterned(W, H, C.Format);
    TSurface* Results[2];
    // Way 0 uses the blend under test, way 1 the saved copy. Origin and clip are set the same for
    // both.
    for (int Way = 0; Way < 2; ++Way) {
      const HDC DC = surfaceDC(Start);
      // The raw pointer stays valid because Surfaces holds the object, even when the vector grows.
      Results[Way] = Surfaces.back().get();
      // With the origin at (8, 6) the last case's rectangle from (8, 6) to (56, 46) covers exactly
      // the 48 by 40 surface, and its hole from (18, 16) lands at device (10, 10).
      SetWindowOrgEx(DC, C.Origin.X, C.Origin.Y, nullptr);
      // QRect's right() and bottom() are the last pixel inside, while the clip calls take
      // exclusive edges, hence the + 1 here and for the hole.
      if (!C.Clip.isEmpty())
        IntersectClipRect(DC, C.Clip.left(), C.Clip.top(), C.Clip.right() + 1, C.Clip.bottom() + 1);
      if (!C.Hole.isEmpty())
        ExcludeClipRect(DC, C.Hole.left(), C.Hole.top(), C.Hole.right() + 1, C.Hole.bottom() + 1);
      auto Paint = [&](HDC D) { C.Paint(*this, D); };
      if (Way == 0) {
        ASSERT_TRUE(SetDCPaintBlend(DC, C.Alpha));
        Paint(DC);
        ASSERT_TRUE(SetDCPaintBlend(DC, 0));
      } else {
        savedPaintBlended(DC, Paint, C.Alpha, C.Origin, W, H);
      }
    }
    const QImage& Got = Results[0]->Image();
    ASSERT_EQ(Got.format(), C.Format);
    // Without this, two ways that both painted nothing would pass as equal.
    EXPECT_NE(Got, Start);
    EXPECT_EQ(Got, Results[1]->Image());
  }
}

TEST_F(PaintBlendTest, PaintsOpaquelyAgainAtZeroAndAfterRestoreDC) {
  const HDC DC = surfaceDC(patterned(10, 10, QImage::Format_RGB32));
  use(DC, CreateSolidBrush(RGB(255, 0, 0)));
  // Saved before the blend is set, so RestoreDC has to bring back the state without one.
  const int Saved = SaveDC(DC);
  ASSERT_TRUE(SetDCPaintBlend(DC, 128));
  EXPECT_EQ(GetDCPaintBlend(DC), 128);
  // Covers pixels 2 to 4; the outline takes the rim, which leaves (3, 3) as the one filled pixel
  // to test.
  Rectangle(DC, 2, 2, 5, 5);
  EXPECT_NE(pixel(3, 3), RGB(255, 0, 0));
  RestoreDC(DC, Saved);
  EXPECT_EQ(GetDCPaintBlend(DC), 0);
  Rectangle(DC, 6, 6, 9, 9);
  EXPECT_EQ(pixel(7, 7), RGB(255, 0, 0));
}

TEST_F(PaintBlendTest, RefusedWhereTheBlendCannotReadThePixels) {
  struct Case {
    const char* Name;
    std::function<void(TSurface&)> Make;
  } const Cases[] = {
      {"recording surface", [](TSurface& S) { S.Recording = true; }},
      {"palette device", [](TSurface& S) { S.NearestColor = [](COLORREF C) { return C & 0xF0F0F0; }; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const HDC DC = surfaceDC(patterned(20, 20, QImage::Format_RGB32));
    // Changed after the DC exists but before the blend is requested, so the refusal depends on the
    // surface's state at that call.
    C.Make(*Surfaces.back());
    EXPECT_FALSE(SetDCPaintBlend(DC, 100));
    EXPECT_EQ(GetDCPaintBlend(DC), 0) << "a refused blend leaves none";
    use(DC, CreateSolidBrush(RGB(255, 0, 0)));
    // Both obstacles are removed before painting, so the pixel can be read back plainly. The
    // palette function would otherwise turn red 255 into 240.
    Surfaces.back()->Recording = false;
    Surfaces.back()->NearestColor = nullptr;
    Rectangle(DC, 2, 2, 5, 5);
    EXPECT_EQ(pixel(3, 3), RGB(255, 0, 0)) << "painted opaquely";
  }
  const HDC NoPixels = CreateSurfaceDC(TSurface::MakeRecording(10, 10));
  DCs.push_back(NoPixels);
  EXPECT_FALSE(SetDCPaintBlend(NoPixels, 100));
  // Switching the blend off succeeds even on a surface without pixels, since nothing has to be
  // read; a null DC is refused even then.
  EXPECT_TRUE(SetDCPaintBlend(NoPixels, 0));
  EXPECT_FALSE(SetDCPaintBlend(nullptr, 0));
  EXPECT_EQ(GetDCPaintBlend(nullptr), 0);
}

}  // namespace
