// The program's start-up, run by main() and by the tests alike: the display,
// the Qt application, the units, the single-instance guard, the catalog test
// and the settings, then the main window (mainwindow.h).
#pragma once

#include "platform/rtl/system.h"

#include <cstddef>

// The environment values the choice of the display depends on.
struct TDisplayEnvironment {
  String QtPlatform;      // QT_QPA_PLATFORM
  String Display;         // DISPLAY
  String WaylandDisplay;  // WAYLAND_DISPLAY
  String RuntimeDir;      // XDG_RUNTIME_DIR

  static TDisplayEnvironment FromProcess();
};

// The Qt platform to run on: a QT_QPA_PLATFORM that is set is kept; else
// "xcb" when DISPLAY is set, even in a Wayland session; else "wayland" when
// WAYLAND_DISPLAY is set; else "" (no display at all).
String ChooseQtPlatform(const TDisplayEnvironment& Env);

// Asks the display server of Platform whether it answers, before Qt does: a
// Qt platform plugin that cannot connect aborts the process.  "" when it
// answers (or the platform needs no server, like "offscreen"), else the
// reason, for the user.  The connection that answered stays open until
// ReleaseDisplayProbe (or the next probe): closed before Qt connects, it
// could be the last client of an X server, which then resets and fails
// Qt's connection.
String ProbeDisplay(const String& Platform, const TDisplayEnvironment& Env);
void ReleaseDisplayProbe();

// What a second copy says before it stops.
inline constexpr QLatin1StringView AlreadyRunningText{"The program is already running."};
// What the start says without the catalog beside the program (the folder
// follows the file's name).
inline constexpr QLatin1StringView NoCatalogText{"No database file bibliona.sqlite in %1"};

// The pixel memory the start sets aside for the first windows' images
// (ReservePixelMemory): the main window's, about 7 MB, and the reference
// editor's, about 7 MB, the first time it opens.
inline constexpr std::size_t WindowPixelReserveBytes = std::size_t(16) << 20;

// The whole program: answers its exit code.  Without a usable display it
// says so on stderr and answers non-zero.
int RunProgram(int argc, char** argv);
