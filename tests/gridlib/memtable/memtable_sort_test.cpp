/*
 * Checks how a memory table parses sort texts, orders its rows, reads stored values, totals
 * ranges, handles cached changes and moves records. Most tests append a few rows, run one
 * operation and compare the rows in view order, often written as text such as "a1 b2". Broader
 * ones compare with an independent result: a stable sort of the values read back, or each row read
 * alone. SortByFields sorts the records once, while SetSortOrder gives the view an order that it
 * keeps through later changes. Bookmarks link the parts, since they must follow their records
 * through each reordering.
 */
#include "gridlib/base/bookmarklist.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/testing/rowlistdataset.h"
#include "gridlib/memtable/memorytreelist.h"
#include "gridlib/memtable/memtabletreelist.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/rtl/strutils.h"
#include "tests/gridlib/memtable/memtableviewtesting.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <memory>
#include <random>

namespace {

// ---------------------------------------------------------------------------
// sort texts

class MTOrderByList : public ::testing::Test {
protected:
  // Uses a plain row-list data set, so the parser is tested without a memory table: it needs just
  // the field names, the types and the filter options.
  MTOrderByList() : DataSet(new TRowListDataSet(nullptr)), List(DataSet) {
    DataSet->FieldDefs()->Add(QStringLiteral("Name"), ftString, 20);
    DataSet->FieldDefs()->Add(QStringLiteral("Id"), ftInteger, 0);
    DataSet->Open();
  }
  // The data set was created without an owner, so the fixture has to free it.
  ~MTOrderByList() override { DataSet->Free(); }

  // "Name-" for a descending key, "Id" for an ascending one.
  String keys() const {
    QStringList Result;
    for (Integer I = 0; I < List.Count(); I++) {
      TOrderByItemEh* Item = List.Items(I);
      // The name is looked up through the parsed field index, so a key written as "name" or "[Id]"
      // reads back in the field's own spelling.
      Result << DataSet->Fields()->Fields(Item->FieldIndex)->FieldName() + (Item->Desc ? "-" : "");
    }
    return Result.join(u' ');
  }

  // Declared before List, whose constructor takes this pointer: members are initialised in the
  // order of their declaration.
  TRowListDataSet* DataSet;
  TMTOrderByList List;
};

// Covers the grammar: field names and direction words in any case, names in brackets, commas as
// well as semicolons, and one trailing separator. A second separator in a row is taken for a field
// name and refused. After DESC a further ASC changes nothing.
TEST_F(MTOrderByList, SortTexts) {
  struct Case {
    const char* Text;
    const char* Keys;   // the parsed keys, when the text parses
    const char* Error;  // the message, when it does not
  } Cases[] = {
      {"Name DESC; Id", "Name- Id", nullptr},
      {"Name DESC ASC", "Name-", nullptr},
      {"", "", nullptr},
      {"Name;", "Name", nullptr},
      {"[Id] desc, name", "Id- Name", nullptr},
      {"Name;;Id", nullptr, " Field - \";\" not found."},
      {"Name XYZ", nullptr, " Invalid token - \"XYZ\""},
      {"Title", nullptr, " Field - \"Title\" not found."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // Each case starts from the single key Id, so a successful parse is seen to replace the old
    // keys (an empty text leaves none), and a failing one to keep them.
    List.ParseOrderByStr(QStringLiteral("Id"));
    if (C.Error) {
      EXPECT_RAISES(List.ParseOrderByStr(QString::fromLatin1(C.Text)), Exception, QString::fromLatin1(C.Error));
      EXPECT_EQ(keys(), QStringLiteral("Id"));  // a failing text keeps the keys
    } else {
      List.ParseOrderByStr(QString::fromLatin1(C.Text));
      EXPECT_EQ(keys(), QString::fromLatin1(C.Keys));
    }
  }
}

TEST_F(MTOrderByList, ItemsTakeTypeAndCaseFromTheDataSet) {
  DataSet->SetFilterOptions(TFilterOptions{foCaseInsensitive});
  List.ParseOrderByStr(QStringLiteral("Id;Name"));
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.Items(0)->DataType, ftInteger);
  EXPECT_EQ(List.Items(1)->DataType, ftString);
  EXPECT_TRUE(List.Items(1)->CaseIns);
  // Parsing against a data set that is no memory table leaves this index at -1.
  EXPECT_EQ(List.Items(1)->MTFieldIndex, -1);

  // CaseIns is taken from the filter options when a text is parsed, so the text is parsed again to
  // see the changed option.
  DataSet->SetFilterOptions(TFilterOptions());
  List.ParseOrderByStr(QStringLiteral("Name"));
  EXPECT_FALSE(List.Items(0)->CaseIns);
}

// ---------------------------------------------------------------------------
// sorting

class MemTableSort : public ::testing::Test, public TMemTableViewFixture {
protected:
  MemTableSort() : TMemTableViewFixture({{"Name", ftString, 10}, {"Id", ftInteger}}) {}

