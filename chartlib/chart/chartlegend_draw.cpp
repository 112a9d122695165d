// The legend drawn as CalcRect laid it out: frame, title, and per item its
// texts, check box, symbol and dividing line; and the symbol painter.
#include "chartlib/chart/chartlegend.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/chart/chart.h"
#include "chartlib/engine/seriesgroups.h"
#include "chartlib/engine/seriesmouse.h"
#include "platform/rtl/rtlmath.h"

namespace {

// The text styles whose first (second) column holds a number, drawn
// right-aligned.
bool firstPartRight(TLegendTextStyle S) {
  return S == ltsLeftValue || S == ltsLeftPercent || S == ltsXValue || S == ltsValue || S == ltsPercent ||
         S == ltsXAndValue || S == ltsXAndPercent;
}

bool secondPartRight(TLegendTextStyle S) {
  return S == ltsRightValue || S == ltsRightPercent || S == ltsXAndValue || S == ltsXAndPercent;
}

}  // namespace

// ---------------------------------------------------------------------------
// TLegendSymbol

void TLegendSymbol::drawEffects(TCanvas3D* C, const TRect& R) {
  if (!FShadow->ShouldDraw() && !FEmboss->ShouldDraw()) return;
  // Drawing a shadow or emboss may change the canvas brush, and Draw fills the symbol with that
  // same brush afterwards, so colour, style and bitmap are kept here and put back.
  TTeeBrush* Brush = C->Brush();
  const TColor Color = Brush->Color();
  const TBrushStyle Style = Brush->Style();
  TBitmap* Bitmap = Brush->Bitmap();
  if (FShadow->ShouldDraw()) FShadow->Draw(C, R);
  if (FEmboss->ShouldDraw()) FEmboss->Draw(C, R);
  Brush->SetColor(Color);
  Brush->SetStyle(Style);
  Brush->SetBitmap(Bitmap);
}

// Fills with whatever brush the caller left on the canvas, replacing only its colour or the
// gradient's end colour. The effects go first so that the symbol covers them.
void TLegendSymbol::Draw(TColor AColor, const TRect& R) {
  TCanvas3D* C = ILegend->Chart()->Canvas();
  drawEffects(C, R);
  if (!FDefaultPen) C->AssignVisiblePen(FPen.get());
  if (C->IsBrushGradientVisible()) {
    FGradient->SetEndColor(AColor);
  } else {
    if (C->Brush()->HasGradient()) C->Gradient()->SetVisible(false);
    C->Brush()->SetColor(AColor);
  }
  // Without an outline the fill takes one more pixel at the right and bottom. With one, the box is
  // drawn in by the pen's width: (10, 10, 30, 20) and width 1 give (11, 11, 29, 19).
  if (C->Pen()->Style() == psClear) {
    if (C->Brush()->Style() != bsClear) C->Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
    return;
  }
  // a black symbol on a black legend would vanish in its default frame
  if (FDefaultPen && AColor == clBlack && ILegend->Chart()->LegendColor == clBlack) C->Pen()->SetColor(clWhite);
  const Integer W = C->Pen()->Width();
  C->Rectangle(R.Left + W, R.Top + W, R.Right - W, R.Bottom - W);
}

// ---------------------------------------------------------------------------
// DrawLegend

void TCustomChartLegend::DrawLegend() {
  TCanvas3D* C = IChart->Canvas();
  C->BeginGroup(QStringLiteral("Legend"), Transform.get());
  // With no items (last below first) nothing is drawn, yet the bounds are still shifted and the
  // group is closed.
  if (ILastValue >= FFirstValue) {
    const bool Inverted = EffectiveInverted();
    // Begun before the frame so that frame, title and items blend as one; null at zero
    // transparency, when there is nothing to end.
    TTeeBlend* Blend = FGlobalTransp > 0 ? C->BeginBlending(ShapeBounds, FGlobalTransp) : nullptr;
    if (C->SupportsFullRotation())
      Draw(ShapeBounds, 0, 0);
    else
      Draw();
    if (IDrawTitle) drawTitle();
    C->BeginGroup(QStringLiteral("Items"), nullptr);
    drawItems(Inverted);
    C->EndGroup();
    if (Blend) C->EndBlending(Blend);
  }
  // Makes a custom-placed legend's bounds relative to the chart's corner: with ChartBounds at (50,
  // 20), a Left of 80 becomes 30. It has to follow the drawing, which reads the unshifted bounds.
  if (CustomPosition()) OffsetRect(ShapeBounds, -IChart->ChartBounds().Left, -IChart->ChartBounds().Top);
  C->EndGroup();
}

