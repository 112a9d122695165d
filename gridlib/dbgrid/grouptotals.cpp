#include "gridlib/dbgrid/grouptotals.h"

#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

// ---------------------------------------------------------------------------
// TGroupColumnTotalsEh

void TGroupColumnTotalsEh::Add(const Variant& V, std::uint8_t Needs) {
  FReached = true;
  const TVarType Type = VarType(V);
  if (Type == varNull) return;
  if (FCount == 0)
    FKind = Type == varInteger ? TKind::Integer : Type == varDouble ? TKind::Double : TKind::Variant;
  else if (FKind != TKind::Variant && Type != (FKind == TKind::Integer ? varInteger : varDouble))
    toVariants();
  if (FKind == TKind::Integer) return addInteger(V.AsInteger());
  const bool First = FCount == 0;
  ++FCount;
  if (FKind == TKind::Double) {
    const double X = V.AsDouble();
    FDouble.Sum = First ? X : FDouble.Sum + X;
    if (First || FDouble.Min > X) FDouble.Min = X;
    if (First || FDouble.Max < X) FDouble.Max = X;
    return;
  }
  if (First) {
    FVariants.assign(3, V);
    return;
  }
  if (Needs & tnSumEh) FVariants[0] = FVariants[0] + V;
  if ((Needs & tnMinEh) && FVariants[1] > V) FVariants[1] = V;
  if ((Needs & tnMaxEh) && FVariants[2] < V) FVariants[2] = V;
}

void TGroupColumnTotalsEh::Merge(const TGroupColumnTotalsEh& Child, std::uint8_t Needs) {
  if (!Child.FReached) return;
  FReached = true;
  if (Child.FCount == 0) return;
  if (FCount == 0) {
    *this = Child;
    return;
  }
  FCount += Child.FCount;
  if (FKind == Child.FKind && FKind == TKind::Integer) {
    // the child's running sums continue from this group's sum
    FInt.Lowest = std::min(FInt.Lowest, FInt.Sum + Child.FInt.Lowest);
    FInt.Highest = std::max(FInt.Highest, FInt.Sum + Child.FInt.Highest);
    FInt.Sum += Child.FInt.Sum;
    FInt.Min = std::min(FInt.Min, Child.FInt.Min);
    FInt.Max = std::max(FInt.Max, Child.FInt.Max);
    return;
  }
  if (FKind == Child.FKind && FKind == TKind::Double) {
    FDouble.Sum += Child.FDouble.Sum;
    if (FDouble.Min > Child.FDouble.Min) FDouble.Min = Child.FDouble.Min;
    if (FDouble.Max < Child.FDouble.Max) FDouble.Max = Child.FDouble.Max;
    return;
  }
  TGroupColumnTotalsEh Other = Child;
  Other.toVariants();
  toVariants();
  if (Needs & tnSumEh) FVariants[0] = FVariants[0] + Other.FVariants[0];
  if ((Needs & tnMinEh) && FVariants[1] > Other.FVariants[1]) FVariants[1] = Other.FVariants[1];
  if ((Needs & tnMaxEh) && FVariants[2] < Other.FVariants[2]) FVariants[2] = Other.FVariants[2];
}

void TGroupColumnTotalsEh::toVariants() {
  if (FKind == TKind::Variant) return;
  if (FCount > 0) FVariants = {sum(), bound(false), bound(true)};
  FKind = TKind::Variant;
}

Variant TGroupColumnTotalsEh::sum() const {
  if (FCount == 0) return Null();
  switch (FKind) {
    case TKind::Integer: return wide() ? Variant(FInt.Sum) : Variant(Integer(FInt.Sum));
    case TKind::Double: return Variant(FDouble.Sum);
    case TKind::Variant: break;
  }
  return FVariants[0];
}

Variant TGroupColumnTotalsEh::bound(bool Upper) const {
  if (FCount == 0) return Null();
  switch (FKind) {
    case TKind::Integer: return Variant(Upper ? FInt.Max : FInt.Min);
    case TKind::Double: return Variant(Upper ? FDouble.Max : FDouble.Min);
    case TKind::Variant: break;
  }
  return FVariants[Upper ? 2 : 1];
}

Variant TGroupColumnTotalsEh::Value(TGridDataGroupFooterColumnItemEh* Item) const {
  if (!FReached) return Unassigned();
  switch (Item->ValueType()) {
    case gfvSumEh: return sum();
    case gfvAvgEh: return VarArrayOf({sum(), Variant(FCount)});
    case gfvCountEh: return Variant(FCount);
    case gfvMinEh: return bound(false);
    case gfvMaxEh: return bound(true);
    default: {
      // a text, "Custom" or Null whatever the records hold
      Variant Fixed;
      Item->AccumulateValue(Fixed, Null());
      return Fixed;
    }
  }
}

Variant TGroupColumnTotalsEh::FinishedValue(TGridDataGroupFooterColumnItemEh* Item) const {
  switch (FReached ? Item->ValueType() : gfvNonEh) {
    case gfvAvgEh: return FCount == 0 ? Null() : sum() / Variant(FCount);
    case gfvSumEh:
    case gfvCountEh:
    case gfvMinEh:
    case gfvMaxEh: return Value(Item);  // nothing left to finish
    default: break;
  }
  Variant V = Value(Item);
  Item->FinalizeOwnValue(V);
  return V;
}

