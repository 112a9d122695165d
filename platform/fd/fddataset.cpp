/*
 * Keeps a result set in memory and shows it through a view: the stored records in index order, cut
 * down by the master's range and the filter. Record buffers hold just a record id until an edit or
 * insert unpacks the values. Changes to rows, index, filter or range mark the view dirty, and
 * ensureView rebuilds it on next use and finds the cursor's record again. Edits go through the
 * change log, written at once or held for ApplyUpdates, and the log lets them be cancelled or
 * undone with a transaction level. Deferred columns and master ranges are read when first needed.
 */
#include "platform/fd/fddataset.h"

#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fielddefs.h"
#include "platform/fd/fdconsts.h"
#include "platform/fd/fddeferred.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"

#include <QHash>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_map>

namespace {

// A bookmark is two 32-bit numbers, the generation of the opening and then the record id, 8 bytes
// together. idOf refuses any other length.
constexpr int bookmarkBytes = 2 * sizeof(std::uint32_t);

// ExtractFieldName moves the 1-based Pos past each name it returns, which is what ends the loop.
// Empty names are dropped, so a stray separator does no harm.
std::vector<String> splitNames(const String& Names) {
  std::vector<String> Result;
  int Pos = 1;
  while (Pos <= Length(Names))
    if (String Name = ExtractFieldName(Names, Pos); !Name.isEmpty()) Result.push_back(Name);
  return Result;
}

std::vector<int> orderColumns(const TFDRowOrder& Order) {
  std::vector<int> Columns;
  for (const TFDOrderColumn& Column : Order.Columns()) Columns.push_back(Column.Column);
  return Columns;
}

// A row's identity for matching: its Key values packed, or every value
// without a key.
QByteArray identityOf(const TFDRow& Row, const std::vector<int>& Key, TFDRowBuilder& Builder) {
  // Without a key, equal rows share one identity, so a caller that can meet duplicates has to tell
  // them apart itself, as matchRows does by taking them in order.
  if (Key.empty()) return Row.Bytes();
  for (const int Column : Key) Builder.Add(Row.Value(Column));
  return Builder.Finish().Bytes();
}

bool sameValues(const std::vector<Variant>& A, const std::vector<Variant>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (VarCompareValue(A[I], B[I]) != vrEqual) return false;
  return true;
}

}  // namespace

// What a TRecordBuffer handle points to.
struct TFDDataSet::TFDBuffer {
  TFDRecordId Id = NoRecordId;  // the record; an insert buffer: the record it goes before
  // For an insert it says where the record goes: bfBOF before every record, bfEOF after them,
  // otherwise before the record Id.
  TBookmarkFlag Flag = bfCurrent;
  bool Editing = false;             // Values hold the record being edited or inserted
  std::vector<Variant> Values;      // one per column while Editing
  std::vector<Variant> CalcValues;  // one per calculated or lookup field
};

std::size_t TFDBytesHash::operator()(const QByteArray& Bytes) const { return qHash(Bytes); }

void TFDStringField::SetAsString(const String& AValue) { SetData(Variant(AValue)); }

// ---------------------------------------------------------------------------
// construction

TFDDataSet::TFDDataSet(TComponent* AOwner)
    : TDataSet(AOwner),
      FMasterLink(std::make_unique<TMasterDataLink>(this)),
      FUpdateOptions(std::make_unique<TFDUpdateOptions>()),
      FFetchOptions(std::make_unique<TFDFetchOptions>()) {
  // Both events lead to masterChanged, which works out from the link's present state whether there
  // are keys to show, no rows, or no range at all.
  FMasterLink->OnMasterChange = TNotifyEvent(this, &TFDDataSet::masterChanged);
  FMasterLink->OnMasterDisable = TNotifyEvent(this, &TFDDataSet::masterChanged);
  // Silenced like a control while the master's controls are disabled: the
  // detail follows once they are enabled again.
  FMasterLink->SetVisualControl(true);
}

TFDDataSet::~TFDDataSet() {
  // Closing has to happen here: once the base destructor runs, virtual calls no longer reach this
  // class's InternalClose and its members are gone.
  Destroying();
  Close();
}

void TFDDataSet::DescribeProperties(TPropertyTable& Props) {
  Props.Add("CachedUpdates", &TFDDataSet::CachedUpdates, &TFDDataSet::SetCachedUpdates).Default(false);
  Props.Add("DetailFields", &TFDDataSet::DetailFields, &TFDDataSet::SetDetailFields);
  Props.Add("FetchOptions", &TFDDataSet::FetchOptions, &TFDDataSet::SetFetchOptions);
  Props.Add("IndexFieldNames", &TFDDataSet::IndexFieldNames, &TFDDataSet::SetIndexFieldNames);
  Props.Add("IndexesActive", &TFDDataSet::IndexesActive, &TFDDataSet::SetIndexesActive).Default(true);
  Props.Add("MasterFields", &TFDDataSet::MasterFields, &TFDDataSet::SetMasterFields);
  Props.Add("MasterSource", &TFDDataSet::MasterSource, &TFDDataSet::SetMasterSource);
  Props.Add("UpdateOptions", &TFDDataSet::UpdateOptions, &TFDDataSet::SetUpdateOptions);
}

// ---------------------------------------------------------------------------
// field values

int TFDDataSet::ColumnOf(TField* Field) { return Field->FieldKind() == fkData ? Field->FieldNo() - 1 : -1; }

// Picks the buffer that field reads and writes mean in the present state. A browsing dataset
// without records has none, and neither has a state not listed, so callers must expect nullptr.
TFDDataSet::TFDBuffer* TFDDataSet::stateBuffer() {
  switch (State()) {
    case dsBrowse:
      return IsEmpty() ? nullptr : buffer(ActiveBuffer());
    case dsEdit:
    case dsInsert:
      return buffer(ActiveBuffer());
    case dsCalcFields:
    case dsInternalCalc:
      return buffer(CalcBuffer());
    case dsFilter:
      // While accepts tests a record, its scratch buffer stands in for the one the filter state
      // would otherwise use.
      return FFilterBuffer ? FFilterBuffer : buffer(TempBuffer());
    default:
      return nullptr;
  }
}

// The field's index in FCalcFields is also its index in CalcValues. A field that is not in the
// list gives nullptr.
Variant* TFDDataSet::calcSlot(TFDBuffer* Buffer, TField* Field) {
  const auto Found = std::find(FCalcFields.begin(), FCalcFields.end(), Field);
  return Found == FCalcFields.end() ? nullptr : &Buffer->CalcValues[Found - FCalcFields.begin()];
}

// Calculated fields come from the buffer's own slots, data fields from the edited values or,
// outside an edit, from the store. Reading a deferred column through storedValue can therefore run
// a database read. The answer is false for null, and Value is then Null, not Empty.
bool TFDDataSet::GetFieldData(TField* Field, Variant& Value) {
  Value = Null();
  TFDBuffer* Buffer = stateBuffer();
  if (!Buffer) return false;
  const int Column = ColumnOf(Field);
  if (Column < 0) {
    if (const Variant* Slot = calcSlot(Buffer, Field)) Value = *Slot;
  } else if (Column < FColumnCount) {
    if (Buffer->Editing)
      Value = Buffer->Values[Column];
    else if (FStore.Exists(Buffer->Id))
      Value = FDValueToVariant(storedValue(Buffer->Id, Column));
  }
  if (VarIsEmpty(Value)) Value = Null();
  return !VarIsNull(Value);
}

// Gives the stored value without making a Variant of it. While editing, the current values exist
// as Variants in the buffer and the stored row is out of date, so the answer is false and the
// caller has to use GetFieldData.
bool TFDDataSet::GetFieldRawValue(TField* Field, TFDValueRef& Value) {
  Value = TFDValueRef();
  if (Field->DataSet() != this) return false;
  const TFDBuffer* Buffer = stateBuffer();
  const int Column = ColumnOf(Field);
  if (!Buffer || Buffer->Editing || Column < 0 || Column >= FColumnCount || !FStore.Exists(Buffer->Id)) return false;
  Value = storedValue(Buffer->Id, Column);
  return true;
}

// Gives the whole row or nothing. A record whose deferred columns are not in its stored row
// answers false, because this method does not start a read to complete it.
bool TFDDataSet::GetRowRawValues(std::vector<TFDValueRef>& Values) {
  const TFDBuffer* Buffer = stateBuffer();
  if (!Buffer || Buffer->Editing || !FStore.Exists(Buffer->Id)) return false;
  if (FDeferred && FDeferred->Incomplete(Buffer->Id)) return false;
  Values.resize(std::size_t(FColumnCount));
  FStore.Row(Buffer->Id).Values(Values.data(), FColumnCount);
  return true;
}

