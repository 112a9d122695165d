// TAxisBarEh: what the bar computes and decides about its buttons: widths
// and margins, the editor's button height, the in-cell edit-buttons box of
// a picture bar, the clicks and presses on that box, and the drop-down
// form events.
#include "gridlib/axisgrid/axisbars.h"

#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/monitorscaling.h"

// ---------------------------------------------------------------------------
// properties that live in the main edit button

TCellButtonStyleEh TAxisBarEh::ButtonStyle() const { return FEditButton->AxisBarButtonStyle(); }
// The bar keeps no copy of these properties: the calls go straight to the main edit button, so a
// change made on the button itself shows up here too.
void TAxisBarEh::SetButtonStyle(TCellButtonStyleEh Value) { FEditButton->SetAxisBarButtonStyle(Value); }
TDropDownFormCallParamsEh* TAxisBarEh::DropDownFormParams() const { return FEditButton->DropDownFormParams(); }
void TAxisBarEh::SetDropDownFormParams(TDropDownFormCallParamsEh* Value) {
  FEditButton->SetDropDownFormParams(Value);
}
const TButtonClickEventEh& TAxisBarEh::OnEditButtonClick() const { return FEditButton->OnClick(); }
void TAxisBarEh::SetOnEditButtonClick(const TButtonClickEventEh& Value) { FEditButton->SetOnClick(Value); }
const TEditButtonDownEventEh& TAxisBarEh::OnEditButtonDown() const { return FEditButton->OnDown(); }
void TAxisBarEh::SetOnEditButtonDown(const TEditButtonDownEventEh& Value) { FEditButton->SetOnDown(Value); }
// The setters for the button objects copy the contents of Value; the bar keeps its own object and
// does not take over the caller's.
void TAxisBarEh::SetEditButton(TAxisBarMainEditButtonEh* Value) { FEditButton->Assign(Value); }
void TAxisBarEh::SetEditButtons(TAxisBarEditButtonsEh* Value) { FEditButtons->Assign(Value); }
void TAxisBarEh::SetCellButtons(TCellButtonsEh* Value) { FCellButtons->Assign(Value); }

void TAxisBarEh::EditButtonsChanged(TObject*) { Changed(false); }

// ---------------------------------------------------------------------------
// widths

namespace {

// The flat classic look separates buttons by one more pixel.
bool flatClassic(TCustomDBAxisGridEh* Grid) { return Grid && Grid->Flat() && !IsStyleServicesEnabledEh(); }

// Width * 3 / 2 to the nearest integer, halves to the even neighbour.
Integer buttonHeightOfWidth(Integer Width) { return Integer(Round(Width * 3 / 2.0)); }

}  // namespace

// The button's own width wins when it is not zero. Otherwise a flat grid uses the default width,
// plus one pixel without style services, and other cases use the width of a system scroll bar.
Integer TAxisBarEh::EditButtonWidth(TEditButtonEh* EditButton) {
  if (EditButton->Width() != 0) return EditButton->Width();
  if (FGrid && FGrid->Flat()) return DefaultEditButtonWidthEh() + (IsStyleServicesEnabledEh() ? 0 : 1);
  // The handle is asked for only if it exists already, so measuring a button does not create the
  // grid's window; without one, null is passed.
  return GetSystemMetricsForWindow(SM_CXVSCROLL, FGrid && FGrid->HandleAllocated() ? FGrid->Handle() : nullptr);
}

Integer TAxisBarEh::GetMainEditButtonWidth() { return EditButtonWidth(FEditButton); }

// Sums the visible buttons only. In the flat classic look each additional button adds a pixel of
// separation and the main one does not: own widths of 16 and 20 give 16 + 20 + 1 = 37.
Integer TAxisBarEh::EditButtonsWidth() {
  Integer Result = FEditButton->Visible() ? EditButtonWidth(FEditButton) : 0;
  for (Integer I = 0; I < FEditButtons->Count(); ++I) {
    TEditButtonEh* B = FEditButtons->EditButton(I);
    if (!B->Visible()) continue;
    Result += EditButtonWidth(B) + (flatClassic(FGrid) ? 1 : 0);
  }
  return Result;
}

