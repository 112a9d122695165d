// The memory table's core: construction, opening and closing, the record
// buffers, editing, the records-view update bracket and streaming.
#include "gridlib/memtable/memtable.h"

#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/datasetexprparser.h"
#include "gridlib/memtable/masterdatalink.h"
#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/memorytreelist.h"
#include "gridlib/memtable/memtabletreelist.h"
#include "gridlib/memtable/mtaggregates.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordsview.h"
#include "gridlib/memtable/sortedvarlist.h"
#include "gridlib/memtable/refobjectfield.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/indexdefs.h"
#include "platform/db/params.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"

#include <QStringList>

#include <cassert>
#include <cstring>

namespace {

inline constexpr int MemTableBookmarkSize = sizeof(TBookmarkDataEh);
inline constexpr const char* SNoData = "MemTable doesn't have data.";
inline constexpr const char* SNoFieldsDefined = "No fields defined. Cannot create dataset.";
inline constexpr const char* SNoDataFound = "No data found";
inline constexpr const char* SNoRecords = "There are no records.";

// An fkInternalCalc field gives false here: InitFieldDefsFromFields gives it a definition, as it
// does a data field, so its value has a column in the record.
bool isCalcOrLookup(TField* Field) {
  return Field->FieldKind() == fkCalculated || Field->FieldKind() == fkLookup;
}

// While it lives (when Active), a flat view ignores the records a fetch of
// every remaining driver record adds: the table refreshes the view after
// the fetch, which takes them all in one pass, instead of placing each in
// the view as it comes and then building the view again.  A tree keeps
// placing each record, which checks it for a reference loop.
class TWholeFetchBracket {
public:
  // The choice is made once and kept in FView. An inactive bracket and a tree view both leave it
  // null, which turns the destructor into a no-op too, so the disable and enable calls stay
  // paired.
  TWholeFetchBracket(TRecordsViewEh* View, bool Active)
      : FView(Active && !View->ViewAsTreeList() ? View : nullptr) {
    if (FView) FView->InstantDisableFilter();
  }
  // Also runs when the fetch raises; otherwise the view would stay with its filter disabled and go
  // on ignoring added records.
  ~TWholeFetchBracket() {
    if (FView) FView->InstantEnableFilter();
  }
  // A copy would enable the filter a second time for a single disable.
  TWholeFetchBracket(const TWholeFetchBracket&) = delete;
  TWholeFetchBracket& operator=(const TWholeFetchBracket&) = delete;

private:
  TRecordsViewEh* FView;
};

}  // namespace

