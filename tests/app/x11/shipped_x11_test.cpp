// The program as a user gets it: the built executable started from a copy of
// its folder (catalog and settings beside it, a home and a runtime folder of
// its own) on the X server the test runs under, driven only by input the
// server itself makes (XTEST) and read only from what the server shows: the
// window tree, the windows' names and places, their pictures.
//
// The walk opens every item of the main menu bar and presses every tool
// button once; the window a command opens is found by its caption, pictured
// and closed by its caption's close button (or Escape for the file dialogs),
// a question gets the safe answer (Escape: No or Cancel).  A box with the
// error icon that a step did not expect, a window left over, an early end or
// a word on standard error fails the walk.  Statistics runs on the sample and
// on the 100,000-reference catalog of the benchmarks: the histogram, the
// wheel over the chart, a band zoom dragged and undone, Print without a
// printer, and the picture saved as the dialog offers it.  The program ends
// by Alt+X with the backup offer declined, by the Exit button and by the
// menu's Exit, with code 0 and a sound catalog.  Bad input (a read-only
// catalog, none, a settings file of junk) ends after one message with
// nothing changed on disk.
//
// Each window's picture goes to bibliona-test-images as shipped-*.png.
#include "bench/support/referencecatalog.h"
#include "tests/app/x11/programx11.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

// How long a command may take to show its window; the sanitized build and
// the 100,000-reference catalog are slow.
constexpr int WindowSeconds = 60;
// How long a command that shows nothing is watched for a window.
constexpr int QuietSeconds = 1;

// The main window's layout as a user sees it: the bar's titles and the tool
// buttons, in window coordinates (the caption is drawn inside the window).
constexpr int BarY = 36;
constexpr int BarTitleX[] = {28, 86, 137, 175, 222, 266, 311};
constexpr int MenuItems[] = {6, 4, 4, 4, 4, 3, 4};
constexpr int ToolY = 58;
constexpr int ToolFirstX = 16;
constexpr int ToolPitch = 25;
constexpr int ExitButton = 1;
// The chart window's tool bar: 24-pixel buttons from its left edge.
constexpr int ChartToolFirstX = 15;
constexpr int ChartToolPitch = 24;
enum TChartButton { ChartPrint = 9, ChartSave = 10, ChartToClipboard = 11, ChartExit = 12 };
// The statistics window's "Exit" from its bottom right corner, "Histogram"
// from its bottom left one.
constexpr QPoint StatisticsExitFromCorner(78, 25);
constexpr QPoint StatisticsHistogramFromCorner(77, 25);

constexpr QRgb BarColor = qRgb(47, 79, 79);

enum class TOutcome {
  Window,   // a window of this caption; closed by its caption's close button
  Dialog,   // a file dialog of this caption; closed by Escape
  Box,      // a message box without the error icon, answered by Escape
  Nothing,  // no window at all
  Opens,    // the default program is asked to open an address
};

struct TCommand {
  const char* Name;
  int Menu;  // -1: the tool button Button
  int Item;
  int Button;
  TOutcome Outcome;
  const char* Caption;
};

constexpr TCommand menu(const char* Name, int Menu, int Item, TOutcome Outcome, const char* Caption = "") {
  return {Name, Menu, Item, -1, Outcome, Caption};
}
constexpr TCommand button(const char* Name, int Button, TOutcome Outcome, const char* Caption = "") {
  return {Name, -1, -1, Button, Outcome, Caption};
}

using enum TOutcome;

