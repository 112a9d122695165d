/*
 * Computes sums, averages, counts, minimums and maximums over a dataset's records. While active,
 * the producer replaces the dataset's event handlers with its own, which call the saved ones, and
 * recalculates when records, the filter, the master record or the collection change. RecalcAll
 * either asks a memory table for its aggregates or walks the records itself. Two flags tie this
 * together: Changing keeps the walk's own scrolling from starting another recalculation, and
 * FDataSetControlsWasDisabled postpones the work until the dataset's controls are enabled again.
 * With virtual records on, the walk also collects bookmarks, which then supply record counts and
 * numbers.
 */
#include "gridlib/base/sumlist.h"

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/memtableintf.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"

namespace {

// The record-buffer window of a dataset belongs to the dataset class; the
// aggregates only read where the current record sits in it, so that a grid
// showing the dataset keeps its rows in place after the walk.
struct TDataSetWindowAccess : TDataSet {
  // Naming the member through the derived struct gives access to it even when it is protected, and
  // the resulting pointer works on any TDataSet without a cast.
  static int activeRecord(TDataSet* D) { return (D->*&TDataSetWindowAccess::ActiveRecord)(); }
  static int bufferCount(TDataSet* D) { return (D->*&TDataSetWindowAccess::BufferCount)(); }
};

// The memory table's function for each group operation.
TAggrFunctionEh aggrFunctionOf(TGroupOperation Operation) {
  switch (Operation) {
    case goSum: return agfSumEh;
    case goAvg: return agfAvg;
    case goCount: return agfCountEh;
    case goMin: return agfMin;
    case goMax: return agfMax;
  }
  return agfSumEh;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDBSum

TDBSum::TDBSum(TCollection* Collection) : TCollectionItem(Collection) {}

void TDBSum::DescribeProperties(TPropertyTable& Props) {
  Props.Add("FieldName", &TDBSum::FieldName, &TDBSum::SetFieldName);
  Props.Add("GroupOperation", &TDBSum::GroupOperation, &TDBSum::SetGroupOperation).Default(goSum);
}

void TDBSum::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  // Reaches TDBSumCollection::Update and so recalculates; the equality test above avoids that work
  // for an unchanged name.
  Changed(false);
}

void TDBSum::SetGroupOperation(TGroupOperation Value) {
  if (Value == FGroupOperation) return;
  FGroupOperation = Value;
  Changed(false);
}

void TDBSum::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TDBSum*>(Source);
  if (!Other) return TCollectionItem::Assign(Source);
  SetGroupOperation(Other->GroupOperation());
  SetFieldName(Other->FieldName());
  // The results are copied after the setters, because either setter can start a recalculation that
  // would overwrite them.
  Value = Other->Value;
  SumValue = Other->SumValue;
}

// ---------------------------------------------------------------------------
// TDBSumCollection

TDBSumCollection::TDBSumCollection(TDBSumListProducer* Owner)
    : TCollection(TDBSum::StaticClass()), FOwner(Owner) {}

TDBSum* TDBSumCollection::GetSumByOpAndFName(TGroupOperation AGroupOperation, const String& AFieldName) {
  for (Integer I = 0; I < Count(); ++I) {
    TDBSum* Sum = GetItem(I);
    // Field names match without regard to case, and the first matching item wins when there are
    // duplicates.
    if (Sum->GroupOperation() == AGroupOperation && AnsiCompareText(Sum->FieldName(), AFieldName) == 0)
      return Sum;
  }
  return nullptr;
}

TPersistent* TDBSumCollection::GetOwner() { return FOwner; }

// The changed item is ignored, since one pass recalculates all the sums anyway.
void TDBSumCollection::Update(TCollectionItem*) { FOwner->SumCollectionChanged(); }

// ---------------------------------------------------------------------------

TDataSet* TSLBookmarkListEh::GetDataSet() { return FSumListProducer->DataSet(); }

// ---------------------------------------------------------------------------
// TDBSumListProducer

TDBSumListProducer::TDBSumListProducer(TComponent* AOwner)
    : FInternalDataSource(new TDataSource(nullptr)),
      FOwner(AOwner),
      FSumCollection(new TDBSumCollection(this)),
      FVirtualRecList(new TSLBookmarkListEh(this)) {
  FInternalDataSource->OnDataChange = TDataChangeEvent(this, &TDBSumListProducer::DataSourceDataChange);
}

