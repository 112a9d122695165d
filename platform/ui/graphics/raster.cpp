#include "platform/ui/graphics/raster_p.h"

#include <QPainter>
#include <vector>
#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <unordered_map>

namespace gdi::detail {

namespace {

inline COLORREF fromArgb(QRgb P) { return COLORREF(qRed(P)) | (COLORREF(qGreen(P)) << 8) | (COLORREF(qBlue(P)) << 16); }
inline QRgb toArgb(COLORREF C) { return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)); }

bool is32Bit(QImage::Format F) {
  return F == QImage::Format_RGB32 || F == QImage::Format_ARGB32 || F == QImage::Format_ARGB32_Premultiplied;
}

bool isIndexed(QImage::Format F) {
  return F == QImage::Format_Mono || F == QImage::Format_MonoLSB || F == QImage::Format_Indexed8;
}

int nearestIndex(const QImage& Image, COLORREF C) {
  const QList<QRgb> Table = Image.colorTable();
  int Best = 0;
  int BestDistance = std::numeric_limits<int>::max();
  for (int I = 0; I < Table.size(); ++I) {
    const int DR = qRed(Table[I]) - GetRValue(C), DG = qGreen(Table[I]) - GetGValue(C),
              DB = qBlue(Table[I]) - GetBValue(C);
    const int Distance = DR * DR + DG * DG + DB * DB;
    if (Distance < BestDistance) {
      Best = I;
      BestDistance = Distance;
      if (Distance == 0) break;
    }
  }
  return Best;
}

// Palette look-ups of one paint call: the ink has few colours.
class TIndexCache {
public:
  explicit TIndexCache(const QImage& Image) : FImage(Image) {}
  int operator()(COLORREF C) {
    auto [It, Added] = FIndexes.try_emplace(C, 0);
    if (Added) It->second = nearestIndex(FImage, C);
    return It->second;
  }

private:
  const QImage& FImage;
  std::unordered_map<COLORREF, int> FIndexes;
};

// Fills Row up to Count with doubling copies of its first Done pixels: the
// C library's vectorised memcpy does the long runs.
void repeatHead(QRgb* Row, int Count, int Done) {
  while (Done < Count) {
    const int Chunk = std::min(Done, Count - Done);
    std::memcpy(Row + Done, Row, size_t(Chunk) * sizeof(QRgb));
    Done += Chunk;
  }
}

// Count pixels of Value from Row.  A plain loop stores one pixel per step
// (the compiler does not vectorise it at our optimisation level) and was
// most of the time of the chart's 3D bars.  The C library's wide-character
// fill stores 32-bit values with its widest vector stores, in one call:
// doubling copies spent most of a gradient's one-row bands on their short
// first copies.
inline void fill32(QRgb* Row, int Count, QRgb Value) {
  static_assert(sizeof(wchar_t) == sizeof(QRgb), "wmemset fills 32-bit values");
  std::wmemset(reinterpret_cast<wchar_t*>(Row), wchar_t(Value), size_t(Count));
}

// V mod N in 0 .. N-1, for negative V too.
inline int wrap(int V, int N) { return (V % N + N) % N; }

// The ink's colour at surface pixel (X, Y); false where a transparent hatch
// leaves the pixel alone.
inline bool inkAt(const TInk& Ink, int X, int Y, COLORREF& P) {
  if (Ink.Pattern) {
    P = PatternPixel(Ink, X, Y);
    return true;
  }
  if (Ink.Hatch < 0 || HatchBit(Ink.Hatch, X - Ink.Origin.X, Y - Ink.Origin.Y)) {
    P = Ink.Color;
    return true;
  }
  P = Ink.Back;
  return Ink.OpaqueBack;
}

// The pattern's pixels as the ink paints them, row by row.
std::vector<QRgb> patternPixels(const TInk& Ink) {
  const QImage& P = *Ink.Pattern;
  std::vector<QRgb> Result;
  Result.reserve(qsizetype(P.width()) * P.height());
  for (int Y = 0; Y < P.height(); ++Y)
    for (int X = 0; X < P.width(); ++X)
      Result.push_back(toArgb(IsMonochrome(P) ? (MonoBit(P, X, Y) ? Ink.Back : Ink.Color) : ReadPixel(P, X, Y)));
  return Result;
}

