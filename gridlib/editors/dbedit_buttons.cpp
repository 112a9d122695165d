// The edit's buttons: presses, clicks and shortcuts of its button controls,
// the drop-down forms and menus they open, the default actions, and the
// dropped-down state descendants use for their own drop-downs.
//
// A press goes, until one handles it: the user's OnButtonDown, the
// button's drop-down form, its drop-down menu, the default action.  A
// click: the button's Click, the edit's OnButtonClick (main button), the
// default action, then the dropped-down button closes its drop-down.
#include "gridlib/editors/dbedit.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"

#include <memory>

using namespace gdi;

namespace {

// One set of defaults shared by every edit. The proc starts as null, and while it is null the
// default actions do nothing and leave Handled as it was.
struct TEditButtonsState {
  TDefaultEditButtonActionProcEh DefaultActionProc = nullptr;
  TClass DefaultMemoFormClass = nullptr;
  TClass DefaultRichEditFormClass = nullptr;
};

TEditButtonsState State;

// The box entry of a main button.
constexpr Integer MainButtonEntry = 0;

bool isEllipsisStyle(TEditButtonStyleEh Style) { return Style == ebsEllipsisEh || Style == ebsGlyphEh; }

// PassFieldNames first, else what PassParams asks; Value stands for the
// field's value.
void fillEditPassParams(TDropDownFormCallParamsEh* Params, TDataSet* DataSet, TField* Field, const Variant& Value,
                        TDynVarsEh* DynParams) {
  std::vector<TField*> Fields;
  if (!Params->PassFieldNames().isEmpty()) {
    if (DataSet) DataSet->GetFieldList(Fields, Params->PassFieldNames());
  } else if (Params->PassParams() == pspFieldValueEh) {
    // Uses the caller's Value and not the field's own, so the form gets what the edit holds now,
    // even if that has not reached the field yet.
    DynParams->CreateDynVar(Field ? Field->FieldName() : String(), Value);
    return;
  } else if (Params->PassParams() == pspRecordValuesEh && DataSet) {
    for (Integer I = 0; I < DataSet->Fields()->Count(); ++I) Fields.push_back(DataSet->Fields()->Fields(I));
  }
  for (TField* F : Fields) DynParams->CreateDynVar(F->FieldName(), F->Value());
}

}  // namespace

TDefaultEditButtonActionProcEh DefaultEditButtonActionProc() { return State.DefaultActionProc; }
void SetDefaultEditButtonActionProc(TDefaultEditButtonActionProcEh Proc) { State.DefaultActionProc = Proc; }
TClass DefaultDropDownMemoFormClass() { return State.DefaultMemoFormClass; }
void SetDefaultDropDownMemoFormClass(TClass FormClass) { State.DefaultMemoFormClass = FormClass; }
TClass DefaultDropDownRichEditFormClass() { return State.DefaultRichEditFormClass; }
void SetDefaultDropDownRichEditFormClass(TClass FormClass) { State.DefaultRichEditFormClass = FormClass; }

// ---------------------------------------------------------------------------
// opening and closing a button's drop-down form

