// The shipped program's start beside a plain Qt window's (plainqtwindow.cpp),
// each a process launched the same way: from a folder of its own holding
// the catalog, with fresh home and runtime folders, on the X server of
// DISPLAY, timed from the launch to the main window's first picture on the
// server.  The two start in turns, one round of each per iteration after a
// start of each that is not counted, and the medians show side by side with
// their ratio (x_plain).  Catalogs: the sample the build puts beside the
// program (0) and 100,000 references.
//
// Run under xvfb-run (the cases skip without an X server), and once more
// under a window manager (tests/support/with-window-manager /usr/bin/openbox
// between xvfb-run's options and the benchmark):
//   xvfb-run -a -s "-screen 0 1280x1024x24" BUILD/bench/app/startup_bench
// Goal: the program within 1.3x of the plain window.
//
// Where the program's start goes beyond the plain window's, from marks
// printed by a build of its own (no window manager, medians of eleven
// starts): it reaches main() 5 ms after the plain window does (relocating
// its own pointers takes 2.1 ms against 1.4; packed as RELR they took as
// long, since the pages they write are written either way); its units start
// in 12-14 ms, 9 of them the grid library's pictures and texts, which the
// main window's grids read as they are made; the splash takes 30-33 ms, two
// thirds of it the font map's first use (the font database and the
// measuring of the user-interface faces), which the first text needs
// anyway, and its window is shown but never painted on the screen; the main
// window is made in 14-20 ms, shown in 10 and painted first in 12-20, much
// of that the grids' paint buffers, fresh memory; making the window images
// took 20 ms before the pixel reserve (ReservePixelMemory) and 4 with it.
// Measured on a loaded machine, medians of three runs, sample / 100,000
// references: 1.96x / 2.36x before the reserve, 1.91x / 1.88x with it.
//
// The windows made hidden beside the main window cost 17-25 ms of it (the
// search window 7 with its first query, the editor 4.5, the chart 3).  They
// are made in the first idle moment after the main window's first picture
// (or first by a command taken sooner), and the editor is readied for its
// first showing in the next (23 ms, none of it before the picture).  Made
// that late, the editor's Source box had its list filled after it showed
// the reference's journal, and the list dropped down on no journal until
// the combo box learnt to open on its text's item.  Three interleaved
// rounds of the program without and with the deferral on a loaded
// machine, medians, sample / 100,000 references: 1.85x / 2.17x before
// (209 / 218 ms beside 101-121), 1.72x / 1.83x after (196 / 201 ms); under
// the window manager 1.74x / 2.06x before (205 / 236 ms), 1.67x / 1.87x
// after (183 / 227 ms).
//
// What is left beyond the plain window, from marks and a profile of the
// start to the first picture: the units 13 ms (the grid library's images
// 5, its texts 3); the splash 30-35, of which the font database's first
// filling 9-17 (which the plain window's first text pays too) and the
// measuring of the three installed substitute faces 3-5 (two of them drawn
// by the start anyway), then the first window's own costs (the hourglass
// cursor's theme, the accessibility bus), which the main window would pay
// without it; the main window made in 12-13 (its five level grids 7, the
// catalog's queries 6), shown in 8-10 (the start position 5) and painted
// in 20-25.
//
// Measured again with marks and a profile (100,000 references, no window
// manager): of the grid library's units, 3 ms were Qt's reader loading the
// GIF, ICO and JPEG plugins to ask whether they read PNG before decoding
// the image strips; the PNG reader now goes straight to Qt's own (the units
// 8.6 ms before, 5.5 after).  On 100,000 references the list and the memo
// read and measure the opening subgroup's first page of references, then
// the start position's: opening them deaf until the start position stood
// saved 13 ms, but the memo's face is fitted at its last text change, and
// a start that does not move keeps the fit made before the memo's window
// (and its bevel) existed, so the first picture changed; not done.  The
// rest, with their causes: the units 5.5 (the strips' decoding and the
// twenty items' pictures cut at start-up, which the navigator and search
// panels' image lists read at the services unit's start; the texts read
// from their form text, through the property tables); the main window's
// five level grids 7 (each makes its hidden navigator, search and scroll
// bar panels); the wastebasket button's query 3 (all columns of the
// wastebasket's rows, to count them); the first paint 20-25, each window
// once, none twice: 8-10 of it Qt's own window buffer first written (the
// plain window pays that too), 3-5 the grids' paint buffers, fresh memory
// on every grid's first paint, 2-3 the main window's image, the rest the
// grids' first glyphs.  Three interleaved rounds against the program
// before, medians, sample / 100,000 references: 1.70x / 1.93x before,
// 1.71x / 1.84x after (169 / 190 ms before, 169 / 182 after, beside
// 94-112); under the window manager 1.76x / 2.02x before, 1.78x / 1.80x
// after; the sample's difference is inside the rounds' spread.
#include "bench/support/guibench.h"
#include "bench/support/medians.h"
#include "bench/support/shippedprogram.h"
#include "platform/rtl/units.h"


#include <vector>

namespace {

using namespace refcatalog;
using benchmeasure::median;

constexpr int SampleCatalog = 0;
constexpr int MainWindowMinWidth = 1000;
constexpr int PollMs = 2;

// The launch to the main window painted on the server, in milliseconds;
// -1 when it never shows painted.  The program is stopped after.
double timedStart(TShippedProgram& Program, TDisplay& Display) {
  const double Ms = Program.StartAndShow(Display, MainWindowMinWidth, PollMs);
  Program.Stop();
  return Ms;
}

QString catalogOf(int References) {
  return References == SampleCatalog ? QStringLiteral(BIBLIONA_BUILD_DIR "/app/bibliona.sqlite")
                                     : catalogFile(References).Path();
}

// Argument: the catalog's references (0 for the sample).  The time is the
// program's start.
void BM_ProgramStartBesideAPlainQtWindow(benchmark::State& State) {
  // One connection for the run: a virtual server resets when its last client
  // leaves.
  static TDisplay Display;
  if (qEnvironmentVariableIsEmpty("DISPLAY") || !Display.Connected()) {
    State.SkipWithError("needs an X server: run the benchmark under xvfb-run");
    return;
  }
  const QString Catalog = catalogOf(int(State.range(0)));
  TShippedProgram Program(TShippedProgram::BuiltProgram(), Catalog);
  TShippedProgram Plain(QStringLiteral(BIBLIONA_BUILD_DIR "/bench/app/plainqtwindow"), Catalog);
  // The first start of each reads its files from the disk.
  if (timedStart(Program, Display) < 0 || timedStart(Plain, Display) < 0) {
    State.SkipWithError(("a main window never showed painted: " + Program.Errors() + Plain.Errors()).constData());
    return;
  }
  std::vector<double> Ours, Plains;
  for (auto _ : State) {
    Ours.push_back(timedStart(Program, Display));
    Plains.push_back(timedStart(Plain, Display));
    if (Ours.back() < 0 || Plains.back() < 0) {
      State.SkipWithError("a main window never showed painted");
      return;
    }
    State.SetIterationTime(Ours.back() / 1000);
  }
  State.counters["program_ms"] = median(Ours);
  State.counters["plain_ms"] = median(Plains);
  State.counters["x_plain"] = median(Ours) / median(Plains);
}
BENCHMARK(BM_ProgramStartBesideAPlainQtWindow)
    ->Arg(SampleCatalog)
    ->Arg(ReferenceCount)
    ->ArgName("refs")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit}); }
