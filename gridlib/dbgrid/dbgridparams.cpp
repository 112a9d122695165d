/*
 * Holds the setters, fallbacks and property tables behind the grid's parameter objects. A setter
 * compares first and asks the grid for a repaint or a new layout only when something changed,
 * though plain switches and component references may skip that test. A getter with a stored flag
 * answers its own field once the flag is set and otherwise reads the grid or its style at the
 * moment of the call, so later grid changes show through. The GetActual methods turn a default
 * choice into a concrete one from flatness, 3D options, the grid style and the visual style. Line
 * colours build on title and footer results, so a change to a fill style or footer colour can
 * reach the grid lines too.
 */
#include "gridlib/dbgrid/dbgridparams.h"

#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/grid/gridaxis.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/menus.h"

namespace {

// A grid whose style is gone (the default style is freed at shutdown)
// answers as a new style would.
TSortMarkerStyleEh sortMarkerStyleOf(TCustomDBGridEh* Grid) {
  return Grid->Style() ? Grid->Style()->SortMarkerStyle() : smstDefaultEh;
}
// With no style attached this answers false, so classic gradients fall back to a solid fill.
bool classicGradientsOf(TCustomDBGridEh* Grid) {
  return Grid->Style() && Grid->Style()->GradientEnabledInClassicTheme();
}

// The fill style of a fixed part: the default one by flatness, 3D and the
// visual style; a gradient only where the style lets it show.
TGridCellFillStyleEh actualFillStyle(TGridCellFillStyleEh Style, TCustomDBGridEh* Grid, bool Is3D) {
  // Read once so that both tests below judge the same state of the visual style.
  const bool StylesOn = IsStyleServicesEnabledEh();
  if (Style == cfstDefaultEh) {
    // Both conditions are needed for anything but solid: a raised part in a grid with visual
    // styles off is solid, and so is a part that is not 3D with them on.
    if (!Is3D || !StylesOn) return cfstSolidEh;
    return Grid->Flat() ? cfstGradientEh : cfstThemedEh;
  }
  // Only an explicit gradient gets here, since the default case has returned already. An explicit
  // cfstThemedEh passes through unchanged even when visual styles are off; the title parameters
  // handle that case before calling this.
  if (Style == cfstGradientEh && !StylesOn && !classicGradientsOf(Grid)) return cfstSolidEh;
  return Style;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDBGridFixedPartParamsEh

void TDBGridFixedPartParamsEh::repaint() { FGrid->Invalidate(); }
void TDBGridFixedPartParamsEh::relayout() { FGrid->LayoutChanged(); }
// The base answer to a switched line is a repaint; an override may ask for a layout instead, which
// is why the line setters call this and not repaint directly.
void TDBGridFixedPartParamsEh::linesChanged() { repaint(); }

void TDBGridFixedPartParamsEh::SetFillStyle(TGridCellFillStyleEh Value) {
  if (ChangeValueEh(FFillStyle, Value)) repaint();
}
void TDBGridFixedPartParamsEh::SetHorzLineColor(TColor Value) {
  if (ChangeValueEh(FHorzLineColor, Value)) repaint();
}
void TDBGridFixedPartParamsEh::SetVertLineColor(TColor Value) {
  if (ChangeValueEh(FVertLineColor, Value)) repaint();
}

bool TDBGridFixedPartParamsEh::HorzLines() const {
  return FHorzLinesStored ? FHorzLines : FGrid->Options().Contains(dgRowLines);
}
bool TDBGridFixedPartParamsEh::VertLines() const {
  return FVertLinesStored ? FVertLines : FGrid->Options().Contains(dgColLines);
}

// The flag is part of the test: setting the value the grid already supplies must still store it.
// With dgRowLines on and nothing stored, setting True leaves the look as it was but pins it
// against later changes of Options.
void TDBGridFixedPartParamsEh::SetHorzLines(bool Value) {
  if (FHorzLinesStored && FHorzLines == Value) return;
  FHorzLinesStored = true;
  FHorzLines = Value;
  linesChanged();
}
void TDBGridFixedPartParamsEh::SetVertLines(bool Value) {
  if (FVertLinesStored && FVertLines == Value) return;
  FVertLinesStored = true;
  FVertLines = Value;
  linesChanged();
}
// Turning the flag on copies the grid's current option into the field first, so the look does not
// jump when the field takes over. Turning it off overwrites the field as well, so an earlier
// explicit value is lost and does not return when the flag is set again.
void TDBGridFixedPartParamsEh::SetHorzLinesStored(bool Value) {
  if (Value == FHorzLinesStored) return;
  FHorzLines = FGrid->Options().Contains(dgRowLines);
  FHorzLinesStored = Value;
  linesChanged();
}
void TDBGridFixedPartParamsEh::SetVertLinesStored(bool Value) {
  if (Value == FVertLinesStored) return;
  FVertLines = FGrid->Options().Contains(dgColLines);
  FVertLinesStored = Value;
  linesChanged();
}

TColor TDBGridFixedPartParamsEh::DefaultHorzLineColor() { return FGrid->GridLineParams()->GetDarkColor(); }
TColor TDBGridFixedPartParamsEh::DefaultVertLineColor() { return FGrid->GridLineParams()->GetDarkColor(); }

// Takes the 3D state from the virtual is3D, so one rule serves all parts: titles and indicator go
// by dghFixed3D, the footer by dghFooter3D.
TGridCellFillStyleEh TDBGridFixedPartParamsEh::GetActualFillStyle() {
  return actualFillStyle(FFillStyle, FGrid, is3D());
}

// ---------------------------------------------------------------------------
// TDBGridTitleParamsEh

TDBGridTitleParamsEh::TDBGridTitleParamsEh(TCustomDBGridEh* AGrid)
    : TDBGridFixedPartParamsEh(AGrid), FFont(new TFont) {
  // The handler is attached only after this first copy. The other way round, the copy could run
  // fontChanged and turn ParentFont off in a new object.
  FFont->Assign(AGrid->Font());
  FFont->OnChange = TNotifyEvent(this, &TDBGridTitleParamsEh::fontChanged);
}

TDBGridTitleParamsEh::~TDBGridTitleParamsEh() { delete FFont; }

// Each Default here must equal the field's initial value in the class, for example 10 for
// VTitleMargin. A value equal to its default is left out when written, so a reader keeps what the
// constructor set. Properties with a Stored test go by their flag instead, and Font is written
// only while ParentFont is off.
void TDBGridTitleParamsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridTitleParamsEh;
  Props.Add("BorderInFillStyle", &T::BorderInFillStyle, &T::SetBorderInFillStyle).Default(false);
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::ColorStored);
  Props.Add("FillStyle", &T::FillStyle, &T::SetFillStyle).Default(cfstDefaultEh);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("HorzLineColor", &T::HorzLineColor, &T::SetHorzLineColor).Default(clDefault);
  Props.Add("HorzLines", &T::HorzLines, &T::SetHorzLines).Stored(&T::HorzLinesStored);
  Props.Add("Images", &T::Images, &T::SetImages);
  Props.Add("MultiTitle", &T::MultiTitle, &T::SetMultiTitle).Default(false);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("PopupMenu", &T::PopupMenu, &T::SetPopupMenu);
  Props.Add("RowHeight", &T::RowHeight, &T::SetRowHeight).Default(0);
  Props.Add("RowLines", &T::RowLines, &T::SetRowLines).Default(0);
  Props.Add("SecondColor", &T::SecondColor, &T::SetSecondColor).Stored(&T::SecondColorStored);
  Props.Add("SortMarkerStyle", &T::SortMarkerStyle, &T::SetSortMarkerStyle).Stored(&T::SortMarkerStyleStored);
  Props.Add("VertLineColor", &T::VertLineColor, &T::SetVertLineColor).Default(clDefault);
  Props.Add("VertLines", &T::VertLines, &T::SetVertLines).Stored(&T::VertLinesStored);
  Props.Add("VTitleMargin", &T::VTitleMargin, &T::SetVTitleMargin).Default(10);
}

