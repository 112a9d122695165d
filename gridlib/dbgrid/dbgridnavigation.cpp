// The data grid's rows over its data link beyond the painted page, and the
// view mode over a memory table.
#include "gridlib/dbgrid/dbgrids.h"

Integer TCustomDBGridEh::DataRowToRecNo(Integer DataRow) { return 0; }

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
