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
// blend on the screen, so the band is opaque: the screen under it blended
// darker, grabbed just after the window shows (the band lies outside the
// window, and until it is read the window's mask leaves it out, so the
// screen there still shows what lies beneath; the show waits for no
// grab).  Only the band is read and kept, as its strips (right, then
// bottom), never the area under the window: showing a window costs about
// 5 (W + H) pixels of screen, not W x H.  A window that moves while shown
// cannot grab the screen under
// itself: where its new band lies over its old band, the picture kept from
// before is used; where it lies over any place the window has covered
// since it showed, what lay beneath was never read (and the screen there
// may still show the window until what lies beneath paints again), so
// those pixels are left out of the band: the window's mask lets the screen
// beneath show there, unshaded, until the window rests (ReadLeftOut): by
// then what lies beneath has painted again and the screen there is read.
#pragma once

#include "platform/ui/graphics/gdi.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <vector>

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
  // The window is about to show at Window: the translucent band is made at
  // once, the opaque one left out until ReadLeftOut once the window shows.
  void Showing(const QRect& Window);
  // The window was hidden: what lay beneath is no longer known.
  void Forget();
  // Whether the opaque band leaves pixels out (see Band).
  bool LeavesOut() const;
  // The window has shown, or rests where it was last placed long enough
  // for what lies beneath to paint again: the band's pixels left out are
  // read from the screen, which shows there what lies beneath (the mask
  // lets it through).
  void ReadLeftOut();

  // The band's pixels in widget coordinates that have a picture: the
  // opaque band leaves out what it does not know lies beneath (the screen
  // could not be read there, or the window covered it).
  QRegion Band() const { return FKnown; }
  // Paints the band's part of Region (widget coordinates).
  void Paint(QPainter& Painter, const QRegion& Region) const;

  // The share of light the shadow takes away at widget point (X, Y) of a
  // window Width x Height: 0 outside the band.
  static double Darkness(int X, int Y, int Width, int Height);
  // The band of a window Width x Height, widget coordinates.
  static QRegion BandOf(int Width, int Height);

private:
  // One rectangle of the band (widget coordinates) and its pixels.
  struct TStrip {
    QRect At;
    QImage Beneath;  // the screen under At; opaque kind only
    QImage Picture;  // At's pixels, shaded
  };

  void makeTranslucent(const QSize& Window);
  void makeOpaque(const QRect& Window, bool Shown);
  // Where the strip Beneath (screen rectangle OnScreen) lies over Kept, the
  // band's pixels from before that still show (screen coordinates), that
  // band's picture of what lay beneath.
  void keepFromBefore(QImage& Beneath, const QRect& OnScreen, const QRegion& Kept) const;

  bool FTranslucent;
  std::vector<TStrip> FStrips;
  QRegion FKnown;  // widget coordinates: the strips' pixels that show
  QRect FWindow;   // screen rectangle of the window the strips were made for
  QRegion FUnread;  // screen coordinates: covered by the window since it showed
};

// Whether the screen point lies on the drop shadow of top level Window (the
// mouse there is over what lies beneath); window.cpp.
bool OverDropShadow(gdi::HWND Window, TPoint ScreenPoint);

}  // namespace ui_detail
