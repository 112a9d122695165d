// The data grid's hot tracking and the hit tests of its cells.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/filterrow.h"

bool TCustomDBGridEh::CanHotTrackCell(Integer ACol, Integer ARow) {
  if (FOptionsEh.Contains(dghHotTrack)) return ACol >= 0 && ARow >= 0;
  // without hot tracking only the in-title filter buttons and the row
  // check boxes react to the mouse
  if (ARow >= 0 && ARow < GetTitleRowOffset())
    return FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterEh;
  if (ACol >= 0 && ACol < FIndicatorOffset) return IsIndicatorVisible();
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
