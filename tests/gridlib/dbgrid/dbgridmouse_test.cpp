// The data grid's mouse through real input on the manual clock: clicks and
// double clicks on rows and outside them, title buttons, sort markers,
// column moves and sizing, row, rectangle and column selection with their
// auto-scroll, check boxes, the wheel, and presses whose record move raises.
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/base/dragwindows.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/inputrouter.h"
#include "tests/gridlib/dbgrid/dbgridmousefixture.h"
#include "tests/gridlib/dbgrid/dbgridselectionmodel.h"
#include "tests/gridlib/grid/routeddrag.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace gdi;

namespace {

class DBGridMouseTest : public DBGridMouseFixture {};

TEST_F(DBGridMouseTest, AClickOnARowMakesItsRecordCurrentAndReportsItsColumnOnce) {
  open();
  std::vector<TColumnEh*> Clicked;
  Grid->OnCellClick = TDBGridClickEvent([&](TColumnEh* Column) { Clicked.push_back(Column); });
  test::Click(Grid, atData(1, 5));
  EXPECT_EQ(current(), 5);
  // The view still starts at the first record, so record 5 stands five rows below the first data
  // row.
  EXPECT_EQ(Grid->Row(), Grid->TopDataOffset() + 5);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  ASSERT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Clicked[0], column(1));
  EXPECT_TRUE(Grid->Focused());
  expectIdle();
}

// A press on the current cell opens its editor; a press on another cell
// only moves there.  (The press hides the editor first, so the check of
// whether one may be shown must not ask for an editor already open.)
TEST_F(DBGridMouseTest, APressOnTheCurrentCellOpensItsEditor) {
  open();
  // Editing is added for this test and taken off again further down, so the same press can be
  // compared with and without it.
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgEditing});
  test::Click(Grid, atData(1, 5));
  EXPECT_FALSE(Grid->InplaceEditorVisible()) << "the first press only moves";
  // later() stands between two clicks that are meant as separate ones; a double click is sent on
  // purpose with DblClick.
  later();
  test::Click(Grid, atData(1, 5));
  ASSERT_TRUE(Grid->InplaceEditorVisible());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), "r5");
  later();
  test::Click(Grid, atData(1, 7));
  EXPECT_EQ(current(), 7);
  EXPECT_FALSE(Grid->InplaceEditorVisible());
  // Record 7 is current by now, so the next press is again one on the current cell. Only the
  // missing option can keep the editor away.
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgEditing});
  later();
  test::Click(Grid, atData(1, 7));
  EXPECT_FALSE(Grid->InplaceEditorVisible()) << "a grid without editing shows no editor";
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DBGridMouseTest, PressesOutsideTheCellsMoveNothing) {
  // Three rows leave free space under the data inside the grid, which the presses below the rows
  // need.
  open(3);
  std::vector<TColumnEh*> Clicked;
  Grid->OnCellClick = TDBGridClickEvent([&](TColumnEh* Column) { Clicked.push_back(Column); });
  const TRect Cells = Grid->DataRect();
  struct Case {
    const char* Name;
    std::function<void()> Input;
  } Cases[] = {
      {"below the rows", [&] { test::Click(Grid, {Cells.Left + 10, Cells.Bottom + 20}); }},
      {"right of the columns", [&] { test::Click(Grid, {Cells.Right + 20, Cells.Top + 5}); }},
      {"a release without a press", [&] { test::MouseUp(Grid, atData(1, 2)); }},
      {"a double click below the rows", [&] { test::DblClick(Grid, {Cells.Left + 10, Cells.Bottom + 20}); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    later();
    Clicked.clear();
    C.Input();
    // Record 0 is current after opening and stays so. The lone release is made over record 2, so a
    // grid that acted on it would show here.
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(Clicked.empty());
    EXPECT_TRUE(Errors.empty());
    expectIdle();
  }
  // The log is not emptied between the cases, so this counts over the whole loop: the other
  // presses must not have reported a double click either.
  EXPECT_EQ(std::count(Grid->Log.begin(), Grid->Log.end(), "dblclick"), 1) << "the double click below the rows";
}

TEST_F(DBGridMouseTest, ADoubleClickOnARowFiresOnDblClickOnce) {
  open();
  test::DblClick(Grid, atData(0, 3));
  // The whole log is compared, so the two presses of a double click must leave nothing else in it.
  // The record still becomes current, as with a single click.
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"dblclick"}));
  EXPECT_EQ(current(), 3);
}

TEST_F(DBGridMouseTest, ATitleButtonStaysPressedWithinThreePixelsAndMovesTheColumnAtFour) {
  open();
  column(1)->Title()->SetTitleButton(true);
  const TPoint P = atTitle(1);
  test::MouseDown(Grid, P);
  EXPECT_TRUE(Grid->Tracking());
  EXPECT_TRUE(Grid->TitlePressed());
  // Three pixels to the side are still within the threshold: the button stays down and no move has
  // begun. One more pixel turns the same press into a column move.
  test::MouseMove(Grid, {P.X + 3, P.Y}, {ssLeft});
  EXPECT_TRUE(Grid->TitlePressed());
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
  test::MouseMove(Grid, {P.X + 4, P.Y}, {ssLeft});
  EXPECT_EQ(Grid->GridState(), gsColMovingEh);
  EXPECT_EQ(Grid->MoveFromIndex(), Grid->DataColToGridCol(1)) << "moving from the first press point";
  // The move takes the press over from the button. If the button went on tracking, the release
  // would count both as a click and as a drop.
  EXPECT_FALSE(Grid->Tracking());
  test::MouseUp(Grid, {P.X + 4, P.Y});
  expectIdle();
}

