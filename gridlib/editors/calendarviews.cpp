/*
 * Implements the grid pages of a calendar picker: a shared base class turns keys and mouse clicks
 * into calls on the picker, and four subclasses map grid cells to decades, years, months or days.
 * Input does not change a page's own date: it computes a new value and hands it to the picker,
 * while SetDateTime stores a page's copy and triggers DateTimeChanged. Painting first copies the
 * picker's colours into the page's buffer, then each DrawCell works out its period and ends in
 * shared drawing code. TryDateFromCell and DrawCell of a page must use the same cell arithmetic,
 * or a click would pick something other than what is drawn. Cell sizes are computed only once a
 * window handle exists.
 */
#include "gridlib/editors/calendarviews.h"

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/datetimepicker.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

using namespace gdi;

namespace {

// Length Index of Count lengths that split Total exactly, the remainder
// one pixel each to the first ones.
Integer evenShare(Integer Total, Integer Count, Integer Index) {
  // With Total 100 and Count 7 the base share is 14 and the remainder 2, so indexes 0 and 1 get 15
  // and the other five 14: 30 + 70 = 100.
  return Total / Count + (Index < Total % Count ? 1 : 0);
}

// By the day: a time of day moves a date before 1900 below its whole day.
bool inDateRange(TDateTime Value) {
  return DateOf(Value) >= DateOf(MinDateTime) && DateOf(Value) <= DateOf(MaxDateTime);
}

// Year, month and day of Value with the year replaced; False when that
// date does not exist.
bool tryReplaceYear(TDateTime Value, Integer Year, TDateTime& Result) {
  // The month and day are kept as they are, not clamped: 29 February 2024 moved to 2023 gives
  // False. The year is checked while still an Integer, before it is narrowed to Word. Callers put
  // the page's own date into the result after a False.
  Word Y, M, D;
  DecodeDate(Value, Y, M, D);
  if (Year < 1 || Year > 9999 || !TryEncodeDate(Word(Year), M, D, Result)) return false;
  ReplaceTimeEh(Result, Value);
  return true;
}

}  // namespace

// Works on the whole day and puts the time back at the end, so the month arithmetic and the range
// check never see a time. IncMonth clamps the day: 31 January plus one month is the last day of
// February. Both ways of leaving the range return the unchanged Value, so callers can use Result
// without looking at the return value.
bool IncMonthsKeepTime(TDateTime Value, Integer Months, TDateTime& Result) {
  Result = Value;
  TDateTime Date;
  try {
    Date = IncMonth(DateOf(Value), Months);
  } catch (const EConvertError&) {
    return true;  // beyond the years a date can hold: the value stays
  }
  if (!inDateRange(Date)) return true;  // nor before the calendar's first day
  Result = Date;
  ReplaceTimeEh(Result, Value);
  return true;
}

// Going through months brings the same clamping: 29 February 2024 plus one year is 28 February
// 2025.
bool IncYearsKeepTime(TDateTime Value, Integer Years, TDateTime& Result) {
  return IncMonthsKeepTime(Value, Years * 12, Result);
}

// ---------------------------------------------------------------------------
// TCustomCalendarViewEh

const TMessageMap& TCustomCalendarViewEh::MessageMap() {
  // Built once, on the first call, on top of the grid's own map. The handlers listed here pass the
  // message on with DispatchAs, so the grid's handling still runs.
  static const TMessageMap Map(TCustomGridEh::MessageMap(), {
      {CM_SYSCOLORCHANGE, &TCustomCalendarViewEh::CMSysColorChange},
      {CM_STYLECHANGED, &TCustomCalendarViewEh::CMStyleChanged},
  });
  return Map;
}

// The page owns the paint buffer and deletes it in the destructor; PaintBuffer() only lends it
// out. AOwner goes to the base class, from where Calendar() fetches it back.
TCustomCalendarViewEh::TCustomCalendarViewEh(TDateTimeCalendarPickerEh* AOwner)
    : TCustomGridEh(AOwner), FPaintBuffer(new TCustomCalendarViewPaintBufferEh) {}

TCustomCalendarViewEh::~TCustomCalendarViewEh() { delete FPaintBuffer; }

// The base call creates the handle, and UpdateCellSizes does nothing without one, so it has to
// come second.
void TCustomCalendarViewEh::CreateWnd() {
  TCustomGridEh::CreateWnd();
  // a hidden page gets its window when first shown, after its last resize
  UpdateCellSizes();
}

// Subclasses call this first and then shape their grid; the day page relies on that order, since
// it raises the fixed counts that are zeroed here.
void TCustomCalendarViewEh::AfterConstruction() {
  TCustomGridEh::AfterConstruction();
  SetOptions(TGridOptionsEh{goDrawFocusSelectedEh});
  SetFixedColCount(0);
  SetFixedRowCount(0);
  SetParentFont(true);
  SetBorderStyle(bsNone);
  HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
  VertScrollBar()->SetVisibleMode(sbNeverShowEh);
}

