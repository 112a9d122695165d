#include "platform/ui/windowing/wmhints_p.h"

#include "platform/ui/windowing/caption_p.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef BIBLIONA_WITH_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

using namespace gdi;

namespace ui_detail {

#ifdef BIBLIONA_WITH_XCB

namespace {

// The window manager hints of the Motif toolkit, which window managers read
// for what a window allows: five 32-bit values.
struct TMotifHints {
  std::uint32_t Flags;
  std::uint32_t Functions;
  std::uint32_t Decorations;
  std::int32_t InputMode;
  std::uint32_t Status;
};
constexpr std::uint32_t HasFunctions = 1, HasDecorations = 2;
constexpr std::uint32_t CanResize = 2, CanMove = 4, CanMinimize = 8, CanMaximize = 16, CanClose = 32;

xcb_atom_t internAtom(xcb_connection_t* Connection, const QByteArray& Name) {
  xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
      Connection, xcb_intern_atom(Connection, 0, std::uint16_t(Name.size()), Name.constData()), nullptr);
  const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(Reply);
  return Atom;
}

xcb_atom_t motifHintsAtom(xcb_connection_t* Connection) {
  static xcb_connection_t* Known = nullptr;
  static xcb_atom_t Atom = XCB_ATOM_NONE;
  if (Known == Connection) return Atom;
  Atom = internAtom(Connection, QByteArrayLiteral("_MOTIF_WM_HINTS"));
  Known = Connection;
  return Atom;
}

// The screen number of the display name ("host:display.screen"), 0 without one.
int screenNumber() {
  const QByteArray Display = qgetenv("DISPLAY");
  const qsizetype Colon = Display.lastIndexOf(':');
  const qsizetype Dot = Display.indexOf('.', Colon + 1);
  return Colon < 0 || Dot < 0 ? 0 : Display.mid(Dot + 1).toInt();
}

xcb_connection_t* connection() {
  auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return X11 ? X11->connection() : nullptr;
}

std::uint32_t functionsOf(DWORD Style) {
  std::uint32_t Functions = CanMove;
  if (SystemCommandAllowed(SC_SIZE, Style, false)) Functions |= CanResize;
  if ((Style & WS_SYSMENU) && SystemCommandAllowed(SC_MINIMIZE, Style, false)) Functions |= CanMinimize;
  if ((Style & WS_SYSMENU) && SystemCommandAllowed(SC_MAXIMIZE, Style, false)) Functions |= CanMaximize;
  if (Style & WS_SYSMENU) Functions |= CanClose;
  return Functions;
}

}  // namespace

void SetWindowManagerHints(QWidget* Widget, DWORD Style) {
  xcb_connection_t* Connection = connection();
  if (!Connection || !Widget->isWindow()) return;
  const xcb_atom_t Atom = motifHintsAtom(Connection);
  if (Atom == XCB_ATOM_NONE) return;
  const TMotifHints Hints{HasFunctions | HasDecorations, functionsOf(Style), 0, 0, 0};
  xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, xcb_window_t(Widget->winId()), Atom, Atom, 32, 5, &Hints);
  xcb_flush(Connection);
}

// A compositing manager announces itself by owning the selection
// _NET_WM_CM_S<screen>.
bool CompositingManagerRunning() {
  xcb_connection_t* Connection = connection();
  if (!Connection) return false;
  const xcb_atom_t Atom = internAtom(Connection, "_NET_WM_CM_S" + QByteArray::number(screenNumber()));
  if (Atom == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* Reply =
      xcb_get_selection_owner_reply(Connection, xcb_get_selection_owner(Connection, Atom), nullptr);
  const bool Owned = Reply && Reply->owner != XCB_NONE;
  std::free(Reply);
  return Owned;
}

#else

void SetWindowManagerHints(QWidget*, DWORD) {}
bool CompositingManagerRunning() { return false; }

#endif

}  // namespace ui_detail
