// Values of a bar: check boxes, stepping, images, editor texts, the
// clipboard, links, line wrapping, right-to-left and the system menu.
#include "gridlib/axisgrid/axisbars.h"

#include "gridlib/axisgrid/axisgridcenter.h"
#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/base/textsearch.h"
#include "platform/db/dbconsts.h"
#include "platform/os/locales.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/menus.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

namespace {

// Rows of S (string), I (integer), F (float), L (Boolean), M (memo).
class AxisBarValuesTest : public AxisGridFixture {
protected:
  AxisBarValuesTest() : AxisGridFixture(MemoryClipboard) {}
  // The single row leaves S empty and I, F and L null; the bare line feed in M is what the memo
  // check in EditingTextsAndKeys relies on.
  void SetUp() override {
    AxisGridFixture::SetUp();
    Rows = new TRowListDataSet(Form);
    Rows->FieldDefs()->Add("S", ftString, 20);
    Rows->FieldDefs()->Add("I", ftInteger);
    Rows->FieldDefs()->Add("F", ftFloat);
    Rows->FieldDefs()->Add("L", ftBoolean);
    Rows->FieldDefs()->Add("M", ftMemo);
    Rows->AppendRow({"", Null(), Null(), Null(), "a\nb"});
    Rows->Open();
    Source->SetDataSet(Rows);
    Grid->SetDataSource(Source);
  }
  // Each call adds a further bar, even over a field that has one, so one field can be seen through
  // bars with different lists.
  TAxisBarEh* barOf(const char* FieldName) { return addBar(FieldName); }
  TField* field(const char* Name) { return Rows->FieldByName(Name); }
  // Writes past the bars and posts, so the dataset has left edit state; a test that expects
  // SetCheckboxState to write calls Edit first.
  void set(const char* Name, const Variant& Value) {
    Rows->Edit();
    field(Name)->SetValue(Value);
    Rows->Post();
  }