// A column goes where its title was released, with or without title
// buttons (a button's press turns into the move past the threshold), and
// whatever the grid's timer saw: on the standing clock it never runs, as for
// a drag quicker than its interval or made while the program was busy.  A
// press released where it was, or short of the threshold, is the title's
// click: a button's sort, the title click, no move.
TEST_F(DBGridMouseTest, AColumnLandsWhereItsTitleWasReleased) {
  open();
  // With automatic marking a button click also sets a sort marker, which lets the loop check that
  // a drag leaves the marker alone.
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
  Grid->OnTitleBtnClick = TTitleEhClickEvent(
      [&](TObject*, Integer, TColumnEh* Column) { Grid->Log.push_back("button " + Column->FieldName().toStdString()); });
  // Reads the columns as a word: "ACDBE" means that B now stands between D and E.
  const auto order = [&] {
    std::string Fields;
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Fields += column(I)->FieldName().toStdString();
    return Fields;
  };
  const auto beside = [](TPoint P, Integer DX) { return TPoint{P.X + DX, P.Y}; };
  struct Case {
    const char* Name;
    bool TitleButtons;
    TPoint From, To;
    const char* Order;
    std::vector<std::string> Log;
  };
  std::vector<Case> Cases;
  for (const bool Buttons : {false, true}) {
    // The half of the title under the release decides the side. B dropped past the middle of D
    // goes after it, giving A C D B E; D dropped before the middle of B goes in front of it,
    // giving A D B C E.
    Cases.push_back({"B right, over the far half of D", Buttons, atTitle(1), beside(atTitle(3), 20), "ACDBE",
                     {"title B"}});
    Cases.push_back({"D left, over the near half of B", Buttons, atTitle(3), beside(atTitle(1), -20), "ADBCE",
                     {"title D"}});
    Cases.push_back({"B in place", Buttons, atTitle(1), atTitle(1), "ABCDE",
                     Buttons ? std::vector<std::string>{"button B", "title B"} : std::vector<std::string>{"title B"}});
  }
  // Three pixels are short of the threshold, so this is a click although press and release are at
  // different points.
  Cases.push_back({"B three pixels off", true, atTitle(1), beside(atTitle(1), 3), "ABCDE", {"button B", "title B"}});
  for (const Case& C : Cases)
    for (test::TDragWay Way :
         {test::TDragWay::EachTaken, test::TDragWay::QueuedWhileBusy, test::TDragWay::PressAndReleaseOnly}) {
      SCOPED_TRACE(std::string(C.Name) + (C.TitleButtons ? ", title buttons, " : ", plain titles, ") +
                   test::DragWayName(Way));
      // Puts the columns back into alphabetical order for the next run. Going up from A, a column
      // set to its final index does not disturb those placed before it: from ACDBE, A stays and B
      // moves from 3 to 1, which already gives ABCDE. Buttons and markers are reset on the way.
      for (const char Field : std::string("ABCDE")) {
        TColumnEh* Column = Grid->Columns()->Items(Integer(order().find(Field)));
        Column->SetIndex(Field - 'A');
        Column->Title()->SetTitleButton(C.TitleButtons);
        Column->Title()->SetSortMarker(smNoneEh);
      }
      Grid->Log.clear();
      later();
      test::RoutedDrag(Grid, C.From, C.To, Way);
      EXPECT_EQ(order(), C.Order);
      EXPECT_EQ(Grid->Log, C.Log) << "the title clicked at the release";
      // The cases that log a button click leave B at index 1, so column(1) is the clicked column
      // there. In the others nothing was sorted and whichever column stands at 1 must have no
      // marker.
      const bool Sorted = C.Log.front().starts_with("button");
      EXPECT_EQ(column(1)->Title()->SortMarker() != smNoneEh, Sorted);
      expectIdle();
    }
}

TEST_F(DBGridMouseTest, TitleClicksReportTheButtonThenTheTitle) {
  open();
  column(0)->Title()->SetTitleButton(true);
  Grid->OnTitleBtnClick = TTitleEhClickEvent(
      [&](TObject*, Integer ACol, TColumnEh* Column) { Grid->Log.push_back("button " + Column->FieldName().toStdString()); });
  test::Click(Grid, atTitle(0));
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"button A", "title A"}));
  EXPECT_FALSE(Grid->TitlePressed());

  // a column move released over another title reports that title's column
  Grid->Log.clear();
  later();
  const TPoint From = atTitle(2);
  const TPoint To = atTitle(3);
  test::MouseDown(Grid, From);
  // A plain title has no button to hold down, so the press itself starts the column move without
  // waiting for a threshold.
  EXPECT_EQ(Grid->GridState(), gsColMovingEh);
  test::MouseMove(Grid, To, {ssLeft});
  test::MouseUp(Grid, To);
  // The cell is looked up after the release, when the columns have their new order. The expected
  // column is therefore the one now lying under the pointer, whichever way the drop went.
  const TGridCoord There = Grid->MouseCoord(To.X, To.Y);
  ASSERT_EQ(Grid->Log.size(), 1u);
  EXPECT_EQ(Grid->Log[0], "title " + column(Grid->GridColToDataCol(There.X))->FieldName().toStdString());
}

TEST_F(DBGridMouseTest, CtrlClicksMarkTitlesAndAPlainClickSortsByOneAtOnce) {
  open();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking});
  for (Integer I = 0; I < 3; ++I) column(I)->Title()->SetTitleButton(true);
  int Sorts = 0;
  Grid->OnSortMarkingChanged = TNotifyEvent([&](TObject*) { ++Sorts; });
  // Ctrl is given here only as the state of the mouse message; no key release follows. The marking
  // therefore stays open with indexes 1 and 2 in the order of the clicks, and nothing is sorted.
  test::Click(Grid, atTitle(0), mbLeft, {ssCtrl});
  later();
  test::Click(Grid, atTitle(1), mbLeft, {ssCtrl});
  EXPECT_EQ(column(0)->Title()->SortIndex(), 1);
  EXPECT_EQ(column(1)->Title()->SortIndex(), 2);
  EXPECT_EQ(Sorts, 0) << "Ctrl+clicks sort at the release of Ctrl";
  EXPECT_TRUE(Grid->SortMarking());

  later();
  // A plain click drops the markers collected so far, marks its own column and sorts at once, so
  // the count goes from 0 to 1 and not to 2.
  test::Click(Grid, atTitle(2));
  EXPECT_EQ(column(0)->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(column(1)->Title()->SortMarker(), smNoneEh);
  EXPECT_NE(column(2)->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(Sorts, 1);
}

TEST_F(DBGridMouseTest, ATitleClickOnAnIncomparableColumnIsRefusedOnceAndFreesTheMouse) {
  open();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
  column(3)->Title()->SetTitleButton(true);
  int Sorts = 0;
  Grid->OnSortMarkingChanged = TNotifyEvent([&](TObject*) { ++Sorts; });
  test::Click(Grid, atTitle(3));
  // The message says that sorting by this field is not possible. The list is compared as a whole,
  // so a second report of the same refusal would fail too.
  EXPECT_EQ(Errors, (std::vector<String>{QStringLiteral("Сортировка по этому полю невозможна")}));
  EXPECT_EQ(column(3)->Title()->SortMarker(), smNoneEh);
  // A refused sort leaves neither a marker nor an event behind. The click on a row after it shows
  // that the mouse is not held by the title any more.
  EXPECT_EQ(Sorts, 0);
  expectIdle();
  later();
  test::Click(Grid, atData(0, 4));
  EXPECT_EQ(current(), 4);
}

TEST_F(DBGridMouseTest, IndicatorClicksSelectRows) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // Grid column 0 is the indicator. The first click sets the row from which the Shift+click below
  // counts, and rows 2, 3, 4 and 5 make four bookmarks.
  test::Click(Grid, at(0, Grid->TopDataOffset() + 2));
  later();
  test::Click(Grid, at(0, Grid->TopDataOffset() + 5), mbLeft, {ssShift});
  EXPECT_EQ(Grid->Bookmarks()->Count(), 4) << "rows 2 to 5";
  EXPECT_EQ(current(), 5);
  later();
  test::Click(Grid, at(0, Grid->TopDataOffset() + 7), mbLeft, {ssCtrl});
  EXPECT_EQ(Grid->Bookmarks()->Count(), 5);
  later();
  test::Click(Grid, at(0, Grid->TopDataOffset() + 7), mbLeft, {ssCtrl});
  EXPECT_EQ(Grid->Bookmarks()->Count(), 4) << "Ctrl+click toggles the clicked row only";
  expectIdle();
}