// Room taken by the visible cell buttons on one side of the cell, zero when there are none; the
// two margin methods below differ only in the side they pass.
Integer TAxisBarEh::cellButtonsMargin(Integer Placement) {
  Integer Result = 0;
  for (Integer I = 0; I < FCellButtons->Count(); ++I) {
    TCellButtonEh* B = FCellButtons->CellButton(I);
    if (B->Visible() && B->HorzPlacement() == Placement) Result += EditButtonWidth(B);
  }
  return Result;
}

Integer TAxisBarEh::GetCellEditorLeftMargin() { return cellButtonsMargin(ebhpLeftEh); }
Integer TAxisBarEh::GetCellEditorRightMargin() { return cellButtonsMargin(ebhpRightEh); }

// While no button has a width of its own, the grid's height stands. Otherwise the smallest height
// among the buttons is taken, raised to the grid's or cut to the default row height. With a grid
// height of 17 and a row height of 24, a lone button of width 20 asks for 30 and gets 24; a second
// one without a width offers 17, and the result is 17.
Integer TAxisBarEh::CalcEditorButtonHeight() {
  const Integer GridHeight = FGrid ? FGrid->InplaceEditorButtonHeight() : 0;
  bool OwnWidth = FEditButton->Width() != 0;
  for (Integer I = 0; I < FEditButtons->Count() && !OwnWidth; ++I) OwnWidth = FEditButtons->EditButton(I)->Width();
  for (Integer I = 0; I < FCellButtons->Count() && !OwnWidth; ++I) OwnWidth = FCellButtons->CellButton(I)->Width();
  if (!OwnWidth) return GridHeight;
  // Below zero means that no button has been measured yet, so the first one is taken as it is
  // instead of being compared.
  Integer H = -1;
  auto take = [&](TEditButtonEh* B) {
    const Integer V = B->Width() != 0 ? buttonHeightOfWidth(B->Width()) : GridHeight;
    H = H < 0 ? V : std::min(H, V);
  };
  if (FEditButton->Visible()) take(FEditButton);
  for (Integer I = 0; I < FEditButtons->Count(); ++I) take(FEditButtons->EditButton(I));
  for (Integer I = 0; I < FCellButtons->Count(); ++I) take(FCellButtons->CellButton(I));
  if (H < GridHeight) return GridHeight;
  return std::min(H, DefaultRowHeight());
}

// ---------------------------------------------------------------------------
// the in-cell edit-buttons box

void TAxisBarEh::PrepareEditButtonsBox(TEditButtonsBoxEh* Box, const TRect& CellRect) {
  if (!IsInCellEditBoxShown()) return;
  // The box belongs to the grid, not to this bar, so its events are pointed at this bar before it
  // is filled with the bar's buttons.
  Box->FOnDown = TEditButtonDownEventEh(this, &TAxisBarEh::EditButtonsBoxDown);
  Box->FOnClick = TNotifyEvent(this, &TAxisBarEh::EditButtonsBoxClick);
  Box->FOnMouseMove = TMouseMoveEvent(this, &TAxisBarEh::EditButtonsBoxMouseMove);
  Box->FOnMouseUp = TMouseEvent(this, &TAxisBarEh::EditButtonsBoxMouseUp);
  FillEditButtonsBox(Box, CellRect);
  UpdateEditButtonsBoxState(Box, CellRect);
}

// Entry 0 of the box is the main button and entry I + 1 is additional button I. The event handlers
// turn entries back into buttons by the same rule, so both sides must change together.
void TAxisBarEh::FillEditButtonsBox(TEditButtonsBoxEh* Box, const TRect& CellRect) {
  Box->BeginLayout();
  {
    // Ends the layout even if an exception leaves the block, so BeginLayout is not left without
    // its counterpart.
    const TScopeExit End([Box] { Box->EndLayout(); });
    Box->SetButtonsCount(FEditButtons->Count() + 1);
    Box->FFlat = FGrid && FGrid->Flat();
    Box->FMaxButtonHeight = CellRect.Height();
    Box->Entry(0).EditButton = FEditButton;
    for (Integer I = 0; I < FEditButtons->Count(); ++I) Box->Entry(I + 1).EditButton = FEditButtons->EditButton(I);
  }
  // Read after the block above has ended the layout, when the entries are in place. The box sits
  // at the cell's right edge: a cell ending at 200 with 34 pixels of buttons puts it at 166. With
  // no width it is hidden.
  if (Box->FButtonsWidth > 0) {
    Box->SetBounds(CellRect.Right - Box->FButtonsWidth, CellRect.Top, Box->FButtonsWidth, CellRect.Height());
    Box->SetVisible(true);
  } else {
    Box->SetVisible(false);
  }
}

