// Surfaces: what device contexts draw on.
//
// A surface is an image with pixels (a bitmap's QImage, a window's backing
// image), a paint device without readable pixels (a printer page, a QPicture
// recorder), the screen, which only measures, or a recording surface (tests),
// which only logs the calls made on it.  It owns one QPainter, begun at
// the first drawing call that needs it.  The drawing core writes an image
// surface's pixels itself (exact raster operations), and the text engine draws
// glyphs through the painter; both go to the same buffer in call order.
//
// Anyone else who touches the pixels (scan lines, GetPixel of a bitmap,
// copies, saving, resizing) goes through Image() or SetImage(), which end the
// painter first, so nobody ever sees a stale or detached buffer; the next
// drawing call begins it again.
//
// Included by the owners of surfaces (bitmaps, windows, printers, metafiles)
// and by the drawing core; other code uses HDCs.  A program's start includes
// it too, to set the first windows' pixel memory aside (ReservePixelMemory).
#pragma once

#include "platform/ui/graphics/gdi.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPaintDevice;
class QPainter;

class TSurface {
public:
  enum class TKind { Image, Printer, Metafile, Screen, Recording };

  // An image surface over Image (a 32-bit RGB32/ARGB32 image for DCs of
  // CreateCompatibleBitmap; any QImage format is drawable).
  explicit TSurface(QImage Image);
  // A printer page or metafile recorder.  Device is not owned and must outlive
  // the surface; Width and Height are its size in device pixels.
  TSurface(TKind Kind, QPaintDevice* Device, int Width, int Height, int DpiX, int DpiY);
  // The screen: sized as ScreenMetrics(), no pixels, drawing does nothing.
  static std::shared_ptr<TSurface> MakeScreen();
  // A surface without pixels that records every drawing call (tests).
  static std::shared_ptr<TSurface> MakeRecording(int Width, int Height);
  ~TSurface();
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  TKind Kind() const { return FKind; }
  bool HasPixels() const { return FKind == TKind::Image; }
  int Width() const;
  int Height() const;
  // Resolution; 0 means the screen's PixelsPerInch.
  int DpiX() const { return FDpiX; }
  int DpiY() const { return FDpiY; }

  // The pixels for direct access; ends the painter first.  Asserts HasPixels.
  QImage& Image();
  // Replaces the pixels (resize, format change); ends the painter first.
  void SetImage(QImage Image);
  // Gives the image the size Width x Height once its pixels are next used
  // (Image, a drawing call): the pixels that stayed inside every size asked
  // for since then keep, the others are Fill.  Width and Height answer the
  // new size at once.  A window sized many times before it paints makes its
  // image once, and a window that never paints never makes it.
  void ResizeImageLater(int Width, int Height, QRgb Fill);
  // The size the pixels have now, before a resize that waits (tests).
  QSize MadeSize() const { return FImage.size(); }
  // Ends the painter; the next drawing call begins it again.
  void EndPainting();

  // Device capability hook: the colour a requested colour is drawn in
  // (GetNearestColor).  Empty: every colour as is.
  std::function<gdi::COLORREF(gdi::COLORREF)> NearestColor;

  // Recording (tests): while on, every drawing call on a DC of the surface
  // appends one line to RecordedCalls (format in gdi.h) and still draws, so
  // an image surface records and paints at once.
  bool Recording = false;
  QStringList RecordedCalls;

  // drawing core
  // The painter, begun on first use; nullptr for the screen and recordings.
  QPainter* Painter();
  // The pixels for the drawing core's own writes, which may run while the
  // painter is active (both write the same buffer); nullptr without pixels.
  QImage* DrawingPixels();
  // Which DC's clip the painter currently holds (see DCPainter in gdi.h).
  const void* PainterStateOwner = nullptr;
  Cardinal PainterStateVersion = 0;
  // A drawing state kept between the calls of one holder (a GDI+ graphics
  // drawing on a DC) instead of being set up and put back per call.  It
  // lies on top of a save() of the state below, and Painter() and
  // EndPainting put that state back before anyone else uses the painter,
  // so nobody else ever sees it.  Only image surfaces hold.
  struct TPainterHold {
    const void* DC = nullptr;
    Cardinal DCVersion = 0;
    std::uint64_t Serial = 0;  // the holder's state; 0: no hold
    int Kind = 0;              // the holder's kind of call
    friend bool operator==(const TPainterHold&, const TPainterHold&) = default;
  };
  // The painter while it still holds Hold's state, else nullptr.
  QPainter* HeldPainter(const TPainterHold& Hold);
  // Saves the active painter's state and marks Hold as set up on top of it;
  // false (nothing saved) on surfaces that do not hold.
  bool BeginHold(const TPainterHold& Hold);
  // Set by Painter and DrawingPixels, so by every drawing call; the owner
  // clears it once it has shown the pixels (a window drawn on outside its
  // paint cycle).
  bool Drawn = false;

private:
  void endHold();
  // Carries out a resize that waits (ResizeImageLater).
  void takePendingSize();

