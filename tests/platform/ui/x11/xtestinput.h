// Real input for the tests on the X11 platform: key strokes, pointer moves,
// button presses and wheel notches made by the X server itself through its
// XTEST extension, so they reach the program exactly as a user's would
// (pointer position, grabs, focus, Qt's own event translation), unlike
// events handed to Qt or to our queue.
//
// Only the core library is needed: the one XTEST request used, FakeInput,
// is written here from its wire layout.  Each call returns once the server
// has handled the event; the program sees it when it next pumps its loop.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace x11test {

// Key symbols (the X protocol's numbers) of the keys the tests press.
// Latin-1 characters are their own symbols: TKeySym('a').
enum TKeySym : std::uint32_t {
  SymSpace = 0x20,
  SymF = 0x66,
  SymTab = 0xff09,
  SymReturn = 0xff0d,
  SymEscape = 0xff1b,
  SymHome = 0xff50,
  SymLeft = 0xff51,
  SymUp = 0xff52,
  SymRight = 0xff53,
  SymDown = 0xff54,
  SymEnd = 0xff57,
  SymInsert = 0xff63,
  SymF2 = 0xffbf,
  SymF4 = 0xffc1,
  SymF6 = 0xffc3,
  SymF10 = 0xffc7,
  SymShift = 0xffe1,
  SymControl = 0xffe3,
  SymAlt = 0xffe9,
};

// Pointer buttons as the server numbers them; 4 and 5 are one wheel notch
// away from and towards the user.
enum TXButton : std::uint8_t { XLeft = 1, XMiddle = 2, XRight = 3, XWheelUp = 4, XWheelDown = 5 };

