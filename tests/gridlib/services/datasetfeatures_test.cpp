/*
 * Checks how a features object is found for a dataset class and what it then does for a grid:
 * filtering, sorting, moving records and matching them against the filter row. The registry is
 * shared by the whole process and counts its starts, so Initialize and Finalize have to pair up in
 * each test. Several fixtures skip it and call a Features member directly. Conditions enter as
 * text in the column filters and leave either as a filter string for the dataset engine or as a
 * yes or no per record, and one test compares the two.
 */
#include "gridlib/services/datasetfeatures.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/memtable/memtable.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace {

// Features that note their own creation and destruction, by the class they
// serve.
class TCountingFeaturesEh : public TDatasetFeaturesEh {
  RTL_CLASS(TCountingFeaturesEh, TDatasetFeaturesEh)
public:
  // The object does not have its dataset class at this point, so creation is logged without a
  // name.
  TCountingFeaturesEh() { Log.append("new"); }
  // By now the registry has normally set the class the object serves; "?" covers an object that
  // never got one.
  ~TCountingFeaturesEh() override { Log.append("free " + (DataSetClass() ? DataSetClass()->ClassName() : "?")); }
  // Static because the registry creates the objects itself and a test has no instance to ask
  // beforehand. The fixture clears it before each test.
  static inline QStringList Log;
};

class TChildDataSet : public TRowListDataSet {
  RTL_CLASS(TChildDataSet, TRowListDataSet)
public:
  using TRowListDataSet::TRowListDataSet;
};

// Not registered by any test, so a lookup for it has to climb to an ancestor.
class TGrandChildDataSet : public TChildDataSet {
  RTL_CLASS(TGrandChildDataSet, TChildDataSet)
public:
  using TChildDataSet::TChildDataSet;
};

class DatasetFeaturesRegistryTest : public testing::Test {
protected:
  void SetUp() override {
    TCountingFeaturesEh::Log.clear();
    InitializeDatasetFeaturesEh();
  }
  void TearDown() override {
    // A test that has already shut the registry down must not do so again, or the starts and stops
    // would no longer pair.
    if (Started) FinalizeDatasetFeaturesEh();
  }
  // For tests that look at the state after shutdown; clearing the flag keeps TearDown from
  // stopping the registry twice.
  void finalize() {
    FinalizeDatasetFeaturesEh();
    Started = false;
  }
  bool Started = true;
};

}  // namespace

TEST_F(DatasetFeaturesRegistryTest, NearestRegisteredAncestorWinsAndTheSeamAnswersIt) {
  RegisterDatasetFeaturesClass(TCountingFeaturesEh::StaticClass(), TDataSet::StaticClass());
  // The same features class serves two dataset classes here, and each registration gets an object
  // of its own.
  RegisterDatasetFeaturesClass(TCountingFeaturesEh::StaticClass(), TChildDataSet::StaticClass());
  TDatasetFeaturesEh* ForBase = FindDatasetFeaturesForClass(TDataSet::StaticClass());
  TDatasetFeaturesEh* ForChild = FindDatasetFeaturesForClass(TChildDataSet::StaticClass());
  ASSERT_NE(ForBase, nullptr);
  ASSERT_NE(ForChild, nullptr);
  EXPECT_NE(ForBase, ForChild);
  EXPECT_EQ(ForChild->DataSetClass(), TChildDataSet::StaticClass());

  // The lookup climbs from the asked class to the nearest registered one: TRowListDataSet finds
  // TDataSet's object, while TGrandChildDataSet stops earlier, at TChildDataSet. TComponent lies
  // above both registrations and finds nothing.
  EXPECT_EQ(FindDatasetFeaturesForClass(TRowListDataSet::StaticClass()), ForBase);
  EXPECT_EQ(FindDatasetFeaturesForClass(TGrandChildDataSet::StaticClass()), ForChild);
  EXPECT_EQ(FindDatasetFeaturesForClass(TComponent::StaticClass()), nullptr);

  TOwned<TGrandChildDataSet> Data(new TGrandChildDataSet(nullptr));
  // This lookup answers with the interface, so the expected pointer is converted to the same type
  // before comparing.
  EXPECT_EQ(FindDatasetFeaturesForDataSet(Data.get()), static_cast<IDatasetFeaturesEh*>(ForChild));
  EXPECT_EQ(DatasetFeaturesEh(Data.get()), ForChild);

  // The dataset outlives the registry here. Both lookups have to answer null then, not a pointer
  // to freed features.
  finalize();
  EXPECT_EQ(FindDatasetFeaturesForDataSet(Data.get()), nullptr);
  EXPECT_EQ(DatasetFeaturesEh(Data.get()), nullptr);
}

TEST_F(DatasetFeaturesRegistryTest, ARepeatedNameReplacesAndShutdownFreesInOrder) {
  RegisterDatasetFeaturesClass(TCountingFeaturesEh::StaticClass(), TChildDataSet::StaticClass());
  RegisterDatasetFeaturesClass(TCountingFeaturesEh::StaticClass(), TRowListDataSet::StaticClass());
  // Kept for its address alone: the next registration frees this object, so it must not be used
  // afterwards.
  TDatasetFeaturesEh* First = FindDatasetFeaturesForClass(TChildDataSet::StaticClass());
  RegisterDatasetFeaturesClass(TCountingFeaturesEh::StaticClass(), TChildDataSet::StaticClass());
  // A null dataset class registers nothing, which is why the log below shows three creations and
  // not four.
  RegisterDatasetFeaturesClass(TCountingFeaturesEh::StaticClass(), nullptr);
  EXPECT_NE(FindDatasetFeaturesForClass(TChildDataSet::StaticClass()), First);
  // The replacement is created before the old object is freed. Both exist for a moment, so their
  // addresses are sure to differ in the check above.
  EXPECT_EQ(TCountingFeaturesEh::Log,
            (QStringList{"new", "new", "new", "free TChildDataSet"}));

  TCountingFeaturesEh::Log.clear();
  InitializeDatasetFeaturesEh();  // nested: only counts
  FinalizeDatasetFeaturesEh();
  EXPECT_TRUE(TCountingFeaturesEh::Log.isEmpty());
  EXPECT_NE(FindDatasetFeaturesForClass(TChildDataSet::StaticClass()), nullptr);
  finalize();
  // TChildDataSet's object goes first, although it was created after the one for TRowListDataSet.
  EXPECT_EQ(TCountingFeaturesEh::Log, (QStringList{"free TChildDataSet", "free TRowListDataSet"}));
}

