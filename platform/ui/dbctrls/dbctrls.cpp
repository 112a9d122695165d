/*
 * Binds an edit, a memo and a combo box to one field of a dataset. TFieldDataLink resolves the
 * field by name and tells its control when to show it: a record change reaches the control's
 * dataChange, which loads the text. The way back starts with a change by the user, which first
 * puts the dataset into edit and then marks the link modified; leaving the control writes the text
 * to the field through updateData. The link's FModified decides whether there is anything to
 * write, so the order in which it is set and cleared matters throughout.
 */
#include "platform/ui/dbctrls/dbctrls.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/dialogs.h"

using namespace gdi;

namespace {

// Fields whose Size counts characters, and so limits what an edit takes.
bool isTextField(const TField* Field) {
  // A string field of size 20 limits an edit to 20 characters in TDBEdit::dataChange; an integer
  // field falls to the default and sets no limit.
  switch (Field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar: return true;
    default: return false;
  }
}

// What the data-aware edit and memo publish after their own properties, in
// the stream's order.
void describeEditTail(TPropertyTable& Props) {
  Props.Add<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  Props.Add<TControl>("Font", &TControl::Font, &TControl::SetFont);
  Props.Add<TControl>("Color", &TControl::Color, &TControl::SetColor).Default(clWindow);
  Props.Add<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  Props.Add<TCustomEdit>("OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
  Props.Add<TControl>("OnClick", &TControl::OnClick, &TControl::OnClick);
  Props.Add<TControl>("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  Props.Add<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  Props.Add<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
  Props.Add<TWinControl>("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFieldDataLink

void TFieldDataLink::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  updateField();
}

// FField is null while the link is inactive or has no field name, so an unbound control can never
// be modified.
bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  // The answer is the link's own state, not the outcome of the base call: FEditing turns true only
  // through EditingChanged, so a request the dataset did not follow returns false.
  return FEditing;
}

void TFieldDataLink::ActiveChanged() {
  updateField();
  if (OnActiveChange) OnActiveChange(this);
}

// A dataset in edit is not enough: a read-only link or field stays out of editing while its
// neighbours in the same record are in it.
void TFieldDataLink::EditingChanged() { setEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::FocusControl(TField*& AField) {
  // AField is both request and answer. Setting it to null tells the caller that the field's
  // control was found, and it is done before SetFocus so that the request already counts as taken
  // when the focus handlers run. A control that cannot take the focus leaves it as it is.
  if (!AField || AField != FField) return;
  auto* Control = dynamic_cast<TWinControl*>(FControl);
  if (!Control || !Control->CanFocus()) return;
  AField = nullptr;
  Control->SetFocus();
}

void TFieldDataLink::LayoutChanged() { updateField(); }

void TFieldDataLink::RecordChanged(TField* AField) {
  // Null stands for the whole record; a change of some other single field is not this control's
  // concern.
  if (AField && AField != FField) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler, because loading the text may run the control's Change, which marks
  // the link modified. Text that just came from the field needs no writing back.
  FModified = false;
}

void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  // The controls' updateData methods use Field() without testing it and rely on this check. If the
  // handler throws, FModified stays set and the next attempt writes again.
  if (FField && OnUpdateData) OnUpdateData(this);
  FModified = false;
}

void TFieldDataLink::updateField() {
  if (!Active() || FFieldName.isEmpty()) {
    setField(nullptr);
    return;
  }
  TField* Found = DataSet()->FindField(FFieldName);
  // A name that no longer resolves leaves no stale field behind the error:
  // the control empties and stops editing first.
  if (!Found) {
    setField(nullptr);
    DatabaseErrorFmt(DBConsts::SFieldNotFound, {FFieldName}, FControl);
  }
  setField(Found);
}

void TFieldDataLink::setField(TField* Value) {
  // An unchanged field ends here, so resolving the same name again neither redisplays the control
  // nor drops what was typed.
  if (FField == Value) return;
  FField = Value;
  // FField must already be the new one, as EditingChanged asks it whether it can be modified.
  // RecordChanged then reloads the control, or empties it when the field is null.
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::setEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Each change of state starts with nothing to write. A control must therefore call Modified
  // after Edit has returned, or its mark is lost here.
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

// ---------------------------------------------------------------------------
// TDBFieldControl

template <class TBase>
const TMessageMap& TDBFieldControl<TBase>::MessageMap() {
  static const TMessageMap Map(TBase::MessageMap(), {
      {CM_GETDATALINK, &TDBFieldControl::CMGetDataLink},
      {CM_WANTSPECIALKEY, &TDBFieldControl::CMWantSpecialKey},
  });
  return Map;
}

template <class TBase>
TDBFieldControl<TBase>::TDBFieldControl(TComponent* AOwner)
    : TBase(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->SetControl(this);
  // Disabled controls of the dataset mean this one too: a memo reloading
  // on every step of a loop costs more than the loop.
  FDataLink->SetVisualControl(true);
  // matchField follows only when dataChange took the field's text. The combo box returns false to
  // keep its own text, and is then not treated as matching the field.
  FDataLink->OnDataChange = TNotifyEvent([this](TObject*) {
    if (dataChange()) matchField();
  });
  FDataLink->OnUpdateData = TNotifyEvent([this](TObject*) {
    updateData();
    matchField();
  });
  this->FControlStyle.Include(csReplicatable);
}

template <class TBase>
template <class T>
void TDBFieldControl<TBase>::describeLinkProperties(TPropertyTable& Props) {
  Props.Add<T>("DataSource", &T::DataSource, &T::SetDataSource);
  Props.Add<T>("DataField", &T::DataField, &T::SetDataField);
  Props.Add<T>("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
}

template <class TBase>
bool TDBFieldControl<TBase>::askToEdit() {
  if (FDataLink->Edit()) return true;
  MessageBeep(MB_OK);
  return false;
}

template <class TBase>
bool TDBFieldControl<TBase>::filterKey(Char& Key) {
  // True means Escape and nothing else; the callers then reset their control. A refused character
  // also returns false and shows only in Key being 0.
  if (Key == Escape) {
    Key = Char(0);
    FDataLink->Reset();
    TFieldEscape::TakeBack(FDataLink->DataSet());
    return true;
  }
  // Codes below 32 pass without asking the field, so Backspace (8) works in a field that accepts
  // digits only, while a letter there beeps and is dropped.
  if (Key.unicode() >= 32 && Field() && !Field()->IsValidChar(Key)) {
    MessageBeep(MB_OK);
    Key = Char(0);
  }
  return false;
}

template <class TBase>
void TDBFieldControl<TBase>::writeOnExit(bool SelectText) {
  try {
    FDataLink->UpdateRecord();
  } catch (const Exception&) {
    if (SelectText) this->SelectAll();
    this->SetFocus();
    // Rethrowing also skips the rest of the caller's CMExit, so the control's exit handling does
    // not run for a text that was not stored.
    throw;
  }
}

template <class TBase>
void TDBFieldControl<TBase>::setFocused(bool Value) {
  if (FFocused == Value) return;
  // Set before focusChanged, which may reload the text: dataChange reads FFocused to choose
  // between the field's editing and display forms. A repeated CM_ENTER returns above and reloads
  // nothing.
  FFocused = Value;
  focusChanged();
}

template <class TBase>
void TDBFieldControl<TBase>::CMEnter(TMessage& Message) {
  setFocused(true);
  this->template DispatchAs<TBase>(Message);
}

template <class TBase>
void TDBFieldControl<TBase>::CMGetDataLink(TMessage& Message) {
  // The pointer is lent: the control keeps ownership, and the link goes when the control does.
  Message.Result = LRESULT(FDataLink.get());
}

template <class TBase>
void TDBFieldControl<TBase>::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  this->template DispatchAs<TBase>(reinterpret_cast<TMessage&>(Message));
  TFieldEscape::Answer(Message, textDiffers() || TFieldEscape::StartedRecord(FDataLink->DataSet()), dropDownOpen());
}

// The template's bodies are in this source file, so a control with another base class needs its
// own line here to link.
template class TDBFieldControl<TCustomMaskEdit>;
template class TDBFieldControl<TCustomMemo>;
template class TDBFieldControl<TCustomComboBox>;

// ---------------------------------------------------------------------------
// TDBEdit

const TMessageMap& TDBEdit::MessageMap() {
  static const TMessageMap Map(TDBFieldControl::MessageMap(), {
      {CM_ENTER, &TDBEdit::CMEnter},
      {CM_EXIT, &TDBEdit::CMExit},
  });
  return Map;
}

void TDBEdit::DescribeProperties(TPropertyTable& Props) {
  describeLinkProperties<TDBEdit>(Props);
  Props.Add<TCustomEdit>("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  Props.Add<TCustomEdit>("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  Props.Add<TCustomEdit>("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  Props.Add<TCustomEdit>("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  describeEditTail(Props);
}

void TDBEdit::SetDataSource(TDataSource* Value) {
  // Must come before the link changes, which can call dataChange at once. Going from a field of
  // size 20 to one of size 50, the limit drops to 0 and then becomes 50; without this step it is
  // not 0, and 20 would stay.
  resetMaxLength();
  FDataLink->SetDataSource(Value);
}

void TDBEdit::SetDataField(const String& Value) {
  resetMaxLength();
  FDataLink->SetFieldName(Value);
}

void TDBEdit::Reset() {
  FDataLink->Reset();
  SelectAll();
}

void TDBEdit::Change() {
  FDataLink->Modified();
  TCustomMaskEdit::Change();
}

bool TDBEdit::EditCanModify() { return askToEdit(); }

void TDBEdit::KeyPress(Char& Key) {
  TCustomMaskEdit::KeyPress(Key);
  // filterKey has reset the link once already; this second reset comes after TakeBack, so the edit
  // shows the field as it stands then, with its text selected.
  if (filterKey(Key)) Reset();
}

void TDBEdit::CMExit(TMessage& Message) {
  // A refused text leaves FFocused set, so taking the focus back keeps the
  // rejected text for the user to correct.
  writeOnExit(/*SelectText=*/true);
  setFocused(false);
  // The write validated the mask already: skip the masked edit's own check.
  DispatchAs<TCustomEdit>(Message);
}

bool TDBEdit::dataChange() {
  TField* F = FDataLink->Field();
  if (!F) {
    // A closed dataset may come back with other sizes, or another field.
    resetMaxLength();
    SetEditMask(String());
    SetEditText(String());
    return true;
  }
  // The mask goes in before the text, so that the new text is laid out by the new field's mask and
  // not by the previous one.
  SetEditMask(F->EditMask());
  // Only an edit without a limit takes the field's size. FFieldMaxLength records that the limit
  // came from the field, so that resetMaxLength can tell it from one set on the control.
  if (isTextField(F) && MaxLength() == 0) {
    SetMaxLength(F->Size());
    FFieldMaxLength = F->Size();
  }
  // While the user can type, the field's editing form is shown, for example 1234.5; otherwise its
  // display form, which may read 1,234.50.
  if (FFocused && FDataLink->CanModify()) {
    SetText(F->Text());
    return true;
  }
  SetEditText(F->DisplayText());
  // Another field's change redisplays this one while its own change waits.
  if (FDataLink->Editing() && FDataLink->IsModified()) SetModified(true);
  return true;
}

void TDBEdit::updateData() {
  // Throws on a text that does not satisfy the mask, before the field is touched; writeOnExit then
  // selects the text and takes the focus back.
  ValidateEdit();
  FDataLink->Field()->SetText(Text());
}

void TDBEdit::resetMaxLength() {
  // With a field size of 20, a MaxLength still at 20 returns to 0, but one since changed to 10 is
  // kept.
  if (FFieldMaxLength > 0 && MaxLength() == FFieldMaxLength) SetMaxLength(0);
  FFieldMaxLength = 0;
}

// ---------------------------------------------------------------------------
// TDBMemo

const TMessageMap& TDBMemo::MessageMap() {
  static const TMessageMap Map(TDBFieldControl::MessageMap(), {
      {CM_ENTER, &TDBMemo::CMEnter},
      {CM_EXIT, &TDBMemo::CMExit},
      {WM_LBUTTONDBLCLK, &TDBMemo::WMLButtonDblClk},
  });
  return Map;
}

void TDBMemo::DescribeProperties(TPropertyTable& Props) {
  describeLinkProperties<TDBMemo>(Props);
  Props.Add("AutoDisplay", &TDBMemo::AutoDisplay, &TDBMemo::SetAutoDisplay).Default(true);
  Props.Add<TCustomEdit>("Alignment", &TCustomEdit::Alignment, &TCustomEdit::SetAlignment).Default(taLeftJustify);
  Props.Add<TCustomEdit>("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  Props.Add<TWinControl>("BevelKind", &TWinControl::BevelKind, &TWinControl::SetBevelKind).Default(bkNone);
  Props.Add<TWinControl>("BevelInner", &TWinControl::BevelInner, &TWinControl::SetBevelInner).Default(bvRaised);
  Props.Add<TWinControl>("BevelOuter", &TWinControl::BevelOuter, &TWinControl::SetBevelOuter).Default(bvLowered);
  Props.Add<TCustomEdit>("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  Props.Add<TCustomMemo>("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
  Props.Add<TCustomMemo>("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  Props.Add<TCustomMemo>("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
  Props.Add<TCustomMemo>("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
  Props.Add<TControl>("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  describeEditTail(Props);
}

void TDBMemo::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  // Switching it off leaves a text already loaded on show until the next dataChange.
  if (Value) LoadMemo();
}

void TDBMemo::LoadMemo() {
  TField* F = FDataLink->Field();
  if (FMemoLoaded || !F || !F->IsBlob()) return;
  SetText(F->AsString());
  // Set after SetText, so that the Change caused by loading does not mark the link modified. Until
  // dataChange clears it, further calls do nothing.
  FMemoLoaded = true;
}

void TDBMemo::Change() {
  if (FMemoLoaded) FDataLink->Modified();
  TCustomMemo::Change();
}

// The flag is tested first: with only the placeholder on show, the dataset is not put into edit
// and there is no beep.
bool TDBMemo::EditCanModify() { return FMemoLoaded && askToEdit(); }

void TDBMemo::KeyPress(Char& Key) {
  TCustomMemo::KeyPress(Key);
  if (!FMemoLoaded) {
    if (Key == CarriageReturn) LoadMemo();
    // Every key is dropped while the memo is not loaded, including the Enter that loads it, which
    // would otherwise go on to the text as a line break.
    Key = Char(0);
    return;
  }
  if (filterKey(Key)) FDataLink->Reset();
}

void TDBMemo::CMExit(TMessage& Message) {
  writeOnExit(/*SelectText=*/false);
  setFocused(false);
  DispatchAs<TCustomMemo>(Message);
}

void TDBMemo::WMLButtonDblClk(TWMMouse& Message) {
  if (!FMemoLoaded)
    LoadMemo();
  else
    DispatchAs<TCustomMemo>(Message);
}

bool TDBMemo::dataChange() {
  TField* F = FDataLink->Field();
  const bool WasLoaded = FMemoLoaded;
  // Cleared before any SetText below, so that Change ignores the texts set here. It stays false
  // for an empty control and for a placeholder, which makes both refuse typing.
  FMemoLoaded = false;
  if (!F) {
    SetText(String());
  } else if (F->IsBlob()) {
    // A memo being edited keeps showing the text it had loaded.
    if (FAutoDisplay || (FDataLink->Editing() && WasLoaded))
      LoadMemo();
    else
      SetText("(" + F->DisplayLabel() + ")");
  } else {
    SetText(FFocused && FDataLink->CanModify() ? F->Text() : F->DisplayText());
    FMemoLoaded = true;
  }
  return true;
}

void TDBMemo::updateData() { FDataLink->Field()->SetAsString(Text()); }

void TDBMemo::focusChanged() {
  // Reloads to swap the editing and display forms when the focus comes or goes. A blob has one
  // form only and is not read again. CMExit writes before it gets here, so the reload does not
  // lose typed text.
  if (!Field() || !Field()->IsBlob()) FDataLink->Reset();
}

// ---------------------------------------------------------------------------
// TDBComboBox

const TMessageMap& TDBComboBox::MessageMap() {
  // CM_ENTER is not listed and CMExit leaves FFocused alone, since this control's dataChange shows
  // the same form of the text with or without the focus.
  static const TMessageMap Map(TDBFieldControl::MessageMap(), {{CM_EXIT, &TDBComboBox::CMExit}});
  return Map;
}

void TDBComboBox::DescribeProperties(TPropertyTable& Props) {
  describeLinkProperties<TDBComboBox>(Props);
  Props.Add<TCustomComboBox>("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
  Props.Add<TCustomComboBox>("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  Props.Add<TCustomComboBox>("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
      .Default(8);
  Props.Add<TCustomComboBox>("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
  Props.Add<TCustomComboBox>("CharCase", &TCustomComboBox::CharCase, &TCustomComboBox::SetCharCase)
      .Default(ecNormal);
  Props.Add<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  Props.Add<TControl>("Font", &TControl::Font, &TControl::SetFont);
  Props.Add<TCustomComboBox>("TabStop", &TCustomComboBox::TabStop, &TCustomComboBox::SetTabStop).Default(true);
  Props.Add<TCustomComboBox>("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::OnChange);
  Props.Add<TControl>("OnClick", &TControl::OnClick, &TControl::OnClick);
  Props.Add<TCustomComboBox>("OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::OnDropDown);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  Props.Add<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  Props.Add<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
}

void TDBComboBox::Change() {
  // Going into edit re-sends the record; the text the user just made must
  // not be replaced by the field's old value.  A dataset that refuses by an
  // exception must not leave the records unheard.
  const bool Editing = [this] {
    // This is the combo box's own flag, not the link's FEditing; dataChange checks it and returns
    // false while it is set.
    FEditing = true;
    const TScopeExit End([&Flag = FEditing] { Flag = false; });
    return FDataLink->Edit();
  }();
  if (!Editing) {
    MessageBeep(MB_OK);
    // The flag is down again by now, so with the list closed this puts the field's value back over
    // the refused text. Returning here also keeps the base Change from running.
    FDataLink->Reset();
    return;
  }
  // Has to follow Edit, because entering edit clears the link's modified mark.
  FDataLink->Modified();
  TCustomComboBox::Change();
}

void TDBComboBox::KeyPress(Char& Key) {
  TCustomComboBox::KeyPress(Key);
  if (!filterKey(Key)) return;
  FDataLink->Reset();
  SelectAll();
}

void TDBComboBox::CMExit(TMessage& Message) {
  writeOnExit(/*SelectText=*/true);
  DispatchAs<TCustomComboBox>(Message);
}

bool TDBComboBox::dataChange() {
  // An open list is choosing: the choice, not the record, decides the text.
  if (FEditing || DroppedDown()) return false;
  TField* F = FDataLink->Field();
  SetText(F ? F->Text() : String());
  return true;
}

void TDBComboBox::updateData() { FDataLink->Field()->SetText(Text()); }

// ---------------------------------------------------------------------------
// right-to-left alignment of data-aware controls

bool DBUseRightToLeftAlignment(TControl* Control, TField* /*Field*/) {
  // Both must hold: a right-to-left control on a system without a Middle East locale keeps its
  // usual alignment. The field has no influence.
  return SysLocale.MiddleEast && Control->BiDiMode() == bdRightToLeft;
}
