// The data grid's hot tracking and the hit tests of its cells.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"

bool TCustomDBGridEh::CanHotTrackCell(Integer ACol, Integer ARow) {
  return TCustomDBAxisGridEh::CanHotTrackCell(ACol, ARow);
}

void TCustomDBGridEh::UpdateHotTrackAtPos(TPoint Pos) { TCustomDBAxisGridEh::UpdateHotTrackAtPos(Pos); }

Integer TCustomDBGridEh::IsTitleFilterButtonAt(Integer ACol, Integer ARow, TColumnEh* Column, Integer X, Integer Y) {
  return -1;
}

void TCustomDBGridEh::UpdateCellTextBoundsAtPos(Integer X, Integer Y) {}

void TCustomDBGridEh::UpdateCellTextBoundsForCell(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) {
  TCustomDBAxisGridEh::UpdateCellTextBoundsForCell(ACol, ARow, AxisBar);
}
