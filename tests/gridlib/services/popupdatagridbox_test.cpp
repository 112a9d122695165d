// The popup data-grid box over the journals list: user and program key
// changes, hot tracking, close on release, rows, the size grip's corner,
// the highlight of typed text and the box as the bars' data list box.
#include "gridlib/services/popupdatagridbox.h"

#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/base/sizegrip.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/services/servicesunit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/services/lookupgridfixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests the popup list box twice: alone over the journals list, and later as the drop-down of a
// lookup column. Mouse and key messages go to the inner grid, which moves the box's key value,
// reports the user's changes through OnUserKeyValueChange and reports a release through
// OnMouseCloseUp with an accept flag. This fixture counts the former and collects the latter. In
// the column fixture the grid's inplace editor takes that role and writes the chosen key to
// JournalID, so those tests need the services installed before the editor opens its list.
class PopupDataGridBoxTest : public JournalsFixture {
protected:
  void SetUp() override {
    JournalsFixture::SetUp();
    Box = CreateForm<TPopupDataGridBoxEh>(Form);
    Inner = Box->InnerDataGrid();
    Box->SetListSource(ListSource);
    Box->SetKeyField("ID");
    Box->SetListField("Name;Abbr");
    Box->SetShowTitles(true);
    // The height given here does not last: SetRowCount on the next line fits the box to whole
    // rows.
    Box->SetBounds(50, 50, 250, 10);
    Box->SetRowCount(5);
    Inner->OnUserKeyValueChange = TNotifyEvent([this](TObject*) { ++UserChanges; });
    Inner->OnMouseCloseUp = TCloseUpEventEh([this](TObject*, bool Accept) { CloseUps.push_back(Accept); });
    Box->Show();
  }
  // GridRow counts from the top of the grid, titles included, so 0 is the title row. The column is
  // the first one after the indicator.
  TPoint rowCentre(Integer GridRow) {
    const TRect R = Inner->CellRect(Inner->IndicatorOffset(), GridRow, false);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  // DataRow counts records from 0, past the title and any special row: dataRow(2) is the third
  // record, whose ID is 3.
  TPoint dataRow(Integer DataRow) { return rowCentre(Inner->TopDataOffset() + DataRow); }

  TPopupDataGridBoxEh* Box = nullptr;
  TPopupInnerDataGridEh* Inner = nullptr;
  Integer UserChanges = 0;
  std::vector<bool> CloseUps;
};

}  // namespace

TEST_F(PopupDataGridBoxTest, OnlyTheUsersKeyChangesAreReported) {
  // Set by the program, the key selects its record but raises no user change; the Down key that
  // follows moves it from 2 to 3 and is counted.
  Box->SetKeyValue(2);
  EXPECT_EQ(Box->SelectedItem(), "beta");
  EXPECT_EQ(UserChanges, 0);
  // the owner's editor forwards Down to the inner grid
  Inner->Perform(gdi::WM_KEYDOWN, gdi::VK_DOWN, 0);
  EXPECT_EQ(Box->KeyValue().AsInteger(), 3);
  EXPECT_EQ(UserChanges, 1);
}

TEST_F(PopupDataGridBoxTest, HoverSelectsTheRecordUnderTheMouse) {
  Box->SetKeyValue(1);
  // Goes straight from the first record to the third, which makes a single change of the key and
  // so a single report.
  test::MouseMove(Inner, dataRow(2));
  EXPECT_EQ(Box->KeyValue().AsInteger(), 3);
  EXPECT_EQ(UserChanges, 1);
  // Read-only also stops the hover selection: over the fourth row the key stays 3.
  Box->SetReadOnly(true);
  test::MouseMove(Inner, dataRow(3));
  EXPECT_EQ(Box->KeyValue().AsInteger(), 3);
}

