// What the tests of the built program on a real X server share: the program
// found in the build folder, bounded waits that poll, and a connection of the
// test's own to the X server that finds the program's windows by their names,
// reads where they are, and closes them as a window manager would.  The test
// process never makes a window; it reads only what the server shows.
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/os/program.h"
#include "platform/rtl/strutils.h"

namespace programx11 {

constexpr int WaitSeconds = 60;  // the start loads the whole catalog

// The build folder holds tests/app/x11/<the test> and app/bibliona.
inline String BuildFolder() {
  return QDir::cleanPath(ExtractFilePath(ExecutablePath()) + QStringLiteral("../../.."));
}

// Asks Pred every 50 ms until it holds or Seconds have passed.
inline bool WaitUntil(const std::function<bool()>& Pred, int Seconds = WaitSeconds) {
  QDeadlineTimer Deadline(Seconds * 1000);
  while (!Pred()) {
    if (Deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

// Painted: a window not painted yet grabs as one colour.
inline bool Painted(const QImage& Shot) {
  QSet<QRgb> Colors;
  for (int Y = 0; Y < Shot.height(); Y += 3)
    for (int X = 0; X < Shot.width(); X += 3) Colors.insert(Shot.pixel(X, Y));
  return Colors.size() >= 5;
}

// Window's picture once painted: a window is mapped before its first paint
// reaches the server.  Null when it never is.
inline QImage GrabPainted(xcb_window_t Window, int Seconds = WaitSeconds) {
  QImage Shot;
  WaitUntil(
      [&] {
        Shot = QGuiApplication::primaryScreen()->grabWindow(Window).toImage();
        return !Shot.isNull() && Painted(Shot);
      },
      Seconds);
  return Painted(Shot) ? Shot : QImage();
}

// A mapped window as the server shows it: its name and its place on the
// screen (the window's own area, without a manager's frame).
struct TShownWindow {
  xcb_window_t Id = 0;
  QString Name;
  QRect Area;
  bool Popup = false;  // override-redirect: a menu or a tooltip
};

// A connection of our own to the X server, to find and close the program's
// windows as a window manager would.
class TXServer {
public:
  TXServer() : FConnection(xcb_connect(nullptr, nullptr)) {
    if (!Connected()) return;
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    FProtocols = atom("WM_PROTOCOLS");
    FDeleteWindow = atom("WM_DELETE_WINDOW");
    FUtf8Name = atom("_NET_WM_NAME");
    FActiveWindow = atom("_NET_ACTIVE_WINDOW");
  }
  ~TXServer() { xcb_disconnect(FConnection); }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  bool Connected() const { return xcb_connection_has_error(FConnection) == 0; }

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
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = Window;
    Event.type = FProtocols;
    Event.data.data32[0] = FDeleteWindow;
    Event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnection, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&Event));
    xcb_flush(FConnection);
  }

  // Brings Window to the front and gives it the focus, as a task bar does:
  // a manager is asked (_NET_ACTIVE_WINDOW from a pager, which no focus
  // stealing rule holds back), and without one the window is raised.
  void Activate(xcb_window_t Window) {
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = Window;
    Event.type = FActiveWindow;
    Event.data.data32[0] = 2;  // a pager
    Event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConnection, 0, FRoot,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Event));
    const uint32_t Above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(FConnection, Window, XCB_CONFIG_WINDOW_STACK_MODE, &Above);
    free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
  }

  QByteArray Name(xcb_window_t Window) { return property(Window, XCB_ATOM_WM_NAME); }
  // The title in UTF-8 where the program gave one (WM_NAME holds only what
  // Latin-1 can), else WM_NAME.
  QString Title(xcb_window_t Window) {
    const QByteArray Utf8 = property(Window, FUtf8Name);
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


  // The window that has the keyboard focus now.
  xcb_window_t Focus() {
    xcb_get_input_focus_reply_t* Reply =
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr);
    const xcb_window_t Window = Reply ? Reply->focus : xcb_window_t(XCB_NONE);
    free(Reply);
    return Window;
  }
private:
  xcb_atom_t atom(const char* Name) {
    xcb_intern_atom_reply_t* Reply =
        xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, uint16_t(strlen(Name)), Name), nullptr);
    const xcb_atom_t Atom = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(Reply);
    return Atom;
  }

  QByteArray property(xcb_window_t Window, xcb_atom_t Property) {
    xcb_get_property_reply_t* Reply = xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, Window, Property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    if (!Reply) return {};
    const QByteArray Text(static_cast<const char*>(xcb_get_property_value(Reply)),
                          xcb_get_property_value_length(Reply));
    free(Reply);
    return Text;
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
  xcb_atom_t FProtocols = 0;
  xcb_atom_t FDeleteWindow = 0;
  xcb_atom_t FUtf8Name = 0;
  xcb_atom_t FActiveWindow = 0;
};

}  // namespace programx11