  // "b1 a2 ..." in view order; "-" for a Null name.
  String rows() {
    QStringList Result;
    // Walks the table's own cursor, so the table is left on its last row, whatever row a test had
    // chosen before.
    for (Table->First(); !Table->Eof(); Table->Next()) {
      const Variant Name = Table->Fields()->Fields(0)->Value();
      Result << (VarIsNull(Name) ? QStringLiteral("-") : Name.AsString()) + Table->Fields()->Fields(1)->AsString();
    }
    return Result.join(u' ');
  }
};

// The rows start as b2 a1 b1 a2. Sorting by Name alone keeps rows of equal names in that order,
// which is why "Name;" gives a1 a2 b2 b1 and not b1 b2 at the end. An empty or refused text leaves
// the rows as they stood.
TEST_F(MemTableSort, SortTexts) {
  struct Case {
    const char* Text;
    const char* Rows;   // after the sort
    const char* Error;  // or the message
  } Cases[] = {
      {"Name DESC; Id", "b1 b2 a1 a2", nullptr},
      {"Name DESC ASC", "b2 b1 a1 a2", nullptr},
      {"", "b2 a1 b1 a2", nullptr},
      {"Name;", "a1 a2 b2 b1", nullptr},
      {"Name;;Id", "b2 a1 b1 a2", " Field - \";\" not found."},
      {"Name XYZ", "b2 a1 b1 a2", " Invalid token - \"XYZ\""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // A sort changes the order of the records themselves, so each case needs the start rows
    // afresh.
    Table->EmptyTable();
    for (auto [Name, Id] : {std::pair{"b", 2}, {"a", 1}, {"b", 1}, {"a", 2}}) AppendRow({Name, Id});
    if (C.Error)
      EXPECT_RAISES(Table->SortByFields(QString::fromLatin1(C.Text)), Exception, QString::fromLatin1(C.Error));
    else
      Table->SortByFields(QString::fromLatin1(C.Text));
    EXPECT_EQ(rows(), QString::fromLatin1(C.Rows));
  }
}

TEST_F(MemTableSort, EqualKeysKeepTheirOrderAndNullsComeFirstAscending) {
  for (auto [Name, Id] : {std::pair{Variant("b"), 1}, {Null(), 2}, {Variant("a"), 3}, {Variant("b"), 4},
                          {Null(), 5}, {Variant("a"), 6}})
    AppendRow({Name, Id});
  Table->SortByFields(QStringLiteral("Name"));
  EXPECT_EQ(rows(), QStringLiteral("-2 -5 a3 a6 b1 b4"));
  // Descending reverses the order of the keys but not that of equal ones: b1 still precedes b4,
  // and the two Nulls move to the end as -2 -5.
  Table->SortByFields(QStringLiteral("Name DESC"));
  EXPECT_EQ(rows(), QStringLiteral("b1 b4 a3 a6 -2 -5"));
}

TEST_F(MemTableSort, ABookmarkGoesToItsRecordAfterASort) {
  for (auto [Name, Id] : {std::pair{"c", 1}, {"a", 2}, {"b", 3}}) AppendRow({Name, Id});
  Table->First();
  const TBookmark First = Table->Bookmark();  // c1
  Table->Last();
  const TBookmark Last = Table->Bookmark();  // b3
  Table->SortByFields(QStringLiteral("Name"));
  // After the sort the rows are a2 b3 c1. The bookmark taken on row 1 must lead to c1 on row 3 and
  // not back to row 1.
  Table->SetBookmark(First);
  EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
  EXPECT_EQ(Table->CompareBookmarks(First, Last), 1);  // c now sorts after b
}

TEST(MemTableSortCase, CaseFoldsTextKeysOnlyForTheNarrowTextTypes) {
  for (TFieldType Type : {ftString, ftWideMemo}) {
    SCOPED_TRACE(FieldTypeName(Type).toStdString());
    std::vector<std::vector<Variant>> Orders;
    // Two tables get the same two texts in opposite orders. The order of adding can show in the
    // sorted result just when the sort takes the keys for equal.
    for (const char* FirstText : {"abc", "ABC"}) {
      TMemTableViewFixture T({{"Text", Type, 10}, {"Id", ftInteger}});
      T.Table->SetFilterOptions(TFilterOptions{foCaseInsensitive});
      const String First = QString::fromLatin1(FirstText);
      T.AppendRow({First, 1});
      T.AppendRow({First == "abc" ? QStringLiteral("ABC") : QStringLiteral("abc"), 2});
      T.Table->SortByFields(QStringLiteral("Text"));
      Orders.push_back(T.Column("Text"));
    }
    if (Type == ftString)  // equal keys: each keeps the order it was added in
      EXPECT_NE(Orders[0], Orders[1]);
    else  // compared with case: one order whatever was added first
      EXPECT_EQ(Orders[0], Orders[1]);
  }
}

// Numbers, texts and Nulls in one variant field: texts and numbers cannot be
// ordered against each other, so the comparison is no strict weak order.
TEST(MemTableSortVariant, MixedVariantKeysSortRepeatablyAndKeepEveryRecord) {
  std::vector<Variant> Values;
  // The fixed seed gives the same mix of values in each test run.
  std::mt19937 Random(7);
  for (int I = 0; I < 300; ++I) {
    switch (Random() % 3) {
      case 0: Values.push_back(Variant(Integer(Random() % 50))); break;
      case 1: Values.push_back(Variant(QStringLiteral("t%1").arg(Random() % 50))); break;
      default: Values.push_back(Null()); break;
    }
  }
  std::vector<std::vector<int>> Results;
  for (int Run = 0; Run < 2; ++Run) {
    TMemTableViewFixture T({{"Id", ftInteger}, {"Value", ftVariant}});
    for (int I = 0; I < int(Values.size()); ++I) T.AppendRow({I, Values[size_t(I)]});
    T.Table->SortByFields(QStringLiteral("Value"));
    // The second sort starts from the result of the first, so both directions go through the
    // inconsistent comparison, and any difference the first left between the runs is carried on.
    T.Table->SortByFields(QStringLiteral("Value DESC"));
    Results.push_back(T.Ids());
  }
  EXPECT_EQ(Results[0], Results[1]);
  // The Ids were given out as 0 to 299, so once sorted they must equal their own positions: a
  // record lost or doubled by the sort would break the sequence.
  std::vector<int> Sorted = Results[0];
  std::sort(Sorted.begin(), Sorted.end());
  for (int I = 0; I < int(Sorted.size()); ++I) ASSERT_EQ(Sorted[size_t(I)], I);
}

// Random rows against a plain reference ordering: a stable sort of the rows
// as they stood, comparing the values read back one pair at a time.
class MemTableSortCrossCheck : public ::testing::Test {
protected:
  struct TKey {
    int Column;  // into Row::Values: 0 Text (narrow), 1 Wide (wide memo), 2 Num, 3 Real
    bool Desc;
  };
  // A copy of one row, its values in the column order that TKey::Column counts. It owns them, so
  // later sorting of the table does not touch the copy.
  struct TRow {
    int Id;
    std::vector<Variant> Values;
  };

  // Fills 400 rows with few distinct values, so that equal keys are frequent and stability
  // matters: sixteen texts, Num from -3 to 3, Real from 0 to 1 in quarters, and about one value in
  // six Null. The texts mix case variants with accented and Cyrillic letters, so the sort has to
  // follow the text comparison and not the character codes.
  static void fill(TMemTableViewFixture& T, unsigned Seed) {
    const char* Texts[] = {"abc", "ABC", "Abd",    "ёж",  "Ёж",   "еж", "Жук", "жук",
                           "apple", "Яблоко", "zebra", "Ярь", "café", "Émile", "CAFÉ", ""};
    std::mt19937 Random(Seed);
    const auto maybeNull = [&Random](Variant V) { return Random() % 6 == 0 ? Null() : V; };
    for (int Id = 0; Id < 400; ++Id) {
      const String Text = QString::fromUtf8(Texts[Random() % std::size(Texts)]);
      const String Wide = QString::fromUtf8(Texts[Random() % std::size(Texts)]);
      // A braced list is evaluated from left to right, so the draws from Random come in a fixed
      // order and a seed stands for the same rows each time.
      T.AppendRow({Id, maybeNull(Text), maybeNull(Wide), maybeNull(Integer(Random() % 7) - 3),
                   maybeNull(double(Random() % 5) / 4)});
    }
  }

  // Reads the rows through the fields in the current view order. That order matters: it decides
  // between equal keys in expected().
  static std::vector<TRow> rows(TMemTableViewFixture& T) {
    std::vector<TRow> Result;
    for (T.Table->First(); !T.Table->Eof(); T.Table->Next())
      Result.push_back({T.Field("Id")->AsInteger(),
                        {T.Field("Text")->Value(), T.Field("Wide")->Value(), T.Field("Num")->Value(),
                         T.Field("Real")->Value()}});
    return Result;
  }

  // No value first; the narrow text without case when CaseIns, the wide memo
  // always with it; numbers by value.
  static int compareValues(const Variant& V1, const Variant& V2, int Column, bool CaseIns) {
    // With two Nulls this is 0 - 0 = 0; with a Null V1 and a value in V2 it is 0 - 1 = -1, so the
    // Null comes first.
    if (VarIsNull(V1) || VarIsNull(V2)) return int(!VarIsNull(V1)) - int(!VarIsNull(V2));
    if (Column == 0 && CaseIns) return AnsiCompareText(V1.AsString(), V2.AsString());
    if (Column <= 1) return AnsiCompareStr(V1.AsString(), V2.AsString());
    return V1.AsDouble() < V2.AsDouble() ? -1 : (V2.AsDouble() < V1.AsDouble() ? 1 : 0);
  }

  // Rows is taken by value and sorted in place. The first key that differs decides; when none
  // does, the comparison answers false and the stable sort keeps the two rows in their given
  // order.
  static std::vector<int> expected(std::vector<TRow> Rows, const std::vector<TKey>& Keys, bool CaseIns) {
    std::stable_sort(Rows.begin(), Rows.end(), [&](const TRow& A, const TRow& B) {
      for (const TKey& K : Keys) {
        const int C = compareValues(A.Values[size_t(K.Column)], B.Values[size_t(K.Column)], K.Column, CaseIns);
        // Descending turns the sign of the whole result, Nulls included, so they come last under
        // such a key.
        if (C != 0) return K.Desc ? C > 0 : C < 0;
      }
      return false;
    });
    std::vector<int> Ids;
    for (const TRow& R : Rows) Ids.push_back(R.Id);
    return Ids;
  }
};

TEST_F(MemTableSortCrossCheck, SortsAgreeWithTheReferenceOrdering) {
  struct Case {
    const char* Text;
    std::vector<TKey> Keys;
  } Cases[] = {
      {"Text", {{0, false}}},
      {"Text DESC, Num", {{0, true}, {2, false}}},
      {"Wide, Real DESC", {{1, false}, {3, true}}},
      {"Num DESC, Text, Real", {{2, true}, {0, false}, {3, false}}},
      {"Real, Wide DESC, Text DESC", {{3, false}, {1, true}, {0, true}}},
  };
  // Three ways to the same order: sorting the records once, giving the view an order, and turning
  // case folding on after the view already has its order. In the last one the view must sort again
  // without a new call of SetSortOrder.
  enum TWay { ByFields, BySortOrder, CaseTurnedOnAfterSortOrder };
  for (const Case& C : Cases) {
    for (bool CaseIns : {false, true}) {
      for (TWay Way : {ByFields, BySortOrder, CaseTurnedOnAfterSortOrder}) {
        // The third way turns case folding on, so it has no case-sensitive variant.
        if (Way == CaseTurnedOnAfterSortOrder && !CaseIns) continue;
        SCOPED_TRACE(testing::Message() << C.Text << (CaseIns ? ", case-insensitive" : "") << ", way " << Way);
        TMemTableViewFixture T({{"Id", ftInteger}, {"Text", ftString, 10}, {"Wide", ftWideMemo},
                                {"Num", ftInteger}, {"Real", ftFloat}});
        // Each pair of way and case option gets its own rows: the seeds are 0 and 1, 10 and 11,
        // and 21.
        fill(T, unsigned(Way) * 10 + unsigned(CaseIns));
        // For SortByFields the filter options are the one source of case folding; the two view
        // ways also set the view's own flag.
        if (CaseIns) T.Table->SetFilterOptions(TFilterOptions{foCaseInsensitive});
        // Has to be computed before the sort, because the reference needs the rows in their
        // unsorted order to settle ties.
        const std::vector<int> Expected = expected(rows(T), C.Keys, CaseIns);
        const String Text = QString::fromLatin1(C.Text);
        switch (Way) {
          case ByFields: T.Table->SortByFields(Text); break;
          case BySortOrder:
            T.Table->RecordsView()->SetSortOrderCaseInsensitive(CaseIns);
            T.Table->SetSortOrder(Text);
            break;
          case CaseTurnedOnAfterSortOrder:
            T.Table->SetSortOrder(Text);
            T.Table->RecordsView()->SetSortOrderCaseInsensitive(true);
            break;
        }
        EXPECT_EQ(T.Ids(), Expected);
      }
    }
  }
}

TEST_F(MemTableSort, SortOrderOrdersTheViewAndLeavesTheStoredOrder) {
  for (auto [Name, Id] : {std::pair{"b", 1}, {"a", 2}, {"c", 3}}) AppendRow({Name, Id});
  Table->SetSortOrder(QStringLiteral("Name DESC"));
  EXPECT_EQ(rows(), QStringLiteral("c3 b1 a2"));
  // An empty text removes the order, and the view shows the records as they were appended, so the
  // order before it affected the view alone.
  Table->SetSortOrder(QString());
  EXPECT_EQ(rows(), QStringLiteral("b1 a2 c3"));
}

// A refused text must not stick: an open table keeps its order, and a
// closed one refuses to open until the text is mended.
TEST_F(MemTableSort, ARefusedSortOrderKeepsThePreviousOne) {
  for (auto [Name, Id] : {std::pair{"b", 1}, {"a", 2}, {"c", 3}}) AppendRow({Name, Id});
  Table->SetSortOrder(QStringLiteral("Name DESC"));
  EXPECT_RAISES(Table->SetSortOrder(QStringLiteral("Title")), Exception, " Field - \"Title\" not found.");
  EXPECT_EQ(Table->SortOrder(), QStringLiteral("Name DESC"));
  EXPECT_EQ(rows(), QStringLiteral("c3 b1 a2"));
  Table->Close();
  // Reopening applies the sort order again, which shows that the refused text was not kept for
  // later either.
  Table->Open();
  EXPECT_EQ(rows(), QStringLiteral("c3 b1 a2"));

  Table->Close();
  // On a closed table the text is taken without a check; the error comes from Open, which must
  // leave the table closed.
  Table->SetSortOrder(QStringLiteral("Title"));
  EXPECT_EQ(Table->SortOrder(), QStringLiteral("Title"));
  EXPECT_RAISES(Table->Open(), Exception, " Field - \"Title\" not found.");
  EXPECT_FALSE(Table->Active());
  Table->SetSortOrder(QString());
  Table->Open();
  // The records have outlived the closing and the failed opening, in the order they were appended.
  EXPECT_EQ(rows(), QStringLiteral("b1 a2 c3"));
}

TEST_F(MemTableSort, CalculatedKeysSortThroughTheFields) {
  // A calculated key: minus the Id, so the order is the Ids reversed.
  Table->Close();
  // The fields are created by hand from the definitions, so that the calculated field can stand
  // beside them. This has to happen while the table is closed.
  Table->Fields()->Clear();
  for (Integer I = 0; I < Table->FieldDefs()->Count(); ++I) Table->FieldDefs()->Items(I)->CreateField(Table);
  auto* Calc = new TIntegerField(Table);
  Calc->SetFieldName(QStringLiteral("Minus"));
  Calc->SetFieldKind(fkCalculated);
  Calc->SetDataSet(Table);
  // The key is not stored in the record, so the sort can get it only by having the field
  // calculated for each record. Ids 1, 3 and 2 give -1, -3 and -2, and ascending that is a3 c2 b1.
  Table->OnCalcFields = TDataSetNotifyEvent([](TDataSet* DataSet) {
    DataSet->FieldByName(QStringLiteral("Minus"))->SetAsInteger(-DataSet->FieldByName(QStringLiteral("Id"))->AsInteger());
  });
  Table->Open();
  for (auto [Name, Id] : {std::pair{"b", 1}, {"a", 3}, {"c", 2}}) AppendRow({Name, Id});
  Table->SortByFields(QStringLiteral("Minus"));
  EXPECT_EQ(rows(), QStringLiteral("a3 c2 b1"));
}

// The sort asks for each key once and then compares the kept values, so three records mean three
// calls however many comparisons follow.
TEST_F(MemTableSort, ExternalKeysAreComputedOncePerRecord) {
  for (auto [Name, Id] : {std::pair{"b", 1}, {"a", 3}, {"c", 2}}) AppendRow({Name, Id});
  int Calls = 0;
  Table->SortWithExternalProc(TGetOrderVarValueProcEh([this, &Calls](Variant& Value, Integer) {
                                ++Calls;
                                // Reads the key through the table's fields, so the table must
                                // stand on the record in question during the call. The keys are 1
                                // for b1, 0 for a3 and 2 for c2, and descending they give c2 b1
                                // a3.
                                Value = Table->FieldByName(QStringLiteral("Id"))->AsInteger() % 3;
                              }),
                              {{/*Desc=*/true, ftInteger}});
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(rows(), QStringLiteral("c2 b1 a3"));
}

// ---------------------------------------------------------------------------
// instant read

TEST_F(MemTableSort, InstantReadNestsAndRefusesASort) {
  for (auto [Name, Id] : {std::pair{"b", 1}, {"a", 2}}) AppendRow({Name, Id});
  EXPECT_RAISES(Table->InstantReadLeave(), Exception, "TCustomMemTableEh not in instant read mode.");
  // Instant read rows count from 0. Each enter adds a level and each leave returns to the row of
  // the level before: row 1 is Id 2, row 0 on top of it is Id 1, and the first leave brings Id 2
  // back.
  Table->InstantReadEnter(1);
  Table->InstantReadEnter(0);
  EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
  // While a level is open a sort is refused, since it would move the rows being read. The same
  // sort succeeds once both levels are left.
  EXPECT_RAISES(Table->SortByFields(QStringLiteral("Name")), Exception,
                "Sort data in InstantReadMode is not allowed.");
  Table->InstantReadLeave();
  EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 2);
  Table->InstantReadLeave();
  EXPECT_FALSE(Table->InstantReadMode());
  // Leaving more often than entering raises, after use just as at the start.
  EXPECT_RAISES(Table->InstantReadLeave(), Exception, "TCustomMemTableEh not in instant read mode.");
  Table->SortByFields(QStringLiteral("Name"));
  EXPECT_EQ(rows(), QStringLiteral("a2 b1"));
}

TEST_F(MemTableSort, InstantReadWhileInsertingCountsTheNewRow) {
  for (int Id = 0; Id < 6; ++Id) AppendRow({QStringLiteral("n%1").arg(Id), Id});
  Table->SetRecNo(4);  // view row 3
  Table->Insert();
  Table->FieldByName(QStringLiteral("Id"))->SetAsInteger(99);
  // The row being inserted counts although it is not posted: six records and the new one make 7.
  EXPECT_EQ(Table->InstantReadRowCount(), 7);
  // The new row takes the place of the row it was inserted at, so view row 3 reads 99 from the
  // edit buffer, and the record that was there, Id 3, is read at row 4. Cancelling brings the
  // count back to 6.
  Table->InstantReadEnter(3);
  EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 99);
  EXPECT_EQ(Table->InstantReadViewRow(), 3);
  Table->InstantReadLeave();
  Table->InstantReadEnter(4);
  EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 3);
  EXPECT_EQ(Table->InstantReadViewRow(), 4);
  Table->InstantReadLeave();
  Table->Cancel();
  EXPECT_EQ(Table->InstantReadRowCount(), 6);
}

