// The classic caption of a top-level window, private to the windowing layer:
// where its icon and buttons sit, how they look, what a point on them hits,
// the press a button is tracking, and the system menu.
//
//   [icon] Caption text ..................... [_][□]  [X]
//                                             min max gap close
//
// Buttons are SM_CYSIZE-like squares two pixels taller than wide inside the
// bar, flush right with a two-pixel margin; close stands apart.  The window's
// styles decide which show: WS_SYSMENU gives the icon and close, either of
// WS_MINIMIZEBOX / WS_MAXIMIZEBOX gives both (the one the style lacks
// disabled), WS_EX_CONTEXTHELP without them gives help; tool windows
// (WS_EX_TOOLWINDOW) and dialog frames (WS_EX_DLGMODALFRAME) have no icon.
#pragma once

#include "platform/ui/windowing/messages.h"

class TCanvas;

namespace ui_detail {

struct TCaptionLayout {
  TRect Icon;  // HTSYSMENU
  TRect Minimize, Maximize, Close, Help;
  TRect Text;  // what the caption text may use
};

// The layout inside Bar (window coordinates) for a window of Style / ExStyle;
// empty rectangles for what does not show.
TCaptionLayout CaptionLayout(const TRect& Bar, gdi::DWORD Style, gdi::DWORD ExStyle);
// HTSYSMENU, HTMINBUTTON, HTMAXBUTTON, HTCLOSE, HTHELP for a point on a part
// of Layout; HTCAPTION elsewhere.
gdi::LRESULT CaptionHit(const TCaptionLayout& Layout, TPoint WindowPoint);
// The icon and the buttons in their classic look; Pressed is the hit code of
// the button shown pushed (HTNOWHERE: none), Maximized shows restore.
void PaintCaptionButtons(TCanvas* Canvas, const TCaptionLayout& Layout, gdi::DWORD Style, bool Maximized,
                         gdi::LRESULT Pressed);

// The whole caption bar Bar (window coordinates) of a window of Style /
// ExStyle: the active or inactive caption colour, Caption, and the icon and
// buttons in their classic look (see PaintCaptionButtons).
void PaintCaptionBar(TCanvas* Canvas, const TRect& Bar, const String& Caption, gdi::DWORD Style, gdi::DWORD ExStyle,
                     bool Active, bool Maximized, gdi::LRESULT Pressed);

// The caption button of Window shown pushed now: HTNOWHERE when none.
gdi::LRESULT PressedCaptionButton(gdi::HWND Window);
// A left press on the caption button Hit of Window: the window takes the
// capture and the button follows the cursor (pushed while over it) until
// the release, which sends WM_SYSCOMMAND when it came up over the button.
// A button already up when the press is handled (a quick click made while
// the program was busy) makes a whole click: the command at once when the
// cursor is over the button.
void BeginCaptionPress(gdi::HWND Window, gdi::LRESULT Hit);
// The press's share of Window's messages: True when it took Message.
bool CaptionPressMessage(gdi::HWND Window, TMessage& Message);

// The WM_SYSCOMMAND a release over the button Hit sends.
gdi::WPARAM CaptionCommand(gdi::LRESULT Hit, bool Maximized);
// Whether a window of Style (maximized or not) allows the WM_SYSCOMMAND
// Command: sizing needs a sizing frame, minimizing and maximizing their
// boxes, restoring a maximized window.
bool SystemCommandAllowed(gdi::WPARAM Command, gdi::DWORD Style, bool Maximized);
// The system menu of the top level Window at ScreenPoint: Restore, Move,
// Size, Minimize, Maximize, Close (Alt+F4), enabled as the styles and
// the state allow; the choice is sent as WM_SYSCOMMAND.
void ShowSystemMenu(gdi::HWND Window, TPoint ScreenPoint);
// The keyboard's way into the menu bar of the form whose window is Window:
// Key 0 (F10, a lone Alt) opens the first item, a character the item whose
// caption has it as access key; Left and Right in an open menu go on to the
// neighbouring item, Esc leaves.  False when nothing opened.
bool OpenMenuBarByKey(gdi::HWND Window, gdi::WCHAR Key);

// Keyboard cues: access-key underlines of the menu bar show in a top level
// once Alt was pressed in it, and stay.
bool KeyboardCuesShown(gdi::HWND TopLevel);
void ShowKeyboardCues(gdi::HWND TopLevel);

}  // namespace ui_detail
