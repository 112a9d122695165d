/*
 * Exercises the conversion between the binary form of component streams and its text form, in both
 * directions, and the writing and reading of components directly as text. Most tests send text
 * through toBinary or binary through toText and compare the bytes with hand-written hex or with
 * the result of the opposite conversion. The value tables put each value into the same frame, an
 * object A of class TA with one property X, so that only the value differs. The component tests
 * stream a TRows large enough to overfill the pipe between the two sides, then make one side or
 * the other fail.
 */
#include "platform/rtl/objtext.h"

#include "platform/rtl/ansistring.h"
#include "platform/rtl/component.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

#include "tests/support/testing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A syntax error leaves as an exception and the partial output goes with the local stream, which
// is what the error tests rely on.
QByteArray toBinary(const QByteArray& Text) {
  auto Input = MemoryStreamOf(Text);
  TMemoryStream Output;
  ObjectTextToBinary(Input.get(), &Output);
  return StreamBytes(Output);
}

// Undoes toBinary for the forms the writer itself emits. Other tags also give text, but converting
// that text back yields the writer's tag instead.
QByteArray toText(const QByteArray& Binary) {
  auto Input = MemoryStreamOf(Binary);
  TMemoryStream Output;
  ObjectBinaryToText(Input.get(), &Output);
  return StreamBytes(Output);
}

// A small tree with every kind of value, as the binary-to-text conversion
// writes it.
const QByteArray Tree =
    "object Form1: TForm1\r\n"
    "  Caption = 'Main'\r\n"
    "  Title = \r\n"
    "    'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' +\r\n"
    "    'rest'\r\n"
    "  Greeting = #1055#1088#1080#1074#1077#1090', '#1084#1080#1088\r\n"
    "  Quote = 'it'#39's'#13#10'next'\r\n"
    "  Empty = ''\r\n"
    "  Small = -5\r\n"
    "  Medium = -70000\r\n"
    "  Big = 3000000000\r\n"
    "  Ratio = 1.5\r\n"
    "  Tiny = 1E-20\r\n"
    "  Whole = 100.0\r\n"
    "  Scale = 0.1s\r\n"
    "  Price = 123456789c\r\n"
    "  Started = 45431.75d\r\n"
    "  Flag = True\r\n"
    "  Off = False\r\n"
    "  Kind = pkWild\r\n"
    "  Buddy = Form2.Button1\r\n"
    "  Nothing = nil\r\n"
    "  Missing = Null\r\n"
    "  Options = [poBold, poItalic]\r\n"
    "  NoOptions = []\r\n"
    "  Lines.Strings = (\r\n"
    "    'a'\r\n"
    "    #1073)\r\n"
    "  Nested = (\r\n"
    "    1\r\n"
    "    (\r\n"
    "      2\r\n"
    "      'x')\r\n"
    "    ())\r\n"
    "  Data = {0102FF}\r\n"
    "  NoData = {}\r\n"
    "  Long = {\r\n"
    "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n"
    "    20}\r\n"
    "  Items = <\r\n"
    "    item\r\n"
    "      Caption = 'x'\r\n"
    "    end\r\n"
    "    item [5]\r\n"
    "      Size = 2\r\n"
    "    end>\r\n"
    "  NoItems = <>\r\n"
    "  object TPanel\r\n"
    "  end\r\n"
    "  inherited Child: TPanel [2]\r\n"
    "    Width = 1\r\n"
    "    object Inner: TLabel\r\n"
    "    end\r\n"
    "  end\r\n"
    "  inline Frame1: TFrame1\r\n"
    "  end\r\n"
    "end\r\n";

