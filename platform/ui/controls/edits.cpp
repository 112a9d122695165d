/*
 * Implements the single-line and multi-line edit controls over TEditBuffer, which holds text,
 * selection and undo step. Keys, clipboard and EM_* messages change the text, mostly through
 * applyEdit; changed then drops the cached lines, brings the caret into view and reports
 * EN_CHANGE. Painting and hit tests both work from lines, lineLeft and the unit offsets, so they
 * agree on where a character stands. TView keeps the lines and the scroll position; its lines must
 * be dropped when text, font, width or margins change. TMemoStrings offers a memo's hard lines as
 * a string list over the same buffer.
 */
#include "platform/ui/controls/edits.h"

#include "platform/ui/controls/fontmeasurer.h"

#include "platform/rtl/strutils.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/caret.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/dlgcode.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/scrollinfo.h"
#include "platform/ui/windowing/window.h"

#include <climits>
#include <cstring>
#include <optional>

using namespace gdi;

namespace {

// Pixels between the client area's left, top and right sides and the text.
constexpr Integer DefaultMargin = 1;
constexpr Integer TopMargin = 1;
// The caret line's width.
constexpr Integer CaretWidth = 1;
// Lines a wheel notch scrolls a multi-line edit.
constexpr Integer WheelLines = 3;
// One notch of the wheel.
constexpr Integer WheelDelta = 120;
// What AutoSize adds to the font's height: the client edge, the border and
// the space above and below the text (with and without Ctl3D).
constexpr Integer AutoSizeExtra3D = 8;
constexpr Integer AutoSizeExtraFlat = 6;

// Indexed by TAlignment, so the order of the entries must follow that enumeration: left, right,
// centre.
constexpr DWORD AlignmentStyles[3] = {ES_LEFT, ES_RIGHT, ES_CENTER};
// Indexed by the memo's TScrollStyle: none, horizontal, vertical, both.
constexpr DWORD ScrollBarStyles[4] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};

// The offsets of Line's units in Shown (TEditBuffer::LineOffsets).
void offsetsOf(const String& Shown, const TEditLine& Line, const TFontMeasurer& M, std::vector<Integer>& Offsets) {
  TEditBuffer::LineOffsets(QStringView(Shown).mid(Line.Start, Line.Length), M, M.TabWidth(), Offsets);
}

// Text up to its first line break: what a single-line edit pastes.
String firstLine(const String& Text) {
  // Stops at a lone CR or LF as well as at a pair: "ab", CR LF, "cd" gives "ab".
  for (qsizetype I = 0; I < Text.size(); ++I)
    if (Text[I] == u'\r' || Text[I] == u'\n') return Text.left(I);
  return Text;
}

// The text a message's LParam points to (nullptr: none), its line breaks
// made CR LF for a multi-line edit.
String messageText(LPARAM LParam, bool MultiLine) {
  // LParam is read as a pointer to zero-terminated UTF-16 text, so the text ends at its first zero
  // unit.
  const auto* Raw = reinterpret_cast<const Char*>(LParam);
  const String Value = Raw ? String(Raw) : String();
  return MultiLine ? AdjustLineBreaks(Value) : Value;
}

bool isControlUnit(QChar C) { return C.unicode() < 0x20; }

// Rounds down where plain division rounds towards zero. With B 16, A -1 gives -1 and A -17 gives
// -2, so a point just above the first shown line counts as the line before it and not as the first
// one.
Integer floorDiv(Integer A, Integer B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

}  // namespace

// What the edit shows: the layout of its lines and the scrolled view on them.
struct TCustomEdit::TView {
  // Filled by lines() and good only while LinesValid is set. A reference into it must not be kept
  // across a change of text, font or width, since the next call of lines() then assigns the vector
  // anew.
  std::vector<TEditLine> Lines;
  bool LinesValid = false;
  std::vector<TEditLine> Hard;  // the hard lines, kept for Lines' indexed reads
  bool HardValid = false;
  Integer TopLine = 0;  // the first line shown (multi-line)
  Integer ScrollX = 0;  // pixels the text is scrolled to the left
  TRect Rect;           // EM_SETRECT's formatting rectangle
  // While this is false, Rect is ignored and FormatRect works from the client area and the
  // margins.
  bool RectSet = false;
  Integer LeftMargin = DefaultMargin;
  Integer RightMargin = DefaultMargin;
  Integer LineHeight = 0;  // the font's; 0: not measured since the last font change
  Integer CharWidth = 0;   // the font's average character width

  // One measurer as long as the font's handle stays: a measurer opens a
  // screen DC and reads the font's metrics, which every caret placement,
  // layout and paint would otherwise repeat.
  const TFontMeasurer& MeasurerOf(TFont* Font) {
    // The handle is the cache key: a font change that yields another handle makes a new measurer,
    // anything else reuses the present one.
    const HFONT Handle = Font->Handle();
    if (!Measurer || MeasuredFont != Handle) {
      // Frees the old measurer before the new one is built, so the two are never alive together.
      Measurer.reset();
      Measurer = std::make_unique<TFontMeasurer>(Font);
      MeasuredFont = Handle;
    }
    return *Measurer;
  }

private:
  std::unique_ptr<TFontMeasurer> Measurer;
  HFONT MeasuredFont = nullptr;
};

// ---------------------------------------------------------------------------
// TCustomEdit

const TMessageMap& TCustomEdit::MessageMap() {
  // Built once, at the first call, and shared by all instances. Mouse, wheel and context-menu
  // messages have no entry here, since DefaultHandler deals with them. WM_UNDO and EM_UNDO share
  // one handler.
  static const TMessageMap Map(TWinControl::MessageMap(), {
      {WM_PAINT, &TCustomEdit::WMPaint},
      {WM_ERASEBKGND, &TCustomEdit::WMEraseBkgnd},
      {WM_GETTEXT, &TCustomEdit::WMGetText},
      {WM_GETTEXTLENGTH, &TCustomEdit::WMGetTextLength},
      {WM_SETTEXT, &TCustomEdit::WMSetText},
      {WM_CUT, &TCustomEdit::WMCut},
      {WM_COPY, &TCustomEdit::WMCopy},
      {WM_PASTE, &TCustomEdit::WMPaste},
      {WM_CLEAR, &TCustomEdit::WMClear},
      {WM_UNDO, &TCustomEdit::WMUndo},
      {EM_UNDO, &TCustomEdit::WMUndo},
      {WM_KEYDOWN, &TCustomEdit::WMKeyDown},
      {WM_CHAR, &TCustomEdit::WMChar},
      {WM_GETDLGCODE, &TCustomEdit::WMGetDlgCode},
      {WM_SETFOCUS, &TCustomEdit::WMSetFocus},
      {WM_KILLFOCUS, &TCustomEdit::WMKillFocus},
      {WM_SETREDRAW, &TCustomEdit::WMSetRedraw},
      {WM_SIZE, &TCustomEdit::WMSize},
      {WM_CANCELMODE, &TCustomEdit::WMCancelMode},
      {EM_GETSEL, &TCustomEdit::EMGetSel},
      {EM_SETSEL, &TCustomEdit::EMSetSel},
      {EM_REPLACESEL, &TCustomEdit::EMReplaceSel},
      {EM_GETRECT, &TCustomEdit::EMGetRect},
      {EM_SETRECT, &TCustomEdit::EMSetRect},
      {EM_SETRECTNP, &TCustomEdit::EMSetRectNP},
      {EM_SETMARGINS, &TCustomEdit::EMSetMargins},
      {EM_GETMARGINS, &TCustomEdit::EMGetMargins},
      {EM_SCROLLCARET, &TCustomEdit::EMScrollCaret},
      {EM_GETFIRSTVISIBLELINE, &TCustomEdit::EMGetFirstVisibleLine},
      {EM_CANUNDO, &TCustomEdit::EMCanUndo},
      {EM_EMPTYUNDOBUFFER, &TCustomEdit::EMEmptyUndoBuffer},
      {EM_GETMODIFY, &TCustomEdit::EMGetModify},
      {EM_SETMODIFY, &TCustomEdit::EMSetModify},
      {EM_GETLINECOUNT, &TCustomEdit::EMGetLineCount},
      {EM_LINEINDEX, &TCustomEdit::EMLineIndex},
      {EM_LINEFROMCHAR, &TCustomEdit::EMLineFromChar},
      {EM_LINELENGTH, &TCustomEdit::EMLineLength},
      {EM_GETLINE, &TCustomEdit::EMGetLine},
      {EM_POSFROMCHAR, &TCustomEdit::EMPosFromChar},
      {EM_CHARFROMPOS, &TCustomEdit::EMCharFromPos},
      {EM_LIMITTEXT, &TCustomEdit::EMLimitText},
      {EM_SETREADONLY, &TCustomEdit::EMSetReadOnly},
      {EM_SETPASSWORDCHAR, &TCustomEdit::EMSetPasswordChar},
      {EM_SCROLL, &TCustomEdit::EMScroll},
      {EM_LINESCROLL, &TCustomEdit::EMLineScroll},
      {CN_COMMAND, &TCustomEdit::CNCommand},
      {CM_FONTCHANGED, &TCustomEdit::CMFontChanged},
      {CM_ENABLEDCHANGED, &TCustomEdit::CMEnabledChanged},
      {CM_COLORCHANGED, &TCustomEdit::CMColorChanged},
      {CM_CTL3DCHANGED, &TCustomEdit::CMCtl3DChanged},
  });
  return Map;
}

