// TCustomDBAxisGridEh: the data hint of a cell (its clipped text, the state
// text of check boxes and images, the hints of in-cell buttons and layout
// objects) and the hot-tracked image and text bounds that act as links.
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/lahintwindow.h"
#include "gridlib/base/lahost.h"
#include "gridlib/base/laobjects.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/editbuttons.h"
#include "platform/db/fields.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/application.h"

using namespace gdi;

// Measures the text without drawing it, in the font now selected in Canvas, and hands the size
// back in TextWidth and TextHeight. SingleLine counts only when WordWrap is off. DT_NOPREFIX makes
// an ampersand count as an ordinary character.
bool CellTextOverflowsEh(UINT DrawTextFlags, TCanvas* Canvas, Integer ExtraMargin, Integer Interlinear,
                         const String& Text, TRect Rect, bool WordWrap, bool SingleLine, Integer& TextWidth,
                         Integer& TextHeight, TAlignment Alignment, bool EndEllipsis) {
  UINT Flags = DrawTextFlags | DT_CALCRECT | DT_NOPREFIX;
  if (WordWrap) Flags |= DT_WORDBREAK;
  else if (SingleLine) Flags |= DT_SINGLELINE;
  Integer W = Rect.Width() - ExtraMargin - 4;
  if (W <= 0) W = 1;
  // Only the comparison at the end sees this cut, since W is already computed. With a 100 pixel
  // Rect and no ExtraMargin, wrapping uses 96 pixels but text wider than 93 overflows.
  if (EndEllipsis && Alignment != taLeftJustify) Rect.Right -= 3;
  TRect Measured(0, 0, W, 0);
  DrawText(Canvas->Handle(), Text.constData(), Integer(Text.size()), &Measured, Flags);
  TextWidth = Measured.Width();
  TextHeight = Measured.Height();
  // A Rect 20 high with Interlinear 4 allows 17 pixels of text height; 18 counts as overflow.
  return Rect.Width() - ExtraMargin - 4 < TextWidth || Rect.Height() - Interlinear + 1 < TextHeight;
}

// ---------------------------------------------------------------------------
// the data hint

namespace {
// An index of -1, as from a failed key lookup, or one past the end gives an empty string.
String pickListItem(TAxisBarEh* Bar, Integer Index) {
  return Index >= 0 && Index < Bar->PickList()->Count() ? Bar->PickList()->Strings(Index) : String();
}

// The bar's own setting when assigned, else the grid's default.
String hintTextOf(TAxisBarEh* Bar, bool ToolTips) {
  if (!ToolTips) return String();
  switch (Bar->GetBarType()) {
    // The key list turns the field's text into an index, and the pick list entry at that index is
    // the hint. The two lists must therefore keep the same order.
    case ctKeyImageList:
      return pickListItem(Bar, Bar->Field() ? Bar->KeyList()->IndexOf(Bar->Field()->Text()) : -1);
    case ctCheckboxes:
      return pickListItem(Bar, Integer(Bar->CheckboxState()));
    default:
      return Bar->Field() ? Bar->DisplayText() : String();
  }
}
}  // namespace

