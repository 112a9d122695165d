/*
 * Drives the records list of a mem table through inserting, deleting, moving, sorting, cached
 * updates and memory reuse. A recording listener attached to the fixture's container keeps the
 * events, so tests can check both the resulting rows and what was announced. In cached mode
 * changes wait in the delta list until they are merged, cancelled or reverted, and several tests
 * check what is left in its slots. The last fixture fills the list with long rows and watches the
 * bytes the block pool has in use.
 */
#include "gridlib/memtable/recordslist.h"

#include "gridlib/memtable/blockpool.h"
#include "platform/rtl/sanitizers.h"

#include "tests/gridlib/memtable/memtabletesting.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

class RecordsList : public ::testing::Test, public TMemTableFixture {
protected:
  RecordsList() : Listener(new TRecordingNotificatorEh) {
    AddField(QStringLiteral("ID"), ftInteger);
    AddString(QStringLiteral("Name"));
    Listener->SetDataObject(Data);
    // Drops whatever attaching the listener recorded, so each test starts from an empty log.
    Listener->Events.clear();
  }
  // This body runs before the base fixture is torn down, so the listener goes while the container
  // is still there.
  ~RecordsList() override { Listener->Free(); }
  // Rows are fetched by default, so they count as loaded and not as pending inserts. The log is
  // cleared at the end, which leaves a test with the events of its own steps.
  void appendIds(std::initializer_list<int> Ids, bool Fetch = true) {
    for (int Id : Ids) Append({Id, QStringLiteral("n%1").arg(Id)}, Fetch);
    Listener->Events.clear();
  }
  std::vector<int> ids() {
    std::vector<int> Result;
    for (Integer I = 0; I < List()->Count(); I++) {
      // Reading the ids also checks that each record knows its position, so every test calling
      // this covers the renumbering too.
      EXPECT_EQ(List()->GetRec(I)->Index(), I);
      Result.push_back(Value(I, 0).AsInteger());
    }
    return Result;
  }
  TRecordingNotificatorEh* Listener;
};

TEST_F(RecordsList, InsertAtZeroRenumbersAndNotifies) {
  appendIds({1, 2, 3});
  TMemoryRecordEh* Rec = List()->NewRecord();
  Rec->SetDataValue(0, dvvValueEh, 0);
  List()->InsertRecord(0, Rec);
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(Listener->Events.size(), 2u);
  EXPECT_EQ(Listener->Events[0], (TRecordingNotificatorEh::Event{Rec, 0, rlnRecAddingEh}));
  EXPECT_EQ(Listener->Events[1], (TRecordingNotificatorEh::Event{Rec, 0, rlnRecAddedEh}));
  // The same pointer is offered again: a record that already belongs to a list is refused.
  EXPECT_RAISES(List()->AddRecord(Rec), Exception, "The record is already attached to RecordsList.");
}

TEST_F(RecordsList, CachedDeleteMarksModifiedAndFreesInserted) {
  appendIds({1, 2});
  List()->SetCachedUpdates(true);
  TMemoryRecordEh* Modified = List()->GetRec(0);
  Modified->Edit();
  Modified->SetDataValue(1, dvvValueEh, QStringLiteral("changed"));
  Modified->Post();
  // Deleting a loaded record in cached mode keeps it in the list with status usDeleted, so the
  // count stays 2. The old values saved by the edit are dropped.
  List()->DeleteRecord(0);
  EXPECT_EQ(Modified->UpdateStatus(), usDeleted);
  EXPECT_TRUE(Modified->OldData().empty());
  EXPECT_EQ(List()->Count(), 2);
  EXPECT_EQ(Listener->Events.back().Action, rlnRecMarkedForDelEh);
  EXPECT_RAISES(List()->DeleteRecord(0), Exception, "Can't MarkDel the Deleted record");

  TMemoryRecordEh* Inserted = Append({3});
  EXPECT_EQ(Inserted->UpdateStatus(), usInserted);
  // Read before the delete, because the delete frees the inserted record and Inserted must not be
  // used afterwards.
  const Integer Slot = Inserted->UpdateIndex();
  List()->DeleteRecord(2);
  EXPECT_EQ(List()->Count(), 2);
  // The slot is set to null and not removed.
  EXPECT_EQ(List()->DeltaList().Items(Slot), nullptr);
}

