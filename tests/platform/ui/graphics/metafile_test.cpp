#include "platform/ui/graphics/metafile.h"

#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/gdiplus.h"
#include "tests/platform/ui/graphics/graphicbytes.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

#include <QtEndian>

#include <QPainter>
#include <QSize>

#include <map>
#include <vector>

namespace {

constexpr int SceneWidth = 200, SceneHeight = 100;
const TRect TextArea(130, 0, 200, 30);

// Shapes, a line, text and a bitmap: what a chart draws.
void paintScene(TCanvas* C) {
  C->Brush()->SetColor(clRed);
  C->FillRect(TRect(10, 10, 60, 40));
  C->Pen()->SetColor(clBlue);
  C->Brush()->SetColor(clLime);
  C->Rectangle(70, 10, 120, 40);
  C->Brush()->SetColor(clYellow);
  C->Ellipse(10, 50, 60, 90);
  C->Brush()->SetColor(clFuchsia);
  const TPoint Triangle[] = {{70, 90}, {95, 50}, {120, 90}};
  C->Polygon(Triangle);
  C->Pen()->SetColor(clBlack);
  C->MoveTo(125, 95);
  C->LineTo(195, 60);
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetName(QStringLiteral("Arial"));
  C->Font()->SetHeight(-14);
  C->Font()->SetColor(clNavy);
  C->TextOut(132, 8, QStringLiteral("Hello"));
  TBitmap Bitmap;
  Bitmap.SetSize(12, 8);
  Bitmap.Canvas()->Brush()->SetColor(clTeal);
  Bitmap.Canvas()->FillRect(TRect(0, 0, 12, 8));
  C->Draw(160, 40, &Bitmap);
}

void record(TMetafile& M, const std::function<void(TCanvas*)>& Paint) {
  M.SetWidth(SceneWidth);
  M.SetHeight(SceneHeight);
  TMetafileCanvas Canvas(&M, nullptr);
  Paint(&Canvas);
}

std::unique_ptr<TBitmap> played(TMetafile& M, int Width = SceneWidth, int Height = SceneHeight) {
  auto B = WhiteBitmap(Width, Height);
  B->Canvas()->StretchDraw(TRect(0, 0, Width, Height), &M);
  return B;
}

// Pixels that differ between A and B outside Skip.
int differingPixels(TBitmap* A, TBitmap* B, const TRect& Skip = TRect()) {
  int Count = 0;
  for (int Y = 0; Y < A->Height(); ++Y)
    for (int X = 0; X < A->Width(); ++X)
      if (!(X >= Skip.Left && X < Skip.Right && Y >= Skip.Top && Y < Skip.Bottom))
        Count += PixelAt(A, X, Y) != PixelAt(B, X, Y);
  return Count;
}

// EMF record types and how often each occurs.
std::map<quint32, int> emfRecords(const QByteArray& Bytes) {
  std::map<quint32, int> Types;
  for (qsizetype At = 0; At + 8 <= Bytes.size();) {
    const quint32 Type = qFromLittleEndian<quint32>(Bytes.constData() + At);
    const quint32 Size = qFromLittleEndian<quint32>(Bytes.constData() + At + 4);
    ++Types[Type];
    if (Size < 8) break;
    At += Size;
  }
  return Types;
}

TEST(MetafileTest, PlaysWhatWasDrawnOnItsCanvas) {
  TMetafile M;
  record(M, paintScene);
  ASSERT_FALSE(M.Empty());
  EXPECT_EQ(M.Width(), SceneWidth);
  EXPECT_EQ(M.Height(), SceneHeight);
  auto Direct = WhiteBitmap(SceneWidth, SceneHeight);
  paintScene(Direct->Canvas());
  auto Played = played(M);
  EXPECT_LE(differingPixels(Direct.get(), Played.get(), TextArea), SceneWidth * SceneHeight / 100)
      << "shapes, line and bitmap land where they were drawn";
  EXPECT_EQ(PixelAt(Played.get(), 30, 20), clRed);
  EXPECT_EQ(PixelAt(Played.get(), 95, 25), clLime);
  EXPECT_EQ(PixelAt(Played.get(), 70, 25), clBlue) << "the rectangle's outline";
  EXPECT_EQ(PixelAt(Played.get(), 165, 44), clTeal);
  EXPECT_GT(CountPixels(Played.get(), TextArea, clNavy) + InkIn(Played.get(), TextArea), 20) << "the text";

  auto Half = played(M, SceneWidth / 2, SceneHeight / 2);
  EXPECT_EQ(PixelAt(Half.get(), 15, 10), clRed) << "stretched into a smaller rectangle";
}

TEST(MetafileTest, WritesVectorRecordsAndTextAsText) {
  TMetafile M;
  record(M, paintScene);
  const QByteArray Emf = SavedBytes(M);
  ASSERT_GE(Emf.size(), 108);
  EXPECT_EQ(qFromLittleEndian<quint32>(Emf.constData()), 1u);
  EXPECT_EQ(Emf.mid(40, 4), QByteArray(" EMF"));
  EXPECT_EQ(qFromLittleEndian<quint32>(Emf.constData() + 48), quint32(Emf.size())) << "total bytes";
  EXPECT_EQ(qFromLittleEndian<qint32>(Emf.constData() + 32), 5292) << "frame: 200 px at 96 dpi in 0.01 mm";
  const auto Types = emfRecords(Emf);
  for (quint32 Type : {38u /*pen*/, 39u /*brush*/, 82u /*font*/, 43u /*rectangle*/, 42u /*ellipse*/,
                       3u /*polygon*/, 84u /*text*/, 81u /*bitmap*/})
    EXPECT_TRUE(Types.count(Type)) << "record " << Type;
  EXPECT_EQ(Types.count(14), 1u) << "one end-of-file record";
  const QByteArray Hello = QByteArray("H\0e\0l\0l\0o\0", 10);
  EXPECT_TRUE(Emf.contains(Hello)) << "the text is in the file as text";
}

TEST(MetafileTest, EnhancedAndPlaceableFilesReadBackTheSamePicture) {
  TMetafile M;
  record(M, paintScene);
  auto Original = played(M);
  for (bool Enhanced : {true, false}) {
    SCOPED_TRACE(Enhanced ? "EMF" : "WMF");
    M.SetEnhanced(Enhanced);
    const QByteArray Bytes = SavedBytes(M);
    TMemoryStream Probe;
    Probe.WriteBuffer(Bytes.constData(), Bytes.size());
    Probe.SetPosition(0);
    EXPECT_TRUE(TMetafile::CanLoadFromStream(&Probe));
    TMetafile Loaded;
    LoadBytes(Loaded, Bytes);
    EXPECT_EQ(Loaded.Enhanced(), Enhanced);
    EXPECT_EQ(Loaded.Width(), SceneWidth);
    EXPECT_EQ(Loaded.Height(), SceneHeight);
    auto Again = played(Loaded);
    EXPECT_EQ(differingPixels(Original.get(), Again.get(), TextArea), 0);
    EXPECT_EQ(SavedBytes(Loaded), Bytes) << "writing what was read gives the same bytes";
  }
}

TEST(MetafileTest, WhatAFormatCannotHoldBecomesABitmapOfItsArea) {
  TMetafile M;
  record(M, [](TCanvas* C) {
    C->Brush()->SetColor(clBlue);
    C->FillRect(TRect(0, 0, 100, 100));
    gdiplus::Graphics G(C->Handle());
    gdiplus::LinearGradientBrush Brush(gdiplus::Rect(110, 10, 80, 80), gdiplus::Color(255, 255, 0, 0),
                                       gdiplus::Color(255, 0, 0, 255), gdiplus::LinearGradientModeHorizontal);
    G.FillRectangle(&Brush, 110, 10, 80, 80);
  });
  auto Played = played(M);
  EXPECT_EQ(PixelAt(Played.get(), 50, 50), clBlue);
  const TColor Left = PixelAt(Played.get(), 111, 50), Right = PixelAt(Played.get(), 188, 50);
  EXPECT_GT(Left & 0xFF, 200) << "red at the left";
  EXPECT_GT((Right >> 16) & 0xFF, 200) << "blue at the right";
}

TEST(MetafileTest, ClipsOnlyWhereTheCanvasWasClipped) {
  TMetafile M;
  record(M, [](TCanvas* C) {
    gdi::IntersectClipRect(C->Handle(), 20, 20, 60, 60);
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect(0, 0, 100, 100));
    gdi::SelectClipRgn(C->Handle(), nullptr);
    C->Brush()->SetColor(clGreen);
    C->FillRect(TRect(150, 0, 160, 10));
    gdi::IntersectClipRect(C->Handle(), 100, 50, 140, 90);
    C->Brush()->SetColor(clBlue);
    C->FillRect(TRect(90, 40, 200, 100));
    gdi::SelectClipRgn(C->Handle(), nullptr);
    gdi::IntersectClipRect(C->Handle(), 170, 50, 190, 90);
    C->Brush()->SetColor(clYellow);
    C->FillRect(TRect(90, 40, 200, 95));
  });
  for (bool Enhanced : {true, false}) {
    SCOPED_TRACE(Enhanced ? "EMF" : "WMF");
    M.SetEnhanced(Enhanced);
    TMetafile Loaded;
    LoadBytes(Loaded, SavedBytes(M));
    auto Played = played(Loaded);
    EXPECT_EQ(PixelAt(Played.get(), 40, 40), clRed);
    EXPECT_EQ(PixelAt(Played.get(), 10, 10), clWhite);
    EXPECT_EQ(PixelAt(Played.get(), 70, 70), clWhite);
    EXPECT_EQ(PixelAt(Played.get(), 155, 5), clGreen) << "after the clip is taken off";
    EXPECT_EQ(PixelAt(Played.get(), 120, 70), clBlue);
    EXPECT_EQ(PixelAt(Played.get(), 180, 70), clYellow) << "one clip after another";
    EXPECT_EQ(PixelAt(Played.get(), 160, 70), clWhite);
  }
}

