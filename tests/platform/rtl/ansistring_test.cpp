/*
 * Tests the conversion between Unicode text and bytes, through AnsiString and through the
 * TEncoding objects. AnsiString keeps bytes together with a code page, and text given without a
 * page is encoded in the system default. That default is shared by the whole process, so the tests
 * that switch it rely on the fixture to restore it. The checks cover the code page tables,
 * characters that cannot be mapped, malformed UTF-8 and UTF-16, and detection of the byte order
 * mark.
 */
#include "platform/rtl/ansistring.h"

#include "tests/support/testing.h"

namespace {

// Takes Byte values because constants such as 0xCF do not fit a signed char without a cast. The
// result is a copy, so it outlives the list.
QByteArray bytes(std::initializer_list<Byte> List) {
  return QByteArray(reinterpret_cast<const char*>(List.begin()), qsizetype(List.size()));
}

// Every test starts from the default code page and puts it back.
class AnsiStringTest : public ::testing::Test {
protected:
  // Runs after a failed assertion too, so a test that stops half-way with another code page set
  // does not disturb the next one.
  void TearDown() override { SetDefaultSystemCodePage(CP_WINCYRILLIC); }
};

TEST_F(AnsiStringTest, CyrillicRoundTripsThrough1251) {
  EXPECT_EQ(DefaultSystemCodePage(), CP_WINCYRILLIC);
  const AnsiString A("Привет");
  EXPECT_EQ(A.Bytes(), bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}));
  EXPECT_EQ(A.Length(), 6);
  EXPECT_EQ(Length(A), 6);
  EXPECT_EQ(A.CodePage(), CP_WINCYRILLIC);
  EXPECT_EQ(A.ToString(), "Привет");
  // Uses the implicit conversion to String, which has to give the same text as the explicit call
  // above.
  const String Back = A;
  EXPECT_EQ(Back, "Привет");
}

TEST_F(AnsiStringTest, UnmappableCharsBecomeQuestionMarks) {
  EXPECT_EQ(AnsiString("β").Bytes(), "?");
  EXPECT_EQ(AnsiString("aβb").ToString(), "a?b");
  // a char beyond the BMP is two chars, so two bytes
  EXPECT_EQ(AnsiString(QStringLiteral("\U0001F600")).Bytes(), "??");

  SetDefaultSystemCodePage(CP_WINLATIN1);
  EXPECT_EQ(AnsiString("Ж").Bytes(), "?");
  EXPECT_EQ(AnsiString("é€Ÿ").Bytes(), bytes({0xE9, 0x80, 0x9F}));
}

// Catches transcription slips in the tables: a duplicated or missing entry
// breaks the round trip of some byte.
TEST_F(AnsiStringTest, EveryByteRoundTripsInBothCodePages) {
  QByteArray All;
  for (int B = 0; B < 256; ++B) All += char(B);
  for (Cardinal CodePage : {CP_WINCYRILLIC, CP_WINLATIN1}) {
    SCOPED_TRACE(CodePage);
    // Decoding names its code page, but the encoding below uses the default, so the default has to
    // match for the bytes to come back.
    SetDefaultSystemCodePage(CodePage);
    const String Text = AnsiString(All, CodePage).ToString();
    // Each byte has to give exactly one character. That includes bytes the code page leaves
    // unassigned, such as 0x98 in 1251, which still need a distinct character to survive the way
    // back.
    ASSERT_EQ(Text.size(), 256);
    EXPECT_EQ(AnsiString(Text).Bytes(), All);
  }
}

// Central European and Greek, which fonts of those character sets use.
TEST_F(AnsiStringTest, EveryByteRoundTripsInTheFontCodePages) {
  TBytes All;
  for (int B = 0; B < 256; ++B) All.push_back(Byte(B));
  for (Cardinal CodePage : {1250u, 1253u}) {
    SCOPED_TRACE(CodePage);
    // These pages are used through their encoding object for both directions, so the default code
    // page does not have to be switched.
    TEncoding* Encoding = TEncoding::GetEncoding(CodePage);
    ASSERT_TRUE(Encoding->IsSingleByte());
    const String Text = Encoding->GetString(All);
    ASSERT_EQ(Text.size(), 256);
    EXPECT_EQ(Encoding->GetBytes(Text), All);
  }
}

