// The memory table as a detail: filtering its own records by the master's
// key, the master link, new records taking the master's key, and reading
// again through the driver for each master record.
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/recordslist.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/db/dbconsts.h"
#include "platform/db/indexdefs.h"
#include "platform/rtl/scopeexit.h"
#include "tests/gridlib/memtable/memtableviewtesting.h"
#include "tests/platform/fd/fdfixture.h"

#include <functional>
#include <tuple>

namespace {

// Masters 1..4 (4 has no details, 5 repeats key 1 under another name, 6 has
// a Null key); details of 1, 2 and 3 interleaved, one detail without key.
class MasterDetailTest : public ::testing::Test {
protected:
  // Record numbers and keys differ here: master record 5 carries key 1 and record 6 a Null key.
  // The details are appended out of key order, so key 1 owns the first, third and sixth records
  // (10, 11, 12).
  MasterDetailTest()
      : Master({{"Id", ftInteger}, {"Name", ftString, 20}}),
        Detail({{"Id", ftInteger}, {"MasterId", ftInteger}, {"Text", ftString, 20}}) {
    const Variant Masters[][2] = {{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {1, "one again"},
                                  {Null(), "none"}};
    for (const auto& M : Masters) Master.AppendRow({M[0], M[1]});
    const Variant Details[][3] = {{10, 1, "a"}, {20, 2, "b"}, {11, 1, "c"}, {30, 3, "d"},
                                  {21, 2, "e"}, {12, 1, "f"}, {99, Null(), "orphan"}};
    for (const auto& D : Details) Detail.AppendRow({D[0], D[1], D[2]});
    // Leaves the master on key 1, the starting point for tests that link before moving it.
    Master.Table->First();
  }
  // Sets up the link in a fixed order: side, source, master fields, then detail fields. The source
  // goes first so that the master field names have a dataset to be looked up in.
  void Link(TMasterDetailSideEh Side = mdsOnSelfEh) {
    Detail.Table->SetMasterDetailSide(Side);
    Detail.Table->SetMasterSource(Master.Source);
    Detail.Table->SetMasterFields(QStringLiteral("Id"));
    Detail.Table->SetDetailFields(QStringLiteral("MasterId"));
  }
  // Takes a record number, not a key: GoToMaster(5) lands on key 1.
  void GoToMaster(int RecNo) { Master.Table->SetRecNo(RecNo); }

  // Members are destroyed in reverse order, so Detail, which links to Master.Source, goes before
  // Master.
  TMemTableViewFixture Master;
  TMemTableViewFixture Detail;
};

TEST_F(MasterDetailTest, ScrollingTheMasterShowsItsDetails) {
  Link();
  EXPECT_TRUE(Detail.Table->DetailMode());
  struct Case {
    int MasterRecNo;
    std::vector<int> Ids;
  } Cases[] = {
      {1, {10, 11, 12}}, {2, {20, 21}}, {3, {30}},
      {4, {}},  // a master without details
      {6, {}},  // a Null key matches nothing, not even a Null detail key
      {1, {10, 11, 12}},
  };
  // Record 1 comes back at the end, after two empty results, to show that the rows return once a
  // matching key is current again.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.MasterRecNo);
    GoToMaster(C.MasterRecNo);
    EXPECT_EQ(Detail.Ids(), C.Ids);
  }
}

TEST_F(MasterDetailTest, AnIndexOnTheDetailFieldsGivesTheSameRows) {
  // The index is defined while the table is closed. The fixture's records have to survive the
  // close and reopen, since the expected rows are drawn from them.
  Detail.Table->Close();
  TIndexDef* Def = Detail.Table->IndexDefs()->AddIndexDef();
  Def->SetName(QStringLiteral("ByMaster"));
  Def->SetFields(QStringLiteral("MasterId"));
  Detail.Table->Open();
  Link();
  for (int RecNo : {1, 2, 3, 4, 6}) {
    SCOPED_TRACE(RecNo);
    GoToMaster(RecNo);
    std::vector<int> Expected;
    const Variant Key = Master.Field("Id")->AsVariant();
    // Works out the expected rows by a plain scan in append order, so the index may not change the
    // order either. Key 2 gives 20, 21; a Null on either side gives nothing.
    for (const auto& [Id, MasterId] : std::vector<std::pair<int, Variant>>{
             {10, 1}, {20, 2}, {11, 1}, {30, 3}, {21, 2}, {12, 1}, {99, Null()}})
      if (!VarIsNull(Key) && !VarIsNull(MasterId) && MasterId.AsInteger() == Key.AsInteger()) Expected.push_back(Id);
    EXPECT_EQ(Detail.Ids(), Expected);
  }
}

// Two details over the same records, one with an index on the detail field:
// whatever the filter, sort order or edits, every master record shows the
// same rows in both, and the indexed view stays consistent with bookmarks
// in row order.
class IndexedDetailTest : public ::testing::Test {
protected:
  // Record 6 repeats key 2 and record 7 has a Null key, so the walk over the masters meets both a
  // repeated key and one that matches nothing.
  IndexedDetailTest() : Master({{"Id", ftInteger}, {"Name", ftString, 20}}) {
    for (const Variant& Key : {Variant(1), Variant(2), Variant(3), Variant(4), Variant(5), Variant(2), Null()})
      Master.AppendRow({Key, "m"});
    // The index exists before the first detail is appended, so it has to be kept up to date row by
    // row rather than built once over finished data.
    Indexed.Table->Close();
    Indexed.Table->IndexDefs()->Add(QStringLiteral("ByMaster"), QStringLiteral("MasterId"), {});
    Indexed.Table->Open();
    // Keys 1..4 spread over the records (5 has none), every sixth Null;
    // texts repeat, so a sort by Text meets ties.
    for (int I = 0; I < 24; ++I) {
      // For example, I = 3 gives 21 % 4 + 1 = 2, and I = 5 gives Null. Over all 24 records, keys 1
      // and 3 get six each, keys 2 and 4 four each, and four are Null.
      const Variant Key = I % 6 == 5 ? Null() : Variant(I * 7 % 4 + 1);
      both([&](TMemTableViewFixture& D) { D.AppendRow({100 + I, Key, QStringLiteral("k%1").arg(I * 5 % 7)}); });
    }
    // Linking waits until the rows are in, so they are loaded with the keys given above and not
    // under a current master.
    both([this](TMemTableViewFixture& D) {
      D.Table->SetMasterSource(Master.Source);
      D.Table->SetMasterFields(QStringLiteral("Id"));
      D.Table->SetDetailFields(QStringLiteral("MasterId"));
    });
  }
  // Each change to the details goes through here, or the two tables would no longer hold the same
  // records and comparing them would mean nothing.
  void both(const std::function<void(TMemTableViewFixture&)>& Step) {
    Step(Indexed);
    Step(Plain);
  }
  // The same detail record made current in both tables.
  void locate(int Id) {
    // Callers first move the master to the key of the wanted record, so that it is among the rows
    // shown. A failed search is reported with its Id, and the test carries on.
    both([Id](TMemTableViewFixture& D) { EXPECT_TRUE(D.Table->Locate(QStringLiteral("Id"), Id, {})) << Id; });
  }
  // Walks every master record; answers how many rows the details showed.
  size_t expectSameRowsForEveryMaster() {
    size_t Rows = 0;
    // The walk ends on the last master, whose key is Null, so a caller has to choose a master
    // again before it edits details.
    for (int RecNo = 1; RecNo <= Master.Table->RecordCount(); ++RecNo) {
      SCOPED_TRACE(testing::Message() << "master row " << RecNo);
      Master.Table->SetRecNo(RecNo);
      const std::vector<int> Ids = Indexed.Ids();
      EXPECT_EQ(Ids, Plain.Ids());
      EXPECT_TRUE(Indexed.Table->RecordsView()->CheckConsistency());
      EXPECT_TRUE(BookmarksFollowRows(Indexed.Table));
      Rows += Ids.size();
    }
    // Rows under a repeated key count once per master: unfiltered, the sum is 6 + 4 + 6 + 4 + 0 +
    // 4 + 0 = 24.
    return Rows;
  }

