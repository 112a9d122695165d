/*
 * Drives the filter editor form with simulated clicks, drags and scripted dialogs, then checks
 * what the form shows against the filter collection it edits. The fixture supplies small
 * solid-colour bitmaps and an empty collection, and hands both to the editor before showing it.
 * The list box, the collection and the preview bitmap have to stay in step, so the tests change
 * one and read the others. Dialogs opened by a button are answered by a script queued before the
 * click. Further tests reach the editor through the gallery, through the bitmap export options and
 * embedded in a host panel.
 */
#include "chartlib/chart/editors/filterseditor.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teefilters.h"
#include "chartlib/chart/editors/gallerypanel.h"
#include "chartlib/chart/editors/teeexportbmp.h"
#include "chartlib/canvas/teecontrols.h"
#include "chartlib/chart/fastlineseries.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/checklst.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/pages.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/splitter.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/chart/editors/exportfixture.h"


using namespace gdi;

namespace {

// The editor works on raw pointers to a picture and to Items, which it does not receive ownership
// of here. A test that frees its editor does so while both still exist.
class FiltersEditorTest : public ExportTest {
protected:
  static void SetUpTestSuite() {
    ExportTest::SetUpTestSuite();
    InitializeUnits({FiltersUnit});
  }
  void SetUp() override {
    ExportTest::SetUp();
    Items = std::make_unique<TFilterItems>(nullptr);
  }
  void TearDown() override {
    Items.reset();
    ExportTest::TearDown();
  }
  // A shown, non-modal editor on Picture and Items.
  TFiltersEditor* editor(TGraphic* Picture) {
    // The picture and the collection are set before Show, because the tests expect the list, the
    // selection and the preview to be filled as soon as this returns.
    auto* E = new TFiltersEditor(Form);
    E->Picture = Picture;
    E->FilterItems = Items.get();
    E->Show();
    return E;
  }
  // A Width x 1 bitmap of Format, every pixel Color.
  static std::unique_ptr<TBitmap> solid(TPixelFormat Format, TColor Color, Integer Width) {
    // One row makes the arithmetic simple: a bitmap of width 5 holds exactly five pixels, so one
    // colour level must be counted five times.
    auto B = std::make_unique<TBitmap>();
    B->SetPixelFormat(Format);
    B->SetSize(Width, 1);
    B->Canvas()->Brush()->SetColor(Color);
    B->Canvas()->FillRect(TRect(0, 0, Width, 1));
    return B;
  }
  // The series hold one point per channel level, 0 to 255, so the level serves as the index of its
  // count.
  static double count(TFastLineSeries* S, Integer Value) { return S->YValues()->GetValue(Value); }
  static TPoint centre(TControl* C) { return {C->Width() / 2, C->Height() / 2}; }

  std::unique_ptr<TFilterItems> Items;
};

}  // namespace

TEST_F(FiltersEditorTest, TheHistogramCountsEachChannel) {
  // The 24-bit picture has no alpha channel and the 32-bit one has, which decides whether Series4
  // is active.
  struct Case {
    TPixelFormat Format;
    bool Alpha;
  } Cases[] = {{pf24bit, false}, {pf32bit, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Format));
    auto Picture = solid(C.Format, clRed, 5);
    TFiltersEditor* E = editor(Picture.get());
    // At this point the histogram sheet is not the active one, so a change of the filters must
    // leave the series empty.
    E->FiltersChanged(nullptr);
    EXPECT_EQ(E->Series1->Count(), 0) << "counted only while its sheet shows";
    E->PageControl1->SetActivePage(E->TabHistogram);
    E->PageControl1Change(nullptr);
    EXPECT_EQ(E->Series4->Active(), C.Alpha);
    for (TFastLineSeries* S : {E->Series1, E->Series2, E->Series3}) EXPECT_EQ(S->Count(), 256);
    // Pure red is 255, 0, 0. All five pixels therefore land at level 255 in Series1 and at level 0
    // in Series2 and Series3, and the opposite ends stay at zero.
    EXPECT_EQ(count(E->Series1, 255), 5);
    EXPECT_EQ(count(E->Series1, 0), 0);
    EXPECT_EQ(count(E->Series2, 0), 5);
    EXPECT_EQ(count(E->Series3, 0), 5);
    EXPECT_EQ(count(E->Series3, 255), 0);
    // Freed inside the loop because Picture dies at the end of each pass and the editor still
    // points at it.
    E->Free();
  }
}

