/*
 * Checks the tree of group, record and footer nodes that a grouped grid keeps over its memory
 * table, and the flat list of rows that the expanded branches yield. Tests edit through the table
 * and then inspect Tree, which must have followed without an explicit rebuild; node pointers taken
 * before a change are often reused after it to prove that the node itself survived. Helpers turn
 * the tree into text or rows that compare as a whole. The randomised suite at the end sets the
 * incrementally kept tree against one rebuilt from scratch after every step.
 */
#include "gridlib/dbgrid/groupdatatree.h"

#include "gridlib/dbgrid/dbgridselection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "tests/gridlib/dbgrid/groupfixture.h"

#include <iostream>
#include <random>

using namespace grouptest;

namespace {

// A group or footer row as a user reads it: indent, then the group row
// text or the footer's pages text in brackets.
String rowText(TGroupDataTreeNodeEh* Node, TColumnEh* Pages) {
  // Level 1 starts at the margin: a year is indented by 0, a journal by 2 and a journal's footer
  // by 4. A footer counts one level deeper than the group it totals.
  const String Indent(2 * (Node->Level() - 1), u' ');
  switch (Node->NodeType()) {
    case dntDataGroupEh: return Indent + Node->DataGroupLevel()->GetGroupRowText(Node);
    case dntDataGroupFooterEh: {
      // Footer items are looked up by the index of their grid column, so Pages must still be at
      // the index its item was set up with.
      TGridDataGroupFooterColumnItemEh* Item = Node->DataGroupFooter()->ColumnItems()->GetItem(Pages->Index());
      return Indent + QStringLiteral("[") + Item->ConvertToDisplayText(Item->AggrValue(Node)) + QStringLiteral("]");
    }
    default: break;
  }
  return Indent;
}

// The whole tree, collapsed branches included, as comparable text: kinds,
// keys, record view numbers and footer values (not the view numbers groups
// carry, which depend on the order records came in).
QStringList treeDump(TGridGroupDataTreeEh* Tree) {
  QStringList Lines;
  for (TGroupDataTreeNodeEh* N = Tree->GetFirst(); N; N = Tree->GetNext(N)) {
    QString Line = QString(2 * N->Level(), u' ');
    switch (N->NodeType()) {
      case dntDataGroupEh: Line += QStringLiteral("G ") + VarToStrDef(N->KeyValue(), QStringLiteral("<null>")); break;
      case dntDataSetRecordEh: Line += QStringLiteral("R ") + QString::number(N->DataSetRecordViewNo()); break;
      case dntDataGroupFooterEh:
        Line += QStringLiteral("F");
        for (Integer J = 0; J < N->FooterValueCount(); ++J) {
          const Variant V = N->GetFooterValues(J);
          // An empty value and a Null must stay distinct in the dump, as a footer without a value
          // is not the same as one whose value is Null.
          Line += u' ' + (VarIsEmpty(V) ? QStringLiteral("-") : VarToStrDef(V, QStringLiteral("<null>")));
        }
        break;
    }
    Lines << Line;
  }
  return Lines;
}

// The rows the flat list must hold, walked independently of the tree's own
// walk.
void referenceWalk(TGroupDataTreeNodeEh* Node, TGroupDataTreeNodeEh* Root, std::vector<TGroupDataTreeNodeEh*>& Rows) {
  // FullItemCount spans the data children first and the footers after them, so the footer at index
  // Count is the first one. With three data children and two footers, index 3 is the footer that
  // FooterInGroupRow moves into the group's own row, and index 4 still gets a row if visible.
  for (Integer I = 0; I < Node->FullItemCount(); ++I) {
    TGroupDataTreeNodeEh* Child = Node->GetDataItem(I);
    if (Child->NodeType() == dntDataGroupFooterEh) {
      const bool InGroupRow = Node->DataGroupLevel() && Node->DataGroupLevel()->FooterInGroupRow() && I == Node->Count();
      // Footers directly under the root are grand totals and never become rows, whatever their
      // visibility.
      if (Node != Root && Child->DataGroupFooter()->Visible() && !InGroupRow) Rows.push_back(Child);
      continue;
    }
    Rows.push_back(Child);
    // Only expanded children are descended into, so a collapsed group contributes its own row and
    // hides its footers together with its records.
    if (Child->Expanded()) referenceWalk(Child, Root, Rows);
  }
}

std::vector<TGroupDataTreeNodeEh*> flatList(TGridGroupDataTreeEh* Tree) {
  std::vector<TGroupDataTreeNodeEh*> Rows;
  for (Integer I = 0; I < Tree->FlatVisibleCount(); ++I) Rows.push_back(Tree->GetFlatVisibleItem(I));
  return Rows;
}

class GroupDataTreeTest : public GroupFixture {};

}  // namespace

