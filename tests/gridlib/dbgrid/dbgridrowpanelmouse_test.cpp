#include "gridlib/axisgrid/barbuttons.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/filterdropdownstandin.h"
#include "tests/gridlib/dbgrid/rowpanelfixture.h"

#include <algorithm>

namespace {

class RowPanelMouseTest : public RowPanelTest {
protected:
  void SetUp() override {
    RowPanelTest::SetUp();
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove, dghColumnResize});
  }
  // A press on Column's title at (DX, DY), moves by each step, a release.
  void drag(TColumnEh* Column, TPoint At, std::initializer_list<TPoint> Moves, TShiftState Shift = {}) {
    TPoint P = inTitle(Column, At.X, At.Y);
    test::MouseDown(Grid, P, mbLeft, Shift);
    for (const TPoint& M : Moves) {
      P = TPoint{P.X + M.X, P.Y + M.Y};
      test::MouseMove(Grid, P, Shift + TShiftState{ssLeft});
    }
    test::MouseUp(Grid, P, mbLeft, Shift);
  }
};

}  // namespace

// Each panel column's title has its own filter button: the point finds it,
// and a press on it opens that column's list.
TEST_F(RowPanelMouseTest, ATitlesFilterButtonInThePanelIsFoundAndAPressOpensItsColumnsList) {
  placeFour();
  Grid->STFilter()->SetVisible(true);
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  Grid->Invalidate();
  Grid->Update();
  TColumnEh* C = col("C");
  const TColumnEhInRowPanelPlacement& P = C->RowPlacement();
  const Integer Y = P.Top + P.Height / 2;
  const Integer Title = Grid->IndicatorOffset();
  Integer First = -1, Last = -1;
  for (Integer X = P.Left; X < P.Left + P.Width; ++X) {
    if (Grid->IsTitleFilterButtonAt(Title, 0, col("A"), X, Y) != 0) continue;
    if (First < 0) First = X;
    Last = X;
  }
  ASSERT_GE(First, P.Left) << "C's button, whatever column the caller names";
  const Integer Hit = (First + Last) / 2;
  EXPECT_EQ(Grid->IsTitleFilterButtonAt(Title, 0, C, P.Left + 2, Y), -1);
  EXPECT_EQ(Grid->IsTitleFilterButtonAt(Title, 0, C, Hit, P.Top - 1), -1) << "A's title above it has no button there";

  TestDropDown = new TTestFilterDropDownForm(Form);
  const auto Saved = GetDBGridFilterDropDownFormProc;
  GetDBGridFilterDropDownFormProc = &TestDropDownHook;
  const TScopeExit Restore([Saved] { GetDBGridFilterDropDownFormProc = Saved; });
  const TRect Cell = Grid->CellRect(Title, 0, true);
  const TPoint At{Cell.Left + Hit, Cell.Top + Y};
  test::MouseDown(Grid, At, mbLeft);
  test::MouseUp(Grid, At, mbLeft);
  EXPECT_EQ(TestDropDown->Opened, 1);
  EXPECT_EQ(TestDropDown->Column(), C);
  TestDropDown->CloseWith(false);  // the grid frees the call's parameters on the close
}

TEST_F(RowPanelMouseTest, ATitleDragStartsPastThreePixels) {
  placeFour();
  const TPoint P = inTitle(col("A"), 10, 5);
  test::MouseDown(Grid, P);
  test::MouseMove(Grid, TPoint{P.X + 3, P.Y}, TShiftState{ssLeft});
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
  test::MouseMove(Grid, TPoint{P.X + 4, P.Y}, TShiftState{ssLeft});
  EXPECT_EQ(Grid->GridState(), gsColMovingEh);
  EXPECT_EQ(Grid->DragCellRect().Width(), 50);
  Grid->CancelMode();
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
  EXPECT_EQ(col("A")->InRowLinePos(), 0) << "a cancelled drag changes nothing";
}

