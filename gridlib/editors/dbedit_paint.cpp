// TCustomDBEditEh: the layout of text, image and buttons, the height rule,
// the lit flat border and the painting the control adds to its inner edit.
#include "gridlib/editors/dbedit.h"

#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/controllabel.h"
#include "gridlib/editors/editimage.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/bidialign.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {

// The edit's horizontal alignment style by word wrap, reading order and
// alignment: a single-line edit always edits from its reading start, the
// custom painting shows right and centre alignment while unfocused.
constexpr DWORD AlignmentStyles[2][2][3] = {
    {{ES_LEFT, ES_LEFT, ES_LEFT}, {ES_RIGHT, ES_RIGHT, ES_RIGHT}},
    {{ES_LEFT, ES_RIGHT, ES_CENTER}, {ES_RIGHT, ES_LEFT, ES_CENTER}},
};
// TColor holds red in its lowest byte, so this value is not blue as it would be in web notation.
constexpr TColor RequiredUnderlineColor = TColor(0x0000FF);  // red
// Frame allowance of the auto height in border units: with Ctl3D, without;
// a flat edit takes 2 less.
constexpr Integer HeightFrame3D = 8, HeightFrameThin = 6, HeightFlatLess = 2;
// The middle-east extended style bits the painting brings in line with the
// control (WS_EX_RIGHT, WS_EX_RTLREADING, WS_EX_LEFTSCROLLBAR).
constexpr DWORD MiddleEastExStyles = 0x7000;

}  // namespace

// Measures on a temporary canvas against the screen, so the result is available before the edit
// has a window. AdjustHeight and GetControlTextBaseline both build on it.
Integer TCustomDBEditEh::fontTextHeight() {
  TCanvas Measure;
  Integer Height = 0;
  MeasureOnScreen(&Measure, [&] { Height = GetFontTextHeightEh(&Measure, Font(), /*WithExternalLeading=*/false); });
  return Height;
}

// ---------------------------------------------------------------------------
// window style

void TCustomDBEditEh::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // A multi-line edit wraps its lines only without automatic horizontal scrolling.
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  // The inner edit takes a text rectangle (EM_SETRECTNP) only multi-line.
  if (PasswordChar() == Char(0)) Params.Style |= ES_MULTILINE;
  // The alignment bits set by the base class are cleared first, since combining two of them would
  // select neither alignment properly.
  Params.Style &= ~DWORD(ES_LEFT | ES_RIGHT | ES_CENTER);
  // The flags index the table as 0 or 1. Without wrapping, a left-to-right edit gets ES_LEFT for
  // any alignment; with wrapping, centre gives ES_CENTER. WS_CLIPCHILDREN keeps the edit's
  // painting off its child windows.
  Params.Style |= AlignmentStyles[FWordWrap][UseRightToLeftAlignment()][Alignment()] | WS_CLIPCHILDREN;
}

// ---------------------------------------------------------------------------
// layout

Integer TCustomDBEditEh::buttonsWidth() const { return FButtonsBox ? FButtonsBox->FButtonsWidth : 0; }

bool TCustomDBEditEh::hasThinFrame() { return !Ctl3D() && BorderStyle() == bsSingle; }

TRect TCustomDBEditEh::GetButtonsRect() {
  const Integer W = ClientWidth(), H = ClientHeight(), B = buttonsWidth();
  // A thin frame is drawn one pixel inside the client area, on either side.
  const Integer Inset = hasThinFrame() ? 1 : 0;
  // With a client area of 100 by 20, buttons 16 wide and a thin frame, this is (83, 1, 99, 19).
  // Right-to-left shifts it by -82 to (1, 1, 17, 19), the mirror position.
  TRect R(W - B - Inset, Inset, W - Inset, H - Inset);
  if (UseRightToLeftAlignment()) OffsetRect(R, -(W - B - 2 * Inset), 0);
  return R;
}

TRect TCustomDBEditEh::GetImageRect() {
  const Integer W = ClientWidth(), H = ClientHeight();
  // The image sits at the reading start, opposite the buttons, and spans the full client height.
  return UseRightToLeftAlignment() ? TRect(W - FImageWidth, 0, W, H) : TRect(0, 0, FImageWidth, H);
}

