// The memory table's bookmarks, cursor moves and searches (FindRec, Locate,
// Lookup, LookupAll).
#include "gridlib/memtable/memtable.h"

#include "gridlib/memtable/datadriver.h"

#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/memorytreelist.h"
#include "gridlib/memtable/memtable_storedvalues.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordsview.h"
#include "gridlib/memtable/refobjectfield.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns bookmarks into records, places the cursor on a row and finds rows by key values. Bookmarks
// carry a record's serial number, and recordOfSerial resolves that serial for the validity,
// comparison and goto methods alike. Locate, Lookup and LookupAll share FindRec, which tries an
// index, then a scan of stored values or of field values, and at last reads further records from
// the data driver. Rows are passed around as zero-based view positions, with -1 for no row. Locate
// moves the cursor through FRecordPos and Resync, while the lookups read the found row through
// instant read and leave the cursor where it was.
inline constexpr const char* SFindRecordNotSupported = "FindRecord is not supported";

// A bookmark of another size (foreign or damaged bytes) names no record.
TBookmarkDataEh bookmarkData(const TBookmark& Bookmark) {
  TBookmarkDataEh Data;
  // Copying the bytes avoids reading the struct through a pointer that may not be aligned for it.
  if (Bookmark.size() == qsizetype(sizeof(Data))) std::memcpy(&Data, Bookmark.constData(), sizeof(Data));
  return Data;
}

// The whole struct is written as raw bytes, so the length is what bookmarkData can check when the
// bytes come back.
TBookmark bookmarkBytes(const TBookmarkDataEh& Data) {
  return TBookmark(reinterpret_cast<const char*>(&Data), qsizetype(sizeof(Data)));
}

// Field types that fieldMatches compares as text by the locale's rules even when no locate option
// is set.
bool isLocateTextType(TFieldType Type) {
  switch (Type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftWideString:
    case ftWideMemo:
      return true;
    default:
      return false;
  }
}

