/*
 * Checks the line reader, the stream writer and the text file writer down to exact bytes and error
 * texts. Most reader tests fill a TMemoryStream, set its position and read until EndOfStream;
 * writer tests destroy or close the writer before they compare what was written. A byte order mark
 * belongs only at the very start of the output, and written lines end in CR LF. The text file
 * writer must report failures as EInOutError with the errno value.
 */
#include "platform/rtl/textfiles.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/streams.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Leaves the position behind the bytes written, so the tests set it back before they read.
void putBytes(TStream& S, const QByteArray& Bytes) { S.WriteBuffer(Bytes.constData(), Bytes.size()); }

// Asks EndOfStream before each line, because ReadLine answers an empty string both for an empty
// line and past the end.
QStringList readAllLines(TStreamReader& Reader) {
  QStringList Lines;
  while (!Reader.EndOfStream()) Lines << Reader.ReadLine();
  return Lines;
}

TEST(StreamReaderTest, EveryKindOfLineBreakEndsALine) {
  struct Case {
    const char* Name;
    // Inputs with a NUL inside state their length, since a plain literal would be cut at it.
    QByteArray Input;
    QStringList Expected;
  } Cases[] = {
      {"mixed breaks", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"break at the end adds no line", "a\r\n", {"a"}},
      {"empty input", "", {}},
      {"a lone break is one empty line", "\r\n", {""}},
      {"LF LF is two breaks", "a\n\nb", {"a", "", "b"}},
      {"CR CR LF is two breaks", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"last line without a break", "x", {"x"}},
      {"other control chars stay in the line", QByteArray("a\tb\x0b\x0c\0\x01" "c\x0e\nd", 11),
       {QString::fromLatin1("a\tb\x0b\x0c\0\x01" "c\x0e", 9), "d"}},
      {"a long line breaks where its break is", QByteArray(37, 'x') + "\r" + QByteArray(40, 'y'),
       {String(37, u'x'), String(40, u'y')}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S;
    putBytes(S, C.Input);
    S.SetPosition(0);
    TStreamReader Reader(&S);
    EXPECT_EQ(readAllLines(Reader), C.Expected);
    EXPECT_EQ(Reader.ReadLine(), String());
    // the views give the same lines
    S.SetPosition(0);
    TStreamReader Viewer(&S);
    // Each view is copied with toString before the next read, as a view does not own its text.
    QStringList Views;
    while (!Viewer.EndOfStream()) Views << Viewer.ReadLineView().toString();
    EXPECT_EQ(Views, C.Expected);
  }
}

TEST(StreamReaderTest, ByteOrderMarksPickTheEncodingWhenDetecting) {
  // Four letters, so the UTF-16 row copies 8 bytes; taken straight from memory, they are
  // little-endian only on a little-endian host.
  const String Word = QStringLiteral("Ёлка");
  struct Case {
    const char* Name;
    QByteArray Input;
    TEncoding* Given;  // nullptr: the one-argument constructor (UTF-8, detecting)
    // Without detection the given encoding's own mark is still skipped, but a foreign one is text:
    // EF BB BF read as ANSI becomes three chars before the "x".
    bool DetectBOM;
    TEncoding* Expected;
    String Text;
  } Cases[] = {
      {"UTF-8 mark", QByteArray("\xEF\xBB\xBF") + Word.toUtf8(), nullptr, true, TEncoding::UTF8(), Word},
      {"UTF-16LE mark over a given ANSI", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(Word.utf16()), 8),
       TEncoding::ANSI(), true, TEncoding::Unicode(), Word},
      {"no mark keeps the given encoding", QByteArray("\xA8\xEB\xEA\xE0"), TEncoding::ANSI(), true, TEncoding::ANSI(), Word},
      {"not detecting skips the given encoding's own mark", QByteArray("\xEF\xBB\xBF") + Word.toUtf8(),
       TEncoding::UTF8(), false, TEncoding::UTF8(), Word},
      {"not detecting reads a foreign mark as text", QByteArray("\xEF\xBB\xBF") + "x", TEncoding::ANSI(), false,
       TEncoding::ANSI(), QStringLiteral("п»їx")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream S;
    putBytes(S, C.Input);
    S.SetPosition(0);
    TStreamReader Reader = C.Given ? TStreamReader(&S, C.Given, C.DetectBOM) : TStreamReader(&S);
    EXPECT_EQ(Reader.ReadLine(), C.Text);
    // Compares pointers, so each TEncoding getter has to return the same object every time.
    EXPECT_EQ(Reader.CurrentEncoding(), C.Expected);
    EXPECT_TRUE(Reader.EndOfStream());
  }
}

TEST(StreamReaderTest, ReadsFromTheStreamPosition) {
  TMemoryStream S;
  putBytes(S, "skip\r\nkeep\r\n");
  // Position 6 is just behind "skip" and its CR LF.
  S.SetPosition(6);
  TStreamReader Reader(&S);
  EXPECT_EQ(readAllLines(Reader), QStringList{"keep"});
}

// The reader decodes its stream in steps of 64 KiB.  Breaks, CR LF pairs,
// multi-byte and invalid sequences and UTF-16 code units that straddle a
// step read as they do when the same bytes come alone.
TEST(StreamReaderTest, TextAcrossReadingStepsReadsAsAlone) {
  // The length is given because the literal is full of NUL bytes.
  const QByteArray Utf16Tail = QByteArray("\r\0\n\0\x16\x04\r\0z\0", 10);  // "\r\nЖ\rz"
  struct Case {
    const char* Name;
    // Kept apart from the tail so that the mark stays at the very start, with the padding after
    // it.
    QByteArray Head;  // at the start of the stream
    QByteArray Tail;  // after the padding
  } Cases[] = {
      {"UTF-8 breaks and sequences", QByteArray(), "\r\n\xC3\xA9\xE2\x82\xAC\r\xF0\x9F\x98\x80x\xE2\x82\ny\xC3\rz\r"},
      {"a mark inside the text stays a char", QByteArray(), "a\xEF\xBB\xBF\r\n\xEF\xBB\xBF\n"},
      {"UTF-16 after its mark", "\xFF\xFE", Utf16Tail},
  };
  for (const Case& C : Cases) {
    TMemoryStream Alone;
    putBytes(Alone, C.Head + C.Tail);
    Alone.SetPosition(0);
    TStreamReader AloneReader(&Alone);
    // Read without padding, the bytes fit well within one step and give the reference lines.
    const QStringList Expected = readAllLines(AloneReader);
    // Shifts the tail across the 65536 boundary byte by byte. With 65536 - 1 the step ends between
    // CR and LF of the first row; with 65536 - 5 it ends after the E2 of E2 82 AC.
    for (int Padding = 65536 - 12; Padding <= 65536 + 12; ++Padding) {
      SCOPED_TRACE(testing::Message() << C.Name << ", padding " << Padding);
      // one long line of padding, then the tail; UTF-16 pads with whole units
      const bool Utf16 = !C.Head.isEmpty();
      // An odd padding rounds down for UTF-16: 65525 gives 32762 units, or 65524 bytes.
      const int Units = Utf16 ? Padding / 2 : Padding;
      const String PadText(Units, u'p');
      const QByteArray Pad = Utf16 ? QByteArray(reinterpret_cast<const char*>(PadText.utf16()), 2 * Units)
                                   : PadText.toUtf8();
      TMemoryStream S;
      putBytes(S, C.Head + Pad + C.Tail);
      S.SetPosition(0);
      TStreamReader Reader(&S);
      QStringList Lines = readAllLines(Reader);
      // Has to stop the test here, because first() must not be called on an empty list.
      ASSERT_FALSE(Lines.isEmpty());
      ASSERT_EQ(Lines.first().left(Units), String(Units, u'p'));
      // With the padding cut off, the first line holds just what came before the tail's first
      // break, as in the reference.
      Lines.first().remove(0, Units);
      EXPECT_EQ(Lines, Expected);
    }
  }
}

// A NUL is told of for its own line only, wherever it lies: first, last,
// or before the reader's next 64 KiB step on a long line.
TEST(StreamReaderTest, TellsWhetherTheLineReadHeldANul) {
  // Longer than one step of 65536, so each long line spans at least two. The third line starts
  // with its NUL, and the reader must still remember it after decoding the next step.
  const QByteArray Long(70000, 'x');
  const QByteArray Input = QByteArray("a\0b\r\n", 5) + "\tc\x01\n" + QByteArray(1, '\0') + Long + "\n" + Long +
                           QByteArray(1, '\0') + "\r" + "d\n" + QByteArray("\0", 1);
  const std::vector<bool> Expected = {true, false, true, true, false, true};
  TMemoryStream S;
  putBytes(S, Input);
  S.SetPosition(0);
  TStreamReader Reader(&S);
  std::vector<bool> HadNul;
  while (!Reader.EndOfStream()) {
    Reader.ReadLineView();
    // The answer is about the line just read, so it is taken before the next read.
    HadNul.push_back(Reader.LineHasNul());
  }
  EXPECT_EQ(HadNul, Expected);
}

class TextFileTest : public ::testing::Test {
protected:
  String path(const char* Name) const { return Dir.filePath(QString::fromUtf8(Name)); }
  // Deleted with its contents when the fixture goes. Each test gets its own fixture object, so
  // file names may repeat between tests.
  QTemporaryDir Dir;
};

TEST_F(TextFileTest, ReaderOpensFilesByName) {
  const String Name = path("r.txt");
  WriteFileBytes(Name, "\xEF\xBB\xBF" "один\r\nдва");
  TStreamReader Reader(Name);
  EXPECT_EQ(readAllLines(Reader), (QStringList{QStringLiteral("один"), QStringLiteral("два")}));
  EXPECT_RAISES(TStreamReader Missing(path("none.txt")), EFOpenError,
                QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("none.txt")));
}

