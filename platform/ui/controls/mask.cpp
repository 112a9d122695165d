/*
 * Keeps an edit's text in the shape of a mask while the user types, deletes, cuts and pastes. Each
 * user edit copies the current text, lets the mask engine change the copy and the caret, and puts
 * the result back through applyEdit. Text set by code arrives as WM_SETTEXT and is formatted on
 * the way in. FOldValue holds the last unmodified text for Reset, and leaving a modified control
 * validates it. Without a mask the messages go to the plain edit.
 */
#include "platform/ui/controls/mask.h"

#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/dialogs.h"

#include <QScopeGuard>

using namespace gdi;

// ---------------------------------------------------------------------------
// TCustomMaskEdit

const TMessageMap& TCustomMaskEdit::MessageMap() {
  static const TMessageMap Map(TCustomEdit::MessageMap(), {
      {WM_SETTEXT, &TCustomMaskEdit::WMSetText},
      {WM_CUT, &TCustomMaskEdit::WMCut},
      {WM_PASTE, &TCustomMaskEdit::WMPaste},
      {WM_CLEAR, &TCustomMaskEdit::WMClear},
      {CM_ENTER, &TCustomMaskEdit::CMEnter},
      {CM_EXIT, &TCustomMaskEdit::CMExit},
      {CM_WANTSPECIALKEY, &TCustomMaskEdit::CMWantSpecialKey},
  });
  return Map;
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// properties

void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (FEditMask == Value) return;
  // Read while the old mask is still in force, because Text is derived from the displayed text
  // through FMask.
  const String OldText = Text();
  FEditMask = Value;
  FMask = TMaskEngine(Value);
  SetEditText(IsMasked() ? FMask.EditTextFromText(OldText) : OldText);
}

String TCustomMaskEdit::EditText() { return Buffer().Text(); }

void TCustomMaskEdit::SetEditText(const String& Value) {
  const String Formatted = IsMasked() ? FMask.FormatEditText(Value) : Value;
  if (Formatted == EditText()) return;
  // Not through TControl::SetText: it compares with the masked Text.
  FSettingEditText = true;
  // Lets WMSetText pass the formatted text through instead of laying it on the mask a second time.
  // The guard clears the flag even if a handler throws.
  const auto Restore = qScopeGuard([this] { FSettingEditText = false; });
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Formatted.utf16()));
  // Announced by hand, since the setter that would normally do so is bypassed.
  Perform(CM_TEXTCHANGED, 0, 0);
}

String TCustomMaskEdit::GetText() {
  return IsMasked() ? FMask.TextFromEditText(EditText()) : TCustomEdit::GetText();
}

// methods

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  const int Pos = FMask.Validate(EditText());
  if (Pos < 0) return;
  // Leaving the control is what usually validates: the focus comes back.
  if (CanFocus() && !Focused()) SetFocus();
  SetSel(Pos, 0);
  MessageBeep(MB_OK);
  // Thrown last, so the focus and the caret are already at the blank position. From CMExit it also
  // skips the inherited exit handling.
  throw EDBEditError(SMaskEditErr);
}

void TCustomMaskEdit::Reset() {
  if (!Modified()) return;
  SetEditText(FOldValue);
  // Needed on its own: if the user has typed the old text back, SetEditText finds nothing to
  // change and sends no WM_SETTEXT that would clear the flag.
  SetModified(false);
}

// editing

// WM_SETTEXT clears Modified before the change is announced, so the text of
// every programmatic set is an unmodified state; user edits are not.
void TCustomMaskEdit::Change() {
  if (!Modified()) FOldValue = EditText();
  TCustomEdit::Change();
}

// A read-only edit answers at once, without asking EditCanModify.
bool TCustomMaskEdit::canModify() { return !ReadOnly() && EditCanModify(); }

// Only the units that differ are replaced: one undo step, one Change.
void TCustomMaskEdit::applyEdit(const String& NewEditText, Integer Caret) {
  // Trims the common start and end. With _ as the blank, going from 12-__ to 12-3_ gives Start 3
  // and both ends 4, so one character is replaced.
  const String Old = EditText();
  qsizetype Start = 0;
  while (Start < Old.size() && Start < NewEditText.size() && Old[Start] == NewEditText[Start]) ++Start;
  qsizetype OldEnd = Old.size();
  qsizetype NewEnd = NewEditText.size();
  // The tests against Start keep the common end from overlapping the common start, as with equal
  // texts, where only the caret moves.
  while (OldEnd > Start && NewEnd > Start && Old[OldEnd - 1] == NewEditText[NewEnd - 1]) {
    --OldEnd;
    --NewEnd;
  }
  if (OldEnd > Start || NewEnd > Start) {
    SetSel(Integer(Start), Integer(OldEnd - Start));
    // If the edit refuses the replacement, the caret computed for the new text does not apply.
    if (!ReplaceSelection(NewEditText.mid(Start, NewEnd - Start))) return;
  }
  SetSel(Caret, 0);
}

// The text is laid out anew first: the edit's CharCase may have bent a
// literal of the mask.
void TCustomMaskEdit::typeChar(Char Key) {
  if (!canModify()) return;
  String Edited = FMask.FormatEditText(EditText());
  Integer Caret = SelStart();
  // InputText works on the copy and moves Caret; when it takes nothing, the control's text and
  // selection stay as they were.
  if (FMask.InputText(Edited, Caret, SelLength(), String(Key)) == 0) {
    MessageBeep(MB_OK);
    return;
  }
  applyEdit(Edited, Caret);
}

