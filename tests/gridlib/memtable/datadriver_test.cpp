// The data driver over a real query on an SQLite file: reading in portions,
// the table reading on demand, refreshing, and cached changes resolved back
// to the provider with every update-error action.
#include "gridlib/memtable/datadriver.h"

#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/memtableunit.h"
#include "gridlib/memtable/mtindexes.h"
#include "gridlib/memtable/recordslist.h"
#include "gridlib/memtable/recordsview.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/indexdefs.h"
#include "platform/db/params.h"
#include "platform/rtl/scopeexit.h"
#include "tests/gridlib/memtable/memtableviewtesting.h"
#include "tests/platform/fd/fdfixture.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>

namespace {

using fdtest::TCatalogFixture;
using fdtest::TRawConnection;

// Rows 1..Count of bibliona, author "A<n>", subgroup n % 3.
std::string biblionaRows(int Count) {
  std::string Sql;
  // With the usual 13 rows, subgroup 1 gets five numbers (1, 4, 7, 10, 13) while subgroup 0 gets
  // 3, 6, 9, 12 and subgroup 2 gets 2, 5, 8, 11. Later tests rely on these sets for filters,
  // details and duplicate keys.
  for (int N = 1; N <= Count; ++N)
    Sql += "INSERT INTO bibliona (number, sbgr4_nmb, author) VALUES (" + std::to_string(N) + ", " +
           std::to_string(N % 3) + ", 'A" + std::to_string(N) + "');\n";
  return Sql;
}

// Joins a query, a driver and a table over a fresh file, but leaves table and driver unconnected
// so that a test can work with the driver alone or configure the table before it opens. Raw reads
// and writes the same file past all three, which lets a test check what really reached it or
// change rows behind the query's back.
class DataDriverTest : public ::testing::Test {
protected:
  // The query is created closed, so the first read request or the opening of the table is what
  // opens it.
  explicit DataDriverTest(int Rows = 13) : Db(biblionaRows(Rows).c_str()), Raw(Db.File.Path) {
    Query = Db.Query("SELECT number, sbgr4_nmb, author FROM bibliona ORDER BY number", /*Open=*/false);
    Driver = new TDataDriverEh(nullptr);
    Driver->SetProviderDataSet(Query);
    Table = new TMemTableEh(nullptr);
  }
  ~DataDriverTest() override {
    Table->Free();
    Driver->Free();
  }

  // The table over the driver, open.
  void OpenTable(bool FetchAll = false, bool Cached = true) {
    // Whether to fetch everything must be set before Open, since Open is where that choice takes
    // effect. Cached updates are switched on afterwards, so a failing Open leaves this helper
    // before that step.
    Table->SetFetchAllOnOpen(FetchAll);
    Table->SetDataDriver(Driver);
    Table->Open();
    Table->SetCachedUpdates(Cached);
  }
  // Counts the records held in storage, whether or not a filter shows them. RecordCount counts the
  // rows of the view instead, and the two differ once a filter is on.
  Integer LoadedRecords() { return Table->MemTableData()->RecordsList()->Count(); }
  String Author(Integer Number) {
    const std::vector<String> R =
        Raw.Rows(QStringLiteral("SELECT author FROM bibliona WHERE number = %1").arg(Number).toUtf8().constData());
    return R.empty() ? QStringLiteral("<none>") : R.front();
  }
  // The assertion inside this helper ends just the helper: when the number is not found nothing is
  // edited, yet the calling test goes on.
  void EditAuthor(Integer Number, const char* Author) {
    ASSERT_TRUE(Table->Locate(QStringLiteral("number"), Number, {}));
    Table->Edit();
    Table->FieldByName(QStringLiteral("author"))->SetValue(String::fromUtf8(Author));
    Table->Post();
  }