  TMemTableViewFixture Master;
  TMemTableViewFixture Indexed{{"Id", ftInteger}, {"MasterId", ftInteger}, {"Text", ftString, 20}};
  TMemTableViewFixture Plain{{"Id", ftInteger}, {"MasterId", ftInteger}, {"Text", ftString, 20}};
};

struct TDetailViewCase {
  const char* Name;
  const char* Filter;
  const char* SortOrder;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TDetailViewCase& C, std::ostream* Out) { *Out << C.Name; }

// Adds the parameter on top of the fixture, which leaves IndexedDetailTest itself usable for tests
// without one.
class IndexedDetailViews : public IndexedDetailTest, public testing::WithParamInterface<TDetailViewCase> {};

TEST_P(IndexedDetailViews, EveryMasterShowsTheRowsOfAFullScan) {
  const TDetailViewCase& C = GetParam();
  both([&C](TMemTableViewFixture& D) {
    D.Table->SetFilter(QString::fromLatin1(C.Filter));
    // Looks at the first character of the text, so Filter must never be a null pointer.
    D.Table->SetFiltered(*C.Filter != 0);
    D.Table->SetSortOrder(QString::fromLatin1(C.SortOrder));
  });
  // Two empty views would also compare equal, so at least one row has to have been shown.
  EXPECT_GT(expectSameRowsForEveryMaster(), 0u);

  // Edits in the detail, each under the master of the record's key: an
  // insert, a key moved to another master, a text moved in the sort order,
  // a delete.  The records chosen pass every case's filter.
  Master.Table->SetRecNo(3);
  // MasterId is not set: the new record has to take key 3 from the current master in both tables.
  both([](TMemTableViewFixture& D) {
    D.Table->Append();
    D.Field("Id")->SetValue(200);
    D.Field("Text")->SetValue(QStringLiteral("k0"));
    D.Table->Post();
  });
  // Each entry names the master record that shows the detail, then the detail's Id, the field and
  // the new value. Record 113 moves from key 4 to key 5, which had no details; "a" sorts before
  // the "k" texts and "z" after them.
  const std::tuple<int, int, const char*, Variant> Edits[] = {
      {4, 113, "MasterId", 5}, {1, 112, "Text", QStringLiteral("a")}, {3, 106, "Text", QStringLiteral("z")}};
  for (const auto& [MasterRecNo, Id, Field, Value] : Edits) {
    Master.Table->SetRecNo(MasterRecNo);
    locate(Id);
    // C++17 lambdas cannot capture structured bindings by name, so init captures bind references
    // to them.
    both([&, &Field = Field, &Value = Value](TMemTableViewFixture& D) {
      D.Table->Edit();
      D.Field(Field)->SetValue(Value);
      D.Table->Post();
    });
  }
  Master.Table->SetRecNo(1);
  // Record 108 comes from I = 8, and 56 % 4 + 1 = 1, so it shows under master 1.
  locate(108);
  both([](TMemTableViewFixture& D) { D.Table->Delete(); });
  expectSameRowsForEveryMaster();
}

// The last argument turns the case name into part of the test name, so each Name must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IndexedDetailViews,
                         testing::Values(TDetailViewCase{"RecordsOrder", "", ""},
                                         TDetailViewCase{"Filter", "Text <> 'k3'", ""},
                                         TDetailViewCase{"SortOrder", "", "Text"},
                                         TDetailViewCase{"FilterAndDescendingSort", "Id > 105", "Text DESC"}),
                         [](const testing::TestParamInfo<TDetailViewCase>& Info) { return Info.param.Name; });