namespace {
// The same kind and value; Doubles apart by at most Count additions'
// rounding of values up to Magnitude (the larger of the two when 0).
bool sameValue(const Variant& A, const Variant& B, Integer Count, double Magnitude) {
  if (VarType(A) != VarType(B)) return false;
  if (VarType(A) != varDouble) return VarIsNull(A) || VarToStr(A) == VarToStr(B);
  const double X = A.AsDouble();
  const double Y = B.AsDouble();
  if (Magnitude == 0) Magnitude = std::max(std::abs(X), std::abs(Y));
  return std::abs(X - Y) <= 4 * double(Count) * Magnitude * std::numeric_limits<double>::epsilon();
}
}  // namespace

bool TGroupColumnTotalsEh::Matches(const TGroupColumnTotalsEh& Other, std::uint8_t Needs) const {
  if (FReached != Other.FReached || FCount != Other.FCount) return false;
  const double Magnitude =
      FKind == TKind::Double && FCount > 0 ? std::max(std::abs(FDouble.Min), std::abs(FDouble.Max)) : 0;
  return (!(Needs & tnSumEh) || sameValue(sum(), Other.sum(), FCount, Magnitude)) &&
         (!(Needs & tnMinEh) || sameValue(bound(false), Other.bound(false), 0, 0)) &&
         (!(Needs & tnMaxEh) || sameValue(bound(true), Other.bound(true), 0, 0));
}

bool TGridGroupDataTreeEh::hasAnyFooters() const {
  if (FGridDataGroups->Footers()->Count() > 0) return true;
  TGridDataGroupLevelsEh* Levels = FGridDataGroups->GroupLevels();
  for (Integer I = 0; I < Levels->Count(); ++I)
    if (Levels->Items(I)->Footers()->Count() > 0) return true;
  return false;
}

// An item that totals nothing holds Null once a record reaches its footer,
// and every group holds a record; only the root's may stay unassigned.
void TGridGroupDataTreeEh::clearFooterValues() {
  forEachFooterNode([this](TGroupDataTreeNodeEh* Footer) { resetFooterNode(Footer); });
}

void TGridGroupDataTreeEh::resetFooterNode(TGroupDataTreeNodeEh* Footer) {
  TGridDataGroupFooterColumnItemsEh* Items = Footer->DataGroupFooter()->ColumnItems();
  const bool Reached = Footer->Parent()->Count() > 0;
  Variant* Values = Footer->footerValues();
  for (Integer J = 0; J < Footer->FooterValueCount(); ++J)
    Values[J] = Reached && J < Items->Count() && Items->GetItem(J)->ValueType() == gfvNonEh ? Null() : Unassigned();
}

// An application's aggregate that raises leaves every footer empty, never
// half totalled, and the shown rows consistent; the error still reaches the
// caller.  No group keeps its half-made totals, which a later re-total of
// its parent would merge.
auto TGridGroupDataTreeEh::footersEmptiedOnFailure() {
  return TScopeExit([this] {
    disownTotals();
    clearFooterValues();
    footerRowsChanged();
  });
}

void TGridGroupDataTreeEh::RecalculateFootersValues() {
  if (!hasAnyFooters()) return;
  TScopeExit Emptied = footersEmptiedOnFailure();
  totalAll();
  Emptied.Release();
  // the totalling marked every group and footer row for measuring again
  RebuildFlatVisibleList();
}

void TGridGroupDataTreeEh::footerRowsChanged() {
  markRowHeightsOutOfDate(/*Records=*/false);
  RebuildFlatVisibleList();
}

// The items of every footer that total something, and the columns they
// read: each record's values are read once for all footers above it, and a
// group keeps one total per column read.
struct TGridGroupDataTreeEh::TTotalsPlan {
  struct TFooterPlan {
    std::vector<Integer> Items;    // indexes of the items that total something
    std::vector<Integer> Untotalled;  // and of those that do not
    std::vector<Integer> Columns;  // per entry of Items: its column among the plan's
    std::vector<bool> Hooked;      // per entry of Items: the custom hook may answer
    std::vector<TGridDataGroupFooterColumnItemEh*> ColumnItems;  // per entry of Items: the item
    bool AnyHooked = false;
    // some item's finalize hook may answer: every item finalises through it
    bool FinalizeHooked = false;
    // the values of a footer of a group with anything below, before its
    // totals: Null for the items that total nothing
    std::vector<Variant> Emptied;
  };
  // a handful of footers: a linear search beats hashing
  std::vector<std::pair<TGridDataGroupFooterEh*, TFooterPlan>> Footers;
  const TFooterPlan* find(TGridDataGroupFooterEh* Footer) const {
    for (const auto& Entry : Footers)
      if (Entry.first == Footer) return &Entry.second;
    return nullptr;
  }
  // The footers a group of a level (nullptr: the root) is made with, in
  // order, and where each one's values start in the group's block, as
  // ResetFooters lays them out: totalling reads no footer node.
  struct TLayout {
    std::vector<size_t> Footers;  // entries of Footers
    std::vector<size_t> Starts;
    size_t Values = 0;
  };
  std::vector<std::pair<const TGridDataGroupLevelEh*, TLayout>> Layouts;
  const TLayout* layoutOf(const TGridDataGroupLevelEh* Level) const {
    for (const auto& Entry : Layouts)
      if (Entry.first == Level) return &Entry.second;
    return nullptr;
  }
  // The columns read, each once: the item index it is read for (item i
  // belongs to grid column i in every footer), its field (nullptr: none),
  // what the unhooked items read of it.
  std::vector<Integer> Read;
  std::vector<TField*> Fields;
  std::vector<std::uint8_t> Needs;
  std::vector<Variant> Values;  // the current record's, per column
  bool AnyHooked = false;
  IMemTableEh* Table = nullptr;

