// The data grid's record filter on its dataset's filter event: hooked while
// the filter row or the search panel filters that way, re-run when their
// conditions change, and the dataset's own handler given back when neither
// needs it.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"

#include <utility>

namespace {

// Switches Filtered off before on because setting it to the value it already has need not make the
// dataset test its records again. Filtered ends up true even if it was off before. Controls are
// disabled meanwhile, so bound controls don't follow the intermediate unfiltered state.
void refilter(TDataSet* DataSet) {
  DataSet->DisableControls();
  const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
  if (DataSet->Filtered()) DataSet->SetFiltered(false);
  DataSet->SetFiltered(true);
}

bool beingDestroyed(TDataSet* DataSet) { return DataSet->ComponentState().Contains(csDestroying); }

}  // namespace

// Either part can need the hook alone. A hook that is already in place is only re-run, so the
// dataset's own handler is not saved a second time.
void TCustomDBGridEh::UpdateDataSetFilterEventHook() {
  const bool Needed = FSearchPanel->DataSetFilterEventNeeded() || FSTFilter->DataSetFilterEventNeeded();
  if (Needed && FEventFilterDataSet)
    RefreshDataSetFilterEvent();
  else if (Needed)
    HookDataSetFilterEvent();
  else if (FEventFilterDataSet)
    UnhookDataSetFilterEvent();
}

// With an inactive link this can only remove a hook, never set one.
void TCustomDBGridEh::SyncDataSetFilterEventHook() {
  if (DataLink()->Active())
    UpdateDataSetFilterEventHook();
  else
    CheckDataSetFilterEventHook();
}

// A link that went inactive on an open dataset is being taken off it: the
// dataset must not keep calling the grid.
void TCustomDBGridEh::CheckDataSetFilterEventHook() {
  if (!FEventFilterDataSet) return;
  TDataSet* Linked = DataSource() ? DataSource()->DataSet() : nullptr;
  if (FEventFilterDataSet != Linked || !FEventFilterDataSet->Active() || !DataLink()->Active())
    UnhookDataSetFilterEvent();
}

void TCustomDBGridEh::HookDataSetFilterEvent() {
  // The column selection is noted here, at hooking, as the scope searchPanelAccepts later reads. A
  // refresh does not take it anew.
  if (FSelection->SelectionType() == gstColumns) FSearchFilterSelection->AssignAsBaseRef(FSelection);
  TDataSet* DataSet = DataSource() ? DataSource()->DataSet() : nullptr;
  FEventFilterDataSetFeatures = DataSet ? FindDatasetFeaturesForDataSet(DataSet) : nullptr;
  // Until the pass ends, UnhookDataSetFilterEvent returns at once, so the handler can't be taken
  // away while the dataset is calling it.
  startFilteringPass();
  const TScopeExit Done([this] { endFilteringPass(); });
  const TFilterRecordEvent Mine(this, &TCustomDBGridEh::DataSetFilterRecord);
  // A memory table takes the grid's handler as an extra filter beside its own, so OnFilterRecord
  // is left alone. A filter object that can't be updated is replaced by a new one.
  if (HasIntMemTable()) {
    if (!FFilterObj || !IntMemTable()->UpdateExtraFilter(FFilterObj, String(), Mine))
      FFilterObj = IntMemTable()->AddExtraFilter(String(), Mine);
    FEventFilterDataSet = DataSet;
  } else if (DataLink()->Active()) {
    // If the grid's handler is already set, saving it as the previous one would make
    // DataSetFilterRecord call itself without end.
    if (!(DataSet->OnFilterRecord() == Mine)) {
      FLastFilterPanelEvent = DataSet->OnFilterRecord();
      DataSet->SetOnFilterRecord(Mine);
      FEventFilterDataSet = DataSet;
    }
    refilter(DataSet);
  }
  if (FSumList->Active()) FSumList->RecalcAll();
}

