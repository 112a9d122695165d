/*
 * Turns mouse, Space and accelerator input into clicks and paints push buttons, check boxes, radio
 * buttons, radio groups and glyph buttons in the classic look. The windowed buttons share one base
 * that tracks the pressed state and calls UserClick, which the derived classes turn into their own
 * action; state is stored before Click runs, so handlers see the new value. Bitmap and speed
 * buttons share a glyph holder that cuts a strip into frames, places glyph and caption and reports
 * changes for a repaint. The speed button has its click made by the inherited mouse handling and
 * follows press and hover for its look alone. A click handler may free its control, so the code
 * after a click is ordered with that in mind.
 */
#include "platform/ui/controls/buttons.h"

#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/drawtext.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/forms.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <memory>

using namespace gdi;

namespace {

// The classic geometry: a check box's box and a radio button's circle, the
// room between the box's column and the caption, and the push button's focus
// rectangle inside its black frame, raised edge and one pixel of face.
constexpr int CheckBoxSize = 13;
constexpr int RadioSize = 12;
constexpr int CaptionGap = 4;
constexpr int FocusInset = 4;

// The classic caption of a button over a transparent background in Canvas's
// font: its colour, or, disabled, the text in clBtnHighlight one pixel down
// and right under the same text in clBtnShadow.
void drawCaption(TCanvas* Canvas, const TRect& Bounds, const String& Caption, UINT Flags, bool Enabled) {
  Canvas->Brush()->SetStyle(bsClear);
  auto draw = [&](TRect R, TColor Ink) {
    Canvas->Font()->SetColor(Ink);
    DrawTextW(Canvas->Handle(), Caption.constData(), int(Caption.size()), &R, Flags);
  };
  // Read before draw changes the font's colour; the disabled path puts it back at the end, so the
  // canvas font leaves as it came.
  const TColor Ink = Canvas->Font()->Color();
  if (Enabled) {
    draw(Bounds, Ink);
    return;
  }
  TRect Raised = Bounds;
  OffsetRect(Raised, 1, 1);
  draw(Raised, clBtnHighlight);
  draw(Bounds, clBtnShadow);
  Canvas->Font()->SetColor(Ink);
}

}  // namespace

// ---------------------------------------------------------------------------
// TButtonControl

const TMessageMap& TButtonControl::MessageMap() {
  // Built once on first use and chained to the parent class's map. A handler listed here replaces
  // the inherited one, so it calls DispatchAs itself where the inherited treatment is still
  // wanted.
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {CM_TEXTCHANGED, &TButtonControl::CMTextChanged},
      {CM_FONTCHANGED, &TButtonControl::CMFontChanged},
      {CM_ENABLEDCHANGED, &TButtonControl::CMEnabledChanged},
      {CM_DIALOGCHAR, &TButtonControl::CMDialogChar},
      {CM_COLORCHANGED, &TButtonControl::CMColorChanged},
      {CM_ENTER, &TButtonControl::CMEnter},
      {CM_EXIT, &TButtonControl::CMExit},
      {WM_CANCELMODE, &TButtonControl::WMCancelMode},
  });
  return Map;
}

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // The click is ours (UserClick), not TControl's.
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csOpaque};
  SetTabStop(true);
}

TButtonControl::~TButtonControl() {
  // FFreed is set while userClickSurvived runs UserClick and points at a flag on that call's
  // stack. Raising it tells the call that its control is gone.
  if (FFreed) *FFreed = true;
}

void TButtonControl::DrawCaption(const TRect& Bounds, UINT Flags) {
  // The control's font is set on the canvas first, because drawCaption takes both the typeface and
  // the enabled colour from there.
  Canvas()->SetFont(Font());
  drawCaption(Canvas(), Bounds, Caption(), Flags, Enabled());
}

void TButtonControl::setPressed(bool Value) {
  // Without a change there is no repaint, so callers may clear the press without asking whether
  // there was one.
  if (FPressed == Value) return;
  FPressed = Value;
  Invalidate();
}

// Paints a check box or radio button: background, mark, caption, then the focus rectangle. In a
// client of 97 by 17 a 13 pixel mark on the left takes 0 to 13 with its top at (17 - 13) / 2 = 2,
// and the caption runs from 17 to 97. With MarkRight the mark takes 84 to 97 and the caption 0 to
// 80.
void TButtonControl::PaintMark(UINT State, int MarkSize, bool MarkRight) {
  TCanvas* C = Canvas();
  const TRect Client = ClientRect();
  C->Brush()->SetColor(Color());
  C->FillRect(Client);
  if (!Enabled()) State |= DFCS_INACTIVE;
  if (FPressed) State |= DFCS_PUSHED;
  TRect Mark = Bounds(MarkRight ? Client.Right - MarkSize : 0, (Client.Height() - MarkSize) / 2, MarkSize, MarkSize);
  DrawFrameControl(C->Handle(), &Mark, DFC_BUTTON, State);
  // Both kinds start their captions in one column.
  const int Indent = CheckBoxSize + CaptionGap;
  const TRect Text =
      MarkRight ? Rect(0, 0, Client.Right - Indent, Client.Bottom) : Rect(Indent, 0, Client.Right, Client.Bottom);
  const UINT Flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  DrawCaption(Text, Flags);
  const String Label = Caption();
  // The focus rectangle surrounds the caption, so without a caption there is nothing to surround.
  if (!Focused() || Label.isEmpty()) return;
  TRect Extent = Text;
  // DT_CALCRECT measures the caption without drawing it and leaves the rectangle at the top, so
  // the next line moves it to where DT_VCENTER put the text. A 13 pixel text in 17 pixels moves
  // down by 2.
  DrawTextW(C->Handle(), Label.constData(), int(Label.size()), &Extent, Flags | DT_CALCRECT);
  OffsetRect(Extent, 0, (Text.Height() - Extent.Height()) / 2);
  InflateRect(Extent, 1, 1);
  // The extra pixel around the text, or a long caption, could reach past the control; the
  // rectangle is cut to the client area.
  IntersectRect(Extent, Extent, Client);
  C->DrawFocusRect(Extent);
}

void TButtonControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Key is passed by reference, so this tests what the inherited handling left of it. Space
  // together with Shift, Ctrl or Alt does not press.
  if (Key == VK_SPACE && Shift.Empty()) setPressed(true);
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // The press must have begun here: a Space pressed in another control and released in this one
  // does not click.
  if (Key != VK_SPACE || !FPressed) return;
  setPressed(false);
  // UserClick comes last, because a handler may free the control and nothing may touch it
  // afterwards.
  UserClick();
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // The focus moves before the press is set. A control that cannot take the focus, or already
    // has it, skips this and is pressed all the same.
    if (CanFocus() && !Focused()) SetFocus();
    setPressed(true);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Worked out before the press is cleared, since it depends on FPressed. A release outside the
  // client area, or after the press was cancelled, is no click.
  const bool Clicked = Button == mbLeft && FPressed && ClientRect().Contains(TPoint{X, Y});
  if (Button == mbLeft) setPressed(false);
  // The click runs before the inherited MouseUp. If it freed the control, the inherited part would
  // work on a dead object, so it is skipped.
  if (Clicked && !userClickSurvived()) return;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Runs UserClick and tells whether the control still exists. Calls can nest when a handler leads
// to another click on the same control: the destructor raises the innermost flag, and each watch
// passes the news to the one outside it.
bool TButtonControl::userClickSurvived() {
  // Declared before the watch, which reads it at the end of the scope and so must be destroyed
  // first.
  bool Freed = false;
  // Ends the watch however UserClick ends (a handler may raise): a freed
  // control is not touched, and an outer watch hears of it.
  const TScopeExit Watch([Control = this, &Freed, Outer = FFreed] {
    if (!Freed)
      Control->FFreed = Outer;
    else if (Outer)
      *Outer = true;
  });
  // Set after the watch has kept the old pointer, which it puts back if the control survives.
  FFreed = &Freed;
  UserClick();
  return !Freed;
}

void TButtonControl::CMTextChanged(TMessage&) { Invalidate(); }

void TButtonControl::CMFontChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  Invalidate();
}

void TButtonControl::CMEnabledChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  Invalidate();
}

void TButtonControl::CMDialogChar(TCMDialogChar& Message) {
  // Another key, or a control that cannot take the focus, goes the inherited way, so the character
  // stays available to others.
  if (!IsAccel(Message.CharCode, Caption()) || !CanFocus()) {
    DispatchAs<TCustomControl>(Message);
    return;
  }
  SetFocus();
  // After this call only Message is touched, not the control, which a handler may have freed.
  UserClick();
  Message.Result = 1;
}

void TButtonControl::CMColorChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  Invalidate();
}

void TButtonControl::CMEnter(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  Invalidate();
}

void TButtonControl::CMExit(TMessage& Message) {
  // Repaints even when nothing was pressed, because the focus rectangle has to go.
  Invalidate();
  // Leaving with Space held drops the press, so the later release finds FPressed false and does
  // not click.
  setPressed(false);
  DispatchAs<TCustomControl>(Message);
}

void TButtonControl::WMCancelMode(TMessage& Message) {
  // The press ends without a click, and a release that still arrives is ignored by MouseUp's
  // FPressed test.
  setPressed(false);
  DispatchAs<TCustomControl>(Message);
}

// ---------------------------------------------------------------------------
// TButton

const TMessageMap& TButton::MessageMap() {
  static const TMessageMap Map(TButtonControl::MessageMap(), {
      {CM_DIALOGKEY, &TButton::CMDialogKey},
      {CM_FOCUSCHANGED, &TButton::CMFocusChanged},
  });
  return Map;
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
}

// FActive follows at once here and is worked out again by CMFocusChanged whenever the focus moves.
void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  // Without a focus change to go by, Default alone decides.
  FActive = Value;
  Invalidate();
}

// Draws from the outside in: the black frame of the active button, the push button's face, the
// content, the focus rectangle. DrawContent has to follow DrawFrameControl, which would cover it.
void TButton::Paint() {
  const bool Down = Pressed();
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  if (FActive) {
    C->Brush()->SetColor(clWindowFrame);
    C->FrameRect(R);
    InflateRect(R, -1, -1);
  }
  // The active button pushed keeps its black frame around a flat face.
  const UINT Push = !Down ? 0 : FActive ? DFCS_FLAT : DFCS_PUSHED;
  DrawFrameControl(C->Handle(), &R, DFC_BUTTON, DFCS_BUTTONPUSH | Push);
  DrawContent(Down);
  if (!Focused()) return;
  // Measured from the whole client again, so the black frame does not shift it. A button of 75 by
  // 25 gets its rectangle at 4 to 71 by 4 to 21.
  R = ClientRect();
  InflateRect(R, -FocusInset, -FocusInset);
  C->DrawFocusRect(R);
}

