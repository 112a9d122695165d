// Moving through a grouped data grid.  Its rows are the group tree's shown
// rows, so the grid keeps a current node of its own (a group row, a record
// or a group footer) and moves the dataset only to the record that node is
// or leads to.  The node follows the dataset the other way; each direction
// sets FInternalUpdatingDatasetPos around its work and returns at once when
// it finds it set, so neither echoes the other.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/base/scrollbarpanels.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/messages.h"

#include <algorithm>

using namespace gdi;

namespace {

// Leaves the dataset's edit before the current node moves: a modified
// record is posted, an untouched one cancelled.
void settleEdit(TAxisGridDataLinkEh* Link) {
  // Comes before the state is read: it lets pending editor text reach the field, and that text may
  // be what makes the record modified and so posted, not cancelled.
  Link->UpdateData();
  TDataSet* DataSet = Link->DataSet();
  if (!Link->Active() || !DataSet) return;
  const TDataSetState State = DataSet->State();
  if (State != dsEdit && State != dsInsert && State != dsSetKey) return;
  // An insert that nobody typed into is thus dropped. If Post raises an exception, it leaves
  // through the caller before the current node has moved.
  if (DataSet->Modified())
    DataSet->Post();
  else
    DataSet->Cancel();
}

bool isNode(TGroupDataTreeNodeEh* Node, TGroupDataTreeNodeTypeEh Type) { return Node && Node->NodeType() == Type; }

}  // namespace

// ---------------------------------------------------------------------------
// the rows of the tree

void TCustomDBGridEh::UpdateRowCount() {
  if (isLoading() || !IsGroupingWorks()) return;
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  // a node the tree dropped or hid gives way to the current record's row
  if (Tree->IndexOfVisibleNode(FCurGroupDataNode) < 0 && !FInternalUpdatingDatasetPos) {
    // Cleared before the search, so that no pointer to a dropped node remains if the record turns
    // out to have no row.
    FCurGroupDataNode = nullptr;
    // With the flag set, placing the cell on the new node does not move the dataset in turn.
    FInternalUpdatingDatasetPos = true;
    const TScopeExit Done([this] { FInternalUpdatingDatasetPos = false; });
    GoToGroupNodeOfRecord(IntMemTable()->GetInstantReadCurRow(), /*Expand=*/false);
  }
  const bool Empty = IntMemTable()->InstantReadRowCount() == 0;
  // At least one data row remains, because a grid needs a row for its current cell. With
  // TopDataOffset 1 and 7 shown nodes there are 8 rows; with no records and no nodes there are 2.
  SetRowCountClamped(TopDataOffset() + std::max(Tree->FlatVisibleCount() + (Empty ? 1 : 0), 1));
  TCustomGridEh::SetContraRowCount(FullFooterRowCount());
  // the tree marks the nodes whose heights its change touched: a record
  // moved between groups re-measures two groups, not all of them
  UpdateShownRowHeights();
  ViewLayoutRows();
  UpdateScrollBars();
  Invalidate();
}

// Under grouping this is a position among the shown rows, not a record number. In an open first
// group, the second record has index 2, as the group row takes 0, while its view row is 1. The
// result is negative when the current node is not shown.
Integer TCustomDBGridEh::currentViewDataRow() {
  if (IsGroupingWorks()) return FDataGrouping->GroupDataTree()->IndexOfVisibleNode(FCurGroupDataNode);
  return IntMemTable()->GetInstantReadCurRow();
}

