/*
 * Keeps the rich text of an edit window and the value of a bound field in step, and runs the
 * buttons shown inside that window. Data comes in when the link reports a change: DataChange picks
 * what to show and LoadMemo loads a blob's document. An edit by key or clipboard first passes
 * BeginEdit, which asks the link for edit state; Change then marks the link modified, and
 * updateData writes the document back if it differs from the last matched form. FMemoLoaded ties
 * these together: it tells the real document from a placeholder and a load from an edit. Button
 * presses run through a chain of handlers that ends in a replaceable default action.
 */
#include "gridlib/editors/dbrichedit.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/controllabel.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

// A replaceable hook: EditButtonDown and EditButtonClick call whatever it points to, and null
// switches the default action off, since both test it first.
TDBRichEditEditButtonActionProcEh DefaultDBRichEditEditButtonAction = &DefaultDBRichEditEditButtonActionProc;

namespace {

// Control characters that reach the window whatever the edit state: they
// change no text.
bool passesUnchanged(Char Key) {
  // The control codes left out are 8, 9, 10, 13, 22, 24 and 27. So Ctrl+C, which arrives as 3,
  // passes in browse state, while Ctrl+V (22), Ctrl+X (24), Backspace (8) and Enter (13) have to
  // get edit state first. Escape (27) is dealt with before KeyPress asks here.
  const ushort K = Key.unicode();
  return K <= 7 || K == 11 || K == 12 || (K >= 14 && K <= 21) || K == 23 || K == 25 || K == 26 ||
         (K >= 28 && K <= 31);
}

}  // namespace

// Called twice for one press of a button: on mouse down it opens the drop-down form for drop-down
// styles, and on the click it runs the shared editor modally for the ellipsis style. Other
// combinations leave Handled as it was.
void DefaultDBRichEditEditButtonActionProc(TCustomDBRichEditEh* RichEdit, TEditButtonEh* Button,
                                           TEditButtonControlEh* ButtonControl, bool IsMouseDown, bool& Handled) {
  if (IsMouseDown && isDropDownStyle(Button->Style())) {
    RichEdit->fillDropDownParams(Button, ButtonControl);
    // Has to follow fillDropDownParams, which empties this callback.
    Button->DropDownFormParams()->FOnGetActualDropDownFormProc =
        TGetDropDownFormEventEh(RichEdit, &TCustomDBRichEditEh::GetDefaultDropDownForm);
    Button->DropDownFormParams()->CheckShowDropDownForm(Handled);
    return;
  }
  if (IsMouseDown || Button->Style() != ebsEllipsisEh) return;
  TCustomDropDownFormEh* Editor = DropDownFormGlobalRefEh(DefaultDropDownRichEditFormClass());
  auto* Intf = dynamic_cast<IDynParamsInteractableEh*>(Editor);
  // A null form gives a null cast as well, so both a missing form and one without the interface
  // end here with Handled untouched.
  if (!Intf) return;
  TDynVarsEh DynParams(RichEdit);
  // The text travels as variable 0 of the bag, without a name, and is read back from index 0 after
  // the form closes.
  DynParams.CreateDynVar(String(), Variant(RichEdit->RtfText()));
  Intf->SetDynParams(&DynParams);
  // The shared editor must not keep the bag once it is gone.
  const TScopeExit Forget([Intf] { Intf->SetDynParams(nullptr); });
  // Any result but mrOk leaves the document alone, yet the click still counts as handled.
  if (Editor->ShowModal() == mrOk) RichEdit->SetRtfText(Intf->GetDynParams()->Items(0)->AsString());
  Handled = true;
}

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TCustomDBRichEditEh::MessageMap() {
  static const TMessageMap Map(TCustomRichEdit::MessageMap(), {
      {EM_SETCHARFORMAT, &TCustomDBRichEditEh::EMSetCharFormat},
      {EM_SETPARAFORMAT, &TCustomDBRichEditEh::EMSetParaFormat},
      {WM_CUT, &TCustomDBRichEditEh::WMCut},
      {WM_PASTE, &TCustomDBRichEditEh::WMPaste},
      {WM_CLEAR, &TCustomDBRichEditEh::WMClear},
      {WM_LBUTTONDBLCLK, &TCustomDBRichEditEh::WMLButtonDblClk},
      {WM_HSCROLL, &TCustomDBRichEditEh::WMScroll},
      {WM_VSCROLL, &TCustomDBRichEditEh::WMScroll},
      {CM_ENTER, &TCustomDBRichEditEh::CMEnter},
      {CM_EXIT, &TCustomDBRichEditEh::CMExit},
      {CM_VISIBLECHANGED, &TCustomDBRichEditEh::CMVisibleChanged},
      {CM_BIDIMODECHANGED, &TCustomDBRichEditEh::CMBiDiModeChanged},
      {CM_GETDATALINK, &TCustomDBRichEditEh::CMGetDataLink},
      {CM_WANTSPECIALKEY, &TCustomDBRichEditEh::CMWantSpecialKey},
  });
  return Map;
}

