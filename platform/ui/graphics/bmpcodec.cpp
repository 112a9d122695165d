/*
 * Turns BMP file bytes into a QImage and back. Reading runs in stages that each rely on the one
 * before: the header is parsed and checked, a row conversion and image format are chosen from it,
 * the palette is read, and then one file row at a time is converted into a scan line. Writing
 * picks a layout whose scan lines already match the file's rows, except for 4-bit pixels, which
 * are packed on the way out. A packed DIB, which lacks the 14-byte file header, gets one put in
 * front so that it can be read as a file. Malformed input raises EInvalidGraphic.
 */
#include "platform/ui/graphics/bmpcodec.h"

#include "platform/rtl/streams.h"
#include "platform/ui/graphics/picture.h"

#include <QtEndian>
#include <bit>
#include <cassert>
#include <cstring>

namespace {

// Offsets in a file count from its first byte, so they are 14 more than the same field's offset
// within a DIB.
constexpr int FileHeaderSize = 14;
constexpr Cardinal CoreHeaderSize = 12, InfoHeaderSize = 40, V4HeaderSize = 108, V5HeaderSize = 124;
constexpr Cardinal BI_RGB = 0, BI_BITFIELDS = 3;
constexpr int MaskCount = 4;  // red, green, blue, alpha

// Being [[noreturn]], it can end a switch case or guard a value without a return after it.
[[noreturn]] void invalidBitmap() { throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid")); }

// These three readers check no bounds: the caller must already know that Offset plus the value's
// size lies within B.
inline Cardinal u16At(const QByteArray& B, int Offset) {
  return qFromLittleEndian<quint16>(B.constData() + Offset);
}
inline Cardinal u32At(const QByteArray& B, int Offset) {
  return qFromLittleEndian<quint32>(B.constData() + Offset);
}
inline Integer i32At(const QByteArray& B, int Offset) { return qFromLittleEndian<qint32>(B.constData() + Offset); }

// Reads from the file's first byte on, every count checked against the bytes
// the stream has left before anything is allocated.
class TBmpReader {
public:
  // The start is wherever the stream stands, so a BMP may follow other data; file offsets are
  // taken relative to it. The end is fixed here and not asked for again.
  explicit TBmpReader(TStream* Stream) : FStream(Stream), FStart(Stream->Position()), FEnd(Stream->Size()) {}

  Int64 Offset() { return FStream->Position() - FStart; }
  Int64 Left() { return FEnd - FStream->Position(); }
  QByteArray Read(Int64 Count) {
    if (Count < 0 || Count > Left()) invalidBitmap();
    QByteArray Bytes(qsizetype(Count), Qt::Uninitialized);
    FStream->ReadBuffer(Bytes.data(), Count);
    return Bytes;
  }
  void ReadInto(void* Buffer, Int64 Count) {
    if (Count < 0 || Count > Left()) invalidBitmap();
    FStream->ReadBuffer(Buffer, Count);
  }
  // Forward only: the rows never overlap what was read.
  void SkipTo(Int64 FileOffset) {
    // The pixel offset comes from the file, so it may point back into the headers or past the end;
    // both are refused. A gap between palette and pixels is allowed and skipped.
    if (FileOffset < Offset() || FStart + FileOffset > FEnd) invalidBitmap();
    FStream->SetPosition(FStart + FileOffset);
  }

private:
  TStream* FStream;
  Int64 FStart;
  Int64 FEnd;
};

// The header fields in one form for all header sizes. Sizes are 64-bit so that negating the height
// and computing strides do not overflow 32 bits. PaletteSize counts entries and stays 0 above 8
// bits per pixel.
struct THeader {
  Int64 Width = 0;
  Int64 Height = 0;  // rows
  bool TopDown = false;
  int BitCount = 0;
  Cardinal Compression = BI_RGB;
  Cardinal Masks[MaskCount] = {};
  Int64 PaletteSize = 0;
  int PaletteEntrySize = 4;
  Integer XPelsPerMeter = 0;
  Integer YPelsPerMeter = 0;
};

// Leaves the reader just after the header and any separate masks, which is where the palette
// starts; readPalette depends on that position.
THeader readHeader(TBmpReader& Reader, Cardinal& PixelOffset) {
  const QByteArray File = Reader.Read(FileHeaderSize);
  if (File[0] != 'B' || File[1] != 'M') invalidBitmap();
  PixelOffset = u32At(File, 10);
  const Cardinal InfoSize = u32At(Reader.Read(4), 0);
  // The size must be one of these four before it is used: below 4, the InfoSize - 4 of the next
  // read would wrap round to a huge count.
  if (InfoSize != CoreHeaderSize && InfoSize != InfoHeaderSize && InfoSize != V4HeaderSize &&
      InfoSize != V5HeaderSize)
    invalidBitmap();
  // Info lacks the 4 size bytes, so its offsets are 4 less than in the header: the bit count at
  // header offset 14 is read at 10.
  const QByteArray Info = Reader.Read(InfoSize - 4);  // from the width on
  THeader H;
  Cardinal Planes, ColorsUsed = 0;
  // The 12-byte header has unsigned 16-bit sizes, no compression or resolution fields and 3-byte
  // palette entries; its rows are taken as bottom-up.
  if (InfoSize == CoreHeaderSize) {
    H.Width = u16At(Info, 0);
    H.Height = u16At(Info, 2);
    Planes = u16At(Info, 4);
    H.BitCount = int(u16At(Info, 6));
    H.PaletteEntrySize = 3;
    if (H.BitCount == 16 || H.BitCount == 32) invalidBitmap();
  } else {
    H.Width = i32At(Info, 0);
    const Int64 Height = i32At(Info, 4);
    // A negative height marks rows stored top-down: -20 gives 20 rows with TopDown set.
    H.TopDown = Height < 0;
    H.Height = H.TopDown ? -Height : Height;
    Planes = u16At(Info, 8);
    H.BitCount = int(u16At(Info, 10));
    H.Compression = u32At(Info, 12);
    H.XPelsPerMeter = i32At(Info, 20);
    H.YPelsPerMeter = i32At(Info, 24);
    ColorsUsed = u32At(Info, 28);
    if (H.Compression == BI_BITFIELDS) {
      // After a 40-byte header the three colour masks follow as separate bytes, and alpha stays 0.
      // The longer headers hold four masks inside, at header offset 40, which is 36 in Info.
      const QByteArray MaskBytes = InfoSize == InfoHeaderSize ? Reader.Read(3 * 4) : Info.mid(36, MaskCount * 4);
      for (int I = 0; I < MaskBytes.size() / 4; ++I) H.Masks[I] = u32At(MaskBytes, I * 4);
    }
  }
  if (Planes != 1 || H.Width <= 0 || H.Height <= 0) invalidBitmap();
  switch (H.BitCount) {
    case 1:
    case 4:
    case 8:
      // Zero colours used means a full table, 256 entries at 8 bits. The limit below keeps
      // readPalette's writes inside its table of 1 << BitCount entries.
      H.PaletteSize = ColorsUsed ? Int64(ColorsUsed) : Int64(1) << H.BitCount;
      if (H.PaletteSize > (Int64(1) << H.BitCount)) invalidBitmap();
      [[fallthrough]];
    case 24:
      // Reached for palette images too, so run-length compressed files are refused here.
      if (H.Compression != BI_RGB) invalidBitmap();
      break;
    case 16:
    case 32:
      if (H.Compression != BI_RGB && H.Compression != BI_BITFIELDS) invalidBitmap();
      break;
    default:
      invalidBitmap();
  }
  return H;
}

// Entries are stored blue, green, red, with a fourth byte in the longer headers that is ignored. A
// 4-bit file with 10 entries still gets a table of 16, the last six black.
QList<QRgb> readPalette(TBmpReader& Reader, const THeader& H) {
  const QByteArray Bytes = Reader.Read(H.PaletteSize * H.PaletteEntrySize);
  // Every index a row can hold gets a colour, so no pixel reads past the table.
  QList<QRgb> Table(qsizetype(1) << H.BitCount, qRgb(0, 0, 0));
  for (Int64 I = 0; I < H.PaletteSize; ++I) {
    const uchar* E = reinterpret_cast<const uchar*>(Bytes.constData()) + I * H.PaletteEntrySize;
    Table[I] = qRgb(E[2], E[1], E[0]);
  }
  return Table;
}

// One colour channel of a BI_BITFIELDS mask, scaled to 8 bits.
struct TChannel {
  Cardinal Mask = 0;
  int Shift = 0;
  int Bits = 0;

  static TChannel Of(Cardinal Mask) {
    TChannel C;
    if (!Mask) return C;
    // For 0x07E0 the shift is 5 and the width 6 bits. The run test adds 1 to the shifted mask:
    // 0x3F + 1 shares no bit with 0x3F, while a mask with a hole, such as 5 (binary 101), gives 5
    // & 6 = 4 and is refused.
    C.Mask = Mask;
    C.Shift = std::countr_zero(Mask);
    C.Bits = std::popcount(Mask);
    // the mask must be one run of bits
    if (((Mask >> C.Shift) & ((Mask >> C.Shift) + 1)) != 0) invalidBitmap();
    return C;
  }
  int Value(Cardinal Pixel) const {
    // An absent channel reads as 0; returning early also avoids dividing by zero below.
    if (!Bits) return 0;
    const Cardinal Raw = (Pixel & Mask) >> Shift;
    // Wide channels keep their top 8 bits; narrow ones are stretched so that their maximum becomes
    // 255. With 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    return Bits >= 8 ? int(Raw >> (Bits - 8)) : int(Raw * 255 / ((Cardinal(1) << Bits) - 1));
  }
};

// Copy takes the row's bytes as they are; the other kinds rewrite each pixel.
enum class TRowKind { Copy, Nibbles, Pixels555, Masked16, Masked32 };

// How the file's pixels become the image's, and the image format.
TRowKind rowKind(const THeader& H, QImage::Format& Format) {
  const Cardinal* M = H.Masks;
  const bool Bitfields = H.Compression == BI_BITFIELDS;
  switch (H.BitCount) {
    case 1: Format = QImage::Format_Mono; return TRowKind::Copy;
    case 4: Format = QImage::Format_Indexed8; return TRowKind::Nibbles;
    case 8: Format = QImage::Format_Indexed8; return TRowKind::Copy;
    case 24: Format = QImage::Format_BGR888; return TRowKind::Copy;
    case 16:
      // 16-bit pixels without masks are 5-5-5, so the explicit 5-5-5 masks take the same path.
      if (!Bitfields || (M[0] == 0x7C00 && M[1] == 0x03E0 && M[2] == 0x001F)) {
        Format = QImage::Format_RGB555;
        return TRowKind::Pixels555;
      }
      if (M[0] == 0xF800 && M[1] == 0x07E0 && M[2] == 0x001F) {
        Format = QImage::Format_RGB16;
        return TRowKind::Copy;
      }
      // A 16-bit pixel has no bits above 0xFFFF for a mask to select. Other layouts within that
      // range are widened to 24 bits, which drops any alpha.
      if ((M[0] | M[1] | M[2] | M[3]) > 0xFFFF) invalidBitmap();
      Format = QImage::Format_BGR888;
      return TRowKind::Masked16;
    default: {  // 32
      const bool Standard = !Bitfields || (M[0] == 0x00FF0000 && M[1] == 0x0000FF00 && M[2] == 0x000000FF &&
                                           (M[3] == 0 || M[3] == 0xFF000000));
      // Only a file that names an alpha mask gives an image with alpha.
      Format = Bitfields && M[3] ? QImage::Format_ARGB32 : QImage::Format_RGB32;
      return Standard ? TRowKind::Copy : TRowKind::Masked32;
    }
  }
}

// Covers the formats rowKind can choose; RGB32 and ARGB32 fall under the default.
int storageBits(QImage::Format Format) {
  switch (Format) {
    case QImage::Format_Mono: return 1;
    case QImage::Format_Indexed8: return 8;
    case QImage::Format_RGB555:
    case QImage::Format_RGB16: return 16;
    case QImage::Format_BGR888: return 24;
    default: return 32;
  }
}

// Source and Dest are single rows, and the padding at the end of Source is not used. Channels
// matters just for the two masked kinds.
void convertRow(TRowKind Kind, const uchar* Source, uchar* Dest, int Width, int BitCount, const TChannel* Channels) {
  switch (Kind) {
    case TRowKind::Copy:
      // Rounded up to whole bytes: 10 pixels of 1 bit copy 2 bytes.
      std::memcpy(Dest, Source, size_t((Int64(Width) * BitCount + 7) / 8));
      break;
    case TRowKind::Nibbles:
      // The high half of a byte is the left pixel: 0x3A gives indices 3 and 10.
      for (int X = 0; X < Width; ++X) Dest[X] = X & 1 ? Source[X / 2] & 0x0F : Source[X / 2] >> 4;
      break;
    case TRowKind::Pixels555:
      // the top bit is unused in the file and must be clear in the image
      for (int X = 0; X < Width; ++X)
        qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(Source + 2 * X) & 0x7FFF), Dest + 2 * X);
      break;
    case TRowKind::Masked16:
      for (int X = 0; X < Width; ++X) {
        const Cardinal P = qFromLittleEndian<quint16>(Source + 2 * X);
        // BGR888 stores blue first, while the masks are in the order red, green, blue.
        Dest[3 * X] = uchar(Channels[2].Value(P));
        Dest[3 * X + 1] = uchar(Channels[1].Value(P));
        Dest[3 * X + 2] = uchar(Channels[0].Value(P));
      }
      break;
    case TRowKind::Masked32: {
      auto* Row = reinterpret_cast<QRgb*>(Dest);
      for (int X = 0; X < Width; ++X) {
        const Cardinal P = qFromLittleEndian<quint32>(Source + 4 * X);
        // Without an alpha mask the pixel is made opaque, since an absent channel would read as 0.
        const int Alpha = Channels[3].Bits ? Channels[3].Value(P) : 255;
        Row[X] = qRgba(Channels[0].Value(P), Channels[1].Value(P), Channels[2].Value(P), Alpha);
      }
      break;
    }
  }
}

}  // namespace

