// Costs of the base grid: the pixel-to-cell lookup and the position rebuild
// over a million rows of varying height, scroll commands on such an axis,
// painting a full page and scrolling it by one row.  Beside them, in the
// same run, the plain work they stand for: std::upper_bound over the same
// row positions in a std::vector, the running sum of the same row lengths
// into it, a scroll command's new top row and the rows in view found again
// on it, the page's cells drawn straight onto an image with a QPainter, and
// a one-row scroll as a blit and one row drawn.  Goals, at the yardsticks'
// CPU times when they were fixed:
// - the lookup: at most 1.3 x BM_PlainUpperBound (was: 100 ns; the plain
//   search alone takes about 200 ns here: both wait on the cache misses of
//   a binary search over 8 MB of positions);
// - the rebuild: at most 12 x BM_PlainPrefixSum (was: 5 ms);
// - a scroll command without painting: at most 50 x BM_PlainScrollStep of
//   a line down, 30 x of a page down, 75 x of a thumb position (was: 5 us);
// - a page of 40 x 30 placeholder cells: at most 0.55 x BM_PlainPainterPage
//   (was: 3 ms; 2 ms is the data grid's goal);
// - a one-row scroll with its repaint: at most 1 x BM_PlainBlitAndOneRow
//   (was: 0.3 ms).
#include "bench/support/guibench.h"
#include "bench/support/plainpage.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/ui/windowing/forms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr Integer MillionRows = 1000000;

// Rolling rows of 16 to 40 pixels.
void fillVaryingRows(TGridAxisDataEh& Axis) {
  std::mt19937 Random(7);
  Axis.SetDefaultCelLen(20);
  Axis.SetRolCelCount(MillionRows);
  for (Integer I = 0; I < MillionRows; ++I) Axis.SetRolCelLens(I, std::uniform_int_distribution<Integer>(16, 40)(Random));
}

// The same 4096 positions along the axis for every lookup benchmark.
std::vector<Int64> lookupTargets(TGridAxisDataEh& Axis) {
  std::mt19937_64 Random(11);
  std::vector<Int64> Targets(4096);
  for (Int64& T : Targets) T = std::uniform_int_distribution<Int64>(0, Axis.RolLen())(Random);
  return Targets;
}

void BM_FindCelAtPos(benchmark::State& State) {
  TGridAxisDataEh Axis(nullptr);
  fillVaryingRows(Axis);
  const std::vector<Int64> Targets = lookupTargets(Axis);
  std::size_t Next = 0;
  for (auto _ : State) {
    Integer Cel = 0;
    Int64 Offset = 0;
    Axis.RolCellAtPos(Targets[Next++ & 4095], Cel, Offset);
    benchmark::DoNotOptimize(Cel);
  }
}
BENCHMARK(BM_FindCelAtPos);

void BM_RebuildRolLocCelPosArr(benchmark::State& State) {
  TGridAxisDataEh Axis(nullptr);
  fillVaryingRows(Axis);
  for (auto _ : State) Axis.RebuildRolLocCelPosArr();
  State.SetLabel("1,000,000 rows");
}
BENCHMARK(BM_RebuildRolLocCelPosArr)->Unit(benchmark::kMillisecond);

// A grid without window (nothing is painted) of a million rows.
struct TMillionRowGrid {
  TMillionRowGrid() {
    Grid = CreateGridEh<TCustomGridEh>(nullptr);
    Grid->SetBounds(0, 0, 600, 620);
    Grid->SetRowCount(MillionRows + 1);
    for (Integer I = 1; I <= MillionRows; I += 1000) Grid->SetRowHeights(I, 37);
    Grid->UpdateAxesPositions();
  }
  ~TMillionRowGrid() { Grid->Free(); }
  TCustomGridEh* Grid;
};

