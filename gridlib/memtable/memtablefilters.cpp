/*
 * Decides which records pass a table's extra filters and makes the table show the result. A setter
 * on an item calls Changed, which leads through the collection to Update; that re-parses the
 * texts, renews the list of filtering items and has an open table rebuild its rows. Testing a
 * record runs the other way: the collection asks its filtering items in turn, and each consults
 * its expression and then its handler.
 */
#include "gridlib/memtable/memtablefilters.h"

#include "gridlib/memtable/datasetexprparser.h"
#include "gridlib/memtable/memtable.h"

// ---------------------------------------------------------------------------
// TMemTableFilterItemEh

namespace {

TDataSet* filtersMemTable(TCollection* Collection) {
  auto* Filters = dynamic_cast<TMemTableFiltersEh*>(Collection);
  // In a collection of another class the item gets an expression object without a table, and
  // RecreateFilterExpr then never parses its text.
  return Filters ? Filters->MemTable() : nullptr;
}

}  // namespace

TMemTableFilterItemEh::TMemTableFilterItemEh(TCollection* Collection)
    : TCollectionItem(Collection),
      FFilterExpr(std::make_unique<TDataSetExprParserEh>(filtersMemTable(Collection), dsptFilterEh)) {}

TMemTableFilterItemEh::~TMemTableFilterItemEh() = default;

void TMemTableFilterItemEh::Assign(TPersistent* Source) {
  auto* Item = dynamic_cast<TMemTableFilterItemEh*>(Source);
  if (!Item) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Text and handler first, so an active copy re-filters once.
  SetFilter(Item->Filter());
  SetOnFilterRecord(Item->OnFilterRecord());
  SetActive(Item->Active());
}

TMemTableFiltersEh* TMemTableFilterItemEh::MemTableFilters() const {
  // Unlike filtersMemTable this cast is unchecked, so it holds only for items living in a
  // TMemTableFiltersEh.
  return static_cast<TMemTableFiltersEh*>(Collection());
}

bool TMemTableFilterItemEh::IsCurRecordInFilter(TMemoryRecordEh* Rec) {
  bool Accept = FFilterExpr->HasData() ? FFilterExpr->IsCurRecordInFilter(Rec) : true;
  // The handler receives the table and the verdict so far, not Rec.
  if (FActive && FOnFilterRecord.Assigned()) FOnFilterRecord(FFilterExpr->DataSet(), Accept);
  return Accept;
}

void TMemTableFilterItemEh::RecreateFilterExpr() {
  // The cursor's state, not Active: an opening table parses here before it
  // is active.
  auto* Table = dynamic_cast<TCustomMemTableEh*>(FFilterExpr->DataSet());
  // Parsing the empty string in the other case drops any earlier expression, so an item that was
  // switched off, or whose table was closed, keeps none built on the old fields.
  if (FActive && !FFilter.isEmpty() && Table && Table->IsCursorOpen())
    FFilterExpr->ParseExpression(FFilter);
  else
    FFilterExpr->ParseExpression(String());
}

void TMemTableFilterItemEh::FilterProcChanged() {
  if (FActive) Changed(/*AllItems=*/false);
}

void TMemTableFilterItemEh::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  // Reported in both directions: switching off must also take the item out of the list of
  // filtering items and bring its hidden rows back.
  Changed(/*AllItems=*/false);
}

void TMemTableFilterItemEh::SetFilter(const String& Value) {
  if (FFilter == Value) return;
  // Stored before Changed, because the re-parse reads FFilter. A bad text on an active item
  // therefore raises with the new text already in place; on an inactive item it is stored unparsed
  // and raises only once the item is active and the table open.
  FFilter = Value;
  if (FActive) Changed(/*AllItems=*/false);
}

void TMemTableFilterItemEh::SetOnFilterRecord(const TFilterRecordEvent& Value) {
  // A handler rebound to another object keeps its code: nothing to re-filter.
  if (FOnFilterRecord.SameCode(Value)) return;
  FOnFilterRecord = Value;
  if (FActive) Changed(/*AllItems=*/false);
}

// ---------------------------------------------------------------------------
// TMemTableFiltersEh

TMemTableFiltersEh::TMemTableFiltersEh(TCustomMemTableEh* AMemTable, TCollectionItemClass FilterItemClass)
    : TCollection(FilterItemClass), FMemTable(AMemTable) {}

Integer TMemTableFiltersEh::IndexOfFilter(TMemTableFilterItemEh* FilterItem) const {
  for (Integer I = 0; I < Count(); I++)
    if (Items(I) == FilterItem) return I;
  return -1;
}

bool TMemTableFiltersEh::HasTextActiveFilter() const {
  for (Integer I = 0; I < Count(); I++)
    if (GetFilterItem(I)->Active() && !GetFilterItem(I)->Filter().isEmpty()) return true;
  return false;
}

bool TMemTableFiltersEh::HasEventActiveFilter() const {
  for (Integer I = 0; I < Count(); I++)
    if (GetFilterItem(I)->Active() && GetFilterItem(I)->OnFilterRecord().Assigned()) return true;
  return false;
}

bool TMemTableFiltersEh::IsCurRecordInFilter(TMemoryRecordEh* Rec) {
  for (Integer I = 0; I < Count(); I++) {
    TMemTableFilterItemEh* Item = GetFilterItem(I);
    // Filtered is asked afresh instead of reading FActiveFilterItems, so the choice of items does
    // not depend on the last rebuild. With no filtering item each record is accepted.
    if (Item->Filtered() && !Item->IsCurRecordInFilter(Rec)) return false;
  }
  return true;
}

void TMemTableFiltersEh::RecreateFilterExpr() {
  for (Integer I = 0; I < Count(); I++) GetFilterItem(I)->RecreateFilterExpr();
}

bool TMemTableFiltersEh::anyItemFiltering() const {
  for (Integer I = 0; I < Count(); I++)
    if (GetFilterItem(I)->Filtered()) return true;
  return false;
}

void TMemTableFiltersEh::rebuildActiveFilterItems() {
  // If a bad text raises in RecreateFilterExpr, the list stays empty and Update does not reach the
  // table, which keeps its rows until a later change succeeds.
  FActiveFilterItems.Clear();
  RecreateFilterExpr();
  for (Integer I = 0; I < Count(); I++)
    if (GetFilterItem(I)->Filtered()) FActiveFilterItems.Add(GetFilterItem(I));
}

// Item is null when the collection as a whole changed, as on a deletion. Deleting the only
// filtering item leaves nothing filtering, but the stored count is still 1, so the update goes on,
// drops the old entry and shows the hidden rows again.
void TMemTableFiltersEh::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  // A change of the collection as a whole that leaves nothing filtering, as
  // before, changes no row.
  if (!Item && !anyItemFiltering() && FActiveFilterItems.Count() == 0) return;
  // Done before the table is checked, so the list is current even while the table is closed.
  rebuildActiveFilterItems();
  if (!FMemTable || !FMemTable->Active() || FMemTable->ComponentState().Contains(csDestroying)) return;
  // The rows are rebuilt first, then Resync refills the dataset's buffers from them. Without
  // rmExact, Resync may settle on a neighbouring row when the current one has just been filtered
  // out, instead of raising.
  FMemTable->RefreshFilteredView();
  FMemTable->Resync(TResyncModes());
}

TPersistent* TMemTableFiltersEh::GetOwner() { return FMemTable; }
