// The filter row's editor over a list of names: entering and leaving the
// filter cells, typing and Enter, the list's commands and ticks (click,
// Enter, drag), the wheel, a text that does not parse, a failing filter,
// and clearing.
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridfilterlistitems.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/inplacefilteredit.h"
#include "gridlib/editors/dropdowncall.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/db/datasource.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/gridlib/dbgrid/filterdropdownstandin.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QImage>
#include <gtest/gtest.h>

#include <utility>

using namespace gdi;

namespace {

// Column 1 of the grid is the name column that most of the tests filter. Two of the grid's events
// are tied to the fixture: recordApply logs each time the filter is applied, and fillList supplies
// the list, so a test can tell a condition that was only stored from one that was applied.
class DBGridFilterEditTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Names = keyedNames("Name", {"Adams", "Brown", "Carter"});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Names);
    Grid->SetDataSource(Source);
    Grid->STFilter()->SetVisible(true);
    Grid->OnApplyFilter = TNotifyEvent(this, &DBGridFilterEditTest::recordApply);
    Grid->OnFillSTFilterListValues = TDBGridEhFillSTFilterListValuesEvent(this, &DBGridFilterEditTest::fillList);
    focusGrid(true);
    test::Activate(Form);
  }
  // The expression is logged before the throw, so a refused filter still shows up in Applied.
  // ApplyError is empty by default and then nothing is thrown.
  void recordApply(TObject*) {
    Applied << nameFilter()->ExpressionStr();
    if (!ApplyError.isEmpty()) throw Exception(ApplyError);
  }
  // The commands, then the names.
  void fillList(TCustomDBGridEh* Sender, TColumnEh* Column, TStrings* Items, bool& Processed) {
    // Commands are added only while the filter sits under the title; with the filter in the title
    // the list holds the eight names alone.
    if (Sender->STFilter()->Location() == stflUnderTitleFilterEh)
      Sender->Center()->DefaultFillSTFilterListCommandValues(Sender, Column, Items);
    // The names are fixed here and go beyond the three records of the table, so tests can tick
    // Davis or Fox though no record has them.
    for (const char* Name : {"Adams", "Brown", "Carter", "Davis", "Evans", "Fox", "Green", "Hill"}) Items->Add(Name);
    Processed = true;
  }
  TSTColumnFilterEh* nameFilter() { return Grid->Columns()->Items(1)->STFilter(); }
  TInplaceFilterEditEh* editor() { return dynamic_cast<TInplaceFilterEditEh*>(Grid->FilterEdit()); }
  // The editor's list, dropped down over the name column: the commands,
  // then the eight names.
  TPopupListboxGridEh* dropNameList() {
    // Filter editing is entered on column 1 first, so that the editor belongs to that column when
    // it drops its list. The result is null if what dropped down is not a TPopupListboxFormEh. The
    // local Form hides the fixture's member of that name.
    Grid->EnterFilterEditMode(1);
    editor()->DropDown(nullptr);
    auto* Form = dynamic_cast<TPopupListboxFormEh*>(editor()->PopupListbox());
    return Form ? Form->ListGrid() : nullptr;
  }
  // Commands come first and carry other item types, so the first TPopupListboxItemEhData marks
  // where the names begin; tests address names as an offset from it, V + 1 being Brown. Gives -1
  // for a list without values.
  Integer firstValue() {
    for (Integer I = 0; I < editor()->Items()->Count(); ++I)
      if (dynamic_cast<TPopupListboxItemEhData*>(editor()->Items()->Objects(I))) return I;
    return -1;
  }
  QStringList ticked() {
    QStringList T;
    const std::vector<bool>& C = nameFilter()->ListValuesCheckingState();
    for (size_t I = 0; I < C.size() && Integer(I) < editor()->Items()->Count(); ++I)
      if (C[I]) T << editor()->Items()->Strings(Integer(I));
    return T;
  }
  TPoint centreOf(TPopupListboxGridEh* L, Integer DataIndex) {
    const TRect R = L->ItemRect(L->DataIndexToVisibleIndex(DataIndex));
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }

  TRowListDataSet* Names = nullptr;
  QStringList Applied;
  String ApplyError;
};

}  // namespace