TEST_F(DBGridMouseTest, ALeftClickClearsTheSelectionAndARightClickOnItKeepsIt) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect} - TDBGridOptions{dgEditing});
  test::Click(Grid, atData(0, 1));
  later();
  // The rectangle spans columns 0 and 1 and rows 1 to 3. The right click at column 1, row 2 is
  // inside it, while the later left click at column 2, row 6 is outside.
  test::Click(Grid, atData(1, 3), mbLeft, {ssShift});
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  later();
  test::Click(Grid, atData(1, 2), mbRight);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  later();
  test::Click(Grid, atData(2, 6));
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
}

TEST_F(DBGridMouseTest, ACheckBoxTogglesOnReleaseOrOnlyByDoubleClick) {
  open();
  // Reads the field of the current record, so a click has to make its record current before its
  // value can be seen here.
  const auto value = [&] { return Data->FieldByName("E")->AsBoolean(); };
  test::Click(Grid, atData(4, 2));
  EXPECT_EQ(current(), 2);
  EXPECT_FALSE(value()) << "record 2 was true";
  later();
  // From here on a single click selects the cell but leaves the value, and the second press of a
  // double click changes it.
  column(4)->SetDblClickNextVal(true);
  test::Click(Grid, atData(4, 3));
  EXPECT_FALSE(value()) << "record 3 stays false";
  later();
  test::DblClick(Grid, atData(4, 3));
  EXPECT_TRUE(value());
}

TEST_F(DBGridMouseTest, ATitleBorderDoubleClickFitsTheWidthWithoutOnDblClick) {
  open();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghDblClickOptimizeColWidth});
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  // The right edge of title B is the border that sizes column B. The double click there is used up
  // by the fitting, so the general double click event must not come as well.
  test::DblClick(Grid, {Title.Right, Title.Top + 5});
  EXPECT_EQ(std::count(Grid->Log.begin(), Grid->Log.end(), "fit B"), 1);
  EXPECT_EQ(std::count(Grid->Log.begin(), Grid->Log.end(), "dblclick"), 0);
}

TEST_F(DBGridMouseTest, SizingOneSelectedColumnSizesThemAllAndOnlySelectedTitlesMove) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  Grid->Selection()->Columns()->Select(column(0), false);
  Grid->Selection()->Columns()->Select(column(2), true);
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(0), 0);
  // ColWidths counts the column line while the column's own Width does not. That is where the - 1
  // comes from: a grid width of 101 dragged by 20 would leave a Width of 120.
  const Integer OldGridWidth = Grid->ColWidths(Grid->DataColToGridCol(0));
  test::MouseDown(Grid, {Title.Right, Title.Top + 3});
  ASSERT_EQ(Grid->GridState(), gsColSizingEh);
  test::MouseMove(Grid, {Title.Right + 20, Title.Top + 3}, {ssLeft});
  test::MouseUp(Grid, {Title.Right + 20, Title.Top + 3});
  EXPECT_EQ(column(0)->Width(), OldGridWidth + 20 - 1) << "less the column line";
  // The other selected column takes the same resulting width as the dragged one, and the
  // unselected column between them keeps its own.
  EXPECT_EQ(column(2)->Width(), OldGridWidth + 20 - 1);
  EXPECT_EQ(column(1)->Width(), ColumnWidth);
  // While columns are selected, a title can start a move only when its column belongs to the
  // selection.
  EXPECT_TRUE(Grid->CanBeginColMoving(Grid->DataColToGridCol(2), 0, {}));
  EXPECT_FALSE(Grid->CanBeginColMoving(Grid->DataColToGridCol(1), 0, {}));
}

TEST_F(DBGridMouseTest, TracedSizingMovesTheColumnWithTheMouse) {
  open();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghTraceColSizing});
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  test::MouseDown(Grid, {Title.Right, Title.Top + 3});
  EXPECT_EQ(Grid->GridState(), gsColSizingEh);
  test::MouseMove(Grid, {Title.Right + 30, Title.Top + 3}, {ssLeft});
  // Traced sizing writes the width during the move. The release must not add the distance a second
  // time, so the same number is expected after it.
  EXPECT_EQ(column(1)->Width(), ColumnWidth + 30) << "while the button is still down";
  test::MouseUp(Grid, {Title.Right + 30, Title.Top + 3});
  EXPECT_EQ(column(1)->Width(), ColumnWidth + 30);
  expectIdle();
}

TEST_F(DBGridMouseTest, TheTitleBandSizingZoneAndCursors) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect} - TDBGridOptions{dgRowSelect});
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  const Integer Border = Title.Right;
  // The sizing zone reaches three pixels to the left of the border and no further. The band at the
  // foot of a title is for selecting columns: three pixels above the bottom edge shows its cursor,
  // nine pixels above does not.
  struct Case {
    const char* Name;
    TPoint Point;
    TCursor Cursor;
  } Cases[] = {
      {"3 left of the border", {Border - 3, Title.Top + 2}, crHSplit},
      {"4 left of the border", {Border - 4, Title.Top + 2}, crDefault},
      {"the title's bottom band", {Title.Left + 20, Title.Bottom - 3}, DownCursorEh},
      {"above the bottom band", {Title.Left + 20, Title.Bottom - 9}, crDefault},
      {"the indicator of a row", at(0, Grid->TopDataOffset() + 1), LeftCursorEh},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Grid->SizingCursorAt(C.Point), C.Cursor);
    // The hit test must agree with the cursor: of these points, just the one with the sizing
    // cursor may start a sizing.
    EXPECT_EQ(Grid->IsSizingHitAt(C.Point), C.Cursor == crHSplit);
  }
  // Without column selection the band has no purpose, so the point that showed the selecting
  // cursor falls back to the default one.
  Grid->SetAllowedSelections(Grid->AllowedSelections() - TDBGridEhAllowedSelections{gstColumns});
  EXPECT_EQ(Grid->SizingCursorAt({Title.Left + 20, Title.Bottom - 3}), crDefault) << "columns not selectable";
}