TEST_F(IndexedDetailTest, AMasterMoveFiltersOnlyTheIndexedRecordsOfItsKey) {
  int Asked = 0;
  // The handler only counts and leaves the accept flag as it was passed, so the filter drops no
  // row and Indexed can still be compared with the unfiltered Plain.
  Indexed.Table->SetOnFilterRecord(TFilterRecordEvent([&Asked](TDataSet*, bool&) { ++Asked; }));
  Indexed.Table->SetFiltered(true);
  struct Case {
    int MasterRecNo;
    int Candidates;  // records holding the master's key
  } Cases[] = {{2, 4}, {5, 0}, {1, 6}, {7, 0}};  // 5 has no details, 7 a Null key
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.MasterRecNo);
    // Drops the calls made when filtering was switched on and by the previous case, so that only
    // this move is counted.
    Asked = 0;
    Master.Table->SetRecNo(C.MasterRecNo);
    // Checked before Ids() walks the table, so that reading rows cannot add to the count. Key 2 is
    // held by I = 3, 7, 15 and 19, hence 4 calls where a full scan would make 24.
    EXPECT_EQ(Asked, C.Candidates);
    EXPECT_EQ(Indexed.Ids(), Plain.Ids());
  }
}

TEST_F(MasterDetailTest, AnotherMasterWithTheSameKeyKeepsTheView) {
  Link();
  TRecordingReceiver Receiver;
  // Registered after Link, so the events of linking itself are not recorded.
  Detail.Table->RegisterEventReceiver(&Receiver);
  GoToMaster(5);  // key 1 again
  EXPECT_TRUE(Receiver.Events.empty());
  // A move to a different key must raise events, which proves that the silence before it was not a
  // deaf receiver.
  GoToMaster(2);
  EXPECT_FALSE(Receiver.Events.empty());
  // The receiver is a local while the table belongs to the fixture, so it has to be taken off
  // before it goes out of scope.
  Detail.Table->UnregisterEventReceiver(&Receiver);
}