// Count pixels of a row tiled with TileRow (W pixels), starting at its
// pixel TX: one period from the tile, then doubling copies of it, whose
// lengths stay whole periods.
void tileRow(QRgb* Row, int Count, const QRgb* TileRow, int W, int TX) {
  const int Head = std::min(Count, W - TX);
  std::memcpy(Row, TileRow + TX, size_t(Head) * sizeof(QRgb));
  const int Period = std::min(Count, W);
  std::memcpy(Row + Head, TileRow, size_t(Period - Head) * sizeof(QRgb));
  repeatHead(Row, Count, Period);
}

// A copied pattern painted span by span.  A span whose columns were painted
// on a row a whole number of tiles above is copied from that row; only the
// first rows of each tile phase are tiled.
class TTiledRows {
public:
  TTiledRows(const std::vector<QRgb>& Tile, const TInk& Ink, uchar* Bits, qsizetype Stride)
      : FTile(Tile), FInk(Ink), FBits(Bits), FStride(Stride) {
    if (!Tile.empty()) {
      FWidth = Ink.Pattern->width();
      FLast.assign(size_t(Ink.Pattern->height()), TSpan{NoRow, 0, 0});
    }
  }

  void Paint(QRgb* Row, int Y, int X0, int X1) {
    const int Phase = wrap(Y - FInk.Origin.Y, int(FLast.size()));
    TSpan& Last = FLast[size_t(Phase)];
    if (Last.Y != NoRow && Last.Y != Y && Last.X0 <= X0 && X1 <= Last.X1) {
      const QRgb* Above = reinterpret_cast<const QRgb*>(FBits + Last.Y * FStride);
      std::memcpy(Row + X0, Above + X0, size_t(X1 - X0) * sizeof(QRgb));
      return;
    }
    tileRow(Row + X0, X1 - X0, FTile.data() + qsizetype(Phase) * FWidth, FWidth, wrap(X0 - FInk.Origin.X, FWidth));
    Last = {Y, X0, X1};
  }

private:
  static constexpr int NoRow = std::numeric_limits<int>::min();
  const std::vector<QRgb>& FTile;
  const TInk& FInk;
  uchar* FBits;
  qsizetype FStride;
  int FWidth = 0;
  std::vector<TSpan> FLast;  // per tile row: the last span tiled there
};

// Solid pixels over the rows Y0 .. Y1 - 1 of a block: a one-pixel column (a
// vertical stroke, a steep line's run) is stored down the rows without a
// fill call a pixel.
void fill32Block(uchar* Bits, qsizetype Stride, int Y0, int Y1, int X0, int X1, QRgb Value) {
  uchar* Row = Bits + Y0 * Stride + qsizetype(X0) * qsizetype(sizeof(QRgb));
  if (X1 - X0 == 1) {
    for (int Y = Y0; Y < Y1; ++Y, Row += Stride) *reinterpret_cast<QRgb*>(Row) = Value;
    return;
  }
  for (int Y = Y0; Y < Y1; ++Y, Row += Stride) fill32(reinterpret_cast<QRgb*>(Row), X1 - X0, Value);
}

// The blocks that Each(Fn) hands to Fn(Y0, Y1, X0, X1), handed on row by
// row: byRows(Each)(Fn) calls Fn(Y, X0, X1).
template <class TEach>
auto byRows(TEach Each) {
  return [Each](auto Fn) {
    Each([&](int Y0, int Y1, int X0, int X1) {
      for (int Y = Y0; Y < Y1; ++Y) Fn(Y, X0, X1);
    });
  };
}

