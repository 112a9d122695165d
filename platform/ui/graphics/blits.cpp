// Blits of gdi.h: BitBlt, StretchBlt, PatBlt and AlphaBlend.
//
// Destination and source rectangles go through their DC's pipeline; when the
// mapped corners come out reversed (a mirror, a flipped extent, a negative
// width) the copy is mirrored on that axis.  Each destination pixel inside
// the clip takes the source pixel its centre maps to (nearest neighbour).
#include "platform/ui/graphics/gdi.h"

#include "platform/ui/graphics/raster_p.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace gdi {

using namespace detail;

namespace {

// A rectangle mapped to surface pixels: normalised, with the flips it took.
struct TMappedRect {
  QRect Rect;
  bool FlipX = false;
  bool FlipY = false;
};

TMappedRect mapRect(const QTransform& ToSurface, int X, int Y, int Width, int Height) {
  const TPoint A = MapToPixel(ToSurface, X, Y);
  const TPoint B = MapToPixel(ToSurface, X + Width, Y + Height);
  TMappedRect M;
  M.FlipX = B.X < A.X;
  M.FlipY = B.Y < A.Y;
  const int L = std::min(A.X, B.X), R = std::max(A.X, B.X), T = std::min(A.Y, B.Y), Bm = std::max(A.Y, B.Y);
  M.Rect = QRect(L, T, R - L, Bm - T);
  return M;
}

// The source coordinate of destination offset I (0 .. DestLength-1).
inline int sourceIndex(int I, int DestLength, int SourceStart, int SourceLength, bool Flip) {
  const int J = Flip ? DestLength - 1 - I : I;
  return SourceStart + int((Int64(J) * SourceLength) / DestLength);
}

// The source column of each column of To.
std::vector<int> sourceColumns(const TMappedRect& To, const TMappedRect& From, bool FlipX) {
  std::vector<int> Columns(size_t(std::max(To.Rect.width(), 0)));
  for (int I = 0; I < To.Rect.width(); ++I)
    Columns[size_t(I)] = sourceIndex(I, To.Rect.width(), From.Rect.left(), From.Rect.width(), FlipX);
  return Columns;
}

// The source pixel as the destination sees it: a one-bit source becomes the
// destination's text colour (0) or background colour (1); a colour source
// onto a one-bit destination becomes white where it equals the source DC's
// background colour, else black.
struct TSourceReader {
  const QImage& Image;
  bool SourceMono;
  bool DestMono;
  COLORREF DestText;
  COLORREF DestBack;
  COLORREF SourceBack;

  COLORREF operator()(int X, int Y) const {
    if (SourceMono) {
      const int Bit = MonoBit(Image, X, Y);
      if (DestMono) return Bit ? 0xFFFFFF : 0;
      return Bit ? DestBack : DestText;
    }
    const COLORREF C = ReadPixel(Image, X, Y);
    if (DestMono) return C == SourceBack ? 0xFFFFFF : 0;
    return C;
  }
};

// The pattern (selected brush) at a destination pixel.
struct TPatternReader {
  TInk Ink;
  bool Null = true;

