// Painters the data grid offers its descendants beside its own cell
// painting: the themed selection of a data cell, which the platform's flat
// drawing does without, and the row detail panel's expander.
#include "gridlib/dbgrid/dbgrids.h"

void TCustomDBGridEh::DrawCellSelectionHighlight(TGridCoord Cell, TGridCoord AreaCell, TColumnEh* Column,
                                                 const TRect& ARect, TGridDrawState State, bool RowSelect) {}

Integer TCustomDBGridEh::DrawRowDetailPanelSign(Integer AreaCol, Integer AreaRow, TGridDrawState State,
                                                const TRect& ARect, bool) {
  return DrawRowDetailExpander(AreaCol, AreaRow, State, ARect);
}

void TCustomDBGridEh::RefreshCanvasTools() {}

void TCustomDBGridEh::SetCanvasRightToLeftMapping(bool Mirrored) {}


