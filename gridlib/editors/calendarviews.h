// The pages a date-time calendar picker shows one at a time, and the date
// pages among them.
//
// A page is a borderless grid of periods: one cell is a decade, a year, a
// month or a day.  The cell holding the picker's value is drawn selected,
// the cell under the mouse hot (only while the user works with the mouse);
// clicks, keys and cell hits become calls back to the picker that created
// the page: set or step the value, turn to a finer or coarser page, report
// a choice.  A page never takes the focus: the picker forwards its keys.
//
// The cells always tile the client area exactly: the first (width mod
// columns) columns and (height mod rows) rows get one pixel more.
#pragma once

#include "gridlib/editors/calendardrawstyle.h"
#include "gridlib/grid/grids.h"

class TDateTimeCalendarPickerEh;
class TObjectListEh;

// The colours a page paints with, refreshed from the picker before each
// paint.
class TCustomCalendarViewPaintBufferEh : public TPersistent {
  RTL_CLASS(TCustomCalendarViewPaintBufferEh, TPersistent)
public:
  TCustomCalendarViewPaintBufferEh() = default;

  TColor HolidayFontColor = clNone;
  TColor HolidayOutsidePeriodFontColor = clNone;
  TColor HolidaySelectedFontColor = clNone;
  TColor HotTrackCellBrushColor = clNone;
  TColor HotTrackCellFontColor = clNone;
  TColor InsideHorzFrameColor = clNone;
  TColor InsideVertFrameColor = clNone;
  TColor NormalCellBrushColor = clNone;
  TColor NormalCellFontColor = clNone;
  TColor OutsidePeriodCellFontColor = clNone;
  TColor SelectedCellBrushColor = clNone;
  TColor SelectedCellFontColor = clNone;
  TColor TodayCellFrameColor = clNone;
};

class TCustomCalendarViewEh : public TCustomGridEh {
  RTL_CLASS(TCustomCalendarViewEh, TCustomGridEh)
  UI_MESSAGE_MAP
public:
  // AOwner is the picker that shows the page.
  explicit TCustomCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  ~TCustomCalendarViewEh() override;
  // No grid lines, no scroll bars, no border, the picker's font.
  void AfterConstruction() override;

  // properties
  TDateTimeCalendarPickerEh* Calendar() const;
  TDateTime DateTime() const { return FDate; }
  // A different value runs DateTimeChanged.
  void SetDateTime(TDateTime Value);
  TCustomCalendarViewPaintBufferEh* PaintBuffer() const { return FPaintBuffer; }
  bool SelectNextViewOnClick() const { return FSelectNextViewOnClick; }

  // The mouse cursor's position, for hot-tracking after a page turn.
  void UpdateMousePos();
  // The picker forwards its keys here.
  void KeyDown(Word& Key, TShiftState Shift) override;

  // introduced virtuals, in slot order
  // Turns to the next finer (ZoomIn) or coarser page of the picker's list;
  // False when there is none.
  virtual bool ShowNextView(bool ZoomIn, bool Animated);
  virtual void UpdateCellSizes();
  // Only the day page answers.
  virtual void GetRecommendedSize(Integer& AWidth, Integer& AHeight);
  virtual void DateTimeChanged();
  virtual void UpdatePaintBuffer();
  // Selected wins over HotTrack.
  virtual void SetCellCanvasColors(bool HotTrack, bool Selected);
  virtual void StepHorz(bool Forward, TShiftState Shift);
  virtual void StepVert(bool Forward, TShiftState Shift);
  virtual void DateSelected();
  virtual bool DateInViewRange(TDateTime ADateTime);
  // The caption of the period shown.
  virtual String GetDateInfoText();
  // ADateTime one page further (MoveForward) or back.
  virtual TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward);
  virtual bool ShowTodayInfo();
  // The value Cell stands for; False (ADateTime := the page's) for cells
  // that stand for none.
  virtual bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime);

protected:
  // reimplemented
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  bool CanHotTrackCell(Integer X, Integer Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CellMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                     TPoint GridMousePos, TPoint CellMousePos) override;
  void CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                      TPoint GridMousePos, TPoint CellMousePos) override;

  // message handlers
  void CMSysColorChange(TMessage& Message);
  void CMStyleChanged(TMessage& Message);

  // The cell is hot: hot-tracked while the user works with the mouse.
  bool IsHotCell(TGridDrawState AState);
  // The shared cell painting: the colours, the background through the draw
  // style, then Text centred, in TextColor when one is given.
  void DrawPeriodCell(const TRect& ARect, const String& Text, bool Hot, bool Selected, bool Now,
                      TColor TextColor = clNone);
  // Steps the picker's value by Months, animated when it leaves the page.
  void StepMonths(Integer Months);

  bool FSelectNextViewOnClick = true;