// Follows a text through its stages: typed, it lives in the editor only; moving to another filter
// cell stores it in the condition; Enter stores and applies it; Down then ends filter editing and
// detaches the editor from its column.
TEST_F(DBGridFilterEditTest, TypedTextBecomesTheConditionOnLeavingAndFiltersOnEnter) {
  Grid->EnterFilterEditMode(1);
  ASSERT_TRUE(editor());
  EXPECT_TRUE(Grid->FilterEditMode());
  EXPECT_TRUE(editor()->Visible());
  EXPECT_EQ(editor()->Column(), Grid->Columns()->Items(1));
  EXPECT_EQ(editor()->DropDownBox()->Width(), 100);
  EXPECT_EQ(editor()->DropDownBox()->Rows(), nameFilter()->DropDownListRows());

  test::Type(QStringLiteral("Fox"));
  EXPECT_EQ(nameFilter()->ExpressionStr(), String());  // typing alone changes nothing

  // another filter cell: stored, not applied
  Grid->EnterFilterEditMode(0);
  EXPECT_EQ(nameFilter()->ExpressionStr(), QStringLiteral("Fox"));
  EXPECT_TRUE(Applied.isEmpty());

  Grid->EnterFilterEditMode(1);
  EXPECT_EQ(editor()->Text(), QStringLiteral("Fox"));
  editor()->SetText(QStringLiteral("Brown"));
  test::Key(VK_RETURN);
  EXPECT_EQ(Applied, QStringList({"Brown"}));
  EXPECT_TRUE(Grid->FilterEditMode());

  test::Key(VK_DOWN);
  EXPECT_FALSE(Grid->FilterEditMode());
  EXPECT_FALSE(editor()->Visible());
  EXPECT_EQ(editor()->Column(), nullptr);
}

// Three reasons refuse editing: the column's own condition is hidden, the index lies beyond the
// columns, or the filter is located in the title, where even column 1 with its visible condition
// cannot be edited in a filter row.
TEST_F(DBGridFilterEditTest, ColumnsWithoutAVisibleConditionAreNotEditable) {
  Grid->Columns()->Items(0)->STFilter()->SetVisible(false);
  EXPECT_FALSE(Grid->CanEditFilterCell(Grid->Columns()->Items(0)));
  Grid->EnterFilterEditMode(0);
  EXPECT_FALSE(Grid->FilterEditMode());
  Grid->EnterFilterEditMode(7);  // past the columns
  EXPECT_FALSE(Grid->FilterEditMode());
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  EXPECT_FALSE(Grid->CanEditFilterCell(Grid->Columns()->Items(1)));
}

TEST_F(DBGridFilterEditTest, TextThatDoesNotParseStaysForCorrection) {
  // A valid condition is set first, so the failed parse can be seen to leave it alone while the
  // editor keeps the bad text.
  nameFilter()->SetExpressionStr(QStringLiteral("Brown"));
  Grid->EnterFilterEditMode(1);
  editor()->SetText(QStringLiteral("=("));
  test::ModalScript Script;
  Script.Answer(mrOk);
  test::Key(VK_RETURN);
  EXPECT_EQ(Script.Remaining(), 0);  // reported once
  EXPECT_EQ(nameFilter()->ExpressionStr(), QStringLiteral("Brown"));
  EXPECT_TRUE(Applied.isEmpty());
  EXPECT_TRUE(Grid->FilterEditMode());
  EXPECT_EQ(editor()->Text(), QStringLiteral("=("));
}

// Unlike a parse error, the failure comes after the condition is stored: Fox stays in it and is
// logged once, and filter editing ends.
TEST_F(DBGridFilterEditTest, FailingFilterIsReportedOnceAndLeavesFilterEditing) {
  ApplyError = QStringLiteral("refused");
  Grid->EnterFilterEditMode(1);
  editor()->SetText(QStringLiteral("Fox"));
  test::ModalScript Script;
  Script.Answer(mrOk);
  test::Key(VK_RETURN);
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(Applied, QStringList({"Fox"}));
  EXPECT_FALSE(Grid->FilterEditMode());
  EXPECT_EQ(nameFilter()->ExpressionStr(), QStringLiteral("Fox"));
}

