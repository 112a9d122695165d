// EMF and placeable WMF: writing a metafile document as records and reading
// the records back.  Files are untrusted: every size, count and offset read
// is checked against the bytes before it is used.
#include "platform/ui/graphics/metafile_p.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/picture.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <numeric>
#include <optional>
#include <variant>

using namespace gdi;

namespace metafile_detail {

// Returns the index of an equal clip, adding one only when none is found, so equal regions share
// an index. The writers rely on this: they compare indexes, not regions, to decide whether the
// clip changed. No clip finds entry 0, which a new document already holds.
int TMetaDocument::ClipIndex(const std::optional<QRegion>& Clip) {
  for (size_t I = 0; I < Clips.size(); ++I)
    if (Clips[I].has_value() == Clip.has_value() && (!Clip || *Clips[I] == *Clip)) return int(I);
  Clips.push_back(Clip);
  return int(Clips.size() - 1);
}

namespace {

// The single exit for malformed input in both readers, so callers see one exception whatever was
// wrong.
[[noreturn]] void invalid() { throw EInvalidGraphic(QStringLiteral("Metafile is not valid")); }

constexpr Cardinal SRCCOPY_ROP = 0x00CC0020;
constexpr int MaxObjects = 4096;         // handle table of a file we read
constexpr int MaxTextUnits = 1 << 20;

// ---------------------------------------------------------------------------
// little-endian bytes

class TByteWriter {
 public:
  void u8(quint8 V) { FBytes.append(char(V)); }
  void u16(quint16 V) { put(qToLittleEndian(V)); }
  void i16(qint16 V) { put(qToLittleEndian(V)); }
  void u32(quint32 V) { put(qToLittleEndian(V)); }
  void i32(qint32 V) { put(qToLittleEndian(V)); }
  // Copies the float's bit pattern into an integer so that it goes through the same byte ordering
  // as the rest.
  void f32(float V) {
    quint32 Bits;
    std::memcpy(&Bits, &V, 4);
    u32(Bits);
  }
  void bytes(const QByteArray& B) { FBytes.append(B); }
  void zeros(int Count) { FBytes.append(Count, '\0'); }
  // Pads by the length of the whole buffer, not of the record. That aligns a record only because
  // each one starts on a multiple itself.
  void pad(int Multiple) {
    while (FBytes.size() % Multiple) FBytes.append('\0');
  }
  qsizetype size() const { return FBytes.size(); }
  // Overwrites four bytes already written and never grows the buffer, so a placeholder must have
  // been put at At before.
  void patch32(qsizetype At, quint32 V) { qToLittleEndian(V, FBytes.data() + At); }
  void patch16(qsizetype At, quint16 V) { qToLittleEndian(V, FBytes.data() + At); }
  QByteArray& data() { return FBytes; }

 private:
  template <class T>
  void put(T V) {
    FBytes.append(reinterpret_cast<const char*>(&V), sizeof V);
  }
  QByteArray FBytes;
};

// A view of bytes whose reads past the end raise.
class TByteReader {
 public:
  TByteReader(const char* Data, qsizetype Size) : FData(Data), FSize(Size) {}
  qsizetype size() const { return FSize; }
  quint8 u8(qsizetype At) const { return quint8(*at(At, 1)); }
  quint16 u16(qsizetype At) const { return qFromLittleEndian<quint16>(at(At, 2)); }
  qint16 i16(qsizetype At) const { return qFromLittleEndian<qint16>(at(At, 2)); }
  quint32 u32(qsizetype At) const { return qFromLittleEndian<quint32>(at(At, 4)); }
  qint32 i32(qsizetype At) const { return qFromLittleEndian<qint32>(at(At, 4)); }
  const char* at(qsizetype At, qsizetype Count) const {
    // Compares Count with the bytes left rather than adding it to At, so a huge count cannot
    // overflow the check. Zero bytes at the very end are allowed, which an empty string needs.
    if (At < 0 || Count < 0 || At > FSize || Count > FSize - At) invalid();
    return FData + At;
  }
  // Offsets in the new view start at its own beginning. The readers cut one view per record, so a
  // field read past a short record raises instead of picking up bytes of the next one.
  TByteReader sub(qsizetype At, qsizetype Count) const { return TByteReader(at(At, Count), Count); }

 private:
  const char* FData;
  qsizetype FSize;
};

// ---------------------------------------------------------------------------
// bitmaps inside records: bottom-up BI_RGB DIBs

constexpr int BitmapInfoSize = 40;

QByteArray dibBits(const QImage& Image, int BitCount) {
  const QImage Rgb = Image.convertToFormat(QImage::Format_RGB32);
  // Rows are padded to four bytes: 3 pixels at 24 bits are 72 bits, which round up to 3 words or
  // 12 bytes, the last 3 of them zeros from the initial fill.
  const int Stride = ((Rgb.width() * BitCount + 31) / 32) * 4;
  QByteArray Bits(qsizetype(Stride) * Rgb.height(), '\0');
  for (int Y = 0; Y < Rgb.height(); ++Y) {
    // The bottom row of the image is stored first, matching the positive height writeBitmapInfo
    // puts in the header.
    const QRgb* Row = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Rgb.height() - 1 - Y));
    uchar* Out = reinterpret_cast<uchar*>(Bits.data()) + qsizetype(Y) * Stride;
    for (int X = 0; X < Rgb.width(); ++X) {
      *Out++ = uchar(qBlue(Row[X]));
      *Out++ = uchar(qGreen(Row[X]));
      *Out++ = uchar(qRed(Row[X]));
      if (BitCount == 32) *Out++ = 0;
    }
  }
  return Bits;
}

void writeBitmapInfo(TByteWriter& W, const QImage& Image, int BitCount, quint32 BitsSize) {
  W.u32(BitmapInfoSize);
  W.i32(Image.width());
  W.i32(Image.height());
  W.u16(1);
  W.u16(quint16(BitCount));
  W.u32(0);  // BI_RGB
  W.u32(BitsSize);
  // The resolution and palette fields; neither bit count written here uses a palette.
  W.zeros(16);
}

// A DIB whose header lies at Info and whose bits lie at Bits (both inside R).
QImage readDib(const TByteReader& R, qsizetype Info, qsizetype InfoSize, qsizetype Bits, qsizetype BitsSize) {
  if (InfoSize < BitmapInfoSize) invalid();
  const TByteReader H = R.sub(Info, InfoSize);
  const qint32 Width = H.i32(4), SignedHeight = H.i32(8);
  const int BitCount = H.u16(14);
  // Only uncompressed single-plane bitmaps of 24 or 32 bits are taken, so no palette has to be
  // found between header and pixels.
  if (H.u32(0) < BitmapInfoSize || H.u16(12) != 1 || H.u32(16) != 0) invalid();
  if (BitCount != 24 && BitCount != 32) invalid();
  // Widened before the sign is changed, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const Int64 Height = SignedHeight < 0 ? -Int64(SignedHeight) : SignedHeight;
  // The size limit comes before the image is allocated and before Stride times Height is formed.
  if (Width <= 0 || Height <= 0 || !GraphicSizeFits(Width, Height, 32)) invalid();
  const Int64 Stride = ((Int64(Width) * BitCount + 31) / 32) * 4;
  // BitsSize is only what the record claims; the sub view below also checks that those bytes are
  // really there.
  if (Stride * Height > BitsSize) invalid();
  const TByteReader Pixels = R.sub(Bits, qsizetype(Stride * Height));
  QImage Image(Width, int(Height), QImage::Format_RGB32);
  const int Step = BitCount / 8;
  for (int Y = 0; Y < Height; ++Y) {
    // A negative height means the top row is stored first. Otherwise rows are taken from the end:
    // with a height of 3, output row 0 reads stored row 2.
    const int Row = SignedHeight < 0 ? Y : int(Height - 1 - Y);
    const uchar* In = reinterpret_cast<const uchar*>(Pixels.at(qsizetype(Row * Stride), qsizetype(Stride)));
    QRgb* Out = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    // Bytes lie in blue, green, red order; a fourth byte at 32 bits is stepped over.
    for (int X = 0; X < Width; ++X, In += Step) Out[X] = qRgb(In[2], In[1], In[0]);
  }
  return Image;
}

