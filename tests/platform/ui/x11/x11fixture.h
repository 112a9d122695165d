// What the tests on the real X11 platform share: a fixture that checks the
// platform and starts the forms, bounded waits that pump Qt and our queue,
// and reading back what the X server shows.
//
// Every wait is bounded in seconds of real time and fails the test when it
// runs out; nothing asserts on how long anything took.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/threads.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <functional>

namespace x11test {

constexpr int WaitSeconds = 10;

// Rests RestMs between two pump turns, running a worker's synchronised
// calls the moment they come, as the program's own wait does.  A plain sleep
// held a worker that hands every step to the GUI thread (the search panel's
// hit count, one row a call) to one step a rest whenever the machine was too
// busy for the worker to queue its next call within the turn.
inline void restServingWorkers(int RestMs = 5) {
  QDeadlineTimer Rest(RestMs);
  while (!Rest.hasExpired()) {
    try {
      CheckSynchronize(Cardinal(std::max<qint64>(Rest.remainingTime(), 1)));
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
}

// Pumps Qt and our queue until Pred holds or Seconds have passed.
inline bool waitUntil(const std::function<bool()>& Pred, int Seconds = WaitSeconds) {
  QDeadlineTimer Deadline(Seconds * 1000);
  while (!Pred()) {
    if (Deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ProcessMessages();
    restServingWorkers();
  }
  return true;
}

inline QWidget* widgetOf(TWinControl* Control) {
  IWindow* Window = FindWindowObject(Control->Handle());
  return Window ? Window->Widget() : nullptr;
}

// The top-level window as the X server shows it.
inline QImage serverShot(QWidget* TopLevel) {
  return TopLevel->screen()->grabWindow(TopLevel->winId()).toImage();
}

// Pumps for Seconds with nothing to wait for, so the server and the
// program finish what the last input started.
inline void settle(int Seconds = 1) {
  waitUntil([] { return false; }, Seconds);
}

// Waits until the server shows Form, then lets it settle.
inline void waitShown(TCustomForm* Form) {
  QWidget* Top = widgetOf(Form);
  ASSERT_TRUE(Top && waitUntil([&] { return Top->isVisible() && !serverShot(Top).isNull(); }));
  settle();
}

// Where a client point of Control lies on the screen, and its centre.
inline QPoint screenPoint(TControl* Control, TPoint Local) {
  const TPoint P = Control->ClientToScreen(Local);
  return {P.X, P.Y};
}
inline QPoint screenCentre(TControl* Control) {
  return screenPoint(Control, TPoint{Control->Width() / 2, Control->Height() / 2});
}

inline QColor qtColor(TColor Color) {
  const TColor RGB = ColorToRGB(Color);
  return QColor(gdi::GetRValue(RGB), gdi::GetGValue(RGB), gdi::GetBValue(RGB));
}

class X11Fixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InitializeForms();
    test::SetFailureReporter([](const String& Message) { ADD_FAILURE() << Message.toStdString(); });
  }
  void TearDown() override {
    test::SetFailureReporter({});
    FinalizeForms();
    test::ResetUi();
  }
};

}  // namespace x11test