// Each command is executed directly on the list, without a click. The order matters: All comes
// last, so its empty result shows that it removed the condition left by the command before it.
TEST_F(DBGridFilterEditTest, EmptiesAndNotEmptiesCommands) {
  TPopupListboxGridEh* L = dropNameList();
  ASSERT_TRUE(L);
  const struct {
    TPopupListboxItemEhSpecType Type;
    const char* Condition;
  } Cases[] = {{ptFilterSpecItemEmpties, "=Null"}, {ptFilterSpecItemNotEmties, "<>Null"}, {ptFilterSpecItemAll, ""}};
  for (const auto& C : Cases) {
    PopupListboxItemEhSpec(C.Type)->Execute(L, 0, TPoint{-1, -1}, {});
    EXPECT_EQ(nameFilter()->ExpressionStr(), QString::fromUtf8(C.Condition)) << int(C.Type);
  }
}

// The sort commands carry their marker in the box where the other lines
// have theirs, and their text stands in line with the others.
TEST_F(DBGridFilterEditTest, SortCommandsShowTheirMarkerInTheBoxAndTextInLine) {
  // Set before the list is dropped: with these the list starts with two sort items at 0 and 1, a
  // separator at 2 and the item called Clear at 3.
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
  Grid->Columns()->Items(1)->Title()->SetTitleButton(true);
  TPopupListboxGridEh* L = dropNameList();
  ASSERT_TRUE(L);
  ASSERT_TRUE(dynamic_cast<TPopupListboxItemEhSort*>(editor()->Items()->Objects(0)));
  ASSERT_TRUE(dynamic_cast<TPopupListboxItemEhSort*>(editor()->Items()->Objects(1)));
  const Integer Clear = 3;  // after the separator
  ASSERT_TRUE(dynamic_cast<TPopupListboxItemEhSpec*>(editor()->Items()->Objects(Clear)));
  L->SetItemIndex(firstValue() + 2);  // the focus frame away from the lines measured
  L->Repaint();
  const QImage Shot = test::WindowImage(L);
  SaveForReview(Shot, QStringLiteral("dbgrid-filter-list-sort-items.png"));
  // The box column is the check box plus 2 pixels: a width of 13 gives 15, so text is looked for
  // from R.Left + 15 on and the box spans R.Left + 1 to R.Left + 14.
  const Integer Box = CheckBoxSizeEh().cx + 2;
  const auto itemRect = [&](Integer DataIndex) { return L->ItemRect(L->DataIndexToVisibleIndex(DataIndex)); };
  const auto dark = [&](int X, int Y) { return qGray(Shot.pixel(X, Y)) < 128; };
  const auto inkIn = [&](const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += dark(X, Y);
    return N;
  };
  // the first dark column of the line's text, right of the box
  const auto textStart = [&](Integer DataIndex) {
    const TRect R = itemRect(DataIndex);
    for (int X = R.Left + Box; X < R.Right; ++X)
      for (int Y = R.Top; Y < R.Bottom; ++Y)
        if (dark(X, Y)) return X;
    return -1;
  };
  const auto box = [&](const TRect& R) { return TRect(R.Left + 1, R.Top, R.Left + Box, R.Bottom); };
  for (Integer Sort : {0, 1}) {
    SCOPED_TRACE(Sort);
    const TRect R = itemRect(Sort);
    EXPECT_GT(inkIn(box(R)), inkIn(box(itemRect(Clear))) + 5) << "the marker";
  }
  // the up marker's tip reaches past the box's edge, so the text's start
  // is read on the down line
  EXPECT_EQ(textStart(1), textStart(Clear));
}

