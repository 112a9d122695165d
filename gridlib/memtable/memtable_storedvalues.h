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

// The value Rec stores at DataIndex, decoded.
inline Variant storedValue(TMemoryRecordEh* Rec, Integer DataIndex) { return Rec->GetDataValue(DataIndex, dvvValueEh); }

// The value Rec stores at DataIndex where Rec keeps it; valid while Rec is
// not edited.
inline TRecDataValues::TView storedView(TMemoryRecordEh* Rec, Integer DataIndex) {
  const TRecDataValues& Values = Rec->Row(dvvValueEh);
  // An index the record lacks raises the records' own bounds error.
  if (DataIndex < 0 || size_t(DataIndex) >= Values.size()) (void)Rec->GetDataValue(DataIndex, dvvValueEh);
  return Values.View(size_t(DataIndex));
}

// The value Stored points at as a variant: the record's own one, or a text
// decoded into Holder.
inline const Variant& storedVariant(const TRecDataValues::TView& Stored, Variant& Holder) {
  return Stored.IsText() ? (Holder = Stored.ToString()) : Stored.Stored();
}
