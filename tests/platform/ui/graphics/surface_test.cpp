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

// Images made under a pixel reserve: each of a page or more takes whole pages
// of it, one after another, and shows the same pixels as one made without.
class SurfaceReserveTest : public ::testing::Test {
protected:
  static constexpr std::size_t Page = 4096;
  static constexpr std::size_t ReserveBytes = 64 * Page;

  void SetUp() override { ReservePixelMemory(ReserveBytes); }
  void TearDown() override { ReservePixelMemory(0); }

  // A surface grown from a 4 x 3 inked image to Width x Height, made.
  static std::shared_ptr<TSurface> grown(int Width, int Height) {
    auto Surface = inked(4, 3);
    Surface->ResizeImageLater(Width, Height, Fill);
    Surface->Image();
    return Surface;
  }
};

TEST_F(SurfaceReserveTest, ImagesTakeWholePagesInTheOrderTheyAreMade) {
  struct Case {
    const char* Name;
    QSize Size;
    std::size_t PagesTaken;
  };
  const Case Cases[] = {
      {"under a page: from the heap", {16, 16}, 0},
      {"one page exactly", {32, 32}, 1},
      {"a row past a page", {32, 33}, 2},
      {"ten pages less a little", {100, 100}, 10},
      {"more than is left: from the heap", {400, 400}, 0},
  };
  std::vector<std::shared_ptr<TSurface>> Kept;
  const uchar* NextSlice = nullptr;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::size_t Before = PixelReserveLeft();
    Kept.push_back(grown(C.Size.width(), C.Size.height()));
    const QImage& Image = Kept.back()->Image();
    EXPECT_EQ(Before - PixelReserveLeft(), C.PagesTaken * Page);
    if (C.PagesTaken > 0) {
      if (NextSlice) {
        EXPECT_EQ(Image.constBits(), NextSlice) << "right after the last slice";
      }
      NextSlice = Image.constBits() + C.PagesTaken * Page;
    }
    std::vector<std::string> Expected(std::size_t(C.Size.height()), std::string(std::size_t(C.Size.width()), '.'));
    for (int Y = 0; Y < 3; ++Y) Expected[std::size_t(Y)].replace(0, 4, "iiii");
    EXPECT_EQ(picture(Image), Expected) << "kept and filled as without a reserve";
  }
}

TEST_F(SurfaceReserveTest, AFreedImageLeavesTheReserveAsItWas) {
  grown(64, 64).reset();
  const std::size_t Left = PixelReserveLeft();
  EXPECT_EQ(Left, ReserveBytes - 4 * Page);
  const auto Next = grown(64, 64);
  EXPECT_EQ(PixelReserveLeft(), Left - 4 * Page) << "the freed pages went back to the system, not to the reserve";
  EXPECT_EQ(picture(Next->Image())[5], std::string(64, '.'));
}

TEST_F(SurfaceReserveTest, NoReserveAfterAZeroOne) {
  ReservePixelMemory(0);
  EXPECT_EQ(PixelReserveLeft(), 0u);
  EXPECT_EQ(picture(grown(64, 64)->Image())[0], "iiii" + std::string(60, '.'));
}

}  // namespace
