// A connection of the test's own to the X server, as a window manager or a
// task bar has one: it reads the window tree, the windows' names, places and
// properties, sends the client messages a manager sends, and tells whether a
// window manager runs on the display.  Only libxcb and Qt's strings.
//
// A test program that includes this header and runs under
// tests/support/with-window-manager (which names the manager in
// BIBLIONA_WINDOW_MANAGER) waits for the manager before its first test and
// fails when none comes up: a run meant to be managed proves nothing
// without one.
#pragma once

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace x11test {

// The atom of Name, made on the server when it has none yet; XCB_ATOM_NONE
// when the server gives no answer.
inline xcb_atom_t InternAtom(xcb_connection_t* Connection, const char* Name) {
  xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
      Connection, xcb_intern_atom(Connection, 0, std::uint16_t(std::strlen(Name)), Name), nullptr);
  const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(Reply);
  return Atom;
}

// A mapped window as the server shows it: its name and its place on the
// screen (the window's own area, without a manager's frame).
struct TShownWindow {
  xcb_window_t Id = 0;
  QString Name;
  QRect Area;
  bool Popup = false;  // override-redirect: a menu or a tooltip
};

class TXServer {
public:
  TXServer() : FConnection(xcb_connect(nullptr, nullptr)) {
    if (!Connected()) return;
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    FUtf8Name = Atom("_NET_WM_NAME");
  }
  ~TXServer() { xcb_disconnect(FConnection); }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  bool Connected() const { return xcb_connection_has_error(FConnection) == 0; }
  xcb_window_t Root() const { return FRoot; }

  // The mapped windows whose name starts with Prefix, at any depth (a
  // manager puts the program's windows into frames of its own).
  std::vector<xcb_window_t> WindowsNamed(const QByteArray& Prefix) {
    std::vector<xcb_window_t> Found;
    collect(FRoot, Prefix, Found);
    return Found;
  }
  // Every mapped window with a name, and the mapped override-redirect ones
  // (menus) with or without one, in stacking order from the bottom.
  std::vector<TShownWindow> Shown() {
    std::vector<TShownWindow> Found;
    collectShown(FRoot, Found);
    return Found;
  }

  // The window manager's close request: WM_DELETE_WINDOW.
  void RequestClose(xcb_window_t Window) {
    sendMessage(Window, Window, "WM_PROTOCOLS", Atom("WM_DELETE_WINDOW"), XCB_EVENT_MASK_NO_EVENT);
  }

  // Puts Window above its siblings, as another client may at any time.
  void Raise(xcb_window_t Window) {
    const std::uint32_t Above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(FConnection, Window, XCB_CONFIG_WINDOW_STACK_MODE, &Above);
    xcb_flush(FConnection);
  }

