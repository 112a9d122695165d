/*
 * Puts a masked text edit on top of a data link, so that the text shows and changes a dataset
 * field, or a value the link itself holds when it is data-independent. Data comes in through
 * DataChange and DataChanged and goes out through UpdateData, which the link calls when the record
 * is to be written and which the setters call themselves. Typing first puts the dataset into edit
 * state, then Change marks the link as modified, and CMExit writes before the focus counts as
 * gone. FFocused chooses between the field's edit text and its display text, and FDataPosting
 * keeps a write from starting inside another. With an in-place holder set, showing, placing and
 * focusing work directly on the window, and the holder sees keys and messages first.
 */
#include "gridlib/editors/dbedit.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/controllabel.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editimage.h"
#include "gridlib/editors/fielddatalink.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/maskutils.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>

using namespace gdi;

namespace {

// Fields whose Size counts characters, and so limits what the edit takes.
bool isStringField(const TField* Field) {
  return Field->DataType() == ftString || Field->DataType() == ftWideString;
}

// Keys that start editing when typed.
bool isEditingKey(Char Key) { return Key == Backspace || Key == CtrlV || Key == CtrlX || Key >= Space; }

}  // namespace

// ---------------------------------------------------------------------------
// construction and destruction

const TMessageMap& TCustomDBEditEh::MessageMap() {
  // The map is built on the first call and chained to the base class's map. A handler named here
  // has to pass its message on with DispatchAs if the inherited handling is still wanted; CMExit
  // and CMGetDataLink do not.
  static const TMessageMap Map(TCustomMaskEdit::MessageMap(), {
      {WM_SIZE, &TCustomDBEditEh::WMSize},
      {WM_GETDLGCODE, &TCustomDBEditEh::WMGetDlgCode},
      {WM_CHAR, &TCustomDBEditEh::WMChar},
      {WM_LBUTTONDOWN, &TCustomDBEditEh::WMLButtonDown},
      {WM_SETFOCUS, &TCustomDBEditEh::WMSetFocus},
      {WM_KILLFOCUS, &TCustomDBEditEh::WMKillFocus},
      {WM_CUT, &TCustomDBEditEh::WMCut},
      {WM_PASTE, &TCustomDBEditEh::WMPaste},
      {WM_CLEAR, &TCustomDBEditEh::WMClear},
      {WM_UNDO, &TCustomDBEditEh::WMUndo},
      {CM_ENTER, &TCustomDBEditEh::CMEnter},
      {CM_EXIT, &TCustomDBEditEh::CMExit},
      {CM_WANTSPECIALKEY, &TCustomDBEditEh::CMWantSpecialKey},
      {CM_GETDATALINK, &TCustomDBEditEh::CMGetDataLink},
      {CM_SHOWINGCHANGED, &TCustomDBEditEh::CMShowingChanged},
      {WM_SETCURSOR, &TCustomDBEditEh::WMSetCursor},
      {WM_NCPAINT, &TCustomDBEditEh::WMNCPaint},
      {CM_MOUSEENTER, &TCustomDBEditEh::CMMouseEnter},
      {CM_MOUSELEAVE, &TCustomDBEditEh::CMMouseLeave},
      {CM_RECREATEWND, &TCustomDBEditEh::CMRecreateWnd},
      {CM_COLORCHANGED, &TCustomDBEditEh::CMColorChanged},
      {CM_ENABLEDCHANGED, &TCustomDBEditEh::CMEnabledChanged},
      {CM_FONTCHANGED, &TCustomDBEditEh::CMFontChanged},
      {CM_SYSCOLORCHANGE, &TCustomDBEditEh::CMSysColorChange},
      {CM_PARENTSHOWHINTCHANGED, &TCustomDBEditEh::CMParentShowHintChanged},
      {CM_VISIBLECHANGED, &TCustomDBEditEh::CMVisibleChanged},
      {CM_BIDIMODECHANGED, &TCustomDBEditEh::CMBiDiModeChanged},
      {CM_HINTSHOW, &TCustomDBEditEh::CMHintShow},
      {CM_CANCELMODE, &TCustomDBEditEh::CMCancelMode},
      {CM_MOUSEWHEEL, &TCustomDBEditEh::CMMouseWheel},
      {CM_EDITIMAGECHANGEDEH, &TCustomDBEditEh::CMEditImageChanged},
  });
  return Map;
}

// The factories run here, so the ones of this class are made; a descendant
// that needs its own replaces them after construction.
TCustomDBEditEh::TCustomDBEditEh(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FControlStyle.Include(csCaptureMouse);
  FControlStyle.Include(csReplicatable);
  // The link is made before the rest because UpdateEditReadOnly, called further down, uses it
  // without a null test.
  FDataLink = CreateDataLink();
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(this, &TCustomDBEditEh::DataChange);
  FDataLink->OnEditingChange = TNotifyEvent(this, &TCustomDBEditEh::EditingChanged);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TCustomDBEditEh::DataLinkUpdateData);
  FDataLink->OnActiveChange = TNotifyEvent(this, &TCustomDBEditEh::DataLinkActiveChanged);
  FEditButton = CreateEditButton();
  FEditButton->OnChanged = TNotifyEvent(this, &TCustomDBEditEh::EditButtonsChanged);
  FEditButtons = CreateEditButtons();
  FEditButtons->OnChanged = TNotifyEvent(this, &TCustomDBEditEh::EditButtonsChanged);
  // One handler serves the single button and the collection: an image list given to either is
  // watched, so that Notification hears of its end.
  const TRefComponentNotifyEventEh Watch(this, &TCustomDBEditEh::watchImageList);
  FEditButton->OnRefComponentChanged = Watch;
  FEditButtons->OnRefComponentChanged = Watch;
  FEditImage = CreateEditImage();
  FMRUList = new TMRUListEh(this);
  FMRUList->OnSetDropDown = TNotifyEvent(this, &TCustomDBEditEh::mruListDropDown);
  FMRUList->OnSetCloseUpEvent = TMRUListCloseUpEventEh(this, &TCustomDBEditEh::mruListCloseUp);
  FMRUList->OnFillAutogenItems = TFillAutogenItemsEventEh(this, &TCustomDBEditEh::FillMRUAutogenItems);
  FDynProps = new TDynVarsEh(this);
  FEmptyDataInfo = new TControlEmptyDataInfoEh(this);
  FEmptyDataInfo->AfterConstruction();
  UpdateEditReadOnly();
  UpdateImageIndex();
  FButtonsBox = new TEditButtonsBoxEh(this);
  FButtonsBox->SetParent(this);
  FButtonsBox->SetBounds(0, 0, 0, 0);
  FButtonsBox->SetVisible(false);
  FButtonsBox->FOnCreateEditButtonControl =
      TCreateEditButtonControlEvent(this, &TCustomDBEditEh::CreateEditButtonControl);
  FButtonsBox->FOnDown = TEditButtonDownEventEh(this, &TCustomDBEditEh::EditButtonDown);
  FButtonsBox->FOnClick = TNotifyEvent(this, &TCustomDBEditEh::EditButtonClick);
  FButtonsBox->FOnMouseMove = TMouseMoveEvent(this, &TCustomDBEditEh::EditButtonMouseMove);
  FButtonsBox->FOnMouseUp = TMouseEvent(this, &TCustomDBEditEh::EditButtonMouseUp);
  FControlLabel = new TControlLabelEh(this);
  // Notification sets FControlLabel to null when the label is freed, and DataChange tests for
  // that.
  FControlLabel->FreeNotification(this);
  FControlLabel->SetFocusControl(this);
  FControlLabelLocation = new TControlLabelLocationEh(this);
}

