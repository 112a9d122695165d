// TCustomDBAxisGridEh: the default painter of a data cell and its steps, the
// fill styles and highlight colours of cells, and the content writers that
// every cell painter of the grids uses.
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/incellcontrols.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/winroutines.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/styles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace gdi;

// ---------------------------------------------------------------------------
// colour mixing

TColor LightenColorEh(TColor Color1, TColor Color2, bool Ungray) {
  // ColorToRGB comes first because a system colour such as clWindow holds an index rather than
  // channel bytes, and the shifts below would take that index apart.
  const Cardinal C1 = Cardinal(ColorToRGB(Color1)), C2 = Cardinal(ColorToRGB(Color2));
  Cardinal Result = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8) {
    const double A = (C1 >> Shift) & 0xFF, B = (C2 >> Shift) & 0xFF;
    // Each channel is averaged, pulled 60% of the way to 225, and with Ungray pushed a quarter
    // further from 122. For 0 and 255 the steps give 127.5, then 186, then 202.
    double V = A + (B - A) * 0.5;
    V = V + (225 - V) * 0.6;
    // This step can leave the byte range, which is why the clamp follows: two channels of 255 give
    // 237 and then 265.75, stored as 255. Without the clamp the excess would spill into the next
    // channel.
    if (Ungray) V = V - (122 - V) * 0.25;
    // halves to even
    const long Byte = std::clamp(std::lrint(V), 0L, 255L);
    Result |= Cardinal(Byte) << Shift;
  }
  return TColor(Result);
}

// ---------------------------------------------------------------------------
// the default data cell

void TCustomDBAxisGridEh::DefaultDrawDataCell(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                              const TRect& AreaRect, TAxisColCellParamsEh* Params) {
  // Paints one data cell in a fixed order: frame offsets, colours, background, content, and the 3D
  // frame last. Params carries the results from step to step, so Background, Highlight, State and
  // IsCellFilled mean what the later steps expect only if this order is kept.
  bool Draw3D = IsCellDrawn3D(Cell.X, Cell.Y, Params->State);
  if (Params->BlankCell && !Params->The3DRectStored && Draw3D) Draw3D = IsBlankCell3D();
  const bool ByThemes = Params->DrawCellByThemes;
  TRect R = AreaRect;
  if (Draw3D) {
    // The offset loses the pixel that the flat and plain 3D cases take off the left edge, so text
    // keeps its column. With an offset of 4, a flat 3D cell starts one pixel further right and
    // adds 3.
    Params->XFrameOffs = AxisBar->GetDataCellHorzOffset() - 1;
    if (ByThemes) {
      // A themed cell grows two pixels to the right and down instead of shrinking, and it gets no
      // drawn frame at the end of this method.
      InflateCellRect(R, true, true);
    } else if (Flat()) {
      ++R.Left;
      ++R.Top;
    } else {
      InflateRect(R, -1, -1);
    }
  } else {
    Params->XFrameOffs = AxisBar->GetDataCellHorzOffset();
  }
  // The vertical offset follows the horizontal one but is capped at 2, and a flat grid takes one
  // more off. An XFrameOffs of 3 gives 2, or 1 when flat; it does not go below 0 through the flat
  // step.
  Params->YFrameOffs = std::min(Params->XFrameOffs, 2);
  if (Flat() && Params->YFrameOffs > 0) --Params->YFrameOffs;
  if (Params->BlankCell && !Params->SuppressActiveCellColor) Params->Background = FixedColor();
  // With SuppressActiveCellColor the current cell, or the whole current row under row select,
  // keeps its normal colours. For other cells HighlightDataCellColor may overwrite
  // Params->Background and the canvas font colour, so it has to run before the brush is set.
  if (Params->SuppressActiveCellColor && Cell.Y == Row() && (Cell.X == Col() || Options().Contains(goRowSelectEh)))
    Params->Highlight = false;
  else
    Params->Highlight =
        HighlightDataCellColor(AreaCell.X, AreaCell.Y, Params->Text, Params->State, Params->Background,
                               Canvas()->Font());
  // The background and content steps pass State on to the selection tests and styled painters, so
  // it must agree with Highlight before they run.
  if (Params->Highlight) Params->State.Include(gdSelected);
  // FillDataCellBackground both fills with this brush and compares its colour with the grid's own,
  // so the final Background must be in place by now.
  Canvas()->Brush()->SetColor(Params->Background);
  FillDataCellBackground(Cell, AreaCell, AxisBar, R, Params);
  if (!Params->BlankCell && DefaultDrawing() && R.Right > R.Left) {
    // A cell without a place box gets its background only. A child whose control implements
    // IInCellControlEh draws itself, a child with no control at all marks the place of the data
    // content, and a child with some other control is passed over here.
    if (TInCellPlaceBoxEh* Box = GetCellPlaceBox(Cell.X, Cell.Y)) {
      for (Integer I = 0; I < Box->ChildCount(); ++I) {
        TInCellPlaceBoxEh* Child = Box->GetChildItem(I);
        if (auto* Control = dynamic_cast<IInCellControlEh*>(Child->Control()))
          Control->Draw(Canvas(), Cell, AreaCell, AxisBar, R, Params, Child);
        else if (!Child->Control())
          DrawDataCellContentBox(Cell, AreaCell, AxisBar, R, Params, Child->CtrlClientRect());
      }
    }
  }
  // A blank cell is painted a second time in the border style over the plain fill, in place of any
  // content.
  if (Params->BlankCell) DrawCellInnerArea(R, Params->Highlight, Draw3D, Params);
  // The frame uses the full AreaRect and not the shrunken R, so its edges lie around the interior.
  // It is drawn last so that no fill covers it. Right and bottom edges are left out only for a
  // flat grid with style services enabled.
  if (Draw3D && !ByThemes)
    DrawCellFrame3D(Canvas(), AreaRect, false, false, true, !(Flat() && IsStyleServicesEnabledEh()), Flat());
}