void TCustomMaskEdit::deleteKey(bool Backward) {
  if (canModify()) blank(Backward);
}

// Does not ask for permission, because WMCut has already done so before copying and a second
// question could get another answer.
void TCustomMaskEdit::blank(bool Backward) {
  String Edited = FMask.FormatEditText(EditText());
  Integer Caret = SelStart();
  FMask.DeleteText(Edited, Caret, SelLength(), Backward);
  applyEdit(Edited, Caret);
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0 || Shift.Contains(ssAlt)) return;
  switch (Key) {
    case VK_ESCAPE:
      // An unmodified edit leaves Esc unconsumed, so it can still serve the surrounding form.
      if (!Modified()) return;
      Reset();
      break;
    case VK_DELETE:
      if (Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) return;  // the edit's cut
      deleteKey(/*Backward=*/false);
      break;
    case VK_BACK:
      deleteKey(/*Backward=*/true);
      break;
    default:
      return;
  }
  // Consumed even if the modification was refused; otherwise the plain edit would delete
  // characters and shift the text out of its mask.
  Key = 0;
}

// Backspace and Esc were keys; the clipboard's control characters and the
// others go on to the edit.
void TCustomMaskEdit::KeyPress(Char& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key.isNull()) return;
  const ushort Code = Key.unicode();
  if (Code == VK_BACK || Code == VK_ESCAPE || Code == CtrlBackspace) {
    Key = Char();
    return;
  }
  // Clipboard shortcuts arrive as control characters, Ctrl+C as 3 for example, and are left to the
  // edit.
  if (Code < u' ') return;
  typeChar(Key);
  // Cleared for refused characters too, so the edit does not insert them itself.
  Key = Char();
}

// message handlers

void TCustomMaskEdit::WMSetText(TMessage& Message) {
  if (!IsMasked() || FSettingEditText) {
    DispatchAs<TCustomEdit>(Message);
    return;
  }
  const LPARAM Given = Message.LParam;
  const auto* Raw = reinterpret_cast<const Char*>(Given);
  const String Formatted = FMask.EditTextFromText(Raw ? String(Raw) : String());
  Message.LParam = reinterpret_cast<LPARAM>(Formatted.utf16());
  DispatchAs<TCustomEdit>(Message);
  // Formatted's buffer dies with this call, so the sender gets its own pointer back. A null
  // pointer was treated as empty text.
  Message.LParam = Given;
}

void TCustomMaskEdit::WMCut(TMessage& Message) {
  if (!IsMasked()) {
    DispatchAs<TCustomEdit>(Message);
    return;
  }
  // Permission is asked before the copy, so a refused cut leaves the clipboard as it was.
  if (PasswordChar().unicode() != 0 || SelLength() == 0 || !canModify()) return;
  Perform(WM_COPY, 0, 0);
  blank(/*Backward=*/false);
}

void TCustomMaskEdit::WMClear(TMessage& Message) {
  if (!IsMasked()) {
    DispatchAs<TCustomEdit>(Message);
    return;
  }
  // Without a selection deleteKey would blank the position at the caret, which a clear must not
  // do.
  if (SelLength() > 0) deleteKey(/*Backward=*/false);
}

// A paste cut short by a refused character (or by the end of the mask)
// beeps, as typing it would.
void TCustomMaskEdit::WMPaste(TMessage& Message) {
  if (!IsMasked()) {
    DispatchAs<TCustomEdit>(Message);
    return;
  }
  if (!canModify()) return;
  const String Chars = Clipboard()->AsText();
  String Edited = FMask.FormatEditText(EditText());
  Integer Caret = SelStart();
  const int Taken = FMask.InputText(Edited, Caret, SelLength(), Chars);
  if (Taken < Chars.size()) MessageBeep(MB_OK);
  // A partial paste keeps what fitted: if 2 of 4 characters are taken, it beeps and those 2 stay.
  // If none is taken the copy is dropped, so the selected text survives.
  if (Taken > 0) applyEdit(Edited, Caret);
}

void TCustomMaskEdit::CMEnter(TCMEnter& Message) {
  // Skipped for a modified edit, so that Esc still leads back to the text before the changes after
  // the focus has left and returned.
  if (!Modified()) FOldValue = EditText();
  DispatchAs<TCustomEdit>(Message);
}

void TCustomMaskEdit::CMExit(TCMExit& Message) {
  // Only modified text is checked, so the user can tab through an untouched field with required
  // positions still blank.
  if (IsMasked() && Modified()) ValidateEdit();
  DispatchAs<TCustomEdit>(Message);
}

void TCustomMaskEdit::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DispatchAs<TCustomEdit>(Message);
  // Uses the same condition as KeyDown's Esc case, so the key is claimed exactly when there is
  // something to reset.
  if (Message.CharCode == VK_ESCAPE && IsMasked() && Modified()) Message.Result = 1;
}

// ---------------------------------------------------------------------------
// TMaskEdit

void TMaskEdit::DescribeProperties(TPropertyTable& Props) {
  // Borrows TEdit's property list although TMaskEdit does not derive from TEdit. Text and mask may
  // be set in either order: SetEditMask reformats text already there, and WMSetText formats text
  // that comes later.
  TEdit::DescribeProperties(Props);
  Props.Add("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
}