  // Brings Window to the front and gives it the focus, as a task bar does:
  // a manager is asked (_NET_ACTIVE_WINDOW from a pager, which no focus
  // stealing rule holds back), and without one the window is raised.
  void Activate(xcb_window_t Window) {
    constexpr std::uint32_t FromPager = 2;
    sendMessage(Window, FRoot, "_NET_ACTIVE_WINDOW", FromPager,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    const uint32_t Above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(FConnection, Window, XCB_CONFIG_WINDOW_STACK_MODE, &Above);
    free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
  }

  // Asks a manager to minimize Window, as a pager or the manager's own
  // window menu does (WM_CHANGE_STATE, iconic); nothing without one.
  void Iconify(xcb_window_t Window) {
    constexpr std::uint32_t IconicState = 3;
    sendMessage(Window, FRoot, "WM_CHANGE_STATE", IconicState,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
  }

  QByteArray Name(xcb_window_t Window) { return Property(Window, XCB_ATOM_WM_NAME); }
  // The title in UTF-8 where the program gave one (WM_NAME holds only what
  // Latin-1 can), else WM_NAME.
  QString Title(xcb_window_t Window) {
    const QByteArray Utf8 = Property(Window, FUtf8Name);
    return Utf8.isEmpty() ? QString::fromLatin1(Name(Window)) : QString::fromUtf8(Utf8);
  }

  // The window's area in screen coordinates.
  QRect Area(xcb_window_t Window) {
    xcb_get_geometry_reply_t* Geometry =
        xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, Window), nullptr);
    xcb_translate_coordinates_reply_t* Origin = xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, Window, FRoot, 0, 0), nullptr);
    QRect R;
    if (Geometry && Origin) R = QRect(Origin->dst_x, Origin->dst_y, Geometry->width, Geometry->height);
    free(Geometry);
    free(Origin);
    return R;
  }

  // Whether Window, or a manager's frame around it, is the topmost mapped
  // window at screen point P: a click there reaches it, not a window that
  // the program has closed and the server still shows.
  bool OnTopAt(xcb_window_t Window, const QPoint& P) {
    xcb_window_t Top = XCB_NONE;
    eachChild(FRoot, [&](xcb_window_t Child) {  // bottom to top
      if (mapped(Child) && Area(Child).contains(P)) Top = Child;
    });
    for (xcb_window_t W = Window; W != XCB_NONE && W != FRoot; W = parent(W))
      if (W == Top) return true;
    return false;
  }

  // The window that has the keyboard focus now.
  xcb_window_t Focus() {
    xcb_get_input_focus_reply_t* Reply =
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr);
    const xcb_window_t Window = Reply ? Reply->focus : xcb_window_t(XCB_NONE);
    free(Reply);
    return Window;
  }

  xcb_atom_t Atom(const char* Name) { return InternAtom(FConnection, Name); }
  // The names of Atoms.
  QStringList AtomNames(const std::vector<std::uint32_t>& Atoms) {
    QStringList Names;
    for (const std::uint32_t Atom : Atoms) {
      xcb_get_atom_name_reply_t* Reply =
          xcb_get_atom_name_reply(FConnection, xcb_get_atom_name(FConnection, Atom), nullptr);
      if (Reply)
        Names.append(QString::fromLatin1(xcb_get_atom_name_name(Reply), xcb_get_atom_name_name_length(Reply)));
      free(Reply);
    }
    return Names;
  }

  // Window's property as bytes; empty when it has none (or is gone).
  QByteArray Property(xcb_window_t Window, xcb_atom_t Which) {
    int Format = 0;
    return propertyBytes(Window, Which, Format);
  }
  // A property of 32-bit values (atoms, windows, numbers); empty when
  // Window has none of that name or it holds another format.
  std::vector<std::uint32_t> Property32(xcb_window_t Window, const char* Name) {
    int Format = 0;
    const QByteArray Bytes = propertyBytes(Window, Atom(Name), Format);
    std::vector<std::uint32_t> Values;
    if (Format != 32) return Values;
    Values.resize(Bytes.size() / 4);
    std::memcpy(Values.data(), Bytes.constData(), Values.size() * 4);
    return Values;
  }

  // A manager that follows the desktop conventions names a check window of
  // its own on the root, and that window names itself: the second half
  // tells a running manager from the leftover property of one that ended.
  bool WindowManagerUp() {
    const std::vector<std::uint32_t> Check = Property32(FRoot, "_NET_SUPPORTING_WM_CHECK");
    return Check.size() == 1 && Property32(Check.front(), "_NET_SUPPORTING_WM_CHECK") == Check;
  }

  // Whether a manager frames a window mapped now, within Seconds.  A
  // manager that has named its check window may still be starting, and one
  // (openbox) drops a window mapped then for good: such a window never shows.
  // So small windows of the test's own are mapped one after another, each
  // given a second, until one is framed.
  bool FramesANewWindow(int Seconds) {
    QDeadlineTimer Deadline(Seconds * 1000);
    do {
      const xcb_window_t Probe = xcb_generate_id(FConnection);
      xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, Probe, FRoot, 0, 0, 16, 16, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
      xcb_map_window(FConnection, Probe);
      xcb_flush(FConnection);
      QDeadlineTimer Try(1000);
      bool Framed = false;
      while (!(Framed = parent(Probe) != FRoot) && !Try.hasExpired()) QThread::msleep(20);
      xcb_destroy_window(FConnection, Probe);
      xcb_flush(FConnection);
      if (Framed) return true;
    } while (!Deadline.hasExpired());
    return false;
  }

