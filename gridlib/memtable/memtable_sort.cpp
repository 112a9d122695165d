// The memory table's sorting, instant read, cached updates, totals of a range
// and moving records.
#include "gridlib/memtable/memtable.h"

#include "gridlib/base/bookmarklist.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/memorytreelist.h"
#include "gridlib/memtable/memtable_storedvalues.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <string>

namespace {

inline constexpr const char* SNotInInstantReadMode = "TCustomMemTableEh not in instant read mode.";
inline constexpr const char* SSortInInstantReadMode = "Sort data in InstantReadMode is not allowed.";
inline constexpr const char* SAppendBeforeAllRead =
    "Attempt to append a record before all records have been read from DataDriver.";

// The field types whose keys compare case-insensitively under CaseIns; the
// wide memo and the fixed wide text are not among them.
bool isCaseFoldedTextType(TFieldType Type) {
  switch (Type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob:
      return true;
    default:
      return false;
  }
}

bool isFloatingVarType(TVarType Type) { return Type == varSingle || Type == varDouble || Type == varDate; }

bool isStringVarType(TVarType Type) { return Type == varString || Type == varUString || Type == varOleStr; }

Integer sign(int Value) { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); }

template <class T>
Integer orderOf(const T& A, const T& B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

// How one sort item compares: under CaseIns the texts of the case-folded
// types compare without case.
struct TSortRuleEh {
  bool Desc = false;
  bool FoldCase = false;
};

TSortRuleEh sortRule(const TOrderByItemEh& Item, TFieldType DataType) {
  return {Item.Desc, Item.CaseIns && isCaseFoldedTextType(DataType)};
}

// One value under one sort item, taken apart once so that comparisons copy
// no variants and convert nothing.
struct TSortKeyEh {
  // Placed: a text replaced by its place among the texts of its column.
  enum TKind : Byte { NoValue, Integral, Floating, Text, Placed, Other };
  TKind Kind = NoValue;
  bool Latin1 = false;  // Chars holds a byte a character, else UTF-16
  TVarType Type = varEmpty;
  std::uint32_t Length = 0;  // of Chars, in characters
  union {
    Int64 Int = 0;  // Integral, Placed
    double Float;   // Floating
  };
  // A text where the record keeps it (not owned): such a key has no Str and
  // no Value until it is decoded.
  const void* Chars = nullptr;
  String Str;
  const Variant* Value = nullptr;  // not owned; for the general comparison
};

// V must outlive the key.
TSortKeyEh sortKey(const Variant& V, const TSortRuleEh& Rule) {
  TSortKeyEh Key;
  if (VarIsNull(V) || VarIsEmpty(V)) return Key;
  Key.Type = VarType(V);
  Key.Value = &V;
  if (Rule.FoldCase || isStringVarType(Key.Type)) {
    Key.Kind = TSortKeyEh::Text;
    Key.Str = VarToStr(V);
  } else if (isInt64VarType(Key.Type)) {
    Key.Kind = TSortKeyEh::Integral;
    Key.Int = V.AsInt64();
  } else if (isFloatingVarType(Key.Type)) {
    Key.Kind = TSortKeyEh::Floating;
    Key.Float = V.AsDouble();
  } else {
    Key.Kind = TSortKeyEh::Other;
  }
  return Key;
}

// One key pair under one sort item: no value first; texts by the locale;
// the rest as the variant comparison orders them, where values that cannot
// be ordered (a NaN among them) count as equal.  That last rule makes the
// order no strict weak order over mixed variants, which the records list's
// sort and the ranking's stable sort both tolerate.
Integer compareSortKeys(const TSortKeyEh& K1, const TSortKeyEh& K2, const TSortRuleEh& Rule) {
  Integer Result = 0;
  if (K1.Kind == TSortKeyEh::NoValue || K2.Kind == TSortKeyEh::NoValue) {
    Result = orderOf(K1.Kind != TSortKeyEh::NoValue, K2.Kind != TSortKeyEh::NoValue);
  } else if (K1.Kind == TSortKeyEh::Placed) {
    Result = orderOf(K1.Int, K2.Int);
  } else if (Rule.FoldCase) {
    Result = sign(AnsiCompareText(K1.Str, K2.Str));
  } else if (K1.Kind == TSortKeyEh::Text && K1.Type == K2.Type) {
    Result = sign(AnsiCompareStr(K1.Str, K2.Str));
  } else if (K1.Kind == TSortKeyEh::Integral && K2.Kind == TSortKeyEh::Integral) {
    Result = orderOf(K1.Int, K2.Int);
  } else if (K1.Kind == TSortKeyEh::Floating && K2.Kind == TSortKeyEh::Floating) {
    Result = std::isnan(K1.Float) || std::isnan(K2.Float) ? 0 : orderOf(K1.Float, K2.Float);
  } else {
    switch (VarCompareValue(*K1.Value, *K2.Value)) {
      case vrLessThan: Result = -1; break;
      case vrGreaterThan: Result = 1; break;
      default: Result = 0; break;
    }
  }
  return Rule.Desc ? -Result : Result;
}

Integer compareKeyValues(const Variant& V1, const Variant& V2, const TSortRuleEh& Rule) {
  return compareSortKeys(sortKey(V1, Rule), sortKey(V2, Rule), Rule);
}

// A text key's characters: where the record keeps them, or its Str's.
struct TKeyTextEh {
  const void* Data;
  qsizetype Length;
  bool Latin1;
};

TKeyTextEh keyText(const TSortKeyEh& Key) {
  if (Key.Chars) return {Key.Chars, qsizetype(Key.Length), Key.Latin1};
  return {Key.Str.utf16(), Key.Str.size(), false};
}

bool sameText(const TKeyTextEh& A, const TKeyTextEh& B) {
  if (A.Length != B.Length) return false;
  if (A.Latin1 == B.Latin1) return std::memcmp(A.Data, B.Data, size_t(A.Length) * (A.Latin1 ? 1 : 2)) == 0;
  const TKeyTextEh& Narrow = A.Latin1 ? A : B;
  const TKeyTextEh& Wide = A.Latin1 ? B : A;
  return QLatin1StringView(static_cast<const char*>(Narrow.Data), Narrow.Length) ==
         QStringView(static_cast<const char16_t*>(Wide.Data), Wide.Length);
}

// Alike for a text in either form: a record keeps a text in Latin-1 exactly
// when every character fits, so a UTF-16 text that fits is hashed as the
// Latin-1 bytes it would be kept as (made in Scratch).
size_t hashText(const TKeyTextEh& Text, std::string& Scratch) {
  if (Text.Latin1) return qHashBits(Text.Data, size_t(Text.Length));
  const auto* Units = static_cast<const char16_t*>(Text.Data);
  if (std::any_of(Units, Units + Text.Length, [](char16_t Unit) { return Unit >= 0x100; }))
    return qHashBits(Text.Data, size_t(Text.Length) * 2);
  Scratch.resize(size_t(Text.Length));
  std::transform(Units, Units + Text.Length, Scratch.begin(), [](char16_t Unit) { return char(Unit); });
  return qHashBits(Scratch.data(), Scratch.size());
}

String decodedText(const TSortKeyEh& Key) {
  if (!Key.Chars) return Key.Str;
  return Key.Latin1 ? QString::fromLatin1(static_cast<const char*>(Key.Chars), qsizetype(Key.Length))
                    : QString(static_cast<const QChar*>(Key.Chars), qsizetype(Key.Length));
}

TSortKeyEh storedSortKey(const TRecDataValues::TView& Stored, const TSortRuleEh& Rule) {
  if (!Stored.IsText()) return sortKey(Stored.Stored(), Rule);
  TSortKeyEh Key;
  Key.Kind = TSortKeyEh::Text;
  Key.Type = varUString;
  Key.Latin1 = Stored.IsLatin1();
  Key.Length = std::uint32_t(Stored.Length());
  Key.Chars = Key.Latin1 ? static_cast<const void*>(Stored.Latin1().data()) : Stored.Utf16().data();
  return Key;
}

// Which distinct text each of Texts (indexes into Keys) is, numbered by
// first occurrence; First receives the index into Texts of each one's first.
std::vector<std::uint32_t> distinctTexts(const std::vector<TSortKeyEh>& Keys, const std::vector<size_t>& Texts,
                                         std::vector<size_t>& First) {
  std::vector<std::uint32_t> DistinctOf(Texts.size());
  // Open addressing, at most half full: a slot holds one plus an index into
  // Texts, 0 when free.
  const size_t Mask = std::bit_ceil(2 * Texts.size() + 1) - 1;
  std::vector<std::uint32_t> Slots(Mask + 1, 0);
  std::string Scratch;
  for (size_t I = 0; I < Texts.size(); ++I) {
    const TKeyTextEh Text = keyText(Keys[Texts[I]]);
    size_t Slot = hashText(Text, Scratch) & Mask;
    while (Slots[Slot] != 0 && !sameText(keyText(Keys[Texts[Slots[Slot] - 1]]), Text)) Slot = (Slot + 1) & Mask;
    if (Slots[Slot] != 0) {
      DistinctOf[I] = DistinctOf[Slots[Slot] - 1];
      continue;
    }
    Slots[Slot] = std::uint32_t(I + 1);
    DistinctOf[I] = std::uint32_t(First.size());
    First.push_back(I);
  }
  return DistinctOf;
}

// The column of keys at Column of each Width-key row, when its values are
// all texts the locale compares (or none), becomes their places among its
// distinct texts: the locale's comparison then runs some m log2 m times for
// m distinct texts, not for every pair of rows the sort compares, and each
// distinct text is decoded once.  Texts the locale holds equal share a
// place.  False, with the column as it was, for any other column.
bool placeTexts(std::vector<TSortKeyEh>& Keys, size_t Column, size_t Width, const TSortRuleEh& Rule) {
  std::vector<size_t> Texts;
  for (size_t At = Column; At < Keys.size(); At += Width) {
    const TSortKeyEh& Key = Keys[At];
    if (Key.Kind == TSortKeyEh::NoValue) continue;
    // Another kind, or texts of two kinds, compare otherwise.
    if (Key.Kind != TSortKeyEh::Text || (!Rule.FoldCase && !Texts.empty() && Keys[Texts.front()].Type != Key.Type))
      return false;
    Texts.push_back(At);
  }
  std::vector<size_t> First;
  const std::vector<std::uint32_t> DistinctOf = distinctTexts(Keys, Texts, First);
  std::vector<String> Distinct;
  Distinct.reserve(First.size());
  for (const size_t I : First) Distinct.push_back(decodedText(Keys[Texts[I]]));
  const auto compare = [&Rule](const String& S1, const String& S2) {
    return Rule.FoldCase ? AnsiCompareText(S1, S2) : AnsiCompareStr(S1, S2);
  };
  std::vector<std::uint32_t> Order(Distinct.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(),
                   [&](std::uint32_t A, std::uint32_t B) { return compare(Distinct[A], Distinct[B]) < 0; });
  std::vector<Int64> PlaceOf(Distinct.size());
  Int64 Place = 0;
  for (size_t I = 0; I < Order.size(); ++I) {
    if (I > 0 && compare(Distinct[Order[I - 1]], Distinct[Order[I]]) != 0) ++Place;
    PlaceOf[Order[I]] = Place;
  }
  for (size_t I = 0; I < Texts.size(); ++I) {
    Keys[Texts[I]].Int = PlaceOf[DistinctOf[I]];
    Keys[Texts[I]].Kind = TSortKeyEh::Placed;
  }
  return true;
}

// The texts of a column that stay texts are decoded where the records keep
// them, each into a variant of Computed (reserved: the keys point into it)
// for the general comparison.
void decodeTexts(std::vector<TSortKeyEh>& Keys, size_t Column, size_t Width, std::vector<Variant>& Computed) {
  for (size_t At = Column; At < Keys.size(); At += Width) {
    TSortKeyEh& Key = Keys[At];
    if (!Key.Chars) continue;
    Key.Str = decodedText(Key);
    Computed.emplace_back(Key.Str);
    Key.Value = &Computed.back();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TMTOrderByList

void TMTOrderByList::SetItemFieldIndex(TOrderByItemEh* Item, Integer FieldIndex) {
  Item->FieldIndex = FieldIndex;
  Item->DataType = FDataSet->Fields()->Fields(FieldIndex)->DataType();
  Item->CaseIns = FDataSet->FilterOptions().Contains(foCaseInsensitive);
}

Integer TMTOrderByList::FieldIndexOfName(const String& Name) {
  TField* Field = FDataSet->FindField(Name);
  return Field ? Field->Index() : -1;
}

// ---------------------------------------------------------------------------
// sorting

void TCustomMemTableEh::SetSortOrder(const String& Value) {
  if (Value == FSortOrder) return;
  // An open table parses the text as it takes it: a refused text must not
  // stay behind to fail every later Open.  A closed table checks it at Open.
  const String Previous = FSortOrder;
  FSortOrder = Value;
  try {
    ApplySortOrder();
  } catch (...) {
    FSortOrder = Previous;
    throw;
  }
}

void TCustomMemTableEh::ApplySortOrder() {
  beginRankedSort();
  const TScopeExit End([this] { endRankedSort(); });
  FRecordsView->SetSortOrder(Active() ? FSortOrder : String());
}

void TCustomMemTableEh::SortByFields(const String& SortByStr) { InternalSortByFields(SortByStr); }

void TCustomMemTableEh::InternalSortByFields(const String& SortByStr) {
  if (SortByStr.isEmpty()) return;
  std::unique_ptr<TMTOrderByList> OrderByList(ParseSortByFields(SortByStr));
  SortByOrderList(OrderByList.get());
}

TMTOrderByList* TCustomMemTableEh::ParseSortByFields(const String& SortByStr) {
  auto OrderByList = std::make_unique<TMTOrderByList>(this);
  OrderByList->ParseOrderByStr(SortByStr);
  return OrderByList.release();
}

void TCustomMemTableEh::SortByOrderList(TMTOrderByList* OrderByList) {
  if (!Active() || !FRecordsView || FRecordsView->ViewItemsCount() == 0) return;
  CheckBrowseMode();
  if (FInstantReadMode) throw Exception(QString::fromLatin1(SSortInInstantReadMode));
  beginRankedSort();
  const TScopeExit End([this] { endRankedSort(); });
  if (FRecordsView->ViewAsTreeList())
    FRecordsView->MemoryTreeList()->SortData(TCompareNodesEh(this, &TCustomMemTableEh::CompareTreeNodes),
                                             OrderByList, /*ARecurse=*/true);
  else
    FRecordsView->MemTableData()->RecordsList()->SortData(TCompareRecords(this, &TCustomMemTableEh::CompareRecords),
                                                          OrderByList);
  ClearBuffers();
  Resync({});
}

void TCustomMemTableEh::SortWithExternalProc(const TGetOrderVarValueProcEh& OrderValueProc,
                                             const TExternalSortDataArrEh& DescDirections) {
  TMTOrderByList OrderByList(this);
  const bool CaseIns = FilterOptions().Contains(foCaseInsensitive);
  for (size_t I = 0; I < DescDirections.size(); ++I) {
    auto* Item = new TOrderByItemEh;
    Item->FieldIndex = -1;
    Item->Desc = DescDirections[I].Desc;
    Item->DataType = DescDirections[I].DataType;
    Item->CaseIns = CaseIns;
    Item->ExtObjIndex = Integer(I);
    OrderByList.Add(Item);
  }
  computeExternalSortKeys(OrderValueProc, Integer(DescDirections.size()));
  FGetOrderVarValueProc = OrderValueProc;
  const TScopeExit Clear([this] { FGetOrderVarValueProc.Clear(); });
  SortByOrderList(&OrderByList);
}

// One key per record, in records-list order, each computed while the fields
// show that record.
void TCustomMemTableEh::computeExternalSortKeys(const TGetOrderVarValueProcEh& OrderValueProc, Integer KeyCount) {
  TRecordsListEh* List = FRecordsView->MemTableData()->RecordsList();
  FSortingValues.assign(size_t(List->Count()), Null());
  for (Integer I = 0; I < List->Count(); ++I) {
    InstantReadEnter(List->Rec(I), -1);
    const TScopeExit Leave([this] { InstantReadLeave(); });
    Variant VarValue = Null();
    if (KeyCount < 2) {
      OrderValueProc(VarValue, 0);
    } else {
      Variant Keys = VarArrayCreate({0, KeyCount - 1}, varVariant);
      for (Integer J = 0; J < KeyCount; ++J) {
        VarValue = Null();
        OrderValueProc(VarValue, J);
        VarArrayPut(Keys, VarValue, J);
      }
      VarValue = Keys;
    }
    FSortingValues[size_t(I)] = VarValue;
  }
}

Integer TCustomMemTableEh::CompareRecords(TMemoryRecordEh* Rec1, TMemoryRecordEh* Rec2, TObject* ParamSort) {
  if (FSortRanks.Depth > 0) {
    if (ParamSort != FSortRanks.For) rankRecords(ParamSort);
    const std::vector<Integer>& Rank = FSortRanks.Rank;
    const Integer At1 = Rec1->Index();
    const Integer At2 = Rec2->Index();
    if (At1 >= 0 && At2 >= 0 && size_t(At1) < Rank.size() && size_t(At2) < Rank.size())
      return Rank[size_t(At1)] - Rank[size_t(At2)];
  }
  auto* OrderByList = dynamic_cast<TOrderByList*>(ParamSort);
  if (!OrderByList || OrderByList->Count() == 0 || Fields()->Count() == 0) return Rec1->Index() - Rec2->Index();
  const Integer Result =
      sortsByKeys(OrderByList) ? compareByKeys(Rec1, Rec2, OrderByList) : compareByDataFields(Rec1, Rec2, OrderByList);
  // Equal keys keep the records' previous order.
  return Result != 0 ? Result : Rec1->Index() - Rec2->Index();
}

Integer TCustomMemTableEh::CompareTreeNodes(TBaseTreeNodeEh* Node1, TBaseTreeNodeEh* Node2, TObject* ParamSort) {
  return CompareRecords(static_cast<TMemRecViewEh*>(Node1)->Rec(), static_cast<TMemRecViewEh*>(Node2)->Rec(),
                        ParamSort);
}

// Calculated and lookup keys live only in the fields, external keys only in
// FSortingValues: those sorts compare whole keys, not stored values.
bool TCustomMemTableEh::sortsByKeys(TOrderByList* OrderByList) {
  if (FGetOrderVarValueProc.Assigned()) return true;
  if (!dynamic_cast<TMTOrderByList*>(OrderByList)) return false;
  for (Integer I = 0; I < OrderByList->Count(); ++I) {
    const Integer FieldIndex = OrderByList->Items(I)->FieldIndex;
    if (FieldIndex >= 0 && Fields()->Fields(FieldIndex)->FieldNo() <= 0) return true;
  }
  return false;
}

Variant TCustomMemTableEh::sortKeyOf(TMemoryRecordEh* Rec, TOrderByList* OrderByList, Integer ViewRow) {
  if (FGetOrderVarValueProc.Assigned()) return FSortingValues[size_t(Rec->Index())];
  if (ViewRow >= 0)
    InstantReadEnter(FRecordsView->RecordView(ViewRow), -1);
  else
    InstantReadEnter(Rec, -1);
  const TScopeExit Leave([this] { InstantReadLeave(); });
  const auto fieldValue = [&](Integer I) { return Fields()->Fields(OrderByList->Items(I)->FieldIndex)->AsVariant(); };
  if (OrderByList->Count() == 1) return fieldValue(0);
  Variant Keys = VarArrayCreate({0, OrderByList->Count() - 1}, varVariant);
  for (Integer I = 0; I < OrderByList->Count(); ++I) VarArrayPut(Keys, fieldValue(I), I);
  return Keys;
}

Integer TCustomMemTableEh::compareByKeys(TMemoryRecordEh* Rec1, TMemoryRecordEh* Rec2, TOrderByList* OrderByList) {
  const Variant Key1 = sortKeyOf(Rec1, OrderByList, FRecordsView->IndexOfRec(Rec1));
  const Variant Key2 = sortKeyOf(Rec2, OrderByList, FRecordsView->IndexOfRec(Rec2));
  if (OrderByList->Count() == 1) {
    const TOrderByItemEh& Item = *OrderByList->Items(0);
    return compareKeyValues(Key1, Key2, sortRule(Item, Item.DataType));
  }
  for (Integer I = 0; I < OrderByList->Count(); ++I) {
    const TOrderByItemEh& Item = *OrderByList->Items(I);
    if (const Integer Result = compareKeyValues(VarArrayGet(Key1, I), VarArrayGet(Key2, I), sortRule(Item, Item.DataType)))
      return Result;
  }
  return 0;
}

namespace {

// A sort item over a stored value: where the records hold it and how it
// compares.
struct TStoredSortItemEh {
  Integer DataIndex = -1;
  TSortRuleEh Rule;
};

// False for an item naming no stored value, which the sort passes over.
bool storedSortItem(TDataSet* Table, TMTDataStructEh* Struct, const TOrderByItemEh& Item, TStoredSortItemEh& Result) {
  if (Item.FieldIndex < 0 || !Table->Active()) {
    if (Item.MTFieldIndex < 0) return false;
    Result = {Item.MTFieldIndex, sortRule(Item, Struct->GetDataField(Item.MTFieldIndex)->DataType())};
    return true;
  }
  TField* Field = Table->Fields()->Fields(Item.FieldIndex);
  Result = {Field->FieldNo() - 1, sortRule(Item, Field->DataType())};
  return true;
}

}  // namespace

Integer TCustomMemTableEh::compareByDataFields(TMemoryRecordEh* Rec1, TMemoryRecordEh* Rec2,
                                               TOrderByList* OrderByList) {
  for (Integer I = 0; I < OrderByList->Count(); ++I) {
    TStoredSortItemEh Item;
    if (!storedSortItem(this, Rec1->DataStruct(), *OrderByList->Items(I), Item)) continue;
    const Integer Result =
        compareKeyValues(storedValue(Rec1, Item.DataIndex), storedValue(Rec2, Item.DataIndex), Item.Rule);
    if (Result != 0) return Result;
  }
  return 0;
}

void TCustomMemTableEh::endRankedSort() {
  if (--FSortRanks.Depth > 0) return;
  FSortRanks.For = nullptr;
  FSortRanks.Rank = std::vector<Integer>();
}

// Every record's keys are taken once, a stable sort of the records' indexes
// orders them, and a comparison then only looks up two places: a sort that
// compared values per pair read each record's fields some 2 log2 N times.
// Ranks answer what CompareRecords answers, equal keys in the records'
// previous order included.  A record outside the records list leaves the
// list unranked, compared field by field.
void TCustomMemTableEh::rankRecords(TObject* ParamSort) {
  FSortRanks.For = ParamSort;
  FSortRanks.Rank.clear();
  auto* OrderByList = dynamic_cast<TOrderByList*>(ParamSort);
  if (!OrderByList || OrderByList->Count() == 0 || Fields()->Count() == 0) return;
  TRecordsListEh* List = FRecordsView->MemTableData()->RecordsList();
  const bool ByKeys = sortsByKeys(OrderByList);
  std::vector<TSortRuleEh> Rules;
  std::vector<Integer> DataIndexes;
  for (Integer I = 0; I < OrderByList->Count(); ++I) {
    const TOrderByItemEh& Item = *OrderByList->Items(I);
    TStoredSortItemEh Stored;
    if (ByKeys) {
      Rules.push_back(sortRule(Item, Item.DataType));
    } else if (storedSortItem(this, FRecordsView->MemTableData()->DataStruct(), Item, Stored)) {
      Rules.push_back(Stored.Rule);
      DataIndexes.push_back(Stored.DataIndex);
    }
  }
  const size_t Count = size_t(List->Count());
  const size_t Width = Rules.size();
  // Rows of the view, so a computed key finds its row without a search.
  std::vector<Integer> ViewRows(ByKeys ? Count : 0, -1);
  for (Integer Row = 0; ByKeys && Row < FRecordsView->ViewItemsCount(); ++Row)
    if (const Integer At = FRecordsView->ViewRecord(Row)->Index(); At >= 0 && size_t(At) < Count)
      ViewRows[size_t(At)] = Row;
  // Stored keys point into the records, which the sort does not edit.
  std::vector<TSortKeyEh> Keys(Count * Width);
  std::vector<Variant> Computed;  // the keys point into it: no reallocation
  Computed.reserve(Count * Width);
  // The records and their values lie scattered over the heap: each step asks
  // for the record two strides ahead and for the values of the one a stride
  // ahead, whose record an earlier step asked for.
  constexpr size_t Stride = 16;
  for (size_t I = 0; I < Count; ++I) {
    if (I + 2 * Stride < Count) __builtin_prefetch(List->Rec(Integer(I + 2 * Stride)));
    if (!ByKeys && I + Stride < Count) __builtin_prefetch(List->Rec(Integer(I + Stride))->Row(dvvValueEh).Data());
    TMemoryRecordEh* Rec = List->Rec(Integer(I));
    const Integer At = Rec->Index();
    if (At < 0 || size_t(At) >= Count) return;
    const size_t First = size_t(At) * Width;
    if (!ByKeys) {
      for (size_t K = 0; K < Width; ++K) {
        Keys[First + K] = storedSortKey(storedView(Rec, DataIndexes[K]), Rules[K]);
      }
      continue;
    }
    const Variant Key = sortKeyOf(Rec, OrderByList, ViewRows[size_t(At)]);
    for (size_t K = 0; K < Width; ++K) {
      Computed.push_back(Width == 1 ? Key : VarArrayGet(Key, Integer(K)));
      Keys[First + K] = sortKey(Computed.back(), Rules[K]);
    }
  }
  for (size_t K = 0; K < Width; ++K)
    if (!placeTexts(Keys, K, Width, Rules[K])) decodeTexts(Keys, K, Width, Computed);
  const auto precedes = [&](Integer A, Integer B) {
    for (size_t K = 0; K < Width; ++K)
      if (const Integer Result = compareSortKeys(Keys[size_t(A) * Width + K], Keys[size_t(B) * Width + K], Rules[K]))
        return Result < 0;
    return false;
  };
  std::vector<Integer> Order(Count);
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(), precedes);
  FSortRanks.Rank.resize(Count);
  for (size_t P = 0; P < Count; ++P) FSortRanks.Rank[size_t(Order[P])] = Integer(P);
}

// ---------------------------------------------------------------------------
// instant read

TRecordBuffer TCustomMemTableEh::pushInstantBuffer() {
  const TRecordBuffer Buffer = AllocRecordBuffer();
  FInstantBuffers.push_back(Buffer);
  FInstantReadMode = true;
  return Buffer;
}

// Each enter pops its buffer again when loading fails, so an exception never
// leaves the table in instant-read mode.
void TCustomMemTableEh::InstantReadEnter(TMemRecViewEh* RecView, Integer RowNum) {
  const TRecordBuffer Buffer = pushInstantBuffer();
  TScopeExit Pop([this] { InstantReadLeave(); });
  RecToRecBuf(RecView->Rec(), RecBuf(Buffer), RowNum);
  RecBuf(Buffer)->RecView = RecView;
  Pop.Release();
}

void TCustomMemTableEh::InstantReadEnter(TMemoryRecordEh* MemRec, Integer RowNum) {
  const TRecordBuffer Buffer = pushInstantBuffer();
  TScopeExit Pop([this] { InstantReadLeave(); });
  // No node holds this record's calculated values: compute them.
  RecBuf(Buffer)->NeedUpdateCalcFields = true;
  RecToRecBuf(MemRec, RecBuf(Buffer), RowNum);
  Pop.Release();
}

void TCustomMemTableEh::InstantReadEnter(Integer RowNum) {
  const TRecordBuffer Buffer = pushInstantBuffer();
  TScopeExit Pop([this] { InstantReadLeave(); });
  TMTRecBuf* Buf = RecBuf(Buffer);
  const bool Editing = State() == dsEdit || State() == dsInsert;
  if (Editing && RowNum == FInstantReadCurRowNum) {
    CopyRecBuf(RecBuf(ActiveBuffer()), Buf);
    if (State() == dsInsert) {
      // The record being inserted is not stored yet.
      Buf->RecordNumber = -1;
      Buf->RecView = nullptr;
      Buf->MemRec = nullptr;
      Buf->BookmarkData = TBookmarkDataEh();
    }
  } else {
    if (State() == dsInsert && RowNum > FInstantReadCurRowNum) --RowNum;
    if (RowNum >= 0 && RowNum < FRecordsView->ViewItemsCount()) {
      prefetchRowsAhead(RowNum, /*DataIndex=*/-1);
      TMemRecViewEh* Node = FRecordsView->RecordView(RowNum);
      RecToRecBuf(Node->Rec(), Buf, RowNum);
      Buf->RecView = Node;
    } else {
      InternalInitRecord(Buffer);
    }
  }
  Pop.Release();
}

void TCustomMemTableEh::InstantReadLeave() {
  if (FInstantBuffers.empty()) throw Exception(QString::fromLatin1(SNotInInstantReadMode));
  TRecordBuffer Buffer = FInstantBuffers.back();
  FInstantBuffers.pop_back();
  FInstantReadMode = !FInstantBuffers.empty();
  FreeRecordBuffer(Buffer);
}

// Outside browsing a row may read its edit buffer, and rows shift while one
// is inserted.
bool TCustomMemTableEh::readsStoredValues(TField* Field) const {
  return State() == dsBrowse && Field->DataSet() == this && Field->FieldKind() == fkData && Field->FieldNo() > 0 &&
         !FOnGetFieldValue;
}

bool TCustomMemTableEh::ReadStoredValue(Integer RowNum, TField* Field, Variant& Value) {
  if (!readsStoredValues(Field)) return false;
  if (RowNum < 0 || RowNum >= FRecordsView->ViewItemsCount()) return false;
  const Integer DataIndex = Field->FieldNo() - 1;
  prefetchRowsAhead(RowNum, DataIndex);
  const TRecDataValues::TView Stored = storedView(FRecordsView->ViewRecord(RowNum), DataIndex);
  if (Stored.IsText() || !Field->ReadsAsStored(Stored.Stored())) return false;
  Value = Stored.Stored();
  return true;
}

bool TCustomMemTableEh::readsStoredRows(TField* Field, Integer FromRow, Integer Count) const {
  return readsStoredValues(Field) && FromRow >= 0 && Count >= 0 && FromRow <= FRecordsView->ViewItemsCount() - Count;
}

namespace {

// Reads the value at DataIndex of Count rows of View from FromRow (all in
// the view), in turn: Read(I, Stored) for row FromRow + I, until it answers
// false.  The view's list is copied a chunk at a time, with the rows a
// prefetch looks ahead to, and each row's chain of loads (its view item,
// its record, the record's values) is asked for from that copy in stages
// as prefetchRowsAhead does, with no call per row: the calls of a lookup
// row by row cost as much as the loads.  Answers whether Read took every row.
template <class TRead>
bool readStoredRowsInTurn(TRecordsViewEh& View, Integer FromRow, Integer Count, Integer DataIndex, TRead&& Read) {
  constexpr Integer Ahead = 16;  // rows between stages, as prefetchRowsAhead
  constexpr Integer Chunk = 256;
  TMemRecViewEh* Items[Chunk + 3 * Ahead];
  const Integer Rows = View.ViewItemsCount();
  const size_t Index = size_t(DataIndex);
  for (Integer Start = FromRow; Start < FromRow + Count; Start += Chunk) {
    const Integer InChunk = std::min(Chunk, FromRow + Count - Start);
    const Integer Listed = std::min(InChunk + 3 * Ahead, Rows - Start);
    View.RecordViews(Start, Listed, Items);
    for (Integer I = 0; I < InChunk; ++I) {
      if (I + 3 * Ahead < Listed) __builtin_prefetch(Items[I + 3 * Ahead]);
      if (I + 2 * Ahead < Listed) __builtin_prefetch(Items[I + 2 * Ahead]->Rec());
      if (I + Ahead / 2 < Listed) {
        const TRecDataValues& Near = Items[I + Ahead / 2]->Rec()->Values();
        if (Near.Data()) __builtin_prefetch(static_cast<const char*>(Near.SlotAddress(Near.size())) + Index);
      }
      if (I + Ahead < Listed) {
        const TRecDataValues& Next = Items[I + Ahead]->Rec()->Values();
        if (Next.Data()) {
          __builtin_prefetch(Next.Data());
          __builtin_prefetch(Next.SlotAddress(Index));
        }
      }
      TMemoryRecordEh* Rec = Items[I]->Rec();
      const TRecDataValues& Values = Rec->Values();
      if (!Read(Start - FromRow + I, Index < Values.size() ? Values.View(Index) : storedView(Rec, DataIndex)))
        return false;
    }
  }
  return true;
}

}  // namespace

bool TCustomMemTableEh::ReadStoredValues(TField* Field, Integer FromRow, Integer Count,
                                         const std::function<void(Integer RowNum, const Variant* Value)>& Read) {
  if (!readsStoredRows(Field, FromRow, Count)) return false;
  // the field answers by the value's kind alone: asked once per kind met
  std::optional<TVarType> Kind;
  bool KindReadsAsStored = false;
  return readStoredRowsInTurn(*FRecordsView, FromRow, Count, Field->FieldNo() - 1,
                              [&](Integer I, const TRecDataValues::TView& Stored) {
                                if (Stored.IsText()) {
                                  Read(FromRow + I, nullptr);
                                  return true;
                                }
                                if (VarType(Stored.Stored()) != Kind) {
                                  Kind = VarType(Stored.Stored());
                                  KindReadsAsStored = Field->ReadsAsStored(Stored.Stored());
                                }
                                Read(FromRow + I, KindReadsAsStored ? &Stored.Stored() : nullptr);
                                return true;
                              });
}

bool TCustomMemTableEh::ReadStoredIntegers(TField* Field, Integer FromRow, Integer Count, Integer* Values,
                                           bool* Nulls) {
  if (!readsStoredRows(Field, FromRow, Count)) return false;
  // the field answers by the value's kind alone: asked once for each
  bool IntegersAsked = false;
  bool NullsAsked = false;
  return readStoredRowsInTurn(*FRecordsView, FromRow, Count, Field->FieldNo() - 1,
                              [&](Integer I, const TRecDataValues::TView& Stored) {
                                if (Stored.IsText()) return false;
                                const TVarType Type = VarType(Stored.Stored());
                                bool& Asked = Type == varNull ? NullsAsked : IntegersAsked;
                                if ((Type != varNull && Type != varInteger) ||
                                    (!Asked && !Field->ReadsAsStored(Stored.Stored())))
                                  return false;
                                Asked = true;
                                Nulls[I] = Type == varNull;
                                if (Type == varInteger) Values[I] = Stored.Stored().AsInteger();
                                return true;
                              });
}

Integer TCustomMemTableEh::InstantReadViewRow() {
  if (FInstantBuffers.empty()) return InstantReadCurRow();
  const Integer Row = RecBuf(FInstantBuffers.back())->RecordNumber;
  if (State() != dsInsert) return Row;
  if (Row == -1) return FInstantReadCurRowNum;
  return Row >= FInstantReadCurRowNum ? Row + 1 : Row;
}

Integer TCustomMemTableEh::InstantReadRowCount() {
  if (FRecordsViewUpdating == 0) UpdateCursorPos();
  return RecordCount() + (State() == dsInsert ? 1 : 0);
}

Integer TCustomMemTableEh::InstantReadCurRow() {
  UpdateCursorPos();
  return FInstantReadCurRowNum;
}

void TCustomMemTableEh::InternalInsert() {
  if (BufferedRecordCount() == 0) return;
  TMTRecBuf* Buf = RecBuf(ActiveBuffer());
  if (Buf->BookmarkFlag == bfEOF) {
    if (FDataDriver && !FDataDriver->ProviderEOF()) {
      Resync({});
      throw Exception(QString::fromLatin1(SAppendBeforeAllRead));
    }
    FInstantReadCurRowNum = FRecordsView->ViewItemsCount();
    return;
  }
  // The new row takes the place of the record that was current; the window's
  // last read may have left the row number elsewhere.
  Integer Row = -1;
  recordOfSerial(Buf->BookmarkData, Row);
  if (Row >= 0) FInstantReadCurRowNum = Row;
}

// ---------------------------------------------------------------------------
// cached updates

bool TCustomMemTableEh::CachedUpdates() { return FRecordsView->MemTableData()->RecordsList()->CachedUpdates(); }

void TCustomMemTableEh::SetCachedUpdates(bool Value) {
  FRecordsView->SetCachedUpdates(Value);
  FRecordsView->MemTableData()->RecordsList()->SetCachedUpdates(Value);
}

bool TCustomMemTableEh::HasCachedChanges() {
  return FRecordsView->MemTableData()->RecordsList()->HasCachedChanges();
}

void TCustomMemTableEh::MergeChangeLog() { FRecordsView->MergeChangeLog(); }

// MaxErrors is not consulted: the driver's error action decides.
Integer TCustomMemTableEh::InternalApplyUpdates(TMemTableDataEh* AMemTableData, Integer) {
  if (FDataDriver) return FDataDriver->ApplyUpdates(AMemTableData);
  FRecordsView->MergeChangeLog();
  return 0;
}

Integer TCustomMemTableEh::ApplyUpdates(Integer MaxErrors) {
  CheckActive();
  const Integer Result = InternalApplyUpdates(FRecordsView->MemTableData(), MaxErrors);
  UpdateCursorPos();
  Resync({});
  return Result;
}

// ---------------------------------------------------------------------------
// totals of a range

namespace {

bool isAggregatableVarType(TVarType Type) {
  switch (Type) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varFMTBcd:
      return true;
    default:
      return false;
  }
}

// Sum, minimum and maximum of a range's values, as the variant arithmetic
// and compare make them value by value (the first value copied).  Integer
// values, a year or a count, are totalled natively until another kind of
// value comes: a variant sum and two variant compares per row took most of
// a total's time.  They are then handed over as the variants those steps
// would have made: the sum an Integer until it leaves that range, an Int64
// from then on, as the arithmetic widens it.
class TRangeTotals {
public:
  TRangeTotals(TAggrResultArr& Result, bool Summed) : FResult(Result), FSummed(Summed) {}

  void Add(const Variant& Value) {
    if (FNative && VarType(Value) == varInteger) {
      addInteger(Value.AsInteger());
      return;
    }
    Finish();
    FNative = false;
    addVariant(Value);
  }
  // Hands the native totals over to the results.
  void Finish() {
    if (!FNative || !FAny) return;
    if (FSummed) FResult[agfSumEh] = FWide ? Variant(FSum) : Variant(Integer(FSum));
    FResult[agfMin] = Variant(FMin);
    FResult[agfMax] = Variant(FMax);
    FAny = false;
  }

private:
  void addInteger(Integer Value) {
    if (!FAny) {
      FAny = true;
      FSum = FMin = FMax = Value;
      return;
    }
    FSum += Value;
    FWide = FWide || FSum < std::numeric_limits<Integer>::min() || FSum > std::numeric_limits<Integer>::max();
    FMin = std::min(FMin, Value);
    FMax = std::max(FMax, Value);
  }
  void addVariant(const Variant& Value) {
    Variant& Sum = FResult[agfSumEh];
    if (FSummed) Sum = VarIsNull(Sum) ? Value : Sum + Value;
    Variant& Min = FResult[agfMin];
    if (VarIsNull(Min) || VarCompareValue(Value, Min) == vrLessThan) Min = Value;
    Variant& Max = FResult[agfMax];
    if (VarIsNull(Max) || VarCompareValue(Value, Max) == vrGreaterThan) Max = Value;
  }

  TAggrResultArr& FResult;
  bool FSummed;
  bool FNative = true;
  bool FAny = false;
  bool FWide = false;
  Int64 FSum = 0;
  Integer FMin = 0;
  Integer FMax = 0;
};

}  // namespace

void TCustomMemTableEh::GetAggregatedValuesForRange(const TBookmark& FromBM, const TBookmark& ToBM,
                                                    const String& FieldName, TAggrResultArr& ResultArr,
                                                    TAggrFunctionsEh AggrFuncs) {
  ResultArr = {Null(), Variant(0), Null(), Null(), Null()};
  if (!Active()) return;
  if ((!FromBM.isEmpty() && !UniBookmarkValid(FromBM)) || (!ToBM.isEmpty() && !UniBookmarkValid(ToBM))) return;
  // A valid bookmark of a hidden record answers row 0: the range then starts
  // at the first row instead of before it.
  const Integer FromRow = std::max(FromBM.isEmpty() ? 1 : UniBookmarkToRecNo(FromBM), 1);
  const Integer ToRow = ToBM.isEmpty() ? RecordCount() : UniBookmarkToRecNo(ToBM);
  if (FieldName.isEmpty() && AggrFuncs == TAggrFunctionsEh{agfCountEh}) {
    ResultArr[agfCountEh] = std::max(ToRow - FromRow + 1, 0);
    return;
  }
  TMTDataStructEh* Struct = FRecordsView->MemTableData()->DataStruct();
  const Integer FieldIndex = Struct->FieldIndex(FieldName);
  if (FieldIndex < 0) return;
  const TVarType FieldVarType = Struct->GetDataField(FieldIndex)->VarDataType();
  const bool Numeric = isAggregatableVarType(FieldVarType);
  const bool Summed = Numeric && FieldVarType != varDate && (AggrFuncs.Contains(agfSumEh) || AggrFuncs.Contains(agfAvg));
  const bool Counted = AggrFuncs.Contains(agfCountEh) || AggrFuncs.Contains(agfAvg);
  Integer Count = 0;
  Variant Decoded;
  TRangeTotals Totals(ResultArr, Summed);
  for (Integer Row = FromRow; Row <= ToRow; ++Row) {
    prefetchRowsAhead(Row - 1, FieldIndex);
    const TRecDataValues::TView Stored = storedView(FRecordsView->ViewRecord(Row - 1), FieldIndex);
    // A stored text is never Null: only a numeric field's total reads it.
    if (Stored.IsText() && !Numeric) {
      if (Counted) ++Count;
      continue;
    }
    const Variant& Value = storedVariant(Stored, Decoded);
    if (VarIsNull(Value)) continue;
    if (Counted) ++Count;
    if (Numeric) Totals.Add(Value);
  }
  Totals.Finish();
  ResultArr[agfCountEh] = Count;
  if (AggrFuncs.Contains(agfAvg) && !VarIsNull(ResultArr[agfSumEh]))
    ResultArr[agfAvg] = VarAsType(ResultArr[agfSumEh], varDouble).AsDouble() / Count;
}

// ---------------------------------------------------------------------------
// moving records

bool TCustomMemTableEh::MoveRecord(Integer FromIndex, Integer ToIndex, Integer TreeLevel, bool CheckOnly) {
  if (!Active()) return true;
  const Integer Rows = FRecordsView->ViewItemsCount();
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= Rows || ToIndex >= Rows) return true;
  if (FRecordsView->ViewAsTreeList()) return moveTreeRecord(FromIndex, ToIndex, TreeLevel, CheckOnly);
  if (CheckOnly) return true;
  TMemoryRecordEh* Current = cursorRecord();
  TRecordsListEh* List = FRecordsView->MemTableData()->RecordsList();
  List->Move(FRecordsView->ViewRecord(FromIndex)->Index(), FRecordsView->ViewRecord(ToIndex)->Index());
  restoreCursorRecord(Current);
  Resync({});
  return true;
}

