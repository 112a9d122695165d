/*
 * Drives the change log through its life cycle: changes are recorded as pending, marked as applied
 * at a transaction level, dropped from the log by CommitUpdates, and then either forgotten as
 * levels commit or brought back by a rollback. Records are plain numbers and old values are
 * one-column rows, so a test can tell by a number which call's values were kept. CheckConsistency
 * closes most of the scenarios.
 */
#include "platform/fd/fdchangelog.h"

#include "tests/support/testing.h"

namespace {

// Builds a row with a single integer, used as the old values of a change.
TFDRow row(Int64 Value) {
  TFDRowBuilder Builder;
  Builder.Add(TFDValueRef::Integer(Value));
  return Builder.Finish();
}

std::vector<TFDChangeKind> kinds(const TFDChangeLog& Log) {
  std::vector<TFDChangeKind> Result;
  for (const TFDChange* Change : Log.PendingChanges()) Result.push_back(Change->Kind);
  return Result;
}

}  // namespace

TEST(FDChangeLog, PostsMergeIntoOnePendingEntryPerRecord) {
  TFDChangeLog Log;
  Log.RecordInsert(1);
  Log.RecordModify(1, row(10));
  Log.RecordModify(2, row(20));
  Log.RecordModify(2, row(21));
  Log.RecordModify(3, row(30));
  // The result tells whether the record's entry vanished. Record 3 had a pending modify, which
  // turns into a delete and stays, so the answer is false.
  EXPECT_FALSE(Log.RecordDelete(3, row(31)));
  EXPECT_TRUE(Log.RecordDelete(1, row(11))) << "a pending insert just disappears";
  // Record 1 is gone, so the entries left are the modify of record 2 and the delete of record 3.
  EXPECT_EQ(kinds(Log), (std::vector{TFDChangeKind::Modify, TFDChangeKind::Delete}));
  EXPECT_EQ(Log.Pending(2)->Old.Value(0).Int, 20) << "the first old values stay";
  EXPECT_EQ(Log.Pending(3)->Old.Value(0).Int, 30);
  EXPECT_EQ(Log.StatusOf(1), usUnmodified);
  EXPECT_EQ(Log.StatusOf(3), usDeleted);
  EXPECT_TRUE(Log.CheckConsistency());
}

TEST(FDChangeLog, AppliedEntriesAreRememberedUntilTheirLevelEnds) {
  TFDChangeLog Log;
  Log.RecordModify(1, row(10));
  Log.MarkApplied(Log.PendingChanges(), /*Level=*/2);
  EXPECT_EQ(Log.StatusOf(1), usModified) << "applied entries stay in the log";
  Log.CommitUpdates();
  EXPECT_TRUE(Log.Empty());
  // The log is empty, yet the record is still referred to, because rolling back the level could
  // make its change pending again.
  EXPECT_TRUE(Log.Refers(1));
  Log.LevelCommitted(2);
  EXPECT_TRUE(Log.Refers(1)) << "handed to level 1";
  Log.LevelCommitted(1);
  EXPECT_FALSE(Log.Refers(1)) << "durable";
  EXPECT_TRUE(Log.CheckConsistency());

  Log.RecordModify(2, row(20));
  // At level 0 there is no transaction to roll back, so CommitUpdates leaves nothing to remember.
  Log.MarkApplied(Log.PendingChanges(), /*Level=*/0);
  Log.CommitUpdates();
  EXPECT_FALSE(Log.Refers(2)) << "applied in autocommit";
}

TEST(FDChangeLog, RollbackRestoresPendingEntriesMergedWithLaterOnes) {
  struct Case {
    const char* Name;
    TFDChangeKind Applied;
    int Later;  // 0 none, 1 modify, 2 delete
    bool Survives;
    TFDChangeKind Result;
  } Cases[] = {
      {"modify alone", TFDChangeKind::Modify, 0, true, TFDChangeKind::Modify},
      {"insert alone", TFDChangeKind::Insert, 0, true, TFDChangeKind::Insert},
      {"delete alone", TFDChangeKind::Delete, 0, true, TFDChangeKind::Delete},
      {"insert then modify", TFDChangeKind::Insert, 1, true, TFDChangeKind::Insert},
      {"insert then delete", TFDChangeKind::Insert, 2, false, TFDChangeKind::Insert},
      {"modify then modify", TFDChangeKind::Modify, 1, true, TFDChangeKind::Modify},
      {"modify then delete", TFDChangeKind::Modify, 2, true, TFDChangeKind::Delete},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFDChangeLog Log;
    Log.RecordModify(9, row(90));  // an unrelated pending entry made first
    switch (C.Applied) {
      case TFDChangeKind::Insert: Log.RecordInsert(1); break;
      case TFDChangeKind::Modify: Log.RecordModify(1, row(10)); break;
      case TFDChangeKind::Delete: Log.RecordDelete(1, row(10)); break;
    }
    // Only record 1 is applied. Record 9 stays pending throughout and serves to check the order
    // later.
    Log.MarkApplied({Log.Pending(1)}, /*Level=*/1);
    Log.CommitUpdates();
    if (C.Later == 1) Log.RecordModify(1, row(11));
    if (C.Later == 2) Log.RecordDelete(1, row(11));
    // Returns the records whose changes cancelled out. In this table that is only the insert
    // followed by a delete: once the insert is undone, there is nothing left to delete.
    const std::vector<TFDRecordId> Removed = Log.LevelRolledBack(1);
    EXPECT_EQ(Removed.empty(), C.Survives);
    ASSERT_EQ(Log.Pending(1) != nullptr, C.Survives);
    if (C.Survives) {
      EXPECT_EQ(Log.Pending(1)->Kind, C.Result);
      if (C.Result != TFDChangeKind::Insert) {
        // The later change carried 11, but the undone one began from 10, and that is what the
        // database holds again after the rollback.
        EXPECT_EQ(Log.Pending(1)->Old.Value(0).Int, 10);
      }
      EXPECT_EQ(Log.PendingChanges().back()->Record, 1u) << "the first change keeps its place";
    }
    // Constrains only the case that does not survive: the log must then have dropped the record
    // completely.
    EXPECT_FALSE(Log.Refers(1) && !C.Survives);
    EXPECT_TRUE(Log.CheckConsistency());
  }
}

TEST(FDChangeLog, TakingPendingEntriesLeavesAppliedOnes) {
  TFDChangeLog Log;
  Log.RecordModify(1, row(10));
  Log.MarkApplied(Log.PendingChanges(), 1);
  Log.RecordInsert(2);
  Log.RecordDelete(3, row(30));
  // The predicate accepts whatever it is given, so it is TakePending itself that leaves out the
  // applied entry of record 1.
  const auto Taken = Log.TakePending([](const TFDChange&) { return true; });
  ASSERT_EQ(Taken.size(), 2u);
  EXPECT_EQ(Taken.front()->Record, 3u) << "latest first";
  EXPECT_EQ(Log.Count(), 1);
  EXPECT_TRUE(Log.CheckConsistency());
}
