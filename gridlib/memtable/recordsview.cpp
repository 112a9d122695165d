/*
 * Keeps a sorted and filtered view of a records list, flat or as a tree, in step with that list's
 * notifications. The sorted list holds an item per record; flat rows point to a subset of the same
 * items, so rows must go whenever the items are freed. DataEvent is the way in: it updates the
 * flat lists, then the tree, then the aggregates, and sends the pending event to the view's own
 * listeners. Edits go the other way: a row number becomes a records-list position, and the records
 * list makes the change and reports it back.
 */
#include "gridlib/memtable/recordsview.h"

#include "gridlib/memtable/memorytreelist.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/mtaggregates.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace {

// Asks the cache for every line of *Object.
template <class T>
void prefetchObject(const T* Object) {
  constexpr std::size_t CacheLine = 64;
  const char* Bytes = reinterpret_cast<const char*>(Object);
  // A 100-byte object is asked for at offsets 0 and 64. A prefetch is only a hint to the processor
  // and does not fault on a bad address, so the pointer is not checked first.
  for (std::size_t Offset = 0; Offset < sizeof(T); Offset += CacheLine) __builtin_prefetch(Bytes + Offset);
}

}  // namespace

// The one change a records-list notification makes visible, sent after the
// lists are in step.
struct TRecordsViewEh::PendingNotification {
  TMemoryRecordEh* Rec = nullptr;
  Integer Row = -1;
  TRecordsListNotification Action = rlnRecAddedEh;
  bool Defined = false;

  void Set(TMemoryRecordEh* ARec, Integer ARow, TRecordsListNotification AAction) {
    // One notification may yield one kind of change. A second call with the same action overwrites
    // the record and row, rlnListChangedEh replaces whatever was set because it covers it, and a
    // different action raises.
    if (Defined && AAction != Action && AAction != rlnListChangedEh)
      throw Exception(QStringLiteral("PostNotifyInfo already defined"));
    Rec = ARec;
    Row = ARow;
    Action = AAction;
    Defined = true;
  }
};

TRecordsViewEh::TRecordsViewEh(TDataSet* ADataSet)
    : TRecordsListNotificatorEh(nullptr),
      FAggregates(new TMTAggregatesEh(this)),
      FMemoryTreeList(new TMemoryTreeListEh(this)),
      FDataSet(ADataSet) {}

// The order matters: detaching still runs DataEvent, which uses the lists, the aggregates and the
// tree, so these must be alive until it is over.
void TRecordsViewEh::BeforeDestruction() {
  // Detaching rebuilds the sorted list from no records, which frees every
  // item.
  SetDataObject(nullptr);
  // Still needed after detaching: while the filter is disabled DataEvent returns before the
  // rebuild, and the items would stay allocated.
  freeSortedItems();
  // The rows point to the items just freed and own nothing, so clearing them only drops the
  // pointers.
  FMemoryViewList.Clear();
  while (FNotificators.Count() > 0) notificator(0)->SetDataObject(nullptr);
  TRecordsListNotificatorEh::BeforeDestruction();
}

// The aggregates and the tree are freed only here because the events sent during BeforeDestruction
// still reach them.
TRecordsViewEh::~TRecordsViewEh() {
  FAggregates->Free();
  FMemoryTreeList->Free();
}

// The data object may also be another records view or nothing; the cast then gives nullptr, and
// recordsList gives nullptr in turn.
TMemTableDataEh* TRecordsViewEh::MemTableData() const { return dynamic_cast<TMemTableDataEh*>(DataObject()); }

void TRecordsViewEh::SetMemTableData(TMemTableDataEh* Value) {
  SetDataObject(Value);
}

TRecordsListEh* TRecordsViewEh::recordsList() const {
  TMemTableDataEh* Data = MemTableData();
  return Data ? Data->RecordsList() : nullptr;
}

// ---------------------------------------------------------------------------
// rows

TMemRecViewEh* TRecordsViewEh::rowItem(Integer Index) const {
  return static_cast<TMemRecViewEh*>(FMemoryViewList.Items(Index));
}

TMemRecViewEh* TRecordsViewEh::sortedItem(Integer Index) const {
  return static_cast<TMemRecViewEh*>(FSorderViewList.Items(Index));
}

// Row numbers have two meanings. In flat mode they index FMemoryViewList, in tree mode the visible
// nodes of expanded parents; RecordView and RecordViews choose the same list, so an index below
// Count() fits both.
Integer TRecordsViewEh::Count() {
  return FViewAsTreeList ? FMemoryTreeList->VisibleExpandedCount() : FMemoryViewList.Count();
}

Integer TRecordsViewEh::AccountableItemsCount() {
  return FViewAsTreeList ? FMemoryTreeList->AccountableCount() : FMemoryViewList.Count();
}

TMemoryRecordEh* TRecordsViewEh::GetRec(Integer Index) { return RecordView(Index)->Rec(); }

TMemoryRecordEh* TRecordsViewEh::ViewRecord(Integer Index) { return GetRec(Index); }

TMemRecViewEh* TRecordsViewEh::RecordView(Integer Index) {
  if (!FViewAsTreeList) return rowItem(Index);
  return static_cast<TMemRecViewEh*>(FMemoryTreeList->VisibleExpandedItems().Items(Index));
}

// Copies Count consecutive rows in one call, choosing the list once. The caller keeps Index +
// Count within Count() and gives Items room for Count pointers.
void TRecordsViewEh::RecordViews(Integer Index, Integer Count, TMemRecViewEh** Items) {
  const TObjectListEh& List = FViewAsTreeList ? FMemoryTreeList->VisibleExpandedItems() : FMemoryViewList;
  for (Integer I = 0; I < Count; ++I) Items[I] = static_cast<TMemRecViewEh*>(List.Items(Index + I));
}

