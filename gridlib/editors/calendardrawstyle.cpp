/*
 * Derives the calendar's cell colours and fonts from the styled system colours and paints cell
 * backgrounds, with theme parts or with plain brushes. CanDrawSelectionByStyle makes that choice,
 * and the selected and hot-track colour getters consult it as the painter does, so that colours
 * and painting agree. The holiday colours are computed from other virtual getters, so an override
 * in a descendant carries into them. The functions at the end hand out and replace the one global
 * instance.
 */
#include "gridlib/editors/calendardrawstyle.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/messages.h"

#include <cstdlib>
#include <utility>

namespace {

// Null until an instance is installed. Replacing it frees nothing here.
TDateTimeCalendarPickerDrawStyleEh* DrawStyle = nullptr;

TColor styled(TColor Color) { return GetStyledSystemColorEh(Color); }

// Weak contrast between window and highlight takes a stronger tint of the
// highlight; a dark window a stronger one again.
Integer hotTrackTintPercent(TColor Window, TColor Highlight) {
  // D is the luminance gap between window and highlight as a percentage of white's luminance,
  // truncated. With 240, 180 and 240 for window, highlight and white, D is 25 and P is 40; gaps of
  // 26 to 31 keep the initial 30.
  const Integer A = ColorLuminanceEh(Window);
  const Integer B = ColorLuminanceEh(Highlight);
  const Integer C = ColorLuminanceEh(TColor(0xFFFFFF));
  const Integer D = Integer(double(std::abs(A - B)) / C * 100);
  Integer P = 30;
  if (D < 20)
    P = 50;
  else if (D <= 25)
    P = 40;
  else if (D >= 32)
    P = 15;
  // A dark window adds to whichever step was chosen: luminances 30, 90 and 240 also give D = 25,
  // but P ends at 50.
  if (A < 128) P += 10;
  return P;
}

// The combined state is tested first, since either single test would also match it. Today has no
// part here because the painter lays it on as a second layer.
TThemedMonthCal cellBackgroundPart(TCalendarViewDrawStateEh State) {
  const bool Selected = State.Contains(cvdsSelectedEh);
  const bool Hot = State.Contains(cvdsHotTrackEh);
  if (Selected && Hot) return tmcGridCellBackgroundSelectedHot;
  if (Selected) return tmcGridCellBackgroundSelected;
  if (Hot) return tmcGridCellBackgroundHot;
  return tmcBackground;
}

}  // namespace