void TCustomDBEditEh::CalcEditRect(TRect& Rect) {
  const Integer W = ClientWidth(), H = ClientHeight(), B = buttonsWidth();
  const bool RightToLeft = UseRightToLeftAlignment();
  // The buttons come off the reading end and the image off the start. With a width of 100, buttons
  // of 16 and an image of 18, the text gets 18 to 84, or 16 to 82 from right to left.
  Rect = RightToLeft ? TRect(B, 0, W, H) : TRect(0, 0, W - B, H);
  if (FEditImage->Visible() && FEditImage->Images()) {
    if (RightToLeft)
      Rect.Right -= FImageWidth;
    else
      Rect.Left += FImageWidth;
  }
  if (IsStyleServicesEnabledEh() && !Ctl3D() && BorderStyle() == bsSingle && HandleAllocated()) {
    const DWORD Margins = DWORD(Perform(EM_GETMARGINS, 0, 0));
    // The low word is the left margin and the high word the right one. Margins of 1 change
    // nothing, while margins of 3 pull both sides in by 2.
    Rect.Left += LOWORD(Margins) - 1;
    Rect.Right += 1 - HIWORD(Margins);
  }
}

void TCustomDBEditEh::UpdateEditRect() {
  // The rectangle lives in the window, so there is nothing to set before the window exists.
  // EM_SETRECTNP does not repaint; a caller that needs new pixels must invalidate the control.
  if (!HandleAllocated()) return;
  TRect R;
  CalcEditRect(R);
  Perform(EM_SETRECTNP, 0, LPARAM(&R));
  Perform(EM_SCROLLCARET, 0, 0);
}

TRect TCustomDBEditEh::GetPaintTextRect() {
  const Integer W = ClientWidth(), H = ClientHeight(), B = buttonsWidth(), I = FImageWidth;
  // With a client area of 100 by 20, buttons of 16 and an image of 18, this gives (18, 0, 83, 20)
  // without a thin frame. Right-to-left shifts it by 16 - 18 + 1 = -1, to 17 up to 82.
  TRect R = hasThinFrame() ? TRect(I + 1, 1, W - B - 2, H - 1) : TRect(I, 0, W - B - 1, H);
  if (UseRightToLeftAlignment()) OffsetRect(R, B - I + 1, 0);
  return R;
}

TPoint TCustomDBEditEh::GetTextMargins() {
  TRect Edit;
  // The window's own formatting rectangle is preferred because the edit may have adjusted the one
  // it was given; the computed one serves until a window exists.
  if (HandleAllocated())
    Perform(EM_GETRECT, 0, LPARAM(&Edit));
  else
    CalcEditRect(Edit);
  // The image width is taken off because GetPaintTextRect already leaves room for it; what remains
  // is the gap between that edge and the text.
  const Integer Left =
      UseRightToLeftAlignment() ? ClientWidth() - Edit.Right - FImageWidth : Edit.Left - FImageWidth;
  Integer Top = 0;
  if (BorderStyle() == bsSingle) Top = Ctl3D() ? 1 : 2;
  return {Left, Top};
}

// ---------------------------------------------------------------------------
// buttons

void TCustomDBEditEh::UpdateButtonsBox() {
  if (!FButtonsBox) return;
  FButtonsBox->BeginLayout();
  // Entry 0 belongs to FEditButton and the collection follows from 1, so two extra buttons make
  // three entries.
  FButtonsBox->SetButtonsCount(FEditButtons->Count() + 1);
  FButtonsBox->FFlat = FFlat;
  // Only the height is used here, and it does not depend on the buttons' width. The position does,
  // so the rectangle is computed again after EndLayout.
  FButtonsBox->FMaxButtonHeight = GetButtonsRect().Height();
  FButtonsBox->Entry(0).EditButton = FEditButton;
  for (Integer I = 0; I < FEditButtons->Count(); ++I) FButtonsBox->Entry(I + 1).EditButton = FEditButtons->EditButton(I);
  FButtonsBox->EndLayout();
  if (FButtonsBox->FButtonsWidth == 0) {
    FButtonsBox->SetVisible(false);
    return;
  }
  FButtonsBox->SetBoundsRect(GetButtonsRect());
  FButtonsBox->SetVisible(true);
}

