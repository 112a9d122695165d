/*
 * Keeps an ordered list of memory records in which FIndex mirrors a record's position, and reports
 * changes first to the list's own indexes, then to the owning table data. Records enter through
 * attachRecord and leave through removeAt, or by nulling their slots and packing the list. With
 * cached updates on, changed records also hold a slot in a delta list, named by FUpdateIndex,
 * until they are merged or cancelled. Sorting rearranges pointers and renumbers the records
 * afterwards. A separate notificator component attaches to a table data or a records view and
 * forwards its events to assigned handlers.
 */
#include "gridlib/memtable/recordslist.h"

#include "gridlib/memtable/blockpool.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {
// Off by default: the check costs three list scans per freed record.
bool DiagnosticSwitch = false;

// The sort's split by sampled keys.  Every pass of a partitioning sort reads
// each record of its range from memory, and on a large list that read, not
// the compare, sets the pace: a million records by Year took eight or more
// such passes.  One pass that puts each record in one of up to 511 buckets,
// comparing it only with keys already in the cache, replaces them.  Ranges
// below SampleSortMin records stay in the cache and partition three ways.
constexpr Integer SampleSortMin = 4096;
// 255 splitters make at most 2 * 255 + 1 = 511 buckets, so a bucket number fits the 16 bits that
// bucketOf returns.
constexpr Integer SplitterCount = 255;
constexpr Integer Oversampling = 2;

// Up to SplitterCount distinct records in key order, picked from records
// spread evenly over L..R.  The sample is sorted by insertion, which stays
// within bounds whatever the compare answers.
std::vector<TMemoryRecordEh*> pickSplitters(const TRecordsListEh& List, Integer L, Integer R,
                                            const TCompareRecords& Compare, TObject* ParamSort) {
  // 255 * 2 + 1 = 511 samples; taking positions 1, 3, ... 509 then yields 255 splitter candidates.
  constexpr Integer SampleSize = SplitterCount * Oversampling + 1;
  std::vector<TMemoryRecordEh*> Sample;
  Sample.reserve(std::size_t(SampleSize));
  for (Integer I = 0; I < SampleSize; I++)
    Sample.push_back(List.GetRec(L + Integer(Int64(I) * (R - L) / (SampleSize - 1))));
  for (std::size_t I = 1; I < Sample.size(); I++)
    for (std::size_t J = I; J > 0 && Compare(Sample[J - 1], Sample[J], ParamSort) > 0; J--)
      std::swap(Sample[J - 1], Sample[J]);
  std::vector<TMemoryRecordEh*> Splitters;
  // A candidate equal to the last splitter is dropped, so the splitters ascend strictly and the
  // search in bucketOf finds one place for each key.
  for (std::size_t I = 1; I < Sample.size(); I += Oversampling)
    if (Splitters.empty() || Compare(Sample[I], Splitters.back(), ParamSort) != 0) Splitters.push_back(Sample[I]);
  return Splitters;
}

// Bucket 2K+1 holds the records equal to splitter K; bucket 2K those between
// splitters K-1 and K.
std::uint16_t bucketOf(TMemoryRecordEh* Rec, const std::vector<TMemoryRecordEh*>& Splitters,
                       const TCompareRecords& Compare, TObject* ParamSort) {
  // With splitters 10, 20, 30: key 15 is below 20 and above 10, so Low ends at 1 and the bucket is
  // 2; key 20 meets splitter 1 at once and gets bucket 3; key 40 ends with Low = 3 and gets bucket
  // 6, the last.
  std::size_t Low = 0, High = Splitters.size();
  while (Low < High) {
    const std::size_t Mid = (Low + High) / 2;
    const Integer Order = Compare(Rec, Splitters[Mid], ParamSort);
    if (Order == 0) return std::uint16_t(2 * Mid + 1);
    if (Order < 0)
      High = Mid;
    else
      Low = Mid + 1;
  }
  return std::uint16_t(2 * Low);
}
}  // namespace

bool RecordsDiagnosticEh() { return DiagnosticSwitch; }
void SetRecordsDiagnosticEh(bool Value) { DiagnosticSwitch = Value; }

// ---------------------------------------------------------------------------
// TRecordsListEh

TRecordsListEh::TRecordsListEh(TComponent* AOwner) : TComponent(nullptr), FArena(std::make_unique<TRowArenaEh>()) {
  // A null owner is accepted and leaves the list without table data, which is why FMemTableData is
  // tested before use elsewhere. The owner is not passed on to TComponent.
  if (AOwner && !Is<TMemTableDataEh>(AOwner)) throw Exception(AOwner->ClassName());
  FMemTableData = static_cast<TMemTableDataEh*>(AOwner);
  FIndexes = new TMTIndexesEh(this);
}

// The list is emptied here, while FIndexes still exists, because Clear empties each index and
// notifies through FIndexes; the destructor then frees it. The delta slots are disowned first,
// while the records they point to are still alive.
void TRecordsListEh::BeforeDestruction() {
  for (Integer I = 0; I < FDeltaList.Count(); I++)
    if (auto* Rec = static_cast<TMemoryRecordEh*>(FDeltaList.Items(I))) Rec->FUpdateIndex = -1;
  Clear();
  FreeDeletedRecords();
  TComponent::BeforeDestruction();
}