  TKind FKind;
  TPainterHold FHold;
  QImage FImage;
  // A resize that waits: the size to take, the pixels that keep and the
  // colour of the others.
  std::optional<QSize> FPendingSize;
  QRect FKept;
  QRgb FPendingFill = 0;
  QPaintDevice* FDevice = nullptr;  // not owned: printer and metafile surfaces
  int FWidth = 0;
  int FHeight = 0;
  int FDpiX = 0;
  int FDpiY = 0;
  std::unique_ptr<QPainter> FPainter;
};

// How a DC sits on its surface: windows give the client area's origin and
// size inside the backing image, and a paint DC the update region.
struct TSurfaceDCOptions {
  gdi::HWND Window = nullptr;           // answered by WindowFromDC
  TPoint Origin;                        // device (0, 0) in surface pixels
  int Width = -1;                       // device extent; -1: the surface's
  int Height = -1;
  std::optional<QRegion> VisibleRegion; // device coordinates; drawing never leaves it
};

namespace gdi {
// A COLORREF's colour as Qt's, opaque.
inline QColor ToQColor(COLORREF C) { return QColor(GetRValue(C), GetGValue(C), GetBValue(C)); }

// The painter of DC's surface for one drawing call of a holder whose state
// is Serial (see TSurface::TPainterHold), or nullptr.  Held: the painter
// still has the state the holder set up for Kind, nothing to set.  Fresh:
// made ready as DCPainter does and saved; the holder sets its state up and
// leaves it.  Unheld: as DCPainter; the holder wraps its changes in
// save()/restore().
enum class TPainterHoldState { Held, Fresh, Unheld };
QPainter* HoldDCPainter(HDC DC, std::uint64_t Serial, int Kind, TPainterHoldState& State);

// What text measuring reads from a DC, by identity: equal keys mean equal
// font, transform, graphics mode and character extra (handles are never
// reused).  False for a bad handle or a DC without a font.
struct TDCTextKey {
  const void* DC = nullptr;
  Cardinal Version = 0;
  std::uintptr_t Font = 0;
  int GraphicsMode = 0;
  int CharExtra = 0;
  friend bool operator==(const TDCTextKey&, const TDCTextKey&) = default;
};
bool GetDCTextKey(HDC DC, TDCTextKey& Key);
}  // namespace gdi

// A DC drawing on Surface, which it keeps alive; DeleteDC (or ReleaseDC) frees it.
gdi::HDC CreateSurfaceDC(std::shared_ptr<TSurface> Surface, const TSurfaceDCOptions& Options = {});
// The surface DC draws on (a memory DC's selected bitmap); nullptr for a bad handle.
std::shared_ptr<TSurface> DCSurface(gdi::HDC DC);

// A bitmap object sharing Surface's pixels (TBitmap.Handle); DeleteObject frees it.
gdi::HBITMAP CreateSurfaceBitmap(std::shared_ptr<TSurface> Surface);
std::shared_ptr<TSurface> BitmapSurface(gdi::HBITMAP Bitmap);

// Sets Bytes of pixel memory aside for the 32-bit images that window surfaces
// make from now on (ResizeImageLater), and makes its pages present on a
// thread of its own, ahead of the images: a program's first windows are all
// fresh memory, and a fresh page costs far more when first drawn into than
// when made present with many others.  Each image of a page or more takes
// whole pages, in the order the images are made, until too few are left; a
// freed image gives its pages back to the system.  Again: a new reserve in
// place of what is left of the old; 0 gives that back.
void ReservePixelMemory(std::size_t Bytes);
// The bytes of the reserve no image has taken yet.
std::size_t PixelReserveLeft();

// GetDC(window) for windows other than 0: the windowing area installs the
// provider, which makes the DC with CreateSurfaceDC.  Without one, GetDC of a
// window answers 0.
using TWindowDCProvider = std::function<gdi::HDC(gdi::HWND Window)>;
void SetWindowDCProvider(TWindowDCProvider Provider);
