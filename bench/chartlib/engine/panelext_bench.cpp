// The extended panel's background, export, printing, rubber band and framed
// shapes, each beside its yardstick in the same run: a plain QPainter fill
// (solid or linear gradient) of the same 1000 x 600 area; a new image of the
// bitmap's size filled with the gradient; the same print job with nothing
// printed and the page's gradient; two plain XOR rectangles; 500 plain
// framed rectangles with offset shadows.
//
// Goals: the background, solid with a border, GDI 0.2 ms; with the
// histogram's gradient, GDI 0.4 ms and GDI+ 0.6 ms, each at most 1.5 times
// the QPainter gradient; the bitmap 3 ms; the print 100 ms; a band move
// 0.2 ms; the framed shapes with a hard shadow, GDI 5 ms and GDI+ 10 ms.  At
// the yardsticks' CPU times when these ratios were fixed, the time goals
// become: the solid background at most 6 times BM_QPainterFillYardstick/0,
// the bitmap 85 times BM_NewImageFillYardstick, a band move 0.5 times
// BM_XorRectanglesYardstick, the hard-shadowed shapes 6.5 times (GDI) and
// 13 times (GDI+) BM_QPainterShapesYardstick.  The empty print job alone
// takes longer than 100 ms (190-263 ms CPU, the recording printer's page
// images, whose page faults also spread the print's own figure), so the
// print is held to at most 1.3 times the empty job and the page's gradient
// together.  The rounded shapes with callouts and the
// smooth shadows have no goal.
#include "bench/support/guibench.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/teepanelext.h"
#include "chartlib/engine/teeshape.h"
#include "chartlib/engine/teezoom.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/printers.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <memory>

namespace {

constexpr TRect Area{0, 0, 1000, 600};

class TBackgroundPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TBackgroundPanel, TCustomTeePanelExtended)
public:
  using TCustomTeePanelExtended::TCustomTeePanelExtended;
  void InternalDraw(const TRect& Rect) override {
    TRect R = Rect;
    DrawPanelBackground(R);
  }
};

// Arg 0: GDI, 1: GDI+.  Arg 1: 0 a solid white panel with a border, 1 the
// histogram's gradient without one.
std::unique_ptr<TBackgroundPanel> benchPanel(int64_t Canvas, int64_t Gradient) {
  auto P = std::make_unique<TBackgroundPanel>(nullptr);
  P->SetBounds(0, 0, Area.Width(), Area.Height());
  P->SetBevelOuter(bvNone);
  P->SetColor(clWhite);
  if (Canvas == 0)
    P->SetInternalCanvas(new TTeeCanvas3D());
  else
    P->SetInternalCanvas(new TGDIPlusCanvas());
  if (Gradient) {
    P->Gradient()->SetStartColor(TColor(15395562));
    P->Gradient()->SetMidColor(TColor(15395562));
    P->Gradient()->SetEndColor(clWhite);
    P->Gradient()->SetVisible(true);
  } else {
    P->Border()->SetVisible(true);
  }
  return P;
}

// DrawPanelBackground into the canvas's buffer (InitWindow once).
void BM_PanelBackground(benchmark::State& State) {
  auto P = benchPanel(State.range(0), State.range(1));
  TBitmap Target;
  Target.SetSize(Area.Width(), Area.Height());
  P->Canvas()->InitWindow(Target.Canvas(), nullptr, clWhite, false, Area);
  for (auto _ : State) {
    TRect R = Area;
    P->DrawPanelBackground(R);
  }
}
BENCHMARK(BM_PanelBackground)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The histogram's gradient over the panel as a plain QPainter gradient.
QLinearGradient panelGradient() {
  QLinearGradient Gradient(0, 0, 0, Area.Height());
  Gradient.setColorAt(0, Qt::white);
  Gradient.setColorAt(0.5, QColor(0xEA, 0xEA, 0xEA));
  Gradient.setColorAt(1, QColor(0xEA, 0xEA, 0xEA));
  return Gradient;
}