  // Db must stay declared before Raw: members are built in declaration order, and Raw opens the
  // path of the file that Db has created.
  TCatalogFixture Db;
  TRawConnection Raw;
  TFDQuery* Query;
  TDataDriverEh* Driver;
  TMemTableEh* Table;
};

// ---------------------------------------------------------------------------
// the driver alone

TEST_F(DataDriverTest, ReadDataReadsInPortionsUntilTheProviderEnds) {
  // Storage without a table around it: the test plays the consumer and makes the calls in the
  // order needed, first the reader, then the structure built from its fields, then the rows.
  auto* Data = new TMemTableDataEh(nullptr);
  const TScopeExit FreeData([Data] { Data->Free(); });
  TDataSet* Reader = Driver->GetDataReader();
  ASSERT_EQ(Reader, Query);
  Driver->BuildDataStruct(Data->DataStruct());
  EXPECT_EQ(Data->DataStruct()->Count(), 3);

  EXPECT_EQ(Driver->ReadData(Data, 10), 10);
  EXPECT_FALSE(Driver->ProviderEOF());
  // Another request before the end keeps the reader where it stands.
  EXPECT_EQ(Driver->GetDataReader(), Reader);
  // Thirteen rows in portions of ten come as 10, 3 and 0. The short portion is what sets
  // ProviderEOF, and a request after that adds nothing and does not start over.
  EXPECT_EQ(Driver->ReadData(Data, 10), 3);
  EXPECT_TRUE(Driver->ProviderEOF());
  EXPECT_EQ(Driver->ReadData(Data, 10), 0);
  TRecordsListEh* Records = Data->RecordsList();
  ASSERT_EQ(Records->Count(), 13);
  // Rec counts from zero, so 12 is the thirteenth row. The query spells the field "author", so
  // finding it as "AUTHOR" shows that the lookup ignores case.
  EXPECT_EQ(Records->Rec(12)->GetDataValues(QStringLiteral("AUTHOR"), dvvValueEh).AsString(), QStringLiteral("A13"));
  // Rows arriving from the provider must not be logged as inserts, or applying updates would write
  // them back to the file.
  EXPECT_FALSE(Records->HasCachedChanges());
}

TEST_F(DataDriverTest, AFailingReadHandlerLeavesNoHalfReadRecord) {
  auto* Data = new TMemTableDataEh(nullptr);
  const TScopeExit FreeData([Data] { Data->Free(); });
  Driver->GetDataReader();
  Driver->BuildDataStruct(Data->DataStruct());
  int Calls = 0;
  Driver->OnReadRecord = TDataDriverReadRecordEhEvent(
      [&](TDataDriverEh* D, TMemTableDataEh* MemTableData, TMemoryRecordEh* MemRec, bool& ProviderEOF) {
        // Calls one and two go through the default read and are complete. The third has already
        // put 99 into its record when it throws, so a count of 2 afterwards proves that the partly
        // filled record was dropped while the finished ones stayed.
        if (++Calls == 3) {
          MemRec->SetDataValue(0, dvvValueEh, 99);
          throw EDatabaseError(QStringLiteral("read failed"));
        }
        D->DefaultReadRecord(MemTableData, MemRec, ProviderEOF);
      });
  EXPECT_THROW(Driver->ReadData(Data, 5), EDatabaseError);
  EXPECT_EQ(Data->RecordsList()->Count(), 2);
}

TEST_F(DataDriverTest, ConsumerClosedClosesTheProviderAndEndsReading) {
  Driver->GetDataReader();
  EXPECT_TRUE(Query->Active());
  // Closing also sets ProviderEOF, so a consumer that asks again sees the end instead of trying to
  // read from a closed query.
  Driver->ConsumerClosed(nullptr);
  EXPECT_FALSE(Query->Active());
  EXPECT_TRUE(Driver->ProviderEOF());
}

// ---------------------------------------------------------------------------
// a table over the driver

TEST_F(DataDriverTest, TheTableReadsRowsAsTheyAreNeeded) {
  OpenTable();
  // The bounds are loose on purpose: how many rows an opening reads ahead is not fixed here, only
  // that it stops short of all 13.
  EXPECT_LT(LoadedRecords(), 13);
  EXPECT_EQ(Table->FieldByName(QStringLiteral("author"))->AsString(), QStringLiteral("A1"));
  // A far record is fetched by the search itself.
  ASSERT_TRUE(Table->Locate(QStringLiteral("author"), QStringLiteral("A9"), {}));
  EXPECT_EQ(Table->FieldByName(QStringLiteral("number"))->AsInteger(), 9);
  // The search reads on until it meets A9 and then stops, so at least nine records are loaded but
  // still not all of them.
  EXPECT_LT(LoadedRecords(), 13);
  // The last row cannot be known before the provider ends, so moving there forces the rest to be
  // read.
  Table->Last();
  EXPECT_EQ(LoadedRecords(), 13);
  EXPECT_EQ(Table->FieldByName(QStringLiteral("number"))->AsInteger(), 13);
  EXPECT_TRUE(Driver->ProviderEOF());
}

TEST_F(DataDriverTest, FetchAllOnOpenReadsEverythingAtOnce) {
  OpenTable(/*FetchAll=*/true);
  EXPECT_EQ(LoadedRecords(), 13);
  EXPECT_EQ(Table->RecordCount(), 13);
}

// Texts reach the table as the query's own fields read them, whatever their
// bytes: declared-length text (a string field) and TEXT (a memo) alike,
// read through the driver or loaded from the query.
TEST(DataDriverTexts, TheTableHoldsWhatTheQueryReads) {
  // Each literal goes into both columns of one row, and the row's key is its index here. ORDER BY
  // n therefore returns the rows in the order of this array, which the comparison loop below
  // depends on.
  const struct {
    const char* Name;
    const char* Sql;
  } Cases[] = {
      {"ASCII", "'Smith J.'"},
      {"Latin-1", "'M\xC3\xBCller'"},
      {"Cyrillic", "'\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2'"},
      {"astral", "'x \xF0\x9F\x98\x80'"},
      {"empty", "''"},
      {"Null", "NULL"},
      {"a number in a text column", "12"},
      {"embedded NUL", "CAST(X'610062C3A9' AS TEXT)"},
      {"ill-formed", "CAST(X'41C3FF80E282' AS TEXT)"},
      {"byte-order mark", "CAST(X'EFBBBF41' AS TEXT)"},
      {"overlong", "CAST(X'C0AF' AS TEXT)"},
  };
  std::string Rows = "CREATE TABLE texts (n INTEGER PRIMARY KEY, s VARCHAR(20), m TEXT);\n";
  for (size_t I = 0; I < std::size(Cases); ++I)
    Rows += "INSERT INTO texts VALUES (" + std::to_string(I) + ", " + Cases[I].Sql + ", " + Cases[I].Sql + ");\n";
  TCatalogFixture Db(Rows.c_str());
  TFDQuery* Query = Db.Query("SELECT n, s, m FROM texts ORDER BY n", /*Open=*/false);
  auto* Driver = new TDataDriverEh(nullptr);
  auto* Table = new TMemTableEh(nullptr);
  auto* Loaded = new TMemTableEh(nullptr);
  const TScopeExit FreeAll([&] {
    Loaded->Free();
    Table->Free();
    Driver->Free();
  });
  Driver->SetProviderDataSet(Query);
  Table->SetFetchAllOnOpen(true);
  Table->SetDataDriver(Driver);
  Table->Open();
  // A table loading from the open query copies its texts the same way.
  Query->Open();
  Loaded->DefaultLoadFromDataSet(Query, 0, lmCopy, /*UseCachedUpdates=*/false);
  // These two checks keep the test meaningful: if both columns came back as the same field class,
  // one of the two ways of reading text would go untested without any failure.
  ASSERT_TRUE(dynamic_cast<TStringField*>(Query->FieldByName(QStringLiteral("s"))));
  ASSERT_TRUE(dynamic_cast<TMemoField*>(Query->FieldByName(QStringLiteral("m"))));
  for (TMemTableEh* Held : {Table, Loaded}) {
    SCOPED_TRACE(Held == Table ? "over the driver" : "loaded");
    ASSERT_EQ(Held->RecordCount(), Integer(std::size(Cases)));
    // The query and the table move in step, one row for each case, so both have to start from
    // their first row for each table examined.
    Query->First();
    Held->First();
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.Name);
      for (const char* Name : {"s", "m"}) {
        const Variant Read = Query->FieldByName(QLatin1String(Name))->Value();
        const Variant Value = Held->FieldByName(QLatin1String(Name))->Value();
        // The type is compared as well as the text because VarToStr turns Null into an empty text;
        // the text alone could not tell the "Null" case from the "empty" one.
        EXPECT_EQ(VarType(Value), VarType(Read)) << Name;
        EXPECT_EQ(VarToStr(Value), VarToStr(Read)) << Name;
      }
      Query->Next();
      Held->Next();
    }
  }
}