// Starts at the stream's current position and, on success, leaves it just after the last pixel
// row.
TBmpImage ReadBmp(TStream* Stream) {
  TBmpReader Reader(Stream);
  Cardinal PixelOffset = 0;
  const THeader H = readHeader(Reader, PixelOffset);
  QImage::Format Format;
  const TRowKind Kind = rowKind(H, Format);
  // Uses the bits per pixel in memory, which can differ from the file's: a 4-bit file is held at
  // 8.
  CheckGraphicSize(H.Width, H.Height, storageBits(Format));
  const QList<QRgb> Palette = H.PaletteSize ? readPalette(Reader, H) : QList<QRgb>();
  TChannel Channels[MaskCount];
  // Each mask is checked here, even when the rows are then copied without using the channels.
  for (int I = 0; I < MaskCount; ++I) Channels[I] = TChannel::Of(H.Masks[I]);

  Reader.SkipTo(PixelOffset);
  // File rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so 16 bytes.
  const Int64 Stride = ((H.Width * H.BitCount + 31) / 32) * 4;
  // Checked before the image is allocated, so a short file with a large claimed size fails early.
  if (Stride * H.Height > Reader.Left()) invalidBitmap();

  TBmpImage Result;
  Result.BitCount = H.BitCount;
  Result.XPelsPerMeter = H.XPelsPerMeter;
  Result.YPelsPerMeter = H.YPelsPerMeter;
  QImage& Image = Result.Image;
  Image = QImage(int(H.Width), int(H.Height), Format);
  if (Image.isNull()) throw EOutOfResources(QStringLiteral("Out of system resources"));
  if (!Palette.isEmpty()) Image.setColorTable(Palette);
  QByteArray Row(qsizetype(Stride), Qt::Uninitialized);
  for (Int64 I = 0; I < H.Height; ++I) {
    Reader.ReadInto(Row.data(), Stride);
    const int Y = int(H.TopDown ? I : H.Height - 1 - I);
    convertRow(Kind, reinterpret_cast<const uchar*>(Row.constData()), Image.scanLine(Y), int(H.Width), H.BitCount,
               Channels);
  }
  return Result;
}

