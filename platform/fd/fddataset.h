// TFDDataSet: a dataset that holds all its rows in memory and shows them
// through a client-side view, with cached updates.
//
// The view a dataset shows is   index order ∩ master range ∩ filter:
//   - IndexFieldNames orders the records (stable: ties keep fetch order);
//   - a master-detail link keeps the records whose detail fields equal the
//     master's current values; when the index leads with the detail fields
//     the range is a binary-searched slice, otherwise a pass over the order;
//   - Filter/OnFilterRecord (the engine's evaluator) keep what they accept.
// A detail follows its master at once through a master data link that is
// silenced like a control while the master's controls are disabled (it
// catches up when they are enabled), and it re-ranges only when the
// master's link values change.  Locate and Lookup are the engine's: they
// scan the view and move once, or not at all.
// Posted changes go into the change log (fdchangelog.h) and to the
// database only through ApplyUpdates, or at once when CachedUpdates is off.
//
// Buffer protocol: a record buffer holds a record id (and, while editing,
// the edited values); browse buffers read the store directly, so values are
// decoded only when a field is read.  Bookmarks are (open generation, record
// id): valid while the record exists and is in the view, across index,
// filter and range changes and Refresh, never after Close/Open.
//
// The cursor is a view position.  Changes to the store mark the view stale;
// it is rebuilt on next use and the cursor found again by its record: a
// record that left the view leaves the cursor where it would be, so the next
// record becomes current.
#pragma once

#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/fd/fdchangelog.h"
#include "platform/fd/fdoptions.h"
#include "platform/fd/fdstore.h"

#include <memory>
#include <set>
#include <span>
#include <unordered_set>
#include <vector>

class TFDDeferredValues;
class TMasterDataLink;

struct TFDBytesHash {
  std::size_t operator()(const QByteArray& Bytes) const;
};

// Text of a declared length (VARCHAR(n)): the length is informational and a
// value is never cut, because the database does not enforce it.
class TFDStringField : public TStringField {
  RTL_CLASS(TFDStringField, TStringField)
public:
  explicit TFDStringField(TComponent* AOwner) : TStringField(AOwner) {}
  void SetAsString(const String& AValue) override;
};

// An INTEGER column: SQLite's integers are 64-bit, so the field writes and
// keeps every one of them (AsInteger refuses those beyond 32 bits).
class TFDIntegerField : public TIntegerField {
  RTL_CLASS(TFDIntegerField, TIntegerField)
public:
  explicit TFDIntegerField(TComponent* AOwner) : TIntegerField(AOwner) { SetLargeValues(true); }
};

// One change handed to the database by ApplyItems.
struct TFDApplyItem {
  TFDChangeKind Kind = TFDChangeKind::Modify;
  const TFDRow* Old = nullptr;  // Modify, Delete: the values the database holds
  const TFDRow* New = nullptr;  // Insert, Modify: the values to write
  TFDRow ReadBack;              // Insert: the row as stored (keys, defaults); empty: as New
};

class TFDDataSet : public TDataSet {
  RTL_CLASS(TFDDataSet, TDataSet)
public:
  explicit TFDDataSet(TComponent* AOwner);
  // A dataset destroyed by delete closes itself here.
  ~TFDDataSet() override;
  // CachedUpdates, IndexFieldNames, IndexesActive, MasterSource,
  // MasterFields, DetailFields, UpdateOptions, FetchOptions.
  static void DescribeProperties(TPropertyTable& Props);