void OpenEditButtonDropDownForm(TWinControl* EditControl, TDataLink* DataLink, TField* Field, const Variant& Value,
                                TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                const TEditControlShowDropDownFormEventEh& OnOpenEvent,
                                const TDropDownFormCallbackProcEh& CloseCallback, bool& Handled) {
  // A button held down already has its drop-down open. Handled is left alone here, so the caller
  // still goes on to the menu and the default action.
  if (ButtonControl && ButtonControl->AlwaysDown()) return;
  // CloseEditButtonDropDownForm posts a message for this edit and button. While it is still
  // queued, the press is swallowed as handled and does not open the form again.
  if (DropDownFormClosedMessageQueuedEh(EditControl, Button)) {
    Handled = true;
    return;
  }
  TDropDownFormCallParamsEh* Params = Button->DropDownFormParams();
  bool FreeFormOnClose = false;
  // A form set on the parameters wins; the class name is used only when there is none. Creating by
  // class name is also what can set FreeFormOnClose.
  TCustomForm* Form = Params->DropDownForm();
  if (!Form && !Params->DropDownFormClassName().isEmpty())
    Form = CreateDropDownFormByClassNameEh(Params->DropDownFormClassName(), EditControl, FreeFormOnClose);
  // Remembered apart from Form, because the open event gets Form by reference and may put another
  // form in its place.
  TCustomForm* MadeForCall = FreeFormOnClose ? Form : nullptr;
  // Both objects stay owned here until ExecuteNomodal, so the early return below, or an exception
  // from the event, frees them.
  auto DynParams = std::make_unique<TDynVarsEh>(EditControl);
  auto SysParams = std::make_unique<TEditControlDropDownFormSysParams>();
  SysParams->FFreeFormOnClose = FreeFormOnClose;
  SysParams->FEditControl = EditControl;
  SysParams->FEditButton = Button;
  // The bag and the read-only state are set before the event, so the handler sees them and can
  // still change them.
  fillEditPassParams(Params, DataLink ? DataLink->DataSet() : nullptr, Field, Value, DynParams.get());
  if (auto* Intf = dynamic_cast<IDropDownFormEh*>(Form)) Intf->SetReadOnly(Field && Field->ReadOnly());
  if (OnOpenEvent) OnOpenEvent(EditControl, Button, Form, DynParams.get());
  // Cast again after the event, since Form may now be a different form or null.
  auto* Intf = dynamic_cast<IDropDownFormEh*>(Form);
  // A form made for this press that will not show would stay behind as a
  // hidden component of the edit, one more per press.
  if (MadeForCall && (Form != MadeForCall || !Intf)) {
    MadeForCall->Free();
    SysParams->FFreeFormOnClose = false;
  }
  if (!Intf) return;
  Params->ApplyFormSizeOnOpen(Form);
  // Holding the button down shows it as pressed and makes the test at the top turn away a second
  // open. dropDownFormClosed lifts it again.
  if (ButtonControl) ButtonControl->SetAlwaysDown(true);
  // The bag and the system parameters go to the call; the close frees them.
  Intf->ExecuteNomodal(GetControlScreenRectEh(EditControl), nullptr, Params->Align(), DynParams.release(),
                       SysParams.release(), CloseCallback);
  Handled = true;
}

void CloseEditButtonDropDownForm(TWinControl* EditControl, TDataLink* DataLink, TCustomForm* Form, bool Accept,
                                 TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams,
                                 const TSetVarValueProcEh& SetValueProc,
                                 const TEditControlCloseDropDownFormEventEh& OnCloseEvent) {
  // Takes over the two objects released by OpenEditButtonDropDownForm, so they are freed on each
  // way out, also when a step below throws.
  const std::unique_ptr<TDynVarsEh> OwnedDynParams(DynParams);
  const std::unique_ptr<TDropDownFormSysParams> OwnedSysParams(SysParams);
  try {
    // System parameters of another type, or null, give no button and so no Params: nothing is
    // written back and no size is remembered, but the form is still hidden and the event still
    // called.
    auto* EditParams = dynamic_cast<TEditControlDropDownFormSysParams*>(SysParams);
    TEditButtonEh* Button = EditParams ? EditParams->FEditButton : nullptr;
    TDropDownFormCallParamsEh* Params = Button ? Button->DropDownFormParams() : nullptr;
    const bool WritesBack = Params && (Params->PassParams() == pspFieldValueEh ||
                                       Params->PassParams() == pspRecordValuesEh ||
                                       !Params->AssignBackFieldNames().isEmpty());
    // Values go back only on accept, and only if the parameters ask for it by a pass mode or by
    // field names. This runs before Hide, so an exception here skips the hiding, the event and the
    // posted message and goes to the error report.
    if (Accept && WritesBack)
      AssignBackDropDownParamsEh(DataLink ? DataLink->DataSet() : nullptr, Params->AssignBackFieldNames(), DynParams,
                                 SetValueProc);
    Form->Hide();
    if (Params) Params->RememberFormSizeOnClose(Form);
    // The event hears the actual button and form, whichever way the form
    // was found.
    if (OnCloseEvent) OnCloseEvent(EditControl, Button, Accept, Form, DynParams);
    PostDropDownFormClosedEh(EditControl, Button);
  } catch (const Exception&) {
    ReportDropDownCloseErrorEh(Form, EditControl);
  }
}

