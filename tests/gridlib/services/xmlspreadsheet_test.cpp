/*
 * Checks the XML spreadsheet writer at several levels: whole documents against golden files or a
 * fixed hash, single lines against expected text, and parsed content against the strings put in. A
 * test fills a writer through AddColumn, BeginRow, AddCell and EndRow, then exports it to a memory
 * stream, usually through documentOf or linesOf. buildEveryStylePartDocument serves the golden,
 * line-end and spreadsheet program tests, so a change to it also changes the golden file and the
 * CSV rows expected in the last test. readBackText predicts what a reader gets from cell text, for
 * the XML parser and the spreadsheet program alike.
 */
#include "gridlib/services/xmlspreadsheet.h"

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/graphics.h"
#include "tests/gridlib/services/readbacktools.h"
#include "tests/support/testing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// ------------------------------------------------------------- helpers

QByteArray documentOf(TXMLSpreadsheetExportEh& Writer) {
  // The result is built from a pointer and a length, so it is a copy that outlives Stream, and a
  // zero byte in the document would not cut it short.
  TMemoryStream Stream;
  Writer.ExportToStream(&Stream);
  return QByteArray(static_cast<const char*>(Stream.Memory()), Stream.Size());
}

// Splitting at CR LF alone keeps a bare line feed from a cell's text inside its entry. As the
// document ends in CR LF, the list closes with an empty string, which the contains and filter
// checks made on it do not notice.
QStringList linesOf(TXMLSpreadsheetExportEh& Writer) {
  return QString::fromUtf8(documentOf(Writer)).split(QStringLiteral("\r\n"));
}

String goldenPath(const char* Name) { return SourcePath(QStringLiteral("tests/gridlib/services/data/") + Name); }

// Byte for byte; on a difference the actual document is left beside the
// build for a reviewer to compare.
void expectGolden(const QByteArray& Actual, const char* Name) {
  const QByteArray Expected = FileBytes(goldenPath(Name));
  if (Actual == Expected) return;
  // The path lies in the system's temporary directory, with a suffix after the golden name:
  // empty.xml becomes empty.xml.actual. A later failure of the same document uses the same path.
  const String Out = QDir::temp().filePath(QString::fromLatin1(Name) + QStringLiteral(".actual"));
  WriteFileBytes(Out, Actual);
  ADD_FAILURE() << Name << " differs; the written document is in " << Out.toStdString();
}

// A stream that records the size of every write.
class TRecordingStream : public TMemoryStream {
public:
  // The requested size is noted before the call goes on to the memory stream, so Writes lists the
  // sizes in call order while the bytes are still stored and can be read back.
  Integer Write(const void* Buffer, Integer Count) override {
    Writes.push_back(Count);
    return TMemoryStream::Write(Buffer, Count);
  }
  std::vector<Integer> Writes;
};


// The colour integer holds red in its lowest byte and blue in its third, so the bytes are printed
// from the bottom up: 0x0000FF gives FF0000 and 0x00FFFF gives FFFF00. A higher byte, if set, is
// masked off.
QString hexRGB(Integer RGB) {
  return QString::asprintf("%02X%02X%02X", RGB & 0xFF, (RGB >> 8) & 0xFF, (RGB >> 16) & 0xFF);
}

