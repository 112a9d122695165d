// The document check window on a copy of the sample catalog whose document
// paths each test sets: the list file read back, the cleared links read
// through a second connection.
#include "app/filedir.h"

#include "platform/os/drivemap.h"
#include "platform/os/shell.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/os/recordingshell.h"

#include <QDir>
#include <QDirIterator>

using namespace mwtest;

namespace {

class FileDirTest : public MainWindowFixture {
protected:
  // The window over the catalog with every document path cleared and then
  // Paths given to the first references of subgroup 627, in number order.
  void launch(std::initializer_list<String> Paths, const String& ReportCatalog = String(), bool DriveSel = false) {
    QDir(Folder.path()).mkpath(QStringLiteral("docs"));
    writeSettings(ReportCatalog, DriveSel);
    TRawConnection Raw(path("bibliona.sqlite"));
    Raw.Exec("UPDATE bibliona SET file_doc = NULL");
    Numbers = Raw.Rows("SELECT number FROM bibliona WHERE sbgr4_nmb = 627 ORDER BY number");
    size_t I = 0;
    for (const String& Path : Paths)
      Raw.Exec(QStringLiteral("UPDATE bibliona SET file_doc = '%1' WHERE number = %2")
                   .arg(Path, Numbers.at(I++))
                   .toUtf8()
                   .constData());
    openWindow();
  }
  void writeSettings(const String& ReportCatalog = String(), bool DriveSel = false) {
    QDir(Folder.path()).mkpath(QStringLiteral("report"));
    const String Report = ReportCatalog.isEmpty() ? path("report") + "/" : ReportCatalog;
    writeFile("bibliona.ini", QStringLiteral("[System]\nIsLastCatalog=0\nIsDriveSel=%1\nLitCatalog=0\n"
                                             "DataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2026-12-10\n"
                                             "[Report]\nReportCatalog=%2\n")
                                  .arg(DriveSel ? 1 : 0)
                                  .arg(Report)
                                  .toUtf8());
  }
  void openWindow() {
    start();
    fmFileDir = CreateForm<TfmFileDir>(fmMain);
    fmFileDir->Show();
  }
  void TearDown() override {
    if (fmFileDir) fmFileDir->Free();
    fmFileDir = nullptr;
    MainWindowFixture::TearDown();
  }

  static TfmFileDir* window() { return fmFileDir; }
  String document(const char* Name) {
    QDir(Folder.path()).mkpath(QStringLiteral("docs"));
    writeFile(Name, "document");
    return path(Name);
  }
  // The stored path of the I-th reference given one.
  String stored(size_t I) {
    return durable(("SELECT ifnull(file_doc, '') FROM bibliona WHERE number = " + Numbers.at(I)).toUtf8()).at(0);
  }
  QByteArray listFile() { return contents("report/filelist.txt"); }
  std::vector<String> questions() const {
    std::vector<String> Texts;
    for (const TAsked& A : Asked) Texts.push_back(A.Text);
    return Texts;
  }

