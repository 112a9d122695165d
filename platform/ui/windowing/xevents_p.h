// The program's watch on the X events Qt reads, private to the layer: one
// native event filter, kept in the layer's state (windowingstate_p.h) and
// installed on the application at the first watcher, sees every event before
// Qt handles it and hands it to the watchers of the layer in the order they
// were added: the input marks (inputmark.cpp), the window manager's Alt
// presses and the button presses Qt would drop (this unit).  Nothing
// without an X server.
#pragma once

#include <cstdint>

class QWindow;
struct xcb_connection_t;

namespace ui_detail {

// Qt's X connection; nullptr on another platform or without an
// application object.
xcb_connection_t* XConnection();

// Adds Watcher (once) to the watch, installed on the first call.  Event is an xcb_generic_event_t (which the X headers, kept out of
// this one, declare without a name to forward); a watcher answers true to
// take the event from Qt.
using TXEventWatcher = bool (*)(const void* Event);
void WatchXEvents(TXEventWatcher Watcher);

// Whether the window manager took the pointer from a window of the program
// with Alt held (a press of Alt and a button it keeps for itself: openbox
// moves a window by Alt and a drag) since the last call.  Watched from the
// first top level shown on (WatchManagerAltPresses); false without an X
// server.
bool TakeManagerAltPress();
void WatchManagerAltPresses();

// Has Pressed called with the window of the program that the X server
// reports a mouse button press on (wheel turns are no press), before Qt
// handles it: Qt drops a press on a window below its modal window (a
// message box, a file dialog) unseen by any filter of its events.  The
// watch is added once; nothing without an X server.
void WatchButtonPresses(void (*Pressed)(QWindow* Window));

}  // namespace ui_detail