void TAxisBarEh::UpdateEditButtonsBoxState(TEditButtonsBoxEh* Box, const TRect&) {
  Box->SetBorderActive(true);
  Box->UpdateEditButtonControlsState();
  // The default action goes to the main button if it is visible and has no handler of its own.
  // Only when it does not qualify do the additional buttons without handlers get it, so the main
  // button and the others do not hold it together.
  const bool MainTakes = FEditButton->Visible() && !OnEditButtonClick() && !OnEditButtonDown();
  FEditButton->SetParentDefinedDefaultAction(MainTakes);
  for (Integer I = 0; I < FEditButtons->Count(); ++I) {
    TEditButtonEh* B = FEditButtons->EditButton(I);
    B->SetParentDefinedDefaultAction(!MainTakes && !B->OnClick() && !B->OnDown());
  }
}

// The entry of Sender in the grid's box; -1 when it is none of them.
namespace {
// Finds the entry by comparing control pointers. A missing grid or box also gives -1, so a result
// of zero or more tells the callers that the grid is not null.
Integer boxEntryOf(TCustomDBAxisGridEh* Grid, TObject* Sender) {
  TEditButtonsBoxEh* Box = Grid ? Grid->GetEditButtonsBox() : nullptr;
  for (Integer I = 0; Box && I < Box->ButtonsCount(); ++I)
    if (Box->Entry(I).EditButtonControl == Sender) return I;
  return -1;
}
}  // namespace

// Last step of both a press and a click, told apart by IsMouseDown. Does nothing for a sender
// outside the box, for an event already handled, or for a button without a default action.
void TAxisBarEh::editButtonsBoxAction(TObject* Sender, bool IsMouseDown, bool& Handled) {
  const Integer Entry = boxEntryOf(FGrid, Sender);
  TEditButtonEh* Button = nullptr;
  if (Entry == 0) Button = FEditButton;
  if (Entry > 0) Button = FEditButtons->EditButton(Entry - 1);
  if (!Button || Handled || !Button->DefaultAction()) return;
  // The grid's default action is placed by the grid's editor when it
  // shows, else by the box's button control.
  auto* Control = dynamic_cast<TEditButtonControlEh*>(Sender);
  // Stays as constructed when the sender is not a button control; otherwise it is the control's
  // rectangle in screen coordinates.
  TRect ScreenRect;
  if (Control) {
    const TPoint P = Control->ClientToScreen(TPoint{0, 0});
    ScreenRect = TRect(P.X, P.Y, P.X + Control->Width(), P.Y + Control->Height());
  }
  FGrid->EditButtonDefaultAction(this, nullptr, nullptr, Button, Control, ScreenRect, IsMouseDown, Handled);
}

void TAxisBarEh::EditButtonsBoxClick(TObject* Sender) {
  const TCellButtonStyleEh Style = ButtonStyle();
  const Integer Entry = boxEntryOf(FGrid, Sender);
  if (Entry < 0) return;
  // For these styles the grid's own click comes first and the bar's event after it. Handled starts
  // out false only below, so this call does not hold back the event or the default action.
  if (Entry == 0 && (Style == cbsEllipsis || Style == cbsDropDown || Style == cbsAltDropDown)) FGrid->EditButtonClick();
  bool Handled = false;
  if (Entry == 0) {
    if (OnEditButtonClick()) OnEditButtonClick()(Sender, Handled);
  } else {
    FEditButtons->EditButton(Entry - 1)->Click(Sender, Handled);
  }
  editButtonsBoxAction(Sender, false, Handled);
}