// The cast is unchecked. It holds because the constructor accepts nothing but a picker as owner,
// so the owner must stay that picker for the page's whole life.
TDateTimeCalendarPickerEh* TCustomCalendarViewEh::Calendar() const {
  return static_cast<TDateTimeCalendarPickerEh*>(Owner());
}

// The comparison includes the time of day, so a new time on the same day also counts as a change.
// FDate is stored before DateTimeChanged because overrides read it back through DateTime().
void TCustomCalendarViewEh::SetDateTime(TDateTime Value) {
  if (Value == FDate) return;
  FDate = Value;
  DateTimeChanged();
}

// MouseMove compares against this position, so after a page turn a move message from a cursor that
// has not moved does not count as mouse use.
void TCustomCalendarViewEh::UpdateMousePos() { FMousePos = ScreenToClient(GetCursorPosSafeEh()); }

// The picker's list must run from the coarsest page to the finest, as zooming in means the next
// index. False on zooming in is how KeyDown and CellMouseClick learn that no finer page is left
// and the value is to be reported as chosen.
bool TCustomCalendarViewEh::ShowNextView(bool ZoomIn, bool Animated) {
  TObjectListEh* List = Calendar()->CalendarViewList();
  const Integer Index = List->IndexOf(this);
  if (Index < 0) return false;
  const Integer Target = ZoomIn ? Index + 1 : Index - 1;
  if (Target < 0 || Target >= List->Count()) return false;
  Calendar()->SetCurrentCalendarView(static_cast<TCustomCalendarViewEh*>(List->Items(Target)), ZoomIn, Animated);
  return true;
}

// Rows and columns are shared out separately, so their sums match the client height and width with
// no strip left over.
void TCustomCalendarViewEh::UpdateCellSizes() {
  if (!HandleAllocated()) return;
  for (Integer I = 0; I < ColCount(); ++I) SetColWidths(I, evenShare(ClientWidth(), ColCount(), I));
  for (Integer I = 0; I < RowCount(); ++I) SetRowHeights(I, evenShare(ClientHeight(), RowCount(), I));
}

// Leaves both arguments untouched, so the caller must have set them beforehand.
void TCustomCalendarViewEh::GetRecommendedSize(Integer& /*AWidth*/, Integer& /*AHeight*/) {}

void TCustomCalendarViewEh::DateTimeChanged() { Invalidate(); }

void TCustomCalendarViewEh::UpdatePaintBuffer() {
  // The picker's buffer has to be brought up to date first, otherwise old colours would be copied.
  Calendar()->UpdatePaintBuffer();
  const TDateTimePickCalendarPaintBufferEh* From = Calendar()->PaintBuffer();
  TCustomCalendarViewPaintBufferEh* To = FPaintBuffer;
  To->HolidayFontColor = From->HolidayFontColor;
  To->HolidayOutsidePeriodFontColor = From->HolidayOutsidePeriodFontColor;
  To->HolidaySelectedFontColor = From->HolidaySelectedFontColor;
  To->HotTrackCellBrushColor = From->HotTrackCellBrushColor;
  To->HotTrackCellFontColor = From->HotTrackCellFontColor;
  To->InsideHorzFrameColor = From->InsideHorzFrameColor;
  To->InsideVertFrameColor = From->InsideVertFrameColor;
  To->NormalCellBrushColor = From->NormalCellBrushColor;
  To->NormalCellFontColor = From->NormalCellFontColor;
  // The one copied field whose name differs between the two buffers.
  To->OutsidePeriodCellFontColor = From->OutsidePeriod;
  To->SelectedCellBrushColor = From->SelectedCellBrushColor;
  To->SelectedCellFontColor = From->SelectedCellFontColor;
  To->TodayCellFrameColor = From->TodayCellFrameColor;
}

// Reads the page's buffer, whose colours are clNone until UpdatePaintBuffer has run; Paint sees to
// that before any cell is drawn.
void TCustomCalendarViewEh::SetCellCanvasColors(bool HotTrack, bool Selected) {
  TColor Brush = FPaintBuffer->NormalCellBrushColor, Text = FPaintBuffer->NormalCellFontColor;
  if (Selected) {
    Brush = FPaintBuffer->SelectedCellBrushColor;
    Text = FPaintBuffer->SelectedCellFontColor;
  } else if (HotTrack) {
    Brush = FPaintBuffer->HotTrackCellBrushColor;
    Text = FPaintBuffer->HotTrackCellFontColor;
  }
  Canvas()->Brush()->SetColor(Brush);
  Canvas()->Font()->SetColor(Text);
}

// The base page has no step of its own, yet KeyDown still consumes the arrow keys.
void TCustomCalendarViewEh::StepHorz(bool /*Forward*/, TShiftState /*Shift*/) {}

void TCustomCalendarViewEh::StepVert(bool /*Forward*/, TShiftState /*Shift*/) {}

void TCustomCalendarViewEh::DateSelected() { Calendar()->DateTimeSelected(); }

bool TCustomCalendarViewEh::DateInViewRange(TDateTime /*ADateTime*/) { return true; }

