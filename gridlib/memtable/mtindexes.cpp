#include "gridlib/memtable/mtindexes.h"

#include "gridlib/base/valuetext.h"
#include "gridlib/memtable/memoryrecord.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {
const char* const SNotComparable = "TMTIndexEh.FindKeyValueIndex: values is not comparable.";
}  // namespace

// ---------------------------------------------------------------------------
// TMTIndexEh

TMTIndexEh::TMTIndexEh(TCollection* Collection) : TCollectionItem(Collection) {}

TMTIndexEh* TMTIndexEh::CreateApart(TRecordsListEh* ARecordsList) {
  auto* Index = new TMTIndexEh(nullptr);
  Index->FRecordsList = ARecordsList;
  return Index;
}

TMTIndexEh::~TMTIndexEh() { ClearIndex(); }

TRecordsListEh* TMTIndexEh::RecordsList() const {
  if (FRecordsList) return FRecordsList;
  auto* Indexes = static_cast<TMTIndexesEh*>(Collection());
  return Indexes ? Indexes->RecList() : nullptr;
}

void TMTIndexEh::ClearIndex() {
  FRecList.clear();
  FPending.clear();
  FRuns.clear();
}

namespace {
bool keyLess(const TIndexItemEh& A, const TIndexItemEh& B) { return A.Key < B.Key; }

// A before B or equal to it (keys that cannot be ordered are neither).
bool inKeyOrder(const TIndexItemEh& A, const TIndexItemEh& B) {
  const TVariantRelationship R = Compare(A.Key, B.Key);
  return R == vrLessThan || R == vrEqual;
}

// Binary search of sorted Items: true with the position of an item whose key
// equals Key, else false with the position it would take.
bool searchItems(const TIndexItemsEh& Items, const TIndexKeyEh& Key, Integer& Index) {
  Integer Lo = 0, Hi = Integer(Items.size()) - 1;
  bool Found = false;
  while (Hi >= Lo) {
    const Integer Mid = (Lo + Hi) / 2;
    switch (Compare(Items[Mid].Key, Key)) {
      case vrNotEqual: throw Exception(QString::fromLatin1(SNotComparable));
      case vrLessThan: Lo = Mid + 1; break;
      case vrGreaterThan: Hi = Mid - 1; break;
      case vrEqual:
        Found = true;
        Hi = -1;  // ends the search with Lo = Mid
        Lo = Mid;
        break;
    }
  }
  Index = Lo;
  return Found;
}

// Up to this many pending items are inserted one by one; more are sorted and
// merged in one pass.
constexpr std::size_t MergeAtOnce = 8;
// A unique index's sorted buffer of pending items: each add shifts part of
// it, so it stays small.
constexpr std::size_t BufferSize = 128;
// Each run holds at most this share of the one before it.
constexpr std::size_t RunShare = 8;

// Merges sorted Sorted into sorted Into from the back of the grown array:
// each item finds its place by binary search, the items after it move up as
// one block, and no buffer is needed.  Keys of several fields compare
// slowly, so comparing every moved item would cost more than moving it.
void mergeSorted(TIndexItemsEh& Into, TIndexItemsEh& Sorted) {
  const auto OldSize = std::ptrdiff_t(Into.size());
  Into.resize(Into.size() + Sorted.size());
  auto OldEnd = Into.begin() + OldSize;
  auto Out = Into.end();
  for (auto Item = Sorted.rbegin(); Item != Sorted.rend(); ++Item) {
    // items appended in key order all go behind the old ones
    const auto Pos = OldEnd != Into.begin() && inKeyOrder(OldEnd[-1], *Item)
                         ? OldEnd
                         : std::upper_bound(Into.begin(), OldEnd, *Item, keyLess);
    Out = std::move_backward(Pos, OldEnd, Out);
    *--Out = std::move(*Item);
    OldEnd = Pos;
  }
}
}  // namespace