void TCustomChartLegend::drawTitle() {
  // With bounds from 100 to 200 and a title 40 wide, right alignment gives X 158 and centring
  // gives 130.
  const Integer W = TitleWidth();
  Integer X;
  switch (FTitle->TextAlignment()) {
    case taLeftJustify: X = ShapeBounds.Left + 2; break;
    case taRightJustify: X = ShapeBounds.Right - FTitle->Width() - 2; break;
    default: X = (ShapeBounds.Left + ShapeBounds.Right - W) / 2; break;
  }
  FTitle->MoveTo(X, ShapeBounds.Top + 2);
  FTitle->Draw();
  // The title may leave its own font on the canvas, and the items are written in the legend's.
  IChart->AssignFontToCanvas(Font());
}

// V names the value, the second argument of drawItem its slot on screen. With values 3 to 5,
// inverted order gives 5, 4, 3 the slots 0, 1, 2.
void TCustomChartLegend::drawItems(bool Inverted) {
  // Held only while the items are drawn; itemColor and drawCheckAndSymbol read it and accept null.
  IValuesSeries = ValuesSeries();
  ICustomFont = false;
  // Places recorded by an earlier drawing are dropped, as drawTexts and symbolRect record them
  // anew; custom items carry their own texts and stay.
  if (!FItems->Custom()) FItems->FItems.clear();
  if (Inverted)
    for (Integer V = ILastValue; V >= FFirstValue; --V) drawItem(V, ILastValue - V);
  else
    for (Integer V = FFirstValue; V <= ILastValue; ++V) drawItem(V, V - FFirstValue);
  IValuesSeries = nullptr;
}

TColor TCustomChartLegend::itemColor(Integer V) {
  if (FInternalStyle == lsSeries || FInternalStyle == lsLastValues) {
    TChartSeries* S = itemSeries(V);
    return S ? S->SeriesColor() : Font()->Color();
  }
  return IValuesSeries ? IValuesSeries->LegendItemColor(V) : Font()->Color();
}

void TCustomChartLegend::drawItem(Integer V, Integer S) {
  // Guards the lookup of IItems by slot and the division by FNumCols below.
  if (S >= ITotalItems || FNumCols == 0 || size_t(S) >= IItems.size()) return;
  TCanvas3D* C = IChart->Canvas();
  const bool Group = C->SupportsID;
  if (Group) C->BeginGroup(QString::number(S), nullptr);
  C->Brush()->SetColor(Color());
  C->Brush()->SetStyle(bsClear);
  C->SetBackMode(cbmTransparent);
  IChart->LegendPen = FSymbol->DefaultPen() ? nullptr : FSymbol->Pen();

  const Integer Frame = frameWidth();
  Integer TextX = FXLegendText;
  Integer Y = GetItemsTop() + FItemsTopMargin + 1;
  Integer SymbolX = ShapeBounds.Left + Frame / 2 + 6;
  if (FCheckBoxes) SymbolX += C->GetCheckBoxSize() + FTextSymbolGap;
  const Integer Row = Vertical() ? S : S / FNumCols;
  const Integer Column = Vertical() ? 0 : S % FNumCols;
  // The column's distance from the first one, zero in a vertical legend. TextX takes it only when
  // justified, because otherwise the items before have already moved FXLegendText on.
  Integer G = 0;
  for (Integer Col = 0; Col < Column; ++Col) G += ColumnWidth(Col);
  SymbolX += G;
  if (IJustify) TextX += G;
  // A symbol on the right goes past the three text parts of its column: widths 40, 20 and 0 with a
  // gap of 5 move it by 67.
  if (FSymbol->Position() == spRight) {
    const auto& W = ColumnWidths[std::min(size_t(Column), ColumnWidths.size() - 1)];
    SymbolX += W[0] + W[1] + W[2] + FTextSymbolGap + 2;
  }
  Y += Row * FItemHeight + FVertSpacing / 2;
  if (auto* Chart = dynamic_cast<TCustomChart*>(IChart); Chart && Chart->OnGetLegendPos)
    Chart->OnGetLegendPos(Chart, V, TextX, Y, SymbolX);
  TextX -= 2;
  if (FFontSeriesColor) C->Font()->SetColor(itemColor(V));
  // The texts come first because they fill in the item's record, to which symbolRect then adds the
  // symbol's rectangle.
  drawTexts(V, S, TextX, Y);
  const TRect Symbol = symbolRect(V, S, SymbolX, Y);
  drawCheckAndSymbol(V, IJustify ? G : 0, Y, Symbol);
  drawDividingLine(S, Y, G);
  // Unjustified horizontal items follow one another at their own widths. These positions carry
  // over from call to call, so the items must be drawn in slot order.
  if (!Vertical() && !IJustify) {
    const Integer W = ColumnWidth(S);
    FXLegendBox += W;
    FXLegendText += W;
    FXLegendColor += W;
  }
  if (Group) C->EndGroup();
}

