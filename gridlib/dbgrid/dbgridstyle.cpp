/*
 * Supplies the colours, sizes and drawing that a data grid uses for selected and hot-tracked
 * cells, fixed cells, titles and sort markers. A setter that changes a value ends in Changed,
 * which asks the listed grids to repaint. A utility window hears of system colour changes and
 * refreshes DisplayColorCountEh, a global that decides between mixed colours and plain system
 * ones. The highlighters rewrite the caller's cell colour and font in place and return whether the
 * cell counts as selected. Title painting copies the title's state into one record and passes it
 * to the shared fixed-cell painter, which also returns the rectangle left for the content.
 */
#include "gridlib/dbgrid/dbgridstyle.h"

#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/messages.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace gdi;

// Shared by all styles: -1 stands for a screen of more than 8 bits per pixel, other values are the
// device's own colour count. UpdateSystemColorDepth sets it.
Integer DisplayColorCountEh = -1;

namespace {

// The theme's header arrow draws only under a visual style of Vista or
// later; otherwise the marker is a frame, not nothing.
TSortMarkerStyleEh drawnSortMarkerStyle(TSortMarkerStyleEh Style) {
  // Measuring and both drawing methods make this same substitution, so the size reported belongs
  // to the marker that is drawn.
  return Style == smstThemeDefinedEh && !IsThemedVistaOrLaterEh() ? smstFrameEh : Style;
}

// One third and two thirds of 256, the weights of the selection mixes.
constexpr double OneThird = 85.0 + 1.0 / 3.0;
constexpr double TwoThirds = 170.0 + 2.0 / 3.0;
// MixColorsEh's partner of the selected fixed cells.
constexpr TColor SelectedFixedCellBase = 0x404040;
constexpr TColor SelectedFixedCellFont = 0xFFFFFF;
// Sort-marker images 3 and 4 of the unit's sort-marker list.
constexpr int SortMarkerDownImage = 3;
constexpr int SortMarkerUpImage = 4;

// False on palette screens, where the highlighters skip their mixes or use plain system colours
// instead.
bool isTrueColorScreen() { return DisplayColorCountEh == -1; }

// ColorToRGB comes first because GetNearestColor needs real RGB values and a TColor may be a
// system colour such as clHighlight. The result is the closest colour the grid's canvas can show.
TColor nearest(TCustomDBGridEh* Grid, TColor Color) {
  return static_cast<TColor>(GetNearestColor(Grid->Canvas()->Handle(), static_cast<COLORREF>(ColorToRGB(Color))));
}

// Leaves the canvas pen at Color; code that draws with the pen afterwards has to set its own
// colour.
void line(TCustomDBGridEh* Grid, TCanvas* Canvas, TColor Color, TPoint From, TPoint To) {
  Canvas->Pen()->SetColor(Color);
  const TPoint Points[] = {From, To};
  GridPolylineEh(Grid, Canvas, Points, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// life cycle and notification

TDBGridEhStyle::TDBGridEhStyle(TComponent* AOwner) : TComponent(AOwner) {
  // The window is there to receive the WM_SYSCOLORCHANGE broadcast. The depth is read once here as
  // well, so it is right before the first such message.
  FWindowHandle = AllocateHWnd(TWndMethod(this, &TDBGridEhStyle::StyleWndProc));
  UpdateSystemColorDepth();
}

// A style that dies without Free (on the stack, or by a plain delete) must
// not leave its utility window behind: the next WM_SYSCOLORCHANGE broadcast
// would call into the dead style.
TDBGridEhStyle::~TDBGridEhStyle() {
  detach();
  // Only a painter given to SetTreeSignPainter is held here; with the library's painter in use the
  // field is null and the delete does nothing.
  delete FTreeSignPainter;
}

void TDBGridEhStyle::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridEhStyle;
  // The defaults named here are the stored marks, not the effective values: -1 makes
  // GetDataCellHorzOffset answer 3, and clDefault in the selection colours is resolved by their
  // Get methods.
  Props.Add("DataCellHorzOffset", &T::DataCellHorzOffset, &T::SetDataCellHorzOffset).Default(-1);
  Props.Add("DefaultSortMarkerStyle", &T::DefaultSortMarkerStyle, &T::SetDefaultSortMarkerStyle)
      .Default(smstFrameEh);
  Props.Add("FinishLoadingStatusRenderDuration", &T::FinishLoadingStatusRenderDuration,
            &T::SetFinishLoadingStatusRenderDuration);
  Props.Add("GradientEnabledInClassicTheme", &T::GradientEnabledInClassicTheme, &T::SetGradientEnabledInClassicTheme)
      .Default(false);
  Props.Add("InTitleFilterButtonStyle", &T::InTitleFilterButtonStyle, &T::SetInTitleFilterButtonStyle);
  Props.Add("IsDrawFocusRect", &T::IsDrawFocusRect, &T::SetIsDrawFocusRect).Default(true);
  Props.Add("LuminateSelection", &T::LuminateSelection, &T::SetLuminateSelection).Default(true);
  Props.Add("SelectionColor", &T::SelectionColor, &T::SetSelectionColor).Default(clDefault);
  Props.Add("SelectionFontColor", &T::SelectionFontColor, &T::SetSelectionFontColor).Default(clDefault);
  Props.Add("SelectionInactiveColor", &T::SelectionInactiveColor, &T::SetSelectionInactiveColor).Default(clDefault);
  Props.Add("SortMarkerStyle", &T::SortMarkerStyle, &T::SetSortMarkerStyle);
  Props.Add("StartLoadingStatusRenderDuration", &T::StartLoadingStatusRenderDuration,
            &T::SetStartLoadingStatusRenderDuration);
  Props.Add("ThemeTitleFillElement", &T::ThemeTitleFillElement, &T::SetThemeTitleFillElement);
  Props.Add("TitleStartColumnMovingAnimationTime", &T::TitleStartColumnMovingAnimationTime,
            &T::SetTitleStartColumnMovingAnimationTime);
  Props.Add("TitleFinishColumnMovingAnimationTime", &T::TitleFinishColumnMovingAnimationTime,
            &T::SetTitleFinishColumnMovingAnimationTime);
}

// Runs while the object is still whole, so grids that let go of the style here can still call it;
// inside the destructor the derived parts would already be gone.
void TDBGridEhStyle::BeforeDestruction() {
  detach();
  TComponent::BeforeDestruction();
}

// Every step is a no-op once done, so the destructor repeats it for a style
// that was not freed by Free.
void TDBGridEhStyle::detach() {
  // The field is emptied as its value is taken, so a second pass hands over null and not a
  // destroyed window.
  DeallocateHWnd(std::exchange(FWindowHandle, nullptr));
  // Must come before the loop: a grid given a null style looks for the default one, and could
  // otherwise be handed this dying style again.
  ClearDefaultDBGridEhStyleEh(this);
  // The list is read afresh on each pass because SetStyle may take the grid out of it. An iterator
  // held across that call could become invalid.
  while (!FGrids.empty()) {
    TCustomDBGridEh* Grid = FGrids.back();
    Grid->SetStyle(nullptr);
    // A grid that found no default style stays listed; let it go here.
    if (!FGrids.empty() && FGrids.back() == Grid) FGrids.pop_back();
  }
}

// A grid is listed once however often it is added, so Changed tells it once and a single removal
// is enough. The pointers are not owned.
void TDBGridEhStyle::AddChangeNotification(TCustomDBGridEh* Grid) {
  if (!GridInChangeNotification(Grid)) FGrids.push_back(Grid);
}

// A grid that is not listed is ignored. A grid must be removed before it dies, since Changed and
// detach call through the stored pointers.
void TDBGridEhStyle::RemoveChangeNotification(TCustomDBGridEh* Grid) {
  auto It = std::find(FGrids.begin(), FGrids.end(), Grid);
  if (It != FGrids.end()) FGrids.erase(It);
}

bool TDBGridEhStyle::GridInChangeNotification(TCustomDBGridEh* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// A grid removed during the walk still gets its call from the snapshot, so no listed grid may be
// destroyed before the walk ends.
void TDBGridEhStyle::Changed() {
  // a grid may leave the list while it repaints; walk a snapshot
  const std::vector<TCustomDBGridEh*> Grids = FGrids;
  for (TCustomDBGridEh* Grid : Grids) Grid->DrawStyleChanged();
}

void TDBGridEhStyle::StyleWndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOLORCHANGE) {
    // An exception must not unwind through the system code that called the window procedure, so it
    // is handed to the application's handler here.
    try {
      UpdateSystemColorDepth();
    } catch (...) {
      Application->HandleException(std::current_exception());
    }
    return;
  }
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TDBGridEhStyle::UpdateSystemColorDepth() {
  HDC DC = GetDC(0);
  // Gives the screen DC back on every way out, including an exception from the calls below.
  const TScopeExit Release([DC] { ReleaseDC(0, DC); });
  DisplayColorCountEh = GetDeviceCaps(DC, NUMCOLORS);
  // NUMCOLORS already answers -1 above 8 bits per pixel, and that value stays. A driver that
  // reports a real count, say 65536 at 16 bits, is brought to -1 here; 256 colours at 8 bits stay
  // 256.
  if (DisplayColorCountEh > 1 && GetDeviceCaps(DC, BITSPIXEL) > 8) DisplayColorCountEh = -1;
  // The cache is dropped even when the count is the same, because a change of system colours alone
  // also leads here.
  ClearButtonsBitmapCacheEh();
}

// ---------------------------------------------------------------------------
// properties

void TDBGridEhStyle::SetGradientEnabledInClassicTheme(bool Value) {
  // Setting the same value again returns early, so the listed grids do not repaint for nothing.
  // The colour and marker setters below do likewise.
  if (Value == FGradientEnabledInClassicTheme) return;
  FGradientEnabledInClassicTheme = Value;
  Changed();
}

// Until the property is set, the answer follows the grid draw style and changes with it; after
// that the stored value wins.
bool TDBGridEhStyle::IsDrawFocusRect() { return FIsDrawFocusRectStored ? FIsDrawFocusRect : DefaultIsDrawFocusRect(); }

void TDBGridEhStyle::SetIsDrawFocusRect(bool Value) {
  // Compares effective values, so this must be read before the fields change. If the default is
  // true and nothing was set, setting true pins the value but causes no repaint.
  const bool Old = IsDrawFocusRect();
  FIsDrawFocusRect = Value;
  FIsDrawFocusRectStored = true;
  if (Old != Value) Changed();
}

void TDBGridEhStyle::SetLuminateSelection(bool Value) {
  if (Value == FLuminateSelection) return;
  FLuminateSelection = Value;
  Changed();
}

void TDBGridEhStyle::SetSelectionColor(TColor Value) {
  if (Value == FSelectionColor) return;
  FSelectionColor = Value;
  Changed();
}

void TDBGridEhStyle::SetSelectionFontColor(TColor Value) {
  if (Value == FSelectionFontColor) return;
  FSelectionFontColor = Value;
  Changed();
}

void TDBGridEhStyle::SetSortMarkerStyle(TSortMarkerStyleEh Value) {
  if (Value == FSortMarkerStyle) return;
  FSortMarkerStyle = Value;
  Changed();
}

// The painter stays the property of the style or of the library. Callers must not delete it, nor
// keep it across a SetTreeSignPainter call.
TTreeSignPainterEh* TDBGridEhStyle::TreeSignPainter() const {
  return FTreeSignPainter ? FTreeSignPainter : GetGridLibDrawStyleEh()->TreeSignPainter();
}

// Takes ownership of Value; null goes back to the library's painter.
void TDBGridEhStyle::SetTreeSignPainter(TTreeSignPainterEh* Value) {
  // Without this test, setting the current painter again would delete it and then keep the dead
  // pointer.
  if (Value == FTreeSignPainter) return;
  delete FTreeSignPainter;
  FTreeSignPainter = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// plain queries

bool TDBGridEhStyle::DefaultIsDrawFocusRect() { return GetGridDrawStyleEh()->DrawFocusFrame(); }

// The field keeps clDefault, so the system highlight is looked up by name at each call and not
// frozen when the property is set.
TColor TDBGridEhStyle::GetSelectionColor() { return FSelectionColor == clDefault ? clHighlight : FSelectionColor; }

TColor TDBGridEhStyle::GetSelectionFontColor() {
  return FSelectionFontColor == clDefault ? clHighlightText : FSelectionFontColor;
}

TColor TDBGridEhStyle::GetSelectionInactiveColor() {
  // The fallback is the grey of the effective selection colour, so setting only SelectionColor
  // changes the inactive colour too.
  return FSelectionInactiveColor == clDefault ? ColorToGrayEh(GetSelectionColor()) : FSelectionInactiveColor;
}

Integer TDBGridEhStyle::GetDataCellHorzOffset(TCustomDBGridEh*, TObject*) {
  constexpr Integer DefaultOffset = 3;
  // Zero is a valid offset; only a negative value, such as the initial -1, gives 3.
  return FDataCellHorzOffset >= 0 ? FDataCellHorzOffset : DefaultOffset;
}

TTreeViewGlyphStyleEh TDBGridEhStyle::GetActualTreeGlyphStyle() {
  return IsStyleServicesEnabledEh() && !IsCustomStyleActiveEh() ? tvgsThemedEh : tvgsClassicEh;
}

void TDBGridEhStyle::GetSelectionBackgroundParams(TCustomDBGridEh* Grid, bool IsActiveState, TColor& AColor,
                                                  Integer& ATransparencyLevel) {
  AColor = IsActiveState ? Grid->InternalCurrentStyleCellColor() : GetSelectionInactiveColor();
  const Integer Luminance = Grid->InternalCurrentStyleCellColorLuminance();
  // Half the luminance by integer division: 200 gives 100 and 1 gives 0. Zero or less takes the
  // fixed 64.
  ATransparencyLevel = Luminance > 0 ? Luminance / 2 : 64;
}

void TDBGridEhStyle::GetRowHighlightBackgroundParams(TCustomDBGridEh* Grid, bool IsActiveState, TColor& AColor,
                                                     Integer& ATransparencyLevel) {
  GetSelectionBackgroundParams(Grid, IsActiveState, AColor, ATransparencyLevel);
}

TSize TDBGridEhStyle::GetSortMarkerSize(TCanvas* Canvas, TSortMarkerStyleEh SMStyle) {
  return GetGridLibDrawStyleEh()->SortmarkerPainter()->GetSorMarkerSize(Canvas, drawnSortMarkerStyle(SMStyle));
}

TThemedElementDetails TDBGridEhStyle::GetThemeTitleFillElement(bool AIsDown, bool AIsSelected) {
  // A selected title uses the same element as a pressed one; the split-button look shows its hot
  // state when it is neither.
  const bool Down = AIsDown || AIsSelected;
  if (FThemeTitleFillElement == gtfeSplitButtonEh)
    return StyleServices()->GetElementDetails(Down ? ttbSplitButtonPressed : ttbSplitButtonHot);
  return StyleServices()->GetElementDetails(Down ? thHeaderItemPressed : thHeaderItemNormal);
}

// Grows the fill so that the theme element's own edges fall outside the cell, where the caller's
// clip cuts them off. A cell (0,0,100,20) with both flags becomes (0,0,102,22); the split-button
// look ignores the flags and gives (-1,-1,101,21).
void TDBGridEhStyle::GetThemeTitleFillRect(TRect& AFillRect, bool IncVerBoundary, bool IncHorzBoundary) {
  if (FThemeTitleFillElement == gtfeSplitButtonEh) {
    InflateRect(AFillRect, 1, 1);
    return;
  }
  if (IncHorzBoundary) AFillRect.Bottom += 2;
  if (IncVerBoundary) AFillRect.Right += 2;
}

// ---------------------------------------------------------------------------
// colours of rows and panels

TColor TDBGridEhStyle::LightenColor(TColor AColor, TColor GlassColor, bool Ungray) {
  return LightenColorEh(AColor, GlassColor, Ungray);
}

TColor TDBGridEhStyle::GetColumnFontColor(TColumnEh* Column, TGridDrawState) { return Column->Font()->Color(); }

TColor TDBGridEhStyle::GetColumnColor(TColumnEh* Column) { return Column->Color(); }

TColor TDBGridEhStyle::DefaultGetSubtitleRowColor(TCustomDBGridEh* Grid) {
  constexpr double SubtitleWeight = 8;
  return MixColorsEh(Grid->Color(), Grid->FixedColor(), SubtitleWeight);
}

TColor TDBGridEhStyle::GetSubtitleRowColor(TCustomDBGridEh* Grid) {
  TColor Result = DefaultGetSubtitleRowColor(Grid);
  // The default mix is already in Result, so a handler that leaves it alone keeps the default
  // colour.
  if (OnGetSubtitleRowColor) OnGetSubtitleRowColor(Grid, Result);
  return Result;
}

TColor TDBGridEhStyle::GetGroupPanelColor(TCustomDBGridEh* Grid) { return DefaultGroupPanelColor(Grid); }

TColor TDBGridEhStyle::DefaultGroupPanelColor(TCustomDBGridEh* Grid) {
  constexpr double HalfWeight = 128;
  return MixColorsEh(Grid->FixedColor(), Grid->GridLineParams()->GetBrightColor(), HalfWeight);
}

// ---------------------------------------------------------------------------
// algorithm A: data cells

bool TDBGridEhStyle::isHotTrackRow(TCustomDBGridEh* Grid, Integer ACol, Integer ARow) {
  // Tests the row only, so cells beside the hot one can qualify too; callers that want the exact
  // cell compare the column themselves.
  return ARow == Grid->HotTrackCell().Y && Grid->CanHotTrackCell(ACol, ARow);
}

// Without a themed highlight both colours are the style's own. With one, the cell keeps its entry
// colour, or a mix with the selection colour inside a multi-selection, and the font colour comes
// from the theme.
void TDBGridEhStyle::getDataCellSelectionColors(TCustomDBGridEh* Grid, bool Themed, bool InMultiSelection,
                                                TColor AColor, TColor EntryColor, TColor& SelColor,
                                                TColor& SelFontColor) {
  if (!Themed || !IsThemedVistaOrLaterEh()) {
    // a custom style would take the colours of its selected-cell element;
    // custom styles never run here
    SelColor = GetSelectionColor();
    SelFontColor = GetSelectionFontColor();
    return;
  }
  SelColor = InMultiSelection ? MixColorsEh(AColor, GetSelectionColor(), OneThird) : EntryColor;
  // Starts as clNone so that a failed theme lookup and a theme that names no colour end in the
  // same fallback.
  TColor ThemeFont = clNone;
  if (!StyleServices()->GetElementColor(StyleServices()->GetElementDetails(tgCellSelected), ecTextColor, ThemeFont) ||
      ThemeFont == clNone)
    ThemeFont = GetSelectionFontColor();
  SelFontColor = ThemeFont;
}

// Returns whether the cell is drawn as selected. On false, AColor may still carry a hot-track tint
// but AFont is untouched. AState is a copy, so the flags added here serve only this method and do
// not reach the caller.
bool TDBGridEhStyle::HighlightDataCellColor(TCustomDBGridEh* Grid, Integer ACol, Integer ARow, Integer DataCol,
                                            Integer DataRow, const String&, TGridDrawState AState,
                                            bool InMultiSelection, TColor& AColor, TFont* AFont) {
  // Kept because AColor is rewritten below, and the hot-track step mixes the result with the
  // original colour again.
  const TColor EntryColor = AColor;
  const TDBGridOptions Options = Grid->Options();
  const TDBGridEhOptions OptionsEh = Grid->OptionsEh();
  const bool RowSelect = Options.Contains(dgRowSelect);
  const bool AlwaysShowSelection = Options.Contains(dgAlwaysShowSelection);
  const TGridCoord HotCell = Grid->HotTrackCell();
  // Stays false for a cell in a multi-selection, so in the unfocused branch further down such a
  // cell needs dgAlwaysShowSelection to be treated as the current one.
  bool Focused = false;
  bool Result;

  // steps 1 to 3: is the cell drawn as selected?
  if (Grid->DataLink()->Active() && InMultiSelection) {
    // Membership in a multi-selection is enough by itself: focus, options and the update lock are
    // not asked.
    AState.Include(gdSelected);
    Result = true;
  } else {
    // The grid's focus counts only with dghHighlightFocus and outside filter editing.
    Focused = Grid->Focused() && OptionsEh.Contains(dghHighlightFocus) && !Grid->FilterEditMode();
    const bool EditorFocused = Grid->InplaceEditor() && Grid->InplaceEditor()->Focused();
    // Row highlighting marks the other cells of the current row, and only while nothing is
    // selected. Focused is then forced to true so that the test below also passes when only the
    // in-place editor has the focus.
    if (OptionsEh.Contains(dghRowHighlight) && ARow == Grid->Row() &&
        Grid->Selection()->SelectionType() == gstNon && DataCol != Grid->SelectedIndex() &&
        (AlwaysShowSelection || Focused || EditorFocused)) {
      Focused = true;
      AState.Include(gdSelected);
    }
    const bool RowSelected = ARow == Grid->Row() && RowSelect &&
                             (AState.Contains(gdSelected) || AState.Contains(gdRowSelected));
    // While the grid is update-locked a cell does not show as selected, unless whole rows are
    // selected.
    Result = (AState.Contains(gdSelected) || RowSelected) && (AlwaysShowSelection || Focused) &&
             !(Grid->UpdateLock() > 0 && !RowSelect);
  }
  // Has to follow the steps above, because it reads the gdSelected flag they may have added.
  const bool Themed = Grid->IsCellSelectionHighlighted(ACol, ARow, AState);
  TColor SelColor = clNone;
  TColor SelFontColor = clNone;
  const bool HotTrackOn = OptionsEh.Contains(dghHotTrack);
  // Captures by reference: SelColor is still clNone here and is filled in before either call, so
  // the mix uses the final value.
  auto hotTrackMix = [&] {
    if (HotTrackOn && ARow == HotCell.Y && (ACol == HotCell.X || RowSelect))
      AColor = MixColorsEh(AColor, LightenColor(AColor, SelColor, true), TwoThirds);
  };

  // step 5: not selected, perhaps hot-tracked
  if (!Result) {
    // A hot cell left of the data columns, in the indicator, tints nothing.
    if (isTrueColorScreen() && HotTrackOn && isHotTrackRow(Grid, ACol, ARow) &&
        HotCell.X >= Grid->IndicatorOffset()) {
      getDataCellSelectionColors(Grid, Themed, InMultiSelection, AColor, EntryColor, SelColor, SelFontColor);
      if (OptionsEh.Contains(dghRowHighlight) || RowSelect) {
        AColor = nearest(Grid, LightenColor(AColor, SelColor, true));
        // The hot cell keeps the full tint and the rest of its row is mixed with the entry colour.
        // With the mouse on column 3, column 3 is fully tinted and column 4 mixed; under
        // dgRowSelect both are mixed.
        if (!(ACol == HotCell.X && !RowSelect)) AColor = MixColorsEh(AColor, EntryColor, TwoThirds);
      } else if (ACol == HotCell.X) {
        AColor = nearest(Grid, LightenColor(AColor, SelColor, true));
      }
    }
    return false;
  }

  // step 6: selected
  getDataCellSelectionColors(Grid, Themed, InMultiSelection, AColor, EntryColor, SelColor, SelFontColor);
  TDBGridSearchPanelEh* SearchPanel = Grid->SearchPanel();
  const bool SearchActive = SearchPanel->Active();
  // Under dgRowSelect every cell of the current row counts as the current cell.
  const bool AtCurrentCell = ARow == Grid->Row() && (DataCol == Grid->SelectedIndex() || RowSelect);
  if (Grid->IsFocusInsideGrid()) {
    if (AtCurrentCell && !SearchActive) {
      AColor = SelColor;
      // A themed cell keeps its font; only the plain highlight needs the matching text colour.
      if (!Themed) AFont->SetColor(SelFontColor);
    } else if (FLuminateSelection && isTrueColorScreen()) {
      // The current cell gets here only while the search panel is active, since the branch above
      // takes it otherwise. It is then tinted only if its row is hot.
      if (AtCurrentCell) {
        if (isHotTrackRow(Grid, ACol, ARow)) AColor = nearest(Grid, LightenColor(AColor, SelColor, true));
      } else {
        AColor = nearest(Grid, LightenColor(AColor, SelColor, true));
        if (HotTrackOn && OptionsEh.Contains(dghRowHighlight) && ARow == HotCell.Y &&
            ((ACol == HotCell.X && ACol != Grid->Col()) || RowSelect))
          AColor = MixColorsEh(AColor, SelColor, OneThird);
      }
      if (SearchActive) AColor = MixColorsEh(AColor, GetSelectionInactiveColor(), OneThird);
    }
  } else if (ARow == Grid->Row() && (ACol == Grid->Col() || RowSelect) && (AlwaysShowSelection || Focused)) {
    // The current cell of a grid without the focus. A themed cell keeps the colour it came with;
    // others take the inactive selection colour, then the hot-track mix.
    if (!Themed) {
      AFont->SetColor(SelFontColor);
      AColor = GetSelectionInactiveColor();
      hotTrackMix();
    }
  } else if (isTrueColorScreen()) {
    // Selected cells other than the current one, in a grid without the focus: tinted toward the
    // button shadow and not the selection colour.
    AColor = nearest(Grid, LightenColor(AColor, clBtnShadow, false));
    hotTrackMix();
  } else {
    AColor = clBtnFace;
  }
  // Runs last, so the column the search found overrides the colour chosen above. Cells that are
  // not selected have already returned, and a negative index means no column was found.
  if (SearchActive && SearchPanel->FoundColumnIndex() >= 0 && ARow == Grid->Row() &&
      DataCol == SearchPanel->FoundColumnIndex()) {
    AColor = MixColorsEh(SelColor, GetSelectionInactiveColor(), TwoThirds);
    AFont->SetColor(SelFontColor);
  }
  return true;
}

// ---------------------------------------------------------------------------
// algorithm B: fixed cells

bool TDBGridEhStyle::HighlightFixedCellColor(TCustomDBGridEh* Grid, Integer, Integer, Integer, Integer,
                                             TCellAreaTypeEh AreaType, TGridDrawState, bool IsSelected,
                                             TColor& AColor, TFont* AFont) {
  // An unselected fixed cell keeps its colours exactly as passed in.
  if (!IsSelected) return false;
  // These cells get the dark selected look. A footer joins them only when it is painted in the
  // grid's fixed colour; with a colour of its own it is highlighted like a data cell below.
  const bool LooksFixed =
      (AreaType.HorzType == hctIndicatorEh && AreaType.VertType != vctAboveFooterEh) ||
      (AreaType.HorzType == hctDataEh &&
       (AreaType.VertType == vctTitleEh || AreaType.VertType == vctSubTitleEh ||
        (AreaType.VertType == vctFooterEh && Grid->GetFooterColor() == Grid->FixedColor())));
  if (LooksFixed) {
    constexpr double FixedSelectionWeight = 63;
    AColor = MixColorsEh(SelectedFixedCellBase, clHighlight, FixedSelectionWeight);
    AFont->SetColor(SelectedFixedCellFont);
  } else if (Grid->IsFocusInsideGrid()) {
    // A lightened background keeps the cell's font colour, while the full highlight needs the
    // highlight text colour to stay readable.
    if (FLuminateSelection && isTrueColorScreen()) {
      AColor = LightenColor(AColor, clHighlight, true);
    } else {
      AColor = clHighlight;
      AFont->SetColor(clHighlightText);
    }
  } else {
    AColor = isTrueColorScreen() ? LightenColor(AColor, clBtnShadow, false) : clBtnFace;
  }
  return true;
}

// ---------------------------------------------------------------------------
// sort markers

void TDBGridEhStyle::GetSortMarkerColors(TSortMarkerStyleEh SMStyle, TCustomDBGridEh* Grid, TSortMarkerEh,
                                         bool Selected, TColor& FrameBrightColor, TColor& FrameDarkColor,
                                         TColor& FillColor) {
  TDBAxisGridLineParamsEh* Lines = Grid->GridLineParams();
  // All three are set first, so a colour that a style has no use for comes back as clDefault. The
  // theme-drawn marker leaves all three that way.
  FrameBrightColor = clDefault;
  FrameDarkColor = clDefault;
  FillColor = clDefault;
  switch (SMStyle) {
    case smstDefaultEh:
    case smstClassicEh:
    case smstFrameEh:
      FrameDarkColor = Selected ? GetSelectionFontColor() : MixColorsEh(Lines->GetDarkColor(), cl3DDkShadow, 50);
      break;
    case smst3DFrameEh:
      FrameBrightColor = clWindow;
      FrameDarkColor = MixColorsEh(Lines->GetDarkColor(), cl3DDkShadow, 85);
      break;
    case smstSolidEh:
      // the themed-title branch waits for the title parameters' fill style
      FillColor = Selected ? GetSelectionFontColor() : MixColorsEh(Lines->GetDarkColor(), Lines->GetBrightColor(), 128);
      break;
    case smstThemeDefinedEh:
      break;
  }
}

void TDBGridEhStyle::DrawSortMarker(TCanvas* Canvas, TSortMarkerStyleEh SMStyle, TCustomDBGridEh* Grid,
                                    TSortMarkerEh Direction, bool Selected, const TRect& ARect) {
  // The style must be settled before the colours are asked for: a theme marker that falls back to
  // a frame needs the frame's dark colour, not clDefault.
  SMStyle = drawnSortMarkerStyle(SMStyle);
  TColor Bright, Dark, Fill;
  GetSortMarkerColors(SMStyle, Grid, Direction, Selected, Bright, Dark, Fill);
  GetGridLibDrawStyleEh()->SortmarkerPainter()->Draw(Canvas, SMStyle, Direction, ARect, Bright, Dark, Fill);
}

void TDBGridEhStyle::DrawSortMarkerNew(TCanvas* Canvas, TSortMarkerStyleEh SMStyle, TSortMarkerEh Direction, bool,
                                       const TRect& ARect, TColor, TColor FrameDarkColor, TColor FillColor) {
  // Returns before the canvas is touched, so a column without a sort order costs no pen change.
  if (Direction == smNoneEh) return;
  const TColor SavedPen = Canvas->Pen()->Color();
  const TScopeExit RestorePen([Canvas, SavedPen] { Canvas->Pen()->SetColor(SavedPen); });
  // The default is replaced before the theme check because the default may itself be the theme
  // style, which then still falls back to a frame where needed.
  if (SMStyle == smstDefaultEh) SMStyle = FDefaultSortMarkerStyle;
  SMStyle = drawnSortMarkerStyle(SMStyle);
  const bool Down = Direction == smDownEh;
  const Integer L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  const Integer CX = (L + R) / 2;
  switch (SMStyle) {
    // smstDefaultEh gets here only when the style's own default is also smstDefaultEh; it is drawn
    // as the classic image.
    case smstDefaultEh:
    case smstClassicEh:
      // Without an image list no marker is drawn.
      if (TCustomImageList* Images = SortMarkerImagesEh())
        Images->Draw(Canvas, L, T, Down ? SortMarkerDownImage : SortMarkerUpImage, /*Enabled=*/true);
      break;
    case smstFrameEh: {
      Canvas->Pen()->SetColor(FrameDarkColor);
      if (Down) {
        const TPoint Points[] = {{CX, B}, {L, T}, {R, T}, {CX, B}};
        Canvas->Polyline(Points);
      } else {
        const TPoint Points[] = {{CX, T}, {R, B}, {L, B}, {CX, T}};
        Canvas->Polyline(Points);
      }
      break;
    }
    case smst3DFrameEh:
      // The dark pen takes the left slope and the white one the right. The flat side is dark on
      // top of a downward marker and white at the bottom of an upward one.
      if (Down) {
        Canvas->Pen()->SetColor(FrameDarkColor);
        const TPoint Dark[] = {{CX, B}, {L, T}, {R, T}};
        Canvas->Polyline(Dark);
        Canvas->Pen()->SetColor(clWindow);
        const TPoint Light[] = {{CX + 1, B}, {R + 1, T - 1}};
        Canvas->Polyline(Light);
      } else {
        Canvas->Pen()->SetColor(clWindow);
        const TPoint Light[] = {{L + 1, B}, {R, B}, {CX + 1, T - 1}};
        Canvas->Polyline(Light);
        Canvas->Pen()->SetColor(FrameDarkColor);
        const TPoint Dark[] = {{L, B}, {CX, T - 1}};
        Canvas->Polyline(Dark);
      }
      break;
    case smstSolidEh: {
      Canvas->Pen()->SetColor(FillColor);
      // five rows, each one pixel narrower at both ends than the last
      constexpr int Rows = 5;
      TPoint Points[Rows * 2];
      for (int I = 0; I < Rows; ++I) {
        const int Y = Down ? I : Rows - 1 - I;
        Points[I * 2] = {I, Y};
        Points[I * 2 + 1] = {9 - I, Y};
      }
      // Both gradient ends have the same colour, so the segments come out plain.
      DrawGradientSegmentsEh(Canvas, {L, T}, Points, Rows * 2 - 1, FillColor, FillColor);
      break;
    }
    case smstThemeDefinedEh: {
      const TThemedElementDetails Details =
          StyleServices()->GetElementDetails(Direction == smUpEh ? thHeaderSortArrowSortedUp
                                                                 : thHeaderSortArrowSortedDown);
      StyleServices()->DrawElement(Canvas->Handle(), Details, ARect, nullptr);
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// fixed-cell backgrounds

void TDBGridEhStyle::GetCustomStyleFixedColors(TColor& AFillColor, TColor& ATextColor, TColor& AStartColor,
                                               TColor& AEndColor, TGridCellFillStyleEh, bool, bool) {
  // only an active custom style gives these colours, and none runs here
  AFillColor = clNone;
  ATextColor = clNone;
  AStartColor = clNone;
  AEndColor = clNone;
}

void TDBGridEhStyle::GetDefaultFixedGradientColor(TColor& AStartColor, TColor& AEndColor, bool IsTrack,
                                                  bool IsPressed) {
  TColor Fill, Text;
  // Only the gradient pair is passed on; the fill and text colours are dropped. Both come back as
  // clNone, so callers must be ready for that.
  GetCustomStyleFixedColors(Fill, Text, AStartColor, AEndColor, cfstGradientEh, IsTrack, IsPressed);
}

void TDBGridEhStyle::DrawCustomStyleCellBackground(TCustomDBGridEh*, TCanvas* Canvas, const TRect& ARect,
                                                   TGridCellFillStyleEh, TColor AColor, TGridDrawState, Integer,
                                                   Integer, bool, const TRect&) {
  // without a custom style (none runs here) the cell is a plain fill
  Canvas->Brush()->SetColor(AColor);
  Canvas->FillRect(ARect);
}

void TDBGridEhStyle::DrawFixedCellBackground(TCustomDBGridEh* Grid, TCanvas* Canvas, const TRect& ARect,
                                             bool FillInside, TRect& InsideRect, TGridDrawState,
                                             TDBGridDrawFixedStateEh& S) {
  // R is another name for InsideRect, so each shrink below directly changes what the caller gets
  // back. ARect must be a different object.
  TRect& R = InsideRect;
  R = ARect;
  // An empty ClipRect means no extra clipping, not that nothing may be drawn.
  const bool Clipped = !IsRectEmpty(S.ClipRect);
  const HRGN SavedClip = Clipped ? SelectClipRectEh(Canvas, S.ClipRect) : nullptr;
  // Runs on the themed branch's early return too; without it the narrowed clip would stay on the
  // caller's canvas.
  const TScopeExit RestoreClip([&] {
    if (Clipped) RestoreClipRgnEh(Canvas, SavedClip);
  });
  const bool AnyBorder = S.HorzBorderInFillStyle || S.VertBorderInFillStyle;

  if (S.FillStyle == cfstThemedEh) {
    TRect FillRect = ARect;
    TRect ExtraClip;
    // When a border is not part of the fill, the element is drawn larger than the cell and clipped
    // back to it. With neither border, a cell of 100 by 20 is filled to 102 by 22, or one pixel
    // beyond each side in the split-button look.
    if (!(S.HorzBorderInFillStyle && S.VertBorderInFillStyle) && !S.DrawByThemesOverLines) {
      ExtraClip = ARect;
      GetThemeTitleFillRect(FillRect, !S.VertBorderInFillStyle, !S.HorzBorderInFillStyle);
    }
    Grid->FillCellThemed(Canvas, cfstThemedEh, FillRect, S.Pressed, S.Selected, ExtraClip, S.The3DRect, false,
                         S.StartGradientColor);
    // Leaves room for the theme's edges: (0,0,100,20) gives (2,1,98,19), or a bottom of 18 when
    // the horizontal border is in the fill.
    R.Left += 2;
    R.Top += 1;
    R.Right -= 2;
    R.Bottom -= S.HorzBorderInFillStyle ? 2 : 1;
    return;
  }

  if (S.HorzBorderInFillStyle) {
    if (S.HorzLineColor != clNone) line(Grid, Canvas, S.HorzLineColor, {R.Left, R.Bottom - 1}, {R.Right, R.Bottom - 1});
    // The bottom row belongs to the border, so it is taken off even when clNone means that no line
    // is drawn.
    R.Bottom -= 1;
  }

  // True for the full 3D look; a flat grid or a gradient fill gets the reduced frame.
  const bool PlainEdges = !Grid->Flat() && S.FillStyle != cfstGradientEh;
  if (S.The3DRect) {
    Canvas->Brush()->SetColor(S.FillColor);
    if (!AnyBorder) {
      Grid->DrawCellFrame3D(Canvas, R, S.Pressed, false, /*LeftTopEdges=*/true, /*RightBottomEdges=*/PlainEdges,
                            !PlainEdges);
      R.Top += 1;
      R.Bottom -= 1;
      R.Left += 1;
      if (PlainEdges) {
        R.Right -= 1;
      } else if (S.FillStyle == cfstSolidEh) {
        // The reduced frame has no right edge, so this column is painted in the fill colour before
        // it is taken off the rectangle.
        line(Grid, Canvas, S.FillColor, {R.Right - 1, R.Top}, {R.Right - 1, R.Bottom});
        R.Right -= 1;
      }
    } else {
      // With a border in the fill, the frame leaves out its side edges. The left and right columns
      // are handled by the line drawing below, so only top and bottom shrink here.
      Grid->DrawCellFrame3D(Canvas, R, S.Pressed, false, false, false, !PlainEdges);
      R.Top += 1;
      R.Bottom -= 1;
    }
  }

  if (FillInside) {
    Canvas->Brush()->SetColor(S.FillColor);
    // The fill comes before the lines below, which lie inside the same rectangle and would be
    // painted over.
    Grid->FillCellThemed(Canvas, S.FillStyle, R, S.Pressed, S.Selected, TRect(), false, false, S.StartGradientColor);
    if (S.VertBorderInFillStyle) {
      // The separator stops two pixels short at both ends: between 0 and 20 it runs from 2 to 18.
      line(Grid, Canvas, S.VertLineColor, {R.Right - 1, R.Top + 2}, {R.Right - 1, R.Bottom - 2});
      R.Right -= 1;
    }
    if (AnyBorder && S.The3DRect && PlainEdges)
      line(Grid, Canvas, clBtnHighlight, {R.Left, R.Top + 2}, {R.Left, R.Bottom - 2});
    R.Left += 1;
    R.Right -= 1;
    // Flat and gradient cells get a wider margin. From 0 to 100 without borders or 3D, a plain
    // cell leaves 1 to 99 and a flat one 2 to 98.
    if (!PlainEdges) {
      R.Right -= 1;
      if (!S.The3DRect) R.Left += 1;
    }
  } else {
    // The inside is left to the caller, so only the border columns are painted. The two pixels
    // above and below the short separator need the fill colour here, as no fill has covered them.
    if (S.VertBorderInFillStyle) {
      const Integer X = R.Right - 1;
      line(Grid, Canvas, S.FillColor, {X, R.Top}, {X, R.Top + 2});
      line(Grid, Canvas, S.FillColor, {X, R.Bottom - 2}, {X, R.Bottom});
      line(Grid, Canvas, S.VertLineColor, {X, R.Top + 2}, {X, R.Bottom - 2});
      R.Right -= 1;
    }
    if (AnyBorder) {
      // The highlight on the left is also two pixels short at each end, so its ends are filled
      // first; without it the whole column takes the fill colour.
      if (S.The3DRect && PlainEdges) {
        line(Grid, Canvas, S.FillColor, {R.Left, R.Top}, {R.Left, R.Top + 2});
        line(Grid, Canvas, S.FillColor, {R.Left, R.Bottom - 2}, {R.Left, R.Bottom});
        line(Grid, Canvas, clBtnHighlight, {R.Left, R.Top + 2}, {R.Left, R.Bottom - 2});
      } else {
        line(Grid, Canvas, S.FillColor, {R.Left, R.Top}, {R.Left, R.Bottom});
      }
      R.Left += 1;
    }
  }
}

void TDBGridEhStyle::DrawTitleCellBackground(TCustomDBGridEh* Grid, TColumnEh*, TCanvas* Canvas, const TRect& ARect,
                                             bool FillInside, TRect& InsideRect, TGridDrawState AState,
                                             TDBGridDrawTitleCellParamsEh* ATitleState, const TRect& ClipRect) {
  // Cleared before ARect is read, so the caller must not pass one rectangle for both.
  InsideRect = TRect();
  TDBGridTitleParamsEh* Titles = Grid->TitleParams();
  TDBGridDrawFixedStateEh S;
  S.ClipRect = ClipRect;
  S.DrawByThemesOverLines = ATitleState->DrawByThemesOverLines;
  S.EndGradientColor = clDefault;
  S.FillColor = ATitleState->Color;
  // Asks for the actual fill style, which picks the themed, gradient or solid path in the shared
  // painter.
  S.FillStyle = Titles->GetActualFillStyle();
  S.FontColor = ATitleState->Font->Color();
  S.HorzBorderInFillStyle = ATitleState->HorzBorderInFillStyle;
  S.HorzLineColor = Titles->GetHorzLineColor();
  S.HotTrack = AState.Contains(gdHotTrack);
  S.Pressed = ATitleState->Down;
  S.Selected = ATitleState->CellMultiSelected;
  S.StartGradientColor = ATitleState->SecondColor;
  S.The3DRect = ATitleState->Draw3DBorder;
  S.VertBorderInFillStyle = ATitleState->VertBorderInFillStyle;
  S.VertLineColor = Titles->GetVertLineColor();
  // S is complete by now; the painter takes colours, borders and pressed state from it and leaves
  // the content area in InsideRect.
  DrawFixedCellBackground(Grid, Canvas, ARect, FillInside, InsideRect, AState, S);
  if (IsCustomStyleActiveEh()) {
    Canvas->Font()->SetColor(S.FontColor);
    ATitleState->Font->SetColor(S.FontColor);
  }
}