TEST_F(RowPanelMouseTest, ADroppedColumnTakesTheTargetsLineAndPlace) {
  const Integer S = step();
  const struct {
    const char* Name;
    const char* Moved;
    Integer DX, DY;  // from a press 5 pixels into the title's corner
    Integer Line;
    const char* After;  // the column the moved one follows on its line; none: first
  } Cases[] = {
      {"down after C", "A", 130 - 5, S, 1, "C"},
      {"up, left of every column", "C", -90, -S, 0, nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    placeFour();
    TColumnEh* Moved = col(Case.Moved);
    drag(Moved, TPoint{5, 5}, {TPoint{0, 0}, TPoint{Case.DX / 2, Case.DY / 2}, TPoint{Case.DX - Case.DX / 2, Case.DY - Case.DY / 2}});
    EXPECT_EQ(Grid->GridState(), gsNormalEh);
    EXPECT_EQ(Moved->InRowLinePos(), Case.Line);
    const TColumnEhInRowPanelPlacement& P = Moved->RowPlacement();
    EXPECT_EQ(P.Top, Case.Line * S);
    if (!Case.After) {
      EXPECT_EQ(P.Left, 0);
      continue;
    }
    const TColumnEhInRowPanelPlacement& A = col(Case.After)->RowPlacement();
    EXPECT_EQ(P.Left, A.Left + A.Width + Grid->GridLineWidth());
    EXPECT_EQ(Moved->Index(), col(Case.After)->Index() + 1);
  }
}

TEST_F(RowPanelMouseTest, AWidthSizedInTheTitleSnapsToAnEdgeWithoutCtrl) {
  const struct {
    const char* Name;
    Integer DX;  // the mouse's travel; the edge moves as far
    TShiftState Shift;
    Integer Width;
  } Cases[] = {
      {"follows the mouse", 20, {}, 70},
      {"meets B's right edge", 39, {}, 91},
      {"Ctrl: no snapping", 39, {ssCtrl}, 89},
      {"never below 2", -60, {}, 50},
  };
  // each press elsewhere: two presses close together make a double click
  Integer Y = 0, X = 53;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    placeFour();
    Y += 4;
    X = 100 - X;
    EXPECT_EQ(Grid->SizingCursorAt(inTitle(col("A"), X, Y)), crHSplit);
    drag(col("A"), TPoint{X, Y}, {TPoint{Case.DX, 0}}, Case.Shift);
    EXPECT_EQ(col("A")->Width(), Case.Width);
  }
}

TEST_F(RowPanelMouseTest, LinesSizedInTheTitleCarryTheColumnsEndingWithIt) {
  Grid->SetRowSizingAllowed(true);
  const struct {
    const char* Name;
    TShiftState Shift;
    Integer CLines, BLines;
  } Cases[] = {{"B ends where C ends", {}, 2, 3}, {"Shift: C alone", {ssShift}, 2, 2}};
  Integer X = 4;  // each press elsewhere: two at one point make a double click
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    placeFour();
    X += 5;
    const Integer Bottom = col("C")->RowPlacement().Height - 1;
    EXPECT_EQ(Grid->SizingCursorAt(inTitle(col("C"), X, Bottom)), crVSplit);
    drag(col("C"), TPoint{X, Bottom}, {TPoint{0, step()}}, Case.Shift);
    EXPECT_EQ(col("C")->InRowLineHeight(), Case.CLines);
    EXPECT_EQ(col("B")->InRowLineHeight(), Case.BLines);
  }
  placeFour();
  drag(col("C"), TPoint{20, col("C")->RowPlacement().Height - 1}, {TPoint{0, -step()}});
  EXPECT_EQ(col("C")->InRowLineHeight(), 1) << "less than one line changes nothing";
}

TEST_F(RowPanelMouseTest, ADoubleClickOnAnEdgeFitsTheColumnToItsNeighbour) {
  // B on line 1 ends 30 pixels short of C, which spans both lines after A
  place({{"A", 0, 1, 50, true}, {"B", 1, 1, 20, true}, {"C", 0, 2, 30, true}, {"D", 0, 1, 20, false}});
  const Integer CLeft = col("C")->RowPlacement().Left;
  test::DblClick(Grid, inTitle(col("B"), 20, 5));
  EXPECT_EQ(col("B")->Width(), 50);
  EXPECT_EQ(col("C")->RowPlacement().Left, CLeft) << "the neighbour stays";
}

