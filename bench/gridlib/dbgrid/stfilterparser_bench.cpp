// The filter-row parser over 10,000 mixed expressions (goal: 20 ms in all),
// and parse, format and parse again through a column filter (goal: 40 ms),
// beside the yardstick: the dataset filter-expression parser over filter
// texts of the same length, in the same run.
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/dbgrid/stfilterparser.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/exprparser.h"

#include <vector>

namespace {

constexpr int Count = 10000;

const std::vector<String>& filterRowTexts() {
  static const std::vector<String> Texts = [] {
    const char* Shapes[] = {"%1",          "> %1 AND < %2",        "< %1 OR >= %2",
                            "in (%1,%2,3,4,5)", "= 'it''s %1'",    "<> Null",
                            "= Null",      "in (%1,%2",             "> Null"};
    std::vector<String> Result;
    for (int I = 0; I < Count; ++I) {
      const char* Shape = Shapes[I % 9];
      Result.push_back(QString::fromLatin1(Shape).replace("%1", QString::number(I)).replace("%2",
                                                                                           QString::number(I + 7)));
    }
    return Result;
  }();
  return Texts;
}

void BM_ParseFilterRowTexts(benchmark::State& State) {
  const std::vector<String>& Texts = filterRowTexts();
  for (auto _ : State)
    for (const String& Text : Texts) {
      TSTFilterExpressionEh E;
      E.ExpressionType = Text.contains(u'\'') ? botString : botNumber;
      ParseSTFilterExpressionText(Text, E, fdoAuto);
      benchmark::DoNotOptimize(E);
    }
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ParseFilterRowTexts)->Unit(benchmark::kMillisecond);

void BM_ParseFormatParse(benchmark::State& State) {
  const std::vector<String>& Texts = filterRowTexts();
  // a number column, and a text column for the quoted texts and the ones
  // that fall back to LIKE with the whole text
  std::vector<bool> AsText;
  for (const String& Text : Texts) {
    TSTFilterExpressionEh Probe;
    Probe.ExpressionType = botString;
    ParseSTFilterExpressionText(Text, Probe, fdoAuto);
    AsText.push_back(Text.contains(u'\'') || (Probe.Operator1 == foLike && Probe.Operand1 == Variant(Text)));
  }
  TSTColumnFilterEh Numbers(nullptr);
  TSTColumnFilterEh Strings(nullptr);
  TSTFilterExpressionEh E;
  E.ExpressionType = botNumber;
  Numbers.SetExpression(E);
  E.ExpressionType = botString;
  Strings.SetExpression(E);
  for (auto _ : State)
    for (size_t I = 0; I < Texts.size(); ++I) {
      const String& Text = Texts[I];
      TSTColumnFilterEh& Filter = AsText[I] ? Strings : Numbers;
      Filter.SetExpressionStr(Text);
      Filter.SetExpressionStr(Filter.GetExpressionText());
      benchmark::DoNotOptimize(Filter.ExpressionStr());
    }
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ParseFormatParse)->Unit(benchmark::kMillisecond);

// The yardstick: filter texts of the same length and shapes.
void BM_DatasetFilterParser(benchmark::State& State) {
  std::vector<String> Texts;
  for (int I = 0; I < Count; ++I)
    Texts.push_back(I % 2 ? QStringLiteral("[F] > %1 AND [F] < %2").arg(I).arg(I + 7)
                          : QStringLiteral("[F] IN (%1,%2,3,4,5)").arg(I).arg(I + 7));
  TExprParser Parser([](const String&) -> std::optional<TExprFieldInfo> { return TExprFieldInfo{ftInteger, 1}; });
  for (auto _ : State)
    for (const String& Text : Texts) benchmark::DoNotOptimize(Parser.Parse(Text));
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_DatasetFilterParser)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
