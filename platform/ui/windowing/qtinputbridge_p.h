// The bridge to Qt's window-system input entry, private to the layer: input
// handed to a Qt window of the program (a popup menu, a message box, a
// common dialog) as the window system would have given it, so Qt runs its
// whole handling of real input: shortcuts and access keys (Alt+Y on a
// box's "&Yes"), a popup menu's keys and its closing on a click outside,
// the blocking of windows below a modal one.  A plain sendEvent to a widget
// skips all of that.
#pragma once

#include <QEvent>
#include <QString>
#include <Qt>

class QPointF;
class QWindow;

namespace ui_detail {

// A key going down (KeyPress) or up (KeyRelease) in Window, with the text it
// types (empty for a release).
void HandKeyToQt(QWindow* Window, QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text,
                 bool AutoRepeat);
// A press, release or move (Type) of Button in Window at Local (window
// coordinates) and Global (screen), with Held the buttons down after it;
// Timestamp in ms tells Qt's double clicks apart.
void HandMouseToQt(QWindow* Window, const QPointF& Local, const QPointF& Global, Qt::MouseButtons Held,
                   Qt::MouseButton Button, QEvent::Type Type, Qt::KeyboardModifiers Modifiers, int Timestamp);

}  // namespace ui_detail