void TCustomChartLegend::drawTexts(Integer V, Integer S, Integer X, Integer Y) {
  TCanvas3D* C = IChart->Canvas();
  TLegendItem* Custom = FItems->Custom() ? FItems->Find(V) : nullptr;
  TLegendItem* Record = Custom ? nullptr : FItems->Item(V);
  const Integer Column = Vertical() ? 0 : S % FNumCols;
  const auto& Widths = ColumnWidths[std::min(size_t(Column), ColumnWidths.size() - 1)];
  const bool Fitted = Vertical() || IJustify;
  // Declared outside the loop because the third part has no rule of its own and takes over the
  // second one's alignment.
  bool Right = false;
  for (size_t K = 0; K < 3; ++K) {
    const String Text = Custom ? Custom->Texts()[K] : IItems[size_t(S)][K];
    if (FInternalStyle == lsSeries)
      Right = false;
    else if (K == 0)
      Right = firstPartRight(FTextStyle);
    else if (K == 1)
      Right = secondPartRight(FTextStyle);
    const Integer PartWidth = Fitted ? Widths[K] : IItemsWidth[size_t(S)][K];
    // For a right-aligned part X moves to the right edge before writing, and the width is not
    // added again afterwards: from X 10, a fitted width of 40 ends the text at 46.
    if (Right) X += Fitted ? PartWidth - 4 : IChart->Canvas()->TextWidth(Text);
    const Integer Align = Right ? TeeTextAlignRight : TeeTextAlignLeft;
    if (!Text.isEmpty()) {
      Integer TX = X, TY = FCheckBoxes ? Y + 1 : Y;
      Integer TAlign = Align;
      // A custom place counts for the first part alone; the later parts go on from X.
      if (K == 0 && Custom && FItems->CustomPosition()) {
        TX = Custom->Left();
        TY = Custom->Top();
        TAlign = Custom->Align();
      } else if (K == 0 && Record) {
        Record->FLeft = TX;
        Record->FTop = TY;
        Record->FAlign = TAlign;
        Record->FText = IItems[size_t(S)];
      }
      if (K == 0) selectItemFont(V);
      if (!FFontSeriesColor) IChart->AssignFontToCanvas(Font());
      // The hover colour is set last, since assigning a font would overwrite it.
      if (IChart->Hover()->Visible() && FSelected && FSelected->Hover()->Visible() && FSelected->HoverIndex() == V)
        C->Font()->SetColor(FSelected->Hover()->Font()->Color());
      C->SetTextAlign(TAlign);
      C->TextOut(TX, TY, Text, TextFormat() == ttfHtml);
    }
    if (!Right) X += Fitted ? Widths[K] : PartWidth;
    X += ISpaceWidth;
  }
  C->SetTextAlign(TeeTextAlignLeft);
}

// An item's own font is selected for its texts; after one, the next item
// selects its own copy and its colour again.
void TCustomChartLegend::selectItemFont(Integer V) {
  TLegendItem* Item = FItems->Find(V);
  if (Item && Item->HasFont()) {
    IChart->AssignFontToCanvas(Item->Font());
    ICustomFont = true;
  } else if (ICustomFont) {
    IChart->AssignFontToCanvas(FItems->Item(V)->Font());
    if (FFontSeriesColor) IChart->Canvas()->Font()->SetColor(itemColor(V));
  }
}