bool TDBGridTitleParamsEh::is3D() const { return FGrid->OptionsEh().Contains(dghFixed3D); }

// Called by the inherited line setters. Only with MultiTitle on does a switched line cost a new
// layout.
void TDBGridTitleParamsEh::linesChanged() {
  if (FMultiTitle) relayout();
  else repaint();
}

void TDBGridTitleParamsEh::SetBorderInFillStyle(bool Value) {
  if (ChangeValueEh(FBorderInFillStyle, Value)) relayout();
}

TColor TDBGridTitleParamsEh::Color() const { return FColorStored ? FColor : FGrid->FixedColor(); }

// Storing is decided by the flag and not by the colour alone, so assigning the colour currently
// inherited from FixedColor still cuts the link to it.
void TDBGridTitleParamsEh::SetColor(TColor Value) {
  if (FColorStored && FColor == Value) return;
  FColorStored = true;
  FColor = Value;
  repaint();
}

// Setting the flag freezes the present FixedColor. Clearing it makes Color follow the grid again,
// and the colour stored before is gone.
void TDBGridTitleParamsEh::SetColorStored(bool Value) {
  if (Value == FColorStored) return;
  FColor = FGrid->FixedColor();
  FColorStored = Value;
  repaint();
}

// No repaint is needed here: the copy raises OnChange, and fontChanged drops ParentFont and asks
// for the layout.
void TDBGridTitleParamsEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TDBGridTitleParamsEh::fontChanged(TObject*) {
  // A font change counts as the user's own unless the grid is making it or the component is
  // loading. During loading ParentFont must not be cleared as a side effect, because it is a
  // property with its own stored value.
  if (!FGrid->SelfChangingTitleFont() && !FGrid->ComponentState().Contains(csLoading)) FParentFont = false;
  // Hidden titles take no space, so their font cannot alter the layout.
  if (FGrid->Options().Contains(dgTitles)) relayout();
}

