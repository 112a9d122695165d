#include "platform/ui/windowing/backingstore.h"

#include <algorithm>
#include <cassert>
#include <cstring>

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

TRect FromQRect(const QRect& R) { return Rect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height()); }

namespace {

// A window's image is white where it has never been drawn, like a freshly
// created window before its first erase.
constexpr QRgb FreshWindowColor = 0xFFFFFFFF;

}  // namespace

TBackingStore::TBackingStore() : FSurface(std::make_shared<TSurface>(QImage())) {}

QRect TBackingStore::clientBox() const { return QRect(0, 0, FClientRect.Width(), FClientRect.Height()); }

bool TBackingStore::SetGeometry(TSize WindowSize, const TRect& ClientRect, bool RedrawAll) {
  WindowSize = {std::max(WindowSize.cx, 0), std::max(WindowSize.cy, 0)};
  const TRect OldClient = FClientRect;
  const bool Resized = WindowSize != FWindowSize;
  if (!Resized && ClientRect == OldClient) return false;

  if (Resized) {
    // Made when first drawn or read: a window is sized several times before
    // it shows, and a hidden one never needs its pixels.
    FSurface->ResizeImageLater(WindowSize.cx, WindowSize.cy, FreshWindowColor);
    FWindowSize = WindowSize;
  }
  FClientRect = ClientRect;
  FFrameInvalid = true;

  const QRect Box = clientBox();
  FUpdateRegion &= Box;
  FLeftOut &= Box;
  const bool ClientMoved = ClientRect.TopLeft() != OldClient.TopLeft();
  if (RedrawAll || ClientMoved)
    Invalidate(Box, /*Erase=*/true);
  else
    Invalidate(QRegion(Box) - QRect(0, 0, OldClient.Width(), OldClient.Height()), /*Erase=*/true);
  return true;
}

void TBackingStore::SetShape(std::optional<QRegion> Shape) { FShape = std::move(Shape); }

void TBackingStore::Invalidate(const QRegion& Region, bool Erase) {
  const QRegion Added = Region & clientBox();
  if (Added.isEmpty()) return;
  FUpdateRegion += Added;
  FErase = FErase || Erase;
}

void TBackingStore::InvalidateClient(bool Erase) { Invalidate(clientBox(), Erase); }

void TBackingStore::Validate(const QRegion& Region) {
  FUpdateRegion -= Region;
  if (FUpdateRegion.isEmpty()) FErase = false;
}

void TBackingStore::ValidateClient() { Validate(clientBox()); }

void TBackingStore::NotePainted(const QRegion& Region, const QRegion& Covered) {
  if (FLeftOut.isEmpty() && Covered.isEmpty()) return;
  FLeftOut = (FLeftOut - Region) + (Region & Covered);
}

QRegion TBackingStore::TakeUpdateRegion(bool& Erase) {
  QRegion Result = FUpdateRegion;
  Erase = FErase;
  FUpdateRegion = QRegion();
  FErase = false;
  return Result;
}

gdi::HDC TBackingStore::CreateClientDC(gdi::HWND Window, const std::optional<QRegion>& Visible) {
  TSurfaceDCOptions Options;
  Options.Window = Window;
  Options.Origin = FClientRect.TopLeft();
  Options.Width = FClientRect.Width();
  Options.Height = FClientRect.Height();
  QRegion Region = Visible ? (*Visible & clientBox()) : QRegion(clientBox());
  if (FShape) Region &= FShape->translated(-FClientRect.Left, -FClientRect.Top);
  Options.VisibleRegion = Region;
  return CreateSurfaceDC(FSurface, Options);
}

gdi::HDC TBackingStore::CreateWindowDC(gdi::HWND Window) {
  TSurfaceDCOptions Options;
  Options.Window = Window;
  if (FShape) Options.VisibleRegion = *FShape;
  return CreateSurfaceDC(FSurface, Options);
}

QRegion TBackingStore::Scroll(int DX, int DY, const TRect* ScrollArea, const TRect* Clip) {
  const QRect Box = clientBox();
  const QRect Source = ScrollArea ? ToQRect(*ScrollArea) & Box : Box;
  const QRect ClipBox = Clip ? ToQRect(*Clip) & Box : Box;
  const QRect TargetBox = Source.translated(DX, DY) & ClipBox;
  const QRegion Target(TargetBox);

  // Pixels: every target pixel takes the one (DX, DY) behind it, which lies in
  // Source by construction.  The areas overlap, so the rows move in place in
  // the order that reads each before it is overwritten (bottom-up when the
  // pixels move down); within a row memmove allows the overlap.  No copy of
  // the area: a scroll by one grid row moves the whole window's pixels.
  if (!TargetBox.isEmpty()) {
    QImage& Image = FSurface->Image();
    assert(Image.depth() % 8 == 0 && "window images have whole bytes per pixel");
    const qsizetype PixelBytes = Image.depth() / 8, Stride = Image.bytesPerLine();
    // Within the image at both ends, whatever the geometry.
    const QRect To = TargetBox.translated(FClientRect.Left, FClientRect.Top) & Image.rect() &
                     Image.rect().translated(DX, DY);
    uchar* const Bits = Image.bits();
    const auto moveRow = [&](int Y) {
      uchar* Row = Bits + Y * Stride + To.left() * PixelBytes;
      std::memmove(Row, Row - DY * Stride - DX * PixelBytes, std::size_t(To.width() * PixelBytes));
    };
    if (DY > 0)
      for (int Y = To.bottom(); Y >= To.top(); --Y) moveRow(Y);
    else
      for (int Y = To.top(); Y <= To.bottom(); ++Y) moveRow(Y);
  }

  // Invalid and stale content moves with the pixels; the target area's old
  // state goes.
  const auto moved = [&](const QRegion& Region) {
    return (Region - Target) + ((Region & Source).translated(DX, DY) & ClipBox);
  };
  FUpdateRegion = moved(FUpdateRegion);
  if (FUpdateRegion.isEmpty()) FErase = false;
  if (!FLeftOut.isEmpty()) FLeftOut = moved(FLeftOut);

  return (QRegion(Source) & ClipBox) - Target;
}
