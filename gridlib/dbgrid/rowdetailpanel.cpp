/*
 * Gives the grid's current row a panel below it that can hold other controls. TRowDetailPanelEh
 * keeps the settings and whether the panel is open; a change goes through changed() to the grid's
 * UpdateRowDetailPanelBounds, which copies the settings to the panel's window,
 * TRowDetailPanelControlEh, and places or hides it. Dragging the window's sizing bar calls
 * SetHeight, so a new height takes the same path. The rest of the grid's side draws the expander
 * sign in the row, tests the mouse against it and moves the focus into the panel.
 */
#include "gridlib/dbgrid/rowdetailpanel.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/db/dataset.h"
#include "platform/rtl/lists.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <memory>

using namespace gdi;

namespace {

// The expander strip at 96 dots per inch.
constexpr double ExpanderWidth = 18.0;

}  // namespace

// ---------------------------------------------------------------------------
// TRowDetailPanelEh

TRowDetailPanelEh::TRowDetailPanelEh(TCustomDBGridEh* AGrid) : FGrid(AGrid), FColor(AGrid->FixedColor()) {}

void TRowDetailPanelEh::DescribeProperties(TPropertyTable& Props) {
  using T = TRowDetailPanelEh;
  Props.Add("Active", &T::Active, &T::SetActive).Default(false);
  Props.Add("Width", &T::Width, &T::SetWidth).Default(0);
  Props.Add("Height", &T::Height, &T::SetHeight).Default(120);
  Props.Add("MinHeight", &T::MinHeight, &T::SetMinHeight).Default(1);
  Props.Add("MaxHeight", &T::MaxHeight, &T::SetMaxHeight).Default(0);
  Props.Add("VertSizing", &T::VertSizing, &T::SetVertSizing).Default(false);
  Props.Add("SizingBarHeight", &T::SizingBarHeight, &T::SetSizingBarHeight).Default(8);
  Props.Add("SizingBarBeveled", &T::SizingBarBeveled, &T::SetSizingBarBeveled).Default(true);
  Props.Add("BevelInner", &T::BevelInner, &T::SetBevelInner).Default(bvRaised);
  Props.Add("BevelOuter", &T::BevelOuter, &T::SetBevelOuter).Default(bvLowered);
  Props.Add("BevelKind", &T::BevelKind, &T::SetBevelKind).Default(bkNone);
  Props.Add("BevelWidth", &T::BevelWidth, &T::SetBevelWidth).Default(1);
  Props.Add("ParentColor", &T::ParentColor, &T::SetParentColor).Default(false);
  Props.Add("ParentPopupMenu", &T::ParentPopupMenu, &T::SetParentPopupMenu).Default(true);
}

void TRowDetailPanelEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TRowDetailPanelEh*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetActive(S->FActive);
}

// The grid ignores the call until its window exists, so settings can be made earlier; they are
// read when the bounds are next updated.
void TRowDetailPanelEh::changed() { FGrid->UpdateRowDetailPanelBounds(); }

bool TRowDetailPanelEh::setIfChanged(Integer& Field, Integer Value) {
  if (Field == Value) return false;
  // The field is stored before changed(), which reads it back through the grid.
  Field = Value;
  changed();
  return true;
}

void TRowDetailPanelEh::SetActive(bool Value) {
  if (Value == FActive) return;
  // Set before SetVisible runs below, because the panel opens only while FActive is true.
  FActive = Value;
  TRowDetailPanelControlEh* Control = FGrid->RowDetailPanelControl();
  const TComponentState State = FGrid->ComponentState();
  if (Value && State.Contains(csDesigning) && !State.Contains(csLoading)) SetVisible(true);
  // A handler may refuse to close and leave FVisible set. The window is hidden all the same, as
  // UpdateRowDetailPanelBounds shows it only for an active panel.
  if (!Value) SetVisible(false);
  if (Control) {
    TControlStyle Style = Control->ControlStyle();
    if (Value)
      Style.Include(csAcceptsControls);
    else
      Style.Exclude(csAcceptsControls);
    Control->SetControlStyle(Style);
  }
  changed();
  // The expander strip is drawn only while the panel is active, so the cells have to be laid out
  // again as well.
  FGrid->LayoutChanged();
}