// ---------------------------------------------------------------------------
// default actions

void DefaultEditButtonAction(TCustomDBEditEh* EditControl, TEditButtonEh* Button,
                             TEditButtonControlEh* ButtonControl, bool IsMouseDown, bool& Handled) {
  // Drop-down styles act on the press, ellipsis styles on the click, so for one button only one of
  // the two calls from the edit has an effect.
  if (IsMouseDown && isDropDownStyle(Button->Style())) {
    TDropDownFormCallParamsEh* Params = Button->DropDownFormParams();
    // The parameters get the edit, its data link and its callbacks anew on each press, because
    // CheckShowDropDownForm is passed nothing but Handled. They must all be set before that call.
    Params->FEditButton = Button;
    Params->FEditButtonControl = ButtonControl;
    Params->FEditControl = EditControl;
    Params->FOnOpenDropDownFormProc =
        TEditControlShowDropDownFormEventEh(EditControl, &TCustomDBEditEh::DoOpenDropDownForm);
    Params->FOnCloseDropDownFormProc =
        TEditControlCloseDropDownFormEventEh(EditControl, &TCustomDBEditEh::defaultDropDownFormClosed);
    Params->FDataLink = EditControl->DataLink();
    Params->FField = EditControl->Field();
    Params->FOnSetVarValueProc = TSetVarValueProcEh(EditControl, &TCustomDBEditEh::SetValueFromDropDown);
    Params->FOnGetVarValueProc = TGetVarValueProcEh(EditControl, &TCustomDBEditEh::GetValueForDropDown);
    Params->FOnGetActualDropDownFormProc =
        TGetDropDownFormEventEh(EditControl, &TCustomDBEditEh::GetDefaultDropDownForm);
    Params->CheckShowDropDownForm(Handled);
    return;
  }
  if (IsMouseDown || !isEllipsisStyle(Button->Style())) return;
  TCustomDropDownFormEh* Editor = DropDownFormGlobalRefEh(DefaultDropDownMemoFormClass());
  auto* Intf = dynamic_cast<IDynParamsInteractableEh*>(Editor);
  if (!Intf) return;
  // Declared before Forget, so it is destroyed after it: the editor lets go of the bag while the
  // bag still exists.
  TDynVarsEh DynParams(EditControl);
  DynParams.CreateDynVar(String(), Variant(EditControl->Text()));
  Intf->SetDynParams(&DynParams);
  // The shared editor must not keep the bag once it is gone.
  const TScopeExit Forget([Intf] { Intf->SetDynParams(nullptr); });
  // The bag holds a single variable, so the edited text is read back by index 0. Any result but
  // mrOk leaves the edit's text alone, yet the click still counts as handled.
  if (Editor->ShowModal() == mrOk) EditControl->SetText(Intf->GetDynParams()->Items(0)->AsString());
  Handled = true;
}

void TCustomDBEditEh::EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool,
                                              bool&, bool& Handled) {
  if (TDefaultEditButtonActionProcEh Proc = DefaultEditButtonActionProc())
    Proc(this, Button, ButtonControl, /*IsMouseDown=*/true, Handled);
}