// A type that is not listed counts as supported. InitFieldDefsFromFields raises an error for a
// field whose type gives false here.
bool IsMemTableFieldTypeEh(TFieldType Type) {
  switch (Type) {
    case ftCursor:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftObject:
      return false;
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// TMTRecBuf

Variant TMTRecBuf::GetValue(TField* Field) {
  // FieldNo counts from 1 and the record's values from 0, so FieldNo 3 reads value 2. While
  // UseMemRec is set the row is read straight from the record and Values holds no copy of its data
  // fields.
  if (UseMemRec && MemRec && Field->FieldNo() > 0) return MemRec->GetDataValue(Field->FieldNo() - 1, dvvValueEh);
  const auto Index = size_t(Field->Index());
  // The view item's lookup buffer may still be shorter than the field list. An index beyond it
  // falls through to Values, and one beyond that gives Null.
  if (UseMemRec && RecView && isCalcOrLookup(Field) && Index < RecView->LookupBuffer().size())
    return RecView->LookupBuffer()[Index];
  return Index < Values.size() ? Values[Index] : Null();
}

Variant TMTRecBuf::GetOldValue(TField* Field) {
  // A record with empty OldData has no separate old values, so its current value is also the old
  // one. In dsOldValue the buffer arrives here attached to its record, because GetActiveRecBuf has
  // just filled it through RecToRecBuf.
  if (UseMemRec && MemRec && Field->FieldNo() > 0)
    return MemRec->OldData().empty() ? GetValue(Field) : MemRec->GetDataValue(Field->FieldNo() - 1, dvvOldValueEh);
  const auto Index = size_t(Field->Index());
  return Index < Values.size() ? Values[Index] : Null();
}

void TMTRecBuf::SetValue(TField* Field, const Variant& Value) {
  const auto Index = size_t(Field->Index());
  // Values may be shorter than the field index. The gap is filled with Null, which is also what
  // GetValue returns for an index out of range.
  if (Index >= Values.size()) Values.resize(Index + 1, Null());
  // Writing a calculated or lookup value leaves the buffer attached. If it detached the row,
  // merely calculating the fields of a browsed row would freeze a copy of its data.
  if (UseMemRec && isCalcOrLookup(Field)) {
    if (RecView) {
      // The view item's buffer grows just far enough: with 3 entries, a write at index 4 makes it
      // 5 long.
      if (Index >= RecView->LookupBuffer().size()) RecView->SetLookupBufferLength(Integer(Index) + 1);
      RecView->LookupBuffer()[Index] = Value;
    }
    // With RecView null, as RecToRecBuf leaves it while calling GetCalcFields, this is the one
    // place the value is kept.
    Values[Index] = Value;
    return;
  }
  if (UseMemRec) {
    // The first write detaches the row: from now on it shows its own values
    // until it is posted or cancelled.
    if (MemRec && DataSet) {
      // All data fields are copied, not just the one being written: once UseMemRec is off,
      // GetValue reads Values alone, and the untouched fields would show Null or leftovers.
      // RecBufToRec would then post those into the record.
      TFields* Fields = DataSet->Fields();
      for (Integer I = 0; I < Fields->Count(); ++I) {
        TField* F = Fields->Fields(I);
        // Fields without a data column are skipped. Their values cannot come from the record, and
        // whatever Values already holds for them stays.
        if (F->FieldNo() <= 0) continue;
        const auto FI = size_t(F->Index());
        if (FI >= Values.size()) Values.resize(FI + 1, Null());
        Values[FI] = MemRec->GetDataValue(F->FieldNo() - 1, dvvValueEh);
      }
    }
    UseMemRec = false;
  }
  Values[Index] = Value;
}

// Clear runs whether or not the size changed, so entries added by the resize and entries left from
// an earlier use both end up Null.
void TMTRecBuf::SetLength(Integer Len) {
  if (ValueCount() != Len) Values.resize(size_t(Len));
  Clear();
}

void TMTRecBuf::Clear() {
  // Every instant read clears its buffer, whose values are mostly Null still.
  for (Variant& V : Values)
    if (!VarIsNull(V)) V = Null();
}

// ---------------------------------------------------------------------------
// construction and destruction

TCustomMemTableEh::TCustomMemTableEh(TComponent* AOwner) : TDataSet(AOwner) {
  // The container is created and named before the view that is connected to it.
  // findMemTableDataAncestor matches this exact name when a stream refers to the container.
  FInternMemTableData = CreateMemTableData();
  FInternMemTableData->SetName(QStringLiteral("MemTableData"));
  FRecordsView = new TRecordsViewEh(this);
  FRecordsView->OnFilterRecord = TRecordsViewFilterEventEh(this, &TCustomMemTableEh::RecordsViewFilterRecord);
  FRecordsView->OnParseOrderByStr = TParseOrderByStrEventEh(
      [this](const String& OrderByStr) -> TObject* { return ParseSortByFields(OrderByStr); });
  FRecordsView->OnCompareRecords = TCompareRecords(this, &TCustomMemTableEh::CompareRecords);
  FRecordsView->OnCompareTreeNode = TCompareNodesEh(this, &TCustomMemTableEh::CompareTreeNodes);
  FRecordsView->OnGetPrefilteredList =
      TGetPrefilteredListEventEh(this, &TCustomMemTableEh::RecordsViewGetPrefilteredList);
  FRecordsView->OnViewDataEvent =
      TRecordsListNotificatorDataEventEh(this, &TCustomMemTableEh::RecordsViewDataEvent);
  FRecordsView->OnViewRecordMovedEvent =
      TRecordsListRecordMovedEventEh(this, &TCustomMemTableEh::RecordsViewRecordMoved);
  // The container is connected after the filter, compare and notification handlers are in place,
  // so events raised by the connection already reach the table.
  FRecordsView->SetMemTableData(FInternMemTableData);
  FRecordsView->OnFetchRecords = TRecordsListFetchRecordsEventEh(this, &TCustomMemTableEh::FetchDriverRecords);
  FRecordsView->MemoryTreeList()->OnExpandedChanging =
      TTreeNodeNotifyResultEvent(this, &TCustomMemTableEh::TreeListExpandedChanging);
  FRecordsView->MemoryTreeList()->OnExpandedChanged =
      TTreeNodeNotifyEvent(this, &TCustomMemTableEh::TreeListExpandedChanged);
  FRecordsView->OnStructChanged =
      TRecordsListApplyUpdatesEventEh(this, &TCustomMemTableEh::RecordsViewStructChanged);
  FRecordsView->OnCalcLookupBuffer =
      TRecordsListCalcLookupBufferEventEh(this, &TCustomMemTableEh::RecordsViewCalcLookupBuffer);
  FMasterDataLink = new TMasterDataLinkEh(this);
  FMasterDataLink->OnMasterChange = TNotifyEvent(this, &TCustomMemTableEh::MasterChanged);
  FMasterValList = new TSortedVarlistEh;
  FDetailFieldList = new TFieldListEh;
  FParams = new TParams(this);
  FFilterExpr = new TDataSetExprParserEh(this, dsptFilterEh);
  FTreeList = new TMemTableTreeListEh(this);
  createViewParts();
}

void TCustomMemTableEh::BeforeDestruction() {
  Destroying();
  // Closing comes before the driver is detached, because InternalClose still has to tell the
  // driver that its consumer has closed.
  Close();
  SetDataDriver(nullptr);
  FreeAndNil(FFilterExpr);
  FreeAndNil(FParams);
  FreeAndNil(FDetailFieldList);
  // ClearRecords empties whichever container the view is connected to. With an external one that
  // would wipe records this table does not own.
  if (!FExternalMemData) ClearRecords();
  destroyViewParts();
  // The view and the container outlive the engine's own teardown (fields,
  // links, owned components), whose events may still reach the table.
  RemoveComponent(FInternMemTableData);
  TDataSet::BeforeDestruction();
  FreeAndNil(FRecordsView);
  FreeAndNil(FMasterDataLink);
  FreeAndNil(FMasterValList);
  FreeAndNil(FTreeList);
  FreeAndNil(FInternMemTableData);
  FreeAndNil(FIndexDefs);
  FRecordCache.Clear();
  FEventReceivers.Clear();
}

TCustomMemTableEh::~TCustomMemTableEh() = default;

TMemTableDataEh* TCustomMemTableEh::CreateMemTableData() { return new TMemTableDataEh(this); }

// ---------------------------------------------------------------------------
// component

void TCustomMemTableEh::Loaded() {
  // The flag covers just the inherited Loaded, and the scope exit resets it even when that raises.
  // The tree is activated afterwards, with the flag already off.
  FInLoaded = true;
  {
    const TScopeExit Leave([this] { FInLoaded = false; });
    TDataSet::Loaded();
  }
  // The tree needs the fields the streamed key names refer to.
  if (FTreeList->LoadingActive()) FTreeList->SetActive(true);
}

void TCustomMemTableEh::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  // Insertions are ignored. The tests below are not chained with else, since one component may
  // fill several of these roles and each reference to it must be dropped before it is gone.
  if (Operation != opRemove) return;
  if (AComponent == FExternalMemData) SetExternalMemData(nullptr);
  if (AComponent == FDataSetReader) FDataSetReader = nullptr;
  if (AComponent == FDataDriver) SetDataDriver(nullptr);
  FEventReceivers.Remove(AComponent);
}

void TCustomMemTableEh::ReadState(TReader* Reader) {
  const TCreateComponentEvent OldCreate = Reader->OnCreateComponent;
  const TAncestorNotFoundEvent OldAncestorNotFound = Reader->OnAncestorNotFound;
  // The reader goes on to serve other components of the same stream, so its own handlers are put
  // back even if reading raises.
  const TScopeExit Restore([&] {
    Reader->OnCreateComponent = OldCreate;
    Reader->OnAncestorNotFound = OldAncestorNotFound;
  });
  Reader->OnCreateComponent = TCreateComponentEvent(this, &TCustomMemTableEh::readMemTableDataComponent);
  Reader->OnAncestorNotFound = TAncestorNotFoundEvent(this, &TCustomMemTableEh::findMemTableDataAncestor);
  TDataSet::ReadState(Reader);
}

void TCustomMemTableEh::readMemTableDataComponent(TReader*, TClass ComponentClass, TComponent*& Component) {
  // Hands the reader the container the constructor made, so the streamed one is read into it
  // instead of becoming a second container. For other classes Component is left as it came.
  if (ComponentClass->InheritsFrom(TMemTableDataEh::StaticClass())) Component = FInternMemTableData;
}

void TCustomMemTableEh::findMemTableDataAncestor(TReader*, const String& ComponentName, TClass,
                                                 TComponent*& Component) {
  // The counterpart for a stream that builds on an ancestor: the container is found by the name
  // the constructor gave it.
  if (ComponentName == QStringLiteral("MemTableData")) Component = FInternMemTableData;
}

void TCustomMemTableEh::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TDataSet::GetChildren(Proc, Root);
  // With neither a driver nor external data, nothing else could bring the contents back, so
  // structure and records are both streamed. An empty structure is not worth a child.
  if (!FDataDriver && !FExternalMemData && FInternMemTableData->DataStruct()->Count() > 0) {
    FInternMemTableData->SetStoreStructInStream(true);
    FInternMemTableData->SetStoreRecordsInStream(true);
    Proc(FInternMemTableData);
  } else if (FDataDriver && !FExternalMemData && FOptions.Contains(mtoPersistentStructEh)) {
    // The driver will supply the records again, so the structure alone is streamed.
    FInternMemTableData->SetStoreStructInStream(true);
    FInternMemTableData->SetStoreRecordsInStream(false);
    Proc(FInternMemTableData);
  } else {
    // The container is not offered as a child here. Both flags are still set, so a structure-only
    // setting from an earlier call does not linger.
    FInternMemTableData->SetStoreStructInStream(true);
    FInternMemTableData->SetStoreRecordsInStream(true);
  }
}

