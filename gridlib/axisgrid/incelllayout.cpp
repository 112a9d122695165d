// TCustomDBAxisGridEh: the layout of a cell's place box and the look-ups of
// the place boxes of visible cells.
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"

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

// ---------------------------------------------------------------------------
// the edit buttons box over the current cell

TEditButtonsBoxEh* TCustomDBAxisGridEh::GetEditButtonsBox() {
  if (!FEditButtonsBox) {
    FEditButtonsBox = new TEditButtonsBoxEh(this);
    FEditButtonsBox->SetBounds(0, 0, 0, 0);
    FEditButtonsBox->SetVisible(false);
    FEditButtonsBox->SetParent(this);
    FEditButtonsBox->FOnCreateEditButtonControl =
        TCreateEditButtonControlEvent(this, &TCustomDBAxisGridEh::CreateEditButtonControl);
  }
  return FEditButtonsBox;
}

void TCustomDBAxisGridEh::CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) {
  EditButtonControl = new TEditButtonControlEh(this);
  TControlStyle Style = ControlStyle();
  Style.Include(csReplicatable);
  EditButtonControl->SetControlStyle(Style);
  EditButtonControl->SetWidth(10);
  EditButtonControl->SetHeight(17);
  EditButtonControl->SetVisible(true);
  EditButtonControl->SetTransparent(false);
}

void TCustomDBAxisGridEh::PlaceEditButtonsBox() {
  TAxisBarEh* Bar = SelectedBar();
  if (!Bar || !Bar->IsInCellEditBoxShown()) return HideEditButtonsBox();
  const TRect Box = Bar->GetEditButtonsBoxRect(CellRect(Col(), Row(), true));
  Bar->PrepareEditButtonsBox(GetEditButtonsBox(), Box);
}

void TCustomDBAxisGridEh::HideEditButtonsBox() {
  if (IsEditButtonsBoxVisible()) FEditButtonsBox->SetVisible(false);
}

bool TCustomDBAxisGridEh::IsEditButtonsBoxVisible() { return FEditButtonsBox && FEditButtonsBox->Visible(); }
