#include "platform/ui/controls/richtext.h"

#include "tests/support/rtfreader.h"
#include "tests/support/sourcepath.h"
#include "tests/support/testing.h"

namespace {

TRichRun runOf(const String& Text, const TRichCharFormat& Format = {}) { return {Format, Text}; }

// Every attribute the document holds, each away from its default somewhere.
TRichDocument everyAttribute() {
  TRichCharFormat Bold, Styled, Coloured;
  Bold.Bold = true;
  Styled.FontName = "Times New Roman";
  Styled.HalfPoints = 31;
  Styled.Italic = Styled.Underline = Styled.StrikeOut = true;
  Coloured.Color = clRed;
  Coloured.FontName = "Courier New";

  TRichParagraph Centred;
  Centred.Alignment = TRichAlignment::Center;
  Centred.Runs = {runOf("Bold {braces} \\ ", Bold), runOf("styled\tcell\vnext", Styled)};
  TRichParagraph Indented;
  Indented.Alignment = TRichAlignment::Justify;
  Indented.FirstIndent = -360;
  Indented.LeftIndent = 720;
  Indented.RightIndent = 110;
  Indented.Bullet = true;
  Indented.Runs = {runOf(QString::fromUtf8("Русский текст é"), Coloured)};
  TRichParagraph Right;
  Right.Alignment = TRichAlignment::Right;
  Right.Runs = {runOf(QString::fromUcs4(U"pair \U0001F600"))};

  TRichDocument D;
  D.Paragraphs = {Centred, TRichParagraph{}, Indented, Right};
  return D;
}

TEST(RichTextTest, DocumentReadsBackEqualAndWritesTheSameBytes) {
  const TRichDocument D = everyAttribute();
  const QByteArray Rtf = WriteRtf(D);
  EXPECT_TRUE(IsRtfText(Rtf));
  for (char C : Rtf) ASSERT_LT(uchar(C), 0x80) << "RTF is written in ASCII";
  const TRichDocument Back = ReadRtf(Rtf);
  EXPECT_EQ(Back, D);
  EXPECT_EQ(WriteRtf(Back), Rtf);
  EXPECT_EQ(ReadRtf(WriteRtf(TRichDocument{})), TRichDocument{});
}

// The reader gathers a run's text apart from the run and hands it over when
// the run ends: each run must get back exactly its own text, whether the
// run ends by a new format, by the paragraph's end or by the document's.
TEST(RichTextTest, EveryRunReadsBackItsOwnText) {
  TRichCharFormat Bold, Red;
  Bold.Bold = true;
  Red.Color = clRed;
  Red.FontName = QStringLiteral("Courier New");  // runs switch fonts back and forth
  const String LongCyrillic = QString::fromUtf8("Жё").repeated(50);  // past one gathered chunk
  const std::vector<std::vector<TRichRun>> Paragraphs = {
      {runOf("plain"), runOf(LongCyrillic, Bold), runOf("a\tb", Red)},
      {runOf(QString::fromUtf8("é"), Bold)},
      {},
      {runOf(QString::fromUtf8("Ж") + "x", Red), runOf(QString::fromUtf8("xЖ")), runOf(LongCyrillic + "end", Bold)},
      {runOf("last"), runOf(QString::fromUtf8("ЖЖ"), Red)},
  };
  TRichDocument D;
  for (const std::vector<TRichRun>& Runs : Paragraphs) D.Paragraphs.push_back({.Runs = Runs});
  EXPECT_EQ(ReadRtf(WriteRtf(D)), D);
}

TEST(RichTextTest, ReaderTable) {
  const QByteArray Head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fcharset204 Tahoma;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
  struct Case {
    const char* Name;
    QByteArray Body;
    String Text;
    std::function<void(const TRichDocument&)> Check;
  } Cases[] = {
      {"hex in the ANSI code page", "\\'e9t\\'e9", QString::fromUtf8("été"), {}},
      {"hex in the font's Cyrillic charset", "\\f1 \\'df", QString::fromUtf8("Я"), {}},
      {"\\ansicpg1251", "\\ansicpg1251 \\'c0", QString::fromUtf8("А"), {}},
      {"unicode skips its fallback", "\\u1071?b", QString::fromUtf8("Яb"), {}},
      {"negative unicode", "\\u-4064?", QString(QChar(char16_t(0xF020))), {}},
      {"\\uc2 skips two", "\\uc2\\u1071\\'3f\\'3fz", QString::fromUtf8("Яz"), {}},
      {"unicode words in a row", "\\u1071?\\u1072? \\u-4064?\\u1073?c",
       QString::fromUtf8("Яа ") + QChar(char16_t(0xF020)) + QString::fromUtf8("бc"), {}},
      {"\\uc between unicode words", "\\u1071?\\uc0\\u1072\\u1073?", QString::fromUtf8("Яаб?"), {}},
      {"a fallback broken by a line break", "\\uc2\\u1071?\r\n?z", QString::fromUtf8("Яz"), {}},
      {"a unicode word inside a fallback is skipped and skips anew", "\\uc2\\u1071\\u1072?zy", QString::fromUtf8("Яy"), {}},
      {"ignorable destination skipped", "a{\\*\\foo b{c}}d", "ad", {}},
      {"unread destinations skipped", "{\\info{\\title t}}{\\stylesheet{s;}}{\\pict\\bin3 }}}}x{\\header h}y", "xy", {}},
      {"\\fs24 is 12 points", "\\fs24 x", "x",
       [](const TRichDocument& D) { EXPECT_EQ(D.Paragraphs[0].Runs[0].Format.Size(), 12.0); }},
      {"\\cf2 is entry 2 counted from 0", "\\cf2 x\\cf0 y", "xy",
       [](const TRichDocument& D) {
         EXPECT_EQ(D.Paragraphs[0].Runs[0].Format.Color, clBlue);
         EXPECT_EQ(D.Paragraphs[0].Runs[1].Format.Color, clDefault);
       }},
      {"indents in twips", "\\fi-360\\li720\\ri40\\qc x", "x",
       [](const TRichDocument& D) {
         const TRichParagraph& P = D.Paragraphs[0];
         EXPECT_EQ(P.FirstIndent / TwipsPerPoint, -18);
         EXPECT_EQ(P.LeftIndent / TwipsPerPoint, 36);
         EXPECT_EQ(P.RightIndent / TwipsPerPoint, 2);
         EXPECT_EQ(P.Alignment, TRichAlignment::Center);
       }},
      {"a closing group restores the attributes", "{\\b\\i\\ul\\strike\\f1\\fs40 B}n", "Bn",
       [](const TRichDocument& D) {
         const TRichCharFormat& In = D.Paragraphs[0].Runs[0].Format;
         EXPECT_TRUE(In.Bold && In.Italic && In.Underline && In.StrikeOut);
         EXPECT_EQ(In.FontName, "Tahoma");
         EXPECT_EQ(D.Paragraphs[0].Runs[1].Format, TRichCharFormat{});
       }},
      {"\\plain and \\ulnone", "\\b\\ul x\\ulnone y\\plain z", "xyz",
       [](const TRichDocument& D) {
         EXPECT_TRUE(D.Paragraphs[0].Runs[1].Format.Bold);
         EXPECT_FALSE(D.Paragraphs[0].Runs[1].Format.Underline);
         EXPECT_EQ(D.Paragraphs[0].Runs[2].Format, TRichCharFormat{});
       }},
      {"paragraphs, line, tab, symbols", "a\\par\\pard\\qr b\\line c\\tab \\{\\}\\\\\\~", "a\r\nb\vc\t{}\\\u00A0",
       [](const TRichDocument& D) { EXPECT_EQ(D.Paragraphs[1].Alignment, TRichAlignment::Right); }},
      {"bullets from \\pntext and \\pn", "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}x\\par\\pard y", "x\r\ny",
       [](const TRichDocument& D) {
         EXPECT_TRUE(D.Paragraphs[0].Bullet);
         EXPECT_FALSE(D.Paragraphs[1].Bullet);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRichDocument D = ReadRtf(Head + C.Body + "}");
    ASSERT_FALSE(D.Paragraphs.empty());
    EXPECT_EQ(D.PlainText(), C.Text);
    if (C.Check) C.Check(D);
  }
}

// Control words are kept by the bytes they were read from, and a document
// repeats them: each body is read three times in one document, the later
// times from what the first kept, and every time must read alike.  The
// bodies hold words alike in their first bytes, numbers at the clamp and
// longer than eight digits, and words of eight letters and more.
TEST(RichTextTest, RepeatedWordsReadAsTheFirstTime) {
  const QByteArray Head = "{\\rtf1\\ansi\\deff3{\\fonttbl{\\f3\\fnil Arial;}{\\f1\\fcharset204 Tahoma;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;}";
  const auto format = [](const TRichDocument& D, std::size_t Run) { return D.Paragraphs[0].Runs.at(Run).Format; };
  struct Case {
    const char* Name;
    QByteArray Body;
    String Text;
    std::function<void(const TRichDocument&)> Check;
  } Cases[] = {
      {"numbers at the clamp", "\\li2147483647\\ri2147483648\\fi-99999999999 x", "x",
       [](const TRichDocument& D) {
         EXPECT_EQ(D.Paragraphs[0].LeftIndent, 2147483647);
         EXPECT_EQ(D.Paragraphs[0].RightIndent, 2147483647);
         EXPECT_EQ(D.Paragraphs[0].FirstIndent, -2147483647);
       }},
      {"negative numbers and a lone minus", "\\fi-360\\li-0\\ri-5\\b- x", "- x",
       [&](const TRichDocument& D) {
         EXPECT_EQ(D.Paragraphs[0].FirstIndent, -360);
         EXPECT_EQ(D.Paragraphs[0].LeftIndent, 0);
         EXPECT_EQ(D.Paragraphs[0].RightIndent, -5);
         EXPECT_TRUE(format(D, 0).Bold);
       }},
      {"a number longer than eight digits", "\\fs000000000000000030 x\\fs20000000000 y", "xy",
       [&](const TRichDocument& D) {
         EXPECT_EQ(format(D, 0).HalfPoints, 30);
         EXPECT_EQ(format(D, 1).HalfPoints, 3276);
       }},
      {"one word ended by a space, a letter, a digit and a word", "\\b x\\b0y\\b1 z\\b0\\i w", "xyzw",
       [&](const TRichDocument& D) {
         EXPECT_TRUE(format(D, 0).Bold);
         EXPECT_FALSE(format(D, 1).Bold);
         EXPECT_TRUE(format(D, 2).Bold);
         EXPECT_FALSE(format(D, 3).Bold);
         EXPECT_TRUE(format(D, 3).Italic);
       }},
      {"unicode words alike in their first bytes", "\\u1072?\\u10720?\\u1072 ab\\u-1072?", 
       QString::fromUtf8("а") + QChar(char16_t(10720)) + QString::fromUtf8("аb") + QChar(char16_t(0x10000 - 1072)), {}},
      // the two sets of eight bytes after the backslashes share an entry of the kept words
      {"a word and a longer one kept in one place", "\\fs20xyzw\\fs200acj", "xyzwacj",
       [&](const TRichDocument& D) {
         EXPECT_EQ(format(D, 0).HalfPoints, 20);
         EXPECT_EQ(format(D, 1).HalfPoints, 200);
       }},
      // and so do those after the first backslashes of these two rows of words
      {"a row of words and a longer one kept in one place", "\\b\\i0xyzw\\b\\i05aap", "xyzwaap",
       [&](const TRichDocument& D) {
         EXPECT_FALSE(format(D, 0).Italic);
         EXPECT_TRUE(format(D, 1).Italic);
         EXPECT_TRUE(format(D, 1).Bold);
       }},
      // and so do these two, and these two rows, where a minus ends a word or begins its number
      {"a word ended by a minus and one with a negative number", "\\fi-abcde\\fi-3aadj", "-abcdeaadj",
       [](const TRichDocument& D) { EXPECT_EQ(D.Paragraphs[0].FirstIndent, -3); }},
      {"a row ended by a minus and one with a negative number", "\\b\\fi-abc\\b\\fi-3aa", "-abcaa",
       [](const TRichDocument& D) { EXPECT_EQ(D.Paragraphs[0].FirstIndent, -3); }},
      {"words alike in their first letters", "\\strikeout\\strike x\\ulnonex\\ul y\\ulnone z", "xyz",
       [&](const TRichDocument& D) {
         EXPECT_TRUE(format(D, 0).StrikeOut);
         EXPECT_TRUE(format(D, 1).Underline);
         EXPECT_FALSE(format(D, 2).Underline);
       }},
      {"words of eight letters and more", "\\ldblquote\\rdblquote\\endash\\ldblquotex x", QString::fromUtf8("“”–x"), {}},
      {"fonts numbered out of order, one named like the default", "\\f1 a\\f3 b\\cf1 c", "abc",
       [&](const TRichDocument& D) {
         EXPECT_EQ(format(D, 0).FontName, "Tahoma");
         EXPECT_EQ(format(D, 1), TRichCharFormat{});
         EXPECT_EQ(format(D, 2).Color, clRed);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QByteArray Again = "\\par\\pard\\plain " + C.Body;
    const TRichDocument D = ReadRtf(Head + C.Body + Again + Again + "}");
    ASSERT_EQ(D.Paragraphs.size(), 3u);
    EXPECT_EQ(D.Paragraphs[0].Text(), C.Text);
    EXPECT_EQ(D.Paragraphs[1], D.Paragraphs[0]);
    EXPECT_EQ(D.Paragraphs[2], D.Paragraphs[0]);
    if (C.Check) C.Check(D);
  }
}

QByteArray dataFile(const char* Name) {
  return FileBytes(SourcePath(QStringLiteral("tests/platform/ui/controls/data/") + QString::fromUtf8(Name)));
}

// Hex bytes decode by the font's character set; the document's code page
// was used for every font, so Western text in a Russian document read wrong.
TEST(RichTextTest, HexBytesDecodeByTheFontsCharacterSet) {
  EXPECT_EQ(ReadRtf(dataFile("rtf-fcharset0-in-1251.rtf")).PlainText(),
            QString::fromUtf8("Привет Préface Müller český"));
  const QByteArray Head = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Plain;}{\\f1\\fcharset161 Greek;}"
                          "{\\f2\\fcharset2 Symbol;}}";
  EXPECT_EQ(ReadRtf(Head + "\\f1 \\'e1\\'e2 \\f0 \\'e1 \\f2 \\'e1}").PlainText(), QString::fromUtf8("αβ б б"))
      << "Greek by its set, no set and an unknown one by the document's";
}

// Cells ran together ("51" and "15" read "5115").
TEST(RichTextTest, TableCellsAreTabsAndRowsParagraphs) {
  const TRichDocument D = ReadRtf(dataFile("rtf-table-cells.rtf"));
  EXPECT_EQ(D.PlainText(), QStringLiteral("51\t15\r\n45.2\t50.8"));
  EXPECT_EQ(D.Paragraphs.size(), 2u);
}

// A run of only dropped characters kept its formatting in the output.
// A plain text takes the rich edit's default format, whose colour is the
// window text's: written with a colour table it would come back as fixed
// black, whatever the system's colours.
TEST(RichTextTest, TheWindowTextColourIsWrittenAsTheAutomaticOne) {
  TRichCharFormat WindowText, Red;
  WindowText.Color = clWindowText;
  Red.Color = clRed;
  TRichDocument D;
  D.Paragraphs.push_back({.Runs = {runOf("system", WindowText), runOf("automatic"), runOf("red", Red)}});
  const QByteArray Rtf = WriteRtf(D);
  EXPECT_FALSE(Rtf.contains("\\red0\\green0\\blue0")) << Rtf.constData();
  const std::vector<TRichRun> Back = ReadRtf(Rtf).Paragraphs.at(0).Runs;
  ASSERT_EQ(Back.size(), 2u) << "the two automatic runs read back as one";
  EXPECT_EQ(Back[0].Text, "systemautomatic");
  EXPECT_EQ(Back[0].Format.Color, clDefault);
  EXPECT_EQ(Back[1].Format.Color, clRed);
  EXPECT_EQ(WriteRtf(ReadRtf(Rtf)), Rtf) << "written alike, so writing what was read gives the same bytes";
}

TEST(RichTextTest, ARunEmptiedByDroppingIsNotWritten) {
  const QByteArray Once = WriteRtf(ReadRtf(dataFile("rtf-writer-empty-run.rtf")));
  EXPECT_EQ(WriteRtf(ReadRtf(Once)), Once);
  EXPECT_FALSE(Once.contains("\\b\\i")) << "no bold run: " << Once.constData();
}

// Found by fuzzing: runs of one format side by side were written apart and
// read back as one, a dropped run's font stayed in the font table, font
// names kept what the table reads back otherwise, and two runs whose fonts'
// names differ only in what the table drops were written apart; the second
// writing differed from the first.
TEST(RichTextTest, WritingWhatWasWrittenGivesItAgain) {
  TRichCharFormat Courier;
  Courier.FontName = QStringLiteral("Courier New");
  TRichParagraph P;
  P.Runs = {{{}, QStringLiteral("ab")}, {{}, QString::fromUtf8("cd\u0416")}, {Courier, QStringLiteral("\x07")},
            {{}, QStringLiteral("ef")}};
  TRichDocument Document;
  Document.Paragraphs = {P};
  const QByteArray Once = WriteRtf(Document);
  EXPECT_EQ(WriteRtf(ReadRtf(Once)), Once);
  EXPECT_FALSE(Once.contains("Courier")) << Once.constData();
  EXPECT_EQ(ReadRtf(Once).Paragraphs.at(0).Runs.size(), 1u);
  TRichCharFormat Padded, Plain;
  Padded.FontName = QStringLiteral(" Serif\x01");
  Plain.FontName = QStringLiteral("Serif");
  TRichDocument OneFont;
  OneFont.Paragraphs = {{.Runs = {runOf("padded ", Padded), runOf("plain", Plain)}}};
  const QByteArray Joined = WriteRtf(OneFont);
  EXPECT_EQ(WriteRtf(ReadRtf(Joined)), Joined);
  EXPECT_EQ(Joined.count("\\f0\\fs"), 1) << "one run, its font written once: " << Joined.constData();
  // and font names with a tab or outer spaces read back without them
  for (const char* Found : {"crash-afc5bcf0f03cab3e6a7a303aa6057d7ee0056ecd", "crash-2d6e84408e71c81eefab91bacfdcda294ff45828",
                            "crash-80c0559da82559de5243299e87fcf0c2816509f2", "crash-d9ee78295adeade3ecd3e0a87aa1956b888d6fdd",
                            "rtf-rewrite-differs-min560b.rtf"}) {
    const QByteArray Written = WriteRtf(ReadRtf(FileBytes(SourcePath(QStringLiteral("fuzz/findings/rtf/") + Found))));
    EXPECT_EQ(WriteRtf(ReadRtf(Written)), Written) << Found;
  }
}

TEST(RichTextTest, MalformedInputGivesWhatWasReadBeforeAndTellsTheFault) {
  const QByteArray Deep = "{\\rtf1 before" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
  struct Case {
    const char* Name;
    QByteArray Rtf;
    String Text;
    const char* Fault;  // a part of the fault's text; "" for a whole document
  } Cases[] = {
      {"100,000 nested groups", Deep, "before", "nested deeper than 256"},
      {"text after the document's group", "{\\rtf1 a}}}}b}", "a", ""},
      {"a document opened as {urtf", "{urtf1 {\\b B}c}", "Bc", ""},
      {"unclosed groups", "{\\rtf1 a{\\b b{\\i c", "abc", "truncated"},
      {"\\bin beyond the data", "{\\rtf1 abc\\bin999999 xyz}", "abc", "\\bin999999 at byte"},
      {"negative \\bin", "{\\rtf1 abc\\bin-5 xyz}", "abc", "\\bin-5"},
      {"\\bin inside a skipped group", "{\\rtf1 a{\\*\\x\\bin2 }}}b}", "ab", ""},
      {"huge numbers", "{\\rtf1\\fs99999999999999999999\\fi-99999999999999\\cf99999999999\\f99999999999 x"
                       "\\u99999999999 y\\uc99999999 \\u65 " + QByteArray(MaxRtfUnicodeSkip, 'z') + "w}",
       "xAw", ""},
      {"cut hex and control word", "{\\rtf1 a\\'4", "a", "truncated"},
      {"a backslash at the end", "{\\rtf1 a\\", "a", "truncated"},
      {"an overlong control word", "{\\rtf1 a\\" + QByteArray(1000, 'x') + " b}", "ab", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    String Fault;
    EXPECT_EQ(ReadRtf(C.Rtf, Fault).PlainText(), C.Text);
    if (*C.Fault)
      EXPECT_TRUE(Fault.contains(QString::fromUtf8(C.Fault))) << Fault.toStdString();
    else
      EXPECT_TRUE(Fault.isEmpty()) << Fault.toStdString();
  }
  const TRichDocument Full = everyAttribute();
  const QByteArray Rtf = WriteRtf(Full);
  for (qsizetype Cut = 0; Cut <= Rtf.size(); ++Cut) {
    String Fault;
    const TRichDocument Part = ReadRtf(Rtf.left(Cut), Fault);
    ASSERT_EQ(Fault.isEmpty(), Cut == Rtf.size()) << "cut at " << Cut;
    ASSERT_LE(Part.Paragraphs.size(), Full.Paragraphs.size()) << "cut at " << Cut;
    // every paragraph but the one the cut falls into is whole
    for (std::size_t I = 0; I + 1 < Part.Paragraphs.size(); ++I)
      ASSERT_EQ(Part.Paragraphs[I], Full.Paragraphs[I]) << "cut at " << Cut;
  }
}

TEST(RichTextTest, TheSuitesReaderAgreesOnParagraphsAndRuns) {
  TRichCharFormat Big, Bold;
  Big.FontName = "Times New Roman";
  Big.HalfPoints = 36;
  Bold.Bold = true;
  TRichParagraph Title;
  Title.Alignment = TRichAlignment::Center;
  Title.Runs = {runOf("Title", Big)};
  TRichParagraph Body;
  Body.Runs = {runOf(QString::fromUtf8("plain Ж "), TRichCharFormat{}), runOf("bold", Bold)};
  TRichDocument D;
  D.Paragraphs = {Title, Body};

  const std::vector<rtftest::Paragraph> Read = rtftest::RtfReader(WriteRtf(D)).Read();
  ASSERT_EQ(Read.size(), D.Paragraphs.size());
  for (std::size_t P = 0; P < Read.size(); ++P) {
    SCOPED_TRACE(P);
    EXPECT_EQ(Read[P].Centred, D.Paragraphs[P].Alignment == TRichAlignment::Center);
    ASSERT_EQ(Read[P].Runs.size(), D.Paragraphs[P].Runs.size());
    for (std::size_t R = 0; R < Read[P].Runs.size(); ++R) {
      const TRichRun& Ours = D.Paragraphs[P].Runs[R];
      EXPECT_EQ(Read[P].Runs[R].Text, Ours.Text);
      EXPECT_EQ(Read[P].Runs[R].Font, Ours.Format.FontName);
      EXPECT_EQ(Read[P].Runs[R].HalfPoints, Ours.Format.HalfPoints);
      EXPECT_EQ(Read[P].Runs[R].Bold, Ours.Format.Bold);
    }
  }
}

TEST(RichTextTest, PlainTextBecomesOneParagraphPerLine) {
  const TRichDocument D = PlainTextToRichDocument("a\nb\r\nc\r");
  ASSERT_EQ(D.Paragraphs.size(), 4u);
  EXPECT_EQ(D.PlainText(), "a\r\nb\r\nc\r\n");
  EXPECT_TRUE(WriteRtf(D).startsWith("{\\rtf"));
  EXPECT_EQ(ReadRtf(WriteRtf(D)), D);
}

}  // namespace
