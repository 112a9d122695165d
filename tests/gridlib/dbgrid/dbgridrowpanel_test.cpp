/*
 * Checks a grid whose record is one cell with the columns packed inside it on several lines. Most
 * tests first let the fixture place the columns, then drive the grid by mouse, keyboard or
 * selected index and compare the result with each column's RowPlacement, whose coordinates are
 * relative to the record's cell. Columns are fetched by name through col(), because placing them
 * also changes their order in the collection. The later tests follow the current column through
 * the parts that depend on its place: the editor, the focus, the horizontal scroll and the place
 * boxes.
 */
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/rowpanelfixture.h"

#include <climits>
#include <vector>


TEST_F(RowPanelTest, ColumnsPackOnTheirLinesAndTheCollectionFollowsThePanel) {
  placeFour();
  const Integer S = step(), W = Grid->GridLineWidth();
  // Listed in collection order. Each visible column ends with a 1 pixel line: A is 50 wide, so B
  // starts at 51; B is 40 wide, so the next column starts at 92. D is hidden and takes no room,
  // and C has the same left edge one line down.
  const struct {
    const char* Name;
    Integer Index, Left, Top, Width, Height;
  } Expected[] = {
      {"A", 0, 0, 0, 50, S - W},
      {"B", 1, 51, 0, 40, 2 * S - W},      // right of A, over both lines
      {"D", 2, 92, 0, 0, S - W},           // line 0 (not -3), hidden: no width, no advance
      {"C", 3, 92, S, 30, S - W},          // line 1 starts right of B
  };
  for (const auto& E : Expected) {
    SCOPED_TRACE(E.Name);
    TColumnEh* C = col(E.Name);
    EXPECT_EQ(C->Index(), E.Index);
    const TColumnEhInRowPanelPlacement& P = C->RowPlacement();
    EXPECT_EQ(TRect(P.Left, P.Top, P.Left + P.Width, P.Top + P.Height),
              TRect(E.Left, E.Top, E.Left + E.Width, E.Top + E.Height));
  }
  // 50 + 1 + 40 + 1 + 30: the last column's own line is not part of the cell's width.
  EXPECT_EQ(Grid->GridMasterCellWidth(), 122);
  EXPECT_EQ(Grid->GridMasterCellHeight(), 2 * S - W);
  EXPECT_EQ(Grid->RowHeights(Grid->TopDataOffset()), Grid->StdDefaultRowHeight());
  EXPECT_GE(Grid->StdDefaultRowHeight(), 2 * S - W) << "a record is two lines high";
  EXPECT_EQ(Grid->ColWidths(Grid->IndicatorOffset()), 122 + W) << "one master column";
}

TEST_F(RowPanelTest, AClickOnTheSecondLinesColumnMakesItCurrent) {
  placeFour();
  // The 1 picks the second record, so the click has to move the dataset as well as the column.
  test::Click(Grid, inPanel(1, col("C")));
  EXPECT_EQ(Data->FieldByName("A")->AsString(), "a2");
  EXPECT_EQ(Grid->SelectedIndex(), col("C")->Index());
  test::Click(Grid, inPanel(1, col("B")));
  EXPECT_EQ(Grid->SelectedIndex(), col("B")->Index());
  // The panel is 122 pixels wide, so at 200 there is no column.
  EXPECT_EQ(Grid->GetColumnInRowPanelAtPos(TPoint{200, 1}, /*IsTitleTypeCell=*/false), nullptr);
  TRect R;
  EXPECT_EQ(Grid->GetCellRectInRowPanelAtPos(TPoint{95, step() + 2}, R, /*IncludeLines=*/true), col("C"));
  // With lines included the rectangle grows by one pixel to the right and down to the start of the
  // next line, 2 * step().
  EXPECT_EQ(R, TRect(92, step(), 92 + 30 + 1, 2 * step()));
}

TEST_F(RowPanelTest, TabMovesFollowThePanelsOrder) {
  placeFour();
  Grid->SetFocus();
  Grid->SetSelectedIndex(col("A")->Index());
  // D stands between B and C in the collection but is hidden, so Tab passes over it.
  const char* UpToDown[] = {"B", "C"};
  for (const char* Name : UpToDown) {
    test::Key(gdi::VK_TAB);
    EXPECT_EQ(Grid->SelectedIndex(), col(Name)->Index()) << Name;
  }
}

