// The dataset features over a query on a real SQLite file: the filter texts
// they write against the engine's own answers, through the lower layers'
// seam.
#include "gridlib/services/datasetfeatures.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/filterrow.h"
#include "platform/db/datasource.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/lists.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace {

// A grid on a form over a query on t (A a text, B a number, C a nullable
// text), the base features registered for the query's class.
class QueryFeaturesTest : public DBGridFixture {
protected:
  // The base set-up comes first because Form is used below. The registry has to be started before
  // a features class is registered in it. Rows are written through Raw into the same file the
  // connection is pointed at.
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeDatasetFeaturesEh();
    RegisterDatasetFeaturesClass(TDatasetFeaturesEh::StaticClass(), TFDQuery::StaticClass());
    Connection = new TFDConnection(Form);
    fdtest::SetParams(*Connection, File.Path);
    Raw.Exec("CREATE TABLE t (Id INTEGER PRIMARY KEY, A VARCHAR(10), B INTEGER, C VARCHAR(10))");
  }
  void TearDown() override {
    FinalizeDatasetFeaturesEh();
    DBGridFixture::TearDown();
  }
  // Opens the query over t with the columns A, B, C in the grid.
  void open() {
    // Tests insert their rows through Raw before calling this, as the query is opened here.
    Query = new TFDQuery(Form);
    Query->SetConnection(Connection);
    Query->SQL()->SetText(QStringLiteral("SELECT * FROM t"));
    // SQLite's LIKE ignores the case of ASCII letters by default, so the dataset's filter has to
    // ignore case as well for the counts to agree.
    Query->SetFilterOptions({foCaseInsensitive});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    for (const char* Name : {"A", "B", "C"}) Grid->Columns()->Add()->SetFieldName(Name);
    Query->Open();
    Grid->SetDataSource(Source);
  }
  void conditions(const QStringList& Texts) {
    for (int I = 0; I < Texts.size(); ++I) Grid->Columns()->Items(I)->STFilter()->SetExpressionStr(Texts[I]);
  }
  // Counts by walking, so the result reflects whatever filter is active. The cursor is left at the
  // end of the dataset.
  Integer rows() {
    Integer Count = 0;
    for (Query->First(); !Query->Eof(); Query->Next()) ++Count;
    return Count;
  }
  Int64 sqliteCount(const String& Where) {
    const std::vector<String> R = Raw.Rows(("SELECT count(*) FROM t WHERE " + Where).toUtf8().constData());
    // -1 stands for a query that gave no row. No row count can equal it, so the comparison fails
    // visibly.
    return R.empty() ? -1 : R.front().toLongLong();
  }

  // Must stay above Raw: members are initialized in declaration order and Raw opens File.Path.
  // Destruction runs the other way, so the connection goes before the file.
  fdtest::TTempDatabase File;
  fdtest::TRawConnection Raw{File.Path};
  TFDConnection* Connection = nullptr;
  TFDQuery* Query = nullptr;
};

// One random filter-row text per column: A and B one or two conditions,
// C only Null tests and IN lists holding a Null.
struct TRandomRow {
  // The fixed seed makes a failing round come back on the next run of the same build.
  std::mt19937 R{20261212};