void TDBSumListProducer::BeforeDestruction() {
  // Passing false leaves the values alone and raises no SumListChanged from an object that is
  // going away.
  Deactivate(false);
  TPersistent::BeforeDestruction();
}

TDBSumListProducer::~TDBSumListProducer() {
  FVirtualRecList->Free();
  FSumCollection->Free();
  FInternalDataSource->Free();
}

TPersistent* TDBSumListProducer::GetOwner() { return FOwner; }

bool TDBSumListProducer::Working() const {
  if (!FOwner) return true;
  const TComponentState State = FOwner->ComponentState();
  // While the owner is loading nothing is hooked or calculated; at design time the work is done
  // only when FDesignTimeWork is set. A producer without an owner always works.
  return !State.Contains(csLoading) && (FDesignTimeWork || !State.Contains(csDesigning));
}

void TDBSumListProducer::Activate(bool ARecalcAll) {
  // Set before the Working test, so a request made while the owner loads is remembered and
  // ReactivateIfActive can carry it out later.
  FActive = true;
  if (!Working()) return;
  // Must come before RecalcAll, whose general route does nothing until the events are hooked.
  SetDataSetEvents();
  if (ARecalcAll) RecalcAll();
}

void TDBSumListProducer::Deactivate(bool AClearSumValues) {
  FActive = false;
  if (!Working()) return;
  ResetDataSetEvents();
  // During a dataset change the clearing is left to SetDataSet, which recalculates or clears once
  // the new dataset is in place.
  if (AClearSumValues && !FDataSetChanging) ClearSumValues();
}

void TDBSumListProducer::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value)
    Activate(true);
  else
    Deactivate(true);
}

void TDBSumListProducer::ReactivateIfActive() {
  if (FDataSet && FActive) Activate(true);
}

void TDBSumListProducer::SetDataSet(TDataSet* Value) {
  // Being handed the current dataset while it is being destroyed means letting go of it, so the
  // plain equality test must come second.
  if (Value == FDataSet && IsDestroying(FDataSet)) {
    ResetDataSetEvents();
    FDataSet = nullptr;
    return;
  }
  if (Value == FDataSet) return;
  if (!Working()) {
    FDataSet = Value;
    return;
  }
  // Deactivate resets FActive, so the earlier state is kept here to decide what follows the
  // switch.
  const bool WasActive = FActive;
  {
    FDataSetChanging = true;
    const TScopeExit Done([this] { FDataSetChanging = false; });
    // The old dataset has to be unhooked before FDataSet changes, because ResetDataSetEvents
    // restores the saved handlers through that field.
    Deactivate(true);
    FDataSet = Value;
  }
  if (WasActive)
    Activate(true);
  else
    ClearSumValues();
}

void TDBSumListProducer::SetExternalRecalc(bool Value) {
  if (Value == FExternalRecalc) return;
  FExternalRecalc = Value;
  RecalcAll();
}

void TDBSumListProducer::SetSumCollection(TDBSumCollection* Value) { FSumCollection->Assign(Value); }

void TDBSumListProducer::SetVirtualRecords(bool Value) {
  if (Value == FVirtualRecords) return;
  FVirtualRecords = Value;
  // Turning it on needs a walk to fill the bookmark list. Turning it off needs none, since the
  // list is then no longer consulted.
  if (Value) RecalcAll();
}

void TDBSumListProducer::RecalcAllSilently() {
  // Holds back only SumListChanged; OnRecalcAll and OnAfterRecalcAll still run. The scope exit
  // lifts the silence even when the recalculation raises.
  FRecalcAllSilently = true;
  const TScopeExit Loud([this] { FRecalcAllSilently = false; });
  RecalcAll();
}

void TDBSumListProducer::fireSumListChanged() {
  if (!FRecalcAllSilently && SumListChanged.Assigned()) SumListChanged(this);
}

void TDBSumListProducer::takeFilterState() {
  // This snapshot is what DataSetAfterScroll compares with to notice a changed filter.
  Filtered = FDataSet->Filtered();
  Filter = FDataSet->Filter();
}

void TDBSumListProducer::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TDBSumListProducer*>(Source);
  if (!Other) return TPersistent::Assign(Source);
  SetActive(Other->Active());
  SetDataSet(Other->DataSet());
  SetExternalRecalc(Other->ExternalRecalc());
  FSumCollection->Assign(Other->SumCollection());
  // Copied after the first four steps, so recalculations they start notify the former handler,
  // while one started by SetVirtualRecords notifies the new one.
  SumListChanged = Other->SumListChanged;
  SetVirtualRecords(Other->VirtualRecords());
  OnAfterRecalcAll = Other->OnAfterRecalcAll;
  OnRecalcAll = Other->OnRecalcAll;
}

