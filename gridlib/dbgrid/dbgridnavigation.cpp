// The data grid's rows over its data link beyond the painted page, and the
// view mode over a memory table.
//
// Buffered mode: the link's buffer holds the rows that fit and the dataset
// scrolls; a scroll of the dataset moves the painted pixels of the data
// band.  View mode: every row of the memory table's view is a grid row, read
// without moving the dataset, and the grid scrolls its own rows.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/base/scrollbarpanels.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/rowdetailpanel.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/db/datasource.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// The pixel row below the first Rows data rows.
Integer dataRowsBottom(TCustomDBGridEh* Grid, Integer Rows) {
  const Integer Top = Grid->TopDataOffset();
  Integer Y = Grid->CalcCellRect(0, Top).Top;
  for (Integer I = 0; I < Rows; ++I) Y += Grid->RowHeights(Top + I);
  return Y;
}
}  // namespace

// ---------------------------------------------------------------------------
// binding

void TCustomDBGridEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  ClearSelection();
  TCustomDBAxisGridEh::SetDataSource(Value);
  FSumList->SetDataSet(Value ? Value->DataSet() : nullptr);
}

void TCustomDBGridEh::SetColumns(TDBGridColumnsEh* Value) { SetAxisBars(Value); }

// ---------------------------------------------------------------------------
// rows of the data link

Integer TCustomDBGridEh::DataRowToRecNo(Integer DataRow) {
  if (!DataLink()->Active()) return 0;
  if (ViewScrollAvailable()) return DataRow + 1;
  const Integer Saved = DataLink()->ActiveRecord();
  const TScopeExit Restore([this, Saved] { DataLink()->SetActiveRecord(Saved); });
  DataLink()->SetActiveRecord(DataRow);
  return DataLink()->DataSet()->RecNo();
}

Integer TCustomDBGridEh::GetRowHeightWithoutLine(Integer ARow) {
  return RowHeights(ARow) - (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0);
}

void TCustomDBGridEh::SetRowHeightWithoutLine(Integer ARow, Integer Value) {
  SetRowHeights(ARow, Value + (FOptions.Contains(dgRowLines) ? GridLineWidth() : 0));
}

void TCustomDBGridEh::SetRowCountClamped(Integer Value) {
  if (Row() >= Value) MoveCurrentCell(Col(), Value - 1, false, false);
  SetRowCount(Value);
}

Integer TCustomDBGridEh::GetDataRowHeight(Integer DataRow) { return FStdDefaultRowHeight; }

Integer TCustomDBGridEh::MoveBy(Integer Distance) {
  if (Distance == 0 || !DataLink()->Active()) return 0;
  // an open detail panel closes first; a refused close keeps the record
  if (FRowDetailPanel->Visible()) FRowDetailPanel->SetVisible(false);
  if (FRowDetailPanel->Visible()) return 0;
  if (!GetGridOptions().Contains(goAlwaysShowEditorEh)) HideEditor();
  if (!FOptions.Contains(dgMultiSelect) && FSelection->SelectionType() != gstNon) FSelection->Clear();
  if (IsGroupingWorks()) return MoveByGroupRows(Distance, /*CanAppend=*/false);
  return DataLink()->MoveBy(Distance);
}

bool TCustomDBGridEh::Eof() { return IsGroupingWorks() ? FCurGroupDataListEof : DataLink()->Eof(); }

bool TCustomDBGridEh::Bof() { return IsGroupingWorks() ? FCurGroupDataListBof : DataLink()->BOF(); }

void TCustomDBGridEh::CancelEditing() {
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataSet) return;
  TGroupDataTreeNodeEh* Node = IsGroupingWorks() ? FCurGroupDataNode : nullptr;
  if (!Node || DataSet->State() != dsInsert || !Node->RecordNodeLastInGroup() || DataSet->Eof()) {
    DataSet->Cancel();
    return;
  }
  // the record inserted after a group's last one is left by stepping back
  // to it, and the current node follows the record.  The insert is dropped
  // first: a step alone would post it when a value was set in it.
  const bool Guarded = std::exchange(FInternalUpdatingDatasetPos, true);
  const TScopeExit Done([this, Guarded] {
    if (Guarded) return;
    FInternalUpdatingDatasetPos = false;
    GoToGroupNodeOfRecord(IntMemTable()->GetInstantReadCurRow(), /*Expand=*/false);
  });
  DataSet->Cancel();
  DataSet->Prior();
}