TEST_F(PopupDataGridBoxTest, ReleaseClosesOnRowsNotOnTitles) {
  showSpecRow(Box->SpecRow());
  // The special row sits directly above the first record, hence the offset of -1.
  test::Click(Inner, rowCentre(Inner->TopDataOffset() - 1));
  // Comparing the whole vector checks both that there was exactly one close and that it was
  // accepted.
  EXPECT_EQ(CloseUps, std::vector<bool>{true});
  EXPECT_TRUE(Box->SpecRow()->Selected);

  CloseUps.clear();
  test::Click(Inner, rowCentre(0));  // the title row
  EXPECT_TRUE(CloseUps.empty());

  test::Click(Inner, dataRow(1));
  EXPECT_EQ(CloseUps, std::vector<bool>{true});
  EXPECT_EQ(Box->KeyValue().AsInteger(), 2);

  CloseUps.clear();
  test::MouseDown(Inner, dataRow(0));
  // ssLeft makes this a drag: the button went down on a row, and the pointer is now 30 pixels
  // below the grid. The release there closes with Accept false, so nothing is picked.
  test::MouseMove(Inner, TPoint{10, Inner->Height() + 30}, TShiftState{ssLeft});
  test::MouseUp(Inner, TPoint{10, Inner->Height() + 30});
  EXPECT_EQ(CloseUps, std::vector<bool>{false});
}

TEST_F(PopupDataGridBoxTest, RowCountIsClampedAndTheBoxHoldsWholeRows) {
  // The count is held between 1 and 100: 0 becomes 1, 150 becomes 100 and 5 is kept. The height
  // must follow the clamped count, not the one asked for.
  const struct {
    Integer Rows;
    Integer Expected;
  } Cases[] = {{0, 1}, {150, 100}, {5, 5}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Rows);
    Box->SetRowCount(Case.Rows);
    EXPECT_EQ(Box->RowCount(), Case.Expected);
    EXPECT_EQ(Box->Height(), Inner->CalcAutoHeightForRowCount(Case.Expected));
  }
}

TEST_F(PopupDataGridBoxTest, SideNoticeMovesTheGripToTheFacingCorner) {
  Inner->SetSizeGripPostion(sgpBottomRight);
  // Only the vertical side changes, bottom right to top right. Sent again, the notice finds the
  // grip at the top already and leaves it there.
  Box->Perform(DropDownSideNoticeEh, sgcpToTop, 0);
  EXPECT_EQ(Inner->SizeGripPostion(), sgpTopRight);
  Box->Perform(DropDownSideNoticeEh, sgcpToTop, 0);  // no such corner move
  EXPECT_EQ(Inner->SizeGripPostion(), sgpTopRight);
  // the axis grid's deferred layout under the notice's number moves no grip
  Inner->Perform(DropDownSideNoticeEh, 0, 0);
  EXPECT_EQ(Inner->SizeGripPostion(), sgpTopRight);
}

TEST_F(PopupDataGridBoxTest, TypedTextIsMarkedInTheListFieldsColumnOrAll) {
  TGridHighlightTextParamsEh* Params = Inner->HighlightTextParams();
  // With AllColumns false only the first of the list fields "Name;Abbr" is marked; with true both
  // are.
  Box->ResetHighlightSubstr("ga", /*AllColumns=*/false);
  EXPECT_EQ(Params->Text, "ga");
  EXPECT_TRUE(Params->CaseInsensitivity);
  // TColor keeps blue in the high byte, so this is red FF, green FF, blue 96, the 0xFFFF96 that
  // the painting test looks for in Qt's order.
  EXPECT_EQ(Params->Color, TColor(0x0096FFFF));
  ASSERT_EQ(Params->ColumnsList().size(), 1u);
  EXPECT_EQ(Params->ColumnsList()[0]->FieldName(), "Name");
  Box->ResetHighlightSubstr("ga", /*AllColumns=*/true);
  EXPECT_EQ(Params->ColumnsList().size(), 2u);
  // Empty text wins over AllColumns: no column stays marked.
  Box->ResetHighlightSubstr("", /*AllColumns=*/true);
  EXPECT_TRUE(Params->ColumnsList().empty());
  EXPECT_EQ(Params->Text, "");
}