namespace {

// How an image is stored in a written file: its bit count, the compression,
// and what sits between the info header and the pixels (colour table or
// the 5-6-5 masks).
struct TBmpLayout {
  int BitCount = 24;
  Cardinal Compression = BI_RGB;
  QByteArray Extra;
  QImage Rows;  // the image in the format whose scanlines are the file's rows
};

// Entries past the image's own table stay zero, which is black, so the table has the full length
// the header implies.
QByteArray colourTable(const QImage& Image, int Entries) {
  QByteArray Table(Entries * 4, '\0');
  const QList<QRgb> Colours = Image.colorTable();
  for (int I = 0; I < Entries && I < Colours.size(); ++I) {
    Table[I * 4] = char(qBlue(Colours[I]));
    Table[I * 4 + 1] = char(qGreen(Colours[I]));
    Table[I * 4 + 2] = char(qRed(Colours[I]));
  }
  return Table;
}

// BitCount matters only for Indexed8 images, which hold one byte per pixel whether they stand for
// 4 or 8 bits; the other formats fix their own bit count.
TBmpLayout layoutOf(const QImage& Image, int BitCount) {
  TBmpLayout L;
  switch (Image.format()) {
    case QImage::Format_Mono:
      L.BitCount = 1;
      L.Extra = colourTable(Image, 2);
      L.Rows = Image;
      return L;
    case QImage::Format_Indexed8:
      L.BitCount = BitCount == 4 ? 4 : 8;
      L.Extra = colourTable(Image, 1 << L.BitCount);
      L.Rows = Image;
      return L;
    case QImage::Format_RGB555:
      // 5-5-5 is what plain 16-bit BI_RGB means, so no masks are needed, unlike 5-6-5 below.
      L.BitCount = 16;
      L.Rows = Image;
      return L;
    case QImage::Format_RGB16: {
      L.BitCount = 16;
      L.Compression = BI_BITFIELDS;
      L.Extra = QByteArray(12, '\0');
      qToLittleEndian<quint32>(0xF800, L.Extra.data());
      qToLittleEndian<quint32>(0x07E0, L.Extra.data() + 4);
      qToLittleEndian<quint32>(0x001F, L.Extra.data() + 8);
      L.Rows = Image;
      return L;
    }
    default:
      break;
  }
  const bool Bits32 = Image.depth() == 32;
  L.BitCount = Bits32 ? 32 : 24;
  // 32-bit images go out with their four bytes as stored; remaining formats are converted to
  // 24-bit.
  L.Rows = Bits32 || Image.format() == QImage::Format_BGR888 ? Image : Image.convertToFormat(QImage::Format_BGR888);
  return L;
}

// Row Y of L as the file stores it (Stride bytes, padding zero).
void fileRow(const TBmpLayout& L, int Y, QByteArray& Row) {
  const uchar* Source = L.Rows.constScanLine(Y);
  if (L.BitCount == 4) {
    // The nibbles are combined with OR, so the previous row's bits must be cleared first. Indices
    // 3 and 10 become 0x3A.
    Row.fill('\0');
    for (int X = 0; X < L.Rows.width(); ++X)
      Row[X / 2] = char(uchar(Row[X / 2]) | ((Source[X] & 0x0F) << (X % 2 ? 0 : 4)));
    return;
  }
  // Each row overwrites the same bytes, so the padding keeps the zeros the caller put there.
  std::memcpy(Row.data(), Source, size_t((L.Rows.width() * L.BitCount + 7) / 8));
}

}  // namespace

