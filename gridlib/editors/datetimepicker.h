// A calendar control for one date-time value: one page at a time from the
// decade, year, month and day pages and the time page (with its hour,
// minute and second pages on demand), a header with two period buttons and
// the caption of the period shown, and a footer label with today's date.
//
// Which pages exist follows TimeUnits.  Page turns and period moves are
// animated by an image transformator laid over the pages.  When the user
// confirms a value, OnDateTimeSelected fires.
//
// Layout (h: text height of "Wg", f: 1.5 h, m: half the width of "0",
// w: the width of "000"):
//   +-----------------------------------------+
//   | [<]        caption of the period    [>] |  2h high, buttons w x f
//   |  +-----------------------------------+  |
//   |  | the current page (inset m)        |  |
//   |  +-----------------------------------+  |
//   |           [today marker] Today: date   |  f high
//   +-----------------------------------------+
#pragma once

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/editors/speedbutton.h"

class TCustomCalendarViewEh;
class TDaysCalendarViewDayInfoItem;
class TDaysCalendarViewEh;
class TDecadesCalendarViewEh;
class THours12CalendarViewEh;
class THours24CalendarViewEh;
class TImageTransformatorEh;
class TMinutesCalendarViewEh;
class TMonthsCalendarViewEh;
class TObjectListEh;
class TSecondsCalendarViewEh;
class TTimeCalendarViewEh;
class TYearsCalendarViewEh;
class TDateTimeCalendarPickerEh;

// How the user last worked the control: hot-tracking shows only for the
// mouse, the time page's keyboard highlight only for the keyboard.
RTL_ENUM(TInteractiveInputMethodEh, iimKeyboardEh, iimMouseEh)
RTL_ENUM(TDateTimePickCalendarButtonStyleEh, cmpsPriorPeriodEh, cmpsNextPeriodEh)

// The colours and the week-number font of the current draw style.
class TDateTimePickCalendarPaintBufferEh : public TPersistent {
  RTL_CLASS(TDateTimePickCalendarPaintBufferEh, TPersistent)
public:
  TDateTimePickCalendarPaintBufferEh();
  ~TDateTimePickCalendarPaintBufferEh() override;

  TFont* CalendarWeekNoFont;  // owned
  TColor HolidayFontColor = clNone;
  TColor HolidayOutsidePeriodFontColor = clNone;
  TColor HolidaySelectedFontColor = clNone;
  TColor HotTrackCellBrushColor = clNone;
  TColor HotTrackCellFontColor = clNone;
  TColor InsideHorzFrameColor = clNone;
  TColor InsideVertFrameColor = clNone;
  TColor NormalCellBrushColor = clNone;
  TColor NormalCellFontColor = clNone;
  TColor OutsidePeriod = clNone;
  TColor SelectedCellBrushColor = clNone;
  TColor SelectedCellFontColor = clNone;
  TColor TodayCellFrameColor = clNone;
};

// A period button of the header: an arrow pointing to the next or the
// prior period.
class TDateTimePickCalendarButtonEh : public TSpeedButtonEh {
  RTL_CLASS(TDateTimePickCalendarButtonEh, TSpeedButtonEh)
public:
  explicit TDateTimePickCalendarButtonEh(TComponent* AOwner) : TSpeedButtonEh(AOwner) {}
  TDateTimeCalendarPickerEh* PickCalendar() const;
  TDateTimePickCalendarButtonStyleEh Style() const { return FStyle; }
  void SetStyle(TDateTimePickCalendarButtonStyleEh Value) { FStyle = Value; }

protected:
  void Paint() override;

private:
  TDateTimePickCalendarButtonStyleEh FStyle = cmpsPriorPeriodEh;
};

// The header's caption of the period shown; a press zooms out.
class TDateTimePickCalendarDateInfoLabelEh : public TSpeedButtonEh {
  RTL_CLASS(TDateTimePickCalendarDateInfoLabelEh, TSpeedButtonEh)
public:
  explicit TDateTimePickCalendarDateInfoLabelEh(TComponent* AOwner) : TSpeedButtonEh(AOwner) {}
  TDateTimeCalendarPickerEh* PickCalendar() const;

protected:
  void Paint() override;
};

// The footer's today line with the today marker left of it.
class TDateTimePickCalendarTodayInfoLabelEh : public TSpeedButtonEh {
  RTL_CLASS(TDateTimePickCalendarTodayInfoLabelEh, TSpeedButtonEh)
public:
  explicit TDateTimePickCalendarTodayInfoLabelEh(TComponent* AOwner) : TSpeedButtonEh(AOwner) {}
  TDateTimeCalendarPickerEh* PickCalendar() const;
  // "Today: " and today's short date, and one space.
  String TodayText() const;
  // Where the marker is drawn, in the label's client coordinates.
  TRect MarkerRect();

protected:
  void Paint() override;
};

class TDateTimeCalendarPickerEh : public TCustomControlEh {
  RTL_CLASS(TDateTimeCalendarPickerEh, TCustomControlEh)
  UI_MESSAGE_MAP
public:
  // Animation times, ms.
  static constexpr Integer PageTurnTime = 300;
  static constexpr Integer PeriodMoveTime = 250;
  // DateTimeElementSelected's code for the whole value confirmed.
  static constexpr Integer WholeValueElement = 7;

  explicit TDateTimeCalendarPickerEh(TComponent* AOwner);
  ~TDateTimeCalendarPickerEh() override;