  // client-side order
  // ";"-list of "name[:options]", options A (ascending, the default), D
  // (descending), N (ignore case), combinable ("name:DN").  On an open
  // dataset an unknown name raises "Field '%s' not found" and keeps the
  // previous order; the current record stays current.  "" = fetch order.
  const String& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& Value);
  // Stored only: it governs index definitions, never IndexFieldNames.
  bool IndexesActive() const { return FIndexesActive; }
  void SetIndexesActive(bool Value) { FIndexesActive = Value; }

  // master-detail
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* Value);
  // ";"-list of the master's fields; "" = no link (the whole result).
  const String& MasterFields() const;
  void SetMasterFields(const String& Value);
  // The detail's fields matched to MasterFields; "" = the first index
  // fields, or else the master field names.
  const String& DetailFields() const { return FDetailFields; }
  void SetDetailFields(const String& Value);

  // cached updates
  // Off: every Post and Delete is applied at once.
  bool CachedUpdates() const { return FCachedUpdates; }
  void SetCachedUpdates(bool Value) { FCachedUpdates = Value; }
  // The change log holds entries (pending or applied).
  bool UpdatesPending() const { return !FChangeLog.Empty(); }
  int ChangeCount() const { return FChangeLog.Count(); }
  // Posts a pending edit, then writes every pending entry in one atomic
  // step: on failure nothing is written, every entry stays pending and the
  // database error is raised (EFDDBEngineException).  Applied entries are
  // never written again.  Answers 0 (the error count).
  int ApplyUpdates(int MaxErrors = -1);
  // Applied entries leave the log; pending ones stay.
  void CommitUpdates();
  // Cancels an unposted edit, then reverts every pending entry that was
  // never stored: applied ones are in the database, and those a rolled-back
  // level made pending again are owed to it (their user stored them, the
  // file lost them); both stay.
  void CancelUpdates();
  // A save point of the change log: setting one taken before reverts every
  // pending entry first changed since, owed ones included, and cancels an
  // unposted edit, so a command that abandons its work abandons only its
  // own, whatever a failure made pending again before it began.
  Int64 SavePoint() const { return Int64(FChangeLog.NextOrder()); }
  void SetSavePoint(Int64 Value);
  TFDUpdateOptions* UpdateOptions() const { return FUpdateOptions.get(); }
  void SetUpdateOptions(TFDUpdateOptions* Value) { FUpdateOptions->Assign(Value); }
  TFDFetchOptions* FetchOptions() const { return FFetchOptions.get(); }
  void SetFetchOptions(TFDFetchOptions* Value) { FFetchOptions->Assign(Value); }

  // reimplemented
  TUpdateStatus UpdateStatus() override;
  bool GetFieldData(TField* Field, Variant& Value) override;
  void SetFieldData(TField* Field, const Variant& Value) override;
  TClass GetFieldClass(TFieldType FieldType) override;
  bool IsSequenced() override { return true; }
  // Moves to the 1-based view position; outside 1..RecordCount nothing.
  void SetRecNo(int Value) override;
  TDataSource* GetDataSource() override { return MasterSource(); }
  bool BookmarkValid(const TBookmark& Value) override;
  // View positions when both are shown, else record ids; a bookmark outside
  // the view sorts after one inside.
  int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
  void SetFiltered(bool Value) override;
  void SetFilterOptions(TFilterOptions Value) override;
  void SetOnFilterRecord(const TFilterRecordEvent& Value) override;

  // services of the layer
  // The current record's value of a data field of this dataset as its row
  // keeps it (text as the database's UTF-8), for readers that copy rows
  // without decoding each value.  False when the field shows no stored value
  // here: not a data field, an edited or inserted record, no record.  Value
  // borrows the row: valid until the dataset moves, changes or closes.
  bool GetFieldRawValue(TField* Field, TFDValueRef& Value);
  // Every column's value in the current record as GetFieldRawValue gives
  // it, Values[I] for the data field of FieldNo I + 1, read in one pass over
  // the row.  False, Values unchanged, when the record shows no stored values
  // or its values are read on demand (they are not all in one row).
  bool GetRowRawValues(std::vector<TFDValueRef>& Values);
  // The transaction level Level ended: entries applied in it pass to the
  // parent level (commit) or become pending again (rollback).
  void LevelCommitted(int Level);
  void LevelRolledBack(int Level);
  // For asserts and tests: store, view and change log agree.
  bool CheckConsistency();

