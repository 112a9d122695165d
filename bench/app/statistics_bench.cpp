// The statistics window's numbers on the 100,000-reference catalog: Calc's
// counts and the 1990-2024 histogram series through fdqSeek, against the same
// statements stepped in raw sqlite3 (goal: at most 1.5x), and against the
// window's statements of one count and one year each, fetched and counted
// row by row, as a program without the aggregate statements would run them.
//
// Then the window itself, offscreen, on 100,000 and 1,000,000 references:
// the time from the command to its first frame on the screen, the pump
// running as its modal loop runs it (aim: within 50 ms at 1,000,000), beside
// the same window's first frame with nothing to count; its counts all in
// (made, shown, every slice's tick, freed) and its histogram (the chart
// window made and filled for 1990-2024, not shown, freed), against one raw
// loop that steps over the references once and counts every figure in C++
// (aim: within 1.2x).  The form's making and the chart window's first
// 900 x 600 paint are timed on their own to show where the time goes.
#include "app/combgraph.h"
#include "app/datamodule.h"
#include "app/fcommon.h"
#include "app/inform.h"
#include "app/settings.h"
#include "app/statistics.h"
#include "bench/support/guibench.h"
#include "bench/support/referencecatalog.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "platform/db/dbunit.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/os/osunit.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <limits>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace refcatalog;

constexpr Integer FirstYear = 1990;
constexpr Integer LastYear = 2024;

// The module on the catalog of References, and the statements Calc and the
// series run: Calc's slice over every number as one statement.
struct TOpenModule {
  TdmCatalog* Dm = nullptr;
  String CalcSQL;
  String SeriesSQL;

  explicit TOpenModule(int References) {
    const String Path = catalogFile(References).Path();  // starts the runtime first
    Dm = new TdmCatalog(nullptr);
    Dm->OpenCatalog(Path);
    Calc(Dm->fdqSeek, Path);
    CalcSQL = Dm->fdqSeek->SQL()->Text().replace(QStringLiteral(":first"), QStringLiteral("0"))
                  .replace(QStringLiteral(":last"), QString::number(std::numeric_limits<Int64>::max()));
    HistogramSeries(Dm->fdqSeek, FirstYear, LastYear, TFormatSettings::Invariant());
    SeriesSQL = Dm->fdqSeek->SQL()->Text().replace(QStringLiteral(":first"), QString::number(FirstYear))
                    .replace(QStringLiteral(":last"), QString::number(LastYear));
  }
  ~TOpenModule() { Dm->Free(); }
};

TOpenModule& module(int References = ReferenceCount) {
  static std::map<int, std::unique_ptr<TOpenModule>> Modules;
  std::unique_ptr<TOpenModule>& Module = Modules[References];
  if (!Module) Module = std::make_unique<TOpenModule>(References);
  return *Module;
}

// Steps Sql to its end in a raw connection, reading every column; answers
// the rows.
Int64 stepRaw(sqlite3* Db, const QByteArray& Sql) {
  sqlite3_stmt* Stmt = nullptr;
  sqlite3_prepare_v2(Db, Sql.constData(), -1, &Stmt, nullptr);
  Int64 Rows = 0;
  while (sqlite3_step(Stmt) == SQLITE_ROW) {
    for (int I = 0; I < sqlite3_column_count(Stmt); ++I) benchmark::DoNotOptimize(sqlite3_column_text(Stmt, I));
    ++Rows;
  }
  sqlite3_finalize(Stmt);
  return Rows;
}

class TRawCatalog {
public:
  explicit TRawCatalog(int References = ReferenceCount) {
    sqlite3_open_v2(catalogFile(References).Path().toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr);
  }
  ~TRawCatalog() { sqlite3_close(FDb); }
  sqlite3* operator*() const { return FDb; }

private:
  sqlite3* FDb = nullptr;
};

void BM_Calc(benchmark::State& State) {
  TOpenModule& M = module();
  for (auto _ : State) benchmark::DoNotOptimize(Calc(M.Dm->fdqSeek, catalogFile().Path()));
}
BENCHMARK(BM_Calc)->Unit(benchmark::kMillisecond);

void BM_CalcStatementRaw(benchmark::State& State) {
  const QByteArray Sql = module().CalcSQL.toUtf8();
  const TRawCatalog Db;
  for (auto _ : State) benchmark::DoNotOptimize(stepRaw(*Db, Sql));
}
BENCHMARK(BM_CalcStatementRaw)->Unit(benchmark::kMillisecond);