// Each(Fn) hands the clipped blocks to Fn(Y0, Y1, X0, X1).
template <class TEach>
void paintImage(QImage& Image, TEach Each, const TInk& Ink) {
  if (Image.isNull()) return;
  const bool Copy = Ink.Rop2 == R2_COPYPEN;
  if (is32Bit(Image.format())) {
    uchar* Bits = Image.bits();
    const qsizetype Stride = Image.bytesPerLine();
    const QRgb Solid = toArgb(Ink.Color);
    // a copied pattern: its pixels resolved once, then tiled row by row
    std::vector<QRgb> Tile;
    if (Copy && Ink.Pattern) Tile = patternPixels(Ink);
    TTiledRows Tiles(Tile, Ink, Bits, Stride);
    if (Copy && Ink.Hatch < 0 && !Ink.Pattern) {
      Each([&](int Y0, int Y1, int X0, int X1) { fill32Block(Bits, Stride, Y0, Y1, X0, X1, Solid); });
      return;
    }
    byRows(Each)([&](int Y, int X0, int X1) {
      QRgb* Row = reinterpret_cast<QRgb*>(Bits + Y * Stride);
      if (!Tile.empty()) {
        Tiles.Paint(Row, Y, X0, X1);
        return;
      }
      for (int X = X0; X < X1; ++X) {
        COLORREF P;
        if (!inkAt(Ink, X, Y, P)) continue;
        Row[X] = toArgb(Copy ? P : ApplyRop2(Ink.Rop2, P, fromArgb(Row[X])));
      }
    });
    return;
  }
  TIndexCache Indexes(Image);
  const bool Indexed = isIndexed(Image.format());
  byRows(Each)([&](int Y, int X0, int X1) {
    for (int X = X0; X < X1; ++X) {
      COLORREF P;
      if (!inkAt(Ink, X, Y, P)) continue;
      const COLORREF C = Copy ? P : ApplyRop2(Ink.Rop2, P, ReadPixel(Image, X, Y));
      if (Indexed)
        Image.setPixel(X, Y, uint(Indexes(C)));
      else
        WritePixel(Image, X, Y, C);
    }
  });
}

// A channel's painted value n for every value d it had:
// n + trunc((d - n) * DestAlpha / 255).
using TMixTable = std::array<uchar, 256>;

TMixTable mixTable(int Painted, int DestAlpha) {
  TMixTable T;
  for (int Old = 0; Old < 256; ++Old) T[size_t(Old)] = uchar(BlendChannel(Painted, Old, DestAlpha));
  return T;
}

// As paintImage, each painted pixel then moved toward what it was by
// DestAlpha / 255 (alphafill.h).  A solid copying ink on 32- and 24-bit rows
// goes through one table per channel.
template <class TEach>
void paintBlended(QImage& Image, TEach Each, const TInk& Ink, int DestAlpha) {
  if (Image.isNull()) return;
  const bool Copy = Ink.Rop2 == R2_COPYPEN;
  const bool Deep = is32Bit(Image.format()), Bytes = Image.format() == QImage::Format_BGR888;
  if (Copy && Ink.Hatch < 0 && !Ink.Pattern && (Deep || Bytes)) {
    const TMixTable Red = mixTable(GetRValue(Ink.Color), DestAlpha), Green = mixTable(GetGValue(Ink.Color), DestAlpha),
                    Blue = mixTable(GetBValue(Ink.Color), DestAlpha);
    byRows(Each)([&](int Y, int X0, int X1) {
      if (Deep) {
        QRgb* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = X0; X < X1; ++X) Row[X] = qRgb(Red[qRed(Row[X])], Green[qGreen(Row[X])], Blue[qBlue(Row[X])]);
        return;
      }
      for (uchar* B = Image.scanLine(Y) + 3 * X0; B < Image.scanLine(Y) + 3 * X1; B += 3) {
        B[0] = Blue[B[0]];
        B[1] = Green[B[1]];
        B[2] = Red[B[2]];
      }
    });
    return;
  }
  auto Mix = [DestAlpha](int Painted, int Old) { return BYTE(BlendChannel(Painted, Old, DestAlpha)); };
  byRows(Each)([&](int Y, int X0, int X1) {
    for (int X = X0; X < X1; ++X) {
      COLORREF P;
      if (!inkAt(Ink, X, Y, P)) continue;
      const COLORREF Old = ReadPixel(Image, X, Y);
      const COLORREF New = Copy ? P : ApplyRop2(Ink.Rop2, P, Old);
      WritePixel(Image, X, Y,
                 RGB(Mix(GetRValue(New), GetRValue(Old)), Mix(GetGValue(New), GetGValue(Old)),
                     Mix(GetBValue(New), GetBValue(Old))));
    }
  });
}

