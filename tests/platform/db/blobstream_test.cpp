/*
 * Opens blob streams over one in-memory row and checks how bytes move between a field's value and
 * its stream: what a fresh stream contains, when written bytes reach the field, and what happens
 * when the mode, the field or validation refuses. SetUp builds and opens the dataset, and Open
 * hands each stream to an owner whose end of life triggers the store. A test that writes must
 * therefore call Edit first and let the stream go before it reads the field back. Changed records
 * the field-change events, so a store can be told from a mere open.
 */
#include "platform/db/blobstream.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/rtl/streampersist.h"
#include "platform/db/testing/rowlistdataset.h"

#include "tests/support/testing.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

// A row-list dataset that counts the deFieldChange events per field.
class TChangeCountingDataSet : public TRowListDataSet {
public:
  using TRowListDataSet::TRowListDataSet;
  // Kept in event order with repeats, so comparing it with {F} proves one event for F and none for
  // another field.
  std::vector<TField*> Changed;

protected:
  void DataEvent(TDataEvent Event, std::intptr_t Info) override {
    // The event is tested before the cast, because Info is taken as a field pointer only for
    // deFieldChange. The inherited call keeps normal event handling going.
    if (Event == deFieldChange) Changed.push_back(reinterpret_cast<TField*>(Info));
    TRowListDataSet::DataEvent(Event, Info);
  }
};

QByteArray utf16le(const String& S) {
  return QByteArray(reinterpret_cast<const char*>(S.utf16()), S.size() * 2);
}

QByteArray readAll(TStream* Stream) {
  // The buffer gets its full size first because ReadBuffer fills existing memory. The rewind
  // matters for a stream that was just written and stands at its end.
  QByteArray Bytes(qsizetype(Stream->Size()), '\0');
  Stream->SetPosition(0);
  Stream->ReadBuffer(Bytes.data(), Bytes.size());
  return Bytes;
}

class BlobStreamTest : public ::testing::Test {
protected:
  void SetUp() override {
    FDataSet.reset(new TChangeCountingDataSet(nullptr));
    FDataSet->SetName("T");
    FDataSet->FieldDefs()->Add("M", ftMemo);
    FDataSet->FieldDefs()->Add("WM", ftWideMemo);
    FDataSet->FieldDefs()->Add("Bl", ftBlob);
    FDataSet->FieldDefs()->Add("Gr", ftGraphic);
    // Values follow the order of the field definitions. "Жук" takes 6 bytes in UTF-8 and "Жу" 4 in
    // UTF-16. The blob needs its explicit length of 3, since its first byte is zero and would end
    // a C string.
    FDataSet->AppendRow({Variant(QString::fromUtf8("Жук")), Variant(QString::fromUtf8("Жу")),
                         VarArrayFromBytes(QByteArray("\x00\x01\xFF", 3)), Null()});
    FDataSet->Open();
  }

  TBlobField* Field(const char* Name) { return dynamic_cast<TBlobField*>(FDataSet->FieldByName(Name)); }
  // Used as a temporary, the stream dies at the end of the full expression, so
  // Open(...)->SetSize(0) has already stored by the next statement.
  TOwned<TStream> Open(const char* Name, TBlobStreamMode Mode) {
    return TOwned<TStream>(FDataSet->CreateBlobStream(Field(Name), Mode));
  }

  TOwned<TChangeCountingDataSet> FDataSet;
};