// The window's nine statements, every row fetched.
void BM_CalcOneStatementPerCountRaw(benchmark::State& State) {
  const char* const Statements[] = {
      "Select * from bibliona",
      "Select * from bibliona where Summary is not null",
      "Select * from bibliona where file_doc<>''",
      "Select * from bibliona where ((file_type='bk') or (file_type='bks'))",
      "Select * from bibliona where file_type='rec'",
      "Select * from bibliona where file_type='atl'",
      "Select * from bibliona where Data_make=(select Min(Data_make) from bibliona)",
      "Select * from bibliona where Data_make=(select Max(Data_make) from bibliona)",
      "Select * from bibliona where Data_input=(select Max(Data_input) from bibliona)"};
  const TRawCatalog Db;
  for (auto _ : State)
    for (const char* Sql : Statements) benchmark::DoNotOptimize(stepRaw(*Db, Sql));
}
BENCHMARK(BM_CalcOneStatementPerCountRaw)->Unit(benchmark::kMillisecond);

void BM_HistogramSeries(benchmark::State& State) {
  TOpenModule& M = module();
  for (auto _ : State)
    benchmark::DoNotOptimize(HistogramSeries(M.Dm->fdqSeek, FirstYear, LastYear, TFormatSettings::Invariant()));
}
BENCHMARK(BM_HistogramSeries)->Unit(benchmark::kMillisecond);

void BM_HistogramStatementRaw(benchmark::State& State) {
  const QByteArray Sql = module().SeriesSQL.toUtf8();
  const TRawCatalog Db;
  for (auto _ : State) benchmark::DoNotOptimize(stepRaw(*Db, Sql));
}
BENCHMARK(BM_HistogramStatementRaw)->Unit(benchmark::kMillisecond);

void BM_HistogramOneStatementPerYearRaw(benchmark::State& State) {
  const TRawCatalog Db;
  for (auto _ : State)
    for (Integer Year = FirstYear; Year <= LastYear; ++Year)
      benchmark::DoNotOptimize(stepRaw(*Db, "Select * from bibliona where Data_make=" + QByteArray::number(Year)));
}
BENCHMARK(BM_HistogramOneStatementPerYearRaw)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// the window

// The figures the window shows, counted in C++ over one raw pass.
struct TRawFigures {
  Int64 References = 0, Abstracts = 0, Documents = 0, Books = 0, Guidelines = 0, Articles = 0;
  Int64 YearMin = INT64_MAX, YearMax = INT64_MIN;
  std::string Newest;
  std::map<Int64, Int64> PerYear;
};

TRawFigures countRaw(sqlite3* Db) {
  sqlite3_stmt* Stmt = nullptr;
  sqlite3_prepare_v2(Db, "select Summary is not null, file_doc, file_type, Data_make, Data_input from bibliona", -1,
                     &Stmt, nullptr);
  TRawFigures F;
  const auto text = [Stmt](int Column) {
    const auto* T = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, Column));
    return std::string_view(T ? T : "");
  };
  while (sqlite3_step(Stmt) == SQLITE_ROW) {
    ++F.References;
    F.Abstracts += sqlite3_column_int(Stmt, 0);
    F.Documents += !text(1).empty();
    const std::string_view Type = text(2);
    F.Books += Type == "bk" || Type == "bks";
    F.Guidelines += Type == "rec";
    F.Articles += Type == "atl";
    const Int64 Year = sqlite3_column_int64(Stmt, 3);
    F.YearMin = std::min(F.YearMin, Year);
    F.YearMax = std::max(F.YearMax, Year);
    if (Year >= FirstYear && Year <= LastYear) ++F.PerYear[Year];
    const std::string_view Input = text(4);
    if (Input > F.Newest) F.Newest = Input;
  }
  sqlite3_finalize(Stmt);
  return F;
}