// Paints the background once and records that in Params, so the content step does not fill again
// over it. IsCellFilled can also be set with nothing painted, when the background picture has to
// stay visible; it then only means that no fill is wanted.
void TCustomDBAxisGridEh::FillDataCellBackground(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                                 const TRect& ARect, TAxisColCellParamsEh* Params) {
  Params->CellBackgroundDrawnByThemed = false;
  Params->IsCellFilled = false;
  // a background picture shows through cells of the grid's own colour
  if (BackgroundDrawn() && Canvas()->Brush()->Color() == FInternalColor) Params->IsCellFilled = true;
  // Under row select a highlighted cell takes the styled background over its whole area and
  // returns early, without the overlay that ordinary cells get.
  if (Params->Highlight && Options().Contains(goRowSelectEh) &&
      IsCellSelectionHighlighted(Cell.X, Cell.Y, Params->State)) {
    // Undoes the shrinking done for a 3D cell so that the highlight runs on without gaps from cell
    // to cell. A flat cell lost a pixel at the left and top only, a plain 3D cell on each side,
    // hence the extra test for the right and bottom.
    TRect R2 = ARect;
    if (Params->The3DRect) {
      --R2.Left;
      --R2.Top;
      if (!Flat()) {
        ++R2.Right;
        ++R2.Bottom;
      }
    }
    // The plain colour goes down first and the styled background is laid over it; in the other
    // order the fill would wipe out the highlight.
    if (!Params->IsCellFilled) Canvas()->FillRect(R2);
    DrawCellBackgroundStyled(Cell.X, Cell.Y, AreaCell.X, AreaCell.Y, AxisBar, R2, Params->State, true);
    Params->CellBackgroundDrawnByThemed = true;
    Params->IsCellFilled = true;
    return;
  }
  if (!Params->IsCellFilled) Canvas()->FillRect(ARect);
  // Set before the overlay is called, so the overlay already sees the cell as filled.
  Params->IsCellFilled = true;
  FillDataCellBackgroundOverlay(Cell, AreaCell, AxisBar, ARect, Params);
}

// The area coordinates, the bar and the final flag are not used here; the call reduces to
// DrawCellBackground with the grid coordinates.
void TCustomDBAxisGridEh::DrawCellBackgroundStyled(Integer ACol, Integer ARow, Integer, Integer, TAxisBarEh*,
                                                   const TRect& ARect, TGridDrawState State, bool) {
  DrawCellBackground(ACol, ARow, ARect, State);
}

