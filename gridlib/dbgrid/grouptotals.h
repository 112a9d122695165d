// The totals of a group's records that its footers show: one column's
// totals of a group, and the group tree's totals (a table of them, a row
// per group, and its footers' values in another) with the totalling that
// fills both.
#pragma once

#include "platform/rtl/variant.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class TGridDataGroupFooterColumnItemEh;
class TGridGroupDataTreeEh;
class TGroupDataTreeNodeEh;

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

// The footers' totals of a group tree and the table of their values.  The
// tree (groupdatatree.h) holds one and calls it where its records or
// footers change; it walks the tree's groups and reads its records'
// groups, and each group node keeps where its rows of the two tables are.
class TGroupTreeTotalsEh {
public:
  explicit TGroupTreeTotalsEh(TGridGroupDataTreeEh& Tree) : FTree(Tree) {}

  // Some footer of the grouping or of a level, shown or not.
  bool AnyFooters() const;
  // Totals every group from its records or its children and fills every
  // footer.  An application's aggregate that raises leaves every footer
  // empty, never half totalled, and no group with totals; the error still
  // reaches the caller.
  void TotalAll();
  // Totals again the footers of each of Groups from the records below it;
  // every group's, when the totals were made for other footers.
  void Retotal(const std::vector<TGroupDataTreeNodeEh*>& Groups);
  // Gives Group a stretch of Count values of the table of footer values,
  // all unassigned: its own again when it has as many.
  void PlaceFooterValues(TGroupDataTreeNodeEh* Group, Integer Count);
  // The table's values from index At, a group's stretch.
  Variant* FooterValuesAt(Integer At) { return FFooterValueTable.data() + At; }
  // Every group's stretch lies within the table of footer values and no
  // two overlap; each group's totals row matches a recount of the records
  // below it, while the table was made for the footers as they are.
  bool CheckConsistency();

private:
  // A column the totals read: the footer item it is read for (item i
  // belongs to grid column i in every footer) and what the items that no
  // application's hook answers total of it.
  struct TColumnRead {
    Integer Index;
    std::uint8_t Needs;
    bool operator==(const TColumnRead&) const = default;
  };
  struct TTotalsPlan;
  TTotalsPlan planTotals() const;
  // Reads the values the footers total of view row ViewNo's record into
  // the plan.
  static void readRecordValues(TTotalsPlan& Plan, Integer ViewNo);
  void aggregateHookedInto(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan, TGroupDataTreeNodeEh* Child);
  void aggregateHookedRecords(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan);
  void addRecord(TGroupDataTreeNodeEh* Group, Integer ViewNo, TTotalsPlan& Plan);
  void mergeChildTotals(TGroupDataTreeNodeEh* Group, const TTotalsPlan& Plan);
  // The totals row From merges into the row Into.
  void mergeTotals(Integer Into, Integer From, const TTotalsPlan& Plan);
  // Group's footers as before any total (a footer the plan lacks as
  // resetFooterNode leaves it).
  void emptyFooters(TGroupDataTreeNodeEh* Group, const TTotalsPlan& Plan);
  // Values as before any total: Emptied's, or Unassigned where no record
  // reaches the group (Emptied nullptr).
  static void emptyValues(Variant* Values, size_t Count, const std::vector<Variant>* Emptied);
  struct TFooterFill;
  TFooterFill footerFill(TGroupDataTreeNodeEh* Group, const TTotalsPlan& Plan);
  // Lays the table of footer values out again in the order of the walk
  // over the groups, without the stretches of groups gone or resized.
  void layOutFooterValues();
  // After a walk that found Laid values, in its order or not: the table of
  // footer values laid out in walk order, and Fills with it.
  void keepWalkOrder(bool InWalkOrder, size_t Laid, std::vector<TFooterFill>& Fills);
  void fillFooters(const TFooterFill& Fill, const TTotalsPlan& Plan);
  void totalGroup(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan);
  // Totals every group from its records or its children, then finalises.
  void totalEveryGroup();
  // Every record node, read through instant reading, in the view's order.
  void forEachRecordInViewOrder(const std::function<void(TGroupDataTreeNodeEh*)>& Action);
  // Adds every record to the totals of its group and, where an application
  // aggregates, to the footers above it.
  void addRecords(TTotalsPlan& Plan);
  void addEveryRecord(const TTotalsPlan& Plan);
  // The rows of the table's view added at a time.
  static constexpr Integer TotalsBlock = 256;
  // Adds column K of view rows From .. From + Count - 1 to the totals rows
  // Slots names, one a row.
  void addColumn(const TTotalsPlan& Plan, size_t K, Integer From, Integer Count, const Integer* Slots);
  void clearFooterValues();
  void resetFooterNode(TGroupDataTreeNodeEh* Footer);
  // The table of totals: made anew for Plan; whether it was made for a plan
  // like Plan; a group's row in it, and the row numbered Slot; a group's
  // row emptied.
  void resetTotals(const TTotalsPlan& Plan);
  bool totalsFollow(const TTotalsPlan& Plan) const;
  bool hasTotals(const TGroupDataTreeNodeEh* Group) const;
  TGroupColumnTotalsEh* totalsOf(TGroupDataTreeNodeEh* Group);
  TGroupColumnTotalsEh* totalsRow(Integer Slot);
  void emptyTotals(TGroupDataTreeNodeEh* Group);
  // No group has totals in the table any more.
  void disownTotals();
  std::vector<Integer> recordSlots();
  // A guard that empties every footer unless released.
  auto footersEmptiedOnFailure();
  // Every group's stretch of the table of footer values lies within it,
  // and no two overlap.
  bool footerStretchesApart() const;
  // Each group's totals row matches a recount of the records below it.
  bool totalsMatchRecount();

  TGridGroupDataTreeEh& FTree;
  // The groups' totals, one row of FColumns.size() columns per group
  // (TGroupDataTreeNodeEh::FTotalsSlot): one table, small enough to stay in
  // cache while the records, in the table's order, reach the groups at
  // random.  FColumns are the plan's it was made for; a new generation
  // disowns every group's row.
  std::vector<TGroupColumnTotalsEh> FRows;
  std::vector<TColumnRead> FColumns;
  Integer FGeneration = 1;
  // Every group's footer values (TGroupDataTreeNodeEh::FFooterValuesAt),
  // one block laid out in the order of the walk over the groups: filling
  // the footers after the records have gone through the cache then reads
  // it in order, where blocks of their own lay scattered among the records.
  // A whole re-total lays it out again when groups have come or gone.
  std::vector<Variant> FFooterValueTable;
  size_t FFooterValuesLaidOut = 0;  // its size when last found in walk order

  // the self-check's tests corrupt the tables through it
  friend struct TGroupDataTreeTamperEh;
};