// ---------------------------------------------------------------------------
// what the writers select, shared by both formats

// The state a writer last put into the file, so that it only writes changes.
struct TWrittenState {
  // Empty until first written, so the first comparison with any value differs and the record goes
  // out. Clip can start at 0 because a new file has no clip.
  std::optional<TMetaPen> Pen;
  std::optional<TMetaBrush> Brush;
  std::optional<TMetaFont> Font;
  std::optional<COLORREF> TextColor;
  std::optional<bool> Winding;
  int Clip = 0;
};

QRect clipBounds(const TMetaDocument& Doc, int Clip) {
  const auto& C = Doc.Clips[size_t(Clip)];
  return C ? C->boundingRect() : QRect();
}

// What both formats write for a record: the state changes it needs, then the
// record itself, each in the format's own form.
class TFormatWriter {
 public:
  // Keeps a reference, so the document must outlive the writer.
  explicit TFormatWriter(const TMetaDocument& Doc) : FDoc(Doc) {}
  virtual ~TFormatWriter() = default;

 protected:
  void writeOp(const TMetaOp& Op) {
    // The clip has to come first. Leaving a clip in a WMF restores an older state and forgets the
    // text colour and fill mode, so one written before it would be lost for this record.
    selectClip(Op.Clip);
    switch (Op.Kind) {
      case TMetaOpKind::Polygon:
      case TMetaOpKind::Polyline:
        selectPen(Op.Pen);
        // Only a polygon is filled, so a polyline leaves brush and fill mode as they were and
        // writes no record for them.
        if (Op.Kind == TMetaOpKind::Polygon) {
          selectBrush(Op.Brush);
          if (S.Winding != Op.Winding) {
            S.Winding = Op.Winding;
            writeWinding(Op.Winding);
          }
        }
        writePoints(Op);
        break;
      case TMetaOpKind::Rectangle:
      case TMetaOpKind::Ellipse:
        selectPen(Op.Pen);
        selectBrush(Op.Brush);
        writeBox(Op);
        break;
      case TMetaOpKind::Text:
        selectFont(Op.Font);
        if (S.TextColor != Op.TextColor) {
          S.TextColor = Op.TextColor;
          writeTextColor(Op.TextColor);
        }
        writeText(Op);
        break;
      case TMetaOpKind::Bitmap:
        writeBitmap(Op);
        break;
    }
  }

  virtual void selectClip(int Clip) = 0;
  virtual void selectPen(const TMetaPen& Pen) = 0;
  virtual void selectBrush(const TMetaBrush& Brush) = 0;
  virtual void selectFont(const TMetaFont& Font) = 0;
  virtual void writeWinding(bool Winding) = 0;
  virtual void writeTextColor(COLORREF Color) = 0;
  virtual void writePoints(const TMetaOp& Op) = 0;
  virtual void writeBox(const TMetaOp& Op) = 0;
  virtual void writeText(const TMetaOp& Op) = 0;
  virtual void writeBitmap(const TMetaOp& Op) = 0;

  const TMetaDocument& FDoc;
  TByteWriter W;
  TWrittenState S;
};

// ---------------------------------------------------------------------------
// EMF

enum : quint32 {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_EOF = 14, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19,
  EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43,
  EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84,
};
constexpr quint32 EmfSignature = 0x464D4520;  // " EMF"
constexpr int EmfHeaderSize = 108;
// Enough for every header field the reader uses: the last one, the device's width in millimetres,
// ends at byte 84.
constexpr int MinEmfHeaderSize = 88;
constexpr int RGN_COPY_MODE = 5;
// Set in a select record's handle when the rest of it is a stock object number rather than a table
// index.
constexpr quint32 StockObject = 0x80000000;

// Handle slots: each kind of object alternates between two, so that the new
// one is selected before the old one is deleted.
constexpr std::array<quint32, 3> FirstSlot = {1, 2, 3};  // pen, brush, font
// Pens use slots 1 and 4, brushes 2 and 5, fonts 3 and 6; entry 0 is reserved, which makes seven.
constexpr int EmfHandles = 7;

class TEmfWriter final : public TFormatWriter {
 public:
  using TFormatWriter::TFormatWriter;

  QByteArray Write() {
    writeHeader();
    // Text records hold a baseline position and no background, so the file sets both modes once,
    // before any record depends on them.
    record(EMR_SETBKMODE, {TRANSPARENT});
    record(EMR_SETTEXTALIGN, {TA_BASELINE});
    for (const TMetaOp& Op : FDoc.Ops) writeOp(Op);
    // The end record is 20 bytes: type, size, no palette entries, the palette offset 16, and its
    // own size repeated as the last field.
    const qsizetype Eof = begin(EMR_EOF);
    W.u32(0);
    W.u32(16);
    W.u32(20);
    end(Eof);
    // Total bytes and record count are known only now. The count includes the header and end
    // records, since each of them passes through end.
    W.patch32(48, quint32(W.size()));
    W.patch32(52, FRecords);
    return W.data();
  }

 private:
  void writeHeader() {
    const qsizetype At = begin(EMR_HEADER);
    // The bounds include their last pixel, hence the minus one. The frame below is in hundredths
    // of a millimetre: 192 pixels at 96 dpi give 5080, from which the reader gets 192 again.
    W.i32(0), W.i32(0), W.i32(std::max(0, FDoc.Width - 1)), W.i32(std::max(0, FDoc.Height - 1));
    W.i32(0), W.i32(0), W.i32(MulDiv(FDoc.Width, HundredthsOfMmPerInch, FDoc.Dpi));
    W.i32(MulDiv(FDoc.Height, HundredthsOfMmPerInch, FDoc.Dpi));
    W.u32(EmfSignature);
    W.u32(0x10000);
    W.u32(0);  // bytes, patched
    W.u32(0);  // records, patched
    W.u16(EmfHandles);
    W.u16(0);
    W.u32(0), W.u32(0), W.u32(0);  // description, palette
    // a reference device of exactly Dpi: ten inches
    W.i32(FDoc.Dpi * 10), W.i32(FDoc.Dpi * 10);
    // Dpi times ten pixels over 254 mm: for 96 dpi the reader computes 960 * 25.4 / 254 = 96, so
    // the resolution survives exactly.
    W.i32(254), W.i32(254);
    W.u32(0), W.u32(0), W.u32(0);
    // The same ten inches in micrometres.
    W.i32(254000), W.i32(254000);
    end(At);
  }

  // Starts a record with a size of zero and returns its offset, which must be passed to end once
  // the fields are written. Records cannot be nested, as the size runs to the end of the buffer.
  qsizetype begin(quint32 Type) {
    const qsizetype At = W.size();
    W.u32(Type);
    W.u32(0);
    return At;
  }
  void end(qsizetype At) {
    // Padding comes before the size is patched, because the size must cover it; the reader refuses
    // one that is not a multiple of four.
    W.pad(4);
    W.patch32(At + 4, quint32(W.size() - At));
    ++FRecords;
  }
  void record(quint32 Type, std::initializer_list<quint32> Values) {
    const qsizetype At = begin(Type);
    for (quint32 V : Values) W.u32(V);
    end(At);
  }
  // QRect's right and bottom are the last pixel inside, which is what record bounds hold: left 10
  // and width 5 give 14. Drawn boxes need the exclusive edge and do not use this.
  void rect(const QRect& R) { W.i32(R.left()), W.i32(R.top()), W.i32(R.right()), W.i32(R.bottom()); }

