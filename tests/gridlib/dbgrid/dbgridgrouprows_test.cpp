// A grouped data grid on screen: its rows are the group tree's shown rows,
// group rows paint as one band with a sign and their text, group footers
// total their groups, keys and clicks open, close and move through groups,
// the current node and the dataset follow each other, and the grouping
// panel groups by a title dragged into it and ungroups a box dragged out.
#include "gridlib/dbgrid/dbgridgrouprows.h"

#include "gridlib/dbgrid/dbgridfilterlistitems.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/popuplistboxes.h"
#include "gridlib/grid/gridparts.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/filterdropdownstandin.h"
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

// A record under two levels has a stripe in each level's colour left of its
// cell; beside an open detail panel the stripes run on down.
TEST_F(DBGridGroupRowsTest, ARecordsIndentShowsTheLevelsAboveItAndRunsOnBesideItsDetailPanel) {
  groupByYearAndJournal();
  Groups->GetActiveGroupLevels(0)->SetColor(clYellow);
  Groups->GetActiveGroupLevels(1)->SetColor(clAqua);
  repaint();
  const Integer Indent = G->GroupLevelIndent();
  ASSERT_TRUE(Groups->ShiftFolldataGroupRow());
  ASSERT_EQ(G->ExtraFirstColumnWidth(), 2 * Indent);
  Integer Record = 0;
  while (rowNode(Record)->NodeType() != dntDataSetRecordEh) ++Record;
  ASSERT_EQ(rowNode(Record)->Level(), 3);
  std::unique_ptr<TBitmap> Shot = test::Snapshot(G);
  TRect R = dataRowRect(Record);
  const Integer Mid = (R.Top + R.Bottom) / 2;
  EXPECT_EQ(PixelAt(Shot.get(), R.Left + Indent / 2, Mid), clYellow);
  EXPECT_EQ(PixelAt(Shot.get(), R.Left + Indent * 3 / 2, Mid), clAqua);
  const TColor CellStart = PixelAt(Shot.get(), R.Left + 2 * Indent + 2, Mid);
  EXPECT_TRUE(CellStart != clYellow && CellStart != clAqua) << "the cell starts after the indent";

  G->DataFirst();
  G->MoveBy(Record);
  ASSERT_EQ(current(), rowNode(Record));
  G->RowDetailPanel()->SetActive(true);
  G->RowDetailPanel()->SetHeight(60);
  G->RowDetailPanel()->SetVisible(true);
  ASSERT_TRUE(G->RowDetailPanel()->Visible());
  repaint();
  Shot = test::Snapshot(G);
  R = dataRowRect(Record);
  ASSERT_GE(R.Height(), 60);
  const Integer Below = R.Bottom - 20;
  for (const Integer Y : {R.Top + 4, Below}) {
    EXPECT_EQ(PixelAt(Shot.get(), R.Left + Indent / 2, Y), clYellow) << Y;
    EXPECT_EQ(PixelAt(Shot.get(), R.Left + Indent * 3 / 2, Y), clAqua) << Y;
  }
}

// With the row panel a group row is still one band, and a record's panel
// keeps its indent at the left.
TEST_F(DBGridGroupRowsTest, InTheRowPanelGroupRowsAreBandsAndRecordsKeepTheirIndent) {
  groupByYear();
  Groups->GetActiveGroupLevels(0)->SetColor(clYellow);
  G->RowPanel()->SetActive(true);
  std::map<TGroupDataTreeNodeEh*, int> Calls;
  G->OnDataGroupGetRowParams = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh* Node, TGroupRowParamsEh*) {
    ++Calls[Node];
  };
  repaint();
  const Integer Row2001 = groupRow(QStringLiteral("2001"));
  EXPECT_EQ(Calls[rowNode(Row2001)], 1);
  std::unique_ptr<TBitmap> Shot = test::Snapshot(G);
  const Integer Indent = G->GroupLevelIndent();
  const TRect Band = dataRowRect(Row2001);
  EXPECT_GT(InkIn(Shot.get(), TRect(Band.Left + Indent, Band.Top, Band.Left + Indent + 60, Band.Bottom)), 0);
  // the second record: the first is current and drawn selected
  const TRect Record = dataRowRect(Row2001 + 2);
  ASSERT_EQ(rowNode(Row2001 + 2)->NodeType(), dntDataSetRecordEh);
  EXPECT_EQ(PixelAt(Shot.get(), Record.Left + Indent / 2, (Record.Top + Record.Bottom) / 2), clYellow);
  EXPECT_GT(InkIn(Shot.get(), TRect(Record.Left + Indent, Record.Top, Record.Left + Indent + 60, Record.Bottom)),
            0)
      << "the record's cells stand after the indent";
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