TEST_F(DBGridFilterEditTest, ClickTicksSeveralEnterLeavesOne) {
  TPopupListboxGridEh* L = dropNameList();
  ASSERT_TRUE(L);
  const Integer V = firstValue();
  ASSERT_GE(V, 0);
  // V + 1 is Brown and V + 3 is Davis; each click turns one tick over and leaves the others.
  test::Click(L, centreOf(L, V + 1));
  test::Click(L, centreOf(L, V + 3));
  EXPECT_EQ(ticked(), QStringList({"Brown", "Davis"}));
  EXPECT_TRUE(editor()->ListVisible());  // value items keep the list open
  test::Key(VK_ESCAPE);
  EXPECT_FALSE(editor()->ListVisible());

  // opened again, the ticks come from the condition; Enter on a value
  // leaves only that one
  L = dropNameList();
  EXPECT_EQ(ticked(), QStringList({"Brown", "Davis"}));
  L->SetItemIndex(V + 4);
  // V + 4 is Evans: Enter drops the ticks on Brown and Davis instead of adding a third.
  test::Key(VK_RETURN);
  EXPECT_EQ(nameFilter()->ExpressionStr(), QStringLiteral("='Evans'"));
}

TEST_F(DBGridFilterEditTest, DragTicksTheRangeAsTheOppositeOfItsFirstItem) {
  TPopupListboxGridEh* L = dropNameList();
  ASSERT_TRUE(L);
  const Integer V = firstValue();
  // values three to six, the third not ticked
  test::MouseDown(L, centreOf(L, V + 2));
  test::MouseMove(L, centreOf(L, V + 4), {ssLeft});
  test::MouseMove(L, centreOf(L, V + 5), {ssLeft});
  test::MouseUp(L, centreOf(L, V + 5));
  EXPECT_EQ(ticked(), QStringList({"Carter", "Davis", "Evans", "Fox"}));
  EXPECT_EQ(nameFilter()->PopupListboxDownIndex, -1);
  EXPECT_TRUE(editor()->ListVisible());

  // backwards over ticked ones unticks them
  test::MouseDown(L, centreOf(L, V + 4));
  test::MouseMove(L, centreOf(L, V + 3), {ssLeft});
  test::MouseUp(L, centreOf(L, V + 3));
  EXPECT_EQ(ticked(), QStringList({"Carter", "Fox"}));
}

TEST_F(DBGridFilterEditTest, SelectNextValueStepsOverValuesOnly) {
  dropNameList();
  // The list is dropped once only to fill the items, which remain after closing; the steps are
  // then made on the closed editor.
  editor()->CloseUp(false);
  const Integer V = firstValue();
  editor()->SetItemIndex(0);  // a command
  editor()->SelectNextValue(false);
  EXPECT_EQ(editor()->ItemIndex(), V);
  editor()->SetItemIndex(V);
  // Twenty steps are more than the eight values, so the walk meets the end of the values; it must
  // not come to rest on command 0 or at -1.
  for (int I = 0; I < 20; ++I) editor()->SelectNextValue(true);
  EXPECT_GE(editor()->ItemIndex(), 1);
}

TEST_F(DBGridFilterEditTest, WheelOverTheEditorNeverScrollsTheGrid) {
  Grid->EnterFilterEditMode(1);
  const Integer Row = Grid->Row();
  const Integer Top = Grid->TopRow();
  test::Wheel(editor(), TPoint{5, 5}, -120);
  test::Wheel(editor(), TPoint{5, 5}, -120);
  EXPECT_EQ(Grid->Row(), Row);
  EXPECT_EQ(Grid->TopRow(), Top);
}

TEST_F(DBGridFilterEditTest, ClearFilterEmptiesEveryConditionAndLeavesEditing) {
  Grid->Columns()->Items(0)->STFilter()->SetExpressionStr(QStringLiteral(">3"));
  Grid->EnterFilterEditMode(1);
  // Fox is only typed, not stored. Clearing has to discard it, or leaving the editor would write
  // it back into the condition just emptied.
  editor()->SetText(QStringLiteral("Fox"));
  Grid->ClearFilter();
  EXPECT_FALSE(Grid->FilterEditMode());
  EXPECT_TRUE(Grid->STFilter()->IsEmpty());
  EXPECT_EQ(nameFilter()->ExpressionStr(), String());
  EXPECT_EQ(Grid->Columns()->Items(0)->STFilter()->ExpressionStr(), String());
}

