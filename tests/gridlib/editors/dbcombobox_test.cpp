/*
 * Drives a database combo box through simulated keys, mouse input and direct calls, and checks
 * that its item, shown caption, stored key and bound field stay in step. The fixture opens a
 * two-row dataset standing on the row that holds "atl", and combo() builds a control on it; tests
 * that need to start without an item first move to the empty row with Last(). Choosing an item
 * sets the caption at once, while the field follows either immediately or when the focus leaves,
 * depending on how the item was chosen. Pending edits are dropped with DataSet.Cancel() before a
 * test goes on or ends.
 */
#include "gridlib/editors/dbcombobox.h"

#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editimage.h"
#include "gridlib/editors/fielddatalink.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <QStringList>

#include <functional>

using namespace gdi;

namespace {

// Paired with Keys by position, so the order of both lists matters: index 1 is shown as "article"
// and stored as "atl", index 8 is "online first" and "onln". "RCT" stands before "register" so
// that a search for "r" can tell an exact-case match from a caseless one.
const QStringList Captions{"abstract", "article",       "book",   "guideline",   "meta-analysis",
                           "RCT",      "register",      "picture", "online first"};
const QStringList Keys{"sum", "atl", "bk", "rec", "met", "rci", "reg", "pic", "onln"};

// Empties the list before adding, so calling it again on a combo that is already filled replaces
// the lines. Several tests rely on this to shorten or swap the captions after combo() has run.
void fillList(TStrings* List, const QStringList& Lines) {
  List->BeginUpdate();
  List->Clear();
  for (const QString& L : Lines) List->Add(L);
  List->EndUpdate();
}

// The catalog's reference types: two records of FILE_TYPE ("atl", empty)
// and a form with a button to leave the combo for.
class DBComboBoxEhTest : public EditorsFixture {
protected:
  DBComboBoxEhTest() : EditorsFixture(MemoryClipboard) {}
  void SetUp() override {
    EditorsFixture::SetUp();
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("FILE_TYPE", ftString, 10);
    // After Open() the dataset stands on this first row, so a bound combo starts at item 1 with
    // "article". The second row's null is the empty value that the typing tests start from.
    DataSet.AppendRow({1, String("atl")});
    DataSet.AppendRow({2, Variant(Null())});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    Ok = make<TButton>(Bounds(300, 250, 75, 25));
  }
  void TearDown() override {
    // The form is freed while DataSet and Source still exist, since the fixture's members are
    // destroyed only after TearDown returns. Controls linked to them therefore never outlive their
    // data source.
    Form->Free();
    EditorsFixture::TearDown();
  }
  // A key-based combo bound to FILE_TYPE (unbound without a source), shown.
  TDBComboBoxEh* combo(bool Bound = true, bool WithKeys = true) {
    // Both lists are filled before the data link is set, so the first stored key already finds its
    // caption. Without keys the combo accepts free text and is not limited to its list.
    auto* C = make<TDBComboBoxEh>(Bounds(10, 10, 150, 21));
    fillList(C->Items(), Captions);
    if (WithKeys) fillList(C->KeyItems(), Keys);
    if (Bound) {
      C->SetDataSource(&Source);
      C->SetDataField("FILE_TYPE");
    }
    Form->Show();
    return C;
  }
  TField* fileType() { return DataSet.FieldByName("FILE_TYPE"); }
  // The cast is unchecked and holds only while the combo uses its default list window. A test that
  // calls SetPopupListboxClass() must read PopupListbox() itself.
  TPopupListboxFormEh* list(TCustomDBComboBoxEh* C) { return static_cast<TPopupListboxFormEh*>(C->PopupListbox()); }
  // Writes and posts in one go, so the dataset is back in browse state and the combo sees the new
  // value as stored data rather than as an edit of its own.
  void setField(const Variant& V) {
    DataSet.Edit();
    fileType()->SetValue(V);
    DataSet.Post();
  }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TButton* Ok = nullptr;
};

TEST_F(DBComboBoxEhTest, TheStoredKeyShowsItsCaptionAndKeysMatchWithCase) {
  auto* C = combo();
  // Three images are enough here, because the edit's image follows the item index and "atl" is
  // item 1.
  C->SetImages(SolidImageListEh(Form, {clRed, clGreen, clBlue}));
  EXPECT_EQ(C->Text(), "article");
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(C->EditImage()->ImageIndex(), 1);
  EXPECT_EQ(C->Value().AsString(), "atl");
  EXPECT_TRUE(C->KeyBased());

  // Differs from the stored key "atl" only in case. Key lookup is exact, so no item is found and
  // the text goes empty, yet the combo must still report the unknown key, or a later write could
  // lose it.
  setField(Variant(String("ATL")));
  EXPECT_EQ(C->Text(), "");
  EXPECT_EQ(C->ItemIndex(), -1);
  EXPECT_EQ(C->Value().AsString(), "ATL") << "the key stays the value";
}

TEST_F(DBComboBoxEhTest, ItemIndexWritesAtOnceAndAFailedWriteShowsTheFieldAgain) {
  auto* C = combo();
  // Setting the index from code does not wait for the focus to leave: it puts the dataset into
  // edit state and writes the ninth key, "onln", at once.
  C->SetItemIndex(8);
  EXPECT_EQ(DataSet.State(), dsEdit);
  EXPECT_EQ(fileType()->AsString(), "onln");
  EXPECT_EQ(C->Text(), "online first");
  DataSet.Cancel();

  // Makes the field reject each write. The exception must reach the caller, the dataset stays in
  // edit state, and the combo drops "book" and goes back to the field's "article", so that it does
  // not show a value the field never took.
  fileType()->SetOnValidate([](TField*) { throw EDatabaseError(String("refused")); });
  EXPECT_THROW(C->SetItemIndex(2), EDatabaseError);
  EXPECT_EQ(DataSet.State(), dsEdit);
  EXPECT_EQ(C->Text(), "article") << "the field shown again";
  fileType()->SetOnValidate({});
  DataSet.Cancel();
}

TEST_F(DBComboBoxEhTest, ItemIndexWithoutDataSourceOrDatasetChangesTheItemOnly) {
  // Used to put a missing dataset into edit state: a null dereference.
  auto* NoSource = combo(/*Bound=*/false);
  NoSource->SetDataField("FILE_TYPE");
  NoSource->SetItemIndex(2);
  EXPECT_EQ(NoSource->Text(), "book");
  TDataSource Empty(nullptr);
  auto* NoDataSet = combo(/*Bound=*/false);
  NoDataSet->SetDataSource(&Empty);
  NoDataSet->SetDataField("FILE_TYPE");
  NoDataSet->SetItemIndex(3);
  EXPECT_EQ(NoDataSet->Text(), "guideline");
  EXPECT_EQ(fileType()->AsString(), "atl");
  // Empty is a local and is destroyed at the end of this body, before TearDown frees the form, so
  // the combo is unlinked from it first.
  NoDataSet->SetDataSource(nullptr);
}

TEST_F(DBComboBoxEhTest, CaptionsBeyondTheKeysAreListedButNeverAValue) {
  auto* C = combo(/*Bound=*/false);
  // Leaves nine captions but eight keys. The list still shows nine rows, while only indexes 0 to 7
  // can be chosen: asking for index 8 gives no item, an empty text and a null value.
  fillList(C->KeyItems(), Keys.mid(0, 8));
  C->DropDown(nullptr);
  EXPECT_EQ(list(C)->Count(), 9);
  C->CloseUp(false);
  C->SetItemIndex(8);
  EXPECT_EQ(C->ItemIndex(), -1);
  EXPECT_EQ(C->Text(), "");
  EXPECT_TRUE(VarIsNull(C->Value()));
}

TEST_F(DBComboBoxEhTest, UnboundTheSearchWindowsPairsGiveTheirKey) {
  auto* C = combo(/*Bound=*/false, /*WithKeys=*/false);
  // Takes the first eight pairs and puts a new one in ninth place, so index 8 now means "all
  // references" with the key "all". With no field to write to, the key is held in the data link's
  // DataIndependentValue.
  QStringList Labels = Captions.mid(0, 8), Codes = Keys.mid(0, 8);
  Labels << "all references";
  Codes << "all";
  fillList(C->Items(), Labels);
  fillList(C->KeyItems(), Codes);
  C->SetItemIndex(8);
  EXPECT_EQ(C->Text(), "all references");
  EXPECT_EQ(C->Value().AsString(), "all");
  EXPECT_EQ(C->DataLink()->DataIndependentValue.AsString(), "all");
}

TEST_F(DBComboBoxEhTest, LimitTextToListValuesIsComputedUntilSet) {
  auto* C = combo();
  // With keys present and no OnNotInList handler the computed answer is true. Adding a handler
  // turns it false, since the handler needs texts from outside the list to reach it. Once set, the
  // property ignores both conditions: at the end the handler is gone and the keys remain, yet it
  // stays false.
  EXPECT_TRUE(C->LimitTextToListValues());
  C->OnNotInList = [](TObject*, const String&, bool&) {};
  EXPECT_FALSE(C->LimitTextToListValues());
  C->SetLimitTextToListValues(true);
  EXPECT_TRUE(C->LimitTextToListValues()) << "an explicit value is kept";
  C->OnNotInList = {};
  C->SetLimitTextToListValues(false);
  EXPECT_FALSE(C->LimitTextToListValues());
  auto* Free = combo(/*Bound=*/false, /*WithKeys=*/false);
  EXPECT_FALSE(Free->LimitTextToListValues());
}

// Each row types its keys into the limited combo from an empty value.
TEST_F(DBComboBoxEhTest, TypingOnALimitedComboSearchesAndCompletesTheCaptions) {
  // Text is what the combo shows afterwards, and Selected is the completed tail that the next key
  // replaces. "ar" goes from "abstract" to "article", while "ax" matches nothing after its "a", so
  // the x is refused and "abstract" stays. For "r" the exact-case "register" wins over the earlier
  // "RCT". With case-sensitive search, "A" finds no caption at all.
  struct Case {
    const char* Keys;
    bool CaseInsensitive;
    const char* Text;
    const char* Selected;
    int Item;
  } const Cases[] = {
      {"a", true, "abstract", "bstract", 0}, {"ar", true, "article", "ticle", 1},
      {"ax", true, "abstract", "bstract", 0}, {"r", true, "register", "egister", 6},
      {"R", true, "RCT", "CT", 5},            {"A", true, "abstract", "bstract", 0},
      {"A", false, "", "", -1},
  };
  auto* C = combo();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Keys);
    // Each row starts again from the null record. Cancel and the move of the focus to Ok at the
    // end of the loop undo the typing, so no row inherits the text or selection of the one before.
    DataSet.Last();
    C->SetCaseInsensitiveTextSearch(K.CaseInsensitive);
    C->SetFocus();
    test::Type(K.Keys);
    EXPECT_EQ(C->Text(), K.Text);
    EXPECT_EQ(C->SelText(), K.Selected);
    EXPECT_EQ(C->ItemIndex(), K.Item);
    DataSet.Cancel();
    Ok->SetFocus();
  }
}