// "gamma" holds "GA" (case ignored) once: its cell shows the highlight
// colour, which goes with the text.
TEST_F(PopupDataGridBoxTest, TheTypedTextIsPaintedInTheHighlightColour) {
  // the case-folding search the program installs at start-up
  const TFindSubstringFuncEh Old = SetFindSubstringFuncEh(&FindSubstringEh);
  // The search function is set for the whole program, so the previous one has to come back for
  // later tests.
  const TScopeExit Restore([Old] { SetFindSubstringFuncEh(Old); });
  const auto highlighted = [this] {
    // Painted anew before each count, so the image shows the present highlight text.
    Inner->Repaint();
    const QImage& Image = test::WindowImage(Inner);
    int N = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) N += (Image.pixel(X, Y) & 0xFFFFFF) == 0xFFFF96;
    return N;
  };
  // None of this colour without a text, so pixels found later can come only from the highlight.
  EXPECT_EQ(highlighted(), 0);
  Box->ResetHighlightSubstr("GA", /*AllColumns=*/false);
  EXPECT_GT(highlighted(), 0);
  Box->ResetHighlightSubstr("", /*AllColumns=*/false);
  EXPECT_EQ(highlighted(), 0);
}

TEST_F(PopupDataGridBoxTest, ListFreedWhileOpenLeavesAnEmptyBox) {
  Box->SetKeyValue(2);
  List->Free();
  // The list is gone, so the fixture's pointer is cleared to keep later code from using it.
  List = nullptr;
  EXPECT_FALSE(Inner->ListActive());
  // The steps from here on carry no expectations: painting, a key and a mouse move only have to
  // get through without a list.
  Inner->Repaint();
  Inner->Perform(gdi::WM_KEYDOWN, gdi::VK_DOWN, 0);
  test::MouseMove(Inner, dataRow(1));
}

TEST_F(PopupDataGridBoxTest, ServicesInstallTheBoxAsTheBarsDataListBox) {
  InitializeGridLibServicesEh();
  std::unique_ptr<IDataListBoxEh> ListBox(CreateDataListBoxEh());
  ASSERT_NE(ListBox, nullptr);
  EXPECT_NE(dynamic_cast<TPopupInnerDataGridEh*>(ListBox->InnerGrid()), nullptr);
  // The interface carries the options as plain bits, so the set is converted on the way in and
  // compared as bits on the way out.
  ListBox->SetOptions(Integer(TDBLookupGridEhOptions{dlgRowLinesEh}.Bits()));
  EXPECT_EQ(ListBox->Options(), Integer(TDBLookupGridEhOptions{dlgRowLinesEh}.Bits()));
  ListBox->SetListSource(ListSource);
  ListBox->SetKeyField("ID");
  EXPECT_EQ(ListBox->KeyField(), "ID");
  // The box goes while the services are still installed; once they are finalized the factory gives
  // null.
  ListBox.reset();
  FinalizeGridLibServicesEh();
  EXPECT_EQ(CreateDataListBoxEh(), nullptr);
}

// ---------------------------------------------------------------------------
// the box as a data grid column's drop-down

