/*
 * Checks that a view keeps its rows in step with the records list under it while records are
 * added, changed, moved, marked and deleted. Changes are made mostly on the list, and the view has
 * to pass them through its status filter, its record filter and its sort order. It then reports
 * them by row number to the attached log. Hidden records leave the rows but stay in the view's
 * sorted list, whose numbering is checked separately. The random test replays the view's events
 * into a copy and compares it with a simple model after each step.
 */
#include "gridlib/memtable/recordsview.h"

#include "gridlib/memtable/memorytreelist.h"
#include "tests/gridlib/memtable/memtabletesting.h"

#include <algorithm>
#include <random>

namespace {

// What a view tells a notificator attached to it, one line per call.
class ViewLog : public TRecordsListNotificatorEh {
public:
  ViewLog() : TRecordsListNotificatorEh(nullptr) {}
  void DataEvent(TMemoryRecordEh*, Integer Index, TRecordsListNotification Action) override {
    // List-wide events are left out, so the log holds just the events about single rows.
    if (Action == rlnListChangingEh || Action == rlnListChangedEh) return;
    Lines.push_back(QStringLiteral("%1 %2").arg(actionName(Action)).arg(Index));
  }
  // A move has two row numbers and so comes through its own call, not through DataEvent.
  void RecordMoved(TMemoryRecordEh*, Integer OldIndex, Integer NewIndex) override {
    Lines.push_back(QStringLiteral("moved %1->%2").arg(OldIndex).arg(NewIndex));
  }
  static String actionName(TRecordsListNotification Action) {
    switch (Action) {
      case rlnRecAddedEh: return QStringLiteral("added");
      case rlnRecChangedEh: return QStringLiteral("changed");
      case rlnRecDeletedEh: return QStringLiteral("deleted");
      case rlnRecMarkedForDelEh: return QStringLiteral("marked");
      default: return QStringLiteral("other");
    }
  }
  std::vector<String> Lines;
};

class RecordsView : public ::testing::Test, public TMemTableFixture {
protected:
  RecordsView() : View(new TRecordsViewEh(nullptr)), Log(new ViewLog) {
    AddField(QStringLiteral("ID"), ftInteger);
    AddField(QStringLiteral("Year"), ftInteger);
    // The view takes its compare from outside. This one orders records by the list parsed from the
    // sort order, and it is set before any data arrives.
    View->OnCompareRecords = TCompareRecords(&CompareRecordsByOrderList);
    View->SetMemTableData(Data);
    Log->SetDataObject(View);
  }
  ~RecordsView() override {
    // The log is attached to the view, so it goes first.
    Log->Free();
    View->Free();
  }
  void appendRows(std::initializer_list<std::pair<int, Variant>> Rows) {
    for (const auto& [Id, Year] : Rows) Append({Id, Year});
    // Forgets the events of the setup, so a test sees what its own changes cause.
    Log->Lines.clear();
  }
  std::vector<int> rowIds() {
    std::vector<int> Result;
    for (Integer I = 0; I < View->Count(); I++) Result.push_back(View->GetRec(I)->GetDataValue(0, dvvValueEh).AsInteger());
    return Result;
  }
  // RecNo is a position in the records list, not a row of the view. Sorting the view does not
  // change it.
  void setYear(Integer RecNo, const Variant& Year) {
    TMemoryRecordEh* Rec = List()->Rec(RecNo);
    Rec->Edit();
    Rec->SetDataValue(1, dvvValueEh, Year);
    Rec->Post();
  }
  // The view's invariant: every record once in the sorted list, numbered.
  void expectSortedListConsistent() {
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(View->SortedListItemCount(), List()->Count());
    for (Integer I = 0; I < View->SortedListItemCount(); I++)
      EXPECT_EQ(View->SortedListItem(I)->InSortedListIndex(), I);
  }

