/*
 * Scrolls a control by moving its children, so a child's Left and Top hold its place after
 * scrolling. Each axis has a bar object with a range (the content's extent) and a position.
 * Aligning the children recomputes the ranges, a changed range runs updateBars, and that hands
 * range, page and position to the window and limits the position again. Scroll messages end in
 * SetPosition, which moves the children by the difference. FUpdatingBars and FAutoRangeCount keep
 * these paths from re-entering one another.
 */
#include "platform/ui/windowing/scrollbox.h"

#include "platform/rtl/typinfo.h"
#include "platform/ui/windowing/scrollinfo.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <cassert>

using namespace gdi;

// ---------------------------------------------------------------------------
// TControlScrollBar

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : FControl(AControl), FKind(AKind) {}

Integer TControlScrollBar::ControlSize() const {
  return FKind == sbVertical ? FControl->ClientHeight() : FControl->ClientWidth();
}

// Zero when the content fits: a range of 150 in a client size of 200 gives max(0, -50) = 0.
Integer TControlScrollBar::MaxPosition() const { return std::max(Integer(0), FRange - ControlSize()); }

bool TControlScrollBar::IsScrollBarVisible() const { return FVisible && FRange > ControlSize(); }

void TControlScrollBar::SetPosition(Integer Value) {
  Value = std::clamp(Value, Integer(0), MaxPosition());
  if (Value == FPosition) return;
  // Children move against the position: going from 0 to 30 gives -30, which shifts them up or
  // left.
  const Integer Delta = FPosition - Value;
  FPosition = Value;
  if (FKind == sbVertical)
    FControl->ScrollChildren(0, Delta);
  else
    FControl->ScrollChildren(Delta, 0);
  if (FControl->HandleAllocated()) SetScrollPos(FControl->Handle(), FKind == sbVertical ? SB_VERT : SB_HORZ, FPosition, true);
}

void TControlScrollBar::SetRange(Integer Value) {
  Value = std::max(Integer(0), Value);
  if (Value == FRange) return;
  FRange = Value;
  FControl->updateBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  FControl->updateBars();
}

void TControlScrollBar::Update() {
  const Integer Bar = FKind == sbVertical ? SB_VERT : SB_HORZ;
  const bool Shows = IsScrollBarVisible();
  // Without a bar the user could not scroll back, so the children return to their unscrolled
  // places, even before a handle exists.
  if (!Shows) SetPosition(0);
  if (!FControl->HandleAllocated()) return;
  HWND Window = FControl->Handle();
  if (!Shows) {
    ShowScrollBar(Window, Bar, false);
    return;
  }
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // nMax is inclusive and a bar stops at nMax - nPage + 1: range 500 with client size 200 gives
  // 499 - 200 + 1 = 300, which equals MaxPosition.
  Info.nMax = FRange - 1;
  Info.nPage = UINT(ControlSize());
  Info.nPos = FPosition;
  SetScrollInfo(Window, Bar, &Info, true);
  SetPosition(FPosition);  // the new client size may lower the limit
}

void TControlScrollBar::ScrollMessage(Integer Code, Integer Thumb) {
  if (Code == SB_THUMBTRACK && !FTracking) return;
  // A page step keeps a tenth of the view in sight: 200 gives 180. The minimum of 1 keeps paging
  // moving in a tiny client area.
  const Integer Page = std::max(Integer(1), ControlSize() * 9 / 10);
  const auto To = ScrollCodeTarget(Code, FPosition, Thumb, FIncrement, Page, [this] { return MaxPosition(); });
  if (To) SetPosition(*To);
}

// ---------------------------------------------------------------------------
// TScrollingWinControl

const TMessageMap& TScrollingWinControl::MessageMap() {
  static const TMessageMap Map(TWinControl::MessageMap(), {
      {WM_HSCROLL, &TScrollingWinControl::WMHScroll},
      {WM_VSCROLL, &TScrollingWinControl::WMVScroll},
      {WM_SIZE, &TScrollingWinControl::WMSize},
  });
  return Map;
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  if (Value) {
    CalcAutoRange();
  } else {
    // A range of 0 hides the bar, and hiding it puts the position back to 0.
    FHorzScrollBar->SetRange(0);
    FVertScrollBar->SetRange(0);
  }
}