// Draws the cell's own data in one content box. ContentRect is relative to AreaRect and is moved
// by its left and top: with an area starting at 100, a box from 2 to 50 is painted from 102 to
// 150. The bar type then chooses between image, check box, picture and text.
void TCustomDBAxisGridEh::DrawDataCellContentBox(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                                 const TRect& AreaRect, TAxisColCellParamsEh* Params,
                                                 const TRect& ContentRect) {
  TRect R = ContentRect;
  OffsetRect(R, AreaRect.Left, AreaRect.Top);
  if (R.Right <= R.Left) return;
  TCanvas* C = Canvas();
  // Fills with whatever brush colour is current at the first call and does nothing afterwards, so
  // the branches below can each ask for a background without painting over earlier output.
  const auto FillOnce = [&](const TRect& Rect) {
    if (Params->IsCellFilled) return;
    C->FillRect(Rect);
    Params->IsCellFilled = true;
  };
  // A highlighted cell gets its styled background here, before any image or text, since that
  // background would otherwise cover them.
  if (Params->Highlight && IsCellSelectionHighlighted(Cell.X, Cell.Y, Params->State)) {
    FillOnce(R);
    DrawCellBackgroundStyled(Cell.X, Cell.Y, AreaCell.X, AreaCell.Y, AxisBar, R, Params->State, false);
    Params->CellBackgroundDrawnByThemed = true;
  }
  if (AxisBar->ImageList() && AxisBar->ShowImageAndText()) {
    const Integer W = AxisBar->ImageList()->Width();
    TRect ImageRect = R;
    // The image takes the list's width plus 4 pixels and the text starts one pixel after that.
    // With 16-pixel images the image area is 0 to 20 and the text begins at 21.
    ImageRect.Right = R.Left + W + 4;
    // If the cell is still unfilled, it is filled in the bar's own colour rather than in
    // Params->Background. The brush is then set back, because the writers below take their
    // background from it.
    C->Brush()->SetColor(AxisBar->Color());
    FillOnce(R);
    DrawCellImage(AxisBar->ImageList(), nullptr, C, ImageRect, Params->ImageIndex, 0, taCenter, ImageRect);
    C->Brush()->SetColor(Params->Background);
    // Narrowing R lets the switch below lay out the main content in the remaining width, with no
    // knowledge of the image.
    R.Left += W + 5;
  }
  switch (AxisBar->GetBarType()) {
    case ctKeyImageList:
      FillOnce(R);
      DrawCellImage(AxisBar->ImageList(), nullptr, C, R, Params->ImageIndex, 0, taCenter, R);
      break;
    case ctCheckboxes: {
      FillOnce(R);
      const TSize Box = CheckBoxSizeEh();
      TRect B = R;
      // Centres the box in each direction where there is room to spare. A 13-pixel box in a
      // 40-pixel cell starts 13 pixels in; in a smaller cell the rectangle keeps the cell's own
      // extent in that direction.
      if (R.Width() > Box.cx) {
        B.Left = R.Left + (R.Width() - Box.cx) / 2;
        B.Right = B.Left + Box.cx;
      }
      if (R.Height() > Box.cy) {
        B.Top = R.Top + (R.Height() - Box.cy) / 2;
        B.Bottom = B.Top + Box.cy;
      }
      PaintInCellButton(C, B, C->Brush()->Color(), bcsCheckboxEh, 0, Flat(), false, true, Params->CheckboxState);
      break;
    }
    case ctGraphicData:
      DrawCellDataArea(C, AxisBar, R, C->Brush()->Color(), !Params->IsCellFilled, 1.0);
      break;
    case ctInContentCellButton:
      break;
    default: {
      // The bar's WordWrap counts only when CurLineWordWrap agrees for this height; otherwise the
      // text is written as a single line. SingleLine is the exact opposite of WordWrap, so the
      // writer does not get both.
      const bool WordWrap = AxisBar->WordWrap() && AxisBar->CurLineWordWrap(R.Height());
      WriteCellTextForBar(Cell, AreaCell, AxisBar, C, R, !Params->IsCellFilled, Params->XFrameOffs,
                          Params->YFrameOffs, Params->Text, Params->Alignment, AxisBar->Layout(), WordWrap,
                          AxisBar->EndEllipsis(), 0, 0, !WordWrap);
    }
  }
}

