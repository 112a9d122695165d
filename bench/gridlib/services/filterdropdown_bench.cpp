// The title filter drop-down over many values, beside its yardstick:
// - the rows rebuilt under a search text from 100,000 values: goal 1.5x a
//   plain case-insensitive containment loop over the same strings into a
//   string list;
// - opening the drop-down with 10,000 values up to its first paint: aim
//   100 ms, beyond which a user notices.
#include "bench/support/guibench.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/services/dbgridfilterdropdownforms.h"
#include "gridlib/services/servicesunit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/windowingunit.h"

namespace {

const String SearchText = QStringLiteral("VOL. 12");

TDBGridFilterDropDownForm* filledForm(Integer Count) {
  auto* Form = static_cast<TDBGridFilterDropDownForm*>(TDBGridFilterDropDownForm::GetGlobalRef());
  TStrings* Base = Form->BaseList();
  Base->BeginUpdate();
  Base->Clear();
  for (Integer I = 0; I < Count; ++I) Base->Add(QStringLiteral("The heart of the matter, vol. %1").arg(I));
  Base->EndUpdate();
  Form->InitDataForBaseList();
  return Form;
}

void BM_UpdateFilterListItems100k(benchmark::State& State) {
  TDBGridFilterDropDownForm* Form = filledForm(100000);
  Form->SearchEdit()->SetText(SearchText);
  for (auto _ : State) {
    Form->UpdateFilterListItems();
    benchmark::DoNotOptimize(Form->ListRefCheckingState().size());
  }
  State.counters["rows"] = double(Form->ListRefCheckingState().size());
}
BENCHMARK(BM_UpdateFilterListItems100k)->Unit(benchmark::kMillisecond);

void BM_Yardstick_ContainsLoop100k(benchmark::State& State) {
  TStringList Values;
  for (Integer I = 0; I < 100000; ++I) Values.Add(QStringLiteral("The heart of the matter, vol. %1").arg(I));
  TStringList Found;
  for (auto _ : State) {
    Found.BeginUpdate();
    Found.Clear();
    for (Integer I = 0; I < Values.Count(); ++I)
      if (Values.Strings(I).contains(SearchText, Qt::CaseInsensitive)) Found.Add(Values.Strings(I));
    Found.EndUpdate();
    benchmark::DoNotOptimize(Found.Count());
  }
}
BENCHMARK(BM_Yardstick_ContainsLoop100k)->Unit(benchmark::kMillisecond);

void BM_OpenToFirstPaint10k(benchmark::State& State) {
  for (auto _ : State) {
    TDBGridFilterDropDownForm* Form = filledForm(10000);
    Form->SetColumn(nullptr);
    Form->ExecuteNomodal(Bounds(100, 100, 120, 20), nullptr, daLeft, nullptr, nullptr, {});
    Form->Repaint();
    State.PauseTiming();
    Form->bCancelClick(nullptr);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_OpenToFirstPaint10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, WindowingUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh,
                           GridLibServicesUnitEh});
}