TEST_F(DBComboBoxEhTest, BackspaceGrowsTheSelectionLeftAndDeleteClearsUnlessRequired) {
  auto* C = combo();
  DataSet.Last();
  C->SetFocus();
  test::Type("a");
  // On a limited combo Backspace removes nothing. The selection was "bstract" after typing "a" and
  // grows by one to the left, so the whole caption is selected and item 0 stays.
  test::Key(VK_BACK);
  EXPECT_EQ(C->SelText(), "abstract");
  EXPECT_EQ(C->ItemIndex(), 0);
  test::Key(VK_DELETE);
  EXPECT_EQ(C->Text(), "");
  EXPECT_TRUE(VarIsNull(C->Value()));
  test::Type("b");
  // Set only after "b" has completed to "book", so that Delete has a value it must refuse to
  // clear.
  fileType()->SetRequired(true);
  test::Key(VK_DELETE);
  EXPECT_EQ(C->Text(), "book") << "a required field keeps its value";
  fileType()->SetRequired(false);
  DataSet.Cancel();
}

TEST_F(DBComboBoxEhTest, PastingOnALimitedComboActsAsTyping) {
  auto* C = combo();
  DataSet.Last();
  C->SetFocus();
  Clipboard()->SetAsText("book");
  // The pasted text goes through the same caption search as typed keys, so it ends on item 2 and
  // not just as text in the edit.
  test::Key('V', {ssCtrl});
  EXPECT_EQ(C->Text(), "book");
  EXPECT_EQ(C->ItemIndex(), 2);
  DataSet.Cancel();
}