// A comparison that throws, as for values that cannot be converted to each other, counts as
// unequal, so a search goes on to the next row instead of breaking off.
bool platformEqual(const Variant& V1, const Variant& V2) {
  try {
    return V1 == V2;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Compares scalars by value and arrays element by element; an array and a scalar are unequal.
// Array elements go through platformEqual, so one that cannot be compared makes the arrays
// unequal.
bool VarEqualEh(const Variant& V1, const Variant& V2) {
  if (VarType(V1) == varInteger && VarType(V2) == varInteger) return V1.AsInteger() == V2.AsInteger();
  const bool Array1 = VarIsArray(V1);
  const bool Array2 = VarIsArray(V2);
  if (Array1 != Array2) return false;
  if (!Array1) return platformEqual(V1, V2);
  // Bounds must agree as well as contents: an array over 0..1 differs from one over 1..2 even with
  // the same two values. The bounds and elements compared are those of dimension 1.
  if (VarArrayDimCount(V1) != VarArrayDimCount(V2) || VarArrayLowBound(V1, 1) != VarArrayLowBound(V2, 1) ||
      VarArrayHighBound(V1, 1) != VarArrayHighBound(V2, 1))
    return false;
  for (Integer I = VarArrayLowBound(V1, 1); I <= VarArrayHighBound(V1, 1); ++I)
    if (!platformEqual(VarArrayGet(V1, I), VarArrayGet(V2, I))) return false;
  return true;
}

// ---------------------------------------------------------------------------
// bookmarks

TMemoryRecordEh* TCustomMemTableEh::recordOfSerial(const TBookmarkDataEh& Data, Integer& ViewIndex) {
  // ViewIndex is purely an output. It stays -1 when nothing is found, and a record can be returned
  // with a negative ViewIndex when it exists but shows in no row.
  ViewIndex = -1;
  if (Data.RecSerial == 0) return nullptr;
  // The remembered row is a hint, accepted if the record there still has the serial. If a bookmark
  // was made at row 4 and a row was then inserted above, row 4 holds another serial and the scan
  // below finds the record at row 5.
  if (Data.RecViewIndex >= 0 && Data.RecViewIndex < FRecordsView->ViewItemsCount()) {
    TMemoryRecordEh* Rec = FRecordsView->ViewRecord(Data.RecViewIndex);
    if (Rec->Serial() == Data.RecSerial) {
      ViewIndex = Data.RecViewIndex;
      return Rec;
    }
  }
  // The serial is looked up among the table's records, never taken as an
  // address: a freed record's bookmark must not reach its successor.
  const Integer Count = FRecordsView->SortedListItemCount();
  for (Integer I = 0; I < Count; ++I) {
    TMemoryRecordEh* Rec = FRecordsView->SortedListItem(I)->Rec();
    if (Rec->Serial() != Data.RecSerial) continue;
    ViewIndex = FRecordsView->IndexOfRec(Rec);
    return Rec;
  }
  return nullptr;
}

// Refreshes both positions from the serial, because those stored in the bookmark go stale when
// rows are inserted, deleted or sorted.
void TCustomMemTableEh::UpdateBookmarkIndexes(TBookmarkDataEh& Bookmark) {
  Integer ViewIndex = -1;
  TMemoryRecordEh* Rec = recordOfSerial(Bookmark, ViewIndex);
  Bookmark.RecViewIndex = ViewIndex;
  // A record with a row gets its sorted position from its view item; the search through the sorted
  // list is left for records the view does not show.
  if (!Rec)
    Bookmark.InSortedListIndex = -1;
  else if (ViewIndex >= 0)
    Bookmark.InSortedListIndex = FRecordsView->RecordView(ViewIndex)->InSortedListIndex();
  else
    Bookmark.InSortedListIndex = FRecordsView->IndexOfSortedListRec(Rec);
}

// Fills in the serial and leaves the positions at their defaults, to be worked out when the
// bookmark is used. A null record gives serial 0, which recordOfSerial resolves to null.
TBookmark TCustomMemTableEh::RecToBookmark(TMemoryRecordEh* Rec) {
  TBookmarkDataEh Data;
  Data.RecSerial = Rec ? Rec->Serial() : 0;
  return bookmarkBytes(Data);
}

TMemoryRecordEh* TCustomMemTableEh::BookmarkToRec(const TBookmark& Bookmark) {
  Integer ViewIndex = -1;
  return recordOfSerial(bookmarkData(Bookmark), ViewIndex);
}

// Valid means the record is still in the sorted list, whether or not a row shows it;
// BookmarkInVisibleView asks for the row too.
bool TCustomMemTableEh::BookmarkValid(const TBookmark& Value) {
  if (Value.isEmpty()) return false;
  TBookmarkDataEh Data = bookmarkData(Value);
  UpdateBookmarkIndexes(Data);
  return Data.InSortedListIndex >= 0;
}

bool TCustomMemTableEh::BookmarkInVisibleView(const TBookmark& Bookmark) {
  if (Bookmark.isEmpty()) return false;
  TBookmarkDataEh Data = bookmarkData(Bookmark);
  UpdateBookmarkIndexes(Data);
  return Data.InSortedListIndex >= 0 && Data.RecViewIndex >= 0;
}

// Orders by current place in the sorted list, so positions 7 and 3 give 1. An empty bookmark comes
// before a filled one. A filled one whose record is gone has position -1 and comes before those
// still found, and two such compare as equal.
int TCustomMemTableEh::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.isEmpty() && Bookmark2.isEmpty()) return 0;
  if (Bookmark2.isEmpty()) return 1;
  if (Bookmark1.isEmpty()) return -1;
  TBookmarkDataEh Data1 = bookmarkData(Bookmark1);
  TBookmarkDataEh Data2 = bookmarkData(Bookmark2);
  UpdateBookmarkIndexes(Data1);
  UpdateBookmarkIndexes(Data2);
  if (Data1.InSortedListIndex > Data2.InSortedListIndex) return 1;
  if (Data1.InSortedListIndex < Data2.InSortedListIndex) return -1;
  return 0;
}