TCustomDBRichEditEh::TCustomDBRichEditEh(TComponent* AOwner) : TCustomRichEdit(AOwner) {
  SetParentFont(false);
  FDataLink = new TFieldDataLinkEh;
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(this, &TCustomDBRichEditEh::DataChange);
  FDataLink->OnEditingChange = TNotifyEvent(this, &TCustomDBRichEditEh::editingChanged);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TCustomDBRichEditEh::updateData);
  FButtonsBox = new TEditButtonsBoxEh(this);
  FButtonsBox->SetParent(this);
  FButtonsBox->SetBounds(0, 0, 0, 0);
  FButtonsBox->SetVisible(false);
  FButtonsBox->FOnCreateEditButtonControl =
      TCreateEditButtonControlEvent(this, &TCustomDBRichEditEh::CreateEditButtonControl);
  FButtonsBox->FOnDown = TEditButtonDownEventEh(this, &TCustomDBRichEditEh::EditButtonDown);
  FButtonsBox->FOnClick = TNotifyEvent(this, &TCustomDBRichEditEh::EditButtonClick);
  FButtonsBox->FOnMouseMove = TMouseMoveEvent(this, &TCustomDBRichEditEh::EditButtonMouseMove);
  FButtonsBox->FOnMouseUp = TMouseEvent(this, &TCustomDBRichEditEh::EditButtonMouseUp);
  FEditButtons = CreateEditButtons();
  FEditButtons->OnChanged = TNotifyEvent(this, &TCustomDBRichEditEh::EditButtonsChanged);
  FDynProps = new TDynVarsEh(this);
  FControlLabel = new TControlLabelEh(this);
  // The removal of the label comes back through Notification, which clears the pointer; this is
  // why later uses test it for null.
  FControlLabel->FreeNotification(this);
  FControlLabel->SetFocusControl(this);
  FControlLabelLocation = new TControlLabelLocationEh(this);
}

void TCustomDBRichEditEh::BeforeDestruction() {
  // Detaches while the object is still whole, so that anything the link calls back on this change
  // still finds live members.
  SetDataSource(nullptr);
  TCustomRichEdit::BeforeDestruction();
}

// The buttons box and the label are components of the control: their owner
// has freed them by now.
TCustomDBRichEditEh::~TCustomDBRichEditEh() {
  delete FDataLink;
  delete FEditButtons;
  delete FDynProps;
  delete FControlLabelLocation;
}

TEditButtonsEh* TCustomDBRichEditEh::CreateEditButtons() {
  return new TEditButtonsEh(this, TVisibleEditButtonEh::StaticClass());
}

void TCustomDBRichEditEh::CreateEditButtonControl(TEditButtonControlEh*& Control) {
  Control = NewEditButtonControlEh(this);
}

// ---------------------------------------------------------------------------
// properties

String TCustomDBRichEditEh::DataField() const { return FDataLink->FieldName(); }
void TCustomDBRichEditEh::SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
TDataSource* TCustomDBRichEditEh::DataSource() const { return FDataLink->DataSource(); }
TField* TCustomDBRichEditEh::Field() const { return FDataLink->Field(); }
bool TCustomDBRichEditEh::ReadOnly() const { return FDataLink->ReadOnly(); }
// This setter and the next two copy into the owned object by Assign; the pointer passed in is not
// kept and stays the caller's.
void TCustomDBRichEditEh::SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
void TCustomDBRichEditEh::SetEditButtons(TEditButtonsEh* Value) { FEditButtons->Assign(Value); }
void TCustomDBRichEditEh::SetControlLabelLocation(TControlLabelLocationEh* Value) {
  FControlLabelLocation->Assign(Value);
}

void TCustomDBRichEditEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  FDataLink->SetDataSource(Value);
  // Asks to be told when the source is freed; Notification then sets the source to null here, so
  // the link keeps no dangling pointer.
  if (Value) Value->FreeNotification(this);
}

void TCustomDBRichEditEh::SetReadOnly(bool Value) {
  if (Value == ReadOnly()) return;
  FDataLink->SetReadOnly(Value);
  UpdateEditReadOnly();
}