// A over C, B over D.  Cell to cell the arrows walk the panel and leave
// the record at its edges; row to row Up and Down keep the column and Left
// and Right follow the collection.
TEST_F(RowPanelTest, ArrowsFollowTheNavigationType) {
  place({{"A", 0, 1, 50, true}, {"B", 0, 1, 50, true}, {"C", 1, 1, 50, true}, {"D", 1, 1, 50, true}});
  // Renumbers the collection to match the panel, which gives A, C, B, D; the row to row case below
  // depends on this order.
  Grid->SetColumnsIndexFromRowPanel();
  Grid->SetFocus();
  struct Step {
    Word Key;
    const char* Column;
    const char* Record;
  };
  // The cell to cell run tries the edges. The second Right stays on B, the rightmost column. Down
  // from C, on the lower line, goes to A of the next record, and Up from there returns to C. The
  // last Up stays, as nothing lies above the first record.
  const struct {
    TGridRowPanelNavKeysNavigationTypeEh Type;
    std::vector<Step> Steps;
  } Cases[] = {
      {rpntCellToCellEh,
       {{gdi::VK_RIGHT, "B", "a1"},
        {gdi::VK_RIGHT, "B", "a1"},
        {gdi::VK_DOWN, "D", "a1"},
        {gdi::VK_LEFT, "C", "a1"},
        {gdi::VK_DOWN, "A", "a2"},
        {gdi::VK_UP, "C", "a1"},
        {gdi::VK_UP, "A", "a1"},
        {gdi::VK_UP, "A", "a1"}}},
      // the collection's order, left then top: A, C, B, D
      {rpntRowToRowEh, {{gdi::VK_DOWN, "A", "a2"}, {gdi::VK_RIGHT, "C", "a2"}, {gdi::VK_UP, "C", "a1"}}},
  };
  for (const auto& C : Cases) {
    Grid->RowPanel()->SetNavKeysNavigationType(C.Type);
    // Both runs start from column A of the first record, whatever the run before left behind.
    Data->First();
    Grid->SetSelectedIndex(col("A")->Index());
    for (size_t I = 0; I < C.Steps.size(); ++I) {
      SCOPED_TRACE(testing::Message() << int(C.Type) << " step " << I);
      test::Key(C.Steps[I].Key);
      EXPECT_EQ(Grid->Columns()->Items(Grid->SelectedIndex())->FieldName(), String(C.Steps[I].Column));
      EXPECT_EQ(Data->FieldByName("A")->AsString(), C.Steps[I].Record);
    }
  }
}

// The column under the mouse is the hot one, and its own text bounds are
// taken: B's text stands right in its place.
TEST_F(RowPanelTest, TheHotColumnIsTheOneUnderTheMouse) {
  placeFour();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghHotTrack});
  // Puts B's text in the right half of its cell, so bounds taken from a neighbouring column would
  // be noticed.
  col("B")->SetAlignment(taRightJustify);
  const Integer Row = Grid->TopDataOffset() + 1;
  for (const char* Name : {"A", "B", "C"}) {
    SCOPED_TRACE(Name);
    TColumnEh* Column = col(Name);
    test::MouseMove(Grid, inPanel(1, Column));
    // The hot cell names the panel column by its own index, although the grid lays the whole panel
    // out as one column.
    EXPECT_EQ(Grid->HotTrackCell(), (TGridCoord{Column->Index() + Grid->IndicatorOffset(), Row}));
    // Must hold before front() is used, which is undefined on an empty list.
    ASSERT_FALSE(Grid->MouseCellTextBounds().empty());
    const TRect Text = Grid->MouseCellTextBounds().front();
    const Integer Width = Column->RowPlacement().DataCellWidth;
    EXPECT_LE(Text.Right, Width);
    if (Column == col("B"))
      EXPECT_GT(Text.Left, Width / 2);
    else
      EXPECT_LT(Text.Left, Width / 2);
  }
}