TMemoryRecordEh* TCustomMemTableEh::cursorRecord() {
  TMTRecBuf* Buf = nullptr;
  return GetActiveRecBuf(Buf, /*IgnoreInstantRead=*/true) ? Buf->MemRec : nullptr;
}

void TCustomMemTableEh::restoreCursorRecord(TMemoryRecordEh* Rec) {
  if (!Rec) return;
  if (const Integer Row = FRecordsView->IndexOfRec(Rec); Row >= 0) FRecordPos = Row;
}

namespace {

// Where S's record goes among the tree's rows: its new parent-key value, the
// parent and position the move appoints, and its new records-list index.
struct TTreeMoveEh {
  Variant ParentKey;
  TMemRecViewEh* AppointedParent = nullptr;
  Integer AppointedIndex = 0;
  Integer ListIndex = -1;  // -1: the record keeps its records-list place
};

TTreeMoveEh moveAfter(TMemRecViewEh* S, TMemRecViewEh* P, const String& ParentField) {
  const Integer PIndex = P->Rec()->Index();
  const Integer Target = S->Rec()->Index() < PIndex ? PIndex : PIndex + 1;
  return {P->Rec()->GetDataValues(ParentField, dvvValueEh), P->NodeParent(), Target, Target};
}

TTreeMoveEh moveBefore(TMemRecViewEh* S, TMemRecViewEh* N, const String& ParentField) {
  const Integer NIndex = N->Rec()->Index();
  const Integer Target = S->Rec()->Index() < NIndex ? NIndex - 1 : NIndex;
  return {N->Rec()->GetDataValues(ParentField, dvvValueEh), N->NodeParent(), Target, Target};
}

}  // namespace