// The stream form: UTF-8 for memos, UTF-16LE for wide memos, the bytes of
// binary blobs; bmWrite starts empty.
TEST_F(BlobStreamTest, StreamsHoldTheValueInItsStreamForm) {
  struct Case {
    const char* Field;
    TBlobStreamMode Mode;
    QByteArray Expected;
  };
  const Case Cases[] = {
      {"M", bmRead, QByteArray("\xD0\x96\xD1\x83\xD0\xBA")},
      {"M", bmReadWrite, QByteArray("\xD0\x96\xD1\x83\xD0\xBA")},
      {"WM", bmRead, utf16le(QString::fromUtf8("Жу"))},
      {"Bl", bmRead, QByteArray("\x00\x01\xFF", 3)},
      {"Gr", bmRead, QByteArray()},
  };
  // Needed for the bmReadWrite and bmWrite streams; bmRead also opens while browsing.
  FDataSet->Edit();
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " mode " + std::to_string(C.Mode));
    TOwned<TStream> Stream = Open(C.Field, C.Mode);
    EXPECT_EQ(Stream->Position(), 0);
    EXPECT_EQ(readAll(Stream.get()), C.Expected);
  }
  // If this untouched stream stored its empty content, the memo would be cleared and BlobSize
  // below would give 0 instead of 6.
  EXPECT_EQ(Open("M", bmWrite)->Size(), 0);
  EXPECT_TRUE(FDataSet->Changed.empty());  // nothing written, nothing stored
  EXPECT_EQ(Field("M")->BlobSize(), 6);
  EXPECT_EQ(Field("Gr")->BlobSize(), 0);
}