void TFDDataSet::SetFieldData(TField* Field, const Variant& Value) {
  CheckFieldWrite(Field);
  TFDBuffer* Buffer = stateBuffer();
  const int Column = ColumnOf(Field);
  Variant* Slot = nullptr;
  // A calculated field can be written whenever there is a buffer, since it is computed while
  // browsing too. A data column needs an editing buffer, as Values is filled for no other.
  if (Buffer && Column < 0)
    Slot = calcSlot(Buffer, Field);
  else if (Buffer && Buffer->Editing && Column < FColumnCount)
    Slot = &Buffer->Values[Column];
  if (!Slot) DatabaseError(DBConsts::SNotEditing, this);
  // Validation comes before the assignment: a value it refuses by raising leaves the old one in
  // the buffer, and no change is announced.
  Field->Validate(Value);
  *Slot = VarIsEmpty(Value) ? Null() : Value;
  NotifyFieldChanged(Field);
}

TClass TFDDataSet::GetFieldClass(TFieldType FieldType) {
  if (FieldType == ftString) return TFDStringField::StaticClass();
  if (FieldType == ftInteger) return TFDIntegerField::StaticClass();
  return TDataSet::GetFieldClass(FieldType);
}

TFDRow TFDDataSet::packValues(const std::vector<Variant>& Values) const {
  TFDRowBuilder Builder;
  // Scratch is reused for each value, so the builder has to take a value's bytes before the next
  // conversion overwrites them.
  QByteArray Scratch;
  for (const Variant& Value : Values) Builder.Add(FDVariantToValue(Value, Scratch));
  return Builder.Finish();
}

// Expects a whole row of FColumnCount values. For a record with deferred columns the caller passes
// fullRow, not the stored row.
std::vector<Variant> TFDDataSet::unpackRow(const TFDRow& Row) const {
  std::vector<Variant> Values;
  Values.reserve(FColumnCount);
  for (int Column = 0; Column < FColumnCount; ++Column) Values.push_back(FDValueToVariant(Row.Value(Column)));
  return Values;
}

// ---------------------------------------------------------------------------
// buffers

TRecordBuffer TFDDataSet::AllocRecordBuffer() {
  auto* Buffer = new TFDBuffer;
  // Sized from FCalcFields, so InternalOpen must have filled that list before buffers for the
  // opened dataset are allocated.
  Buffer->CalcValues.resize(FCalcFields.size());
  return handle(Buffer);
}

void TFDDataSet::FreeRecordBuffer(TRecordBuffer& Buffer) {
  delete buffer(Buffer);
  Buffer = NoRecordBuffer;
}

// Prepares a buffer for a new record: every column and calculated value is Null. Id starts as none
// and receives the insert position when SetBookmarkData is called. Flag is left as it was.
void TFDDataSet::InternalInitRecord(TRecordBuffer Handle) {
  TFDBuffer* Buffer = buffer(Handle);
  Buffer->Id = NoRecordId;
  Buffer->Editing = true;
  Buffer->Values.assign(FColumnCount, Null());
  std::fill(Buffer->CalcValues.begin(), Buffer->CalcValues.end(), Null());
}

// The cursor has two places outside the records, -1 before the first and Size after the last. With
// 3 records and the cursor on 2, gmNext moves it to 3 and answers grEOF; another gmNext stays at
// 3, and gmPrior returns to 2. When no record is given, the buffer is left untouched.
TGetResult TFDDataSet::GetRecord(TRecordBuffer Handle, TGetMode GetMode, bool) {
  ensureView();
  const int Size = FView.Size();
  switch (GetMode) {
    case gmNext:
      setCursor(std::min(FCursor + 1, Size));
      if (FCursor == Size) return grEOF;
      break;
    case gmPrior:
      setCursor(std::max(FCursor - 1, -1));
      if (FCursor < 0) return grBOF;
      break;
    case gmCurrent:
      if (FCursor < 0 || FCursor >= Size) return grError;
      break;
  }
  TFDBuffer* Buffer = buffer(Handle);
  Buffer->Id = FView.At(FCursor);
  Buffer->Flag = bfCurrent;
  Buffer->Editing = false;
  // Calculated fields read the record's columns through the buffer, so Id and Editing must be set
  // before this.
  GetCalcFields(Handle);
  return grOK;
}

void TFDDataSet::GetBookmarkData(TRecordBuffer Handle, TBookmark& Data) {
  Data = bookmarkOf(FGeneration, buffer(Handle)->Id);
}

void TFDDataSet::SetBookmarkData(TRecordBuffer Handle, const TBookmark& Data) { buffer(Handle)->Id = idOf(Data); }

TBookmarkFlag TFDDataSet::GetBookmarkFlag(TRecordBuffer Handle) { return buffer(Handle)->Flag; }

void TFDDataSet::SetBookmarkFlag(TRecordBuffer Handle, TBookmarkFlag Value) { buffer(Handle)->Flag = Value; }

TBookmark TFDDataSet::bookmarkOf(std::uint32_t Generation, TFDRecordId Id) {
  const std::uint32_t Parts[] = {Generation, Id};
  return TBookmark(reinterpret_cast<const char*>(Parts), bookmarkBytes);
}

// A bookmark made in an earlier opening carries another generation and gives NoRecordId. Otherwise
// its id could match an unrelated record, as the store is loaded afresh each time.
TFDRecordId TFDDataSet::idOf(const TBookmark& Bookmark) const {
  if (Bookmark.size() != bookmarkBytes) return NoRecordId;
  std::uint32_t Parts[2];
  std::memcpy(Parts, Bookmark.constData(), bookmarkBytes);
  return Parts[0] == FGeneration ? Parts[1] : NoRecordId;
}

// ---------------------------------------------------------------------------
// opening and closing

void TFDDataSet::LoadRows(std::vector<TFDRow> Rows) {
  FStore.Clear();
  for (TFDRow& Row : Rows) FStore.Append(std::move(Row));
}

void TFDDataSet::DeferColumns(std::vector<int> Columns) {
  // The count covers the rows now in the store, so LoadRows has to come before this. An empty
  // column list turns deferred reading off.
  FDeferred = Columns.empty() ? nullptr : std::make_unique<TFDDeferredValues>(std::move(Columns), FStore.Count());
}

void TFDDataSet::InternalInitFieldDefs() {}

// The order of the steps matters. Fields are bound before names are looked up in them, the index
// is set before resolveDetailColumns reads it, and the detail columns are known before
// readMasterRange cuts the master's values to their number. The view itself is made on first use.
void TFDDataSet::InternalOpen() {
  FColumnCount = FieldDefs()->Count();
  if (DefaultFields()) CreateFields();
  BindFields(/*Binding=*/true);
  FCalcFields.clear();
  for (int I = 0; I < Fields()->Count(); ++I)
    if (TField* Field = Fields()->Fields(I); Field->FieldKind() != fkData) FCalcFields.push_back(Field);
  FScratch = std::make_unique<TFDBuffer>();
  FScratch->CalcValues.resize(FCalcFields.size());
  SetBookmarkSize(bookmarkBytes);
  // Bookmarks taken before this opening stop matching from here on.
  ++FGeneration;
  TFDRowOrder Order = parseIndex(FIndexFieldNames);
  // An index compares stored values, so deferred columns it uses are read into the rows before the
  // store gets the order.
  readColumns(orderColumns(Order));
  FStore.SetOrder(std::move(Order));
  resolveDetailColumns();
  readMasterRange();
  FViewDirty = true;
  FCursor = -1;
  FCursorId = NoRecordId;
  FCursorOpen = true;
}

// Drops the rows together with everything that refers to them: the log, the view, loaded ranges
// and deferred values. Pending changes are discarded without being applied. The field lists are
// emptied as well, since they hold bare pointers.
void TFDDataSet::InternalClose() {
  FCursorOpen = false;
  FStore.Clear();
  FDeferred.reset();
  forgetRanges();
  FChangeLog.Clear();
  FView.Clear();
  FViewDirty = true;
  FCursor = -1;
  FCursorId = NoRecordId;
  FCalcFields.clear();
  FScratch.reset();
  FDetailFieldList.clear();
  FRangeKind = TRangeKind::None;
  FRangeValues.clear();
}