  // Gives 0 to N - 1. N must be positive, because 0 would divide by zero.
  int below(int N) { return int(R() % unsigned(N)); }
  // One or two letters out of a, b and c, which makes 3 + 9 = 12 possible words. With so few,
  // random conditions often hit some of the rows.
  String word() {
    String W;
    for (int I = 0, N = 1 + below(2); I < N; ++I) W += QChar('a' + below(3));
    return W;
  }
  String pattern() {
    // No run of "_" beside "%": such a run is one "%" to the filter engine,
    // while SQL still wants a character for each "_".
    static const char* const Shapes[] = {"%1%", "%%1", "%1", "%1_a%", "_%1"};
    // With the word "ab" the shapes give "ab%", "%ab", "ab", "ab_a%" and "_ab".
    String P = QString::fromLatin1(Shapes[below(5)]).arg(word());
    return P;
  }
  String textCondition() {
    static const char* const Ops[] = {"=", "<>", ">", "<", ">=", "<="};
    // A quarter of the conditions are Like, a quarter are Not Like and the other half are plain
    // comparisons. The pattern goes in with the last arg call, so its own "%" cannot be taken for
    // a place marker.
    switch (below(4)) {
      case 0: return QStringLiteral("~ '%1'").arg(pattern());
      case 1: return QStringLiteral("!~ '%1'").arg(pattern());
      default: return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(Ops[below(6)]), word());
    }
  }
  String numberCondition() {
    static const char* const Ops[] = {"=", "<>", ">", "<", ">=", "<="};
    // Operands run from 0 to 9, the same range column B is filled with, so equality can hit.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(Ops[below(6)])).arg(below(10));
  }
  template <class TMake>
  String oneOrTwo(TMake Make) {
    const String First = Make();
    // Half of the texts stop at one condition; the rest get a second one joined by AND or OR in
    // equal shares.
    if (below(2)) return First;
    return First + (below(2) ? " AND " : " OR ") + Make();
  }
  QStringList row() {
    QStringList Texts;
    // An empty text means no condition on that column. A and B are empty in a quarter of the rows
    // and C in a third, so a wholly empty row also turns up, about once in 48. One in five of the
    // texts for B is a list such as "!in (3, 7)".
    Texts << (below(4) ? oneOrTwo([&] { return textCondition(); }) : String());
    Texts << (below(4) ? (below(5) ? oneOrTwo([&] { return numberCondition(); })
                                   : QStringLiteral("%1in (%2, %3)").arg(below(2) ? "!" : "").arg(below(10)).arg(below(10)))
                       : String());
    // The first two shapes have no marker, so arg leaves them unchanged. The word is still drawn
    // from the generator for them.
    static const char* const Nullable[] = {"=null", "<>null", "in ('%1', null)", "!in ('%1', null)"};
    Texts << (below(3) ? QString::fromLatin1(Nullable[below(4)]).arg(word()) : String());
    return Texts;
  }
};

}  // namespace

// Runs each random filter row three ways over the same 60 records: the dataset's filter engine,
// the record-by-record matching with the filter off, and the SQL text counted by SQLite. The three
// numbers must agree.
TEST_F(QueryFeaturesTest, RandomFilterRowsKeepWhatMatchingAcceptsAndWhatSqliteCounts) {
  TRandomRow Random;
  // One transaction around the inserts spares SQLite a commit per row. It has to be committed
  // before open(), since the query reads through another connection.
  Raw.Exec("BEGIN");
  for (int I = 1; I <= 60; ++I) {
    // About a third of the rows hold NULL in C, which is what the Null tests and the lists with a
    // Null need to find.
    const String C = Random.below(3) ? "'" + Random.word() + "'" : QStringLiteral("NULL");
    Raw.Exec(QStringLiteral("INSERT INTO t VALUES (%1, '%2', %3, %4)")
                 .arg(I)
                 .arg(Random.word() + Random.word())
                 .arg(Random.below(10))
                 .arg(C)
                 .toUtf8()
                 .constData());
  }
  Raw.Exec("COMMIT");
  open();
  IDatasetFeaturesEh* Features = FindDatasetFeaturesForDataSet(Query);
  ASSERT_NE(Features, nullptr);

  for (int Round = 0; Round < 300; ++Round) {
    const QStringList Texts = Random.row();
    conditions(Texts);
    const String Trace = Texts.join(QStringLiteral(" | "));
    Features->ApplyGridLocalFilter(Grid, Query, true);
    // Filtering is switched on even for a row without conditions; the empty filter then keeps all
    // 60 records.
    ASSERT_TRUE(Query->Filtered());
    const Integer Kept = rows();

    // Matching has to see all the records, so the filter is turned off first. The filter text
    // stays in place and is printed when the counts differ.
    Query->SetFiltered(false);
    Integer Matching = 0;
    for (Query->First(); !Query->Eof(); Query->Next())
      if (Features->CheckCurrentRecordMatchesGridSTFilter(Grid, Query)) ++Matching;
    EXPECT_EQ(Kept, Matching) << Trace.toStdString() << " -> " << Query->Filter().toStdString();

    // The last argument is drawn at random, and the count has to be the same for both values.
    const String Where = BuildGridSTFilterString(Grid, &SQLFilterBinaryExpressionString, nullptr, false, true,
                                                 ncsAsIsNullEh, Random.below(2));
    // No condition gives an empty text, which is not a valid WHERE clause; "1=1" counts the whole
    // table instead.
    EXPECT_EQ(sqliteCount(Where.isEmpty() ? QStringLiteral("1=1") : Where), Kept)
        << Trace.toStdString() << " -> " << Where.toStdString();
  }
}