// Text plays in its own advances, on the pixels drawing it directly gives,
// Latin and Cyrillic, spaced out by character extra.
TEST(MetafileTest, TextPlaysWhereItWasDrawn) {
  auto paint = [](TCanvas* C) {
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetName(QStringLiteral("Arial"));
    C->Font()->SetHeight(-13);
    C->Font()->SetColor(clBlack);
    C->TextOut(5, 5, QStringLiteral("Label 12, AVATAR"));
    C->TextOut(5, 30, QStringLiteral("Журнал № 7"));
    gdi::SetTextCharacterExtra(C->Handle(), 3);
    C->TextOut(5, 55, QStringLiteral("spaced"));
  };
  TMetafile M;
  record(M, paint);
  auto Direct = WhiteBitmap(SceneWidth, SceneHeight);
  paint(Direct->Canvas());
  auto Played = played(M);
  SaveForReview(Played->Image(), QStringLiteral("metafile-text-played.png"));
  EXPECT_TRUE(ImagesEqual(Played.get(), Direct.get(), 0));
  EXPECT_GT(InkIn(Played.get(), TRect(0, 0, SceneWidth, SceneHeight)), 100);
}

// Rectangles play as the painter draws them, at any scale and place: a
// filled and a hollow one, one without an outline, one and two pixels
// wide, a hatched one and a single pixel.
TEST(MetafileTest, RectanglesPlayAsThePainterDrawsThem) {
  struct TBox {
    TRect Rect;
    TPenStyle Pen;
    TBrushStyle Brush;
  };
  const TBox Boxes[] = {
      {TRect(10, 10, 50, 30), psSolid, bsSolid},   {TRect(60, 10, 95, 45), psSolid, bsClear},
      {TRect(100, 10, 140, 40), psClear, bsSolid}, {TRect(150, 10, 151, 40), psSolid, bsSolid},
      {TRect(160, 10, 162, 40), psSolid, bsSolid}, {TRect(10, 50, 60, 90), psSolid, bsDiagCross},
      {TRect(70, 50, 71, 51), psClear, bsSolid},   {TRect(80, 50, 83, 53), psSolid, bsClear},
  };
  TMetafile M;
  record(M, [&](TCanvas* C) {
    C->Pen()->SetColor(clNavy);
    C->Brush()->SetColor(clLime);
    for (const TBox& B : Boxes) {
      C->Pen()->SetStyle(B.Pen);
      C->Brush()->SetStyle(B.Brush);
      C->Rectangle(B.Rect);
    }
  });
  const struct {
    const char* Name;
    QRect Target;
  } Cases[] = {{"as recorded", QRect(0, 0, 200, 100)},     {"moved", QRect(7, 5, 200, 100)},
               {"twice", QRect(0, 0, 400, 200)},           {"half", QRect(0, 0, 100, 50)},
               {"one and a half", QRect(3, 2, 300, 150)}, {"squeezed", QRect(0, 0, 400, 60)}};
  for (const auto& C : Cases) {
    auto Played = WhiteBitmap(410, 210);
    Played->Canvas()->StretchDraw(TRect(C.Target.left(), C.Target.top(), C.Target.left() + C.Target.width(),
                                        C.Target.top() + C.Target.height()),
                                  &M);
    QImage Expected(410, 210, QImage::Format_RGB32);
    Expected.fill(Qt::white);
    QPainter P(&Expected);
    P.translate(C.Target.topLeft());
    P.scale(C.Target.width() / double(SceneWidth), C.Target.height() / double(SceneHeight));
    QPen Outline(QColor(0, 0, 128));
    Outline.setWidth(0);
    Outline.setCosmetic(true);
    for (const TBox& B : Boxes) {
      P.setPen(B.Pen == psClear ? QPen(Qt::NoPen) : Outline);
      P.setBrush(B.Brush == bsClear ? QBrush(Qt::NoBrush)
                                    : QBrush(Qt::green, B.Brush == bsSolid ? Qt::SolidPattern : Qt::DiagCrossPattern));
      const QRectF Box(B.Rect.Left, B.Rect.Top, B.Rect.Width(), B.Rect.Height());
      P.drawRect(B.Pen == psClear ? Box : Box.adjusted(0, 0, -1, -1));
    }
    P.end();
    EXPECT_TRUE(Played->Image().convertToFormat(QImage::Format_RGB32) == Expected) << C.Name;
  }
}

