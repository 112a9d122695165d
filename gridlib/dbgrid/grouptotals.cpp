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

// ---------------------------------------------------------------------------
// TGroupTreeTotalsEh

bool TGroupTreeTotalsEh::AnyFooters() const {
  TGridDataGroupsEh* Groups = FTree.GridDataGroups();
  if (Groups->Footers()->Count() > 0) return true;
  TGridDataGroupLevelsEh* Levels = Groups->GroupLevels();
  for (Integer I = 0; I < Levels->Count(); ++I)
    if (Levels->Items(I)->Footers()->Count() > 0) return true;
  return false;
}

// An item that totals nothing holds Null once a record reaches its footer,
// and every group holds a record; only the root's may stay unassigned.
void TGroupTreeTotalsEh::clearFooterValues() {
  FTree.forEachFooterNode([this](TGroupDataTreeNodeEh* Footer) { resetFooterNode(Footer); });
}

void TGroupTreeTotalsEh::resetFooterNode(TGroupDataTreeNodeEh* Footer) {
  TGridDataGroupFooterColumnItemsEh* Items = Footer->DataGroupFooter()->ColumnItems();
  const bool Reached = Footer->Parent()->Count() > 0;
  Variant* Values = Footer->footerValues();
  for (Integer J = 0; J < Footer->FooterValueCount(); ++J)
    Values[J] = Reached && J < Items->Count() && Items->GetItem(J)->ValueType() == gfvNonEh ? Null() : Unassigned();
}

// No group keeps its half-made totals, which a later re-total of its parent
// would merge; the emptied rows are measured again and shown.
auto TGroupTreeTotalsEh::footersEmptiedOnFailure() {
  return TScopeExit([this] {
    disownTotals();
    clearFooterValues();
    FTree.markRowHeightsOutOfDate(/*Records=*/false);
    FTree.RebuildFlatVisibleList();
  });
}

void TGroupTreeTotalsEh::TotalAll() {
  TScopeExit Emptied = footersEmptiedOnFailure();
  totalEveryGroup();
  Emptied.Release();
}

// The items of every footer that total something, and the columns they
// read: each record's values are read once for all footers above it, and a
// group keeps one total per column read.
struct TGroupTreeTotalsEh::TTotalsPlan {
  struct TFooterPlan {
    // an item that totals something
    struct TTotalled {
      Integer Index;   // among the footer's items
      Integer Column;  // among the plan's columns
      bool Hooked;     // the custom hook may answer
      TGridDataGroupFooterColumnItemEh* Item;
    };
    TGridDataGroupFooterEh* Footer = nullptr;
    std::vector<TTotalled> Items;
    std::vector<Integer> Untotalled;  // indexes of the items that total nothing
    bool AnyHooked = false;
    // some item's finalize hook may answer: every item finalises through it
    bool FinalizeHooked = false;
    // the values of a footer of a group with anything below, before its
    // totals: Null for the items that total nothing
    std::vector<Variant> Emptied;