TEST(ObjectTextTest, TreeRoundTripsThroughBinary) {
  const QByteArray Binary = toBinary(Tree);
  // Compared byte for byte, so the tree has to follow the converter's own layout: two blanks per
  // level, CR LF line ends, and long strings split into lines of 64 chars.
  EXPECT_EQ(toText(Binary), Tree);
  EXPECT_EQ(toBinary(toText(Binary)), Binary);

  // Spot checks of the binary form: the header, a Cyrillic string as UTF-8,
  // the flags of the inherited child.
  EXPECT_TRUE(Binary.startsWith(QByteArray::fromHex("54504630" "0654466f726d31" "05466f726d31")));
  const QByteArray Greeting = QString::fromUtf8("Привет, мир").toUtf8();
  // The name comes with its length of 8, then tag 14 and a four-byte length, low byte first. Nine
  // Cyrillic letters of two bytes plus a comma and a blank make 20 bytes, hex 14, so the same
  // number appears twice with different meanings.
  EXPECT_TRUE(Binary.contains(QByteArray::fromHex("0847726565 74696e67 14 14000000") + Greeting));
  // The prefix byte f3 combines the inherited flag (1) with the flag for a given position (2). The
  // position follows as an ordinary integer value, 02 02, and then the class name ahead of the
  // object name.
  EXPECT_TRUE(Binary.contains(QByteArray::fromHex("f30202 06 5450616e656c 05 4368696c64")));
  EXPECT_TRUE(Binary.contains(QByteArray::fromHex("f4 07 544672616d6531")));
}

// Some results are not obvious. -129 does not fit one byte, so it takes the two-byte tag 03 with
// ff7f stored low byte first. The suffix c counts raw currency units, so 1.5c is rounded to 2
// units. Halves of a surrogate pair join even across a plus sign, while a half left alone becomes
// a question mark, hex 3f.
TEST(ObjectTextTest, ReadsEveryWayOfWritingAValue) {
  struct Case {
    const char* Name;
    QByteArray Value;     // the text after "X = "
    QByteArray Expected;  // the hex of the value in the binary form
  } Cases[] = {
      {"hex integer", "$1F", "021f"},
      {"negative", "-129", "037fff"},
      {"exponent", "1E3", "15 000000000040 8f40"},
      {"float suffix f", "2f", "15 0000000000000040"},
      {"adjacent parts", "'a'#66'c'", "0603614263"},
      {"hex char code", "#$41", "060141"},
      {"hex char codes in either case", "#$4a#$4A#$fF", "14 04000000 4a4ac3bf"},
      {"joined by plus", "'a' +\r\n  'b'", "06026162"},
      {"quote inside", "''''", "060127"},
      {"quote pair past a word", "'abcdefghij''klmnopqrstu'", "0616 6162636465666768696a 27 6b6c6d6e6f707172737475"},
      {"run of codes", "#1046#$436#1078", "14 06000000 d096d0b6d0b6"},
      {"raw UTF-8 amid codes", "'\xC3\xA9t\xC3\xA9'#1046", "14 07000000 c3a974c3a9d096"},
      {"surrogate pair", "#55357#56832", "14 04000000 f09f9880"},
      {"surrogate pair split by plus", "'a'#55357 +\r\n  #56832'b'", "14 06000000 61f09f988062"},
      {"lone high surrogate", "#55357'a'", "14 02000000 3f61"},
      {"lone low surrogate", "'a'#56832", "14 02000000 613f"},
      {"high surrogate twice", "#55357#55357#56832", "14 05000000 3ff09f9880"},
      {"NUL and Latin-1 codes", "#0#233", "14 03000000 00c3a9"},
      {"one run of UTF-8", "'\xD0\x96\xD0\xB6'", "14 04000000 d096d0b6"},
      {"a run of UTF-8, then codes", "'\xD0\x96'#1046", "14 04000000 d096d096"},
      {"a run of UTF-8 joined to a quote pair", "'\xD0\x96' +\r\n  'a''b'", "14 05000000 d096612762"},
      {"a lead of surrogates' range, not one", "'\xED\x95\x9C'#55357", "14 04000000 ed959c3f"},
      {"a quote pair, then a run of UTF-8", "('a''b' '\xD0\x96')", "01 0603612762 1402000000d096 00"},
      {"more codes than a gathering block holds", QByteArray("#1046").repeated(150) + "#2048'a'",
       "14 30010000 " + QByteArray("d096").repeated(150) + "e0a08061"},
      {"currency with a point", "1.5c", "10 0200000000000000"},
      {"set of one", "[a]", "0b 0161 00"},
      {"dotted identifier", "A.B.C", "07 05412e422e43"},
      {"lower-case true", "true", "09"},
      {"empty binary", "{}", "0a 00000000"},
  };
  // The case with 150 codes gives 150 chars of two bytes, then #2048 with three bytes and the
  // letter a with one: 304 bytes, hex 130, which stands in the length as 30010000.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QByteArray Binary = toBinary("object A: TA\r\n  X = " + C.Value + "\r\nend");
    // The signature, the class name, the object name and the property name, each name led by its
    // length. The class comes before the object, the reverse of the text form. The two closing
    // zeros end the property list and the list of children.
    const QByteArray Expected = QByteArray("54504630" "025441" "0141" "0158") + C.Expected + "0000";
    // fromHex skips the blanks that group the digits in the table, and comparing as hex keeps a
    // failure readable.
    EXPECT_EQ(Binary.toHex(), QByteArray::fromHex(Expected).toHex());
  }
}