// Every command once, from the start position the settings name (a
// reference with a document path that this machine lacks).  The group jumps
// come last, as they leave the start position; Statistics has its own walk;
// the Exit commands end the program.
constexpr TCommand Walk[] = {
    menu("Catalog > Edit", 0, 0, Window, "Edit directories"),
    menu("Catalog > Save", 0, 1, Window, "Save database"),
    menu("References > View", 1, 0, Window, "View document"),
    menu("References > Edit", 1, 1, Window, "Edit"),
    menu("References > Show file", 1, 2, Box),
    menu("References > Design rules", 1, 3, Window, "Rules for the design of bibliographic references"),
    menu("Edit > Add", 2, 0, Window, "Edit"),
    menu("Edit > Delete", 2, 1, Box),
    menu("Edit > Copy", 2, 2, Nothing),
    menu("Edit > Cancel", 2, 3, Nothing),
    menu("Search > Standard", 3, 0, Window, "Search"),
    menu("Search > SQL query", 3, 1, Window, "SQL queries"),
    menu("Search > PubMed", 3, 2, Opens),
    menu("Search > Internet address", 3, 3, Window, "Internet address"),
    menu("Sample > Reference sampling", 4, 0, Window, "Reference sampling"),
    menu("Sample > Output to Word file", 4, 1, Box),
    menu("Sample > Output to text file", 4, 2, Dialog, "Сохранить как..."),
    menu("Sample > Open file", 4, 3, Dialog, "Report selection"),
    menu("Tools > Journal abbreviations", 5, 0, Window, "Journal abbreviations"),
    menu("Tools > Samples of garbage", 5, 1, Window, "Replacing garbage"),
    menu("Tools > Documents", 5, 2, Window, "Documents"),
    menu("Program > Setup", 6, 0, Window, "Settings"),
    menu("Program > Help", 6, 2, Box),
    menu("Program > About", 6, 3, Window, "About"),
    button("Edit directories", 0, Window, "Edit directories"),
    button("View document", 2, Window, "View document"),
    button("Edit record", 3, Window, "Edit"),
    button("View file", 4, Box),
    button("Add reference", 5, Window, "Edit"),
    button("Remove reference", 6, Box),
    button("Reference copy", 7, Nothing),
    button("Reference search", 8, Window, "Search"),
    button("Sample", 9, Window, "Reference sampling"),
    button("Program settings", 10, Window, "Settings"),
    button("Copy reference to clipboard", 11, Nothing),
    button("Find selected text on PubMed", 12, Opens),
    button("First link", 13, Nothing),
    button("Last link", 14, Nothing),
    button("Create bookmark", 15, Nothing),
    button("Move to bookmark", 16, Nothing),
    button("Go to bookmark", 17, Nothing),
    button("Bookmark handling", 18, Window, "Bookmarks"),
    button("Copy reference to sample", 19, Nothing),
    button("Copy all references to sample", 20, Nothing),
    button("Send to wastebasket", 21, Nothing),
    button("View wastebasket", 22, Nothing),
    menu("Catalog > COMORBIDITY", 0, 2, Nothing),
    menu("Catalog > PROGNOSIS", 0, 3, Nothing),
    menu("Catalog > PSYCHOSOMATICS", 0, 4, Nothing),
};

// Pixels of Image of about the colour C.
int pixelsOf(const QImage& Image, QRgb C) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      Count += std::abs(qRed(P) - qRed(C)) + std::abs(qGreen(P) - qGreen(C)) + std::abs(qBlue(P) - qBlue(C)) < 12;
    }
  return Count;
}

// The most bars of the colour C that one row of pixels crosses: a zoom in
// leaves fewer in sight.
int barsAcross(const QImage& Image, QRgb C) {
  int Most = 0;
  for (int Y = 0; Y < Image.height(); ++Y) {
    int Bars = 0;
    for (int X = 0; X < Image.width(); ++X)
      Bars += Image.pixel(X, Y) == C && (X == 0 || Image.pixel(X - 1, Y) != C);
    Most = std::max(Most, Bars);
  }
  return Most;
}

// The box's icon is the error one: a red disc at its left.
bool errorIcon(const QImage& Box) {
  int Red = 0;
  for (int Y = 0; Y < std::min(Box.height(), 70); ++Y)
    for (int X = 0; X < std::min(Box.width(), 70); ++X) {
      const QRgb P = Box.pixel(X, Y);
      Red += qRed(P) > 170 && qGreen(P) < 90 && qBlue(P) < 90;
    }
  return Red > 40;
}

// Black pixels: an enabled button's caption; a disabled one's is grey.
int blackPixels(const QImage& Part) {
  int Black = 0;
  for (int Y = 0; Y < Part.height(); ++Y)
    for (int X = 0; X < Part.width(); ++X) Black += qGray(Part.pixel(X, Y)) < 40;
  return Black;
}

// The pixels in which two pictures of one size differ.
int differing(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return A.width() * A.height();
  int Count = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X) Count += A.pixel(X, Y) != B.pixel(X, Y);
  return Count;
}

QByteArray checksum(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256).toHex();
}

// Every file under Folder with its checksum.
QMap<QString, QByteArray> checksums(const QString& Folder) {
  QMap<QString, QByteArray> Sums;
  QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QString Path = It.next();
    Sums.insert(Path, checksum(Path));
  }
  return Sums;
}

QString integrity(const QString& Catalog) {
  sqlite3* Db = nullptr;
  QString Answer;
  if (sqlite3_open_v2(Catalog.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* Stmt = nullptr;
    if (sqlite3_prepare_v2(Db, "PRAGMA integrity_check", -1, &Stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(Stmt) == SQLITE_ROW)
      Answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0)));
    sqlite3_finalize(Stmt);
  }
  sqlite3_close(Db);
  return Answer;
}