void TScrollingWinControl::DisableAutoRange() { ++FAutoRangeCount; }

void TScrollingWinControl::EnableAutoRange() {
  assert(FAutoRangeCount > 0 && "EnableAutoRange without DisableAutoRange");
  // Calls nest; only the one that brings the count to zero recomputes the ranges.
  if (--FAutoRangeCount == 0) CalcAutoRange();
}

void TScrollingWinControl::CalcAutoRange() {
  if (!FAutoScroll || FAutoRangeCount > 0 || ComponentState().Contains(csLoading)) return;
  Integer Right = 0, Bottom = 0;
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    // Aligned children take their size from the client area, so they say nothing about how much
    // room the content needs.
    if (!C->Visible() || C->Align() != alNone) continue;
    // Adding the position undoes the scrolling: a child placed at 100 and 50 wide sits at 70 once
    // scrolled by 30, and 70 + 50 + 30 is still 150.
    Right = std::max(Right, C->Left() + C->Width() + FHorzScrollBar->Position());
    Bottom = std::max(Bottom, C->Top() + C->Height() + FVertScrollBar->Position());
  }
  DisableAutoRange();  // the bars' own moves of the children realign
  FHorzScrollBar->SetRange(Right);
  FVertScrollBar->SetRange(Bottom);
  // Lowers the count directly: EnableAutoRange would call this method again at zero, without end.
  --FAutoRangeCount;
}

void TScrollingWinControl::updateBars() {
  // Showing a bar narrows the client area (WM_SIZE), which comes back here.
  if (FUpdatingBars) return;
  FUpdatingBars = true;
  FHorzScrollBar->Update();
  FVertScrollBar->Update();
  // The vertical bar takes width: with client width 100 and range 95 the horizontal bar is hidden
  // at first, but a 17 pixel vertical bar leaves 83, so it is needed after all.
  FHorzScrollBar->Update();
  FUpdatingBars = false;
}

void TScrollingWinControl::ScrollChildren(Integer DeltaX, Integer DeltaY) {
  DisableAlign();
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    C->SetBounds(C->Left() + DeltaX, C->Top() + DeltaY, C->Width(), C->Height());
  }
  // The moves above only scroll, so a realignment they asked for is dropped before EnableAlign
  // could act on it.
  FControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
  Invalidate();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  CalcAutoRange();
}

void TScrollingWinControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= WS_HSCROLL | WS_VSCROLL;
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  // The styles ask for both bars; they show when a range needs them.
  ShowScrollBar(Handle(), SB_BOTH, false);
  // Ranges set before the window existed have not reached it, since Update stops early without a
  // handle.
  updateBars();
}

void TScrollingWinControl::WMHScroll(TWMScroll& Message) {
  // A message that names a scroll bar control is not from the window's own bar and goes to the
  // inherited handler.
  if (Message.ScrollBar) return DispatchAs<TWinControl>(Message);
  FHorzScrollBar->ScrollMessage(Message.ScrollCode, ScrollThumbPosition(Handle(), SB_HORZ, Message.Pos));
}

void TScrollingWinControl::WMVScroll(TWMScroll& Message) {
  if (Message.ScrollBar) return DispatchAs<TWinControl>(Message);
  FVertScrollBar->ScrollMessage(Message.ScrollCode, ScrollThumbPosition(Handle(), SB_VERT, Message.Pos));
}

void TScrollingWinControl::WMSize(TWMSize& Message) {
  DispatchAs<TWinControl>(Message);
  updateBars();
}

// ---------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TFormBorderStyle Value) {
  assert((Value == bsNone || Value == bsSingle) && "a scroll box's border is bsNone or bsSingle");
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a creation style, applied in CreateParams, so a new one needs a new window.
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) AddSingleBorderStyle(Params);
}

void TScrollBox::DescribeProperties(TPropertyTable& Props) {
  Props.Add<TControl>("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  Props.Add<TControl>("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  Props.Add<TScrollingWinControl>("AutoScroll", &TScrollingWinControl::AutoScroll,
                                  &TScrollingWinControl::SetAutoScroll)
      .Default(true);
  Props.Add("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  Props.Add<TControl>("Color", &TControl::Color, &TControl::SetColor);
  Props.Add<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  Props.Add<TControl>("Font", &TControl::Font, &TControl::SetFont);
  Props.Add<TControl>("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
}