TEST_F(MasterDetailTest, AnAppendedDetailGetsTheMastersKey) {
  Link();
  GoToMaster(3);
  Detail.Table->Append();
  // The key is there as soon as Append returns, before Post.
  EXPECT_EQ(Detail.Field("MasterId")->AsInteger(), 3);
  Detail.Field("Id")->SetValue(31);
  Detail.Table->Post();
  EXPECT_EQ(Detail.Ids(), (std::vector<int>{30, 31}));
  // The new record must stay with key 3 and not follow the master to key 2.
  GoToMaster(2);
  EXPECT_EQ(Detail.Ids(), (std::vector<int>{20, 21}));
}

TEST_F(MasterDetailTest, ClearingTheMasterSourceShowsEveryRecord) {
  Link();
  GoToMaster(2);
  Detail.Table->SetMasterSource(nullptr);
  EXPECT_FALSE(Detail.Table->DetailMode());
  // All seven records return in append order, including 99, whose Null key no master could show.
  EXPECT_EQ(Detail.Ids(), (std::vector<int>{10, 20, 11, 30, 21, 12, 99}));
}

TEST_F(MasterDetailTest, AnEmptyMasterShowsNoDetails) {
  Link();
  Master.Table->EmptyTable();
  EXPECT_EQ(Detail.Ids(), std::vector<int>{});
  // No explicit move follows: appending the row is enough to make key 2 current and bring its
  // details back.
  Master.AppendRow({2, "two"});
  EXPECT_EQ(Detail.Ids(), (std::vector<int>{20, 21}));
}