// For a descendant whose CreateEditButton differs: a virtual call from the base constructor does
// not reach the override, so the button is made again afterwards. The handlers move to the new
// button before the old one is deleted, and FEditButton never points at a freed object.
void TCustomDBEditEh::RecreateEditButton() {
  TEditButtonEh* Old = FEditButton;
  FEditButton = CreateEditButton();
  FEditButton->OnChanged = Old->OnChanged;
  FEditButton->OnRefComponentChanged = Old->OnRefComponentChanged;
  delete Old;
  EditButtonsChanged(this);
}

void TCustomDBEditEh::BeforeDestruction() {
  // Done here and not in the destructor, where a virtual call such as DataChanged would no longer
  // reach a descendant's override.
  SetDataSource(nullptr);
  TCustomMaskEdit::BeforeDestruction();
}

// The buttons box, the label and the recent entries' pop-up are components
// of the edit: their owner has freed them by now.
TCustomDBEditEh::~TCustomDBEditEh() {
  delete FEditImage;
  delete FEditButton;
  delete FEditButtons;
  delete FDataLink;
  delete FCanvas;
  delete FMRUList;
  delete FEmptyDataInfo;
  delete FDynProps;
  delete FControlLabelLocation;
}

// ---------------------------------------------------------------------------
// factories and simple answers

TFieldDataLinkEh* TCustomDBEditEh::CreateDataLink() { return new TFieldDataLinkEh; }
TEditButtonEh* TCustomDBEditEh::CreateEditButton() { return new TEditButtonEh(this); }
TEditButtonsEh* TCustomDBEditEh::CreateEditButtons() {
  return new TEditButtonsEh(this, TVisibleEditButtonEh::StaticClass());
}
TEditImageEh* TCustomDBEditEh::CreateEditImage() { return new TEditImageEh(this); }

void TCustomDBEditEh::CreateEditButtonControl(TEditButtonControlEh*& Control) {
  Control = NewEditButtonControlEh(this);
}

// Only asks. EditCanModify adds the step that really puts the dataset into edit state.
bool TCustomDBEditEh::CanModifyData() { return !FReadOnly && FDataLink->CanModify(); }
bool TCustomDBEditEh::IsDataActive() { return Enabled() && FDataLink->Active(); }
bool TCustomDBEditEh::IsDataIndepended() { return FDataLink->DataIndepended(); }
TField* TCustomDBEditEh::Field() const { return FDataLink->Field(); }
String TCustomDBEditEh::GetDataField() const { return FDataLink->FieldName(); }
TDataSource* TCustomDBEditEh::GetDataSource() const { return FDataLink->DataSource(); }

TAlignment TCustomDBEditEh::DefaultAlignment() { return Field() ? Field()->Alignment() : taLeftJustify; }
String TCustomDBEditEh::DefaultEditMask() { return Field() ? Field()->EditMask() : String(); }

// Descendants choose their own default (a number edit aligns right).
TAlignment TCustomDBEditEh::Alignment() const {
  // FAlignment counts only once SetAlignment has run. Until then the default is asked for at each
  // call, so the answer follows the bound field. The const_cast is there because DefaultAlignment
  // is a non-const virtual.
  if (FAssignedValues.Contains(evAlignmentEh)) return FAlignment;
  return const_cast<TCustomDBEditEh*>(this)->DefaultAlignment();
}

bool TCustomDBEditEh::IsValidChar(Char Key) { return !Field() || Field()->IsValidChar(Key); }

// An array, or a value that does not convert, shows as nothing.
String TCustomDBEditEh::ValueToText(const Variant& Value) {
  if (VarIsArray(Value)) return String();
  try {
    // Null, Empty and an empty string all end as an empty text, so the text alone cannot tell them
    // apart.
    return VarIsNull(Value) || VarIsEmpty(Value) ? String() : Value.AsString();
  } catch (const EVariantError&) {
    return String();
  }
}

// Here the value is the text, so an empty edit answers with an empty string and not with Null.
Variant TCustomDBEditEh::GetVariantValue() { return Variant(Text()); }

String TCustomDBEditEh::GetControlLabelCaption() { return Field() ? Field()->DisplayName() : Name(); }

void TCustomDBEditEh::ControlLabelLocationChanged() {
  if (!ComponentState().Contains(csLoading)) UpdateControlLabelPosition();
}

void TCustomDBEditEh::SetOnGetImageIndex(const TGetImageIndexEventEh& Value) {
  FOnGetImageIndex = Value;
  UpdateImageIndex();
}

bool TCustomDBEditEh::UseRightToLeftAlignment() { return DBUseRightToLeftAlignment(this, Field()); }

// Data-aware actions aimed at the focused edit act on its data source.
bool TCustomDBEditEh::ExecuteAction(TBasicAction* Action) {
  return TCustomMaskEdit::ExecuteAction(Action) || FDataLink->ExecuteAction(Action);
}

bool TCustomDBEditEh::UpdateAction(TBasicAction* Action) {
  return TCustomMaskEdit::UpdateAction(Action) || FDataLink->UpdateAction(Action);
}

// ---------------------------------------------------------------------------
// properties

void TCustomDBEditEh::SetDataSource(TDataSource* Value) {
  // Both pointers are compared because they can differ: a source that is being freed may already
  // have left the link, which then holds null, while FInternalDataSourceRef still points to it.
  // The call with null from Notification must then go on to clear the reference and refresh the
  // text.
  if (Value == FInternalDataSourceRef && Value == FDataLink->DataSource()) return;
  // Must come before the link changes: reading the new field takes over its size only while
  // MaxLength is 0.
  if (!ComponentState().Contains(csDesigning)) ResetMaxLength();
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  // During destruction the source is only let go; there is no text left to refresh.
  if (!ComponentState().Contains(csDestroying)) {
    DataChange(nullptr);
    Invalidate();
  }
  FInternalDataSourceRef = Value;
}