  TRowListDataSet* Rows = nullptr;
};

TEST_F(AxisBarValuesTest, CheckBoxStatesReadAndWritten) {
  TAxisBarEh* S = barOf("S");
  S->SetCheckboxes(true);
  // Entry 0 holds the texts for checked and entry 1 those for unchecked, separated by semicolons.
  // Case and the blank after the semicolon do not count, so YES matches. The trailing semicolon of
  // the second entry adds an empty text, which makes an empty field unchecked; maybe fits neither
  // entry and is grayed.
  S->KeyList()->Add("Y; yes");
  S->KeyList()->Add("N;");
  const std::pair<const char*, TCheckBoxState> Texts[] = {
      {"YES", cbChecked}, {"y", cbChecked}, {"", cbUnchecked}, {"maybe", cbGrayed}};
  for (auto [Text, State] : Texts) {
    set("S", Text);
    EXPECT_EQ(S->CheckboxState(), State) << Text;
  }
  Rows->Edit();  // the grid puts the dataset in edit state before a write
  // Of the texts in an entry the first is written: N here, and Y rather than yes below.
  S->SetCheckboxState(cbUnchecked);
  EXPECT_EQ(field("S")->AsString(), "N");
  S->SetCheckboxState(cbChecked);
  EXPECT_EQ(field("S")->AsString(), "Y");

  TAxisBarEh* L = barOf("L");
  L->KeyList()->Add("True");
  L->KeyList()->Add("False");
  set("L", true);
  EXPECT_EQ(L->CheckboxState(), cbChecked) << "read through the key list";
  Rows->Edit();
  L->SetCheckboxState(cbUnchecked);
  EXPECT_FALSE(field("L")->AsBoolean());
  EXPECT_FALSE(field("L")->IsNull());

  TAxisBarEh* I = barOf("I");
  I->SetCheckboxes(true);
  // Without a key list the number 1 is checked, null is grayed and 2 is unchecked, so being
  // nonzero is not enough. Writing grayed stores null again.
  const std::pair<Variant, TCheckBoxState> Numbers[] = {{2, cbUnchecked}, {1.0, cbChecked}, {Null(), cbGrayed}};
  for (const auto& [Value, State] : Numbers) {
    set("I", Value);
    EXPECT_EQ(I->CheckboxState(), State);
  }
  Rows->Edit();
  I->SetCheckboxState(cbChecked);
  EXPECT_EQ(field("I")->AsInteger(), 1);
  I->SetCheckboxState(cbGrayed);
  EXPECT_TRUE(field("I")->IsNull());
}

TEST_F(AxisBarValuesTest, SteppingByBarType) {
  TAxisBarEh* I = barOf("I");
  // From null the first step lands on 0 whatever its size; a step of 5 gives 0 and not 5.
  for (double Step : {1.0, 5.0}) {
    set("I", Null());
    I->SetNextFieldValue(Step);
    EXPECT_EQ(field("I")->Value(), Variant(0)) << Step;
  }

  // Any positive increment steps forward.
  TAxisBarEh* Keys = barOf("S");
  // With a key list the step moves through the keys, and the field holds the key, not the pick
  // text. A step of 2 from a goes one entry on to b; two steps back go to a and then wrap round to
  // c.
  for (const char* K : {"a", "b", "c"}) Keys->KeyList()->Add(K);
  for (const char* P : {"A", "B", "C"}) Keys->PickList()->Add(P);
  set("S", "a");
  Keys->SetNextFieldValue(2);
  EXPECT_EQ(field("S")->AsString(), "b");
  Keys->SetNextFieldValue(-1);
  Keys->SetNextFieldValue(-1);
  EXPECT_EQ(field("S")->AsString(), "c");

  // A second bar over I, so the image list changes the stepping for this bar alone. Four images
  // give the indexes 0 to 3: forward from 3 wraps to 0, back from 0 wraps to 3, and 10, which has
  // no image, steps to 0.
  TAxisBarEh* Images = barOf("I");
  auto* List = new TCustomImageList(Form);
  TBitmap Image;
  Image.SetSize(16, 16);
  for (int N = 0; N < 4; ++N) List->Add(&Image, nullptr);
  Images->SetImageList(List);
  const std::tuple<int, double, int> Cases[] = {{3, 1, 0}, {0, -1, 3}, {10, 1, 0}};
  for (auto [From, Step, To] : Cases) {
    set("I", From);
    Images->SetNextFieldValue(Step);
    EXPECT_EQ(field("I")->AsInteger(), To) << From;
  }

  TAxisBarEh* Picks = barOf("S");
  Picks->PickList()->Add("x");
  Picks->PickList()->Add("y");
  set("S", "y");
  Picks->SetNextFieldValue(1);
  EXPECT_EQ(field("S")->AsString(), "x");

  // A step the handler takes over writes nothing; a paste still does.
  Picks->OnUpdateData = TColCellUpdateDataEventEh(
      [](TObject*, String&, Variant&, bool&, bool& Handled) { Handled = true; });
  Picks->SetNextFieldValue(1);
  Picks->SetCheckboxState(cbChecked);
  EXPECT_EQ(field("S")->AsString(), "x");
  Clipboard()->SetAsText("pasted");
  Picks->PasteValueFromClipboard();
  EXPECT_EQ(field("S")->AsString(), "pasted");
}

TEST_F(AxisBarValuesTest, ImageIndexAndPickListSearch) {
  TAxisBarEh* S = barOf("S");
  S->SetNotInKeyListIndex(7);
  S->PickList()->Add("p");
  S->PickList()->Add("q");
  set("S", "q");
  // The pick list gives the index while the key list is empty, here 1 for q. Once the key list has
  // an entry it decides instead, and q is its entry 0. A value it lacks gives the 7 set above.
  EXPECT_EQ(S->GetImageIndex(), 1);
  S->KeyList()->Add("q");
  EXPECT_EQ(S->GetImageIndex(), 0);
  set("S", "zz");
  EXPECT_EQ(S->GetImageIndex(), 7);
  TAxisBarEh* I = barOf("I");
  set("I", 4);
  EXPECT_EQ(I->GetImageIndex(), 4);

  // The data-utility unit's folding comparison, which this library leaves open.
  TCompareTextFuncEh OldCompare = SetCompareTextFuncEh(
      [](const String& A, const String& B) -> Integer { return A.compare(B, Qt::CaseInsensitive); });
  TAxisBarEh* P = barOf("S");
  // Folding makes both Apple and apple equal to the search text, and the entry of the same case
  // wins over the earlier one. With true as the second argument a beginning is enough, so BER
  // finds Berry until the search becomes case-sensitive.
  for (const char* E : {"Apple", "apple", "Berry"}) P->PickList()->Add(E);
  EXPECT_EQ(P->LocatePickList("apple", false), 1) << "an exact case first";
  EXPECT_EQ(P->LocatePickList("BER", true), 2);
  P->SetCaseInsensitiveTextSearch(false);
  EXPECT_EQ(P->LocatePickList("BER", true), -1);
  SetCompareTextFuncEh(OldCompare);
}

TEST_F(AxisBarValuesTest, EditingTextsAndKeys) {
  TAxisBarEh* Free = Grid->AxisBars()->Add();
  EXPECT_FALSE(Free->CanEditAcceptKey('x'));
  Free->OnUpdateData = TColCellUpdateDataEventEh([](TObject*, String&, Variant&, bool&, bool&) {});
  EXPECT_TRUE(Free->CanEditAcceptKey('x'));

  TAxisBarEh* I = barOf("I");
  EXPECT_EQ(I->GetAcceptableEditText("12ab"), "12");
  EXPECT_TRUE(I->CanEditInCell());
  I->SetReadOnly(true);
  EXPECT_FALSE(I->CanEditInCell());

  TAxisBarEh* S = barOf("S");
  S->KeyList()->Add("k");
  S->PickList()->Add("shown");
  // Index 0 would point at the pick text shown. The editor must still come up empty for a key that
  // is not in the list, while the grid's edit key keeps the raw value.
  S->SetNotInKeyListIndex(0);
  set("S", "absent");
  EXPECT_EQ(S->GetEditorEditText(), "");
  EXPECT_EQ(Grid->EditKeyValue(), Variant("absent"));
  set("S", "k");
  EXPECT_EQ(S->GetEditorEditText(), "shown");
  EXPECT_EQ(Grid->EditTextValue(), "shown");
  S->SetEditMask("000");
  EXPECT_EQ(S->GetEditorEditMask(), "000");

  Grid->SetDrawMemoText(true);
  EXPECT_EQ(barOf("M")->GetEditorEditText(), "a\r\nb");
}

TEST_F(AxisBarValuesTest, ClipboardCopyCutAndClear) {
  TAxisBarEh* S = barOf("S");
  set("S", "text");
  S->CopyValueToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "text");
  set("S", "other");
  S->CutValueToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "other");
  EXPECT_TRUE(field("S")->IsNull());
  Grid->AxisBars()->Add()->ClearValue();  // without a field: nothing
}

