/*
 * Tracks whether each record's deferred values are unread, held in a side row here, or inline. Ids
 * start at 1, so a record's state sits at Id - 1.
 */
#include "platform/fd/fddeferred.h"

#include <algorithm>

TFDDeferredValues::TFDDeferredValues(std::vector<int> Columns, std::size_t RecordCount)
    : FColumns(std::move(Columns)), FState(RecordCount, stUnread) {}

// Binary search, so FColumns must be ascending: with {2, 5}, column 5 gives slot 1 and column 3
// gives -1.
int TFDDeferredValues::SlotOf(int Column) const {
  const auto Found = std::lower_bound(FColumns.begin(), FColumns.end(), Column);
  return Found != FColumns.end() && *Found == Column ? int(Found - FColumns.begin()) : -1;
}

void TFDDeferredValues::ExtendTo(TFDRecordId Last) {
  if (Last > FState.size()) FState.resize(Last, stUnread);
}

const TFDRow* TFDDeferredValues::Side(TFDRecordId Id) const {
  if (!Incomplete(Id) || FState[Id - 1] != stSide) return nullptr;
  return &FSide.at(Id);
}

// Id must already be covered by FState. Level 0 reads are not logged, as no rollback concerns
// them.
const TFDRow& TFDDeferredValues::SetSide(TFDRecordId Id, TFDRow Values, int Level) {
  FState[Id - 1] = stSide;
  if (Level > 0) FReadInLevel.emplace_back(Id, Level);
  return FSide[Id] = std::move(Values);
}

void TFDDeferredValues::SetInline(TFDRecordId Id) {
  if (Id > FState.size()) return;
  FState[Id - 1] = stInline;
  FSide.erase(Id);
}

void TFDDeferredValues::SetUnread(TFDRecordId Id) {
  if (Id > FState.size()) return;
  FState[Id - 1] = stUnread;
  FSide.erase(Id);
}

void TFDDeferredValues::LevelCommitted(int Level) {
  // Committing level 2 turns its entries into level 1; committing level 1 makes them 0, and they
  // are dropped.
  for (auto& Entry : FReadInLevel) Entry.second = std::min(Entry.second, Level - 1);
  std::erase_if(FReadInLevel, [](const auto& Entry) { return Entry.second <= 0; });
}

// States stay unchanged here, and an id logged twice is returned twice.
std::vector<TFDRecordId> TFDDeferredValues::LevelRolledBack(int Level) {
  std::vector<TFDRecordId> Ids;
  for (const auto& Entry : FReadInLevel)
    if (Entry.second >= Level) Ids.push_back(Entry.first);
  std::erase_if(FReadInLevel, [Level](const auto& Entry) { return Entry.second >= Level; });
  return Ids;
}