// Every prefix of a good file, and every byte of it broken, either loads or
// raises EInvalidGraphic; nothing reads outside the bytes (the sanitizers
// watch this test).
TEST(MetafileTest, DamagedFilesRaiseInvalidGraphic) {
  TMetafile M;
  record(M, paintScene);
  for (bool Enhanced : {true, false}) {
    M.SetEnhanced(Enhanced);
    const QByteArray Good = SavedBytes(M);
    auto tryLoad = [](const QByteArray& Bytes) {
      TMetafile Loaded;
      try {
        LoadBytes(Loaded, Bytes);
      } catch (const EInvalidGraphic& E) {
        EXPECT_EQ(E.Message, "Metafile is not valid");
      }
    };
    for (qsizetype Length = 0; Length < Good.size(); Length += Length < 400 ? 1 : 97) tryLoad(Good.left(Length));
    for (qsizetype At = 0; At < std::min<qsizetype>(Good.size(), 600); ++At) {
      for (char Value : {'\0', '\x7F', '\xFF'}) {
        QByteArray Bad = Good;
        Bad[At] = Value;
        tryLoad(Bad);
      }
    }
  }
}

TEST(MetafileTest, ARecordingWithoutASizeTakesTheReferenceDevices) {
  TMetafile M;
  {
    TMetafileCanvas Canvas(&M, nullptr);
    Canvas.Brush()->SetColor(clRed);
    Canvas.FillRect(TRect(0, 0, 5, 5));
  }
  EXPECT_FALSE(M.Empty());
  EXPECT_GT(M.Width(), 5);
  EXPECT_GT(M.Height(), 5);
}