TEST_F(MasterDetailTest, AMasterFieldTheMasterLacksRaisesTheFieldError) {
  Detail.Table->SetMasterSource(Master.Source);
  // A try block instead of EXPECT_THROW, because the message has to name the missing field.
  try {
    Detail.Table->SetMasterFields(QStringLiteral("Nope"));
    FAIL() << "no exception";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message.contains(QStringLiteral("Nope"))) << E.Message.toStdString();
  }
  EXPECT_FALSE(Detail.Table->DetailMode());
  // Valid detail fields alone must not start detail mode after the master fields were refused, so
  // all seven records stay visible.
  Detail.Table->SetDetailFields(QStringLiteral("MasterId"));
  EXPECT_FALSE(Detail.Table->DetailMode());
  EXPECT_EQ(Detail.Ids().size(), 7u);
}

TEST_F(MasterDetailTest, ADetailFieldTheTableLacksRaises) {
  Detail.Table->SetMasterSource(Master.Source);
  Detail.Table->SetMasterFields(QStringLiteral("Id"));
  EXPECT_THROW(Detail.Table->SetDetailFields(QStringLiteral("Nope")), EDatabaseError);
}

// ---------------------------------------------------------------------------
// over a query: the master, and the provider re-read per master record

// The plain driver over a query taking ":sbgr4_nmb"; it counts the readers
// it produces.
class TCountingDriver : public TDataDriverEh {
public:
  explicit TCountingDriver(TFDQuery* Provider) : TDataDriverEh(nullptr) { SetProviderDataSet(Provider); }
  // Counts before delegating, so a reader request that throws is counted too.
  TDataSet* DefaultProduceDataReader(bool& FreeOnEof) override {
    ++Readers;
    return TDataDriverEh::DefaultProduceDataReader(FreeOnEof);
  }
  int Readers = 0;
};

class ProviderDetailTest : public ::testing::Test {
protected:
  // The details by master key are: 1 has 'a' and 'c', 2 has 'b', 3 has 'd', and 4 has none.
  ProviderDetailTest()
      : Db("INSERT INTO sbgr4_nm VALUES (1, 0, 'first'), (2, 0, 'second'), (3, 0, 'second again'), "
           "(4, 0, 'empty');\n"
           "INSERT INTO bibliona (number, sbgr4_nmb, author) VALUES (1, 1, 'a'), (2, 2, 'b'), (3, 1, 'c'), "
           "(4, 3, 'd');") {
    MasterQuery = Db.Query("SELECT sbgr4_nmb, sbgr4_name FROM sbgr4_nm ORDER BY sbgr4_nmb");
    MasterSource = new TDataSource(nullptr);
    MasterSource->SetDataSet(MasterQuery);
    // The parameter bears the name of the master field, and its value depends on the current
    // master, so the query is not opened here.
    Provider = Db.Query(
        "SELECT number, sbgr4_nmb, author FROM bibliona WHERE sbgr4_nmb = :sbgr4_nmb ORDER BY number",
        /*Open=*/false);
    Driver = new TCountingDriver(Provider);
    Detail = new TMemTableEh(nullptr);
    Detail->SetFetchAllOnOpen(true);
    Detail->SetDataDriver(Driver);
  }
  // Detail goes first because it still refers to the driver and the master source. The queries are
  // not freed here.
  ~ProviderDetailTest() override {
    Detail->Free();
    Driver->Free();
    MasterSource->Free();
  }
  // Rewinds and walks to the end, so the detail's cursor is left at Eof.
  std::vector<String> Authors() {
    std::vector<String> Result;
    for (Detail->First(); !Detail->Eof(); Detail->Next())
      Result.push_back(Detail->FieldByName(QStringLiteral("author"))->AsString());
    return Result;
  }

  fdtest::TCatalogFixture Db;
  TFDQuery* MasterQuery;
  TDataSource* MasterSource;
  TFDQuery* Provider;
  TCountingDriver* Driver;
  TMemTableEh* Detail;
};