// Single inserts, changes and deletions are patched into the tree, while a moved row or a change
// of the whole view rebuilds it.
void TCustomDBGridEh::receiveGroupMTEvent(Integer RowNum, TMTViewEventTypeEh Kind) {
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  switch (Kind) {
    case mtRowInsertedEh:
      // The tree must take in the row first, or the lookup of the current record's node below
      // would not find it.
      Tree->RecordInserted(RowNum);
      // the user's new record shows inside its group: its row becomes current
      if (DataLink()->Active() && DataLink()->DataSet()->State() == dsInsert &&
          RowNum == IntMemTable()->GetInstantReadCurRow())
        UpdateGroupNodeFromDataSetPos();
      break;
    case mtRowChangedEh: Tree->RecordChanged(RowNum); break;
    case mtRowDeletedEh: Tree->RecordDeleted(RowNum); break;
    case mtRowMovedEh:
    case mtViewDataChangedEh: {
      FWholeGridChanged = true;
      // Tied to the scope because the branch below can return early, and the flag must be cleared
      // then too.
      const TScopeExit Done([this] { FWholeGridChanged = false; });
      if (Tree->UpdateCount() == 0) Tree->RebuildDataTreeEx(IntMemTable());
      if (DataLink()->Active()) {
        // A set flag means that this event arose during a position move already under way, so the
        // rest of the refresh is skipped as well.
        if (FInternalUpdatingDatasetPos) return;
        FInternalUpdatingDatasetPos = true;
        // Ends with the enclosing block, so DataChanged below runs with the flag clear again.
        const TScopeExit Clear([this] { FInternalUpdatingDatasetPos = false; });
        GoToGroupNodeOfRecord(IntMemTable()->GetInstantReadCurRow(), /*Expand=*/false);
      }
      DataChanged();
      UpdateAllDataRowHeights();
      UpdateScrollBars();
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// the current node

void TCustomDBGridEh::SetCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowCell) {
  // Kept for comparison, because a requested node that is null or hidden is not taken over and
  // then counts as no change.
  TGroupDataTreeNodeEh* const Old = FCurGroupDataNode;
  placeCurGroupDataNode(Node, ShowCell);
  // a group row may stand for the record the dataset already shows: no data
  // notice tells the navigator that the row's kind changed
  if (FCurGroupDataNode == Old) return;
  if (auto* Panel = dynamic_cast<IDBGridScrollBarPanelControlEh*>(HorzScrollBarPanelControl())) Panel->DataSetChanged();
}

void TCustomDBGridEh::placeCurGroupDataNode(TGroupDataTreeNodeEh* Node, bool ShowCell) {
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  // A null or hidden Node leaves the current one standing, and the steps below still bring the
  // grid's row into line with it.
  if (Node && Tree->IndexOfVisibleNode(Node) >= 0) FCurGroupDataNode = Node;
  if (!FCurGroupDataNode || Tree->IndexOfVisibleNode(FCurGroupDataNode) < 0) return;
  Integer R = Tree->IndexOfVisibleNode(FCurGroupDataNode) + TopDataOffset();
  // The row count can lag behind the tree. With TopDataOffset 1 and 8 rows, a node at index 9
  // would land on row 10, so the first data row is used instead.
  if (R >= RowCount()) R = TopDataOffset();
  // Returns without moving the dataset, which is why MoveByGroupRows makes that call itself
  // afterwards.
  if (R == Row()) return;
  const bool IsRecord = isNode(FCurGroupDataNode, dntDataSetRecordEh);
  InvalidateRow(Row());
  // Has to happen before the move, while the cell still belongs to the old row: group rows and
  // footers have no field to edit.
  if (!IsRecord) HideEditor();
  MoveCurrentCell(std::max(Col(), FixedColCount()), R, /*ShowHorz=*/false, ShowCell);
  InvalidateEditor();
  InvalidateRow(R);
  // Last, when node and row already agree. It does nothing if the move came from the dataset in
  // the first place.
  UpdateDataSetPosFromGroupNode();
}

void TCustomDBGridEh::SetCurGroupNodeOnPath(TGroupDataTreeNodeEh* Node, bool ShowCell) {
  if (!Node) {
    FCurGroupDataNode = nullptr;
    return;
  }
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  TGroupDataTreeNodeEh* Root = Tree->Root();
  // the outermost closed group on the path is the row that shows the node
  TGroupDataTreeNodeEh* Shown = Node;
  // Each closed ancestor replaces the one found below it, so the last one found is the outermost.
  // For a record in an open month inside a closed year the year is shown; if just the month is
  // closed, the month is.
  for (TGroupDataTreeNodeEh* P = Node->Parent(); P && P != Root; P = P->Parent())
    if (!P->Expanded()) Shown = P;
  SetCurGroupDataNode(Shown, ShowCell);
}

// With Expand the closed groups on the path are opened and the record itself becomes current;
// without it they stay closed and one of them may stand in. A record without a node clears the
// current node either way.
void TCustomDBGridEh::GoToGroupNodeOfRecord(Integer ViewRecNo, bool Expand) {
  TGroupDataTreeNodeEh* Node = FDataGrouping->GroupDataTree()->GetNodeByRecordViewNo(ViewRecNo);
  if (Expand && Node) {
    FDataGrouping->GroupDataTree()->ExpandNodePathToView(Node);
    SetCurGroupDataNode(Node, /*ShowCell=*/true);
    return;
  }
  SetCurGroupNodeOnPath(Node, /*ShowCell=*/true);
}

void TCustomDBGridEh::UpdateDataSetPosFromGroupNode() {
  if (!DataLink()->Active() || FInternalUpdatingDatasetPos || !IsGroupingWorks() || !FCurGroupDataNode) return;
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  TGroupDataTreeNodeEh* N = FCurGroupDataNode;
  // a footer stands for the record before it, a group for its first record
  if (N->NodeType() == dntDataGroupFooterEh)
    while (N && N->NodeType() != dntDataSetRecordEh) N = Tree->GetPrevious(N);
  else
    while (N && N->NodeType() != dntDataSetRecordEh) N = N->FullItemCount() > 0 ? N->GetDataItem(0) : nullptr;
  if (!N) return;
  // View numbers start at 0 and RecNo at 1: view number 4 is record 5, and from record 2 that is a
  // MoveBy of 3.
  const Integer Target = N->DataSetRecordViewNo() + 1;
  TDataSet* DataSet = DataLink()->DataSet();
  // Without the flag the dataset's notice would come back through UpdateGroupNodeFromDataSetPos
  // and pull the cursor from a group row to its first record.
  FInternalUpdatingDatasetPos = true;
  const TScopeExit Done([this] { FInternalUpdatingDatasetPos = false; });
  // Below 1 there is no current record number to measure a distance from, so the position is set
  // directly.
  if (DataSet->RecNo() < 1)
    DataSet->SetRecNo(Target);
  else
    DataSet->MoveBy(Target - DataSet->RecNo());
}

void TCustomDBGridEh::UpdateGroupNodeFromDataSetPos() {
  if (FInternalUpdatingDatasetPos || FLockRowPosFromDatasetPos > 0) return;
  FInternalUpdatingDatasetPos = true;
  const TScopeExit Done([this] { FInternalUpdatingDatasetPos = false; });
  GoToGroupNodeOfRecord(IntMemTable()->GetInstantReadCurRow(), /*Expand=*/false);
}

// Returns the distance really moved, which is shorter than Distance at either end of the shown
// rows and 0 when a record is appended.
Integer TCustomDBGridEh::MoveByGroupRows(Integer Distance, bool CanAppend) {
  FCurGroupDataListEof = false;
  Integer Result = Distance;
  // Done before rows are counted, since posting or cancelling can add, move or remove nodes.
  if (Distance != 0) settleEdit(DataLink());
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  const Integer Count = Tree->FlatVisibleCount();
  if (Count == 0) {
    FCurGroupDataListBof = FCurGroupDataListEof = true;
    return 0;
  }
  // A current node that is null or hidden counts as the first row.
  const Integer I = std::max(Tree->IndexOfVisibleNode(FCurGroupDataNode), 0);
  if (Distance <= 0) {
    if (I + Distance < 0) {
      // From row 2, a move of -5 is cut to -2 and ends on row 0.
      Result = -I;
      FCurGroupDataListBof = true;
    }
  } else {
    FCurGroupDataListBof = false;
    if (I + Distance >= Count) {
      FCurGroupDataListEof = true;
      // Appending needs the cursor to be on the last row already, and that row to be a record. A
      // longer jump stops there first: from row 7 of 10, a move of 5 is cut to 2.
      if (isNode(FCurGroupDataNode, dntDataSetRecordEh) && I == Count - 1) {
        appendAfterLastGroupRecord(CanAppend);
        return 0;
      }
      Result = Count - I - 1;
    }
  }
  SetCurGroupDataNode(Tree->GetFlatVisibleItem(I + Result), /*ShowCell=*/true);
  // Needed when the grid's row did not change and placing the node returned early. After a normal
  // move the distance is 0.
  UpdateDataSetPosFromGroupNode();
  return Result;
}

// A move down from the last row starts a record with the last record's
// group key, placed after it.
void TCustomDBGridEh::appendAfterLastGroupRecord(bool CanAppend) {
  IMemTableEh* Table = IntMemTable();
  const Integer ViewNo = Table->GetInstantReadCurRow();
  Variant Key = FDataGrouping->GetKeyValueForViewRecNo(ViewNo);
  const Integer Last = VarArrayHighBound(Key, 1);
  // The last element of the key is a position: for the record at view number 4 it becomes 5, which
  // sorts the new one right behind it.
  VarArrayPut(Key, Variant(ViewNo + 1), Last);
  // Handed over before the insert starts, because the tree may hear of the new row while
  // DataAppend or Insert is still running.
  FDataGrouping->SetInsertingKeyValue(Key);
  if (!CanAppend) return;
  if (ViewNo + 1 >= Table->InstantReadRowCount()) {
    DataAppend();
    return;
  }
  TDataSet* DataSet = DataLink()->DataSet();
  // Insert puts a record before the current one, so stepping to the next record first places it
  // directly after the old one. After the last record of the view there is none to step to, hence
  // the append above.
  DataSet->Next();
  DataSet->Insert();
}

// ---------------------------------------------------------------------------
// keys of group rows and group footers

void TCustomDBGridEh::GroupRowKeyDown(Word& Key, TShiftState Shift) {
  TGroupDataTreeNodeEh* Node = FCurGroupDataNode;
  if (!Node) return;
  TGridDataGroupLevelEh* Level = Node->DataGroupLevel();
  const bool Plain = (Shift * TShiftState{ssShift, ssAlt, ssCtrl}).Empty();
  // Ctrl alone applies to all groups of the level, and the current node's state picks the
  // direction for Multiply. Other keys with Ctrl also end here, so Ctrl+Tab does not reach the tab
  // branch.
  if (Shift == TShiftState{ssCtrl} && Level) {
    switch (Key) {
      case VK_MULTIPLY:
        if (Node->Expanded())
          Level->CollapseNodes();
        else
          Level->ExpandNodes();
        break;
      case VK_ADD: Level->ExpandNodes(); break;
      case VK_SUBTRACT: Level->CollapseNodes(); break;
    }
    return;
  }
  // Comes before the Plain test because Shift+Tab must get through.
  if (Key == VK_TAB && !Shift.Contains(ssAlt)) {
    groupRowTab(!Shift.Contains(ssShift));
    return;
  }
  if (!Plain) return;
  switch (Key) {
    case VK_ESCAPE: escapeKeyDown(); break;
    case VK_PRIOR: MoveBy(-GetVisibleDataRowCount()); break;
    case VK_NEXT: MoveBy(GetVisibleDataRowCount()); break;
    case VK_LEFT:
      // An open group takes the first Left to close; the next one scrolls. Right mirrors this with
      // opening.
      if (Node->Expanded())
        Node->SetExpanded(false);
      else
        groupRowScroll(-1);
      break;
    case VK_RIGHT:
      if (!Node->Expanded())
        Node->SetExpanded(true);
      else
        groupRowScroll(1);
      break;
    case VK_UP: MoveBy(-1); break;
    case VK_DOWN: MoveBy(1); break;
    case VK_INSERT: appendIntoGroup(Node); break;
    case VK_MULTIPLY: Node->SetExpanded(!Node->Expanded()); break;
    case VK_ADD: Node->SetExpanded(true); break;
    case VK_SUBTRACT: Node->SetExpanded(false); break;
  }
}

void TCustomDBGridEh::groupRowTab(bool Forward) {
  if (FOptionsEh.Contains(dghClearSelection)) ClearSelection();
  BeginUpdate();
  // Released on the early return below as well, so the row and column moves are always enclosed in
  // one update.
  const TScopeExit Unlock([this] { EndUpdate(); });
  MoveBy(Forward ? 1 : -1);
  // a group row has no cells to tab through: the column stays
  TGroupDataTreeNodeEh* Node = FCurGroupDataNode;
  if (Node && Node->NodeType() == dntDataGroupEh) return;
  // Tabbing enters the new row at the end it comes from: the first tab column going forward, the
  // last going back.
  TColumnEh* Column = Forward ? Columns()->GetFirstTabColumn() : Columns()->GetLastTabColumn();
  if (Column) SetSelectedIndex(Column->Index());
}

void TCustomDBGridEh::groupRowScroll(Integer Direction) {
  TGridAxisDataEh* Axis = HorzAxis();
  // The new start passes through CheckRolStartVisPos before it is set, and the current column does
  // not change.
  Axis->SetRolStartVisPos(Axis->CheckRolStartVisPos(Axis->RolStartVisPos() + Direction * VertScrollStep()));
}

void TCustomDBGridEh::GroupFooterRowKeyDown(Word& Key, TShiftState Shift) {
  TGroupDataTreeNodeEh* Node = FCurGroupDataNode;
  if (!Node) return;
  if (Key == VK_TAB && !Shift.Contains(ssAlt)) {
    const Integer Step = Shift.Contains(ssShift) ? -1 : 1;
    // Unlike a group row, a footer has cells to tab through. With 5 columns, Tab from index 4
    // gives 5, so the move goes one row down to column 0; Shift+Tab from 0 goes one row up to
    // column 4.
    const Integer Next = SelectedIndex() + Step;
    if (Next >= 0 && Next < Columns()->Count()) {
      MoveToDataCol(Next, Step, false);
      return;
    }
    if (FOptionsEh.Contains(dghClearSelection)) ClearSelection();
    MoveBy(Step);
    MoveToDataCol(Step > 0 ? 0 : Columns()->Count() - 1, Step, false);
    return;
  }
  if (!(Shift * TShiftState{ssShift, ssAlt, ssCtrl}).Empty()) return;
  switch (Key) {
    case VK_PRIOR: MoveBy(-GetVisibleDataRowCount()); break;
    case VK_NEXT: MoveBy(GetVisibleDataRowCount()); break;
    case VK_UP: MoveBy(-1); break;
    case VK_DOWN: MoveBy(1); break;
    case VK_HOME: MoveToDataCol(0, 1, false); break;
    case VK_END: MoveToDataCol(Columns()->Count() - 1, -1, false); break;
    case VK_LEFT:
    case VK_RIGHT: {
      if (FOptions.Contains(dgRowSelect)) break;
      if (FOptionsEh.Contains(dghClearSelection)) ClearSelection();
      const Integer Step = Key == VK_LEFT ? -1 : 1;
      // Clamping keeps the arrow keys inside this row, while Tab goes on to the next one.
      MoveToDataCol(std::clamp(SelectedIndex() + Step, 0, Columns()->Count() - 1), Step, false);
      break;
    }
    // A footer sits under the group it closes, so the new record goes to its parent.
    case VK_INSERT: appendIntoGroup(Node->Parent()); break;
  }
}

void TCustomDBGridEh::appendIntoGroup(TGroupDataTreeNodeEh* Node) {
  TDataSet* DataSet = DataLink()->DataSet();
  // The dataset is used only after Active has been tested. Read-only data, a read-only grid and a
  // grid without dgEditing are all turned away before the selection is touched.
  if (!Node || !DataLink()->Active() || !DataSet->CanModify() || ReadOnly() || !FOptions.Contains(dgEditing)) return;
  if (FOptionsEh.Contains(dghClearSelection)) ClearSelection();
  if (Node->CanAppendDataRec()) Node->AppendDataRec(IntMemTable(), DataSet);
}

// ---------------------------------------------------------------------------
// presses on group rows

void TCustomDBGridEh::GroupRowMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                        TGroupDataTreeNodeEh* Node) {
  ExitFilterEditMode();
  const Integer Indent = GroupLevelIndent();
  TGridAxisDataEh* Axis = HorzAxis();
  const TGridCoord Cell = MouseCoord(X, Y);
  Integer Left = FIndicatorOffset < FixedColCount() ? CalcCellRect(FIndicatorOffset, Cell.Y).Left
                                                    : Axis->FixedBoundary() - Integer(Axis->RolStartVisPos());
  // Level 1 starts at the left edge. With an indent of 18, the expand area of a level 3 group
  // begins 36 further in.
  Left += (Node->Level() - 1) * Indent;
  // Mirrors the press for the test against Left: in a client width of 600, 590 becomes 10. Cell
  // was taken before from the real position.
  if (UseRightToLeftAlignment()) X = ClientWidth() - X;
  // A left press in the expand area opens or closes without making the group current.
  if (Button == mbLeft && X >= Left && X < Left + Indent) {
    TGridDataGroupLevelEh* Level = Node->DataGroupLevel();
    if (!Shift.Contains(ssCtrl) || !Level)
      Node->SetExpanded(!Node->Expanded());
    else if (Node->Expanded())
      Level->CollapseNodes();
    else
      Level->ExpandNodes();
    // Opening or closing can shift the rows, so the current cell is brought back into view, unless
    // it lies above the top shown row.
    if (Row() >= TopRow()) ScrollCellIntoView(CurCell(), false, true);
    return;
  }
  // Any other press moves by the distance from the current row: from row 6 to a press on row 9 is
  // 3.
  MoveBy(Cell.Y - Row());
}

void TCustomDBGridEh::GroupRowIndicatorClick(TMouseButton, TShiftState, Integer, Integer, TGridCoord,
                                             TGroupDataTreeNodeEh* Node) {
  if (!FAllowedSelections.Contains(gstRecordBookmarks)) return;
  TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
  // A partly selected group is deselected, and only an entirely unselected one gets selected. Read
  // before the loop, which changes the state.
  const bool Deselect = Node->ChildSelectionState() != cbUnchecked;
  IMemTableEh* Table = IntMemTable();
  // the records below the group, at any depth, up to the node after it
  TGroupDataTreeNodeEh* Stop = Node;
  while (Stop && Stop != Tree->Root() && !Tree->GetNextSibling(Stop)) Stop = Stop->Parent();
  // The last month of a year has no sibling, so the climb stops at the year and the next year ends
  // the loop. With nothing after the group at any level, Stop is null and the loop runs to the end
  // of the tree.
  Stop = Stop && Stop != Tree->Root() ? static_cast<TGroupDataTreeNodeEh*>(Tree->GetNextSibling(Stop)) : nullptr;
  for (TGroupDataTreeNodeEh* N = Tree->GetNext(Node); N && N != Stop; N = Tree->GetNext(N)) {
    if (N->NodeType() != dntDataSetRecordEh) continue;
    // Points the table at this record for one pass, so that CheckSetCurrentRowSelected acts on it
    // without a dataset move here. Each Enter needs its Leave before the next record.
    Table->InstantReadEnter(N->DataSetRecordViewNo());
    const TScopeExit Leave([Table] { Table->InstantReadLeave(); });
    CheckSetCurrentRowSelected(!Deselect);
  }
  Invalidate();
}