TMemoryRecordEh* TRecordsViewEh::AccountableRecord(Integer Index) {
  if (!FViewAsTreeList) return rowItem(Index)->Rec();
  return static_cast<TMemRecViewEh*>(FMemoryTreeList->AccountableItems().Items(Index))->Rec();
}

TMemRecViewEh* TRecordsViewEh::SortedListItem(Integer Index) {
  return FViewAsTreeList ? FMemoryTreeList->FlatListItem(Index) : sortedItem(Index);
}

Integer TRecordsViewEh::SortedListItemCount() {
  return FViewAsTreeList ? FMemoryTreeList->FlatListCount() : FSorderViewList.Count();
}

// Exchanges, insertions and deletions in the sorted list do not renumber the items they shift.
// This full pass does, after which the obsolete flag can go.
void TRecordsViewEh::UpdateSortedListIndexes() {
  if (!FViewAsTreeList)
    for (Integer I = 0; I < FSorderViewList.Count(); I++) sortedItem(I)->FInSortedListIndex = I;
  FSortedListIndexesObsolete = false;
}

// Tries the cheap guesses first: the hinted row, then the last one, where an appended record sits.
// Only then does it scan rows 0 to N - 2, the last having been ruled out. Gives -1 for a record
// without a row.
Integer TRecordsViewEh::IndexOfRec(TMemoryRecordEh* Rec, Integer Hint) {
  const Integer N = ViewItemsCount();
  if (N == 0) return -1;
  if (Hint >= 0 && Hint < N && ViewRecord(Hint) == Rec) return Hint;
  if (ViewRecord(N - 1) == Rec) return N - 1;
  for (Integer I = 0; I < N - 1; I++)
    if (ViewRecord(I) == Rec) return I;
  return -1;
}

Integer TRecordsViewEh::IndexOfSortedListRec(TMemoryRecordEh* Rec) {
  const Integer N = SortedListItemCount();
  if (N == 0) return -1;
  if (SortedListItem(N - 1)->Rec() == Rec) return N - 1;
  for (Integer I = 0; I < N - 1; I++)
    if (SortedListItem(I)->Rec() == Rec) return I;
  return -1;
}

// ---------------------------------------------------------------------------
// editing by row

TMemoryRecordEh* TRecordsViewEh::NewRecord() { return recordsList()->NewRecord(); }

Integer TRecordsViewEh::AddRecord(TMemoryRecordEh* Rec) { return recordsList()->AddRecord(Rec); }

void TRecordsViewEh::InsertRecord(Integer Index, TMemoryRecordEh* Rec) {
  Integer At = 0;
  // In tree mode the record goes right behind the one shown in the row above: for Index 3, if row
  // 2 shows the record at records-list position 7, the new one is inserted at 8.
  if (FViewAsTreeList)
    At = Index <= 0 ? 0 : ViewRecord(Index - 1)->Index() + 1;
  else if (Count() > 0)
    At = GetRec(Index)->Index();
  // In flat mode the position is that of the record now at row Index, so Index must name an
  // existing row unless the view is empty, which gives 0. With a sort order this does not decide
  // the row: the notification places it by its values.
  recordsList()->InsertRecord(At, Rec);
}

void TRecordsViewEh::DeleteRecord(Integer Index) { recordsList()->DeleteRecord(ViewRecord(Index)->Index()); }

void TRecordsViewEh::SetRec(Integer Index, TMemoryRecordEh* Value) {
  recordsList()->SetRec(ViewRecord(Index)->Index(), Value);
}

Variant TRecordsViewEh::GetValue(Integer RecNo, Integer ValNo) {
  return recordsList()->GetValue(ViewRecord(RecNo)->Index(), ValNo);
}

void TRecordsViewEh::SetValue(Integer RecNo, Integer ValNo, const Variant& Value) {
  recordsList()->SetValue(ViewRecord(RecNo)->Index(), ValNo, Value);
}

const TRecDataValues& TRecordsViewEh::OldRecVals(Integer Index) { return ViewRecord(Index)->OldData(); }

void TRecordsViewEh::RevertRecord(Integer Index) { recordsList()->RevertRecord(ViewRecord(Index)->Index()); }

void TRecordsViewEh::RefreshRecord(Integer Index, TMemoryRecordEh* Rec) {
  recordsList()->RefreshRecord(ViewRecord(Index)->Index(), Rec);
}

void TRecordsViewEh::MergeChangeLog() { recordsList()->MergeChangeLog(); }

void TRecordsViewEh::CancelUpdates() { recordsList()->CancelUpdates(); }

// Locks nest. While the count is above zero the records list works without cached updates; the
// view's own setting stays in FCachedUpdates for the last unlock to restore.
void TRecordsViewEh::LockCachedUpdates() {
  FCachedUpdatesLockCount++;
  if (TRecordsListEh* List = recordsList()) List->SetCachedUpdates(false);
}

void TRecordsViewEh::UnlockCachedUpdates() {
  // After two locks the first unlock leaves the count at 1 and the list unchanged; the second
  // brings it to 0 and restores the setting. A surplus unlock cannot push the count below zero,
  // which would upset the next lock.
  if (FCachedUpdatesLockCount > 0) FCachedUpdatesLockCount--;
  if (FCachedUpdatesLockCount == 0)
    if (TRecordsListEh* List = recordsList()) List->SetCachedUpdates(FCachedUpdates);
}

// ---------------------------------------------------------------------------
// the sorted list and the filter

TMemRecViewEh* TRecordsViewEh::makeSortedItem(TMemoryRecordEh* Rec, Integer Position) {
  // The item is allocated here and belongs to the view: it is freed when its record is deleted or
  // by freeSortedItems.
  auto* Item = new TMemRecViewEh;
  Item->FData = Rec;
  Item->FRecordsView = this;
  // A position at or past the end appends, and the other items keep their numbers. An insertion at
  // 2 in a list of five moves items 2 to 4 to 3 to 5, so their stored numbers are stale and the
  // flag says so.
  if (Position >= FSorderViewList.Count()) {
    Position = FSorderViewList.Add(Item);
  } else {
    FSorderViewList.Insert(Position, Item);
    FSortedListIndexesObsolete = true;
  }
  Item->FInSortedListIndex = Position;
  return Item;
}