// A round trip cannot notice two swapped table entries, since both directions swap alike. Fixed
// pairs of byte and character catch that.
TEST_F(AnsiStringTest, TableSpotChecks) {
  struct Case {
    Cardinal CodePage;
    Byte Code;
    char16_t Unicode;
  } Cases[] = {
      {CP_WINCYRILLIC, 0xA8, u'Ё'}, {CP_WINCYRILLIC, 0xB8, u'ё'}, {CP_WINCYRILLIC, 0xB9, u'№'},
      {CP_WINCYRILLIC, 0x88, u'€'}, {CP_WINCYRILLIC, 0xC0, u'А'}, {CP_WINCYRILLIC, 0xFF, u'я'},
      {CP_WINCYRILLIC, 0xA5, u'Ґ'}, {CP_WINLATIN1, 0x80, u'€'},   {CP_WINLATIN1, 0x9F, u'Ÿ'},
      {CP_WINLATIN1, 0x8A, u'Š'},   {CP_WINLATIN1, 0xFF, u'ÿ'},   {CP_DOSCYRILLIC, 0x8F, u'П'},
      {CP_DOSCYRILLIC, 0xF1, u'ё'}, {CP_DOSUS, 0x82, u'é'},
      {1250, 0xE8, u'č'},           {1250, 0x8A, u'Š'},           {1250, 0xFD, u'ý'},
      {1253, 0xE1, u'α'},           {1253, 0xA2, u'Ά'},           {1253, 0xD3, u'Σ'},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.CodePage << " " << int(C.Code));
    EXPECT_EQ(AnsiString(QByteArray(1, char(C.Code)), C.CodePage).ToString(), String(QChar(C.Unicode)));
  }
}

TEST_F(AnsiStringTest, RawBytesKeepTheirOwnCodePage) {
  // The default is set to a page other than that of the data, so decoding with the default by
  // mistake would give Latin letters instead of Cyrillic ones.
  SetDefaultSystemCodePage(CP_WINLATIN1);
  const AnsiString Raw(bytes({0xCF, 0xF0}), CP_WINCYRILLIC);
  EXPECT_EQ(Raw.ToString(), "Пр");
  EXPECT_EQ(AnsiString(bytes({0xD0, 0xB6}), CP_UTF8).ToString(), "ж");
  EXPECT_EQ(AnsiString().CodePage(), CP_WINLATIN1);
  try {
    (void)AnsiString("x", 850);
    // Reached only when the constructor accepts the page, since an exception jumps straight to the
    // handler.
    ADD_FAILURE() << "expected EEncodingError";
  } catch (const EEncodingError& E) {
    EXPECT_EQ(E.Message, "Invalid code page 850");
  }
}

TEST_F(AnsiStringTest, Comparison) {
  EXPECT_EQ(AnsiString("abc"), AnsiString("abc"));
  EXPECT_LT(AnsiString("ab"), AnsiString("abc"));
  // bytes compare unsigned: 'я' is 0xFF
  EXPECT_GT(AnsiString("я"), AnsiString("z"));
  EXPECT_NE(AnsiString("a"), AnsiString("b"));
  // different code pages compare by text
  EXPECT_EQ(AnsiString(bytes({0xE9}), CP_WINLATIN1), AnsiString(bytes({0xC3, 0xA9}), CP_UTF8));
}