  // Creates the object in the free one of its two slots, selects it and
  // deletes the one it replaces.
  template <class WriteObject>
  void replaceObject(int Kind, WriteObject&& Create) {
    // Successive pens take slots 1, 4, 1 and so on. Zero means none was made yet, so the first
    // takes the lower slot and deletes nothing.
    const quint32 Slot = FSlotUsed[Kind] == FirstSlot[Kind] ? FirstSlot[Kind] + 3 : FirstSlot[Kind];
    Create(Slot);
    record(EMR_SELECTOBJECT, {Slot});
    if (FSlotUsed[Kind]) record(EMR_DELETEOBJECT, {FSlotUsed[Kind]});
    FSlotUsed[Kind] = Slot;
  }

  void selectPen(const TMetaPen& Pen) override {
    // Records that share a pen with the one before add no object, so a long run of equal lines
    // costs a single create record.
    if (S.Pen == Pen) return;
    S.Pen = Pen;
    replaceObject(0, [&](quint32 Slot) {
      const qsizetype At = begin(EMR_CREATEPEN);
      W.u32(Slot), W.u32(quint32(Pen.Style)), W.i32(Pen.Width), W.i32(0), W.u32(Pen.Color);
      end(At);
    });
  }
  void selectBrush(const TMetaBrush& Brush) override {
    if (S.Brush == Brush) return;
    S.Brush = Brush;
    replaceObject(1, [&](quint32 Slot) {
      const qsizetype At = begin(EMR_CREATEBRUSHINDIRECT);
      W.u32(Slot), W.u32(quint32(Brush.Style)), W.u32(Brush.Color), W.u32(quint32(Brush.Hatch));
      end(At);
    });
  }
  void selectFont(const TMetaFont& Font) override {
    if (S.Font == Font) return;
    S.Font = Font;
    replaceObject(2, [&](quint32 Slot) {
      const qsizetype At = begin(EMR_EXTCREATEFONTINDIRECTW);
      W.u32(Slot);
      // Width 0 leaves the character width to the font; the escapement is written a second time as
      // the orientation.
      W.i32(Font.Height), W.i32(0), W.i32(Font.Escapement), W.i32(Font.Escapement), W.i32(Font.Weight);
      W.u8(Font.Italic), W.u8(Font.Underline), W.u8(Font.StrikeOut), W.u8(DEFAULT_CHARSET);
      W.u8(0), W.u8(0), W.u8(0), W.u8(0);
      // Cut to 31 units so that the fixed field of 32 always ends in a zero.
      const QString Face = Font.Face.left(31);
      for (int I = 0; I < 32; ++I) W.u16(I < Face.size() ? Face[I].unicode() : 0);
      end(At);
    });
  }
  void selectClip(int Clip) override {
    if (S.Clip == Clip) return;
    S.Clip = Clip;
    const auto& Region = FDoc.Clips[size_t(Clip)];
    const qsizetype At = begin(EMR_EXTSELECTCLIPRGN);
    if (!Region) {
      // A copy with no region data removes the clip. Copy mode replaces the old clip instead of
      // narrowing it, so an EMF needs no saved state between clips, unlike a WMF.
      W.u32(0), W.u32(RGN_COPY_MODE);
    } else {
      const int Count = int(Region->rectCount());
      // A 32-byte region header and 16 bytes per rectangle: two rectangles make 64.
      W.u32(quint32(32 + Count * 16)), W.u32(RGN_COPY_MODE);
      W.u32(32), W.u32(1), W.u32(quint32(Count)), W.u32(quint32(Count * 16));
      const QRect B = Region->boundingRect();
      // Region data holds exclusive right and bottom edges, one past QRect's own.
      W.i32(B.left()), W.i32(B.top()), W.i32(B.right() + 1), W.i32(B.bottom() + 1);
      for (const QRect& R : *Region) W.i32(R.left()), W.i32(R.top()), W.i32(R.right() + 1), W.i32(R.bottom() + 1);
    }
    end(At);
  }

  void writeWinding(bool Winding) override { record(EMR_SETPOLYFILLMODE, {Winding ? 2u : 1u}); }
  void writeTextColor(COLORREF Color) override { record(EMR_SETTEXTCOLOR, {Color}); }

  void writePoints(const TMetaOp& Op) override {
    const qsizetype At = begin(Op.Kind == TMetaOpKind::Polygon ? EMR_POLYGON : EMR_POLYLINE);
    rect(QPolygon(Op.Points).boundingRect());
    W.u32(quint32(Op.Points.size()));
    for (const QPoint& P : Op.Points) W.i32(P.x()), W.i32(P.y());
    end(At);
  }

  void writeBox(const TMetaOp& Op) override {
    const qsizetype At = begin(Op.Kind == TMetaOpKind::Rectangle ? EMR_RECTANGLE : EMR_ELLIPSE);
    // The corner is left plus width, not right(), which would be a pixel short: left 10 and width
    // 5 write 15, and the reader gets 15 - 10 = 5.
    W.i32(Op.Rect.left()), W.i32(Op.Rect.top()), W.i32(Op.Rect.left() + Op.Rect.width());
    W.i32(Op.Rect.top() + Op.Rect.height());
    end(At);
  }

  void writeText(const TMetaOp& Op) override {
    const qsizetype At = begin(EMR_EXTTEXTOUTW);
    const QPoint P = Op.Points.value(0);
    const int Units = int(Op.Text.size());
    // a resized recording scales the advances, so their sum is checked
    const Int64 Advance = std::accumulate(Op.Dx.begin(), Op.Dx.end(), Int64(0));
    const int Width = int(std::clamp<Int64>(Advance, 0, MaxCoord));
    // a font read from a file may have any height, and a position near the
    // limit minus it would overflow
    const int Height = int(std::min<Int64>(std::abs(Int64(Op.Font.Height)), MaxCoord));
    const int Top = int(std::clamp<Int64>(Int64(P.y()) - Height, -MaxCoord, MaxCoord));
    rect(QRect(P.x(), Top, std::max(1, Width), Height + 1));
    W.u32(GM_COMPATIBLE);
    W.f32(0), W.f32(0);
    // The fixed fields take 76 bytes. The string is rounded up to four: 3 units are 6 bytes,
    // padded to 8, so the advances begin at 84. The padding after the characters below must agree
    // with this.
    const quint32 StringAt = 76, DxAt = StringAt + quint32((Units * 2 + 3) & ~3);
    W.i32(P.x()), W.i32(P.y());
    W.u32(quint32(Units)), W.u32(StringAt), W.u32(0);
    W.i32(0), W.i32(0), W.i32(-1), W.i32(-1);
    // An offset of zero says there are no advances, and the reader takes it so.
    W.u32(Op.Dx.isEmpty() ? 0 : DxAt);
    for (QChar C : Op.Text) W.u16(C.unicode());
    W.pad(4);
    for (int D : Op.Dx) W.i32(D);
    end(At);
  }

  void writeBitmap(const TMetaOp& Op) override {
    const QByteArray Bits = dibBits(Op.Image, 32);
    const qsizetype At = begin(EMR_STRETCHDIBITS);
    rect(Op.Rect);
    W.i32(Op.Rect.left()), W.i32(Op.Rect.top()), W.i32(0), W.i32(0);
    W.i32(Op.Image.width()), W.i32(Op.Image.height());
    // The fixed fields end at 80, where the bitmap header goes; its 40 bytes put the pixels at
    // 120.
    W.u32(80), W.u32(BitmapInfoSize), W.u32(80 + BitmapInfoSize), W.u32(quint32(Bits.size()));
    W.u32(0), W.u32(SRCCOPY_ROP);
    W.i32(Op.Rect.width()), W.i32(Op.Rect.height());
    writeBitmapInfo(W, Op.Image, 32, quint32(Bits.size()));
    W.bytes(Bits);
    end(At);
  }