TEST_F(TextFileTest, WriterPutsThePreambleOnlyIntoANewFile) {
  const String Name = path("w.txt");
  {
    // The inner block destroys the writer before the file is opened again or its bytes are
    // compared.
    TStreamWriter Writer(Name, /*Append=*/false, TEncoding::UTF8());
    Writer.Write(QStringLiteral("Я"));
    Writer.WriteLine(QStringLiteral("!"));
  }
  {
    TStreamWriter Writer(Name, /*Append=*/true, TEncoding::UTF8());
    Writer.WriteLine(QStringLiteral("b"));
  }
  EXPECT_EQ(FileBytes(Name), QByteArray("\xEF\xBB\xBF\xD0\xAF!\r\nb\r\n"));

  {
    TStreamWriter Writer(Name);  // truncates: the default is no append, UTF-8
    Writer.WriteLine();
  }
  EXPECT_EQ(FileBytes(Name), QByteArray("\xEF\xBB\xBF\r\n"));

  // Appending alone does not suppress the mark: a file that did not exist yet still gets one.
  const String Fresh = path("appended.txt");
  {
    TStreamWriter Writer(Fresh, /*Append=*/true, TEncoding::Unicode());
    Writer.Write(QStringLiteral("A"));
  }
  // The literal is split before the A, which would otherwise be read as another digit of the hex
  // escape.
  EXPECT_EQ(FileBytes(Fresh), QByteArray("\xFF\xFE" "A\0", 4));
}