// A table that reads every row at opening shows what one reading its rows
// one at a time shows once all are read: the same rows in the same order,
// bookmarks in that order, a view in step with its records.
class WholeFetchTest : public DataDriverTest {
protected:
  WholeFetchTest() {
    // The distinct subgroups come out as 0, 1, 2, so one step forward reaches subgroup 1, the one
    // with five rows.
    Master = Db.Query("SELECT DISTINCT sbgr4_nmb FROM bibliona ORDER BY sbgr4_nmb");
    Master->Next();  // subgroup 1
    MasterSource = new TDataSource(nullptr);
    MasterSource->SetDataSet(Master);
  }
  ~WholeFetchTest() override { MasterSource->Free(); }

  // One way of configuring a table. The text members are never null; a blank one means that the
  // feature is left out.
  struct TSetUp {
    const char* Name;
    const char* SortOrder;
    const char* Filter;
    const char* IndexFields;
    bool Detail;
  };
  // A table over a driver of its own, set up as S says, not yet open.
  struct TOver {
    // Each instance gets a query of its own. Two drivers on one query would share its cursor, and
    // reading through one would take rows away from the other.
    TOver(WholeFetchTest& Test, const TSetUp& S, bool FetchAll)
        : Driver(new TDataDriverEh(nullptr)), Table(new TMemTableEh(nullptr)) {
      Driver->SetProviderDataSet(
          Test.Db.Query("SELECT number, sbgr4_nmb, author FROM bibliona ORDER BY number", /*Open=*/false));
      Table->SetFetchAllOnOpen(FetchAll);
      Table->SetDataDriver(Driver);
      Table->SetSortOrder(QString::fromLatin1(S.SortOrder));
      Table->SetFilter(QString::fromLatin1(S.Filter));
      Table->SetFiltered(*S.Filter != 0);
      // Index, sort order, filter and detail link are all in place before Open, so the rows meet
      // them while they are being read rather than through a later rebuild.
      if (*S.IndexFields) Table->IndexDefs()->Add(QStringLiteral("ByFields"), QString::fromLatin1(S.IndexFields), {});
      if (S.Detail) {
        Table->SetMasterSource(Test.MasterSource);
        Table->SetMasterFields(QStringLiteral("sbgr4_nmb"));
        Table->SetDetailFields(QStringLiteral("sbgr4_nmb"));
      }
    }
    // The instances are locals of a test body, so their tables are gone before the fixture's
    // destructor frees the MasterSource that detail tables point to.
    ~TOver() {
      Table->Free();
      Driver->Free();
    }
    TDataDriverEh* Driver;
    TMemTableEh* Table;
  };

  // The numbers of the rows, first to last.
  static std::vector<int> Numbers(TMemTableEh* T) {
    std::vector<int> Result;
    // This moves the cursor and leaves it past the last row. On a table that reads on demand the
    // walk also pulls in whatever has not been read yet.
    for (T->First(); !T->Eof(); T->Next()) Result.push_back(T->FieldByName(QStringLiteral("number"))->AsInteger());
    return Result;
  }
  // "A0" sorts as text before the author of every other row, so under an ascending sort the last
  // row now belongs first. With the filter on subgroup 2 sorted by author the numbers run 11, 2,
  // 5, 8; editing 8 gives it the lowest key. The filters and detail links test the subgroup, so
  // the edit never hides the row.
  static void EditLastAuthor(TMemTableEh* T) {
    T->Last();
    T->Edit();
    T->FieldByName(QStringLiteral("author"))->SetAsString(QStringLiteral("A0"));
    T->Post();
  }

  TFDQuery* Master;
  TDataSource* MasterSource;
};

TEST_F(WholeFetchTest, OpeningShowsWhatReadingRowByRowShows) {
  // Detail set ups show numbers 1, 4, 7, 10, 13. Sorted by author descending they run 7, 4, 13,
  // 10, 1, because authors compare as text and "A13" falls between "A4" and "A10".
  const TSetUp SetUps[] = {
      {"plain", "", "", "", false},
      {"sorted by text, descending", "author DESC", "", "", false},
      {"sorted on two fields", "sbgr4_nmb, author", "", "", false},
      {"filtered", "", "sbgr4_nmb <> 1", "", false},
      {"filtered and sorted", "author", "sbgr4_nmb = 2", "", false},
      {"indexed", "", "", "sbgr4_nmb", false},
      {"detail of subgroup 1, indexed", "", "", "sbgr4_nmb", true},
      {"detail of subgroup 1, indexed and sorted", "author DESC", "", "sbgr4_nmb", true},
      {"detail of subgroup 1, scanned", "", "", "", true},
  };
  for (const TSetUp& S : SetUps) {
    SCOPED_TRACE(S.Name);
    TOver Whole(*this, S, /*FetchAll=*/true);
    TOver OneByOne(*this, S, /*FetchAll=*/false);
    Whole.Table->Open();
    OneByOne.Table->Open();
    // Going to the last row is what makes the second table read everything, one row at a time. The
    // check after it makes sure the comparison is not made against a table still waiting for rows.
    OneByOne.Table->Last();
    ASSERT_TRUE(OneByOne.Driver->ProviderEOF());
    const std::vector<int> Expected = Numbers(OneByOne.Table);
    // Two empty lists would compare equal, so a set up that shows no rows at all must fail here.
    ASSERT_FALSE(Expected.empty());
    EXPECT_EQ(Numbers(Whole.Table), Expected);
    EXPECT_EQ(Whole.Table->RecordCount(), OneByOne.Table->RecordCount());
    EXPECT_TRUE(Whole.Table->RecordsView()->CheckConsistency());
    EXPECT_TRUE(BookmarksFollowRows(Whole.Table));
    // A refresh reads every row again the same way.
    Whole.Table->Refresh();
    EXPECT_EQ(Numbers(Whole.Table), Expected);
    EXPECT_TRUE(Whole.Table->RecordsView()->CheckConsistency());
    EXPECT_TRUE(BookmarksFollowRows(Whole.Table));
    // The view then keeps up with a change as the other does.
    Whole.Table->SetCachedUpdates(true);
    OneByOne.Table->SetCachedUpdates(true);
    EditLastAuthor(Whole.Table);
    EditLastAuthor(OneByOne.Table);
    EXPECT_EQ(Numbers(Whole.Table), Numbers(OneByOne.Table));
    EXPECT_TRUE(Whole.Table->RecordsView()->CheckConsistency());
  }
}