// Returns its own name as a placeholder; the four date pages override it.
String TCustomCalendarViewEh::GetDateInfoText() { return QStringLiteral("TCustomCalendarViewEh.GetDateInfoText"); }

TDateTime TCustomCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool /*MoveForward*/) { return ADateTime; }

bool TCustomCalendarViewEh::ShowTodayInfo() { return true; }

// ADateTime is set even when the answer is False, a rule the overrides keep, so the caller never
// reads an unset value.
bool TCustomCalendarViewEh::TryDateFromCell(TGridCoord /*Cell*/, TDateTime& ADateTime) {
  ADateTime = FDate;
  return false;
}

// The colours are refreshed before the grid paints because the cell drawing reads them from the
// buffer.
void TCustomCalendarViewEh::Paint() {
  UpdatePaintBuffer();
  TCustomGridEh::Paint();
}

void TCustomCalendarViewEh::Resize() {
  TCustomGridEh::Resize();
  UpdateCellSizes();
}

bool TCustomCalendarViewEh::CanHotTrackCell(Integer /*X*/, Integer /*Y*/) { return true; }

// False reports the wheel as not handled, and the grid's own wheel code is not called.
bool TCustomCalendarViewEh::DoMouseWheelDown(TShiftState /*Shift*/, TPoint /*MousePos*/) { return false; }

bool TCustomCalendarViewEh::DoMouseWheelUp(TShiftState /*Shift*/, TPoint /*MousePos*/) { return false; }

// The arrow and page keys are set to 0 to mark them as consumed, even where the step changes
// nothing. Keys not listed go on to the grid.
void TCustomCalendarViewEh::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
      StepHorz(Key == VK_RIGHT, Shift);
      Key = 0;
      return;
    case VK_UP:
    case VK_DOWN:
      StepVert(Key == VK_DOWN, Shift);
      Key = 0;
      return;
    case VK_PRIOR:
      Calendar()->MoveToPriorPeriod(/*Animated=*/true);
      Key = 0;
      return;
    case VK_NEXT:
      Calendar()->MoveToNextPeriod(/*Animated=*/true);
      Key = 0;
      return;
    case VK_RETURN:
      // Ctrl+Enter climbs to the coarser page, plain Enter descends to the finer one. On the
      // finest page there is nothing to descend to, so Enter reports the value as chosen.
      if (Shift.Contains(ssCtrl)) {
        if (ShowNextView(/*ZoomIn=*/false, /*Animated=*/true)) Key = 0;
      } else if (!ShowNextView(/*ZoomIn=*/true, /*Animated=*/true)) {
        DateSelected();
        Key = 0;
      }
      return;
    default: TCustomGridEh::KeyDown(Key, Shift);
  }
}

// The input method is set before the grid handles the press, because IsHotCell depends on it.
void TCustomCalendarViewEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Calendar()->SetInputMethod(iimMouseEh);
  TCustomGridEh::MouseDown(Button, Shift, X, Y);
}

void TCustomCalendarViewEh::MouseMove(TShiftState Shift, int X, int Y) {
  // Only a real change of position switches the picker to mouse input, so a repeated message at
  // the same point does not bring the hot cell back while the user is on the keyboard. FMousePos
  // starts at (-1, -1), so the first move inside the page counts.
  if (TPoint{X, Y} != FMousePos) {
    FMousePos = TPoint{X, Y};
    Calendar()->SetInputMethod(iimMouseEh);
  }
  TCustomGridEh::MouseMove(Shift, X, Y);
}

void TCustomCalendarViewEh::CellMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                          const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  TCustomGridEh::CellMouseDown(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
  TDateTime Value;
  // The press already sets the picker's value; the click that follows only turns the page or
  // reports the choice. The finer page therefore opens on the period that was pressed.
  if (Button == mbLeft && TryDateFromCell(Cell, Value)) Calendar()->SetDateTime(Value);
}

void TCustomCalendarViewEh::CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                           const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  TCustomGridEh::CellMouseClick(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
  // With the flag off a click neither turns the page nor reports a choice; the press has still set
  // the value.
  if (!FSelectNextViewOnClick) return;
  // Fixed cells are left out, so on the day page a left click on a day name or week number does
  // nothing here. A right click goes to the coarser page from whichever cell it hits.
  if (Button == mbLeft && Cell.X >= FixedColCount() && Cell.Y >= FixedRowCount()) {
    if (!ShowNextView(/*ZoomIn=*/true, /*Animated=*/true)) DateSelected();
  } else if (Button == mbRight) {
    ShowNextView(/*ZoomIn=*/false, /*Animated=*/true);
  }
}

// Repainting is enough to pick up new colours, since Paint copies them afresh from the picker.
void TCustomCalendarViewEh::CMSysColorChange(TMessage& Message) {
  DispatchAs<TCustomGridEh>(Message);
  Invalidate();
}

void TCustomCalendarViewEh::CMStyleChanged(TMessage& Message) {
  DispatchAs<TCustomGridEh>(Message);
  Invalidate();
}