  TRecordsViewEh* View;
  ViewLog* Log;
};

TEST_F(RecordsView, RowsFollowRecordsListOrderWithoutSortOrder) {
  appendRows({{1, 2001}, {2, 2002}, {3, 2003}});
  TMemoryRecordEh* Rec = List()->NewRecord();
  Rec->SetDataValue(0, dvvValueEh, 0);
  List()->InsertRecord(0, Rec);
  EXPECT_EQ(rowIds(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Log->Lines, (std::vector<String>{QStringLiteral("added 0")}));
  EXPECT_EQ(View->IndexOfRec(Rec), 0);
  expectSortedListConsistent();
}

TEST_F(RecordsView, ResortedChangeReportsTheMoveBeforeTheChange) {
  appendRows({{1, 2001}, {2, 2002}, {3, 2003}});
  View->SetSortOrder(QStringLiteral("Year"));
  Log->Lines.clear();
  // Year 2010 is now the largest, so the record goes from row 0 to row 2. The change that follows
  // names the new row, which a listener can use only after it has seen the move.
  setYear(0, 2010);
  EXPECT_EQ(rowIds(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(Log->Lines, (std::vector<String>{QStringLiteral("moved 0->2"), QStringLiteral("changed 2")}));
  Log->Lines.clear();
  // Position 0 still means record 1, since the sort reordered the view and not the list.
  setYear(0, 2011);  // stays last: no move
  EXPECT_EQ(Log->Lines, (std::vector<String>{QStringLiteral("changed 2")}));
}

TEST_F(RecordsView, SortOrderWithUnknownFieldKeepsTheOrder) {
  appendRows({{1, 2003}, {2, 2001}});
  View->SetSortOrder(QStringLiteral("Year DESC"));
  // The error must come before the old order is given up: both the text and the rows stay as they
  // were.
  EXPECT_RAISES(View->SetSortOrder(QStringLiteral("Missing")), Exception, " Field - \"Missing\" not found.");
  EXPECT_EQ(View->SortOrder(), QStringLiteral("Year DESC"));
  EXPECT_EQ(rowIds(), (std::vector<int>{1, 2}));
}

TEST_F(RecordsView, ChangeThatFailsTheFilterDeletesTheRowAndBack) {
  appendRows({{1, 2001}, {2, 1990}, {3, 2003}});
  View->OnFilterRecord = [](TMemoryRecordEh* Rec, TMemRecViewEh*) {
    return Rec->GetDataValue(1, dvvValueEh).AsInteger() >= 2000;
  };
  View->RefreshFilteredRecsList(/*NotifyListChanged=*/true);
  EXPECT_EQ(rowIds(), (std::vector<int>{1, 3}));
  Log->Lines.clear();
  // Record 3 fails the filter and its row 1 is deleted; with 2005 it comes back as row 1. Record 2
  // then passes with 2000 and, lying between the two in the list, is also added at row 1.
  setYear(2, 1995);
  EXPECT_EQ(rowIds(), (std::vector<int>{1}));
  setYear(2, 2005);
  setYear(1, 2000);
  EXPECT_EQ(rowIds(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Log->Lines, (std::vector<String>{QStringLiteral("deleted 1"), QStringLiteral("added 1"),
                                             QStringLiteral("added 1")}));
}

TEST_F(RecordsView, StatusFilterDecidesOnMarkedRecords) {
  appendRows({{1, 2001}, {2, 2002}});
  List()->SetCachedUpdates(true);
  List()->DeleteRecord(0);
  EXPECT_EQ(rowIds(), (std::vector<int>{2}));
  // The list merely marks the record, but the view hides such records by default and so reports
  // its row as deleted.
  EXPECT_EQ(Log->Lines, (std::vector<String>{QStringLiteral("deleted 0")}));

  View->SetStatusFilter({usUnmodified, usModified, usInserted, usDeleted});
  EXPECT_EQ(rowIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(View->GetRec(0)->UpdateStatus(), usDeleted);

  int FilterCalls = 0;
  // Lets every record through and counts the calls, so the empty view below must be the work of
  // the status filter.
  View->OnFilterRecord = [&FilterCalls](TMemoryRecordEh*, TMemRecViewEh*) { return ++FilterCalls > 0; };
  View->SetStatusFilter({});
  EXPECT_EQ(View->Count(), 0);
  // The status is checked first: a record it rejects never reaches the filter handler.
  EXPECT_EQ(FilterCalls, 0);
  expectSortedListConsistent();
}

TEST_F(RecordsView, AbortedFilterLeavesNoRows) {
  appendRows({{1, 2001}, {2, 2002}, {3, 2003}});
  int Calls = 0;
  View->OnFilterRecord = [this, &Calls](TMemoryRecordEh*, TMemRecViewEh*) {
    // Aborts while the second of three records is being filtered. The third is not asked about,
    // and the first, already accepted, gets no row either.
    if (++Calls == 2) View->SetFilterAborted(true);
    return true;
  };
  View->RefreshFilteredRecsList(/*NotifyListChanged=*/true);
  EXPECT_EQ(View->Count(), 0);
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(View->IndexOfRec(List()->Rec(0)), -1);
}

TEST_F(RecordsView, RecordMovedUpPastHiddenRowsKeepsItsRow) {
  appendRows({{1, 2001}, {2, 1990}, {3, 1990}, {4, 2004}});
  View->OnFilterRecord = [](TMemoryRecordEh* Rec, TMemRecViewEh*) {
    return Rec->GetDataValue(1, dvvValueEh).AsInteger() >= 2000;
  };
  View->RefreshFilteredRecsList(/*NotifyListChanged=*/false);
  // The list is now 1, 4, 2, 3. The record moved two places, yet its row is still 1 because the
  // records it passed have no rows.
  List()->Move(3, 1);  // 4 passes the hidden 2 and 3 only
  EXPECT_EQ(rowIds(), (std::vector<int>{1, 4}));
  List()->Move(1, 0);  // now 4 passes 1
  EXPECT_EQ(rowIds(), (std::vector<int>{4, 1}));
  // From 4, 1, 2, 3 back to 1, 2, 3, 4: three places in the list, but one row in the view.
  List()->Move(0, 3);
  EXPECT_EQ(rowIds(), (std::vector<int>{1, 4}));
}

TEST_F(RecordsView, CalcAggrFieldFunc) {
  struct Case {
    const char* Name;
    std::vector<Variant> Years;
    const char* Func;
    Variant Expected;
  };
  // AVG divides by all rows, nulls included: 30 over three rows is 10, not 15. MIN and MAX skip
  // nulls, so a leading null does not win as the smallest. Without rows SUM and COUNT give 0 and
  // the others null.
  const Case Cases[] = {
      {"avg counts null rows", {10, Null(), 20}, "AVG", 10.0},
      {"count skips null", {10, Null(), 20}, "COUNT", 2},
      {"min", {10, Null(), 20}, "MIN", 10},
      {"max", {10, Null(), 20}, "MAX", 20},
      {"min after null", {Null(), 5, 3}, "MIN", 3},
      {"sum", {10, Null(), 20}, "SUM", 30},
      {"sum of none", {}, "SUM", 0},
      {"count of none", {}, "COUNT", 0},
      {"min of none", {}, "MIN", Null()},
      {"max of none", {}, "MAX", Null()},
      {"avg of none is null, not 0/0", {}, "AVG", Null()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    List()->Clear();
    for (const Variant& Y : C.Years) Append({1, Y});
    const Variant R = View->CalcAggrFieldFunc(QStringLiteral("Year"), QString::fromLatin1(C.Func));
    EXPECT_EQ(VarIsNull(R), VarIsNull(C.Expected));
    // For a null result the check above is enough, so the values are compared only when one is
    // expected.
    if (!VarIsNull(C.Expected)) {
      EXPECT_EQ(R, C.Expected);
    }
  }
  // The last case left the list empty, so counting rows with "*" gives 0 here and 1 after the
  // append.
  EXPECT_EQ(View->CalcAggrFieldFunc(QStringLiteral("*"), QStringLiteral("COUNT")), Variant(0));
  Append({1, 1});
  EXPECT_EQ(View->CalcAggrFieldFunc(QStringLiteral("*"), QStringLiteral("COUNT")), Variant(1));
  EXPECT_RAISES(View->CalcAggrFieldFunc(QStringLiteral("Nope"), QStringLiteral("SUM")), Exception,
                "Invalid field name: Nope");
  EXPECT_RAISES(View->CalcAggrFieldFunc(QStringLiteral("Year"), QStringLiteral("MEDIAN")), Exception,
                "Unsupported aggrigate function: MEDIAN");
}

TEST_F(RecordsView, CachedUpdatesLockNests) {
  List()->SetCachedUpdates(true);
  // Locking through the view switches the cached mode of the list off. The locks are counted, and
  // only the last unlock switches it back on.
  View->LockCachedUpdates();
  View->LockCachedUpdates();
  EXPECT_FALSE(List()->CachedUpdates());
  View->UnlockCachedUpdates();
  EXPECT_FALSE(List()->CachedUpdates());
  View->UnlockCachedUpdates();
  EXPECT_TRUE(List()->CachedUpdates());
}

TEST_F(RecordsView, InsertThroughTheViewGoesBeforeTheRow) {
  appendRows({{1, 2003}, {2, 2001}, {3, 2002}});
  View->SetSortOrder(QStringLiteral("Year"));
  TMemoryRecordEh* Rec = View->NewRecord();
  Rec->SetDataValue(0, dvvValueEh, 9);
  Rec->SetDataValue(1, dvvValueEh, 2001);
  // The rows are 2, 3, 1 by year. The new record goes before record 3 in the list and ties with
  // record 2 on 2001, so it follows record 2, which comes earlier in the list.
  View->InsertRecord(1, Rec);  // row 1 shows record 3, at list position 2
  EXPECT_EQ(Rec->Index(), 2);
  EXPECT_EQ(rowIds(), (std::vector<int>{2, 9, 3, 1}));
}

// Random changes against a model: the rows must be the records that pass
// the filter, stably sorted by Year DESC then ID, and the notifications must
// let a listener replay them.
TEST_F(RecordsView, RandomChangesKeepRowsEqualToTheModel) {
  View->SetSortOrder(QStringLiteral("Year DESC; ID"));
  View->OnFilterRecord = [](TMemoryRecordEh* Rec, TMemRecViewEh*) {
    // Years are 0 to 9, so 0, 3, 6 and 9 are hidden and changes often carry a record across the
    // filter.
    return Rec->GetDataValue(1, dvvValueEh).AsInteger() % 3 != 0;
  };
  std::vector<int> Replayed;  // the listener's copy of the rows
  View->OnViewDataEvent = [&](TMemoryRecordEh* Rec, Integer Row, TRecordsListNotification Action) {
    // An event may come without a record, and -1 then stands in for its id.
    const int Id = Rec ? Rec->GetDataValue(0, dvvValueEh).AsInteger() : -1;
    if (Action == rlnRecAddedEh) Replayed.insert(Replayed.begin() + Row, Id);
    if (Action == rlnRecDeletedEh) Replayed.erase(Replayed.begin() + Row);
    if (Action == rlnRecChangedEh) {
      EXPECT_EQ(Replayed[size_t(Row)], Id);
    }
    // A list-wide event says nothing about single rows, so the copy is read anew from the view.
    if (Action == rlnListChangedEh) Replayed = rowIds();
  };
  View->OnViewRecordMovedEvent = [&](TMemoryRecordEh*, Integer OldRow, Integer NewRow) {
    const int Id = Replayed[size_t(OldRow)];
    // NewRow counts the rows without the moved one, so it is taken out before it is put back: for
    // 0 to 2, 1, 2, 3 becomes 2, 3 and then 2, 3, 1.
    Replayed.erase(Replayed.begin() + OldRow);
    Replayed.insert(Replayed.begin() + NewRow, Id);
  };
  // The fixed seed gives the same sequence on each run, so a reported step can be reproduced.
  std::mt19937 Random(7);
  int NextId = 1;
  for (int Step = 0; Step < 400; Step++) {
    const int Op = int(Random() % 4);
    const Integer N = List()->Count();
    // Small lists always grow, which also keeps N above zero for the remainders taken in the other
    // branches.
    if (Op == 0 || N < 3) {
      TMemoryRecordEh* Rec = List()->NewRecord();
      Rec->SetDataValue(0, dvvValueEh, NextId++);
      Rec->SetDataValue(1, dvvValueEh, int(Random() % 10));
      // N + 1 choices, because a record may also go behind the last one.
      List()->InsertRecord(Integer(Random() % (N + 1)), Rec);
    } else if (Op == 1) {
      List()->DeleteRecord(Integer(Random() % N));
    } else {
      setYear(Integer(Random() % N), int(Random() % 10));
    }
    std::vector<std::pair<int, int>> Model;  // (year, id)
    // The model is built anew from the list at each step, so an error can't carry over from one
    // step to the next.
    for (Integer I = 0; I < List()->Count(); I++) {
      const int Year = Value(I, 1).AsInteger();
      if (Year % 3 != 0) Model.push_back({Year, Value(I, 0).AsInteger()});
    }
    std::stable_sort(Model.begin(), Model.end(), [](const auto& A, const auto& B) {
      return A.first != B.first ? A.first > B.first : A.second < B.second;
    });
    std::vector<int> Expected;
    for (const auto& M : Model) Expected.push_back(M.second);
    ASSERT_EQ(rowIds(), Expected) << "step " << Step;
    ASSERT_EQ(Replayed, Expected) << "step " << Step;
    expectSortedListConsistent();
  }
  View->OnViewDataEvent = nullptr;  // the handlers capture locals of this test
  View->OnViewRecordMovedEvent = nullptr;
}

TEST_F(RecordsView, DetachingAndFreeingTheContainerEmptiesTheView) {
  appendRows({{1, 2001}, {2, 2002}});
  // Detaching must empty the sorted list as well as the rows, since both refer to records of the
  // container. Attaching it again builds them anew from the records still there.
  View->SetMemTableData(nullptr);
  EXPECT_EQ(View->Count(), 0);
  EXPECT_EQ(View->SortedListItemCount(), 0);
  View->SetMemTableData(Data);
  EXPECT_EQ(View->Count(), 2);
}

}  // namespace
