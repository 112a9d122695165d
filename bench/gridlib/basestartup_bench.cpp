// The start-up of the grid library's base (the routines' unit, the
// library-wide objects, the text table read from its stored form and the
// twenty image items cut from their six strips), the first step of the
// catalog's way to its first painted grid (0.3 s in all).  Goal: 10 ms.
// Beside it, in the same run, the plain Qt work it stands for: the same six
// PNG strips read from the compiled-in resources and decoded, the same 120
// pictures cut from them, and the stored text table's lines split into a
// hash of names and unquoted texts.  The yardstick took 0.42 ms when this
// ratio was fixed, so the goal becomes: BM_BaseStartUp at most 24 times
// BM_PlainQtStartUp.
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "platform/ui/windowing/application.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Start-up timed alone: the shutdown of each round runs off the clock.
void BM_BaseStartUp(benchmark::State& State) {
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    InitializeGridLibBaseEh();
    const auto End = std::chrono::steady_clock::now();
    State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
    FinalizeGridLibBaseEh();
  }
}
BENCHMARK(BM_BaseStartUp)->UseManualTime();

void BM_BaseStartUpAndShutdown(benchmark::State& State) {
  for (auto _ : State) {
    InitializeGridLibBaseEh();
    FinalizeGridLibBaseEh();
  }
}
BENCHMARK(BM_BaseStartUpAndShutdown);

// The yardstick: the strips and the text table done with Qt alone, timed
// like the start-up (what it made is freed off the clock).  Each of
// the 15 items with three sizes takes a picture of each size from the
// normal and the disabled strips; the last 5 take six from the 16-pixel
// strip.
constexpr int ScaledItems = 15;
constexpr int SixteenOnlyItems = 5;

struct TPlainStrip {
  const char* Resource;
  int Size;
};
constexpr TPlainStrip PlainStrips[] = {{"GRIDLIBIMAGES12", 12}, {"GRIDLIBIMAGES12DIS", 12},
                                       {"GRIDLIBIMAGES16", 16}, {"GRIDLIBIMAGES16DIS", 16},
                                       {"GRIDLIBIMAGES24", 24}, {"GRIDLIBIMAGES24DIS", 24}};
constexpr int Sixteen = 2;  // the index of the 16-pixel strip above

QByteArray resourceBytes(const char* Name) {
  QFile File(QStringLiteral(":/RCDATA/") + QLatin1String(Name));
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QImage cut(const QImage& Strip, int Size, int Index) {
  const int PerRow = Strip.width() / Size;
  return Strip.copy(Index % PerRow * Size, Index / PerRow * Size, Size, Size);
}

// "  Name = 'text'" lines, '' standing for a quote.
QHash<QString, QString> textTable(const QByteArray& Stored) {
  QHash<QString, QString> Table;
  const QString Text = QString::fromUtf8(Stored);
  for (QStringView Line : QStringView(Text).split(u'\n')) {
    Line = Line.trimmed();
    const qsizetype Equals = Line.indexOf(QLatin1String(" = '"));
    if (Equals < 0 || !Line.endsWith(u'\'')) continue;
    QString Value = Line.mid(Equals + 4, Line.size() - Equals - 5).toString();
    Value.replace(QLatin1String("''"), QLatin1String("'"));
    Table.insert(Line.left(Equals).toString(), Value);
  }
  return Table;
}

struct TPlainStartUp {
  std::vector<QImage> Strips;
  std::vector<QImage> Pictures;
  QHash<QString, QString> Texts;
};

void BM_PlainQtStartUp(benchmark::State& State) {
  std::size_t Pictures = 0, Texts = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    auto Made = std::make_unique<TPlainStartUp>();
    for (const TPlainStrip& Strip : PlainStrips)
      Made->Strips.push_back(QImage::fromData(resourceBytes(Strip.Resource), "PNG")
                                 .convertToFormat(QImage::Format_ARGB32));
    for (int Item = 0; Item < ScaledItems; ++Item)
      for (std::size_t S = 0; S < std::size(PlainStrips); ++S)
        Made->Pictures.push_back(cut(Made->Strips[S], PlainStrips[S].Size, Item));
    for (int Item = 0; Item < SixteenOnlyItems; ++Item)
      for (int Copy = 0; Copy < 6; ++Copy) Made->Pictures.push_back(cut(Made->Strips[Sixteen], 16, 16 + Item));
    Made->Texts = textTable(resourceBytes("TGRIDLIBLANGUAGECONSTS"));
    const auto End = std::chrono::steady_clock::now();
    State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
    Pictures = Made->Pictures.size();
    Texts = Made->Texts.size();
  }
  State.counters["pictures"] = double(Pictures);
  State.counters["texts"] = double(Texts);
}
BENCHMARK(BM_PlainQtStartUp)->UseManualTime();

// The application's windowing layer the start-up stands on.
constexpr TUnit Forms{"forms", &InitializeForms, &FinalizeForms};

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit, Forms}); }