// ---------------------------------------------------------------------------
// provider support

String TCustomMemTableEh::PSGetKeyFields() { return TDataSet::PSGetKeyFields(); }

TIndexDefs* TCustomMemTableEh::PSGetIndexDefs(TIndexOptions IndexTypes) {
  // The list has no owner; the caller receives it and must free it.
  auto* Result = new TIndexDefs(nullptr);
  TIndexDefs* Defs = IndexDefs();
  for (Integer I = 0; I < Defs->Count(); ++I) {
    TIndexDef* Def = Defs->Items(I);
    // An empty request selects all definitions. Otherwise one shared option is enough: asked for
    // ixUnique and ixPrimary, a definition with just ixUnique is taken, and one without options is
    // not.
    if (IndexTypes.Empty() || !(Def->Options() * IndexTypes).Empty())
      Result->AddIndexDef()->Assign(Def);
  }
  return Result;
}

// ---------------------------------------------------------------------------
// fields

void TCustomMemTableEh::BindFields(bool Binding) { TDataSet::BindFields(Binding); }

void TCustomMemTableEh::CreateFields() {
  TFieldDefs* Defs = FieldDefs();
  for (Integer I = 0; I < Defs->Count(); ++I) {
    TFieldDef* Def = Defs->Items(I);
    switch (Def->DataType()) {
      // These structured types get no field; their definitions are simply passed over.
      case ftADT:
      case ftArray:
      case ftReference:
      case ftDataSet:
        continue;
      default:
        break;
    }
    if (Def->Attributes().Contains(faHiddenCol) && !Defs->HiddenFields()) continue;
    TField* Field = Def->CreateField(this);
    // Properties kept in the container's structure are carried over to the new field. A field the
    // structure does not know keeps those from its definition.
    if (TMTDataFieldEh* DataField = FRecordsView->MemTableData()->DataStruct()->FindField(Field->FieldName()))
      DataField->AssignPropsTo(Field);
  }
  // The key names are separated by semicolons and matched trimmed and without regard to case, so
  // "ID; Line" marks the fields Id and LINE. The flag is added to those the field already has.
  const QStringList KeyFields = PSGetKeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const String& Name : KeyFields)
    for (Integer I = 0; I < Fields()->Count(); ++I) {
      TField* Field = Fields()->Fields(I);
      if (Field->FieldName().compare(Name.trimmed(), Qt::CaseInsensitive) != 0) continue;
      TProviderFlags Flags = Field->ProviderFlags();
      Flags.Include(pfInKey);
      Field->SetProviderFlags(Flags);
    }
}

void TCustomMemTableEh::DefChanged(TObject* Sender) {
  TDataSet::DefChanged(Sender);
  // A change to the definitions turns StoreDefs on, the condition under which DescribeProperties
  // lets FieldDefs and IndexDefs be streamed.
  FStoreDefs = true;
}

void TCustomMemTableEh::InitFieldDefs() { TDataSet::InitFieldDefs(); }

void TCustomMemTableEh::InternalInitFieldDefs() {
  // The container's structure is the source of the field definitions, so it must be complete
  // before InternalOpen updates them.
  FRecordsView->MemTableData()->DataStruct()->BuildFieldDefsFromStruct(FieldDefs());
}

void TCustomMemTableEh::InitFieldDefsFromFields() {
  // Existing definitions win over the fields. CreateDataSet therefore clears them first when there
  // are fields to build from.
  if (FieldDefs()->Count() != 0) return;
  FAutoIncrementFieldName.clear();
  for (Integer I = 0; I < Fields()->Count(); ++I) {
    TField* Field = Fields()->Fields(I);
    if (Field->FieldKind() != fkData && Field->FieldKind() != fkInternalCalc) continue;
    // All fields are checked in this first pass, before any definition is added, so an unsupported
    // type leaves FieldDefs empty rather than half filled.
    if (!IsMemTableFieldTypeEh(Field->DataType()))
      DatabaseErrorFmt(DBConsts::SUnknownFieldType, {Field->DisplayName()}, this);
    // If several fields generate their value, the last one's name is kept. CreateDataSet later
    // marks that structure field as auto-increment.
    if (Field->AutoGenerateValue() == arAutoInc) FAutoIncrementFieldName = Field->FieldName();
  }
  if (FieldDefs()->Count() != 0) return;
  for (Integer I = 0; I < Fields()->Count(); ++I) {
    TField* Field = Fields()->Fields(I);
    if (Field->FieldKind() != fkData && Field->FieldKind() != fkInternalCalc) continue;
    TFieldDef* Def = FieldDefs()->AddFieldDef();
    Def->SetName(Field->FieldName());
    Def->SetDataType(Field->DataType());
    Def->SetSize(Field->Size());
    Def->SetInternalCalcField(Field->FieldKind() == fkInternalCalc);
    TFieldAttributes Attributes;
    if (Field->Required()) Attributes.Include(faRequired);
    if (Field->ReadOnly()) Attributes.Include(faReadonly);
    Def->SetAttributes(Attributes);
    // Size alone does not describe the two BCD field classes; their precision has to be copied as
    // well.
    if (auto* BCDField = dynamic_cast<TBCDField*>(Field)) Def->SetPrecision(BCDField->Precision());
    if (auto* FMTField = dynamic_cast<TFMTBCDField*>(Field)) Def->SetPrecision(FMTField->Precision());
  }
}

// ---------------------------------------------------------------------------
// opening and closing

void TCustomMemTableEh::SetActive(bool Value) {
  if (Value == Active()) return;
  TDataSet::SetActive(Value);
}