TEST_F(DBGridGroupRowsTest, GroupRowsAndFootersAreAsTallAsTheirTexts) {
  TDBGridEhDataGroupLevelEh* Level = addLevel(Year);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvSumEh);
  TCanvas* C = G->Canvas();
  const auto sampleHeight = [C](TFont* Font) {
    C->Font()->Assign(Font);
    return C->TextHeight(QStringLiteral("Wg"));
  };
  std::unique_ptr<TImageList> Images(new TImageList(nullptr));
  Images->SetHeight(40);
  bool GiveImage = false;
  G->OnDataGroupGetRowParams = [&](TCustomDBGridEh*, TGroupDataTreeNodeEh*, TGroupRowParamsEh* Params) {
    if (GiveImage) Params->ImageList = Images.get();
  };
  const Integer Text = sampleHeight(Level->Font());
  const Integer Line = G->GridLineWidth();
  struct Case {
    const char* Name;
    bool Flat;
    Integer RowLines, RowHeight;
    bool Image;
    Integer Expected;
  } Cases[] = {
      {"the text, its margin and the row line", false, 0, 0, false, Text + 3 + Line},
      {"flat: a thinner margin", true, 0, 0, false, Text + 1 + Line},
      {"an image is no reason to grow by default", false, 0, 0, true, Text + 3 + Line},
      {"two lines and extra pixels", false, 2, 4, false, 2 * Text + 4},
      {"only extra pixels", false, 0, 30, false, 30},
      {"an image taller than the line", false, 1, 0, true, 42},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    G->SetFlat(K.Flat);
    Level->SetRowLines(K.RowLines);
    Level->SetRowHeight(K.RowHeight);
    GiveImage = K.Image;
    G->UpdateAllDataRowHeights();
    TGroupDataTreeNodeEh* Group = rowNode(groupRow(QStringLiteral("2001")));
    EXPECT_EQ(Group->RowHeight(), K.Expected);
    EXPECT_EQ(G->RowHeights(G->TopDataOffset() + groupRow(QStringLiteral("2001"))),
              K.Expected);
  }
  // a footer row is as tall as its tallest item's text
  G->SetFlat(false);
  TGridDataGroupFooterColumnItemEh* Item = Footer->ColumnItems()->GetItem(Pages->Index());
  Item->Font()->SetSize(20);
  G->UpdateAllDataRowHeights();
  TGroupDataTreeNodeEh* FooterNode = rowNode(groupRow(QStringLiteral("2001")))->GetFooterItem(0);
  EXPECT_EQ(FooterNode->RowHeight(), sampleHeight(Item->Font()) + 3 + Line);
  G->FooterParams()->SetRowLines(2);
  G->UpdateAllDataRowHeights();
  EXPECT_EQ(FooterNode->RowHeight(), 2 * sampleHeight(Item->Font()));
  // its grand totals' row takes the same measure, the row line included
  G->UpdateGroupFooterRowHeights();
  EXPECT_EQ(Footer->AutoCalcHeight(),
            2 * sampleHeight(Item->Font()) + (G->Options().Contains(dgRowLines) ? Line : 0));
}