// An opening that a duplicate key stops leaves a table that opens once the
// data allow it.
TEST_F(DataDriverTest, AnOpeningStoppedByADuplicateKeyCanBeRepeated) {
  // The subgroups repeat as soon as number 4 arrives with the key 1 that number 1 already has, so
  // the first opening has to fail.
  Table->IndexDefs()->Add(QStringLiteral("Unique"), QStringLiteral("sbgr4_nmb"), TIndexOptions{ixUnique});
  EXPECT_ANY_THROW(OpenTable(/*FetchAll=*/true));
  EXPECT_FALSE(Table->Active());
  // Copying the number into the subgroup makes all 13 keys distinct. The driver and the fetch
  // option were set before the failed Open, so a plain Open is enough to try again.
  ASSERT_EQ(Raw.Exec("UPDATE bibliona SET sbgr4_nmb = number"), 0);
  Table->Open();
  EXPECT_EQ(Table->RecordCount(), 13);
  EXPECT_TRUE(Table->RecordsView()->CheckConsistency());
}

// Opening with every row fetched checks unique keys once, after the fetch;
// it fails with the violation that reading row by row meets first: at the
// earliest record, in the first index to meet it there, Null keys equal.
TEST_F(DataDriverTest, AWholeFetchMeetsTheDuplicateThatReadingRowByRowMeets) {
  // In the first case number 4 repeats key 1 before number 6 repeats the lower key 0. In the
  // second, number 7 repeats subgroup 5 before number 9 repeats author A2, so the index listed
  // second reports first. In the third, numbers 5 and 8 are both Null and 8 is the violation. In
  // the last, the number makes each pair unique.
  const struct {
    const char* Name;
    const char* Update;
    const char* Unique[2];
    const char* Violation;  // the violation's field names and value, "" for none
  } Cases[] = {
      {"the earliest duplicate, not the lowest key", "", {"sbgr4_nmb", ""}, "sbgr4_nmb=1"},
      {"the second index meets one first", "UPDATE bibliona SET sbgr4_nmb = CASE number WHEN 7 THEN 5 ELSE number END, "
       "author = CASE number WHEN 9 THEN 'A2' ELSE author END", {"author", "sbgr4_nmb"}, "sbgr4_nmb=5"},
      {"Null keys", "UPDATE bibliona SET sbgr4_nmb = CASE WHEN number IN (5, 8) THEN NULL ELSE number END",
       {"sbgr4_nmb", ""}, "sbgr4_nmb="},
      {"two fields, no duplicate", "", {"sbgr4_nmb;number", ""}, ""},
  };
  // Opens a new table in the given mode and returns the violation as "fields=value|message", or an
  // empty text when all rows were accepted. A Null value leaves nothing after the equals sign,
  // hence "sbgr4_nmb=" for the Null case.
  const auto violationOf = [this](const auto& C, bool FetchAll) -> std::string {
    auto* Over = new TDataDriverEh(nullptr);
    Over->SetProviderDataSet(Db.Query("SELECT number, sbgr4_nmb, author FROM bibliona ORDER BY number", false));
    auto* T = new TMemTableEh(nullptr);
    const TScopeExit Free([T, Over] {
      T->Free();
      Over->Free();
    });
    // The field list doubles as the index name, and a blank slot adds no index.
    for (const char* Fields : C.Unique)
      if (*Fields) T->IndexDefs()->Add(QString::fromLatin1(Fields), QString::fromLatin1(Fields), {ixUnique});
    T->SetFetchAllOnOpen(FetchAll);
    T->SetDataDriver(Over);
    try {
      T->Open();
      // Reading row by row may get through Open and meet the duplicate only on the way to the last
      // row, so both calls sit inside the try.
      T->Last();
    } catch (const EUniqueKeyViolationEh& E) {
      // Only a whole fetch is held to this: a table reading on demand may already be open when a
      // later row breaks the key.
      EXPECT_FALSE(FetchAll && T->Active()) << "a failed open leaves the table closed";
      return (E.FieldNames + u'=' + VarToStr(E.Value) + u'|' + E.Message).toStdString();
    }
    EXPECT_EQ(T->RecordCount(), 13);
    EXPECT_TRUE(T->RecordsView()->CheckConsistency());
    return std::string();
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (*C.Update) {
      ASSERT_EQ(Raw.Exec(C.Update), 0);
    }
    // The two modes must agree on the full text, message included. The table of cases fixes just
    // the part before the bar; where there is no bar, find gives npos and the substring is the
    // whole empty text.
    const std::string RowByRow = violationOf(C, /*FetchAll=*/false);
    EXPECT_EQ(violationOf(C, /*FetchAll=*/true), RowByRow);
    EXPECT_EQ(RowByRow.substr(0, RowByRow.find('|')), C.Violation);
    // Puts back the fixture's own subgroups and authors, because each case's update assumes it
    // starts from them.
    ASSERT_EQ(Raw.Exec("UPDATE bibliona SET sbgr4_nmb = number % 3, author = 'A' || number"), 0);
  }
}

TEST_F(DataDriverTest, FetchDriverRecordsCountsOnlyRowsTheViewShows) {
  OpenTable();
  Table->SetFilter(QStringLiteral("sbgr4_nmb = 1"));  // numbers 1, 4, 7, 10, 13
  Table->SetFiltered(true);
  const Integer RowsBefore = Table->RecordCount();
  // The argument counts rows that pass the filter, the result counts rows read. Matching numbers
  // lie three apart, so gaining two visible rows usually means reading hidden ones too, which is
  // why Read is only bounded from below.
  const Integer Read = Table->FetchDriverRecords(2);
  EXPECT_EQ(Table->RecordCount(), RowsBefore + 2);
  EXPECT_GE(Read, 2);
  // Asking for more than is left stops at the provider's end.
  Table->FetchDriverRecords(10);
  EXPECT_TRUE(Driver->ProviderEOF());
  // At the provider's end the view holds all of subgroup 1, five rows, although ten more were
  // asked for.
  EXPECT_EQ(Table->RecordCount(), 5);
}

// A refused Append must leave the table browsing rather than half-way into an insert. Once Last
// has read the remaining rows, the same call succeeds.
TEST_F(DataDriverTest, AppendingBeforeEverythingIsReadIsRefused) {
  OpenTable();
  try {
    Table->Append();
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, QStringLiteral("Attempt to append a record before all records have been read from DataDriver."));
  }
  EXPECT_EQ(Table->State(), dsBrowse);
  Table->Last();
  Table->Append();
  EXPECT_EQ(Table->State(), dsInsert);
  Table->Cancel();
}

TEST_F(DataDriverTest, RefreshReadsTheProviderAgain) {
  OpenTable(/*FetchAll=*/true);
  // The row is added over the other connection, so the table can learn of it only by having the
  // query run again.
  ASSERT_EQ(Raw.Exec("INSERT INTO bibliona (number, sbgr4_nmb, author) VALUES (14, 2, 'A14')"), 0);
  Table->Refresh();
  Table->Last();
  EXPECT_EQ(Table->RecordCount(), 14);
  EXPECT_EQ(Table->FieldByName(QStringLiteral("author"))->AsString(), QStringLiteral("A14"));
}

