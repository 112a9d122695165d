/*
 * Keeps a list of strings with one object pointer per line, and converts it to and from
 * line-broken text, delimited text and Name=Value pairs. The base class builds these conversions
 * on a few virtual accessors, so a derived list needs only its own storage; the vector-backed list
 * overrides most edits to work on its items directly. Edits to that list call Changing before the
 * vector is touched and Changed after it. Both stay silent while the update count is above zero,
 * so bulk operations bracket their work with BeginUpdate and EndUpdate. In a sorted list the
 * binary search relies on the items staying in CompareStrings order.
 */
#include "platform/rtl/stringlist.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <utility>

namespace {

constexpr QStringView LineBreak = u"\r\n";

[[noreturn]] void raiseIndexError(Integer Index) {
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Whether S needs quotes as an item: a blank (IsBlank) separates unquoted
// items unless the delimiter is strict.
bool needsQuotes(const String& S, Char Delim, Char Quote, bool Strict) {
  return std::any_of(S.begin(), S.end(), [&](Char C) {
    return C == Delim || C == Quote || (!Strict && IsBlank(C));
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// TStrings

TStrings::~TStrings() = default;

// A null Source, or one that is not a TStrings, fails the cast and goes to the inherited method.
// The encoding remembered from the last load is not copied, nor is any setting a derived class
// adds, such as sorting.
void TStrings::Assign(TPersistent* Source) {
  auto* Strings = dynamic_cast<TStrings*>(Source);
  if (!Strings) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  // The guard runs on every way out, so an exception in Clear or AddStrings cannot leave the
  // update count raised and the change events muted.
  const TScopeExit EndUpdateOnExit([this] { EndUpdate(); });
  Clear();
  FDelimiter = Strings->FDelimiter;
  FQuoteChar = Strings->FQuoteChar;
  FNameValueSeparator = Strings->FNameValueSeparator;
  FStrictDelimiter = Strings->FStrictDelimiter;
  AddStrings(Strings);
}

Integer TStrings::Add(const String& S) {
  const Integer Result = GetCount();
  Insert(Result, S);
  return Result;
}

// The object goes to the index Add answers, not to the old count, because an override of Add may
// place the line elsewhere.
Integer TStrings::AddObject(const String& S, TObject* AObject) {
  const Integer Result = Add(S);
  PutObject(Result, AObject);
  return Result;
}

void TStrings::Append(const String& S) { Add(S); }

void TStrings::AddStrings(TStrings* Strings) {
  BeginUpdate();
  const TScopeExit EndUpdateOnExit([this] { EndUpdate(); });
  // N is read once before the loop, so lines added on the way do not extend it.
  for (Integer I = 0, N = Strings->GetCount(); I < N; ++I)
    AddObject(Strings->Get(I), Strings->GetObject(I));
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  BeginUpdate();
  const TScopeExit EndUpdateOnExit([this] { EndUpdate(); });
  // Text and object of the first line are saved first, since the next two calls overwrite them.
  const String S = Get(Index1);
  TObject* const O = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, S);
  PutObject(Index2, O);
}

// NewIndex counts in the list after the deletion: moving 0 to 2 in a, b, c leaves b, c, then
// inserts a at 2, giving b, c, a.
void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  const TScopeExit EndUpdateOnExit([this] { EndUpdate(); });
  const String S = Get(CurIndex);
  TObject* const O = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, S, O);
}

Integer TStrings::IndexOf(const String& S) const {
  for (Integer I = 0, N = GetCount(); I < N; ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

Integer TStrings::IndexOfName(const String& Name) const {
  const String Sep(FNameValueSeparator);
  for (Integer I = 0, N = GetCount(); I < N; ++I) {
    const String S = Get(I);
    // Pos answers a 1-based position, or 0 when the separator is absent. For "k=v" it is 2, so the
    // name is the first P - 1 = 1 character. A line without a separator never matches, even when
    // its whole text equals Name.
    const int P = Pos(Sep, S);
    if (P != 0 && CompareStrings(Copy(S, 1, P - 1), Name) == 0) return I;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
  for (Integer I = 0, N = GetCount(); I < N; ++I)
    if (GetObject(I) == AObject) return I;
  return -1;
}

void TStrings::BeginUpdate() {
  // The state is set before the count rises. TStringList's Changing is silent at any count above
  // zero, so raising the count first would suppress the opening event.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  assert(FUpdateCount > 0 && "EndUpdate without BeginUpdate");
  // The count falls first so that, at the outermost call, Changed sees zero and fires.
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

String TStrings::Names(Integer Index) const {
  const String S = Get(Index);
  const int P = Pos(String(FNameValueSeparator), S);
  return P != 0 ? Copy(S, 1, P - 1) : String();
}

String TStrings::Values(const String& Name) const {
  const Integer I = IndexOfName(Name);
  return I >= 0 ? ValueFromIndex(I) : String();
}

void TStrings::SetValues(const String& Name, const String& Value) {
  const Integer I = IndexOfName(Name);
  if (Value.isEmpty()) {
    if (I >= 0) Delete(I);
    return;
  }
  const String Line = Name + FNameValueSeparator + Value;
  // A new line goes through Add so that a sorted list places it.
  if (I < 0)
    Add(Line);
  else
    Put(I, Line);
}

String TStrings::ValueFromIndex(Integer Index) const {
  // A negative index is "no such name", as IndexOfName answers it.
  if (Index < 0) return String();
  const String S = Get(Index);
  const int P = Pos(String(FNameValueSeparator), S);
  // Only the first separator splits the line, so "a=b=c" has the value "b=c". Length(S) is simply
  // a count large enough to reach the end.
  return P != 0 ? Copy(S, P + 1, Length(S)) : String();
}

String TStrings::CommaText() const { return delimitedText(u',', u'"', /*Strict=*/false); }

void TStrings::SetCommaText(const String& Value) {
  setDelimitedText(Value, u',', u'"', /*Strict=*/false);
}

String TStrings::DelimitedText() const {
  return delimitedText(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const String& Value) {
  setDelimitedText(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

String TStrings::delimitedText(Char Delim, Char Quote, bool Strict) const {
  // Several empty items need no quotes: two of them are written as "," and setDelimitedText reads
  // that back as two.
  const Integer N = GetCount();
  // Written empty, a single empty item could not be told from an empty list.
  if (N == 1 && Get(0).isEmpty()) return String(2, Quote);
  String Result;
  for (Integer I = 0; I < N; ++I) {
    if (I > 0) Result += Delim;
    const String S = Get(I);
    Result += needsQuotes(S, Delim, Quote, Strict) ? AnsiQuotedStr(S, Quote) : S;
  }
  return Result;
}

// Each pass of the loop takes one item and then at most one delimiter. For `a, "b c",` with blanks
// separating, it adds a, steps over the comma and the blank, adds b c from the quotes, then finds
// the comma in the last place and adds an empty item.
void TStrings::setDelimitedText(const String& Value, Char Delim, Char Quote, bool Strict) {
  BeginUpdate();
  const TScopeExit EndUpdateOnExit([this] { EndUpdate(); });
  Clear();
  const qsizetype Len = Value.size();
  qsizetype P = 0;
  auto skipBlanks = [&] {
    if (!Strict)
      while (P < Len && IsBlank(Value[P])) ++P;
  };
  skipBlanks();
  while (P < Len) {
    if (Value[P] == Quote) {
      // The quoted-string reader consumes from the front of the rest.
      String Rest = Value.mid(P);
      Add(AnsiExtractQuotedStr(Rest, Quote));
      // Rest now holds only what follows the quoted part, so its length gives the position in
      // Value at which to go on.
      P = Len - Rest.size();
    } else {
      // A quote char counts only at the start of an item; further in, it is ordinary text. When P
      // already stands on a delimiter, as between the commas of "a,,b", the item is empty.
      const qsizetype Start = P;
      while (P < Len && Value[P] != Delim && (Strict || !IsBlank(Value[P]))) ++P;
      Add(Value.mid(Start, P - Start));
    }
    skipBlanks();
    if (P < Len && Value[P] == Delim) {
      // A delimiter in the last place ends the loop, so the empty item after it has to be added
      // here.
      if (P + 1 == Len) Add(String());
      ++P;
      skipBlanks();
    }
  }
}

void TStrings::LoadFromStream(TStream* Stream, TEncoding* Encoding) {
  // Reading and decoding finish before SetTextStr clears the list, so a failed read leaves the old
  // lines in place.
  const TBytes Buffer = Stream->ReadBytes(Stream->Size() - Stream->Position());
  const int PreambleLength = TEncoding::GetBufferEncoding(Buffer, Encoding);
  // Kept so that a later SaveToStream without an encoding writes in the one that was loaded.
  FEncoding = Encoding;
  SetTextStr(Encoding->GetString(Buffer.data() + PreambleLength, int(Buffer.size()) - PreambleLength));
}

void TStrings::SaveToStream(TStream* Stream, TEncoding* Encoding) {
  if (!Encoding) Encoding = FEncoding ? FEncoding : TEncoding::Default();
  const TBytes Preamble = Encoding->GetPreamble();
  const TBytes Buffer = Encoding->GetBytes(GetTextStr());
  Stream->WriteBuffer(Preamble.data(), Int64(Preamble.size()));
  Stream->WriteBuffer(Buffer.data(), Int64(Buffer.size()));
}

void TStrings::LoadFromFile(const String& FileName, TEncoding* Encoding) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream, Encoding);
}

void TStrings::SaveToFile(const String& FileName, TEncoding* Encoding) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream, Encoding);
}

TObject* TStrings::GetObject(Integer) const { return nullptr; }

void TStrings::Put(Integer Index, const String& S) {
  BeginUpdate();
  const TScopeExit EndUpdateOnExit([this] { EndUpdate(); });
  // The object is fetched before Delete removes its line, then put back with the new text. A list
  // that frees objects on Delete must override this, as TStringList does.
  TObject* const O = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, O);
}

void TStrings::PutObject(Integer, TObject*) {}

void TStrings::SetUpdateState(bool) {}

String TStrings::GetTextStr() const {
  String Result;
  for (Integer I = 0, N = GetCount(); I < N; ++I) {
    Result += Get(I);
    Result += LineBreak;
  }
  return Result;
}

void TStrings::SetTextStr(const String& Value) {
  BeginUpdate();
  const TScopeExit EndUpdateOnExit([this] { EndUpdate(); });
  Clear();
  const qsizetype Len = Value.size();
  qsizetype P = 0;
  while (P < Len) {
    const qsizetype Start = P;
    while (P < Len && Value[P] != u'\r' && Value[P] != u'\n') ++P;
    Add(Value.mid(Start, P - Start));
    // The two tests in this order take CR LF as one break, while a lone CR or LF also ends a line.
    // "a\r\n\r\nb" gives a, an empty line and b.
    if (P < Len && Value[P] == u'\r') ++P;
    if (P < Len && Value[P] == u'\n') ++P;
  }
}

Integer TStrings::CompareStrings(const String& S1, const String& S2) const {
  return AnsiCompareText(S1, S2);
}

// ---------------------------------------------------------------------------
// TStringList

namespace {

// The owned objects of Items, freed after the items left the list, so an
// object's destructor never sees a half-cleared list.
template <class Items>
void freeObjects(const Items& Gone) {
  for (const auto& Item : Gone)
    if (Item.FObject) Item.FObject->Free();
}

}  // namespace

TStringList::~TStringList() {
  // The handlers are dropped first, so nothing that happens while the owned objects are freed can
  // call them.
  OnChange.Clear();
  OnChanging.Clear();
  if (FOwnsObjects) freeObjects(std::exchange(FList, {}));
}

Integer TStringList::Add(const String& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const String& S, TObject* AObject) {
  // Stays the append position for an unsorted list. On a sorted one Find overwrites it with the
  // insert position or the first equal item, so an accepted duplicate goes in front of its equals.
  Integer Result = GetCount();
  if (FSorted && Find(S, Result)) {
    if (FDuplicates == dupIgnore) return Result;
    if (FDuplicates == dupError)
      throw EStringListError(QStringLiteral("String list does not allow duplicates"));
  }
  insertItem(Result, S, AObject);
  return Result;
}

void TStringList::Insert(Integer Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject) {
  checkNotSorted();
  if (Index < 0 || Index > GetCount()) raiseIndexError(Index);
  insertItem(Index, S, AObject);
}

void TStringList::Delete(Integer Index) {
  checkIndex(Index);
  Changing();
  TObject* const Obj = FList[Index].FObject;
  // The line leaves the list before its object is freed, so the object's destructor does not find
  // itself still listed.
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects && Obj) Obj->Free();
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (FList.empty()) return;
  Changing();
  const std::vector<TStringItem> Gone = std::exchange(FList, {});
  if (FOwnsObjects) freeObjects(Gone);
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  checkNotSorted();
  checkIndex(Index1);
  checkIndex(Index2);
  Changing();
  std::swap(FList[Index1], FList[Index2]);
  Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  checkNotSorted();
  checkIndex(CurIndex);
  checkIndex(NewIndex);
  Changing();
  // Rotating only the span between the two indexes shifts the lines there by one and never deletes
  // the item, so an owned object survives. In a, b, c, d, moving 0 to 2 gives b, c, a, d; moving 3
  // to 1 gives a, d, b, c.
  const auto Cur = FList.begin() + CurIndex, New = FList.begin() + NewIndex;
  if (CurIndex < NewIndex)
    std::rotate(Cur, Cur + 1, New + 1);
  else
    std::rotate(New, Cur, Cur + 1);
  Changed();
}

Integer TStringList::IndexOf(const String& S) const {
  if (Integer Index; FSorted) return Find(S, Index) ? Index : -1;
  // the items in place, as Find reads them: a copy of each through Get cost
  // as much as the locale's compare in a search of a long list
  const auto Found = std::find_if(FList.begin(), FList.end(),
                                  [&](const TStringItem& Item) { return CompareStrings(Item.FString, S) == 0; });
  return Found == FList.end() ? -1 : Integer(Found - FList.begin());
}

// The result is meaningful only if the items are in CompareStrings order. Searching b in a, b, b,
// c: I = 1 matches and H becomes 0, I = 0 is less and L becomes 1, so Index is 1. On an empty list
// the loop is skipped and Index is 0.
bool TStringList::Find(const String& S, Integer& Index) const {
  bool Result = false;
  Integer L = 0, H = GetCount() - 1;
  while (L <= H) {
    const Integer I = L + (H - L) / 2;
    const Integer C = CompareStrings(FList[I].FString, S);
    if (C < 0) {
      L = I + 1;
    } else {
      // Keep narrowing left on a match, so Index is the first of equal keys.
      H = I - 1;
      if (C == 0) Result = true;
    }
  }
  Index = L;
  return Result;
}

void TStringList::Sort() {
  CustomSort([](TStringList* List, Integer Index1, Integer Index2) {
    return List->CompareStrings(List->FList[Index1].FString, List->FList[Index2].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FSorted || GetCount() <= 1) return;
  sortBy(Compare);
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag is set, because CustomSort does nothing on a list already marked
  // sorted. Turning the flag off leaves the order as it is.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  if (!FSorted) return;
  // Without clearing the flag, SetSorted would return at once and the items would keep the order
  // of the old comparison, which Find could no longer search.
  FSorted = false;
  SetSorted(true);
}

String TStringList::Get(Integer Index) const {
  checkIndex(Index);
  return FList[Index].FString;
}

Integer TStringList::GetCount() const { return Integer(FList.size()); }

TObject* TStringList::GetObject(Integer Index) const {
  checkIndex(Index);
  return FList[Index].FObject;
}

// Changes the text in place, so unlike the inherited delete and insert it leaves an owned object
// alive.
void TStringList::Put(Integer Index, const String& S) {
  checkNotSorted();
  checkIndex(Index);
  Changing();
  FList[Index].FString = S;
  Changed();
}

// Allowed on a sorted list, since objects play no part in the order.
void TStringList::PutObject(Integer Index, TObject* AObject) {
  checkIndex(Index);
  Changing();
  FList[Index].FObject = AObject;
  Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

Integer TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::checkIndex(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) raiseIndexError(Index);
}

void TStringList::checkNotSorted() const {
  if (FSorted) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
}

// Checks neither the index nor the sorting; callers pass an index from 0 to the count that suits
// the order.
void TStringList::insertItem(Integer Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::sortBy(const TStringListSortCompare& Compare) {
  Changing();
  // Compare reads the list by index, so the items stay in place while an
  // order of their indexes is sorted; stable, so equal keys keep their order.
  std::vector<Integer> Order(FList.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(),
                   [&](Integer A, Integer B) { return Compare(this, A, B) < 0; });
  std::vector<TStringItem> SortedItems;
  SortedItems.reserve(FList.size());
  // Items are moved out only after all comparisons are done. For c, a, b the order is 1, 2, 0, and
  // each index occurs once, so no item is taken twice. If Compare throws, the items have not been
  // moved.
  for (Integer I : Order) SortedItems.push_back(std::move(FList[I]));
  FList = std::move(SortedItems);
  Changed();
}