// The grid's font is copied with OnChange detached. Left attached, the copy would run fontChanged,
// which could clear FParentFont and so break the link this method maintains. The handler is put
// back afterwards, and the caller is left to repaint or lay out.
void TDBGridTitleParamsEh::RefreshDefaultFont() {
  if (!FParentFont) return;
  const TNotifyEvent Saved = FFont->OnChange;
  FFont->OnChange = TNotifyEvent();
  FFont->Assign(FGrid->Font());
  FFont->OnChange = Saved;
}

// The list is referenced, not owned: the destructor frees only the font. FreeNotification has the
// list tell the grid when it is destroyed, so that the pointer can be dropped. Null is accepted
// and detaches the images.
void TDBGridTitleParamsEh::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  if (FImages) FImages->FreeNotification(FGrid);
  // The link may be absent, hence the test. Once pointed at the new list, it no longer listens to
  // the old one, and a null list leaves it without a sender.
  if (TChangeLink* Link = FGrid->TitleImageChangeLink()) Link->SetSender(FImages);
  relayout();
}

void TDBGridTitleParamsEh::SetMultiTitle(bool Value) {
  if (ChangeValueEh(FMultiTitle, Value)) relayout();
}

// Turning it on copies the grid's font at once. Turning it off copies nothing, since
// RefreshDefaultFont returns early, so the title keeps the font it had as its own.
void TDBGridTitleParamsEh::SetParentFont(bool Value) {
  if (!ChangeValueEh(FParentFont, Value)) return;
  RefreshDefaultFont();
  repaint();
}

// The menu stays owned by others; the grid is only asked to be told when it is destroyed.
void TDBGridTitleParamsEh::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(FGrid);
}

void TDBGridTitleParamsEh::rowsChanged() { relayout(); }

void TDBGridTitleParamsEh::SetRowHeight(Integer Value) {
  if (ChangeValueEh(FRowHeight, Value)) rowsChanged();
}
void TDBGridTitleParamsEh::SetRowLines(Integer Value) {
  if (ChangeValueEh(FRowLines, Value)) rowsChanged();
}

TColor TDBGridTitleParamsEh::DefaultSecondColor() { return FGrid->Color(); }

// The default comes through a virtual method, so a descendant can change the inherited colour
// without touching the flag logic.
TColor TDBGridTitleParamsEh::SecondColor() { return FSecondColorStored ? FSecondColor : DefaultSecondColor(); }

void TDBGridTitleParamsEh::SetSecondColor(TColor Value) {
  if (FSecondColorStored && FSecondColor == Value) return;
  FSecondColorStored = true;
  FSecondColor = Value;
  repaint();
}

void TDBGridTitleParamsEh::SetSecondColorStored(bool Value) {
  if (Value == FSecondColorStored) return;
  FSecondColor = DefaultSecondColor();
  FSecondColorStored = Value;
  repaint();
}