// Surfaces without readable pixels (printer pages, metafiles): the spans as
// rectangles, raster operations drawn as copies.
template <class TEach>
void paintDevice(TSurface& Surface, TEach Each, const TInk& Ink) {
  QPainter* P = Surface.Painter();
  if (!P) return;
  P->setClipping(false);
  P->resetTransform();
  P->setRenderHint(QPainter::Antialiasing, false);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setOpacity(1);
  Surface.PainterStateOwner = nullptr;
  const QColor Solid(toArgb(Ink.Color));
  byRows(Each)([&](int Y, int X0, int X1) {
    if (Ink.Hatch < 0 && !Ink.Pattern) {
      P->fillRect(QRect(X0, Y, X1 - X0, 1), Solid);
      return;
    }
    for (int X = X0; X < X1; ++X) {
      COLORREF C;
      if (inkAt(Ink, X, Y, C)) P->fillRect(QRect(X, Y, 1, 1), QColor(toArgb(C)));
    }
  });
}

}  // namespace

DWORD ApplyRop2(int Rop2, DWORD P, DWORD D) {
  // Rop2 - 1 is the truth table over (P, D): bit 2P + D.
  const unsigned T = unsigned(Rop2 - 1);
  DWORD R = 0;
  if (T & 1) R |= ~P & ~D;
  if (T & 2) R |= ~P & D;
  if (T & 4) R |= P & ~D;
  if (T & 8) R |= P & D;
  return R & ColorBits;
}

DWORD ApplyRop3(DWORD Rop, DWORD P, DWORD S, DWORD D) {
  const unsigned Code = (Rop >> 16) & 0xFF;
  switch (Code) {
    case 0xCC: return S & ColorBits;  // SRCCOPY
    case 0xF0: return P & ColorBits;  // PATCOPY
    case 0x00: return 0;
    case 0xFF: return ColorBits;
    default: break;
  }
  DWORD R = 0;
  for (unsigned I = 0; I < 8; ++I) {
    if (!((Code >> I) & 1)) continue;
    R |= ((I & 4) ? P : ~P) & ((I & 2) ? S : ~S) & ((I & 1) ? D : ~D);
  }
  return R & ColorBits;
}

bool Rop3UsesPattern(DWORD Rop) {
  const unsigned C = (Rop >> 16) & 0xFF;
  return (((C >> 4) ^ C) & 0x0F) != 0;
}

bool Rop3UsesSource(DWORD Rop) {
  const unsigned C = (Rop >> 16) & 0xFF;
  return (((C >> 2) ^ C) & 0x33) != 0;
}

bool Rop3UsesDest(DWORD Rop) {
  const unsigned C = (Rop >> 16) & 0xFF;
  return (((C >> 1) ^ C) & 0x55) != 0;
}

bool HatchBit(int Hatch, int X, int Y) {
  X &= 7;  // two's complement: the period holds for negative offsets too
  Y &= 7;
  switch (Hatch) {
    case HS_HORIZONTAL: return Y == 0;
    case HS_VERTICAL: return X == 0;
    case HS_FDIAGONAL: return X == Y;
    case HS_BDIAGONAL: return X + Y == 7;
    case HS_CROSS: return X == 0 || Y == 0;
    case HS_DIAGCROSS: return X == Y || X + Y == 7;
    default: return true;
  }
}

COLORREF ReadPixel(const QImage& Image, int X, int Y) {
  const QImage::Format F = Image.format();
  if (is32Bit(F)) return fromArgb(reinterpret_cast<const QRgb*>(Image.constScanLine(Y))[X]);
  if (F == QImage::Format_BGR888) {
    const uchar* B = Image.constScanLine(Y) + 3 * X;
    return COLORREF(B[2]) | (COLORREF(B[1]) << 8) | (COLORREF(B[0]) << 16);
  }
  return fromArgb(Image.pixel(X, Y));
}