void TDBSumListProducer::SumCollectionChanged() {
  // A loading owner sets many items in turn, and recalculating for each would be wasted on a
  // half-built collection; a dying owner needs no values.
  if (FOwner && (FOwner->ComponentState().Contains(csLoading) || IsDestroying(FOwner))) return;
  RecalcAll();
}

// ---------------------------------------------------------------------------
// hooking

void TDBSumListProducer::SetDataSetEvents() {
  // Hooking twice would save this object's own handlers as the old ones, and each event would then
  // call itself without end.
  if (!FDataSet || FEventsOverloaded) return;
  FInternalDataSource->SetDataSet(FDataSet);
  // The master source is looked up by property name, so the producer needs no knowledge of the
  // concrete dataset class. Its dataset is watched because scrolling the master can change the
  // detail records.
  FMasterPropInfo = GetPropInfo(FDataSet, QStringLiteral("MasterSource"));
  FMasterDataset = DataSetOfDataSourcePropEh(FDataSet, FMasterPropInfo);
  OldAfterOpen = FDataSet->AfterOpen;
  OldAfterPost = FDataSet->AfterPost;
  OldAfterScroll = FDataSet->AfterScroll;
  OldAfterDelete = FDataSet->AfterDelete;
  OldAfterClose = FDataSet->AfterClose;
  if (FMasterDataset) OldMasterAfterScroll = FMasterDataset->AfterScroll;
  // the virtuals themselves, so a descendant's overrides are what runs
  FDataSet->AfterOpen = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterOpen);
  FDataSet->AfterPost = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterPost);
  FDataSet->AfterScroll = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterScroll);
  FDataSet->AfterDelete = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterDelete);
  FDataSet->AfterClose = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterClose);
  if (FMasterDataset)
    FMasterDataset->AfterScroll = TDataSetNotifyEvent(this, &TDBSumListProducer::MasterDataSetAfterScroll);
  FEventsOverloaded = true;
}

void TDBSumListProducer::ResetDataSetEvents() {
  if (!FDataSet || !FEventsOverloaded) return;
  FInternalDataSource->SetDataSet(nullptr);
  FDataSetControlsWasDisabled = false;
  // a dying dataset is never written to
  if (!IsDestroying(FDataSet)) {
    FDataSet->AfterOpen = OldAfterOpen;
    FDataSet->AfterPost = OldAfterPost;
    FDataSet->AfterScroll = OldAfterScroll;
    FDataSet->AfterDelete = OldAfterDelete;
    FDataSet->AfterClose = OldAfterClose;
  }
  // The master is checked separately, as either dataset can be in destruction while the other
  // lives on.
  if (FMasterDataset && !IsDestroying(FMasterDataset)) FMasterDataset->AfterScroll = OldMasterAfterScroll;
  OldAfterOpen = OldAfterPost = OldAfterScroll = OldAfterDelete = OldAfterClose = OldMasterAfterScroll =
      TDataSetNotifyEvent();
  FMasterDataset = nullptr;
  FMasterPropInfo = nullptr;
  FEventsOverloaded = false;
  // The bookmarks belong to the dataset being released and mean nothing for the next one.
  FVirtualRecList->Clear();
}

void TDBSumListProducer::DataSetAfterOpen(TDataSet* DataSet) {
  // Recalculates before the saved handler runs, whereas the post, scroll and delete handlers call
  // the saved one first and recalculate after it.
  if (FActive) RecalcAll();
  if (OldAfterOpen.Assigned()) OldAfterOpen(DataSet);
}

void TDBSumListProducer::DataSetAfterPost(TDataSet* DataSet) {
  if (OldAfterPost.Assigned()) OldAfterPost(DataSet);
  if (FActive) RecalcAll();
}

void TDBSumListProducer::DataSetAfterScroll(TDataSet* DataSet) {
  if (OldAfterScroll.Assigned()) OldAfterScroll(DataSet);
  // The walk scrolls through every record, and without the Changing test each step could start a
  // new walk.
  if (!FActive || Changing) return;
  const bool FilterChanged =
      FDataSet->Filtered() != Filtered || (FDataSet->Filtered() && FDataSet->Filter() != Filter);
  if (FilterChanged) RecalcAll();
}