TEST_F(DBGridFilterEditTest, FilterRowCellsShowTheConditionOrAPlainFixedCell) {
  Grid->Columns()->Items(0)->STFilter()->SetVisible(false);
  const auto pixel = [this](TPoint P) {
    Grid->Invalidate();
    Grid->Repaint();
    const QRgb C = test::WindowImage(Grid).pixel(P.X, P.Y);
    return TColor(gdi::RGB(gdi::BYTE(qRed(C)), gdi::BYTE(qGreen(C)), gdi::BYTE(qBlue(C))));
  };
  const Integer FilterRow = Grid->GetTopDataOffset() - 1;
  const TRect Plain = Grid->CalcCellRect(Grid->DataColToGridCol(0), FilterRow);
  const TRect Live = Grid->CalcCellRect(Grid->DataColToGridCol(1), FilterRow);
  // Near the lower left corner: off the cell's lines and clear of the text, so it reads the
  // background.
  const TPoint Inside{Live.Left + 3, Live.Bottom - 3};
  EXPECT_EQ(ColorToRGB(pixel(Inside)), ColorToRGB(Grid->STFilter()->GetColor()));
  EXPECT_EQ(ColorToRGB(pixel(TPoint{Plain.Left + 3, Plain.Bottom - 3})),
            ColorToRGB(Grid->Columns()->Items(0)->Title()->Color()));

  // the condition's text is written over the row's colour
  const auto inked = [&] {
    Grid->Invalidate();
    Grid->Repaint();
    const QImage Image = test::WindowImage(Grid).copy();
    const QRgb Back = Image.pixel(Inside.X, Inside.Y);
    Integer Count = 0;
    // The right 20 pixels are left out because the cell's drop-down button is drawn there and
    // would count as ink.
    for (Integer X = Live.Left + 2; X < Live.Right - 20; ++X)
      for (Integer Y = Live.Top + 2; Y < Live.Bottom - 2; ++Y)
        if (Image.pixel(X, Y) != Back) ++Count;
    return Count;
  };
  EXPECT_EQ(inked(), 0);
  nameFilter()->SetExpressionStr(QStringLiteral("Brown"));
  EXPECT_GT(inked(), 20);
}

TEST_F(DBGridFilterEditTest, TitleFilterDropDownTicksBecomeTheConditionAndFilter) {
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  nameFilter()->SetExpressionStr(QStringLiteral("='Brown'"));
  TestDropDown = new TTestFilterDropDownForm(Form);
  // The hook is a global, so the saved one is put back at scope end; otherwise later tests would
  // get this test's form.
  const auto Saved = GetDBGridFilterDropDownFormProc;
  GetDBGridFilterDropDownFormProc = &TestDropDownHook;
  const TScopeExit Restore([Saved] { GetDBGridFilterDropDownFormProc = Saved; });

  Grid->ShowColumnTitleFilterDropDown(Grid->Columns()->Items(1));
  ASSERT_EQ(TestDropDown->Opened, 1);
  EXPECT_TRUE(Grid->InTitleFilterListboxVisible());
  EXPECT_EQ(TestDropDown->Column(), Grid->Columns()->Items(1));
  // no commands in a title's list, the condition's value ticked
  EXPECT_EQ(TestDropDown->BaseList()->Count(), 8);
  // A reference into the form's own states: setting Checks[5] ticks Fox there directly, without a
  // click.
  std::vector<bool>& Checks = TestDropDown->ListValuesCheckingState();
  EXPECT_EQ(Checks, std::vector<bool>({false, true, false, false, false, false, false, false}));

  Checks[5] = true;
  // Closing with true accepts: indexes 1 and 5, Brown and Fox, become one in-list, applied a
  // single time.
  TestDropDown->CloseWith(true);
  EXPECT_FALSE(Grid->InTitleFilterListboxVisible());
  EXPECT_EQ(nameFilter()->ExpressionStr(), QStringLiteral("in ('Brown','Fox')"));
  EXPECT_EQ(Applied, QStringList({"in ('Brown','Fox')"}));

  // the click that closed it does not open it again at once
  Grid->ShowColumnTitleFilterDropDown(Grid->Columns()->Items(1));
  EXPECT_EQ(TestDropDown->Opened, 1);
  Application->ProcessMessages();
  Grid->ShowColumnTitleFilterDropDown(Grid->Columns()->Items(1));
  EXPECT_EQ(TestDropDown->Opened, 2);
  // Closing with false applies nothing, so the single entry from before remains.
  TestDropDown->CloseWith(false);
  EXPECT_EQ(Applied.size(), 1);
}