void WriteBmp(TStream* Stream, const QImage& Image, Integer XPelsPerMeter, Integer YPelsPerMeter, int BitCount) {
  assert(!Image.isNull() && "an empty bitmap writes no file");
  const TBmpLayout L = layoutOf(Image, BitCount);
  const int Width = L.Rows.width(), Height = L.Rows.height();
  const int Stride = ((Width * L.BitCount + 31) / 32) * 4;
  // Also the offset of the pixels: with an 8-bit table, 14 + 40 + 1024 = 1078.
  const Cardinal HeadersSize = FileHeaderSize + InfoHeaderSize + Cardinal(L.Extra.size());
  const Cardinal ImageSize = Cardinal(Stride) * Cardinal(Height);

  // Fields not set below stay zero. Among them is the count of colours used, where zero means a
  // full table, as colourTable supplies.
  QByteArray Headers(int(FileHeaderSize + InfoHeaderSize), '\0');
  char* H = Headers.data();
  H[0] = 'B';
  H[1] = 'M';
  qToLittleEndian<quint32>(HeadersSize + ImageSize, H + 2);
  qToLittleEndian<quint32>(HeadersSize, H + 10);
  qToLittleEndian<quint32>(InfoHeaderSize, H + 14);
  qToLittleEndian<qint32>(Width, H + 18);
  qToLittleEndian<qint32>(Height, H + 22);  // positive: bottom-up
  qToLittleEndian<quint16>(1, H + 26);
  qToLittleEndian<quint16>(quint16(L.BitCount), H + 28);
  qToLittleEndian<quint32>(L.Compression, H + 30);
  qToLittleEndian<quint32>(ImageSize, H + 34);
  qToLittleEndian<qint32>(XPelsPerMeter, H + 38);
  qToLittleEndian<qint32>(YPelsPerMeter, H + 42);
  Stream->WriteBuffer(Headers.constData(), Headers.size());
  if (!L.Extra.isEmpty()) Stream->WriteBuffer(L.Extra.constData(), Integer(L.Extra.size()));

  QByteArray Row(Stride, '\0');  // the padding stays zero
  // The positive height written above promises bottom-up rows, so the last scan line goes first.
  for (int Y = Height - 1; Y >= 0; --Y) {
    fileRow(L, Y, Row);
    Stream->WriteBuffer(Row.constData(), Stride);
  }
}

