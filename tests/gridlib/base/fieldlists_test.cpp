/*
 * Checks the helpers that turn a semicolon-separated list of names into fields and read or write
 * their values together, and the list that collects the distinct values of one field. The first
 * group works on three generated rows and relies on the current record. The second looks at when
 * the value list reads the dataset again: when it is attached, opened or refreshed, but not on a
 * scroll.
 */
#include "gridlib/base/fieldlists.h"

#include "platform/rtl/stringlist.h"
#include "tests/gridlib/base/dbtestsupport.h"

#include <gtest/gtest.h>
#include <QStringList>

using namespace basetest;

namespace {

struct FieldListsTest : ::testing::Test {
  TRowListDataSet DataSet{nullptr};
  void SetUp() override { FillDataSet(DataSet, 3); }
};

TEST_F(FieldListsTest, NamesResolveInOrder) {
  // The result follows the order of the names, not that of the dataset, and the blank after the
  // semicolon is not part of the name.
  const TFieldsArrEh Fields = GetFieldsArrayByNamesEh(&DataSet, nullptr, "Amount; ID");
  ASSERT_EQ(Fields.size(), 2u);
  EXPECT_EQ(Fields[0]->FieldName(), "Amount");
  EXPECT_EQ(Fields[1]->FieldName(), "ID");
}

TEST_F(FieldListsTest, EmptyNameBetweenSemicolonsIsNotFound) {
  TList List;
  // Caught by hand because the list is inspected after the failure.
  try {
    GetFieldListByNamesEh(&List, &DataSet, nullptr, "ID;;Name");
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message, "Field '' not found");
  }
  EXPECT_EQ(List.Count(), 1);  // the field found before stays
}

TEST_F(FieldListsTest, ValuesOfOneFieldAndOfTwo) {
  // Called for its side effect: it leaves the dataset on the record with ID 2, which the reads
  // below use.
  BookmarkOf(DataSet, 2);
  // One field gives its bare value. Two or more give an array indexed from 0, so the upper bound
  // for two is 1.
  EXPECT_EQ(GetFieldValuesEh(GetFieldsArrayByNamesEh(&DataSet, nullptr, "ID")), Variant(2));
  const Variant Pair = GetFieldValuesEh(GetFieldsArrayByNamesEh(&DataSet, nullptr, "ID;Name"));
  ASSERT_TRUE(VarIsArray(Pair));
  EXPECT_EQ(VarArrayHighBound(Pair, 1), 1);
  EXPECT_EQ(VarArrayGet(Pair, 0), Variant(2));
  EXPECT_EQ(VarArrayGet(Pair, 1), Variant("N2"));
}

TEST_F(FieldListsTest, SetNullClearsEveryNamedField) {
  // Field values can be set just in an edit state. The Cancel at the end discards the changes.
  DataSet.Edit();
  SetFieldValuesEh(&DataSet, "Name;Amount", Null());
  EXPECT_TRUE(DataSet.FieldByName("Name")->IsNull());
  EXPECT_TRUE(DataSet.FieldByName("Amount")->IsNull());
  // An array supplies one element per name in order, while the single Null above goes to every
  // named field.
  SetFieldValuesEh(&DataSet, "Name;Amount", VarArrayOf({"X", 5.0}));
  EXPECT_EQ(DataSet.FieldByName("Name")->AsString(), "X");
  EXPECT_EQ(DataSet.FieldByName("Amount")->AsFloat(), 5.0);
  DataSet.Cancel();
}

struct ValueListTest : ::testing::Test {
  TRowListDataSet DataSet{nullptr};
  IPtr<IMemTableDataFieldValueListEh> Holder;
  // Holder takes charge of the object's lifetime through the interface. This plain pointer gives
  // access to the setters and must not be deleted.
  TDatasetFieldValueListEh* List = new TDatasetFieldValueListEh;
  void SetUp() override {
    Holder = IPtr<IMemTableDataFieldValueListEh>(List);
    DataSet.FieldDefs()->Add("V", ftString, 10);
    for (const char* V : {"b", "a", "b", "A"}) DataSet.AppendRow({V});
    DataSet.Open();
    List->SetFieldName("V");
    List->SetDataSet(&DataSet);
  }
  QStringList Texts() {
    QStringList Result;
    TStrings* Values = List->Values();
    for (Integer I = 0; I < Values->Count(); ++I) Result << Values->Strings(I);
    return Result;
  }
};

TEST_F(ValueListTest, DistinctSortedValuesByCase) {
  // Ignoring case, the rows b, a, b, A leave two values, shown as a and b.
  EXPECT_EQ(Texts(), QStringList({"a", "b"}));
  List->SetCaseSensitive(true);
  // Detaching and attaching again makes the list read the rows anew under the changed setting.
  List->SetDataSet(nullptr);
  List->SetDataSet(&DataSet);
  // three values in the locale's order, which puts lower case first
  EXPECT_EQ(Texts(), QStringList({"a", "A", "b"}));
}

TEST_F(ValueListTest, OnlyADataSetChangeMakesThemStale) {
  EXPECT_EQ(Texts(), QStringList({"a", "b"}));
  DataSet.AppendRow({"c"});  // not shown until the dataset says so
  // Moving the cursor notifies the list too, yet such events must not make it read again.
  DataSet.Next();
  DataSet.Next();
  DataSet.Prior();
  EXPECT_EQ(Texts(), QStringList({"a", "b"}));
  DataSet.Refresh();  // deDataSetChange
  EXPECT_EQ(Texts(), QStringList({"a", "b", "c"}));
}

TEST_F(ValueListTest, ClosedDataSetGivesNothingUntilOpened) {
  DataSet.Close();
  // The dataset has no field of this name, but naming it while the dataset is closed raises
  // nothing.
  List->SetFieldName("Other");
  List->SetFieldName("V");
  EXPECT_TRUE(Texts().isEmpty());
  EXPECT_TRUE(Texts().isEmpty());
  // Opening alone is enough to fill the list; neither the field nor the dataset is set again.
  DataSet.Open();
  EXPECT_EQ(Texts(), QStringList({"a", "b"}));
}

}  // namespace