TEST_F(RecordsList, CancelUpdatesUndoesTheWholeLog) {
  appendIds({1, 2, 3});
  List()->SetCachedUpdates(true);
  TMemoryRecordEh* Rec = List()->GetRec(0);
  Rec->Edit();
  Rec->SetDataValue(0, dvvValueEh, 10);
  Rec->Post();
  List()->DeleteRecord(1);
  Append({4});
  // Undoes three kinds of change in one call: ID 10 goes back to 1, the mark on record 2 is taken
  // off, and the appended 4 leaves the list.
  List()->CancelUpdates();
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(List()->DeltaList().Count(), 0);
  for (Integer I = 0; I < 3; I++) EXPECT_EQ(List()->GetRec(I)->UpdateStatus(), usUnmodified);
  EXPECT_EQ(Listener->Events.back().Action, rlnListChangedEh);
}

// A modified record without old values (no Post makes one) used to stop the
// cancel half-way, leaving the records below it and the log untouched.
TEST_F(RecordsList, CancelUpdatesGoesOnPastAModifiedRecordWithoutOldValues) {
  appendIds({1, 2, 3});
  List()->SetCachedUpdates(true);
  Append({4});
  // The status is set by hand without Edit and Post, so there are no old values to restore and the
  // cancel has just the status to reset.
  List()->GetRec(2)->SetUpdateStatus(usModified);
  List()->CancelUpdates();
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(List()->GetRec(2)->UpdateStatus(), usUnmodified);
  EXPECT_EQ(List()->GetRec(0)->UpdateStatus(), usUnmodified);
  EXPECT_FALSE(List()->HasCachedChanges());
  EXPECT_EQ(Listener->Events.back().Action, rlnListChangedEh);
}