// Prepares the structure and indexes, lets the inherited open build the window (which fetches
// through GetRecord), then refreshes the view and resyncs. An info query skips everything except
// the inherited call.
void TCustomMemTableEh::OpenCursor(bool InfoQuery) {
  if (!InfoQuery) {
    TMemTableDataEh* Data = FRecordsView->MemTableData();
    if (FDataDriver) {
      // The master's values have to reach the driver before its reader is taken, or the reader
      // could still serve the previous master record.
      if (MasterSource() && providerSide()) SetDriverParamsFromMaster();
      takeDriverReader();
      // The structure comes from the first source that applies: the persistent one, of which just
      // the records are reset, then the table's own fields, then the driver.
      if (FOptions.Contains(mtoPersistentStructEh))
        Data->ResetRecords();
      else if (Fields()->Count() > 0)
        Data->DataStruct()->BuildStructFromFields(Fields());
      else
        FDataDriver->BuildDataStruct(Data->DataStruct());
    } else if (Data->DataStruct()->Count() == 0) {
      // Without a driver nothing can supply a structure at open time, so the container must
      // already have one, for instance from CreateDataSet.
      DatabaseError(SNoData, this);
    }
    CreateIndexesFromDefs();
    FActive = true;
  }
  try {
    // Making the window reads every driver record.
    const bool WholeFetch = !InfoQuery && FDataDriver && FFetchAllOnOpen;
    // Locals are destroyed in reverse order: the bulk append ends first, then the view starts
    // taking records again. Both happen before RefreshFilteredView runs below.
    const TWholeFetchBracket Fetching(FRecordsView, WholeFetch);
    // A unique index checks the fetched keys once, after the fetch, rather
    // than searching its keys for each record; the open fails with the
    // violation the first duplicate would have raised.
    TMTIndexesEh* Indexes = FRecordsView->MemTableData()->RecordsList()->Indexes();
    if (WholeFetch) Indexes->BeginBulkAppend();
    // Ends the bulk append on failure too. A fetch that raises skips CheckBulkAppended, so its own
    // error is the one the caller sees.
    const TScopeExit EndBulk([Indexes, WholeFetch] {
      if (WholeFetch) Indexes->EndBulkAppend();
    });
    TDataSet::OpenCursor(InfoQuery);
    // Must run while the bulk append is still open, that is before EndBulk leaves its scope. A
    // violation raised here goes through the catch block like any other failed open.
    if (WholeFetch) Indexes->CheckBulkAppended();
  } catch (...) {
    // FActive was set above before the inherited open. An info query did not set it and so must
    // leave it as it is.
    if (!InfoQuery) FActive = false;
    throw;
  }
  if (InfoQuery) return;
  // The view takes in the fetched records here, in one pass, and the window is then read again
  // because its rows may have changed.
  RefreshFilteredView();
  Resync({});
}

void TCustomMemTableEh::InternalOpen() {
  SetBookmarkSize(MemTableBookmarkSize);
  // Marks the definitions as out of date so that Update really rebuilds them from the container's
  // structure through InternalInitFieldDefs.
  FieldDefs()->SetUpdated(false);
  FieldDefs()->Update();
  // Default fields are made from the definitions just updated, and must exist before they are
  // bound. The check for an empty field list follows, when both ways of getting fields have had
  // their turn.
  if (DefaultFields()) CreateFields();
  BindFields(/*Binding=*/true);
  if (Fields()->Count() == 0) DatabaseError(SNoFieldsDefined, this);
  FRecBufSize = -1;
  InternalFirst();
  UpdateDetailMode(/*Refresh=*/false);
  // The filter, the view's field information and the sort order refer to fields, so they are set
  // up after the binding.
  ParseFilterExpr();
  FRecordsView->UpdateFields();
  FRecordsView->Aggregates()->Reset();
  FRecordsView->SetSortOrder(FSortOrder);
  bool HasInternalCalc = false;
  for (Integer I = 0; I < Fields()->Count(); ++I)
    if (Fields()->Fields(I)->FieldKind() == fkInternalCalc) HasInternalCalc = true;
  TMemTableDataEh* Data = FRecordsView->MemTableData();
  // A table on an external container clears the calculation handler instead of installing its own,
  // as it does when no field is internally calculated.
  if (FExternalMemData || !HasInternalCalc) {
    Data->SetOnFieldCalculation(TMemoryRecordEventEh());
  } else {
    Data->SetOnFieldCalculation(TMemoryRecordEventEh(this, &TCustomMemTableEh::MemTableDataFieldCalculation));
    // Index keys may include internally calculated fields, so the indexes are updated once the
    // handler that calculates them is in place.
    Data->RecordsList()->Indexes()->UpdateIndexes();
  }
}

// Resets what belongs to one opening: master values, filter, aggregates, reader and calculation
// handler. The records are not cleared here; they stay in the container after closing.
void TCustomMemTableEh::InternalClose() {
  FMasterValList->Clear();
  FActive = false;
  ClearFilterExpr();
  FAutoInc = 1;
  FRecordsView->Aggregates()->Reset();
  if (FRecordsView->MemTableData()) FRecordsView->MemTableData()->SetOnFieldCalculation(TMemoryRecordEventEh());
  FDataSetReader = nullptr;
  if (FDataDriver) FDataDriver->ConsumerClosed(this);
}

void TCustomMemTableEh::UpdateIndexDefs() {
  // At design time a list that already has definitions is kept as it is. This call to IndexDefs()
  // also creates the list when needed, so FIndexDefs below is not null.
  if (IndexDefs()->Count() > 0 && ComponentState().Contains(csDesigning)) return;
  if (!Active() || FIndexDefs->Updated()) return;
  FieldDefs()->Update();
  FIndexDefs->Clear();
  FIndexDefs->SetUpdated(true);
}

void TCustomMemTableEh::CreateIndexesFromDefs() {
  // Tests the member, not IndexDefs(), which would create an empty list just to find nothing in
  // it.
  if (!FIndexDefs || FIndexDefs->Count() == 0) return;
  TMTIndexesEh* Indexes = FRecordsView->MemTableData()->RecordsList()->Indexes();
  for (Integer I = 0; I < FIndexDefs->Count(); ++I) {
    TIndexDef* Def = FIndexDefs->Items(I);
    // Opening again must not stack a second index on the same fields.
    if (TMTIndexEh* Existing = Indexes->GetIndexForFields(Def->Fields());
        Existing && Existing->Unique() == Def->Options().Contains(ixUnique))
      continue;
    TMTIndexEh* Index = Indexes->Add();
    Index->SetFields(Def->Fields());
    Index->SetUnique(Def->Options().Contains(ixUnique));
    Index->SetPrimary(Def->Options().Contains(ixPrimary));
  }
  // Activation waits until fields and options are set, and covers all of the container's indexes,
  // including those reused above and those that came from elsewhere.
  for (Integer I = 0; I < Indexes->Count(); ++I) Indexes->GetItem(I)->SetActive(true);
}