// The grid's centre is asked first, then the grid's handler; either may refuse.
void TRowDetailPanelEh::askToChangeVisible(bool Value, bool& Allowed) {
  // Allowed arrives with the caller's own answer and passes through both, so the grid's handler
  // sees what the centre decided and has the last word.
  TDBGridEhCenter* Center = FGrid->Center();
  if (Value) {
    if (Center) Center->RowDetailPanelShow(FGrid, Allowed);
    if (FGrid->OnRowDetailPanelShow) FGrid->OnRowDetailPanelShow(FGrid, Allowed);
    return;
  }
  if (Center) Center->RowDetailPanelHide(FGrid, Allowed);
  if (FGrid->OnRowDetailPanelHide) FGrid->OnRowDetailPanelHide(FGrid, Allowed);
}

void TRowDetailPanelEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  bool Allowed = true;
  if (Value) {
    TAxisGridDataLinkEh* Link = FGrid->DataLink();
    TDataSet* DataSet = Link && Link->Active() ? Link->DataSet() : nullptr;
    // The panel needs a record to belong to, so an inactive link, an empty dataset or an active
    // record beyond the loaded ones keeps it closed. Link is used only after DataSet proved
    // non-null, which means that Link is too.
    Allowed = FActive && DataSet && !DataSet->IsEmpty() && Link->ActiveRecord() < Link->RecordCount();
  }
  const bool Destroying = FGrid->ComponentState().Contains(csDestroying);
  // During destruction nobody is asked, and the scrolling and repainting below are left out.
  if (!Destroying) askToChangeVisible(Value, Allowed);
  if (!Allowed) return;
  FVisible = Value;
  // Must come before the scrolling, since it updates the row's height that RowHeights returns
  // below.
  changed();
  if (Destroying) return;
  if (Value && FGrid->HandleAllocated()) {
    // the open panel comes into view; a row and panel taller than the view
    // show the row's top
    TGridAxisDataEh* V = FGrid->VertAxis();
    const Integer Cel = FGrid->Row() - FGrid->FixedRowCount();
    if (Cel >= 0 && Cel < V->RolCelCount()) {
      const Int64 Top = V->GetRolLocCelPosArr(Cel);
      const Int64 Bottom = Top + FGrid->RowHeights(FGrid->Row());
      // Shows is the smallest scroll position that brings the bottom into view. In a view of 300,
      // a row from 250 to 400 gives 100, and the grid scrolls there. A row from 250 to 600 gives
      // 300, which would cut off its top, so 250 is used.
      const Int64 Shows = std::max<Int64>(Bottom - V->RolClientLen(), 0);
      if (V->RolStartVisPos() < Shows) FGrid->SetTopPos(Top < Shows ? Top : Shows);
    }
  }
  FGrid->Invalidate();
  FGrid->UpdateHorzScrollBarParams();
}

void TRowDetailPanelEh::SetWidth(Integer Value) { setIfChanged(FWidth, Value); }

void TRowDetailPanelEh::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  Value = std::max(Value, FMinHeight);
  // The maximum is applied last and wins over the minimum: with limits of 50 and 40, a height of
  // 20 becomes 50, then 40. Zero means no maximum.
  if (FMaxHeight > 0) Value = std::min(Value, FMaxHeight);
  FHeight = Value;
  changed();
}

void TRowDetailPanelEh::SetMinHeight(Integer Value) {
  FMinHeight = Value;
  // A larger minimum raises the height at once, while a smaller one leaves it alone.
  if (FHeight < Value) SetHeight(Value);
  changed();
}

void TRowDetailPanelEh::SetMaxHeight(Integer Value) {
  FMaxHeight = Value;
  changed();
}

void TRowDetailPanelEh::SetVertSizing(bool Value) {
  FVertSizing = Value;
  // SetMaxHeight stores its limit without touching FHeight, so a height above the limit is brought
  // down here.
  if (FMaxHeight != 0 && FMaxHeight < FHeight) SetHeight(FMaxHeight);
  changed();
}

