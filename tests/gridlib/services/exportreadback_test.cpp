// Each export format read back by the spreadsheet program a user has: the
// cells must come back as the grid displays them, Cyrillic included.
#include "gridlib/services/exportrtf.h"
#include "gridlib/services/exportxmlspsh.h"
#include "tests/gridlib/services/exportfixture.h"
#include "tests/gridlib/services/readbacktools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exports one small SQLite query in four formats and lets soffice turn each file into CSV, so the
// check rests on what another program reads and not on the bytes written. The test hands a
// format's bytes to convert, which stores them in the temporary folder, runs the converter and
// parses the CSV it leaves. One expected table serves all four formats.
class ExportReadBackTest : public ExportFixture {
protected:
  // The file converted to UTF-8 CSV through InFilter (none: detected).
  TCsvRows convert(const String& Converter, const String& Name, const QByteArray& Bytes, const String& InFilter) {
    const String Path = Folder.filePath(Name);
    WriteFileBytes(Path, Bytes);
    // A profile inside the temporary folder keeps the run apart from the user's own office
    // profile.
    QStringList Args = {QStringLiteral("-env:UserInstallation=file://") + Folder.path() + QStringLiteral("/profile"),
                        QStringLiteral("--headless")};
    // Without the option the converter detects the format itself, as the XML case does.
    if (!InFilter.isEmpty()) Args << QStringLiteral("--infilter=") + InFilter;
    Args << QStringLiteral("--convert-to") << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76")
         << QStringLiteral("--outdir") << Folder.filePath(QStringLiteral("out")) << Path;
    QProcess Process;
    Process.start(Converter, Args);
    // EXPECT, because ASSERT can only return from a void function. After a timeout the code goes
    // on to the check for the CSV.
    EXPECT_TRUE(Process.waitForFinished(240000)) << "the converter did not finish";
    // The out folder keeps the result of export.csv apart from its input, which has the same name.
    const String Csv = Folder.filePath(QStringLiteral("out/") + QFileInfo(Name).completeBaseName() + ".csv");
    EXPECT_TRUE(QFileInfo::exists(Csv)) << Name.toStdString() << ": " << Process.readAllStandardError().toStdString();
    return ParseCsv(QString::fromUtf8(FileBytes(Csv)));
  }

  QTemporaryDir Folder;
};

}  // namespace

TEST_F(ExportReadBackTest, ASpreadsheetProgramReadsEveryFormatBack) {
  const String Converter = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  REQUIRE_READBACK_TOOL(Converter, "soffice (libreoffice-calc-nogui)");
  Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER, B VARCHAR(20))");
  // The quotes in the second row make the CSV writer double them.
  Raw.Exec("INSERT INTO t (A, B) VALUES (1, 'Иванов'), (2, 'say \"hi\"'), (3, 'plain')");
  open("SELECT * FROM t ORDER BY ID", {"A", "B"});
  const TCsvRows Expected = {{"A", "B"}, {"1", "Иванов"}, {"2", "say \"hi\""}, {"3", "plain"}};
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* InFilter;
  } Cases[] = {
      // 59: ";", 34: the quote, then 34 again: code page 1251
      {"export.csv", exportAs<TDBGridEhExportAsCSV>(), "Text - txt - csv (StarCalc):59,34,34"},
      // 9: TAB, 65535: UTF-16
      {"unicode.txt", exportAs<TDBGridEhExportAsUnicodeText>(), "Text - txt - csv (StarCalc):9,34,65535"},
      {"export.rtf", exportAs<TDBGridEhExportAsRTF>(), "Rich Text Format (StarCalc)"},
      {"export.xml", exportAs<TDBGridEhExportAsXMLSpreadsheet>(), ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(convert(Converter, C.Name, C.Bytes, C.InFilter), Expected);
  }
}
