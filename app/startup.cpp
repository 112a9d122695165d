#include "app/startup.h"

#include "app/fcommon.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/chart/bspline.h"
#include "chartlib/chart/chartunit.h"
#include "chartlib/chart/functions.h"
#include "chartlib/engine/engineunit.h"
#include "chartlib/engine/panelunit.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/dbunit.h"
#include "platform/os/filesys.h"
#include "platform/os/instanceguard.h"
#include "platform/os/osunit.h"
#include "platform/os/program.h"
#include "platform/rtl/units.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/surface.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

String environment(const char* Name) { return qEnvironmentVariable(Name); }

// The probe's connection that answered, held open until the toolkit has its
// own: an X server whose last client leaves resets, and a connection coming
// in during the reset fails, so closing the probe at once could take down
// the very connection it cleared the way for.
int& heldProbe() {
  static int Socket = -1;
  return Socket;
}

void releaseProbe() {
  if (heldProbe() >= 0) ::close(std::exchange(heldProbe(), -1));
}

// Connects a stream socket to Address and holds it: true when a server
// listens there.
bool answers(const sockaddr* Address, socklen_t Length, int Family) {
  const int Socket = ::socket(Family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Socket < 0) return false;
  if (::connect(Socket, Address, Length) != 0) {
    ::close(Socket);
    return false;
  }
  releaseProbe();
  heldProbe() = Socket;
  return true;
}

// A local socket by path; Abstract puts it in the abstract namespace.
bool localAnswers(const QByteArray& Path, bool Abstract) {
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const int Offset = Abstract ? 1 : 0;
  if (Path.isEmpty() || Path.size() + Offset >= int(sizeof(Address.sun_path))) return false;
  std::copy(Path.begin(), Path.end(), Address.sun_path + Offset);
  const socklen_t Length = socklen_t(offsetof(sockaddr_un, sun_path) + Offset + Path.size() + (Abstract ? 0 : 1));
  return answers(reinterpret_cast<const sockaddr*>(&Address), Length, AF_UNIX);
}

bool tcpAnswers(const QByteArray& Host, int Port) {
  addrinfo Hints{};
  Hints.ai_socktype = SOCK_STREAM;
  addrinfo* Found = nullptr;
  if (::getaddrinfo(Host.constData(), QByteArray::number(Port).constData(), &Hints, &Found) != 0) return false;
  bool Connected = false;
  for (addrinfo* Entry = Found; Entry && !Connected; Entry = Entry->ai_next)
    Connected = answers(Entry->ai_addr, Entry->ai_addrlen, Entry->ai_family);
  ::freeaddrinfo(Found);
  return Connected;
}

// DISPLAY is "[host]:number[.screen]"; without a host (or with "unix") the
// server listens on the local socket of its number, else on TCP port 6000 +
// number.
String probeX(const String& Display) {
  const String NoServer = QStringLiteral("no X server answers on DISPLAY \"%1\"").arg(Display);
  const qsizetype Colon = Display.lastIndexOf(u':');
  if (Colon < 0) return QStringLiteral("DISPLAY \"%1\" is not a display name").arg(Display);
  const String Host = Display.left(Colon);
  bool IsNumber = false;
  const int Number = Display.mid(Colon + 1).section(u'.', 0, 0).toInt(&IsNumber);
  if (!IsNumber || Number < 0) return QStringLiteral("DISPLAY \"%1\" is not a display name").arg(Display);
  if (Host.isEmpty() || Host == QStringLiteral("unix")) {
    const QByteArray Path = QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(Number);
    return localAnswers(Path, true) || localAnswers(Path, false) ? String() : NoServer;
  }
  return tcpAnswers(Host.toUtf8(), 6000 + Number) ? String() : NoServer;
}

// WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, or is a full path.
String probeWayland(const TDisplayEnvironment& Env) {
  const String Name = Env.WaylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : Env.WaylandDisplay;
  const String Path = Name.startsWith(u'/') ? Name : Env.RuntimeDir + u'/' + Name;
  return localAnswers(QFile::encodeName(Path), false)
             ? String()
             : QStringLiteral("no Wayland compositor answers on \"%1\"").arg(Path);
}

void reportNoDisplay(const String& Problem) {
  std::fprintf(stderr,
               "bibliona: cannot open a display: %s.\nStart it in a graphical session, or set "
               "QT_QPA_PLATFORM=offscreen to run it without a screen.\n",
               Problem.toUtf8().constData());
}