TEST_F(RecordsList, MergeOfSeveralSendsOneListChanged) {
  appendIds({1, 2, 3});
  List()->SetCachedUpdates(true);
  List()->DeleteRecord(0);
  Append({4});
  Listener->Events.clear();
  List()->MergeChangeLog();
  // Two pending changes, a delete and an insert, are settled with a single list-wide event and no
  // event per record.
  EXPECT_EQ(Listener->Actions(), (std::vector<TRecordsListNotification>{rlnListChangedEh}));
  EXPECT_EQ(ids(), (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(List()->HasCachedChanges());
  EXPECT_EQ(List()->GetRec(2)->UpdateStatus(), usUnmodified);
}

TEST_F(RecordsList, MergeOfOneDeletedRecordTakesItOut) {
  appendIds({1, 2});
  List()->SetCachedUpdates(true);
  List()->DeleteRecord(0);
  List()->MergeChangeLog();
  EXPECT_EQ(ids(), (std::vector<int>{2}));
  EXPECT_FALSE(List()->HasCachedChanges());
}

TEST_F(RecordsList, UpdateBracketSilencesEverything) {
  TMTIndexEh* Index = List()->Indexes()->Add();
  Index->SetFields(QStringLiteral("ID"));
  Index->SetActive(true);
  // Two nested brackets: the inner EndUpdate must stay silent and leave the index empty. The outer
  // one sends the single event and brings the index up to the two rows.
  List()->BeginUpdate();
  List()->BeginUpdate();
  appendIds({1, 2});
  List()->EndUpdate();
  EXPECT_TRUE(Listener->Events.empty());
  EXPECT_EQ(Index->Count(), 0);
  List()->EndUpdate();
  EXPECT_EQ(Listener->Actions(), (std::vector<TRecordsListNotification>{rlnListChangedEh}));
  EXPECT_EQ(Index->Count(), 2);
  EXPECT_TRUE(Index->CheckConsistency());
}

TEST_F(RecordsList, DeleteRanges) {
  appendIds({0, 1, 2, 3, 4});
  // Both ends of a range are included, and positions refer to the list before the call: {0, 1} and
  // {3, 3} out of five rows leave 2 and 4.
  List()->DeleteRecords({{0, 1}, {3, 3}});
  EXPECT_EQ(ids(), (std::vector<int>{2, 4}));
  EXPECT_EQ(Listener->Actions(), (std::vector<TRecordsListNotification>{rlnListChangedEh}));
  // Two rows are left, so position 5 is out of range. The call throws without deleting row 1,
  // which was in range.
  EXPECT_THROW(List()->DeleteRecords({{1, 5}}), EListError);
  EXPECT_EQ(ids(), (std::vector<int>{2, 4}));
  List()->SetCachedUpdates(true);
  EXPECT_RAISES(List()->DeleteRecords({{0, 0}}), Exception,
                "Delete a range of record in CachedUpdates mode is not supported");
}

TEST_F(RecordsList, FetchInCachedModeStaysUnmodified) {
  List()->SetCachedUpdates(true);
  TMemoryRecordEh* Rec = Append({1}, /*Fetch=*/true);
  EXPECT_EQ(Rec->UpdateStatus(), usUnmodified);
  // A fetched row is no change to be saved, so it gets no slot in the delta list, shown by the
  // index -1.
  EXPECT_EQ(Rec->UpdateIndex(), -1);
  EXPECT_TRUE(List()->CachedUpdates());
}

TEST_F(RecordsList, RevertOfAnInsertedRecordLeavesNoDanglingDeltaEntry) {
  List()->SetCachedUpdates(true);
  Append({1});
  // Reverting an insert removes the record itself. Its delta slot stays behind as null until
  // CleanupChangedRecs clears it away.
  List()->RevertRecord(0);
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_EQ(List()->DeltaList().Items(0), nullptr);
  List()->CleanupChangedRecs();
  EXPECT_FALSE(List()->HasCachedChanges());
}

// Cached updates switched off leave pending entries; deleting such a record
// must take it off the delta list before it is freed.
TEST_F(RecordsList, DeletingAPendingRecordAfterCachedUpdatesEndLeavesNoDanglingEntry) {
  List()->SetCachedUpdates(true);
  Append({1});
  Append({2});
  List()->SetCachedUpdates(false);
  // After this delete the second record is at position 0, so the range delete below takes that
  // one. Both ways of deleting must null the slot of the record they free.
  List()->DeleteRecord(0);
  List()->DeleteRecords({{0, 0}});
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_EQ(List()->DeltaList().Items(0), nullptr);
  EXPECT_EQ(List()->DeltaList().Items(1), nullptr);
  // The merge meets two null slots here and has to pass over them.
  List()->MergeChangeLog();
  EXPECT_FALSE(List()->HasCachedChanges());
}

TEST_F(RecordsList, MoveAndSort) {
  appendIds({3, 1, 2});
  // The target is the position after the move: 3, 1, 2 becomes 1, 2, 3.
  List()->Move(0, 2);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
  auto Descending = [](TMemoryRecordEh* A, TMemoryRecordEh* B, TObject*) {
    // The sign of the difference gives the order, and B minus A puts larger ids first. The ids are
    // small, so the subtraction can't overflow.
    return B->GetDataValue(0, dvvValueEh).AsInteger() - A->GetDataValue(0, dvvValueEh).AsInteger();
  };
  List()->SortData(TCompareRecords(Descending), nullptr);
  EXPECT_EQ(ids(), (std::vector<int>{3, 2, 1}));
}

// Keys with many equal values are gathered around each pivot; whatever the
// shape, every record comes out once, in key order, knowing its place.
TEST_F(RecordsList, SortKeepsEveryRecordInKeyOrder) {
  struct Case {
    const char* Shape;
    std::vector<int> Keys;
  };
  // The empty entries are filled below by their position in this list (5, 6, 7, 9, 10 and 12, with
  // 11 altered), so a new case belongs at the end unless those numbers are changed too.
  std::vector<Case> Cases = {{"empty", {}},
                             {"one", {7}},
                             {"two equal", {4, 4}},
                             {"two reversed", {9, 1}},
                             {"all equal", std::vector<int>(300, 5)},
                             {"ascending", {}},
                             {"descending", {}},
                             {"few distinct", {}},
                             {"equal at both ends", {3, 3, 3, 1, 2, 9, 3, 8, 3, 3}},
                             // large enough to be split by sampled keys first
                             {"large, few distinct", {}},
                             {"large, distinct and shuffled", {}},
                             {"large, all equal but one", std::vector<int>(6000, 2)},
                             {"large, more distinct than splitters", {}}};
  for (int I = 0; I < 500; I++) {
    Cases[5].Keys.push_back(I);
    Cases[6].Keys.push_back(500 - I);
    // 7919 shares no factor with 11, so the products run through all eleven remainders in a
    // scattered order: 0, 10, 9 and so on.
    Cases[7].Keys.push_back((I * 7919) % 11);
  }
  for (int I = 0; I < 20000; I++) {
    Cases[9].Keys.push_back((I * 7919) % 75);
    // 20011 is larger than the number of keys and shares no factor with 7919, so the 20,000 keys
    // are all different. The modulus 75 above repeats each key about 267 times, and 1000 below
    // gives 20 of each.
    Cases[10].Keys.push_back(int((Int64(I) * 7919) % 20011));
    Cases[12].Keys.push_back((I * 7919) % 1000);
  }
  // One smaller key in the middle of 5999 equal ones has to find its way to the front.
  Cases[11].Keys[4321] = 1;
  auto ByKey = [](TMemoryRecordEh* A, TMemoryRecordEh* B, TObject*) {
    return A->GetDataValue(0, dvvValueEh).AsInteger() - B->GetDataValue(0, dvvValueEh).AsInteger();
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Shape);
    List()->Clear();
    // The key goes in ID, the record's own number in Name.
    for (std::size_t Id = 0; Id < C.Keys.size(); Id++) Append({C.Keys[Id], QString::number(Id)}, /*Fetch=*/true);
    List()->SortData(TCompareRecords(ByKey), nullptr);

    std::vector<int> Keys, SeenIds;
    for (Integer I = 0; I < List()->Count(); I++) {
      EXPECT_EQ(List()->GetRec(I)->Index(), I);
      Keys.push_back(Value(I, 0).AsInteger());
      SeenIds.push_back(Value(I, 1).AsString().toInt());
    }
    std::vector<int> Expected = C.Keys;
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Keys, Expected);
    // Records with equal keys may come out in any order, so their numbers are sorted before the
    // comparison: this checks that none is lost or doubled, not that the sort is stable.
    std::sort(SeenIds.begin(), SeenIds.end());
    std::vector<int> AllIds(C.Keys.size());
    std::iota(AllIds.begin(), AllIds.end(), 0);
    EXPECT_EQ(SeenIds, AllIds);
  }
}