void TAxisBarEh::EditButtonsBoxDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  Handled = false;
  // The focus moves to the grid before the sender is looked up, so this happens even when the
  // sender is not one of the box's buttons.
  if (FGrid && FGrid->CanFocus()) FGrid->SetFocus();
  const Integer Entry = boxEntryOf(FGrid, Sender);
  if (Entry < 0) return;
  if (Entry == 0) {
    if (OnEditButtonDown()) OnEditButtonDown()(Sender, TopButton, AutoRepeat, Handled);
    // The main button leaves here; the drop-down menu below concerns the additional buttons only.
    return editButtonsBoxAction(Sender, true, Handled);
  }
  TEditButtonEh* Button = FEditButtons->EditButton(Entry - 1);
  if (Button->OnDown()) Button->OnDown()(Sender, TopButton, AutoRepeat, Handled);
  auto* Control = dynamic_cast<TEditButtonControlEh*>(Sender);
  // The button's own handler has the first say: setting Handled keeps the menu closed.
  if (!Handled && Button->DropdownMenu() && Control) {
    TPopupMenu* Menu = Button->DropdownMenu();
    const bool Right = Menu->Alignment() == paRight;
    // The menu opens under the button, from its left corner, or from its right corner when the
    // menu is right-aligned.
    const TPoint P = Control->ClientToScreen(TPoint{Right ? Control->Width() : 0, Control->Height()});
    Menu->Popup(P.X, P.Y);
    // The menu ate the release: the button must not stay down.
    RemovePendingClickEh(Control);
    Control->Perform(gdi::WM_LBUTTONUP, 0, 0);
    // The menu was the press's answer; a default action would open a
    // second menu (a picture bar's own) right after it.
    Handled = true;
  }
  editButtonsBoxAction(Sender, true, Handled);
}

// ---------------------------------------------------------------------------
// drop-down forms

void TAxisBarEh::OpenDropDownForm(TEditButtonEh* Button, TCustomForm*& DropDownForm, TDynVarsEh* DynParams) {
  // The form is passed by reference, so the handler can put in another one; without a handler it
  // stays as given.
  if (OnOpenDropDownForm) OnOpenDropDownForm(FGrid, this, Button, DropDownForm, DynParams);
}

void TAxisBarEh::CloseDropDownForm(TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm,
                                   TDynVarsEh* DynParams) {
  // The form is examined after this handler returns, so the handler must not destroy it. The
  // notice to the grid follows only for forms of the drop-down class.
  if (OnCloseDropDownForm) OnCloseDropDownForm(FGrid, this, Button, Accept, DropDownForm, DynParams);
  if (auto* Form = dynamic_cast<TCustomDropDownFormEh*>(DropDownForm); Form && FGrid)
    PostDropDownFormClosedNoticeEh(FGrid, Form->SysParams());
}

// A picture bar has no default form. The others get the form from a global reference, which is
// shared, so FreeFormOnClose is cleared to keep it from being freed on closing. When there is no
// form, the flag keeps the caller's value.
void TAxisBarEh::GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose) {
  if (GetBarType() == ctGraphicData) {
    DropDownForm = nullptr;
    return;
  }
  DropDownForm = DropDownFormGlobalRefEh(DefaultDropDownMemoFormClass());
  if (DropDownForm) FreeFormOnClose = false;
}

// Does nothing unless the grid is in editor mode and its editor is of the expected class.
void TAxisBarEh::DropDown() {
  if (!FGrid || !FGrid->EditorMode()) return;
  if (auto* Editor = dynamic_cast<TDBAxisGridInplaceEdit*>(FGrid->InplaceEditor())) Editor->DropDown();
}

bool TAxisBarEh::EditButtonPressed() {
  auto* Editor = FGrid ? dynamic_cast<TDBAxisGridInplaceEdit*>(FGrid->InplaceEditor()) : nullptr;
  // The editor is the grid's and serves whichever bar is selected, so its pressed state counts for
  // this bar only while this bar is the selected one.
  return Editor && FGrid->SelectedBar() == this && Editor->ButtonPressed();
}

// For a bar that is not selected the call is ignored, so it cannot alter the button shown for
// another bar.
void TAxisBarEh::SetEditButtonPressed(bool Value) {
  auto* Editor = FGrid ? dynamic_cast<TDBAxisGridInplaceEdit*>(FGrid->InplaceEditor()) : nullptr;
  if (Editor && FGrid->SelectedBar() == this) Editor->SetButtonPressed(Value, this);
}