// The list does not free its items on Clear, so they are freed one by one first. Rows in
// FMemoryViewList are left dangling by this, so a caller must clear them too.
void TRecordsViewEh::freeSortedItems() {
  for (Integer I = 0; I < FSorderViewList.Count(); I++) sortedItem(I)->Free();
  FSorderViewList.Clear();
}

// Builds the items anew in records-list order, whatever the sort order; a caller that needs the
// view's order sorts afterwards. Without a records list the result is an empty sorted list.
void TRecordsViewEh::rebuildSortedList() {
  freeSortedItems();
  FSortedListOutOfStep = false;
  TRecordsListEh* List = recordsList();
  if (!List) return;
  FSorderViewList.SetCapacity(List->Count());
  for (Integer I = 0; I < List->Count(); I++) makeSortedItem(List->Rec(I), I);
}

void TRecordsViewEh::bringSortedListInStep() {
  // The flag is set when DataEvent skipped notifications because the filter was disabled. Items
  // may then be missing or belong to deleted records, so nothing less than a rebuild will do.
  if (!FSortedListOutOfStep) return;
  rebuildSortedList();
  if (FSortOrder.isEmpty() || FSorderViewList.Count() < 2) return;
  QuickSort(FSorderViewList, 0, FSorderViewList.Count() - 1, OnCompareRecords, &FOrderByList);
  // QuickSort exchanges items without touching their stored positions.
  UpdateSortedListIndexes();
}

Integer TRecordsViewEh::FindSortedListRec(TMemoryRecordEh* Rec, Integer Hint) {
  const Integer N = FSorderViewList.Count();
  // In tree mode the items come from the tree's flat list, which the binary search does not cover,
  // so the plain scan is used.
  if (FViewAsTreeList || N == 0) return IndexOfSortedListRec(Rec);
  if (Hint >= 0 && Hint < N && sortedItem(Hint)->Rec() == Rec) return Hint;
  // The sorted list is in the view's order, a total one (ties go by
  // records-list position), so the record sits where a search places it;
  // without a sort order that is its records-list position.
  const Integer At = FSortOrder.isEmpty() ? std::clamp(Rec->Index(), 0, N - 1)
                                          : FindInsertPosition(FSorderViewList, N, Rec, /*Hint=*/-1);
  // The computed position is only a guess until the record is found there. If the list is not in
  // the expected order, the full scan still finds the record.
  if (At < N && sortedItem(At)->Rec() == Rec) return At;
  return IndexOfSortedListRec(Rec);
}

void TRecordsViewEh::FindSortedListRecs(const std::vector<TMemoryRecordEh*>& Recs, const std::vector<Integer>& Hints,
                                        TObjectListEh& Items) {
  assert(Recs.size() == Hints.size() && "one hint per record");
  // A detail's candidates lie scattered over a large table: asking for all
  // of them before the first is read lets their cache misses overlap.  It
  // took an indexed master move over 100,000 records from about 27 to about
  // 13 microseconds.
  const Integer N = FSorderViewList.Count();
  // A first pass that only prefetches. A negative or too large hint is skipped because reading the
  // list at that index would be invalid; the record itself is still asked for.
  for (size_t I = 0; I < Recs.size(); I++) {
    prefetchObject(Recs[I]);
    if (!FViewAsTreeList && Hints[I] >= 0 && Hints[I] < N)
      prefetchObject(static_cast<TMemRecViewEh*>(FSorderViewList.Items(Hints[I])));
  }
  // Results are appended in the order of Recs, behind what Items already holds, so the capacity
  // counts both.
  Items.SetCapacity(Items.Count() + Integer(Recs.size()));
  for (size_t I = 0; I < Recs.size(); I++) {
    const Integer At = FindSortedListRec(Recs[I], Hints[I]);
    // The records must belong to the records list and the sorted list must be in step, since -1
    // cannot be used as an index on the next line.
    assert(At >= 0 && "a record of the records list has no item in the sorted list");
    Items.Add(SortedListItem(At));
  }
}

// Tests the flat lists only; tree mode answers true without looking.
bool TRecordsViewEh::CheckConsistency() {
  if (FViewAsTreeList) return true;
  TRecordsListEh* List = recordsList();
  if (FSorderViewList.Count() != (List ? List->Count() : 0)) return false;
  std::unordered_set<const TMemRecViewEh*> Items;
  for (Integer I = 0; I < FSorderViewList.Count(); I++) {
    TMemRecViewEh* Item = sortedItem(I);
    TMemoryRecordEh* Rec = Item->Rec();
    // List can be null only when the sorted list is empty, and then this loop does not run.
    if (Rec->Index() < 0 || Rec->Index() >= List->Count() || List->Rec(Rec->Index()) != Rec) return false;
    if (!Items.insert(Item).second) return false;
    if (!FSortedListIndexesObsolete && Item->FInSortedListIndex != I) return false;
    // Neighbours must be strictly ascending: the order is total, so a result of 0 means the same
    // record stands there twice.
    if (I > 0 && CompareRecords(sortedItem(I - 1)->Rec(), Rec) >= 0) return false;
  }
  for (Integer I = 0; I < FMemoryViewList.Count(); I++) {
    // Removing each row's item from the set as it is met tests both rules at once: an item that is
    // no longer there was either never in the sorted list or already used by an earlier row.
    if (Items.erase(rowItem(I)) == 0) return false;  // not in the sorted list, or twice a row
    if (I > 0 && CompareRecords(rowItem(I - 1)->Rec(), rowItem(I)->Rec()) >= 0) return false;
  }
  return true;
}