TEST_F(AnsiStringTest, Encodings) {
  struct Case {
    const char* Name;
    TEncoding* Encoding;
    QByteArray Bytes, Preamble;
    Cardinal CodePage;
    bool SingleByte;
    // Kept apart from the input because ASCII loses a letter: "ж" is encoded as a question mark
    // and stays one when decoded. The other encodings return the input.
    String Decoded;
  } Cases[] = {
      {"ANSI", TEncoding::ANSI(), bytes({0x41, 0xE6}), {}, CP_WINCYRILLIC, true, "Aж"},
      {"ASCII", TEncoding::ASCII(), bytes({0x41, 0x3F}), {}, CP_USASCII, true, "A?"},
      {"UTF8", TEncoding::UTF8(), bytes({0x41, 0xD0, 0xB6}), bytes({0xEF, 0xBB, 0xBF}), CP_UTF8, false, "Aж"},
      {"Unicode", TEncoding::Unicode(), bytes({0x41, 0x00, 0x36, 0x04}), bytes({0xFF, 0xFE}), CP_UTF16LE,
       false, "Aж"},
      {"BigEndianUnicode", TEncoding::BigEndianUnicode(), bytes({0x00, 0x41, 0x04, 0x36}),
       bytes({0xFE, 0xFF}), CP_UTF16BE, false, "Aж"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TBytes Encoded = C.Encoding->GetBytes("Aж");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Encoded.data()), qsizetype(Encoded.size())), C.Bytes);
    const TBytes Preamble = C.Encoding->GetPreamble();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Preamble.data()), qsizetype(Preamble.size())),
              C.Preamble);
    EXPECT_EQ(C.Encoding->CodePage(), C.CodePage);
    EXPECT_EQ(C.Encoding->IsSingleByte(), C.SingleByte);
    EXPECT_EQ(C.Encoding->GetString(Encoded), C.Decoded);
    // A length of 0 must give empty text even though the pointer leads to real data.
    EXPECT_EQ(C.Encoding->GetString(Encoded.data(), 0), "");
  }
}

// Long text is encoded a block of chars at a time: one char that is not
// ASCII, wherever it sits (first block, either side of a block's end, the
// tail), must give the bytes encoding char by char gives.  U+0141 has an
// ASCII low byte, which a check of the narrowed byte alone would miss.
TEST_F(AnsiStringTest, OneCharOutsideAsciiInLongText) {
  const char16_t Outside[] = {u'ж', u'é', u'\u0141'};
  const qsizetype Length = 100;
  // The places lie around multiples of 32, at both ends of the text and in the last four
  // characters, as 100 is 3 * 32 + 4. The value -1 matches no index and leaves the text pure
  // ASCII.
  const qsizetype Places[] = {-1, 0, 31, 32, 33, 63, 64, 95, 96, 99};
  TEncoding* const Encodings[] = {TEncoding::ANSI(), TEncoding::GetEncoding(CP_WINLATIN1), TEncoding::ASCII(),
                                  TEncoding::UTF8(), TEncoding::Unicode()};
  for (TEncoding* Encoding : Encodings)
    for (const char16_t Char : Outside)
      for (const qsizetype Place : Places) {
        SCOPED_TRACE(testing::Message() << "code page " << Encoding->CodePage() << ", U+" << std::hex
                                        << unsigned(Char) << std::dec << " at " << Place);
        String Text;
        // The filler runs through the 90 printable characters from "!" to "z", so a moved or
        // repeated block would show up in the comparison.
        for (qsizetype I = 0; I < Length; ++I) Text += QChar(I == Place ? Char : char16_t(u'!' + I % 90));
        // The expected bytes come from encoding one character at a time, where the text is too
        // short for the block path to matter.
        TBytes CharByChar;
        for (const QChar C : Text) {
          const TBytes One = Encoding->GetBytes(String(C));
          CharByChar.insert(CharByChar.end(), One.begin(), One.end());
        }
        EXPECT_EQ(Encoding->GetBytes(Text), CharByChar);
      }
}

TEST_F(AnsiStringTest, DefaultFollowsTheSystemCodePage) {
  EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
  EXPECT_EQ(TEncoding::Default()->CodePage(), CP_WINCYRILLIC);
  SetDefaultSystemCodePage(CP_WINLATIN1);
  // Default has to be asked for again after the switch, because it follows the code page set at
  // the time of the call.
  EXPECT_EQ(TEncoding::Default()->CodePage(), CP_WINLATIN1);
  EXPECT_EQ(TEncoding::Default()->GetBytes("é"), (TBytes{0xE9}));
  // Compares pointers: asking by number returns the same shared object as the named function,
  // which lets other tests compare encodings by address.
  EXPECT_EQ(TEncoding::GetEncoding(CP_UTF8), TEncoding::UTF8());
}

