// What the tests of the program as shipped share: the built executable
// started from a copy of its folder (the tests' sample catalog beside it, a
// home and a runtime folder of its own, a default program that notes the
// addresses it is asked to open) on the X server the test runs under, driven
// only by input the server itself makes (XTEST) and read only from what the
// server shows: the window tree, the windows' names and places, their
// pictures.
//
// Every key or click must take the first time; only a window manager's focus
// hand-over earns a second try (tries()), and the tries are reported at the
// end of each test.
#pragma once

#include "tests/app/x11/mainwindowtoolbar.h"
#include "tests/app/x11/programx11.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/programenvironment.h"
#include "tests/support/testing.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace programx11 {

using x11test::SymEscape;
using x11test::SymInsert;
using x11test::TKeySym;
using x11test::TXInput;
using x11test::UnderWindowManager;

// How long a command may take to show its window; the sanitized build and
// the 100,000-reference catalog are slow.
constexpr int WindowSeconds = 60;
// How long a key or click is given before a manager's focus hand-over is
// taken to have swallowed it.
constexpr int HandOverSeconds = 10;

// A file dialog is drawn once it shows the program's caption, or its face
// where a manager frames it instead.
inline bool DialogDrawn(const QImage& Shot) { return Painted(Shot) || FaceDrawn(Shot); }

inline QByteArray Checksum(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256).toHex();
}

// The first column of the first row Sql answers in Catalog, with Arg bound to
// its first parameter when given; read without writing, waiting out a store
// of the program's in progress.  Empty when the catalog or the statement
// fails.
inline QString CatalogValue(const QString& Catalog, const char* Sql, const QString& Arg = QString()) {
  sqlite3* Db = nullptr;
  QString Answer;
  if (sqlite3_open_v2(Catalog.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(Db, WindowSeconds * 1000);
    sqlite3_stmt* Stmt = nullptr;
    if (sqlite3_prepare_v2(Db, Sql, -1, &Stmt, nullptr) == SQLITE_OK) {
      if (!Arg.isNull()) sqlite3_bind_text(Stmt, 1, Arg.toUtf8().constData(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(Stmt) == SQLITE_ROW)
        Answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, 0)));
    }
    sqlite3_finalize(Stmt);
  }
  sqlite3_close(Db);
  return Answer;
}

// The pixels in which two pictures differ, for a check either way: "it
// changed" (AtLeast) or "it is as before" (FewerThan).  A failed grab (either
// picture missing, or the two of different sizes) answers no to both, so it
// fails the check whichever way it asks.
struct TPixelDifference {
  bool Compared;
  int Count;
  bool AtLeast(int Pixels) const { return Compared && Count >= Pixels; }
  bool FewerThan(int Pixels) const { return Compared && Count < Pixels; }
};
inline TPixelDifference DifferingPixels(const QImage& A, const QImage& B) {
  if (A.isNull() || B.isNull() || A.size() != B.size()) return {false, 0};
  int Count = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X) Count += A.pixel(X, Y) != B.pixel(X, Y);
  return {true, Count};
}

// Every file under Folder with its checksum.
inline QMap<QString, QByteArray> Checksums(const QString& Folder) {
  QMap<QString, QByteArray> Sums;
  QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QString Path = It.next();
    Sums.insert(Path, Checksum(Path));
  }
  return Sums;
}