TRecordsListEh::~TRecordsListEh() { FIndexes->Free(); }

Integer TRecordsListEh::RecValCount() const { return DataStruct() ? DataStruct()->Count() : 0; }

TMTDataStructEh* TRecordsListEh::DataStruct() const { return FMemTableData ? FMemTableData->DataStruct() : nullptr; }

// Within BeginUpdate the event is dropped, not queued; the list-changed event of the last
// EndUpdate stands in for it. Indexes come before the table data, so listeners reached through the
// latter find the indexes already told.
void TRecordsListEh::Notify(TMemoryRecordEh* Rec, Integer Index, TRecordsListNotification Action) {
  if (FUpdateCount > 0) return;
  FIndexes->DataEvent(Rec, Index, Action);
  if (FMemTableData) FMemTableData->RecordsListNotify(Rec, Index, Action);
}

// Unlike Notify, this passes the move on even while an update is open.
void TRecordsListEh::RecordMoved(TMemoryRecordEh* Item, Integer OldIndex, Integer NewIndex) {
  FIndexes->RecordMoved(Item, OldIndex, NewIndex);
  if (FMemTableData) FMemTableData->RecordMoved(Item, OldIndex, NewIndex);
}

void TRecordsListEh::BeginUpdate() { FUpdateCount++; }

// Nested pairs send one event, at the outermost end. A call without a matching BeginUpdate is
// ignored, so the count cannot go negative.
void TRecordsListEh::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Notify(nullptr, -1, rlnListChangedEh);
}

// The new record names this list as its own but holds no position yet; attachRecord insists on
// both conditions.
TMemoryRecordEh* TRecordsListEh::makeRecord() {
  auto* Rec = new TMemoryRecordEh;
  Rec->FHashCode = Cardinal(FNewHashCode++);
  Rec->FRecordsList = this;
  Rec->FDataStruct = DataStruct();
  return Rec;
}

// Here the room for texts comes from LastRowTextRoom, while the other overload takes it from the
// caller. In both, the row starts with a Null per field and is given FArena for its storage.
TMemoryRecordEh* TRecordsListEh::NewRecord() {
  TMemoryRecordEh* Rec = makeRecord();
  Rec->FData.AssignNulls(std::size_t(RecValCount()), TRecDataValues::LastRowTextRoom(), FArena.get());
  return Rec;
}

TMemoryRecordEh* TRecordsListEh::NewRecord(std::size_t TextRoom) {
  TMemoryRecordEh* Rec = makeRecord();
  Rec->FData.AssignNulls(std::size_t(RecValCount()), TextRoom, FArena.get());
  return Rec;
}

// The common path of adding, inserting and fetching. Both checks come before the first
// notification, so a refused record and the list stay as they were. Values are completed and
// applied before the record enters the list, so an exception from a handler up to that point
// leaves the record unattached.
void TRecordsListEh::attachRecord(Integer Index, TMemoryRecordEh* Rec, bool Append, bool Fetching) {
  if (Rec->FRecordsList != this) throw Exception(QStringLiteral("Record.RecordsList is not the same."));
  if (Rec->FIndex != -1) throw Exception(QStringLiteral("The record is already attached to RecordsList."));
  // An append is called with Index -1, so listeners are told Count(), the position the record is
  // about to take.
  Notify(Rec, Append ? Count() : Index, rlnRecAddingEh);
  Rec->FData.Shrink();
  // The automatic value is set before the apply step copies the row, so the update handlers see
  // it. Fetched records skip both steps, since they come from the source that the handlers would
  // write to.
  if (!Fetching) SetAutoIncValue(Rec);
  if (!Fetching && !FCachedUpdates && applyHandlersAssigned()) applyOneRecord(Rec, TApplyKind::Insert);
  if (Append) {
    Rec->FIndex = FRecList.Add(Rec);
  } else {
    FRecList.Insert(Index, Rec);
    // Insertion pushed the later records one place on, so numbering starts again at Index and also
    // gives Rec its own position.
    ReIndexRecords(Index);
  }
  // An existing delta slot is kept, so a record is not logged twice.
  if (FCachedUpdates) {
    Rec->FUpdateStatus = usInserted;
    if (Rec->FUpdateIndex < 0) appendToDelta(Rec);
  } else {
    Rec->FUpdateStatus = usUnmodified;
  }
  Rec->FEditState = resBrowseEh;
  Notify(Rec, Rec->FIndex, rlnRecAddedEh);
}

Integer TRecordsListEh::AddRecord(TMemoryRecordEh* Rec) {
  attachRecord(-1, Rec, /*Append=*/true, /*Fetching=*/false);
  return Rec->FIndex;
}

void TRecordsListEh::InsertRecord(Integer Index, TMemoryRecordEh* Rec) {
  attachRecord(Index, Rec, /*Append=*/false, /*Fetching=*/false);
}

