/*
 * Lays out, paints and hit-tests a classic caption bar and runs its system menu. CaptionLayout
 * turns the bar and the window's styles into rectangles; painting and CaptionHit both work from
 * these, so what shows and what is hit agree. CaptionCommand turns a button's hit code into a
 * system command, while ShowSystemMenu sends the chosen command itself. Nothing is kept between
 * calls: the pressed button and the maximized state come in as arguments, and only ShowSystemMenu
 * asks the window. The painters hand colours on through the canvas's brush and font, so the order
 * of those settings matters.
 */
#include "platform/ui/windowing/caption_p.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <memory>

using namespace gdi;

namespace {

constexpr int ButtonMargin = 2;  // bar edge to a button, top and right
constexpr int CloseGap = 2;      // close stands apart from the others
constexpr int IconSize = 16;     // the small icon of the system menu
constexpr int TextIndent = 4;    // bar or icon to the caption text

bool hasIcon(DWORD Style, DWORD ExStyle) {
  return (Style & WS_SYSMENU) && !(ExStyle & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME));
}

// ---------------------------------------------------------------------------
// glyphs: drawn from rectangles of one colour, in a G x G box at (X, Y)

struct TGlyphPen {
  TCanvas* Canvas;
  int X, Y;
  void Fill(int Left, int Top, int Width, int Height) const {
    Canvas->FillRect(TRect(X + Left, Y + Top, X + Left + Width, Y + Top + Height));
  }
  void Box(int Left, int Top, int Width, int Height) const {
    Fill(Left, Top, Width, 2);  // the thick title line of a window glyph
    Fill(Left, Top, 1, Height);
    Fill(Left + Width - 1, Top, 1, Height);
    Fill(Left, Top + Height - 1, Width, 1);
  }
};

// For G = 10 the bar is 6 wide and fills rows 8 and 9 of the box.
void minimizeGlyph(const TGlyphPen& P, int G) { P.Fill(1, G - 2, std::max(2, G / 2 + 1), 2); }

void maximizeGlyph(const TGlyphPen& P, int G) { P.Box(0, 0, G, G - 1); }

// Two overlapping windows, back one first. For G = 10, S is 7: the back window starts at (3, 0),
// the front one at (0, 3), each 7 wide and 6 high.
void restoreGlyph(const TGlyphPen& P, int G) {
  const int S = G * 2 / 3 + 1;
  P.Box(G - S, 0, S, S - 1);
  // the front window hides the back one's lower left
  P.Canvas->Brush()->SetColor(clBtnFace);
  P.Fill(1, G - S + 1, S - 2, S - 3);
  // The brush took the face colour for the erasing fill; the font still holds the ink, because
  // paintButton sets both to the same colour before calling a glyph.
  P.Canvas->Brush()->SetColor(P.Canvas->Font()->Color());
  P.Box(0, G - S, S, S - 1);
}

// Unlike the other glyphs this one is text, centred in Face by its measured size. The brush is
// clear so that the text leaves the button face alone; afterwards it is solid again and the font
// plain, whatever they were before.
void helpGlyph(TCanvas* Canvas, const TRect& Face, TColor Color) {
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetColor(Color);
  Canvas->Font()->SetStyle(TFontStyles{fsBold});
  const String Mark = QStringLiteral("?");
  Canvas->TextOut(Face.Left + (Face.Width() - Canvas->TextWidth(Mark)) / 2,
                  Face.Top + (Face.Height() - Canvas->TextHeight(Mark)) / 2, Mark);
  Canvas->Font()->SetStyle(TFontStyles{});
  Canvas->Brush()->SetStyle(bsSolid);
}

using TGlyph = void (*)(const TGlyphPen&, int);

// One button: the raised face (sunken while pushed), the glyph in black, or
// embossed grey when disabled; a pushed glyph moves a pixel down and right.
void paintButton(TCanvas* Canvas, TRect R, TGlyph Glyph, bool Pushed, bool Disabled) {
  const HDC DC = Canvas->Handle();
  // No glyph means the close button, whose face and cross DrawFrameControl draws together.
  if (Glyph == nullptr) {
    DrawFrameControl(DC, &R, DFC_CAPTION, DFCS_CAPTIONCLOSE | (Pushed ? DFCS_PUSHED : 0) | (Disabled ? DFCS_INACTIVE : 0));
    return;
  }
  // DFCS_ADJUSTRECT shrinks R to the inside of the frame, and the glyph is sized and centred in
  // what is left. R is a copy, so the caller's layout keeps its size.
  DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Pushed ? DFCS_PUSHED : 0));
  const int G = std::min(R.Width(), R.Height()) - 4;
  // Too small a button keeps its bare face.
  if (G < 4) return;
  const int Shift = Pushed ? 1 : 0;
  const int X = R.Left + (R.Width() - G) / 2 + Shift, Y = R.Top + (R.Height() - G) / 2 + Shift;
  // The highlight copy goes first, one pixel down and right, so that the grey glyph drawn next
  // covers all but its lit edge.
  if (Disabled) {
    Canvas->Brush()->SetColor(clBtnHighlight);
    Canvas->Font()->SetColor(clBtnHighlight);
    Glyph({Canvas, X + 1, Y + 1}, G);
  }
  const TColor Ink = Disabled ? clBtnShadow : clBtnText;
  Canvas->Brush()->SetColor(Ink);
  Canvas->Font()->SetColor(Ink);
  Glyph({Canvas, X, Y}, G);
}