namespace {

// References in the data grid with the lookup column Journal; the services
// make the popup box every column's data list.
class PopupDataGridBoxColumnTest : public JournalsFixture {
protected:
  void SetUp() override {
    JournalsFixture::SetUp();
    // Installed before the grid gets its columns and editor, so that the lookup column finds the
    // popup box as its list.
    InitializeGridLibServicesEh();
    openRefs(/*WithLookupField=*/true);
    Grid->SetDataSource(RefsSource);
    Grid->Columns()->Add()->SetFieldName("Title");
    Journal = Grid->Columns()->Add();
    Journal->SetFieldName("Journal");
    Journal->SetDropDownShowTitles(true);
    focusGrid(/*OnGrid=*/true);
    // Index 1 is Journal, the second column added; the editor must be shown on it before
    // InplaceEditor() is read.
    Grid->SetSelectedIndex(1);
    Grid->ShowEditor();
    Editor = dynamic_cast<TDBAxisGridInplaceEdit*>(Grid->InplaceEditor());
  }
  void TearDown() override {
    // The form goes first, while the services its controls use still stand, and the pointer is
    // cleared because the form no longer exists.
    Form->Free();
    Form = nullptr;
    FinalizeGridLibServicesEh();
    JournalsFixture::TearDown();
  }
  void pressButton() {
    TEditButtonControlEh* Button = Editor->ButtonsBox()->Entry(0).EditButtonControl;
    test::Click(Button, TPoint{Button->Width() / 2, Button->Height() / 2});
  }
  // The cast is unchecked, so call this only after the list has been opened.
  auto* box() { return static_cast<TPopupDataGridBoxEh*>(Editor->ActiveList()); }
  // Reads the table itself, not the dataset, so an edit shows up only after Post. A null key comes
  // back as the text "NULL".
  std::vector<String> storedJournals() { return Raw.Rows("SELECT JournalID FROM refs ORDER BY ID"); }

  TColumnEh* Journal = nullptr;
  TDBAxisGridInplaceEdit* Editor = nullptr;
};

}  // namespace

TEST_F(PopupDataGridBoxColumnTest, TheButtonOpensTheBoxUnderTheCellOnTheFieldsKey) {
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->EditStyle(), esLookupDataList);
  pressButton();
  ASSERT_TRUE(Editor->ListVisible());
  TPopupDataGridBoxEh* Box = box();
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->Visible());
  EXPECT_EQ(Box->KeyValue().AsInteger(), 2);
  EXPECT_EQ(Box->SelectedItem(), "beta");
  EXPECT_TRUE(Box->ShowTitles());
  EXPECT_EQ(Box->RowCount(), 5) << "a sequenced list of five is five rows high";
  // The top edge of the box, in screen coordinates, is the bottom edge of the editor.
  EXPECT_EQ(Box->Top(), Editor->ClientToScreen(TPoint{0, Editor->Height()}).Y);
  EXPECT_GE(Box->Width(), Editor->Width());
  EXPECT_TRUE(Grid->Focused() || Editor->Focused()) << "the box never takes the focus";
  // the selected record in the focused selection's colour, not the grey of
  // an inactive grid: the focus stays in the editor
  TPopupInnerDataGridEh* Inner = Box->InnerDataGrid();
  Inner->Repaint();
  // Key 2 is the second record, one below the first data row. The pixel is taken 4 in from the
  // cell's right edge, where the short text "beta" leaves the background showing.
  const TRect R = Inner->CellRect(Inner->IndicatorOffset(), Inner->TopDataOffset() + 1, false);
  const QRgb P = test::WindowImage(Inner).pixel(R.Right - 4, (R.Top + R.Bottom) / 2);
  // QRgb and TColor order their channels differently, so the pixel is rebuilt through RGB;
  // ColorToRGB turns the system colour into its actual value.
  EXPECT_EQ(TColor(gdi::RGB(gdi::BYTE(qRed(P)), gdi::BYTE(qGreen(P)), gdi::BYTE(qBlue(P)))),
            TColor(ColorToRGB(clHighlight)));
}

TEST_F(PopupDataGridBoxColumnTest, KeysMoveTheListAndEnterWritesTheKey) {
  pressButton();
  ASSERT_TRUE(Editor->ListVisible());
  test::Key(gdi::VK_DOWN);
  EXPECT_EQ(box()->KeyValue().AsInteger(), 3);
  test::Key(gdi::VK_RETURN);
  EXPECT_FALSE(Editor->ListVisible());
  EXPECT_EQ(Editor->Text(), "gamma");
  EXPECT_EQ(Refs->FieldByName("JournalID")->AsInteger(), 3);
  // Enter only changed the field in the edited record; the table gets the key with this Post, and
  // the second reference keeps its null.
  Refs->Post();
  EXPECT_EQ(storedJournals(), (std::vector<String>{"3", "NULL"}));
}