// Cached updates are switched off for the duration, so the record arrives as unmodified and gets
// no delta slot. The scope exit restores the setting even when a listener raises.
Integer TRecordsListEh::FetchRecord(TMemoryRecordEh* Rec) {
  const bool Cached = FCachedUpdates;
  FCachedUpdates = false;
  const TScopeExit Restore([this, Cached] { FCachedUpdates = Cached; });
  attachRecord(-1, Rec, /*Append=*/true, /*Fetching=*/true);
  return Rec->FIndex;
}

// Moves the records themselves, without copying their rows. The source's indexes are emptied
// before its list, so they keep no items for records that have left, and its listeners hear of the
// empty list before the first record arrives here.
void TRecordsListEh::FetchRecordsFrom(TRecordsListEh* Source) {
  for (Integer I = 0; I < Source->FIndexes->Count(); I++) Source->FIndexes->GetItem(I)->ClearIndex();
  std::vector<TMemoryRecordEh*> Moving;
  Moving.reserve(std::size_t(Source->Count()));
  for (Integer R = 0; R < Source->Count(); R++) Moving.push_back(Source->GetRec(R));
  Source->FRecList.Clear();
  Source->Notify(nullptr, -1, rlnListChangedEh);
  std::size_t Next = 0;
  // Records not attached here when a notification raises are nobody's.
  const TScopeExit FreeUnattached([&] {
    for (; Next < Moving.size(); ++Next)
      if (Moving[Next]->FIndex == -1) Moving[Next]->Free();
  });
  for (; Next < Moving.size(); ++Next) {
    TMemoryRecordEh* Rec = Moving[Next];
    // attachRecord refuses a record that names another list or still has a position, so both are
    // reset before the fetch. The hash code is drawn anew from this list's counter, which also
    // numbers the records made here.
    Rec->FIndex = -1;
    Rec->FRecordsList = this;
    Rec->FDataStruct = DataStruct();
    Rec->FHashCode = Cardinal(FNewHashCode++);
    FetchRecord(Rec);
  }
}

void TRecordsListEh::appendToDelta(TMemoryRecordEh* Rec) { Rec->FUpdateIndex = FDeltaList.Add(Rec); }

// The slot is nulled, not removed, so the FUpdateIndex of the other records stays right. Loops
// over the delta list must therefore expect null entries.
void TRecordsListEh::clearDeltaSlot(TMemoryRecordEh* Rec) {
  if (Rec->FUpdateIndex >= 0) FDeltaList.SetItems(Rec->FUpdateIndex, nullptr);
  Rec->FUpdateIndex = -1;
}

// Neither notifies nor frees; callers do both. FIndex is reset first because after the Delete the
// same Index reaches the following record.
void TRecordsListEh::removeAt(Integer Index) {
  GetRec(Index)->FIndex = -1;
  FRecList.Delete(Index);
  ReIndexRecords(Index);
}

// With cached updates on, a record that was not inserted in this session of changes is merely
// marked and keeps its place in the list, so CancelUpdates can bring it back. A pending insert has
// no earlier state to return to and is deleted for good.
void TRecordsListEh::DeleteRecord(Integer Index) {
  TMemoryRecordEh* Rec = GetRec(Index);
  if (FCachedUpdates) {
    if (Rec->FUpdateStatus == usDeleted) throw Exception(QStringLiteral("Can't MarkDel the Deleted record"));
    if (Rec->FUpdateStatus != usInserted) {
      Rec->FOldData.clear();
      Rec->FUpdateStatus = usDeleted;
      // A record modified earlier already has its delta slot and keeps it.
      if (Rec->FUpdateIndex < 0) appendToDelta(Rec);
      Notify(Rec, Index, rlnRecMarkedForDelEh);
      return;
    }
  }
  PersistDeleteRecord(Index);
}

// The update handlers run before the removal, so an exception from them leaves the record in the
// list. The deleted event follows the removal but precedes Free: listeners can still read Rec, but
// must take its former position from Index, as FIndex is already -1.
void TRecordsListEh::PersistDeleteRecord(Integer Index) {
  TMemoryRecordEh* Rec = GetRec(Index);
  Notify(Rec, Index, rlnRecDeletingEh);
  if (!FCachedUpdates && applyHandlersAssigned()) applyOneRecord(Rec, TApplyKind::Delete);
  removeAt(Index);
  Notify(Rec, Index, rlnRecDeletedEh);
  // A record still pending (cached updates since switched off) must not stay
  // on the delta list once freed.
  clearDeltaSlot(Rec);
  Rec->Free();
  reclaimHoles();
}

// Visits every record, so it waits until the arena reports many holes. Rows lying in sparse chunks
// are moved, which changes the address of their values: a pointer into a row must not be kept
// across a call that frees records.
void TRecordsListEh::reclaimHoles() {
  if (!FArena->HasManyHoles()) return;
  for (Integer I = 0; I < Count(); I++) {
    TRecDataValues& Row = GetRec(I)->FData;
    if (Row.InArena() && TRowArenaEh::IsInSparseChunk(Row.Data())) Row.MoveInto(*FArena);
  }
  FArena->HolesReclaimed();
}

