// What the tests on the real X11 platform share: a fixture that checks the
// platform and starts the forms, bounded waits that pump Qt and our queue,
// and reading back what the X server shows.
//
// Every wait is bounded in seconds of real time and fails the test when it
// runs out; nothing asserts on how long anything took.  A test waits on the
// condition it checks (waitUntil), on the program having handled the input
// so far (waitHandled) or on a window being shown (waitShown); only
// staysTrue, for what must not happen, lets time pass.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/threads.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputmark_p.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/x11/xserver.h"
#include "tests/support/testing.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QtGui/qguiapplication_platform.h>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// One turn of the pump: Qt's events, our queue, a rest serving workers.
inline void pumpTurn() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ProcessMessages();
  restServingWorkers();
}

// Pumps Qt and our queue until Pred holds or Seconds have passed.
inline bool waitUntil(const std::function<bool()>& Pred, int Seconds = WaitSeconds) {
  QDeadlineTimer Deadline(Seconds * 1000);
  while (!Pred()) {
    if (Deadline.hasExpired()) return false;
    pumpTurn();
  }
  return true;
}

// Waits until the program has read every event the server sent it before
// this call and has handled them to the end: the program's own input mark,
// which the server queues behind every event it sent the program before
// (the input of TXInput among them: each of its calls returns once the
// server has handled it), is read, and a pump round found no Qt event,
// message or synchronised call left, so what they changed is painted and
// handed to the server, which a grab on Qt's connection then shows.
inline bool waitHandled(int Seconds = WaitSeconds) {
  const std::uint32_t Mark = ui_detail::SendInputMark();
  return waitUntil([Mark] { return ui_detail::InputMarkReached(Mark) && test::PumpUntilIdle(); }, Seconds);
}

// A manager has put Window into a frame of its own.
inline bool framedByManager(xcb_window_t Window) {
  xcb_connection_t* Connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_query_tree_reply_t* Tree = xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Window), nullptr);
  const bool Result = Tree && Tree->parent != Tree->root;
  std::free(Tree);
  return Result;
}

// For a test that asserts that something does not happen, and the one place
// these tests let time pass: Still holds once the input so far is handled
// and on through Seconds more, time for a reaction posted or on a timer.
inline bool staysTrue(const std::function<bool()>& Still, int Seconds = 1) {
  if (!waitHandled()) return false;
  QDeadlineTimer Quiet(Seconds * 1000);
  while (!Quiet.hasExpired()) {
    if (!Still()) return false;
    pumpTurn();
  }
  return Still();
}

inline QWidget* widgetOf(TWinControl* Control) {
  IWindow* Window = FindWindowObject(Control->Handle());
  return Window ? Window->Widget() : nullptr;
}

// The top-level window as the X server shows it.
inline QImage serverShot(QWidget* TopLevel) {
  return TopLevel->screen()->grabWindow(TopLevel->winId()).toImage();
}

// The server shows Top: it is mapped and exposed, and under a window
// manager framed, so it stands where the manager placed it.
inline bool shownOnServer(QWidget* Top) {
  const QWindow* Window = Top ? Top->windowHandle() : nullptr;
  if (!Window || !Top->isVisible() || !Window->isExposed()) return false;
  const bool Managed = UnderWindowManager() && !(Window->flags() & Qt::BypassWindowManagerHint) &&
                       Window->type() != Qt::Popup && Window->type() != Qt::ToolTip;
  return !Managed || framedByManager(xcb_window_t(Top->winId()));
}

// Waits until the server shows Top, or Control's window, and the program
// has drawn it.
inline void waitShown(QWidget* Top) {
  ASSERT_TRUE(Top && waitUntil([Top] { return shownOnServer(Top); })) << "the window never showed";
  ASSERT_TRUE(waitHandled());
}
inline void waitShown(TWinControl* Control) { waitShown(widgetOf(Control)); }

// Waits until the server has given Control's window the keyboard focus,
// where real key strokes go (after test::Activate, or a click).
inline bool waitActive(TWinControl* Control) {
  QWidget* Top = widgetOf(Control);
  return Top && waitUntil([Top] { return Top->isActiveWindow(); });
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
    FReporter.Install(test::SetFailureReporter, [](const String& Message) { ADD_FAILURE() << Message.toStdString(); });
  }
  void TearDown() override {
    FReporter.Restore();
    FinalizeForms();
    test::ResetUi();
  }

private:
  TSeamScope FReporter;
};

}  // namespace x11test
