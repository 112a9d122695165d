/*
 * Every entry is owned by one of two vectors: FLog, or FHistory once CommitUpdates has moved it
 * out while its transaction level is still open. FPending indexes the unapplied entries by record
 * through raw pointers, which stay good because moving a unique_ptr between vectors leaves the
 * entry where it is. FReferences counts a record's entries over both vectors. Recording adds or
 * merges pending entries, MarkApplied takes them out of the index, and a rollback brings them back
 * through restorePending. Code that adds or drops an entry has to keep the vectors, the index and
 * the counts in step.
 */
#include "platform/fd/fdchangelog.h"

#include <algorithm>
#include <cassert>

namespace {

TUpdateStatus statusOf(TFDChangeKind Kind) {
  switch (Kind) {
    case TFDChangeKind::Insert: return usInserted;
    case TFDChangeKind::Modify: return usModified;
    case TFDChangeKind::Delete: return usDeleted;
  }
  return usUnmodified;
}

}  // namespace

// FNextOrder keeps counting, so a save point taken earlier through NextOrder still compares
// correctly with entries made afterwards.
void TFDChangeLog::Clear() {
  FLog.clear();
  FHistory.clear();
  FPending.clear();
  FReferences.clear();
}

void TFDChangeLog::refer(TFDRecordId Id, int Delta) {
  int& Count = FReferences[Id];
  Count += Delta;
  // Refers tests only for the key and CheckConsistency compares whole maps, so a zero count must
  // not linger.
  if (Count == 0) FReferences.erase(Id);
}

// Id must have no pending entry, or the index would lose the older one. Appending keeps FLog
// sorted because FNextOrder is above every order handed out so far.
TFDChange* TFDChangeLog::add(TFDRecordId Id, TFDChangeKind Kind, TFDRow Old) {
  auto Change = std::make_unique<TFDChange>();
  Change->Record = Id;
  Change->Kind = Kind;
  Change->Old = std::move(Old);
  Change->Order = FNextOrder++;
  TFDChange* Result = Change.get();
  FLog.push_back(std::move(Change));
  FPending[Id] = Result;
  refer(Id, +1);
  return Result;
}

// Leaves FPending and the reference count to the caller.
std::unique_ptr<TFDChange> TFDChangeLog::takeFromLog(TFDChange* Change) {
  const auto Found = std::find_if(FLog.begin(), FLog.end(), [Change](const auto& C) { return C.get() == Change; });
  assert(Found != FLog.end() && "the entry is not in the log");
  std::unique_ptr<TFDChange> Result = std::move(*Found);
  FLog.erase(Found);
  return Result;
}

// ---------------------------------------------------------------------------
// recording

void TFDChangeLog::RecordInsert(TFDRecordId Id) {
  assert(!Pending(Id) && "a new record with a pending entry");
  add(Id, TFDChangeKind::Insert, TFDRow());
}

void TFDChangeLog::RecordModify(TFDRecordId Id, const TFDRow& Current) {
  if (Pending(Id)) {
    assert(Pending(Id)->Kind != TFDChangeKind::Delete && "a deleted record was edited");
    // The pending entry already holds the database's values, or is an insert that has none, so
    // Current is not cloned.
    return;
  }
  add(Id, TFDChangeKind::Modify, Current.Clone());
}

bool TFDChangeLog::RecordDelete(TFDRecordId Id, const TFDRow& Current) {
  TFDChange* Existing = Pending(Id);
  if (!Existing) {
    add(Id, TFDChangeKind::Delete, Current.Clone());
    return false;
  }
  if (Existing->Kind == TFDChangeKind::Insert) {
    // The returned entry is dropped at once, which destroys it; Existing dangles from here on.
    TakePending(Id);
    return true;
  }
  // Old and Order stay: a row changed from A to B and then deleted is a delete with Old = A, at
  // the place of its first change.
  Existing->Kind = TFDChangeKind::Delete;
  return false;
}