TEST_F(GroupDataTreeTest, CatalogGroupedByYearAndJournalReadsAsAFlatList) {
  groupByYearAndJournal();
  // Added to the grouping itself, the footer shows up under every year and every journal, and once
  // more under the root.
  addFooter(Groups->Footers(), gfvSumEh);
  Groups->FootersDefValues()->SetShowFunctionName(true);
  QStringList Dump;
  for (TGroupDataTreeNodeEh* Node : flatList(Tree)) {
    if (Node->NodeType() != dntDataSetRecordEh) {
      Dump << rowText(Node, Pages);
      continue;
    }
    // Reads the record by its view number without moving the table's current row. Each enter needs
    // its leave, or later field reads would still see this record.
    Table->InstantReadEnter(Node->DataSetRecordViewNo());
    Dump << String(2 * (Node->Level() - 1), u' ') + Author->Field()->AsString();
    Table->InstantReadLeave();
  }
  std::cout << Dump.join(u'\n').toStdString() << std::endl;
  // The number in parentheses counts direct children: 2001 has two journals, though four records.
  // Null pages add nothing, so 2001's Nature sums 10 and 2 to 12, and Science brings the year to
  // 17. Jones has only Null pages, which leaves that journal's sum blank instead of 0.
  EXPECT_EQ(Dump, QStringList({"Year:  (1)",
                               "  Journal: Cell (1)",
                               "    Davis",
                               "    [Сумма = 3]",
                               "  [Сумма = 3]",
                               "Year: 2001 (2)",
                               "  Journal: Nature (3)",
                               "    Smith",
                               "    Clark",
                               "    Evans",
                               "    [Сумма = 12]",
                               "  Journal: Science (1)",
                               "    Brown",
                               "    [Сумма = 5]",
                               "  [Сумма = 17]",
                               "Year: 2002 (2)",
                               "  Journal: Nature (1)",
                               "    Adams",
                               "    [Сумма = 7]",
                               "  Journal: Science (1)",
                               "    Jones",
                               "    [Сумма = ]",
                               "  [Сумма = 7]"}));
  EXPECT_TRUE(Tree->CheckConsistency());
  // the grand total is no row, yet totalled
  TGroupDataTreeNodeEh* GrandTotal = Tree->Root()->GetFooterItem(0);
  // The year sums 3, 17 and 7 add up to 27.
  EXPECT_EQ(GrandTotal->GetFooterValues(Pages->Index()).AsInteger(), 27);
  EXPECT_GT(G->RowCountUpdates, 0);
}

// A level without a column takes up no depth: journals, set on the second level, become level 1
// and their records follow directly below.
TEST_F(GroupDataTreeTest, ALevelWithoutColumnIsSkipped) {
  addLevel(nullptr);
  addLevel(Journal);
  Groups->SetActive(true);
  ASSERT_EQ(Groups->ActiveGroupLevelsCount(), 1);
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"Cell", "Nature", "Science"}));
  EXPECT_EQ(Tree->Root()->GetDataItem(0)->Level(), 1);
  EXPECT_EQ(Tree->Root()->GetDataItem(0)->GetDataItem(0)->NodeType(), dntDataSetRecordEh);

  // no active level: the records in view order under the root
  Groups->GroupLevels()->Items(1)->SetColumn(nullptr);
  // Asserted because the loop below would pass without checking anything on an empty list.
  ASSERT_EQ(Tree->FlatVisibleCount(), Table->RecordCount());
  for (Integer I = 0; I < Tree->FlatVisibleCount(); ++I) EXPECT_EQ(Tree->GetFlatVisibleItem(I)->DataSetRecordViewNo(), I);
}

