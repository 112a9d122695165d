#include "platform/ui/windowing/qtwindows_p.h"

#include "platform/rtl/clock.h"
#include "platform/ui/windowing/inputmark_p.h"
#include "platform/ui/windowing/msgqueue_p.h"
#include "platform/ui/windowing/qtinputbridge_p.h"
#include "platform/ui/windowing/wmhints_p.h"

#include <QApplication>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace ui_detail {

namespace {

bool widgetsRun() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Watches a window coming back until the window system shows it: it has
// reported the window no longer minimized (a state change event, which our
// own restore, setting the state at once, sends none of) and exposed.  The
// window may still be exposed when the window system reports the minimize,
// and an expose may come before the window system has taken in the
// restore, so exposure alone is not enough.
class TComingBack : public QObject {
public:
  explicit TComingBack(QWindow* Window) : QObject(Window) { Window->installEventFilter(this); }
  bool Back = false;
  const UInt64 Since = GetTickCount64();  // on the installed clock

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* Window = static_cast<QWindow*>(Watched);
    switch (Event->type()) {
      case QEvent::Hide: Back = true; break;
      case QEvent::WindowStateChange:
        Restored = !(Window->windowStates() & Qt::WindowMinimized);
        [[fallthrough]];
      case QEvent::Expose:
        if (Restored && Window->isExposed()) Back = true;
        break;
      default: break;
    }
    if (Back) deleteLater();
    return false;
  }

private:
  bool Restored = false;  // the window system reported it no longer minimized
};

std::vector<QPointer<TComingBack>>& comingBack() {
  static std::vector<QPointer<TComingBack>> Windows;
  return Windows;
}

}  // namespace

void ComingBack(QWindow* Window) {
  if (Window) comingBack().push_back(new TComingBack(Window));
}

bool WindowComingBack() {
  // A window system that never reports the window shown must not take the
  // keyboard for good: after the input mark's patience the keys act again.
  const UInt64 Now = GetTickCount64();
  std::erase_if(comingBack(), [Now](const QPointer<TComingBack>& C) {
    return !C || C->Back || Now - C->Since >= UInt64(InputMarkPatience);
  });
  return !comingBack().empty();
}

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

void ClosePopups() {
  for (QWidget* Popup = PopupInFront(); Popup && Popup->close(); Popup = PopupInFront()) {
  }
}

bool PressBelowPopup(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick) return false;
  auto* Window = qobject_cast<QWindow*>(Watched);
  if (!Window || !PopupInFront()) return false;
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (Top->windowHandle() == Window && IsRoutedWidget(Top)) {
      ClosePopups();
      return true;
    }
  return false;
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
  ComingBack(Widget->windowHandle());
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