TEST(MetafileTest, AResizedMetafileSavesItsNewSize) {
  TMetafile M;
  record(M, [](TCanvas* C) {
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect(100, 50, 200, 100));
  });
  M.SetWidth(100);
  M.SetHeight(50);
  TMetafile Loaded;
  LoadBytes(Loaded, SavedBytes(M));
  EXPECT_EQ(Loaded.Width(), 100);
  auto Played = played(Loaded, 100, 50);
  EXPECT_EQ(PixelAt(Played.get(), 75, 37), clRed);
  EXPECT_EQ(PixelAt(Played.get(), 25, 12), clWhite);
}

QByteArray dataFile(const char* Name) {
  return FileBytes(SourcePath(QStringLiteral("tests/platform/ui/graphics/data/") + QString::fromUtf8(Name)));
}

// The bitmap limit once refused a vector frame: an A4 page recorded at
// 1200 dpi (a red rectangle from 100,100 to 5000,3000 of its pixels).
TEST(MetafileTest, AFrameLargerThanAnyBitmapLoads) {
  TMetafile M;
  LoadBytes(M, dataFile("emf-a4-1200dpi.emf"));
  EXPECT_EQ(M.Width(), 794) << "210 mm at 96 dpi";
  EXPECT_EQ(M.Height(), 1122);
  auto Played = played(M, M.Width(), M.Height());
  EXPECT_EQ(PixelAt(Played.get(), 200, 120), clRed);
  EXPECT_EQ(PixelAt(Played.get(), 600, 600), clWhite);
}