void TRowDetailPanelEh::SetSizingBarHeight(Integer Value) { setIfChanged(FSizingBarHeight, Value); }

void TRowDetailPanelEh::SetSizingBarBeveled(bool Value) {
  if (Value == FSizingBarBeveled) return;
  FSizingBarBeveled = Value;
  changed();
}

void TRowDetailPanelEh::SetBevelEdges(TBevelEdges Value) {
  if (Value == FBevelEdges) return;
  FBevelEdges = Value;
  changed();
}

void TRowDetailPanelEh::SetBevelInner(TBevelCut Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  changed();
}

void TRowDetailPanelEh::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  changed();
}

void TRowDetailPanelEh::SetBevelKind(TBevelKind Value) {
  if (Value == FBevelKind) return;
  FBevelKind = Value;
  changed();
}

void TRowDetailPanelEh::SetBevelWidth(TBevelWidth Value) { setIfChanged(FBevelWidth, Value); }

void TRowDetailPanelEh::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  changed();
}

TColor TRowDetailPanelEh::Color() const { return FParentColor ? FGrid->Color() : FColor; }

void TRowDetailPanelEh::SetColor(TColor Value) {
  // Setting a colour ends the use of the grid's colour, so an equal FColor is no reason to stop
  // while FParentColor is on.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  changed();
}

void TRowDetailPanelEh::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  changed();
}

bool TRowDetailPanelEh::ParentPopupMenu() const {
  // The setting lives in the control alone: without one it reads as true, and setting it has no
  // effect.
  TRowDetailPanelControlEh* Control = FGrid->RowDetailPanelControl();
  return !Control || Control->ParentPopupMenu();
}

void TRowDetailPanelEh::SetParentPopupMenu(bool Value) {
  if (TRowDetailPanelControlEh* Control = FGrid->RowDetailPanelControl()) Control->SetParentPopupMenu(Value);
}

void TRowDetailPanelEh::SetActiveControl(TWinControl* Value) {
  if (Value == FActiveControl) return;
  FActiveControl = Value;
  // The panel does not own this control, so the grid asks to be told when it is freed.
  if (Value) Value->FreeNotification(FGrid);
}

// ---------------------------------------------------------------------------
// TRowDetailPanelControlEh

const TMessageMap& TRowDetailPanelControlEh::MessageMap() {
  // Built once, on first use, on top of the inherited map. A handler listed here reaches the
  // inherited handling through DispatchAs.
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {WM_NCCALCSIZE, &TRowDetailPanelControlEh::WMNCCalcSize},
      {WM_NCPAINT, &TRowDetailPanelControlEh::WMNCPaint},
      {WM_NCHITTEST, &TRowDetailPanelControlEh::WMNCHitTest},
      {WM_SETCURSOR, &TRowDetailPanelControlEh::WMSetCursor},
      {WM_NCLBUTTONDOWN, &TRowDetailPanelControlEh::WMNCLButtonDown},
      {WM_NCLBUTTONUP, &TRowDetailPanelControlEh::WMNCLButtonUp},
      {CM_CHILDKEY, &TRowDetailPanelControlEh::CMChildKey},
  });
  return Map;
}

TRowDetailPanelControlEh::TRowDetailPanelControlEh(TComponent* AOwner) : TCustomControl(AOwner) {
  // csAcceptsControls is missing on purpose of the order of events: TRowDetailPanelEh::SetActive
  // adds it when the panel becomes active and removes it afterwards.
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable});
  SetBounds(0, 0, 185, 41);
}

TCustomDBGridEh* TRowDetailPanelControlEh::grid() const { return dynamic_cast<TCustomDBGridEh*>(Parent()); }

void TRowDetailPanelControlEh::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TRowDetailPanelControlEh::SetVertSizing(bool Value) {
  if (Value == FVertSizing) return;
  FVertSizing = Value;
  // The bar is cut out of the client area in WMNCCalcSize, so the window is made anew to have its
  // frame measured again.
  RecreateWnd();
}