void TMTIndexEh::mergePending() const {
  if (FRuns.empty() && FPending.size() <= MergeAtOnce) {
    TIndexItemsEh Pending;
    Pending.swap(FPending);
    auto* Self = const_cast<TMTIndexEh*>(this);
    for (TIndexItemEh& Item : Pending) {
      Integer Pos;
      searchItems(FRecList, Item.Key, Pos);
      Self->InsertItem(Pos, Item.Key.ToVariant(), std::move(Item));
    }
    return;
  }
  if (!checksEachAppend()) std::sort(FPending.begin(), FPending.end(), keyLess);
  FRuns.emplace_back().swap(FPending);
  while (!FRuns.empty()) foldLastRun();
}

void TMTIndexEh::pushRun() {
  FRuns.emplace_back().swap(FPending);
  auto before = [this](std::size_t Run) -> const TIndexItemsEh& { return Run ? FRuns[Run - 1] : FRecList; };
  while (!FRuns.empty() && FRuns.back().size() * RunShare > before(FRuns.size() - 1).size()) foldLastRun();
}

void TMTIndexEh::foldLastRun() const {
  TIndexItemsEh Run;
  Run.swap(FRuns.back());
  FRuns.pop_back();
  mergeSorted(FRuns.empty() ? FRecList : FRuns.back(), Run);
}

TIndexKeyEh TMTIndexEh::recordKey(TMemoryRecordEh* Rec, TDataValueVersionEh Version) const {
  if (FFieldIndexes.empty()) {
    TList Fields;
    Rec->DataStruct()->GetFieldList(&Fields, FFields);
    for (Integer I = 0; I < Fields.Count(); I++)
      FFieldIndexes.push_back(static_cast<TMTDataFieldEh*>(Fields.Items(I))->Index());
  }
  if (FFieldIndexes.size() == 1) return TIndexKeyEh(Rec->GetDataValue(FFieldIndexes[0], Version));
  if (FFieldIndexes.empty()) return TIndexKeyEh(Rec->GetDataIndexValues(FFieldIndexes, Version));
  // The cells straight from the values: an array of them made for each key
  // cost more than the key itself.
  return TIndexKeyEh::OfFields(FFieldIndexes.size(),
                               [&](std::size_t I) { return Rec->GetDataValue(FFieldIndexes[I], Version); });
}

void TMTIndexEh::RebuildIndex() {
  ClearIndex();
  if (!maintained()) return;
  TRecordsListEh* Records = RecordsList();
  FFieldIndexes.clear();  // the structure may have changed; resolved again on the first key
  FRecList.reserve(std::size_t(Records->Count()));
  for (Integer I = 0; I < Records->Count(); I++)
    FRecList.push_back(TIndexItemEh{recordKey(Records->GetRec(I), dvvValueEh), I});
  if (!FRecList.empty()) QuickSort(0, Count() - 1);
  if (checksUnique()) CheckUnique();
}

void TMTIndexEh::QuickSort(Integer L, Integer R) {
  items();
  auto less = [](const TIndexKeyEh& A, const TIndexKeyEh& B) { return Compare(A, B) == vrLessThan; };
  auto greater = [](const TIndexKeyEh& A, const TIndexKeyEh& B) { return Compare(A, B) == vrGreaterThan; };
  Integer I;
  do {
    I = L;
    Integer J = R;
    Integer P = (L + R) / 2;
    do {
      while (less(FRecList[I].Key, FRecList[P].Key)) I++;
      while (greater(FRecList[J].Key, FRecList[P].Key)) J--;
      if (I <= J) {
        std::swap(FRecList[I], FRecList[J]);
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        I++;
        J--;
      }
    } while (I <= J);
    if (L < J) QuickSort(L, J);
    L = I;
  } while (I < R);
}

void TMTIndexEh::CheckUnique() {
  if (items().empty()) return;
  const TIndexKeyEh* Previous = &FRecList[0].Key;
  for (Integer I = 1; I < Count(); I++) {
    const TIndexKeyEh& Key = FRecList[I].Key;
    if (Previous->IsNull() || Compare(*Previous, Key) != vrEqual)
      Previous = &Key;
    else
      raiseViolation(Key);
  }
}