// A placeable file of 2540 units per inch, saved as EMF, has a frame of
// that resolution, which reopens.
TEST(MetafileTest, AFineWmfSavedAsEmfReopens) {
  TMetafile M;
  LoadBytes(M, dataFile("wmf-2540upi.wmf"));
  M.SetEnhanced(true);
  TMetafile Reopened;
  ASSERT_NO_THROW(LoadBytes(Reopened, SavedBytes(M)));
  EXPECT_EQ(Reopened.Width(), M.Width());
  EXPECT_EQ(Reopened.Height(), M.Height());
}

// Advances that each fit but whose sum overflows: the text record is
// skipped, the rest of the file stays.
TEST(MetafileTest, TextWhoseAdvancesOverflowIsSkipped) {
  TMetafile M;
  LoadBytes(M, dataFile("emf-dx-overflow.emf"));
  const auto Types = emfRecords(SavedBytes(M));
  EXPECT_FALSE(Types.count(84)) << "no text record";
  EXPECT_EQ(Types.count(14), 1u);
  played(M);
}

// A font of a height near the Integer limit, its text near the coordinate
// limit: saved again, each text record's bounds still run downwards, from
// the text's top (the position less the font's height, held to the limit).
TEST(MetafileTest, TextOfAnyFontHeightKeepsItsBounds) {
  TMetafile M;
  LoadBytes(M, dataFile("emf-font-height-near-the-int-limit.emf"));
  M.SetEnhanced(true);
  const QByteArray Bytes = SavedBytes(M);
  int Texts = 0;
  for (qsizetype At = 0; At + 24 <= Bytes.size();) {
    const char* Record = Bytes.constData() + At;
    const quint32 Size = qFromLittleEndian<quint32>(Record + 4);
    if (qFromLittleEndian<quint32>(Record) == 84) {
      ++Texts;
      const qint32 Top = qFromLittleEndian<qint32>(Record + 12), Bottom = qFromLittleEndian<qint32>(Record + 20);
      EXPECT_LE(Top, Bottom);
    }
    if (Size < 8) break;
    At += Size;
  }
  EXPECT_GT(Texts, 0);
}

