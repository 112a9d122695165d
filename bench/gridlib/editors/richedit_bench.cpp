// A bound rich edit following Next through 100 records of 20 KB RTF: at most
// 10 ms per record (each figure is for all 100).  Beside it, reading the same
// RTF alone, the floor any load of those records stands on.
#include "bench/gridlib/editors/shownform.h"
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/editors/dbrichedit.h"
#include "gridlib/editors/editorsunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100;
constexpr int RecordBytes = 20 * 1024;

// About 20 KB of RTF: paragraphs of a bold, an italic and a plain run.
String recordRtf(int Record) {
  TRichDocument Doc;
  while (WriteRtf(Doc).size() < RecordBytes) {
    TRichParagraph P;
    TRichCharFormat Bold, Italic;
    Bold.Bold = true;
    Italic.Italic = true;
    P.Runs = {{Bold, QStringLiteral("Record %1").arg(Record)},
              {Italic, QStringLiteral(" cites a trial of ")},
              {TRichCharFormat(), QStringLiteral("treatment in %1 patients, followed for two years.").arg(Record * 7)}};
    Doc.Paragraphs.push_back(P);
  }
  return String::fromLatin1(WriteRtf(Doc));
}

struct TRecords {
  TRecords() {
    DataSet.FieldDefs()->Add(QStringLiteral("Body"), ftMemo);
    for (int I = 0; I < Records; ++I) DataSet.AppendRow({recordRtf(I)});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
  }
  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
};

class TBenchRichEditEh : public TCustomDBRichEditEh {
public:
  using TCustomDBRichEditEh::TCustomDBRichEditEh;
};

void BM_ReadRecordsRtf(benchmark::State& State) {
  TRecords Data;
  std::vector<QByteArray> Bodies;
  for (Data.DataSet.First(); !Data.DataSet.Eof(); Data.DataSet.Next())
    Bodies.push_back(Data.DataSet.FieldByName(QStringLiteral("Body"))->AsString().toLatin1());
  for (auto _ : State)
    for (const QByteArray& Body : Bodies) benchmark::DoNotOptimize(ReadRtf(Body));
}
BENCHMARK(BM_ReadRecordsRtf)->Unit(benchmark::kMillisecond);

void BM_BoundRichEditFollowsNext(benchmark::State& State) {
  TRecords Data;
  TShownForm Shown;
  auto* Edit = new TBenchRichEditEh(Shown.Form);
  Edit->SetParent(Shown.Form);
  Edit->SetBounds(10, 10, 300, 200);
  Edit->SetDataSource(&Data.Source);
  Edit->SetDataField(QStringLiteral("Body"));
  for (auto _ : State) {
    Data.DataSet.First();
    for (int I = 1; I < Records; ++I) {
      Data.DataSet.Next();
      Edit->Repaint();
    }
  }
}
BENCHMARK(BM_BoundRichEditFollowsNext)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, WindowingUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
}
