// What the windowing layer tells a window manager about its top-level
// windows and asks of it, private to the layer (what it learns from the X
// server before Qt is xevents_p.h's).
#pragma once

#include "platform/ui/graphics/gdi.h"

#include <Qt>

#include <cstdint>

class QWidget;
class QWindow;

namespace ui_detail {

// Tells the window manager, where there is one, that it draws no
// decorations on the top-level Widget (the program draws its caption and
// frame itself) and which of its functions the window's Style allows:
// moving always, sizing with a sizing frame, minimizing and maximizing with
// their boxes, closing with a system menu.  The window's type stays
// normal (or utility for a tool window): the override type Qt gives a
// frameless window, for which a manager takes every function but closing
// and minimizing, is taken off.  Nothing on a platform without a window
// manager.  Called before each show, when a manager reads them, and when
// the style changes.
void SetWindowManagerHints(QWidget* Widget, gdi::DWORD Style);

// What the window manager does with a left press at Screen on the top-level
// Widget's border (Edges, the sides that follow the pointer) or caption (no
// Edges), as it lists the window's allowed actions: Started, the manager
// asked to move or size the window from that point; Refused, the manager
// allows the window no such action; Unknown, nothing asked, as there is no
// manager or it lists nothing.
enum class TManagerDrag { Started, Refused, Unknown };
TManagerDrag StartWindowManagerDrag(QWidget* Widget, Qt::Edges Edges, TPoint Screen);

// Asks the window manager to show Window normal when it is iconic
// (minimized) on the server, which Qt learns some time later: a press read
// in the same batch as the manager's minimize finds Qt's state not yet
// changed.  Whether it was iconic; false without an X server.
bool RestoreIfIconic(QWindow* Window);

// Whether a compositing manager blends the windows of the display, so a
// window's translucent pixels show what lies beneath.  False on a platform
// other than X11.
bool CompositingManagerRunning();

}  // namespace ui_detail
