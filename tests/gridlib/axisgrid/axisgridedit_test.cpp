/*
 * Drives the in-place editor of an axis grid with keys, typed text, clicks and pastes, and checks
 * the editor, the grid's edit text and key, and the dataset. A test usually sets up a bar and then
 * calls edit, which moves the grid to that bar, shows the editor and reloads it. The editor takes
 * its style, buttons, mask and lists from the bar at that moment. What is typed or picked goes
 * into the editor and on to the grid as edit text and, for key and lookup bars, as an edit key.
 */
#include "gridlib/axisgrid/axisgridedit.h"

#include "gridlib/axisgrid/barbuttons.h"
#include "gridlib/axisgrid/testing/testgrid.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/calculatorintf.h"
#include "gridlib/editors/dropdowncall.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/platform/ui/formfixture.h"

#include <QImage>
#include <QWidget>

using namespace gdi;

namespace {

// The kit's grid lets the editor modify what the data grid would let it.
class TEditingTestGridEh : public TTestDBAxisGridEh {
  RTL_CLASS(TEditingTestGridEh, TTestDBAxisGridEh)
public:
  using TTestDBAxisGridEh::TTestDBAxisGridEh;
  bool CanEditModify() override { return CanEditModifyData(); }
};

// The kit's grid over five columns: A integer, B string of 20, D date,
// T time, C float; three rows; the form shown and the grid focused.
class AxisGridEditTest : public FormFixture {
protected:
  AxisGridEditTest() : FormFixture(MemoryClipboard, Bounds(100, 100, 600, 300)) {}

  void SetUp() override {
    InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, GridLibEditorsUnitEh, AxisGridsUnitEh});
    FormFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("B", ftString, 20);
    Data->FieldDefs()->Add("D", ftDate);
    Data->FieldDefs()->Add("T", ftTime);
    Data->FieldDefs()->Add("C", ftFloat);
    // For I = 1 the row is 1, b1, day 45001, 0.25 of a day (six in the morning) and 1.5. Tests
    // count on b1 and on A being 1 in the first row.
    for (int I = 1; I <= 3; ++I) Data->AppendRow({I, String("b%1").arg(I), 45000 + I, 0.25 * I, I * 1.5});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TEditingTestGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 560, 200);
    Grid->SetOptions(Grid->Options() + TGridOptionsEh{goEditingEh});
    Data->Open();
    Grid->SetDataSource(Source);
    // Customised bars keep what a test sets on them through a rebuild.
    Grid->AxisBars()->SetState(csCustomized);
    Form->Show();
    Grid->SetFocus();
  }

  // Bars stand in field order: 0 is A, 1 is B, 2 is D, 3 is T and 4 is C.
  TTestColumnEh* bar(int I) { return Grid->Column(I); }
  // The editor shown on bar I of the current row, loaded afresh: the kit's
  // bars tell the grid nothing when a test changes them, and the grid
  // keeps an editor's contents while it stays on the same cell.
  TDBAxisGridInplaceEdit* edit(int I) {
    Grid->SetCol(Grid->ColOfBar(I));
    Grid->ShowEditor();
    Grid->InvalidateEditor();
    auto* E = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor());
    EXPECT_NE(E, nullptr);
    EXPECT_TRUE(E && E->Visible());
    return E;
  }
  void pickList(int I, std::initializer_list<const char*> Items) {
    for (const char* S : Items) bar(I)->PickList()->Add(S);
    // Needed because the bar does not tell the grid that its list changed.
    Grid->LayoutChanged();
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TEditingTestGridEh* Grid = nullptr;
};

// ---------------------------------------------------------------------------
// configuration

