// Record moving: with dghRecordMoving a press in the indicator column drags
// the row's record (or the selected rows) to another place, and in a memory
// table's tree to another level.
//
//   press in the indicator --> dgsRowMoving: the shared move line shows the
//     drop place (under the destination row when moving down, above it when
//     moving up), starting at the destination level's tree column;
//   each move and grid-timer tick --> the destination follows the mouse
//     (scrolling at the data area's edges) when a check-only move accepts it;
//   the release --> the records move (OnMoveRecords, else the memory table
//     or the dataset's features); CancelMode drops the move.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/bookmarklist.h"
#include "gridlib/base/dragwindows.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>

namespace {

constexpr Integer RowMoveTimerInterval = 60;  // ms between auto-scroll steps

}  // namespace

bool TCustomDBGridEh::CheckStartRecordMoving(Integer X, Integer Y, bool CheckOnly) {
  return StartDataRowMoving(X, Y, CheckOnly);
}

void TCustomDBGridEh::TrackRecordMoving(Integer X, Integer Y) { TrackDataRowMoving(X, Y); }

void TCustomDBGridEh::FinishRecordMoving(Integer X, Integer Y, bool Accept) { EndDataRowMoving(X, Y, Accept); }

bool TCustomDBGridEh::StartDataRowMoving(Integer X, Integer Y, bool CheckOnly) {
  if (!DataLink()->Active() || !FOptionsEh.Contains(dghRecordMoving)) return false;
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell.X < 0 || Cell.X >= FIndicatorOffset || Cell.Y < TopDataOffset() || Cell.Y >= RowCount()) return false;
  Integer AreaCol = 0, AreaRow = 0;
  const TCellAreaTypeEh Type = GetCellAreaType(Cell.X, Cell.Y, AreaCol, AreaRow);
  TDataSet* DataSet = DataLink()->DataSet();
  if (Type.VertType != vctDataEh || (DataSet->Bof() && DataSet->Eof())) return false;
  TBookmark Mark;
  Integer Level = -1;
  {
    InstantReadDataRowEnter(AreaRow);
    const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
    Mark = DataSet->Bookmark();
    if (HasIntMemTable()) Level = IntMemTable()->TreeNodeLevel();
  }
  // selected rows move together: only from one of them, and not while the
  // press changes the selection
  if (movesSelectedRows()) {
    const bool Modified = FStartShiftState.Contains(ssShift) || FStartShiftState.Contains(ssAlt) ||
                          FStartShiftState.Contains(ssCtrl);
    if (FBookmarks->IndexOf(Mark) < 0 || Modified) return false;
  }
  if (CheckOnly) return true;
  if (!CanBeginDataRowMoving()) return false;
  FMoveRowSour = FMoveRowDest = Cell.Y;
  FMoveRowSourLevel = Level;
  FMoveBookmarkSour = Mark;
  FDBGridEhState = dgsRowMoving;
  Update();
  FMoveRowLeftBounds = CalcDataRowMoveTarget(FMoveRowDest, X, FMoveRowDestLevel);
  showDataRowMoveLine();
  StartGridTimer(RowMoveTimerInterval);
  return true;
}

bool TCustomDBGridEh::CanBeginDataRowMoving() { return true; }

bool TCustomDBGridEh::movesSelectedRows() {
  return FSelection->SelectionType() == gstRecordBookmarks && FBookmarks->Count() > 0;
}

Integer TCustomDBGridEh::CalcDataRowMoveTarget(Integer ARow, Integer X, Integer& Level) {
  Level = -1;
  if (!HasIntMemTable() || !IntMemTable()->IsTreeView()) return 0;
  ARow = std::clamp(ARow, Integer(TopDataOffset()), std::max<Integer>(TopDataOffset(), RowCount() - 1));
  IMemTableEh* MT = IntMemTable();
  Integer DestLevel = 0, PrevLevel = 0, NextLevel = 0;
  {
    InstantReadDataRowEnter(ARow - TopDataOffset());
    const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
    DestLevel = MT->TreeNodeLevel();
    PrevLevel = MT->PrevRowTreeNodeLevel();
    NextLevel = MT->NextRowTreeNodeLevel();
  }
  if (NextLevel <= 0) NextLevel = 1;
  const Integer W = treeColumnWidth();
  const Integer Left = CellRect(FIndicatorOffset, ARow, false).Left;
  Level = DestLevel;
  if (ARow > FMoveRowSour) {
    // dropped under the destination: the row below decides the level
    Level = NextLevel;
    PrevLevel = DestLevel;
  }
  const Integer Threshold = Left + (ARow >= FMoveRowSour ? NextLevel : Level) * W;
  // right of the threshold the level follows the mouse, at most one deeper
  // than the row above the drop place
  if (X > Threshold && W > 0) Level = std::max<Integer>(1, std::min((X - Left) / W, PrevLevel + 1));
  return Left + Level * W;
}