TCustomEdit::TCustomEdit(TComponent* AOwner)
    : TWinControl(AOwner), FView(std::make_unique<TView>()), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
  SetParentColor(false);
  SetTabStop(true);
  // The height given here is provisional: adjustHeight below replaces it with one that fits the
  // font, since AutoSize is on and the border is single by default.
  SetBounds(0, 0, 121, 25);
  TWinControl::SetAutoSize(true);
  adjustHeight();
}

TCustomEdit::~TCustomEdit() { FCanvas->Free(); }

// ----- properties

void TCustomEdit::SetReadOnly(bool Value) { Perform(EM_SETREADONLY, Value ? 1 : 0, 0); }

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  const String Converted = TEditBuffer::ApplyCharCase(FBuffer.Text(), Value);
  if (Converted == FBuffer.Text()) return;
  // Replacing the text collapses the selection behind it, so both ends are kept and set again
  // afterwards. SetSelection clamps them, which matters when the conversion changes the text's
  // length.
  const Integer Anchor = FBuffer.Anchor(), Caret = FBuffer.Caret();
  FBuffer.SelectAll();
  // With TRecord::None the undo step is forgotten. It would otherwise describe text from before
  // the conversion.
  FBuffer.ReplaceSelection(Converted, TEditBuffer::TRecord::None);
  FBuffer.SetSelection(Anchor, Caret);
  changed();
}

void TCustomEdit::SetPasswordChar(Char Value) { Perform(EM_SETPASSWORDCHAR, WPARAM(Value.unicode()), 0); }

void TCustomEdit::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  TWinControl::SetAutoSize(Value);
  adjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  assert((Value == bsNone || Value == bsSingle) && "an edit's border is bsNone or bsSingle");
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the window style, so the window is made again. The height follows,
  // because adjustHeight leaves an edit without a border alone.
  RecreateWnd();
  adjustHeight();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // The alignment is a window style too: lineLeft reads it through EditStyle, which answers with
  // the bits the present window was created with.
  RecreateWnd();
  updateView();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  updateView();
}

// Goes through EM_GETSEL with a pointer and not through its result, which has only 16 bits for
// each end.
Integer TCustomEdit::SelStart() {
  DWORD Start = 0;
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&Start), 0);
  return Integer(Start);
}

void TCustomEdit::SetSelStart(Integer Value) { Perform(EM_SETSEL, WPARAM(Value), LPARAM(Value)); }

Integer TCustomEdit::SelLength() {
  DWORD Start = 0, End = 0;
  Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  return Integer(End) - Integer(Start);
}

// Keeps the start and moves the end. SetSel turns a negative length into 0 and one that is too
// long ends at the text's end.
void TCustomEdit::SetSelLength(Integer Value) { SetSel(SelStart(), Value); }

String TCustomEdit::SelText() { return FBuffer.SelText(); }

// Arrives at EMReplaceSel with WParam 0, so a replacement made by code cannot be undone and clears
// the older step when the text changes.
void TCustomEdit::SetSelText(const String& Value) {
  Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.utf16()));
}

bool TCustomEdit::CanUndo() { return Perform(EM_CANUNDO, 0, 0) != 0; }

// ----- methods

void TCustomEdit::SelectAll() { Perform(EM_SETSEL, 0, LPARAM(-1)); }

void TCustomEdit::SetSel(Integer Start, Integer Length) {
  const Integer From = std::max(0, Start);
  // Length may be MaxInt ("to the end"): the sum must not overflow.
  Perform(EM_SETSEL, WPARAM(From), LPARAM(From + std::min(std::max(0, Length), INT_MAX - From)));
}

void TCustomEdit::Clear() { SetText(String()); }
void TCustomEdit::ClearSelection() { Perform(WM_CLEAR, 0, 0); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { Perform(WM_UNDO, 0, 0); }
void TCustomEdit::ClearUndo() { Perform(EM_EMPTYUNDOBUFFER, 0, 0); }

// ----- introduced virtuals and the editing primitives

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

bool TCustomEdit::EditCanModify() { return true; }

// EditCanModify is not asked when the edit is read-only, so an override that has effects of its
// own runs only for a change that could really happen.
bool TCustomEdit::canModify() { return !FReadOnly && EditCanModify(); }

// The answer tells whether the edit was allowed, not whether the text came out different.
bool TCustomEdit::ReplaceSelection(const String& Value) {
  if (!canModify()) return false;
  applyEdit(Value, TEditBuffer::TRecord::Edit);
  return true;
}

// The common end of the changes made by typing, deleting, pasting and EM_REPLACESEL. It does not
// ask canModify; callers that act for the user must do so first.
void TCustomEdit::applyEdit(const String& Value, TEditBuffer::TRecord Record) {
  if (FBuffer.ReplaceSelection(Value, Record)) {
    FModified = true;
    changed();
  } else {
    // The text is the same, but the selection has collapsed and the caret may have moved, so the
    // view is still brought up to date. FModified stays and no change is reported.
    scrollToCaret();
    updateView();
  }
}

// The order matters: scrollToCaret reads lines(), so the old layout must be dropped first. The
// notification comes last, so an OnChange handler finds the layout and the scroll position already
// settled.
void TCustomEdit::changed() {
  layoutChanged();
  scrollToCaret();
  notifyChange();
}

void TCustomEdit::notifyChange() {
  // Without a window or a parent window there is nobody to send WM_COMMAND to, so CN_COMMAND goes
  // straight to this control and Change still runs.
  const HWND Parent = HandleAllocated() ? GetParent(Handle()) : nullptr;
  if (!Parent) {
    Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), 0);
    return;
  }
  // The parent is told as by a system edit: the control's id and the code in WPARAM, the handle in
  // LPARAM.
  const auto Id = WORD(GetWindowLong(Handle(), GWL_ID));
  SendMessage(Parent, WM_COMMAND, MAKEWPARAM(Id, EN_CHANGE), reinterpret_cast<LPARAM>(Handle()));
}

void TCustomEdit::CNCommand(TWMCommand& Message) {
  if (Message.NotifyCode == EN_CHANGE) Change();
}

void TCustomEdit::insertInput(const String& Value) {
  // FitInput converts the case and cuts the input to MaxLength, counting the selection as room. In
  // a full edit, typing over a selected character therefore still works.
  const String Fitted = FBuffer.FitInput(Value, FCharCase, FMaxLength);
  if (Fitted.isEmpty()) {
    if (!Value.isEmpty()) gdi::MessageBeep(MB_OK);  // the text is full
    return;
  }
  // Asked only once something is left to insert, so a key that does not fit never reaches
  // EditCanModify.
  if (!canModify()) return;
  applyEdit(Fitted, TEditBuffer::TRecord::Typing);
}

void TCustomEdit::deleteKey(bool Back, bool Word) {
  Integer From = FBuffer.SelStart(), To = From + FBuffer.SelLength();
  // With nothing selected, the key makes its own range from the caret. NextPos and PrevPos take a
  // CR LF as one step, so Delete before a line break removes both units.
  if (From == To) {
    const Integer Caret = FBuffer.Caret();
    if (Back)
      From = Word ? FBuffer.WordLeft(Caret) : FBuffer.PrevPos(Caret);
    else
      To = Word ? FBuffer.WordRight(Caret) : FBuffer.NextPos(Caret);
  }
  // Leaves before the selection is touched: at the text's ends, or when the change is refused,
  // caret and selection stay where they were.
  if (From == To || !canModify()) return;
  FBuffer.SetSelection(From, To);
  applyEdit(String(), TEditBuffer::TRecord::Edit);
}

TRect TCustomEdit::FormatRect() {
  // A rectangle from EM_SETRECT wins outright; the margins are not taken off it.
  if (FView->RectSet) return FView->Rect;
  TRect R = ClientRect();
  R.Left += FView->LeftMargin;
  R.Right -= FView->RightMargin;
  R.Top += TopMargin;
  // In a control narrower than its margins, Right would fall left of Left. The maximum keeps width
  // and height from going below 0, which lineLeft and visibleLineCount build on.
  return {R.Left, R.Top, std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

// ----- window

DWORD TCustomEdit::ownEditStyle() const { return ES_AUTOHSCROLL | AlignmentStyles[FAlignment]; }

// With a window, the bits it was created with count, including the flip for right-to-left; without
// one, those the properties ask for.
DWORD TCustomEdit::EditStyle() const { return HandleAllocated() ? FEditStyle : ownEditStyle(); }

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= ownEditStyle();
  // Right-to-left alignment shows the text from the other side; centred
  // text stays centred.
  if (UseRightToLeftAlignment() && !(Params.Style & ES_CENTER)) Params.Style ^= ES_RIGHT;
  if (FBorderStyle == bsSingle) AddSingleBorderStyle(Params);
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FPasswordChar.unicode() != 0) Params.Style |= ES_PASSWORD;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
}

