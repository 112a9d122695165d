// The dataset engine over 100,000 rows of the in-memory test dataset: open,
// a scroll through every record with a data link attached, Locate on a text
// field and a filter of two conditions.  The engine's overhead per record
// step should stay in the low hundreds of nanoseconds (at most 300 ns).
// Logging is off: the figures are the engine's and the row list's, not the
// instrumentation's.  Beside each, in the same run, the plain work it
// stands for: a std::vector of the same rows as plain structs, a window of
// as many row copies as the link shows, each step copying its row into the
// window, the same field read, the same key found by std::find_if, the same
// two conditions tested.  At the yardsticks' times when these ratios were
// fixed, the goal becomes: a scroll at most 20 times the plain loop's, a
// scroll reading a field at most 11 times; a Locate at most 100 times
// std::find_if's, ignoring case at most 6 times; the filter at most 180
// times the plain test.  Open has no goal of its own; its ratio is shown
// beside it.
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/units.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int RowCount = 100000;
constexpr int CategoryCount = 7;

String nameOf(int Row) { return QStringLiteral("Reference %1").arg(Row + 1, 6, 10, QChar(u'0')); }

// Rows (ID, Name, Amount, Category): names are unique, amounts cycle 0..99.
std::unique_ptr<TRowListDataSet> makeDataSet() {
  auto DataSet = std::make_unique<TRowListDataSet>(nullptr);
  DataSet->SetLogging(false);
  DataSet->FieldDefs()->Add("ID", ftInteger);
  DataSet->FieldDefs()->Add("Name", ftWideString, 40);
  DataSet->FieldDefs()->Add("Amount", ftFloat);
  DataSet->FieldDefs()->Add("Category", ftInteger);
  for (int I = 0; I < RowCount; ++I) DataSet->AppendRow({I + 1, nameOf(I), double(I % 100), I % CategoryCount});
  return DataSet;
}

// A dataset with a source and a link of LinkRows rows attached.
struct TBench {
  std::unique_ptr<TRowListDataSet> DataSet = makeDataSet();
  TDataSource Source{nullptr};
  TDataLink Link;

  explicit TBench(int LinkRows) {
    Source.SetDataSet(DataSet.get());
    Link.SetBufferCount(LinkRows);
    Link.SetDataSource(&Source);
  }
  ~TBench() { Link.SetDataSource(nullptr); }
};

