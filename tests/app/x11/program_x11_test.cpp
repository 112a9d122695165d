// The built program on a real X server (xvfb-run): it picks X by itself,
// shows its main window, refuses a second copy, and closes through the window
// system, writing its position; a catalog it cannot use ends it after one
// box.  The screenshots are saved to $TMPDIR for a person to look at.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <set>
#include <vector>

#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/settings.h"
#include "tests/app/x11/programx11.h"
#include "tests/support/programenvironment.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/testing.h"

namespace {

using namespace programx11;

class ProgramX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(X.Connected());
    ASSERT_TRUE(Folder.isValid() && Home.isValid() && Runtime.isValid());
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/app/bibliona"), path("bibliona")));
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/tests/sample/bibliona.sqlite"), path("bibliona.sqlite")));
    QFile(path("bibliona.sqlite")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QFile Settings(path("bibliona.ini"));
    ASSERT_TRUE(Settings.open(QIODevice::WriteOnly));
    Settings.write(
        "[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,614,1\nDataBase=bibliona.sqlite\n"
        "[Save]\nLastSaveDate=2026-01-01\nInterval=365\n");
  }

  String path(const char* Name) const { return Folder.filePath(QString::fromUtf8(Name)); }
  QByteArray contents(const char* Name) const {
    QFile File(path(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  // Starts Name from the folder with the display inherited and no platform
  // chosen, so the program picks X itself.
  std::unique_ptr<QProcess> start(const char* Name) {
    QProcessEnvironment Env = IsolatedEnvironment(Home.path(), Runtime.path());
    Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    auto Process = std::make_unique<QProcess>();
    Process->setProcessEnvironment(Env);
    Process->start(path(Name), {});
    EXPECT_TRUE(Process->waitForStarted()) << Name;
    return Process;
  }

  // The main windows on the server now.
  std::vector<xcb_window_t> mainWindows() { return X.WindowsNamed("Bibliona "); }
  // The other named windows (a message box).
  std::vector<xcb_window_t> otherWindows() {
    std::vector<xcb_window_t> Others;
    for (xcb_window_t Window : X.WindowsNamed(""))
      if (!X.Name(Window).startsWith("Bibliona ") && !X.Name(Window).isEmpty()) Others.push_back(Window);
    return Others;
  }

  // Waits for the number of main windows to become Count.
  bool waitForWindows(std::size_t Count) {
    return WaitUntil([&] { return mainWindows().size() == Count; });
  }

  // Starts the program on a catalog it cannot use: one box shows (saved as
  // Picture in $TMPDIR), no main window, and closing the box ends the
  // program with the unusable catalog's code, touching neither file.
  void expectOneBoxAndTheEnd(const char* Picture) {
    const QByteArray Catalog = contents("bibliona.sqlite");
    const QByteArray Settings = contents("bibliona.ini");
    std::unique_ptr<QProcess> Program = start("bibliona");
    std::vector<xcb_window_t> Boxes;
    ASSERT_TRUE(WaitUntil([&] {
      Boxes = otherWindows();
      return !Boxes.empty();
    })) << Program->readAllStandardError().toStdString();
    GrabPainted(Boxes.front()).save(QDir::tempPath() + u'/' + QString::fromUtf8(Picture));
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(mainWindows().empty());
    X.RequestClose(Boxes.front());
    ASSERT_TRUE(Program->waitForFinished(WaitSeconds * 1000));
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program->exitCode(), ExitCatalogUnusable);
    EXPECT_EQ(contents("bibliona.sqlite"), Catalog);
    EXPECT_EQ(contents("bibliona.ini"), Settings);
  }

  // Closes Window through the window system and waits for Process to end.
  void closeAndWait(xcb_window_t Window, QProcess& Process) {
    X.RequestClose(Window);
    ASSERT_TRUE(Process.waitForFinished(WaitSeconds * 1000)) << "the program did not end on a close request";
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
  }

  // Waits for the main window of Process, closing each other window that
  // shows before it through the window system; Closed collects them.
  bool waitForMainWindowClosingOthers(std::set<xcb_window_t>& Closed) {
    return WaitUntil([&] {
      for (xcb_window_t Other : otherWindows())
        if (Closed.insert(Other).second) X.RequestClose(Other);
      return !mainWindows().empty();
    });
  }

  // Closes Window through the window system, closes each other window that
  // shows until Process ends (the backup offer: closing it is "Cancel"),
  // and expects the end with code 0.  Answers the number of such windows.
  std::size_t closeAnsweringAndWait(xcb_window_t Window, QProcess& Process) {
    X.RequestClose(Window);
    std::set<xcb_window_t> Answered;
    QDeadlineTimer Deadline(WaitSeconds * 1000);
    while (!Process.waitForFinished(50)) {
      if (Deadline.hasExpired()) {
        ADD_FAILURE() << "the program did not end on a close request";
        return Answered.size();
      }
      for (xcb_window_t Other : otherWindows())
        if (Answered.insert(Other).second) X.RequestClose(Other);
    }
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    return Answered.size();
  }

  // The settings file as the next start reads it; no warning may show.
  TSettings readSettings() {
    std::vector<String> Shown;
    const TMessageBoxHandler Previous =
        SetMessageHandler([&](TMessageKind, const String& Text) { Shown.push_back(Text); });
    TSettings Settings;
    EXPECT_TRUE(Settings.ReadSettings(path("bibliona.ini")));
    SetMessageHandler(Previous);
    EXPECT_EQ(Shown, std::vector<String>{});
    return Settings;
  }

  TXServer X;
  QTemporaryDir Folder;
  QTemporaryDir Home;
  QTemporaryDir Runtime;
};

TEST_F(ProgramX11Test, ShowsItsWindowRefusesASecondCopyAndClosesThroughTheWindowSystem) {
  std::unique_ptr<QProcess> First = start("bibliona");
  ASSERT_TRUE(waitForWindows(1)) << First->readAllStandardError().toStdString();
  const xcb_window_t Window = mainWindows().front();

  // The screenshot, for the eye: the layout, the grids' texts, no "(MEMO)".
  const QImage Shot = GrabPainted(Window);
  ASSERT_TRUE(Painted(Shot));
  Shot.save(QDir::tempPath() + QStringLiteral("/bibliona-main-x11.png"));
  EXPECT_GE(Shot.width(), 1015);
  EXPECT_GE(Shot.height(), 737);

  const QByteArray Settings = contents("bibliona.ini");
  // A person sees the refusal in a box; closing it ends the refused copy.
  for (int Start = 0; Start < 2; ++Start) {
    std::unique_ptr<QProcess> Refused = start("bibliona");
    std::vector<xcb_window_t> Boxes;
    ASSERT_TRUE(WaitUntil([&] {
      Boxes = otherWindows();
      return !Boxes.empty();
    }));
    if (Start == 0) GrabPainted(Boxes.front()).save(QDir::tempPath() + QStringLiteral("/bibliona-refused-x11.png"));
    X.RequestClose(Boxes.front());
    ASSERT_TRUE(Refused->waitForFinished(WaitSeconds * 1000));
    EXPECT_EQ(Refused->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(Refused->exitCode(), 0);
  }
  EXPECT_EQ(mainWindows().size(), 1u);
  EXPECT_EQ(contents("bibliona.ini"), Settings);

  // A copy under another name has a lock of its own.
  ASSERT_TRUE(QFile::copy(path("bibliona"), path("bibliona2")));
  std::unique_ptr<QProcess> Other = start("bibliona2");
  ASSERT_TRUE(waitForWindows(2));
  std::vector<xcb_window_t> Both = mainWindows();
  const xcb_window_t OtherWindow = Both[0] == Window ? Both[1] : Both[0];
  closeAndWait(OtherWindow, *Other);

  closeAndWait(Window, *First);
  EXPECT_TRUE(contents("bibliona.ini").contains("FirstPart=1,108,357,523,614,"))
      << contents("bibliona.ini").toStdString();

  // After a normal end, a new start comes up.
  std::unique_ptr<QProcess> Again = start("bibliona");
  ASSERT_TRUE(waitForWindows(1));
  closeAndWait(mainWindows().front(), *Again);
}

// A first start without a settings file says so and runs on the built-in
// settings; its close writes a file with every setting in force, so the
// next start opens the same catalog without a word.
TEST_F(ProgramX11Test, WithoutASettingsFileTheNextStartOpensTheSameCatalog) {
  ASSERT_TRUE(QFile::remove(path("bibliona.ini")));
  std::unique_ptr<QProcess> First = start("bibliona");
  std::set<xcb_window_t> Warnings;
  ASSERT_TRUE(waitForMainWindowClosingOthers(Warnings)) << First->readAllStandardError().toStdString();
  EXPECT_GE(Warnings.size(), 1u) << "the missing settings file is said";
  // The built-in backup date lies long past: the close offers a backup.
  EXPECT_EQ(closeAnsweringAndWait(mainWindows().front(), *First), 1u);

  const TSettings Written = readSettings();
  EXPECT_EQ(Written.DataBase, QStringLiteral("bibliona.sqlite"));
  EXPECT_TRUE(Written.IsLastCatalog);
  EXPECT_EQ(Written.ArcCatalog, Home.path() + QStringLiteral("/.local/share/bibliona/arc/"));
  EXPECT_EQ(Written.ReportCatalog, Home.path() + QStringLiteral("/.local/share/bibliona/report/"));

  std::unique_ptr<QProcess> Next = start("bibliona");
  std::set<xcb_window_t> Boxes;
  ASSERT_TRUE(waitForMainWindowClosingOthers(Boxes)) << Next->readAllStandardError().toStdString();
  EXPECT_TRUE(Boxes.empty()) << "the second start says nothing";
  const QImage Shot = GrabPainted(mainWindows().front());
  Shot.save(QDir::tempPath() + QStringLiteral("/bibliona-second-start-x11.png"));
  EXPECT_TRUE(Painted(Shot));
  closeAnsweringAndWait(mainWindows().front(), *Next);
}

// The sample settings name the report and archive folders relative to the
// program folder: a run of a copied program finds them beside itself and
// leaves them so in the file, so the file stays the sample the tests read.
TEST_F(ProgramX11Test, TheSampleSettingsKeepTheirFoldersBesideTheProgram) {
  ASSERT_TRUE(QFile::remove(path("bibliona.ini")));
  ASSERT_TRUE(QFile::copy(SourcePath(QStringLiteral("app/catalog/bibliona.ini")), path("bibliona.ini")));
  QFile(path("bibliona.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  std::unique_ptr<QProcess> Program = start("bibliona");
  std::set<xcb_window_t> Boxes;
  ASSERT_TRUE(waitForMainWindowClosingOthers(Boxes)) << Program->readAllStandardError().toStdString();
  EXPECT_TRUE(Boxes.empty());
  closeAnsweringAndWait(mainWindows().front(), *Program);

  const QByteArray Text = contents("bibliona.ini");
  EXPECT_TRUE(Text.contains("ArcCatalog=arc/")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("ReportCatalog=report/")) << Text.toStdString();
  const TSettings Settings = readSettings();
  EXPECT_EQ(Settings.ArcCatalog, path("arc") + u'/');
  EXPECT_EQ(Settings.ReportCatalog, path("report") + u'/');
  EXPECT_TRUE(Settings.FirstPart.startsWith(QStringLiteral("1,108,357,523,627,"))) << Settings.FirstPart.toStdString();
}

// Started as a user starts it, with a window manager on the display or
// without: the main window has the keyboard with no click, and the first
// Down moves the focused level's row, which the position written at the
// close shows.
TEST_F(ProgramX11Test, TheMainWindowHasTheKeyboardAtStart) {
  std::unique_ptr<QProcess> Program = start("bibliona");
  ASSERT_TRUE(waitForWindows(1)) << Program->readAllStandardError().toStdString();
  const xcb_window_t Window = mainWindows().front();
  const QImage Before = GrabPainted(Window);
  ASSERT_FALSE(Before.isNull());
  ASSERT_TRUE(WaitUntil([&] { return X.Focus() == Window; })) << "the main window never got the keyboard";
  SaveForReview(Before, QStringLiteral("bibliona-start-focus-x11.png"));

  x11test::TXInput Input;
  ASSERT_TRUE(Input.Ready());
  Input.Key(x11test::SymDown);
  QImage After;
  EXPECT_TRUE(WaitUntil([&] {
    After = QGuiApplication::primaryScreen()->grabWindow(Window).toImage();
    return After != Before;
  })) << "the Down key changed nothing";
  SaveForReview(After, QStringLiteral("bibliona-start-down-x11.png"));
  closeAndWait(Window, *Program);
  const QByteArray Settings = contents("bibliona.ini");
  EXPECT_TRUE(Settings.contains("FirstPart=")) << Settings.toStdString();
  EXPECT_FALSE(Settings.contains("FirstPart=1,108,357,523,614,")) << "no level moved: " << Settings.toStdString();
}

// A catalog the program cannot use: one box names it, no main window ever
// shows, and closing the box ends the program with its code, the catalog
// and the settings as they were.
TEST_F(ProgramX11Test, ABadCatalogShowsOneBoxAndNoWindow) {
  {
    QFile Catalog(path("bibliona.sqlite"));
    ASSERT_TRUE(Catalog.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Catalog.write("not a catalog at all\n");
  }
  expectOneBoxAndTheEnd("bibliona-bad-catalog-x11.png");
}

// A catalog this user may not write: its notice, and the same end.
TEST_F(ProgramX11Test, AReadOnlyCatalogShowsItsNoticeAndNoWindow) {
  if (RanUnprivileged()) return;
  QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner);
  if (QFile Probe(path("bibliona.sqlite")); Probe.open(QIODevice::ReadWrite))
    GTEST_SKIP() << "this user writes read-only files (root)";
  expectOneBoxAndTheEnd("bibliona-read-only-x11.png");
}

}  // namespace