TEST(ObjectTextTest, TextEncodings) {
  // Written with char codes only, this text is pure ASCII and means the same in any of the
  // encodings below, so it serves as the reference.
  const QByteArray Escaped = toBinary("object A: TA\r\n  X = #1046#1078\r\nend\r\n");
  const QByteArray Raw = "object A: TA\r\n  X = '" + QString::fromUtf8("Жж").toUtf8() + "'\r\nend\r\n";
  EXPECT_EQ(toBinary(Raw), Escaped);
  EXPECT_EQ(toBinary("\xEF\xBB\xBF" + Raw), Escaped);
  // Not valid UTF-8: the ANSI code page (1251: C6 is Ж, E6 is ж).
  EXPECT_EQ(toBinary("object A: TA\r\n  X = '\xC6\xE6'\r\nend\r\n"), Escaped);
  // UTF-8 by its byte-order mark but ill formed: the chars decoded, with
  // replacements, not the bytes as they are.
  for (const QByteArray& Run : {QByteArray("a\xFF"), QByteArray("\xED\xA0\x80z"), QByteArray("\xC0\xAF")}) {
    SCOPED_TRACE(Run.toHex().toStdString());
    // The expected bytes take the detour through QString, so each ill-formed sequence turns into
    // U+FFFD. For "a\xFF" that gives the letter and three bytes, a length of 4.
    const QByteArray Chars = QString::fromUtf8(Run).toUtf8();
    QByteArray Head = QByteArray::fromHex("14");
    // Builds the four-byte length, low byte first, as the binary form stores it after tag 14.
    for (int I = 0; I < 4; ++I) Head += char(Chars.size() >> (8 * I));
    EXPECT_TRUE(toBinary("\xEF\xBB\xBF" "object A: TA\r\n  X = '" + Run + "'\r\nend\r\n").contains(Head + Chars));
  }
}

TEST(ObjectTextTest, NamesAreLettersOfAnyScriptInEitherEncoding) {
  const QByteArray Utf8 = QString::fromUtf8("object Окно: TA\r\n  Кнопка = Ж.Д1\r\nend\r\n").toUtf8();
  const QByteArray Binary = toBinary(Utf8);
  // Lengths of names count UTF-8 bytes, not letters: 8 for the four letters of the object name and
  // 12 (0c) for the six of the property name. The value is an identifier, tag 07, with 6 bytes:
  // two letters of two bytes, a point and a digit.
  EXPECT_EQ(Binary.toHex(), (QByteArray::fromHex("54504630 025441 08") + QString::fromUtf8("Окно").toUtf8() + "\x0c" +
                             QString::fromUtf8("Кнопка").toUtf8() + "\x07\x06" + QString::fromUtf8("Ж.Д1").toUtf8() +
                             QByteArray(2, 0))
                                .toHex());
  EXPECT_EQ(toBinary("\xEF\xBB\xBF" + Utf8), Binary);
  // The same text in the ANSI code page (1251).
  EXPECT_EQ(toBinary("object \xCE\xEA\xED\xEE: TA\r\n  \xCA\xED\xEE\xEF\xEA\xE0 = \xC6.\xC4" "1\r\nend\r\n"), Binary);
  // A sign is no letter, in either encoding.
  EXPECT_RAISES(toBinary(QString::fromUtf8("object A: TA\r\n  §X = 1\r\nend").toUtf8()), EParserError,
                "Line 2: Identifier expected");
  // Byte A7 is the same section sign in code page 1251, so the text must be refused just as in
  // UTF-8.
  EXPECT_RAISES(toBinary("object A: TA\r\n  \xA7X = 1\r\nend"), EParserError, "Line 2: Identifier expected");
}