void TDBSumListProducer::DataSetAfterDelete(TDataSet* DataSet) {
  if (OldAfterDelete.Assigned()) OldAfterDelete(DataSet);
  // No FActive test is needed here, since both routes below RecalcAll make it themselves.
  RecalcAll();
}

void TDBSumListProducer::DataSetAfterClose(TDataSet* DataSet) {
  if (FActive) {
    ClearSumValues();
    fireSumListChanged();
    Changing = false;
  }
  FVirtualRecList->Clear();
  if (OldAfterClose.Assigned()) OldAfterClose(DataSet);
}

void TDBSumListProducer::MasterDataSetAfterScroll(TDataSet* DataSet) {
  if (OldMasterAfterScroll.Assigned()) OldMasterAfterScroll(DataSet);
  if (FActive && !Changing) RecalcAll();
}

void TDBSumListProducer::DataSourceDataChange(TObject*, TField*) {
  if (FDataSetControlsWasDisabled && !FDataSet->ControlsDisabled()) {
    // Cleared before recalculating, because the walk disables and enables the controls itself and
    // can bring this event back.
    FDataSetControlsWasDisabled = false;
    RecalcAll();
  }
}

// ---------------------------------------------------------------------------
// recalculation

void TDBSumListProducer::ClearSumValues() {
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    TDBSum* Sum = FSumCollection->GetItem(I);
    // A count without records is 0, while the other operations start as Null, meaning that no
    // value has been seen.
    Sum->SumValue = Sum->GroupOperation() == goCount ? Variant(0) : Null();
    Sum->Value = Null();
    Sum->FSumValueAsSum = Null();
    Sum->VarValue = Null();
    Sum->FNotNullRecordCount = 0;
  }
  fireSumListChanged();
}

bool TDBSumListProducer::canUseMemTable() {
  if (FOwner && FOwner->ComponentState().Contains(csLoading)) return false;
  // Virtual records need the bookmarks that only the walk collects.
  if (!FActive || !FDataSet || !FDataSet->Active() || FVirtualRecords) return false;
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    TField* Field = FDataSet->FindField(FSumCollection->GetItem(I)->FieldName());
    // One calculated field sends the whole collection to the walk, which reads values through the
    // fields.
    if (Field && Field->Calculated()) return false;
  }
  return Supports<IMemTableEh>(FDataSet);
}

void TDBSumListProducer::RecalcAll() {
  if (FDataSet && FDataSet->ControlsDisabled()) {
    // the internal data source's change event catches up later
    FDataSetControlsWasDisabled = true;
    return;
  }
  if (canUseMemTable()) {
    RecalcAllForIntMemTable();
    takeFilterState();
    return;
  }
  if (Working() && FActive && FDataSet && FDataSet->Active() && FEventsOverloaded) recalcGeneral();
}

void TDBSumListProducer::recalcGeneral() {
  // Clearing first matters later: the walk stores a sum, minimum or maximum only if it met a
  // value, so the others stay Null.
  ClearSumValues();
  // Forgets the last position found, which referred to the bookmark list before it was rebuilt.
  FOldRecNo = -1;
  if (OnRecalcAll.Assigned()) OnRecalcAll(this);
  // With external recalculation the OnRecalcAll handler supplies the values, so only the closing
  // steps remain; there is no walk and no OnAfterRecalcAll.
  if (FExternalRecalc) {
    takeFilterState();
    Changing = false;
    fireSumListChanged();
    return;
  }
  // also when the walk raises: the error leaves after these
  const TScopeExit Finish([this] {
    takeFilterState();
    Changing = false;
    fireSumListChanged();
  });
  if (FSumCollection->Count() > 0) {
    // Runs parallel to the collection by index. An item without a field name keeps a nullptr,
    // which the walk reads as having no field.
    std::vector<TField*> Fields(size_t(FSumCollection->Count()), nullptr);
    for (Integer I = 0; I < FSumCollection->Count(); ++I) {
      const String& Name = FSumCollection->GetItem(I)->FieldName();
      if (!Name.isEmpty()) Fields[size_t(I)] = FDataSet->FieldByName(Name);
    }
    walkRecords(Fields);
  }
  if (OnAfterRecalcAll.Assigned()) OnAfterRecalcAll(this);
}

