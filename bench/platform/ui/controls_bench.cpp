// A form's worth of standard controls painted again: 40 push buttons, check
// boxes, radio buttons, progress bars and group boxes, each repainting its
// window through the classic painters.  The goal: under 1 ms for all 40.
// For comparison, the same 40 drawn the way they were before the classic
// painters: hidden Qt widgets in the Fusion style rendered into images.
// The yardstick, in the same run: the same 40 drawn with a plain QPainter
// into images of their size (bevels, boxes, circles, blocks, frames and
// captions).  The yardstick drew them in 165 us when this ratio was fixed,
// so the goal becomes: BM_RepaintFortyControls at most 6 times
// BM_PlainPainterFortyControls.
#include "bench/support/guibench.h"
#include "bench/support/plainclassic.h"
#include "platform/rtl/units.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/window.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <memory>
#include <vector>

using namespace gdi;

namespace {

constexpr int Kinds = 5;
constexpr int PerKind = 8;  // 40 controls in all
constexpr int Width = 120;
constexpr int Height = 25;

class THost : public TCustomControl {
  RTL_CLASS(THost, TCustomControl)
public:
  explicit THost(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle.Include(csAcceptsControls); }
};

TWinControl* makeControl(int Kind, int Index, THost* Host) {
  TWinControl* C = nullptr;
  switch (Kind) {
    case 0: {
      auto* B = new TButton(Host);
      B->SetCaption(QStringLiteral("Button %1").arg(Index));
      B->SetDefault(Index == 0);
      C = B;
      break;
    }
    case 1: {
      auto* B = new TCheckBox(Host);
      B->SetCaption(QStringLiteral("Check %1").arg(Index));
      B->SetChecked(Index % 2 == 0);
      C = B;
      break;
    }
    case 2: {
      auto* B = new TRadioButton(Host);
      B->SetCaption(QStringLiteral("Radio %1").arg(Index));
      C = B;
      break;
    }
    case 3: {
      auto* P = new TProgressBar(Host);
      P->SetPosition(Index * 12);
      C = P;
      break;
    }
    default: {
      auto* G = new TGroupBox(Host);
      G->SetCaption(QStringLiteral("Group %1").arg(Index));
      C = G;
      break;
    }
  }
  C->SetParent(Host);
  C->SetBounds(Kind * (Width + 10), Index * (Height + 10), Width, Height);
  return C;
}

void BM_RepaintFortyControls(benchmark::State& State) {
  auto* Host = new THost(nullptr);
  Host->SetBounds(0, 0, Kinds * (Width + 10), PerKind * (Height + 10));
  Host->SetParentWindow(GetDesktopWindow());
  std::vector<TWinControl*> Controls;
  for (int Kind = 0; Kind < Kinds; ++Kind)
    for (int I = 0; I < PerKind; ++I) Controls.push_back(makeControl(Kind, I, Host));
  Host->Update();
  for (auto _ : State)
    for (TWinControl* C : Controls) C->Repaint();
  Host->Free();
}
BENCHMARK(BM_RepaintFortyControls)->Unit(benchmark::kMicrosecond);

// The former way: each control a hidden Fusion-styled Qt widget rendered
// into an image of its size.
void BM_RenderFortyHiddenQtWidgets(benchmark::State& State) {
  std::unique_ptr<QStyle> Fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  std::vector<std::unique_ptr<QWidget>> Widgets;
  for (int I = 0; I < PerKind; ++I) {
    Widgets.push_back(std::make_unique<QPushButton>(QStringLiteral("Button %1").arg(I)));
    Widgets.push_back(std::make_unique<QCheckBox>(QStringLiteral("Check %1").arg(I)));
    Widgets.push_back(std::make_unique<QRadioButton>(QStringLiteral("Radio %1").arg(I)));
    auto Bar = std::make_unique<QProgressBar>();
    Bar->setValue(I * 12);
    Bar->setTextVisible(false);
    Widgets.push_back(std::move(Bar));
    Widgets.push_back(std::make_unique<QGroupBox>(QStringLiteral("Group %1").arg(I)));
  }
  for (auto& W : Widgets) {
    W->setStyle(Fusion.get());
    W->setAttribute(Qt::WA_DontShowOnScreen);
    W->resize(Width, Height);
  }
  for (auto _ : State)
    for (auto& W : Widgets) {
      QImage Image(W->size(), QImage::Format_ARGB32_Premultiplied);
      Image.fill(Qt::transparent);
      W->render(&Image);
      benchmark::DoNotOptimize(Image.constBits());
    }
}
BENCHMARK(BM_RenderFortyHiddenQtWidgets)->Unit(benchmark::kMicrosecond);

// The yardstick: each control's look drawn with a plain QPainter into an
// image of its own, as each control paints its own backing image.
void plainControl(QPainter& P, int Kind, int Index, const QString& Caption, const QFontMetrics& Metrics) {
  using namespace plainclassic;
  const QRect Client(0, 0, Width, Height);
  P.setPen(Text);
  switch (Kind) {
    case 0: {
      QRect R = Client;
      if (Index == 0) ring(P, R, Text, Text);
      raisedFace(P, R);
      P.setPen(Text);
      P.drawText(Client, Qt::AlignCenter | Qt::TextSingleLine, Caption);
      return;
    }
    case 1:
    case 2: {
      P.fillRect(Client, Face);
      const int Box = Kind == 1 ? 13 : 12;
      const QRect Mark(0, (Height - Box) / 2, Box, Box);
      if (Kind == 1) {
        P.fillRect(sunkenFrame(P, Mark), Window);
        if (Index % 2 == 0) {
          const QPoint Tick[] = {{3, Mark.top() + 6}, {5, Mark.top() + 8}, {9, Mark.top() + 4}};
          P.setPen(QPen(Text, 2));
          P.drawPolyline(Tick, 3);
        }
      } else {
        P.setPen(Shadow);
        P.setBrush(Window);
        P.drawEllipse(Mark.adjusted(0, 0, -1, -1));
        P.setBrush(Qt::NoBrush);
      }
      P.setPen(Text);
      P.drawText(Client.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Caption);
      return;
    }
    case 3: {
      QRect R = Client;
      ring(P, R, Shadow, Highlight);
      P.fillRect(R, Face);
      R.adjust(1, 1, -1, -1);
      const int Reach = R.left() + Index * 12 * R.width() / 100;
      const int Block = R.height() * 2 / 3;
      for (int X = R.left(); X < Reach; X += Block + 2)
        P.fillRect(QRect(QPoint(X, R.top()), QPoint(std::min(X + Block, R.right() + 1) - 1, R.bottom())), Selection);
      return;
    }
    default: {
      P.fillRect(Client, Face);
      const int TextHeight = Metrics.height();
      QRect Frame = Client.adjusted(0, TextHeight / 2 - 1, 0, 0);
      ring(P, Frame, Shadow, Highlight);
      ring(P, Frame, Highlight, Shadow);
      const QRect Label(8, 0, Metrics.horizontalAdvance(Caption), TextHeight);
      P.fillRect(Label, Face);
      P.setPen(Text);
      P.drawText(Label, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Caption);
      return;
    }
  }
}

void BM_PlainPainterFortyControls(benchmark::State& State) {
  static const char* const Captions[Kinds] = {"Button ", "Check ", "Radio ", "", "Group "};
  const QFont Font = plainclassic::defaultFont();
  const QFontMetrics Metrics(Font);
  struct TPlainControl {
    int Kind, Index;
    QString Caption;
    QImage Image;
  };
  std::vector<TPlainControl> Controls;
  for (int Kind = 0; Kind < Kinds; ++Kind)
    for (int I = 0; I < PerKind; ++I)
      Controls.push_back({Kind, I, Kind == 3 ? QString() : QString::fromLatin1(Captions[Kind]) + QString::number(I),
                          QImage(Width, Height, QImage::Format_RGB32)});
  for (auto _ : State)
    for (TPlainControl& C : Controls) {
      QPainter Painter(&C.Image);
      Painter.setFont(Font);
      plainControl(Painter, C.Kind, C.Index, C.Caption, Metrics);
    }
}
BENCHMARK(BM_PlainPainterFortyControls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv, {RtlUnit}); }