TEST_F(DBComboBoxEhTest, UpAndDownStepTheItemsWithinTheUsableOnes) {
  auto* C = combo();
  DataSet.Last();
  C->SetFocus();
  // The empty row gives no item (-1). Up then goes to the last item, 8, and from there Down stays,
  // as does Up at item 0: stepping stops at the ends and does not wrap.
  test::Key(VK_UP);
  EXPECT_EQ(C->ItemIndex(), 8) << "from no item to the last";
  test::Key(VK_DOWN);
  EXPECT_EQ(C->ItemIndex(), 8);
  C->SetItemIndex(0);
  test::Key(VK_UP);
  EXPECT_EQ(C->ItemIndex(), 0);
  test::Key(VK_DOWN);
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(C->SelText(), "article");
  DataSet.Cancel();
}

TEST_F(DBComboBoxEhTest, TheWheelStepsOnlyWhileFocusedAndWithoutModifiers) {
  auto* C = combo();
  // A delta of -120 is one wheel notch down, which would be item 2 if the combo had the focus. The
  // Ctrl case checks that a modified wheel is left alone too.
  test::Wheel(C, {20, 10}, -120);
  EXPECT_EQ(C->ItemIndex(), 1) << "unfocused";
  C->SetFocus();
  test::Wheel(C, {20, 10}, -120, {ssCtrl});
  EXPECT_EQ(C->ItemIndex(), 1);
  test::Wheel(C, {20, 10}, -120);
  EXPECT_EQ(C->ItemIndex(), 2);
  test::Wheel(C, {20, 10}, 120);
  EXPECT_EQ(C->ItemIndex(), 1);
  DataSet.Cancel();
}

