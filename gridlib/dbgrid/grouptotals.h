// The totals of a group's records that its footers show.  The tree
// (groupdatatree.h) keeps them in one table, a row per group, and its
// footers' values in another; the totalling that fills both is in
// grouptotals.cpp.
#pragma once

#include "platform/rtl/variant.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

class TGridDataGroupFooterColumnItemEh;

// The totals of one column over the records below a group: count, sum,
// minimum and maximum, kept natively while the values are Integers or
// Doubles (or Null), as variants from the first value of another kind.  A
// lowest group adds its records; every other group merges its child groups'
// totals, so each record is read and added once however deep the tree.
// Variant arithmetic per record, ancestor and footer took most of a
// re-total's time.
class TGroupColumnTotalsEh {
public:
  // What the footers read of the column: only these are kept as variants,
  // so no variant sum or comparison runs (and raises) that nobody asked for.
  enum TNeedEh : std::uint8_t { tnSumEh = 1, tnMinEh = 2, tnMaxEh = 4 };

  void Add(const Variant& V, std::uint8_t Needs);
  // Add of an Integer value, or of Null, without a variant.
  void AddInteger(Integer X, std::uint8_t Needs) {
    if (FCount > 0 && FKind != TKind::Integer) [[unlikely]]
      return Add(Variant(X), Needs);
    FReached = true;
    addInteger(X);
  }
  void AddNull() { FReached = true; }
  // Child's records follow this group's.  The sum is what adding the
  // records one by one in that order makes, of the same kind, except that
  // a Double sum may differ in its last bits; so is a sum of other values
  // where two children's sums add as the variant sum of the two does.
  void Merge(const TGroupColumnTotalsEh& Child, std::uint8_t Needs);
  // The same count and, of what Needs asks, the same sum, minimum and
  // maximum of the same kinds as Other (a Double sum within its last bits).
  bool Matches(const TGroupColumnTotalsEh& Other, std::uint8_t Needs) const;
  // The value Item's own accumulation makes of the same values, before
  // FinalizeValue; Unassigned when no record came.
  Variant Value(TGridDataGroupFooterColumnItemEh* Item) const;
  // Value finished as Item's own FinalizeOwnValue finishes it; an average
  // is divided at once instead of travelling as a (sum, count) array.
  Variant FinishedValue(TGridDataGroupFooterColumnItemEh* Item) const;

private:
  enum class TKind : std::uint8_t { Integer, Double, Variant };
  static bool fitsInteger(Int64 Value) {
    return Value >= std::numeric_limits<Integer>::min() && Value <= std::numeric_limits<Integer>::max();
  }
  void addInteger(Integer X) {
    if (FCount++ == 0) {
      FKind = TKind::Integer;
      FInt = {X, X, X, X, X};
      return;
    }
    FInt.Sum += X;
    FInt.Lowest = std::min(FInt.Lowest, FInt.Sum);
    FInt.Highest = std::max(FInt.Highest, FInt.Sum);
    FInt.Min = std::min(FInt.Min, X);
    FInt.Max = std::max(FInt.Max, X);
  }
  // The variant sum turns Int64 once it leaves the Integer range, and
  // stays so: whether some running sum in the records' order left it.
  bool wide() const { return !fitsInteger(FInt.Lowest) || !fitsInteger(FInt.Highest); }
  void toVariants();
  Variant sum() const;
  // The minimum, or with Upper the maximum; Null when no value came.
  Variant bound(bool Upper) const;

  // Small, as every group keeps one per column totalled and adding a record
  // reaches a group at random: the native totals share their room by kind,
  // and the variant ones are allocated only for a column of other values.
  bool FReached = false;  // a record came, Null or not
  TKind FKind = TKind::Integer;
  Integer FCount = 0;     // values other than Null
  struct TIntegers {
    Int64 Sum;
    // the lowest and highest running sum, record by record from the first
    Int64 Lowest;
    Int64 Highest;
    Integer Min;
    Integer Max;
  };
  struct TDoubles {
    double Sum;
    double Min;
    double Max;
  };
  union {
    TIntegers FInt{};
    TDoubles FDouble;
  };
  std::vector<Variant> FVariants;  // sum, minimum, maximum while of kind Variant
};
