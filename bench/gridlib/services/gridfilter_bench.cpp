// The grid's filter row and sort markers applied to 100,000 catalog
// references in a query, each beside raw sqlite3 or another yardstick doing
// the same in the same run:
// - the base features' local filter (Year >= 2000, Type in ('atl','bk'),
//   Title ~ '%heart%') and the row count: goal 2x the WHERE clause stepped
//   raw, reading the rowid;
// - the filter text of a 20-column grid: goal 10x a plain QString built
//   from the same 20 columns' conditions (was: 20 us);
// - record matching of the same conditions in a DisableControls walk: goal
//   5x a plain loop testing the same three conditions on the rows read into
//   memory, decoding the title from UTF-8 (was: 1.5 us per record);
// - the FD features' filter, local (goal 2x as above) and on the server
//   (goal 1.3x the rewritten statement reading every column);
// - the FD features' sort by Title, then Year descending, local (goal 1.5x
//   the ORDER BY reading the rowid) and on the server (goal 1.3x reading
//   every column);
// - the text search down one column to the last record: goal 1.5x a plain
//   loop of DisplayText, AnsiUpperCase and Pos, and 60 ms; and per cell
//   over five columns with the key checks;
// - a condition typed into the year's filter cell and applied (Enter)
//   through the FD features, which reopen the query with it in the WHERE:
//   goal 1.3x the same WHERE opened directly through a query;
// - a column's value list of 10,000 distinct values (a memory table of
//   100,000 rows) filled for the filter row's drop-down, commands and all:
//   goal 1.5x the table's distinct values of the field alone (the features'
//   FillFieldUniqueValues serves no dataset class);
// - one in-place search step (a typed text) from the first record to the
//   last: goal 1.5x Locate with the same options (partial key, case
//   insensitive).
#include "bench/support/guibench.h"
#include "bench/support/rawrows.h"
#include "bench/support/referencecatalog.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/services/fddatasetfeatures.h"
#include "gridlib/services/locatetext.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace {

const char* const SelectRefs = "SELECT * FROM refs";
const char* const RawWhere = " WHERE Year >= 2000 AND Type IN ('atl','bk') AND Title LIKE '%heart%'";