class ShippedX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(X.Connected());
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    ASSERT_TRUE(Folder.isValid() && Home.isValid() && Runtime.isValid());
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/app/bibliona"), path("bibliona")));
    // The tests' own copy of the sample: the build's one is the user's to change.
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/tests/sample/bibliona.sqlite"), path("bibliona.sqlite")));
    QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir().mkpath(path("report")) && QDir().mkpath(path("arc")) && QDir().mkpath(path("opener")));
    // The user's default program: it notes what it was asked to open.
    QFile Opener(path("opener/xdg-open"));
    ASSERT_TRUE(Opener.open(QIODevice::WriteOnly));
    Opener.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(path("opened.txt")).toUtf8());
    Opener.close();
    Opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                          QFile::ExeOther);
    // A backup is due at the close; every folder the program writes to is
    // the test's.
    writeSettings(QStringLiteral("[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,614,1\n"
                                 "DataBase=bibliona.sqlite\n[Data]\nYear1=2010\nYear2=2024\n"
                                 "[Save]\nInternalZip=1\nArcCatalog=%1/\nInterval=30\nLastSaveDate=2026-01-01\n"
                                 "[Report]\nReportCatalog=%2/\n")
                      .arg(path("arc"), path("report")));
  }
  void TearDown() override {
    if (Program && Program->state() != QProcess::NotRunning) {
      Program->kill();
      Program->waitForFinished();
    }
  }

  QString path(const char* Name) const { return Folder.filePath(QString::fromUtf8(Name)); }
  void writeSettings(const QString& Text) {
    QFile Settings(path("bibliona.ini"));
    ASSERT_TRUE(Settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Settings.write(Text.toUtf8());
  }

  // ---- the process

  // Starts the copy with the display inherited and no platform chosen, so the
  // program picks X itself, as it does for a user.
  void start() {
    QProcessEnvironment Env = IsolatedEnvironment(Home.path(), Runtime.path());
    Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    Env.remove(QStringLiteral("BIBLIONA_REVIEW_PREFIX"));
    Env.insert(QStringLiteral("PATH"), path("opener") + u':' + Env.value(QStringLiteral("PATH")));
    Program = std::make_unique<QProcess>();
    Program->setProcessEnvironment(Env);
    Program->setWorkingDirectory(Folder.path());
    Program->setStandardOutputFile(Logs.filePath(QStringLiteral("stdout.txt")));
    Program->setStandardErrorFile(Logs.filePath(QStringLiteral("stderr.txt")));
    Program->start(path("bibliona"), {});
    ASSERT_TRUE(Program->waitForStarted());
  }
  // Whatever the program wrote to standard error in this run.
  QString errors() {
    QFile File(Logs.filePath(QStringLiteral("stderr.txt")));
    return File.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(File.readAll()) : QString();
  }
  // Without an event loop the process's state is only learnt by asking.
  bool running() {
    return Program && Program->state() != QProcess::NotRunning && !Program->waitForFinished(0);
  }
  // Waits for the end: a normal exit with Code and nothing on stderr.
  void expectEnd(int Code) {
    if (!WaitUntil([&] { return !running(); })) {
      QStringList Names;
      for (const TShownWindow& W : others({})) Names << W.Name;
      SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                    QStringLiteral("shipped-left-at-the-end.png"));
      FAIL() << "the program did not end; its windows: " << Names.join(u',').toStdString();
    }
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program->exitCode(), Code);
    EXPECT_EQ(errors(), QString());
  }

  // ---- the windows

  // The windows the server shows besides those in Known.
  std::vector<TShownWindow> others(const std::set<xcb_window_t>& Known) {
    std::vector<TShownWindow> New;
    for (const TShownWindow& W : X.Shown())
      if (!Known.count(W.Id) && W.Area.width() > 8) New.push_back(W);
    return New;
  }
  std::set<xcb_window_t> shownNow() {
    std::set<xcb_window_t> Ids;
    for (const TShownWindow& W : X.Shown()) Ids.insert(W.Id);
    return Ids;
  }
  // Waits for a window besides Known to show (one not a menu when Popup is
  // false); the first such one, or none after Seconds.
  std::optional<TShownWindow> waitForNew(const std::set<xcb_window_t>& Known, int Seconds = WindowSeconds,
                                         bool Popup = false) {
    std::optional<TShownWindow> Found;
    WaitUntil(
        [&] {
          for (const TShownWindow& W : others(Known))
            if (W.Popup == Popup) {
              Found = W;
              return true;
            }
          return !running();
        },
        Seconds);
    return Found;
  }
  bool waitGone(xcb_window_t Window, int Seconds = WindowSeconds) {
    return WaitUntil([&] { return !shownNow().count(Window); }, Seconds);
  }
  // The main window, after the splash: the program's one wide window.
  bool waitForMainWindow() {
    return WaitUntil([&] {
      for (const TShownWindow& W : X.Shown())
        if (!W.Popup && W.Area.width() >= 1000) {
          Main = W;
          return true;
        }
      return !running();
    }) && running();
  }
  QImage picture(const TShownWindow& W, const QString& Name) {
    const QImage Shot = GrabPainted(W.Id, 10);
    if (!Shot.isNull()) SaveForReview(Shot, QStringLiteral("shipped-") + Name + QStringLiteral(".png"));
    return Shot;
  }
  static QString fileName(const char* Text) {
    QString Name = QString::fromUtf8(Text).toLower();
    for (QChar& C : Name)
      if (!C.isLetterOrNumber()) C = u'-';
    return Name;
  }

  // ---- input

  void clickAt(const QRect& Area, QPoint At) { Input.Click(Area.x() + At.x(), Area.y() + At.y()); }
  // Keys go to the window under the pointer when no manager gives the focus.
  // A manager may still move a window after it showed: where it is now.
  QRect areaNow(const TShownWindow& W) {
    const QRect Now = X.Area(W.Id);
    return Now.isEmpty() ? W.Area : Now;
  }
  void keyOver(const TShownWindow& W, TKeySym Sym) {
    if (!W.Popup) X.Activate(W.Id);
    const QPoint Centre = areaNow(W).center();
    Input.MoveTo(Centre.x(), Centre.y());
    Input.Key(Sym);
  }
  // Escape on W until it goes: a key that comes before the window has the
  // keyboard is lost.
  void escape(const TShownWindow& W) {
    for (int Try = 0; Try < 10; ++Try) {
      keyOver(W, SymEscape);
      if (waitGone(W.Id, 1)) return;
    }
  }
  // A click on the caption's close button until W goes: a click that comes
  // while a manager still places the window is lost.
  void closeByCaption(const TShownWindow& W) {
    for (int Try = 0; Try < 5; ++Try) {
      X.Activate(W.Id);
      const QRect Area = areaNow(W);
      clickAt(Area, QPoint(Area.width() - 17, 15));
      if (waitGone(W.Id, 5)) return;
    }
  }

  // Opens bar menu Menu by a click on its title and clicks its item Item;
  // false when the menu did not open.  A disabled item leaves the menu open:
  // Escape closes it, and Disabled tells.
  bool chooseMenuItem(int Menu, int Item, bool& Disabled) {
    const std::set<xcb_window_t> Before = shownNow();
    Main.Area = areaNow(Main);
    clickAt(Main.Area, QPoint(BarTitleX[Menu], BarY));
    const std::optional<TShownWindow> Popup = waitForNew(Before, 10, /*Popup=*/true);
    if (!Popup) return false;
    const int Row = Popup->Area.height() / MenuItems[Menu];
    const QPoint At(Popup->Area.x() + 40, Popup->Area.y() + Row * Item + Row / 2);
    Input.MoveTo(At.x(), At.y());
    Input.Click(At.x(), At.y());
    Disabled = !waitGone(Popup->Id, 5);
    if (Disabled) {
      escape(*Popup);
      waitGone(Popup->Id, 5);
    }
    return true;
  }
  void run(const TCommand& C, bool& Disabled) {
    Disabled = false;
    if (C.Menu >= 0) {
      ASSERT_TRUE(chooseMenuItem(C.Menu, C.Item, Disabled)) << "the menu did not open";
    } else {
      Main.Area = areaNow(Main);
      clickAt(Main.Area, QPoint(ToolFirstX + ToolPitch * C.Button, ToolY));
    }
  }

  // Runs one command of the walk and checks what it shows.
  void step(const TCommand& C) {
    SCOPED_TRACE(C.Name);
    const std::set<xcb_window_t> Before = shownNow();
    const int OpenedBefore = opened().size();
    bool Disabled = false;
    run(C, Disabled);
    if (Disabled) {
      ADD_FAILURE() << "the item is disabled";
      return;
    }
    if (C.Outcome == Nothing || C.Outcome == Opens) {
      const std::optional<TShownWindow> W = waitForNew(Before, QuietSeconds);
      if (W) unexpected(*W);
      if (C.Outcome == Opens) {
        EXPECT_TRUE(WaitUntil([&] { return opened().size() > OpenedBefore; }, 10)) << "nothing was opened";
      }
    } else {
      std::optional<TShownWindow> W = waitForNew(Before);
      ASSERT_TRUE(W) << "no window showed";
      // The wait window may show first while the command works; the
      // command's own window follows it.
      if (C.Outcome != Box && W->Name.trimmed() != QString::fromUtf8(C.Caption)) {
        WaitUntil([&] {
          for (const TShownWindow& N : others(Before))
            if (!N.Popup && N.Name.trimmed() == QString::fromUtf8(C.Caption)) W = N;
          return W->Name.trimmed() == QString::fromUtf8(C.Caption);
        });
      }
      const QImage Shot = picture(*W, fileName(C.Name));
      if (C.Outcome == Box) {
        EXPECT_FALSE(errorIcon(Shot)) << "an error box: " << W->Name.toStdString();
        escape(*W);
      } else {
        EXPECT_EQ(W->Name.trimmed(), QString::fromUtf8(C.Caption));
        if (C.Outcome == Dialog) {
          escape(*W);
        } else {
          closeByCaption(*W);
        }
      }
      EXPECT_TRUE(waitGone(W->Id)) << W->Name.toStdString() << " stayed";
    }
    settleBack(Before);
  }
  // Fails for a window no step expected, pictured and closed.
  void unexpected(const TShownWindow& W) {
    const QImage Shot = picture(W, QStringLiteral("unexpected"));
    ADD_FAILURE() << "an unexpected window \"" << W.Name.toStdString() << "\""
                  << (errorIcon(Shot) ? " with the error icon" : "");
    escape(W);
    if (!waitGone(W.Id, 5)) X.RequestClose(W.Id);
    waitGone(W.Id, 10);
  }
  // After a step only the windows of before remain; the program still runs
  // and has said nothing on stderr.
  void settleBack(const std::set<xcb_window_t>& Before) {
    for (const TShownWindow& W : others(Before)) unexpected(W);
    ASSERT_TRUE(running()) << "the program ended: " << errors().toStdString();
    EXPECT_EQ(errors(), QString());
  }
  QStringList opened() {
    QFile File(path("opened.txt"));
    if (!File.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  // ---- statistics

  // Program > Statistics: the window and its counts, the histogram with the
  // wheel, a band and its undo, Print, the picture saved, and both closed.
  void statistics(const QString& Tag) {
    SCOPED_TRACE("Statistics " + Tag.toStdString());
    const std::set<xcb_window_t> Before = shownNow();
    bool Disabled = false;
    ASSERT_TRUE(chooseMenuItem(6, 1, Disabled) && !Disabled);
    // The statistics window shows, or a box with the error icon.
    std::optional<TShownWindow> Window;
    WaitUntil([&] {
      for (const TShownWindow& W : others(Before))
        if (!W.Popup && (W.Name.trimmed() == QLatin1String("Statistics") || errorIcon(GrabPainted(W.Id, 2)))) {
          Window = W;
          return true;
        }
      return !running();
    });
    ASSERT_TRUE(Window) << "no window showed";
    const QImage Counts = picture(*Window, "statistics-" + Tag);
    if (Window->Name.trimmed() != QLatin1String("Statistics")) {
      ADD_FAILURE() << "\"" << Window->Name.toStdString() << "\" showed instead of the statistics"
                    << (errorIcon(Counts) ? ", with the error icon" : "");
      escape(*Window);
      waitGone(Window->Id);
      settleBack(Before);
      return;
    }
    Window->Area = areaNow(*Window);
    const std::set<xcb_window_t> WithStatistics = shownNow();
    // The counts come in after the window shows; "Histogram" is enabled
    // once they are all in.
    const QPoint Histogram(StatisticsHistogramFromCorner.x(), Window->Area.height() - StatisticsHistogramFromCorner.y());
    constexpr int CaptionInk = 20;
    EXPECT_TRUE(WaitUntil([&] {
      return blackPixels(GrabPainted(Window->Id, 2).copy(QRect(Histogram - QPoint(40, 7), QSize(80, 14)))) > CaptionInk;
    })) << "\"Histogram\" never enabled";
    clickAt(Window->Area, Histogram);
    std::optional<TShownWindow> Graph = waitForNew(WithStatistics);
    ASSERT_TRUE(Graph) << "no histogram";
    GrabPainted(Graph->Id, 10);
    Graph->Area = areaNow(*Graph);
    EXPECT_EQ(Graph->Name, QStringLiteral("Histogram of references"));
    chart(*Graph, Tag);
    clickAt(Graph->Area, QPoint(ChartToolFirstX + ChartToolPitch * ChartExit, ToolY - 22));
    EXPECT_TRUE(waitGone(Graph->Id)) << "the chart window's Exit left it open";
    const QPoint Exit = QPoint(Window->Area.width(), Window->Area.height()) - StatisticsExitFromCorner;
    clickAt(Window->Area, Exit);
    // A window manager still moving the focus from the closed chart may
    // take the first click.
    if (!waitGone(Window->Id, 10)) clickAt(Window->Area, Exit);
    EXPECT_TRUE(waitGone(Window->Id)) << "the statistics window's Exit left it open";
    settleBack(Before);
  }

  void chart(const TShownWindow& Graph, const QString& Tag) {
    // The chart paints after the window's frame and tools.
    WaitUntil([&] { return pixelsOf(GrabPainted(Graph.Id, 2), BarColor) > 1000; }, 10);
    const QImage Shown = picture(Graph, "histogram-" + Tag);
    ASSERT_FALSE(Shown.isNull());
    EXPECT_GT(pixelsOf(Shown, BarColor), 1000) << "no bars";
    // The plot: where the bars stand.
    QRect Plot;
    for (int Y = 0; Y < Shown.height(); ++Y)
      for (int X = 0; X < Shown.width(); ++X)
        if (Shown.pixel(X, Y) == BarColor) Plot |= QRect(X, Y, 1, 1);
    ASSERT_GT(Plot.width(), 100);
    const QPoint Centre = Graph.Area.topLeft() + Plot.center();
    const auto now = [&] { return GrabPainted(Graph.Id, 5); };

    // The wheel over the chart zooms in; Unscaling undoes it.
    Input.MoveTo(Centre.x(), Centre.y());
    Input.Press(XWheelUp);
    Input.Release(XWheelUp);
    // Zoomed in, fewer years are in sight.
    const int Bars = barsAcross(Shown, BarColor);
    EXPECT_TRUE(WaitUntil([&] { return barsAcross(now(), BarColor) < Bars; }, 10)) << "the wheel did not zoom in";
    picture(Graph, "histogram-wheel-" + Tag);
    clickAt(Graph.Area, QPoint(ChartToolFirstX + ChartToolPitch * 6, ToolY - 22));
    EXPECT_TRUE(WaitUntil([&] { return differing(now(), Shown) < 200; }, 10)) << "Unscaling did not undo the wheel";

    // A band from left to right zooms into it; one from right to left undoes.
    const QPoint From(Plot.left() + Plot.width() * 3 / 10, Plot.top() + 10);
    const QPoint To(Plot.left() + Plot.width() * 6 / 10, Plot.bottom() - 10);
    drag(Graph, From, To, Tag);
    EXPECT_TRUE(WaitUntil([&] { return differing(now(), Shown) > 1000; }, 10)) << "the band did not zoom";
    picture(Graph, "histogram-zoomed-" + Tag);
    drag(Graph, To, From, QString());
    EXPECT_TRUE(WaitUntil([&] { return differing(now(), Shown) < 200; }, 10)) << "the band was not undone";

    // Print without a printer: its error, and no file anywhere.
    const QMap<QString, QByteArray> Files = checksums(Folder.path()), HomeFiles = checksums(Home.path());
    std::set<xcb_window_t> Before = shownNow();
    clickAt(Graph.Area, QPoint(ChartToolFirstX + ChartToolPitch * ChartPrint, ToolY - 22));
    if (const std::optional<TShownWindow> Box = waitForNew(Before)) {
      EXPECT_TRUE(errorIcon(picture(*Box, "print-" + Tag))) << "Print showed no error";
      escape(*Box);
      waitGone(Box->Id);
    } else {
      ADD_FAILURE() << "Print without a printer said nothing";
    }
    EXPECT_EQ(checksums(Folder.path()), Files);
    EXPECT_EQ(checksums(Home.path()), HomeFiles);

    // The picture, under the name the dialog offers.
    const QString Jpeg = path("report/biblio.jpg");
    QFile::remove(Jpeg);
    Before = shownNow();
    clickAt(Graph.Area, QPoint(ChartToolFirstX + ChartToolPitch * ChartSave, ToolY - 22));
    if (const std::optional<TShownWindow> Dialog = waitForNew(Before)) {
      picture(*Dialog, "save-picture-" + Tag);
      // Return takes the name offered.
      for (int Try = 0; Try < 10; ++Try) {
        keyOver(*Dialog, SymReturn);
        if (waitGone(Dialog->Id, 2)) break;
      }
      EXPECT_TRUE(WaitUntil([&] { return QFileInfo(Jpeg).size() > 0; }, 10)) << "no biblio.jpg";
      QFile File(Jpeg);
      ASSERT_TRUE(File.open(QIODevice::ReadOnly));
      EXPECT_TRUE(File.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << "not JPEG";
      QImageReader Reader(Jpeg);
      EXPECT_EQ(Reader.format(), QByteArray("jpeg"));
      const QImage Saved = Reader.read();
      EXPECT_GT(Saved.width(), Plot.width()) << Reader.errorString().toStdString();
    } else {
      ADD_FAILURE() << "Save to file showed no dialog";
    }

    // Image to buffer: nothing to see.
    Before = shownNow();
    clickAt(Graph.Area, QPoint(ChartToolFirstX + ChartToolPitch * ChartToClipboard, ToolY - 22));
    if (const std::optional<TShownWindow> W = waitForNew(Before, QuietSeconds)) unexpected(*W);
  }

  // A left-button drag over the chart from From to To (window coordinates) in
  // eight moves; the band shows while the button is down (pictured when Tag
  // names the picture).
  void drag(const TShownWindow& Graph, QPoint From, QPoint To, const QString& Tag) {
    const auto at = [&](int Step) { return Graph.Area.topLeft() + From + (To - From) * Step / 8; };
    Input.MoveTo(at(0).x(), at(0).y());
    const QImage Before = GrabPainted(Graph.Id, 5);
    Input.Press(XLeft);
    for (int Step = 1; Step <= 8; ++Step) Input.MoveTo(at(Step).x(), at(Step).y());
    // The band's top edge, while the button is still down.
    const int Top = std::min(From.y(), To.y());
    const int Left = std::min(From.x(), To.x()) + 2, Right = std::max(From.x(), To.x()) - 2;
    int Changed = 0;
    QImage During;
    WaitUntil(
        [&] {
          During = GrabPainted(Graph.Id, 5);
          Changed = 0;
          for (int X = Left; X < Right; ++X) Changed += During.pixel(X, Top) != Before.pixel(X, Top);
          return Changed > (Right - Left) / 2;
        },
        10);
    EXPECT_GT(Changed, (Right - Left) / 2) << "no band on the screen during the drag";
    if (!Tag.isEmpty()) SaveForReview(During, "shipped-histogram-band-" + Tag + ".png");
    Input.Release(XLeft);
  }

  // ---- the ends

  // Alt+X over the main window: the backup offer shows and its caption's
  // close button declines it; the program ends with 0.
  void altX() {
    const std::set<xcb_window_t> Before = shownNow();
    // The keys again when nothing came of them: a window just shown may not
    // have the keyboard yet.
    std::optional<TShownWindow> Offer;
    for (int Try = 0; Try < 4 && !Offer && running(); ++Try) {
      X.Activate(Main.Id);
      Main.Area = areaNow(Main);
      Input.MoveTo(Main.Area.center().x(), Main.Area.center().y());
      Input.Chord(SymAlt, TKeySym('x'));
      Offer = waitForNew(Before, 15);
    }
    declineBackup(Offer);
  }
  void declineBackup(const std::optional<TShownWindow>& Offer) {
    if (!Offer)
      SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("shipped-no-offer.png"));
    ASSERT_TRUE(Offer) << "no backup offer";
    picture(*Offer, QStringLiteral("backup-offer"));
    EXPECT_EQ(Offer->Name, QStringLiteral("Save database"));
    closeByCaption(*Offer);
    expectEnd(0);
  }

  // ---- bad input

  // The windows shown besides the splash and the wait window, which carry
  // no title of their own.
  std::vector<TShownWindow> messagesAndWindows() {
    std::vector<TShownWindow> Found;
    for (const TShownWindow& W : others({}))
      if (!W.Popup && W.Name != QLatin1String("bibliona")) Found.push_back(W);
    return Found;
  }
  // Waits for the one message of a start on bad input: a box (no main
  // window), of a size a person reads at a glance, pictured and answered.
  void expectOneMessage(const QString& Tag) {
    std::vector<TShownWindow> Shown;
    WaitUntil([&] { return !(Shown = messagesAndWindows()).empty() || !running(); });
    ASSERT_EQ(Shown.size(), 1u) << "no message; stderr: " << errors().toStdString();
    const TShownWindow Box = Shown.front();
    picture(Box, "bad-input-" + Tag);
    EXPECT_LT(Box.Area.width(), 1000) << "\"" << Box.Name.toStdString() << "\", not a message";
    EXPECT_LE(Box.Area.height(), 300) << "not one clear message";
    escape(Box);
    waitGone(Box.Id);
  }
  // Fails for every window but the splash and the main window that shows
  // until the program ends or its main window is up.
  void expectNoSecondMessage(const QString& Tag) {
    WaitUntil([&] {
      for (const TShownWindow& W : messagesAndWindows()) {
        if (W.Area.width() >= 1000) return true;
        ADD_FAILURE() << "a second window after the message: \"" << W.Name.toStdString() << "\"";
        picture(W, "bad-input-" + Tag + "-second");
        escape(W);
        waitGone(W.Id, 10);
      }
      return !running();
    });
  }
  // Starts the copy on a catalog it cannot use: one message and no main
  // window; the program ends with Code, its stderr empty and every file of
  // the folder as it was.
  void expectOneMessageAndTheEnd(const QString& Tag, int Code) {
    const QMap<QString, QByteArray> Files = checksums(Folder.path());
    start();
    expectOneMessage(Tag);
    expectNoSecondMessage(Tag);
    expectEnd(Code);
    EXPECT_EQ(checksums(Folder.path()), Files);
  }

  TXServer X;
  TXInput Input;
  QTemporaryDir Folder;
  QTemporaryDir Home;
  QTemporaryDir Runtime;
  std::unique_ptr<QProcess> Program;
  QTemporaryDir Logs;  // the program's stdout and stderr
  TShownWindow Main;
};

TEST_F(ShippedX11Test, EveryCommandOnceOnTheSample) {
  start();
  ASSERT_TRUE(waitForMainWindow()) << "stderr: " << errors().toStdString();
  picture(Main, QStringLiteral("main"));
  for (const TCommand& C : Walk) {
    step(C);
    if (!running()) break;
  }
  ASSERT_TRUE(running());
  statistics(QStringLiteral("sample"));
  ASSERT_TRUE(running());
  altX();
  EXPECT_EQ(integrity(path("bibliona.sqlite")), QStringLiteral("ok"));

  // Started again, the Exit button ends it.
  start();
  ASSERT_TRUE(waitForMainWindow()) << "stderr: " << errors().toStdString();
  const std::set<xcb_window_t> Before = shownNow();
  Main.Area = areaNow(Main);
  clickAt(Main.Area, QPoint(ToolFirstX + ToolPitch * ExitButton, ToolY));
  declineBackup(waitForNew(Before));
  EXPECT_EQ(integrity(path("bibliona.sqlite")), QStringLiteral("ok"));
}

TEST_F(ShippedX11Test, StatisticsOnTheHundredThousandReferenceCatalog) {
  {
    const refcatalog::TCatalogFile Catalog;
    QFile::remove(path("bibliona.sqlite"));
    ASSERT_TRUE(QFile::copy(Catalog.Path(), path("bibliona.sqlite")));
    QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
  }
  start();
  ASSERT_TRUE(waitForMainWindow()) << "stderr: " << errors().toStdString();
  picture(Main, QStringLiteral("main-100k"));
  statistics(QStringLiteral("100k"));
  ASSERT_TRUE(running());
  // The menu's Exit ends it.
  const std::set<xcb_window_t> Before = shownNow();
  bool Disabled = false;
  ASSERT_TRUE(chooseMenuItem(0, 5, Disabled) && !Disabled);
  declineBackup(waitForNew(Before));
  EXPECT_EQ(integrity(path("bibliona.sqlite")), QStringLiteral("ok"));
}

TEST_F(ShippedX11Test, NoCatalogEndsAfterOneMessage) {
  ASSERT_TRUE(QFile::remove(path("bibliona.sqlite")));
  expectOneMessageAndTheEnd(QStringLiteral("no-catalog"), 1);
}

TEST_F(ShippedX11Test, AReadOnlyCatalogEndsAfterOneMessage) {
  if (RanUnprivileged()) return;
  QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner);
  if (QFile Probe(path("bibliona.sqlite")); Probe.open(QIODevice::ReadWrite))
    GTEST_SKIP() << "this user writes read-only files (root)";
  expectOneMessageAndTheEnd(QStringLiteral("read-only"), 2);
}

// A settings file that holds no settings at all is named in one message and
// left as it is; the program runs on its built-in settings, which name the
// catalog beside it, and closes without writing to either file.
TEST_F(ShippedX11Test, ASettingsFileOfJunkIsNamedOnceAndLeftAsItIs) {
  QByteArray Junk;
  std::uint32_t State = 12345;
  for (int I = 0; I < 3000; ++I) {
    State = State * 1103515245u + 12345u;
    Junk += char(State >> 24);
  }
  QFile Settings(path("bibliona.ini"));
  ASSERT_TRUE(Settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Settings.write(Junk);
  Settings.close();
  const QMap<QString, QByteArray> Files = checksums(Folder.path());
  start();
  expectOneMessage(QStringLiteral("junk-settings"));
  expectNoSecondMessage(QStringLiteral("junk-settings"));
  ASSERT_TRUE(waitForMainWindow());
  altX();
  EXPECT_EQ(checksums(Folder.path()), Files);
}

}  // namespace