void TCustomDBEditEh::EditButtonClickDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                                   bool& Handled) {
  if (TDefaultEditButtonActionProcEh Proc = DefaultEditButtonActionProc())
    Proc(this, Button, ButtonControl, /*IsMouseDown=*/false, Handled);
}

// For the main button this is just its visibility. Another button qualifies only if it has nothing
// of its own to do: no click or down handler, no form, no form class and no menu.
bool TCustomDBEditEh::IsParentDefinedDefaultAction(TEditButtonEh* Button) {
  if (Button == FEditButton) return Button->Visible();
  if (Button->OnClick() || Button->OnDown()) return false;
  const TDropDownFormCallParamsEh* Params = Button->DropDownFormParams();
  return !Params->DropDownForm() && Params->DropDownFormClassName().isEmpty() && !Button->DropdownMenu();
}

void TCustomDBEditEh::GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose) {
  DropDownForm = DropDownFormGlobalRefEh(DefaultDropDownMemoFormClass());
  // The form is a shared global one, so the close must not free it. Without a form the flag keeps
  // the caller's value.
  if (DropDownForm) FreeFormOnClose = false;
}

void TCustomDBEditEh::DoOpenDropDownForm(TControl* EditControl, TEditButtonEh* Button, TCustomForm*& DropDownForm,
                                         TDynVarsEh* DynParams) {
  // Set ahead of the user's event, so a handler can still override it. Either a read-only edit or
  // a data link that cannot be modified makes the form read-only.
  if (auto* Form = dynamic_cast<TCustomDropDownFormEh*>(DropDownForm))
    Form->SetReadOnly(ReadOnly() || !FDataLink->CanModify());
  if (OnOpenDropDownForm) OnOpenDropDownForm(EditControl, Button, DropDownForm, DynParams);
}

// ---------------------------------------------------------------------------
// presses

void TCustomDBEditEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  Handled = false;
  auto* Control = dynamic_cast<TEditButtonControlEh*>(Sender);
  if (!Control) return;
  if (CanFocus()) SetFocus();
  TCustomForm* Form = GetParentForm(this);
  // The form may already count this edit as its active control while the window focus is
  // elsewhere; the focus is then set directly on the handle.
  if (Form && Form->Active() && Form->ActiveControl() == this && HandleAllocated() && GetFocus() != Handle())
    gdi::SetFocus(Handle());
  // If the focus did not arrive, the press ends here unhandled, before any user handler or
  // drop-down runs.
  if (!Focused()) return;
  // The control's Tag is its index in the buttons box. With a ButtonsCount of 3, tag 0 is the main
  // button, 1 and 2 are the others, and 3 or -1 is ignored.
  const Integer Entry = Integer(Control->Tag());
  if (Entry == MainButtonEntry) {
    if (!Enabled()) return;
    if (OnButtonDown) OnButtonDown(Control, TopButton, AutoRepeat, Handled);
    if (!Handled) buttonDown(FEditButton, Control, TopButton, AutoRepeat, Handled, /*ActionTest=*/true);
    return;
  }
  if (Entry < 0 || Entry >= FButtonsBox->ButtonsCount()) return;
  TEditButtonEh* Button = FButtonsBox->Entry(Entry).EditButton;
  if (!Button) return;
  if (Button->OnDown()) Button->OnDown()(Control, TopButton, AutoRepeat, Handled);
  if (!Handled) buttonDown(Button, Control, TopButton, AutoRepeat, Handled, /*ActionTest=*/false);
}

// The form, the menu, the default action; only the main button's action
// keeps it from its default action.
void TCustomDBEditEh::buttonDown(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool TopButton,
                                 bool& AutoRepeat, bool& Handled, bool ActionTest) {
  // Passes the edit's current text as the value. The callback is what later frees the bag and
  // raises the button.
  OpenEditButtonDropDownForm(this, FDataLink, Field(), Variant(Text()), Button, ButtonControl, OnOpenDropDownForm,
                             TDropDownFormCallbackProcEh(this, &TCustomDBEditEh::dropDownFormClosed), Handled);
  if (!Handled && Button->DropdownMenu()) popupDropdownMenu(Button, ButtonControl, Handled);
  if (Handled || !Button->DefaultAction()) return;
  if (ActionTest && Button->Action()) return;
  EditButtonDefaultAction(Button, ButtonControl, TopButton, AutoRepeat, Handled);
}