// The item of a free text is the first caption equal to it by the locale,
// with case as the list says; captions that begin with other chars than
// letters and digits are compared too.
TEST_F(DBComboBoxEhTest, FreeTextFindsItsItemByTheLocalesCompare) {
  // Item is the index after any sorting. "BOOK" finds "Book" at 1 when case is ignored, and its
  // exact twin at 3 when it counts. Sorting moves the two spellings behind "(draft)", "2nd",
  // "abstract" and the umlaut word, so the first match for "book" is then 4.
  struct Case {
    const char* Text;
    bool CaseSensitive;
    bool Sorted;
    int Item;
  } const Cases[] = {
      {"book", false, false, 1},   {"BOOK", false, false, 1},  {"BOOK", true, false, 3},
      {"Book", true, false, 1},    {"\xc3\x84pfel", false, false, 5}, {"\xc3\xa4PFEL", false, false, 5},
      {"(draft)", false, false, 0}, {"2nd", false, false, 4},   {"2ND", true, false, -1},
      {"book", false, true, 4},     {"zebra", false, false, -1}, {"", false, false, -1},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Text);
    auto* C = combo(/*Bound=*/false, /*WithKeys=*/false);
    auto* List = static_cast<TStringList*>(C->Items());
    List->SetCaseSensitive(K.CaseSensitive);
    fillList(List, {"(draft)", "Book", "abstract", "BOOK", "2nd", QString::fromUtf8("\xc3\x84pfel")});
    List->SetSorted(K.Sorted);
    C->SetText(String::fromUtf8(K.Text));
    EXPECT_EQ(C->ItemIndex(), K.Item);
  }
}

