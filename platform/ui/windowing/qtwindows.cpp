#include "platform/ui/windowing/qtwindows_p.h"

#include "platform/ui/windowing/msgqueue_p.h"
#include "platform/ui/windowing/qtinputbridge_p.h"
#include "platform/ui/windowing/wmhints_p.h"

#include <QApplication>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui_detail {

namespace {

bool widgetsRun() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

QWidget* PopupInFront() { return widgetsRun() ? QApplication::activePopupWidget() : nullptr; }

QWidget* QtWindowInFront() {
  if (!widgetsRun()) return nullptr;
  if (QWidget* Popup = PopupInFront()) return Popup;
  QWidget* Modal = QApplication::activeModalWidget();
  return Modal && !IsRoutedWidget(Modal) ? Modal : nullptr;
}

void KeyToQtWindow(QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text,
                   bool AutoRepeat) {
  QWidget* Front = QtWindowInFront();
  QWindow* Window = Front ? Front->windowHandle() : nullptr;
  if (!Window) return;
  const TQtDelivery Delivery;
  // A box takes its access keys (Alt+Y) only as the active window, which a
  // window manager makes it some time after it shows; a key typed ahead
  // into it finds it active, as it would when typed once it showed.
  if (Front != PopupInFront() && QApplication::activeWindow() != Front) QApplication::setActiveWindow(Front);
  HandKeyToQt(Window, Type, Key, Modifiers, Text, AutoRepeat);
}

void MouseToPopup(const QPoint& Global, Qt::MouseButtons Held, Qt::MouseButton Button, QEvent::Type Type,
                  Qt::KeyboardModifiers Modifiers, int Timestamp) {
  QWidget* Front = PopupInFront();
  QWindow* Window = Front ? Front->windowHandle() : nullptr;
  if (!Window) return;
  const TQtDelivery Delivery;
  HandMouseToQt(Window, Window->mapFromGlobal(Global), QPointF(Global), Held, Button, Type, Modifiers, Timestamp);
}

void BringForward(QWidget* Front) {
  if (!RestoreIfIconic(Front->windowHandle()) && Front->isMinimized()) Front->showNormal();
  Front->raise();
  Front->activateWindow();
}

void QtWindowStateChanged(QObject* Object) {
  auto* Widget = qobject_cast<QWidget*>(Object);
  if (!Widget || !(Widget->windowState() & Qt::WindowMinimized) || Widget != QtWindowInFront() ||
      Widget == PopupInFront())
    return;
  // Qt is still taking the state change in: the window comes back once it has.
  QTimer::singleShot(0, Widget, [Widget] {
    if (Widget == QtWindowInFront()) BringForward(Widget);
  });
}

void PressedBelowQtModal(QWindow* Window) {
  QWidget* Front = QtWindowInFront();
  if (!Front || Front == PopupInFront()) return;
  for (QWindow* W = Window; W; W = W->parent(QWindow::IncludeTransients))
    if (W == Front->windowHandle()) return;
  BringForward(Front);
}

}  // namespace ui_detail
