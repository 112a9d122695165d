/*
 * Keeps the tree of groups, records and footer rows behind a grouped grid, and the flat list of
 * those nodes that the grid shows as rows. A whole-view rebuild reads the memory table row by row,
 * makes a key of the group values plus the row number, and lets that key lead the record down to
 * its group, making groups on the way. A single insert, change or deletion renumbers or moves only
 * what it must, then rebuilds the flat list and totals just the groups above the record. View row
 * numbers tie nodes to the table, so they are shifted before a record is placed at a new number
 * and after one is removed. The look-up from row number to node is shared by all of this and is
 * dropped whenever it cannot be kept in step.
 */
#include "gridlib/dbgrid/groupdatatree.h"

#include "gridlib/base/memtableintf.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The position key of a record being appended into a group: after every
// record of the group until its first change.
constexpr Integer AppendedRecordPositionKey = 2147483647;

// An unassigned key compares with nothing; its records get a group of
// their own, kept after every other group of the parent.
bool isKeyless(const Variant& Key) { return VarIsEmpty(Key); }

// > 0 when a child with ChildKey sorts after Key in Order, < 0 when before,
// 0 when equal or not comparable.
int sortsRelative(const Variant& ChildKey, const Variant& Key, TSortOrderEh Order) {
  // For a child with 5 and a key of 3 the result is 1 in ascending order, so the child comes after
  // the key, and -1 in descending order. Negating leaves 0 as it is.
  int Result = 0;
  switch (CompareVariantsEh(ChildKey, Key)) {
    case vrGreaterThan: Result = 1; break;
    case vrLessThan: Result = -1; break;
    default: break;
  }
  return Order == soDescEh ? -Result : Result;
}

}  // namespace

TInstantReadScopeEh::TInstantReadScopeEh(IMemTableEh* Table, Integer Row) : FTable(Table) {
  // The row stays entered until the scope object dies, so an early return leaves it too. A null
  // table makes both ends do nothing, which lets callers open a scope without testing first.
  if (FTable) FTable->InstantReadEnter(Row);
}

TInstantReadScopeEh::~TInstantReadScopeEh() {
  if (FTable) FTable->InstantReadLeave();
}

// ---------------------------------------------------------------------------
// TGroupDataTreeNodeEh

TGridGroupDataTreeEh* TGroupDataTreeNodeEh::Owner() const {
  // The cast is unchecked: a node of this class must belong to a TGridGroupDataTreeEh.
  return static_cast<TGridGroupDataTreeEh*>(TBaseTreeNodeEh::Owner());
}

TGroupDataTreeNodeEh* TGroupDataTreeNodeEh::GetDataItem(Integer Index) const {
  return static_cast<TGroupDataTreeNodeEh*>(GetItem(Index));
}

TGroupDataTreeNodeEh* TGroupDataTreeNodeEh::GetFooterItem(Integer Index) const {
  CheckGroupListIndexEh(Index, FFooterItemCount);
  // Footers are kept in the same item list as the children, behind them, and Count() leaves them
  // out. With 3 records and 2 footers, footer 0 is item 3 and footer 1 is item 4.
  return GetDataItem(Count() + Index);
}

Variant* TGroupDataTreeNodeEh::groupFooterValues() const { return Owner()->FTotals.FooterValuesAt(FFooterValuesAt); }

// A group's footers share one block of values held by the tree's totals; each footer row reads its
// own slice, starting FFooterValueStart values in. The node must have a parent, as the block is
// the parent's.
Variant* TGroupDataTreeNodeEh::footerValues() const { return Parent()->groupFooterValues() + FFooterValueStart; }

Variant TGroupDataTreeNodeEh::GetFooterValues(Integer Index) const {
  CheckGroupListIndexEh(Index, FooterValueCount());
  return footerValues()[Index];
}

void TGroupDataTreeNodeEh::SetFooterItemCount(Integer Value) {
  TGridGroupDataTreeEh* Tree = Owner();
  // New footers are appended and surplus ones are taken from the end, so the footers stay behind
  // the children and the surviving ones keep their order.
  while (FFooterItemCount < Value) {
    auto* Footer = static_cast<TGroupDataTreeNodeEh*>(Tree->AddChild(String(), this, nullptr));
    Footer->FGroupDataTreeNodeType = dntDataGroupFooterEh;
    ++FFooterItemCount;
  }
  // The test of FullItemCount() ends the loop when the count claims more footers than there are
  // nodes to delete.
  while (FFooterItemCount > Value && FullItemCount() > 0) {
    Tree->DeleteNode(GetItem(FullItemCount() - 1), /*ReIndex=*/true);
    --FFooterItemCount;
  }
}

void TGroupDataTreeNodeEh::ResetFooters() {
  TGridDataGroupsEh* Groups = Owner()->GridDataGroups();
  std::vector<TGridDataGroupFooterEh*> Footers;
  // The root shows the footers of the whole grid, a group the visible footers of its level; record
  // and footer nodes have none and leave here.
  if (this == Owner()->Root()) {
    for (Integer I = 0; I < Groups->Footers()->Count(); ++I) Footers.push_back(Groups->Footers()->GetFooter(I));
  } else if (FGroupDataTreeNodeType == dntDataGroupEh && FDataGroupLevel) {
    for (Integer I = 0; I < FDataGroupLevel->VisibleFootersCount(); ++I)
      Footers.push_back(FDataGroupLevel->GetVisibleFooter(I));
  } else {
    return;
  }
  SetFooterItemCount(Integer(Footers.size()));
  // The slices lie end to end in the group's block: footers with 3 and 2 column items start at 0
  // and 3, and the block is placed with 5 values.
  Integer Start = 0;
  for (Integer I = 0; I < FFooterItemCount; ++I) {
    TGroupDataTreeNodeEh* Node = GetFooterItem(I);
    Node->FGroupDataTreeNodeType = dntDataGroupFooterEh;
    Node->FDataGroupFooter = Footers[size_t(I)];
    Node->FFooterValueStart = Start;
    Node->FFooterValueCount = Footers[size_t(I)]->ColumnItems()->Count();
    Start += Node->FFooterValueCount;
  }
  Owner()->FTotals.PlaceFooterValues(this, Start);
}

void TGroupDataTreeNodeEh::UpdateRowHeight() {
  TCustomDBGridEh* Grid = Owner()->DBGrid();
  // Without a grid nothing can be measured; the height becomes 0 and counts as up to date.
  if (!Grid) {
    SetRowHeight(0);
    return;
  }
  if (FGroupDataTreeNodeType != dntDataSetRecordEh) {
    SetRowHeight(Grid->CalcGroupNodeRowHeight(this));
    return;
  }
  // The grid measures whichever row the table is reading, so this record's row is entered for the
  // length of the call.
  const TInstantReadScopeEh Read(Owner()->MemTable(), FDataSetRecordViewNo);
  SetRowHeight(Grid->CalcRecordRowHeight());
}

