// A memory table for the suites of the library base: TRowListDataSet with the
// memory-table interface, aggregating straight from its rows (never moving
// the cursor) and telling its event receivers about every post.
#pragma once

#include "gridlib/base/memtableintf.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"

#include <algorithm>
#include <vector>

namespace basetest {

// Stands in for a memory table by combining real row storage with mostly fixed answers. Code under
// test can ask for aggregates, enter instant read or register for events, and a test then inspects
// Calls, Receivers and InstantReadDepth. Tree, filter and record-moving requests are answered as
// not available.
class TFakeMemTable : public TRowListDataSet, public IMemTableEh {
public:
  explicit TFakeMemTable(TComponent* AOwner = nullptr) : TRowListDataSet(AOwner) {}

  // Text of the logged calls in the order they came. Fetching, aggregating and entering or leaving
  // instant read are logged; the other methods leave no trace.
  std::vector<String> Calls;
  // Plain pointers in order of registration, not owned, so a receiver has to unregister before it
  // is destroyed.
  std::vector<TObject*> Receivers;
  // Back at 0 when every enter had its leave. A leave without an enter takes it below zero.
  int InstantReadDepth = 0;

  // Reports that nothing was fetched, as all rows are already in the list.
  Integer FetchRecords(Integer Count) override {
    Calls.push_back(QString("FetchRecords(%1)").arg(Count));
    return 0;
  }
  // RecNo counts from 1 and instant-read rows from 0, so record 3 is row 2. It follows the cursor;
  // InstantReadEnter doesn't change it.
  Integer GetInstantReadCurRow() override { return RecNo() - 1; }
  Integer MemTableUnnamedInteger() override { return 0; }
  // a flat table: no tree nodes
  bool TreeNodeExpanded() override { return false; }
  bool TreeNodeHasVisibleChildren() override { return false; }
  Integer TreeNodeLevel() override { return -1; }
  Integer PrevRowTreeNodeLevel() override { return -1; }
  Integer NextRowTreeNodeLevel() override { return -1; }
  TMemoryRecordEh* Rec() override { return nullptr; }
  Integer InstantReadIndexOfBookmark(const TBookmark&) override { return -1; }
  Integer InstantReadRowCount() override { return RowCount(); }
  Integer InstantReadViewRow() override { return RecNo() - 1; }
  bool MemTableUnnamedBoolean() override { return true; }
  bool IsTreeView() override { return false; }
  TMemTableFilterItemEh* AddExtraFilter(const String&, const TFilterRecordEvent&) override { return nullptr; }
  bool UpdateExtraFilter(TMemTableFilterItemEh*, const String&, const TFilterRecordEvent&) override { return false; }
  bool RemoveExtraFilter(TMemTableFilterItemEh*) override { return false; }
  bool HasNextVisibleSibling(Integer) override { return false; }
  bool HasPriorVisibleSibling(Integer) override { return false; }
  bool MemTableGotoRec(TMemoryRecordEh*) override { return false; }
  Integer SetRowTreeNodeExpanded(Integer, bool) override { return -1; }
  IPtr<IMemTableDataFieldValueListEh> GetFieldValueList(const String&) override { return nullptr; }
  bool MoveRecords(TBMListEh*, Integer, Integer, bool) override { return false; }
  String GetLikeWildcardForOneCharacter() override { return QStringLiteral("_"); }
  String GetLikeWildcardForSeveralCharacters() override { return QStringLiteral("%"); }
  // The two bookmarks are ignored, so the result covers all rows whatever the range. For the
  // values 10, Null and 20 the count is 2, the sum 30, the average 15, the minimum 10 and the
  // maximum 20.
  void GetAggregatedValuesForRange(const TBookmark&, const TBookmark&, const String& FieldName,
                                   TAggrResultArr& ResultArr, TAggrFunctionsEh AggrFuncs) override {
    Calls.push_back("GetAggregatedValuesForRange(" + FieldName + ")");
    ResultArr = {Null(), Variant(0), Null(), Null(), Null()};
    // Without a field name the column is -1, and the loop then counts every row and reads no
    // value.
    const int Column = FieldName.isEmpty() ? -1 : FieldDefs()->IndexOf(FieldName);
    Variant Sum = Null();
    int Count = 0;
    for (int I = 0; I < RowCount(); ++I) {
      if (Column < 0) {
        ++Count;
        continue;
      }
      const Variant& V = Row(I)[size_t(Column)];
      // A Null adds nothing and isn't counted, so the average is taken over the rows that have a
      // value.
      if (VarIsNull(V)) continue;
      ++Count;
      // The first value seeds the sum, so a column of Nulls ends as Null and not as 0.
      Sum = VarIsNull(Sum) ? V : Sum + V;
      if (VarIsNull(ResultArr[agfMin]) || V < ResultArr[agfMin]) ResultArr[agfMin] = V;
      if (VarIsNull(ResultArr[agfMax]) || V > ResultArr[agfMax]) ResultArr[agfMax] = V;
    }
    if (AggrFuncs.Contains(agfCountEh)) ResultArr[agfCountEh] = Count;
    if (AggrFuncs.Contains(agfSumEh)) ResultArr[agfSumEh] = Sum;
    // Guards the division: with no counted row the average stays Null.
    if (AggrFuncs.Contains(agfAvg) && Count > 0) ResultArr[agfAvg] = Sum / Variant(Count);
    // Minimum and maximum are gathered in the result array itself whether asked for or not, so
    // those not requested are cleared at the end.
    if (!AggrFuncs.Contains(agfMin)) ResultArr[agfMin] = Null();
    if (!AggrFuncs.Contains(agfMax)) ResultArr[agfMax] = Null();
  }
  bool BookmarkInVisibleView(const TBookmark& Bookmark) override { return BookmarkValid(Bookmark); }
  // Records the row and the depth but leaves the cursor where it is.
  void InstantReadEnter(Integer RowNum) override {
    Calls.push_back(QString("InstantReadEnter(%1)").arg(RowNum));
    ++InstantReadDepth;
  }
  void InstantReadLeave() override {
    Calls.push_back("InstantReadLeave");
    --InstantReadDepth;
  }
  // Every value is read in instant read, so the calls show each row.
  bool ReadStoredValue(Integer, TField*, Variant&) override { return false; }
  // Returns false without invoking the callback, which tells the caller that no stored values were
  // delivered.
  bool ReadStoredValues(TField*, Integer, Integer, const std::function<void(Integer, const Variant*)>&) override {
    return false;
  }
  bool ReadStoredIntegers(TField*, Integer, Integer, Integer*, bool*) override { return false; }
  // A second registration of the same object is dropped, so it gets one event per post.
  void RegisterEventReceiver(TObject* Receiver) override {
    if (std::find(Receivers.begin(), Receivers.end(), Receiver) == Receivers.end()) Receivers.push_back(Receiver);
  }
  void UnregisterEventReceiver(TObject* Receiver) override { std::erase(Receivers, Receiver); }
  void MTDisableControls() override { DisableControls(); }
  void MTEnableControls(bool) override { EnableControls(); }
  void StopFilter() override {}

protected:
  // The base class finishes first, so receivers see the posted row. The loop runs over a copy
  // because a receiver may register or unregister while it is being told, which would invalidate
  // iterators of the original. Objects without the receiver interface are skipped.
  void DoAfterPost() override {
    TRowListDataSet::DoAfterPost();
    for (TObject* Receiver : std::vector<TObject*>(Receivers))
      if (auto* R = dynamic_cast<IMTEventReceiverEh*>(Receiver)) R->MTViewDataEvent(RecNo(), mtRowInsertedEh, -1);
  }
};

}  // namespace basetest
