// What the tests of the built program on a real X server share: the program
// found in the build folder, bounded waits that poll, and a connection of the
// test's own to the X server that finds the program's windows by their names,
// reads where they are, and closes them as a window manager would.  The test
// process never makes a window; it reads only what the server shows.
#pragma once

#include "tests/platform/ui/x11/xserver.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QThread>

#include <functional>

#include "platform/os/program.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/rtl/strutils.h"

namespace programx11 {

constexpr int WaitSeconds = 60;  // the start loads the whole catalog

// The build folder holds tests/app/x11/<the test> and app/bibliona.
inline String BuildFolder() {
  return QDir::cleanPath(ExtractFilePath(ExecutablePath()) + QStringLiteral("../../.."));
}

// Asks Pred every 50 ms until it holds or Seconds have passed.
inline bool WaitUntil(const std::function<bool()>& Pred, int Seconds = WaitSeconds) {
  QDeadlineTimer Deadline(Seconds * 1000);
  while (!Pred()) {
    if (Deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

// For what must not happen in another process: Still holds now and through
// a further second, time for a reaction posted or on a timer.  (A test of
// windows in its own process pumps meanwhile: x11test::staysTrue.)
inline bool StaysTrue(const std::function<bool()>& Still) {
  const QDeadlineTimer Quiet(1000);
  while (!Quiet.hasExpired()) {
    if (!Still()) return false;
    QThread::msleep(50);
  }
  return Still();
}

// Painted: a window of the program's own shows its caption, the bar in a
// caption colour with its text on it.  A window mapped before its first
// paint reached the server grabs as whatever lies behind it, which may well
// have many colours (a chart's grid lines once took a box's place).
inline bool Painted(const QImage& Shot) {
  if (Shot.width() < 100 || Shot.height() < 24) return false;
  const auto rgb = [](int Index) {
    const auto C = gdi::GetSysColor(Index);
    return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
  };
  const QRgb Active = rgb(gdi::COLOR_ACTIVECAPTION), Inactive = rgb(gdi::COLOR_INACTIVECAPTION);
  int Bar = 0, Ink = 0, All = 0;
  // The rows of the caption's text, left of its buttons.
  for (int Y = 6; Y < 20; ++Y)
    for (int X = 6; X < Shot.width() - 80; ++X, ++All) {
      const QRgb P = Shot.pixel(X, Y);
      Bar += P == Active || P == Inactive;
      Ink += qGray(P) < 100;
    }
  return Bar * 2 > All && Ink >= 5;
}

// A window without the program's caption (a file dialog, framed by a
// manager if any) is drawn once its left, right and bottom margins show one
// light face colour.
inline bool FaceDrawn(const QImage& Shot) {
  if (Shot.width() < 100 || Shot.height() < 100) return false;
  const QRgb Face = Shot.pixel(2, Shot.height() - 3);
  if (qGray(Face) < 200) return false;
  int Same = 0, All = 0;
  for (int Y = 0; Y < Shot.height(); ++Y)
    for (int X : {1, 3, Shot.width() - 4, Shot.width() - 2}) Same += Shot.pixel(X, Y) == Face, ++All;
  for (int X = 0; X < Shot.width(); ++X)
    for (int Y : {Shot.height() - 4, Shot.height() - 2}) Same += Shot.pixel(X, Y) == Face, ++All;
  return Same * 10 >= All * 8;
}

// Window's picture once Drawn holds for it.  Null when it never does.
inline QImage GrabPainted(xcb_window_t Window, int Seconds = WaitSeconds,
                          const std::function<bool(const QImage&)>& Drawn = Painted) {
  QImage Shot;
  WaitUntil(
      [&] {
        Shot = QGuiApplication::primaryScreen()->grabWindow(Window).toImage();
        return Drawn(Shot);
      },
      Seconds);
  return Drawn(Shot) ? Shot : QImage();
}

// The test's own connection to the server, shared with the window tests.
using x11test::TShownWindow;
using x11test::TXServer;

}  // namespace programx11