TEST_F(DBGridMouseTest, DraggingPastTheDataScrollsBySpeedOfDistance) {
  open();
  const TRect Cells = Grid->DataRect();
  // Distance sets both the step and the pace. At 60 pixels the selection goes 8 records a tick
  // with an interval of 0, at 12 pixels 2 records every 20 ms.
  struct Case {
    const char* Name;
    Integer Below;
    Integer PerTick;
    Integer Interval;
  } Cases[] = {{"60 pixels below", 60, 8, 0}, {"12 pixels below", 12, 2, 20}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    later();
    // Back to record 0, so the expected positions can be counted from zero: 8 and then 16 in the
    // first case, 2 and then 4 in the second.
    Data->First();
    test::MouseDown(Grid, atData(0, 0));
    ASSERT_TRUE(Grid->DataTracking());
    // Bottom - 1 is the last pixel of the rows, so the case's distance is counted from there.
    test::MouseMove(Grid, {Cells.Left + 10, Cells.Bottom - 1 + C.Below}, {ssLeft});
    EXPECT_EQ(current(), C.PerTick) << "the move itself";
    EXPECT_EQ(Grid->TimerInterval(), C.Interval);
    // An interval of 0 still needs the clock to move before a tick can come, hence at least one
    // millisecond.
    test::AdvanceTime(std::max(C.Interval, 1));
    EXPECT_EQ(current(), 2 * C.PerTick) << "one tick";
    test::MouseUp(Grid, {Cells.Left + 10, Cells.Bottom - 1 + C.Below});
    expectIdle();
  }
}

TEST_F(DBGridMouseTest, DraggingColumnSelectionPastTheRightEdgeScrollsEvery150Ms) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // The grid is made narrow so that some columns lie outside it and there is something to scroll
  // to.
  Grid->SetWidth(200);
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(0), 0);
  // Three pixels above the title's bottom edge is in the selecting band, so the press starts
  // selecting columns instead of moving one.
  test::MouseDown(Grid, {Title.Left + 20, Title.Bottom - 3});
  ASSERT_EQ(Grid->DBGridEhState(), dgsColSelecting);
  const Integer Left = Grid->LeftCol();
  const TRect Data = Grid->DataRect();
  test::MouseMove(Grid, {Data.Right + 5, Title.Top + 3}, {ssLeft});
  EXPECT_EQ(Grid->TimerInterval(), 150);
  // The move past the edge scrolls by one column at once, without waiting for the first 150 ms
  // tick. By then the selection has grown past the column it began with.
  EXPECT_EQ(Grid->LeftCol(), Left + 1);
  EXPECT_GE(Grid->Selection()->Columns()->Count(), 2);
  test::MouseUp(Grid, {Data.Right + 5, Title.Top + 3});
  expectIdle();
}

TEST_F(DBGridMouseTest, TheWheelMovesRecords) {
  open();
  const TPoint P = atData(0, 2);
  // A turn of -120 is one notch towards the end of the data, so the record goes from 0 to 1, and
  // the next call takes it back.
  test::Wheel(Grid, P, -120);
  EXPECT_EQ(current(), 1);
  test::Wheel(Grid, P, 120);
  EXPECT_EQ(current(), 0);
  test::Wheel(Grid, P, -240);
  EXPECT_EQ(current(), 2) << "two notches";
  // A handler that reports the turn as handled replaces the grid's own move, so the record stays
  // at 2.
  Grid->OnMouseWheelDown = TMouseWheelUpDownEvent([](TObject*, TShiftState, TPoint, bool& Handled) { Handled = true; });
  test::Wheel(Grid, P, -120);
  EXPECT_EQ(current(), 2);
}

TEST_F(DBGridMouseTest, AMoveThatRaisesIsReportedOnceAndLeavesTheGridUsable) {
  open();
  struct Case {
    const char* Name;
    std::function<void()> Input;
  } Cases[] = {
      {"a click", [&] { test::Click(Grid, atData(0, 5)); }},
      {"a wheel notch", [&] { test::Wheel(Grid, atData(0, 5), -120); }},
      {"a drag tick", [&] {
         const TRect R = Grid->DataRect();
         // The press is on the row of the current record and so moves nothing. The single refusal
         // is still unspent when the pointer leaves the data, and the drag's scrolling runs into
         // it.
         test::MouseDown(Grid, atData(0, Grid->Row() - Grid->TopDataOffset()));
         test::MouseMove(Grid, {R.Left + 10, R.Bottom + 30}, {ssLeft});
         // Gives the timer the chance to tick after the refusal. More than one entry in the error
         // list would mean that the failure was reported again.
         test::AdvanceTime(50);
         test::MouseUp(Grid, {R.Left + 10, R.Bottom + 30});
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Errors.clear();
    later();
    // Exactly one record move is refused; the moves after it succeed. This lets the same pass
    // check the failure and the recovery.
    ScrollFailures = 1;
    C.Input();
    EXPECT_EQ(Errors, (std::vector<String>{QStringLiteral("scroll refused")}));
    // The lock must be given back although the move was left by an exception. If it stayed, the
    // grid would no longer bring the current cell into view by itself.
    EXPECT_FALSE(Grid->LockAutoShowCurCell());
    expectIdle();
    EXPECT_EQ(Grid->Row(), Grid->TopDataOffset() + Grid->DataLink()->ActiveRecord()) << "the row follows the record";
    later();
    // The failed input may have left different records current, so the following notch is measured
    // from where the grid now stands.
    const int Before = current();
    test::Wheel(Grid, atData(0, 1), -120);
    EXPECT_EQ(current(), Before + 1) << "the next input works";
  }
}

TEST_F(DBGridMouseTest, AnEmptyOrClosedDatasetTakesEveryPressWithoutAnError) {
  open(0);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // The dataset is closed in the second pass and not opened again, so the empty but open state has
  // to be tried first.
  for (const char* Name : {"empty", "closed"}) {
    SCOPED_TRACE(Name);
    if (std::string(Name) == "closed") Data->Close();
    later();
    test::Click(Grid, atData(1, 0));
    later();
    test::DblClick(Grid, atData(1, 0));
    test::Wheel(Grid, atData(1, 0), -120);
    later();
    test::Click(Grid, at(0, Grid->TopDataOffset()));
    test::Click(Grid, atData(1, 0), mbRight);
    EXPECT_TRUE(Errors.empty());
    // The click on the indicator would bookmark a row if there were a record behind it. With
    // multi-selection on, the count shows that no bookmark was made for the blank row.
    EXPECT_EQ(Grid->Bookmarks()->Count(), 0);
    expectIdle();
  }
}

TEST_F(DBGridMouseTest, APressOnTheIndicatorTitleSelectsAllThenClears) {
  open(5);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  const TPoint Corner = at(0, 0);
  // The same press does two things depending on the state: with nothing selected it takes
  // everything, and with everything selected it clears.
  test::Click(Grid, Corner);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstAll);
  later();
  test::Click(Grid, Corner);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
  expectIdle();

  // the centre's handler may take the press instead
  std::vector<TPoint> Seen;
  TDBGridEhCenter* Center = Grid->Center();
  Center->OnIndicatorTitleMouseDown = TDBGridEhCenterIndicatorTitleMouseDownEventEh(
      [&](TCustomDBGridEh*, TGridCoord, TMouseButton, TShiftState, TPoint InCell, bool& Processed) {
        // Sets Processed, so the grid leaves the press alone: the selection, empty after the
        // second click, must still be empty afterwards.
        Seen.push_back(InCell);
        Processed = true;
      });
  // The handler writes to the local list Seen, so it is taken off on every way out of the test.
  // This object is declared after the list and therefore goes before it.
  const TScopeExit Restore([Center] { Center->OnIndicatorTitleMouseDown = {}; });
  later();
  test::Click(Grid, Corner);
  EXPECT_EQ(Grid->Selection()->SelectionType(), gstNon);
  ASSERT_EQ(Seen.size(), 1u);
  const TRect Cell = Grid->CalcCellRect(0, 0);
  EXPECT_EQ(Seen[0], (TPoint{Corner.X - Cell.Left, Corner.Y - Cell.Top})) << "the point within the cell";
}

TEST_F(DBGridMouseTest, AnIndicatorTitleButtonWithoutAMenuIsHeldUntilTheRelease) {
  open(5);
  Grid->IndicatorTitle()->SetTitleButton(true);
  // The handler builds no menu. With nothing to open, the button has to stay down until the mouse
  // is released.
  Grid->OnBuildIndicatorTitleMenu = TDBGridEhBuildIndicatorTitleMenu([](TCustomDBGridEh*, TPopupMenu*&) {});
  const TPoint Corner = at(0, 0);
  test::MouseDown(Grid, Corner);
  EXPECT_EQ(Grid->DBGridEhState(), dgsTitleDown);
  EXPECT_TRUE(Grid->IndicatorTitle()->Down());
  EXPECT_TRUE(Grid->TitlePressed());
  // Five pixels would be past the threshold of a column title, where a move begins at four. The
  // indicator title has no column to move, so the press remains a press.
  test::MouseMove(Grid, {Corner.X + 5, Corner.Y}, {ssLeft});
  EXPECT_EQ(Grid->GridState(), gsNormalEh) << "no column move from the indicator title";
  test::MouseUp(Grid, {Corner.X + 5, Corner.Y});
  EXPECT_FALSE(Grid->IndicatorTitle()->Down());
  expectIdle();
}

TEST_F(DBGridMouseTest, EscEndsATracedColumnSizing) {
  open();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghTraceColSizing});
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  test::MouseDown(Grid, {Title.Right, Title.Top + 3});
  test::MouseMove(Grid, {Title.Right + 12, Title.Top + 3}, {ssLeft});
  ASSERT_EQ(Grid->GridState(), gsColSizingEh);
  test::Key(VK_ESCAPE);
  // Esc has to end the sizing completely while the mouse button is still down, so the idle state
  // is checked before the rest of the drag is played.
  expectIdle();
  EXPECT_EQ(column(1)->Width(), ColumnWidth + 12) << "the width reached stays";
  // A drag that was still alive would take the width to 40 more than at the start; it must stay at
  // 12 more.
  test::MouseMove(Grid, {Title.Right + 40, Title.Top + 3});
  test::MouseUp(Grid, {Title.Right + 40, Title.Top + 3});
  EXPECT_EQ(column(1)->Width(), ColumnWidth + 12) << "the rest of the drag sizes nothing";
  expectIdle();
}

