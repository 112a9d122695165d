// Costs of the base routines a grid page and its searches are built from:
// cell text on the one-line path and through the formatter, variant
// comparison as sorting and lookups call it, all hits of a search text, and
// the wrapped lines of a paragraph.  Goals: 1.5 us a one-line cell, 50 ns a
// comparison, 5 us for the hits in 1,000 characters, 50 us for a 2,000-
// character paragraph.  Beside each, in the same run, the plain Qt work it
// stands for: a QPainter kept open on an image of the same size filling the
// cell and drawing its text (clipped, or centred and wrapped), QVariant's
// own comparison of the same values, QString::indexOf collecting the same
// hits, and QTextLayout breaking the same paragraph into lines of the same
// width.  At the yardsticks' times when these ratios were fixed, the goals
// above become: the one-line cell at most 0.5 times the plain painter's; a comparison at
// most 2 times QVariant's for texts and 3.5 times for numbers; the hits at
// most 8 times indexOf's; the paragraph at most 0.75 times QTextLayout's.
// The formatter has no goal of its own; its ratio is shown beside it.
#include "bench/support/guibench.h"
#include "bench/support/plainclassic.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/valuetext.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/metrics.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QVariant>

namespace {

// A bitmap with the default grid font (Tahoma, 8 points) and a solid cell
// brush.
struct TCellCanvas {
  TCellCanvas() {
    Bitmap.SetSize(400, 100);
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->Font()->SetColor(clWindowText);
  }
  TCanvas* Canvas() { return Bitmap.Canvas(); }
  TBitmap Bitmap;
};

void BM_DrawTextOneLine(benchmark::State& State) {
  TCellCanvas Cell;
  const String Text = QStringLiteral("Petrov A, Sidorov B.");  // 20 characters
  for (auto _ : State)
    DrawTextInRectEh(Cell.Canvas(), Rect(0, 0, 80, 20), true, 2, 2, Text, taLeftJustify, tlTop, false, false, 0, 0,
                     false, true);
}
BENCHMARK(BM_DrawTextOneLine);

// The platform's own TextRect, which the one-line path ends in: the rest of
// BM_DrawTextOneLine is the routine's own cost.
void BM_CanvasTextRect(benchmark::State& State) {
  TCellCanvas Cell;
  const String Text = QStringLiteral("Petrov A, Sidorov B.");
  for (auto _ : State) Cell.Canvas()->TextRect(Rect(0, 0, 80, 20), 2, 4, Text);
}
BENCHMARK(BM_CanvasTextRect);

void BM_DrawTextFormatter(benchmark::State& State) {
  TCellCanvas Cell;
  const String Text = QStringLiteral("Randomised trial of early mobilisation after hip fracture.");  // 60
  for (auto _ : State)
    DrawTextInRectEh(Cell.Canvas(), Rect(0, 0, 160, 60), true, 2, 2, Text, taCenter, tlCenter, true, false, 0, 0,
                     false, false);
}
BENCHMARK(BM_DrawTextFormatter);

void compareBench(benchmark::State& State, const Variant& A, const Variant& B) {
  for (auto _ : State) {
    benchmark::DoNotOptimize(CompareVariantsEh(A, B));
    benchmark::DoNotOptimize(VariantsEqualEh(A, B));
  }
}
BENCHMARK_CAPTURE(compareBench, Integers, Variant(1998), Variant(2004));
BENCHMARK_CAPTURE(compareBench, Doubles, Variant(12.5), Variant(12.75));
BENCHMARK_CAPTURE(compareBench, Strings, Variant(QStringLiteral("N Engl J Med 1998;3")),
                  Variant(QStringLiteral("N Engl J Med 1998;4")));

// 1,000 characters with 10 hits of "cohort".
String searchedText() {
  String Text;
  for (int I = 0; I < 10; ++I) Text += QStringLiteral("cohort") + String(94, u'x');
  return Text;
}

// A paragraph of 2,000 characters.
String paragraph() {
  String Text;
  while (Text.size() < 2000) Text += QStringLiteral("abstract words of a reference ");
  Text.truncate(2000);
  return Text;
}

void BM_FindAllMatches(benchmark::State& State) {
  const String Text = searchedText();
  std::vector<Integer> Positions;
  for (auto _ : State) benchmark::DoNotOptimize(FindAllMatchesEh(Text, QStringLiteral("cohort"), Positions, false,
                                                                 false, false));
  State.counters["hits"] = double(Positions.size());
}
BENCHMARK(BM_FindAllMatches);

void BM_WrappedLines(benchmark::State& State) {
  TCellCanvas Cell;
  const String Text = paragraph();
  TSize Size;
  size_t Lines = 0;
  for (auto _ : State) Lines = GetWrappedLinesInfoEh(Cell.Canvas(), 300, Text, true, Size).size();
  State.counters["lines"] = double(Lines);
}
BENCHMARK(BM_WrappedLines);

// ---------------------------------------------------------------------------
// the yardsticks: the same work on Qt alone

// An image of the cell bitmap's size with a painter open on it in the
// canvas's font, as a page's painting keeps one.
struct TPlainCell {
  TPlainCell() : Image(400, 100, QImage::Format_RGB32), Font(plainclassic::defaultFont()), Metrics(Font) {
    Image.fill(Qt::white);
    Painter.begin(&Image);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
  }
  QImage Image;
  QFont Font;
  QFontMetrics Metrics;
  QPainter Painter;
};

void BM_PlainPainterOneLine(benchmark::State& State) {
  TPlainCell Cell;
  const QString Text = QStringLiteral("Petrov A, Sidorov B.");
  const QRect R(0, 0, 80, 20);
  for (auto _ : State) {
    Cell.Painter.fillRect(R, Qt::white);
    Cell.Painter.setClipRect(R);
    Cell.Painter.drawText(R.left() + 2, R.top() + 2 + Cell.Metrics.ascent(), Text);
    Cell.Painter.setClipping(false);
  }
}
BENCHMARK(BM_PlainPainterOneLine);

void BM_PlainPainterWrappedCentred(benchmark::State& State) {
  TPlainCell Cell;
  const QString Text = QStringLiteral("Randomised trial of early mobilisation after hip fracture.");
  const QRect R(0, 0, 160, 60);
  for (auto _ : State) {
    Cell.Painter.fillRect(R, Qt::white);
    Cell.Painter.drawText(R.adjusted(2, 2, 0, 0), Qt::AlignCenter | Qt::TextWordWrap, Text);
  }
}
BENCHMARK(BM_PlainPainterWrappedCentred);

void qvariantCompareBench(benchmark::State& State, const QVariant& A, const QVariant& B) {
  for (auto _ : State) {
    benchmark::DoNotOptimize(QVariant::compare(A, B));
    benchmark::DoNotOptimize(A == B);
  }
}
BENCHMARK_CAPTURE(qvariantCompareBench, Integers, QVariant(1998), QVariant(2004));
BENCHMARK_CAPTURE(qvariantCompareBench, Doubles, QVariant(12.5), QVariant(12.75));
BENCHMARK_CAPTURE(qvariantCompareBench, Strings, QVariant(QStringLiteral("N Engl J Med 1998;3")),
                  QVariant(QStringLiteral("N Engl J Med 1998;4")));

void BM_PlainIndexOfAllMatches(benchmark::State& State) {
  const QString Text = searchedText();
  const QString Sought = QStringLiteral("cohort");
  std::vector<Integer> Positions;
  for (auto _ : State) {
    Positions.clear();
    for (qsizetype At = Text.indexOf(Sought); At >= 0; At = Text.indexOf(Sought, At + Sought.size()))
      Positions.push_back(Integer(At));
    benchmark::DoNotOptimize(Positions.data());
  }
  State.counters["hits"] = double(Positions.size());
}
BENCHMARK(BM_PlainIndexOfAllMatches);

void BM_PlainTextLayoutLines(benchmark::State& State) {
  const QString Text = paragraph();
  const QFont Font = plainclassic::defaultFont();
  int Lines = 0;
  for (auto _ : State) {
    QTextLayout Layout(Text, Font);
    Layout.beginLayout();
    qreal Width = 0;
    for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
      Line.setLineWidth(300);
      Width = std::max(Width, Line.naturalTextWidth());
    }
    Layout.endLayout();
    Lines = Layout.lineCount();
    benchmark::DoNotOptimize(Width);
  }
  State.counters["lines"] = double(Lines);
}
BENCHMARK(BM_PlainTextLayoutLines);

}  // namespace

// The shared text bitmap that the library's start-up acquires.
constexpr TUnit SharedTextBitmap{"sharedtextbitmap", &AcquireSharedTextBitmapEh, &ReleaseSharedTextBitmapEh};

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit, SharedTextBitmap}); }
