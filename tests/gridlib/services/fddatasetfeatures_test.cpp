// The SQL and FD dataset features over a query on a real SQLite file of
// references; a second raw connection gives the expected counts and orders
// from hand-written SQL.
#include "gridlib/services/fddatasetfeatures.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Drives the grid's filtering and sorting through dataset features, both in the dataset itself
// (local) and by rewriting the query's SQL (server). A test sets filter expressions or sort
// markers on columns, applies them, and compares the rows, the SQL text or the local filter and
// index with what is expected. Expected counts and orders come from SQL run on a separate raw
// connection to the same file. The fixture starts the services before it asks for the query's
// features and ends them before the form goes.
const char* const QuerySQL = "SELECT * FROM refs\nWHERE\n/*FILTER*/ 1=1";

// 2,000 references from a fixed seed (Journal Null now and then, quotes and
// Cyrillic in the titles) under a grid over a query of them, with the
// services started.
class FDFeaturesTest : public DBGridFixture {
protected:
  FDFeaturesTest() : DBGridFixture(NoClipboard) {}  // makes its own
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeClipboard();
    InitializeGridLibServicesEh();
    Raw.Exec("CREATE TABLE refs (ID INTEGER PRIMARY KEY, Title TEXT, Type TEXT, Journal TEXT, Year INTEGER)");
    // One transaction for the 2,000 inserts; otherwise SQLite would commit each of them
    // separately.
    Raw.Exec("BEGIN");
    // The doubled quotes are already escaped, because the text is pasted between quotes in the
    // INSERT below. The journals bring their own quotes, so that NULL can stand without any.
    static const char* const Titles[] = {"It''s a trial", "it''s not", "Cancer care", "Рак желудка", "Heart [1]",
                                         "Outcomes"};
    static const char* const Types[] = {"atl", "book", "sum", "rec"};
    static const char* const Journals[] = {"'J1'", "'J2'", "NULL", "'O''Neil'"};
    unsigned Seed = 7;
    const auto next = [&Seed](unsigned N) {
      // A linear congruential generator: unsigned overflow wraps by definition, which gives the
      // same sequence on each run. The high bits are used because the low ones repeat after short
      // periods.
      Seed = Seed * 1103515245u + 12345u;
      return (Seed >> 16) % N;
    };
    // Years run from 1990 to 2020, and some tests rely on no year lying below 1990. IDs run from 1
    // to 2000 without gaps.
    for (int I = 1; I <= 2000; ++I)
      Raw.Exec(QStringLiteral("INSERT INTO refs VALUES (%1, '%2 %3', '%4', %5, %6)")
                   .arg(I)
                   .arg(QString::fromUtf8(Titles[next(6)]))
                   .arg(next(50))
                   .arg(QString::fromLatin1(Types[next(4)]), QString::fromLatin1(Journals[next(4)]))
                   .arg(1990 + next(31))
                   .toUtf8()
                   .constData());
    Raw.Exec("COMMIT");
    Connection = new TFDConnection(Form);
    fdtest::SetParams(*Connection, File.Path);
    Query = new TFDQuery(Form);
    Query->SetName("Q1");
    Query->SetConnection(Connection);
    // Makes local text matching ignore case, as SQLite's LIKE does for ASCII letters. Without it
    // the two ways would count differently.
    Query->SetFilterOptions({foCaseInsensitive});
    Query->SQL()->SetText(QString::fromLatin1(QuerySQL));
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    // The columns follow the order of the table's fields, ID 1 to Year 5, which are the numbers a
    // generated ORDER BY uses.
    for (const char* Name : {"ID", "Title", "Type", "Journal", "Year"}) Grid->Columns()->Add()->SetFieldName(Name);
    // Lets several columns carry a sort marker at once.
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
    Query->Open();
    Grid->SetDataSource(Source);
    // Looks up the registered features, so the services must be started by now.
    Features = DatasetFeaturesEh(Query);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order.
    FinalizeGridLibServicesEh();
    FinalizeClipboard();
    DBGridFixture::TearDown();
  }
  TColumnEh* col(const char* Name) {
    // Compares the column's current field name, so a column renamed by a test is found under its
    // new name only.
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  String line(Integer I) { return Query->SQL()->Strings(I); }
  Int64 sqliteCount(const String& Where) {
    const std::vector<String> R = Raw.Rows(("SELECT count(*) FROM refs WHERE " + Where).toUtf8().constData());
    // A missing result row gives -1, which count(*) never returns, so a comparison with a real
    // count fails.
    return R.empty() ? -1 : R.front().toLongLong();
  }
  QStringList ids() {
    QStringList Result;
    // Walks the whole dataset in its current order, filter included, and leaves it at the end.
    for (Query->First(); !Query->Eof(); Query->Next()) Result.append(Query->FieldByName("ID")->AsString());
    return Result;
  }
  QStringList sqliteIds(const char* OrderBy) {
    QStringList Result;
    for (const String& Row : Raw.Rows((QStringLiteral("SELECT ID FROM refs ORDER BY ") + OrderBy).toUtf8().constData()))
      Result.append(Row);
    return Result;
  }

  fdtest::TTempDatabase File;
  // Opens the path held by File, so File must be declared first; members are built in that order
  // and destroyed in reverse.
  fdtest::TRawConnection Raw{File.Path};
  // Form owns the connection and the query.
  TFDConnection* Connection = nullptr;
  TFDQuery* Query = nullptr;
  TDatasetFeaturesEh* Features = nullptr;
};