void TCustomDBGridEh::UnhookDataSetFilterEvent() {
  if (FSearchFilteringInProgress) return;
  TDataSet* DataSet = FEventFilterDataSet;
  if (FFilterObj && HasIntMemTable()) {
    LockPaint();
    const TScopeExit Unlock([this] { UnlockPaint(); });
    // The distance from the top row is kept so the current record stays at the same height: with
    // Row 12 and TopRow 8 it is 4, and if the record is then at row 20, the top becomes 16.
    const Integer FromTop = Row() - TopRow();
    const TBookmark Current = DataSet->Bookmark();
    IntMemTable()->RemoveExtraFilter(std::exchange(FFilterObj, nullptr));
    if (DataSet->BookmarkValid(Current)) DataSet->SetBookmark(Current);
    SafeSetTopRow(Row() - FromTop);
    Invalidate();
  } else if (DataSet && DataSet->OnFilterRecord() == TFilterRecordEvent(this, &TCustomDBGridEh::DataSetFilterRecord)) {
    // A closed or dying dataset only gets its handler back; its records and filter state are not
    // touched.
    const bool Live = DataSet->Active() && !beingDestroyed(DataSet);
    const TBookmark Current = Live && !DataSet->IsEmpty() ? DataSet->Bookmark() : TBookmark();
    DataSet->SetOnFilterRecord(std::exchange(FLastFilterPanelEvent, TFilterRecordEvent()));
    if (Live) {
      DataSet->SetFiltered(false);
      // Filtering comes back on only if the dataset has a filter text or handler of its own.
      if (!DataSet->Filter().isEmpty() || DataSet->OnFilterRecord()) DataSet->SetFiltered(true);
      if (!Current.isEmpty() && DataSet->BookmarkValid(Current)) DataSet->SetBookmark(Current);
    }
  }
  FFilterObj = nullptr;
  FEventFilterDataSet = nullptr;
  if (FSumList->Active()) FSumList->RecalcAll();
}

// Re-runs the filter with the current conditions; the saved handler stays as it is.
void TCustomDBGridEh::RefreshDataSetFilterEvent() {
  if (!FEventFilterDataSet) return;
  startFilteringPass();
  const TScopeExit Done([this] { endFilteringPass(); });
  if (HasIntMemTable()) {
    const TFilterRecordEvent Mine(this, &TCustomDBGridEh::DataSetFilterRecord);
    if (!FFilterObj || !IntMemTable()->UpdateExtraFilter(FFilterObj, String(), Mine))
      FFilterObj = IntMemTable()->AddExtraFilter(String(), Mine);
  } else {
    refilter(FEventFilterDataSet);
  }
}

void TCustomDBGridEh::startFilteringPass() {
  FSearchFilteringInProgress = true;
  FSearchFilteringStartTime = GetTickCount();
  FSearchFilteringWaitStarted = false;
}

void TCustomDBGridEh::endFilteringPass() {
  FSearchFilteringInProgress = false;
  // The flag is cleared as it is read, so each started wait cursor is stopped once.
  if (std::exchange(FSearchFilteringWaitStarted, false)) StopWaitCursorEh();
}

// A pass that takes long shows the wait cursor, once, until it ends.
void TCustomDBGridEh::checkFilteringWait() {
  if (!FSearchFilteringInProgress || FSearchFilteringWaitStarted) return;
  // For a pass begun at tick 5000, a record tested at 6000 shows nothing yet, while one at 6001
  // starts the cursor.
  if (GetTickCount() - FSearchFilteringStartTime <= 1000) return;
  FSearchFilteringWaitStarted = true;
  StartWaitCursorEh();
}

// The dataset's own handler is asked first whichever part filters: a record
// it rejects stays hidden.
void TCustomDBGridEh::DataSetFilterRecord(TDataSet* DataSet, bool& Accept) {
  if (FSearchPanel->DataSetFilterEventNeeded()) checkFilteringWait();
  if (FLastFilterPanelEvent) {
    FLastFilterPanelEvent(DataSet, Accept);
    if (!Accept) return;
  }
  Accept = true;
  if (FSearchPanel->DataSetFilterEventNeeded() && !searchPanelAccepts()) Accept = false;
  // Tested only for records the search panel let through. Without dataset features the filter
  // row's condition is not checked and the record stays accepted.
  if (Accept && FSTFilter->DataSetFilterEventNeeded() && FEventFilterDataSetFeatures)
    Accept = FEventFilterDataSetFeatures->CheckCurrentRecordMatchesGridSTFilter(this, DataSet);
}

// One hit in any column in scope is enough. If no column is in scope, the record is rejected.
bool TCustomDBGridEh::searchPanelAccepts() {
  const bool FromSelection = FSearchFilterSelection->SelectionType() == gstColumns;
  const Integer Searching = FSearchPanel->SearchingColumnIndex();
  const auto Hits = [this](TColumnEh* Column) {
    bool Accept = false;
    CheckCellHitSearchPanelData(Column, Accept, FSearchFilter);
    return Accept;
  };
  // An index outside the columns, such as -1, falls through to the loop over the selected or
  // visible columns.
  if (FSearchPanel->SearchScope() != gssEntireGridEh && Searching >= 0 && Searching < Columns()->Count())
    return Hits(Columns()->Items(Searching));
  TDBGridColumnsEh* Cols = Columns();
  for (Integer I = 0; I < Cols->Count(); ++I) {
    TColumnEh* Column = Cols->Items(I);
    const bool InScope =
        FromSelection ? FSearchFilterSelection->Columns()->IndexOf(Column) >= 0 : Column->Visible();
    if (InScope && Hits(Column)) return true;
  }
  return false;
}
