// The chart dialogs as the X server shows them, driven by real keys: the
// gallery of the standard series types and of the functions, the bitmap
// options with a filter in the preview, the filters editor with its
// histogram and the filter gallery.  The pictures (gallery.png,
// gallery_functions.png, bmpoptions.png, filterseditor.png,
// filtergallery.png) are written into the working folder.
#include "chartlib/canvas/teefilters.h"
#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/editors/editorsunit.h"
#include "chartlib/chart/editors/filterseditor.h"
#include "chartlib/chart/editors/gallerypanel.h"
#include "chartlib/chart/editors/teeexportbmp.h"
#include "chartlib/chart/functions.h"
#include "chartlib/engine/engineunit.h"
#include "platform/ui/controls/pages.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/x11/chartpanelx11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <memory>

namespace {

class EditorsX11Test : public ChartPanelX11Test {
protected:
  static void SetUpTestSuite() {
    ChartPanelX11Test::SetUpTestSuite();
    InitializeUnits({EngineUnit, FunctionsUnit, ChartUnit, ChartEditorsUnit, FiltersUnit});
  }
  // The server's picture of Form, saved as FileName in the working folder.
  static QImage save(TCustomForm* Form, const QString& FileName) {
    EXPECT_TRUE(x11test::waitHandled());
    const QImage Shot = x11test::serverShot(x11test::widgetOf(Form));
    Shot.save(QDir::currentPath() + "/" + FileName);
    return Shot;
  }
  // A 2D bar chart of six values, not shown.
  static TChart* barChart(TComponent* Owner) {
    auto* Chart = new TChart(Owner);
    Chart->SetBounds(0, 0, 400, 250);
    Chart->SetView3D(false);
    Chart->Title()->SetCaption(QStringLiteral("Loans per year"));
    auto* S = new TBarSeries(Owner);
    S->SetParentChart(Chart);
    for (double V : {3.0, 7.0, 5.0, 9.0, 4.0, 6.0}) S->Add(V);
    return Chart;
  }
};

}  // namespace

TEST_F(EditorsX11Test, GalleryFocusFollowsTheArrowKeys) {
  x11test::TXInput Input;
  ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
  auto* Form = new TForm(nullptr);
  const std::unique_ptr<TForm, void (*)(TForm*)> Owned(Form, [](TForm* F) { F->Free(); });
  Form->SetBounds(40, 40, 440, 360);
  auto* Gallery = new TChartGalleryPanel(Form);
  Gallery->SetParent(Form);
  Gallery->SetAlign(alClient);
  Form->Show();
  x11test::waitShown(Form);
  Gallery->CreateGalleryPage(QStringLiteral("Standard"));
  ASSERT_EQ(Gallery->Charts().Count(), 9);
  ASSERT_TRUE(x11test::waitActive(Form)) << "the keys would go elsewhere";
  for (x11test::TKeySym Key : {x11test::SymRight, x11test::SymRight, x11test::SymDown}) {
    Input.Key(Key);
    ASSERT_TRUE(x11test::waitHandled());
  }
  EXPECT_EQ(Gallery->SelectedChart(), Gallery->GetChart(6));
  save(Form, QStringLiteral("gallery.png"));

  Gallery->FunctionsVisible = true;
  Gallery->CreateGalleryPage(String());
  EXPECT_GT(Gallery->Charts().Count(), 9);
  save(Form, QStringLiteral("gallery_functions.png"));
}

TEST_F(EditorsX11Test, BitmapOptionsPreviewTheFilteredChart) {
  auto* Host = new TForm(nullptr);
  const std::unique_ptr<TForm, void (*)(TForm*)> Owned(Host, [](TForm* F) { F->Free(); });
  TBMPExportFormat Format;
  Format.SetPanel(barChart(Host));
  Format.Filters()->Add(TGrayScaleFilter::StaticClass());
  auto* Options = static_cast<TBMPOptions*>(Format.Options());
  Options->SetLeft(60);
  Options->SetTop(60);
  Options->Show();
  x11test::waitShown(Options);
  const QImage Shot = save(Options, QStringLiteral("bmpoptions.png"));
  ASSERT_FALSE(Shot.isNull());
  Options->Hide();
}

TEST_F(EditorsX11Test, FiltersEditorShowsTheHistogramAndTheGallery) {
  auto* Host = new TForm(nullptr);
  const std::unique_ptr<TForm, void (*)(TForm*)> Owned(Host, [](TForm* F) { F->Free(); });
  std::unique_ptr<TBitmap> Picture(barChart(Host)->TeeCreateBitmap());
  TFilterItems Items(nullptr);
  Items.Add(TBrightnessFilter::StaticClass());
  Items.Add(TInvertFilter::StaticClass())->SetEnabled(false);
  auto* Editor = new TFiltersEditor(Host);
  Editor->Picture = Picture.get();
  Editor->FilterItems = &Items;
  Editor->Show();
  x11test::waitShown(Editor);
  Editor->PageControl1->SetActivePage(Editor->TabHistogram);
  Editor->PageControl1Change(nullptr);
  EXPECT_TRUE(Editor->HistogramReady);
  save(Editor, QStringLiteral("filterseditor.png"));

  auto* Gallery = new TFilterGallery(Host);
  Gallery->Sample = Picture.get();
  Gallery->SetPosition(poDesigned);  // its owner is not on screen
  Gallery->SetLeft(40);
  Gallery->SetTop(40);
  Gallery->Show();
  x11test::waitShown(Gallery);
  EXPECT_EQ(Gallery->PageControl1->PageCount(), 2);
  save(Gallery, QStringLiteral("filtergallery.png"));
}