// The list keeps its captions' first chars for the search; each kind of
// change must drop them, inside an update too, where the search may run
// between two changes.
TEST_F(DBComboBoxEhTest, TheItemFollowsEveryChangeOfTheCaptions) {
  auto* C = combo(/*Bound=*/false, /*WithKeys=*/false);
  TStrings* Items = C->Items();
  fillList(Items, {"abstract", "book"});
  // Sets the text and reads the item back, which runs the caption search. Calling it before and
  // after each change is what exposes first chars kept from an older list.
  const auto itemOf = [C](const char* Text) {
    C->SetText(Text);
    return C->ItemIndex();
  };
  ASSERT_EQ(itemOf("book"), 1);
  // The steps run in order on one list, each starting from what the last one left. From
  // "abstract", "book" the put gives "zebra", "book", the insert "yak", "zebra", "book", the
  // exchange "book", "zebra", "yak", and the move "yak", "book", "zebra". Reordering the steps
  // changes the expected items.
  struct Step {
    const char* Change;
    std::function<void()> Make;
    const char* Text;
    int Item;
  } const Steps[] = {
      {"put", [&] { Items->SetStrings(0, "zebra"); }, "zebra", 0},
      {"insert", [&] { Items->Insert(0, "yak"); }, "zebra", 1},
      {"exchange", [&] { Items->Exchange(0, 2); }, "yak", 2},
      {"move", [&] { Items->Move(2, 0); }, "yak", 0},
      {"delete", [&] { Items->Delete(0); }, "zebra", 1},
      {"two puts in an update, searched between them",
       [&] {
         // The update stays open past this step and is closed by the next one, so "wombat" is
         // searched once inside the update and once after its end.
         Items->BeginUpdate();
         Items->SetStrings(1, "xylem");
         EXPECT_EQ(itemOf("xylem"), 1);
         Items->SetStrings(1, "wombat");
       },
       "wombat", 1},
      {"the update's end", [&] { Items->EndUpdate(); }, "wombat", 1},
      {"a put whose changing handler searches",
       [&] {
         auto* List = static_cast<TStringList*>(Items);
         // The search runs while the old "wombat" is still in the list and may store its first
         // chars again. The put must drop them after the handler has run, or "yeti" would not be
         // found. The handler is removed before the later steps.
         List->OnChanging = TNotifyEvent([&](TObject*) { itemOf("wombat"); });
         Items->SetStrings(1, "yeti");
         List->OnChanging = TNotifyEvent();
       },
       "yeti", 1},
      {"text", [&] { Items->SetText("oak\nbook"); }, "oak", 0},
      {"clear", [&] { Items->Clear(); }, "oak", -1},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Change);
    S.Make();
    EXPECT_EQ(itemOf(S.Text), S.Item);
  }
  fillList(Items, {"abstract", "zebra"});
  C->SetText("");
  C->SetFocus();
  test::Type("ze");
  EXPECT_EQ(C->Text(), "zebra") << "typing searches the changed captions";
}

TEST_F(DBComboBoxEhTest, FreeTextCompletesButNeverAfterADotAndTracksItsItem) {
  auto* C = combo(/*Bound=*/false, /*WithKeys=*/false);
  // "a.b" is added so that typing "a." does have a caption to complete to, which shows that the
  // dot itself stops completion and not the lack of a match.
  fillList(C->Items(), Captions + QStringList{"a.b"});
  C->SetFocus();
  test::Type("ar");
  EXPECT_EQ(C->Text(), "article");
  EXPECT_EQ(C->SelText(), "ticle");
  EXPECT_EQ(C->ItemIndex(), 1);
  C->SetText("");
  test::Type("a.");
  EXPECT_EQ(C->Text(), "a.") << "a dot is never completed";
  C->SetText("BOOK");
  EXPECT_EQ(C->ItemIndex(), 2) << "the whole text without case";
  // Only a whole caption counts as an item, so the beginning "boo" gives none, although typing it
  // would complete to "book".
  C->SetText("boo");
  EXPECT_EQ(C->ItemIndex(), -1);
}