void TMTIndexEh::raiseViolation(const TIndexKeyEh& Key) const {
  const String CRLF = QStringLiteral("\r\n");
  const Variant Value = Key.ToVariant();
  throw EUniqueKeyViolationEh(QStringLiteral("Unique key violation ") + CRLF + QStringLiteral(" FieldNames: ") +
                                  FFields + CRLF + QStringLiteral(" Value: \"") + VarToStrArrayEh(Value) + u'"',
                              FFields, Value);
}

bool TMTIndexEh::FindKeyValueIndex(const Variant& Value, Integer& Index) const {
  return searchItems(items(), TIndexKeyEh(Value), Index);
}

bool TMTIndexEh::aboveAllKeys(const TIndexKeyEh& Key) const {
  auto below = [&Key](const TIndexItemsEh& Items) { return Items.empty() || Items.back().Key < Key; };
  return below(FRecList) && below(FPending) && std::all_of(FRuns.begin(), FRuns.end(), below);
}

bool TMTIndexEh::holdsKey(const TIndexKeyEh& Key) const {
  Integer Pos;
  auto holds = [&](const TIndexItemsEh& Items) { return searchItems(Items, Key, Pos); };
  return holds(FRecList) || holds(FPending) || std::any_of(FRuns.begin(), FRuns.end(), holds);
}

void TMTIndexEh::deferAppend(TIndexKeyEh Key, Integer RecIndex) {
  TIndexItemEh Item{std::move(Key), RecIndex};
  // Keys appended in order go straight to the end, unsearched and unmerged.
  if (FPending.empty() && FRuns.empty() && (FRecList.empty() || inKeyOrder(FRecList.back(), Item))) {
    FRecList.push_back(std::move(Item));
    return;
  }
  if (!checksEachAppend()) {
    FPending.push_back(std::move(Item));
    return;
  }
  // A unique index searches its pending items on every add, so it keeps them
  // sorted.
  FPending.insert(std::upper_bound(FPending.begin(), FPending.end(), Item, keyLess), std::move(Item));
  if (FPending.size() >= BufferSize) pushRun();
}

bool TMTIndexEh::FindRecordIndexByKey(const Variant& Value, Integer& Index) const {
  const bool Found = FindKeyValueIndex(Value, Index);
  if (Found) Index = FRecList[Index].RecIndex;
  return Found;
}

void TMTIndexEh::FillMatchedKeyList(const Variant& Value, std::vector<const TIndexItemEh*>& List) const {
  const TIndexKeyEh Key(Value);
  Integer Found;
  if (!searchItems(items(), Key, Found)) return;
  auto equalAt = [&](Integer I) { return Compare(FRecList[I].Key, Key) == vrEqual; };
  for (Integer I = Found - 1; I >= 0 && equalAt(I); I--) List.push_back(&FRecList[I]);
  for (Integer I = Found; I < Count() && equalAt(I); I++) List.push_back(&FRecList[I]);
}

void TMTIndexEh::FillMatchedRecsList(const Variant& Value, std::vector<TMemoryRecordEh*>& List) const {
  std::vector<const TIndexItemEh*> Items;
  FillMatchedKeyList(Value, Items);
  for (const TIndexItemEh* Item : Items) List.push_back(RecordsList()->GetRec(Item->RecIndex));
}

Integer TMTIndexEh::ownItemIndex(const TIndexKeyEh& Key, Integer RecIndex) const {
  Integer Found;
  if (!searchItems(items(), Key, Found)) return -1;
  // Equal keys sit together around the found item; the record's own item is
  // among them (a non-unique index may hold many).
  auto equalAt = [&](Integer I) { return Compare(FRecList[I].Key, Key) == vrEqual; };
  for (Integer I = Found; I >= 0 && equalAt(I); I--)
    if (FRecList[I].RecIndex == RecIndex) return I;
  for (Integer I = Found + 1; I < Count() && equalAt(I); I++)
    if (FRecList[I].RecIndex == RecIndex) return I;
  return -1;
}

void TMTIndexEh::shiftRecIndexes(Integer From, Integer Delta) {
  for (auto& Item : FRecList)
    if (Item.RecIndex >= From) Item.RecIndex += Delta;
}