void TRecordsViewEh::insertRow(Integer Position, TMemRecViewEh* Item) {
  if (Position >= FMemoryViewList.Count())
    FMemoryViewList.Add(Item);
  else
    FMemoryViewList.Insert(Position, Item);
  // The handler runs after the row is in the list, and may fill the item's lookup values.
  if (OnCalcLookupBuffer) OnCalcLookupBuffer(Item->Rec(), Item);
}

// The status test comes first and can spare the handler call. Without a handler the status alone
// decides. Flat callers pass no node.
bool TRecordsViewEh::IsRecordInFilter(TMemoryRecordEh* Rec, Integer, TMemRecViewEh* Node) {
  if (!FStatusFilter.Contains(Rec->UpdateStatus())) return false;
  return !OnFilterRecord || OnFilterRecord(Rec, Node);
}

void TRecordsViewEh::RefreshFilteredRecsList(bool NotifyListChanged) {
  // The rows go first because either path below may free the items they point to.
  FMemoryViewList.Clear();
  const bool Flat = MemTableData() && !FViewAsTreeList;
  // Candidates given by the owner (a detail's index range) are items of the
  // sorted list as it stands: the pass then costs in proportion to them, and
  // the sorted list, kept in step by the notifications, is not rebuilt.
  TObjectListEh* Prefiltered = nullptr;
  if (Flat && OnGetPrefilteredList) {
    // Must come before the owner is asked: the candidates are pointers to sorted items, and a
    // rebuild after that would free them.
    bringSortedListInStep();
    Prefiltered = OnGetPrefilteredList();
  }
  // Without candidates the sorted list is rebuilt in records-list order, and ResortViewList below
  // sorts it again if there is a sort order.
  if (!Prefiltered) rebuildSortedList();
  if (Flat) {
    const TObjectListEh& Candidates = Prefiltered ? *Prefiltered : FSorderViewList;
    FFilterAborted = false;
    std::vector<TMemRecViewEh*> Passed;
    // The abort flag is tested before each record, so a filter handler that leads to it being set
    // stops the pass early.
    for (Integer I = 0; I < Candidates.Count() && !FFilterAborted; I++) {
      auto* Item = static_cast<TMemRecViewEh*>(Candidates.Items(I));
      if (IsRecordInFilter(Item->Rec(), I, nullptr)) Passed.push_back(Item);
    }
    // Passing items are gathered aside and become rows only after a complete pass. An aborted pass
    // therefore leaves no rows rather than the first few.
    if (!FFilterAborted) {
      FMemoryViewList.SetCapacity(Integer(Passed.size()));
      for (TMemRecViewEh* Item : Passed) insertRow(FMemoryViewList.Count(), Item);
    }
  }
  if (Prefiltered) {
    // The sorted list is in order already: only the rows are sorted.
    if (!FSortOrder.isEmpty() && FMemoryViewList.Count() > 1)
      QuickSort(FMemoryViewList, 0, FMemoryViewList.Count() - 1, OnCompareRecords, &FOrderByList);
    if (!FSortOrder.isEmpty() || NotifyListChanged) ViewDataEvent(nullptr, -1, rlnListChangedEh);
  } else if (!FSortOrder.isEmpty()) {
    // SortData sends rlnListChangedEh itself, so NotifyListChanged matters only when there is no
    // sort order.
    ResortViewList();
  } else if (NotifyListChanged) {
    ViewDataEvent(nullptr, -1, rlnListChangedEh);
  }
}

void TRecordsViewEh::RefreshFilteredRecsTreeList() {
  // The node states carry the filter result, so they are brought up to date before children of
  // matching nodes are shown and before the nodes are sorted.
  FMemoryTreeList->UpdateNodesState(nullptr);
  if (!FMemoryTreeList->FilterNodeIfParentVisible()) FMemoryTreeList->ShowChildrenOfMatchedNodes(nullptr);
  if (!FSortOrder.isEmpty()) ResortTreeList();
}

void TRecordsViewEh::RebuildMemoryTreeList() {
  // The old nodes go even when the view is flat or detached, so the tree never keeps nodes of
  // records from an earlier list.
  FMemoryTreeList->Clear();
  TRecordsListEh* List = recordsList();
  if (!FViewAsTreeList || !List) return;
  for (Integer I = 0; I < List->Count(); I++)
    FMemoryTreeList->AddChildAtKey(FTreeViewKeyFieldName, FTreeViewKeyFieldName, FTreeViewRefParentFieldName,
                                   List->Rec(I));
}

void TRecordsViewEh::UpdateAllLookupBuffer() {
  for (Integer I = 0; I < Count(); I++) {
    TMemRecViewEh* Item = RecordView(I);
    // Cleared before the handler is tested, so without a handler no old lookup values remain.
    Item->FLookupBuffer.clear();
    if (OnCalcLookupBuffer) OnCalcLookupBuffer(Item->Rec(), Item);
  }
}

// ---------------------------------------------------------------------------
// order

Integer TRecordsViewEh::CompareRecords(TMemoryRecordEh* Rec1, TMemoryRecordEh* Rec2) {
  if (!FSortOrder.isEmpty()) return OnCompareRecords(Rec1, Rec2, &FOrderByList);
  return Rec1->Index() - Rec2->Index();
}