// A value read without instant read must be the very one instant read gives
// (kind included), or be refused; the numeric fields that total most are
// read directly.
TEST(MemTableStoredValues, ReadDirectlyOnlyWhatInstantReadWouldGive) {
  // The columns cover integers of three sizes, two float kinds and a text; the rows hold ordinary
  // values, Nulls throughout, and then negative and very large numbers.
  TMemTableViewFixture T({{"Count", ftInteger},
                          {"Small", ftSmallint},
                          {"Big", ftLargeint},
                          {"Rate", ftFloat},
                          {"Part", ftSingle},
                          {"Name", ftString, 10}});
  T.AppendRow({7, 3, Int64(1) << 40, 0.5, 0.25, "a"});
  T.AppendRow({Null(), Null(), Null(), Null(), Null(), Null()});
  T.AppendRow({-2, 9, Int64(-4), 1e300, 2.5, "bb"});
  // Answers false when the direct read is refused, which is not a failure by itself. A value that
  // is given must have the same kind and content as the one read through the field in instant
  // read.
  const auto agrees = [&T](Integer Row, TField* Field) {
    Variant Direct;
    if (!T.Table->ReadStoredValue(Row, Field, Direct)) return false;
    T.Table->InstantReadEnter(Row);
    const Variant Read = Field->Value();
    T.Table->InstantReadLeave();
    EXPECT_EQ(VarType(Direct), VarType(Read)) << Field->FieldName().toStdString() << " row " << Row;
    // Nulls are matched by VarIsNull, and just real values go through the comparison.
    EXPECT_TRUE(VarIsNull(Read) ? VarIsNull(Direct) : VarCompareValue(Direct, Read) == vrEqual)
        << Field->FieldName().toStdString() << " row " << Row;
    return true;
  };
  // The answers are ignored here on purpose: a field may refuse, but whatever it hands out has
  // been checked. The fields that must not refuse are tested further down.
  for (Integer Row = 0; Row < 3; ++Row)
    for (Integer I = 0; I < T.Table->Fields()->Count(); ++I) agrees(Row, T.Table->Fields()->Fields(I));
  // down the whole view each row reads as it reads alone, or is refused alike
  const auto readsAsAlone = [&T](TField* Field) {
    std::vector<Integer> Rows;
    // The callback gets a null pointer for a row that cannot be read directly, so the call as a
    // whole can succeed for the text field too, although each of its rows is refused alone.
    const bool Read = T.Table->ReadStoredValues(Field, 0, 3, [&](Integer Row, const Variant* Stored) {
      Rows.push_back(Row);
      Variant Alone;
      const bool ReadAlone = T.Table->ReadStoredValue(Row, Field, Alone);
      EXPECT_EQ(Stored != nullptr, ReadAlone) << Field->FieldName().toStdString() << " row " << Row;
      if (Stored && ReadAlone) {
        EXPECT_EQ(VarType(*Stored), VarType(Alone));
        EXPECT_TRUE(VarIsNull(Alone) ? VarIsNull(*Stored) : VarCompareValue(*Stored, Alone) == vrEqual);
      }
    });
    // A refused call must not have reported a single row; a successful one reports each row once,
    // in ascending order.
    EXPECT_EQ(Rows, Read ? std::vector<Integer>({0, 1, 2}) : std::vector<Integer>());
    return Read;
  };
  for (Integer I = 0; I < T.Table->Fields()->Count(); ++I) EXPECT_TRUE(readsAsAlone(T.Table->Fields()->Fields(I)));
  // as Integers only where every row reads as an Integer or Null alone
  const auto readsAsIntegers = [&T](TField* Field, Integer From, Integer Count) {
    Integer Values[3];
    bool Nulls[3];
    // All or nothing: one flag for the whole range, then a value and a Null mark for each row. The
    // value of a Null row is not looked at.
    if (!T.Table->ReadStoredIntegers(Field, From, Count, Values, Nulls)) return false;
    for (Integer I = 0; I < Count; ++I) {
      Variant Alone;
      EXPECT_TRUE(T.Table->ReadStoredValue(From + I, Field, Alone));
      EXPECT_EQ(Nulls[I], VarIsNull(Alone)) << "row " << From + I;
      if (!Nulls[I]) {
        EXPECT_TRUE(VarType(Alone) == varInteger && Alone.AsInteger() == Values[I]) << "row " << From + I;
      }
    }
    return true;
  };
  for (Integer I = 0; I < T.Table->Fields()->Count(); ++I) {
    TField* Field = T.Table->Fields()->Fields(I);
    // Only the Integer column qualifies. Small is refused although its values would fit, because
    // alone they do not read as Integers.
    EXPECT_EQ(readsAsIntegers(Field, 0, 3), Field->FieldName() == QStringLiteral("Count")) << I;
  }
  TField* Count = T.Table->FieldByName(QStringLiteral("Count"));
  // With three rows, 1 and 2 reach exactly to the end, and an empty range right after the last row
  // is still accepted. Running past the end, a negative start and a negative count are refused.
  for (const auto& [From, Rows, Read] : {std::tuple(1, 2, true), std::tuple(3, 0, true), std::tuple(2, 2, false),
                                         std::tuple(-1, 1, false), std::tuple(1, -1, false)}) {
    EXPECT_EQ(readsAsIntegers(Count, From, Rows), Read) << From << ", " << Rows;
    EXPECT_EQ(T.Table->ReadStoredValues(Count, From, Rows, [](Integer, const Variant*) {}), Read) << From << ", " << Rows;
  }
  for (const char* Name : {"Count", "Big", "Rate"})
    for (Integer Row = 0; Row < 3; ++Row) EXPECT_TRUE(agrees(Row, T.Table->FieldByName(QString::fromLatin1(Name))));
  Variant Value;
  // Text is never handed out directly in this test, and rows 3 and -1 lie outside the view, which
  // has rows 0 to 2.
  EXPECT_FALSE(T.Table->ReadStoredValue(0, T.Table->FieldByName(QStringLiteral("Name")), Value));
  EXPECT_FALSE(T.Table->ReadStoredValue(3, Count, Value));
  EXPECT_FALSE(T.Table->ReadStoredValue(-1, Count, Value));
  // the edited row reads its edit buffer, and an insert shifts the rows
  T.Table->First();
  T.Table->Edit();
  Count->SetAsInteger(100);
  EXPECT_FALSE(T.Table->ReadStoredValue(0, Count, Value));
  // One row under edit refuses the whole range instead of being reported with a null pointer, so a
  // caller must be ready to read through the fields.
  EXPECT_FALSE(readsAsAlone(Count));
  EXPECT_FALSE(readsAsIntegers(Count, 0, 3));
  T.Table->Cancel();
  T.Table->Insert();
  EXPECT_FALSE(T.Table->ReadStoredValue(2, Count, Value));
  EXPECT_FALSE(readsAsAlone(Count));
  EXPECT_FALSE(readsAsIntegers(Count, 0, 3));
  T.Table->Cancel();
  // a value the table's event hands over is not the stored one
  T.Table->SetOnGetFieldValue(
      TMemTableChangeFieldValueEventEh([](TCustomMemTableEh*, TField*, Variant& V) { V = Variant(1); }));
  // Row 0 stores 7 while the handler answers 1, so a direct read would give a different value than
  // the field does. All three reads refuse once a handler is set.
  EXPECT_FALSE(T.Table->ReadStoredValue(0, Count, Value));
  EXPECT_FALSE(readsAsAlone(Count));
  EXPECT_FALSE(readsAsIntegers(Count, 0, 3));
}

