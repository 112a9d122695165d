#include "platform/ui/graphics/alphafill.h"

#include "tests/platform/ui/graphics/surfacefixture.h"

namespace {

using namespace gdi;

RECT rectOf(const QRect& R) { return RECT{R.left(), R.top(), R.right() + 1, R.bottom() + 1}; }

class BlendFillRectTest : public SurfaceTest {
 public:
  // A surface of Format whose channels run through all 256 values.
  static QImage patterned(int Width, int Height, QImage::Format Format) {
    QImage Image(Width, Height, QImage::Format_ARGB32);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        Image.setPixel(X, Y, qRgba((X * 7 + Y * 13) & 0xFF, (X * 29 + Y * 3) & 0xFF, (X + Y * 17) & 0xFF,
                                   (X * 5 + Y * 11) & 0xFF));
    return Image.convertToFormat(Format);
  }

  HDC surfaceDC(const QImage& Image) {
    auto S = std::make_shared<TSurface>(Image);
    Surfaces.push_back(S);
    DCs.push_back(CreateSurfaceDC(S));
    return DCs.back();
  }

  // The DC state every case draws under: a window origin and a clip with a
  // hole, both in logical coordinates.
  struct TState {
    POINT Origin{0, 0};
    QRect Clip;  // empty: none
    QRect Hole;  // empty: none
  };
  static void apply(HDC DC, const TState& State) {
    SetWindowOrgEx(DC, State.Origin.X, State.Origin.Y, nullptr);
    if (!State.Clip.isEmpty()) {
      const RECT C = rectOf(State.Clip);
      IntersectClipRect(DC, C.Left, C.Top, C.Right, C.Bottom);
    }
    if (!State.Hole.isEmpty()) {
      const RECT H = rectOf(State.Hole);
      ExcludeClipRect(DC, H.Left, H.Top, H.Right, H.Bottom);
    }
  }

  // The way a translucent fill was drawn before: the area saved to a 32-bit
  // image with alpha, filled opaquely, and the copy blended back with
  // AlphaBlend.
  void savedFillBlended(HDC DC, const RECT& R, COLORREF Color, BYTE Alpha) {
    const int W = R.Right - R.Left, H = R.Bottom - R.Top;
    const HDC Copy = surfaceDC(QImage(W, H, QImage::Format_ARGB32));
    BitBlt(Copy, 0, 0, W, H, DC, R.Left, R.Top, SRCCOPY);
    HBRUSH Brush = CreateSolidBrush(Color);
    FillRect(DC, R, Brush);
    AlphaBlend(DC, R.Left, R.Top, W, H, Copy, 0, 0, W, H, BLENDFUNCTION{AC_SRC_OVER, 0, Alpha, 0});
    DeleteObject(Brush);
  }

  std::vector<std::shared_ptr<TSurface>> Surfaces;
};

TEST_F(BlendFillRectTest, GivesThePixelsOfASavedCopyBlendedBackOverAnOpaqueFill) {
  struct Case {
    const char* Name;
    QImage::Format Format;
    QRect Fill;  // logical
    COLORREF Color;
    BYTE Alpha;
    TState State;
  } const Cases[] = {
      {"32-bit, half", QImage::Format_RGB32, QRect(3, 2, 40, 30), RGB(128, 128, 128), 127, {}},
      {"32-bit, light", QImage::Format_RGB32, QRect(0, 0, 48, 40), RGB(255, 0, 90), 230, {}},
      {"32-bit, nearly opaque", QImage::Format_RGB32, QRect(10, 5, 20, 20), RGB(1, 254, 77), 1, {}},
      {"alpha channel blended with 255", QImage::Format_ARGB32, QRect(2, 2, 44, 36), RGB(10, 200, 30), 100, {}},
      {"24-bit", QImage::Format_BGR888, QRect(5, 4, 37, 33), RGB(200, 50, 0), 64, {}},
      {"clip with a hole", QImage::Format_RGB32, QRect(0, 0, 48, 40), RGB(0, 0, 0), 191,
       {{0, 0}, QRect(4, 4, 36, 30), QRect(10, 10, 8, 6)}},
      {"window origin", QImage::Format_RGB32, QRect(12, 9, 30, 25), RGB(90, 90, 250), 160,
       {{8, 6}, QRect(10, 8, 40, 30), {}}},
      {"partly off the surface", QImage::Format_RGB32, QRect(-5, 30, 60, 20), RGB(255, 255, 255), 50, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QImage Start = patterned(48, 40, C.Format);
    const HDC Direct = surfaceDC(Start);
    TSurface& Got = *Surfaces.back();
    const HDC Saved = surfaceDC(Start);
    TSurface& Want = *Surfaces.back();
    apply(Direct, C.State);
    apply(Saved, C.State);
    // the copy saved is the part on the surface, as a caller saving it clamps it
    const QRect OnSurface = Start.rect().translated(C.State.Origin.X, C.State.Origin.Y) & C.Fill;
    ASSERT_TRUE(BlendFillRect(Direct, rectOf(C.Fill), C.Color, C.Alpha));
    savedFillBlended(Saved, rectOf(OnSurface), C.Color, C.Alpha);
    ASSERT_EQ(Got.Image().format(), C.Format);
    EXPECT_NE(Got.Image(), Start);
    EXPECT_EQ(Got.Image(), Want.Image());
  }
}

TEST_F(BlendFillRectTest, RefusesWhatOnlyASavedCopyCanDoAndLeavesThePixels) {
  struct Case {
    const char* Name;
    std::function<HDC(BlendFillRectTest&)> Make;
  } const Cases[] = {
      {"indexed pixels",
       [](BlendFillRectTest& T) { return T.surfaceDC(patterned(20, 20, QImage::Format_Indexed8)); }},
      {"rotated mapping",
       [](BlendFillRectTest& T) {
         const HDC DC = T.surfaceDC(patterned(20, 20, QImage::Format_RGB32));
         SetGraphicsMode(DC, GM_ADVANCED);
         const XFORM Turn{0.8f, 0.6f, -0.6f, 0.8f, 0, 0};
         SetWorldTransform(DC, &Turn);
         return DC;
       }},
      {"recording surface",
       [](BlendFillRectTest& T) {
         const HDC DC = T.surfaceDC(patterned(20, 20, QImage::Format_RGB32));
         T.Surfaces.back()->Recording = true;
         return DC;
       }},
      {"palette device",
       [](BlendFillRectTest& T) {
         const HDC DC = T.surfaceDC(patterned(20, 20, QImage::Format_RGB32));
         T.Surfaces.back()->NearestColor = [](COLORREF C) { return C & 0xF0F0F0; };
         return DC;
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const HDC DC = C.Make(*this);
    const QImage Before = Surfaces.back()->Image().copy();
    EXPECT_FALSE(BlendFillRect(DC, RECT{2, 2, 15, 15}, RGB(255, 0, 0), 100));
    EXPECT_EQ(Surfaces.back()->Image(), Before);
  }
  EXPECT_FALSE(BlendFillRect(nullptr, RECT{0, 0, 1, 1}, 0, 0));
}

}  // namespace