// One writer that uses every part of a style: columns, every font attribute,
// number format, both alignments with rotation and wrap, the four borders, a
// plain and a system fill, a named style, merges across and down, column
// indexes, and String, Number and DateTime cells with entities, quotes and
// Cyrillic.
void buildEveryStylePartDocument(TXMLSpreadsheetExportEh& W) {
  W.AddColumn(100);
  W.AddColumn(75);
  W.AddColumn(64);

  TSpShStyleEh Font;
  Font.Font.Name = QStringLiteral("F1");
  Font.Font.Style = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  Font.Font.Color = clRed;
  Font.Font.Size = 10;
  TSpShStyleEh Number;
  Number.SpShNumberFormat = QStringLiteral("0.00");
  Number.AlignmentHorizontal = haCenterEh;
  Number.AlignmentVertical = vaTopEh;
  Number.AlignmentRotate = 90;
  Number.AlignmentWrapText = true;
  // The cell with an untouched style is written without a style ID. The value 3.5 under the format
  // 0.00 comes back from the spreadsheet program as 3.50.
  W.BeginRow();
  W.AddCell(TSpShStyleEh(), String(), QStringLiteral("String"), QStringLiteral("a<b&c"));
  W.AddCell(Font, String(), QStringLiteral("String"), QStringLiteral("Bold text"));
  W.AddCell(Number, String(), QStringLiteral("Number"), QStringLiteral("3.5"));
  W.EndRow();

  TSpShStyleEh Boxed;
  // The initialisers give line, weight and colour in that order. The four sides have different
  // colours, so a side written in another's place shows in the golden document.
  Boxed.Border[sbsLeftEh] = {1, 1, clDefault};
  Boxed.Border[sbsTopEh] = {1, 2, clRed};
  Boxed.Border[sbsRightEh] = {1, 3, clBlue};
  Boxed.Border[sbsBottomEh] = {1, 1, clGreen};
  Boxed.Interior = {ipSolidEh, clYellow};
  Boxed.Font.Name = QStringLiteral("Times New Roman");
  W.BeginRow();
  W.AddCell(Boxed, String(), QStringLiteral("String"), QStringLiteral("Иванов И. И. «Клиника»"));
  W.EndRow();

  TSpShStyleEh Named;
  // With StyleNum set, the writer takes StyleName as the style's ID, here x, where it would
  // otherwise generate one such as s65. StyleName without a number has no such effect.
  Named.StyleNum = 70;
  Named.StyleName = QStringLiteral("x");
  Named.AlignmentHorizontal = haRightJustifyEh;
  Named.AlignmentVertical = vaBottomEh;
  Named.Interior.Color = clBtnFace;
  TSpShStyleEh Date;
  Date.SpShNumberFormat = QStringLiteral("Short Date");
  Date.AlignmentHorizontal = haLeftJustifyEh;
  Date.AlignmentVertical = vaCenterEh;
  W.BeginRow();
  W.AddCell(Named, String(), QStringLiteral("String"), QStringLiteral("quote \"q\" 'a'"));
  // Column index 3 leaves column 2 of this row empty, which is why the CSV row expected later has
  // a blank between the two values.
  W.AddCell(Date, QStringLiteral("3"), QStringLiteral("DateTime"), QStringLiteral("2024-05-19T13:45:07.123"));
  W.EndRow();

  // The copy differs from Boxed only in its merge, which style comparison leaves out, so both
  // cells share one style. The merge counts additional cells: {1, 1} means one more column and one
  // more row, a block of two by two.
  TSpShStyleEh Merged = Boxed;
  Merged.MergeCells = {1, 1};
  W.BeginRow();
  W.AddCell(Merged, String(), QStringLiteral("String"), QStringLiteral("Merged"));
  W.EndRow();
  W.BeginRow();
  // The block merged above reaches down over columns 1 and 2 of this row, so the number is placed
  // in column 3 by its index. The row comes back as two blanks and 1234.
  W.AddCell(TSpShStyleEh(), QStringLiteral("3"), QStringLiteral("Number"), QStringLiteral("1234"));
  W.EndRow();
}

// ------------------------------------------------- the spreadsheet converter

// Converts each document (name, bytes) to CSV with the converter, in one run
// under a profile of its own in Folder, and answers the rows of each.  A
// refused document shows as an error on the converter's error output or a
// missing CSV; both fail the test.
std::vector<TCsvRows> convertToCsv(const String& Converter, const String& Folder,
                                   const std::vector<std::pair<String, QByteArray>>& Documents) {
  // Folder must be an absolute path, because its leading slash completes the file URL. The
  // separate profile keeps the run apart from the user's own settings and from an office instance
  // that is already open.
  QStringList Args = {QStringLiteral("-env:UserInstallation=file://") + Folder + QStringLiteral("/profile"),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      // 44: comma, 34: double quote, 76: UTF-8 (else Cyrillic comes back as "?")
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"), Folder};
  for (const auto& [Name, Bytes] : Documents) {
    WriteFileBytes(Folder + u'/' + Name + QStringLiteral(".xml"), Bytes);
    Args += Folder + u'/' + Name + QStringLiteral(".xml");
  }
  QProcess Process;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  // Set for the child process only, so the outcome does not hang on the locale of the machine. The
  // date expected in the read-back test, 5/19/2024, has the month first and would differ under
  // many other locales.
  Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  Process.setProcessEnvironment(Env);
  Process.start(Converter, Args);
  // The limit is four minutes. These checks are EXPECT and not ASSERT because a fatal check
  // returns without a value, which a function returning a vector cannot do; the steps below
  // therefore also run after a timeout.
  EXPECT_TRUE(Process.waitForFinished(240000)) << "the converter did not finish";
  const QString Errors = QString::fromUtf8(Process.readAllStandardError());
  EXPECT_FALSE(Errors.contains(QStringLiteral("rror"), Qt::CaseInsensitive)) << Errors.toStdString();
  std::vector<TCsvRows> Result;
  for (const auto& [Name, Bytes] : Documents) {
    // The converter names its output after the input, so empty.xml gives empty.csv in the output
    // folder. One result is pushed for each document in the order given, and callers rely on that
    // to match them by index.
    const String Csv = Folder + u'/' + Name + QStringLiteral(".csv");
    EXPECT_TRUE(QFileInfo::exists(Csv)) << "no CSV for " << Name.toStdString() << "; " << Errors.toStdString();
    Result.push_back(ParseCsv(QString::fromUtf8(FileBytes(Csv))));
  }
  return Result;
}

}  // namespace

// ------------------------------------------------------- golden documents