void TDBSumListProducer::walkRecords(const std::vector<TField*>& Fields) {
  TDataSet* Data = FDataSet;
  TBookmark Saved;
  const bool IsMemTable = Supports<IMemTableEh>(Data);
  // An empty memory table gives no bookmark; Saved then stays empty and the walk ends with First.
  if (!IsMemTable || !Data->IsEmpty()) Saved = Data->Bookmark();
  const int SavedActive = TDataSetWindowAccess::activeRecord(Data);
  // Keeps bound controls from following each step. The scope exit below enables them again even
  // when reading a field raises.
  Data->DisableControls();
  const TScopeExit Restore([Data, SavedActive] {
    Data->EnableControls();
    // bring the current record back to the same row of the buffer window
    const int Current = TDataSetWindowAccess::activeRecord(Data);
    int Distance = 0;
    if (Current > SavedActive)
      Distance = TDataSetWindowAccess::bufferCount(Data) - SavedActive - 1;
    else if (Current < SavedActive)
      Distance = -SavedActive;
    // Moving out and back scrolls the window. With 10 rows, a saved row 3 and the record now on
    // row 7, the distance is 6: two steps reach row 9, four scroll the record up to row 3, and
    // moving back 6 lands on it.
    if (Distance != 0) {
      Data->MoveBy(Distance);
      Data->MoveBy(-Distance);
    }
  });
  FVirtualRecList->Clear();
  // Set before the first move so that the scroll handlers ignore the walk; recalcGeneral resets it
  // when it leaves.
  Changing = true;
  Data->First();
  // the running values stay BCD numbers outside variants until the end: one
  // variant per value would cost more than the walk itself
  struct TRunning {
    bool Has = false;
    TBcd Value;
    Integer Count = 0;
  };
  const Integer SumCount = FSumCollection->Count();
  std::vector<TRunning> Running(static_cast<size_t>(SumCount));
  while (!Data->Eof()) {
    for (Integer I = 0; I < SumCount; ++I) {
      const TGroupOperation Operation = FSumCollection->GetItem(I)->GroupOperation();
      TField* Field = Fields[size_t(I)];
      TRunning& R = Running[size_t(I)];
      // Without a field a count takes in every record, and the other operations have nothing to
      // read.
      if (!Field) {
        if (Operation == goCount) ++R.Count;
        continue;
      }
      const Variant V = Field->AsVariant();
      // Nulls are left out of counts and averages too: the values 4, Null and 6 count as 2.
      if (VarIsNull(V)) continue;
      if (Operation == goCount) {
        ++R.Count;
        continue;
      }
      const TBcd B = VarToBcd(V);
      // The first value is taken as it is; comparing it with the default BCD value would spoil a
      // minimum of positive numbers or a maximum of negative ones.
      const bool First = !R.Has;
      R.Has = true;
      ++R.Count;
      if (Operation == goSum || Operation == goAvg)
        R.Value = First ? B : R.Value + B;
      else if (First || (Operation == goMin ? B < R.Value : B > R.Value))
        R.Value = B;
    }
    // Appended in walk order, so the bookmark at index 0 belongs to record number 1.
    if (FVirtualRecords) FVirtualRecList->AppendItem(Data->Bookmark());
    Data->Next();
  }
  // The saved record may have left the visible view, for example through a filter, and then the
  // dataset stays on its first record.
  if (!Saved.isEmpty() && BookmarkInVisibleView(Saved))
    Data->GotoBookmark(Saved);
  else
    Data->First();
  for (Integer I = 0; I < SumCount; ++I) {
    TDBSum* Sum = FSumCollection->GetItem(I);
    const TRunning& R = Running[size_t(I)];
    switch (Sum->GroupOperation()) {
      case goSum:
        if (R.Has) Sum->SumValue = Variant(R.Value);
        break;
      case goAvg:
        Sum->FNotNullRecordCount = R.Count;
        if (R.Has) Sum->FSumValueAsSum = Variant(R.Value);
        // The values 10, Null and 20 give a sum of 30 and a count of 2, so the average is 15. With
        // no values the average is 0, which also avoids dividing by zero.
        Sum->SumValue = R.Count == 0 ? Variant(0) : Sum->FSumValueAsSum / Variant(R.Count);
        break;
      case goCount:
        Sum->SumValue = Variant(R.Count);
        break;
      case goMin:
      case goMax:
        if (R.Has) Sum->SumValue = Sum->VarValue = Variant(R.Value);
        break;
    }
  }
}