TEST_F(GroupDataTreeTest, KeysCompareCaseSensitivelyWithNullFirstAscendingAndLastDescending) {
  // The edits come before grouping, so the order is that of a fresh build and not of upkeep.
  gotoRow(0);
  Table->Edit();
  field("journal")->SetAsString("abc");
  Table->Post();
  gotoRow(1);
  Table->Edit();
  field("journal")->SetAsString("ABC");
  Table->Post();
  gotoRow(2);
  Table->Edit();
  field("journal")->Clear();
  Table->Post();
  TDBGridEhDataGroupLevelEh* Level = addLevel(Journal);
  Groups->SetActive(true);
  // Comparison by character code puts capitals before small letters, hence ABC, Cell, Nature, abc.
  // Descending order is the exact reverse, Null included.
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"<null>", "ABC", "Cell", "Nature", "abc"}));
  Level->SetSortOrder(soDescEh);
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"abc", "Nature", "Cell", "ABC", "<null>"}));
  EXPECT_TRUE(Tree->CheckConsistency());
}

TEST_F(GroupDataTreeTest, LevelChangesRebuildFromTheFirstChangedDepth) {
  addLevel(Year);
  addLevel(Journal);
  addLevel(Author);
  Groups->SetActive(true);
  TGroupDataTreeNodeEh* Year2001 = Tree->Root()->GetDataItem(1);
  ASSERT_EQ(VarToStr(Year2001->KeyValue()), "2001");
  // The collapsed state serves as a marker: nodes start expanded here, so it can only last if this
  // very node is kept.
  Year2001->SetExpanded(false);

  // a fourth level keeps the three depths above it and their state
  addLevel(Pages);
  EXPECT_EQ(Tree->Root()->GetDataItem(1), Year2001);
  EXPECT_FALSE(Year2001->Expanded());
  // Depth 4 held the records while there were three levels; now it holds the pages groups, and the
  // records moved one deeper.
  EXPECT_EQ(Tree->GetFirstNodeAtLevel(4)->NodeType(), dntDataGroupEh);
  EXPECT_TRUE(Tree->CheckConsistency());

  // moving the first level to the end rebuilds every depth
  Groups->GroupLevels()->Items(0)->SetIndex(3);
  // With Year last, Journal is the outermost level. All groups are new and take the default
  // expanded state, so the collapse of 2001 is gone.
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"Cell", "Nature", "Science"}));
  for (TGroupDataTreeNodeEh* N = Tree->GetFirst(); N; N = Tree->GetNext(N))
    if (N->NodeType() == dntDataGroupEh) {
      EXPECT_TRUE(N->Expanded());
    }
  EXPECT_TRUE(Tree->CheckConsistency());
}

TEST_F(GroupDataTreeTest, SortOrderResortsOnlyItsActiveLevelKeepingTheNodes) {
  groupByYearAndJournal();
  TGroupDataTreeNodeEh* Year2001 = Tree->Root()->GetDataItem(1);
  TGroupDataTreeNodeEh* Nature = Year2001->GetDataItem(0);
  const QStringList Years = childKeys(Tree->Root());
  // Reverses the journals inside each year. The years keep their order, and Nature is the same
  // node at its new position with its records still below it.
  Groups->GroupLevels()->Items(1)->SetSortOrder(soDescEh);
  EXPECT_EQ(childKeys(Tree->Root()), Years);
  EXPECT_EQ(childKeys(Year2001), QStringList({"Science", "Nature"}));
  EXPECT_EQ(Year2001->GetDataItem(1), Nature);
  EXPECT_EQ(Year2001->GetDataItem(1)->GetDataItem(0)->NodeType(), dntDataSetRecordEh);
  EXPECT_TRUE(Tree->CheckConsistency());

  // an inactive level changes nothing
  auto* Idle = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add());
  // Taken after the level was added, so the comparison isolates the change of sort order. Having
  // no column, the level is inactive.
  const QStringList Before = treeDump(Tree);
  Idle->SetSortOrder(soDescEh);
  EXPECT_EQ(treeDump(Tree), Before);
}

