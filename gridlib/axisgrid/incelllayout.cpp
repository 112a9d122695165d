// TCustomDBAxisGridEh: the layout of a cell's place box and the look-ups of
// the place boxes of visible cells.
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/painters.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "platform/ui/windowing/monitorscaling.h"
#include "platform/ui/windowing/padding.h"

// Lays the cell out in its own coordinates, with the origin at its top left corner and the grid
// lines taken off; the result is left in PlaceBox.
void TCustomDBAxisGridEh::CellClientRect(Integer ACol, Integer ARow, TAxisBarEh* AxisBar,
                                         TInCellPlaceBoxEh* PlaceBox) {
  TRect R{0, 0, ColWidths(ACol), RowHeights(ARow)};
  ExcludeCellLines(ACol, ARow, R);
  LayoutCellPlaceBox(ACol, ARow, R, AxisBar, PlaceBox);
}

// Works in two passes: buttons are first added at X = 0 just to fix their widths, then the runs
// are shifted into place from left to right. In a cell 100 wide with a left button of 20 and an
// edit button of 17, the content gets 63 and ends up at 20 .. 83, with the edit button at 83 ..
// 100. Without a bar the box stays empty.
void TCustomDBAxisGridEh::LayoutCellPlaceBox(Integer ACol, Integer ARow, const TRect& ACellRect,
                                             TAxisBarEh* AxisBar, TInCellPlaceBoxEh* PlaceBox) {
  PlaceBox->Clear();
  if (!AxisBar) return;
  const Integer FlatExtra = Flat() && !IsStyleServicesEnabledEh() ? 1 : 0;
  TRect R = ACellRect;
  if (IsCellDrawn3D(ACol, ARow, TGridDrawState{})) InflateRect(R, -1, -1);
  // The content box has to be child 0, because the loops below start at 1 to skip it. Its
  // rectangles wait until the buttons are measured.
  TInCellPlaceBoxEh* Content = PlaceBox->AddChild();
  const Integer ButtonH = AxisBar->GetEditorButtonHeight();
  auto addChild = [&](TObject* Control, const TRect& Client, Integer AreaWidth) {
    TInCellPlaceBoxEh* Child = PlaceBox->AddChild();
    Child->SetControl(Control);
    Child->SetCtrlClientRect(Client);
    Child->SetAreaRect(TRect(0, 0, AreaWidth, R.Bottom));
    return Child;
  };
  // own widths are given at 96 PPI; the grid's monitor may have more
  const gdi::HWND Window = HandleAllocated() ? Handle() : nullptr;
  auto widthOf = [this, Window](TEditButtonEh* B) {
    // A width below 1 means the button has none of its own; it then takes the grid's editor button
    // width, which is not scaled here.
    return B->Width() < 1 ? FInplaceEditorButtonWidth : ScaleValueForWindow(B->Width(), Window);
  };
  if (AxisBar->AlwaysShowEditButton()) {
    if (TAxisBarMainEditButtonEh* Main = AxisBar->EditButton(); Main->Visible()) {
      const Integer W = AxisBar->GetMainEditButtonWidth();
      addChild(Main, TRect(0, 0, W, std::min(ButtonH, R.Bottom)), W);
    }
    for (Integer I = 0; I < AxisBar->EditButtons()->Count(); ++I) {
      TAxisBarVisibleEditButtonEh* B = AxisBar->EditButtons()->EditButton(I);
      if (!B->Visible()) continue;
      const Integer W = widthOf(B) + FlatExtra;
      addChild(B, TRect(0, 0, W, std::min(ButtonH, R.Bottom)), W);
    }
  }
  TCellButtonsEh* CellButtons = AxisBar->CellButtons();
  for (Integer I = 0; I < CellButtons->Count(); ++I) {
    TCellButtonEh* B = CellButtons->CellButton(I);
    // In-content buttons wait for the loop further down, since their width depends on what the
    // side buttons leave over.
    if (!B->Visible() || B->HorzPlacement() == ebhpInContentEh) continue;
    const TPadding* M = B->Margins();
    const Integer W = widthOf(B) + FlatExtra;
    // Side margins widen the area around the button: W = 17 with margins 2 and 3 gives a client of
    // 2 .. 19 in an area 22 wide.
    addChild(B, TRect(M->Left(), M->Top(), W + M->Left(), std::min(ButtonH + M->Top(), R.Bottom) - M->Bottom()),
             W + M->Left() + M->Right());
  }
  TRect C = R;
  for (Integer I = 1; I < PlaceBox->ChildCount(); ++I) C.Right -= PlaceBox->GetChildItem(I)->AreaRect().Width();
  // Buttons wider than the cell would turn the content inside out; it shrinks to zero width
  // instead.
  C.Right = std::max(C.Right, C.Left);
  Content->SetCtrlClientRect(C);
  Content->SetAreaRect(C);
  const bool InContent = AxisBar->GetBarType() == ctInContentCellButton;
  if (InContent) {
    const Integer N = CellButtons->InContentVisibleButtonCount();
    // With no visible in-content button the share is 0, which avoids a division by zero.
    const Integer Each = N < 1 ? 0 : C.Width() / N;
    const Integer Extra = N < 1 ? 0 : C.Width() % N;
    for (Integer I = 0; I < CellButtons->Count(); ++I) {
      TCellButtonEh* B = CellButtons->CellButton(I);
      if (!B->Visible() || B->HorzPlacement() != ebhpInContentEh) continue;
      const TPadding* M = B->Margins();
      const Integer W = Each + (I < Extra ? 1 : 0);
      // Here the margins come out of the button's share, unlike those of side buttons: a share of
      // 30 with margins 2 and 3 leaves a client of 2 .. 27.
      addChild(B, TRect(M->Left(), M->Top(), W - M->Right(), R.Bottom - M->Bottom()), W);
    }
  }
  // left to right: left cell buttons, the content (covered by in-content
  // buttons), the edit buttons, the right cell buttons
  auto placement = [](TInCellPlaceBoxEh* Child) {
    auto* B = dynamic_cast<TCellButtonEh*>(Child->Control());
    // Edit buttons are no TCellButtonEh and answer -1, which is how the run for P < 0 finds them.
    return B ? Integer(B->HorzPlacement()) : -1;
  };
  // Shifts the picked children in the order they were added and leaves X at the end of the run. A
  // child must be picked by one run only, as the shift adds to its present position.
  auto moveRun = [&](Integer& X, auto&& Pick) {
    for (Integer I = 1; I < PlaceBox->ChildCount(); ++I) {
      TInCellPlaceBoxEh* Child = PlaceBox->GetChildItem(I);
      if (!Pick(placement(Child))) continue;
      moveChildBox(Child, X);
      X += Child->AreaRect().Width();
    }
  };
  Integer X = 0;
  moveRun(X, [](Integer P) { return P == ebhpLeftEh; });
  moveChildBox(Content, X);
  if (InContent) moveRun(X, [](Integer P) { return P == ebhpInContentEh; });
  // In-content buttons lie over the content and use no width of their own, so X restarts at the
  // content's right edge, read after the content has moved.
  X = Content->AreaRect().Right;
  moveRun(X, [](Integer P) { return P < 0; });
  moveRun(X, [](Integer P) { return P == ebhpRightEh; });
}