// A compare that never answers "equal", not even for a record and itself,
// leaves no record in a bucket of its own: the sort still ends with every
// record in the list once.
TEST_F(RecordsList, SortEndsWhenTheCompareFindsNothingEqual) {
  constexpr int Count = 5000;
  for (int Id = 0; Id < Count; Id++) Append({Id}, /*Fetch=*/true);
  // Such a compare defines no real order, so the test asks for no particular sequence, just for
  // complete contents and correct positions.
  List()->SortData(TCompareRecords([](TMemoryRecordEh*, TMemoryRecordEh*, TObject*) { return 1; }), nullptr);
  std::vector<int> Seen;
  for (Integer I = 0; I < List()->Count(); I++) {
    EXPECT_EQ(List()->GetRec(I)->Index(), I);
    Seen.push_back(Value(I, 0).AsInteger());
  }
  std::sort(Seen.begin(), Seen.end());
  std::vector<int> All(Count);
  std::iota(All.begin(), All.end(), 0);
  EXPECT_EQ(Seen, All);
}

// Changes applied at once reach the apply handlers through a shadow
// container, and the record takes back what the handler wrote.
TEST_F(RecordsList, ImmediateApplyGoesThroughTheShadow) {
  std::vector<TUpdateStatus> Seen;
  Listener->OnApplyUpdates = [&Seen](TMemTableDataEh* Shadow) {
    TMemoryRecordEh* Rec = Shadow->RecordsList()->GetRec(0);
    Seen.push_back(Rec->UpdateStatus());
    // The handler writes 100 into the shadow's record, and the record in the real list must show
    // it after Append returns.
    if (Rec->UpdateStatus() == usInserted) Rec->SetDataValue(0, dvvValueEh, 100);
  };
  // Cached updates are off and the row is not fetched, so the insert is applied at once. The Post
  // and the delete below each call the handler once more.
  TMemoryRecordEh* Rec = Append({1});
  EXPECT_EQ(Rec->GetDataValue(0, dvvValueEh).AsInteger(), 100);
  Rec->Edit();
  Rec->SetDataValue(1, dvvValueEh, QStringLiteral("x"));
  Rec->Post();
  List()->DeleteRecord(0);
  EXPECT_EQ(Seen, (std::vector<TUpdateStatus>{usInserted, usModified, usDeleted}));
  // The handler refers to the local Seen, while the listener lives on until the fixture is
  // destroyed.
  Listener->OnApplyUpdates = nullptr;
}

}  // namespace