// A dataset that keeps its SQL text in a plain string property.
class TStringSQLDataSet : public TRowListDataSet {
  RTL_CLASS(TStringSQLDataSet, TRowListDataSet)
public:
  using TRowListDataSet::TRowListDataSet;
  static void DescribeProperties(TPropertyTable& Props) {
    // Makes the plain string reachable under the property name "SQL", which is how the SQL
    // functions find a dataset's text.
    Props.Add("SQL", &TStringSQLDataSet::FSQL, &TStringSQLDataSet::FSQL);
  }
  String FSQL;
};

// Has no features registered for it, so a lookup has to go on to its ancestor's.
class TDerivedQuery : public TFDQuery {
  RTL_CLASS(TDerivedQuery, TFDQuery)
public:
  using TFDQuery::TFDQuery;
};

}  // namespace

TEST_F(FDFeaturesTest, StartUpRegistersTheFourFDClasses) {
  std::vector<TDatasetFeaturesEh*> Found;
  // TFDQuery comes first, as the checks below take Found.front() for its features.
  for (TClass C : {TFDQuery::StaticClass(), TFDStoredProc::StaticClass(), TFDTable::StaticClass(),
                   TFDMemTable::StaticClass()}) {
    Found.push_back(FindDatasetFeaturesForClass(C));
    ASSERT_NE(Found.back(), nullptr);
    EXPECT_TRUE(Found.back()->InheritsFrom(TFDDatasetFeaturesEh::StaticClass()));
    EXPECT_EQ(Found.back()->DataSetClass(), C);
  }
  // A set drops duplicates, so size 4 proves that no two classes share one object.
  EXPECT_EQ(std::set<TDatasetFeaturesEh*>(Found.begin(), Found.end()).size(), 4u);
  // A class with no entry of its own gets the features of its nearest registered ancestor.
  EXPECT_EQ(FindDatasetFeaturesForClass(TDerivedQuery::StaticClass()), Found.front());
  EXPECT_EQ(Features, Found.front());
}

TEST_F(FDFeaturesTest, ServerFilterRewritesTheMarkerLine) {
  Features->ApplyFilter(Grid, Query, true);
  // With no conditions a true expression takes their place, so the WHERE above it stays valid SQL.
  EXPECT_EQ(line(2), "/*FILTER*/ (1=1)");
  col("Year")->STFilter()->SetExpressionStr("> 2000");
  Features->ApplyFilter(Grid, Query, true);
  EXPECT_EQ(line(2), "/*FILTER*/ ( Year > 2000 )");
  EXPECT_TRUE(Query->Active());
  EXPECT_EQ(Query->RecordCount(), sqliteCount("Year > 2000"));

  const struct {
    const char* SQL;
    // The marker counts only at the very start of a line, in upper or lower case. Two spaces in
    // front of it, or no marker at all, leave the text as it was.
    bool Rewritten;
  } Cases[] = {
      {"SELECT * FROM refs", false},
      {"SELECT * FROM refs WHERE\n  /*FILTER*/ 1=1", false},
      {"SELECT * FROM refs WHERE\n/*filter*/ 1=1", true},
  };
  for (const auto& Case : Cases) {
    Query->SQL()->SetText(QString::fromLatin1(Case.SQL));
    // Opened before each call, so that the last check shows the query open whether or not its text
    // was rewritten.
    Query->Open();
    const String Before = Query->SQL()->Text();
    Features->ApplyFilter(Grid, Query, true);
    EXPECT_EQ(Query->SQL()->Text() != Before, Case.Rewritten) << Case.SQL;
    EXPECT_TRUE(Query->Active()) << Case.SQL;
  }
  EXPECT_EQ(line(1), "/*FILTER*/ ( Year > 2000 )");  // the marker as the features write it
}