  std::array<quint32, 3> FSlotUsed = {0, 0, 0};
  quint32 FRecords = 0;
};

// ---------------------------------------------------------------------------
// reading: the device context state records change

using TMetaObject = std::variant<std::monostate, TMetaPen, TMetaBrush, TMetaFont>;

// What a file draws with before it selects anything: a one-pixel black pen, a white brush, black
// text and alternate filling. Saving a WMF state copies the whole structure.
struct TReadState {
  TMetaPen Pen{PS_SOLID, 0, 0};
  TMetaBrush Brush{BS_SOLID, 0xFFFFFF, 0};
  TMetaFont Font;
  COLORREF TextColor = 0;
  bool Winding = false;
  int Clip = 0;
};

// The stock objects a file may select without creating them.
std::optional<TMetaObject> stockObject(quint32 Index) {
  switch (Index) {
    case WHITE_BRUSH: return TMetaBrush{BS_SOLID, 0xFFFFFF, 0};
    case LTGRAY_BRUSH: return TMetaBrush{BS_SOLID, 0xC0C0C0, 0};
    case GRAY_BRUSH: return TMetaBrush{BS_SOLID, 0x808080, 0};
    case DKGRAY_BRUSH: return TMetaBrush{BS_SOLID, 0x404040, 0};
    case BLACK_BRUSH: return TMetaBrush{BS_SOLID, 0, 0};
    case NULL_BRUSH: return TMetaBrush{BS_NULL, 0, 0};
    case WHITE_PEN: return TMetaPen{PS_SOLID, 0, 0xFFFFFF};
    case BLACK_PEN: return TMetaPen{PS_SOLID, 0, 0};
    case NULL_PEN: return TMetaPen{PS_NULL, 0, 0};
    // For an unknown number, stock fonts included, the caller keeps the current selection.
    default: return std::nullopt;
  }
}

// The type held by the variant decides what is replaced, and an empty slot changes nothing. The
// state takes a copy, so deleting the object afterwards does not affect what is drawn with it.
void selectObject(TReadState& S, const TMetaObject& O) {
  if (auto* P = std::get_if<TMetaPen>(&O)) S.Pen = *P;
  if (auto* B = std::get_if<TMetaBrush>(&O)) S.Brush = *B;
  if (auto* F = std::get_if<TMetaFont>(&O)) S.Font = *F;
}

TMetaOp shapeOp(const TReadState& S, TMetaOpKind Kind) {
  TMetaOp Op;
  Op.Kind = Kind;
  Op.Pen = S.Pen;
  // A polyline is never filled, so it gets the null brush whatever is selected.
  Op.Brush = Kind == TMetaOpKind::Polyline ? TMetaBrush{BS_NULL, 0, 0} : S.Brush;
  Op.Winding = S.Winding;
  Op.Clip = S.Clip;
  return Op;
}

TMetaOp textOp(const TReadState& S, QPoint At, QString Text, QVector<int> Dx) {
  TMetaOp Op;
  Op.Kind = TMetaOpKind::Text;
  Op.Font = S.Font;
  Op.TextColor = S.TextColor;
  Op.Clip = S.Clip;
  Op.Points = {At};
  Op.Text = std::move(Text);
  // Advances are kept only when there is one for each unit. A WMF gives one per byte, so four
  // bytes that decode to two characters lose theirs.
  if (Dx.size() == Op.Text.size()) Op.Dx = std::move(Dx);
  return Op;
}

int clampCoord(Int64 V) { return int(std::clamp<Int64>(V, -MaxCoord, MaxCoord)); }

// A frame side in pixels: any coordinate a record may hold, so that no sum
// of a side and a coordinate overflows.
constexpr double MaxFrameSide = double(MaxCoord);

// Whether every pen position along a text's advances stays a coordinate:
// their plain sum overflowed when the text was drawn or written.
bool advancesFit(QPoint At, const QVector<int>& Dx) {
  // Tests each position on the way and not just the total, since a later negative advance could
  // bring an excessive sum back into range. Without advances the text passes.
  Int64 X = At.x();
  for (int D : Dx) {
    X += D;
    if (X < -MaxCoord || X > MaxCoord) return false;
  }
  return true;
}

QRect boxFromCorners(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom) {
  // Sorts the corners, so a box given from right to left still has a positive size. Callers add
  // 32-bit values as Int64, and after clamping the difference of two edges fits an int.
  const int L = clampCoord(std::min(Left, Right)), T = clampCoord(std::min(Top, Bottom));
  const int R = clampCoord(std::max(Left, Right)), B = clampCoord(std::max(Top, Bottom));
  return QRect(L, T, R - L, B - T);
}

// A bitmap record: the part of Source inside the bitmap it carries, drawn
// where that part falls in Dest.  A source reaching outside the bitmap draws
// nothing there, so the image kept is never larger than the bitmap, however
// large a source the record names.  Nothing when no pixel is left to draw.
std::optional<TMetaOp> bitmapOp(const TReadState& S, const QImage& Dib, const QRect& Source, const QRect& Dest) {
  // For example, a source 200 wide over a bitmap 100 wide, drawn 50 wide, keeps 100 source pixels,
  // and their right edge lands at 100 * 50 / 200 = 25: only the left half is drawn.
  const QRect Inside = Source & Dib.rect();
  if (Inside.isEmpty() || Dest.isEmpty()) return std::nullopt;
  // Inside lies in Source, so each edge lands within Dest
  auto edge = [](int DestStart, int DestSide, int SourceSide, int Offset) {
    // The product is formed as a double, as an offset times a destination side can exceed an int.
    return DestStart + int(std::lround(double(Offset) * DestSide / SourceSide));
  };
  const int Left = edge(Dest.left(), Dest.width(), Source.width(), Inside.left() - Source.left());
  // Each edge is scaled from the source's start rather than adding a rounded width to Left, so a
  // part reaching the source's end also reaches the destination's end.
  const int Right = edge(Dest.left(), Dest.width(), Source.width(), Inside.left() + Inside.width() - Source.left());
  const int Top = edge(Dest.top(), Dest.height(), Source.height(), Inside.top() - Source.top());
  const int Bottom = edge(Dest.top(), Dest.height(), Source.height(), Inside.top() + Inside.height() - Source.top());
  if (Right <= Left || Bottom <= Top) return std::nullopt;
  TMetaOp Op;
  Op.Kind = TMetaOpKind::Bitmap;
  Op.Clip = S.Clip;
  Op.Rect = QRect(Left, Top, Right - Left, Bottom - Top);
  Op.Image = Dib.copy(Inside);
  return Op;
}

class TEmfReader {
 public:
  explicit TEmfReader(const QByteArray& Bytes) : R(Bytes.constData(), Bytes.size()) {}

  // Walks the records from the end of the header to the end record. The document is moved out, so
  // a reader serves for one call.
  TMetaDocument Read() {
    readHeader();
    qsizetype At = FHeaderSize;
    for (;;) {
      const quint32 Type = R.u32(At), Size = R.u32(At + 4);
      // At least eight bytes means every pass moves forward, so the loop ends. The limit is the
      // length the header declares, not the buffer's.
      if (Size < 8 || Size % 4 || Size > quint32(FEnd - At)) invalid();
      const TByteReader Rec = R.sub(At, Size);
      if (Type == EMR_EOF) break;
      readRecord(Type, Rec);
      At += Size;
      if (At >= FEnd) invalid();  // no end-of-file record
    }
    return std::move(Doc);
  }