TEST_F(DBComboBoxEhTest, OnNotInListFiresOnlyWhenWrittenWithNoItem) {
  auto* C = combo(/*Bound=*/false, /*WithKeys=*/false);
  QStringList Seen;
  C->OnNotInList = [&](TObject*, const String& Text, bool&) { Seen << Text; };
  C->SetText("book");
  C->SetText("novel");
  // Taking the focus must not report the text again: "book" has an item and is silent, and "novel"
  // is seen once, from the moment it was written.
  C->SetFocus();
  EXPECT_EQ(Seen, QStringList{"novel"});
}

TEST_F(DBComboBoxEhTest, TheListSizesItsRowsAndWidth) {
  auto* C = combo(/*Bound=*/false);
  // Rows is an upper limit: 15 are allowed, nine captions exist, and nine rows are shown. An empty
  // list still keeps one row.
  C->DropDownBox()->SetRows(15);
  C->DropDown(nullptr);
  EXPECT_EQ(list(C)->RowCountFitting(), 9);
  EXPECT_EQ(list(C)->Width(), C->Width()) << "Width 0 is the control's";
  C->CloseUp(false);

  C->SetImages(SolidImageListEh(Form, {clRed}));
  // A width of -1 fits the list to its longest caption, here the text's width plus 25 pixels with
  // an image list set. With the single short caption "a" the fitted width is too small and the
  // control's own width is used.
  C->DropDownBox()->SetWidth(-1);
  fillList(C->Items(), {"a rather long caption for the list to fit", "b"});
  C->DropDown(nullptr);
  TControlCanvas* Canvas = C->GetCanvas();
  const int Expected = Canvas->TextWidth("a rather long caption for the list to fit") + 5 + 16 + 4;
  EXPECT_EQ(list(C)->ClientWidth(), Expected);
  C->CloseUp(false);
  fillList(C->Items(), {"a"});
  C->DropDown(nullptr);
  EXPECT_EQ(list(C)->Width(), C->Width()) << "never narrower than the control";
  C->CloseUp(false);

  C->Items()->Clear();
  C->DropDown(nullptr);
  EXPECT_EQ(list(C)->RowCountFitting(), 1) << "one empty row";
  C->CloseUp(false);
}

TEST_F(DBComboBoxEhTest, TheListOpensAboveWithoutRoomBelow) {
  auto* C = combo(/*Bound=*/false);
  // Puts the form's top 60 pixels above the end of the work area. The combo reaches down to 10 +
  // 21 = 31 in the form, which leaves at most 29 pixels below it, too few for the list.
  Form->SetTop(Screen->WorkAreaRect().Bottom - 60);
  C->DropDown(nullptr);
  EXPECT_LT(list(C)->Top(), C->ClientToScreen(TPoint{0, 0}).Y);
  C->CloseUp(false);
}

