/*
 * Gives the library one layer over the platform's message, window, device-context, font and locale
 * calls, with no mutable state of its own between calls. The click routines share one helper that
 * peeks at the queue first and takes the message only when it belongs to the control. The clip
 * routines work as a pair: the region answered by the select call belongs to the caller until the
 * restore call consumes it. Measuring picks a usable canvas, swaps a font into its device context
 * and puts the former one back. Placing a drop-down under a control reduces to placing it against
 * a screen rectangle, and the locale comparisons all end in one counted comparison.
 */
#include "gridlib/base/winroutines.h"

#include "gridlib/base/basecontrols.h"
#include "platform/os/kernel.h"
#include "platform/os/locales.h"
#include "platform/os/sysinfo.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/maskutils.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/caret.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <cstdlib>

using namespace gdi;

namespace {

// Drop shadows exist from Windows XP (5.1) on.
constexpr Integer DropShadowMajor = 5;
constexpr Integer DropShadowMinor = 1;
// GetTextExtentsEh measures in one call with this maximum extent.
constexpr int MaxTextExtent = 10000;

// The first queued left press for Window, if any: a down or a double click
// (an up in the same range does not count).
bool peekLeftPress(HWND Window, MSG& Msg) {
  // The range from down to double click also spans the up message, and a quit message can come
  // back whatever the filter, so the message found is checked by its number. An up that stands
  // first in the queue therefore hides a press behind it, and the answer is false.
  if (!PeekMessage(Msg, Window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE)) return false;
  return Msg.message == WM_LBUTTONDOWN || Msg.message == WM_LBUTTONDBLCLK;
}

// RemovePendingClickEh, with the client-rectangle test when Inside.
bool removePendingClick(TControl* Control, bool Inside) {
  // A windowed control is looked up by its own handle; a graphic control has none, so its clicks
  // sit in the parent's queue. With no parent, or before the window exists, there can be no click
  // to remove.
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  TWinControl* Owner = Windowed ? Windowed : Control->Parent();
  if (!Owner || !Owner->HandleAllocated()) return false;
  const HWND Window = Owner->Handle();
  MSG Msg;
  // Peeked without removal, so that a click which turns out to be for another control stays queued
  // for its normal handling.
  if (!peekLeftPress(Window, Msg)) return false;
  const TPoint Point = LParamToPoint(Msg.lParam);
  // The point is in the parent's client coordinates here. Asking the parent which graphic control
  // is hit, rather than testing bounds, settles overlapping controls; a disabled control counts as
  // hit too.
  if (!Windowed && Owner->ControlAtPos(Point, /*AllowDisabled=*/true, /*AllowWinControls=*/false) != Control)
    return false;
  if (Inside) {
    // The point belongs to Window, which for a graphic control is the parent, so it goes through
    // screen coordinates to reach the control's own.
    TPoint OnScreen = Point;
    ClientToScreen(Window, &OnScreen);
    if (!Control->ClientRect().Contains(Control->ScreenToClient(OnScreen))) return false;
  }
  // Same window and same range as the peek, so this takes the very message that was examined
  // above.
  PeekMessage(Msg, Window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_REMOVE);
  return true;
}

// The canvas to measure on: Canvas when it can draw, else the screen's.
TCanvas* measuringCanvas(TCanvas* Canvas) {
  return Canvas && Canvas->HandleAllocated() ? Canvas : GetScreenCanvasEh();
}

// The former font is selected back before returning, because the device context belongs to a
// canvas that goes on drawing with it.
TEXTMETRICW fontMetrics(HDC DC, TFont* Font) {
  const HGDIOBJ Previous = SelectObject(DC, Font->Handle());
  TEXTMETRICW Metrics;
  GetTextMetrics(DC, &Metrics);
  SelectObject(DC, Previous);
  return Metrics;
}

}  // namespace

// ---------------------------------------------------------------------------
// messages and input

LRESULT SendMessageEh(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return SendMessage(Wnd, Msg, WParam, LParam);
}

// The pointer is good only while Text lives. That is enough for a send, which returns after the
// window has handled the message; the same pointer must not be posted.
LRESULT SendMessageStrEh(HWND Wnd, UINT Msg, WPARAM WParam, const String& Text) {
  return SendMessage(Wnd, Msg, WParam, reinterpret_cast<LPARAM>(Text.utf16()));
}