bool TCustomCalendarViewEh::IsHotCell(TGridDrawState AState) {
  return AState.Contains(gdHotTrack) && Calendar()->InputMethod() == iimMouseEh;
}

// The order of the steps matters: canvas colours, then the background, then the text with FillRect
// off so that the background stays visible.
void TCustomCalendarViewEh::DrawPeriodCell(const TRect& ARect, const String& Text, bool Hot, bool Selected, bool Now,
                                           TColor TextColor) {
  Canvas()->Font()->Assign(Font());
  SetCellCanvasColors(Hot, Selected);
  TCalendarViewDrawStateEh State;
  if (Hot) State.Include(cvdsHotTrackEh);
  if (Selected) State.Include(cvdsSelectedEh);
  if (Now) State.Include(cvdsNowEh);
  GetDateTimeCalendarPickerDrawStyleEh()->DrawCalendarViewCellBackgraund(this, Canvas(), ARect, State);
  // Set after the background so that it wins over the colour chosen from the cell's state. clNone
  // keeps that colour.
  if (TextColor != clNone) Canvas()->Font()->SetColor(TextColor);
  DrawTextInRectEh(Canvas(), ARect, /*FillRect=*/false, 0, 0, Text, taCenter, tlCenter, /*WordWrap=*/true,
                   /*EndEllipsis=*/false, 0, 0, /*RightToLeft=*/false, /*SingleLine=*/true);
}

// Starts from the picker's value, not from the page's copy. At the end of the calendar's range
// IncMonthsKeepTime hands back the same value, so the step leaves the date where it is.
void TCustomCalendarViewEh::StepMonths(Integer Months) {
  TDateTime Value;
  IncMonthsKeepTime(Calendar()->DateTime(), Months, Value);
  Calendar()->SetDateTimeAnimated(Value);
}

// ---------------------------------------------------------------------------
// TDecadesCalendarViewEh

namespace {

// Integer division drops the last two digits: 1987 gives 1900, and 2000 gives 2000, so a century
// here runs from 00 to 99.
Integer centuryOf(TDateTime Value) { return YearOf(Value) / 100 * 100; }
Integer decadeOf(TDateTime Value) { return YearOf(Value) / 10 * 10; }

// The column count is also built into the decade page's factor 40 and into the vertical steps of
// 480, 48 and 4 months. Changing it means changing those too.
constexpr Integer PeriodCols = 4, PeriodRows = 3;

void shapePeriodGrid(TCustomGridEh* Grid) {
  Grid->SetColCount(PeriodCols);
  Grid->SetRowCount(PeriodRows);
}

}  // namespace

TDecadesCalendarViewEh::TDecadesCalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : TCustomCalendarViewEh(AOwner) {}

void TDecadesCalendarViewEh::AfterConstruction() {
  TCustomCalendarViewEh::AfterConstruction();
  shapePeriodGrid(this);
}

// For 2024 this gives "2000-2099".
String TDecadesCalendarViewEh::GetDateInfoText() {
  const Integer C = centuryOf(DateTime());
  return QStringLiteral("%1-%2").arg(C).arg(C + 99);
}

// The decades just before and after the century are on the grid but count as outside: with 2024
// shown, 1995 has a cell and still yields False.
bool TDecadesCalendarViewEh::DateInViewRange(TDateTime ADateTime) {
  return centuryOf(ADateTime) == centuryOf(DateTime());
}

// When the new date would leave the calendar's range, ADateTime comes back unchanged.
TDateTime TDecadesCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  TDateTime Result;
  IncYearsKeepTime(ADateTime, MoveForward ? 100 : -100, Result);
  return Result;
}

// 120 months are one decade, that is one cell; the 480 months of StepVert are four decades, one
// full row.
void TDecadesCalendarViewEh::StepHorz(bool Forward, TShiftState) { StepMonths(Forward ? 120 : -120); }

void TDecadesCalendarViewEh::StepVert(bool Forward, TShiftState) { StepMonths(Forward ? 480 : -480); }

bool TDecadesCalendarViewEh::TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) {
  const Integer Y = YearOf(DateTime());
  // Keeps the last digit of the year, so the date holds its place within the decade. For 2024, the
  // cell in column 2 of row 1 gives 4 + 2000 + 40 + 20 - 10 = 2054, inside the 2050-2059 that
  // DrawCell shows there.
  const Integer Year = Y % 10 + centuryOf(DateTime()) + Cell.Y * 40 + Cell.X * 10 - 10;
  if (tryReplaceYear(DateTime(), Year, ADateTime)) return true;
  ADateTime = DateTime();
  return false;
}

void TDecadesCalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  const Integer Y = YearOf(DateTime());
  // S is the first year of the cell's decade. For 2024 the first cell is 2000 - 10 = 1990, which
  // lies in another century and so gets the outside colour.
  const Integer S = centuryOf(DateTime()) + ARow * 40 + ACol * 10 - 10;
  const bool Outside = S / 100 != Y / 100;
  DrawPeriodCell(ARect, QStringLiteral("%1-\r\n%2  ").arg(S).arg(S + 9), IsHotCell(AState), S <= Y && Y <= S + 9,
                 /*Now=*/false, Outside ? PaintBuffer()->OutsidePeriodCellFontColor : clNone);
}