TEST_F(AnsiStringTest, GetBufferEncodingDetectsTheByteOrderMark) {
  struct Case {
    const char* Name;
    TBytes Buffer;
    TEncoding* Expected;
    int PreambleLength;
  } Cases[] = {
      {"UTF-8", {0xEF, 0xBB, 0xBF, 0x41}, TEncoding::UTF8(), 3},
      {"UTF-8 mark only", {0xEF, 0xBB, 0xBF}, TEncoding::UTF8(), 3},
      {"UTF-16LE", {0xFF, 0xFE, 0x41, 0x00}, TEncoding::Unicode(), 2},
      {"UTF-16BE", {0xFE, 0xFF, 0x00, 0x41}, TEncoding::BigEndianUnicode(), 2},
      {"truncated UTF-8 mark", {0xEF, 0xBB}, TEncoding::Default(), 0},
      {"no mark", {0x41, 0x42}, TEncoding::Default(), 0},
      {"empty", {}, TEncoding::Default(), 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A null encoding asks for detection. The call then sets it to the encoding found and returns
    // the length of the mark, or sets the default encoding and returns 0 if no complete mark is
    // there.
    TEncoding* Encoding = nullptr;
    EXPECT_EQ(TEncoding::GetBufferEncoding(C.Buffer, Encoding), C.PreambleLength);
    EXPECT_EQ(Encoding, C.Expected);
  }
}

// An encoding passed in is kept, and only its own mark is looked for. UTF-8 therefore ignores the
// UTF-16 mark FF FE, while Unicode reports its 2 bytes. ANSI has no mark, so the result is 0 even
// before a UTF-8 one.
TEST_F(AnsiStringTest, GetBufferEncodingWithAGivenEncodingLooksForItsMarkOnly) {
  TEncoding* Encoding = TEncoding::UTF8();
  EXPECT_EQ(TEncoding::GetBufferEncoding({0xFF, 0xFE, 0x41, 0x00}, Encoding), 0);
  EXPECT_EQ(Encoding, TEncoding::UTF8());
  Encoding = TEncoding::Unicode();
  EXPECT_EQ(TEncoding::GetBufferEncoding({0xFF, 0xFE, 0x41, 0x00}, Encoding), 2);
  Encoding = TEncoding::ANSI();
  EXPECT_EQ(TEncoding::GetBufferEncoding({0xEF, 0xBB, 0xBF}, Encoding), 0);
  EXPECT_EQ(Encoding, TEncoding::ANSI());
}

// Decoding does not raise on bad input. A byte that is never valid, like 0xFF, and a sequence cut
// off after its first byte, like 0xD0 at the end, each become one U+FFFD, and the valid text
// around them is kept.
TEST_F(AnsiStringTest, Utf8InvalidInputBecomesReplacementChars) {
  EXPECT_EQ(UTF8Encode("ж"), bytes({0xD0, 0xB6}));
  EXPECT_EQ(UTF8ToString(bytes({0xD0, 0xB6, 0x41})), "жA");
  EXPECT_EQ(UTF8ToString(bytes({0x61, 0xFF, 0x62})), QStringLiteral("a\uFFFDb"));
  EXPECT_EQ(UTF8ToString(bytes({0x61, 0xD0})), QStringLiteral("a\uFFFD"));
  EXPECT_EQ(UTF8ToString(QByteArray()), "");
  // the mark is text here; skipping it is the reader's job
  EXPECT_EQ(UTF8ToString(bytes({0xEF, 0xBB, 0xBF, 0x41})), QStringLiteral("\uFEFFA"));
  EXPECT_EQ(TEncoding::UTF8()->GetString(TBytes{0xEF, 0xBB, 0xBF}), QStringLiteral("\uFEFF"));
}

// UTF-16 units take two bytes, so an odd count leaves one over. It must appear as U+FFFD and not
// be dropped, even when it is the only byte.
TEST_F(AnsiStringTest, Utf16LoneTrailingByteBecomesAReplacementChar) {
  EXPECT_EQ(TEncoding::Unicode()->GetString(TBytes{0x41, 0x00, 0x42}), QStringLiteral("A\uFFFD"));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetString(TBytes{0x00}), QStringLiteral("\uFFFD"));
}

// ASCII ends at 0x7F. Bytes from 0x80 up become a question mark each, not U+FFFD as in the Unicode
// encodings.
TEST_F(AnsiStringTest, AsciiDecodesHighBytesAsQuestionMarks) {
  EXPECT_EQ(TEncoding::ASCII()->GetString(TBytes{0x41, 0x80, 0xFF}), "A??");
}

}  // namespace