TEST_F(RowPanelMouseTest, ATitleClickOnAPanelColumnReachesThatColumn) {
  placeFour();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoSortMarking});
  col("C")->Title()->SetTitleButton(true);
  TColumnEh* Clicked = nullptr;
  Grid->OnTitleBtnClick = [&](TObject*, Integer, TColumnEh* Column) { Clicked = Column; };
  test::Click(Grid, inTitle(col("C"), 10, 5));
  EXPECT_EQ(Clicked, col("C"));
  EXPECT_NE(col("C")->Title()->SortMarker(), smNoneEh);
}

// A column dragged until its box leaves the view on the right scrolls the
// panel half a scroll step toward the mouse at a time.
TEST_F(RowPanelMouseTest, ADragBoxLeavingTheRightEdgeScrollsThePanelByHalfAScrollStep) {
  place({{"A", 0, 1, 300, true}, {"B", 0, 1, 300, true}, {"C", 0, 1, 300, true}, {"D", 0, 1, 300, true}});
  ASSERT_GT(Grid->Columns()->Items(0)->RowPlacement().Width * 4, Grid->ClientWidth());
  const Int64 Before = Grid->LeftPos();
  const TPoint P = inTitle(col("A"), 150, 5);
  test::MouseDown(Grid, P, mbLeft);
  test::MouseMove(Grid, TPoint{P.X + 10, P.Y}, TShiftState{ssLeft});
  ASSERT_EQ(Grid->GridState(), gsColMovingEh);
  EXPECT_EQ(Grid->LeftPos(), Before) << "the box is still inside";
  test::MouseMove(Grid, TPoint{Grid->ClientWidth() - 5, P.Y}, TShiftState{ssLeft});
  const Integer Step = std::max(Grid->HorzAxis()->GetScrollStep() / 2, 1);
  EXPECT_EQ(Grid->LeftPos() - Before, Step);
  test::MouseUp(Grid, TPoint{Grid->ClientWidth() - 5, P.Y}, mbLeft);
  EXPECT_EQ(Grid->GridState(), gsNormalEh);
}

// A cell button of a panel column other than the first measures from that
// column's own cell: a press gives its handler that cell, and its menu
// opens under the button, not under the panel's first column; a
// right-to-left grid finds the button in its mirrored place.
TEST_F(RowPanelMouseTest, ACellButtonOfASecondPanelColumnMeasuresFromItsOwnCell) {
  place({{"A", 0, 1, 80, true}, {"B", 0, 1, 120, true}, {"C", 1, 1, 80, true}, {"D", 1, 1, 80, true}});
  TCellButtonEh* Button = col("B")->CellButtons()->Add();
  TPopupMenu Menu(Form);
  Button->SetDropdownMenu(&Menu);
  TRect HandlerCell;
  Button->OnMouseDown = TMouseCellButtonEventEh(
      [&HandlerCell](TCustomDBAxisGridEh*, TAxisBarEh*, TCellButtonEh*, TMouseButton, TShiftState, TPoint,
                     TCellButtonMouseParamsEh* Params, bool&) { HandlerCell = Params->CellRect(); });
  int Popups = 0;
  TPoint MenuAt;
  const TMenuResponder Previous = SetMenuResponder([&](const TMenuRequest& Request) -> TMenuItem* {
    ++Popups;
    MenuAt = Request.Point;
    return nullptr;
  });
  const bool MiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  const TScopeExit Restore([&] {
    SetMenuResponder(Previous);
    Grid->SetBiDiMode(bdLeftToRight);
    SysLocale.MiddleEast = MiddleEast;
  });
  const Integer Col = Grid->IndicatorOffset();
  Integer Row = Grid->TopDataOffset();
  for (const TBiDiMode Mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(Mode == bdLeftToRight ? "left to right" : "right to left");
    const bool Mirrored = Mode == bdRightToLeft;
    Grid->SetBiDiMode(Mode);
    Grid->LayoutChanged();
    Grid->Repaint();
    ++Row;  // each press moves to another record
    const TRect Panel = Grid->CellRect(Col, Row, false);
    const TRect P = col("B")->RowPlacement().DataRect();
    ASSERT_GT(P.Left, 0) << "B stands second in the panel";
    // a place from the left edge of R, mirrored in a right-to-left grid
    const auto placed = [Mirrored](const TRect& R, const TRect& In) {
      return Mirrored ? TRect(R.Right - In.Right, R.Top + In.Top, R.Right - In.Left, R.Top + In.Bottom)
                      : TRect(R.Left + In.Left, R.Top + In.Top, R.Left + In.Right, R.Top + In.Bottom);
    };
    const TRect Own = placed(Panel, P);
    TInCellPlaceBoxEh* Part = Grid->GetCellPlaceBox(Col, Row)->GetChildItem(col("B")->Index());
    TInCellPlaceBoxEh* Box = Part->FindChildBoxByControl(Button);
    ASSERT_NE(Box, nullptr);
    const TRect OnScreen = placed(Own, Box->CtrlClientRect());

    Popups = 0;
    HandlerCell = TRect();
    test::Click(Grid, TPoint{(OnScreen.Left + OnScreen.Right) / 2, (OnScreen.Top + OnScreen.Bottom) / 2});
    EXPECT_EQ(HandlerCell, Own);
    EXPECT_EQ(Popups, 1);
    EXPECT_EQ(MenuAt, Grid->ClientToScreen(TPoint{OnScreen.Left, Own.Bottom}));
    EXPECT_EQ(Grid->MouseDownInCellPlaceBox(), nullptr) << "the release after the menu let the button go";
    EXPECT_EQ(Grid->SelectedIndex(), col("B")->Index());
    EXPECT_EQ(Data->FieldByName("B")->AsString(), String("b%1").arg(Row - Grid->TopDataOffset() + 1));
  }
}