  Integer column(TGridDataGroupFooterColumnItemEh* Item, Integer Index) {
    if (auto Found = std::find(Read.begin(), Read.end(), Index); Found != Read.end())
      return Integer(Found - Read.begin());
    Read.push_back(Index);
    Fields.push_back(Item->Column() ? Item->Column()->Field() : nullptr);
    Needs.push_back(0);
    return Integer(Read.size() - 1);
  }
};

namespace {
std::uint8_t needOf(TGroupFooterValueTypeEh Type) {
  switch (Type) {
    case gfvSumEh:
    case gfvAvgEh: return TGroupColumnTotalsEh::tnSumEh;
    case gfvMinEh: return TGroupColumnTotalsEh::tnMinEh;
    case gfvMaxEh: return TGroupColumnTotalsEh::tnMaxEh;
    default: return 0;
  }
}
}  // namespace

TGridGroupDataTreeEh::TTotalsPlan TGridGroupDataTreeEh::planTotals() {
  TTotalsPlan Plan;
  const auto add = [&Plan](TGridDataGroupFooterEh* Footer) {
    if (Plan.find(Footer)) return;
    Plan.Footers.emplace_back(Footer, TTotalsPlan::TFooterPlan());
    TTotalsPlan::TFooterPlan& FooterPlan = Plan.Footers.back().second;
    TGridDataGroupFooterColumnItemsEh* Items = Footer->ColumnItems();
    FooterPlan.Emptied.assign(size_t(Items->Count()), Unassigned());
    for (Integer J = 0; J < Items->Count(); ++J) {
      TGridDataGroupFooterColumnItemEh* Item = Items->GetItem(J);
      FooterPlan.FinalizeHooked = FooterPlan.FinalizeHooked || Item->HasCustomFinalizeHook();
      if (Item->ValueType() == gfvNonEh) {
        FooterPlan.Emptied[size_t(J)] = Null();
        FooterPlan.Untotalled.push_back(J);
        continue;
      }
      const bool Hooked = Item->HasCustomAggregateHook();
      const Integer Column = Plan.column(Item, J);
      FooterPlan.Items.push_back(J);
      FooterPlan.Columns.push_back(Column);
      FooterPlan.Hooked.push_back(Hooked);
      FooterPlan.ColumnItems.push_back(Item);
      FooterPlan.AnyHooked = FooterPlan.AnyHooked || Hooked;
      Plan.AnyHooked = Plan.AnyHooked || Hooked;
      if (!Hooked) Plan.Needs[size_t(Column)] |= needOf(Item->ValueType());
    }
  };
  const auto layout = [&Plan, &add](const TGridDataGroupLevelEh* Level, Integer Count,
                                    const std::function<TGridDataGroupFooterEh*(Integer)>& Footer) {
    TTotalsPlan::TLayout Layout;
    for (Integer I = 0; I < Count; ++I) {
      add(Footer(I));
      const auto Entry = std::find_if(Plan.Footers.begin(), Plan.Footers.end(),
                                      [&](const auto& E) { return E.first == Footer(I); });
      Layout.Footers.push_back(size_t(Entry - Plan.Footers.begin()));
      Layout.Starts.push_back(Layout.Values);
      Layout.Values += size_t(Footer(I)->ColumnItems()->Count());
    }
    Plan.Layouts.emplace_back(Level, std::move(Layout));
  };
  // the footers the nodes are made for (ResetFooters): the grand totals and
  // each active level's used footers
  TGridDataGroupFootersEh* Totals = FGridDataGroups->Footers();
  layout(nullptr, Totals->Count(), [Totals](Integer I) { return Totals->GetFooter(I); });
  for (Integer L = 0; L < FGridDataGroups->ActiveGroupLevelsCount(); ++L) {
    TGridDataGroupLevelEh* Level = FGridDataGroups->GetActiveGroupLevels(L);
    layout(Level, Level->VisibleFootersCount(), [Level](Integer I) { return Level->GetVisibleFooter(I); });
  }
  Plan.Values.resize(Plan.Read.size());
  Plan.Table = MemTable();
  return Plan;
}

// ---- the table of totals

void TGridGroupDataTreeEh::disownTotals() {
  ++FTotalsGeneration;
  FTotals.clear();
}

void TGridGroupDataTreeEh::resetTotals(const TTotalsPlan& Plan) {
  disownTotals();
  FTotalsRead = Plan.Read;
  FTotalsNeeds = Plan.Needs;
}