void TCustomDBEditEh::popupDropdownMenu(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                        bool& Handled) {
  TPopupMenu* Menu = Button->DropdownMenu();
  // The menu hangs from the button's lower edge. For a button 20 wide and 18 high it starts at
  // (20, 18) when right-aligned, otherwise at (0, 18).
  const TPoint Corner = Menu->Alignment() == paRight ? TPoint{ButtonControl->Width(), ButtonControl->Height()}
                                                     : TPoint{0, ButtonControl->Height()};
  const TPoint P = ButtonControl->ClientToScreen(Corner);
  Menu->Popup(P.X, P.Y);
  // The click that closed the menu over the button must not press it again.
  RemovePendingClickEh(ButtonControl);
  // The button is sent its own mouse release so that its press ends, since the menu had the mouse
  // while it was open.
  ButtonControl->Perform(WM_LBUTTONUP, 0, 0);
  Handled = true;
}

void TCustomDBEditEh::EditButtonDropDown(TEditButtonEh*, TEditButtonControlEh*, bool&) {
  // An open MRU list gives way to the button's drop-down, and its selection is not taken.
  if (FMRUList->DroppedDown) FMRUList->CloseUp(/*Accept=*/false);
}

void TCustomDBEditEh::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* Control = dynamic_cast<TControl*>(Sender);
  // A release outside the control brings no click, so EditButtonClick would not reset the flag;
  // left set, it would spare the drop-down at a later click.
  if (Control && !PtInRect(Control->ClientRect(), TPoint{X, Y})) FNoClickCloseUp = false;
}

// ---------------------------------------------------------------------------
// clicks

void TCustomDBEditEh::EditButtonClick(TObject* Sender) {
  bool Handled = false;
  auto* Control = dynamic_cast<TEditButtonControlEh*>(Sender);
  if (!Control) return;
  const Integer Entry = Integer(Control->Tag());
  TEditButtonEh* Button = nullptr;
  if (Entry == MainButtonEntry) {
    Button = FEditButton;
    Button->Click(Control, Handled);
    if (!Handled && OnButtonClick) OnButtonClick(Control, Handled);
  } else if (Entry > 0 && Entry < FButtonsBox->ButtonsCount()) {
    Button = FButtonsBox->Entry(Entry).EditButton;
    if (Button) Button->Click(Control, Handled);
  }
  // The proc is tested here as well, so without one the click goes straight on to the close below.
  if (Button && !Handled && Button->DefaultAction() && DefaultEditButtonActionProc())
    EditButtonClickDefaultAction(Button, Control, Handled);
  // Only an unhandled click on the very control that dropped down closes it, without accepting.
  // FNoClickCloseUp spares one click: it is reset below whatever happened, so the next click
  // closes.
  if (!Handled && FDroppedDown && !FNoClickCloseUp && Control == FDroppedDownButtonControl) CloseUp(false);
  FNoClickCloseUp = false;
}

// ---------------------------------------------------------------------------
// shortcuts

bool TCustomDBEditEh::pressButtonByShortCut(Word Key, TShiftState Shift) {
  // A key of 0 could otherwise match a button whose shortcut is 0.
  if (Key == 0) return false;
  TEditButtonEh* Button = GetEditButtonByShortCut(::ShortCut(Key, Shift));
  // False lets the key go on to other handling. Only the first match is looked at, so a disabled
  // button hides a later one with the same shortcut.
  if (!Button || !Button->Enabled()) return false;
  if (TEditButtonControlEh* Control = GetEditButtonControlByEditButton(Button)) {
    // Through the control, so the press reaches the edit as a real one does
    // (never as an up-down button's upper half).
    bool AutoRepeat = false;
    Control->EditButtonDown(ButtonPressedLowerEh, AutoRepeat);
    Control->PerformClick();
  }
  // The key counts as used even when the button has no control in the box and nothing was pressed.
  return true;
}

