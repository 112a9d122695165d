// How every calendar picker looks: the colours of normal, hot, selected,
// outside-period and holiday cells, the separator lines, the today frame,
// the calendar and week-number fonts, and the painting of a cell
// background.
//
// Every colour derives from the system colours as the active style maps
// them, so the pickers follow the theme.  One global instance serves all
// pickers from the editors' start-up to their shutdown; an application may
// install a descendant with SetDateTimeCalendarPickerDrawStyleEh.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/graphics.h"

class TCanvas;
class TFont;
class TCustomCalendarViewEh;
class TDateTimeCalendarPickerEh;

// What a page passes when it paints a cell background.  The pages set the
// selected, hot and now states; pressed and holiday are never set.
RTL_ENUM(TCalendarViewDrawStateElementEh, cvdsSelectedEh, cvdsHotTrackEh, cvdsPressedEh, cvdsNowEh, cvdsHolidayEh)
using TCalendarViewDrawStateEh = TSet<TCalendarViewDrawStateElementEh>;

class TDateTimeCalendarPickerDrawStyleEh : public TObject {
  RTL_CLASS(TDateTimeCalendarPickerDrawStyleEh, TObject)
public:
  TDateTimeCalendarPickerDrawStyleEh() = default;

  // properties (read-only but the base holiday colour)
  TColor HolidayBaseFontColor() { return GetHolidayBaseFontColor(); }
  // A new value posts one WM_THEMECHANGED to the application window (none
  // when one is queued already), so that every picker repaints.
  void SetHolidayBaseFontColor(TColor Value);
  TColor HolidayFontColor() { return GetHolidayFontColor(); }
  TColor HolidayOutsidePeriodFontColor() { return GetHolidayOutsidePeriodFontColor(); }
  TColor HolidaySelectedFontColor() { return GetHolidaySelectedFontColor(); }
  TColor HotTrackCellBrushColor() { return GetHotTrackCellBrushColor(); }
  TColor HotTrackCellFontColor() { return GetHotTrackCellFontColor(); }
  TColor InsideHorzFrameColor() { return GetInsideHorzFrameColor(); }
  TColor InsideVertFrameColor() { return GetInsideVertFrameColor(); }
  TColor NormalCellBrushColor() { return GetNormalCellBrushColor(); }
  TColor NormalCellFontColor() { return GetNormalCellFontColor(); }
  TColor OutsidePeriodCellFontColor() { return GetOutsidePeriodCellFontColor(); }
  TColor SelectedCellBrushColor() { return GetSelectedCellBrushColor(); }
  TColor SelectedCellFontColor() { return GetSelectedCellFontColor(); }
  TColor TodayCellFrameColor() { return GetTodayCellFrameColor(); }

  // introduced virtuals, in slot order
  virtual TColor GetHolidayBaseFontColor();
  virtual TColor GetHolidayFontColor();
  virtual TColor GetHolidayOutsidePeriodFontColor();
  virtual TColor GetHolidaySelectedFontColor();
  virtual TColor GetHotTrackCellBrushColor();
  virtual TColor GetHotTrackCellFontColor();
  virtual TColor GetInsideHorzFrameColor();
  virtual TColor GetInsideVertFrameColor();
  virtual TColor GetNormalCellBrushColor();
  virtual TColor GetNormalCellFontColor();
  virtual TColor GetOutsidePeriodCellFontColor();
  virtual TColor GetSelectedCellBrushColor();
  virtual TColor GetSelectedCellFontColor();
  virtual TColor GetTodayCellFrameColor();
  // True when the system theme's month-calendar parts paint selected and
  // hot cells instead of colours.
  virtual bool CanDrawSelectionByStyle();
  // Fills ARect with the canvas's brush (the caller chose it), then lays
  // the theme's element over it, or, unthemed, frames today's cell.
  // CalendarView is not used and may be nil.
  virtual void DrawCalendarViewCellBackgraund(TCustomCalendarViewEh* CalendarView, TCanvas* Canvas,
                                              const TRect& ARect, TCalendarViewDrawStateEh State);
  // CalendarFont := MasterFont in "Segoe UI", a tenth larger.
  virtual void SetCalendarFontData(TDateTimeCalendarPickerEh* Calendar, TFont* MasterFont, TFont* CalendarFont);
  // CalendarWeekNoFont := CalendarFont at four fifths, always smaller.
  virtual void SetCalendarWeekNoFontData(TDateTimeCalendarPickerEh* Calendar, TFont* CalendarFont,
                                         TFont* CalendarWeekNoFont);

private:
  TColor FHolidayBaseFontColor = clDefault;  // clDefault: red
  TColor FHotTrackCellBrushColor = clNone;
  // The window and highlight colours the cached hot-track colour is for.
  TColor FHotTrackCellBrushColor1 = clNone;
  TColor FHotTrackCellBrushColor2 = clNone;
};

TDateTimeCalendarPickerDrawStyleEh* GetDateTimeCalendarPickerDrawStyleEh();
// Installs NewStyle and answers the previous instance, which the caller
// then owns; the instance installed at shutdown is freed there.
TDateTimeCalendarPickerDrawStyleEh* SetDateTimeCalendarPickerDrawStyleEh(TDateTimeCalendarPickerDrawStyleEh* NewStyle);