TEST_F(QueryFeaturesTest, QuickTextFilterOnAQueryCountsAsSqlite) {
  Raw.Exec("INSERT INTO t VALUES (1, 'it''s', 1, 'cancer'), (2, 'abc', 2, NULL), (3, 'Cab', 3, 'x''cab'),"
           " (4, 'zz', 4, 'zz')");
  open();
  // "it's" finds record 1, and "cab" finds record 3 through both of its columns but counts it
  // once. "ca" at the start finds record 1 by C and record 3 by A. B is missing from the WHERE
  // text for "*" because a number column takes no part in a text filter.
  const struct {
    const char* FieldNames;
    TLSAutoFilterTypeEh Operation;
    const char* Text;
    const char* Where;
  } Cases[] = {
      {"A;C", lsftContainsEh, "it's", "A LIKE '%it''s%' OR C LIKE '%it''s%'"},
      {"A;C", lsftContainsEh, "cab", "A LIKE '%cab%' OR C LIKE '%cab%'"},
      {"*", lsftBeginsWithEh, "ca", "A LIKE 'ca%' OR C LIKE 'ca%'"},
  };
  IDatasetFeaturesEh* Features = FindDatasetFeaturesForDataSet(Query);
  for (const auto& Case : Cases) {
    Features->ApplySimpleTextFilter(Query, Case.FieldNames, Case.Operation, Case.Text);
    EXPECT_EQ(rows(), sqliteCount(Case.Where)) << Query->Filter().toStdString();
  }

  try {
    Features->FillFieldUniqueValues(Query->FieldByName("A"), nullptr);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "A List of Field Values feature is not supported for \r\n DataSet class: TFDQuery");
  }
}

namespace {

// Features that filter through the dataset's record filter event.
class TEventFilterFeaturesEh : public TDatasetFeaturesEh {
  RTL_CLASS(TEventFilterFeaturesEh, TDatasetFeaturesEh)
public:
  TLocalFilterApplyingWayEh GetLocalFilterApplyingWay() override { return lfawEventFilterEh; }
};

}  // namespace

TEST_F(QueryFeaturesTest, TheEventWaySwitchesTheGridsRecordFilterAndLeavesFilterAlone) {
  Raw.Exec("INSERT INTO t VALUES (1, 'a', 1, NULL)");
  open();
  // Registering again for the same dataset class replaces the features set up by the fixture and
  // frees them, so the lookup has to come after this line.
  RegisterDatasetFeaturesClass(TEventFilterFeaturesEh::StaticClass(), TFDQuery::StaticClass());
  IDatasetFeaturesEh* Features = FindDatasetFeaturesForDataSet(Query);
  // A filter text of the dataset's own, there to show that the event way neither overwrites nor
  // clears it.
  Query->SetFilter(QStringLiteral("B = 1"));
  Query->SetFiltered(true);

  conditions({"", "> 0", ""});
  Features->ApplyGridLocalFilter(Grid, Query, true);
  EXPECT_TRUE(Grid->STFilter()->DataSetFilterEventNeeded());
  Features->ApplyGridLocalFilter(Grid, Query, true);  // already on: re-run
  EXPECT_TRUE(Grid->STFilter()->DataSetFilterEventNeeded());
  // With no condition left the grid has nothing to test, so applying the empty row switches its
  // event off again.
  conditions({"", "", ""});
  Features->ApplyGridLocalFilter(Grid, Query, true);
  EXPECT_FALSE(Grid->STFilter()->DataSetFilterEventNeeded());
  EXPECT_EQ(Query->Filter(), "B = 1");
  EXPECT_TRUE(Query->Filtered());
}