// The range deletion removes records outright, without the delete mark that cached updates rely
// on, so that mode is refused.
void TRecordsListEh::DeleteRecords(const TRecordsRangesEh& RecordsRanges) {
  if (FCachedUpdates)
    throw Exception(QStringLiteral("Delete a range of record in CachedUpdates mode is not supported"));
  PersistDeleteRecords(RecordsRanges);
}

void TRecordsListEh::PersistDeleteRecords(const TRecordsRangesEh& RecordsRanges) {
  // Every range is checked before the first record goes, so a bad range
  // leaves the list whole.
  for (const TRecordsRangeEh& Range : RecordsRanges)
    if (Range.FromRec < 0 || Range.ToRec >= Count() || Range.FromRec > Range.ToRec)
      throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Range.FromRec < 0 ? Range.FromRec : Range.ToRec));
  // Slots are nulled during the loop so that the positions in later ranges still hold, and Pack
  // closes the gaps once at the end. With ranges 1..3 and 3..5, slot 3 is already null on the
  // second visit and is skipped, so five records go.
  for (const TRecordsRangeEh& Range : RecordsRanges)
    for (Integer I = Range.FromRec; I <= Range.ToRec; I++) {
      TMemoryRecordEh* Rec = GetRec(I);
      if (!Rec) continue;  // ranges that overlap
      if (applyHandlersAssigned()) applyOneRecord(Rec, TApplyKind::Delete);
      Rec->FIndex = -1;
      FRecList.SetItems(I, nullptr);
      clearDeltaSlot(Rec);
      Rec->Free();
    }
  FRecList.Pack();
  ReIndexRecords();
  reclaimHoles();
  // One event stands for the whole batch; no deleting or deleted events are sent for the single
  // records.
  Notify(nullptr, -1, rlnListChangedEh);
}

// Like PersistDeleteRecord, but the record is parked in FDeletedList instead of freed, so the
// caller may go on using it until FreeDeletedRecords runs. No update handler is called.
void TRecordsListEh::PersistRemoveRecord(Integer Index) {
  TMemoryRecordEh* Rec = GetRec(Index);
  Notify(Rec, Index, rlnRecDeletingEh);
  FDeletedList.Add(Rec);
  removeAt(Index);
  Notify(Rec, Index, rlnRecDeletedEh);
}

TMemoryRecordEh* TRecordsListEh::GetRec(Integer Index) const {
  return static_cast<TMemoryRecordEh*>(FRecList.Items(Index));
}

// Replaces the pointer alone: FIndex is left as it was and nobody is notified. The sort relies on
// this and renumbers when it is done.
void TRecordsListEh::SetRec(Integer Index, TMemoryRecordEh* Value) { FRecList.SetItems(Index, Value); }

Variant TRecordsListEh::GetValue(Integer RecNo, Integer ValNo) const {
  return GetRec(RecNo)->GetDataValue(ValNo, dvvValueEh);
}

// The changing event goes out while the row still holds the old value, because an index finds the
// record's item by its old key. Update status and delta list are not touched.
void TRecordsListEh::SetValue(Integer Index, Integer ValNo, const Variant& Value) {
  TMemoryRecordEh* Rec = GetRec(Index);
  Rec->checkFieldIndex(ValNo);
  Notify(Rec, Index, rlnRecChangingEh);
  Rec->FData.Set(size_t(ValNo), Value);
  Notify(Rec, Index, rlnRecChangedEh);
}

void TRecordsListEh::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  FRecList.Move(CurIndex, NewIndex);
  // Records before the lower of the two positions did not shift. Moving 5 to 2 renumbers from 2
  // on.
  ReIndexRecords(std::min(CurIndex, NewIndex));
  RecordMoved(GetRec(NewIndex), CurIndex, NewIndex);
}

// Records with equal keys may change their order among themselves, as the partitioning swaps over
// long distances. The single list-changed event is sent after renumbering, so listeners see
// correct positions.
void TRecordsListEh::SortData(const TCompareRecords& Compare, TObject* ParamSort) {
  if (Count() == 0) return;
  QuickSort(0, Count() - 1, Compare, ParamSort);
  ReIndexRecords();
  Notify(nullptr, -1, rlnListChangedEh);
}

