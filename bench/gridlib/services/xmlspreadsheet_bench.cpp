// The XML Spreadsheet writer on a grid of 100,000 rows of 10 cells (String,
// Number and DateTime cells over 20 distinct styles) beside its yardstick: a
// plain loop that appends the same cell lines, style IDs known in advance,
// to one string and converts it to UTF-8 once.  Goals: at most 800 ms, and at
// most twice the yardstick.
//
// The style lookup with 1,000 stored styles, per cell, beside the same cells
// all of one stored style.  Goal: at most 15x the one-style cells (was: 5 us
// a cell).
#include "bench/support/referencecatalog.h"
#include "gridlib/services/xmlspreadsheet.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 10;
constexpr int StyleCount = 20;

struct TCellInput {
  int Style;
  String Type;
  String Value;
};

// The cells of the grid, made once: two of every ten are numbers, one a date.
const std::vector<TCellInput>& cells() {
  static const std::vector<TCellInput> Cells = [] {
    std::vector<TCellInput> Result;
    Result.reserve(Rows * Columns);
    refcatalog::Random R;
    for (int Row = 0; Row < Rows; ++Row)
      for (int Col = 0; Col < Columns; ++Col) {
        const int Style = (Row % 2) * Columns + Col;
        if (Col == 0 || Col == 5)
          Result.push_back({Style, QStringLiteral("Number"), QString::number(Row * 10 + Col)});
        else if (Col == 3)
          Result.push_back({Style, QStringLiteral("DateTime"),
                            QStringLiteral("20%1-05-19T13:45:07.123").arg(R.Next(25), 2, 10, QLatin1Char('0'))});
        else
          Result.push_back({Style, QStringLiteral("String"), QString::fromStdString(refcatalog::words(R, 24))});
      }
    return Result;
  }();
  return Cells;
}

std::vector<TSpShStyleEh> styles(int Count) {
  std::vector<TSpShStyleEh> Result(Count);
  for (int I = 0; I < Count; ++I) {
    Result[I].Font.Name = QStringLiteral("Arial");
    Result[I].Font.Size = 8 + I % 10;
    Result[I].Interior.Color = I * 997;
    Result[I].Border[sbsBottomEh].Line = 1;
    if (I % 3 == 0) Result[I].SpShNumberFormat = QStringLiteral("Short Date");
  }
  return Result;
}

void BM_Writer(benchmark::State& State) {
  InitializeUnits({RtlUnit});  // the column widths are formatted with the format settings
  const auto& Cells = cells();
  const std::vector<TSpShStyleEh> Styles = styles(StyleCount);
  Int64 Bytes = 0;
  for (auto _ : State) {
    TXMLSpreadsheetExportEh Writer;
    for (int Col = 0; Col < Columns; ++Col) Writer.AddColumn(64 + Col);
    for (int Row = 0; Row < Rows; ++Row) {
      Writer.BeginRow();
      for (int Col = 0; Col < Columns; ++Col) {
        const TCellInput& C = Cells[Row * Columns + Col];
        Writer.AddCell(Styles[C.Style], String(), C.Type, C.Value);
      }
      Writer.EndRow();
    }
    TMemoryStream Out;
    Writer.ExportToStream(&Out);
    Bytes = Out.Size();
  }
  State.SetBytesProcessed(State.iterations() * Bytes);
}

void BM_PlainLoopYardstick(benchmark::State& State) {
  const auto& Cells = cells();
  Int64 Bytes = 0;
  for (auto _ : State) {
    String Text;
    for (int Col = 0; Col < Columns; ++Col)
      Text += QStringLiteral("    <Column ss:Width=\"%1\" ss:AutoFitWidth=\"0\"/>\r\n").arg((64 + Col) * 0.75);
    for (int Row = 0; Row < Rows; ++Row) {
      Text += QLatin1String("    <Row>\r\n");
      for (int Col = 0; Col < Columns; ++Col) {
        const TCellInput& C = Cells[Row * Columns + Col];
        Text += QLatin1String("      <Cell ss:StyleID=\"s");
        Text += QString::number(65 + C.Style);
        Text += QLatin1String("\"><Data ss:Type=\"");
        Text += C.Type;
        Text += QLatin1String("\">");
        Text += C.Value;
        Text += QLatin1String("</Data></Cell>\r\n");
      }
      Text += QLatin1String("    </Row>\r\n");
    }
    const QByteArray Utf8 = Text.toUtf8();
    Bytes = Utf8.size();
    benchmark::DoNotOptimize(Utf8.constData());
  }
  State.SetBytesProcessed(State.iterations() * Bytes);
}

// Cells cycling through Count distinct styles, all stored before the timing.
void styleLookup(benchmark::State& State, int Count) {
  const std::vector<TSpShStyleEh> Styles = styles(Count);
  const String Value = QStringLiteral("v");
  const String Type = QStringLiteral("String");
  TXMLSpreadsheetExportEh Writer;
  Writer.BeginRow();
  for (const TSpShStyleEh& S : Styles) Writer.AddCell(S, String(), Type, Value);
  std::size_t I = 0;
  for (auto _ : State) {
    Writer.AddCell(Styles[I], String(), Type, Value);
    if (++I == Styles.size()) I = 0;
  }
  Writer.EndRow();
}

void BM_AddCellWith1000Styles(benchmark::State& State) { styleLookup(State, 1000); }
void BM_AddCellWith1StyleYardstick(benchmark::State& State) { styleLookup(State, 1); }

}  // namespace

BENCHMARK(BM_Writer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainLoopYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_AddCellWith1000Styles)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_AddCellWith1StyleYardstick)->Unit(benchmark::kNanosecond);