void TMTIndexEh::InsertItem(Integer Index, const Variant&, TIndexItemEh Item) {
  FRecList.insert(FRecList.begin() + Index, std::move(Item));
}

void TMTIndexEh::DataEvent(TMemoryRecordEh* Rec, Integer Index, TRecordsListNotification Action) {
  if (!maintained()) return;
  Integer Pos;
  switch (Action) {
    case rlnRecAddingEh:
      if (checksEachAppend()) {
        const TIndexKeyEh Key = recordKey(Rec, dvvValueEh);
        if (aboveAllKeys(Key)) break;
        if (holdsKey(Key)) raiseViolation(Key);
      }
      break;
    case rlnRecAddedEh: {
      TIndexKeyEh Key = recordKey(Rec, dvvValueEh);
      if (Index == RecordsList()->Count() - 1) {
        deferAppend(std::move(Key), Index);
        break;
      }
      searchItems(items(), Key, Pos);
      // Records marked for deletion have no item, so an insert before the
      // end of the records list may precede items even when Index >= Count.
      if (Index < RecordsList()->Count() - 1) shiftRecIndexes(Index, +1);
      const Variant KeyValue = Key.ToVariant();
      InsertItem(Pos, KeyValue, TIndexItemEh{std::move(Key), Index});
      break;
    }
    case rlnRecChangingEh:
      FOldValue = recordKey(Rec, dvvCurValueEh);
      if (checksUnique()) {
        const TIndexKeyEh Key = recordKey(Rec, dvvValueEh);
        if (Compare(Key, FOldValue) != vrEqual && searchItems(items(), Key, Pos)) raiseViolation(Key);
      }
      break;
    case rlnRecChangedEh: {
      const Integer OldPos = ownItemIndex(FOldValue, Index);
      if (OldPos < 0) break;
      TIndexKeyEh Key = recordKey(Rec, dvvValueEh);
      searchItems(FRecList, Key, Pos);
      FRecList[OldPos].Key = std::move(Key);
      if (Pos > OldPos) Pos--;
      auto Item = std::move(FRecList[OldPos]);
      FRecList.erase(FRecList.begin() + OldPos);
      FRecList.insert(FRecList.begin() + Pos, std::move(Item));
      break;
    }
    case rlnRecDeletedEh:
      Pos = ownItemIndex(recordKey(Rec, dvvValueEh), Index);
      if (Pos >= 0) FRecList.erase(FRecList.begin() + Pos);
      shiftRecIndexes(Index, -1);
      break;
    case rlnRecMarkedForDelEh:
      Pos = ownItemIndex(recordKey(Rec, dvvValueEh), Index);
      if (Pos >= 0) FRecList.erase(FRecList.begin() + Pos);
      break;
    case rlnListChangedEh: RebuildIndex(); break;
    default: break;
  }
}

void TMTIndexEh::RecordMoved(TMemoryRecordEh*, Integer OldIndex, Integer NewIndex) {
  items();
  for (auto& Item : FRecList) {
    Integer& R = Item.RecIndex;
    if (R == OldIndex)
      R = NewIndex;
    else if (NewIndex < OldIndex && R >= NewIndex && R < OldIndex)
      R++;
    else if (NewIndex > OldIndex && R > OldIndex && R <= NewIndex)
      R--;
  }
}

void TMTIndexEh::BeginBulkAppend() {
  items();  // pending keys checked so far stay in their own order
  FBulkAppend = true;
}

void TMTIndexEh::EndBulkAppend() {
  items();  // merged while they are still taken as unsorted
  FBulkAppend = false;
}

// Equal keys sit together: in each run of them every record but the first
// in list order would have been refused, the second first.
Integer TMTIndexEh::FirstAppendViolation() const {
  if (!maintained() || !checksUnique()) return -1;
  const TIndexItemsEh& Items = items();
  Integer First = -1;
  for (std::size_t RunStart = 0, RunEnd; RunStart < Items.size(); RunStart = RunEnd) {
    Integer Lowest = Items[RunStart].RecIndex;
    Integer Second = -1;
    for (RunEnd = RunStart + 1; RunEnd < Items.size() && Compare(Items[RunStart].Key, Items[RunEnd].Key) == vrEqual;
         ++RunEnd) {
      const Integer Rec = Items[RunEnd].RecIndex;
      if (Rec < Lowest) {
        Second = Lowest;
        Lowest = Rec;
      } else if (Second < 0 || Rec < Second) {
        Second = Rec;
      }
    }
    if (Second >= 0 && (First < 0 || Second < First)) First = Second;
  }
  return First;
}