void withWindowSizes(benchmark::internal::Benchmark* Benchmark) {
  Benchmark->Arg(ReferenceCount)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

void BM_RawLoopCountsEveryFigure(benchmark::State& State) {
  const TRawCatalog Db(int(State.range(0)));
  for (auto _ : State) benchmark::DoNotOptimize(countRaw(*Db));
}
BENCHMARK(BM_RawLoopCountsEveryFigure)->Apply(withWindowSizes);

// The module inside the program-wide transaction, as the main window runs it.
TOpenModule& runningModule(int References = ReferenceCount) {
  TOpenModule& Module = module(References);
  if (Module.Dm->myFDConnection1->TransactionLevel() == 0) {
    Module.Dm->StartProgramTransaction();
    SetMessageHandler([](TMessageKind, const String&) {});
  }
  return Module;
}

using TSteady = std::chrono::steady_clock;

// Notes when Qt first paints the widget that shows Window's image, after
// that paint: Qt flushes the widget to the screen as soon as it returns.
class TFirstFrame : public QObject {
public:
  explicit TFirstFrame(TWinControl* Window) : FWidget(FindWindowObject(Window->Handle())->Widget()) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TFirstFrame() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool Painted() const { return FPainted; }
  TSteady::time_point At() const { return FAt; }

protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (FPainted || Object != FWidget || Event->type() != QEvent::Paint) return false;
    FPainted = true;
    Object->event(Event);  // the paint itself counts
    FAt = TSteady::now();
    return true;
  }

private:
  QWidget* FWidget;
  bool FPainted = false;
  TSteady::time_point FAt;
};

// The command's work up to the window's first frame on the screen: the
// window made and shown, then the pump's rounds as the modal loop runs them.
// Without Counting the window shows no counts: the yardstick, what the same
// window's first frame costs with nothing to count.
void firstFrame(benchmark::State& State, bool Counting) {
  TOpenModule& M = runningModule(int(State.range(0)));
  const TSettings Settings;
  for (auto _ : State) {
    const TSteady::time_point Command = TSteady::now();
    auto* Window = new TfmInform(nullptr, M.Dm, Settings);
    if (!Counting) Window->OnShow = TNotifyEvent();
    const TFirstFrame Frame(Window);
    Window->Show();
    RunMessageLoop([&Frame] { return Frame.Painted(); });
    State.SetIterationTime(std::chrono::duration<double>(Frame.At() - Command).count());
    Window->Free();
  }
}

void BM_WindowFirstFrame(benchmark::State& State) { firstFrame(State, /*Counting=*/true); }
BENCHMARK(BM_WindowFirstFrame)->Apply(withWindowSizes)->UseManualTime();

void BM_WindowFirstFrameNothingCounted(benchmark::State& State) { firstFrame(State, /*Counting=*/false); }
BENCHMARK(BM_WindowFirstFrameNothingCounted)->Apply(withWindowSizes)->UseManualTime();

// The window shown and its counts all in, a timer tick per slice: beside
// the raw loop that counts every figure.
void BM_WindowCounts(benchmark::State& State) {
  TOpenModule& M = runningModule(int(State.range(0)));
  const TSettings Settings;
  for (auto _ : State) {
    auto* Window = new TfmInform(nullptr, M.Dm, Settings);
    Window->Show();
    RunMessageLoop([Window] { return !Window->Counting(); });
    State.PauseTiming();
    Window->Free();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_WindowCounts)->Apply(withWindowSizes);

void BM_WindowCountsFormMadeAndFreed(benchmark::State& State) {
  TOpenModule& M = runningModule();
  const TSettings Settings;
  for (auto _ : State) (new TfmInform(nullptr, M.Dm, Settings))->Free();
}
BENCHMARK(BM_WindowCountsFormMadeAndFreed)->Unit(benchmark::kMillisecond);

void BM_WindowHistogram(benchmark::State& State) {
  TOpenModule& M = runningModule();
  const TSettings Settings;
  auto* Window = new TfmInform(nullptr, M.Dm, Settings);
  for (auto _ : State) TfmInform::FreeHistogram(Window->MakeHistogram(FirstYear, LastYear));
  Window->Free();
}
BENCHMARK(BM_WindowHistogram)->Unit(benchmark::kMillisecond);

// The chart window shown and painted whole at 900 x 600 for the first time,
// the window made beforehand.
void BM_HistogramWindowFirstPaint(benchmark::State& State) {
  TOpenModule& M = runningModule();
  const TSettings Settings;
  auto* Window = new TfmInform(nullptr, M.Dm, Settings);
  for (auto _ : State) {
    State.PauseTiming();
    const TfmInform::THistogramWindow Histogram = Window->MakeHistogram(FirstYear, LastYear);
    State.ResumeTiming();
    Histogram.Graph->Show();
    RedrawWindow(Histogram.Graph->Handle(), nullptr, nullptr,
                 gdi::RDW_INVALIDATE | gdi::RDW_UPDATENOW | gdi::RDW_ALLCHILDREN);
    State.PauseTiming();
    TfmInform::FreeHistogram(Histogram);
    State.ResumeTiming();
  }
  Window->Free();
}
BENCHMARK(BM_HistogramWindowFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit, EngineUnit, ChartUnit});
}