void TCustomDBEditEh::EditButtonsChanged(TObject*) {
  if (!HandleAllocated()) return;
  // The box must be laid out before the text rectangle, because CalcEditRect subtracts the box's
  // width.
  UpdateButtonsBox();
  UpdateButtonsState();
  UpdateEditRect();
  Invalidate();
}

void TCustomDBEditEh::UpdateButtonsState() {
  if (!FButtonsBox) return;
  FButtonsBox->SetBorderActive(FBorderActive);
  FButtonsBox->UpdateEditButtonControlsState();
  // The default action is worked out again for the main button and the collection's buttons alike,
  // so a caller need not know which one changed.
  FEditButton->SetParentDefinedDefaultAction(IsParentDefinedDefaultAction(FEditButton));
  for (Integer I = 0; I < FEditButtons->Count(); ++I) {
    TEditButtonEh* Button = FEditButtons->EditButton(I);
    Button->SetParentDefinedDefaultAction(IsParentDefinedDefaultAction(Button));
  }
}

// ---------------------------------------------------------------------------
// height

void TCustomDBEditEh::AdjustHeight() {
  Integer TextHeight = fontTextHeight();
  const Integer Frame = (Ctl3D() ? HeightFrame3D : HeightFrameThin) - (FFlat ? HeightFlatLess : 0);
  TCustomImageList* Images = FEditImage->Images();
  // The image can raise the height but not lower it: with text of 13, an image of 16 counts as 16
  // and one of 10 is ignored.
  if (Images && FEditImage->UseImageHeight() && Images->Height() > TextHeight) TextHeight = Images->Height();
  // With text of 13 and a border of 1, the height is 21 with Ctl3D and 19 without; flat edits get
  // 19 and 17.
  SetHeight(TextHeight + GetSystemMetrics(SM_CYBORDER) * Frame);
}

void TCustomDBEditEh::UpdateHeightStyle() {
  // csFixedHeight records that the height follows the font; CMFontChanged reads it to decide
  // whether to adjust again.
  if (AutoSize() && BorderStyle() == bsSingle) {
    FControlStyle.Include(csFixedHeight);
    AdjustHeight();
  } else {
    FControlStyle.Exclude(csFixedHeight);
  }
}

void TCustomDBEditEh::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  TCustomMaskEdit::SetAutoSize(Value);
  UpdateHeightStyle();
}

// ---------------------------------------------------------------------------
// the flat border

// Controls here are always new-style.
bool TCustomDBEditEh::useFlatFrame() {
  // With visual styles on, or without a sunken single border, the frame is left to the base class.
  return Ctl3D() && BorderStyle() == bsSingle && FFlat && !IsStyleServicesEnabledEh();
}

void TCustomDBEditEh::UpdateBorderActive() {
  // Properties are still arriving while loading, so the state is not worked out from half-read
  // values.
  if (ComponentState().Contains(csLoading)) return;
  const bool Active =
      ComponentState().Contains(csDesigning) || Focused() || FMouseAboveControl || FAlwaysShowBorder;
  // Focus and mouse messages often leave the state as it was; returning here avoids needless
  // repainting.
  if (Active == FBorderActive) return;
  FBorderActive = Active;
  if (useFlatFrame() && HandleAllocated()) {
    // The frame lies outside the client area, so it needs the window's device context, which must
    // be released after use.
    const HDC DC = GetWindowDC(Handle());
    PaintFlatBorder(DC, Active);
    ReleaseDC(Handle(), DC);
  }
  UpdateButtonsState();
}