// The references as the grids see them, in a table of their own beside the
// catalog's; the last one alone holds "zzunique" in its title.
const refcatalog::TCatalogFile& refsFile() {
  static const bool Made = [] {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(refcatalog::catalogFile().PathUtf8(), &Db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(Db,
                 "CREATE TABLE refs (ID INTEGER PRIMARY KEY, Title VARCHAR(60), Year INTEGER, Type VARCHAR(3), "
                 "Journal VARCHAR(40), Abstract TEXT);"
                 "INSERT INTO refs SELECT number, substr(source, 1, 60), data_make, file_type, journal, summary "
                 "FROM bibliona;"
                 "UPDATE refs SET Title = 'zzunique ' || Title WHERE ID = (SELECT max(ID) FROM refs);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(Db);
    return true;
  }();
  (void)Made;
  return refcatalog::catalogFile();
}

// A grid over the references, with the three conditions in its filter row.
struct TSetup {
  TForm Form{nullptr};
  TFDConnection* Connection;
  TFDQuery* Query;
  TDBGridEh* Grid;

  explicit TSetup(int ExtraColumns = 0) {
    Connection = new TFDConnection(&Form);
    Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
    Connection->Params()->Add(QStringLiteral("Database=") + refsFile().Path());
    Query = new TFDQuery(&Form);
    Query->SetConnection(Connection);
    Query->SQL()->SetText(QString::fromLatin1(SelectRefs) + "\nWHERE\n/*FILTER*/ 1=1");
    Query->SetFilterOptions({foCaseInsensitive});
    auto* Source = new TDataSource(&Form);
    Source->SetDataSet(Query);
    Grid = CreateGridEh<TDBGridEh>(&Form);
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
    for (const char* Name : {"ID", "Title", "Year", "Type", "Journal"})
      Grid->Columns()->Add()->SetFieldName(Name);
    for (int I = 0; I < ExtraColumns; ++I) Grid->Columns()->Add()->SetFieldName("Journal");
    Query->Open();
    Grid->SetDataSource(Source);
    column("Year")->STFilter()->SetExpressionStr(">= 2000");
    column("Type")->STFilter()->SetExpressionStr("in ('atl','bk')");
    column("Title")->STFilter()->SetExpressionStr("~ '%heart%'");
  }
  TColumnEh* column(const char* Name) {
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
};

// Steps Sql raw over the catalog, reading the rowid (Columns 1) or every
// column.
int64_t stepRaw(const std::string& Sql, bool EveryColumn) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(refsFile().PathUtf8(), &Db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* Stmt = nullptr;
  sqlite3_prepare_v2(Db, Sql.c_str(), -1, &Stmt, nullptr);
  int64_t Sum = 0;
  while (sqlite3_step(Stmt) == SQLITE_ROW) {
    if (!EveryColumn) {
      Sum += sqlite3_column_int64(Stmt, 0);
      continue;
    }
    for (int I = 0; I < sqlite3_column_count(Stmt); ++I) Sum += sqlite3_column_bytes(Stmt, I);
  }
  sqlite3_finalize(Stmt);
  sqlite3_close(Db);
  return Sum;
}

std::string rowidSelect(const char* Tail) { return std::string("SELECT ID FROM refs") + Tail; }
std::string allSelect(const char* Tail) { return std::string(SelectRefs) + Tail; }

void BM_BaseLocalFilterAndCount(benchmark::State& State) {
  TSetup S;
  TDatasetFeaturesEh Base;
  for (auto _ : State) {
    S.Query->SetFiltered(false);
    Base.ApplyGridLocalFilter(S.Grid, S.Query, true);
    benchmark::DoNotOptimize(S.Query->RecordCount());
  }
}
BENCHMARK(BM_BaseLocalFilterAndCount)->Unit(benchmark::kMillisecond);

void BM_FDLocalFilterAndCount(benchmark::State& State) {
  TSetup S;
  S.Grid->STFilter()->SetLocal(true);
  TFDDatasetFeaturesEh FD;
  for (auto _ : State) {
    S.Query->SetFiltered(false);
    FD.ApplyFilter(S.Grid, S.Query, true);
    benchmark::DoNotOptimize(S.Query->RecordCount());
  }
}
BENCHMARK(BM_FDLocalFilterAndCount)->Unit(benchmark::kMillisecond);

void BM_Yardstick_RawWhereRowids(benchmark::State& State) {
  const std::string Sql = rowidSelect(RawWhere);
  for (auto _ : State) benchmark::DoNotOptimize(stepRaw(Sql, false));
}
BENCHMARK(BM_Yardstick_RawWhereRowids)->Unit(benchmark::kMillisecond);

void BM_FDServerFilterReopen(benchmark::State& State) {
  TSetup S;
  TFDDatasetFeaturesEh FD;
  for (auto _ : State) {
    FD.ApplyFilter(S.Grid, S.Query, true);
    benchmark::DoNotOptimize(S.Query->RecordCount());
  }
}
BENCHMARK(BM_FDServerFilterReopen)->Unit(benchmark::kMillisecond);

void BM_Yardstick_RawWhereEveryColumn(benchmark::State& State) {
  const std::string Sql = allSelect(RawWhere);
  for (auto _ : State) benchmark::DoNotOptimize(stepRaw(Sql, true));
}
BENCHMARK(BM_Yardstick_RawWhereEveryColumn)->Unit(benchmark::kMillisecond);

void BM_BuildGridSTFilterString20Columns(benchmark::State& State) {
  TSetup S(14);
  for (auto _ : State)
    benchmark::DoNotOptimize(BuildGridSTFilterString(S.Grid, &LocalFilterBinaryExpressionString, nullptr, false,
                                                     true, ncsAsIsNullEh, true));
}
BENCHMARK(BM_BuildGridSTFilterString20Columns)->Unit(benchmark::kMicrosecond);

void BM_RecordMatchingWalk(benchmark::State& State) {
  TSetup S;
  TDatasetFeaturesEh Base;
  for (auto _ : State) {
    Integer Passing = 0;
    S.Query->DisableControls();
    for (S.Query->First(); !S.Query->Eof(); S.Query->Next())
      Passing += Base.CheckCurrentRecordMatchesGridSTFilter(S.Grid, S.Query);
    S.Query->EnableControls();
    benchmark::DoNotOptimize(Passing);
  }
  State.SetItemsProcessed(State.iterations() * S.Query->RecordCount());
}
BENCHMARK(BM_RecordMatchingWalk)->Unit(benchmark::kMillisecond);

// One column's condition as the filter text writes it: an operator and its
// operand, none for a column without one.
struct TPlainColumnCondition {
  QString Field;
  QString Operator;
  QVariant Operand;
};

QString plainOperandText(const QVariant& Operand) {
  if (Operand.typeId() == QMetaType::QStringList) {
    QStringList Items;
    for (const QString& Item : Operand.toStringList()) Items << u'\'' + Item + u'\'';
    return u'(' + Items.join(u',') + u')';
  }
  if (Operand.typeId() == QMetaType::QString) return u'\'' + Operand.toString() + u'\'';
  return Operand.toString();
}

void BM_PlainFilterText20Columns(benchmark::State& State) {
  std::vector<TPlainColumnCondition> Columns = {
      {QStringLiteral("ID"), {}, {}},
      {QStringLiteral("Title"), QStringLiteral("Like"), QStringLiteral("%heart%")},
      {QStringLiteral("Year"), QStringLiteral(">="), 2000},
      {QStringLiteral("Type"), QStringLiteral("In"), QStringList{QStringLiteral("atl"), QStringLiteral("bk")}},
      {QStringLiteral("Journal"), {}, {}}};
  for (int I = 0; I < 14; ++I) Columns.push_back({QStringLiteral("Journal"), {}, {}});
  for (auto _ : State) {
    QString Text;
    for (const TPlainColumnCondition& C : Columns) {
      if (C.Operator.isEmpty()) continue;
      if (!Text.isEmpty()) Text += QLatin1String(" AND ");
      Text += QLatin1String("( [") + C.Field + QLatin1String("] ") + C.Operator + u' ' + plainOperandText(C.Operand) +
              u')';
    }
    benchmark::DoNotOptimize(Text);
  }
}
BENCHMARK(BM_PlainFilterText20Columns)->Unit(benchmark::kMicrosecond);

void BM_PlainRecordMatchingLoop(benchmark::State& State) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(refsFile().PathUtf8(), &Db, SQLITE_OPEN_READONLY, nullptr);
  const refcatalog::TStatement Statement(Db, "SELECT Title, Year, Type FROM refs");
  const std::vector<refcatalog::TRawRow> Rows = refcatalog::readRows(*Statement);
  sqlite3_close(Db);
  const QString Word = QStringLiteral("heart");
  auto Text = [](const refcatalog::TRawRow& Row, std::size_t Column) {
    const auto* Span = std::get_if<refcatalog::TTextSpan>(&Row.Cell(Column));
    return Span ? Row.Text(*Span) : std::string_view();
  };
  for (auto _ : State) {
    Integer Passing = 0;
    // in the grid's column order, stopping at the first condition that fails
    for (const refcatalog::TRawRow& Row : Rows) {
      const std::string_view Title = Text(Row, 0);
      if (!QString::fromUtf8(Title.data(), qsizetype(Title.size())).contains(Word, Qt::CaseInsensitive)) continue;
      const auto* Year = std::get_if<std::int64_t>(&Row.Cell(1));
      if (!Year || *Year < 2000) continue;
      const std::string_view Type = Text(Row, 2);
      Passing += Type == "atl" || Type == "bk";
    }
    benchmark::DoNotOptimize(Passing);
  }
  State.SetItemsProcessed(State.iterations() * qint64(Rows.size()));
}
BENCHMARK(BM_PlainRecordMatchingLoop)->Unit(benchmark::kMillisecond);

// Title, then Year descending.
void markSort(TSetup& S) {
  for (Integer I = 0; I < S.Grid->Columns()->Count(); ++I) S.Grid->Columns()->Items(I)->STFilter()->Clear();
  S.column("Title")->Title()->SetSortMarker(smUpEh);
  S.column("Year")->Title()->SetSortMarker(smDownEh);
}

void BM_FDLocalSort(benchmark::State& State) {
  TSetup S;
  markSort(S);
  S.Grid->SetSortLocal(true);
  TFDDatasetFeaturesEh FD;
  for (auto _ : State) {
    S.Query->SetIndexFieldNames(String());
    FD.ApplySorting(S.Grid, S.Query, true);
    S.Query->Last();
    benchmark::DoNotOptimize(S.Query->FieldByName("ID")->AsInteger());
  }
}
BENCHMARK(BM_FDLocalSort)->Unit(benchmark::kMillisecond);

void BM_Yardstick_RawOrderByRowids(benchmark::State& State) {
  const std::string Sql = rowidSelect(" ORDER BY Title, Year DESC");
  for (auto _ : State) benchmark::DoNotOptimize(stepRaw(Sql, false));
}
BENCHMARK(BM_Yardstick_RawOrderByRowids)->Unit(benchmark::kMillisecond);

void BM_FDServerSortReopen(benchmark::State& State) {
  TSetup S;
  markSort(S);
  TFDDatasetFeaturesEh FD;
  for (auto _ : State) {
    FD.ApplySorting(S.Grid, S.Query, true);
    benchmark::DoNotOptimize(S.Query->RecordCount());
  }
}
BENCHMARK(BM_FDServerSortReopen)->Unit(benchmark::kMillisecond);

void BM_Yardstick_RawOrderByEveryColumn(benchmark::State& State) {
  const std::string Sql = allSelect(" ORDER BY Title, Year DESC");
  for (auto _ : State) benchmark::DoNotOptimize(stepRaw(Sql, true));
}
BENCHMARK(BM_Yardstick_RawOrderByEveryColumn)->Unit(benchmark::kMillisecond);

// The text search down the Title column from the first record to the last.
void BM_LocateTextDownOneColumn(benchmark::State& State) {
  TSetup S;
  for (Integer I = 0; I < S.Grid->Columns()->Count(); ++I) S.Grid->Columns()->Items(I)->STFilter()->Clear();
  S.Grid->SetSelectedIndex(1);
  for (auto _ : State) {
    S.Query->First();
    benchmark::DoNotOptimize(
        LocateTextInGrid(S.Grid, "", "ZZUNIQUE", {ltoCaseInsensitiveEh}, ltdDownEh, ltmAnyPartEh, 0, {}));
  }
}
BENCHMARK(BM_LocateTextDownOneColumn)->Unit(benchmark::kMillisecond);

void BM_Yardstick_PlainLoopUpperPos(benchmark::State& State) {
  TSetup S;
  TField* Title = S.Query->FieldByName("Title");
  const String Text = AnsiUpperCase(QStringLiteral("zzunique"));
  for (auto _ : State) {
    bool Found = false;
    for (S.Query->First(); !S.Query->Eof() && !Found; S.Query->Next())
      Found = Pos(Text, AnsiUpperCase(Title->DisplayText())) > 0;
    benchmark::DoNotOptimize(Found);
  }
}
BENCHMARK(BM_Yardstick_PlainLoopUpperPos)->Unit(benchmark::kMillisecond);

// Every cell of five columns, the key checks at each record step.
void BM_LocateTextAllFieldsWithKeyChecks(benchmark::State& State) {
  TSetup S;
  S.Form.Show();
  for (Integer I = 0; I < S.Grid->Columns()->Count(); ++I) S.Grid->Columns()->Items(I)->STFilter()->Clear();
  for (auto _ : State) {
    S.Query->First();
    S.Grid->SetSelectedIndex(0);
    benchmark::DoNotOptimize(LocateTextInGrid(S.Grid, "", "no such text",
                                              {ltoAllFieldsEh, ltoStopOnEscapeEh, ltoStopKeyMessageEh}, ltdDownEh,
                                              ltmAnyPartEh, 0, {}));
  }
  State.SetItemsProcessed(State.iterations() * int64_t(S.Query->RecordCount()) * 5 * 2);
}
BENCHMARK(BM_LocateTextAllFieldsWithKeyChecks)->Unit(benchmark::kMillisecond);

// The references from 2000 on, counted raw.
int yearsFrom2000() {
  static const int Count = [] {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(refsFile().PathUtf8(), &Db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* Stmt = nullptr;
    sqlite3_prepare_v2(Db, "SELECT count(*) FROM refs WHERE Year >= 2000", -1, &Stmt, nullptr);
    const int N = sqlite3_step(Stmt) == SQLITE_ROW ? sqlite3_column_int(Stmt, 0) : -1;
    sqlite3_finalize(Stmt);
    sqlite3_close(Db);
    return N;
  }();
  return Count;
}

// The typed condition: the filter cell's editor text, then Enter.
void BM_TypedFilterRowConditionThroughFDFeatures(benchmark::State& State) {
  TSetup S;
  for (Integer I = 0; I < S.Grid->Columns()->Count(); ++I) S.Grid->Columns()->Items(I)->STFilter()->Clear();
  S.Grid->SetParent(&S.Form);
  S.Grid->STFilter()->SetVisible(true);
  S.Form.Show();
  for (auto _ : State) {
    S.Grid->EnterFilterEditMode(2);
    S.Grid->FilterEdit()->SetText(QStringLiteral(">= 2000"));
    S.Grid->ApplyFilter();
    if (S.Query->RecordCount() != yearsFrom2000()) State.SkipWithError("not filtered");
  }
}
BENCHMARK(BM_TypedFilterRowConditionThroughFDFeatures)->Unit(benchmark::kMillisecond);

void BM_Yardstick_SameWhereThroughAQuery(benchmark::State& State) {
  TSetup S;
  auto* Query = new TFDQuery(&S.Form);
  Query->SetConnection(S.Connection);
  Query->SQL()->SetText(QString::fromLatin1(SelectRefs) + "\nWHERE\n Year >= 2000");
  for (auto _ : State) {
    Query->Close();
    Query->Open();
    if (Query->RecordCount() != yearsFrom2000()) State.SkipWithError("not filtered");
  }
}
BENCHMARK(BM_Yardstick_SameWhereThroughAQuery)->Unit(benchmark::kMillisecond);

constexpr int DistinctValues = 10000;

// A memory table of 100,000 rows over 10,000 distinct texts: the filter
// row's value lists come from a memory table's own distinct values.
struct TValuesSetup {
  TForm Form{nullptr};
  TMemTableEh* Table = new TMemTableEh(&Form);
  TDBGridEh* Grid = CreateGridEh<TDBGridEh>(&Form);

  TValuesSetup() {
    Table->FieldDefs()->Add(QStringLiteral("V"), ftString, 10);
    Table->CreateDataSet();
    TField* V = Table->FieldByName(QStringLiteral("V"));
    Table->DisableControls();
    for (int I = 0; I < refcatalog::ReferenceCount; ++I) {
      Table->Append();
      V->SetAsString(QStringLiteral("v%1").arg(I % DistinctValues, 5, 10, QLatin1Char('0')));
      Table->Post();
    }
    Table->EnableControls();
    auto* Source = new TDataSource(&Form);
    Source->SetDataSet(Table);
    Grid->Columns()->Add()->SetFieldName("V");
    Grid->SetDataSource(Source);
  }
};

void BM_FillColumnValueListTenThousandValues(benchmark::State& State) {
  TValuesSetup S;
  TColumnEh* Column = S.Grid->Columns()->Items(0);
  TStringList Items;
  for (auto _ : State) {
    Column->FieldValueList() = IPtr<IMemTableDataFieldValueListEh>();
    Items.Clear();
    S.Grid->FillSTFilterListValues(Column->STFilter(), &Items);
    if (Items.Count() < DistinctValues) State.SkipWithError("values missing");
  }
}
BENCHMARK(BM_FillColumnValueListTenThousandValues)->Unit(benchmark::kMillisecond);

// Yardstick: the table's distinct values of the field alone (the features'
// FillFieldUniqueValues serves no dataset class).
void BM_Yardstick_TableFieldUniqueValues(benchmark::State& State) {
  TValuesSetup S;
  for (auto _ : State) {
    const IPtr<IMemTableDataFieldValueListEh> List = S.Table->GetFieldValueList(QStringLiteral("V"));
    if (List->GetValues()->Count() != DistinctValues) State.SkipWithError("values missing");
  }
}
BENCHMARK(BM_Yardstick_TableFieldUniqueValues)->Unit(benchmark::kMillisecond);

// One step of in-place search in the title column, from the first record to
// the last, the only one whose title begins with the text.
void BM_InplaceSearchStep(benchmark::State& State) {
  TSetup S;
  for (Integer I = 0; I < S.Grid->Columns()->Count(); ++I) S.Grid->Columns()->Items(I)->STFilter()->Clear();
  S.Grid->SetOptionsEh(S.Grid->OptionsEh() + TDBGridEhOptions{dghIncSearch});
  S.Grid->SetSelectedIndex(1);
  for (auto _ : State) {
    S.Grid->StopInplaceSearch();
    S.Query->First();
    S.Grid->StartInplaceSearch(QStringLiteral("zzunique"), -1, ltdAllEh);
    if (S.Grid->InplaceSearchText().isEmpty()) State.SkipWithError("not found");
  }
}
BENCHMARK(BM_InplaceSearchStep)->Unit(benchmark::kMillisecond);

void BM_Yardstick_LocateSameOptions(benchmark::State& State) {
  TSetup S;
  for (auto _ : State) {
    S.Query->First();
    if (!S.Query->Locate("Title", QStringLiteral("zzunique"), {loCaseInsensitive, loPartialKey}))
      State.SkipWithError("not found");
  }
}
BENCHMARK(BM_Yardstick_LocateSameOptions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, WindowingUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh,
                           GridLibServicesUnitEh});
}