// The in-cell control under the mouse is tracked inside a panel column too:
// moving onto a column's edit button and off it, with the text bounds left
// alone, repaints the panel cell, so a button drawn only while hot shows and
// goes.
TEST_F(RowPanelMouseTest, APanelColumnsEditButtonTurnsHotUnderTheMouse) {
  place({{"A", 0, 1, 80, true}, {"B", 0, 1, 120, true}, {"C", 1, 1, 80, true}, {"D", 1, 1, 80, true}});
  TColumnEh* B = col("B");
  B->SetButtonStyle(cbsDropDown);
  B->SetAlwaysShowEditButton(true);
  Grid->AxisBarDefValues()->SetEditButtonDrawBackTime(edbtWhenHotEh);
  Grid->Repaint();
  const Integer Col = Grid->IndicatorOffset(), Row = Grid->TopDataOffset() + 1;
  const TRect Panel = Grid->CellRect(Col, Row, false);
  const TRect Data = B->RowPlacement().DataRect();
  const TPoint InData{Data.Left + Data.Width() / 2, Data.Top + Data.Height() / 2};
  const TPoint InButton{Data.Right - 3, InData.Y};
  TInCellPlaceBoxEh* Button = Grid->GetInCellControlAtPos(Col, Row, InButton.X, InButton.Y);
  ASSERT_NE(Button, nullptr);
  ASSERT_EQ(Button->Control(), B->EditButton());
  const auto onScreen = [&Panel](TPoint P) { return TPoint{Panel.Left + P.X, Panel.Top + P.Y}; };
  const QRect Shown(Panel.Left + Data.Left, Panel.Top + Data.Top, Data.Width(), Data.Height());

  test::MouseMove(Grid, onScreen(InData));  // past the end of B's text: no text bound
  const QImage Cold = test::WindowImage(Grid).copy(Shown);
  test::MouseMove(Grid, onScreen(InButton));
  EXPECT_EQ(Grid->HotTrackInCellControl(), Button);
  EXPECT_NE(test::WindowImage(Grid).copy(Shown), Cold) << "the button's back drawn while hot";
  test::MouseMove(Grid, onScreen(InData));
  EXPECT_NE(Grid->HotTrackInCellControl(), Button);
  EXPECT_EQ(test::WindowImage(Grid).copy(Shown), Cold);
}