void TCustomDBEditEh::PaintFlatBorder(HDC DC, bool Active) {
  // The coordinates are relative to the window's corner, so DC must come from GetWindowDC. The
  // frame is two rings of one pixel: the outer one is sunken when active, and the inner one has
  // the button face colour in both states.
  TRect R(0, 0, Width(), Height());
  if (Active)
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
  else
    FrameRect(DC, R, GetSysColorBrush(COLOR_BTNFACE));
  InflateRect(R, -1, -1);
  FrameRect(DC, R, GetSysColorBrush(COLOR_BTNFACE));
}

void TCustomDBEditEh::WMNCPaint(TWMNCPaint& Message) {
  // When the flat frame applies, the message is not passed on, since the standard frame would be
  // drawn over the same pixels.
  if (!useFlatFrame() || !HandleAllocated()) {
    DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
    return;
  }
  const HDC DC = GetWindowDC(Handle());
  PaintFlatBorder(DC, FBorderActive);
  ReleaseDC(Handle(), DC);
}

void TCustomDBEditEh::CMMouseEnter(TCMMouseEnter& Message) {
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  // The flag must change before the call, which derives the border state from it.
  FMouseAboveControl = true;
  UpdateBorderActive();
}

void TCustomDBEditEh::CMMouseLeave(TCMMouseLeave& Message) {
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
  FMouseAboveControl = false;
  UpdateBorderActive();
}

void TCustomDBEditEh::CMRecreateWnd(TMessage& Message) {
  // The focus is read before the base class replaces the window, as it may have moved by the time
  // that returns.
  const bool WasFocused = Focused();
  DispatchAs<TCustomMaskEdit>(Message);
  if (WasFocused) UpdateBorderActive();
}

// ---------------------------------------------------------------------------
// painting

TControlCanvas* TCustomDBEditEh::GetCanvas() {
  // The canvas is created on first use and then kept, so tooltip measuring and painting share it
  // along with the font last set on it.
  if (!FCanvas) {
    FCanvas = new TControlCanvas;
    FCanvas->SetControl(this);
  }
  return FCanvas;
}

TColor TCustomDBEditEh::GetBackColor() {
  if (IsCustomStyleActiveEh()) return StyleServices()->GetStyleColor(Enabled() ? scEdit : scEditDisabled);
  return StyleServices()->GetSystemColor(Color());
}

TColor TCustomDBEditEh::GetFontColor() {
  if (IsCustomStyleActiveEh())
    return StyleServices()->GetStyleFontColor(Enabled() ? sfEditBoxTextNormal : sfEditBoxTextDisabled);
  // Without a custom style, a disabled edit shows grey text whatever colour its font has.
  return StyleServices()->GetSystemColor(Enabled() ? Font()->Color() : clGrayText);
}

String TCustomDBEditEh::GetPaintCopyText() {
  // At design time an edit without live data shows its name, so that it can be told apart on the
  // form.
  if (ComponentState().Contains(csDesigning) && !FDataLink->Active()) return Name();
  TField* F = Field();
  // A paint copy shows the field's current text instead of the edit's own. That text has not
  // passed through the edit, so the character case is applied by hand below.
  if (!ControlState().Contains(csPaintCopy) || !F) return EditText();
  const String Shown = F->DisplayText();
  if (CharCase() == ecUpperCase) return AnsiUpperCase(Shown);
  if (CharCase() == ecLowerCase) return AnsiLowerCase(Shown);
  return Shown;
}

