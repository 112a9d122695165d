// The data grid's hot tracking and the hit tests of its cells.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/application.h"

bool TCustomDBGridEh::CanHotTrackCell(Integer ACol, Integer ARow) {
  if (FOptionsEh.Contains(dghHotTrack)) return ACol >= 0 && ARow >= 0;
  // without hot tracking only the in-title filter buttons and the row
  // check boxes react to the mouse
  if (ARow >= 0 && ARow < GetTitleRowOffset())
    return FSTFilter->Visible() && FSTFilter->Location() == stflInTitleFilterEh;
  if (ACol >= 0 && ACol < FIndicatorOffset) return IsIndicatorVisible();
  return TCustomDBAxisGridEh::CanHotTrackCell(ACol, ARow);
}

namespace {
bool insideGrid(TCustomDBGridEh* Grid, TGridCoord Cell) {
  return Cell.X >= 0 && Cell.Y >= 0 && Cell.X < Grid->FullColCount() && Cell.Y < Grid->FullRowCount();
}
}  // namespace

void TCustomDBGridEh::invalidateHotRow(Integer ARow) {
  if (ARow >= 0 && ARow < FullRowCount()) InvalidateRow(ARow);
}

void TCustomDBGridEh::UpdateHotTrackAtPos(TPoint Pos) {
  if (LayoutLock() > 0 || UpdateLock() > 0) {
    TCustomDBAxisGridEh::UpdateHotTrackAtPos(Pos);
    return;
  }
  SetHotTrackAxisBar(nullptr);
  const TGridCoord Old = HotTrackCell();
  const TGridCoord Cell = MouseCoord(Pos.X, Pos.Y);
  // the title row is row 0: its cells measure from their own corner too
  const TRect CellBox = Cell.X >= 0 && Cell.Y >= 0 ? CellRect(Cell.X, Cell.Y, true) : TRect();
  const TPoint InCell{Pos.X - CellBox.Left, Pos.Y - CellBox.Top};
  UpdateMouseOverLaHost(Cell, Pos);
  const bool InRowPanel = FGridRowPanel->Active() && Cell.X >= FIndicatorOffset;
  if (InRowPanel)
    updateRowPanelHotTrack(Cell, Pos);
  else
    TCustomDBAxisGridEh::UpdateHotTrackAtPos(Pos);
  const TGridCoord Hot = HotTrackCell();
  const bool Changed = !(Hot == Old);

  if (Changed || (Cell.X >= 0 && Cell.X < FIndicatorOffset)) {
    Integer Element = -1;
    if (!Changed && Cell.X == 0 && FIndicatorOffset > 0 && FRowselCheckboxesWidth > 0) {
      // the row check box sits right of the glyph area
      const TRect Box = CellRect(Cell.X, Cell.Y, true);
      const Integer Right = Box.Right - (FIndicatorOptions.Contains(gioShowRowIndicatorEh) ? 11 : 0);
      const TRect Check(Right - FRowselCheckboxesWidth, Box.Top, Right, Box.Bottom);
      if (PtInRect(Check, Pos)) Element = 1;
      if (Element != FHotTrackEditButton) InvalidateCell(Cell.X, Cell.Y);
    }
    FHotTrackEditButton = Element;
  } else if (const TGridCoord At = InRowPanel ? Cell : Hot; At.X >= FIndicatorOffset && At.Y >= 0) {
    // the row panel's hot cell names a column, not a grid cell: the cell
    // under the mouse holds the panel
    TColumnEh* Column = InRowPanel ? rowPanelColumnAt(Cell, Pos.X, Pos.Y)
                        : GridColToDataCol(At.X) < Columns()->Count() ? Columns()->Items(GridColToDataCol(At.X))
                                                                       : nullptr;
    SetHotTrackAxisBar(Column);
    const Integer Element = Column ? IsTitleFilterButtonAt(At.X, At.Y, Column, InCell.X, InCell.Y) : -1;
    if (Element != FHotTrackEditButton && (!Screen || Screen->Cursor() == crDefault)) {
      FHotTrackEditButton = Element;
      InvalidateCell(At.X, At.Y);
    }
  }

  updateGroupPanelHotTrack(Pos);

  // a highlighted row follows the mouse as a whole
  if (FOptionsEh.Contains(dghHotTrack) && (FOptionsEh.Contains(dghRowHighlight) || FOptions.Contains(dgRowSelect))) {
    const bool CrossedIndicator = (Old.X < FIndicatorOffset) != (Hot.X < FIndicatorOffset);
    if (Hot.Y != Old.Y || CrossedIndicator) {
      if (insideGrid(this, Old)) invalidateHotRow(Old.Y);
      if (insideGrid(this, Hot)) invalidateHotRow(Hot.Y);
    }
  }

  if (FOptions.Contains(dgTitles) && FSTFilter->FilterButtonDrawTime() == fbdtWhenRowHotEh && Changed &&
      (Old.Y == 0 || Hot.Y == 0)) {
    InvalidateRow(0);
    FMouseInTrackRowRect = Hot.Y == 0 && Hot.X >= FIndicatorOffset;
  }
}