Integer TGroupDataTreeNodeEh::RowHeight() {
  // records of one height keep none of their own: every such record row
  // takes the grid's current one
  if (FGroupDataTreeNodeType == dntDataSetRecordEh)
    if (TCustomDBGridEh* Grid = Owner()->DBGrid(); Grid && !Grid->RecordRowHeightsVary())
      return Grid->CalcRecordRowHeight();
  // Heights are measured here, on first reading after a change, and kept until the next one.
  if (RowHeightNeedUpdate()) UpdateRowHeight();
  return FRowHeight;
}

void TGroupDataTreeNodeEh::SetRowHeight(Integer Value) {
  FRowHeight = Value;
  FRowHeightNeedUpdate = false;
  // A footer notes which change count of its parent it was measured at. Raising the parent's count
  // is then enough to make all its footers out of date, without visiting them.
  if (FGroupDataTreeNodeType == dntDataGroupFooterEh && Parent()) FMeasuredValuesChange = Parent()->FFooterValuesChange;
}

bool TGroupDataTreeNodeEh::RowHeightNeedUpdate() const {
  // A footer measured at count 4 reports true once its parent stands at 5, even though its own
  // flag is clear.
  return FRowHeightNeedUpdate || (FGroupDataTreeNodeType == dntDataGroupFooterEh && Parent() &&
                                  FMeasuredValuesChange != Parent()->FFooterValuesChange);
}

bool TGroupDataTreeNodeEh::RecordNodeLastInGroup() const {
  // Count() leaves out footers, so the last record is recognised even when footer rows follow it
  // in the item list.
  return FGroupDataTreeNodeType == dntDataSetRecordEh && Parent() && Index() == Parent()->Count() - 1;
}

bool TGroupDataTreeNodeEh::CanAppendDataRec() {
  TGridDataGroupLevelEh* Level = nullptr;
  // A record can be appended from a group's own row or from its first footer, whose index equals
  // the parent's Count(). Later footers leave Level null and give false.
  if (FGroupDataTreeNodeType == dntDataGroupEh)
    Level = FDataGroupLevel;
  else if (FGroupDataTreeNodeType == dntDataGroupFooterEh && Parent() && Index() == Parent()->Count())
    Level = Parent()->FDataGroupLevel;
  TGridDataGroupsEh* Groups = Owner()->GridDataGroups();
  const Integer L = Groups->ActiveGroupLevelsCount();
  // Only the lowest active level holds records, so with 2 levels only the one at index 1
  // qualifies. Testing L first keeps the index from becoming -1.
  return Level && L > 0 && Groups->GetActiveGroupLevels(L - 1) == Level;
}

void TGroupDataTreeNodeEh::AppendDataRec(IMemTableEh* AIntMemTable, TDataSet* ADataSet) {
  // An empty group, or one that holds groups, has no record whose key could be copied.
  if (Count() == 0 || GetDataItem(0)->FGroupDataTreeNodeType != dntDataSetRecordEh) return;
  TGroupDataTreeNodeEh* Last = GetDataItem(Count() - 1);
  TGridDataGroupsEh* Groups = Owner()->GridDataGroups();
  // The new record takes the group values of the group's last one. The position stands behind
  // them, at index 2 for two levels, and is replaced so that the record sorts to the group's end.
  Variant Key = Groups->GetKeyValueForViewRecNo(Last->FDataSetRecordViewNo);
  VarArrayPut(Key, Variant(AppendedRecordPositionKey), Groups->ActiveGroupLevelsCount());
  // Stored before the dataset is touched, because RecordInserted takes the key from here when it
  // handles the new row.
  Groups->SetInsertingKeyValue(Key);
  // When the group's last record is also the last of the view, such as row 9 of 10, there is no
  // following row to insert before.
  if (Last->FDataSetRecordViewNo + 1 == AIntMemTable->InstantReadRowCount()) {
    ADataSet->Append();
    return;
  }
  TBookmark Bookmark;
  {
    // The bookmark is fetched while the table reads the last record's row; the scope closes before
    // the dataset itself is moved.
    const TInstantReadScopeEh Read(AIntMemTable, Last->FDataSetRecordViewNo);
    Bookmark = ADataSet->Bookmark();
  }
  ADataSet->GotoBookmark(Bookmark);
  // Insert opens the new record ahead of the current one, so the dataset first steps past the
  // group's last record.
  ADataSet->Next();
  ADataSet->Insert();
}

void TGroupDataTreeNodeEh::countSelected(Integer& Selected, Integer& Total) {
  TCustomDBGridEh* Grid = Owner()->DBGrid();
  // Adds to the caller's counters, going down through groups at any depth. Without a grid the
  // records still count towards Total but none as selected.
  for (Integer I = 0; I < Count(); ++I) {
    TGroupDataTreeNodeEh* Child = GetDataItem(I);
    if (Child->FGroupDataTreeNodeType == dntDataGroupEh) {
      Child->countSelected(Selected, Total);
      continue;
    }
    if (Child->FGroupDataTreeNodeType != dntDataSetRecordEh) continue;
    ++Total;
    // CurrentRowSelected answers for the table's current row, so each record's row is entered
    // before asking.
    const TInstantReadScopeEh Read(Owner()->MemTable(), Child->FDataSetRecordViewNo);
    if (Grid && Grid->Bookmarks()->CurrentRowSelected()) ++Selected;
  }
}

TCheckBoxState TGroupDataTreeNodeEh::ChildSelectionState() {
  Integer Selected = 0;
  Integer Total = 0;
  countSelected(Selected, Total);
  // Tested first so that a group without records, 0 of 0, is unchecked instead of checked. Of 3
  // records, 3 selected give checked and 2 give grayed.
  if (Selected == 0) return cbUnchecked;
  return Selected == Total ? cbChecked : cbGrayed;
}

void TGroupDataTreeNodeEh::SortData(const TCompareNodesEh& Compare, TObject* ParamSort, bool ARecurse) {
  // Only the children are collected and written back to the same places, so the footers behind
  // them are not moved.
  std::vector<TGroupDataTreeNodeEh*> Data;
  for (Integer I = 0; I < Count(); ++I) Data.push_back(GetDataItem(I));
  // a merge sort: a comparison that cannot order two keys never runs it
  // outside the list
  std::stable_sort(Data.begin(), Data.end(), [&](TGroupDataTreeNodeEh* A, TGroupDataTreeNodeEh* B) {
    return Compare(A, B, ParamSort) < 0;
  });
  // The stored indexes must follow the new order, since sibling steps and the position tests for
  // footers and last records rely on them.
  for (Integer I = 0; I < Integer(Data.size()); ++I) {
    FItems.SetItems(I, Data[size_t(I)]);
    Data[size_t(I)]->FIndex = I;
    Data[size_t(I)]->FVisibleIndex = I;
  }
  VisibleItemsObsolete();
  if (ARecurse)
    for (TGroupDataTreeNodeEh* Child : Data) Child->SortData(Compare, ParamSort, ARecurse);
}