TEST_F(FiltersEditorTest, ButtonsDeleteMoveAndSwitchFilters) {
  auto Picture = solid(pf24bit, clRed, 8);
  // Three different classes, at indexes 0, 1 and 2, so that a later ClassType check tells which
  // filter stands where.
  for (TClass C : {TGrayScaleFilter::StaticClass(), TInvertFilter::StaticClass(), TFlipFilter::StaticClass()})
    Items->Add(C);
  TFiltersEditor* E = editor(Picture.get());
  ASSERT_EQ(E->Filters->Items()->Count(), 3);
  // Showing the editor selects the first filter. It has nothing above it, hence Up is disabled
  // while Down is enabled.
  EXPECT_EQ(E->Filters->ItemIndex(), 0);
  EXPECT_FALSE(E->BMoveUp->Enabled());
  EXPECT_TRUE(E->BMoveDown->Enabled());
  EXPECT_TRUE(E->PageProps->Visible());

  // Down moves both the list item and the filter in the collection.
  test::Click(E->BMoveDown, centre(E->BMoveDown));
  // The selection travels with the moved filter, from 0 to 1, so a further click would move the
  // same filter again.
  EXPECT_EQ(E->Filters->ItemIndex(), 1);
  EXPECT_EQ(Items->Items(0)->ClassType(), TInvertFilter::StaticClass());
  EXPECT_EQ(Items->Items(1)->ClassType(), TGrayScaleFilter::StaticClass());
  // Each list entry carries a pointer to its filter. If only one side were moved, the entry would
  // refer to a different filter from the one at its index.
  EXPECT_EQ(E->Filters->Items()->Objects(1), Items->Items(1));

  // Deleting the last selects the new last; deleting the only one hides
  // the settings.
  E->Filters->SetItemIndex(2);
  // The click handler is called by hand so that the editor takes up the index just set from code.
  E->FiltersClick(nullptr);
  test::Click(E->BDelete, centre(E->BDelete));
  // Removing index 2 of three leaves indexes 0 and 1. The selection falls back to 1, which is now
  // the last, so Down has to be disabled.
  EXPECT_EQ(Items->Count(), 2);
  EXPECT_EQ(E->Filters->ItemIndex(), 1);
  EXPECT_FALSE(E->BMoveDown->Enabled());
  // Two more deletions take the count from 2 to 0. The second works without a new selection,
  // because the first leaves the remaining filter selected.
  test::Click(E->BDelete, centre(E->BDelete));
  test::Click(E->BDelete, centre(E->BDelete));
  EXPECT_EQ(Items->Count(), 0);
  EXPECT_EQ(E->Filters->ItemIndex(), -1);
  EXPECT_FALSE(E->PageProps->Visible());
  // Hiding the page is not enough: the controls built for the deleted filter must be gone as well.
  EXPECT_EQ(E->Properties->ControlCount(), 0);
  EXPECT_FALSE(E->BDelete->Enabled());
  E->Free();
}

TEST_F(FiltersEditorTest, TheSplitterSharesTheListsRoomWithTheSettings) {
  auto Picture = solid(pf24bit, clRed, 8);
  Items->Add(TInvertFilter::StaticClass());
  TFiltersEditor* E = editor(Picture.get());
  ASSERT_TRUE(E->PageProps->Visible());
  EXPECT_EQ(E->Splitter2->Top() + E->Splitter2->Height(), E->PageProps->Top()) << "just above the settings";
  // The heights are taken before the drag, so the test depends on the change and not on the form's
  // initial layout.
  const Integer Pages = E->PageProps->Height(), List = E->Filters->Height();
  // The points are relative to the splitter. Moving from y = 1 to y = -29 drags it up by 30
  // pixels, which the settings gain and the list loses, leaving their sum unchanged.
  test::MouseDown(E->Splitter2, {20, 1});
  test::MouseMove(E->Splitter2, {20, 1 - 30});
  test::MouseUp(E->Splitter2, {20, 1 - 30});
  EXPECT_EQ(E->PageProps->Height(), Pages + 30);
  EXPECT_EQ(E->Filters->Height(), List - 30);
  E->Free();
}