bool TGridGroupDataTreeEh::totalsFollow(const TTotalsPlan& Plan) const {
  return FTotalsRead == Plan.Read && FTotalsNeeds == Plan.Needs;
}

TGroupColumnTotalsEh* TGridGroupDataTreeEh::totalsOf(TGroupDataTreeNodeEh* Group) {
  assert(hasTotals(Group));
  return totalsRow(Group->FTotalsSlot);
}

TGroupColumnTotalsEh* TGridGroupDataTreeEh::totalsRow(Integer Slot) {
  return FTotals.data() + size_t(Slot) * FTotalsRead.size();
}

// A group new to the table gets the next row; the table may move.
void TGridGroupDataTreeEh::emptyTotals(TGroupDataTreeNodeEh* Group) {
  const size_t Width = FTotalsRead.size();
  if (hasTotals(Group)) {
    std::fill_n(totalsOf(Group), Width, TGroupColumnTotalsEh());
    return;
  }
  Group->FTotalsSlot = Width ? Integer(FTotals.size() / Width) : 0;
  Group->FTotalsGeneration = FTotalsGeneration;
  FTotals.resize(FTotals.size() + Width);
}

// The totals row of each view row's group; -1 where the row has no record
// node or its group no totals.  Reading each group's row is the only
// visit to the groups while the records are added.
std::vector<Integer> TGridGroupDataTreeEh::recordSlots() {
  // grouptree_bench's five footers, best of 6 interleaved runs on a busy
  // machine (see forEachGroup): 5.93 ms without this prefetch, 6.32 ms with
  // it, within that machine's noise
  constexpr size_t Ahead = 16;
  makeRecordNodesValid();
  std::vector<Integer> Slots(FRecordGroups.size(), -1);
  for (size_t Row = 0; Row < FRecordGroups.size(); ++Row) {
    if (Row + Ahead < FRecordGroups.size() && FRecordGroups[Row + Ahead])
      __builtin_prefetch(&FRecordGroups[Row + Ahead]->FTotalsSlot);
    if (TGroupDataTreeNodeEh* Group = FRecordGroups[Row]; Group && hasTotals(Group)) Slots[Row] = Group->FTotalsSlot;
  }
  return Slots;
}

// ---- the table of footer values

Variant* TGridGroupDataTreeEh::footerValuesAt(Integer At) { return FFooterValueTable.data() + At; }

// A stretch given up is left where it is until the next whole re-total
// lays the table out again.
void TGridGroupDataTreeEh::placeFooterValues(TGroupDataTreeNodeEh* Group, Integer Count) {
  if (Count != Group->FFooterValuesSize) {
    Group->FFooterValuesAt = Integer(FFooterValueTable.size());
    Group->FFooterValuesSize = Count;
    FFooterValueTable.resize(FFooterValueTable.size() + size_t(Count));
  }
  std::fill_n(Group->groupFooterValues(), Count, Unassigned());
}

// Every group takes its stretch along: one left behind would point into a
// table gone.
void TGridGroupDataTreeEh::layOutFooterValues() {
  std::vector<Variant> Table;
  Table.reserve(FFooterValueTable.size());
  forEachGroup(
      [&](TGroupDataTreeNodeEh* Group) {
        const auto From = FFooterValueTable.begin() + Group->FFooterValuesAt;
        Group->FFooterValuesAt = Integer(Table.size());
        std::move(From, From + Group->FFooterValuesSize, std::back_inserter(Table));
      },
      /*AnyDepth=*/true);
  FFooterValueTable = std::move(Table);
  FFooterValuesLaidOut = FFooterValueTable.size();
}

// ---- totalling

// A field that reads its stored value as it is is read straight from the
// table; loading the row for the fields cost many times the total itself.
void TGridGroupDataTreeEh::readRecordValues(TTotalsPlan& Plan, Integer ViewNo) {
  IMemTableEh* Table = Plan.Table;
  std::optional<TInstantReadScopeEh> Read;
  for (size_t K = 0; K < Plan.Read.size(); ++K) {
    TField* Field = Plan.Fields[K];
    Variant& Value = Plan.Values[K];
    if (!Field) {
      Value = Null();
    } else if (!Table || !Table->ReadStoredValue(ViewNo, Field, Value)) {
      if (!Read) Read.emplace(Table, ViewNo);
      Value = Field->Value();
    }
  }
}

// The items an application's hook may answer see each record at each
// footer above it; Child is the node through which the record is reached.
void TGridGroupDataTreeEh::aggregateHookedInto(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan,
                                               TGroupDataTreeNodeEh* Child) {
  for (Integer F = 0; F < Group->FooterItemCount(); ++F) {
    TGroupDataTreeNodeEh* Footer = Group->GetFooterItem(F);
    const TTotalsPlan::TFooterPlan* Found = Plan.find(Footer->DataGroupFooter());
    if (!Found || !Found->AnyHooked) continue;
    for (size_t K = 0; K < Found->Items.size(); ++K) {
      const size_t J = size_t(Found->Items[K]);
      if (Found->Hooked[K] && J < size_t(Footer->FooterValueCount()))
        Found->ColumnItems[K]->AggregateValueOf(Footer->footerValues()[J], Plan.Values[size_t(Found->Columns[K])],
                                                Child);
    }
  }
}

