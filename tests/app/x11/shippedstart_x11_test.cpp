// The start of the program as a user gets it, on the X server the test runs
// under: the built executable started from a copy of its folder (sample
// catalog beside it, a home and a runtime folder of its own) without a
// settings file, with a settings file of junk, and as a second copy.
//
// Each start says one thing, in one message box, and the test reads what the
// user reads there: the box's text is taken from the box as a user takes it,
// selected by a drag of the mouse across it into the X primary selection.
// Files are checked by their bytes.
#include "tests/app/x11/programx11.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

// A message box as the server shows it: the caption on top (the program's
// own without a window manager, the manager's outside the window with one),
// the icon at the left, the text right of it from the icon's top down, the
// buttons at the bottom.
constexpr int TextLeft = 52;       // past the icon
constexpr int ButtonRowHeight = 45;  // from the bottom: the buttons, never pressed
constexpr int InkGray = 100;

class ShippedStartX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(X.Connected());
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    ASSERT_TRUE(Folder.isValid() && Home.isValid() && Runtime.isValid() && Logs.isValid());
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/app/bibliona"), path("bibliona")));
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/tests/sample/bibliona.sqlite"), path("bibliona.sqlite")));
    QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
  }
  void TearDown() override {
    for (auto& Program : Programs)
      if (Program->state() != QProcess::NotRunning) {
        Program->kill();
        Program->waitForFinished();
      }
  }

  QString path(const char* Name) const { return Folder.filePath(QString::fromUtf8(Name)); }
  void writeFile(const char* Name, const QByteArray& Bytes) {
    QFile File(path(Name));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
  }
  QByteArray contents(const char* Name) const {
    QFile File(path(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  // ---- the processes

  // Starts a copy with the display inherited, so the program picks X itself;
  // every copy shares the test's home and runtime folders, as two starts by
  // one user do.
  QProcess* start() {
    QProcessEnvironment Env = IsolatedEnvironment(Home.path(), Runtime.path());
    Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    Env.remove(QStringLiteral("BIBLIONA_REVIEW_PREFIX"));
    auto& Program = Programs.emplace_back(std::make_unique<QProcess>());
    Program->setProcessEnvironment(Env);
    Program->setWorkingDirectory(Folder.path());
    Program->setStandardErrorFile(Logs.filePath(QStringLiteral("stderr-%1.txt").arg(Programs.size())));
    Program->start(path("bibliona"), {});
    EXPECT_TRUE(Program->waitForStarted());
    return Program.get();
  }
  static bool running(QProcess* Program) {
    return Program->state() != QProcess::NotRunning && !Program->waitForFinished(0);
  }
  QString errors(int Run) {
    QFile File(Logs.filePath(QStringLiteral("stderr-%1.txt").arg(Run)));
    return File.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(File.readAll()) : QString();
  }
  void expectEnd(QProcess* Program, int Code) {
    if (!WaitUntil([&] { return !running(Program); })) {
      QStringList Names;
      for (const TShownWindow& W : windowsBesides({})) Names << W.Name;
      SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                    QStringLiteral("shippedstart-left-at-the-end.png"));
      FAIL() << "the program did not end; its windows: " << Names.join(u',').toStdString();
    }
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program->exitCode(), Code);
  }

  // ---- the windows

  // The named windows the server shows besides Known, the splash and the
  // wait window (named after the program) left out.
  std::vector<TShownWindow> windowsBesides(const std::set<xcb_window_t>& Known) {
    std::vector<TShownWindow> Found;
    for (const TShownWindow& W : X.Shown())
      if (!W.Popup && !Known.count(W.Id) && W.Area.width() > 8 && W.Name != QLatin1String("bibliona"))
        Found.push_back(W);
    return Found;
  }
  std::set<xcb_window_t> shownNow() {
    std::set<xcb_window_t> Ids;
    for (const TShownWindow& W : X.Shown()) Ids.insert(W.Id);
    return Ids;
  }
  // The first window besides Known that shows while Program runs.
  std::optional<TShownWindow> waitForWindow(QProcess* Program, const std::set<xcb_window_t>& Known) {
    std::optional<TShownWindow> Found;
    WaitUntil([&] {
      const std::vector<TShownWindow> New = windowsBesides(Known);
      if (!New.empty()) Found = New.front();
      return Found || !running(Program);
    });
    return Found;
  }
  bool waitGone(xcb_window_t Window, int Seconds = WaitSeconds) {
    return WaitUntil([&] { return !shownNow().count(Window); }, Seconds);
  }
  static bool isMainWindow(const TShownWindow& W) { return W.Area.width() >= 1000; }

  QRect areaNow(const TShownWindow& W) {
    const QRect Now = X.Area(W.Id);
    return Now.isEmpty() ? W.Area : Now;
  }
  // Escape on W until it goes: a key that comes before the window has the
  // keyboard is lost.
  void escape(const TShownWindow& W) {
    for (int Try = 0; Try < 10; ++Try) {
      X.Activate(W.Id);
      const QPoint Centre = areaNow(W).center();
      Input.MoveTo(Centre.x(), Centre.y());
      Input.Key(SymEscape);
      if (waitGone(W.Id, 1)) return;
    }
  }
  // The caption's close button until W goes: a click that comes while a
  // manager still places the window is lost.
  void closeByCaption(const TShownWindow& W) {
    for (int Try = 0; Try < 5; ++Try) {
      X.Activate(W.Id);
      const QRect Area = areaNow(W);
      Input.Click(Area.x() + Area.width() - 17, Area.y() + 15);
      if (waitGone(W.Id, 5)) return;
    }
  }

  // ---- what a box says

  static QString selection() {
    QCoreApplication::processEvents();
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
  }
  // The primary selection once it differs from Before: the program takes it
  // when the drag that selected ends.
  static QString selectionAfter(const QString& Before, int Seconds) {
    QString Now;
    WaitUntil([&] { return !(Now = selection()).isEmpty() && Now != Before; }, Seconds);
    return Now == Before ? QString() : Now;
  }
  // Every start message is a warning: its icon's yellow shows the box is
  // painted.  The icon's top row, or -1 before it is.
  static int warningIconTop(const QImage& Shot) {
    int Yellow = 0, Top = -1;
    for (int Y = 0; Y < Shot.height(); ++Y)
      for (int X = 0; X < std::min(Shot.width(), TextLeft); ++X) {
        const QColor C(Shot.pixel(X, Y));
        if (C.red() > 200 && C.green() > 160 && C.blue() < 100) {
          ++Yellow;
          if (Top < 0) Top = Y;
        }
      }
    return Yellow >= 50 ? Top : -1;
  }
  // Where the box's text begins and ends in Shot: the first dark pixel of
  // its first line right of the icon, and the rightmost of its last, from
  // the icon's top down to the buttons (a press there would answer the box).
  static std::pair<QPoint, QPoint> textSpan(const QImage& Shot) {
    QPoint First(-1, -1), Last(-1, -1);
    for (int Y = std::max(0, warningIconTop(Shot) - 4); Y < Shot.height() - ButtonRowHeight; ++Y)
      for (int X = TextLeft; X < Shot.width() - 8; ++X) {
        if (qGray(Shot.pixel(X, Y)) >= InkGray) continue;
        if (First.y() < 0) First = QPoint(X, Y + 5);  // into the first line's glyphs
        if (Y <= First.y() + 4) First.setX(std::min(First.x(), X));
        Last = QPoint(std::max(Last.x(), X), Y);
      }
    return {First, Last};
  }
  // Box's text as a user copies it: a drag from before its first letter to
  // past its last selects it all, and the selection holds it.
  QStringList boxText(const TShownWindow& Box, const QString& Tag) {
    // Mapped before it is painted, the box shows what lies below it first.
    QImage Shot;
    WaitUntil([&] { return warningIconTop(Shot = GrabPainted(Box.Id, 10)) >= 0; }, 10);
    SaveForReview(Shot, QStringLiteral("shippedstart-") + Tag + QStringLiteral(".png"));
    const auto [First, Last] = textSpan(Shot);
    if (First.y() < 0) return {};
    // Under a manager the press that activates the box starts no selection:
    // a click on the icon, far from the text, activates it, and a drag that
    // came before the box had the pointer (or while the manager still placed
    // it) is made again where the box is now.
    QString Text;
    for (int Try = 0; Try < 5 && Text.isEmpty(); ++Try) {
      const QRect Area = areaNow(Box);
      const QPoint From = Area.topLeft() + First, To = Area.topLeft() + Last + QPoint(4, 4);
      const QPoint Icon = Area.topLeft() + QPoint(TextLeft / 2, warningIconTop(Shot) + 12);
      Input.Click(Icon.x(), Icon.y());
      const QString Before = selection();
      Input.MoveTo(From.x(), From.y());
      Input.Press(XLeft);
      for (int Step = 1; Step <= 4; ++Step)
        Input.MoveTo(From.x() + (To.x() - From.x()) * Step / 4, From.y() + (To.y() - From.y()) * Step / 4);
      Input.Release(XLeft);
      Text = selectionAfter(Before, 2);
    }
    QStringList Lines = Text.split(u'\n');
    for (QString& Line : Lines) Line = Line.trimmed();
    return Lines;
  }
  // The one message of a start: a box, whose text is read and which is
  // answered by Escape; no other window shows with it.
  QStringList oneMessage(QProcess* Program, const QString& Tag) {
    const std::optional<TShownWindow> Box = waitForWindow(Program, {});
    if (!Box) {
      ADD_FAILURE() << "no message";
      return {};
    }
    EXPECT_FALSE(isMainWindow(*Box)) << "the main window came first";
    const QStringList Text = boxText(*Box, Tag);
    escape(*Box);
    EXPECT_TRUE(waitGone(Box->Id));
    return Text;
  }
  // The main window after the message, with no second message before it.
  std::optional<TShownWindow> mainWindowAlone(QProcess* Program) {
    std::optional<TShownWindow> Main;
    WaitUntil([&] {
      for (const TShownWindow& W : windowsBesides({})) {
        if (isMainWindow(W)) {
          Main = W;
          return true;
        }
        ADD_FAILURE() << "a second message: \"" << W.Name.toStdString() << "\"";
        escape(W);
      }
      return !running(Program);
    });
    return Main;
  }
  // Closes the main window as the window manager's close does; a backup
  // offer, when one comes, is declined; the program ends with 0.
  void closeMain(QProcess* Program, const TShownWindow& Main, bool Offer) {
    const std::set<xcb_window_t> Before = shownNow();
    X.RequestClose(Main.Id);
    if (Offer) {
      const std::optional<TShownWindow> Save = waitForWindow(Program, Before);
      ASSERT_TRUE(Save) << "no backup offer";
      EXPECT_EQ(Save->Name, QStringLiteral("Save database"));
      closeByCaption(*Save);
      EXPECT_TRUE(waitGone(Save->Id)) << "the offer stayed";
    }
    expectEnd(Program, 0);
  }

  TXServer X;
  TXInput Input;
  QTemporaryDir Folder;
  QTemporaryDir Home;
  QTemporaryDir Runtime;
  QTemporaryDir Logs;
  std::vector<std::unique_ptr<QProcess>> Programs;
};