// The positions come back through the two pointers as full 32-bit values; the message's own result
// packs both into 16 bits each and would cut long texts.
void SendEditGetSelEh(HWND Wnd, Integer& SelStart, Integer& SelEnd) {
  DWORD Start = 0, End = 0;
  SendMessage(Wnd, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  SelStart = Integer(Start);
  SelEnd = Integer(End);
}

// The edit's own conventions pass through: 0 and -1 select the whole text, and a start of -1
// removes the selection.
void SendEditSetSelEh(HWND Wnd, Integer SelStart, Integer SelEnd) {
  SendMessage(Wnd, EM_SETSEL, WPARAM(SelStart), LPARAM(SelEnd));
}

Integer GetEditCaretCharIndexEh(TCustomEdit* Edit) {
  // An edit holds the caret only while it has the focus.
  POINT Caret;
  if (!Edit->HandleAllocated() || GetFocus() != Edit->Handle() || !GetCaretPos(&Caret)) return -1;
  // The edit answers with the character index in the low word and the line in the high word; only
  // the index is kept.
  return SmallInt(LOWORD(std::uintptr_t(SendMessage(Edit->Handle(), EM_CHARFROMPOS, 0, PointToLParam(Caret)))));
}

void PostQuitMessageEh(Integer ExitCode) { PostQuitMessage(ExitCode); }

void RemoveMessageKeepQuitEh(HWND Wnd, UINT Msg) {
  MSG Taken;
  // The queue alone, without yielding: callers sit in the middle of a
  // layout, which other windows must not paint into.
  if (PeekMessage(Taken, Wnd, Msg, Msg, PM_REMOVE | PM_NOYIELD) && Taken.message == WM_QUIT)
    PostQuitMessage(int(Taken.wParam));
}

bool RemovePendingClickEh(TControl* Control) { return removePendingClick(Control, /*Inside=*/false); }

bool RemovePendingClickInsideEh(TControl* Control) { return removePendingClick(Control, /*Inside=*/true); }

// The null window makes the peek cover all windows of the calling thread, not just the
// application's. When a Msg is already waiting, the new WParam and LParam are dropped, so this
// suits messages that only say "something is to be done".
void PostAppMessageOnceEh(UINT Msg, WPARAM WParam, LPARAM LParam) {
  MSG Queued;
  // The quit message comes back whatever the filter asks: it is no Msg.
  if (PeekMessage(Queued, nullptr, Msg, Msg, PM_NOREMOVE) && Queued.message == Msg) return;
  PostMessage(Application->Handle(), Msg, WParam, LParam);
}

// Walks the ownership tree depth first, an owner before what it owns. Component itself gets no
// message. A child of another class, or one that takes no messages, is passed over but still
// searched, so its own components are reached. Child is used again after its handler ran, so a
// handler must not free its own component.
void BroadcastToComponentsEh(TComponent* Component, TClass AClass, UINT Msg, WPARAM WParam, LPARAM LParam) {
  for (int I = 0; I < Component->ComponentCount(); ++I) {
    TComponent* Child = Component->Components(I);
    if (Child->InheritsFrom(AClass))
      if (auto* Target = dynamic_cast<TMessageTarget*>(Child)) Target->Perform(Msg, WParam, LParam);
    BroadcastToComponentsEh(Child, AClass, Msg, WParam, LParam);
  }
}

void CopyMessageToEh(const TMessage& Source, TMessage& Dest) { Dest = Source; }

TMessage CopyMessageEh(const TMessage& Source) { return Source; }

bool IsMouseButtonDownEh(TMouseButton Button) {
  // Indexed by the button's ordinal, so the order must follow TMouseButton: left, right, middle.
  static constexpr int Keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  // The top bit of the 16-bit state means "down now", which makes the value negative; the low bit
  // alone leaves it positive and does not count.
  return GetAsyncKeyState(Keys[Button]) < 0;
}

// The product of two sets is their intersection, which drops mouse-button states and anything else
// outside the three keys.
TShiftState GetKeyboardShiftStateEh() { return KeyboardStateToShiftState() * TShiftState{ssShift, ssAlt, ssCtrl}; }

bool IsDoubleClickDistanceEh(TPoint Point1, TPoint Point2, Integer Interval) {
  return Interval >= 0 && Cardinal(Interval) <= GetDoubleClickTime() &&
         std::abs(Point1.X - Point2.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(Point1.Y - Point2.Y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

TPoint GetCursorPosSafeEh() {
  POINT P;
  return GetCursorPos(P) ? P : TPoint{};
}

LONG GetMessageTimeEh() { return GetMessageTime(); }

Cardinal GetTickCountEh() { return GetTickCount(); }

TPoint LParamToPointEh(LPARAM LParam) { return LParamToPoint(LParam); }

LPARAM SmallPointToLParamEh(TPoint Point) { return PointToLParam(Point); }

void DebugOutputEh(const String& Text) { OutputDebugString(Text); }

// ---------------------------------------------------------------------------
// windows and device contexts

void InvalidateWindowRectEh(HWND Wnd, const TRect* Rect, bool Erase) { InvalidateRect(Wnd, Rect, Erase); }

void ValidateWindowRectEh(HWND Wnd, const TRect* Rect) { ValidateRect(Wnd, Rect); }

bool ScrollWindowExEh(HWND Wnd, Integer DX, Integer DY, const TRect* ScrollRect, const TRect* ClipRect,
                      HRGN UpdateRgn, UINT Flags) {
  return ScrollWindowEx(Wnd, DX, DY, ScrollRect, ClipRect, UpdateRgn, nullptr, Flags) != 0;
}

void SetFocusWindowEh(HWND Wnd) { SetFocus(Wnd); }

bool IsChildWindowEh(HWND Parent, HWND Wnd) { return IsChild(Parent, Wnd) != 0; }

void SetDCLayoutEh(HDC DC, DWORD Layout) { SetLayout(DC, Layout); }

// Works on the creation parameters, so it has to run before the window is created from them. The
// bit is also cleared explicitly, so a style set earlier in Params does not survive when no shadow
// is wanted.
void SetDropShadowClassStyleEh(TWinControl*, TCreateParams& Params, bool DropShadow) {
  if (DropShadow && CheckWin32Version(DropShadowMajor, DropShadowMinor))
    Params.ClassStyle |= CS_DROPSHADOW;
  else
    Params.ClassStyle &= ~CS_DROPSHADOW;
}

// Only the two corners are mapped and they are not reordered: under a mapping that flips an axis,
// the result has its left and right, or top and bottom, exchanged.
TRect RectLogicalToDeviceEh(HDC DC, const TRect& Rect) {
  POINT Corners[2] = {Rect.TopLeft(), Rect.BottomRight()};
  LPtoDP(DC, Corners, 2);
  return {Corners[0].X, Corners[0].Y, Corners[1].X, Corners[1].Y};
}

HRGN SelectClipRectEh(TCanvas* Canvas, const TRect& Rect) { return SelectClipRectDCEh(Canvas->Handle(), Rect); }

void RestoreClipRgnEh(TCanvas* Canvas, HRGN Saved) { RestoreClipRgnDCEh(Canvas->Handle(), Saved); }

HRGN SelectClipRectDCEh(HDC DC, const TRect& Rect) {
  // GetClipRgn copies into an existing region, hence the empty one made first. Only an answer of 1
  // means a clip was copied; otherwise the region is deleted here and nullptr stands for "no
  // clip".
  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(DC, Saved) != 1) {
    DeleteObject(Saved);
    Saved = nullptr;
  }
  // Rect is taken in the DC's logical coordinates and can only narrow the clip, so nested calls
  // stay inside the outer one.
  IntersectClipRect(DC, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  return Saved;
}

// Selecting a region gives the DC a copy, so Saved can be deleted straight after. Each saved
// region may be restored just once, and nested ones in reverse order.
void RestoreClipRgnDCEh(HDC DC, HRGN Saved) {
  SelectClipRgn(DC, Saved);
  if (Saved) DeleteObject(Saved);
}

TRect GetAdjustedClientRectEh(TWinControl* Control) {
  TRect R = Control->HandleAllocated() ? Control->ClientRect() : Rect(0, 0, Control->Width(), Control->Height());
  Control->AdjustClientRect(R);
  return R;
}

TRect GetControlScreenRectEh(TControl* Control) {
  // The outer edges, frame included: a drop-down placed against them lines
  // up with what the user sees of the control.
  TPoint Origin = Control->BoundsRect().TopLeft();
  // Bounds are relative to the parent's client area; without a parent they are screen coordinates
  // already.
  if (Control->Parent()) Origin = Control->Parent()->ClientToScreen(Origin);
  return Bounds(Origin.X, Origin.Y, Control->Width(), Control->Height());
}

// Settles the vertical side first, then the horizontal one, and sends a notice after each. It
// resizes the drop-down but does not move it: the caller does that with the point answered. The
// handle is needed early because the notices go to the window.
TPoint PlaceDropDownAtRectEh(const TRect& Rect, TWinControl* DropDown, Integer HorzAlign) {
  DropDown->HandleNeeded();
  const TRect Work = Screen->MonitorFromRect(Rect, mdNearest)->WorkareaRect();
  Integer H = DropDown->Height();
  // Below is preferred. With a work area of 0 to 1000, a rectangle from 900 to 920 and a height of
  // 200, below would end at 1120, so it goes above with its top at 700.
  const bool FitsBelow = Work.Bottom >= Rect.Bottom + H;
  const bool FitsAbove = Rect.Top - H >= Work.Top;
  // When neither side fits, the larger one wins and a tie goes below. With a work area of 0 to
  // 1000, a rectangle from 500 to 520 and a height of 600, there are 500 above and 480 below: it
  // goes above, cut to 500, with its top at 0.
  const bool Above = (!FitsBelow && FitsAbove) ||
                     (!FitsBelow && !FitsAbove && Work.Bottom - Rect.Bottom < Rect.Top - Work.Top);
  TPoint Result;
  WPARAM Side;
  if (Above) {
    if (!FitsAbove) H = Rect.Top - Work.Top;
    Result.Y = Rect.Top - H;
    Side = DropDownAboveEh;
  } else {
    if (!FitsBelow) H = Work.Bottom - Rect.Bottom;
    Result.Y = Rect.Bottom;
    Side = DropDownBelowEh;
  }
  DropDown->SetHeight(H);
  SendMessage(DropDown->Handle(), DropDownSideNoticeEh, Side, 0);

  // Read only after the vertical notice, so a width the drop-down changes in answer to it is taken
  // into account.
  Integer W = DropDown->Width();
  switch (HorzAlign) {
    case DropDownAlignRightEh: Result.X = Rect.Right - W; break;
    // Half of the excess width goes to the left: a rectangle from 100 to 200 and a width of 160
    // give 100 - 30 = 70, so the drop-down spans 70 to 230.
    case DropDownAlignCenterEh: Result.X = Rect.Left - (W - Rect.Width()) / 2; break;
    default: Result.X = Rect.Left;
  }
  // Narrowing comes before the edge tests; once W is at most the work area's width, moving it off
  // one edge cannot push it over the other.
  if (Work.Width() < W) {
    W = Work.Width();
    DropDown->SetWidth(W);
  }
  if (Result.X + W > Work.Right) {
    Result.X = Work.Right - W;
    Side = DropDownPushedLeftEh;
  } else if (Result.X < Work.Left) {
    Result.X = Work.Left;
    Side = DropDownPushedRightEh;
  } else {
    // Nothing was pushed, so the notice tells the side the alignment implies.
    Side = HorzAlign == DropDownAlignRightEh ? DropDownPushedLeftEh : DropDownPushedRightEh;
  }
  SendMessage(DropDown->Handle(), DropDownSideNoticeEh, Side, 0);
  return Result;
}

TPoint PlaceDropDownUnderControlEh(TControl* Control, TWinControl* DropDown, Integer HorzAlign) {
  return PlaceDropDownAtRectEh(GetControlScreenRectEh(Control), DropDown, HorzAlign);
}

HRGN CreatePolygonRgnEh(std::span<const TPoint> Points, Integer FillMode) {
  const std::vector<TPoint> Copy(Points.begin(), Points.end());
  return CreatePolygonRgn(Copy.data(), int(Copy.size()), FillMode);
}

// The platform is not told how many points there are, so the sum of Counts must not exceed the
// size of Points.
void PolyPolylineEh(TCanvas* Canvas, std::span<const TPoint> Points, std::span<const DWORD> Counts) {
  PolyPolyline(Canvas->Handle(), Points.data(), Counts.data(), DWORD(Counts.size()));
}

HBITMAP LoadSystemBitmapEh(HINSTANCE Module, WORD Id) { return LoadBitmap(Module, MAKEINTRESOURCE(Id)); }

void LoadBitmapFromResourceEh(TBitmap* Bitmap, HMODULE Module, const String& Name) {
  Bitmap->LoadFromResourceName(Module, Name);
}

Char MiddleDotCharEh() { return Char(u'\u00B7'); }

// A Count of -1 draws up to the terminating zero. With the calculate-only format flag Rect is an
// output that receives the measured size.
Integer DrawTextStringEh(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format) {
  return DrawText(DC, Text.constData(), Count, &Rect, Format);
}

Integer DrawTextExEh(HDC DC, const String& Text, TRect& Rect, UINT Format, DRAWTEXTPARAMS* Params) {
  return DrawTextEx(DC, Text.constData(), int(Text.size()), &Rect, Format, Params);
}

Integer DrawTextExStrEh(HDC DC, const String& Text, Integer Count, TRect& Rect, UINT Format,
                        DRAWTEXTPARAMS* Params) {
  return DrawTextEx(DC, Text.constData(), Count, &Rect, Format, Params);
}

bool ExtTextOutStrEh(HDC DC, Integer X, Integer Y, UINT Options, const TRect* Rect, const String& Text,
                     const Integer* Dx) {
  return ExtTextOut(DC, X, Y, Options, Rect, Text.constData(), UINT(Text.size()), Dx) != 0;
}

// ---------------------------------------------------------------------------
// fonts and measuring

Integer GetFontSizeEh(TFont* Font) { return Font->Size(); }

// A negative font Height states the character height, so -16 gives 16.
Integer GetFontCharHeightEh(TFont* Font) { return -Font->Height(); }

Integer GetFontTextHeightEh(TCanvas* Canvas, TFont* Font, bool WithExternalLeading) {
  const TEXTMETRICW Metrics = fontMetrics(measuringCanvas(Canvas)->Handle(), Font);
  return Metrics.tmHeight + (WithExternalLeading ? Metrics.tmExternalLeading : 0);
}

// The canvas's own font is measured even when the canvas has no handle and the screen's device
// context stands in for it.
void GetFontTextMetricsEh(TCanvas* Canvas, TEXTMETRICW& Metrics) {
  TCanvas* On = measuringCanvas(Canvas);
  Metrics = fontMetrics(On->Handle(), Canvas ? Canvas->Font() : On->Font());
}

// The extents are cumulative: entry 2 is the width of the first three characters, not of the third
// alone. Entries past the maximum extent are not filled and keep their 0, while Size still covers
// the whole text.
std::vector<Integer> GetTextExtentsEh(TCanvas* Canvas, const String& Text, TSize& Size) {
  std::vector<Integer> Extents(Text.size());
  TCanvas* On = measuringCanvas(Canvas);
  const HDC DC = On->Handle();
  const HGDIOBJ Previous = SelectObject(DC, (Canvas ? Canvas->Font() : On->Font())->Handle());
  int Fit = 0;
  Size = {};
  GetTextExtentExPoint(DC, Text.constData(), int(Text.size()), MaxTextExtent, &Fit, Extents.data(), &Size);
  SelectObject(DC, Previous);
  return Extents;
}

Integer TextLengthEh(const String& Text) { return Integer(Text.size()); }

Integer NextCharIndexEh(const String&, Integer Index) { return Index + 1; }

// ---------------------------------------------------------------------------
// geometry

TRect EmptyRectEh() { return {}; }

TRect MakeRectEh(Integer Left, Integer Top, Integer Right, Integer Bottom) { return {Left, Top, Right, Bottom}; }

TPoint MakePointEh(Integer X, Integer Y) { return {X, Y}; }

bool IsRectEmptyEh(const TRect& Rect) { return Rect.IsEmpty(); }

TPoint RectSizeEh(const TRect& Rect) { return {Rect.Width(), Rect.Height()}; }

bool PointInRectEh(const TRect& Rect, TPoint Point) { return Rect.Contains(Point); }

bool PtInRectEh(const TRect& Rect, TPoint Point) { return Rect.Contains(Point); }

TRect OffsetRectSidesEh(const TRect& Rect, Integer DLeft, Integer DTop, Integer DRight, Integer DBottom) {
  return {Rect.Left + DLeft, Rect.Top + DTop, Rect.Right + DRight, Rect.Bottom + DBottom};
}

TRect MoveRectToEh(const TRect& Rect, Integer X, Integer Y) { return Bounds(X, Y, Rect.Width(), Rect.Height()); }

TRect MoveRectToPointEh(const TRect& Rect, TPoint Point) { return MoveRectToEh(Rect, Point.X, Point.Y); }

// In a container from 10 to 110, x = 30 becomes 120 - 30 = 90.
TPoint MirrorPointInRectEh(const TRect& Container, TPoint Point) {
  return {Container.Left + Container.Right - Point.X, Point.Y};
}

TRect MirrorRectInRectEh(const TRect& Container, const TRect& Rect) {
  // The old left edge becomes the new right edge: in a container from 10 to 110, a rectangle from
  // 20 to 50 gets Right = 120 - 20 = 100 and Left = 70.
  const Integer Right = Container.Left + Container.Right - Rect.Left;
  return {Right - Rect.Width(), Rect.Top, Right, Rect.Bottom};
}

TSizeGripPosition MirrorSizeGripPositionEh(TSizeGripPosition Position) {
  switch (Position) {
    case sgpTopLeft: return sgpTopRight;
    case sgpTopRight: return sgpTopLeft;
    case sgpBottomRight: return sgpBottomLeft;
    case sgpBottomLeft: return sgpBottomRight;
  }
  return Position;
}

// Truncation is toward zero, so steps shorten toward P1 in both directions: halfway from 0 to 5 is
// 2, halfway from 5 to 0 is 3. Fraction is not clamped; values outside 0 to 1 give points beyond
// the two ends.
TPoint InterpolatePointEh(TPoint P1, TPoint P2, double Fraction) {
  return {P1.X + Integer(Trunc((P2.X - P1.X) * Fraction)), P1.Y + Integer(Trunc((P2.Y - P1.Y) * Fraction))};
}

void SwapIntegersEh(Integer& A, Integer& B) { std::swap(A, B); }

// ---------------------------------------------------------------------------
// locale and characters

Integer CompareStrLocaleCountEh(const String& S1, const String& S2, Integer Count, bool IgnoreCase) {
  // A negative count makes the platform compare up to the terminating zero, so a negative Count
  // acts like 0 here.
  const int Chars = Count > 0 ? Count : -1;
  // The platform answers 1, 2 or 3 for less, equal and greater; taking off CSTR_EQUAL (2) gives
  // -1, 0 or 1.
  return CompareString(LOCALE_USER_DEFAULT, IgnoreCase ? NORM_IGNORECASE : 0, S1, Chars, S2, Chars) - CSTR_EQUAL;
}

Integer CompareWideStrLocaleEh(const String& S1, const String& S2, Integer Count, bool IgnoreCase) {
  return CompareStrLocaleCountEh(S1, S2, Count, IgnoreCase);
}

Integer CompareStrLocaleEh(const String& S1, const String& S2) {
  return CompareStrLocaleCountEh(S1, S2, 0, /*IgnoreCase=*/false);
}

Integer CompareTextLocaleEh(const String& S1, const String& S2) {
  return CompareStrLocaleCountEh(S1, S2, 0, /*IgnoreCase=*/true);
}

String UpperCaseTextEh(const String& Text) { return AnsiUpperCase(Text); }

String LowerCaseTextEh(const String& Text) { return AnsiLowerCase(Text); }

Integer GetLocaleFirstDayOfWeekEh() {
  // Monday (0) is the fallback twice: when the locale has no such entry, and when its text is not
  // a number.
  return StrToIntDef(GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, QStringLiteral("0")), 0);
}

// The size is tested first because the bitset raises an exception for a position outside it.
bool CharInByteSetEh(Char C, const TByteSetEh& Set) { return C.unicode() < Set.size() && Set.test(C.unicode()); }

bool IsLeadByteCharEh(Char C) { return IsLeadByte(C); }

Char* StrCopyWideEh(Char* Dest, Integer DestSize, const Char* Source) {
  if (DestSize <= 0) return Dest;
  // The bound is tested before Source is read, and one unit is held back for the terminator: with
  // DestSize 4, "abcdef" is stored as "abc" and a zero.
  Integer I = 0;
  for (; I < DestSize - 1 && Source[I] != u'\0'; ++I) Dest[I] = Source[I];
  Dest[I] = u'\0';
  return Dest;
}

String FormatMaskTextEh(const String& EditMask, const String& Text) {
  if (MaskGetMaskSave(EditMask)) return PadInputLiterals(EditMask, Text, MaskGetMaskBlank(EditMask));
  return FormatMaskText(EditMask, Text);
}
