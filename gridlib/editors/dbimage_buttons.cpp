// TCustomDBImageEh: its edit button (2 pixels in from the top-right corner)
// and the caption label that follows it.
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/controllabel.h"
#include "gridlib/editors/dbimage.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editordialogs.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

// The button handlers call through this pointer and test it for null first, so assigning null
// switches the built-in action off and another procedure replaces it for all images.
TDBImageEditButtonActionProcEh DefaultDBImageEditButtonAction = &DefaultDBImageEditButtonActionProc;

namespace {

// The edit button's inset from the client area's top and right edges.
constexpr Integer ButtonInset = 2;
// The tallest the button gets (screens here are 96 pixels per inch).
constexpr Integer MaxButtonHeight = 16;

}  // namespace

// EditButtonDown calls this with IsMouseDown true and EditButtonClick with false. Drop-down styles
// act on the press, the ellipsis style on the finished click. Only the menu route sets Handled.
void DefaultDBImageEditButtonActionProc(TCustomDBImageEh* Image, TEditButtonEh* Button,
                                        TEditButtonControlEh* ButtonControl, bool IsMouseDown, bool& Handled) {
  const TEditButtonStyleEh Style = Button->Style();
  if (IsMouseDown && (Style == ebsDropDownEh || Style == ebsAltDropDownEh)) {
    TPopupMenu* Menu = Button->DropdownMenu();
    // The image's own popup menu stands in only when the button has neither a menu nor an action;
    // with an action and no menu the press is left unhandled.
    if (!Menu && !Button->Action()) Menu = Image->GetPopupMenu();
    if (!Menu) return;
    // In the button's own coordinates: under a control 18 wide and 16 high the menu hangs from
    // (18, 16) when right-aligned, else from (0, 16).
    const TPoint Corner = Menu->Alignment() == paRight ? TPoint{ButtonControl->Width(), ButtonControl->Height()}
                                                       : TPoint{0, ButtonControl->Height()};
    const TPoint P = ButtonControl->ClientToScreen(Corner);
    Menu->SetPopupComponent(Image);
    Menu->Popup(P.X, P.Y);
    RemovePendingClickEh(ButtonControl);
    // The open menu takes the mouse, so the button is sent its release by hand; otherwise it could
    // stay pressed.
    ButtonControl->Perform(WM_LBUTTONUP, 0, 0);
    Handled = true;
    return;
  }
  if (IsMouseDown || Style != ebsEllipsisEh || !PictureEditDialogProc) return;
  // The dialog edits a copy, so cancelling leaves the shown picture alone. Edit() is asked only
  // after the dialog is accepted: merely looking does not put the dataset into edit state, and a
  // refusal drops the copy.
  TPictureEh Edited;
  Edited.Assign(Image->Picture());
  if (!PictureEditDialogProc(&Edited) || !Image->DataLink()->Edit()) return;
  Image->Picture()->Assign(&Edited);
  Image->DataLink()->UpdateRecord();
}

TEditButtonEh* TCustomDBImageEh::CreateEditButton() {
  auto* Button = new TEditButtonEh(this);
  Button->SetVisible(false);
  return Button;
}

void TCustomDBImageEh::CreateEditButtonControl(TEditButtonControlEh*& Control) {
  Control = NewEditButtonControlEh(this);
}

// Copies the settings into the existing button object, so pointers to it stay valid.
void TCustomDBImageEh::SetEditButton(TEditButtonEh* Value) { FEditButton->Assign(Value); }

// Without a window there is nothing to update yet; CreateWnd runs the same two steps once there is
// one.
void TCustomDBImageEh::EditButtonChanged(TObject*) {
  if (!HandleAllocated()) return;
  UpdateEditButtonControl();
  UpdateEditButtonState();
}

void TCustomDBImageEh::UpdateEditButtonControl() {
  // The constructor sizes the image before it makes the button.
  if (!FEditButtonControl || !HandleAllocated()) return;
  Integer Height = MaxButtonHeight;
  AssignEditButtonToControl(FEditButtonControlLine, 0, /*Flat=*/false, Height, Height);
  if (!FEditButton->Visible()) return;
  const TRect Client = ClientRect();
  // Anchored to the right edge: in a client area 200 wide, an 18-wide control gets left 200 - 2 -
  // 18 = 180 and top 2. The result holds only for the current client size.
  FEditButtonControl->SetBounds(Client.Right - ButtonInset - FEditButtonControl->Width(), Client.Top + ButtonInset,
                                FEditButtonControl->Width(), Height);
}

// Needs the button control to exist already.
void TCustomDBImageEh::UpdateEditButtonState() {
  FEditButtonControl->SetEnabled(Enabled() && FEditButton->Enabled());
  const TDropDownFormCallParamsEh* Params = FEditButton->DropDownFormParams();
  // The image's own action may serve as the default only while nothing else claims the button: a
  // click or down handler, a drop-down form or a form class name each rules it out.
  FEditButton->SetParentDefinedDefaultAction(!FEditButton->OnClick() && !FEditButton->OnDown() &&
                                             !Params->DropDownForm() && Params->DropDownFormClassName().isEmpty());
}

