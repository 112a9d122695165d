// LIKE matching of '%cancer%' against 60-character catalog titles (a tenth
// hold the word) beside the platform's case-insensitive substring search on
// the same titles, and beside Qt's own (QString::contains ignoring case).
// Goal: at most 1.5x Qt's search (was: 250 ns per call).
#include "bench/support/referencecatalog.h"
#include "gridlib/services/datasetfeatures.h"
#include "platform/rtl/strutils.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const std::vector<String>& titles() {
  static const std::vector<String> Titles = [] {
    std::vector<String> Result;
    refcatalog::Random R;
    for (int I = 0; I < 10000; ++I) {
      String Title = QString::fromStdString(refcatalog::words(R, 60)).left(60);
      if (I % 10 == 0) Title.replace(20, 6, QStringLiteral("Cancer"));
      Result.push_back(Title);
    }
    return Result;
  }();
  return Titles;
}

void BM_MatchLikePattern(benchmark::State& State) {
  const String Pattern = QStringLiteral("%cancer%");
  for (auto _ : State)
    for (const String& Title : titles())
      benchmark::DoNotOptimize(MatchLikePattern(Title, Pattern, true, QStringLiteral("_"), QStringLiteral("%")));
  State.SetItemsProcessed(State.iterations() * int64_t(titles().size()));
}
BENCHMARK(BM_MatchLikePattern);

void BM_Yardstick_AnsiContainsText(benchmark::State& State) {
  const String Word = QStringLiteral("cancer");
  for (auto _ : State)
    for (const String& Title : titles()) benchmark::DoNotOptimize(AnsiContainsText(Title, Word));
  State.SetItemsProcessed(State.iterations() * int64_t(titles().size()));
}
BENCHMARK(BM_Yardstick_AnsiContainsText);

void BM_Yardstick_QStringContainsIgnoringCase(benchmark::State& State) {
  const String Word = QStringLiteral("cancer");
  for (auto _ : State)
    for (const String& Title : titles()) benchmark::DoNotOptimize(Title.contains(Word, Qt::CaseInsensitive));
  State.SetItemsProcessed(State.iterations() * int64_t(titles().size()));
}
BENCHMARK(BM_Yardstick_QStringContainsIgnoringCase);

}  // namespace