protected:
  // reimplemented: the buffer protocol
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& Buffer) override;
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  void InternalInitRecord(TRecordBuffer Buffer) override;
  // Makes and binds the fields over FieldDefs and shows the store's records
  // (dataset classes load the store first).
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() override { return FCursorOpen; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalGotoBookmark(const TBookmark& Bookmark) override;
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) override;
  void SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
  void InternalEdit() override;
  void InternalCancel() override;
  // Re-runs the rows (FetchRows) and lays the change log over them: a row
  // matched to a record (by KeyColumns, else all values) keeps the record's
  // id and any pending change; pending inserts stay.  Rows loaded by ranges
  // with a key stay so: only the loaded ranges are read again (FetchRange),
  // with their values left to demand.
  void InternalRefresh() override;
  void InternalPost() override;
  void InternalDelete() override;
  bool GetCanModify() override;
  int GetRecordCount() override;
  int GetRecNo() override;
  // Fills the detail fields from the master before the handler runs.
  void DoOnNewRecord() override;
  void SetFilterText(const String& Value) override;

  // introduced virtuals: what a dataset class adds
  // Writes Items in one atomic step, filling ReadBack of inserts; raises
  // with nothing written.  Base: nothing to write to.
  virtual void ApplyItems(std::span<TFDApplyItem> Items);
  // The transaction level applied changes belong to (0: durable).
  virtual int ApplyLevel();
  // The rows as they are now, for Refresh; false when there is nothing to
  // run again (base).
  virtual bool FetchRows(std::vector<TFDRow>& Rows);
  // Columns that identify a row for Refresh; empty: all of them.
  virtual std::vector<int> KeyColumns();
  // The values of the deferred columns (DeferColumns) of each row, found by
  // its other values: one row of values per column in order, or an empty
  // row for a row the database no longer holds.  Rows[0] is the row a field
  // asked for: a class raises when that one is gone.  Base: never called.
  virtual std::vector<TFDRow> FetchDeferred(std::span<const TFDRow* const> Rows);
  // The rows whose Columns hold Values, in fetch order, as the open would
  // have loaded them (LoadByRanges); false when the class cannot read this
  // range, and the dataset loads every row instead.  Base: false.
  virtual bool FetchRange(const std::vector<int>& Columns, const std::vector<Variant>& Values,
                          std::vector<TFDRow>& Rows);
  // Every row as the open would have loaded it (LoadByRanges).  Base: none.
  virtual void FetchAll(std::vector<TFDRow>& Rows);

  // for dataset classes
  // Replaces the records (before InternalOpen or in FetchRows' place).
  void LoadRows(std::vector<TFDRow> Rows);
  // The loaded rows hold placeholders in Columns (ascending): their values
  // are read through FetchDeferred when first needed.
  void DeferColumns(std::vector<int> Columns);
  // The store starts empty: the rows of each master range are loaded when
  // the view first shows it (FetchRange), and every row (FetchAll) once
  // anything needs more than ranges: no master range, a range of other than
  // integers, an order on a column left to demand, a post that puts a row
  // in another range than the one it came from or in one not loaded, an
  // insert first of every row without an order.  Rows of one range load in
  // fetch order and ranges never share a view, so the view is the one a
  // full load shows.  Edits, inserts and deletes within the loaded ranges
  // load nothing more: an appended row follows every row of its range, an
  // inserted one goes before the record of its range it was inserted at,
  // as in a full load.  A refresh reads the loaded ranges again and no other.
  void LoadByRanges() { FByRanges = true; }
  // The column of a data field in the rows, -1 for other kinds.
  static int ColumnOf(TField* Field);
  // The names of the fields the client-side order and the master range
  // compare (they may not be fields yet).
  std::vector<String> ViewFieldNames() const;

