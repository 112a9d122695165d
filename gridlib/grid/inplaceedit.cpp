/*
 * Edits a grid cell in place with two nested windows: a host laid over the cell, and inside it a
 * core edit that holds the text and normally the focus. Keys reach the core edit first, which
 * offers them to the host's hooks and then to the grid before it uses them for editing. Text is
 * loaded from the grid's current cell, and changes go back to the grid while the host counts as
 * visible. When the editor goes from one cell to the next, hiding is put off: between
 * SetMovingOn(true) and SetMovingOn(false), Hide only marks the window, and Move takes the mark
 * away again.
 */
#include "gridlib/grid/inplaceedit.h"

#include "gridlib/base/winroutines.h"
#include "gridlib/grid/grids.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/dlgcode.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {
// The virtual key code of a letter equals its upper-case ASCII code, and the platform headers
// define no name for it.
constexpr Word VK_A = 65;
// Painted while the host itself holds the focus; it passes the focus on at
// once, so this shows only transiently.
constexpr TColor HostFocusColor = 255;
}  // namespace

// ---------------------------------------------------------------------------
// TInplaceEdit

const TMessageMap& TInplaceEdit::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {WM_GETDLGCODE, &TInplaceEdit::WMGetDlgCode},
      {CM_SHOWINGCHANGED, &TInplaceEdit::CMShowingChanged},
  });
  return Map;
}

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  SetParentCtl3D(false);
  SetCtl3D(false);
  SetTabStop(false);
  SetDoubleBuffered(false);
  SetAutoSize(false);
}

void TInplaceEdit::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // Most members below use FEditCoreControl without a null test, so they may be called only after
  // this has run.
  FEditCoreControl = CreateEditCoreControl();
  FEditCoreControl->SetParent(this);
  FEditCoreControl->SetVisible(true);
  FEditCoreControl->SetParentColor(true);
  FBrush->SetColor(Color());
}

// The window's image travels with it: invalidated before the move or
// after, it is the same, so placing with a redraw or without is one.
void TInplaceEdit::UpdateLoc(const TRect& Loc) { Move(Loc); }

// An empty rectangle means there is no cell to cover, so it hides the editor. Otherwise the window
// is placed and shown in one call, and the core edit is fitted and focused after that.
void TInplaceEdit::Move(const TRect& Loc) {
  if (Loc.IsEmpty()) {
    Hide();
    return;
  }
  HandleNeeded();
  // Going on to a cell of the same size the window shows what it showed:
  // whatever changes its look on the way (its colour, image or buttons)
  // repaints it.
  const bool SameLook = FHidePending && Loc.Width() == Width() && Loc.Height() == Height();
  // Cleared only after SameLook has read it, and before SetMovingOn(false) can come, which would
  // otherwise hide the window just placed.
  FHidePending = false;
  SetWindowPos(Handle(), HWND_TOP, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(),
               SWP_SHOWWINDOW | SWP_NOREDRAW);
  if (!SameLook) Invalidate();
  // Must follow the resize, because GetCoreControlRect works from the host's new Width and Height.
  UpdateCoreControlBounds();
  if (!FGrid) return;
  // The grid's kill-focus handling keeps the editor while this is set.
  FGrid->SetInternalFocusResetting(true);
  const TScopeExit Lower([this] { FGrid->SetInternalFocusResetting(false); });
  // The focus goes to the editor only if the grid has it, so placing an editor does not take the
  // focus from a control elsewhere.
  if (FGrid->Focused()) gdi::SetFocus(FEditCoreControl->Handle());
}

void TInplaceEdit::Hide() {
  // Asks the real window and not Visible(), since a window whose hiding is pending is still on
  // screen and may have to be hidden after all.
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  // Going on to another cell the window stays until it is placed there:
  // hiding and showing it again would lay out its windows and repaint them
  // twice on every move.
  if (FMovingOn) {
    FHidePending = true;
    return;
  }
  hideWindow();
}

// Brackets a change of cell. After true, Hide, Move and false the window stays up at its new
// place; after true, Hide and false, with no Move between, the pending hide is carried out here.
void TInplaceEdit::SetMovingOn(bool Value) {
  FMovingOn = Value;
  if (Value || !FHidePending) return;
  hideWindow();
}

void TInplaceEdit::hideWindow() {
  FHidePending = false;
  Invalidate();
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOREDRAW);
  // Hands the keyboard back to the grid, as the focus would otherwise be left on a window that no
  // longer shows.
  if (Focused() && FGrid && FGrid->HandleAllocated()) gdi::SetFocus(FGrid->Handle());
}