// A frame of no height (a rectangle from 10,10 to 100,60 in it), resized
// and saved: the empty side keeps its scale instead of dividing by zero.
TEST(MetafileTest, AnEmptyFrameResizedScalesOneToOne) {
  TMetafile M;
  LoadBytes(M, dataFile("emf-empty-frame.emf"));
  ASSERT_EQ(M.Height(), 0);
  M.SetHeight(80);
  TMetafile Loaded;
  LoadBytes(Loaded, SavedBytes(M));
  EXPECT_EQ(Loaded.Height(), 80);
  auto Played = played(Loaded, Loaded.Width(), 80);
  EXPECT_GT(CountPixels(Played.get(), TRect(0, 0, Loaded.Width(), 80), clBlack), 20) << "the rectangle's outline";
}

// Text the glyph rasteriser failed on, after which the drawing core copied
// a glyph it never got: in a frame 24 pixels wide and 125,000 high with an
// em of 67 million pixels, drawn into a square (slivers a thousand times
// wider than high); turned by odd angles at ems near the largest font.
// Each is drawn into squares, also after a round through either form.
// Text squeezed out of shape or below a pixel is not drawn; the rest of a
// picture is.
TEST(MetafileTest, TextSqueezedOutOfShapeIsNotDrawn) {
  for (const char* Name : {"emf-text-squeezed.emf", "emf-text-turned-large.emf", "emf-text-turned-squeezed.emf"}) {
    SCOPED_TRACE(Name);
    TMetafile Picture;
    LoadBytes(Picture, dataFile(Name));
    for (bool Enhanced : {true, false}) {
      Picture.SetEnhanced(Enhanced);
      TMetafile Reloaded;
      LoadBytes(Reloaded, SavedBytes(Picture));
      for (int Side : {32, 200}) played(Reloaded, Side, Side);
    }
  }

  TMetafile M;
  record(M, [](TCanvas* C) {
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect(10, 10, 60, 90));
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetName(QStringLiteral("Arial"));
    C->Font()->SetHeight(-40);
    C->Font()->SetColor(clBlack);
    C->TextOut(80, 20, QStringLiteral("WWW"));
  });
  auto Flat = played(M, SceneWidth, 2);
  EXPECT_EQ(PixelAt(Flat.get(), 30, 1), clRed);
  EXPECT_EQ(InkIn(Flat.get(), TRect(70, 0, SceneWidth, 2)), 0) << "the text, 0.8 pixels high";
  auto Plain = played(M);
  EXPECT_GT(InkIn(Plain.get(), TRect(70, 0, SceneWidth, SceneHeight)), 100) << "the same text at its own size";
}

// Turned text and text larger than the drawing core's glyph cache are
// filled as outlines: they land where glyphs would, as smooth.
TEST(MetafileTest, TurnedAndLargeTextIsDrawnAsOutlines) {
  TMetafile M;
  record(M, [](TCanvas* C) {
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetName(QStringLiteral("Arial"));
    C->Font()->SetHeight(-16);
    C->Font()->SetColor(clBlack);
    C->Font()->SetOrientation(900);
    C->TextOut(20, 90, QStringLiteral("Count"));
    C->Font()->SetOrientation(0);
    C->Font()->SetHeight(-70);
    C->TextOut(50, 10, QStringLiteral("Wx"));
  });
  auto Played = played(M, SceneWidth * 2, SceneHeight * 2);
  SaveForReview(Played->Image(), QStringLiteral("metafile-turned-and-large-text.png"));
  EXPECT_GT(InkIn(Played.get(), TRect(30, 60, 80, 190)), 150) << "the turned word, upwards from 20,90";
  EXPECT_GT(InkIn(Played.get(), TRect(100, 20, 400, 180)), 2000) << "the large word at twice its size";
}

// The sizes of the bitmaps an EMF's bitmap records carry.
std::vector<QSize> emfBitmapSizes(const QByteArray& Bytes) {
  constexpr quint32 StretchDibits = 81;
  std::vector<QSize> Sizes;
  for (qsizetype At = 0; At + 8 <= Bytes.size();) {
    const char* Rec = Bytes.constData() + At;
    const quint32 Size = qFromLittleEndian<quint32>(Rec + 4);
    if (Size < 8) break;
    if (qFromLittleEndian<quint32>(Rec) == StretchDibits) {
      const char* Info = Rec + qFromLittleEndian<quint32>(Rec + 48);
      Sizes.emplace_back(qFromLittleEndian<qint32>(Info + 4), qFromLittleEndian<qint32>(Info + 8));
    }
    At += Size;
  }
  return Sizes;
}