void TRowDetailPanelControlEh::SetSizingBarHeight(Integer Value) {
  if (Value == FSizingBarHeight) return;
  FSizingBarHeight = Value;
  RecreateWnd();
}

void TRowDetailPanelControlEh::SetSizingBarBeveled(bool Value) {
  if (Value == FSizingBarBeveled) return;
  FSizingBarBeveled = Value;
  // The bevel changes only what is painted inside the bar, not its size, so redrawing the frame is
  // enough.
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TRowDetailPanelControlEh::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TRowDetailPanelControlEh::Paint() {
  Canvas()->Brush()->SetColor(GetStyledSystemColorEh(Color()));
  Canvas()->FillRect(ClientRect());
}

// the sizing bar is below the client area, in window coordinates
bool TRowDetailPanelControlEh::belowClient(Integer Y) {
  TRect Window, Client;
  gdi::GetWindowRect(Handle(), &Window);
  gdi::GetClientRect(Handle(), &Client);
  TPoint Origin{0, 0};
  gdi::ClientToScreen(Handle(), &Origin);
  // GetClientRect starts at 0, so the height of the frame above the client area is added: a window
  // at 100 with its client origin at 102 and a client height of 110 has its bar from 112 on.
  return Y >= Origin.Y - Window.Top + Client.Bottom;
}

void TRowDetailPanelControlEh::WMNCCalcSize(TWMNCCalcSize& Message) {
  DispatchAs<TCustomControl>(Message);
  // The inherited handling has already reduced the rectangle to the client area, so the bar ends
  // up inside the border and below the children.
  if (FVertSizing && Message.CalcSize_Params) Message.CalcSize_Params->rgrc[0].Bottom -= FSizingBarHeight;
}

void TRowDetailPanelControlEh::WMNCPaint(TWMNCPaint& Message) {
  DispatchAs<TCustomControl>(Message);
  if (!FVertSizing || !HandleAllocated()) return;
  const HDC DC = GetWindowDC(Handle());
  const TScopeExit Release([this, DC] { ReleaseDC(Handle(), DC); });
  const std::unique_ptr<TCanvas> C(new TCanvas());
  C->SetHandle(DC);
  // Guards run in reverse order: the canvas lets go of the device context first, and only then is
  // the context released.
  const TScopeExit Detach([&C] { C->SetHandle(nullptr); });
  TRect R;
  gdi::GetWindowRect(Handle(), &R);
  OffsetRect(R, -R.Left, -R.Top);
  // One row is left for the border at the bottom. In a window 100 high with a bar of 8, the bar
  // covers rows 91 to 98; with a bevel, 91 and 92 are the two lines and the face fills 93 to 98.
  Integer Y = R.Bottom - FSizingBarHeight - 1;
  if (FSizingBarBeveled) {
    C->Pen()->SetColor(GetStyledSystemColorEh(clBtnShadow));
    C->MoveTo(R.Left + 1, Y);
    C->LineTo(R.Right - 1, Y);
    C->Pen()->SetColor(GetStyledSystemColorEh(clBtnHighlight));
    C->MoveTo(R.Left + 1, Y + 1);
    C->LineTo(R.Right - 1, Y + 1);
    Y += 2;
  }
  C->Brush()->SetColor(GetStyledSystemColorEh(clBtnFace));
  C->FillRect(TRect(R.Left + 1, Y, R.Right - 1, R.Bottom - 1));
}

void TRowDetailPanelControlEh::WMNCHitTest(TWMNCHitTest& Message) {
  TRect Window;
  gdi::GetWindowRect(Handle(), &Window);
  // Kept in window coordinates for WMSetCursor and WMNCLButtonDown, which test the same point.
  FHitTest = TPoint{Message.XPos - Window.Left, Message.YPos - Window.Top};
  DispatchAs<TCustomControl>(Message);
  // While the mouse is captured FSizeArea keeps its value from before the press, so a drag goes on
  // after the pointer has left the bar.
  if (MouseCapture()) return;
  FSizeArea = FVertSizing && belowClient(FHitTest.Y);
  // HTBORDER makes the press arrive as a non-client message without the system starting to size
  // the window itself.
  if (FSizeArea) Message.Result = HTBORDER;
}

void TRowDetailPanelControlEh::WMSetCursor(TWMSetCursor& Message) {
  // The hit code alone is not enough, since a plain border reports HTBORDER too; the position
  // tells the bar from it.
  if (FVertSizing && Message.HitTest == HTBORDER && belowClient(FHitTest.Y)) {
    gdi::SetCursor(Screen->Cursors(crVSplit));
    Message.Result = 1;
    return;
  }
  DispatchAs<TCustomControl>(Message);
}

void TRowDetailPanelControlEh::WMNCLButtonDown(TWMNCLButtonDown& Message) {
  DispatchAs<TCustomControl>(Message);
  TPoint Down{Message.XCursor, Message.YCursor};
  gdi::ScreenToClient(Handle(), &Down);
  // MouseMove subtracts this offset, so the height does not jump when the drag begins. With a
  // height of 120 and a press at 114 it is -6, and moving to 134 gives 140, 20 more for 20 pixels.
  FYDelta = Down.Y - Height();
  // With the mouse captured, the moves reach MouseMove in client coordinates even over the bar or
  // outside the window.
  if (FVertSizing && belowClient(FHitTest.Y)) SetMouseCapture(true);
}

void TRowDetailPanelControlEh::WMNCLButtonUp(TWMNCLButtonUp& Message) {
  DispatchAs<TCustomControl>(Message);
  SetMouseCapture(false);
}

void TRowDetailPanelControlEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TCustomDBGridEh* Grid = grid();
  // Capture can also come from a click in the client area, so FSizeArea must confirm that the
  // press was on the bar.
  if (!FVertSizing || !MouseCapture() || !FSizeArea || !Grid) return;
  Grid->RowDetailPanel()->SetHeight(Y - FYDelta);
  if (Grid->ComponentState().Contains(csDesigning)) Grid->NotifyDesignerModified();
}