TEST_F(AxisGridEditTest, EditStyleFollowsTheButtonStyleFieldAndBarKind) {
  // Auto is the style that looks at the bar: it gives a date its calendar and a pick bar its list,
  // and a read-only date no button. An explicit cbsDropDown stays on a read-only bar, but as a
  // plain drop-down without the pick list, and cbsNone wins over a filled pick list.
  struct Case {
    const char* Name;
    int Bar;
    TCellButtonStyleEh Style;
    bool Pick;
    bool ReadOnly;
    TEditStyle Expected;
  } Cases[] = {
      {"time, auto: no calendar", 3, cbsAuto, false, false, esSimple},
      {"time, alt drop-down", 3, cbsAltDropDown, false, false, esAltCalendar},
      {"date, auto", 2, cbsAuto, false, false, esDateCalendar},
      {"read-only date, auto", 2, cbsAuto, false, true, esSimple},
      {"pick, auto", 1, cbsAuto, true, false, esPickList},
      {"read-only pick, drop-down", 1, cbsDropDown, true, true, esDropDown},
      {"pick, alt drop-down", 1, cbsAltDropDown, true, false, esAltPickList},
      {"number, drop-down", 0, cbsDropDown, false, false, esDropDown},
      {"ellipsis", 0, cbsEllipsis, false, false, esEllipsis},
      {"up-down", 0, cbsUpDown, false, false, esUpDown},
      {"alt up-down", 0, cbsAltUpDown, false, false, esAltUpDown},
      {"none", 1, cbsNone, true, false, esSimple},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestColumnEh* B = bar(C.Bar);
    B->PickList()->Clear();
    if (C.Pick) B->PickList()->Add("x");
    B->SetReadOnly(C.ReadOnly);
    B->SetButtonStyle(C.Style);
    Grid->HideEditor();
    TDBAxisGridInplaceEdit* E = edit(C.Bar);
    EXPECT_EQ(E->EditButtonStyle(), C.Expected);
    EXPECT_EQ(E->EditStyle(), C.Expected);
    B->SetReadOnly(false);
  }
}

TEST_F(AxisGridEditTest, NoButtonsLeaveTheBoxHiddenAndTheTextTheWholeWidth) {
  bar(1)->SetButtonStyle(cbsNone);
  TDBAxisGridInplaceEdit* E = edit(1);
  EXPECT_EQ(E->EditStyle(), esSimple);
  EXPECT_FALSE(E->ButtonsBox()->Visible());
  EXPECT_EQ(E->ButtonsBox()->Width(), 0);
  // Two pixels stay free at the right edge. With a button the width of the box goes off as well,
  // which keeps the text clear of it.
  EXPECT_EQ(E->CalcEditRect().Right, E->Width() - 2);

  bar(1)->SetButtonStyle(cbsEllipsis);
  Grid->HideEditor();
  E = edit(1);
  ASSERT_TRUE(E->ButtonsBox()->Visible());
  EXPECT_EQ(E->ButtonsBox()->Left() + E->ButtonsBox()->Width(), E->Width()) << "the box sits at the right edge";
  EXPECT_EQ(E->CalcEditRect().Right, E->Width() - 2 - E->ButtonsBox()->Width());
}

TEST_F(AxisGridEditTest, OneButtonAtMostTakesTheDefaultAction) {
  TTestColumnEh* B = bar(1);
  B->SetButtonStyle(cbsEllipsis);
  auto* First = B->EditButtons()->Add();
  auto* Second = B->EditButtons()->Add();
  First->SetOnClick(TButtonClickEventEh([](TObject*, bool&) {}));
  B->SetOnEditButtonClick(TButtonClickEventEh([](TObject*, bool&) {}));
  // The bar's click handler takes the main button out and First's own handler takes First out, so
  // the default action passes to Second as the next in order. It is one action for the whole cell,
  // so giving Second a handler later leaves no button with it.
  edit(1);
  EXPECT_FALSE(B->EditButton()->DefaultAction()) << "the bar handles its main button";
  EXPECT_FALSE(First->DefaultAction()) << "a handler of its own";
  EXPECT_TRUE(Second->DefaultAction()) << "the first free one";

  Second->SetOnClick(TButtonClickEventEh([](TObject*, bool&) {}));
  Grid->HideEditor();
  edit(1);
  EXPECT_FALSE(First->DefaultAction());
  EXPECT_FALSE(Second->DefaultAction()) << "none free: none does";
}

