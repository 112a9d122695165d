// Internals of the pump for the units Qt calls into: when a freed window's
// Qt widget is deleted.  For window.cpp, inputrouter.cpp, menus.cpp and
// msgqueue.cpp only.
//
// Deleting a widget while one of its handlers is on the stack crashes when
// the handler returns into it, and Qt's own deferred deletion cannot tell:
// it deletes from any processEvents below the level it was asked at, and
// never from our pump when asked outside every Qt call.  So every place
// where Qt calls our code (a widget's event, an input filter, a menu's
// signal, the pump inside Qt's loops) holds a TQtDelivery while it runs, and
// a freed window's widget is deleted at once when none is on the stack and
// neither a Qt loop (a message box, a popup menu, a dialog) nor our own
// processEvents runs; otherwise the pump deletes it at its first round that
// runs outside them all.
#pragma once

class QWidget;

namespace ui_detail {

// Marks a Qt call into our code for as long as it runs.
class TQtDelivery {
public:
  TQtDelivery();
  ~TQtDelivery();
  TQtDelivery(const TQtDelivery&) = delete;
  TQtDelivery& operator=(const TQtDelivery&) = delete;
};

// Deletes the widget of a freed window, now or once no Qt call is running.
void DeleteWidget(QWidget* Widget);

// Hands Qt what windows wait to show (window.cpp): the pump calls it before
// it lets Qt run, so that round paints what the handlers before it drew.
void ShowWaitingWindows();

}  // namespace ui_detail