void TCustomDBEditEh::SetDataField(const String& Value) {
  if (!ComponentState().Contains(csDesigning)) ResetMaxLength();
  FDataLink->SetFieldName(Value);
  UpdateButtonsState();
  Invalidate();
}

void TCustomDBEditEh::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // FReadOnly is one part of the answer; the window's own read-only state also depends on the
  // link, so it is worked out again.
  EditingChanged(nullptr);
}

void TCustomDBEditEh::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // Set even when Value equals the alignment already in use: from here on the field's alignment is
  // no longer followed.
  FAssignedValues.Include(evAlignmentEh);
  TCustomEdit::SetAlignment(Value);
}

void TCustomDBEditEh::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  RecreateWnd();
}

void TCustomDBEditEh::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TCustomDBEditEh::SetTooltips(bool Value) {
  if (FTooltips == Value) return;
  FTooltips = Value;
  UpdateShowHint();
}

void TCustomDBEditEh::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  UpdateShowHint();
}

// Tooltips need the inherited hint flag even when ShowHint is False, so FShowHint keeps what was
// asked for and the inherited flag gets the combination: Tooltips True with ShowHint False still
// turns hints on.
void TCustomDBEditEh::UpdateShowHint() { TControl::SetShowHint(FTooltips || FShowHint); }

void TCustomDBEditEh::SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
void TCustomDBEditEh::SetMRUList(TMRUListEh* Value) { FMRUList->Assign(Value); }
void TCustomDBEditEh::SetEmptyDataInfo(TControlEmptyDataInfoEh* Value) { FEmptyDataInfo->Assign(Value); }
void TCustomDBEditEh::SetControlLabelLocation(TControlLabelLocationEh* Value) {
  FControlLabelLocation->Assign(Value);
}

TCustomImageList* TCustomDBEditEh::Images() const { return FEditImage->Images(); }

void TCustomDBEditEh::SetImages(TCustomImageList* Value) {
  FEditImage->SetImages(Value);
  FEditImage->SetVisible(true);
}

void TCustomDBEditEh::SetPasswordChar(Char Value) {
  if (PasswordChar() == Value) return;
  TCustomEdit::SetPasswordChar(Value);
  RecreateWnd();
}

void TCustomDBEditEh::SetAlwaysShowBorder(bool Value) {
  if (FAlwaysShowBorder == Value) return;
  FAlwaysShowBorder = Value;
  UpdateBorderActive();
}

void TCustomDBEditEh::SetEditMask(const String& Value) {
  // An equal mask is skipped only if it was set on the control. One that merely came from the
  // field goes on, so that it becomes the control's own.
  if (FAssignedValues.Contains(evEditMaskEh) && Value == EditMask()) return;
  // While loading, the text of a data-independent edit can arrive before the mask, since defined
  // properties stream after the published ones. Setting the mask reformats the text, so it is kept
  // and put back.
  const bool KeepText = ComponentState().Contains(csLoading) && IsDataIndepended() && !Text().isEmpty();
  const String Kept = Text();
  TCustomMaskEdit::SetEditMask(Value);
  if (KeepText) TCustomMaskEdit::SetText(Kept);
  // Must be set before DataChange below, or DataChanged would put the field's mask back over the
  // new one.
  FAssignedValues.Include(evEditMaskEh);
  // A data-independent edit stores its text as the new mask lays it out; a bound one reads its
  // field again.
  if (IsDataIndepended())
    WriteTextToDataLink();
  else
    DataChange(nullptr);
}

// ---------------------------------------------------------------------------
// field to control

void TCustomDBEditEh::DataChange(TObject*) {
  // The sender is not used: besides the link, SetDataSource and SetEditMask call this with null to
  // read the field again.
  DataChanged();
  UpdateButtonsState();
  if (FControlLabel) FControlLabel->UpdateCaption();
}