TEST_F(AxisBarValuesTest, LinksLinesAndRightToLeft) {
  // A bar made by a plain collection belongs to no grid, so the link setting has to work without
  // one. The image follows the data setting here.
  TCollection Plain(TTestColumnEh::StaticClass());
  auto* Loose = static_cast<TAxisBarEh*>(Plain.Add());
  Loose->SetCellDataIsLink(true);
  EXPECT_TRUE(Loose->GetCellDataIsLink());
  EXPECT_TRUE(Loose->GetCellImageIsLink());

  auto* Linked = static_cast<TTestColumnEh*>(barOf("S"));
  Linked->SetCellDataIsLink(true);
  Linked->OnGetColCellParams = [](bool, TAxisColCellParamsEh* P) { P->ImageIsLink = false; };
  EXPECT_TRUE(Linked->GetCellDataIsLink());
  EXPECT_FALSE(Linked->GetCellImageIsLink());

  TAxisBarEh* S = barOf("S");
  S->SetWordWrap(true);
  // The canvas must carry the bar's font before it is measured, or Line would be the height of
  // another font. A height of one text line plus Interlinear does not wrap, and one pixel more
  // does.
  Grid->Canvas()->Font()->Assign(S->Font());
  const Integer Line = Grid->Canvas()->TextHeight("Wg") + Grid->Interlinear();
  EXPECT_FALSE(S->CurLineWordWrap(Line));
  EXPECT_TRUE(S->CurLineWordWrap(Line + 1));
  S->SetWordWrap(false);
  EXPECT_FALSE(S->CurLineWordWrap(Line * 3));

  TAxisBarEh* I = barOf("I");
  for (TAxisBarEh* B : {S, I}) B->SetBiDiMode(bdRightToLeft);
  // The right-to-left mode of the bars is not enough by itself: until the locale scope below
  // opens, these answers stay false.
  EXPECT_FALSE(S->UseRightToLeftAlignment() || S->UseRightToLeftReading() || S->UseRightToLeftScrollBar());
  TUserLocaleScope Arabic("ar-SA", false, true);
  EXPECT_TRUE(S->UseRightToLeftAlignment());
  EXPECT_FALSE(I->UseRightToLeftAlignment()) << "digits keep their alignment";
  EXPECT_TRUE(S->UseRightToLeftReading());
  EXPECT_TRUE(I->UseRightToLeftScrollBar());
  EXPECT_NE(S->DrawTextBiDiModeFlagsReadingOnly(), 0u);
}