class TXInput {
public:
  TXInput() : FConnection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(FConnection)) return;
    const xcb_setup_t* Setup = xcb_get_setup(FConnection);
    FRoot = xcb_setup_roots_iterator(Setup).data->root;
    const xcb_query_extension_reply_t* Test = xcb_get_extension_data(FConnection, &xtestExtension());
    FHasTest = Test && Test->present;
    FMinKeycode = Setup->min_keycode;
    FKeycodeCount = std::uint8_t(Setup->max_keycode - Setup->min_keycode + 1);
    FMapping = xcb_get_keyboard_mapping_reply(
        FConnection, xcb_get_keyboard_mapping(FConnection, FMinKeycode, FKeycodeCount), nullptr);
    // A key held while a test waits on the program (Alt over a drag) would
    // repeat once the wait outlasts the server's delay, and Qt may report a
    // repeat as a release and a new press: the server repeats no key, so
    // what a test makes does not depend on how busy the machine is.
    const std::uint32_t RepeatOff = XCB_AUTO_REPEAT_MODE_OFF;
    xcb_change_keyboard_control(FConnection, XCB_KB_AUTO_REPEAT_MODE, &RepeatOff);
    xcb_flush(FConnection);
  }
  ~TXInput() {
    std::free(FMapping);
    xcb_disconnect(FConnection);
  }
  TXInput(const TXInput&) = delete;
  TXInput& operator=(const TXInput&) = delete;

  // The server is reachable and offers XTEST.
  bool Ready() const { return !xcb_connection_has_error(FConnection) && FHasTest && FMapping; }

  // The next event comes Milliseconds after the one before, as a user's
  // hand paces them: the server waits that long before it makes it.
  void After(std::uint32_t Milliseconds) { FDelay = Milliseconds; }
  void MoveTo(int ScreenX, int ScreenY) { fake(MotionNotify, /*Detail=*/0, ScreenX, ScreenY); }
  void Press(TXButton Button) { fake(ButtonPress, Button); }
  void Release(TXButton Button) { fake(ButtonRelease, Button); }
  void Click(int ScreenX, int ScreenY, TXButton Button = XLeft) {
    MoveTo(ScreenX, ScreenY);
    Press(Button);
    Release(Button);
  }
  // Whether no one holds the pointer: no client's grab, and no press that a
  // click-to-focus window manager keeps frozen while it raises and focuses
  // the window, before it hands the press on.  Keys go straight to the
  // focused window meanwhile, ahead of that press, which a user's keys never
  // are; a test that types right behind a click under a manager waits for
  // this first.  Found by grabbing the pointer for a moment.
  bool PointerFree() {
    xcb_grab_pointer_reply_t* Reply = xcb_grab_pointer_reply(
        FConnection,
        xcb_grab_pointer(FConnection, 0, FRoot, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    const bool Free = Reply && Reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(Reply);
    if (Free) xcb_ungrab_pointer(FConnection, XCB_CURRENT_TIME);
    xcb_flush(FConnection);
    return Free;
  }
  // A press and release of the key whose first symbol is Sym, or with Shift
  // held, of the key whose second symbol it is ("+" on most layouts).
  void Key(TKeySym Sym) {
    const bool Shifted = keycode(Sym, 0) == 0 && keycode(Sym, 1) != 0;
    const xcb_keycode_t Code = keycode(Sym, Shifted ? 1 : 0);
    if (Shifted) fake(KeyPress, keycode(SymShift, 0));
    fake(KeyPress, Code);
    fake(KeyRelease, Code);
    if (Shifted) fake(KeyRelease, keycode(SymShift, 0));
  }
  void KeyDown(TKeySym Sym) { fake(KeyPress, keycode(Sym, 0)); }
  void KeyUp(TKeySym Sym) { fake(KeyRelease, keycode(Sym, 0)); }
  // Sym pressed while Modifier is held (Alt+F4, Shift+Tab).
  void Chord(TKeySym Modifier, TKeySym Sym) {
    KeyDown(Modifier);
    Key(Sym);
    KeyUp(Modifier);
  }

private:
  // Core event codes FakeInput takes as its type.
  enum : std::uint8_t { KeyPress = 2, KeyRelease = 3, ButtonPress = 4, ButtonRelease = 5, MotionNotify = 6 };
  static constexpr std::uint8_t FakeInputOpcode = 2;

  // The FakeInput request after its four header bytes (opcode, minor
  // opcode, length), which the library writes: 36 bytes in all.
  struct TFakeInput {
    std::uint8_t Type;
    std::uint8_t Detail;  // key code, button, or 0 for an absolute motion
    std::uint16_t Pad0;
    std::uint32_t Time;  // 0: now
    std::uint32_t Root;
    std::uint32_t Pad1[2];
    std::int16_t RootX, RootY;
    std::uint8_t Pad2[7];
    std::uint8_t DeviceId;
  };
  struct TRequest {
    std::uint8_t Major, Minor;
    std::uint16_t Length;
    TFakeInput Body;
  };
  static_assert(sizeof(TRequest) == 36, "FakeInput is nine 4-byte units on the wire");

  static xcb_extension_t& xtestExtension() {
    static xcb_extension_t Id = {"XTEST", 0};
    return Id;
  }

  // The key whose symbol in Column (0 plain, 1 with Shift) is Sym; 0 for none.
  xcb_keycode_t keycode(TKeySym Sym, int Column) const {
    if (!FMapping) return 0;
    const xcb_keysym_t* Syms = xcb_get_keyboard_mapping_keysyms(FMapping);
    const int PerCode = FMapping->keysyms_per_keycode;
    if (Column >= PerCode) return 0;
    for (int Code = 0; Code < FKeycodeCount; ++Code)
      if (Syms[Code * PerCode + Column] == Sym) return xcb_keycode_t(FMinKeycode + Code);
    return 0;
  }

  // Sends one FakeInput and waits for a reply to a later request, so the
  // server has handled the event when this returns.
  void fake(std::uint8_t Type, std::uint8_t Detail, int X = 0, int Y = 0) {
    if (!Ready() || ((Type == KeyPress || Type == KeyRelease) && Detail == 0)) return;
    TRequest Out{};
    Out.Body.Type = Type;
    Out.Body.Detail = Detail;
    Out.Body.Time = std::exchange(FDelay, 0);
    Out.Body.Root = Type == MotionNotify ? FRoot : 0;
    Out.Body.RootX = std::int16_t(X);
    Out.Body.RootY = std::int16_t(Y);
    const xcb_protocol_request_t Request = {/*count=*/2, &xtestExtension(), FakeInputOpcode, /*isvoid=*/1};
    // the library uses the two slots before the parts it is given
    iovec Parts[4] = {};
    Parts[2].iov_base = &Out;
    Parts[2].iov_len = sizeof(Out);
    Parts[3].iov_base = nullptr;
    Parts[3].iov_len = 0;
    xcb_send_request(FConnection, 0, Parts + 2, &Request);
    std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
  }

  xcb_connection_t* FConnection;
  xcb_window_t FRoot = 0;
  bool FHasTest = false;
  std::uint32_t FDelay = 0;  // After's, for the next event
  xcb_keycode_t FMinKeycode = 0;
  std::uint8_t FKeycodeCount = 0;
  xcb_get_keyboard_mapping_reply_t* FMapping = nullptr;
};

}  // namespace x11test