TEST_F(DBGridFilterEditTest, PressOnTitleFilterButtonOpensItsDropDownAndASecondCloses) {
  // A clock moved by hand decides whether two presses form a double click, independent of how fast
  // the test runs.
  test::TStepClock Clock;
  const TClockScope ClockScope{Clock};
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  TestDropDown = new TTestFilterDropDownForm(Form);
  const auto Saved = GetDBGridFilterDropDownFormProc;
  GetDBGridFilterDropDownFormProc = &TestDropDownHook;
  const TScopeExit Restore([Saved] { GetDBGridFilterDropDownFormProc = Saved; });
  const TRect Title = Grid->CellRect(Grid->DataColToGridCol(1), 0, /*IncludeCellLines=*/true);
  const TPoint OnButton{Title.Right - 5, (Title.Top + Title.Bottom) / 2};
  const auto buttonFace = [&] {
    Grid->Invalidate();
    Grid->Repaint();
    return test::WindowImage(Grid).copy(Title.Right - 20, Title.Top, 20, Title.Height());
  };
  const QImage UpFace = buttonFace();

  // a press beside the button is a title press
  test::Click(Grid, TPoint{Title.Left + 5, OnButton.Y});
  EXPECT_EQ(TestDropDown->Opened, 0);

  test::AdvanceTime(1000);  // past the double-click time
  // The list opens on the press already; the release that follows must neither open nor close it.
  test::MouseDown(Grid, OnButton);
  ASSERT_EQ(TestDropDown->Opened, 1);
  EXPECT_EQ(TestDropDown->Column(), Grid->Columns()->Items(1));
  EXPECT_TRUE(Grid->InTitleFilterListboxVisible());
  test::MouseUp(Grid, OnButton);
  EXPECT_EQ(TestDropDown->Opened, 1);
  EXPECT_NE(buttonFace(), UpFace) << "the button is drawn down while its list is open";

  test::AdvanceTime(1000);
  test::Click(Grid, OnButton);
  // One count each: the press that closes the list must not open it again in the same click.
  EXPECT_EQ(TestDropDown->Closed, 1);
  EXPECT_EQ(TestDropDown->Opened, 1);
  EXPECT_FALSE(Grid->InTitleFilterListboxVisible());
  EXPECT_EQ(buttonFace(), UpFace);
}

TEST_F(DBGridFilterEditTest, GridFreedWhileItsTitleDropDownIsOpenClosesItFirst) {
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  TestDropDown = new TTestFilterDropDownForm(Form);
  const auto Saved = GetDBGridFilterDropDownFormProc;
  GetDBGridFilterDropDownFormProc = &TestDropDownHook;
  const TScopeExit Restore([Saved] { GetDBGridFilterDropDownFormProc = Saved; });

  Grid->ShowColumnTitleFilterDropDown(Grid->Columns()->Items(1));
  ASSERT_EQ(TestDropDown->Opened, 1);
  // The fixture's pointer is cleared before the grid is freed, so it does not dangle. Closed at 1
  // shows that the grid closed its list on the way out.
  std::exchange(Grid, nullptr)->Free();
  EXPECT_EQ(TestDropDown->Closed, 1);
  TestDropDown->CloseWith(true);  // the call has ended: nothing reaches the freed grid
  Application->ProcessMessages();
}

namespace {

// A filter row over a longer list, for entering it by mouse and keys.
class DBGridFilterRowEntryTest : public DBGridFilterEditTest {
protected:
  // The grid gets its data source in the base setup, so that comes first. Column 1 is made current
  // because entry by keys opens the filter cell of the current column.
  void SetUp() override {
    DBGridFilterEditTest::SetUp();
    Grid->SetSelectedIndex(1);
  }
  TPoint filterCellPoint(Integer DataCol, Integer DX = 4) {
    const TRect R = Grid->CalcCellRect(Grid->DataColToGridCol(DataCol), Grid->GetTopDataOffset() - 1);
    return TPoint{R.Left + DX, (R.Top + R.Bottom) / 2};
  }
  Integer recNo() { return Names->RecNo(); }
};

}  // namespace