// The bar's permission check asks the same event without the focused
// state, so only a handler that answers the editor differently changes
// what the bar's CanModify decided; an answer equal to it is left to the
// grid.
TEST_F(AxisGridEditTest, ReadOnlyFromTheCellParametersIsStored) {
  bar(1)->OnGetColCellParams = [](bool EditMode, TAxisColCellParamsEh* Params) {
    // The state holds gdFocused only in the question the editor asks, so here the editor's answer
    // differs from the one CanModify got.
    if (EditMode && Params->State.Contains(gdFocused)) Params->ReadOnly = true;
  };
  TDBAxisGridInplaceEdit* E = edit(1);
  EXPECT_TRUE(E->ReadOnly());
  EXPECT_TRUE(E->ReadOnlyAssigned());

  bar(1)->OnGetColCellParams = [](bool EditMode, TAxisColCellParamsEh* Params) {
    if (EditMode) Params->ReadOnly = true;
  };
  Grid->HideEditor();
  // Clears what the part above stored, so that a true found afterwards could only come from the
  // new pass.
  E->SetReadOnly(false);
  E = edit(1);
  EXPECT_FALSE(E->ReadOnlyAssigned()) << "the same answer as the bar's own check";
  EXPECT_FALSE(E->ReadOnly());

  bar(1)->OnGetColCellParams = nullptr;
  Grid->HideEditor();
  E->SetReadOnly(false);
  E = edit(1);
  EXPECT_FALSE(E->ReadOnlyAssigned());
  EXPECT_FALSE(E->ReadOnly()) << "an unchanged answer leaves the inner edit alone";
}

TEST_F(AxisGridEditTest, AMaskChangeBetweenCellsTakesTheNewCellsText) {
  bar(0)->SetEditMask("999;0;_");
  TDBAxisGridInplaceEdit* E = edit(0);
  EXPECT_EQ(E->EditMask(), "999;0;_");
  E = edit(1);
  EXPECT_EQ(E->EditMask(), "");
  // The text b1 would not fit the digit mask of the cell before, so the mask has to change before
  // the text is loaded.
  EXPECT_EQ(E->Text(), "b1");
}

// ---------------------------------------------------------------------------
// keys, typing and the clipboard

TEST_F(AxisGridEditTest, TypingCompletesFromThePickListAndLimitedListsRejectOtherText) {
  pickList(1, {"apple", "banana", "cherry"});
  bar(1)->SetLimitTextToListValues(true);
  TDBAxisGridInplaceEdit* E = edit(1);
  E->SelectAll();
  test::Type("b");
  EXPECT_EQ(E->Text(), "banana");
  // The typed b stays before the caret and the five completed letters anana are selected, so the
  // next key replaces them.
  EXPECT_EQ(E->SelStart(), 1);
  EXPECT_EQ(E->SelLength(), 5);
  EXPECT_EQ(Grid->EditTextValue(), "banana");

  test::Type("x");
  EXPECT_EQ(E->Text(), "banana") << "no entry starts with bx";

  // With text limited to the list, deleting a letter would leave something that is no entry.
  // Backspace therefore takes the caret from 1 to 0, drops the selection and keeps the text.
  const Integer Caret = E->SelStart();
  test::Key(VK_BACK);
  EXPECT_EQ(E->Text(), "banana") << "Backspace only moves the caret";
  EXPECT_EQ(E->SelStart(), Caret - 1);
  EXPECT_EQ(E->SelLength(), 0);
}

TEST_F(AxisGridEditTest, TypingIntoALookupCompletesFromItsListAndKeepsTheKey) {
  auto* Names = new TRowListDataSet(Form);
  Names->FieldDefs()->Add("K", ftInteger);
  Names->FieldDefs()->Add("Name", ftString, 20);
  Names->AppendRow({1, String("one")});
  Names->AppendRow({2, String("two")});
  Names->AppendRow({3, String("three")});
  Names->Open();
  TDBLookupDataEh* Lookup = bar(0)->LookupParams();
  Lookup->SetLookupDataSet(Names);
  // A on the grid's side is matched with K on the list's side, and Name is what the editor shows.
  Lookup->SetKeyFieldNames("A");
  Lookup->SetLookupKeyFieldNames("K");
  Lookup->SetLookupDisplayFieldName("Name");
  bar(0)->SetLimitTextToListValues(true);
  Grid->LayoutChanged();
  TDBAxisGridInplaceEdit* E = edit(0);
  ASSERT_EQ(E->EditStyle(), esLookupDataList);
  E->SelectAll();
  test::Type("t");
  // Both two and three start with t; the first in the order of the rows wins, and its key 2
  // becomes the edit key. The text tx matches no name, so text and key both stay.
  EXPECT_EQ(E->Text(), "two");
  EXPECT_EQ(E->SelStart(), 1);
  EXPECT_EQ(E->SelLength(), 2);
  EXPECT_EQ(Grid->EditKeyValue(), Variant(2));

  test::Type("x");
  EXPECT_EQ(E->Text(), "two") << "no name starts with tx";
  EXPECT_EQ(Grid->EditKeyValue(), Variant(2));
}