void TCustomDBEditEh::PaintWindow(HDC DC) {
  TAlignment Align = Alignment();
  // Align becomes the visual side here: right-aligned text in a right-to-left edit turns into left
  // and does not count as custom for its alignment.
  if (UseRightToLeftAlignment()) ChangeBiDiModeAlignment(Align);
  // Unfocused single-line text needs custom painting when it is not on the left, because the
  // window style leaves it at its reading start. Wrapped text is aligned by the style itself.
  const bool Custom = (Align != taLeftJustify && !FFocused && !FWordWrap) ||
                      ControlState().Contains(csPaintCopy) ||
                      (ComponentState().Contains(csDesigning) && !FDataLink->Active());
  if (!Custom) {
    syncMiddleEastExStyle(Align);
    TCustomMaskEdit::PaintWindow(DC);
  }
  // The inner edit fills its whole client area, so what the control adds
  // comes after it.
  PaintOnCanvas(GetCanvas(), DC, [&] {
    if (Custom) paintCustomText();
    if (FEditImage->Showing()) {
      TRect R = GetImageRect();
      InflateRect(R, -2, -1);
      // The clip keeps a large image from spilling over the text or the frame, and it is lifted
      // before the underline is drawn. FCanvas is set by now because GetCanvas ran as an argument
      // of this call.
      const HRGN Saved = SelectClipRectEh(FCanvas, R);
      DrawImageCenteredEh(FCanvas, R, FEditImage->Images(), FEditImage->ImageIndex(), /*Selected=*/false);
      RestoreClipRgnEh(FCanvas, Saved);
    }
    DrawHighlightRequired(FCanvas);
    if (FEmptyDataInfo->Showing()) FEmptyDataInfo->PaintEmptyDataInfo();
  });
}

void TCustomDBEditEh::paintCustomText() {
  TCanvas* C = FCanvas;
  C->SetFont(Font());
  C->Font()->SetColor(GetFontColor());
  TRect Client = ClientRect();
  C->Brush()->SetColor(GetBackColor());
  C->FillRect(Client);  // what the window's erasing does for the inner edit
  if (hasThinFrame()) {
    C->Brush()->SetColor(clWindowFrame);
    C->FrameRect(Client);
    C->Brush()->SetColor(GetBackColor());
  }
  String S = GetPaintCopyText();
  // The text is replaced by as many mask characters, so "abcd" is drawn as four of them. This
  // comes before measuring because the mask has its own width.
  if (PasswordChar() != Char(0)) S = String(S.length(), PasswordChar());
  TAlignment Align = Alignment();
  if (UseRightToLeftAlignment()) ChangeBiDiModeAlignment(Align);
  const TRect R = GetPaintTextRect();
  const TPoint Margins = GetTextMargins();
  const Integer TextWidth = C->TextWidth(S);
  Integer X = R.Left + Margins.X;
  if (Align == taRightJustify)
    X = R.Right - TextWidth - Margins.X;
  else if (Align == taCenter)
    X = (R.Right - TextWidth) / 2;
  if (SysLocale.MiddleEast && UseRightToLeftReading()) C->SetTextFlags(C->TextFlags() | ETO_RTLREADING);
  C->TextRect(R, X, Margins.Y, S);
}

// Right-to-left edits under a middle-east locale keep the window's
// extended style in step with their alignment and reading order.
void TCustomDBEditEh::syncMiddleEastExStyle(TAlignment Align) {
  if (!SysLocale.MiddleEast || !HandleAllocated() || !UseRightToLeftAlignment()) return;
  const LONG Old = GetWindowLong(Handle(), GWL_EXSTYLE);
  // The three bits are cleared and built up again, so one left from an earlier reading order does
  // not linger.
  LONG Style = Old & ~LONG(MiddleEastExStyles);
  if (UseRightToLeftReading()) Style |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) Style |= WS_EX_LEFTSCROLLBAR;
  const bool RightAligned = Align == taRightJustify;
  if (RightAligned != UseRightToLeftAlignment()) Style |= WS_EX_RIGHT;
  // The style is written only on a difference, since this runs during painting and a write sends
  // style messages to the window.
  if (Style != Old) SetWindowLong(Handle(), GWL_EXSTYLE, Style);
}

