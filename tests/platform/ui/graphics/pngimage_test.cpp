/*
 * Checks the PNG, GIF and icon classes against files that are encoded by Qt or written out as
 * bytes. Good files are loaded, drawn on a white bitmap and saved again, which must give back the
 * same bytes for PNG and GIF. Damaged files must raise the error of their own format and leave the
 * graphic empty. PNG headers with false sizes test the limits on dimensions and memory.
 */
#include "platform/ui/graphics/pngimage.h"

#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "tests/platform/ui/graphics/graphicbytes.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

namespace {

// The buffer writes straight into Bytes. The check is an EXPECT because a fatal assertion cannot
// be used in a function that returns a value.
QByteArray encoded(const QImage& Image, const char* Format) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Image.save(&Buffer, Format));
  return Bytes;
}

// 2 x 1: opaque red, then fully transparent.
QImage redAndClear() {
  QImage Image(2, 1, QImage::Format_ARGB32);
  Image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  Image.setPixel(1, 0, qRgba(0, 0, 0, 0));
  return Image;
}

// One red pixel: a 2-colour global table, no transparency.
const QByteArray RedGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                        35);

// The bitwise CRC-32 that PNG uses, starting from all ones and inverted at the end. The cast to
// quint8 stops a byte such as 0x89 from being sign-extended into the upper bits. The expression 0u
// - (Crc & 1) is a mask of all ones or all zeros, so the polynomial is applied only when the low
// bit is set.
quint32 crc32(const QByteArray& Bytes) {
  quint32 Crc = 0xFFFFFFFF;
  for (char C : Bytes) {
    Crc ^= quint8(C);
    for (int K = 0; K < 8; ++K) Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1)));
  }
  return ~Crc;
}

TEST(PngImageTest, PngKeepsAlphaAndItsBytes) {
  const QByteArray File = encoded(redAndClear(), "PNG");
  TPngImage Png;
  LoadBytes(Png, File);
  EXPECT_EQ(Png.Width(), 2);
  EXPECT_EQ(Png.Height(), 1);
  // Saving returns the bytes that were loaded; a fresh encoding could differ from them.
  EXPECT_EQ(SavedBytes(Png), File);

  const auto Dest = WhiteBitmap(2, 1);
  Dest->Canvas()->Draw(0, 0, &Png);
  EXPECT_EQ(PixelAt(Dest.get(), 0, 0), clRed);
  EXPECT_EQ(PixelAt(Dest.get(), 1, 0), clWhite);

  TBitmap Pixels;
  Pixels.Assign(&Png);
  EXPECT_EQ(Pixels.PixelFormat(), pf32bit);
  EXPECT_EQ(Pixels.AlphaFormat(), afDefined);
  // Pixels take four bytes with alpha last, so 4 + 3 is the alpha of the second pixel.
  EXPECT_EQ(static_cast<uchar*>(Pixels.ScanLine(0))[4 + 3], 0);

  TPngImage Copy;
  Copy.Assign(&Png);
  EXPECT_TRUE(Copy.Equals(&Png));
  EXPECT_RAISES(Copy.SetWidth(3), EInvalidGraphicOperation, "Cannot change the size of a PNG image");
}

TEST(PngImageTest, GifGivesItsFirstFrame) {
  TGIFImage Gif;
  LoadBytes(Gif, RedGif);
  ASSERT_EQ(Gif.Width(), 1);
  const auto Dest = WhiteBitmap(3, 3);
  Dest->Canvas()->StretchDraw(Rect(0, 0, 3, 3), &Gif);
  // The single pixel fills the whole 3 x 3 target.
  EXPECT_EQ(CountPixels(Dest.get(), Rect(0, 0, 3, 3), clRed), 9);
  EXPECT_EQ(SavedBytes(Gif), RedGif);
  EXPECT_RAISES(Gif.SetHeight(3), EInvalidGraphicOperation, "Cannot change the size of a GIF image");
}

TEST(PngImageTest, IconsDrawAtTheirOwnSize) {
  QImage Blue(16, 16, QImage::Format_ARGB32);
  Blue.fill(qRgb(0, 0, 255));
  TIcon Icon;
  LoadBytes(Icon, encoded(Blue, "ICO"));
  EXPECT_EQ(Icon.Width(), 16);
  const auto Dest = WhiteBitmap(40, 40);
  // The target is 38 pixels wide, but the icon keeps its 16 x 16 = 256 pixels and uses just the
  // top left corner. It covers 2 to 17, so (18, 18) is the first diagonal pixel outside.
  Dest->Canvas()->StretchDraw(Rect(2, 2, 40, 40), &Icon);
  EXPECT_EQ(CountPixels(Dest.get(), Rect(0, 0, 40, 40), clBlue), 256);
  EXPECT_EQ(PixelAt(Dest.get(), 2, 2), clBlue);
  EXPECT_EQ(PixelAt(Dest.get(), 18, 18), clWhite);
}

TEST(PngImageTest, BadFilesAreRefused) {
  const QByteArray Png = encoded(redAndClear(), "PNG");
  struct Case {
    const char* Name;
    QByteArray Bytes;
    std::function<TGraphic*()> Make;
    const char* Message;
  } Cases[] = {
      {"PNG signature only", Png.left(8), [] { return new TPngImage; }, "PNG image is not valid"},
      {"PNG header cut", Png.left(20), [] { return new TPngImage; }, "PNG image is not valid"},
      {"garbage PNG", QByteArray("\x89PNG\r\n\x1A\nxxxxxxxxxxxxxxxxxxxxxxxx"), [] { return new TPngImage; },
       "PNG image is not valid"},
      {"GIF header cut", RedGif.left(10), [] { return new TGIFImage; }, "GIF image is not valid"},
      {"icon directory only", QByteArray("\0\0\1\0\1\0", 6), [] { return new TIcon; }, "Icon image is not valid"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGraphic* G = C.Make();
    EXPECT_RAISES(LoadBytes(*G, C.Bytes), EInvalidGraphic, C.Message);
    // Both checks are non-fatal, so the object made for this case is freed even if they fail.
    EXPECT_TRUE(G->Empty());
    G->Free();
  }
}

TEST(PngImageTest, LyingPngSizesAreRefusedBeforeDecoding) {
  const QByteArray Png = encoded(redAndClear(), "PNG");
  // IHDR: length (4), "IHDR", width (4), height (4), ..., CRC over type and data
  auto withSize = [&](quint32 Width, quint32 Height) {
    QByteArray Lying = Png;
    qToBigEndian(Width, Lying.data() + 16);
    qToBigEndian(Height, Lying.data() + 20);
    // The checksum covers the 4 type bytes and 13 data bytes from offset 12, and is stored at 29.
    // Recomputing it makes the size the only false thing in the header, so a refusal is not due to
    // a bad checksum.
    qToBigEndian(crc32(Lying.mid(12, 17)), Lying.data() + 29);
    return Lying;
  };
  TPngImage P;
  EXPECT_RAISES(LoadBytes(P, withSize(100000, 1)), EInvalidGraphic,
                "Image is larger than 32768 pixels per side or 256 MB");
  // Each side is within 32768, but 400 million pixels exceed 256 MB even at one byte each. In the
  // case above it is the side of 100000 that is too long.
  EXPECT_RAISES(LoadBytes(P, withSize(20000, 20000)), EInvalidGraphic,
                "Image is larger than 32768 pixels per side or 256 MB");
  EXPECT_THROW(LoadBytes(P, withSize(3000, 3000)), EInvalidGraphic) << "within the limits, the data runs out";
}

}  // namespace