// Both rectangles shift by the same amount, which keeps the margins between client and area.
void TCustomDBAxisGridEh::moveChildBox(TInCellPlaceBoxEh* Child, Integer DX) {
  TRect Area = Child->AreaRect();
  TRect Client = Child->CtrlClientRect();
  OffsetRect(Area, DX, 0);
  OffsetRect(Client, DX, 0);
  Child->SetAreaRect(Area);
  Child->SetCtrlClientRect(Client);
}

TInCellPlaceBoxEh* TCustomDBAxisGridEh::GetCellPlaceBox(Integer ACol, Integer ARow) {
  // Validation comes first so that the coordinate mapping and the look-up both use the validated
  // list.
  FCellPlaceBoxVisibleList->ValidateBuffer();
  const TGridCoord C = FCellPlaceBoxVisibleList->GridToPlaceBoxArrayCoord({ACol, ARow});
  return FCellPlaceBoxVisibleList->GetPlaceBox(C.X, C.Y);
}

// A cell laid out in parts (the columns of a row panel) holds a box per
// part, placed in the cell, whose children are placed in the part.
TInCellPlaceBoxEh* TCustomDBAxisGridEh::GetInCellControlAtPos(Integer ACol, Integer ARow, Integer X, Integer Y) {
  TInCellPlaceBoxEh* Box = GetCellPlaceBox(ACol, ARow);
  TInCellPlaceBoxEh* Child = Box ? Box->GetChildAtPos(X, Y) : nullptr;
  // Answers nullptr when nothing is hit, and a child without parts as it is. That can be the
  // content box, which LayoutCellPlaceBox gives no control.
  if (!Child || Child->ChildCount() == 0) return Child;
  const TRect& Part = Child->CtrlClientRect();
  // A part's children count from the part's corner: with Part.Left at 40, an X of 55 is looked up
  // as 15.
  return Child->GetChildAtPos(X - Part.Left, Y - Part.Top);
}

// ---------------------------------------------------------------------------
// the edit buttons box over the current cell

TEditButtonsBoxEh* TCustomDBAxisGridEh::GetEditButtonsBox() {
  // The box is made on first use, and is empty and hidden before it gets its parent, so it does
  // not show up until it is placed.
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

// Called through the event that GetEditButtonsBox hooks up; the new control goes back through the
// reference parameter.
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
  // Moving to a bar that shows no in-cell edit box has to hide the box left from the previous
  // cell.
  if (!Bar || !Bar->IsInCellEditBoxShown()) return HideEditButtonsBox();
  const TRect Box = Bar->GetEditButtonsBoxRect(CellRect(Col(), Row(), true));
  Bar->PrepareEditButtonsBox(GetEditButtonsBox(), Box);
}

void TCustomDBAxisGridEh::HideEditButtonsBox() {
  // The visibility test also covers a box not made yet, so hiding never creates one.
  if (IsEditButtonsBoxVisible()) FEditButtonsBox->SetVisible(false);
}

bool TCustomDBAxisGridEh::IsEditButtonsBoxVisible() { return FEditButtonsBox && FEditButtonsBox->Visible(); }

// ---------------------------------------------------------------------------
// the drop-down form of a cell button

bool TCustomDBAxisGridEh::ShowCellButtonDropDownForm(TInCellPlaceBoxEh* PlaceBox, TCellButtonEh* CellButton,
                                                     TAxisBarEh* AxisBar, const TRect& Rect, bool& Handled) {
  // The parameters come from the button itself, so the call's fields are all written before
  // CheckShowDropDownForm reads them. The button sits in a painted cell, hence the null edit
  // controls.
  auto* Params = static_cast<TAxisBarDropDownFormCallParamsEh*>(CellButton->DropDownFormParams());
  Params->FEditButtonControl = nullptr;
  Params->FDataLink = FDataLink;
  Params->FField = AxisBar->Field();
  Params->FOnGetActualDropDownFormProc = nullptr;
  Params->FPlaceBox = PlaceBox;
  Params->FEditControl = nullptr;
  // Rect is passed on unconverted, so the caller has to supply it in the coordinates this field
  // expects.
  Params->FEditControlScreenRect = Rect;
  Params->CheckShowDropDownForm(Handled);
  return Handled;
}