// A pending hide already counts as hidden although the window is still on screen. The core edit's
// Change relies on this to keep the next cell's text, while it is being loaded, from being written
// back as an edit.
bool TInplaceEdit::Visible() { return HandleAllocated() && IsWindowVisible(Handle()) && !FHidePending; }

bool TInplaceEdit::Focused() {
  if (!HandleAllocated()) return false;
  const HWND Focus = GetFocus();
  // The focus normally sits in the core edit, a child window, so comparing with the host's handle
  // alone would nearly always fail.
  return Focus == Handle() || (Focus && IsChild(Handle(), Focus));
}

void TInplaceEdit::SetFocus() {
  if (Visible()) gdi::SetFocus(FEditCoreControl->Handle());
}

void TInplaceEdit::Invalidate() { TCustomControl::Invalidate(); }

String TInplaceEdit::Text() { return FEditCoreControl->Text(); }

void TInplaceEdit::SetText(const String& Value) {
  // Marks the change as made by code for as long as the call runs. The flag is lowered on scope
  // exit, so also when SetText throws.
  FInternalTextSetting = true;
  const TScopeExit Lower([this] { FInternalTextSetting = false; });
  FEditCoreControl->SetText(Value);
}

String TInplaceEdit::EditText() { return FEditCoreControl->EditText(); }
Integer TInplaceEdit::GetTextLen() { return Integer(FEditCoreControl->Text().size()); }
String TInplaceEdit::SelText() { return FEditCoreControl->SelText(); }
void TInplaceEdit::SetSelText(const String& Value) { FEditCoreControl->SetSelText(Value); }
Integer TInplaceEdit::SelStart() { return FEditCoreControl->SelStart(); }
void TInplaceEdit::SetSelStart(Integer Value) { FEditCoreControl->SetSelStart(Value); }
Integer TInplaceEdit::SelLength() { return FEditCoreControl->SelLength(); }
void TInplaceEdit::SetSelLength(Integer Value) { FEditCoreControl->SetSelLength(Value); }

// The window message takes a start and an end, so a start of 3 and a length of 4 are sent as 3 and
// 7. Without a window the start and length are passed on as they are.
void TInplaceEdit::SetSel(Integer AStartPos, Integer ALength) {
  if (FEditCoreControl->HandleAllocated())
    SendEditSetSelEh(FEditCoreControl->Handle(), AStartPos, AStartPos + ALength);
  else
    FEditCoreControl->SetSel(AStartPos, ALength);
}

void TInplaceEdit::SelectAll() { FEditCoreControl->SelectAll(); }
Integer TInplaceEdit::CaretIndex() { return FEditCoreControl->Buffer().Caret(); }
Integer TInplaceEdit::MaxLength() { return FEditCoreControl->MaxLength(); }
void TInplaceEdit::SetMaxLength(Integer Value) { FEditCoreControl->SetMaxLength(Value); }
bool TInplaceEdit::ReadOnly() { return FEditCoreControl->ReadOnly(); }
void TInplaceEdit::SetReadOnly(bool Value) { FEditCoreControl->SetReadOnly(Value); }
String TInplaceEdit::EditMask() { return FEditCoreControl->EditMask(); }
void TInplaceEdit::SetEditMask(const String& Value) { FEditCoreControl->SetEditMask(Value); }
bool TInplaceEdit::IsMasked() { return FEditCoreControl->IsMasked(); }
bool TInplaceEdit::Modified() { return FEditCoreControl->Modified(); }
void TInplaceEdit::SetModified(bool Value) { FEditCoreControl->SetModified(Value); }
bool TInplaceEdit::AutoSelect() { return FEditCoreControl->AutoSelect(); }
void TInplaceEdit::SetAutoSelect(bool Value) { FEditCoreControl->SetAutoSelect(Value); }
void TInplaceEdit::Reset() { FEditCoreControl->Reset(); }

bool TInplaceEdit::EditCanModify() { return FEditCoreControl->EditCanModify(); }

// Leaves two pixels at the left, top and right but none at the bottom: a host of 100 by 20 gives
// the core edit 96 by 18.
TRect TInplaceEdit::GetCoreControlRect() { return TRect(2, 2, Width() - 2, Height()); }

// This hook and the next two return true to claim the message. The false given here lets
// clipboardMessage pass it on to the edit.
bool TInplaceEdit::DoClipboardCut(TMessage&) { return false; }
bool TInplaceEdit::DoClipboardPaste(TMessage&) { return false; }
bool TInplaceEdit::DoClipboardClear(TMessage&) { return false; }