// Record numbers start at 1, so a bookmark without a row gives -1 + 1 = 0.
Integer TCustomMemTableEh::BookmarkToRecNo(const TBookmark& Bookmark) {
  Integer ViewIndex = -1;
  recordOfSerial(bookmarkData(Bookmark), ViewIndex);
  return ViewIndex + 1;
}

// Takes the 1 off again: row 0 comes back from BookmarkToRecNo as 1 and leaves here as 0, and an
// unknown bookmark leaves as -1.
Integer TCustomMemTableEh::InstantReadIndexOfBookmark(const TBookmark& Bookmark) {
  if (Bookmark.isEmpty()) return -1;
  return BookmarkToRecNo(Bookmark) - 1;
}

TBookmark TCustomMemTableEh::GetBookmark() {
  // In instant read the row being read is in the innermost instant buffer, not in the active one
  // that the base class would ask.
  if (FInstantReadMode) return bookmarkBytes(RecBuf(FInstantBuffers.back())->BookmarkData);
  return TDataSet::GetBookmark();
}

String TCustomMemTableEh::GetBookmarkStr() { return QString::fromLatin1(GetBookmark()); }

void TCustomMemTableEh::GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) {
  Data = bookmarkBytes(RecBuf(Buffer)->BookmarkData);
}

// Bytes of the wrong size replace the buffer's old bookmark with a default one.
void TCustomMemTableEh::SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) {
  RecBuf(Buffer)->BookmarkData = bookmarkData(Data);
}

TBookmarkFlag TCustomMemTableEh::GetBookmarkFlag(TRecordBuffer Buffer) { return RecBuf(Buffer)->BookmarkFlag; }

void TCustomMemTableEh::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) {
  RecBuf(Buffer)->BookmarkFlag = Value;
}

// ---------------------------------------------------------------------------
// moving the cursor

void TCustomMemTableEh::GotoMemRec(TMemoryRecordEh* Rec) {
  const Integer Pos = Rec ? FRecordsView->IndexOfRec(Rec) : -1;
  // The check precedes both assignments, so a null or hidden record raises the error and leaves
  // the cursor where it was.
  if (Pos < 0 || Pos >= FRecordsView->ViewItemsCount()) DatabaseError(DBConsts::SRecordNotFound, this);
  // The normal cursor and the instant read row are set together, so both kinds of reading start
  // from the same row.
  FRecordPos = Pos;
  FInstantReadCurRowNum = Pos;
}

void TCustomMemTableEh::InternalGotoBookmark(const TBookmark& Bookmark) { GotoMemRec(BookmarkToRec(Bookmark)); }

void TCustomMemTableEh::InternalSetToRecord(TRecordBuffer Buffer) {
  Integer ViewIndex = -1;
  TMemoryRecordEh* Rec = recordOfSerial(RecBuf(Buffer)->BookmarkData, ViewIndex);
  // GotoMemRec is called here for its error: without a record or a row it raises record not found.
  if (!Rec || ViewIndex < 0) return GotoMemRec(Rec);
  // The row is known already: searching the rows again would scan them.
  FRecordPos = ViewIndex;
  FInstantReadCurRowNum = ViewIndex;
}

void TCustomMemTableEh::InternalFirst() {
  // The cursor stands before the first row, so the next step forward lands on row 0.
  FRecordPos = -1;
  FInstantReadCurRowNum = 0;
}

void TCustomMemTableEh::InternalLast() {
  {
    // The last row is known once the driver has delivered its remaining records. The fetch runs as
    // one view update, which the scope exit ends even if the driver throws. The inner block closes
    // before the rows are counted, so the count is taken after the update.
    BeginRecordsViewUpdate();
    const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/false); });
    if (FDataDriver) FetchDriverRecords(-1);
  }
  const Integer Count = FRecordsView->ViewItemsCount();
  // One past the last row, so the next step back lands on it. With 10 rows FRecordPos becomes 10,
  // and outside editing the instant read row becomes 9; an empty view gives 0 and -1.
  FRecordPos = Count;
  const bool Editing = State() == dsEdit || State() == dsInsert || State() == dsSetKey;
  FInstantReadCurRowNum = Editing ? Count : Count - 1;
}

