// The reference commands' first use after a fresh start of the program on
// the catalogs of 100,000 and 1,000,000 references, offscreen: the editor's
// open on the current reference ("Edit", F4), the editor a new reference
// opens ("Add", Ins) and the question of a removal ("Remove reference"), each
// timed from the command to the editor shown and painted or the question
// asked, the first after the start and the later ones, with the program's
// resident memory once its rows are shown, at the first use's editor or
// question, and once that command has ended (a close of the editor that
// refreshes the list counts there).
//
// Each round is a process of its own, started from this program on the
// catalog it made: a fresh start, its own memory.  With
// BIBLIONA_BASELINE_BENCH naming this benchmark built from another tree,
// every round runs that one too, right after, and its figures show beside
// (base_*), so both meet the same machine.
//
// The shipped program on the X server of DISPLAY (run under xvfb-run; the
// cases skip without one): F4 and Ins made by the server, timed to the
// editor's settled picture on the server, then Escape; a click made by the
// server on the tool bar's "Remove reference", timed to the question's
// settled picture there, then Escape, which answers "No" (a round whose
// catalog then holds another number of references fails); a fresh start per
// round, the program's own memory.
//
// Yardstick: the later uses in the same process.  Goals: the first use
// within 2x the later ones, and the memory after it within 1.25x of the
// memory with the rows shown.
//
// Each round sets the window pixels aside as the program's start does
// (ReservePixelMemory, app/startup.h), and readies the editor as the start
// does once the main window shows (TfmShow::PrepareFirstShow).
//
// Measured in the RelWithDebInfo tree, medians of three rounds (six
// offscreen, nine shipped), 100,000 / 1,000,000 references, on a loaded
// machine.  Offscreen: the question of a removal 0.018 / 0.017 ms after the
// command (later ones 0.004 / 0.003 ms; resident 1.00x), microseconds of
// code run for the first time; the editor's first open 2.9 / 2.7 ms, later
// ones 1.7 / 1.6 ms (1.7x / 1.7x, resident 1.00x); the editor of a new
// reference 4.3 / 4.1 ms, later ones 2.7 / 2.7 ms (1.7x / 1.5x, 1.00x).  The
// shipped program: first F4 22 / 20 ms, later 9.4 ms (2.2x / 2.2x); first
// Ins 28 / 27 ms, later 13 / 14 ms (2.2x / 1.9x; resident 1.00x); from run
// to run the same figures ranged over 1.7-2.8x, the later uses' time being
// mostly the server's.  What the first key still does beyond the later
// ones there is the toolkit's compose table, read from the locale's file
// at the program's first key press: measured apart, as the program's
// processor time over each F4 (perf stat), the first took 18 ms, 12 ms
// when an earlier key had read the table, later ones 8 ms.
//
// The shipped program's question of a removal, the median of three runs of
// three rounds: first 11 / 11 ms, later 10 / 9.1 ms (1.05x / 1.2x, from run
// to run 1.0-1.9x; resident 1.00x), with the start readying a box unseen
// right after the editor (PrepareMessageBoxes, platform/ui/windowing/
// dialogs.h).  The first F4 and Ins took 17 / 19 ms (later 9.1 / 10 ms) and
// 20 / 23 ms (later 10 / 11 ms) so, 22 / 19 ms and 24 / 23 ms without it.
// Before that readying the first question took 23 / 25 ms, later 8.8 / 11
// ms (2.6x / 2.4x, from run to run 2.1-3.2x; resident 1.04x): of the
// program's 22 ms to the box's last paint (later boxes 6.5 ms), the style's
// icon took 7 ms, the icon theme's folders being read at the first look-up,
// the box's font at its text 2.5 ms, and its first paint the rest.  The
// readying holds 3 MB more at rest (72 MB with the rows shown, 75 MB), which
// the first question added before.
//
// Before the controls were readied showing inside the hidden editor and
// painted into their own images (they were painted into a bitmap that was
// dropped), the first open painted every control whole, as a window coming
// into view is: 3.8 / 3.8 ms offscreen (2.6x / 2.4x), the new reference's
// 6.8 / 6.6 ms (1.8x); the shipped program's first F4 23 / 21 ms (2.0x /
// 2.4x), first Ins 23 / 27 ms (1.9x / 2.2x); the program's processor time
// for the first F4 20 ms, 14 ms past the compose table.
//
// Before the editor was readied at the start, the first open took 11 / 14
// ms offscreen (later 1.7 / 2.2 ms, 6.6x / 6.5x) and the new reference's 17
// / 15 ms (4.5x), 600 fresh pages each, nearly all of them the toolkit's
// own image of the editor's window, which the reserve cannot hold (at about
// 10 us a page on this virtual machine); the shipped program's first F4 31
// / 35 ms (3.2x / 3.5x), first Ins 34 / 34 ms (2.6x / 3.1x).  Before the
// reserve the editor's own images were 1,100 fresh pages more, and the
// first open took 25 / 20 ms offscreen, F4 73 / 41 ms and Ins 42 / 50 ms
// shipped.  Closing the editor of a new reference refreshes the list, which
// reads the loaded ranges again: 1.04x resident once it ends (3.4x / 24x
// when a refresh read every value of the catalog).
#include "app/refeditor.h"
#include "app/startup.h"
#include "bench/support/guibench.h"
#include "bench/support/mainwindowstart.h"
#include "bench/support/medians.h"
#include "bench/support/shippedprogram.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dbunit.h"
#include "platform/db/fields.h"
#include "platform/fd/fdquery.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/surface.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/app/x11/mainwindowtoolbar.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace refcatalog;
using benchmeasure::median;

