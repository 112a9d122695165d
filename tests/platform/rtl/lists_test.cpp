/*
 * Checks the pointer list and its object-owning variants for bounds errors, ordering, stable
 * sorting, notifications and ownership. Plain-list tests store addresses of four dummy integers
 * and compare the list's contents with an expected vector. Notification tests route a Notify
 * override into a log that lives outside the list, so it can still be read after the list is gone.
 * Ownership tests use items that bump a shared counter when destroyed, so the counter must outlive
 * both the items and the list.
 */
#include "platform/rtl/lists.h"

#include "tests/support/testing.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Tags for plain pointers: the list never dereferences what it holds.
int A, B, C, D;

// Defaulted equality lets a whole log be compared with an expected vector in one assertion.
struct TNotice {
  Pointer Ptr;
  TListNotification Action;
  bool operator==(const TNotice&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison. A null or
// unknown pointer prints as "?".
void PrintTo(const TNotice& N, std::ostream* Os) {
  const char* Name = N.Ptr == &A ? "A" : N.Ptr == &B ? "B" : N.Ptr == &C ? "C" : N.Ptr == &D ? "D" : "?";
  *Os << "{" << Name << ","
      << int(N.Action) << "}";
}

class TRecordingList : public TList {
public:
  explicit TRecordingList(std::vector<TNotice>& ALog) : FLog(ALog) {}

protected:
  void Notify(Pointer Ptr, TListNotification Action) override { FLog.push_back({Ptr, Action}); }

private:
  std::vector<TNotice>& FLog;
};

std::vector<Pointer> itemsOf(const TList& L) {
  std::vector<Pointer> Result;
  for (Integer I = 0; I < L.Count(); ++I) Result.push_back(L.Items(I));
  return Result;
}

TEST(ListTest, BadIndexesRaiseWithTheIndex) {
  TList L;
  L.Add(&A);
  L.Add(&B);
  // The list holds two items, so indexes 0 and 1 are valid, while Insert also accepts 2. The
  // lambdas share L by reference, which means each call must fail without altering it or later
  // rows would start from a different list.
  struct Case {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  } Cases[] = {
      {"insert past count", [&] { L.Insert(3, &C); }, "List index out of bounds (3)"},
      {"insert negative", [&] { L.Insert(-1, &C); }, "List index out of bounds (-1)"},
      {"delete at count", [&] { L.Delete(2); }, "List index out of bounds (2)"},
      {"items negative", [&] { L.Items(-1); }, "List index out of bounds (-1)"},
      {"set items at count", [&] { L.SetItems(2, &C); }, "List index out of bounds (2)"},
      {"exchange second", [&] { L.Exchange(0, 5); }, "List index out of bounds (5)"},
      {"move to count", [&] { L.Move(0, 2); }, "List index out of bounds (2)"},
      {"move from count", [&] { L.Move(2, 0); }, "List index out of bounds (2)"},
      {"negative count", [&] { L.SetCount(-1); }, "List count out of bounds (-1)"},
      {"count too big", [&] { L.SetCount(MaxListSize + 1); },
       "List count out of bounds (134217728)"},
      {"capacity below count", [&] { L.SetCapacity(1); }, "List capacity out of bounds (1)"},
  };
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    EXPECT_RAISES(T.Call(), EListError, T.Message);
  }
  // Rejected calls must leave no partial edit behind.
  EXPECT_EQ(itemsOf(L), (std::vector<Pointer>{&A, &B}));

  L.Insert(2, &C);  // Count itself is a valid insert position
  EXPECT_EQ(L.Last(), &C);

  TList Empty;
  EXPECT_RAISES(Empty.First(), EListError, "List index out of bounds (0)");
  // Last looks up Count - 1, which is -1 on an empty list, and the message shows that index.
  EXPECT_RAISES(Empty.Last(), EListError, "List index out of bounds (-1)");
}

TEST(ListTest, EditingKeepsOrder) {
  TList L;
  for (Pointer P : {&A, &B, &C, &D}) L.Add(P);
  // The target index counts after the item is taken out: without A the list is B C D, and index 2
  // there lies between C and D.
  L.Move(0, 2);
  EXPECT_EQ(itemsOf(L), (std::vector<Pointer>{&B, &C, &A, &D}));
  L.Move(3, 0);
  EXPECT_EQ(itemsOf(L), (std::vector<Pointer>{&D, &B, &C, &A}));
  L.Exchange(0, 3);
  EXPECT_EQ(itemsOf(L), (std::vector<Pointer>{&A, &B, &C, &D}));
  EXPECT_EQ(L.Remove(&C), 2);
  EXPECT_EQ(L.Remove(&C), -1);
  // Removing C closed the gap, so D went from index 3 to 2.
  EXPECT_EQ(L.IndexOf(&D), 2);

  L.SetCount(5);
  EXPECT_EQ(itemsOf(L), (std::vector<Pointer>{&A, &B, &D, nullptr, nullptr}));
  // A null in the middle makes Pack close an inner gap as well as trim the two at the end: A,
  // null, B, D, null, null becomes A, B, D.
  L.Insert(1, nullptr);
  L.Pack();
  EXPECT_EQ(itemsOf(L), (std::vector<Pointer>{&A, &B, &D}));
  L.SetCount(1);
  EXPECT_EQ(itemsOf(L), (std::vector<Pointer>{&A}));

  L.SetCapacity(100);
  // Growth may reserve more than was asked for, hence the lower bound only.
  EXPECT_GE(L.Capacity(), 100);
  L.SetCapacity(1);
  EXPECT_EQ(L.Capacity(), 1);
  EXPECT_EQ(L.First(), &A);
}

TEST(ListTest, SortIsStable) {
  // Keys in the first char; the second tells equal keys apart.
  const char* Items[] = {"b1", "a1", "b2", "a2", "c1", "a3"};
  TList L;
  for (const char* S : Items) L.Add(const_cast<char*>(S));
  // Only the first characters are compared, so a1, a2 and a3 tie and have to come out in the order
  // they were added.
  L.Sort([](Pointer X, Pointer Y) { return Integer(*static_cast<char*>(X) - *static_cast<char*>(Y)); });
  std::vector<std::string> Sorted;
  for (Pointer P : itemsOf(L)) Sorted.emplace_back(static_cast<char*>(P));
  EXPECT_EQ(Sorted, (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "c1"}));
}