class ShippedX11Fixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(X.Connected());
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    ASSERT_TRUE(Folder.isValid() && Home.isValid() && Runtime.isValid() && Logs.isValid());
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/app/bibliona"), path("bibliona")));
    // The tests' own copy of the sample: the build's one is the user's to change.
    ASSERT_TRUE(QFile::copy(BuildFolder() + QStringLiteral("/tests/sample/bibliona.sqlite"), path("bibliona.sqlite")));
    QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
    // The user's default program: it notes what it was asked to open.
    ASSERT_TRUE(QDir().mkpath(path("opener")));
    QFile Opener(path("opener/xdg-open"));
    ASSERT_TRUE(Opener.open(QIODevice::WriteOnly));
    Opener.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(path("opened.txt")).toUtf8());
    Opener.close();
    Opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                          QFile::ExeOther);
  }
  void TearDown() override {
    reportRetries();
    for (auto& Started : Programs)
      if (Started->state() != QProcess::NotRunning) {
        Started->kill();
        Started->waitForFinished();
      }
  }

  QString path(const char* Name) const { return Folder.filePath(QString::fromUtf8(Name)); }
  void writeFile(const char* Name, const QByteArray& Bytes) {
    QFile File(path(Name));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
  }
  // The settings of a start on the sample's subgroup 614, with nothing else
  // set.
  static constexpr const char* AtSubgroup = "[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,614,1\nDataBase=bibliona.sqlite\n";
  // A settings file opening on subgroup 614 whose backup was made today, so
  // the program's close offers none.
  void writeSettingsBackedUpToday() {
    writeFile("bibliona.ini", AtSubgroup + ("[Save]\nLastSaveDate=" +
                                            QDate::currentDate().toString(Qt::ISODate).toLatin1() + "\nInterval=365\n"));
  }
  QByteArray contents(const char* Name) const {
    QFile File(path(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  // ---- the processes

  // Starts a copy with the display inherited and no platform chosen, so the
  // program picks X itself, as it does for a user; every copy shares the
  // test's home and runtime folders, as two starts by one user do.  Program
  // is the copy started last.
  QProcess* start() {
    QProcessEnvironment Env = IsolatedEnvironment(Home.path(), Runtime.path());
    Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    Env.remove(QStringLiteral("BIBLIONA_REVIEW_PREFIX"));
    Env.insert(QStringLiteral("PATH"), path("opener") + u':' + Env.value(QStringLiteral("PATH")));
    Env.insert(Environment);
    Program = Programs.emplace_back(std::make_unique<QProcess>()).get();
    Program->setProcessEnvironment(Env);
    Program->setWorkingDirectory(Folder.path());
    Program->setStandardOutputFile(Logs.filePath(QStringLiteral("stdout-%1.txt").arg(Programs.size())));
    Program->setStandardErrorFile(Logs.filePath(QStringLiteral("stderr-%1.txt").arg(Programs.size())));
    Program->start(path("bibliona"), {});
    EXPECT_TRUE(Program->waitForStarted());
    return Program;
  }
  // Starts a copy and waits for its main window.
  void startProgram() {
    start();
    ASSERT_TRUE(waitForMainWindow()) << "stderr: " << errors().toStdString();
  }
  // Starts a copy with the settings AtSubgroup.
  void startAtSubgroup() {
    writeFile("bibliona.ini", AtSubgroup);
    startProgram();
  }
  // Without an event loop a process's state is only learnt by asking.
  static bool running(QProcess* Copy) {
    return Copy && Copy->state() != QProcess::NotRunning && !Copy->waitForFinished(0);
  }
  bool running() { return running(Program); }
  // Runs Input while the program is stopped (as a slow window start or a
  // heavy search holds it): the server keeps what it makes for the program
  // until it runs again.
  void whileStopped(const std::function<void()>& Input) {
    const pid_t Pid = pid_t(Program->processId());
    ASSERT_EQ(::kill(Pid, SIGSTOP), 0);
    // The program stops some time after kill returns; input made before
    // would be read by a program still running.
    ASSERT_TRUE(WaitUntil([Pid] { return stopped(Pid); })) << "the program did not stop";
    Input();
    ASSERT_EQ(::kill(Pid, SIGCONT), 0);
  }
  // The process is stopped by a signal (its state in /proc/<pid>/stat, after
  // the name in parentheses).
  static bool stopped(pid_t Pid) {
    QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!Stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray Line = Stat.readAll();
    const qsizetype NameEnd = Line.lastIndexOf(')');
    return NameEnd >= 0 && Line.size() > NameEnd + 2 && Line[NameEnd + 2] == 'T';
  }
  // Whatever the Run-th copy (from 1) wrote to standard error.
  QString errors(int Run) {
    QFile File(Logs.filePath(QStringLiteral("stderr-%1.txt").arg(Run)));
    return File.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(File.readAll()) : QString();
  }
  QString errors() { return errors(int(Programs.size())); }
  // Waits for Copy's end: a normal exit with Code and nothing on stderr.
  void expectEnd(QProcess* Copy, int Code) {
    if (!WaitUntil([&] { return !running(Copy); })) {
      QStringList Names;
      for (const TShownWindow& W : others({})) Names << W.Name;
      SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                    QStringLiteral("shipped-left-at-the-end.png"));
      FAIL() << "the program did not end; its windows: " << Names.join(u',').toStdString();
    }
    EXPECT_EQ(Copy->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Copy->exitCode(), Code);
    EXPECT_EQ(errors(runOf(Copy)), QString());
  }
  void expectEnd(int Code) { expectEnd(Program, Code); }

  // ---- the windows

  // The windows the server shows besides those in Known.
  std::vector<TShownWindow> others(const std::set<xcb_window_t>& Known) {
    std::vector<TShownWindow> New;
    for (const TShownWindow& W : X.Shown())
      if (!Known.count(W.Id) && W.Area.width() > 8) New.push_back(W);
    return New;
  }
  // The named windows besides Known, menus, the splash and the wait window
  // (named after the program) left out: the messages and windows a user
  // reads.
  std::vector<TShownWindow> windowsBesides(const std::set<xcb_window_t>& Known) {
    std::vector<TShownWindow> Found;
    for (const TShownWindow& W : others(Known))
      if (!W.Popup && W.Name != QLatin1String("bibliona")) Found.push_back(W);
    return Found;
  }
  std::set<xcb_window_t> shownNow() {
    std::set<xcb_window_t> Ids;
    for (const TShownWindow& W : X.Shown()) Ids.insert(W.Id);
    return Ids;
  }
  // Waits for a window besides Known to show (one not a menu when Popup is
  // false); the first such one, or none after Seconds or at the program's
  // end.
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
  static bool isMainWindow(const TShownWindow& W) { return !W.Popup && W.Area.width() >= 1000; }
  bool waitForMainWindow() {
    return WaitUntil([&] {
      for (const TShownWindow& W : X.Shown())
        if (isMainWindow(W)) {
          Main = W;
          return true;
        }
      return !running();
    }) && running();
  }
  // W's picture once painted, kept for review as shipped-Name.png; Pictured
  // names the file for the failure messages, or says the window never
  // painted.
  QImage picture(const TShownWindow& W, const QString& Name,
                 const std::function<bool(const QImage&)>& Drawn = Painted) {
    const QImage Shot = GrabPainted(W.Id, 10, Drawn);
    if (Shot.isNull()) {
      // What covers it or what it shows instead, on the whole screen.
      const QString Screen = SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                           QStringLiteral("shipped-") + Name + QStringLiteral("-never-drawn.png"));
      ADD_FAILURE() << "\"" << W.Name.toStdString() << "\" was never drawn: " << Screen.toStdString();
      Pictured = QStringLiteral("\"%1\" was never drawn").arg(W.Name);
    } else {
      Pictured = SaveForReview(Shot, QStringLiteral("shipped-") + Name + QStringLiteral(".png"));
    }
    return Shot;
  }

  // ---- input

  void clickAt(const QRect& Area, QPoint At) { Input.Click(Area.x() + At.x(), Area.y() + At.y()); }
  // A click on a window (not one that opens a menu, which holds the pointer)
  // whose press the window manager, if any, has handed on to the window, so
  // that keys made behind it come behind it.
  void clickHandedOn(QPoint At) {
    Input.Click(At.x(), At.y());
    EXPECT_TRUE(WaitUntil([&] { return Input.PointerFree(); })) << "the click stayed with the window manager";
  }
  // Keys go to the window under the pointer when no manager gives the focus.
  // A manager may still move a window after it showed: where it is now.
  QRect areaNow(const TShownWindow& W) {
    const QRect Now = X.Area(W.Id);
    return Now.isEmpty() ? W.Area : Now;
  }
  // A key for W once it is drawn (a menu at once).
  void keyOver(const TShownWindow& W, TKeySym Sym) {
    if (!W.Popup) {
      GrabPainted(W.Id, 10, DialogDrawn);
      X.Activate(W.Id);
    }
    const QPoint Centre = areaNow(W).center();
    Input.MoveTo(Centre.x(), Centre.y());
    Input.Key(Sym);
  }

  // Does Act and waits for Done.  The program must take the first key or
  // click: without a manager a second try is a fault.  A manager may still
  // be handing the focus over when the first comes (and take it for
  // itself): under one a second try is allowed, counted under What and
  // reported at the end.
  bool tries(const std::string& What, const std::function<void()>& Act, const std::function<bool()>& Done,
             int Seconds = WindowSeconds) {
    const int Allowed = UnderWindowManager() ? 2 : 1;
    for (int Try = 1; Try <= Allowed; ++Try) {
      if (Try > 1) ++Retries[What];
      Act();
      if (WaitUntil(Done, Try < Allowed ? HandOverSeconds : Seconds)) return true;
    }
    return false;
  }

  // Ins over the main window: the reference editor it opens on a new
  // reference; none when it showed none.
  std::optional<TShownWindow> addReference() {
    const std::set<xcb_window_t> Known = shownNow();
    std::optional<TShownWindow> Editor;
    tries("Ins", [&] { keyOver(Main, SymInsert); },
          [&] {
            for (const TShownWindow& W : others(Known))
              if (!W.Popup && W.Name.trimmed() == QLatin1String("Edit")) Editor = W;
            return Editor.has_value() || !running();
          });
    return Editor;
  }

  // Escape on W, which goes.
  void escape(const TShownWindow& W) {
    EXPECT_TRUE(tries("Escape", [&] { keyOver(W, SymEscape); }, [&] { return !shownNow().count(W.Id); }))
        << "Escape left \"" << W.Name.toStdString() << "\" open";
  }
  // A click on the caption's close button of W, which goes.
  void closeByCaption(const TShownWindow& W) {
    GrabPainted(W.Id, 10);
    const auto click = [&] {
      X.Activate(W.Id);
      const QRect Area = areaNow(W);
      clickAt(Area, QPoint(Area.width() - 17, 15));
    };
    EXPECT_TRUE(tries("close button", click, [&] { return !shownNow().count(W.Id); }))
        << "the close button left \"" << W.Name.toStdString() << "\" open";
  }

  TXServer X;
  TXInput Input;
  QTemporaryDir Folder;
  QTemporaryDir Home;
  QTemporaryDir Runtime;
  QTemporaryDir Logs;  // the copies' stdout and stderr
  std::vector<std::unique_ptr<QProcess>> Programs;
  QProcess* Program = nullptr;
  QProcessEnvironment Environment;  // a test's own additions for the next start
  TShownWindow Main;
  QString Pictured;  // the last picture's file

private:
  int runOf(QProcess* Copy) const {
    for (std::size_t Run = 0; Run < Programs.size(); ++Run)
      if (Programs[Run].get() == Copy) return int(Run) + 1;
    return 0;
  }
  void reportRetries() {
    std::string Line;
    for (const auto& [What, Count] : Retries) Line += " " + What + ": " + std::to_string(Count) + ";";
    std::printf("retries%s%s\n", UnderWindowManager() ? " under the window manager:" : ":",
                Line.empty() ? " none" : Line.c_str());
    RecordProperty("retries", Line.empty() ? "none" : Line);
  }

  std::map<std::string, int> Retries;
};

}  // namespace programx11
