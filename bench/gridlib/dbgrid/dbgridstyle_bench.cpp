// The style's colour of every data cell of a 40 x 30 page of a focused grid
// with row highlight and hot track, beside its yardstick: one MixColorsEh a
// cell, in the same run.  Goal: at most 8 x BM_MixColors_Page (was: 150 ns
// a cell, 180 us a page).
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/colors.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/ui/windowing/forms.h"

namespace {

constexpr int PageCols = 40;
constexpr int PageRows = 30;

void BM_HighlightDataCellColor_Page(benchmark::State& State) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 800, 600);
  auto* Grid = CreateGridEh<TDBGridEh>(&Form);
  Grid->SetParent(&Form);
  Grid->SetBounds(0, 0, 780, 580);
  Grid->SetColCount(PageCols + 1);
  Grid->SetRowCount(PageRows + 1);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghRowHighlight, dghHotTrack});
  Form.Show();
  Grid->SetFocus();
  const TRect Hot = Grid->CellRect(5, 5, false);
  Grid->UpdateHotTrackAtPos({Hot.Left + 2, Hot.Top + 2});
  TFont* Font = Grid->Font();
  for (auto _ : State)
    for (int Row = 0; Row < PageRows; ++Row)
      for (int Col = 0; Col < PageCols; ++Col) {
        TColor Color = clWindow;
        benchmark::DoNotOptimize(Grid->HighlightDataCellColor(Col, Row, String(), {}, Color, Font));
        benchmark::DoNotOptimize(Color);
      }
  State.SetItemsProcessed(State.iterations() * PageCols * PageRows);
}
BENCHMARK(BM_HighlightDataCellColor_Page);

void BM_MixColors_Page(benchmark::State& State) {
  for (auto _ : State)
    for (int Row = 0; Row < PageRows; ++Row)
      for (int Col = 0; Col < PageCols; ++Col) {
        TColor Color = MixColorsEh(clWindow, clHighlight, Col + Row);
        benchmark::DoNotOptimize(Color);
      }
  State.SetItemsProcessed(State.iterations() * PageCols * PageRows);
}
BENCHMARK(BM_MixColors_Page);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