TEST_F(AxisGridEditTest, DeleteOfTheWholeTextClearsAKeyPickList) {
  pickList(1, {"one", "two"});
  bar(1)->KeyList()->Add("1");
  bar(1)->KeyList()->Add("2");
  Grid->LayoutChanged();
  ASSERT_EQ(bar(1)->GetBarType(), ctKeyPickList);
  TDBAxisGridInplaceEdit* E = edit(1);
  E->SetText("two");
  // Text and key are kept apart, so deleting the text has to null the key too, or 2 would remain
  // as the edit key.
  Grid->SetEditKeyValue(Variant(String("2")));
  E->SelectAll();
  test::Key(VK_DELETE);
  EXPECT_EQ(E->Text(), "");
  EXPECT_TRUE(VarIsNull(Grid->EditKeyValue()));
}

TEST_F(AxisGridEditTest, CtrlEnterOnAnEllipsisCellClicksTheGridsButton) {
  int Clicks = 0;
  Grid->OnEditButtonClick = TNotifyEvent([&Clicks](TObject*) { ++Clicks; });
  bar(1)->SetButtonStyle(cbsEllipsis);
  TDBAxisGridInplaceEdit* E = edit(1);
  const String Before = E->Text();
  test::Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(E->Text(), Before) << "no new line";
}

TEST_F(AxisGridEditTest, AltDownOpensAndAcceptsEscClosesWithoutAccepting) {
  pickList(1, {"apple", "banana", "cherry"});
  TDBAxisGridInplaceEdit* E = edit(1);
  test::Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(E->ListVisible());
  ASSERT_NE(E->PickList(), nullptr);
  EXPECT_TRUE(E->PickList()->Visible());
  // Alt+Down opens the closed list and accepts from an open one, here entry 2, cherry.
  E->PickList()->SetItemIndex(2);
  test::Key(VK_DOWN, {ssAlt});
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(E->Text(), "cherry");
  EXPECT_EQ(Grid->EditTextValue(), "cherry");

  test::Key(VK_DOWN, {ssAlt});
  E->PickList()->SetItemIndex(0);
  // Taken before the key because only an increase caused by this Esc matters: with the list open,
  // the Esc ends in the editor.
  const Integer Cancelled = Grid->CancelEditingCount;
  test::Key(VK_ESCAPE);
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(E->Text(), "cherry") << "Esc restores the grid's edit text";
  EXPECT_EQ(Grid->CancelEditingCount, Cancelled) << "the grid never sees the Esc";
  EXPECT_TRUE(E->Visible());
}

TEST_F(AxisGridEditTest, TheCalculatorTakesDigitsAndEnter) {
  bar(4)->SetButtonStyle(cbsDropDown);
  TDBAxisGridInplaceEdit* E = edit(4);
  ASSERT_TRUE(E->IsNumericDropDownStyle());
  test::Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(E->ListVisible());
  auto* Calc = dynamic_cast<IPopupCalculatorEh*>(E->ActiveList());
  ASSERT_NE(Calc, nullptr);
  const String Before = E->Text();
  // While the calculator is open the typed digit leaves the editor's text alone; Enter closes it
  // and brings its value back.
  test::Type("7");
  EXPECT_EQ(E->Text(), Before) << "the digit went to the calculator";
  test::Key(VK_RETURN);
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(E->Text(), "7");
  EXPECT_EQ(Grid->EditTextValue(), "7");
}

