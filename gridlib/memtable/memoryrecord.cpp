/*
 * Keeps the value rows of one record and moves them through the edit cycle. Edit copies FData into
 * FTmpOldRecValue, writes then go to the row that rowFor picks, and Post either keeps that copy as
 * FOldData for cached updates or has the records list apply the record at once. Cancel moves the
 * copy back. An empty FOldData means that no old values exist, so whoever takes values out of that
 * row has to leave it empty.
 */
#include "gridlib/memtable/memoryrecord.h"

#include "gridlib/memtable/blockpool.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/recordslist.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/lists.h"

#include <atomic>
#include <utility>

namespace {
const char* const SOldValuesNotAccessible = "TMemoryRecordEh.GetDataValues: Old values is not accessible.";
const char* const SEditValuesNotAccessible = "TMemoryRecordEh.GetDataValues: Edit values is not accessible.";
const char* const SEditForRefreshInEdit =
    "procedure TMemoryRecordEh.EditForRefresh: The MemoryRecord is in resEditEh state.";

bool inEditCycle(TRecordEditStateEh State) {
  return State == resEditEh || State == resInsertEh || State == resEditForRefresh;
}
}  // namespace

namespace {
// 64 bits never wrap; atomic because tests and loaders may build records on
// worker threads.
std::atomic<UInt64> NextRecordSerial{1};
}  // namespace

void* TMemoryRecordEh::operator new(std::size_t Size) { return BlockPoolOfEh<TMemoryRecordEh>().Allocate(Size); }
void TMemoryRecordEh::operator delete(void* Block, std::size_t Size) {
  BlockPoolOfEh<TMemoryRecordEh>().Release(Block, Size);
}

TMemoryRecordEh::TMemoryRecordEh() : FSerial(NextRecordSerial++) {}

void TMemoryRecordEh::BeforeDestruction() {
  if (Attached() && FRecordsList) FRecordsList->CheckRecordDeletable(this);
  TPersistent::BeforeDestruction();
}

TMemoryRecordEh::~TMemoryRecordEh() { freeUpdateError(); }

void TMemoryRecordEh::freeUpdateError() { FreeAndNil(FUpdateError); }

void TMemoryRecordEh::SetUpdateError(TUpdateErrorEh* Value) {
  // Setting the error already held must do nothing: freeing it first would leave FUpdateError
  // pointing at a freed object.
  if (Value == FUpdateError) return;
  freeUpdateError();
  FUpdateError = Value;
}

TRecDataValues& TMemoryRecordEh::rowFor(TDataValueVersionEh Version) {
  // Inserts and refresh edits do not count as editing here because they took no copy:
  // dvvCurValueEh gives FData for them and dvvEditValueEh raises.
  const bool Editing = FEditState == resEditEh;
  switch (Version) {
    case dvvOldValueEh:
      if (FOldData.empty()) throw Exception(QString::fromLatin1(SOldValuesNotAccessible));
      return FOldData;
    case dvvCurValueEh: return Editing ? FTmpOldRecValue : FData;
    case dvvEditValueEh:
      if (!Editing) throw Exception(QString::fromLatin1(SEditValuesNotAccessible));
      return FData;
    case dvvValueEh: return FData;
    case dvvOldestValue:
      if (!FOldData.empty()) return FOldData;
      return Editing ? FTmpOldRecValue : FData;
    // With old values present a refresh is written to them, so the pending changes in FData stay
    // as they are.
    case dvvRefreshValue: return FOldData.empty() ? FData : FOldData;
  }
  return FData;
}

const TRecDataValues& TMemoryRecordEh::Row(TDataValueVersionEh Version) { return rowFor(Version); }

void TMemoryRecordEh::raiseFieldIndex(Integer FieldIndex) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(FieldIndex));
}

void TMemoryRecordEh::SetDataValue(Integer FieldIndex, TDataValueVersionEh Version, const Variant& Value) {
  SetDataValue(FieldIndex, Version, Variant(Value));
}

void TMemoryRecordEh::SetDataValue(Integer FieldIndex, TDataValueVersionEh Version, Variant&& Value) {
  checkFieldIndex(FieldIndex);
  TRecDataValues& Target = rowFor(Version);
  Target.Set(size_t(FieldIndex), MTCastValue(std::move(Value), FDataStruct->GetDataField(FieldIndex)->VarDataType()));
}

