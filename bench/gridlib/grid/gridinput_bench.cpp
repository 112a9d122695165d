// Costs of the grid's input and of the list box: a Down or Page Down key
// through the message path with the repaint it causes on a grid of a
// million rows, one auto-scroll tick of a selection drag with its repaint,
// a wheel notch, a contains filter over 100,000 list items, and a page of
// 30 filtered list rows with their highlights.  Beside them, in the same
// run, the plain work they stand for: the grid's visible cells drawn
// straight onto an image with a QPainter (a Page Down), the image moved up
// a row and two rows drawn (a Down at the bottom, or a tick: the uncovered
// row and the one the focus or the selection left), the same items as
// QStrings searched without case and the hits kept with their indexes, and
// the list's 30 rows drawn as plain cells without highlights.  Goals, at
// the yardsticks' CPU times when they were fixed:
// - a Down key: at most 7 x BM_PlainBlitAndTwoRows (was: 0.5 ms);
// - a Page Down: at most 4 x BM_PlainPainterGridPage (was: 3 ms);
// - an auto-scroll tick: at most 7 x BM_PlainBlitAndTwoRows (was: 0.5 ms);
// - a filter: at most 3 x BM_PlainContainsFilter (was: 30 ms);
// - the filtered page: at most 4.5 x BM_PlainPainterListPage (was: 2 ms).
#include "bench/support/guibench.h"
#include "bench/support/inputgrid.h"
#include "bench/support/plainpage.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/listboxes.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/uitest.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

using namespace gdi;

constexpr Integer MillionRows = InputGridRows;
constexpr Integer ListItems = 100000;

void BM_DownKey(benchmark::State& State) {
  TInputGrid G;
  G.Measure(State, &TInputGrid::DownKey);
}
BENCHMARK(BM_DownKey)->Unit(benchmark::kMicrosecond);

void BM_PageDownKey(benchmark::State& State) {
  TInputGrid G;
  G.Measure(State, [] { test::Key(VK_NEXT); });
}
BENCHMARK(BM_PageDownKey)->Unit(benchmark::kMicrosecond);

// One wheel notch down over the grid with the repaint it causes.
void BM_WheelNotch(benchmark::State& State) {
  TInputGrid G;
  G.Measure(State, [&G] { G.WheelNotch(); });
}
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMicrosecond);

// The mouse held below the grid while a selection is dragged: each tick
// moves the anchor one row down and scrolls it into view.
void BM_AutoScrollTick(benchmark::State& State) {
  TInputGrid G;
  test::MouseDown(G.Grid, {75, 30});
  test::MouseMove(G.Grid, {75, 650}, {ssLeft});
  for (auto _ : State) {
    if (G.Grid->AnchorCell().Y > MillionRows - 100) {
      State.PauseTiming();
      G.Grid->SetAnchorCell(1, 1);
      G.Grid->Update();
      State.ResumeTiming();
    }
    G.Grid->GridTimerTick(nullptr);
    G.Grid->Update();
  }
  test::MouseUp(G.Grid, {75, 650});
}
BENCHMARK(BM_AutoScrollTick)->Unit(benchmark::kMicrosecond);

void fillList(TCustomListboxEh* List) {
  TStrings* Items = List->Items();
  Items->BeginUpdate();
  for (Integer I = 0; I < ListItems; ++I) Items->Add(QStringLiteral("Reference %1 of the catalog").arg(I));
  Items->EndUpdate();
}

void BM_ApplyFilter(benchmark::State& State) {
  auto* List = CreateGridEh<TCustomListboxEh>(nullptr);
  fillList(List);
  bool Odd = false;
  for (auto _ : State) {
    // Two filters in turn, so each call rebuilds the visible rows.
    List->ApplyFilter((Odd = !Odd) ? QStringLiteral("1 OF") : QStringLiteral("2 OF"), lsftContainsEh, true);
  }
  State.counters["visible"] = List->VisibleItems()->Count();
  List->Free();
}
BENCHMARK(BM_ApplyFilter)->Unit(benchmark::kMillisecond);

// The yardstick: the same items as plain QStrings, each searched for the
// filter without case, and the hits kept with their indexes.
void BM_PlainContainsFilter(benchmark::State& State) {
  std::vector<QString> Items;
  Items.reserve(ListItems);
  for (Integer I = 0; I < ListItems; ++I) Items.push_back(QStringLiteral("Reference %1 of the catalog").arg(I));
  const QString Filters[2] = {QStringLiteral("1 OF"), QStringLiteral("2 OF")};
  std::vector<std::pair<QString, Integer>> Visible;
  bool Odd = false;
  for (auto _ : State) {
    const QString& Filter = Filters[(Odd = !Odd) ? 0 : 1];
    Visible.clear();
    for (Integer I = 0; I < ListItems; ++I)
      if (Items[std::size_t(I)].contains(Filter, Qt::CaseInsensitive)) Visible.emplace_back(Items[std::size_t(I)], I);
    benchmark::DoNotOptimize(Visible.data());
  }
  State.counters["visible"] = double(Visible.size());
}
BENCHMARK(BM_PlainContainsFilter)->Unit(benchmark::kMillisecond);

void BM_PaintFilteredPage(benchmark::State& State) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(0, 0, 400, 700);
  auto* List = CreateGridEh<TCustomListboxEh>(Form);
  List->SetParent(Form);
  List->SetBorderStyle(bsNone);
  List->SetItemHeight(20);
  List->SetBounds(0, 0, 300, 600);
  fillList(List);
  List->ApplyFilter(QStringLiteral("of"), lsftContainsEh, true);
  Form->Show();
  List->Repaint();
  for (auto _ : State) {
    List->Invalidate();
    List->Update();
  }
  State.counters["rows"] = 30;
  Form->Free();
}
BENCHMARK(BM_PaintFilteredPage)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// the yardsticks: plain QPainter loops over images of the same sizes

// The input grid's visible cells as a plain page.
TPlainPage plainPageOf(TCustomGridEh* Grid) {
  const Integer Width = Grid->DefaultColWidth(), Height = Grid->DefaultRowHeight();
  return {int(std::min<Integer>(Grid->ColCount(), (Grid->ClientWidth() + Width - 1) / Width)),
          int((Grid->ClientHeight() + Height - 1) / Height), int(Width), int(Height)};
}

void BM_PlainPainterGridPage(benchmark::State& State) {
  const TInputGrid G;
  PlainPainterPage(State, plainPageOf(G.Grid));
}
BENCHMARK(BM_PlainPainterGridPage)->Unit(benchmark::kMicrosecond);

void BM_PlainBlitAndTwoRows(benchmark::State& State) {
  const TInputGrid G;
  PlainBlitAndRows(State, plainPageOf(G.Grid), 2);
}
BENCHMARK(BM_PlainBlitAndTwoRows)->Unit(benchmark::kMicrosecond);

void BM_PlainPainterListPage(benchmark::State& State) {
  TPlainPage Page{1, 30, 300, 20};
  Page.Text = [](int, int Row) { return QStringLiteral("Reference %1 of the catalog").arg(Row); };
  PlainPainterPage(State, Page);
}
BENCHMARK(BM_PlainPainterListPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The case-insensitive search the grid services install at their start-up.
  SetFindSubstringFuncEh(&FindSubstringEh);
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh});
}