// Turning it on loads a blob that is still shown as a placeholder; turning it off leaves a loaded
// document on the screen until the next data change.
void TCustomDBRichEditEh::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  if (Value) LoadMemo();
}

bool TCustomDBRichEditEh::DataIndepended() { return FDataLink->DataIndepended(); }

bool TCustomDBRichEditEh::isBlobField() const { return Field() && Field()->IsBlob(); }

bool TCustomDBRichEditEh::ExecuteAction(TBasicAction* Action) {
  return TCustomRichEdit::ExecuteAction(Action) || FDataLink->ExecuteAction(Action);
}

bool TCustomDBRichEditEh::UpdateAction(TBasicAction* Action) {
  return TCustomRichEdit::UpdateAction(Action) || FDataLink->UpdateAction(Action);
}

// ---------------------------------------------------------------------------
// RtfText

String TCustomDBRichEditEh::RtfText() { return String::fromLatin1(DocumentRtf()); }

// Takes both kinds of content a field may hold: RTF is parsed as it is, while plain text has no
// formatting of its own and gets the window's default character format.
void TCustomDBRichEditEh::loadText(const String& Value) {
  if (IsRtfText(Value))
    SetDocument(ReadRtf(Value.toUtf8()));
  else
    SetDocument(PlainTextToRichDocument(Value, [this] {
      TCharFormatRequest Default;
      Perform(EM_GETCHARFORMAT, SCF_DEFAULT, LPARAM(&Default));
      return Default.Format;
    }()));
}

void TCustomDBRichEditEh::SetRtfText(const String& Value) {
  // At design time a bound control must not change the data, so the assignment is ignored.
  if (ComponentState().Contains(csDesigning) && !DataIndepended()) return;
  // Without a data source or dataset there is nothing to put into edit state.
  if (!DataIndepended() && DataSource() && DataSource()->DataSet()) DataSource()->DataSet()->Edit();
  if (HandleAllocated())
    loadText(Value);
  else
    FInternalRtfText = Value;
  // Set while WriteRichTextToField hands a value to the field. An assignment that comes back from
  // there loads the text but must not start a second write.
  if (FDataPosting) return;
  try {
    WriteRichTextToField(this);
  } catch (const Exception&) {
    // The field refused the value: the link is reset to the field's state before the error goes on
    // to the caller.
    FDataLink->Reset();
    throw;
  }
}

void TCustomDBRichEditEh::DefineProperties(TFiler* Filer) {
  // Only an unbound control stores its text with the form; for a bound one the field is the
  // source.
  TCustomRichEdit::DefineProperties(Filer);
  // An empty window still counts one line: "not empty" is about the text.
  const bool Stored = HandleAllocated() && !Text().isEmpty() && DataIndepended();
  Filer->DefineProperty("RtfText", TReaderProc(this, &TCustomDBRichEditEh::readRtfText),
                        TWriterProc(this, &TCustomDBRichEditEh::writeRtfText), Stored);
}

void TCustomDBRichEditEh::readRtfText(TReader* Reader) { SetRtfText(Reader->ReadString()); }
void TCustomDBRichEditEh::writeRtfText(TWriter* Writer) { Writer->WriteString(RtfText()); }

// ---------------------------------------------------------------------------
// loading and showing

void TCustomDBRichEditEh::DataChange(TObject*) {
  // Four cases: a blob, another kind of field, a bound control without a field (its name at design
  // time, else empty), and an unbound control, whose text is left alone.
  TField* F = Field();
  if (F && F->IsBlob()) {
    // Without FAutoDisplay a blob shows only its label: a field labelled Notes appears as
    // "(Notes)" until Enter or a double click loads it. A document already loaded and being edited
    // stays in view all the same.
    if (FAutoDisplay || (FDataLink->Editing() && FMemoLoaded)) {
      // The record change our own request for edit state caused: the text
      // on the screen is the field's already.
      if (!FDataSave.isEmpty() && FDataSave == F->AsString()) return;
      // Cleared first, because LoadMemo returns at once while the flag is set.
      FMemoLoaded = false;
      LoadMemo();
    } else {
      SetText("(" + F->DisplayLabel() + ")");
      // Cleared after SetText, since Change sets the flag when the new text is announced. While it
      // is false, KeyPress lets no character into the placeholder.
      FMemoLoaded = false;
    }
  } else if (F) {
    // The focused edit shows the editable text, otherwise the formatted one. CMEnter and CMExit
    // therefore switch FFocused before they reset the link.
    SetText(FFocused && F->CanModify() ? F->Text() : F->DisplayText());
    FMemoLoaded = true;
  } else if (!DataIndepended()) {
    SetText(ComponentState().Contains(csDesigning) ? Name() : String());
    FMemoLoaded = false;
  }
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  if (FControlLabel) FControlLabel->UpdateCaption();
  // The baseline for documentDiffers is taken from the window, not from the field: the same
  // document may be spelled differently in the field's RTF than in the RTF the window produces.
  FEscape.Matched(storedForm());
}