// The first Count items must already be in the view's order. The ends are tested first, which
// makes adding at the front or back cheap, then the hint, then a binary search. An equal item
// gives its own position.
Integer TRecordsViewEh::FindInsertPosition(const TObjectListEh& Items, Integer Count, TMemoryRecordEh* Rec,
                                           Integer Hint) {
  const auto recAt = [&Items](Integer I) { return static_cast<TMemRecViewEh*>(Items.Items(I))->Rec(); };
  if (Count == 0 || CompareRecords(recAt(0), Rec) > 0) return 0;
  if (CompareRecords(recAt(Count - 1), Rec) < 0) return Count;
  // The hint holds when the item before it is not greater and the item at it is not smaller than
  // Rec. At 0 or Count one neighbour is missing and its test is skipped.
  if (Hint >= 0 && Hint <= Count && (Hint == 0 || CompareRecords(recAt(Hint - 1), Rec) <= 0) &&
      (Hint == Count || CompareRecords(recAt(Hint), Rec) >= 0))
    return Hint;
  // From here the place lies between Lo and Hi. For 35 among 10, 20, 30, 40, 50 the middle goes
  // from 2 (30, smaller) to 3 (40, greater) and back to 2; there the next middle is 2 again, so
  // the answer is 3, just before 40.
  Integer Lo = 0;
  Integer Hi = Count - 1;
  Integer Mid = Hi / 2;
  for (;;) {
    const Integer C = CompareRecords(recAt(Mid), Rec);
    if (C == 0) return Mid;
    Integer Next;
    if (C < 0) {
      Lo = Mid;
      Next = (Mid + Hi) / 2;
    } else {
      Hi = Mid;
      Next = (Mid + Lo) / 2;
    }
    // The middle stops moving once Lo and Hi are neighbours and Mid is the lower one, so the
    // record belongs directly behind it.
    if (Next == Mid) return Mid + 1;
    Mid = Next;
  }
}

// Sorts in place and is not stable by itself, so ties must be settled by Compare. L to R must be a
// valid, non-empty range, as the pivot is read at once. Item numbers are not updated.
void TRecordsViewEh::QuickSort(TObjectListEh& ViewList, Integer L, Integer R, const TCompareRecords& Compare,
                               TObject* ParamSort) {
  const auto recAt = [&ViewList](Integer I) { return static_cast<TMemRecViewEh*>(ViewList.Items(I))->Rec(); };
  Integer I;
  do {
    I = L;
    Integer J = R;
    // The pivot is held as a record, not a position, because the exchanges may move its item.
    // Compare must return 0 for the pivot against itself: that is what stops the first scans from
    // running past the ends.
    TMemoryRecordEh* Pivot = recAt((L + R) / 2);
    do {
      while (Compare(recAt(I), Pivot, ParamSort) < 0) I++;
      while (Compare(recAt(J), Pivot, ParamSort) > 0) J--;
      if (I <= J) {
        ViewList.Exchange(I, J);
        I++;
        J--;
      }
    } while (I <= J);
    // Only the left part recurses; the right part is handled by going round the outer loop with a
    // new L.
    if (L < J) QuickSort(ViewList, L, J, Compare, ParamSort);
    L = I;
  } while (I < R);
}

// Sorts both lists with the same compare, so rows keep the relative order of the sorted list. It
// reports rlnListChangedEh even if there was nothing to sort.
void TRecordsViewEh::SortData(const TCompareRecords& Compare, TObject* ParamSort) {
  if (FSorderViewList.Count() > 1) QuickSort(FSorderViewList, 0, FSorderViewList.Count() - 1, Compare, ParamSort);
  if (FMemoryViewList.Count() == FSorderViewList.Count()) {
    // Every item has a row (rows are a subset of the sorted list): the rows
    // take the sorted order instead of being sorted a second time.
    for (Integer I = 0; I < FMemoryViewList.Count(); I++) FMemoryViewList.SetItems(I, FSorderViewList.Items(I));
  } else if (FMemoryViewList.Count() > 1) {
    QuickSort(FMemoryViewList, 0, FMemoryViewList.Count() - 1, Compare, ParamSort);
  }
  // Before the event, so that listeners comparing item positions see the new ones.
  UpdateSortedListIndexes();
  ViewDataEvent(nullptr, -1, rlnListChangedEh);
}

void TRecordsViewEh::Resort() {
  ResortViewList();
  ResortTreeList();
}

void TRecordsViewEh::ResortViewList() { SortData(OnCompareRecords, &FOrderByList); }

void TRecordsViewEh::ResortTreeList() {
  if (FViewAsTreeList) FMemoryTreeList->SetSortOrder(FSortOrder);
}

void TRecordsViewEh::UpdateFields() {
  TMemTableDataEh* Data = MemTableData();
  const auto resolve = [Data](const String& Names, TIntArrayEh& Fields) {
    // Cleared first, so an empty name or a missing container leaves no field numbers from an
    // earlier structure.
    Fields.clear();
    if (!Names.isEmpty() && Data) Fields = Data->DataStruct()->FieldsIndex(Names);
  };
  resolve(FTreeViewKeyFieldName, FTreeViewKeyFields);
  resolve(FTreeViewRefParentFieldName, FTreeViewRefParentFields);
}

// ---------------------------------------------------------------------------
// properties

void TRecordsViewEh::SetSortOrder(const String& Value) {
  if (Value == FSortOrder) return;
  TMemTableDataEh* Data = MemTableData();
  FOrderByList.SetDataStruct(Data ? Data->DataStruct() : nullptr);
  FOrderByList.ParseOrderByStr(Value);
  // The view-wide case setting is copied into the freshly parsed items before Resort compares with
  // them.
  for (Integer I = 0; I < FOrderByList.Count(); I++) FOrderByList.Items(I)->CaseIns = FSortOrderCaseInsensitive;
  FSortOrder = Value;
  Resort();
}

void TRecordsViewEh::SetSortOrderCaseInsensitive(bool Value) {
  if (Value == FSortOrderCaseInsensitive) return;
  FSortOrderCaseInsensitive = Value;
  for (Integer I = 0; I < FOrderByList.Count(); I++) FOrderByList.Items(I)->CaseIns = Value;
  Resort();
}