TEST(ObjectTextTest, BinaryTagsTheWriterDoesNotEmitBecomeItsOwn) {
  // vaExtended 1.5, vaWString "Ж", vaSingle 1.5: text and back as vaDouble,
  // vaUTF8String and vaSingle.
  const QByteArray Binary = QByteArray::fromHex(
      "54504630" "025441" "0141"
      "0145" "05 00000000000000c0ff3f"
      "0157" "12 01000000 1604"
      "0153" "0f 0000c03f"
      "0000");
  const QByteArray Text = toText(Binary);
  EXPECT_EQ(Text, QByteArray("object A: TA\r\n"
                             "  E = 1.5\r\n"
                             "  W = #1046\r\n"
                             "  S = 1.5s\r\n"
                             "end\r\n"));
  // E shrinks from ten bytes under tag 05 to eight under tag 15. W changes from tag 12, whose
  // length counts UTF-16 units (1), to tag 14, whose length counts bytes (2). S keeps its tag
  // because the suffix s marks it as a single.
  EXPECT_EQ(toBinary(Text).toHex(), QByteArray("54504630" "025441" "0141"
                                               "0145" "15000000000000f83f"
                                               "0157" "1402000000d096"
                                               "0153" "0f0000c03f"
                                               "0000"));
}

// Values at the edges of how their text is made (float capitals and ".0",
// suffixes, char codes from each string tag, a surrogate pair cut by a "+"
// line) become the text shown, and the writer's own forms come back from it
// byte for byte.
TEST(ObjectTextTest, ValuesAtTheEdgesOfTheirTextRoundTrip) {
  // One code point but two UTF-16 units, which is how the text form counts. After 63 letters the
  // first unit is the 64th and last char of a line, so the break falls inside the pair and the
  // halves appear as #55357 and #56832 on either side of the plus.
  const QString Pair = QString::fromUtf8("\xF0\x9F\x98\x80");
  struct Case {
    const char* Name;
    // Writes the value alone; the loop below writes the frame around it.
    std::function<void(TWriter&)> Write;
    QByteArray Text;
    bool RoundTrips;  // the writer itself writes this form
  } Cases[] = {
      {"negative zero", [](TWriter& W) { W.WriteFloat(-0.0); }, "-0.0", true},
      {"large exponent", [](TWriter& W) { W.WriteFloat(1e100); }, "1E+100", true},
      {"small negative", [](TWriter& W) { W.WriteFloat(-2.5e-300); }, "-2.5E-300", true},
      {"whole date", [](TWriter& W) { W.WriteDate(2); }, "2d", true},
      {"whole single", [](TWriter& W) { W.WriteSingle(3); }, "3s", true},
      {"small single", [](TWriter& W) { W.WriteSingle(1e-7f); }, "1E-07s", true},
      {"lowest integer", [](TWriter& W) { W.WriteInteger(INT64_MIN); }, "-9223372036854775808", true},
      {"negative currency", [](TWriter& W) { W.WriteCurrency(Currency::FromRaw(-15000)); }, "-15000c", true},
      {"nil", [](TWriter& W) { W.WriteValue(vaNil); }, "nil", true},
      {"controls and a quote", [](TWriter& W) { W.WriteString(QStringView(u"a'\x01\x00z", 5)); },
       "'a'#39#1#0'z'", true},
      {"ANSI code page bytes", [](TWriter& W) { W.Write("\x06\x03\xC0\xE1" "b", 5); }, "#1040#1073'b'", false},
      {"UTF-16", [](TWriter& W) { W.Write("\x12\x02\x00\x00\x00\x16\x04\x30\x00", 9); }, "#1046'0'", false},
      {"byte-order mark first", [](TWriter& W) { W.WriteString(QStringView(u"\xFEFFx")); }, "#65279'x'", true},
      {"codes on both sides of the formatted ones", [](TWriter& W) { W.WriteString(QStringView(u"\x07FF\x0800\x00FF")); },
       "#2047#2048#255", true},
      {"a quote and a control deep in a run",
       [](TWriter& W) { W.WriteString(QStringLiteral("abcdefghijklmnopqrstuvw'xyz\x01") + QString(20, u'a')); },
       "'abcdefghijklmnopqrstuvw'#39'xyz'#1'" + QByteArray(20, 'a') + "'", true},
      {"the same amid chars of two bytes",
       [](TWriter& W) {
         // The last char is not ASCII, so the string needs the UTF-8 form, yet the quote and the
         // control char before it must come out as in the previous case.
         W.WriteString(QStringLiteral("abcdefghijklmnopqrstuvw'xyz\x01") + QString(20, u'a') + QChar(0x0416));
       },
       "'abcdefghijklmnopqrstuvw'#39'xyz'#1'" + QByteArray(20, 'a') + "'#1046", true},
      {"lines of codes only", [](TWriter& W) { W.WriteString(QString(65, QChar(0x0416))); },
       "\r\n    " + QByteArray("#1046").repeated(64) + " +\r\n    #1046", true},
      {"pair cut by a line",
       [&Pair](TWriter& W) { W.WriteString(QString(63, u'a') + Pair + u'b'); },
       "\r\n    '" + QByteArray(63, 'a') + "'#55357 +\r\n    #56832'b'", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream Stream;
    {
      // The inner block destroys the writer before the stream is looked at, because a TWriter
      // buffers its output and what is left reaches the stream only when it is flushed.
      TWriter W(&Stream);
      // The order is fixed by the binary form: signature, class name, object name, then the
      // property name and its value.
      W.WriteSignature();
      W.WriteStr(QStringLiteral("TA"));
      W.WriteStr(QStringLiteral("A"));
      W.WriteStr(QStringLiteral("X"));
      C.Write(W);
      // The first end closes the property list, the second the list of children.
      W.WriteListEnd();
      W.WriteListEnd();
    }
    const QByteArray Binary = StreamBytes(Stream);
    const QByteArray Text = toText(Binary);
    EXPECT_EQ(Text, "object A: TA\r\n  X = " + C.Text + "\r\nend\r\n");
    // The cases that write raw bytes under tags 06 and 12 come back in another form, so only their
    // text can be compared.
    if (C.RoundTrips) {
      EXPECT_EQ(toBinary(Text).toHex(), Binary.toHex());
    }
  }
}

// A UTF-8 string value's text is that of the chars TReader decodes from it,
// well formed or not: the same chars given as UTF-16 make the same text.
TEST(ObjectTextTest, Utf8StringsWellFormedOrNotGiveTheCharsTheReaderDecodes) {
  const struct {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"Cyrillic", "\xD0\x98\xD0\xB2"},
      {"byte-order mark first", "\xEF\xBB\xBF" "a"},
      {"four bytes", "a\xF0\x9F\x98\x80z"},
      {"largest code point", "\xF4\x8F\xBF\xBD"},
      {"overlong two bytes", "\xC0\x80"},
      {"overlong three bytes", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"past the largest", "\xF4\x90\x80\x80"},
      {"no lead byte", "\xF5\x80\x80\x80"},
      {"cut sequence", "\xE2\x82"},
      {"lone continuation", "a\x80" "b"},
      {"noncharacter FFFF", "\xEF\xBF\xBF"},
      {"noncharacter FDD0", "\xEF\xB7\x90"},
      {"valid then cut", "\xD0\x98\xE2"},
  };
  // Frames one encoded value, tag included, as property X of object A and gives the text of the
  // whole object.
  auto valueText = [](const QByteArray& Value) {
    return toText(QByteArray::fromHex("54504630" "025441" "0141" "0158") + Value + QByteArray(2, 0));
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    QByteArray Utf8("\x14", 1);
    // The length after tag 14 counts bytes.
    const auto Count = Cardinal(C.Bytes.size());
    for (int I = 0; I < 4; ++I) Utf8 += char(Count >> (8 * I));
    Utf8 += C.Bytes;
    // Taking the chars from the reader's own decoder means the test does not fix how many
    // replacement chars an ill-formed sequence gives, only that the text conversion and the reader
    // agree.
    const String Chars = TReader::DecodeString(vaUTF8String, C.Bytes);
    QByteArray Utf16("\x12", 1);
    // The length after tag 12 counts UTF-16 units, so a char past FFFF counts as two; each unit
    // then follows with its low byte first.
    for (int I = 0; I < 4; ++I) Utf16 += char(Cardinal(Chars.size()) >> (8 * I));
    for (const QChar Char : Chars) Utf16.append(char(Char.unicode() & 0xFF)).append(char(Char.unicode() >> 8));
    EXPECT_EQ(valueText(Utf8), valueText(Utf16));
  }
}

