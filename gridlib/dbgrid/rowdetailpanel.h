// The row detail panel: a window the application fills with its own
// controls, laid over the grid under the current record.  The user opens
// and closes it by the expander at the left of the record's first column;
// the record's row grows by the panel's height, so the rows below move down.
//
//   TRowDetailPanelEh         the grid's settings (RowDetailPanel) and the
//                             open state Visible; every change re-places
//                             the control
//   TRowDetailPanelControlEh  the window (RowDetailPanelControl); with
//                             VertSizing its bottom SizingBarHeight pixels
//                             are a non-client bar the user drags
//
//   +-- current row -----------------------------------------+
//   |[+]| record line                                        |
//   |   +----------------------------------------------------+ |  Top: the record line's bottom
//   |   | client: the application's controls                 | |  Left: after the expander strip
//   |   |====================================================| |  the sizing bar (VertSizing)
//   +---+----------------------------------------------------+-+
#pragma once

#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"

class TCustomDBGridEh;
class TPropertyTable;

// ---------------------------------------------------------------------------
// TRowDetailPanelEh

class TRowDetailPanelEh : public TPersistent {
  RTL_CLASS(TRowDetailPanelEh, TPersistent)
public:
  explicit TRowDetailPanelEh(TCustomDBGridEh* AGrid);
  // From another panel only Active is copied; else the inherited refusal.
  void Assign(TPersistent* Source) override;
  static void DescribeProperties(TPropertyTable& Props);

  // properties
  // The grid shows the expander strip and may open the panel.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // The panel is open on the current record.  Opening needs a current
  // record and the grid's OnRowDetailPanelShow; closing its
  // OnRowDetailPanelHide.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // 0: up to the right end of the grid's scrolling area.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  // Clamped to MinHeight and a MaxHeight above 0; 0: down to the footers.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value);
  // 0: no upper limit.  The current Height is not clamped by setting it.
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer Value);
  bool VertSizing() const { return FVertSizing; }
  void SetVertSizing(bool Value);
  Integer SizingBarHeight() const { return FSizingBarHeight; }
  void SetSizingBarHeight(Integer Value);
  bool SizingBarBeveled() const { return FSizingBarBeveled; }
  void SetSizingBarBeveled(bool Value);
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // The grid's Color while ParentColor is set; setting it clears ParentColor.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  // Lives in the control.
  bool ParentPopupMenu() const;
  void SetParentPopupMenu(bool Value);
  // The panel's control that takes the focus; cleared when it is freed.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value);

private:
  bool setIfChanged(Integer& Field, Integer Value);
  void changed();
  void askToChangeVisible(bool Value, bool& Allowed);

  TCustomDBGridEh* FGrid;
  bool FActive = false;
  bool FVisible = false;
  Integer FWidth = 0;
  Integer FHeight = 120;
  TWinControl* FActiveControl = nullptr;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  TBevelWidth FBevelWidth = 1;
  TFormBorderStyle FBorderStyle = bsSingle;
  TColor FColor;
  bool FParentColor = false;
  bool FVertSizing = false;
  Integer FMaxHeight = 0;
  Integer FMinHeight = 1;
  Integer FSizingBarHeight = 8;
  bool FSizingBarBeveled = true;
};

// ---------------------------------------------------------------------------
// TRowDetailPanelControlEh

class TRowDetailPanelControlEh : public TCustomControl {
  RTL_CLASS(TRowDetailPanelControlEh, TCustomControl)
  UI_MESSAGE_MAP
public:
  explicit TRowDetailPanelControlEh(TComponent* AOwner);

  // Changes recreate the window (the bar is non-client).
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool VertSizing() const { return FVertSizing; }
  void SetVertSizing(bool Value);
  Integer SizingBarHeight() const { return FSizingBarHeight; }
  void SetSizingBarHeight(Integer Value);
  // Redraws the frame only.
  bool SizingBarBeveled() const { return FSizingBarBeveled; }
  void SetSizingBarBeveled(bool Value);
  bool ParentPopupMenu() const { return FParentPopupMenu; }
  void SetParentPopupMenu(bool Value) { FParentPopupMenu = Value; }
  // The last hit test fell in the sizing bar.
  bool InSizeArea() const { return FSizeArea; }

protected:
  // reimplemented
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  // Drags the grid's panel height while the bar holds the capture.
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DefaultHandler(TMessage& Message) override;

  // message handlers
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TWMNCPaint& Message);
  void WMNCHitTest(TWMNCHitTest& Message);
  void WMSetCursor(TWMSetCursor& Message);
  void WMNCLButtonDown(TWMNCLButtonDown& Message);
  void WMNCLButtonUp(TWMNCLButtonUp& Message);
  void CMChildKey(TMessage& Message);

private:
  TCustomDBGridEh* grid() const;
  bool belowClient(Integer Y);

  TFormBorderStyle FBorderStyle = bsSingle;
  TPoint FHitTest;
  bool FParentPopupMenu = true;
  bool FSizeArea = false;
  bool FSizingBarBeveled = true;
  Integer FSizingBarHeight = 8;
  bool FVertSizing = false;
  Integer FYDelta = 0;
};