// Adds the record of view row ViewNo to the totals of Group, which holds it.
void TGridGroupDataTreeEh::addRecord(TGroupDataTreeNodeEh* Group, Integer ViewNo, TTotalsPlan& Plan) {
  readRecordValues(Plan, ViewNo);
  if (!hasTotals(Group)) return;
  TGroupColumnTotalsEh* Totals = totalsOf(Group);
  for (size_t K = 0; K < Plan.Read.size(); ++K) Totals[K].Add(Plan.Values[K], Plan.Needs[K]);
}

// Group's totals, emptied, take in its child groups' totals.
void TGridGroupDataTreeEh::mergeChildTotals(TGroupDataTreeNodeEh* Group, const TTotalsPlan& Plan) {
  for (Integer I = 0; I < Group->Count(); ++I) {
    TGroupDataTreeNodeEh* Child = Group->GetDataItem(I);
    if (Child->NodeType() == dntDataGroupEh && hasTotals(Child))
      mergeTotals(Group->FTotalsSlot, Child->FTotalsSlot, Plan);
  }
}

void TGridGroupDataTreeEh::mergeTotals(Integer Into, Integer From, const TTotalsPlan& Plan) {
  TGroupColumnTotalsEh* Totals = totalsRow(Into);
  const TGroupColumnTotalsEh* Child = totalsRow(From);
  for (size_t K = 0; K < Plan.Read.size(); ++K) Totals[K].Merge(Child[K], Plan.Needs[K]);
}

void TGridGroupDataTreeEh::emptyFooters(TGroupDataTreeNodeEh* Group, const TTotalsPlan& Plan) {
  for (Integer F = 0; F < Group->FooterItemCount(); ++F) {
    TGroupDataTreeNodeEh* Footer = Group->GetFooterItem(F);
    if (!Footer->DataGroupFooter()) continue;
    const TTotalsPlan::TFooterPlan* Found = Plan.find(Footer->DataGroupFooter());
    if (!Found) {
      resetFooterNode(Footer);
      continue;
    }
    emptyValues(Footer->footerValues(), size_t(Footer->FooterValueCount()),
                Group->Count() > 0 ? &Found->Emptied : nullptr);
  }
}

void TGridGroupDataTreeEh::emptyValues(Variant* Values, size_t Count, const std::vector<Variant>* Emptied) {
  for (size_t J = 0; J < Count; ++J) Values[J] = Emptied && J < Emptied->size() ? (*Emptied)[J] : Unassigned();
}

// What filling a group's footers needs of its node, taken while the node
// is at hand, so that filling visits the values alone.  The group's and
// footers' rows are marked to be measured again with the new values.
struct TGridGroupDataTreeEh::TFooterFill {
  TGroupDataTreeNodeEh* Group;
  const TTotalsPlan::TLayout* Layout;  // nullptr: the footers fit no layout of the plan
  Integer ValuesAt;  // the group's stretch of the table of footer values
  Integer TotalsSlot;  // -1: no totals
  bool Reached;        // a record or group is below
};

TGridGroupDataTreeEh::TFooterFill TGridGroupDataTreeEh::footerFill(TGroupDataTreeNodeEh* Group,
                                                                   const TTotalsPlan& Plan) {
  Group->RowDataChanged();
  ++Group->FFooterValuesChange;
  const TTotalsPlan::TLayout* Layout = Plan.layoutOf(Group == Root() ? nullptr : Group->DataGroupLevel());
  if (Layout && (Layout->Footers.size() != size_t(Group->FooterItemCount()) ||
                 Layout->Values != size_t(Group->FFooterValuesSize)))
    Layout = nullptr;
  return {Group, Layout, Group->FFooterValuesAt, hasTotals(Group) ? Group->FTotalsSlot : -1, Group->Count() > 0};
}

// The unhooked items of the group's footers take their values from its
// totals; then every item finalises.  Without a finalize hook only the
// items that total something have anything to finish.  Footers laid out for
// other footers than the plan's are left empty until they are made again.
void TGridGroupDataTreeEh::fillFooters(const TFooterFill& Fill, const TTotalsPlan& Plan) {
  if (!Fill.Layout) {
    for (Integer F = 0; F < Fill.Group->FooterItemCount(); ++F)
      if (Fill.Group->GetFooterItem(F)->DataGroupFooter()) resetFooterNode(Fill.Group->GetFooterItem(F));
    return;
  }
  const TGroupColumnTotalsEh* Totals = Fill.TotalsSlot < 0 ? nullptr : totalsRow(Fill.TotalsSlot);
  for (size_t F = 0; F < Fill.Layout->Footers.size(); ++F) {
    const auto& [Footer, Found] = Plan.Footers[Fill.Layout->Footers[F]];
    Variant* Values = footerValuesAt(Fill.ValuesAt) + Fill.Layout->Starts[F];
    const size_t Count = Found.Emptied.size();
    if (Plan.AnyHooked) {
      // the hooked items have added to their values already
    } else if (Totals && Fill.Reached) {
      // every item that totals something is written below; the others hold
      // Null from the last total but after a first total or an application's
      // write, and a read is cheaper than a write
      for (const Integer J : Found.Untotalled)
        if (!VarIsNull(Values[J])) Values[J] = Found.Emptied[size_t(J)];
    } else {
      emptyValues(Values, Count, Fill.Reached ? &Found.Emptied : nullptr);
    }
    for (size_t K = 0; K < Found.Items.size(); ++K) {
      Variant& Value = Values[Found.Items[K]];
      const TGroupColumnTotalsEh* Column = Found.Hooked[K] || !Totals ? nullptr : &Totals[Found.Columns[K]];
      TGridDataGroupFooterColumnItemEh* Item = Found.ColumnItems[K];
      if (Column)
        Value = Found.FinalizeHooked ? Column->Value(Item) : Column->FinishedValue(Item);
      else if (!Found.FinalizeHooked)
        Item->FinalizeOwnValue(Value);
    }
    if (Found.FinalizeHooked)
      for (size_t J = 0; J < Count; ++J) Footer->ColumnItems()->GetItem(Integer(J))->FinalizeValue(Values[J]);
  }
}

