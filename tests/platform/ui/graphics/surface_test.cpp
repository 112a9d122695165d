// An image surface resized later: the size at once, the pixels only when
// they are next used, kept where they stayed inside every size asked for.
#include "platform/ui/graphics/surface.h"

#include "tests/platform/ui/graphics/surfacefixture.h"

#include <QColor>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr QRgb Fill = 0xFFFFFFFF;
constexpr QRgb Ink = 0xFF102030;

// A surface of Width x Height drawn with Ink everywhere.
std::shared_ptr<TSurface> inked(int Width, int Height) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Ink);
  return std::make_shared<TSurface>(Image);
}

// The image as rows of 'i' (Ink) and '.' (Fill); '?' for anything else.
std::vector<std::string> picture(const QImage& Image) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < Image.height(); ++Y) {
    std::string Row;
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      Row += P == Ink ? 'i' : P == Fill ? '.' : '?';
    }
    Rows.push_back(Row);
  }
  return Rows;
}

TEST(SurfaceResizeTest, PixelsKeepWhereTheyStayedInsideEverySize) {
  struct Case {
    const char* Name;
    std::vector<QSize> Sizes;  // asked for in turn, from a 4 x 3 inked image
    std::vector<std::string> Expected;
  };
  const Case Cases[] = {
      {"grown", {{6, 4}}, {"iiii..", "iiii..", "iiii..", "......"}},
      {"shrunk", {{2, 2}}, {"ii", "ii"}},
      {"shrunk then grown back", {{2, 2}, {4, 3}}, {"ii..", "ii..", "...."}},
      {"narrower then lower", {{3, 3}, {4, 2}, {5, 3}}, {"iii..", "iii..", "....."}},
      {"the same size", {{4, 3}}, {"iiii", "iiii", "iiii"}},
      {"to nothing and back", {{0, 0}, {2, 1}}, {".."}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Surface = inked(4, 3);
    for (const QSize& Size : C.Sizes) Surface->ResizeImageLater(Size.width(), Size.height(), Fill);
    const QSize Last = C.Sizes.back();
    EXPECT_EQ(QSize(Surface->Width(), Surface->Height()), Last) << "the new size answers at once";
    EXPECT_EQ(picture(Surface->Image()), C.Expected);
  }
}

TEST(SurfaceResizeTest, TheImageIsMadeOnlyWhenItsPixelsAreUsed) {
  const std::function<void(TSurface&)> Uses[] = {
      [](TSurface& S) { S.Image(); },
      [](TSurface& S) { S.DrawingPixels(); },
      [](TSurface& S) { S.Painter(); },
  };
  for (const auto& Use : Uses) {
    const auto Surface = std::make_shared<TSurface>(QImage());
    for (int Width : {100, 300, 200}) Surface->ResizeImageLater(Width, 50, Fill);
    EXPECT_EQ(Surface->MadeSize(), QSize(0, 0)) << "sizes before any use make nothing";
    Use(*Surface);
    EXPECT_EQ(Surface->MadeSize(), QSize(200, 50));
    Surface->EndPainting();
    EXPECT_EQ(picture(Surface->Image()).front(), std::string(200, '.'));
  }
}

// A DC kept across the resize (a control's canvas) draws on the new image.
TEST_F(SurfaceTest, ADCMadeBeforeAResizeDrawsOnTheNewImage) {
  const gdi::HDC DC = makeSurface(4, 4);
  gdi::SetPixel(DC, 1, 1, 0x0000FF);
  Surface->ResizeImageLater(8, 8, Fill);
  gdi::SetPixel(DC, 6, 6, 0x00FF00);
  const QImage& Image = Surface->Image();
  ASSERT_EQ(Image.size(), QSize(8, 8));
  EXPECT_EQ(Image.pixelColor(1, 1), QColor(255, 0, 0)) << "kept";
  EXPECT_EQ(Image.pixelColor(6, 6), QColor(0, 255, 0)) << "drawn after the resize";
  EXPECT_EQ(Image.pixel(5, 1), Fill) << "new";
}

}  // namespace