// ---------------------------------------------------------------------------
// the view and the cursor

bool TFDDataSet::filtering() {
  // A blank filter text without a handler counts as no filter, which lets rebuildView use a slice
  // of the sorted records instead of testing each one.
  return Filtered() && (!Trim(Filter()).isEmpty() || OnFilterRecord());
}

// Tests a record that is in no buffer of the dataset by pointing the scratch buffer at it.
// Calculated values are made first, because the filter may use them. The previous filter buffer
// comes back on every way out, including an exception from a filter handler.
bool TFDDataSet::accepts(TFDRecordId Id) {
  FScratch->Id = Id;
  FScratch->Flag = bfCurrent;
  FScratch->Editing = false;
  TFDBuffer* const Saved = FFilterBuffer;
  FFilterBuffer = FScratch.get();
  const TScopeExit Restore([&Target = FFilterBuffer, Value = Saved] { Target = Value; });
  GetCalcFields(handle(FScratch.get()));
  return FilterAccepts(handle(FScratch.get()));
}

// The loop stops at the first key that differs. No keys at all means every record is in range.
bool TFDDataSet::inRange(TFDRecordId Id, const std::vector<TFDValueRef>& Keys) {
  for (std::size_t I = 0; I < Keys.size(); ++I)
    if (FDCompareValues(storedValue(Id, ColumnOf(FDetailFieldList[I])), Keys[I]) != 0) return false;
  return true;
}

// The view becomes one of three things: nothing for an empty range, a slice of the sorted records
// when position alone decides, or a list of ids when records must be tested one by one.
void TFDDataSet::rebuildView() {
  const std::vector<TFDRecordId>& Sorted = FStore.Sorted();
  if (FRangeKind == TRangeKind::Empty) {
    FView.SetList({});
    return;
  }
  int Lo = 0;
  int Hi = int(Sorted.size());
  std::vector<TFDValueRef> Keys;
  // Holds the bytes behind Keys. It has its full size from the start and lives until the view is
  // built, so a key's bytes neither move nor disappear while Keys is in use.
  std::vector<QByteArray> KeyBytes(FRangeValues.size());
  if (FRangeKind == TRangeKind::Keys) {
    for (std::size_t I = 0; I < FRangeValues.size(); ++I) Keys.push_back(FDVariantToValue(FRangeValues[I], KeyBytes[I]));
    if (FRangeBinary) {
      // The index starts with the link columns, so equal keys lie together and the range is one
      // slice. With sorted link values 1, 1, 2, 2, 2, 3 and the key 2, Lo is 2 and Hi is 5.
      std::tie(Lo, Hi) = FStore.EqualRange(Keys);
      Keys.clear();  // the slice is the range
    }
  }
  const bool Filtering = filtering();
  if (Keys.empty() && !Filtering) {
    // The view keeps a pointer to the store's own sorted list and two bounds, not a copy. After
    // the store changes the bounds can be wrong, so every change must be followed by FViewDirty.
    FView.SetSlice(&Sorted, Lo, Hi);
    return;
  }
  std::vector<TFDRecordId> Ids;
  for (int I = Lo; I < Hi; ++I) {
    const TFDRecordId Id = Sorted[I];
    if (!Keys.empty() && !inRange(Id, Keys)) continue;
    if (Filtering && !accepts(Id)) continue;
    Ids.push_back(Id);
  }
  FView.SetList(std::move(Ids));
}

void TFDDataSet::ensureView() {
  if (!FViewDirty) return;
  // A range that fails to load leaves the view to be made again.
  if (FByRanges) loadShownRange();
  // Cleared before the rebuild: a filter or calculation handler that asks for the position or
  // count would otherwise come back here and start it again.
  FViewDirty = false;
  const int OldSize = FView.Size();
  rebuildView();
  const int Size = FView.Size();
  // The cursor follows its record, not its number. If the record still exists but is outside the
  // view, hidden or filtered out, the cursor goes to the place it would have had.
  if (FCursorId != NoRecordId && FStore.Exists(FCursorId)) {
    int At = 0;
    const int Pos = FView.Find(FStore, FCursorId, &At);
    setCursor(Pos >= 0 ? Pos : At);
  } else if (FCursorId != NoRecordId) {
    // The record is gone: the one that took its place is next.
    setCursor(std::clamp(FCursor, -1, Size));
  } else {
    // Without a record to follow, the ends stay ends: a cursor at 5 of 5 moves to 8 when the view
    // grows to 8. Any other position keeps its number as far as the new size allows, so 2 stays 2
    // in a view of 8.
    setCursor(FCursor < 0 ? -1 : FCursor >= OldSize ? Size : std::min(FCursor, Size));
  }
}

// Keeps position and record id in step; at either end the id is NoRecordId. Code that knows the
// record but not its place sets FCursorId alone and marks the view dirty, leaving the position to
// ensureView.
void TFDDataSet::setCursor(int Pos) {
  FCursor = Pos;
  FCursorId = Pos >= 0 && Pos < FView.Size() ? FView.At(Pos) : NoRecordId;
}

// Answers where the record is, or where it would be if the view leaves it out. The result can then
// equal the view's size, and it is -1 for a record that no longer exists.
int TFDDataSet::positionOf(TFDRecordId Id) {
  ensureView();
  if (!FStore.Exists(Id)) return -1;
  int At = 0;
  const int Pos = FView.Find(FStore, Id, &At);
  return Pos >= 0 ? Pos : At;
}

TFDRecordId TFDDataSet::currentId() {
  if (IsEmpty()) return NoRecordId;
  const TFDBuffer* Buffer = buffer(ActiveBuffer());
  // An insert buffer holds the id of the record it goes before, which must not be taken for the
  // current one.
  return Buffer->Flag == bfCurrent ? Buffer->Id : NoRecordId;
}

// Rebuilds the view around Id and has the base class read its buffers again. FCursorId must be set
// before ensureView, which turns it into a position. With NoRecordId the cursor keeps its old
// number as far as possible.
void TFDDataSet::resyncOn(TFDRecordId Id) {
  FViewDirty = true;
  FCursorId = Id;
  ensureView();
  CursorPosChanged();
  Resync({});
}

void TFDDataSet::InternalFirst() {
  ensureView();
  setCursor(-1);
}

void TFDDataSet::InternalLast() {
  ensureView();
  setCursor(FView.Size());
}

void TFDDataSet::InternalSetToRecord(TRecordBuffer Handle) {
  const int Pos = positionOf(buffer(Handle)->Id);
  // A record that is gone leaves the cursor where it is; one outside the view puts it on the place
  // it would have.
  if (Pos >= 0) setCursor(Pos);
}

void TFDDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
  const TFDRecordId Id = idOf(Bookmark);
  ensureView();
  // Unlike positionOf, a neighbouring place is not good enough here: a record outside the view
  // raises, and the cursor has not moved by then.
  const int Pos = FStore.Exists(Id) ? FView.Find(FStore, Id) : -1;
  if (Pos < 0) DatabaseError(DBConsts::SRecordNotFound, this);
  setCursor(Pos);
}

bool TFDDataSet::BookmarkValid(const TBookmark& Value) {
  if (!Active()) return false;
  const TFDRecordId Id = idOf(Value);
  ensureView();
  return FStore.Exists(Id) && FView.Find(FStore, Id) >= 0;
}

// Orders by place in the view. A record in the view comes before one that is not, and two outside
// it are ordered by id, so any two different records of this opening still have a definite order.
int TFDDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.isEmpty() || Bookmark2.isEmpty()) return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
  const TFDRecordId Id1 = idOf(Bookmark1);
  const TFDRecordId Id2 = idOf(Bookmark2);
  ensureView();
  const int Pos1 = FStore.Exists(Id1) ? FView.Find(FStore, Id1) : -1;
  const int Pos2 = FStore.Exists(Id2) ? FView.Find(FStore, Id2) : -1;
  if (Pos1 >= 0 && Pos2 >= 0) return Pos1 < Pos2 ? -1 : Pos1 > Pos2 ? 1 : 0;
  if (Pos1 >= 0) return -1;
  if (Pos2 >= 0) return 1;
  return Id1 < Id2 ? -1 : Id1 > Id2 ? 1 : 0;
}

int TFDDataSet::GetRecordCount() {
  CheckActive();
  ensureView();
  return FView.Size();
}