// ---------------------------------------------------------------------------
// record buffers

TMTRecBuf* TCustomMemTableEh::RecBuf(TRecordBuffer Buffer) const {
  // A handle is the cache position plus one: handle 1 is item 0. Zero is therefore free to stand
  // for no buffer, and callers must not pass it here.
  assert(Buffer > 0 && Buffer <= FRecordCache.Count() && "a handle of this table's record cache");
  return static_cast<TMTRecBuf*>(FRecordCache.Items(Integer(Buffer) - 1));
}

TRecordBuffer TCustomMemTableEh::AllocRecordBuffer() {
  // From the end: an instant read frees and takes its buffer there once a
  // row, behind the window's buffers.
  Integer Index = -1;
  for (Integer I = FRecordCache.Count() - 1; I >= 0; --I)
    if (!static_cast<TMTRecBuf*>(FRecordCache.Items(I))->InUse) {
      Index = I;
      break;
    }
  if (Index < 0) {
    auto* Buf = new TMTRecBuf;
    Buf->DataSet = this;
    Index = FRecordCache.Add(Buf);
  }
  TMTRecBuf* Buf = static_cast<TMTRecBuf*>(FRecordCache.Items(Index));
  Buf->InUse = true;
  Buf->RecordNumber = -2;
  // A reused buffer may have served a different field count or still hold values; it leaves here
  // with one Null per field.
  Buf->SetLength(Fields()->Count());
  return Index + 1;
}

void TCustomMemTableEh::FreeRecordBuffer(TRecordBuffer& Buffer) {
  if (Buffer == NoRecordBuffer) return;
  const Integer Index = Integer(Buffer) - 1;
  // Handles are positions, so just the last item can be removed without shifting the others. The
  // cache also keeps a small reserve: with 10 window buffers, the last of 13 is deleted (10 < 11),
  // but the last of 12 is kept for reuse (10 < 10 fails).
  if (Index == FRecordCache.Count() - 1 && BufferCount() < FRecordCache.Count() - 2) {
    FRecordCache.Delete(Index);
  } else {
    TMTRecBuf* Buf = RecBuf(Buffer);
    Buf->InUse = false;
    Buf->RecordNumber = -1;
    Buf->Clear();
    // A buffer waiting in the cache must not keep pointing at a record or view item that may be
    // freed in the meantime.
    Buf->RecView = nullptr;
    Buf->MemRec = nullptr;
    Buf->UseMemRec = false;
  }
  Buffer = NoRecordBuffer;
}

int TCustomMemTableEh::GetRecordSize() { return FRecBufSize; }

void TCustomMemTableEh::InternalInitRecord(TRecordBuffer Buffer) {
  TMTRecBuf* Buf = RecBuf(Buffer);
  // A new row has no record behind it: all values are Null and the buffer is detached, so reads
  // and writes use Values alone.
  Buf->SetLength(Fields()->Count());
  Buf->RecView = nullptr;
  Buf->MemRec = nullptr;
  Buf->UseMemRec = false;
}

void TCustomMemTableEh::InitRecord(TRecordBuffer Buffer) {
  TDataSet::InitRecord(Buffer);
  TMTRecBuf* Buf = RecBuf(Buffer);
  // Set after the inherited initialization. With bfInserted, GetActiveRecBuf finds no stored row
  // to take old or current values from.
  Buf->BookmarkData = TBookmarkDataEh();
  Buf->BookmarkFlag = bfInserted;
  Buf->RecordNumber = -1;
}

bool TCustomMemTableEh::GetCurrentRecord(TRecordBuffer) { return false; }

// Attaches the buffer to Rec without copying its values, so the row is read live from the record
// until SetValue detaches it.
void TCustomMemTableEh::RecToRecBuf(TMemoryRecordEh* Rec, TMTRecBuf* Buffer, Integer RowIndex) {
  Buffer->RecordNumber = RowIndex;
  Buffer->BookmarkFlag = bfCurrent;
  Buffer->MemRec = Rec;
  Buffer->RecView = nullptr;
  // A null record is allowed and gets serial 0. A negative row likewise gets -1 below, without
  // asking the view for an item.
  Buffer->BookmarkData.RecSerial = Rec ? Rec->Serial() : 0;
  Buffer->BookmarkData.RecViewIndex = RowIndex;
  Buffer->BookmarkData.InSortedListIndex =
      RowIndex < 0 ? -1 : FRecordsView->RecordView(RowIndex)->InSortedListIndex();
  // Has to precede the calculation, whose expressions read the row's data fields through this
  // buffer and would otherwise see leftover Values.
  Buffer->UseMemRec = true;
  GetCalcFields(Integer(FRecordCache.IndexOf(Buffer)) + 1);
}

// Copies the row, not the cache slot: InUse and DataSet keep the target's own settings. The record
// and view item are shared pointers to the same objects, not duplicates.
void TCustomMemTableEh::CopyRecBuf(TMTRecBuf* FromBuffer, TMTRecBuf* ToBuffer) {
  ToBuffer->BookmarkData = FromBuffer->BookmarkData;
  ToBuffer->BookmarkFlag = FromBuffer->BookmarkFlag;
  ToBuffer->RecordStatus = FromBuffer->RecordStatus;
  ToBuffer->RecordNumber = FromBuffer->RecordNumber;
  ToBuffer->NewTreeNodeExpanded = FromBuffer->NewTreeNodeExpanded;
  ToBuffer->NewTreeNodeHasChildren = FromBuffer->NewTreeNodeHasChildren;
  ToBuffer->RecView = FromBuffer->RecView;
  ToBuffer->MemRec = FromBuffer->MemRec;
  ToBuffer->Values = FromBuffer->Values;
  ToBuffer->UseMemRec = FromBuffer->UseMemRec;
}

void TCustomMemTableEh::RecBufToRec(TMTRecBuf* Buffer, TMemoryRecordEh* Rec) {
  // A filter handler is only meant to look at a row, so writing a record in that state is refused.
  if (State() == dsFilter) DatabaseError(DBConsts::SNotEditing, this);
  for (Integer I = 0; I < Fields()->Count(); ++I) {
    TField* Field = Fields()->Fields(I);
    // Fields without a data column are left out; calculated and lookup values stay in the buffers.
    // Numbering shifts by one as in GetValue.
    if (Field->FieldNo() > 0) Rec->SetDataValue(Field->FieldNo() - 1, dvvValueEh, Buffer->GetValue(Field));
  }
}