TEST_F(DBGridMouseTest, SizingARowFromTheIndicatorMakesItTheRowHeight) {
  open();
  Grid->SetRowSizingAllowed(true);
  const Integer Sized = Grid->TopDataOffset() + 2;
  const Integer Old = Grid->RowHeights(Sized);
  // A height of 0 means that none has been set yet, so a value above 0 later on can only come from
  // the drag.
  ASSERT_EQ(Grid->RowHeight(), 0);
  const TRect R = Grid->CalcCellRect(0, Sized);
  // The bottom edge of the indicator cell is the border of its row, and the middle of the cell
  // keeps clear of the column borders at both ends.
  const TPoint Border{(R.Left + R.Right) / 2, R.Bottom};
  test::MouseMove(Grid, Border);
  test::MouseDown(Grid, Border);
  ASSERT_EQ(Grid->GridState(), gsRowSizingEh);
  test::MouseMove(Grid, {Border.X, Border.Y + 10}, {ssLeft});
  test::MouseUp(Grid, {Border.X, Border.Y + 10});
  expectIdle();
  EXPECT_GT(Grid->RowHeight(), 0) << "the sized height became the grid's";
  // The sized row, one above it and one below it must have grown by the same 10 pixels, since the
  // drag sets the height for the grid and not for a single row.
  for (Integer Row : {Integer(Sized), Integer(Grid->TopDataOffset()), Integer(Sized + 3)}) {
    SCOPED_TRACE(Row);
    EXPECT_EQ(Grid->RowHeights(Row), Old + 10);
  }
}

TEST_F(DBGridMouseTest, TheTitleReleaseMarkingAndTheCtrlReleaseSortOnce) {
  open();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking});
  for (Integer I = 0; I < 3; ++I) column(I)->Title()->SetTitleButton(true);
  int Sorts = 0;
  Grid->OnSortMarkingChanged = TNotifyEvent([&](TObject*) { ++Sorts; });
  // The Ctrl key itself is pressed and released here, apart from the shift state given to a click,
  // because it is the key's release that ends a marking with several columns.
  const auto ctrlDown = [] { test::KeyDown(VK_CONTROL, {ssCtrl}); };
  const auto ctrlUp = [] { test::KeyUp(VK_CONTROL); };
  const auto click = [&](TPoint P, TShiftState Shift) {
    later();
    test::Click(Grid, P, mbLeft, Shift);
  };
  // The loop releases Ctrl once more after the input, so the inputs end with the key down. In the
  // second case the first release sorts once and the plain click a second time; the extra press of
  // Ctrl only gives the loop a key to release, and the count stays at 2.
  struct Case {
    const char* Name;
    std::function<void()> Input;
    int SortsBeforeCtrlRelease;  // before the last release of Ctrl
    int Sorts;
  } Cases[] = {
      {"two Ctrl+clicks", [&] { ctrlDown(), click(atTitle(0), {ssCtrl}), click(atTitle(1), {ssCtrl}); }, 0, 1},
      {"a Ctrl+click, Ctrl released, a plain title click",
       [&] { ctrlDown(), click(atTitle(0), {ssCtrl}), ctrlUp(), click(atTitle(2), {}), ctrlDown(); }, 2, 2},
      {"a Ctrl+click, then a Ctrl+click on a row",
       [&] { ctrlDown(), click(atTitle(1), {ssCtrl}), click(atData(0, 3), {ssCtrl}); }, 0, 1},
      {"Ctrl let go between the title's press and release",
       [&] {
         // The press sees Ctrl but the release no longer does. The title's release then finds no
         // key whose release could sort later, so it sorts itself, and the loop's own release must
         // add nothing to the 1.
         later();
         ctrlDown();
         test::MouseDown(Grid, atTitle(1), mbLeft, {ssCtrl});
         ctrlUp();
         test::MouseUp(Grid, atTitle(1));
         ctrlDown();
       },
       1, 1},
      {"Ctrl pressed and let go without a title click", [&] { ctrlDown(); }, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->ClearSortMarkers();
    // Set to zero after the markers were cleared, so a report caused by the clearing is not
    // counted for the case.
    Sorts = 0;
    C.Input();
    EXPECT_EQ(Sorts, C.SortsBeforeCtrlRelease);
    ctrlUp();
    EXPECT_EQ(Sorts, C.Sorts);
    EXPECT_FALSE(Grid->SortMarking());
    ctrlUp();
    EXPECT_EQ(Sorts, C.Sorts) << "a second Ctrl release sorts nothing";
    expectIdle();
  }
}