 private:
  void readHeader() {
    if (R.u32(0) != EMR_HEADER || R.u32(40) != EmfSignature) invalid();
    const quint32 Size = R.u32(4), Bytes = R.u32(48);
    // The declared length may be shorter than the buffer, in which case the bytes after it are
    // ignored, but never longer.
    if (Size < MinEmfHeaderSize || Size % 4 || Bytes > quint32(R.size()) || Size > Bytes) invalid();
    FHeaderSize = Size;
    FEnd = Bytes;
    // Widened before subtracting, since two 32-bit edges can lie further apart than 32 bits hold.
    const Int64 FrameW = Int64(R.i32(32)) - R.i32(24), FrameH = Int64(R.i32(36)) - R.i32(28);
    const Int64 DevX = R.i32(72), MmX = R.i32(80);
    if (DevX <= 0 || MmX <= 0 || FrameW < 0 || FrameH < 0) invalid();
    // pixels per inch of the reference device
    const double Dpi = double(DevX) * 25.4 / double(MmX);
    // Also keeps the rounded Dpi at 1 or more, which matters because sizes are later divided by
    // it.
    if (!(Dpi >= 1 && Dpi <= 100000)) invalid();
    Doc.Dpi = int(std::lround(Dpi));
    // The frame is vector space, not a bitmap: a 1200 dpi page is valid, so
    // only a size that overflows is refused.
    const double Width = std::round(double(FrameW) * Dpi / HundredthsOfMmPerInch);
    const double Height = std::round(double(FrameH) * Dpi / HundredthsOfMmPerInch);
    if (Width > MaxFrameSide || Height > MaxFrameSide) invalid();
    Doc.Width = int(Width);
    Doc.Height = int(Height);
    const quint32 Handles = R.u16(56);
    // The table has at least the reserved entry 0 and at most MaxObjects entries, whatever the
    // header asks for.
    FObjects.assign(std::min<quint32>(std::max<quint32>(Handles, 1), MaxObjects), std::monostate());
  }

  TMetaObject* object(quint32 Index) {
    // Index 0 is reserved and an index past the table has no slot. Records naming either are
    // ignored, not refused.
    return Index > 0 && Index < FObjects.size() ? &FObjects[Index] : nullptr;
  }

  void readRecord(quint32 Type, const TByteReader& Rec) {
    // Offsets count from the record's start, so the fields begin at 8, after type and size. A
    // record too short for a field it needs raises through Rec.
    switch (Type) {
      case EMR_CREATEPEN:
        // Only the style's low byte is kept, which leaves out end-cap and join flags. A negative
        // width becomes 0, a one-pixel pen.
        if (TMetaObject* O = object(Rec.u32(8))) *O = TMetaPen{int(Rec.u32(12) & 0xFF), std::max(0, Rec.i32(16)), Rec.u32(24) & 0xFFFFFF};
        break;
      case EMR_CREATEBRUSHINDIRECT:
        if (TMetaObject* O = object(Rec.u32(8)))
          *O = TMetaBrush{int(Rec.u32(12)), Rec.u32(16) & 0xFFFFFF, int(Rec.u32(20))};
        break;
      case EMR_EXTCREATEFONTINDIRECTW:
        if (TMetaObject* O = object(Rec.u32(8))) *O = readFont(Rec);
        break;
      case EMR_SELECTOBJECT: {
        const quint32 Index = Rec.u32(8);
        if (Index & StockObject) {
          if (auto O = stockObject(Index & ~StockObject)) selectObject(S, *O);
        } else if (TMetaObject* O = object(Index)) {
          selectObject(S, *O);
        }
        break;
      }
      case EMR_DELETEOBJECT:
        // Only the slot is emptied; a pen, brush or font still selected goes on being used from
        // the state's copy.
        if (TMetaObject* O = object(Rec.u32(8))) *O = std::monostate();
        break;
      case EMR_SETPOLYFILLMODE: S.Winding = Rec.u32(8) == 2; break;
      case EMR_SETTEXTCOLOR: S.TextColor = Rec.u32(8) & 0xFFFFFF; break;
      case EMR_EXTSELECTCLIPRGN: readClip(Rec); break;
      case EMR_POLYGON:
      case EMR_POLYLINE: {
        const quint32 Count = Rec.u32(24);
        // The count is held against the bytes present before anything is reserved for it. Reading
        // it at 24 has already shown that the record has 28 bytes, so the difference cannot be
        // negative.
        if (Count > quint32((Rec.size() - 28) / 8)) invalid();
        TMetaOp Op = shapeOp(S, Type == EMR_POLYGON ? TMetaOpKind::Polygon : TMetaOpKind::Polyline);
        Op.Points.reserve(qsizetype(Count));
        for (quint32 I = 0; I < Count; ++I)
          Op.Points.append(QPoint(clampCoord(Rec.i32(28 + I * 8)), clampCoord(Rec.i32(32 + I * 8))));
        Doc.Ops.push_back(std::move(Op));
        break;
      }
      case EMR_RECTANGLE:
      case EMR_ELLIPSE: {
        TMetaOp Op = shapeOp(S, Type == EMR_RECTANGLE ? TMetaOpKind::Rectangle : TMetaOpKind::Ellipse);
        Op.Rect = boxFromCorners(Rec.i32(8), Rec.i32(12), Rec.i32(16), Rec.i32(20));
        Doc.Ops.push_back(std::move(Op));
        break;
      }
      case EMR_EXTTEXTOUTW: readText(Rec); break;
      case EMR_STRETCHDIBITS: readBitmap(Rec); break;
      default: break;  // records this system does not write are skipped
    }
  }

  TMetaFont readFont(const TByteReader& Rec) {
    TMetaFont F;
    F.Height = Rec.i32(12);
    F.Escapement = Rec.i32(20);
    F.Weight = Rec.i32(28);
    F.Italic = Rec.u8(32), F.Underline = Rec.u8(33), F.StrikeOut = Rec.u8(34);
    // The name ends at its first zero, or fills all 32 units without one.
    for (int I = 0; I < 32; ++I) {
      const char16_t C = Rec.u16(40 + I * 2);
      if (!C) break;
      F.Face.append(QChar(C));
    }
    return F;
  }

  void readClip(const TByteReader& Rec) {
    const quint32 Size = Rec.u32(8);
    // No region data takes the clip away, the form the EMF writer uses for entry 0.
    if (Size == 0) {
      S.Clip = 0;
      return;
    }
    if (Size < 32 || Size > quint32(Rec.size() - 16)) invalid();
    const quint32 Count = Rec.u32(24);
    // The rectangles follow the 32-byte region header, so the count must fit in what remains: a
    // size of 64 allows two. A count of zero is valid and gives an empty region, which is not the
    // same as no clip.
    if (Count > (Size - 32) / 16) invalid();
    QRegion Region;
    for (quint32 I = 0; I < Count; ++I) {
      const qsizetype At = 48 + qsizetype(I) * 16;
      Region += boxFromCorners(Rec.i32(At), Rec.i32(At + 4), Rec.i32(At + 8), Rec.i32(At + 12));
    }
    S.Clip = Doc.ClipIndex(Region);
  }

  void readText(const TByteReader& Rec) {
    const QPoint At(clampCoord(Rec.i32(36)), clampCoord(Rec.i32(40)));
    const quint32 Units = Rec.u32(44), StringAt = Rec.u32(48), DxAt = Rec.u32(72);
    // Checked before the string is allocated; the at call below then proves that the characters
    // lie inside the record.
    if (Units > MaxTextUnits) invalid();
    const char* Chars = Rec.at(StringAt, qsizetype(Units) * 2);
    QString Text(qsizetype(Units), Qt::Uninitialized);
    for (quint32 I = 0; I < Units; ++I) Text[I] = QChar(qFromLittleEndian<quint16>(Chars + I * 2));
    QVector<int> Dx;
    if (DxAt) {
      // One check for the whole array, made before the loop starts filling Dx.
      Rec.at(DxAt, qsizetype(Units) * 4);
      for (quint32 I = 0; I < Units; ++I) Dx.append(clampCoord(Rec.i32(DxAt + I * 4)));
    }
    // Text whose positions leave the coordinate range is dropped while the rest of the file is
    // still read.
    if (advancesFit(At, Dx)) Doc.Ops.push_back(textOp(S, At, std::move(Text), std::move(Dx)));
  }

