/*
 * Exercises how a picture chooses, owns, stores and reports its graphic, and how graphic classes
 * compare and convert. A class is chosen from a file's extension, from a stream's leading bytes,
 * or from the class name stored with a component. The persistence tests send a holder component
 * through binary and text form and back, so writer and reader check each other. Failed loads are
 * followed by a look at the old graphic, which must survive. The format registry is shared between
 * tests, so a test that registers a class has to remove it again.
 */
#include "platform/ui/graphics/picture.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/jpeg.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/pngimage.h"
#include "tests/platform/ui/graphics/graphicbytes.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

namespace {

// The rectangle excludes its right and bottom edges, so Rect(0, 0, Size, Size) covers exactly the
// whole bitmap. The brush stays red afterwards.
void redSquare(TBitmap& B, int Size = 4) {
  B.SetPixelFormat(pf24bit);
  B.SetSize(Size, Size);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(Rect(0, 0, Size, Size));
}

// A graphic class of the tests' own, registered for one test.
class TTestGraphic : public TBitmap {
  RTL_CLASS_META(TTestGraphic, TBitmap, TGraphicClassOf<TTestGraphic>)
public:
  // Hides the inherited answer, so the registered class claims no stream, not even one that
  // TBitmap would accept.
  static bool CanLoadFromStream(TStream*) { return false; }
};

// A component that publishes a picture, as a form's image does.
class TPictureHolder : public TComponent {
  RTL_CLASS(TPictureHolder, TComponent)
public:
  explicit TPictureHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TPictureHolder() override { delete FPicture; }
  static void DescribeProperties(TPropertyTable& Props) {
    Props.Add("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture);
  }
  TPicture* Picture() const { return FPicture; }
  // Copies the value into the holder's own picture. The caller keeps its object, and FPicture
  // stays the one instance that the destructor deletes.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

private:
  TPicture* FPicture = new TPicture;
};

// Writes the component in binary form, then converts that to text. The rewind is needed because
// writing leaves the position at the end, where the converter would find nothing to read.
String holderText(TPictureHolder& Holder) {
  TMemoryStream Binary;
  Binary.WriteComponent(&Holder);
  Binary.SetPosition(0);
  TStringStream Text;
  ObjectBinaryToText(&Binary, &Text);
  return Text.DataString();
}

// The reverse of holderText: text to binary, rewind, then read into an existing component. Errors
// from either step reach the caller, which the bad-data test relies on.
void readHolder(const String& Text, TPictureHolder& Into) {
  TStringStream Source(Text);
  TMemoryStream Binary;
  ObjectTextToBinary(&Source, &Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(&Into);
}

// The byte arrays with embedded zeros pass their length, since a plain C string would end at the
// first zero. The EMF case puts its signature at offset 4 + 36 = 40; the case without a signature
// has the same 44 bytes in length but zeros at that place.
TEST(PictureTest, SignaturesPickTheClass) {
  struct Case {
    const char* Name;
    QByteArray Bytes;
    TClass Expected;  // nullptr: no class
  } Cases[] = {
      {"BMP", QByteArray("BM\0\0", 4), TBitmap::StaticClass()},
      {"JPEG", QByteArray("\xFF\xD8\xFF\xE0", 4), TJPEGImage::StaticClass()},
      {"PNG", QByteArray("\x89PNG\r\n\x1A\n", 8), TPngImage::StaticClass()},
      {"GIF87a", QByteArray("GIF87a"), TGIFImage::StaticClass()},
      {"GIF89a", QByteArray("GIF89a"), TGIFImage::StaticClass()},
      {"ICO", QByteArray("\0\0\1\0\1\0", 6), TIcon::StaticClass()},
      {"EMF", QByteArray("\1\0\0\0", 4) + QByteArray(36, '\0') + " EMF", TMetafile::StaticClass()},
      {"WMF", QByteArray("\xD7\xCD\xC6\x9A", 4), TMetafile::StaticClass()},
      {"EMF record without signature", QByteArray("\1\0\0\0", 4) + QByteArray(40, '\0'), nullptr},
      {"JPEG cut short", QByteArray("\xFF\xD8", 2), nullptr},
      {"XX", QByteArray("XX"), nullptr},
      {"empty", QByteArray(), nullptr},
  };
  const TClass Classes[] = {TBitmap::StaticClass(),  TJPEGImage::StaticClass(), TPngImage::StaticClass(),
                            TGIFImage::StaticClass(), TIcon::StaticClass(),      TMetafile::StaticClass()};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytesStream Stream(TBytes(C.Bytes.begin(), C.Bytes.end()));
    Stream.SetPosition(0);
    TClass Found = nullptr;
    // There is no break, so the last class to accept wins. Each class must also put the position
    // back, or the next one would test the wrong bytes.
    for (TClass Class : Classes)
      if (GraphicMeta(Class)->CanLoadFromStream(&Stream)) Found = Class;
    EXPECT_EQ(Found, C.Expected);
    EXPECT_EQ(Stream.Position(), 0) << "the position is kept";
  }
}

TEST(PictureTest, RegistryListsFormatsInOrder) {
  EXPECT_EQ(GraphicFilter(TGraphic::StaticClass()),
            "All (*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.jpeg;*.png;*.gif|"
            "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|"
            "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
            "Portable Network Graphics (*.png)|*.png|GIF Image (*.gif)|*.gif");
  // One class may own several extensions. Each gets its own entry after the combined one, in
  // registration order.
  EXPECT_EQ(GraphicFilter(TMetafile::StaticClass()),
            "All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
  EXPECT_EQ(GraphicFileMask(TJPEGImage::StaticClass()), "*.jpg;*.jpeg");
  EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp");
  EXPECT_EQ(GraphicExtension(TMetafile::StaticClass()), "emf");
  EXPECT_EQ(GraphicExtension(TTestGraphic::StaticClass()), "");
  EXPECT_EQ(GraphicFilter(TTestGraphic::StaticClass()), "");

  // Registration changes state that outlives this test. The checks up to the unregister call are
  // non-fatal, so the cleanup runs even when one of them fails.
  TPicture::RegisterFileFormat("tst", "Test pictures", TTestGraphic::StaticClass());
  EXPECT_EQ(GraphicExtension(TTestGraphic::StaticClass()), "tst");
  EXPECT_EQ(GraphicFileMask(TBitmap::StaticClass()), "*.bmp;*.tst") << "descendants count";
  TPicture::UnregisterGraphicClass(TTestGraphic::StaticClass());
  EXPECT_EQ(GraphicFileMask(TBitmap::StaticClass()), "*.bmp");
}

TEST(PictureTest, FilesPickTheClassByExtension) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TBitmap Red;
  redSquare(Red);
  TJPEGImage Jpeg;
  Jpeg.Assign(&Red);
  // The upper-case extension shows that the lookup ignores case.
  const String JpegPath = Dir.filePath("x.JPG");
  Jpeg.SaveToFile(JpegPath);

  TPicture P;
  int Changes = 0;
  P.OnChange = [&](TObject*) { ++Changes; };
  P.LoadFromFile(JpegPath);
  ASSERT_TRUE(Is<TJPEGImage>(P.Graphic()));
  EXPECT_EQ(P.Width(), 4);
  // Replacing the graphic and filling it count as one change for the listener.
  EXPECT_EQ(Changes, 1);

  const String BmpPath = Dir.filePath("red.bmp");
  Red.SaveToFile(BmpPath);
  P.LoadFromFile(BmpPath);
  ASSERT_TRUE(Is<TBitmap>(P.Graphic()));
  EXPECT_EQ(PixelAt(P.Bitmap(), 3, 3), clRed);

  EXPECT_RAISES(P.LoadFromFile(Dir.filePath("x.xyz")), EInvalidGraphic, "Unknown picture file extension (.xyz)");
  // With no extension the message still prints the dot, followed by nothing.
  EXPECT_RAISES(P.LoadFromFile(Dir.filePath("noextension")), EInvalidGraphic, "Unknown picture file extension (.)");
  // Here the extension is known, so the class lookup succeeds and the error comes from opening the
  // file.
  EXPECT_THROW(P.LoadFromFile(Dir.filePath("missing.bmp")), EFOpenError);
  EXPECT_TRUE(Is<TBitmap>(P.Graphic())) << "a failed load keeps the picture";

  const String Copy = Dir.filePath("copy.bmp");
  P.SaveToFile(Copy);
  TPicture Reloaded;
  Reloaded.LoadFromFile(Copy);
  EXPECT_TRUE(ImagesEqual(Reloaded.Bitmap(), &Red, 0));
}

TEST(PictureTest, StreamsPickTheClassBySignature) {
  TBitmap Red;
  redSquare(Red);
  TMemoryStream Stream;
  Red.SaveToStream(&Stream);
  Stream.SetPosition(0);
  TPicture P;
  P.LoadFromStream(&Stream);
  EXPECT_TRUE(Is<TBitmap>(P.Graphic()));

  TMemoryStream Saved;
  P.SaveToStream(&Saved);
  EXPECT_EQ(Saved.Size(), Stream.Size());

  TBytesStream Unknown(TBytes{'X', 'X', 'X'});
  EXPECT_RAISES(P.LoadFromStream(&Unknown), EInvalidGraphic, "Unsupported picture format");
  // The first two bytes are enough to select TBitmap, so the message comes from the bitmap's own
  // check and not from the picture's format search. The bitmap loaded earlier must still be there.
  TBytesStream BadBitmap(TBytes{'B', 'M', 0, 0});
  EXPECT_RAISES(P.LoadFromStream(&BadBitmap), EInvalidGraphic, "Bitmap image is not valid");
  EXPECT_TRUE(Is<TBitmap>(P.Graphic()));
}

TEST(PictureTest, GraphicAccessorsForceTheirClass) {
  TPicture P;
  EXPECT_EQ(P.Graphic(), nullptr);
  EXPECT_EQ(P.Width(), 0);
  TJPEGImage Jpeg;
  TBitmap Red;
  redSquare(Red);
  Jpeg.Assign(&Red);
  P.SetGraphic(&Jpeg);
  ASSERT_TRUE(Is<TJPEGImage>(P.Graphic()));
  EXPECT_NE(P.Graphic(), &Jpeg) << "the picture keeps a copy";

  // Asking for a bitmap while a JPEG is held discards the JPEG; nothing is converted. Asking again
  // returns the same object, as the pointer comparison below shows.
  TBitmap* B = P.Bitmap();
  EXPECT_TRUE(B->Empty()) << "another class is replaced by an empty bitmap";
  B->Assign(&Red);
  EXPECT_EQ(P.Bitmap(), B);
  EXPECT_EQ(P.Width(), 4);
  // The icon and then the metafile take the bitmap's place, so B is no longer the picture's
  // graphic from here on.
  EXPECT_TRUE(Is<TIcon>(P.Icon()));
  EXPECT_TRUE(Is<TMetafile>(P.Metafile()));

  TPicture Other;
  // A picture accepts another picture, a bare graphic or null as its source, and null leaves it
  // without a graphic. A bitmap in turn accepts a picture.
  Other.Assign(&P);
  EXPECT_TRUE(Is<TMetafile>(Other.Graphic()));
  Other.Assign(&Red);
  EXPECT_TRUE(Is<TBitmap>(Other.Graphic()));
  TBitmap Out;
  Out.Assign(&Other);
  EXPECT_EQ(PixelAt(&Out, 0, 0), clRed);
  Other.Assign(nullptr);
  EXPECT_EQ(Other.Graphic(), nullptr);
}

TEST(PictureTest, ChangesOfTheGraphicReachThePicture) {
  TPicture P;
  int Changes = 0;
  P.OnChange = [&](TObject*) { ++Changes; };
  // Creating the bitmap on demand is already a change. Resizing it and drawing on its canvas then
  // add one each, so the picture listens to the graphic it made.
  TBitmap* B = P.Bitmap();
  EXPECT_EQ(Changes, 1);
  B->SetSize(3, 3);
  EXPECT_EQ(Changes, 2);
  B->Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(Changes, 3);
}

TEST(PictureTest, GraphicsPersistThroughStreamInterfaces) {
  TBitmap Red;
  redSquare(Red);
  IStreamPersist* Persist = nullptr;
  // The cast makes the lookup start from the base class, so the interface has to be found from the
  // object's real type.
  ASSERT_TRUE(Supports(static_cast<TPersistent*>(&Red), Persist));
  TMemoryStream Stream;
  Persist->SaveToStream(&Stream);
  EXPECT_EQ(SavedBytes(Red).size(), Stream.Size());

  TPicture P;
  ASSERT_TRUE(Supports(static_cast<TPersistent*>(&P), Persist));
  Stream.SetPosition(0);
  // Persist now belongs to the picture, which has to work out the class from the bytes the bitmap
  // wrote.
  Persist->LoadFromStream(&Stream);
  EXPECT_TRUE(Is<TBitmap>(P.Graphic()));
}

// "Data" holds the class name as a short string and the bitmap's BMP bytes
// after their count; an empty picture writes nothing.
TEST(PictureTest, AStoredPictureKeepsItsGraphicInData) {
  TPictureHolder Original;
  Original.SetName("Holder");
  EXPECT_FALSE(holderText(Original).contains("Picture.Data"));
  redSquare(*Original.Picture()->Bitmap(), 6);
  // Pixel (5, 5) is the last one of the 6 x 6 square, so losing the end of the data would show.
  Original.Picture()->Bitmap()->Canvas()->SetPixels(5, 5, clBlue);
  const String Text = holderText(Original);
  EXPECT_TRUE(Text.contains("Picture.Data = {")) << Text.toStdString();
  // The leading 07 is the length byte of the short string; seven name bytes follow.
  EXPECT_TRUE(Text.contains("07544269746D6170")) << "the class name";

  TPictureHolder Copy;
  readHolder(Text, Copy);
  ASSERT_TRUE(Is<TBitmap>(Copy.Picture()->Graphic()));
  EXPECT_TRUE(Copy.Picture()->Graphic()->Equals(Original.Picture()->Graphic()));
  EXPECT_EQ(PixelAt(Copy.Picture()->Bitmap(), 5, 5), clBlue);
  // The copy was never named here, so equal text also means that its name came from the stream.
  EXPECT_EQ(holderText(Copy), Text);
}

// Stored picture data is untrusted: each fault raises EReadError and the
// picture keeps what it had.
TEST(PictureTest, BadPictureDataIsRefusedAndThePictureKept) {
  // In "name cut short" the length byte says nine but three bytes follow. In "size beyond the
  // bytes left" two bytes follow the count, and in "size cut short" two of the four count bytes
  // are present. A count of FFFFFFFF is -1 as a signed number.
  const struct {
    const char* Name;
    const char* Hex;
  } Cases[] = {
      {"unknown class", "07544E6F53756368"},
      {"a class that is no graphic", "0A54436F6D706F6E656E74"},
      {"name cut short", "09544269"},
      {"size beyond the bytes left", "07544269746D6170FF000000424D"},
      {"negative size", "07544269746D6170FFFFFFFF"},
      {"size cut short", "07544269746D6170FF00"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A fresh holder for each case keeps one refusal from hiding damage done by the one before.
    TPictureHolder Holder;
    redSquare(*Holder.Picture()->Bitmap(), 3);
    EXPECT_THROW(readHolder(QStringLiteral("object Holder: TPictureHolder\n  Picture.Data = {\n    %1}\nend\n")
                                .arg(QString::fromLatin1(Case.Hex)),
                            Holder),
                 EReadError);
    ASSERT_TRUE(Is<TBitmap>(Holder.Picture()->Graphic()));
    EXPECT_EQ(Holder.Picture()->Width(), 3);
  }
}

TEST(PictureTest, OtherGraphicsAssignToBitmapsByDrawing) {
  TMetafile M;
  M.SetWidth(5);
  M.SetHeight(3);
  TBitmap B;
  redSquare(B);
  // The bitmap takes the metafile's 5 x 3 size and gives up its own 4 x 4. The conversion works in
  // this direction only: a metafile refuses a bitmap.
  B.Assign(&M);
  EXPECT_EQ(B.Width(), 5);
  EXPECT_EQ(B.Height(), 3);
  EXPECT_THROW(M.Assign(&B), EConvertError);
}

TEST(PictureTest, EqualsComparesClassAndBytes) {
  TBitmap A, B;
  EXPECT_TRUE(A.Equals(&B)) << "both empty";
  redSquare(A);
  EXPECT_FALSE(A.Equals(&B));
  // Assign copies the contents, so painting one pixel of B afterwards makes the two differ.
  B.Assign(&A);
  EXPECT_TRUE(A.Equals(&B));
  B.Canvas()->SetPixels(0, 0, clBlue);
  EXPECT_FALSE(A.Equals(&B));
  TJPEGImage J;
  EXPECT_FALSE(J.Equals(&A));
}

TEST(MetafileTest, KeepsSizeAndKindAndRefusesFiles) {
  TMetafile M;
  EXPECT_TRUE(M.Enhanced());
  EXPECT_TRUE(M.Empty());
  M.SetMMWidth(2540);  // an inch
  // The unit is a hundredth of a millimetre: 2540 is 25.4 mm, which is 96 pixels at 96 per inch.
  EXPECT_EQ(M.Width(), 96);
  EXPECT_EQ(M.MMWidth(), 2540);
  M.SetEnhanced(false);
  TMetafile Copy;
  Copy.Assign(&M);
  EXPECT_FALSE(Copy.Enhanced());
  EXPECT_EQ(Copy.Width(), 96);
  EXPECT_TRUE(SavedBytes(M).isEmpty());
  // These are the bytes by which the signature test picks TMetafile. The class recognises the
  // format, then refuses to load it with its own message.
  TBytesStream Stream(TBytes{0xD7, 0xCD, 0xC6, 0x9A});
  EXPECT_RAISES(M.LoadFromStream(&Stream), EInvalidGraphic, "Metafile is not valid");
}

}  // namespace