namespace {

// Features that note the memory-table services they are asked for, then
// give the base's answer.
class TLoadingFeaturesEh : public TDatasetFeaturesEh {
  RTL_CLASS(TLoadingFeaturesEh, TDatasetFeaturesEh)
public:
  TMTDataFieldEh* CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) override {
    Log.append("field " + AField->FieldName());
    return TDatasetFeaturesEh::CreateAndAsignMTDateField(DataStruct, AField);
  }
  Integer WriteDataSetToMemTable(TDataSet* DataSet, TCustomMemTableEh* MemTable, Integer RecordCount, TLoadMode Mode,
                                 bool UseCachedUpdates) override {
    // Logged before the base does the work, so the load comes ahead of the field calls it leads
    // to.
    Log.append("load");
    return TDatasetFeaturesEh::WriteDataSetToMemTable(DataSet, MemTable, RecordCount, Mode, UseCachedUpdates);
  }
  static inline QStringList Log;
};

}  // namespace

TEST_F(DatasetFeaturesRegistryTest, MemoryTablesLoadThroughTheRegisteredFeatures) {
  RegisterDatasetFeaturesClass(TLoadingFeaturesEh::StaticClass(), TRowListDataSet::StaticClass());
  TLoadingFeaturesEh::Log.clear();
  TOwned<TRowListDataSet> Data(new TRowListDataSet(nullptr));
  Data->FieldDefs()->Add("A", ftInteger);
  Data->FieldDefs()->Add("B", ftString, 10);
  Data->AppendRow({1, String("x")});
  Data->AppendRow({2, String("y")});
  Data->Open();
  TOwned<TMemTableEh> Table(new TMemTableEh(nullptr));
  // The table finds the features by the class of the source dataset and hands the whole load to
  // them. A record count of 0 sets no limit: both rows arrive.
  EXPECT_EQ(Table->LoadFromDataSet(Data.get(), 0, lmCopy, false), 2);
  EXPECT_EQ(TLoadingFeaturesEh::Log, (QStringList{"load", "field A", "field B"}));
  Table->First();
  EXPECT_EQ(Table->FieldByName("B")->AsString(), "x");
}

TEST_F(DatasetFeaturesRegistryTest, OnlyFeaturesClassesRegister) {
  // TComponent is a valid class but not a features class. The registration is refused with an
  // exception and leaves no entry behind.
  EXPECT_THROW(RegisterDatasetFeaturesClass(TComponent::StaticClass(), TDataSet::StaticClass()), EInvalidCast);
  EXPECT_EQ(FindDatasetFeaturesForClass(TDataSet::StaticClass()), nullptr);
}

namespace {

// A grid on a form over Title, Journal, Year, Abstract and an internal
// calculated Note, with the base features.
class DatasetFeaturesTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("Title", ftString, 60);
    Data->FieldDefs()->Add("Journal", ftWideString, 40);
    Data->FieldDefs()->Add("Year", ftInteger);
    Data->FieldDefs()->Add("Abstract", ftWideMemo);
    Data->FieldDefs()->Add("Id", ftGuid, 38);
    // Creating the fields up front keeps them available while the dataset is closed, which is when
    // tests change their FieldKind.
    for (int I = 0; I < Data->FieldDefs()->Count(); ++I) Data->FieldDefs()->Items(I)->CreateField(Data);
    // The texts are picked for the search cases: "it's" stands in Title of the first row and in
    // Journal of the second, and two titles begin with "Ab".
    Data->AppendRow({String("it's a start"), String("Lancet"), 2001, String("x"), Null()});
    Data->AppendRow({String("About it"), String("it's journal"), 2002, String("y"), Null()});
    Data->AppendRow({String("Abc"), String("BMJ"), 2003, String("z"), Null()});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Data->Open();
    Grid->SetDataSource(Source);
  }
  Integer visibleRows() {
    Integer Count = 0;
    for (Data->First(); !Data->Eof(); Data->Next()) ++Count;
    return Count;
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  // Used directly, so this fixture does not start the registry.
  TDatasetFeaturesEh Features;
};

}  // namespace

TEST_F(DatasetFeaturesTest, BaseAnswers) {
  EXPECT_EQ(Features.GetDataSetLikeWildcardForSeveralCharacters(), "*");
  EXPECT_EQ(Features.CustomFilterSingleCharWildcard(), "_");
  EXPECT_EQ(Features.CustomFilterMultipleCharsWildcard(), "%");
  EXPECT_EQ(Features.NullComparisonSyntax(Grid, Data, true), ncsAsIsNullEh);
  EXPECT_EQ(Features.GetLocalFilterApplyingWay(), lfawPropertyFilterEh);
  EXPECT_EQ(Features.GetFilterListValuesLimit(Grid, Data), -1);
  EXPECT_TRUE(Features.IsInOperatorSupported(Grid, Data, true));
  EXPECT_TRUE(Features.IsLikeOperatorSupported(Grid, Data, true));
  EXPECT_FALSE(Features.IsFilterUseFieldOrigin(nullptr, Grid, Data, true));

  // The two answers are independent. Whether a field can be filtered follows its kind: data and
  // internally calculated fields can, lookup and calculated ones cannot. Whether it is text-like
  // follows its type, so Abstract stays text-like as a lookup field, and Year is not text-like
  // even as a data field.
  const struct {
    const char* Field;
    TFieldKind Kind;
    bool CanFilter, TextLike;
  } Cases[] = {
      {"Title", fkData, true, true},          {"Journal", fkInternalCalc, true, true},
      {"Abstract", fkLookup, false, true},    {"Id", fkCalculated, false, true},
      {"Year", fkData, true, false},
  };
  Data->Close();
  for (const auto& Case : Cases) {
    TField* Field = Data->FieldByName(Case.Field);
    Field->SetFieldKind(Case.Kind);
    EXPECT_EQ(Features.CanFilterField(Field), Case.CanFilter) << Case.Field;
    EXPECT_EQ(Features.CheckFieldForSimpleTextFilter(Field), Case.TextLike) << Case.Field;
  }
}