TRect TCustomDBGridEh::currentRowRect() {
  TRect R = CalcCellRangeRect(0, Row(), ColCount() - 1, Row(), false, true);
  R.Left = 0;
  R.Right = ClientWidth();
  return R;
}

void TCustomDBGridEh::resetDataRowHeights() {
  // without a window nothing is measured, and heights set before stay
  if (!HandleAllocated()) return;
  for (Integer I = FixedRowCount(); I < RowCount(); ++I)
    if (RowHeights(I) != FStdDefaultRowHeight) SetRowHeights(I, FStdDefaultRowHeight);
}

void TCustomDBGridEh::Scroll(Integer Distance) {
  // the dataset moved by itself: the panel belonged to the record it left
  if (FRowDetailPanel->Visible()) FRowDetailPanel->SetVisible(false);
  if (ViewScrollAvailable()) {
    ViewSyncCurrentCell(Distance);
    return;
  }
  if (!HandleAllocated()) return;
  const TRect OldRowRect = currentRowRect();
  // a layout measures every row it buffers
  const bool LaidOut = DataLink()->ActiveRecord() >= RowCount() - TopDataOffset();
  if (LaidOut) LayoutRows();
  const bool VertShowed = VertScrollBar()->IsScrollBarShowing();
  UpdateHorzScrollBarParams();
  if (VertShowed != VertScrollBar()->IsScrollBarShowing() && IsAutoFitColWidthsActive()) {
    BeginLayout();
    DeferLayoutUpdate();
  }
  SyncCurrentCell();
  if (FIndicatorOptions.Contains(gioShowRecNoEh) && CheckIndicatorColWidthChanged()) LayoutChanged();
  if (BackgroundShowing()) {
    Invalidate();
    return;
  }
  const TRect NewRowRect = currentRowRect();
  gdi::InvalidateRect(Handle(), &OldRowRect, false);
  gdi::InvalidateRect(Handle(), &NewRowRect, false);
  // a move onto the row cut at the bottom scrolls the rows to show it whole
  if (Distance != 0 || currentFittedRowCut()) {
    HideEditor();
    {
      const TScopeExit Show([this] {
        if (FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
      });
      const bool Fitted = FOptionsEh.Contains(dghAutoFitRowHeight);
      if (std::abs(Distance) > GetVisibleDataRowCount() ||
          (Fitted && (LaidOut || std::abs(Distance) >= DataRowCount()))) {
        Integer Kept = 0;
        if (Fitted && !LaidOut) scrollFittedRowHeights(Distance, Kept);
        Invalidate();
      } else {
        const Integer Top = TopDataOffset();
        Integer Shift = FStdDefaultRowHeight * Distance;
        // rows of their own heights: the rows shown before and after move by
        // the heights of the rows that left the top or came into it
        Integer Kept = 0;
        Integer RowsHeight = 0;
        // before the rows move: the blit carries the row to its new place
        if (IsIndicatorVisible() && FSelRow >= Top) InvalidateRow(FSelRow);
        if (Fitted) {
          FScrollingFittedRows = true;
          const TScopeExit Done([this] { FScrollingFittedRows = false; });
          for (Integer I = 0; I < DataRowCount(); ++I) RowsHeight += RowHeights(Top + I);
          Shift = scrollFittedRowHeights(Distance, Kept);
          // the positions follow here, where a layout repaints nothing
          UpdateAxesPositions();
        }
        TRect Band = CalcCellRangeRect(0, Top, ColCount() - 1, RowCount() - 1, false, true);
        Band.Left = 0;
        Band.Right = ClientWidth();
        // the rows' total height changes: rows moving up take all below the
        // titles along, rows moving down only the room they fill now, which
        // leaves the room below them as it was
        if (Fitted) Band.Bottom = Shift < 0 ? dataRowsBottom(this, Kept) : ClientHeight();
        ScrollWindowExEh(Handle(), 0, -Shift, &Band, &Band, nullptr, gdi::SW_INVALIDATE);
        if (IsIndicatorVisible() || Fitted) InvalidateRow(Row());
        if (FOptionsEh.Contains(dghHotTrack) && HandleAllocated())
          UpdateHotTrackAtPos(ScreenToClient(GetCursorPosSafeEh()));
        if (Fitted) invalidateBelowScrolledRows(Shift, Kept, RowsHeight);
      }
    }
    // a hidden duplicate in the first row was judged against a record
    // that has scrolled away
    if (HasHideDuplicatesColumns()) InvalidateRow(TopDataOffset());
  }
  InvalidateFooter();
  if (UpdateLock() == 0) Update();
}

void TCustomDBGridEh::invalidateBelowScrolledRows(Integer Shift, Integer Kept, Integer RowsHeightBefore) {
  // rows that moved up leave rows measured afresh and the room below; rows
  // that moved down leave the room below them as it was, which holds what
  // the rows below it showed and fades the column lines out from where the
  // rows used to end
  const Integer Bottom = dataRowsBottom(this, Kept);
  if (Shift < 0 && Bottom == dataRowsBottom(this, 0) + RowsHeightBefore) return;
  const TRect Below(0, Bottom, ClientWidth(), ClientHeight());
  if (Below.IsEmpty()) return;
  // a strip apart from the rows repainted above is painted on its own: a
  // paint covers every row between its strips
  if (Shift < 0 && UpdateLock() == 0) Update();
  gdi::InvalidateRect(Handle(), &Below, false);
}

// ---------------------------------------------------------------------------
// the memory table's view events

void TCustomDBGridEh::ReceiveMTEvent(Integer RowNum, Integer Event, Integer OldRowNum) {
  if (!ViewScrollAvailable()) return;
  if (IntMemTable()->IsTreeView() && FOptionsEh.Contains(dghAutoFitRowHeight)) FUpdatingDataRowHeightsNeeded = true;
  const auto Kind = TMTViewEventTypeEh(Event);
  for (Integer I = 0; I < Columns()->Count(); ++I) Columns()->Items(I)->UpdateLookupCacheOnMTEvent(RowNum, Kind);
  if (Kind == mtViewDataChangedEh && FRowDetailPanel->Active()) FRowDetailPanel->SetVisible(false);
  if (IsGroupingWorks()) {
    receiveGroupMTEvent(RowNum, Kind);
    return;
  }
  // the tree's nodes are gone or stale once grouping stops
  FCurGroupDataNode = nullptr;
  const Integer Top = TopDataOffset();
  switch (Kind) {
    case mtRowInsertedEh:
      if (IntMemTable()->InstantReadRowCount() > 1) insertViewRow(Top + RowNum);
      UpdateDataRowHeight(RowNum);
      break;
    case mtRowChangedEh:
      UpdateDataRowHeight(RowNum);
      break;
    case mtRowDeletedEh:
      // the last row goes with the grid's one empty data row kept
      if (IntMemTable()->InstantReadRowCount() >= 1 && Top + RowNum < RowCount() && DataRowCount() > 1)
        DeleteRow(Top + RowNum);
      break;
    case mtRowMovedEh:
      MoveRow(Top + OldRowNum, Top + RowNum);
      break;
    case mtViewDataChangedEh: {
      FWholeGridChanged = true;
      const TScopeExit Done([this] { FWholeGridChanged = false; });
      const Integer Count = IntMemTable()->InstantReadRowCount();
      SetRowCountClamped(FixedRowCount() + std::max(Count, 1));
      DataChanged();
      UpdateAllDataRowHeights();
      if (FSumList->Active()) FSumList->RecalcAllSilently();
      break;
    }
  }
}

void TCustomDBGridEh::insertViewRow(Integer ARow) {
  const bool Appended = ARow == RowCount() && HandleAllocated();
  if (!Appended) {
    SetRowCountClamped(RowCount() + 1);
    if (ARow != RowCount() - 1) MoveRow(RowCount() - 1, ARow);
    return;
  }
  // the first of a run of appends: the positions are still those of the rows shown
  if (FAppendedViewRowsFrom < 0) {
    FAppendedViewRowsShow = VertAxis()->InEndOfRol();
    FAppendedViewRowsFrom = ARow;
  }
  FAppendingViewRows = true;
  const TScopeExit Done([this] { FAppendingViewRows = false; });
  SetRowCountClamped(RowCount() + 1);
}

void TCustomDBGridEh::AxisPositionsChanged() {
  if (FAppendedViewRowsFrom < 0) {
    TCustomDBAxisGridEh::AxisPositionsChanged();
    return;
  }
  const Integer From = FAppendedViewRowsFrom;
  FAppendedViewRowsFrom = -1;
  const auto barsRoom = [this] {
    return TPoint{VertScrollBarPanelControl()->Width(), HorzScrollBarPanelControl()->Height()};
  };
  const TPoint Before = barsRoom();
  {
    FAppendingViewRows = true;
    const TScopeExit Done([this] { FAppendingViewRows = false; });
    TCustomDBAxisGridEh::AxisPositionsChanged();
  }
  if (barsRoom() != Before) {
    Invalidate();
    return;
  }
  if (!FAppendedViewRowsShow || From >= RowCount()) return;
  InvalidateRect(TGridRect{0, From, ColCount() - 1, RowCount() - 1});
  TRect R = CalcCellRangeRect(0, From, ColCount() - 1, RowCount() - 1, false, true);
  R.Left = 0;
  R.Right = ClientWidth();
  gdi::InvalidateRect(Handle(), &R, false);
}

void TCustomDBGridEh::Invalidate() {
  if (!FAppendingViewRows && !FScrollingFittedRows) TCustomDBAxisGridEh::Invalidate();
}

void TCustomDBGridEh::InvalidateRect(const TGridRect& ARect) {
  if (!FScrollingFittedRows) TCustomDBAxisGridEh::InvalidateRect(ARect);
}

// ---------------------------------------------------------------------------
// view mode

bool TCustomDBGridEh::IsExtendedScrollingActive() {
  return ViewScrollAvailable() && FCenter && FCenter->UseExtendedScrollingForMemTable;
}

void TCustomDBGridEh::UpdateIntMemTable() {
  IMemTableEh* Old = IntMemTable();
  IMemTableEh* New = nullptr;
  TDataSet* Data = DataLink() ? DataLink()->DataSet() : nullptr;
  if (DataLink() && DataLink()->Active() && Data && !Data->ComponentState().Contains(csDestroying))
    Supports(Data, New);
  if (New == Old) return;
  SetIntMemTable(New);
  if (New) New->RegisterEventReceiver(this);
  if (Old) {
    Old->UnregisterEventReceiver(this);
    if (FFilterObj) Old->RemoveExtraFilter(FFilterObj);
    FFilterObj = nullptr;
  }
  if (New) ReceiveMTEvent(-1, mtViewDataChangedEh, -1);
}

void TCustomDBGridEh::memTableRemoved(TComponent* AComponent) {
  IMemTableEh* Table = nullptr;
  if (!HasIntMemTable() || !Supports(AComponent, Table) || Table != IntMemTable()) return;
  Table->UnregisterEventReceiver(this);
  // the table frees its filter items itself
  FFilterObj = nullptr;
  SetIntMemTable(nullptr);
}

void TCustomDBGridEh::ViewLayoutRows() {
  if (!DataLink()) return;
  DataLink()->SetBufferCount(1);
  const Integer Top = TopDataOffset();
  SetFrozenRowCount(0);
  SetFixedRowCount(Top);
  SetFrozenRowCount(GetFilterRowOffset());
  const auto FixedHeights = [this] {
    if (FOptions.Contains(dgTitles)) SetRowHeightWithoutLine(0, FTitleRowHeight);
    if (GetFilterRowOffset() > 0) SetRowHeights(GetTitleRowOffset(), FStdDefaultRowHeight);
  };
  FixedHeights();
  layoutFooterRows();
  const bool Active = HasIntMemTable() && DataLink()->Active();
  if (HasIntMemTable()) {
    {
      LockEditor();
      const TScopeExit Unlock([this] { UnlockEditor(); });
      SetDefaultRowHeight(FStdDefaultRowHeight);
      resetDataRowHeights();
      FixedHeights();
    }
    // rows fitted to their texts lost their heights to the reset
    if (FOptionsEh.Contains(dghAutoFitRowHeight)) FUpdatingDataRowHeightsNeeded = true;
    const Integer Count = Active ? InstantReadRecordCount() : 0;
    SetRowCountClamped(std::max(Count, 1) + Top);
    layoutFooterRows();
  }
  if (!HandleAllocated()) return;
  if ((FColWidthsChanged || FUpdatingDataRowHeightsNeeded) && Active && DataRowCount() == InstantReadRecordCount()) {
    UpdateAllDataRowHeights();
    FColWidthsChanged = false;
    FUpdatingDataRowHeightsNeeded = false;
  }
  if (Active) {
    const Integer Current = currentViewDataRow();
    if (Row() - Top != Current) InvalidateRow(Row());
    Integer Target = Current < 0 ? FixedRowCount() : Current + Top;
    if (Target >= RowCount()) Target = FixedRowCount();
    MoveCurrentCell(std::max(Col(), FixedColCount()), Target, false, !FOptions.Contains(dgRowSelect));
    InvalidateRow(Row());
  }
  FetchRecordsOnDemand();
  UpdateHorzScrollBarParams();
  Invalidate();
}

void TCustomDBGridEh::ViewSyncCurrentCell(Integer Distance) {
  if (!DataLink()) return;
  if (HasIntMemTable() && DataLink()->Active()) {
    InvalidateRow(Row());
    if (IsGroupingWorks()) UpdateGroupNodeFromDataSetPos();
    if (HandleAllocated() && !isLoading()) {
      const Integer Current = currentViewDataRow();
      Integer Target = Current < 0 ? FixedRowCount() : Current + TopDataOffset();
      if (Target >= RowCount()) Target = FixedRowCount();
      const Integer TargetCol = FGridRowPanel->Active() ? FixedColCount() : std::max(Col(), FixedColCount());
      if (Target != Row() || TargetCol != Col()) {
        if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
        MoveCurrentCell(TargetCol, Target, false, !FOptions.Contains(dgRowSelect));
        InvalidateEditor();
        InvalidateRow(Target);
      } else if (!FFetchingRecords && !PaintLocked()) {
        ScrollCellIntoView({Col(), Row()}, false, true);
      }
      if (InplaceEditorVisible()) InvalidateEditor();
      // a new top row is repainted by the scroll's reaction only where a
      // hidden duplicate depends on it: elsewhere the blit moved its pixels
    }
  }
  InvalidateFooter();
  UpdateHorzScrollBarParams();
}

void TCustomDBGridEh::FetchRecordsOnDemand() {
  if (FFetchingRecords || !HandleAllocated()) return;
  FFetchingRecords = true;
  const TScopeExit Done([this] { FFetchingRecords = false; });
  if (!HasIntMemTable() || !DataLink()->Active()) return;
  TGridAxisDataEh* Axis = VertAxis();
  const Int64 RowsEnd = Axis->RolInClientBoundary();
  const Int64 ContraStart = Axis->ContraStart();
  if (RowsEnd < ContraStart)
    IntMemTable()->FetchRecords(Integer((ContraStart - RowsEnd) / std::max(FStdDefaultRowHeight, 1)) + 1);
  else if (RowsEnd == ContraStart && Axis->RolLastFullVisCel() + FixedRowCount() + 1 == RowCount())
    IntMemTable()->FetchRecords(1);
}

bool TCustomDBGridEh::IsDataRowCurrent(Integer DataRow) {
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataLink()->Active() || !DataSet) return false;
  const bool HasCurrent = !DataSet->IsEmpty();
  if (ViewScrollAvailable()) return DataRow == currentViewDataRow() && HasCurrent;
  return DataRow == DataLink()->ActiveRecord() && HasCurrent;
}