// FRecordPos is the cursor: -1 stands before the first row and ViewItemsCount after the last. A
// successful step leaves it on the row read, and the buffer is attached to that row's record.
TGetResult TCustomMemTableEh::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  TGetResult Result = grOK;
  switch (GetMode) {
    case gmCurrent:
      if (FRecordPos < 0 || FRecordPos >= FRecordsView->ViewItemsCount()) Result = grError;
      break;
    case gmNext:
      if (FRecordPos >= FRecordsView->ViewItemsCount() - 1) {
        // Fetched records change the view, which may ask for a resync while the engine is still
        // filling its window. The bracket turns such a request into a mark and does not resync at
        // its own end.
        BeginRecordsViewUpdate();
        const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/false); });
        FetchDriverRecords(FFetchAllOnOpen ? -1 : 1);
      }
      // Tested again because a fetch may bring nothing, or a record the filter hides. From row 4
      // of 5, a visible new record moves the cursor to 5; otherwise the cursor becomes 5, past the
      // end, with grEOF.
      if (FRecordPos < FRecordsView->ViewItemsCount() - 1) {
        ++FRecordPos;
      } else {
        FRecordPos = FRecordsView->ViewItemsCount();
        Result = grEOF;
      }
      break;
    case gmPrior:
      if (FRecordPos > 0) {
        // The view may have shrunk since the last read, so the position is first limited to its
        // size: from 9 with 6 rows left, the step back lands on 5, the last row.
        FRecordPos = std::min(FRecordPos, FRecordsView->ViewItemsCount()) - 1;
      } else {
        Result = grBOF;
        FRecordPos = -1;
        FInstantReadCurRowNum = 0;
      }
      break;
  }
  if (FRecordPos >= 0) FInstantReadCurRowNum = FRecordPos;
  if (Result == grOK) {
    if (GetMode == gmNext) prefetchRowsAhead(FRecordPos, /*DataIndex=*/-1);
    TMTRecBuf* Buf = RecBuf(Buffer);
    RecToRecBuf(FRecordsView->ViewRecord(FRecordPos), Buf, FRecordPos);
    // Set after RecToRecBuf, which clears RecView.
    Buf->RecView = FRecordsView->RecordView(FRecordPos);
  } else if (Result == grError && DoCheck) {
    // An error is raised just for a current row that does not exist and when the caller wants the
    // check; reaching either end is an ordinary result.
    DatabaseError(SNoDataFound, this);
  }
  return Result;
}

Integer TCustomMemTableEh::instantReadTopBuffer() const {
  return FInstantBuffers.empty() ? Integer(NoRecordBuffer) : Integer(FInstantBuffers.back());
}

// Chooses the buffer that field access uses in the present state. Instant reading takes precedence
// unless it is ignored. False means there is no row to read, and RecBuf is then null.
bool TCustomMemTableEh::GetActiveRecBuf(TMTRecBuf*& RecBuf, bool IgnoreInstantRead) {
  TRecordBuffer Buffer = NoRecordBuffer;
  if (FInstantReadMode && !IgnoreInstantRead) {
    Buffer = instantReadTopBuffer();
  } else {
    switch (State()) {
      case dsBrowse:
      case dsBlockRead:
        // In an empty dataset no buffered row corresponds to the active one, so there is no buffer
        // to return.
        if (ActiveRecord() < BufferedRecordCount()) Buffer = ActiveBuffer();
        break;
      case dsEdit:
      case dsInsert:
      case dsNewValue:
        Buffer = ActiveBuffer();
        break;
      case dsCalcFields:
        Buffer = CalcBuffer();
        break;
      case dsFilter:
        Buffer = TempBuffer();
        break;
      case dsOldValue:
      case dsCurValue: {
        // Brings FRecordPos to the active row first, since reading may have left the cursor
        // elsewhere.
        UpdateCursorPos();
        if (BufferedRecordCount() == 0) break;
        const TBookmarkFlag Flag = GetBookmarkFlag(ActiveBuffer());
        // An inserted row and the two ends have no stored record, hence no old or current value.
        if (Flag == bfBOF || Flag == bfEOF || Flag == bfInserted) break;
        if (FRecordPos < 0 || FRecordPos >= FRecordsView->ViewItemsCount()) break;
        Buffer = TempBuffer();
        // A temporary buffer attached to the stored record is used, because the active buffer may
        // already hold the user's unposted changes.
        RecToRecBuf(FRecordsView->ViewRecord(FRecordPos), this->RecBuf(Buffer), FRecordPos);
        break;
      }
      case dsInternalCalc:
        Buffer = instantReadTopBuffer();
        break;
      default:
        break;
    }
  }
  RecBuf = Buffer == NoRecordBuffer ? nullptr : this->RecBuf(Buffer);
  return RecBuf != nullptr;
}

// ---------------------------------------------------------------------------
// the records-view update bracket

void TCustomMemTableEh::BeginRecordsViewUpdate() { ++FRecordsViewUpdating; }

void TCustomMemTableEh::EndRecordsViewUpdate(bool ForceResync) {
  if (FRecordsViewUpdating > 0) --FRecordsViewUpdating;
  // Just a forced, outermost end with a pending mark resyncs. An inner end, or one without
  // ForceResync, leaves FRecordsViewUpdated set for a later forced end.
  if (!ForceResync || FRecordsViewUpdating != 0 || !FRecordsViewUpdated) return;
  FRecordsViewUpdated = false;
  // During an edit or insert the window is not read again, as that would replace the buffer
  // holding the unposted values.
  if (State() != dsEdit && State() != dsInsert) Resync({});
}

void TCustomMemTableEh::Resync(TResyncModes Mode) {
  // While opening the engine has not made the window yet; it fills it itself.
  if (BufferCount() == 0) return;
  // Inside the bracket the request is only noted. Several requests merge into one, and their Mode
  // is lost: the later resync runs with an empty mode.
  if (FRecordsViewUpdating > 0) {
    FRecordsViewUpdated = true;
    return;
  }
  TDataSet::Resync(Mode);
}

// ---------------------------------------------------------------------------
// editing

void TCustomMemTableEh::InternalEdit() {
  RecBuf(ActiveBuffer())->NeedUpdateCalcFields = true;
  TDataSet::InternalEdit();
}

void TCustomMemTableEh::DoOnNewRecord() {
  // The order sets the priority: default expressions first, then the values of the master row, and
  // last the inherited call with the new-record event, which can still change either.
  for (Integer I = 0; I < Fields()->Count(); ++I) {
    TField* Field = Fields()->Fields(I);
    if (!Field->DefaultExpression().isEmpty() && Field->CanModify()) Field->SetText(Field->DefaultExpression());
  }
  assignDetailFieldsFromMaster();
  TDataSet::DoOnNewRecord();
}

