// The bridge to Qt's window-system input entry, private to the layer: input
// handed to a Qt window of the program (a popup menu, a message box, a
// common dialog) as the window system would have given it, so Qt runs its
// whole handling of real input: shortcuts and access keys (Alt+Y on a
// box's "&Yes"), a popup menu's keys, the blocking of windows below a modal
// one.  A plain sendEvent to a widget skips all of that.
#pragma once

#include <QEvent>
#include <QString>
#include <Qt>

class QWindow;

namespace ui_detail {

// A key going down (KeyPress) or up (KeyRelease) in Window, with the text it
// types (empty for a release).
void HandKeyToQt(QWindow* Window, QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text,
                 bool AutoRepeat);

}  // namespace ui_detail
