// The export engine and the text, Unicode text and CSV formats over a query
// on a real SQLite file.
#include "gridlib/services/gridexport.h"

#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/services/exportrtf.h"
#include "gridlib/services/exportxmlspsh.h"
#include "gridlib/services/vcldbif.h"
#include "platform/db/dataset.h"
#include "platform/rtl/ansistring.h"
#include "platform/rtl/exceptions.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

namespace {

// Each test writes rows into SQLite through Raw, opens them in the grid, runs an exporter and
// compares the resulting bytes with a golden file or a literal. The flag passed to an export
// chooses its scope: true writes the whole dataset, false writes the selection or, when nothing is
// selected, the current cell. The exporters walk the same query the grid shows, so several tests
// also check that the record position and the enabled state of the controls are put back. Tests
// that spell out their bytes mostly turn dgTitles off first, which leaves the records and footers
// in the output.
QByteArray utf16(const String& Text) {
  return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

class GridExportTest : public ExportFixture {
protected:
  // The base class sets up first, so dgMultiSelect is added to the options it leaves instead of
  // being overwritten by them.
  void SetUp() override {
    ExportFixture::SetUp();
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  }
  // Moves the query to the record and leaves it there, so a caller that cares about the current
  // record must set it after the last call.
  TBookmark bookmarkOf(int RecNo) {
    Query->SetRecNo(RecNo);
    return Query->Bookmark();
  }
  // Adds the records to the selection in the order given and leaves the query on the last one.
  // Earlier selections stay, so call ClearSelection first for a fresh set.
  void selectRecords(std::initializer_list<int> RecNos) {
    for (int RecNo : RecNos) {
      Query->SetRecNo(RecNo);
      Grid->Bookmarks()->SetCurrentRowSelected(true);
    }
  }
};

}  // namespace

TEST_F(GridExportTest, TheThreeTextFormatsMatchTheirGoldenBytes) {
  twoColumns("(1, 'x'), (2, 'y')");
  // The same two rows are exported again in ExportToFileCreatesOrTruncatesTheFile against
  // text.txt, so a change to the rows or to that golden affects both tests.
  EXPECT_EQ(exportAs<TDBGridEhExportAsText>(), FileBytes(goldenPath("text.txt")));
  EXPECT_EQ(exportAs<TDBGridEhExportAsUnicodeText>(), FileBytes(goldenPath("unicodetext.txt")));
  EXPECT_EQ(exportAs<TDBGridEhExportAsCSV>(), FileBytes(goldenPath("export.csv")));
}

// Mixed cells (numbers, a null, Cyrillic, characters every format
// escapes, a surrogate pair, a coloured column, a sum footer) in every
// format against bytes saved from the exporters: the documents are
// assembled piece by piece, and no piece may move or change.
TEST_F(GridExportTest, EveryFormatMatchesItsGoldenBytesOverMixedCells) {
  Raw.Exec("CREATE TABLE m (ID INTEGER PRIMARY KEY, I INTEGER, R REAL, S VARCHAR(40))");
  // The first text holds what the formats treat specially: quotes for CSV, braces and a backslash
  // for RTF, an ampersand and angle brackets for XML. The third holds the default CSV separator,
  // and a null stands once in a number column and once in the text column.
  Raw.Exec("INSERT INTO m (I, R, S) VALUES (12, 3.5, 'Запись \"один\" {a}\\b & <c>'), (-7, 0.1, NULL),"
           " (NULL, 1234567.125, 'plain;text'), (3, -2.75, 'x\U0001F600y')");
  open("SELECT * FROM m ORDER BY ID", {"I", "R", "S"});
  Grid->SetFooterRowCount(1);
  Grid->Columns()->Items(0)->Footer()->SetValueType(fvtSum);
  Grid->Columns()->Items(1)->SetColor(clYellow);
  Grid->Columns()->Items(2)->Font()->SetStyle(TFontStyles{fsBold});
  const struct {
    const char* Golden;
    // The exports run one after another while the array is being filled, before the first
    // comparison, so a mismatch in one format does not keep the others from being exported.
    QByteArray Bytes;
  } Cases[] = {{"mixed.txt", exportAs<TDBGridEhExportAsText>()},
               {"mixed-unicode.txt", exportAs<TDBGridEhExportAsUnicodeText>()},
               {"mixed.csv", exportAs<TDBGridEhExportAsCSV>()},
               {"mixed.rtf", exportAs<TDBGridEhExportAsRTF>()},
               {"mixed.vcldbif", exportAs<TDBGridEhExportAsVCLDBIF>()},
               {"mixed.xml", exportAs<TDBGridEhExportAsXMLSpreadsheet>()}};
  for (const auto& Case : Cases) EXPECT_EQ(Case.Bytes, FileBytes(goldenPath(Case.Golden))) << Case.Golden;
}

TEST_F(GridExportTest, CSVQuotesEveryCellAndDoublesTheQuote) {
  twoColumns("(1, 'say \"hi\"'), (NULL, ''), (3, 'a;b')");
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  // A quote inside a cell is written twice and the cell is then wrapped, so say "hi" ends in three
  // quotes. The null and the empty string both come out as an empty pair of quotes, and no line
  // break follows the last record.
  EXPECT_EQ(exportAs<TDBGridEhExportAsCSV>(), QByteArray("\"1\";\"say \"\"hi\"\"\"\r\n\"\";\"\"\r\n\"3\";\"a;b\""));
  // A zero separator means none at all: the closing quote of one cell touches the opening quote of
  // the next.
  const QByteArray NoSeparator =
      exportWith<TDBGridEhExportAsCSV>(true, [](TDBGridEhExportAsCSV& E) { E.SetSeparator(u'\0'); });
  EXPECT_EQ(NoSeparator, QByteArray("\"1\"\"say \"\"hi\"\"\"\r\n\"\"\"\"\r\n\"3\"\"a;b\""));
  // A zero quote character turns off both the wrapping and the doubling, so "hi" keeps its single
  // quotes. The null and the empty string leave a bare comma as their whole line.
  const QByteArray NoQuote = exportWith<TDBGridEhExportAsCSV>(true, [](TDBGridEhExportAsCSV& E) {
    E.SetQuoteChar(u'\0');
    E.SetSeparator(u',');
  });
  EXPECT_EQ(NoQuote, QByteArray("1,say \"hi\"\r\n,\r\n3,a;b"));
}

TEST_F(GridExportTest, TextIsTheAnsiCodePageUnlessAnEncodingAndMarkAreAsked) {
  twoColumns("(1, 'Ёлка')");
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  // Without an encoding each Cyrillic letter is one byte, here in Windows-1251.
  EXPECT_EQ(exportAs<TDBGridEhExportAsText>(), QByteArray("1\t\xA8\xEB\xEA\xE0"));
  const QByteArray Utf8 = exportWith<TDBGridEhExportAsText>(true, [](TDBGridEhExportAsText& E) {
    E.SetWriteBOM(true);
    E.SetEncoding(TEncoding::UTF8());
  });
  // The three leading bytes are the UTF-8 byte order mark; the letters after it take two bytes
  // each.
  EXPECT_EQ(Utf8, QByteArray("\xEF\xBB\xBF") + QString("1\tЁлка").toUtf8());
  const QByteArray Unicode = exportAs<TDBGridEhExportAsUnicodeText>();
  EXPECT_EQ(Unicode.size() % 2, 0);
  // The comparison covers the whole output, so it also shows that the Unicode format puts no byte
  // order mark in front.
  EXPECT_EQ(Unicode, utf16(QStringLiteral("1\tЁлка")));
}

// The text is encoded a block at a time: a pair of surrogates that a
// block boundary would cut waits whole for the next block.
class PerUnitTextExport : public TDBGridEhExportAsText {
public:
  // Appending unit by unit hands the two halves of a pair over in separate calls, so the engine
  // cannot rely on seeing them together. The cell break still has to come first, as it separates
  // the cell from what was written before it.
  void EmitDataCell(TColumnEh*, TColCellParamsEh* CellParams) override {
    EmitCellBreak();
    for (QChar Unit : CellParams->Text) AppendText(String(Unit));
  }
};

TEST_F(GridExportTest, ASurrogatePairAtATextBlockBoundaryStaysWhole) {
  // "B", CR LF and 16380 letters put the high surrogate at unit 16384.
  const String Cell = String(16380, u'a') + QStringLiteral("\U0001F600");
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, B VARCHAR(20000))");
  Raw.Exec(("INSERT INTO t (B) VALUES ('" + Cell + "')").toUtf8().constData());
  open("SELECT * FROM t", {"B"});
  // A half pair encoded on its own has no valid UTF-8 form, so a cut at the boundary would change
  // the bytes. Titles stay on because their three units count: 3 + 16380 = 16383 units come before
  // the pair.
  const QByteArray Bytes = exportWith<PerUnitTextExport>(true, [](TDBGridEhExportAsText& E) {
    E.SetEncoding(TEncoding::UTF8());
  });
  EXPECT_EQ(Bytes, (QStringLiteral("B\r\n") + Cell).toUtf8());
}