TEST_F(DBGridMouseTest, UnderSuperTitlesOnlyTheLeafBandIsTheColumnsTitle) {
  open();
  // The part before the bar is the shared upper title and the part after it the column's own. With
  // multi-titles on, A and B stand under one "Group".
  column(0)->Title()->SetCaption("Group|A");
  column(1)->Title()->SetCaption("Group|B");
  Grid->TitleParams()->SetMultiTitle(true);
  column(0)->Title()->SetTitleButton(true);
  int Buttons = 0;
  Grid->OnTitleBtnClick = TTitleEhClickEvent([&](TObject*, Integer, TColumnEh*) { ++Buttons; });
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(0), 0);
  const Integer X = (Title.Left + Title.Right) / 2;
  // Both points have the same x and lie in the same grid cell. Only the height tells the upper
  // title from the column's own band.
  const TPoint Upper{X, Title.Top + 3}, Leaf{X, Title.Bottom - 3};
  test::MouseDown(Grid, Upper);
  EXPECT_FALSE(Grid->TitlePressed()) << "a press on the super-title";
  test::MouseUp(Grid, Upper);
  expectIdle();

  struct Case {
    const char* Name;
    TPoint Release;
    bool Clicked;
  } Cases[] = {{"released in the leaf band", Leaf, true}, {"released over the super-title", Upper, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    later();
    Grid->Log.clear();
    Buttons = 0;
    test::MouseDown(Grid, Leaf);
    EXPECT_TRUE(Grid->TitlePressed());
    // Dragging from the lower band onto the upper title lifts the button. The release there gives
    // no button click but is still logged as a click on title A, because it is still a release on
    // the title.
    test::MouseMove(Grid, C.Release, {ssLeft});
    EXPECT_EQ(Grid->TitlePressed(), C.Clicked) << "the pressed look follows the band";
    test::MouseUp(Grid, C.Release);
    EXPECT_EQ(Buttons, C.Clicked ? 1 : 0) << "the button click needs the leaf band";
    EXPECT_EQ(std::count(Grid->Log.begin(), Grid->Log.end(), "title A"), 1) << "a release on a title is its click";
    expectIdle();
  }
}

TEST_F(DBGridMouseTest, TheSizingLineIsDottedAndGoesWithTheRelease) {
  open();
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  const TRect Cells = Grid->DataRect();
  const Integer LineX = Title.Right + 25;
  // white and black pixels down the line over the white data cells, in the
  // pixel column near it (the window's image has the border around the
  // client) that holds the most black
  const auto inkAlongTheLine = [&](int& White, int& Black) {
    Grid->Repaint();
    const QImage& Image = test::WindowImage(Grid);
    White = Black = 0;
    // Nine pixel columns around the expected place are searched, because the image and the client
    // area do not start at the same point.
    for (int X = LineX - 4; X <= LineX + 4; ++X) {
      int W = 0, B = 0;
      for (int Y = Cells.Top + 2; Y < Cells.Top + 60; ++Y) {
        const QRgb P = Image.pixel(X, Y);
        W += P == qRgb(255, 255, 255);
        B += P == qRgb(0, 0, 0);
      }
      // Both counts are taken from the same pixel column, the one with the most black. A mix of
      // two columns could show white that lies beside the line and not between its dots.
      if (B > Black) White = W, Black = B;
    }
  };
  test::MouseDown(Grid, {Title.Right, Title.Top + 3});
  test::MouseMove(Grid, {LineX, Title.Top + 3}, {ssLeft});
  ASSERT_EQ(Grid->GridState(), gsColSizingEh);
  ASSERT_EQ(Grid->SizingPos(), LineX);
  int White = 0, Black = 0;
  inkAlongTheLine(White, Black);
  // 58 pixels are looked at down the line. A solid line would leave no white and a missing one no
  // black, so more than 20 of both can only be a broken line.
  EXPECT_GT(Black, 20) << "the white cells inverted in dots";
  EXPECT_GT(White, 20) << "with the cells showing between them";
  SaveForReview(test::WindowImage(Grid), QStringLiteral("dbgrid-sizing-line.png"));
  test::MouseUp(Grid, {LineX, Title.Top + 3});
  // The drag went 25 pixels past the border, and the width follows with the release.
  EXPECT_EQ(column(1)->Width(), ColumnWidth + 25);
  inkAlongTheLine(White, Black);
  EXPECT_EQ(Black, 0) << "the line goes with the release";
  expectIdle();
}