  COLORREF operator()(int X, int Y) const {
    if (Null) return 0;
    if (Ink.Pattern) return PatternPixel(Ink, X, Y) & 0xFFFFFF;
    if (Ink.Hatch < 0 || HatchBit(Ink.Hatch, X - Ink.Origin.X, Y - Ink.Origin.Y)) return Ink.Color & 0xFFFFFF;
    return Ink.Back & 0xFFFFFF;
  }
};

TPatternReader patternOf(TDC& D) {
  TPatternReader R;
  const TBrushObject* B = D.State.Brush;
  if (!B || B->Style == BS_NULL) return R;
  R.Null = false;
  R.Ink.Color = B->IsDCBrush ? D.State.DCBrushColor : B->Color;
  if (B->Style == BS_HATCHED || B->Style == BS_PATTERN) {
    // a pattern has no transparent pixels: gaps take the background colour
    if (B->Style == BS_HATCHED) R.Ink.Hatch = B->Hatch;
    if (B->Style == BS_PATTERN) {
      R.Ink.Pattern = &B->Pattern;
      R.Ink.Color = D.State.TextColor;
    }
    R.Ink.Back = D.State.BkColor;
    const QPointF O = D.DeviceToSurface().map(QPointF(D.State.BrushOrg.X, D.State.BrushOrg.Y));
    R.Ink.Origin = {int(O.x()), int(O.y())};
  }
  return R;
}

// Destinations without readable pixels: the result of ROPs that need the
// destination is drawn as if the destination were black.
void blitToDevice(TDC& D, const TMappedRect& Dest, const std::function<COLORREF(int, int)>& Pixel) {
  TSurface* S = D.Surface();
  QPainter* P = S ? S->Painter() : nullptr;
  const QRect Area = Dest.Rect & D.SurfaceClip().Bounds;
  if (!P || Area.isEmpty()) return;
  QImage Result(Area.size(), QImage::Format_RGB32);
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) {
      const COLORREF C = Pixel(X, Y);
      Result.setPixel(X - Area.left(), Y - Area.top(), qRgb(GetRValue(C), GetGValue(C), GetBValue(C)));
    }
  P->setClipRegion(D.SurfaceClip().Region);
  P->resetTransform();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setOpacity(1);
  P->drawImage(Area.topLeft(), Result);
  S->PainterStateOwner = nullptr;
}

// Runs Op(X, Y, D) -> new colour over every destination pixel in the clip.
template <class F>
void forEachDestPixel(TDC& D, const QRect& Rect, F Op) {
  TSurface* S = D.Surface();
  QImage* Image = S ? S->DrawingPixels() : nullptr;
  if (!Image || Image->isNull()) return;
  ForEachClippedRect(D.SurfaceClip(), Rect, [&](int Y, int X0, int X1) {
    for (int X = X0; X < X1; ++X) WritePixel(*Image, X, Y, Op(X, Y, ReadPixel(*Image, X, Y)));
  });
}

// Formats whose pixels copy without a palette or a conversion by Qt.
bool directColour(const QImage& Image) {
  const QImage::Format F = Image.format();
  return F == QImage::Format_RGB32 || F == QImage::Format_ARGB32 || F == QImage::Format_ARGB32_Premultiplied ||
         F == QImage::Format_BGR888;
}

// Count 32-bit pixels made opaque, two at a time: inlined in the blit, the
// compiler keeps a plain loop to one pixel per instruction.
void copyOpaque(QRgb* Into, const QRgb* From, int Count) {
  constexpr quint64 Alphas = 0xFF000000FF000000u;
  int I = 0;
  for (; I + 2 <= Count; I += 2) {
    quint64 Two;
    std::memcpy(&Two, From + I, sizeof Two);
    Two |= Alphas;
    std::memcpy(Into + I, &Two, sizeof Two);
  }
  if (I < Count) Into[I] = From[I] | 0xFF000000u;
}

// A copy that neither stretches nor mirrors left to right between images
// of one pixel size: each clipped run of a row is one block of bytes (32 to
// 32 bits keeps the stored pixels, made opaque for an RGB32 destination).
// An empty frame is nothing but such a copy of its buffer.
bool copyRuns(TDC& D, QImage& Dest, const QImage& Source, const TMappedRect& To, const TMappedRect& From,
              bool FlipX, bool FlipY) {
  const int Depth = Dest.depth();
  const bool SamePixels = Depth == 32 ? Source.depth() == 32
                                      : Dest.format() == QImage::Format_BGR888 && Source.format() == Dest.format();
  if (FlipX || To.Rect.width() != From.Rect.width() || !SamePixels) return false;
  const int PixelBytes = Depth / 8;
  const bool Opaque = Dest.format() == QImage::Format_RGB32;
  const int Offset = From.Rect.left() - To.Rect.left();  // source column minus destination column
  uchar* Bits = Dest.bits();
  const qsizetype Stride = Dest.bytesPerLine();
  ForEachClippedRect(D.SurfaceClip(), To.Rect, [&](int PY, int X0, int X1) {
    const int SY = sourceIndex(PY - To.Rect.top(), To.Rect.height(), From.Rect.top(), From.Rect.height(), FlipY);
    const int First = std::max(X0, -Offset), End = std::min(X1, Source.width() - Offset);
    if (SY < 0 || SY >= Source.height() || First >= End) return;
    const uchar* Run = Source.constScanLine(SY) + qsizetype(First + Offset) * PixelBytes;
    uchar* Into = Bits + PY * Stride + qsizetype(First) * PixelBytes;
    if (!Opaque) {
      std::memcpy(Into, Run, size_t(End - First) * size_t(PixelBytes));
      return;
    }
    copyOpaque(reinterpret_cast<QRgb*>(Into), reinterpret_cast<const QRgb*>(Run), End - First);
  });
  return true;
}

