// TIndexKeyEh: an index's key held in the form its compare reads fastest.
//
// An index compares keys on every probe of every search, and the variant
// compare decides each time what the two values are.  A key decides that
// once, when it is made, and keeps what the compare needs inline:
//
//   kind    payload                        values
//   Null    -                              Null
//   Int     the value as Int64             the integer kinds an Int64 holds
//   Float   the value as double            Double, Single, Date (not NaN)
//   Text    the text (heap)                UnicodeString, OleStr
//   Multi   one key per element, in one    an array of variants from 0 with
//           heap block with their count    elements (the key of several fields)
//   Other   the variant itself (heap)      anything else
//
// Compare answers what CompareVariantsEh answers for the two variants the
// keys were made from (Null first and equal to Null, text ordinal, arrays
// element by element, vrNotEqual for values that cannot be ordered).  Pairs
// of kinds the fast paths do not cover go to CompareVariantsEh itself, so
// the order never depends on the form.  ToVariant gives the variant back,
// of its own kind.
//
// A key owns its heap part; copies are deep, moves take it.
#pragma once

#include "platform/rtl/variant.h"

#include <cstddef>
#include <cstdint>

class TIndexKeyEh {
public:
  TIndexKeyEh() noexcept : FInt(0), FVarType(varNull), FKind(TKind::Null) {}
  explicit TIndexKeyEh(const Variant& Value);
  // The key of Count fields (at least one) whose Ith value is ValueOf(I), as
  // made from the array of those values, without that array.
  template <class TValueOf>
  static TIndexKeyEh OfFields(std::size_t Count, TValueOf&& ValueOf) {
    TIndexKeyEh Key;
    Key.makeCells(Count);
    for (std::size_t I = 0; I < Count; I++) Key.cellsBegin()[I] = TIndexKeyEh(ValueOf(I));
    return Key;
  }
  TIndexKeyEh(const TIndexKeyEh& Other);
  TIndexKeyEh(TIndexKeyEh&& Other) noexcept : FInt(Other.FInt), FVarType(Other.FVarType), FKind(Other.FKind) {
    Other.FKind = TKind::Null;
    Other.FVarType = varNull;
  }
  TIndexKeyEh& operator=(const TIndexKeyEh& Other);
  // Inline, with only a key holding a heap part going out of line: an
  // index moves its items many at a time when it inserts or merges.
  TIndexKeyEh& operator=(TIndexKeyEh&& Other) noexcept {
    if (this != &Other) {
      if (holdsHeap()) release();
      FInt = Other.FInt;
      FVarType = Other.FVarType;
      FKind = Other.FKind;
      Other.FKind = TKind::Null;
      Other.FVarType = varNull;
    }
    return *this;
  }
  ~TIndexKeyEh() {
    if (holdsHeap()) release();
  }

  Variant ToVariant() const;
  bool IsNull() const { return FKind == TKind::Null; }

  // As CompareVariantsEh(A.ToVariant(), B.ToVariant()).
  friend TVariantRelationship Compare(const TIndexKeyEh& A, const TIndexKeyEh& B) {
    if (A.FKind == TKind::Int && B.FKind == TKind::Int)
      return A.FInt < B.FInt ? vrLessThan : B.FInt < A.FInt ? vrGreaterThan : vrEqual;
    if (A.FKind == TKind::Multi && B.FKind == TKind::Multi) return compareCells(A, B);
    return compareSlow(A, B);
  }
  friend bool operator<(const TIndexKeyEh& A, const TIndexKeyEh& B) { return Compare(A, B) == vrLessThan; }

private:
  // The kinds from Text on hold a heap part.
  enum class TKind : std::uint8_t { Null, Int, Float, Text, Multi, Other };
  // A Multi key's block: its count, then its cells.  One block rather than a
  // vector: a search probing many keys follows one pointer per key, not two.
  struct TCells {
    std::size_t Count;
  };

  static TVariantRelationship compareSlow(const TIndexKeyEh& A, const TIndexKeyEh& B);
  // Two keys of several fields: cell by cell when their counts match.
  static TVariantRelationship compareCells(const TIndexKeyEh& A, const TIndexKeyEh& B);
  static TVariantRelationship compareNumbers(const TIndexKeyEh& A, const TIndexKeyEh& B);
  bool isNumber() const { return FKind == TKind::Int || FKind == TKind::Float; }
  bool holdsHeap() const { return FKind >= TKind::Text; }
  double asDouble() const { return FKind == TKind::Int ? double(FInt) : FDouble; }
  // The variant itself when the key holds one, else ToVariant in Scratch.
  const Variant& variantOf(Variant& Scratch) const;
  // Makes this Null key a Multi one of Count Null cells.
  void makeCells(std::size_t Count);
  TIndexKeyEh* cellsBegin() const { return reinterpret_cast<TIndexKeyEh*>(FCells + 1); }
  TIndexKeyEh* cellsEnd() const { return cellsBegin() + FCells->Count; }
  void copyFrom(const TIndexKeyEh& Other);
  void release() noexcept;

  union {
    Int64 FInt;
    double FDouble;
    String* FText;
    TCells* FCells;
    Variant* FOther;
  };
  TVarType FVarType;  // the kind of variant the key was made from
  TKind FKind;
};