// Random keys, clicks, Shift+clicks, wheel notches, drags and Shift+drags on a read-only
// row-select grid where the rows toggle (no dghClearSelection), against a
// model of the current record and the selected rows: a click toggles its
// row and anchors there; Shift and drags step from the anchor, giving the
// rows passed the opposite of the anchor's first state and those left on
// the way back that state; plain keys and the wheel move alone.
TEST_F(DBGridMouseTest, RandomInputMatchesTheSelectionModel) {
  open();
  ToggleRowsOnly(Grid);
  // A fixed seed gives the same input in each run, so the step number in a failure message leads
  // back to the same action.
  std::mt19937 Random(4912);
  TRowSelectionModel Model(RecordTotal);
  // a fully visible row's grid point, its record and a varying x, so that
  // each mouse move is a move
  const auto rowPoint = [&](int Step, int& Record) {
    const Integer Visible = Grid->GetVisibleDataRowCount();
    Integer GridRow = 0;
    do {
      GridRow = Grid->TopDataOffset() + Integer(Random() % Visible);
      // The record is worked out from the model's current one and the distance in rows: with
      // record 10 on grid row 4, a pick of row 6 is record 12. This holds only while model and
      // grid agree, which is checked at the end of each step. Picks outside the data are drawn
      // again.
      Record = Model.Current() + (GridRow - Grid->Row());
    } while (Record < 0 || Record >= RecordTotal);
    const TPoint P = at(Grid->DataColToGridCol(1), GridRow);
    // The x runs from 10 pixels left of the cell's point to 9 pixels right of it, so two picks of
    // the same row in a row still differ in position.
    return TPoint{P.X - 10 + Step % 20, P.Y};
  };
  for (int Step = 0; Step < 300; ++Step) {
    // Nine values for seven kinds of input: clicks have 2 and 3, plain drags have 7 and 8 through
    // the default branch, so both come up twice as often as the rest.
    const int Kind = int(Random() % 9);
    const int Dir = Random() % 2 == 0 ? 1 : -1;
    later();
    int Record = 0;
    switch (Kind) {
      case 0:  // plain arrow
        test::Key(Dir > 0 ? VK_DOWN : VK_UP);
        // A plain arrow ends the running selection before it moves. The other way round, the model
        // would treat the move as one more selecting step.
        Model.EndSelecting();
        Model.Move(Dir);
        break;
      case 1:  // Shift+arrow
        test::Key(Dir > 0 ? VK_DOWN : VK_UP, {ssShift});
        // No end of selecting here: several Shift+arrows in a row go on stepping from the same
        // anchor.
        Model.SelectingStep(Dir);
        break;
      case 2:
      case 3: {  // a click
        const TPoint P = rowPoint(Step, Record);
        test::Click(Grid, P);
        Model.Press(Record);
        Model.EndSelecting();
        break;
      }
      case 4: {  // a Shift+click
        const TPoint P = rowPoint(Step, Record);
        test::Click(Grid, P, mbLeft, {ssShift});
        Model.ShiftPress(Record);
        Model.EndSelecting();
        break;
      }
      case 5: {  // a Shift+drag
        int To = 0;
        const TPoint From = rowPoint(Step, Record);
        test::MouseDown(Grid, From, mbLeft, {ssShift});
        Model.ShiftPress(Record);
        // Drawn after the press has been told to the model, because the record is worked out from
        // the model's current one, which the press has just changed. The 7 added to the step gives
        // another x, so even a drag within one row is a real movement.
        const TPoint P = rowPoint(Step + 7, To);
        test::MouseMove(Grid, P, {ssLeft, ssShift});
        Model.StepTo(To);
        test::MouseUp(Grid, P, mbLeft, {ssShift});
        Model.EndSelecting();
        break;
      }
      case 6:  // a wheel notch
        test::Wheel(Grid, at(Grid->DataColToGridCol(1), Grid->Row()), Dir > 0 ? -120 : 120);
        // The wheel moves the record but does not end a running selection, unlike a plain arrow
        // key.
        Model.Move(Dir);
        break;
      default: {  // a drag from one row to another
        int To = 0;
        const TPoint From = rowPoint(Step, Record);
        test::MouseDown(Grid, From);
        Model.Press(Record);
        const TPoint P = rowPoint(Step + 7, To);
        test::MouseMove(Grid, P, {ssLeft});
        Model.StepTo(To);
        test::MouseUp(Grid, P);
        Model.EndSelecting();
        break;
      }
    }
    // These stop the test at the first difference. From there on the picked records would be
    // worked out from a wrong position and the later steps would say nothing.
    ASSERT_EQ(current(), Model.Current()) << "step " << Step << " kind " << Kind;
    ASSERT_EQ(SelectedValuesAscending(Grid, Data, QStringLiteral("A")), Model.Selected())
        << "step " << Step << " kind " << Kind;
    ASSERT_EQ(Grid->Row(), Grid->TopDataOffset() + Grid->DataLink()->ActiveRecord()) << "step " << Step;
  }
  EXPECT_TRUE(Errors.empty());
  expectIdle();
}

}  // namespace

// Under DragMode dmAutomatic a press on a selected cell only arms the
// platform's drag and the next move starts it, so other controls can take
// it; a press elsewhere stays an ordinary press, and a click on the
// selection that never moved clears it as a click does.
TEST_F(DBGridMouseTest, APressOnASelectedCellArmsTheDragAndTheNextMoveStartsIt) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // The last part expects a click to clear the selection, which depends on this option, so it is
  // checked before anything else is tried.
  ASSERT_TRUE(Grid->OptionsEh().Contains(dghClearSelection));
  Grid->SetDragMode(dmAutomatic);
  auto* Target = CreateGridEh<TDBGridEh>(Form);
  Target->SetParent(Form);
  // The second grid starts at x = 410, beside the first one, so a drag has to leave the source to
  // reach it.
  Target->SetBounds(410, 0, 80, 100);
  std::vector<String> Seen;
  Target->OnDragOver = [&Seen, this](TObject*, TObject* Source, int, int, TDragState State, bool& Accept) {
    // Notes the state as its number and whether the source was the dragging grid, so one
    // comparison covers the order of the calls and where they came from.
    Seen.push_back(QStringLiteral("%1 %2").arg(int(State)).arg(Source == Grid ? "grid" : "other"));
    Accept = true;
  };
  const Integer Top = Grid->TopDataOffset();
  // The two indicator clicks select rows 2, 3 and 4, hence three bookmarks. Row 3 is then pressed
  // inside the selection and row 8 outside it.
  test::Click(Grid, at(0, Top + 2));
  later();
  test::Click(Grid, at(0, Top + 4), mbLeft, {ssShift});
  later();
  ASSERT_EQ(Grid->Bookmarks()->Count(), 3);

  const TPoint P = atData(1, 3);
  test::MouseDown(Grid, P);
  EXPECT_FALSE(Grid->Dragging()) << "armed only";
  EXPECT_EQ(Grid->DragMode(), dmAutomatic) << "back after the press";
  // The press alone starts nothing; this first move turns it into the platform's drag, which from
  // then on reports to whatever lies under the pointer.
  test::MouseMove(Grid, {P.X + 6, P.Y});
  EXPECT_TRUE(Grid->Dragging());
  test::MouseMove(Target, {10, 10});
  EXPECT_EQ(Seen, (std::vector<String>{QStringLiteral("0 grid"), QStringLiteral("2 grid")})) << "enter, move";
  test::Key(VK_ESCAPE);
  EXPECT_FALSE(Grid->Dragging());
  // Esc must also give the mouse capture back, or the next input would still go to the grid that
  // was dragged from.
  EXPECT_EQ(GetCapture(), nullptr);
  test::MouseUp(Target, {10, 10});
  EXPECT_EQ(Grid->Bookmarks()->Count(), 3) << "the selection stays";

  later();
  const TPoint Unselected = atData(1, 8);
  test::MouseDown(Grid, Unselected);
  test::MouseMove(Grid, {Unselected.X + 6, Unselected.Y});
  EXPECT_FALSE(Grid->Dragging()) << "an unselected cell is pressed as usual";
  test::MouseUp(Grid, {Unselected.X + 6, Unselected.Y});
  EXPECT_EQ(current(), 8);

  later();
  // Selects a single row again. The click on that row arms a drag, but as no move follows, the
  // release has to make up for it and clear the selection as an ordinary click would.
  test::Click(Grid, at(0, Top + 2));
  later();
  test::Click(Grid, atData(1, 2));
  EXPECT_EQ(Grid->Bookmarks()->Count(), 0) << "a click on the selection clears it";
  EXPECT_FALSE(Grid->Dragging());
  expectIdle();
}