// Ctrl+Up from a control of the panel goes back to the grid.
void TRowDetailPanelControlEh::CMChildKey(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  TCustomDBGridEh* Grid = grid();
  if (Message.Result != 0 || !Grid || Grid->ComponentState().Contains(csDesigning)) return;
  // Ctrl has to be the only modifier, so Ctrl+Shift+Up stays with the focused control, as does a
  // key that was already handled.
  if (Word(Message.WParam) != VK_UP || KeyboardStateToShiftState() != TShiftState{ssCtrl}) return;
  Grid->SetFocus();
  Message.Result = 1;
}

void TRowDetailPanelControlEh::DefaultHandler(TMessage& Message) {
  // the grid's context menu only when the panel takes its parent's
  if (Message.Msg == WM_CONTEXTMENU && !FParentPopupMenu) return;
  TCustomControl::DefaultHandler(Message);
}

// ---------------------------------------------------------------------------
// the grid's side

void TCustomDBGridEh::SetRowDetailPanel(TRowDetailPanelEh* Value) { FRowDetailPanel->Assign(Value); }

// At a scale of 1.5 the strip is 27 pixels wide.
Integer TCustomDBGridEh::RowDetailExpanderWidth() { return Integer(Round(ScaleFactor() * ExpanderWidth)); }

bool TCustomDBGridEh::RowHasDetailPanel() {
  bool Has = FRowDetailPanel && FRowDetailPanel->Active();
  // The handler receives the general setting as its default and may answer differently for a
  // single row.
  if (OnCheckRowHaveDetailPanel) OnCheckRowHaveDetailPanel(this, Has);
  return Has;
}