// ---------------------------------------------------------------------------
// the log

TFDChange* TFDChangeLog::Pending(TFDRecordId Id) const {
  const auto Found = FPending.find(Id);
  return Found == FPending.end() ? nullptr : Found->second;
}

std::vector<TFDChange*> TFDChangeLog::PendingChanges() const {
  std::vector<TFDChange*> Result;
  Result.reserve(FPending.size());
  for (const auto& Change : FLog)
    if (!Change->Applied) Result.push_back(Change.get());
  return Result;
}

// A pending entry wins; otherwise the entry applied last decides. A record remembered only in
// FHistory counts as unmodified.
TUpdateStatus TFDChangeLog::StatusOf(TFDRecordId Id) const {
  if (const TFDChange* Change = Pending(Id)) return statusOf(Change->Kind);
  if (!Refers(Id)) return usUnmodified;
  const TFDChange* Latest = nullptr;
  for (const auto& Change : FLog)
    if (Change->Record == Id && (!Latest || Change->AppliedOrder > Latest->AppliedOrder)) Latest = Change.get();
  return Latest ? statusOf(Latest->Kind) : usUnmodified;
}

bool TFDChangeLog::Refers(TFDRecordId Id) const { return FReferences.count(Id) != 0; }

// ---------------------------------------------------------------------------
// outcomes

void TFDChangeLog::MarkApplied(const std::vector<TFDChange*>& Changes, int Level) {
  for (TFDChange* Change : Changes) {
    assert(!Change->Applied && "an entry applied twice");
    Change->Applied = true;
    Change->Level = Level;
    // Drawn from the same counter as Order, in the sequence of Changes; LevelRolledBack undoes by
    // it.
    Change->AppliedOrder = FNextOrder++;
    FPending.erase(Change->Record);
  }
}

void TFDChangeLog::CommitUpdates() {
  std::vector<std::unique_ptr<TFDChange>> Kept;
  for (auto& Change : FLog) {
    if (!Change->Applied) {
      Kept.push_back(std::move(Change));
    } else if (Change->Level > 0) {
      FHistory.push_back(std::move(Change));
    } else {
      // A durable entry is not moved to either vector, so it is destroyed when Kept replaces FLog.
      refer(Change->Record, -1);
    }
  }
  FLog = std::move(Kept);
}

std::vector<std::unique_ptr<TFDChange>> TFDChangeLog::TakePending(
    const std::function<bool(const TFDChange&)>& Which) {
  std::vector<std::unique_ptr<TFDChange>> Taken;
  std::vector<std::unique_ptr<TFDChange>> Kept;
  // Which is asked about unapplied entries only.
  for (auto& Change : FLog) (!Change->Applied && Which(*Change) ? Taken : Kept).push_back(std::move(Change));
  FLog = std::move(Kept);
  for (const auto& Change : Taken) {
    FPending.erase(Change->Record);
    refer(Change->Record, -1);
  }
  std::reverse(Taken.begin(), Taken.end());
  return Taken;
}

std::unique_ptr<TFDChange> TFDChangeLog::TakePending(TFDRecordId Id) {
  TFDChange* Change = Pending(Id);
  if (!Change) return nullptr;
  std::unique_ptr<TFDChange> Result = takeFromLog(Change);
  FPending.erase(Id);
  refer(Id, -1);
  return Result;
}

// ---------------------------------------------------------------------------
// transactions

void TFDChangeLog::LevelCommitted(int Level) {
  auto Hand = [Level](TFDChange& Change) {
    // Committing level 2 turns levels 2 and 3 into 1; committing level 1 gives 0, durable. Such
    // entries in FLog stay there until CommitUpdates.
    if (Change.Applied && Change.Level >= Level) Change.Level = Level - 1;
  };
  for (auto& Change : FLog) Hand(*Change);
  std::vector<std::unique_ptr<TFDChange>> Kept;
  for (auto& Change : FHistory) {
    Hand(*Change);
    // Durable now: nothing can undo it any more.
    if (Change->Level == 0)
      refer(Change->Record, -1);
    else
      Kept.push_back(std::move(Change));
  }
  FHistory = std::move(Kept);
}