TEST_F(DatasetFeaturesTest, FieldValuesAreNotListedByTheBase) {
  // The fixture leaves the registry alone, so this test starts and stops it itself.
  InitializeDatasetFeaturesEh();
  RegisterDatasetFeaturesClass(TDatasetFeaturesEh::StaticClass(), TRowListDataSet::StaticClass());
  try {
    DatasetFeaturesEh(Data)->FillFieldUniqueValues(Data->FieldByName("Title"), nullptr);
    // ADD_FAILURE does not leave the function, as FAIL would, so the registry is still shut down
    // at the end.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "A List of Field Values feature is not supported for \r\n DataSet class: TRowListDataSet");
  }
  FinalizeDatasetFeaturesEh();
}

TEST_F(DatasetFeaturesTest, SimpleTextFilterJoinsTheTextLikeFieldsAndTheEngineTakesIt) {
  // A quote in the search text is doubled, and "*" is the wildcard. "it's" matches one row by
  // Title and another by Journal, hence 2. "ab" finds "About it" and "Abc" because case is
  // ignored. An empty field list means the same as "*". Year alone gives no text-like field, so
  // the filter is empty and all 3 rows stay.
  const struct {
    const char* FieldNames;
    TLSAutoFilterTypeEh Operation;
    const char* Text;
    const char* Filter;
    Integer Rows;
  } Cases[] = {
      {"Title;Journal", lsftContainsEh, "it's", "[Title] like '*it''s*' OR [Journal] like '*it''s*'", 2},
      {"Title", lsftBeginsWithEh, "ab", "[Title] like 'ab*'", 2},
      {"*", lsftBeginsWithEh, "b",
       "[Title] like 'b*' OR [Journal] like 'b*' OR [Abstract] like 'b*' OR [Id] like 'b*'", 1},
      {"", lsftContainsEh, "q", "[Title] like '*q*' OR [Journal] like '*q*' OR [Abstract] like '*q*' OR [Id] like '*q*'",
       0},
      {"Year", lsftContainsEh, "1", "", 3},
  };
  Data->SetFilterOptions({foCaseInsensitive});
  for (const auto& Case : Cases) {
    // Switched off before each case, so the check below proves that the call itself turned
    // filtering on.
    Data->SetFiltered(false);
    Features.ApplySimpleTextFilter(Data, Case.FieldNames, Case.Operation, Case.Text);
    EXPECT_EQ(Data->Filter(), Case.Filter) << Case.Text;
    EXPECT_TRUE(Data->Filtered()) << Case.Text;
    EXPECT_EQ(visibleRows(), Case.Rows) << Case.Text;
  }

  // "All fields" takes internal-calculated fields, not calculated ones.
  Data->Close();
  Data->FieldByName("Abstract")->SetFieldKind(fkInternalCalc);
  Data->FieldByName("Id")->SetFieldKind(fkCalculated);
  Features.ApplySimpleTextFilter(Data, "*", lsftBeginsWithEh, "b");
  EXPECT_EQ(Data->Filter(), "[Title] like 'b*' OR [Journal] like 'b*' OR [Abstract] like 'b*'");

  Data->SetFiltered(false);
  // An old filter is put in place first. An empty search text has to clear it and leave filtering
  // off, instead of writing a pattern that consists of wildcards.
  Data->SetFilter("[Title] like 'b*'");
  Features.ApplySimpleTextFilter(Data, "Title", lsftContainsEh, "");
  EXPECT_EQ(Data->Filter(), "");
  EXPECT_FALSE(Data->Filtered());
}

TEST_F(DatasetFeaturesTest, SortClauseFollowsTheMarkersAndSkipsGaps) {
  // Without multi-column marking the grid is not set up to carry two sort markers at once, which
  // the expected clause needs.
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
  for (const char* Name : {"Title", "Journal", "Year"}) Grid->Columns()->Add()->SetFieldName(Name);
  TDBGridColumnsEh* Cols = Grid->Columns();
  // The clause lists columns in the order they were marked. An up marker adds no suffix, a down
  // marker adds DESC, and the unmarked Title is left out.
  Cols->Items(1)->Title()->SetSortMarker(smUpEh);
  Cols->Items(2)->Title()->SetSortMarker(smDownEh);
  EXPECT_EQ(Features.BuildSortingString(Grid, Data), "[Journal], [Year] DESC");

  // A null entry at the front has to be passed over without leaving a stray comma before the first
  // name.
  Grid->SortMarkedColumns().insert(Grid->SortMarkedColumns().begin(), nullptr);
  EXPECT_EQ(Features.BuildSortingString(Grid, Data), "[Journal], [Year] DESC");
}

TEST_F(DatasetFeaturesTest, DescendingLookupSortsEveryKeyDescending) {
  auto* Books = new TRowListDataSet(Form);
  Books->FieldDefs()->Add("K1", ftInteger);
  Books->FieldDefs()->Add("K2", ftString, 10);
  for (int I = 0; I < Books->FieldDefs()->Count(); ++I) Books->FieldDefs()->Items(I)->CreateField(Books);
  auto* Lookup = new TWideStringField(Books);
  Lookup->SetFieldName("Author");
  Lookup->SetFieldKind(fkLookup);
  // The sort clause names the key fields of Books and not Author, whose values come from another
  // dataset.
  Lookup->SetKeyFields("K1;K2");
  Lookup->SetLookupDataSet(Data);
  Lookup->SetLookupKeyFields("Year;Title");
  Lookup->SetLookupResultField("Journal");
  Lookup->SetDataSet(Books);
  Books->Open();
  Source->SetDataSet(Books);
  TColumnEh* Column = Grid->Columns()->Add();
  Column->SetFieldName("Author");
  Column->Title()->SetSortMarker(smDownEh);
  // DESC applies to the one name before it, so it has to be repeated for each key. "[K1], [K2]
  // DESC" would sort K1 ascending.
  EXPECT_EQ(Features.BuildSortingString(Grid, Books), "[K1] DESC, [K2] DESC");
}

