/*
 * Drives the data grid's cell editor with simulated keys and checks who gets each key, what the
 * editor paints and what reaches the dataset. The fixture puts three records, 1/n1 to 3/n3, under
 * the grid; its edit() selects a column and opens the editor there. Tests that change a record
 * cancel it before they end or before they go on to the next check. The last test builds its own
 * form over a SQLite file and follows typed text from the editor through the posted row into the
 * file.
 */
#include "gridlib/dbgrid/dbgridinplaceedit.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/editors/editorsunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

using namespace gdi;

namespace {

// A data grid over names: A (integer key), N (string of 20), three rows.
class DBGridInplaceEditTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeUnits({GridLibEditorsUnitEh});
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("N", ftString, 20);
    for (int I = 1; I <= 3; ++I) Data->AppendRow({I, String("n%1").arg(I)});
    Data->Open();
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    Grid->Columns()->SetState(csCustomized);
    focusGrid(true);
  }
  // The column must be selected before the editor is shown, as the editor opens on the selected
  // cell. An editor of another class is recorded as a failure, but the caller still gets null
  // back.
  TDBGridInplaceEdit* edit(int Column) {
    Grid->SetSelectedIndex(Column);
    Grid->ShowEditor();
    auto* E = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    EXPECT_NE(E, nullptr);
    return E;
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
};

// Invalidating the editor asks for its own window to be painted again, in
// a row panel as in a plain grid; the grid under it keeps its picture.
TEST_F(DBGridInplaceEditTest, InvalidatingTheEditorRepaintsItsWindowOnly) {
  for (const bool Panel : {false, true}) {
    SCOPED_TRACE(Panel ? "row panel" : "plain grid");
    Grid->RowPanel()->SetActive(Panel);
    TDBGridInplaceEdit* Editor = edit(1);
    ASSERT_TRUE(Editor && Editor->Visible());
    // Both windows are painted first so that neither has an update region pending; otherwise the
    // later checks could not tell what Invalidate added.
    Grid->Repaint();
    Editor->Repaint();
    RECT Invalid{};
    ASSERT_FALSE(GetUpdateRect(Editor->Handle(), &Invalid, /*Erase=*/0));
    Editor->Invalidate();
    ASSERT_TRUE(GetUpdateRect(Editor->Handle(), &Invalid, /*Erase=*/0));
    EXPECT_EQ(TRect(Invalid), Editor->ClientRect());
    EXPECT_FALSE(GetUpdateRect(Grid->Handle(), &Invalid, /*Erase=*/0));
    Grid->HideEditor();
  }
}

// A shown cell editor keeps the first Escape from its window (the Cancel
// button here) and hides; only the next Escape is the window's.  An editor
// shown always has nothing to end: Escape goes to the window at once.
TEST_F(DBGridInplaceEditTest, EscapeHidesTheEditorBeforeTheWindowHasIt) {
  // A button with Cancel set is clicked by an Escape that nothing else takes, so its click count
  // tells how many Escapes reached the window.
  auto* Cancel = make<TButton>(Bounds(410, 10, 75, 25));
  Cancel->SetCancel(true);
  int Cancels = 0;
  Cancel->OnClick = TNotifyEvent([&](TObject*) { ++Cancels; });
  struct Case {
    const char* Name;
    bool AlwaysShown;
    int CancelsAfterFirst;
  } Cases[] = {{"shown by F2", false, 0}, {"shown always", true, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The option is never taken off again, so the always shown case has to stay last.
    if (C.AlwaysShown) Grid->SetOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
    Grid->SetFocus();
    Grid->SetSelectedIndex(1);
    test::Key(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    // An editor may hand the focus to a control inside it, so either counts as focused.
    ASSERT_TRUE(Grid->InplaceEditor()->Focused() || Grid->InplaceEditor()->ContainsControl(FocusedControl()));
    Cancels = 0;
    test::Key(VK_ESCAPE);
    EXPECT_EQ(Cancels, C.CancelsAfterFirst);
    EXPECT_EQ(Grid->EditorMode(), C.AlwaysShown);
    test::Key(VK_ESCAPE);
    // The second Escape reaches the window in both cases, making the totals 0 + 1 = 1 and 1 + 1 =
    // 2.
    EXPECT_EQ(Cancels, C.CancelsAfterFirst + 1);
    EXPECT_EQ(Data->State(), dsBrowse);
  }
}

// With the option Enter moves from column 0 to 1; without it the selection stays on column 0.
TEST_F(DBGridInplaceEditTest, EnterActsAsTabUnderTheOption) {
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghEnterAsTab});
  edit(0);
  test::Key(VK_RETURN);
  EXPECT_EQ(Grid->SelectedIndex(), 1);

  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghEnterAsTab});
  edit(0);
  test::Key(VK_RETURN);
  EXPECT_EQ(Grid->SelectedIndex(), 0);
}