std::vector<TFDRecordId> TFDChangeLog::LevelRolledBack(int Level) {
  std::vector<std::unique_ptr<TFDChange>> Undone;
  auto Collect = [&](std::vector<std::unique_ptr<TFDChange>>& From) {
    std::vector<std::unique_ptr<TFDChange>> Kept;
    for (auto& Change : From)
      (Change->Applied && Change->Level >= Level ? Undone : Kept).push_back(std::move(Change));
    From = std::move(Kept);
  };
  Collect(FLog);
  Collect(FHistory);
  // Latest first: each reverted entry is earlier than what is pending now.
  std::sort(Undone.begin(), Undone.end(),
            [](const auto& A, const auto& B) { return A->AppliedOrder > B->AppliedOrder; });
  std::vector<TFDRecordId> Removed;
  for (auto& Change : Undone) {
    // Copied first, because the call below takes the entry over.
    const TFDRecordId Id = Change->Record;
    if (!restorePending(std::move(Change))) Removed.push_back(Id);
  }
  // restorePending appends at the end and changes Order on merging, so the log must be sorted
  // again before PendingChanges reads it.
  sortLog();
  return Removed;
}

// Earlier comes in already counted in FReferences but owned by neither vector. Put back alone it
// keeps its count; merged, it gives the count up and is destroyed on return.
bool TFDChangeLog::restorePending(std::unique_ptr<TFDChange> Earlier) {
  Earlier->Applied = false;
  Earlier->Owed = true;
  Earlier->Level = 0;
  const TFDRecordId Id = Earlier->Record;
  TFDChange* Later = Pending(Id);
  if (!Later) {
    FPending[Id] = Earlier.get();
    FLog.push_back(std::move(Earlier));
    return true;
  }
  assert(Earlier->Kind != TFDChangeKind::Delete && "a deleted record changed later");
  refer(Id, -1);  // the two entries become one
  if (Earlier->Kind == TFDChangeKind::Insert) {
    if (Later->Kind == TFDChangeKind::Delete) {
      // Drops the second count too, so the record may no longer be referred to at all.
      TakePending(Id);
      return false;
    }
    Later->Kind = TFDChangeKind::Insert;
    Later->Old = TFDRow();
  } else {
    // A modify from A to B undone beneath a pending change with Old = B leaves Old = A, what the
    // database holds again.
    Later->Old = std::move(Earlier->Old);
  }
  Later->Order = Earlier->Order;
  Later->Owed = true;
  return true;
}

void TFDChangeLog::sortLog() {
  std::sort(FLog.begin(), FLog.end(), [](const auto& A, const auto& B) { return A->Order < B->Order; });
}

// Also fails after a rollback until the dataset has cleared Written in the entries that came back.
bool TFDChangeLog::CheckConsistency() const {
  std::unordered_map<TFDRecordId, int> Counted;
  std::size_t PendingCount = 0;
  for (std::size_t I = 0; I < FLog.size(); ++I) {
    const TFDChange& Change = *FLog[I];
    if (I > 0 && FLog[I - 1]->Order >= Change.Order) return false;
    if (!Change.Applied) {
      ++PendingCount;
      if (!Change.Written.IsEmpty()) return false;
      if (Pending(Change.Record) != &Change) return false;
    }
    ++Counted[Change.Record];
  }
  for (const auto& Change : FHistory) {
    if (!Change->Applied || Change->Level == 0) return false;
    ++Counted[Change->Record];
  }
  // The size comparison catches index keys without a pending entry in the log, which the loop
  // cannot see.
  return PendingCount == FPending.size() && Counted == FReferences;
}
