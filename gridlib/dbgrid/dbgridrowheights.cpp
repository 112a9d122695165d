// The data grid's row heights: every data row keeps the standard height
// until rows fit their text.
#include "gridlib/dbgrid/dbgrids.h"

#include "platform/ui/graphics/graphics.h"

Integer TCustomDBGridEh::CalcDataRowHeight(Integer DataRow) { return FStdDefaultRowHeight; }

Integer TCustomDBGridEh::CalcRecordRowHeight() { return FStdDefaultRowHeight; }

void TCustomDBGridEh::UpdateDataRowHeight(Integer DataRow) {}

void TCustomDBGridEh::UpdateAllDataRowHeights() {}

void TCustomDBGridEh::UpdateAllGridDataRowHeights() {}

void TCustomDBGridEh::UpdateFooterRowHeights() {}

void TCustomDBGridEh::UpdateGroupFooterRowHeights() {}

Integer TCustomDBGridEh::CalcGroupNodeRowHeight(TGroupDataTreeNodeEh* Node) { return FStdDefaultRowHeight; }

Integer TCustomDBGridEh::CalcTextLinesHeight(TFont* Font, Integer Lines, Integer ExtraHeight) { return ExtraHeight; }