void TCustomDBEditEh::DataChanged() {
  if (TField* F = Field()) {
    bool Handled = false;
    Variant V;
    // A handler that reports Handled supplies the value itself, and then mask and length are not
    // taken from the field either.
    if (OnGetFieldData) OnGetFieldData(this, V, Handled);
    if (!Handled) {
      // A focused edit that may write gets the field's plain text, any other the formatted one.
      // With the display format #,##0.00 the value 1234.5 is edited as 1234.5 and shown as
      // 1,234.50 elsewhere.
      const bool Edit = FFocused && FDataLink->CanModify();
      V = Variant(F->IsBlob() ? F->AsString() : Edit ? F->Text() : F->DisplayText());
      if (!FAssignedValues.Contains(evAlignmentEh) && FAlignment != F->Alignment()) Invalidate();
      if (!FAssignedValues.Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(F->EditMask());
      // The field's size is taken only when no length is set. With MaxLength 0 and a field of size
      // 20 both MaxLength and FFieldMaxLength become 20, and ResetMaxLength later finds them equal
      // and goes back to 0. A MaxLength of 15 set by hand stays, as FFieldMaxLength is then still
      // 0.
      if (!ComponentState().Contains(csDesigning) && isStringField(F) && MaxLength() == 0) {
        SetMaxLength(F->Size());
        FFieldMaxLength = F->Size();
      }
    }
    const String T = ValueToText(V);
    // The editable text goes through InternalSetText, so Change does not take it for typing. A
    // masked edit that is only showing gets the text laid into the mask first: 1234 under
    // 99-99;0;_ appears as 12-34. The last case skips an equal text.
    if (FFocused && FDataLink->CanModify())
      InternalSetText(T);
    else if (IsMasked())
      SetEditText(FormatMaskText(EditMask(), T));
    else if (EditText() != T)
      SetEditText(T);
  } else {
    // Without a field, a mask left over from an earlier one is dropped, unless the control has its
    // own.
    if (!FAssignedValues.Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(String());
    SetEditText(IsDataIndepended() ? ValueToText(FDataLink->DataIndependentValue) : String());
  }
  UpdateEditReadOnly();
  // Must stay last: setting the text above can run Change, which marks the edit as modified
  // although nobody typed.
  FieldValueShown();
}

// The length the bound field gave is remembered and cleared with it: after
// the dataset closes there is no field to compare with, and a kept length
// would cut the next, longer field.  A user's own length stays.
void TCustomDBEditEh::ResetMaxLength() {
  if (FFieldMaxLength > 0 && MaxLength() == FFieldMaxLength) SetMaxLength(0);
  FFieldMaxLength = 0;
}

void TCustomDBEditEh::DataLinkActiveChanged(TObject*) {
  ResetMaxLength();
  UpdateButtonsState();
}

void TCustomDBEditEh::EditingChanged(TObject*) { UpdateEditReadOnly(); }

void TCustomDBEditEh::UpdateEditReadOnly() {
  bool ReadOnlyWindow = FReadOnly;
  if (!FReadOnly) {
    // The window stays read-only until the dataset is editing. Typing still works because KeyPress
    // calls Edit on the link before passing the character on, and the link then reports the change
    // through EditingChanged, which comes back here.
    ReadOnlyWindow = !FDataLink->Editing();
    TDataSet* Data = FDataLink->DataSet();
    // With an OnUpdateData handler the data can go elsewhere than the bound field, so a dataset in
    // edit state is enough, even when the link reports no editing.
    if (OnUpdateData && Data && Data->State() == dsEdit) ReadOnlyWindow = false;
  }
  // The holder is asked last and can only open the window, not close it; its yes also goes over
  // the edit's own FReadOnly.
  if (FInplaceMode && ReadOnlyWindow && FIntfInplaceEditHolder &&
      FIntfInplaceEditHolder->InplaceEditCanModify(this))
    ReadOnlyWindow = false;
  TCustomEdit::SetReadOnly(ReadOnlyWindow);
}

// ---------------------------------------------------------------------------
// control to field

void TCustomDBEditEh::DataLinkUpdateData(TObject*) {
  // While OnUpdateData runs, a handler may cause the link to ask for the data again; that request
  // is dropped instead of starting a second write.
  if (!FDataPosting) UpdateData();
}

void TCustomDBEditEh::UpdateData() {
  // A text that does not fit the mask raises here, before the handler or the link has seen any of
  // it.
  if (FFocused && Modified()) ValidateEdit();
  bool Handled = false;
  FDataPosting = true;
  {
    // The flag covers the event only and falls even when the handler raises; otherwise later
    // requests of the link would be ignored.
    const TScopeExit Done([this] { FDataPosting = false; });
    if (OnUpdateData) OnUpdateData(this, Handled);
  }
  // A handler that leaves Handled False still gets the standard write after it.
  if (!Handled) WriteTextToDataLink();
  FieldValueShown();
  if (FMRUList->Active() && FMRUList->AutoAdd() && Showing()) FMRUList->Add(Text());
}

// Called after reading and after writing, the two moments when text and field agree, so that later
// typing can be told from the stored value.
void TCustomDBEditEh::FieldValueShown() {
  SetModified(false);
  FEscape.Matched(Text());
}

void TCustomDBEditEh::WriteTextToDataLink() {
  // A data-independent edit keeps the text as displayed, literals and blanks included, which is
  // also how DataChanged shows it again. A field gets Text, where the mask decides about literals:
  // under 99-99;0;_ the edit shows 12-34, the field gets 1234, and a data-independent link would
  // keep 12-34.
  if (IsDataIndepended())
    FDataLink->SetText(EditText());
  else
    FDataLink->SetText(Text());
}

void TCustomDBEditEh::InternalSetText(const String& AText) {
  FInternalTextSetting = true;
  const TScopeExit Done([this] { FInternalTextSetting = false; });
  // The inherited setter is called on purpose: SetText of this class would also write to the
  // field.
  TCustomMaskEdit::SetText(AText);
}

void TCustomDBEditEh::InternalSetValue(const Variant& AValue) { InternalSetText(ValueToText(AValue)); }

// The dataset edits first; without a data source or dataset there is none
// to put into edit state, and the text shows without being written (the
// link has no field to write to).
bool TCustomDBEditEh::writeOrReset(const std::function<void()>& SetInternal) {
  if (!IsDataIndepended()) {
    TDataSet* Data = FDataLink->DataSet();
    // Edit comes before the new text, so a dataset that refuses by raising leaves the shown text
    // alone.
    if (Data) Data->Edit();
  }
  SetInternal();
  // Reached when an OnUpdateData handler sets the text or the value. The text is only shown, and
  // the UpdateData already under way writes it afterwards, unless the handler reports Handled.
  if (FDataPosting) return false;
  try {
    UpdateData();
  } catch (const Exception&) {
    // After a failed write the link shows the field's value again, so the rejected text does not
    // stay behind; the caller still gets the exception.
    FDataLink->Reset();
    throw;
  }
  return true;
}

void TCustomDBEditEh::SetText(const String& Value) {
  // In the designer the text of a bound edit belongs to the field, so an assignment is ignored.
  if (ComponentState().Contains(csDesigning) && !IsDataIndepended()) return;
  writeOrReset([&] { InternalSetText(Value); });
}

void TCustomDBEditEh::ChangeValue(const Variant& Value) {
  writeOrReset([&] { InternalSetValue(Value); });
}

// Goes through SetText, so the dataset enters edit state and the empty text is written at once.
void TCustomDBEditEh::Clear() { SetText(String()); }

void TCustomDBEditEh::Undo() {
  if (!IsDataIndepended())
    if (TDataSet* Data = FDataLink->DataSet()) Data->Edit();
  TCustomMaskEdit::Undo();
  // A focused edit keeps the undone text as a pending change, which CMExit writes on leaving.
  // Without the focus no exit would follow, so it is written now.
  if (FDataPosting || FFocused) return;
  try {
    UpdateData();
  } catch (const Exception&) {
    FDataLink->Reset();
    throw;
  }
}

void TCustomDBEditEh::Reset() {
  FDataLink->Reset();
  SelectAll();
}

bool TCustomDBEditEh::IsEmpty() {
  // An empty masked edit still holds its literals and blanks: 99-99;1;_ leaves __-__. It is
  // therefore compared with the mask laid over an empty text.
  if (IsMasked()) return EditText() == FormatMaskTextEh(EditMask(), String());
  return Text().isEmpty();
}

// A start beyond the text and an end of -1 both come to rest at the end of the text, which leaves
// a caret there and no selection.
void TCustomDBEditEh::Deselect() { Perform(EM_SETSEL, WPARAM(0x7FFFFFFF), LPARAM(-1)); }

// ---------------------------------------------------------------------------
// editing

void TCustomDBEditEh::Change() {
  if (ComponentState().Contains(csDestroying)) return;
  // Link and flag are set before the inherited Change, so an OnChange handler already finds the
  // edit modified.
  FDataLink->Modified();
  SetModified(true);
  // Only the user's changes move the recent-entries list, not the control's
  // own (a taken entry, the field read again).
  if (!FInternalTextSetting) FUserTextChanged = true;
  UpdateImageIndex();
  TCustomMaskEdit::Change();
}

// The order matters: a read-only edit does not try to start editing. A True answer has the side
// effect that the dataset is in edit state.
bool TCustomDBEditEh::EditCanModify() { return CanModifyData() && FDataLink->Edit(); }

void TCustomDBEditEh::KeyDown(Word& Key, TShiftState Shift) {
  if (FInplaceMode && FIntfInplaceEditHolder) {
    // The holder sees the key first and takes it by setting it to 0; then nothing below runs.
    FIntfInplaceEditHolder->InplaceEditKeyDown(this, Key, Shift);
    if (Key == 0) return;
  }
  // A masked edit's own Escape shows its text from before the typing and
  // takes the key: the record the typing started goes all the same.
  const bool Escaping = Key == VK_ESCAPE;
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (pressButtonByShortCut(Key, Shift)) Key = 0;
  if (Key == 'A' && Shift == TShiftState{ssCtrl}) SelectAll();
  const bool DelOrPaste = Key == VK_DELETE || (Key == VK_INSERT && Shift == TShiftState{ssShift});
  const bool Wanted = (Key == VK_RETURN && FWantReturns) || (Key == VK_TAB && FWantTabs);
  // Delete, Shift+Insert and a wanted Return or Tab all try to start editing, as they change the
  // text. When Edit fails, only the first two are dropped: a refused Delete becomes 0, while a
  // refused Return keeps its code. With FReadOnly set, Edit is not tried.
  if ((DelOrPaste || Wanted) && !FReadOnly && !FDataLink->Edit() && DelOrPaste) Key = 0;
  // Still Escape here means the inherited code had no use for it, as in an edit without a mask;
  // the field's value is then shown again.
  if (Key == VK_ESCAPE) {
    FDataLink->Reset();
    SelectAll();
    Key = 0;
  }
  // Key can be 0 by now, taken by the inherited code or just above, hence the flag saved at the
  // start.
  if (Escaping) TFieldEscape::TakeBack(FDataLink->DataSet());
}

void TCustomDBEditEh::KeyUp(Word& Key, TShiftState Shift) {
  if (FInplaceMode && FIntfInplaceEditHolder) {
    FIntfInplaceEditHolder->InplaceEditKeyUp(this, Key, Shift);
    if (Key == 0) return;
  }
  TCustomMaskEdit::KeyUp(Key, Shift);
}

void TCustomDBEditEh::KeyPress(Char& Key) {
  if (FInplaceMode && FIntfInplaceEditHolder) FIntfInplaceEditHolder->InplaceEditKeyPress(this, Key);
  if (Key == Char(0)) return;
  // KeyDown has already selected everything, so the character is kept from the mask code.
  if (IsMasked() && Key == CtrlA) return;
  if (Key == Backspace && mruListOpen()) FKeepMRUList = true;
  // Editing has to start before the inherited code handles the character, because until then the
  // window is read-only.
  if (isEditingKey(Key) && !FDataLink->Editing() && CanModifyData()) FDataLink->Edit();
  TCustomMaskEdit::KeyPress(Key);
  if (Key == Char(0)) return;
  // Codes below the space are not checked against the field, so Backspace passes even in a field
  // that accepts digits only.
  if (!IsDataIndepended() && Key >= Space && Field() && !IsValidChar(Key)) {
    MessageBeep(0);
    Key = Char(0);
    return;
  }
  // If the dataset still refuses to edit, the character is dropped rather than shown without a way
  // to store it. Ctrl+C is not an editing key, so copying also works in an edit that cannot be
  // changed.
  if (isEditingKey(Key) && !FReadOnly && !FDataLink->Edit()) Key = Char(0);
}

void TCustomDBEditEh::WMChar(TWMKey& Message) {
  if (IsDroppedChar(Char(Message.CharCode))) return;
  FCompleteKeyPress = String(QChar(Message.CharCode));
  // The character can be read only while it is being handled; the guard clears it on an exception
  // too.
  const TScopeExit Done([this] { FCompleteKeyPress.clear(); });
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
}

// True while Escape has something to undo here: a changed text, or a record that the typing
// started. Both answers about wanted keys use it, so they cannot disagree.
bool TCustomDBEditEh::escapeKept() { return textDiffers() || TFieldEscape::StartedRecord(FDataLink->DataSet()); }

void TCustomDBEditEh::WMGetDlgCode(TWMGetDlgCode& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS;
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
  // Windows has no dialog code for Return alone, so all keys are asked for.
  if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
  // When the holder wants Tab, the edit has to claim it as well: the key then arrives in KeyDown,
  // which offers it to the holder.
  if (FInplaceMode && FInplaceEditHolder &&
      (FInplaceEditHolder->Perform(WM_GETDLGCODE, 0, Message.KeyMessage) & DLGC_WANTTAB))
    Message.Result |= DLGC_WANTTAB;
  TFieldEscape::Answer(Message, escapeKept());
}

void TCustomDBEditEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  const bool ListKey = Message.CharCode == VK_RETURN || Message.CharCode == VK_ESCAPE;
  // With an entry chosen in the open list, Return and Escape belong to the list and must not reach
  // the form's default or cancel button. An index of -1 means nothing is chosen, and the usual
  // rules apply.
  if (ListKey && mruListOpen() && static_cast<TMRUListboxEh*>(FMRUListControl)->ItemIndex() >= 0) {
    Message.Result = 1;
    return;
  }
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  TFieldEscape::Answer(Message, escapeKept());
  // Set after the other answers so that they cannot undo it: in place, Return goes to the edit,
  // and through it to the holder, instead of the form's default button.
  if (Message.CharCode == VK_RETURN && FInplaceMode) Message.Result = 1;
}

bool TCustomDBEditEh::IsDroppedChar(Char C) const {
  // A line feed, as Ctrl+Enter sends it, is dropped even when returns are wanted.
  return (C == CarriageReturn && !FWantReturns) || (C == Tab && !FWantTabs) || C == LineFeed;
}

// Clicks on the buttons or the image never reach the inner edit, so the
// caret stays where it was; a left press still gives the edit the focus, as
// a press anywhere on it does.
void TCustomDBEditEh::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_CHAR && IsDroppedChar(Char(ushort(Message.WParam)))) return;
  // The range takes in the presses, releases and double clicks of the left, right and middle
  // buttons, but neither moves nor the wheel. While the edit has the mouse captured they go
  // through, so that a selection dragged onto a button still gets its release.
  if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK && !MouseCapture()) {
    // The coordinates are signed 16-bit values: a low word of 0xFFFE means -2, not 65534.
    const TPoint P{SmallInt(LOWORD(DWORD(Message.LParam))), SmallInt(HIWORD(DWORD(Message.LParam)))};
    if (PtInRect(GetButtonsRect(), P) || PtInRect(GetImageRect(), P)) {
      if (Message.Msg == WM_LBUTTONDOWN && !Focused() && CanFocus()) SetFocus();
      return;
    }
  }
  TCustomMaskEdit::DefaultHandler(Message);
}

