// A text's width as the GDI-style canvases measure it: the sum of each
// UTF-16 unit's whole-pixel advance, with no shaping or kerning.  The
// yardsticks of the chart benches measure labels this way with Qt's own
// metrics, so both sides do the same additive work (a whole-string
// QFontMetrics::horizontalAdvance shapes the text and costs several times
// more).
#pragma once

#include <QFontMetrics>
#include <QStringView>

inline int PlainTextWidth(const QFontMetrics& Metrics, QStringView Text) {
  int Width = 0;
  for (QChar C : Text) Width += Metrics.horizontalAdvance(C);
  return Width;
}
