/*
 * Turns a variant into a tagged key whose common kinds (integers, floats, text, arrays of several
 * fields) are held natively, so that two keys can be ordered without variant arithmetic. The
 * constructor picks the kind, and FKind then decides which payload is live for copying, release,
 * comparison and conversion back. Text, cells and leftover variants are heap blocks owned by one
 * key, so copies are deep. Comparison handles matching kinds directly and rebuilds variants for
 * the rest, leaving the order to CompareVariantsEh.
 */
#include "gridlib/memtable/indexkey.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/memtable/memtable_storedvalues.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace {
// The integer kinds, as Variant makes them from C++ integers.
Variant integerOfKind(Int64 Value, TVarType Kind) {
  // Value was widened from this same kind, so narrowing it back loses nothing.
  switch (Kind) {
    case varSmallint: return Variant(std::int16_t(Value));
    case varInteger: return Variant(std::int32_t(Value));
    case varShortInt: return Variant(std::int8_t(Value));
    case varByte: return Variant(std::uint8_t(Value));
    case varWord: return Variant(std::uint16_t(Value));
    case varLongWord: return Variant(std::uint32_t(Value));
    default: return Variant(Value);
  }
}

// Only these arrays are the elementwise keys of several fields; any other
// array compares as the variant compare decides (bytes of a blob, bounds
// from 1, nested arrays inside are still elements of their own kind).
bool isFieldsArray(const Variant& Value) {
  // An empty array has high bound -1 and so fails the last test.
  return VarType(Value) == (varArray | varVariant) && VarArrayLowBound(Value, 1) == 0 &&
         VarArrayHighBound(Value, 1) >= 0;
}

TVariantRelationship relationOf(int Order) {
  return Order < 0 ? vrLessThan : Order > 0 ? vrGreaterThan : vrEqual;
}
}  // namespace

// FVarType keeps the source type beside the kind: a varSmallint and a varInteger both become Int,
// yet ToVariant gives each back as it came.
TIndexKeyEh::TIndexKeyEh(const Variant& Value) : FInt(0), FVarType(VarType(Value)), FKind(TKind::Null) {
  if (FVarType == varNull) return;
  if (isInt64VarType(FVarType)) {
    FInt = Value.AsInt64();
    FKind = TKind::Int;
  } else if (FVarType == varDouble || FVarType == varSingle || FVarType == varDate) {
    FDouble = Value.AsDouble();
    if (!std::isnan(FDouble)) {
      FKind = TKind::Float;
      return;
    }
    // A NaN must not become Float: both tests in compareNumbers would be false, making it equal to
    // every number.
    FOther = new Variant(Value);
    FKind = TKind::Other;
  } else if (FVarType == varUString || FVarType == varOleStr) {
    FText = new String(Value.AsString());
    FKind = TKind::Text;
  } else if (isFieldsArray(Value)) {
    // Bounds 0 to 2 give three cells; each is built by this same constructor, so a nested fields
    // array becomes a nested Multi.
    makeCells(std::size_t(VarArrayHighBound(Value, 1)) + 1);
    for (std::size_t I = 0; I < FCells->Count; I++) cellsBegin()[I] = TIndexKeyEh(VarArrayGet(Value, Integer(I)));
  } else {
    FOther = new Variant(Value);
    FKind = TKind::Other;
  }
}

void TIndexKeyEh::makeCells(std::size_t Count) {
  static_assert(sizeof(TCells) % alignof(TIndexKeyEh) == 0, "cells follow their count unpadded");
  void* Block = ::operator new(sizeof(TCells) + Count * sizeof(TIndexKeyEh));
  FCells = new (Block) TCells{Count};
  // The cells must be live objects before anyone assigns to them or release destroys them, hence
  // FKind turns Multi only afterwards.
  std::uninitialized_default_construct_n(cellsBegin(), Count);
  FVarType = varArray | varVariant;
  FKind = TKind::Multi;
}

TIndexKeyEh::TIndexKeyEh(const TIndexKeyEh& Other) : TIndexKeyEh() { copyFrom(Other); }

TIndexKeyEh& TIndexKeyEh::operator=(const TIndexKeyEh& Other) {
  if (this != &Other) {
    // copyFrom overwrites the payload without freeing it, so the old one goes first; without the
    // self test this would destroy the source.
    release();
    copyFrom(Other);
  }
  return *this;
}

