#include "platform/ui/windowing/inputmark_p.h"

#include "platform/rtl/clock.h"

#ifdef BIBLIONA_WITH_XCB
#include "platform/ui/windowing/windowingstate_p.h"
#include "platform/ui/windowing/xevents_p.h"

#include <QCoreApplication>
#include <xcb/xcb.h>
#endif

#ifdef BIBLIONA_WITH_XCB

// The marks, read as Qt reads the X events, from an unmapped window of the
// program's own that they are sent to; made for the layer's state on first
// use, and its window goes with it.
struct windowing_detail::TInputMarks {
  xcb_connection_t* Connection = nullptr;
  xcb_window_t Window = XCB_NONE;
  std::uint32_t Sent = 0, Reached = 0;
  UInt64 SentAt = 0;  // on the installed clock

  ~TInputMarks() {
    if (Connection && Connection == ui_detail::XConnection()) xcb_destroy_window(Connection, Window);
  }
};

#endif

namespace ui_detail {

#ifdef BIBLIONA_WITH_XCB

namespace {

using windowing_detail::TInputMarks;

TInputMarks& inputMarks() { return WindowingState().InputMarks.Get(); }

bool noteMark(const void* Received) {
  const auto* Event = static_cast<const xcb_generic_event_t*>(Received);
  const auto* Message = static_cast<const xcb_client_message_event_t*>(Received);
  TInputMarks& Marks = inputMarks();
  if ((Event->response_type & 0x7f) != XCB_CLIENT_MESSAGE || Message->window != Marks.Window) return false;
  Marks.Reached = Message->data.data32[0];
  return true;
}

// The marks of Connection, set up on first use.
TInputMarks& inputMarks(xcb_connection_t* Connection) {
  TInputMarks& Marks = inputMarks();
  if (Marks.Connection == Connection) return Marks;
  const xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
  Marks.Connection = Connection;
  Marks.Window = xcb_generate_id(Connection);
  xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Marks.Window, Screens.data->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  Marks.Sent = Marks.Reached = 0;
  WatchXEvents(noteMark);
  return Marks;
}

}  // namespace

std::uint32_t SendInputMark() {
  xcb_connection_t* Connection = XConnection();
  if (!Connection || !QCoreApplication::instance()) return 0;
  TInputMarks& Marks = inputMarks(Connection);
  if (++Marks.Sent == 0) ++Marks.Sent;  // 0 means no mark
  Marks.SentAt = GetTickCount64();
  xcb_client_message_event_t Event{};
  Event.response_type = XCB_CLIENT_MESSAGE;
  Event.format = 32;
  Event.window = Marks.Window;
  Event.type = XCB_ATOM_INTEGER;
  Event.data.data32[0] = Marks.Sent;
  // With no event mask the server sends the event to the window's creator.
  xcb_send_event(Connection, 0, Marks.Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&Event));
  xcb_flush(Connection);
  return Marks.Sent;
}

bool InputMarkReached(std::uint32_t Mark) {
  const TInputMarks& Marks = inputMarks();
  // a mark of a connection gone never comes
  if (Mark == 0 || Marks.Connection != XConnection()) return true;
  return std::int32_t(Marks.Reached - Mark) >= 0;
}


bool InputMarkOverdue(std::uint32_t Mark) {
  return Mark == 0 || GetTickCount64() - inputMarks().SentAt >= UInt64(InputMarkPatience);
}

#else

std::uint32_t SendInputMark() { return 0; }
bool InputMarkReached(std::uint32_t) { return true; }
bool InputMarkOverdue(std::uint32_t) { return true; }

#endif

}  // namespace ui_detail