  std::vector<String> Numbers;
};

TEST_F(FileDirTest, ListsEveryPathAndClearsTheMissingOnYes) {
  const String Found = document("docs/b.pdf");
  const String Missing = path("docs/a.pdf");
  launch({Found, Missing});
  Answers = {TMessageAnswer::Yes};
  press(window()->bbtnVerify);
  EXPECT_EQ(listFile(), (Found + "\r\n*" + Missing + "\r\n").toUtf8());
  EXPECT_EQ(questions(), Lines({"Clear the links of 1 missing documents?"}));
  EXPECT_EQ(stored(0), Found);
  EXPECT_EQ(stored(1), "");
  EXPECT_EQ(window()->lblTxt->Caption(), "Verification of documents: Check is over!");
  EXPECT_EQ(window()->lblFile->Caption(), "Files:");
  EXPECT_EQ(fmMain->FileOut, path("report") + "/filelist.txt");
  EXPECT_EQ(window()->ibiReport->Caption(), "Report: " + fmMain->FileOut);
  EXPECT_TRUE(window()->bbtnReport->Focused());
  EXPECT_FALSE(list()->ControlsDisabled());
  EXPECT_FALSE(dmCatalog->fdqSeek->UpdatesPending());
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
}

// A drive of another machine, or one not mounted, makes every document look
// missing: nothing is cleared unless the user says so.
TEST_F(FileDirTest, NoKeepsEveryLink) {
  const String Missing = path("docs/a.pdf");
  launch({Missing});
  press(window()->bbtnVerify);  // No, the default
  EXPECT_EQ(listFile(), ("*" + Missing + "\r\n").toUtf8());
  EXPECT_EQ(stored(0), Missing);
  EXPECT_FALSE(dmCatalog->fdqSeek->UpdatesPending());
}

TEST_F(FileDirTest, OnlyMissingPathsAreAllMarkedAndNoneFound) {
  const String A = path("docs/a.pdf");
  const String B = path("docs/b.pdf");
  launch({A, B});
  Answers = {TMessageAnswer::Yes};
  press(window()->bbtnVerify);
  EXPECT_EQ(listFile(), ("*" + B + "\r\n*" + A + "\r\n").toUtf8());
  EXPECT_EQ(questions(), Lines({"Clear the links of 2 missing documents?"}));
  EXPECT_EQ(window()->lblTxt->Caption(), "Verification of documents: No documents found!");
  EXPECT_EQ(stored(0), "");
  EXPECT_EQ(stored(1), "");
}

TEST_F(FileDirTest, ACatalogWithoutPathsGivesAnEmptyList) {
  launch({});
  press(window()->bbtnVerify);
  EXPECT_TRUE(QFile::exists(path("report/filelist.txt")));
  EXPECT_EQ(listFile(), QByteArray());
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(window()->lblTxt->Caption(), "Verification of documents: No documents found!");
}

TEST_F(FileDirTest, ADriveLetterPathIsTestedAsTheDocumentDriveGivesIt) {
  const TDriveMapScope Drives({{u'c', path("drive")}});
  QDir(Folder.path()).mkpath(QStringLiteral("drive/docs"));
  writeFile("drive/docs/a.pdf", "document");
  launch({QStringLiteral("D:\\docs\\a.pdf")}, String(), /*DriveSel=*/true);
  press(window()->bbtnVerify);
  EXPECT_EQ(listFile(), QByteArray("c:\\docs\\a.pdf\r\n"));
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(window()->lblTxt->Caption(), "Verification of documents: Check is over!");
}

// A stored path that is relative names a file in the catalog's folder (the
// sample's documents lie beside it); a folder is no document.
TEST_F(FileDirTest, ARelativePathIsTestedBesideTheCatalogAndAFolderIsMissing) {
  const String Found = document("docs/b.pdf");
  const String Folder = path("docs");
  launch({QStringLiteral("docs/b.pdf"), Folder, QStringLiteral("docs/none.pdf")});
  press(window()->bbtnVerify);  // No, the default
  // In descending order of the stored paths.
  EXPECT_EQ(listFile(), ("*" + path("docs/none.pdf") + "\r\n" + Found + "\r\n*" + Folder + "\r\n").toUtf8());
  EXPECT_EQ(questions(), Lines({"Clear the links of 2 missing documents?"}));
  EXPECT_EQ(window()->lblTxt->Caption(), "Verification of documents: Check is over!");
  EXPECT_EQ(stored(0), "docs/b.pdf");
  EXPECT_EQ(stored(1), Folder);
}

// The sample as the build places it: the documents shipped beside the
// catalog are found by its relative paths, every other one is missing.
TEST_F(FileDirTest, TheSamplesShippedDocumentsAreFoundBesideIt) {
  const QDir Shipped(SourcePath(QStringLiteral("app/catalog/documents")));
  QStringList Expected;
  for (QDirIterator It(Shipped.path(), QDir::Files, QDirIterator::Subdirectories); It.hasNext();) {
    const String Name = Shipped.relativeFilePath(It.next());
    ASSERT_TRUE(QDir(Folder.path()).mkpath(ExtractFilePath(Name)));
    ASSERT_TRUE(QFile::copy(Shipped.filePath(Name), path(Name.toUtf8().constData())));
    Expected << path(Name.toUtf8().constData());
  }
  ASSERT_FALSE(Expected.isEmpty());
  writeSettings();
  openWindow();
  press(window()->bbtnVerify);  // No, the default: nothing is cleared
  QStringList Found;
  int Missing = 0;
  for (const QString& Line : QString::fromUtf8(listFile()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    if (Line.startsWith(u'*'))
      ++Missing;
    else
      Found << Line;
  }
  Found.sort();
  Expected.sort();
  EXPECT_EQ(Found, Expected);
  EXPECT_GE(Missing, 150);
  EXPECT_EQ(window()->lblTxt->Caption(), "Verification of documents: Check is over!");
  EXPECT_EQ(questions(), std::vector<String>{QStringLiteral("Clear the links of %1 missing documents?").arg(Missing)});
}

// A report folder not made yet, as the default one in the user's data
// folder before the first report, is made for the list.
TEST_F(FileDirTest, AReportFolderNotMadeYetIsMade) {
  const String Found = document("docs/b.pdf");
  launch({Found}, path("data/bibliona/report") + "/");
  press(window()->bbtnVerify);
  EXPECT_EQ(fmMain->FileOut, path("data/bibliona/report") + "/filelist.txt");
  EXPECT_EQ(contents("data/bibliona/report/filelist.txt"), (Found + "\r\n").toUtf8());
}

// A report folder that is a file: the list goes to "report" under the
// current folder.
TEST_F(FileDirTest, AReportFolderThatIsAFileFallsBackToTheCurrentFolder) {
  writeFile("notafolder", "text");
  const String Previous = QDir::currentPath();
  QDir(Folder.path()).mkpath(QStringLiteral("work"));
  ASSERT_TRUE(QDir::setCurrent(path("work")));
  const String Found = document("docs/b.pdf");
  launch({Found}, path("notafolder") + "/");
  press(window()->bbtnVerify);
  QDir::setCurrent(Previous);
  EXPECT_EQ(fmMain->FileOut, "report/filelist.txt");
  EXPECT_EQ(contents("work/report/filelist.txt"), (Found + "\r\n").toUtf8());
}

TEST_F(FileDirTest, AListThatCannotBeWrittenClearsNothingAndResumesTheList) {
  const String Missing = path("docs/a.pdf");
  launch({Missing});
  QDir(Folder.path()).mkpath(QStringLiteral("report/filelist.txt"));  // a folder in the list's place
  Answers = {TMessageAnswer::Yes};
  test::ModalScript Script;
  Script.Answer(mrOk);
  press(window()->bbtnVerify);
  ASSERT_EQ(Script.Log().size(), 1);
  EXPECT_TRUE(Script.Log()[0].contains(path("report") + "/filelist.txt")) << Script.Log()[0].toStdString();
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(stored(0), Missing);
  EXPECT_FALSE(list()->ControlsDisabled());
  EXPECT_FALSE(dmCatalog->fdqSeek->ControlsDisabled());
}

// The cleared links are stored in a level of their own: a failure rolls
// back only that, and the links stay as stored.
TEST_F(FileDirTest, AFailingStoreRollsBackOnlyItsOwnLevel) {
  const String Missing = path("docs/a.pdf");
  launch({Missing});
  Answers = {TMessageAnswer::Yes};
  TRawConnection Other(path("bibliona.sqlite"));
  ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  {
    test::ModalScript Script;
    Script.Answer(mrOk);
    press(window()->bbtnVerify);
    ASSERT_EQ(Script.Log().size(), 1);
    EXPECT_TRUE(Script.Log()[0].contains("database is locked")) << Script.Log()[0].toStdString();
  }
  ASSERT_EQ(Other.Exec("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
  EXPECT_FALSE(dmCatalog->fdqSeek->UpdatesPending());
  EXPECT_FALSE(list()->ControlsDisabled());
  EXPECT_EQ(stored(0), Missing);
}

TEST_F(FileDirTest, ReportOpensTheListOnceItExists) {
  TRecordingShell Shell;
  const TShellScope ShellScope(Shell);
  launch({document("docs/b.pdf")});
  fmMain->FileOut = path("report") + "/none.txt";
  press(window()->bbtnReport);
  EXPECT_TRUE(Shell.Opened.empty());
  press(window()->bbtnVerify);
  press(window()->bbtnReport);
  EXPECT_EQ(Shell.Opened, std::vector<String>{"open " + fmMain->FileOut});
}

// Through "Documents": the check, then "Exit", after which the main window's
// list shows the cleared path.
TEST_F(FileDirTest, TheMenuCommandChecksAndExitRefreshesTheList) {
  const String Missing = path("docs/a.pdf");
  launch({Missing});
  fmFileDir->Free();
  fmFileDir = nullptr;
  ASSERT_TRUE(list()->Locate(QStringLiteral("number"), Numbers.at(0).toInt(), {}));
  ASSERT_EQ(value(list(), "file_doc"), Missing);
  Answers = {TMessageAnswer::Yes};
  test::ModalScript Script;
  Script.Then([](TModalRequest& Request) {
    auto* Window = static_cast<TfmFileDir*>(Request.Form);
    EXPECT_EQ(fmFileDir, Window);
    press(Window->bbtnVerify);
    press(Window->bbtnOK);
  });
  ASSERT_TRUE(fmMain->miDocuments->Enabled());
  fmMain->miDocuments->Click();
  EXPECT_EQ(Script.Log(), QStringList{"form TfmFileDir 'Documents'"});
  EXPECT_EQ(fmFileDir, nullptr);
  ASSERT_TRUE(list()->Locate(QStringLiteral("number"), Numbers.at(0).toInt(), {}));
  EXPECT_EQ(value(list(), "file_doc"), "");
}

}  // namespace
