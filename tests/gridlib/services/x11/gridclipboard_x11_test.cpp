// The grid's clipboard as other programs meet it on the X server: a second
// process (xclip) reads each block of a copy back, the spreadsheet program
// converts each as its paste would, and text that xclip put on the
// clipboard pastes into the grid.  The cells must be the grid's.
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/gridlib/services/readbacktools.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace x11test;

class GridClipboardX11Test : public ServicesX11Fixture {
protected:
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    Xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    Converter = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER, B VARCHAR(20), C VARCHAR(20))");
    Raw.Exec("INSERT INTO t (A, B, C) VALUES (1, 'Иванов', 'Пётр'), (2, 'say \"hi\"', 'x'), (3, 'plain', 'y')");
    open("SELECT * FROM t ORDER BY ID", {"A", "B", "C"});
  }
  void TearDown() override {
    if (Server.state() != QProcess::NotRunning) {
      Server.kill();
      Server.waitForFinished(5000);
    }
    ServicesX11Fixture::TearDown();
  }

  // The clipboard's block of Target as another process reads it.  Our own
  // queue runs meanwhile: this program owns the selection and answers.
  QByteArray readBack(const char* Target) {
    QProcess Reader;
    Reader.start(Xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                         QString::fromLatin1(Target), QStringLiteral("-o")});
    EXPECT_TRUE(waitUntil([&Reader] { return Reader.state() == QProcess::NotRunning; }, 30))
        << "xclip did not finish reading " << Target;
    EXPECT_EQ(Reader.exitCode(), 0) << Target << ": " << Reader.readAllStandardError().toStdString();
    return Reader.readAllStandardOutput();
  }
  // Bytes written as Name, converted by the spreadsheet program to Format
  // (through InFilter when one is given); the converted file's path.
  QString convert(const QString& Name, const QByteArray& Bytes, const QString& InFilter, const QString& Format) {
    const QString Path = Folder.filePath(Name);
    WriteFileBytes(Path, Bytes);
    QStringList Args = {QStringLiteral("-env:UserInstallation=file://") + Folder.path() + QStringLiteral("/profile"),
                        QStringLiteral("--headless")};
    if (!InFilter.isEmpty()) Args << QStringLiteral("--infilter=") + InFilter;
    Args << QStringLiteral("--convert-to") << Format << QStringLiteral("--outdir") << Folder.filePath("out") << Path;
    QProcess Process;
    Process.start(Converter, Args);
    EXPECT_TRUE(Process.waitForFinished(240000)) << "the converter did not finish";
    const QString Extension = Format.section(u':', 0, 0);
    const QString Out = Folder.filePath("out/" + QFileInfo(Name).completeBaseName() + "." + Extension);
    EXPECT_TRUE(QFileInfo::exists(Out)) << Name.toStdString() << ": " << Process.readAllStandardError().toStdString();
    return Out;
  }
  TCsvRows cells(const QString& Name, const QByteArray& Bytes, const QString& InFilter) {
    return ParseCsv(QString::fromUtf8(
        FileBytes(convert(Name, Bytes, InFilter, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76")))));
  }

  QString Xclip, Converter;
  QProcess Server;  // xclip holding text on the clipboard
  QTemporaryDir Folder;
};

}  // namespace

TEST_F(GridClipboardX11Test, AnotherProcessTakesEveryBlockOfACopy) {
  REQUIRE_READBACK_TOOL(Xclip, "xclip");
  REQUIRE_READBACK_TOOL(Converter, "soffice (libreoffice-calc-nogui)");
  DBGridEhCopyToClipboard(Grid, /*ForceAll=*/true);
  const TCsvRows Expected = {
      {"A", "B", "C"}, {"1", "Иванов", "Пётр"}, {"2", "say \"hi\"", "x"}, {"3", "plain", "y"}};
  const struct {
    const char* Target;
    const char* Name;
    const char* InFilter;
  } Cases[] = {
      // 9: TAB, 34: the quote, 76: UTF-8
      {"text/plain", "plain.txt", "Text - txt - csv (StarCalc):9,34,76"},
      // 59: ";", then 34: code page 1251, the Russian ANSI page
      {"text/csv", "block.csv", "Text - txt - csv (StarCalc):59,34,34"},
      {"text/rtf", "block.rtf", "Rich Text Format (StarCalc)"},
      {"application/x-qt-windows-mime;value=\"XML Spreadsheet\"", "block.xml", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Target);
    const QByteArray Block = readBack(C.Target);
    ASSERT_FALSE(Block.isEmpty());
    EXPECT_EQ(cells(QString::fromLatin1(C.Name), Block, QString::fromLatin1(C.InFilter)), Expected);
  }
}

TEST_F(GridClipboardX11Test, TextAnotherProcessPutOnTheClipboardPastesIntoTheGrid) {
  REQUIRE_READBACK_TOOL(Xclip, "xclip");
  // -quiet keeps xclip in the foreground, serving until the test ends it.
  Server.start(Xclip, {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                       QStringLiteral("-i")});
  ASSERT_TRUE(Server.waitForStarted(10000));
  Server.write(QStringLiteral("7\tСидоров\r\n8\tPetrov\r\n").toUtf8());
  Server.closeWriteChannel();
  ASSERT_TRUE(waitUntil([] { return Clipboard()->AsText().startsWith(QStringLiteral("7\t")); }, 20))
      << "the clipboard holds: " << Clipboard()->AsText().toStdString();

  Query->First();
  DBGridEhPasteFromClipboard(Grid, /*ForceAll=*/false);
  fdtest::TRawConnection Reader(File.Path);
  EXPECT_EQ(Reader.Rows("SELECT A, B FROM t ORDER BY ID"),
            (std::vector<String>{"7|Сидоров", "8|Petrov", "3|plain"}));
}

// A rectangle of a grid with a two-level title, copied and opened by the
// spreadsheet program from the blocks its paste takes: pictures for review.
TEST_F(GridClipboardX11Test, ARectangleCopiedAsTheSpreadsheetShowsIt) {
  REQUIRE_READBACK_TOOL(Xclip, "xclip");
  REQUIRE_READBACK_TOOL(Converter, "soffice (libreoffice-calc-nogui)");
  Grid->SetUseMultiTitle(true);
  Grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Имя|Фамилия"));
  Grid->Columns()->Items(2)->Title()->SetCaption(QStringLiteral("Имя|Имя"));
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  Query->First();
  const TBookmark First = Query->Bookmark();
  Query->Next();
  const TBookmark Second = Query->Bookmark();
  Grid->Selection()->Rect()->Select(0, First, false);
  Grid->Selection()->Rect()->Select(2, Second, true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  Grid->Repaint();
  SaveForReview(grab(onScreen(Form)), QStringLiteral("gridclipboard-x11-selection.png"));

  DBGridEhCopyToClipboard(Grid, /*ForceAll=*/false);
  const TCsvRows Cells = cells(QStringLiteral("rect.xml"),
                               readBack("application/x-qt-windows-mime;value=\"XML Spreadsheet\""), QString());
  EXPECT_EQ(Cells, (TCsvRows{{"A", "Имя", ""}, {"", "Фамилия", "Имя"}, {"1", "Иванов", "Пётр"}, {"2", "say \"hi\"", "x"}}));
  const QString PageRenderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  REQUIRE_READBACK_TOOL(PageRenderer, "pdftoppm (poppler-utils)");
  for (const auto& [Target, Name, InFilter] :
       {std::tuple{"application/x-qt-windows-mime;value=\"XML Spreadsheet\"", "sheet-xml", ""},
        std::tuple{"text/rtf", "sheet-rtf", "Rich Text Format (StarCalc)"}}) {
    SCOPED_TRACE(Target);
    const QString Pdf = convert(QString::fromLatin1(Name) + (InFilter[0] ? ".rtf" : ".xml"), readBack(Target),
                                QString::fromLatin1(InFilter), QStringLiteral("pdf"));
    const QString Png = Folder.filePath(QString::fromLatin1(Name));
    QProcess Render;
    Render.start(PageRenderer, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                QStringLiteral("-singlefile"), Pdf, Png});
    EXPECT_TRUE(Render.waitForFinished(60000));
    const QImage Picture(Png + QStringLiteral(".png"));
    ASSERT_FALSE(Picture.isNull());
    SaveForReview(Picture, QStringLiteral("gridclipboard-x11-") + QString::fromLatin1(Name) + QStringLiteral(".png"));
  }
}