TSortMarkerStyleEh TDBGridTitleParamsEh::SortMarkerStyle() const {
  return FSortMarkerStyleStored ? FSortMarkerStyle : sortMarkerStyleOf(FGrid);
}

void TDBGridTitleParamsEh::SetSortMarkerStyle(TSortMarkerStyleEh Value) {
  if (FSortMarkerStyleStored && FSortMarkerStyle == Value) return;
  FSortMarkerStyleStored = true;
  FSortMarkerStyle = Value;
  repaint();
}

// Freezes the marker style the grid style gives now, or smstDefaultEh when the grid has no style.
// Later style changes then no longer reach the titles until the flag is cleared.
void TDBGridTitleParamsEh::SetSortMarkerStyleStored(bool Value) {
  if (Value == FSortMarkerStyleStored) return;
  FSortMarkerStyle = sortMarkerStyleOf(FGrid);
  FSortMarkerStyleStored = Value;
  repaint();
}

void TDBGridTitleParamsEh::SetVTitleMargin(Integer Value) {
  if (ChangeValueEh(FVTitleMargin, Value)) relayout();
}

// Replaces only the themed fill that cannot be drawn; every other case goes to the base rule. The
// substituted gradient is still filtered by actualFillStyle: with visual styles off, a raised
// title ends up as a gradient only if the grid style enables gradients in the classic theme, and
// solid otherwise.
TGridCellFillStyleEh TDBGridTitleParamsEh::GetActualFillStyle() {
  // Without a visual style a themed title is drawn as the classic theme
  // would: raised titles take the gradient, flat ones a solid fill.
  if (FFillStyle == cfstThemedEh && !IsStyleServicesEnabledEh())
    return actualFillStyle(is3D() ? cfstGradientEh : cfstSolidEh, FGrid, is3D());
  return TDBGridFixedPartParamsEh::GetActualFillStyle();
}

// ---------------------------------------------------------------------------
// TDBGridIndicatorParamsEh

void TDBGridIndicatorParamsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridIndicatorParamsEh;
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::ColorStored);
  Props.Add("FillStyle", &T::FillStyle, &T::SetFillStyle).Default(cfstDefaultEh);
  Props.Add("HorzLineColor", &T::HorzLineColor, &T::SetHorzLineColor).Default(clDefault);
  Props.Add("HorzLines", &T::HorzLines, &T::SetHorzLines).Stored(&T::HorzLinesStored);
  Props.Add("RecNoShowStep", &T::RecNoShowStep, &T::SetRecNoShowStep).Default(1);
  Props.Add("VertLineColor", &T::VertLineColor, &T::SetVertLineColor).Default(clDefault);
  Props.Add("VertLines", &T::VertLines, &T::SetVertLines).Stored(&T::VertLinesStored);
}

bool TDBGridIndicatorParamsEh::is3D() const { return FGrid->OptionsEh().Contains(dghFixed3D); }

TColor TDBGridIndicatorParamsEh::Color() const { return FColorStored ? FColor : FGrid->FixedColor(); }

void TDBGridIndicatorParamsEh::SetColor(TColor Value) {
  if (FColorStored && FColor == Value) return;
  FColorStored = true;
  FColor = Value;
  repaint();
}

void TDBGridIndicatorParamsEh::SetColorStored(bool Value) {
  if (Value == FColorStored) return;
  FColor = FGrid->FixedColor();
  FColorStored = Value;
  repaint();
}

// No range check is made, so zero and negative steps are stored as given and any code dividing by
// the step must guard itself.
void TDBGridIndicatorParamsEh::SetRecNoShowStep(Integer Value) {
  if (ChangeValueEh(FRecNoShowStep, Value)) repaint();
}

// ---------------------------------------------------------------------------
// TDBGridFooterParamsEh

TDBGridFooterParamsEh::TDBGridFooterParamsEh(TCustomDBGridEh* AGrid)
    : TDBGridFixedPartParamsEh(AGrid), FFont(new TFont) {
  // As with the titles, the font is copied before the handler is attached, so that ParentFont
  // stays on.
  FFont->Assign(AGrid->Font());
  FFont->OnChange = TNotifyEvent(this, &TDBGridFooterParamsEh::fontChanged);
}

TDBGridFooterParamsEh::~TDBGridFooterParamsEh() { delete FFont; }

void TDBGridFooterParamsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridFooterParamsEh;
  Props.Add("Color", &T::Color, &T::SetColor).Default(clDefault);
  Props.Add("FillStyle", &T::FillStyle, &T::SetFillStyle).Default(cfstDefaultEh);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("HorzLineColor", &T::HorzLineColor, &T::SetHorzLineColor).Default(clDefault);
  Props.Add("HorzLines", &T::HorzLines, &T::SetHorzLines).Stored(&T::HorzLinesStored);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("RowHeight", &T::RowHeight, &T::SetRowHeight).Default(0);
  Props.Add("RowLines", &T::RowLines, &T::SetRowLines).Default(0);
  Props.Add("VertLineColor", &T::VertLineColor, &T::SetVertLineColor).Default(clDefault);
  Props.Add("VertLines", &T::VertLines, &T::SetVertLines).Stored(&T::VertLinesStored);
}

bool TDBGridFooterParamsEh::is3D() const { return FGrid->OptionsEh().Contains(dghFooter3D); }

// The footer has no stored flag for its colour: clDefault itself marks it as unset, and assigning
// clDefault brings back the grid's colour.
void TDBGridFooterParamsEh::SetColor(TColor Value) {
  if (ChangeValueEh(FColor, Value)) repaint();
}

// Painting code should ask this and not Color, which may answer the bare clDefault marker.
TColor TDBGridFooterParamsEh::GetColor() { return FColor == clDefault ? FGrid->Color() : FColor; }

void TDBGridFooterParamsEh::SetFont(TFont* Value) { FFont->Assign(Value); }

// Keeps ParentFont under the same conditions as the title version, but asks for a layout whether
// or not titles are shown.
void TDBGridFooterParamsEh::fontChanged(TObject*) {
  if (!FGrid->SelfChangingFooterFont() && !FGrid->ComponentState().Contains(csLoading)) FParentFont = false;
  relayout();
}

// OnChange is detached during the copy so that fontChanged neither clears FParentFont nor starts a
// layout for each refresh.
void TDBGridFooterParamsEh::RefreshDefaultFont() {
  if (!FParentFont) return;
  const TNotifyEvent Saved = FFont->OnChange;
  FFont->OnChange = TNotifyEvent();
  FFont->Assign(FGrid->Font());
  FFont->OnChange = Saved;
}

void TDBGridFooterParamsEh::SetParentFont(bool Value) {
  if (!ChangeValueEh(FParentFont, Value)) return;
  RefreshDefaultFont();
  repaint();
}

void TDBGridFooterParamsEh::SetRowHeight(Integer Value) {
  if (ChangeValueEh(FRowHeight, Value)) relayout();
}
void TDBGridFooterParamsEh::SetRowLines(Integer Value) {
  if (ChangeValueEh(FRowLines, Value)) relayout();
}

// ---------------------------------------------------------------------------
// TDBGridLineParamsEh

TDBGridLineParamsEh::TDBGridLineParamsEh(TCustomDBGridEh* AGrid) : TDBAxisGridLineParamsEh(AGrid) {}

void TDBGridLineParamsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridLineParamsEh;
  Props.Add("HorzEmptySpaceStyle", &T::HorzEmptySpaceStyle, &T::SetHorzEmptySpaceStyle).Default(deshNonEh);
}

// The downcast holds because the constructor accepts only a TCustomDBGridEh.
TCustomDBGridEh* TDBGridLineParamsEh::grid() const { return static_cast<TCustomDBGridEh*>(GetGrid()); }

void TDBGridLineParamsEh::SetHorzEmptySpaceStyle(TDBGridHorzEmptySpaceStyleEh Value) {
  if (ChangeValueEh(FHorzEmptySpaceStyle, Value)) grid()->Invalidate();
}

// An explicit colour wins. The footer is judged by GetColor, so a footer left at clDefault in a
// grid coloured clWindow counts as window-coloured and gets the bright line, provided it is not
// 3D.
TColor TDBGridLineParamsEh::GetVertAreaContraVertColor() {
  if (VertAreaContraVertColor() != clDefault) return VertAreaContraVertColor();
  if (!grid()->OptionsEh().Contains(dghFooter3D) && grid()->FooterParams()->GetColor() == clWindow)
    return GetBrightColor();
  return GetDarkColor();
}

