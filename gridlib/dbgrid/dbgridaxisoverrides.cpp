// The data grid's answers to the questions of the base and axis grids: grid
// lines from its own options, title defaults from its title parameters,
// focus and fill rectangles from its style.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridstyle.h"

// The line option for the asked direction is enough on its own. With it off, the grid's outer
// boundary setting decides for both directions alike.
bool TCustomDBGridEh::GridLinesDrawn(bool Horizontal) {
  if (FOptions.Contains(Horizontal ? dgRowLines : dgColLines)) return true;
  return GridLineParams()->GridBoundaries();
}

bool TCustomDBGridEh::GetDefaultDrawFocusFrame() {
  return FStyle ? FStyle->IsDrawFocusRect() : TCustomDBAxisGridEh::GetDefaultDrawFocusFrame();
}

// Only a column that allows editing in its cells can be navigated to. The range test must come
// before Items, since a grid column beside the data columns maps to an index outside 0 to Count()
// - 1.
bool TCustomDBGridEh::IsCellNavigable(Integer ACol) {
  const Integer DataCol = GridColToDataCol(ACol);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return false;
  return Columns()->Items(DataCol)->CanEditInCell();
}

Integer TCustomDBGridEh::GetHorzLineWidth() { return FOptions.Contains(dgRowLines) ? GridLineWidth() : 0; }

Integer TCustomDBGridEh::GetVertLineWidth() { return FOptions.Contains(dgColLines) ? GridLineWidth() : 0; }

void TCustomDBGridEh::InvalidateHotTrackSpot(TGridHotTrackSpotEh* Spot) {
  TCustomDBAxisGridEh::InvalidateHotTrackSpot(Spot);
  // the titles show the hot column across the whole title row
  if (FOptions.Contains(dgTitles) && Spot->Row == 0) InvalidateTitle();
}

TAlignment TCustomDBGridEh::GetTitleDefaultAlignment() { return UseMultiTitle() ? taCenter : taLeftJustify; }

TColor TCustomDBGridEh::GetFixedCellColor() { return FTitleParams->Color(); }

Integer TCustomDBGridEh::GetCellButtonTransparency(Integer, Integer ARow, TAxisBarEh*, TGridDrawState State,
                                                   TObject*) {
  // The first matching test wins, so the order matters: a cell both focused and hot gives 0, not
  // 30. In the highlighted current row the result is 0 as well, unless the filter is being edited;
  // then a hot cell gives 30 and a plain one 80.
  if (ComponentState().Contains(csDesigning)) return 30;
  if (State.Contains(gdFocused)) return 0;
  if (FOptionsEh.Contains(dghRowHighlight) && ARow == Row() && !FFilterEditMode) return 0;
  if (State.Contains(gdHotTrack)) return 30;
  return 80;
}

Integer TCustomDBGridEh::GetSortMarkerStyle() { return Integer(FTitleParams->SortMarkerStyle()); }

void TCustomDBGridEh::GetBarCurrentCell(TAxisBarEh* Bar, Integer& ACol, Integer& ARow) {
  ACol = DataColToGridCol(Bar->Index());
  ARow = Row();
}

void TCustomDBGridEh::InflateCellRect(TRect& ARect, bool Right, bool Bottom) {
  if (FStyle)
    FStyle->GetThemeTitleFillRect(ARect, Right, Bottom);
  else
    TCustomDBAxisGridEh::InflateCellRect(ARect, Right, Bottom);
}

TColumnEh* TCustomDBGridEh::GetTitleBarAtPos(Integer X, Integer Y) {
  // Title hits count only for customized columns with titles shown; otherwise the answer is null,
  // as it is over the indicator or below row 0.
  if (Columns()->State() != csCustomized || !FOptions.Contains(dgTitles)) return nullptr;
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell.Y != 0 || Cell.X < FIndicatorOffset) return nullptr;
  const Integer DataCol = GridColToDataCol(Cell.X);
  // Only the upper bound is tested here, because cells left of FIndicatorOffset have already been
  // turned away.
  return DataCol < Columns()->Count() ? Columns()->Items(DataCol) : nullptr;
}

void TCustomDBGridEh::ScrollViewBy(Integer DX, Integer DY) {
  SetLeftPos(LeftPos() + DX);
  SetTopPos(TopPos() + DY);
}