void BM_ScrollCommand(benchmark::State& State) {
  TMillionRowGrid G;
  const Integer Code = Integer(State.range(0));
  const Int64 Half = G.Grid->VertAxis()->RolLen() / 2;
  for (auto _ : State) {
    if (G.Grid->TopRow() > MillionRows - 100) G.Grid->SetTopPos(0);
    G.Grid->VertScrollCommand(Code, Integer(Half + (G.Grid->TopPos() & 1023)));
  }
  State.SetLabel(Code == 1 ? "line down" : Code == 3 ? "page down" : "thumb position");
}
BENCHMARK(BM_ScrollCommand)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// painting

// Placeholder cells without their "col:row" text: the rest of a page's cost.
class TNoTextGrid : public TCustomGridEh {
public:
  using TCustomGridEh::TCustomGridEh;
  void DrawCell(Integer, Integer, const TRect& ARect, TGridDrawState) override {
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->FillRect(ARect);
  }
};

// A shown form with a grid of 40 x 30 cells of 40 x 20 pixels, no bars.
template <class TGrid>
struct TPageGrid {
  TPageGrid() {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 1700, 700);
    Grid = CreateGridEh<TGrid>(Form);
    Grid->SetParent(Form);
    Grid->SetBorderStyle(bsNone);
    Grid->SetDefaultColWidth(40);
    Grid->SetColCount(41);
    Grid->SetRowCount(200);
    for (Integer I = 0; I < 41; ++I) Grid->SetColWidths(I, 40);
    Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    Grid->SetBounds(0, 0, 40 * 40, 20 * 30);
    Form->Show();
    Grid->Repaint();
  }
  ~TPageGrid() { Form->Free(); }
  TForm* Form;
  TGrid* Grid;
};

template <class TGrid>
void paintPage(benchmark::State& State) {
  TPageGrid<TGrid> Page;
  for (auto _ : State) {
    Page.Grid->Invalidate();
    Page.Grid->Update();
  }
  State.counters["cells"] = 40 * 30;
}

void BM_PaintPage(benchmark::State& State) { paintPage<TCustomGridEh>(State); }
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

void BM_PaintPageWithoutText(benchmark::State& State) { paintPage<TNoTextGrid>(State); }
BENCHMARK(BM_PaintPageWithoutText)->Unit(benchmark::kMillisecond);