TEST_F(MemTableSort, AnEnterThatFailsLeavesNoInstantRead) {
  AppendRow({"a", 1});
  Table->Close();
  Table->Fields()->Clear();
  for (Integer I = 0; I < Table->FieldDefs()->Count(); ++I) Table->FieldDefs()->Items(I)->CreateField(Table);
  auto* Calc = new TIntegerField(Table);
  Calc->SetFieldName(QStringLiteral("Calc"));
  Calc->SetFieldKind(fkCalculated);
  Calc->SetDataSet(Table);
  // Switched on only around the first enter, so that opening the table can calculate its fields
  // undisturbed.
  bool Fail = false;
  Table->OnCalcFields = TDataSetNotifyEvent([&Fail](TDataSet*) {
    if (Fail) throw Exception(QStringLiteral("calc failed"));
  });
  Table->Open();
  // A record read without its view node computes its calculated fields.
  Fail = true;
  // The exception comes in the middle of entering. The level begun must be taken back, or the
  // table would stay in instant read with no matching leave to end it.
  EXPECT_RAISES(Table->InstantReadEnter(Table->RecordsView()->ViewRecord(0), -1), Exception, "calc failed");
  EXPECT_FALSE(Table->InstantReadMode());
  Fail = false;
  // The same call now succeeds and needs just one leave, so the failed attempt has left nothing
  // behind.
  Table->InstantReadEnter(Table->RecordsView()->ViewRecord(0), -1);
  EXPECT_TRUE(Table->InstantReadMode());
  Table->InstantReadLeave();
}