// The base call comes first because the button updates need the window it creates.
void TCustomDBImageEh::CreateWnd() {
  TCustomControlEh::CreateWnd();
  UpdateEditButtonControl();
  UpdateEditButtonState();
}

void TCustomDBImageEh::SetButtonPressed(bool Value) { FEditButtonControl->SetAlwaysDown(Value); }

void TCustomDBImageEh::CloseUp() { FEditButtonControl->SetAlwaysDown(false); }

// Offers the press to the event, then the drop-down form, then the default action; each is tried
// only while Handled is still false.
void TCustomDBImageEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  Handled = false;
  // Focus moves before the sender and enabled tests, so a press on a disabled button that gets
  // here still focuses the image.
  if (TabStop() && CanFocus()) SetFocus();
  if (Sender != FEditButtonControl || !FEditButtonControl->Enabled()) return;
  if (OnButtonDown) OnButtonDown(FEditButtonControl, TopButton, AutoRepeat, Handled);
  if (!Handled)
    OpenEditButtonDropDownForm(this, FDataLink, Field(), Variant(Text()), FEditButton, FEditButtonControl,
                               OnOpenDropDownForm,
                               TDropDownFormCallbackProcEh(this, &TCustomDBImageEh::dropDownFormClosed), Handled);
  if (!Handled && FEditButton->DefaultAction() && DefaultDBImageEditButtonAction)
    DefaultDBImageEditButtonAction(this, FEditButton, FEditButtonControl, /*IsMouseDown=*/true, Handled);
}

// The same chain as for the press, but it starts with the button's own Click and opens no form.
void TCustomDBImageEh::EditButtonClick(TObject* Sender) {
  if (Sender != FEditButtonControl) return;
  bool Handled = false;
  FEditButton->Click(FEditButtonControl, Handled);
  if (!Handled && OnButtonClick) OnButtonClick(FEditButtonControl, Handled);
  if (!Handled && FEditButton->DefaultAction() && DefaultDBImageEditButtonAction)
    DefaultDBImageEditButtonAction(this, FEditButton, FEditButtonControl, /*IsMouseDown=*/false, Handled);
  FNoClickCloseUp = false;
}

// A release outside the button makes no click, so EditButtonClick would not clear the flag; it is
// cleared here. PtInRect leaves out the right and bottom edges: on a 16-wide button X = 16 is
// outside.
void TCustomDBImageEh::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* Control = dynamic_cast<TControl*>(Sender);
  if (Control && !PtInRect(Control->ClientRect(), TPoint{X, Y})) FNoClickCloseUp = false;
}

// The close writes back what the form's parameters name, and the event
// hears the actual button and form.
void TCustomDBImageEh::dropDownFormClosed(TCustomForm* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                                          TDropDownFormSysParams* SysParams) {
  // The button is released first, so an exception from the write-back or the event cannot leave it
  // down.
  FEditButtonControl->SetAlwaysDown(false);
  CloseEditButtonDropDownForm(this, FDataLink, DropDownForm, Accept, DynParams, SysParams, TSetVarValueProcEh(),
                              OnCloseDropDownForm);
}

// ---------------------------------------------------------------------------
// the label

String TCustomDBImageEh::GetControlLabelCaption() { return Field() ? Field()->DisplayName() : Name(); }

Integer TCustomDBImageEh::GetControlTextBaseline() { return OneLineEditHeightEh(Font(), Ctl3D()); }

void TCustomDBImageEh::SetControlLabelLocation(TControlLabelLocationEh* Value) {
  FControlLabelLocation->Assign(Value);
}

void TCustomDBImageEh::UpdateControlLabelPosition() {
  PlaceControlLabelEh(FControlLabel, FControlLabelLocation);
}

// While loading, properties arrive one by one; placing the label then would use half-read
// settings.
void TCustomDBImageEh::ControlLabelLocationChanged() {
  if (!ComponentState().Contains(csLoading)) UpdateControlLabelPosition();
}

// The base call goes first so that the label is placed against the new bounds.
void TCustomDBImageEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomControlEh::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateControlLabelPosition();
}

// Without a field the label shows Name, so a rename must refresh the caption, and then the
// position, as the new text may differ in width. The label may not exist yet.
void TCustomDBImageEh::SetName(const String& NewName) {
  TCustomControlEh::SetName(NewName);
  if (FControlLabel) FControlLabel->UpdateCaption();
  UpdateControlLabelPosition();
}

void TCustomDBImageEh::SetParent(TWinControl* AParent) {
  TCustomControlEh::SetParent(AParent);
  ControlLabelParentChangedEh(FControlLabel);
}

// The label is a separate control and does not hide or show with the image by itself.
void TCustomDBImageEh::CMVisibleChanged(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  if (FControlLabel) FControlLabel->UpdateVisibility();
}

void TCustomDBImageEh::CMBiDiModeChanged(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  if (FControlLabel) FControlLabel->SetBiDiMode(BiDiMode());
}
