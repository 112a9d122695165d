/*
 * Keeps one check mark per list row in FChecked, which may be shorter than the item list: rows
 * past its end count as unchecked. Space and left presses go through toggle, which stores the mark
 * before firing the event. The item notifications shift or trim the marks so that they stay with
 * their rows.
 */
#include "platform/ui/controls/checklst.h"

#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"

namespace {
// The classic check box: 13 pixels square, 2 pixels from the row's left.
constexpr Integer BoxSize = 13;
constexpr Integer BoxLeft = 2;
// The room a row's box takes before its text.
constexpr Integer BoxRoom = BoxSize + 2 * BoxLeft;
}  // namespace

void TCheckListBox::DescribeProperties(TPropertyTable& Props) {
  Props.Add("OnClickCheck", &TCheckListBox::OnClickCheck, &TCheckListBox::OnClickCheck);
}

bool TCheckListBox::Checked(Integer Index) const {
  return Index >= 0 && Index < Integer(FChecked.size()) && FChecked[Index];
}

void TCheckListBox::SetChecked(Integer Index, bool Value) {
  if (Index < 0 || Index >= Count()) return;
  // Grows the marks to the full item count first, since the index may lie past those stored so
  // far.
  FChecked.resize(Count(), false);
  if (FChecked[Index] == Value) return;
  FChecked[Index] = Value;
  Invalidate();
}

void TCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

TRect TCheckListBox::boxRect(const TRect& Rect) {
  // Centres the box vertically: a 16-pixel row gives (16 - 13) / 2 = 1 pixel above it.
  const Integer Top = Rect.Top + (Rect.Height() - BoxSize) / 2;
  return TRect{Rect.Left + BoxLeft, Top, Rect.Left + BoxLeft + BoxSize, Top + BoxSize};
}

void TCheckListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Color());
  C->FillRect(TRect{Rect.Left, Rect.Top, Rect.Left + BoxRoom, Rect.Bottom});
  gdi::RECT Box = boxRect(Rect);
  const gdi::UINT Flags = gdi::DFCS_BUTTONCHECK | (Checked(Index) ? gdi::DFCS_CHECKED : 0) |
                     (State.Contains(odDisabled) ? gdi::DFCS_INACTIVE : 0);
  gdi::DrawFrameControl(C->Handle(), &Box, gdi::DFC_BUTTON, Flags);
  // The base class draws in what remains, 17 pixels further right.
  Rect.Left += BoxRoom;
  TListBox::DrawItem(Index, Rect, State);
}

void TCheckListBox::toggle(Integer Index) {
  SetChecked(Index, !Checked(Index));
  ClickCheck();
}

void TCheckListBox::KeyPress(Char& Key) {
  if (Key == QLatin1Char(' ') && ItemIndex() >= 0) {
    toggle(ItemIndex());
    // The inherited handler then gets a null character instead of the space.
    Key = Char();
  }
  TListBox::KeyPress(Key);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Looked up only after the inherited press handling, whose handlers may have changed the rows.
  const Integer Index = ItemAtPos(TPoint{X, Y}, /*Existing=*/true);
  if (Index >= 0 && boxRect(ItemRect(Index)).Contains(TPoint{X, Y})) toggle(Index);
}

void TCheckListBox::ItemInserted(Integer Index) {
  TListBox::ItemInserted(Index);
  // Beyond the stored marks nothing needs shifting; the new row already reads as unchecked.
  if (Index <= Integer(FChecked.size())) FChecked.insert(FChecked.begin() + Index, false);
}

void TCheckListBox::ItemDeleted(Integer Index) {
  TListBox::ItemDeleted(Index);
  if (Index < Integer(FChecked.size())) FChecked.erase(FChecked.begin() + Index);
}

void TCheckListBox::ItemsChanged() {
  TListBox::ItemsChanged();
  // Drops surplus marks, which would otherwise reappear on rows added later.
  if (Integer(FChecked.size()) > Count()) FChecked.resize(Count());
}