bool TDBGridLineParamsEh::DefaultDataHorzLines() { return grid()->Options().Contains(dgRowLines); }
bool TDBGridLineParamsEh::DefaultDataVertLines() { return grid()->Options().Contains(dgColLines); }

void TDBGridLineParamsEh::SetGridBoundaries(bool Value) {
  // Compared before the inherited setter runs, because afterwards the old value can no longer be
  // read.
  const bool Changed = Value != GridBoundaries();
  TDBAxisGridLineParamsEh::SetGridBoundaries(Value);
  // The options themselves are unchanged; passing them again makes the grid work out what depends
  // on the boundaries.
  if (Changed) grid()->ApplyOptions(grid()->Options());
}

void TDBGridLineParamsEh::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) {
  const TDrawEmptySpaceStyle Old = VertEmptySpaceStyle();
  if (Value == Old) return;
  TDBAxisGridLineParamsEh::SetVertEmptySpaceStyle(Value);
  TCustomDBGridEh* G = grid();
  TDBGridEhOptions OptionsEh = G->OptionsEh();
  // The equal case has returned already, so leaving dessNonEh always means some drawn style. A
  // change between two drawn styles matches neither branch and leaves the option as it is.
  if (Old == dessNonEh) OptionsEh.Include(dghExtendVertLines);
  else if (Value == dessNonEh) OptionsEh.Exclude(dghExtendVertLines);
  G->SetOptionsEh(OptionsEh);
  // Fetched after SetOptionsEh, so that writing the set back does not undo anything that call may
  // have changed in it.
  TGridOptionsEh GridOptions = G->GetGridOptions();
  if (OptionsEh.Contains(dghExtendVertLines)) GridOptions.Include(goExtendVertLinesEh);
  else GridOptions.Exclude(goExtendVertLinesEh);
  G->SetGridOptions(GridOptions);
  G->Invalidate();
}

// The order of tests decides. With all settings at default, 3D titles in a grid that is not flat
// give a themed fill while visual styles are on, hence glcsThemedEh; with them off the titles are
// solid and the answer is glcsClassicEh. A flat grid with the same defaults gives glcsFlatEh in
// both cases.
TDBGridLinesColorSchemeEh TDBGridLineParamsEh::GetActualColorScheme() {
  if (ColorScheme() != glcsDefaultEh) return ColorScheme();
  if (grid()->TitleParams()->GetActualFillStyle() == cfstThemedEh) return glcsThemedEh;
  if (!IsStyleServicesEnabledEh() && !grid()->Flat()) return glcsClassicEh;
  return glcsFlatEh;
}

// ---------------------------------------------------------------------------
// TGridTreeViewParamsEh

TGridTreeViewParamsEh::~TGridTreeViewParamsEh() { delete FTreeSignPainter; }

void TGridTreeViewParamsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridTreeViewParamsEh;
  Props.Add("GlyphStyle", &T::GlyphStyle, &T::SetGlyphStyle).Default(tvgsDefaultEh);
  Props.Add("ShowTreeLines", &T::ShowTreeLines, &T::SetShowTreeLines).Default(true);
}

void TGridTreeViewParamsEh::SetGlyphStyle(TTreeViewGlyphStyleEh Value) {
  if (ChangeValueEh(FGlyphStyle, Value)) FGrid->Invalidate();
}

void TGridTreeViewParamsEh::SetShowTreeLines(bool Value) {
  if (ChangeValueEh(FShowTreeLines, Value)) FGrid->Invalidate();
}

TTreeSignPainterEh* TGridTreeViewParamsEh::TreeSignPainter() const {
  if (FTreeSignPainter) return FTreeSignPainter;
  // A grid without a style uses the library-wide draw style, so callers need not test for a
  // missing style themselves.
  return FGrid->Style() ? FGrid->Style()->TreeSignPainter() : GetGridLibDrawStyleEh()->TreeSignPainter();
}

void TGridTreeViewParamsEh::SetTreeSignPainter(TTreeSignPainterEh* Value) {
  // Must come before the delete: passing the painter already held would otherwise free it and keep
  // a dangling pointer.
  if (Value == FTreeSignPainter) return;
  // Deleting null is harmless, so the first assignment needs no special case. Passing null later
  // frees the own painter and returns to the style's one.
  delete FTreeSignPainter;
  FTreeSignPainter = Value;
  FGrid->Invalidate();
}

