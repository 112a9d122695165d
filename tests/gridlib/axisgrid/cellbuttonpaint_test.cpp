// The button painter of the grids: direct and faded painting, clipping, and
// the shared alpha bitmap given back when drawing raises.
#include "gridlib/axisgrid/cellbuttonpaint.h"

#include "gridlib/base/alphabitmap.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

namespace {

// An image list whose drawing fails.
class TFailingImageList : public TImageList {
  RTL_CLASS(TFailingImageList, TImageList)
public:
  using TImageList::TImageList;
  // Raises from inside the image drawing, so the exception leaves the button painter after
  // painting has begun.
  void DoDraw(int, TCanvas*, int, int, gdi::UINT, bool) override { throw Exception(QStringLiteral("draw failed")); }
};

// Each test paints one button on the 100 by 60 white Image through paint() and then reads the
// pixels back, either against an expected bitmap or by counting.
class CellButtonPaintTest : public AxisGridFixture {
protected:
  void SetUp() override {
    AxisGridFixture::SetUp();
    Form->Show();
    Image.SetSize(100, 60);
    clear();
  }
  void TearDown() override {
    // The alpha bitmap is shared state outside the fixture, so it is freed here and not carried
    // into the next test.
    FreeCacheAlphaBitmapEh();
    AxisGridFixture::TearDown();
  }
  void clear() {
    Image.Canvas()->Brush()->SetColor(clWhite);
    Image.Canvas()->FillRect(TRect(0, 0, 100, 60));
  }
  void paint(const TRect& Button, const TRect& Clip, Integer Transparency, TColor Color = clNone,
             TEditButtonStyleEh Style = ebsDropDownEh, TCustomImageList* Images = nullptr) {
    // Transparency runs from 0, painted directly, to 100, where nothing of the button shows.
    PaintAxisBarEditButtonEh(Grid, nullptr, Image.Canvas(), Style, Button, Clip, 0, false, false, true, Color, nullptr,
                             Transparency, Images, 0, true, String(), nullptr);
  }
  TBitmap Image;
};

TEST_F(CellButtonPaintTest, OpaqueButtonsPaintAsTheButtonPainter) {
  const TRect Button(10, 10, 27, 27);
  paint(Button, TRect(0, 0, 100, 60), 0);
  // The empty callback leaves a plain white image, the same start as clear() gives, so a
  // difference can only come from the button.
  auto Expected = PainterImage(100, 60, clWhite, [&](gdi::HDC) {});
  PaintButtonControlEh(Expected->Canvas(), Button, clNone, bcsDropDownEh, 0, false, false, true, cbUnchecked);
  EXPECT_TRUE(ImagesEqual(&Image, Expected.get(), 0));
}

TEST_F(CellButtonPaintTest, FullyFadedButtonLeavesThePixels) {
  auto Before = PainterImage(100, 60, clWhite, [&](gdi::HDC) {});
  paint(TRect(10, 10, 27, 27), TRect(0, 0, 100, 60), 100);
  EXPECT_TRUE(ImagesEqual(&Image, Before.get(), 0));
  EXPECT_FALSE(IsCacheAlphaBitmapCapturedEh());
  // partly faded: some change, lighter than the opaque button
  paint(TRect(10, 10, 27, 27), TRect(0, 0, 100, 60), 80);
  EXPECT_FALSE(ImagesEqual(&Image, Before.get(), 0));
  EXPECT_FALSE(IsCacheAlphaBitmapCapturedEh());
}

TEST_F(CellButtonPaintTest, APartlyClippedButtonKeepsInsideAndRestoresTheClip) {
  // Smaller than the bitmap on purpose: a clip that was dropped instead of restored would show as
  // a larger box.
  const TRect Earlier(0, 0, 90, 50);
  gdi::HRGN Saved = SelectClipRectEh(Image.Canvas(), Earlier);
  // The clip ends at 18 inside a button spanning 10 to 27, so columns 10 to 17 are painted and 18
  // to 26 must stay white.
  paint(TRect(10, 10, 27, 27), TRect(0, 0, 18, 60), 0);
  for (int Y = 10; Y < 27; ++Y)
    for (int X = 18; X < 27; ++X) ASSERT_EQ(PixelAt(&Image, X, Y), clWhite) << X << "," << Y;
  // The visible part is 8 columns by 17 rows; if all 136 pixels were white, nothing would have
  // been painted.
  EXPECT_NE(CountPixels(&Image, TRect(10, 10, 18, 27), clWhite), 8 * 17);
  TRect Box;
  gdi::GetClipBox(Image.Canvas()->Handle(), &Box);
  EXPECT_EQ(Box, Earlier);
  RestoreClipRgnEh(Image.Canvas(), Saved);
}

TEST_F(CellButtonPaintTest, AFailingFadedButtonGivesTheSharedBitmapBack) {
  auto* Images = new TFailingImageList(Form);
  Images->SetWidth(8);
  Images->SetHeight(8);
  TBitmap Glyph;
  Glyph.SetSize(8, 8);
  Images->Add(&Glyph, nullptr);
  // A transparency of 80 takes the faded path through the shared bitmap, and the glyph style draws
  // from Images, so the raise comes while that bitmap is in use.
  EXPECT_THROW(paint(TRect(10, 10, 27, 27), TRect(0, 0, 100, 60), 80, clNone, ebsGlyphEh, Images), Exception);
  EXPECT_FALSE(IsCacheAlphaBitmapCapturedEh());
  // A second faded paint must be able to take the same bitmap again.
  EXPECT_NO_THROW(paint(TRect(10, 10, 27, 27), TRect(0, 0, 100, 60), 80));
}

}  // namespace