void TDateTimeCalendarPickerDrawStyleEh::SetHolidayBaseFontColor(TColor Value) {
  if (Value == FHolidayBaseFontColor) return;
  FHolidayBaseFontColor = Value;
  PostAppMessageOnceEh(gdi::WM_THEMECHANGED, 0, 0);
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetHolidayBaseFontColor() { return FHolidayBaseFontColor; }

// clDefault stands for red. The hue is kept while the lightness follows the normal text: 160 when
// that text is light, 100 when it is dark.
TColor TDateTimeCalendarPickerDrawStyleEh::GetHolidayFontColor() {
  const TColor Base = HolidayBaseFontColor() == clDefault ? clRed : HolidayBaseFontColor();
  return ColorWithLightnessEh(Base, ColorLuminanceEh(NormalCellFontColor()) >= 128 ? 160 : 100);
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetHolidayOutsidePeriodFontColor() {
  return MixColorsPercentEh(HolidayFontColor(), OutsidePeriodCellFontColor(), 66);
}

// Measured against the selected cell's text, with its own threshold of 100; it starts from clRed
// whatever the base holiday colour is.
TColor TDateTimeCalendarPickerDrawStyleEh::GetHolidaySelectedFontColor() {
  return ColorWithLightnessEh(clRed, ColorLuminanceEh(SelectedCellFontColor()) >= 100 ? 180 : 60);
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetHotTrackCellBrushColor() {
  // The theme part paints the hot look itself, so the brush beneath it is just the window colour.
  if (CanDrawSelectionByStyle()) return styled(clWindow);
  const TColor Window = styled(clWindow);
  const TColor Highlight = styled(clHighlight);
  // The cached mix is valid only for this pair of colours. A change of system colours or style
  // alters the pair, so the next call recomputes without being notified.
  if (Window == FHotTrackCellBrushColor1 && Highlight == FHotTrackCellBrushColor2) return FHotTrackCellBrushColor;
  FHotTrackCellBrushColor = MixColorsPercentEh(Window, Highlight, hotTrackTintPercent(Window, Highlight));
  FHotTrackCellBrushColor1 = Window;
  FHotTrackCellBrushColor2 = Highlight;
  return FHotTrackCellBrushColor;
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetHotTrackCellFontColor() { return styled(clWindowText); }

TColor TDateTimeCalendarPickerDrawStyleEh::GetInsideHorzFrameColor() {
  return MixColorsPercentEh(styled(clWindow), styled(clWindowText), 8);
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetInsideVertFrameColor() {
  return MixColorsPercentEh(styled(clWindow), styled(clWindowText), 8);
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetNormalCellBrushColor() { return styled(clWindow); }

TColor TDateTimeCalendarPickerDrawStyleEh::GetNormalCellFontColor() { return styled(clWindowText); }

TColor TDateTimeCalendarPickerDrawStyleEh::GetOutsidePeriodCellFontColor() {
  return MixColorsPercentEh(styled(clWindow), styled(clWindowText), 50);
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetSelectedCellBrushColor() {
  return CanDrawSelectionByStyle() ? styled(clWindow) : styled(clHighlight);
}

// Must pair with GetSelectedCellBrushColor: highlight text belongs on the highlight brush, window
// text on the window colour under the theme part.
TColor TDateTimeCalendarPickerDrawStyleEh::GetSelectedCellFontColor() {
  return CanDrawSelectionByStyle() ? styled(clWindowText) : styled(clHighlightText);
}

TColor TDateTimeCalendarPickerDrawStyleEh::GetTodayCellFrameColor() {
  return MixColorsPercentEh(styled(clHighlight), styled(clWindowText), 66);
}

// An active custom style turns theme parts off even where the system theme could draw them.
bool TDateTimeCalendarPickerDrawStyleEh::CanDrawSelectionByStyle() {
  return IsThemedVistaOrLaterEh() && !IsCustomStyleActiveEh();
}

void TDateTimeCalendarPickerDrawStyleEh::DrawCalendarViewCellBackgraund(TCustomCalendarViewEh* /*CalendarView*/,
                                                                       TCanvas* Canvas, const TRect& ARect,
                                                                       TCalendarViewDrawStateEh State) {
  // The fill comes first so that the theme parts lie on the caller's colour; today's part is drawn
  // last, over the selected or hot one.
  Canvas->FillRect(ARect);
  const bool Today = State.Contains(cvdsNowEh);
  if (CanDrawSelectionByStyle()) {
    TCustomStyleServices* Services = StyleServices();
    Services->DrawElement(Canvas->Handle(), Services->GetElementDetails(cellBackgroundPart(State)), ARect);
    if (Today)
      Services->DrawElement(Canvas->Handle(), Services->GetElementDetails(tmcGridCellBackgroundToday), ARect);
    return;
  }
  if (!Today) return;
  // FrameRect draws with the brush, so its colour is borrowed for the frame and put back, leaving
  // the caller's choice in place.
  const TColor BrushColor = Canvas->Brush()->Color();
  Canvas->Brush()->SetColor(TodayCellFrameColor());
  Canvas->FrameRect(ARect);
  Canvas->Brush()->SetColor(BrushColor);
}

void TDateTimeCalendarPickerDrawStyleEh::SetCalendarFontData(TDateTimeCalendarPickerEh* /*Calendar*/,
                                                            TFont* MasterFont, TFont* CalendarFont) {
  // Assign copies the whole font, so name, size and colour have to be set after it.
  CalendarFont->Assign(MasterFont);
  CalendarFont->SetName(QStringLiteral("Segoe UI"));
  const Integer Size = MasterFont->Size();
  // Size 10 becomes 11, and 8 becomes 8.8, rounded to 9.
  CalendarFont->SetSize(Integer(Round(Size + 0.1 * Size)));
  // Asks the global instance rather than this object, so one must be installed before this is
  // called.
  CalendarFont->SetColor(GetDateTimeCalendarPickerDrawStyleEh()->NormalCellFontColor());
}

void TDateTimeCalendarPickerDrawStyleEh::SetCalendarWeekNoFontData(TDateTimeCalendarPickerEh* /*Calendar*/,
                                                                  TFont* CalendarFont, TFont* CalendarWeekNoFont) {
  CalendarWeekNoFont->Assign(CalendarFont);
  // Only plain black is swapped for the styled text colour; other colours are kept.
  if (CalendarWeekNoFont->Color() == clBlack) CalendarWeekNoFont->SetColor(styled(clWindowText));
  Integer Size = Integer(Round(0.8 * CalendarFont->Size()));
  // Rounding can undo the reduction at tiny sizes: 2 gives 1.6, which rounds back to 2, so one is
  // taken off. Size 10 simply becomes 8.
  if (Size == CalendarFont->Size()) --Size;
  CalendarWeekNoFont->SetSize(Size);
}

TDateTimeCalendarPickerDrawStyleEh* GetDateTimeCalendarPickerDrawStyleEh() { return DrawStyle; }

// The first installation answers null, as there is no previous instance to hand over.
TDateTimeCalendarPickerDrawStyleEh* SetDateTimeCalendarPickerDrawStyleEh(TDateTimeCalendarPickerDrawStyleEh* NewStyle) {
  return std::exchange(DrawStyle, NewStyle);
}