void WritePixel(QImage& Image, int X, int Y, COLORREF Color) {
  const QImage::Format F = Image.format();
  if (is32Bit(F)) {
    reinterpret_cast<QRgb*>(Image.scanLine(Y))[X] = toArgb(Color);
  } else if (F == QImage::Format_BGR888) {
    uchar* B = Image.scanLine(Y) + 3 * X;
    B[0] = GetBValue(Color);
    B[1] = GetGValue(Color);
    B[2] = GetRValue(Color);
  } else if (isIndexed(F)) {
    Image.setPixel(X, Y, uint(nearestIndex(Image, Color)));
  } else {
    Image.setPixel(X, Y, toArgb(Color));
  }
}

namespace {

// Paints the blocks that Each(Fn) hands out, inside Clip (DC's).
template <class TEach>
void paintClipped(TDC& DC, const TSurfaceClip& Clip, const TInk& Ink, TEach Each) {
  if (Ink.Rop2 == R2_NOP) return;
  TSurface* S = DC.Surface();
  if (!S || S->Kind() == TSurface::TKind::Screen) return;
  if (Clip.Rects.empty()) return;
  TInk Mapped = Ink;
  Mapped.Color &= ColorBits;
  Mapped.Back &= ColorBits;
  if (S->NearestColor) {
    Mapped.Color = S->NearestColor(Mapped.Color) & ColorBits;
    Mapped.Back = S->NearestColor(Mapped.Back) & ColorBits;
  }
  QImage* Image = S->DrawingPixels();
  if (!Image)
    paintDevice(*S, Each, Mapped);
  else if (DC.State.PaintDestAlpha != 0)
    paintBlended(*Image, Each, Mapped, DC.State.PaintDestAlpha);
  else
    paintImage(*Image, Each, Mapped);
}

}  // namespace

void PaintSpans(TDC& DC, const TSpans& Spans, const TInk& Ink) {
  if (Spans.empty()) return;
  const TSurfaceClip& Clip = DC.SurfaceClip();
  paintClipped(DC, Clip, Ink, [&](auto Fn) { ForEachClipped(Clip, Spans, Fn); });
}

void PaintRect(TDC& DC, const QRect& Rect, const TInk& Ink) {
  if (!Rect.isEmpty()) PaintRect(DC, DC.SurfaceClip(), Rect, Ink);
}

void PaintRect(TDC& DC, const TSurfaceClip& Clip, const QRect& Rect, const TInk& Ink) {
  if (Rect.isEmpty()) return;
  paintClipped(DC, Clip, Ink, [&](auto Fn) {
    size_t First = 0;
    ForEachClippedBlock(Clip, Rect, First, Fn);
  });
}

namespace {

// The walk of a one-pixel line.  Each step moves one pixel along the longer
// (major) side and one across where the line has drifted half a pixel or
// more (ties step across): after J steps it has gone
// (2 J Minor + Major) div (2 Major) pixels across.  Both sides reach 2^32
// for lines between the ends of the coordinates, so the products take 128 bits.
struct TLineWalk {
  TLineWalk(TPoint A, TPoint B)
      : DX(std::abs(int64_t(B.X) - A.X)), DY(std::abs(int64_t(B.Y) - A.Y)), SX(A.X < B.X ? 1 : -1),
        SY(A.Y < B.Y ? 1 : -1), XMajor(DX >= DY), Major(std::max(DX, DY)), Minor(std::min(DX, DY)) {}

  int64_t acrossAfter(int64_t Steps) const {
    return int64_t((__int128(2) * Steps * Minor + Major) / (__int128(2) * Major));
  }
  // The first place that has gone Across pixels across, or Major when none has.
  int64_t firstAcross(int64_t Across) const {
    if (Across <= 0) return 0;
    if (Across > Minor) return Major;
    const __int128 Num = __int128(2 * Across - 1) * Major, Den = __int128(2) * Minor;
    return int64_t((Num + Den - 1) / Den);
  }

  int64_t DX, DY;  // the sides' lengths
  int SX, SY;
  bool XMajor;
  int64_t Major, Minor;
};

// The steps J (as a half-open range) that take From + Sign * J into Lo .. Hi.
TLineRun stepsInto(int64_t From, int Sign, int64_t Lo, int64_t Hi) {
  return Sign > 0 ? TLineRun{Lo - From, Hi - From + 1} : TLineRun{From - Hi, From - Lo + 1};
}

}  // namespace