TEST_F(DBComboBoxEhTest, EnterAcceptsTheListsItemEscDoesNotAndClosingUpMayVeto) {
  auto* C = combo();
  C->SetFocus();
  int Closed = 0;
  C->OnCloseUp = [&](TObject*, bool) { ++Closed; };
  test::Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(C->ListVisible());
  // Asks the combo whether it wants Enter for itself. While the list is open it must answer 1, or
  // the form could take the key for its default button and the list would not get it.
  TCMWantSpecialKey Want{};
  Want.Msg = CM_WANTSPECIALKEY;
  Want.CharCode = VK_RETURN;
  C->Dispatch(reinterpret_cast<TMessage&>(Want));
  EXPECT_EQ(Want.Result, 1);
  // The list opens on the stored key's item 1, so two steps down reach item 3, "guideline". Enter
  // changes only the text; the field keeps "atl" until the focus moves to Ok, and then takes the
  // key "rec".
  test::Key(VK_DOWN);
  test::Key(VK_DOWN);
  EXPECT_EQ(list(C)->ItemIndex(), 3) << "the keys go to the list";
  test::Key(VK_RETURN);
  EXPECT_FALSE(C->ListVisible());
  EXPECT_EQ(C->Text(), "guideline");
  EXPECT_EQ(fileType()->AsString(), "atl") << "written with the data";
  Ok->SetFocus();
  EXPECT_EQ(fileType()->AsString(), "rec");

  C->SetFocus();
  test::Key(VK_DOWN, {ssAlt});
  test::Key(VK_DOWN);
  test::Key(VK_ESCAPE);
  EXPECT_EQ(C->Text(), "guideline");
  // The handler turns the Enter below into a refusal, so the list closes as it does for Esc and
  // the text stays. The three closings so far are Enter, Esc and this vetoed Enter; OnCloseUp runs
  // for all of them.
  C->OnClosingUp = [](TObject*, bool& Accept) { Accept = false; };
  test::Key(VK_DOWN, {ssAlt});
  test::Key(VK_DOWN);
  test::Key(VK_RETURN);
  EXPECT_EQ(C->Text(), "guideline");
  EXPECT_EQ(Closed, 3);
  test::Key(VK_DOWN, {ssAlt});
  Ok->SetFocus();
  EXPECT_FALSE(C->ListVisible()) << "the focus leaving closes";
  DataSet.Cancel();
}

// The list window may be the popup list box itself, or a window of another
// class, which is only placed, shown and hidden.
TEST_F(DBComboBoxEhTest, OtherListWindowClassesAreDriven) {
  auto* C = combo();
  C->SetPopupListboxClass(TPopupListboxEh::StaticClass());
  // The plain list box is sized by the same rule as the default window: 15 rows allowed, nine
  // captions, nine rows. Its client area must start exactly at the combo's lower edge.
  C->DropDownBox()->SetRows(15);
  C->SetFocus();
  test::Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(C->ListVisible());
  auto* Box = dynamic_cast<TPopupListboxEh*>(C->PopupListbox());
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->Visible());
  EXPECT_EQ(Box->ItemIndex(), 1) << "the stored key's item";
  EXPECT_EQ(Box->RowCountFitting(), 9);
  EXPECT_GE(Box->Width(), C->Width());
  EXPECT_EQ(Box->ClientToScreen(TPoint{0, 0}).Y, C->ClientToScreen(TPoint{0, C->Height()}).Y);
  test::Key(VK_DOWN);
  test::Key(VK_RETURN);
  EXPECT_FALSE(Box->Visible());
  EXPECT_EQ(C->Text(), "book");
  // Takes the field back to "atl" before the second combo is bound to it, which is why that one
  // shows "article" at the end.
  DataSet.Cancel();

  auto* Other = combo();
  Other->SetPopupListboxClass(TCustomControl::StaticClass());
  Other->SetFocus();
  test::Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(Other->ListVisible());
  TWinControl* Window = Other->PopupListbox();
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
  EXPECT_EQ(Window->Width(), Other->Width());
  test::Key(VK_RETURN);
  EXPECT_FALSE(Other->ListVisible());
  EXPECT_FALSE(IsWindowVisible(Window->Handle()));
  EXPECT_EQ(Other->Text(), "article") << "no list, no item taken";
}

TEST_F(DBComboBoxEhTest, AutoFilterShowsMatchingRowsWhileTyping) {
  auto* C = combo();
  C->DropDownBox()->SetAutoFilter(true);
  C->DropDownBox()->SetAutoFilterType(lsftContainsEh);
  DataSet.Last();
  C->SetFocus();
  // Opening from the empty row means no caption is in the text yet, so "r" alone is the filter. It
  // keeps "abstract", "article", "RCT", "register", "picture" and "online first".
  test::Key(VK_DOWN, {ssAlt});
  test::Type("r");
  EXPECT_EQ(list(C)->ListGrid()->VisibleItems()->Count(), 6) << "the captions holding an r, any case";
  test::Key(VK_ESCAPE);
  test::Key(VK_DOWN, {ssAlt});
  EXPECT_EQ(list(C)->ListGrid()->VisibleItems()->Count(), 9) << "cleared on opening";
  test::Key(VK_ESCAPE);
  DataSet.Cancel();
}

