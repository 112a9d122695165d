// The export registry and the base format's size, scale, file and
// dialog-filter rules, driven through the two registered formats.
#include "chartlib/chart/editors/teeexport.h"

#include "chartlib/canvas/teehtml.h"
#include "chartlib/chart/editors/teeexportbmp.h"
#include "chartlib/chart/editors/teeexportemf.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/metafile.h"

#include "tests/chartlib/chart/editors/exportfixture.h"

#include <cmath>
#include <limits>

namespace {

// Makes two inherited members callable from the tests. It also serves as a class that was not
// registered, for the registry test.
class TProbeFormat : public TBMPExportFormat {
  RTL_CLASS(TProbeFormat, TBMPExportFormat)
public:
  using TBMPExportFormat::FillSizeFromPanel;
  using TBMPExportFormat::ScaledSize;
};

using TeeExportTest = ExportTest;

TEST_F(TeeExportTest, ZeroSidesTakeThePanelsSize) {
  // Each side is replaced on its own: with the panel at 400 x 300, a width of 800 and a height of
  // 0 give 800 x 300.
  struct Case {
    Integer Width, Height, ExpectedWidth, ExpectedHeight;
  } Cases[] = {{0, 0, 400, 300}, {800, 0, 800, 300}, {0, 120, 400, 120}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Width);
    TBMPExportFormat Format;
    Format.SetPanel(Chart);
    Format.Width = C.Width;
    Format.Height = C.Height;
    Format.SaveToFile(path("size.bmp"));
    // The size is read back from the written file, so the whole path from the format's fields to
    // the stored image is covered.
    const TBmpImage Read = readBmp(path("size.bmp"));
    EXPECT_EQ(Read.Image.width(), C.ExpectedWidth);
    EXPECT_EQ(Read.Image.height(), C.ExpectedHeight);
  }
}

TEST_F(TeeExportTest, ScaledSizeRoundsHalvesToEvenAndRefusesGiants) {
  // 1.25 * 2 = 2.5 goes down to 2 and 1.25 * 6 = 7.5 goes up to 8, both to the even neighbour. A
  // scale of zero, below zero or not a number counts as 1, and 1e9 * 400 is refused as too large.
  struct Case {
    float Scale;
    Integer Width;
    Integer Expected;  // -1: refused
  } Cases[] = {{2.0f, 400, 800},  {0.5f, 400, 200},   {-1.0f, 400, 400},
               {0.0f, 400, 400},  {1.25f, 2, 2},      {1.25f, 6, 8},
               {std::numeric_limits<float>::quiet_NaN(), 400, 400}, {1e9f, 400, -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Scale);
    TProbeFormat Format;
    Format.SetScale(C.Scale);
    Format.Width = C.Width;
    Format.Height = C.Width;
    if (C.Expected < 0) {
      EXPECT_THROW(Format.ScaledSize(), EInvalidOperation);
      continue;
    }
    EXPECT_EQ(Format.ScaledSize(), Rect(0, 0, C.Expected, C.Expected));
  }
}

TEST_F(TeeExportTest, ScaledOutputIsResampledToTheRequestedSize) {
  TBMPExportFormat Plain, Scaled;
  // Only the width is given, so the height of 300 comes from the panel.
  for (TBMPExportFormat* F : {&Plain, &Scaled}) {
    F->SetPanel(Chart);
    F->Width = 400;
  }
  Scaled.SetScale(2.0f);
  // Bitmap() hands over a new object that the caller has to free, hence the smart pointers.
  std::unique_ptr<TBitmap> A(Plain.Bitmap()), B(Scaled.Bitmap());
  EXPECT_EQ(B->Width(), 400);
  EXPECT_EQ(B->Height(), 300);
  // drawn at 800 x 600 and shrunk: the lines come out smoothed
  Integer Different = 0;
  // Comparing every third pixel is enough, as one difference already shows that the second picture
  // was not simply drawn at 400 x 300.
  for (Integer Y = 0; Y < 300; Y += 3)
    for (Integer X = 0; X < 400; X += 3) Different += A->Canvas()->Pixels(X, Y) != B->Canvas()->Pixels(X, Y);
  EXPECT_GT(Different, 0);
}

TEST_F(TeeExportTest, BadSizesAreRefusedBeforeTheFileIsTouched) {
  // A file with known contents stands at the target path. If the size were checked after the file
  // was created, these bytes would be lost.
  QFile Old(path("keep.bmp"));
  ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
  Old.write("old");
  Old.close();
  // Negative sides and sides that are too long are both refused, in either direction; 32768 is
  // already too long.
  struct Case {
    Integer Width, Height;
  } Cases[] = {{-1, 0}, {0, -3}, {40000, 10}, {10, 32768}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Width);
    TBMPExportFormat Format;
    Format.SetPanel(Chart);
    Format.Width = C.Width;
    Format.Height = C.Height;
    EXPECT_THROW(Format.SaveToFile(path("keep.bmp")), EInvalidOperation);
    EXPECT_EQ(bytes(path("keep.bmp")), QByteArray("old"));
  }
}

TEST_F(TeeExportTest, AFileThatCannotBeWrittenIsNamedInTheError) {
  TBMPExportFormat Format;
  Format.SetPanel(Chart);
  const String Name = path("missing/folder/x.bmp");
  // Caught by hand because the message has to contain the file name, which a plain check of the
  // exception type would not show.
  try {
    Format.SaveToFile(Name);
    FAIL() << "no error";
  } catch (const EFCreateError& E) {
    EXPECT_TRUE(E.Message.contains(Name)) << E.Message.toStdString();
  }
}

