// The memory table's loops over many records (sorting, searching) read the
// stored values through these: integers without the variant's conversions,
// texts compared where the record keeps them.
#pragma once

#include "gridlib/memtable/memoryrecord.h"

// The integer kinds an Int64 holds exactly; the variant comparison orders
// any two of them as integers.
inline bool isInt64VarType(TVarType Type) {
  switch (Type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

// The value Rec stores at DataIndex.
inline Variant storedValue(TMemoryRecordEh* Rec, Integer DataIndex) { return Rec->GetDataValue(DataIndex, dvvValueEh); }