void TCustomEdit::CreateWindowHandle(const TCreateParams& Params) {
  constexpr DWORD EditStyleBits = ES_CENTER | ES_RIGHT | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
  // Keeps only the bits that decide layout and alignment. It must happen before layoutChanged
  // below, since lines() and lineLeft read them through EditStyle.
  FEditStyle = Params.Style & EditStyleBits;
  TWinControl::CreateWindowHandle(Params);
  layoutChanged();
}

void TCustomEdit::adjustHeight() {
  // Only a single border with AutoSize sets the height. While the component is loading the height
  // is left alone, so a half-read set of properties does not change it.
  if (!AutoSize() || FBorderStyle != bsSingle || ComponentState().Contains(csLoading)) return;
  const Integer Extra = Ctl3D() ? AutoSizeExtra3D : AutoSizeExtraFlat;
  // Measures through MeasurerOf and not lineHeight(), so the result does not depend on whether the
  // cached line height has been reset yet.
  SetBounds(Left(), Top(), Width(), FView->MeasurerOf(Font()).Metrics().Height + Extra);
}

// ----- layout and view

String TCustomEdit::displayText() const {
  // A multi-line edit ignores the password character and shows its text.
  if (FPasswordChar.unicode() == 0 || IsMultiLine()) return FBuffer.Text();
  // One password character for each UTF-16 unit, not for each visible character. Shown text and
  // buffer then have equal length, and a position in one is valid in the other.
  return String(FBuffer.Length(), FPasswordChar);
}

bool TCustomEdit::wraps() {
  // ES_AUTOHSCROLL stands for word wrap switched off: a memo's ownEditStyle adds it when FWordWrap
  // is false.
  if (!IsMultiLine() || (EditStyle() & ES_AUTOHSCROLL)) return false;
  // A horizontal scroll bar also turns wrapping off, even with word wrap on. The live window style
  // is read, so without a window only the edit style decides.
  return !HandleAllocated() || (DWORD(GetWindowLong(Handle(), GWL_STYLE)) & WS_HSCROLL) == 0;
}

const std::vector<TEditLine>& TCustomEdit::lines() {
  TView& V = *FView;
  if (V.LinesValid) return V.Lines;
  if (!IsMultiLine()) {
    // A single-line edit has exactly one line that covers the whole buffer, even if the text
    // contains line breaks.
    V.Lines = {{0, FBuffer.Length()}};
  } else if (!wraps()) {
    V.Lines = hardLines();
  } else {
    const TFontMeasurer& M = FView->MeasurerOf(Font());
    // The wrap width is that of FormatRect. Whatever changes the rectangle, such as a new size,
    // new margins or EM_SETRECT, must therefore clear LinesValid.
    V.Lines = FBuffer.Layout(FormatRect().Width(), M, M.TabWidth());
  }
  V.LinesValid = true;
  return V.Lines;
}

// Cached apart from lines() because hard lines depend on the text alone: a new width drops the
// wrapped lines and keeps these.
const std::vector<TEditLine>& TCustomEdit::hardLines() {
  TView& V = *FView;
  if (!V.HardValid) {
    V.Hard = FBuffer.HardLines();
    V.HardValid = true;
  }
  return V.Hard;
}

Integer TCustomEdit::lineHeight() {
  // 0 means not measured. The maximum keeps the result at 1 or more, so the cache test works and
  // divisions by the line height cannot fail.
  if (FView->LineHeight == 0) {
    const TFontMeasurer& M = FView->MeasurerOf(Font());
    FView->LineHeight = std::max<Integer>(1, M.Metrics().Height);
    FView->CharWidth = M.Metrics().AveCharWidth;
  }
  return FView->LineHeight;
}

Integer TCustomEdit::charWidth() {
  // Called for its effect: it fills CharWidth when the font has not been measured yet.
  lineHeight();
  return FView->CharWidth;
}

// Counts whole lines only, but at least one, so that paging in a very low edit still moves.
Integer TCustomEdit::visibleLineCount() { return std::max<Integer>(1, FormatRect().Height() / lineHeight()); }

Integer TCustomEdit::lineLeft(Integer LineWidth) {
  const TRect R = FormatRect();
  // One caret width is kept free, so the caret behind the last character of a right-aligned line
  // still falls inside the rectangle.
  const Integer Room = R.Width() - CaretWidth;
  Integer Shift = 0;
  // In a rectangle 100 wide Room is 99. A line of 39 pixels then shifts by 60 when right-aligned
  // and by 30 when centred. A line that fills the room or exceeds it starts at the left, and
  // scrolling does the rest.
  if (LineWidth < Room) {
    const DWORD Align = EditStyle() & (ES_RIGHT | ES_CENTER);
    if (Align == ES_RIGHT) Shift = Room - LineWidth;
    if (Align == ES_CENTER) Shift = (Room - LineWidth) / 2;
  }
  return R.Left - FView->ScrollX + Shift;
}

std::vector<Integer> TCustomEdit::lineOffsets(TEditLine Line) {
  const TFontMeasurer& M = FView->MeasurerOf(Font());
  std::vector<Integer> Offsets;
  offsetsOf(displayText(), Line, M, Offsets);
  return Offsets;
}

Integer TCustomEdit::lineWidth(Integer Line) { return lineOffsets(lines()[size_t(Line)]).back(); }

Integer TCustomEdit::maxLineWidth() {
  // Fetched once for the whole loop: displayText builds a new string when a password character is
  // set. Every line is measured, so the cost grows with the text.
  const String Shown = displayText();
  const TFontMeasurer& M = FView->MeasurerOf(Font());
  std::vector<Integer> Offsets;
  Integer Widest = 0;
  for (const TEditLine& L : lines()) {
    offsetsOf(Shown, L, M, Offsets);
    Widest = std::max(Widest, Offsets.back());
  }
  return Widest;
}

// Client coordinates of the caret's top left corner. Lines above TopLine give a Y above the
// rectangle, and text scrolled out to the left gives an X before it; scrollToCaret and
// verticalMove rely on such values.
TPoint TCustomEdit::caretPoint(Integer Pos) {
  const std::vector<TEditLine>& L = lines();
  const Integer Line = TEditBuffer::LineOf(L, Pos);
  const TEditLine& Of = L[size_t(Line)];
  const std::vector<Integer> Offsets = lineOffsets(Of);
  // In a memo, a position between a line's end and the start of the next belongs to the break,
  // which has no width; the clamp places it at the line's end.
  const Integer Column = std::clamp(Pos - Of.Start, 0, Of.Length);
  const TRect R = FormatRect();
  return {lineLeft(Offsets.back()) + Offsets[size_t(Column)], R.Top + (Line - FView->TopLine) * lineHeight()};
}

// The reverse of caretPoint, for points outside the text as well: above or below, the nearest
// existing line is used, and to the sides, the line's first or last column.
Integer TCustomEdit::positionAt(TPoint Point) {
  const std::vector<TEditLine>& L = lines();
  const TRect R = FormatRect();
  const Integer Last = Integer(L.size()) - 1;
  const Integer Line =
      IsMultiLine() ? std::clamp(FView->TopLine + floorDiv(Point.Y - R.Top, lineHeight()), 0, Last) : 0;
  const TEditLine& Of = L[size_t(Line)];
  const std::vector<Integer> Offsets = lineOffsets(Of);
  const Integer X = Point.X - lineLeft(Offsets.back());
  // Passes a unit once X is beyond its middle, so a click picks the nearer edge. With edges 0, 8
  // and 16, X 4 stays at column 0 and X 5 gives column 1.
  Integer Column = 0;
  while (Column < Of.Length && X > (Offsets[size_t(Column)] + Offsets[size_t(Column) + 1]) / 2) ++Column;
  // The end of a wrapped line is where the next one starts: stay on this one.
  const bool Wrapped = Line < Last && L[size_t(Line) + 1].Start == Of.End();
  // A wrapped line of 6 units from position 10 ends at 16, which LineOf gives to the next line. A
  // click far to the right therefore answers 15, and the caret stays on the line that was clicked.
  if (Wrapped && Column == Of.Length && Column > 0) --Column;
  // The column was found unit by unit and may lie inside a surrogate pair; ValidPos moves it back
  // to the start.
  return FBuffer.ValidPos(Of.Start + Column);
}

Integer TCustomEdit::verticalMove(Integer Pos, Integer Lines) {
  const TPoint P = caretPoint(Pos);
  return positionAt({P.X, P.Y + Lines * lineHeight() + lineHeight() / 2});
}

void TCustomEdit::layoutChanged() {
  // Both caches go, since this runs after changes of the text. A change of width alone clears only
  // LinesValid.
  FView->LinesValid = false;
  FView->HardValid = false;
  updateView();
}