TEST_F(TeeExportTest, WithoutAPanelNothingIsMade) {
  for (TClass C : {TBMPExportFormat::StaticClass(), TEMFExportFormat::StaticClass()}) {
    SCOPED_TRACE(C->ClassName().toStdString());
    // Created through the class reference, as code working from the registry would do, so the same
    // steps run for both formats.
    std::unique_ptr<TTeeExportFormat> Format(static_cast<TTeeExportFormat*>(C->Create()));
    try {
      Format->SaveToFile(path("none.bmp"));
      FAIL() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message, QStringLiteral("Panel property is not set in Export format"));
    }
    EXPECT_THROW(Format->CopyToClipboard(), Exception);
    // Skipping the panel check must still end in an exception, and no half-made file may remain.
    EXPECT_THROW(Format->SaveToFile(path("none.bmp"), nullptr, /*CheckPanel=*/false), Exception);
    EXPECT_FALSE(QFile::exists(path("none.bmp")));
  }
}

TEST_F(TeeExportTest, ClassLevelSaveMakesAndFreesItsOwnFormat) {
  TTeeExportFormat::SaveToFile(TBMPExportFormat::StaticClass(), Chart, path("class.bmp"));
  EXPECT_EQ(readBmp(path("class.bmp")).Image.size(), QSize(400, 300));
  // The last two arguments are the width and height; the call above leaves them out and gets the
  // panel's own 400 x 300.
  TTeeExportFormat::SaveToFile(TBMPExportFormat::StaticClass(), Chart, path("small.bmp"), nullptr, 100, 50);
  EXPECT_EQ(readBmp(path("small.bmp")).Image.size(), QSize(100, 50));
}

TEST_F(TeeExportTest, RegistryKeepsOrderAndEachClassOnce) {
  TTeeExportFormats* List = TeeExportFormatsList();
  ASSERT_NE(List, nullptr);
  ASSERT_EQ(List->Count(), 2);
  EXPECT_EQ(List->Get(0), TEMFExportFormat::StaticClass());
  EXPECT_EQ(List->Get(1), TBMPExportFormat::StaticClass());
  // Registering a class twice and removing one that was not registered must both leave the list as
  // it is.
  TeeRegisterExportFormat(TBMPExportFormat::StaticClass());
  TeeUnregisterExportFormat(TProbeFormat::StaticClass());
  EXPECT_EQ(List->Count(), 2);
  // Shutting down removes the list and the picture hook. The calls after it must cope with there
  // being no list at all.
  FinalizeTeeExport();
  EXPECT_EQ(TeeExportFormatsList(), nullptr);
  EXPECT_FALSE(TeeHtmlPictureHooks().GraphicForExtension);
  TeeUnregisterExportFormat(TBMPExportFormat::StaticClass());
  EXPECT_EQ(TeeGraphicFromExtension(QStringLiteral(".BMP")), nullptr);
  // back as the unit's start-up left it
  TeeRegisterExportFormat(TEMFExportFormat::StaticClass());
  TeeRegisterExportFormat(TBMPExportFormat::StaticClass());
  InitializeTeeExport();
}

TEST_F(TeeExportTest, GraphicFromExtension) {
  // Upper and lower case are treated alike. Extensions other than those of the two formats give
  // null, as does an empty one.
  struct Case {
    const char* Ext;
    TClass Expected;
  } Cases[] = {{".BMP", TBitmap::StaticClass()},   {".bmp", TBitmap::StaticClass()},
               {".EMF", TMetafile::StaticClass()}, {".wmf", nullptr},
               {".png", nullptr},                  {"", nullptr}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Ext);
    std::unique_ptr<TGraphic> G(TeeHtmlPictureHooks().GraphicForExtension(QString::fromLatin1(C.Ext)));
    EXPECT_EQ(G ? G->ClassType() : nullptr, C.Expected);
    if (G) {
      // The extension merely selects the class; the graphic comes back without contents and
      // belongs to the caller.
      EXPECT_TRUE(G->Empty());
    }
  }
}

TEST_F(TeeExportTest, DialogFilterEntries) {
  TEMFExportFormat Metafile;
  TBMPExportFormat Bitmap;
  // The counter holds the last index handed out. The metafile format takes two entries, 1 and 2,
  // so the bitmap format gets 3.
  Integer Counter = 0;
  EXPECT_EQ(Metafile.TakeFilterIndex(Counter), 1);
  EXPECT_EQ(Bitmap.TakeFilterIndex(Counter), 3);
  EXPECT_EQ(Counter, 3);
  EXPECT_EQ(Metafile.DialogFilterIndex(), 1);
  // Asking about an index also selects it: 1 switches the metafile format to enhanced and 2
  // switches it back. The order of these checks therefore matters, and DialogFilterIndex reports
  // the entry selected last.
  EXPECT_TRUE(Metafile.OwnsFilterIndex(1));
  EXPECT_TRUE(Metafile.Enhanced());
  EXPECT_FALSE(Metafile.OwnsFilterIndex(3));
  EXPECT_TRUE(Metafile.OwnsFilterIndex(2));
  EXPECT_FALSE(Metafile.Enhanced());
  EXPECT_EQ(Metafile.DialogFilterIndex(), 2);
  EXPECT_TRUE(Bitmap.OwnsFilterIndex(3));
  EXPECT_EQ(Bitmap.FileFilter(), QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
  EXPECT_EQ(Metafile.Description(), QStringLiteral("as &Metafile"));
}

}  // namespace