void TCustomMemTableEh::InternalPost() {
  // Runs before anything is touched, so if it raises, the record and the view are unchanged.
  TDataSet::InternalPost();
  BeginRecordsViewUpdate();
  const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/false); });
  UpdateCursorPos();
  TMTRecBuf* Buf = RecBuf(ActiveBuffer());
  if (State() == dsEdit) {
    TMemoryRecordEh* Rec = FRecordsView->ViewRecord(FRecordPos);
    // The buffer's values go into the record between Edit and Post, as one change. If something
    // raises in between, the record stays in its edit state and InternalCancel takes it back.
    Rec->Edit();
    RecBufToRec(Buf, Rec);
    Rec->Post();
    if (!CachedUpdates()) InternalApplyUpdates(FRecordsView->MemTableData(), -1);
    // The new values may have moved the row in a sorted view, so the cursor is looked up again by
    // record.
    FRecordPos = FRecordsView->IndexOfRec(Rec, FRecordPos);
  } else if (State() == dsInsert) {
    // The buffer's flag, not the engine's EOF: after Last, an Insert still
    // goes before the current row.
    InternalAddRecord(ActiveBuffer(), Buf->BookmarkFlag == bfEOF);
  }
}

void TCustomMemTableEh::InternalAddRecord(TRecordBuffer Buffer, bool Append) {
  TMTRecBuf* Buf = RecBuf(Buffer);
  TMemoryRecordEh* Rec = FRecordsView->NewRecord();
  try {
    RecBufToRec(Buf, Rec);
    if (Append)
      FRecordsView->AddRecord(Rec);
    else
      FRecordsView->InsertRecord(std::max(FRecordPos, 0), Rec);
  } catch (...) {
    // Until the record is attached it belongs to this method. Once attached it is owned elsewhere,
    // and freeing it here would leave a dangling pointer.
    if (!Rec->Attached()) Rec->Free();
    throw;
  }
  if (!CachedUpdates()) {
    try {
      InternalApplyUpdates(FRecordsView->MemTableData(), -1);
    } catch (...) {
      // The record is already in the view when the driver's update fails. Cancelling takes it out
      // again before the error goes on to the caller.
      FRecordsView->CancelUpdates();
      throw;
    }
  }
  FRecordPos = FRecordsView->IndexOfRec(Rec);
}

void TCustomMemTableEh::InternalCancel() {
  {
    BeginRecordsViewUpdate();
    const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/false); });
    if (State() == dsEdit && FRecordPos >= 0 && FRecordPos < FRecordsView->ViewItemsCount()) {
      TMemoryRecordEh* Rec = FRecordsView->ViewRecord(FRecordPos);
      // Typing changes the buffer, not the record, so the record is in its edit state here only
      // after a post that failed between Edit and Post.
      if (Rec->EditState() == resEditEh) TMemoryRecordEh::Cancel(Rec);
    }
    // Without cached updates there should be no pending changes; any found here were left by an
    // update that failed to apply, and are undone.
    if (!CachedUpdates() && HasCachedChanges()) FRecordsView->MemTableData()->RecordsList()->CancelUpdates();
  }
  // Attaches the buffer again: GetValue reads the record from now on and the abandoned entries in
  // Values no longer show.
  if (State() == dsEdit) RecBuf(ActiveBuffer())->UseMemRec = true;
}

void TCustomMemTableEh::InternalDelete() {
  BeginRecordsViewUpdate();
  const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/false); });
  FRecordsView->DeleteRecord(FRecordPos);
  if (!CachedUpdates()) {
    try {
      InternalApplyUpdates(FRecordsView->MemTableData(), -1);
    } catch (...) {
      // If the driver refuses the deletion, the pending change is cancelled before the error is
      // passed on.
      FRecordsView->CancelUpdates();
      throw;
    }
  }
  // Deleting the last of 5 rows leaves the cursor at 4 with 4 rows, so it steps back to 3.
  // Deleting the sole row leaves -1. Elsewhere the next row has moved into place and the cursor
  // stays.
  if (FRecordPos >= FRecordsView->ViewItemsCount()) --FRecordPos;
}

void TCustomMemTableEh::InternalRefresh() {
  DisableControls();
  const TScopeExit Enable([this] { EnableControls(); });
  if (FDataDriver) {
    // The reader is refreshed, given the master's current values and taken over before the old
    // records are cleared, so an error in those steps leaves the table with its rows.
    FDataDriver->RefreshReader();
    if (MasterSource() && providerSide()) SetDriverParamsFromMaster();
    takeDriverReader();
    BeginRecordsViewUpdate();
    const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/false); });
    ClearRecords();
    // Declared after the update bracket and therefore destroyed before it: the view takes records
    // again while resyncs are still held back. Without FetchAllOnOpen it does nothing and one
    // record is fetched.
    const TWholeFetchBracket Fetching(FRecordsView, FFetchAllOnOpen);
    FetchDriverRecords(FFetchAllOnOpen ? -1 : 1);
  }
  // Done with or without a driver; without one, rebuilding the view is all a refresh means.
  RefreshFilteredView();
}

void TCustomMemTableEh::InternalHandleException() { TDataSet::InternalHandleException(); }

void TCustomMemTableEh::CancelUpdates() {
  FRecordsView->CancelUpdates();
  Resync({});
}

void TCustomMemTableEh::RevertRecord() {
  Cancel();
  CheckBrowseMode();
  UpdateCursorPos();
  if (BufferedRecordCount() == 0) throw Exception(QString::fromLatin1(SNoRecords));
  // RecNo counts from 1 and the view from 0, so RecNo 3 reverts item 2. In tree mode no record is
  // reverted; just the pending edit is cancelled and the window read again.
  if (!FRecordsView->ViewAsTreeList()) FRecordsView->RevertRecord(RecNo() - 1);
  Resync({});
}

void TCustomMemTableEh::ClearRecords() {
  // Uses the view's container, which may be an external one, and falls back to the internal one
  // when there is no view.
  TMemTableDataEh* Data = FRecordsView ? FRecordsView->MemTableData() : FInternMemTableData;
  if (Data) {
    Data->RecordsList()->Clear();
    Data->AutoIncrement()->Reset();
  }
  FRecordPos = -1;
  FInstantReadCurRowNum = -1;
}

TUpdateStatus TCustomMemTableEh::UpdateStatus() {
  const Integer Row = RecNo();
  // RecNo gives 0 or less when there is no current row, which has nothing to report.
  if (Row <= 0) return usUnmodified;
  return FRecordsView->ViewRecord(Row - 1)->UpdateStatus();
}

TUpdateErrorEh* TCustomMemTableEh::UpdateError() {
  CheckActive();
  TMTRecBuf* Buf = nullptr;
  // A buffer for a new row carries RecordNumber -1, and a number can also lie past the end after
  // the view shrank; neither has a record to ask.
  if (!GetActiveRecBuf(Buf) || Buf->RecordNumber < 0 || Buf->RecordNumber >= FRecordsView->ViewItemsCount())
    return nullptr;
  return FRecordsView->ViewRecord(Buf->RecordNumber)->UpdateError();
}