// SRCCOPY between 32-bit and 24-bit images.  32 to 32 copies the stored
// pixels, alpha included (an RGB32 destination stays opaque), so a copied
// premultiplied image can still be alpha-blended; a 24-bit source arrives
// opaque and a 24-bit destination keeps the colour bytes.  Row by row rather
// than through the raster operation per pixel: a chart's shadows copy their
// background three times per mark.
void copyDirect(TDC& D, QImage& Dest, const QImage& Source, const TMappedRect& To, const TMappedRect& From,
                bool FlipX, bool FlipY) {
  if (copyRuns(D, Dest, Source, To, From, FlipX, FlipY)) return;
  const bool Source24 = Source.format() == QImage::Format_BGR888;
  const bool Dest24 = Dest.format() == QImage::Format_BGR888;
  const QRgb AlphaBits = Dest.format() == QImage::Format_RGB32 ? 0xFF000000u : 0u;
  uchar* Bits = Dest.bits();
  const qsizetype Stride = Dest.bytesPerLine();
  const int SourceWidth = Source.width();
  const std::vector<int> SourceX = sourceColumns(To, From, FlipX);
  ForEachClippedRect(D.SurfaceClip(), To.Rect, [&](int PY, int X0, int X1) {
    const int SY = sourceIndex(PY - To.Rect.top(), To.Rect.height(), From.Rect.top(), From.Rect.height(), FlipY);
    if (SY < 0 || SY >= Source.height()) return;
    const uchar* SourceRow = Source.constScanLine(SY);
    uchar* Row = Bits + PY * Stride;
    for (int PX = X0; PX < X1; ++PX) {
      const int SX = SourceX[size_t(PX - To.Rect.left())];
      if (SX < 0 || SX >= SourceWidth) continue;
      const uchar* S3 = SourceRow + 3 * SX;
      const QRgb P = Source24 ? qRgb(S3[2], S3[1], S3[0]) : reinterpret_cast<const QRgb*>(SourceRow)[SX];
      if (!Dest24) {
        reinterpret_cast<QRgb*>(Row)[PX] = P | AlphaBits;
        continue;
      }
      uchar* D3 = Row + 3 * PX;
      D3[0] = uchar(qBlue(P));
      D3[1] = uchar(qGreen(P));
      D3[2] = uchar(qRed(P));
    }
  });
}

bool destHasPixels(TDC& D) {
  TSurface* S = D.Surface();
  return S && S->HasPixels();
}

// Count stored bytes of Into moved towards From's by Alpha / 255 each:
// D + (S - D) * Alpha / 255 truncated towards zero, as |S - D| * Alpha / 255
// added or taken off.  |S - D| * Alpha fits 16 bits, where x / 255 is
// (x * 0x8081) >> 23: written so, on 16-bit values of two images that do
// not overlap, the loop is vectorised (eight bytes a step and more); kept
// out of line (a function with clones is called through its resolver, so
// never inlined), as inlined into the blit it was not.  The optimiser's
// default cost model at our level vectorises no loop that needs a scalar
// tail: without the dynamic model the loop ran a byte at a time, six times
// slower, and was most of a translucent pie shadow's time.  A processor
// with the wider vectors gets its own copy, chosen when the program loads:
// half the time again.
[[gnu::optimize("vect-cost-model=dynamic"), gnu::target_clones("avx2", "default")]]
void blendBytes(uchar* __restrict Into, const uchar* __restrict From, int Count, quint16 Alpha) {
  for (int I = 0; I < Count; ++I) {
    const quint16 S = From[I], D = Into[I];
    const quint16 High = S > D ? S : D, Low = S > D ? D : S;
    const quint16 Distance = quint16((High - Low) * Alpha);
    const quint16 Step = quint16((quint32(Distance) * 0x8081u) >> 23);
    Into[I] = uchar(S >= D ? D + Step : D - Step);
  }
}

