// What the windowing layer tells a window manager about its top-level
// windows, private to the layer.
#pragma once

#include "platform/ui/graphics/gdi.h"

class QWidget;

namespace ui_detail {

// Tells the window manager, where there is one, that it draws no
// decorations on the top-level Widget (the program draws its caption and
// frame itself) and which of its functions the window's Style allows:
// moving always, sizing with a sizing frame, minimizing and maximizing with
// their boxes, closing with a system menu.  Nothing on a platform without a
// window manager.
void SetWindowManagerHints(QWidget* Widget, gdi::DWORD Style);

// Whether a compositing manager blends the windows of the display, so a
// window's translucent pixels show what lies beneath.  False on a platform
// other than X11.
bool CompositingManagerRunning();

}  // namespace ui_detail
