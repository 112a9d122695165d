/*
 * Steps a number up and down by mouse, timer and keys. A press on TSpinButton goes from MouseDown
 * to the virtual Step and arms a window timer, whose ticks call Step again until release() ends
 * the press. TSpinEdit owns such a button and turns its two events and the arrow keys into step(),
 * which reads the text, adds and writes back through the clamping SetValue; the text is its one
 * store of the number. TUpDown overrides Step instead, keeps the number in FPosition and copies it
 * into the associate's text.
 */
#include "platform/ui/controls/spin.h"

#include "platform/rtl/numconv.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/windowing/beep.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/msgqueue.h"

#include <algorithm>
#include <limits>

using namespace gdi;

namespace {

constexpr UINT_PTR RepeatTimerId = 1;
// The gap between the text and the spin button.
constexpr Integer TextGap = 2;

// Value + Delta without overflow: a step past the integer range stops at it.
Integer stepped(Integer Value, Int64 Delta) {
  // The sum is formed in 64 bits and narrowed after the clamp: 2147483647 + 1 is 2147483648 here
  // and comes back as 2147483647 instead of wrapping round.
  const Int64 Sum = Value + Delta;
  return Integer(std::clamp<Int64>(Sum, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------
// TSpinButton

const TMessageMap& TSpinButton::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {WM_TIMER, &TSpinButton::WMTimer},
      {WM_CANCELMODE, &TSpinButton::WMCancelMode},
      {CM_ENABLEDCHANGED, &TSpinButton::CMEnabledChanged},
  });
  return Map;
}

TSpinButton::TSpinButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csReplicatable};
  SetBounds(0, 0, 20, 18);  // a lone button's size; a spin edit places its own
}

void TSpinButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The notification request moves with the pointer: the old control stops reporting to this
  // button, and the new one reports its end to Notification, which clears the field before a later
  // press could use it.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// The lower half takes the odd row.
TRect TSpinButton::halfRect(THalf Half) {
  const TRect R = ClientRect();
  // Integer division rounds down: with a height of 21, Middle is 10, so Up gets 10 rows and Down
  // 11.
  const Integer Middle = R.Height() / 2;
  return Half == THalf::Up ? TRect(0, 0, R.Width(), Middle) : TRect(0, Middle, R.Width(), R.Height());
}

TSpinButton::THalf TSpinButton::halfAt(TPoint Point) {
  if (halfRect(THalf::Up).Contains(Point)) return THalf::Up;
  if (halfRect(THalf::Down).Contains(Point)) return THalf::Down;
  // Reached during a drag as well, when the captured mouse is outside the button; MouseMove then
  // sees a half other than FPressed and shows the button raised.
  return THalf::None;
}

void TSpinButton::Paint() {
  const UINT Inactive = Enabled() ? 0 : DFCS_INACTIVE;
  for (THalf Half : {THalf::Up, THalf::Down}) {
    TRect R = halfRect(Half);
    UINT State = (Half == THalf::Up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | Inactive;
    // FPressed stays set while the mouse is dragged off the half, so FShownDown decides whether it
    // is drawn pushed.
    if (FShownDown && Half == FPressed) State |= DFCS_PUSHED;
    DrawFrameControl(Canvas()->Handle(), &R, DFC_SCROLL, State);
  }
}

void TSpinButton::setShownDown(bool Value) {
  // MouseMove calls this at each move during a press, so an unchanged state must not cause a
  // repaint.
  if (FShownDown == Value) return;
  FShownDown = Value;
  Invalidate();
}

void TSpinButton::Step(bool Up) {
  const TNotifyEvent& Event = Up ? OnUpClick : OnDownClick;
  if (Event.Assigned()) Event(this);
}

void TSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The focus moves before the first step, so whatever the focus change sets off has run by the
  // time the number changes.
  if (FFocusControl && FFocusControl->CanFocus() && !FFocusControl->Focused()) FFocusControl->SetFocus();
  FPressed = halfAt({X, Y});
  if (FPressed == THalf::None) return;
  setShownDown(true);
  // Armed before Step: a handler that disables the button runs release(), which must find the
  // timer already there to kill it. Armed afterwards, the timer would start with no press behind
  // it.
  SetTimer(Handle(), RepeatTimerId, InitRepeatPause);
  Step(FPressed == THalf::Up);
}

void TSpinButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPressed != THalf::None) setShownDown(halfAt({X, Y}) == FPressed);
}

void TSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press ends before the inherited handling, so code run from there already finds the timer
  // stopped and the button raised.
  if (Button == mbLeft) release();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TSpinButton::release() {
  // May be called with no press under way: mouse up, cancel mode and disabling all end here.
  // Without a window there is no timer to stop.
  if (HandleAllocated()) KillTimer(Handle(), RepeatTimerId);
  FPressed = THalf::None;
  setShownDown(false);
}