bool TCustomDBAxisGridEh::CheckFillDataCell(TGridCoord Cell, TGridCoord, TAxisBarEh*, const TRect& AreaRect,
                                            TAxisColCellParamsEh* Params) {
  // Paints the cell background itself only for an unselected 3D cell that is themed or flat with
  // style services on. The result tells the caller whether that happened; on false nothing has
  // been drawn and the fill is still to be done.
  const bool Draw3D = IsCellDrawn3D(Cell.X, Cell.Y, Params->State);
  const bool Selected = ColCellParams()->State.Contains(gdSelected);
  const bool Fill =
      Draw3D && !Selected && (Params->DrawCellByThemes || (Flat() && IsStyleServicesEnabledEh()));
  if (Fill)
    FillCellThemed(Canvas(), Params->DrawCellByThemes ? cfstThemedEh : GetBorderFlatStyle(), AreaRect, false,
                   Selected, TRect(), false, false, clDefault);
  return Fill;
}

void TCustomDBAxisGridEh::DrawCellInnerArea(const TRect& ARect, bool Highlight, bool, TAxisColCellParamsEh* Params) {
  // ARect is passed as the clip as well, so themed output stays inside the inner area. Highlight
  // goes in as the hot flag.
  FillCellThemed(Canvas(), Params->DrawCellByThemes ? cfstThemedEh : GetBorderFlatStyle(), ARect, false, Highlight,
                 ARect, false, false, clDefault);
}

void TCustomDBAxisGridEh::FillCellThemed(TCanvas* ACanvas, Integer FillStyle, const TRect& ARect, bool Pressed,
                                         bool Hot, const TRect& ClipRect, bool, bool, TColor AColor) {
  // An empty ClipRect means no clipping. The clip matters to the themed branch only; the gradient
  // and solid branches cover the whole of ARect.
  const bool NoClip = ClipRect.IsEmpty();
  if (FillStyle == cfstThemedEh && IsStyleServicesEnabledEh()) {
    TCustomStyleServices* Style = StyleServices();
    const TThemedElementDetails Details =
        Style->GetElementDetails(Pressed || Hot ? tgFixedCellPressed : tgFixedCellNormal);
    // The brush colour is laid down first because a theme element may be partly transparent and
    // would otherwise show old pixels.
    ACanvas->FillRect(NoClip ? ARect : ClipRect);
    Style->DrawElement(ACanvas->Handle(), Details, ARect, NoClip ? nullptr : &ClipRect);
    return;
  }
  if (FillStyle == cfstGradientEh) {
    TColor Top;
    if (IsCustomStyleActiveEh()) {
      // The custom style supplies both ends of the gradient. The lower one travels in the canvas
      // brush, which the gradient call below reads as its end colour and which stays changed after
      // the return.
      TColor Bottom = clNone;
      GetCellStyleColorsDefault(Top, Bottom, Hot, Pressed);
      ACanvas->Brush()->SetColor(Bottom);
    } else if (Hot) {
      Top = MixColorsEh(ACanvas->Brush()->Color(), clWindow, 127);
    } else {
      Top = AColor != clDefault ? AColor : ColorToGrayEh(MixColorsEh(ACanvas->Brush()->Color(), Color(), 240));
    }
    FillRectGradientEh(ACanvas, ARect, Top, ACanvas->Brush()->Color());
    return;
  }
  // Reached by the solid style, and also by the themed style while style services are off.
  ACanvas->FillRect(ARect);
}