TEST_F(DBGridGroupRowsTest, SidewaysKeysScrollPastAGroupsOwnStateAndTabLeavesTheRow) {
  for (TColumnEh* C : {Author, Year, Journal, Pages}) C->SetWidth(200);
  groupByYear();
  TGridAxisDataEh* Axis = G->HorzAxis();
  const Integer Row2001 = groupRow(QStringLiteral("2001"));
  G->DataFirst();
  G->MoveBy(Row2001);
  TGroupDataTreeNodeEh* Group = current();
  ASSERT_EQ(Group, rowNode(Row2001));
  ASSERT_TRUE(Group->Expanded());
  const Int64 Start = Axis->RolStartVisPos();
  // an open group: Right scrolls, Left closes; a closed one: Left scrolls back
  test::Key(VK_RIGHT);
  EXPECT_TRUE(Group->Expanded());
  EXPECT_GT(Axis->RolStartVisPos(), Start);
  test::Key(VK_LEFT);
  EXPECT_FALSE(Group->Expanded());
  EXPECT_GT(Axis->RolStartVisPos(), Start);
  test::Key(VK_LEFT);
  EXPECT_EQ(Axis->RolStartVisPos(), Start);
  Group->SetExpanded(true);
  // Tab to the group's first record: its first tab column; Shift+Tab back
  // to the record above the group: its last one
  G->SetSelectedIndex(2);
  test::Key(VK_TAB);
  EXPECT_EQ(current(), Group->GetDataItem(0));
  EXPECT_EQ(G->SelectedIndex(), Author->Index());
  test::Key(VK_TAB, TShiftState{ssShift});
  ASSERT_EQ(current(), Group);
  test::Key(VK_TAB, TShiftState{ssShift});
  EXPECT_EQ(current()->NodeType(), dntDataSetRecordEh);
  EXPECT_EQ(G->SelectedIndex(), Pages->Index());
}

// A record added into a group other than the last goes in before the next
// group's first record; Esc leaves it for the group's last record.
TEST_F(DBGridGroupRowsTest, EscapeDropsARecordAddedToAGroupAndItsLastRecordComesBack) {
  groupByYear();
  G->SetOptions(G->Options() + TDBGridOptions{dgEditing});
  const Integer Row2002 = groupRow(QStringLiteral("2002"));
  TGroupDataTreeNodeEh* Group = rowNode(Row2002);
  TGroupDataTreeNodeEh* Last = Group->GetDataItem(Group->Count() - 1);
  const Integer LastRecNo = Last->DataSetRecordViewNo() + 1;
  ASSERT_LT(LastRecNo, 7) << "not the table's last record";
  G->DataFirst();
  G->MoveBy(Row2002);
  ASSERT_EQ(current(), Group);
  test::Key(VK_INSERT);
  ASSERT_EQ(Table->State(), dsInsert);
  // the new record's row becomes current, inside its group
  ASSERT_EQ(current()->NodeType(), dntDataSetRecordEh);
  EXPECT_EQ(current()->Parent(), Group);
  ASSERT_TRUE(current()->RecordNodeLastInGroup());
  EXPECT_EQ(G->Row(), G->TopDataOffset() + Tree->IndexOfVisibleNode(current()));
  // a value set in the new record does not get it posted by Esc
  field("author")->SetAsString(QStringLiteral("Young"));
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->RecordCount(), 7) << "nothing was posted";
  EXPECT_EQ(Table->RecNo(), LastRecNo);
  EXPECT_EQ(current(), Last);
  EXPECT_EQ(Group->Count(), 2);
}

// Insert on a record row puts the new record in that record's place, in its group.
TEST_F(DBGridGroupRowsTest, ARecordInsertedOnARecordRowBecomesTheCurrentRowOfItsGroup) {
  groupByYear();
  G->SetOptions(G->Options() + TDBGridOptions{dgEditing});
  const Integer Row2002 = groupRow(QStringLiteral("2002"));
  TGroupDataTreeNodeEh* Group = rowNode(Row2002);
  TGroupDataTreeNodeEh* Second = Group->GetDataItem(1);
  G->DataFirst();
  G->MoveBy(Row2002 + 2);
  ASSERT_EQ(current(), Second);
  test::Key(VK_INSERT);
  ASSERT_EQ(Table->State(), dsInsert);
  ASSERT_EQ(current()->NodeType(), dntDataSetRecordEh);
  EXPECT_NE(current(), Second);
  EXPECT_EQ(current()->Parent(), Group);
  EXPECT_EQ(Group->Count(), 3);
  EXPECT_EQ(G->Row(), G->TopDataOffset() + Tree->IndexOfVisibleNode(current()));
  field("author")->SetAsString(QStringLiteral("Young"));
  Table->Post();
  EXPECT_EQ(Table->RecordCount(), 8);
  EXPECT_EQ(current()->Parent()->KeyValue(), Variant(2002));
}