private:
  struct TFDBuffer;
  enum class TRangeKind { None, Empty, Keys };

  static TFDBuffer* buffer(TRecordBuffer Handle) { return reinterpret_cast<TFDBuffer*>(Handle); }
  static TRecordBuffer handle(TFDBuffer* Buffer) { return reinterpret_cast<TRecordBuffer>(Buffer); }
  TFDBuffer* stateBuffer();
  Variant* calcSlot(TFDBuffer* Buffer, TField* Field);
  TFDRow packValues(const std::vector<Variant>& Values) const;
  std::vector<Variant> unpackRow(const TFDRow& Row) const;

  // view and cursor
  void ensureView();
  void rebuildView();
  bool accepts(TFDRecordId Id);
  bool filtering();
  bool inRange(TFDRecordId Id, const std::vector<TFDValueRef>& Keys);
  void setCursor(int Pos);
  // Where Id is in the view, else where it would be; -1 for ids not stored.
  int positionOf(TFDRecordId Id);
  // Re-reads the window with Id current when it is still shown, else the
  // record that took its place.
  void resyncOn(TFDRecordId Id);
  TFDRecordId currentId();
  static TBookmark bookmarkOf(std::uint32_t Generation, TFDRecordId Id);
  // The id of one of this open's bookmarks; NoRecordId otherwise.
  TFDRecordId idOf(const TBookmark& Bookmark) const;

  // order and range
  TFDRowOrder parseIndex(const String& Names);
  void resolveDetailColumns();
  void readMasterRange();
  void masterChanged(TObject* Sender);
  void masterDisabled(TObject* Sender);

  // deferred values
  // A stored value, read from the database first when it was deferred.
  TFDValueRef storedValue(TFDRecordId Id, int Column);
  const TFDRow& sideRow(TFDRecordId Id);
  // Id and the unread records after it in the view (or, while the view is
  // stale, in fetch order), at most RowsetSize of them.
  std::vector<TFDRecordId> unreadPage(TFDRecordId Id);
  // The record's row with every value in it.
  const TFDRow& fullRow(TFDRecordId Id);
  // Row with the deferred columns' placeholders filled from Side.
  TFDRow withDeferred(const TFDRow& Row, const TFDRow& Side) const;
  // Every record's row holds Columns' values (orders and keys compare rows).
  void readColumns(const std::vector<int>& Columns);
  void forgetRead(TFDRecordId Id);
  // The rows of the master range the view shows, when loading by ranges.
  void loadShownRange();
  // Every row, the records loaded so far keeping their ids and changes.
  void loadEverything();
  std::vector<TFDRecordId> withUnfetched(std::vector<TFDRecordId> Natural, const std::vector<TFDRecordId>& Loaded,
                                         const std::vector<bool>& Fetched);
  void forgetRanges();
  // Row holds the values of record Id's loaded range.
  bool sameRange(const TFDRow& Row, TFDRecordId Id);
  // A new Row posted from Buffer goes where a full load would put it among
  // its range's rows, with no other row loaded.
  bool insertKeepsRanges(const TFDBuffer& Buffer, const TFDRow& Row);

  // changes
  void applyOne(TFDApplyItem& Item);
  // Marks Changes applied at ApplyLevel; inside a level, inserts and
  // modifies keep the values written for a rollback to pend again.
  void markApplied(const std::vector<TFDChange*>& Changes);
  void revert(TFDChange& Change);
  // Cancels an unposted edit and reverts the pending entries Which picks.
  void revertPending(const std::function<bool(const TFDChange&)>& Which);
  // Refresh of rows loaded by ranges: the loaded ranges are read again as
  // they load, their values left to demand; false, nothing read, when they
  // cannot be (no key the loaded rows hold, a range the class cannot read).
  bool refreshRanges();
  // The record each row is (by KeyColumns, else all values), NoRecordId
  // for a new row.
  std::vector<TFDRecordId> matchRows(const std::vector<TFDRow>& Rows);
  // Rows matched to records with a pending change get their values left to
  // demand: the change is applied against them and cancelled to them.
  void readPendingOld(std::vector<TFDRow>& Rows, std::vector<TFDRecordId>& Matches);
  // Rows, as read, become the records (matched ones keep their ids); an
  // empty row is skipped.
  void overlayRows(std::vector<TFDRow> Rows, const std::vector<TFDRecordId>& Matches);

  // records
  TFDRecordStore FStore;
  TFDChangeLog FChangeLog;
  bool FCursorOpen = false;
  std::uint32_t FGeneration = 0;  // bumped by every open
  int FColumnCount = 0;           // values per row
  std::vector<TField*> FCalcFields;  // calculated and lookup fields, slot order
  std::unique_ptr<TFDDeferredValues> FDeferred;  // nullptr: every value read ahead
  bool FByRanges = false;                        // the store holds only the ranges loaded
  std::vector<int> FRangeColumns;                // the columns of the ranges loaded
  std::set<std::vector<Int64>> FLoadedRanges;
  std::unordered_set<QByteArray, TFDBytesHash> FLoadedKeys;  // of the records loaded
  std::unordered_set<TFDRecordId> FWritten;  // records loaded or added whose changes were applied since
  std::unique_ptr<TFDBuffer> FScratch;  // the record a filter is testing
  TFDBuffer* FFilterBuffer = nullptr;

  // view and cursor
  TFDView FView;
  bool FViewDirty = true;
  int FCursor = -1;                // -1: before the first; view size: after the last
  TFDRecordId FCursorId = NoRecordId;  // the record at FCursor, kept to find it again

  // order
  String FIndexFieldNames;
  bool FIndexesActive = true;

  // range
  std::unique_ptr<TMasterDataLink> FMasterLink;
  String FDetailFields;
  std::vector<TField*> FDetailFieldList;  // matched to the master fields
  bool FRangeBinary = false;             // the order leads with the detail fields
  TRangeKind FRangeKind = TRangeKind::None;
  std::vector<Variant> FRangeValues;

  // options
  bool FCachedUpdates = false;
  std::unique_ptr<TFDUpdateOptions> FUpdateOptions;
  std::unique_ptr<TFDFetchOptions> FFetchOptions;
};
