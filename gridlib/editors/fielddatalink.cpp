/*
 * Keeps a control's bound fields, edit state and change events in step with a dataset, or looks
 * after a value of its own when unbound. Changes of source, name, layout or activity lead to
 * BindFields, which resolves the names and hands the list to SetFields; that replaces the list,
 * works out the edit state anew and has the control re-read. FModified links the control's text to
 * UpdateData: only a modified link asks the control to write back, and a re-read clears the mark.
 */
#include "gridlib/editors/fielddatalink.h"

#include "gridlib/base/valuetext.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/window.h"

#include <QStringList>
#include <algorithm>

using namespace gdi;

TFieldDataLinkEh::TFieldDataLinkEh() { SetVisualControl(true); }

// ---------------------------------------------------------------------------
// properties

bool TFieldDataLinkEh::Active() const { return FDataIndepended || (TDataLink::Active() && Field()); }

bool TFieldDataLinkEh::DataSetActive() const {
  return DataSource() && DataSource()->DataSet() && DataSource()->DataSet()->Active();
}

bool TFieldDataLinkEh::CanModify() const { return (Field() && Field()->CanModify()) || FDataIndepended; }

void TFieldDataLinkEh::SetDataSource(TDataSource* Value) {
  if (DataSource() == Value) return;
  TDataLink::SetDataSource(Value);
  // The mode is judged only after the base has taken the new source, because IsDataIndepended
  // reads DataSource().
  UpdateDataIndepended();
}

void TFieldDataLinkEh::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  // Stored before binding because BindFields reads it; if the look-up raises, the new name stays
  // stored.
  FFieldName = Value;
  BindFields();
  UpdateDataIndepended();
}

void TFieldDataLinkEh::SetMultiFields(bool Value) {
  if (FMultiFields == Value) return;
  FMultiFields = Value;
  BindFields();
}

bool TFieldDataLinkEh::IsDataIndepended() const { return !DataSource() && FFieldName.isEmpty(); }

// Does nothing unless the mode really changes. The flag and the Null value are set before
// LayoutChanged, so handlers called during the rebinding already see the new mode and not the
// value of the old one.
void TFieldDataLinkEh::UpdateDataIndepended() {
  if (IsDataIndepended() == FDataIndepended) return;
  FDataIndepended = IsDataIndepended();
  DataIndependentValue = Null();
  LayoutChanged();
  if (FDataIndepended) RecordChanged(nullptr);
}

// ---------------------------------------------------------------------------
// binding

void TFieldDataLinkEh::BindFields() {
  TFieldsArrEh List;
  if (TDataLink::Active() && !FFieldName.isEmpty()) {
    // With MultiFields "A;B" gives two look-ups, A and B; without it the whole string "A;B" is
    // looked up as one name. The parts are neither trimmed nor skipped when empty, so "A; B" looks
    // for " B" with its blank.
    const QStringList Names = FMultiFields ? FFieldName.split(';') : QStringList{FFieldName};
    for (const String& Name : Names) List.push_back(findField(Name));
  }
  // Reached with an empty list too, when the link is inactive or has no name, so the control is
  // still told to re-read.
  SetFields(List);
}

// A name that does not resolve leaves no stale field bound behind the
// error: the control empties first, then the error is raised for the
// control (or, without one, for the dataset).
TField* TFieldDataLinkEh::findField(const String& Name) {
  // BindFields calls this only while the base link is active, so a dataset is there to be asked.
  TDataSet* Data = DataSet();
  if (TField* F = Data->FindField(Name)) return F;
  SetFields({});
  if (FControl) DatabaseErrorFmt(DBConsts::SFieldNotFound, {Name}, FControl);
  return Data->FieldByName(Name);
}

// The list comes first because EditingChanged asks CanModify, which looks at the first field. The
// edit state is settled before RecordChanged, so an OnDataChange handler reads an Editing that
// fits the new fields.
void TFieldDataLinkEh::SetFields(const TFieldsArrEh& List) {
  FFields = List;
  EditingChanged();
  RecordChanged(nullptr);
  UpdateRightToLeft();
}

bool TFieldDataLinkEh::IsBoundField(TField* Field) const {
  return std::find(FFields.begin(), FFields.end(), Field) != FFields.end();
}

void TFieldDataLinkEh::UpdateRightToLeft() {
  auto* Control = dynamic_cast<TWinControl*>(FControl);
  if (!Control || Control->ComponentState().Contains(csDestroying)) return;
  if (!Control->UseRightToLeftReading() && !Control->UseRightToLeftAlignment()) return;
  // Tested before Handle() is used, since asking for the handle of a control without a window
  // would create one.
  if (!Control->HandleAllocated()) return;
  const bool RightAligned = (GetWindowLong(Control->Handle(), GWL_EXSTYLE) & WS_EX_RIGHT) != 0;
  // The alignment style is read from the live window; a mismatch with what the field calls for is
  // resolved by recreating the window.
  if (RightAligned != DBUseRightToLeftAlignment(Control, Field())) Control->Perform(CM_RECREATEWND, 0, 0);
}