TEST_F(DBGridGroupRowsTest, AGroupFootersCellOffersItsAggregatesAndAChoiceTakesEffect) {
  addLevel(Year);
  Groups->SetActive(true);
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvSumEh);
  for (TColumnEh* C : {Author, Pages}) Footer->ColumnItems()->GetItem(C->Index())->SetRunTimeCustomizable(true);
  repaint();
  std::vector<std::vector<String>> Shown;
  String Choice;
  const TMenuResponder Previous = SetMenuResponder([&](const TMenuRequest& Request) -> TMenuItem* {
    std::vector<String> Captions;
    TMenuItem* Chosen = nullptr;
    for (Integer I = 0; I < Request.Menu->Items()->Count(); ++I) {
      TMenuItem* Item = Request.Menu->Items()->Items(I);
      Captions.push_back(Item->Caption());
      if (Item->Caption() == Choice) Chosen = Item;
    }
    Shown.push_back(Captions);
    return Chosen;
  });
  const TScopeExit Restore([&] { SetMenuResponder(Previous); });
  TGroupDataTreeNodeEh* Group = rowNode(groupRow(QStringLiteral("2001")));
  const Integer FooterRow = Tree->IndexOfVisibleNode(Group->GetFooterItem(0));
  const auto cellCenter = [&](TColumnEh* Column) {
    const TRect R = G->CellRect(G->IndicatorOffset() + Column->Index(), G->TopDataOffset() + FooterRow, false);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  };
  test::Click(G, cellCenter(Author), mbRight);
  Clock.Advance(1000);
  Choice = QStringLiteral("Макс");
  test::Click(G, cellCenter(Pages), mbRight);
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0], (std::vector<String>{"Макс", "Мин", "Кол-во", "(Пусто)"})) << "a text column";
  EXPECT_EQ(Shown[1], (std::vector<String>{"Сумма", "Макс", "Мин", "Кол-во", "Среднее", "(Пусто)"}));
  EXPECT_EQ(Footer->ColumnItems()->GetItem(Pages->Index())->ValueType(), gfvMaxEh);
  EXPECT_EQ(VarToStr(Group->GetFooterItem(0)->GetFooterValues(Pages->Index())), QStringLiteral("10"));
}

