/*
 * Checks a UTF-8 decoder, a measuring function, a Latin-1 decoder and an ASCII test against Qt and
 * against each other. A table of short byte strings covers the edges of well-formed UTF-8, and
 * longer texts and damaged runs exercise the paths that take many bytes at once. Decoding yields
 * the number of UTF-16 units, or -1 for ill-formed bytes or too little room, together with flags
 * telling whether the text is ASCII or fits Latin-1.
 */
#include "platform/rtl/utf8.h"

#include "tests/support/testing.h"

#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace {

// Looks at UTF-16 units. A char beyond 0xFFFF is two surrogates, both far above 0xFF, so it
// correctly counts as not fitting.
bool fitsLatin1(const QString& Text) {
  return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 0x100; });
}

bool isAscii(const QByteArray& Bytes) {
  // Where char is signed, 0x80 reads as -128 and would pass the comparison without the cast.
  return std::all_of(Bytes.begin(), Bytes.end(), [](char B) { return static_cast<unsigned char>(B) < 0x80; });
}

// Names appear in failure output. Some literals are split, as in "\xBF" "a", because a hex escape
// takes in the hex digits that follow it and the letter would become part of the byte.
const struct TCase {
  const char* Name;
  QByteArray Bytes;
  bool WellFormed;
} Cases[] = {
    {"empty", "", true},
    {"ASCII", "abc\x7F", true},
    {"two bytes, lowest and highest", "\xC2\x80\xDF\xBF", true},
    {"Cyrillic", "\xD0\x98\xD0\xB2", true},
    {"three bytes past the overlong range", "\xE0\xA0\x80", true},
    {"last before the surrogates", "\xED\x9F\xBF", true},
    {"byte-order mark first", "\xEF\xBB\xBF" "a", true},
    {"noncharacter", "\xEF\xBF\xBF", true},
    {"four bytes", "a\xF0\x9F\x98\x80z", true},
    {"Latin-1 highest", "caf\xC3\xA9 \xC3\xBF", true},
    {"one past Latin-1", "\xC3\xBF\xC4\x80", true},
    {"eight ASCII, then two bytes", "abcdefgh\xC3\xA9", true},
    {"two bytes amid ASCII words", "abcdefg\xD0\x96" "abcdefghijklmnop", true},
    {"nine ASCII after a word", "\xD0\x96" "abcdefghi", true},
    {"three bytes below 256 never", "\xE0\xA0\x80" "abc", true},
    {"largest code point", "\xF4\x8F\xBF\xBF", true},
    {"Latin-1 amid ASCII words", "abcdefg\xC3\xBC" "abcdefghij\xC3\xA9xyz", true},
    {"one past Latin-1 within a word", "abcdefg\xC4\x80" "abcdefgh", true},
    {"four bytes within a word", "ab\xF0\x9F\x98\x80" "cdefgh\xD0\x96", true},
    {"overlong two bytes", "\xC0\x80", false},
    {"overlong three bytes", "\xE0\x9F\xBF", false},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"past the largest", "\xF4\x90\x80\x80", false},
    {"no lead byte", "\xF5\x80\x80\x80", false},
    {"cut sequence", "\xE2\x82", false},
    {"lone continuation", "a\x80" "b", false},
    {"lead before ASCII", "\xD0" "a", false},
    {"two-byte lead last", "abcdefgh\xD0", false},
    {"overlong two bytes, C1", "\xC1\xBF", false},
    {"ill formed past an ASCII word", "abcdefgh\x80", false},
    {"words of Cyrillic", "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 \xD0\xBE \xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x85\xD1\x8F", true},
    {"a word of two-byte Latin-1", "\xC3\xA9\xC2\x80\xC3\xBF\xC3\x80" "a", true},
    {"one past Latin-1 last in a word of two bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC4\x80", true},
    {"three bytes amid two-byte chars", "\xD0\x96\xE2\x82\xAC\xD0\x96\xD0\x96\xD0\x96", true},
    {"overlong C1 in a word of two bytes", "\xD0\x96\xD0\x96\xC1\xBF\xD0\x96", false},
    {"overlong C0 leading a word of two bytes", "\xC0\x80\xD0\x96\xD0\x96\xD0\x96", false},
    {"ASCII for a continuation in a word of two bytes", "\xD0\x96\xD0\x96\xD0\x96\xD0" "a", false},
};