TEST(ListTest, NotifySeesEveryPointerJoiningAndLeaving) {
  std::vector<TNotice> Log;
  auto* L = new TRecordingList(Log);
  L->Add(&A);
  L->Add(&B);
  L->Insert(0, nullptr);  // nil entries are not notified
  L->Add(&C);
  EXPECT_EQ(Log, (std::vector<TNotice>{{&A, lnAdded}, {&B, lnAdded}, {&C, lnAdded}}));

  Log.clear();
  // Reordering and dropping a null neither add nor remove a real pointer, so the log stays empty.
  // The list goes from null, A, B, C to A, C, B, which the indexes below rely on.
  L->Exchange(1, 2);
  L->Move(1, 3);
  L->Sort([](Pointer, Pointer) { return 0; });
  L->Pack();
  EXPECT_TRUE(Log.empty());

  EXPECT_EQ(L->Extract(&C), &C);
  EXPECT_EQ(L->Extract(&C), nullptr);
  L->SetItems(0, &D);  // replaces A
  L->SetItems(0, &D);  // the same pointer again: no change
  L->Delete(1);        // B
  L->Add(&B);
  EXPECT_EQ(Log, (std::vector<TNotice>{{&C, lnExtracted},
                                       {&A, lnDeleted},
                                       {&D, lnAdded},
                                       {&B, lnDeleted},
                                       {&B, lnAdded}}));

  // Free still reaches the derived Notify: the list empties last first.
  Log.clear();
  // A base destructor can't dispatch to a derived override, so these notices have to be sent while
  // the TRecordingList part is still alive.
  L->Free();
  EXPECT_EQ(Log, (std::vector<TNotice>{{&B, lnDeleted}, {&D, lnDeleted}}));
}

// Counts its own destruction; may take itself out of a list as it dies.
class TCountedItem : public TObject {
public:
  TCountedItem(int& AFreed, TObjectList* AHome = nullptr) : FFreed(AFreed), FHome(AHome) {}
  ~TCountedItem() override {
    ++FFreed;
    // The list must have let go of this item before its destructor runs; otherwise Remove would
    // find it again and delete it twice.
    if (FHome) FHome->Remove(this);
  }

private:
  int& FFreed;
  TObjectList* FHome;
};

TEST(ObjectListTest, OwningListFreesEverythingButExtracted) {
  int Freed = 0;
  auto* L = new TObjectList;
  EXPECT_TRUE(L->OwnsObjects());
  TCountedItem* Items[6];
  for (TCountedItem*& T : Items) L->Add(T = new TCountedItem(Freed));

  L->Delete(0);
  EXPECT_EQ(Freed, 1);
  L->Remove(Items[1]);
  EXPECT_EQ(Freed, 2);
  // Extract passes ownership to the test without freeing. SetItems then gives the object back and
  // frees the one it displaces, leaving items 2, 4 and 5.
  TObject* Kept = L->Extract(Items[2]);
  EXPECT_EQ(Freed, 2);
  L->SetItems(0, Kept);  // replaces Items[3]
  EXPECT_EQ(Freed, 3);
  L->SetCount(2);  // drops Items[5]
  EXPECT_EQ(Freed, 4);
  L->Clear();
  EXPECT_EQ(Freed, 6);

  L->Add(new TCountedItem(Freed));
  delete L;  // the destructor frees as Free would
  EXPECT_EQ(Freed, 7);
}

TEST(ObjectListTest, NotOwningListFreesNothing) {
  int Freed = 0;
  // These live on the stack, so a delete by the list would be undefined behaviour as well as a
  // wrong count.
  TCountedItem X(Freed), Y(Freed);
  {
    TObjectList L(false);
    L.Add(&X);
    L.Add(&Y);
    L.Delete(0);
    L.SetItems(0, &X);
  }
  // Checked before X and Y leave scope, since their own destructors raise the counter too.
  EXPECT_EQ(Freed, 0);
}

TEST(ObjectListTest, OwnedObjectMayRemoveItselfWhileFreed) {
  int Freed = 0;
  TObjectList L;
  for (int I = 0; I < 3; ++I) L.Add(new TCountedItem(Freed, &L));
  L.Delete(1);
  // The dying item also calls Remove on the list, yet just one entry may disappear.
  EXPECT_EQ(L.Count(), 2);
  L.Clear();
  EXPECT_EQ(Freed, 3);
  EXPECT_EQ(L.Count(), 0);
}

TEST(ObjectListTest, TypedViewAnswersItsItemType) {
  int Freed = 0;
  TObjectListOf<TCountedItem> L;
  auto* X = new TCountedItem(Freed);
  L.Add(X);
  TCountedItem* First = L.First();
  EXPECT_EQ(First, X);
  EXPECT_EQ(L.Items(0), X);
  // Taken out first, so the list no longer holds X when the test deletes it.
  EXPECT_EQ(L.Extract(X), X);
  delete X;
}

}  // namespace