TTreeViewGlyphStyleEh TGridTreeViewParamsEh::GetActualGlyphStyle() {
  if (FGlyphStyle != tvgsDefaultEh) return FGlyphStyle;
  if (FGrid->Style()) return FGrid->Style()->GetActualTreeGlyphStyle();
  // Without a grid style, themed glyphs need visual styles on and no custom style active; in any
  // other state the classic ones are used.
  return IsStyleServicesEnabledEh() && !IsCustomStyleActiveEh() ? tvgsThemedEh : tvgsClassicEh;
}

// ---------------------------------------------------------------------------
// TDBGridBackgroundDataEh

TDBGridBackgroundDataEh::TDBGridBackgroundDataEh(TCustomDBGridEh* AGrid)
    : TGridBackgroundDataEh(AGrid), FDBGrid(AGrid) {}

void TDBGridBackgroundDataEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridBackgroundDataEh;
  Props.Add("ExcludeTitle", &T::ExcludeTitle, &T::SetExcludeTitle).Default(false);
  Props.Add("ExcludeIndicator", &T::ExcludeIndicator, &T::SetExcludeIndicator).Default(false);
  Props.Add("ExcludeFooter", &T::ExcludeFooter, &T::SetExcludeFooter).Default(false);
}

// Shared by the three exclude setters, which pass their own field by reference, so a change of any
// of them repaints the whole grid once.
void TDBGridBackgroundDataEh::setExclude(bool& Field, bool Value) {
  if (ChangeValueEh(Field, Value)) FDBGrid->Invalidate();
}

// Starts from the inherited rectangle and trims only the sides asked for. Bottom is replaced by
// the position where the footer area starts, while Left and Top are moved inwards by a length.
TRect TDBGridBackgroundDataEh::BoundRect() {
  TRect R = TGridBackgroundDataEh::BoundRect();
  TGridAxisDataEh* Horz = FDBGrid->HorzAxis();
  TGridAxisDataEh* Vert = FDBGrid->VertAxis();
  if (FExcludeFooter) R.Bottom = Vert->ContraStart();
  // Frozen columns lie within the fixed boundary but are data, so their length is taken off and
  // the picture still runs behind them. With a boundary of 112 and 100 of frozen columns, Left
  // moves by 12.
  if (FExcludeIndicator) R.Left += Horz->FixedBoundary() - Horz->FrozenLen();
  if (FExcludeTitle) R.Top += Vert->FixedBoundary();
  return R;
}

// ---------------------------------------------------------------------------
// TDBGridEhIndicatorTitle, TDBGridEhPopupMenuParams

void TDBGridEhIndicatorTitle::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridEhIndicatorTitle;
  Props.Add("DropdownMenu", &T::DropdownMenu, &T::SetDropdownMenu);
  Props.Add("ShowDropDownSign", &T::ShowDropDownSign, &T::SetShowDropDownSign).Default(false);
  Props.Add("TitleButton", &T::TitleButton, &T::SetTitleButton).Default(false);
  Props.Add("UseGlobalMenu", &T::UseGlobalMenu, &T::SetUseGlobalMenu).Default(true);
}

// The menu is referenced and not owned; the grid is registered to hear of its destruction.
void TDBGridEhIndicatorTitle::SetDropdownMenu(TPopupMenu* Value) {
  FDropdownMenu = Value;
  if (Value) Value->FreeNotification(FGrid);
}

void TDBGridEhIndicatorTitle::SetShowDropDownSign(bool Value) {
  // The sign is drawn in the top left cell alone, so only that cell is repainted.
  if (ChangeValueEh(FShowDropDownSign, Value)) FGrid->InvalidateCell(0, 0);
}

// UseGlobalMenu defaults to False here but to True for the indicator title, so the two tables must
// not be merged.
void TDBGridEhPopupMenuParams::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridEhPopupMenuParams;
  Props.Add("BuildMenuOnPopup", &T::BuildMenuOnPopup, &T::SetBuildMenuOnPopup).Default(false);
  Props.Add("UseGlobalMenu", &T::UseGlobalMenu, &T::SetUseGlobalMenu).Default(false);
  Props.Add("UseIndicatorMenu", &T::UseIndicatorMenu, &T::SetUseIndicatorMenu).Default(false);
}