TEST(ObjectTextTest, SyntaxErrorsNameTheLine) {
  struct Case {
    const char* Name;
    QByteArray Text;
    const char* Message;
  } Cases[] = {
      {"empty", "", "Line 1: OBJECT expected"},
      {"no class", "object\r\n", "Line 2: Identifier expected"},
      {"no equals", "object A: TA\r\n  X 5\r\nend", "Line 2: '=' expected"},
      {"no value", "object A: TA\r\n  X = )\r\nend", "Line 2: Invalid property value"},
      {"no end", "object A: TA\r\n  X = 1\r\n", "Line 3: Identifier expected"},
      {"unterminated string", "object A: TA\r\n  X = 'abc\r\nend", "Line 2: Unterminated string"},
      {"line feed past a word", "object A: TA\r\n  X = 'abcdefghijk\nlmnop'\r\nend", "Line 2: Unterminated string"},
      {"string cut by the end", "object A: TA\r\n  X = 'abcdefghijklmnop", "Line 2: Unterminated string"},
      {"char code without digits", "object A: TA\r\n  X = #\r\nend", "Line 2: Invalid character code #"},
      {"hex char code without digits", "object A: TA\r\n  X = #$\r\nend", "Line 2: Invalid character code #$"},
      {"plus without string", "object A: TA\r\n  X = 'a' +\r\n  5\r\nend", "Line 3: String expected"},
      {"bad hex", "object A: TA\r\n  X = {0G}\r\nend", "Line 2: Invalid binary value"},
      {"odd hex", "object A: TA\r\n  X = {012}\r\nend", "Line 2: Invalid binary value"},
      {"set without comma", "object A: TA\r\n  X = [a b]\r\nend", "Line 2: ',' expected"},
      {"collection without item", "object A: TA\r\n  X = <\r\n    itm\r\n  end>\r\nend", "Line 3: ITEM expected"},
      {"integer too large", "object A: TA\r\n  X = 99999999999999999999\r\nend",
       "Line 2: '99999999999999999999' is not a valid integer value"},
      {"bad float", "object A: TA\r\n  X = 1.2.3\r\nend", "Line 2: '1.2.3' is not a valid floating point value"},
      {"char code too large", "object A: TA\r\n  X = #70000\r\nend", "Line 2: Invalid character code #70000"},
      {"char code too large after others", "object A: TA\r\n  X = #1046#1046#70000\r\nend",
       "Line 2: Invalid character code #70000"},
      {"deep lists", "object A: TA\r\n  X = " + QByteArray(MaxStreamNesting + 1, '('),
       "Line 2: Nesting exceeds 256 levels"},
  };
  // The last case opens one list more than MaxStreamNesting allows, so it must stop at the limit
  // with a message rather than recurse on.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_RAISES(toBinary(C.Text), EParserError, C.Message);
  }
}

