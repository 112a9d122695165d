/*
 * Gives the data-aware edit a multi-line window and a line list that works directly on that
 * window. Line edits find a character range with lineStart and lineLength, then go through
 * replace, which selects the range and overwrites it inside the memo's writeOrReset; a whole new
 * text takes WM_SETTEXT under the same wrapper. Text from the field, a paste or SetTextStr first
 * passes AdjustLineBreaks. WantReturns and WantTabs decide whether Enter and Tab belong to the
 * text or to the dialog.
 */
#include "gridlib/editors/dbmemo.h"

#include "gridlib/editors/fielddatalink.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/messages.h"

#include <algorithm>

using namespace gdi;

namespace {

String lineBreak() { return QStringLiteral("\r\n"); }
constexpr Integer MaxGetLineRoom = 0xFFFF;
constexpr Integer MemoWidth = 185, MemoHeight = 89;
// Indexed by TScrollStyle, so the entries must keep that enum's order.
constexpr DWORD ScrollStyles[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
// [right-to-left][alignment]: left and right change sides, centre stays.
constexpr DWORD MemoAlignmentStyles[2][3] = {{ES_LEFT, ES_RIGHT, ES_CENTER}, {ES_RIGHT, ES_LEFT, ES_CENTER}};

}  // namespace

// ---------------------------------------------------------------------------
// TDBMemoStringsEh

Integer TDBMemoStringsEh::lineStart(Integer Index) const {
  // EM_LINEINDEX reads -1 as the caret's line, so a negative index must not reach the window.
  if (Index < 0) return -1;
  return Integer(Memo->Perform(EM_LINEINDEX, WPARAM(Index), 0));
}

// Start is a character position, not a line number; the length leaves out the line break.
Integer TDBMemoStringsEh::lineLength(Integer Start) const {
  return Integer(Memo->Perform(EM_LINELENGTH, WPARAM(Start), 0));
}

Integer TDBMemoStringsEh::GetCount() const {
  if (!Memo->HandleAllocated() && Memo->Text().isEmpty()) return 0;
  // The window reports at least one line, and an empty one after a final break: "a", CR LF, "b",
  // CR LF counts 3 there and 2 here. Only one empty line is taken off.
  const Integer Count = Integer(Memo->Perform(EM_GETLINECOUNT, 0, 0));
  const Integer Last = lineStart(Count - 1);
  return Last >= 0 && lineLength(Last) == 0 ? Count - 1 : Count;
}

// EM_GETLINE copies only the line; its buffer states its room in a WORD, so
// a longer line is cut from the whole text instead.
String TDBMemoStringsEh::Get(Integer Index) const {
  const Integer Start = lineStart(Index);
  if (Start < 0) return String();
  const Integer Length = lineLength(Start);
  if (Length > MaxGetLineRoom) return Memo->Text().mid(Start, Length);
  // At least one character, so that the size WORD has room even for an empty line. EM_GETLINE adds
  // no terminator; its result is the number of characters copied.
  String Line(std::max<Integer>(Length, 1), Char(0));
  Line[0] = Char(char16_t(Length));
  Line.truncate(Integer(Memo->Perform(EM_GETLINE, WPARAM(Index), reinterpret_cast<LPARAM>(Line.data()))));
  return Line;
}

void TDBMemoStringsEh::replace(Integer Start, Integer Length, const String& S) {
  Memo->writeOrReset([&] {
    Memo->Perform(EM_SETSEL, WPARAM(Start), LPARAM(Start + Length));
    Memo->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.utf16()));
  });
}

void TDBMemoStringsEh::Put(Integer Index, const String& S) {
  const Integer Start = lineStart(Index);
  if (Start >= 0) replace(Start, lineLength(Start), S);
}

void TDBMemoStringsEh::Insert(Integer Index, const String& S) {
  if (Index < 0) return;
  if (const Integer Start = lineStart(Index); Start >= 0) {
    replace(Start, 0, S + lineBreak());
    return;
  }
  const Integer Previous = lineStart(Index - 1);
  if (Previous < 0) return;
  const Integer Length = lineLength(Previous);
  if (Length > 0) replace(Previous + Length, 0, lineBreak() + S);
}

void TDBMemoStringsEh::Delete(Integer Index) {
  const Integer Start = lineStart(Index);
  if (Start < 0) return;
  // The next line's start already lies past the break. The last line has no next one and ends at
  // its own length, so the break before it stays.
  const Integer Next = lineStart(Index + 1);
  const Integer End = Next >= 0 ? Next : Start + lineLength(Start);
  replace(Start, End - Start, String());
}

