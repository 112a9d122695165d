#include "platform/ui/windowing/xevents_p.h"

#include <QCoreApplication>

#ifdef BIBLIONA_WITH_XCB
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#endif

namespace ui_detail {

#ifdef BIBLIONA_WITH_XCB

namespace {

class TXEventWatch : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t") return false;
    for (const TXEventWatcher Watcher : Watchers)
      if (Watcher(Message)) return true;
    return false;
  }
  const QCoreApplication* App = nullptr;
  std::vector<TXEventWatcher> Watchers;
};

TXEventWatch& xEventWatch() {
  static TXEventWatch Watch;
  return Watch;
}

// ---------------------------------------------------------------------------
// the window manager's Alt presses

// A manager's passive grab of Alt and a button takes the pointer from the
// window under it, which learns it only from the crossing the grab makes:
// the press itself never comes.
struct TManagerAltPresses {
  const QCoreApplication* App = nullptr;
  bool Taken = false;
};

TManagerAltPresses& managerAltPresses() {
  static TManagerAltPresses Presses;
  return Presses;
}

bool noteManagerAltPress(const void* Message) {
  const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
  const auto* Leave = reinterpret_cast<const xcb_leave_notify_event_t*>(Event);
  if ((Event->response_type & 0x7f) == XCB_LEAVE_NOTIFY && Leave->mode == XCB_NOTIFY_MODE_GRAB &&
      (Leave->state & XCB_MOD_MASK_1))
    managerAltPresses().Taken = true;
  return false;
}

// ---------------------------------------------------------------------------
// the button presses

struct TButtonPresses {
  const QCoreApplication* App = nullptr;
  std::uint8_t InputExtension = 0;  // the X input extension's opcode; 0 without it
  void (*Handler)(QWindow*) = nullptr;
};

TButtonPresses& buttonPresses() {
  static TButtonPresses Presses;
  return Presses;
}

// The window a button press (not a wheel turn) is reported on, or none.
// Qt takes the mouse through the X input extension where the server has
// its second version (Major, its events' opcode; 0 without it), so the
// press comes as that extension's device event, laid out as the core one
// only up to its fixed 32 bytes: type, opcode, sequence, length, event
// type (2 bytes), device (2), time (4), button (4), root (4), window (4).
std::optional<xcb_window_t> pressedWindow(const xcb_generic_event_t* Event, std::uint8_t Major) {
  constexpr std::uint32_t FirstWheel = 4, LastWheel = 7;
  constexpr std::uint16_t DevicePress = 4;
  std::uint32_t Button = 0;
  xcb_window_t Window = XCB_NONE;
  const std::uint8_t Type = Event->response_type & 0x7f;
  if (Type == XCB_BUTTON_PRESS) {
    const auto* Press = reinterpret_cast<const xcb_button_press_event_t*>(Event);
    Button = Press->detail;
    Window = Press->event;
  } else if (Type == XCB_GE_GENERIC && Major != 0) {
    const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Event);
    std::uint16_t EventType = 0;
    std::memcpy(&EventType, Bytes + 8, sizeof EventType);
    if (Bytes[1] != Major || EventType != DevicePress) return std::nullopt;
    std::memcpy(&Button, Bytes + 16, sizeof Button);
    std::memcpy(&Window, Bytes + 24, sizeof Window);
  } else {
    return std::nullopt;
  }
  if (Button >= FirstWheel && Button <= LastWheel) return std::nullopt;
  return Window;
}

std::uint8_t inputExtensionOpcode(xcb_connection_t* Connection) {
  const char Name[] = "XInputExtension";
  xcb_query_extension_reply_t* Reply = xcb_query_extension_reply(
      Connection, xcb_query_extension(Connection, std::uint16_t(std::strlen(Name)), Name), nullptr);
  const std::uint8_t Opcode = Reply && Reply->present ? Reply->major_opcode : 0;
  std::free(Reply);
  return Opcode;
}

bool notePress(const void* Message) {
  const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
  const TButtonPresses& Presses = buttonPresses();
  const std::optional<xcb_window_t> Pressed = pressedWindow(Event, Presses.InputExtension);
  if (!Pressed || !Presses.Handler) return false;
  for (QWindow* Window : QGuiApplication::allWindows())
    if (Window->handle() && xcb_window_t(Window->winId()) == *Pressed) {
      Presses.Handler(Window);
      break;
    }
  return false;
}

}  // namespace

xcb_connection_t* XConnection() {
  auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X11 ? X11->connection() : nullptr;
}

void WatchXEvents(TXEventWatcher Watcher) {
  TXEventWatch& Watch = xEventWatch();
  if (Watch.App != QCoreApplication::instance()) {
    Watch.App = QCoreApplication::instance();
    Watch.Watchers.clear();
    QCoreApplication::instance()->installNativeEventFilter(&Watch);
  }
  if (std::find(Watch.Watchers.begin(), Watch.Watchers.end(), Watcher) == Watch.Watchers.end())
    Watch.Watchers.push_back(Watcher);
}

void WatchManagerAltPresses() {
  TManagerAltPresses& Presses = managerAltPresses();
  if (!XConnection() || Presses.App == QCoreApplication::instance()) return;
  Presses.App = QCoreApplication::instance();
  Presses.Taken = false;
  WatchXEvents(noteManagerAltPress);
}

bool TakeManagerAltPress() {
  TManagerAltPresses& Presses = managerAltPresses();
  return Presses.App == QCoreApplication::instance() && std::exchange(Presses.Taken, false);
}

void WatchButtonPresses(void (*Pressed)(QWindow* Window)) {
  TButtonPresses& Presses = buttonPresses();
  Presses.Handler = Pressed;
  xcb_connection_t* Connection = XConnection();
  if (!Connection || Presses.App == QCoreApplication::instance()) return;
  Presses.App = QCoreApplication::instance();
  Presses.InputExtension = inputExtensionOpcode(Connection);
  WatchXEvents(notePress);
}

#else

xcb_connection_t* XConnection() { return nullptr; }
void WatchXEvents(TXEventWatcher) {}
bool TakeManagerAltPress() { return false; }
void WatchManagerAltPresses() {}
void WatchButtonPresses(void (*)(QWindow*)) {}

#endif

}  // namespace ui_detail