TEST_F(AxisGridEditTest, PasteKeepsWhatTheFieldTakesWithinTheLimit) {
  TDBAxisGridInplaceEdit* E = edit(0);
  E->SetText(String());
  Clipboard()->SetAsText("12ab");
  E->EditCoreControl()->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(E->Text(), "12");

  // Three characters are in place, so of the pasted 4567 only the first two fit into the limit of
  // 5.
  E->SetMaxLength(5);
  E->SetText("123");
  E->SetSel(3, 0);
  Clipboard()->SetAsText("4567");
  E->EditCoreControl()->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(E->Text(), "12345");
}

TEST_F(AxisGridEditTest, PastingHostileTextNeverSplitsACharacterOrOverrunsTheLimit) {
  TDBAxisGridInplaceEdit* E = edit(1);
  struct Case {
    const char* Name;
    String Clip;
    String Expected;
  } Cases[] = {
      {"NUL inside", String("ab") + QChar(0) + "cd", "ab"},
      {"1 MB", String(1 << 20, u'x'), String(20, u'x')},
      {"beyond the first plane at the limit", String(19, u'y') + QString::fromUcs4(U"\U0001F600"), String(19, u'y')},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    E->SetText(String());
    Clipboard()->SetAsText(C.Clip);
    E->EditCoreControl()->Perform(WM_PASTE, 0, 0);
    EXPECT_TRUE(E->Text().startsWith(C.Expected.left(2)));
    // The limit of 20 is the size of field B and counts UTF-16 units. In the last case 19 letters
    // and a character of two units make 21; cutting at 20 would leave half of that character, so
    // it has to go as a whole.
    EXPECT_LE(E->Text().size(), 20);
    if (!E->Text().isEmpty()) {
      EXPECT_FALSE(E->Text().back().isHighSurrogate());
    }
  }
}

TEST_F(AxisGridEditTest, ADecimalPointBecomesTheLocalesSeparator) {
  const Char Saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = u',';
  TDBAxisGridInplaceEdit* E = edit(4);
  E->SetText("1");
  E->SetSel(1, 0);
  test::Type(".");
  // Put back before the check, so the shared setting is right again whatever the check finds.
  FormatSettings().DecimalSeparator = Saved;
  EXPECT_EQ(E->Text(), "1,");
}

// ---------------------------------------------------------------------------
// lists and buttons