TEST_F(DatasetFeaturesTest, FindDialogGetsTheGridAndTextOnly) {
  // Static so that the lambda below can use it without a capture.
  static QStringList Calls;
  Calls.clear();
  // The dialog hook is shared by the whole process, so it is saved here and put back before the
  // check.
  const TExecuteDBGridEhFindDialogProcEh Saved = ExecuteDBGridEhFindDialogProc;
  ExecuteDBGridEhFindDialogProc = [](TCustomDBGridEh* Grid, const String& Text, const String& Field,
                                     const TColumnFieldsArrEh& Fields, bool Modal) {
    Calls.append(QString("%1 %2 [%3] %4 %5").arg(Grid->Name(), Text, Field).arg(Fields.size()).arg(Modal));
  };
  Grid->SetName("G");
  Features.ExecuteFindDialog(Grid, "text", "Title", true);
  ExecuteDBGridEhFindDialogProc = Saved;
  // The field name "Title" does not reach the dialog: its place is empty, the column list has 0
  // entries and the final 1 is the modal flag.
  EXPECT_EQ(Calls, (QStringList{"G text [] 0 1"}));
}

namespace {

// Five records N = 1 to 5 in a grid, records 2 and 4 (or others) selected.
class MoveRecordsTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    fill();
  }
  // A fresh dataset of the five records under the grid.
  void fill() {
    // Called again by a test that needs the original order back. The grid is moved over to the new
    // dataset through a new source.
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("N", ftInteger);
    Data->FieldDefs()->Add("T", ftString, 10);
    // T is always N times 11, for example "22" for record 2, so order() can tell whether a moved
    // record kept its own values.
    for (int N = 1; N <= 5; ++N) Data->AppendRow({N, String::number(N * 11)});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Data->Open();
    Grid->SetDataSource(Source);
  }
  // Record numbers start at 1 and equal N only in a freshly filled dataset, so the selection has
  // to be made before records move.
  void select(const std::vector<int>& Numbers) {
    Grid->Bookmarks()->Clear();
    for (int N : Numbers) {
      Data->SetRecNo(N);
      Grid->Bookmarks()->SetCurrentRowSelected(true);
    }
  }
  // N of every record in order, with its T checked and "*" after a selected
  // one.
  QStringList order() {
    QStringList Result;
    for (Data->First(); !Data->Eof(); Data->Next()) {
      const int N = Data->FieldByName("N")->AsInteger();
      EXPECT_EQ(Data->FieldByName("T")->AsString(), String::number(N * 11));
      Result.append(QString::number(N) + (Grid->Bookmarks()->CurrentRowSelected() ? "*" : ""));
    }
    return Result;
  }

  TRowListDataSet* Data = nullptr;
  TDatasetFeaturesEh Features;
};

}  // namespace

TEST_F(MoveRecordsTest, SelectedRecordsMoveBeforeTheTargetWithTheirMarks) {
  // The target is a record number in the order before the move. Records moved up land in front of
  // it: 4 and 5 to 2 gives 1 4 5 2 3. Records moved down land behind it: 1 and 2 to 4 gives 3 4 1
  // 2 5. The moved ones keep their own order and stay selected even when they were not adjacent.
  const struct {
    std::vector<int> Moved;
    Integer ToRecNo;
    QStringList Order;
  } Cases[] = {
      {{2, 4}, 1, {"2*", "4*", "1", "3", "5"}},
      {{1, 2}, 4, {"3", "4", "1*", "2*", "5"}},
      {{4, 5}, 2, {"1", "4*", "5*", "2", "3"}},
      {{2, 4}, 5, {"1", "3", "5", "2*", "4*"}},
  };
  for (const auto& Case : Cases) {
    // The previous case left the records reordered, and select() relies on record number and N
    // being equal.
    fill();
    select(Case.Moved);
    EXPECT_TRUE(Features.MoveRecords(Grid, Grid->Bookmarks(), Case.ToRecNo, false));
    EXPECT_EQ(order(), Case.Order) << Case.ToRecNo;
  }
}

TEST_F(MoveRecordsTest, CheckOnlyAndRefusalsChangeNothing) {
  select({2, 4});
  // With the last argument true the call answers whether the move is possible and leaves the
  // records where they are.
  EXPECT_TRUE(Features.MoveRecords(Grid, Grid->Bookmarks(), 1, true));
  const QStringList Before{"1", "2*", "3", "4*", "5"};
  EXPECT_EQ(order(), Before);

  EXPECT_FALSE(Features.MoveRecords(nullptr, Grid->Bookmarks(), 1, false));
  // A read-only dataset has to be refused by the check alone, before a caller tries the move.
  Data->SetReadOnly(true);
  EXPECT_FALSE(Features.MoveRecords(Grid, Grid->Bookmarks(), 1, true));
  Data->SetReadOnly(false);

  // A value a re-insert could not write back refuses the move.
  Data->FieldByName("T")->SetReadOnly(true);
  EXPECT_FALSE(Features.MoveRecords(Grid, Grid->Bookmarks(), 1, true));
  EXPECT_FALSE(Features.MoveRecords(Grid, Grid->Bookmarks(), 1, false));
  // Made writable again before the order is read, so the comparison looks at the dataset in its
  // usual state.
  Data->FieldByName("T")->SetReadOnly(false);
  EXPECT_EQ(order(), Before);
}