TEST(XMLSpreadsheetWriter, EmptyWriterMatchesItsGoldenDocument) {
  TXMLSpreadsheetExportEh Writer;
  const QByteArray Document = documentOf(Writer);
  // These bytes are U+FEFF in UTF-8. The separate check would still fail if the golden file had
  // been saved with the mark too, a case in which the comparison below would pass.
  EXPECT_FALSE(Document.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
  expectGolden(Document, "empty.xml");
}

TEST(XMLSpreadsheetWriter, EveryStylePartMatchesItsGoldenDocument) {
  TXMLSpreadsheetExportEh Writer;
  buildEveryStylePartDocument(Writer);
  expectGolden(documentOf(Writer), "everystylepart.xml");
}

TEST(XMLSpreadsheetWriter, EveryLineEndsInCrLf) {
  TXMLSpreadsheetExportEh Writer;
  buildEveryStylePartDocument(Writer);
  const QByteArray Document = documentOf(Writer);
  ASSERT_TRUE(Document.endsWith("</Workbook>\r\n"));
  // Equal counts mean that each line feed and each carriage return belongs to a CR LF pair. That
  // works only while the cell texts of the shared document hold no line breaks, since the writer
  // passes those through unchanged.
  EXPECT_EQ(Document.count('\n'), Document.count("\r\n"));
  EXPECT_EQ(Document.count('\r'), Document.count("\r\n"));
}

// ------------------------------------------------------------ cell lines

TEST(XMLSpreadsheetWriter, CasesWriteTheirLines) {
  // Build gets a new writer and a new style from the loop. Cases made with cell ignore that style
  // and bring their own, while those made with styled fill in the one they are given.
  struct Case {
    const char* Name;
    std::function<void(TXMLSpreadsheetExportEh&, TSpShStyleEh&)> Build;
    QStringList Lines;  // each present in the document
  };
  const auto cell = [](const TSpShStyleEh& S, const String& Value, const String& ColIndex = String()) {
    // Capturing by value matters here: the parameters are references, and the default ColIndex is
    // a temporary that is gone once the outer call returns, long before the loop runs this
    // function.
    return [=](TXMLSpreadsheetExportEh& W, TSpShStyleEh&) {
      W.BeginRow();
      W.AddCell(S, ColIndex, QStringLiteral("String"), Value);
      W.EndRow();
    };
  };
  const auto styled = [](std::function<void(TSpShStyleEh&)> Set) {
    return [=](TXMLSpreadsheetExportEh& W, TSpShStyleEh& S) {
      Set(S);
      W.BeginRow();
      W.AddCell(S, String(), QStringLiteral("String"), QStringLiteral("v"));
      W.EndRow();
    };
  };
  const TSpShStyleEh Default;
  TSpShStyleEh Wrapped;
  Wrapped.AlignmentWrapText = true;
  // Widths come out at three quarters of the number given to AddColumn: 100 becomes 75 and 75
  // becomes 56.25. Generated style IDs begin at s65, hence the ID of the wrapped cell. In the last
  // case 0x01, 0x1F and U+FFFE each become a blank and each lone surrogate becomes U+FFFD, while
  // tab, LF and CR stay. Its input literal is cut after 0x01 and 0x1F because the b or c that
  // follows would be read as one more hex digit.
  const Case Cases[] = {
      {"column widths in points",
       [](TXMLSpreadsheetExportEh& W, TSpShStyleEh&) {
         W.AddColumn(100);
         W.AddColumn(75);
       },
       {"    <Column ss:Width=\"75\" ss:AutoFitWidth=\"0\"/>", "    <Column ss:Width=\"56.25\" ss:AutoFitWidth=\"0\"/>",
        "  <Table ss:ExpandedColumnCount=\"2\" ss:ExpandedRowCount=\"0\" x:FullColumns=\"1\" x:FullRows=\"1\">"}},
      {"entities in cell text", cell(Default, QStringLiteral("a<b&c")),
       {"      <Cell><Data ss:Type=\"String\">a&lt;b&amp;c</Data></Cell>"}},
      {"double quotes in cell text unchanged", cell(Default, QStringLiteral("say \"hi\"")),
       {"      <Cell><Data ss:Type=\"String\">say \"hi\"</Data></Cell>"}},
      {"column index before the style", cell(Wrapped, QStringLiteral("x"), "3"),
       {"      <Cell ss:Index=\"3\" ss:StyleID=\"s65\"><Data ss:Type=\"String\">x</Data></Cell>"}},
      {"font of every style",
       styled([](TSpShStyleEh& S) {
         S.Font.Name = QStringLiteral("F1");
         S.Font.Style = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
         S.Font.Color = clRed;
         S.Font.Size = 10;
       }),
       {"    <Font ss:FontName=\"F1\" ss:Bold=\"1\" ss:Italic=\"1\" ss:Underline=\"Single\" ss:StrikeThrough=\"1\" "
        "ss:Color=\"#FF0000\" ss:Size=\"10\"/>"}},
      {"left border in the default colour", styled([](TSpShStyleEh& S) { S.Border[sbsLeftEh].Line = 1; }),
       {"    <Borders>",
        "      <Border ss:LineStyle=\"Continuous\" ss:Weight=\"1\" ss:Position=\"Left\" ss:Color=\"#000000\"/>",
        "    </Borders>"}},
      {"fill colour", styled([](TSpShStyleEh& S) { S.Interior.Color = clYellow; }),
       {"    <Interior ss:Color=\"#FFFF00\" ss:Pattern=\"Solid\"/>"}},
      {"system fill colour through the colour table",
       styled([](TSpShStyleEh& S) { S.Interior.Color = clBtnFace; }),
       {QStringLiteral("    <Interior ss:Color=\"#%1\" ss:Pattern=\"Solid\"/>").arg(hexRGB(ColorToRGB(clBtnFace)))}},
      {"alignment",
       styled([](TSpShStyleEh& S) {
         S.AlignmentHorizontal = haCenterEh;
         S.AlignmentRotate = 90;
         S.AlignmentWrapText = true;
       }),
       {"    <Alignment ss:Horizontal=\"Center\" ss:Rotate=\"90\" ss:WrapText=\"1\"/>"}},
      {"number format before the alignment",
       styled([](TSpShStyleEh& S) {
         // The two expected lines form one string joined by CR LF, so the check also covers their
         // order and that nothing stands between them. As separate entries they would be found in
         // either order.
         S.SpShNumberFormat = QStringLiteral("0.00");
         S.AlignmentVertical = vaBottomEh;
       }),
       {"    <NumberFormat ss:Format=\"0.00\"/>\r\n    <Alignment ss:Vertical=\"Bottom\"/>"}},
      {"attribute values escaped",
       styled([](TSpShStyleEh& S) {
         // Inside an attribute a double quote would end the value, so it is escaped there, unlike
         // in the cell text tested above. The size 11 in the expected font line is the default, as
         // this case sets none.
         S.Font.Name = QStringLiteral("A \"B\" & <C>");
         S.SpShNumberFormat = QStringLiteral("0\"<\"");
       }),
       {"    <Font ss:FontName=\"A &quot;B&quot; &amp; &lt;C&gt;\" ss:Size=\"11\"/>",
        "    <NumberFormat ss:Format=\"0&quot;&lt;&quot;\"/>"}},
      {"characters XML cannot carry",
       cell(Default, QString::fromUtf16(u"a\x01" "b\x1F" "c\t\n\r") + QChar(0xFFFE) + QChar(0xD800) + u'z' + QChar(0xDC00)),
       {QString::fromUtf16(u"      <Cell><Data ss:Type=\"String\">a b c\t\n\r \xFFFD" "z\xFFFD</Data></Cell>")}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new writer for each case restarts the style numbers, so a case can expect s65 whatever ran
    // before it.
    TXMLSpreadsheetExportEh Writer;
    TSpShStyleEh Style;
    C.Build(Writer, Style);
    const QString Document = QString::fromUtf8(documentOf(Writer));
    // The added CR LF ties the match to the end of a line. Each entry is looked up on its own, so
    // the order of entries in a case says nothing about their order in the document.
    for (const QString& Line : C.Lines) EXPECT_TRUE(Document.contains(Line + QStringLiteral("\r\n"))) << Line.toStdString();
  }
}

TEST(XMLSpreadsheetWriter, ColumnWidthsIgnoreTheDecimalComma) {
  const TFormatSettings Saved = FormatSettings();
  FormatSettings().DecimalSeparator = u',';
  TXMLSpreadsheetExportEh Writer;
  Writer.AddColumn(75);
  const QStringList Lines = linesOf(Writer);
  // The separator is read after the export but before the restore; any later, it would no longer
  // show whether the writer had changed it. The checks wait until the saved settings are back.
  const bool Comma = FormatSettings().DecimalSeparator == u',';
  FormatSettings() = Saved;
  EXPECT_TRUE(Lines.contains(QStringLiteral("    <Column ss:Width=\"56.25\" ss:AutoFitWidth=\"0\"/>")));
  EXPECT_TRUE(Comma) << "the program-wide settings stay as they were";
}

// ---------------------------------------------------------------- styles

TEST(XMLSpreadsheetWriter, EqualStylesShareOneID) {
  TXMLSpreadsheetExportEh Writer;
  TSpShStyleEh Bold;
  Bold.Font.Style = {fsBold};
  // Merged differs from Bold only in its merge and its name. Neither takes part in the comparison,
  // and without a StyleNum the name does not become an ID, so the cell is expected under s65.
  TSpShStyleEh Merged = Bold;
  Merged.MergeCells = {2, 1};
  Merged.StyleName = QStringLiteral("ignored");
  TSpShStyleEh Named;
  // The number 70 also moves the writer's counter on: the next generated ID is s71, not s66.
  Named.StyleNum = 70;
  Named.StyleName = QStringLiteral("x");
  Named.Font.Size = 20;
  TSpShStyleEh AfterNamed;
  AfterNamed.Font.Size = 30;
  Writer.BeginRow();
  Writer.AddCell(Bold, String(), "String", "1");
  Writer.AddCell(Bold, String(), "String", "2");
  Writer.AddCell(Merged, String(), "String", "3");
  Writer.AddCell(TSpShStyleEh(), String(), "String", "4");
  Writer.AddCell(Named, String(), "String", "5");
  Writer.AddCell(AfterNamed, String(), "String", "6");
  Writer.EndRow();
  const QStringList Lines = linesOf(Writer);
  const QStringList Expected = {
      "      <Cell ss:StyleID=\"s65\"><Data ss:Type=\"String\">1</Data></Cell>",
      "      <Cell ss:StyleID=\"s65\"><Data ss:Type=\"String\">2</Data></Cell>",
      "      <Cell ss:StyleID=\"s65\" ss:MergeAcross=\"2\" ss:MergeDown=\"1\"><Data ss:Type=\"String\">3</Data></Cell>",
      "      <Cell><Data ss:Type=\"String\">4</Data></Cell>",
      "      <Cell ss:StyleID=\"x\"><Data ss:Type=\"String\">5</Data></Cell>",
      "      <Cell ss:StyleID=\"s71\"><Data ss:Type=\"String\">6</Data></Cell>",
  };
  for (const QString& Line : Expected) EXPECT_TRUE(Lines.contains(Line)) << Line.toStdString();
  // Six cells lead to four style elements: the default, s65 for the three bold cells, x and s71.
  // Comparing the full list also fixes their order. Cells cannot slip through the filter, since
  // they carry ss:StyleID and not a Style element.
  EXPECT_EQ(Lines.filter(QStringLiteral("  <Style ss:ID=")),
            QStringList({"  <Style ss:ID=\"Default\">", "  <Style ss:ID=\"s65\">", "  <Style ss:ID=\"x\">",
                         "  <Style ss:ID=\"s71\">"}));
}

// Each compared field, changed alone, makes a new style; the fields left out
// of the comparison do not.
TEST(XMLSpreadsheetWriter, StyleEqualityComparesExactlyTheStyleFields) {
  struct Case {
    const char* Name;
    std::function<void(TSpShStyleEh&)> Change;
    bool NewStyle;
  };
  // The font name case changes only a capital letter, so names are compared with regard to case. A
  // border's weight or colour makes a new style even though the case leaves its Line alone.
  const Case Cases[] = {
      {"horizontal", [](TSpShStyleEh& S) { S.AlignmentHorizontal = haLeftJustifyEh; }, true},
      {"vertical", [](TSpShStyleEh& S) { S.AlignmentVertical = vaTopEh; }, true},
      {"rotate", [](TSpShStyleEh& S) { S.AlignmentRotate = 45; }, true},
      {"wrap", [](TSpShStyleEh& S) { S.AlignmentWrapText = true; }, true},
      {"border line", [](TSpShStyleEh& S) { S.Border[sbsBottomEh].Line = 1; }, true},
      {"border weight", [](TSpShStyleEh& S) { S.Border[sbsTopEh].Weight = 2; }, true},
      {"border colour", [](TSpShStyleEh& S) { S.Border[sbsRightEh].Color = clBlue; }, true},
      {"fill pattern", [](TSpShStyleEh& S) { S.Interior.Pattern = ipSolidEh; }, true},
      {"fill colour", [](TSpShStyleEh& S) { S.Interior.Color = clAqua; }, true},
      {"font name case", [](TSpShStyleEh& S) { S.Font.Name = QStringLiteral("arial"); }, true},
      {"character set", [](TSpShStyleEh& S) { S.Font.CharSet = 204; }, true},
      {"family", [](TSpShStyleEh& S) { S.Font.Family = QStringLiteral("Roman"); }, true},
      {"size", [](TSpShStyleEh& S) { S.Font.Size = 12; }, true},
      {"font colour", [](TSpShStyleEh& S) { S.Font.Color = clGreen; }, true},
      {"font style", [](TSpShStyleEh& S) { S.Font.Style = {fsItalic}; }, true},
      {"number format", [](TSpShStyleEh& S) { S.SpShNumberFormat = QStringLiteral("0"); }, true},
      {"style name", [](TSpShStyleEh& S) { S.StyleName = QStringLiteral("other"); }, false},
      {"merge", [](TSpShStyleEh& S) { S.MergeCells.ColSpan = 3; }, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TXMLSpreadsheetExportEh Writer;
    TSpShStyleEh Base;
    // The font name sets Base apart from the default style. The document then holds Default and
    // Base, two styles, and a third one only if Changed counts as different; with an untouched
    // Base the numbers checked below would be one lower.
    Base.Font.Name = QStringLiteral("Arial");
    TSpShStyleEh Changed = Base;
    C.Change(Changed);
    Writer.BeginRow();
    Writer.AddCell(Base, String(), "String", "a");
    Writer.AddCell(Changed, String(), "String", "b");
    Writer.EndRow();
    EXPECT_EQ(linesOf(Writer).filter(QStringLiteral("  <Style ss:ID=")).size(), C.NewStyle ? 3 : 2);
  }
}

TEST(XMLSpreadsheetWriter, InitializeStyleAndSetFont) {
  TXMLSpreadsheetExportEh Writer;
  TSpShStyleEh Style;
  // The fields are filled with values other than the defaults first, so it can be seen both what
  // SetFont leaves alone and what InitializeStyle resets.
  Style.StyleNum = 5;
  Style.Border[sbsLeftEh] = {1, 3, clRed};
  Style.Font.CharSet = 204;
  Style.Font.Family = QStringLiteral("Roman");
  Style.MergeCells.RowSpan = 2;
  Style.SpShNumberFormat = QStringLiteral("0");

  TFont Font;
  Font.SetName(QStringLiteral("Tahoma"));
  Font.SetSize(14);
  Font.SetStyle({fsBold, fsUnderline});
  Font.SetColor(clMaroon);
  Writer.SetFont(Style, &Font);
  EXPECT_EQ(Style.Font.Name, QStringLiteral("Tahoma"));
  EXPECT_EQ(Style.Font.Size, 14);
  EXPECT_EQ(Style.Font.Style, TFontStyles({fsBold, fsUnderline}));
  EXPECT_EQ(Style.Font.Color, clMaroon);
  EXPECT_EQ(Style.Font.CharSet, 204) << "the character set stays";
  EXPECT_EQ(Style.Font.Family, QStringLiteral("Roman")) << "the family stays";

  // The style filled above is reused on purpose: the checks show a reset of a used style, not just
  // the starting values of a new one.
  Writer.InitializeStyle(Style);
  EXPECT_EQ(Style.StyleNum, 0);
  EXPECT_EQ(Style.Font.Size, 11);
  EXPECT_EQ(Style.Font.Family, QStringLiteral("Swiss"));
  EXPECT_EQ(Style.Font.CharSet, -1);
  EXPECT_EQ(Style.Font.Color, clDefault);
  EXPECT_TRUE(Style.Font.Name.isEmpty());
  // The parentheses around the braced value are needed, because the preprocessor would otherwise
  // take its commas as separators of macro arguments.
  for (const TSpShBorderEh& B : Style.Border) EXPECT_EQ(B, (TSpShBorderEh{0, 1, clDefault}));
  EXPECT_EQ(Style.Interior.Color, clDefault);
  EXPECT_EQ(Style.MergeCells.RowSpan, 0);
  EXPECT_TRUE(Style.SpShNumberFormat.isEmpty());
}

// ------------------------------------------------------------ large documents

TEST(XMLSpreadsheetWriter, CountsRowsBeyondSixteenBits) {
  TXMLSpreadsheetExportEh Writer;
  Writer.AddColumn(64);
  const TSpShStyleEh Style;
  // 70000 lies above 65535, the largest 16-bit count. A counter of that width would wrap and
  // report 70000 - 65536 = 4464 rows.
  for (int I = 0; I < 70000; ++I) {
    Writer.BeginRow();
    Writer.AddCell(Style, String(), QStringLiteral("Number"), IntToStr(I));
    Writer.EndRow();
  }
  TRecordingStream Stream;
  Writer.ExportToStream(&Stream);
  const QByteArray Document(static_cast<const char*>(Stream.Memory()), Stream.Size());
  EXPECT_TRUE(Document.contains("ss:ExpandedRowCount=\"70000\""));
  // The next check has meaning only for a document longer than two blocks. A largest write of
  // exactly 1048576 then shows that at least one full block was written and that the document did
  // not go out in one piece.
  ASSERT_GT(Stream.Size(), 2 * 1048576) << "a document of several megabytes";
  EXPECT_EQ(*std::max_element(Stream.Writes.begin(), Stream.Writes.end()), 1048576) << "copied in 1 MiB blocks";
}

// Many rows over many styles, with multi-byte text, give a document of
// several megabytes whose bytes are fixed: the SHA-256 and size below are of
// the document as the writer has always written it.
TEST(XMLSpreadsheetWriter, ALargeStyledDocumentKeepsItsBytes) {
  TXMLSpreadsheetExportEh Writer;
  for (int Col = 0; Col < 7; ++Col) Writer.AddColumn(50 + 13 * Col);
  std::vector<TSpShStyleEh> Styles(30);
  for (int I = 0; I < int(Styles.size()); ++I) {
    Styles[I].Font.Name = QStringLiteral("Arial");
    Styles[I].Font.Size = 8 + I % 7;
    // The product differs for each I, so there are 30 distinct styles even though font sizes
    // repeat after seven, border sides after four and the number format returns with each fifth
    // style.
    Styles[I].Interior.Color = I * 7919;
    Styles[I].Border[I % 4].Line = 1;
    if (I % 5 == 0) Styles[I].SpShNumberFormat = QStringLiteral("0.00");
  }
  for (int Row = 0; Row < 20000; ++Row) {
    Writer.BeginRow();
    for (int Col = 0; Col < 7; ++Col) {
      // Cells are counted on from row to row: row 0 uses styles 0 to 6 and row 1 starts at style
      // 7. As 7 and 30 share no factor, a column meets all 30 styles within 30 rows.
      const TSpShStyleEh& Style = Styles[(Row * 7 + Col) % Styles.size()];
      // Column 2 holds numbers and the others text. The last column names index 7, the place it
      // would have anyway, so the attribute is written without leaving a gap.
      if (Col == 2)
        Writer.AddCell(Style, String(), QStringLiteral("Number"), IntToStr(Row * 31 + Col));
      else
        Writer.AddCell(Style, Col == 6 ? QStringLiteral("7") : String(), QStringLiteral("String"),
                       QStringLiteral("Строка %1 <&> «%2»").arg(Row).arg(QString(Col + 1, u'ж')));
    }
    Writer.EndRow();
  }
  const QByteArray Document = documentOf(Writer);
  // The size helps to read a failure: a wrong hash with the right size means that bytes changed or
  // moved, not that some were added. Both values depend on the loops above, so a change to those
  // needs new ones.
  EXPECT_EQ(Document.size(), 15738800);
  EXPECT_EQ(QCryptographicHash::hash(Document, QCryptographicHash::Sha256).toHex().toStdString(),
            "fd319eb6f7d76cd2f98529628ec74c4ae002b504ea6e16edc7b55be6b5fee39e");
}

TEST(XMLSpreadsheetWriter, ExportToStreamWritesAtThePositionOfAnyStream) {
  TXMLSpreadsheetExportEh Writer;
  TMemoryStream Stream;
  // Writing the prefix leaves the position at 6. The export must go on from there without
  // rewinding or clearing, so that a caller can put data of its own in front.
  Stream.WriteBuffer("prefix", 6);
  Writer.ExportToStream(&Stream);
  const QByteArray Bytes(static_cast<const char*>(Stream.Memory()), Stream.Size());
  EXPECT_TRUE(Bytes.startsWith("prefix<?xml version=\"1.0\"?>\r\n"));
}

// ------------------------------------------------------------ well-formedness

namespace {

// A random text over the hard cases: every Unicode plane, control
// characters, quotes, ampersands, angle brackets and lone surrogates.
String randomText(QRandomGenerator& Random) {
  static const char16_t Specials[] = {u'&', u'<', u'>', u'"', u'\'', u'\t', u'\n', u'\r', 0x01, 0x1F, 0x7F,
                                      0xFFFE, 0xFFFF, 0xFFFD, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, u'Ж', u';'};
  String Text;
  // The upper bound is exclusive, so there are 0 to 23 steps and the text may be empty. A step
  // adds one code unit, or two for a character above U+FFFF.
  const int Length = Random.bounded(0, 24);
  for (int I = 0; I < Length; ++I) {
    switch (Random.bounded(4)) {
      // Lone surrogates come from this branch. Two drawn in a row can happen to form a valid pair,
      // which readBackText allows for.
      case 0: Text += QChar(Specials[Random.bounded(int(std::size(Specials)))]); break;
      case 1: Text += QChar(char16_t(Random.bounded(0x20, 0x7F))); break;
      case 2: Text += QChar(char16_t(Random.bounded(0x80, 0xD800))); break;
      default: {
        // Planes 1 to 16 with a 16-bit offset cover U+10000 to U+10FFFF, the end of Unicode.
        // fromUcs4 stores each such character as a surrogate pair.
        const char32_t Plane = Random.bounded(1, 17);
        const char32_t Code = (Plane << 16) | Random.bounded(0x10000);
        Text += QString::fromUcs4(&Code, 1);
      }
    }
  }
  return Text;
}

// What a reader gets back from cell text: the writer's mends, then XML's
// line-end rule (CR LF and a lone CR read as LF).
String readBackText(const String& Text) {
  String Mended;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    // A high surrogate needs a low one after it and a low one needs a high one before it; the
    // index tests keep both lookups inside the text. In D800 D800 DC00 the first unit is unpaired
    // and becomes U+FFFD, while the other two are kept.
    const bool Paired = QChar::isHighSurrogate(C) ? I + 1 < Text.size() && Text[I + 1].isLowSurrogate()
                                                   : QChar::isLowSurrogate(C) && I > 0 && Text[I - 1].isHighSurrogate();
    if ((C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF)
      Mended += u' ';
    else if (QChar::isSurrogate(C) && !Paired)
      Mended += QChar(0xFFFD);
    else
      Mended += QChar(C);
  }
  // CR LF has to be replaced first. If lone CRs went first, each pair would turn into two line
  // feeds.
  return Mended.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

}  // namespace

TEST(XMLSpreadsheetWriter, AnyTextGivesAWellFormedDocument) {
  // The fixed seed draws the same texts in each run, so a failing round can be repeated.
  QRandomGenerator Random(20261211);
  for (int Round = 0; Round < 50; ++Round) {
    SCOPED_TRACE(Round);
    TXMLSpreadsheetExportEh Writer;
    QStringList Written;
    for (int R = 0; R < 8; ++R) {
      Writer.BeginRow();
      for (int C = 0; C < 4; ++C) {
        TSpShStyleEh Style;
        // The random font name and number format end up in attributes. They are not read back;
        // what is tested is that the parser accepts the document with them in it.
        Style.Font.Name = randomText(Random);
        Style.SpShNumberFormat = randomText(Random);
        const String Text = randomText(Random);
        Writer.AddCell(Style, String(), QStringLiteral("String"), Text);
        Written += Text;
      }
      Writer.EndRow();
    }
    QXmlStreamReader Reader(documentOf(Writer));
    QStringList ReadBack;
    // readElementText goes on to the closing tag and raises an error on a child element, so markup
    // left unescaped in a text surfaces in hasError. An error also makes atEnd true, which ends
    // the loop.
    while (!Reader.atEnd())
      if (Reader.readNext() == QXmlStreamReader::StartElement && Reader.name() == QLatin1String("Data"))
        ReadBack += Reader.readElementText();
    ASSERT_FALSE(Reader.hasError()) << Reader.errorString().toStdString() << " at line " << Reader.lineNumber();
    // Fatal, because the loop below indexes both lists by the same counter.
    ASSERT_EQ(ReadBack.size(), Written.size());
    for (int I = 0; I < Written.size(); ++I) EXPECT_EQ(ReadBack[I], readBackText(Written[I])) << "cell " << I;
  }
}

// ------------------------------------------------------ read back by a spreadsheet program

TEST(XMLSpreadsheetWriter, ASpreadsheetProgramReadsTheDocumentsBack) {
  const String Converter = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  REQUIRE_READBACK_TOOL(Converter, "soffice (libreoffice-calc-nogui)");
  // Holds the documents, the converter's profile and the CSV files, and is deleted with its
  // contents when the test ends.
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());

  TXMLSpreadsheetExportEh Golden;
  buildEveryStylePartDocument(Golden);
  TXMLSpreadsheetExportEh Empty;

  // Texts a spreadsheet keeps as they are: no line breaks (a cell's lines
  // come back with the program's own line end) and no outer blanks.
  QRandomGenerator Random(7);
  TXMLSpreadsheetExportEh Randomized;
  TCsvRows Expected;
  // The comma, semicolon and quotes try the CSV quoting, the ampersand and angle brackets the XML
  // escaping. 0x01 and 0x1F come back as blanks, 0x7F as itself.
  const String Alphabet = QStringLiteral("aZ09 &<>\"';,Жжё\x01\x1F\x7F");
  for (int R = 0; R < 20; ++R) {
    Randomized.BeginRow();
    Expected.push_back({});
    for (int C = 0; C < 5; ++C) {
      // The leading c and the closing dot keep blanks away from the ends of the text, including
      // those made from control characters. Between them stand 0 to 11 drawn characters.
      String Text = QStringLiteral("c");
      for (int I = Random.bounded(12); I > 0; --I) Text += Alphabet[Random.bounded(int(Alphabet.size()))];
      Text += u'.';
      Randomized.AddCell(TSpShStyleEh(), String(), QStringLiteral("String"), Text);
      Expected.back().push_back(readBackText(Text));
    }
    Randomized.EndRow();
  }

  const std::vector<TCsvRows> Csv = convertToCsv(Converter, Folder.path(),
                                                 {{QStringLiteral("everystylepart"), documentOf(Golden)},
                                                  {QStringLiteral("empty"), documentOf(Empty)},
                                                  {QStringLiteral("randomized"), documentOf(Randomized)}});
  ASSERT_EQ(Csv.size(), 3u);
  // The CSV carries cells as displayed, not as stored: 3.5 shows as 3.50, and the date with its
  // time shows as the date alone. Shorter rows are filled with blanks up to three columns, and the
  // merged block gives its text once, in its upper left cell.
  const TCsvRows EveryStylePart = {
      {"a<b&c", "Bold text", "3.50"},
      {"Иванов И. И. «Клиника»", "", ""},
      {"quote \"q\" 'a'", "", "5/19/2024"},
      {"Merged", "", ""},
      {"", "", "1234"},
  };
  EXPECT_EQ(Csv[0], EveryStylePart);
  EXPECT_EQ(Csv[1], TCsvRows({{""}})) << "one empty line";
  EXPECT_EQ(Csv[2], Expected);
}