// ---------------------------------------------------------------------------
// TYearsCalendarViewEh

TYearsCalendarViewEh::TYearsCalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : TCustomCalendarViewEh(AOwner) {}

void TYearsCalendarViewEh::AfterConstruction() {
  TCustomCalendarViewEh::AfterConstruction();
  shapePeriodGrid(this);
}

String TYearsCalendarViewEh::GetDateInfoText() {
  const Integer T = decadeOf(DateTime());
  return QStringLiteral("%1-%2").arg(T).arg(T + 9);
}

bool TYearsCalendarViewEh::DateInViewRange(TDateTime ADateTime) { return decadeOf(ADateTime) == decadeOf(DateTime()); }

TDateTime TYearsCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  TDateTime Result;
  IncYearsKeepTime(ADateTime, MoveForward ? 10 : -10, Result);
  return Result;
}

// A cell is 12 months and a row of four years 48.
void TYearsCalendarViewEh::StepHorz(bool Forward, TShiftState) { StepMonths(Forward ? 12 : -12); }

void TYearsCalendarViewEh::StepVert(bool Forward, TShiftState) { StepMonths(Forward ? 48 : -48); }

bool TYearsCalendarViewEh::TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) {
  // The first cell is the year before the decade. For 2024, column 1 of row 1 gives 4 + 2020 + 1 -
  // 1 = 2024; DrawCell uses the same sum.
  const Integer Year = ColCount() * Cell.Y + decadeOf(DateTime()) + Cell.X - 1;
  if (tryReplaceYear(DateTime(), Year, ADateTime)) return true;
  ADateTime = DateTime();
  return false;
}

void TYearsCalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  const Integer Y = YearOf(DateTime());
  const Integer Year = ColCount() * ARow + ACol + decadeOf(DateTime()) - 1;
  // For 2024 the years 2019 and 2030 fall in other decades, so the first cell and the last get the
  // outside colour, as does 2031, the twelfth.
  const bool Outside = Year / 10 != Y / 10;
  DrawPeriodCell(ARect, IntToStr(Year), IsHotCell(AState), Year == Y, /*Now=*/false,
                 Outside ? PaintBuffer()->OutsidePeriodCellFontColor : clNone);
}

// ---------------------------------------------------------------------------
// TMonthsCalendarViewEh

TMonthsCalendarViewEh::TMonthsCalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : TCustomCalendarViewEh(AOwner) {}

void TMonthsCalendarViewEh::AfterConstruction() {
  TCustomCalendarViewEh::AfterConstruction();
  shapePeriodGrid(this);
}

String TMonthsCalendarViewEh::GetDateInfoText() { return IntToStr(YearOf(DateTime())); }

bool TMonthsCalendarViewEh::DateInViewRange(TDateTime ADateTime) { return YearOf(ADateTime) == YearOf(DateTime()); }

TDateTime TMonthsCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  TDateTime Result;
  IncYearsKeepTime(ADateTime, MoveForward ? 1 : -1, Result);
  return Result;
}

void TMonthsCalendarViewEh::StepHorz(bool Forward, TShiftState) { StepMonths(Forward ? 1 : -1); }

void TMonthsCalendarViewEh::StepVert(bool Forward, TShiftState) { StepMonths(Forward ? 4 : -4); }

// Unlike the year and decade pages this one clamps the day: with 31 January 2023 shown, the
// February cell gives 28 February. The twelve cells map to months 1 to 12, so each one has a date.
bool TMonthsCalendarViewEh::TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) {
  Word Y, M, D;
  DecodeDate(DateTime(), Y, M, D);
  const Word Month = Word(Cell.Y * ColCount() + Cell.X + 1);
  ADateTime = EncodeDate(Y, Month, std::min(D, DaysInAMonth(Y, Month)));
  ReplaceTimeEh(ADateTime, DateTime());
  return true;
}

void TMonthsCalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  const Integer Month = ARow * ColCount() + ACol + 1;
  // ShortMonthNames is indexed from 1, like Month. No text colour is passed, as every cell belongs
  // to the year shown.
  DrawPeriodCell(ARect, FormatSettings().ShortMonthNames[Month], IsHotCell(AState),
                 Month == MonthOf(DateTime()), /*Now=*/false);
}

// ---------------------------------------------------------------------------
// TDaysCalendarViewDayInfoItem

void TDaysCalendarViewDayInfoItem::DescribeProperties(TPropertyTable& Props) {
  Props.Add("IsHoliday", &TDaysCalendarViewDayInfoItem::IsHoliday, &TDaysCalendarViewDayInfoItem::SetIsHoliday);
}

// ---------------------------------------------------------------------------
// TDaysCalendarViewEh