// Ctrl+F in the editor opens the find dialog on the editor's selected
// text; from the grid itself the dialog opens empty.
TEST_F(DBGridInplaceEditTest, FindFromTheEditorLooksForItsSelectedText) {
  // Static so that the hook below, which captures nothing, can reach it. It outlives the test,
  // hence the clearing.
  static QStringList Asked;
  Asked.clear();
  const TExecuteDBGridEhFindDialogProcEh Saved = ExecuteDBGridEhFindDialogProc;
  // The hook is global; restoring it on scope exit also covers an ASSERT that leaves the test
  // early.
  const TScopeExit Restore([Saved] { ExecuteDBGridEhFindDialogProc = Saved; });
  ExecuteDBGridEhFindDialogProc = [](TCustomDBGridEh*, const String& Text, const String&, const TColumnFieldsArrEh&,
                                     bool) { Asked << Text; };
  TDBGridInplaceEdit* E = edit(1);
  ASSERT_EQ(E->Text(), "n1");
  E->SetText("apple pie");
  // Positions count from 0: "apple" takes 0 to 4 and the space 5, so three characters from 6 are
  // "pie".
  E->SetSelStart(6);
  E->SetSelLength(3);
  test::Key('F', {ssCtrl});
  Grid->HideEditor();
  Grid->SetFocus();
  test::Key('F', {ssCtrl});
  EXPECT_EQ(Asked, QStringList({"pie", ""}));
}

TEST_F(DBGridInplaceEditTest, TheOpenRecentEntriesListTakesEnter) {
  // Sets up the conflict: if the list let Enter through, this option would move the selection off
  // column 1.
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghEnterAsTab});
  TColumnEh* Column = Grid->Columns()->Items(1);
  Column->MRUList()->SetActive(true);
  Column->MRUList()->Add("nova");
  TDBGridInplaceEdit* E = edit(1);
  // Selects "n1" so that the typed letter replaces it; "n" alone is then a beginning that "nova"
  // matches.
  E->SelectAll();
  test::Type("n");
  ASSERT_TRUE(Column->MRUList()->DroppedDown);
  E->MRUListControl()->SetItemIndex(0);
  test::Key(VK_RETURN);
  EXPECT_FALSE(Column->MRUList()->DroppedDown);
  EXPECT_EQ(Grid->SelectedIndex(), 1) << "the list took the Enter";
  EXPECT_EQ(E->Text(), "nova");
}

TEST_F(DBGridInplaceEditTest, ValueFromThePreviousRecord) {
  Data->First();
  Grid->SetSelectedIndex(1);
  Grid->SetValueFromPrevRecord();
  EXPECT_EQ(Data->State(), dsBrowse) << "nothing above the first row";

  Data->Next();
  // The key path, unlike the direct call above, is also expected to leave the editor open with the
  // copied text selected: "n1", so a selection of 2.
  test::Key(VK_OEM_7, {ssCtrl});
  EXPECT_EQ(Data->FieldByName("N")->AsString(), "n1");
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Grid->InplaceEditor()->SelLength(), 2);
  // Puts "n2" back, so the read-only check below can tell a refused copy from the one just made.
  Data->Cancel();

  Grid->Columns()->Items(1)->SetReadOnly(true);
  Grid->SetValueFromPrevRecord();
  EXPECT_EQ(Data->FieldByName("N")->AsString(), "n2") << "a read-only column";
}

