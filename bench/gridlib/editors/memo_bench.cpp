// Reading all lines of a 10,000-line memo through Lines: at most 20 ms, and
// at most 5 times splitting the same text in the same run.
#include "bench/gridlib/editors/shownform.h"
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/editors/dbmemo.h"
#include "gridlib/editors/editorsunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

namespace {

// Two benchmarks work on the same generated text: one splits the bare string, the other reads it
// line by line out of a memo control on a shown form.
constexpr int MemoLines = 10000;

// The join puts CR LF between lines only, so 10,000 lines carry 9,999 breaks and splitting gives
// no empty last piece.
String memoText() {
  QStringList Lines;
  for (int I = 0; I < MemoLines; ++I) Lines.append(QStringLiteral("line %1 of the memo's text").arg(I));
  return Lines.join(QStringLiteral("\r\n"));
}

void BM_SplitText(benchmark::State& State) {
  const String Text = memoText();
  for (auto _ : State) benchmark::DoNotOptimize(Text.split(QStringLiteral("\r\n")));
}
BENCHMARK(BM_SplitText)->Unit(benchmark::kMillisecond);

void BM_ReadMemoLines(benchmark::State& State) {
  TShownForm Shown;
  auto* Memo = new TCustomDBMemoEh(Shown.Form);
  Memo->SetParent(Shown.Form);
  Memo->SetBounds(10, 10, 300, 200);
  Memo->SetWordWrap(false);
  // Set once before the loop, so loading is not timed and only the first pass meets freshly loaded
  // text.
  Memo->Lines()->SetText(memoText());
  for (auto _ : State) {
    TStrings* Lines = Memo->Lines();
    const Integer Count = Lines->Count();
    // Keeps each string's read from being optimised away.
    for (Integer I = 0; I < Count; ++I) benchmark::DoNotOptimize(Lines->Strings(I));
  }
}
BENCHMARK(BM_ReadMemoLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
