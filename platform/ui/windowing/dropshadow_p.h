// The drop shadow of a top-level window whose class asks for one
// (CS_DROPSHADOW), private to the windowing layer.
//
// The window's widget is Size pixels wider and taller than the window, and
// its band right of and below the window shows the shadow: the window's
// rectangle moved Size pixels right and down, its edges softened over Size
// pixels, darkening what lies beneath by up to Strength.
//
//   +--------+
//   | window |:        the band starts Size pixels in from the window's
//   |        |:        left and top edges; widget coordinates are window
//   +--------+:        coordinates (the widget's origin is the window's)
//     ::::::::'
//
// Under a compositing manager the band is translucent black and the manager
// blends it with whatever lies beneath, live.  Without one nothing can
// blend on the screen, so the band is opaque: the screen under it, grabbed
// before the window shows there, blended darker.  A window that moves while
// shown cannot grab the screen under itself: where its new place overlaps
// its old one, the picture of what lay beneath is kept from before.
#pragma once

#include "platform/ui/graphics/gdi.h"

#include <QImage>
#include <QRect>
#include <QRegion>

class QPainter;

namespace ui_detail {

class TDropShadow {
public:
  // How far the shadow reaches right of and below the window.
  static constexpr int Size = 5;
  // How much of the light beneath the darkest shadow takes away.
  static constexpr double Strength = 0.45;

  // Translucent: a compositing manager blends the band.
  explicit TDropShadow(bool Translucent) : FTranslucent(Translucent) {}
  bool Translucent() const { return FTranslucent; }

  // The window (screen rectangle) is about to show (Shown false) or moved or
  // resized while shown: the band is made for that place.
  void Place(const QRect& Window, bool Shown);
  // The window was hidden: what lay beneath is no longer known.
  void Forget();

  // The band's pixels in widget coordinates; empty when the opaque band has
  // no picture of what lies beneath (the screen could not be read there).
  QRegion Band() const;
  // Paints the band's part of Region (widget coordinates).
  void Paint(QPainter& Painter, const QRegion& Region) const;

  // The share of light the shadow takes away at widget point (X, Y) of a
  // window Width x Height: 0 outside the band.
  static double Darkness(int X, int Y, int Width, int Height);
  // The band of a window Width x Height, widget coordinates.
  static QRegion BandOf(int Width, int Height);

private:
  void makeTranslucent(const QSize& Window);
  void makeOpaque(const QSize& Window);

  bool FTranslucent;
  QImage FBeneath;    // the screen under the widget's area, FBeneathAt
  QRect FBeneathAt;   // screen rectangle of FBeneath
  QImage FPicture;    // the widget's area, the band's pixels painted
  QSize FWindowSize;  // of the window FPicture was made for
};

// Whether the screen point lies on the drop shadow of top level Window (the
// mouse there is over what lies beneath); window.cpp.
bool OverDropShadow(gdi::HWND Window, TPoint ScreenPoint);

}  // namespace ui_detail