int TCustomMemTableEh::GetRecordCount() {
  CheckActive();
  // Counts the rows the view shows at present: filtered records and those the driver has yet to
  // deliver are left out.
  return FRecordsView->ViewItemsCount();
}

int TCustomMemTableEh::GetRecNo() {
  CheckActive();
  TMTRecBuf* Buf = nullptr;
  return GetActiveRecBuf(Buf) ? Buf->RecordNumber + 1 : -1;
}

void TCustomMemTableEh::SetRecNo(int Value) {
  // A number outside 1 to the row count is ignored without an error and without scroll events.
  if (Value < 1 || Value > FRecordsView->ViewItemsCount()) return;
  DoBeforeScroll();
  // Must be set before Resync, which rebuilds the buffers around this position.
  FRecordPos = Value - 1;
  Resync({});
  DoAfterScroll();
}

bool TCustomMemTableEh::FindRecord(bool, bool) { DatabaseError(SFindRecordNotSupported); }

// ---------------------------------------------------------------------------
// searching

bool TCustomMemTableEh::fieldMatches(TField* Field, const Variant& KeyValue, TLocateOptions Options) {
  // Without loPartialKey, a field that is not text is compared by value, even if loCaseInsensitive
  // is set. With loPartialKey any field type is compared through its text.
  if (!Options.Contains(loPartialKey) && !isLocateTextType(Field->DataType()))
    return VarEqualEh(Field->AsVariant(), KeyValue);
  String FieldText = Field->AsString();
  // A null or unassigned key becomes empty text, so it matches an empty field.
  const String KeyText = VarIsNull(KeyValue) || VarIsEmpty(KeyValue) ? String() : VarToStr(KeyValue);
  // The field is cut to the key's length: "Smithson" with the key "Smi" is compared as "Smi". An
  // empty key cuts the field to nothing and so matches any row.
  if (Options.Contains(loPartialKey)) FieldText = FieldText.left(KeyText.size());
  return Options.Contains(loCaseInsensitive) ? AnsiCompareText(FieldText, KeyText) == 0
                                             : AnsiCompareStr(FieldText, KeyText) == 0;
}

bool TCustomMemTableEh::rowMatches(const std::vector<TField*>& Fields, const Variant& KeyValues,
                                   TLocateOptions Options) {
  // With one field the key is passed on whole, not taken apart as an array.
  if (Fields.size() == 1) return fieldMatches(Fields[0], KeyValues, Options);
  if (!VarIsArray(KeyValues)) return false;
  const Integer Low = VarArrayLowBound(KeyValues, 1);
  for (size_t I = 0; I < Fields.size(); ++I) {
    // Too few key values mean no match, while surplus ones are ignored. Fields map from the
    // array's own lower bound: with bounds 1..2 the first field takes element 1.
    if (Low + Integer(I) > VarArrayHighBound(KeyValues, 1)) return false;
    if (!fieldMatches(Fields[I], VarArrayGet(KeyValues, Low + Integer(I)), Options)) return false;
  }
  return true;
}

