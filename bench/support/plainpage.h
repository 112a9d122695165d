// The plain QPainter loops that grid benchmarks run beside: a page of grid
// cells drawn straight onto an image, and a scroll by one row as a blit of
// the image and the rows it uncovers or changes drawn again.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>

// A page of Cols x Rows cells of CellWidth x CellHeight pixels; Text gives
// the text of a cell (1-based column and row).
struct TPlainPage {
  int Cols, Rows, CellWidth, CellHeight;
  std::function<QString(int Col, int Row)> Text = [](int Col, int Row) {
    return QStringLiteral("%1:%2").arg(Col).arg(Row);
  };

  QImage image() const {
    QImage Image(Cols * CellWidth, Rows * CellHeight, QImage::Format_RGB32);
    Image.fill(Qt::white);
    return Image;
  }

  // One row of cells as a grid draws them: a filled rectangle, the right
  // and bottom lines, and the text clipped to the cell.
  void drawRow(QPainter& Painter, int Y, int Row) const {
    for (int Col = 0; Col < Cols; ++Col) {
      const QRect Cell(Col * CellWidth, Y, CellWidth, CellHeight);
      Painter.setPen(Qt::lightGray);
      Painter.drawLine(Cell.right(), Cell.top(), Cell.right(), Cell.bottom());
      Painter.drawLine(Cell.left(), Cell.bottom(), Cell.right(), Cell.bottom());
      const QRect Inner = Cell.adjusted(0, 0, -1, -1);
      Painter.fillRect(Inner, Qt::white);
      Painter.setPen(Qt::black);
      Painter.setClipRect(Inner);
      Painter.drawText(Inner.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, Text(Col + 1, Row));
      Painter.setClipping(false);
    }
  }
};

// The whole page drawn, an iteration.
inline void PlainPainterPage(benchmark::State& State, const TPlainPage& Page) {
  QImage Image = Page.image();
  int Top = 1;
  for (auto _ : State) {
    QPainter Painter(&Image);
    for (int Row = 0; Row < Page.Rows; ++Row) Page.drawRow(Painter, Row * Page.CellHeight, Top + Row);
    Top = Top % 150 + 1;
  }
  State.counters["cells"] = Page.Cols * Page.Rows;
}

// The page moved up by one row's pixels, then RowsDrawn rows drawn again
// from the bottom up (the uncovered one first), an iteration.
inline void PlainBlitAndRows(benchmark::State& State, const TPlainPage& Page, int RowsDrawn) {
  QImage Image = Page.image();
  int Top = 1;
  for (auto _ : State) {
    const qsizetype Line = Image.bytesPerLine();
    std::memmove(Image.scanLine(0), Image.scanLine(Page.CellHeight),
                 std::size_t(Line) * std::size_t(Image.height() - Page.CellHeight));
    QPainter Painter(&Image);
    for (int K = 1; K <= RowsDrawn; ++K) Page.drawRow(Painter, (Page.Rows - K) * Page.CellHeight, Top + Page.Rows - K);
    Top = Top % 150 + 1;
  }
}