TEST(ObjectTextTest, BadBinaryRaisesReadErrorNeverCrashes) {
  const QByteArray Binary = toBinary(Tree);
  // The bound leaves out the full length, since only a stream cut short has to fail, and it has to
  // fail at every possible cut with EReadError.
  for (qsizetype Length = 0; Length < Binary.size(); ++Length) {
    SCOPED_TRACE(Length);
    EXPECT_THROW(toText(Binary.left(Length)), EReadError);
  }
  for (qsizetype I = 0; I < Binary.size(); ++I) {
    QByteArray Corrupt = Binary;
    // The mask is not zero, so the byte is sure to change, and only one byte differs from a valid
    // stream in each round.
    Corrupt[I] = char(Corrupt[I] ^ 0x5A);
    // Either outcome is accepted, because a changed letter inside a string still converts while a
    // changed tag or length may not. An exception of a type other than Exception would escape the
    // handler and fail the test.
    try {
      toText(Corrupt);
    } catch (const Exception&) {
    }
  }
  // Hex 63 is no value tag, and the message has to lead to the spot by object and property name.
  EXPECT_RAISES(toText(QByteArray::fromHex("54504630 0141 0141 0158 63 0000")), EReadError,
                "Error reading A.X: Invalid property value");
}

// ---------------------------------------------------------------------------
// Components written and read in the text form through the pipe

