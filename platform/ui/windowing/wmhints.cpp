#include "platform/ui/windowing/wmhints_p.h"

#include "platform/ui/windowing/caption_p.h"
#include "platform/ui/windowing/xevents_p.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef BIBLIONA_WITH_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>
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

// The atoms this unit uses, made once per connection.
struct TAtoms {
  xcb_atom_t MotifHints, WindowType, KdeOverride, AllowedActions, Move, Resize, MoveResize;
};

const TAtoms& atoms(xcb_connection_t* Connection) {
  static xcb_connection_t* Known = nullptr;
  static TAtoms Atoms{};
  if (Known == Connection) return Atoms;
  Atoms = {internAtom(Connection, QByteArrayLiteral("_MOTIF_WM_HINTS")),
           internAtom(Connection, QByteArrayLiteral("_NET_WM_WINDOW_TYPE")),
           internAtom(Connection, QByteArrayLiteral("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE")),
           internAtom(Connection, QByteArrayLiteral("_NET_WM_ALLOWED_ACTIONS")),
           internAtom(Connection, QByteArrayLiteral("_NET_WM_ACTION_MOVE")),
           internAtom(Connection, QByteArrayLiteral("_NET_WM_ACTION_RESIZE")),
           internAtom(Connection, QByteArrayLiteral("_NET_WM_MOVERESIZE"))};
  Known = Connection;
  return Atoms;
}

// Window's atom list Property; nullopt when the window has none.
std::optional<std::vector<xcb_atom_t>> atomList(xcb_connection_t* Connection, xcb_window_t Window,
                                                xcb_atom_t Property) {
  xcb_get_property_reply_t* Reply = xcb_get_property_reply(
      Connection, xcb_get_property(Connection, 0, Window, Property, XCB_ATOM_ATOM, 0, 1024), nullptr);
  std::optional<std::vector<xcb_atom_t>> Atoms;
  if (Reply && Reply->type == XCB_ATOM_ATOM && Reply->format == 32) {
    const auto* Values = static_cast<const xcb_atom_t*>(xcb_get_property_value(Reply));
    Atoms.emplace(Values, Values + xcb_get_property_value_length(Reply) / 4);
  }
  std::free(Reply);
  return Atoms;
}

// Qt marks a frameless window with a desktop's "override" type beside its
// own, and a manager that knows the type (openbox) then takes moving and
// sizing from the window whatever the Motif hints allow.  The window keeps
// its own type (normal, utility) without it.
void dropOverrideType(xcb_connection_t* Connection, xcb_window_t Window, const TAtoms& Atoms) {
  std::optional<std::vector<xcb_atom_t>> Types = atomList(Connection, Window, Atoms.WindowType);
  if (!Types || std::erase(*Types, Atoms.KdeOverride) == 0) return;
  xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Window, Atoms.WindowType, XCB_ATOM_ATOM, 32,
                      std::uint32_t(Types->size()), Types->data());
}

// The screen number of the display name ("host:display.screen"), 0 without one.
int screenNumber() {
  const QByteArray Display = qgetenv("DISPLAY");
  const qsizetype Colon = Display.lastIndexOf(':');
  const qsizetype Dot = Display.indexOf('.', Colon + 1);
  return Colon < 0 || Dot < 0 ? 0 : Display.mid(Dot + 1).toInt();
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

bool RestoreIfIconic(QWindow* Window) {
  xcb_connection_t* Connection = XConnection();
  if (!Connection || !Window || !Window->handle()) return false;
  const xcb_window_t Id = xcb_window_t(Window->winId());
  const xcb_atom_t State = internAtom(Connection, QByteArrayLiteral("WM_STATE"));
  xcb_get_property_reply_t* Reply =
      xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, Id, State, State, 0, 1), nullptr);
  constexpr std::uint32_t Iconic = 3;
  const bool WasIconic = Reply && Reply->format == 32 && xcb_get_property_value_length(Reply) >= 4 &&
                         *static_cast<const std::uint32_t*>(xcb_get_property_value(Reply)) == Iconic;
  std::free(Reply);
  // Mapping an iconic window asks its manager to show it normal again.
  if (WasIconic) {
    xcb_map_window(Connection, Id);
    xcb_flush(Connection);
  }
  return WasIconic;
}