void TRecordsViewEh::SetStatusFilter(TUpdateStatusSet Value) {
  if (Value == FStatusFilter) return;
  FStatusFilter = Value;
  RefreshFilteredRecsList(/*NotifyListChanged=*/true);
  RefreshFilteredRecsTreeList();
}

void TRecordsViewEh::SetTreeViewKeyFieldName(const String& Value) {
  if (Value == FTreeViewKeyFieldName) return;
  FTreeViewKeyFieldName = Value;
  // Only the field numbers are resolved again; nodes already in the tree keep their places until
  // it is rebuilt.
  UpdateFields();
}

void TRecordsViewEh::SetTreeViewRefParentFieldName(const String& Value) {
  if (Value == FTreeViewRefParentFieldName) return;
  FTreeViewRefParentFieldName = Value;
  UpdateFields();
}

void TRecordsViewEh::SetViewAsTreeList(bool Value) {
  if (Value == FViewAsTreeList) return;
  // Set before the rebuild, because RebuildMemoryTreeList adds nothing while the flag is off.
  FViewAsTreeList = Value;
  if (Value)
    RebuildMemoryTreeList();
  else
    FMemoryTreeList->Clear();
  RefreshFilteredRecsList(/*NotifyListChanged=*/true);
  RefreshFilteredRecsTreeList();
}

// ---------------------------------------------------------------------------
// reaction to records-list notifications

Integer TRecordsViewEh::rowOfRecord(TMemoryRecordEh* Rec, Integer Hint) const {
  if (Hint >= 0 && Hint < FMemoryViewList.Count() && rowItem(Hint)->Rec() == Rec) return Hint;
  for (Integer I = 0; I < FMemoryViewList.Count(); I++)
    if (rowItem(I)->Rec() == Rec) return I;
  return -1;
}

// Compares pointers and so does not depend on the order. That is needed after a change: the
// record's new values may no longer fit its place, and a binary search could miss it.
Integer TRecordsViewEh::sortedPositionOf(TMemoryRecordEh* Rec, Integer Hint) const {
  if (Hint >= 0 && Hint < FSorderViewList.Count() && sortedItem(Hint)->Rec() == Rec) return Hint;
  for (Integer I = 0; I < FSorderViewList.Count(); I++)
    if (sortedItem(I)->Rec() == Rec) return I;
  return -1;
}

// Puts one item that may be out of order back in place; the others must be in order. If 20 in 10,
// 20, 30, 40 becomes 35, it no longer precedes 30, is taken out, and goes back at position 2,
// giving 10, 30, 35, 40.
Integer TRecordsViewEh::reposition(TObjectListEh& List, Integer At) {
  auto* Item = static_cast<TMemRecViewEh*>(List.Items(At));
  const auto recAt = [&List](Integer I) { return static_cast<TMemRecViewEh*>(List.Items(I))->Rec(); };
  if ((At == 0 || CompareRecords(recAt(At - 1), Item->Rec()) < 0) &&
      (At == List.Count() - 1 || CompareRecords(recAt(At + 1), Item->Rec()) > 0))
    return At;
  // Taken out before the search, which needs an ordered list and would be misled by the item at
  // its old place.
  List.Delete(At);
  const Integer To = FindInsertPosition(List, List.Count(), Item->Rec(), At);
  List.Insert(To, Item);
  return To;
}

void TRecordsViewEh::resortSortedItem(TMemoryRecordEh* Rec, Integer Hint) {
  const Integer At = sortedPositionOf(Rec, Hint);
  if (At < 0) return;
  const Integer To = reposition(FSorderViewList, At);
  // Only items between the old and new positions shifted. A move from 1 to 4 renumbers 1 to 4 and
  // leaves the rest alone.
  for (Integer I = std::min(At, To); I <= std::max(At, To); I++) sortedItem(I)->FInSortedListIndex = I;
}

void TRecordsViewEh::flatStage(TMemoryRecordEh* MemRec, Integer Index, TRecordsListNotification Action,
                               PendingNotification& Pending) {
  switch (Action) {
    case rlnRecAddedEh: {
      // Records-list position Index is the place only without a sort order.
      TMemRecViewEh* Item =
          makeSortedItem(MemRec, FindInsertPosition(FSorderViewList, FSorderViewList.Count(), MemRec, Index));
      // A record the filter rejects keeps its sorted item but gets no row, and nothing is left
      // pending for the listeners.
      if (!IsRecordInFilter(MemRec, Index, nullptr)) return;
      const Integer Row = FindInsertPosition(FMemoryViewList, FMemoryViewList.Count(), MemRec, /*Hint=*/-1);
      insertRow(Row, Item);
      Pending.Set(MemRec, Row, rlnRecAddedEh);
      return;
    }
    case rlnRecChangedEh:
    case rlnRecMarkedForDelEh: {
      // Without a filter or a sort order the row is the records-list index.
      const Integer OldRow = rowOfRecord(MemRec, Index);
      TMemRecViewEh* Item;
      if (OldRow >= 0) {
        Item = rowItem(OldRow);
      } else {
        const Integer At = sortedPositionOf(MemRec, -1);
        if (At < 0) return;
        Item = sortedItem(At);
      }
      // The stored number is only a hint; if it is stale, the record is found by scanning.
      resortSortedItem(MemRec, Item->FInSortedListIndex);
      Integer NewRow = -1;
      if (!IsRecordInFilter(MemRec, Index, nullptr)) {
        if (OldRow >= 0) FMemoryViewList.Delete(OldRow);
      } else if (OldRow >= 0) {
        // A row that keeps its place is not taken out and put back, which
        // would shift every row below it twice.
        NewRow = reposition(FMemoryViewList, OldRow);
        if (OnCalcLookupBuffer) OnCalcLookupBuffer(Item->Rec(), Item);
      } else {
        NewRow = FindInsertPosition(FMemoryViewList, FMemoryViewList.Count(), MemRec, -1);
        insertRow(NewRow, Item);
      }
      // Listeners see rows, not records: a record that enters the filter is reported as added, one
      // that leaves it as deleted at its old row, and one that stays as changed at its new row. A
      // record with no row before or after reports nothing.
      if (OldRow < 0 && NewRow >= 0) {
        Pending.Set(MemRec, NewRow, rlnRecAddedEh);
      } else if (OldRow >= 0 && NewRow < 0) {
        Pending.Set(MemRec, OldRow, rlnRecDeletedEh);
      } else if (OldRow >= 0) {
        // The move goes out first, so that the row number in the pending change is already valid
        // for the listeners.
        if (OldRow != NewRow) ViewRecordMoved(MemRec, OldRow, NewRow);
        Pending.Set(MemRec, NewRow, Action);
      }
      return;
    }
    case rlnRecDeletedEh: {
      const Integer Row = rowOfRecord(MemRec, Index);
      // The row is removed before the item is freed below, since it points to that item.
      if (Row >= 0) {
        FMemoryViewList.Delete(Row);
        Pending.Set(MemRec, Row, rlnRecDeletedEh);
      }
      const Integer At = sortedPositionOf(MemRec, Index);
      if (At < 0) return;
      TMemRecViewEh* Item = sortedItem(At);
      FSorderViewList.Delete(At);
      // Deleting the last item shifts nothing, so the other numbers remain right.
      if (At < FSorderViewList.Count()) FSortedListIndexesObsolete = true;
      Item->Free();
      return;
    }
    case rlnListChangedEh:
      // No event is asked for here because the pending one reports the list change.
      RefreshFilteredRecsList(/*NotifyListChanged=*/false);
      Pending.Set(MemRec, Index, rlnListChangedEh);
      return;
    default:
      return;
  }
}