// The grid's record filter really filters: the dataset's own handler is
// asked first, a new condition re-runs the filter, and clearing the row or
// freeing the grid gives the dataset its own handler back.
TEST_F(QueryFeaturesTest, TheEventWayFiltersRowsAndGivesTheOwnHandlerBack) {
  // Numbers divisible by 3 get "x" in A, so the dataset's own handler rejects 3, 6 and 9 and keeps
  // six rows.
  for (int I = 1; I <= 9; ++I)
    Raw.Exec(
        QStringLiteral("INSERT INTO t VALUES (%1, '%2', %1, NULL)").arg(I).arg(I % 3 ? "a" : "x").toUtf8().constData());
  open();
  RegisterDatasetFeaturesClass(TEventFilterFeaturesEh::StaticClass(), TFDQuery::StaticClass());
  IDatasetFeaturesEh* Features = FindDatasetFeaturesForDataSet(Query);
  const TFilterRecordEvent Own([](TDataSet* DataSet, bool& Accept) {
    Accept = DataSet->FieldByName("A")->AsString() != "x";
  });
  Query->SetOnFilterRecord(Own);
  Query->SetFiltered(true);
  ASSERT_EQ(rows(), sqliteCount("A <> 'x'"));

  // Of 5 to 9, the own handler still rejects 6 and 9, which leaves 5, 7 and 8.
  conditions({"", "> 4", ""});
  Features->ApplyGridLocalFilter(Grid, Query, false);
  EXPECT_EQ(Grid->EventFilterDataSet(), Query);
  EXPECT_EQ(rows(), sqliteCount("A <> 'x' AND B > 4"));
  // Applied while the grid is already hooked. The new condition keeps 1 and 2.
  conditions({"", "<= 2", ""});
  Features->ApplyGridLocalFilter(Grid, Query, false);
  EXPECT_EQ(rows(), sqliteCount("A <> 'x' AND B <= 2"));

  conditions({"", "", ""});
  // An empty row unhooks the grid, and the handler stored before the first apply is back on the
  // dataset.
  Features->ApplyGridLocalFilter(Grid, Query, false);
  EXPECT_EQ(Grid->EventFilterDataSet(), nullptr);
  EXPECT_TRUE(Query->OnFilterRecord() == Own);
  EXPECT_EQ(rows(), sqliteCount("A <> 'x'"));

  conditions({"", "> 7", ""});
  Features->ApplyGridLocalFilter(Grid, Query, false);
  EXPECT_EQ(rows(), sqliteCount("A <> 'x' AND B > 7"));
  // The grid is freed while hooked. Clearing the member first means nothing later in the fixture
  // can reach the freed grid.
  std::exchange(Grid, nullptr)->Free();
  EXPECT_TRUE(Query->OnFilterRecord() == Own);
  EXPECT_EQ(rows(), sqliteCount("A <> 'x'"));
}

// Closing the dataset while the filter is hooked unhooks it without
// filtering the closed dataset; reopened, the row's condition filters again.
TEST_F(QueryFeaturesTest, TheEventFilterOfAClosedDatasetIsUnhooked) {
  Raw.Exec("INSERT INTO t VALUES (1, 'a', 1, NULL), (2, 'b', 2, NULL)");
  open();
  RegisterDatasetFeaturesClass(TEventFilterFeaturesEh::StaticClass(), TFDQuery::StaticClass());
  conditions({"", "> 1", ""});
  FindDatasetFeaturesForDataSet(Query)->ApplyGridLocalFilter(Grid, Query, false);
  ASSERT_EQ(rows(), 1);
  Query->Close();
  EXPECT_EQ(Grid->EventFilterDataSet(), nullptr);
  // The dataset had no handler of its own here, so giving it back leaves the event empty.
  EXPECT_FALSE(Query->OnFilterRecord());
  Query->Open();
  // Reopening hooks the grid again without another call to ApplyGridLocalFilter, because the
  // condition is still in the filter row.
  EXPECT_EQ(Grid->EventFilterDataSet(), Query);
  EXPECT_EQ(rows(), 1);
}

namespace {

// A centre that answers the standard data values with its own mark.
class TMarkingCenterEh : public TDBGridEhCenter {
  RTL_CLASS(TMarkingCenterEh, TDBGridEhCenter)
public:
  void StandardFillSTFilterListDataValues(TCustomDBGridEh*, TColumnEh* Column, TStrings* Items) override {
    Items->Add("standard " + Column->FieldName());
  }
};

}  // namespace

TEST_F(QueryFeaturesTest, FilterListValuesAreTheCentresStandardOnes) {
  open();
  IDatasetFeaturesEh* Features = FindDatasetFeaturesForDataSet(Query);
  // One list takes all three calls, so the single entry at the end has to be the marking centre's.
  TOwned<TStringList> Items(new TStringList());
  Features->FillSTFilterListDataValues(Grid, Grid->Columns()->Items(0), Items.get());  // the default centre
  TDBGridEhCenter* Default = Grid->Center();
  auto* Center = new TMarkingCenterEh();
  Grid->SetCenter(Center);
  Features->FillSTFilterListDataValues(Grid, Grid->Columns()->Items(0), Items.get());
  Grid->SetCenter(nullptr);
  Features->FillSTFilterListDataValues(Grid, Grid->Columns()->Items(0), Items.get());  // none: nothing
  // The grid was switched to no centre above, so it no longer refers to this one. The default
  // centre is put back before the fixture takes the grid down.
  Center->Free();
  Grid->SetCenter(Default);
  ASSERT_EQ(Items->Count(), 1);
  EXPECT_EQ(Items->Strings(0), "standard A");
}