// Well-formed bytes decode to Qt's chars, with the text's width found on the
// way; ill-formed ones, which Qt's decoder reports as errors, are refused.
TEST(Utf8Test, DecodesWhatIsWellFormedAsQtDoesAndRefusesTheRest) {
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Stateless makes a sequence cut off at the end an error, where the decoder would otherwise
    // wait for more bytes. ConvertInitialBom keeps a leading byte-order mark as a char, as the
    // tested decoder does.
    QStringDecoder Decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // Qt decodes when the result is converted to QString, so hasError may only be asked after this
    // line.
    const QString Expected = Decoder.decode(C.Bytes);
    // Checks the table itself: a wrong WellFormed mark stops the test here.
    ASSERT_EQ(Decoder.hasError(), !C.WellFormed);
    // One unit per byte is always enough, since even four bytes give only two units. The extra
    // unit keeps the buffer from being empty for the empty text.
    std::vector<char16_t> Out(std::size_t(C.Bytes.size()) + 1);
    const TUtf8Decoded Decoded = DecodeWellFormedUtf8(reinterpret_cast<const unsigned char*>(C.Bytes.constData()),
                                                      std::size_t(C.Bytes.size()), Out.data(), Out.size());
    if (!C.WellFormed) {
      EXPECT_EQ(Decoded.Units, -1);
      continue;
    }
    // Must hold before the view below is built, because Units is its length.
    ASSERT_EQ(Decoded.Units, Expected.size());
    EXPECT_EQ(QStringView(Out.data(), Decoded.Units), Expected);
    EXPECT_EQ(Decoded.Latin1, fitsLatin1(Expected));
    EXPECT_EQ(Decoded.Ascii, isAscii(C.Bytes));
    EXPECT_EQ(IsAsciiBytes(reinterpret_cast<const unsigned char*>(C.Bytes.constData()), std::size_t(C.Bytes.size())),
              isAscii(C.Bytes));
  }
}

// Counting well-formed bytes foresees the decoding exactly; decoding to
// Latin-1 takes what fits it and refuses the rest.
TEST(Utf8Test, TheMeasureForeseesTheDecodingAndLatin1TakesWhatFits) {
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto* Bytes = reinterpret_cast<const unsigned char*>(C.Bytes.constData());
    const auto Count = std::size_t(C.Bytes.size());
    std::vector<char16_t> Wide(Count + 1);
    const TUtf8Decoded Decoded = DecodeWellFormedUtf8(Bytes, Count, Wide.data(), Wide.size());
    std::vector<unsigned char> Narrow(Count + 1);
    // Returns the number of chars written, or -1 both for ill-formed bytes and for a char above
    // 0xFF.
    const std::ptrdiff_t Chars = DecodeUtf8ToLatin1(Bytes, Count, Narrow.data(), Narrow.size());
    if (!C.WellFormed) {
      EXPECT_EQ(Chars, -1);
      continue;
    }
    // Called only after ill-formed cases have been left behind, as measuring takes well-formed
    // bytes for granted.
    const TUtf8Decoded Measured = MeasureUtf8(Bytes, Count);
    EXPECT_EQ(Measured.Units, Decoded.Units);
    EXPECT_EQ(Measured.Latin1, Decoded.Latin1);
    EXPECT_EQ(Measured.Ascii, Decoded.Ascii);
    if (!Decoded.Latin1) {
      EXPECT_EQ(Chars, -1);
      continue;
    }
    ASSERT_EQ(Chars, Decoded.Units);
    // A Latin-1 byte has the same number as its UTF-16 unit: the bytes C3 A9 become E9 in both
    // buffers.
    for (std::ptrdiff_t I = 0; I < Chars; ++I) EXPECT_EQ(Narrow[std::size_t(I)], Wide[std::size_t(I)]);
    if (Chars > 0) {
      // One place short is refused. For "caf\xC3\xA9 \xC3\xBF" the 8 bytes give 6 chars, so room
      // for 5 returns -1.
      EXPECT_EQ(DecodeUtf8ToLatin1(Bytes, Count, Narrow.data(), std::size_t(Chars - 1)), -1) << "too little room";
    }
  }
}

