// The data grid's hints: the pause and the text of titles, footers and data
// cells, their own Hint texts, the tool tips of cut texts, the handler
// chains of the grid and the column, and Ctrl keeping the tool tips away.
#include "gridlib/dbgrid/dbgridhints.h"

#include "gridlib/base/hintwindows.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "platform/db/datasource.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/gridlib/dbgrid/groupfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gdi;

namespace {

// Wider than the 90 pixels SetUp gives the name column, so it is cut there as cell text or as a
// title caption, while "Nature" in the second record fits.
const char* const LongName = "Proceedings of the Royal Society of London";


// Integer halves: edges 10 and 21 give 15, which still lies inside the rectangle.
TPoint centreOf(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// Puts two records under a 90 pixel name column and a 200 pixel id column, plus one footer row.
// The tests turn tool tips on where they need them, then ask the grid for a pause or a hint at a
// point, with no waiting for a real hint to pop up.
class DBGridHintsTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    auto* Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("name", ftString, 60);
    Data->FieldDefs()->Add("id", ftInteger);
    Data->AppendRow({String(LongName), 1});
    Data->AppendRow({String("Nature"), 2});
    Data->Open();
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
    Name = Grid->Columns()->Add();
    Name->SetFieldName("name");
    Name->SetWidth(90);
    Id = Grid->Columns()->Add();
    Id->SetFieldName("id");
    Id->SetWidth(200);
    Grid->SetFooterRowCount(1);
    focusGrid(true);
  }

  // The centre of Column's cell in grid row Row (-1: the footer row).
  TPoint cellPoint(TColumnEh* Column, Integer Row, Integer DX = 0) {
    // The footer row follows the counted rows, so RowCount() itself is its index for CellRect:
    // with a title and two records that is row 3.
    if (Row < 0) Row = Grid->RowCount();
    const TRect R = Grid->CellRect(Grid->DataColToGridCol(Column->Index()), Row, false);
    return TPoint{(R.Left + R.Right) / 2 + DX, (R.Top + R.Bottom) / 2};
  }
  // Moves the mouse before asking, so that the grid answers for the cell at P and not for the one
  // the previous call left it on.
  Integer pauseAt(TPoint P) {
    test::MouseMove(Grid, P);
    // No test expects -7, so a message the grid leaves unanswered fails the comparison instead of
    // passing as a pause of 0.
    Integer Pause = -7;
    Grid->Perform(CM_HINTSHOWPAUSE, 0, LPARAM(&Pause));
    return Pause;
  }
  THintInfo hintAt(TPoint P) { return hintOf(Grid, P); }

  TColumnEh* Name = nullptr;
  TColumnEh* Id = nullptr;
};

TEST_F(DBGridHintsTest, ATitleOrFooterHintShowsItsShortPartOverTheWholeCell) {
  // The part before the bar is the short hint that a hint window shows; the longer part after it
  // must not turn up in HintStr.
  Name->Title()->SetHint("Journal|The journal the reference appeared in");
  Id->Footer()->SetHint("Count|Records counted");
  // A title's own Hint wins with tool tips off and on alike. The loop ends with them on, so the
  // pause checked last also shows that the own Hint waits even then.
  for (const bool ToolTips : {false, true}) {
    Name->Title()->SetToolTips(ToolTips);
    const THintInfo Title = hintAt(cellPoint(Name, 0));
    EXPECT_EQ(Title.HintStr, QStringLiteral("Journal"));
    EXPECT_EQ(Title.CursorRect, Grid->CellRect(Grid->DataColToGridCol(0), 0, false));
  }
  const THintInfo Footer = hintAt(cellPoint(Id, -1));
  EXPECT_EQ(Footer.HintStr, QStringLiteral("Count"));
  EXPECT_EQ(Footer.CursorRect, Grid->CellRect(Grid->DataColToGridCol(1), Grid->RowCount(), false));
  EXPECT_EQ(pauseAt(cellPoint(Name, 0)), Application->HintPause()) << "a title with a hint waits";
}