void TCustomDBAxisGridEh::GetCellStyleColors(TColor& FillColor, TColor& TextColor, TColor& GradientColor1,
                                             TColor& GradientColor2, Integer FillStyle, bool Flag1, bool Flag2) {
  // The outputs start as clNone and stay so without an active custom style or for an unknown fill
  // style, so callers can test for clNone instead of a result code.
  FillColor = TextColor = GradientColor1 = GradientColor2 = clNone;
  if (!IsCustomStyleActiveEh()) return;
  static constexpr TThemedGrid Themed[4] = {tgFixedCellNormal, tgFixedCellPressed, tgFixedCellHot,
                                            tgFixedCellPressed};
  static constexpr TThemedGrid Solid[4] = {tgClassicFixedCellNormal, tgClassicFixedCellPressed,
                                           tgClassicFixedCellHot, tgClassicFixedCellPressed};
  static constexpr TThemedGrid Gradient[4] = {tgGradientFixedCellNormal, tgGradientFixedCellPressed,
                                              tgGradientFixedCellHot, tgGradientFixedCellPressed};
  const TThemedGrid* Table = FillStyle == cfstThemedEh ? Themed : FillStyle == cfstSolidEh ? Solid : Gradient;
  if (FillStyle != cfstThemedEh && FillStyle != cfstSolidEh && FillStyle != cfstGradientEh) return;
  TCustomStyleServices* Style = StyleServices();
  // Flag1 selects the hot half of the table and Flag2 the pressed entry: true and false give index
  // 2, the hot element, while true and true give 3, the pressed one. Pressed therefore wins over
  // hot.
  const TThemedElementDetails Details = Style->GetElementDetails(Table[Integer(Flag1) * 2 + Integer(Flag2)]);
  Style->GetElementColor(Details, ecFillColor, FillColor);
  Style->GetElementColor(Details, ecTextColor, TextColor);
  if (FillStyle != cfstGradientEh) return;
  Style->GetElementColor(Details, ecGradientColor1, GradientColor1);
  Style->GetElementColor(Details, ecGradientColor2, GradientColor2);
}

void TCustomDBAxisGridEh::GetCellStyleColorsDefault(TColor& GradientColor1, TColor& GradientColor2, bool Flag1,
                                                    bool Flag2) {
  TColor Fill, Text;
  GetCellStyleColors(Fill, Text, GradientColor1, GradientColor2, cfstGradientEh, Flag1, Flag2);
}

bool TCustomDBAxisGridEh::HighlightDataCellColor(Integer DataCol, Integer DataRow, const String&,
                                                 TGridDrawState State, TColor& AColor, TFont* AFont) {
  // AColor and AFont are written only when the answer is true, so an unhighlighted cell keeps the
  // colours it came with.
  if (!Focused() || !State.Contains(gdSelected)) return false;
  // Plain highlight colours are used only when no styled selection will be painted; the cell
  // coordinates are given as -1 because the question is not about a particular cell. In the other
  // case the background becomes clBtnFace and the font keeps its colour.
  if (IsFocusInsideGrid() && !IsCellSelectionHighlighted(-1, -1, State)) {
    AColor = clHighlight;
    if (IsCustomStyleActiveEh())
      StyleServices()->GetElementColor(StyleServices()->GetElementDetails(tgClassicCellSelected), ecFillColor,
                                       AColor);
    AFont->SetColor(clHighlightText);
  } else {
    AColor = clBtnFace;
  }
  return true;
}

// ---------------------------------------------------------------------------
// pictures

TPicture* TCustomDBAxisGridEh::GetPictureForField(TAxisBarEh* AxisBar) {
  // The holder frees the picture if reading or assigning the graphic raises. On success release()
  // passes it to the caller, who must call Free on it.
  std::unique_ptr<TPicture, void (*)(TPicture*)> Picture(new TPicture, [](TPicture* P) { P->Free(); });
  TGraphic* Graphic = CreateGraphicFromFieldEh(AxisBar->Field(), true);
  Picture->SetGraphic(Graphic);
  FreeObjectEh(Graphic);
  return Picture.release();
}