namespace {

// One key field of a search over stored values, its key value taken apart
// once: each row then compares its stored value without a copy, and an
// integer or a text of the same kind without the variant comparison.
struct TStoredKeyEh {
  // Zero-based place of the field's value in the record, which is FieldNo minus 1.
  Integer DataIndex = -1;
  // Kept whole for the general comparison, used when the stored value and the key are of different
  // kinds.
  Variant Key;
  bool RefObject = false;  // compared by the object the value wraps
  // Int holds the key when this is set, as Str does when Text is set; otherwise they keep their
  // defaults.
  bool Integral = false;
  Int64 Int = 0;
  bool Text = false;
  String Str;
};

// The keys of the fields, or none at all when the key values cannot match
// (several fields and no array, or too short a one).
std::vector<TStoredKeyEh> storedKeys(const std::vector<TField*>& Fields, const Variant& KeyValues, bool& CanMatch) {
  std::vector<TStoredKeyEh> Keys;
  CanMatch = Fields.size() == 1 || VarIsArray(KeyValues);
  if (!CanMatch) return Keys;
  const Integer Low = Fields.size() == 1 ? 0 : VarArrayLowBound(KeyValues, 1);
  for (size_t I = 0; I < Fields.size(); ++I) {
    TStoredKeyEh Key;
    Key.DataIndex = Fields[I]->FieldNo() - 1;
    if (Fields.size() == 1) {
      Key.Key = KeyValues;
      Key.RefObject = Is<TRefObjectField>(Fields[I]);
    } else {
      // Bounds 0..1 for three fields fail at the third, since 0 + 2 is above 1. The keys gathered
      // so far are dropped, so no row can match on part of them.
      if (Low + Integer(I) > VarArrayHighBound(KeyValues, 1)) {
        CanMatch = false;
        return {};
      }
      Key.Key = VarArrayGet(KeyValues, Low + Integer(I));
    }
    const TVarType Type = VarType(Key.Key);
    Key.Integral = isInt64VarType(Type);
    if (Key.Integral) Key.Int = Key.Key.AsInt64();
    Key.Text = Type == varUString;
    if (Key.Text) Key.Str = Key.Key.AsString();
    Keys.push_back(std::move(Key));
  }
  return Keys;
}

// Answers what VarEqualEh answers for the stored value and the key.
bool storedValueMatches(const Variant& Stored, const TStoredKeyEh& Key) {
  // Both sides are unwrapped and the objects themselves compared, before any test of the variant
  // kinds.
  if (Key.RefObject) return VarToRefObjectEh(Stored) == VarToRefObjectEh(Key.Key);
  const TVarType Type = VarType(Stored);
  if (Key.Integral && isInt64VarType(Type)) return Stored.AsInt64() == Key.Int;
  if (Key.Text && Type == varUString) return Stored.AsString() == Key.Str;
  // Reached for mixed kinds, nulls, arrays and other types, where conversion may be needed.
  return VarEqualEh(Stored, Key.Key);
}

bool storedRowMatches(TMemoryRecordEh* Rec, const std::vector<TStoredKeyEh>& Keys) {
  const TRecDataValues& Row = Rec->Row(dvvValueEh);
  Variant Decoded;
  for (const TStoredKeyEh& Key : Keys) {
    // A negative index would turn into a huge number here, so the test below checks DataIndex as
    // well as the row size.
    const auto At = size_t(Key.DataIndex);
    // A stored text is compared where the record keeps it, undecoded.
    if (Key.Text && !Key.RefObject && Key.DataIndex >= 0 && At < Row.size() && Row.IsText(At)) {
      if (Row.CompareText(At, Key.Str) != 0) return false;
      continue;
    }
    // The first key that differs settles the row, and later keys are not read.
    if (!storedValueMatches(storedVariant(storedView(Rec, Key.DataIndex), Decoded), Key)) return false;
  }
  return true;
}

}  // namespace

// Reading rows one after another is bound by memory, not by work: each row
// is a chain of three separate allocations (its view item, its record, the
// record's values).  Asking for the links of rows further on while this row
// is read lets those loads overlap; each stage reads only what an earlier
// stage asked for.
void TCustomMemTableEh::prefetchRowsAhead(Integer Row, Integer DataIndex) {
  constexpr Integer Ahead = 16;  // rows between stages, found by measuring the search
  constexpr Integer RowBytes = 192;  // the values of a dozen fields
  const Integer Count = FRecordsView->ViewItemsCount();
  if (Row < 0) return;
  // With Row at 100 this asks for the view item of row 148, then for the record of row 132, the
  // values of row 116 and the value kinds of row 108. Each row thus passes through the stages in
  // that order as the search advances. Stages that would run past the last row are skipped.
  if (Row + 3 * Ahead < Count) __builtin_prefetch(FRecordsView->RecordView(Row + 3 * Ahead));
  if (Row + 2 * Ahead < Count) __builtin_prefetch(FRecordsView->ViewRecord(Row + 2 * Ahead));
  // A row's value kinds follow its slots, where only the row's count says:
  // half a stage on, the count asked for below has come.
  if (Row + Ahead / 2 < Count) {
    const TRecDataValues& Near = FRecordsView->ViewRecord(Row + Ahead / 2)->Row(dvvValueEh);
    // The address just past the last slot is where the kinds begin; DataIndex moves on to the
    // key's own kind, and -1 falls back to the first.
    if (Near.Data())
      __builtin_prefetch(static_cast<const char*>(Near.SlotAddress(Near.size())) + std::max(DataIndex, 0));
  }
  if (Row + Ahead >= Count) return;
  // Addresses only from here: reading the row's header would wait for the
  // very line being asked for.
  const TRecDataValues& Values = FRecordsView->ViewRecord(Row + Ahead)->Row(dvvValueEh);
  const char* First = static_cast<const char*>(Values.Data());
  if (!First) return;
  // With a known key column two places matter: the start of the values and the key's slot.
  if (DataIndex >= 0) {
    __builtin_prefetch(First);
    __builtin_prefetch(Values.SlotAddress(size_t(DataIndex)));
    return;
  }
  // Without a key column the start of the row is covered in steps of a common cache line, at
  // offsets 0, 64 and 128.
  for (Integer Offset = 0; Offset < RowBytes; Offset += 64) __builtin_prefetch(First + Offset);
}

