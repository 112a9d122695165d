// A bar's drop-down box: its list field, the inner grid reached through
// the bar, its copy, and the text filter over the list dataset.
#include "gridlib/axisgrid/columndropdownbox.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/memtable/memtable.h"
#include "platform/db/dbconsts.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <gtest/gtest.h>

namespace {

// A list dataset of names, and a factory for the kit's fake list box.
class ColumnDropDownBoxTest : public AxisGridFixture {
protected:
  void SetUp() override {
    AxisGridFixture::SetUp();
    List = new TRowListDataSet(Form);
    List->FieldDefs()->Add("ID", ftInteger);
    List->FieldDefs()->Add("Name", ftString, 20);
    List->FieldDefs()->Add("Note", ftString, 20);
    // The names separate the filter modes: "an" begins Anna, is only contained in Hannah, and is
    // absent from Bob and the empty name.
    const std::pair<int, const char*> Rows[] = {{1, "Anna"}, {2, "Hannah"}, {3, "Bob"}, {4, ""}};
    for (auto [Id, Name] : Rows) List->AppendRow({Id, Name, ""});
    List->Open();
    ListSource = new TDataSource(Form);
    ListSource->SetDataSet(List);
  }
  void TearDown() override {
    // Installed, not a null test, decides this, because the factory replaced may itself have been
    // null and must still be put back.
    if (Installed) SetDataListBoxFactoryEh(OldFactory);
    AxisGridFixture::TearDown();
  }
  void installFakeBoxes() {
    OldFactory = SetDataListBoxFactoryEh([]() -> IDataListBoxEh* { return new TFakeDataListBoxEh(); });
    Installed = true;
  }
  // Walks the dataset from the first record to the end, so the result holds just the rows that the
  // filter in force lets through, in list order. The cursor is left at the end.
  std::vector<String> visibleNames() {
    std::vector<String> Names;
    for (List->First(); !List->Eof(); List->Next()) Names.push_back(List->FieldByName("Name")->AsString());
    return Names;
  }

  TRowListDataSet* List = nullptr;
  TDataSource* ListSource = nullptr;
  TDataListBoxFactoryEh OldFactory = nullptr;
  bool Installed = false;
};

TEST_F(ColumnDropDownBoxTest, ListFieldNamePathAndWildcard) {
  open();
  TAxisBarEh* Bar = addBar("B");
  Bar->DropDownBox()->SetListSource(ListSource);
  // Setting a list source is enough to turn the bar into a data list bar.
  ASSERT_EQ(Bar->GetBarType(), ctDataList);
  EXPECT_EQ(Bar->GetListDataSet(), List);
  EXPECT_EQ(Bar->GetDropDownBoxListField(), "ID") << "no field B in the list: its first field";
  Bar->SetFieldName("Name");
  EXPECT_EQ(Bar->GetDropDownBoxListField(), "Name");
  // Names are split at the semicolon and trimmed, and the first one wins over the bar's own field
  // name: " Note ; ID" gives "Note".
  Bar->DropDownBox()->SetListFieldNames(" Note ; ID");
  EXPECT_EQ(Bar->GetDropDownBoxListField(), "Note");
  EXPECT_TRUE(Bar->DropDownBox()->GetNamePath().endsWith(".DropDownBox"));

  // The wildcard depends on the kind of list dataset: the row list here takes "*", the memory
  // table below "%".
  EXPECT_EQ(Bar->DropDownBox()->GetLikeWildcardForSeveralCharacters(), "*");
  auto* MemTable = new TMemTableEh(Form);
  auto* MemSource = new TDataSource(Form);
  MemSource->SetDataSet(MemTable);
  Bar->DropDownBox()->SetListSource(MemSource);
  EXPECT_EQ(Bar->DropDownBox()->GetLikeWildcardForSeveralCharacters(), "%");
}

// Columns, options and local sorting live in the list box behind the bar, not in the drop-down box
// object. Without a list box the getters give null or defaults, and what is set is lost.
TEST_F(ColumnDropDownBoxTest, RoutedPropertiesNeedAListBox) {
  open();
  TAxisBarEh* Bar = addBar("B");
  TColumnDropDownBoxEh* Box = Bar->DropDownBox();
  EXPECT_EQ(Box->Columns(), nullptr);
  EXPECT_EQ(Box->ColumnDefValues(), nullptr);
  Box->SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
  Box->SetSortLocal(true);
  EXPECT_TRUE(Box->Options().Empty());
  EXPECT_FALSE(Box->SortLocal());

  // From here on a bar can get a list box from the factory, so the same calls now have a place to
  // store their values.
  installFakeBoxes();
  TAxisBarEh* Other = addBar("A");
  TColumnDropDownBoxEh* Routed = Other->DropDownBox();
  ASSERT_NE(Other->GetLookupGrid(), nullptr);
  ASSERT_NE(Routed->Columns(), nullptr);
  // Both ways lead to the same collection object, not to a copy.
  EXPECT_EQ(Routed->Columns(), Other->GetLookupGrid()->AxisBars());
  Routed->SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
  EXPECT_TRUE(Routed->Options().Contains(dlgRowLinesEh));
  Routed->SetSortLocal(true);
  EXPECT_TRUE(Other->DataListBox()->SortLocal());

  // Columns travel only when customised; otherwise the copy clears them.
  TAxisBarEh* Third = addBar("C");
  Third->DropDownBox()->Columns()->Add()->SetFieldName("X");
  Third->DropDownBox()->SetRows(5);
  // Set only on the source, so the check after Assign shows that list field names are left out of
  // the copy while the row count is taken.
  Third->DropDownBox()->SetListFieldNames("Name");
  Routed->Assign(Third->DropDownBox());
  EXPECT_EQ(Routed->Columns()->Count(), 1);
  EXPECT_EQ(Routed->Rows(), 5);
  EXPECT_EQ(Routed->ListFieldNames(), "");
  // Routed still holds the column from the first copy, so a count of 0 afterwards proves that
  // Assign removes columns and does not merely skip them.
  Third->DropDownBox()->Columns()->Clear();
  Routed->Assign(Third->DropDownBox());
  EXPECT_EQ(Routed->Columns()->Count(), 0);
}

TEST_F(ColumnDropDownBoxTest, TextFilterNarrowsAndRestoresTheListDataset) {
  open();
  TAxisBarEh* Bar = addBar("B");
  Bar->DropDownBox()->SetListSource(ListSource);
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "an");
  EXPECT_EQ(visibleNames(), (std::vector<String>{"Anna"})) << "begins with, in any case";
  Bar->DropDownBox()->SetListSourceAutoFilterType(lsftContainsEh);
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "an");
  EXPECT_EQ(visibleNames(), (std::vector<String>{"Anna", "Hannah"}));
  // With case respected, "An" matches the start of Anna, but Hannah contains only a lower-case
  // "an" and drops out.
  Bar->SetCaseInsensitiveTextSearch(false);
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "An");
  EXPECT_EQ(visibleNames(), (std::vector<String>{"Anna"}));

  // No searched field narrows nothing.
  Bar->DropDownBoxApplyTextFilter(List, "", 0, "zz");
  EXPECT_EQ(visibleNames().size(), 4u);

  // The list has no field X. The error must come before the dataset's filter is touched, which the
  // row count afterwards confirms.
  EXPECT_THROW(Bar->DropDownBoxApplyTextFilter(List, "Name;X", 0, "b"), EDatabaseError);
  EXPECT_EQ(visibleNames().size(), 4u) << "the failed call changed nothing";

  // An empty text ends the filtering. The list had no handler of its own at the start, so none may
  // remain.
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "");
  EXPECT_FALSE(List->OnFilterRecord());
}

