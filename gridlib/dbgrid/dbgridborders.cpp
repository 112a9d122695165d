// The data grid's grid lines and cell borders, and which cells look raised.
#include "gridlib/dbgrid/dbgrids.h"

void TCustomDBGridEh::GetCellBorderDrawParams(Integer ACol, Integer ARow, TGridCellBorderTypeEh BorderType,
                                              bool& IsDraw, TColor& Color, bool& IsExtent) {
  TCustomDBAxisGridEh::GetCellBorderDrawParams(ACol, ARow, BorderType, IsDraw, Color, IsExtent);
}

bool TCustomDBGridEh::IsCellDrawn3D(Integer ACol, Integer ARow, TGridDrawState State) {
  return TCustomDBAxisGridEh::IsCellDrawn3D(ACol, ARow, State);
}
