// The call a TDropDownFormCallParamsEh runs: finding the form, filling the
// bag, showing the form and, on its close, writing back.  The stored part of
// the class lives in editbuttons.cpp.
#include "gridlib/editors/dropdowncall.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "platform/db/datasource.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/msgqueue.h"

#include <memory>

using namespace gdi;

// ---------------------------------------------------------------------------
// routines the edit's own drop-down call shares

TCustomForm* CreateDropDownFormByClassNameEh(const String& ClassName, TComponent* Owner, bool& FreeFormOnClose) {
  // The shared-instance return below leaves FreeFormOnClose as it came in, so the caller must set
  // it to false before the call; only the branch that makes a new form ever turns it on.
  TClass FormClass = GetClass(ClassName);
  if (!FormClass) throw Exception(QStringLiteral("Class '%1' is not registered").arg(ClassName));
  if (TCustomForm* Shared = DropDownFormGlobalRefEh(FormClass)) return Shared;
  // A registered class that is no form cannot drop down.
  if (!FormClass->InheritsFrom(TCustomForm::StaticClass())) return nullptr;
  auto* Form = static_cast<TCustomForm*>(FormClass->Create(Owner));
  Form->AfterConstruction();
  // A class may make its shared instance in its constructor.
  if (!DropDownFormGlobalRefEh(FormClass)) FreeFormOnClose = true;
  return Form;
}

void AssignBackDropDownParamsEh(TDataSet* DataSet, const String& AssignBackFieldNames, TDynVarsEh* DynParams,
                                const TSetVarValueProcEh& SetValue) {
  // A record that is already in dsEdit or dsInsert is written to but not posted, so the user's own
  // pending edit stays open. From dsBrowse the sequence is Edit, write, Post. A null DataSet gives
  // false, and only SetValue can then have an effect.
  const bool PutInEdit = DataSet && DataSet->State() != dsEdit && DataSet->State() != dsInsert;
  if (PutInEdit) DataSet->Edit();
  // Field names take precedence over SetValue: once the list is non-empty SetValue is not called,
  // even when DataSet is null and no field gets written.
  if (!AssignBackFieldNames.isEmpty()) {
    std::vector<TField*> Fields;
    if (DataSet) DataSet->GetFieldList(Fields, AssignBackFieldNames);
    for (TField* F : Fields) F->SetValue(DynParams->GetDynVar(F->FieldName())->Value());
  } else if (SetValue) {
    SetValue(DynParams->Items(0)->Value());
  }
  if (PutInEdit) DataSet->Post();
}

void PostDropDownFormClosedEh(TWinControl* EditControl, TObject* Button) {
  if (!EditControl || !EditControl->HandleAllocated()) return;
  // The handle is read only after HandleAllocated, so asking about a control without a window does
  // not create one. The same window and LPARAM pair is what DropDownFormClosedMessageQueuedEh
  // compares, so the two must change together.
  const HWND Window = EditControl->Handle();
  PostMessage(Window, WM_USER, WPARAM(Window), LPARAM(Button ? Button : EditControl));
}

bool DropDownFormClosedMessageQueuedEh(TWinControl* EditControl, TObject* Button) {
  if (!EditControl || !EditControl->HandleAllocated()) return false;
  const HWND Window = EditControl->Handle();
  MSG Msg;
  // The filter lets through only WM_USER, and the peek sees just the first one waiting for this
  // window. If that one carries button A, a question about button B answers false.
  return PeekMessage(Msg, Window, WM_USER, WM_USER, PM_NOREMOVE) && Msg.wParam == WPARAM(Window) &&
         Msg.lParam == LPARAM(Button ? Button : EditControl);
}

void ReportDropDownCloseErrorEh(TCustomForm* Form, TObject* Sender) {
  auto* DropDown = dynamic_cast<TCustomDropDownFormEh*>(Form);
  // A form of another class gives null here; the error is still reported, just without holding the
  // form visible.
  if (DropDown) DropDown->SetKeepFormVisible(true);
  Application->HandleException(Sender);
  if (DropDown) DropDown->SetKeepFormVisible(false);
}

// ---------------------------------------------------------------------------
// the call's answers

TCustomForm* TDropDownFormCallParamsEh::GetDropDownForm(bool& FreeFormOnClose) {
  // The procedure has the final word: if it leaves Form null, neither FDropDownForm nor the class
  // name is tried. It also decides FreeFormOnClose, which otherwise keeps the caller's value.
  if (FOnGetActualDropDownFormProc) {
    TCustomForm* Form = nullptr;
    FOnGetActualDropDownFormProc(Form, FreeFormOnClose);
    return Form;
  }
  // Cleared first because a ready instance in FDropDownForm must outlive the call, and because the
  // creating routine does not clear it for a shared form.
  FreeFormOnClose = false;
  if (FDropDownForm) return FDropDownForm;
  if (FDropDownFormClassName.isEmpty()) return nullptr;
  return CreateDropDownFormByClassNameEh(FDropDownFormClassName, GetEditControl(), FreeFormOnClose);
}

