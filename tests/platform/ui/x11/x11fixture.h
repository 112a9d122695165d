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
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/x11/xserver.h"
#include "tests/support/testing.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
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

// A mark in the server's stream of events to the program: a client message
// that a connection of the test's own sends to a hidden window of the
// program's.  The server queues it behind every event it has sent the
// program before (the input of TXInput among them: each of its calls
// returns once the server has handled it), and the program reads its events
// in order, so once the mark is read, so are they.
class TServerMark : public QAbstractNativeEventFilter {
public:
  static TServerMark& Get() {
    static TServerMark* Mark = new TServerMark;  // lives as long as the process's Qt
    return *Mark;
  }
  // Sends a mark; Read(the number returned) tells when the program read it.
  std::uint32_t Send() {
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = FTarget;
    Event.type = FType;
    Event.data.data32[0] = ++FSent;
    xcb_send_event(FConnection, 0, FTarget, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&Event));
    xcb_flush(FConnection);
    return FSent;
  }
  bool Read(std::uint32_t Number) const { return FRead >= Number; }

  // A manager has put Window into a frame of its own.
  bool Framed(xcb_window_t Window) {
    xcb_query_tree_reply_t* Tree = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, Window), nullptr);
    const bool Result = Tree && Tree->parent != Tree->root;
    std::free(Tree);
    return Result;
  }

  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    if ((Event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* Client = static_cast<const xcb_client_message_event_t*>(Message);
    if (Client->window != FTarget || Client->type != FType) return false;
    FRead = std::max(FRead, Client->data.data32[0]);
    return true;
  }

private:
  TServerMark() : FConnection(xcb_connect(nullptr, nullptr)) {
    FWindow.create();
    FTarget = xcb_window_t(FWindow.winId());
    FType = InternAtom(FConnection, "BIBLIONA_TEST_MARK");
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  xcb_connection_t* FConnection;
  QWindow FWindow;
  xcb_window_t FTarget = 0;
  xcb_atom_t FType = 0;
  std::uint32_t FSent = 0;
  std::uint32_t FRead = 0;
};

// Waits until the program has read every event the server sent it before
// this call and has handled them to the end: a pump round found no Qt
// event, message or synchronised call left, so what they changed is painted
// and handed to the server, which a grab on Qt's connection then shows.
inline bool waitHandled(int Seconds = WaitSeconds) {
  TServerMark& Mark = TServerMark::Get();
  const std::uint32_t Number = Mark.Send();
  return waitUntil([&Mark, Number] { return Mark.Read(Number) && test::PumpUntilIdle(); }, Seconds);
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
  return !Managed || TServerMark::Get().Framed(xcb_window_t(Top->winId()));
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