void TDBMemoStringsEh::Clear() { Memo->Clear(); }

void TDBMemoStringsEh::SetUpdateState(bool Updating) {
  if (!Memo->HandleAllocated()) return;
  Memo->Perform(WM_SETREDRAW, WPARAM(!Updating), 0);
  if (Updating) return;
  // Turning redraw on also marks a hidden window visible, so the showing state is applied again;
  // the repaint must be asked for as well.
  Memo->Perform(CM_SHOWINGCHANGED, 0, 0);
  Memo->Refresh();
}

String TDBMemoStringsEh::GetTextStr() const { return Memo->Text(); }

void TDBMemoStringsEh::SetTextStr(const String& Value) {
  // Compared after the breaks are adjusted, so text differing only in lone LFs starts no edit.
  const String NewText = AdjustLineBreaks(Value);
  if (NewText == Memo->Text()) return;
  Memo->writeOrReset([&] {
    if (!Memo->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NewText.utf16())))
      throw EInvalidOperation(SMemoTextTooLarge);
  });
  // A multi-line edit control sends no change notice for WM_SETTEXT, so it is raised by hand.
  Memo->Perform(CM_TEXTCHANGED, 0, 0);
}

// ---------------------------------------------------------------------------
// TCustomDBMemoEh

const TMessageMap& TCustomDBMemoEh::MessageMap() {
  static const TMessageMap Map(TCustomDBEditEh::MessageMap(), {
      {WM_GETDLGCODE, &TCustomDBMemoEh::WMGetDlgCode},
  });
  return Map;
}

TCustomDBMemoEh::TCustomDBMemoEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  SetBounds(Left(), Top(), MemoWidth, MemoHeight);
  SetAutoSize(false);
  SetWordWrap(true);
  SetWantReturns(true);
  FLines = new TDBMemoStringsEh(this);
  FControlStyle.Exclude(csParentBackground);
}

TCustomDBMemoEh::~TCustomDBMemoEh() { FLines->Free(); }

void TCustomDBMemoEh::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

TPoint TCustomDBMemoEh::GetCaretPos() {
  const Integer Start = SelStart();
  const Integer Line = Integer(Perform(EM_LINEFROMCHAR, WPARAM(Start), 0));
  return TPoint{Start - Integer(Perform(EM_LINEINDEX, WPARAM(Line), 0)), Line};
}

void TCustomDBMemoEh::SetCaretPos(const TPoint& Value) {
  const Integer Start = Integer(Perform(EM_LINEINDEX, WPARAM(Value.Y), 0)) + Value.X;
  Perform(EM_SETSEL, WPARAM(Start), LPARAM(Start));
}

String TCustomDBMemoEh::ValueToText(const Variant& Value) {
  return AdjustLineBreaks(TCustomDBEditEh::ValueToText(Value));
}

String TCustomDBMemoEh::FilterPastedText(const String& Text) { return AdjustLineBreaks(Text); }

void TCustomDBMemoEh::Loaded() {
  TCustomDBEditEh::Loaded();
  FieldValueShown();
}

void TCustomDBMemoEh::CreateParams(TCreateParams& Params) {
  TCustomDBEditEh::CreateParams(Params);
  // ES_AUTOHSCROLL keeps a multi-line edit from wrapping. The base's alignment and scroll bits are
  // cleared before the memo's are added, or the two sets would mix.
  if (WordWrap()) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  Params.Style &= ~DWORD(ES_LEFT | ES_RIGHT | ES_CENTER | WS_HSCROLL | WS_VSCROLL);
  Params.Style |= ES_MULTILINE | MemoAlignmentStyles[UseRightToLeftAlignment()][Alignment()] |
                  ScrollStyles[FScrollBars];
}

void TCustomDBMemoEh::KeyPress(Char& Key) {
  // The base goes first, so the test sees the key as it left it.
  TCustomDBEditEh::KeyPress(Key);
  if (Key == CarriageReturn && !WantReturns()) Key = Char(0);
}

bool TCustomDBMemoEh::IsDroppedChar(Char C) const {
  return (C == CarriageReturn && !WantReturns()) || (C == Tab && !FWantTabs);
}

void TCustomDBMemoEh::WMGetDlgCode(TWMGetDlgCode& Message) {
  TCustomDBEditEh::WMGetDlgCode(Message);
  if (FWantTabs)
    Message.Result |= DLGC_WANTTAB;
  else
    Message.Result &= ~LRESULT(DLGC_WANTTAB);
  // A multi-line edit asks for all keys; without this the dialog would not get Enter.
  if (!WantReturns()) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}
