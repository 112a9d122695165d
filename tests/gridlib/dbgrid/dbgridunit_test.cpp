/*
 * Checks the state and helpers that the grids share across the unit: shortcut and colour globals,
 * image lists, list items, cell parameter objects, the wait cursor and the path text built for a
 * component. The shared objects live between InitializeDBGridsEh and FinalizeDBGridsEh, and their
 * accessors give null once the latter has run. Because this state outlives a single test, a test
 * that changes the highlight colour, the shared objects or the cursor puts them back before it
 * ends.
 */
#include "gridlib/dbgrid/dbgridunit.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/messages.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

namespace {

using DBGridUnitTest = DBGridFixture;

// The path test expects this class name as literal text, so renaming the class means changing the
// expected strings too.
class TfmMain : public TForm {
  RTL_CLASS(TfmMain, TForm)
public:
  using TForm::TForm;
};

}  // namespace

TEST_F(DBGridUnitTest, StartUpSetsTheBindingsColoursAndImages) {
  struct Case {
    const char* Name;
    TShortCut Value, Expected;
  } Cases[] = {
      {"incremental search", GridIncSearchShortCutEh, TShortCut(scCtrl | 'F')},
      {"next match", GridIncSearchNextShortCutEh, TShortCut(scCtrl | gdi::VK_RETURN)},
      {"prior match", GridIncSearchPriorShortCutEh, TShortCut(scCtrl | scShift | gdi::VK_RETURN)},
      {"value from previous record", GridValueFromPrevRecordShortCutEh, TShortCut(scCtrl | 222)},
      {"find dialog", GridFindDialogShortCutEh, TShortCut(scCtrl | 'F')},
      {"title filter", GridTitleFilterEditShortCutEh, TShortCut(scCtrl | 'T')},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Value, C.Expected) << C.Name;
  EXPECT_EQ(GridIncSearchTimeOutEh, 1500);
  // TColor holds blue, green and red from the high byte down, so 0x5796FD is red FD, green 96 and
  // blue 57, an orange.
  EXPECT_EQ(GridIncSearchHighlightColorEh, 0x5796FD);
  EXPECT_EQ(GridIncSearchHighlightFontColorEh, 0);

  TCustomImageList* Indicators = DBGridIndicatorImagesEh();
  ASSERT_NE(Indicators, nullptr);
  EXPECT_EQ(Indicators->Count(), 7);
  EXPECT_EQ(Indicators->Width(), 6);
  EXPECT_EQ(Indicators->Height(), 11);
  TCustomImageList* Markers = SortMarkerImagesEh();
  ASSERT_NE(Markers, nullptr);
  EXPECT_EQ(Markers->Count(), 5);
  EXPECT_EQ(Markers->Width(), 10);
  EXPECT_EQ(Markers->Height(), 9);
}

TEST_F(DBGridUnitTest, SearchIndicatorIsRebuiltInTheHighlightColour) {
  TCustomImageList* Indicators = DBGridIndicatorImagesEh();
  const TColor Saved = GridIncSearchHighlightColorEh;
  for (TColor Highlight : {TColor(0x00FF00), TColor(0x808000)}) {
    SCOPED_TRACE(Highlight);
    GridIncSearchHighlightColorEh = Highlight;
    RebuildIncSearchIndicatorImageEh();
    // The count stays at 7 because the rebuild replaces an image in the list; the search arrow is
    // the last one, index 6.
    EXPECT_EQ(Indicators->Count(), 7);
    // the arrow's tip column, drawn over white, shows the highlight colour
    // (teal itself would vanish into the mask, so a near teal stands in)
    TBitmap Image;
    Indicators->GetBitmap(6, &Image);
    // Green comes through unchanged. For teal both non-zero channels are one lower: 0x808000
    // becomes 0x7F7F00.
    EXPECT_EQ(Image.Canvas()->Pixels(0, 5), Highlight == 0x808000 ? 0x7F7F00 : Highlight);
  }
  // The colour goes back before the second rebuild, because the rebuild draws the image from the
  // global as it stands at that moment.
  GridIncSearchHighlightColorEh = Saved;
  RebuildIncSearchIndicatorImageEh();
}