// Rows of records the list makes come from its arena.  Emptied, the list
// gives their memory back, and filled again takes the same; after most
// records are deleted, the rows left move out of the chunks the deletes
// made sparse, which then go.
namespace {
class RecordsListMemory : public RecordsList {
protected:
  static constexpr int Records = 20000;
  // About 500 bytes a row: 20,000 of them fill five chunks.
  String name(int Id) { return QStringLiteral("%1 ").arg(Id) + QString(480, QLatin1Char('a' + Id % 26)); }
  void fill() {
    // Fetched rows leave no pending changes, so the delta list does not grow with them.
    for (int Id = 0; Id < Records; Id++) Append({Id, name(Id)}, /*Fetch=*/true);
  }
};
}  // namespace

TEST_F(RecordsListMemory, AnEmptiedListFilledAgainTakesTheSameMemory) {
  // The pool counts for the whole process, so the test compares with the figure before the fill
  // and not with zero.
  const std::size_t Baseline = TBlockPoolEh::BytesInUse();
  fill();
  const std::size_t Filled = TBlockPoolEh::BytesInUse();
  List()->Clear();
  EXPECT_EQ(TBlockPoolEh::BytesInUse(), Baseline);
  fill();
  EXPECT_EQ(TBlockPoolEh::BytesInUse(), Filled);
  EXPECT_EQ(Value(Records - 1, 1).AsString(), name(Records - 1));
}

#if !BIBLIONA_ADDRESS_SANITIZER  // there the heap serves every row: no chunks
TEST_F(RecordsListMemory, DeletesGiveBackTheChunksTheyEmpty) {
  const std::size_t Baseline = TBlockPoolEh::BytesInUse();
  fill();
  const std::size_t Filled = TBlockPoolEh::BytesInUse() - Baseline;
  // nine records of each ten go
  TRecordsRangesEh Ranges;
  // Each range covers nine rows, {1, 9}, {11, 19} up to {19991, 19999}, so the rows 0, 10, 20 and
  // so on stay: 2000 of them.
  for (int Id = 0; Id < Records; Id += 10) Ranges.push_back({Id + 1, Id + 9});
  List()->DeleteRecords(Ranges);
  ASSERT_EQ(List()->Count(), Records / 10);
  // A tenth of the rows remains. The limit of a quarter leaves room for chunks that are not quite
  // full.
  EXPECT_LT(TBlockPoolEh::BytesInUse() - Baseline, Filled / 4);
  for (Integer I = 0; I < List()->Count(); I++) ASSERT_EQ(Value(I, 1).AsString(), name(10 * I)) << I;
}
#endif