TEST_F(RowPanelTest, BadPlacementsAreClamped) {
  // Each pair is given to all the columns at once. INT_MAX in both places also catches a sum made
  // before the values are limited.
  const struct {
    const char* Name;
    Integer Pos, Lines;
  } Cases[] = {{"past the count", 1000, 1}, {"huge span", 0, INT_MAX}, {"both", INT_MAX, INT_MAX}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Holds the layout back until all the columns have their values and the panel is active.
    Grid->BeginLayout();
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) {
      Grid->Columns()->Items(I)->SetInRowLinePos(Case.Pos);
      Grid->Columns()->Items(I)->SetInRowLineHeight(Case.Lines);
    }
    Grid->RowPanel()->SetActive(true);
    Grid->EndLayout();
    // At worst the four columns stand one below another with one line each, so four steps are the
    // upper bound.
    EXPECT_LE(Grid->GridMasterCellHeight(), 4 * step());
  }
}

TEST_F(RowPanelTest, AssignCopiesEverySetting) {
  // Built on the other grid, so equal values afterwards show that the settings were carried across
  // and not shared through one panel.
  TGridRowPanelEh Source(Other);
  Source.SetNavKeysNavigationType(rpntCellToCellEh);
  Source.SetTabNavigationType(rpntLeftToRightPriorityEh);
  Grid->SetRowPanel(&Source);
  EXPECT_EQ(Grid->RowPanel()->NavKeysNavigationType(), rpntCellToCellEh);
  EXPECT_EQ(Grid->RowPanel()->TabNavigationType(), rpntLeftToRightPriorityEh);
  EXPECT_FALSE(Grid->RowPanel()->Active());
}

TEST_F(RowPanelTest, TheEditorSitsOnTheCurrentPanelColumnAndFollowsIt) {
  placeFour();
  Grid->SetFocus();
  Grid->SetSelectedIndex(col("C")->Index());
  Grid->ShowEditor();
  TInplaceEdit* Editor = Grid->InplaceEditor();
  ASSERT_TRUE(Editor && Editor->Visible());
  // The rectangle of the whole record cell. Both columns lie in it, so one reading serves the
  // loop.
  const TRect Cell = Grid->CellRectAbs(Grid->IndicatorOffset(), Grid->Row(), false);
  for (const char* Name : {"C", "A"}) {
    SCOPED_TRACE(Name);
    TColumnEh* C = col(Name);
    Grid->SetSelectedIndex(C->Index());
    Grid->ShowEditor();  // a move to another column hides it, as in plain rows
    ASSERT_TRUE(Editor->Visible());
    const TColumnEhInRowPanelPlacement& P = C->RowPlacement();
    // Sideways the editor fills the column's data cell less its two margins; vertically it takes
    // the column's own lines and not the full record height.
    const TRect Expected(Cell.Left + P.DataCellLeft + C->GetCellEditorLeftMargin(), Cell.Top + P.Top,
                         Cell.Left + P.DataCellLeft + P.DataCellWidth - C->GetCellEditorRightMargin(),
                         Cell.Top + P.Top + P.Height);
    EXPECT_EQ(Editor->BoundsRect(), Expected);
    EXPECT_EQ(Editor->Text(), Data->FieldByName(Name)->AsString());
  }
}

// Going on to another panel column keeps the focus in the editor: a trip
// through the grid would leave the whole grid to repaint.
TEST_F(RowPanelTest, AnotherPanelColumnKeepsTheFocusInTheEditor) {
  placeFour();
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgEditing, dgAlwaysShowEditor});
  Grid->SetFocus();
  Grid->SetSelectedIndex(col("A")->Index());
  Grid->ShowEditor();
  TInplaceEdit* Editor = Grid->InplaceEditor();
  ASSERT_TRUE(Editor && Editor->Visible());
  // The focus is held by the edit control inside the editor, so that handle is compared before and
  // after the move.
  ASSERT_EQ(gdi::GetFocus(), Editor->EditCoreControl()->Handle());
  // Paints what is pending, so the update region read later comes from the column change alone.
  Grid->Update();
  Grid->SetSelectedIndex(col("B")->Index());
  EXPECT_TRUE(Editor->Visible());
  EXPECT_EQ(Editor->Text(), "b1");
  EXPECT_EQ(gdi::GetFocus(), Editor->EditCoreControl()->Handle());
  TRect Invalid;
  gdi::GetUpdateRect(Grid->Handle(), &Invalid, /*Erase=*/false);
  const TRect Cell = Grid->CellRectAbs(Grid->IndicatorOffset(), Grid->Row(), false);
  // Only the current row and its line may need painting; losing and regaining the grid's focus
  // would spread the region beyond it.
  EXPECT_TRUE(Invalid.Top >= Cell.Top && Invalid.Bottom <= Cell.Bottom + Grid->GridLineWidth())
      << Invalid.Left << "," << Invalid.Top << "-" << Invalid.Right << "," << Invalid.Bottom;
}