void TCustomDBEditEh::DrawHighlightRequired(TCanvas* Canvas) {
  if (!FHighlightRequired || !FDataLink->Active()) return;
  bool Draw = false;
  if (IsDataIndepended()) {
    // An unbound edit is judged by its own value, a bound one by its field. The bound case also
    // needs the dataset in edit or insert state, so browsing an empty required field shows no
    // underline.
    Draw = VarIsNull(Value()) || Text().isEmpty();
  } else {
    TDataSet* Data = FDataLink->DataSet();
    TField* F = Field();
    Draw = Data && (Data->State() == dsEdit || Data->State() == dsInsert) && F && F->Required() && F->IsNull();
  }
  // The handler is called even when Draw is false, so it also hears about edits that would get no
  // underline.
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(this, Draw);
  if (!Draw) return;
  TRect R;
  CalcEditRect(R);
  const Integer Y = ClientHeight() - 1;
  Canvas->Pen()->SetColor(RequiredUnderlineColor);
  Canvas->Pen()->SetStyle(psDot);
  Canvas->MoveTo(R.Left + 2, Y);
  // LineTo leaves out its end point: with a text rectangle from 18 to 84, the line runs from 20 to
  // 80 on the last client row.
  Canvas->LineTo(R.Right - 3, Y);
}

// ---------------------------------------------------------------------------
// cursor, colours, fonts, scale

void TCustomDBEditEh::WMSetCursor(TWMSetCursor& Message) {
  if (Message.HitTest == HTCLIENT) {
    POINT Screen{};
    GetCursorPos(Screen);
    // The button and image rectangles are in client coordinates, so the cursor position is
    // converted before testing.
    const TPoint P = ScreenToClient(Screen);
    if (PtInRect(GetButtonsRect(), P) || PtInRect(GetImageRect(), P)) {
      gdi::SetCursor(GetCursorHandle(crArrow));
      // A nonzero result marks the message as handled, so the text cursor does not replace the
      // arrow over the buttons or the image.
      Message.Result = 1;
      return;
    }
  }
  DispatchAs<TCustomMaskEdit>(reinterpret_cast<TMessage&>(Message));
}

void TCustomDBEditEh::CMColorChanged(TMessage& Message) {
  DispatchAs<TCustomMaskEdit>(Message);
  // The buttons are refreshed after the base class has dealt with the new colour, as
  // CMEnabledChanged does for the enabled state.
  UpdateButtonsState();
}

void TCustomDBEditEh::CMEnabledChanged(TMessage& Message) {
  DispatchAs<TCustomMaskEdit>(Message);
  UpdateButtonsState();
}

// The inner edit applies its own height first; the control's rule wins.
void TCustomDBEditEh::CMFontChanged(TMessage& Message) {
  DispatchAs<TCustomMaskEdit>(Message);
  const bool LoadingAtDesign =
      ComponentState().Contains(csLoading) && ComponentState().Contains(csDesigning);
  // A form being loaded in the designer keeps its stored height; in other cases a fixed-height
  // edit is fitted to the new font.
  if (FControlStyle.Contains(csFixedHeight) && !LoadingAtDesign) AdjustHeight();
  // This follows AdjustHeight because the rectangle is computed from the client height that call
  // may have changed.
  UpdateEditRect();
  if (FEmptyDataInfo) FEmptyDataInfo->RefreshDefaultFont();
  UpdateControlLabelPosition();
}

void TCustomDBEditEh::CMSysColorChange(TMessage& Message) {
  DispatchAs<TCustomMaskEdit>(Message);
  // Cached button bitmaps may still carry the previous system colours, so they are dropped and
  // drawn anew.
  ClearButtonsBitmapCacheEh();
}

void TCustomDBEditEh::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  // A font of its own has to be scaled here, while an inherited one is left alone. From 96 to 144,
  // a size of 8 becomes 12.
  if (M != D && FEmptyDataInfo && !FEmptyDataInfo->ParentFont()) {
    TFont* F = FEmptyDataInfo->Font();
    F->SetSize(MulDiv(F->Size(), M, D));
  }
  TCustomMaskEdit::ChangeScale(M, D, IsDpiChange);
}

// The platform's ShowHint is Tooltips or ShowHint, so following the parent
// sets the user's ShowHint and keeps the link to the parent.
void TCustomDBEditEh::CMParentShowHintChanged(TMessage&) {
  if (!ParentShowHint() || !Parent()) return;
  FShowHint = Parent()->ShowHint();
  UpdateShowHint();
  // The link is set last, so it holds whatever UpdateShowHint did to it.
  SetParentShowHint(true);
}