Variant TDropDownFormCallParamsEh::GetVarValue() {
  const TGetVarValueProcEh GetValue = GetOnGetVarValueProc();
  // The two empty answers differ: without a getter the result is an unassigned Variant, while a
  // getter that sets nothing yields Null.
  if (!GetValue) return Variant();
  Variant Value = Null();
  GetValue(Value);
  return Value;
}

void TDropDownFormCallParamsEh::CallSetVarValueProc(const Variant& VarValue) {
  if (const TSetVarValueProcEh SetValue = GetOnSetVarValueProc()) SetValue(VarValue);
}

bool TDropDownFormCallParamsEh::CheckDataIsReadOnly() {
  TField* F = GetField();
  bool ReadOnly = F && F->ReadOnly();
  // The event starts from the field's own answer, or false without a field, and may overturn it
  // either way.
  if (OnCheckDataIsReadOnly) OnCheckDataIsReadOnly(ReadOnly);
  return ReadOnly;
}

TRect TDropDownFormCallParamsEh::GetEditControlBounds() {
  TWinControl* Control = GetEditControl();
  return Control ? GetControlScreenRectEh(Control) : FEditControlScreenRect;
}

TDropDownFormSysParams* TDropDownFormCallParamsEh::CreateSysParams() { return new TEditControlDropDownFormSysParams; }

void TDropDownFormCallParamsEh::FillSysParams(TDropDownFormSysParams* SysParams) {
  // A descendant that overrides CreateSysParams with an unrelated type gets nothing filled in here
  // and has to override this method as well.
  auto* EditParams = dynamic_cast<TEditControlDropDownFormSysParams*>(SysParams);
  if (!EditParams) return;
  EditParams->FEditControl = GetEditControl();
  EditParams->FEditButton = GetEditButton();
}

void TDropDownFormCallParamsEh::CallOpenDropDownFormProc(TCustomForm*& DropDownForm, TDynVarsEh* DynParams,
                                                         TDropDownFormSysParams*) {
  if (const TEditControlShowDropDownFormEventEh Open = GetOnOpenDropDownFormProc())
    Open(GetEditControl(), GetEditButton(), DropDownForm, DynParams);
}

void TDropDownFormCallParamsEh::PressEditButtonOnOpen(TCustomForm* DropDownForm, TDynVarsEh*,
                                                      TDropDownFormSysParams*) {
  // The button stays drawn as pressed for as long as the form is open, so this has to be undone on
  // close, where the callback calls ReleaseEditButtonsOnClose.
  if (TEditButtonControlEh* Control = GetEditButtonControl()) Control->SetAlwaysDown(true);
  if (auto* Intf = dynamic_cast<IDropDownFormEh*>(DropDownForm)) Intf->SetReadOnly(CheckDataIsReadOnly());
}

// ---------------------------------------------------------------------------
// the bag

void TDropDownFormCallParamsEh::FillPassParams(TDynVarsEh* DynParams) {
  TDataLink* Link = GetDataLink();
  TDataSet* DataSet = Link ? Link->DataSet() : nullptr;
  switch (FPassParams) {
    case pspByFieldNamesEh: {
      if (FPassFieldNames.isEmpty() || !DataSet) return;
      std::vector<TField*> Fields;
      DataSet->GetFieldList(Fields, FPassFieldNames);
      for (TField* F : Fields) DynParams->CreateDynVar(F->FieldName(), F->Value());
      return;
    }
    case pspFieldValueEh: {
      TField* F = GetField();
      // The variable is made even for an unbound control, under an empty name, so that the
      // write-back finds its value at Items(0).
      DynParams->CreateDynVar(F ? F->FieldName() : String(), GetVarValue());
      return;
    }
    case pspRecordValuesEh:
      if (!DataSet) return;
      for (Integer I = 0; I < DataSet->Fields()->Count(); ++I) {
        TField* F = DataSet->Fields()->Fields(I);
        DynParams->CreateDynVar(F->FieldName(), F->Value());
      }
      return;
    // The bag stays empty here; the open procedure, which runs right after the filling, can add
    // its own variables.
    case pspCustomValuesEh: return;
  }
}

void TDropDownFormCallParamsEh::AssignBackParams(TDynVarsEh* DynParams) {
  // Returning here keeps the dataset out of edit state when there is nothing to write. For
  // example, pspCustomValuesEh without assign-back names stops here, while pspFieldValueEh without
  // them goes on to CallSetVarValueProc.
  if (FPassParams != pspFieldValueEh && FPassParams != pspRecordValuesEh && FAssignBackFieldNames.isEmpty()) return;
  TDataLink* Link = GetDataLink();
  AssignBackDropDownParamsEh(Link ? Link->DataSet() : nullptr, FAssignBackFieldNames, DynParams,
                             TSetVarValueProcEh(this, &TDropDownFormCallParamsEh::CallSetVarValueProc));
}