void TCustomEdit::scrollToCaret() {
  // Laying the text out is the costly part of an edit: while redrawing is
  // off (Lines.BeginUpdate), turning it on again scrolls once.
  if (!FRedraw) return;
  TView& V = *FView;
  const std::vector<TEditLine>& L = lines();
  const Integer Caret = FBuffer.Caret();
  if (IsMultiLine()) {
    const Integer Line = TEditBuffer::LineOf(L, Caret), Visible = visibleLineCount();
    // Scrolls by as little as possible: a caret above the view becomes its first line, one below
    // becomes its last.
    if (Line < V.TopLine) V.TopLine = Line;
    if (Line >= V.TopLine + Visible) V.TopLine = Line - Visible + 1;
    // Also brings the view back after the text got shorter: with 5 lines visible and 3 left, the
    // top line returns to 0.
    V.TopLine = std::clamp(V.TopLine, 0, std::max<Integer>(0, Integer(L.size()) - Visible));
  }
  if (wraps()) {
    // Wrapped lines fit the width, so there is nothing to scroll sideways, and an offset from
    // before wrapping was switched on is cleared.
    V.ScrollX = 0;
    return;
  }
  const Integer Width = FormatRect().Width();
  const Integer X = caretPoint(Caret).X - FormatRect().Left + V.ScrollX;  // in the unscrolled text
  // Leaving on the left, the view jumps so that a quarter of its width shows before the caret: at
  // width 200 and caret X 90, ScrollX becomes 40. The following characters then need no scrolling
  // of their own.
  if (X < V.ScrollX) V.ScrollX = std::max<Integer>(0, X - Width / 4);
  // Leaving on the right, it scrolls just enough to show the whole caret: at width 200, caret X
  // 230 gives ScrollX 31.
  if (X + CaretWidth > V.ScrollX + Width) V.ScrollX = X + CaretWidth - Width;
  // A single line never leaves blank room at its end while it is scrolled.
  if (!IsMultiLine()) V.ScrollX = std::min(V.ScrollX, std::max<Integer>(0, lineWidth(0) + CaretWidth - Width));
}

void TCustomEdit::setTopLine(Integer Line) {
  // The last page stays full: 20 lines with 5 visible allow a top line of 15 at most, and a text
  // shorter than the view allows only 0.
  const Integer Highest = std::max<Integer>(0, Integer(lines().size()) - visibleLineCount());
  const Integer Top = std::clamp(Line, 0, Highest);
  if (Top == FView->TopLine) return;
  FView->TopLine = Top;
  updateView();
}

void TCustomEdit::setScrollX(Integer X) {
  // The widest line counts, with room for the caret behind it. This is the same limit the
  // horizontal bar gets in updateScrollBars.
  const Integer Highest = std::max<Integer>(0, maxLineWidth() + CaretWidth - FormatRect().Width());
  const Integer Scroll = std::clamp(X, 0, Highest);
  if (Scroll == FView->ScrollX) return;
  FView->ScrollX = Scroll;
  updateView();
}

void TCustomEdit::updateView() {
  // With redrawing off nothing is repainted, no scroll bar moves and no line is laid out;
  // WMSetRedraw calls here again when it is turned on.
  if (!FRedraw || !HandleAllocated()) return;
  // The control's own repaint, as the system's edit does it: no word to
  // the parent, which a control's Invalidate would send.
  gdi::InvalidateRect(Handle(), nullptr, false);
  updateScrollBars();
  // The system caret follows the drawn one, so GetCaretPos tells where it is.
  if (GetFocus() != Handle()) return;
  const TPoint P = caretPoint(FBuffer.Caret());
  SetCaretPos(P.X, P.Y);
}

// A memo's window bars follow the view: lines and the top line, pixels and
// the scroll sideways; a bar with nothing to scroll stays, disabled.
void TCustomEdit::updateScrollBars() {
  const DWORD Style = DWORD(GetWindowLong(Handle(), GWL_STYLE));
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (Style & WS_VSCROLL) {
    // A bar reaches nMax - nPage + 1. For 20 lines and a page of 5 that is 19 - 5 + 1 = 15, the
    // highest line setTopLine accepts, so bar and view agree.
    Info.nMax = Integer(lines().size()) - 1;
    Info.nPage = UINT(visibleLineCount());
    Info.nPos = FView->TopLine;
    SetScrollInfo(Handle(), SB_VERT, &Info, true);
  }
  if (Style & WS_HSCROLL) {
    // Less 1 because nMax is the last pixel, not the number of pixels.
    Info.nMax = maxLineWidth() + CaretWidth - 1;
    Info.nPage = UINT(std::max<Integer>(0, FormatRect().Width()));
    Info.nPos = FView->ScrollX;
    SetScrollInfo(Handle(), SB_HORZ, &Info, true);
  }
}

// ----- painting

void TCustomEdit::WMPaint(TWMPaint& Message) { CustomPaint(Message); }

// The paint fills the whole client area first, so an erase before it would
// only be painted over.
void TCustomEdit::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TCustomEdit::PaintWindow(HDC DC) { PaintOnCanvas(FCanvas, DC, [this] { paint(); }); }

// Draws the background, then each visible line in up to three runs with the selection in the
// middle, then the caret. Everything after the background is clipped to FormatRect, so partly
// scrolled text does not run into the margins.
void TCustomEdit::paint() {
  TCanvas* C = FCanvas;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  C->SetFont(Font());
  const TRect R = FormatRect();
  const HDC DC = C->Handle();
  // Paired with RestoreDC at the end, which takes the clip away again; a return between the two
  // would leave it on the DC.
  const int Saved = SaveDC(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  const std::vector<TEditLine>& L = lines();
  const String Shown = displayText();
  const Integer Height = lineHeight();
  // HideSelection hides the marked text only while the edit lacks the focus; the selection itself
  // is kept.
  const bool ShowSelection = FBuffer.SelLength() > 0 && (Focused() || !FHideSelection);
  const Integer SelFrom = FBuffer.SelStart(), SelTo = SelFrom + FBuffer.SelLength();
  const TFontMeasurer& M = FView->MeasurerOf(Font());
  std::vector<Integer> Offsets;
  for (Integer Line = IsMultiLine() ? FView->TopLine : 0; Line < Integer(L.size()); ++Line) {
    const Integer Y = R.Top + (Line - FView->TopLine) * Height;
    // Lines from here on lie below the rectangle, so a long text costs no more to paint than the
    // lines in view.
    if (Y >= R.Bottom) break;
    const TEditLine& Of = L[size_t(Line)];
    const QStringView Text = QStringView(Shown).mid(Of.Start, Of.Length);
    TEditBuffer::LineOffsets(Text, M, M.TabWidth(), Offsets);
    const Integer X = lineLeft(Offsets.back());
    Integer A = 0, B = 0;  // the selected units of this line
    if (ShowSelection) {
      // Cuts the selection down to this line. For a line of 8 units from 10 and a selection from
      // 12 to 30, A is 2 and B is 8. On lines wholly before or after the selection both clamp to
      // the same end and nothing is marked.
      A = std::clamp(SelFrom - Of.Start, 0, Of.Length);
      B = std::clamp(SelTo - Of.Start, 0, Of.Length);
    }
    if (A < B) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(clHighlight);
      C->FillRect(Rect(X + Offsets[size_t(A)], Y, X + Offsets[size_t(B)], Y + Height));
    }
    const TColor Ink = Enabled() ? Font()->Color() : clGrayText;
    C->Font()->SetColor(Ink);
    // Without a selection A and B are both 0, so the first two runs are empty and the third draws
    // the whole line.
    drawRun(Text, Offsets, 0, A, X, Y);
    C->Font()->SetColor(clHighlightText);
    drawRun(Text, Offsets, A, B, X, Y);
    C->Font()->SetColor(Ink);
    drawRun(Text, Offsets, B, Of.Length, X, Y);
  }
  if (Focused() && ui_detail::CaretShownIn(Handle())) {
    // A steady caret: no blinking, so pictures of the control are stable.
    const TPoint P = caretPoint(FBuffer.Caret());
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Font()->Color());
    C->FillRect(Rect(P.X, P.Y, P.X + CaretWidth, P.Y + Height));
  }
  RestoreDC(DC, Saved);
}

void TCustomEdit::drawRun(QStringView Line, const std::vector<Integer>& Offsets, Integer From, Integer To, Integer X,
                          Integer Y) {
  // The text must not paint a background of its own, or it would cover the highlight filled behind
  // it.
  FCanvas->Brush()->SetStyle(bsClear);
  // Tabs and other control units take room but are never drawn.
  Integer I = From;
  while (I < To) {
    if (isControlUnit(Line[I])) {
      ++I;
      continue;
    }
    Integer End = I;
    while (End < To && !isControlUnit(Line[End])) ++End;
    // Each piece starts at its measured offset, so text after a tab stands exactly where
    // caretPoint and positionAt expect it.
    FCanvas->TextOut(X + Offsets[size_t(I)], Y, Line.mid(I, End - I).toString());
    I = End;
  }
}

// ----- keys

void TCustomEdit::WMKeyDown(TWMKey& Message) {
  // The key event goes first; when DoKeyDown answers true the edit does nothing with the key. A
  // key that editKey has no use for is passed on.
  if (DoKeyDown(Message)) return;
  if (!editKey(Message.CharCode, KeyDataToShiftState(Message.KeyData))) DispatchAs<TControl>(Message);
}

