/*
 * Moves rows between a provider dataset and the records of a memory table. GetDataReader yields
 * the reader, ReadData turns its rows into new records until SetProviderEOF(true) lets the reader
 * go, RefreshRecord reads one record again, and ApplyUpdates writes changed records back and
 * merges them. An assigned event handler replaces the default method of its step. Reading and
 * refreshing share a map from data fields to reader fields, which is emptied whenever the source
 * may change and rebuilt at the next value. With a TFDDataSet as reader, plain texts are taken in
 * stored form instead of through a Variant.
 */
#include "gridlib/memtable/datadriver.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/recordslist.h"
#include "gridlib/memtable/storedtext.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/params.h"
#include "platform/fd/fddataset.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"

#include <QStringList>

#include <memory>

namespace {

inline constexpr const char* SKeyFieldsRequired =
    "It is required to set DataDriver.KeyFields to refresh record values";
inline constexpr const char* SKeyNotFound = "Key is not found in ProviderDataSet";

// Types resolution cannot locate a record by: long or structured values.
bool isKeyableType(TFieldType DataType) {
  // Only the listed types are refused; a type missing here counts as keyable and becomes part of
  // the key that resolutionKeyFields builds when KeyFields is empty.
  switch (DataType) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftDataSet:
    case ftOraBlob:
    case ftOraClob:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftTimeStampOffset:
    case ftObject:
      return false;
    default:
      return true;
  }
}

// In TDataDriverEh::FRowTexts, a value the reader's row does not show:
// assignStoredText falls back to the field's Value as for a blob.
constexpr TFDValueRef NoRowText{TFDValueKind::Blob};

}  // namespace

// ---------------------------------------------------------------------------
// construction and streaming

TDataDriverEh::TDataDriverEh(TComponent* AOwner) : TComponent(AOwner) {}

void TDataDriverEh::BeforeDestruction() {
  // Ending the read here frees a reader that was handed over with FreeOnEof, as the destructor
  // itself does nothing about it.
  SetProviderEOF(true);
  TComponent::BeforeDestruction();
}

TDataDriverEh::~TDataDriverEh() = default;

void TDataDriverEh::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  if (!FSideParentable) return;
  // The last argument says whether there is anything to write, so writeSideParentName runs only
  // with a side parent set and can use it unchecked.
  Filer->DefineProperty(QStringLiteral("SideParentName"), TReaderProc(this, &TDataDriverEh::readSideParentName),
                        TWriterProc(this, &TDataDriverEh::writeSideParentName), FSideParent != nullptr);
}

void TDataDriverEh::readSideParentName(TReader* Reader) { FSideParentName = Reader->ReadString(); }

void TDataDriverEh::writeSideParentName(TWriter* Writer) { Writer->WriteString(FSideParent->Name()); }

void TDataDriverEh::Loaded() {
  TComponent::Loaded();
  // The name is looked up only now because the component it means may be streamed after this one.
  // Without an owner the name is simply dropped; a name the owner does not know leaves no side
  // parent.
  if (FSideParentName.isEmpty()) return;
  if (Owner()) SetSideParent(Owner()->FindComponent(FSideParentName));
  FSideParentName.clear();
}

void TDataDriverEh::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FProviderDataSet) FProviderDataSet = nullptr;
  // The provider is often the reader as well, so both tests can hold for one component. The free
  // flag goes with the pointer, since the dataset is already being destroyed.
  if (AComponent == FReaderDataSet) {
    FReaderDataSet = nullptr;
    FReaderDataSetFreeOnEof = false;
  }
  if (AComponent == FSideParent) FSideParent = nullptr;
}

void TDataDriverEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDataDriverEh;
  Props.Add("ResolveToDataSet", &T::ResolveToDataSet, &T::SetResolveToDataSet).Default(true);
}

// ---------------------------------------------------------------------------
// side parent

bool TDataDriverEh::IsSideParent(TComponent* Component) { return FSideParentable && Component == FSideParent; }

void TDataDriverEh::SetSideParent(TComponent* Component) {
  if (FSideParentable) FSideParent = Component;
}