TEST_F(DBGridFilterRowEntryTest, PressOnAnEditableFilterCellOpensItsEditorFocused) {
  Grid->Columns()->Items(0)->STFilter()->SetVisible(false);
  const TMouseButton Buttons[] = {mbLeft, mbRight};
  for (TMouseButton Button : Buttons) {
    SCOPED_TRACE(int(Button));
    test::Click(Grid, filterCellPoint(1), Button);
    EXPECT_TRUE(Grid->FilterEditMode());
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->Visible());
    EXPECT_TRUE(editor()->Focused());
    EXPECT_EQ(editor()->Column(), Grid->Columns()->Items(1));
    // a press in the data leaves it
    const TRect Data = Grid->CalcCellRect(Grid->DataColToGridCol(1), Grid->GetTopDataOffset() + 1);
    test::Click(Grid, TPoint{Data.Left + 4, Data.Top + 4});
    EXPECT_FALSE(Grid->FilterEditMode());
  }
  // a column without a visible condition has no editor to open
  test::Click(Grid, filterCellPoint(0));
  EXPECT_FALSE(Grid->FilterEditMode());
}

// The first click goes to the grid and the second to the editor it opened, at the same place on
// the screen. They have to pair up as one double click across the two windows, so no time is let
// pass between them.
TEST_F(DBGridFilterRowEntryTest, SecondPressOnTheOpenedEditorIsADoubleClick) {
  nameFilter()->SetExpressionStr(QStringLiteral("Brown"));
  test::Click(Grid, filterCellPoint(1));
  ASSERT_TRUE(Grid->FilterEditMode());
  EXPECT_EQ(editor()->SelLength(), 0);  // the press placed the caret
  const TPoint InEditor = editor()->ScreenToClient(Grid->ClientToScreen(filterCellPoint(1)));
  test::Click(editor(), InEditor);
  EXPECT_EQ(editor()->SelText(), QStringLiteral("Brown"));  // the word under the double click
}

TEST_F(DBGridFilterRowEntryTest, PressOnTheCellsButtonDropsTheListDown) {
  const TRect R = Grid->CalcCellRect(Grid->DataColToGridCol(1), Grid->GetTopDataOffset() - 1);
  // 4 pixels from the right edge lie on the button, so a single click both enters filter editing
  // and drops the list.
  test::Click(Grid, TPoint{R.Right - 4, (R.Top + R.Bottom) / 2});
  ASSERT_TRUE(Grid->FilterEditMode());
  EXPECT_TRUE(editor()->ListVisible());
  test::Key(VK_ESCAPE);
}

TEST_F(DBGridFilterRowEntryTest, UpEntersFromTheFirstRowCtrlUpFromAnyRow) {
  const struct {
    const char* Name;
    Integer StartRecNo;
    TShiftState Shift;
    bool Enters;
  } Cases[] = {
      {"Up on the first row", 1, {}, true},
      {"Ctrl+Up on the first row", 1, {ssCtrl}, true},
      {"Ctrl+Up on a later row", 3, {ssCtrl}, true},
      {"Up on a later row", 3, {}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Undoes what the previous case left: editing off, focus in the grid, then the record to start
    // from.
    Grid->ExitFilterEditMode();
    Grid->SetFocus();
    Names->SetRecNo(C.StartRecNo);
    test::Key(VK_UP, C.Shift);
    EXPECT_EQ(Grid->FilterEditMode(), C.Enters);
    if (!C.Enters) {
      // Up remains an ordinary move here, from record 3 to 2.
      EXPECT_EQ(recNo(), C.StartRecNo - 1);
      continue;
    }
    EXPECT_EQ(recNo(), C.StartRecNo);  // the record stays
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->Focused());
    EXPECT_EQ(editor()->Column(), Grid->Columns()->Items(1));
  }
}
