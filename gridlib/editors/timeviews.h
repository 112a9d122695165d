// The time pages of the calendar picker: the time page proper (a spin-box
// layout with up arrow, value and down arrow for each of hour, minute and
// second, an AM/PM column on a 12-hour clock and an OK cell that confirms
// the value) and the unit pages it opens to pick an hour, five minutes or
// five seconds by clicking, which always lead back to it.
//
// Time page rows (client height / 6 each, row 4 giving half a row to 5):
//   0 empty | 1 up arrows | 2 values | 3 down arrows | 4 spacer | 5 OK
#pragma once

#include "gridlib/base/valuetext.h"
#include "gridlib/editors/calendarviews.h"

#include <array>
#include <vector>

class TTimer;

// A page that picks one unit of the time; its clicks and Enter lead back to
// the time page.
class TTimeUnitCalendarViewEh : public TCustomCalendarViewEh {
  RTL_CLASS(TTimeUnitCalendarViewEh, TCustomCalendarViewEh)
public:
  explicit TTimeUnitCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);

  // Only back to the time page.
  bool ShowNextView(bool ZoomIn, bool Animated) override;
  bool ShowTodayInfo() override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The picker's value with its minute (second) stepped by Step and then
  // snapped, carrying over, to the nearest multiple of five.
  void StepSnapped(Int64 Step, bool Seconds);
  // Turns to the time page, zooming out.
  void backToTimeView();
};

// 24 hours in 8 x 3 cells.
class THours24CalendarViewEh : public TTimeUnitCalendarViewEh {
  RTL_CLASS(THours24CalendarViewEh, TTimeUnitCalendarViewEh)
public:
  explicit THours24CalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  void AfterConstruction() override;

  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  void StepHorz(bool Forward, TShiftState Shift) override;
  void StepVert(bool Forward, TShiftState Shift) override;
  bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) override;

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  void CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                      TPoint GridMousePos, TPoint CellMousePos) override;
  // The hour Cell stands for; -1 for none.
  virtual Integer HourOfCell(TGridCoord Cell);
  virtual Integer VertStepMinutes() { return 480; }
};

// The AM half (label row 0, rows 1 and 2) and the PM half (label row 3,
// rows 4 and 5) in 6 x 6 cells; hours shown 12, 1 .. 11.
class THours12CalendarViewEh : public THours24CalendarViewEh {
  RTL_CLASS(THours12CalendarViewEh, THours24CalendarViewEh)
public:
  explicit THours12CalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  void AfterConstruction() override;

protected:
  void Paint() override;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  void CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                      TPoint GridMousePos, TPoint CellMousePos) override;
  Integer HourOfCell(TGridCoord Cell) override;
  Integer VertStepMinutes() override { return 360; }

private:
  // The label across row ARow, once per paint.
  void drawLabel(Integer ARow);

  bool FRow0Drawn = false;
  bool FRow3Drawn = false;
};

// Minutes in steps of five, 4 x 3 cells.
class TMinutesCalendarViewEh : public TTimeUnitCalendarViewEh {
  RTL_CLASS(TMinutesCalendarViewEh, TTimeUnitCalendarViewEh)
public:
  explicit TMinutesCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  void AfterConstruction() override;

  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  void StepHorz(bool Forward, TShiftState Shift) override;
  void StepVert(bool Forward, TShiftState Shift) override;
  bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) override;

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  void CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                      TPoint GridMousePos, TPoint CellMousePos) override;
  // The minute (second) of Value this page picks.
  virtual Integer UnitOf(TDateTime Value);
};

// Seconds in steps of five; clicks fire no cell-click event.
class TSecondsCalendarViewEh : public TMinutesCalendarViewEh {
  RTL_CLASS(TSecondsCalendarViewEh, TMinutesCalendarViewEh)
public:
  explicit TSecondsCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);

  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  void StepHorz(bool Forward, TShiftState Shift) override;
  void StepVert(bool Forward, TShiftState Shift) override;
  bool TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) override;

protected:
  void CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                      TPoint GridMousePos, TPoint CellMousePos) override;
  Integer UnitOf(TDateTime Value) override;
};

