#include "platform/ui/windowing/xevents_p.h"

#include "platform/ui/windowing/windowingstate_p.h"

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
  std::vector<TXEventWatcher> Watchers;
};

}  // namespace

}  // namespace ui_detail

// The watch lives as long as the layer's state: freed, it leaves the
// application's filters, and the state made again installs it again.
struct windowing_detail::TXEventState {
  ui_detail::TXEventWatch Watch;
  bool Installed = false;
  // A manager's passive grab of Alt and a button takes the pointer from the
  // window under it, which learns it only from the crossing the grab makes:
  // the press itself never comes.
  bool WatchingAltPresses = false;
  bool AltPressTaken = false;
  bool WatchingPresses = false;
  std::uint8_t InputExtension = 0;  // the X input extension's opcode; 0 without it
  void (*PressHandler)(QWindow*) = nullptr;
};

namespace ui_detail {

namespace {

windowing_detail::TXEventState& xEvents() { return WindowingState().XEvents.Get(); }

bool noteManagerAltPress(const void* Message) {
  const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
  const auto* Leave = reinterpret_cast<const xcb_leave_notify_event_t*>(Event);
  if ((Event->response_type & 0x7f) == XCB_LEAVE_NOTIFY && Leave->mode == XCB_NOTIFY_MODE_GRAB &&
      (Leave->state & XCB_MOD_MASK_1))
    xEvents().AltPressTaken = true;
  return false;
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
  const windowing_detail::TXEventState& State = xEvents();
  const std::optional<xcb_window_t> Pressed = pressedWindow(Event, State.InputExtension);
  if (!Pressed || !State.PressHandler) return false;
  for (QWindow* Window : QGuiApplication::allWindows())
    if (Window->handle() && xcb_window_t(Window->winId()) == *Pressed) {
      State.PressHandler(Window);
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
  windowing_detail::TXEventState& State = xEvents();
  if (!State.Installed && QCoreApplication::instance()) {
    QCoreApplication::instance()->installNativeEventFilter(&State.Watch);
    State.Installed = true;
  }
  std::vector<TXEventWatcher>& Watchers = State.Watch.Watchers;
  if (std::find(Watchers.begin(), Watchers.end(), Watcher) == Watchers.end()) Watchers.push_back(Watcher);
}

void WatchManagerAltPresses() {
  windowing_detail::TXEventState& State = xEvents();
  if (!XConnection() || State.WatchingAltPresses) return;
  State.WatchingAltPresses = true;
  WatchXEvents(noteManagerAltPress);
}

bool TakeManagerAltPress() {
  windowing_detail::TXEventState* State = WindowingState().XEvents.Find();
  return State && std::exchange(State->AltPressTaken, false);
}

void WatchButtonPresses(void (*Pressed)(QWindow* Window)) {
  windowing_detail::TXEventState& State = xEvents();
  State.PressHandler = Pressed;
  xcb_connection_t* Connection = XConnection();
  if (!Connection || State.WatchingPresses) return;
  State.WatchingPresses = true;
  State.InputExtension = inputExtensionOpcode(Connection);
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
