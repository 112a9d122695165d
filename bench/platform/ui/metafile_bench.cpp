// Metafile costs: recording 1,000 rectangles and 100 texts and saving them as
// EMF beside Qt's own picture recording the same scene and saving it into
// memory (goal: at most 5 x BM_QPictureRecordAndSave; was: 10 ms), and
// playing the recording into a 1000 x 600 bitmap beside drawing the same
// calls directly (goal 2x).  The files' sizes are reported.
#include "bench/support/guibench.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/metafile.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPicture>

#include <benchmark/benchmark.h>

namespace {

constexpr int Width = 1000, Height = 600;

void paintScene(TCanvas* C) {
  C->Font()->SetName(QStringLiteral("Arial"));
  C->Font()->SetHeight(-12);
  for (int I = 0; I < 1000; ++I) {
    const int X = (I * 37) % (Width - 40), Y = (I * 53) % (Height - 20);
    C->Brush()->SetColor(TColor(0x10000 * (I % 200) + 0x100 * (I % 120) + 60));
    C->Rectangle(X, Y, X + 40, Y + 20);
  }
  C->Brush()->SetStyle(bsClear);
  for (int I = 0; I < 100; ++I) C->TextOut((I * 97) % (Width - 80), (I * 61) % (Height - 14), QStringLiteral("Label %1").arg(I));
}

std::unique_ptr<TBitmap> whiteBitmap() {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(Width, Height);
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(TRect(0, 0, Width, Height));
  return B;
}

void BM_RecordAndSaveEmf(benchmark::State& State) {
  Int64 Bytes = 0;
  for (auto _ : State) {
    TMetafile M;
    M.SetSize(Width, Height);
    {
      TMetafileCanvas Canvas(&M, nullptr);
      paintScene(&Canvas);
    }
    TMemoryStream Stream;
    M.SaveToStream(&Stream);
    Bytes = Stream.Size();
  }
  State.counters["file_bytes"] = double(Bytes);
}
BENCHMARK(BM_RecordAndSaveEmf)->Unit(benchmark::kMillisecond);

// The yardstick of the recording: the same scene recorded as a QPicture and
// saved into memory.
void BM_QPictureRecordAndSave(benchmark::State& State) {
  const QFont Font = MakeQtFont({QStringLiteral("Arial"), 12});
  const int Ascent = QFontMetrics(Font).ascent();
  qint64 Bytes = 0;
  for (auto _ : State) {
    QPicture Picture;
    {
      QPainter Painter(&Picture);
      Painter.setFont(Font);
      Painter.setPen(Qt::black);
      for (int I = 0; I < 1000; ++I) {
        Painter.setBrush(QColor(60, I % 120, I % 200));
        Painter.drawRect((I * 37) % (Width - 40), (I * 53) % (Height - 20), 39, 19);
      }
      Painter.setBrush(Qt::NoBrush);
      for (int I = 0; I < 100; ++I)
        Painter.drawText((I * 97) % (Width - 80), (I * 61) % (Height - 14) + Ascent, QStringLiteral("Label %1").arg(I));
    }
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer);
    Bytes = Buffer.size();
  }
  State.counters["file_bytes"] = double(Bytes);
}
BENCHMARK(BM_QPictureRecordAndSave)->Unit(benchmark::kMillisecond);

void BM_PlayIntoBitmap(benchmark::State& State) {
  TMetafile M;
  M.SetSize(Width, Height);
  {
    TMetafileCanvas Canvas(&M, nullptr);
    paintScene(&Canvas);
  }
  const auto Target = whiteBitmap();
  for (auto _ : State) {
    Target->Canvas()->StretchDraw(TRect(0, 0, Width, Height), &M);
    benchmark::DoNotOptimize(Target->Image().constBits());
  }
}
BENCHMARK(BM_PlayIntoBitmap)->Unit(benchmark::kMillisecond);

// The yardstick: the same calls drawn straight into the bitmap.
void BM_DrawDirectly(benchmark::State& State) {
  const auto Target = whiteBitmap();
  for (auto _ : State) {
    paintScene(Target->Canvas());
    benchmark::DoNotOptimize(Target->Image().constBits());
  }
}
BENCHMARK(BM_DrawDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit}); }