// Long texts, measured and decoded sixteen bytes at a time (counts kept per
// byte lane, runs of ASCII or of two-byte chars taken whole): each kind of
// byte on both sides of a block's edge, and enough blocks to overflow a
// lane's count if it were not emptied in time.  Decoded as Qt decodes them.
TEST(Utf8Test, LongTextsMeasureAndDecodeAsQtDoes) {
  // Piece lengths steer where chars fall in a block. The 11 bytes of "Cyrillic words" shift
  // against 16 on each repeat, and in "four bytes across blocks" the first long char takes bytes
  // 14 to 17 and so crosses the edge at 16.
  const struct {
    const char* Name;
    QByteArray Piece;
    int Repeats;
  } Long[] = {
      {"Cyrillic words", "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 ", 1000},
      {"Latin-1 words", "caf\xC3\xA9 cr\xC3\xA8me ", 700},
      {"a char above 255 at a block's end", "abcdefghijklmn\xC4\x80" "abcdefghijklmnop", 3},
      {"four bytes across blocks", "abcdefghijklmn\xF0\x9F\x98\x80" "op", 600},
      {"ASCII then one wide char", QByteArray(5000, 'a') + "\xE2\x82\xAC", 1},
      {"ASCII then one Latin-1 char in the last block", QByteArray(5000, 'a') + "\xC3\xA9" + QByteArray(14, 'b'), 1},
      {"ASCII", "abcdefghijklmnopq", 400},
      {"Cyrillic without a break", "\xD0\x96", 5000},
      {"four bytes without a break", "\xF0\x9F\x98\x80", 2000},
      {"Cyrillic words of every length", "\xD1\x83 \xD0\xB4\xD0\xB5 \xD0\xB4\xD0\xB5\xD1\x82 "
       "\xD0\xB4\xD0\xB5\xD1\x82\xD0\xB5\xD0\xB9\xD0\xB4\xD0\xB5\xD1\x82\xD0\xB5\xD0\xB9\xD0\xB9 ", 50},
      {"Cyrillic amid English", "of \xD0\xB4\xD0\xB5\xD1\x82\xD0\xB5\xD0\xB9 treatment, ", 60},
      {"three bytes after a run of two", "\xD0\x96\xD0\x96\xD0\x96\xE2\x82\xAC", 40},
  };
  for (const auto& C : Long) {
    SCOPED_TRACE(C.Name);
    const QByteArray Text = C.Piece.repeated(C.Repeats);
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.constData());
    // Exactly one unit per byte with nothing to spare, so the decoder also has to manage without
    // slack at the end. The size then serves as both the byte count and the room.
    std::vector<char16_t> Wide(std::size_t(Text.size()));
    const TUtf8Decoded Decoded = DecodeWellFormedUtf8(Bytes, Wide.size(), Wide.data(), Wide.size());
    // Stops at -1, which would otherwise become the length of the view.
    ASSERT_GT(Decoded.Units, 0);
    EXPECT_EQ(QStringView(Wide.data(), Decoded.Units), QString::fromUtf8(Text));
    EXPECT_EQ(Decoded.Latin1, fitsLatin1(QString::fromUtf8(Text)));
    const TUtf8Decoded Measured = MeasureUtf8(Bytes, std::size_t(Text.size()));
    EXPECT_EQ(Measured.Units, Decoded.Units);
    EXPECT_EQ(Measured.Latin1, Decoded.Latin1);
    EXPECT_EQ(Measured.Ascii, isAscii(Text));
    EXPECT_EQ(IsAsciiBytes(Bytes, std::size_t(Text.size())), isAscii(Text));
  }
}

// An ill-formed sequence inside a block a run would take whole is refused.
TEST(Utf8Test, IllFormedBytesInsideALongRunAreRefused) {
  // 24 bytes in each of these two, longer than one block of sixteen. left(6) keeps three whole
  // chars before the damage, while left(7) ends on a lead byte that is then followed by another
  // lead byte.
  const QByteArray Cyrillic = QByteArray("\xD0\x96").repeated(12);
  const QByteArray Ascii(24, 'a');
  const QByteArray Cases[] = {
      Cyrillic.left(6) + "\xC0\x80" + Cyrillic,         // overlong amid two-byte chars
      Cyrillic.left(6) + "\xC1\xBF" + Cyrillic,         // overlong, C1
      Cyrillic.left(6) + "\xD0" "a" + Cyrillic,          // a lead before ASCII
      Ascii.left(5) + "\x80" + Ascii,                    // a lone continuation amid ASCII
      Cyrillic.left(7) + Cyrillic,                        // a run that starts on a continuation
  };
  for (const QByteArray& Bytes : Cases) {
    // The entries have no names, so the bytes in hex identify the failing one.
    SCOPED_TRACE(Bytes.toHex().toStdString());
    std::vector<char16_t> Out(std::size_t(Bytes.size()));
    EXPECT_EQ(DecodeWellFormedUtf8(reinterpret_cast<const unsigned char*>(Bytes.constData()), Out.size(), Out.data(),
                                   Out.size())
                  .Units,
              -1);
  }
}

TEST(Utf8Test, TooLittleRoomIsRefused) {
  // Five bytes that need three units: one for the letter and a surrogate pair for the four-byte
  // char.
  const auto* Pair = reinterpret_cast<const unsigned char*>("a\xF0\x9F\x98\x80");
  char16_t Out[3];
  EXPECT_EQ(DecodeWellFormedUtf8(Pair, 5, Out, 3).Units, 3);
  // Room for two would hold the letter and half of the pair, so the whole text is refused.
  EXPECT_EQ(DecodeWellFormedUtf8(Pair, 5, Out, 2).Units, -1);
  EXPECT_EQ(DecodeWellFormedUtf8(Pair, 1, Out, 0).Units, -1);
  // An ASCII word with room for less than the word.
  const auto* Word = reinterpret_cast<const unsigned char*>("abcdefghij");
  char16_t Wide[10];
  EXPECT_EQ(DecodeWellFormedUtf8(Word, 10, Wide, 10).Units, 10);
  // Ten letters into seven places: taking the first eight as one word would write past the room
  // given.
  EXPECT_EQ(DecodeWellFormedUtf8(Word, 10, Wide, 7).Units, -1);
  // A word of four two-byte chars with room for three.
  const auto* Cyrillic = reinterpret_cast<const unsigned char*>("\xD0\x96\xD0\x96\xD0\x96\xD0\x96");
  // Eight bytes give four units, so room for four is just enough and room for three is not.
  EXPECT_EQ(DecodeWellFormedUtf8(Cyrillic, 8, Wide, 4).Units, 4);
  EXPECT_EQ(DecodeWellFormedUtf8(Cyrillic, 8, Wide, 3).Units, -1);
}

}  // namespace