bool TCustomMemTableEh::moveTreeRecord(Integer FromIndex, Integer ToIndex, Integer TreeLevel, bool CheckOnly) {
  if (!CheckOnly) BeginRecordsViewUpdate();
  const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/true); });
  TMemoryRecordEh* Current = CheckOnly ? nullptr : cursorRecord();
  TMemoryTreeListEh* Tree = FRecordsView->MemoryTreeList();
  const Integer Rows = FRecordsView->ViewItemsCount();
  TMemRecViewEh* S = Tree->GetVisibleExpandedItem(FromIndex);
  TMemRecViewEh* P = nullptr;
  TMemRecViewEh* N = nullptr;
  if (FromIndex < ToIndex) {
    P = Tree->GetVisibleExpandedItem(ToIndex);
    // Kept as designed: the last row is never a "before" neighbour here.
    if (ToIndex + 1 < Rows - 1) N = Tree->GetVisibleExpandedItem(ToIndex + 1);
  } else {
    if (ToIndex > 0) P = Tree->GetVisibleExpandedItem(ToIndex - 1);
    N = Tree->GetVisibleExpandedItem(ToIndex);
  }
  const String& KeyField = FRecordsView->TreeViewKeyFieldName();
  const String& ParentField = FRecordsView->TreeViewRefParentFieldName();
  TTreeMoveEh Move;
  if (P && P->NodeLevel() == TreeLevel) {
    Move = moveAfter(S, P, ParentField);
  } else if (N && N->NodeLevel() == TreeLevel) {
    Move = moveBefore(S, N, ParentField);
  } else if (P && P->NodeLevel() < TreeLevel) {
    Move = {P->Rec()->GetDataValues(KeyField, dvvValueEh), P, 0, -1};
  } else if (P && P->NodeLevel() > TreeLevel) {
    while (P->NodeLevel() > TreeLevel) {
      if (P->NodeParent() == Tree->Root()) return true;
      P = P->NodeParent();
    }
    Move = moveAfter(S, P, ParentField);
  } else {
    return true;
  }
  if (OnRecordsViewCheckMoveNode.Assigned() &&
      !OnRecordsViewCheckMoveNode(this, S, Move.AppointedParent, Move.AppointedIndex))
    return false;
  if (CheckOnly) return !Tree->CheckReferenceLoop(S->Rec(), Move.ParentKey);
  TMemoryRecordEh* Rec = S->Rec();
  Rec->Edit();
  Rec->SetDataValues(ParentField, dvvValueEh, Move.ParentKey);
  Rec->Post();
  if (Move.ListIndex >= 0) FRecordsView->MemTableData()->RecordsList()->Move(Rec->Index(), Move.ListIndex);
  restoreCursorRecord(Current);
  return true;
}

