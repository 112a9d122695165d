// The data grid's painters of cells that the catalog's grids do not show:
// the row detail panel.
#include "gridlib/dbgrid/dbgrids.h"

void TCustomDBGridEh::DrawCellSelectionHighlight(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                 const TRect& ARect, TGridDrawState State, bool RowSelect) {}

Integer TCustomDBGridEh::DrawRowDetailPanelSign(Integer AreaCol, Integer AreaRow, TGridDrawState State,
                                                const TRect& ARect, bool The3DRect) {
  return 0;
}

void TCustomDBGridEh::RefreshCanvasTools() {}

void TCustomDBGridEh::SetCanvasRightToLeftMapping(bool Mirrored) {}


