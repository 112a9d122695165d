/*
 * Gives dataset fields their shared behaviour and keeps them in an ordered, name-checked list.
 * Reads go through GetData, which prefers a value under validation to the dataset's; writes from
 * SetValue or Clear end in SetData, which hands them to the dataset. The typed getters and setters
 * mostly raise here, so a descendant overrides those its type supports. A field and its list point
 * at each other: TFields sets and clears both back pointers, and list changes are reported to the
 * dataset as events. Lookup fields are checked or cached by Bind, then filled record by record
 * through CalcLookupValue.
 */
#include "platform/db/fields.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// Field names compare with full Unicode case folding, never by collation:
// "[Type_Inf]" must find TYPE_INF whatever the user's locale.
bool sameFieldName(const String& A, const String& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// Key equality of the lookup cache: scalars by value, arrays element by
// element.
bool sameKey(const Variant& A, const Variant& B) {
  // Scalars are compared only when neither side is an array; an array never equals a scalar, even
  // one with a single element.
  if (!VarIsArray(A) || !VarIsArray(B)) return !VarIsArray(A) && !VarIsArray(B) && VarCompareValue(A, B) == vrEqual;
  const Integer LowA = VarArrayLowBound(A, 1);
  const Integer LowB = VarArrayLowBound(B, 1);
  // Counts are compared instead of bounds, so keys indexed 0..2 and 1..3 both have three elements
  // and can be equal.
  const Integer Count = VarArrayHighBound(A, 1) - LowA + 1;
  if (VarArrayHighBound(B, 1) - LowB + 1 != Count) return false;
  // The recursion lets an element be an array itself. Two empty arrays skip the loop and count as
  // equal.
  for (Integer I = 0; I < Count; ++I)
    if (!sameKey(VarArrayGet(A, LowA + I), VarArrayGet(B, LowB + I))) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TLookupList

void TLookupList::Add(const Variant& AKey, const Variant& AValue) { FList.emplace_back(AKey, AValue); }

void TLookupList::Clear() { FList.clear(); }

Variant TLookupList::ValueOfKey(const Variant& AKey) const {
  // A missing key finds nothing, even if an entry was stored under Null. An array key passes this
  // test whatever its elements hold.
  if (VarIsNull(AKey) || VarIsEmpty(AKey)) return Null();
  // A linear scan in insertion order: with entries (5, "North") and (5, "South"), key 5 gives
  // "North". The cost grows with the list for every record calculated.
  for (const auto& [Key, Value] : FList)
    if (sameKey(Key, AKey)) return Value;
  return Null();
}

// ---------------------------------------------------------------------------
// TField: construction and destruction

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Only a field destroyed by a plain delete is still attached here; closing
// its dataset may raise, which a destructor must not pass on.
TField::~TField() {
  try {
    detachFromDataSet();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

// Detaching here happens while the descendant part of the object still exists, and an error from
// closing the dataset can reach the caller. The destructor then finds FDataSet cleared and does
// nothing more.
void TField::BeforeDestruction() {
  detachFromDataSet();
  TComponent::BeforeDestruction();
}

// The defaults given here repeat the member initializers in the class; change both together. Index
// and Lookup are not stored because the list order and FieldKind already carry them.
void TField::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Alignment", &TField::Alignment, &TField::SetAlignment).Default(taLeftJustify);
  Props.Add("AutoGenerateValue", &TField::AutoGenerateValue, &TField::SetAutoGenerateValue).Default(arNone);
  Props.Add("DefaultExpression", &TField::DefaultExpression, &TField::SetDefaultExpression);
  Props.Add("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel).Stored(&TField::isDisplayLabelStored);
  Props.Add("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth).Stored(&TField::isDisplayWidthStored);
  Props.Add("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
  Props.Add("FieldName", &TField::FieldName, &TField::SetFieldName);
  Props.Add("Index", &TField::Index, &TField::SetIndex).Stored(false);
  Props.Add("KeyFields", &TField::KeyFields, &TField::SetKeyFields);
  Props.Add("Lookup", &TField::Lookup, &TField::SetLookup).Default(false).Stored(false);
  Props.Add("LookupCache", &TField::LookupCache, &TField::SetLookupCache).Default(false);
  Props.Add("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
  Props.Add("LookupKeyFields", &TField::LookupKeyFields, &TField::SetLookupKeyFields);
  Props.Add("LookupResultField", &TField::LookupResultField, &TField::SetLookupResultField);
  Props.Add("Origin", &TField::Origin, &TField::SetOrigin);
  Props.Add("ProviderFlags", &TField::ProviderFlags, &TField::SetProviderFlags)
      .Default(TProviderFlags{pfInUpdate, pfInWhere});
  Props.Add("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
  Props.Add("Required", &TField::Required, &TField::SetRequired).Default(false);
  Props.Add("Visible", &TField::Visible, &TField::SetVisible).Default(true);
  Props.Add("OnChange", &TField::FOnChange, &TField::FOnChange);
  Props.Add("OnGetText", &TField::FOnGetText, &TField::FOnGetText);
  Props.Add("OnSetText", &TField::FOnSetText, &TField::FOnSetText);
  Props.Add("OnValidate", &TField::FOnValidate, &TField::FOnValidate);
}

// A field freed while it belongs to a dataset closes that dataset: the
// dataset's buffers and links may still refer to it.  The field leaves the
// list first, or closing would free it again with the default fields.
void TField::detachFromDataSet() {
  // Kept in a local because Remove clears FDataSet, and the dataset is still needed for the Close
  // below.
  TDataSet* DataSet = FDataSet;
  if (!DataSet) return;
  if (FFields) FFields->Remove(this);
  FDataSet = nullptr;
  if (!DataSet->ComponentState().Contains(csDestroying)) DataSet->Close();
}

void TField::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  // Copies the value only, not name, kind or layout. Going through SetValue means this field's own
  // class converts it, and a Null source clears the field.
  if (auto* Field = dynamic_cast<TField*>(Source)) {
    SetValue(Field->Value());
    return;
  }
  TComponent::Assign(Source);
}

// ---------------------------------------------------------------------------
// identity and layout

void TField::SetFieldName(const String& Value) {
  CheckInactive();
  // A change of case alone, such as "id" to "ID", skips the check, which would otherwise find this
  // very field and report a duplicate.
  if (FFields && !sameFieldName(Value, FFieldName)) FFields->CheckFieldName(Value);
  FFieldName = Value;
  // A label equal to the new name is dropped, so DisplayName falls back to the name and follows
  // later renames.
  if (FDisplayLabel == Value) FDisplayLabel.clear();
  if (FDataSet) FDataSet->DataEvent(deFieldListChange, 0);
}

String TField::DisplayName() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }

void TField::SetDisplayLabel(const String& Value) {
  // The label is kept only when it differs from the name: labelling field CITY "CITY" stores an
  // empty label, which isDisplayLabelStored then reports as not stored.
  const String Label = Value == FFieldName ? String() : Value;
  if (Label == FDisplayLabel) return;
  FDisplayLabel = Label;
  PropertyChanged(/*LayoutAffected=*/true);
}

// Zero and negative widths both mean "not set", so SetDisplayWidth(0) returns the field to its
// class default.
Integer TField::DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth(); }

void TField::SetDisplayWidth(Integer Value) {
  if (Value == FDisplayWidth) return;
  FDisplayWidth = Value;
  PropertyChanged(/*LayoutAffected=*/true);
}

void TField::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TField::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  PropertyChanged(/*LayoutAffected=*/true);
}

Integer TField::Index() const { return FFields ? FFields->IndexOf(this) : -1; }

void TField::SetIndex(Integer Value) {
  if (!FFields) return;
  FFields->SetFieldIndex(this, Value);
  PropertyChanged(/*LayoutAffected=*/true);
}

Integer TField::FieldNo() const {
  return FFieldKind == fkData || FFieldKind == fkInternalCalc ? FFieldNo : -1;
}

// Does not move the field between lists. SetDataSet picks Fields or AggFields by the kind at the
// moment of joining, so the kind has to be set before that.
void TField::SetFieldKind(TFieldKind Value) {
  if (Value == FFieldKind) return;
  CheckInactive();
  FFieldKind = Value;
}

void TField::SetCalculated(bool Value) { SetFieldKind(Value ? fkCalculated : fkData); }

void TField::SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }

void TField::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (ADataSet) {
    // Both checks on the new dataset come before the field leaves its old list, so a field refused
    // here stays where it was.
    ADataSet->CheckInactive();
    ADataSet->Fields()->CheckFieldName(FFieldName);
  }
  // Remove also clears FFields and FDataSet; Add asserts that the field is in no list.
  if (FFields) FFields->Remove(this);
  // Aggregate fields hold no record data: they are kept apart from the
  // fields the record buffers are laid out for.
  if (ADataSet) (FFieldKind == fkAggregate ? ADataSet->AggFields() : ADataSet->Fields())->Add(this);
}

void TField::SetSize(Integer Value) {
  CheckInactive();
  // Virtual, and called before the assignment: a size the class refuses leaves the old one in
  // place.
  CheckTypeSize(Value);
  FSize = Value;
}

bool TField::IsNull() {
  Variant Value;
  return !GetData(Value);
}

bool TField::CanModify() const {
  // Calculated, lookup and aggregate fields are never modifiable, whatever ReadOnly says.
  if (!FDataSet || (FFieldKind != fkData && FFieldKind != fkInternalCalc)) return false;
  return !FReadOnly && FDataSet->CanModify();
}

void TField::SetEditMask(const String& Value) {
  FEditMask = Value;
  PropertyChanged(/*LayoutAffected=*/false);
}

void TField::PropertyChanged(bool LayoutAffected) {
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

void TField::CheckInactive() {
  // A field without a dataset passes, so its properties can be set freely before it joins one.
  if (FDataSet) FDataSet->CheckInactive();
}

void TField::SetFieldType(TFieldType) {}

void TField::CheckTypeSize(Integer Value) {
  if (Value != 0) DatabaseError(DBConsts::SInvalidFieldSize);
}

// ---------------------------------------------------------------------------
// values

bool TField::GetData(Variant& AValue) {
  // The pending value comes first, so inside OnValidate the getters and IsNull judge the new value
  // while the record buffer still holds the old one.
  if (FPendingValue) {
    AValue = *FPendingValue;
  } else {
    if (!FDataSet) DatabaseErrorFmt(DBConsts::SDataSetMissing, {DisplayName()});
    if (!FDataSet->GetFieldData(this, AValue)) AValue = Null();
  }
  // Unassigned is turned into Null, so callers have just one form of "no value" to handle.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    AValue = Null();
    return false;
  }
  return true;
}

void TField::SetData(const Variant& AValue) {
  if (!FDataSet) DatabaseErrorFmt(DBConsts::SDataSetMissing, {DisplayName()});
  // Lookup values come from the lookup dataset only; the engine stores them
  // while it calculates the record.
  if (FFieldKind == fkLookup && FDataSet->State() != dsCalcFields)
    DatabaseErrorFmt(DBConsts::SFieldReadOnly, {DisplayName()});
  FDataSet->SetFieldData(this, AValue);
}

void TField::AccessError(const char* TypeName) {
  DatabaseErrorFmt(DBConsts::SFieldAccessError, {DisplayName(), TypeName});
}

void TField::SetValue(const Variant& AValue) {
  // Catches both empty forms here so that SetVarValue overrides need not. CalcLookupValue relies
  // on it: a key that is not found yields Null and clears the field.
  if (VarIsNull(AValue) || VarIsClear(AValue))
    Clear();
  else
    SetVarValue(AValue);
}

// Takes the same path as any other write, so clearing a lookup field outside dsCalcFields raises
// too.
void TField::Clear() { SetData(Null()); }

// Unlike the other getters this one does not raise for lack of a conversion: it answers the class
// description, which still needs a dataset to tell whether there is a value.
String TField::GetAsString() { return ClassDesc(); }
// AccessError is declared noreturn, which is why these getters have no return statement.
Integer TField::GetAsInteger() { AccessError("Integer"); }
Int64 TField::GetAsLargeInt() { AccessError("LargeInt"); }
double TField::GetAsFloat() { AccessError("Float"); }
// Built on the float getter, so a class that overrides only GetAsFloat supports Currency too;
// otherwise the error names "Float".
Currency TField::GetAsCurrency() { return Currency(GetAsFloat()); }
bool TField::GetAsBoolean() { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() { AccessError("DateTime"); }
AnsiString TField::GetAsAnsiString() { return AnsiString(GetAsString()); }
String TField::GetAsWideString() { return GetAsString(); }
TBytes TField::GetAsBytes() { AccessError("Bytes"); }
Variant TField::GetAsVariant() { AccessError("Variant"); }

// While OnValidate runs, the field reads the value being validated.
bool TField::ReadsAsStored(const Variant& Stored) const { return !FPendingValue && ReadsKindAsStored(VarType(Stored)); }

void TField::SetAsString(const String&) { AccessError("String"); }
void TField::SetAsInteger(Integer) { AccessError("Integer"); }
void TField::SetAsLargeInt(Int64) { AccessError("LargeInt"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
// Goes through double, so a class that must keep Currency exact has to override this.
void TField::SetAsCurrency(Currency AValue) { SetAsFloat(AValue.ToDouble()); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }
void TField::SetAsAnsiString(const AnsiString& AValue) { SetAsString(AValue.ToString()); }
void TField::SetAsWideString(const String& AValue) { SetAsString(AValue); }
void TField::SetAsBytes(const TBytes&) { AccessError("Bytes"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }

String TField::ClassDesc() {
  String Name = ClassName();
  // A class named TMemoField becomes "Memo", giving "(MEMO)" with a value and "(memo)" without.
  // TField itself loses both parts and gives "()".
  if (Name.startsWith(u'T')) Name.remove(0, 1);
  if (Name.endsWith(QLatin1String("Field"))) Name.chop(5);
  return u'(' + (IsNull() ? AnsiLowerCase(Name) : AnsiUpperCase(Name)) + u')';
}

// ---------------------------------------------------------------------------
// texts

String TField::DisplayText() {
  // Starts empty and is not prefilled with the class's text: a handler that leaves it alone
  // produces an empty display.
  String Result;
  if (FOnGetText)
    FOnGetText(this, Result, /*DisplayText=*/true);
  else
    GetText(Result, /*DisplayText=*/true);
  return Result;
}

String TField::Text() {
  String Result;
  if (FOnGetText)
    FOnGetText(this, Result, /*DisplayText=*/false);
  else
    GetText(Result, /*DisplayText=*/false);
  return Result;
}

void TField::SetText(const String& AValue) {
  // The handler replaces the parsing entirely; nothing is stored unless it writes to the field
  // itself.
  if (FOnSetText)
    FOnSetText(this, AValue);
  else
    SetTextValue(AValue);
}

void TField::GetText(String& AText, bool) { AText = GetAsString(); }

void TField::SetTextValue(const String& AValue) { SetAsString(AValue); }

bool TField::IsValidChar(Char) { return true; }

// ---------------------------------------------------------------------------
// write path and engine services

void TField::Validate(const Variant& AValue) {
  if (!FOnValidate) return;
  // The getters see AValue while the handler runs, however it ends.
  const Variant* const Saved = std::exchange(FPendingValue, &AValue);
  // Puts back the previous pointer, not nullptr, so a validation nested inside the handler leaves
  // the outer value pending. The pointer refers to the caller's variant and is valid only during
  // this call.
  const TScopeExit Restore([&] { FPendingValue = Saved; });
  FOnValidate(this);
}

void TField::Change() {
  if (FOnChange) FOnChange(this);
}

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  // The event carries the address of this local, so a receiver must not keep it after DataEvent
  // returns.
  TField* Field = this;
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(&Field));
}

void TField::Bind(bool Binding) {
  // Closing does nothing here; the cached list stays until the next refresh clears it.
  if (FFieldKind != fkLookup || !Binding) return;
  if (FLookupCache)
    RefreshLookupList();
  else
    validateLookupInfo(/*All=*/true);
}

// Needs an attached field: unlike GetData and SetData, this and handleDataSetException do not test
// FDataSet.
void TField::checkFieldWrite() { FDataSet->CheckFieldWrite(this); }

void TField::handleDataSetException() { FDataSet->InternalHandleException(); }

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // SetLookupDataSet asked for this notice; without it the field would keep a pointer to a freed
  // dataset.
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

// ---------------------------------------------------------------------------
// lookup

void TField::SetKeyFields(const String& Value) {
  // The names themselves are not checked until validateLookupInfo runs, so the lookup properties
  // can be set in any order.
  CheckInactive();
  FKeyFields = Value;
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  // Tests the field's own dataset; the lookup dataset may be open.
  CheckInactive();
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (FLookupDataSet) FLookupDataSet->FreeNotification(this);
}

void TField::SetLookupKeyFields(const String& Value) {
  CheckInactive();
  FLookupKeyFields = Value;
}

void TField::SetLookupResultField(const String& Value) {
  CheckInactive();
  FLookupResultField = Value;
}

void TField::SetLookupCache(bool Value) {
  CheckInactive();
  FLookupCache = Value;
}

TLookupList* TField::LookupList() {
  // Made empty on demand, so a cached lookup calculated before any refresh finds nothing and gives
  // Null.
  if (!FLookupList) FLookupList = std::make_unique<TLookupList>();
  return FLookupList.get();
}

// All: the lookup dataset's side too, which opens it.
void TField::validateLookupInfo(bool All) {
  if ((All && (!FLookupDataSet || FLookupKeyFields.isEmpty() || FLookupResultField.isEmpty())) ||
      FKeyFields.isEmpty())
    DatabaseErrorFmt(DBConsts::SLookupInfoError, {DisplayName()});
  if (FFields) FFields->CheckFieldNames(FKeyFields);
  if (!All) return;
  // Opened before its names are checked, since a dataset may create its fields only on opening.
  // With the cache off it stays open, as CalcLookupValue needs.
  FLookupDataSet->Open();
  FLookupDataSet->Fields()->CheckFieldNames(FLookupKeyFields);
  // The result is ignored; the call is there to raise when the field does not exist.
  FLookupDataSet->FieldByName(FLookupResultField);
}

void TField::RefreshLookupList() {
  // Read before validateLookupInfo, which opens the dataset and would make this true every time.
  const bool WasActive = FLookupDataSet && FLookupDataSet->Active();
  validateLookupInfo(/*All=*/true);
  TDataSet* Source = FLookupDataSet;
  // Closing may raise, so the lookup dataset is restored here rather than
  // from a destructor.
  const auto Restore = [Source, WasActive] {
    Source->SetActive(WasActive);
    Source->EnableControls();
  };
  // Keeps controls bound to the lookup dataset from following the scan record by record.
  Source->DisableControls();
  try {
    // LookupList() also creates the list when there is none, so the loop can use FLookupList
    // directly.
    LookupList()->Clear();
    TField* ResultField = Source->FieldByName(FLookupResultField);
    for (Source->First(); !Source->Eof(); Source->Next())
      FLookupList->Add(Source->FieldValues(FLookupKeyFields), ResultField->Value());
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// The SetValue calls end in SetData, which refuses a lookup field outside dsCalcFields, so this
// must run during record calculation. With cached entry (7, "Oslo"), a record whose key field
// holds 7 receives "Oslo"; a record with a Null key is cleared.
void TField::CalcLookupValue() {
  if (FLookupCache)
    SetValue(LookupList()->ValueOfKey(FDataSet->FieldValues(FKeyFields)));
  else if (FLookupDataSet && FLookupDataSet->Active())
    SetValue(FLookupDataSet->Lookup(FLookupKeyFields, FDataSet->FieldValues(FKeyFields), FLookupResultField));
}

// ---------------------------------------------------------------------------
// TFields

TFields::TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}

// The dataset is going away: its fields go without telling it.
TFields::~TFields() { freeFields(); }

TField* TFields::Fields(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FList[std::size_t(Index)];
}

Integer TFields::IndexOf(const TField* Field) const {
  const auto It = std::find(FList.begin(), FList.end(), Field);
  return It == FList.end() ? -1 : Integer(It - FList.begin());
}

void TFields::Add(TField* Field) {
  assert(!Field->FFields && "a field belongs to one list at a time");
  // Checked before the list is touched, so a missing or duplicate name leaves both list and field
  // unchanged.
  CheckFieldName(Field->FieldName());
  FList.push_back(Field);
  Field->FFields = this;
  Field->FDataSet = FDataSet;
  changed();
}

void TFields::Remove(TField* Field) {
  const auto It = std::find(FList.begin(), FList.end(), Field);
  // An unknown field is ignored without an event.
  if (It == FList.end()) return;
  FList.erase(It);
  // Both pointers are cleared before the event, so listeners already see the field as detached.
  // The field is not freed.
  Field->FFields = nullptr;
  Field->FDataSet = nullptr;
  changed();
}

void TFields::Clear() {
  freeFields();
  // Sent once, after the last field has gone, and not per field.
  changed();
}

// Each field leaves the list before it is freed, so it does not close the
// dataset or remove itself again.
void TFields::freeFields() {
  while (!FList.empty()) {
    TField* Field = FList.back();
    FList.pop_back();
    Field->FDataSet = nullptr;
    Field->FFields = nullptr;
    Field->Free();
  }
}

void TFields::SetFieldIndex(TField* Field, Integer Value) {
  const Integer Current = IndexOf(Field);
  if (Current < 0) return;
  // In a list of four, 99 becomes 3 and -1 becomes 0. The test above guarantees at least one
  // element, which keeps the upper bound from falling below 0.
  const Integer Target = std::clamp(Value, 0, Count() - 1);
  if (Target == Current) return;
  FList.erase(FList.begin() + Current);
  // Target is the final place, counted after the removal: moving ID to 2 in ID, NAME, CITY, ZIP
  // gives NAME, CITY, ID, ZIP.
  FList.insert(FList.begin() + Target, Field);
  changed();
}

TField* TFields::FindField(const String& FieldName) const {
  for (TField* Field : FList)
    if (sameFieldName(Field->FieldName(), FieldName)) return Field;
  return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
  TField* Field = FindField(FieldName);
  if (!Field) DatabaseErrorFmt(DBConsts::SFieldNotFound, {FieldName}, FDataSet);
  return Field;
}

TField* TFields::FieldByNumber(Integer FieldNo) const {
  // Only numbers from 1 up identify a field: calculated and lookup fields all report -1, and
  // unbound data fields 0.
  for (TField* Field : FList)
    if (Field->FieldNo() == FieldNo) return Field;
  return nullptr;
}

void TFields::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  // Pairs with BeginUpdate even if filling the list raises.
  const TScopeExit EndUpdateOnExit([List] { List->EndUpdate(); });
  List->Clear();
  for (TField* Field : FList) List->Add(Field->FieldName());
}

// Passes only for a name that is not yet in the list, the reverse of CheckFieldNames, which
// requires every name to be there.
void TFields::CheckFieldName(const String& FieldName) const {
  if (FieldName.isEmpty()) DatabaseError(DBConsts::SFieldNameMissing, FDataSet);
  if (FindField(FieldName)) DatabaseErrorFmt(DBConsts::SDuplicateFieldName, {FieldName}, FDataSet);
}

void TFields::CheckFieldNames(const String& FieldNames) const {
  // The position is 1-based and ExtractFieldName moves it past each name and its separator: for
  // "ID;NAME" it goes 1, 4, 8 and the loop ends. An empty list passes, so validateLookupInfo tests
  // for that separately.
  int Pos = 1;
  while (Pos <= Length(FieldNames)) FieldByName(ExtractFieldName(FieldNames, Pos));
}

void TFields::changed() {
  // A dataset being destroyed gets no event, as its handlers could reach parts already torn down.
  if (FDataSet && !FDataSet->ComponentState().Contains(csDestroying)) FDataSet->DataEvent(deFieldListChange, 0);
}

bool OkToChangeFieldAlignment(TField* Field, TAlignment /*Alignment*/) {
  // Relies on the order of the TFieldType enumerators: a type inserted between ftSmallint and
  // ftDateTime would be refused as well.
  return !Field || Field->DataType() < ftSmallint || Field->DataType() > ftDateTime;
}