// A small window: white client, a caption strip, a dark frame.
void paintIcon(TCanvas* Canvas, const TRect& R) {
  Canvas->Brush()->SetColor(clWhite);
  Canvas->FillRect(R);
  Canvas->Brush()->SetColor(clNavy);
  Canvas->FillRect(TRect(R.Left, R.Top, R.Right, R.Top + 4));
  Canvas->Brush()->SetColor(clBlack);
  Canvas->FrameRect(R);
}

// ---------------------------------------------------------------------------
// the system menu

struct TSystemItem {
  const char* Caption;
  WPARAM Command;
};
constexpr TSystemItem SystemItems[] = {
    {"&Restore", SC_RESTORE}, {"&Move", SC_MOVE},     {"&Size", SC_SIZE}, {"Mi&nimize", SC_MINIMIZE},
    {"Ma&ximize", SC_MAXIMIZE}, {"-", 0}, {"&Close", SC_CLOSE},
};

// A window without a form behind it counts as not maximized: the cast of a null control gives
// null.
bool isMaximized(HWND Window) {
  const auto* Form = dynamic_cast<TCustomForm*>(FindControl(Window));
  return Form && Form->WindowState() == wsMaximized;
}

}  // namespace

namespace ui_detail {

void PaintCaptionBar(TCanvas* Canvas, const TRect& Bar, const String& Caption, DWORD Style, DWORD ExStyle, bool Active,
                     bool Maximized, LRESULT Pressed) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Active ? clActiveCaption : clInactiveCaption);
  Canvas->FillRect(Bar);
  const TCaptionLayout Layout = CaptionLayout(Bar, Style, ExStyle);
  Canvas->Font()->SetColor(Active ? clCaptionText : clInactiveCaptionText);
  // Clear while the text is drawn, so that it does not paint over the bar; the fills of the icon
  // and glyphs need the solid brush set again below.
  Canvas->Brush()->SetStyle(bsClear);
  // The height comes from a fixed sample, so the text's vertical place does not depend on what the
  // caption says.
  Canvas->TextRect(Layout.Text, Layout.Text.Left,
                   Bar.Top + (Bar.Height() - Canvas->TextHeight(QStringLiteral("Wg"))) / 2, Caption);
  Canvas->Brush()->SetStyle(bsSolid);
  PaintCaptionButtons(Canvas, Layout, Style, Maximized, Pressed);
}

bool SystemCommandAllowed(WPARAM Command, DWORD Style, bool Maximized) {
  switch (Command) {
    case SC_RESTORE: return Maximized;
    case SC_MOVE: return !Maximized;
    case SC_SIZE: return !Maximized && (Style & WS_THICKFRAME);
    case SC_MINIMIZE: return (Style & WS_MINIMIZEBOX) != 0;
    case SC_MAXIMIZE: return !Maximized && (Style & WS_MAXIMIZEBOX);
    // Covers Close and also the separator, whose command is 0.
    default: return true;
  }
}

// Places the buttons from the right edge inwards, with Left as the edge of the last one placed.
// For a bar 18 high ending at 200, H is 14 and W 16: Close spans 182 to 198, Maximize 164 to 180,
// Minimize 148 to 164, and the text ends at 146.
TCaptionLayout CaptionLayout(const TRect& Bar, DWORD Style, DWORD ExStyle) {
  TCaptionLayout L;
  const int H = Bar.Height() - 2 * ButtonMargin;
  const int W = H + 2;
  const int Top = Bar.Top + ButtonMargin;
  int Left = Bar.Right;
  // A bar of 4 pixels or less leaves no height for buttons.
  if ((Style & WS_SYSMENU) && H > 0) {
    Left = Bar.Right - ButtonMargin - W;
    L.Close = TRect(Left, Top, Left + W, Top + H);
    if (Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
      Left -= CloseGap + W;
      L.Maximize = TRect(Left, Top, Left + W, Top + H);
      Left -= W;
      L.Minimize = TRect(Left, Top, Left + W, Top + H);
    } else if (ExStyle & WS_EX_CONTEXTHELP) {
      // Help takes the place Maximize would have; the two never show together.
      Left -= CloseGap + W;
      L.Help = TRect(Left, Top, Left + W, Top + H);
    }
  }
  int TextLeft = Bar.Left + TextIndent;
  if (hasIcon(Style, ExStyle)) {
    const int IconTop = Bar.Top + (Bar.Height() - IconSize) / 2;
    L.Icon = TRect(Bar.Left + ButtonMargin, IconTop, Bar.Left + ButtonMargin + IconSize, IconTop + IconSize);
    TextLeft = L.Icon.Right + TextIndent;
  }
  // On a narrow bar the buttons may reach past the text's start; the width then becomes 0 instead
  // of negative.
  L.Text = TRect(TextLeft, Bar.Top, std::max(TextLeft, Left - ButtonMargin), Bar.Bottom);
  return L;
}