TEST_F(AxisGridEditTest, ThePickListIsAsHighAsItsRowsAndNeverNarrowerThanTheEditor) {
  struct Case {
    const char* Name;
    int Items;
    Cardinal Rows;
    Integer Width;
    int ExpectedRows;
  } Cases[] = {
      {"fewer items than rows", 3, 7, 0, 3},
      {"more items than rows", 20, 7, 0, 7},
      {"a narrow width", 3, 7, 50, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    bar(1)->PickList()->Clear();
    for (int I = 0; I < C.Items; ++I) bar(1)->PickList()->Add(String("item %1").arg(I));
    bar(1)->SetDropDownRows(C.Rows);
    bar(1)->SetDropDownWidth(C.Width);
    Grid->LayoutChanged();
    Grid->HideEditor();
    TDBAxisGridInplaceEdit* E = edit(1);
    E->DropDown();
    ASSERT_TRUE(E->ListVisible());
    TPopupListboxFormEh* L = E->PickList();
    // The border is taken off before dividing, which leaves the rows: 3 items under a limit of 7
    // give 3, and 20 items give 7.
    EXPECT_EQ((L->Height() - L->GetBorderSize()) / L->ItemHeight(), C.ExpectedRows);
    // In the third case the asked width of 50 gives way to the width of the editor.
    EXPECT_GE(L->Width(), E->Width());
    E->CloseUp(false);
  }
}

TEST_F(AxisGridEditTest, ClosingAResizedPickListStoresItsSizeInTheBar) {
  pickList(1, {"a", "b", "c", "d", "e", "f"});
  TDBAxisGridInplaceEdit* E = edit(1);
  E->DropDown();
  TPopupListboxFormEh* L = E->PickList();
  // Marks the list as resized by its grip; the height set next is the border plus four rows.
  // Closing stores the size even though nothing was accepted.
  L->SetSizeGripResized(true);
  L->SetBounds(L->Left(), L->Top(), 200, L->GetBorderSize() + 4 * L->ItemHeight());
  E->CloseUp(false);
  EXPECT_EQ(bar(1)->DropDownRows(), Cardinal(L->ClientHeight() / L->ItemHeight()));
  EXPECT_EQ(bar(1)->DropDownWidth(), 200);
}

TEST_F(AxisGridEditTest, ASecondPressOnTheButtonClosesTheListTheFirstClickDoesNot) {
  pickList(1, {"apple", "banana"});
  TDBAxisGridInplaceEdit* E = edit(1);
  ASSERT_TRUE(E->ButtonsBox()->Visible());
  TEditButtonControlEh* Button = E->ButtonsBox()->Entry(0).EditButtonControl;
  ASSERT_NE(Button, nullptr);
  const TPoint Mid{Button->Width() / 2, Button->Height() / 2};
  // The press opens the list, and the release that completes the same click must not close it.
  test::Click(Button, Mid);
  EXPECT_TRUE(E->ListVisible()) << "the click of the opening press";
  // Selects another entry, so that closing by accepting would show as banana in place of b1.
  E->PickList()->SetItemIndex(1);
  test::Click(Button, Mid);
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(E->Text(), "b1") << "closed without accepting";
}

TEST_F(AxisGridEditTest, UpDownButtonsStepTheValue) {
  bar(0)->SetButtonStyle(cbsUpDown);
  TDBAxisGridInplaceEdit* E = edit(0);
  bool Handled = false;
  E->EditButtonDefaultAction(/*DownButton=*/false, Handled);
  EXPECT_TRUE(Handled);
  // The step goes into the field itself, from 1 to 2 and back, not only into the editor's text.
  EXPECT_EQ(Data->FieldByName("A")->AsInteger(), 2);
  E->EditButtonDefaultAction(/*DownButton=*/true, Handled);
  EXPECT_EQ(Data->FieldByName("A")->AsInteger(), 1);
}

TEST_F(AxisGridEditTest, ACloseNoticeOfADropDownFormKeepsThePressFromReopeningIt) {
  TDBAxisGridInplaceEdit* E = edit(1);
  EXPECT_FALSE(E->IsDropDownClosePending(nullptr, nullptr));
  // The notice is posted and waits in the queue; while it waits, the press that closed the form
  // can be told from a new one.
  PostDropDownFormClosedEh(E, nullptr);
  EXPECT_TRUE(E->IsDropDownClosePending(nullptr, nullptr));
}

TEST_F(AxisGridEditTest, TheRecentEntriesListOpensOnTypingAndClosesOnEmptying) {
  TMRUListEh* MRU = bar(1)->MRUList();
  MRU->SetActive(true);
  MRU->Add("alpha");
  MRU->Add("beta");
  TDBAxisGridInplaceEdit* E = edit(1);
  E->SelectAll();
  test::Type("a");
  ASSERT_NE(E->MRUListControl(), nullptr);
  EXPECT_TRUE(MRU->DroppedDown);
  // Entries are matched from their beginning, so beta, which only contains an a, is not listed.
  EXPECT_EQ(E->MRUListControl()->Items()->Count(), 1);
  test::Key(VK_BACK);
  EXPECT_FALSE(MRU->DroppedDown) << "an empty text closes it";
}

TEST_F(AxisGridEditTest, TheRecentEntriesListClosesWhenTheEditorGoesOnToAnotherCell) {
  // With the editor always shown it is not hidden between cells, so the list has to be closed by
  // the move itself.
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  TMRUListEh* MRU = bar(1)->MRUList();
  MRU->SetActive(true);
  MRU->Add("alpha");
  TDBAxisGridInplaceEdit* E = edit(1);
  E->SelectAll();
  test::Type("a");
  ASSERT_TRUE(MRU->DroppedDown);
  Grid->SetCol(Grid->ColOfBar(2));
  EXPECT_FALSE(MRU->DroppedDown);
  EXPECT_FALSE(E->MRUListControl()->Visible());
  EXPECT_TRUE(E->Focused()) << "the editor kept the focus";
}

// Going on from cell to cell the editor looks as one opened on each: its
// buttons follow the cell, whatever it showed on the one before.
TEST_F(AxisGridEditTest, AnEditorGoingOnLooksAsOneOpenedOnEachCell) {
  Grid->SetOptions(Grid->Options() + TGridOptionsEh{goAlwaysShowEditorEh});
  pickList(1, {"apple"});
  bar(0)->SetButtonStyle(cbsEllipsis);
  edit(0);
  const auto Seen = [this] {
    // Lets waiting messages run first, so that the picture shows the settled state.
    Application->ProcessMessages();
    return FindWindowObject(Grid->Handle())->Widget()->grab().toImage();
  };
  // Bar 4 comes twice, once after the date cell and once after the ellipsis cell, so buttons left
  // over from either would show.
  for (int I : {1, 2, 4, 0, 4}) {
    SCOPED_TRACE(I);
    Grid->SetCol(Grid->ColOfBar(I));
    const QImage Moved = Seen();
    // Opens the editor afresh on the same cell to get the picture that the moved editor must
    // equal.
    Grid->HideEdit();
    Grid->UpdateEditor();
    const QImage Opened = Seen();
    // The streamed part runs only when the check fails, so a picture is saved only for a
    // difference.
    EXPECT_TRUE(Moved == Opened) << "see " << qPrintable(SaveForReview(Moved, QStringLiteral("axisgridedit-moved-on.png")));
  }
}

TEST_F(AxisGridEditTest, HidingTheEditorClosesItsListAndAClosedDatasetHidesIt) {
  pickList(1, {"apple"});
  TDBAxisGridInplaceEdit* E = edit(1);
  E->DropDown();
  ASSERT_TRUE(E->ListVisible());
  Grid->HideEditor();
  EXPECT_FALSE(E->ListVisible());
  EXPECT_FALSE(E->PickList()->Visible());

  E = edit(1);
  E->DropDown();
  Data->Close();
  EXPECT_FALSE(E->Visible());
  EXPECT_FALSE(E->ListVisible());
}


TEST_F(AxisGridEditTest, ACalculatorValueThatIsNoNumberIsIgnored) {
  bar(4)->SetButtonStyle(cbsDropDown);
  TDBAxisGridInplaceEdit* E = edit(4);
  const String Before = E->Text();
  test::Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(E->ListVisible());
  auto* Calc = dynamic_cast<IPopupCalculatorEh*>(E->ActiveList());
  ASSERT_NE(Calc, nullptr);
  test::Type("1/0=");
  ASSERT_FALSE(VarIsNumericEh(Calc->GetValue())) << "dividing by zero shows the calculator's error";
  // Accept is true on purpose: the value is refused because it is no number, not because the list
  // was cancelled.
  E->CloseUp(/*Accept=*/true);
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(E->Text(), Before);
  EXPECT_EQ(Grid->EditTextValue(), Before);
}

// A cell-parameters handler that raises while the editor comes up: the
// exception is reported once at the message boundary; the editor and the
// grid go on working and nothing holds the mouse.
TEST_F(AxisGridEditTest, ARaisingCellParametersHandlerIsReportedOnceAndLeavesTheGridUsable) {
  QStringList Reported;
  Application->OnException = [&Reported](TObject*, Exception* E) { Reported.append(E->Message); };
  // Runs on every way out of the test, also after a failed ASSERT; the handler refers to the local
  // Reported and must not outlive it.
  const TScopeExit Restore([] { Application->OnException = {}; });
  // Moves to the bar before the raising handler is set, so that the exception comes from F2
  // bringing up the editor.
  Grid->SetCol(Grid->ColOfBar(1));

  bar(1)->OnGetColCellParams = [](bool EditMode, TAxisColCellParamsEh*) {
    if (EditMode) throw Exception("cell parameters failed");
  };
  test::Key(VK_F2);
  EXPECT_EQ(Reported, QStringList{"cell parameters failed"});
  EXPECT_EQ(GetCapture(), nullptr);
  bar(1)->OnGetColCellParams = nullptr;
  Grid->HideEditor();
  test::Key(VK_F2);
  auto* E = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_TRUE(E && E->Visible()) << "the next F2 shows the editor";
}

}  // namespace