void TCustomDBRichEditEh::LoadMemo() {
  // The flag stays false during loadText, so a Change raised by the load does not mark the link
  // modified.
  if (FMemoLoaded || !isBlobField()) return;
  try {
    loadText(Field()->AsString());
    FMemoLoaded = true;
  } catch (const EOutOfResources& E) {
    // The message takes the place of the document, and the flag stays false so that it cannot be
    // typed over and a later Enter or double click tries again.
    SetText("(" + E.Message + ")");
    FMemoLoaded = false;
  }
  UpdateEditReadOnly();
}

// Copies the link's ReadOnly alone. A dataset in browse state does not make the window read-only,
// because BeginEdit asks for edit state at the first change.
void TCustomDBRichEditEh::UpdateEditReadOnly() { TCustomRichEdit::SetReadOnly(ReadOnly()); }

void TCustomDBRichEditEh::editingChanged(TObject*) { UpdateEditReadOnly(); }

void TCustomDBRichEditEh::CreateWnd() {
  // Tells EMSetCharFormat that format messages now come from the window's setup. The scope guard
  // lowers the count even if creation throws.
  ++FCreatingWnd;
  {
    const TScopeExit Done([this] { --FCreatingWnd; });
    TCustomRichEdit::CreateWnd();
  }
  EditButtonsChanged(this);
  // Loads text assigned before the window existed or saved by DestroyWnd. The exchange empties the
  // store first, so the text is loaded once.
  if (!FInternalRtfText.isEmpty()) loadText(std::exchange(FInternalRtfText, String()));
}

void TCustomDBRichEditEh::DestroyWnd() {
  // When the window is only being recreated, its document is kept here for the next CreateWnd; a
  // final destruction keeps nothing.
  if (ControlState().Contains(csRecreating)) FInternalRtfText = RtfText();
  TCustomRichEdit::DestroyWnd();
}

void TCustomDBRichEditEh::CreateParams(TCreateParams& Params) {
  TCustomRichEdit::CreateParams(Params);
  // Keeps the edit's own painting from running over the buttons box, which is a child window.
  Params.Style |= WS_CLIPCHILDREN;
}

// ---------------------------------------------------------------------------
// the editing gate

bool TCustomDBRichEditEh::BeginEdit() {
  // Returns whether the change may go ahead; a caller that gets false drops the key or message.
  if (FDataLink->Editing()) return true;
  // Edit() can raise DataChange before it returns. DataChange finds this copy equal to the field's
  // value and leaves the document alone, where a reload would lose the caret and selection. An
  // empty field does not count as a match and is loaded as usual.
  if (isBlobField()) FDataSave = Field()->AsString();
  const TScopeExit Forget([this] { FDataSave.clear(); });
  return FDataLink->Edit();
}

void TCustomDBRichEditEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomRichEdit::KeyDown(Key, Shift);
  if (!FMemoLoaded) return;
  // These keys change text: Delete, Backspace, Shift+Insert, Ctrl+V and Ctrl+X. The key code of a
  // letter is its capital, so 'V' matches whatever the case typed. Setting Key to 0 swallows the
  // key.
  const bool Changing = Key == VK_DELETE || Key == VK_BACK || (Key == VK_INSERT && Shift.Contains(ssShift)) ||
                        ((Key == 'V' || Key == 'X') && Shift.Contains(ssCtrl));
  if (Changing && !BeginEdit()) Key = 0;
}

void TCustomDBRichEditEh::KeyPress(Char& Key) {
  TCustomRichEdit::KeyPress(Key);
  if (DataIndepended()) return;
  // On a placeholder, Enter loads the document, and every character is swallowed, Enter included,
  // so that it does not land in the loaded text.
  if (!FMemoLoaded) {
    if (Key == CarriageReturn) LoadMemo();
    Key = Char(0);
    return;
  }
  // Tested before BeginEdit, so a character the field rejects does not put the dataset into edit
  // state.
  if (Key.unicode() >= 32 && Field() && !Field()->IsValidChar(Key)) {
    MessageBeep(0);
    Key = Char(0);
  } else if (Key == Escape) {
    FDataLink->Reset();
    TFieldEscape::TakeBack(FDataLink->DataSet());
  } else if (Key.unicode() != 0 && !passesUnchanged(Key) && !BeginEdit()) {
    Key = Char(0);
  }
}