TEST_F(DBComboBoxEhTest, APressOnTheTextOpensTheListAndTheClickDoesNotCloseIt) {
  auto* C = combo();
  // A click is a press and a release. The press opens the list, and the release that follows over
  // the same spot must leave it open.
  test::Click(C, {20, 10});
  EXPECT_TRUE(C->Focused());
  EXPECT_TRUE(C->ListVisible());
  test::Click(C, {20, 10});
  EXPECT_FALSE(C->ListVisible()) << "a click while open closes";
}

TEST_F(DBComboBoxEhTest, AGripResizeIsStoredOnClosing) {
  auto* C = combo(/*Bound=*/false);
  C->DropDownBox()->SetSizable(true);
  C->DropDown(nullptr);
  TPopupListboxFormEh* L = list(C);
  // Stands in for dragging the grip: the list becomes 220 wide and two rows shorter, and the flag
  // marks the size as the user's. The row count is read before closing, as CloseUp() is what
  // copies the size into DropDownBox.
  L->SetBounds(L->Left(), L->Top(), 220, L->Height() - 2 * L->ItemHeight());
  L->SetSizeGripResized(true);
  const int Rows = L->ResizedRowCount();
  C->CloseUp(false);
  EXPECT_EQ(C->DropDownBox()->Width(), 220);
  EXPECT_EQ(C->DropDownBox()->Rows(), Rows);
}

TEST_F(DBComboBoxEhTest, APaintCopyShowsTheCaptionOfTheFieldsKey) {
  auto* C = combo();
  C->SetCharCase(ecUpperCase);
  // In a paint copy the text comes from the field, not from the edit: "atl" is looked up as
  // "article" and then put in upper case as CharCase asks. The flag is removed again so that later
  // painting is normal.
  C->ControlState().Include(csPaintCopy);
  EXPECT_EQ(C->GetPaintCopyText(), "ARTICLE");
  C->ControlState().Exclude(csPaintCopy);
}

TEST_F(DBComboBoxEhTest, DropDownBoxAssignCopiesPlacementAndSizeOnly) {
  TDropDownBoxEh From, To;
  From.SetAlign(daRight);
  From.SetRows(3);
  From.SetWidth(-1);
  From.SetSizable(true);
  From.SetAutoDrop(true);
  From.SetAutoFilter(true);
  To.Assign(&From);
  EXPECT_EQ(To.Align(), daRight);
  EXPECT_EQ(To.Rows(), 3);
  EXPECT_EQ(To.Width(), -1);
  EXPECT_TRUE(To.Sizable());
  EXPECT_FALSE(To.AutoDrop());
  EXPECT_FALSE(To.AutoFilter());
}

TEST_F(DBComboBoxEhTest, AFormWithTheComboRoundTripsThroughTheComponentStream) {
  auto* C = combo(/*Bound=*/false);
  C->SetName("Combo1");
  C->DropDownBox()->SetRows(12);
  C->SetLimitTextToListValues(false);
  const String Text = ComponentToTextEh(C);
  // The copy read back into the same form is again called "Combo1", and two components of one
  // owner may not share a name, so the original gives it up first.
  C->SetName("Original");
  EXPECT_TRUE(Text.contains("LimitTextToListValues = False")) << Text.toStdString();
  auto* Copy = static_cast<TDBComboBoxEh*>(TextToComponentEh(Text, Form));
  EXPECT_EQ(Copy->Items()->Count(), 9);
  EXPECT_EQ(Copy->KeyItems()->Strings(8), "onln");
  EXPECT_EQ(Copy->DropDownBox()->Rows(), 12);
  // The combo has keys, so the computed value would be true. Reading back false shows that the
  // explicit setting was stored and not worked out again.
  EXPECT_TRUE(Copy->LimitTextToListValuesStored());
  EXPECT_FALSE(Copy->LimitTextToListValues());
  EXPECT_TRUE(Copy->EditButton()->Visible());
}

}  // namespace