constexpr const char* UseOption = "--first-use=";
constexpr const char* CatalogOption = "--catalog=";
constexpr const char* Uses[] = {"open", "add", "remove"};
constexpr int LaterUses = 5;

// What one process measured, in milliseconds and megabytes.
struct TRound {
  double FirstMs = 0;
  double LaterMs = 0;  // the median of the later uses
  double ShownMb = 0;  // resident with the rows shown, before any use
  double UsedMb = 0;   // resident at the first use's editor or question
  double EndedMb = 0;  // resident once the first use's command ended
  // The pages the first use touched for the first time (minor page faults),
  // and what one such page costs this machine, in microseconds: the window
  // images a first paint makes are fresh memory, which on some virtual
  // machines costs far more than the drawing.
  double FreshPages = 0;
  double FreshPageUs = 0;
};

// One use: from the command to its editor or question.
struct TUse {
  double Ms = -1;
  double Mb = 0;  // resident then
  long FreshPages = 0;
};

// The pages this process has touched for the first time so far.
long minorFaults() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_minflt;
}

// What touching one fresh page costs here: 16 MB mapped anew and written
// once, in microseconds per page.
double freshPageMicroseconds() {
  constexpr std::size_t Bytes = 16 << 20;
  const long PageBytes = sysconf(_SC_PAGESIZE);
  QElapsedTimer Clock;
  Clock.start();
  void* Memory = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Memory == MAP_FAILED) return 0;
  for (std::size_t At = 0; At < Bytes; At += std::size_t(PageBytes)) static_cast<volatile char*>(Memory)[At] = 1;
  const double Us = double(Clock.nsecsElapsed()) / 1e3;
  munmap(Memory, Bytes);
  return Us / double(Bytes / std::size_t(PageBytes));
}