TEST_F(MoveRecordsTest, AFailedPostLosesNoRecord) {
  select({2, 4});
  int Posts = 0;
  Data->BeforePost = [&](TDataSet*) {
    // Lets the first moved record through and makes the post of the second one fail.
    if (++Posts == 2) Data->FailNext(fpInternalPost, 1);
  };
  EXPECT_THROW(Features.MoveRecords(Grid, Grid->Bookmarks(), 1, false), EDatabaseError);
  // The handler captures the local counter by reference, so it must not stay on the dataset after
  // this test returns.
  Data->BeforePost = nullptr;
  // The failed insert must not leave the dataset in an editing state.
  EXPECT_EQ(Data->State(), dsBrowse);
  QStringList Numbers = order();
  for (QString& N : Numbers) N.remove('*');
  // Record 2 had already arrived at the front when the post of record 4 failed. Record 4 had left
  // its old place by then and is found again at the end, so all five are still there. The
  // selection marks are stripped because this check is about the records alone.
  EXPECT_EQ(Numbers, (QStringList{"2", "1", "3", "5", "4"}));
}

TEST(MatchLikePatternTest, WildcardsAndCase) {
  // A single-character wildcard at the end may match nothing, so "ab" fits "ab_", but inside the
  // pattern it needs a character, so "ac" does not fit "a_c". Segments between "%" may not share
  // characters: "abc" fails "ab%bc" because b would be used twice. In "xabc" against "x%ab%b%c"
  // only "c" is left after "ab", so the later b has no match.
  const struct {
    const char* Value;
    const char* Pattern;
    bool Match;
  } Cases[] = {
      {"ABC", "ab%", true},   {"ab", "ab%", true},        {"abc", "%bc", true},    {"abc", "a_c", true},
      {"abc", "%b%", true},   {"abxc", "a%c%", true},     {"a", "a%", true},       {"ab", "ab_", true},
      {"ac", "a_c", false},   {"a", "ab%", false},        {"xabc", "x%ab%b%c", false},
      {"abc", "ab%bc", false}, {"a_%c", "a_%c", true},    {"abc", "a_%", true},    {"", "%", true},
      {"", "a", false},       {"МЕДИЦИНА", "мед%", true},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(MatchLikePattern(QString::fromUtf8(Case.Value), QString::fromUtf8(Case.Pattern), true, "_", "%"),
              Case.Match)
        << Case.Value << " like " << Case.Pattern;

  // Value and pattern are the same plain text here, and the overlong wildcards raise nothing. The
  // loop below uses a pattern that differs from the value, and there they do raise.
  EXPECT_TRUE(MatchLikePattern("a", "a", true, "__", "%%"));
  const struct {
    const char* Single;
    const char* Multi;
    const char* Message;
  } Errors[] = {
      {"__", "%", "Multi-character value in a SingleCharWildcard variable is not supported."},
      {"_", "%%", "Multi-character value in a MultipleCharsWildcard variable is not supported."},
  };
  for (const auto& Error : Errors) {
    try {
      MatchLikePattern("ab", "a%", true, Error.Single, Error.Multi);
      ADD_FAILURE() << Error.Message;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message, Error.Message);
    }
  }

  // The result is a position counted from 1, with 0 for not found. "a_c" starts at the second
  // character of "xabc". "b_c" would have to run past the end, and "abc" is longer than the text
  // it is looked for in.
  EXPECT_EQ(FindPatternSegment("xabc", "a_c", '_'), 2);
  EXPECT_EQ(FindPatternSegment("xabc", "b_c", '_'), 0);
  EXPECT_EQ(FindPatternSegment("ab", "abc", '_'), 0);
}

namespace {

// Features that log the columns and conditions they are asked about.
class TLoggingFeaturesEh : public TDatasetFeaturesEh {
public:
  bool CheckCurrentRecordMatchesGridSTFilterColumn(TColumnEh* Column, TCustomDBGridEh* Grid,
                                                   TDataSet* DataSet) override {
    Log.append(Column->FieldName());
    return TDatasetFeaturesEh::CheckCurrentRecordMatchesGridSTFilterColumn(Column, Grid, DataSet);
  }
  bool CheckCurrentRecordMatchesSimpleExpression(TColumnEh* Column, TCustomDBGridEh* Grid, TDataSet* DataSet,
                                                 TSTFilterOperatorEh AnOperator, const Variant& AnOperand) override {
    // The operand of an IN list is an array, so it is logged as one fixed word. Other operands are
    // logged as their text.
    Log.append(VarIsArray(AnOperand) ? QStringLiteral("list") : VarToStr(AnOperand));
    return TDatasetFeaturesEh::CheckCurrentRecordMatchesSimpleExpression(Column, Grid, DataSet, AnOperator,
                                                                          AnOperand);
  }
  // Belongs to the object, so each test starts with an empty log.
  QStringList Log;
};

// A grid over N (a number) and T (a text, Null in one record).
class RecordMatchingTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("N", ftInteger);
    Data->FieldDefs()->Add("T", ftString, 20);
    Data->AppendRow({3, String("Cancer")});
    Data->AppendRow({7, String("heart")});
    Data->AppendRow({2, Null()});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    for (const char* Name : {"N", "T"}) Grid->Columns()->Add()->SetFieldName(Name);
    Data->Open();
    Grid->SetDataSource(Source);
  }
  // N of the records that pass.
  QStringList passing() {
    // Asks the features about each record in turn. No dataset filter is set, so the walk sees all
    // three records.
    QStringList Result;
    for (Data->First(); !Data->Eof(); Data->Next())
      if (Features.CheckCurrentRecordMatchesGridSTFilter(Grid, Data))
        Result.append(Data->FieldByName("N")->AsString());
    return Result;
  }
  TColumnEh* col(Integer I) { return Grid->Columns()->Items(I); }

  TRowListDataSet* Data = nullptr;
  TLoggingFeaturesEh Features;
};

}  // namespace