void TGroupDataTreeNodeEh::shiftViewNo(Integer Delta) {
  // A record holds its row number in three places, and all must agree or later searches misplace
  // its neighbours: shifting row 7 by +1 gives number 8, key value 8 and a full key ending in 8. A
  // group holds only the number of one of its records.
  FDataSetRecordViewNo += Delta;
  if (FGroupDataTreeNodeType != dntDataSetRecordEh) return;
  FKeyValue = Variant(FDataSetRecordViewNo);
  if (VarIsArray(FFullKey)) VarArrayPut(FFullKey, Variant(FDataSetRecordViewNo), VarArrayHighBound(FFullKey, 1));
}

// ---------------------------------------------------------------------------
// TGridGroupDataTreeEh

TGridGroupDataTreeEh::TGridGroupDataTreeEh(TGridDataGroupsEh* AGridDataGroups, TClass ItemClass)
    : TTreeListEh(ItemClass), FGridDataGroups(AGridDataGroups) {}

TGridGroupDataTreeEh::~TGridGroupDataTreeEh() { FFlatVisibleList.Clear(); }

IMemTableEh* TGridGroupDataTreeEh::MemTable() const { return FGridDataGroups->MemTable(); }

TCustomDBGridEh* TGridGroupDataTreeEh::DBGrid() const {
  // Null when the groups belong to no control or to one that is not a data grid; the callers test
  // for it.
  return dynamic_cast<TCustomDBGridEh*>(FGridDataGroups->GridControl());
}

void TGridGroupDataTreeEh::updateGridRowCount() {
  if (TCustomDBGridEh* Grid = DBGrid()) Grid->UpdateRowCount();
}

void TGridGroupDataTreeEh::initRecordNode(TGroupDataTreeNodeEh* Node, Integer ViewNo, const Variant& Key) {
  // Node must already be attached, because the look-up stores its parent as the record's group.
  // The entry is expected to be empty at this moment.
  setRecordNodeEntry(ViewNo, nullptr, Node);
  Node->FDataGroupLevel = nullptr;
  Node->FGroupDataTreeNodeType = dntDataSetRecordEh;
  Node->FDataSetRecordViewNo = ViewNo;
  Node->FFullKey = Key;
  // Records are ordered within their group by view row, so the row number serves as their key
  // value.
  Node->FKeyValue = Variant(ViewNo);
  Node->RowDataChanged();
}

// ---- building

void TGridGroupDataTreeEh::addRecordsOfView(IMemTableEh* Table) {
  const Integer L = FGridDataGroups->ActiveGroupLevelsCount();
  const Integer Rows = Table->InstantReadRowCount();
  for (Integer I = 0; I < Rows; ++I) {
    const TInstantReadScopeEh Read(Table, I);
    // The key has L + 1 elements: for two levels, row 4 with group values A and B gives {A, B, 4}.
    // With no active level it is just {4}, and the records hang directly under the root.
    Variant Key = VarArrayCreate({0, L}, varVariant);
    for (Integer K = 0; K < L; ++K) VarArrayPut(Key, FGridDataGroups->GetActiveGroupLevels(K)->GetKeyValue(), K);
    VarArrayPut(Key, Variant(I), L);
    initRecordNode(AddRecordNodeForKey(Key, I), I, Key);
  }
}

void TGridGroupDataTreeEh::RebuildDataTree(IMemTableEh* AIntMemTable) {
  {
    BeginUpdate();
    const TScopeExit Done([this] { EndUpdate(); });
    // Dropped before Clear, as its entries point at nodes about to be deleted. While it is
    // invalid, adding records costs no upkeep of the look-up.
    FRecordNodesValid = false;
    Clear();
    // the root's footer nodes went with Clear: make them again
    Root()->FFooterItemCount = 0;
    // The zeroed count matters: with a stale count of 2 and two footers wanted, SetFooterItemCount
    // would add none.
    Root()->ResetFooters();
    if (AIntMemTable) addRecordsOfView(AIntMemTable);
  }
  // Built after the update has ended and all nodes are in place, so the flat list is made once for
  // the whole load.
  RebuildFlatVisibleList();
  markRowHeightsOutOfDate(/*Records=*/true);
}

void TGridGroupDataTreeEh::RebuildDataTreeEx(IMemTableEh* AIntMemTable) {
  {
    BeginUpdate();
    const TScopeExit Done([this] { EndUpdate(); });
    // Unlike RebuildDataTree, this keeps the group nodes and with them their expanded state. The
    // order matters: records go, the view's records are placed into the kept groups, and only then
    // are the groups that received none removed.
    DeleteRecordNodes();
    if (AIntMemTable) addRecordsOfView(AIntMemTable);
    DeleteEmptyNodes();
  }
  RecalculateFootersValues();
  RebuildFlatVisibleList();
  markRowHeightsOutOfDate(/*Records=*/true);
}

bool TGridGroupDataTreeEh::datasetInserting() const {
  TCustomDBGridEh* Grid = DBGrid();
  TDataSource* Source = Grid ? Grid->DataSource() : nullptr;
  return Source && Source->DataSet() && Source->DataSet()->State() == dsInsert;
}

void TGridGroupDataTreeEh::RecordInserted(Integer RecNum) {
  // Makes room first: for an insert at 5 the old rows 5 and 6 become 6 and 7. Otherwise two
  // records would carry the same number while the new one is placed.
  shiftViewNumbers(RecNum, +1);
  IMemTableEh* Table = MemTable();
  TGroupDataTreeNodeEh* Node = nullptr;
  bool UserInsert = false;
  {
    const TInstantReadScopeEh Read(Table, RecNum);
    Variant Key = FGridDataGroups->GetKeyValueForViewRecNo(RecNum);
    // A row counts as entered by the user only when the dataset is in insert state and this is the
    // table's current row; other rows arriving meanwhile are placed by their own values.
    UserInsert = Table && datasetInserting() && RecNum == Table->GetInstantReadCurRow();
    if (UserInsert) {
      // Writes the waiting group values into the new record's fields and must run before the key
      // is cleared below. That clearing keeps the next insert from landing in the same group by
      // mistake.
      SetDataSetkeyValue();
      if (!VarIsEmpty(FGridDataGroups->InsertingKeyValue())) Key = FGridDataGroups->InsertingKeyValue();
      FGridDataGroups->SetInsertingKeyValue(Unassigned());
    }
    // Still inside the read scope, since a group made on the way asks its level for its display
    // text.
    Node = AddRecordNodeForKey(Key, RecNum);
    initRecordNode(Node, RecNum, Key);
  }
  // Groups are opened only for the user's own record, so that the row being typed is in view;
  // other inserts leave collapsed groups closed.
  if (UserInsert) ExpandNodePathToView(Node);
  RebuildFlatVisibleList();
  FTotals.Retotal(groupsAbove(Node));
  updateGridRowCount();
}