  void readBitmap(const TByteReader& Rec) {
    const QImage Dib = readDib(Rec, Rec.u32(48), Rec.u32(52), Rec.u32(56), Rec.u32(60));
    // xDest, yDest, xSrc, ySrc, cxSrc, cySrc at 24 .. 44; cxDest, cyDest at 72
    const QRect Source = boxFromCorners(Rec.i32(32), Rec.i32(36), Int64(Rec.i32(32)) + Rec.i32(40),
                                        Int64(Rec.i32(36)) + Rec.i32(44));
    const QRect Dest = boxFromCorners(Rec.i32(24), Rec.i32(28), Int64(Rec.i32(24)) + Rec.i32(72),
                                      Int64(Rec.i32(28)) + Rec.i32(76));
    // A bitmap of which nothing remains to be drawn adds no record, but a malformed one has
    // already raised in readDib.
    if (auto Op = bitmapOp(S, Dib, Source, Dest)) Doc.Ops.push_back(std::move(*Op));
  }

  TByteReader R;
  qsizetype FHeaderSize = 0;
  qsizetype FEnd = 0;
  TMetaDocument Doc;
  TReadState S;
  std::vector<TMetaObject> FObjects;
};

// ---------------------------------------------------------------------------
// placeable WMF

enum : quint16 {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETPOLYFILLMODE = 0x0106,
  META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E, META_DELETEOBJECT = 0x01F0,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETTEXTCOLOR = 0x0209,
  META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B, META_EXTTEXTOUT = 0x0A32, META_STRETCHDIB = 0x0F43,
};
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableSize = 22;
constexpr int WmfHeaderSize = 18;

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and throw
// the point across the picture.
qint16 coord16(int V) { return qint16(std::clamp(V, -32768, 32767)); }

class TWmfWriter final : public TFormatWriter {
 public:
  using TFormatWriter::TFormatWriter;

  QByteArray Write() {
    W.u32(PlaceableKey);
    W.u16(0);
    W.i16(0), W.i16(0), W.i16(coord16(FDoc.Width)), W.i16(coord16(FDoc.Height));
    W.u16(quint16(FDoc.Dpi));
    W.u32(0);
    // The checksum is the exclusive or of the ten words before it, so it has to be formed after
    // they are written and before anything else is.
    quint16 Sum = 0;
    for (int I = 0; I < 10; ++I) Sum ^= qFromLittleEndian<quint16>(W.data().constData() + I * 2);
    W.u16(Sum);
    // The standard header of nine words. Its total size, object count and largest record are zeros
    // here and patched at the end.
    W.u16(1), W.u16(9), W.u16(0x0300), W.u32(0), W.u16(0), W.u32(0), W.u16(0);
    record(META_SETWINDOWORG, {0, 0});
    // WMF records hold their parameters last to first, so height goes before width.
    record(META_SETWINDOWEXT, {coord16(FDoc.Height), coord16(FDoc.Width)});
    writeModes();
    for (const TMetaOp& Op : FDoc.Ops) writeOp(Op);
    // Closes a clip still open after the last record, so that each saved state is restored before
    // the end.
    if (S.Clip) endClip();
    record(META_EOF, {});
    // Sizes count 16-bit words, and the placeable header is not part of the total.
    const qsizetype Words = (W.size() - PlaceableSize) / 2;
    W.patch32(PlaceableSize + 6, quint32(Words));
    // Slots are reused, so the length of the table is the number of objects a player needs room
    // for at once. The reader refuses a file that makes more than this.
    W.patch16(PlaceableSize + 10, quint16(FSlots.size()));
    W.patch32(PlaceableSize + 12, FMaxRecord);
    return W.data();
  }

 private:
  // Modes the file sets once, and again after a clip is taken back, since
  // restoring the saved state resets them.
  void writeModes() {
    record(META_SETBKMODE, {TRANSPARENT, 0});
    record(META_SETTEXTALIGN, {TA_BASELINE, 0});
  }

  // A record starts with its size, four bytes, and then the function, the reverse of an EMF
  // record.
  qsizetype begin(quint16 Function) {
    const qsizetype At = W.size();
    W.u32(0);
    W.u16(Function);
    return At;
  }
  void end(qsizetype At) {
    W.pad(2);
    // Counted in words including the six bytes of size and function: a select record with one
    // parameter is 8 bytes, or 4 words.
    const quint32 Words = quint32((W.size() - At) / 2);
    W.patch32(At, Words);
    FMaxRecord = std::max(FMaxRecord, Words);
  }
  void record(quint16 Function, std::initializer_list<int> Params) {
    const qsizetype At = begin(Function);
    for (int P : Params) W.i16(qint16(P));
    end(At);
  }

  // WMF objects take the lowest free index when they are made.
  int freeSlot() {
    // Create records do not name a slot, so this search must follow the player's own rule exactly;
    // one difference would make later selects pick the wrong object.
    for (size_t I = 0; I < FSlots.size(); ++I)
      if (!FSlots[I]) return int(I);
    FSlots.push_back(false);
    return int(FSlots.size() - 1);
  }

  // Makes the object, selects it and deletes the one it replaces.  Inside a
  // clip the old one is only deleted after the clip's saved state is taken
  // back, because that state may still select it.
  template <class WriteObject>
  void replaceObject(int Kind, WriteObject&& Create) {
    // The new object is made while the old one still holds its slot. With a pen in 0 and a brush
    // in 1, the next pen takes 2; outside a clip slot 0 is then free for the next object.
    const int Slot = freeSlot();
    Create();
    FSlots[size_t(Slot)] = true;
    record(META_SELECTOBJECT, {Slot});
    if (FSelected[Kind] >= 0) {
      if (S.Clip)
        FDeferred.push_back(FSelected[Kind]);
      else
        deleteObject(FSelected[Kind]);
    }
    FSelected[Kind] = Slot;
  }
  void deleteObject(int Slot) {
    record(META_DELETEOBJECT, {Slot});
    FSlots[size_t(Slot)] = false;
  }

  void selectPen(const TMetaPen& Pen) override {
    if (S.Pen == Pen) return;
    S.Pen = Pen;
    replaceObject(0, [&] {
      const qsizetype At = begin(META_CREATEPENINDIRECT);
      W.u16(quint16(Pen.Style)), W.i16(coord16(Pen.Width)), W.i16(0), W.u32(Pen.Color);
      end(At);
    });
  }
  void selectBrush(const TMetaBrush& Brush) override {
    if (S.Brush == Brush) return;
    S.Brush = Brush;
    replaceObject(1, [&] {
      const qsizetype At = begin(META_CREATEBRUSHINDIRECT);
      W.u16(quint16(Brush.Style)), W.u32(Brush.Color), W.u16(quint16(Brush.Hatch));
      end(At);
    });
  }
  void selectFont(const TMetaFont& Font) override {
    if (S.Font == Font) return;
    S.Font = Font;
    replaceObject(2, [&] {
      const qsizetype At = begin(META_CREATEFONTINDIRECT);
      W.i16(coord16(Font.Height)), W.i16(0), W.i16(coord16(Font.Escapement)), W.i16(coord16(Font.Escapement));
      W.i16(coord16(Font.Weight));
      W.u8(Font.Italic), W.u8(Font.Underline), W.u8(Font.StrikeOut), W.u8(DEFAULT_CHARSET);
      W.u8(0), W.u8(0), W.u8(0), W.u8(0);
      // The name goes out in ANSI bytes, cut to 31 so that the fill below leaves at least one
      // closing zero.
      QByteArray Face = AnsiString(Font.Face).Bytes().left(31);
      Face.append(32 - Face.size(), '\0');
      W.bytes(Face);
      end(At);
    });
  }