    // Values, the footer's of a group with totals in the table (Totalled)
    // or none, readied for its totals.
    void readyForTotals(Variant* Values, bool Totalled, bool Reached) const {
      if (!Totalled || !Reached) return emptyValues(Values, Emptied.size(), Reached ? &Emptied : nullptr);
      // every item that totals something is written after; the others hold
      // Null from the last total but after a first total or an
      // application's write, and a read is cheaper than a write
      for (const Integer J : Untotalled)
        if (!VarIsNull(Values[J])) Values[J] = Emptied[size_t(J)];
    }
  };
  // a handful of footers: a linear search beats hashing
  std::vector<TFooterPlan> Footers;
  const TFooterPlan* find(TGridDataGroupFooterEh* Footer) const {
    for (const TFooterPlan& Entry : Footers)
      if (Entry.Footer == Footer) return &Entry;
    return nullptr;
  }
  // Some footer of Group has an item an application's hook may answer.
  bool anyHooked(const TGroupDataTreeNodeEh* Group) const {
    for (Integer F = 0; F < Group->FooterItemCount(); ++F)
      if (const TFooterPlan* Found = find(Group->GetFooterItem(F)->DataGroupFooter()); Found && Found->AnyHooked)
        return true;
    return false;
  }
  // The footers a group of a level (nullptr: the root) is made with, in
  // order, and where each one's values start in the group's block, as
  // ResetFooters lays them out: totalling reads no footer node.
  struct TLayout {
    struct TPlaced {
      size_t Footer;  // an entry of Footers
      size_t Start;
    };
    const TGridDataGroupLevelEh* Level = nullptr;
    std::vector<TPlaced> Footers;
    size_t Values = 0;
  };
  std::vector<TLayout> Layouts;
  const TLayout* layoutOf(const TGridDataGroupLevelEh* Level) const {
    for (const TLayout& Layout : Layouts)
      if (Layout.Level == Level) return &Layout;
    return nullptr;
  }
  // A column read, once for every item that totals it.
  struct TColumn {
    TColumnRead Read;
    TField* Field;  // nullptr: none
    Variant Value;  // the current record's
  };
  std::vector<TColumn> Columns;
  bool AnyHooked = false;
  IMemTableEh* Table = nullptr;