TInplaceEditCoreControl* TInplaceEdit::CreateEditCoreControl() { return new TInplaceEditCoreControl(this); }

void TInplaceEdit::UpdateCoreControlBounds() {
  const TRect R = GetCoreControlRect();
  FEditCoreControl->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

// A hook that returns true sets Result to 1, which makes the core edit's WndProc drop the message.
// The system-key messages it also sends here match no case and go on unclaimed.
void TInplaceEdit::DoKeyMessage(TMessage& Message) {
  TWMKey& Key = Message.As<TWMKey>();
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (DoKeyDown(Key)) Message.Result = 1;
      break;
    case WM_KEYUP:
      if (DoKeyUp(Key)) Message.Result = 1;
      break;
    case WM_CHAR:
      if (DoKeyPress(Key)) Message.Result = 1;
      break;
    default: break;
  }
}

// Reads the cell at the grid's Col and Row, so the grid must have moved there first. The mask is
// set before the text, so that the text is taken under its own cell's mask and not the previous
// one's.
void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  FEditCoreControl->SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
  FEditCoreControl->SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
  FEditCoreControl->SetMaxLength(FGrid->GetEditLimit());
}

void TInplaceEdit::LoadContents() {
  // Perform, not the window: a handle remade on the way gets the redraw back.
  FEditCoreControl->Perform(WM_SETREDRAW, 0, 0);
  const TScopeExit Redraw([this] { FEditCoreControl->Perform(WM_SETREDRAW, 1, 0); });
  // The selection comes last because it has to cover the newly loaded text. Redrawing is off for
  // both steps, and comes back on scope exit even if fetching the text throws.
  UpdateContents();
  SelectAll();
}

void TInplaceEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // Focus that lands on the host is passed straight on; the message then still gets its normal
      // handling below.
      if (FEditCoreControl->HandleAllocated()) gdi::SetFocus(FEditCoreControl->Handle());
      break;
    case WM_CHAR:
      // A character sent to the host is typed into the core edit instead. The return keeps the
      // host from handling it as well, and without a core window it is dropped.
      if (FEditCoreControl->HandleAllocated())
        SendMessage(FEditCoreControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TInplaceEdit::Paint() {
  if (HandleAllocated() && GetFocus() == Handle()) {
    Canvas()->Brush()->SetColor(HostFocusColor);
    Canvas()->FillRect(ClientRect());
  }
}

bool TInplaceEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  return FGrid && FGrid->GridMouseWheel(Shift, WheelDelta, MousePos);
}

void TInplaceEdit::DblClick() {
  if (FGrid) FGrid->GridDblClick();
}

void TInplaceEdit::WMGetDlgCode(TWMGetDlgCode& Message) {
  // Claims the arrows and characters so that dialog navigation does not take them. Tab is claimed
  // only when the grid uses it to move between cells.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FGrid && FGrid->Options().Contains(goTabsEh)) Message.Result |= DLGC_WANTTAB;
}

// Visibility follows the window position calls only.
void TInplaceEdit::CMShowingChanged(TMessage&) {}

// ---------------------------------------------------------------------------
// TInplaceEditCoreControl

const TMessageMap& TInplaceEditCoreControl::MessageMap() {
  static const TMessageMap Map(TCustomMaskEdit::MessageMap(), {
      {WM_GETDLGCODE, &TInplaceEditCoreControl::WMGetDlgCode},
      {WM_KILLFOCUS, &TInplaceEditCoreControl::WMKillFocus},
      {WM_CUT, &TInplaceEditCoreControl::WMCut},
      {WM_PASTE, &TInplaceEditCoreControl::WMPaste},
      {WM_CLEAR, &TInplaceEditCoreControl::WMClear},
  });
  return Map;
}

// With an owner that is not a TInplaceEdit, FParentEdit stays null and Grid() answers null; the
// handlers then behave as in a plain mask edit or do nothing.
TInplaceEditCoreControl::TInplaceEditCoreControl(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), FParentEdit(dynamic_cast<TInplaceEdit*>(AOwner)) {
  SetBorderStyle(bsNone);
  SetTabStop(false);
}

TCustomGridEh* TInplaceEditCoreControl::Grid() const { return FParentEdit ? FParentEdit->Grid() : nullptr; }

void TInplaceEditCoreControl::Deselect() {
  SetSelStart(0);
  SetSelLength(0);
}