// Three-way partitioning: the records equal to the pivot are gathered in the
// middle and take no further part, so a key with few distinct values (a year,
// a type) costs a pass per distinct value rather than one per halving.  Those
// equal to the pivot are parked at both ends while the scans run, then swapped
// into the middle; each record is compared with the pivot once per pass, as
// in the two-way scheme, and the smaller side recurses so the stack stays
// logarithmic.
void TRecordsListEh::QuickSort(Integer L, Integer R, const TCompareRecords& Compare, TObject* ParamSort) {
  // A false answer means the samples did not divide the range; nothing has been moved then, and
  // partitioning takes over.
  if (R - L + 1 >= SampleSortMin && sortBySamples(L, R, Compare, ParamSort)) return;
  while (L < R) {
    // The sum is unsigned so that two large positions cannot overflow. Taking the middle record as
    // pivot lets a list already in order split evenly.
    FRecList.Exchange(L, Integer((Cardinal(L) + Cardinal(R)) >> 1));
    TMemoryRecordEh* const Pivot = GetRec(L);
    // L+1..P and Q..R hold records equal to the pivot while the scans run.
    Integer I = L, J = R + 1, P = L, Q = R + 1;
    while (true) {
      Integer AtI = 0, AtJ = 0;
      while (++I <= R) {
        prefetchAhead(I, +1, L, R);
        if ((AtI = Compare(GetRec(I), Pivot, ParamSort)) >= 0) break;
      }
      while (true) {
        prefetchAhead(--J, -1, L, R);
        // The test for J == L keeps the scan inside the range even when Compare answers
        // inconsistently; the upward scan is bounded by R in the same way.
        if ((AtJ = Compare(GetRec(J), Pivot, ParamSort)) <= 0 || J == L) break;
      }
      if (I > R) AtI = 1;  // the scan ran off the end: nothing there to park
      // Both scans stopped on the same record and it equals the pivot. It is parked with the equal
      // ones on the left, otherwise it would be sorted again with the smaller ones.
      if (I == J && AtI == 0) FRecList.Exchange(++P, I);
      if (I >= J) break;
      FRecList.Exchange(I, J);
      if (AtJ == 0) FRecList.Exchange(++P, I);
      if (AtI == 0) FRecList.Exchange(--Q, J);
    }
    // L..P and Q..R hold the equal records, P+1..J the smaller and J+1..Q-1
    // the greater: the equal ones move between the two.
    I = J + 1;
    // Keys 3, 5, 5, 8: the middle 5 goes to the front (5, 3, 5, 8), both scans meet at position 2
    // on the other 5, and it is parked at 1 (5, 5, 3, 8). This loop swaps the two fives inward,
    // giving 3, 5, 5, 8 with J = 0 and I = 3, so neither side has anything left to sort.
    for (Integer K = L; K <= P; K++) FRecList.Exchange(K, J--);
    for (Integer K = R; K >= Q; K--) FRecList.Exchange(K, I++);
    if (J - L < R - I) {
      QuickSort(L, J, Compare, ParamSort);
      L = I;
    } else {
      QuickSort(I, R, Compare, ParamSort);
      R = J;
    }
  }
}

// The first pass notes each record's bucket and counts it, the second places the pointers in a
// scratch array without comparing again, and the result is copied back. The list is unchanged
// until a false return is ruled out.
bool TRecordsListEh::sortBySamples(Integer L, Integer R, const TCompareRecords& Compare, TObject* ParamSort) {
  const std::vector<TMemoryRecordEh*> Splitters = pickSplitters(*this, L, R, Compare, ParamSort);
  const std::size_t BucketCount = 2 * Splitters.size() + 1;
  const Integer Count = R - L + 1;
  std::vector<std::uint16_t> BucketOf(static_cast<std::size_t>(Count));
  // Start[B] is where bucket B begins, relative to L, once summed.
  std::vector<Integer> Start(BucketCount + 1, 0);
  for (Integer I = L; I <= R; I++) {
    prefetchAhead(I, +1, L, R);
    const std::uint16_t Bucket = bucketOf(GetRec(I), Splitters, Compare, ParamSort);
    BucketOf[std::size_t(I - L)] = Bucket;
    Start[Bucket + 1]++;
  }
  // All records in one even bucket means no progress, and sorting that bucket would start on the
  // same range again without end. With a consistent Compare the splitters themselves land in odd
  // buckets, so this catches a Compare that contradicts itself.
  for (std::size_t Bucket = 0; Bucket < BucketCount; Bucket += 2)
    if (Start[Bucket + 1] == Count) return false;
  // Counts were stored one place up so that the sums become beginnings. Buckets of 2, 1 and 3
  // records give 0, 2, 1, 3, summed to 0, 2, 3, 6: bucket 1 begins at 2 and ends before 3.
  std::partial_sum(Start.begin(), Start.end(), Start.begin());
  std::vector<TMemoryRecordEh*> Sorted(BucketOf.size());
  // Next advances as the buckets fill, while Start must stay intact for the loop that sorts them.
  std::vector<Integer> Next(Start.begin(), Start.end() - 1);
  for (Integer I = L; I <= R; I++) Sorted[std::size_t(Next[BucketOf[std::size_t(I - L)]]++)] = GetRec(I);
  for (std::size_t I = 0; I < Sorted.size(); I++) SetRec(L + Integer(I), Sorted[I]);
  // The step of 2 passes over the odd buckets, whose records are equal to a splitter and need no
  // sorting.
  for (std::size_t Bucket = 0; Bucket < BucketCount; Bucket += 2)
    if (Start[Bucket + 1] - Start[Bucket] > 1)
      QuickSort(L + Start[Bucket], L + Start[Bucket + 1] - 1, Compare, ParamSort);
  return true;
}