void TMemoryRecordEh::SetDataText(Integer FieldIndex, TDataValueVersionEh Version, const char* Utf8,
                                  std::size_t Bytes) {
  checkFieldIndex(FieldIndex);
  const TVarType Type = FDataStruct->GetDataField(FieldIndex)->VarDataType();
  // Only a field that keeps a String as it is may skip the cast.
  if (Type != varUString && Type != varVariant) {
    SetDataValue(FieldIndex, Version, Variant(String::fromUtf8(Utf8, qsizetype(Bytes))));
    return;
  }
  rowFor(Version).SetUtf8(size_t(FieldIndex), Utf8, Bytes);
}

Variant TMemoryRecordEh::GetDataValues(const String& FieldNames, TDataValueVersionEh Version) {
  // Checked before the names are resolved, so missing old values are reported ahead of an unknown
  // field.
  if (Version == dvvOldValueEh && FOldData.empty()) throw Exception(QString::fromLatin1(SOldValuesNotAccessible));
  if (!FieldNames.contains(u';')) return GetDataValue(FDataStruct->FieldByName(FieldNames)->Index(), Version);
  TList Fields;
  FDataStruct->GetFieldList(&Fields, FieldNames);
  Variant Result = VarArrayCreate({0, Fields.Count() - 1}, varVariant);
  for (Integer I = 0; I < Fields.Count(); I++)
    VarArrayPut(Result, GetDataValue(static_cast<TMTDataFieldEh*>(Fields.Items(I))->Index(), Version), I);
  return Result;
}

void TMemoryRecordEh::SetDataValues(const String& FieldNames, TDataValueVersionEh Version, const Variant& VarValue) {
  if (!FieldNames.contains(u';')) {
    SetDataValue(FDataStruct->FieldIndex(FieldNames), Version, VarValue);
    return;
  }
  TList Fields;
  FDataStruct->GetFieldList(&Fields, FieldNames);
  // The array may start at any bound: with a low bound of 1 and three fields, elements 1, 2 and 3
  // are read.
  const Integer Low = VarArrayLowBound(VarValue, 1);
  for (Integer I = 0; I < Fields.Count(); I++)
    SetDataValue(static_cast<TMTDataFieldEh*>(Fields.Items(I))->Index(), Version, VarArrayGet(VarValue, Low + I));
}

Variant TMemoryRecordEh::GetDataIndexValues(const TIntArrayEh& FieldIndexes, TDataValueVersionEh Version) {
  // No fields at all gives an empty string, not Null.
  if (FieldIndexes.empty()) return Variant(String());
  if (FieldIndexes.size() == 1) return GetDataValue(FieldIndexes[0], Version);
  Variant Result = VarArrayCreate({0, Integer(FieldIndexes.size()) - 1}, varVariant);
  for (std::size_t I = 0; I < FieldIndexes.size(); I++)
    VarArrayPut(Result, GetDataValue(FieldIndexes[I], Version), Integer(I));
  return Result;
}

void TMemoryRecordEh::SetDataIndexValues(const TIntArrayEh& FieldIndexes, TDataValueVersionEh Version,
                                         const Variant& VarValue) {
  assert(!FieldIndexes.empty() && "SetDataIndexValues needs a field index");
  if (FieldIndexes.size() < 2) {
    SetDataValue(FieldIndexes[0], Version, VarValue);
    return;
  }
  const Integer Low = VarArrayLowBound(VarValue, 1);
  for (std::size_t I = 0; I < FieldIndexes.size(); I++)
    SetDataValue(FieldIndexes[I], Version, VarArrayGet(VarValue, Low + Integer(I)));
}

void TMemoryRecordEh::Edit() {
  // A second Edit must not copy again, or the half-edited FData would replace the values that
  // Cancel goes back to.
  if (FEditState != resBrowseEh) return;
  FEditState = resEditEh;
  FEditChanged = false;
  FTmpOldRecValue = FData;
}

void TMemoryRecordEh::EditForRefresh() {
  // A refresh shares FEditState and FData with a user's edit, so it cannot start inside one.
  if (FEditState == resEditEh || FEditState == resInsertEh) throw Exception(QString::fromLatin1(SEditForRefreshInEdit));
  FEditState = resEditForRefresh;
  FEditChanged = false;
}