// A component with as many rows of defined data as a test gives it; its
// writer can be told to fail part way.
class TRows : public TComponent {
  RTL_CLASS(TRows, TComponent)
public:
  explicit TRows(TComponent* AOwner) : TComponent(AOwner) {}
  std::vector<String> Rows;
  // The default of -1 equals no row index, so nothing fails unless a test asks for it.
  int FailAt = -1;  // the row whose writing raises

protected:
  // The last argument says whether there is anything to write: without rows the property is left
  // out of the stream altogether.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(QStringLiteral("Rows"), TReaderProc(this, &TRows::readRows),
                          TWriterProc(this, &TRows::writeRows), !Rows.empty());
  }

private:
  // Replaces the rows instead of adding to them. The loop stops at the end mark of the list, so no
  // count is stored, and ReadListEnd then consumes the mark. It mirrors writeRows and must change
  // with it.
  void readRows(TReader* Reader) {
    Rows.clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) Rows.push_back(Reader->ReadString());
    Reader->ReadListEnd();
  }
  void writeRows(TWriter* Writer) {
    Writer->WriteListBegin();
    for (int I = 0; I < int(Rows.size()); ++I) {
      // Raises in the middle of an open list, after the rows before it have been handed to the
      // writer, so the other side is left with an incomplete stream.
      if (I == FailAt) throw EWriteError(QStringLiteral("row %1 cannot be written").arg(I));
      Writer->WriteString(Rows[size_t(I)]);
    }
    Writer->WriteListEnd();
  }
};

// Releases through Free rather than delete, so that BeforeDestruction runs while the object is
// whole.
struct TFreeComponent {
  void operator()(TComponent* C) const { C->Free(); }
};
using TOwnedRows = std::unique_ptr<TRows, TFreeComponent>;

// Enough rows for a few MB of binary stream, more than twice what the pipe
// holds at once, with every kind of char the text form writes.
TOwnedRows manyRows() {
  TOwnedRows Rows(new TRows(nullptr));
  // The name goes into the object's header line, and the tests check that it comes back.
  Rows->SetName(QStringLiteral("Rows1"));
  const String Kinds[] = {QStringLiteral("Smith J."), QString::fromUtf8("Иванов И. И."), QStringLiteral("it's\r\n"),
                          QString(300, u'x'), QString::fromUtf8("x \xF0\x9F\x98\x80 y"), String()};
  // The six kinds take turns, and the appended index makes every row different, so a lost or
  // swapped row shows up in the comparison. The empty kind gives rows of digits only.
  for (int I = 0; I < 40000; ++I) Rows->Rows.push_back(Kinds[I % std::size(Kinds)] + QString::number(I));
  return Rows;
}

// Refuses every write past Limit bytes, as a full disk does.
class TLimitedStream : public TMemoryStream {
public:
  explicit TLimitedStream(Int64 ALimit) : Limit(ALimit) {}
  Integer Write(const void* Buffer, Integer Count) override {
    // A write that does not fit is refused whole with a count of 0, which the caller reports as a
    // stream write error. One that ends exactly at Limit still succeeds.
    return Size() + Count > Limit ? 0 : TMemoryStream::Write(Buffer, Count);
  }
  Int64 Limit;
};

