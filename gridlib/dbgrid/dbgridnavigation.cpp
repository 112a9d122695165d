// The data grid's rows over its data link beyond the painted page, and the
// view mode over a memory table.
#include "gridlib/dbgrid/dbgrids.h"

Integer TCustomDBGridEh::DataRowToRecNo(Integer DataRow) { return 0; }

Integer TCustomDBGridEh::GetRowHeightWithoutLine(Integer ARow) { return RowHeights(ARow); }

void TCustomDBGridEh::SetRowHeightWithoutLine(Integer ARow, Integer Value) { SetRowHeights(ARow, Value); }

void TCustomDBGridEh::SetRowCountClamped(Integer Value) { SetRowCount(Value); }

Integer TCustomDBGridEh::GetDataRowHeight(Integer DataRow) { return FStdDefaultRowHeight; }

bool TCustomDBGridEh::IsExtendedScrollingActive() { return false; }

void TCustomDBGridEh::UpdateIntMemTable() {}

void TCustomDBGridEh::ViewLayoutRows() {}

void TCustomDBGridEh::ViewSyncCurrentCell(Integer Distance) {}

void TCustomDBGridEh::FetchRecordsOnDemand() {}

bool TCustomDBGridEh::IsDataRowCurrent(Integer DataRow) { return false; }

Integer TCustomDBGridEh::PopActiveRecord() {
  const Integer Value = FOldActiveRecords.back();
  FOldActiveRecords.pop_back();
  return Value;
}