// A process's resident memory now, in megabytes (this one's by default).
double residentMegabytes(const QString& Process = QStringLiteral("self")) {
  QFile Status(QStringLiteral("/proc/%1/status").arg(Process));
  if (!Status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith("VmRSS:")) return Line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// ---------------------------------------------------------------------------
// one round, in a process of its own

// Runs the command and answers its editor or question at once.
TUse timedUse(const char* Use, int Round) {
  QElapsedTimer Clock;
  TUse Result;
  const long Faults = minorFaults();
  auto answered = [&] {
    Result.Ms = double(Clock.nsecsElapsed()) / 1e6;
    Result.FreshPages = minorFaults() - Faults;
    Result.Mb = residentMegabytes();
  };
  const TModalResponder Previous = SetModalResponder([&](TModalRequest& Request) {
    if (!Request.Form) return;
    // Timed to the editor painted, as the user sees it.
    Application->ProcessMessages();
    answered();
    // A new reference is kept when something is written into it.
    if (std::strcmp(Use, "add") == 0)
      dmCatalog->fdqCatalog->FieldByName(QStringLiteral("source"))
          ->SetAsString(QStringLiteral("Bench A. B. Reference %1 // J. 2024. P. 1").arg(Round));
    Request.Form->SetModalResult(mrOk);
  });
  const TQuestionHandler PreviousQuestion =
      SetQuestionHandler([&](TMessageKind, const String&, const String&, TMessageButtons) {
        answered();
        return TMessageAnswer::Yes;
      });
  Clock.start();
  if (std::strcmp(Use, "open") == 0)
    fmMain->EditReferenceClick(nullptr);
  else if (std::strcmp(Use, "add") == 0)
    fmMain->AddReferenceClick(nullptr);
  else
    fmMain->DeleteReferenceClick(nullptr);
  Application->ProcessMessages();
  SetQuestionHandler(PreviousQuestion);
  SetModalResponder(Previous);
  return Result;
}

TRound runRound(const char* Use) {
  Clipboard()->SetBackend(std::make_unique<TMemoryClipboardBackend>());
  startMainWindow();
  Application->CreateForm(fmShow);
  // As the program's start does once its main window shows.
  fmShow->PrepareFirstShow();
  TRound Round;
  Round.ShownMb = residentMegabytes();
  const TUse First = timedUse(Use, 0);
  Round.FirstMs = First.Ms;
  Round.UsedMb = First.Mb;
  Round.FreshPages = double(First.FreshPages);
  Round.EndedMb = residentMegabytes();
  std::vector<double> Later;
  for (int I = 1; I <= LaterUses; ++I) Later.push_back(timedUse(Use, I).Ms);
  Round.LaterMs = median(Later);
  Round.FreshPageUs = freshPageMicroseconds();
  return Round;
}

int roundMain(int argc, char** argv, const char* Use, const String& Catalog) {
  // As the program's start does.
  ReservePixelMemory(WindowPixelReserveBytes);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  DisableQtHighDpiScaling();
  QApplication App(argc, argv);
  InitializeUnits({RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridsUnitEh,
                   AxisGridsUnitEh, DBGridsUnitEh});
  // The catalog's folder is the program's, as the parent left it.
  const TProgramPathScope Scope{ExtractFilePath(Catalog) + QStringLiteral("bibliona")};
  SetMessageHandler([](TMessageKind, const String&) {});
  const TRound Round = runRound(Use);
  std::printf("round %f %f %f %f %f %f %f\n", Round.FirstMs, Round.LaterMs, Round.ShownMb, Round.UsedMb,
              Round.EndedMb, Round.FreshPages, Round.FreshPageUs);
  std::fflush(stdout);
  // The figures are out; the program's close is not this benchmark's.
  std::_Exit(0);
}

// ---------------------------------------------------------------------------
// the rounds

bool runProcess(const String& Program, const char* Use, const String& Catalog, TRound& Round) {
  QProcess Process;
  Process.start(Program, {QString::fromUtf8(UseOption) + QString::fromUtf8(Use), QString::fromUtf8(CatalogOption) + Catalog});
  Process.waitForFinished(-1);
  const QList<QByteArray> Fields = Process.readAllStandardOutput().trimmed().split('\n').back().split(' ');
  if (Fields.size() != 8 || Fields[0] != "round") return false;
  Round = {Fields[1].toDouble(), Fields[2].toDouble(), Fields[3].toDouble(), Fields[4].toDouble(),
           Fields[5].toDouble(), Fields[6].toDouble(), Fields[7].toDouble()};
  return true;
}

void report(benchmark::State& State, const char* Prefix, const std::vector<TRound>& Rounds) {
  auto medianOf = [&](const std::function<double(const TRound&)>& Figure) {
    std::vector<double> Values;
    for (const TRound& Round : Rounds) Values.push_back(Figure(Round));
    return median(Values);
  };
  const std::string P = Prefix;
  State.counters[P + "first_ms"] = medianOf([](const TRound& R) { return R.FirstMs; });
  State.counters[P + "later_ms"] = medianOf([](const TRound& R) { return R.LaterMs; });
  State.counters[P + "first_x_later"] = medianOf([](const TRound& R) { return R.FirstMs / R.LaterMs; });
  State.counters[P + "shown_mb"] = medianOf([](const TRound& R) { return R.ShownMb; });
  State.counters[P + "used_mb"] = medianOf([](const TRound& R) { return R.UsedMb; });
  State.counters[P + "used_x_shown"] = medianOf([](const TRound& R) { return R.UsedMb / R.ShownMb; });
  State.counters[P + "ended_x_shown"] = medianOf([](const TRound& R) { return R.EndedMb / R.ShownMb; });
  if (Rounds.front().FreshPageUs > 0) {
    State.counters[P + "first_fresh_pages"] = medianOf([](const TRound& R) { return R.FreshPages; });
    State.counters[P + "fresh_page_us"] = medianOf([](const TRound& R) { return R.FreshPageUs; });
  }
}

// Arguments: the catalog's size, the use (Uses).  The time is the median
// first use of this program's rounds.
void BM_FirstUseAfterAFreshStart(benchmark::State& State) {
  const TProgramFolder Program(int(State.range(0)));
  const char* Use = Uses[State.range(1)];
  const String Catalog = catalogFile(int(State.range(0))).Path();
  const String Baseline = qEnvironmentVariable("BIBLIONA_BASELINE_BENCH");
  std::vector<TRound> Ours, Base;
  for (auto _ : State) {
    TRound Round;
    if (!runProcess(QCoreApplication::applicationFilePath(), Use, Catalog, Round)) {
      State.SkipWithError("a round did not report its figures");
      return;
    }
    Ours.push_back(Round);
    State.SetIterationTime(Round.FirstMs / 1000);
    if (!Baseline.isEmpty() && runProcess(Baseline, Use, Catalog, Round)) Base.push_back(Round);
  }
  report(State, "", Ours);
  if (!Base.empty()) report(State, "base_", Base);
}
BENCHMARK(BM_FirstUseAfterAFreshStart)
    ->ArgsProduct({{ReferenceCount, 1000000}, {0, 1, 2}})
    ->ArgNames({"refs", "use"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---------------------------------------------------------------------------
// the shipped program on the X server

// The shipped program's commands as its user meets them on the X server of
// DISPLAY, without a window manager: F4 (use 0) or Ins (use 1) made by the
// server, timed to the editor showing its settled picture there, or a click
// made by the server on the tool bar's "Remove reference" (use 2), timed to
// the question showing its settled picture; then Escape, which closes the
// editor or answers the question "No", the first after a fresh start and the
// later ones.  Counters as above, the program's own memory.
struct TShippedUse {
  x11test::TKeySym Key;  // none: the click
  // The narrowest the window the use opens may be: the main window's
  // other top levels at rest are narrower.
  int MinWidth;
};
constexpr TShippedUse ShippedUses[] = {{x11test::SymF4, 300}, {x11test::SymInsert, 300}, {x11test::TKeySym(0), 150}};

// What the shipped program shows and keeps that its uses read: the main
// window's tool bar and the catalog's references.
class TProgramState {
public:
  TProgramState() : FConnection(xcb_connect(nullptr, nullptr)) {}
  ~TProgramState() { xcb_disconnect(FConnection); }
  TProgramState(const TProgramState&) = delete;
  TProgramState& operator=(const TProgramState&) = delete;

  // The screen point of the main window's "Remove reference" button once
  // its tool bar shows all its buttons; none if it never does.
  std::optional<QPoint> RemoveButton(TShippedProgram& Program, xcb_window_t Main) {
    std::vector<int> Buttons;
    const auto allShown = [&] {
      Buttons = programx11::toolButtons(topBand(Main));
      return int(Buttons.size()) == programx11::ToolButtons;
    };
    if (!Program.WaitFor(allShown, PollMs, WaitMs)) return std::nullopt;
    return screenPlace(Main) + QPoint(Buttons[programx11::RemoveReferenceButton], programx11::ToolY);
  }

  // The references of the catalog the running Program keeps in its folder,
  // read beside it; -1 when it cannot be read.
  static long long References(const TShippedProgram& Program) {
    const QString Folder = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(Program.Pid())).symLinkTarget();
    sqlite3* Db = nullptr;
    long long Count = -1;
    if (sqlite3_open_v2((Folder + QStringLiteral("/bibliona.sqlite")).toUtf8().constData(), &Db,
                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(Db, WaitMs);
      sqlite3_stmt* Statement = nullptr;
      if (sqlite3_prepare_v2(Db, "SELECT count(*) FROM bibliona", -1, &Statement, nullptr) == SQLITE_OK &&
          sqlite3_step(Statement) == SQLITE_ROW)
        Count = sqlite3_column_int64(Statement, 0);
      sqlite3_finalize(Statement);
    }
    sqlite3_close(Db);
    return Count;
  }

private:
  static constexpr int PollMs = 5;
  static constexpr int WaitMs = 20000;

  // Window's rows down to the tool bar's as the server shows them.
  QImage topBand(xcb_window_t Window) {
    constexpr int Rows = programx11::ToolY + 8;
    xcb_get_geometry_reply_t* Geometry =
        xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, Window), nullptr);
    const int Width = Geometry ? Geometry->width : 0;
    free(Geometry);
    QImage Band;
    xcb_get_image_reply_t* Reply =
        xcb_get_image_reply(FConnection,
                            xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, 0, 0,
                                          std::uint16_t(Width), std::uint16_t(Rows), ~0u),
                            nullptr);
    if (Reply && Width > 0 && xcb_get_image_data_length(Reply) >= Width * Rows * 4)
      Band = QImage(xcb_get_image_data(Reply), Width, Rows, QImage::Format_RGB32).copy();
    free(Reply);
    return Band.isNull() ? QImage(1, Rows, QImage::Format_RGB32) : Band;
  }
  QPoint screenPlace(xcb_window_t Window) {
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    xcb_translate_coordinates_reply_t* Reply = xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, Window, Root, 0, 0), nullptr);
    const QPoint Place = Reply ? QPoint(Reply->dst_x, Reply->dst_y) : QPoint();
    free(Reply);
    return Place;
  }

  xcb_connection_t* FConnection;
};

