#include "platform/ui/windowing/dropshadow_p.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ui_detail {

namespace {

// The shadow's share along an axis is a whole number of steps: rising a
// step a pixel over Size pixels, then full.
constexpr int ShareSteps = TDropShadow::Size + 1;

// The steps of the shadow's share at T along an axis where the moved window
// spans [From, To): rising from From, falling to To.
int shareSteps(int T, int From, int To) { return std::clamp(std::min(T - From + 1, To - T), 0, ShareSteps); }

double darkness(int AcrossSteps, int DownSteps) {
  return TDropShadow::Strength * (double(AcrossSteps) / ShareSteps) * (double(DownSteps) / ShareSteps);
}

// Each channel value of the opaque band, shaded, for every pair of steps
// across and down: the band has no other darkness, and a pixel is three
// look-ups instead of three products of doubles.
struct TShades {
  TShades() {
    for (int A = 0; A <= ShareSteps; ++A)
      for (int D = 0; D <= ShareSteps; ++D) {
        const double Light = 1 - darkness(A, D);
        for (int C = 0; C < 256; ++C) Of[size_t(A)][size_t(D)][size_t(C)] = uchar(int(C * Light));
      }
  }
  std::array<std::array<std::array<uchar, 256>, ShareSteps + 1>, ShareSteps + 1> Of{};
};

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

// Copies the rectangle Part of From to To at At, both images of 32-bit
// pixels: a strip is a handful of short rows, where a painter would cost
// more to start than the copy itself.
void copyPixels(QImage& To, QPoint At, const QImage& From, const QRect& Part) {
  const size_t RowBytes = size_t(Part.width()) * sizeof(QRgb);
  for (int Y = 0; Y < Part.height(); ++Y)
    std::memcpy(To.scanLine(At.y() + Y) + size_t(At.x()) * sizeof(QRgb),
                From.constScanLine(Part.y() + Y) + size_t(Part.x()) * sizeof(QRgb), RowBytes);
}

// Copies the pixels of Screen, what the screen shows in ScreenArea, within
// Part (screen coordinates) to Beneath, the picture of OnScreen.
void copyFromScreen(QImage& Beneath, const QRect& OnScreen, const QImage& Screen, const QRect& ScreenArea,
                    const QRect& Part) {
  copyPixels(Beneath, Part.topLeft() - OnScreen.topLeft(), Screen, Part.translated(-ScreenArea.topLeft()));
}

// Sets every pixel of Picture, the band's rectangle At of a window Window
// large, from its steps across and down (TDropShadow::Darkness).
template <class Shade>
void shadeStrip(QImage& Picture, const QRect& At, const QSize& Window, Shade&& Pixel) {
  constexpr int Size = TDropShadow::Size;
  std::vector<int> Across(size_t(At.width()));
  for (int X = 0; X < At.width(); ++X) Across[size_t(X)] = shareSteps(At.x() + X, Size, Window.width() + Size);
  for (int Y = 0; Y < At.height(); ++Y) {
    const int Down = shareSteps(At.y() + Y, Size, Window.height() + Size);
    auto* Row = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
    for (int X = 0; X < At.width(); ++X) Row[X] = Pixel(Row[X], Across[size_t(X)], Down);
  }
}

// The opaque band's picture of Beneath, the screen under the band's
// rectangle At of a window Window large.
QImage shadedBeneath(const QImage& Beneath, const QRect& At, const QSize& Window) {
  static const TShades Shades;
  QImage Picture = Beneath.copy();
  shadeStrip(Picture, At, Window, [](QRgb P, int A, int D) {
    const auto& Shade = Shades.Of[size_t(A)][size_t(D)];
    return qRgb(Shade[size_t(qRed(P))], Shade[size_t(qGreen(P))], Shade[size_t(qBlue(P))]);
  });
  return Picture;
}

}  // namespace