TEST_F(DataDriverTest, CloseTellsTheDriverAndReopeningReadsAgain) {
  OpenTable(/*FetchAll=*/true);
  Table->Close();
  // Closing the table closes the provider too, so the reopening starts from the first row and
  // finds all 13 again.
  EXPECT_FALSE(Query->Active());
  Table->Open();
  EXPECT_EQ(Table->RecordCount(), 13);
}

// ---------------------------------------------------------------------------
// refreshing one record

TEST_F(DataDriverTest, RefreshRecordNeedsKeyFieldsAndAKnownKey) {
  OpenTable(/*FetchAll=*/true);
  Table->Last();
  Query->Last();
  // The provider is parked on its last row while the table stands on its first. A refusal for want
  // of key fields must come before the provider's cursor has been moved.
  const TBookmark ProviderPlace = Query->GetBookmark();
  Table->First();
  try {
    Table->RefreshRecord();
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, QStringLiteral("It is required to set DataDriver.KeyFields to refresh record values"));
  }
  EXPECT_EQ(Query->CompareBookmarks(Query->GetBookmark(), ProviderPlace), 0);

  Driver->SetKeyFields(QStringLiteral("number"));
  ASSERT_EQ(Raw.Exec("UPDATE bibliona SET author = 'fresh' WHERE number = 1"), 0);
  ASSERT_EQ(Raw.Exec("DELETE FROM bibliona WHERE number = 2"), 0);
  // The query has to see the changed and the deleted row first, since the record is looked up by
  // key among the provider's rows. It is then parked on number 13 again.
  Query->Refresh();
  Query->Last();
  Table->RefreshRecord();
  EXPECT_EQ(Table->FieldByName(QStringLiteral("author"))->AsString(), QStringLiteral("fresh"));
  // Values brought in by a refresh are the file's own, so they must not be logged as an edit to be
  // written back.
  EXPECT_FALSE(Table->HasCachedChanges());
  // The table still holds number 2, which the file has lost, so the key lookup fails there.
  Table->Next();
  try {
    Table->RefreshRecord();
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, QStringLiteral("Key is not found in ProviderDataSet"));
  }
  // The provider's position is kept both when the key was found (number 1) and when it was not
  // (number 2): it is still on 13, where it was parked.
  EXPECT_EQ(Query->FieldByName(QStringLiteral("number"))->AsInteger(), 13);
}

// ---------------------------------------------------------------------------
// resolving cached changes

TEST_F(DataDriverTest, ApplyUpdatesWritesEditsInsertsAndDeletes) {
  // Everything is fetched first because Append is refused while rows are still unread.
  OpenTable(/*FetchAll=*/true);
  EditAuthor(5, "Пушкин");
  ASSERT_TRUE(Table->Locate(QStringLiteral("number"), 7, {}));
  Table->Delete();
  Table->Append();
  Table->FieldByName(QStringLiteral("sbgr4_nmb"))->SetValue(2);
  Table->FieldByName(QStringLiteral("author"))->SetValue(QStringLiteral("new"));
  Table->Post();
  EXPECT_LT(Table->FieldByName(QStringLiteral("number"))->AsInteger(), 0);

  // One edit, one delete and one insert make 3 resolved changes.
  EXPECT_EQ(Table->ApplyUpdates(-1), 3);
  EXPECT_FALSE(Table->HasCachedChanges());
  EXPECT_EQ(Author(5), QStringLiteral("Пушкин"));
  EXPECT_EQ(Author(7), QStringLiteral("<none>"));
  // The inserted record trades its own counter value for the file's key.
  EXPECT_EQ(Table->FieldByName(QStringLiteral("number"))->AsInteger(), 14);
  EXPECT_EQ(Author(14), QStringLiteral("new"));
  // The count is back at 13: one row gone, one added. The new key is 14 because number 13 was
  // still the highest.
  EXPECT_EQ(Raw.Count("bibliona"), 13);
}

TEST_F(DataDriverTest, WithoutCachedUpdatesEachPostIsWrittenAtOnce) {
  OpenTable(/*FetchAll=*/true, /*Cached=*/false);
  EditAuthor(3, "direct");
  EXPECT_EQ(Author(3), QStringLiteral("direct"));
  EXPECT_FALSE(Table->HasCachedChanges());
}