TEST_F(GridExportTest, ACurrentCellOfAnEmptyOrClosedDatasetWritesNothingInEveryFormat) {
  twoColumns("(1, 'x')");
  Query->Close();
  // The query is closed while its text is replaced. The new condition matches no record, so the
  // first pass runs on an open but empty dataset.
  Query->SQL()->SetText("SELECT * FROM t WHERE ID < 0");
  for (bool Open : {true, false}) {
    SCOPED_TRACE(Open ? "empty" : "closed");
    if (Open) Query->Open();
    Grid->ClearSelection();
    EXPECT_TRUE(exportAs<TDBGridEhExportAsText>(false).isEmpty());
    EXPECT_TRUE(exportAs<TDBGridEhExportAsUnicodeText>(false).isEmpty());
    EXPECT_TRUE(exportAs<TDBGridEhExportAsCSV>(false).isEmpty());
    EXPECT_TRUE(exportAs<TDBGridEhExportAsRTF>(false).isEmpty());
    EXPECT_TRUE(exportAs<TDBGridEhExportAsVCLDBIF>(false).isEmpty());
    EXPECT_TRUE(exportAs<TDBGridEhExportAsXMLSpreadsheet>(false).isEmpty());
    // Leaves the dataset closed for the second pass, which does not open it.
    Query->Close();
  }
}

