/*
 * Implements the database-independent core of a dataset: a window of record buffers over a cursor
 * that is driven through the Internal*, GetRecord and bookmark calls. FBuffers holds the window's
 * rows followed by one spare; FActiveRecord indexes the row the program works on and
 * FCurrentRecord the row the cursor stands on, or -1. Navigation reads into the spare and rotates
 * it into place, while edits run a cursor operation between state changes and rebuild the window
 * with Resync. Changes travel through DataEvent to the attached data sources. Opening compiles the
 * filter and fills the window before dsBrowse is announced.
 */
#include "platform/db/dataset.h"

#include "platform/db/blobstream.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/exprevaluator.h"
#include "platform/db/exprparser.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <optional>
#include <utility>

namespace {

// Types whose values Locate compares as text (with the partial and case
// options); every other type compares by value.
bool isTextType(TFieldType Type) {
  switch (Type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftGuid:
      return true;
    default:
      return false;
  }
}

// Null and Unassigned both count as a missing key, so either one can be used to search for Null
// values.
bool isMissing(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// One key of a Locate or Lookup with its conversion to the kind of the
// values it meets, made once.
struct TLocateKey {
  TLocateKey(TField* AField, const Variant& AKey) : Field(AField), Key(AKey), KeyText(VarToStr(AKey)) {}

  TField* Field;
  Variant Key;
  String KeyText;
  // varEmpty means nothing has been converted yet. A column normally yields one kind, so the
  // conversion runs once per search and not once per row.
  TVarType ConvertedFor = varEmpty;  // the value kind Converted was made for
  Variant Converted;

  // A missing key matches only Null, and a Null value matches only a missing key. Text fields
  // compare by KeyText under the options. For other types the options have no effect: the key is
  // converted to the value's kind, and converted anew only when that kind changes between rows.
  bool matches(TLocateOptions Options) {
    const Variant Value = Field->Value();
    if (isMissing(Key)) return VarIsNull(Value);
    if (VarIsNull(Value)) return false;
    if (isTextType(Field->DataType())) return textMatches(VarToStr(Value), Options);
    const TVarType Kind = VarType(Value);
    if (Kind != ConvertedFor) {
      Converted = VarType(Key) == Kind ? Key : convertedKey(Kind);
      ConvertedFor = Kind;
    }
    return VarCompareValue(Value, Converted) == vrEqual;
  }

  // A key beyond the range of the kind (a 64-bit key beside a row's 32-bit
  // value) equals no value of it: Unassigned, which compares unequal.
  Variant convertedKey(TVarType Kind) const {
    // Only overflow becomes a non-match; any other conversion error leaves the search as an
    // exception.
    try {
      return VarAsType(Key, Kind);
    } catch (const EVariantOverflowError&) {
      return Variant();
    }
  }

  bool textMatches(const String& Text, TLocateOptions Options) const {
    const bool CaseInsensitive = Options.Contains(loCaseInsensitive);
    // With loPartialKey the key has to be a prefix of the field's text: key "Smi" finds "Smith",
    // but key "Smith" does not find "Smi".
    if (Options.Contains(loPartialKey))
      return CaseInsensitive ? AnsiStartsText(KeyText, Text) : Text.startsWith(KeyText);
    return CaseInsensitive ? AnsiSameText(Text, KeyText) : Text == KeyText;
  }
};

// The key values in field order: a scalar (or a one-element array) for one
// field, an array of exactly as many elements for several.
std::vector<Variant> keyValueList(const Variant& KeyValues, std::size_t FieldCount, const String& KeyFields,
                                  TDataSet* DataSet) {
  std::vector<Variant> Keys;
  if (!VarIsArray(KeyValues)) {
    if (FieldCount != 1) DatabaseErrorFmt(DBConsts::SInvalidKeyValueCount, {KeyFields}, DataSet);
    Keys.push_back(KeyValues);
    return Keys;
  }
  const int Low = VarArrayLowBound(KeyValues, 1);
  const int High = VarArrayHighBound(KeyValues, 1);
  // Bounds are inclusive, so an array from 0 to 1 holds 1 - 0 + 1 = 2 keys and fits two fields.
  // The lower bound need not be 0, which is why the copy below runs from Low to High.
  if (std::size_t(High - Low + 1) != FieldCount)
    DatabaseErrorFmt(DBConsts::SInvalidKeyValueCount, {KeyFields}, DataSet);
  for (int I = Low; I <= High; ++I) Keys.push_back(VarArrayGet(KeyValues, I));
  return Keys;
}

// Values of several fields as a variant array from 0.
Variant fieldValueArray(const std::vector<TField*>& Fields) {
  // The upper bound is inclusive: three fields give bounds 0 to 2.
  Variant Result = VarArrayCreate({0, int(Fields.size()) - 1}, varVariant);
  for (std::size_t I = 0; I < Fields.size(); ++I) VarArrayPut(Result, Fields[I]->Value(), int(I));
  return Result;
}

}  // namespace

// The compiled Filter text and the context its evaluation reads: field nodes
// carry the 1-based place of their field in Fields.
struct TDataSet::TFilterState : IExprContext {
  std::unique_ptr<TExprNode> Root;
  // Unowned pointers, so the state must be dropped before the fields are destroyed; CloseCursor
  // resets FFilter ahead of DestroyFields for that reason.
  std::vector<TField*> Fields;
  bool IgnoreCase = false;