TEST(ComponentTextTest, TheTextIsTheConversionOfTheBinaryFormAndReadsBack) {
  const TOwnedRows Rows = manyRows();
  TMemoryStream Binary;
  Binary.WriteComponent(Rows.get());
  // Guards the premise of the test: with 2 MiB or less the data might fit the pipe without the
  // writing side ever filling it, so there is no point in going on.
  ASSERT_GT(Binary.Size(), 2 << 20);
  TMemoryStream Text;
  WriteComponentAsText(&Text, Rows.get());
  // Writing straight to text must give the same bytes as writing the binary form first and
  // converting it afterwards.
  EXPECT_EQ(StreamBytes(Text), toText(StreamBytes(Binary)));

  const TOwnedRows Read(new TRows(nullptr));
  // Writing left the position at the end, and reading starts at the current position.
  Text.SetPosition(0);
  EXPECT_EQ(ReadComponentFromText(&Text, Read.get()), Read.get());
  EXPECT_EQ(Read->Name(), QStringLiteral("Rows1"));
  EXPECT_EQ(Read->Rows, Rows->Rows);
  // Nothing of the text may be left unread once the component is complete.
  EXPECT_EQ(Text.Position(), Text.Size());
}

// Whichever side fails first, its failure is the one raised; the other
// side's, which only followed from it, is not, and neither side waits.
TEST(ComponentTextTest, TheFirstFailureOfEitherSideIsRaised) {
  const TOwnedRows Rows = manyRows();
  TMemoryStream Text;
  // Made before any failure is set up, since the cut text further down needs a complete one to
  // start from.
  WriteComponentAsText(&Text, Rows.get());

  // Late enough that a large part of the rows has already gone through when the writing side
  // fails.
  Rows->FailAt = 30000;
  TMemoryStream Output;
  EXPECT_RAISES(WriteComponentAsText(&Output, Rows.get()), EWriteError, "row 30000 cannot be written");
  // Switched off again so that the next failure can come only from the output stream.
  Rows->FailAt = -1;
  TLimitedStream Full(3 << 20);
  EXPECT_RAISES(WriteComponentAsText(&Full, Rows.get()), EWriteError, "Stream write error");

  const TOwnedRows Read(new TRows(nullptr));
  const QByteArray Cut = StreamBytes(Text).left(Text.Size() / 2);
  // The line on which the cut text stops: the line feeds before it plus one. The line breaks
  // inside the rows do not disturb the count, as the text form writes them as #13#10.
  const int CutLine = int(Cut.count('\n')) + 1;
  const auto CutStream = MemoryStreamOf(Cut);
  try {
    ReadComponentFromText(CutStream.get(), Read.get());
    ADD_FAILURE() << "a cut text was read";
  } catch (const EParserError& E) {
    // The parser meets the end of the text first. The reader behind it then runs out of binary
    // data, but its EReadError is a consequence and must not be the one that arrives here.
    EXPECT_TRUE(E.Message.startsWith(QStringLiteral("Line %1: ").arg(CutLine))) << E.Message.toStdString();
  }
  // Here the text is well formed and the failure comes from the reading side, as the class named
  // is not that of the component given.
  const auto OtherClass = MemoryStreamOf("object Rows1: TOther\r\nend\r\n");
  EXPECT_THROW(ReadComponentFromText(OtherClass.get(), Read.get()), EReadError);
}

// Keywords count in any case and after leading white space, while the binary signature has to be
// there with all four bytes: TPF alone is unknown.
TEST(ObjectTextTest, TestStreamFormatKeepsThePosition) {
  struct Case {
    const char* Name;
    QByteArray Bytes;
    TStreamOriginalFormat Expected;
  } Cases[] = {
      {"binary", QByteArray::fromHex("54504630 00"), sofBinary},
      {"object", "object A: TA", sofText},
      {"inherited", "Inherited A: TA", sofText},
      {"inline", "inline A: TA", sofText},
      {"blank first", "\r\nobject A: TA", sofText},
      {"tab first", "\tobject", sofText},
      {"utf-8 mark", "\xEF\xBB\xBFobject", sofUTF8Text},
      {"short signature", "TPF", sofUnknown},
      {"other", "<xml/>", sofUnknown},
      {"empty", "", sofUnknown},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Two bytes stand before the data, so a check that looked from the start of the stream, or
    // went back to it afterwards, would be caught.
    auto Stream = MemoryStreamOf("xx" + C.Bytes);
    Stream->SetPosition(2);
    EXPECT_EQ(TestStreamFormat(Stream.get()), C.Expected);
    EXPECT_EQ(Stream->Position(), 2);
  }
}

}  // namespace
