#include "platform/ui/windowing/qtinputbridge_p.h"

#include <QtGlobal>

// Qt's window-system entry point for keys, exported by QtGui for its test
// library (QtTest's qtestkeyboard.h declares it, not QtGui's own headers),
// is the one way in for input that Qt is to treat as the window system's.
// It is declared here as QtTest declares it in the Qt versions below, and
// tests/platform/ui/windowing/qtinputbridge_test.cpp checks what it does: a
// changed signature fails the link (the libraries link with every symbol
// resolved), a changed behaviour that test.  Should
// the key entry do nothing, the queued-input table (queuedinput_test.cpp)
// fails in 11 of its 25 rows: those whose keys must reach a popup menu or a
// message box that the busy handler opened.
#if QT_VERSION < QT_VERSION_CHECK(6, 4, 0) || QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#error "Qt's window-system input entry was checked against Qt 6.4 only: compare QtTest's declarations of \
qt_handleKeyEvent and run qtinputbridge_test before widening this range"
#endif

Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* Window, QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers,
                                    const QString& Text, bool AutoRepeat, ushort Count);

namespace ui_detail {

void HandKeyToQt(QWindow* Window, QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text,
                 bool AutoRepeat) {
  qt_handleKeyEvent(Window, Type, Key, Modifiers, Text, AutoRepeat, 1);
}

}  // namespace ui_detail
