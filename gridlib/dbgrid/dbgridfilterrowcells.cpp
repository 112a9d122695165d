// The filter row's cells: each column's condition text with its drop-down
// button, or a plain fixed cell where the column has no editable condition.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/cellbuttonpaint.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/window.h"

#include <array>

namespace {

// DrawFilterRowCell picks the button's fade from these: 80 by default, 30 while designing or when
// hot tracking is on and the cell is hot, and 0 while a filter is edited or the mouse is over the
// button.
constexpr Integer FilterCellFarFade = 80;
constexpr Integer FilterCellNearFade = 30;

}  // namespace

// Splits a live cell into the text at the left, a one-pixel line on a flat grid and the button at
// the right. The strip under a button lower than the cell is filled last, so that no old pixels
// stay there. Highlighted comes back false on both paths.
void TCustomDBGridEh::DrawFilterRowCell(Integer ACol, Integer ARow, Integer AreaCol, Integer,
                                        TCellAreaTypeEh AreaType, const TRect& ARect, TGridDrawState State,
                                        bool& Highlighted) {
  Highlighted = false;
  TColumnEh* Column = AreaCol >= 0 && AreaCol < Columns()->Count() ? Columns()->Items(AreaCol) : nullptr;
  // The row must be the last one above the data, and with an indicator column ACol 0 is left out.
  // The code below uses Column without a test, so it relies on CanEditFilterCell refusing nullptr.
  const bool Live = FSTFilter->Visible() && FSTFilter->Location() == stflUnderTitleFilterEh &&
                    GetTopDataOffset() == ARow + 1 && (FIndicatorOffset == 0 || ACol > 0) &&
                    CanEditFilterCell(Column);
  TCanvas* C = Canvas();
  if (!Live) {
    C->Brush()->SetColor(Column && AreaType.HorzType == hctDataEh ? Column->Title()->Color() : FixedColor());
    C->FillRect(ARect);
    return;
  }
  C->Pen()->SetColor(clBlack);
  const Integer ButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + (Flat() ? 1 : 0);
  TRect Text = ARect;
  // A cell narrower than the button leaves no text part: Left 100, Right 110 and a 17-pixel button
  // give max(100, 93) = 100, and the text is then skipped.
  Text.Right = std::max(Text.Left, Text.Right - ButtonWidth);
  C->Font()->Assign(FSTFilter->Font());
  // Comes after Assign, which would overwrite the colour. A filter font colour other than
  // clWindowText is kept under a custom style.
  if (IsCustomStyleActiveEh() && FSTFilter->Font()->Color() == clWindowText) C->Font()->SetColor(FInternalFontColor);
  C->Brush()->SetColor(FSTFilter->GetColor());
  if (Text.Right > Text.Left)
    DrawTextInRectEh(C, Text, true, 1, 1, GetColumnFilterText(AreaCol), taLeftJustify, Column->Layout(), false,
                     false, 0, 0, UseRightToLeftAlignment(), true);
  if (Flat()) {
    C->MoveTo(Text.Right, ARect.Top);
    C->LineTo(Text.Right, ARect.Bottom);
  }
  TRect Button{Text.Right + (Flat() ? 1 : 0), ARect.Top, ARect.Right, ARect.Top + FSTFilter->InplaceEditorButtonHeight()};
  Button.Bottom = std::min(Button.Bottom, ARect.Bottom);
  Integer Fade = FilterCellFarFade;
  if (ComponentState().Contains(csDesigning) || (State.Contains(gdHotTrack) && FOptionsEh.Contains(dghHotTrack)))
    Fade = FilterCellNearFade;
  if (FFilterEditMode) Fade = 0;
  const bool MouseOver = IsMouseInRect(Button);
  TEditButtonStyleEh Style = ebsDropDownEh;
  bool DrawBack = true;
  // Unless its background is drawn at all times, the button takes the alternative look unfaded,
  // and the background appears only under the mouse with the edbtWhenHotEh setting.
  if (FSTFilter->FilterButtonDrawBackTime() != edbtAlwaysEh) {
    Style = ebsAltDropDownEh;
    Fade = 0;
    DrawBack = FSTFilter->FilterButtonDrawBackTime() == edbtWhenHotEh && MouseOver;
  } else if (MouseOver) {
    Fade = 0;
  }
  C->FillRect(Button);
  PaintAxisBarEditButtonEh(this, Column, C, Style, Button, ARect, /*Pressed=*/0, MouseOver, Flat(),
                           DataLink()->Active(), clNone, nullptr, Fade, nullptr, -1, DrawBack, String(), nullptr);
  C->Brush()->SetColor(FSTFilter->GetColor());
  C->FillRect(TRect{Button.Left, Button.Bottom, Button.Right, ARect.Bottom});
}

// ---------------------------------------------------------------------------
// special cells and the scroll-bar corner

bool TCustomDBGridEh::IsRowSelectFocused() {
  return !ComponentState().Contains(csDesigning) && FOptions.Contains(dgRowSelect) && DefaultDrawing() && Focused();
}

// Shrinks the rectangle to the check box size around its centre: 50 pixels and a 13-pixel box move
// Left by 37 / 2 = 18. A side no larger than the box stays as it is.
void TCustomDBGridEh::CenterCheckBoxRect(TRect& ARect) {
  const TSize Box = CheckBoxSizeEh();
  if (ARect.Width() > Box.cx) {
    ARect.Left += (ARect.Width() - Box.cx) / 2;
    ARect.Right = ARect.Left + Box.cx;
  }
  if (ARect.Height() > Box.cy) {
    ARect.Top += (ARect.Height() - Box.cy) / 2;
    ARect.Bottom = ARect.Top + Box.cy;
  }
}

// Only a themed highlight draws here, and it is never switched on.
void TCustomDBGridEh::DrawThemedListCellBackground(const TRect&, TColumnEh*, const TRect&) {}

// The square where both scroll bars meet gets a face-coloured line along its
// left and top edges.
void TCustomDBGridEh::PaintNonClientBorder() {
  TCustomDBAxisGridEh::PaintNonClientBorder();
  if (BorderWidth() == 0 || !HandleAllocated()) return;
  const gdi::HDC DC = gdi::GetWindowDC(Handle());
  // Registered before the next test, so the early return releases the DC too. Locals end in
  // reverse order, so Detach below takes the DC off the canvas before it is released here.
  const TScopeExit Release([this, DC] { gdi::ReleaseDC(Handle(), DC); });
  if (UseRightToLeftAlignment() || !HorzScrollBarIsShowing() || !VertScrollBarIsShowing()) return;
  gdi::RECT WR{};
  gdi::GetWindowRect(Handle(), &WR);
  // A window DC counts from the window's own corner, so only the size matters: 300 by 200 with
  // 17-pixel bars gives Right 299, Bottom 199, Left 282 and Top 182.
  const Integer Right = WR.Width() - 1, Bottom = WR.Height() - 1;
  const Integer Left = Right - GetSystemMetrics(SM_CXVSCROLL);
  const Integer Top = Bottom - GetSystemMetrics(SM_CYHSCROLL);
  TCanvas Canvas;
  Canvas.SetHandle(DC);
  const TScopeExit Detach([&Canvas] { Canvas.SetHandle(nullptr); });
  Canvas.Pen()->SetColor(clBtnFace);
  Canvas.Pen()->SetWidth(1);
  const std::array<TPoint, 3> Points{TPoint{Left, Bottom}, TPoint{Left, Top}, TPoint{Right, Top}};
  Canvas.Polyline(Points);
}
