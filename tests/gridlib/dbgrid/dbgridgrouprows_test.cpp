// A grouped data grid on screen: its rows are the group tree's shown rows,
// group rows paint as one band with a sign and their text, group footers
// total their groups, keys and clicks open, close and move through groups,
// the current node and the dataset follow each other, and the grouping
// panel groups by a title dragged into it and ungroups a box dragged out.
#include "gridlib/dbgrid/dbgridgrouprows.h"

#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridparts.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/rtl/clock.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/groupfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

#include <map>

using namespace grouptest;
using namespace gdi;

namespace {

class DBGridGroupRowsTest : public GroupFixture {
protected:
  void SetUp() override {
    GroupFixture::SetUp();
    G->SetBorderStyle(bsNone);  // snapshots in client coordinates
    G->SetBounds(0, 0, 500, 400);
    // the text fields would make columns wider than the grid
    for (TColumnEh* C : {Author, Year, Journal, Pages}) C->SetWidth(90);
    Form->Show();
    G->HandleNeeded();
    G->SetFocus();
  }
  // Grouped by year with the tree built, the grid laid out and painted.
  void groupByYear() {
    addLevel(Year);
    Groups->SetActive(true);
    repaint();
  }
  void repaint() {
    G->LayoutChanged();
    G->Invalidate();
    G->Update();
  }
  TGroupDataTreeNodeEh* rowNode(Integer DataRow) { return Tree->GetFlatVisibleItem(DataRow); }
  TGroupDataTreeNodeEh* current() { return G->CurDataNode(); }
  // The flat row of the group whose key prints as Key.
  Integer groupRow(const QString& Key) {
    for (Integer I = 0; I < Tree->FlatVisibleCount(); ++I) {
      TGroupDataTreeNodeEh* N = rowNode(I);
      if (N->NodeType() == dntDataGroupEh && VarToStr(N->KeyValue()) == Key) return I;
    }
    return -1;
  }
  // The first data column's cell of DataRow, its height where the mouse finds the row.
  TRect dataRowRect(Integer DataRow) {
    TRect R = G->CellRect(G->IndicatorOffset(), G->TopDataOffset() + DataRow, /*IncludeCellLines=*/false);
    const Integer X = R.Left + 1;
    Integer Top = 0;
    while (Top < G->ClientHeight() && G->MouseCoord(X, Top).Y != G->TopDataOffset() + DataRow) ++Top;
    Integer Bottom = Top;
    while (Bottom < G->ClientHeight() && G->MouseCoord(X, Bottom).Y == G->TopDataOffset() + DataRow) ++Bottom;
    R.Top = Top;
    R.Bottom = Bottom;
    return R;
  }