// ---------------------------------------------------------------------------
// cached updates

TEST_F(MemTableSort, CachedChangesMergeOrCancel) {
  AppendRow({"a", 1});
  // Switched on after a1 was added, so a1 is the state that cancelling returns to, while the edit
  // and the insert that follow are cached changes.
  Table->SetCachedUpdates(true);
  Table->Edit();
  Table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("z"));
  Table->Post();
  AppendRow({"b", 2});
  EXPECT_TRUE(Table->HasCachedChanges());
  // Undoes both kinds of change at once: the name goes back from z to a, and the inserted b2
  // disappears.
  Table->CancelUpdates();
  EXPECT_FALSE(Table->HasCachedChanges());
  EXPECT_EQ(rows(), QStringLiteral("a1"));

  AppendRow({"b", 2});
  EXPECT_EQ(Table->ApplyUpdates(-1), 0);  // no driver: merged
  EXPECT_FALSE(Table->HasCachedChanges());
  // The merge made b2 part of the base state, so there is nothing left to cancel and b2 stays.
  Table->CancelUpdates();
  EXPECT_EQ(rows(), QStringLiteral("a1 b2"));
}

// ---------------------------------------------------------------------------
// totals of a range

TEST(MemTableAggregates, RangesAndFunctions) {
  TMemTableViewFixture T({{"Id", ftInteger}, {"Amount", ftInteger}, {"Day", ftDate}});
  const TDateTime Day1 = 45000, Day2 = 45010;
  // The later day comes first, so the smallest date is not simply the first one met.
  T.AppendRow({1, 1, Day2});
  T.AppendRow({2, 2, Day1});
  T.AppendRow({3, Null(), Null()});
  T.Table->SetRecNo(2);
  const TBookmark Second = T.Table->Bookmark();
  const TBookmark None;
  struct Case {
    const char* Name;
    TBookmark From, To;
    const char* Field;
    TAggrFunctionsEh Funcs;
    // The slots stand for sum, count, average, minimum and maximum, in this order. A result that
    // is not filled is Null, except the count, which is 0.
    TAggrResultArr Expected;
  } Cases[] = {
      {"row count", None, None, "", {agfCountEh}, {Null(), 3, Null(), Null(), Null()}},
      {"row count from a bookmark", Second, None, "", {agfCountEh}, {Null(), 2, Null(), Null(), Null()}},
      {"average skips Nulls", None, None, "Amount", {agfAvg}, {3, 2, 1.5, 1, 2}},
      {"sum, count and extremes", None, Second, "Amount", {agfSumEh, agfCountEh}, {3, 2, Null(), 1, 2}},
      {"dates have extremes, no sum", None, None, "Day", {agfSumEh, agfMin, agfMax},
       {Null(), 0, Null(), VarFromDateTime(Day1), VarFromDateTime(Day2)}},
      {"an unknown field leaves the reset values", None, None, "Nope", {agfSumEh}, {Null(), 0, Null(), Null(), Null()}},
  };
  // An empty bookmark leaves its end of the range open. Without a field the rows are counted, so
  // all three count; with Amount just the values do, so the Null row drops out and the results are
  // sum 3, count 2 and average 1.5. The extremes are filled for Amount even when they are not
  // asked for.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAggrResultArr Result;
    T.Table->GetAggregatedValuesForRange(C.From, C.To, QString::fromLatin1(C.Field), Result, C.Funcs);
    for (size_t I = 0; I < Result.size(); ++I) {
      SCOPED_TRACE(I);
      // Compared separately, since a Null cannot be checked by value below.
      EXPECT_EQ(VarIsNull(Result[I]), VarIsNull(C.Expected[I]));
      if (!VarIsNull(C.Expected[I])) {
        EXPECT_EQ(VarCompareValue(Result[I], C.Expected[I]), vrEqual);
      }
    }
  }
}

