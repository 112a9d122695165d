// The data-aware rich edit: a blob field's rich text (or plain text, shown
// plain) in the platform's rich edit, loaded on demand, editable only once
// the data link is editing, and written back whole as RTF.  A box of edit
// buttons at its right edge opens the rich-text editor window as a drop-down
// form or a modal dialog; a caption label follows it.  Escape follows the
// rule of platform/ui/dbctrls/fieldescape.h over what the control would
// write (the RTF of a blob, else the text); the record keeps its field's own
// form until the document differs, so a text typed and erased again writes
// nothing.
#pragma once

#include "gridlib/editors/dbedit.h"
#include "platform/ui/controls/richedit.h"

class TDynVarsEh;
class TEditButtonsBoxEh;
class TEditButtonsEh;
class TEditButtonEh;
class TEditButtonControlEh;
class TFieldDataLinkEh;
class TControlLabelEh;
class TControlLabelLocationEh;
class TCustomDBRichEditEh;

// The default action of the rich edit's buttons (library-wide, replaceable):
// a drop-down press opens the rich-text window under the control, an
// ellipsis click edits RtfText in it modally.
using TDBRichEditEditButtonActionProcEh = void (*)(TCustomDBRichEditEh* RichEdit, TEditButtonEh* Button,
                                                   TEditButtonControlEh* ButtonControl, bool IsMouseDown,
                                                   bool& Handled);
extern TDBRichEditEditButtonActionProcEh DefaultDBRichEditEditButtonAction;
void DefaultDBRichEditEditButtonActionProc(TCustomDBRichEditEh* RichEdit, TEditButtonEh* Button,
                                           TEditButtonControlEh* ButtonControl, bool IsMouseDown, bool& Handled);

class TCustomDBRichEditEh : public TCustomRichEdit, public IControlLabelOwnerEh {
  RTL_CLASS(TCustomDBRichEditEh, TCustomRichEdit)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBRichEditEh(TComponent* AOwner);
  ~TCustomDBRichEditEh() override;
  void BeforeDestruction() override;

  // properties
  bool AutoDisplay() const { return FAutoDisplay; }
  // True loads the text at once.
  void SetAutoDisplay(bool Value);
  TControlLabelEh* ControlLabel() const { return FControlLabel; }
  TControlLabelLocationEh* ControlLabelLocation() const { return FControlLabelLocation; }
  void SetControlLabelLocation(TControlLabelLocationEh* Value);
  String DataField() const;
  void SetDataField(const String& Value);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TFieldDataLinkEh* DataLink() const { return FDataLink; }
  TDynVarsEh* DynProps() const { return FDynProps; }
  void SetDynProps(TDynVarsEh* Value);
  TEditButtonsEh* EditButtons() const { return FEditButtons; }
  void SetEditButtons(TEditButtonsEh* Value);
  TEditButtonsBoxEh* ButtonsBox() const { return FButtonsBox; }
  TField* Field() const;
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool MemoLoaded() const { return FMemoLoaded; }
  // The document as RTF.  Setting it puts a bound control's dataset into
  // edit state, loads it (plain text when it is not RTF; without a window
  // it waits for one) and writes the field.
  String RtfText();
  void SetRtfText(const String& Value);

  TEditControlCloseDropDownFormEventEh OnCloseDropDownForm;
  TEditControlShowDropDownFormEventEh OnOpenDropDownForm;

  // introduced virtuals, in slot order
  virtual TEditButtonsEh* CreateEditButtons();
  virtual TRect GetButtonsRect();
  String GetControlLabelCaption() override;
  Integer GetControlTextBaseline() override;
  void UpdateControlLabelPosition() override;
  virtual void CalcEditRect(TRect& Rect);
  virtual void DoOpenDropDownForm(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool& Handled);
  virtual void CloseUp();
  virtual void CreateEditButtonControl(TEditButtonControlEh*& Control);
  virtual void EditButtonClick(TObject* Sender);
  virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {}
  virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose);
  void ControlLabelLocationChanged() override;
  virtual void SetChangeNotification(bool Enabled);
  virtual void UpdateEditReadOnly();
  virtual bool DataIndepended();
  virtual void LoadMemo();

  // The edit-state gate: True when the data link is (now) editing.
  bool BeginEdit();
  void EditButtonsChanged(TObject* Sender);
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // Right-to-left as data-aware controls decide it for the bound field.
  bool UseRightToLeftAlignment() override;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetName(const String& NewName) override;
  void SetParent(TWinControl* AParent) override;

protected:
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Change() override;
  void SelectionChange() override;
  void Resize() override;

  // message handlers
  void EMSetCharFormat(TMessage& Message);
  void EMSetParaFormat(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMClear(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMScroll(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);
  void CMGetDataLink(TMessage& Message);
  // Esc is kept while the document differs from the field's.
  void CMWantSpecialKey(TCMWantSpecialKey& Message);

private:
  friend void DefaultDBRichEditEditButtonActionProc(TCustomDBRichEditEh*, TEditButtonEh*, TEditButtonControlEh*,
                                                    bool, bool&);
  void DataChange(TObject* Sender);
  void WriteRichTextToField(TObject* Sender);
  // The link's write: only a document that differs from the field's.
  void updateData(TObject* Sender);
  // What the control writes to its field: the RTF of a blob, else the text.
  String storedForm();
  bool documentDiffers();
  void editingChanged(TObject* Sender);
  void UpdateButtonsBox();
  void UpdateButtonsState();
  void UpdateEditRect();
  // The drop-down parameters of Button filled for this control.
  void fillDropDownParams(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl);
  void dropDownFormClosed(TControl* EditControl, TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm,
                          TDynVarsEh* DynParams);
  void setValueFromDropDown(const Variant& Value);
  void getValueForDropDown(Variant& Value);
  TEditButtonEh* buttonOf(TObject* Sender);
  bool isBlobField() const;
  // Loads Value as rich text when it is RTF, else as plain text.
  void loadText(const String& Value);
  void readRtfText(TReader* Reader);
  void writeRtfText(TWriter* Writer);

  // fields, in the design's order
  TFieldDataLinkEh* FDataLink = nullptr;
  bool FAutoDisplay = true;
  bool FFocused = false;
  bool FMemoLoaded = false;
  String FDataSave;
  Integer FCreatingWnd = 0;
  TDynVarsEh* FDynProps = nullptr;
  TControlLabelEh* FControlLabel = nullptr;
  TControlLabelLocationEh* FControlLabelLocation = nullptr;
  TEditButtonsBoxEh* FButtonsBox = nullptr;
  bool FDataPosting = false;
  bool FDroppedDown = false;
  TEditButtonsEh* FEditButtons = nullptr;
  String FInternalRtfText;
  bool FNoClickCloseUp = false;
  TFieldEscape FEscape;
};
