// The built program as its user gets it: started in a folder of its own on
// the X server of DISPLAY, and watched from that server (which top levels
// show, whether they are painted, how much CPU the process has used).
//
// Needs BIBLIONA_BUILD_DIR (the build tree holding app/bibliona) and libxcb.
#pragma once

#include "bench/support/mainwindowstart.h"
#include "bench/support/referencecatalog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include <unistd.h>
#include <xcb/xcb.h>

namespace refcatalog {

// The X server of DISPLAY as the program's user sees it: its top-level
// windows and what they show.
class TDisplay {
public:
  TDisplay() : FConnection(xcb_connect(nullptr, nullptr)) {
    if (Connected()) FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
  }
  ~TDisplay() { xcb_disconnect(FConnection); }
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  bool Connected() const { return xcb_connection_has_error(FConnection) == 0; }

  // A mapped top level at least MinWidth wide other than Except (the main
  // window is the widest; the splash is narrower), 0 for none.  Under a
  // window manager, the program's own window inside the manager's frame:
  // the frame shows the manager's drawing before the program paints.
  xcb_window_t WideWindow(int MinWidth, xcb_window_t Except = 0) {
    return wideLeaf(FRoot, MinWidth, Except);
  }

  // Painted: a window before its first paint shows one colour.  Rows across
  // the window are enough to tell, and reading them costs the server little.
  bool Painted(xcb_window_t Window) {
    constexpr int PaintedColours = 5;
    std::set<std::uint32_t> Colours;
    forEachSampledRow(Window, [&](const std::uint32_t* Pixels, int Width) {
      for (int X = 0; X < Width; X += PixelStep) Colours.insert(Pixels[X] & 0xFFFFFF);
      return int(Colours.size()) < PaintedColours;
    });
    return int(Colours.size()) >= PaintedColours;
  }

  // The same rows as Painted reads, as they show now: a window shown again
  // shows at first what lay under it, so what it shows is told by comparing.
  QByteArray Sample(xcb_window_t Window) {
    QByteArray Rows;
    forEachSampledRow(Window, [&](const std::uint32_t* Pixels, int Width) {
      Rows.append(reinterpret_cast<const char*>(Pixels), qsizetype(Width) * 4);
      return true;
    });
    return Rows;
  }

private:
  static constexpr int RowStep = 25;
  static constexpr int PixelStep = 3;

  // Row(Pixels, Width) for every RowStep-th row from the top while it
  // answers true.
  template <typename TRow> void forEachSampledRow(xcb_window_t Window, TRow Row) {
    const QSize Size = size(Window);
    for (int Y = 0; Y < Size.height(); Y += RowStep) {
      xcb_get_image_reply_t* Reply = xcb_get_image_reply(
          FConnection,
          xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, 0, std::int16_t(Y),
                        std::uint16_t(Size.width()), 1, ~0u),
          nullptr);
      if (!Reply) return;
      const bool Whole = xcb_get_image_data_length(Reply) >= Size.width() * 4;
      const bool More =
          !Whole || Row(reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(Reply)), Size.width());
      free(Reply);
      if (!More) return;
    }
  }

  // The first window under Parent at least MinWidth wide with no such
  // window inside it, other than Except; 0 for none.
  xcb_window_t wideLeaf(xcb_window_t Parent, int MinWidth, xcb_window_t Except) {
    for (const xcb_window_t Child : wideChildren(Parent, MinWidth)) {
      const xcb_window_t Found = wideChildren(Child, MinWidth).empty() ? (Child != Except ? Child : 0)
                                                                         : wideLeaf(Child, MinWidth, Except);
      if (Found) return Found;
    }
    return 0;
  }

  // Parent's viewable children at least MinWidth wide, the topmost first (a
  // manager's frame keeps windows of its own under the program's).
  std::vector<xcb_window_t> wideChildren(xcb_window_t Parent, int MinWidth) {
    std::vector<xcb_window_t> Wide;
    xcb_query_tree_reply_t* Tree =
        xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, Parent), nullptr);
    if (!Tree) return Wide;
    const xcb_window_t* Children = xcb_query_tree_children(Tree);
    for (int I = xcb_query_tree_children_length(Tree) - 1; I >= 0; --I)
      if (viewable(Children[I]) && width(Children[I]) >= MinWidth) Wide.push_back(Children[I]);
    free(Tree);
    return Wide;
  }

  bool viewable(xcb_window_t Window) {
    xcb_get_window_attributes_reply_t* Reply =
        xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, Window), nullptr);
    const bool Viewable = Reply && Reply->map_state == XCB_MAP_STATE_VIEWABLE && !Reply->override_redirect;
    free(Reply);
    return Viewable;
  }
  QSize size(xcb_window_t Window) {
    xcb_get_geometry_reply_t* Reply =
        xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, Window), nullptr);
    const QSize Size = Reply ? QSize(Reply->width, Reply->height) : QSize();
    free(Reply);
    return Size;
  }
  int width(xcb_window_t Window) { return size(Window).width(); }

  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
};

