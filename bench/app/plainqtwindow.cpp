// The yardstick of the program's start: a plain Qt window of the main
// window's size that paints rows of text in a table, as a list of references
// does, and runs until it is killed.  It links Qt alone.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int MainWindowWidth = 1021;
constexpr int MainWindowHeight = 786;
constexpr int RowHeight = 18;
constexpr int ColumnWidth = 200;

class TPlainWindow : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    Painter.fillRect(rect(), Qt::white);
    Painter.fillRect(0, 0, width(), RowHeight, Qt::darkBlue);
    for (int Y = RowHeight, Row = 1; Y < height(); Y += RowHeight, ++Row) {
      if (Row % 2 == 0) Painter.fillRect(0, Y, width(), RowHeight, QColor(0xEE, 0xEE, 0xF8));
      Painter.setPen(Qt::lightGray);
      Painter.drawLine(0, Y + RowHeight - 1, width(), Y + RowHeight - 1);
      Painter.setPen(Qt::black);
      for (int X = 0; X < width(); X += ColumnWidth)
        Painter.drawText(X + 4, Y + RowHeight - 5,
                         QStringLiteral("Reference %1, column %2").arg(QString::number(Row), QString::number(X / ColumnWidth)));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  TPlainWindow Window;
  Window.resize(MainWindowWidth, MainWindowHeight);
  Window.show();
  return App.exec();
}
