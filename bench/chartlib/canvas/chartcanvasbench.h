// What the chart canvas benchmarks share: the two canvas kinds side by side,
// the units a benchmark program of either starts, and the plain QPainter
// labels their text cases stand beside.
#pragma once

#include "bench/support/guibench.h"
#include "bench/support/plainsurface.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/graphicsunit.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QPainter>
#include <QString>

// A benchmark's argument naming the canvas it draws through.
enum TCanvasKind { ckGDI, ckGDIPlus };

// A new canvas of Kind; the caller frees it with Free().
inline TTeeCanvas3D* NewChartCanvas(TCanvasKind Kind) {
  if (Kind == ckGDIPlus) return new TGDIPlusCanvas;
  return new TTeeCanvas3D;
}

inline int RunChartCanvasBenchmarks(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GraphicsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit});
}

// The Qt font of the benchmarks' labels: Verdana of 12 points at 96 pixels
// per inch, antialiased as both canvases draw it by default.
inline QFont PlainLabelFont() { return MakeQtFont({QStringLiteral("Verdana"), 16}); }

// Labels drawn plainly in Font, each anchored at its top left corner as the
// canvases anchor text.
class TPlainLabels {
public:
  TPlainLabels(QPainter& Painter, const QFont& Font) : FPainter(Painter) {
    Painter.setFont(Font);
    FAscent = Painter.fontMetrics().ascent();
  }

  void Draw(int X, int Y, const QString& Text) { FPainter.drawText(X, Y + FAscent, Text); }

  // Turned Degrees counter-clockwise about its anchor.
  void DrawTurned(int X, int Y, const QString& Text, int Degrees) {
    FPainter.save();
    FPainter.translate(X, Y);
    FPainter.rotate(-Degrees);
    FPainter.drawText(0, FAscent, Text);
    FPainter.restore();
  }

private:
  QPainter& FPainter;
  int FAscent;
};

// The turned-label cases' yardstick: the same 200 texts turned by 90 degrees
// along a line of a 1000 x 600 buffer, 5 pixels apart.
inline void PlainRotatedLabels(benchmark::State& State) {
  TPlainSurface B(1000, 600);
  TPlainLabels Labels(B.Painter, PlainLabelFont());
  const QString Text = QStringLiteral("Label 1234");
  for (auto _ : State)
    for (int I = 0; I < 200; ++I) Labels.DrawTurned(5 * I, 500, Text, 90);
}