TRect TCustomChartLegend::symbolRect(Integer V, Integer S, Integer X, Integer Y) {
  // A custom-placed item's rectangle is returned untouched; a computed one is stored in the item's
  // record below.
  if (FItems->Custom() && FItems->CustomPosition())
    if (TLegendItem* Custom = FItems->Find(V)) return Custom->SymbolRect;
  const size_t Slot = size_t(V - FFirstValue);
  const Integer Width = Slot < IColorWidths.size() ? IColorWidths[Slot] : IColorWidth;
  TRect R(X, Y, X + Width, Y);
  if (FSymbol->HeightUnits() == lcsPixels) {
    R.Bottom = Y + FSymbol->Height();
  } else {
    R.Bottom = Y + FItemHeight + 1;
    // Joined symbols touch their neighbours, so only the first slot is cut at the top and only the
    // last at the bottom. Unjoined, with Y 50, item height 20 and no spacing, the symbol runs from
    // 52 to 68, and a Height of 50 percent ends it at 60.
    const bool Joined = FSymbol->Continuous();
    if (!Joined || S == 0) R.Top = Y + 2;
    if (!Joined || S == ILastValue - FFirstValue) R.Bottom -= FVertSpacing + 3;
    if (FSymbol->Height() <= 100) R.Bottom = R.Top + Integer(Round(FSymbol->Height() * (R.Bottom - R.Top) * 0.01));
  }
  if (TLegendItem* Item = FItems->Find(V)) Item->SymbolRect = R;
  return R;
}

void TCustomChartLegend::drawCheckAndSymbol(Integer V, Integer G, Integer Y, const TRect& Symbol) {
  TCanvas3D* C = IChart->Canvas();
  auto checkBox = [&](bool Checked) {
    const Integer Box = C->GetCheckBoxSize();
    const Integer BoxY = Y + (FItemHeight - FVertSpacing - Box) / 2 - 1;
    const bool IsCheckBox = FCheckBoxesStyle == cbsCheck;
    // a printer has no themed controls: the box is drawn with plain lines
    if (IChart->Printing())
      TeeDrawCheckBoxLines(C, FXLegendBox + G, BoxY, Checked, Color(), IsCheckBox);
    else
      C->DrawCheckBox(FXLegendBox + G, BoxY, Checked, Color(), IsCheckBox);
  };
  switch (FInternalStyle) {
    case lsSeriesGroups:
      if (FCheckBoxes) checkBox(IChart->SeriesGroups()->Get(V)->Active() != gaNo);
      drawSymbol(nullptr, -1, V, Symbol);
      break;
    case lsValues:
      if (IValuesSeries) {
        // The transformed index, not V, serves both as the point to draw and as the index compared
        // with the selection.
        const Integer I = IValuesSeries->TransformValueIndex(V);
        drawSymbol(IValuesSeries, I, I, Symbol);
      } else
        drawSymbol(nullptr, -1, V, Symbol);
      break;
    default:
      if (FCheckBoxes) {
        TChartSeries* S = itemSeries(V);
        if (S) checkBox(S->Active());
        drawSymbol(S, -1, V, Symbol);
      } else {
        drawSymbol(IChart->ActiveSeriesLegend(V), -1, V, Symbol);
      }
      break;
  }
}

void TCustomChartLegend::drawSymbol(TChartSeries* ASeries, Integer ValueIndex, Integer SelectionIndex,
                                    const TRect& R) {
  // A handler replaces the whole painting, selection frame included, and is called even when the
  // symbols have no width.
  if (FSymbol->OnDraw) {
    FSymbol->OnDraw(FSymbol.get(), ASeries, SelectionIndex, R);
    return;
  }
  if (IColorWidth <= 0) return;
  TCanvas3D* C = IChart->Canvas();
  if (ASeries) {
    ASeries->DrawLegend(ValueIndex, R);
  } else {
    C->Brush()->SetStyle(bsSolid);
    FSymbol->Draw(clWhite, R);
  }
  if (!FSelected || !FSelected->Visible() || FSelected->ItemIndex() != SelectionIndex) return;
  C->AssignVisiblePen(FSelected->Pen());
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(R);
}

void TCustomChartLegend::drawDividingLine(Integer S, Integer Y, Integer G) {
  if (S == 0 || !FDividingLines->Visible()) return;
  TCanvas3D* C = IChart->Canvas();
  C->AssignVisiblePen(FDividingLines.get());
  C->SetBackMode(cbmTransparent);
  // Half the frame's pen, rounded up, keeps the line ends off the frame: a width of 3 gives 2.
  const Integer Half = Pen()->Visible() ? (Pen()->Width() + 1) / 2 : 0;
  const TRect& B = ShapeBounds;
  if (Vertical()) {
    const Integer LineY = Y - FVertSpacing / 2;
    C->DoHorizLine(B.Left + Half, B.Right - Half, LineY);
  } else if (S < FNumCols) {
    // The line spans the full height of the legend, so the items of the first row draw it for the
    // rows below as well.
    C->DoVertLine(B.Left + 1 + G, B.Top + Half, B.Bottom - Half);
  }
}