// ---------------------------------------------------------------------------
// clipboard

void TCustomDBEditEh::WMCut(TMessage& Message) {
  // Asking puts the dataset into edit state, which also makes the window writable; without that
  // the inherited cut would have no effect. Clear, undo and paste start the same way.
  if (EditCanModify()) DispatchAs<TCustomMaskEdit>(Message);
}

void TCustomDBEditEh::WMClear(TMessage& Message) {
  if (EditCanModify()) DispatchAs<TCustomMaskEdit>(Message);
}

void TCustomDBEditEh::WMUndo(TMessage& Message) {
  if (EditCanModify()) DispatchAs<TCustomMaskEdit>(Message);
}

void TCustomDBEditEh::WMPaste(TMessage& Message) {
  if (!EditCanModify()) return;
  // The window does its own pasting where it can. Only a text that the filter changes, in an
  // unmasked edit with AutoSize on, is inserted by pasteFiltered.
  if (IsMasked() || !AutoSize() || !Clipboard()->HasFormat(CF_UNICODETEXT)) {
    DispatchAs<TCustomMaskEdit>(Message);
    return;
  }
  const String Pasted = Clipboard()->AsText();
  const String Filtered = FilterPastedText(Pasted);
  if (Filtered == Pasted) {
    DispatchAs<TCustomMaskEdit>(Message);
    return;
  }
  pasteFiltered(Filtered);
}