TEST_F(DBGridUnitTest, ShutdownFreesTheSharedObjectsAndStartUpMakesThemAgain) {
  // From here until InitializeDBGridsEh the shared styles, images and list items do not exist, so
  // nothing in between may draw or use them.
  FinalizeDBGridsEh();
  EXPECT_EQ(GetDefaultDBGridEhStyle(), nullptr);
  EXPECT_EQ(GetDefaultDBGridEhCenter(), nullptr);
  EXPECT_EQ(DBGridIndicatorImagesEh(), nullptr);
  EXPECT_EQ(SortMarkerImagesEh(), nullptr);
  EXPECT_EQ(DBGridEhCellParamsEh(), nullptr);
  EXPECT_EQ(DBGridEhTextValueCellParamsEh(), nullptr);
  EXPECT_EQ(PopupListboxItemEhLine(), nullptr);
  EXPECT_EQ(PopupListboxItemEhSpec(ptFilterApply), nullptr);
  InitializeDBGridsEh();
  EXPECT_NE(GetDefaultDBGridEhStyle(), nullptr);
  EXPECT_EQ(DBGridIndicatorImagesEh()->Count(), 7);
  // The two parameter objects must be distinct, or filling one would overwrite the other.
  EXPECT_NE(DBGridEhCellParamsEh(), DBGridEhTextValueCellParamsEh());

  // the filter-row list items: one each, none a plain data line but the data item
  EXPECT_EQ(PopupListboxItemEhSort(smUpEh)->SortState(), smUpEh);
  EXPECT_EQ(PopupListboxItemEhSort(smDownEh)->SortState(), smDownEh);
  // The loop covers the item types by ordinal, 0 to 5, so a type added to the enumeration needs a
  // higher bound here.
  for (Integer T = 0; T < 6; ++T) {
    TPopupListboxItemEhSpec* Spec = PopupListboxItemEhSpec(TPopupListboxItemEhSpecType(T));
    EXPECT_EQ(Spec->Type(), TPopupListboxItemEhSpecType(T));
    EXPECT_FALSE(Spec->IsDataItem());
    EXPECT_FALSE(Spec->ItemQuery());
  }
  EXPECT_FALSE(PopupListboxItemEhLine()->IsDataItem());
  EXPECT_FALSE(PopupListboxItemEhLine()->CloseOnExecute(nullptr, 0));
  EXPECT_TRUE(PopupListboxItemEhData()->IsDataItem());
  EXPECT_FALSE(PopupListboxItemEhData()->CloseOnExecute(nullptr, 0));
}

// A form contributes its class name with no dot after it, while other owners contribute their
// names joined by dots. For the grid in the panel this gives "TfmMain", then "Panel1", a dot and
// "dbgrCatalog1".
TEST_F(DBGridUnitTest, ComponentPathSectionGluesTheFormClassToTheNames) {
  auto* Main = new TfmMain(Application);
  auto* Panel = new TComponent(Main);
  Panel->SetName("Panel1");
  auto* InPanel = new TComponent(Panel);
  InPanel->SetName("dbgrCatalog1");
  auto* OnForm = new TComponent(Main);
  // The name may repeat the one in the panel because component names have to be unique only within
  // one owner.
  OnForm->SetName("dbgrCatalog1");
  TComponent Loose(nullptr);
  Loose.SetName("Module1");
  auto* InLoose = new TComponent(&Loose);
  InLoose->SetName("Grid1");
  struct Case {
    const char* Name;
    TComponent* Component;
    const char* Expected;
  } Cases[] = {
      {"nil", nullptr, ""},
      {"a form", Main, "TfmMain"},
      {"owned by the form", OnForm, "TfmMaindbgrCatalog1"},
      {"through a panel", InPanel, "TfmMainPanel1.dbgrCatalog1"},
      {"no form owner", InLoose, "Module1.Grid1"},
  };
  for (const Case& C : Cases) EXPECT_EQ(GetComponentPathSection(C.Component), QString::fromLatin1(C.Expected)) << C.Name;
}

TEST_F(DBGridUnitTest, SwapRectWidthHeightKeepsTheTopLeft) {
  TRect R(10, 20, 110, 50);
  SwapRectWidthHeight(R);
  // The width of 100 and the height of 30 change places: right becomes 10 + 30 = 40 and bottom 20
  // + 100 = 120.
  EXPECT_EQ(R, TRect(10, 20, 40, 120));
}

TEST_F(DBGridUnitTest, NestedWaitCursorRestoresOnTheLastStop) {
  Screen->SetCursor(crHandPoint);
  StartWaitCursorEh();
  StartWaitCursorEh();
  StopWaitCursorEh();
  // One of the two starts is still open, so the hourglass has to stay.
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  StopWaitCursorEh();
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  // The cursor is moved off the hand first, so that an extra stop which restored the saved cursor
  // again would show.
  Screen->SetCursor(crDefault);
  StopWaitCursorEh();  // unbalanced: nothing
  EXPECT_EQ(Screen->Cursor(), crDefault);
}