void TCustomDBGridEh::showDataRowMoveLine() {
  const bool Below = FMoveRowDest > FMoveRowSour ||
                     (FMoveRowDest == FMoveRowSour && FMoveRowDestLevel > FMoveRowSourLevel);
  const TRect R = CellRect(FIndicatorOffset, FMoveRowDest, false);
  const Integer Right = DataRect().Right;
  const TPoint At = ClientToScreen(TPoint{FMoveRowLeftBounds, Below ? R.Bottom : R.Top});
  const Integer Length = std::max<Integer>(1, Right - FMoveRowLeftBounds);
  TGridMoveLineEh* Line = GetGridMoveLineEh();
  // the line's length follows its start: a new start shows it anew
  if (FDataRowMoveVisible && Line->Visible() && FDataRowMoveLeftBoundary == FMoveRowLeftBounds) {
    Line->MoveToFor(At);
  } else {
    Line->Hide();
    Line->StartShow(At, /*AIsVert=*/false, Length, this);
  }
  FDataRowMoveLeftBoundary = FMoveRowLeftBounds;
  FDataRowMoveRightBoundary = Right;
  FDataRowMoveVisible = true;
}

void TCustomDBGridEh::hideDataRowMoveLine() {
  if (!FDataRowMoveVisible) return;
  FDataRowMoveVisible = false;
  GetGridMoveLineEh()->Hide();
}

void TCustomDBGridEh::TrackDataRowMoving(Integer X, Integer Y) {
  if (FDBGridEhState != dgsRowMoving) return;
  const TRect R = DataRect();
  const Integer FirstData = TopDataOffset();
  Integer Dest = 0;
  if (Y < R.Top) {
    if (TopRow() > FirstData)
      SetTopRow(TopRow() - 1);
    else
      rowMovingPastBuffer(-1);
    Dest = TopRow();
  } else if (Y >= R.Bottom) {
    const Integer Last = std::max<Integer>(FirstData, TopRow() + VisibleRowCount() - 1);
    if (Last < RowCount() - 1)
      SetTopRow(TopRow() + 1);
    else
      rowMovingPastBuffer(1);
    Dest = std::min<Integer>(RowCount() - 1, TopRow() + VisibleRowCount() - 1);
  } else {
    Dest = std::clamp(MouseCoord(X, Y).Y, FirstData, RowCount() - 1);
  }
  Integer Level = -1;
  const Integer Left = CalcDataRowMoveTarget(Dest, X, Level);
  if (Dest == FMoveRowDest && Level == FMoveRowDestLevel) return;
  const bool Home = Dest == FMoveRowSour && Level == FMoveRowSourLevel;
  if (!Home && !MoveDataRowsTo(Dest - FirstData, Level, /*CheckOnly=*/true)) return;
  FMoveRowDest = Dest;
  FMoveRowDestLevel = Level;
  FMoveRowLeftBounds = Left;
  showDataRowMoveLine();
}

bool TCustomDBGridEh::rowMovingPastBuffer(Integer Direction) {
  // a view holds every row: scrolling it is enough
  if (ViewScrollAvailable()) return false;
  TAxisGridDataLinkEh* Link = DataLink();
  const Integer Edge = Direction < 0 ? 0 : Link->RecordCount() - 1;
  const Integer Distance = Edge - Link->ActiveRecord() + Direction;
  if (Link->DataSet()->MoveBy(Distance) != Distance) return false;
  // the rows shifted by one under the dragged record's row
  FMoveRowSour -= Direction;
  return true;
}

void TCustomDBGridEh::EndDataRowMoving(Integer, Integer, bool Accept) {
  if (FDBGridEhState != dgsRowMoving) return;
  StopGridTimer();
  hideDataRowMoveLine();
  FDBGridEhState = dgsNormal;
  Invalidate();
  const bool Moved = FMoveRowDest != FMoveRowSour || FMoveRowDestLevel != FMoveRowSourLevel;
  if (Accept && Moved) MoveDataRowsTo(FMoveRowDest - TopDataOffset(), FMoveRowDestLevel, /*CheckOnly=*/false);
}

bool TCustomDBGridEh::MoveDataRowsTo(Integer DataRow, Integer Level, bool CheckOnly) {
  if (movesSelectedRows()) return DoMoveDataRows(FBookmarks, DataRow, Level, CheckOnly);
  auto* Single = new TBMListEh;
  const TScopeExit Free([Single] { Single->Free(); });
  Single->AppendItem(FMoveBookmarkSour);
  return DoMoveDataRows(Single, DataRow, Level, CheckOnly);
}

bool TCustomDBGridEh::DoMoveDataRows(TBMListEh* BookmarkList, Integer DataRow, Integer Level, bool CheckOnly) {
  const Integer ToRecNo = DataRowToRecNo(DataRow);
  if (OnMoveRecords) return OnMoveRecords(this, BookmarkList, ToRecNo, Level, CheckOnly);
  return DefaultMoveDataRows(BookmarkList, ToRecNo, Level, CheckOnly);
}

bool TCustomDBGridEh::DefaultMoveDataRows(TBMListEh* BookmarkList, Integer ToRecNo, Integer TreeLevel,
                                          bool CheckOnly) {
  if (HasIntMemTable()) return IntMemTable()->MoveRecords(BookmarkList, ToRecNo, TreeLevel, CheckOnly);
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataSet) return false;
  const Integer OldRecNo = DataSet->RecNo();
  const bool Moved = FCenter->MoveRecords(this, BookmarkList, ToRecNo, CheckOnly);
  // the same record number stays current: the view does not jump
  if (!CheckOnly && OldRecNo > 0 && DataSet->RecNo() != OldRecNo) DataSet->SetRecNo(OldRecNo);
  return Moved;
}
