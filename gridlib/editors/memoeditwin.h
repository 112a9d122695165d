// The memo editor window (TMemoEditWinEh): a drop-down form with a text box
// and OK and Cancel buttons that drops down under a memo field or edits a
// text as a modal dialog (ExecuteMemoEditDialogEh).  One shared window,
// made on first use and owned by the application, serves every call.
#pragma once

#include "gridlib/editors/dropdownforms.h"

class TBevel;
class TMemo;
class TPanel;
class TSpeedButton;

class TMemoEditWinEh : public TCustomDropDownFormEh {
  RTL_CLASS_META(TMemoEditWinEh, TCustomDropDownFormEh, TDropDownFormClassOf<TMemoEditWinEh>)
  UI_MESSAGE_MAP
public:
  explicit TMemoEditWinEh(TComponent* AOwner);
  ~TMemoEditWinEh() override;

  // The shared window, made by the application on first use.
  static TCustomDropDownFormEh* GetGlobalRef();

  // What the current call passed: one value or a record's values.
  TDropDownPassParamsEh PassParams() const { return FPassParams; }

  // components, in their declaration order
  TMemo* Memo1;
  TPanel* Panel1;
  TSpeedButton* sbOk;
  TSpeedButton* sbCancel;
  TBevel* Bevel1;

protected:
  // The texts again: the language or the system settings changed.
  void WMSettingChange(TMessage& Message);

private:
  void applyTexts();
  // The form's OnInitForm: the first variable into the memo; OK only when
  // the form is not read-only.
  void formInitForm(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  // The form's OnReturnParams: the memo's text into the first variable.
  void formReturnParams(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void sbOkClick(TObject* Sender);
  void sbCancelClick(TObject* Sender);

  TDropDownPassParamsEh FPassParams = pspFieldValueEh;
};

// Edits Text in the shared window of DefaultDropDownMemoFormClass shown as a
// dialog; Rect is not used.  True, with the new Text, when the user accepts;
// False when cancelled or when there is no such window taking parameters
// (IDynParamsInteractableEh).
bool ExecuteMemoEditDialogEh(String& Text, TRect& Rect, bool ReadOnly);