// Yardstick: QPainter filling the same image, solid (Arg 0) or with a
// three-stop linear gradient (Arg 1).
void BM_QPainterFillYardstick(benchmark::State& State) {
  QImage Image(Area.Width(), Area.Height(), QImage::Format_RGB32);
  const QLinearGradient Gradient = panelGradient();
  for (auto _ : State) {
    QPainter Painter(&Image);
    if (State.range(0))
      Painter.fillRect(Image.rect(), Gradient);
    else
      Painter.fillRect(Image.rect(), Qt::white);
  }
}
BENCHMARK(BM_QPainterFillYardstick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole panel as a bitmap, through GDI.
void BM_TeeCreateBitmap(benchmark::State& State) {
  auto P = benchPanel(0, 1);
  for (auto _ : State) std::unique_ptr<TBitmap>(P->TeeCreateBitmap(clWhite, Area, pfDevice, 0));
}
BENCHMARK(BM_TeeCreateBitmap)->Unit(benchmark::kMicrosecond);

// Yardstick: a new image of the bitmap's size and format, the panel's
// gradient filled into it with QPainter, and the image freed.
void BM_NewImageFillYardstick(benchmark::State& State) {
  const QLinearGradient Gradient = panelGradient();
  for (auto _ : State) {
    QImage Image(Area.Width(), Area.Height(), QImage::Format_RGB32);
    QPainter(&Image).fillRect(Image.rect(), Gradient);
    benchmark::DoNotOptimize(Image.constBits());
  }
}
BENCHMARK(BM_NewImageFillYardstick)->Unit(benchmark::kMicrosecond);

// The panel into a 300-dpi A4 landscape page of the recording printer, the
// job begun and ended around each print.
void BM_PrintPartial(benchmark::State& State) {
  auto P = benchPanel(0, 1);
  auto Old = Printer()->SetBackend(std::make_unique<TRecordingPrinterBackend>(2480, 3508, 300));
  Printer()->SetOrientation(poLandscape);
  for (auto _ : State) {
    Printer()->BeginDoc();
    P->PrintPartial(TRect{10, 10, Printer()->PageWidth() - 10, Printer()->PageHeight() - 10});
    Printer()->EndDoc();
  }
  Printer()->SetOrientation(poPortrait);
  Printer()->SetBackend(std::move(Old));
}
BENCHMARK(BM_PrintPartial)->Unit(benchmark::kMillisecond);

// Yardstick: the same job with nothing printed, and a QPainter gradient fill
// of the page's printed area.
void BM_EmptyJobYardstick(benchmark::State& State) {
  auto Old = Printer()->SetBackend(std::make_unique<TRecordingPrinterBackend>(2480, 3508, 300));
  Printer()->SetOrientation(poLandscape);
  for (auto _ : State) {
    Printer()->BeginDoc();
    Printer()->EndDoc();
  }
  Printer()->SetOrientation(poPortrait);
  Printer()->SetBackend(std::move(Old));
}
BENCHMARK(BM_EmptyJobYardstick)->Unit(benchmark::kMillisecond);

void BM_PageGradientYardstick(benchmark::State& State) {
  QImage Page(3508, 2480, QImage::Format_RGB32);
  QLinearGradient Gradient(0, 0, 0, Page.height());
  Gradient.setColorAt(0, Qt::white);
  Gradient.setColorAt(1, QColor(0xEA, 0xEA, 0xEA));
  for (auto _ : State) {
    QPainter Painter(&Page);
    Painter.fillRect(Page.rect().adjusted(10, 10, -10, -10), Gradient);
  }
}
BENCHMARK(BM_PageGradientYardstick)->Unit(benchmark::kMillisecond);

// One rubber-band move on a 1000 x 600 buffer: the old band erased, the new
// one drawn.
void BM_ZoomBandMove(benchmark::State& State) {
  auto P = benchPanel(0, 0);
  TBitmap Target;
  Target.SetSize(Area.Width(), Area.Height());
  P->Canvas()->InitWindow(Target.Canvas(), nullptr, clWhite, false, Area);
  P->Zoom()->Activate(100, 100);
  int Step = 0;
  for (auto _ : State) {
    P->RedrawZoomRectangle();
    P->Zoom()->X1 = 600 + (Step & 63);
    P->Zoom()->Y1 = 400 + (Step & 31);
    ++Step;
    P->DrawZoomRectangle();
  }
}
BENCHMARK(BM_ZoomBandMove)->Unit(benchmark::kMicrosecond);

// Yardstick: two XOR rectangle outlines of a 3-pixel pen with QPainter.
void BM_XorRectanglesYardstick(benchmark::State& State) {
  QImage Image(Area.Width(), Area.Height(), QImage::Format_RGB32);
  Image.fill(Qt::white);
  for (auto _ : State) {
    QPainter Painter(&Image);
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Painter.setPen(QPen(Qt::gray, 3));
    Painter.drawRect(100, 100, 500, 300);
    Painter.drawRect(100, 100, 510, 310);
  }
}
BENCHMARK(BM_XorRectanglesYardstick)->Unit(benchmark::kMicrosecond);

// 500 framed 60 x 20 shapes (1-pixel frame, shadow 3) through the canvas of
// Arg 0 (0 GDI, 1 GDI+); Arg 1: 1 rounded with a callout below; Arg 2: 1 the
// default smooth (blurred) shadow, 0 a hard one.
void BM_FramedShapes(benchmark::State& State) {
  auto P = benchPanel(State.range(0), 0);
  TBitmap Target;
  Target.SetSize(Area.Width(), Area.Height());
  P->Canvas()->InitWindow(Target.Canvas(), nullptr, clWhite, false, Area);
  std::vector<std::unique_ptr<TTeeShape>> Shapes;
  for (int I = 0; I < 500; ++I) {
    Shapes.push_back(std::make_unique<TTeeShape>(P.get()));
    TTeeShape* S = Shapes.back().get();
    S->ShapeBounds = Bounds(10 + (I % 12) * 80, 10 + (I / 12) * 14, 60, 20);
    S->SetColor(TColor(0xF0D0A0));
    S->Shadow()->SetSmooth(State.range(2) != 0);
    if (State.range(1)) {
      S->SetRoundSize(6);
      S->ShapeCallout()->SetSide(csBottom);
    }
  }
  for (auto _ : State)
    for (auto& S : Shapes) S->Draw(P.get(), S->ShapeBounds, 0, 0);
}
BENCHMARK(BM_FramedShapes)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Yardstick: 500 QPainter rectangles with a framed fill and an offset shadow.
void BM_QPainterShapesYardstick(benchmark::State& State) {
  QImage Image(Area.Width(), Area.Height(), QImage::Format_RGB32);
  Image.fill(Qt::white);
  for (auto _ : State) {
    QPainter Painter(&Image);
    for (int I = 0; I < 500; ++I) {
      const QRect R(10 + (I % 12) * 80, 10 + (I / 12) * 14, 60, 20);
      Painter.fillRect(R.translated(3, 3), Qt::black);
      Painter.setPen(Qt::black);
      Painter.setBrush(QColor(0xA0, 0xD0, 0xF0));
      Painter.drawRect(R);
    }
  }
}
BENCHMARK(BM_QPainterShapesYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit,
                           GDIPlusCanvasUnit, PanelUnit});
}