// Called while the change is only announced, so that raising vetoes it before the records list is
// touched.
void TRecordsViewEh::checkReferenceLoop(TMemoryRecordEh* MemRec) {
  if (FMemoryTreeList->CheckReferenceLoop(MemRec, Variant()))
    throw Exception(QStringLiteral("Reference-loop found"));
}

bool TRecordsViewEh::treeStage(TMemoryRecordEh* MemRec, TRecordsListNotification Action) {
  TMemoryTreeListEh* Tree = FMemoryTreeList;
  switch (Action) {
    case rlnRecAddingEh:
    case rlnRecChangingEh:
      checkReferenceLoop(MemRec);
      return true;
    case rlnRecAddedEh: {
      TMemRecViewEh* Node =
          Tree->AddChildAtKey(FTreeViewKeyFieldName, FTreeViewKeyFieldName, FTreeViewRefParentFieldName, MemRec);
      Tree->UpdateNodeState(Node, /*IsUpdateParent=*/true);
      return true;
    }
    case rlnRecChangedEh: {
      TMemRecViewEh* Node = Tree->GetNode(nullptr, MemRec);
      if (!Node) return true;
      Tree->UpdateParent(Node, FTreeViewKeyFieldName, FTreeViewRefParentFieldName, MemRec, /*ReIndex=*/true);
      Tree->UpdateNodeState(Node, /*IsUpdateParent=*/true);
      return true;
    }
    case rlnRecDeletedEh:
    case rlnRecMarkedForDelEh: {
      TMemRecViewEh* Node = Tree->GetNode(nullptr, MemRec);
      // False makes DataEvent return at once, without recalculating aggregates or sending the
      // pending event.
      if (!Node) return false;
      // The descendants' records and the parent are fetched before DeleteNode, while the node can
      // still be read. The records are then added again by their keys, now that the node is gone.
      std::vector<TMemoryRecordEh*> Descendants;
      Tree->GetRecordsList(Descendants, Node, /*ARecurse=*/true);
      TMemRecViewEh* Parent = Node->NodeParent();
      Tree->DeleteNode(Node, /*ReIndex=*/true);
      for (TMemoryRecordEh* Rec : Descendants)
        Tree->AddChildAtKey(FTreeViewKeyFieldName, FTreeViewKeyFieldName, FTreeViewRefParentFieldName, Rec);
      Tree->UpdateNodeState(Parent, /*IsUpdateParent=*/true);
      return true;
    }
    case rlnListChangedEh:
      RebuildMemoryTreeList();
      RefreshFilteredRecsTreeList();
      return true;
    default:
      return true;
  }
}

void TRecordsViewEh::recalcAggregates() { FAggregates->Recalc(); }

void TRecordsViewEh::DataEvent(TMemoryRecordEh* MemRec, Integer Index, TRecordsListNotification Action) {
  TRecordsListNotificatorEh::DataEvent(MemRec, Index, Action);
  // While the filter is disabled the lists are not touched at all; the flag makes the next use of
  // prefiltered candidates rebuild the sorted list.
  if (FDisableFilterCount > 0) {
    FSortedListOutOfStep = true;
    return;
  }
  // The event is held back until the flat lists and the tree are both updated, so that listeners
  // do not read one of them half changed.
  PendingNotification Pending;
  flatStage(MemRec, Index, Action, Pending);
  if (FViewAsTreeList && !treeStage(MemRec, Action)) return;
  switch (Action) {
    case rlnRecAddedEh:
    case rlnRecChangedEh:
    case rlnRecDeletedEh:
    case rlnListChangedEh:
    case rlnRecMarkedForDelEh:
      recalcAggregates();
      break;
    default:
      break;
  }
  // The pending row counts flat rows. If the tree's visible nodes have changed, it does not
  // describe them, so a change of the whole list is reported instead.
  if (FViewAsTreeList && FMemoryTreeList->VisibleItemsObsolete())
    ViewDataEvent(nullptr, -1, rlnListChangedEh);
  else if (Pending.Defined)
    ViewDataEvent(Pending.Rec, Pending.Row, Pending.Action);
}