// Answers whether the key was used. A key counts as used even when it had no effect, such as Left
// at the start of the text.
bool TCustomEdit::editKey(Word Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl), WithShift = Shift.Contains(ssShift);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      // A single-line edit does not take the vertical keys, so they go on to the inherited
      // handling.
      if (!IsMultiLine()) return false;
      [[fallthrough]];
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: moveKey(Key, Shift); return true;
    case VK_DELETE:
      // Shift+Delete cuts, Ctrl+Delete removes up to the next word, and with both held it is the
      // word that goes.
      if (WithShift && !Ctrl)
        Perform(WM_CUT, 0, 0);
      else
        deleteKey(/*Back=*/false, /*Word=*/Ctrl);
      return true;
    case VK_INSERT:
      if (WithShift && !Ctrl) {
        Perform(WM_PASTE, 0, 0);
        return true;
      }
      if (Ctrl && !WithShift) {
        Perform(WM_COPY, 0, 0);
        return true;
      }
      return false;
    case 'A':
      // Ctrl+A alone; a shortcut or the form's key preview has had it first.
      if (Shift * TShiftState{ssShift, ssAlt, ssCtrl} != TShiftState{ssCtrl}) return false;
      SelectAll();
      return true;
    default: return false;
  }
}

// Works out the new position for a movement key; MoveCaret then either extends the selection or
// collapses it there.
void TCustomEdit::moveKey(Word Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl), Extend = Shift.Contains(ssShift);
  const Integer Caret = FBuffer.Caret();
  // Left or Right without Shift and Ctrl only drops an existing selection: the caret goes to its
  // start or end and no character further.
  const bool Collapse = !Extend && !Ctrl && FBuffer.SelLength() > 0;
  const std::vector<TEditLine>& L = lines();
  const TEditLine& Line = L[size_t(TEditBuffer::LineOf(L, Caret))];
  Integer Pos = Caret;
  switch (Key) {
    case VK_LEFT:
      if (Collapse)
        Pos = FBuffer.SelStart();
      else
        Pos = Ctrl ? FBuffer.WordLeft(Caret) : FBuffer.PrevPos(Caret);
      break;
    case VK_RIGHT:
      if (Collapse)
        Pos = FBuffer.SelStart() + FBuffer.SelLength();
      else
        Pos = Ctrl ? FBuffer.WordRight(Caret) : FBuffer.NextPos(Caret);
      break;
    case VK_HOME: Pos = Ctrl || !IsMultiLine() ? 0 : Line.Start; break;
    case VK_END:
      if (Ctrl || !IsMultiLine()) {
        Pos = FBuffer.Length();
      } else {
        // For "foo " wrapped at 4, the line's end is also the start of the next line, so the caret
        // stops at 3, before the blank, and stays on its line.
        Pos = Line.End();
        // A wrapped line's end is the next line's start: stop before its last blank.
        const bool Wrapped = &Line != &L.back() && (&Line + 1)->Start == Line.End();
        if (Wrapped && Line.Length > 0 && FBuffer.Text()[Pos - 1].isSpace()) --Pos;
      }
      break;
    case VK_UP: Pos = verticalMove(Caret, -1); break;
    case VK_DOWN: Pos = verticalMove(Caret, 1); break;
    case VK_PRIOR:
    case VK_NEXT: {
      const Integer Page = Key == VK_PRIOR ? -visibleLineCount() : visibleLineCount();
      Pos = verticalMove(Caret, Page);
      // The view moves by the same number of lines as the caret, which keeps its place on the
      // screen unless the text's end stops one of them.
      setTopLine(FView->TopLine + Page);
      break;
    }
    default: return;
  }
  FBuffer.MoveCaret(Pos, Extend);
  scrollToCaret();
  updateView();
}

// Handles a typed character after the key event had its chance. The clipboard and undo keys arrive
// here as control characters and are sent on as their messages, so they obey the same checks as
// the menu entries.
void TCustomEdit::WMChar(TWMKey& Message) {
  if (DoKeyPress(Message)) return;
  const char16_t Key = Message.CharCode;
  switch (Key) {
    case CtrlC: Perform(WM_COPY, 0, 0); return;
    case CtrlV: Perform(WM_PASTE, 0, 0); return;
    case CtrlX: Perform(WM_CUT, 0, 0); return;
    case CtrlZ: Perform(WM_UNDO, 0, 0); return;
    case Backspace: deleteKey(/*Back=*/true, /*Word=*/false); return;
    case CarriageReturn:
    case LineFeed:
      // Enter is stored as CR LF, the only break HardLines knows. A single-line edit drops it.
      if (IsMultiLine()) insertInput(QStringLiteral("\r\n"));
      return;
    case Tab:
      if (IsMultiLine()) insertInput(QStringLiteral("\t"));
      return;
    default: break;
  }
  // The remaining control characters are not text and must not reach the buffer.
  if (Key < 0x20 || Key == CtrlBackspace) return;
  // Characters outside the basic plane come as two WM_CHARs.
  if (QChar::isHighSurrogate(Key)) {
    // Kept until its other half arrives; nothing is inserted yet, so the buffer never holds half a
    // pair from typing.
    FHighSurrogate = Char(Key);
    return;
  }
  String Input(QChar{Key});
  if (QChar::isLowSurrogate(Key)) {
    // A second half without a first is dropped. Any complete character clears the stored half
    // below, so it cannot join a later one.
    if (FHighSurrogate.unicode() == 0) return;
    Input.prepend(FHighSurrogate);
  }
  FHighSurrogate = Char(0);
  insertInput(Input);
}

void TCustomEdit::WMGetDlgCode(TWMGetDlgCode& Message) {
  // Arrow keys and characters come to the edit instead of moving the focus, and DLGC_HASSETSEL
  // says that EM_SETSEL is understood.
  Message.Result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A multi-line edit has no use of its own for Escape: it leaves the key to
  // its window.
  if (IsMultiLine() && !AsksAboutKey(Message.KeyMessage, VK_ESCAPE)) Message.Result |= DLGC_WANTALLKEYS;
}

// ----- focus and mouse

void TCustomEdit::DoEnter() {
  // A click places the caret itself; only the keyboard's focus selects all.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) && !IsMultiLine()) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::WMSetFocus(TWMSetFocus& Message) {
  DispatchAs<TWinControl>(Message);
  // A handler may have sent the focus on; the window focused then owns the caret.
  if (GetFocus() == Handle() && CreateCaret(Handle(), nullptr, CaretWidth, lineHeight())) ShowCaret(Handle());
  updateView();
}

void TCustomEdit::WMKillFocus(TWMSetFocus& Message) {
  // Ends a drag as well: without this, a later mouse move with the capture held could go on
  // extending the selection.
  FSelecting = false;
  DestroyCaret();
  DispatchAs<TWinControl>(Message);
  updateView();
}

void TCustomEdit::mouseMessage(const TWMMouse& Message) {
  // Focus first: entering may change the text the point falls on.
  if (Message.Msg == WM_LBUTTONDOWN && !Focused() && CanFocus()) SetFocus();
  const TShiftState Shift = KeysToShiftState(Word(Message.Keys));
  const Integer Pos = positionAt(Message.Pos());
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // With Shift held the anchor stays, so the click extends the selection from there.
      FBuffer.MoveCaret(Pos, Shift.Contains(ssShift));
      FSelecting = true;
      break;
    case WM_LBUTTONDBLCLK: {
      Integer Start = 0, End = 0;
      FBuffer.WordAt(Pos, Start, End);
      FBuffer.SetSelection(Start, End);
      break;
    }
    case WM_MOUSEMOVE:
      // A move counts only while a drag begun here is going on and the control still has the
      // mouse. The anchor set by the press stays and only the caret follows; outside the rectangle
      // scrollToCaret scrolls along.
      if (!FSelecting || !MouseCapture()) return;
      FBuffer.MoveCaret(Pos, /*Extend=*/true);
      break;
    default: return;
  }
  scrollToCaret();
  updateView();
}

void TCustomEdit::WMCancelMode(TMessage& Message) {
  FSelecting = false;
  DispatchAs<TWinControl>(Message);
}