// Totals are the variant arithmetic's: an Integer sum that once leaves the
// Integer range stays an Int64, as adding value by value widens it.
TEST(MemTableAggregates, TotalsHaveTheKindsTheVariantArithmeticGives) {
  TMemTableViewFixture T({{"Count", ftInteger}, {"Big", ftLargeint}, {"Rate", ftFloat}});
  const Integer Top = std::numeric_limits<Integer>::max();
  // The order of the rows matters: 2147483647 + 1 leaves the Integer range before -5 brings the
  // sum back to 2147483643. With -5 first the sum would never leave it and the widening would go
  // untested.
  T.AppendRow({Top, Int64(Top) * 4, 0.5});
  T.AppendRow({1, Int64(-1), 0.25});
  T.AppendRow({-5, Int64(7), Null()});
  const struct {
    const char* Field;
    Variant Sum, Min, Max;
  } Cases[] = {
      {"Count", Variant(Int64(Top) - 4), Variant(-5), Variant(Top)},
      {"Big", Variant(Int64(Top) * 4 + 6), Variant(Int64(-1)), Variant(Int64(Top) * 4)},
      {"Rate", Variant(0.75), Variant(0.25), Variant(0.5)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Field);
    TAggrResultArr Result;
    T.Table->GetAggregatedValuesForRange(TBookmark(), TBookmark(), QString::fromLatin1(C.Field), Result,
                                         {agfSumEh, agfMin, agfMax});
    const Variant Expected[] = {C.Sum, C.Min, C.Max};
    // The function constants also serve as indexes into the result array.
    const int Slots[] = {agfSumEh, agfMin, agfMax};
    for (int I = 0; I < 3; ++I) {
      EXPECT_EQ(VarType(Result[Slots[I]]), VarType(Expected[I])) << Slots[I];
      EXPECT_EQ(VarCompareValue(Result[Slots[I]], Expected[I]), vrEqual) << Slots[I];
    }
  }
}