// The main button comes first, then the others in collection order, so on duplicate shortcuts the
// earliest wins. Visibility and enabled state play no part here.
TEditButtonEh* TCustomDBEditEh::GetEditButtonByShortCut(TShortCut ShortCut) {
  if (FEditButton->ShortCut() == ShortCut) return FEditButton;
  for (Integer I = 0; I < FEditButtons->Count(); ++I)
    if (FEditButtons->EditButton(I)->ShortCut() == ShortCut) return FEditButtons->EditButton(I);
  return nullptr;
}

TEditButtonEh* TCustomDBEditEh::GetFirstDefaultActionEditButton() {
  if (FEditButton->DefaultAction() && FEditButton->Visible()) return FEditButton;
  for (Integer I = 0; I < FEditButtons->Count(); ++I) {
    TEditButtonEh* B = FEditButtons->EditButton(I);
    if (B->DefaultAction() && B->Visible()) return B;
  }
  return nullptr;
}

// Returns null for a button without an entry in the box, so callers must test the result.
TEditButtonControlEh* TCustomDBEditEh::GetEditButtonControlByEditButton(TEditButtonEh* Button) {
  for (Integer I = 0; I < FButtonsBox->ButtonsCount(); ++I)
    if (FButtonsBox->Entry(I).EditButton == Button) return FButtonsBox->Entry(I).EditButtonControl;
  return nullptr;
}

// ---------------------------------------------------------------------------
// the dropped-down state and the close of a form

void TCustomDBEditEh::SetDroppedDownState(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl) {
  FDroppedDown = true;
  FDroppedDownButton = Button;
  FDroppedDownButtonControl = ButtonControl;
  if (ButtonControl) ButtonControl->SetAlwaysDown(true);
}

void TCustomDBEditEh::ClearDroppedDownState() {
  // Must come before the pointer is cleared, or the button would stay down.
  if (FDroppedDownButtonControl) FDroppedDownButtonControl->SetAlwaysDown(false);
  FDroppedDown = false;
  FDroppedDownButton = nullptr;
  FDroppedDownButtonControl = nullptr;
}

// Raises every control in the box, not just the one that opened the form. FDroppedDown and the
// stored button are left as they are.
void TCustomDBEditEh::releaseButtonControls() {
  for (Integer I = 0; I < FButtonsBox->ButtonsCount(); ++I)
    if (TEditButtonControlEh* Control = FButtonsBox->Entry(I).EditButtonControl) Control->SetAlwaysDown(false);
}

void TCustomDBEditEh::dropDownFormClosed(TCustomForm* DropDownForm, bool Accept, TDynVarsEh* DynParams,
                                         TDropDownFormSysParams* SysParams) {
  // Done first, so the button is up again before any write-back or user handler runs, even if one
  // of them fails.
  releaseButtonControls();
  CloseEditButtonDropDownForm(this, FDataLink, DropDownForm, Accept, DynParams, SysParams,
                              TSetVarValueProcEh(this, &TCustomDBEditEh::ChangeValue), OnCloseDropDownForm);
}

// The close for forms opened by the default action. It only raises the buttons and calls the
// user's event; the bag is neither read nor freed here.
void TCustomDBEditEh::defaultDropDownFormClosed(TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                                TCustomForm* DropDownForm, TDynVarsEh* DynParams) {
  releaseButtonControls();
  if (OnCloseDropDownForm) OnCloseDropDownForm(EditControl, Button, Accept, DropDownForm, DynParams);
}