TEST_F(FDFeaturesTest, OrderByLinesByNumberAndByName) {
  // The general SQL features, used directly in place of the FD ones registered for the query.
  TSQLDatasetFeaturesEh SQLFeatures;
  col("Title")->Title()->SetSortMarker(smUpEh);
  col("Year")->Title()->SetSortMarker(smDownEh);
  SQLFeatures.ApplySorting(Grid, Query, true);
  // Title is the second result column and Year the fifth. An up marker adds no word, a down marker
  // adds DESC.
  EXPECT_EQ(line(3), "ORDER BY 2, 5 DESC");
  // The reopened query's fields are new; no column keeps a freed one.
  EXPECT_EQ(col("Title")->Field(), Query->FieldByName("Title"));
  // The third argument chooses names over numbers.
  ApplySQLOrderBy(Grid, Query, true, true, "SQL");
  EXPECT_EQ(line(3), "ORDER BY Title, Year DESC");
  // Still four lines: the clause replaced the earlier one and was not added below it.
  EXPECT_EQ(Query->SQL()->Count(), 4);

  col("Title")->Title()->SetSortMarker(smNoneEh);
  col("Year")->Title()->SetSortMarker(smNoneEh);
  ApplySQLOrderBy(Grid, Query, true, true, "SQL");
  // With no markers left the clause is taken out, and the query is open again without it.
  EXPECT_EQ(line(3), "");
  EXPECT_TRUE(Query->Active());

  // The ORDER BY line must begin its line: a query that ends in one gets a
  // second, and the reopen fails with the server's error after the text was
  // rewritten.
  Query->SQL()->SetText("SELECT * FROM refs order by ID");
  Query->Open();
  col("Title")->Title()->SetSortMarker(smUpEh);
  EXPECT_THROW(SQLFeatures.ApplySorting(Grid, Query, true), Exception);
  // The rewritten text stays in place after the failure, while the controls are enabled again, so
  // the grid is not left frozen.
  EXPECT_EQ(line(1), "ORDER BY 2");
  EXPECT_FALSE(Query->ControlsDisabled());

  Grid->SetSortLocal(true);
  try {
    SQLFeatures.ApplySorting(Grid, Query, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    // The name in the message is the one SetUp gave the query. Local sorting is refused here
    // because this class can only rewrite SQL.
    EXPECT_EQ(E.Message, "TSQLDatasetFeaturesEh can not sort data in dataset \"Q1\" in local mode");
  }
}

TEST_F(FDFeaturesTest, SQLTextOfQueriesStringPropertiesAndOthers) {
  String Text;
  // The property name is matched without regard to case.
  EXPECT_TRUE(GetDataSetSQLText(Query, "sql", Text));
  EXPECT_EQ(Text, Query->SQL()->Text());
  // Three ways to have no SQL text: no such property, a property that is not text, and an object
  // that is not a list of strings. Each gives false and no exception.
  EXPECT_FALSE(GetDataSetSQLText(Query, "Missing", Text));
  EXPECT_FALSE(GetDataSetSQLText(Query, "Active", Text));
  EXPECT_FALSE(GetDataSetSQLText(Query, "Connection", Text));

  TOwned<TStringSQLDataSet> Plain(new TStringSQLDataSet(nullptr));
  SetDataSetSQLText(Plain.get(), "SQL", "SELECT 1\n/*FILTER*/ x");
  EXPECT_TRUE(GetDataSetSQLText(Plain.get(), "SQL", Text));
  EXPECT_EQ(Text, "SELECT 1\n/*FILTER*/ x");
  SetDataSetSQLText(Plain.get(), "Missing", "x");  // nothing happens

  TOwned<TMemTableEh> Table(new TMemTableEh(nullptr));
  // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
  // types, and the braced list needs one.
  for (auto Apply : {+[](TCustomDBGridEh* G, TDataSet* D) { ApplySQLMarkerFilter(G, D, nullptr, false, "SQL"); },
                     +[](TCustomDBGridEh* G, TDataSet* D) { ApplySQLOrderBy(G, D, false, false, "SQL"); }}) {
    try {
      Apply(Grid, Table.get());
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      // The message names the dataset's class, so the user can tell which dataset was refused.
      EXPECT_EQ(E.Message, "TMemTableEh is not SQL based dataset");
    }
  }
}

TEST_F(FDFeaturesTest, LookupsSortByEveryKeyAndColumnsWithoutAResultColumnAreLeftOut) {
  // Fields K1, K2, N, K3 (numbers 1 to 4), a calculated C, and lookups on
  // two and three keys.
  auto* Data = new TStringSQLDataSet(Form);
  Data->FSQL = "SELECT * FROM x";
  for (const char* Name : {"K1", "K2", "N", "K3"}) Data->FieldDefs()->Add(Name, ftInteger);
  // Creates the data fields in definition order, which fixes their numbers: K1 is 1, K2 is 2, N is
  // 3, K3 is 4.
  for (int I = 0; I < Data->FieldDefs()->Count(); ++I) Data->FieldDefs()->Items(I)->CreateField(Data);
  const auto addField = [&](const char* Name, TFieldKind Kind, const char* Keys) {
    auto* Field = new TIntegerField(Data);
    Field->SetFieldName(Name);
    Field->SetFieldKind(Kind);
    if (Kind == fkLookup) {
      Field->SetKeyFields(Keys);
      Field->SetLookupDataSet(Query);
      // One semicolon means two keys. The lookup side must list as many fields as KeyFields does.
      Field->SetLookupKeyFields(QString::fromLatin1(Keys).count(';') == 1 ? "ID;Year" : "ID;Year;Type");
      Field->SetLookupResultField("ID");
    }
    Field->SetDataSet(Data);
  };
  addField("C", fkCalculated, "");
  addField("L2", fkLookup, "K1;K2");
  addField("L3", fkLookup, "K1;K2;K3");
  Data->Open();
  Grid->DataSource()->SetDataSet(Data);
  Grid->Columns()->Clear();
  // Column indexes used below: 0 is L2, 1 is C, 2 is L3, 3 has no field and 4 is N.
  for (const char* Name : {"L2", "C", "L3", "", "N"}) Grid->Columns()->Add()->SetFieldName(Name);
  TDBGridColumnsEh* Cols = Grid->Columns();
  // A lookup is replaced by its key fields, each with the marker's direction: L3 sorts by K1, K2
  // and K3, or 1, 2 and 4. In the last case the calculated column and the one without a field drop
  // out, which leaves N as 3.
  const struct {
    std::vector<int> Marked;  // column indexes, in sort order
    bool ByName;
    const char* Clause;
  } Cases[] = {
      {{0}, false, "ORDER BY 1 DESC, 2 DESC"},
      {{2}, false, "ORDER BY 1 DESC, 2 DESC, 4 DESC"},
      {{2}, true, "ORDER BY K1 DESC, K2 DESC, K3 DESC"},
      {{1, 3, 4}, false, "ORDER BY 3 DESC"},
  };
  for (const auto& Case : Cases) {
    for (Integer I = 0; I < Cols->Count(); ++I) Cols->Items(I)->Title()->SetSortMarker(smNoneEh);
    for (int I : Case.Marked) Cols->Items(I)->Title()->SetSortMarker(smDownEh);
    // An empty entry in the sort list must be skipped: it may neither crash the call nor leave a
    // stray comma.
    Grid->SortMarkedColumns().insert(Grid->SortMarkedColumns().begin(), nullptr);  // a gap
    ApplySQLOrderBy(Grid, Data, Case.ByName, true, "SQL");
    // The clause is the second line of the text. value(1) gives an empty string if there is none,
    // so a missing clause fails the comparison without an index error.
    EXPECT_EQ(Data->FSQL.split('\n').value(1).trimmed(), Case.Clause) << Case.Clause;
  }
}

TEST(DateValueToSQLLiteralTest, EachServerKindsForm) {
  // A copy of the program-wide settings. The last line puts it back, and EXPECT lets the test run
  // on to that line after a mismatch.
  const TFormatSettings Saved = FormatSettings();
  FormatSettings().ShortDateFormat = "yyyy-mm-dd";
  // The point appears in none of the literals: the hyphens come from the date format, and the
  // Access form has its own slashes.
  FormatSettings().DateSeparator = u'.';
  FormatSettings().LongTimeFormat = "hh:nn:ss";
  const Variant Value = VarFromDateTime(EncodeDate(2021, 3, 4) + EncodeTime(10, 20, 30, 0));
  // An unknown server gets the standard form. Access puts the month first, so 4 March becomes
  // 03/04, and like Oracle here it drops the time.
  const struct {
    const char* Server;
    const char* Literal;
  } Cases[] = {
      {"STANDARD", "'2021-03-04 10:20:30'"},
      {"SQLite", "'2021-03-04 10:20:30'"},
      {"", "'2021-03-04 10:20:30'"},
      {"MSAccess", "#03/04/2021#"},
      {"MSSQL", "'20210304 10:20:30'"},
      {"Oracle", "TO_DATE('2021-03-04','yyyy-mm-dd')"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(DateValueToSQLLiteral(Case.Server, Value), Case.Literal) << Case.Server;
  EXPECT_EQ(FormatSettings().DateSeparator, u'.');
  // A value that is not a date is quoted as text, with its inner quote doubled.
  EXPECT_EQ(DateValueToSQLLiteral("STANDARD", String("it's")), "'it''s'");
  FormatSettings() = Saved;
}

TEST_F(FDFeaturesTest, FilterReopenCountBothWaysAsSqlite) {
  // Text is what a user types into the filter, Where the same condition written by hand. In SQL a
  // comparison with NULL is never true, so "= Null" must become IS NULL, and a null in a list
  // needs its own IS NULL test.
  const struct {
    const char* Column;
    const char* Text;
    const char* Where;
  } Cases[] = {
      {"Year", "> 2000 AND < 2010", "Year > 2000 AND Year < 2010"},
      {"Type", "in ('atl','book')", "Type IN ('atl','book')"},
      {"Journal", "= Null", "Journal IS NULL"},
      {"Journal", "in ('J1',null)", "Journal = 'J1' OR Journal IS NULL"},
      {"Journal", "'O''Neil'", "Journal = 'O''Neil'"},
      {"Title", "~ 'It''s%'", "Title LIKE 'It''s%'"},
  };
  for (bool Local : {true, false}) {
    Grid->STFilter()->SetLocal(Local);
    for (const auto& Case : Cases) {
      col(Case.Column)->STFilter()->SetExpressionStr(QString::fromUtf8(Case.Text));
      Features->ApplyFilter(Grid, Query, true);
      EXPECT_EQ(Query->RecordCount(), sqliteCount(Case.Where)) << Case.Text << (Local ? " local" : " server");
      // Clears the condition and applies again, so that the next case, or the server round after
      // the local one, starts from all the rows.
      col(Case.Column)->STFilter()->SetExpressionStr("");
      Features->ApplyFilter(Grid, Query, true);
    }
  }
  // The local way without conditions clears the filter; an IN list is an OR
  // chain.
  Grid->STFilter()->SetLocal(true);
  Features->ApplyFilter(Grid, Query, true);
  // Both the text and the switch are cleared, so no old filter is left to take effect later.
  EXPECT_EQ(Query->Filter(), "");
  EXPECT_FALSE(Query->Filtered());
  col("Type")->STFilter()->SetExpressionStr("in ('atl','book')");
  Features->ApplyFilter(Grid, Query, true);
  EXPECT_EQ(Query->Filter(), "([Type] = 'atl' OR [Type] = 'book')");
}

// A pattern's run of wildcards holding "%" is that "%" both ways: "ab_%"
// finds "ab" as well as "abc" locally and on the server.
TEST_F(FDFeaturesTest, LikeWildcardRunsGiveTheSameRowsBothWays) {
  Raw.Exec("INSERT INTO refs (ID, Title) VALUES (9001, 'ab'), (9002, 'abc'), (9003, 'abcd')");
  // The rows came in through the other connection, so the query has to be reopened to fetch them.
  Query->Close();
  Query->Open();
  for (bool Local : {true, false}) {
    Grid->STFilter()->SetLocal(Local);
    col("Title")->STFilter()->SetExpressionStr("~ 'ab_%'");
    Features->ApplyFilter(Grid, Query, true);
    EXPECT_EQ(ids(), QStringList({"9001", "9002", "9003"})) << (Local ? "local" : "server");
    // The expected SQL says 'ab%' because SQLite itself would want at least one character after
    // "ab" for 'ab_%' and so miss row 9001.
    EXPECT_EQ(Query->RecordCount(), sqliteCount("Title LIKE 'ab%'"));
    col("Title")->STFilter()->SetExpressionStr("!~ 'ab_%'");
    Features->ApplyFilter(Grid, Query, true);
    // The negated pattern must give exactly the remaining rows. No title is Null, so none falls
    // out of both counts.
    EXPECT_EQ(Query->RecordCount(), sqliteCount("NOT (Title LIKE 'ab%')")) << (Local ? "local" : "server");
    col("Title")->STFilter()->SetExpressionStr("");
    Features->ApplyFilter(Grid, Query, true);
  }
}

// The year typed into the filter row and Enter: the rows of that year on,
// through the grid's own filtering, both ways.
TEST_F(FDFeaturesTest, ConditionTypedIntoTheFilterRowFilters) {
  Grid->STFilter()->SetVisible(true);
  // The grid needs the focus and the form must be active, or the typed keys would not reach the
  // filter editor.
  focusGrid(true);
  test::Activate(Form);
  for (bool Local : {true, false}) {
    Grid->STFilter()->SetLocal(Local);
    Grid->EnterFilterEditMode(col("Year")->Index());
    ASSERT_TRUE(Grid->FilterEditMode());
    // Starts from an empty editor, so the text typed next is the whole expression.
    Grid->FilterEdit()->SetText(String());
    test::Type(QStringLiteral(">= 2000"));
    // Enter takes the text over into the column and filters; the test makes no ApplyFilter call of
    // its own here.
    test::Key(gdi::VK_RETURN);
    EXPECT_EQ(col("Year")->STFilter()->ExpressionStr(), QStringLiteral(">= 2000"));
    EXPECT_EQ(Query->RecordCount(), sqliteCount("Year >= 2000")) << (Local ? "local" : "server");
    // Clearing empties the expressions, and applying then brings the rows back before the other
    // way is tried.
    Grid->ClearFilter();
    Grid->ApplyFilter();
    EXPECT_EQ(Query->RecordCount(), 2000);
  }
}

// Local filtering switched off takes the filter it left on the query with
// it, whichever features wrote it; a filter the program set since stays.
TEST_F(FDFeaturesTest, SwitchingLocalFilteringOffTakesItsFilterOffTheQuery) {
  TDatasetFeaturesEh Base;
  // The base features and the FD ones each write the local filter once, since the cleanup must
  // work for both.
  TDatasetFeaturesEh* Writers[] = {Features, &Base};
  for (TDatasetFeaturesEh* Writer : Writers) {
    SCOPED_TRACE(Writer == &Base ? "base features" : "FD features");
    col("Year")->STFilter()->SetExpressionStr(">= 2000");
    Grid->STFilter()->SetLocal(true);
    Writer->ApplyFilter(Grid, Query, true);
    ASSERT_EQ(Query->RecordCount(), sqliteCount("Year >= 2000"));
    // The switch alone must remove the filter, so the checks follow with no ApplyFilter in
    // between.
    Grid->STFilter()->SetLocal(false);
    EXPECT_FALSE(Query->Filtered());
    EXPECT_EQ(Query->Filter(), String());
    EXPECT_EQ(Query->RecordCount(), 2000);
    // cleared and applied on the server: every row
    col("Year")->STFilter()->SetExpressionStr("");
    Features->ApplyFilter(Grid, Query, true);
    EXPECT_EQ(Query->RecordCount(), 2000);
  }

  col("Year")->STFilter()->SetExpressionStr(">= 2000");
  Grid->STFilter()->SetLocal(true);
  Features->ApplyFilter(Grid, Query, true);
  // Replaces the grid's filter with one it did not write. Switching local filtering off must
  // compare the text and leave this one in place and active, although it matches no row.
  Query->SetFilter(QStringLiteral("[Year] < 1990"));
  Grid->STFilter()->SetLocal(false);
  EXPECT_EQ(Query->Filter(), QStringLiteral("[Year] < 1990"));
  EXPECT_TRUE(Query->Filtered());
}

// Where the two ways part, as the engines do: SQLite's LIKE folds ASCII
// letters only, and the local filter puts Null below every value.
TEST_F(FDFeaturesTest, TheWaysPartOnCyrillicCaseAndNullOrder) {
  // Both expectations are run by SQLite, so LocalWhere spells out what the local filter does: the
  // capital as stored in the titles stands for case folding, and OR IS NULL for Null sorting below
  // 'K'.
  const struct {
    const char* Column;
    const char* Text;
    const char* LocalWhere;
    const char* ServerWhere;
  } Cases[] = {
      {"Title", "~ 'рак%'", "Title LIKE 'Рак%'", "Title LIKE 'рак%'"},
      {"Journal", "< 'K'", "Journal < 'K' OR Journal IS NULL", "Journal < 'K'"},
  };
  for (const auto& Case : Cases) {
    col(Case.Column)->STFilter()->SetExpressionStr(QString::fromUtf8(Case.Text));
    Grid->STFilter()->SetLocal(true);
    Features->ApplyFilter(Grid, Query, true);
    EXPECT_EQ(Query->RecordCount(), sqliteCount(QString::fromUtf8(Case.LocalWhere))) << Case.Text;
    Grid->STFilter()->SetLocal(false);
    Features->ApplyFilter(Grid, Query, true);
    EXPECT_EQ(Query->RecordCount(), sqliteCount(QString::fromUtf8(Case.ServerWhere))) << Case.Text;
    // Guards the data: with equal counts the checks above could not tell the two ways apart.
    EXPECT_NE(sqliteCount(QString::fromUtf8(Case.LocalWhere)), sqliteCount(QString::fromUtf8(Case.ServerWhere)));
    col(Case.Column)->STFilter()->SetExpressionStr("");
    Features->ApplyFilter(Grid, Query, true);
  }
}

TEST_F(FDFeaturesTest, SortsFollowSqliteOrderBothWays) {
  // The order in which columns are marked is the order of the sort keys. ID comes last and is
  // unique, so ties cannot make the row lists differ.
  col("Type")->Title()->SetSortMarker(smUpEh);
  col("Year")->Title()->SetSortMarker(smDownEh);
  col("ID")->Title()->SetSortMarker(smUpEh);
  const QStringList Expected = sqliteIds("Type, Year DESC, ID");

  Features->ApplySorting(Grid, Query, true);
  EXPECT_EQ(line(3), "ORDER BY 3, 5 DESC, 1");
  EXPECT_EQ(ids(), Expected);

  // Puts back the text without ORDER BY, so the order checked next can only come from the local
  // index.
  Query->SQL()->SetText(QString::fromLatin1(QuerySQL));
  Query->Open();
  Grid->SetSortLocal(true);
  Features->ApplySorting(Grid, Query, true);
  // ":D" marks a descending field. The SQL keeps its three lines, as local sorting does not touch
  // it.
  EXPECT_EQ(Query->IndexFieldNames(), "Type;Year:D;ID");
  EXPECT_EQ(Query->SQL()->Count(), 3);
  EXPECT_EQ(ids(), Expected);

  // A name the dataset does not know leaves the order; no markers clear it.
  col("Title")->SetFieldName("Nope");
  col("Nope")->Title()->SetSortMarker(smUpEh);
  Features->ApplySorting(Grid, Query, true);
  EXPECT_EQ(Query->IndexFieldNames(), "Type;Year:D;ID");
  for (const char* Name : {"Type", "Year", "ID", "Nope"}) col(Name)->Title()->SetSortMarker(smNoneEh);
  Features->ApplySorting(Grid, Query, true);
  EXPECT_EQ(Query->IndexFieldNames(), "");

  // A closed dataset is left alone.
  col("Year")->Title()->SetSortMarker(smUpEh);
  Query->Close();
  Features->ApplySorting(Grid, Query, true);
  Features->ApplyFilter(Grid, Query, true);
  EXPECT_EQ(Query->IndexFieldNames(), "");
  EXPECT_FALSE(Query->Active());
}

// A lookup column sorts locally by its one key field. A lookup on two keys
// asks for its own name, which holds no stored value, so the dataset refuses
// it and the order stays as it was.
TEST_F(FDFeaturesTest, LocalSortByALookupColumnUsesItsSingleKey) {
  auto* Titles = new TFDQuery(Form);
  Titles->SetConnection(Connection);
  // Only ten titles can be looked up. For most rows the lookup is Null, so only a sort by the key
  // itself gives the expected order.
  Titles->SQL()->SetText("SELECT ID, Year, Title FROM refs WHERE ID <= 10");
  Titles->Open();
  Query->Close();
  Query->FieldDefs()->Update();
  // The stored fields must be created by hand, because once a dataset has fields of its own, such
  // as the lookups added next, it no longer makes them by itself on opening.
  for (int I = 0; I < Query->FieldDefs()->Count(); ++I) Query->FieldDefs()->Items(I)->CreateField(Query);
  for (const char* Keys : {"ID", "ID;Year"}) {
    auto* Field = new TWideStringField(Query);
    // The semicolon is dropped from the name, which gives ByID and ByIDYear.
    Field->SetFieldName(QStringLiteral("By") + QString::fromLatin1(Keys).remove(';'));
    Field->SetFieldKind(fkLookup);
    Field->SetKeyFields(Keys);
    Field->SetLookupDataSet(Titles);
    Field->SetLookupKeyFields(Keys);
    Field->SetLookupResultField("Title");
    Field->SetDataSet(Query);
  }
  Query->Open();
  for (const char* Name : {"ByID", "ByIDYear"}) Grid->Columns()->Add()->SetFieldName(Name);
  Grid->SetSortLocal(true);

  // The cases depend on their sequence: the last two are refused and expect the "Type;ID" left by
  // the second. In the last one Year alone would be valid, but the lookup beside it makes the
  // whole order fail.
  const struct {
    const char* Name;
    std::vector<std::pair<const char*, TSortMarkerEh>> Markers;  // in marking order
    const char* IndexFieldNames;
    const char* OrderBy;
  } Cases[] = {
      {"one key", {{"ByID", smDownEh}}, "ID:D", "ID DESC"},
      {"after a data column", {{"Type", smUpEh}, {"ByID", smUpEh}}, "Type;ID", "Type, ID"},
      {"two keys: the order stays", {{"ByIDYear", smUpEh}}, "Type;ID", "Type, ID"},
      {"two keys after a data column", {{"Year", smUpEh}, {"ByIDYear", smDownEh}}, "Type;ID", "Type, ID"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
      Grid->Columns()->Items(I)->Title()->SetSortMarker(smNoneEh);
    for (const auto& [Column, Marker] : Case.Markers) col(Column)->Title()->SetSortMarker(Marker);
    // The refusal must stay inside ApplySorting and not reach the caller.
    EXPECT_NO_THROW(Features->ApplySorting(Grid, Query, true));
    EXPECT_EQ(Query->IndexFieldNames(), Case.IndexFieldNames);
    EXPECT_EQ(ids(), sqliteIds(Case.OrderBy));
  }
  // ID 3 is among the ten looked up rows, so its title must be found.
  ASSERT_TRUE(Query->Locate("ID", 3, {}));
  EXPECT_EQ(Query->FieldByName("ByID")->AsString(), Titles->Lookup("ID", 3, "Title").AsString());
  EXPECT_FALSE(Query->FieldByName("ByID")->IsNull()) << "the lookup itself works";
}

TEST_F(FDFeaturesTest, PendingChangesAreNeverDroppedByAReload) {
  Query->Close();
  // Set while the query is closed. With cached updates a posted change stays in memory, and a
  // reopen would lose it.
  Query->SetCachedUpdates(true);
  Query->Open();
  Query->Edit();
  Query->FieldByName("Title")->SetAsString("changed");
  Query->Post();
  ASSERT_TRUE(Query->UpdatesPending());
  // Kept to show that the refusal comes before the SQL is rewritten, unlike a failed reopen, which
  // leaves the new text behind.
  const String Before = Query->SQL()->Text();
  col("Year")->STFilter()->SetExpressionStr("> 2000");
  col("Year")->Title()->SetSortMarker(smUpEh);
  EXPECT_THROW(Features->ApplyFilter(Grid, Query, true), EDatabaseError);
  EXPECT_THROW(Features->ApplySorting(Grid, Query, true), EDatabaseError);
  EXPECT_EQ(Query->SQL()->Text(), Before);
  EXPECT_TRUE(Query->Active());
  EXPECT_TRUE(Query->UpdatesPending());
  // The edited value is still in the dataset, so nothing was fetched again.
  EXPECT_EQ(Query->FieldByName("Title")->AsString(), "changed");

  // The local ways reload nothing.
  Grid->STFilter()->SetLocal(true);
  Grid->SetSortLocal(true);
  // A local filter and sort work on the rows already fetched, so pending changes do not block
  // them.
  Features->ApplyFilter(Grid, Query, true);
  Features->ApplySorting(Grid, Query, true);
  EXPECT_EQ(Query->IndexFieldNames(), "Year");
  EXPECT_TRUE(Query->UpdatesPending());
}

TEST_F(FDFeaturesTest, ServerDatesFollowTheConnection) {
  const Variant Value = VarFromDateTime(EncodeDate(2021, 3, 4));
  // The literal takes the form of the server the query is connected to. A query without a
  // connection falls back to the standard form.
  EXPECT_EQ(FDServerDateLiteral(Query, Value), DateValueToSQLLiteral("SQLite", Value));
  TOwned<TFDQuery> Lone(new TFDQuery(nullptr));
  EXPECT_EQ(FDServerDateLiteral(Lone.get(), Value), DateValueToSQLLiteral("STANDARD", Value));
  // Needs no dataset: it quotes the date as the current format settings write it.
  EXPECT_EQ(StandardDateLiteral(nullptr, Value), "'" + DateTimeToStr(EncodeDate(2021, 3, 4)) + "'");
}