TEST_F(GroupDataTreeTest, AnOnGetKeyValueHandlerMakesEveryKeyNull) {
  TDBGridEhDataGroupLevelEh* Level = addLevel(Journal);
  Integer Calls = 0;
  // The cast selects the base class's event, which passes only the sender; the derived class has
  // an event of the same name that also hands over the key. With no way to return a key here, all
  // seven records fall into one Null group.
  static_cast<TGridDataGroupLevelEh*>(Level)->OnGetKeyValue = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Level);
    ++Calls;
  };
  Groups->SetActive(true);
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"<null>"}));
  EXPECT_EQ(Tree->Root()->GetDataItem(0)->Count(), Table->RecordCount());
  // A lower bound only: each record needs its key at least once, and the tree may ask more often.
  EXPECT_GE(Calls, Table->RecordCount());
}

TEST_F(GroupDataTreeTest, InsertChangeAndDeleteKeepTheTreeInStep) {
  groupByYearAndJournal();
  // a new record at view row 1 in a new journal of 2002
  gotoRow(1);
  // Insert places the record before the current one, so Fox takes view row 1 and the rows from
  // Jones on move down by one. The group nodes must renumber their records accordingly.
  Table->Insert();
  field("author")->SetAsString("Fox");
  field("year")->SetAsInteger(2002);
  field("journal")->SetAsString("Lancet");
  Table->Post();
  TGroupDataTreeNodeEh* Year2002 = Tree->Root()->GetDataItem(2);
  EXPECT_EQ(childKeys(Year2002), QStringList({"Lancet", "Nature", "Science"}));
  EXPECT_EQ(Year2002->GetDataItem(0)->GetDataItem(0)->DataSetRecordViewNo(), 1);
  // Jones moved from row 1 to 2
  EXPECT_EQ(Year2002->GetDataItem(2)->GetDataItem(0)->DataSetRecordViewNo(), 2);
  EXPECT_TRUE(Tree->CheckConsistency());

  // Fox moves to 2001's Nature, between Smith (0) and Clark (5)
  gotoRow(1);
  Table->Edit();
  field("year")->SetAsInteger(2001);
  field("journal")->SetAsString("Nature");
  Table->Post();
  // Lancet held only Fox and disappears as soon as it is empty.
  EXPECT_EQ(childKeys(Year2002), QStringList({"Nature", "Science"}));
  TGroupDataTreeNodeEh* Nature2001 = Tree->Root()->GetDataItem(1)->GetDataItem(0);
  // For record nodes childKeys yields view numbers: Smith 0, Fox 1, Clark 5 and Evans 7.
  EXPECT_EQ(childKeys(Nature2001), QStringList({"0", "1", "5", "7"}));

  // deleting Davis (row 6), the only record of its year, drops both groups
  const Integer Rows = G->RowCountUpdates;
  gotoRow(6);
  ASSERT_EQ(field("author")->AsString(), "Davis");
  Table->Delete();
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"2001", "2002"}));
  // Evans, behind the deleted row 6, moves from 7 to 6, while the rows before it keep their
  // numbers.
  EXPECT_EQ(childKeys(Nature2001), QStringList({"0", "1", "5", "6"}));
  EXPECT_GT(G->RowCountUpdates, Rows);
  EXPECT_TRUE(Tree->CheckConsistency());
}

TEST_F(GroupDataTreeTest, CollapsingOutsideAnUpdateChangesTheRowsAtOnce) {
  groupByYearAndJournal();
  const Integer Before = Tree->FlatVisibleCount();
  TGroupDataTreeNodeEh* Year2001 = Tree->Root()->GetDataItem(1);
  Integer Updates = G->RowCountUpdates;
  Year2001->SetExpanded(false);
  // Collapsing 2001 hides its two journals and four records. Its own row stays, and the grid hears
  // of the change in a single row count update.
  EXPECT_EQ(Tree->FlatVisibleCount(), Before - 6);
  EXPECT_EQ(G->RowCountUpdates, Updates + 1);

  Tree->BeginUpdate();
  Year2001->SetExpanded(true);
  // Between BeginUpdate and EndUpdate the flat list stays as it was, although the node is already
  // marked expanded.
  EXPECT_EQ(Tree->FlatVisibleCount(), Before - 6);
  Tree->EndUpdate();

  Groups->GroupLevels()->Items(1)->CollapseNodes();
  // Collapsing the journals leaves three year rows and five journal rows; the seven records are
  // hidden.
  EXPECT_EQ(Tree->FlatVisibleCount(), 3 + 5);
  Groups->GroupLevels()->Items(1)->ExpandNodes();
  EXPECT_EQ(Tree->FlatVisibleCount(), Before);
  // Valid indexes end at Before - 1.
  EXPECT_THROW(Tree->GetFlatVisibleItem(Before), EListError);
}

