// The yardstick grid of the input benchmarks: a shown, active form with a
// focused base grid of a million rows, 600 x 600, painted once.
#pragma once

#include "gridlib/grid/grids.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/uitest.h"

#include <benchmark/benchmark.h>

inline constexpr Integer InputGridRows = 1000000;

struct TInputGrid {
  TInputGrid() {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 700, 700);
    Grid = CreateGridEh<TCustomGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBorderStyle(bsNone);
    Grid->SetOptions(Grid->Options() - TGridOptionsEh{goEditingEh} + TGridOptionsEh{goRangeSelectEh});
    Grid->SetRowCount(InputGridRows + 1);
    Grid->SetBounds(0, 0, 600, 600);
    Form->Show();
    test::Activate(Form);
    Grid->SetFocus();
    Grid->Repaint();
  }
  ~TInputGrid() {
    Form->Free();
    test::ResetUi();
  }
  // Input, then the repaint it causes, per iteration; back to the top
  // (untimed) near the last row.
  template <class F>
  void Measure(benchmark::State& State, F Input) {
    for (auto _ : State) {
      if (Grid->Row() > InputGridRows - 100) {
        State.PauseTiming();
        Grid->FocusCell(1, 1);
        Grid->Update();
        State.ResumeTiming();
      }
      Input();
      Grid->Update();
    }
  }
  // A Down key and a wheel notch down over the middle of the grid.
  static void DownKey() { test::Key(gdi::VK_DOWN); }
  void WheelNotch() { test::Wheel(Grid, {300, 300}, -120); }
  TInputGrid(const TInputGrid&) = delete;
  TInputGrid& operator=(const TInputGrid&) = delete;
  TForm* Form;
  TCustomGridEh* Grid;
};