// A scan walks the list in order, but the records lie scattered over the
// heap and a compare reads each record and then its values, so on a large
// list memory sets the pace.  Each step asks for the record two strides
// ahead and for the values of the one a stride ahead, whose record an
// earlier step asked for.
void TRecordsListEh::prefetchAhead(Integer At, Integer Step, Integer L, Integer R) const {
  constexpr Integer Stride = 16;
  // An upward scan at 100 asks for record 132 and for the values of record 116, which was itself
  // asked for at 84. Both targets are checked against L..R because GetRec really reads the list.
  const Integer Far = At + 2 * Stride * Step;
  const Integer Near = At + Stride * Step;
  if (Far >= L && Far <= R) __builtin_prefetch(&GetRec(Far)->FData);
  if (Near >= L && Near <= R) __builtin_prefetch(GetRec(Near)->FData.Data());
}

// An inserted record has no earlier values to go back to, so reverting it removes it.
void TRecordsListEh::RevertRecord(Integer Index) {
  TMemoryRecordEh* Rec = GetRec(Index);
  if (Rec->FUpdateStatus != usInserted) {
    Rec->RevertRecord();
    return;
  }
  PersistDeleteRecord(Index);
}

void TRecordsListEh::RefreshRecord(Integer Index, TMemoryRecordEh* FromRec) { GetRec(Index)->RefreshRecord(FromRec); }

void TRecordsListEh::Clear() {
  FreeDeletedRecords();
  FDeltaList.Clear();
  // Indexes are emptied before the records are freed, so no item outlives its record.
  for (Integer I = 0; I < FIndexes->Count(); I++) FIndexes->GetItem(I)->ClearIndex();
  for (Integer I = 0; I < Count(); I++) {
    TMemoryRecordEh* Rec = GetRec(I);
    Rec->FIndex = -1;
    Rec->FUpdateIndex = -1;
    Rec->Free();
  }
  FRecList.Clear();
  Notify(nullptr, -1, rlnListChangedEh);
}

// A negative or too large ToIndex means the end of the list; on an empty list it becomes -1 and
// the loop does not run. Null slots would be dereferenced here, so callers that null slots pack
// the list first.
void TRecordsListEh::ReIndexRecords(Integer FromIndex, Integer ToIndex) {
  if (FromIndex < 0) FromIndex = 0;
  if (ToIndex < 0 || ToIndex >= Count()) ToIndex = Count() - 1;
  // the records lie scattered over the heap: ask for each a stride ahead
  constexpr Integer Stride = 16;
  for (Integer I = FromIndex; I <= ToIndex; I++) {
    if (I + Stride <= ToIndex) __builtin_prefetch(&GetRec(I + Stride)->FIndex, /*rw=*/1);
    GetRec(I)->FIndex = I;
  }
}

// Does nothing unless the diagnostic switch is on. A raise means the record about to be freed is
// still held by one of the three lists.
void TRecordsListEh::CheckRecordDeletable(TMemoryRecordEh* Item) {
  if (!RecordsDiagnosticEh()) return;
  if (FDeletedList.IndexOf(Item) >= 0)
    throw Exception(QStringLiteral("Can not delete Record if it present in DeletedList."));
  if (FDeltaList.IndexOf(Item) >= 0)
    throw Exception(QStringLiteral("Can not delete Record if it present in CachedUpdate pending list."));
  if (FRecList.IndexOf(Item) >= 0) throw Exception(QStringLiteral("Can not delete Record if it present in active list."));
}

void TRecordsListEh::SetAutoIncValue(TMemoryRecordEh* Rec) {
  if (FMemTableData) FMemTableData->SetAutoIncValue(Rec);
}

void TRecordsListEh::CancelUpdates() {
  // Runs from the end because removeAt shifts the records after I, which have already been
  // handled.
  for (Integer I = Count() - 1; I >= 0; I--) {
    TMemoryRecordEh* Rec = GetRec(I);
    switch (Rec->FUpdateStatus) {
      case usModified:
        // A modified record without old values (no Post makes one) counts as
        // unmodified, so the rest of the log is still cancelled.
        if (!Rec->FOldData.empty()) Rec->FData = std::move(Rec->FOldData);
        Rec->FOldData.clear();
        Rec->FUpdateStatus = usUnmodified;
        Rec->FUpdateIndex = -1;
        break;
      case usInserted:
        clearDeltaSlot(Rec);
        removeAt(I);
        Rec->Free();
        break;
      // A marked record never left the list, so resetting its status is enough; the list-changed
      // event at the end covers it along with the others.
      case usDeleted:
        Rec->FUpdateStatus = usUnmodified;
        Rec->FUpdateIndex = -1;
        break;
      case usUnmodified: break;
    }
  }
  FDeltaList.Clear();
  Notify(nullptr, -1, rlnListChangedEh);
}

// The slot is nulled so that other records keep their positions during the merge; MergeChangeLog
// packs the list afterwards. The record is parked, not freed, because forgetChanges still works on
// it.
void TRecordsListEh::mergeRecordClearingSlot(TMemoryRecordEh* Rec) {
  if (Rec->FUpdateStatus == usDeleted) {
    const Integer Index = Rec->FIndex;
    Notify(Rec, Index, rlnRecDeletingEh);
    FRecList.SetItems(Index, nullptr);
    Rec->FIndex = -1;
    FDeletedList.Add(Rec);
    Notify(Rec, Index, rlnRecDeletedEh);
  }
  Rec->forgetChanges();
}

