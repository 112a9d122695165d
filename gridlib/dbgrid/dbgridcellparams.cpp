/*
 * Owns the title parameters' font and fills in the column, its node and the multi-title flag,
 * which stays false without a column; InitParams leaves other fields untouched.
 */
#include "gridlib/dbgrid/dbgridcellparams.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/ui/graphics/graphics.h"

TDBGridDrawTitleCellParamsEh::TDBGridDrawTitleCellParamsEh() : Font(new TFont()) {}

TDBGridDrawTitleCellParamsEh::~TDBGridDrawTitleCellParamsEh() { delete Font; }

void TDBGridDrawTitleCellParamsEh::InitParams(TColumnEh* AColumn, TDBGridMultiTitleNodeEh* AMultiTitleNode) {
  Column = AColumn;
  MultiTitleNode = AMultiTitleNode;
  TCustomDBGridEh* Grid = AColumn ? AColumn->Grid() : nullptr;
  MultiTitle = Grid && Grid->UseMultiTitle();
}