// Filling runs ahead of itself: the values of the groups further on are
// asked for while this group's are written.
void TGridGroupDataTreeEh::fillAllFooters(const std::vector<TFooterFill>& Fills, const TTotalsPlan& Plan) {
  // four groups ahead: five footers best of 6 runs on a busy machine (see
  // forEachGroup) 5.90 ms without, 6.32 ms with, within that machine's noise
  constexpr size_t Ahead = 4;
  constexpr size_t Line = 64;
  for (size_t I = 0; I < Fills.size(); ++I) {
    if (const size_t Next = I + Ahead; Next < Fills.size() && Fills[Next].Layout) {
      const auto* First = reinterpret_cast<const char*>(footerValuesAt(Fills[Next].ValuesAt));
      for (size_t B = 0; B < Fills[Next].Layout->Values * sizeof(Variant); B += Line)
        __builtin_prefetch(First + B, /*write*/ 1);
    }
    fillFooters(Fills[I], Plan);
  }
}

// The records are read in the table's view order: the table lays its rows
// out that way, and reading them in tree order would jump through memory.
// The fields read each record while Action runs.
void TGridGroupDataTreeEh::forEachRecordInViewOrder(const std::function<void(TGroupDataTreeNodeEh*)>& Action) {
  IMemTableEh* Table = MemTable();
  if (!Table) return;
  const Integer Rows = Table->InstantReadRowCount();
  for (Integer ViewNo = 0; ViewNo < Rows; ++ViewNo) {
    TGroupDataTreeNodeEh* Record = GetNodeByRecordViewNo(ViewNo);
    if (!Record) continue;
    const TInstantReadScopeEh Read(Table, ViewNo);
    Action(Record);
  }
}

// Adds every record to the totals of the group that holds it, a column at
// a time down the table's view: no record node is read, and the table's
// rows and the groups' totals are all the loop loads.
void TGridGroupDataTreeEh::addEveryRecord(const TTotalsPlan& Plan) {
  if (!Plan.Table) return;
  const std::vector<Integer> Slots = recordSlots();
  for (size_t K = 0; K < Plan.Read.size(); ++K) addColumn(Plan, K, Slots);
}

namespace {
// Column is a column's totals in totals row 0, rows Width apart; Slots name
// each view row's totals row (-1: none) from the row at hand on, Left of
// them.  The groups' totals lie at random: the loops ask for those of the
// rows ahead.
void askForTotalsAhead(TGroupColumnTotalsEh* Column, size_t Width, const Integer* Slots, Integer Left) {
  // five footers best of 6 runs on a busy machine (see forEachGroup)
  // 6.26 ms without, 6.32 ms with, within that machine's noise
  constexpr Integer Ahead = 32;
  if (Ahead < Left && Slots[Ahead] >= 0) __builtin_prefetch(Column + size_t(Slots[Ahead]) * Width, /*write*/ 1);
}

// Adds Count values of an integer column, Nulls marked, each to its row's
// totals.  Plain arguments: the stores into the totals cannot alias them,
// so the loop keeps them in registers.
void addIntegers(TGroupColumnTotalsEh* Column, size_t Width, const Integer* Slots, Integer Left, Integer Count,
                 const Integer* Values, const bool* Nulls, std::uint8_t Needs) {
  for (Integer I = 0; I < Count; ++I) {
    askForTotalsAhead(Column, Width, Slots + I, Left - I);
    if (Slots[I] < 0) continue;
    TGroupColumnTotalsEh& Totals = Column[size_t(Slots[I]) * Width];
    if (Nulls[I])
      Totals.AddNull();
    else
      Totals.AddInteger(Values[I], Needs);
  }
}
}  // namespace