void TRecordsListEh::MergeChangeLog() {
  if (FDeltaList.Count() == 0) return;
  // A single entry is left to the record's own MergeChanges, which spares listeners the
  // list-changed event of the bulk path below.
  if (FDeltaList.Count() == 1) {
    if (auto* Rec = static_cast<TMemoryRecordEh*>(FDeltaList.Items(0))) Rec->MergeChanges();
    FreeDeletedRecords();
    FDeltaList.Clear();
    return;
  }
  BeginUpdate();
  // EndUpdate runs on leaving the method, after packing, renumbering and clearing the delta list,
  // so its list-changed event finds everything in order.
  const TScopeExit End([this] { EndUpdate(); });
  const Integer OldCount = Count();
  for (Integer I = 0; I < FDeltaList.Count(); I++)
    if (auto* Rec = static_cast<TMemoryRecordEh*>(FDeltaList.Items(I))) mergeRecordClearingSlot(Rec);
  FreeDeletedRecords();
  FRecList.Pack();
  if (Count() != OldCount) ReIndexRecords();
  FDeltaList.Clear();
}

// Packing shifts the delta entries, so their slots are numbered afresh. With entries A, null, B,
// record B goes from slot 2 to slot 1.
void TRecordsListEh::CleanupChangedRecs() {
  FreeDeletedRecords();
  FDeltaList.Pack();
  for (Integer I = 0; I < FDeltaList.Count(); I++) static_cast<TMemoryRecordEh*>(FDeltaList.Items(I))->FUpdateIndex = I;
}

void TRecordsListEh::FreeDeletedRecords() {
  for (Integer I = 0; I < FDeletedList.Count(); I++) FDeletedList.Items(I)->Free();
  FDeletedList.Clear();
  reclaimHoles();
}

bool TRecordsListEh::applyHandlersAssigned() const {
  return FMemTableData && FMemTableData->HasApplyUpdatesHandlers();
}

// Hands one change to the update handlers as a small table data of its own, whose list has cached
// updates on so that the change shows up there as pending. The shadow is freed on every way out.
void TRecordsListEh::applyOneRecord(TMemoryRecordEh* Rec, TApplyKind Kind) {
  auto* Shadow = new TMemTableDataShadowEh(FMemTableData);
  const TScopeExit FreeShadow([Shadow] { Shadow->Free(); });
  TRecordsListEh* ShadowList = Shadow->RecordsList();
  ShadowList->SetCachedUpdates(true);
  TMemoryRecordEh* ShadowRec = ShadowList->NewRecord();
  switch (Kind) {
    case TApplyKind::Modify:
      // The old row is fetched first, as unmodified, and the new values are then posted over it,
      // so the shadow record carries both.
      ShadowRec->FData = Rec->Row(dvvOldestValue);
      ShadowList->FetchRecord(ShadowRec);
      ShadowRec->Edit();
      ShadowRec->FData = Rec->FData;
      ShadowRec->Post();
      break;
    case TApplyKind::Insert:
      ShadowRec->FData = Rec->FData;
      ShadowRec->Post();
      break;
    case TApplyKind::Delete:
      ShadowRec->FData = Rec->Row(dvvOldestValue);
      ShadowList->FetchRecord(ShadowRec);
      // FetchRecord left the shadow record unmodified, so with cached updates on this call marks
      // it instead of freeing it, and the handlers find it still in the list.
      ShadowList->DeleteRecord(ShadowRec->FIndex);
      break;
  }
  FMemTableData->ApplyUpdates(Shadow);
  // Values the handlers changed in the shadow come back to the record. On an insert this precedes
  // the added event, so listeners see them.
  if (Kind != TApplyKind::Delete) Rec->FData = ShadowRec->FData;
}

// ---------------------------------------------------------------------------
// the "Data" property

void TRecordsListEh::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(QStringLiteral("Data"), TReaderProc(this, &TRecordsListEh::readData),
                        TWriterProc(this, &TRecordsListEh::writeData), hasData(Filer));
}

// Writes an outer list with one inner list per record, values in field order. readData needs the
// same fields in the same order to read it back.
void TRecordsListEh::writeData(TWriter* Writer) {
  TMTDataStructEh* Struct = DataStruct();
  Writer->WriteListBegin();
  for (Integer R = 0; R < Count(); R++) {
    TMemoryRecordEh* Rec = GetRec(R);
    Writer->WriteListBegin();
    for (Integer F = 0; F < Struct->Count(); F++) Struct->GetDataField(F)->WriteRowValue(Rec->FData, size_t(F), Writer);
    Writer->WriteListEnd();
  }
  Writer->WriteListEnd();
}