// Works out where the pixels start, which a DIB does not state, and checks no more than it needs
// for that; the pixel data itself is not checked.
QByteArray BmpFileFromDib(const QByteArray& Dib) {
  if (Dib.size() < 4) invalidBitmap();
  const Cardinal HeaderSize = u32At(Dib, 0);
  if (HeaderSize != CoreHeaderSize && HeaderSize < InfoHeaderSize) invalidBitmap();
  // The header must be complete before its fields are read; the furthest, colours used, ends at
  // byte 36 of at least 40.
  if (Dib.size() < qsizetype(HeaderSize)) invalidBitmap();
  const bool Core = HeaderSize == CoreHeaderSize;
  // Offsets inside the info header (the file offsets above less 14).
  const Cardinal BitCount = u16At(Dib, Core ? 10 : 14);
  const Cardinal Compression = Core ? BI_RGB : u32At(Dib, 16);
  const Cardinal ColoursUsed = Core ? 0 : u32At(Dib, 32);
  Int64 Extra = 0;
  // Longer headers hold the masks themselves, so they add nothing after the header.
  if (HeaderSize == InfoHeaderSize && Compression == BI_BITFIELDS) Extra += 3 * 4;
  // The table lies between header and pixels: 16 entries take 64 bytes, or 48 with the 12-byte
  // header. Above 8 bits per pixel no table is counted.
  if (BitCount <= 8) Extra += Int64(ColoursUsed ? ColoursUsed : 1u << BitCount) * (Core ? 3 : 4);
  const Int64 PixelOffset = FileHeaderSize + Int64(HeaderSize) + Extra;
  if (PixelOffset > FileHeaderSize + Int64(Dib.size())) invalidBitmap();

  QByteArray File(FileHeaderSize, '\0');
  File[0] = 'B';
  File[1] = 'M';
  qToLittleEndian<quint32>(quint32(FileHeaderSize + Dib.size()), File.data() + 2);
  qToLittleEndian<quint32>(quint32(PixelOffset), File.data() + 10);
  return File + Dib;
}