  // A WMF clip is the bounding rectangle of the region, set inside a saved
  // state so that the next clip can start from none.  Taking the state back
  // also takes back the selections and modes made since, so the current
  // objects are selected again and the modes written again when next used.
  void endClip() {
    // Minus one takes back the most recently saved state, the one selectClip put in front of the
    // clip.
    record(META_RESTOREDC, {-1});
    for (int Slot : FSelected)
      if (Slot >= 0) record(META_SELECTOBJECT, {Slot});
    // Deleted only now, after the current objects have been selected again, so none of these is
    // still in use. Until then their slots counted as taken.
    for (int Slot : FDeferred) deleteObject(Slot);
    FDeferred.clear();
    // Emptied so that the next colour or fill mode compares as different and is written again.
    S.TextColor.reset();
    S.Winding.reset();
    writeModes();
    S.Clip = 0;
  }
  void selectClip(int Clip) override {
    if (S.Clip == Clip) return;
    // Intersecting can only narrow a clip, so going from one to another first returns to the
    // unclipped state and then saves it afresh.
    if (S.Clip) endClip();
    if (!Clip) return;
    S.Clip = Clip;
    record(META_SAVEDC, {});
    // The edges below are exclusive, hence the added ones, and run bottom, right, top, left.
    const QRect B = clipBounds(FDoc, Clip);
    record(META_INTERSECTCLIPRECT,
           {coord16(B.bottom() + 1), coord16(B.right() + 1), coord16(B.top()), coord16(B.left())});
  }

  void writeWinding(bool Winding) override { record(META_SETPOLYFILLMODE, {Winding ? 2 : 1, 0}); }
  void writeTextColor(COLORREF Color) override {
    const qsizetype At = begin(META_SETTEXTCOLOR);
    W.u32(Color);
    end(At);
  }

  void writePoints(const TMetaOp& Op) override {
    // a record holds at most 32767 points
    const qsizetype Count = std::min<qsizetype>(Op.Points.size(), 32767);
    const qsizetype At = begin(Op.Kind == TMetaOpKind::Polygon ? META_POLYGON : META_POLYLINE);
    W.i16(qint16(Count));
    for (qsizetype I = 0; I < Count; ++I) W.i16(coord16(Op.Points[I].x())), W.i16(coord16(Op.Points[I].y()));
    end(At);
  }

  void writeBox(const TMetaOp& Op) override {
    const QRect& R = Op.Rect;
    record(Op.Kind == TMetaOpKind::Rectangle ? META_RECTANGLE : META_ELLIPSE,
           {coord16(R.top() + R.height()), coord16(R.left() + R.width()), coord16(R.top()), coord16(R.left())});
  }

  void writeText(const TMetaOp& Op) override {
    // The length field is a signed 16-bit number, so longer text is cut to what it can hold.
    const QByteArray Bytes = AnsiString(Op.Text).Bytes().left(32767);
    const QPoint P = Op.Points.value(0);
    const qsizetype At = begin(META_EXTTEXTOUT);
    // With options of zero there is no clipping rectangle, and the string follows directly at
    // offset 14, where the reader looks for it.
    W.i16(coord16(P.y())), W.i16(coord16(P.x())), W.i16(qint16(Bytes.size())), W.u16(0);
    W.bytes(Bytes);
    W.pad(2);
    // one advance per byte: only when every unit became one byte
    if (Bytes.size() == Op.Dx.size())
      for (int D : Op.Dx) W.i16(coord16(D));
    end(At);
  }

  void writeBitmap(const TMetaOp& Op) override {
    // At 24 bits rows may need padding, which dibBits adds; the bitmap header starts at offset 28
    // of the record and the pixels follow it directly.
    const QByteArray Bits = dibBits(Op.Image, 24);
    const QRect& R = Op.Rect;
    const qsizetype At = begin(META_STRETCHDIB);
    W.u32(SRCCOPY_ROP), W.u16(0);
    W.i16(coord16(Op.Image.height())), W.i16(coord16(Op.Image.width())), W.i16(0), W.i16(0);
    W.i16(coord16(R.height())), W.i16(coord16(R.width())), W.i16(coord16(R.top())), W.i16(coord16(R.left()));
    writeBitmapInfo(W, Op.Image, 24, quint32(Bits.size()));
    W.bytes(Bits);
    end(At);
  }

  std::vector<bool> FSlots;
  // Minus one stands for none, since 0 is a real slot here, unlike in an EMF.
  std::array<int, 3> FSelected = {-1, -1, -1};
  // Slots replaced inside a clip; they stay marked as taken until endClip deletes them.
  std::vector<int> FDeferred;
  quint32 FMaxRecord = 0;
};

class TWmfReader {
 public:
  explicit TWmfReader(const QByteArray& Bytes) : R(Bytes.constData(), Bytes.size()) {}

  TMetaDocument Read() {
    readHeaders();
    qsizetype At = PlaceableSize + WmfHeaderSize;
    for (;;) {
      const quint32 Words = R.u32(At);
      const quint16 Function = R.u16(At + 4);
      // Three words are the size and function alone, so each pass moves forward. No separate test
      // for a lost end record is needed: reading past the last byte raises.
      if (Words < 3 || Words > quint32((R.size() - At) / 2)) invalid();
      const TByteReader Rec = R.sub(At, qsizetype(Words) * 2);
      if (Function == META_EOF) break;
      readRecord(Function, Rec);
      At += qsizetype(Words) * 2;
    }
    return std::move(Doc);
  }

 private:
  void readHeaders() {
    if (R.u32(0) != PlaceableKey) invalid();
    quint16 Sum = 0;
    for (int I = 0; I < 10; ++I) Sum ^= R.u16(I * 2);
    // The checksum covers the first 20 bytes and is stored right behind them.
    if (Sum != R.u16(20)) invalid();
    const int Inch = R.u16(14);
    const Int64 Width = Int64(R.i16(10)) - R.i16(6), Height = Int64(R.i16(12)) - R.i16(8);
    // Units per inch become the document's Dpi, so zero is refused before anything divides by it.
    if (Inch <= 0 || Width < 0 || Height < 0) invalid();
    FOrigin = QPoint(R.i16(6), R.i16(8));
    Doc.Dpi = Inch;
    Doc.Width = int(Width);
    Doc.Height = int(Height);
    const int HeaderWords = R.u16(PlaceableSize + 2);
    if (R.u16(PlaceableSize) > 2 || HeaderWords != 9) invalid();
    const int Objects = R.u16(PlaceableSize + 10);
    // Fixes how many objects may exist at once, at most MaxObjects; create raises when every slot
    // is taken.
    FObjects.assign(size_t(std::min(Objects, MaxObjects)), std::monostate());
  }

  // Moves the frame's corner to zero. Both numbers come from 16-bit fields, so the difference is
  // at most 65535 and needs no clamping.
  QPoint point(Int64 X, Int64 Y) const { return QPoint(int(X - FOrigin.x()), int(Y - FOrigin.y())); }
  QRect box(const TByteReader& Rec, qsizetype At) const {
    // bottom, right, top, left
    const QPoint TopLeft = point(Rec.i16(At + 6), Rec.i16(At + 4));
    const QPoint BottomRight = point(Rec.i16(At + 2), Rec.i16(At));
    return boxFromCorners(TopLeft.x(), TopLeft.y(), BottomRight.x(), BottomRight.y());
  }