int64_t LinePixelCount(TPoint A, TPoint B) { return TLineWalk(A, B).Major; }

TLineRun LinePixelsInside(TPoint A, TPoint B, const QRect& Clip) {
  const TLineWalk W(A, B);
  if (W.Major == 0 || Clip.isEmpty()) return {};
  const bool X = W.XMajor;
  const TLineRun Along = X ? stepsInto(A.X, W.SX, Clip.left(), Clip.right())
                           : stepsInto(A.Y, W.SY, Clip.top(), Clip.bottom());
  const TLineRun AcrossSteps = X ? stepsInto(A.Y, W.SY, Clip.top(), Clip.bottom())
                                 : stepsInto(A.X, W.SX, Clip.left(), Clip.right());
  const int64_t First = std::max({int64_t(0), Along.First, W.firstAcross(AcrossSteps.First)});
  const int64_t End = std::min({W.Major, Along.End, W.firstAcross(AcrossSteps.End)});
  return First < End ? TLineRun{First, End} : TLineRun{};
}

namespace {

// Pixel (X, Y) added to Out: into the last span when it touches it in its row.
void addPixel(TSpans& Out, int X, int Y) {
  if (!Out.empty()) {
    TSpan& Last = Out.back();
    if (Last.Y == Y && Last.X1 == X) {
      ++Last.X1;
      return;
    }
    if (Last.Y == Y && Last.X0 == X + 1) {
      --Last.X0;
      return;
    }
  }
  Out.push_back({Y, X, X + 1});
}

// Fn(X, Y) for the pixels of the line from A to B at the places in Run, in order.
template <class F>
void walkLine(TPoint A, TPoint B, TLineRun Run, F Fn) {
  const TLineWalk W(A, B);
  const int64_t First = std::max<int64_t>(Run.First, 0), End = std::min(Run.End, W.Major);
  if (First >= End) return;
  // The walk's state at First: every step along X adds -DY to the error,
  // every step along Y adds DX.
  const int64_t Across = W.acrossAfter(First);
  const int64_t XSteps = W.XMajor ? First : Across, YSteps = W.XMajor ? Across : First;
  const int64_t DX = W.DX, DY = -W.DY;
  int64_t Err = int64_t(__int128(DX) + DY + __int128(XSteps) * DY + __int128(YSteps) * DX);
  int64_t PX = A.X + W.SX * XSteps, PY = A.Y + W.SY * YSteps;
  for (int64_t J = First; J < End; ++J) {
    Fn(int(PX), int(PY));
    const int64_t E2 = 2 * Err;
    if (E2 >= DY) {
      Err += DY;
      PX += W.SX;
    }
    if (E2 <= DX) {
      Err += DX;
      PY += W.SY;
    }
  }
}

}  // namespace

void AppendPixels(TSpans& Out, const std::vector<TPoint>& Pixels) {
  for (const TPoint& P : Pixels) addPixel(Out, P.X, P.Y);
}

void AppendLinePixels(std::vector<TPoint>& Out, TPoint A, TPoint B) {
  AppendLinePixels(Out, A, B, {0, LinePixelCount(A, B)});
}

void AppendLinePixels(std::vector<TPoint>& Out, TPoint A, TPoint B, TLineRun Run) {
  walkLine(A, B, Run, [&](int X, int Y) { Out.push_back({X, Y}); });
}

void AppendLineSpans(TSpans& Out, TPoint A, TPoint B, TLineRun Run) {
  walkLine(A, B, Run, [&](int X, int Y) { addPixel(Out, X, Y); });
}

COLORREF PatternPixel(const TInk& Ink, int X, int Y) {
  const QImage& Tile = *Ink.Pattern;
  const int TX = wrap(X - Ink.Origin.X, Tile.width());
  const int TY = wrap(Y - Ink.Origin.Y, Tile.height());
  return IsMonochrome(Tile) ? (MonoBit(Tile, TX, TY) ? Ink.Back : Ink.Color) : ReadPixel(Tile, TX, TY);
}

}  // namespace gdi::detail