void BM_ScrollOneRow(benchmark::State& State) {
  TPageGrid<TCustomGridEh> Page;
  for (auto _ : State) {
    if (Page.Grid->TopRow() > 150) {
      State.PauseTiming();
      Page.Grid->SetTopPos(0);
      Page.Grid->Update();
      State.ResumeTiming();
    }
    Page.Grid->VertScrollCommand(1, 0);
    Page.Grid->Update();
  }
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// the yardsticks of the axis: the same row positions in a std::vector

// The rolling rows' positions of Axis, read out of it.
std::vector<Int64> positionsOf(TGridAxisDataEh& Axis) {
  std::vector<Int64> Positions(std::size_t(Axis.RolCelCount()));
  for (Integer I = 0; I < Axis.RolCelCount(); ++I) Positions[std::size_t(I)] = Axis.GetRolLocCelPosArr(I);
  return Positions;
}

// The row at Pos and how far into it Pos lies.
Integer plainCellAt(const std::vector<Int64>& Positions, Int64 Pos, Int64& Offset) {
  const auto At = std::max(std::upper_bound(Positions.begin(), Positions.end(), Pos), Positions.begin() + 1) - 1;
  Offset = Pos - *At;
  return Integer(At - Positions.begin());
}

void BM_PlainUpperBound(benchmark::State& State) {
  TGridAxisDataEh Axis(nullptr);
  fillVaryingRows(Axis);
  const std::vector<Int64> Positions = positionsOf(Axis);
  const std::vector<Int64> Targets = lookupTargets(Axis);
  std::size_t Next = 0;
  for (auto _ : State) {
    Int64 Offset = 0;
    benchmark::DoNotOptimize(plainCellAt(Positions, Targets[Next++ & 4095], Offset));
    benchmark::DoNotOptimize(Offset);
  }
}
BENCHMARK(BM_PlainUpperBound);

// The running sum of the lengths into the positions, and the first
// visible row found again.
void BM_PlainPrefixSum(benchmark::State& State) {
  TGridAxisDataEh Axis(nullptr);
  fillVaryingRows(Axis);
  std::vector<Integer> Lengths(std::size_t(Axis.RolCelCount()));
  for (Integer I = 0; I < Axis.RolCelCount(); ++I) Lengths[std::size_t(I)] = Axis.GetRolCelLens(I);
  std::vector<Int64> Positions(Lengths.size());
  for (auto _ : State) {
    Int64 Pos = 0;
    for (std::size_t I = 0; I < Lengths.size(); ++I) {
      Positions[I] = Pos;
      Pos += Lengths[I];
    }
    Int64 Offset = 0;
    benchmark::DoNotOptimize(plainCellAt(Positions, 0, Offset));
    benchmark::ClobberMemory();
  }
  State.SetLabel("1,000,000 rows");
}
BENCHMARK(BM_PlainPrefixSum)->Unit(benchmark::kMillisecond);

// The million-row grid's rolling rows as plain positions, moved as the
// scroll commands move it: the new top row, then the first and the last
// rows in view found again.
class TPlainAxis {
public:
  explicit TPlainAxis(TGridAxisDataEh& Axis)
      : FPositions(positionsOf(Axis)), FLen(Axis.RolLen()), FClient(Axis.RolClientLen()) {
    setTop(0);
  }
  Integer first() const { return FFirst; }
  Int64 top() const { return FTop; }
  void lineDown() { setTop(FPositions[std::size_t(FFirst + 1)]); }
  void pageDown() {
    const bool LastWhole = FPositions[std::size_t(FLast)] + length(FLast) <= FTop + FClient;
    setTop(FPositions[std::size_t(LastWhole ? FLast + 1 : FLast)]);
  }
  void thumbAt(Int64 Pos) {
    Int64 Offset = 0;
    const Integer Cel = plainCellAt(FPositions, Pos, Offset);
    setTop(FPositions[std::size_t(Offset > length(Cel) / 2 ? Cel + 1 : Cel)]);
  }
  void setTop(Int64 Pos) {
    FTop = std::clamp<Int64>(Pos, 0, std::max<Int64>(FLen - FClient, 0));
    Int64 Offset = 0;
    FFirst = plainCellAt(FPositions, FTop, Offset);
    FLast = plainCellAt(FPositions, FTop + FClient - 1, Offset);
  }

private:
  Int64 length(Integer Cel) const {
    const std::size_t I = std::size_t(Cel);
    return (I + 1 < FPositions.size() ? FPositions[I + 1] : FLen) - FPositions[I];
  }
  std::vector<Int64> FPositions;
  Int64 FLen, FClient, FTop = 0;
  Integer FFirst = 0, FLast = 0;
};

void BM_PlainScrollStep(benchmark::State& State) {
  TMillionRowGrid G;
  TPlainAxis Axis(*G.Grid->VertAxis());
  const Integer Code = Integer(State.range(0));
  const Int64 Half = G.Grid->VertAxis()->RolLen() / 2;
  for (auto _ : State) {
    if (Axis.first() > MillionRows - 100) Axis.setTop(0);
    switch (Code) {
      case 1: Axis.lineDown(); break;
      case 3: Axis.pageDown(); break;
      default: Axis.thumbAt(Half + (Axis.top() & 1023));
    }
    benchmark::DoNotOptimize(Axis.top());
  }
  State.SetLabel(Code == 1 ? "line down" : Code == 3 ? "page down" : "thumb position");
}
BENCHMARK(BM_PlainScrollStep)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// the yardsticks: plain QPainter loops over an image of the page's size

// The page grid's 40 x 30 cells of 40 x 20 pixels.
TPlainPage plainPage() { return {40, 30, 40, 20}; }

void BM_PlainPainterPage(benchmark::State& State) { PlainPainterPage(State, plainPage()); }
BENCHMARK(BM_PlainPainterPage)->Unit(benchmark::kMillisecond);

void BM_PlainBlitAndOneRow(benchmark::State& State) { PlainBlitAndRows(State, plainPage(), 1); }
BENCHMARK(BM_PlainBlitAndOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh}); }