void TIndexKeyEh::copyFrom(const TIndexKeyEh& Other) {
  switch (Other.FKind) {
    case TKind::Text: FText = new String(*Other.FText); break;
    case TKind::Multi:
      makeCells(Other.FCells->Count);
      std::copy(Other.cellsBegin(), Other.cellsEnd(), cellsBegin());
      break;
    case TKind::Other: FOther = new Variant(*Other.FOther); break;
    // Float takes this path too, so its FDouble has to share storage with FInt.
    default: FInt = Other.FInt; break;
  }
  FVarType = Other.FVarType;
  // Set after the allocations: if one throws, the kind is still Null and release has no stale
  // pointer to free.
  FKind = Other.FKind;
}

void TIndexKeyEh::release() noexcept {
  switch (FKind) {
    case TKind::Text: delete FText; break;
    case TKind::Multi:
      // The block came from raw operator new, so deleting it runs no destructors; the cells, which
      // may own memory, are destroyed by hand first.
      std::destroy(cellsBegin(), cellsEnd());
      ::operator delete(FCells);
      break;
    case TKind::Other: delete FOther; break;
    default: break;
  }
  // Makes a repeated release harmless.
  FKind = TKind::Null;
}

Variant TIndexKeyEh::ToVariant() const {
  switch (FKind) {
    case TKind::Null: return Null();
    case TKind::Int: return integerOfKind(FInt, FVarType);
    case TKind::Float:
      if (FVarType == varDate) return VarFromDateTime(FDouble);
      if (FVarType == varSingle) return Variant(float(FDouble));
      return Variant(FDouble);
    case TKind::Text: return FVarType == varUString ? Variant(*FText) : VarAsType(Variant(*FText), FVarType);
    case TKind::Multi: {
      Variant Result = VarArrayCreate({0, Integer(FCells->Count) - 1}, varVariant);
      for (std::size_t I = 0; I < FCells->Count; I++) VarArrayPut(Result, cellsBegin()[I].ToVariant(), Integer(I));
      return Result;
    }
    case TKind::Other: return *FOther;
  }
  return Null();
}

// Numbers of two kinds meet as doubles, as the variant compare converts
// them; neither is NaN here.
TVariantRelationship TIndexKeyEh::compareNumbers(const TIndexKeyEh& A, const TIndexKeyEh& B) {
  // Integers skip the conversion to double, which would merge large neighbours such as
  // 9007199254740992 and 9007199254740993.
  if (A.FKind == TKind::Int && B.FKind == TKind::Int) return relationOf((A.FInt > B.FInt) - (A.FInt < B.FInt));
  const double X = A.asDouble(), Y = B.asDouble();
  return relationOf((X > Y) - (X < Y));
}

TVariantRelationship TIndexKeyEh::compareSlow(const TIndexKeyEh& A, const TIndexKeyEh& B) {
  const bool ScalarA = A.FKind != TKind::Multi && A.FKind != TKind::Other;
  const bool ScalarB = B.FKind != TKind::Multi && B.FKind != TKind::Other;
  if (ScalarA && ScalarB) {
    // Null equals Null and sorts before any other scalar.
    if (A.IsNull() || B.IsNull()) return A.IsNull() == B.IsNull() ? vrEqual : A.IsNull() ? vrLessThan : vrGreaterThan;
    if (A.isNumber() && B.isNumber()) return compareNumbers(A, B);
    if (A.FKind == TKind::Text && B.FKind == TKind::Text) return relationOf(A.FText->compare(*B.FText));
  }
  // text meeting a number converts; arrays of other shapes, Empty, Booleans,
  // currency and the rest follow the variant compare's own rules
  Variant ScratchA, ScratchB;
  // variantOf may return a reference to its scratch, so both scratches must outlive this call.
  return CompareVariantsEh(A.variantOf(ScratchA), B.variantOf(ScratchB));
}

TVariantRelationship TIndexKeyEh::compareCells(const TIndexKeyEh& A, const TIndexKeyEh& B) {
  // Keys of different lengths are not compared by prefix but handed over as whole arrays.
  if (A.FCells->Count != B.FCells->Count) return compareSlow(A, B);
  const TIndexKeyEh* const CellsB = B.cellsBegin();
  for (const TIndexKeyEh* Cell = A.cellsBegin(); Cell != A.cellsEnd(); ++Cell) {
    const TVariantRelationship R = Compare(*Cell, CellsB[Cell - A.cellsBegin()]);
    // The first unequal cell decides: (1, 7, 5) against (1, 9, 2) is vrLessThan at the second, and
    // the third is not looked at.
    if (R != vrEqual) return R;
  }
  return vrEqual;
}

const Variant& TIndexKeyEh::variantOf(Variant& Scratch) const {
  if (FKind == TKind::Other) return *FOther;
  Scratch = ToVariant();
  return Scratch;
}