TEST_F(GridExportTest, SelectionKindsChooseRecordsAndColumns) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER, B VARCHAR(5), C VARCHAR(5))");
  Raw.Exec("INSERT INTO t (A, B, C) VALUES (1, 'b1', 'c1'), (2, 'b2', 'c2'), (3, 'b3', 'c3'), (4, 'b4', 'c4')");
  open("SELECT * FROM t ORDER BY ID", {"A", "B", "C"});
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  TDBGridEhSelection* Sel = Grid->Selection();
  struct Case {
    const char* Name;
    // Run inside the loop, after the selection and the column visibility have been reset, so a
    // case starts from a clean grid.
    std::function<void()> Select;
    const char* Expected;
  };
  const Case Cases[] = {
      {"records in list order", [&] { selectRecords({3, 1}); }, "1\tb1\tc1\r\n3\tb3\tc3"},
      {"rectangle without its hidden column",
       [&] {
         Grid->Columns()->Items(1)->SetVisible(false);
         // The first call sets one corner at column 0 of record 2; the second, with true,
         // stretches the rectangle to column 2 of record 3. Hidden column 1 lies inside it and is
         // left out of the text.
         Sel->Rect()->Select(0, bookmarkOf(2), false);
         Sel->Rect()->Select(2, bookmarkOf(3), true);
       },
       "2\tc2\r\n3\tc3"},
      {"columns", [&] { Sel->Columns()->Select(Grid->Columns()->Items(2), false); }, "c1\r\nc2\r\nc3\r\nc4"},
      {"the current cell",
       [&] {
         Query->SetRecNo(2);
         Grid->SetSelectedIndex(1);
       },
       "b2"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->ClearSelection();
    // The rectangle case hides column 1, which the current cell case needs again.
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetVisible(true);
    C.Select();
    // Taken after Select, because the helpers move the query; the export must return to this
    // record.
    const TBookmark Before = Query->Bookmark();
    EXPECT_EQ(exportAs<TDBGridEhExportAsText>(false), QByteArray(C.Expected));
    EXPECT_EQ(Query->CompareBookmarks(Query->Bookmark(), Before), 0);
    EXPECT_FALSE(Query->ControlsDisabled());
  }
}

TEST_F(GridExportTest, NumericEditTextIsPreferredByTheTextFormatsOnly) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, P REAL)");
  Raw.Exec("INSERT INTO t (P) VALUES (1234.5)");
  open("SELECT * FROM t", {"P"});
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  Grid->Columns()->Items(0)->SetDisplayFormat("#,##0.00");
  Grid->Center()->PreferEditFormatForNumberFields = true;
  // The edit text drops the thousands separator and the padding zero of the display format. CSV
  // keeps the display text even with the flag on.
  EXPECT_EQ(exportAs<TDBGridEhExportAsText>(), QByteArray("1234.5"));
  EXPECT_EQ(exportAs<TDBGridEhExportAsUnicodeText>(), utf16("1234.5"));
  EXPECT_EQ(exportAs<TDBGridEhExportAsCSV>(), QByteArray("\"1,234.50\""));
  Grid->Center()->PreferEditFormatForNumberFields = false;
  EXPECT_EQ(exportAs<TDBGridEhExportAsText>(), QByteArray("1,234.50"));
}