// Replaces the present content. Rows come in through FetchRecord, so they count as unmodified and
// draw no automatic values. Until it is released, Rec frees a record whose values fail to read.
void TRecordsListEh::readData(TReader* Reader) {
  TMTDataStructEh* Struct = DataStruct();
  Clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    std::unique_ptr<TMemoryRecordEh, void (*)(TMemoryRecordEh*)> Rec(NewRecord(),
                                                                     [](TMemoryRecordEh* R) { R->Free(); });
    Reader->ReadListBegin();
    for (Integer F = 0; F < Struct->Count(); F++) Struct->GetDataField(F)->ReadRowValue(Rec->FData, size_t(F), Reader);
    Reader->ReadListEnd();
    FetchRecord(Rec.release());
  }
  Reader->ReadListEnd();
}

// Without an ancestor, data is stored when there are records. With one, both lists are written out
// and compared byte by byte, so an empty list still counts as data when its ancestor has records.
bool TRecordsListEh::hasData(TFiler* Filer) {
  auto* Ancestor = dynamic_cast<TRecordsListEh*>(Filer->Ancestor());
  if (!Ancestor) return Count() > 0;
  auto bytesOf = [](TRecordsListEh* List) {
    TMemoryStream Stream;
    {
      // The writer's scope closes before the stream is read, so bytes it still buffers reach the
      // stream first.
      TWriter Writer(&Stream);
      List->writeData(&Writer);
    }
    return QByteArray(static_cast<const char*>(Stream.Memory()), int(Stream.Size()));
  };
  return bytesOf(this) != bytesOf(Ancestor);
}

// ---------------------------------------------------------------------------
// TRecordsListNotificatorEh

TRecordsListNotificatorEh::TRecordsListNotificatorEh(TComponent* AOwner) : TComponent(AOwner) {}

void TRecordsListNotificatorEh::BeforeDestruction() {
  SetDataObject(nullptr);
  TComponent::BeforeDestruction();
}

// Listeners get the changing event while the old object is attached and the changed event once the
// new one is. Setting the same object again sends nothing. The free notification is taken for any
// component, while a notificator is registered only with a table data or a records view.
void TRecordsListNotificatorEh::SetDataObject(TComponent* Value) {
  if (Value == FDataObject) return;
  DataEvent(nullptr, -1, rlnListChangingEh);
  if (FDataObject) {
    if (auto* Old = dynamic_cast<TMemTableDataEh*>(FDataObject)) Old->RemoveNotificator(this);
    if (auto* OldView = dynamic_cast<TRecordsViewEh*>(FDataObject)) OldView->RemoveNotificator(this);
    FDataObject->RemoveFreeNotification(this);
  }
  FDataObject = Value;
  if (Value) {
    if (auto* New = dynamic_cast<TMemTableDataEh*>(Value)) New->AddNotificator(this);
    if (auto* NewView = dynamic_cast<TRecordsViewEh*>(Value)) NewView->AddNotificator(this);
    Value->FreeNotification(this);
  }
  DataEvent(nullptr, -1, rlnListChangedEh);
}

// An attached object that is being destroyed is let go here, so FDataObject does not dangle.
void TRecordsListNotificatorEh::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataObject) SetDataObject(nullptr);
}

void TRecordsListNotificatorEh::ApplyUpdates(TMemTableDataEh* AMemTableData) {
  if (OnApplyUpdates) OnApplyUpdates(AMemTableData);
}

// Without a handler the answer is 0, meaning no records fetched.
Integer TRecordsListNotificatorEh::FetchRecords(Integer Count) { return OnFetchRecords ? OnFetchRecords(Count) : 0; }

void TRecordsListNotificatorEh::AfterDataEvent(TMemoryRecordEh* MemRec, Integer Index,
                                               TRecordsListNotification Action) {
  if (OnAfterDataEvent) OnAfterDataEvent(MemRec, Index, Action);
}

// The assigned handler comes before the hooks. Actions outside the four cases, such as the adding
// and changing events, reach the handler alone.
void TRecordsListNotificatorEh::DataEvent(TMemoryRecordEh* MemRec, Integer Index, TRecordsListNotification Action) {
  if (OnDataEvent) OnDataEvent(MemRec, Index, Action);
  switch (Action) {
    case rlnRecAddedEh: RecordAdded(MemRec, Index); break;
    case rlnRecChangedEh: RecordChanged(MemRec, Index); break;
    case rlnRecDeletedEh: RecordDeleted(MemRec, Index); break;
    case rlnListChangedEh: ListChanged(); break;
    default: break;
  }
}

void TRecordsListNotificatorEh::RecordAdded(TMemoryRecordEh*, Integer) {}
void TRecordsListNotificatorEh::RecordChanged(TMemoryRecordEh*, Integer) {}
void TRecordsListNotificatorEh::RecordDeleted(TMemoryRecordEh*, Integer) {}
void TRecordsListNotificatorEh::ListChanged() {}

// Moves arrive by this call and not through DataEvent, so code that tracks positions has to handle
// both.
void TRecordsListNotificatorEh::RecordMoved(TMemoryRecordEh* Item, Integer OldIndex, Integer NewIndex) {
  if (OnRecordMoved) OnRecordMoved(Item, OldIndex, NewIndex);
}

void TRecordsListNotificatorEh::StructChanged(TMemTableDataEh* AMemTableData) {
  if (OnStructChanged) OnStructChanged(AMemTableData);
}