// A server that listens may still turn the connection down (its client
// limit, an authorization it does not accept, a server going away): Qt's
// platform plugin then ends the process with a fatal message, an abort the
// user never sees.  While Qt starts, a fatal message ends the program with
// ours and code 1 instead.
QtMessageHandler& qtHandlerBeforeStart() {
  static QtMessageHandler Handler = nullptr;
  return Handler;
}

// What the user is told when that happens.
String& refusal() {
  static String Problem;
  return Problem;
}

void startMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type != QtFatalMsg) {
    qtHandlerBeforeStart()(Type, Context, Message);
    return;
  }
  reportNoDisplay(refusal());
  std::fflush(stderr);
  std::_Exit(1);
}

// The guard, the catalog test, the splash and the settings, then the main
// window.
int runCatalog() {
  if (!CheckSingleInstance()) {
    ShowMessageBox(TMessageKind::Warning, String(AlreadyRunningText));
    return 1;
  }
  // The test always looks for the sample's name, whatever the settings name.
  const String DefaultCatalog = ProgramFolder() + QStringLiteral("bibliona.sqlite");
  if (!FileExists(DefaultCatalog)) {
    ShowMessageBox(TMessageKind::Warning, String(NoCatalogText).arg(ProgramFolder()));
    ReportMissingCatalog(DefaultCatalog);
    return 1;
  }
  Application->Initialize();
  ShowSplash();
  Application->SetTitle(ProductName);
  ReportFailedOpeners();
  return RunMainWindow();
}

}  // namespace

TDisplayEnvironment TDisplayEnvironment::FromProcess() {
  return {environment("QT_QPA_PLATFORM"), environment("DISPLAY"), environment("WAYLAND_DISPLAY"),
          environment("XDG_RUNTIME_DIR")};
}

String ChooseQtPlatform(const TDisplayEnvironment& Env) {
  if (!Env.QtPlatform.isEmpty()) return Env.QtPlatform;
  if (!Env.Display.isEmpty()) return QStringLiteral("xcb");
  if (!Env.WaylandDisplay.isEmpty()) return QStringLiteral("wayland");
  return String();
}

void ReleaseDisplayProbe() { releaseProbe(); }

String ProbeDisplay(const String& Platform, const TDisplayEnvironment& Env) {
  // "name:option=value,..." chooses the plugin by the name before the colon.
  const String Name = Platform.section(u':', 0, 0);
  if (Name.isEmpty()) return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
  if (Name == QStringLiteral("xcb"))
    return Env.Display.isEmpty() ? QStringLiteral("DISPLAY is not set") : probeX(Env.Display);
  if (Name.startsWith(QStringLiteral("wayland"))) return probeWayland(Env);
  return String();
}

int RunProgram(int argc, char** argv) {
  // First, so that its pages are made while the rest starts.
  ReservePixelMemory(WindowPixelReserveBytes);
  const TDisplayEnvironment Env = TDisplayEnvironment::FromProcess();
  const String Platform = ChooseQtPlatform(Env);
  const String Problem = ProbeDisplay(Platform, Env);
  if (!Problem.isEmpty()) {
    reportNoDisplay(Problem);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", Platform.toUtf8());
  refusal() = Platform == QStringLiteral("xcb")
                  ? QStringLiteral("the X server on DISPLAY \"%1\" refused the connection").arg(Env.Display)
                  : QStringLiteral("the display server of \"%1\" refused the connection").arg(Platform);
  qtHandlerBeforeStart() = qInstallMessageHandler(startMessage);
  QApplication App(argc, argv);
  qInstallMessageHandler(qtHandlerBeforeStart());
  releaseProbe();
  // The grid services hook into the data grid, so the grid starts first;
  // the chart library's layers follow in their own order.
  InitializeUnits({RtlUnit, DbUnit, OsUnit, GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridsUnitEh,
                   AxisGridsUnitEh, DBGridsUnitEh, GridLibServicesUnitEh, ChartMessagesUnit, CanvasUnit,
                   GDIPlusCanvasUnit, PanelUnit, EngineUnit, FunctionsUnit, ChartUnit, SmoothingUnit});
  const int ExitCode = runCatalog();
  ReleaseSingleInstance();
  FinalizeUnits();
  return ExitCode;
}