double TDropShadow::Darkness(int X, int Y, int Width, int Height) {
  if ((X < Width && Y < Height) || X >= Width + Size || Y >= Height + Size) return 0;
  return darkness(shareSteps(X, Size, Width + Size), shareSteps(Y, Size, Height + Size));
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
               [](QRgb, int A, int D) { return qRgba(0, 0, 0, int(std::lround(255 * darkness(A, D)))); });
    FStrips.push_back(std::move(Strip));
  }
}

// The screen is read once for both strips, over the bounding rectangle of
// what they need read: without a compositing manager each read is a round
// trip to the window system.
void TDropShadow::makeOpaque(const QRect& Window, bool Shown) {
  // Where the window has been since it showed, the screen may still show it
  // until what lies beneath paints again, which may be later than now.
  FUnread = Shown ? FUnread + FWindow : QRegion();
  const QRegion Kept = Shown ? FKnown.translated(FWindow.topLeft()) : QRegion();
  const QRegion Band = BandOf(Window.width(), Window.height()).translated(Window.topLeft());
  QRegion Shows = Band - FUnread;
  const QRegion ToRead = Shows - Kept;
  const QRect ScreenArea = ToRead.boundingRect();
  const QImage Screen = ToRead.isEmpty() ? QImage() : grabScreen(ScreenArea);
  if (Screen.isNull()) Shows -= ToRead;
  std::vector<TStrip> Strips;
  for (const QRect& OnScreen : Band) {
    const QRect R = OnScreen.translated(-Window.topLeft());
    TStrip Strip{R, QImage(R.size(), QImage::Format_RGB32), QImage()};
    if (!Screen.isNull())
      for (const QRect& Part : ToRead & OnScreen) copyFromScreen(Strip.Beneath, OnScreen, Screen, ScreenArea, Part);
    keepFromBefore(Strip.Beneath, OnScreen, Kept);
    Strip.Picture = shadedBeneath(Strip.Beneath, R, Window.size());
    Strips.push_back(std::move(Strip));
  }
  FStrips = std::move(Strips);
  FKnown = Shows.translated(-Window.topLeft());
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
  const QRegion LeftOut = BandOf(FWindow.width(), FWindow.height()).translated(FWindow.topLeft()) -
                          FKnown.translated(FWindow.topLeft());
  if (LeftOut.isEmpty()) return;
  const QRect ScreenArea = LeftOut.boundingRect();
  const QImage Screen = grabScreen(ScreenArea);
  if (Screen.isNull()) return;
  for (TStrip& Strip : FStrips) {
    const QRect OnScreen = Strip.At.translated(FWindow.topLeft());
    const QRegion Parts = LeftOut & OnScreen;
    if (Parts.isEmpty()) continue;
    for (const QRect& Part : Parts) copyFromScreen(Strip.Beneath, OnScreen, Screen, ScreenArea, Part);
    Strip.Picture = shadedBeneath(Strip.Beneath, Strip.At, FWindow.size());
  }
  FKnown += LeftOut.translated(-FWindow.topLeft());
}

void TDropShadow::keepFromBefore(QImage& Beneath, const QRect& OnScreen, const QRegion& Kept) const {
  const QRegion KeptHere = Kept & OnScreen;
  if (KeptHere.isEmpty()) return;
  for (const TStrip& Old : FStrips) {
    const QRect OldOnScreen = Old.At.translated(FWindow.topLeft());
    for (const QRect& K : KeptHere & OldOnScreen)
      copyPixels(Beneath, K.topLeft() - OnScreen.topLeft(), Old.Beneath, K.translated(-OldOnScreen.topLeft()));
  }
}

void TDropShadow::Paint(QPainter& Painter, const QRegion& Region) const {
  const QRegion Painted = Region & FKnown;
  for (const TStrip& Strip : FStrips)
    for (const QRect& R : Painted & Strip.At)
      Painter.drawImage(R.topLeft(), Strip.Picture, R.translated(-Strip.At.topLeft()));
}

}  // namespace ui_detail