class TShippedUses {
public:
  TShippedUses(TShippedProgram& Program, TDisplay& Display, xcb_window_t Main)
      : FProgram(Program), FDisplay(Display), FMain(Main) {}

  // Use's key, or a click at Button, to the picture of the window it opens,
  // Escape, and the program at rest again.
  TUse Run(const TShippedUse& Use, QPoint Button) {
    QElapsedTimer Clock;
    Clock.start();
    if (Use.Key)
      FInput.Key(Use.Key);
    else
      FInput.Click(Button.x(), Button.y());
    xcb_window_t Opened = 0;
    if (!FProgram.WaitFor([&] { return (Opened = FDisplay.WideWindow(Use.MinWidth, FMain)) != 0; }, 0, WaitMs))
      return {};
    TUse Result{settledAt(Opened, Clock), residentMegabytes(QString::number(FProgram.Pid()))};
    FInput.Key(x11test::SymEscape);
    if (!FProgram.WaitFor([&] { return FDisplay.WideWindow(Use.MinWidth, FMain) == 0; }, 1, WaitMs)) return {};
    // Off the tool bar: a button the pointer rests on shows its hint, which
    // the next click would close first.
    if (!Use.Key) FInput.MoveTo(0, 0);
    FProgram.CpuSecondsAtRest(RestMs);
    return Result;
  }

private:
  static constexpr int SettleMs = 400;
  static constexpr int RestMs = 100;
  static constexpr int WaitMs = 20000;