// Returns the view row of a match, or -1. The scans begin at StartRecIndex, but the index branch
// does not look at it, so a caller that continues from an earlier match must pass false for
// TryUseIndex.
Integer TCustomMemTableEh::FindRec(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options,
                                   Integer StartRecIndex, bool TryUseIndex) {
  std::vector<TField*> KeyFieldList;
  GetFieldList(KeyFieldList, KeyFields);
  // Any locate option needs the text comparison, and a field number below 1 has no stored value to
  // compare, so both rule out the index and the stored value scan.
  bool Slow = !Options.Empty();
  for (TField* Field : KeyFieldList) Slow = Slow || Field->FieldNo() < 1;
  const Integer Start = std::max(StartRecIndex, 0);
  if (!Slow) {
    TRecordsListEh* List = FRecordsView->MemTableData()->RecordsList();
    if (TMTIndexEh* Index = TryUseIndex ? List->Indexes()->GetIndexForFields(KeyFields) : nullptr;
        Index && Index->Active()) {
      Integer RecIndex = -1;
      if (!Index->FindRecordIndexByKey(KeyValues, RecIndex)) return fetchUntilMatch(KeyFieldList, KeyValues, Options);
      // The index answers with a position in the full record list, which has to be translated into
      // a row of the view.
      return FRecordsView->IndexOfRec(List->Rec(RecIndex));
    }
    bool CanMatch = false;
    const std::vector<TStoredKeyEh> Keys = storedKeys(KeyFieldList, KeyValues, CanMatch);
    // Keys that cannot match skip the scan by making the row count zero.
    const Integer Count = CanMatch ? FRecordsView->ViewItemsCount() : 0;
    for (Integer Row = Start; Row < Count; ++Row) {
      prefetchRowsAhead(Row, Keys.empty() ? -1 : Keys.front().DataIndex);
      if (storedRowMatches(FRecordsView->ViewRecord(Row), Keys)) return Row;
    }
    // Nothing loaded matched, so the search goes on among records the driver has yet to deliver.
    return fetchUntilMatch(KeyFieldList, KeyValues, Options);
  }
  // The fields read each row through instant read, so calculated and lookup
  // keys and the locale text test see what the row shows.
  for (Integer Row = Start; Row < FRecordsView->ViewItemsCount(); ++Row) {
    InstantReadEnter(FRecordsView->RecordView(Row), Row);
    // Leaves instant read on a match, on a mismatch and when reading a field throws, so enter and
    // leave stay paired.
    const TScopeExit Leave([this] { InstantReadLeave(); });
    if (rowMatches(KeyFieldList, KeyValues, Options)) return Row;
  }
  return fetchUntilMatch(KeyFieldList, KeyValues, Options);
}