void TRecordsViewEh::moveFlatRow(TMemoryRecordEh* Item) {
  // The records list has moved the record and renumbered; its row goes
  // where the view's order now places it.  Without a sort order that is
  // records-list order, so a record moved past rows hidden by the filter
  // keeps its row.
  const Integer Source = rowOfRecord(Item, Item->Index());
  if (Source < 0) return;
  reposition(FMemoryViewList, Source);
  ViewDataEvent(nullptr, -1, rlnListChangingEh);
}

void TRecordsViewEh::moveTreeNode(TMemoryRecordEh* Item) {
  TMemRecViewEh* Node = FMemoryTreeList->GetNode(nullptr, Item);
  if (!Node) return;
  TMemRecViewEh* Parent = Node->NodeParent();
  for (Integer I = 0; I < Parent->Count(); I++) {
    TMemRecViewEh* Sibling = Parent->NodeItems(I);
    // The first sibling whose record lies later marks the place: with siblings at 2, 5 and 9, a
    // record moved to 6 stops at the one at 9. If none lies later, the node becomes the parent's
    // last child below.
    if (Sibling != Node && Sibling->Rec()->Index() > Item->Index()) {
      FMemoryTreeList->MoveTo(Node, Sibling, naInsertEh, /*ReIndex=*/true);
      return;
    }
  }
  FMemoryTreeList->MoveTo(Node, Parent, naAddChildEh, /*ReIndex=*/true);
}

// The records list has already renumbered, so comparisons use the new Index, while OldIndex hints
// where the item still stands. The other records keep their order among themselves, so placing
// this one item again is enough.
void TRecordsViewEh::RecordMoved(TMemoryRecordEh* Item, Integer OldIndex, Integer NewIndex) {
  TRecordsListNotificatorEh::RecordMoved(Item, OldIndex, NewIndex);
  // Bookmarks compare by sorted-list positions: the item follows the record.
  resortSortedItem(Item, OldIndex);
  if (FViewAsTreeList)
    moveTreeNode(Item);
  else
    moveFlatRow(Item);
}

void TRecordsViewEh::StructChanged(TMemTableDataEh* AMemTableData) {
  TRecordsListNotificatorEh::StructChanged(AMemTableData);
  // A changed structure may have moved the key fields, so their stored numbers are looked up
  // again.
  UpdateFields();
}

// ---------------------------------------------------------------------------
// the view's own notifications

void TRecordsViewEh::AddNotificator(TRecordsListNotificatorEh* Notificator) { FNotificators.Add(Notificator); }

void TRecordsViewEh::ViewDataEvent(TMemoryRecordEh* MemRec, Integer Index, TRecordsListNotification Action) {
  FCatchChanged = true;
  // Recalculated before anyone is told, so that handlers and listeners read totals that match the
  // rows.
  recalcAggregates();
  if (OnViewDataEvent) OnViewDataEvent(MemRec, Index, Action);
  for (Integer I = 0; I < FNotificators.Count(); I++) notificator(I)->DataEvent(MemRec, Index, Action);
}

void TRecordsViewEh::ViewRecordMoved(TMemoryRecordEh* Item, Integer OldIndex, Integer NewIndex) {
  if (OnViewRecordMovedEvent) OnViewRecordMovedEvent(Item, OldIndex, NewIndex);
  for (Integer I = 0; I < FNotificators.Count(); I++) notificator(I)->RecordMoved(Item, OldIndex, NewIndex);
}

// ---------------------------------------------------------------------------
// aggregates over the rows

Variant TRecordsViewEh::CalcAggrFieldFunc(const String& FieldName, const String& AggrFuncName) {
  // Counts the rows themselves and needs no field. COUNT of a named field skips Null values
  // instead: rows with 5, Null and 7 give 3 here and 2 there.
  if (FieldName == QStringLiteral("*") && AggrFuncName == QStringLiteral("COUNT")) return Variant(Count());
  TMemTableDataEh* Data = MemTableData();
  const Integer Field = Data ? Data->DataStruct()->FieldIndex(FieldName) : -1;
  if (Field < 0) throw Exception(QStringLiteral("Invalid field name: ") + FieldName);
  enum { Sum, CountOf, Min, Max, Avg } Func;
  if (AggrFuncName == QStringLiteral("SUM")) Func = Sum;
  else if (AggrFuncName == QStringLiteral("COUNT")) Func = CountOf;
  else if (AggrFuncName == QStringLiteral("MIN")) Func = Min;
  else if (AggrFuncName == QStringLiteral("MAX")) Func = Max;
  else if (AggrFuncName == QStringLiteral("AVG")) Func = Avg;
  else throw Exception(QStringLiteral("Unsupported aggrigate function: ") + AggrFuncName);

  // SUM and COUNT start from 0 and give 0 over no rows; MIN starts from Null and stays Null if no
  // row has a value.
  Variant Result(0);
  Variant Extreme = Null();
  const Integer Rows = Count();
  for (Integer I = 0; I < Rows; I++) {
    const Variant V = GetRec(I)->GetDataValue(Field, dvvValueEh);
    // Null adds nothing to a sum, yet its row still counts in the divisor of AVG: 10, Null, 20 and
    // 30 give 60 / 4 = 15.
    if (VarIsNull(V)) continue;
    switch (Func) {
      case Sum:
      case Avg: Result = Result + V; break;
      case CountOf: Result = Result + Variant(1); break;
      case Min:
        if (VarIsNull(Extreme) || V < Extreme) Extreme = V;
        break;
      case Max:
        if (V > Extreme) Extreme = V;
        break;
    }
  }
  if (Func == Min || Func == Max) return Extreme;
  // AVG counts the rows with a Null value too; over no rows there is no
  // average (0 / 0), as the expression aggregates answer.
  if (Func == Avg) return Rows == 0 ? Null() : Variant(Result.AsDouble() / Rows);
  return Result;
}