void TCustomDBRichEditEh::Change() {
  // The flag tells an edit from a load: with a document loaded the change is an edit and marks the
  // link; during LoadMemo it is still false, so only the flag is raised.
  if (FMemoLoaded) FDataLink->Modified();
  FMemoLoaded = true;
  TCustomRichEdit::Change();
}

void TCustomDBRichEditEh::EMSetCharFormat(TMessage& Message) {
  // A format set during CreateWnd belongs to the new window and must not put the dataset into edit
  // state.
  if (FCreatingWnd == 0) BeginEdit();
  TCustomRichEdit::EMSetCharFormat(Message);
}

void TCustomDBRichEditEh::EMSetParaFormat(TMessage& Message) {
  BeginEdit();
  TCustomRichEdit::EMSetParaFormat(Message);
}

// Cut, paste and clear reach the base class only when edit state is granted; otherwise the message
// ends here. This also covers messages sent by menus or code, which pass no key handler.
void TCustomDBRichEditEh::WMCut(TMessage& Message) {
  if (BeginEdit()) TCustomRichEdit::WMCut(Message);
}

void TCustomDBRichEditEh::WMPaste(TMessage& Message) {
  if (BeginEdit()) TCustomRichEdit::WMPaste(Message);
}

void TCustomDBRichEditEh::WMClear(TMessage& Message) {
  if (BeginEdit()) DispatchAs<TCustomRichEdit>(Message);
}

void TCustomDBRichEditEh::WMLButtonDblClk(TMessage& Message) {
  // The first double click on a placeholder loads the document and is used up by that; later ones
  // act as in a plain edit.
  if (!FMemoLoaded)
    LoadMemo();
  else
    DispatchAs<TCustomRichEdit>(Message);
}

void TCustomDBRichEditEh::SetChangeNotification(bool Enabled) {
  // Reads the mask first so that only the ENM_CHANGE bit is altered and the other notifications
  // stay as set.
  const DWORD Mask = DWORD(Perform(EM_GETEVENTMASK, 0, 0));
  Perform(EM_SETEVENTMASK, 0, LPARAM(Enabled ? Mask | ENM_CHANGE : Mask & ~ENM_CHANGE));
}

// A press moves the caret and may start a selection: no change of the text,
// so no change notification.
void TCustomDBRichEditEh::WndProc(TMessage& Message) {
  const UINT M = Message.Msg;
  if (M != WM_LBUTTONDOWN && M != WM_RBUTTONDOWN && M != WM_MBUTTONDOWN) {
    TCustomRichEdit::WndProc(Message);
    return;
  }
  SetChangeNotification(false);
  // Runs on an exception too; otherwise edits after a failed press would no longer reach Change.
  // It turns the notification on whatever its earlier state.
  const TScopeExit Restore([this] { SetChangeNotification(true); });
  TCustomRichEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------
// writing

void TCustomDBRichEditEh::WriteRichTextToField(TObject*) {
  if (DataIndepended() || !Field()) return;
  // Raised so that SetRtfText, if called while the field takes the value, does not write again;
  // the guard lowers it even when the field throws.
  FDataPosting = true;
  const TScopeExit Done([this] { FDataPosting = false; });
  const String Stored = storedForm();
  Field()->SetAsString(Stored);
  // Reached only if the field took the value. After an exception the old baseline stays, so the
  // document still counts as changed. Field and baseline get the same string.
  FEscape.Matched(Stored);
}

void TCustomDBRichEditEh::updateData(TObject* Sender) {
  if (documentDiffers()) WriteRichTextToField(Sender);
}

// The modified flag is tested first, so the stored form is built only when needed. Typing a letter
// and deleting it leaves the flag set, but if the form equals the baseline again, nothing is
// written.
bool TCustomDBRichEditEh::documentDiffers() { return FDataLink->IsModified() && FEscape.Differs(storedForm()); }

// A field that is not a blob takes plain text without formatting; a blob, or no field at all,
// gives RTF.
String TCustomDBRichEditEh::storedForm() { return Field() && !Field()->IsBlob() ? Text() : RtfText(); }

void TCustomDBRichEditEh::CMEnter(TMessage& Message) {
  FFocused = true;
  FDataLink->Reset();
  DispatchAs<TCustomRichEdit>(Message);
  // Comes last because the reset can reach UpdateEditReadOnly, which looks at the link's flag
  // alone. Here a field that cannot be modified makes the window read-only as well.
  TCustomRichEdit::SetReadOnly(ReadOnly() || (Field() && !Field()->CanModify()));
}

void TCustomDBRichEditEh::CMExit(TMessage& Message) {
  try {
    // Writes pending changes before the focus leaves. If that fails, focus returns to the edit,
    // FFocused stays true and the error goes on.
    FDataLink->UpdateRecord();
  } catch (const Exception&) {
    SetFocus();
    throw;
  }
  FFocused = false;
  FDataLink->Reset();
  DispatchAs<TCustomRichEdit>(Message);
}

void TCustomDBRichEditEh::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink); }

void TCustomDBRichEditEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DispatchAs<TCustomRichEdit>(reinterpret_cast<TMessage&>(Message));
  TFieldEscape::Answer(Message, documentDiffers() || TFieldEscape::StartedRecord(FDataLink->DataSet()));
}

// ---------------------------------------------------------------------------
// the label

String TCustomDBRichEditEh::GetControlLabelCaption() { return Field() ? Field()->DisplayName() : Name(); }

Integer TCustomDBRichEditEh::GetControlTextBaseline() { return OneLineEditHeightEh(Font(), Ctl3D()); }

void TCustomDBRichEditEh::UpdateControlLabelPosition() {
  PlaceControlLabelEh(FControlLabel, FControlLabelLocation);
}

void TCustomDBRichEditEh::ControlLabelLocationChanged() {
  // While the form is being read, properties arrive one by one, so a change of location does not
  // move the label yet.
  if (!ComponentState().Contains(csLoading)) UpdateControlLabelPosition();
}

void TCustomDBRichEditEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomRichEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateControlLabelPosition();
}

void TCustomDBRichEditEh::SetName(const String& NewName) {
  TCustomRichEdit::SetName(NewName);
  // Without a field the caption is the control's name, so renaming can change the label's text; it
  // is placed again after that.
  if (FControlLabel) FControlLabel->UpdateCaption();
  UpdateControlLabelPosition();
}

void TCustomDBRichEditEh::SetParent(TWinControl* AParent) {
  TCustomRichEdit::SetParent(AParent);
  ControlLabelParentChangedEh(FControlLabel);
}

void TCustomDBRichEditEh::CMVisibleChanged(TMessage& Message) {
  DispatchAs<TCustomRichEdit>(Message);
  if (FControlLabel) FControlLabel->UpdateVisibility();
}

bool TCustomDBRichEditEh::UseRightToLeftAlignment() { return DBUseRightToLeftAlignment(this, Field()); }

void TCustomDBRichEditEh::CMBiDiModeChanged(TMessage& Message) {
  DispatchAs<TCustomRichEdit>(Message);
  if (FControlLabel) FControlLabel->SetBiDiMode(BiDiMode());
}

void TCustomDBRichEditEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomRichEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Handles the removal that SetDataSource asked to hear about.
  if (FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
  if (AComponent == FControlLabel) FControlLabel = nullptr;
}

// ---------------------------------------------------------------------------
// the buttons

TRect TCustomDBRichEditEh::GetButtonsRect() {
  // The box takes a strip at the right edge, or at the left in right-to-left layout. With a client
  // width of 200 and 17 pixels of buttons it spans 183 to 200; with the flat border, 182 to 199.
  TRect R = ClientRect();
  // A flat single border is drawn one pixel inside the client area.
  if (!Ctl3D() && BorderStyle() == bsSingle) InflateRect(R, -1, -1);
  const Integer Width = FButtonsBox->FButtonsWidth;
  if (UseRightToLeftAlignment())
    R.Right = R.Left + Width;
  else
    R.Left = R.Right - Width;
  return R;
}

// Leaves the text what the buttons do not take: at a client width of 200 and 17 pixels of buttons,
// 0 to 183, or 17 to 200 in right-to-left layout.
void TCustomDBRichEditEh::CalcEditRect(TRect& Rect) {
  Rect = ClientRect();
  if (UseRightToLeftAlignment())
    Rect.Left += FButtonsBox->FButtonsWidth;
  else
    Rect.Right -= FButtonsBox->FButtonsWidth;
}

void TCustomDBRichEditEh::EditButtonsChanged(TObject*) {
  // Nothing can be laid out without a window; CreateWnd calls this again once there is one. The
  // box goes first, because UpdateEditRect uses its width.
  if (!HandleAllocated()) return;
  UpdateButtonsBox();
  UpdateButtonsState();
  UpdateEditRect();
  Invalidate();
}