// The bar takes over the dataset's filter event while a text filter is active. It keeps the
// handler found there, calls it before its own test, and puts it back when the text becomes empty.
TEST_F(ColumnDropDownBoxTest, SavedHandlerRunsFirstAndComesBack) {
  open();
  TAxisBarEh* Bar = addBar("B");
  int Calls = 0;
  // Kept in a variable because the test later compares the dataset's handler with this same event.
  // It rejects ID 2, Hannah.
  const TFilterRecordEvent Own([&Calls](TDataSet* DS, bool& Accept) {
    ++Calls;
    Accept = DS->FieldByName("ID")->AsInteger() != 2;
  });
  List->SetOnFilterRecord(Own);
  List->SetFiltered(true);
  Bar->DropDownBox()->SetListSourceAutoFilterType(lsftContainsEh);
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "n");
  // Anna and Hannah both contain "n", but Own has already refused Hannah, and the text match may
  // not accept her again.
  EXPECT_EQ(visibleNames(), (std::vector<String>{"Anna"})) << "the saved handler's rejection stands";
  EXPECT_GT(Calls, 0);

  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "");
  EXPECT_TRUE(List->OnFilterRecord() == Own);
  // Own is active again, so Hannah stays hidden while Bob and the empty name return.
  EXPECT_EQ(visibleNames(), (std::vector<String>{"Anna", "Bob", ""}));

  // A handler installed by another party in between stays.
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "b");
  const TFilterRecordEvent Other([](TDataSet*, bool&) {});
  List->SetOnFilterRecord(Other);
  // The saved handler goes back only if the bar's own is still installed; here Own must not
  // overwrite Other.
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "");
  EXPECT_TRUE(List->OnFilterRecord() == Other);
}

TEST_F(ColumnDropDownBoxTest, AFreedBarHandsTheListDatasetItsHandlerBack) {
  open();
  const TFilterRecordEvent Own([](TDataSet*, bool& Accept) { Accept = true; });
  List->SetOnFilterRecord(Own);
  TAxisBarEh* Bar = addBar("B");
  Bar->DropDownBoxApplyTextFilter(List, "Name", 0, "b");
  // Deleted while the filter "b" is still in force, so the destructor itself has to restore the
  // handler.
  delete Bar;
  EXPECT_TRUE(List->OnFilterRecord() == Own);
  EXPECT_EQ(visibleNames().size(), 4u);

  // A list dataset freed first is forgotten.
  TAxisBarEh* Second = addBar("B");
  Second->DropDownBoxApplyTextFilter(List, "Name", 0, "b");
  // The order matters: the dataset goes first, and the bar's destructor must then not reach for it
  // to restore a handler.
  List->Free();
  List = nullptr;
  delete Second;
}

}  // namespace