void TCustomDBGridEh::UpdateRowDetailPanelBounds() {
  if (!HandleAllocated() || !FRowDetailPanel || !FRowDetailControl) return;
  TRowDetailPanelEh* P = FRowDetailPanel;
  TRowDetailPanelControlEh* Control = FRowDetailControl;
  const bool Designing = ComponentState().Contains(csDesigning);
  if (Designing && !P->Active()) Control->SetBounds(0, 0, 0, 0);
  // nothing to place or to give back: a grid without the panel measures
  // no row more
  if (!P->Active() && !Control->Visible()) return;
  // A title, a footer or any other row outside the data has no panel.
  const bool Current = Row() >= TopDataOffset() && Row() < RowCount();
  TRect R = Current ? CalcCellRectFull(FrozenColCount() >= 1 ? 0 : LeftCol(), Row()) : TRect();
  if (Current && !FWholeGridChanged) R.Bottom = R.Top + CalcDataRowHeight(Row() - TopDataOffset());
  // the current row scrolled above the view hides the panel
  const bool Show = P->Active() && (P->Visible() || Designing) && Current && Row() >= TopRow();
  if (Show) {
    // These setters return at once for an unchanged value, which matters because three of them
    // recreate the window and this method runs for every change of bounds.
    Control->SetVertSizing(P->VertSizing());
    Control->SetSizingBarHeight(P->SizingBarHeight());
    Control->SetSizingBarBeveled(P->SizingBarBeveled());
    Control->SetBorderStyle(P->BorderStyle());
    Control->Constraints()->SetMinHeight(P->MinHeight());
    Control->Constraints()->SetMaxHeight(P->MaxHeight());
    const Integer Indent = RowDetailExpanderWidth() + GetCellTreeElmentsAreaWidth() + FExtraFirstColumnWidth;
    const bool RightToLeft = UseRightToLeftAlignment();
    // L is measured from the right edge in a right-to-left grid and mirrored in SetBounds. With a
    // client width of 400, a cell ending at 400, an indent of 30 and a width of 200, L is 30 and
    // the panel spans 170 to 370.
    const Integer L = RightToLeft ? ClientWidth() + Indent - R.Right : R.Left + Indent;
    const Integer W = P->Width() != 0 ? P->Width()
                                      : Integer(HorzAxis()->RolInClientBoundary()) - L - GridLineWidth();
    const Integer Room = VertAxis()->ContraStart() - R.Bottom;
    // A height of 0 means all the room below the row, and a larger one is cut to it: 120 with 90
    // left gives 90. Negative room becomes 0 in SetBounds.
    const Integer H = P->Height() == 0 || P->Height() > Room ? Room : P->Height();
    Control->SetBounds(RightToLeft ? ClientWidth() - L - W : L, R.Bottom, std::max(W, 0), std::max(H, 0));
    Control->SetBevelEdges(P->BevelEdges());
    Control->SetBevelInner(P->BevelInner());
    Control->SetBevelOuter(P->BevelOuter());
    Control->SetBevelKind(P->BevelKind());
    Control->SetBevelWidth(P->BevelWidth());
    Control->SetColor(P->Color());
    Control->SetVisible(true);
  } else {
    Control->SetVisible(false);
  }
  // Runs after the panel is placed or hidden, so the row is measured with the panel's new state.
  if (Current && !FWholeGridChanged) UpdateDataRowHeight(Row() - TopDataOffset());
}

Integer TCustomDBGridEh::DrawRowDetailExpander(Integer ACol, Integer ARow, TGridDrawState State,
                                               const TRect& ARect) {
  // The result is the width the strip takes from the cell, 0 when there is none.
  if (!FRowDetailPanel->Active()) return 0;
  const Integer E = RowDetailExpanderWidth();
  TCanvas* C = Canvas();
  const TColor OldBrush = C->Brush()->Color();
  const TScopeExit Restore([C, OldBrush] { C->Brush()->SetColor(OldBrush); });
  TColor Fill = GetStyledSystemColorEh(Color());
  if (FStyle && IsDataCellSelected(ACol, DataLink()->DataSet()->Bookmark()))
    FStyle->HighlightDataCellColor(this, ACol + FIndicatorOffset, ARow + TopDataOffset(), ACol, ARow, String(), State,
                                   /*InMultiSelection=*/true, Fill, C->Font());
  const TRect Strip(ARect.Left, ARect.Top, ARect.Left + E, ARect.Bottom);
  C->Brush()->SetColor(Fill);
  C->FillRect(Strip);
  TTreeSignPainterDrawArgsEh Args;
  Args.BaseControl = this;
  Args.Canvas = C;
  Args.Rect = Strip;
  // Only the current row can have its panel open, so every other row shows a plus.
  Args.TreeElement = FRowDetailPanel->Visible() && ARow + TopDataOffset() == Row() ? tehMinus : tehPlus;
  Args.ScaleX = Args.ScaleY = ScaleFactor();
  Args.RightToLeft = UseRightToLeftAlignment();
  Args.GlyphStyle = TreeViewParams()->GetActualGlyphStyle();
  Args.BackDot = FStdDefaultRowHeight % 2 != 0 && TopRow() % 2 != 0;
  Args.Coloured = true;  // the canvas pen is the last cell's, not the sign's
  TreeViewParams()->TreeSignPainter()->Draw(&Args);
  return E;
}