String TCustomDBEditEh::FilterPastedText(const String& Text) {
  String S = Text;
  while (!S.isEmpty() && (S.back() == CarriageReturn || S.back() == LineFeed)) S.chop(1);
  // The pairs are replaced before the single characters, so that one line break gives one space.
  // The text a, CR LF, b, CR LF first loses its final break and then becomes "a b"; the other
  // order would leave two spaces.
  S.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  S.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
  S.replace(QStringLiteral("\n"), QStringLiteral(" "));
  S.replace(QStringLiteral("\r"), QStringLiteral(" "));
  return S;
}

// The cut at MaxLength never splits a surrogate pair.
void TCustomDBEditEh::pasteFiltered(const String& Pasted) {
  const String Current = Text();
  const Integer Start = SelStart();
  const Integer Length = SelLength();
  String Insert = Pasted;
  if (MaxLength() > 0) {
    // The selected characters are replaced, so they do not count: with MaxLength 10, a text of 8
    // and 3 of them selected, there is room for 10 - (8 - 3) = 5. A text already over the limit
    // gives 0 instead of a negative room.
    Integer Room = std::max(0, MaxLength() - (Integer(Current.size()) - Length));
    if (Room < Insert.size()) {
      if (Room > 0 && Insert.at(Room - 1).isHighSurrogate()) --Room;
      Insert.truncate(Room);
    }
  }
  // SetText writes to the field at once, while typed text waits for the exit or for the link's
  // request.
  SetText(Current.left(Start) + Insert + Current.mid(Start + Length));
  // Setting the whole text moves the caret, so it is put behind the inserted part, counted from
  // the start saved above.
  SetSelStart(Start + Integer(Insert.size()));
}

// ---------------------------------------------------------------------------
// focus

void TCustomDBEditEh::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  if (Alignment() != taLeftJustify && !IsMasked()) Invalidate();
  // Makes the link show the field again, now as edit text or as display text. FFocused must
  // already have its new value, since DataChanged reads it. A text not yet written is lost here,
  // so whoever leaves the edit has to write first.
  FDataLink->Reset();
}

void TCustomDBEditEh::CMEnter(TCMEnter& Message) {
  SetFocused(true);
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  // With the left button down, the press itself is about to place the caret, and a selection would
  // get in its way.
  if (AutoSelect() && !IsMouseButtonDownEh(mbLeft)) SelectAll();
  // An input method starts composing before KeyPress could begin the editing, so the window is
  // made writable on entry.
  if (SysLocale.FarEast && FDataLink->CanModify()) TCustomEdit::SetReadOnly(FReadOnly);
}

void TCustomDBEditEh::AdjustMaskCaret() {
  if (!IsMasked() || SelLength() != 0) return;
  // From position 5 the caret goes to 3, from position 1 to 0.
  SetSelStart(std::max(0, SelStart() - 2));
}

void TCustomDBEditEh::CMExit(TCMExit&) {
  // The platform's validation ignores Modified: an untouched empty masked
  // edit may be left.
  if (IsMasked() && !ComponentState().Contains(csDesigning) && Modified()) {
    // Raises on an incomplete text, and the exit then ends here with nothing written and FFocused
    // still set.
    ValidateEdit();
    AdjustMaskCaret();
  }
  try {
    // Leads through the link to UpdateData, which validates only while FFocused is set.
    FDataLink->UpdateRecord();
  } catch (const Exception&) {
    SelectAll();
    // The base version is named because SetFocus of this class takes another path in place.
    // Raising again then stops the exit.
    TWinControl::SetFocus();
    throw;
  }
  // Only after the write: its Reset reads the field again and would replace the typed text with
  // the old value.
  SetFocused(false);
  AdjustMaskCaret();
  // The inherited exit handler is not called, so the exit event has to be raised from here.
  DoExit();
}

void TCustomDBEditEh::WMSetFocus(TWMSetFocus& Message) {
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  UpdateBorderActive();
  Invalidate();
}

void TCustomDBEditEh::WMKillFocus(TWMSetFocus& Message) {
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  if (ComponentState().Contains(csDestroying)) return;
  // The list stays open when it is the one receiving the focus.
  if (mruListOpen() && Message.FocusedWnd != FMRUListControl->Handle()) FMRUList->CloseUp(false);
  // A held button of the edit lets go when the focus leaves.
  TControl* Captured = GetCaptureControl();
  // A button can sit in the buttons box, which is itself a child of the edit, so both the parent
  // and the grandparent are checked.
  if (Captured && Captured != this && Captured->Parent() && (Captured->Parent() == this || Captured->Parent()->Parent() == this))
    Captured->Perform(WM_CANCELMODE, 0, 0);
  UpdateBorderActive();
  Invalidate();
}