  Variant FieldValue(const TExprNode& Field) override { return Fields[Field.FieldNo - 1]->Value(); }
  bool CaseInsensitive() override { return IgnoreCase; }
  // Generic datasets take '*' as well: text filters the program builds use it.
  String MultiWildcards() override { return QStringLiteral("%*"); }
};

// ---------------------------------------------------------------------------
// construction

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {
  FFields = new TFields(this);
  FAggFields = new TFields(this);
  FFieldDefs = new TFieldDefs(this);
}

// BeforeDestruction has the same detach and destroy steps, which find nothing left here if it ran.
// The fields go first because DestroyFields still needs FFields.
TDataSet::~TDataSet() {
  Destroying();
  while (!FDataSources.empty()) removeDataSource(FDataSources.back());
  DestroyFields();
  FFieldDefs->Free();
  FAggFields->Free();
  FFields->Free();
}

// The dataset is closed here and not in the destructor, because virtual calls made from ~TDataSet
// no longer reach a derived class. With csDestroying set, closeDataSet fires no events.
void TDataSet::BeforeDestruction() {
  Destroying();
  Close();
  while (!FDataSources.empty()) removeDataSource(FDataSources.back());
  DestroyFields();
  TComponent::BeforeDestruction();
}

// Active, the filter properties and AutoCalcFields go through setters, the other events straight
// to their members. While a form loads, SetActive defers the opening, so SetFiltered,
// SetFilterOptions and SetOnFilterRecord meet a closed dataset and merely store their values.
void TDataSet::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
  Props.Add("AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true);
  Props.Add("Filter", &TDataSet::Filter, &TDataSet::SetFilter);
  Props.Add("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(false);
  Props.Add("FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions).Default(TFilterOptions());
  Props.Add("BeforeOpen", &TDataSet::BeforeOpen, &TDataSet::BeforeOpen);
  Props.Add("AfterOpen", &TDataSet::AfterOpen, &TDataSet::AfterOpen);
  Props.Add("BeforeClose", &TDataSet::BeforeClose, &TDataSet::BeforeClose);
  Props.Add("AfterClose", &TDataSet::AfterClose, &TDataSet::AfterClose);
  Props.Add("BeforeInsert", &TDataSet::BeforeInsert, &TDataSet::BeforeInsert);
  Props.Add("AfterInsert", &TDataSet::AfterInsert, &TDataSet::AfterInsert);
  Props.Add("BeforeEdit", &TDataSet::BeforeEdit, &TDataSet::BeforeEdit);
  Props.Add("AfterEdit", &TDataSet::AfterEdit, &TDataSet::AfterEdit);
  Props.Add("BeforePost", &TDataSet::BeforePost, &TDataSet::BeforePost);
  Props.Add("AfterPost", &TDataSet::AfterPost, &TDataSet::AfterPost);
  Props.Add("BeforeCancel", &TDataSet::BeforeCancel, &TDataSet::BeforeCancel);
  Props.Add("AfterCancel", &TDataSet::AfterCancel, &TDataSet::AfterCancel);
  Props.Add("BeforeDelete", &TDataSet::BeforeDelete, &TDataSet::BeforeDelete);
  Props.Add("AfterDelete", &TDataSet::AfterDelete, &TDataSet::AfterDelete);
  Props.Add("BeforeScroll", &TDataSet::BeforeScroll, &TDataSet::BeforeScroll);
  Props.Add("AfterScroll", &TDataSet::AfterScroll, &TDataSet::AfterScroll);
  Props.Add("BeforeRefresh", &TDataSet::BeforeRefresh, &TDataSet::BeforeRefresh);
  Props.Add("AfterRefresh", &TDataSet::AfterRefresh, &TDataSet::AfterRefresh);
  Props.Add("OnCalcFields", &TDataSet::OnCalcFields, &TDataSet::OnCalcFields);
  Props.Add("OnDeleteError", &TDataSet::OnDeleteError, &TDataSet::OnDeleteError);
  Props.Add("OnEditError", &TDataSet::OnEditError, &TDataSet::OnEditError);
  Props.Add("OnFilterRecord", &TDataSet::OnFilterRecord, &TDataSet::SetOnFilterRecord);
  Props.Add("OnNewRecord", &TDataSet::OnNewRecord, &TDataSet::OnNewRecord);
  Props.Add("OnPostError", &TDataSet::OnPostError, &TDataSet::OnPostError);
}

// ---------------------------------------------------------------------------
// opening and closing

void TDataSet::SetActive(bool Value) {
  // During loading the wish to open is only remembered; Loaded acts on it once the other
  // properties have their values.
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = Value;
    return;
  }
  if (Active() == Value) return;
  if (Value)
    openDataSet();
  else
    closeDataSet();
}

void TDataSet::openDataSet() {
  DoBeforeOpen();
  // Quietly: links wake up once, at dsBrowse, with the window filled.
  FState = dsOpening;
  try {
    OpenCursor(/*InfoQuery=*/false);
  } catch (...) {
    // The state is reset without an event, since dsOpening was never announced either. CloseCursor
    // then has to cope with an open that stopped at any step.
    FState = dsInactive;
    CloseCursor();
    throw;
  }
  SetState(dsBrowse);
  DoAfterOpen();
}

void TDataSet::closeDataSet() {
  // Freeing the dataset closes it without events.
  const bool Destroying = ComponentState().Contains(csDestroying);
  if (!Destroying) DoBeforeClose();
  // The sources hear of the closing before CloseCursor frees the buffers, so no link is left
  // active over buffers that are gone.
  SetState(dsInactive);
  CloseCursor();
  if (!Destroying) DoAfterClose();
}

void TDataSet::CheckActive() {
  if (!Active()) DatabaseError(DBConsts::SDataSetClosed, this);
}

void TDataSet::CheckInactive() {
  if (Active()) DatabaseError(DBConsts::SDataSetOpen, this);
}

void TDataSet::OpenCursor(bool InfoQuery) {
  if (InfoQuery) {
    InternalInitFieldDefs();
    return;
  }
  // This must be decided before InternalOpen, which may create fields. Fields that exist already
  // are kept at close; only a dataset that started with none has its fields destroyed by
  // CloseCursor.
  FDefaultFields = FFields->Count() == 0;
  InternalOpen();
  // The window exists when OpenCursor returns, so a dataset class that reads
  // records in its own OpenCursor (a view rebuilt at open) has its spare; the
  // filter is compiled first, since making the window reads records.
  FFilter = parseFilter(FFilterText, FFilterOptions);
  updateBufferCount();
  FBOF = true;
}

// The order matters: the buffers are released while the cursor is still open, and the filter,
// which points at fields, goes before the fields are unbound and perhaps destroyed. FBufferCount
// returns to 0 so that the next open, which asks for at least 1, builds the window again.
void TDataSet::CloseCursor() {
  ClearBuffers();
  setBufListSize(0);
  FBufferCount = 0;
  FFilter.reset();
  InternalClose();
  BindFields(/*Binding=*/false);
  if (FDefaultFields) DestroyFields();
  FDefaultFields = false;
}

void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
    return;
  }
  // Declared before the cursor is opened, so the cursor is closed again even if reading the
  // definitions throws.
  const TScopeExit CloseAgain([this] { CloseCursor(); });
  OpenCursor(/*InfoQuery=*/true);
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) SetActive(true);
}