bool TCustomMemTableEh::MoveRecords(TBMListEh* BookmarkList, Integer ToRecNo, Integer TreeLevel, bool CheckOnly) {
  std::vector<TMemoryRecordEh*> Records;
  for (Integer I = 0; I < BookmarkList->Count(); ++I)
    if (TMemoryRecordEh* Rec = BookmarkToRec(BookmarkList->GetItem(I))) Records.push_back(Rec);
  if (!CheckOnly) BeginRecordsViewUpdate();
  const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/true); });
  bool Result = true;
  Integer Target = ToRecNo - 1;
  for (auto It = Records.rbegin(); It != Records.rend() && Result; ++It) {
    const Integer From = FRecordsView->IndexOfRec(*It);
    if (It != Records.rbegin() && From < Target) --Target;
    Result = MoveRecord(From, Target, TreeLevel, CheckOnly);
  }
  if (CheckOnly) return Result;
  for (Integer I = 0; I < BookmarkList->Count(); ++I)
    if (TMemoryRecordEh* Rec = BookmarkToRec(BookmarkList->GetItem(I))) BookmarkList->SetItem(I, RecToBookmark(Rec));
  BookmarkList->CustomSort(static_cast<TDataSet*>(this), &CompareBookmarkListItemsEh);
  return Result;
}