TEST_F(PopupDataGridBoxColumnTest, EscapeAndAReleaseOutsideWriteNothing) {
  pressButton();
  test::Key(gdi::VK_DOWN);
  // Down had already moved the list to 3, but the key is written only on acceptance, so the field
  // keeps 2.
  test::Key(gdi::VK_ESCAPE);
  EXPECT_FALSE(Editor->ListVisible());
  EXPECT_EQ(Editor->Text(), "beta");
  EXPECT_EQ(Refs->FieldByName("JournalID")->AsInteger(), 2);

  pressButton();
  TPopupInnerDataGridEh* Inner = box()->InnerDataGrid();
  // Pressed inside near the bottom edge and released 40 pixels below it, which closes the list
  // without a pick.
  test::MouseDown(Inner, TPoint{20, Inner->Height() - 4});
  test::MouseUp(Inner, TPoint{20, Inner->Height() + 40});
  EXPECT_FALSE(Editor->ListVisible());
  EXPECT_EQ(Refs->FieldByName("JournalID")->AsInteger(), 2);
}

TEST_F(PopupDataGridBoxColumnTest, AReleaseOnARowPicksItAndAResizedBoxIsRemembered) {
  pressButton();
  TPopupDataGridBoxEh* Box = box();
  TPopupInnerDataGridEh* Inner = Box->InnerDataGrid();
  // Widens the open box by 30 pixels, as dragging its size grip would; closing must carry that
  // width to the column.
  Box->SetBounds(Box->Left(), Box->Top(), Box->Width() + 30, Box->Height());
  // Offset 4 is the fifth record, with ID 5 and the name "bravo".
  const TRect R = Inner->CellRect(Inner->IndicatorOffset(), Inner->TopDataOffset() + 4, false);
  test::MouseMove(Inner, TPoint{R.Left + 5, R.Top + 3});
  EXPECT_EQ(Box->KeyValue().AsInteger(), 5) << "hot tracking";
  test::Click(Inner, TPoint{R.Left + 5, R.Top + 3});
  EXPECT_FALSE(Editor->ListVisible());
  EXPECT_EQ(Editor->Text(), "bravo");
  EXPECT_EQ(Refs->FieldByName("JournalID")->AsInteger(), 5);
  EXPECT_EQ(Journal->DropDownWidth(), Box->Width()) << "the user's size goes back to the column";
}

TEST_F(PopupDataGridBoxColumnTest, TheSpecRowPicksItsValue) {
  // Set up on the column before the button is pressed, so the box has the row when it opens.
  showSpecRow(Journal->DropDownSpecRow());
  pressButton();
  TPopupInnerDataGridEh* Inner = box()->InnerDataGrid();
  ASSERT_TRUE(Inner->SpecRowVisible());
  const TRect R = Inner->CellRect(Inner->IndicatorOffset(), Inner->TopDataOffset() - 1, false);
  test::Click(Inner, TPoint{R.Left + 5, (R.Top + R.Bottom) / 2});
  EXPECT_FALSE(Editor->ListVisible());
  EXPECT_EQ(Editor->Text(), "(нет)");
  // The special row stands for no journal: the editor shows its text while the key becomes null,
  // and both stored references end up null.
  EXPECT_TRUE(Refs->FieldByName("JournalID")->IsNull());
  Refs->Post();
  EXPECT_EQ(storedJournals(), (std::vector<String>{"NULL", "NULL"}));
}

TEST_F(PopupDataGridBoxColumnTest, AListFreedWhileTheBoxIsOpenClosesOrEmptiesIt) {
  pressButton();
  ASSERT_TRUE(Editor->ListVisible());
  List->Free();
  List = nullptr;
  Grid->Repaint();
  box()->InnerDataGrid()->Repaint();
  // The list may have closed when its dataset went or may still be open and empty; either way the
  // keys must do no harm, and after Enter it has to be closed.
  test::Key(gdi::VK_DOWN);
  test::Key(gdi::VK_RETURN);
  EXPECT_FALSE(Editor->ListVisible());
}