// Reports only the fields owned by Root, so fields created at run time with another owner are left
// out.
void TDataSet::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int I = 0; I < FFields->Count(); ++I)
    if (TField* Field = FFields->Fields(I); Field->Owner() == Root) Proc(Field);
}

// ---------------------------------------------------------------------------
// properties

int TDataSet::FieldCount() const { return FFields->Count(); }

// Neutral defaults for dataset classes that supply nothing better. The record count and record
// number are -1, so a caller can tell them from the 0 of an empty dataset.
void TDataSet::SetRecNo(int) {}
bool TDataSet::IsSequenced() { return true; }
TDataSource* TDataSet::GetDataSource() { return nullptr; }
TUpdateStatus TDataSet::UpdateStatus() { return usUnmodified; }
bool TDataSet::GetCanModify() { return true; }
int TDataSet::GetRecordCount() { return -1; }
int TDataSet::GetRecNo() { return -1; }
int TDataSet::GetRecordSize() { return 0; }

// Follows the chain source, dataset, that dataset's own source, and so on, and returns true as
// soon as it meets this dataset. A source without a dataset, or a dataset without a source, ends
// the chain with false.
bool TDataSet::IsLinkedTo(TDataSource* DataSource) {
  for (TDataSource* Source = DataSource; Source;) {
    TDataSet* Master = Source->DataSet();
    if (!Master) return false;
    if (Master == this) return true;
    Source = Master->GetDataSource();
  }
  return false;
}

String TDataSet::PSGetKeyFields() { return String(); }
TIndexDefs* TDataSet::PSGetIndexDefs(TIndexOptions) { return nullptr; }
TParams* TDataSet::PSGetParams() { return nullptr; }

// ---------------------------------------------------------------------------
// fields

TField* TDataSet::FindField(const String& FieldName) {
  if (TField* Field = FFields->FindField(FieldName)) return Field;
  return FAggFields->FindField(FieldName);
}

TField* TDataSet::FieldByName(const String& FieldName) {
  TField* Field = FindField(FieldName);
  if (!Field) DatabaseErrorFmt(DBConsts::SFieldNotFound, {FieldName}, this);
  return Field;
}

TField* TDataSet::FieldByNumber(int FieldNo) { return FFields->FieldByNumber(FieldNo); }

void TDataSet::GetFieldNames(TStrings* List) {
  if (FFields->Count() > 0) {
    FFields->GetFieldNames(List);
    return;
  }
  // A closed dataset without persistent fields names its defs.
  FFieldDefs->Update();
  List->BeginUpdate();
  const TScopeExit EndUpdateOnExit([List] { List->EndUpdate(); });
  List->Clear();
  for (int I = 0; I < FFieldDefs->Count(); ++I) List->Add(FFieldDefs->Items(I)->Name());
}

// Appends to List without clearing it. Pos is 1-based and ExtractFieldName moves it on to the next
// name; an unknown name raises through FieldByName.
void TDataSet::GetFieldList(std::vector<TField*>& List, const String& FieldNames) {
  int Pos = 1;
  while (Pos <= Length(FieldNames)) List.push_back(FieldByName(ExtractFieldName(FieldNames, Pos)));
}

Variant TDataSet::GetFieldValue(const String& FieldNames) {
  std::vector<TField*> List;
  GetFieldList(List, FieldNames);
  if (List.size() > 1) return fieldValueArray(List);
  // An empty name text leaves the list empty; FieldByName is then asked for that name, so the
  // usual not-found error is raised and no element of an empty list is touched.
  return (List.empty() ? FieldByName(FieldNames) : List.front())->Value();
}

void TDataSet::SetFieldValue(const String& FieldNames, const Variant& Value) {
  std::vector<TField*> List;
  GetFieldList(List, FieldNames);
  if (List.size() <= 1) {
    (List.empty() ? FieldByName(FieldNames) : List.front())->SetValue(Value);
    return;
  }
  // The count is checked before the first assignment, so a wrong array changes no field. The array
  // may start at any bound: with bounds 1 to 3, the first field takes element 1 and the third
  // takes element 3.
  const int Low = VarArrayLowBound(Value, 1);
  if (VarArrayHighBound(Value, 1) - Low + 1 != int(List.size()))
    throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
  for (std::size_t I = 0; I < List.size(); ++I) List[I]->SetValue(VarArrayGet(Value, Low + int(I)));
}

TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  return new TBlobStream(As<TBlobField>(Field), Mode);
}

TClass TDataSet::GetFieldClass(TFieldType FieldType) { return DefaultFieldClass(FieldType); }

void TDataSet::CreateFields() {
  for (int I = 0; I < FFieldDefs->Count(); ++I) {
    TFieldDef* Def = FFieldDefs->Items(I);
    // Columns of unknown type get no field, and hidden columns get one only if the definitions ask
    // for hidden fields.
    if (Def->DataType() == ftUnknown) continue;
    if (Def->Attributes().Contains(faHiddenCol) && !FFieldDefs->HiddenFields()) continue;
    Def->CreateField(this);
  }
}

// Binding ties data and internally calculated fields to their definitions by name and takes over
// the field number, while calculated and lookup fields are only counted. Unbinding resets the
// numbers to 0 and leaves the count at 0.
void TDataSet::BindFields(bool Binding) {
  FCalcFieldCount = 0;
  for (int I = 0; I < FFields->Count(); ++I) {
    TField* Field = FFields->Fields(I);
    const TFieldKind Kind = Field->FieldKind();
    const bool DataField = Kind == fkData || Kind == fkInternalCalc;
    if (!Binding) {
      Field->Bind(false);
      if (DataField) Field->SetFieldNo(0);
      continue;
    }
    if (Kind == fkCalculated || Kind == fkLookup) ++FCalcFieldCount;
    if (DataField) {
      const TFieldDef* Def = FFieldDefs->Find(Field->FieldName());
      // A field that existed before the open may disagree with the column's present type. Raising
      // here stops the open before a value is read under the wrong type.
      if (Field->DataType() != Def->DataType())
        DatabaseErrorFmt(DBConsts::SFieldTypeMismatch,
                         {Field->DisplayName(), FieldTypeName(Field->DataType()), FieldTypeName(Def->DataType())},
                         this);
      Field->SetFieldNo(Def->FieldNo());
    }
    Field->Bind(true);
  }
}

void TDataSet::DestroyFields() { FFields->Clear(); }
void TDataSet::DefChanged(TObject*) {}
void TDataSet::UpdateIndexDefs() {}

