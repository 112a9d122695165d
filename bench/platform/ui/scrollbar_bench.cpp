// Scroll-bar repaint costs: both bars of a 1000 x 700 window painted again
// as a scroll moves them (SetScrollPos with redraw on each bar), and the
// painter alone on a bitmap surface.  The goal: both bars well under a
// frame, 0.2 ms.  Beside them, in the same run, the plain QPainter drawing
// of the same two bars into an image of the window's size (bevelled arrow
// buttons with their triangles, the checkered track, the bevelled thumb).
// The yardstick drew both bars in 10.5 us when this ratio was fixed, so
// the goal becomes: each bench at most 19 times BM_PlainPainterBothBars.
#include "bench/support/guibench.h"
#include "bench/support/plainclassic.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/scrollpaint.h"
#include "platform/ui/graphics/surface.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/scrollinfo.h"
#include "platform/ui/windowing/window.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

using namespace gdi;

namespace {

constexpr int Width = 1000;
constexpr int Height = 700;
constexpr int Rows = 100000;  // a long table's rows on the vertical bar
constexpr int Pixels = 5000;  // a wide table's pixels on the horizontal bar

class TScrolledWindow : public TCustomControl {
  RTL_CLASS(TScrolledWindow, TCustomControl)
public:
  using TCustomControl::TCustomControl;

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_HSCROLL | WS_VSCROLL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
};

void setBar(HWND Window, int Bar, int Max, UINT Page) {
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  Info.nMax = Max;
  Info.nPage = Page;
  SetScrollInfo(Window, Bar, &Info, true);
}

// Both window bars, each painted on the window when its position moves.
void BM_WindowBarsRepaint(benchmark::State& State) {
  auto* Window = new TScrolledWindow(nullptr);
  Window->SetBounds(0, 0, Width, Height);
  Window->SetParentWindow(GetDesktopWindow());
  const HWND H = Window->Handle();
  Window->Update();
  setBar(H, SB_VERT, Rows - 1, 40);
  setBar(H, SB_HORZ, Pixels - 1, Width);
  int Step = 0;
  for (auto _ : State) {
    ++Step;
    SetScrollPos(H, SB_VERT, (Step * 37) % Rows, true);
    SetScrollPos(H, SB_HORZ, (Step * 13) % Pixels, true);
  }
  Window->Free();
}
BENCHMARK(BM_WindowBarsRepaint)->Unit(benchmark::kMicrosecond);

// The painter alone: the same two bars on a bitmap surface.
void BM_PaintBothBars(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  auto Surface = std::make_shared<TSurface>(Image);
  const HDC DC = CreateSurfaceDC(Surface);
  const int Bar = 17;
  TScrollBarLook Vertical;
  Vertical.Vertical = true;
  Vertical.Range = TScrollRange::Clamped(0, Rows - 1, 40);
  TScrollBarLook Horizontal;
  Horizontal.Range = TScrollRange::Clamped(0, Pixels - 1, Width);
  int Step = 0;
  for (auto _ : State) {
    ++Step;
    Vertical.Position = Vertical.Range.Clamp((Step * 37) % Rows);
    Horizontal.Position = Horizontal.Range.Clamp((Step * 13) % Pixels);
    PaintScrollBar(DC, Rect(Width - Bar, 0, Width, Height - Bar), Vertical);
    PaintScrollBar(DC, Rect(0, Height - Bar, Width - Bar, Height), Horizontal);
  }
  DeleteDC(DC);
}
BENCHMARK(BM_PaintBothBars)->Unit(benchmark::kMicrosecond);

// The yardstick: the same two bars, laid out the same way, drawn with a
// plain QPainter into an image of the window's size.
struct TPlainBar {
  QRect Bar;
  bool Vertical;
  int Max, Page;

  // The track's checkerboard over the whole bar, made once.
  QImage checker() const {
    QImage Image(Bar.size(), QImage::Format_RGB32);
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        Image.setPixelColor(X, Y, (X + Y) % 2 ? plainclassic::Highlight : plainclassic::Face);
    return Image;
  }

  void paint(QPainter& P, int Position, const QImage& Checker) const {
    using namespace plainclassic;
    constexpr int ArrowLength = 17;
    const int Start = Vertical ? Bar.top() : Bar.left();
    const int Length = Vertical ? Bar.height() : Bar.width();
    const int Track = Length - 2 * ArrowLength;
    const auto span = [&](int From, int Size) {
      return Vertical ? QRect(Bar.left(), From, Bar.width(), Size) : QRect(From, Bar.top(), Size, Bar.height());
    };
    arrowButton(P, span(Start, ArrowLength), Vertical ? TArrow::Up : TArrow::Left);
    arrowButton(P, span(Start + Length - ArrowLength, ArrowLength), Vertical ? TArrow::Down : TArrow::Right);
    const int Thumb = std::max<int>(MinThumbLength, int((qint64(Track) * Page + (Max + 1) / 2) / (Max + 1)));
    const int Highest = Max - Page + 1;
    const int At = Start + ArrowLength + int((qint64(Position) * (Track - Thumb) + Highest / 2) / Highest);
    const QRect Before = span(Start + ArrowLength, At - Start - ArrowLength);
    const QRect After = span(At + Thumb, Start + Length - ArrowLength - At - Thumb);
    P.drawImage(Before, Checker, Before.translated(-Bar.topLeft()));
    P.drawImage(After, Checker, After.translated(-Bar.topLeft()));
    raisedFace(P, span(At, Thumb));
  }
};

void BM_PlainPainterBothBars(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  const int Bar = 17;
  const TPlainBar Vertical{QRect(Width - Bar, 0, Bar, Height - Bar), true, Rows - 1, 40};
  const TPlainBar Horizontal{QRect(0, Height - Bar, Width - Bar, Bar), false, Pixels - 1, Width};
  // Qt's pattern brushes fill through its thread pool, several times slower
  // at this size than copying a checkerboard made in advance.
  const QImage VerticalChecker = Vertical.checker(), HorizontalChecker = Horizontal.checker();
  int Step = 0;
  for (auto _ : State) {
    ++Step;
    QPainter Painter(&Image);
    Vertical.paint(Painter, std::min((Step * 37) % Rows, Rows - 40), VerticalChecker);
    Horizontal.paint(Painter, std::min((Step * 13) % Pixels, Pixels - Width), HorizontalChecker);
  }
}
BENCHMARK(BM_PlainPainterBothBars)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit}); }