namespace {
// The rectangle of a W x H picture in R: kept when it fits, else scaled into
// R keeping its aspect; centred.
TRect pictureRect(const TRect& R, Integer W, Integer H) {
  // The larger ratio decides the scale, so both sides fit. A 200 x 100 picture in a 50 x 50 area
  // has ratios 4 and 2, becomes 50 x 25 and is moved down by 12.
  TRect D(0, 0, W, H);
  if (W > R.Width() || H > R.Height()) {
    const double XRatio = double(W) / R.Width(), YRatio = double(H) / R.Height();
    if (XRatio <= YRatio) {
      D.Right = Integer(Round(W / YRatio));
      D.Bottom = R.Height();
    } else {
      D.Right = R.Width();
      D.Bottom = Integer(Round(H / XRatio));
    }
  }
  OffsetRect(D, R.Left + (R.Width() - D.Width()) / 2, R.Top + (R.Height() - D.Height()) / 2);
  return D;
}

void textCentred(TCanvas* C, const TRect& R, const String& Text) {
  // Text wider than R gets a negative offset and starts left of it, so both ends are cut evenly:
  // 50 pixels of text in 20 start at -15.
  C->TextRect(R, R.Left + (R.Width() - C->TextWidth(Text)) / 2, R.Top + (R.Height() - C->TextHeight(Text)) / 2,
              Text);
}
}  // namespace

void TCustomDBAxisGridEh::DrawCellDataArea(TCanvas* ACanvas, TAxisBarEh* AxisBar, const TRect& ARect, TColor,
                                           bool FillBackground, double Scale) {
  TRect R = ARect;
  // A picture must not come out mirrored on a right-to-left canvas. The guard puts the reflection
  // back on each of the returns below, and only if it was really removed here.
  const bool Unreflected = UnreflectCanvasForRect(R);
  const TScopeExit Restore([this, Unreflected] {
    if (Unreflected) ReflectCanvas();
  });
  if (!DrawGraphicData()) {
    ACanvas->Font()->Assign(Font());
    textCentred(ACanvas, R, AxisBar->Field() ? AxisBar->Field()->DisplayText() : String());
    return;
  }
  // Declared outside the try block so that the picture outlives it and is still valid when it is
  // drawn.
  std::unique_ptr<TPicture, void (*)(TPicture*)> Picture(nullptr, [](TPicture* P) { P->Free(); });
  try {
    Picture.reset(GetPictureForField(AxisBar));
  } catch (const Exception& E) {
    // Any failure to read the picture shows in the cell instead of raising
    // on every paint.
    ACanvas->Font()->Assign(Font());
    textCentred(ACanvas, R, E.Message + " - Incorrect image format.");
    return;
  }
  TGraphic* Graphic = Picture->Graphic();
  if (!Graphic || Graphic->Empty()) {
    if (FillBackground) ACanvas->FillRect(R);
    return;
  }
  // Scale applies to the natural size before fitting, so it cannot push the picture out of the
  // cell: pictureRect shrinks what is still too large. The product is cut to whole pixels.
  const Integer W = Integer(Picture->Width() * Scale), H = Integer(Picture->Height() * Scale);
  if (FillBackground) ACanvas->FillRect(R);
  ACanvas->StretchDraw(pictureRect(R, W, H), Graphic);
}

// ---------------------------------------------------------------------------
// the writers

namespace {
TAlignment swapped(TAlignment Alignment) {
  // Only left and right change places; centred text is the same in both directions.
  if (Alignment == taLeftJustify) return taRightJustify;
  if (Alignment == taRightJustify) return taLeftJustify;
  return Alignment;
}
}  // namespace

// The canvas in left-to-right mapping and the rectangle in device
// coordinates with its sides swapped, for the scope of the object.
class TCellWriterScopeEh {
public:
  // The rectangle is converted while the canvas still has its mirrored mapping; after
  // ChangeCanvasOrientation the result would be wrong. Mirroring makes the left edge the larger
  // number, hence the swap. R is changed in place, so callers pass a local copy.
  TCellWriterScopeEh(TCustomDBAxisGridEh* Grid, TCanvas* Canvas, TRect& R)
      : FGrid(Grid), FCanvas(Canvas), FMirrored(Grid->UseRightToLeftAlignment()) {
    if (!FMirrored) return;
    R = RectLogicalToDeviceEh(Canvas->Handle(), R);
    std::swap(R.Left, R.Right);
    Grid->ChangeCanvasOrientation(Canvas, false);
  }
  // Relies on the answer stored at construction, not on the grid's present alignment, so the
  // canvas is turned back exactly when it was turned.
  ~TCellWriterScopeEh() {
    if (FMirrored) FGrid->ChangeCanvasOrientation(FCanvas, true);
  }
  // A copy would run the destructor twice and flip the canvas a second time.
  TCellWriterScopeEh(const TCellWriterScopeEh&) = delete;
  TCellWriterScopeEh& operator=(const TCellWriterScopeEh&) = delete;
  bool Mirrored() const { return FMirrored; }

private:
  TCustomDBAxisGridEh* FGrid;
  TCanvas* FCanvas;
  bool FMirrored;
};