// The lines between the cells of a group row would cross its band: its
// inner right lines and its bottom line are left out, while a record row
// keeps both; the record above a group row has a bottom line only when the
// group rows' bottom line has a width.
TEST_F(DBGridGroupRowsTest, AGroupRowsBandIsNotCrossedByCellLines) {
  G->SetOptions(G->Options() + TDBGridOptions{dgColLines, dgRowLines});
  Groups->GroupRowDefValues()->BottomLine()->SetWidth(0);
  groupByYear();
  const Integer Group = groupRow(QStringLiteral("2002"));
  const Integer Record = Group + 1;
  ASSERT_EQ(rowNode(Record)->NodeType(), dntDataSetRecordEh);
  const Integer LastOf2001 = Group - 1;
  ASSERT_EQ(rowNode(LastOf2001)->NodeType(), dntDataSetRecordEh);
  const TColor Line = ColorToRGB(G->GridLineParams()->GetDataVertColor());
  const TColor HorzLine = ColorToRGB(G->GridLineParams()->GetDataHorzColor());
  const auto cell = [this](TColumnEh* Column, Integer DataRow) {
    return G->CellRect(G->IndicatorOffset() + Column->Index(), G->TopDataOffset() + DataRow, /*IncludeCellLines=*/true);
  };
  const auto shot = [this] {
    repaint();
    return test::Snapshot(G);
  };
  std::unique_ptr<TBitmap> Shot = shot();
  // on the right line of a cell, below the text, and beside it inside the cell
  const auto onRightLine = [&](TColumnEh* Column, Integer DataRow) {
    const TRect R = cell(Column, DataRow);
    return ColorToRGB(PixelAt(Shot.get(), R.Right - 1, R.Bottom - 3));
  };
  const auto beside = [&](TColumnEh* Column, Integer DataRow) {
    const TRect R = cell(Column, DataRow);
    return ColorToRGB(PixelAt(Shot.get(), R.Right - 4, R.Bottom - 3));
  };
  const auto onBottomLine = [&](TColumnEh* Column, Integer DataRow) {
    const TRect R = cell(Column, DataRow);
    return ColorToRGB(PixelAt(Shot.get(), R.Right - 20, R.Bottom - 1));
  };
  for (TColumnEh* Column : {Year, Journal}) {
    SCOPED_TRACE(Column->FieldName().toStdString());
    EXPECT_EQ(onRightLine(Column, Group), beside(Column, Group)) << "the band runs on under the line";
    EXPECT_NE(onRightLine(Column, Group), Line);
    EXPECT_EQ(onBottomLine(Column, Group), beside(Column, Group));
    EXPECT_EQ(onRightLine(Column, Record), Line) << "a record's cells keep their lines";
    EXPECT_EQ(onBottomLine(Column, Record), HorzLine);
    EXPECT_NE(onBottomLine(Column, LastOf2001), HorzLine) << "no group bottom line width";
  }
  Groups->GroupRowDefValues()->BottomLine()->SetWidth(1);
  Shot = shot();
  EXPECT_EQ(onBottomLine(Journal, LastOf2001), HorzLine);
}