namespace {

constexpr Integer DaysPerWeek = 7;
constexpr double DayNameLineInset = 0.15;  // of the cell width, at the row's ends
constexpr double WeekNoLineInset = 0.25;   // of the row height, at the column's ends

bool sameMonth(TDateTime A, TDateTime B) { return YearOf(A) == YearOf(B) && MonthOf(A) == MonthOf(B); }

}  // namespace

// CM_STYLECHANGED is listed again here, so this class's handler is reached first; it calls the
// base page's handler through DispatchAs.
const TMessageMap& TDaysCalendarViewEh::MessageMap() {
  static const TMessageMap Map(TCustomCalendarViewEh::MessageMap(), {
      {CM_WININICHANGE, &TDaysCalendarViewEh::CMWinIniChange},
      {CM_STYLECHANGED, &TDaysCalendarViewEh::CMStyleChanged},
  });
  return Map;
}

TDaysCalendarViewEh::TDaysCalendarViewEh(TDateTimeCalendarPickerEh* AOwner)
    : TCustomCalendarViewEh(AOwner), FDatesInfoList(new TObjectListEh) {}

// The page owns the day items, so they are freed one by one before the list that holds them goes.
TDaysCalendarViewEh::~TDaysCalendarViewEh() {
  for (Integer I = 0; I < FDatesInfoList->Count(); ++I) FreeObjectEh(FDatesInfoList->Items(I));
  delete FDatesInfoList;
}

// One heading row plus six weeks makes 7 rows, and 6 x 7 days is DayCellCount. The items must
// exist before UpdateFirstWeekDay, which may fill them through UpdateDatesInfo. CreateDayInfoItem
// is virtual, and calling it here rather than in the constructor lets an override take effect.
void TDaysCalendarViewEh::AfterConstruction() {
  TCustomCalendarViewEh::AfterConstruction();
  SetFixedColCount(1);
  SetFixedRowCount(1);
  SetColCount(DaysPerWeek + 1);
  SetRowCount(7);
  for (Integer I = 0; I < DayCellCount; ++I) FDatesInfoList->Add(CreateDayInfoItem());
  UpdateFirstWeekDay();
}

TDaysCalendarViewDayInfoItem* TDaysCalendarViewEh::DayInfo(Integer I) const {
  return static_cast<TDaysCalendarViewDayInfoItem*>(FDatesInfoList->Items(I));
}

// StartOfTheWeek gives a Monday, so another first weekday shifts the start back. For Sunday (6)
// the shift is 6 - 7 = -1, the day before that Monday. With the 1st on a Wednesday, the page then
// starts three days earlier.
TDateTime TDaysCalendarViewEh::CalcStartDate(TDateTime Value) {
  Word Y, M, D;
  DecodeDate(Value, Y, M, D);
  TDateTime Result = StartOfTheWeek(EncodeDate(Y, M, 1));
  if (FFirstWeekDayNum > 0) Result += FFirstWeekDayNum - DaysPerWeek;
  return Result;
}

void TDaysCalendarViewEh::UpdateFirstWeekDay() {
  const Integer Day = GetLocaleFirstDayOfWeekEh();
  // Start date and holiday flags are recomputed only when the locale's first weekday differs from
  // the stored one, which is 0, Monday, at first. Otherwise the call just repaints.
  if (Day != FFirstWeekDayNum) {
    FFirstWeekDayNum = Day;
    FStartDate = CalcStartDate(DateTime());
    UpdateDatesInfo();
  }
  Invalidate();
}

// Relies on FStartDate being current. The items are reused from month to month, so a day out of
// range has its flag cleared rather than keeping the one from an earlier page.
void TDaysCalendarViewEh::UpdateDatesInfo() {
  for (Integer I = 0; I < DayCellCount; ++I) {
    const TDateTime Day = FStartDate + I;
    // the days beyond the calendar's range are drawn empty
    if (inDateRange(Day))
      Calendar()->FillDayInfo(DayInfo(I), Day);
    else
      DayInfo(I)->SetIsHoliday(false);
  }
}

void TDaysCalendarViewEh::UpdateCellSizes() {
  if (!HandleAllocated()) return;
  UpdatePaintBuffer();
  Canvas()->Font()->Assign(Font());
  // The week-number column is as wide as three digits, and the seven day columns share the rest.
  // With a client width of 240 and 24 for the numbers, 216 is left: six columns of 31 and one of
  // 30.
  const Integer WeekNoWidth = Canvas()->TextWidth(QStringLiteral("000"));
  SetColWidths(0, WeekNoWidth);
  for (Integer I = 0; I < DaysPerWeek; ++I)
    SetColWidths(I + 1, evenShare(ClientWidth() - WeekNoWidth, DaysPerWeek, I));
  for (Integer I = 0; I < RowCount(); ++I) SetRowHeights(I, evenShare(ClientHeight(), RowCount(), I));
}

