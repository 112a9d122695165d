// Windowed controls that scroll their children: the window's own scroll
// bars (WS_HSCROLL, WS_VSCROLL) move every child, and with AutoScroll the
// bars' ranges follow the children's extent.
//
// A bar's Range is the extent of the scrolled area in pixels; the bar shows
// only while Range exceeds the client size (and Visible is on).  Position
// is the scrolled distance, clamped to 0 .. Range - client size; changing
// it moves every child by the difference.  The children's coordinates stay
// those of the client area, so a child at Top 0 sits at the view's top.
#pragma once

#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"

class TScrollingWinControl;

RTL_ENUM(TScrollBarKind, sbHorizontal, sbVertical)

class TControlScrollBar : public TPersistent {
  RTL_CLASS(TControlScrollBar, TPersistent)
public:
  TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind);

  TScrollBarKind Kind() const { return FKind; }
  // The pixels one arrow click scrolls; 8.
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = std::max(Integer(1), Value); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer Range() const { return FRange; }
  void SetRange(Integer Value);
  // The thumb scrolls the view while it is dragged; False.
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  // Kept for users; the view moves at once either way.
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { FSmooth = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible and Range beyond the client size.
  bool IsScrollBarVisible() const;
  // The client size along the bar.
  Integer ControlSize() const;

private:
  friend class TScrollingWinControl;
  // Clamps Position and shows the numbers on the window's bar.
  void Update();
  void ScrollMessage(Integer Code, Integer Thumb);
  Integer MaxPosition() const;

  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  Integer FIncrement = 8;
  Integer FPosition = 0;
  Integer FRange = 0;
  bool FTracking = false;
  bool FSmooth = false;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
  RTL_CLASS(TScrollingWinControl, TWinControl)
  UI_MESSAGE_MAP
public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  // The bars' ranges follow the children's extent; True.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  // Range updates wait until the matching EnableAutoRange (nesting counts).
  void DisableAutoRange();
  void EnableAutoRange();

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateWnd() override;
  void CreateParams(TCreateParams& Params) override;
  // Each range: the farthest child edge in scrolled-area coordinates.
  void CalcAutoRange();
  // Moves every child by (DeltaX, DeltaY) and repaints.
  void ScrollChildren(Integer DeltaX, Integer DeltaY);

  void WMHScroll(TWMScroll& Message);
  void WMVScroll(TWMScroll& Message);
  void WMSize(TWMSize& Message);

private:
  friend class TControlScrollBar;
  void updateBars();

  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  Integer FAutoRangeCount = 0;
  bool FUpdatingBars = false;
};

// A scrolling container with a single border (bsSingle, the sunken client
// edge with Ctl3D) or none; 185 x 41.
class TScrollBox : public TScrollingWinControl {
  RTL_CLASS(TScrollBox, TScrollingWinControl)
public:
  explicit TScrollBox(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  // bsNone or bsSingle; recreates the window.
  void SetBorderStyle(TFormBorderStyle Value);

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  TFormBorderStyle FBorderStyle = bsSingle;
};