// ---------------------------------------------------------------------------
// editing and writing

bool TFieldDataLinkEh::Edit() {
  // Unbound, the link switches its own flag and raises the event itself. Bound, it only asks the
  // dataset; FEditing then follows through EditingChanged, so the answer stays false if the
  // dataset did not enter an edit state.
  if (FDataIndepended) {
    if (!FEditing && !ReadOnly()) {
      FEditing = true;
      FModified = false;
      if (OnEditingChange) OnEditingChange(this);
    }
  } else if (CanModify()) {
    TDataLink::Edit();
  }
  return FEditing;
}

void TFieldDataLinkEh::SetText(const String& Text) {
  if (FDataIndepended) {
    DataIndependentValue = Variant(Text);
    // No dataset will report this change, so the link raises OnDataChange itself.
    RecordChanged(nullptr);
    return;
  }
  TField* F = Field();
  if (!F) return;
  if (F->IsBlob())
    F->SetAsString(Text);
  else
    F->SetText(Text);
}

void TFieldDataLinkEh::SetValue(const Variant& Value) {
  if (FDataIndepended) {
    DataIndependentValue = Value;
    RecordChanged(nullptr);
    return;
  }
  if (FFields.size() > 1) {
    if (VariantsEqualEh(Value, Null())) {
      for (TField* F : FFields) F->SetAsVariant(Null());
      return;
    }
    // Checked before writing: a short or scalar value must not leave half a
    // record written.
    if (!VarIsArray(Value)) throw EVariantInvalidArgError(QStringLiteral("Variant is not an array"));
    const Integer Low = VarArrayLowBound(Value, 1);
    // Only the element count matters, not the lower bound: bounds 1 to 3 give 3 - 1 + 1 = 3,
    // enough for three fields, which then receive elements 1, 2 and 3. Surplus elements are
    // ignored.
    if (VarArrayHighBound(Value, 1) - Low + 1 < FieldsCount())
      throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
    for (size_t I = 0; I < FFields.size(); ++I) FFields[I]->SetAsVariant(Value[Low + Integer(I)]);
    return;
  }
  if (TField* F = Field()) F->SetAsVariant(Value);
}

// ---------------------------------------------------------------------------
// data events

void TFieldDataLinkEh::ActiveChanged() {
  // Binds first, so an OnActiveChange handler finds the fields already in place or already
  // dropped.
  BindFields();
  if (OnActiveChange) OnActiveChange(this);
}

// A layout change may replace the dataset's field objects, so the held pointers are looked up
// again by name.
void TFieldDataLinkEh::LayoutChanged() { BindFields(); }

void TFieldDataLinkEh::DataEvent(TDataEvent Event, std::intptr_t Info) {
  TDataLink::DataEvent(Event, Info);
  if (Event != deDisabledStateChange) return;
  // A zero Info drops the field pointers without consulting the dataset; any other value looks the
  // names up again.
  if (Info != 0)
    BindFields();
  else
    SetFields({});
}

void TFieldDataLinkEh::RecordChanged(TField* Field) {
  // A null Field means the whole record and always passes; a change to a field outside the list is
  // ignored.
  if (Field && !IsBoundField(Field)) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler, so that filling the control with the field's value does not count
  // as a user's change.
  FModified = false;
}

// A dataset in an edit state is not enough: with a bound field that cannot be modified, Editing
// stays false.
void TFieldDataLinkEh::EditingChanged() { SetEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLinkEh::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLinkEh::UpdateData() {
  if (FDataIndepended) {
    if (FModified && OnUpdateData) OnUpdateData(this);
    FEditing = false;
  } else if (FModified && Field() && OnUpdateData) {
    OnUpdateData(this);
  }
  // Cleared last: if OnUpdateData raises, the mark survives and the control's text still counts as
  // unwritten.
  FModified = false;
}

void TFieldDataLinkEh::FocusControl(TField*& Field) {
  if (!Field || !IsBoundField(Field)) return;
  auto* Control = dynamic_cast<TWinControl*>(FControl);
  if (!Control || !Control->CanFocus()) return;
  // Clearing the caller's reference marks the request as served; another link of this class given
  // the same reference then returns at its first test and does not take the focus too.
  Field = nullptr;
  Control->SetFocus();
}

// The data source is the action's target, not the link. False means there is no source or the
// action does not apply to it; UpdateAction follows the same rule.
bool TFieldDataLinkEh::ExecuteAction(TBasicAction* Action) {
  TDataSource* Source = DataSource();
  if (!Source || !Action->HandlesTarget(Source)) return false;
  Action->ExecuteTarget(Source);
  return true;
}

bool TFieldDataLinkEh::UpdateAction(TBasicAction* Action) {
  TDataSource* Source = DataSource();
  if (!Source || !Action->HandlesTarget(Source)) return false;
  Action->UpdateTarget(Source);
  return true;
}