// ---------------------------------------------------------------------------
// form size

void TDropDownFormCallParamsEh::ApplyFormSizeOnOpen(TCustomForm* Form) {
  // The form's own size is kept so that a shared form gets it back. With a form 300 wide and
  // FFormWidth 450, FOldFormWidth becomes 300 and the form opens at 450; if the user drags it to
  // 500, closing stores 500 and returns the form to 300. A stored size of 0 leaves the form's
  // dimension alone.
  if (!FSaveFormSize) return;
  FOldFormWidth = Form->Width();
  if (FFormWidth > 0) Form->SetWidth(FFormWidth);
  FOldFormHeight = Form->Height();
  if (FFormHeight > 0) Form->SetHeight(FFormHeight);
}

void TDropDownFormCallParamsEh::RememberFormSizeOnClose(TCustomForm* Form) {
  if (!FSaveFormSize) return;
  FFormWidth = Form->Width();
  if (FOldFormWidth > 0) Form->SetWidth(FOldFormWidth);
  FFormHeight = Form->Height();
  if (FOldFormHeight > 0) Form->SetHeight(FOldFormHeight);
}

// ---------------------------------------------------------------------------
// showing and closing

void TDropDownFormCallParamsEh::CheckShowDropDownForm(bool& Handled) {
  bool FreeFormOnClose = false;
  TCustomForm* Form = GetDropDownForm(FreeFormOnClose);
  // With no form and no event that could give one nothing drops down, and
  // the bag is not filled: its value may cost much to make (a rich edit
  // writes its whole document), and the caller goes on to its next way.
  if (!Form && !GetOnOpenDropDownFormProc()) return;
  // Kept apart from Form because the open procedure receives Form by reference and may replace it.
  TCustomForm* MadeForCall = FreeFormOnClose ? Form : nullptr;
  auto DynParams = std::make_unique<TDynVarsEh>(GetEditControl());
  std::unique_ptr<TDropDownFormSysParams> SysParams(CreateSysParams());
  SysParams->FFreeFormOnClose = FreeFormOnClose;
  FillSysParams(SysParams.get());
  FillPassParams(DynParams.get());
  CallOpenDropDownFormProc(Form, DynParams.get(), SysParams.get());
  auto* Intf = dynamic_cast<IDropDownFormEh*>(Form);
  // A form made for this call that will not show would stay behind as a
  // hidden component of the edit control, one more per press.
  if (MadeForCall && (Form != MadeForCall || !Intf)) {
    MadeForCall->Free();
    // The flag described the form just freed; left on, it would apply to the replacement, which
    // this call did not make.
    SysParams->FFreeFormOnClose = false;
  }
  // Handled stays as it was, so the caller can try its next way to react to the press.
  if (!Intf) return;
  ApplyFormSizeOnOpen(Form);
  PressEditButtonOnOpen(Form, DynParams.get(), SysParams.get());
  const TRect Bounds = GetEditControlBounds();
  // From here the bag and the system parameters belong to the call, which
  // frees them in DropDownFormCallbackProc.
  Intf->ExecuteNomodal(Bounds, nullptr, FAlign, DynParams.release(), SysParams.release(),
                       TDropDownFormCallbackProcEh(this, &TDropDownFormCallParamsEh::DropDownFormCallbackProc));
  Handled = true;
}

void TDropDownFormCallParamsEh::DropDownFormCallbackProc(TCustomForm* DropDownForm, bool Accept,
                                                         TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams) {
  // Ownership is taken before anything can raise, so both objects are freed on every way out.
  const std::unique_ptr<TDynVarsEh> OwnedDynParams(DynParams);
  const std::unique_ptr<TDropDownFormSysParams> OwnedSysParams(SysParams);
  TWinControl* EditControl = GetEditControl();
  try {
    // The write-back comes before Hide, so an error in it is reported while the form is still up.
    // Hide in turn precedes the size restore, so the user does not see the form jump back to its
    // old size.
    if (Accept) AssignBackParams(DynParams);
    DropDownForm->Hide();
    RememberFormSizeOnClose(DropDownForm);
    auto* EditParams = dynamic_cast<TEditControlDropDownFormSysParams*>(SysParams);
    TEditButtonEh* Button = EditParams ? EditParams->FEditButton : GetEditButton();
    // The close procedure hears the actual button and form, whichever way
    // the form was found.
    if (const TEditControlCloseDropDownFormEventEh Close = GetOnCloseDropDownFormProc())
      Close(EditControl, Button, Accept, DropDownForm, DynParams);
    ReleaseEditButtonsOnClose(Accept, DropDownForm, DynParams, SysParams);
    // Posted last and not sent, so the edit control handles it only once this callback has
    // finished and the message loop runs again.
    PostDropDownFormClosedEh(EditControl, EditParams ? EditParams->FEditButton : nullptr);
  } catch (const Exception&) {
    ReportDropDownCloseErrorEh(DropDownForm, EditControl);
  }
}