// A record's change touches only the groups above it, where it was and
// where it is: their footers are totalled again.  That is cheap whatever
// changed, as a group merges its children's totals and only the lowest
// groups read records.
void TGridGroupDataTreeEh::RecordChanged(Integer RecNum) {
  TGroupDataTreeNodeEh* Node = GetNodeByRecordViewNo(RecNum);
  // the table announces changes only of rows it announced before; a row the
  // tree never saw is left to the next whole-view rebuild
  if (!Node) return;
  const Variant NewKey = FGridDataGroups->GetKeyValueForViewRecNo(RecNum);
  // The comparison includes the position. A record appended with {A, 2147483647} therefore differs
  // from its real key {A, 7} at its first change and moves to its proper place, even if its group
  // value is the same.
  if (CompareVariantsEh(NewKey, Node->FullKey()) != vrEqual) {
    // Gathered while the record still hangs in its old group; the move below may delete that
    // group, and such groups must not be totalled.
    const std::vector<TGroupDataTreeNodeEh*> Left = groupsStayingWithout(Node);
    // The move reads the new key from the node, then deletes the node. From there on only Moved
    // may be used.
    Node->SetFullKey(NewKey);
    TGroupDataTreeNodeEh* Moved = UpdateRecordNodePosInTree(Node);
    const std::vector<TGroupDataTreeNodeEh*> Joined = groupsAbove(Moved);
    std::vector<TGroupDataTreeNodeEh*> Touched = Left;
    // Groups above both places, the root at least, stand in this list twice.
    Touched.insert(Touched.end(), Joined.begin(), Joined.end());
    RebuildFlatVisibleList();
    FTotals.Retotal(Touched);
    updateGridRowCount();
    return;
  }
  const std::vector<TGroupDataTreeNodeEh*> Touched = groupsAbove(Node);
  // With the key unchanged no node moves, so the flat list and the row count stand; only totals
  // and heights can differ.
  FTotals.Retotal(Touched);
  // flat rows are the grid's data rows only while it shows the tree
  TCustomDBGridEh* Grid = DBGrid();
  if (!Grid || !Grid->IsGroupingWorks()) return;
  const auto updateRow = [this, Grid](TGroupDataTreeNodeEh* Shown) {
    // A row inside a collapsed group or a footer that is not shown has no flat index and is passed
    // over.
    if (const Integer Row = IndexOfVisibleNode(Shown); Row >= 0) Grid->UpdateDataRowHeight(Row);
  };
  updateRow(Node);
  for (TGroupDataTreeNodeEh* Group : Touched)
    for (Integer F = 0; F < Group->FooterItemCount(); ++F) updateRow(Group->GetFooterItem(F));
}

void TGridGroupDataTreeEh::RecordDeleted(Integer RecNum) {
  // The root alone is totalled when the tree has no node for the deleted row.
  std::vector<TGroupDataTreeNodeEh*> Touched{Root()};
  if (TGroupDataTreeNodeEh* Node = GetNodeByRecordViewNo(RecNum)) {
    // Must come before the deletion, as it judges by groups that still contain the record.
    Touched = groupsStayingWithout(Node);
    DeleteRecordNode(Node);
  }
  // Closes the gap after the node is gone: with row 5 deleted, rows 6 and 7 become 5 and 6.
  shiftViewNumbers(RecNum + 1, -1);
  RebuildFlatVisibleList();
  FTotals.Retotal(Touched);
  updateGridRowCount();
}

std::vector<TGroupDataTreeNodeEh*> TGridGroupDataTreeEh::groupsAbove(TGroupDataTreeNodeEh* Node) {
  std::vector<TGroupDataTreeNodeEh*> Groups;
  // Lists the groups from the nearest one up to and including the root.
  for (TGroupDataTreeNodeEh* P = Node->Parent(); P; P = P->Parent()) Groups.push_back(P);
  return Groups;
}

// As DeleteRecordNode decides: the groups left without records go with the
// record, the ones above stay.
std::vector<TGroupDataTreeNodeEh*> TGridGroupDataTreeEh::groupsStayingWithout(TGroupDataTreeNodeEh* Node) {
  TGroupDataTreeNodeEh* P = Node->Parent();
  const Integer L = FGridDataGroups->ActiveGroupLevelsCount();
  // A count of 1 means that the record, or the branch leading to it, is the group's only child. If
  // C holds just this record, B just C, and A two groups, then C and B are skipped and A and the
  // root are returned.
  for (Integer I = 0; I < L && P && P != Root() && P->Count() == 1; ++I) P = P->Parent();
  std::vector<TGroupDataTreeNodeEh*> Groups;
  for (; P; P = P->Parent()) Groups.push_back(P);
  return Groups;
}

void TGridGroupDataTreeEh::shiftViewNumbers(Integer From, Integer Delta) {
  // Every later entry of the look-up changes its place, so it is made again when next asked for.
  // Groups waiting with number -1 lie below any valid From and are not shifted.
  FRecordNodesValid = false;
  for (TGroupDataTreeNodeEh* N = GetFirst(); N; N = GetNext(N))
    if (N->FDataSetRecordViewNo >= From) N->shiftViewNo(Delta);
}

// ---- footers