  Integer column(TGridDataGroupFooterColumnItemEh* Item, Integer Index) {
    for (size_t K = 0; K < Columns.size(); ++K)
      if (Columns[K].Read.Index == Index) return Integer(K);
    Columns.push_back({{Index, 0}, Item->Column() ? Item->Column()->Field() : nullptr, Variant()});
    return Integer(Columns.size() - 1);
  }
  // Footer's entry, made on first sight.
  size_t entry(TGridDataGroupFooterEh* Footer);
  // The layout of a group of Level made with Count footers.
  void layOut(const TGridDataGroupLevelEh* Level, Integer Count,
              const std::function<TGridDataGroupFooterEh*(Integer)>& Footer);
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

size_t TGroupTreeTotalsEh::TTotalsPlan::entry(TGridDataGroupFooterEh* Footer) {
  if (const TFooterPlan* Found = find(Footer)) return size_t(Found - Footers.data());
  TFooterPlan& Plan = Footers.emplace_back();
  Plan.Footer = Footer;
  TGridDataGroupFooterColumnItemsEh* Items = Footer->ColumnItems();
  Plan.Emptied.assign(size_t(Items->Count()), Unassigned());
  for (Integer J = 0; J < Items->Count(); ++J) {
    TGridDataGroupFooterColumnItemEh* Item = Items->GetItem(J);
    Plan.FinalizeHooked = Plan.FinalizeHooked || Item->HasCustomFinalizeHook();
    if (Item->ValueType() == gfvNonEh) {
      Plan.Emptied[size_t(J)] = Null();
      Plan.Untotalled.push_back(J);
      continue;
    }
    const bool Hooked = Item->HasCustomAggregateHook();
    const Integer Column = column(Item, J);
    Plan.Items.push_back({J, Column, Hooked, Item});
    Plan.AnyHooked = Plan.AnyHooked || Hooked;
    AnyHooked = AnyHooked || Hooked;
    if (!Hooked) Columns[size_t(Column)].Read.Needs |= needOf(Item->ValueType());
  }
  return Footers.size() - 1;
}

void TGroupTreeTotalsEh::TTotalsPlan::layOut(const TGridDataGroupLevelEh* Level, Integer Count,
                                             const std::function<TGridDataGroupFooterEh*(Integer)>& Footer) {
  TLayout Layout;
  Layout.Level = Level;
  for (Integer I = 0; I < Count; ++I) {
    Layout.Footers.push_back({entry(Footer(I)), Layout.Values});
    Layout.Values += size_t(Footer(I)->ColumnItems()->Count());
  }
  Layouts.push_back(std::move(Layout));
}

// The footers the nodes are made for (ResetFooters): the grand totals and
// each active level's used footers.
TGroupTreeTotalsEh::TTotalsPlan TGroupTreeTotalsEh::planTotals() const {
  TTotalsPlan Plan;
  TGridDataGroupsEh* Groups = FTree.GridDataGroups();
  TGridDataGroupFootersEh* Totals = Groups->Footers();
  Plan.layOut(nullptr, Totals->Count(), [Totals](Integer I) { return Totals->GetFooter(I); });
  for (Integer L = 0; L < Groups->ActiveGroupLevelsCount(); ++L) {
    TGridDataGroupLevelEh* Level = Groups->GetActiveGroupLevels(L);
    Plan.layOut(Level, Level->VisibleFootersCount(), [Level](Integer I) { return Level->GetVisibleFooter(I); });
  }
  Plan.Table = FTree.MemTable();
  return Plan;
}

// What filling a group's footers needs of its node, taken while the node
// is at hand, so that filling visits the values alone.
struct TGroupTreeTotalsEh::TFooterFill {
  TGroupDataTreeNodeEh* Group;
  const TTotalsPlan::TLayout* Layout;  // nullptr: the footers fit no layout of the plan
  Integer ValuesAt;  // the group's stretch of the table of footer values
  Integer TotalsSlot;  // -1: no totals
  bool Reached;        // a record or group is below
};

// ---- the table of totals

void TGroupTreeTotalsEh::disownTotals() {
  ++FGeneration;
  FRows.clear();
}

void TGroupTreeTotalsEh::resetTotals(const TTotalsPlan& Plan) {
  disownTotals();
  FColumns.clear();
  for (const TTotalsPlan::TColumn& Column : Plan.Columns) FColumns.push_back(Column.Read);
}

bool TGroupTreeTotalsEh::totalsFollow(const TTotalsPlan& Plan) const {
  return std::equal(FColumns.begin(), FColumns.end(), Plan.Columns.begin(), Plan.Columns.end(),
                    [](const TColumnRead& Made, const TTotalsPlan::TColumn& Planned) { return Made == Planned.Read; });
}

bool TGroupTreeTotalsEh::hasTotals(const TGroupDataTreeNodeEh* Group) const {
  return Group->FTotalsGeneration == FGeneration;
}

TGroupColumnTotalsEh* TGroupTreeTotalsEh::totalsOf(TGroupDataTreeNodeEh* Group) {
  assert(hasTotals(Group));
  return totalsRow(Group->FTotalsSlot);
}

TGroupColumnTotalsEh* TGroupTreeTotalsEh::totalsRow(Integer Slot) {
  return FRows.data() + size_t(Slot) * FColumns.size();
}

// A group new to the table gets the next row; the table may move.
void TGroupTreeTotalsEh::emptyTotals(TGroupDataTreeNodeEh* Group) {
  const size_t Width = FColumns.size();
  if (hasTotals(Group)) {
    std::fill_n(totalsOf(Group), Width, TGroupColumnTotalsEh());
    return;
  }
  Group->FTotalsSlot = Width ? Integer(FRows.size() / Width) : 0;
  Group->FTotalsGeneration = FGeneration;
  FRows.resize(FRows.size() + Width);
}

// The totals row of each view row's group; -1 where the row has no record
// node or its group no totals.  Reading each group's row is the only
// visit to the groups while the records are added.
std::vector<Integer> TGroupTreeTotalsEh::recordSlots() {
  const std::vector<TGroupDataTreeNodeEh*>& Groups = FTree.recordGroups();
  std::vector<Integer> Slots(Groups.size(), -1);
  for (size_t Row = 0; Row < Groups.size(); ++Row)
    if (TGroupDataTreeNodeEh* Group = Groups[Row]; Group && hasTotals(Group)) Slots[Row] = Group->FTotalsSlot;
  return Slots;
}

// ---- the table of footer values

// A stretch given up is left where it is until the next whole re-total
// lays the table out again.
void TGroupTreeTotalsEh::PlaceFooterValues(TGroupDataTreeNodeEh* Group, Integer Count) {
  if (Count != Group->FFooterValuesSize) {
    Group->FFooterValuesAt = Integer(FFooterValueTable.size());
    Group->FFooterValuesSize = Count;
    FFooterValueTable.resize(FFooterValueTable.size() + size_t(Count));
  }
  std::fill_n(Group->groupFooterValues(), Count, Unassigned());
}

// Every group takes its stretch along: one left behind would point into a
// table gone.
void TGroupTreeTotalsEh::layOutFooterValues() {
  std::vector<Variant> Table;
  Table.reserve(FFooterValueTable.size());
  FTree.forEachGroup(
      [&](TGroupDataTreeNodeEh* Group) {
        const auto From = FFooterValueTable.begin() + Group->FFooterValuesAt;
        Group->FFooterValuesAt = Integer(Table.size());
        std::move(From, From + Group->FFooterValuesSize, std::back_inserter(Table));
      },
      /*AnyDepth=*/true);
  FFooterValueTable = std::move(Table);
  FFooterValuesLaidOut = FFooterValueTable.size();
}

void TGroupTreeTotalsEh::keepWalkOrder(bool InWalkOrder, size_t Laid, std::vector<TFooterFill>& Fills) {
  if (InWalkOrder && Laid == FFooterValueTable.size()) {
    FFooterValuesLaidOut = Laid;
    return;
  }
  layOutFooterValues();
  for (TFooterFill& Fill : Fills) Fill.ValuesAt = Fill.Group->FFooterValuesAt;
}

// ---- totalling

// A field that reads its stored value as it is is read straight from the
// table; loading the row for the fields cost many times the total itself.
void TGroupTreeTotalsEh::readRecordValues(TTotalsPlan& Plan, Integer ViewNo) {
  IMemTableEh* Table = Plan.Table;
  std::optional<TInstantReadScopeEh> Read;
  for (TTotalsPlan::TColumn& Column : Plan.Columns) {
    TField* Field = Column.Field;
    Variant& Value = Column.Value;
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
void TGroupTreeTotalsEh::aggregateHookedInto(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan,
                                             TGroupDataTreeNodeEh* Child) {
  for (Integer F = 0; F < Group->FooterItemCount(); ++F) {
    TGroupDataTreeNodeEh* Footer = Group->GetFooterItem(F);
    const TTotalsPlan::TFooterPlan* Found = Plan.find(Footer->DataGroupFooter());
    if (!Found || !Found->AnyHooked) continue;
    for (const TTotalsPlan::TFooterPlan::TTotalled& Totalled : Found->Items)
      if (Totalled.Hooked && Totalled.Index < Footer->FooterValueCount())
        Totalled.Item->AggregateValueOf(Footer->footerValues()[Totalled.Index], Plan.Columns[size_t(Totalled.Column)].Value,
                                        Child);
  }
}

// Adds the record of view row ViewNo to the totals of Group, which holds it.
void TGroupTreeTotalsEh::addRecord(TGroupDataTreeNodeEh* Group, Integer ViewNo, TTotalsPlan& Plan) {
  readRecordValues(Plan, ViewNo);
  if (!hasTotals(Group)) return;
  TGroupColumnTotalsEh* Totals = totalsOf(Group);
  for (size_t K = 0; K < Plan.Columns.size(); ++K) Totals[K].Add(Plan.Columns[K].Value, Plan.Columns[K].Read.Needs);
}

// Group's totals, emptied, take in its child groups' totals.
void TGroupTreeTotalsEh::mergeChildTotals(TGroupDataTreeNodeEh* Group, const TTotalsPlan& Plan) {
  for (Integer I = 0; I < Group->Count(); ++I) {
    TGroupDataTreeNodeEh* Child = Group->GetDataItem(I);
    if (Child->NodeType() == dntDataGroupEh && hasTotals(Child))
      mergeTotals(Group->FTotalsSlot, Child->FTotalsSlot, Plan);
  }
}

void TGroupTreeTotalsEh::mergeTotals(Integer Into, Integer From, const TTotalsPlan& Plan) {
  TGroupColumnTotalsEh* Totals = totalsRow(Into);
  const TGroupColumnTotalsEh* Child = totalsRow(From);
  for (size_t K = 0; K < Plan.Columns.size(); ++K) Totals[K].Merge(Child[K], Plan.Columns[K].Read.Needs);
}

void TGroupTreeTotalsEh::emptyFooters(TGroupDataTreeNodeEh* Group, const TTotalsPlan& Plan) {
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

void TGroupTreeTotalsEh::emptyValues(Variant* Values, size_t Count, const std::vector<Variant>* Emptied) {
  for (size_t J = 0; J < Count; ++J) Values[J] = Emptied && J < Emptied->size() ? (*Emptied)[J] : Unassigned();
}

// The group's and footers' rows are marked to be measured again with the
// new values.
TGroupTreeTotalsEh::TFooterFill TGroupTreeTotalsEh::footerFill(TGroupDataTreeNodeEh* Group,
                                                               const TTotalsPlan& Plan) {
  Group->RowDataChanged();
  ++Group->FFooterValuesChange;
  const TTotalsPlan::TLayout* Layout = Plan.layoutOf(Group == FTree.Root() ? nullptr : Group->DataGroupLevel());
  if (Layout && (Layout->Footers.size() != size_t(Group->FooterItemCount()) ||
                 Layout->Values != size_t(Group->FFooterValuesSize)))
    Layout = nullptr;
  return {Group, Layout, Group->FFooterValuesAt, hasTotals(Group) ? Group->FTotalsSlot : -1, Group->Count() > 0};
}

// The unhooked items of the group's footers take their values from its
// totals; then every item finalises.  Without a finalize hook only the
// items that total something have anything to finish.  Footers laid out for
// other footers than the plan's are left empty until they are made again.
// An application's aggregate has added to its items' values already.
void TGroupTreeTotalsEh::fillFooters(const TFooterFill& Fill, const TTotalsPlan& Plan) {
  if (!Fill.Layout) {
    for (Integer F = 0; F < Fill.Group->FooterItemCount(); ++F)
      if (Fill.Group->GetFooterItem(F)->DataGroupFooter()) resetFooterNode(Fill.Group->GetFooterItem(F));
    return;
  }
  const TGroupColumnTotalsEh* Totals = Fill.TotalsSlot < 0 ? nullptr : totalsRow(Fill.TotalsSlot);
  for (const TTotalsPlan::TLayout::TPlaced& Placed : Fill.Layout->Footers) {
    const TTotalsPlan::TFooterPlan& Found = Plan.Footers[Placed.Footer];
    Variant* Values = FooterValuesAt(Fill.ValuesAt) + Placed.Start;
    if (!Plan.AnyHooked) Found.readyForTotals(Values, Totals != nullptr, Fill.Reached);
    for (const TTotalsPlan::TFooterPlan::TTotalled& Totalled : Found.Items) {
      Variant& Value = Values[Totalled.Index];
      const TGroupColumnTotalsEh* Column = Totalled.Hooked || !Totals ? nullptr : &Totals[Totalled.Column];
      if (Column)
        Value = Found.FinalizeHooked ? Column->Value(Totalled.Item) : Column->FinishedValue(Totalled.Item);
      else if (!Found.FinalizeHooked)
        Totalled.Item->FinalizeOwnValue(Value);
    }
    if (Found.FinalizeHooked)
      for (size_t J = 0; J < Found.Emptied.size(); ++J)
        Found.Footer->ColumnItems()->GetItem(Integer(J))->FinalizeValue(Values[J]);
  }
}

// The records are read in the table's view order: the table lays its rows
// out that way, and reading them in tree order would jump through memory.
// The fields read each record while Action runs.
void TGroupTreeTotalsEh::forEachRecordInViewOrder(const std::function<void(TGroupDataTreeNodeEh*)>& Action) {
  IMemTableEh* Table = FTree.MemTable();
  if (!Table) return;
  const Integer Rows = Table->InstantReadRowCount();
  for (Integer ViewNo = 0; ViewNo < Rows; ++ViewNo) {
    TGroupDataTreeNodeEh* Record = FTree.GetNodeByRecordViewNo(ViewNo);
    if (!Record) continue;
    const TInstantReadScopeEh Read(Table, ViewNo);
    Action(Record);
  }
}

// An application's aggregate may read any field of the record: each is
// read whole and reaches every footer above it.
void TGroupTreeTotalsEh::addRecords(TTotalsPlan& Plan) {
  if (!Plan.AnyHooked) return addEveryRecord(Plan);
  forEachRecordInViewOrder([&](TGroupDataTreeNodeEh* Record) {
    addRecord(Record->Parent(), Record->DataSetRecordViewNo(), Plan);
    TGroupDataTreeNodeEh* Child = Record;
    for (TGroupDataTreeNodeEh* A = Record->Parent(); A; Child = A, A = A->Parent()) aggregateHookedInto(A, Plan, Child);
  });
}

// Adds every record to the totals of the group that holds it, a block of
// rows at a time down the table's view, each block a column at a time: no
// record node is read, and the table's rows and the groups' totals are all
// the loop loads.  A block's rows are still in the cache for its later
// columns, where a column at a time down the whole view met every row as
// far from the cache each time.  The groups' totals rows are all found
// first: the 6,300 groups of grouptree_bench stay in the cache for that
// pass alone, where between the blocks' reads they left it (found block by
// block, one footer column took 3% longer).
void TGroupTreeTotalsEh::addEveryRecord(const TTotalsPlan& Plan) {
  if (!Plan.Table) return;
  const std::vector<Integer> Slots = recordSlots();
  const Integer Rows = Integer(std::min(Slots.size(), size_t(std::max(Plan.Table->InstantReadRowCount(), 0))));
  for (Integer From = 0; From < Rows; From += TotalsBlock) {
    const Integer Count = std::min(TotalsBlock, Rows - From);
    for (size_t K = 0; K < Plan.Columns.size(); ++K) addColumn(Plan, K, From, Count, Slots.data() + From);
  }
}

namespace {
// Adds Count values of an integer column, Nulls marked, each to its row's
// totals: Column is the column's totals in totals row 0, rows Width apart,
// and Slots name each value's totals row (-1: none).  Plain arguments: the
// stores into the totals cannot alias them, so the loop keeps them in
// registers.
void addIntegers(TGroupColumnTotalsEh* Column, size_t Width, const Integer* Slots, Integer Count,
                 const Integer* Values, const bool* Nulls, std::uint8_t Needs) {
  for (Integer I = 0; I < Count; ++I) {
    if (Slots[I] < 0) continue;
    TGroupColumnTotalsEh& Totals = Column[size_t(Slots[I]) * Width];
    if (Nulls[I])
      Totals.AddNull();
    else
      Totals.AddInteger(Values[I], Needs);
  }
}
}  // namespace

// Rows From .. From + Count - 1 of column K, Slots naming their totals
// rows: a block of Integers (and Nulls) is added with no variant per row,
// any other block value by value.
void TGroupTreeTotalsEh::addColumn(const TTotalsPlan& Plan, size_t K, Integer From, Integer Count,
                                   const Integer* Slots) {
  const size_t Width = Plan.Columns.size();
  TField* Field = Plan.Columns[K].Field;
  const std::uint8_t Needs = Plan.Columns[K].Read.Needs;
  TGroupColumnTotalsEh* const Column = FRows.data() + K;
  const auto totals = [=](Integer Row) -> TGroupColumnTotalsEh& { return Column[size_t(Slots[Row - From]) * Width]; };
  const auto readAndAdd = [&](Integer Row) {
    if (!Field) return totals(Row).Add(Null(), Needs);
    const TInstantReadScopeEh Read(Plan.Table, Row);
    totals(Row).Add(Field->Value(), Needs);
  };
  const auto addStored = [&](Integer Row, const Variant* Stored) {
    if (Slots[Row - From] < 0) return;
    if (Stored)
      totals(Row).Add(*Stored, Needs);
    else
      readAndAdd(Row);
  };
  Integer Values[TotalsBlock];
  bool Nulls[TotalsBlock];
  if (Field && Plan.Table->ReadStoredIntegers(Field, From, Count, Values, Nulls))
    return addIntegers(Column, Width, Slots, Count, Values, Nulls, Needs);
  if (Field && Plan.Table->ReadStoredValues(Field, From, Count, addStored)) return;
  for (Integer Row = From; Row < From + Count; ++Row)
    if (Slots[Row - From] >= 0) readAndAdd(Row);
}

// Each record is added once, to the group that holds it; then each group's
// totals merge into its parent's, the deepest level first, so that a group
// is whole before it is merged.  The merges go by totals row and visit no
// node again.  Every footer starts empty; with no footer in the plan no
// record is read, and the footers only finish.
void TGroupTreeTotalsEh::totalEveryGroup() {
  TTotalsPlan Plan = planTotals();
  resetTotals(Plan);
  std::vector<TFooterFill> Fills;
  // for each level, the totals rows of each group's parent and its own, in
  // the walk's order: a parent merges its children in their order
  std::vector<std::vector<std::pair<Integer, Integer>>> Merges;
  size_t Laid = 0;  // the footer values of the groups walked, were the table in walk order
  bool InWalkOrder = true;
  FTree.forEachGroup([&](TGroupDataTreeNodeEh* Group) {
    InWalkOrder = InWalkOrder && (Group->FFooterValuesSize == 0 || size_t(Group->FFooterValuesAt) == Laid);
    Laid += size_t(Group->FFooterValuesSize);
    // an application's aggregate adds to the footers as the records come
    if (Plan.AnyHooked) emptyFooters(Group, Plan);
    emptyTotals(Group);
    if (!Plan.AnyHooked) Fills.push_back(footerFill(Group, Plan));
    if (Group == FTree.Root()) return;
    const size_t Level = size_t(Group->Level());
    if (Merges.size() <= Level) Merges.resize(Level + 1);
    Merges[Level].emplace_back(Group->Parent()->FTotalsSlot, Group->FTotalsSlot);
  });
  keepWalkOrder(InWalkOrder, Laid, Fills);
  if (!Plan.Footers.empty()) addRecords(Plan);
  // the application's aggregates have run: the groups are read after them
  if (Plan.AnyHooked)
    FTree.forEachGroup([&](TGroupDataTreeNodeEh* Group) { Fills.push_back(footerFill(Group, Plan)); });
  for (auto Level = Merges.rbegin(); Level != Merges.rend(); ++Level)
    for (const auto& [Into, From] : *Level) mergeTotals(Into, From, Plan);
  for (const TFooterFill& Fill : Fills) fillFooters(Fill, Plan);
}

// Totals made for other footers cannot be merged into: everything is
// totalled again.
void TGroupTreeTotalsEh::Retotal(const std::vector<TGroupDataTreeNodeEh*>& Groups) {
  // groups that came and went since the last whole re-total left their
  // stretches behind: once the table has grown past twice its laid-out
  // size, it is laid out again
  if (FFooterValueTable.size() > 2 * FFooterValuesLaidOut + 64) layOutFooterValues();
  if (Groups.empty() || !AnyFooters()) return;
  TTotalsPlan Plan = planTotals();
  if (!totalsFollow(Plan)) return FTree.RecalculateFootersValues();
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
void TGroupTreeTotalsEh::totalGroup(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan) {
  if (Plan.AnyHooked) emptyFooters(Group, Plan);
  IMemTableEh* Table = Plan.Footers.empty() ? nullptr : Plan.Table;
  if (TGridGroupDataTreeEh::holdsRecords(Group)) {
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
    if (Table && Plan.anyHooked(Group)) aggregateHookedRecords(Group, Plan);
  }
  fillFooters(footerFill(Group, Plan), Plan);
}

// Every record below Group, through the child it is reached by, to the
// hooked items of Group's footers.
void TGroupTreeTotalsEh::aggregateHookedRecords(TGroupDataTreeNodeEh* Group, TTotalsPlan& Plan) {
  IMemTableEh* Table = Plan.Table;
  for (Integer I = 0; I < Group->Count(); ++I) {
    TGroupDataTreeNodeEh* Child = Group->GetDataItem(I);
    TGroupDataTreeNodeEh* End = FTree.nextOutside(Child);
    for (TGroupDataTreeNodeEh* N = Child; N && N != End; N = FTree.GetNext(N)) {
      if (N->NodeType() != dntDataSetRecordEh) continue;
      const TInstantReadScopeEh Read(Table, N->DataSetRecordViewNo());
      readRecordValues(Plan, N->DataSetRecordViewNo());
      aggregateHookedInto(Group, Plan, Child);
    }
  }
}

// ---- self-check

bool TGroupTreeTotalsEh::CheckConsistency() { return footerStretchesApart() && totalsMatchRecount(); }

bool TGroupTreeTotalsEh::footerStretchesApart() const {
  std::vector<std::pair<Integer, Integer>> Stretches;  // start, end
  bool InTable = true;
  const auto note = [&](const TGroupDataTreeNodeEh* N) {
    if (N->FFooterValuesSize == 0) return;
    InTable = InTable && N->FFooterValuesAt >= 0 &&
              size_t(N->FFooterValuesAt) + size_t(N->FFooterValuesSize) <= FFooterValueTable.size();
    Stretches.emplace_back(N->FFooterValuesAt, N->FFooterValuesAt + N->FFooterValuesSize);
  };
  note(FTree.Root());
  for (TGroupDataTreeNodeEh* N = FTree.GetFirst(); N; N = FTree.GetNext(N)) note(N);
  std::sort(Stretches.begin(), Stretches.end());
  for (size_t I = 1; I < Stretches.size(); ++I)
    if (Stretches[I - 1].second > Stretches[I].first) return false;
  return InTable;
}

// The records are added as the item's own accumulation would add them, in
// the tree's order, each to a row of its own for every group above it.
bool TGroupTreeTotalsEh::totalsMatchRecount() {
  TTotalsPlan Plan = planTotals();
  if (!Plan.Table || !totalsFollow(Plan)) return true;
  const size_t Width = Plan.Columns.size();
  const auto matches = [&](TGroupDataTreeNodeEh* Group, TGroupDataTreeNodeEh* First, TGroupDataTreeNodeEh* End) {
    if (!hasTotals(Group)) return true;
    std::vector<TGroupColumnTotalsEh> Recount(Width);
    for (TGroupDataTreeNodeEh* N = First; N != End; N = FTree.GetNext(N)) {
      if (N->NodeType() != dntDataSetRecordEh) continue;
      readRecordValues(Plan, N->DataSetRecordViewNo());
      for (size_t K = 0; K < Width; ++K) Recount[K].Add(Plan.Columns[K].Value, Plan.Columns[K].Read.Needs);
    }
    const TGroupColumnTotalsEh* Totals = totalsOf(Group);
    for (size_t K = 0; K < Width; ++K)
      if (!Totals[K].Matches(Recount[K], Plan.Columns[K].Read.Needs)) return false;
    return true;
  };
  if (!matches(FTree.Root(), FTree.GetFirst(), nullptr)) return false;
  for (TGroupDataTreeNodeEh* N = FTree.GetFirst(); N; N = FTree.GetNext(N))
    if (N->NodeType() == dntDataGroupEh && !matches(N, FTree.GetNext(N), FTree.nextOutside(N))) return false;
  return true;
}