  // clicks close in time and place make double clicks
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
};

TEST_F(DBGridGroupRowsTest, GroupedByYearTheRowsAreTheTreesShownRows) {
  groupByYear();
  ASSERT_TRUE(G->IsGroupingWorks());
  // three groups (no year, 2001, 2002) and seven records
  EXPECT_EQ(Tree->FlatVisibleCount(), 10);
  EXPECT_EQ(G->RowCount() - G->TopDataOffset(), 10);
  EXPECT_EQ(G->ExtraFirstColumnWidth(), G->GroupLevelIndent());
  const Integer Row2001 = groupRow(QStringLiteral("2001"));
  ASSERT_GE(Row2001, 0);
  rowNode(Row2001)->SetExpanded(false);
  EXPECT_EQ(G->RowCount() - G->TopDataOffset(), 6) << "the four 2001 records hide";
  rowNode(Row2001)->SetExpanded(true);
  EXPECT_EQ(G->RowCount() - G->TopDataOffset(), 10);
}

TEST_F(DBGridGroupRowsTest, AGroupRowPaintsOnceAsABandWithItsSignAndText) {
  groupByYear();
  std::map<TGroupDataTreeNodeEh*, int> Calls;
  std::map<TGroupDataTreeNodeEh*, QString> Texts;
  G->OnDataGroupGetRowParams = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh* Node, TGroupRowParamsEh* Params) {
    ++Calls[Node];
    Texts[Node] = Params->GroupRowText;
  };
  repaint();
  const Integer Row2001 = groupRow(QStringLiteral("2001"));
  TGroupDataTreeNodeEh* Node = rowNode(Row2001);
  // once for the scrolling band, however many columns the row spans
  EXPECT_EQ(Calls[Node], 1);
  EXPECT_EQ(Texts[Node], QStringLiteral("Year: 2001 (4)"));
  std::unique_ptr<TBitmap> Shot = test::Snapshot(G);
  const TRect R = dataRowRect(Row2001);
  const Integer Indent = G->GroupLevelIndent();
  // the sign in the first indent, the text beyond it, across the columns
  EXPECT_GT(InkIn(Shot.get(), TRect(R.Left, R.Top, R.Left + Indent, R.Bottom)), 0);
  EXPECT_GT(InkIn(Shot.get(), TRect(R.Left + Indent, R.Top, R.Left + Indent + 60, R.Bottom)), 0);
  // no cell text of a record is written over the band
  const TRect Far(G->CellRect(G->IndicatorOffset() + 3, G->TopDataOffset() + Row2001, false));
  EXPECT_EQ(InkIn(Shot.get(), Far), 0);
  // a row's text the handler changes is the text shown
  G->OnDataGroupGetRowParams = [](TCustomDBGridEh*, TGroupDataTreeNodeEh*, TGroupRowParamsEh* Params) {
    Params->GroupRowText = QString();
  };
  repaint();
  Shot = test::Snapshot(G);
  EXPECT_EQ(InkIn(Shot.get(), TRect(R.Left + Indent + 2, R.Top, R.Left + Indent + 120, R.Bottom - 2)), 0);
}

TEST_F(DBGridGroupRowsTest, GroupFootersTotalTheirGroupAndTheHandlerSeesEachValue) {
  addLevel(Year);
  Groups->SetActive(true);
  addFooter(Groups->Footers(), gfvSumEh);
  std::map<QString, QString> Sums;
  G->OnDataGroupGetFooterParams = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh* Node,
                                      TGridDataGroupFooterColumnItemEh*, TGroupFooterParamsEh* Params) {
    if (Params->Text.isEmpty()) return;
    Sums[VarToStr(Node->Parent()->KeyValue())] = Params->Text;
  };
  repaint();
  // three groups, seven records, a footer under each group
  EXPECT_EQ(Tree->FlatVisibleCount(), 13);
  EXPECT_EQ(Sums[QStringLiteral("2001")], QStringLiteral("17"));
  EXPECT_EQ(Sums[QStringLiteral("2002")], QStringLiteral("7"));
}

TEST_F(DBGridGroupRowsTest, KeysMoveThroughGroupsAndOpenAndCloseThem) {
  groupByYear();
  G->DataFirst();
  ASSERT_EQ(current()->NodeType(), dntDataGroupEh);
  TGroupDataTreeNodeEh* First = current();
  // Left closes the current group; Down goes to the next group row
  test::Key(VK_LEFT);
  EXPECT_FALSE(First->Expanded());
  test::Key(VK_DOWN);
  EXPECT_EQ(current()->NodeType(), dntDataGroupEh);
  EXPECT_NE(current(), First);
  test::Key(VK_UP);
  EXPECT_EQ(current(), First);
  // Right and numeric plus open, numeric minus closes
  test::Key(VK_RIGHT);
  EXPECT_TRUE(First->Expanded());
  test::Key(VK_SUBTRACT);
  EXPECT_FALSE(First->Expanded());
  test::Key(VK_ADD);
  EXPECT_TRUE(First->Expanded());
  // Down from an open group row lands on its first record: the dataset follows
  test::Key(VK_DOWN);
  ASSERT_EQ(current()->NodeType(), dntDataSetRecordEh);
  EXPECT_EQ(Table->RecNo(), current()->DataSetRecordViewNo() + 1);
  // Ctrl+numeric minus closes every group of the level
  G->MoveBy(-1);
  test::Key(VK_SUBTRACT, TShiftState{ssCtrl});
  for (Integer I = 0; I < Tree->FlatVisibleCount(); ++I) EXPECT_FALSE(rowNode(I)->Expanded());
  EXPECT_EQ(Tree->FlatVisibleCount(), 3);
}

