// A bound rich edit following Next through 100 records of 20 KB RTF (each
// figure is for all 100).  Beside it, reading the same RTF alone, the floor
// any load of those records stands on; and the plain work in Qt: each
// record's same paragraphs and runs read from HTML into a QTextDocument,
// laid out at the edit's width and drawn into an image of the edit's size.
// Goal: at most 7x the plain Qt documents (was: 10 ms per record).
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

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100;
constexpr int RecordBytes = 20 * 1024;

constexpr int EditWidth = 300;
constexpr int EditHeight = 200;

// About 20 KB of RTF: paragraphs of a bold, an italic and a plain run.
TRichDocument recordDocument(int Record) {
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
  return Doc;
}

String recordRtf(int Record) { return String::fromLatin1(WriteRtf(recordDocument(Record))); }

// The record's paragraphs and runs as HTML.
QString recordHtml(int Record) {
  QString Html;
  for (const TRichParagraph& P : recordDocument(Record).Paragraphs) {
    Html += QLatin1String("<p>");
    for (const TRichRun& Run : P.Runs) {
      const char* Tag = Run.Format.Bold ? "b" : Run.Format.Italic ? "i" : "span";
      Html += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(Tag), Run.Text.toHtmlEscaped());
    }
    Html += QLatin1String("</p>");
  }
  return Html;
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

void BM_PlainQtDocumentsOfTheRecords(benchmark::State& State) {
  std::vector<QString> Bodies;
  for (int I = 0; I < Records; ++I) Bodies.push_back(recordHtml(I));
  QImage Target(EditWidth, EditHeight, QImage::Format_RGB32);
  for (auto _ : State)
    for (const QString& Body : Bodies) {
      QTextDocument Document;
      Document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 12));
      Document.setHtml(Body);
      Document.setTextWidth(EditWidth);
      Target.fill(Qt::white);
      QPainter Painter(&Target);
      Document.drawContents(&Painter, QRectF(0, 0, EditWidth, EditHeight));
    }
}
BENCHMARK(BM_PlainQtDocumentsOfTheRecords)->Unit(benchmark::kMillisecond);

void BM_BoundRichEditFollowsNext(benchmark::State& State) {
  TRecords Data;
  TShownForm Shown;
  auto* Edit = new TBenchRichEditEh(Shown.Form);
  Edit->SetParent(Shown.Form);
  Edit->SetBounds(10, 10, EditWidth, EditHeight);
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
