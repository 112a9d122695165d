// The data grid's mouse through real input on the manual clock: clicks and
// double clicks on rows and outside them, title buttons, sort markers,
// column moves and sizing, row, rectangle and column selection with their
// auto-scroll, check boxes, the wheel, and presses whose record move raises.
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/grid/gridaxis.h"
#include "tests/gridlib/dbgrid/dbgridmousefixture.h"

#include <gtest/gtest.h>

namespace {

class DBGridMouseTest : public DBGridMouseFixture {};

TEST_F(DBGridMouseTest, AClickOnARowMakesItsRecordCurrentAndReportsItsColumnOnce) {
  open();
  std::vector<TColumnEh*> Clicked;
  Grid->OnCellClick = TDBGridClickEvent([&](TColumnEh* Column) { Clicked.push_back(Column); });
  test::Click(Grid, atData(1, 5));
  EXPECT_EQ(current(), 5);
  EXPECT_EQ(Grid->Row(), Grid->TopDataOffset() + 5);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  ASSERT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Clicked[0], column(1));
  EXPECT_TRUE(Grid->Focused());
  expectIdle();
}

TEST_F(DBGridMouseTest, PressesOutsideTheCellsMoveNothing) {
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
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(Clicked.empty());
    EXPECT_TRUE(Errors.empty());
    expectIdle();
  }
  EXPECT_EQ(std::count(Grid->Log.begin(), Grid->Log.end(), "dblclick"), 1) << "the double click below the rows";
}

TEST_F(DBGridMouseTest, ADoubleClickOnARowFiresOnDblClickOnce) {
  open();
  test::DblClick(Grid, atData(0, 3));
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
  test::MouseMove(Grid, {P.X + 3, P.Y}, {ssLeft});
  EXPECT_TRUE(Grid->TitlePressed());
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
  test::MouseMove(Grid, {P.X + 4, P.Y}, {ssLeft});
  EXPECT_EQ(Grid->GridState(), gsColMovingEh);
  EXPECT_EQ(Grid->MoveFromIndex(), Grid->DataColToGridCol(1)) << "moving from the first press point";
  EXPECT_FALSE(Grid->Tracking());
  test::MouseUp(Grid, {P.X + 4, P.Y});
  expectIdle();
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
  EXPECT_EQ(Grid->GridState(), gsColMovingEh);
  test::MouseMove(Grid, To, {ssLeft});
  test::MouseUp(Grid, To);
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
  test::Click(Grid, atTitle(0), mbLeft, {ssCtrl});
  later();
  test::Click(Grid, atTitle(1), mbLeft, {ssCtrl});
  EXPECT_EQ(column(0)->Title()->SortIndex(), 1);
  EXPECT_EQ(column(1)->Title()->SortIndex(), 2);
  EXPECT_EQ(Sorts, 0) << "Ctrl+clicks sort at the release of Ctrl";
  EXPECT_TRUE(Grid->SortMarking());

  later();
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
  EXPECT_EQ(Errors, (std::vector<String>{QStringLiteral("Сортировка по этому полю невозможна")}));
  EXPECT_EQ(column(3)->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(Sorts, 0);
  expectIdle();
  later();
  test::Click(Grid, atData(0, 4));
  EXPECT_EQ(current(), 4);
}

TEST_F(DBGridMouseTest, IndicatorClicksSelectRows) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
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
  const auto value = [&] { return Data->FieldByName("E")->AsBoolean(); };
  test::Click(Grid, atData(4, 2));
  EXPECT_EQ(current(), 2);
  EXPECT_FALSE(value()) << "record 2 was true";
  later();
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
  const Integer OldGridWidth = Grid->ColWidths(Grid->DataColToGridCol(0));
  test::MouseDown(Grid, {Title.Right, Title.Top + 3});
  ASSERT_EQ(Grid->GridState(), gsColSizingEh);
  test::MouseMove(Grid, {Title.Right + 20, Title.Top + 3}, {ssLeft});
  test::MouseUp(Grid, {Title.Right + 20, Title.Top + 3});
  EXPECT_EQ(column(0)->Width(), OldGridWidth + 20 - 1) << "less the column line";
  EXPECT_EQ(column(2)->Width(), OldGridWidth + 20 - 1);
  EXPECT_EQ(column(1)->Width(), ColumnWidth);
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
    EXPECT_EQ(Grid->IsSizingHitAt(C.Point), C.Cursor == crHSplit);
  }
  Grid->SetAllowedSelections(Grid->AllowedSelections() - TDBGridEhAllowedSelections{gstColumns});
  EXPECT_EQ(Grid->SizingCursorAt({Title.Left + 20, Title.Bottom - 3}), crDefault) << "columns not selectable";
}