// Numbers start at 1. The answer is 0 without a buffer, and -1 for an insert buffer or a record
// that the view does not contain.
int TFDDataSet::GetRecNo() {
  const TFDBuffer* Buffer = stateBuffer();
  if (!Buffer) return 0;
  if (Buffer->Flag != bfCurrent || !FStore.Exists(Buffer->Id)) return -1;
  ensureView();
  const int Pos = FView.Find(FStore, Buffer->Id);
  return Pos < 0 ? -1 : Pos + 1;
}

void TFDDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  ensureView();
  // A number out of range is ignored rather than raised, and the present number causes no scroll
  // events.
  if (Value < 1 || Value > FView.Size() || Value == RecNo()) return;
  DoBeforeScroll();
  setCursor(Value - 1);
  CursorPosChanged();
  Resync({rmCenter});
  DoAfterScroll();
}

// ---------------------------------------------------------------------------
// filters: the view is rebuilt when the engine re-reads it

void TFDDataSet::SetFilterText(const String& Value) {
  // Marked before the base call, so that any re-reading it does already uses a new view. The three
  // setters below follow the same order.
  FViewDirty = true;
  TDataSet::SetFilterText(Value);
}

void TFDDataSet::SetFiltered(bool Value) {
  FViewDirty = true;
  TDataSet::SetFiltered(Value);
}

void TFDDataSet::SetFilterOptions(TFilterOptions Value) {
  FViewDirty = true;
  TDataSet::SetFilterOptions(Value);
}

void TFDDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value) {
  FViewDirty = true;
  TDataSet::SetOnFilterRecord(Value);
}

// ---------------------------------------------------------------------------
// the client-side index

std::vector<String> TFDDataSet::ViewFieldNames() const {
  // Names every field the view may depend on. The master's names belong to it because
  // resolveDetailColumns looks them up in this dataset when nothing else gives the detail columns.
  // A name can occur more than once.
  std::vector<String> Names;
  for (const String& Item : splitNames(FIndexFieldNames)) {
    const qsizetype Colon = Item.indexOf(u':');
    Names.push_back(Colon < 0 ? Item : Trim(Item.left(Colon)));
  }
  for (const String& List : {FDetailFields, MasterFields()})
    for (const String& Name : splitNames(List)) Names.push_back(Name);
  return Names;
}

// Each item is a field name with optional letters after a colon, in either case. "City:dn;Id"
// sorts by City descending and ignoring case, then by Id ascending. A is accepted and changes
// nothing, ascending being the default.
TFDRowOrder TFDDataSet::parseIndex(const String& Names) {
  std::vector<TFDOrderColumn> Columns;
  for (const String& Item : splitNames(Names)) {
    const qsizetype Colon = Item.indexOf(u':');
    const String Name = Colon < 0 ? Item : Trim(Item.left(Colon));
    const String Options = Colon < 0 ? String() : Trim(Item.mid(Colon + 1));
    TFDOrderColumn Column;
    for (const Char Option : Options) {
      switch (Option.toUpper().unicode()) {
        case u'A': break;
        case u'D': Column.Descending = true; break;
        case u'N': Column.CaseInsensitive = true; break;
        default: DatabaseErrorFmt(FDConsts::SInvalidIndexOption, {Options}, this);
      }
    }
    TField* Field = FieldByName(Name);
    Column.Column = ColumnOf(Field);
    // Only stored values can be ordered.
    if (Column.Column < 0) DatabaseErrorFmt(DBConsts::SFieldNotFound, {Name}, this);
    Columns.push_back(Column);
  }
  return TFDRowOrder(std::move(Columns));
}

void TFDDataSet::SetIndexFieldNames(const String& Value) {
  // A closed dataset has no fields to check the names against, so a wrong name raises in
  // InternalOpen.
  if (!Active()) {
    FIndexFieldNames = Value;
    return;
  }
  CheckBrowseMode();
  // Parsed before anything changes: an unknown field or option raises with the old index still in
  // force.
  TFDRowOrder Order = parseIndex(Value);
  UpdateCursorPos();
  const TFDRecordId Current = currentId();
  FIndexFieldNames = Value;
  readColumns(orderColumns(Order));
  FStore.SetOrder(std::move(Order));
  resolveDetailColumns();
  resyncOn(Current);
}

// ---------------------------------------------------------------------------
// master-detail

TDataSource* TFDDataSet::MasterSource() const { return FMasterLink->DataSource(); }

void TFDDataSet::SetMasterSource(TDataSource* Value) {
  // A master that depends on this dataset, directly or through others, would make each follow the
  // other without end.
  if (Value && IsLinkedTo(Value)) DatabaseError(DBConsts::SCircularDataLink, this);
  FMasterLink->SetDataSource(Value);
}

const String& TFDDataSet::MasterFields() const { return FMasterLink->FieldNames(); }

void TFDDataSet::SetMasterFields(const String& Value) { FMasterLink->SetFieldNames(Value); }

void TFDDataSet::SetDetailFields(const String& Value) {
  FDetailFields = Value;
  if (!Active()) return;
  resolveDetailColumns();
  resyncOn(currentId());
}

// Finds the column of this dataset that each master field is compared with: the named detail
// fields, else the leading index columns, else fields with the master's names. With MasterFields
// "Id" and the index "OrderId;Line", the link column is OrderId. It must run again whenever the
// index or either list changes.
void TFDDataSet::resolveDetailColumns() {
  FDetailFieldList.clear();
  FRangeBinary = false;
  const std::size_t Count = splitNames(MasterFields()).size();
  if (Count == 0) return;
  const std::vector<TFDOrderColumn>& Order = FStore.Order().Columns();
  if (!FDetailFields.isEmpty()) {
    for (const String& Name : splitNames(FDetailFields)) FDetailFieldList.push_back(FieldByName(Name));
  } else if (Order.size() >= Count) {
    for (std::size_t I = 0; I < Count; ++I) FDetailFieldList.push_back(FieldByNumber(Order[I].Column + 1));
  } else {
    for (const String& Name : splitNames(MasterFields())) FDetailFieldList.push_back(FieldByName(Name));
  }
  // Surplus detail names without a master field are dropped.
  FDetailFieldList.resize(std::min(FDetailFieldList.size(), Count));
  // Ranges compare stored values.
  for (TField* Field : FDetailFieldList)
    if (ColumnOf(Field) < 0) DatabaseErrorFmt(DBConsts::SFieldNotFound, {Field->FieldName()}, this);
  // Binary search works only if the index begins with exactly the link columns, in their order and
  // comparing case, as inRange does. A descending column is fine, since equal values still lie
  // together. Otherwise rebuildView tests each record.
  FRangeBinary = FDetailFieldList.size() == Count && Order.size() >= Count;
  for (std::size_t I = 0; FRangeBinary && I < Count; ++I)
    FRangeBinary = Order[I].Column == ColumnOf(FDetailFieldList[I]) && !Order[I].CaseInsensitive;
}

void TFDDataSet::readMasterRange() {
  FRangeValues.clear();
  if (MasterFields().isEmpty() || !MasterSource()) {
    FRangeKind = TRangeKind::None;
    return;
  }
  // With a master assigned, the detail shows no rows until every link value is known. A closed
  // master, unresolved link fields or a null among the values all leave it so; without a master it
  // shows everything.
  FRangeKind = TRangeKind::Empty;
  if (!FMasterLink->Active() || FMasterLink->Fields().empty() || FDetailFieldList.empty()) return;
  bool HasNull = false;
  for (TField* Field : FMasterLink->Fields()) {
    FRangeValues.push_back(Field->Value());
    HasNull = HasNull || VarIsNull(FRangeValues.back());
  }
  FRangeValues.resize(std::min(FRangeValues.size(), FDetailFieldList.size()));
  if (!HasNull) FRangeKind = TRangeKind::Keys;
}

void TFDDataSet::masterChanged(TObject*) {
  if (!Active()) return;
  const TRangeKind OldKind = FRangeKind;
  const std::vector<Variant> OldValues = FRangeValues;
  // The columns come first because readMasterRange cuts the values to their number. Both are
  // needed here, as the master's field list may have changed as well as its record.
  resolveDetailColumns();
  readMasterRange();
  // Unchanged link values keep the detail where it is: a master rename or
  // a move that did not happen must not reset the levels below.
  if (FRangeKind == OldKind && sameValues(FRangeValues, OldValues)) return;
  FViewDirty = true;
  First();
}