TEST_F(TextFileTest, WriterOnAStreamWritesThePreambleOnlyAtPositionZero) {
  TMemoryStream S;
  {
    // ANSI has no preamble, so this writer leaves D9 0D 0A and the position at 3. The second
    // writer starts there and omits its UTF-8 mark. The stream outlives both writers.
    TStreamWriter Writer(&S, TEncoding::ANSI());
    Writer.WriteLine(QStringLiteral("Щ"));
  }
  {
    TStreamWriter Writer(&S);
    Writer.Write(QStringLiteral("Щ"));
  }
  EXPECT_EQ(QByteArray(static_cast<const char*>(S.Memory()), S.Size()), QByteArray("\xD9\r\n\xD0\xA9"));
}

TEST_F(TextFileTest, TextFileWritesLinesInItsEncoding) {
  struct Case {
    const char* Name;
    TEncoding* Encoding;
    QByteArray Expected;
  } Cases[] = {
      {"ANSI by default", nullptr, "\xCF\xF0\xE8\xE2\xE5\xF2, x\r\n\r\n"},
      {"UTF-8 with its mark", TEncoding::UTF8(), "\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, x\r\n\r\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Name = path("t.txt");
    TTextFileWriter F(Name, C.Encoding);
    // Both rows use the same file, so Rewrite must discard what the previous row left.
    F.Rewrite();
    F.Write(QStringLiteral("Привет, "));
    F.WriteLn(QStringLiteral("x"));
    F.WriteLn();
    F.Close();
    EXPECT_FALSE(F.IsOpen());
    EXPECT_EQ(FileBytes(Name), C.Expected);
  }
}

TEST_F(TextFileTest, TextFileFailuresRaiseInOutErrorWithTheOsError) {
  const String Name = path("no/such/folder/r.txt");
  TTextFileWriter F(Name);
  try {
    F.Rewrite();
    // Without this line a Rewrite that raised nothing would pass unnoticed.
    ADD_FAILURE() << "Rewrite in a missing folder succeeded";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.ErrorCode, ENOENT);
    EXPECT_EQ(E.Message, QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(Name));
  }
  // A failed Rewrite leaves the writer closed, with nothing for the caller to undo.
  EXPECT_FALSE(F.IsOpen());
}

TEST_F(TextFileTest, TextFileRefusesAReadOnlyFolder) {
  if (RanUnprivileged()) return;
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  const String Folder = path("ro");
  ASSERT_TRUE(QDir().mkdir(Folder));
  // Mode 0555 takes away the right to create entries, which is what must surface as EACCES; write
  // permission is given back before the fixture deletes the folder.
  ASSERT_EQ(::chmod(QFile::encodeName(Folder).constData(), 0555), 0);
  TTextFileWriter F(Folder + QStringLiteral("/r.txt"));
  try {
    F.Rewrite();
    ADD_FAILURE() << "Rewrite in a read-only folder succeeded";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.ErrorCode, EACCES);
  }
  ::chmod(QFile::encodeName(Folder).constData(), 0755);
}

TEST_F(TextFileTest, TextFileWriteFailureRaisesInOutError) {
  const String Full = QStringLiteral("/dev/full");
  // On Linux this device opens normally but fails writes with ENOSPC, so the error comes without
  // filling a disk.
  if (!QFileInfo::exists(Full)) GTEST_SKIP() << "no /dev/full here";
  TTextFileWriter F(Full);
  F.Rewrite();
  try {
    // The failure has to appear in WriteLn itself and not be held back until Close.
    F.WriteLn(QStringLiteral("x"));
    ADD_FAILURE() << "writing to a full device succeeded";
  } catch (const EInOutError& E) {
    EXPECT_EQ(E.ErrorCode, ENOSPC);
    EXPECT_EQ(E.Message, QStringLiteral("Cannot write file \"/dev/full\". No space left on device"));
  }
  // Must not raise after the failed write, since an exception here would fail the test.
  F.Close();
}

}  // namespace