// Without a window handle the caller's values stay as they are. The width takes all eight columns
// as wide as the widest day name with a space on each side, or four digits if that is more.
void TDaysCalendarViewEh::GetRecommendedSize(Integer& AWidth, Integer& AHeight) {
  if (!HandleAllocated()) return;
  Canvas()->Font()->Assign(Font());
  AHeight = Canvas()->TextHeight(QStringLiteral("Wg")) * RowCount();
  Integer Widest = Canvas()->TextWidth(QStringLiteral("0000"));
  const Integer Space = Canvas()->TextWidth(QStringLiteral(" "));
  for (Integer Day = 1; Day <= DaysPerWeek; ++Day)
    Widest = std::max(Widest, Canvas()->TextWidth(FormatSettings().ShortDayNames[Day]) + 2 * Space);
  AWidth = ColCount() * Widest;
}

// The start date has to be set before UpdateDatesInfo, which counts its 42 days from it.
// Invalidate only requests a repaint, so it may come first.
void TDaysCalendarViewEh::DateTimeChanged() {
  Invalidate();
  FStartDate = CalcStartDate(DateTime());
  UpdateDatesInfo();
}

String TDaysCalendarViewEh::GetDateInfoText() { return FormatDateTime(QStringLiteral("MMMM YYYY"), DateTime()); }

bool TDaysCalendarViewEh::DateInViewRange(TDateTime ADateTime) { return sameMonth(ADateTime, DateTime()); }

TDateTime TDaysCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  TDateTime Result;
  IncMonthsKeepTime(ADateTime, MoveForward ? 1 : -1, Result);
  return Result;
}

// A step out of the calendar's range is dropped without calling the picker.
void TDaysCalendarViewEh::stepDays(Integer Days) {
  const TDateTime Value = Calendar()->DateTime() + Days;
  if (inDateRange(Value)) Calendar()->SetDateTimeAnimated(Value);
}

void TDaysCalendarViewEh::StepHorz(bool Forward, TShiftState) { stepDays(Forward ? 1 : -1); }

void TDaysCalendarViewEh::StepVert(bool Forward, TShiftState) { stepDays(Forward ? DaysPerWeek : -DaysPerWeek); }

bool TDaysCalendarViewEh::TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) {
  // Set up front so that both False returns leave the page's own date in ADateTime. Row 0 and
  // column 0 hold headings and stand for no day.
  ADateTime = DateTime();
  if (Cell.Y <= 0 || Cell.X <= 0) return false;
  // Column 3 of row 2 is FStartDate + 7 + 2, the tenth day shown. The time of day is then taken
  // from the page's date.
  TDateTime Result = FStartDate + (Cell.Y - 1) * DaysPerWeek + (Cell.X - 1);
  ReplaceTimeEh(Result, DateTime());
  if (!inDateRange(Result)) return false;
  ADateTime = Result;
  return true;
}

// The picker creates the item, but the page keeps it and frees it in its destructor.
TDaysCalendarViewDayInfoItem* TDaysCalendarViewEh::CreateDayInfoItem() { return Calendar()->CreateDayInfoItem(); }

// The system clock converts to local time (and looks the time zone up) on
// every read: once a paint, not once a day cell.
void TDaysCalendarViewEh::Paint() {
  FToday = Date();
  TCustomCalendarViewEh::Paint();
}

void TDaysCalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  // The row is tested first, so the corner cell goes to DrawDayNameCell, which leaves it blank.
  if (ARow == 0)
    DrawDayNameCell(ACol, ARow, ARect, AState);
  else if (ACol == 0)
    DrawWeekNoCell(ACol, ARow, ARect, AState);
  else
    DrawDayCell(ACol, ARow, ARect, AState);
}

void TDaysCalendarViewEh::DrawDayCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  // The same index serves the date and DayInfo: row 2, column 3 gives 7 + 3 - 1 = 9, matching
  // TryDateFromCell.
  const Integer I = (ARow - 1) * DaysPerWeek + ACol - 1;
  const TDateTime Day = FStartDate + I;
  if (!inDateRange(Day)) {
    DrawPeriodCell(ARect, String(), /*Hot=*/false, /*Selected=*/false, /*Now=*/false);
    return;
  }
  const bool Selected = DateOf(Day) == DateOf(DateTime());
  const bool InMonth = sameMonth(Day, DateTime());
  const TCustomCalendarViewPaintBufferEh* Colors = PaintBuffer();
  TColor TextColor = clNone;
  // A holiday's colour depends on selection first, then on the month. An ordinary selected day
  // keeps clNone and so the selected colour, because the selected day always lies in the month
  // shown.
  if (GetGridLibManager()->DateTimeCalendarPickerHighlightHolidays() && DayInfo(I)->IsHoliday())
    TextColor = Selected  ? Colors->HolidaySelectedFontColor
                : InMonth ? Colors->HolidayFontColor
                          : Colors->HolidayOutsidePeriodFontColor;
  else if (!InMonth)
    TextColor = Colors->OutsidePeriodCellFontColor;
  DrawPeriodCell(ARect, FormatDateTime(QStringLiteral("D"), Day), IsHotCell(AState), Selected,
                 DateOf(Day) == FToday, TextColor);
}