TEST_F(GroupDataTreeTest, FlatListLeavesOutGrandTotalsInRowFootersAndHiddenFooters) {
  groupByYearAndJournal();
  TDBGridEhDataGroupLevelEh* YearLevel = Groups->GroupLevel(0);
  // The years stop inheriting the grouping's footers and use their own three; the journals still
  // inherit the one count footer.
  YearLevel->SetParentFooters(false);
  addFooter(YearLevel->Footers(), gfvSumEh);
  addFooter(YearLevel->Footers(), gfvCountEh);
  TGridDataGroupFooterEh* Hidden = addFooter(YearLevel->Footers(), gfvMaxEh, /*Visible=*/false);
  addFooter(Groups->Footers(), gfvCountEh);
  YearLevel->SetFooterInGroupRow(true);

  const auto Footers = [&] {
    QStringList Rows;
    // Each footer row is written as the level of its group and its position among that group's
    // footers, so 1:1 is the second footer of a year.
    for (TGroupDataTreeNodeEh* N : flatList(Tree))
      if (N->NodeType() == dntDataGroupFooterEh)
        Rows << QStringLiteral("%1:%2").arg(N->Parent()->Level()).arg(N->Index() - N->Parent()->Count());
    return Rows;
  };
  // per year: the count only; per journal (the grouping's footers): one
  EXPECT_EQ(Footers().count(QStringLiteral("1:1")), 3);
  EXPECT_EQ(Footers().count(QStringLiteral("1:0")), 0);
  EXPECT_EQ(Footers().count(QStringLiteral("1:2")), 0);
  EXPECT_EQ(Footers().count(QStringLiteral("2:0")), 5);
  // hidden footers are totalled all the same
  TGroupDataTreeNodeEh* Year2001 = Tree->Root()->GetDataItem(1);
  EXPECT_EQ(Year2001->GetFooterItem(2)->DataGroupFooter(), Hidden);
  EXPECT_EQ(Year2001->GetFooterItem(2)->GetFooterValues(Pages->Index()).AsInteger(), 10);
  // The count is 3 for four records, because Clark's Null pages are not counted.
  EXPECT_EQ(Year2001->GetFooterItem(1)->GetFooterValues(Pages->Index()).AsInteger(), 3);

  // lowering the footer count by two keeps the data children
  const Integer DataChildren = Year2001->Count();
  // Deleting from the end keeps the index of the next footer to delete unchanged.
  YearLevel->Footers()->Delete(2);
  YearLevel->Footers()->Delete(1);
  EXPECT_EQ(Year2001->FooterItemCount(), 1);
  EXPECT_EQ(Year2001->Count(), DataChildren);
  EXPECT_TRUE(Tree->CheckConsistency());
  const std::vector<TGroupDataTreeNodeEh*> Rows = flatList(Tree);
  std::vector<TGroupDataTreeNodeEh*> Reference;
  referenceWalk(Tree->Root(), Tree->Root(), Reference);
  EXPECT_EQ(Rows, Reference);
}