// Groups by year: (no year) Davis; 2001 Smith, Brown, Clark, Evans; 2002
// Jones, Adams.  The view order is Smith, Jones, Brown, Adams, Clark, Davis,
// Evans, so the record above a group's first line in the view lies in
// another group, and the line above it in the grid is a group row.
TEST_F(DBGridGroupRowsTest, TheValueFromThePreviousRecordIsTheViewsPreviousRecordNeverAGroupRow) {
  // pages looked up by key in names 1 .. 10: the key travels, the name follows
  const QStringList Texts = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  TRowListDataSet* PageNames = new TRowListDataSet(Form);
  PageNames->FieldDefs()->Add("K", ftInteger);
  PageNames->FieldDefs()->Add("Name", ftString, 20);
  for (Integer I = 0; I < Texts.size(); ++I) PageNames->AppendRow({I + 1, Texts[I]});
  PageNames->Open();
  TDBLookupDataEh* Lookup = Pages->LookupParams();
  Lookup->SetLookupDataSet(PageNames);
  Lookup->SetKeyFieldNames("pages");
  Lookup->SetLookupKeyFieldNames("K");
  Lookup->SetLookupDisplayFieldName("Name");
  groupByYear();
  struct Case {
    const char* Name;
    Integer Current;  // the record's view number
    TColumnEh* Column;
    const char* Field;
    Variant Expected;  // Unassigned: nothing is copied
  };
  const Case Cases[] = {
      {"Jones, the first record of 2002, takes the view's previous record, in 2001", 1, Author, "author",
       Variant(QStringLiteral("Smith"))},
      {"a lookup column copies the previous record's key", 1, Pages, "pages", Variant(10)},
      {"Adams: the previous record in the view, not the line above in the grid", 3, Author, "author",
       Variant(QStringLiteral("Brown"))},
      {"Smith, the view's first record, has no previous record", 0, Author, "author", Unassigned()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    G->SetCurGroupDataNode(Tree->GetNodeByRecordViewNo(C.Current), /*ShowCell=*/true);
    ASSERT_EQ(current()->DataSetRecordViewNo(), C.Current);
    ASSERT_EQ(Table->RecNo(), C.Current + 1);
    const Variant Before = field(C.Field)->Value();
    G->SetSelectedIndex(C.Column->Index());
    G->SetValueFromPrevRecord();
    if (VarIsEmpty(C.Expected)) {
      EXPECT_EQ(Table->State(), dsBrowse);
      EXPECT_EQ(field(C.Field)->Value(), Before);
    } else {
      EXPECT_EQ(Table->State(), dsEdit);
      EXPECT_EQ(field(C.Field)->Value(), C.Expected);
    }
    EXPECT_EQ(current()->DataSetRecordViewNo(), C.Current) << "the same record stays current";
    Table->Cancel();
  }
  // on a group row nothing is copied: the row has no value of its own
  G->SetCurGroupDataNode(rowNode(groupRow(QStringLiteral("2002"))), /*ShowCell=*/true);
  ASSERT_EQ(current()->NodeType(), dntDataGroupEh);
  const Variant Author0 = field("author")->Value();
  G->SetSelectedIndex(Author->Index());
  G->SetValueFromPrevRecord();
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(field("author")->Value(), Author0);
}

// ---------------------------------------------------------------------------
// the grouping panel

class DBGridGroupPanelDragTest : public DBGridGroupRowsTest {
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

TEST_F(DBGridGroupPanelDragTest, ThePanelStandsAboveTheTitlesAndShowsItsHintUngrouped) {
  const Integer Top = G->OutBoundaryData()->TopIndent();
  EXPECT_GT(Top, 0);
  EXPECT_GE(G->CellRect(G->IndicatorOffset(), 0, false).Top, Top);
  std::unique_ptr<TBitmap> Shot = test::Snapshot(G);
  EXPECT_GT(InkIn(Shot.get(), TRect(0, 0, 400, Top - 1)), 0) << "the hint text";
}

TEST_F(DBGridGroupPanelDragTest, ATitleDraggedIntoThePanelGroupsAndTheBoxDraggedOutUngroups) {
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

// In the row panel the box dragged out of the grouping panel goes on as a
// move of its column's cell: dropped right of the last title it lands there.
TEST_F(DBGridGroupPanelDragTest, ABoxDraggedIntoTheRowPanelUngroupsAndPlacesItsColumnThere) {
  G->SetOptionsEh(G->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  G->RowPanel()->SetActive(true);
  addLevel(Year);
  Groups->SetActive(true);
  Year->SetVisible(false);
  repaint();
  ASSERT_TRUE(G->IsGroupingWorks());
  const TRect Titles = G->CellRect(G->IndicatorOffset(), 0, false);
  const TColumnEhInRowPanelPlacement& Last = Pages->RowPlacement();
  const TPoint To{Titles.Left + Last.Left + Last.Width + 8, Titles.Top + Last.Top + Last.Height / 2};
  const TPoint Box = boxCenter(0);
  test::MouseDown(G, Box);
  test::MouseMove(G, TPoint{Box.X + 10, Box.Y + 2}, TShiftState{ssLeft});
  test::MouseMove(G, TPoint{To.X, To.Y - 2}, TShiftState{ssLeft});
  test::MouseMove(G, To, TShiftState{ssLeft});
  test::MouseUp(G, To);
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 0);
  EXPECT_TRUE(Year->Visible());
  EXPECT_EQ(Year->Index(), Pages->Index() + 1) << "after the last title";
  EXPECT_EQ(G->RowCount() - G->TopDataOffset(), 7);
}

TEST_F(DBGridGroupPanelDragTest, ABoxDroppedOnTheTitlesUngroupsAndPlacesItsColumnThere) {
  G->SetOptionsEh(G->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  const Integer PanelY = G->OutBoundaryData()->TopIndent() / 2;
  drag(titleCenter(Year), TPoint{20, PanelY});
  ASSERT_EQ(Groups->GetActiveGroupLevelsCount(), 1);
  ASSERT_FALSE(Year->Visible());
  repaint();
  // onto the right half of the pages title: the column goes after it
  const TRect PagesTitle = G->CellRect(G->IndicatorOffset() + Pages->Index(), 0, false);
  drag(boxCenter(0), TPoint{PagesTitle.Right - 5, (PagesTitle.Top + PagesTitle.Bottom) / 2});
  EXPECT_EQ(G->GridState(), gsNormalEh);
  EXPECT_EQ(Groups->GetActiveGroupLevelsCount(), 0);
  EXPECT_TRUE(Year->Visible());
  EXPECT_EQ(Year->Index(), 3);
  EXPECT_EQ(Pages->Index(), 2);
}

TEST_F(DBGridGroupPanelDragTest, BoxesReorderByDragAndAClickReversesTheSortOrder) {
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

TEST_F(DBGridGroupPanelDragTest, EscapeEndsADragWithoutChangingTheGrouping) {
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


// Two levels in the panel with the filter row in the titles: each box holds
// a filter button, the box under the mouse is hot, a press on the button
// opens the column's filter list for the level, and the list's sort commands
// sort the level, not the column.
TEST_F(DBGridGroupPanelDragTest, BoxesCarryFilterButtonsFollowTheMouseAndSortTheirLevel) {
  TDBGridEhDataGroupLevelEh* ByYear = addLevel(Year);
  addLevel(Journal);
  Groups->SetActive(true);
  repaint();
  const Integer PlainWidth = Groups->GetActiveGroupLevels(0)->GroupPanelRect.Width();
  G->STFilter()->SetVisible(true);
  G->STFilter()->SetLocation(stflInTitleFilterEh);
  G->GroupPanelChanged();
  repaint();
  EXPECT_EQ(Groups->GetActiveGroupLevels(0)->GroupPanelRect.Width(), PlainWidth + G->TitleFilterButtonWidth());

  // the mouse over the second box makes it hot; over its button, the button
  test::MouseMove(G, boxCenter(1));
  EXPECT_EQ(Groups->HotTrackGroupLevelIdx(), 1);
  const TRect Box = Groups->GetActiveGroupLevels(1)->GroupPanelRect;
  const TPoint OnButton{Box.Right - 4, (Box.Top + Box.Bottom) / 2 + Groups->Top()};
  EXPECT_EQ(G->IsGroupLevelFilterButtonAt(1, boxCenter(1).X, boxCenter(1).Y), -1);
  EXPECT_EQ(G->IsGroupLevelFilterButtonAt(1, OnButton.X, OnButton.Y), 0);
  test::MouseMove(G, OnButton);
  EXPECT_EQ(Groups->HotTrackGroupLevelIdx(), 1);
  repaint();
  SaveForReview(test::WindowImage(G).copy(0, 0, G->ClientWidth(), G->OutBoundaryData()->TopIndent() + 40),
                QStringLiteral("dbgrid-group-panel-two-levels-hot.png"));
  const QRect BoxShown(Box.Left, Box.Top + Groups->Top(), Box.Width(), Box.Height());
  const QImage Hot = test::WindowImage(G).copy(BoxShown);
  test::MouseMove(G, TPoint{G->ClientWidth() - 5, G->ClientHeight() - 5});
  EXPECT_EQ(Groups->HotTrackGroupLevelIdx(), -1);
  repaint();
  EXPECT_NE(test::WindowImage(G).copy(BoxShown), Hot) << "the box and its button lose their hot look";

  // the first box's button opens the year column's list for its level
  auto* DropDown = new TTestFilterDropDownForm(Form);
  static TTestFilterDropDownForm* Shown = nullptr;
  Shown = DropDown;
  const auto Saved = GetDBGridFilterDropDownFormProc;
  GetDBGridFilterDropDownFormProc = [] { return static_cast<TDBGridFilterDropDownFormIntfEh*>(Shown); };
  const TScopeExit Restore([Saved] { GetDBGridFilterDropDownFormProc = Saved; });
  const TRect First = Groups->GetActiveGroupLevels(0)->GroupPanelRect;
  test::Click(G, TPoint{First.Right - 4, (First.Top + First.Bottom) / 2 + Groups->Top()});
  ASSERT_EQ(DropDown->Opened, 1);
  EXPECT_EQ(DropDown->Column(), Year);
  EXPECT_EQ(G->InTitleFilterListboxGroupLevel(), ByYear);
  auto* List = new TPopupListboxGridEh(G);
  const struct {
    TSortMarkerEh Marker;
    TSortOrderEh Order;
    const char* FirstGroup;  // the group without a year sorts first ascending
  } Cases[] = {{smUpEh, soDescEh, "2002"}, {smDownEh, soAscEh, ""}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Marker));
    PopupListboxItemEhSort(C.Marker)->Execute(List, 0, TPoint{-1, -1}, {});
    EXPECT_EQ(ByYear->SortOrder(), C.Order);
    EXPECT_EQ(VarToStr(Tree->Root()->GetDataItem(0)->KeyValue()), QString::fromLatin1(C.FirstGroup));
    EXPECT_EQ(Year->Title()->SortMarker(), smNoneEh) << "the column keeps its order";
  }
  // the level going while its list is open leaves the list to the column
  ByYear->Free();
  EXPECT_EQ(G->InTitleFilterListboxGroupLevel(), nullptr);
  PopupListboxItemEhSort(smUpEh)->Execute(List, 0, TPoint{-1, -1}, {});
  EXPECT_EQ(Year->Title()->SortMarker(), smUpEh);
  DropDown->CloseWith(/*Accept=*/false);
  EXPECT_EQ(G->InTitleFilterListboxGroupLevel(), nullptr);
}

// Without the sign's shift the first column loses one level's indent (the
// records draw it inside their first cell), so the columns after it start
// that much further left: the grid lays itself out again, a repaint alone
// would leave them where they were.
TEST_F(DBGridGroupPanelDragTest, ShiftingTheFoldSignLaysTheGridOut) {
  addLevel(Year);
  Groups->SetActive(true);
  ASSERT_TRUE(Groups->ShiftFolldataGroupRow());
  repaint();
  Integer Record = 0;
  while (rowNode(Record)->NodeType() != dntDataSetRecordEh || rowNode(Record) == current()) ++Record;
  const Integer Row = G->TopDataOffset() + Record;
  const Integer Second = G->IndicatorOffset() + Journal->Index();
  ASSERT_TRUE(Journal->Visible());
  const TRect Before = G->CellRect(Second, Row, /*IncludeCellLines=*/false);
  const QImage Shown = test::WindowImage(G).copy(Before.Left, Before.Top, Before.Width(), Before.Height());
  ASSERT_GT(InkIn(test::Snapshot(G).get(), Before), 0) << "the journal's name";
  Groups->SetShiftFolldataGroupRow(false);
  G->Invalidate();
  G->Update();
  const TRect After = G->CellRect(Second, Row, /*IncludeCellLines=*/false);
  EXPECT_EQ(After.Left, Before.Left - G->GroupLevelIndent());
  EXPECT_EQ(test::WindowImage(G).copy(After.Left, After.Top, Before.Width(), Before.Height()), Shown);
}

}  // namespace

namespace {

// A hundred thousand more references, every one in a year of its own.
class DBGridManyGroupsTest : public DBGridGroupRowsTest {
protected:
  static constexpr int Records = 100000;
  void SetUp() override {
    Catalog.Connection->ExecSQLScript(
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                       "INSERT INTO refs SELECT 'A' || x, 3000 + x, 'J', x FROM n;")
            .arg(Records));
    DBGridGroupRowsTest::SetUp();
  }
};

}  // namespace

TEST_F(DBGridManyGroupsTest, AHundredThousandDistinctKeysMakeAsManyGroups) {
  ASSERT_EQ(Table->RecordCount(), Records + 7);
  Groups->SetDefaultStateExpanded(false);
  groupByYear();
  EXPECT_EQ(Tree->Root()->Count(), Records + 3);
  EXPECT_EQ(Tree->FlatVisibleCount(), Records + 3);
  // the last group opens, the grid goes into it and paints
  G->DataLast();
  TGroupDataTreeNodeEh* Last = current();
  ASSERT_EQ(Last->NodeType(), dntDataGroupEh);
  test::Key(VK_RIGHT);
  EXPECT_TRUE(Last->Expanded());
  test::Key(VK_DOWN);
  EXPECT_EQ(current()->NodeType(), dntDataSetRecordEh);
  repaint();
  EXPECT_EQ(G->RowCount() - G->TopDataOffset(), Records + 4);
  EXPECT_TRUE(Tree->CheckConsistency());
}