private:
  xcb_window_t parent(xcb_window_t Window) {
    xcb_query_tree_reply_t* Tree = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, Window), nullptr);
    const xcb_window_t Parent = Tree ? Tree->parent : xcb_window_t(XCB_NONE);
    free(Tree);
    return Parent;
  }

  QByteArray propertyBytes(xcb_window_t Window, xcb_atom_t Which, int& Format) {
    xcb_get_property_reply_t* Reply = xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, Window, Which, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    if (!Reply) return {};
    Format = Reply->format;
    const QByteArray Bytes(static_cast<const char*>(xcb_get_property_value(Reply)),
                           xcb_get_property_value_length(Reply));
    free(Reply);
    return Bytes;
  }

  // A client message of type Type about Window, sent to Target with Mask,
  // carrying Value and the current time as a manager's messages do.
  void sendMessage(xcb_window_t Window, xcb_window_t Target, const char* Type, std::uint32_t Value,
                   std::uint32_t Mask) {
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = Window;
    Event.type = Atom(Type);
    Event.data.data32[0] = Value;
    Event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnection, 0, Target, Mask, reinterpret_cast<const char*>(&Event));
    xcb_flush(FConnection);
  }

  // Viewable, and whether the window bypasses a manager (menus do).
  bool mapped(xcb_window_t Window, bool* OverrideRedirect = nullptr) {
    xcb_get_window_attributes_reply_t* Reply =
        xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, Window), nullptr);
    const bool Viewable = Reply && Reply->map_state == XCB_MAP_STATE_VIEWABLE;
    if (OverrideRedirect) *OverrideRedirect = Reply && Reply->override_redirect;
    free(Reply);
    return Viewable;
  }

  template <class Visit>
  void eachChild(xcb_window_t Parent, const Visit& Visitor) {
    xcb_query_tree_reply_t* Tree = xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, Parent), nullptr);
    if (!Tree) return;
    const xcb_window_t* Children = xcb_query_tree_children(Tree);
    const std::vector<xcb_window_t> List(Children, Children + xcb_query_tree_children_length(Tree));
    free(Tree);
    for (xcb_window_t Child : List) Visitor(Child);
  }

  void collect(xcb_window_t Parent, const QByteArray& Prefix, std::vector<xcb_window_t>& Found) {
    eachChild(Parent, [&](xcb_window_t Child) {
      if (Name(Child).startsWith(Prefix) && mapped(Child)) Found.push_back(Child);
      collect(Child, Prefix, Found);
    });
  }

  // Top-level windows only: the program's own children carry no names, and a
  // manager's frame holds the named window one or two levels down.
  void collectShown(xcb_window_t Parent, std::vector<TShownWindow>& Found, int Depth = 0) {
    eachChild(Parent, [&](xcb_window_t Child) {
      bool Popup = false;
      if (!mapped(Child, &Popup)) return;
      const QString Text = Title(Child);
      if (!Text.isEmpty() || (Popup && Depth == 0)) {
        Found.push_back({Child, Text, Area(Child), Popup});
        return;
      }
      if (Depth < 2) collectShown(Child, Found, Depth + 1);
    });
  }

  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
  xcb_atom_t FUtf8Name = 0;
};

// The run is meant to have a window manager on the display.
inline bool UnderWindowManager() { return !qEnvironmentVariableIsEmpty("BIBLIONA_WINDOW_MANAGER"); }

// How long a manager started beside the test may take to come up on a
// loaded machine.
constexpr int WindowManagerSeconds = 60;

// Before the first test of a managed run: the manager is up and framing
// windows, or the run fails.
class TWindowManagerCheck : public ::testing::Environment {
public:
  void SetUp() override {
    if (!UnderWindowManager()) return;
    TXServer X;
    ASSERT_TRUE(X.Connected());
    QDeadlineTimer Deadline(WindowManagerSeconds * 1000);
    while (!X.WindowManagerUp() && !Deadline.hasExpired()) QThread::msleep(50);
    const QByteArray Name = qgetenv("BIBLIONA_WINDOW_MANAGER");
    ASSERT_TRUE(X.WindowManagerUp()) << "no window manager (" << Name.constData() << ") came up on the display within "
                                     << WindowManagerSeconds << " s";
    ASSERT_TRUE(X.FramesANewWindow(WindowManagerSeconds)) << "the window manager (" << Name.constData()
                                                           << ") frames no window";
  }
};
inline ::testing::Environment* const WindowManagerCheck =
    ::testing::AddGlobalTestEnvironment(new TWindowManagerCheck);

}  // namespace x11test