TEST_F(FiltersEditorTest, TheCheckSwitchesTheFilterAndThePreviewFollows) {
  auto Picture = solid(pf24bit, clRed, 8);
  Items->Add(TInvertFilter::StaticClass());
  TFiltersEditor* E = editor(Picture.get());
  std::vector<TObject*> Changes;
  // Attached after the editor is shown, so the vector holds just the notifications sent from here
  // on.
  E->Changed = TNotifyEvent([&](TObject* Sender) { Changes.push_back(Sender); });
  ASSERT_NE(E->IBitmap, nullptr);
  // Red is 255, 0, 0 and its inverse 0, 255, 255 is aqua. The preview is already filtered when the
  // editor opens.
  EXPECT_EQ(E->IBitmap->Canvas()->Pixels(0, 0), clAqua) << "inverted red";
  E->Filters->SetChecked(0, false);
  // As with the selection, the handler is run by hand after the check is changed from code. It
  // must disable the filter and rebuild the preview, which returns to plain red.
  E->FiltersClickCheck(nullptr);
  EXPECT_FALSE(Items->Items(0)->Enabled());
  EXPECT_EQ(E->IBitmap->Canvas()->Pixels(0, 0), clRed);
  ASSERT_FALSE(Changes.empty());
  // Listeners get the editor as the sender, not the check list that caused the change.
  EXPECT_EQ(Changes.back(), E);
  E->Free();
}

TEST_F(FiltersEditorTest, TheGalleryShowsEveryFilterOnTwoSheetsAndAddsTheChosenOne) {
  auto Picture = solid(pf24bit, clRed, 16);
  TFiltersEditor* E = editor(Picture.get());
  // The steps are queued first, since the click on Add does not return until the modal gallery has
  // been answered.
  test::ModalScript Script;
  std::vector<Integer> Sheets;
  Script.Then([&](TModalRequest& Request) {
    auto* G = dynamic_cast<TFilterGallery*>(Request.Form);
    ASSERT_NE(G, nullptr);
    // Collects the sample count of each gallery panel in sheet order. The result {17, 8} read
    // after the click means 25 filters, split over two sheets.
    for (Integer I = 0; I < G->PageControl1->PageCount(); ++I)
      for (Integer J = 0; J < G->PageControl1->Pages(I)->ControlCount(); ++J)
        if (auto* P = dynamic_cast<TChartGalleryPanel*>(G->PageControl1->Pages(I)->Controls(J)))
          Sheets.push_back(P->Charts().Count());
    EXPECT_EQ(G->PageControl1->Pages(1)->Caption(), QStringLiteral("Extended"));
    TChartGalleryPanel* P = G->ChartGalleryPanel1;
    EXPECT_TRUE(G->BOK->Enabled()) << "the first sample is focused";
    // A sample carries its own filter as the first one on its back image, so the class chosen by
    // the double click can be compared with it. The script sets no modal result itself.
    test::DblClick(P->GetChart(2), centre(P->GetChart(2)));
    EXPECT_EQ(G->SelectedFilter, P->GetChart(2)->BackImage()->Filters()->Items(0)->ClassType());
  });
  test::Click(E->BAdd, centre(E->BAdd));
  EXPECT_EQ(Sheets, (std::vector<Integer>{17, 8}));
  ASSERT_EQ(Items->Count(), 1);
  EXPECT_EQ(E->Filters->Items()->Count(), 1);
  EXPECT_TRUE(E->Filters->Checked(0));
  EXPECT_EQ(E->Filters->ItemIndex(), 0);

  // Cancelled, nothing is added.
  Script.Answer(mrCancel);
  test::Click(E->BAdd, centre(E->BAdd));
  EXPECT_EQ(Items->Count(), 1);
  E->Free();
}

