// The program's real file dialog on the X server, looked at and closed as a
// person would: by a click on its caption's close button.
#pragma once

#include "platform/ui/controls/commdlg.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xserver.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

namespace x11test {

// How long the box is given to be drawn and, after the click, to go: a busy
// machine turns the dialog's loop seldom.
constexpr int DialogSeconds = 60;

struct TFileDialogSeen {
  bool Shown = false;
  bool Frameless = false;  // no window manager's frame: the program's own
  QString Title;
  bool CaptionShown = false;  // the caption's colour along the top
  bool ClosedByItsX = false;
};

// Runs Request's file dialog for real.  Once the box shows it is looked at,
// saved for review as Picture and closed by its caption's x (refused when it
// will not go that way, so a fault cannot hang the suite).
inline TFileDialogSeen CloseFileDialogByItsX(TModalRequest& Request, TXInput& Input, const QString& Picture) {
  TFileDialogSeen Seen;
  const TFormFrame Frame = FormFrame(bsDialog);
  const QPoint CaptionLeft(Frame.Border + 2, Frame.Border + 2);
  const auto captionColour = [](QRgb Pixel) {
    const QRgb Rgb = Pixel & 0xFFFFFF;
    return Rgb == (qtColor(clActiveCaption).rgb() & 0xFFFFFF) || Rgb == (qtColor(clInactiveCaption).rgb() & 0xFFFFFF);
  };
  // The box runs a loop of its own: it is looked for on every turn.
  QTimer Watcher;
  Watcher.setInterval(20);
  QObject::connect(&Watcher, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible()) return;
    Watcher.stop();
    Seen.Shown = true;
    Seen.Frameless = Box->windowFlags().testFlag(Qt::FramelessWindowHint);
    Seen.Title = Box->windowTitle();
    QImage Shot;
    Seen.CaptionShown = waitUntil([&] {
      Shot = serverShot(Box);
      return !Shot.isNull() && captionColour(Shot.pixel(CaptionLeft));
    }, DialogSeconds);
    SaveForReview(Shot, Picture);
    // Where the server shows the box: a window manager places a window
    // before it maps it, and Qt learns the place only later.
    const QRect Place = TXServer().Area(Box->winId());
    const QPoint Close = Place.topLeft() + QPoint(Place.width() - 17, 15);
    Input.Click(Close.x(), Close.y());
    Seen.ClosedByItsX = waitUntil([Box] { return !Box->isVisible(); }, DialogSeconds);
    if (!Seen.ClosedByItsX) Box->reject();
  });
  Watcher.start();
  Request.Result = RunCommonDialog(Request);
  return Seen;
}

}  // namespace x11test