// Reading many rows at once goes down the view's own list in chunks: each
// row of a long view, with rows deleted, filtered out or hidden in
// collapsed tree nodes, reads as it reads alone, from any first row.
TEST(MemTableStoredValues, ManyRowsReadAsEachAloneWhateverTheViewHides) {
  // Each eleventh row has a Null in Pages, and each Id divisible by 4 is a child of the Id before
  // it, which the tree view at the end uses.
  TMemTableViewFixture T({{"Id", ftInteger}, {"Pages", ftInteger}, {"ParentId", ftInteger}});
  for (int Id = 1; Id <= 900; ++Id)
    T.AppendRow({Id, Id % 11 == 0 ? Null() : Variant(Id * 7), Id % 4 == 0 ? Variant(Id - 1) : Null()});
  // Deletes the twelve rows 600, 550 and so on down to 50. Going from the bottom keeps the row
  // numbers above unchanged, so row 550 is still Id 550 when its turn comes. 888 rows remain.
  for (int Row = 600; Row > 0; Row -= 50) {
    T.Table->SetRecNo(Row);
    T.Table->Delete();
  }
  TField* Pages = T.Field("Pages");
  const auto readsAsAlone = [&](const char* View) {
    const Integer Rows = T.Table->InstantReadRowCount();
    // Keeps the views long enough for the ranges below: 888 rows plain, 848 with Ids above 40, and
    // 669 in the tree, where the 219 remaining children are hidden in their collapsed parents.
    ASSERT_GT(Rows, 600) << View;
    // named, not bound: the sanitized tree's compiler refuses a lambda that captures a structured binding
    for (const std::pair<Integer, Integer>& Range : {std::pair(0, Rows), std::pair(5, 300), std::pair(250, 260),
                                                     std::pair(Rows - 10, 10), std::pair(Rows, 0)}) {
      const Integer From = Range.first, Count = Range.second;
      // One element more than needed, so that the empty range also passes a real address.
      std::vector<Integer> Values(size_t(Count) + 1);
      // A plain array is used because vector<bool> packs its elements and has no bool pointer to
      // pass.
      const std::unique_ptr<bool[]> Nulls = std::make_unique<bool[]>(size_t(Count) + 1);
      ASSERT_TRUE(T.Table->ReadStoredIntegers(Pages, From, Count, Values.data(), Nulls.get())) << View << " " << From;
      Integer Next = From;
      EXPECT_TRUE(T.Table->ReadStoredValues(Pages, From, Count, [&](Integer Row, const Variant* Stored) {
        Variant Alone;
        // A failing ASSERT inside the callback leaves just the callback; the check of Next after
        // the call notices rows that were cut short this way.
        ASSERT_TRUE(T.Table->ReadStoredValue(Row, Pages, Alone));
        EXPECT_EQ(Row, Next++) << View;
        ASSERT_NE(Stored, nullptr);
        EXPECT_EQ(VarIsNull(*Stored), VarIsNull(Alone)) << View << " row " << Row;
        EXPECT_EQ(Nulls[size_t(Row - From)], VarIsNull(Alone)) << View << " row " << Row;
        if (!VarIsNull(Alone)) {
          EXPECT_EQ(Stored->AsInteger(), Alone.AsInteger()) << View << " row " << Row;
          EXPECT_EQ(Values[size_t(Row - From)], Alone.AsInteger()) << View << " row " << Row;
        }
      }));
      // Together with the check in the callback this proves that each row of the range came
      // exactly once and in order; for the empty range Next has not moved.
      EXPECT_EQ(Next, From + Count) << View;
    }
  };
  readsAsAlone("plain");
  T.Table->SetFilter(QStringLiteral("Id > 40"));
  T.Table->SetFiltered(true);
  readsAsAlone("filtered");
  T.Table->SetFiltered(false);
  TMemTableTreeListEh* Tree = T.Table->TreeList();
  // The key and parent fields are named before the tree is made active, which builds it from them.
  Tree->SetKeyFieldName(QStringLiteral("Id"));
  Tree->SetRefParentFieldName(QStringLiteral("ParentId"));
  Tree->SetActive(true);
  readsAsAlone("tree");
}

// A valid bookmark of a record the filter hides answers row 0; the range must
// not start before the first row.
TEST(MemTableAggregates, ABookmarkOfAHiddenRecordStartsAtTheFirstRow) {
  TMemTableViewFixture T({{"Id", ftInteger}});
  for (int Id = 1; Id <= 3; ++Id) T.AppendRow({Id});
  T.Table->First();
  const TBookmark Hidden = T.Table->Bookmark();
  T.Table->SetFilter(QStringLiteral("Id > 1"));
  T.Table->SetFiltered(true);
  TAggrResultArr Result;
  T.Table->GetAggregatedValuesForRange(Hidden, TBookmark(), QStringLiteral("Id"), Result, {agfSumEh});
  // The range covers the two visible rows, 2 + 3 = 5; the hidden Id 1 is not added although its
  // bookmark starts the range.
  EXPECT_EQ(Result[agfSumEh].AsInteger(), 5);
}

// ---------------------------------------------------------------------------
// moving records

class MemTableMove : public ::testing::Test, public TMemTableViewFixture {
protected:
  MemTableMove() : TMemTableViewFixture({{"Id", ftInteger}, {"ParentId", ftInteger}}) {}
  void fill(int Count) {
    for (int Id = 1; Id <= Count; ++Id) AppendRow({Id, Null()});
  }
  // Moves the cursor to the row and leaves it there.
  TBookmark bookmarkOfRow(int RecNo) {
    Table->SetRecNo(RecNo);
    return Table->Bookmark();
  }
};

TEST_F(MemTableMove, MovingRowsOfAFlatView) {
  fill(10);
  // MoveRecord counts rows from 0, so 10 is one past the last row. The call answers true but moves
  // nothing.
  EXPECT_TRUE(Table->MoveRecord(0, 10, 0, false));  // ToIndex at the row count
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  struct Case {
    int ToRecNo;
    std::vector<int> Ids;
  } Cases[] = {
      {8, {1, 3, 5, 6, 7, 8, 2, 4, 9, 10}},  // from above: they end at row 8
      {1, {2, 4, 1, 3, 5, 6, 7, 8, 9, 10}},  // from below: they start at row 1
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ToRecNo);
    Table->EmptyTable();
    fill(10);
    TBMListEh List;
    List.AppendItem(bookmarkOfRow(2));
    List.AppendItem(bookmarkOfRow(4));
    // With CheckOnly the answer is given without moving a row. MoveRecords counts its target from
    // 1, unlike MoveRecord.
    EXPECT_TRUE(Table->MoveRecords(&List, 8, 0, /*CheckOnly=*/true));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(Table->MoveRecords(&List, C.ToRecNo, 0, /*CheckOnly=*/false));
    EXPECT_EQ(Ids(), C.Ids);
    ASSERT_EQ(List.Count(), 2);
    // The list still names the same records after the move. Two rows that end at row 8 occupy rows
    // 7 and 8, so the first one is on 7; moved up to row 1, it is on 1.
    EXPECT_EQ(Table->BookmarkToRecNo(List.GetItem(0)), C.ToRecNo == 8 ? 7 : 1);
  }
}