void TInplaceEditCoreControl::UpdateContents() {
  TCustomGridEh* G = Grid();
  if (!G) return;
  SetEditMask(G->GetEditMask(G->Col(), G->Row()));
  SetText(G->GetEditText(G->Col(), G->Row()));
  SetMaxLength(G->GetEditLimit());
}

void TInplaceEditCoreControl::TranslateCharKeyStr(String& S) {
  if (FParentEdit) FParentEdit->TranslateCharKeyStr(S);
}

bool TInplaceEditCoreControl::EditCanModify() {
  TCustomGridEh* G = Grid();
  return !G || G->CanEditModify();
}

void TInplaceEditCoreControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      // The form keeps the grid, not the core edit, as its active control.
      TCustomForm* Form = GetParentForm(this);
      // If the form refuses the focus change, the message ends here without further handling.
      if (Form && Grid() && !Form->SetFocusedControl(Grid())) return;
      // Past the windowed control's own tracking, which would make the core
      // edit the focused control.
      DispatchAs<TControl>(Message.As<TWMSetFocus>());
      Invalidate();
      return;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // The host's hooks see the key before KeyDown and KeyUp do. Only a non-zero Result stops it;
      // otherwise it goes on to the base class.
      if (FParentEdit) {
        FParentEdit->DoKeyMessage(Message);
        if (Message.Result != 0) return;
      }
      break;
    case WM_LBUTTONDOWN:
      // The click that opened the editor and this one make a double click.
      if (FParentEdit) {
        // With the opening click at 1000 and this one at 1300, 300 is below a double-click time of
        // 500 and the message is turned into a double click. The unsigned cast makes a negative
        // difference very large, so it never counts as one.
        if (UINT(GetMessageTimeEh() - FParentEdit->ClickTime()) < GetDoubleClickTime())
          Message.Msg = WM_LBUTTONDBLCLK;
        // Cleared so that the opening click is paired with one later press at most.
        FParentEdit->SetClickTime(0);
      }
      break;
    default: break;
  }
  TCustomMaskEdit::WndProc(Message);
}

void TInplaceEditCoreControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomGridEh* G = Grid();
  if (!G) {
    TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  // Keys the grid claims go to it alone: setting Key to 0 marks them as used, so no case below
  // matches and the zero test ends the method.
  if (G->IsGridKey(Key, Shift)) {
    G->GridKeyDown(Key, Shift);
    Key = 0;
  }
  switch (Key) {
    case VK_INSERT:
      // Shift+Insert pastes, so it is blocked when the cell cannot be modified. Insert with other
      // shift states changes no text and passes.
      if (Shift == TShiftState{ssShift} && !G->CanEditModify()) Key = 0;
      break;
    case VK_DELETE:
      if (!G->CanEditModify()) Key = 0;
      break;
    case VK_A:
      if (Shift == TShiftState{ssCtrl}) SelectAll();
      break;
    case VK_F2:
      // The grid's handler is asked before F2 is acted on. If it leaves the key alone, the
      // selection is dropped, and the return keeps the handler from being called a second time
      // below; if it sets Key to 0, the zero test ends the method.
      if (G->OnKeyDown) G->OnKeyDown(G, Key, Shift);
      if (Key == VK_F2) {
        Deselect();
        return;
      }
      break;
    default: break;
  }
  if (Key == 0) return;
  if (G->OnKeyDown) G->OnKeyDown(G, Key, Shift);
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEditCoreControl::KeyUp(Word& Key, TShiftState Shift) {
  if (TCustomGridEh* G = Grid()) G->GridKeyUp(Key, Shift);
}

void TInplaceEditCoreControl::KeyPress(Char& Key) {
  TCustomGridEh* G = Grid();
  if (!G) {
    TCustomMaskEdit::KeyPress(Key);
    return;
  }
  G->GridKeyPress(Key);
  // Codes below 32 are control characters such as Enter and Backspace, which the grid's character
  // filter is not asked about.
  if (Key.unicode() >= 32 && !G->EditorCanAcceptChar(Key)) {
    Key = Char(0);
    MessageBeep(0);
  }
  if (Key == Tab || Key == Escape) {
    Key = Char(0);
  } else if (Key == CarriageReturn) {
    // Enter toggles the selection: with "abc" fully selected (start 0, length 3) it deselects, and
    // in any other state it selects all. Empty text counts as fully selected.
    if (SelStart() == 0 && SelLength() == Integer(Text().size()))
      Deselect();
    else
      SelectAll();
    Key = Char(0);
  } else if (Key == Backspace || Key == CtrlV || Key == CtrlX || Key.unicode() >= 32) {
    // Only keys that would alter the text are checked, so Ctrl+C, for one, still gets through in a
    // cell that cannot be modified.
    if (!G->CanEditModify()) Key = Char(0);
  }
  if (Key == Char(0)) return;
  buildCharKeyStr(Key);
  if (Key != Char(0)) TCustomMaskEdit::KeyPress(Key);
}

// One character, or a lead byte of the double-byte code page with the trail
// character still waiting in the queue (it stays queued).
void TInplaceEditCoreControl::buildCharKeyStr(Char& Key) {
  FCharKeyStr = String(Key);
  bool TrailAppended = false;
  MSG Next{};
  // PeekMessage can return WM_QUIT whatever the message filter, so the type is checked before
  // wParam is used as a character.
  if (IsLeadByteCharEh(Key) && HandleAllocated() && PeekMessage(Next, Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
      Next.message != WM_QUIT) {
    FCharKeyStr += Char(char16_t(Next.wParam));
    TrailAppended = true;
  }
  TranslateCharKeyStr(FCharKeyStr);
  // A character the hook replaced (a decimal point turned into the locale's
  // separator) is the one typed.
  if (!TrailAppended && FCharKeyStr.size() == 1) Key = FCharKeyStr.at(0);
  // An empty string after the translation means the character is refused.
  if (!FCharKeyStr.isEmpty()) return;
  Key = Char(0);
  // The trail character belongs to the refused pair and is taken out of the queue, or it would
  // arrive later as a character of its own.
  if (TrailAppended) PeekMessage(Next, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
}

void TInplaceEditCoreControl::Change() {
  TCustomMaskEdit::Change();
  TCustomGridEh* G = Grid();
  // A host hidden only to go on to another cell is loading that cell's text.
  const bool Shown = HandleAllocated() && IsWindowVisible(Handle()) && (!FParentEdit || FParentEdit->Visible());
  // The grid is told only while the editor is shown, but the host below is told of each change,
  // including loaded text.
  if (G && Shown) G->UpdateEditText(/*Changing=*/true);
  if (FParentEdit) FParentEdit->CoreControlChanged();
}

bool TInplaceEditCoreControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TCustomGridEh* G = Grid();
  return G && G->GridMouseWheel(Shift, WheelDelta, MousePos);
}

void TInplaceEditCoreControl::DblClick() {
  if (FParentEdit) FParentEdit->DblClick();
}

void TInplaceEditCoreControl::WMGetDlgCode(TWMGetDlgCode& Message) {
  // The base class answers first, because the flags below are added to its Result.
  DispatchAs<TCustomMaskEdit>(Message);
  TCustomGridEh* G = Grid();
  if (G && G->Options().Contains(goTabsEh)) Message.Result |= DLGC_WANTTAB;
  // Escape drops the text typed here, or does what the grid does with it
  // (hides this editor, cancels a modified row), before it reaches the window.
  const bool GridEdits = G && G->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0) != 0;
  // All keys are claimed only when the question is about Escape and there is something for it to
  // undo. Otherwise the window keeps Escape for its own use, such as closing a dialog.
  if (AsksAboutKey(Message.KeyMessage, VK_ESCAPE) && (Modified() || GridEdits)) Message.Result |= DLGC_WANTALLKEYS;
}

void TInplaceEditCoreControl::WMKillFocus(TWMKillFocus& Message) {
  DispatchAs<TCustomMaskEdit>(Message);
  if (FParentEdit) FParentEdit->CoreControlKillFocus(Message.FocusedWnd);
}

// Shared path for cut, paste and clear: first the grid must allow a change, then the host's hook
// may claim the message, and only then does the edit act on it.
void TInplaceEditCoreControl::clipboardMessage(TMessage& Message, bool (TInplaceEdit::*Hook)(TMessage&)) {
  if (!EditCanModify()) return;
  if (FParentEdit && (FParentEdit->*Hook)(Message)) return;
  DispatchAs<TCustomMaskEdit>(Message);
}

void TInplaceEditCoreControl::WMCut(TMessage& Message) { clipboardMessage(Message, &TInplaceEdit::DoClipboardCut); }

void TInplaceEditCoreControl::WMPaste(TMessage& Message) {
  clipboardMessage(Message, &TInplaceEdit::DoClipboardPaste);
}

void TInplaceEditCoreControl::WMClear(TMessage& Message) {
  clipboardMessage(Message, &TInplaceEdit::DoClipboardClear);
}