TEST_F(ProviderDetailTest, OnProviderReadsAgainOnlyWhenTheParameterChanges) {
  Detail->SetMasterDetailSide(mdsOnProviderEh);
  Detail->SetMasterSource(MasterSource);
  Detail->SetMasterFields(QStringLiteral("sbgr4_nmb"));
  Detail->Open();
  EXPECT_EQ(Authors(), (std::vector<String>{QStringLiteral("a"), QStringLiteral("c")}));
  // Taken as a baseline, so the test does not depend on how many readers opening needs.
  const int ReadersAtOpen = Driver->Readers;
  MasterQuery->Next();
  EXPECT_EQ(Authors(), std::vector<String>{QStringLiteral("b")});
  EXPECT_EQ(Driver->Readers, ReadersAtOpen + 1);
  // A master move that leaves the value as it is reads nothing.
  MasterQuery->Refresh();
  // Goes back to key 2 whatever position Refresh left, so the parameter value ends as it was and
  // the count must stand still.
  MasterQuery->SetRecNo(2);
  EXPECT_EQ(Driver->Readers, ReadersAtOpen + 1);
  MasterQuery->Last();
  EXPECT_EQ(Authors(), std::vector<String>{});
}

TEST_F(ProviderDetailTest, OnSelfAfterProviderReadsEachMasterValueOnce) {
  // The fixture's setting would fetch everything on opening, whereas here records are to arrive
  // one master value at a time.
  Detail->SetFetchAllOnOpen(false);
  Detail->SetMasterDetailSide(mdsOnSelfAfterProviderEh);
  Detail->SetMasterSource(MasterSource);
  Detail->SetMasterFields(QStringLiteral("sbgr4_nmb"));
  // Detail fields are needed in this mode because the table keeps the records of earlier masters
  // and must filter them itself.
  Detail->SetDetailFields(QStringLiteral("sbgr4_nmb"));
  Detail->Open();
  EXPECT_TRUE(Detail->DetailMode());
  EXPECT_EQ(Authors(), (std::vector<String>{QStringLiteral("a"), QStringLiteral("c")}));
  const int ReadersAtOpen = Driver->Readers;
  struct Step {
    int MasterRecNo;
    std::vector<String> Authors;
    int NewReaders;
  } Steps[] = {
      {2, {QStringLiteral("b")}, 1},
      {1, {QStringLiteral("a"), QStringLiteral("c")}, 0},  // visited: nothing is read
      {3, {QStringLiteral("d")}, 1},
      {2, {QStringLiteral("b")}, 0},
      {4, {}, 1},
  };
  // A running total: the steps add 1, 0, 1, 0, 1. Key 4 costs a reader although it has no rows.
  int Readers = ReadersAtOpen;
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.MasterRecNo);
    MasterQuery->SetRecNo(S.MasterRecNo);
    EXPECT_EQ(Authors(), S.Authors);
    Readers += S.NewReaders;
    EXPECT_EQ(Driver->Readers, Readers);
  }
  // The table keeps every record it read.
  EXPECT_EQ(Detail->MemTableData()->RecordsList()->Count(), 4);
}

TEST_F(ProviderDetailTest, AQueryMasterFiltersATableOnItsOwnSide) {
  // Without the parameter the provider delivers all four rows whatever the master, which leaves
  // the matching to the table.
  Provider->SQL()->SetText(QStringLiteral("SELECT number, sbgr4_nmb, author FROM bibliona ORDER BY number"));
  Detail->Open();
  Detail->SetMasterSource(MasterSource);
  Detail->SetMasterFields(QStringLiteral("sbgr4_nmb"));
  Detail->SetDetailFields(QStringLiteral("sbgr4_nmb"));
  EXPECT_EQ(Authors(), (std::vector<String>{QStringLiteral("a"), QStringLiteral("c")}));
  MasterQuery->SetRecNo(3);
  EXPECT_EQ(Authors(), std::vector<String>{QStringLiteral("d")});
  Detail->Append();
  EXPECT_EQ(Detail->FieldByName(QStringLiteral("sbgr4_nmb"))->AsInteger(), 3);
  // Drops the unposted record before the fixture frees the table.
  Detail->Cancel();
}

}  // namespace