// Adds one item per request, naming how many requests came before.
class TCountingCenterEh : public TDBAxisGridEhCenter {
public:
  void FormSystemPopupMenuForColumn(TCustomDBAxisGridEh*, TAxisBarEh*, TPopupMenu* Menu) override {
    auto* Item = new TMenuItem(Menu);
    Item->SetCaption(QString::number(Requests++));
    Menu->Items()->Add(Item);
  }
  int Requests = 0;
};

TEST_F(AxisBarValuesTest, SystemMenuIsRebuiltOnEveryRequestAndMRUItemsComeFromTheFeatures) {
  TCountingCenterEh Center;
  TDBAxisGridEhCenter* Old = SetDBAxisGridEhCenter(&Center);
  TAxisBarEh* S = barOf("S");
  // The second request is looked at through the menu the first one returned, so both share one
  // object. One item captioned 1 shows that the item captioned 0 was dropped.
  TPopupMenu* Menu = S->GetPopupMenu();
  S->GetPopupMenu();
  ASSERT_EQ(Menu->Items()->Count(), 1);
  EXPECT_EQ(Menu->Items()->Items(0)->Caption(), "1");
  auto* Own = new TPopupMenu(Form);
  S->SetPopupMenu(Own);
  EXPECT_EQ(S->GetPopupMenu(), Own);
  SetDBAxisGridEhCenter(Old);

  TStringList Items;
  S->MRUListFillAutogenItems(nullptr, &Items);
  EXPECT_EQ(Items.Count(), 0);
  static TFakeDatasetFeaturesEh Features;
  TFindDatasetFeaturesHookEh OldHook =
      SetFindDatasetFeaturesHookEh([](TDataSet*) -> IDatasetFeaturesEh* { return &Features; });
  set("S", "distinct");
  S->MRUListFillAutogenItems(nullptr, &Items);
  SetFindDatasetFeaturesHookEh(OldHook);
  EXPECT_EQ(Items.CommaText(), "distinct");
}

}  // namespace
