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
#include <vector>

#include "app/mainwindow.h"
#include "tests/app/x11/programx11.h"
#include "tests/support/programenvironment.h"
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
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/app/bibliona.sqlite"), path("bibliona.sqlite")));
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
  std::vector<xcb_window_t> mainWindows() { return X.WindowsNamed("Vadetra "); }
  // The other named windows (a message box).
  std::vector<xcb_window_t> otherWindows() {
    std::vector<xcb_window_t> Others;
    for (xcb_window_t Window : X.WindowsNamed(""))
      if (!X.Name(Window).startsWith("Vadetra ") && !X.Name(Window).isEmpty()) Others.push_back(Window);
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