// Bookmark order is the view's order after every path that reorders rows.
class MemTableRowOrder : public MemTableMove {};

TEST_F(MemTableRowOrder, BookmarksFollowMovedRows) {
  fill(6);
  const TBookmark Second = bookmarkOfRow(2);
  const TBookmark Fifth = bookmarkOfRow(5);
  // Index 1 goes to index 4. The rows between close up by one, so the moved record ends exactly at
  // index 4.
  ASSERT_TRUE(Table->MoveRecord(1, 4, 0, false));  // Id 2 goes below Id 5
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 4, 5, 2, 6}));
  EXPECT_EQ(Table->CompareBookmarks(Second, Fifth), 1);
  EXPECT_TRUE(BookmarksFollowRows(Table));

  ASSERT_TRUE(Table->MoveRecord(5, 0, 0, false));  // and Id 6 to the top
  EXPECT_EQ(Ids(), (std::vector<int>{6, 1, 3, 4, 5, 2}));
  EXPECT_TRUE(BookmarksFollowRows(Table));

  TBMListEh List;
  List.AppendItem(bookmarkOfRow(1));
  List.AppendItem(bookmarkOfRow(3));
  // Rows 1 and 3 are Ids 6 and 3 by now. They are not neighbours, but arrive together and in their
  // old order at rows 5 and 6.
  ASSERT_TRUE(Table->MoveRecords(&List, 6, 0, false));
  EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 5, 2, 6, 3}));
  EXPECT_TRUE(BookmarksFollowRows(Table));
}

TEST_F(MemTableRowOrder, BookmarksFollowRowsUnderASortOrder) {
  for (int Id : {5, 3, 1}) AppendRow({Id, 0});
  Table->SetSortOrder(QStringLiteral("Id"));
  AppendRow({2, 0});  // inserted between 1 and 3
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_TRUE(BookmarksFollowRows(Table));

  Table->First();  // Id 1 edited to sort last
  Table->Edit();
  // Changes the key of the first row from 1 to 9, so posting has to move the row to the end of the
  // view.
  Field("Id")->SetValue(9);
  Table->Post();
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 5, 9}));
  EXPECT_TRUE(BookmarksFollowRows(Table));

  // Equal keys keep records-list order, so a move reorders them.
  Table->SetSortOrder(QStringLiteral("ParentId"));
  // ParentId is 0 in all rows, so the records-list order shows: as appended 5, 3, 1, 2, with the 1
  // edited to 9.
  EXPECT_EQ(Ids(), (std::vector<int>{5, 3, 9, 2}));
  ASSERT_TRUE(Table->MoveRecord(0, 2, 0, false));
  EXPECT_EQ(Ids(), (std::vector<int>{3, 9, 5, 2}));
  EXPECT_TRUE(BookmarksFollowRows(Table));
}

// A tree by Id and ParentId, every branch expanded.
class MemTableMoveTree : public MemTableMove {
protected:
  // Expanding by default is set before the tree is built, so that each node has a visible row and
  // the row numbers in the tests match the Ids. The final Resync brings the table's rows in line
  // with the new view.
  void makeTree(std::initializer_list<std::pair<int, Variant>> Nodes) {
    for (const auto& [Id, Parent] : Nodes) AppendRow({Id, Parent});
    TRecordsViewEh* View = Table->RecordsView();
    View->SetTreeViewKeyFieldName(QStringLiteral("Id"));
    View->SetTreeViewRefParentFieldName(QStringLiteral("ParentId"));
    View->MemoryTreeList()->SetDefaultNodeExpanded(true);
    View->SetViewAsTreeList(true);
    Table->Resync({});
  }
  // Finds the node by its Id, since its row may have changed; the cursor moves there.
  Variant parentOf(int Id) {
    Table->Locate(QStringLiteral("Id"), Id, {});
    return Table->FieldByName(QStringLiteral("ParentId"))->Value();
  }
};

//   rows: 1          level 1
//         └ 2        level 2
//           └ 3      level 3
//         4          level 1
//         └ 5        level 2
TEST_F(MemTableMoveTree, UnderItsOwnDescendantANodeCannotGo) {
  makeTree({{1, Null()}, {2, 1}, {3, 2}, {4, Null()}, {5, 4}});
  ASSERT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(Table->MoveRecord(0, 2, 4, /*CheckOnly=*/true));  // node 1 as a child of node 3
  EXPECT_TRUE(Table->MoveRecord(4, 3, 3, /*CheckOnly=*/true));   // node 5 after node 3
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));

  // Node 5 up to row 2 at level 2: after node 2, so under node 1.
  EXPECT_TRUE(Table->MoveRecord(4, 2, 2, /*CheckOnly=*/false));
  // Moving a node in the tree also writes the parent's key into its ParentId field, so node 5 now
  // refers to 1 instead of 4.
  EXPECT_EQ(parentOf(5).AsInteger(), 1);
}

//   rows: 1          level 1
//         2          level 1
//         └ 3        level 2
//         4          level 1
// Moving node 1 down to row 2 (node 3) at level 1: the last row is no
// neighbour below there, so node 1 goes after node 3's level-1 ancestor,
// node 2 (appointed index 1), not before node 4 (it would be 2).
TEST_F(MemTableMoveTree, DownwardsTheLastRowIsNoNeighbourBelow) {
  makeTree({{1, Null()}, {2, Null()}, {3, 2}, {4, Null()}});
  ASSERT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));
  std::vector<Integer> Appointed;
  Table->OnRecordsViewCheckMoveNode = TRecordsViewCheckMoveNodeEventEh(
      [&Appointed](TObject*, TMemRecViewEh*, TMemRecViewEh*, Integer AppointedIndex) {
        // Answering false forbids the move, which is why MoveRecord answers false below. The index
        // it was offered is kept, as this is what the test is after.
        Appointed.push_back(AppointedIndex);
        return false;
      });
  EXPECT_FALSE(Table->MoveRecord(0, 2, 1, /*CheckOnly=*/true));
  EXPECT_EQ(Appointed, (std::vector<Integer>{1}));
}

}  // namespace
