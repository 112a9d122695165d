/*
 * Follows record ids through a store that keeps two sequences: the natural one, set by where
 * records are appended or inserted, and the sorted one, derived from the current order. Changing,
 * hiding, showing or removing a record must leave both in step, which CheckConsistency confirms
 * after such changes. Ties in the sort keys fall back to natural order, so each expected sequence
 * has exactly one right answer.
 */
#include "platform/fd/fdstore.h"

#include "tests/support/testing.h"

#include <cstring>
#include <limits>
#include <optional>

namespace {

TFDRow groupRow(const char* Name, Int64 Group) {
  TFDRowBuilder Builder;
  Builder.Add(Name ? TFDValueRef::Text(Name, std::strlen(Name)) : TFDValueRef());
  Builder.Add(TFDValueRef::Integer(Group));
  return Builder.Finish();
}

std::vector<TFDRecordId> sorted(TFDRecordStore& Store) { return Store.Sorted(); }

}  // namespace

TEST(FDRecordStore, OrdersAreStableAndRecordsMoveWhenTheyChange) {
  TFDRecordStore Store;
  const TFDRecordId B = Store.Append(groupRow("b", 1));
  const TFDRecordId A = Store.Append(groupRow("a", 2));
  const TFDRecordId B2 = Store.Append(groupRow("b", 1));
  const TFDRecordId N = Store.Append(groupRow(nullptr, 3));
  EXPECT_EQ(sorted(Store), (std::vector{B, A, B2, N})) << "no key columns: natural order";

  // A key is a column, a descending flag and a case-folding flag. Here the names b, a, b, Null
  // sort to Null, a, b, b.
  Store.SetOrder(TFDRowOrder({{0, false, false}}));
  EXPECT_EQ(sorted(Store), (std::vector{N, A, B, B2})) << "Null first, ties in natural order";
  Store.SetOrder(TFDRowOrder({{0, true, false}}));
  EXPECT_EQ(sorted(Store), (std::vector{B, B2, A, N})) << "descending: Null last";

  Store.SetRow(A, groupRow("c", 2));
  EXPECT_EQ(sorted(Store), (std::vector{A, B, B2, N}));
  const TFDRecordId New = Store.Append(groupRow("b", 9));
  EXPECT_EQ(sorted(Store), (std::vector{A, B, B2, New, N})) << "a new record follows equal keys";
  Store.Hide(B);
  EXPECT_EQ(sorted(Store), (std::vector{A, B2, New, N}));
  // B returns ahead of B2, its old place among the equal names, not behind them as a newly
  // appended record would.
  Store.Show(B);
  Store.Remove(New);
  EXPECT_FALSE(Store.Exists(New));
  EXPECT_EQ(sorted(Store), (std::vector{A, B, B2, N}));
  EXPECT_TRUE(Store.CheckConsistency());
}

// Integer keys sort apart from other values; the results must be the
// general comparison's, Nulls lowest and ties in natural order.
TEST(FDRecordStore, IntegerOrdersKeepNullsAndTies) {
  TFDRecordStore Store;
  auto add = [&Store](std::optional<Int64> Group) {
    TFDRowBuilder Builder;
    Builder.Add(TFDValueRef::Text("x", 1));
    Builder.Add(Group ? TFDValueRef::Integer(*Group) : TFDValueRef());
    return Store.Append(Builder.Finish());
  };
  // The largest value catches a comparison done by subtraction: Big - (-5) does not fit in 64
  // bits.
  const Int64 Big = std::numeric_limits<Int64>::max();
  const TFDRecordId A = add(3), N1 = add(std::nullopt), B = add(-5), C = add(3), N2 = add(std::nullopt), D = add(Big);
  Store.SetOrder(TFDRowOrder({{1, false, false}}));
  EXPECT_EQ(sorted(Store), (std::vector{N1, N2, B, A, C, D}));
  EXPECT_TRUE(Store.CheckConsistency());
  Store.SetOrder(TFDRowOrder({{1, true, false}}));
  // Not the ascending result read backwards, which would be D, C, A, B, N2, N1: the keys are
  // reversed, but ties and Nulls among themselves keep natural order.
  EXPECT_EQ(sorted(Store), (std::vector{D, A, C, B, N1, N2}));
  EXPECT_TRUE(Store.CheckConsistency());
  // A real among the integers takes the general comparison.
  TFDRowBuilder Builder;
  Builder.Add(TFDValueRef::Text("x", 1));
  Builder.Add(TFDValueRef::Float(2.5));
  // 2.5 lies between -5 and 3, so C stays after A and before B, now by its key and no longer by
  // the tie.
  Store.ReplaceRow(C, Builder.Finish());
  EXPECT_EQ(sorted(Store), (std::vector{D, A, C, B, N1, N2}));
  EXPECT_TRUE(Store.CheckConsistency());
}

