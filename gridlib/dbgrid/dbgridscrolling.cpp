// The data grid's scroll bars: a buffered grid holds only the rows that fit,
// so its vertical bar shows where the current record lies in the whole
// dataset rather than the grid's own rows.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "platform/db/datasource.h"
#include "platform/db/dataset.h"

namespace {

// A dataset without record numbers gets a bar of three positions: first
// record, somewhere between, last record.
constexpr Integer UnsequencedTop = 0;
constexpr Integer UnsequencedMiddle = 2;
constexpr Integer UnsequencedBottom = 4;

}  // namespace

void TCustomDBGridEh::CalcVertScrollBarParams(Integer& Position, Integer& Min, Integer& Max, Integer& PageSize) {
  if (IsExtendedScrollingActive()) {
    TCustomDBAxisGridEh::CalcVertScrollBarParams(Position, Min, Max, PageSize);
    return;
  }
  if (!DataLink()) return;
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataLink()->Active() || !DataSet || !DataSet->Active()) {
    // the page covers the whole range: nothing to scroll
    Min = 0;
    Max = 1;
    PageSize = 2;
    Position = 0;
    return;
  }
  if (FSumList->IsSequenced()) {
    Min = 1;
    PageSize = GetVisibleDataRowCount();
    Max = FSumList->RecordCount() + PageSize - 1;
    const TDataSetState State = DataSet->State();
    // a record being inserted has no number of its own yet
    if (State == dsInactive || State == dsBrowse || State == dsEdit) Position = FSumList->RecNo();
    return;
  }
  Min = 0;
  PageSize = 0;
  Max = UnsequencedBottom;
  Position = DataLink()->BOF() ? UnsequencedTop : DataLink()->Eof() ? UnsequencedBottom : UnsequencedMiddle;
}

void TCustomDBGridEh::UpdateHorzScrollBarParams() {
  if (LayoutLock() > 0) return;
  TCustomDBAxisGridEh::UpdateHorzScrollBarParams();
  if (HandleAllocated()) RealignSearchPanel();
}

bool TCustomDBGridEh::ScrollBarPanel() {
  return HorzScrollBar()->ScrollBarPanel() || VertScrollBar()->ScrollBarPanel();
}