// Edits of numbers 2, 5 and 8; the file refuses the author "bad".
class UpdateErrorTest : public DataDriverTest {
protected:
  void SetUp() override {
    // The trigger refuses at the moment of writing, not while editing: the edits below are cached,
    // so "bad" is accepted by the table and fails only in ApplyUpdates. The refused edit sits
    // between two good ones, which shows what happens before and after it.
    ASSERT_EQ(Raw.Exec("CREATE TRIGGER refuse_bad BEFORE UPDATE ON bibliona WHEN NEW.author = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    OpenTable(/*FetchAll=*/true);
    EditAuthor(2, "ok2");
    EditAuthor(5, "bad");
    EditAuthor(8, "ok8");
  }
  TMemoryRecordEh* RecordOf(Integer Number) {
    // A fatal assertion cannot be used in a function that returns a value. If the number is not
    // found, the failure is recorded and the record under the cursor is returned.
    EXPECT_TRUE(Table->Locate(QStringLiteral("number"), Number, {}));
    return Table->Rec();
  }
  std::vector<String> Authors() { return {Author(2), Author(5), Author(8)}; }
};

TEST_F(UpdateErrorTest, EachActionDecidesTheFailingRecordsFate) {
  // Number 2 is written in every case, since it comes before the failure. Skip and continue go on
  // to number 8 and resolve 2; abort stops after 1. Continue clears the log entry of number 5
  // without counting it as resolved.
  struct Case {
    const char* Name;
    TUpdateErrorActionEh Action;
    Integer Resolved;
    bool FailingStaysLogged;
    bool LaterWritten;
  } Cases[] = {
      {"skip keeps the change logged, the others go on", ueaCountinueSkip, 2, true, true},
      {"continue accepts the change locally, the others go on", ueaCountinueEh, 2, false, true},
      {"abort stops with the failing and later records logged", ueaBreakAbortEh, 1, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    int Calls = 0;
    Driver->OnUpdateError = TDataDriverUpdateErrorEhEvent(
        [&](TDataDriverEh*, TMemTableDataEh*, TMemoryRecordEh*, TUpdateErrorActionEh& Action) {
          ++Calls;
          Action = C.Action;
        });
    EXPECT_EQ(Table->ApplyUpdates(-1), C.Resolved);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Author(2), QStringLiteral("ok2"));
    // No action gets the refused value into the file: even when the change is accepted, only the
    // table has "bad" and the file keeps A5.
    EXPECT_EQ(Author(5), QStringLiteral("A5"));
    EXPECT_EQ(Author(8), C.LaterWritten ? QStringLiteral("ok8") : QStringLiteral("A8"));
    TMemoryRecordEh* Failing = RecordOf(5);
    EXPECT_EQ(Failing->UpdateStatus() == usModified, C.FailingStaysLogged);
    // Accepting a change forgets its error with it.
    if (C.FailingStaysLogged) {
      ASSERT_NE(Failing->UpdateError(), nullptr);
      EXPECT_TRUE(Failing->UpdateError()->GetException()->Message.contains(QStringLiteral("refused")));
    }
    EXPECT_EQ(RecordOf(8)->UpdateStatus() == usModified, !C.LaterWritten);
    // The next case starts from the same three edits.
    Driver->OnUpdateError = TDataDriverUpdateErrorEhEvent();
    // Skip and abort leave changes in the log, and these have to be dropped. After continue,
    // number 5 holds "bad" with nothing logged, so the table has to read its rows again. The query
    // is refreshed before the table because the table reads through it.
    Table->CancelUpdates();
    ASSERT_EQ(Raw.Exec("UPDATE bibliona SET author = 'A' || number"), 0);
    Query->Refresh();
    Table->Refresh();
    EditAuthor(2, "ok2");
    EditAuthor(5, "bad");
    EditAuthor(8, "ok8");
  }
}

TEST_F(UpdateErrorTest, RetryUpdatesTheRecordAgain) {
  int Calls = 0;
  Driver->OnUpdateError = TDataDriverUpdateErrorEhEvent(
      [&](TDataDriverEh*, TMemTableDataEh*, TMemoryRecordEh* MemRec, TUpdateErrorActionEh& Action) {
        ++Calls;
        // The handler mends the record before asking for another attempt, so the second write
        // passes the trigger and Calls stays at 1. Retrying with the value unchanged would meet
        // the same refusal again.
        MemRec->SetDataValue(MemRec->DataStruct()->FieldIndex(QStringLiteral("author")), dvvValueEh,
                             QStringLiteral("fixed"));
        Action = ueaRetryEh;
      });
  EXPECT_EQ(Table->ApplyUpdates(-1), 3);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Authors(), (std::vector<String>{QStringLiteral("ok2"), QStringLiteral("fixed"), QStringLiteral("ok8")}));
  EXPECT_FALSE(Table->HasCachedChanges());
}

TEST_F(UpdateErrorTest, WithoutAHandlerTheFirstDatabaseErrorPropagates) {
  EXPECT_THROW(Table->ApplyUpdates(-1), EDatabaseError);
  // The error stops the run at number 5. Number 2 is already in the file and its log entry is
  // gone, while 5 and 8 stay logged and can be applied later.
  EXPECT_EQ(Authors(), (std::vector<String>{QStringLiteral("ok2"), QStringLiteral("A5"), QStringLiteral("A8")}));
  EXPECT_EQ(RecordOf(2)->UpdateStatus(), usUnmodified);
  EXPECT_EQ(RecordOf(5)->UpdateStatus(), usModified);
  EXPECT_EQ(RecordOf(8)->UpdateStatus(), usModified);
  // The provider is not left half-way in an edit.
  EXPECT_EQ(Query->State(), dsBrowse);
}

TEST_F(UpdateErrorTest, ANonDatabaseExceptionPropagatesPastTheHandler) {
  int Calls = 0;
  Driver->OnUpdateError = TDataDriverUpdateErrorEhEvent(
      [&](TDataDriverEh*, TMemTableDataEh*, TMemoryRecordEh*, TUpdateErrorActionEh& Action) {
        ++Calls;
        Action = ueaCountinueSkip;
      });
  // This handler takes the place of the driver's own writing of a record and fails with an
  // exception that is not an EDatabaseError. Such an exception goes straight to the caller: the
  // error handler would have answered skip but is never asked, and the changes stay logged.
  Driver->OnUpdateRecord = TDataDriverRecordEhEvent(
      [](TDataDriverEh*, TMemTableDataEh*, TMemoryRecordEh*) { throw EConvertError(QStringLiteral("not a db error")); });
  EXPECT_THROW(Table->ApplyUpdates(-1), EConvertError);
  EXPECT_EQ(Calls, 0);
  EXPECT_TRUE(Table->HasCachedChanges());
}

// A modification whose row another user removed must not vanish as if it
// had been written: the error handler hears of it.
TEST_F(DataDriverTest, AModificationOfAVanishedRowIsAnUpdateError) {
  OpenTable(/*FetchAll=*/true);
  EditAuthor(4, "lost?");
  ASSERT_TRUE(Table->Locate(QStringLiteral("number"), 6, {}));
  Table->Delete();
  // Both rows vanish from the file behind the table, one with a pending edit and one with a
  // pending delete. The query is refreshed so that it no longer finds either.
  ASSERT_EQ(Raw.Exec("DELETE FROM bibliona WHERE number IN (4, 6)"), 0);
  Query->Refresh();
  std::vector<TUpdateStatus> Failed;
  Driver->OnUpdateError = TDataDriverUpdateErrorEhEvent(
      [&](TDataDriverEh*, TMemTableDataEh*, TMemoryRecordEh* MemRec, TUpdateErrorActionEh& Action) {
        Failed.push_back(MemRec->UpdateStatus());
        Action = ueaCountinueSkip;
      });
  // The single resolved change is the delete, whose aim is already met. The edit of number 4 is
  // the one reported.
  EXPECT_EQ(Table->ApplyUpdates(-1), 1);
  // The delete of a row already gone has nothing left to do.
  EXPECT_EQ(Failed, std::vector<TUpdateStatus>{usModified});
  ASSERT_TRUE(Table->Locate(QStringLiteral("number"), 4, {}));
  EXPECT_EQ(Table->UpdateError()->GetException()->Message, QStringLiteral("Record not found"));
}

// Random edits, inserts and deletes with cached updates: after ApplyUpdates
// the file holds exactly the model's rows and the change log is empty.
TEST_F(DataDriverTest, RandomChangesReachTheFileExactly) {
  OpenTable(/*FetchAll=*/true);
  std::map<Integer, String> Model;
  for (int N = 1; N <= 13; ++N) Model[N] = QStringLiteral("A%1").arg(N);
  // The fixed seed repeats the same sequence of changes in each run, so a failure can be
  // reproduced.
  std::mt19937 Random(20261211);
  std::vector<Integer> Inserted;  // table rows not yet in the model, by author
  for (int Step = 0; Step < 60; ++Step) {
    const int Op = int(Random() % 3);
    // An emptied table has no row to edit or delete, so a step there always appends.
    if (Op == 0 || Table->RecordCount() == 0) {
      Table->Last();
      Table->Append();
      Table->FieldByName(QStringLiteral("author"))->SetValue(QStringLiteral("N%1").arg(Step));
      Table->Post();
      continue;
    }
    // Record numbers start at 1, so the remainder is shifted into 1..RecordCount. The pick can hit
    // a row appended earlier and not yet written, so edits and deletes of pending inserts are
    // covered as well.
    Table->SetRecNo(int(Random() % Table->RecordCount()) + 1);
    if (Op == 1) {
      Table->Edit();
      Table->FieldByName(QStringLiteral("author"))->SetValue(QStringLiteral("E%1").arg(Step));
      Table->Post();
    } else {
      Table->Delete();
    }
  }
  Table->ApplyUpdates(-1);
  EXPECT_FALSE(Table->HasCachedChanges());
  std::vector<String> Expected;
  Table->First();
  while (!Table->Eof()) {
    Expected.push_back(QStringLiteral("%1|%2").arg(Table->FieldByName(QStringLiteral("number"))->AsInteger())
                           .arg(Table->FieldByName(QStringLiteral("author"))->AsString()));
    // A key that is still negative would mean an inserted record never received its number from
    // the file.
    EXPECT_GT(Table->FieldByName(QStringLiteral("number"))->AsInteger(), 0);
    Table->Next();
  }
  // Both lists are sorted as text because the table and the file may return rows in different
  // orders. That puts "10|" before "2|", which does no harm as both sides are sorted alike.
  std::sort(Expected.begin(), Expected.end());
  std::vector<String> Actual = Raw.Rows("SELECT number, author FROM bibliona");
  std::sort(Actual.begin(), Actual.end());
  EXPECT_EQ(Actual, Expected);
}

// ---------------------------------------------------------------------------
// reader parameters from a cursor

// A provider whose parameters are its own Params.
class TParamProvider : public TMemTableEh {
public:
  explicit TParamProvider(TComponent* AOwner) : TMemTableEh(AOwner) {}
  // The driver asks its provider for parameters through this call, so returning Params lets a
  // plain memory table stand in for a query with parameters.
  TParams* PSGetParams() override { return Params(); }
};

TEST(DataDriverParams, UnboundParametersFollowTheCursor) {
  auto* Provider = new TParamProvider(nullptr);
  auto* Master = new TMemTableEh(nullptr);
  auto* Driver = new TDataDriverEh(nullptr);
  const TScopeExit Free([&] {
    Driver->Free();
    Master->Free();
    Provider->Free();
  });
  Master->FieldDefs()->Add(QStringLiteral("sbgr4_nmb"), ftInteger);
  Master->FieldDefs()->Add(QStringLiteral("Name"), ftString, 10);
  Master->CreateDataSet();
  // The two master rows get a group only; their Name stays Null, which the comparisons below make
  // use of.
  for (int N : {5, 6}) {
    Master->Append();
    Master->Fields()->Fields(0)->SetValue(N);
    Master->Post();
  }
  Master->First();
  // This parameter has neither type nor value, so it is left to follow the cursor. Its upper-case
  // name still matches the field "sbgr4_nmb". The other one is bound by being given a value.
  TParam* Group = Provider->Params()->CreateParam(ftUnknown, QStringLiteral("SBGR4_NMB"), ptInput);
  TParam* Fixed = Provider->Params()->CreateParam(ftString, QStringLiteral("Name"), ptInput);
  Fixed->SetValue(QStringLiteral("kept"));
  Driver->SetProviderDataSet(Provider);

  // Answers whether the parameters differ from the cursor's current row. It is true here, with the
  // group not yet set to the master's 5.
  EXPECT_TRUE(Driver->RefreshReaderParamsFromCursor(Master));
  Driver->SetReaderParamsFromCursor(Master);
  EXPECT_EQ(Group->Value().AsInteger(), 5);
  EXPECT_EQ(Group->DataType(), ftInteger);
  // The parameter takes the field's value and type but stays unbound. Were it marked as bound, the
  // next call would treat it as fixed, and it would not move on from 5 to 6.
  EXPECT_FALSE(Group->Bound());
  EXPECT_EQ(Fixed->Value().AsString(), QStringLiteral("kept"));
  // "kept" differs from the master's Null name, so the bound one counts too.
  Fixed->SetValue(Null());
  EXPECT_FALSE(Driver->RefreshReaderParamsFromCursor(Master));
  Master->Next();
  EXPECT_TRUE(Driver->RefreshReaderParamsFromCursor(Master));
  Driver->SetReaderParamsFromCursor(Master);
  EXPECT_EQ(Group->Value().AsInteger(), 6);

  Provider->Params()->CreateParam(ftInteger, QStringLiteral("missing"), ptInput);
  // An unbound parameter with no field of its name in the cursor is an error, not something passed
  // over.
  EXPECT_THROW(Driver->SetReaderParamsFromCursor(Master), EDatabaseError);
}

// ---------------------------------------------------------------------------
// the table's driver property

TEST_F(DataDriverTest, ADriverServesOneTableAtATime) {
  auto* Second = new TMemTableEh(nullptr);
  const TScopeExit FreeSecond([Second] { Second->Free(); });
  Table->SetDataDriver(Driver);
  // Taking the driver for a second table detaches the first, so the link stays the same seen from
  // both ends.
  Second->SetDataDriver(Driver);
  EXPECT_EQ(Table->DataDriver(), nullptr);
  EXPECT_EQ(Second->DataDriver(), Driver);
  EXPECT_EQ(Driver->GetDataDriverConsumer(), Second);
}

TEST_F(DataDriverTest, AFreedDriverLeavesTheTable) {
  Table->SetDataDriver(Driver);
  Driver->Free();
  EXPECT_EQ(Table->DataDriver(), nullptr);
  // The fixture's destructor frees Driver, so it needs a live object here; the old pointer would
  // be freed twice.
  Driver = new TDataDriverEh(nullptr);
}

TEST_F(DataDriverTest, DriverExternalDataAndCircularProviderExcludeEachOther) {
  auto* Other = new TMemTableEh(nullptr);
  const TScopeExit FreeOther([Other] { Other->Free(); });
  // Each action first sets up one side of a conflict, then attempts the other side, which has to
  // throw.
  struct Case {
    const char* Name;
    std::function<void()> Act;
    String Text;
  } Cases[] = {
      {"driver on a table showing external data",
       [&] {
         Other->SetExternalMemData(Table);
         // The undo runs while the exception leaves the action, so the next case finds Other with
         // neither a driver nor external data.
         const TScopeExit Undo([&] { Other->SetExternalMemData(nullptr); });
         Other->SetDataDriver(Driver);
       },
       QStringLiteral("Assigning to DataDriver is not allowed if ExternalMemData is assigned")},
      {"external data on a table with a driver",
       [&] {
         Other->SetDataDriver(Driver);
         const TScopeExit Undo([&] { Other->SetDataDriver(nullptr); });
         Other->SetExternalMemData(Table);
       },
       QStringLiteral("Assigning to ExternalMemData is not allowed if DataDriver is assigned")},
      {"the table as its own driver's provider",
       [&] {
         Other->SetDataDriver(Driver);
         const TScopeExit Undo([&] { Other->SetDataDriver(nullptr); });
         Driver->SetProviderDataSet(Other);
       },
       QStringLiteral("Circular of ProviderDataSet and TMemTableEh.DataDriver assigning is not allowed")},
      {"a driver reading from the table it is given to",
       [&] {
         auto* Own = new TDataDriverEh(nullptr);
         const TScopeExit FreeOwn([Own] { Own->Free(); });
         Own->SetProviderDataSet(Other);
         Other->SetDataDriver(Own);
       },
       QStringLiteral("Circular of ProviderDataSet and TMemTableEh.DataDriver assigning is not allowed")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      C.Act();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      // Only the end of the message is compared, which leaves room for a prefix in front of it.
      EXPECT_TRUE(E.Message.endsWith(C.Text)) << E.Message.toStdString();
    }
  }
  // The refused attempt to make Other the provider must not have replaced or cleared the one
  // already set.
  EXPECT_EQ(Driver->ProviderDataSet(), Query);
}

TEST_F(DataDriverTest, WithAPersistentStructureOnlyTheStructureIsStored) {
  OpenTable(/*FetchAll=*/true);
  Table->Close();
  Table->SetOptions(TMemTableOptionsEh{mtoPersistentStructEh});
  std::vector<TComponent*> Children;
  // Collects what the table would hand to a stream. Its storage comes last and is marked to write
  // the structure but not the records, which the driver can supply again.
  Table->GetChildren(TGetChildProc([&](TComponent* Child) { Children.push_back(Child); }), nullptr);
  ASSERT_FALSE(Children.empty());
  EXPECT_EQ(Children.back(), Table->MemTableData());
  EXPECT_TRUE(Table->MemTableData()->StoreStructInStream());
  EXPECT_FALSE(Table->MemTableData()->StoreRecordsInStream());
  // Opening keeps that structure and reads the records again.
  Table->Open();
  EXPECT_EQ(Table->FieldCount(), 3);
}

}  // namespace