void TDataSet::CheckFieldWrite(TField* Field) {
  // Only fkData fields are guarded; other kinds pass in every state. A read-only field can still
  // be written in dsSetKey and dsFilter.
  if (Field->FieldKind() != fkData) return;
  if (!dsWriteModes.Contains(FState)) DatabaseError(DBConsts::SNotEditing, this);
  if (Field->ReadOnly() && FState != dsSetKey && FState != dsFilter)
    DatabaseErrorFmt(DBConsts::SFieldReadOnly, {Field->DisplayName()}, this);
}

void TDataSet::NotifyFieldChanged(TField* Field) {
  // Values written while calculating or filtering stay silent. Otherwise an internally calculated
  // field set by a handler would mark the record as modified through DataEvent.
  switch (FState) {
    case dsCalcFields:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc:
      return;
    default:
      DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Field));
      Field->Change();
  }
}

// ---------------------------------------------------------------------------
// calculated fields

void TDataSet::GetCalcFields(TRecordBuffer Buffer) {
  if (!hasCalcFields()) return;
  // Nested reads (a lookup dataset, a record count) must find the outer
  // calculation's buffer again.
  const TRecordBuffer SaveBuffer = FCalcBuffer;
  const TDataSetState SaveState = SetTempState(dsCalcFields);
  const TScopeExit Restore([&] {
    RestoreState(SaveState);
    FCalcBuffer = SaveBuffer;
  });
  CalculateFields(Buffer);
}

// Old values are cleared first, so a field that the handler leaves alone becomes Null and does not
// keep another record's value. Lookup fields are filled before OnCalcFields, so the handler can
// use them. In dsInternalCalc only the handler runs.
void TDataSet::CalculateFields(TRecordBuffer Buffer) {
  FCalcBuffer = Buffer;
  if (FState != dsInternalCalc) {
    ClearCalcFields(Buffer);
    for (int I = 0; I < FFields->Count(); ++I)
      if (TField* Field = FFields->Fields(I); Field->FieldKind() == fkLookup) Field->CalcLookupValue();
  }
  DoOnCalcFields();
}

void TDataSet::ClearCalcFields(TRecordBuffer Buffer) {
  if (!hasCalcFields()) return;
  // InitRecord calls this outside any calculation, so the method sets up the state and the
  // calculation buffer itself and puts both back afterwards.
  const TRecordBuffer SaveBuffer = FCalcBuffer;
  FCalcBuffer = Buffer;
  const TDataSetState SaveState = SetTempState(dsCalcFields);
  const TScopeExit Restore([&] {
    RestoreState(SaveState);
    FCalcBuffer = SaveBuffer;
  });
  for (int I = 0; I < FFields->Count(); ++I) {
    TField* Field = FFields->Fields(I);
    if (Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup) SetFieldData(Field, Null());
  }
}

void TDataSet::RefreshInternalCalcFields(TRecordBuffer) {}
Variant TDataSet::GetAggregateValue(TField*) { return Null(); }
void TDataSet::ResetAggField(TField*) {}

// Gives a reused buffer the contents of a fresh record. The flag bfInserted is provisional: Insert
// into an empty window replaces it with bfBOF, and Append with bfEOF.
void TDataSet::InitRecord(TRecordBuffer Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  SetBookmarkFlag(Buffer, bfInserted);
}

// ---------------------------------------------------------------------------
// the window

TRecordBuffer TDataSet::ActiveBuffer() const {
  return FBuffers.empty() ? NoRecordBuffer : FBuffers[FActiveRecord];
}

// The spare always follows the last row, so its index moves whenever FRecordCount changes. Take it
// again after such a change and do not keep it.
TRecordBuffer TDataSet::TempBuffer() const {
  return FBuffers.empty() ? NoRecordBuffer : FBuffers[FRecordCount];
}

void TDataSet::SetActiveRecord(int Value) {
  // Row 0 is also accepted when the window is empty, because FActiveRecord rests at 0 then.
  assert(Value >= 0 && (Value < FRecordCount || Value == 0) && "active record outside the window");
  FActiveRecord = Value;
}

// Empties the window without freeing its buffers. Both end flags are set, as for a dataset without
// records; the first successful read clears them through ActivateBuffers.
void TDataSet::ClearBuffers() {
  FRecordCount = 0;
  FActiveRecord = 0;
  FCurrentRecord = -1;
  FBOF = true;
  FEOF = true;
}

void TDataSet::ActivateBuffers() {
  FRecordCount = 1;
  FActiveRecord = 0;
  FBOF = false;
  FEOF = false;
}

// Moves one buffer and shifts those between by one place. With rows A B C and spare D, moving 3 to
// 0 gives D A B C, and moving 0 to 3 gives B C D A. Only pointers move, so the displaced buffer
// becomes the new spare without copying a record.
void TDataSet::moveBuffer(int CurIndex, int NewIndex) {
  auto At = [this](int Index) { return FBuffers.begin() + Index; };
  if (CurIndex < NewIndex)
    std::rotate(At(CurIndex), At(CurIndex + 1), At(NewIndex + 1));
  else if (CurIndex > NewIndex)
    std::rotate(At(NewIndex), At(CurIndex), At(CurIndex + 1));
}

void TDataSet::setBufListSize(int Value) {
  const int Old = int(FBuffers.size());
  if (Value < Old) {
    for (int I = Value; I < Old; ++I) FreeRecordBuffer(FBuffers[I]);
    FBuffers.resize(Value);
    return;
  }
  // Reserving first means push_back cannot fail for want of room after a buffer has been
  // allocated. If an allocation throws, the list holds only valid buffers.
  FBuffers.reserve(Value);
  while (int(FBuffers.size()) < Value) FBuffers.push_back(AllocRecordBuffer());
}

// Shifts the first row of the active links along with the window, so that they keep showing the
// same records.
void TDataSet::adjustFirstRecord(int Delta) {
  if (Delta == 0) return;
  for (TDataSource* Source : FDataSources)
    for (TDataLink* Link : Source->FDataLinks)
      if (Link->Active()) Link->FFirstRecord += Delta;
}

// The window is as large as the largest link needs, and at least one row so that a dataset without
// links can still navigate.
void TDataSet::updateBufferCount() {
  if (!IsCursorOpen()) return;
  int Count = 1;
  for (TDataSource* Source : FDataSources)
    for (TDataLink* Link : Source->FDataLinks) Count = std::max(Count, Link->FBufferCount);
  setBufferCount(Count);
}