// Tries three sources in turn: a layout object under the cursor, an in-cell button, then the
// cell's own text. The first two return early, so a cell with a layout host never falls through to
// the text hint, even when no object is hit.
void TCustomDBAxisGridEh::DefaultFillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                                                      TDBAxisGridDataHintParamsEh* Params) {
  String Text = hintTextOf(AxisBar, AxisBar->ToolTips());
  const TRect CellR = CellEditRectAbs(Cell.X, Cell.Y);
  const TPoint InCell{CursorPos.X - CellR.Left, CursorPos.Y - CellR.Top};
  TInCellPlaceBoxEh* Box = GetInCellControlAtPos(Cell.X, Cell.Y, InCell.X, InCell.Y);

  if (auto* Host = dynamic_cast<TLaHost*>(GetCellLaHost(Cell.X, Cell.Y, AxisBar))) {
    // the host lies in the bar's own part of a cell that holds several
    const TRect Part = CellEditRectAbs(Cell.X, Cell.Y, AxisBar);
    TLaObjectEh* Object = Host->GetLaObjectAtPoint(TPoint{CursorPos.X - Part.Left, CursorPos.Y - Part.Top});
    if (!Object) return;
    TLaHintInfoEventArgs Args;
    Args.InitEventArgs(Object);
    // The hit object and then its ancestors fill the same Args until one sets Handled, so a parent
    // can supply a hint its child lacks.
    for (TLaObjectEh* O = Object; O && !Args.Handled; O = O->Parent()) O->FillHintInfo(&Args);
    if (Args.HintText.isEmpty() && !Args.HintObject) return;
    Params->HintWindowClass = TLaHintWindowEh::StaticClass();
    // When only a HintObject was given, a fixed non-empty text stands in, because an empty HintStr
    // means no hint, as at the end of this method.
    Params->HintStr = Args.HintText.isEmpty() ? QStringLiteral("<HintData>") : GetShortHint(Args.HintText);
    Params->HintData = Params;
    Params->FLaHintObject = Args.HintObject;
    if (Args.HideTimeout != 0) Params->HideTimeout = Args.HideTimeout;
    TRect R = Host->LaObjectInHostRect(Object);
    // CursorRect still holds the cell's origin here, so the shift must come before it is narrowed
    // to the object.
    OffsetRect(R, Params->CursorRect.Left, Params->CursorRect.Top);
    Params->CursorRect = R;
    return;
  }

  if (auto* Button = Box ? dynamic_cast<TEditButtonEh*>(Box->Control()) : nullptr) {
    TInCellPlaceBoxEh* CellBox = GetCellPlaceBox(Cell.X, Cell.Y);
    TRect R = Box->CtrlClientRect();
    OffsetRect(R, Params->CursorRect.Left + CellBox->CellMargin.X, Params->CursorRect.Top + CellBox->CellMargin.Y);
    Params->HintStr = Button->Hint();
    Params->CursorRect = R;
    Params->EditButtonControl = Button;
    Params->HideTimeout = Application->HintHidePause();
    return;
  }

  TRect R = CellRectAbs(Cell.X, Cell.Y, true);
  const Integer VertLine = GetVertLineWidth(), HorzLine = GetHorzLineWidth();
  if (UseRightToLeftAlignment()) R.Left += VertLine;
  else R.Right -= VertLine;
  R.Bottom -= HorzLine;
  AxisBar->SetTextArea(R);
  const Integer TextRight = R.Right;
  // With a button shown all the time, the hint area ends where the text ends, and a cursor beyond
  // that point gets no text from the bar.
  if (AxisBar->AlwaysShowEditButton()) {
    Params->CursorRect.Right = std::min(Params->CursorRect.Right, TextRight);
    if (CursorPos.X > TextRight) Text.clear();  // over the button
  }
  TRect T = Params->CursorRect;
  T.Left = R.Left;
  const TAxisBarEhType Type = AxisBar->GetBarType();
  // A picture or check box doesn't show its text in the cell, so that text counts as hidden
  // whatever its width and skips the measuring below.
  const bool StateText = Type == ctKeyImageList || Type == ctCheckboxes;
  TAlignment Align = StateText ? taLeftJustify : AxisBar->Alignment();
  const bool WordWrap = AxisBar->WordWrap() && AxisBar->CurLineWordWrap(R.Height());

  // HintFont creates FHintFont on first use, so this call must come before the direct uses of the
  // field below.
  HintFont()->Assign(AxisBar->Font());
  TAxisColCellParamsEh* CellParams = ColCellParams();
  AxisBar->FillColCellParams(CellParams);
  CellParams->Background = Canvas()->Brush()->Color();
  CellParams->Font = FHintFont;
  CellParams->State = TGridDrawState();
  CellParams->Alignment = Align;
  // The parameters are filled with the computed values first, so that GetCellParams and
  // GetColCellParams can change them; text and alignment are read back afterwards.
  CellParams->Text = Text;
  CellParams->Col = Cell.X;
  CellParams->Row = Cell.Y;
  GetCellParams(AxisBar, FHintFont, CellParams->Background, CellParams->State);
  AxisBar->GetColCellParams(false, CellParams);
  // Undoes any cell colour, which could be unreadable on the hint's background; other font changes
  // remain. The font then goes to the canvas, because the measuring uses it.
  FHintFont->SetColor(clWindowText);
  Text = CellParams->Text;
  Align = CellParams->Alignment;
  Canvas()->Font()->Assign(FHintFont);

  Integer TW = 0, TH = 0;
  const bool Overflows =
      StateText || CellTextOverflowsEh(UseRightToLeftReading() ? DT_RTLREADING : 0, Canvas(), WordWrap ? 2 : 0,
                                       FInterlinear, Text, T, WordWrap, !WordWrap, TW, TH, AxisBar->Alignment(),
                                       AxisBar->EndEllipsis());
  const Integer FrameTop = Flat() ? 2 : 1;
  // Right-aligned text that fits still gets a hint when the cursor area stops more than 2 pixels
  // short of the text edge, for example at 90 when TextRight is 100.
  if (!Overflows && !(Align == taRightJustify && T.Right < TextRight - 2)) {
    Params->HintStr.clear();
    return;
  }
  Params->HintStr = Text;
  Params->CursorRect = T;
  // Places the hint over the cell's text. With TextRight 200 and TW 150, right alignment gives 44,
  // and 45 after the increment below. Centred with T.Left 100 it gives 200 + 75 - 150 - 48 - 5 =
  // 72, then 73.
  switch (Align) {
    case taRightJustify: Params->HintPos = TPoint{TextRight - TW - 6, T.Top - FrameTop}; break;
    case taCenter:
      Params->HintPos = TPoint{TextRight + TW / 2 - TW - (TextRight - T.Left - 4) / 2 - 5, T.Top - FrameTop};
      break;
    default: Params->HintPos = TPoint{T.Left - 1, T.Top - FrameTop};
  }
  ++Params->HintPos.X;
  if (AxisBar->UseRightToLeftAlignment()) Params->HintPos.X = ClientWidth() - Params->HintPos.X;
  if (WordWrap) Params->HintMaxWidth = T.Right - T.Left - 4;
}