// Without a settings file: one warning naming the file it looked for, then
// the catalog on the built-in settings; no backup has been made, so the close
// offers one, and then writes the settings in force.
TEST_F(ShippedStartX11Test, WithoutASettingsFileOneWarningAndTheBuiltInSettings) {
  QProcess* Program = start();
  const QStringList Text = oneMessage(Program, QStringLiteral("no-settings"));
  EXPECT_EQ(Text, QStringList({QStringLiteral("No configuration file: ") + path("bibliona.ini"),
                               QStringLiteral("The program runs on its built-in settings.")}));
  const std::optional<TShownWindow> Main = mainWindowAlone(Program);
  ASSERT_TRUE(Main) << "stderr: " << errors(1).toStdString();
  closeMain(Program, *Main, /*Offer=*/true);
  EXPECT_TRUE(contents("bibliona.ini").contains("DataBase=bibliona.sqlite"));
  EXPECT_EQ(errors(1), QString());
}

// Junk with a section among it (what a damaged or foreign file looks like):
// one warning that names the file and what was ignored and says it is left
// as it is; and so it is after the close.
TEST_F(ShippedStartX11Test, ASettingsFileOfJunkIsNamedOnceAndLeftAsItIs) {
  QByteArray Junk;
  std::uint32_t State = 2027;
  for (int I = 0; I < 600; ++I) {
    State = State * 1103515245u + 12345u;
    Junk += char(State >> 24);
  }
  Junk = Junk.left(300) + "\n[System]\nIsLastCatalog=1\n" + Junk.mid(300);
  writeFile("bibliona.ini", Junk);
  QProcess* Program = start();
  const QStringList Text = oneMessage(Program, QStringLiteral("junk-settings"));
  ASSERT_FALSE(Text.isEmpty());
  EXPECT_EQ(Text.front(), QStringLiteral("Settings file %1:").arg(path("bibliona.ini")));
  EXPECT_TRUE(Text.join(u'\n').contains(QStringLiteral("it is ignored"))) << Text.join(u'\n').toStdString();
  EXPECT_EQ(Text.back(), QStringLiteral("The file is left as it is."));
  EXPECT_LE(Text.size(), 9) << "a few lines named, the rest counted";
  const std::optional<TShownWindow> Main = mainWindowAlone(Program);
  ASSERT_TRUE(Main) << "stderr: " << errors(1).toStdString();
  closeMain(Program, *Main, /*Offer=*/true);
  EXPECT_EQ(contents("bibliona.ini"), Junk);
}