TEST_F(DBGridHintsTest, ACutTitleShowsItsCaptionAtOnceAFittingOneNothing) {
  Name->Title()->SetCaption(LongName);
  Name->Title()->SetToolTips(true);
  Id->Title()->SetCaption("Id");
  Id->Title()->SetToolTips(true);
  // Pause 0 marks a tool tip for cut text: it replaces what the cell could not show, so it appears
  // without the usual wait.
  EXPECT_EQ(pauseAt(cellPoint(Name, 0)), 0);
  const THintInfo Cut = hintAt(cellPoint(Name, 0));
  EXPECT_EQ(Cut.HintStr, QString(LongName));
  EXPECT_EQ(Cut.HintWindowClass, THintWindowEh::StaticClass());
  // The window starts one pixel up and left of CursorRect: a rectangle at client point (12, 1)
  // puts it at (11, 0), then converted to screen coordinates.
  EXPECT_EQ(Cut.HintPos, Grid->ClientToScreen(TPoint{Cut.CursorRect.Left - 1, Cut.CursorRect.Top - 1}))
      << "left-aligned text: over the cell text";
  EXPECT_TRUE(hintAt(cellPoint(Id, 0)).HintStr.isEmpty());

  // Ctrl must stay down while the hint is asked for, and must be released again, or the checks
  // below would get empty hints for the wrong reason.
  test::KeyDown(VK_CONTROL);
  EXPECT_TRUE(hintAt(cellPoint(Name, 0)).HintStr.isEmpty()) << "Ctrl keeps the tool tip away";
  test::KeyUp(VK_CONTROL);

  // The marker takes the right end of the title. Three pixels from the right edge the mouse is
  // over it and gets no hint; five pixels from the left edge it is over the text.
  Name->Title()->SetSortMarker(smUpEh);
  const TRect R = Grid->CellRect(Grid->DataColToGridCol(0), 0, false);
  EXPECT_TRUE(hintAt(TPoint{R.Right - 3, (R.Top + R.Bottom) / 2}).HintStr.isEmpty()) << "over the sort marker";
  EXPECT_EQ(hintAt(TPoint{R.Left + 5, (R.Top + R.Bottom) / 2}).HintStr, QString(LongName));
}

TEST_F(DBGridHintsTest, ACutRightAlignedFooterEndsNearTheColumnsRightEdge) {
  Name->Footer()->SetValueType(fvtStaticText);
  Name->Footer()->SetValue("Total of every journal listed");
  Name->Footer()->SetAlignment(taRightJustify);
  EXPECT_EQ(pauseAt(cellPoint(Name, -1)), Application->HintPause()) << "no tool tips: the usual pause";
  EXPECT_TRUE(hintAt(cellPoint(Name, -1)).HintStr.isEmpty());

  Name->Footer()->SetToolTips(true);
  EXPECT_EQ(pauseAt(cellPoint(Name, -1)), 0);
  const THintInfo Info = hintAt(cellPoint(Name, -1));
  EXPECT_EQ(Info.HintStr, QStringLiteral("Total of every journal listed"));
  const TRect Cell = Grid->CellRect(Grid->DataColToGridCol(0), Grid->RowCount(), false);
  // TextWidth measures in the canvas's current font, so the footer's font has to be set first or
  // the expected position would be off.
  Grid->Canvas()->Font()->Assign(Name->Footer()->Font());
  const Integer TextWidth = Grid->Canvas()->TextWidth(Info.HintStr);
  // The text ends 6 pixels short of the column's right edge and runs out to the left. With
  // Cell.Left 12 and a text 150 wide the window starts at 12 + 90 - 150 - 6 = -54.
  EXPECT_EQ(Grid->ScreenToClient(Info.HintPos).X, Cell.Left + Name->Width() - TextWidth - 6);

  Name->Footer()->SetValue("12");
  EXPECT_TRUE(hintAt(cellPoint(Name, -1)).HintStr.isEmpty());
}