TFont* TCustomDBAxisGridEh::HintFont() {
  if (!FHintFont) FHintFont = new TFont();
  return FHintFont;
}

// ---------------------------------------------------------------------------
// text bounds and hot tracking

void TCustomDBAxisGridEh::UpdateCellTextBoundsForCell(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) {
  GetColumnCellTextBounds(TPoint{ColWidths(ACol), RowHeights(ARow)}, AxisBar);
}

// Fills FMouseCellTextBounds with rectangles relative to the cell. The order matters to the link
// tests below: with image and text, index 0 is the image and 1 the text; otherwise index 0 is the
// only entry.
void TCustomDBAxisGridEh::GetColumnCellTextBounds(TPoint CellSize, TAxisBarEh* AxisBar) {
  FMouseCellTextBounds.clear();
  TCustomImageList* Images = AxisBar->ImageList();
  const bool ImageOnly = Images && !AxisBar->ShowImageAndText();
  TSize S;
  TAlignment A;
  if (ImageOnly) {
    S = {Images->Width(), Images->Height()};
    A = taCenter;
  } else {
    S = Canvas()->TextExtent(FDataLink->Active() ? AxisBar->GetTextValue(true) : String());
    A = AxisBar->Alignment();
  }
  if (Images && AxisBar->ShowImageAndText()) FMouseCellTextBounds.push_back(TRect(0, 0, Images->Width(), Images->Height()));
  const Integer LeftMargin = AxisBar->GetCellEditorLeftMargin();
  TRect B(0, 0, S.cx, S.cy);
  OffsetRect(B, LeftMargin, 0);
  TRect Q(LeftMargin, 0, CellSize.X - AxisBar->GetCellEditorRightMargin() - AxisBar->EditButtonsWidth(), CellSize.Y);
  switch (A) {
    case taRightJustify:
      Q.Top += 2;
      Q.Right -= 2;
      Q.Bottom -= 2;
      // With Q.Right at 98 and text 30 wide, the shift is 66, so the text spans 66 to 96.
      OffsetRect(B, Q.Right - B.Right - 2, 2);
      break;
    case taCenter: {
      Q.Top += 2;
      Q.Bottom -= 2;
      const Integer W = B.Width();
      // Text wider than the area starts left of it: width 140 in 100 gives -20 to 120 when Q.Left
      // is 0.
      B.Left = Q.Left + (Q.Width() - W) / 2;
      B.Right = B.Left + W;
      break;
    }
    default:
      OffsetRect(B, 2, 2);
      Q.Left += 2;
      Q.Top += 2;
      // The bounds are cut to the visible area, so the part of a long text hidden under the
      // buttons doesn't react as a link.
      B.Right = std::min(B.Right, Q.Right);
      B.Bottom = std::min(B.Bottom, Q.Bottom);
  }
  switch (AxisBar->Layout()) {
    case tlBottom: OffsetRect(B, 0, CellSize.Y - B.Bottom); break;
    // Subtracting B.Top cancels the offset given above: a height of 14 at Top 2 in a 20 pixel cell
    // moves by 1, to Top 3.
    case tlCenter: OffsetRect(B, 0, (CellSize.Y - B.Height()) / 2 - B.Top); break;
    default: break;
  }
  if (UseRightToLeftAlignment()) B = MirrorRectInRectEh(TRect(0, 0, CellSize.X, CellSize.Y), B);
  FMouseCellTextBounds.push_back(B);
  FMouseCellTextBoundsObsolete = false;
  // The old index belonged to the previous rectangles. The link flags are stored with the new
  // ones, so the hot tests needn't ask the bar again.
  FMousePointInCellTextBoundIndex = -1;
  FCellDataWantAsLink = AxisBar->GetCellDataIsLink();
  FCellImageWantAsLink = AxisBar->GetCellImageIsLink();
}