// A second copy says the program runs already, in one box, and stops; the
// first goes on and closes as usual.
TEST_F(ShippedStartX11Test, ASecondCopySaysTheProgramIsRunningAndStops) {
  writeFile("bibliona.ini", QStringLiteral("[System]\nIsLastCatalog=0\nDataBase=bibliona.sqlite\n[Save]\n"
                                           "Interval=365\nLastSaveDate=%1\n")
                                .arg(QDate::currentDate().toString(Qt::ISODate))
                                .toUtf8());
  const QByteArray Settings = contents("bibliona.ini");
  QProcess* First = start();
  const std::optional<TShownWindow> Main = mainWindowAlone(First);
  ASSERT_TRUE(Main) << "stderr: " << errors(1).toStdString();
  QProcess* Second = start();
  const std::set<xcb_window_t> Before = shownNow();
  const std::optional<TShownWindow> Box = waitForWindow(Second, Before);
  ASSERT_TRUE(Box) << "no message";
  EXPECT_EQ(boxText(*Box, QStringLiteral("second-copy")), QStringList{QStringLiteral("The program is already running.")});
  escape(*Box);
  expectEnd(Second, 1);
  EXPECT_TRUE(running(First));
  EXPECT_TRUE(shownNow().count(Main->Id)) << "the first copy's window stays";
  closeMain(First, *Main, /*Offer=*/false);
  EXPECT_EQ(contents("bibliona.ini"), Settings);
  EXPECT_EQ(errors(1) + errors(2), QString());
}

}  // namespace