// A written stream stores its content when it goes, and only then.
TEST_F(BlobStreamTest, WrittenStreamsStoreOnDestruction) {
  struct Case {
    const char* Field;
    QByteArray Written;
    String ExpectedText;  // AsString afterwards
  };
  const Case Cases[] = {
      {"M", QByteArray("\xD0\x9F\xD1\x80\xD0\xB8"), QString::fromUtf8("При")},
      {"WM", utf16le(QString::fromUtf8("Ёж")), QString::fromUtf8("Ёж")},
      {"Bl", QByteArray("\x41\xE9"), QString::fromUtf8("Aé")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    // Each case needs an unmodified row and an empty Changed. This replaces the dataset, so it
    // must come before the field is looked up.
    SetUp();
    TBlobField* F = Field(C.Field);
    int Changes = 0;
    F->SetOnChange(TFieldNotifyEvent([&](TField*) { ++Changes; }));
    FDataSet->Edit();
    const String Before = F->AsString();
    {
      TOwned<TStream> Stream = Open(C.Field, bmWrite);
      Stream->WriteBuffer(C.Written.constData(), C.Written.size());
      EXPECT_EQ(F->AsString(), Before);
      EXPECT_FALSE(F->Modified());
    }
    // For Bl the bytes 41 E9 come back as two characters, so a binary blob's text maps byte to
    // character and is not decoded as UTF-8.
    EXPECT_EQ(F->AsString(), C.ExpectedText);
    EXPECT_TRUE(F->Modified());
    EXPECT_EQ(FDataSet->Changed, std::vector<TField*>{F});
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(BlobStreamTest, TruncatingClearsTheValue) {
  FDataSet->Edit();
  // Resizing counts as a change even though no byte is written, and storing zero bytes gives null,
  // not an empty text.
  Open("M", bmReadWrite)->SetSize(0);
  EXPECT_TRUE(Field("M")->IsNull());
  EXPECT_EQ(Field("M")->DisplayText(), String("(memo)"));
  EXPECT_EQ(FDataSet->Changed.size(), 1u);

  // Appending after the current content.
  TOwned<TStream> Stream = Open("Bl", bmReadWrite);
  // The stream opens at position 0, so without the seek the byte would replace the first one and
  // give 02 01 FF.
  Stream->Seek(0, soEnd);
  Stream->WriteBuffer("\x02", 1);
  Stream.reset();
  EXPECT_EQ(Field("Bl")->AsBytes(), (TBytes{0x00, 0x01, 0xFF, 0x02}));
}

TEST_F(BlobStreamTest, WriteModesCheckTheDataSetFirst) {
  // The refusal comes when the stream is opened, not later when it would store.
  EXPECT_RAISES(Open("M", bmWrite), EDatabaseError, "T: Dataset not in edit or insert mode");
  EXPECT_RAISES(Open("M", bmReadWrite), EDatabaseError, "T: Dataset not in edit or insert mode");
  EXPECT_EQ(Open("M", bmRead)->Size(), 6);

  Field("M")->SetReadOnly(true);
  FDataSet->Edit();
  EXPECT_RAISES(Open("M", bmWrite), EDatabaseError, "T: Field 'M' cannot be modified");

  // A read stream takes no bytes.
  TOwned<TStream> Stream = Open("Bl", bmRead);
  EXPECT_RAISES(Stream->WriteBuffer("x", 1), EWriteError, "Stream write error");
  // Unlike a write, resizing a read stream raises nothing and is ignored.
  Stream->SetSize(0);
  EXPECT_EQ(Stream->Size(), 3);
  Stream.reset();
  EXPECT_TRUE(FDataSet->Changed.empty());
}

// The store runs in a destructor: its failure goes to the application's
// handler and the value stays.
TEST_F(BlobStreamTest, AFailedStoreIsReportedNotThrown) {
  std::vector<String> Reported;
  // The handler captures the local Reported by reference, so the saved one must be put back before
  // the test returns.
  const TExceptionHandler Saved =
      SetExceptionHandler([&](std::exception_ptr E) { Reported.push_back(ExceptionMessage(E)); });
  // During validation AsString already gives the new value, "xyz", which is why the check fires on
  // the pending text.
  Field("M")->SetOnValidate(TFieldNotifyEvent([](TField* Sender) {
    if (Sender->AsString().startsWith(u'x')) throw EDatabaseError(QStringLiteral("no x here"));
  }));
  FDataSet->Edit();
  EXPECT_NO_THROW({
    TOwned<TStream> Stream = Open("M", bmWrite);
    Stream->WriteBuffer("xyz", 3);
  });
  SetExceptionHandler(Saved);
  EXPECT_EQ(Reported, std::vector<String>{"no x here"});
  EXPECT_EQ(Field("M")->AsString(), QString::fromUtf8("Жук"));
  EXPECT_TRUE(FDataSet->Changed.empty());
}

// A picture-like object that persists itself to streams.
class TStreamedPicture : public TPersistent, public IStreamPersist {
public:
  QByteArray Data;
  void LoadFromStream(TStream* Stream) override { Data = readAll(Stream); }
  void SaveToStream(TStream* Stream) override { Stream->WriteBuffer(Data.constData(), Data.size()); }
};

TEST_F(BlobStreamTest, BlobFieldsLoadAndSaveStreamsFilesAndPersistents) {
  FDataSet->Edit();
  TBlobField* Graphic = Field("Gr");

  TStreamedPicture Picture;
  Picture.Data = QByteArray("\x89PNG\r\n", 6);
  Graphic->Assign(&Picture);
  EXPECT_EQ(Graphic->AsBytes(), (TBytes{0x89, 'P', 'N', 'G', '\r', '\n'}));
  EXPECT_EQ(Graphic->DisplayText(), String("(GRAPHIC)"));

  TMemoryStream Saved;
  Graphic->SaveToStream(&Saved);
  EXPECT_EQ(readAll(&Saved), Picture.Data);

  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const String Path = Dir.filePath("memo.txt");
  // The file receives the memo's stream form, 6 UTF-8 bytes, which the binary field then loads
  // unchanged.
  Field("M")->SaveToFile(Path);
  Field("Bl")->LoadFromFile(Path);
  EXPECT_EQ(Field("Bl")->AsBytes(), (TBytes{0xD0, 0x96, 0xD1, 0x83, 0xD0, 0xBA}));
  Field("WM")->LoadFromStream(&Saved);  // from the start of the stream, whatever its position
  // Reading Saved above left it at its end, so loading from there would have given 0 bytes.
  EXPECT_EQ(Field("WM")->BlobSize(), 6);
  EXPECT_THROW(Field("M")->LoadFromFile(Dir.filePath("missing")), EFOpenError);

  // Another field copies the value, not the stream form.
  Field("WM")->Assign(Field("M"));
  // Copying the memo's 6 UTF-8 bytes as they are would have been read as 3 unrelated UTF-16 units.
  EXPECT_EQ(Field("WM")->AsString(), QString::fromUtf8("Жук"));
}

}  // namespace