TEST_F(DBGridMouseTest, DraggingPastTheDataScrollsBySpeedOfDistance) {
  open();
  const TRect Cells = Grid->DataRect();
  struct Case {
    const char* Name;
    Integer Below;
    Integer PerTick;
    Integer Interval;
  } Cases[] = {{"60 pixels below", 60, 8, 0}, {"12 pixels below", 12, 2, 20}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    later();
    Data->First();
    test::MouseDown(Grid, atData(0, 0));
    ASSERT_TRUE(Grid->DataTracking());
    test::MouseMove(Grid, {Cells.Left + 10, Cells.Bottom - 1 + C.Below}, {ssLeft});
    EXPECT_EQ(current(), C.PerTick) << "the move itself";
    EXPECT_EQ(Grid->TimerInterval(), C.Interval);
    test::AdvanceTime(std::max(C.Interval, 1));
    EXPECT_EQ(current(), 2 * C.PerTick) << "one tick";
    test::MouseUp(Grid, {Cells.Left + 10, Cells.Bottom - 1 + C.Below});
    expectIdle();
  }
}

TEST_F(DBGridMouseTest, DraggingColumnSelectionPastTheRightEdgeScrollsEvery150Ms) {
  open();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  Grid->SetWidth(200);
  const TRect Title = Grid->CalcCellRect(Grid->DataColToGridCol(0), 0);
  test::MouseDown(Grid, {Title.Left + 20, Title.Bottom - 3});
  ASSERT_EQ(Grid->DBGridEhState(), dgsColSelecting);
  const Integer Left = Grid->LeftCol();
  const TRect Data = Grid->DataRect();
  test::MouseMove(Grid, {Data.Right + 5, Title.Top + 3}, {ssLeft});
  EXPECT_EQ(Grid->TimerInterval(), 150);
  EXPECT_EQ(Grid->LeftCol(), Left + 1);
  EXPECT_GE(Grid->Selection()->Columns()->Count(), 2);
  test::MouseUp(Grid, {Data.Right + 5, Title.Top + 3});
  expectIdle();
}

TEST_F(DBGridMouseTest, TheWheelMovesRecords) {
  open();
  const TPoint P = atData(0, 2);
  test::Wheel(Grid, P, -120);
  EXPECT_EQ(current(), 1);
  test::Wheel(Grid, P, 120);
  EXPECT_EQ(current(), 0);
  test::Wheel(Grid, P, -240);
  EXPECT_EQ(current(), 2) << "two notches";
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
         test::MouseDown(Grid, atData(0, Grid->Row() - Grid->TopDataOffset()));
         test::MouseMove(Grid, {R.Left + 10, R.Bottom + 30}, {ssLeft});
         test::AdvanceTime(50);
         test::MouseUp(Grid, {R.Left + 10, R.Bottom + 30});
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Errors.clear();
    later();
    ScrollFailures = 1;
    C.Input();
    EXPECT_EQ(Errors, (std::vector<String>{QStringLiteral("scroll refused")}));
    EXPECT_FALSE(Grid->LockAutoShowCurCell());
    expectIdle();
    EXPECT_EQ(Grid->Row(), Grid->TopDataOffset() + Grid->DataLink()->ActiveRecord()) << "the row follows the record";
    later();
    const int Before = current();
    test::Wheel(Grid, atData(0, 1), -120);
    EXPECT_EQ(current(), Before + 1) << "the next input works";
  }
}

TEST_F(DBGridMouseTest, AnEmptyOrClosedDatasetTakesEveryPressWithoutAnError) {
  open(0);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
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
    EXPECT_EQ(Grid->Bookmarks()->Count(), 0);
    expectIdle();
  }
}

}  // namespace