// Where the first bitmap record of an EMF or a placeable WMF starts; 0 if
// there is none.
qsizetype bitmapRecordAt(const QByteArray& Bytes, bool Enhanced) {
  constexpr quint32 StretchDibits = 81;
  constexpr quint16 MetaStretchDib = 0x0F43;
  constexpr qsizetype WmfRecords = 22 + 18;  // after the placeable and the standard header
  for (qsizetype At = Enhanced ? 0 : WmfRecords; At + 8 <= Bytes.size();) {
    const char* Rec = Bytes.constData() + At;
    const quint32 Size = Enhanced ? qFromLittleEndian<quint32>(Rec + 4) : qFromLittleEndian<quint32>(Rec) * 2;
    const bool Bitmap = Enhanced ? qFromLittleEndian<quint32>(Rec) == StretchDibits
                                 : qFromLittleEndian<quint16>(Rec + 4) == MetaStretchDib;
    if (Bitmap) return At;
    if (Size < 6) break;
    At += Size;
  }
  return 0;
}

// One bitmap record whose source is 1x1 pixel of red stretched over
// 40000x25000 (16000x16000, 32767x32767, 8000x8000): the reader copied that
// source out of the bitmap, gigabytes of pixels, and "save as EMF" wrote
// them.  Only the bitmap's own pixel is inside the source, and it falls on
// less than a pixel of the destination, so nothing is left to draw.
TEST(MetafileTest, ABitmapSourceLargerThanItsBitmapAllocatesNoMore) {
  for (const char* Name : {"emf-dib-source-40000x25000.emf", "emf-dib-source-16000x16000.emf",
                           "wmf-dib-source-32767x32767.wmf", "wmf-dib-source-8000x8000.wmf"}) {
    SCOPED_TRACE(Name);
    TMetafile M;
    LoadBytes(M, dataFile(Name));
    ASSERT_GT(M.Width(), 0);
    ASSERT_GT(M.Height(), 0);
    auto Played = played(M, M.Width(), M.Height());
    EXPECT_EQ(CountPixels(Played.get(), TRect(0, 0, M.Width(), M.Height()), clWhite), M.Width() * M.Height());
    M.SetEnhanced(true);
    const QByteArray Emf = SavedBytes(M);
    EXPECT_TRUE(emfBitmapSizes(Emf).empty()) << "no bitmap record is written";
    EXPECT_LT(Emf.size(), 1024);
    TMetafile Reloaded;
    LoadBytes(Reloaded, Emf);
    EXPECT_EQ(Reloaded.Width(), M.Width());
    played(Reloaded, M.Width(), M.Height());
  }
}

