#include "platform/ui/windowing/dropshadow_p.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace ui_detail {

namespace {

// The share of the shadow at T along an axis where the moved window spans
// [From, To): rising over Size pixels from From, falling over Size to To.
double coverage(int T, int From, int To) {
  const int Inside = std::min(T - From + 1, To - T);
  return std::clamp(double(Inside) / (TDropShadow::Size + 1), 0.0, 1.0);
}

// What the screen shows in Area (screen coordinates); the parts off every
// screen stay black.  Null when the screen cannot be read there.
QImage grabScreen(const QRect& Area) {
  QScreen* Screen = QGuiApplication::screenAt(Area.topLeft());
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) return QImage();
  const QRect Geometry = Screen->geometry();
  const QRect Shown = Area & Geometry;
  if (Shown.isEmpty()) return QImage();
  QImage Part = Screen->grabWindow(0, Shown.x() - Geometry.x(), Shown.y() - Geometry.y(), Shown.width(),
                                   Shown.height()).toImage();
  if (Part.size() != Shown.size()) return QImage();
  Part = std::move(Part).convertToFormat(QImage::Format_RGB32);
  if (Shown == Area) return Part;
  QImage Result(Area.size(), QImage::Format_RGB32);
  Result.fill(Qt::black);
  QPainter(&Result).drawImage(Shown.topLeft() - Area.topLeft(), Part);
  return Result;
}

// Sets every pixel of Picture, the band's rectangle At of a window Window
// large, from its darkness (TDropShadow::Darkness, whose two factors are
// worked out once per column and per row here).
template <class Shade>
void shadeStrip(QImage& Picture, const QRect& At, const QSize& Window, Shade&& Pixel) {
  constexpr int Size = TDropShadow::Size;
  std::vector<double> Across(size_t(At.width()));
  for (int X = 0; X < At.width(); ++X)
    Across[size_t(X)] = TDropShadow::Strength * coverage(At.x() + X, Size, Window.width() + Size);
  for (int Y = 0; Y < At.height(); ++Y) {
    const double Down = coverage(At.y() + Y, Size, Window.height() + Size);
    auto* Row = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
    for (int X = 0; X < At.width(); ++X) Row[X] = Pixel(Row[X], Across[size_t(X)] * Down);
  }
}

// The opaque band's picture of Beneath, the screen under the band's
// rectangle At of a window Window large.
QImage shadedBeneath(const QImage& Beneath, const QRect& At, const QSize& Window) {
  QImage Picture = Beneath.copy();
  shadeStrip(Picture, At, Window, [](QRgb P, double Dark) {
    const double Light = 1 - Dark;
    return qRgb(int(qRed(P) * Light), int(qGreen(P) * Light), int(qBlue(P) * Light));
  });
  return Picture;
}

}  // namespace

double TDropShadow::Darkness(int X, int Y, int Width, int Height) {
  if ((X < Width && Y < Height) || X >= Width + Size || Y >= Height + Size) return 0;
  return Strength * coverage(X, Size, Width + Size) * coverage(Y, Size, Height + Size);
}

QRegion TDropShadow::BandOf(int Width, int Height) {
  return QRegion(Width, Size, Size, Height) + QRegion(Size, Height, Width, Size);
}

void TDropShadow::Place(const QRect& Window, bool Shown) {
  if (!FTranslucent) {
    makeOpaque(Window, Shown);
  } else if (Window.size() != FWindow.size() || FStrips.empty()) {
    makeTranslucent(Window.size());
  }
  FWindow = Window;
}

void TDropShadow::Showing(const QRect& Window) {
  if (FTranslucent) {
    Place(Window, /*Shown=*/false);
    return;
  }
  Forget();
  FWindow = Window;
}

void TDropShadow::Forget() {
  if (FTranslucent) return;
  FStrips.clear();
  FKnown = QRegion();
  FUnread = QRegion();
  FWindow = QRect();
}

void TDropShadow::makeTranslucent(const QSize& Window) {
  FStrips.clear();
  FKnown = BandOf(Window.width(), Window.height());
  for (const QRect& R : FKnown) {
    TStrip Strip{R, QImage(), QImage(R.size(), QImage::Format_ARGB32_Premultiplied)};
    shadeStrip(Strip.Picture, R, Window,
               [](QRgb, double Dark) { return qRgba(0, 0, 0, int(std::lround(255 * Dark))); });
    FStrips.push_back(std::move(Strip));
  }
}

void TDropShadow::makeOpaque(const QRect& Window, bool Shown) {
  // Where the window has been since it showed, the screen may still show it
  // until what lies beneath paints again, which may be later than now.
  FUnread = Shown ? FUnread + FWindow : QRegion();
  std::vector<TStrip> Strips;
  QRegion Known;
  for (const QRect& R : BandOf(Window.width(), Window.height())) {
    const QRect OnScreen = R.translated(Window.topLeft());
    QImage Beneath = grabScreen(OnScreen);
    if (Beneath.isNull()) continue;
    QRegion Shows(R);
    if (Shown) {
      keepFromBefore(Beneath, OnScreen);
      Shows -= FUnread.translated(-Window.topLeft());
    }
    QImage Picture = shadedBeneath(Beneath, R, Window.size());
    Strips.push_back(TStrip{R, std::move(Beneath), std::move(Picture)});
    Known += Shows;
  }
  FStrips = std::move(Strips);
  FKnown = Known;
}

bool TDropShadow::LeavesOut() const {
  return !FTranslucent && !(BandOf(FWindow.width(), FWindow.height()) - FKnown).isEmpty();
}

void TDropShadow::ReadLeftOut() {
  if (FTranslucent) return;
  if (FStrips.empty()) {  // shown, not moved since
    makeOpaque(FWindow, /*Shown=*/false);
    return;
  }
  FUnread = QRegion();
  for (TStrip& Strip : FStrips) {
    const QRegion LeftOut = QRegion(Strip.At) - FKnown;
    if (LeftOut.isEmpty()) continue;
    {
      QPainter Painter(&Strip.Beneath);
      for (const QRect& R : LeftOut) {
        const QImage Screen = grabScreen(R.translated(FWindow.topLeft()));
        if (Screen.isNull()) continue;
        Painter.drawImage(R.topLeft() - Strip.At.topLeft(), Screen);
        FKnown += R;
      }
    }
    Strip.Picture = shadedBeneath(Strip.Beneath, Strip.At, FWindow.size());
  }
}

void TDropShadow::keepFromBefore(QImage& Beneath, const QRect& OnScreen) const {
  QPainter Painter(&Beneath);
  for (const TStrip& Old : FStrips) {
    const QPoint OldOrigin = FWindow.topLeft() + Old.At.topLeft();
    const QRegion Kept = FKnown.translated(FWindow.topLeft()) & QRect(OldOrigin, Old.At.size()) & OnScreen;
    for (const QRect& K : Kept)
      Painter.drawImage(K.topLeft() - OnScreen.topLeft(), Old.Beneath, K.translated(-OldOrigin));
  }
}

void TDropShadow::Paint(QPainter& Painter, const QRegion& Region) const {
  const QRegion Painted = Region & FKnown;
  for (const TStrip& Strip : FStrips)
    for (const QRect& R : Painted & Strip.At)
      Painter.drawImage(R.topLeft(), Strip.Picture, R.translated(-Strip.At.topLeft()));
}

}  // namespace ui_detail