// The first tick comes after the initial pause; the timer then runs at the
// repeat pace.  Steps pause while the mouse is off the pressed half.
void TSpinButton::WMTimer(TWMTimer& Message) {
  if (Message.TimerID != RepeatTimerId) return;
  // KillTimer does not take back a WM_TIMER already in the queue, so a tick can arrive after
  // release(); it must not step.
  if (FPressed == THalf::None) {
    KillTimer(Handle(), RepeatTimerId);
    return;
  }
  // Setting the same id again replaces the timer's interval, 400 ms by 100 ms. A press held for
  // 650 ms steps at about 0, 400, 500 and 600 ms. The timer is renewed before Step for the same
  // reason as in MouseDown.
  SetTimer(Handle(), RepeatTimerId, RepeatPause);
  if (FShownDown) Step(FPressed == THalf::Up);
}

void TSpinButton::WMCancelMode(TWMCancelMode& Message) {
  release();
  DispatchAs<TCustomControl>(Message);
}

void TSpinButton::CMEnabledChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  // Checked after the inherited handling; a button disabled in the middle of a press must not go
  // on stepping.
  if (!Enabled()) release();
  Invalidate();
}

// ---------------------------------------------------------------------------
// TSpinEdit

const TMessageMap& TSpinEdit::MessageMap() {
  static const TMessageMap Map(TCustomEdit::MessageMap(), {
      {WM_SIZE, &TSpinEdit::WMSize},
      {CM_EXIT, &TSpinEdit::CMExit},
      {CM_ENABLEDCHANGED, &TSpinEdit::CMEnabledChanged},
  });
  return Map;
}

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner), FButton(new TSpinButton(this)) {
  FControlStyle.Exclude(csSetCaption);
  FButton->SetFocusControl(this);
  FButton->OnUpClick = TNotifyEvent(this, &TSpinEdit::UpClick);
  FButton->OnDownClick = TNotifyEvent(this, &TSpinEdit::DownClick);
  FButton->SetParent(this);
  SetText(QStringLiteral("0"));
  // There is normally no window yet, so this sets the button's bounds; CreateWnd calls it again
  // for the text's rectangle.
  placeButton();
}

void TSpinEdit::DescribeProperties(TPropertyTable& Props) {
  TEdit::DescribeProperties(Props);
  Props.Add("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled).Default(true);
  Props.Add("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement).Default(1);
  Props.Add("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue).Default(0);
  Props.Add("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue).Default(0);
  // SetValue clamps against the limits in force at the time of the call, so limits that are to
  // apply to a value must be set before it.
  Props.Add("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
}

// Empty text or a lone '-' counts as FMinValue, so a step starts from there: with MinValue 5 and
// Increment 1, Up on empty text gives 6.
Integer TSpinEdit::Value() { return StrToIntDef(Text(), FMinValue); }

void TSpinEdit::SetValue(Integer NewValue) { SetText(IntToStr(CheckValue(NewValue))); }

Integer TSpinEdit::CheckValue(Integer NewValue) const {
  if (FMaxValue == FMinValue) return NewValue;
  // std::clamp needs its lower bound first, so limits given in reverse are sorted: with MinValue
  // 10 and MaxValue 1, 25 becomes 10.
  return std::clamp(NewValue, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

void TSpinEdit::UpClick(TObject*) { step(FIncrement); }

// Widened before the sign changes, because the lowest Integer has no positive counterpart in 32
// bits.
void TSpinEdit::DownClick(TObject*) { step(-Int64(FIncrement)); }

void TSpinEdit::step(Int64 Delta) {
  if (ReadOnly()) {
    MessageBeep(MB_OK);
    return;
  }
  // Two limits apply in turn: stepped() keeps the sum an Integer, then SetValue applies MinValue
  // and MaxValue. With limits 0..100 and Increment 5, 98 goes to 103 and ends as 100.
  SetValue(stepped(Value(), Delta));
}

void TSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Keeps the edit's own painting off the spin button, which is its child window.
  Params.Style |= WS_CLIPCHILDREN;
}

void TSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // A formatting rectangle belongs to one window, so it has to be set again for each new one.
  placeButton();
}

// The button fills the client area's right edge; the text keeps the edit's
// own formatting rectangle but stops short of the button.
void TSpinEdit::placeButton() {
  const TRect Client = ClientRect();
  if (FButton) FButton->SetBounds(Client.Width() - ButtonWidth, 0, ButtonWidth, Client.Height());
  if (!HandleAllocated()) return;
  // A null rectangle restores the default one, and FormatRect below reads that. Without the reset
  // it would read the narrowed rectangle of the last call, and a widened edit would not give the
  // text its new room.
  Perform(EM_SETRECTNP, 0, 0);
  if (!FButton) return;
  TRect Format = FormatRect();
  // With a client width of 100 the button starts at 85 and the text ends at 83 or before. In an
  // edit narrower than the button the right side stops at Format.Left, so the rectangle is empty
  // but never reversed.
  Format.Right = std::max(Format.Left, std::min(Format.Right, FButton->Left() - TextGap));
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&Format));
}

// A freed button gives its room back to the text.
void TSpinEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FButton) return;
  // Cleared before placeButton, which would otherwise move the freed button. While the edit itself
  // is being destroyed no layout is done.
  FButton = nullptr;
  if (!ComponentState().Contains(csDestroying)) placeButton();
}

void TSpinEdit::WMSize(TWMSize& Message) {
  DispatchAs<TCustomEdit>(Message);
  placeButton();
}

bool TSpinEdit::EditCanModify() { return FEditorEnabled && TCustomEdit::EditCanModify(); }

// OnKeyDown first: a handler that swallows Up or Down stops the step.
void TSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (Key == VK_UP)
    UpClick(this);
  else if (Key == VK_DOWN)
    DownClick(this);
  else
    return;
  // Marks the key as used, also when step() refused it with a beep, so that the caret does not
  // move.
  Key = 0;
}

