// The data grid's painters of cells that the catalog's grids do not show:
// the row panel, group rows and the row detail panel.
#include "gridlib/dbgrid/dbgrids.h"

void TCustomDBGridEh::DrawRowPanelCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                       const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {}

void TCustomDBGridEh::DrawRowPanelDataCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                           const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {}

void TCustomDBGridEh::DrawRowPanelFooterCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                             const TRect& ARect, TGridDrawState State, TCellAreaTypeEh AreaType) {}

TColumnEh* TCustomDBGridEh::GetColumnInRowPanelAtPos(TPoint InCellPos, bool IsTitleTypeCell) { return nullptr; }

void TCustomDBGridEh::DrawCellSelectionHighlight(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                 const TRect& ARect, TGridDrawState State, bool RowSelect) {}

Integer TCustomDBGridEh::DrawRowDetailPanelSign(Integer AreaCol, Integer AreaRow, TGridDrawState State,
                                                const TRect& ARect, bool The3DRect) {
  return 0;
}

void TCustomDBGridEh::RefreshCanvasTools() {}

void TCustomDBGridEh::SetCanvasRightToLeftMapping(bool Mirrored) {}

void TCustomDBGridEh::DrawGroupRow(Integer Level, TGridDrawState State, const TRect& ARect, bool The3DRect,
                                   bool NotCurrentDetailRow) {}