void perRow(benchmark::State& State, double Rows) {
  State.counters["per_row"] =
      benchmark::Counter(Rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Open(benchmark::State& State) {
  TBench B(/*LinkRows=*/int(State.range(0)));
  for (auto _ : State) {
    B.DataSet->Open();
    B.DataSet->Close();
  }
}
BENCHMARK(BM_Open)->ArgName("link_rows")->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

// First, then Next until Eof: one record step per row.
void BM_ScrollAll(benchmark::State& State) {
  TBench B(/*LinkRows=*/int(State.range(0)));
  B.DataSet->Open();
  for (auto _ : State) {
    for (B.DataSet->First(); !B.DataSet->Eof(); B.DataSet->Next()) {
    }
  }
  perRow(State, RowCount);
}
BENCHMARK(BM_ScrollAll)->ArgName("link_rows")->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

// The same scroll reading one field per record, as a control would.
void BM_ScrollAllReadingAField(benchmark::State& State) {
  TBench B(/*LinkRows=*/1);
  B.DataSet->Open();
  TField* Name = B.DataSet->FieldByName("Name");
  for (auto _ : State) {
    for (B.DataSet->First(); !B.DataSet->Eof(); B.DataSet->Next()) benchmark::DoNotOptimize(Name->AsString());
  }
  perRow(State, RowCount);
}
BENCHMARK(BM_ScrollAllReadingAField)->Unit(benchmark::kMillisecond);

// A text key near the end, so the scan reads almost every record.
void BM_LocateText(benchmark::State& State) {
  TBench B(/*LinkRows=*/30);
  B.DataSet->Open();
  const String Key = QStringLiteral("Reference %1").arg(RowCount - 10, 6, 10, QChar(u'0'));
  for (auto _ : State) {
    if (!B.DataSet->Locate("Name", Key, {})) State.SkipWithError("not found");
    B.DataSet->First();
  }
  perRow(State, RowCount);
}
BENCHMARK(BM_LocateText)->Unit(benchmark::kMillisecond);

void BM_LocateTextIgnoringCase(benchmark::State& State) {
  TBench B(/*LinkRows=*/30);
  B.DataSet->Open();
  const String Key = QStringLiteral("REFERENCE %1").arg(RowCount - 10, 6, 10, QChar(u'0'));
  for (auto _ : State) {
    if (!B.DataSet->Locate("Name", Key, {loCaseInsensitive})) State.SkipWithError("not found");
    B.DataSet->First();
  }
  perRow(State, RowCount);
}
BENCHMARK(BM_LocateTextIgnoringCase)->Unit(benchmark::kMillisecond);

// Switching a two-condition filter on and walking what it shows; every row
// is tested once per walk.
void BM_FilterTwoConditions(benchmark::State& State) {
  TBench B(/*LinkRows=*/30);
  B.DataSet->SetFilter("[Amount] >= 50 AND [Category] = 3");
  B.DataSet->Open();
  int Shown = 0;
  for (auto _ : State) {
    B.DataSet->SetFiltered(true);
    Shown = 0;
    for (; !B.DataSet->Eof(); B.DataSet->Next()) ++Shown;
    B.DataSet->SetFiltered(false);
  }
  State.counters["shown"] = Shown;
  perRow(State, RowCount);
}
BENCHMARK(BM_FilterTwoConditions)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// the yardsticks

struct TPlainRow {
  int ID;
  String Name;
  double Amount;
  int Category;
};

struct TPlainColumn {
  String Name;
  TFieldType DataType;
  int Size;
};

const std::vector<TPlainRow>& plainRows() {
  static const std::vector<TPlainRow> Rows = [] {
    std::vector<TPlainRow> Made;
    for (int I = 0; I < RowCount; ++I) Made.push_back({I + 1, nameOf(I), double(I % 100), I % CategoryCount});
    return Made;
  }();
  return Rows;
}

// The rows a link of Size rows shows: each step copies its row over the
// oldest, as a dataset fills its buffer ring.
struct TPlainWindow {
  explicit TPlainWindow(int Size) : Rows(std::size_t(Size)) {}
  const TPlainRow& show(const TPlainRow& Row) {
    TPlainRow& Slot = Rows[Next];
    Slot = Row;
    Next = (Next + 1) % Rows.size();
    return Slot;
  }
  std::vector<TPlainRow> Rows;
  std::size_t Next = 0;
};

void BM_Open_Plain(benchmark::State& State) {
  const std::vector<TPlainRow>& Rows = plainRows();
  const std::vector<TPlainColumn> Defs{{"ID", ftInteger, 0}, {"Name", ftWideString, 40}, {"Amount", ftFloat, 0},
                                       {"Category", ftInteger, 0}};
  const int LinkRows = int(State.range(0));
  for (auto _ : State) {
    std::vector<TPlainColumn> Columns(Defs);
    TPlainWindow Window(LinkRows);
    for (int I = 0; I < LinkRows; ++I) Window.show(Rows[std::size_t(I)]);
    benchmark::DoNotOptimize(Columns.data());
    benchmark::DoNotOptimize(Window.Rows.data());
  }
}
BENCHMARK(BM_Open_Plain)->ArgName("link_rows")->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_ScrollAll_Plain(benchmark::State& State) {
  const std::vector<TPlainRow>& Rows = plainRows();
  TPlainWindow Window(int(State.range(0)));
  for (auto _ : State) {
    for (const TPlainRow& Row : Rows) Window.show(Row);
    benchmark::ClobberMemory();
  }
  perRow(State, RowCount);
}
BENCHMARK(BM_ScrollAll_Plain)->ArgName("link_rows")->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_ScrollAllReadingAField_Plain(benchmark::State& State) {
  const std::vector<TPlainRow>& Rows = plainRows();
  TPlainWindow Window(1);
  for (auto _ : State) {
    for (const TPlainRow& Row : Rows) {
      String Name = Window.show(Row).Name;
      benchmark::DoNotOptimize(Name);
    }
  }
  perRow(State, RowCount);
}
BENCHMARK(BM_ScrollAllReadingAField_Plain)->Unit(benchmark::kMillisecond);

void locatePlain(benchmark::State& State, const String& Key, Qt::CaseSensitivity Case) {
  const std::vector<TPlainRow>& Rows = plainRows();
  TPlainWindow Window(30);
  for (auto _ : State) {
    const auto Found = std::find_if(Rows.begin(), Rows.end(),
                                    [&](const TPlainRow& Row) { return Row.Name.compare(Key, Case) == 0; });
    if (Found == Rows.end()) State.SkipWithError("not found");
    Window.show(*Found);
  }
  perRow(State, RowCount);
}

void BM_LocateText_Plain(benchmark::State& State) {
  locatePlain(State, QStringLiteral("Reference %1").arg(RowCount - 10, 6, 10, QChar(u'0')), Qt::CaseSensitive);
}
BENCHMARK(BM_LocateText_Plain)->Unit(benchmark::kMillisecond);

void BM_LocateTextIgnoringCase_Plain(benchmark::State& State) {
  locatePlain(State, QStringLiteral("REFERENCE %1").arg(RowCount - 10, 6, 10, QChar(u'0')), Qt::CaseInsensitive);
}
BENCHMARK(BM_LocateTextIgnoringCase_Plain)->Unit(benchmark::kMillisecond);

void BM_FilterTwoConditions_Plain(benchmark::State& State) {
  const std::vector<TPlainRow>& Rows = plainRows();
  TPlainWindow Window(30);
  int Shown = 0;
  for (auto _ : State) {
    Shown = 0;
    for (const TPlainRow& Row : Rows)
      if (Row.Amount >= 50 && Row.Category == 3) {
        Window.show(Row);
        ++Shown;
      }
    benchmark::ClobberMemory();
  }
  State.counters["shown"] = Shown;
  perRow(State, RowCount);
}
BENCHMARK(BM_FilterTwoConditions_Plain)->Unit(benchmark::kMillisecond);

}  // namespace

// The runtime's unit must be up before any dataset exists.
int main(int argc, char** argv) {
  InitializeUnits({RtlUnit});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeUnits();
  return 0;
}