// Control characters (Backspace, the clipboard keys) go on: what they would
// change is up to EditCanModify.
void TSpinEdit::KeyPress(Char& Key) {
  // CtrlBackspace is treated as a control character although its code is not below the space. '-'
  // passes at any place, so "1-2" can be typed; Value then reads it as FMinValue.
  const bool Printable = Key.unicode() >= u' ' && Key.unicode() != CtrlBackspace;
  if (Printable && (!FEditorEnabled || !(IsAsciiDigit(Key) || Key == u'-'))) {
    Key = Char();
    MessageBeep(MB_OK);
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TSpinEdit::CMExit(TCMExit& Message) {
  DispatchAs<TCustomEdit>(Message);
  const Integer Current = Value();
  // Text is rewritten just when its number is out of range: "007" within the limits stays as
  // typed.
  if (CheckValue(Current) != Current) SetValue(Current);
}

void TSpinEdit::CMEnabledChanged(TMessage& Message) {
  DispatchAs<TCustomEdit>(Message);
  if (FButton) FButton->SetEnabled(Enabled());
}

// ---------------------------------------------------------------------------
// TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TSpinButton(AOwner) { SetBounds(0, 0, 17, 21); }

void TUpDown::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
  Props.Add("Min", &TUpDown::Min, &TUpDown::SetMin).Default(0);
  Props.Add("Max", &TUpDown::Max, &TUpDown::SetMax).Default(100);
  // Position is clamped on being set, so the limits must come first: 150 set while Max is still
  // 100 would become 100, even if Max 200 followed.
  Props.Add("Position", &TUpDown::Position, &TUpDown::SetPosition).Default(0);
  Props.Add("Increment", &TUpDown::Increment, &TUpDown::SetIncrement).Default(1);
  Props.Add("Visible", &TUpDown::Visible, &TUpDown::SetVisible).Default(true);
}

void TUpDown::SetAssociate(TWinControl* Value) {
  if (Value == FAssociate) return;
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (!FAssociate) return;
  FAssociate->FreeNotification(this);
  SetParent(FAssociate->Parent());
  // Placed once, when the association is made; an associate at 10 with width 50 puts the button at
  // 60. Cleared to nullptr, the button stays where it is.
  SetBounds(FAssociate->Left() + FAssociate->Width(), FAssociate->Top(), Width(), FAssociate->Height());
  showPosition();
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TSpinButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

Integer TUpDown::clamped(Int64 Value) const {
  // Takes 64 bits so that Step can pass a sum beyond the Integer range; the result lies between
  // two Integers and fits.
  return Integer(std::clamp<Int64>(Value, std::min(FMin, FMax), std::max(FMin, FMax)));
}

void TUpDown::SetMin(Integer Value) {
  FMin = Value;
  // Clamps the current position again; raising FMin to 10 at position 0 moves it to 10 and updates
  // the text, while a position still in range leaves the text alone.
  SetPosition(FPosition);
}

void TUpDown::SetMax(Integer Value) {
  FMax = Value;
  SetPosition(FPosition);
}

void TUpDown::SetPosition(Integer Value) {
  const Integer Clamped = clamped(Value);
  if (Clamped == FPosition) return;
  FPosition = Clamped;
  showPosition();
}

void TUpDown::showPosition() {
  if (FAssociate) FAssociate->SetText(IntToStr(FPosition));
}

void TUpDown::Step(bool Up) {
  Integer Typed = 0;
  // Stored directly, not through SetPosition, so the associate's text is not written once for the
  // typed number and again for the step. Text that is no integer leaves FPosition as it was.
  if (FAssociate && TryStrToInt(FAssociate->Text(), Typed)) FPosition = clamped(Typed);
  const Integer Before = FPosition;
  SetPosition(clamped(Int64(FPosition) + (Up ? FIncrement : -Int64(FIncrement))));
  // A typed number outside the range is put right even when no step is left.
  if (FPosition == Before) showPosition();
  // The event comes last, so its handler finds the new position and text.
  TSpinButton::Step(Up);
}