// Where a bitmap record's source runs outside its bitmap, only the part
// inside is drawn, into the share of the destination it covers; the rest
// of the destination keeps what was under it, and the other records play.
// The scene: red at 10,10 .. 60,40; a teal bitmap of 12x8 at 160,40.
TEST(MetafileTest, ABitmapSourceIsClippedToItsBitmap) {
  struct Case {
    const char* Name;
    int SourceX, SourceWidth;
    int DestWidth;  // 0: as recorded
    std::vector<int> TealAt, WhiteAt;  // x on the row y = 44
    int KeptWidth;  // of the bitmap the saved EMF carries; 0: none
  };
  const Case Cases[] = {
      {"the whole bitmap", 0, 12, 0, {161, 170}, {158, 173}, 12},
      {"a source twice as wide", 0, 24, 0, {161, 164}, {168, 171}, 12},
      {"a source starting left of the bitmap", -6, 12, 0, {167, 170}, {161, 164}, 6},
      {"a source wholly outside", 100, 12, 0, {}, {161, 165, 170}, 0},
      {"a source of 40000 pixels", 0, 40000, 0, {}, {160, 165, 171}, 0},
      {"a destination far wider than the frame", 0, 12, 30000, {161, 199}, {158}, 12},
  };
  TMetafile Scene;
  record(Scene, [](TCanvas* C) {
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect(10, 10, 60, 40));
    TBitmap Bitmap;
    Bitmap.SetSize(12, 8);
    Bitmap.Canvas()->Brush()->SetColor(clTeal);
    Bitmap.Canvas()->FillRect(TRect(0, 0, 12, 8));
    C->Draw(160, 40, &Bitmap);
  });
  for (bool Enhanced : {true, false}) {
    Scene.SetEnhanced(Enhanced);
    const QByteArray Bytes = SavedBytes(Scene);
    // where its source x, source width and destination width lie in each format
    const qsizetype At = bitmapRecordAt(Bytes, Enhanced);
    ASSERT_GT(At, 0);
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(Enhanced ? "EMF: " : "WMF: ") + C.Name);
      QByteArray Patched = Bytes;
      if (Enhanced) {
        qToLittleEndian<qint32>(C.SourceX, Patched.data() + At + 32);
        qToLittleEndian<qint32>(C.SourceWidth, Patched.data() + At + 40);
        if (C.DestWidth) qToLittleEndian<qint32>(C.DestWidth, Patched.data() + At + 72);
      } else {
        qToLittleEndian<qint16>(qint16(std::min(C.SourceX, 32767)), Patched.data() + At + 18);
        qToLittleEndian<qint16>(qint16(std::min(C.SourceWidth, 32767)), Patched.data() + At + 14);
        if (C.DestWidth) qToLittleEndian<qint16>(qint16(C.DestWidth), Patched.data() + At + 22);
      }
      TMetafile M;
      LoadBytes(M, Patched);
      auto Played = played(M);
      if (Enhanced)
        SaveForReview(Played->Image(), QStringLiteral("metafile-bitmap-source-%1.png").arg(&C - Cases));
      EXPECT_EQ(PixelAt(Played.get(), 30, 20), clRed) << "the other records play";
      for (int X : C.TealAt) EXPECT_EQ(PixelAt(Played.get(), X, 44), clTeal) << X;
      for (int X : C.WhiteAt) EXPECT_EQ(PixelAt(Played.get(), X, 44), clWhite) << X;
      M.SetEnhanced(true);
      const auto Sizes = emfBitmapSizes(SavedBytes(M));
      if (!C.KeptWidth) {
        EXPECT_TRUE(Sizes.empty());
      } else {
        ASSERT_EQ(Sizes.size(), 1u);
        EXPECT_EQ(Sizes[0], QSize(C.KeptWidth, 8));
      }
    }
  }
}

// A bitmap drawn far outside a frame that a resize to no width left one
// pixel wide: resized again and saved, its destination was scaled past
// what a coordinate holds and wrapped to a negative width.  Scaled sides
// stop at the largest coordinate a document keeps.
TEST(MetafileTest, AResizeKeepsEveryCoordinateInRange) {
  constexpr qint32 MaxCoord = 1 << 27;
  TMetafile M;
  LoadBytes(M, dataFile("emf-bitmap-far-outside-a-narrow-frame.emf"));
  M.SetWidth(120);
  M.SetHeight(0);
  QByteArray Bytes = SavedBytes(M);
  for (int Round = 0; Round < 2; ++Round) {
    TMetafile Again;
    LoadBytes(Again, Bytes);
    played(Again, 32, 32);
    Bytes = SavedBytes(Again);
  }
  const qsizetype At = bitmapRecordAt(Bytes, /*Enhanced=*/true);
  ASSERT_GT(At, 0);
  const char* Rec = Bytes.constData() + At;
  for (int Offset : {24, 28}) EXPECT_LE(std::abs(qFromLittleEndian<qint32>(Rec + Offset)), MaxCoord) << Offset;
  for (int Offset : {72, 76}) {
    EXPECT_GE(qFromLittleEndian<qint32>(Rec + Offset), 0) << Offset;
    EXPECT_LE(qFromLittleEndian<qint32>(Rec + Offset), 2 * MaxCoord) << Offset;
  }
}

}  // namespace