void TCustomDBRichEditEh::UpdateButtonsBox() {
  FButtonsBox->BeginLayout();
  FButtonsBox->SetButtonsCount(FEditButtons->Count());
  FButtonsBox->FMaxButtonHeight = ClientHeight();
  for (Integer I = 0; I < FEditButtons->Count(); ++I) FButtonsBox->Entry(I).EditButton = FEditButtons->EditButton(I);
  FButtonsBox->EndLayout();
  // The width is read after EndLayout, when the new count and buttons are in place. Without any
  // width the box is hidden.
  if (FButtonsBox->FButtonsWidth <= 0) {
    FButtonsBox->SetVisible(false);
    return;
  }
  FButtonsBox->SetBoundsRect(GetButtonsRect());
  FButtonsBox->SetVisible(true);
}

void TCustomDBRichEditEh::UpdateButtonsState() {
  FButtonsBox->SetBorderActive(true);
  FButtonsBox->UpdateEditButtonControlsState();
  bool Given = false;
  for (Integer I = 0; I < FEditButtons->Count(); ++I) {
    TEditButtonEh* B = FEditButtons->EditButton(I);
    const TDropDownFormCallParamsEh* Params = B->DropDownFormParams();
    // The default action goes to the first button with no OnClick, OnDown or drop-down form of its
    // own. Of three buttons where only the first has an OnClick, the second gets it and the third
    // does not.
    const bool Default = !Given && !B->OnClick() && !B->OnDown() && !Params->DropDownForm() &&
                         Params->DropDownFormClassName().isEmpty();
    B->SetParentDefinedDefaultAction(Default);
    Given = Given || Default;
  }
}

void TCustomDBRichEditEh::UpdateEditRect() {
  if (!HandleAllocated()) return;
  TRect R;
  CalcEditRect(R);
  // Sets the text rectangle without a repaint; the next message brings the caret back into view,
  // as the new rectangle may have left it outside.
  Perform(EM_SETRECTNP, 0, LPARAM(&R));
  Perform(EM_SCROLLCARET, 0, 0);
}

void TCustomDBRichEditEh::SelectionChange() {
  TCustomRichEdit::SelectionChange();
  // Moving the caret can scroll the text, so the box is put back at its edge here, as WMScroll
  // does after a scroll message.
  if (HandleAllocated()) UpdateButtonsBox();
}

void TCustomDBRichEditEh::WMScroll(TMessage& Message) {
  DispatchAs<TCustomRichEdit>(Message);
  UpdateButtonsBox();
}

void TCustomDBRichEditEh::Resize() {
  TCustomRichEdit::Resize();
  if (!HandleAllocated()) return;
  UpdateButtonsBox();
  UpdateEditRect();
}

// Finds the button behind the control that sent an event; null if the sender is not in the box,
// which callers must test.
TEditButtonEh* TCustomDBRichEditEh::buttonOf(TObject* Sender) {
  for (Integer I = 0; I < FButtonsBox->ButtonsCount(); ++I)
    if (FButtonsBox->Entry(I).EditButtonControl == Sender) return FButtonsBox->Entry(I).EditButton;
  return nullptr;
}

void TCustomDBRichEditEh::fillDropDownParams(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl) {
  TDropDownFormCallParamsEh* Params = Button->DropDownFormParams();
  Params->FEditButton = Button;
  Params->FEditButtonControl = ButtonControl;
  Params->FEditControl = this;
  Params->FOnOpenDropDownFormProc = OnOpenDropDownForm;
  Params->FOnCloseDropDownFormProc =
      TEditControlCloseDropDownFormEventEh(this, &TCustomDBRichEditEh::dropDownFormClosed);
  Params->FDataLink = FDataLink;
  Params->FField = Field();
  Params->FOnSetVarValueProc = TSetVarValueProcEh(this, &TCustomDBRichEditEh::setValueFromDropDown);
  Params->FOnGetVarValueProc = TGetVarValueProcEh(this, &TCustomDBRichEditEh::getValueForDropDown);
  // The parameters live on with the button, so a callback left by an earlier default action is
  // removed here. The default action sets it again afterwards.
  Params->FOnGetActualDropDownFormProc = {};
}

// A value from the form takes the same path as an assignment in code: edit state, load, then write
// to the field.
void TCustomDBRichEditEh::setValueFromDropDown(const Variant& Value) { SetRtfText(VarToStr(Value)); }
void TCustomDBRichEditEh::getValueForDropDown(Variant& Value) { Value = Variant(RtfText()); }