  // properties
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  TCalendarDateTimeUnitsEh TimeUnits() const { return FTimeUnits; }
  // A change rebuilds the page list and returns to the start page.
  void SetTimeUnits(TCalendarDateTimeUnitsEh Value);
  TInteractiveInputMethodEh InputMethod() const { return FInputMethod; }
  void SetInputMethod(TInteractiveInputMethodEh Value);

  // events
  TNotifyEvent OnDateTimeSelected;

  // parts (owned by the picker)
  TCustomCalendarViewEh* CurrentCalendarView() const { return FCurrentCalendarView; }
  // The pages the user turns between, coarse to fine (not owned by it).
  TObjectListEh* CalendarViewList() const { return FCalendarViewList; }
  TDecadesCalendarViewEh* DecadesView() const { return FDecadesView; }
  TYearsCalendarViewEh* YearsView() const { return FYearsView; }
  TMonthsCalendarViewEh* MonthsView() const { return FMonthsView; }
  TDaysCalendarViewEh* DaysView() const { return FDaysView; }
  THours24CalendarViewEh* Hours24View() const { return FHours24View; }
  THours12CalendarViewEh* Hours12View() const { return FHours12View; }
  TMinutesCalendarViewEh* MinutesView() const { return FMinutesView; }
  TSecondsCalendarViewEh* SecondsView() const { return FSecondsView; }
  TTimeCalendarViewEh* TimeView() const { return FTimeView; }
  TImageTransformatorEh* ImageTrans() const { return FImageTrans; }
  TDateTimePickCalendarButtonEh* PriorPeriodButton() const { return FPriorPeriodButton; }
  TDateTimePickCalendarButtonEh* NextPeriodButton() const { return FNextPeriodButton; }
  TDateTimePickCalendarDateInfoLabelEh* DateInfo() const { return FDateInfo; }
  TDateTimePickCalendarTodayInfoLabelEh* TodayInfo() const { return FTodayInfo; }
  TDateTimePickCalendarPaintBufferEh* PaintBuffer() const { return FPaintBuffer; }

  // operations
  // Animated (a slide) only when Value leaves the current page's range.
  void SetDateTimeAnimated(TDateTime Value);
  // Makes current the first present of the day, month, year, decade and
  // time pages, without animation.
  void ResetStartCalendarView();
  void ApplyRecommendedSize();
  // The calendar font from the control's font.
  void ResetFont();

  // introduced virtuals, in slot order
  virtual TDaysCalendarViewDayInfoItem* CreateDayInfoItem();
  virtual TFont* GetMasterFont();
  virtual void AnimateHeightTo(Integer NewHeight);
  virtual void UpdateTodayInfoVisibility();
  virtual void InfoLabelDown(TObject* Sender, bool& AutoRepeat, bool& Handled);
  // Follows the day page whichever page is current.
  virtual void CalcRecommendedSize(Integer& AWidth, Integer& AHeight);
  virtual void PeriodButtonDown(TObject* Sender, bool& AutoRepeat, bool& Handled);
  // 4 an hour, 5 a minute, 6 a second, 7 the whole value; only 7 reports.
  virtual void DateTimeElementSelected(Integer Element);
  virtual void UpdatePaintBuffer();
  virtual void SetCurrentCalendarView(TCustomCalendarViewEh* View, bool ZoomIn, bool Animated);
  virtual void MoveToNextPeriod(bool Animated);
  virtual void MoveToPriorPeriod(bool Animated);
  virtual void UpdateCalendarViewList();
  virtual void DateTimeSelected();
  // Item's holiday flag from the working-time calendar; answers it.
  virtual bool FillDayInfo(TDaysCalendarViewDayInfoItem* Item, TDateTime ADate);

protected:
  // reimplemented
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

  // message handlers
  void WMGetDlgCode(TMessage& Message);
  void WMThemeChanged(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);

private:
  void UpdateInternalFont();
  void turnByWheel(bool Down, TShiftState Shift);
  void addPage(TCustomCalendarViewEh* View, bool Listed);
  void layoutMetrics(Integer& H, Integer& F, Integer& M, Integer& W);

  TObjectListEh* FCalendarViewList = nullptr;
  TCustomCalendarViewEh* FCurrentCalendarView = nullptr;
  TDateTimePickCalendarDateInfoLabelEh* FDateInfo = nullptr;
  TDateTime FDateTime = 0;
  TDaysCalendarViewEh* FDaysView = nullptr;
  TDecadesCalendarViewEh* FDecadesView = nullptr;
  THours12CalendarViewEh* FHours12View = nullptr;
  THours24CalendarViewEh* FHours24View = nullptr;
  TMinutesCalendarViewEh* FMinutesView = nullptr;
  TMonthsCalendarViewEh* FMonthsView = nullptr;
  TSecondsCalendarViewEh* FSecondsView = nullptr;
  TTimeCalendarViewEh* FTimeView = nullptr;
  TYearsCalendarViewEh* FYearsView = nullptr;
  TImageTransformatorEh* FImageTrans = nullptr;
  TInteractiveInputMethodEh FInputMethod = iimKeyboardEh;
  bool FInternalFontSet = false;
  TDateTimePickCalendarButtonEh* FNextPeriodButton = nullptr;
  TDateTimePickCalendarButtonEh* FPriorPeriodButton = nullptr;
  TDateTimePickCalendarPaintBufferEh* FPaintBuffer = nullptr;
  TCalendarDateTimeUnitsEh FTimeUnits;
  TDateTimePickCalendarTodayInfoLabelEh* FTodayInfo = nullptr;
  TPoint FMousePos{-1, -1};
};