// Gives a new detail record the master's link values, so that it belongs to the range it was
// inserted in. This happens before the base method, so code run from there sees the values and can
// still replace them. The values go straight into the buffer without validation.
void TFDDataSet::DoOnNewRecord() {
  if (FRangeKind == TRangeKind::Keys) {
    TFDBuffer* Buffer = buffer(ActiveBuffer());
    for (std::size_t I = 0; I < FDetailFieldList.size(); ++I) {
      TField* Field = FDetailFieldList[I];
      Buffer->Values[ColumnOf(Field)] = FRangeValues[I];
      NotifyFieldChanged(Field);
    }
  }
  TDataSet::DoOnNewRecord();
}

// ---------------------------------------------------------------------------
// editing

bool TFDDataSet::GetCanModify() { return !FUpdateOptions->ReadOnly(); }

TUpdateStatus TFDDataSet::UpdateStatus() {
  const TFDBuffer* Buffer = stateBuffer();
  if (!Buffer || Buffer->Id == NoRecordId) return usUnmodified;
  // Checked before the log, because the buffer's Id is the neighbouring record's, whose status
  // says nothing about the new one.
  if (State() == dsInsert && Buffer->Editing) return usInserted;
  return FChangeLog.StatusOf(Buffer->Id);
}

void TFDDataSet::InternalEdit() {
  TFDBuffer* Buffer = buffer(ActiveBuffer());
  // The whole row is needed, as posting packs every column again. A failed read of deferred values
  // raises here, before the buffer counts as editing.
  Buffer->Values = unpackRow(fullRow(Buffer->Id));
  Buffer->Editing = true;
}

void TFDDataSet::InternalCancel() { buffer(ActiveBuffer())->Editing = false; }

void TFDDataSet::applyOne(TFDApplyItem& Item) { ApplyItems(std::span<TFDApplyItem>(&Item, 1)); }

// The change is written first, when updates are not cached, and entered in the log and store
// afterwards. A write that raises therefore leaves both as they were and the buffer still editing.
// The view is only marked here and rebuilt on next use.
void TFDDataSet::InternalPost() {
  TDataSet::InternalPost();
  TFDBuffer* Buffer = buffer(ActiveBuffer());
  TFDRow Row = packValues(Buffer->Values);
  TFDRecordId Id;
  if (State() == dsEdit) {
    Id = Buffer->Id;
    // Posting without a real change writes nothing and leaves no log entry, so the record's update
    // status stays as it was.
    if (Row.SameValues(fullRow(Id))) {
      FCursorId = Id;
      FViewDirty = true;
      return;
    }
    // A record that leaves its range takes the place a full load gives it
    // among its new range's rows: every row is read while the file still
    // holds it where it was.
    if (FByRanges && !sameRange(Row, Id)) loadEverything();
    const TFDRow& Current = fullRow(Id);
    if (!FCachedUpdates) {
      const TFDChange* Pending = FChangeLog.Pending(Id);
      // The database still holds the values from before a pending change, so the write is based on
      // those rather than on the record's present row.
      TFDApplyItem Item{TFDChangeKind::Modify, Pending ? &Pending->Old : &Current, &Row, {}};
      applyOne(Item);
    }
    // Current refers to the stored row, which SetRow replaces, so the log has to take it first.
    FChangeLog.RecordModify(Id, Current);
    FStore.SetRow(Id, std::move(Row));
  } else {
    if (FByRanges && !insertKeepsRanges(*Buffer, Row)) loadEverything();
    if (!FCachedUpdates) {
      TFDApplyItem Item{TFDChangeKind::Insert, nullptr, &Row, {}};
      applyOne(Item);
      // The row read back after the insert replaces the posted one, bringing in values the
      // database filled in.
      if (!Item.ReadBack.IsEmpty()) Row = std::move(Item.ReadBack);
    }
    // With an index a new record follows the records with equal keys;
    // without one it goes where it was inserted.
    if (!FStore.Order().Empty() || Buffer->Flag == bfEOF)
      Id = FStore.Append(std::move(Row));
    else
      Id = FStore.Insert(Buffer->Id, std::move(Row), /*FirstPlace=*/Buffer->Flag == bfBOF);
    // The tracking of deferred values has to cover the new id, and the record counts as complete
    // since its row holds every column.
    if (FDeferred) {
      FDeferred->ExtendTo(Id);
      FDeferred->SetInline(Id);
    }
    FChangeLog.RecordInsert(Id);
  }
  if (!FCachedUpdates) {
    // The write is already done, so the log entry made above is marked as applied at the current
    // level and committed at once. A later rollback of that level can then still undo it.
    markApplied({FChangeLog.Pending(Id)});
    FChangeLog.CommitUpdates();
    if (FByRanges) FWritten.insert(Id);
  }
  FViewDirty = true;
  FCursorId = Id;
}

void TFDDataSet::InternalDelete() {
  const TFDRecordId Id = buffer(ActiveBuffer())->Id;
  // The change log keeps what the record held, to write and to cancel.
  fullRow(Id);
  // A pending insert has not reached the database, so there is no row to delete there and nothing
  // is written.
  const TFDChange* Pending = FChangeLog.Pending(Id);
  const bool NeverStored = Pending && Pending->Kind == TFDChangeKind::Insert;
  if (!FCachedUpdates && !NeverStored) {
    TFDApplyItem Item{TFDChangeKind::Delete, Pending ? &Pending->Old : &FStore.Row(Id), nullptr, {}};
    applyOne(Item);
  }
  // True means the deletion leaves nothing to remember and the record can go. Otherwise it is
  // hidden and keeps its id, so that a cancel or rollback can show it again.
  if (FChangeLog.RecordDelete(Id, FStore.Row(Id))) {
    FStore.Remove(Id);
  } else {
    FStore.Hide(Id);
    if (!FCachedUpdates) {
      markApplied({FChangeLog.Pending(Id)});
      FChangeLog.CommitUpdates();
    }
  }
  FViewDirty = true;
  // The deleted record's id stays as the cursor's on purpose: ensureView finds it missing from the
  // view and moves to the record that took its place.
  FCursorId = Id;
}

// ---------------------------------------------------------------------------
// cached updates

void TFDDataSet::ApplyItems(std::span<TFDApplyItem>) {}
// The defaults here and above suit a dataset with no database behind it: applying does nothing, no
// level is open, a refresh has no rows to read and there is no key. FetchDeferred answers one
// empty row for each row asked for, as its callers index the result by position.
int TFDDataSet::ApplyLevel() { return 0; }
bool TFDDataSet::FetchRows(std::vector<TFDRow>&) { return false; }
std::vector<int> TFDDataSet::KeyColumns() { return {}; }
std::vector<TFDRow> TFDDataSet::FetchDeferred(std::span<const TFDRow* const> Rows) {
  return std::vector<TFDRow>(Rows.size());
}

// Applies all pending changes in one call. The error limit is ignored: a failure is an exception
// from ApplyItems, raised before anything is marked applied, so all changes stay pending. The
// answer is 0 otherwise.
int TFDDataSet::ApplyUpdates(int) {
  CheckBrowseMode();
  const std::vector<TFDChange*> Pending = FChangeLog.PendingChanges();
  if (Pending.empty()) return 0;
  std::vector<TFDApplyItem> Items(Pending.size());
  for (std::size_t I = 0; I < Pending.size(); ++I) {
    const TFDChange& Change = *Pending[I];
    Items[I].Kind = Change.Kind;
    // An insert has no old row and a deletion no new one. The items point into the log and the
    // store, so neither may change until ApplyItems returns.
    if (Change.Kind != TFDChangeKind::Insert) Items[I].Old = &Change.Old;
    if (Change.Kind != TFDChangeKind::Delete) Items[I].New = &FStore.Row(Change.Record);
  }
  ApplyItems(Items);
  // Keys and defaults the database gave new rows show at once.
  bool ReadBack = false;
  for (std::size_t I = 0; I < Pending.size(); ++I) {
    TFDRow& Row = Items[I].ReadBack;
    const TFDRecordId Id = Pending[I]->Record;
    if (Row.IsEmpty() || Row.SameValues(FStore.Row(Id))) continue;
    FStore.SetRow(Id, std::move(Row));
    ReadBack = true;
  }
  // Follows the loop above because markApplied copies the stored rows, and the copies must include
  // what the database filled in.
  markApplied(Pending);
  if (FByRanges)
    for (const TFDChange* Change : Pending) FWritten.insert(Change->Record);
  if (ReadBack) resyncOn(currentId());
  if (FUpdateOptions->AutoCommitUpdates()) CommitUpdates();
  return 0;
}

void TFDDataSet::CommitUpdates() { FChangeLog.CommitUpdates(); }