void SetWindowManagerHints(QWidget* Widget, DWORD Style) {
  xcb_connection_t* Connection = XConnection();
  if (!Connection || !Widget->isWindow()) return;
  WatchManagerAltPresses();
  const TAtoms& Atoms = atoms(Connection);
  if (Atoms.MotifHints == XCB_ATOM_NONE) return;
  const xcb_window_t Window = xcb_window_t(Widget->winId());
  const TMotifHints Hints{HasFunctions | HasDecorations, functionsOf(Style), 0, 0, 0};
  xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Window, Atoms.MotifHints, Atoms.MotifHints, 32, 5, &Hints);
  dropOverrideType(Connection, Window, Atoms);
  xcb_flush(Connection);
}

namespace {

// The direction of a _NET_WM_MOVERESIZE request: the edge or corner that
// follows the pointer, or the whole window.
std::uint32_t moveResizeDirection(Qt::Edges Edges) {
  constexpr std::uint32_t Move = 8;
  constexpr struct {
    Qt::Edges Edges;
    std::uint32_t Direction;
  } Directions[] = {
      {Qt::TopEdge | Qt::LeftEdge, 0},  {Qt::TopEdge, 1},    {Qt::TopEdge | Qt::RightEdge, 2},
      {Qt::RightEdge, 3},               {Qt::BottomEdge | Qt::RightEdge, 4},
      {Qt::BottomEdge, 5},              {Qt::BottomEdge | Qt::LeftEdge, 6}, {Qt::LeftEdge, 7},
  };
  for (const auto& D : Directions)
    if (D.Edges == Edges) return D.Direction;
  return Move;
}

}  // namespace

// A manager that follows the desktop hints lists on each window it manages
// what the user may do with it; no list says nothing against the action.
// The request names the left button and the point where it went down: the
// manager takes the pointer and the window follows it from there, so what
// the pointer moved before the press was handled is not lost.
TManagerDrag StartWindowManagerDrag(QWidget* Widget, Qt::Edges Edges, TPoint Screen) {
  xcb_connection_t* Connection = XConnection();
  if (!Connection || !Widget->isWindow()) return TManagerDrag::Unknown;
  const TAtoms& Atoms = atoms(Connection);
  const xcb_window_t Window = xcb_window_t(Widget->winId());
  const std::optional<std::vector<xcb_atom_t>> Allowed = atomList(Connection, Window, Atoms.AllowedActions);
  if (!Allowed) return TManagerDrag::Unknown;
  if (std::ranges::find(*Allowed, Edges ? Atoms.Resize : Atoms.Move) == Allowed->end()) return TManagerDrag::Refused;
  constexpr std::uint32_t LeftButton = 1, FromApplication = 1;
  xcb_client_message_event_t Request{};
  Request.response_type = XCB_CLIENT_MESSAGE;
  Request.format = 32;
  Request.window = Window;
  Request.type = Atoms.MoveResize;
  Request.data.data32[0] = std::uint32_t(Screen.X);
  Request.data.data32[1] = std::uint32_t(Screen.Y);
  Request.data.data32[2] = moveResizeDirection(Edges);
  Request.data.data32[3] = LeftButton;
  Request.data.data32[4] = FromApplication;
  // The press left the pointer grabbed by the window; the manager grabs it
  // for itself.
  xcb_ungrab_pointer(Connection, XCB_CURRENT_TIME);
  const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
  xcb_send_event(Connection, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&Request));
  xcb_flush(Connection);
  return TManagerDrag::Started;
}

// A compositing manager announces itself by owning the selection
// _NET_WM_CM_S<screen>.
bool CompositingManagerRunning() {
  xcb_connection_t* Connection = XConnection();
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
TManagerDrag StartWindowManagerDrag(QWidget*, Qt::Edges, TPoint) { return TManagerDrag::Unknown; }
bool RestoreIfIconic(QWindow*) { return false; }
bool CompositingManagerRunning() { return false; }

#endif

}  // namespace ui_detail
