/*
 * Keeps a dataset's rows under stable record ids, in a natural order and in an order sorted by key
 * columns. An id is the index of its row plus one, and the row, hidden flag and rank are all found
 * through it. Changes to the natural order renumber the ranks, which break ties between equal
 * keys. The sorted sequence is brought up to date on demand: Sorted sorts everything when it is
 * stale, or merges in the records appended since. Views present a slice of that sequence or a list
 * of their own, and search it with the store's comparison.
 */
#include "platform/fd/fdstore.h"

#include <QString>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <numeric>

namespace {

// The result owns the folded bytes, so a reference made from it holds just as long as the array is
// kept.
QByteArray foldedText(const TFDValueRef& Value) {
  return QString::fromUtf8(Value.Data, qsizetype(Value.Size)).toCaseFolded().toUtf8();
}

bool integersOnly(const std::vector<TFDValueRef>& Keys) {
  return std::all_of(Keys.begin(), Keys.end(),
                     [](const TFDValueRef& Key) { return Key.IsNull() || Key.Kind == TFDValueKind::Integer; });
}

// The places of Keys (integers and Nulls, one per record) in key order, ties
// in place order.  The keys sit beside their places in one compact array:
// sorting a million records through the general comparison took most of a
// large catalog's open.
std::vector<std::uint32_t> integerOrder(const std::vector<TFDValueRef>& Keys, bool Descending) {
  struct TIntegerKey {
    bool NotNull;  // Nulls are the lowest values
    Int64 Value;
    std::uint32_t Place;
  };
  std::vector<TIntegerKey> Sortable(Keys.size());
  for (std::uint32_t I = 0; I < Keys.size(); ++I) Sortable[I] = {!Keys[I].IsNull(), Keys[I].Int, I};
  std::sort(Sortable.begin(), Sortable.end(), [Descending](const TIntegerKey& A, const TIntegerKey& B) {
    // Ties are settled before Descending is looked at, so they stay in place order in both
    // directions. Keys 5, Null, 5, 2 give the places 1, 3, 0, 2 ascending and 0, 2, 3, 1
    // descending.
    if (A.NotNull == B.NotNull && A.Value == B.Value) return A.Place < B.Place;
    const bool Less = A.NotNull != B.NotNull ? B.NotNull : A.Value < B.Value;
    // Equal keys have already been answered, so the negation means strictly greater, as std::sort
    // requires.
    return Descending ? !Less : Less;
  });
  std::vector<std::uint32_t> Order(Keys.size());
  for (std::size_t I = 0; I < Sortable.size(); ++I) Order[I] = Sortable[I].Place;
  return Order;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFDRowOrder

int TFDRowOrder::CompareValues(const TFDValueRef& A, const TFDValueRef& B, const TFDOrderColumn& Column) {
  int Result;
  // Folding needs text on both sides; otherwise the storage classes decide or the values compare
  // as they are.
  if (Column.CaseInsensitive && A.Kind == TFDValueKind::Text && B.Kind == TFDValueKind::Text) {
    const QByteArray FoldedA = foldedText(A);
    const QByteArray FoldedB = foldedText(B);
    Result = FDCompareValues(TFDValueRef::Text(FoldedA.constData(), std::size_t(FoldedA.size())),
                             TFDValueRef::Text(FoldedB.constData(), std::size_t(FoldedB.size())));
  } else {
    Result = FDCompareValues(A, B);
  }
  return Column.Descending ? -Result : Result;
}

int TFDRowOrder::Compare(const TFDRow& A, const TFDRow& B) const {
  for (const TFDOrderColumn& Column : FColumns)
    if (const int Result = CompareValues(A.Value(Column.Column), B.Value(Column.Column), Column)) return Result;
  return 0;
}

// Keys may be fewer than the key columns; the rest are then ignored, and all rows sharing the
// leading values compare equal.
int TFDRowOrder::CompareKeys(const TFDRow& Row, std::span<const TFDValueRef> Keys) const {
  assert(Keys.size() <= FColumns.size() && "more keys than key columns");
  for (std::size_t I = 0; I < Keys.size(); ++I)
    if (const int Result = CompareValues(Row.Value(FColumns[I].Column), Keys[I], FColumns[I])) return Result;
  return 0;
}

// ---------------------------------------------------------------------------
// TFDRecordStore: records

void TFDRecordStore::Clear() {
  // FOrder is kept, so records added afterwards are sorted by the same columns.
  FRows.clear();
  FHidden.clear();
  FRank.clear();
  FNatural.clear();
  FSorted.clear();
  FAppended.clear();
  FSortedStale = false;
}

TFDRecordId TFDRecordStore::AddUnplaced(TFDRow Row) {
  FRows.push_back(std::move(Row));
  FHidden.push_back(false);
  // A placeholder: the caller must put the record into FNatural and set its real rank.
  FRank.push_back(0);
  return TFDRecordId(FRows.size());
}

TFDRecordId TFDRecordStore::Append(TFDRow Row) {
  const TFDRecordId Id = AddUnplaced(std::move(Row));
  FRank[Id - 1] = std::uint32_t(FNatural.size());
  FNatural.push_back(Id);
  // Without key columns sorted is the natural order; with them the appends
  // of a load are sorted together, later than each append could be placed.
  if (FSortedStale) return Id;
  if (FOrder.Empty())
    FSorted.push_back(Id);
  else
    FAppended.push_back(Id);
  return Id;
}

TFDRecordId TFDRecordStore::Insert(TFDRecordId Before, TFDRow Row, bool FirstPlace) {
  if (!FirstPlace && !Exists(Before)) return Append(std::move(Row));
  const TFDRecordId Id = AddUnplaced(std::move(Row));
  const std::size_t At = FirstPlace ? 0 : FRank[Before - 1];
  FNatural.insert(FNatural.begin() + std::ptrdiff_t(At), Id);
  // Ranks have to be right before place runs, since its search breaks ties by them. Moving the
  // later records up by one leaves their relative order alone, so the sorted sequence stays valid.
  rank(At);
  place(Id);
  return Id;
}

void TFDRecordStore::SetRow(TFDRecordId Id, TFDRow Row) {
  assert(Exists(Id) && "a row for a removed record");
  const bool Placed = !FHidden[Id - 1];
  // The search for the old place compares by the stored row, so it has to happen before that row
  // is replaced.
  if (Placed) unplace(Id);
  FRows[Id - 1] = std::move(Row);
  if (Placed) place(Id);
}

void TFDRecordStore::PatchRow(TFDRecordId Id, TFDRow Row) {
  assert(Exists(Id) && "a row for a removed record");
  assert((FSortedStale || FOrder.Compare(FRows[Id - 1], Row) == 0) && "a patch may not move the record");
  // The keys compare equal and the rank is unchanged, so the sorted place still holds.
  FRows[Id - 1] = std::move(Row);
}

void TFDRecordStore::ReplaceRow(TFDRecordId Id, TFDRow Row) {
  FRows[Id - 1] = std::move(Row);
  // Many replacements in a row cost one full sort, at the next call that needs the sorted
  // sequence.
  FSortedStale = true;
}

void TFDRecordStore::Hide(TFDRecordId Id) {
  if (FHidden[Id - 1]) return;
  // The record stays in FNatural with its rank, so Show can bring it back among equal keys where
  // it was.
  unplace(Id);
  FHidden[Id - 1] = true;
}

void TFDRecordStore::Show(TFDRecordId Id) {
  if (!FHidden[Id - 1]) return;
  FHidden[Id - 1] = false;
  place(Id);
}

void TFDRecordStore::Remove(TFDRecordId Id) {
  if (!Exists(Id)) return;
  // Hiding comes first because finding the sorted place needs the row and the rank, both of which
  // are about to go.
  Hide(Id);
  const std::size_t At = FRank[Id - 1];
  assert(FNatural[At] == Id && "rank out of step with the natural order");
  FNatural.erase(FNatural.begin() + std::ptrdiff_t(At));
  rank(At);
  // Frees the row but keeps its slot, so the other ids still point to their own rows.
  FRows[Id - 1] = TFDRow();
}

// Natural becomes the whole natural order, and records it leaves out lose their rows. Its ids must
// be ones this store has given out, since they index Kept directly.
void TFDRecordStore::Rebuild(std::vector<TFDRecordId> Natural) {
  std::vector<bool> Kept(FRows.size(), false);
  for (TFDRecordId Id : Natural) Kept[Id - 1] = true;
  for (std::size_t I = 0; I < FRows.size(); ++I)
    if (!Kept[I]) FRows[I] = TFDRow();
  FNatural = std::move(Natural);
  rank(0);
  FSorted.clear();
  FSortedStale = true;
}

void TFDRecordStore::rank(std::size_t From) {
  // Keeps FRank the inverse of FNatural from position From on; positions before From must already
  // be right.
  for (std::size_t I = From; I < FNatural.size(); ++I) FRank[FNatural[I] - 1] = std::uint32_t(I);
}

// ---------------------------------------------------------------------------
// TFDRecordStore: the sorted sequence

void TFDRecordStore::SetOrder(TFDRowOrder Order) {
  FOrder = std::move(Order);
  FSortedStale = true;
}

const std::vector<TFDRecordId>& TFDRecordStore::Sorted() {
  if (FSortedStale)
    sortAll();
  else if (!FAppended.empty())
    mergeAppended();
  return FSorted;
}

// Answers 0 just for the same record, because different records have different ranks. With this
// strict order a binary search finds one exact record even among equal keys.
int TFDRecordStore::Compare(TFDRecordId A, TFDRecordId B) const {
  if (A == B) return 0;
  if (const int Result = FOrder.Compare(FRows[A - 1], FRows[B - 1])) return Result;
  return FRank[A - 1] < FRank[B - 1] ? -1 : 1;
}

int TFDRecordStore::LowerBound(TFDRecordId Id) {
  const std::vector<TFDRecordId>& Ids = Sorted();
  const auto At =
      std::lower_bound(Ids.begin(), Ids.end(), Id, [this](TFDRecordId A, TFDRecordId B) { return Compare(A, B) < 0; });
  return int(At - Ids.begin());
}

// Answers a half-open range. With sorted keys 1, 2, 2, 5 the key 2 gives {1, 3}, and the absent
// key 3 gives the empty {3, 3}. No keys at all give the whole sequence.
std::pair<int, int> TFDRecordStore::EqualRange(std::span<const TFDValueRef> Keys) {
  const std::vector<TFDRecordId>& Ids = Sorted();
  const auto Lo = std::partition_point(Ids.begin(), Ids.end(), [&](TFDRecordId Id) {
    return FOrder.CompareKeys(FRows[Id - 1], Keys) < 0;
  });
  const auto Hi = std::partition_point(Lo, Ids.end(), [&](TFDRecordId Id) {
    return FOrder.CompareKeys(FRows[Id - 1], Keys) <= 0;
  });
  return {int(Lo - Ids.begin()), int(Hi - Ids.begin())};
}

void TFDRecordStore::place(TFDRecordId Id) {
  if (FSortedStale) return;
  const int At = LowerBound(Id);  // first: it may merge appended records into sorted
  FSorted.insert(FSorted.begin() + At, Id);
}

void TFDRecordStore::unplace(TFDRecordId Id) {
  if (FSortedStale) return;
  // The search goes through Sorted, so a record still waiting in FAppended is merged first and
  // then found.
  const int At = LowerBound(Id);
  assert(At < int(FSorted.size()) && FSorted[At] == Id && "a record was changed outside SetRow");
  FSorted.erase(FSorted.begin() + At);
}

void TFDRecordStore::sortAll() {
  FSortedStale = false;
  // The appended records are in FNatural too, so the loop below picks them up; keeping them here
  // would add them twice.
  FAppended.clear();
  FSorted.clear();
  FSorted.reserve(FNatural.size());
  for (TFDRecordId Id : FNatural)
    if (!FHidden[Id - 1]) FSorted.push_back(Id);
  sortByKeys(FSorted);
}

// A load of rows into a large store (a range read on demand) sorts only the
// new rows and places them among the sorted ones: sorting every row again
// for each load grew with all the rows loaded before.  The new rows come last
// in the natural order, so among equal keys they go after the others.
void TFDRecordStore::mergeAppended() {
  std::vector<TFDRecordId> Appended = std::move(FAppended);
  FAppended.clear();
  sortByKeys(Appended);
  std::vector<TFDRecordId> Merged;
  Merged.reserve(FSorted.size() + Appended.size());
  auto From = FSorted.begin();
  for (const TFDRecordId Id : Appended) {
    // The appended ids are sorted too, so each search starts where the last one ended. Keys 10,
    // 20, 30 with 25 and 5 appended take 5 first, then 10, 20, 25, and the 30 follows after the
    // loop.
    const auto At = std::lower_bound(From, FSorted.end(), Id,
                                     [this](TFDRecordId A, TFDRecordId B) { return Compare(A, B) < 0; });
    Merged.insert(Merged.end(), From, At);
    Merged.push_back(Id);
    From = At;
  }
  Merged.insert(Merged.end(), From, FSorted.end());
  FSorted = std::move(Merged);
}

// Sorts Ids, given in natural order, by the key columns; ties keep their
// natural order.
void TFDRecordStore::sortByKeys(std::vector<TFDRecordId>& Ids) const {
  if (FOrder.Empty()) return;

  // The key values of every record, read once; case-insensitive text is
  // folded once here too, so the sort itself only compares references.
  const std::vector<TFDOrderColumn>& Columns = FOrder.Columns();
  const std::size_t KeyCount = Columns.size();
  const std::size_t Count = Ids.size();
  std::vector<TFDValueRef> Keys(Count * KeyCount);
  std::vector<QByteArray> Folded;
  for (std::size_t I = 0; I < Count; ++I) {
    const TFDRow& Row = FRows[Ids[I] - 1];
    for (std::size_t K = 0; K < KeyCount; ++K) {
      TFDValueRef Value = Row.Value(Columns[K].Column);
      if (Columns[K].CaseInsensitive && Value.Kind == TFDValueKind::Text) {
        // Growing Folded moves the QByteArray objects but not the bytes they point to, so
        // references taken earlier stay valid.
        Folded.push_back(foldedText(Value));
        Value = TFDValueRef::Text(Folded.back().constData(), std::size_t(Folded.back().size()));
      }
      Keys[I * KeyCount + K] = Value;
    }
  }
  std::vector<std::uint32_t> Order;
  if (KeyCount == 1 && integersOnly(Keys)) {
    Order = integerOrder(Keys, Columns.front().Descending);
  } else {
    Order.resize(Count);
    std::iota(Order.begin(), Order.end(), 0);
    // Stable over the natural order: ties keep their rank order.
    std::stable_sort(Order.begin(), Order.end(), [&](std::uint32_t A, std::uint32_t B) {
      for (std::size_t K = 0; K < KeyCount; ++K) {
        int Result = FDCompareValues(Keys[A * KeyCount + K], Keys[B * KeyCount + K]);
        if (Columns[K].Descending) Result = -Result;
        if (Result != 0) return Result < 0;
      }
      return false;
    });
  }
  std::vector<TFDRecordId> Sorted(Count);
  // Order holds positions within Ids, not record ids, so each one is translated here.
  for (std::size_t I = 0; I < Count; ++I) Sorted[I] = Ids[Order[I]];
  Ids = std::move(Sorted);
}

bool TFDRecordStore::CheckConsistency() {
  for (std::size_t I = 0; I < FNatural.size(); ++I)
    if (!Exists(FNatural[I]) || FRank[FNatural[I] - 1] != I) return false;
  const std::vector<TFDRecordId>& Ids = Sorted();
  std::size_t Shown = 0;
  for (TFDRecordId Id : FNatural) Shown += FHidden[Id - 1] ? 0 : 1;
  if (Ids.size() != Shown) return false;
  for (std::size_t I = 0; I < Ids.size(); ++I) {
    if (!Exists(Ids[I]) || FHidden[Ids[I] - 1]) return false;
    // Strictly rising neighbours rule out duplicates; together with the equal counts, no shown
    // record can be missing.
    if (I > 0 && Compare(Ids[I - 1], Ids[I]) >= 0) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TFDView

void TFDView::Clear() {
  FSorted = nullptr;
  FLo = FHi = 0;
  FList.clear();
}

void TFDView::SetSlice(const std::vector<TFDRecordId>* Sorted, int Lo, int Hi) {
  FList.clear();
  // The vector is borrowed: it must outlive the view, and Lo and Hi have to be set again when its
  // records shift.
  FSorted = Sorted;
  FLo = Lo;
  FHi = Hi;
}

void TFDView::SetList(std::vector<TFDRecordId> Ids) {
  FSorted = nullptr;
  FLo = FHi = 0;
  FList = std::move(Ids);
}

// Needs the view's ids to be in the store's Compare order, and Id to have a row and a rank. If the
// view has keys 10, 20, 30 and the record's key is 25, the answer is -1 and InsertAt gets 2.
int TFDView::Find(const TFDRecordStore& Store, TFDRecordId Id, int* InsertAt) const {
  int Lo = 0;
  int Hi = Size();
  while (Lo < Hi) {
    const int Mid = Lo + (Hi - Lo) / 2;
    if (Store.Compare(At(Mid), Id) < 0)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  if (InsertAt) *InsertAt = Lo;
  return Lo < Size() && At(Lo) == Id ? Lo : -1;
}