TEST_F(RecordMatchingTest, RecordsPassTheFilterRowConditions) {
  // The records are 3 "Cancer", 7 "heart" and 2 with a Null text. Like ignores case, so "%CAN%"
  // finds "Cancer". A Null text passes "!~ c%" since it does not match the pattern, and it passes
  // "< d" but fails "> B". In the last case 3 and 2 pass the number condition and the text
  // condition then drops 2.
  const struct {
    const char* N;
    const char* T;
    QStringList Passing;
  } Cases[] = {
      {"", "", {"3", "7", "2"}},
      {"> 5 OR < 3", "", {"7", "2"}},
      {"> 5 AND < 10", "", {"7"}},
      {"in (1, 2)", "", {"2"}},
      {"not in (1, 2)", "", {"3", "7"}},
      {"", "~ %CAN%", {"3"}},
      {"", "!~ c%", {"7", "2"}},
      {"", "=null", {"2"}},
      {"", "<>null", {"3", "7"}},
      // Null is lower than every value.
      {"", "< d", {"3", "2"}},
      {"< 5", "> B", {"3"}},
  };
  for (const auto& Case : Cases) {
    col(0)->STFilter()->SetExpressionStr(Case.N);
    col(1)->STFilter()->SetExpressionStr(Case.T);
    EXPECT_EQ(passing(), Case.Passing) << Case.N << " / " << Case.T;
  }
}

TEST_F(RecordMatchingTest, LaterColumnsAreNotAskedButBothConditionsAre) {
  // For N = 3 the first half fails and the second holds, so the column passes and T is asked next.
  // The log shows each column name followed by the operands tried for it.
  col(0)->STFilter()->SetExpressionStr("> 5 OR < 4");
  col(1)->STFilter()->SetExpressionStr("=x");
  Data->First();  // N 3
  EXPECT_FALSE(Features.CheckCurrentRecordMatchesGridSTFilter(Grid, Data));
  EXPECT_EQ(Features.Log, (QStringList{"N", "5", "4", "T", "x"}));

  Features.Log.clear();
  // The cursor is still on N = 3. This column now fails, so the condition on T is not looked at.
  col(0)->STFilter()->SetExpressionStr("> 5");
  EXPECT_FALSE(Features.CheckCurrentRecordMatchesGridSTFilter(Grid, Data));
  EXPECT_EQ(Features.Log, (QStringList{"N", "5"}));
}

namespace {

// Sets the process-wide decimal separator for one scope.
class TDecimalSeparatorScope {
public:
  // Saves the old separator before replacing it; the destructor puts it back even when a test
  // leaves early.
  explicit TDecimalSeparatorScope(Char Separator) : FSaved(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = Separator;
  }
  ~TDecimalSeparatorScope() { FormatSettings().DecimalSeparator = FSaved; }

private:
  Char FSaved;
};

// The defaults describe an engine with Like but without In, so a case names just what it changes.
String local(TSTFilterOperatorEh Operator, const Variant& Operand, bool SupportsLike = true, bool SupportsIn = false,
             TNullComparisonSyntaxEh NullSyntax = ncsAsIsNullEh, const String& FieldName = "N") {
  return LocalFilterBinaryExpressionString(Operator, Operand, FieldName, nullptr, nullptr, SupportsLike, NullSyntax,
                                           SupportsIn);
}

// The base features' local text of one condition on N.
String features(TSTFilterOperatorEh Operator, const Variant& Operand, TNullComparisonSyntaxEh NullSyntax = ncsAsIsNullEh) {
  class TNullSyntaxFeaturesEh : public TDatasetFeaturesEh {
  public:
    // The base decides the Null syntax in a virtual method, so a local subclass with a settable
    // field is how a case picks the other one.
    TNullComparisonSyntaxEh Syntax = ncsAsIsNullEh;
    TNullComparisonSyntaxEh NullComparisonSyntax(TCustomDBGridEh*, TDataSet*, bool) override { return Syntax; }
  } Features;
  Features.Syntax = NullSyntax;
  return Features.GetBinaryExpressionAsFilterString("N", Operator, Operand, nullptr, nullptr, nullptr, true);
}

}  // namespace