TEST_F(GridExportTest, SumAndCountFootersTotalTheExportedRecordsOthersComeFromTheGrid) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, P REAL, N INTEGER)");
  Raw.Exec("INSERT INTO t (P, N) VALUES (1.5, 1), (2.25, 2), (NULL, 3), (100, 4)");
  open("SELECT * FROM t ORDER BY ID", {"P", "N"});
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  Grid->SetFooterRowCount(1);
  Grid->Columns()->Items(0)->Footer()->SetValueType(fvtSum);
  Grid->Columns()->Items(1)->Footer()->SetValueType(fvtCount);
  selectRecords({1, 2, 3});
  // The last line is the footer: 1.5 + 2.25 = 3.75 with the null adding nothing, while the count
  // is 3 because it includes the record whose P is null. Unselected record 4 is in neither.
  EXPECT_EQ(exportAs<TDBGridEhExportAsText>(false), QByteArray("1.5\t1\r\n2.25\t2\r\n\t3\r\n3.75\t3"));
  Grid->ClearSelection();
  Grid->Columns()->Items(1)->Footer()->SetValueType(fvtMax);
  // The maximum is read from the grid's own totals, so they must be active before the export. The
  // sum is now 1.5 + 2.25 + 100 = 103.75.
  Grid->SumList()->SetActive(true);
  const QByteArray All = exportAs<TDBGridEhExportAsText>(true);
  EXPECT_TRUE(All.endsWith("\r\n103.75\t4")) << All.toStdString();
}

TEST_F(GridExportTest, ATenthTenTimesSumsToExactlyOne) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, P REAL)");
  for (int I = 0; I < 10; ++I) Raw.Exec("INSERT INTO t (P) VALUES (0.1)");
  open("SELECT * FROM t", {"P"});
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  Grid->SetFooterRowCount(1);
  Grid->Columns()->Items(0)->Footer()->SetValueType(fvtSum);
  // Adding 0.1 ten times in binary floating point gives 0.9999999999999999. The line break in the
  // expected ending matters too, since the data lines "0.1" also end in 1.
  EXPECT_TRUE(exportAs<TDBGridEhExportAsText>().endsWith("\r\n1"));
}

TEST_F(GridExportTest, AFailingExportWritesNothingAndRestoresTheGrid) {
  twoColumns("(1, 'x'), (2, 'y'), (3, 'z')");
  // Neither the first nor the last record, so a cursor left at either end would be noticed.
  Query->SetRecNo(2);
  int Cells = 0;
  Grid->OnGetCellParams = TGetCellEhParamsEvent([&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
    // Two calls succeed before the third raises, so the export fails in the middle of its work and
    // not at the start.
    if (++Cells == 3) throw Exception("cell refused");
  });
  TOwned<TDBGridEhExportAsText> Exporter(new TDBGridEhExportAsText());
  Exporter->SetDBGridEh(Grid);
  TMemoryStream Stream;
  EXPECT_THROW(Exporter->ExportToStream(&Stream, true), Exception);
  // Cells handled before the exception must not reach the stream either.
  EXPECT_EQ(Stream.Size(), 0);
  EXPECT_EQ(Query->RecNo(), 2);
  EXPECT_FALSE(Query->ControlsDisabled());
}

TEST_F(GridExportTest, ExportToFileCreatesOrTruncatesTheFile) {
  twoColumns("(1, 'x'), (2, 'y')");
  const String Path = File.Dir.filePath(QStringLiteral("out.txt"));
  // Any of the 100 old bytes left in the file would break the comparison.
  WriteFileBytes(Path, QByteArray(100, 'z'));
  TOwned<TDBGridEhExportAsText> Exporter(new TDBGridEhExportAsText());
  Exporter->SetDBGridEh(Grid);
  Exporter->ExportToFile(Path, true);
  EXPECT_EQ(FileBytes(Path), FileBytes(goldenPath("text.txt")));
}