namespace {

// A root that streams the components it owns, as a form does.
class TDriverStreamRoot : public TComponent {
public:
  explicit TDriverStreamRoot(TComponent* AOwner) : TComponent(AOwner) {}

protected:
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    // Passes on only the components that the root being streamed owns, in the order they were
    // created.
    for (Integer I = 0; I < ComponentCount(); ++I)
      if (Components(I)->Owner() == Root) Proc(Components(I));
  }
};

TEST(DataDriverStreaming, TheTableKeepsItsDriverAndMasterSettings) {
  InitializeGridLibMemTableEh();
  // Declared before the roots and the stream, so it runs after all of them are destroyed; the
  // components never outlive the set up they depend on.
  const TScopeExit Finalize([] { FinalizeGridLibMemTableEh(); });
  TDriverStreamRoot Root(nullptr);
  auto* Driver = new TDataDriverEh(&Root);
  Driver->SetName(QStringLiteral("Driver"));
  Driver->SetResolveToDataSet(false);
  auto* Table = new TMemTableEh(&Root);
  // Both components need names: the table's link to its driver is streamed as a name, and the
  // copies are looked up by name below.
  Table->SetName(QStringLiteral("Detail"));
  Table->SetDataDriver(Driver);
  Table->SetMasterFields(QStringLiteral("Id"));
  Table->SetDetailFields(QStringLiteral("MasterId"));
  Table->SetMasterDetailSide(mdsOnSelfAfterProviderEh);
  Table->Params()->CreateParam(ftInteger, QStringLiteral("sbgr4_nmb"), ptInput);
  TMemoryStream Stream;
  Stream.WriteComponent(&Root);

  TDriverStreamRoot Copy(nullptr);
  // Writing leaves the stream at its end, so it has to go back to the start before it can be read.
  Stream.SetPosition(0);
  Stream.ReadComponent(&Copy);
  auto* ReadDriver = dynamic_cast<TDataDriverEh*>(Copy.FindComponent(QStringLiteral("Driver")));
  auto* ReadTable = dynamic_cast<TMemTableEh*>(Copy.FindComponent(QStringLiteral("Detail")));
  ASSERT_NE(ReadDriver, nullptr);
  ASSERT_NE(ReadTable, nullptr);
  EXPECT_FALSE(ReadDriver->ResolveToDataSet());
  // The link must lead to the driver read into the copy, not to the original one, and that driver
  // must know its new table in turn.
  EXPECT_EQ(ReadTable->DataDriver(), ReadDriver);
  EXPECT_EQ(ReadDriver->GetDataDriverConsumer(), ReadTable);
  EXPECT_EQ(ReadTable->MasterFields(), QStringLiteral("Id"));
  EXPECT_EQ(ReadTable->DetailFields(), QStringLiteral("MasterId"));
  EXPECT_EQ(ReadTable->MasterDetailSide(), mdsOnSelfAfterProviderEh);
  ASSERT_EQ(ReadTable->Params()->Count(), 1);
  EXPECT_EQ(ReadTable->Params()->Items(0)->Name(), QStringLiteral("sbgr4_nmb"));
  EXPECT_EQ(ReadTable->Params()->Items(0)->DataType(), ftInteger);
  EXPECT_EQ(ReadTable->Params()->Items(0)->ParamType(), ptInput);
}

}  // namespace