  // Takes the lowest free slot, the same rule as the writer's freeSlot, because the record does
  // not say which slot it means.
  void create(const TMetaObject& O) {
    for (TMetaObject& Slot : FObjects)
      if (std::holds_alternative<std::monostate>(Slot)) {
        Slot = O;
        return;
      }
    invalid();  // more objects than the header declares
  }

  TMetaObject* object(quint32 Index) { return Index < FObjects.size() ? &FObjects[Index] : nullptr; }

  void readRecord(quint16 Function, const TByteReader& Rec) {
    switch (Function) {
      case META_CREATEPENINDIRECT:
        create(TMetaPen{Rec.u16(6) & 0xFF, std::max<int>(0, Rec.i16(8)), Rec.u32(12) & 0xFFFFFF});
        break;
      case META_CREATEBRUSHINDIRECT: create(TMetaBrush{Rec.u16(6), Rec.u32(8) & 0xFFFFFF, Rec.u16(12)}); break;
      case META_CREATEFONTINDIRECT: create(readFont(Rec)); break;
      case META_SELECTOBJECT:
        if (TMetaObject* O = object(Rec.u16(6))) selectObject(S, *O);
        break;
      case META_DELETEOBJECT:
        if (TMetaObject* O = object(Rec.u16(6))) *O = std::monostate();
        break;
      case META_SETPOLYFILLMODE: S.Winding = Rec.u16(6) == 2; break;
      case META_SETTEXTCOLOR: S.TextColor = Rec.u32(6) & 0xFFFFFF; break;
      case META_SAVEDC: FSaved.push_back(S); break;
      case META_RESTOREDC:
        // A restore with nothing saved leaves the state alone.
        if (!FSaved.empty()) {
          S = FSaved.back();
          FSaved.pop_back();
        }
        break;
      case META_INTERSECTCLIPRECT: {
        QRegion Clip = box(Rec, 6);
        // Old refers into Clips and must not be used after the ClipIndex call, which may grow the
        // vector and move its entries.
        if (const auto& Old = Doc.Clips[size_t(S.Clip)]) Clip &= *Old;
        S.Clip = Doc.ClipIndex(Clip);
        break;
      }
      case META_POLYGON:
      case META_POLYLINE: {
        const int Count = Rec.i16(6);
        // The count is signed in the file. Having read it shows that 8 bytes exist, and each point
        // takes 4 of the rest.
        if (Count < 0 || Count > (Rec.size() - 8) / 4) invalid();
        TMetaOp Op = shapeOp(S, Function == META_POLYGON ? TMetaOpKind::Polygon : TMetaOpKind::Polyline);
        for (int I = 0; I < Count; ++I) Op.Points.append(point(Rec.i16(8 + I * 4), Rec.i16(10 + I * 4)));
        Doc.Ops.push_back(std::move(Op));
        break;
      }
      case META_RECTANGLE:
      case META_ELLIPSE: {
        TMetaOp Op = shapeOp(S, Function == META_RECTANGLE ? TMetaOpKind::Rectangle : TMetaOpKind::Ellipse);
        Op.Rect = box(Rec, 6);
        Doc.Ops.push_back(std::move(Op));
        break;
      }
      case META_EXTTEXTOUT: readText(Rec); break;
      case META_STRETCHDIB: readBitmap(Rec); break;
      default: break;
    }
  }

  TMetaFont readFont(const TByteReader& Rec) {
    TMetaFont F;
    F.Height = Rec.i16(6);
    F.Escapement = Rec.i16(10);
    F.Weight = Rec.i16(14);
    F.Italic = Rec.u8(16), F.Underline = Rec.u8(17), F.StrikeOut = Rec.u8(18);
    const qsizetype FaceAt = 24;
    // A record may end before the full 32 bytes of the name, so only what is there is read; with
    // no room the name stays empty.
    const qsizetype Room = std::min<qsizetype>(32, Rec.size() - FaceAt);
    if (Room > 0) {
      QByteArray Face(Rec.at(FaceAt, Room), Room);
      // Without a zero the whole field is the name.
      Face.truncate(Face.indexOf('\0') < 0 ? Face.size() : Face.indexOf('\0'));
      F.Face = AnsiString(Face, DefaultSystemCodePage()).ToString();
    }
    return F;
  }

  void readText(const TByteReader& Rec) {
    const QPoint At = point(Rec.i16(8), Rec.i16(6));
    const int Length = Rec.i16(10);
    const quint16 Options = Rec.u16(12);
    if (Length < 0) invalid();
    qsizetype StringAt = 14;
    // A rectangle of four 16-bit values lies in front of the string only when one of these options
    // is set.
    if (Options & (ETO_CLIPPED | ETO_OPAQUE)) StringAt += 8;
    const QByteArray Bytes(Rec.at(StringAt, Length), Length);
    // The string is padded to an even length: 5 bytes at 14 put the advances at 20.
    const qsizetype DxAt = StringAt + ((Length + 1) & ~1);
    QVector<int> Dx;
    // No field announces the advances; a record long enough to hold them has them, and otherwise
    // the text is kept without any.
    if (Rec.size() >= DxAt + qsizetype(Length) * 2)
      for (int I = 0; I < Length; ++I) Dx.append(Rec.i16(DxAt + I * 2));
    if (!advancesFit(At, Dx)) return;
    Doc.Ops.push_back(textOp(S, At, AnsiString(Bytes, DefaultSystemCodePage()).ToString(), std::move(Dx)));
  }

  void readBitmap(const TByteReader& Rec) {
    const qsizetype DibAt = 28;
    // The bitmap header begins with its own size. The pixels follow it directly, so everything
    // left in the record is offered to readDib.
    const qsizetype InfoSize = Rec.u32(DibAt);
    if (InfoSize < BitmapInfoSize || InfoSize > Rec.size() - DibAt) invalid();
    const QImage Dib = readDib(Rec, DibAt, InfoSize, DibAt + InfoSize, Rec.size() - DibAt - InfoSize);
    // source height, width, y, x at 12 .. 18; destination height, width, y, x at 20 .. 26
    const QRect Source = boxFromCorners(Rec.i16(18), Rec.i16(16), Int64(Rec.i16(18)) + Rec.i16(14),
                                        Int64(Rec.i16(16)) + Rec.i16(12));
    // Only the destination is moved by the frame's origin; the source rectangle counts pixels of
    // the bitmap.
    const QPoint TopLeft = point(Rec.i16(26), Rec.i16(24));
    const QRect Dest = boxFromCorners(TopLeft.x(), TopLeft.y(), Int64(TopLeft.x()) + Rec.i16(22),
                                      Int64(TopLeft.y()) + Rec.i16(20));
    if (auto Op = bitmapOp(S, Dib, Source, Dest)) Doc.Ops.push_back(std::move(*Op));
  }

  TByteReader R;
  QPoint FOrigin;
  TMetaDocument Doc;
  TReadState S;
  // States put away by save records, the latest last. Each holds a clip index, which stays valid
  // because Clips only grows.
  std::vector<TReadState> FSaved;
  std::vector<TMetaObject> FObjects;
};

}  // namespace

QByteArray WriteEmf(const TMetaDocument& Doc) { return TEmfWriter(Doc).Write(); }
QByteArray WritePlaceableWmf(const TMetaDocument& Doc) { return TWmfWriter(Doc).Write(); }
TMetaDocument ReadEmf(const QByteArray& Bytes) { return TEmfReader(Bytes).Read(); }
TMetaDocument ReadPlaceableWmf(const QByteArray& Bytes) { return TWmfReader(Bytes).Read(); }

}  // namespace metafile_detail