TEST_F(DBGridInplaceEditTest, ALookupColumnCopiesThePreviousKeys) {
  TRowListDataSet* Names = keyedNames("Name", {"one", "two", "three"});
  TColumnEh* Column = Grid->Columns()->Items(1);
  lookUpIn(Column, Names, "Name");
  Data->First();
  Data->Next();
  Grid->SetSelectedIndex(1);
  Grid->SetValueFromPrevRecord();
  // The column shows a name from the other table, but the copy goes into the key field: A of the
  // second record changes from 2 to 1.
  EXPECT_EQ(Data->FieldByName("A")->AsInteger(), 1);
  Data->Cancel();
}

TEST_F(DBGridInplaceEditTest, AnEmptyRequiredFieldOfANewRecordIsMarked) {
  Data->FieldByName("N")->SetRequired(true);
  Grid->Columns()->Items(1)->SetHighlightRequired(true);
  Data->Append();
  TDBGridInplaceEdit* E = edit(1);
  ASSERT_NE(E, nullptr);
  E->Repaint();
  const TRect R = E->CalcEditRect();
  const QImage& Image = test::WindowImage(E);
  int Red = 0;
  // Looks for the mark as pure red pixels in the editor's bottom line, keeping clear of the ends:
  // an edit rectangle from 0 to 90 is scanned from 2 to 86.
  for (int X = R.Left + 2; X < R.Right - 3; ++X)
    if (Image.pixelColor(X, E->ClientHeight() - 1) == QColor(255, 0, 0)) ++Red;
  EXPECT_GT(Red, 0);

  bool Asked = false;
  // The handler has the last word: the field is still empty and required, yet Draw set to false
  // removes the mark.
  Grid->Columns()->Items(1)->OnCheckDrawRequiredState =
      TColumnCheckDrawRequiredStateEventEh([&Asked](TObject*, const String&, bool& Draw) {
        Asked = true;
        Draw = false;
      });
  E->Repaint();
  EXPECT_TRUE(Asked);
  Red = 0;
  for (int X = R.Left + 2; X < R.Right - 3; ++X)
    if (test::WindowImage(E).pixelColor(X, E->ClientHeight() - 1) == QColor(255, 0, 0)) ++Red;
  EXPECT_EQ(Red, 0);
  Data->Cancel();
}

// Nothing was typed into the appended record, so losing the focus drops it and the count stays at
// 3.
TEST_F(DBGridInplaceEditTest, LeavingCancelsAnUntouchedAppendedRecord) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgCancelOnExit});
  Data->Append();
  focusGrid(false);
  EXPECT_EQ(Data->State(), dsBrowse);
  EXPECT_EQ(Data->RecordCount(), 3);
}

// The editor over a catalog table in a SQLite file: typed text reaches the
// file when the row posts.
TEST(DBGridInplaceEditSqliteTest, TypedTextIsWrittenBackWhenTheRowPosts) {
  fdtest::TCatalogFixture Catalog("INSERT INTO society VALUES ('AB', 'Alpha', NULL, 'J');");
  InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, GridLibEditorsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
  InitializeForms();
  {
    auto* Form = new TForm(Application);
    Form->SetBoundsRect(Bounds(100, 100, 500, 300));
    TFDQuery* Query = Catalog.Query("SELECT SHORT_NAME, FULL_NAME_ FROM society");
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    auto* Grid = CreateGridEh<TDBGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 200);
    Grid->SetDataSource(Source);
    Form->Show();
    Grid->SetFocus();
    Grid->SetSelectedIndex(0);  // VARCHAR: the TEXT column is a memo
    Grid->ShowEditor();
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    Grid->InplaceEditor()->SelectAll();
    // The selected "AB" is replaced; Enter then hands the text to the field, and only Post writes
    // the row.
    test::Type("Beta");
    test::Key(VK_RETURN);
    Query->Post();
    // Reads through a connection of its own, so the result comes from the file and not from the
    // query's buffered row. The inner block ends before the forms are finalized, which closes this
    // connection first.
    fdtest::TRawConnection Raw(Catalog.File.Path);
    EXPECT_EQ(Raw.Rows("SELECT SHORT_NAME FROM society"), std::vector<String>{"Beta"});
  }
  FinalizeForms();
  test::ResetUi();
}

}  // namespace