// The step a derived class replaces to show something other than a plain caption; frame and focus
// stay with Paint. A pressed button's content moves one pixel down and right.
void TButton::DrawContent(bool Down) {
  TRect R = ClientRect();
  if (Down) OffsetRect(R, 1, 1);
  DrawCaption(R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TButton::Click() {
  // The form's result is set before the inherited Click, so code run by the click finds it there
  // and can still change it. A button outside a form skips this step.
  if (FModalResult != mrNone) {
    if (TCustomForm* Form = GetParentForm(this)) Form->SetModalResult(FModalResult);
  }
  TButtonControl::Click();
}

void TButton::CMDialogKey(TCMDialogKey& Message) {
  // Enter goes by FActive, not by Default, so a focused button takes it from the Default one. Esc
  // goes by Cancel wherever the focus is.
  const bool Wanted = (Message.CharCode == VK_RETURN && FActive) || (Message.CharCode == VK_ESCAPE && FCancel);
  if (!Wanted || !CanFocus()) {
    DispatchAs<TButtonControl>(Message);
    return;
  }
  // As with accelerators, only Message is used after the click.
  Click();
  Message.Result = 1;
}

void TButton::CMFocusChanged(TCMFocusChanged& Message) {
  // When a TButton gets the focus, it alone is active; otherwise the Default button is. With OK as
  // Default, focusing Close makes Close active, and moving on to a check box, which is no TButton,
  // gives it back to OK. A null Sender counts as no button.
  const bool Active = dynamic_cast<TButton*>(Message.Sender) ? Message.Sender == this : FDefault;
  if (Active != FActive) {
    FActive = Active;
    Invalidate();
  }
  DispatchAs<TButtonControl>(Message);
}

void TButton::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add<TControl>("Action", &TControl::Action, &TControl::SetAction);
  Props.Add("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  Props.Add("Caption", &TButton::Caption, &TButton::SetCaption);
  Props.Add("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  Props.Add("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  Props.Add("ParentFont", &TButton::ParentFont, &TButton::SetParentFont).Default(true);
  Props.Add("TabOrder", &TButton::TabOrder, &TButton::SetTabOrder);
  // Agrees with SetTabStop(true) in TButtonControl's constructor; the two belong together.
  Props.Add("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(true);
  Props.Add("Visible", &TButton::Visible, &TButton::SetVisible).Default(true);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
}

// ---------------------------------------------------------------------------
// TCustomCheckBox

const TMessageMap& TCustomCheckBox::MessageMap() {
  static const TMessageMap Map(TButtonControl::MessageMap(), {
      {BM_GETCHECK, &TCustomCheckBox::BMGetCheck},
      {BM_SETCHECK, &TCustomCheckBox::BMSetCheck},
      {CN_COMMAND, &TCustomCheckBox::CNCommand},
  });
  return Map;
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// The state is stored before Click, so a handler reads the new value. Setting the current state
// again fires nothing, which also ends a handler that sets it back to the same value.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it grayed is
// skipped, but a grayed state set from code still leads on to checked. Each step goes through
// SetState and so fires Click.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

// The user's click travels as a notification message to the control itself, so it passes the
// message map and ends in CNCommand. BN_CLICKED sits in the high word, where NotifyCode is read
// from.
void TCustomCheckBox::UserClick() { Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0); }

void TCustomCheckBox::CNCommand(TWMCommand& Message) {
  // While FClicksDisabled is set, the click is swallowed and the state stays as it was.
  if (Message.NotifyCode == BN_CLICKED && !FClicksDisabled) Toggle();
}

// The enum's order matches BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE (0, 1, 2), so the
// state is returned as a plain number.
void TCustomCheckBox::BMGetCheck(TMessage& Message) { Message.Result = LRESULT(FState); }

void TCustomCheckBox::BMSetCheck(TMessage& Message) {
  // Anything above 2 counts as grayed: 7 becomes 2. Without the limit the cast would give a state
  // that Paint's table has no entry for.
  const auto Value = TCheckBoxState(std::min<WPARAM>(Message.WParam, BST_INDETERMINATE));
  if (FState == Value) return;
  // Written directly instead of through SetState, so a check set by message repaints but fires no
  // Click.
  FState = Value;
  Invalidate();
}

void TCustomCheckBox::Paint() {
  // Indexed by FState: unchecked, checked, grayed. The grayed look is a ticked box in its
  // three-state form.
  static constexpr UINT Looks[] = {0, DFCS_CHECKED, DFCS_BUTTON3STATE | DFCS_CHECKED};
  // taLeftJustify puts the caption on the left and therefore the box on the right.
  PaintMark(DFCS_BUTTONCHECK | Looks[FState], CheckBoxSize, FAlignment == taLeftJustify);
}

void TCheckBox::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  Props.Add("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  Props.Add("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
  // Checked and State read the same field. A grayed box reads as not Checked, so State alone can
  // express it.
  Props.Add("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
  Props.Add("Color", &TCheckBox::Color, &TCheckBox::SetColor);
  Props.Add("ParentColor", &TCheckBox::ParentColor, &TCheckBox::SetParentColor).Default(true);
  Props.Add("ParentFont", &TCheckBox::ParentFont, &TCheckBox::SetParentFont).Default(true);
  Props.Add("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  Props.Add("TabOrder", &TCheckBox::TabOrder, &TCheckBox::SetTabOrder);
  Props.Add("TabStop", &TCheckBox::TabStop, &TCheckBox::SetTabStop).Default(true);
  Props.Add("Visible", &TCheckBox::Visible, &TCheckBox::SetVisible).Default(true);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
}

// ---------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
}

// Siblings are unchecked before Click, so a handler finds this button as the one checked under its
// parent. The recursion ends at once, since SetChecked(false) returns before the loop. Radio
// buttons under a different parent form a set of their own, and a button without a parent just
// clicks.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
  if (!Value) return;
  if (TWinControl* P = Parent()) {
    for (Integer I = 0; I < P->ControlCount(); ++I)
      if (auto* Sibling = dynamic_cast<TRadioButton*>(P->Controls(I)); Sibling && Sibling != this)
        Sibling->SetChecked(false);
  }
  Click();
}

void TRadioButton::Paint() { PaintMark(DFCS_BUTTONRADIO | (FChecked ? DFCS_CHECKED : 0), RadioSize, /*MarkRight=*/false); }

void TRadioButton::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
  Props.Add("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  Props.Add("Color", &TRadioButton::Color, &TRadioButton::SetColor);
  Props.Add("ParentColor", &TRadioButton::ParentColor, &TRadioButton::SetParentColor).Default(true);
  Props.Add("ParentFont", &TRadioButton::ParentFont, &TRadioButton::SetParentFont).Default(true);
  Props.Add("TabOrder", &TRadioButton::TabOrder, &TRadioButton::SetTabOrder);
  Props.Add("TabStop", &TRadioButton::TabStop, &TRadioButton::SetTabStop).Default(true);
  Props.Add("Visible", &TRadioButton::Visible, &TRadioButton::SetVisible).Default(true);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
}

// ---------------------------------------------------------------------------
// TCustomRadioGroup

// A radio button of a group: the user's choice becomes the group's ItemIndex.
class TGroupButton : public TRadioButton {
  RTL_CLASS(TGroupButton, TRadioButton)
public:
  // Made without an owner; the group holds it as its parent. Index stays right for the button's
  // whole life, because itemsChanged adds and removes buttons at the end of the list.
  TGroupButton(TCustomRadioGroup* Group, Integer Index) : TRadioButton(nullptr), FGroup(Group), FIndex(Index) {
    SetParent(Group);
  }
  // The user's choice runs UserClick, SetChecked, this Click and then SetItemIndex, which finds
  // the button already checked and fires the group's own Click.
  void Click() override {
    TRadioButton::Click();
    // Asked after the inherited Click, so a button that was unchecked meanwhile does not become
    // the group's choice.
    if (Checked()) FGroup->SetItemIndex(FIndex);
  }

private:
  TCustomRadioGroup* FGroup;
  Integer FIndex;
};

const TMessageMap& TCustomRadioGroup::MessageMap() {
  static const TMessageMap Map(TCustomGroupBox::MessageMap(), {
      {CM_ENABLEDCHANGED, &TCustomRadioGroup::CMEnabledChanged},
  });
  return Map;
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  // The group fills itself with radio buttons made from Items and is no container for other
  // controls.
  FControlStyle.Exclude(csAcceptsControls);
  // A change to the list, whether through SetItems or directly through Items, arrives in
  // itemsChanged, which brings the buttons in line.
  FItems->OnChange = TNotifyEvent(this, &TCustomRadioGroup::itemsChanged);
}

TCustomRadioGroup::~TCustomRadioGroup() = default;

TStrings* TCustomRadioGroup::Items() const { return FItems.get(); }

void TCustomRadioGroup::SetItems(TStrings* Value) { FItems->Assign(Value); }

// With three items 7 becomes 2 and -5 becomes -1; an empty group allows -1 alone. Moving between
// two items needs no uncheck here, as checking the new button unchecks its siblings. Going to -1
// unchecks the old button, which fires no Click of its own. The group's Click fires once in either
// case.
void TCustomRadioGroup::SetItemIndex(Integer Value) {
  Value = std::clamp(Value, Integer(-1), Integer(FButtons.size()) - 1);
  if (Value == FItemIndex) return;
  const Integer Old = FItemIndex;
  // Set first: checking the button comes back here with the same index.
  FItemIndex = Value;
  if (Value >= 0)
    FButtons[size_t(Value)]->SetChecked(true);
  else if (Old >= 0)
    FButtons[size_t(Old)]->SetChecked(false);
  Click();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& Message) {
  // The inherited handling comes first, then the buttons are set to the group's state; a button
  // disabled on its own is enabled again with the group.
  DispatchAs<TCustomGroupBox>(Message);
  for (TRadioButton* Button : FButtons) Button->SetEnabled(Enabled());
}

void TCustomRadioGroup::SetColumns(Integer Value) {
  Value = std::clamp(Value, Integer(1), Integer(16));
  if (Value == FColumns) return;
  FColumns = Value;
  Realign();
}

// Fits the buttons to the list, keeping those that exist and adding or freeing at the end: going
// from 3 items to 5 creates indexes 3 and 4. A chosen index that no longer exists becomes -1
// without a Click. Rechecking the chosen button does not fire the group's Click either, because
// SetItemIndex sees an unchanged index.
void TCustomRadioGroup::itemsChanged(TObject*) {
  const auto Count = size_t(FItems->Count());
  while (FButtons.size() > Count) {
    FButtons.back()->Free();
    FButtons.pop_back();
  }
  while (FButtons.size() < Count) {
    FButtons.push_back(new TGroupButton(this, Integer(FButtons.size())));
    FButtons.back()->SetEnabled(Enabled());
  }
  // Captions are set for old and new buttons alike, since an insertion in the middle shifts the
  // texts while the buttons keep their places.
  for (size_t I = 0; I < Count; ++I) FButtons[I]->SetCaption(FItems->Strings(Integer(I)));
  if (FItemIndex >= Integer(Count)) {
    FItemIndex = -1;
  } else if (FItemIndex >= 0) {
    // A new button of the chosen index starts unchecked.
    FButtons[size_t(FItemIndex)]->SetChecked(true);
  }
  Realign();
}

void TCustomRadioGroup::AlignControls(TControl*, TRect& Rect) {
  // Besides having nothing to place, an empty group would make PerColumn 0 and the division below
  // fail.
  if (FButtons.empty()) return;
  AdjustClientRect(Rect);
  const auto Count = Integer(FButtons.size());
  // Rounds up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 per column, so items 0 to 2 fill the
  // first and 3 and 4 the second.
  const Integer PerColumn = (Count + FColumns - 1) / FColumns;
  const Integer ColumnWidth = Rect.Width() / FColumns;
  // For 65 pixels and 3 rows each row is 21 high, and half of the 2 left over moves the first row
  // down by 1. Item 4 then lies in column 4 / 3 = 1 and row 4 % 3 = 1, at Top + 21.
  const Integer RowHeight = Rect.Height() / PerColumn;
  // The rows' leftover pixels split above and below.
  const Integer Top = Rect.Top + (Rect.Height() % PerColumn) / 2;
  constexpr Integer Indent = 6;
  for (Integer I = 0; I < Count; ++I)
    FButtons[size_t(I)]->SetBounds(Rect.Left + Indent + I / PerColumn * ColumnWidth, Top + I % PerColumn * RowHeight,
                                   ColumnWidth - Indent, RowHeight);
}

void TRadioGroup::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Caption", &TRadioGroup::Caption, &TRadioGroup::SetCaption);
  Props.Add("Color", &TRadioGroup::Color, &TRadioGroup::SetColor);
  Props.Add("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
  Props.Add("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
  Props.Add("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
  Props.Add("ParentColor", &TRadioGroup::ParentColor, &TRadioGroup::SetParentColor).Default(true);
  Props.Add("ParentFont", &TRadioGroup::ParentFont, &TRadioGroup::SetParentFont).Default(true);
  Props.Add("TabOrder", &TRadioGroup::TabOrder, &TRadioGroup::SetTabOrder);
  // The group itself is no tab stop by default; its radio buttons are, by TButtonControl's
  // constructor.
  Props.Add("TabStop", &TRadioGroup::TabStop, &TRadioGroup::SetTabStop).Default(false);
  Props.Add("Visible", &TRadioGroup::Visible, &TRadioGroup::SetVisible).Default(true);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
}

// ---------------------------------------------------------------------------
// glyph and caption

TButtonContentLayout CalcButtonLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption,
                                      TSize GlyphSize, TButtonLayout Layout, Integer Margin, Integer Spacing) {
  // Works relative to the client's top left corner; Client's position and Offset are added once at
  // the end. One axis centres glyph and text separately, the other places them in a row with
  // Margin and Spacing.
  const TPoint ClientSize{Client.Width(), Client.Height()};
  TRect TextBounds;
  if (!Caption.isEmpty()) {
    TextBounds = Rect(0, 0, ClientSize.X, 0);
    // Measures the caption without drawing. No DT_SINGLELINE is given, so line breaks in the
    // caption make it taller.
    DrawTextW(Canvas->Handle(), Caption.constData(), int(Caption.size()), &TextBounds, DT_CALCRECT);
  }
  const TPoint TextSize{TextBounds.Width(), TextBounds.Height()};
  const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  // The cross axis: both centred.
  TPoint GlyphPos, TextPos;
  if (Horizontal) {
    // The added 1 rounds an odd remainder up: a glyph 17 high in 22 starts at 3, not 2.
    GlyphPos.Y = (ClientSize.Y - GlyphSize.cy + 1) / 2;
    TextPos.Y = (ClientSize.Y - TextSize.Y + 1) / 2;
  } else {
    GlyphPos.X = (ClientSize.X - GlyphSize.cx + 1) / 2;
    TextPos.X = (ClientSize.X - TextSize.X + 1) / 2;
  }
  // The main axis.
  const Integer Room = Horizontal ? ClientSize.X : ClientSize.Y;
  const Integer Glyph = Horizontal ? GlyphSize.cx : GlyphSize.cy;
  const Integer Text = Horizontal ? TextSize.X : TextSize.Y;
  // With a glyph or a caption alone there is no gap between them. This has to precede the tests
  // for -1, so that a lone part with Margin -1 is centred instead of placed at a third.
  if (TextSize.X == 0 || GlyphSize.cx == 0) Spacing = 0;
  // Both -1 share the free room in three equal parts. For 100 pixels, a glyph of 18 and a text of
  // 40, 42 / 3 = 14: the glyph starts at 14, the text at 46, and 14 remain behind it.
  if (Margin == -1 && Spacing == -1) {
    Margin = (Room - Glyph - Text) / 3;
    Spacing = Margin;
  } else if (Margin == -1) {
    // Glyph, gap and text are centred as one block. With the same sizes and Spacing 4, (100 - 18 -
    // 4 - 40 + 1) / 2 = 19, so the glyph starts at 19 and the text at 41.
    Margin = (Room - Glyph - Spacing - Text + 1) / 2;
  } else if (Spacing == -1) {
    // A fixed margin leaves the rest to be split between the gap and the far side. With Margin 10
    // that is (100 - 10 - 18 - 40) / 2 = 16, and the text starts at 44.
    Spacing = (Room - Margin - Glyph - Text) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      GlyphPos.X = Margin;
      TextPos.X = GlyphPos.X + Glyph + Spacing;
      break;
    case blGlyphRight:
      // Right and bottom layouts mirror the others: Margin counts from the far edge and the text
      // is placed back from the glyph.
      GlyphPos.X = Room - Margin - Glyph;
      TextPos.X = GlyphPos.X - Spacing - Text;
      break;
    case blGlyphTop:
      GlyphPos.Y = Margin;
      TextPos.Y = GlyphPos.Y + Glyph + Spacing;
      break;
    case blGlyphBottom:
      GlyphPos.Y = Room - Margin - Glyph;
      TextPos.Y = GlyphPos.Y - Spacing - Text;
      break;
  }
  const TPoint Origin{Client.Left + Offset.X, Client.Top + Offset.Y};
  TButtonContentLayout Result;
  Result.GlyphPos = {GlyphPos.X + Origin.X, GlyphPos.Y + Origin.Y};
  Result.TextBounds = Bounds(TextPos.X + Origin.X, TextPos.Y + Origin.Y, TextSize.X, TextSize.Y);
  return Result;
}

void DrawButtonContent(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption, TSize GlyphSize,
                       const std::function<void(TPoint)>& DrawGlyph, TButtonLayout Layout, Integer Margin,
                       Integer Spacing, bool Enabled) {
  const TButtonContentLayout L = CalcButtonLayout(Canvas, Client, Offset, Caption, GlyphSize, Layout, Margin, Spacing);
  // An empty glyph never reaches the callback, so DrawGlyph need not handle a size of zero.
  if (GlyphSize.cx > 0 && GlyphSize.cy > 0) DrawGlyph(L.GlyphPos);
  // The flags leave out DT_SINGLELINE as the measuring does, so a caption of several lines is
  // drawn in the bounds found for it.
  if (!Caption.isEmpty()) drawCaption(Canvas, L.TextBounds, Caption, DT_CENTER | DT_VCENTER, Enabled);
}

// A flat button gets no frame unless it is pressed or hot, and pressed wins over hot. The drawing
// calls take a pointer to a rectangle they may change, hence the copy.
void DrawButtonFrame(TCanvas* Canvas, const TRect& Rect, bool Flat, bool Hot, bool Pressed) {
  TRect R = Rect;
  if (!Flat) {
    DrawFrameControl(Canvas->Handle(), &R, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? DFCS_PUSHED : 0));
    return;
  }
  if (Pressed)
    DrawEdge(Canvas->Handle(), &R, BDR_SUNKENOUTER, BF_RECT);
  else if (Hot)
    DrawEdge(Canvas->Handle(), &R, BDR_RAISEDINNER, BF_RECT);
}

// ---------------------------------------------------------------------------
// TButtonMouse

bool TButtonMouse::Down(TMouseButton Button) {
  if (Button != mbLeft) return false;
  // A press starts inside the control, so FInside begins as true and Move reports the first
  // crossing out.
  FDragging = true;
  FInside = true;
  return true;
}

// Tells when the pointer crosses the border during a drag. Dragging out returns true once, further
// moves outside return false, and coming back returns true again, so the caller repaints at
// crossings alone.
bool TButtonMouse::Move(TControl* Control, int X, int Y) {
  if (!FDragging) return false;
  const bool Inside = Control->ClientRect().Contains(TPoint{X, Y});
  if (Inside == FInside) return false;
  FInside = Inside;
  return true;
}

bool TButtonMouse::Up(TMouseButton Button) {
  if (Button != mbLeft || !FDragging) return false;
  // Read before the drag is ended, so the result tells how the button stood at the release. After
  // a release outside it is false, Move having reported the change already.
  const bool Was = Pressed();
  FDragging = false;
  return Was;
}

bool TButtonMouse::Enter() {
  // Repeated enter messages report no change, so the caller repaints once per visit; Leave works
  // the same way.
  if (FMouseIn) return false;
  FMouseIn = true;
  return true;
}

bool TButtonMouse::Leave() {
  if (!FMouseIn) return false;
  FMouseIn = false;
  return true;
}

bool TButtonMouse::Cancel(TControl* Control) {
  TControlState State = Control->ControlState();
  // Without this flag the inherited mouse handling no longer takes a later release for a click.
  // The drag then ends as if the left button had been let go.
  State.Exclude(csClicked);
  Control->SetControlState(State);
  return Up(mbLeft);
}

bool TButtonMouse::Reset() {
  // FInside is left out of the result because it matters during a drag alone, which FDragging
  // already covers.
  const bool Changed = FDragging || FMouseIn;
  FDragging = FInside = FMouseIn = false;
  return Changed;
}

// ---------------------------------------------------------------------------
// TButtonGlyph: a glyph bitmap cut into its state frames, each a 32-bit
// image with the transparent colour's pixels clear.  Private to this file:
// the grid library has a class of the same name, and two of one name with
// external linkage would make calls between the libraries reach the other.

namespace {

class TButtonGlyph {
public:
  explicit TButtonGlyph(const TNotifyEvent& OnChange) : FOriginal(std::make_unique<TBitmap>()), FOnChange(OnChange) {
    // The handler keeps this object's address, so it must not be moved; TGlyphHolder builds it in
    // place. Drawing on the bitmap returned by Glyph arrives here as well.
    FOriginal->OnChange = TNotifyEvent([this](TObject*) { changed(); });
  }

  TBitmap* Glyph() const { return FOriginal.get(); }
  void SetGlyph(TBitmap* Value) { FOriginal->Assign(Value); }
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  // Values outside 1 .. 4 are ignored.
  void SetNumGlyphs(TNumGlyphs Value) {
    if (Value < 1 || Value > 4 || Value == FNumGlyphs) return;
    FNumGlyphs = Value;
    changed();
  }
  // A bitmap narrower than its number of frames counts as empty too, since a frame would be 0
  // pixels wide.
  bool Empty() const { return FOriginal->Empty() || FOriginal->Width() < FNumGlyphs; }
  TSize Size() const {
    if (Empty()) return {};
    // The frames lie side by side at equal width. 64 pixels with 4 glyphs give 16 each; with 66
    // the last two columns stay unused.
    return {FOriginal->Width() / FNumGlyphs, FOriginal->Height()};
  }
  void Draw(TCanvas* Canvas, TPoint At, TButtonState State) {
    if (Empty()) return;
    TBitmap* Frame = frame(State);
    Canvas->Draw(At.X, At.Y, Frame);
  }

private:
  void changed() {
    // The cut frames are dropped before the owner is told, so a repaint cannot pick up a picture
    // of the old bitmap.
    for (auto& Frame : FFrames) Frame.reset();
    if (FOnChange) FOnChange(/*Sender=*/nullptr);
  }
  TBitmap* frame(TButtonState State);

  std::unique_ptr<TBitmap> FOriginal;
  TNumGlyphs FNumGlyphs = 1;
  std::array<std::unique_ptr<TBitmap>, 4> FFrames;  // by TButtonState, made on first use
  TNotifyEvent FOnChange;
};

QRgb qtRgb(TColor Color) {
  // ColorToRGB turns system colours such as clBtnShadow into real ones. The low byte of the result
  // is red, whereas QRgb has blue there, so the bytes are taken apart and put together anew.
  const Integer Rgb = ColorToRGB(Color);
  return qRgb(Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF);
}

// The up frame in two shades: every pixel that is neither clear nor white
// shows in clBtnShadow with a clBtnHighlight copy one pixel down and right,
// the classic disabled look.
QImage embossed(const QImage& Up) {
  QImage Result(Up.size(), QImage::Format_ARGB32);
  Result.fill(Qt::transparent);
  auto inked = [&](int X, int Y) {
    const QRgb P = Up.pixel(X, Y);
    // The mask removes the alpha, so white is recognised by its colour bytes.
    return qAlpha(P) != 0 && (P & 0xFFFFFF) != 0xFFFFFF;
  };
  const QRgb Highlight = qtRgb(clBtnHighlight), Shadow = qtRgb(clBtnShadow);
  // Stops one pixel short of the right and bottom edges, because the copy lands at X + 1, Y + 1.
  // The shadow pass follows, so shadow wins where the two overlap.
  for (int Y = 0; Y + 1 < Up.height(); ++Y)
    for (int X = 0; X + 1 < Up.width(); ++X)
      if (inked(X, Y)) Result.setPixel(X + 1, Y + 1, Highlight);
  for (int Y = 0; Y < Up.height(); ++Y)
    for (int X = 0; X < Up.width(); ++X)
      if (inked(X, Y)) Result.setPixel(X, Y, Shadow);
  return Result;
}

}  // namespace

TBitmap* TButtonGlyph::frame(TButtonState State) {
  auto& Frame = FFrames[size_t(State)];
  // A frame is cut at its first use and kept until changed clears the slots.
  if (Frame) return Frame.get();
  const TSize S = Size();
  const QImage Strip = FOriginal->Image().convertToFormat(QImage::Format_ARGB32);
  // The mask drops the TColor's top byte, leaving the plain colour to compare with.
  const QRgb Clear = qtRgb(TColor(FOriginal->TransparentColor() & 0xFFFFFF));
  auto cut = [&](int Index) {
    QImage Image = Strip.copy(Index * S.cx, 0, S.cx, S.cy);
    for (int Y = 0; Y < Image.height(); ++Y) {
      auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
      for (int X = 0; X < Image.width(); ++X)
        if ((Row[X] & 0xFFFFFF) == (Clear & 0xFFFFFF)) Row[X] = 0;
    }
    return Image;
  };
  QImage Image;
  // The state's number is its place in the strip. With a single glyph, disabled becomes an
  // embossed copy of the up frame and the other states show the up frame itself.
  if (State < FNumGlyphs)
    Image = cut(State);
  else if (State == bsDisabled)
    Image = embossed(cut(bsUp));
  else
    Image = cut(bsUp);
  Frame = std::make_unique<TBitmap>();
  Frame->SetImage(Image);
  return Frame.get();
}

// ---------------------------------------------------------------------------
// TGlyphHolder: the glyph properties of bitmap and speed buttons, and the
// drawing of glyph and caption by them.  A change of the look calls OnChange.

class TGlyphHolder {
public:
  explicit TGlyphHolder(const TNotifyEvent& OnChange)
      : FGlyph(OnChange), FStandard(TNotifyEvent()), FOnChange(OnChange) {}

  TButtonGlyph& Glyph() { return FGlyph; }
  // Shown while Glyph is empty (a bitmap button's kind); its changes go
  // unannounced.
  TButtonGlyph& Standard() { return FStandard; }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value) {
    if (Value == FLayout) return;
    FLayout = Value;
    changed();
  }
  // -1 or more; other values are ignored.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value) {
    if (Value == FMargin || Value < -1) return;
    FMargin = Value;
    changed();
  }
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value) {
    if (Value == FSpacing) return;
    FSpacing = Value;
    changed();
  }

  // The shown glyph and Caption inside Client (DrawButtonContent), in
  // Canvas's font; a pressed button's content shifts by (1, 1).
  void Paint(TCanvas* Canvas, const TRect& Client, const String& Caption, bool Pressed, bool Enabled) {
    // A glyph of the user's own hides the standard one. When both are empty the size is zero, and
    // the caption is placed alone.
    TButtonGlyph& Shown = FGlyph.Empty() ? FStandard : FGlyph;
    // Disabled comes first, so a disabled button shows its disabled frame even while pressed.
    const TButtonState State = !Enabled ? bsDisabled : Pressed ? bsDown : bsUp;
    DrawButtonContent(
        Canvas, Client, Pressed ? TPoint{1, 1} : TPoint{}, Caption, Shown.Size(),
        [&](TPoint At) { Shown.Draw(Canvas, At, State); }, FLayout, FMargin, FSpacing, Enabled);
  }

private:
  void changed() {
    if (FOnChange) FOnChange(/*Sender=*/nullptr);
  }

  TButtonGlyph FGlyph;
  TButtonGlyph FStandard;
  TNotifyEvent FOnChange;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
};

// ---------------------------------------------------------------------------
// TBitBtn

namespace {

struct TKindLook {
  const char* Caption;
  QColor Ink;
};

// The caption and the colour of each kind's glyph.
const TKindLook& kindLook(TBitBtnKind Kind) {
  // Indexed by the kind's value, so the rows must keep the order of TBitBtnKind. An ampersand
  // marks the accelerator letter.
  static const TKindLook Looks[] = {
      {"", Qt::black},
      {"OK", QColor(0, 128, 0)},
      {"Cancel", QColor(192, 0, 0)},
      {"&Help", QColor(0, 0, 160)},
      {"&Yes", QColor(0, 128, 0)},
      {"&No", QColor(192, 0, 0)},
      {"&Close", QColor(0, 96, 128)},
      {"Abort", QColor(192, 0, 0)},
      {"&Retry", QColor(0, 96, 0)},
      {"&Ignore", QColor(96, 96, 96)},
      {"&All", QColor(0, 128, 0)},
  };
  return Looks[Kind];
}

constexpr int KindGlyphSide = 18;
// The clear background of the kinds' glyphs (their bottom-left pixel).
constexpr QRgb KindClear = qRgb(255, 0, 255);

// A kind's glyph, drawn by us: ticks for OK, Yes and All, crosses for
// Cancel, No and Abort, a question mark, a door, a turning arrow, a slash.
QImage kindImage(TBitBtnKind Kind) {
  // The image has no alpha; its background is cleared later by colour, when TButtonGlyph::frame
  // cuts it. The shapes therefore have to leave the bottom-left pixel alone.
  QImage Image(KindGlyphSide, KindGlyphSide, QImage::Format_RGB32);
  Image.fill(KindClear);
  QPainter P(&Image);
  // Smoothed edges would mix the ink with the background colour, and such pixels would no longer
  // match KindClear and stay visible.
  P.setRenderHint(QPainter::Antialiasing, false);
  const QColor Ink = kindLook(Kind).Ink;
  P.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  auto tick = [&](int Dx, int Dy) { P.drawPolyline(QPolygon({{3 + Dx, 9 + Dy}, {7 + Dx, 13 + Dy}, {14 + Dx, 4 + Dy}})); };
  auto cross = [&] {
    P.drawLine(4, 4, 13, 13);
    P.drawLine(13, 4, 4, 13);
  };
  switch (Kind) {
    case bkCustom: break;
    case bkOK:
    case bkYes: tick(0, 0); break;
    case bkAll:
      // Two ticks side by side, shifted 2 pixels left and right of the single one.
      tick(-2, 0);
      tick(2, 0);
      break;
    case bkCancel:
    case bkAbort: cross(); break;
    case bkNo:
      P.drawEllipse(3, 3, 11, 11);
      P.drawLine(5, 12, 12, 5);
      break;
    case bkHelp: {
      TFontFace Face;
      Face.Name = QStringLiteral("Arial");
      Face.PixelSize = 15;
      Face.Weight = 700;
      P.setFont(MakeQtFont(Face));
      P.drawText(QRect(0, 0, KindGlyphSide, KindGlyphSide), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case bkClose:
      P.drawRect(4, 2, 9, 13);
      P.fillRect(QRect(10, 8, 2, 2), Ink);
      break;
    case bkRetry:
      // Qt counts arc angles in sixteenths of a degree: from 90 degrees, the top, 270 degrees
      // counterclockwise. The two lines after it meet at the arc's start and form the arrowhead.
      P.drawArc(3, 3, 11, 11, 90 * 16, 270 * 16);
      P.drawLine(9, 3, 12, 1);
      P.drawLine(9, 3, 12, 6);
      break;
    case bkIgnore: P.drawLine(4, 14, 13, 3); break;
  }
  return Image;
}

}  // namespace

// A change of glyph, layout, margin or spacing comes back through this handler as a repaint, which
// is why the setters below just forward.
TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner), FGlyph(std::make_unique<TGlyphHolder>(TNotifyEvent([this](TObject*) { Invalidate(); }))) {}

TBitBtn::~TBitBtn() = default;

// Returns the holder's own bitmap, so drawing on it changes the button.
TBitmap* TBitBtn::Glyph() const { return FGlyph->Glyph().Glyph(); }
void TBitBtn::SetGlyph(TBitmap* Value) { FGlyph->Glyph().SetGlyph(Value); }
TNumGlyphs TBitBtn::NumGlyphs() const { return FGlyph->Glyph().NumGlyphs(); }
void TBitBtn::SetNumGlyphs(TNumGlyphs Value) { FGlyph->Glyph().SetNumGlyphs(Value); }
TButtonLayout TBitBtn::Layout() const { return FGlyph->Layout(); }
void TBitBtn::SetLayout(TButtonLayout Value) { FGlyph->SetLayout(Value); }
Integer TBitBtn::Margin() const { return FGlyph->Margin(); }
void TBitBtn::SetMargin(Integer Value) { FGlyph->SetMargin(Value); }
Integer TBitBtn::Spacing() const { return FGlyph->Spacing(); }
void TBitBtn::SetSpacing(Integer Value) { FGlyph->SetSpacing(Value); }

// A kind brings its caption and its standard picture. bkCustom leaves the caption as it is and
// clears the picture, Image still being empty. A Glyph set by the user stays in front of the
// picture.
void TBitBtn::SetKind(TBitBtnKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  TBitmap Image;
  if (Value != bkCustom) {
    Image.SetImage(kindImage(Value));
    SetCaption(QString::fromLatin1(kindLook(Value).Caption));
  }
  FGlyph->Standard().SetGlyph(&Image);
  // Needed because changes of the standard glyph are not announced, and the caption need not have
  // changed.
  Invalidate();
}

// Replaces the plain caption of TButton with glyph and caption; TButton::Paint still draws frame
// and focus rectangle. ClientRect is passed unshifted, since the holder moves a pressed button's
// content itself.
void TBitBtn::DrawContent(bool Down) {
  Canvas()->SetFont(Font());
  FGlyph->Paint(Canvas(), ClientRect(), Caption(), Down, Enabled());
}

void TBitBtn::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  Props.Add("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
  Props.Add("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
  Props.Add("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
  Props.Add("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
  Props.Add("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
}

// ---------------------------------------------------------------------------
// TSpeedButton

const TMessageMap& TSpeedButton::MessageMap() {
  static const TMessageMap Map(TGraphicControl::MessageMap(), {
      {CM_MOUSEENTER, &TSpeedButton::CMMouseEnter},
      {CM_MOUSELEAVE, &TSpeedButton::CMMouseLeave},
      {CM_ENABLEDCHANGED, &TSpeedButton::CMEnabledChanged},
      {CM_TEXTCHANGED, &TSpeedButton::CMTextChanged},
      {WM_CANCELMODE, &TSpeedButton::WMCancelMode},
  });
  return Map;
}

// csClickEvents leaves the click to the inherited mouse handling, unlike TButtonControl, so no
// method here calls Click.
TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FGlyph(std::make_unique<TGlyphHolder>(TNotifyEvent([this](TObject*) { Invalidate(); }))) {
  // Repeated clicks stay clicks: no double clicks.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csReplicatable};
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

TBitmap* TSpeedButton::Glyph() const { return FGlyph->Glyph().Glyph(); }
void TSpeedButton::SetGlyph(TBitmap* Value) { FGlyph->Glyph().SetGlyph(Value); }
TNumGlyphs TSpeedButton::NumGlyphs() const { return FGlyph->Glyph().NumGlyphs(); }
void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) { FGlyph->Glyph().SetNumGlyphs(Value); }
TButtonLayout TSpeedButton::Layout() const { return FGlyph->Layout(); }
void TSpeedButton::SetLayout(TButtonLayout Value) { FGlyph->SetLayout(Value); }
Integer TSpeedButton::Margin() const { return FGlyph->Margin(); }
void TSpeedButton::SetMargin(Integer Value) { FGlyph->SetMargin(Value); }
Integer TSpeedButton::Spacing() const { return FGlyph->Spacing(); }
void TSpeedButton::SetSpacing(Integer Value) { FGlyph->SetSpacing(Value); }

void TSpeedButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* C = Canvas();
  const TRect R = ClientRect();
  // Press and hover show on an enabled button alone, whatever FMouse still holds.
  const bool Pressed = Enabled() && FMouse.Pressed();
  DrawButtonFrame(C, R, FFlat, Enabled() && FMouse.Hot(), Pressed);
  C->SetFont(Font());
  FGlyph->Paint(C, R, Caption(), Pressed, Enabled());
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // Enabled is asked after the inherited handling, which may have disabled the button. Repaint
  // shows the press at once instead of waiting for the next paint.
  if (Enabled() && FMouse.Down(Button)) Repaint();
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FMouse.Move(this, X, Y)) Repaint();
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press ends before the inherited MouseUp, which makes the click and may run for long or
  // free the button, so nothing follows it.
  if (FMouse.Up(Button)) Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::CMMouseEnter(TCMMouseEnter& Message) {
  DispatchAs<TGraphicControl>(Message);
  // Enter is called before FFlat is tested, so the hover is recorded for a raised button too and
  // is right if Flat is switched on later. The repaint is for flat buttons, the ones whose frame
  // shows the hover.
  if (!Message.Control && FMouse.Enter() && FFlat) Invalidate();
}

void TSpeedButton::CMMouseLeave(TCMMouseLeave& Message) {
  DispatchAs<TGraphicControl>(Message);
  if (!Message.Control && FMouse.Leave() && FFlat) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  // A press or hover from before the button was disabled would otherwise show again when it is
  // enabled.
  if (!Enabled()) FMouse.Reset();
  DispatchAs<TGraphicControl>(Message);
}

void TSpeedButton::CMTextChanged(TMessage&) { Invalidate(); }

void TSpeedButton::WMCancelMode(TMessage& Message) {
  // Cancels the look and the pending click together, and repaints if the button was shown pressed.
  if (FMouse.Cancel(this)) Invalidate();
  DispatchAs<TGraphicControl>(Message);
}

void TSpeedButton::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add<TControl>("Action", &TControl::Action, &TControl::SetAction);
  Props.Add("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
  Props.Add("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  Props.Add("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
  Props.Add("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
  // -1 here and 4 for Spacing repeat the starting values in TGlyphHolder, which bitmap buttons
  // share.
  Props.Add("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
  Props.Add("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
  Props.Add("ParentFont", &TSpeedButton::ParentFont, &TSpeedButton::SetParentFont).Default(true);
  Props.Add("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
  Props.Add("Visible", &TSpeedButton::Visible, &TSpeedButton::SetVisible).Default(true);
}