TEST_F(GroupDataTreeTest, AnUnassignedKeyGetsAGroupOfItsOwn) {
  TDBGridEhDataGroupLevelEh* Level = addLevel(Journal);
  // Key arrives holding the column's value and can be replaced through the reference. An
  // unassigned key sorts after all others, unlike Null, which comes first.
  Level->OnGetKeyValue = [&](TCustomDBGridEh*, TDBGridEhDataGroupLevelEh*, Variant& Key) {
    if (VarToStr(Key) == "Science") Key = Unassigned();
  };
  Groups->SetActive(true);
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"Cell", "Nature", ""}));
  // Jones and Brown, the two Science records, share the keyless group.
  EXPECT_EQ(Tree->Root()->GetDataItem(2)->Count(), 2);
  // a new keyless record joins it, a new keyed one goes before it
  Table->Append();
  field("journal")->SetAsString("Science");
  Table->Post();
  Table->Append();
  field("journal")->SetAsString("Zoo");
  Table->Post();
  EXPECT_EQ(childKeys(Tree->Root()), QStringList({"Cell", "Nature", "Zoo", ""}));
  EXPECT_EQ(Tree->Root()->GetDataItem(3)->Count(), 3);
  EXPECT_TRUE(Tree->CheckConsistency());
}

TEST_F(GroupDataTreeTest, ARaisingCustomAggregateLeavesInstantReadingAndTheTreeSound) {
  // an item whose custom aggregate raises, in the pages column's place
  struct TRaisingItem : TGridDataGroupFooterColumnItemEh {
    using TGridDataGroupFooterColumnItemEh::TGridDataGroupFooterColumnItemEh;
    // Returning false leaves the value to the built-in aggregate, so the item sums normally once
    // Raise is off.
    bool CheckCustomAggregateValue(Variant&, TGroupDataTreeNodeEh*) override {
      if (Raise) throw Exception(QStringLiteral("custom aggregate failed"));
      return false;
    }
    bool Raise = false;
  };
  groupByYearAndJournal();
  TGridDataGroupFooterEh* Footer = addFooter(Groups->Footers(), gfvNonEh);
  TGridDataGroupFooterColumnItemsEh* Items = Footer->ColumnItems();
  // The item must sit at the column's index to be found. A new item joins the collection at its
  // end, so it is moved to the freed index before use, and Raise is set last to keep the setup
  // itself from raising.
  Items->Delete(Pages->Index());
  auto* Item = new TRaisingItem(Items);
  Item->SetIndex(Pages->Index());
  Item->SetColumn(Pages);
  Item->SetValueType(gfvSumEh);
  Item->Raise = true;

  EXPECT_THROW(Tree->RecalculateFootersValues(), Exception);
  // Totalling reads records in instant mode; the exception must not leave the table stuck in it.
  EXPECT_FALSE(Table->InstantReadMode());
  EXPECT_TRUE(Tree->CheckConsistency());
  Item->Raise = false;
  Tree->RebuildDataTreeEx(Table);
  EXPECT_EQ(Tree->Root()->GetFooterItem(0)->GetFooterValues(Pages->Index()).AsInteger(), 27);
}

TEST_F(GroupDataTreeTest, AppendingIntoAGroupPlacesTheRecordLastInIt) {
  groupByYearAndJournal();
  addFooter(Groups->Footers(), gfvCountEh);
  addFooter(Groups->Footers(), gfvSumEh);
  TGroupDataTreeNodeEh* Nature2001 = Tree->Root()->GetDataItem(1)->GetDataItem(0);
  // Collapsed on purpose, so that the check after the append shows the group opening by itself.
  Nature2001->SetExpanded(false);
  ASSERT_TRUE(Nature2001->CanAppendDataRec());
  // Appending is offered at the innermost group and at its first footer. It is refused at the
  // second footer, at the year above and at a record that is not the group's last.
  EXPECT_TRUE(Nature2001->GetFooterItem(0)->CanAppendDataRec());
  EXPECT_FALSE(Nature2001->GetFooterItem(1)->CanAppendDataRec());
  EXPECT_FALSE(Tree->Root()->GetDataItem(1)->CanAppendDataRec());
  EXPECT_FALSE(Nature2001->GetDataItem(0)->CanAppendDataRec());

  // what the grid's group append does, without moving its current node
  Nature2001->AppendDataRec(Table, Table);
  ASSERT_EQ(Table->State(), dsInsert);
  field("author")->SetAsString("Gray");
  // the group's keys were written into the new record
  EXPECT_EQ(field("year")->AsInteger(), 2001);
  EXPECT_EQ(field("journal")->AsString(), "Nature");
  EXPECT_TRUE(Nature2001->Expanded());
  Table->Post();
  EXPECT_EQ(Nature2001->Count(), 4);
  TGroupDataTreeNodeEh* Gray = Nature2001->GetDataItem(3);
  EXPECT_TRUE(Gray->RecordNodeLastInGroup());
  Table->InstantReadEnter(Gray->DataSetRecordViewNo());
  EXPECT_EQ(field("author")->AsString(), "Gray");
  Table->InstantReadLeave();
  // The key held for the insertion must be cleared by the post, or it could affect a later record.
  EXPECT_TRUE(VarIsEmpty(Groups->InsertingKeyValue()));
  EXPECT_TRUE(Tree->CheckConsistency());
}