TEST(FDRecordStore, InsertsTakeTheirNaturalPlace) {
  TFDRecordStore Store;
  const TFDRecordId One = Store.Append(groupRow("1", 0));
  const TFDRecordId Two = Store.Append(groupRow("2", 0));
  const TFDRecordId Before = Store.Insert(Two, groupRow("1.5", 0));
  const TFDRecordId First = Store.Insert(NoRecordId, groupRow("0", 0), /*FirstPlace=*/true);
  EXPECT_EQ(Store.Natural(), (std::vector{First, One, Before, Two}));
  EXPECT_EQ(sorted(Store), Store.Natural());
  // The ids given become the whole natural order, so First and Before are dropped along with their
  // rows.
  Store.Rebuild({Two, One});
  EXPECT_FALSE(Store.Exists(Before));
  EXPECT_EQ(sorted(Store), (std::vector{Two, One}));
  EXPECT_TRUE(Store.CheckConsistency());
}

TEST(FDRecordStore, CaseInsensitiveOrderFoldsUnicode) {
  TFDRecordStore Store;
  const TFDRecordId Upper = Store.Append(groupRow("\xD0\x91", 0));  // Б
  const TFDRecordId Lower = Store.Append(groupRow("\xD0\xB0", 0));  // а
  const TFDRecordId Latin = Store.Append(groupRow("Z", 0));
  Store.SetOrder(TFDRowOrder({{0, false, false}}));
  EXPECT_EQ(sorted(Store), (std::vector{Latin, Upper, Lower}));
  Store.SetOrder(TFDRowOrder({{0, false, true}}));
  // By bytes, D0 91 comes before D0 B0. Folded, the pair compares as the first two letters of the
  // alphabet in the other order; folding ASCII alone would leave them as they were.
  EXPECT_EQ(sorted(Store), (std::vector{Latin, Lower, Upper}));
  EXPECT_TRUE(Store.CheckConsistency());
}

TEST(FDRecordStore, EqualRangeFindsTheSliceOfTheLeadingKeys) {
  TFDRecordStore Store;
  for (const Int64 Group : {3, 1, 2, 1, 3, 3}) Store.Append(groupRow("x", Group));
  for (const bool Descending : {false, true}) {
    SCOPED_TRACE(Descending ? "descending" : "ascending");
    Store.SetOrder(TFDRowOrder({{1, Descending, false}, {0, false, false}}));
    struct Case {
      Int64 Group;
      int Size;
    } Cases[] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}, {4, 0}};
    for (const Case& C : Cases) {
      const TFDValueRef Key[] = {TFDValueRef::Integer(C.Group)};
      // The range is half open and the key may cover fewer columns than the order. Ascending, the
      // groups lie as 1 1 2 3 3 3, so 1 gives [0, 2) and 3 gives [3, 6); for 0 and 4 both ends
      // coincide.
      const auto [Lo, Hi] = Store.EqualRange(Key);
      EXPECT_EQ(Hi - Lo, C.Size) << C.Group;
      for (int I = Lo; I < Hi; ++I) EXPECT_EQ(Store.Row(Store.Sorted()[I]).Value(1).Int, C.Group);
    }
    // A real key equal to the integers.
    const TFDValueRef Real[] = {TFDValueRef::Float(3.0)};
    const auto [Lo, Hi] = Store.EqualRange(Real);
    EXPECT_EQ(Hi - Lo, 3);
  }
}

// Rows loaded in batches, with the sorted sequence read between them (as
// ranges read on demand do), end in the order one sort of every row gives:
// ties across batches in natural order, case folded, hidden and changed
// records kept out of or moved in the merge.
TEST(FDRecordStore, BatchesMergedIntoTheOrderEqualOneWholeSort) {
  const char* const Names[] = {"b", "A", "a", nullptr, "c", "B", "a", "C", nullptr, "b"};
  for (const bool Descending : {false, true}) {
    TFDRecordStore Batched, Whole;
    const TFDRowOrder Order({{0, Descending, true}, {1, false, false}});
    Batched.SetOrder(Order);
    std::vector<TFDRecordId> Ids;
    for (int I = 0; I < 30; ++I) {
      // Since 7 and 10 share no factor, ten steps visit all ten names, and over 30 rows each entry
      // meets each group once. "A", "a" and "a" fold together, so every group has real ties.
      Ids.push_back(Batched.Append(groupRow(Names[(I * 7) % 10], I % 3)));
      Whole.Append(groupRow(Names[(I * 7) % 10], I % 3));
      if (I % 4 == 3) {
        EXPECT_TRUE(Batched.CheckConsistency()) << "after row " << I;
      }
    }
    // The last check ran after row 27, so rows 28 and 29 have not been read in sorted order yet,
    // while row 5 has.
    Batched.SetRow(Ids[28], groupRow("a", 0));  // still waiting to be merged
    Batched.Hide(Ids[5]);
    const TFDRecordId Late = Batched.Append(groupRow("b", 1));
    // Ids from Batched are used on Whole, which works only because both stores got the same
    // appends in the same sequence and number them alike.
    Whole.SetRow(Ids[28], groupRow("a", 0));
    Whole.Hide(Ids[5]);
    Whole.Append(groupRow("b", 1));
    // Set last, so that this store sorts its rows in one go.
    Whole.SetOrder(Order);
    EXPECT_EQ(sorted(Batched), sorted(Whole)) << (Descending ? "descending" : "ascending");
    EXPECT_TRUE(Batched.CheckConsistency());
    EXPECT_TRUE(Batched.Exists(Late));
  }
}