// Takes the messages that have no entry in MessageMap. Mouse buttons and moves are used and then
// passed on to the inherited handler; the wheel in a memo and the edit's own context menu end here
// with Result 1.
void TCustomEdit::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: mouseMessage(Message.As<TWMMouse>()); break;
    case WM_LBUTTONUP: FSelecting = false; break;
    case WM_CONTEXTMENU:
      // Only a request that names this window opens the edit's menu.
      if (HandleAllocated() && WParamToHandle(Message.WParam) == Handle()) {
        showContextMenu(LParamToPoint(Message.LParam));
        Message.Result = 1;
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      if (IsMultiLine()) {
        // One notch is 120, so it moves 120 * 3 / 120 = 3 lines; turning away from the user is
        // positive and moves towards the top.
        const Integer Notches = Message.As<TWMMouseWheel>().WheelDelta * WheelLines / WheelDelta;
        setTopLine(FView->TopLine - Notches);
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TWinControl::DefaultHandler(Message);
}

void TCustomEdit::showContextMenu(TPoint Screen) {
  struct TEntry {
    const char* Caption;
    UINT Msg;  // 0: Select All
  };
  static const TEntry Entries[] = {{"&Undo", WM_UNDO}, {"-", 0},           {"Cu&t", WM_CUT},     {"&Copy", WM_COPY},
                                   {"&Paste", WM_PASTE}, {"&Delete", WM_CLEAR}, {"-", 0}, {"Select &All", 0}};
  // The menu is built at first use and kept. Its entries send the edit's own messages, so
  // read-only and password rules are checked there again.
  if (!FContextMenu) {
    FContextMenu = new TPopupMenu(this);
    for (const TEntry& E : Entries) {
      auto* Item = new TMenuItem(FContextMenu);
      Item->SetCaption(QString::fromUtf8(E.Caption));
      const UINT Msg = E.Msg;
      if (Msg != 0)
        Item->OnClick = TNotifyEvent([this, Msg](TObject*) { Perform(Msg, 0, 0); });
      else if (!Item->IsLine())
        Item->OnClick = TNotifyEvent([this](TObject*) { SelectAll(); });
      FContextMenu->Items()->Add(Item);
    }
  }
  // Worked out anew at each opening, since selection, clipboard and undo step change between them.
  const bool Selected = FBuffer.SelLength() > 0, Hidden = FPasswordChar.unicode() != 0;
  // Runs parallel to Entries, separators included: an entry added, removed or moved there needs
  // the same change here, or the flags land on the wrong items.
  const bool Enabled[] = {FBuffer.CanUndo() && !FReadOnly,
                          true,
                          Selected && !FReadOnly && !Hidden,
                          Selected && !Hidden,
                          !FReadOnly && Clipboard()->HasFormat(CF_UNICODETEXT),
                          Selected && !FReadOnly,
                          true,
                          FBuffer.SelLength() < FBuffer.Length()};
  for (Integer I = 0; I < FContextMenu->Items()->Count(); ++I) FContextMenu->Items()->Items(I)->SetEnabled(Enabled[I]);
  // (-1, -1): asked for from the keyboard; the menu opens at the caret.
  if (Screen.X == -1 && Screen.Y == -1) Screen = ClientToScreen(caretPoint(FBuffer.Caret()));
  FContextMenu->SetPopupComponent(this);
  FContextMenu->Popup(Screen.X, Screen.Y);
}

// ----- text and clipboard messages

// TControl's default copies FText into the caller's buffer: it gets the
// buffer's text first.
void TCustomEdit::WMGetText(TMessage& Message) {
  FText = FBuffer.Text();
  TControl::DefaultHandler(Message);
}

void TCustomEdit::WMGetTextLength(TMessage& Message) { Message.Result = FBuffer.Length(); }

// Takes a whole new text: selection at 0, undo forgotten, not modified, scrolled to the top.
// Neither MaxLength nor canModify is asked, so code can fill a read-only edit.
void TCustomEdit::WMSetText(TMessage& Message) {
  const String Value = TEditBuffer::ApplyCharCase(messageText(Message.LParam, IsMultiLine()), FCharCase);
  // Compared before SetText overwrites the old text. Setting the same text again resets caret,
  // undo and scrolling but reports no change.
  const bool Differs = Value != FBuffer.Text();
  FBuffer.SetText(Value);
  FModified = false;
  FView->TopLine = 0;
  FView->ScrollX = 0;
  Message.Result = 1;
  layoutChanged();
  if (Differs) notifyChange();
}

void TCustomEdit::WMCut(TMessage&) {
  // Hidden text must not reach the clipboard, so a password edit refuses to cut. The check on
  // canModify precedes the copy: a refused cut leaves the clipboard as it was.
  if (FPasswordChar.unicode() != 0 || FBuffer.SelLength() == 0 || !canModify()) return;
  Clipboard()->SetAsText(FBuffer.SelText());
  applyEdit(String(), TEditBuffer::TRecord::Edit);
}

void TCustomEdit::WMCopy(TMessage&) {
  if (FPasswordChar.unicode() != 0 || FBuffer.SelLength() == 0) return;
  Clipboard()->SetAsText(FBuffer.SelText());
}

void TCustomEdit::WMPaste(TMessage&) {
  if (!Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  const String Text = Clipboard()->AsText();
  const String Input =
      FBuffer.FitInput(IsMultiLine() ? AdjustLineBreaks(Text) : firstLine(Text), FCharCase, FMaxLength);
  // Pasting nothing over a selection still goes on and removes the selection.
  if (Input.isEmpty() && FBuffer.SelLength() == 0) return;
  if (!canModify()) return;
  applyEdit(Input, TEditBuffer::TRecord::Edit);
}

void TCustomEdit::WMClear(TMessage&) {
  if (FBuffer.SelLength() == 0 || !canModify()) return;
  applyEdit(String(), TEditBuffer::TRecord::Edit);
}

void TCustomEdit::WMUndo(TMessage& Message) {
  Message.Result = 0;
  // Undo changes the text like any edit, so it needs permission; Result stays 0 when there is no
  // step or the change is refused.
  if (!FBuffer.CanUndo() || !canModify()) return;
  FBuffer.Undo();
  FModified = true;
  changed();
  Message.Result = 1;
}

// ----- EM_* messages

void TCustomEdit::EMGetSel(TMessage& Message) {
  const Integer Start = FBuffer.SelStart(), End = Start + FBuffer.SelLength();
  // Either pointer may be null; SelStart passes only the first.
  if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = DWORD(Start);
  if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = DWORD(End);
  Message.Result = LRESULT(MAKELONG(WORD(std::min(Start, 0xFFFF)), WORD(std::min(End, 0xFFFF))));
}

void TCustomEdit::EMSetSel(TMessage& Message) {
  // The 32-bit values: -1 arrives as all ones.
  const int Start = int(Message.WParam), End = int(Message.LParam);
  // A negative start drops the selection and leaves the caret where it is.
  if (Start < 0)
    FBuffer.MoveCaret(FBuffer.Caret(), /*Extend=*/false);
  else
    FBuffer.SetSelection(Start, End < 0 ? FBuffer.Length() : End);
  scrollToCaret();
  updateView();
}

// WParam decides whether the change can be undone. Neither canModify nor FitInput is asked here,
// so code can change a read-only edit and go beyond MaxLength; the memo's string list relies on
// this.
void TCustomEdit::EMReplaceSel(TMessage& Message) {
  const auto Record = Message.WParam ? TEditBuffer::TRecord::Edit : TEditBuffer::TRecord::None;
  applyEdit(messageText(Message.LParam, IsMultiLine()), Record);
}

void TCustomEdit::EMGetRect(TMessage& Message) {
  if (Message.LParam) *reinterpret_cast<RECT*>(Message.LParam) = FormatRect();
}

void TCustomEdit::EMSetRect(TMessage& Message) {
  EMSetRectNP(Message);
  updateView();
}

void TCustomEdit::EMSetRectNP(TMessage& Message) {
  const auto* R = reinterpret_cast<const RECT*>(Message.LParam);
  // A null pointer returns the edit to the rectangle made from its margins.
  FView->RectSet = R != nullptr;
  if (R) FView->Rect = *R;
  // The wrap width may have changed, but nothing is repainted; EMSetRect adds that step.
  FView->LinesValid = false;
}

void TCustomEdit::EMSetMargins(TMessage& Message) {
  // EC_USEFONTINFO gives the standard margin here, whatever the font. The two flags in WParam
  // choose which side is set; the other keeps its value.
  auto margin = [](WORD Value) { return Value == EC_USEFONTINFO ? DefaultMargin : Integer(Value); };
  if (Message.WParam & EC_LEFTMARGIN) FView->LeftMargin = margin(Message.LParamLo());
  if (Message.WParam & EC_RIGHTMARGIN) FView->RightMargin = margin(Message.LParamHi());
  layoutChanged();
}

void TCustomEdit::EMGetMargins(TMessage& Message) {
  Message.Result = LRESULT(MAKELONG(WORD(FView->LeftMargin), WORD(FView->RightMargin)));
}

void TCustomEdit::EMScrollCaret(TMessage& Message) {
  scrollToCaret();
  updateView();
  Message.Result = 1;
}

void TCustomEdit::EMGetFirstVisibleLine(TMessage& Message) { Message.Result = IsMultiLine() ? FView->TopLine : 0; }

void TCustomEdit::EMCanUndo(TMessage& Message) { Message.Result = FBuffer.CanUndo() ? 1 : 0; }

void TCustomEdit::EMEmptyUndoBuffer(TMessage&) { FBuffer.ClearUndo(); }

void TCustomEdit::EMGetModify(TMessage& Message) { Message.Result = FModified ? 1 : 0; }

void TCustomEdit::EMSetModify(TMessage& Message) { FModified = Message.WParam != 0; }

void TCustomEdit::EMLimitText(TMessage& Message) {
  // 0 means no limit, both here and in FitInput. A value too large for Integer becomes 0 as well,
  // instead of turning negative in the cast.
  FMaxLength = Message.WParam > WPARAM(INT_MAX) ? 0 : Integer(Message.WParam);
}

void TCustomEdit::EMSetReadOnly(TMessage& Message) {
  FReadOnly = Message.WParam != 0;
  // The window style follows the field, so others who read the style see the same state;
  // CreateParams sets the bit again for a new window.
  setStyleBit(ES_READONLY, FReadOnly);
  Message.Result = 1;
}

void TCustomEdit::EMSetPasswordChar(TMessage& Message) {
  const Char Value(char16_t(Message.WParam));
  setStyleBit(ES_PASSWORD, Value.unicode() != 0);
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  // The shown characters and so their widths are different now, though the buffer is untouched.
  layoutChanged();
}

void TCustomEdit::setStyleBit(DWORD Bit, bool On) {
  if (!HandleAllocated()) return;
  const DWORD Style = DWORD(GetWindowLong(Handle(), GWL_STYLE));
  SetWindowLong(Handle(), GWL_STYLE, LONG(On ? Style | Bit : Style & ~Bit));
}

// ----- line messages

void TCustomEdit::EMGetLineCount(TMessage& Message) { Message.Result = LRESULT(lines().size()); }

void TCustomEdit::EMLineIndex(TMessage& Message) {
  const std::vector<TEditLine>& L = lines();
  // -1 asks for the line with the caret. Lines are counted after wrapping, and one that does not
  // exist answers -1.
  const int Line = int(Message.WParam) == -1 ? TEditBuffer::LineOf(L, FBuffer.Caret()) : int(Message.WParam);
  Message.Result = Line >= 0 && Line < int(L.size()) ? L[size_t(Line)].Start : -1;
}

void TCustomEdit::EMLineFromChar(TMessage& Message) {
  const int Index = int(Message.WParam);
  // Here -1 stands for the start of the selection, not for the caret.
  Message.Result = TEditBuffer::LineOf(lines(), Index == -1 ? FBuffer.SelStart() : Index);
}

void TCustomEdit::EMLineLength(TMessage& Message) {
  const int Index = int(Message.WParam);
  if (!IsMultiLine()) {
    Message.Result = FBuffer.Length();
    return;
  }
  const std::vector<TEditLine>& L = lines();
  if (Index != -1) {
    // The index is a character position, not a line number; one outside the text answers 0.
    Message.Result = Index < 0 || Index > FBuffer.Length() ? 0 : L[size_t(TEditBuffer::LineOf(L, Index))].Length;
    return;
  }
  // The lines holding the first and the last selected character.
  const Integer From = FBuffer.SelStart(), To = From + FBuffer.SelLength();
  const TEditLine& First = L[size_t(TEditBuffer::LineOf(L, From))];
  // The last selected unit decides, not the position behind it: a selection that ends with a line
  // break would otherwise count the line after it.
  const TEditLine& Last = L[size_t(TEditBuffer::LineOf(L, To > From ? To - 1 : To))];
  // Counts the units of these lines that are not selected: for "hello" with 1 to 3 selected, 1
  // before and 2 behind make 3. When the selection takes in the line break, To lies behind the
  // line's end and the maximum makes that part 0.
  Message.Result = (From - First.Start) + std::max<Integer>(0, Last.End() - To);
}

void TCustomEdit::EMGetLine(TMessage& Message) {
  Message.Result = 0;
  auto* Buffer = reinterpret_cast<Char*>(Message.LParam);
  const std::vector<TEditLine>& L = lines();
  const int Line = IsMultiLine() ? int(Message.WParam) : 0;
  if (!Buffer || Line < 0 || Line >= int(L.size())) return;
  // The caller puts the buffer's capacity into its first unit. It must be read before the copy
  // overwrites it, and no closing zero is written: the result is the number of units.
  WORD Size = 0;
  std::memcpy(&Size, Buffer, sizeof Size);
  const TEditLine& Of = L[size_t(Line)];
  const Integer Count = std::min<Integer>(Size, Of.Length);
  std::memcpy(Buffer, FBuffer.Text().constData() + Of.Start, size_t(Count) * sizeof(Char));
  Message.Result = Count;
}

void TCustomEdit::EMPosFromChar(TMessage& Message) {
  const int Index = int(Message.WParam);
  // In a memo the position behind the last character may be asked for as well; in a single-line
  // edit that answers -1.
  const Integer Last = IsMultiLine() ? FBuffer.Length() : FBuffer.Length() - 1;
  if (Index < 0 || Index > Last) {
    Message.Result = -1;
    return;
  }
  const TPoint P = caretPoint(Index);
  Message.Result = LRESULT(MAKELONG(WORD(P.X), WORD(P.Y)));
}

void TCustomEdit::EMCharFromPos(TMessage& Message) {
  const POINT P = LParamToPoint(Message.LParam);
  const Integer Pos = positionAt({P.X, P.Y});
  // The low word holds the position, the high word its line, both cut to 16 bits.
  Message.Result = LRESULT(MAKELONG(WORD(Pos), WORD(TEditBuffer::LineOf(lines(), Pos))));
}

void TCustomEdit::EMScroll(TMessage& Message) {
  Message.Result = 0;
  if (!IsMultiLine()) return;
  Integer Lines = 0;
  switch (int(Message.WParam)) {
    case SB_LINEUP: Lines = -1; break;
    case SB_LINEDOWN: Lines = 1; break;
    case SB_PAGEUP: Lines = -visibleLineCount(); break;
    case SB_PAGEDOWN: Lines = visibleLineCount(); break;
    default: return;
  }
  const Integer Before = FView->TopLine;
  setTopLine(Before + Lines);
  Message.Result = LRESULT(MAKELONG(WORD(FView->TopLine - Before), 1));
}

void TCustomEdit::EMLineScroll(TMessage& Message) {
  Message.Result = 0;
  if (!IsMultiLine()) return;
  // Far-out arguments must not overflow: the view stops at the text's ends.
  auto sum = [](Integer A, long long B) { return Integer(std::clamp<long long>(A + B, 0, INT_MAX)); };
  if (!wraps()) {
    // Multiplied in 64 bits, since a large count times the character width may exceed Integer
    // before the clamp.
    FView->ScrollX = sum(FView->ScrollX, (long long)int(Message.WParam) * charWidth());
    updateView();
  }
  setTopLine(sum(FView->TopLine, int(Message.LParam)));
  Message.Result = 1;
}

// ----- other messages

void TCustomEdit::WMSetRedraw(TMessage& Message) {
  FRedraw = Message.WParam != 0;
  // Makes up for the calls that returned early while redrawing was off: however many changes there
  // were, the text is laid out and scrolled once.
  if (FRedraw) scrollToCaret();
  updateView();
}

void TCustomEdit::WMSize(TWMSize& Message) {
  DispatchAs<TWinControl>(Message);
  // Wrapping depends on the width, so these lines go; the hard lines stay valid.
  FView->LinesValid = false;
  scrollToCaret();
  updateView();
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  DispatchAs<TWinControl>(Message);
  // Clears the cached height, and with it the character width, before layoutChanged repaints with
  // them. adjustHeight may change the size.
  FView->LineHeight = 0;
  adjustHeight();
  layoutChanged();
}

void TCustomEdit::CMEnabledChanged(TMessage& Message) {
  DispatchAs<TWinControl>(Message);
  updateView();
}

// The frame's width is in the AutoSize height; the inherited handling
// recreates the window with the new frame.
void TCustomEdit::CMCtl3DChanged(TMessage& Message) {
  if (FBorderStyle == bsSingle) adjustHeight();
  DispatchAs<TWinControl>(Message);
}

void TCustomEdit::CMColorChanged(TMessage& Message) {
  DispatchAs<TWinControl>(Message);
  updateView();
}

// ---------------------------------------------------------------------------
// TEdit

void TEdit::DescribeProperties(TPropertyTable& Props) {
  // The defaults for AutoSize, TabStop and ParentColor agree with what the constructor sets, and
  // should be changed together with it.
  DescribeControlProperties(Props);
  Props.Add("Alignment", &TEdit::Alignment, &TEdit::SetAlignment).Default(taLeftJustify);
  Props.Add("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  Props.Add<TCustomEdit>("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize).Default(true);
  Props.Add("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle).Default(bsSingle);
  Props.Add("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal);
  Props.Add("Color", &TEdit::Color, &TEdit::SetColor);
  Props.Add("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(true);
  Props.Add("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  Props.Add("ParentColor", &TEdit::ParentColor, &TEdit::SetParentColor).Default(false);
  Props.Add("ParentFont", &TEdit::ParentFont, &TEdit::SetParentFont).Default(true);
  Props.Add("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(Char(0));
  Props.Add("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  Props.Add("TabOrder", &TEdit::TabOrder, &TEdit::SetTabOrder);
  Props.Add("TabStop", &TEdit::TabStop, &TEdit::SetTabStop).Default(true);
  Props.Add("Text", &TEdit::Text, &TEdit::SetText);
  Props.Add("Visible", &TEdit::Visible, &TEdit::SetVisible).Default(true);
  // Events are plain members, so the same member pointer serves for reading and for writing.
  Props.Add<TCustomEdit>("OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  Props.Add<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  Props.Add<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
  Props.Add<TWinControl>("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
}

// ---------------------------------------------------------------------------
// TCustomMemo

const TMessageMap& TCustomMemo::MessageMap() {
  // Builds on the map of TCustomEdit. WM_GETDLGCODE is in both, and the memo's handler calls the
  // inherited one before it adjusts the answer.
  static const TMessageMap Map(TCustomEdit::MessageMap(), {
      {WM_GETDLGCODE, &TCustomMemo::WMGetDlgCode},
      {WM_VSCROLL, &TCustomMemo::WMVScroll},
      {WM_HSCROLL, &TCustomMemo::WMHScroll},
  });
  return Map;
}

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(new TMemoStrings(this)) {
  // A memo keeps the height it is given. This comes before SetBounds, so the font no longer has a
  // say in the size set next.
  TCustomEdit::SetAutoSize(false);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() { FLines->Free(); }

DWORD TCustomMemo::ownEditStyle() const {
  // Without word wrap ES_AUTOHSCROLL is added, and wraps() takes that bit to mean unwrapped lines.
  return ES_MULTILINE | ES_AUTOVSCROLL | AlignmentStyles[Alignment()] | (FWordWrap ? 0 : ES_AUTOHSCROLL);
}

TStrings* TCustomMemo::Lines() const { return FLines; }

void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
  // A horizontal bar switches wrapping off, so the lines may break differently from now on.
  layoutChanged();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
  layoutChanged();
}

// X is the column and Y the line, both from 0 and counted in hard lines, so the answer does not
// change with the memo's width.
TPoint TCustomMemo::CaretPos() {
  const std::vector<TEditLine>& Hard = hardLines();
  const Integer Caret = FBuffer.Caret();
  const Integer Line = TEditBuffer::LineOf(Hard, Caret);
  return {Caret - Hard[size_t(Line)].Start, Line};
}

void TCustomMemo::SetCaretPos(TPoint Value) {
  // Both parts are clamped: a line beyond the end means the last one, a column beyond the line its
  // end.
  const std::vector<TEditLine>& Hard = hardLines();
  const TEditLine& Line = Hard[size_t(std::clamp(Value.Y, 0, Integer(Hard.size()) - 1))];
  const Integer Pos = Line.Start + std::clamp(Value.X, 0, Line.Length);
  Perform(EM_SETSEL, WPARAM(Pos), LPARAM(Pos));
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ScrollBarStyles[FScrollBars];
}

void TCustomMemo::KeyPress(Char& Key) {
  TCustomEdit::KeyPress(Key);
  // After the inherited call, so the OnKeyPress handler still sees the Enter that is then taken
  // away.
  if (Key == QChar(CarriageReturn) && !FWantReturns) Key = Char(0);
}

void TCustomMemo::WMGetDlgCode(TWMGetDlgCode& Message) {
  DispatchAs<TCustomEdit>(Message);
  if (FWantTabs)
    Message.Result |= DLGC_WANTTAB;
  else
    Message.Result &= ~DLGC_WANTTAB;
  // Without DLGC_WANTALLKEYS the window may use Enter itself, for its default button for instance.
  if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
}

// ----- scroll bars

void TCustomMemo::WMVScroll(TWMScroll& Message) {
  const Integer Thumb = ScrollThumbPosition(Handle(), SB_VERT, Message.Pos);
  // Yields no target for scroll codes that ask for no move. A line step is 1 and a page the number
  // of whole lines shown; setTopLine keeps the target within the text.
  const auto Top = ScrollCodeTarget(Message.ScrollCode, FView->TopLine, Thumb, /*Line=*/1, visibleLineCount(),
                                [this] { return Integer(lines().size()); });
  if (Top) setTopLine(*Top);
}

void TCustomMemo::WMHScroll(TWMScroll& Message) {
  const Integer Thumb = ScrollThumbPosition(Handle(), SB_HORZ, Message.Pos);
  // The same in pixels: one step is an average character, one page the width of the rectangle.
  const auto X = ScrollCodeTarget(Message.ScrollCode, FView->ScrollX, Thumb, charWidth(), FormatRect().Width(),
                              [this] { return maxLineWidth(); });
  if (X) setScrollX(*X);
}

void TMemo::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  Props.Add("BorderStyle", &TMemo::BorderStyle, &TMemo::SetBorderStyle).Default(bsSingle);
  Props.Add("Color", &TMemo::Color, &TMemo::SetColor);
  Props.Add("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(true);
  Props.Add("Lines", &TMemo::Lines, &TMemo::SetLines);
  Props.Add("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
  Props.Add("ParentColor", &TMemo::ParentColor, &TMemo::SetParentColor).Default(false);
  Props.Add("ParentFont", &TMemo::ParentFont, &TMemo::SetParentFont).Default(true);
  Props.Add("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  Props.Add("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  Props.Add("TabOrder", &TMemo::TabOrder, &TMemo::SetTabOrder);
  Props.Add("TabStop", &TMemo::TabStop, &TMemo::SetTabStop).Default(true);
  Props.Add("Visible", &TMemo::Visible, &TMemo::SetVisible).Default(true);
  Props.Add("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  Props.Add("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  Props.Add("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
  Props.Add<TCustomEdit>("OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  Props.Add<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  Props.Add<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
  Props.Add<TWinControl>("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
}

// ---------------------------------------------------------------------------
// TMemoStrings

void TMemoStrings::checkIndex(Integer Index, Integer Limit) const {
  // Limit itself is allowed. Access to a line passes the count less 1, so an empty memo rejects
  // every index; Insert passes the count, which means appending.
  if (Index < 0 || Index > Limit) throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

Integer TMemoStrings::GetCount() const {
  // "a" and "a" with a final break both count 1, an empty text 0, and "a" followed by two breaks
  // 2, because only the last empty line is left out.
  const std::vector<TEditLine>& Hard = FMemo->hardLines();
  // The empty line after a final break (or of an empty text) is no line.
  return Integer(Hard.size()) - (Hard.back().Length == 0 ? 1 : 0);
}

String TMemoStrings::Get(Integer Index) const {
  checkIndex(Index, GetCount() - 1);
  const TEditLine Line = FMemo->hardLines()[size_t(Index)];
  return FMemo->FBuffer.Text().mid(Line.Start, Line.Length);
}

void TMemoStrings::Put(Integer Index, const String& S) {
  checkIndex(Index, GetCount() - 1);
  const TEditLine Line = FMemo->hardLines()[size_t(Index)];
  // Only the line's own units are replaced, so its break stays and the lines after it do not move
  // up.
  replace(Line.Start, Line.Length, S);
}

void TMemoStrings::Insert(Integer Index, const String& S) {
  const Integer Count = GetCount();
  checkIndex(Index, Count);
  const std::vector<TEditLine> Hard = FMemo->hardLines();
  const String CrLf = QStringLiteral("\r\n");
  if (Index < Count) {
    // The new line brings its own break, which pushes the present line down.
    replace(Hard[size_t(Index)].Start, 0, S + CrLf);
    return;
  }
  // After the last line: it gets the break it may lack.
  const String& Text = FMemo->FBuffer.Text();
  const Integer End = FMemo->FBuffer.Length();
  // Appending "b" to "a" gives "a", break, "b"; with a break already after "a" it gives "a",
  // break, "b", break. The text ends with a break only if it did before or was empty.
  if (Text.isEmpty() || Text.endsWith(CrLf))
    replace(End, 0, S + CrLf);
  else
    replace(End, 0, CrLf + S);
}

void TMemoStrings::Delete(Integer Index) {
  checkIndex(Index, GetCount() - 1);
  const std::vector<TEditLine> Hard = FMemo->hardLines();
  const Integer Start = Hard[size_t(Index)].Start;
  // Up to the start of the next line, so the break goes with the line. A last line without a break
  // runs to the text's end, and the break before it stays: GetCount does not count the empty line
  // left behind.
  const Integer End = size_t(Index) + 1 < Hard.size() ? Hard[size_t(Index) + 1].Start : FMemo->FBuffer.Length();
  replace(Start, End - Start, String());
}

void TMemoStrings::Clear() { FMemo->Clear(); }

// Links the list's updating state to FRedraw: while it is on, changes neither lay out nor repaint,
// and its end does both once.
void TMemoStrings::SetUpdateState(bool Updating) { FMemo->Perform(WM_SETREDRAW, Updating ? 0 : 1, 0); }

String TMemoStrings::GetTextStr() const { return FMemo->Text(); }

void TMemoStrings::SetTextStr(const String& Value) { FMemo->SetText(Value); }

void TMemoStrings::replace(Integer Start, Integer Length, const String& S) {
  // Selects the range straight in the buffer, without scrolling or repainting; the message below
  // does that once. The user's selection is lost and the caret ends behind S. WParam 0 means the
  // undo step is forgotten when the text changes.
  FMemo->FBuffer.SetSelection(Start, Start + Length);
  FMemo->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.utf16()));
}