TEST(FilterStringTest, LocalConditionTexts) {
  // A comma separator makes it visible whether a number was written by the current settings: 1.5
  // comes out as "1,5" in these texts.
  TDecimalSeparatorScope Comma(',');
  const Variant AB = VarArrayOf({String("a"), String("b")});
  const Variant ANull = VarArrayOf({String("a"), Null()});
  const Variant Nulls = VarArrayOf({Null(), Null()});
  // Both routes are covered, and they quote differently: 5 becomes '5' by the free function but
  // plain 5 by the features. An engine without In gets a chain of OR comparisons. A Null in a list
  // is taken out and tested separately, with OR for In and AND for Not In, and two Nulls give one
  // test. Without Like the pattern is compared as plain text. With "K1;K2" the array is spread
  // over the fields, one value each.
  const struct {
    String Routine, Expected;
  } Cases[] = {
      {local(foLike, String("ab%")), " [N] Like 'ab%'"},
      {local(foNotLike, String("ab%")), " Not ( [N] Like 'ab%')"},
      {local(foLike, String("ab%"), false), " [N] = 'ab%'"},
      {local(foNotLike, String("ab%"), false), " [N] <> 'ab%'"},
      {local(foNull, Null()), " [N] IS NULL"},
      {local(foNotNull, Null()), " [N] IS NOT NULL"},
      {local(foNull, Null(), true, false, ncsAsEqualToNullEh), " [N] = NULL"},
      {local(foIn, AB), " ([N] = 'a' OR [N] = 'b')"},
      {local(foIn, AB, true, true), " ([N] In('a' ,  'b') )"},
      {local(foNotIn, VarArrayOf({String("a"), String("b"), String("c")})),
       " NOT ([N] = 'a' OR [N] = 'b' OR [N] = 'c')"},
      {local(foIn, ANull), " ([N] = 'a' OR [N] Is Null)"},
      {local(foIn, ANull, true, true), " ([N] In('a')  OR [N] Is Null )"},
      {local(foNotIn, ANull, true, true), " ([N] Not In('a')  AND [N] Is Not Null )"},
      {local(foIn, Nulls, true, true), " ([N] Is Null)"},
      {local(foNotIn, Nulls, true, true), " NOT ([N] Is Null)"},
      {local(foEqual, String("it's")), " [N] = 'it''s'"},
      {local(foEqual, 1.5), " [N] = 1,5"},
      {local(foEqual, true), " [N] = 'True'"},
      {local(foEqual, VarArrayOf({1, String("x")}), true, false, ncsAsIsNullEh, "K1;K2"),
       "(  [K1] = '1' AND  [K2] = 'x' )"},
      {local(foGreaterOrEqual, 5), " [N] >= '5'"},
      {features(foLike, String("ab%")), " [N] Like 'ab%'"},
      {features(foNotLike, String("ab%")), " Not ([N] Like 'ab%')"},
      {features(foNull, Null()), " [N] Is Null"},
      {features(foNotNull, Null()), " [N] Is Not Null"},
      {features(foNull, Null(), ncsAsEqualToNullEh), " [N] = Null"},
      {features(foIn, AB), " ([N] In('a' ,  'b') )"},
      {features(foNotIn, ANull), " ([N] Not In('a')  AND [N] Is Not Null )"},
      {features(foNotIn, Nulls), " NOT ([N] Is Null)"},
      {features(foEqual, String("it's")), " [N] = 'it''s'"},
      {features(foEqual, 1.5), " [N] = 1,5"},
      {features(foEqual, true), " [N] = True"},
      {features(foGreaterOrEqual, 5), " [N] >= 5"},
      {features(foEqual, VarFromDateTime(EncodeDate(2020, 1, 2))), " [N] = '" + DateTimeToStr(EncodeDate(2020, 1, 2)) + "'"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Case.Routine, Case.Expected);

  TDatasetFeaturesEh Features;
  // This method converts a single value. Lists have to take another route, so In is refused
  // whatever its operand is, and other operators are refused when given an array.
  const struct {
    TSTFilterOperatorEh Operator;
    Variant Operand;
    const char* Message;
  } Errors[] = {
      {foIn, AB, "Operator \"In\" should be implemented in the GetBinaryExpressionAsLocalFilterString method"},
      {foNotIn, String("a"), "Operator \"In\" should be implemented in the GetBinaryExpressionAsLocalFilterString method"},
      {foEqual, AB, "Operand should not be an Array"},
  };
  for (const auto& Error : Errors) {
    try {
      Features.ColumnOperatorValueToFilterStrValue(Error.Operator, Error.Operand, nullptr, nullptr, nullptr, true);
      ADD_FAILURE() << Error.Message;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message, Error.Message);
    }
  }
}

TEST(FilterStringTest, SQLConditionTexts) {
  TDecimalSeparatorScope Comma(',');
  // Fixes the arguments that stay the same in all the cases; the field name goes into the text
  // without brackets.
  const auto sql = [](TSTFilterOperatorEh Operator, const Variant& Operand, const char* Field) {
    return SQLFilterBinaryExpressionString(Operator, Operand, Field, nullptr, nullptr, false, ncsAsIsNullEh, false);
  };
  const Variant ANull = VarArrayOf({String("a"), Null()});
  // SQL needs a point in numbers, so 1.5 stays "1.5" although the separator is a comma. In SQL a
  // list with NULL in it can never make NOT IN true, so the Null is tested by its own IS NULL, and
  // Not In negates the whole bracket.
  const struct {
    String Text, Expected;
  } Cases[] = {
      {sql(foIn, VarArrayOf({String("a"), String("b")}), "Journal"), "Journal IN ('a','b')"},
      {sql(foNotIn, VarArrayOf({2001, 2002}), "Year"), "Year NOT IN (2001,2002)"},
      {sql(foLike, String("abc%"), "Title"), " Title LIKE 'abc%'"},
      {sql(foGreaterThan, 1.5, "N"), " N > 1.5"},
      {sql(foNull, Null(), "N"), " N IS NULL"},
      {sql(foEqual, String("it's"), "N"), " N = 'it''s'"},
      {sql(foIn, ANull, "Journal"), "(Journal IN ('a') OR Journal IS NULL)"},
      {sql(foNotIn, ANull, "Journal"), "NOT (Journal IN ('a') OR Journal IS NULL)"},
      {sql(foIn, VarArrayOf({Null()}), "Journal"), "(Journal IS NULL)"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Case.Text, Case.Expected);
  // Writing the point must not leave the process-wide separator changed.
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}

namespace {

// A grid over A (a text), B (a number) and C (a text), the base features
// and the services' filter text installed.
class GridFilterTextTest : public DBGridFixture {
protected:
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeDatasetFeaturesEh();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftString, 20);
    Data->FieldDefs()->Add("B", ftInteger);
    Data->FieldDefs()->Add("C", ftString, 20);
    // B differs in every row, so its value identifies a record in the results. The texts hold what
    // could upset a filter string: a quote, brackets, a tab, Cyrillic letters and Nulls.
    const std::vector<TRowListDataSet::TRow> Rows{
        {String("x"), 5, String("it's")},     {String("y"), 7, Null()},
        {String("x"), 2, String("[a] (b)")},  {String("мед"), 9, String("Медицина")},
        {Null(), 6, String("line\tend")},
    };
    for (const auto& Row : Rows) Data->AppendRow(Row);
    // Record matching ignores case in Like, so the engine has to as well; otherwise "мед%" would
    // miss "Медицина" on one side.
    Data->SetFilterOptions({foCaseInsensitive});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    for (const char* Name : {"A", "B", "C"}) Grid->Columns()->Add()->SetFieldName(Name);
    Data->Open();
    Grid->SetDataSource(Source);
  }
  void TearDown() override {
    FinalizeDatasetFeaturesEh();
    DBGridFixture::TearDown();
  }
  void conditions(const char* A, const char* B, const char* C) {
    // The arguments are UTF-8 because some conditions contain Cyrillic letters.
    Grid->Columns()->Items(0)->STFilter()->SetExpressionStr(QString::fromUtf8(A));
    Grid->Columns()->Items(1)->STFilter()->SetExpressionStr(QString::fromUtf8(B));
    Grid->Columns()->Items(2)->STFilter()->SetExpressionStr(QString::fromUtf8(C));
  }
  // B of the records the dataset keeps, then of those record matching
  // accepts (on the unfiltered dataset).
  std::pair<QStringList, QStringList> keptAndMatching() {
    // Two walks in a fixed order: the first needs the filter still on, the second needs it off.
    // The dataset is left unfiltered, so the caller has to apply the filter again for its next
    // case.
    std::pair<QStringList, QStringList> Result;
    for (Data->First(); !Data->Eof(); Data->Next()) Result.first.append(Data->FieldByName("B")->AsString());
    Data->SetFiltered(false);
    for (Data->First(); !Data->Eof(); Data->Next())
      if (Features.CheckCurrentRecordMatchesGridSTFilter(Grid, Data))
        Result.second.append(Data->FieldByName("B")->AsString());
    return Result;
  }

  TRowListDataSet* Data = nullptr;
  TDatasetFeaturesEh Features;
};

}  // namespace