// A constant alpha between 32-bit images, neither stretched nor mirrored
// across: every stored byte of each clipped run blended in one pass (the
// general loop costs six times as much a pixel), an RGB32 destination kept
// opaque.
void blendConstantRuns(TDC& D, QImage& Dest, const QImage& Source, const TMappedRect& To, const TMappedRect& From,
                       bool FlipY, int Alpha) {
  const int Offset = From.Rect.left() - To.Rect.left();
  const bool Opaque = !Dest.hasAlphaChannel();
  ForEachClippedRect(D.SurfaceClip(), To.Rect, [&](int PY, int X0, int X1) {
    const int SY = sourceIndex(PY - To.Rect.top(), To.Rect.height(), From.Rect.top(), From.Rect.height(), FlipY);
    QRgb* Row = reinterpret_cast<QRgb*>(Dest.scanLine(PY));
    const QRgb* SourceRow = reinterpret_cast<const QRgb*>(Source.constScanLine(SY)) + Offset;
    blendBytes(reinterpret_cast<uchar*>(Row + X0), reinterpret_cast<const uchar*>(SourceRow + X0),
               (X1 - X0) * int(sizeof(QRgb)), quint16(Alpha));
    if (Opaque)
      for (int X = X0; X < X1; ++X) Row[X] |= 0xFF000000u;
  });
}

}  // namespace

BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, int WidthSrc,
                int HeightSrc, DWORD Rop) {
  TDC* D = FindDC(Dest);
  if (!D) return 0;
  const bool UsesSource = Rop3UsesSource(Rop);
  TDC* S = UsesSource ? FindDC(Source) : nullptr;
  if (UsesSource && !S) return 0;
  if (IsRecording(*D)) {
    const unsigned Uses = Rop3UsesPattern(Rop) ? unsigned(ruBrush) : 0u;
    if (!UsesSource)
      Record(*D, "PatBlt", {X, Y, Width, Height, int(Rop)}, 1, Uses);
    else if (WidthSrc == Width && HeightSrc == Height)
      Record(*D, "BitBlt", {X, Y, Width, Height, XSrc, YSrc, int(Rop)}, 1, Uses);
    else
      Record(*D, "StretchBlt", {X, Y, Width, Height, XSrc, YSrc, WidthSrc, HeightSrc, int(Rop)}, 1, Uses);
  }
  TSurface* DS = D->Surface();
  if (!DS || DS->Kind() == TSurface::TKind::Screen) return 1;

  const TDC::TGeometry Geometry = D->Geometry();
  const TMappedRect To = mapRect(Geometry.ToSurface, X, Y, Width, Height);
  if (To.Rect.isEmpty()) return 1;
  const TPatternReader Pattern = Rop3UsesPattern(Rop) ? patternOf(*D) : TPatternReader();
  if (Rop3UsesPattern(Rop) && Pattern.Null) return 1;  // the null brush paints nothing

  if (!UsesSource && Rop == PATCOPY && Pattern.Ink.Hatch < 0 && !Pattern.Ink.Pattern &&
      IsAxisAligned(Geometry.ToSurface)) {
    // a solid pattern copied is a plain fill: spans, about ten times faster
    // than the raster operation per pixel (gradient bands are made of these,
    // hundreds a frame, so the mapping and clip are brought up to date once)
    PaintRect(*D, Geometry.Clip, To.Rect, Pattern.Ink);
    return 1;
  }
  if (!UsesSource) {
    auto Op = [&](int PX, int PY, COLORREF Dst) { return ApplyRop3(Rop, Pattern(PX, PY), 0, Dst); };
    if (destHasPixels(*D))
      forEachDestPixel(*D, To.Rect, Op);
    else
      blitToDevice(*D, To, [&](int PX, int PY) { return Op(PX, PY, 0); });
    return 1;
  }

  std::shared_ptr<TSurface> SourceSurface = S->SurfacePtr();
  if (!SourceSurface || !SourceSurface->HasPixels()) return 0;
  TMappedRect From = mapRect(S->ToSurface(), XSrc, YSrc, WidthSrc, HeightSrc);
  if (From.Rect.isEmpty()) return 1;
  // Overlapping copies within one surface read a snapshot.
  QImage Snapshot;
  const QImage* SourceImage = SourceSurface->DrawingPixels();
  if (SourceSurface.get() == DS) {
    Snapshot = SourceImage->copy();
    SourceImage = &Snapshot;
  }
  QImage* DestImage = DS->DrawingPixels();
  const TSourceReader Read{*SourceImage,
                           IsMonochrome(*SourceImage),
                           DestImage && IsMonochrome(*DestImage),
                           D->State.TextColor & 0xFFFFFF,
                           D->State.BkColor & 0xFFFFFF,
                           S->State.BkColor & 0xFFFFFF};
  const bool FlipX = To.FlipX != From.FlipX, FlipY = To.FlipY != From.FlipY;
  const QRect SourceBounds = SourceImage->rect();
  auto sourceAt = [&](int PX, int PY, COLORREF& C) {
    const int SX = sourceIndex(PX - To.Rect.left(), To.Rect.width(), From.Rect.left(), From.Rect.width(), FlipX);
    const int SY = sourceIndex(PY - To.Rect.top(), To.Rect.height(), From.Rect.top(), From.Rect.height(), FlipY);
    if (!SourceBounds.contains(SX, SY)) return false;
    C = Read(SX, SY);
    return true;
  };

  const bool Both32 = DestImage && DestImage->depth() == 32 && SourceImage->depth() == 32;
  if (Rop == SRCCOPY && DestImage && (Both32 || (directColour(*DestImage) && directColour(*SourceImage)))) {
    copyDirect(*D, *DestImage, *SourceImage, To, From, FlipX, FlipY);
    return 1;
  }
  if (!DestImage) {
    blitToDevice(*D, To, [&](int PX, int PY) {
      COLORREF C = 0;
      sourceAt(PX, PY, C);
      return ApplyRop3(Rop, Pattern(PX, PY), C, 0);
    });
    return 1;
  }
  forEachDestPixel(*D, To.Rect, [&](int PX, int PY, COLORREF Dst) {
    COLORREF C;
    if (!sourceAt(PX, PY, C)) return Dst;
    return ApplyRop3(Rop, Pattern(PX, PY), C, Dst);
  });
  return 1;
}

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, DWORD Rop) {
  return StretchBlt(Dest, X, Y, Width, Height, Source, XSrc, YSrc, Width, Height, Rop);
}

BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop) {
  if (Rop3UsesSource(Rop)) return 0;
  return StretchBlt(DC, X, Y, Width, Height, nullptr, 0, 0, 0, 0, Rop);
}

BOOL AlphaBlend(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, int WidthSrc,
                int HeightSrc, BLENDFUNCTION Blend) {
  TDC* D = FindDC(Dest);
  TDC* S = FindDC(Source);
  if (!D || !S || Width < 0 || Height < 0 || WidthSrc < 0 || HeightSrc < 0) return 0;
  std::shared_ptr<TSurface> SourceSurface = S->SurfacePtr();
  if (!SourceSurface || !SourceSurface->HasPixels()) return 0;
  const TMappedRect From = mapRect(S->ToSurface(), XSrc, YSrc, WidthSrc, HeightSrc);
  const QImage* SourceImage = SourceSurface->DrawingPixels();
  if (!SourceImage->rect().contains(From.Rect) && !From.Rect.isEmpty()) return 0;
  const bool PerPixel = Blend.AlphaFormat & AC_SRC_ALPHA;
  if (PerPixel && SourceImage->depth() != 32) return 0;
  Record(*D, "AlphaBlend", {X, Y, Width, Height, XSrc, YSrc, WidthSrc, HeightSrc, Blend.SourceConstantAlpha,
                             Blend.AlphaFormat}, 1, 0);
  TSurface* DS = D->Surface();
  if (!DS || DS->Kind() == TSurface::TKind::Screen) return 1;
  const TMappedRect To = mapRect(D->ToSurface(), X, Y, Width, Height);
  if (To.Rect.isEmpty() || From.Rect.isEmpty()) return 1;

  QImage Snapshot;
  if (SourceSurface.get() == DS) {
    Snapshot = SourceImage->copy();
    SourceImage = &Snapshot;
  }
  const bool FlipX = To.FlipX != From.FlipX, FlipY = To.FlipY != From.FlipY;
  const int SCA = Blend.SourceConstantAlpha;

  QImage* DestImage = DS->DrawingPixels();
  if (!DestImage) {
    // no readable destination: Qt's composition approximates the blend
    QPainter* P = DS->Painter();
    if (!P) return 1;
    QImage Part = SourceImage->copy(From.Rect).mirrored(FlipX, FlipY);
    if (PerPixel) Part.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    P->setClipRegion(D->SurfaceClip().Region);
    P->resetTransform();
    P->setOpacity(SCA / 255.0);
    P->drawImage(QRectF(To.Rect), Part);
    P->setOpacity(1);
    DS->PainterStateOwner = nullptr;
    return 1;
  }
  if (DestImage->isNull()) return 1;

  const bool Dest32 = DestImage->depth() == 32;
  const bool Dest24 = DestImage->format() == QImage::Format_BGR888;
  const bool DestAlpha = DestImage->hasAlphaChannel();
  const bool Source32 = SourceImage->depth() == 32;
  if (!PerPixel && Dest32 && Source32 && !FlipX && To.Rect.width() == From.Rect.width()) {
    blendConstantRuns(*D, *DestImage, *SourceImage, To, From, FlipY, SCA);
    return 1;
  }
  // a constant alpha moves each channel by (SC - DC) * SCA / 255, looked up
  // by the difference
  constexpr int MaxChannel = 255;
  std::array<int, 2 * MaxChannel + 1> Step;
  for (int Difference = -MaxChannel; Difference <= MaxChannel; ++Difference)
    Step[size_t(Difference + MaxChannel)] = BlendChannel(0, Difference, SCA);
  auto blend = [&](QRgb Src, QRgb Dst) {
    auto channel = [&](int Shift) {
      const int SC = int((Src >> Shift) & 0xFF), DC = int((Dst >> Shift) & 0xFF);
      if (!PerPixel) return DC + Step[size_t(SC - DC + MaxChannel)];
      const int SA = int(qAlpha(Src)) * SCA / 255;
      return SC * SCA / 255 + DC * (255 - SA) / 255;
    };
    return qRgba(channel(16), channel(8), channel(0), DestAlpha ? channel(24) : 255);
  };
  // rows and columns of the source looked up once, not per pixel: a chart's
  // half-transparent rectangle spent most of its time there
  const std::vector<int> SourceX = sourceColumns(To, From, FlipX);
  ForEachClippedRect(D->SurfaceClip(), To.Rect, [&](int PY, int X0, int X1) {
    const int SY = sourceIndex(PY - To.Rect.top(), To.Rect.height(), From.Rect.top(), From.Rect.height(), FlipY);
    const QRgb* SourceRow = Source32 ? reinterpret_cast<const QRgb*>(SourceImage->constScanLine(SY)) : nullptr;
    QRgb* DestRow = Dest32 ? reinterpret_cast<QRgb*>(DestImage->scanLine(PY)) : nullptr;
    uchar* DestBytes = Dest24 ? DestImage->scanLine(PY) : nullptr;
    for (int PX = X0; PX < X1; ++PX) {
      const int SX = SourceX[size_t(PX - To.Rect.left())];
      const QRgb Src = SourceRow ? SourceRow[SX] : SourceImage->pixel(SX, SY);
      if (DestRow) {
        DestRow[PX] = blend(Src, DestRow[PX]);
        continue;
      }
      if (DestBytes) {
        uchar* D3 = DestBytes + 3 * PX;
        const QRgb Out = blend(Src, qRgb(D3[2], D3[1], D3[0]));
        D3[0] = uchar(qBlue(Out));
        D3[1] = uchar(qGreen(Out));
        D3[2] = uchar(qRed(Out));
        continue;
      }
      const COLORREF C = ReadPixel(*DestImage, PX, PY);
      const QRgb Out = blend(Src, qRgb(GetRValue(C), GetGValue(C), GetBValue(C)));
      WritePixel(*DestImage, PX, PY, RGB(BYTE(qRed(Out)), BYTE(qGreen(Out)), BYTE(qBlue(Out))));
    }
  });
  return 1;
}

}  // namespace gdi