void TDBSumListProducer::RecalcAllForIntMemTable() {
  if (FOwner && FOwner->ComponentState().Contains(csLoading)) return;
  IMemTableEh* MemTable = nullptr;
  if (!FActive || !FDataSet || !FDataSet->Active() || !Supports(FDataSet, MemTable)) return;
  TAggrResultArr Results;
  Results.fill(Null());
  MemTable->FetchRecords(-1);
  if (OnRecalcAll.Assigned()) OnRecalcAll(this);
  for (Integer I = 0; I < FSumCollection->Count(); ++I) {
    TDBSum* Sum = FSumCollection->GetItem(I);
    // A count can do without a field name; other operations without one are skipped and keep their
    // present SumValue.
    if (Sum->GroupOperation() != goCount && Sum->FieldName().isEmpty()) continue;
    const TAggrFunctionEh Function = aggrFunctionOf(Sum->GroupOperation());
    MemTable->GetAggregatedValuesForRange(TBookmark(), TBookmark(), Sum->FieldName(), Results, {Function});
    const Variant& Result = Results[size_t(Function)];
    // A Null result becomes 0 on this route, whereas the walk leaves Null for a sum, minimum or
    // maximum without values.
    Sum->SumValue = VarIsNull(Result) ? Variant(0) : VarAsType(Result, varFMTBcd);
  }
  if (OnAfterRecalcAll.Assigned()) OnAfterRecalcAll(this);
  fireSumListChanged();
}

// ---------------------------------------------------------------------------
// virtual records

bool TDBSumListProducer::BookmarkInVisibleView(const TBookmark& Bookmark) {
  IMemTableEh* MemTable = nullptr;
  // A memory table answers for its current view; for other datasets a valid bookmark is enough.
  if (Supports(FDataSet, MemTable)) return MemTable->BookmarkInVisibleView(Bookmark);
  return BookmarkValidEh(FDataSet, Bookmark);
}

Integer TDBSumListProducer::RecordCount() {
  if (!FDataSet) return 0;
  if (FVirtualRecords && FActive) return FVirtualRecList->Count();
  return FDataSet->RecordCount();
}

Integer TDBSumListProducer::GetRecNo() {
  if (!FDataSet) return 0;
  // Turns the zero-based index into a record number; a record that is not found gives -1 and so 0.
  if (FVirtualRecords && FActive) return FindVirtualRecord(FDataSet->Bookmark()) + 1;
  return FDataSet->RecNo();
}

void TDBSumListProducer::SetRecNo(Integer Value) {
  if (!FDataSet) return;
  if (FVirtualRecords && FActive)
    FDataSet->GotoBookmark(FVirtualRecList->GetItem(Value - 1));
  else
    FDataSet->SetRecNo(Value);
}

bool TDBSumListProducer::IsSequenced() {
  if (!FDataSet) return false;
  if (FDataSet->IsSequenced()) return true;
  if (!FVirtualRecords || !FActive) return false;
  // An empty list counts as sequenced only if the dataset itself is empty, being at its beginning
  // and end at once; otherwise the list has not been filled yet.
  return FVirtualRecList->Count() > 0 || (FDataSet->Bof() && FDataSet->Eof());
}

Integer TDBSumListProducer::FindVirtualRecord(const TBookmark& Bookmark) {
  // a walk from the last position: the grid asks for neighbouring records
  const Integer Count = FVirtualRecList->Count();
  if (FOldRecNo < 0) FOldRecNo = 0;
  if (Count == 0) return -1;
  if (FOldRecNo >= Count) FOldRecNo = 0;
  const auto Compare = [&](Integer Index) {
    return CompareBookmarksEh(FDataSet, FVirtualRecList->GetItem(Index), Bookmark);
  };
  const Integer C = Compare(FOldRecNo);
  if (C == 0) return FOldRecNo;
  // The sign of the first comparison fixes the direction, which relies on the list being in
  // bookmark order. From index 4, a bookmark at index 6 compares as later, and the search tries 5
  // and then 6.
  const Integer Step = C > 0 ? -1 : 1;
  for (;;) {
    FOldRecNo += Step;
    // Running off either end means the record is absent. FOldRecNo is left at -1 or Count, and the
    // tests at the top bring it back to 0 on the next call.
    if (FOldRecNo < 0 || FOldRecNo >= Count) return -1;
    if (Compare(FOldRecNo) == 0) return FOldRecNo;
  }
}
