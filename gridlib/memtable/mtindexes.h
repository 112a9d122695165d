// Indexes over a records list: each a sorted array of (key, record position)
// items kept in step with every records-list notification.
//
// Invariant of an active index with fields: one item per record of the list
// (a record marked for deletion loses its item), items sorted by key in the
// order of CompareVariantsEh (Null equal to Null and first; arrays element
// by element; keys held as TIndexKeyEh), each RecIndex equal to its
// record's position.  Items with equal
// keys keep no order among themselves; maintenance of a changed, deleted or
// marked record takes that record's own item (equal key and RecIndex).  The
// items of records appended since the last read may wait aside; every read
// merges them first, so readers always see the invariant.
//
// Ownership: the records list owns its collection, the collection its
// indexes, an index its items.  An index made apart is its maker's.
#pragma once

#include "gridlib/memtable/blockpool.h"
#include "gridlib/memtable/indexkey.h"
#include "gridlib/memtable/recordslist.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/variant.h"

#include <memory>
#include <vector>

class TMemoryRecordEh;
class TRecordsListEh;

// A unique or primary index met a key it already holds.
class EUniqueKeyViolationEh : public EDatabaseError {
public:
  EUniqueKeyViolationEh(const String& Msg, const String& AFieldNames, const Variant& AValue)
      : EDatabaseError(Msg), FieldNames(AFieldNames), Value(AValue) {}
  String ClassName() const override { return QStringLiteral("EUniqueKeyViolationEh"); }

  String FieldNames;
  Variant Value;
};

struct TIndexItemEh {
  TIndexKeyEh Key;   // of a field value, or of the array of them
  Integer RecIndex;  // the record's position in the records list
};
using TIndexItemsEh = std::vector<TIndexItemEh, TLargeArrayAllocatorEh<TIndexItemEh>>;

class TMTIndexEh : public TCollectionItem {
  RTL_CLASS(TMTIndexEh, TCollectionItem)
public:
  explicit TMTIndexEh(TCollection* Collection);
  // An index outside any collection over ARecordsList (not owned).
  static TMTIndexEh* CreateApart(TRecordsListEh* ARecordsList);
  ~TMTIndexEh() override;

  void ClearIndex();
  void RebuildIndex();
  // Raises the violation for the first duplicate non-Null key.
  void CheckUnique();
  // Binary search: true with the position of an item whose key equals Value,
  // else false with the position it would take.  "TMTIndexEh.
  // FindKeyValueIndex: values is not comparable." for keys that cannot be
  // ordered against Value.
  bool FindKeyValueIndex(const Variant& Value, Integer& Index) const;
  // As FindKeyValueIndex, answering the found item's record position.
  bool FindRecordIndexByKey(const Variant& Value, Integer& Index) const;
  // Every item (or record) whose key equals Value.
  void FillMatchedKeyList(const Variant& Value, std::vector<const TIndexItemEh*>& List) const;
  void FillMatchedRecsList(const Variant& Value, std::vector<TMemoryRecordEh*>& List) const;
  void QuickSort(Integer L, Integer R);
  void DataEvent(TMemoryRecordEh* Rec, Integer Index, TRecordsListNotification Action);
  // The items are in key order, each record once, at its position.
  bool CheckConsistency() const;
  // While bulk appending, a unique or primary index takes the keys of
  // appended records unchecked and unsorted, as any index takes them,
  // instead of searching its items for each; they are sorted once, when the
  // index is next read, and checked once by FirstAppendViolation.
  void BeginBulkAppend();
  void EndBulkAppend();
  // The first record, in list order, whose key an earlier record holds: the
  // one an append checked record by record would have refused.  -1 for none
  // (always for an index that allows equal keys).
  Integer FirstAppendViolation() const;
  [[noreturn]] void RaiseViolationOf(Integer RecIndex) const;

  // properties
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  const String& Fields() const { return FFields; }
  void SetFields(const String& Value);
  bool Primary() const { return FPrimary; }
  void SetPrimary(bool Value);
  bool Unique() const { return FUnique; }
  void SetUnique(bool Value);
  const TIndexItemEh& Item(Integer Index) const { return items()[Index]; }
  Variant KeyValue(Integer Index) const { return items()[Index].Key.ToVariant(); }
  Integer Count() const { return Integer(items().size()); }
  TRecordsListEh* RecordsList() const;