Integer TCustomDBGridEh::PopActiveRecord() {
  const Integer Value = FOldActiveRecords.back();
  FOldActiveRecords.pop_back();
  return Value;
}

gdi::HRGN TCustomDBGridEh::SelectClipRectangle(TCanvas* Canvas, const TRect& ClipRect) {
  TRect R = ClipRect;
  if (UseRightToLeftAlignment()) {
    R.Left = ClientWidth() - ClipRect.Right;
    R.Right = ClientWidth() - ClipRect.Left;
  }
  return SelectClipRectEh(Canvas, R);
}

void TCustomDBGridEh::RestoreClipRectangle(TCanvas* Canvas, gdi::HRGN Region) { RestoreClipRgnEh(Canvas, Region); }

// ---------------------------------------------------------------------------
// focus

void TCustomDBGridEh::SelectionActiveChanged() {
  const TDBGridEhSelectionType Kind = FSelection->SelectionType();
  if (Kind == gstAll || (Kind != gstNon && IsGroupingWorks()))
    Invalidate();
  else if (Kind != gstNon)
    InvalidateRect(FSelection->SelectionToGridRect());
  InvalidateRow(Row());
  // edit buttons shown on every row only while the grid is active
  if (FEditButtonsShowOptions.Contains(sebShowOnlyWhenGridActiveEh) &&
      !FEditButtonsShowOptions.Contains(sebShowOnlyForCurCellEh) &&
      !FEditButtonsShowOptions.Contains(sebShowOnlyForCurRowEh))
    Invalidate();
  SetSelectionActive(IsFocusInsideGrid());
}
