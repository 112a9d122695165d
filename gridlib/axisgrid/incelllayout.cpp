// TCustomDBAxisGridEh: the layout of a cell's place box and the look-ups of
// the place boxes of visible cells.
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/placeboxes.h"

void TCustomDBAxisGridEh::CellClientRect(Integer ACol, Integer ARow, TAxisBarEh* AxisBar,
                                         TInCellPlaceBoxEh* PlaceBox) {
  TRect R{0, 0, ColWidths(ACol), RowHeights(ARow)};
  ExcludeCellLines(ACol, ARow, R);
  LayoutCellPlaceBox(ACol, ARow, R, AxisBar, PlaceBox);
}

void TCustomDBAxisGridEh::LayoutCellPlaceBox(Integer ACol, Integer ARow, const TRect& ACellRect,
                                             TAxisBarEh* AxisBar, TInCellPlaceBoxEh* PlaceBox) {
  PlaceBox->Clear();
  if (!AxisBar) return;
  TRect R = ACellRect;
  if (IsCellDrawn3D(ACol, ARow, TGridDrawState{})) InflateRect(R, -1, -1);
  TInCellPlaceBoxEh* Content = PlaceBox->AddChild();
  Content->SetCtrlClientRect(R);
  Content->SetAreaRect(R);
}

TInCellPlaceBoxEh* TCustomDBAxisGridEh::GetCellPlaceBox(Integer ACol, Integer ARow) {
  FCellPlaceBoxVisibleList->ValidateBuffer();
  const TGridCoord C = FCellPlaceBoxVisibleList->GridToPlaceBoxArrayCoord({ACol, ARow});
  return FCellPlaceBoxVisibleList->GetPlaceBox(C.X, C.Y);
}

TInCellPlaceBoxEh* TCustomDBAxisGridEh::GetInCellControlAtPos(Integer ACol, Integer ARow, Integer X, Integer Y) {
  TInCellPlaceBoxEh* Box = GetCellPlaceBox(ACol, ARow);
  return Box ? Box->GetChildAtPos(X, Y) : nullptr;
}
