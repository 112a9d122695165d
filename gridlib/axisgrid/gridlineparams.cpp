/*
 * Resolves the grid's line and border settings, keeping values set by hand apart from defaults
 * worked out on each read. For the data-line switches and the border's own-draw mode a stored flag
 * tells the two apart; for colours clDefault marks the unset state. An unset dark or bright colour
 * then comes from the custom style, the theme or the colour scheme. Setters that keep their own
 * field return early on an unchanged value, and otherwise have the grid repaint, lay out again or
 * recreate its window.
 */
#include "gridlib/axisgrid/gridlineparams.h"

#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "platform/os/sysinfo.h"

// ---------------------------------------------------------------------------
// TDBAxisGridLineParamsEh

TDBAxisGridLineParamsEh::TDBAxisGridLineParamsEh(TCustomDBAxisGridEh* AGrid) : TGridLineColorsEh(AGrid) {}

TCustomDBAxisGridEh* TDBAxisGridLineParamsEh::GetGrid() const { return static_cast<TCustomDBAxisGridEh*>(Grid()); }

void TDBAxisGridLineParamsEh::repaint() {
  if (GetGrid()) GetGrid()->Invalidate();
}

// Row heights follow the horizontal lines, so those take a new layout.
void TDBAxisGridLineParamsEh::relayout() {
  if (GetGrid()) GetGrid()->LayoutChanged();
}

// Runs when DataHorzLines is read while unset and whenever the stored flag changes, so a
// descendant has to override it before either happens.
bool TDBAxisGridLineParamsEh::DefaultDataHorzLines() {
  throw Exception("Realize DefaultDataHorzLines in an inherited class");
}

bool TDBAxisGridLineParamsEh::DefaultDataVertLines() {
  throw Exception("Realize DefaultDataVertLines in an inherited class");
}

// An override has to answer one of the four scheme values, because styleBorderColor indexes a
// four-element array with it.
TDBGridLinesColorSchemeEh TDBAxisGridLineParamsEh::GetActualColorScheme() {
  throw Exception("Realize GetActualColorScheme in an inherited class");
}

void TDBAxisGridLineParamsEh::SetDataHorzLines(bool Value) {
  if (FDataHorzLinesStored && FDataHorzLines == Value) return;
  // The flag goes first because its setter loads the default into the field. With a default of
  // true and Value false, the field becomes true here and false on the next line; in the other
  // order the caller's value would be lost.
  SetDataHorzLinesStored(true);
  FDataHorzLines = Value;
  relayout();
}

void TDBAxisGridLineParamsEh::SetDataHorzLinesStored(bool Value) {
  if (FDataHorzLinesStored == Value) return;
  FDataHorzLinesStored = Value;
  FDataHorzLines = DefaultDataHorzLines();
  relayout();
}

void TDBAxisGridLineParamsEh::SetDataVertLines(bool Value) {
  // A value equal to the default is still stored the first time, since this return needs the flag
  // to be set already.
  if (FDataVertLinesStored && FDataVertLines == Value) return;
  SetDataVertLinesStored(true);
  FDataVertLines = Value;
  repaint();
}

void TDBAxisGridLineParamsEh::SetDataVertLinesStored(bool Value) {
  if (FDataVertLinesStored == Value) return;
  FDataVertLinesStored = Value;
  FDataVertLines = DefaultDataVertLines();
  repaint();
}

template <typename T>
static bool changeValue(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

void TDBAxisGridLineParamsEh::SetDataBoundaryColor(TColor Value) {
  if (changeValue(FDataBoundaryColor, Value)) repaint();
}

void TDBAxisGridLineParamsEh::SetGridBoundaries(bool Value) {
  if (changeValue(FGridBoundaries, Value)) repaint();
}

void TDBAxisGridLineParamsEh::SetColorScheme(TDBGridLinesColorSchemeEh Value) {
  if (changeValue(FColorScheme, Value)) repaint();
}

void TDBAxisGridLineParamsEh::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) {
  if (changeValue(FVertEmptySpaceStyle, Value)) repaint();
}

TColor TDBAxisGridLineParamsEh::styleBorderColor(const TThemedGrid (&Elements)[4]) {
  TColor Color = clNone;
  // The scheme's ordinal picks the element: glcsClassicEh is 1 and takes the second entry.
  StyleServices()->GetElementColor(StyleServices()->GetElementDetails(Elements[GetActualColorScheme()]),
                                   ecBorderColor, Color);
  return Color;
}