void TDataSet::setBufferCount(int Value) {
  if (FBufferCount == Value) return;
  if (Value < FBufferCount && FRecordCount > 0) {
    // Drop rows from the top as far as the links' first rows allow, but
    // never so few that the active record falls out.
    int Delta = FActiveRecord;
    for (TDataSource* Source : FDataSources)
      for (TDataLink* Link : Source->FDataLinks)
        if (Link->Active()) Delta = std::min(Delta, Link->FFirstRecord);
    // Delta counts the rows dropped from the top. With active row 5, a link starting at row 4 and
    // a new size of 3, it is max(min(5, 4), 5 - 3 + 1, 0) = 4, and the active record becomes row
    // 1. The dropped buffers rotate to the end, where setBufListSize frees them as far as needed.
    Delta = std::max({Delta, FActiveRecord - Value + 1, 0});
    std::rotate(FBuffers.begin(), FBuffers.begin() + Delta, FBuffers.end());
    FActiveRecord -= Delta;
    FRecordCount = std::min(FRecordCount - Delta, Value);
    if (FCurrentRecord != -1) FCurrentRecord -= Delta;
    if (FCurrentRecord < 0 || FCurrentRecord >= FRecordCount) CursorPosChanged();
    adjustFirstRecord(-Delta);
  }
  // One more than the rows, for the spare. A larger window is then filled downwards first and
  // upwards second; rows gained at the top push the others down, so the links' first rows follow.
  setBufListSize(Value + 1);
  FBufferCount = Value;
  GetNextRecords();
  adjustFirstRecord(GetPriorRecords());
}