void TCustomDBEditEh::WMLButtonDown(TWMMouse& Message) {
  if (FInplaceMode && FIntfInplaceEditHolder) {
    TPoint Pos;
    Cardinal Time = 0;
    // The first press of a double click may have gone to the holder, before the edit lay under the
    // mouse, so Windows reports the second as a plain press. The holder's time and place of that
    // press let it be turned into a double click; a time of 0 means there was none.
    FIntfInplaceEditHolder->GetMouseDownInfo(Pos, Time);
    const TPoint Here = ClientToScreen(TPoint{Message.XPos, Message.YPos});
    // Unsigned subtraction survives the wrap of the tick count: 0x00000010 - 0xFFFFFFF0 gives
    // 0x20, that is 32 ms.
    const Integer Elapsed = Integer(Cardinal(GetMessageTimeEh()) - Time);
    if (Time != 0 && IsDoubleClickDistanceEh(Pos, Here, Elapsed)) Message.Msg = WM_LBUTTONDBLCLK;
  }
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  // When the focus was refused, the capture is given back, or the edit would go on receiving the
  // mouse.
  if (MouseCapture() && !Focused()) SetMouseCapture(false);
}

void TCustomDBEditEh::WMSize(TWMSize& Message) {
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  UpdateButtonsBox();
  UpdateEditRect();
}

void TCustomDBEditEh::CMGetDataLink(TMessage& Message) { Message.Result = LRESULT(FDataLink); }

void TCustomDBEditEh::CMShowingChanged(TMessage& Message) {
  // In place, the window is shown and hidden by placeInplace and Hide; the inherited handler would
  // bring it back in line with the Visible property.
  if (!FInplaceMode) DispatchAs<TCustomMaskEdit>(Message);
}

// ---------------------------------------------------------------------------
// window, loading, notifications

void TCustomDBEditEh::CreateWnd() {
  // Runs again for each new window, for instance after SetFlat or SetPasswordChar. What belongs to
  // the window, such as its read-only state and text area, is lost with the old one and has to be
  // set again.
  TCustomMaskEdit::CreateWnd();
  UpdateHeightStyle();
  UpdateBorderActive();
  UpdateButtonsBox();
  UpdateButtonsState();
  FImageWidth = FEditImage->DrawWidth();
  UpdateImageIndex();
  UpdateEditRect();
  UpdateEditReadOnly();
}

void TCustomDBEditEh::Loaded() {
  TCustomMaskEdit::Loaded();
  ResetMaxLength();
  if (ComponentState().Contains(csDesigning)) DataChange(this);
  UpdateBorderActive();
}

void TCustomDBEditEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Compared with the remembered pointer, since a source being freed may already have removed
  // itself from the link.
  if (FDataLink && AComponent == FInternalDataSourceRef) SetDataSource(nullptr);
  if (FEditImage && AComponent == FEditImage->Images()) FEditImage->SetImages(nullptr);
  if (AComponent == FControlLabel) FControlLabel = nullptr;
  if (AComponent == FButtonsBox) FButtonsBox = nullptr;
  if (AComponent == FMRUListControl) FMRUListControl = nullptr;
  if (!FEditButton || !FEditButtons) return;
  std::vector<TEditButtonEh*> Buttons{FEditButton};
  for (Integer I = 0; I < FEditButtons->Count(); ++I) Buttons.push_back(FEditButtons->EditButton(I));
  for (TEditButtonEh* B : Buttons)
    if (AComponent == B->DropdownMenu()) B->SetDropdownMenu(nullptr);
  if (ComponentState().Contains(csDestroying)) return;
  // A freed image list must not stay behind in a button's images.
  for (TEditButtonEh* B : Buttons) {
    TButtonImagesEh* Images = B->Images();
    if (Images->NormalImages() == AComponent) Images->SetNormalImages(nullptr);
    if (Images->HotImages() == AComponent) Images->SetHotImages(nullptr);
    if (Images->PressedImages() == AComponent) Images->SetPressedImages(nullptr);
    if (Images->DisabledImages() == AComponent) Images->SetDisabledImages(nullptr);
  }
}

void TCustomDBEditEh::watchImageList(TObject*, TComponent* RefComponent) {
  if (RefComponent) RefComponent->FreeNotification(this);
}

// Text and Value are stored only data-independent, Text when not empty and
// Value when not Null; EditMask only when set on the control, through the
// defined property "EditMask".
bool TCustomDBEditEh::IsTextStored() { return IsDataIndepended() && !Text().isEmpty(); }
// An empty text is no value of the control's: it streams nothing.
bool TCustomDBEditEh::IsValueStored() {
  const Variant V = Value();
  return IsDataIndepended() && !VarIsNull(V) && !(VarIsStr(V) && V.AsString().isEmpty());
}

void TCustomDBEditEh::DefineProperties(TFiler* Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  Filer->DefineProperty("EditMask", TReaderProc(this, &TCustomDBEditEh::readEditMask),
                        TWriterProc(this, &TCustomDBEditEh::writeEditMask),
                        FAssignedValues.Contains(evEditMaskEh));
}

// Uses the setter, so a mask that was read counts as the control's own and is not replaced by the
// field's.
void TCustomDBEditEh::readEditMask(TReader* Reader) { SetEditMask(Reader->ReadString()); }
void TCustomDBEditEh::writeEditMask(TWriter* Writer) { Writer->WriteString(EditMask()); }

// ---------------------------------------------------------------------------
// in place

void TCustomDBEditEh::SetInplaceEditHolder(TWinControl* Holder) {
  if (Holder == FInplaceEditHolder) return;
  IInplaceEditHolderEh* Intf = nullptr;
  if (Holder) {
    Intf = dynamic_cast<IInplaceEditHolderEh*>(Holder);
    // Raised before any member changes, so after a failure the previous holder is still in force.
    // A null Holder ends the in-place mode.
    if (!Intf) throw Exception(String(SInplaceEditHolderNotSupported));
  }
  FInplaceEditHolder = Holder;
  FIntfInplaceEditHolder = Intf;
  FInplaceMode = Holder != nullptr;
}

