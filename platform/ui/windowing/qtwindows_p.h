// The program's own Qt windows (popup menus, message boxes, common
// dialogs), private to the layer: which one stands in front of the
// program's windows, the input the router hands it, and bringing it
// forward when a press meets a window below it; and the windows the window
// system hid that are being shown again.
#pragma once

#include <QEvent>
#include <QString>
#include <Qt>

class QObject;
class QPoint;
class QWidget;
class QWindow;

namespace ui_detail {

// The open popup menu of the program: while it is open it holds the
// pointer, so no mouse message of ours made since reaches the router.
// nullptr when none, or without widgets.
QWidget* PopupInFront();
// The open popup menu, or the modal Qt window of the program that is not
// one of its routed windows: input taken from the queue meanwhile belongs
// to it, and the program's windows are below it.
QWidget* QtWindowInFront();
// Whether Widget is one of the windows the input router routes for (the
// router answers).
bool IsRoutedWidget(const QWidget* Widget);

// A key going down or up (Type) to the Qt window in front, as the window
// system would have given it: shortcuts and access keys (Alt+Y on a
// message box's "&Yes"), the popup menu's keys.  A box takes its access
// keys only as the active window, so it is made active first.
void KeyToQtWindow(QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text,
                   bool AutoRepeat);

// Closes the open popup menus, as a click outside them does: a press made
// before they showed.
void ClosePopups();
// Whether Event, sent to Watched, is a press Qt read for a window of ours
// while a popup menu is open, which it would hand to the menu: made before
// the menu took the pointer (the program busy, the press read late) or
// outside it, so it closes the menus, as a click outside does, and goes no
// further (the caller drops it).  A press made before the menu showed must
// not pick the item that opened over its point.
bool PressBelowPopup(QObject* Watched, QEvent* Event);

// The Qt window in front comes forward restored and active: a manager may
// have minimized a message box (openbox offers it whatever the hints say)
// or left it behind another window.
void BringForward(QWidget* Front);
// Window, which the window system hid, is being shown again: until the
// window system shows it, keys that come were typed while the user could
// not see it, and act on nothing (WindowComingBack).  A window the program
// hides or destroys meanwhile comes back no more.
void ComingBack(QWindow* Window);
// Whether a window is coming back (ComingBack) that the window system has
// not shown yet, for at most InputMarkPatience ms (inputmark_p.h) on the
// installed clock.
bool WindowComingBack();

// The window state of Object changed: when the window system minimized the
// Qt window in front (a window manager's iconify of a message box), it
// comes back at once, so no key or click acts on a window the user cannot
// see.
void QtWindowStateChanged(QObject* Object);
// A press Qt drops, made on Window of the program below its modal window (a
// message box, a file dialog), brings that forward: nothing else would show
// a minimized box again, and the program would look hung.
void PressedBelowQtModal(QWindow* Window);

}  // namespace ui_detail