TEST_F(GridFilterTextTest, GridTextsJoinTheColumns) {
  EXPECT_EQ(Features.GetGridFilterAsFilterString(Grid, Data, true), "");
  EXPECT_EQ(GridSTFilterToStringEh(Grid, false), "");
  // An empty filter row still switches filtering on, with an empty filter text.
  Features.ApplyFilter(Grid, Data, true);
  EXPECT_EQ(Data->Filter(), "");
  EXPECT_TRUE(Data->Filtered());

  conditions("=x", ">= 5", "");
  // Columns are joined by AND, and the text ends in a space.
  EXPECT_EQ(Features.GetGridFilterAsFilterString(Grid, Data, true), " [A] = 'x' AND  [B] >= 5 ");
  EXPECT_EQ(GridSTFilterToStringEh(Grid, false), " [A] = 'x' AND  [B] >= 5 ");
  conditions("", "> 5 OR < 1", "");
  // Two conditions on one column are put in brackets, so that their OR cannot mix with the AND
  // between columns.
  EXPECT_EQ(Features.GetGridFilterAsFilterString(Grid, Data, true), "( [B] > 5 OR [B] < 1) ");
  conditions("", "in (5, 6)", "");
  // The flag chooses between an In list and the same test written out as OR comparisons.
  EXPECT_EQ(GridSTFilterToStringEh(Grid, true), " ([B] In(5 ,  6) ) ");
  EXPECT_EQ(GridSTFilterToStringEh(Grid, false), " ([B] = 5 OR [B] = 6) ");

  FinalizeDatasetFeaturesEh();
  // The grid's filter text is supplied by the services, so once they are shut down it is empty
  // even with conditions set.
  EXPECT_EQ(GridSTFilterToStringEh(Grid, false), "");
  // Started again because TearDown shuts the registry down once more.
  InitializeDatasetFeaturesEh();
}

TEST_F(GridFilterTextTest, TheEngineKeepsWhatRecordMatchingAccepts) {
  // Each row of conditions is run through the dataset's engine and through record matching. For
  // instance "x" with ">= 5" keeps just the record with B = 5, because the other "x" has 2. The
  // list 5, 7, 9 with "=null" keeps 7. In "%[a]%" the brackets are ordinary characters of the
  // value, not a field name.
  const struct {
    const char *A, *B, *C;
  } Cases[] = {
      {"x", ">= 5", ""},
      {"", "> 5 OR < 3", ""},
      {"", "in (5, 7, 9)", "=null"},
      {"", "", "<>null"},
      {"", "", "'it''s'"},
      {"", "", "~ %[a]%"},
      {"", "", "~ мед%"},
      {"!in ('x', 'y')", "", ""},
      {"", "< 8", "!~ %'%"},
      {"", "", "~ line%"},
  };
  for (const auto& Case : Cases) {
    conditions(Case.A, Case.B, Case.C);
    Features.ApplyGridLocalFilter(Grid, Data, true);
    const String Filter = Data->Filter();
    const auto [Kept, Matching] = keptAndMatching();
    EXPECT_EQ(Kept, Matching) << Filter.toStdString();
    // Two empty lists would also be equal, so each case has to keep at least one record to count.
    EXPECT_FALSE(Kept.isEmpty()) << Filter.toStdString();
  }
}

TEST_F(RecordMatchingTest, ALookupColumnComparesItsKeyValue) {
  auto* Names = new TRowListDataSet(Form);
  Names->FieldDefs()->Add("K", ftInteger);
  Names->FieldDefs()->Add("Name", ftString, 20);
  for (int K : {3, 7, 2}) Names->AppendRow({K, String("name %1").arg(K)});
  Names->Open();
  // Column T shows the name of its record's N.
  TDBLookupDataEh* Lookup = col(1)->LookupParams();
  Lookup->SetLookupDataSet(Names);
  Lookup->SetKeyFieldNames("N");
  Lookup->SetLookupKeyFieldNames("K");
  Lookup->SetLookupDisplayFieldName("Name");
  // The lookup settings take effect here, which the next check confirms before the filter relies
  // on them.
  Lookup->UpdateLookupState();
  ASSERT_TRUE(Lookup->LookupActive());

  // Built by hand to hold the key 7 as a number, where the column displays "name 7". Record 7
  // passing shows that the key is compared and not the displayed text.
  TSTFilterExpressionEh Expression;
  Expression.ExpressionType = botNumber;
  Expression.Operator1 = foEqual;
  Expression.Operand1 = 7;
  col(1)->STFilter()->SetExpression(Expression);
  EXPECT_EQ(passing(), (QStringList{"7"}));
}
