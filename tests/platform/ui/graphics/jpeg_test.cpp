/*
 * Runs JPEG images through saving, loading and decoding, and feeds them damaged files. Good files
 * are made from a painted gradient, and decoded pixels are compared by mean error because the
 * compression loses detail. Loading and decoding are separate steps: LoadBytes takes the data in
 * and makes the size known, while DIBNeeded, drawing or assigning to a bitmap needs the pixels.
 * The tests for damaged data therefore call both and accept an error from either, except where a
 * case pins down which step must refuse.
 */
#include "platform/ui/graphics/jpeg.h"

#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "tests/platform/ui/graphics/graphicbytes.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QImage>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

namespace {

// A smooth 64 x 64 gradient: red across, green down, blue constant.
void paintGradient(TBitmap& B, int Size = 64) {
  // Three bytes per pixel, in the order blue, green, red.
  B.SetPixelFormat(pf24bit);
  B.SetSize(Size, Size);
  for (int Y = 0; Y < Size; ++Y) {
    auto* Row = static_cast<uchar*>(B.ScanLine(Y));
    for (int X = 0; X < Size; ++X) {
      Row[3 * X] = 128;
      // Scales to the full range, so the last row has 255. Size must be at least 2, since Size - 1
      // is the divisor.
      Row[3 * X + 1] = uchar(Y * 255 / (Size - 1));
      Row[3 * X + 2] = uchar(X * 255 / (Size - 1));
    }
  }
}

// The decoded pixels of a JPEG file.
void decode(const QByteArray& File, TBitmap& Out) {
  TJPEGImage J;
  LoadBytes(J, File);
  // Assigning to a bitmap is what forces the decoding.
  Out.Assign(&J);
}

double meanAbsError(TBitmap& A, TBitmap& B) {
  // Sums the differences of all three channels over A's area, so B must be at least as large as A,
  // and A must not be empty.
  long Sum = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      for (int Shift = 0; Shift < 24; Shift += 8)
        Sum += std::abs(((PixelAt(&A, X, Y) >> Shift) & 0xFF) - ((PixelAt(&B, X, Y) >> Shift) & 0xFF));
  return double(Sum) / (A.Width() * A.Height() * 3);
}

// A file made from a gradient with default settings.
QByteArray gradientFile(int Size = 64) {
  TBitmap Source;
  paintGradient(Source, Size);
  TJPEGImage J;
  J.Assign(&Source);
  return SavedBytes(J);
}

// Raises EInvalidGraphic "JPEG error #n" for some n.
void expectJpegError(const std::function<void()>& Fn) {
  try {
    Fn();
    ADD_FAILURE() << "expected EInvalidGraphic";
  } catch (const EInvalidGraphic& E) {
    // Only the start of the message is fixed, since the number depends on where the data breaks.
    // An exception of another type is not caught and fails the test.
    EXPECT_TRUE(E.Message.startsWith(QStringLiteral("JPEG error #"))) << E.Message.toStdString();
  }
}

TEST(JpegTest, EncodesAndDecodesAGradientClosely) {
  TBitmap Source;
  paintGradient(Source);
  TJPEGImage J;
  J.Assign(&Source);
  EXPECT_EQ(J.CompressionQuality(), 90);
  EXPECT_EQ(J.Width(), 64);
  const QByteArray File = SavedBytes(J);
  ASSERT_GT(File.size(), 4);
  // A JPEG file starts with the marker FF D8 and ends with FF D9.
  EXPECT_EQ(File.left(2), QByteArray("\xFF\xD8"));
  EXPECT_EQ(File.right(2), QByteArray("\xFF\xD9"));
  EXPECT_TRUE(File.contains(QByteArray("\xFF\xC0", 2))) << "baseline frame";

  TBitmap Decoded;
  decode(File, Decoded);
  EXPECT_EQ(Decoded.PixelFormat(), pf24bit);
  ASSERT_EQ(Decoded.Width(), 64);
  EXPECT_LT(meanAbsError(Source, Decoded), 4.0);
  SaveForReview(Decoded.Image(), QStringLiteral("jpeg_gradient.png"));
}

TEST(JpegTest, GrayscaleProgressiveAndQualitySettings) {
  TBitmap Source;
  paintGradient(Source);
  TJPEGImage J;
  J.Assign(&Source);
  const qsizetype Default = SavedBytes(J).size();

  J.SetCompressionQuality(10);
  EXPECT_LT(SavedBytes(J).size(), Default) << "a new setting compresses again";
  // Quality is held to 1 to 100, so 0 becomes 1 and 101 becomes 100.
  J.SetCompressionQuality(0);
  EXPECT_EQ(J.CompressionQuality(), 1);
  J.SetCompressionQuality(101);
  EXPECT_EQ(J.CompressionQuality(), 100);

  J.SetProgressiveEncoding(true);
  EXPECT_TRUE(SavedBytes(J).contains(QByteArray("\xFF\xC2", 2))) << "progressive frame";

  J.SetProgressiveEncoding(false);
  J.SetGrayscale(true);
  TBitmap Grey;
  decode(SavedBytes(J), Grey);
  const TColor P = PixelAt(&Grey, 40, 20);
  // All three channels must be equal, which is what makes the pixel grey.
  EXPECT_EQ(P & 0xFF, (P >> 8) & 0xFF);
  EXPECT_EQ(P & 0xFF, (P >> 16) & 0xFF);
}

TEST(JpegTest, LoadedDataIsSavedUnchangedAndDrawsOnce) {
  const QByteArray File = gradientFile();
  TJPEGImage J;
  LoadBytes(J, File);
  EXPECT_EQ(J.Width(), 64);
  EXPECT_EQ(J.Height(), 64);
  // Saving gives back the loaded bytes themselves; compressing again would lose quality with each
  // round.
  EXPECT_EQ(SavedBytes(J), File);

  TBitmap Canvas;
  Canvas.SetSize(64, 64);
  Canvas.Canvas()->Draw(0, 0, &J);
  TBitmap Source;
  paintGradient(Source);
  EXPECT_LT(meanAbsError(Source, Canvas), 4.0);
  EXPECT_EQ(SavedBytes(J), File) << "decoding changes no data";

  TJPEGImage Copy;
  Copy.Assign(&J);
  // The copy carries the compressed data along, not pixels that it would have to compress again.
  EXPECT_EQ(SavedBytes(Copy), File);
  EXPECT_TRUE(Copy.Equals(&J));
}

TEST(JpegTest, SizeCannotChange) {
  TJPEGImage J;
  EXPECT_TRUE(J.Empty());
  EXPECT_RAISES(J.SetWidth(5), EInvalidGraphicOperation, "Cannot change the size of a JPEG image");
  EXPECT_RAISES(J.SetSize(5, 5), EInvalidGraphicOperation, "Cannot change the size of a JPEG image");
}

TEST(JpegTest, EveryTruncationIsRefused) {
  const QByteArray File = gradientFile(16);
  // Covers each cut from one byte up to a file that lacks only the last byte of its end marker.
  for (qsizetype Length = 1; Length < File.size(); ++Length) {
    SCOPED_TRACE(testing::Message() << File.size() << "-byte file cut to " << Length);
    expectJpegError([&] {
      TJPEGImage J;
      LoadBytes(J, File.left(Length));
      // A cut behind the headers may show only when the pixels are decoded.
      J.DIBNeeded();
    });
  }
}

TEST(JpegTest, GarbageIsRefused) {
  const QByteArray File = gradientFile(16);
  QByteArray Garbage("\xFF\xD8\xFF\xE0");
  // A fixed sequence, so that a failure can be repeated, behind a plausible start of file.
  for (int I = 0; I < 200; ++I) Garbage.append(char((I * 37 + 11) & 0xFF));
  QByteArray CorruptScan = File;
  // Overwrites the second half but keeps the last two bytes, so the file still has its end marker
  // and is not just another truncation.
  for (qsizetype I = CorruptScan.size() / 2; I < CorruptScan.size() - 2; ++I) CorruptScan[I] = char(0xFF);
  for (const QByteArray& Bytes : {Garbage, CorruptScan}) {
    expectJpegError([&] {
      TJPEGImage J;
      LoadBytes(J, Bytes);
      J.DIBNeeded();
    });
  }
}

TEST(JpegTest, LyingFrameSizesAreRefused) {
  const QByteArray File = gradientFile(16);
  const qsizetype Frame = File.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(Frame, 0);
  // the frame header: marker, length (2), precision (1), height (2), width (2), big-endian
  auto withSize = [&](int Width, int Height) {
    QByteArray Lying = File;
    // Two bytes of marker, two of length and one of precision come first, which puts the height at
    // offset 5. For example, 60000 is 0xEA60 and is written as EA, 60.
    Lying[Frame + 5] = char(Height >> 8);
    Lying[Frame + 6] = char(Height);
    Lying[Frame + 7] = char(Width >> 8);
    Lying[Frame + 8] = char(Width);
    return Lying;
  };
  TJPEGImage J;
  EXPECT_RAISES(LoadBytes(J, withSize(60000, 60000)), EInvalidGraphic,
                "Image is larger than 32768 pixels per side or 256 MB");
  // Only the side is too long here; at 16 rows the image is far below the memory limit.
  EXPECT_RAISES(LoadBytes(J, withSize(MaxGraphicSide + 1, 16)), EInvalidGraphic,
                "Image is larger than 32768 pixels per side or 256 MB");
  EXPECT_TRUE(J.Empty()) << "a refused file changes nothing";
  // A width of zero is refused with a numbered JPEG error instead of the size message.
  expectJpegError([&] { LoadBytes(J, withSize(0, 16)); });
  // within the limits, but the data holds far fewer blocks
  LoadBytes(J, withSize(4000, 4000));
  // Loading goes by the header alone, so the false size is accepted until decoding runs out of
  // data.
  EXPECT_EQ(J.Width(), 4000);
  expectJpegError([&] { J.DIBNeeded(); });
}

// A valid progressive file of about 2,100 scans: every coefficient of every
// component sent bit by bit.
QByteArray floodOfScans() {
  // Each entry gives the component count, the component indexes, the first and last coefficient,
  // and the previous and current bit position. With 11 scans for the DC values and 3 * 63 * 11 =
  // 2079 for the rest, the script has 2090 scans.
  std::vector<jpeg_scan_info> Scans;
  constexpr int MaxAl = 10;  // the deepest successive approximation libjpeg allows for 8-bit samples
  Scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, MaxAl});
  for (int Al = MaxAl - 1; Al >= 0; --Al) Scans.push_back({3, {0, 1, 2, 0}, 0, 0, Al + 1, Al});
  for (int C = 0; C < 3; ++C)
    for (int K = 1; K < DCTSIZE2; ++K) {
      // In a progressive file a scan of AC coefficients may hold only one component, hence the
      // loop over C.
      Scans.push_back({1, {C, 0, 0, 0}, K, K, 0, MaxAl});
      for (int Al = MaxAl - 1; Al >= 0; --Al) Scans.push_back({1, {C, 0, 0, 0}, K, K, Al + 1, Al});
    }
  jpeg_compress_struct Info;
  jpeg_error_mgr Errors;
  // The error handler must be in place before the compressor is created, as creation can already
  // report errors.
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = Info.image_height = 8;
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&Info);
  // Has to follow jpeg_set_defaults, which resets the scan script. Scans must stay alive until
  // compression has finished.
  Info.scan_info = Scans.data();
  Info.num_scans = int(Scans.size());
  jpeg_start_compress(&Info, TRUE);
  std::vector<JSAMPLE> Row(8 * 3, 100);
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW R = Row.data();
    jpeg_write_scanlines(&Info, &R, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  // The library allocated Buffer with malloc, so the bytes are copied out before the caller frees
  // it.
  QByteArray File(reinterpret_cast<const char*>(Buffer), qsizetype(Size));
  std::free(Buffer);
  return File;
}

TEST(JpegTest, AFloodOfScansIsRefused) {
  TJPEGImage J;
  LoadBytes(J, floodOfScans());
  EXPECT_EQ(J.Width(), 8);
  // The picture is only 8 x 8, so no size limit applies and the number of scans alone has to stop
  // the decoding.
  EXPECT_RAISES(J.DIBNeeded(), EInvalidGraphic, "JPEG image has too many scans");
}

}  // namespace