// The column is read a block of rows at a time: a block of Integers (and
// Nulls) is added with no variant per row, any other block value by value.
void TGridGroupDataTreeEh::addColumn(const TTotalsPlan& Plan, size_t K, const std::vector<Integer>& Slots) {
  constexpr Integer Block = 256;
  const size_t Width = Plan.Read.size();
  const Integer Rows = Integer(std::min(Slots.size(), size_t(std::max(Plan.Table->InstantReadRowCount(), 0))));
  TField* Field = Plan.Fields[K];
  const std::uint8_t Needs = Plan.Needs[K];
  TGroupColumnTotalsEh* const Column = FTotals.data() + K;
  const Integer* const SlotOf = Slots.data();
  const auto totals = [=](Integer Row) -> TGroupColumnTotalsEh& { return Column[size_t(SlotOf[Row]) * Width]; };
  const auto readAndAdd = [&](Integer Row) {
    if (!Field) return totals(Row).Add(Null(), Needs);
    const TInstantReadScopeEh Read(Plan.Table, Row);
    totals(Row).Add(Field->Value(), Needs);
  };
  const auto addStored = [&](Integer Row, const Variant* Stored) {
    askForTotalsAhead(Column, Width, SlotOf + Row, Rows - Row);
    if (SlotOf[Row] < 0) return;
    if (Stored)
      totals(Row).Add(*Stored, Needs);
    else
      readAndAdd(Row);
  };
  Integer Values[Block];
  bool Nulls[Block];
  for (Integer From = 0; From < Rows; From += Block) {
    const Integer Count = std::min(Block, Rows - From);
    if (Field && Plan.Table->ReadStoredIntegers(Field, From, Count, Values, Nulls)) {
      addIntegers(Column, Width, SlotOf + From, Rows - From, Count, Values, Nulls, Needs);
    } else if (!Field || !Plan.Table->ReadStoredValues(Field, From, Count, addStored)) {
      for (Integer Row = From; Row < From + Count; ++Row)
        if (SlotOf[Row] >= 0) readAndAdd(Row);
    }
  }
}

// Each record is added once, to the group that holds it; then each group's
// totals merge into its parent's, the deepest level first, so that a group
// is whole before it is merged.  The merges go by totals row and visit no
// node again.  Every footer starts empty.
void TGridGroupDataTreeEh::totalAll() {
  TTotalsPlan Plan = planTotals();
  resetTotals(Plan);
  std::vector<TFooterFill> Fills;
  // for each level, the totals rows of each group's parent and its own, in
  // the walk's order: a parent merges its children in their order
  std::vector<std::vector<std::pair<Integer, Integer>>> Merges;
  size_t Laid = 0;  // the footer values of the groups walked, were the table in walk order
  bool InWalkOrder = true;
  forEachGroup([&](TGroupDataTreeNodeEh* Group) {
    InWalkOrder = InWalkOrder && (Group->FFooterValuesSize == 0 || size_t(Group->FFooterValuesAt) == Laid);
    Laid += size_t(Group->FFooterValuesSize);
    // an application's aggregate adds to the footers as the records come
    if (Plan.AnyHooked) emptyFooters(Group, Plan);
    emptyTotals(Group);
    if (!Plan.AnyHooked) Fills.push_back(footerFill(Group, Plan));
    if (Group == Root()) return;
    const size_t Level = size_t(Group->Level());
    if (Merges.size() <= Level) Merges.resize(Level + 1);
    Merges[Level].emplace_back(Group->Parent()->FTotalsSlot, Group->FTotalsSlot);
  });
  if (!InWalkOrder || Laid != FFooterValueTable.size()) {
    layOutFooterValues();
    for (TFooterFill& Fill : Fills) Fill.ValuesAt = Fill.Group->FFooterValuesAt;
  } else {
    FFooterValuesLaidOut = Laid;
  }
  if (Plan.Footers.empty()) {
    // nothing to read: the footers only finish
  } else if (!Plan.AnyHooked) {
    addEveryRecord(Plan);
  } else {
    // an application's aggregate may read any field of the record
    forEachRecordInViewOrder([&](TGroupDataTreeNodeEh* Record) {
      addRecord(Record->Parent(), Record->DataSetRecordViewNo(), Plan);
      TGroupDataTreeNodeEh* Child = Record;
      for (TGroupDataTreeNodeEh* A = Record->Parent(); A; Child = A, A = A->Parent())
        aggregateHookedInto(A, Plan, Child);
    });
  }
  // the application's aggregates have run: the groups are read after them
  if (Plan.AnyHooked) forEachGroup([&](TGroupDataTreeNodeEh* Group) { Fills.push_back(footerFill(Group, Plan)); });
  for (auto Level = Merges.rbegin(); Level != Merges.rend(); ++Level)
    for (const auto& [Into, From] : *Level) mergeTotals(Into, From, Plan);
  fillAllFooters(Fills, Plan);
}

void TGridGroupDataTreeEh::retotalGroups(const std::vector<TGroupDataTreeNodeEh*>& Groups) {
  // groups that came and went since the last whole re-total left their
  // stretches behind: once the table has grown past twice its laid-out
  // size, it is laid out again
  if (FFooterValueTable.size() > 2 * FFooterValuesLaidOut + 64) layOutFooterValues();
  if (Groups.empty() || !hasAnyFooters()) return;
  TTotalsPlan Plan = planTotals();
  // totals made for other footers cannot be merged into
  if (!totalsFollow(Plan)) {
    RecalculateFootersValues();
    return;
  }
  std::vector<TGroupDataTreeNodeEh*> Done;
  for (TGroupDataTreeNodeEh* Group : Groups)
    if (std::find(Done.begin(), Done.end(), Group) == Done.end()) Done.push_back(Group);
  // a group merges its children's totals: the deeper ones first
  std::stable_sort(Done.begin(), Done.end(),
                   [](TGroupDataTreeNodeEh* A, TGroupDataTreeNodeEh* B) { return A->Level() > B->Level(); });
  TScopeExit Emptied = footersEmptiedOnFailure();
  for (TGroupDataTreeNodeEh* Group : Done) totalGroup(Group, Plan);
  Emptied.Release();
}

