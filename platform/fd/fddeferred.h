// The values a dataset left in the database when it opened.
//
// A query may leave columns unread at open (its memo and blob columns, or
// every column its view does not compare): the rows it loads hold Null in
// those columns, and each record is in one of three states:
//
//   unread   the row's deferred columns are placeholders
//   side     their values were read and wait in a side row (one value per
//            deferred column, in column order); the record's own row keeps
//            its block, so values borrowed from it stay valid
//   inline   the record's row holds every value (it was edited, deleted,
//            refreshed, or added after open)
//
// Values read inside a transaction level are remembered with the level:
// when it is rolled back they are read again, since the file may hold other
// values once the level's changes are undone.
#pragma once

#include "platform/fd/fdstore.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class TFDDeferredValues {
public:
  // Columns (ascending) are unread in records 1..RecordCount.
  TFDDeferredValues(std::vector<int> Columns, std::size_t RecordCount);

  const std::vector<int>& Columns() const { return FColumns; }
  // The place of Column among the deferred ones; -1 when it is read ahead.
  int SlotOf(int Column) const;
  // The record's row lacks values (unread or side).
  bool Incomplete(TFDRecordId Id) const { return Id <= FState.size() && FState[Id - 1] != stInline; }
  // The record's deferred values were never read (or were forgotten).
  bool Unread(TFDRecordId Id) const { return Id != 0 && Id <= FState.size() && FState[Id - 1] == stUnread; }
  // The side row of a record read aside; nullptr otherwise.
  const TFDRow* Side(TFDRecordId Id) const;

  // Records loaded since, up to the record Last, are unread too.
  void ExtendTo(TFDRecordId Last);
  // The values were read at transaction level Level (0: outside any).
  const TFDRow& SetSide(TFDRecordId Id, TFDRow Values, int Level);
  // The record's row holds everything now; its side row is dropped.
  void SetInline(TFDRecordId Id);
  // The record's values are placeholders again.
  void SetUnread(TFDRecordId Id);

  // Values read in Level or deeper now belong to the level below.
  void LevelCommitted(int Level);
  // The records whose values were read in Level or deeper; they are
  // forgotten from the level log.
  std::vector<TFDRecordId> LevelRolledBack(int Level);

private:
  enum : std::uint8_t { stUnread, stSide, stInline };

  std::vector<int> FColumns;
  std::vector<std::uint8_t> FState;  // by id - 1; ids beyond: inline
  std::unordered_map<TFDRecordId, TFDRow> FSide;
  std::vector<std::pair<TFDRecordId, int>> FReadInLevel;  // record, level it was read in
};