void TDataDriverEh::SetDataDriverConsumer(TObject* DataDriverConsumer) { FDataDriverConsumer = DataDriverConsumer; }

// ---------------------------------------------------------------------------
// provider and reader

bool TDataDriverEh::ConnectionIsPostponed() { return false; }

void TDataDriverEh::AddPostponedActivationDataSet(TDataSet*) {}

void TDataDriverEh::SetProviderEOF(bool Value) {
  // Only a change has an effect, so a second end of data does not free anything again. Going to
  // true lets the reader go; going to false just clears the flag.
  if (Value == FProviderEOF) return;
  FProviderEOF = Value;
  if (!Value) return;
  if (FReaderDataSetFreeOnEof && FReaderDataSet) {
    // The members are cleared before Free, so that whatever runs while the reader is destroyed,
    // Notification included, no longer finds it here.
    TDataSet* Reader = FReaderDataSet;
    FReaderDataSet = nullptr;
    FReaderDataSetFreeOnEof = false;
    Reader->Free();
    return;
  }
  // A reader not handed over, such as the provider dataset, is only forgotten: it stays open and
  // belongs to whoever made it.
  FReaderDataSet = nullptr;
  FReaderDataSetFreeOnEof = false;
}

void TDataDriverEh::SetProviderDataSet(TDataSet* Value) {
  if (Value == FProviderDataSet) return;
  // A table reading itself through its own driver recurses without end.
  if (auto* Table = dynamic_cast<TCustomMemTableEh*>(Value); Table && Table->DataDriver() == this)
    DatabaseError(QString::fromLatin1(SCircularProviderDataSetEh), this);
  // The free notification moves from the old provider to the new one; through it Notification
  // clears the pointer when the dataset is destroyed first. The circular check above raises before
  // anything has changed, so the old provider then stays in place.
  if (FProviderDataSet) FProviderDataSet->RemoveFreeNotification(this);
  FProviderDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

TDataSet* TDataDriverEh::GetDataReader() {
  // The map is dropped even when the same reader is answered below, so the next row matches the
  // fields by name afresh.
  FDataToRecFields.clear();
  // A read under way goes on from the reader's present row; nothing is reopened or rewound.
  if (FReaderDataSet && !FProviderEOF) return FReaderDataSet;
  FReaderDataSetFreeOnEof = false;
  FProviderEOF = false;
  TDataSet* Reader = nullptr;
  bool FreeOnEof = false;
  if (OnProduceDataReader)
    OnProduceDataReader(this, Reader, FreeOnEof);
  else
    Reader = DefaultProduceDataReader(FreeOnEof);
  // The reader may be null. FProviderEOF is false all the same, and the first DefaultReadRecord
  // then reports the end.
  FReaderDataSet = Reader;
  FReaderDataSetFreeOnEof = Reader && FreeOnEof;
  return Reader;
}

TDataSet* TDataDriverEh::DefaultProduceDataReader(bool& FreeOnEof) {
  FreeOnEof = false;
  if (!FProviderDataSet) return nullptr;
  FProviderDataSet->Open();
  // The provider may have been open already and standing on any row, so it is rewound for the read
  // to start with the first.
  FProviderDataSet->First();
  return FProviderDataSet;
}

void TDataDriverEh::ConsumerClosed(TDataSet*) {
  if (FProviderDataSet) FProviderDataSet->Close();
  SetProviderEOF(true);
}

void TDataDriverEh::RefreshReader() {
  if (!FProviderDataSet) return;
  FProviderDataSet->Refresh();
  // Refresh may leave the cursor where it was, while a new read has to start at the first row.
  FProviderDataSet->First();
}

bool TDataDriverEh::RefreshReaderParamsFromCursor(TDataSet* DataSet) {
  TParams* Params = FProviderDataSet ? FProviderDataSet->PSGetParams() : nullptr;
  if (!Params) return false;
  // One parameter that differs from the field of its name is enough for true. Parameters without
  // such a field are passed over here, whereas SetReaderParamsFromCursor raises for them through
  // FieldByName.
  for (Integer I = 0; I < Params->Count(); ++I) {
    TField* Field = DataSet->FindField(Params->Items(I)->Name());
    if (Field && !VariantsEqualEh(Params->Items(I)->Value(), Field->Value())) return true;
  }
  return false;
}

// A parameter the application bound keeps its value; the others follow the
// cursor and stay unbound, so the next cursor move sets them again.
void TDataDriverEh::SetReaderParamsFromCursor(TDataSet* DataSet) {
  TParams* Params = FProviderDataSet ? FProviderDataSet->PSGetParams() : nullptr;
  if (!Params) return;
  DataSet->FieldDefs()->Update();
  for (Integer I = 0; I < Params->Count(); ++I) {
    TParam* Param = Params->Items(I);
    if (Param->Bound()) continue;
    TField* Field = DataSet->FieldByName(Param->Name());
    Param->SetDataType(Field->DataType());
    Param->SetValue(Field->Value());
    Param->SetBound(false);
  }
}

// ---------------------------------------------------------------------------
// structure

void TDataDriverEh::BuildDataStruct(TMTDataStructEh* DataStruct) {
  if (OnBuildDataStruct) {
    OnBuildDataStruct(this, DataStruct);
    return;
  }
  if (OnProduceDataReader) {
    // The reader produced here stays in FReaderDataSet, so the GetDataReader call that starts the
    // reading gets the same one and the handler is not asked twice. AdjustDataStruct is not called
    // on this path.
    if (TDataSet* Reader = GetDataReader()) DataStruct->BuildStructFromFields(Reader->Fields());
    return;
  }
  DefaultBuildDataStruct(DataStruct);
}

void TDataDriverEh::DefaultBuildDataStruct(TMTDataStructEh* DataStruct) {
  // A reader already produced describes the rows better than the provider and is preferred to it.
  TDataSet* Source = FReaderDataSet ? FReaderDataSet : FProviderDataSet;
  if (!Source) return;
  if (Source == FProviderDataSet && !FReaderDataSet && Source->Fields()->Count() == 0) {
    // The provider's fields exist only while it is open.
    Source->Open();
    // Declared after Open, so the source is closed again on every way out, a raising build
    // included, but not when Open itself failed.
    const TScopeExit CloseAgain([Source] { Source->Close(); });
    DataStruct->BuildStructFromFields(Source->Fields());
    AdjustDataStruct(Source->Fields(), DataStruct);
    return;
  }
  DataStruct->BuildStructFromFields(Source->Fields());
  AdjustDataStruct(Source->Fields(), DataStruct);
}

void TDataDriverEh::AdjustDataStruct(TFields*, TMTDataStructEh*) {}

// ---------------------------------------------------------------------------
// reading

Integer TDataDriverEh::ReadData(TMemTableDataEh* MemTableData, Integer Count) {
  // Answers how many records were added; a negative Count reads to the end. With 30 rows left and
  // Count 100, the 31st pass makes a record, finds the end, frees the record and the answer is 30.
  // With exactly 100 rows left the answer is 100 and the end is noticed only by the next call,
  // which answers 0.
  if (FProviderEOF) return 0;
  TRecordsListEh* Records = MemTableData->RecordsList();
  Integer Added = 0;
  for (Integer I = 0; Count < 0 || I < Count; ++I) {
    // The record is ours until the list takes it; a failing read frees it.
    std::unique_ptr<TMemoryRecordEh, void (*)(TMemoryRecordEh*)> Rec(newReadRecord(Records),
                                                                    [](TMemoryRecordEh* R) { R->Free(); });
    bool AtEnd = false;
    {
      // The texts in FRowTexts belong to this one row. They are forgotten even when the read
      // raises, or a later assignment would store them for another row.
      const TScopeExit Forget([this] { FRowTextsValid = false; });
      if (OnReadRecord)
        OnReadRecord(this, MemTableData, Rec.get(), AtEnd);
      else
        DefaultReadRecord(MemTableData, Rec.get(), AtEnd);
    }
    // At the end this may free the reader, so nothing after it in the loop may use the reader.
    SetProviderEOF(AtEnd);
    if (AtEnd) break;
    {
      // The list owns the record once it holds it, even when a notification
      // of the fetch then raises; one it refused (a duplicate key) is freed.
      const TScopeExit HandOver([&Rec] {
        if (Rec->Attached()) (void)Rec.release();
      });
      Records->FetchRecord(Rec.get());
    }
    ++Added;
  }
  return Added;
}

// A row that grows text by text is copied each time it outgrows its block;
// the reader's texts tell its size before any is stored.
TMemoryRecordEh* TDataDriverEh::newReadRecord(TRecordsListEh* Records) {
  TDataSet* Reader = FReaderDataSet;
  // A handler of OnReadRecord fills the record from wherever it likes, so the reader's row says
  // nothing about its size. A reader at its end still gets a plain record, for the pass in which
  // DefaultReadRecord reports the end.
  if (OnReadRecord || !Reader || !Reader->Active() || Reader->Eof()) return Records->NewRecord();
  if (FDataToRecFields.empty()) buildFieldMap(Records->DataStruct(), Reader);
  // Null unless the reader is a TFDDataSet. FRowTextsValid then stays false and the values go
  // through Field->Value.
  if (!FPackedReader) return Records->NewRecord();
  std::size_t TextRoom = 0;
  TFields* ReaderFields = Reader->Fields();
  // Every entry is reset for each row, so a field whose stored value cannot be had below falls
  // back to its Value and does not keep the text of the row before.
  FRowTexts.assign(FReaderTextFields.size(), NoRowText);
  // The whole row in one pass where the reader has it so, else field by field.
  const bool WholeRow = FPackedReader->GetRowRawValues(FRowValues);
  for (std::size_t I = 0; I < FReaderTextFields.size(); ++I) {
    // Set only for fields that buildFieldMap matched, so the reader index used below cannot be -1.
    if (!FReaderTextFields[I]) continue;
    TFDValueRef Stored;
    if (!StoredValueEh(ReaderFields->Fields(FDataToRecFields[I]), WholeRow ? &FRowValues : nullptr, Stored)) continue;
    FRowTexts[I] = Stored;
    if (Stored.Kind == TFDValueKind::Text) TextRoom += TRecDataValues::Utf8TextRoom(Stored.Size);
  }
  // A handler assigning values may move the reader to another row.
  FRowTextsValid = !OnAssignFieldValue;
  return Records->NewRecord(TextRoom);
}

void TDataDriverEh::DefaultReadRecord(TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec, bool& ProviderEOF) {
  TDataSet* Reader = FReaderDataSet;
  // No reader and a closed reader count as the end too. The record is then left unfilled and
  // ReadData frees it.
  ProviderEOF = !Reader || !Reader->Active() || Reader->Eof();
  if (ProviderEOF) return;
  for (Integer I = 0; I < MemRec->DataStruct()->Count(); ++I)
    AssignFieldValue(MemTableData, MemRec, I, dvvValueEh, Reader);
  // The reader moves only after all fields are assigned, as they read its current row. It thus
  // stands on the row that newReadRecord measures in the next pass.
  Reader->Next();
}

void TDataDriverEh::AssignFieldValue(TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec,
                                     Integer DataFieldIndex, TDataValueVersionEh DataValueVersion,
                                     TDataSet* ReaderDataSet) {
  if (OnAssignFieldValue)
    OnAssignFieldValue(this, MemTableData, MemRec, DataFieldIndex, DataValueVersion, ReaderDataSet);
  else
    DefaultAssignFieldValue(MemTableData, MemRec, DataFieldIndex, DataValueVersion, ReaderDataSet);
}

void TDataDriverEh::buildFieldMap(TMTDataStructEh* Struct, TDataSet* ReaderDataSet) {
  TFields* ReaderFields = ReaderDataSet->Fields();
  FPackedReader = dynamic_cast<TFDDataSet*>(ReaderDataSet);
  // Indexed by data field, with -1 where the reader has no field of that name. For data fields ID,
  // NAME, NOTE and reader fields name, id the map is 1, 0, -1, as the comparison ignores case. If
  // the reader has a name twice, the first one counts.
  FDataToRecFields.assign(size_t(Struct->Count()), -1);
  FReaderTextFields.assign(size_t(Struct->Count()), false);
  for (Integer I = 0; I < Struct->Count(); ++I) {
    const String Name = Struct->GetDataField(I)->FieldName();
    for (Integer J = 0; J < ReaderFields->Count(); ++J)
      if (AnsiSameText(ReaderFields->Fields(J)->FieldName(), Name)) {
        FDataToRecFields[size_t(I)] = J;
        FReaderTextFields[size_t(I)] = FPackedReader && IsPlainTextFieldEh(ReaderFields->Fields(J));
        break;
      }
  }
}

void TDataDriverEh::DefaultAssignFieldValue(TMemTableDataEh*, TMemoryRecordEh* MemRec, Integer DataFieldIndex,
                                            TDataValueVersionEh DataValueVersion, TDataSet* ReaderDataSet) {
  // Empty when a refresh has just cleared it, or when newReadRecord built none because a handler
  // reads the records.
  if (FDataToRecFields.empty()) buildFieldMap(MemRec->DataStruct(), ReaderDataSet);
  if (DataFieldIndex < 0 || size_t(DataFieldIndex) >= FDataToRecFields.size()) return;
  const Integer ReaderIndex = FDataToRecFields[size_t(DataFieldIndex)];
  // A data field without a counterpart keeps the value the record has. The upper bound covers a
  // reader that has fewer fields now than when the map was built.
  if (ReaderIndex < 0 || ReaderIndex >= ReaderDataSet->Fields()->Count()) return;
  TField* Field = ReaderDataSet->Fields()->Fields(ReaderIndex);
  if (FReaderTextFields[size_t(DataFieldIndex)] && assignStoredText(MemRec, DataFieldIndex, DataValueVersion, Field))
    return;
  MemRec->SetDataValue(DataFieldIndex, DataValueVersion, Field->Value());
}

bool TDataDriverEh::assignStoredText(TMemoryRecordEh* MemRec, Integer DataFieldIndex,
                                     TDataValueVersionEh DataValueVersion, TField* Field) {
  // The dataset passed in can be another than the one the map was built from; the raw access below
  // works only on fields of FPackedReader.
  if (Field->DataSet() != FPackedReader) return false;
  TFDValueRef Stored = FRowTextsValid ? FRowTexts[size_t(DataFieldIndex)] : NoRowText;
  // Outside a row prepared by newReadRecord, as in a refresh, the stored value is fetched for this
  // field alone. False makes the caller use the field's Value.
  if (!FRowTextsValid && !FPackedReader->GetFieldRawValue(Field, Stored)) return false;
  return AssignStoredTextEh(MemRec, DataFieldIndex, DataValueVersion, Stored);
}

// ---------------------------------------------------------------------------
// refreshing

void TDataDriverEh::RefreshRecord(TMemoryRecordEh* MemRecord) {
  // A record that is in no list is passed on with null table data, which a handler has to expect.
  if (OnRefreshRecord)
    OnRefreshRecord(this, MemRecord->RecordsList() ? MemRecord->RecordsList()->MemTableData() : nullptr, MemRecord);
  else
    DefaultRefreshRecord(MemRecord);
}

void TDataDriverEh::DefaultRefreshRecord(TMemoryRecordEh* MemRecord) {
  if (!FProviderDataSet) return;
  if (FKeyFields.isEmpty()) throw Exception(QString::fromLatin1(SKeyFieldsRequired));
  TDataSet* Provider = FProviderDataSet;
  const TBookmark Saved = Provider->GetBookmark();
  // The cursor goes back on every way out, also when the key is not found, so that a read in
  // progress over the same provider continues at its row.
  const TScopeExit Restore([Provider, &Saved] {
    if (!Saved.isEmpty() && Provider->BookmarkValid(Saved)) Provider->GotoBookmark(Saved);
  });
  // The provider still holds the key from before the edit: if a record's key was changed from 5 to
  // 7 and not yet applied, the row must be sought by 5.
  const TDataValueVersionEh KeyVersion =
      MemRecord->UpdateStatus() == usModified ? dvvOldValueEh : dvvValueEh;
  const Variant KeyValues = MemRecord->GetDataValues(FKeyFields, KeyVersion);
  if (!Provider->Locate(FKeyFields, KeyValues, {})) throw Exception(QString::fromLatin1(SKeyNotFound));
  TMemTableDataEh* Data = MemRecord->RecordsList() ? MemRecord->RecordsList()->MemTableData() : nullptr;
  // The map may describe another reader. It is emptied again after the loop, so that reading does
  // not go on with the provider's field positions.
  FDataToRecFields.clear();
  for (Integer I = 0; I < MemRecord->DataStruct()->Count(); ++I)
    AssignFieldValue(Data, MemRecord, I, dvvRefreshValue, Provider);
  FDataToRecFields.clear();
}

// ---------------------------------------------------------------------------
// resolving changes

Integer TDataDriverEh::ApplyUpdates(TMemTableDataEh* MemTableData) {
  TRecordsListEh* Records = MemTableData->RecordsList();
  const TObjectListEh& Delta = Records->DeltaList();
  const Integer Count = Delta.Count();
  Integer Resolved = 0;
  // Delta is the live list, and handlers may change it during the loop. Entries added meanwhile
  // are not visited, and the second test stops the loop if the list has become shorter.
  for (Integer I = 0; I < Count && I < Delta.Count(); ++I) {
    auto* Rec = static_cast<TMemoryRecordEh*>(Delta.Items(I));
    if (!Rec) continue;
    TUpdateErrorActionEh Action = ueaBreakRaiseEh;
    for (;;) {
      // Set anew for each attempt, so a handler that asked for a retry and then leaves Action
      // alone gets the error raised the second time.
      Action = ueaBreakRaiseEh;
      try {
        UpdateRecord(MemTableData, Rec);
        // Counts the calls that did not raise, including those where DefaultUpdateRecord had
        // nothing to write.
        ++Resolved;
        break;
      } catch (EDatabaseError& E) {
        if (OnUpdateError)
          OnUpdateError(this, MemTableData, Rec, Action);
        else
          DefaultUpdateError(MemTableData, Rec, Action);
        // Leaves the whole pass: the records after this one are not tried and CleanupChangedRecs
        // is not reached.
        if (Action == ueaBreakRaiseEh) throw;
        // The caught exception ends with this handler, so the record is given a copy holding the
        // message and the help context.
        auto Kept = std::make_unique<EDatabaseError>(E.Message);
        Kept->HelpContext = E.HelpContext;
        Rec->SetUpdateError(new TUpdateErrorEh(std::move(Kept)));
        if (Action != ueaRetryEh) break;
      }
    }
    if (Action == ueaBreakAbortEh) break;
    // After a success Action is still ueaBreakRaiseEh, which passes both tests, so the record is
    // merged. A skipped record keeps its changes for a later ApplyUpdates; an aborted one does
    // too, as the loop ends before this line.
    if (Action != ueaCountinueSkip) Rec->MergeChanges();
  }
  Records->CleanupChangedRecs();
  return Resolved;
}

void TDataDriverEh::UpdateRecord(TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec) {
  if (OnUpdateRecord)
    OnUpdateRecord(this, MemTableData, MemRec);
  else
    DefaultUpdateRecord(MemTableData, MemRec);
}

void TDataDriverEh::DefaultUpdateError(TMemTableDataEh*, TMemoryRecordEh*, TUpdateErrorActionEh& Action) {
  Action = ueaBreakRaiseEh;
}

String TDataDriverEh::resolutionKeyFields() {
  if (!FKeyFields.isEmpty()) return FKeyFields;
  // Without KeyFields a record is located by all provider fields of keyable types together: ID,
  // NAME and a blob PHOTO give "ID;NAME". The provider must be set, which DefaultUpdateRecord has
  // checked.
  QStringList Names;
  TFields* Fields = FProviderDataSet->Fields();
  for (Integer I = 0; I < Fields->Count(); ++I)
    if (isKeyableType(Fields->Fields(I)->DataType())) Names << Fields->Fields(I)->FieldName();
  return Names.join(QLatin1Char(';'));
}

Integer TDataDriverEh::DefaultUpdateRecord(TMemTableDataEh*, TMemoryRecordEh* MemRec) {
  // Answers 0 when nothing was written and 1 otherwise. UpdateRecord ignores the answer, so
  // ApplyUpdates merges the record in both cases.
  if (!FResolveToDataSet || !FProviderDataSet) return 0;
  TDataSet* Provider = FProviderDataSet;
  TBookmark Saved = Provider->GetBookmark();
  const TScopeExit Restore([Provider, &Saved] {
    if (!Saved.isEmpty() && Provider->BookmarkValid(Saved)) Provider->GotoBookmark(Saved);
  });
  const String KeyNames = resolutionKeyFields();
  const TUpdateStatus Status = MemRec->UpdateStatus();
  if (Status == usModified || Status == usDeleted) {
    // The row is sought by the record's oldest values, since its present ones may include a
    // changed key that the provider has not seen.
    const bool Found = Provider->Locate(KeyNames, MemRec->GetDataValues(KeyNames, dvvOldestValue), {});
    if (!Found) {
      // A delete whose record is already gone has nothing left to do; a
      // lost modification must reach OnUpdateError instead of vanishing.
      if (Status == usDeleted) return 0;
      DatabaseError(QString::fromLatin1(DBConsts::SRecordNotFound), Provider);
    }
    // If the provider stood on the very row about to be deleted, there is no place to return to.
    // Restore holds Saved by reference, so it sees the emptied bookmark and leaves the cursor
    // alone.
    if (Status == usDeleted && !Saved.isEmpty() && Provider->CompareBookmarks(Provider->GetBookmark(), Saved) == 0)
      Saved = TBookmark();
  }
  resolveToProvider(MemRec, KeyNames);
  return 1;
}

void TDataDriverEh::resolveToProvider(TMemoryRecordEh* MemRec, const String&) {
  TDataSet* Provider = FProviderDataSet;
  const TUpdateStatus Status = MemRec->UpdateStatus();
  if (Status == usDeleted) {
    // Deletes the provider's current row, so the caller must have located the record before.
    Provider->Delete();
    return;
  }
  if (Status == usModified)
    Provider->Edit();
  else
    Provider->Insert();
  TMTDataStructEh* Struct = MemRec->DataStruct();
  try {
    // A value the provider already holds is left alone, so that the
    // provider writes only the columns that changed.
    for (Integer I = 0; I < Struct->Count(); ++I) {
      TField* Field = Provider->FindField(Struct->GetDataField(I)->FieldName());
      // Data fields that the provider lacks or does not let be written are passed over without an
      // error.
      if (!Field || Field->ReadOnly()) continue;
      const Variant Value = MemRec->GetDataValue(I, dvvValueEh);
      if (!VariantsEqualEh(Field->Value(), Value)) Field->SetValue(Value);
    }
    Provider->Post();
  } catch (...) {
    // A provider left in edit or insert state would fail every later record.
    if (Provider->State() == dsEdit || Provider->State() == dsInsert) Provider->Cancel();
    // The error goes on to ApplyUpdates, where OnUpdateError decides about it; the record itself
    // has not been touched yet.
    throw;
  }
  // Values the provider or the server set on posting come back.
  MemRec->Edit();
  // Read-only fields are taken back as well, unlike in the loop above, so a number the server
  // assigned on insert reaches the record.
  for (Integer I = 0; I < Struct->Count(); ++I)
    if (TField* Field = Provider->FindField(Struct->GetDataField(I)->FieldName()))
      MemRec->SetDataValue(I, dvvValueEh, Field->Value());
  MemRec->Post();
}