TEST_F(DBGridGroupRowsTest, TheCurrentNodeAndTheDatasetFollowEachOther) {
  groupByYear();
  // the dataset moves: its record's row becomes current
  Table->Locate(QStringLiteral("author"), QStringLiteral("Brown"), {});
  ASSERT_EQ(current()->NodeType(), dntDataSetRecordEh);
  EXPECT_EQ(G->Row() - G->TopDataOffset(), Tree->IndexOfVisibleNode(current()));
  // inside a closed group the group row is current and the group stays closed
  TGroupDataTreeNodeEh* Group = current()->Parent();
  Group->SetExpanded(false);
  EXPECT_EQ(current(), Group);
  Table->Locate(QStringLiteral("author"), QStringLiteral("Evans"), {});
  EXPECT_EQ(current(), Group);
  EXPECT_FALSE(Group->Expanded());
  // a current group row stands for its first record
  G->MoveBy(1);
  G->MoveBy(-1);
  EXPECT_EQ(current(), Group);
  EXPECT_EQ(Table->RecNo(), Group->GetDataItem(0)->DataSetRecordViewNo() + 1);
  // moving up past the first row stops there and says so
  G->DataFirst();
  EXPECT_EQ(G->MoveBy(-3), 0);
  EXPECT_TRUE(G->GetBof());
  G->DataLast();
  EXPECT_TRUE(G->GetEof());
}

TEST_F(DBGridGroupRowsTest, AClickOnTheSignTogglesTheGroupAndBesideItMakesItCurrent) {
  groupByYear();
  const Integer Row2002 = groupRow(QStringLiteral("2002"));
  TGroupDataTreeNodeEh* Group = rowNode(Row2002);
  const TRect R = dataRowRect(Row2002);
  const TPoint Sign{R.Left + G->GroupLevelIndent() / 2, (R.Top + R.Bottom) / 2};
  test::Click(G, Sign);
  EXPECT_FALSE(Group->Expanded());
  // beside the sign the row becomes current and stays closed
  test::Click(G, TPoint{R.Left + 100, Sign.Y});
  EXPECT_EQ(current(), Group);
  EXPECT_FALSE(Group->Expanded());
  // Ctrl on the sign opens every group of the level
  test::Click(G, Sign, mbLeft, TShiftState{ssCtrl});
  for (Integer I = 0; I < Tree->Root()->Count(); ++I) EXPECT_TRUE(Tree->Root()->GetDataItem(I)->Expanded());
}

TEST_F(DBGridGroupRowsTest, AGroupRowTakesNoEditor) {
  groupByYear();
  G->SetOptions(G->Options() + TDBGridOptions{dgEditing});
  G->DataFirst();
  ASSERT_EQ(current()->NodeType(), dntDataGroupEh);
  EXPECT_FALSE(G->CanEditShow());
  EXPECT_FALSE(G->CanEditModify());
}

TEST_F(DBGridGroupRowsTest, TheGroupedColumnFreedLeavesAPaintableGrid) {
  groupByYear();
  Year->Free();
  repaint();
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 0);
  EXPECT_EQ(G->RowCount() - G->TopDataOffset(), 7);
  G->MoveBy(3);
  EXPECT_EQ(Table->RecNo(), 4);
}

// ---------------------------------------------------------------------------
// the grouping panel