void TDaysCalendarViewEh::DrawDayNameCell(Integer ACol, Integer /*ARow*/, const TRect& ARect,
                                          TGridDrawState /*AState*/) {
  const TCustomCalendarViewPaintBufferEh* Colors = PaintBuffer();
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Font()->SetColor(Colors->NormalCellFontColor);
  C->Brush()->SetColor(Colors->NormalCellBrushColor);
  C->FillRect(ARect);
  // The corner above the week numbers gets only its background.
  if (ACol == 0) return;
  const Integer Inset = Integer(Round(ARect.Width() * DayNameLineInset));
  // A rectangle one pixel high serves as the line under the names. The first and last day columns
  // shorten it at the outer end, by 6 pixels for a cell 40 wide.
  TRect Line(ARect.Left, ARect.Bottom - 1, ARect.Right, ARect.Bottom);
  if (ACol == 1) Line.Left += Inset;
  if (ACol == DaysPerWeek) Line.Right -= Inset;
  C->Brush()->SetColor(Colors->InsideHorzFrameColor);
  C->FillRect(Line);
  C->Brush()->SetColor(Colors->NormalCellBrushColor);
  // With Sunday first (6), column 1 gives 7, Sunday, and column 2 gives 8, which wraps to 1,
  // Monday.
  Integer Day = ACol + FFirstWeekDayNum;  // 1 = Monday .. 7 = Sunday
  if (Day > DaysPerWeek) Day -= DaysPerWeek;
  TGridLibManager* Manager = GetGridLibManager();
  // A day name is coloured by the weekly working days, not by the holiday flags of single dates.
  // TWeekDayEh counts from 0, hence Day - 1.
  if (Manager->DateTimeCalendarPickerHighlightHolidays() &&
      !Manager->WeekWorkingDays().Contains(TWeekDayEh(Day - 1)))
    C->Font()->SetColor(Colors->HolidayFontColor);
  // ShortDayNames starts with Sunday at 1, so the Monday-based number is converted: 7 % 7 + 1 = 1
  // for Sunday, 1 % 7 + 1 = 2 for Monday.
  DrawTextInRectEh(C, ARect, /*FillRect=*/false, 0, 0, FormatSettings().ShortDayNames[Day % DaysPerWeek + 1],
                   taCenter, tlCenter, /*WordWrap=*/true, /*EndEllipsis=*/false, 0, 0, /*RightToLeft=*/false,
                   /*SingleLine=*/true);
}

void TDaysCalendarViewEh::DrawWeekNoCell(Integer /*ACol*/, Integer ARow, const TRect& ARect,
                                         TGridDrawState /*AState*/) {
  const TCustomCalendarViewPaintBufferEh* Colors = PaintBuffer();
  TCanvas* C = Canvas();
  C->Brush()->SetColor(Colors->NormalCellBrushColor);
  C->FillRect(ARect);
  const Integer Inset = Integer(Round(ARect.Height() * WeekNoLineInset));
  // A line one pixel wide on the right edge, shortened at the top of the first week and at the
  // bottom of the last, by 5 pixels for a row 20 high.
  TRect Line(ARect.Right - 1, ARect.Top, ARect.Right, ARect.Bottom);
  if (ARow == 1) Line.Top += Inset;
  if (ARow == RowCount() - 1) Line.Bottom -= Inset;
  C->Brush()->SetColor(Colors->InsideVertFrameColor);
  C->FillRect(Line);
  C->Brush()->SetColor(Colors->NormalCellBrushColor);
  // The week-number font comes from the picker's buffer, not the page's. Assign brings that font's
  // colour along, so the colour is set after it.
  C->Font()->Assign(Calendar()->PaintBuffer()->CalendarWeekNoFont);
  C->Font()->SetColor(Colors->NormalCellFontColor);
  // The number is that of the row's first day; a row starting outside the calendar's range shows
  // none.
  const TDateTime WeekStart = FStartDate + (ARow - 1) * DaysPerWeek;
  const String Text = inDateRange(WeekStart) ? IntToStr(WeekOfTheYear(WeekStart)) : String();
  DrawTextInRectEh(C, ARect, /*FillRect=*/false, 0, 0, Text, taCenter, tlCenter, /*WordWrap=*/true,
                   /*EndEllipsis=*/false, 0, 0, /*RightToLeft=*/false, /*SingleLine=*/true);
}

// UpdateFirstWeekDay skips its work when the first weekday has not changed, so DateTimeChanged
// follows to recompute the start date and refill the holiday flags in any case.
void TDaysCalendarViewEh::CMWinIniChange(TMessage& Message) {
  DispatchAs<TCustomCalendarViewEh>(Message);
  UpdateFirstWeekDay();
  DateTimeChanged();
  Invalidate();
}

// Same steps as for a changed system setting: the flags are asked from the picker again, not just
// repainted.
void TDaysCalendarViewEh::CMStyleChanged(TMessage& Message) {
  DispatchAs<TCustomCalendarViewEh>(Message);
  UpdateFirstWeekDay();
  DateTimeChanged();
  Invalidate();
}