// The title drag window a services layer gives: it records what the grid
// asks of it.
class TRecordingTitleDragWin : public TDBGridTitleDragWinIntfEh {
public:
  void StartShowAnimated(TColumnTitleEh* Title, const TRect& SourceBounds, const TRect& Bounds, Integer MovePointPos,
                         Integer) override {
    Shown = true;
    // The parameter hides the member of the same name, so the member has to be named through this.
    this->Title = Title;
    Source = SourceBounds;
    Last = Bounds;
    Line = MovePointPos;
    Calls.push_back("show");
  }
  void SetBounds(const TRect& Bounds, Integer MovePointPos, Integer) override {
    Last = Bounds;
    Line = MovePointPos;
    // A run of moves is noted as a single entry, so the log shows the order of the phases and not
    // the number of mouse messages. Reading the last entry needs an earlier one, so the window has
    // to be shown before it is moved.
    if (Calls.back() != "move") Calls.push_back("move");
  }
  void HideAnimated(const TRect& TargetBounds) override {
    // Counts as hidden at once, with no animation to wait for, so the target can be checked
    // straight after the release.
    Shown = false;
    Target = TargetBounds;
    Calls.push_back("hide");
  }
  bool Visible() override { return Shown; }

  bool Shown = false;
  TColumnTitleEh* Title = nullptr;
  TRect Source, Last, Target;
  Integer Line = 0;
  std::vector<std::string> Calls;
};

// The grid asks for the window through a plain function pointer, which cannot capture a test's
// local object, so the object's address is kept here.
TRecordingTitleDragWin* TitleDragWin = nullptr;
TDBGridTitleDragWinIntfEh* getTitleDragWin() { return TitleDragWin; }

// The drop line stands before the target column and the title lands where
// its column went, left to right and mirrored right to left.
TEST_F(DBGridMouseTest, AMovedTitleLandsOnItsColumnsNewPlaceBothWays) {
  open();
  TRecordingTitleDragWin Win;
  TitleDragWin = &Win;
  GetDBGridTitleDragWinProc = &getTitleDragWin;
  const bool MiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  // Both the hook and the locale setting are global and are put back on leaving. This object is
  // declared after the window and so runs first, taking the hook away before the window it leads
  // to is gone.
  const TScopeExit Restore([MiddleEast] {
    GetDBGridTitleDragWinProc = nullptr;
    SysLocale.MiddleEast = MiddleEast;
  });
  for (const TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Mode == bdLeftToRight ? "left to right" : "right to left");
    Grid->SetBiDiMode(Mode);
    const bool RightToLeft = Mode == bdRightToLeft;
    TColumnEh* Moving = column(0);
    const TPoint P = atTitle(0);
    later();
    test::MouseDown(Grid, P);
    test::MouseMove(Grid, {P.X + (RightToLeft ? -10 : 10), P.Y}, {ssLeft});
    // past the middle of the third column, on its far side
    const TRect Third = Grid->CalcCellRect(Grid->DataColToGridCol(2), 0);
    // Five pixels inside the far edge of the third title is well past its middle. The far edge is
    // the right one normally and the left one when mirrored.
    const TPoint Over{RightToLeft ? Third.Left + 5 : Third.Right - 5, P.Y};
    test::MouseMove(Grid, Over, {ssLeft});
    test::AdvanceTime(200);  // the grid's timer takes the target
    const TRect Fourth = Grid->CalcCellRect(Grid->DataColToGridCol(3), 0);
    const TPoint Origin = Grid->ClientToScreen(TPoint{0, 0});
    // The line is given in screen coordinates, so the grid's origin is added. It stands just
    // before the fourth column: one pixel left of its left edge normally, on its right edge when
    // mirrored.
    EXPECT_EQ(Win.Line, Origin.X + (RightToLeft ? Fourth.Right : Fourth.Left - 1));
    test::MouseUp(Grid, Over);
    // The first column passed the second and the third: A B C D E became B C A D E.
    ASSERT_EQ(Moving->Index(), 2) << "the column went before the fourth";
    // Looked up after the drop, so this is the cell the column now occupies, and the title must be
    // sent exactly there.
    const TRect Landed = Grid->CalcCellRect(Grid->DataColToGridCol(2), 0);
    EXPECT_EQ(Win.Target, Bounds(Origin.X + Landed.Left, Origin.Y + Landed.Top, Landed.Width(), Landed.Height()));
    // Back to the first place, so the mirrored pass starts from the same order.
    Moving->SetIndex(0);
  }
}

// A moving column's title floats above the titles and lands on the drop
// place when the services gave a title drag window; without one the base
// grid's move line shows.
TEST_F(DBGridMouseTest, AMovingColumnShowsTheTitleDragWindowOrTheMoveLine) {
  open();
  TRecordingTitleDragWin Win;
  TitleDragWin = &Win;
  GetDBGridTitleDragWinProc = &getTitleDragWin;
  const TScopeExit Uninstall([] { GetDBGridTitleDragWinProc = nullptr; });
  TColumnEh* Moving = column(0);
  const TPoint P = atTitle(0);
  test::MouseDown(Grid, P);
  test::MouseMove(Grid, {P.X + 10, P.Y}, {ssLeft});
  ASSERT_EQ(Grid->GridState(), gsColMovingEh);
  const TPoint Over = atTitle(2);
  test::MouseMove(Grid, Over, {ssLeft});
  EXPECT_EQ(Win.Title, Moving->Title());
  const TRect TitleCell = Grid->CalcCellRect(Grid->DataColToGridCol(0), 0);
  const TPoint Origin = Grid->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(Win.Source, Bounds(Origin.X + TitleCell.Left, Origin.Y + TitleCell.Top, TitleCell.Width(),
                               TitleCell.Height()))
      << "it rises from the title's own place";
  // The floating title is two pixels taller than the cell it came from, and its lower edge ends
  // five pixels above the row of titles.
  EXPECT_EQ(Win.Last.Height(), TitleCell.Height() + 2);
  EXPECT_EQ(Win.Last.Bottom, Origin.Y + TitleCell.Top - 5) << "5 pixels above the titles";
  EXPECT_FALSE(GetGridMoveLineEh()->Visible()) << "the window replaces the move line";
  test::MouseUp(Grid, Over);
  // There must be at least a show and a hide. The moves between them are not checked, just that
  // the first entry shows the window and the last one hides it.
  ASSERT_GE(Win.Calls.size(), 2u);
  EXPECT_EQ(Win.Calls.front(), "show");
  EXPECT_EQ(Win.Calls.back(), "hide");
  EXPECT_EQ(Win.Target.Width(), TitleCell.Width()) << "as wide as the moving column";
  expectIdle();

  // Without the hook the grid gets no window. The same kind of drag, now from the second title to
  // the first, has to fall back on the base grid's line, which must be gone again after the
  // release.
  GetDBGridTitleDragWinProc = nullptr;
  later();
  const TPoint Q = atTitle(1);
  test::MouseDown(Grid, Q);
  test::MouseMove(Grid, {Q.X + 10, Q.Y}, {ssLeft});
  test::MouseMove(Grid, atTitle(0), {ssLeft});
  EXPECT_TRUE(GetGridMoveLineEh()->Visible()) << "no window: the move line";
  test::MouseUp(Grid, atTitle(0));
  EXPECT_FALSE(GetGridMoveLineEh()->Visible());
}