class DBGridGroupPanelTest : public DBGridGroupRowsTest {
protected:
  void SetUp() override {
    DBGridGroupRowsTest::SetUp();
    Groups->SetGroupPanelVisible(true);
    repaint();
  }
  TPoint titleCenter(TColumnEh* Column) {
    const TRect R = G->CellRect(G->IndicatorOffset() + Column->Index(), 0, false);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  TPoint boxCenter(Integer Index) {
    TRect R = Groups->GetActiveGroupLevels(Index)->GroupPanelRect;
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2 + Groups->Top()};
  }
  void drag(TPoint From, TPoint To) {
    test::MouseDown(G, From);
    test::MouseMove(G, TPoint{From.X + 10, From.Y + 2}, TShiftState{ssLeft});
    test::MouseMove(G, TPoint{(From.X + To.X) / 2, (From.Y + To.Y) / 2}, TShiftState{ssLeft});
    test::MouseMove(G, To, TShiftState{ssLeft});
    test::MouseUp(G, To);
  }
};

TEST_F(DBGridGroupPanelTest, ThePanelStandsAboveTheTitlesAndShowsItsHintUngrouped) {
  const Integer Top = G->OutBoundaryData()->TopIndent();
  EXPECT_GT(Top, 0);
  EXPECT_GE(G->CellRect(G->IndicatorOffset(), 0, false).Top, Top);
  std::unique_ptr<TBitmap> Shot = test::Snapshot(G);
  EXPECT_GT(InkIn(Shot.get(), TRect(0, 0, 400, Top - 1)), 0) << "the hint text";
}

TEST_F(DBGridGroupPanelTest, ATitleDraggedIntoThePanelGroupsAndTheBoxDraggedOutUngroups) {
  G->SetOptionsEh(G->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  const Integer PanelY = G->OutBoundaryData()->TopIndent() / 2;
  drag(titleCenter(Year), TPoint{20, PanelY});
  ASSERT_EQ(Groups->GetActiveGroupLevelsCount(), 1);
  EXPECT_EQ(Groups->GetActiveGroupLevels(0)->Column(), Year);
  EXPECT_FALSE(Year->Visible());
  EXPECT_TRUE(G->IsGroupingWorks());
  EXPECT_EQ(Tree->FlatVisibleCount(), 10);
  repaint();
  // the box out of the panel, down onto the data: grouping off, the column back
  const TPoint Box = boxCenter(0);
  drag(Box, TPoint{Box.X, G->OutBoundaryData()->TopIndent() + 60});
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 0);
  EXPECT_TRUE(Year->Visible());
  EXPECT_EQ(G->RowCount() - G->TopDataOffset(), 7);
}

TEST_F(DBGridGroupPanelTest, BoxesReorderByDragAndAClickReversesTheSortOrder) {
  addLevel(Year);
  addLevel(Journal);
  Groups->SetActive(true);
  repaint();
  ASSERT_EQ(Groups->GetActiveGroupLevelsCount(), 2);
  // Journal's box dropped left of Year's
  drag(boxCenter(1), TPoint{2, boxCenter(0).Y});
  EXPECT_EQ(Groups->GetActiveGroupLevels(0)->Column(), Journal);
  EXPECT_EQ(Groups->GetActiveGroupLevels(1)->Column(), Year);
  repaint();
  Journal->Title()->SetTitleButton(true);
  EXPECT_EQ(Groups->GetActiveGroupLevels(0)->SortOrder(), soAscEh);
  test::Click(G, boxCenter(0));
  EXPECT_EQ(Groups->GetActiveGroupLevels(0)->SortOrder(), soDescEh);
}

TEST_F(DBGridGroupPanelTest, EscapeEndsADragWithoutChangingTheGrouping) {
  addLevel(Year);
  Groups->SetActive(true);
  repaint();
  const TPoint Box = boxCenter(0);
  test::MouseDown(G, Box);
  test::MouseMove(G, TPoint{Box.X + 20, Box.Y + 80}, TShiftState{ssLeft});
  test::Key(VK_ESCAPE);
  test::MouseUp(G, TPoint{Box.X + 20, Box.Y + 80});
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 1);
  EXPECT_FALSE(G->MouseCapture());
}

}  // namespace