// The CPU time a process has used so far, in seconds.
inline double processCpuSeconds(qint64 Pid) {
  QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
  if (!Stat.open(QIODevice::ReadOnly)) return 0;
  // utime and stime are the 14th and 15th fields; the name (field 2) may
  // hold blanks, so counting starts after its closing parenthesis.
  const QByteArray Line = Stat.readAll();
  const QList<QByteArray> Fields = Line.mid(Line.lastIndexOf(')') + 2).split(' ');
  constexpr int UserField = 11;  // field 14 counted from field 3
  if (Fields.size() <= UserField + 1) return 0;
  return double(Fields[UserField].toLongLong() + Fields[UserField + 1].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The built program in a folder of its own with a copy of the catalog of
// References, started with its own home and runtime folders on the X server
// of DISPLAY.  Each Start is a fresh start on the copy as the last run left
// it; the destructor kills a program still running.
class TShippedProgram {
public:
  static QString BuiltProgram() { return QStringLiteral(BIBLIONA_BUILD_DIR "/app/bibliona"); }

  explicit TShippedProgram(int References) : TShippedProgram(BuiltProgram(), catalogFile(References).Path()) {}
  // Program, the built one or another to be started the same way, beside a
  // copy of Catalog.
  TShippedProgram(const QString& Program, const QString& Catalog)
      : FProgram(FFolder.filePath(QFileInfo(Program).fileName())) {
    QFile::copy(Program, FProgram);
    QFile::copy(Catalog, path("bibliona.sqlite"));
    QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
    QFile Settings(path("bibliona.ini"));
    Settings.open(QIODevice::WriteOnly);
    Settings.write(ProgramSettings);
    Settings.close();
    FEnvironment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    FEnvironment.insert(QStringLiteral("HOME"), FHome.path());
    FEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral(".config")));
    FEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
  }
  ~TShippedProgram() { Stop(); }
  TShippedProgram(const TShippedProgram&) = delete;
  TShippedProgram& operator=(const TShippedProgram&) = delete;

  void Start() {
    FProcess.setProcessEnvironment(FEnvironment);
    FProcess.setWorkingDirectory(FFolder.path());
    FProcess.start(FProgram, {});
    FProcess.waitForStarted();
  }
  // Without an event loop the process's end is only learnt by asking.
  bool Running() { return FProcess.state() == QProcess::Running && !FProcess.waitForFinished(0); }
  // Polls Condition every PollMs until it holds, the program ends or WaitMs
  // pass.
  bool WaitFor(const std::function<bool()>& Condition, int PollMs, int WaitMs = 60000) {
    QElapsedTimer Clock;
    Clock.start();
    while (Running() && Clock.elapsed() < WaitMs) {
      if (Condition()) return true;
      QThread::msleep(PollMs);
    }
    return false;
  }
  // Starts the program and waits for its main window, the first at least
  // MinWidth wide, painted on Display: the milliseconds from the launch,
  // or -1 when it never shows painted.  The program keeps running.
  double StartAndShow(TDisplay& Display, int MinWidth, int PollMs) {
    QElapsedTimer Clock;
    Clock.start();
    Start();
    xcb_window_t Main = 0;
    const bool Shown = WaitFor([&] { return (Main = Display.WideWindow(MinWidth)) && Display.Painted(Main); }, PollMs);
    return Shown ? double(Clock.nsecsElapsed()) / 1e6 : -1;
  }
  // The CPU the process has used by the time it rests (no CPU for Rest ms).
  double CpuSecondsAtRest(int RestMs = 250, int WaitMs = 60000) {
    QElapsedTimer Clock;
    Clock.start();
    double Cpu = processCpuSeconds(Pid());
    for (double Before = -1; Cpu != Before && Clock.elapsed() < WaitMs; Cpu = processCpuSeconds(Pid())) {
      Before = Cpu;
      QThread::msleep(RestMs);
    }
    return Cpu;
  }
  qint64 Pid() const { return FProcess.processId(); }
  QByteArray Errors() { return FProcess.readAllStandardError(); }
  void Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.kill();
    FProcess.waitForFinished();
  }

private:
  QString path(const char* Name) const { return FFolder.filePath(QString::fromUtf8(Name)); }

  QTemporaryDir FFolder, FHome, FRuntime;
  const QString FProgram;
  QProcessEnvironment FEnvironment = QProcessEnvironment::systemEnvironment();
  QProcess FProcess;
};

}  // namespace refcatalog
