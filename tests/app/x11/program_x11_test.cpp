// The built program on a real X server (xvfb-run): it picks X by itself,
// shows its main window, refuses a second copy, and closes through the window
// system, writing its position; a catalog it cannot use ends it after one
// box.  The screenshots are saved to $TMPDIR for a person to look at.
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/settings.h"
#include "platform/os/program.h"
#include "platform/rtl/strutils.h"
#include "tests/support/programenvironment.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/testing.h"

namespace {

constexpr int WaitSeconds = 60;  // the start loads the whole sample catalog

// The build folder holds tests/app/x11/<this test>, app/bibliona and the
// tests' sample catalog tests/sample/bibliona.sqlite.
String buildFolder() { return QDir::cleanPath(ExtractFilePath(ExecutablePath()) + QStringLiteral("../../..")); }

// Asks Pred every 50 ms until it holds or WaitSeconds have passed.
bool waitUntil(const std::function<bool()>& Pred) {
  QDeadlineTimer Deadline(WaitSeconds * 1000);
  while (!Pred()) {
    if (Deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

// A connection of our own to the X server, to find and close the program's
// windows as a window manager would.
class TXServer {
 public:
  TXServer() : FConnection(xcb_connect(nullptr, nullptr)) {
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    FProtocols = atom("WM_PROTOCOLS");
    FDeleteWindow = atom("WM_DELETE_WINDOW");
  }
  ~TXServer() { xcb_disconnect(FConnection); }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  bool Connected() const { return xcb_connection_has_error(FConnection) == 0; }

  // The mapped windows whose WM_NAME starts with Prefix.
  std::vector<xcb_window_t> WindowsNamed(const QByteArray& Prefix) {
    std::vector<xcb_window_t> Found;
    collect(FRoot, Prefix, Found);
    return Found;
  }

  // The window manager's close request: WM_DELETE_WINDOW.
  void RequestClose(xcb_window_t Window) {
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = Window;
    Event.type = FProtocols;
    Event.data.data32[0] = FDeleteWindow;
    Event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnection, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&Event));
    xcb_flush(FConnection);
  }

  // The window that has the keyboard focus now.
  xcb_window_t Focus() {
    xcb_get_input_focus_reply_t* Reply =
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr);
    const xcb_window_t Window = Reply ? Reply->focus : xcb_window_t(XCB_NONE);
    free(Reply);
    return Window;
  }

  QByteArray Name(xcb_window_t Window) {
    xcb_get_property_reply_t* Reply = xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, Window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    if (!Reply) return {};
    const QByteArray Text(static_cast<const char*>(xcb_get_property_value(Reply)),
                          xcb_get_property_value_length(Reply));
    free(Reply);
    return Text;
  }

 private:
  xcb_atom_t atom(const char* Name) {
    xcb_intern_atom_reply_t* Reply =
        xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, uint16_t(strlen(Name)), Name), nullptr);
    const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(Reply);
    return Atom;
  }

  bool mapped(xcb_window_t Window) {
    xcb_get_window_attributes_reply_t* Reply =
        xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, Window), nullptr);
    const bool Viewable = Reply && Reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(Reply);
    return Viewable;
  }

  void collect(xcb_window_t Parent, const QByteArray& Prefix, std::vector<xcb_window_t>& Found) {
    xcb_query_tree_reply_t* Tree = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, Parent), nullptr);
    if (!Tree) return;
    const xcb_window_t* Children = xcb_query_tree_children(Tree);
    for (int I = 0; I < xcb_query_tree_children_length(Tree); ++I) {
      if (Name(Children[I]).startsWith(Prefix) && mapped(Children[I])) Found.push_back(Children[I]);
      collect(Children[I], Prefix, Found);
    }
    free(Tree);
  }

  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
  xcb_atom_t FProtocols = 0;
  xcb_atom_t FDeleteWindow = 0;
};

// Painted: a window not painted yet grabs as one colour.
bool painted(const QImage& Shot) {
  QSet<QRgb> Colors;
  for (int Y = 0; Y < Shot.height(); Y += 3)
    for (int X = 0; X < Shot.width(); X += 3) Colors.insert(Shot.pixel(X, Y));
  return Colors.size() >= 5;
}

class ProgramX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(X.Connected());
    ASSERT_TRUE(Folder.isValid() && Home.isValid() && Runtime.isValid());
    ASSERT_TRUE(QFile::copy(buildFolder() + QStringLiteral("/app/bibliona"), path("bibliona")));
    ASSERT_TRUE(QFile::copy(buildFolder() + QStringLiteral("/tests/sample/bibliona.sqlite"), path("bibliona.sqlite")));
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
    return waitUntil([&] { return mainWindows().size() == Count; });
  }

  // Window's picture once painted: a window is mapped before its first
  // paint reaches the server.  Null when it never is.
  static QImage grabPainted(xcb_window_t Window) {
    QImage Shot;
    waitUntil([&] {
      Shot = QGuiApplication::primaryScreen()->grabWindow(Window).toImage();
      return !Shot.isNull() && painted(Shot);
    });
    return painted(Shot) ? Shot : QImage();
  }

  // Starts the program on a catalog it cannot use: one box shows (saved as
  // Picture in $TMPDIR), no main window, and closing the box ends the
  // program with the unusable catalog's code, touching neither file.
  void expectOneBoxAndTheEnd(const char* Picture) {
    const QByteArray Catalog = contents("bibliona.sqlite");
    const QByteArray Settings = contents("bibliona.ini");
    std::unique_ptr<QProcess> Program = start("bibliona");
    std::vector<xcb_window_t> Boxes;
    ASSERT_TRUE(waitUntil([&] {
      Boxes = otherWindows();
      return !Boxes.empty();
    })) << Program->readAllStandardError().toStdString();
    grabPainted(Boxes.front()).save(QDir::tempPath() + u'/' + QString::fromUtf8(Picture));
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
    return waitUntil([&] {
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
  const QImage Shot = grabPainted(Window);
  ASSERT_TRUE(painted(Shot));
  Shot.save(QDir::tempPath() + QStringLiteral("/bibliona-main-x11.png"));
  EXPECT_GE(Shot.width(), 1015);
  EXPECT_GE(Shot.height(), 737);

  const QByteArray Settings = contents("bibliona.ini");
  // A person sees the refusal in a box; closing it ends the refused copy.
  for (int Start = 0; Start < 2; ++Start) {
    std::unique_ptr<QProcess> Refused = start("bibliona");
    std::vector<xcb_window_t> Boxes;
    ASSERT_TRUE(waitUntil([&] {
      Boxes = otherWindows();
      return !Boxes.empty();
    }));
    if (Start == 0) grabPainted(Boxes.front()).save(QDir::tempPath() + QStringLiteral("/bibliona-refused-x11.png"));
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
  const QImage Shot = grabPainted(mainWindows().front());
  Shot.save(QDir::tempPath() + QStringLiteral("/bibliona-second-start-x11.png"));
  EXPECT_TRUE(painted(Shot));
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
  const QImage Before = grabPainted(Window);
  ASSERT_FALSE(Before.isNull());
  ASSERT_TRUE(waitUntil([&] { return X.Focus() == Window; })) << "the main window never got the keyboard";
  SaveForReview(Before, QStringLiteral("bibliona-start-focus-x11.png"));

  x11test::TXInput Input;
  ASSERT_TRUE(Input.Ready());
  Input.Key(x11test::SymDown);
  QImage After;
  EXPECT_TRUE(waitUntil([&] {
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