TEST_F(DBGridHintsTest, DataCellsGoThroughTheGridTheColumnAndTheDefault) {
  Name->SetToolTips(true);
  EXPECT_EQ(pauseAt(cellPoint(Name, 1)), 0);
  EXPECT_EQ(pauseAt(cellPoint(Id, 1)), Application->HintPause()) << "no tool tips on the column";
  EXPECT_EQ(hintAt(cellPoint(Name, 1)).HintStr, QString(LongName)) << "a clipped cell";
  EXPECT_TRUE(hintAt(cellPoint(Name, 2)).HintStr.isEmpty()) << "a fitting cell";

  QStringList Calls;
  // Read after the hint request has returned, so the parameter object has to outlive the handler
  // call.
  TDBGridEhDataHintParams* Seen = nullptr;
  Grid->OnDataHintShow = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, TDBGridEhDataHintParams* P,
                             bool& Processed) {
    Calls << "grid";
    Seen = P;
    // Grid row 1 is data row 0, so only the first record ends the chain here. For the second one
    // Processed stays false and the column's handler is asked next.
    Processed = P->DataRowNum() == 0;
  };
  Name->OnDataHintShow = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, TDBGridEhDataHintParams* P,
                             bool& Processed) {
    Calls << "column";
    P->HintStr = "from the column";
    Processed = true;
  };
  EXPECT_TRUE(hintAt(cellPoint(Name, 1)).HintStr.isEmpty()) << "processed with no text: no hint";
  ASSERT_NE(Seen, nullptr);
  EXPECT_EQ(Seen->DBGrid(), Grid);
  EXPECT_EQ(Seen->Grid() != nullptr, true);
  EXPECT_EQ(hintAt(cellPoint(Name, 2)).HintStr, QStringLiteral("from the column"));
  // One call for the first record, where the column was never reached, then grid and column in
  // that order for the second.
  EXPECT_EQ(Calls, QStringList({"grid", "grid", "column"}));

  // Writes 333 for both records but claims only row 1. In row 2 the column's handler runs
  // afterwards and its 444 replaces the 333.
  Grid->OnHintShowPause = [](TCustomDBGridEh*, TPoint, TGridCoord Cell, TPoint, TColumnEh*, Integer& Pause,
                             bool& Processed) {
    Pause = 333;
    Processed = Cell.Y == 1;
  };
  Name->OnHintShowPause = [](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, Integer& Pause,
                             bool& Processed) {
    Pause = 444;
    Processed = true;
  };
  EXPECT_EQ(pauseAt(cellPoint(Name, 1)), 333);
  EXPECT_EQ(pauseAt(cellPoint(Name, 2)), 444);
}

TEST_F(DBGridHintsTest, InTheRowPanelTheColumnUnderTheMouseAndItsPartAnswer) {
  Grid->BeginLayout();
  Id->SetInRowLinePos(1);
  Grid->RowPanel()->SetActive(true);
  Grid->EndLayout();
  Name->SetToolTips(true);
  TColumnEh* Asked = nullptr;
  TRect AskedRect;
  // Leaves Processed alone, so the default still supplies the text; the handler only records which
  // column and rectangle the grid worked out.
  Grid->OnDataHintShow = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh* Column,
                             TDBGridEhDataHintParams* P, bool&) {
    Asked = Column;
    AskedRect = P->CursorRect;
  };
  // In the row panel a whole record is one grid cell, the first after the indicator, and the
  // titles share the one a row above it. CellRect therefore can't tell the columns apart.
  const TRect Panel = Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset(), false);
  const TRect TitlePanel = Grid->CellRect(Grid->IndicatorOffset(), Grid->TopDataOffset() - 1, false);
  // A placement's rectangles count from the panel's corner. Shifting by that corner gives grid
  // coordinates: a part from 0 to 90 in a panel at 12 lies from 12 to 102.
  auto part = [&](TColumnEh* Column, bool Title) {
    TRect R = Title ? Column->RowPlacement().TitleRect() : Column->RowPlacement().DataRect();
    OffsetRect(R, Panel.Left, Title ? TitlePanel.Top : Panel.Top);
    return R;
  };
  const THintInfo OverId = hintAt(centreOf(part(Id, false)));
  EXPECT_EQ(Asked, Id);
  EXPECT_EQ(AskedRect, part(Id, false));
  EXPECT_TRUE(OverId.HintStr.isEmpty()) << "the id fits its part";
  EXPECT_EQ(hintAt(centreOf(part(Name, false))).HintStr, QString(LongName)) << "the name is cut in its part";
  EXPECT_EQ(Asked, Name);

  Name->Title()->SetCaption(LongName);
  Name->Title()->SetToolTips(true);
  const THintInfo Title = hintAt(centreOf(part(Name, true)));
  EXPECT_EQ(Title.HintStr, QString(LongName));
  EXPECT_EQ(Title.CursorRect.Left, part(Name, true).Left);
}