// The hot cell names the panel's column (its index past the indicator) in
// the mouse's row, so the column's own text bounds, links and in-cell
// controls react.
void TCustomDBGridEh::updateRowPanelHotTrack(TGridCoord Cell, TPoint Pos) {
  const TGridCoord Old = HotTrackCell();
  TColumnEh* Column = rowPanelColumnAt(Cell, Pos.X, Pos.Y);
  SetHotTrackAxisBar(Column);
  const TGridCoord Hot{Column ? Column->Index() + FIndicatorOffset : -1, Cell.Y};
  if (!(Hot == Old)) {
    if (insideGrid(this, TGridCoord{Cell.X, Old.Y})) InvalidateCell(Cell.X, Old.Y);
    SetHotTrackCell(Hot);
    InvalidateCell(Cell.X, Hot.Y);
    UpdateCellTextBoundsAtPos(Hot.X, Hot.Y);
  }
  TPoint InControl;
  SetHotTrackInCellControl(Cell, Column && insideGrid(this, Cell)
                                     ? inCellControlAt(Cell, Column, Pos.X, Pos.Y, InControl)
                                     : nullptr);
  if (!Column) return;
  const TColumnEhInRowPanelPlacement& Place = Column->RowPlacement();
  const TPoint P = rowPanelPoint(Cell, Pos.X, Pos.Y);
  const Integer Left = Cell.Y < TopDataOffset() ? Place.Left : Place.DataCellLeft;
  const Integer Index = GetHotCellTextBoundIndex(Hot.X, Hot.Y, P.X - Left, P.Y - Place.Top);
  if (Index == MousePointInCellTextBoundIndex()) return;
  SetMousePointInCellTextBoundIndex(Index);
  InvalidateCell(Cell.X, Cell.Y);
}

Integer TCustomDBGridEh::IsTitleFilterButtonAt(Integer ACol, Integer ARow, TColumnEh* Column, Integer X, Integer Y) {
  Integer AreaCol = 0, AreaRow = 0;
  if (ARow < 0 || ARow >= RowCount()) return -1;
  const TCellAreaTypeEh Area = GetCellAreaType(ACol, ARow, AreaCol, AreaRow);
  if (Area.HorzType != hctDataEh) return -1;
  const TPoint P{X, Y};
  if (Area.VertType == vctSubTitleEh) {
    const TRect Box = CellRect(ACol, ARow, true);
    const Integer Height = std::min(FSTFilter->InplaceEditorButtonHeight(), Box.Height());
    const TRect Button(Box.Width() - InplaceEditorButtonWidth(), 0, Box.Width(), Height);
    return PtInRect(Button, P) ? 0 : -1;
  }
  if (Area.VertType != vctTitleEh) return -1;
  // the button is where the title painter last put it; in the row panel
  // each column's title has its own, found under the point
  if (FGridRowPanel->Active()) {
    const TRect Box = CellRect(ACol, ARow, true);
    Column = rowPanelColumnAt({ACol, ARow}, Box.Left + X, Box.Top + Y);
    if (!Column) return -1;
    AreaCol = Column->Index();
  }
  const size_t Index = size_t(AreaCol);
  if (Index >= FTitleFilterButtonRects.size()) return -1;
  return PtInRect(FTitleFilterButtonRects[Index], P) ? 0 : -1;
}

void TCustomDBGridEh::UpdateCellTextBoundsAtPos(Integer X, Integer Y) {
  ClearMouseCellTextBounds();
  if (!DataLink()->Active() || X < FIndicatorOffset || Y < TopDataOffset() || Y >= RowCount()) return;
  const Integer DataCol = GridColToDataCol(X);
  if (DataCol >= Columns()->Count()) return;
  InstantReadDataRowEnter(Y - TopDataOffset());
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
  UpdateCellTextBoundsForCell(X, Y, Columns()->Items(DataCol));
}

void TCustomDBGridEh::UpdateCellTextBoundsForCell(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) {
  // the row panel places each column in a box of its own; without it the
  // column fills the cell
  if (!FGridRowPanel->Active() || !AxisBar) {
    TCustomDBAxisGridEh::UpdateCellTextBoundsForCell(ACol, ARow, AxisBar);
    return;
  }
  auto* Column = static_cast<TColumnEh*>(AxisBar);
  const TColumnEhInRowPanelPlacement& Place = Column->RowPlacement();
  GetColumnCellTextBounds(TPoint{Place.DataCellWidth, Place.Height}, AxisBar);
}