// Puts the cursor on the last row and reads the following record into the spare. In a window with
// room the spare simply becomes the new last row; in a full one the top row drops out and becomes
// the spare. FActiveRecord is not adjusted in the full case, so the caller must do it.
bool TDataSet::GetNextRecord() {
  TGetMode Mode = gmNext;
  if (FRecordCount > 0) {
    SetCurrentRecord(FRecordCount - 1);
    if (FState == dsInsert && FCurrentRecord == FActiveRecord && GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
      Mode = gmCurrent;
  }
  if (GetRecord(FBuffers[FRecordCount], Mode, /*DoCheck=*/true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (FRecordCount == 0)
    ActivateBuffers();
  else if (FRecordCount < FBufferCount)
    ++FRecordCount;
  else
    moveBuffer(0, FRecordCount);
  FCurrentRecord = FRecordCount - 1;
  return true;
}

int TDataSet::GetNextRecords() {
  int Result = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++Result;
  return Result;
}

// The mirror image of GetNextRecord: the spare becomes row 0. While the window has room,
// FActiveRecord grows by one to stay on its record. In a full window the bottom row drops out, and
// the index then means the record above, which the caller must allow for.
bool TDataSet::GetPriorRecord() {
  if (FRecordCount > 0) SetCurrentRecord(0);
  if (GetRecord(FBuffers[FRecordCount], gmPrior, /*DoCheck=*/true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (FRecordCount == 0) {
    ActivateBuffers();
  } else {
    moveBuffer(FRecordCount, 0);
    if (FRecordCount < FBufferCount) {
      ++FRecordCount;
      ++FActiveRecord;
    }
  }
  FCurrentRecord = 0;
  return true;
}

int TDataSet::GetPriorRecords() {
  int Result = 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++Result;
  return Result;
}

// Moves the cursor only if it is not on that row already. A row without a record of its own stands
// for an end: bfBOF comes from an insert into an empty dataset, bfEOF from Append.
void TDataSet::SetCurrentRecord(int Index) {
  if (FCurrentRecord == Index) return;
  const TRecordBuffer Buffer = FBuffers[Index];
  switch (GetBookmarkFlag(Buffer)) {
    case bfCurrent:
    case bfInserted:
      InternalSetToRecord(Buffer);
      break;
    case bfBOF:
      InternalFirst();
      break;
    case bfEOF:
      InternalLast();
      break;
  }
  FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos() {
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

// Rebuilds the window around the cursor. With rmExact the current record must still exist, or an
// error is raised. Otherwise the next and then the prior record will do, as after a delete, and
// the window is emptied only if none can be read.
void TDataSet::Resync(TResyncModes Mode) {
  if (Mode.Contains(rmExact)) {
    CursorPosChanged();
    if (GetRecord(TempBuffer(), gmCurrent, /*DoCheck=*/true) != grOK)
      DatabaseError(DBConsts::SRecordNotFound, this);
  } else if (GetRecord(TempBuffer(), gmCurrent, /*DoCheck=*/false) != grOK &&
             GetRecord(TempBuffer(), gmNext, /*DoCheck=*/false) != grOK &&
             GetRecord(TempBuffer(), gmPrior, /*DoCheck=*/false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  // The number of rows wanted above the active record: 10 rows centred give (10 - 1) / 2 = 4, and
  // without rmCenter the record keeps its old row. Fewer records above simply place it higher.
  int Count = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
  // The spare's place depends on the old FRecordCount, so it must be moved to the top before
  // ActivateBuffers sets the count to 1.
  moveBuffer(FRecordCount, 0);
  ActivateBuffers();
  FCurrentRecord = 0;
  while (Count > 0 && GetPriorRecord()) --Count;
  // Rows below are filled first. If the records run out there, more are taken from above, and
  // GetPriorRecord moves FActiveRecord along.
  GetNextRecords();
  GetPriorRecords();
  DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------------------
// states

void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  if (Value != dsInsert) FInsertedByEdit = false;
  DataEvent(deUpdateState, 0);
}

// Switches the state without an event and counts as a DisableControls, so a state event raised
// meanwhile goes out as deDisabledStateChange. Each call needs its RestoreState, in reverse order,
// which the callers ensure with a scope exit.
TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  const TDataSetState Old = FState;
  FState = Value;
  ++FDisableCount;
  return Old;
}

void TDataSet::RestoreState(TDataSetState Value) {
  FState = Value;
  --FDisableCount;
}

// ---------------------------------------------------------------------------
// navigation

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  InternalFirst();
  GetNextRecord();
  GetNextRecords();
  FBOF = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Reads backwards from behind the last record, so the last record ends up as the bottom row of the
// window.
void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  InternalLast();
  GetPriorRecord();
  GetPriorRecords();
  FEOF = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Returns the steps actually taken, negative when moving up. Moves inside the window touch only
// FActiveRecord. In a full window of 3 with the last row active, MoveBy(2) reads two records,
// scrolls the rows by Shift = -2 and returns 2.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  if ((Distance > 0 && FEOF) || (Distance < 0 && FBOF) || Distance == 0) return 0;
  DoBeforeScroll();
  FBOF = false;
  FEOF = false;
  const int OldRecordCount = FRecordCount;
  // How far the buffered records moved in the window (negative: up).
  int Shift = 0;
  int Result = 0;
  for (; Distance > 0; --Distance, ++Result) {
    if (FActiveRecord < FRecordCount - 1) {
      ++FActiveRecord;
      continue;
    }
    // This must be taken before the read, which can itself fill the window. Only a window that was
    // already full loses a row and so scrolls.
    const bool WindowFull = FRecordCount == FBufferCount;
    if (!GetNextRecord()) {
      FEOF = true;
      break;
    }
    if (WindowFull) --Shift;
    FActiveRecord = FRecordCount - 1;
  }
  for (; Distance < 0; ++Distance, --Result) {
    if (FActiveRecord > 0) {
      --FActiveRecord;
      continue;
    }
    const bool WindowFull = FRecordCount == FBufferCount;
    if (!GetPriorRecord()) {
      FBOF = true;
      break;
    }
    if (WindowFull) ++Shift;
    FActiveRecord = 0;
  }
  // A changed row count cannot be told as a scroll, so the links are asked to redraw everything.
  if (FRecordCount != OldRecordCount)
    DataEvent(deDataSetChange, 0);
  else
    DataEvent(deDataSetScroll, Shift);
  DoAfterScroll();
  return Result;
}

// ---------------------------------------------------------------------------
// editing

void TDataSet::checkCanModify() {
  if (!CanModify()) DatabaseError(DBConsts::SDataSetReadOnly, this);
}

// Runs a cursor operation until it succeeds or the error handler gives up. Each try first puts the
// cursor back on the active record, since a failed try may have moved it. Without a handler the
// action stays daFail and the error is passed on; an action other than daFail and daAbort means
// another try. Errors that are not an EDatabaseError are not caught.
template <class Operation>
void TDataSet::checkOperation(Operation Op, const TDataSetErrorEvent& ErrorEvent) {
  for (;;) {
    try {
      UpdateCursorPos();
      Op();
      return;
    } catch (EDatabaseError& E) {
      TDataAction Action = daFail;
      if (ErrorEvent) ErrorEvent(this, E, Action);
      if (Action == daFail) throw;
      if (Action == daAbort) Abort();
    }
  }
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  // With no record to edit, an insert is started instead. FInsertedByEdit is set early so that
  // handlers running inside Insert see it, and the scope exit keeps it only if the dataset really
  // ends up in dsInsert.
  if (FRecordCount == 0) {
    FInsertedByEdit = true;
    const TScopeExit Started([this] { FInsertedByEdit = FState == dsInsert; });
    Insert();
    return;
  }
  CheckBrowseMode();
  checkCanModify();
  DoBeforeEdit();
  // The state changes only after InternalEdit has succeeded, so a refused edit leaves the dataset
  // browsing.
  checkOperation([this] { InternalEdit(); }, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::beginInsertAppend() {
  CheckBrowseMode();
  checkCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::endInsertAppend() {
  SetState(dsInsert);
  try {
    // If the handler throws, the insert is undone: the cursor is placed while the new row still
    // marks the spot, and Resync then builds a window without it.
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    SetState(dsBrowse);
    Resync({});
    throw;
  }
  // Values set in OnNewRecord do not count as changes, so CheckBrowseMode cancels an insert that
  // the user never touched.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  beginInsertAppend();
  // The bookmark must be taken before the buffers move, while the active buffer still holds the
  // old record. It is stored in the new row to mark the record it is inserted before.
  const TBookmark OldCurrent = GetBookmark();
  // The spare slides in at the active row and the rows from there on move down. In a full window A
  // B C with B active, the result is A, new, B, and C becomes the spare.
  moveBuffer(FRecordCount, FActiveRecord);
  // The cursor's buffer moved down with the others (or out of the window).
  if (FCurrentRecord >= FActiveRecord) ++FCurrentRecord;
  const TRecordBuffer Buffer = ActiveBuffer();
  InitRecord(Buffer);
  if (FRecordCount == 0)
    SetBookmarkFlag(Buffer, bfBOF);
  else
    SetBookmarkData(Buffer, OldCurrent);
  if (FRecordCount < FBufferCount) ++FRecordCount;
  if (FCurrentRecord >= FRecordCount) CursorPosChanged();
  InternalInsert();
  endInsertAppend();
}

void TDataSet::Append() {
  beginInsertAppend();
  ClearBuffers();
  // After ClearBuffers, buffer 0 is the spare. Flagged bfEOF, it makes SetCurrentRecord go to the
  // end of the data, so GetPriorRecords fills the rows above with the last records. FEOF stays set
  // from ClearBuffers.
  const TRecordBuffer Buffer = FBuffers[0];
  InitRecord(Buffer);
  SetBookmarkFlag(Buffer, bfEOF);
  FRecordCount = 1;
  FBOF = false;
  GetPriorRecords();
  InternalInsert();
  endInsertAppend();
}

void TDataSet::Post() {
  if (!dsEditModes.Contains(FState)) return;
  // Links write their pending input into the fields first. In other edit modes than dsEdit and
  // dsInsert nothing more happens here.
  UpdateRecord();
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  checkOperation([this] { InternalPost(); }, OnPostError);
  SetState(dsBrowse);
  // The posted record may have moved or fallen out of the filter, so the window is rebuilt and
  // settles for a neighbour if need be.
  Resync({});
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  const bool WasInserting = FState == dsInsert;
  // Dropping a new record moves the program to another one, hence the scroll events; cancelling an
  // edit stays on its record.
  if (WasInserting) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  SetState(dsBrowse);
  Resync({});
  DoAfterCancel();
  if (WasInserting) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted does not exist in the data yet, so deleting it means cancelling it.
  if (FState == dsInsert || FState == dsSetKey) {
    Cancel();
    return;
  }
  if (FRecordCount == 0) DatabaseError(DBConsts::SDataSetEmpty, this);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  checkOperation([this] { InternalDelete(); }, OnDeleteError);
  SetState(dsBrowse);
  Resync({});
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  DoBeforeRefresh();
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
  DoAfterRefresh();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (FState) {
    case dsEdit:
    case dsInsert:
      // Pending input must reach the fields before FModified is tested, because writing it is what
      // sets the flag. Testing first could cancel an edit whose only change was still in a
      // control.
      UpdateRecord();
      if (FModified)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::UpdateRecord() {
  if (!dsEditModes.Contains(FState)) DatabaseError(DBConsts::SNotEditing, this);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::InternalEdit() {}
void TDataSet::InternalInsert() {}
void TDataSet::InternalCancel() {}
void TDataSet::InternalRefresh() {}

void TDataSet::InternalPost() {
  for (int I = 0; I < FFields->Count(); ++I) {
    TField* Field = FFields->Fields(I);
    // Read-only fields are exempt because the user could not fill them in. The check stops at the
    // first empty required field and sends the focus there before raising.
    if (Field->FieldKind() == fkData && Field->Required() && !Field->ReadOnly() && Field->IsNull()) {
      Field->FocusControl();
      DatabaseErrorFmt(DBConsts::SFieldRequired, {Field->DisplayName()});
    }
  }
}

void TDataSet::InternalAddRecord(TRecordBuffer, bool) { DatabaseError(DBConsts::SNotSupported, this); }

// Has to be called from inside a catch block, where there is a current exception to hand on.
void TDataSet::InternalHandleException() { HandleException(std::current_exception()); }

// ---------------------------------------------------------------------------
// bookmarks

TBookmark TDataSet::GetBookmark() {
  const bool Browsing = FState == dsBrowse || FState == dsEdit || FState == dsInsert;
  // A record being inserted has no place in the data yet, so it yields an empty bookmark, which
  // GotoBookmark ignores.
  if (!Browsing || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return TBookmark();
  TBookmark Result(FBookmarkSize, '\0');
  GetBookmarkData(ActiveBuffer(), Result);
  return Result;
}

void TDataSet::GotoBookmark(const TBookmark& Value) {
  if (Value.isEmpty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(Value);
  Resync({rmExact, rmCenter});
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

// Separates only empty from non-empty bookmarks, with the empty one sorting last: 1 if only the
// first is empty, -1 if only the second is. Two non-empty bookmarks give 0 whatever they hold.
int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.isEmpty() && !Bookmark2.isEmpty()) return 1;
  if (!Bookmark1.isEmpty() && Bookmark2.isEmpty()) return -1;
  return 0;
}

// ---------------------------------------------------------------------------
// searching

bool TDataSet::locateRecord(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  // Pending changes are posted or cancelled here, so even a Lookup ends an edit in progress.
  CheckBrowseMode();
  if (IsEmpty()) return false;
  std::vector<TField*> Fields;
  GetFieldList(Fields, KeyFields);
  // Field names and key counts are checked before the cursor moves, so a wrong call leaves the
  // position alone.
  const std::vector<Variant> Values = keyValueList(KeyValues, Fields.size(), KeyFields, this);
  std::vector<TLocateKey> Keys;
  Keys.reserve(Fields.size());
  for (std::size_t I = 0; I < Fields.size(); ++I) Keys.emplace_back(Fields[I], Values[I]);

  CursorPosChanged();
  const TDataSetState SaveState = SetTempState(dsFilter);
  const TScopeExit Restore([&] { RestoreState(SaveState); });
  InternalFirst();
  // A linear scan from the first record through the spare buffer. The window's rows are not
  // touched, and after a match the spare still holds the record for Locate and Lookup.
  while (GetRecord(TempBuffer(), gmNext, /*DoCheck=*/true) == grOK)
    if (std::all_of(Keys.begin(), Keys.end(), [Options](TLocateKey& Key) { return Key.matches(Options); }))
      return true;
  return false;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  if (!locateRecord(KeyFields, KeyValues, Options)) {
    CursorPosChanged();
    return false;
  }
  // Take the bookmark before a BeforeScroll handler can reuse the spare.
  TBookmark Found(FBookmarkSize, '\0');
  GetBookmarkData(TempBuffer(), Found);
  DoBeforeScroll();
  InternalGotoBookmark(Found);
  Resync({rmExact, rmCenter});
  DoAfterScroll();
  return true;
}

// Reads the result fields from the match without moving the active record or firing scroll events.
// Returns Null if nothing matches, one value for one result field and an array for several.
Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  const bool Found = locateRecord(KeyFields, KeyValues, {});
  CursorPosChanged();
  if (!Found) return Null();
  // The match is still in the spare buffer, which dsFilter reads.
  const TDataSetState SaveState = SetTempState(dsFilter);
  const TScopeExit Restore([&] { RestoreState(SaveState); });
  return GetFieldValue(ResultFields);
}

bool TDataSet::FindRecord(bool, bool) { return false; }
bool TDataSet::GetCurrentRecord(TRecordBuffer) { return false; }

// ---------------------------------------------------------------------------
// filters

std::unique_ptr<TDataSet::TFilterState> TDataSet::parseFilter(const String& Text, TFilterOptions Options) {
  if (Trim(Text).isEmpty()) return nullptr;
  auto State = std::make_unique<TFilterState>();
  TFilterState* Target = State.get();
  const TExprParser Parser(
      [this, Target](const String& Name) -> std::optional<TExprFieldInfo> {
        TField* Field = FindField(Name);
        if (!Field) return std::nullopt;
        // The field is added first, so the new size is its 1-based number: the first field gets 1
        // and FieldValue reads Fields[0].
        Target->Fields.push_back(Field);
        return TExprFieldInfo{Field->DataType(), int(Target->Fields.size())};
      },
      {poExtSyntax}, Options);
  State->Root = Parser.Parse(Text);
  State->IgnoreCase = Options.Contains(foCaseInsensitive);
  return State;
}

// The window is read again from the start, so the active record is not kept across a filter
// change.
void TDataSet::refilter() {
  CursorPosChanged();
  First();
}

void TDataSet::SetFilterText(const String& Value) {
  // In a closed dataset the text is only stored, since its fields may not exist yet; OpenCursor
  // compiles it.
  if (!Active()) {
    FFilterText = Value;
    return;
  }
  CheckBrowseMode();
  if (Value == FFilterText) return;
  // Parsing comes before storing, so a faulty text leaves the old filter working. The filter is
  // compiled even while Filtered is off, which lets SetFiltered switch it on without parsing.
  FFilter = parseFilter(Value, FFilterOptions);
  FFilterText = Value;
  if (FFiltered) refilter();
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (!Active()) {
    FFilterOptions = Value;
    return;
  }
  CheckBrowseMode();
  if (Value == FFilterOptions) return;
  FFilter = parseFilter(FFilterText, Value);
  FFilterOptions = Value;
  if (FFiltered) refilter();
}

void TDataSet::SetFiltered(bool Value) {
  if (!Active()) {
    FFiltered = Value;
    return;
  }
  CheckBrowseMode();
  if (Value == FFiltered) return;
  FFiltered = Value;
  refilter();
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value) {
  if (!Active()) {
    FOnFilterRecord = Value;
    return;
  }
  CheckBrowseMode();
  if (Value == FOnFilterRecord) return;
  FOnFilterRecord = Value;
  if (FFiltered) refilter();
}

// Ignores its argument: in dsFilter the fields read the spare buffer, so the record to be judged
// must be there.
bool TDataSet::FilterAccepts(TRecordBuffer) {
  if (!FFiltered || (!FFilter && !FOnFilterRecord)) return true;
  const TDataSetState SaveState = SetTempState(dsFilter);
  const TScopeExit Restore([&] { RestoreState(SaveState); });
  // What the record keeps when a step fails: a faulty filter must not stop
  // navigation, so the failure is reported and the verdict stands.
  bool Verdict = true;
  try {
    // The handler starts from the text filter's verdict and may overrule it either way. Its answer
    // counts only if it returns: if the text rejects a record and the handler sets Accept to true
    // but then throws, the record stays rejected. If the text filter itself fails, the handler is
    // skipped and the record is accepted.
    if (FFilter) Verdict = TExprEvaluator::Accepts(*FFilter->Root, *FFilter);
    if (FOnFilterRecord) {
      bool Accept = Verdict;
      FOnFilterRecord(this, Accept);
      Verdict = Accept;
    }
  } catch (const EAbort&) {
    // An abort is a deliberate stop, so it passes through and is not reported as a filter failure.
    throw;
  } catch (...) {
    InternalHandleException();
  }
  return Verdict;
}

// ---------------------------------------------------------------------------
// data events and controls

void TDataSet::DataEvent(TDataEvent Event, std::intptr_t Info) {
  switch (Event) {
    case deFieldChange: {
      const TFieldKind Kind = reinterpret_cast<TField*>(Info)->FieldKind();
      if (Kind == fkData || Kind == fkInternalCalc) {
        FModified = true;
        // No event of its own: a RecordChanged would discard other
        // controls' unposted typing.
        if ((FState == dsEdit || FState == dsInsert) && FAutoCalcFields) GetCalcFields(ActiveBuffer());
      }
      break;
    }
    case dePropertyChange:
      FFieldDefs->SetUpdated(false);
      break;
    case deLayoutChange:
      // Remembered so that EnableControls sends the layout change in place of the plain
      // deDataSetChange.
      if (ControlsDisabled()) FEnableEvent = deLayoutChange;
      break;
    case deUpdateState:
      if (ControlsDisabled()) {
        Event = deDisabledStateChange;
        Info = FState != dsInactive ? 1 : 0;
      }
      break;
    default:
      break;
  }
  // By index: a handler may detach sources while the event travels.
  for (std::size_t I = 0; I < FDataSources.size(); ++I) {
    FDataSources[I]->DataEvent(Event, Info);
    // Info points to a field pointer that a receiver clears once it has taken the focus; the other
    // sources are then not asked.
    if (Event == deFocusControl && !*reinterpret_cast<TField**>(Info)) break;
  }
}

void TDataSet::DisableControls() {
  // Only the outermost call records the state and the event to send later; nested calls just
  // count.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

// A call without a matching DisableControls does nothing. The last one makes up for what was held
// back: a state event if the state differs from the recorded one, then a refresh if the dataset
// was open before and is open now.
void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount != 0) return;
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

// The source must be in the list before the window is sized, because updateBufferCount counts the
// links of listed sources. Its links are activated last, over a window that already fits them.
void TDataSet::addDataSource(TDataSource* DataSource) {
  FDataSources.push_back(DataSource);
  DataSource->FDataSet = this;
  updateBufferCount();
  DataSource->updateState();
}

// The source must be attached. It is taken off the list before the window is sized again, so its
// links no longer hold the window large.
void TDataSet::removeDataSource(TDataSource* DataSource) {
  DataSource->FDataSet = nullptr;
  FDataSources.erase(std::find(FDataSources.begin(), FDataSources.end(), DataSource));
  DataSource->updateState();
  updateBufferCount();
}

// ---------------------------------------------------------------------------
// events

namespace {

// An exception from a handler is passed on, so a Before handler can refuse an operation by
// throwing before its cursor call is made.
void fire(const TDataSetNotifyEvent& Event, TDataSet* DataSet) {
  if (Event) Event(DataSet);
}

}  // namespace

void TDataSet::DoBeforeOpen() { fire(BeforeOpen, this); }
void TDataSet::DoAfterOpen() { fire(AfterOpen, this); }
void TDataSet::DoBeforeClose() { fire(BeforeClose, this); }
void TDataSet::DoAfterClose() { fire(AfterClose, this); }
void TDataSet::DoBeforeInsert() { fire(BeforeInsert, this); }
void TDataSet::DoAfterInsert() { fire(AfterInsert, this); }
void TDataSet::DoBeforeEdit() { fire(BeforeEdit, this); }
void TDataSet::DoAfterEdit() { fire(AfterEdit, this); }
void TDataSet::DoBeforePost() { fire(BeforePost, this); }
void TDataSet::DoAfterPost() { fire(AfterPost, this); }
void TDataSet::DoBeforeCancel() { fire(BeforeCancel, this); }
void TDataSet::DoAfterCancel() { fire(AfterCancel, this); }
void TDataSet::DoBeforeDelete() { fire(BeforeDelete, this); }
void TDataSet::DoAfterDelete() { fire(AfterDelete, this); }
void TDataSet::DoBeforeScroll() { fire(BeforeScroll, this); }
void TDataSet::DoAfterScroll() { fire(AfterScroll, this); }
void TDataSet::DoBeforeRefresh() { fire(BeforeRefresh, this); }
void TDataSet::DoAfterRefresh() { fire(AfterRefresh, this); }
void TDataSet::DoOnCalcFields() { fire(OnCalcFields, this); }
void TDataSet::DoOnNewRecord() { fire(OnNewRecord, this); }