void TGridGroupDataTreeEh::RecalculateFootersValues() {
  if (!FTotals.AnyFooters()) return;
  FTotals.TotalAll();
  // the totalling marked every group and footer row for measuring again
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::RebuildFooters() {
  for (TGroupDataTreeNodeEh* N = GetFirst(); N; N = GetNext(N))
    if (N->NodeType() == dntDataGroupEh) N->ResetFooters();
  Root()->ResetFooters();
  // Without active grouping the footer nodes are brought up to date but nothing is totalled or
  // shown.
  if (!FGridDataGroups->Active()) return;
  RecalculateFootersValues();
  markRowHeightsOutOfDate(/*Records=*/false);
  // Needed even after RecalculateFootersValues, which returns early when no footers are left while
  // their old rows must still leave the list.
  RebuildFlatVisibleList();
}

// Groups hold either groups or records, and only the groups above the
// lowest level hold groups: the walk never enters the records, the bulk of
// the tree, nor reads one to tell a lowest group.  A tree not yet made again
// for changed levels may hold groups deeper than the active levels: a walk
// that must meet them all looks at every group's children.
void TGridGroupDataTreeEh::forEachGroup(const std::function<void(TGroupDataTreeNodeEh*)>& Action, bool AnyDepth) {
  const Integer Lowest = AnyDepth ? std::numeric_limits<Integer>::max() : FGridDataGroups->ActiveGroupLevelsCount();
  // A stack takes the place of recursion. Children are pushed last to first, so they come off in
  // order, and a group is handled before its children. As those are already pending by then,
  // Action must not delete groups. With 2 active levels the root is level 0 and nothing below
  // level 2 is pushed.
  std::vector<TGroupDataTreeNodeEh*> Pending{Root()};
  while (!Pending.empty()) {
    TGroupDataTreeNodeEh* Group = Pending.back();
    Pending.pop_back();
    // the children are not read until their turn: the nodes lie apart, and
    // asked for all at once they load side by side.  The 4 lines (a node's
    // first 256 bytes): grouptree_bench's five footers, medians of 15 and 20
    // interleaved runs on a pinned core, 6.06 and 9.16 ms with them, 6.65
    // and 10.42 ms without (9% and 14% slower, paired by round).
    if (Group->Level() < Lowest && !holdsRecords(Group))
      for (Integer I = Group->Count() - 1; I >= 0; --I) {
        TGroupDataTreeNodeEh* Child = Group->GetDataItem(I);
        for (size_t Line = 0; Line < 4; ++Line) __builtin_prefetch(reinterpret_cast<const char*>(Child) + 64 * Line);
        Pending.push_back(Child);
      }
    Action(Group);
  }
}

void TGridGroupDataTreeEh::forEachFooterNode(const std::function<void(TGroupDataTreeNodeEh*)>& Action) {
  forEachGroup([&Action](TGroupDataTreeNodeEh* Group) {
    // The root's footers are visited too. Footer nodes not yet tied to a footer definition are
    // passed over.
    for (Integer F = 0; F < Group->FooterItemCount(); ++F)
      if (Group->GetFooterItem(F)->DataGroupFooter()) Action(Group->GetFooterItem(F));
  });
}

bool TGridGroupDataTreeEh::holdsRecords(TGroupDataTreeNodeEh* Group) {
  // The first child tells the kind of all, as groups and records are not mixed under one parent.
  // An empty group counts as holding records, because there is nothing to descend into.
  return Group->Count() == 0 || Group->GetDataItem(0)->NodeType() == dntDataSetRecordEh;
}

// ---- the flat list

bool TGridGroupDataTreeEh::isFlatRow(TGroupDataTreeNodeEh* Node) const {
  if (Node->NodeType() != dntDataGroupFooterEh) return true;
  TGroupDataTreeNodeEh* Parent = Node->Parent();
  // Footers under the root are nodes of the tree but not rows of this list.
  if (Parent == Root()) return false;
  if (!Node->DataGroupFooter() || !Node->DataGroupFooter()->Visible()) return false;
  TGridDataGroupLevelEh* Level = Parent->DataGroupLevel();
  // When the level shows its footer within the group's own row, the first footer, whose index
  // equals the parent's Count(), gets no row of its own. Further footers still do.
  return !(Level && Level->FooterInGroupRow() && Node->Index() == Parent->Count());
}

void TGridGroupDataTreeEh::RebuildFlatVisibleList() {
  // The list holds plain pointers to nodes, so after nodes are deleted it must be rebuilt before
  // the grid reads it. The grid is told last, when the new count is complete.
  FFlatVisibleList.Clear();
  for (TBaseTreeNodeEh* N = GetFirstVisible(); N; N = GetNextVisible(N, /*ConsiderCollapsed=*/true))
    if (isFlatRow(node(N))) FFlatVisibleList.Add(N);
  updateGridRowCount();
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetFlatVisibleItem(Integer Index) const {
  return node(static_cast<TBaseTreeNodeEh*>(FFlatVisibleList.Items(Index)));
}

Integer TGridGroupDataTreeEh::IndexOfVisibleRecordViewNo(Integer RecordViewNo) const {
  // Goes from the top and takes the first row with this number. Group nodes carry a record's
  // number as well, so the answer can be a group's row.
  for (Integer I = 0; I < FlatVisibleCount(); ++I)
    if (GetFlatVisibleItem(I)->DataSetRecordViewNo() == RecordViewNo) return I;
  return -1;
}

// A look-up table kept in step where one record node comes or goes; any
// other change makes it again on the next look-up.
void TGridGroupDataTreeEh::setRecordNodeEntry(Integer ViewNo, TGroupDataTreeNodeEh* Old, TGroupDataTreeNodeEh* New) {
  if (!FRecordNodesValid) return;
  // Old is what the entry should hold now. On a mismatch, or a number past the end such as 10 in a
  // table of 10 entries, the look-up is dropped instead of patched.
  if (ViewNo < 0 || size_t(ViewNo) >= FRecordNodes.size() || FRecordNodes[size_t(ViewNo)] != Old) {
    FRecordNodesValid = false;
    return;
  }
  FRecordNodes[size_t(ViewNo)] = New;
  // A deletion leaves an empty entry. When a record is moved, it is removed and added under the
  // same number, so the entry is emptied, then filled, and the look-up stays valid.
  FRecordGroups[size_t(ViewNo)] = New ? New->Parent() : nullptr;
}

std::vector<TGroupDataTreeNodeEh*> TGridGroupDataTreeEh::recordNodesOfWalk() {
  std::vector<TGroupDataTreeNodeEh*> Nodes;
  for (TGroupDataTreeNodeEh* N = GetFirst(); N; N = GetNext(N)) {
    if (N->NodeType() != dntDataSetRecordEh || N->DataSetRecordViewNo() < 0) continue;
    const size_t ViewNo = size_t(N->DataSetRecordViewNo());
    // The table grows to the highest number found and leaves gaps empty: numbers 0 and 3 give 4
    // entries with 1 and 2 null. If two records share a number, the first in tree order is kept.
    if (ViewNo >= Nodes.size()) Nodes.resize(ViewNo + 1, nullptr);
    if (!Nodes[ViewNo]) Nodes[ViewNo] = N;
  }
  return Nodes;
}

void TGridGroupDataTreeEh::makeRecordNodesValid() {
  if (FRecordNodesValid) return;
  FRecordNodes = recordNodesOfWalk();
  FRecordGroups = groupsOf(FRecordNodes);
  FRecordNodesValid = true;
}

const std::vector<TGroupDataTreeNodeEh*>& TGridGroupDataTreeEh::recordGroups() {
  // The reference shows the look-up of this moment; it should not be kept over a change to the
  // tree.
  makeRecordNodesValid();
  return FRecordGroups;
}

std::vector<TGroupDataTreeNodeEh*> TGridGroupDataTreeEh::groupsOf(const std::vector<TGroupDataTreeNodeEh*>& Records) {
  // Same length and index as Records, so one view number finds both a record and its group.
  std::vector<TGroupDataTreeNodeEh*> Groups(Records.size(), nullptr);
  for (size_t ViewNo = 0; ViewNo < Records.size(); ++ViewNo)
    if (Records[ViewNo]) Groups[ViewNo] = Records[ViewNo]->Parent();
  return Groups;
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetNodeByRecordViewNo(Integer RecordViewNo) {
  // The first call after a larger change walks the whole tree; the following ones only index.
  // Negative numbers, numbers past the end and empty entries give null.
  makeRecordNodesValid();
  if (RecordViewNo < 0 || size_t(RecordViewNo) >= FRecordNodes.size()) return nullptr;
  return FRecordNodes[size_t(RecordViewNo)];
}

// ---- sorting

Integer TGridGroupDataTreeEh::compareNodes(TBaseTreeNodeEh* Node1, TBaseTreeNodeEh* Node2, TObject*) {
  TGroupDataTreeNodeEh* A = node(Node1);
  TGroupDataTreeNodeEh* B = node(Node2);
  // Anything but groups compares equal, and the stable sort then leaves it in its order.
  if (A->NodeType() != dntDataGroupEh) return 0;
  // A keyless group against a keyed one gives 1 - 0 = 1 and sorts after it; two keyless ones give
  // 0. The sort order is left out of this, so keyless groups stay last in descending order too.
  if (isKeyless(A->KeyValue()) || isKeyless(B->KeyValue()))
    return Integer(isKeyless(A->KeyValue())) - Integer(isKeyless(B->KeyValue()));
  return sortsRelative(A->KeyValue(), B->KeyValue(), FResortOrder);
}

void TGridGroupDataTreeEh::ResortLevel(Integer LevelIndex, TSortOrderEh SortOrder) {
  // compareNodes takes the order from this field, so it must be set before any sort starts.
  FResortOrder = SortOrder;
  const TCompareNodesEh Compare(this, &TGridGroupDataTreeEh::compareNodes);
  // LevelIndex counts from 0 while the root is tree level 0, so the groups of level index 1 are
  // sorted as the children of the nodes at tree level 1. Records keep their parents and numbers,
  // and the look-up stays valid.
  if (LevelIndex == 0) {
    Root()->SortData(Compare, nullptr, /*ARecurse=*/false);
  } else {
    BeginUpdate();
    const TScopeExit Done([this] { EndUpdate(); });
    for (TGroupDataTreeNodeEh* N = GetFirstNodeAtLevel(LevelIndex); N; N = GetNextNodeAtLevel(N, LevelIndex))
      if (N->NodeType() == dntDataGroupEh) N->SortData(Compare, nullptr, /*ARecurse=*/false);
  }
  RebuildFlatVisibleList();
}

// ---- deleting

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::nextOutside(TGroupDataTreeNodeEh* Node) {
  // Climbs until a node or one of its ancestors has a next sibling, which is the first node after
  // the whole subtree; null at the tree's end. Asked before deleting Node, it gives a place to go
  // on from.
  for (TBaseTreeNodeEh* N = Node; N && N != FRoot; N = N->Parent())
    if (TBaseTreeNodeEh* Sibling = GetNextSibling(N)) return node(Sibling);
  return nullptr;
}

void TGridGroupDataTreeEh::DeleteRecordNodes() {
  FRecordNodesValid = false;
  // Goes backwards and fetches the previous node before deleting, so the walk never stands on a
  // freed node.
  for (TGroupDataTreeNodeEh* N = node(GetLast()); N;) {
    TGroupDataTreeNodeEh* Previous = GetPrevious(N);
    if (N->NodeType() == dntDataSetRecordEh) DeleteNode(N, /*ReIndex=*/true);
    N = Previous;
  }
  const Integer L = FGridDataGroups->ActiveGroupLevelsCount();
  for (TGroupDataTreeNodeEh* N = GetFirst(); N;) {
    // -1 marks a group as waiting: the next record placed into it lends it its row number.
    N->FDataSetRecordViewNo = -1;
    // An empty group is stale when its level is no longer active or has become a different one.
    // With 2 levels left, a group at tree level 3 goes; testing that first also keeps the level
    // index in range.
    const bool Stale = N->NodeType() == dntDataGroupEh && N->Count() == 0 &&
                       (N->Level() > L || N->DataGroupLevel() != FGridDataGroups->GetActiveGroupLevels(N->Level() - 1));
    if (!Stale) {
      N = GetNext(N);
      continue;
    }
    TGroupDataTreeNodeEh* Next = nextOutside(N);
    DeleteNode(N, /*ReIndex=*/true);
    N = Next;
  }
  // Inside an update the caller rebuilds the list once at its end.
  if (FUpdateCount == 0) RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::DeleteEmptyNodes() {
  FRecordNodesValid = false;
  for (TGroupDataTreeNodeEh* N = GetFirst(); N;) {
    if (N->NodeType() != dntDataGroupEh || N->Count() > 0) {
      N = GetNext(N);
      continue;
    }
    TGroupDataTreeNodeEh* Previous = GetPrevious(N);
    DeleteNode(N, /*ReIndex=*/true);
    // Steps back after a deletion because the parent may now be empty too: with A over B over an
    // empty C, deleting C leads to B and then to A. If the node was the first of the tree, the
    // walk starts anew.
    N = Previous ? Previous : GetFirst();
  }
  if (FUpdateCount == 0) RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::DeleteRecordNodesUpToLevel(Integer Level) {
  FRecordNodesValid = false;
  for (TGroupDataTreeNodeEh* N = GetFirstNodeAtLevel(Level); N;) {
    // the next node at the level lies outside N's subtree
    TGroupDataTreeNodeEh* Next = GetNextNodeAtLevel(N, Level);
    // Takes the groups of this level with everything below them; the groups above stay, even if
    // left empty.
    if (N->NodeType() == dntDataGroupEh) DeleteNode(N, /*ReIndex=*/true);
    N = Next;
  }
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::DeleteRecordNode(TGroupDataTreeNodeEh* RecNode) {
  // Done before the deletion, as it needs the node's number and compares its pointer with the
  // entry.
  setRecordNodeEntry(RecNode->DataSetRecordViewNo(), RecNode, nullptr);
  TGroupDataTreeNodeEh* Parent = RecNode->Parent();
  DeleteNode(RecNode, /*ReIndex=*/true);
  const Integer L = FGridDataGroups->ActiveGroupLevelsCount();
  // Removes the groups this record leaves empty, from the lowest upwards, and stops at the first
  // that still has a child or at the root.
  for (Integer I = 0; I < L && Parent && Parent != Root() && Parent->Count() == 0; ++I) {
    TGroupDataTreeNodeEh* Up = Parent->Parent();
    DeleteNode(Parent, /*ReIndex=*/true);
    Parent = Up;
  }
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::UpdateRecordNodePosInTree(TGroupDataTreeNodeEh* RecNode) {
  // Key and number are copied because the node is deleted next. The caller must go on with the
  // returned node.
  const Variant Key = RecNode->FullKey();
  const Integer ViewNo = RecNode->DataSetRecordViewNo();
  DeleteRecordNode(RecNode);
  const TInstantReadScopeEh Read(MemTable(), ViewNo);
  TGroupDataTreeNodeEh* Node = AddRecordNodeForKey(Key, ViewNo);
  initRecordNode(Node, ViewNo, Key);
  return Node;
}

void TGridGroupDataTreeEh::SetDataSetkeyValue() {
  const Variant& Key = FGridDataGroups->InsertingKeyValue();
  if (VarIsEmpty(Key)) return;
  // Only the group values are written; the position behind them has no field. A level without a
  // column or field is skipped.
  for (Integer K = 0; K < FGridDataGroups->ActiveGroupLevelsCount(); ++K) {
    TAxisBarEh* Column = FGridDataGroups->GetActiveGroupLevels(K)->Column();
    if (TField* Field = Column ? Column->Field() : nullptr) Field->SetValue(VarArrayGet(Key, K));
  }
}

// ---- placing

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::AddChildDataNode(const String& Text, TGroupDataTreeNodeEh* Parent,
                                                             TObject* Data) {
  // A plain append would land behind the footers. With 3 records and 1 footer the new node is
  // inserted before item 3, and the footer moves to index 4.
  if (Parent->FooterItemCount() == 0 || Parent->FullItemCount() == 0) return node(AddChild(Text, Parent, Data));
  TGroupDataTreeNodeEh* Node = node(NewNode(Text, Data));
  AddNode(Node, Parent->GetDataItem(Parent->Count()), naInsertEh, /*ReIndex=*/true);
  return Node;
}

void TGridGroupDataTreeEh::AddDataNode(TGroupDataTreeNodeEh* Node, TGroupDataTreeNodeEh* Destination,
                                       TNodeAttachModeEh Mode, bool ReIndex) {
  // The two modes that would append, under Destination or beside it, become an insert before the
  // first footer. naInsertEh already names an exact place and passes unchanged.
  if (Mode == naAddChildEh && Destination->FooterItemCount() > 0) {
    AddNode(Node, Destination->GetDataItem(Destination->Count()), naInsertEh, ReIndex);
    return;
  }
  TGroupDataTreeNodeEh* Parent = Destination->Parent();
  if (Mode == naAddEh && Parent && Parent->FooterItemCount() > 0) {
    AddNode(Node, Parent->GetDataItem(Parent->Count()), naInsertEh, ReIndex);
    return;
  }
  AddNode(Node, Destination, Mode, ReIndex);
}

// Finds where Key1 belongs among the children, which must be sorted in SortOrder with a keyless
// group last. The mode tells how to read the result: naAddChildEh means the returned node has this
// key, naInsertEh to insert before it, naAddEh to add after it. Null comes only for a parent
// without children.
TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetNodeToInsertForKey1(TGroupDataTreeNodeEh* ParentNode,
                                                                   const Variant& Key1, TSortOrderEh SortOrder,
                                                                   TNodeAttachModeEh& InsertMode) {
  Integer N = ParentNode->Count();
  if (N == 0) {
    InsertMode = naAddChildEh;
    return nullptr;
  }
  TGroupDataTreeNodeEh* Tail = ParentNode->GetDataItem(N - 1);
  const bool KeylessTail = Tail->NodeType() == dntDataGroupEh && isKeyless(Tail->KeyValue());
  if (isKeyless(Key1)) {
    InsertMode = KeylessTail ? naAddChildEh : naAddEh;
    return Tail;
  }
  // The keyless group is set aside so that the search sees only comparable keys. If it was the
  // only child, the new node goes before it.
  if (KeylessTail && --N == 0) {
    InsertMode = naInsertEh;
    return Tail;
  }
  TGroupDataTreeNodeEh* First = ParentNode->GetDataItem(0);
  if (sortsRelative(First->KeyValue(), Key1, SortOrder) > 0) {
    InsertMode = naInsertEh;
    return First;
  }
  TGroupDataTreeNodeEh* Last = ParentNode->GetDataItem(N - 1);
  if (sortsRelative(Last->KeyValue(), Key1, SortOrder) < 0) {
    // Past the last key the new node still has to stay ahead of the keyless group, if there is
    // one.
    InsertMode = KeylessTail ? naInsertEh : naAddEh;
    return KeylessTail ? Tail : Last;
  }
  // Seeking 25 among 10, 20, 30, 40: Mid is 1 (20, too small), then 2 (30, too large), then 1
  // again. Next is then also 1, the search ends, and the node goes before item 2.
  Integer Lo = 0;
  Integer Hi = N - 1;
  Integer Mid = Hi / 2;
  for (;;) {
    TGroupDataTreeNodeEh* Probe = ParentNode->GetDataItem(Mid);
    const int Relation = sortsRelative(Probe->KeyValue(), Key1, SortOrder);
    if (Relation == 0) {
      InsertMode = naAddChildEh;
      return Probe;
    }
    if (Relation > 0)
      Hi = Mid;
    else
      Lo = Mid;
    const Integer Next = (Hi + Lo) / 2;
    if (Next == Mid) {
      TGroupDataTreeNodeEh* Result = ParentNode->GetDataItem(Mid + 1);
      // The last child can be reached here without having been probed. Seeking 40 in 10, 20, 30,
      // 40 ends with Mid at 2, and only this comparison finds that item 3 has the key.
      InsertMode = CompareVariantsEh(Result->KeyValue(), Key1) == vrEqual ? naAddChildEh : naInsertEh;
      return Result;
    }
    Mid = Next;
  }
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::AddRecordNodeForKey(const Variant& AKey, Integer RecViewNo) {
  TGroupDataTreeNodeEh* Parent = Root();
  TNodeAttachModeEh Mode = naAddChildEh;
  TGroupDataTreeNodeEh* Cursor = Root();
  const Integer L = FGridDataGroups->ActiveGroupLevelsCount();
  for (Integer K = 0; K < L; ++K) {
    TGridDataGroupLevelEh* Level = FGridDataGroups->GetActiveGroupLevels(K);
    const Variant Key = VarArrayGet(AKey, K);
    // The search runs only while the path still exists. After the first missing group Cursor is
    // null, and each lower level is added directly under the group just made, which has nothing to
    // search. For {A, X, 5} with A present and X missing, A is entered and X is made in it.
    if (Mode == naAddChildEh && Cursor) Cursor = GetNodeToInsertForKey1(Parent, Key, Level->SortOrder(), Mode);
    if (Mode == naAddChildEh && Cursor) {
      Parent = Cursor;
      if (Parent->FDataSetRecordViewNo == -1) Parent->FDataSetRecordViewNo = RecViewNo;
      continue;
    }
    TGroupDataTreeNodeEh* Group;
    if (!Cursor) {
      Group = AddChildDataNode(String(), Parent, nullptr);
    } else {
      Group = node(NewNode(String(), nullptr));
      AddDataNode(Group, Cursor, Mode, /*ReIndex=*/true);
      Cursor = nullptr;
    }
    Group->FDataGroupLevel = Level;
    Group->FGroupDataTreeNodeType = dntDataGroupEh;
    Group->FDataSetRecordViewNo = RecViewNo;
    Group->FKeyValue = Key;
    // The level gets the node itself, so its level, row number and key are set beforehand.
    Group->FDisplayValue = Level->GetKeyValueAsText(Group);
    // set quietly: the flat list is rebuilt by the caller
    Group->FExpanded = FGridDataGroups->DefaultStateExpanded();
    Group->RowDataChanged();
    // Needs FDataGroupLevel, which decides the footers. They are made while the group is empty,
    // and later children are placed ahead of them.
    Group->ResetFooters();
    Parent = Group;
  }
  // Within the lowest group the position decides, ascending whatever the group order is. A
  // position of 2147483647 lands behind all existing records.
  TGroupDataTreeNodeEh* Place = GetNodeToInsertForKey1(Parent, VarArrayGet(AKey, L), soAscEh, Mode);
  if (!Place) return AddChildDataNode(String(), Parent, nullptr);
  TGroupDataTreeNodeEh* Record = node(NewNode(String(), nullptr));
  // A found equal number does not mean going into that record: the new one is inserted before it.
  // The returned node is still blank, and the caller completes it with initRecordNode.
  AddDataNode(Record, Place, Mode == naAddChildEh ? naInsertEh : Mode, /*ReIndex=*/true);
  return Record;
}

// ---- walking and expanding

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::nextAtLevel(TGroupDataTreeNodeEh* From, Integer Level) {
  // depth first, but never below Level: deeper nodes cannot match
  for (TGroupDataTreeNodeEh* N = From;;) {
    // Enters children only above Level and otherwise leaves the subtree, so records under the
    // wanted groups are not visited. Footers at that level are returned too, which is why callers
    // check the node type.
    N = N->Level() < Level && N->FullItemCount() > 0 ? N->GetDataItem(0) : nextOutside(N);
    if (!N || N->Level() == Level) return N;
  }
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetFirstNodeAtLevel(Integer Level) {
  return Level <= 0 ? nullptr : nextAtLevel(Root(), Level);
}

TGroupDataTreeNodeEh* TGridGroupDataTreeEh::GetNextNodeAtLevel(TGroupDataTreeNodeEh* Node, Integer Level) {
  return Node && Level > 0 ? nextAtLevel(Node, Level) : nullptr;
}

void TGridGroupDataTreeEh::setLevelExpanded(Integer Level, bool Expanded) {
  {
    // While the update is open, ExpandedChanged does not rebuild the flat list for each node; one
    // rebuild follows at the end.
    BeginUpdate();
    const TScopeExit Done([this] { EndUpdate(); });
    for (TGroupDataTreeNodeEh* N = GetFirstNodeAtLevel(Level); N; N = GetNextNodeAtLevel(N, Level))
      N->SetExpanded(Expanded);
  }
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::ExpandNodePathToView(TGroupDataTreeNodeEh* Node) {
  // Opens each group above the node; the node itself and the root are left alone.
  for (TGroupDataTreeNodeEh* P = Node->Parent(); P && P != Root(); P = P->Parent()) P->SetExpanded(true);
}

// Totals change only the heights of group and footer rows; a rebuild makes
// every record node anew, already marked.  The heights are computed when the
// grid reads them, so a tree of many records is not measured row by row
// before any of them is shown.
void TGridGroupDataTreeEh::markRowHeightsOutOfDate(bool Records) {
  if (Records) {
    for (TGroupDataTreeNodeEh* N = GetFirst(); N; N = GetNext(N)) N->RowDataChanged();
    return;
  }
  // Raising the group's change count covers its footers, which compare it with the count they were
  // measured at.
  forEachGroup([](TGroupDataTreeNodeEh* Group) {
    Group->RowDataChanged();
    ++Group->FFooterValuesChange;
  });
}

void TGridGroupDataTreeEh::RowHeightsChanged() {
  TCustomDBGridEh* Grid = DBGrid();
  // When records share one height, RowHeight asks the grid for it afresh and nothing stored on
  // record nodes can be out of date.
  markRowHeightsOutOfDate(/*Records=*/!Grid || Grid->RecordRowHeightsVary());
}

void TGridGroupDataTreeEh::ExpandedChanged(TBaseTreeNodeEh* Node) {
  TTreeListEh::ExpandedChanged(Node);
  // A single click on a group rebuilds the list at once; during an update it waits for the
  // caller's rebuild.
  if (FUpdateCount == 0) RebuildFlatVisibleList();
}

// ---- self-check

bool TGridGroupDataTreeEh::checkChildren(TGroupDataTreeNodeEh* Node) {
  const Integer L = FGridDataGroups->ActiveGroupLevelsCount();
  for (Integer I = 0; I < Node->FullItemCount(); ++I) {
    TGroupDataTreeNodeEh* Child = Node->GetDataItem(I);
    if (Child->Index() != I || Child->Level() != Node->Level() + 1 || Child->Parent() != Node) return false;
    // Footers must fill exactly the places from Count() on, the layout that GetFooterItem and the
    // inserts before the first footer depend on.
    if ((Child->NodeType() == dntDataGroupFooterEh) != (I >= Node->Count())) return false;
    // the walk over the groups never enters a group of the lowest level
    if (Child->NodeType() == dntDataGroupEh && Node->Level() >= L) return false;
    // Order is checked between neighbours, so the first child and the footers have nothing to
    // compare.
    if (I == 0 || I >= Node->Count()) continue;
    TGroupDataTreeNodeEh* Before = Node->GetDataItem(I - 1);
    if (Child->NodeType() == dntDataGroupEh) {
      // Nothing may follow a keyless group, which also rules out two of them under one parent.
      if (isKeyless(Before->KeyValue())) return false;
      // Equal keys fail as well: two groups of the same key would split records that belong
      // together.
      if (!isKeyless(Child->KeyValue()) &&
          sortsRelative(Before->KeyValue(), Child->KeyValue(), Child->DataGroupLevel()->SortOrder()) >= 0)
        return false;
    } else if (VarArrayGet(Before->FullKey(), L) > VarArrayGet(Child->FullKey(), L)) {
      return false;
    }
  }
  return true;
}

bool TGridGroupDataTreeEh::CheckConsistency() {
  if (!checkChildren(Root())) return false;
  for (TGroupDataTreeNodeEh* N = GetFirst(); N; N = GetNext(N))
    if (!checkChildren(N)) return false;
  for (Integer I = 0; I < FlatVisibleCount(); ++I) {
    TGroupDataTreeNodeEh* N = GetFlatVisibleItem(I);
    // Each listed node must be a kind that gets a row and must not lie in a collapsed branch.
    if (!isFlatRow(N) || !IsBranchVisible(N, /*ConsiderCollapsed=*/true)) return false;
  }
  // An invalid look-up is not compared, as it is made again before its next use.
  return (!FRecordNodesValid || recordNodesMatchWalk()) && FTotals.CheckConsistency();
}

// Entries past the last record node are empty either way: a deleted last
// record leaves its entry empty rather than shortening the table.
bool TGridGroupDataTreeEh::recordNodesMatchWalk() {
  const std::vector<TGroupDataTreeNodeEh*> Walked = recordNodesOfWalk();
  const std::vector<TGroupDataTreeNodeEh*> WalkedGroups = groupsOf(Walked);
  const auto entry = [](const std::vector<TGroupDataTreeNodeEh*>& Nodes, size_t ViewNo) {
    return ViewNo < Nodes.size() ? Nodes[ViewNo] : nullptr;
  };
  // Runs to the longer of the two tables, with entry answering null beyond an end, so extra empty
  // entries match while a leftover node pointer does not.
  for (size_t ViewNo = 0; ViewNo < std::max(Walked.size(), FRecordNodes.size()); ++ViewNo)
    if (entry(Walked, ViewNo) != entry(FRecordNodes, ViewNo) ||
        entry(WalkedGroups, ViewNo) != entry(FRecordGroups, ViewNo))
      return false;
  return true;
}
