#include "platform/ui/graphics/alphafill.h"

#include "platform/ui/graphics/raster_p.h"

#include <array>

namespace gdi {

using namespace detail;

namespace {

// One channel's result for every value it had: the fill's value moved
// toward the old one by DestAlpha / 255, truncated toward the fill's value.
using TChannelTable = std::array<uchar, 256>;

TChannelTable channelTable(int Fill, int DestAlpha) {
  TChannelTable T;
  for (int Old = 0; Old < 256; ++Old) T[size_t(Old)] = uchar(Fill + (Old - Fill) * DestAlpha / 255);
  return T;
}

}  // namespace

BOOL BlendFillRect(HDC DC, const RECT& Rect, COLORREF Color, BYTE DestAlpha) {
  TDC* D = FindDC(DC);
  if (!D || IsRecording(*D) || !D->AxisAligned()) return 0;
  TSurface* S = D->Surface();
  if (!S || !S->HasPixels() || S->NearestColor) return 0;
  QImage* Image = S->DrawingPixels();
  if (!Image || Image->isNull()) return 0;
  const bool Deep = Image->depth() == 32;
  if (!Deep && Image->format() != QImage::Format_BGR888) return 0;
  const TChannelTable Red = channelTable(GetRValue(Color), DestAlpha),
                      Green = channelTable(GetGValue(Color), DestAlpha),
                      Blue = channelTable(GetBValue(Color), DestAlpha),
                      Alpha = channelTable(255, DestAlpha);
  const bool HasAlpha = Image->hasAlphaChannel();
  const QRect Box = D->SurfaceRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  if (Box.isEmpty()) return 1;
  ForEachClippedRect(D->SurfaceClip(), Box, [&](int Y, int X0, int X1) {
    if (Deep) {
      QRgb* Row = reinterpret_cast<QRgb*>(Image->scanLine(Y));
      for (int X = X0; X < X1; ++X) {
        const QRgb P = Row[X];
        Row[X] = qRgba(Red[qRed(P)], Green[qGreen(P)], Blue[qBlue(P)], HasAlpha ? Alpha[qAlpha(P)] : 255);
      }
      return;
    }
    uchar* Bytes = Image->scanLine(Y) + 3 * X0;
    for (int X = X0; X < X1; ++X, Bytes += 3) {
      Bytes[0] = Blue[Bytes[0]];
      Bytes[1] = Green[Bytes[1]];
      Bytes[2] = Red[Bytes[2]];
    }
  });
  return 1;
}

}  // namespace gdi