TEST_F(FiltersEditorTest, TheGallerysSamplesShowALargePictureAtTheirOwnSize) {
  // The picture is twice as wide as high and far larger than a sample. It lives on the stack and
  // is borrowed by the gallery, which is freed before it goes away.
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(1200, 600);
  auto* G = new TFilterGallery(Form);
  G->Sample = &Picture;
  G->Show();
  TChartGalleryPanel* P = G->ChartGalleryPanel1;
  ASSERT_GT(P->Charts().Count(), 0);
  for (TGalleryChart* C : P->Charts()) {
    TGraphic* Shown = C->BackImage()->Graphic();
    ASSERT_NE(Shown, nullptr);
    // A sample's picture must fit its column, yet not shrink to a speck. Whole-pixel heights
    // explain the tolerance of 1: a width of 95 gives a height of 47 or 48, and twice that is 94
    // or 96.
    EXPECT_LE(Shown->Width(), P->Width() / P->NumCols());
    EXPECT_GT(Shown->Width(), 50);
    EXPECT_NEAR(Shown->Width(), 2 * Shown->Height(), 1) << "the picture's proportions";
  }
  G->Free();
}

TEST_F(FiltersEditorTest, TheBitmapOptionsFiltersButtonEditsTheFormatsFilters) {
  TTeeExportFormat* Format = new TBMPExportFormat();
  const std::unique_ptr<TTeeExportFormat> Owned(Format);
  Format->SetPanel(Chart);
  auto* Bmp = static_cast<TBMPExportFormat*>(Format);
  auto* Options = static_cast<TBMPOptions*>(Bmp->Options());
  Options->Show();
  test::ModalScript Script;
  // Adds a filter straight to the collection the editor was given and accepts. The filter must
  // then turn up in the format's own Filters.
  Script.Then([&](TModalRequest& Request) {
    auto* E = dynamic_cast<TFiltersEditor*>(Request.Form);
    ASSERT_NE(E, nullptr);
    E->FilterItems->Add(TGrayScaleFilter::StaticClass());
    Request.Form->SetModalResult(mrOk);
  });
  test::Click(Options->Button1, centre(Options->Button1));
  ASSERT_EQ(Bmp->Filters()->Count(), 1);
  // The preview shows the grey picture: the bars' colour is gone.
  auto* Preview = dynamic_cast<TBitmap*>(Options->ImageFiltered1->Picture()->Graphic());
  ASSERT_NE(Preview, nullptr);
  // Every seventh pixel in both directions is enough to meet the bars. Grey means equal red, green
  // and blue, and the assertion stops at the first coloured pixel.
  for (Integer X = 0; X < Preview->Width(); X += 7)
    for (Integer Y = 0; Y < Preview->Height(); Y += 7) {
      const TColor C = Preview->Canvas()->Pixels(X, Y);
      ASSERT_TRUE(GetRValue(C) == GetGValue(C) && GetGValue(C) == GetBValue(C)) << X << "," << Y;
    }
}

TEST_F(FiltersEditorTest, EmbeddedTheEditorEditsThePicturesFiltersAndRegion) {
  TTeePicture Picture;
  auto Bitmap = solid(pf24bit, clRed, 8);
  Picture.Assign(Bitmap.get());
  Picture.Filters()->Add(TInvertFilter::StaticClass());
  auto* Host = make<TPanel>(Bounds(0, 0, 390, 290));
  Form->Show();
  TFiltersEditor* E = TFiltersEditor::InsertForm(&Picture, Host);
  EXPECT_EQ(E->Parent(), Host);
  EXPECT_FALSE(E->BOK->Visible());
  // The editor works on the picture's own collection, not on a copy, so an edit reaches the
  // picture without an OK button.
  EXPECT_EQ(E->FilterItems, Picture.Filters());
  ASSERT_EQ(E->Filters->ItemIndex(), 0);

  // The region's edits write the selected filter's region once the
  // selection is shown.
  E->UDLeft->SetPosition(2);
  E->UDWidth->SetPosition(3);
  const TFilterRegion* Region = Picture.Filters()->Items(0)->Region();
  EXPECT_EQ(Region->Left, 2);
  EXPECT_EQ(Region->Width, 3);
  EXPECT_EQ(E->IBitmap->Canvas()->Pixels(1, 0), clRed) << "left of the region";
  EXPECT_EQ(E->IBitmap->Canvas()->Pixels(2, 0), clAqua) << "inside the region";
  EXPECT_EQ(E->IBitmap->Canvas()->Pixels(6, 0), clRed) << "right of the region";
}