void TCustomDBRichEditEh::DoOpenDropDownForm(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                             bool& Handled) {
  fillDropDownParams(Button, ButtonControl);
  Button->DropDownFormParams()->CheckShowDropDownForm(Handled);
}

void TCustomDBRichEditEh::GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose) {
  DropDownForm = DropDownFormGlobalRefEh(DefaultDropDownRichEditFormClass());
  // The form is shared, so closing must not free it. Without a form the flag keeps the caller's
  // value.
  if (DropDownForm) FreeFormOnClose = false;
}

// Every button control is released; the event hears the actual button and
// form.
void TCustomDBRichEditEh::dropDownFormClosed(TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                             TCustomForm* DropDownForm, TDynVarsEh* DynParams) {
  FDroppedDown = false;
  for (Integer I = 0; I < FButtonsBox->ButtonsCount(); ++I)
    if (TEditButtonControlEh* Control = FButtonsBox->Entry(I).EditButtonControl) Control->SetAlwaysDown(false);
  if (OnCloseDropDownForm) OnCloseDropDownForm(EditControl, Button, Accept, DropDownForm, DynParams);
}

void TCustomDBRichEditEh::CloseUp() {
  if (FButtonsBox->ButtonsCount() > 0)
    if (TEditButtonControlEh* Control = FButtonsBox->Entry(0).EditButtonControl) Control->SetAlwaysDown(false);
  FDroppedDown = false;
}

void TCustomDBRichEditEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  // The handlers run in a fixed order, each only while Handled is false: the button's OnDown, its
  // drop-down form, its menu, then the default action.
  Handled = false;
  if (CanFocus()) SetFocus();
  auto* Control = dynamic_cast<TEditButtonControlEh*>(Sender);
  TEditButtonEh* Button = buttonOf(Sender);
  if (!Control || !Button) return;
  if (Button->OnDown()) Button->OnDown()(Control, TopButton, AutoRepeat, Handled);
  if (!Handled) {
    DoOpenDropDownForm(Button, Control, Handled);
    if (Handled) {
      FDroppedDown = true;
      // The click that ends this same press must not close the form it has just opened.
      FNoClickCloseUp = true;
    }
  }
  if (!Handled && Button->DropdownMenu()) {
    TPopupMenu* Menu = Button->DropdownMenu();
    // A right-aligned menu hangs from the button's lower right corner, others from the lower left:
    // for a button of 17 by 20, (17, 20) or (0, 20).
    const TPoint Corner = Menu->Alignment() == paRight ? TPoint{Control->Width(), Control->Height()}
                                                       : TPoint{0, Control->Height()};
    const TPoint P = Control->ClientToScreen(Corner);
    Menu->SetPopupComponent(Control);
    Menu->Popup(P.X, P.Y);
    RemovePendingClickEh(Control);
    // Popup returns when the menu has closed, and the menu may have taken the mouse release. The
    // button gets one here so that it does not stay pressed.
    Control->Perform(WM_LBUTTONUP, 0, 0);
    Handled = true;
  }
  if (!Handled && Button->DefaultAction() && DefaultDBRichEditEditButtonAction)
    DefaultDBRichEditEditButtonAction(this, Button, Control, /*IsMouseDown=*/true, Handled);
}

void TCustomDBRichEditEh::EditButtonClick(TObject* Sender) {
  bool Handled = false;
  auto* Control = dynamic_cast<TEditButtonControlEh*>(Sender);
  TEditButtonEh* Button = buttonOf(Sender);
  if (Control && Button) {
    Button->Click(Control, Handled);
    // After a press that opened the form, FNoClickCloseUp holds CloseUp back for that one click
    // and is cleared below; a later click with the form still marked as dropped goes to CloseUp.
    if (!Handled && FDroppedDown && !FNoClickCloseUp && Button == FButtonsBox->Entry(0).EditButton) {
      CloseUp();
    } else if (!Handled && Button->DefaultAction() && DefaultDBRichEditEditButtonAction) {
      DefaultDBRichEditEditButtonAction(this, Button, Control, /*IsMouseDown=*/false, Handled);
    }
  }
  FNoClickCloseUp = false;
}

void TCustomDBRichEditEh::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* Control = dynamic_cast<TControl*>(Sender);
  // A release outside the button brings no click to clear the flag, so it is cleared here;
  // otherwise it would hold back the next real click.
  if (Control && !PtInRect(Control->ClientRect(), TPoint{X, Y})) FNoClickCloseUp = false;
}