TColor TDBAxisGridLineParamsEh::GetBrightColor() {
  if (BrightColor() != clDefault) return TGridLineColorsEh::GetBrightColor();
  if (IsCustomStyleActiveEh())
    return styleBorderColor({tgCellNormal, tgClassicCellNormal, tgGradientCellNormal, tgCellNormal});
  if (StyleServices()->Enabled() && GetActualColorScheme() == glcsThemedEh) return clBtnFace;
  return TGridLineColorsEh::GetBrightColor();
}

TColor TDBAxisGridLineParamsEh::GetDarkColor() {
  if (DarkColor() != clDefault) return TGridLineColorsEh::GetDarkColor();
  if (IsCustomStyleActiveEh())
    return styleBorderColor(
        {tgFixedCellNormal, tgClassicFixedCellNormal, tgGradientFixedCellNormal, tgFixedCellNormal});
  const TDBGridLinesColorSchemeEh Scheme = GetActualColorScheme();
  const bool Styled = StyleServices()->Enabled();
  if (Styled && CheckWin32Version(6, 0) && Scheme == glcsThemedEh) {
    gdi::COLORREF Color = 0;
    if (gdi::HTHEME Theme = gdi::OpenThemeData(nullptr, QStringLiteral("Header").constData())) {
      const bool Found = gdi::GetThemeColor(Theme, 1, 1, gdi::TMT_EDGEFILLCOLOR, &Color) == gdi::S_OK;
      // The handle is closed before the result is tested, so both outcomes release it; when no
      // theme colour was found, the switch below decides.
      gdi::CloseThemeData(Theme);
      if (Found) return TColor(Color);
    }
  }
  switch (Scheme) {
    case glcsFlatEh: return TColor(0x808080);
    case glcsThemedEh: return TColor(0xB8C7CB);
    case glcsClassicEh: return Styled ? cl3DDkShadow : clBlack;
    default: return clBlack;
  }
}

// Unset: the dark colour where both data lines share one colour, else the
// darker of the two.
TColor TDBAxisGridLineParamsEh::GetDataBoundaryColor() {
  if (FDataBoundaryColor != clDefault) return FDataBoundaryColor;
  const TColor V = GetDataVertColor();
  const TColor H = GetDataHorzColor();
  // Two clNone colours do not count as a shared colour and go on to DarkerOfColorsEh.
  if (V == H && V != clNone) return GetDarkColor();
  return DarkerOfColorsEh(V, H);
}

// ---------------------------------------------------------------------------
// TControlBorderEh

TControlBorderEh::TControlBorderEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid) {}

bool TControlBorderEh::Ctl3D() const { return FGrid->Ctl3D(); }
void TControlBorderEh::SetCtl3D(bool Value) { FGrid->SetCtl3D(Value); }
TBorderStyle TControlBorderEh::Style() const { return FGrid->BorderStyle(); }
void TControlBorderEh::SetStyle(TBorderStyle Value) { FGrid->SetBorderStyle(Value); }

// A flat grid without Ctl3D, with clDefault and all four edges, answers false; dropping ebTop
// alone turns the answer to true.
bool TControlBorderEh::DefaultExtendedDraw() const {
  if (!FGrid->Flat()) return false;
  return FGrid->Ctl3D() || FColor != clDefault || FEdgeBorders != TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom};
}

void TControlBorderEh::SetExtendedDraw(bool Value) {
  if (FExtendedDrawStored && FExtendedDraw == Value) return;
  FExtendedDrawStored = true;
  FExtendedDraw = Value;
  FGrid->RecreateWnd();
}

void TControlBorderEh::SetExtendedDrawStored(bool Value) {
  if (FExtendedDrawStored == Value) return;
  FExtendedDrawStored = Value;
  FExtendedDraw = DefaultExtendedDraw();
  FGrid->Invalidate();
}

void TControlBorderEh::SetColor(TColor Value) {
  if (FColor == Value) return;
  // The old default has to be taken before FColor changes, because DefaultExtendedDraw reads
  // FColor; taken later, updateExtendedDraw would compare equal values and never recreate the
  // window. On a flat grid without Ctl3D and with all edges, going from clDefault to clRed turns
  // false into true and recreates it.
  FOldExtendedDraw = DefaultExtendedDraw();
  FColor = Value;
  FGrid->FrameChanged();
  updateExtendedDraw();
}

void TControlBorderEh::SetEdgeBorders(TEdgeBorders Value) {
  if (FEdgeBorders == Value) return;
  // FEdgeBorders also feeds the default mode, so the same order holds here as in SetColor.
  FOldExtendedDraw = DefaultExtendedDraw();
  FEdgeBorders = Value;
  FGrid->FrameChanged();
  updateExtendedDraw();
}

void TControlBorderEh::updateExtendedDraw() {
  if (DefaultExtendedDraw() != FOldExtendedDraw) FGrid->RecreateWnd();
  else FGrid->Invalidate();
}