private:
  TDateTime FDate = 0;
  TCustomCalendarViewPaintBufferEh* FPaintBuffer;
  TPoint FMousePos{-1, -1};
};

// ---------------------------------------------------------------------------
// date pages

// Twelve decades around a century: C - 10 .. C + 109.
class TDecadesCalendarViewEh : public TCustomCalendarViewEh {
  RTL_CLASS(TDecadesCalendarViewEh, TCustomCalendarViewEh)
public:
  explicit TDecadesCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  void AfterConstruction() override;

  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  void StepHorz(bool Forward, TShiftState Shift) override;
  void StepVert(bool Forward, TShiftState Shift) override;
  bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) override;

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
};

// Twelve years around a decade: T - 1 .. T + 10.
class TYearsCalendarViewEh : public TCustomCalendarViewEh {
  RTL_CLASS(TYearsCalendarViewEh, TCustomCalendarViewEh)
public:
  explicit TYearsCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  void AfterConstruction() override;

  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  void StepHorz(bool Forward, TShiftState Shift) override;
  void StepVert(bool Forward, TShiftState Shift) override;
  bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) override;

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
};

// The twelve months of a year.
class TMonthsCalendarViewEh : public TCustomCalendarViewEh {
  RTL_CLASS(TMonthsCalendarViewEh, TCustomCalendarViewEh)
public:
  explicit TMonthsCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  void AfterConstruction() override;

  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  void StepHorz(bool Forward, TShiftState Shift) override;
  void StepVert(bool Forward, TShiftState Shift) override;
  bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) override;

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
};

// Whether a shown day is a holiday; the picker fills it.
class TDaysCalendarViewDayInfoItem : public TPersistent {
  RTL_CLASS(TDaysCalendarViewDayInfoItem, TPersistent)
public:
  TDaysCalendarViewDayInfoItem() = default;
  static void DescribeProperties(TPropertyTable& Props);

  bool IsHoliday() const { return FIsHoliday; }
  void SetIsHoliday(bool Value) { FIsHoliday = Value; }

private:
  bool FIsHoliday = false;
};

// Six weeks around a month: the week-number column, the day-name row and
// 6 x 7 days from FStartDate, the first day of the locale's week on or
// before the 1st.  Days outside MinDateTime .. MaxDateTime are drawn empty.
class TDaysCalendarViewEh : public TCustomCalendarViewEh {
  RTL_CLASS(TDaysCalendarViewEh, TCustomCalendarViewEh)
  UI_MESSAGE_MAP
public:
  static constexpr Integer DayCellCount = 42;

  explicit TDaysCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  ~TDaysCalendarViewEh() override;
  void AfterConstruction() override;

  TDateTime StartDate() const { return FStartDate; }
  // 0 = Monday .. 6 = Sunday.
  Integer FirstWeekDayNum() const { return FFirstWeekDayNum; }
  // Item I of the 42 day cells in reading order.
  TDaysCalendarViewDayInfoItem* DayInfo(Integer I) const;
  // The first shown date for a page of Value's month.
  TDateTime CalcStartDate(TDateTime Value);
  void UpdateFirstWeekDay();
  void UpdateDatesInfo();

  // reimplemented
  void UpdateCellSizes() override;
  void GetRecommendedSize(Integer& AWidth, Integer& AHeight) override;
  void DateTimeChanged() override;
  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  void StepHorz(bool Forward, TShiftState Shift) override;
  void StepVert(bool Forward, TShiftState Shift) override;
  bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) override;

  // introduced virtuals, in slot order
  virtual TDaysCalendarViewDayInfoItem* CreateDayInfoItem();
  virtual void DrawDayCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState);
  virtual void DrawDayNameCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState);
  virtual void DrawWeekNoCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState);

protected:
  void Paint() override;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  void CMWinIniChange(TMessage& Message);
  void CMStyleChanged(TMessage& Message);

private:
  void stepDays(Integer Days);

  TObjectListEh* FDatesInfoList = nullptr;
  Integer FFirstWeekDayNum = 0;
  TDateTime FStartDate = 0;
  TDateTime FToday = 0;  // the clock's date, read once a paint
};

// Value plus Months, the day clamped to the target month and the time of
// day kept; Value itself when the result cannot be encoded.  Always True.
bool IncMonthsKeepTime(TDateTime Value, Integer Months, TDateTime& Result);
bool IncYearsKeepTime(TDateTime Value, Integer Years, TDateTime& Result);