void TMTIndexEh::RaiseViolationOf(Integer RecIndex) const {
  raiseViolation(recordKey(RecordsList()->GetRec(RecIndex), dvvValueEh));
}

bool TMTIndexEh::CheckConsistency() const {
  if (!maintained()) return items().empty();
  TRecordsListEh* Records = RecordsList();
  std::set<Integer> Seen;
  for (Integer I = 0; I < Count(); I++) {
    const TIndexItemEh& Item = FRecList[I];
    if (I > 0 && Compare(FRecList[I - 1].Key, Item.Key) == vrGreaterThan) return false;
    if (Item.RecIndex < 0 || Item.RecIndex >= Records->Count() || !Seen.insert(Item.RecIndex).second) return false;
    TMemoryRecordEh* Rec = Records->GetRec(Item.RecIndex);
    if (Rec->UpdateStatus() == usDeleted) return false;
    if (!VariantsEqualEh(recordKey(Rec, dvvValueEh).ToVariant(), Item.Key.ToVariant())) return false;
  }
  for (Integer I = 0; I < Records->Count(); I++)
    if (Records->GetRec(I)->UpdateStatus() != usDeleted && !Seen.count(I)) return false;
  return true;
}

void TMTIndexEh::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (Value)
    RebuildIndex();
  else
    ClearIndex();
}

void TMTIndexEh::SetFields(const String& Value) {
  if (Value == FFields) return;
  FFields = Value;
  RebuildIndex();
}

void TMTIndexEh::SetPrimary(bool Value) {
  if (Value == FPrimary) return;
  FPrimary = Value;
  RebuildIndex();
}

void TMTIndexEh::SetUnique(bool Value) {
  if (Value == FUnique) return;
  FUnique = Value;
  RebuildIndex();
}

// ---------------------------------------------------------------------------
// TMTIndexesEh

TMTIndexesEh::TMTIndexesEh(TRecordsListEh* ARecList) : TCollection(TMTIndexEh::StaticClass()), FRecList(ARecList) {}

TMTIndexEh* TMTIndexesEh::GetIndexForFields(const String& Fields) const {
  for (Integer I = 0; I < Count(); I++)
    if (AnsiSameText(GetItem(I)->Fields(), Fields)) return GetItem(I);
  return nullptr;
}

void TMTIndexesEh::DataEvent(TMemoryRecordEh* Rec, Integer Index, TRecordsListNotification Action) {
  for (Integer I = 0; I < Count(); I++) GetItem(I)->DataEvent(Rec, Index, Action);
}

void TMTIndexesEh::UpdateIndexes() { DataEvent(nullptr, -1, rlnListChangedEh); }

void TMTIndexesEh::BeginBulkAppend() {
  for (Integer I = 0; I < Count(); I++) GetItem(I)->BeginBulkAppend();
}

void TMTIndexesEh::EndBulkAppend() {
  for (Integer I = 0; I < Count(); I++) GetItem(I)->EndBulkAppend();
}

void TMTIndexesEh::CheckBulkAppended() const {
  const TMTIndexEh* Violated = nullptr;
  Integer First = -1;
  for (Integer I = 0; I < Count(); I++) {
    const Integer Rec = GetItem(I)->FirstAppendViolation();
    if (Rec >= 0 && (First < 0 || Rec < First)) {
      First = Rec;
      Violated = GetItem(I);
    }
  }
  if (Violated) Violated->RaiseViolationOf(First);
}

void TMTIndexesEh::RecordMoved(TMemoryRecordEh* Item, Integer OldIndex, Integer NewIndex) {
  for (Integer I = 0; I < Count(); I++) GetItem(I)->RecordMoved(Item, OldIndex, NewIndex);
}
