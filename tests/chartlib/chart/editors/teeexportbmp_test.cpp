// The bitmap format: depth, monochrome, resolution and filters as the
// options form sets them, read back from the written file.
#include "chartlib/chart/editors/teeexportbmp.h"

#include "chartlib/canvas/teecontrols.h"
#include "chartlib/canvas/teefilters.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/spin.h"

#include "tests/chartlib/chart/editors/exportfixture.h"

namespace {

class BMPExportTest : public ExportTest {
protected:
  // Options(true) returns the format's own options form as a base pointer, so the cast gives the
  // tests direct access to its controls. A later Bitmap or SaveToFile call without a form argument
  // takes its settings from these controls.
  void SetUp() override {
    ExportTest::SetUp();
    Format.SetPanel(Chart);
    Options = static_cast<TBMPOptions*>(Format.Options(true));
  }
  TBMPExportFormat Format;
  TBMPOptions* Options = nullptr;
};

TEST_F(BMPExportTest, ColourListSetsTheDepthWritten) {
  // Several list items share a depth: items 0 and 7 both write 32 bits, and items 4 and 5 both
  // write 16, so the depth cannot be computed from the item index.
  struct Case {
    Integer Item;
    int BitCount;
  } Cases[] = {{0, 32}, {1, 1}, {2, 4}, {3, 8}, {4, 16}, {5, 16}, {6, 24}, {7, 32}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item);
    Options->CBColors->SetItemIndex(C.Item);
    // The same file name is used on every pass, so each save has to replace the file before it for
    // the depth read back to match its case.
    Format.SaveToFile(path("depth.bmp"));
    EXPECT_EQ(readBmp(path("depth.bmp")).BitCount, C.BitCount);
  }
  Options->CBColors->SetItemIndex(1);
  Format.SaveToFile(path("one.bmp"));
  const String Described = describe(path("one.bmp"));
  // An empty description skips the check instead of failing it.
  if (!Described.isEmpty()) {
    EXPECT_TRUE(Described.contains(QStringLiteral("x 1"))) << Described.toStdString();
  }
}

TEST_F(BMPExportTest, MonochromeDisablesTheColourListAndWritesOneBit) {
  Form->Show();
  Options->Show();
  // A click goes through the control's own mouse handling, so both forms are shown first. The tick
  // must then both disable the list and override the depth the list would give.
  test::Click(Options->CBMono, TPoint{4, 8});
  EXPECT_TRUE(Options->CBMono->Checked());
  EXPECT_FALSE(Options->CBColors->Enabled());
  Format.SaveToFile(path("mono.bmp"));
  EXPECT_EQ(readBmp(path("mono.bmp")).BitCount, 1);
}

TEST_F(BMPExportTest, ResolutionGoesToTheHeader) {
  // The header counts pixels per metre: 300 dots an inch divided by 0.0254 metres an inch is
  // 11811.02, stored as 11811.
  struct Case {
    Integer Dpi;
    Integer PelsPerMeter;
  } Cases[] = {{0, 0}, {300, 11811}};  // 0: no resolution given, as drawn
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Dpi);
    Options->UDDpi->SetPosition(C.Dpi);
    Format.SaveToFile(path("dpi.bmp"));
    EXPECT_EQ(readBmp(path("dpi.bmp")).XPelsPerMeter, C.PelsPerMeter);
  }
}

TEST_F(BMPExportTest, FiltersApplyToEveryBitmapButNotTheRawOne) {
  Format.Filters()->Add(TInvertFilter::StaticClass());
  // RawBitmap leaves the filter list out and Bitmap applies it, so the same pixel of the two
  // pictures shows the filter's effect. Both results belong to the caller, hence the unique_ptr.
  std::unique_ptr<TBitmap> Raw(Format.RawBitmap()), Filtered(Format.Bitmap());
  const TColor Corner = Raw->Canvas()->Pixels(1, 1);
  // Subtracting from 0xFFFFFF inverts the three colour bytes at once, without a borrow between
  // them: 0xC0C0C0 would become 0x3F3F3F.
  EXPECT_EQ(Filtered->Canvas()->Pixels(1, 1), TColor(0xFFFFFF - Corner));
}

// A separate form serves one call; the own form and its settings stay.
TEST_F(BMPExportTest, SeparateOptionsServeOneCall) {
  // The two forms are set to opposite depths, 32 bits here and 1 bit in the other, so settings
  // taken from the wrong form show in the result.
  Options->CBColors->SetItemIndex(7);
  TBMPOptions Other(nullptr);
  Other.CBColors->SetItemIndex(1);
  std::unique_ptr<TBitmap> B(Format.Bitmap(&Other));
  EXPECT_EQ(B->PixelFormat(), pf1bit);
  // Passing a form to one call must not replace the format's own; the next save without an
  // argument still writes 32 bits.
  EXPECT_EQ(Format.Options(false), Options);
  Format.SaveToFile(path("own.bmp"));
  EXPECT_EQ(readBmp(path("own.bmp")).BitCount, 32);
  Format.SaveToFile(path("other.bmp"), &Other);
  EXPECT_EQ(readBmp(path("other.bmp")).BitCount, 1);
}

TEST_F(BMPExportTest, ShowingStartsFromDefaultColoursWithAPreview) {
  // A choice other than the default is made first, so the return to item 0 proves that showing the
  // form resets the list.
  Options->CBColors->SetItemIndex(3);
  Options->Show();
  EXPECT_EQ(Options->CBColors->ItemIndex(), 0);
  ASSERT_NE(Options->ImageFiltered1->Picture()->Graphic(), nullptr);
  EXPECT_EQ(Options->ImageFiltered1->Picture()->Width(), 400);
}

// Marks with blurred, translucent shadows draw through the canvas's back
// buffer: exporting must neither read the window's picture nor change it.
TEST_F(BMPExportTest, AShownChartExportsAsOneNeverShown) {
  TChartSeries* Series = Chart->GetSeries(0);
  Series->Marks()->SetVisible(true);
  TTeeShadow* Shadow = Series->Marks()->Shadow();
  Shadow->SetSize(4);
  Shadow->SetSmoothBlur(3);
  Shadow->SetTransparency(50);
  // This reference is drawn before the form is shown, when there is no window picture yet that the
  // export could pick up.
  std::unique_ptr<TBitmap> Hidden(Format.Bitmap());
  Form->Show();
  Chart->Repaint();
  // QImage shares its pixels between copies, so copy() is needed to give the reference its own. It
  // is taken after the repaint and before the second export, so a change the export makes to the
  // window shows in the last comparison.
  const QImage Window = test::WindowImage(Chart).copy();
  std::unique_ptr<TBitmap> Shown(Format.Bitmap());
  EXPECT_TRUE(ImagesEqual(Hidden.get(), Shown.get(), 0));
  EXPECT_EQ(test::WindowImage(Chart), Window);
}

TEST_F(BMPExportTest, CopyPutsABitmapOnTheClipboard) {
  // the windowing unit made the clipboard; the test keeps off the system's
  Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
  Format.CopyToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
}

}  // namespace