TEST_F(RowPanelTest, TheViewScrollsToTheCurrentPanelColumn) {
  placeFour();
  Grid->BeginLayout();
  col("B")->SetWidth(500);  // wider than the view
  Grid->EndLayout();
  // The width in which the scrolling columns show. It must be less than 500, or B would fit and
  // its case would test nothing.
  const Integer View = Grid->HorzAxis()->RolClientLen();
  ASSERT_LT(View, 500);
  // The view scrolls just far enough. If C's data cell starts at 552 and the view is 400 wide, the
  // position is 552 + 30 + 1 - 400 = 183. Going from there to A scrolls all the way back, and B,
  // which cannot fit, is aligned at its left edge.
  const struct {
    const char* Name;
    Integer LeftPos;
  } Cases[] = {{"C", col("C")->RowPlacement().DataCellLeft + 30 + 1 - View},  // right end in view
               {"A", 0},                                                      // left end in view
               {"B", col("B")->RowPlacement().DataCellLeft}};                 // too wide: its left edge
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Grid->SetSelectedIndex(col(Case.Name)->Index());
    EXPECT_EQ(Grid->LeftPos(), Case.LeftPos);
  }
}

// The panel cell's place box holds each column's own box where its data cell
// lies; the point finds the control inside the column under it.
TEST_F(RowPanelTest, EachPanelColumnHasItsOwnPlaceBoxAndThePointFindsItsControls) {
  placeFour();
  TColumnEh* B = col("B");
  B->SetButtonStyle(cbsDropDown);
  B->SetAlwaysShowEditButton(true);
  // Repaints the grid with the new button before its place boxes are read.
  Grid->Invalidate();
  Grid->Update();
  const Integer Col = Grid->IndicatorOffset(), Row = Grid->TopDataOffset() + 1;
  TInCellPlaceBoxEh* Box = Grid->GetCellPlaceBox(Col, Row);
  ASSERT_NE(Box, nullptr);
  // One child for each column, the hidden D included, so a column's index also finds its box.
  ASSERT_EQ(Box->ChildCount(), Grid->Columns()->Count());
  const TColumnEhInRowPanelPlacement& P = B->RowPlacement();
  const TRect Data(P.DataCellLeft, P.Top, P.DataCellLeft + P.DataCellWidth, P.Top + P.Height);
  EXPECT_EQ(Box->GetChildItem(B->Index())->CtrlClientRect(), Data);
  // Three pixels inside the right edge lies on the button; the same distance from the left edge,
  // further down, lies on the text.
  TInCellPlaceBoxEh* Button = Grid->GetInCellControlAtPos(Col, Row, Data.Right - 3, Data.Top + 3);
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->Control(), B->EditButton());
  TInCellPlaceBoxEh* Text = Grid->GetInCellControlAtPos(Col, Row, Data.Left + 3, Data.Top + 3);
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->Control(), nullptr) << "B's text area";
  const TColumnEhInRowPanelPlacement& A = col("A")->RowPlacement();
  // The spot where a button would be if A had one: the search must use the column under the point
  // and not the one that owns a button.
  TInCellPlaceBoxEh* InA = Grid->GetInCellControlAtPos(Col, Row, A.DataCellLeft + A.DataCellWidth - 3, A.Top + 3);
  ASSERT_NE(InA, nullptr);
  EXPECT_EQ(InA->Control(), nullptr) << "A shows no button of B's";
}
