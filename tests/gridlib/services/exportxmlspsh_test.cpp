// The XML Spreadsheet grid export over a query on a real SQLite file: cell
// types, the decimal separator, dates, footers and merged titles.
#include "gridlib/services/exportxmlspsh.h"

#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "tests/gridlib/services/exportfixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Exports grids as XML Spreadsheet and checks the type and text of the cells written. SetUp takes
// the titles off, so a test sees data and footer cells unless it turns titles on again. The cells
// helper reduces a document to short strings in document order, and exportCells runs an export
// with the given options through it. Tests that need the whole document export it themselves and
// pass it to cells.
class ExportXMLTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Grid->SetOptions(Grid->Options() - TDBGridOptions{dgTitles});
  }
  // The data cells of the document: "Type:value" with the cell's
  // attributes before the data, in order.
  QStringList cells(const QByteArray& Document) {
    // The three captures are the cell's attributes, the data type and the text. A cell without a
    // Data element right after its tag is not matched.
    static const QRegularExpression Cell(QStringLiteral("<Cell([^>]*)><Data ss:Type=\"(\\w+)\">([^<]*)</Data>"));
    QStringList Result;
    for (const auto& M : Cell.globalMatch(QString::fromUtf8(Document))) {
      String Attributes = M.captured(1);
      // Style names are dropped, while merge and index attributes stay in front of the type, as in
      // ss:MergeDown="1" String:A.
      Attributes.remove(QRegularExpression(QStringLiteral(" ss:StyleID=\"\\w+\"")));
      Result << Attributes.trimmed() + (Attributes.trimmed().isEmpty() ? "" : " ") + M.captured(2) + ":" + M.captured(3);
    }
    return Result;
  }
  QStringList exportCells(TExportAsXMLSpShOptionsEh Options = {}) {
    return cells(exportWith<TDBGridEhExportAsXMLSpreadsheet>(
        true, [Options](TDBGridEhExportAsXMLSpreadsheet& E) { E.SetOptions(Options); }));
  }
};

}  // namespace

TEST_F(ExportXMLTest, IntegersAreNumbersUnlessTheFormatAddsText) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, N INTEGER)");
  Raw.Exec("INSERT INTO t (N) VALUES (1234)");
  open("SELECT * FROM t", {"N"});
  const struct {
    const char* Format;
    // "#,##0" would show 1,234, yet the cell stays a number and holds the bare 1234. The letters
    // in "0 шт" make it text.
    const char* Cell;
  } Cases[] = {{"", "Number:1234"}, {"#,##0", "Number:1234"}, {"0 шт", "String:1234"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Format);
    Grid->Columns()->Items(0)->SetDisplayFormat(QString::fromUtf8(C.Format));
    EXPECT_EQ(exportCells(), QStringList{C.Cell});
  }
}

TEST_F(ExportXMLTest, FloatsTakeThePointAndTheCommaComesBackAfterwards) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, F REAL, B BLOB, S VARCHAR(10))");
  Raw.Exec("INSERT INTO t (F, B, S) VALUES (3.5, x'0102', NULL)");
  open("SELECT * FROM t", {"F", "B", "S"});
  // Puts the format settings back when the test ends, as the next line changes them for the whole
  // program.
  const TFormatSettingsScope Keep;
  FormatSettings().DecimalSeparator = u',';
  // A number is written with a point whatever the separator in force. The blob and the Null both
  // come out as empty strings.
  EXPECT_EQ(exportCells(), QStringList({"Number:3.5", "String:", "String:"}));
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
  // Display text follows the user's settings, so the same value now has a comma and is a string.
  EXPECT_EQ(exportCells({xmlssDataAsDisplayTextEh}).first(), "String:3,5");

  // Throws in the middle of an export, where the separator may be switched to the point.
  Grid->OnGetCellParams = TGetCellEhParamsEvent([](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) {
    throw Exception("refused");
  });
  EXPECT_THROW(exportCells(), Exception);
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',') << "restored after a failing export too";
}

TEST_F(ExportXMLTest, DateTimesAreISOUnlessBefore1900) {
  auto* Data = new TRowListDataSet(Form);
  Data->FieldDefs()->Add("D", ftDateTime);
  Data->AppendRow({EncodeDateTime(2024, 5, 19, 13, 45, 7, 123)});
  // One day before 1900, so this row must come out as the text the grid shows.
  Data->AppendRow({EncodeDate(1899, 12, 31)});
  Data->Open();
  Source->SetDataSet(Data);
  Grid->Columns()->Clear();
  Grid->Columns()->Add()->SetFieldName("D");
  // Moves to the 1899 row, as DisplayText reads the current record.
  Data->Last();
  const String Shown = Grid->Columns()->Items(0)->DisplayText();
  const QByteArray Document = exportAs<TDBGridEhExportAsXMLSpreadsheet>();
  EXPECT_EQ(cells(Document), QStringList({"DateTime:2024-05-19T13:45:07.123", "String:" + Shown}));
  EXPECT_TRUE(Document.contains("<NumberFormat ss:Format=\"Short Date\"/>"));
}

TEST_F(ExportXMLTest, FootersAreNumbersOnlyAsPlainNumbers) {
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, F REAL, G REAL, H REAL)");
  Raw.Exec("INSERT INTO t (F, G, H) VALUES (1234.5, 1, 2)");
  open("SELECT * FROM t", {"F", "G", "H"});
  Grid->SetFooterRowCount(1);
  Grid->Columns()->Items(0)->Footer()->SetValueType(fvtSum);
  // This format yields 1,234.50, whose thousands separator makes the footer text. The unformatted
  // sum beside it stays a number, and static text is a string even when it is "12".
  Grid->Columns()->Items(0)->Footer()->SetDisplayFormat("#,##0.00");
  Grid->Columns()->Items(1)->Footer()->SetValueType(fvtSum);
  Grid->Columns()->Items(2)->Footer()->SetValueType(fvtStaticText);
  Grid->Columns()->Items(2)->Footer()->SetValue("12");
  // Skips the three data cells in front of the footer row.
  EXPECT_EQ(exportCells().mid(3), QStringList({"String:1,234.50", "Number:1", "String:12"}));
}

TEST_F(ExportXMLTest, ATwoLevelTitleMergesDownAndAcross) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgTitles});
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A VARCHAR(5), B VARCHAR(5), C VARCHAR(5))");
  // The table has no rows, so the exported cells are the titles alone.
  open("SELECT * FROM t", {"A", "B", "C"});
  const char* Captions[] = {"A", "G|B", "G|C"};
  for (Integer I = 0; I < 3; ++I) Grid->Columns()->Items(I)->Title()->SetCaption(Captions[I]);
  Grid->TitleParams()->SetMultiTitle(true);
  Form->Show();
  // The merge attributes count the extra cells, so 1 means two in all. A covers column 1 of the
  // second row, so B must name column 2; C follows directly and needs no index.
  EXPECT_EQ(exportCells(), QStringList({"ss:MergeDown=\"1\" String:A", "ss:MergeAcross=\"1\" String:G",
                                        "ss:Index=\"2\" String:B", "String:C"}));
}