// Inside a transaction level, each insert and edit also keeps a copy of the row as written. If the
// level is rolled back the change is pending again, and by then a refresh may have altered the
// stored row. Outside any level nothing can be rolled back, so no copy is made.
void TFDDataSet::markApplied(const std::vector<TFDChange*>& Changes) {
  const int Level = ApplyLevel();
  if (Level > 0)
    for (TFDChange* Change : Changes)
      if (Change->Kind != TFDChangeKind::Delete) Change->Written = FStore.Row(Change->Record).Clone();
  FChangeLog.MarkApplied(Changes, Level);
}

// Takes one change back in the store. The old row is moved out, so the change cannot be used again
// afterwards. A deleted record gets its row back before it is shown.
void TFDDataSet::revert(TFDChange& Change) {
  const TFDRecordId Id = Change.Record;
  switch (Change.Kind) {
    case TFDChangeKind::Insert:
      FStore.Remove(Id);
      break;
    case TFDChangeKind::Modify:
      FStore.SetRow(Id, std::move(Change.Old));
      break;
    case TFDChangeKind::Delete:
      FStore.SetRow(Id, std::move(Change.Old));
      FStore.Show(Id);
      break;
  }
}

void TFDDataSet::CancelUpdates() {
  revertPending([](const TFDChange& Change) { return !Change.Owed; });
}

// Takes back the pending changes whose order number is Value or higher; earlier ones stay.
void TFDDataSet::SetSavePoint(Int64 Value) {
  revertPending([Value](const TFDChange& Change) { return Change.Order >= std::uint64_t(Value); });
}

// An open edit is cancelled first, as its buffer was filled from a row that may be about to
// change. The current record is noted before the changes are taken back; if it was itself a
// pending insert, resyncOn settles on the record that follows.
void TFDDataSet::revertPending(const std::function<bool(const TFDChange&)>& Which) {
  if (!Active()) return;
  if (State() == dsEdit || State() == dsInsert) Cancel();
  UpdateCursorPos();
  const TFDRecordId Current = currentId();
  std::vector<std::unique_ptr<TFDChange>> Taken = FChangeLog.TakePending(Which);
  if (Taken.empty()) return;
  for (const auto& Change : Taken) revert(*Change);
  resyncOn(Current);
}

void TFDDataSet::LevelCommitted(int Level) {
  FChangeLog.LevelCommitted(Level);
  if (FDeferred) FDeferred->LevelCommitted(Level);
}

void TFDDataSet::LevelRolledBack(int Level) {
  // If the view was dirty before, whoever marked it is still to rebuild it, and the buffers are
  // not read again from here.
  const bool WasDirty = FViewDirty;
  for (const TFDRecordId Id : FChangeLog.LevelRolledBack(Level)) {
    FStore.Remove(Id);
    FViewDirty = true;
  }
  // A change pending again is written from its record's row, which a
  // refresh since the apply may have left to be read from the file, and the
  // file no longer holds those values.
  for (TFDChange* Change : FChangeLog.PendingChanges()) {
    if (Change->Written.IsEmpty()) continue;
    FStore.SetRow(Change->Record, std::move(Change->Written));
    Change->Written = TFDRow();
    if (FDeferred) FDeferred->SetInline(Change->Record);
    FViewDirty = true;
  }
  // Values read in the level may be undone in the file; a cached change
  // keeps its own.
  if (FDeferred)
    for (const TFDRecordId Id : FDeferred->LevelRolledBack(Level))
      if (FStore.Exists(Id) && !FChangeLog.Refers(Id)) forgetRead(Id);
  // The records changed under the buffers the links show: a browsing
  // dataset reads them again, so the row painted is the row a click picks.
  if (FViewDirty && !WasDirty && Active() && State() == dsBrowse) {
    UpdateCursorPos();
    try {
      resyncOn(currentId());
    } catch (const Exception&) {
      // A link could not read what the rollback undid (a disk that cannot
      // be read until it has room): the buffers are in place, and the link
      // reads again at its next paint.  The rollback itself is the news.
    }
  }
}

// ---------------------------------------------------------------------------
// deferred values

TFDValueRef TFDDataSet::storedValue(TFDRecordId Id, int Column) {
  // A deferred column of an incomplete record is taken from its side row, at the column's place
  // among the deferred ones. Everything else is in the stored row.
  const int Slot = FDeferred && FDeferred->Incomplete(Id) ? FDeferred->SlotOf(Column) : -1;
  return Slot < 0 ? FStore.Row(Id).Value(Column) : sideRow(Id).Value(Slot);
}

const TFDRow& TFDDataSet::sideRow(TFDRecordId Id) {
  if (const TFDRow* Side = FDeferred->Side(Id)) return *Side;
  // One statement serves the rows a window shows next.  A failed read
  // leaves every record of the page unread: nothing of it is kept.
  const std::vector<TFDRecordId> Page = unreadPage(Id);
  std::vector<const TFDRow*> Rows;
  for (const TFDRecordId Next : Page) Rows.push_back(&FStore.Row(Next));
  std::vector<TFDRow> Values = FetchDeferred(Rows);
  // The level is stored with the values so that LevelRolledBack can tell which ones were read
  // inside a level that is undone.
  const int Level = ApplyLevel();
  // Entry 0 is Id itself, handled last because its reference is returned. A neighbour that came
  // back empty stays unread and is asked for again when needed.
  for (std::size_t I = 1; I < Page.size(); ++I)
    if (!Values[I].IsEmpty()) FDeferred->SetSide(Page[I], std::move(Values[I]), Level);
  return FDeferred->SetSide(Id, std::move(Values.front()), Level);
}

// Lists Id first and then the unread records likely to be wanted next, RowsetSize in all at most.
// With a size of 50 and Id at position 10 of 200, positions 11 to 59 are considered.
std::vector<TFDRecordId> TFDDataSet::unreadPage(TFDRecordId Id) {
  std::vector<TFDRecordId> Page{Id};
  const int Size = FFetchOptions->RowsetSize();
  auto take = [&](TFDRecordId Next) {
    if (FStore.Exists(Next) && FDeferred->Unread(Next)) Page.push_back(Next);
  };
  // While the view is dirty its positions cannot be trusted, for instance when a filter reads
  // values during a rebuild. The ids that follow are used instead.
  if (const int Pos = FViewDirty ? -1 : FView.Find(FStore, Id); Pos >= 0) {
    for (int Next = Pos + 1; Next < std::min(FView.Size(), Pos + Size); ++Next) take(FView.At(Next));
  } else {
    for (TFDRecordId Next = Id + 1; Next < Id + TFDRecordId(Size); ++Next) take(Next);
  }
  return Page;
}

// Returns the record's row with every column in it, reading deferred values if necessary and
// storing the completed row. Later calls find it complete and read nothing. The result refers to
// the store, so it must not be used after the row is replaced.
const TFDRow& TFDDataSet::fullRow(TFDRecordId Id) {
  if (!FDeferred || !FDeferred->Incomplete(Id)) return FStore.Row(Id);
  FStore.PatchRow(Id, withDeferred(FStore.Row(Id), sideRow(Id)));
  FDeferred->SetInline(Id);
  return FStore.Row(Id);
}

TFDRow TFDDataSet::withDeferred(const TFDRow& Row, const TFDRow& Side) const {
  TFDRowBuilder Builder;
  for (int Column = 0; Column < FColumnCount; ++Column) {
    const int Slot = FDeferred->SlotOf(Column);
    Builder.Add(Slot < 0 ? Row.Value(Column) : Side.Value(Slot));
  }
  return Builder.Finish();
}

void TFDDataSet::readColumns(const std::vector<int>& Columns) {
  if (!FDeferred) return;
  // Nothing is read unless one of the given columns is deferred. If one is, all deferred columns
  // of every record are read, and deferring ends for this opening.
  if (std::none_of(Columns.begin(), Columns.end(), [this](int Column) { return FDeferred->SlotOf(Column) >= 0; }))
    return;
  // Ranges loaded later would come without the values.
  if (FByRanges) loadEverything();
  for (const TFDRecordId Id : FStore.Natural()) fullRow(Id);
  // Every row is whole now, and stays so: a rollback must not take values
  // from under an order.
  FDeferred.reset();
}