// ---------------------------------------------------------------------------
// structure (creating, emptying, destroying)

void TCustomMemTableEh::CreateDataSet() {
  CheckInactive();
  // With fields present the definitions are rebuilt from them. Without fields the existing
  // definitions are left alone and describe the table.
  if (Fields()->Count() > 0) FieldDefs()->Clear();
  InitFieldDefsFromFields();
  TMTDataStructEh* Struct = FRecordsView->MemTableData()->DataStruct();
  // Destroying the old table comes before building, so nothing of the former structure or its
  // records mixes with the new one.
  FRecordsView->MemTableData()->DestroyTable();
  Struct->BuildStructFromFieldDefs(FieldDefs());
  if (!FAutoIncrementFieldName.isEmpty())
    if (TMTDataFieldEh* Field = Struct->FindField(FAutoIncrementFieldName)) Field->SetAutoIncrement(true);
  // Opening calls this once more, where indexes on the same fields with the same uniqueness are
  // recognized and not added twice.
  CreateIndexesFromDefs();
  Open();
}

void TCustomMemTableEh::EmptyTable() {
  if (!Active()) return;
  BeginRecordsViewUpdate();
  const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/true); });
  // Settles a pending edit before its record disappears; the clearing below would leave the edit
  // without a row.
  CheckBrowseMode();
  ClearBuffers();
  ClearRecords();
  // The view changed whether or not it reported it: the forced end resyncs.
  FRecordsViewUpdated = true;
}

void TCustomMemTableEh::DestroyTable() {
  // The fields are bound to the structure while the table is open, so it is closed before the
  // structure goes.
  Close();
  FRecordsView->MemTableData()->DestroyTable();
}

// ---------------------------------------------------------------------------
// properties

void TCustomMemTableEh::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // Attached controls depend on whether the data may be changed and need to be told.
  DataEvent(deDataSetChange, 0);
}

TAutoIncrementEh* TCustomMemTableEh::AutoIncrement() { return FRecordsView->MemTableData()->AutoIncrement(); }

void TCustomMemTableEh::SetAutoIncrement(TAutoIncrementEh* Value) { AutoIncrement()->Assign(Value); }

TIndexDefs* TCustomMemTableEh::IndexDefs() {
  if (!FIndexDefs) FIndexDefs = new TIndexDefs(this);
  return FIndexDefs;
}

void TCustomMemTableEh::SetIndexDefs(TIndexDefs* Value) { IndexDefs()->Assign(Value); }

void TCustomMemTableEh::SetFieldDefs(TFieldDefs* Value) { FieldDefs()->Assign(Value); }

void TCustomMemTableEh::SetParams(TParams* Value) { FParams->Assign(Value); }

TDataSource* TCustomMemTableEh::GetDataSource() { return MasterSource(); }
void TCustomMemTableEh::SetTreeList(TMemTableTreeListEh* Value) { FTreeList->Assign(Value); }

// The driver stays out of the reopening: the table shows the structure it
// was given, not one the driver would build.
void TCustomMemTableEh::RecordsViewStructChanged(TMemTableDataEh*) {
  if (!Active()) return;
  TDataDriverEh* Driver = FDataDriver;
  // With the member null, InternalClose does not notify the driver and OpenCursor takes the branch
  // that uses the container's own structure. The scope exit restores the pointer even if reopening
  // raises.
  FDataDriver = nullptr;
  const TScopeExit Reattach([this, Driver] { FDataDriver = Driver; });
  Close();
  // An emptied structure leaves the table closed, since opening it would raise the no-data error.
  if (FRecordsView->MemTableData()->DataStruct()->Count() > 0) Open();
}

// ---------------------------------------------------------------------------
// TMemTableEh

void TMemTableEh::DescribeProperties(TPropertyTable& Props) {
  using T = TCustomMemTableEh;
  Props.Add("AggregatesActive", &T::AggregatesActive, &T::SetAggregatesActive).Default(false);
  Props.Add("AutoIncrement", &T::AutoIncrement, &T::SetAutoIncrement);
  Props.Add("CachedUpdates", &T::CachedUpdates, &T::SetCachedUpdates).Default(false);
  Props.Add("DetailFields", &T::DetailFields, &T::SetDetailFields);
  Props.Add("ExternalMemData", &T::ExternalMemData, &T::SetExternalMemData);
  Props.Add("FetchAllOnOpen", &T::FetchAllOnOpen, &T::SetFetchAllOnOpen).Default(false);
  // Streamed only while StoreDefs holds, as is IndexDefs; otherwise the definitions come from the
  // container's structure at the next open.
  Props.Add<T>("FieldDefs", &T::FieldDefs, &T::SetFieldDefs).Stored(&T::StoreDefs);
  Props.Add("IndexDefs", &T::IndexDefs, &T::SetIndexDefs).Stored(&T::StoreDefs);
  Props.Add("MasterDetailSide", &T::MasterDetailSide, &T::SetMasterDetailSide).Default(mdsOnSelfEh);
  Props.Add("MasterFields", &T::MasterFields, &T::SetMasterFields);
  Props.Add("MasterSource", &T::MasterSource, &T::SetMasterSource);
  Props.Add("DataDriver", &T::DataDriver, &T::SetDataDriver);
  Props.Add("Params", &T::Params, &T::SetParams);
  Props.Add("Options", &T::Options, &T::SetOptions).Default(TMemTableOptionsEh{});
  Props.Add("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  Props.Add("SortOrder", &T::SortOrder, &T::SetSortOrder);
  Props.Add("StoreDefs", &T::StoreDefs, &T::SetStoreDefs).Default(false);
  Props.Add("TreeList", &T::TreeList, &T::SetTreeList);
  Props.Add("OnGetFieldValue", &T::OnGetFieldValue, &T::SetOnGetFieldValue);
  Props.Add("OnSetFieldValue", &T::OnSetFieldValue, &T::SetOnSetFieldValue);
  // These events are plain members, so the same member pointer serves for both reading and
  // writing.
  Props.Add("OnRecordsViewTreeNodeExpanding", &T::OnRecordsViewTreeNodeExpanding, &T::OnRecordsViewTreeNodeExpanding);
  Props.Add("OnRecordsViewTreeNodeExpanded", &T::OnRecordsViewTreeNodeExpanded, &T::OnRecordsViewTreeNodeExpanded);
  Props.Add("OnRecordsViewTreeNodeCollapsed", &T::OnRecordsViewTreeNodeCollapsed,
            &T::OnRecordsViewTreeNodeCollapsed);
}