void TMemoryRecordEh::Post() {
  if (!inEditCycle(FEditState)) DatabaseError(QString::fromLatin1(DBConsts::SNotEditing));
  // The list takes over an insert; the update status and delta steps below are for records edited
  // in place.
  if (FEditState == resInsertEh) {
    FRecordsList->AddRecord(this);
    return;
  }
  // A refresh brings in values rather than a user's change, so it neither enters the delta list
  // nor is applied.
  if (FEditState == resEditForRefresh) {
    FEditState = resBrowseEh;
    FRecordsList->Notify(this, FIndex, rlnRecChangedEh);
    return;
  }
  FRecordsList->Notify(this, FIndex, rlnRecChangingEh);
  if (FRecordsList->CachedUpdates()) {
    // Only an unmodified record changes status, so an inserted one stays inserted however often it
    // is edited.
    if (FUpdateStatus == usUnmodified) FUpdateStatus = usModified;
    if (FUpdateIndex < 0) FRecordsList->appendToDelta(this);
    // Only the first cached Post stores old values. A field edited from 10 to 12 and later to 15
    // keeps 10 in FOldData, and that is what RevertRecord brings back.
    if (FUpdateStatus == usModified && FOldData.empty()) FOldData = FTmpOldRecValue;
  } else {
    // The copy and the edit state are still in place during this call, so dvvCurValueEh reads the
    // values from before the edit. If the call raises, the record is still in edit and can be
    // cancelled.
    FRecordsList->applyOneRecord(this, TRecordsListEh::TApplyKind::Modify);
  }
  FTmpOldRecValue.clear();
  FData.Shrink();
  // Set before the notification, so listeners reading dvvCurValueEh get the new FData and not the
  // copy just cleared.
  FEditState = resBrowseEh;
  FRecordsList->Notify(this, FIndex, rlnRecChangedEh);
  // a value that outgrew its place moved the row to the heap
  FRecordsList->reclaimHoles();
}

void TMemoryRecordEh::Cancel(TMemoryRecordEh*& Rec) {
  if (!inEditCycle(Rec->FEditState)) DatabaseError(QString::fromLatin1(DBConsts::SNotEditing));
  if (Rec->FEditState == resInsertEh) {
    FreeAndNil(Rec);
    return;
  }
  Rec->cancelEdit();
}

void TMemoryRecordEh::cancelEdit() {
  // A refresh edit took no copy: its values are the record's own.
  if (FEditState == resEditEh) FData = std::move(FTmpOldRecValue);
  FTmpOldRecValue.clear();
  FEditState = resBrowseEh;
  FRecordsList->reclaimHoles();
}

void TMemoryRecordEh::forgetChanges() {
  FOldData.clear();
  FUpdateStatus = usUnmodified;
  // The slot is emptied, not removed, because other records hold their positions in FUpdateIndex.
  // If B leaves A, B, C, the list becomes A, null, C and C is still at 2.
  if (FUpdateIndex >= 0) FRecordsList->FDeltaList.SetItems(FUpdateIndex, nullptr);
  FUpdateIndex = -1;
  freeUpdateError();
}

void TMemoryRecordEh::MergeChanges() {
  if (FUpdateStatus == usUnmodified) return;
  // A deleted record has stayed in the list with its status until now; merging takes it out.
  if (FUpdateStatus == usDeleted) FRecordsList->PersistRemoveRecord(FIndex);
  forgetChanges();
}

void TMemoryRecordEh::RevertRecord() {
  if (FUpdateStatus == usModified) {
    FRecordsList->Notify(this, FIndex, rlnRecChangingEh);
    FData = std::move(FOldData);
    // Emptiness is what rowFor and Post test, so the row is cleared explicitly after the move.
    FOldData.clear();
    FUpdateStatus = usUnmodified;
    FRecordsList->Notify(this, FIndex, rlnRecChangedEh);
  } else if (FUpdateStatus == usDeleted) {
    // Undoing a delete needs no values back, just the status, with listeners told on both sides of
    // the change.
    FRecordsList->Notify(this, FIndex, rlnRecChangingEh);
    FUpdateStatus = usUnmodified;
    FRecordsList->Notify(this, FIndex, rlnRecChangedEh);
  }
  freeUpdateError();
}

// Takes over the values of Rec without losing a pending change. With 10 edited to 12 and 11
// arriving, a modified record keeps 12 in FData and gets 11 in FOldData, so a later revert gives
// 11.
void TMemoryRecordEh::RefreshRecord(TMemoryRecordEh* Rec) {
  if (FUpdateStatus == usModified)
    FOldData = Rec->FData;
  else
    FData = Rec->FData;
}

void TMemoryRecordEh::UpdateCalculatedFields() {
  // A record without a list, or whose list has no table data, has nothing to calculate with and is
  // skipped.
  if (FRecordsList && FRecordsList->MemTableData()) FRecordsList->MemTableData()->CalculateRecordFields(this);
}