void TFDDataSet::forgetRead(TFDRecordId Id) {
  // Values held beside the row vanish when the record is marked unread. Values merged into it have
  // to be taken out here, so the row is built again with its deferred columns empty.
  if (!FDeferred->Side(Id)) {
    const TFDRow& Row = FStore.Row(Id);
    TFDRowBuilder Builder;
    for (int Column = 0; Column < FColumnCount; ++Column)
      Builder.Add(FDeferred->SlotOf(Column) < 0 ? Row.Value(Column) : TFDValueRef());
    FStore.PatchRow(Id, Builder.Finish());
  }
  FDeferred->SetUnread(Id);
  FViewDirty = true;
}

// ---------------------------------------------------------------------------
// rows by ranges

bool TFDDataSet::FetchRange(const std::vector<int>&, const std::vector<Variant>&, std::vector<TFDRow>&) {
  return false;
}

void TFDDataSet::FetchAll(std::vector<TFDRow>&) {}

// Loads the rows for the master's current keys unless they are here already. With the range for 7
// loaded, moving the master to 8 reads once and going back to 7 reads nothing. Whatever cannot be
// loaded as a range, such as a view without a master, loads every row instead.
void TFDDataSet::loadShownRange() {
  if (FRangeKind == TRangeKind::Empty) return;
  std::vector<int> Columns;
  std::vector<Int64> Values;
  // A key is required because it is how a row that is already loaded is recognised.
  bool Ranged = FRangeKind == TRangeKind::Keys && !KeyColumns().empty();
  QByteArray Scratch;
  for (std::size_t I = 0; Ranged && I < FRangeValues.size(); ++I) {
    const TFDValueRef Value = FDVariantToValue(FRangeValues[I], Scratch);
    // Loaded ranges are remembered as integers, so a key of any other kind makes the dataset load
    // everything.
    Ranged = Value.Kind == TFDValueKind::Integer;
    Columns.push_back(ColumnOf(FDetailFieldList[I]));
    Values.push_back(Value.Int);
  }
  // Ranges of other columns would load rows that tie with rows loaded
  // before, in an order the loads do not give.
  Ranged = Ranged && (FRangeColumns.empty() || FRangeColumns == Columns);
  if (Ranged && FLoadedRanges.contains(Values)) return;
  std::vector<TFDRow> Rows;
  if (!Ranged || !FetchRange(Columns, FRangeValues, Rows)) {
    loadEverything();
    return;
  }
  FRangeColumns = Columns;
  // Entered after the read, so a range whose read raised is tried again next time.
  FLoadedRanges.insert(Values);
  // A row the file moved between ranges since an earlier load is loaded once.
  const std::vector<int> Key = KeyColumns();
  TFDRowBuilder Builder;
  TFDRecordId Last = NoRecordId;
  for (TFDRow& Row : Rows)
    if (FLoadedKeys.insert(identityOf(Row, Key, Builder)).second) Last = FStore.Append(std::move(Row));
  if (FDeferred && Last != NoRecordId) FDeferred->ExtendTo(Last);
}

// Ends loading by ranges: reads every row and merges it with the loaded records, which keep their
// ids and thereby their bookmarks and pending changes. FetchAll comes first, so a failed read
// leaves the records as they were.
void TFDDataSet::loadEverything() {
  std::vector<TFDRow> Rows;
  FetchAll(Rows);
  const std::vector<TFDRecordId> Loaded = FStore.Natural();
  const std::vector<int> Key = KeyColumns();
  TFDRowBuilder Builder;
  // Each loaded record under the values the file holds for it; a pending
  // insert is not in the file.
  std::unordered_map<QByteArray, TFDRecordId, TFDBytesHash> Known;
  for (const TFDRecordId Id : Loaded) {
    const TFDChange* Pending = FChangeLog.Pending(Id);
    if (Pending && Pending->Kind == TFDChangeKind::Insert) continue;
    Known.emplace(identityOf(Pending ? Pending->Old : FStore.Row(Id), Key, Builder), Id);
  }
  std::vector<TFDRecordId> Natural;
  Natural.reserve(Rows.size() + Loaded.size());
  // Indexed by record id, hence one longer than the highest id loaded.
  std::vector<bool> Fetched(Loaded.empty() ? 1 : *std::max_element(Loaded.begin(), Loaded.end()) + 1, false);
  TFDRecordId Last = NoRecordId;
  for (TFDRow& Row : Rows) {
    const auto Found = Known.empty() ? Known.end() : Known.find(identityOf(Row, Key, Builder));
    if (Found == Known.end()) {
      Natural.push_back(Last = FStore.AddUnplaced(std::move(Row)));
      continue;
    }
    // A record whose change reached the file may come in another place
    // than its first load's; it keeps the one it has.
    if (!FWritten.contains(Found->second)) {
      Natural.push_back(Found->second);
      Fetched[Found->second] = true;
    }
    // Each record is matched once; a second row with the same identity is added as a new record.
    Known.erase(Found);
  }
  FStore.Rebuild(withUnfetched(std::move(Natural), Loaded, Fetched));
  forgetRanges();
  if (FDeferred && Last != NoRecordId) FDeferred->ExtendTo(Last);
  FViewDirty = true;
}

// A loaded record the file did not give in its place (a pending insert, a
// record whose change reached the file, a row the file no longer holds)
// keeps its place among the records of its range: before the next one the
// file gave, else after every record.  Each range keeps the order a full
// load gives it.
std::vector<TFDRecordId> TFDDataSet::withUnfetched(std::vector<TFDRecordId> Natural,
                                                   const std::vector<TFDRecordId>& Loaded,
                                                   const std::vector<bool>& Fetched) {
  if (std::all_of(Loaded.begin(), Loaded.end(), [&](TFDRecordId Id) { return bool(Fetched[Id]); })) return Natural;
  TFDRowBuilder Builder;
  auto rangeOf = [&](TFDRecordId Id) {
    return FRangeColumns.empty() ? QByteArray() : identityOf(FStore.Row(Id), FRangeColumns, Builder);
  };
  // Walked from the end, each list is last first.
  std::unordered_map<QByteArray, TFDRecordId, TFDBytesHash> NextOfRange;
  std::unordered_map<TFDRecordId, std::vector<TFDRecordId>> Before;
  std::vector<TFDRecordId> After;
  // If records 1, 2 and 3 of one range are loaded, the file did not give 2 and Natural is 1, 5, 3,
  // the walk meets 3 first, then puts 2 in the list before 3. The result is 1, 5, 2, 3.
  for (auto Id = Loaded.rbegin(); Id != Loaded.rend(); ++Id) {
    if (Fetched[*Id]) {
      NextOfRange[rangeOf(*Id)] = *Id;
      continue;
    }
    const auto Next = NextOfRange.find(rangeOf(*Id));
    (Next == NextOfRange.end() ? After : Before[Next->second]).push_back(*Id);
  }
  std::vector<TFDRecordId> Placed;
  Placed.reserve(Natural.size() + Loaded.size());
  for (const TFDRecordId Id : Natural) {
    if (const auto Waiting = Before.find(Id); Waiting != Before.end())
      Placed.insert(Placed.end(), Waiting->second.rbegin(), Waiting->second.rend());
    Placed.push_back(Id);
  }
  Placed.insert(Placed.end(), After.rbegin(), After.rend());
  return Placed;
}

void TFDDataSet::forgetRanges() {
  FByRanges = false;
  FRangeColumns.clear();
  FLoadedRanges.clear();
  FLoadedKeys.clear();
  FWritten.clear();
}

bool TFDDataSet::sameRange(const TFDRow& Row, TFDRecordId Id) {
  // With no range loaded yet there is nothing to stay within, and the caller loads everything.
  if (FRangeColumns.empty()) return false;
  for (const int Column : FRangeColumns)
    if (FDCompareValues(Row.Value(Column), storedValue(Id, Column)) != 0) return false;
  return true;
}

// Tells whether a new record's place among its range's rows is certain without reading the rest.
// That needs integer link values, a range already loaded, and an insert position that does not
// depend on rows of other ranges.
bool TFDDataSet::insertKeepsRanges(const TFDBuffer& Buffer, const TFDRow& Row) {
  std::vector<Int64> Values;
  for (const int Column : FRangeColumns) {
    const TFDValueRef Value = Row.Value(Column);
    if (Value.Kind != TFDValueKind::Integer) return false;
    Values.push_back(Value.Int);
  }
  if (!FLoadedRanges.contains(Values)) return false;
  // Appended, it follows every row of its range, as it does every row.
  if (!FStore.Order().Empty() || Buffer.Flag == bfEOF) return true;
  // First of every row, or among another range's rows: its place among its
  // own range's rows depends on rows not loaded.
  if (Buffer.Flag == bfBOF) return false;
  return !FStore.Exists(Buffer.Id) || sameRange(Row, Buffer.Id);
}