// Right and bottom edges are exclusive: a rectangle from 10 to 40 takes X 10 to 39. Any cell but
// the hot one gives -1, since the stored bounds describe a single cell.
Integer TCustomDBAxisGridEh::GetHotCellTextBoundIndex(Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (!(TGridCoord{ACol, ARow} == HotTrackCell())) return -1;
  for (Integer I = 0; I < Integer(FMouseCellTextBounds.size()); ++I) {
    const TRect& R = FMouseCellTextBounds[I];
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return I;
  }
  return -1;
}

void TCustomDBAxisGridEh::UpdateHotTrackAtPos(TPoint Pos) {
  // Read before the inherited call, which may move the hot cell. On a change only the bounds are
  // renewed; the test of the position inside the cell waits for the next move within it.
  const TGridCoord Old = HotTrackCell();
  TCustomGridEh::UpdateHotTrackAtPos(Pos);
  const TGridCoord Cell = HotTrackCell();
  if (!(Cell == Old)) {
    UpdateCellTextBoundsAtPos(Cell.X, Cell.Y);
    return;
  }
  if (Cell.X < 0 || Cell.Y < 0) return;
  const TRect R = CellRect(Cell.X, Cell.Y, true);
  SetHotTrackInCellControl(Cell, GetInCellControlAtPos(Cell.X, Cell.Y, Pos.X - R.Left, Pos.Y - R.Top));
  const Integer Index = GetHotCellTextBoundIndex(Cell.X, Cell.Y, Pos.X - R.Left, Pos.Y - R.Top);
  // Repaints only when the pointer enters or leaves a rectangle, not on every mouse move.
  if (Index == FMousePointInCellTextBoundIndex) return;
  FMousePointInCellTextBoundIndex = Index;
  InvalidateCell(Cell.X, Cell.Y);
}

void TCustomDBAxisGridEh::SetHotTrackInCellControl(TGridCoord Cell, TInCellPlaceBoxEh* Control) {
  if (Control != FHotTrackInCellControl) InvalidateCell(Cell.X, Cell.Y);
  FHotTrackInCellControl = Control;
}

bool TCustomDBAxisGridEh::IsMouseInCellTextBound() {
  if (!FHotTrackAxisBar) return false;
  const bool WithImage = FHotTrackAxisBar->ImageList() && FHotTrackAxisBar->ShowImageAndText();
  // With image and text the text sits at index 1, so hovering over the image at 0 doesn't count.
  // Index -1, no hit, fails in both cases.
  return FCellDataWantAsLink && FMousePointInCellTextBoundIndex >= (WithImage ? 1 : 0);
}

bool TCustomDBAxisGridEh::IsHotImageLink() {
  if (!FHotTrackAxisBar || !FHotTrackAxisBar->ImageList() || !FCellImageWantAsLink) return false;
  // Beside text, only index 0 is the image; in an image-only cell any hit is on it.
  return FHotTrackAxisBar->ShowImageAndText() ? FMousePointInCellTextBoundIndex == 0
                                              : FMousePointInCellTextBoundIndex >= 0;
}

bool TCustomDBAxisGridEh::IsHotDataLink() { return IsMouseInCellTextBound() || IsHotImageLink(); }