RTL_ENUM(TTimeCalendarViewActiveRegionEh, tcarHoursEh, tcarMinutesEh, tcarSecondsEh, tcarOKButtonEh)
RTL_ENUM(TTimeCalendarViewColTypeEh, tcvctHourEh, tcvctMinuteEh, tcvctSecondEh, tcvctAmPmEh, tcvctColonEh,
         tcvctBlankEh)
RTL_ENUM(TTimeCalendarViewPressedButtonTypeEh, tcpbtHoursUpEh, tcpbtHoursDownEh, tcpbtMinutesUpEh,
         tcpbtMinutesDownEh, tcpbtSecondsUpEh, tcpbtSecondsDownEh)

class TTimeCalendarViewEh : public TCustomCalendarViewEh {
  RTL_CLASS(TTimeCalendarViewEh, TCustomCalendarViewEh)
  UI_MESSAGE_MAP
public:
  // Region action codes.
  static constexpr Integer ActionDecrement = 0, ActionIncrement = 1, ActionOpen = 2;

  explicit TTimeCalendarViewEh(TDateTimeCalendarPickerEh* AOwner);
  void AfterConstruction() override;

  // properties
  TTimeCalendarViewActiveRegionEh ActiveRegion() const { return FActiveRegion; }
  const std::vector<TTimeCalendarViewColTypeEh>& ColTypes() const { return FColTypes; }
  const std::vector<TTimeCalendarViewActiveRegionEh>& VisibleRegions() const { return FVisibleRegions; }
  Integer OkButtonCol() const { return FOkButtonCol; }
  TTimer* Timer() const { return FTimer; }
  bool AmPm12() const { return FHoursFormat == htfAmPm12hEh; }

  // operations
  // Steps the unit by N, wrapping inside the next larger unit.
  void IncrementHour(Integer N);
  void IncrementMinute(Integer N);
  void IncrementSecond(Integer N);
  // The columns for the picker's units and the locale clock.
  void ResetGrid();
  void ResetRegion();

  // reimplemented
  void UpdateCellSizes() override;
  String GetDateInfoText() override;
  bool DateInViewRange(TDateTime ADateTime) override;
  TDateTime GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) override;
  bool ShowTodayInfo() override;

  // introduced virtuals, in slot order
  virtual bool WheelStep(TShiftState Shift, TPoint MousePos, bool Up);
  virtual void HoursRegionAction(Integer Action);
  virtual void MinutesRegionAction(Integer Action);
  virtual void OKRegionAction(Integer Action);
  virtual void StartButtonRepeat(TGridCoord Cell, TTimeCalendarViewPressedButtonTypeEh ButtonType);
  virtual void SecondsRegionAction(Integer Action);
  virtual void SelectNextRegion(bool Forward);
  virtual void RepeatTimerTick();

protected:
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void CellMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                     TPoint GridMousePos, TPoint CellMousePos) override;
  void CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift, const TRect& ACellRect,
                      TPoint GridMousePos, TPoint CellMousePos) override;
  void CMWinIniChange(TMessage& Message);

private:
  void readLocaleClock();
  void regionAction(Integer Action);
  void stepPressedButton();
  void timerTick(TObject* Sender);
  void drawArrow(const TRect& ARect, bool Up);
  String valueText(TTimeCalendarViewColTypeEh ColType);
  void openUnitPage(TTimeCalendarViewColTypeEh ColType);
  TTimeCalendarViewColTypeEh activeColType() const;

  TTimeCalendarViewActiveRegionEh FActiveRegion = tcarHoursEh;
  TAmPmPosEh FAmPmPos = appAmPmSuffixEh;
  std::vector<TTimeCalendarViewColTypeEh> FColTypes;
  THoursTimeFormatEh FHoursFormat = htf24hEh;
  Integer FOkButtonCol = 0;
  TTimeCalendarViewPressedButtonTypeEh FPressedButtonType = tcpbtHoursUpEh;
  TGridCoord FPressedCell{-1, -1};
  std::array<void (TTimeCalendarViewEh::*)(Integer), 4> FRegionProcList{};
  TTimer* FTimer = nullptr;
  std::vector<TTimeCalendarViewActiveRegionEh> FVisibleRegions;
  std::vector<Integer> FNarrowCols;
  bool FZeroWideCol6 = false;
};