// ---------------------------------------------------------------------------
// refresh

void TFDDataSet::InternalRefresh() {
  const TFDRecordId Current = FCursorId;
  // A refresh by ranges reads just what was loaded. If it cannot be done it answers false before
  // changing a record, and the full refresh below takes over.
  if (!(FByRanges && refreshRanges())) {
    std::vector<TFDRow> Rows;
    if (!FetchRows(Rows)) return;
    // Every row is here now; the ones not loaded yet join as new records.
    forgetRanges();
    // Rows are matched by their key values, or by all of them without a key.
    if (const std::vector<int> Key = KeyColumns(); Key.empty())
      readColumns(FDeferred ? FDeferred->Columns() : std::vector<int>());
    else
      readColumns(Key);
    // FetchRows reads every value, and the records it does not return are
    // gone or held by the change log, whose rows are whole.
    FDeferred.reset();
    std::vector<TFDRecordId> Matches = matchRows(Rows);
    overlayRows(std::move(Rows), Matches);
  }
  FViewDirty = true;
  FCursorId = NoRecordId;
  ensureView();
  const int Pos = FStore.Exists(Current) ? FView.Find(FStore, Current) : -1;
  // The cursor returns to its record if the view still has it, otherwise it goes to the first one,
  // or to -1 when the view is empty.
  setCursor(Pos >= 0 ? Pos : FView.Size() > 0 ? 0 : -1);
}

bool TFDDataSet::refreshRanges() {
  // Rows are matched by a key the loaded rows hold.
  const std::vector<int> Key = KeyColumns();
  if (Key.empty() || (FDeferred && std::any_of(Key.begin(), Key.end(),
                                               [this](int Column) { return FDeferred->SlotOf(Column) >= 0; })))
    return false;
  // Everything is read before anything changes: a failed read leaves the
  // records as they were.
  std::vector<TFDRow> Rows;
  std::unordered_set<QByteArray, TFDBytesHash> Keys;
  TFDRowBuilder Builder;
  for (const std::vector<Int64>& Range : FLoadedRanges) {
    std::vector<TFDRow> RangeRows;
    if (!FetchRange(FRangeColumns, std::vector<Variant>(Range.begin(), Range.end()), RangeRows)) return false;
    // A row the file moves between two loaded ranges while they are read
    // is taken once.
    for (TFDRow& Row : RangeRows)
      if (Keys.insert(identityOf(Row, Key, Builder)).second) Rows.push_back(std::move(Row));
  }
  std::vector<TFDRecordId> Matches = matchRows(Rows);
  // Must come between matching and overlaying: it completes the rows that become a pending
  // change's old values, and empties those the file has dropped, which overlayRows then skips.
  readPendingOld(Rows, Matches);
  overlayRows(std::move(Rows), Matches);
  // The keys now describe the rows the file holds, so a later range load recognises rows by what
  // this refresh found.
  FLoadedKeys = std::move(Keys);
  // Every record loaded sits where the file gives it now.
  FWritten.clear();
  return true;
}

// The old values of a pending change serve to write it and to cancel it, so they must be whole.
// Other rows can wait and are read when shown. All rows wanted here are asked for in one call.
void TFDDataSet::readPendingOld(std::vector<TFDRow>& Rows, std::vector<TFDRecordId>& Matches) {
  if (!FDeferred) return;
  std::vector<std::size_t> Wanted;
  std::vector<const TFDRow*> Asked;
  for (std::size_t I = 0; I < Rows.size(); ++I)
    if (Matches[I] != NoRecordId && FChangeLog.Pending(Matches[I])) {
      Wanted.push_back(I);
      Asked.push_back(&Rows[I]);
    }
  if (Asked.empty()) return;
  std::vector<TFDRow> Values = FetchDeferred(Asked);
  for (std::size_t I = 0; I < Wanted.size(); ++I) {
    TFDRow& Row = Rows[Wanted[I]];
    // A row the file dropped since the range was read is gone.
    if (Values[I].IsEmpty()) Matches[Wanted[I]] = NoRecordId;
    Row = Values[I].IsEmpty() ? TFDRow() : withDeferred(Row, Values[I]);
  }
}

// Finds for each row read the record it belongs to, or NoRecordId for a new one. Pending inserts
// are left out, as the database does not know them. Without a key, two equal records 4 and 9 and
// three such rows give the matches 4, 9 and none.
std::vector<TFDRecordId> TFDDataSet::matchRows(const std::vector<TFDRow>& Rows) {
  const std::vector<int> Key = KeyColumns();
  TFDRowBuilder Builder;
  auto keyOf = [&](const TFDRow& Row) { return identityOf(Row, Key, Builder); };
  // Each stored record under the values the database held for it; equal
  // keys (rows without a key) are matched in order.
  struct TBucket {
    std::vector<TFDRecordId> Ids;
    std::size_t Next = 0;
  };
  std::unordered_map<QByteArray, TBucket, TFDBytesHash> Known;
  for (const TFDRecordId Id : FStore.Natural()) {
    const TFDChange* Pending = FChangeLog.Pending(Id);
    if (Pending && Pending->Kind == TFDChangeKind::Insert) continue;
    Known[keyOf(Pending ? Pending->Old : FStore.Row(Id))].Ids.push_back(Id);
  }
  std::vector<TFDRecordId> Matches(Rows.size(), NoRecordId);
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    const auto Found = Known.find(keyOf(Rows[I]));
    if (Found != Known.end() && Found->second.Next < Found->second.Ids.size())
      Matches[I] = Found->second.Ids[Found->second.Next++];
  }
  return Matches;
}

// Puts the rows read over the matched records and takes over the file's order. A record without a
// pending change gets the new row and has its deferred values marked unread, because they may have
// changed too. Records kept for the log's sake come last.
void TFDDataSet::overlayRows(std::vector<TFDRow> Rows, const std::vector<TFDRecordId>& Matches) {
  const std::vector<TFDRecordId> OldNatural = FStore.Natural();
  std::vector<TFDRecordId> Natural;
  Natural.reserve(Rows.size());
  std::vector<bool> Matched(OldNatural.empty() ? 0 : *std::max_element(OldNatural.begin(), OldNatural.end()) + 1);
  TFDRecordId Last = NoRecordId;
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    TFDRow& Row = Rows[I];
    const TFDRecordId Id = Matches[I];
    // An empty row stands for one that was dropped while reading. Its record counts as unmatched
    // and stays if the log refers to it.
    if (Row.IsEmpty()) continue;
    if (Id == NoRecordId) {
      Natural.push_back(Last = FStore.AddUnplaced(std::move(Row)));
      continue;
    }
    // A pending change keeps the record's cached values; the database's
    // new values become what it is applied against.
    if (TFDChange* Pending = FChangeLog.Pending(Id)) {
      Pending->Old = std::move(Row);
    } else {
      FStore.ReplaceRow(Id, std::move(Row));
      if (FDeferred) FDeferred->SetUnread(Id);
    }
    Matched[Id] = true;
    Natural.push_back(Id);
  }
  // Records the database no longer returns stay while a change refers to
  // them (pending inserts, unapplied edits, remembered applied changes).
  for (const TFDRecordId Id : OldNatural)
    if (!Matched[Id] && FChangeLog.Refers(Id)) Natural.push_back(Id);
  FStore.Rebuild(std::move(Natural));
  if (FDeferred && Last != NoRecordId) FDeferred->ExtendTo(Last);
}

// ---------------------------------------------------------------------------
// self-check

bool TFDDataSet::CheckConsistency() {
  if (!FStore.CheckConsistency() || !FChangeLog.CheckConsistency()) return false;
  if (!Active()) return true;
  ensureView();
  for (int I = 0; I < FView.Size(); ++I) {
    const TFDRecordId Id = FView.At(I);
    if (!FStore.Exists(Id) || FStore.IsHidden(Id)) return false;
    // Each record must sort strictly after the one before it, which also finds a record listed
    // twice.
    if (I > 0 && FStore.Compare(FView.At(I - 1), Id) >= 0) return false;
  }
  for (const TFDChange* Change : FChangeLog.PendingChanges())
    if (!FStore.Exists(Change->Record)) return false;
  // Both ends, -1 and the view's size, are valid cursor positions.
  return FCursor >= -1 && FCursor <= FView.Size();
}