  // A window shown again shows what lay under it until the program paints,
  // so the time is that of the first picture the window still shows once
  // settled (the editor's caret blinks: any picture of its last 200 ms
  // counts).
  double settledAt(xcb_window_t Window, const QElapsedTimer& Clock) {
    std::vector<std::pair<double, QByteArray>> Samples;
    while (Clock.elapsed() < SettleMs)
      Samples.emplace_back(double(Clock.nsecsElapsed()) / 1e6, FDisplay.Sample(Window));
    std::set<QByteArray> Settled;
    for (const auto& [Ms, Rows] : Samples)
      if (Ms >= SettleMs / 2) Settled.insert(Rows);
    for (const auto& [Ms, Rows] : Samples)
      if (Settled.count(Rows)) return Ms;
    return -1;
  }

  TShippedProgram& FProgram;
  TDisplay& FDisplay;
  const xcb_window_t FMain;
  x11test::TXInput FInput;
};

void BM_ShippedProgramFirstUse(benchmark::State& State) {
  constexpr int MainWindowMinWidth = 1000;
  constexpr int PollMs = 5;
  // One connection for the run: a virtual server resets when its last client
  // leaves.
  static TDisplay Display;
  if (qEnvironmentVariableIsEmpty("DISPLAY") || !Display.Connected() || !x11test::TXInput().Ready()) {
    State.SkipWithError("needs an X server with XTEST: run the benchmark under xvfb-run");
    return;
  }
  TShippedProgram Program(int(State.range(0)));
  const TShippedUse& Use = ShippedUses[State.range(1)];
  TProgramState Shown;
  std::vector<TRound> Rounds;
  for (auto _ : State) {
    Program.Start();
    xcb_window_t Main = 0;
    if (!Program.WaitFor([&] { return (Main = Display.WideWindow(MainWindowMinWidth)) && Display.Painted(Main); },
                         PollMs)) {
      State.SkipWithError(("the main window never showed painted: " + Program.Errors()).constData());
      return;
    }
    const std::optional<QPoint> Button = Use.Key ? QPoint() : Shown.RemoveButton(Program, Main);
    if (!Button) {
      State.SkipWithError("the tool bar never showed its buttons");
      return;
    }
    Program.CpuSecondsAtRest();
    const long long References = TProgramState::References(Program);
    TShippedUses Uses(Program, Display, Main);
    TRound Round;
    Round.ShownMb = residentMegabytes(QString::number(Program.Pid()));
    const TUse First = Uses.Run(Use, *Button);
    Round.FirstMs = First.Ms;
    Round.UsedMb = First.Mb;
    Round.EndedMb = residentMegabytes(QString::number(Program.Pid()));
    std::vector<double> Later;
    for (int I = 1; I <= LaterUses; ++I) Later.push_back(Uses.Run(Use, *Button).Ms);
    Round.LaterMs = median(Later);
    const bool Kept = References >= 0 && TProgramState::References(Program) == References;
    Program.Stop();
    if (First.Ms < 0 || *std::min_element(Later.begin(), Later.end()) < 0) {
      State.SkipWithError("the window did not show its picture, or stayed open after Escape");
      return;
    }
    if (!Kept) {
      State.SkipWithError("Escape changed the catalog's references");
      return;
    }
    State.SetIterationTime(Round.FirstMs / 1000);
    Rounds.push_back(Round);
  }
  report(State, "", Rounds);
}
BENCHMARK(BM_ShippedProgramFirstUse)
    ->ArgsProduct({{ReferenceCount, 1000000}, {0, 1, 2}})
    ->ArgNames({"refs", "use"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  for (int I = 1; I < argc; ++I)
    if (std::strncmp(argv[I], UseOption, std::strlen(UseOption)) == 0)
      for (int J = 1; J < argc; ++J)
        if (std::strncmp(argv[J], CatalogOption, std::strlen(CatalogOption)) == 0)
          return roundMain(argc, argv, argv[I] + std::strlen(UseOption),
                           String::fromUtf8(argv[J] + std::strlen(CatalogOption)));
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh,
                           GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