void TCustomDBAxisGridEh::WriteCellTextForBar(TGridCoord, TGridCoord, TAxisBarEh* AxisBar, TCanvas* ACanvas,
                                              const TRect& ARect, bool FillRect, Integer DX, Integer DY,
                                              const String& Text, TAlignment Alignment, TTextLayout Layout,
                                              bool WordWrap, bool EndEllipsis, Integer LeftMarg, Integer RightMarg,
                                              bool SingleLine) {
  WriteCellText(AxisBar, ACanvas, ARect, FillRect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMarg,
                RightMarg, SingleLine);
}

// Writes text on an unmirrored canvas and makes up for it by hand. Only when the grid is mirrored
// and the bar reads right to left are alignment and margins exchanged: left-justified text is then
// written right-justified. With no bar the grid's own direction decides.
void TCustomDBAxisGridEh::WriteCellText(TAxisBarEh* AxisBar, TCanvas* ACanvas, const TRect& ARect, bool FillRect,
                                        Integer DX, Integer DY, const String& Text, TAlignment Alignment,
                                        TTextLayout Layout, bool WordWrap, bool EndEllipsis, Integer LeftMarg,
                                        Integer RightMarg, bool SingleLine) {
  TRect R = ARect;
  const TCellWriterScopeEh Scope(this, ACanvas, R);
  const bool RightToLeft = AxisBar ? AxisBar->UseRightToLeftAlignment() : UseRightToLeftAlignment();
  if (Scope.Mirrored() && RightToLeft) {
    Alignment = swapped(Alignment);
    std::swap(LeftMarg, RightMarg);
  }
  DrawTextInRectEh(ACanvas, R, FillRect, DX, DY, Text, Alignment, Layout, WordWrap, EndEllipsis, LeftMarg, RightMarg,
                   RightToLeft, SingleLine);
}

void TCustomDBAxisGridEh::WriteCellTextVert(TAxisBarEh* AxisBar, TCanvas* ACanvas, const TRect& ARect,
                                            bool FillRect, Integer DX, Integer DY, const String& Text,
                                            TAlignment Alignment, TTextLayout Layout, bool EndEllipsis) {
  TRect R = ARect;
  const TCellWriterScopeEh Scope(this, ACanvas, R);
  const bool RightToLeft = AxisBar ? AxisBar->UseRightToLeftAlignment() : UseRightToLeftAlignment();
  // Same correction as in WriteCellText, but there are no margins to exchange here.
  if (Scope.Mirrored() && RightToLeft) Alignment = swapped(Alignment);
  DrawRotatedTextInRectEh(ACanvas, R, FillRect, DX, DY, Text, Alignment, Layout, false, EndEllipsis);
}

void TCustomDBAxisGridEh::DrawCellImage(TCustomImageList* ImageList, TBitmap* Bitmap, TCanvas* ACanvas,
                                        const TRect& ARect, Integer ImageIndex, Integer HorzOffset,
                                        TAlignment Alignment, const TRect& ClipRect) {
  TRect R = ARect, Clip = ClipRect;
  if (UseRightToLeftAlignment()) {
    // The clip has to be converted before the scope below changes the mapping, because the scope
    // looks after R alone.
    Clip = RectLogicalToDeviceEh(ACanvas->Handle(), Clip);
    std::swap(Clip.Left, Clip.Right);
  }
  const TCellWriterScopeEh Scope(this, ACanvas, R);
  DrawImageInRectEh(ImageList, Bitmap, ACanvas, R, ImageIndex, HorzOffset, 0, Alignment, Clip, 1.0, true);
}