TEST_F(GroupDataTreeTest, GroupsTellHowManyOfTheirRecordsAreSelected) {
  groupByYearAndJournal();
  TGroupDataTreeNodeEh* Year2001 = Tree->Root()->GetDataItem(1);
  TGroupDataTreeNodeEh* Nature2001 = Year2001->GetDataItem(0);
  EXPECT_EQ(Nature2001->ChildSelectionState(), cbUnchecked);
  // Smith (0), then Clark (4) and Evans (6): the rest of 2001's Nature
  for (Integer Row : {0, 4, 6}) {
    gotoRow(Row);
    G->Bookmarks()->SetCurrentRowSelected(true);
    // One or two of the three Nature records give a partial state; the third, row 6, completes it.
    EXPECT_EQ(Nature2001->ChildSelectionState(), Row == 6 ? cbChecked : cbGrayed) << Row;
  }
  // Brown, row 2, also belongs to 2001 and is not selected, so the year stays partial.
  EXPECT_EQ(Year2001->ChildSelectionState(), cbGrayed);
  EXPECT_EQ(Tree->Root()->GetDataItem(0)->ChildSelectionState(), cbUnchecked);
  EXPECT_FALSE(Table->InstantReadMode());
}

TEST_F(GroupDataTreeTest, AViewNumberFindsTheGroupRowItCreatedFirst) {
  groupByYearAndJournal();
  // Smith (row 0) made the groups 2001 and Nature
  const Integer Row = Tree->IndexOfVisibleRecordViewNo(0);
  ASSERT_GE(Row, 0);
  // Group nodes carry the view number of the record that created them, and the search goes down
  // the flat list, so the year is met before Smith's own row. The Null year, Cell and Davis fill
  // rows 0 to 2, which makes the result 3.
  EXPECT_EQ(Tree->GetFlatVisibleItem(Row), Tree->Root()->GetDataItem(1));
  EXPECT_EQ(Tree->GetNodeByRecordViewNo(0)->NodeType(), dntDataSetRecordEh);
  Tree->Root()->GetDataItem(1)->SetExpanded(false);
  Tree->Root()->SetExpanded(true);
  // Smith's row is hidden by the collapse, yet the number still leads to the year's row.
  EXPECT_EQ(Tree->GetFlatVisibleItem(Tree->IndexOfVisibleRecordViewNo(0)), Tree->Root()->GetDataItem(1));
  EXPECT_EQ(Tree->IndexOfVisibleRecordViewNo(99), -1);
  EXPECT_EQ(Tree->GetNodeByRecordViewNo(99), nullptr);
}

TEST_F(GroupDataTreeTest, OutOfRangeIndexesRaiseTheListError) {
  groupByYearAndJournal();
  const QStringList Before = treeDump(Tree);
  EXPECT_THROW(Groups->GetActiveGroupLevels(2), EListError);
  EXPECT_THROW(Groups->GetActiveGroupLevels(-1), EListError);
  EXPECT_THROW(Groups->GroupLevels()->GetDataGroup(2), EListError);
  // No footer was added, so even index 0 is out of range.
  EXPECT_THROW(Tree->Root()->GetFooterItem(0), EListError);
  EXPECT_EQ(treeDump(Tree), Before);
  EXPECT_EQ(Groups->ActiveGroupLevelsCount(), 2);
}