Integer TCustomMemTableEh::fetchUntilMatch(const std::vector<TField*>& KeyFieldList, const Variant& KeyValues,
                                           TLocateOptions Options) {
  // Without a driver there is nothing more to read, and the loaded rows have been searched
  // already.
  if (!FDataDriver) return -1;
  BeginRecordsViewUpdate();
  const TScopeExit End([this] { EndRecordsViewUpdate(/*ForceResync=*/false); });
  // Records are asked for singly, so reading stops at the first match and the rest stays with the
  // driver.
  while (!FDataDriver->ProviderEOF()) {
    if (FetchDriverRecords(1) == 0) continue;
    // The newly shown row is taken from the end of the view: with 10 rows before the fetch and 11
    // after it, row 10 is tested.
    const Integer Row = FRecordsView->ViewItemsCount() - 1;
    if (Row < 0) continue;
    InstantReadEnter(FRecordsView->RecordView(Row), Row);
    const TScopeExit Leave([this] { InstantReadLeave(); });
    if (rowMatches(KeyFieldList, KeyValues, Options)) return Row;
  }
  return -1;
}

bool TCustomMemTableEh::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  // Both at once means the table is empty.
  if (Bof() && Eof()) return false;
  const Integer Row = FindRec(KeyFields, KeyValues, Options, 0, /*TryUseIndex=*/true);
  if (Row < 0) return false;
  // The move is one view update. DoBeforeScroll runs before FRecordPos changes, so a handler that
  // throws stops the move. The failing path ends the update without a forced resync and rethrows;
  // the other forces one, and DoAfterScroll follows once the update is over.
  BeginRecordsViewUpdate();
  try {
    DoBeforeScroll();
    FRecordPos = Row;
    Resync({});
  } catch (...) {
    EndRecordsViewUpdate(/*ForceResync=*/false);
    throw;
  }
  EndRecordsViewUpdate(/*ForceResync=*/true);
  DoAfterScroll();
  return true;
}

Variant TCustomMemTableEh::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  Variant Result = Unassigned();
  // Cleared first, so that the test after the search tells whether the view changed meanwhile, for
  // instance because records were fetched. The buffers are then resynced.
  FRecordsView->SetCatchChanged(false);
  const Integer Row = FindRec(KeyFields, KeyValues, {}, 0, /*TryUseIndex=*/true);
  if (Row >= 0) {
    // Instant read makes the fields answer from the found row without moving the cursor. A search
    // without a match leaves the result unassigned.
    InstantReadEnter(FRecordsView->RecordView(Row), Row);
    const TScopeExit Leave([this] { InstantReadLeave(); });
    Result = TDataSet::GetFieldValue(ResultFields);
  }
  if (FRecordsView->CatchChanged()) Resync({});
  return Result;
}

Variant TCustomMemTableEh::LookupAll(const String& KeyFields, const Variant& KeyValues, const String& FieldName) {
  Variant Result = Unassigned();
  FRecordsView->SetCatchChanged(false);
  TField* Field = FieldByName(FieldName);
  Integer Found = 0;
  // Every search starts one row past the last match. The final one finds nothing, so with a driver
  // the remaining records are read to the provider's end.
  for (Integer Row = FindRec(KeyFields, KeyValues, {}, 0, false); Row >= 0;
       Row = FindRec(KeyFields, KeyValues, {}, Row + 1, false)) {
    Variant Value;
    {
      // Instant read is left before the next search, which may enter it for rows of its own.
      InstantReadEnter(FRecordsView->RecordView(Row), Row);
      const TScopeExit Leave([this] { InstantReadLeave(); });
      Value = Field->AsVariant();
    }
    if (Found == 0) {
      // The result's shape follows the number of matches: none gives unassigned, one the plain
      // value, two an array over 0..1. A third match arrives with Found at 2, so the upper bound
      // becomes 2 and the value goes to element 2.
      Result = Value;
    } else if (Found == 1) {
      const Variant First = Result;
      Result = VarArrayCreate({0, 1}, varVariant);
      VarArrayPut(Result, First, 0);
      VarArrayPut(Result, Value, 1);
    } else {
      VarArrayRedim(Result, Found);
      VarArrayPut(Result, Value, Found);
    }
    ++Found;
  }
  if (FRecordsView->CatchChanged()) Resync({});
  return Result;
}