// Margins and the gap beside Close count as caption. The styles are not looked at, so a disabled
// button still gives its own code. Where a narrow bar makes parts overlap, the earlier entry wins,
// the icon first.
LRESULT CaptionHit(const TCaptionLayout& Layout, TPoint WindowPoint) {
  const struct {
    const TRect& Rect;
    LRESULT Hit;
  } Parts[] = {{Layout.Icon, HTSYSMENU},     {Layout.Minimize, HTMINBUTTON}, {Layout.Maximize, HTMAXBUTTON},
               {Layout.Close, HTCLOSE},      {Layout.Help, HTHELP}};
  for (const auto& P : Parts)
    if (P.Rect.Contains(WindowPoint)) return P.Hit;
  return HTCAPTION;
}

void PaintCaptionButtons(TCanvas* Canvas, const TCaptionLayout& Layout, DWORD Style, bool Maximized,
                         LRESULT Pressed) {
  if (!IsRectEmpty(Layout.Icon)) paintIcon(Canvas, Layout.Icon);
  if (!IsRectEmpty(Layout.Close)) paintButton(Canvas, Layout.Close, nullptr, Pressed == HTCLOSE, false);
  if (!IsRectEmpty(Layout.Maximize))
    paintButton(Canvas, Layout.Maximize, Maximized ? restoreGlyph : maximizeGlyph, Pressed == HTMAXBUTTON,
                !(Style & WS_MAXIMIZEBOX));
  if (!IsRectEmpty(Layout.Minimize))
    paintButton(Canvas, Layout.Minimize, minimizeGlyph, Pressed == HTMINBUTTON, !(Style & WS_MINIMIZEBOX));
  if (!IsRectEmpty(Layout.Help)) {
    // A copy, since DrawFrameControl shrinks it and a push shifts it.
    TRect R = Layout.Help;
    DrawFrameControl(Canvas->Handle(), &R, DFC_BUTTON,
                     DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Pressed == HTHELP ? DFCS_PUSHED : 0));
    if (Pressed == HTHELP) OffsetRect(R, 1, 1);
    helpGlyph(Canvas, R, clBtnText);
  }
}

// Any code not named here becomes SC_CLOSE, so callers must pass button hits only, not HTCAPTION
// or HTNOWHERE.
WPARAM CaptionCommand(LRESULT Hit, bool Maximized) {
  switch (Hit) {
    case HTMINBUTTON: return SC_MINIMIZE;
    case HTMAXBUTTON: return Maximized ? SC_RESTORE : SC_MAXIMIZE;
    case HTHELP: return SC_CONTEXTHELP;
    default: return SC_CLOSE;
  }
}

void ShowSystemMenu(HWND Window, TPoint ScreenPoint) {
  const DWORD Style = DWORD(GetWindowLong(Window, GWL_STYLE));
  const bool Maximized = isMaximized(Window);
  // The menu has no owner, so this pointer releases it, through Free.
  const std::unique_ptr<TPopupMenu, void (*)(TPopupMenu*)> Menu(new TPopupMenu(nullptr),
                                                                [](TPopupMenu* M) { M->Free(); });
  Menu->SetName(QStringLiteral("SystemMenu"));
  // Stays 0 when the menu is dismissed without a choice, and then nothing is sent.
  WPARAM Chosen = 0;
  for (const TSystemItem& S : SystemItems) {
    auto* Item = new TMenuItem(Menu.get());
    Item->SetCaption(QString::fromLatin1(S.Caption));
    if (S.Command == SC_CLOSE) Item->SetShortCut(ShortCut(VK_F4, TShiftState{ssAlt}));
    Item->SetEnabled(SystemCommandAllowed(S.Command, Style, Maximized));
    Item->SetDefault(S.Command == SC_CLOSE);
    // Clicking only notes the command; it is sent after Popup has returned.
    Item->OnClick = [&Chosen, Command = S.Command](TObject*) { Chosen = Command; };
    Menu->Items()->Add(Item);
  }
  Menu->Popup(ScreenPoint.X, ScreenPoint.Y);
  // The menu is gone before the command runs: a close may free the window.
  if (Chosen && IsWindow(Window)) SendMessage(Window, WM_SYSCOMMAND, Chosen, 0);
}

}  // namespace ui_detail