void TCustomDBEditEh::WndProc(TMessage& Message) {
  if (FInplaceMode && FIntfInplaceEditHolder) {
    const LRESULT Saved = Message.Result;
    // Cleared so that a result other than 0 afterwards can only mean that the holder handled the
    // message; otherwise the earlier value is put back.
    Message.Result = 0;
    FIntfInplaceEditHolder->InplaceEditWndProc(this, Message);
    if (Message.Result != 0) return;
    Message.Result = Saved;
    if (Message.Msg == WM_SETFOCUS) {
      TCustomForm* Form = GetParentForm(this);
      // The form is told that the holder, not the edit, is its focused control. Dispatch then
      // skips the inherited window procedure, which would report the edit itself; if the form
      // refuses, the message ends here.
      if (Form && !Form->SetFocusedControl(FInplaceEditHolder)) return;
      Dispatch(Message);
      return;
    }
  }
  if (routeKeyToMRUList(Message)) return;
  TCustomMaskEdit::WndProc(Message);
  // A text change reported during the message is handled once it is done.
  if (FUserTextChanged) {
    // Cleared before the call, so that a change made during UserTextChanged is not lost and a
    // nested message does not report this one twice.
    FUserTextChanged = false;
    UserTextChanged();
  }
  FKeepMRUList = true;
}

bool TCustomDBEditEh::Visible() {
  // placeInplace shows the window without touching the Visible property, so in place the window
  // itself is asked.
  if (FInplaceMode && HandleAllocated()) return IsWindowVisible(Handle());
  return TControl::Visible();
}

void TCustomDBEditEh::SetVisible(bool Value) {
  if (FInplaceMode && !Value) {
    Hide();
    return;
  }
  TControl::SetVisible(Value);
}

void TCustomDBEditEh::Move(const TRect& Loc) { placeInplace(Loc, /*Redraw=*/true); }
void TCustomDBEditEh::UpdateLoc(const TRect& Loc) { placeInplace(Loc, /*Redraw=*/false); }

void TCustomDBEditEh::placeInplace(const TRect& Loc, bool Redraw) {
  if (!FInplaceMode) {
    SetBoundsRect(Loc);
    return;
  }
  // An empty rectangle is the holder's way to say that the edit has no place to be shown.
  if (Loc.IsEmpty()) {
    Hide();
    return;
  }
  const bool WasHidden = !HandleAllocated() || !IsWindowVisible(Handle());
  HandleNeeded();
  SetBoundsRect(Loc);
  Invalidate();
  Perform(CM_CANCELMODE, 0, LPARAM(FInplaceEditHolder));
  // The window is raised above its siblings and shown without painting, which is left to
  // Invalidate.
  SetWindowPos(Handle(), HWND_TOP, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(),
               SWP_SHOWWINDOW | SWP_NOREDRAW);
  if (Redraw || WasHidden) Invalidate();
  // A holder that has the focus passes it to the edit that now covers it; the resulting
  // WM_SETFOCUS takes the in-place path in WndProc.
  if (FInplaceEditHolder->Focused()) gdi::SetFocus(Handle());
}

void TCustomDBEditEh::Hide() {
  if (!FInplaceMode) {
    TControl::SetVisible(false);
    return;
  }
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  // Has to be read before the window is hidden. The focus then goes back to the holder, so that
  // keys do not end in an invisible window.
  const bool WasFocused = Focused();
  Invalidate();
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOREDRAW);
  if (WasFocused && FInplaceEditHolder->HandleAllocated()) gdi::SetFocus(FInplaceEditHolder->Handle());
}

void TCustomDBEditEh::SetFocus() {
  if (!FInplaceMode) {
    TCustomMaskEdit::SetFocus();
    return;
  }
  // A hidden window cannot take the focus, so in place the call does nothing until the edit has
  // been placed.
  if (HandleAllocated() && IsWindowVisible(Handle())) gdi::SetFocus(Handle());
}

// ---------------------------------------------------------------------------
// TDBEditEh

void TDBEditEh::DescribeProperties(TPropertyTable& Props) {
  using E = TCustomDBEditEh;
  // Alignment has no default because, unless set, it follows the field. EditMask is missing from
  // this table, as it is streamed by DefineProperties.
  Props.Add<E>("Alignment", &E::Alignment, &E::SetAlignment).NoDefault().Stored(&E::IsAlignmentStored);
  Props.Add<E>("AlwaysShowBorder", &E::AlwaysShowBorder, &E::SetAlwaysShowBorder).Default(false);
  Props.Add<E>("DataField", &E::DataField, &E::SetDataField);
  Props.Add<E>("DataSource", &E::DataSource, &E::SetDataSource);
  Props.Add<E>("EditButtons", &E::EditButtons, &E::SetEditButtons);
  Props.Add<E>("Flat", &E::Flat, &E::SetFlat).Default(false);
  Props.Add<E>("HighlightRequired", &E::HighlightRequired, &E::SetHighlightRequired).Default(false);
  Props.Add<E>("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  Props.Add<E>("Tooltips", &E::Tooltips, &E::SetTooltips).Default(false);
  Props.Add<E>("WantReturns", &E::WantReturns, &E::SetWantReturns).Default(false);
  Props.Add<E>("WantTabs", &E::WantTabs, &E::SetWantTabs).Default(false);
  Props.Add<E>("WordWrap", &E::WordWrap, &E::SetWordWrap).Default(false);
  Props.Add<E>("EditButton", &E::EditButton, &E::SetEditButton);
  Props.Add<E>("Text", &E::Text, &E::SetText).Stored(&E::IsTextStored);
  Props.Add<E>("Value", &E::Value, &E::SetValue).Stored(&E::IsValueStored);
  // Bound to the setter of the edit and not to that of TControl, so that the streamed value is
  // kept apart from the effect of Tooltips.
  Props.Add<E>("ShowHint", &E::ShowHint, &E::SetShowHint).Default(false);
  Props.Add<E>("DynProps", &E::DynProps, &E::SetDynProps);
  Props.Add<E>("MRUList", &E::MRUList, &E::SetMRUList);
  Props.Add<E>("PasswordChar", &E::PasswordChar, &E::SetPasswordChar).Default(Char(0));
  Props.Add<E>("Images", &E::Images, &E::SetImages);
  // Without a setter: the label is made in the constructor and can be changed but not exchanged.
  Props.Add<E>("ControlLabel", &E::ControlLabel, nullptr);
  Props.Add<E>("ControlLabelLocation", &E::ControlLabelLocation, &E::SetControlLabelLocation);
  Props.Add<E>("EmptyDataInfo", &E::EmptyDataInfo, &E::SetEmptyDataInfo);
  Props.Add<TControl>("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
  Props.Add<TCustomEdit>("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  Props.Add<TCustomEdit>("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  Props.Add<TCustomEdit>("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  Props.Add<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  Props.Add<TControl>("Font", &TControl::Font, &TControl::SetFont);
  Props.Add<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  Props.Add<TCustomEdit>("OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  Props.Add<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  Props.Add<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
}