TEST_F(DBGridHintsTest, TheCurrentRowsHintLeavesItsDetailPanelOut) {
  Grid->RowDetailPanel()->SetActive(true);
  Grid->RowDetailPanel()->SetVisible(true);
  Name->SetToolTips(true);
  const TRect Cell = Grid->CellRect(Grid->DataColToGridCol(0), Grid->TopDataOffset(), false);
  // Without the panel inside the cell the height check at the end would prove nothing, so the test
  // stops here.
  ASSERT_GT(Cell.Height(), Grid->StdDefaultRowHeight() * 2) << "the current row holds the panel";
  // Four pixels below the top is still on the record's own line; the centre of this tall cell
  // could fall in the detail panel.
  const THintInfo Info = hintAt(TPoint{(Cell.Left + Cell.Right) / 2, Cell.Top + 4});
  EXPECT_EQ(Info.HintStr, QString(LongName));
  EXPECT_EQ(Info.CursorRect.Top, Cell.Top);
  EXPECT_LE(Info.CursorRect.Height(), Grid->StdDefaultRowHeight());
}

TEST_F(DBGridHintsTest, TheHintManagerShowsTheCutTextInTheGridsHintWindow) {
  Name->SetToolTips(true);
  Grid->SetShowHint(true);
  const TPoint P = cellPoint(Name, 1);
  test::MouseMove(Grid, P);
  // Takes screen coordinates, unlike the mouse move above, which uses the grid's own.
  Application->HintManager()->ActivateHint(Grid->ClientToScreen(P));
  THintWindow* Window = Application->HintManager()->HintWindow();
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(Window->Visible());
  EXPECT_EQ(Window->Caption(), QString(LongName));
  // Takes the hint down so that its window does not stay up into the next test.
  Application->HintManager()->CancelHint();
}

// Group rows and group footer rows stand for no one record: no data hint.
class DBGridGroupHintsTest : public grouptest::GroupFixture {};

TEST_F(DBGridGroupHintsTest, GroupAndGroupFooterRowsShowNoDataHint) {
  Form->Show();
  addLevel(Year);
  Groups->SetActive(true);
  addFooter(Groups->Footers(), gfvSumEh);
  Author->SetToolTips(true);
  // Too narrow for an author's name, so a missing hint on a group row can't be put down to text
  // that fits.
  Author->SetWidth(4);
  Integer Asked = 0;
  G->OnDataHintShow = [&](TCustomDBGridEh*, TPoint, TGridCoord, TPoint, TColumnEh*, TDBGridEhDataHintParams*,
                          bool&) { ++Asked; };
  QStringList Kinds;
  // Five rows at most, fewer when the tree shows fewer.
  for (Integer Row = 0; Row < std::min(Tree->FlatVisibleCount(), Integer(5)); ++Row) {
    const TGroupDataTreeNodeEh* Node = Tree->GetFlatVisibleItem(Row);
    const TRect Cell = G->CellRect(G->DataColToGridCol(Author->Index()), G->TopDataOffset() + Row, false);
    const bool Record = Node->NodeType() == dntDataSetRecordEh;
    Kinds << (Record ? "record" : "group");
    const Integer Before = Asked;
    const THintInfo Info = hintOf(G, centreOf(Cell));
    // Compares the count before and after one request, so each row is judged alone: a record asks
    // the handler once, a group or group footer row not at all.
    EXPECT_EQ(Asked - Before, Record ? 1 : 0) << "row " << Row;
    if (!Record) {
      EXPECT_TRUE(Info.HintStr.isEmpty()) << "row " << Row;
    }
  }
  // Both kinds must have come up among the rows visited, or one branch of the loop would have gone
  // untested.
  EXPECT_TRUE(Kinds.contains("group"));
  EXPECT_TRUE(Kinds.contains("record"));
}

}  // namespace
