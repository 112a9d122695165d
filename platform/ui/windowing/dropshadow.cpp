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
  const QImage Part = Screen->grabWindow(0, Shown.x() - Geometry.x(), Shown.y() - Geometry.y(), Shown.width(),
                                         Shown.height()).toImage();
  if (Part.size() != Shown.size()) return QImage();
  QImage Result(Area.size(), QImage::Format_RGB32);
  Result.fill(Qt::black);
  QPainter(&Result).drawImage(Shown.topLeft() - Area.topLeft(), Part);
  return Result;
}

// Sets every band pixel of Picture (a window Window large plus its band)
// from its darkness.
template <class Shade>
void shadeBand(QImage& Picture, const QSize& Window, Shade&& Pixel) {
  for (const QRect& R : TDropShadow::BandOf(Window.width(), Window.height()))
    for (int Y = R.top(); Y <= R.bottom(); ++Y) {
      auto* Row = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
      for (int X = R.left(); X <= R.right(); ++X)
        Row[X] = Pixel(Row[X], TDropShadow::Darkness(X, Y, Window.width(), Window.height()));
    }
}

}  // namespace

double TDropShadow::Darkness(int X, int Y, int Width, int Height) {
  if ((X < Width && Y < Height) || X >= Width + Size || Y >= Height + Size) return 0;
  return Strength * coverage(X, Size, Width + Size) * coverage(Y, Size, Height + Size);
}

QRegion TDropShadow::BandOf(int Width, int Height) {
  return QRegion(Width, Size, Size, Height) + QRegion(Size, Height, Width, Size);
}

QRegion TDropShadow::Band() const {
  return FPicture.isNull() ? QRegion() : BandOf(FWindowSize.width(), FWindowSize.height());
}

void TDropShadow::Place(const QRect& Window, bool Shown) {
  if (FTranslucent) {
    if (Window.size() != FWindowSize || FPicture.isNull()) makeTranslucent(Window.size());
    return;
  }
  const QRect Area(Window.topLeft(), Window.size() + QSize(Size, Size));
  QImage Beneath = grabScreen(Area);
  if (Shown && !Beneath.isNull() && Area.intersects(FBeneathAt)) {
    // The screen shows this window and its shadow at the old place.
    if (FBeneath.isNull()) {
      Beneath = QImage();
    } else {
      const QRect Kept = Area & FBeneathAt;
      QPainter(&Beneath).drawImage(Kept.topLeft() - Area.topLeft(), FBeneath,
                                   Kept.translated(-FBeneathAt.topLeft()));
    }
  }
  FBeneath = Beneath;
  FBeneathAt = Area;
  makeOpaque(Window.size());
}

void TDropShadow::Forget() {
  if (FTranslucent) return;
  FBeneath = QImage();
  FBeneathAt = QRect();
  FPicture = QImage();
}

void TDropShadow::makeTranslucent(const QSize& Window) {
  FWindowSize = Window;
  FPicture = QImage(Window + QSize(Size, Size), QImage::Format_ARGB32_Premultiplied);
  FPicture.fill(Qt::transparent);
  shadeBand(FPicture, Window, [](QRgb, double Dark) { return qRgba(0, 0, 0, int(std::lround(255 * Dark))); });
}

void TDropShadow::makeOpaque(const QSize& Window) {
  FWindowSize = Window;
  if (FBeneath.isNull()) {
    FPicture = QImage();
    return;
  }
  FPicture = FBeneath.copy();
  shadeBand(FPicture, Window, [](QRgb P, double Dark) {
    const double Light = 1 - Dark;
    return qRgb(int(qRed(P) * Light), int(qGreen(P) * Light), int(qBlue(P) * Light));
  });
}

void TDropShadow::Paint(QPainter& Painter, const QRegion& Region) const {
  if (FPicture.isNull()) return;
  // In the translucent kind the corners beside the band are see-through.
  for (const QRect& R : Region - QRect(QPoint(0, 0), FWindowSize))
    Painter.drawImage(R, FPicture, R);
}

}  // namespace ui_detail