  // introduced virtuals
  virtual void RecordMoved(TMemoryRecordEh* Item, Integer OldIndex, Integer NewIndex);
  virtual void InsertItem(Integer Index, const Variant& Key, TIndexItemEh Item);

private:
  bool maintained() const { return FActive && !FFields.isEmpty(); }
  bool checksUnique() const { return FUnique || FPrimary; }
  // Whether each append is checked against the keys held, which are then
  // kept sorted, pending ones included.
  bool checksEachAppend() const { return checksUnique() && !FBulkAppend; }
  TIndexKeyEh recordKey(TMemoryRecordEh* Rec, TDataValueVersionEh Version) const;
  [[noreturn]] void raiseViolation(const TIndexKeyEh& Key) const;
  // Whether Key would be a new last key: above every item's, the pending
  // ones' included (a unique index then holds no equal key).
  bool aboveAllKeys(const TIndexKeyEh& Key) const;
  // The position of the item of the record at RecIndex with Key; -1 when
  // the index holds none.
  Integer ownItemIndex(const TIndexKeyEh& Key, Integer RecIndex) const;
  void shiftRecIndexes(Integer From, Integer Delta);
  const TIndexItemsEh& items() const {
    if (!FPending.empty() || !FRuns.empty()) mergePending();
    return FRecList;
  }
  void mergePending() const;
  void deferAppend(TIndexKeyEh Key, Integer RecIndex);
  // Whether an item, pending ones included, holds a key equal to Key.
  bool holdsKey(const TIndexKeyEh& Key) const;
  // The unique index's full buffer becomes the newest run.
  void pushRun();
  void foldLastRun() const;

  bool FActive = false;
  String FFields;
  // FFields resolved on the first key after a rebuild: a key is read by
  // position, since looking names up costs more than the search itself.
  mutable TIntArrayEh FFieldIndexes;
  TIndexKeyEh FOldValue;
  bool FPrimary = false;
  // Items by value: a lookup's binary search then reads one contiguous
  // array instead of chasing a pointer per probe, and an append costs no
  // allocation of its own.
  mutable TIndexItemsEh FRecList;
  // Items of records appended to the end of the list, not yet in FRecList:
  // a fetch of many records out of key order would otherwise shift the
  // array once per record.  Merged before the index is next read, so both
  // are mutable.  A unique index keeps them sorted, to search them, and few:
  // a full buffer moves to FRuns.
  mutable TIndexItemsEh FPending;
  // A unique index's earlier pending items: sorted runs, each at most an
  // eighth of the one before it (FRecList before the first).  A new run
  // folds into the one before it once past that share, so every item moves
  // a few times in all instead of once per merge, and a duplicate is looked
  // for in a few runs.
  mutable std::vector<TIndexItemsEh> FRuns;
  TRecordsListEh* FRecordsList = nullptr;
  bool FUnique = false;
  bool FBulkAppend = false;
};

class TMTIndexesEh : public TCollection {
  RTL_CLASS(TMTIndexesEh, TCollection)
public:
  explicit TMTIndexesEh(TRecordsListEh* ARecList);

  TMTIndexEh* Add() { return static_cast<TMTIndexEh*>(TCollection::Add()); }
  TMTIndexEh* GetItem(Integer Index) const { return static_cast<TMTIndexEh*>(Items(Index)); }
  // Compared without case; nullptr when none.
  TMTIndexEh* GetIndexForFields(const String& Fields) const;
  void DataEvent(TMemoryRecordEh* Rec, Integer Index, TRecordsListNotification Action);
  // Rebuilds every index.
  void UpdateIndexes();
  // Bulk appending on every index (TMTIndexEh::BeginBulkAppend).
  void BeginBulkAppend();
  void EndBulkAppend();
  // Raises the violation an append checked record by record would have met
  // first: at the earliest record, in the first index meeting it there.
  void CheckBulkAppended() const;
  TRecordsListEh* RecList() const { return FRecList; }

  // introduced virtuals
  virtual void RecordMoved(TMemoryRecordEh* Item, Integer OldIndex, Integer NewIndex);

private:
  TRecordsListEh* FRecList;
};