// ---------------------------------------------------------------------------
// the randomised model: incremental upkeep against a rebuild from scratch

class GroupTreeModelTest : public GroupFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GroupTreeModelTest, IncrementalUpkeepEqualsARebuildAfterEveryStep) {
  addLevel(Year);
  addLevel(Journal);
  if (GetParam() == 3) addLevel(Author);
  addFooter(Groups->Footers(), gfvSumEh);
  addFooter(Groups->GroupLevel(0)->Footers(), gfvAvgEh);
  // Year groups thus carry only the average, while journals and the root carry the sum and the
  // hidden count, whose year column shows a maximum.
  Groups->GroupLevel(0)->SetParentFooters(false);
  TGridDataGroupFooterEh* Counts = addFooter(Groups->Footers(), gfvCountEh, /*Visible=*/false);
  Counts->ColumnItems()->GetItem(Year->Index())->SetValueType(gfvMaxEh);
  Groups->SetActive(true);

  // A fixed seed repeats the same steps on every run, so a reported step number can be reproduced.
  // The plain modulo in pick needs N above zero.
  std::mt19937 Random(20261213);
  const auto pick = [&](int N) { return int(Random() % unsigned(N)); };
  const QStringList Journals{"abc", "ABC", "Nature", "Cell"};
  const QStringList Authors{"Smith", "Jones", "Brown"};
  const auto setRandomValues = [&] {
    // Each of the three key and value fields is Null about once in five times, and the ranges are
    // narrow, so groups are often joined, emptied and created anew.
    if (pick(5) == 0) field("year")->Clear(); else field("year")->SetAsInteger(2000 + pick(4));
    if (pick(5) == 0) field("journal")->Clear(); else field("journal")->SetAsString(Journals[pick(4)]);
    if (pick(5) == 0) field("pages")->Clear(); else field("pages")->SetAsInteger(pick(20));
    field("author")->SetAsString(Authors[pick(3)]);
  };
  auto* Fresh = new TGridGroupDataTreeEh(Groups, TGroupDataTreeNodeEh::StaticClass());
  // A failing ASSERT returns from the test at once; the scope exit frees the second tree on that
  // path too.
  const TScopeExit FreeFresh([Fresh] { Fresh->Free(); });
  for (int Step = 0; Step < 2000; ++Step) {
    const Integer Count = Table->RecordCount();
    // Below five records only insertion is chosen, so deletion never empties the table and
    // pick(Count) never divides by zero.
    const int Op = Count < 5 ? 0 : pick(3);
    if (Op == 0) {
      if (pick(2) == 0 || Count == 0) {
        Table->Append();
      } else {
        gotoRow(pick(Count));
        Table->Insert();
      }
      setRandomValues();
      Table->Post();
    } else if (Op == 1) {
      gotoRow(pick(Count));
      Table->Edit();
      setRandomValues();
      Table->Post();
    } else {
      gotoRow(pick(Count));
      Table->Delete();
    }
    // Collapses or expands a random row now and then. This does not disturb the comparison with
    // Fresh, since the dump includes collapsed branches; it does vary what the flat list has to
    // leave out.
    if (Step % 7 == 0 && Tree->FlatVisibleCount() > 0)
      Tree->GetFlatVisibleItem(pick(Tree->FlatVisibleCount()))->SetExpanded(pick(2) == 0);
    Fresh->RebuildDataTree(Table);
    Fresh->RecalculateFootersValues();
    ASSERT_EQ(treeDump(Tree), treeDump(Fresh)) << "step " << Step;
    std::vector<TGroupDataTreeNodeEh*> Reference;
    referenceWalk(Tree->Root(), Tree->Root(), Reference);
    // The dump ignores expansion, so the visible rows are checked separately against the
    // independent walk of the same tree.
    ASSERT_EQ(flatList(Tree), Reference) << "step " << Step;
    ASSERT_TRUE(Tree->CheckConsistency()) << "step " << Step;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, GroupTreeModelTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& Info) {
                           // Yields the case names 2Levels and 3Levels; GoogleTest allows only
                           // letters, digits and underscores in them.
                           return std::to_string(Info.param) + "Levels";
                         });