// Totals Group again from its records, or from its child groups' totals
// (a child without totals in the table is totalled first).
void TGridGroupDataTreeEh::totalGroup(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan) {
  if (Plan.AnyHooked) emptyFooters(Group, Plan);
  IMemTableEh* Table = Plan.Footers.empty() ? nullptr : Plan.Table;
  if (holdsRecords(Group)) {
    emptyTotals(Group);
    for (Integer I = 0; Table && I < Group->Count(); ++I) {
      TGroupDataTreeNodeEh* Record = Group->GetDataItem(I);
      const TInstantReadScopeEh Read(Plan.AnyHooked ? Table : nullptr, Record->DataSetRecordViewNo());
      addRecord(Group, Record->DataSetRecordViewNo(), Plan);
      aggregateHookedInto(Group, Plan, Record);
    }
  } else {
    for (Integer I = 0; I < Group->Count(); ++I)
      if (TGroupDataTreeNodeEh* Child = Group->GetDataItem(I); Child->NodeType() == dntDataGroupEh && !hasTotals(Child))
        totalGroup(Child, Plan);
    emptyTotals(Group);
    mergeChildTotals(Group, Plan);
    const TTotalsPlan::TFooterPlan* Hooked = nullptr;
    for (Integer F = 0; F < Group->FooterItemCount() && !Hooked; ++F)
      if (const auto* Found = Plan.find(Group->GetFooterItem(F)->DataGroupFooter()); Found && Found->AnyHooked)
        Hooked = Found;
    if (Table && Hooked) aggregateHookedRecords(Group, Plan);
  }
  fillFooters(footerFill(Group, Plan), Plan);
}

// Every record below Group, through the child it is reached by, to the
// hooked items of Group's footers.
void TGridGroupDataTreeEh::aggregateHookedRecords(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan) {
  IMemTableEh* Table = Plan.Table;
  for (Integer I = 0; I < Group->Count(); ++I) {
    TGroupDataTreeNodeEh* Child = Group->GetDataItem(I);
    TGroupDataTreeNodeEh* End = nextOutside(Child);
    for (TGroupDataTreeNodeEh* N = Child; N && N != End; N = GetNext(N)) {
      if (N->NodeType() != dntDataSetRecordEh) continue;
      const TInstantReadScopeEh Read(Table, N->DataSetRecordViewNo());
      readRecordValues(Plan, N->DataSetRecordViewNo());
      aggregateHookedInto(Group, Plan, Child);
    }
  }
}

// ---- self-check

bool TGridGroupDataTreeEh::footerStretchesApart() {
  std::vector<std::pair<Integer, Integer>> Stretches;  // start, end
  const auto note = [&Stretches](const TGroupDataTreeNodeEh* N) {
    if (N->FFooterValuesSize > 0) Stretches.emplace_back(N->FFooterValuesAt, N->FFooterValuesAt + N->FFooterValuesSize);
  };
  note(Root());
  for (TGroupDataTreeNodeEh* N = GetFirst(); N; N = GetNext(N)) note(N);
  std::sort(Stretches.begin(), Stretches.end());
  for (size_t I = 1; I < Stretches.size(); ++I)
    if (Stretches[I - 1].second > Stretches[I].first) return false;
  return true;
}

// The records are added as the item's own accumulation would add them, in
// the tree's order, each to a row of its own for every group above it.
bool TGridGroupDataTreeEh::totalsMatchRecount() {
  TTotalsPlan Plan = planTotals();
  if (!Plan.Table || !totalsFollow(Plan)) return true;
  const size_t Width = Plan.Read.size();
  const auto matches = [&](TGroupDataTreeNodeEh* Group, TGroupDataTreeNodeEh* First, TGroupDataTreeNodeEh* End) {
    if (!hasTotals(Group)) return true;
    std::vector<TGroupColumnTotalsEh> Recount(Width);
    for (TGroupDataTreeNodeEh* N = First; N != End; N = GetNext(N)) {
      if (N->NodeType() != dntDataSetRecordEh) continue;
      readRecordValues(Plan, N->DataSetRecordViewNo());
      for (size_t K = 0; K < Width; ++K) Recount[K].Add(Plan.Values[K], Plan.Needs[K]);
    }
    const TGroupColumnTotalsEh* Totals = totalsOf(Group);
    for (size_t K = 0; K < Width; ++K)
      if (!Totals[K].Matches(Recount[K], Plan.Needs[K])) return false;
    return true;
  };
  if (!matches(Root(), GetFirst(), nullptr)) return false;
  for (TGroupDataTreeNodeEh* N = GetFirst(); N; N = GetNext(N))
    if (N->NodeType() == dntDataGroupEh && !matches(N, GetNext(N), nextOutside(N))) return false;
  return true;
}