void TCustomDBAxisGridEh::PaintInCellButton(TCanvas* ACanvas, const TRect& ARect, TColor BackColor,
                                            TDrawButtonControlStyleEh Style, Integer PressedHalf, bool IsFlat,
                                            bool Active, bool Enabled, TCheckBoxState State) {
  TRect R = ARect;
  const TCellWriterScopeEh Scope(this, ACanvas, R);
  PaintButtonControlEh(ACanvas, R, BackColor, Style, PressedHalf, IsFlat, Active, Enabled, State, 1.0, true);
}

// Draws a check box in the given state, whatever the name suggests. ARect is used as it stands,
// without the mirroring scope of the other painters.
void TCustomDBAxisGridEh::DrawCellFrameEdge(TCanvas* ACanvas, const TRect& ARect, bool IsFlat,
                                            TCheckBoxState State) {
  DrawCheckBoxEh(ACanvas->Handle(), ARect, State, true, IsFlat, false, false);
}

void TCustomDBAxisGridEh::DrawCellFrame3D(TCanvas* ACanvas, const TRect& ARect, bool Sunken, bool,
                                          bool LeftTopEdges, bool RightBottomEdges, bool IsFlat) {
  TRect R = ARect;
  const TCellWriterScopeEh Scope(this, ACanvas, R);
  const bool RightToLeft = Scope.Mirrored();
  const UINT Edge = Sunken ? BDR_SUNKENINNER : BDR_RAISEDINNER;
  // With the canvas unmirrored, the leading edge of a right-to-left cell is the right one, so the
  // left and right flags trade places.
  const UINT LeftTop = RightToLeft ? BF_TOP | BF_RIGHT : BF_LEFT | BF_TOP;
  const UINT RightBottom = RightToLeft ? BF_LEFT | BF_BOTTOM : BF_RIGHT | BF_BOTTOM;
  const HDC DC = ACanvas->Handle();
  const auto Edges = [&](UINT Flags) {
    // DrawEdge takes a writable rectangle, so each call works on a copy and R stays intact for the
    // next edge.
    TRect E = R;
    DrawEdge(DC, &E, Edge, Flags);
  };
  if (!IsFlat) {
    if (LeftTopEdges && RightBottomEdges) {
      Edges(BF_RECT);
    } else {
      // When a group is switched off only its vertical edge goes; the top and bottom edges are
      // still drawn.
      Edges(LeftTopEdges ? LeftTop : BF_TOP);
      Edges(RightBottomEdges ? RightBottom : BF_BOTTOM);
    }
    return;
  }
  // In the flat style some edges are lines in the current brush colour, so the caller's brush
  // decides how they look. The pen keeps that colour afterwards.
  ACanvas->Pen()->SetColor(ACanvas->Brush()->Color());
  const auto Line = [&](TPoint A, TPoint B) {
    ACanvas->MoveTo(A.X, A.Y);
    ACanvas->LineTo(B.X, B.Y);
  };
  if (RightToLeft) {
    Line({R.Left, R.Bottom - 1}, {R.Right, R.Bottom - 1});
    if (RightBottomEdges) Edges(BF_LEFT);
    Edges(BF_TOP);
    // LineTo leaves out its end point, so the line aims one pixel above the top. For a cell from
    // 10 to 30 it runs from 29 to 9 and paints 29 down to 10.
    if (LeftTopEdges) Line({R.Right - 1, R.Bottom - 1}, {R.Right - 1, R.Top - 1});
    return;
  }
  if (RightBottomEdges) {
    const std::array<TPoint, 3> Points{TPoint{R.Left, R.Bottom - 1}, TPoint{R.Right - 1, R.Bottom - 1},
                                       TPoint{R.Right - 1, R.Top - 1}};
    ACanvas->Polyline(Points);
  } else {
    Line({R.Left, R.Bottom - 1}, {R.Right, R.Bottom - 1});
  }
  // Drawn after the lines, so the raised edge wins where they share a corner pixel.
  Edges(LeftTopEdges ? LeftTop : BF_TOP);
}