bool TCustomDBGridEh::IsInRowDetailExpander(TMouseButton, TShiftState, Integer, Integer, TGridCoord,
                                            TColumnEh* Column, const TRect& CellRect, Integer InCellX, Integer) {
  Integer Z = GetCellTreeElmentsAreaWidth();
  if (!FGridRowPanel->Active()) Z += FExtraFirstColumnWidth;
  if (!RowHasDetailPanel() || !Column || Column->Index() != firstVisibleColumn()) return false;
  // The mirrored position lets one test serve both directions. With 20 pixels of tree area and a
  // strip of 18 the hits are 20 to 37; in a right-to-left cell 100 wide, 75 becomes 25 and hits.
  if (UseRightToLeftAlignment()) InCellX = CellRect.Width() - InCellX;
  return Z <= InCellX && InCellX < Z + RowDetailExpanderWidth();
}

bool TCustomDBGridEh::IsRowDetailExpanderHit(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell.Y < TopDataOffset() || Cell.Y >= RowCount() || Cell.X < FIndicatorOffset) return false;
  // OnCheckRowHaveDetailPanel reads the record under the mouse
  InstantReadDataRowEnter(Cell.Y - TopDataOffset());
  // Leaves the record on each of the returns below.
  const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
  const TRect R = CalcCellRectFull(Cell.X, Cell.Y);
  TColumnEh* Column = nullptr;
  if (FGridRowPanel->Active()) {
    // the first column's data cell in the panel carries the expander
    if (firstVisibleColumn() >= Columns()->Count()) return false;
    Column = Columns()->Items(firstVisibleColumn());
    // The data cell starts inside the row's panel, so its left edge is taken off to get a position
    // within the cell.
    const Integer X0 = Column->RowPlacement().DataCellLeft;
    return IsInRowDetailExpander(Button, Shift, X, Y, Cell, Column, R, X - R.Left - X0, Y - R.Top) &&
           Y - R.Top < Column->RowPlacement().Top + Column->RowPlacement().Height;
  }
  const Integer DataCol = GridColToDataCol(Cell.X);
  if (DataCol >= Columns()->Count()) return false;
  // Rows of the group tree that are not records, such as group headings, have no expander.
  if (TGroupDataTreeNodeEh* Node = flatNode(Cell.Y - TopDataOffset()); Node && Node->NodeType() != dntDataSetRecordEh)
    return false;
  Column = Columns()->Items(DataCol);
  return IsInRowDetailExpander(Button, Shift, X, Y, Cell, Column, R, X - R.Left, Y - R.Top);
}

void TCustomDBGridEh::FocusRowDetailPanel() {
  const TComponentState State = ComponentState();
  if (State.Contains(csLoading) || State.Contains(csDesigning) || !FRowDetailControl) return;
  // The chosen control comes first. If it cannot take the focus, the first tab stop that can is
  // used, and without one the focus stays where it is.
  if (TWinControl* Active = FRowDetailPanel->ActiveControl(); Active && Active->CanFocus()) {
    Active->SetFocus();
    return;
  }
  const std::unique_ptr<TList> Order(new TList());
  FRowDetailControl->GetTabOrderList(Order.get());
  for (Integer I = 0; I < Order->Count(); ++I) {
    auto* Control = static_cast<TWinControl*>(Order->Items(I));
    if (Control->CanFocus() && Control->TabStop()) {
      Control->SetFocus();
      return;
    }
  }
}
