/*
 * Runs the time side of a date-time picker: a main page with arrows, values and an OK button, and
 * separate pages where an hour, minute or second is picked from a grid. The pages hold no value of
 * their own; they read the current date-time and write changes back through Calendar(), which also
 * switches between them. The main page opens a unit page for the column or region in use, and the
 * unit page returns to it or moves on to a finer unit. The main page's layout depends on the
 * picker's time units and the locale's clock, so it must be rebuilt with ResetGrid when either
 * changes.
 */
#include "gridlib/editors/timeviews.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/editors/datetimepicker.h"
#include "gridlib/editors/speedbutton.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/timers.h"

#include <algorithm>

using namespace gdi;

namespace {

constexpr Integer MinutesPerDay = 24 * 60;
constexpr Integer SnapUnit = 5;

// Value with the given parts of its time of day replaced (-1 keeps one).
TDateTime recodeTime(TDateTime Value, Integer Hour, Integer Minute, Integer Second) {
  // The date and the milliseconds survive, because only the named parts are encoded afresh. With
  // 10:42:07 and (Hour 15, -1, -1) the result is 15:42:07 on the same date. Parts must already be
  // in range, so callers that add or subtract pass them through wrapped first.
  Word H, M, S, MS;
  DecodeTime(Value, H, M, S, MS);
  TDateTime Result = Value;
  ReplaceTimeEh(Result, EncodeTime(Word(Hour < 0 ? H : Hour), Word(Minute < 0 ? M : Minute),
                                   Word(Second < 0 ? S : Second), MS));
  return Result;
}

// Brings a value into 0..Count-1 for a positive Count. The second addition is needed because %
// keeps the sign of the left operand: -1 with 24 gives -1, then 23, while 24 gives 0.
Integer wrapped(Integer Value, Integer Count) { return ((Value % Count) + Count) % Count; }

// Draws text without filling behind it, so the caller must have painted the background first.
void drawCentred(TCanvas* Canvas, const TRect& Rect, const String& Text) {
  DrawTextInRectEh(Canvas, Rect, /*FillRect=*/false, 0, 0, Text, taCenter, tlCenter, /*WordWrap=*/true,
                   /*EndEllipsis=*/false, 0, 0, /*RightToLeft=*/false, /*SingleLine=*/true);
}

bool sameDay(TDateTime A, TDateTime B) { return DateOf(A) == DateOf(B); }

}  // namespace

// ---------------------------------------------------------------------------
// TTimeUnitCalendarViewEh

TTimeUnitCalendarViewEh::TTimeUnitCalendarViewEh(TDateTimeCalendarPickerEh* AOwner)
    : TCustomCalendarViewEh(AOwner) {
  FSelectNextViewOnClick = false;
}

bool TTimeUnitCalendarViewEh::ShowNextView(bool ZoomIn, bool Animated) {
  // A unit page has no finer page to zoom into, so zooming in reports false and changes nothing.
  // Zooming out leads to the main time page.
  if (ZoomIn) return false;
  Calendar()->SetCurrentCalendarView(Calendar()->TimeView(),
                                     /*ZoomIn=*/false, Animated);
  return true;
}

bool TTimeUnitCalendarViewEh::ShowTodayInfo() { return false; }

void TTimeUnitCalendarViewEh::backToTimeView() { ShowNextView(/*ZoomIn=*/false, /*Animated=*/true); }

void TTimeUnitCalendarViewEh::KeyDown(Word& Key, TShiftState Shift) {
  if (Key != VK_RETURN) {
    TCustomCalendarViewEh::KeyDown(Key, Shift);
    return;
  }
  backToTimeView();
  // Enter moves the main page on to the following region, so repeated use walks from hours through
  // minutes and seconds to OK. Ctrl+Enter goes back but leaves the active region where it was.
  if (!Shift.Contains(ssCtrl)) Calendar()->TimeView()->SelectNextRegion(/*Forward=*/true);
  Key = 0;
}

// Moves by Step and then to the nearest multiple of SnapUnit, for the arrow keys of the minute and
// second pages. From minute 13 a step of 5 gives 18; 18 / 5 is 3.6, rounded to 4, so Snap is 2 and
// the result is 20. From 57 the step gives 2 in the next hour, Snap is -2, and the result is that
// hour's minute 0. A tie cannot occur, as the fraction is a multiple of one fifth.
void TTimeUnitCalendarViewEh::StepSnapped(Int64 Step, bool Seconds) {
  const TDateTime Stepped = Seconds ? IncSecond(Calendar()->DateTime(), Step) : IncMinute(Calendar()->DateTime(), Step);
  const Integer Unit = Seconds ? SecondOf(Stepped) : MinuteOf(Stepped);
  // a 58 or 59 snaps to 60: carried into the next minute, hour or day
  const Int64 Snap = Round(double(Unit) / SnapUnit) * SnapUnit - Unit;
  const TDateTime Value = Seconds ? IncSecond(Stepped, Snap) : IncMinute(Stepped, Snap);
  // Near the ends of the date range the step is dropped as a whole rather than clamped, so the
  // value stays as it was.
  if (Value >= MinDateTime && Value <= MaxDateTime) Calendar()->SetDateTimeAnimated(Value);
}

// ---------------------------------------------------------------------------
// THours24CalendarViewEh

THours24CalendarViewEh::THours24CalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : TTimeUnitCalendarViewEh(AOwner) {}

void THours24CalendarViewEh::AfterConstruction() {
  TTimeUnitCalendarViewEh::AfterConstruction();
  // 8 columns by 3 rows give one cell for each of the 24 hours; HourOfCell relies on these 8
  // columns.
  SetColCount(8);
  SetRowCount(3);
}

String THours24CalendarViewEh::GetDateInfoText() { return DateToStr(DateTime()); }

// The page spans one day, so a change of hour stays on it while a change of date leaves it.
// GetNextPeriodDate moves by that same span.
bool THours24CalendarViewEh::DateInViewRange(TDateTime ADateTime) { return sameDay(ADateTime, DateTime()); }

TDateTime THours24CalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  return ADateTime + (MoveForward ? 1 : -1);
}

void THours24CalendarViewEh::StepHorz(bool Forward, TShiftState) {
  // Adds real time, so going right from 23:10 lands on 00:10 of the next day. This differs from
  // IncrementHour on the main page, which stays within the date.
  Calendar()->SetDateTimeAnimated(IncMinute(Calendar()->DateTime(), Forward ? 60 : -60));
}

void THours24CalendarViewEh::StepVert(bool Forward, TShiftState) {
  Calendar()->SetDateTimeAnimated(IncMinute(Calendar()->DateTime(), Forward ? VertStepMinutes() : -VertStepMinutes()));
}

// Counts row by row from midnight: column 5 of row 1 is 1 * 8 + 5 = 13. Drawing and picking both
// go through this mapping, so a page with another layout needs to change it in one place.
Integer THours24CalendarViewEh::HourOfCell(TGridCoord Cell) { return Cell.Y * 8 + Cell.X; }

bool THours24CalendarViewEh::TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) {
  // Set before the test so that the output holds the current value even when the cell has no hour
  // and the result is false.
  ADateTime = DateTime();
  const Integer Hour = HourOfCell(Cell);
  if (Hour < 0) return false;
  // Minutes and seconds are kept, so picking 13 at 09:25:40 yields 13:25:40.
  ADateTime = recodeTime(DateTime(), Hour, -1, -1);
  return true;
}

void THours24CalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  const Integer Hour = HourOfCell(TGridCoord{ACol, ARow});
  DrawPeriodCell(ARect, FormatFloat(QStringLiteral("0"), Hour), IsHotCell(AState), Hour == HourOf(DateTime()),
                 /*Now=*/false);
}

void THours24CalendarViewEh::CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                            const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  TTimeUnitCalendarViewEh::CellMouseClick(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
  const TCalendarDateTimeUnitsEh Units = Calendar()->TimeUnits();
  // With minutes but no seconds in use, a left click goes straight on to the minutes page. In the
  // other cases, including a button other than the left, control returns to the main page.
  if (Button == mbLeft && Units.Contains(cdtuMinuteEh) && !Units.Contains(cdtuSecondEh))
    Calendar()->SetCurrentCalendarView(Calendar()->MinutesView(),
                                       /*ZoomIn=*/true, /*Animated=*/true);
  else
    backToTimeView();
}

// ---------------------------------------------------------------------------
// THours12CalendarViewEh

namespace {

// Two rows hold headings instead of hours: rows 1 and 2 lie under AM, rows 4 and 5 under PM.
constexpr Integer AmLabelRow = 0, PmLabelRow = 3;

}  // namespace

THours12CalendarViewEh::THours12CalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : THours24CalendarViewEh(AOwner) {}

void THours12CalendarViewEh::AfterConstruction() {
  THours24CalendarViewEh::AfterConstruction();
  // Replaces the 8 by 3 grid set by the inherited call, so it has to come after it.
  SetColCount(6);
  SetRowCount(6);
}

// Returns the hour on the 24-hour scale, or -1 for a heading row or a row above the grid. One
// heading is skipped for AM rows and two for PM rows: column 2 of row 1 is 2 + 6 * 0 = 2, and
// column 2 of row 4 is 2 + 6 * (4 - 2) = 14.
Integer THours12CalendarViewEh::HourOfCell(TGridCoord Cell) {
  if (Cell.Y == AmLabelRow || Cell.Y == PmLabelRow || Cell.Y < 0) return -1;
  return Cell.X + 6 * (Cell.Y < PmLabelRow ? Cell.Y - 1 : Cell.Y - 2);
}

void THours12CalendarViewEh::Paint() {
  // The flags say whether a heading was drawn in the current paint pass. Without this reset, a
  // later pass that does not reach column 0 would skip the heading.
  FRow0Drawn = false;
  FRow3Drawn = false;
  THours24CalendarViewEh::Paint();
}

void THours12CalendarViewEh::drawLabel(Integer ARow) {
  // cell (0, ARow) widened by columns 1 to 5
  TRect Rect = CalcCellRect(0, ARow);
  Rect.Right = CalcCellRect(ColCount() - 1, ARow).Right;
  Canvas()->Font()->Assign(Font());
  SetCellCanvasColors(/*HotTrack=*/false, /*Selected=*/false);
  // The whole width is filled here because the heading's other cells return from DrawCell without
  // painting anything.
  Canvas()->FillRect(Rect);
  drawCentred(Canvas(), Rect, ARow == AmLabelRow ? QStringLiteral("AM") : QStringLiteral("PM"));
  (ARow == AmLabelRow ? FRow0Drawn : FRow3Drawn) = true;
}

void THours12CalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  if (ARow == AmLabelRow || ARow == PmLabelRow) {
    const bool Drawn = ARow == AmLabelRow ? FRow0Drawn : FRow3Drawn;
    // Column 0 draws the heading, and so does the first cell of the row to be painted when column
    // 0 was not. A partial repaint that starts at column 3 therefore still shows the full heading,
    // and the cells after it leave it alone.
    if (ACol == 0 || !Drawn) drawLabel(ARow);
    return;
  }
  const Integer Hour = HourOfCell(TGridCoord{ACol, ARow});
  // The caption uses the 12-hour clock, with hours 0 and 12 both shown as 12 and hour 13 as 1. The
  // highlight compares 24-hour values, so the two cells with the same caption are not confused.
  DrawPeriodCell(ARect, IntToStr(Hour % 12 == 0 ? 12 : Hour % 12), IsHotCell(AState), Hour == HourOf(DateTime()),
                 /*Now=*/false);
}

void THours12CalendarViewEh::CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                            const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  THours24CalendarViewEh::CellMouseClick(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
  if (Button != mbLeft) {
    backToTimeView();
    return;
  }
  if (HourOfCell(Cell) < 0) return;
  const TCalendarDateTimeUnitsEh Units = Calendar()->TimeUnits();
  // The inherited click handler has already made a page change of its own; this choice comes
  // afterwards and settles the page for an hour cell. It takes the next finer unit in use, minutes
  // before seconds, or the main page if there is neither.
  if (Units.Contains(cdtuMinuteEh))
    Calendar()->SetCurrentCalendarView(Calendar()->MinutesView(),
                                       /*ZoomIn=*/true, /*Animated=*/true);
  else if (Units.Contains(cdtuSecondEh))
    Calendar()->SetCurrentCalendarView(Calendar()->SecondsView(),
                                       /*ZoomIn=*/true, /*Animated=*/true);
  else
    backToTimeView();
}

// ---------------------------------------------------------------------------
// TMinutesCalendarViewEh and TSecondsCalendarViewEh

TMinutesCalendarViewEh::TMinutesCalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : TTimeUnitCalendarViewEh(AOwner) {}

void TMinutesCalendarViewEh::AfterConstruction() {
  TTimeUnitCalendarViewEh::AfterConstruction();
  // Twelve cells in steps of SnapUnit cover 0 to 55. The seconds page inherits this grid.
  SetColCount(4);
  SetRowCount(3);
}

String TMinutesCalendarViewEh::GetDateInfoText() {
  // The (M) stands in the place of the part being picked; the seconds page does the same with (S).
  return DateToStr(DateTime()) + " " + FormatDateTime(QStringLiteral("HH"), DateTime()) + ":(M)";
}

bool TMinutesCalendarViewEh::DateInViewRange(TDateTime ADateTime) {
  // The page covers one hour of one day, which is why the next period lies 60 minutes away.
  return sameDay(ADateTime, DateTime()) && HourOf(ADateTime) == HourOf(DateTime());
}

TDateTime TMinutesCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  return IncMinute(ADateTime, MoveForward ? 60 : -60);
}

void TMinutesCalendarViewEh::StepHorz(bool Forward, TShiftState) { StepSnapped(Forward ? 5 : -5, /*Seconds=*/false); }

void TMinutesCalendarViewEh::StepVert(bool Forward, TShiftState) {
  // One row down is four cells of 5 minutes, hence 20.
  StepSnapped(Forward ? 20 : -20, /*Seconds=*/false);
}

bool TMinutesCalendarViewEh::TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) {
  // Column 1 of row 2 gives 5 * (2 * 4 + 1) = 45. Hour and seconds are kept.
  ADateTime = recodeTime(DateTime(), -1, SnapUnit * (Cell.Y * 4 + Cell.X), -1);
  return true;
}

// Tells DrawCell which part of the value to highlight. The seconds page supplies its own version,
// which lets both pages share one drawing method.
Integer TMinutesCalendarViewEh::UnitOf(TDateTime Value) { return MinuteOf(Value); }

void TMinutesCalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  const Integer Value = SnapUnit * (ARow * 4 + ACol);
  // A value between two steps highlights no cell: at minute 37 neither 35 nor 40 is marked.
  DrawPeriodCell(ARect, FormatFloat(QStringLiteral("00"), Value), IsHotCell(AState), Value == UnitOf(DateTime()),
                 /*Now=*/false);
}

void TMinutesCalendarViewEh::CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                            const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  TTimeUnitCalendarViewEh::CellMouseClick(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
  if (Button == mbLeft || Button == mbRight) backToTimeView();
}

TSecondsCalendarViewEh::TSecondsCalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : TMinutesCalendarViewEh(AOwner) {}

String TSecondsCalendarViewEh::GetDateInfoText() {
  // In this format NN means minutes.
  return DateToStr(DateTime()) + " " + FormatDateTime(QStringLiteral("HH:NN"), DateTime()) + ":(S)";
}

bool TSecondsCalendarViewEh::DateInViewRange(TDateTime ADateTime) {
  // Narrows the inherited test for day and hour down to one minute, matching the 60-second period.
  return TMinutesCalendarViewEh::DateInViewRange(ADateTime) && MinuteOf(ADateTime) == MinuteOf(DateTime());
}

TDateTime TSecondsCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  return IncSecond(ADateTime, MoveForward ? 60 : -60);
}

void TSecondsCalendarViewEh::StepHorz(bool Forward, TShiftState) { StepSnapped(Forward ? 5 : -5, /*Seconds=*/true); }

void TSecondsCalendarViewEh::StepVert(bool Forward, TShiftState) { StepSnapped(Forward ? 20 : -20, /*Seconds=*/true); }

bool TSecondsCalendarViewEh::TryDateFromCell(TGridCoord Cell, TDateTime& ADateTime) {
  ADateTime = recodeTime(DateTime(), -1, -1, SnapUnit * (Cell.Y * 4 + Cell.X));
  return true;
}

Integer TSecondsCalendarViewEh::UnitOf(TDateTime Value) { return SecondOf(Value); }

void TSecondsCalendarViewEh::CellMouseClick(TGridCoord, TMouseButton, TShiftState, const TRect&, TPoint, TPoint) {
  backToTimeView();
}

// ---------------------------------------------------------------------------
// TTimeCalendarViewEh

namespace {

// Row 0 stays empty. The arrow rows sit directly above and below the value row, and DrawCell
// relies on the three being consecutive when it highlights a unit as one block.
constexpr Integer TimeRows = 6, ArrowUpRow = 1, ValueRow = 2, ArrowDownRow = 3, SpacerRow = 4, OkRow = 5;
constexpr Integer TimeArrowWidth = 7;

using TColType = TTimeCalendarViewColTypeEh;
// Has the same value as a real blank, so the finished vector cannot tell the two apart; unitSlots
// supplies the positions.
constexpr TColType U = tcvctBlankEh;  // a unit's place in a shape, filled in order

// The column shapes by the number of units and the clock: columns, the
// narrow ones, the OK column.
struct TTimeShape {
  std::vector<TColType> Types;
  std::vector<Integer> Narrow;
  Integer OkCol;
};

// Returns a shape whose unit places are still blank, to be filled by ResetGrid. The places marked
// U must match the positions in unitSlots, so a change to one needs the same change in the other.
// Under the 12-hour clock with two or three units the OK button shares the column of AM/PM.
TTimeShape timeShape(Integer Units, bool AmPm12) {
  const TColType B = tcvctBlankEh, C = tcvctColonEh, A = tcvctAmPmEh;
  if (AmPm12) switch (Units) {
      case 3: return {{B, U, C, U, C, U, B, A, B}, {0, 2, 4, 6, 8}, 7};
      case 2: return {{B, U, C, U, A, B}, {0, 2, 5}, 4};
      case 1: return {{B, B, U, A, B, B}, {0, 5}, 4};
    }
  switch (Units) {
    case 3: return {{B, U, C, U, C, U, B}, {0, 2, 4, 6}, 5};
    case 2: return {{B, B, U, C, U, B, B}, {0, 3, 6}, 5};
    // Also serves a picker with no time units: unitSlots then returns nothing and the middle
    // column stays blank.
    default: return {{B, B, B, U, B, B, B}, {0, 2, 4, 6}, 5};
  }
}

// The slot positions of the units in a shape: the columns whose type is
// U before filling, in order.
std::vector<Integer> unitSlots(Integer Units, bool AmPm12) {
  switch (Units) {
    case 3: return {1, 3, 5};
    case 2: return AmPm12 ? std::vector<Integer>{1, 3} : std::vector<Integer>{2, 4};
    case 1: return AmPm12 ? std::vector<Integer>{2} : std::vector<Integer>{3};
    default: return {};
  }
}

// AM/PM is left out: its column gets no arrows and no highlight as a unit.
bool isUnitCol(TColType Type) { return Type == tcvctHourEh || Type == tcvctMinuteEh || Type == tcvctSecondEh; }

}  // namespace

// Built once on first use and chained to the inherited map, so messages not listed here are still
// looked up there.
const TMessageMap& TTimeCalendarViewEh::MessageMap() {
  static const TMessageMap Map(TCustomCalendarViewEh::MessageMap(), {
      {CM_WININICHANGE, &TTimeCalendarViewEh::CMWinIniChange},
  });
  return Map;
}

TTimeCalendarViewEh::TTimeCalendarViewEh(TDateTimeCalendarPickerEh* AOwner) : TCustomCalendarViewEh(AOwner) {
  FSelectNextViewOnClick = false;
  // quick presses on an arrow are separate presses
  SetControlStyle(ControlStyle() - TControlStyle{csDoubleClicks});
  // The clock must be known before AfterConstruction calls ResetGrid, which picks the column shape
  // from it.
  readLocaleClock();
}

void TTimeCalendarViewEh::AfterConstruction() {
  TCustomCalendarViewEh::AfterConstruction();
  ResetGrid();
  // Owned by this view, which frees it. It stays off until an arrow is pressed.
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(TNotifyEvent(this, &TTimeCalendarViewEh::timerTick));
  // Indexed by the number of the active region in regionAction, so the entries must keep the order
  // of the region enumeration.
  FRegionProcList = {&TTimeCalendarViewEh::HoursRegionAction, &TTimeCalendarViewEh::MinutesRegionAction,
                     &TTimeCalendarViewEh::SecondsRegionAction, &TTimeCalendarViewEh::OKRegionAction};
}

void TTimeCalendarViewEh::readLocaleClock() {
  bool Is24Hour = true, AmPmPrefix = false;
  GetLocaleTimeFormatEh(Is24Hour, AmPmPrefix);
  FHoursFormat = Is24Hour ? htf24hEh : htfAmPm12hEh;
  FAmPmPos = AmPmPrefix ? appAmPmPrefixEh : appAmPmSuffixEh;
}

// Rebuilds columns, regions and sizes from the units in use. With minutes and seconds on a 12-hour
// locale, Clock12 is false and Count is 2, so the columns become blank, blank, minute, colon,
// second, blank, blank and the regions are minutes, seconds and OK.
void TTimeCalendarViewEh::ResetGrid() {
  const TCalendarDateTimeUnitsEh Units = Calendar()->TimeUnits();
  std::vector<TColType> Present;
  std::vector<TTimeCalendarViewActiveRegionEh> Regions;
  if (Units.Contains(cdtuHourEh)) Present.push_back(tcvctHourEh), Regions.push_back(tcarHoursEh);
  if (Units.Contains(cdtuMinuteEh)) Present.push_back(tcvctMinuteEh), Regions.push_back(tcarMinutesEh);
  if (Units.Contains(cdtuSecondEh)) Present.push_back(tcvctSecondEh), Regions.push_back(tcarSecondsEh);
  Regions.push_back(tcarOKButtonEh);
  // without hours the 24-hour shape of as many units serves any clock
  const bool Clock12 = AmPm12() && Units.Contains(cdtuHourEh);
  const Integer Count = Integer(Present.size());
  TTimeShape Shape = timeShape(Count, Clock12);
  const std::vector<Integer> Slots = unitSlots(Count, Clock12);
  // Present and Slots have the same length, one entry for each unit in use, and both run from the
  // coarsest unit to the finest.
  for (size_t I = 0; I < Slots.size(); ++I) Shape.Types[Slots[I]] = Present[I];
  FColTypes = Shape.Types;
  FNarrowCols = Shape.Narrow;
  FOkButtonCol = Shape.OkCol;
  FVisibleRegions = Regions;
  // Only the nine-column shape has a blank between seconds and AM/PM at column 6; UpdateCellSizes
  // collapses it.
  FZeroWideCol6 = Clock12 && Count == 3;
  SetFixedColCount(0);
  SetFixedRowCount(0);
  SetColCount(Integer(FColTypes.size()));
  SetRowCount(TimeRows);
  // Has to follow the new column and row counts, since it sets a width or height for each of them.
  UpdateCellSizes();
  Invalidate();
}

void TTimeCalendarViewEh::UpdateCellSizes() {
  // Text and client sizes need a window, so before one exists the sizes are left alone.
  if (!HandleAllocated() || FColTypes.empty()) return;
  Canvas()->Font()->Assign(Font());
  // Narrow columns are as wide as two digits in the view's font; the others share what is left.
  const Integer N = Canvas()->TextWidth(QStringLiteral("00"));
  const Integer ColTotal = Integer(FColTypes.size());
  std::vector<Integer> Shared;
  for (Integer I = 0; I < ColTotal; ++I)
    if (std::find(FNarrowCols.begin(), FNarrowCols.end(), I) == FNarrowCols.end()) Shared.push_back(I);
  const Integer Rest = ClientWidth() - N * Integer(FNarrowCols.size());
  const Integer SharedCount = Integer(Shared.size());
  std::vector<Integer> Widths(ColTotal, N);
  // a client narrower than the narrow columns leaves the shared ones empty
  const Integer Spare = std::max(Rest, 0);
  // The first columns take the spare pixels one each. With a client width of 205, N of 14 and four
  // narrow columns, 149 pixels remain for three columns: 50, 50 and 49.
  for (Integer I = 0; I < SharedCount; ++I)
    Widths[Shared[I]] = Spare / SharedCount + (I < Spare % SharedCount ? 1 : 0);
  if (FZeroWideCol6) {
    // the blank before AM/PM gives its pixels to hour, minute and second
    Widths[6] = 0;
    // The three shares add up to exactly N despite integer division: for N = 14 they are 4, 5 and
    // 5.
    Widths[1] += N / 3;
    Widths[3] += 2 * N / 3 - N / 3;
    Widths[5] += N - 2 * N / 3;
  }
  for (Integer I = 0; I < ColTotal; ++I) SetColWidths(I, Widths[I]);
  const Integer Height = ClientHeight();
  for (Integer I = 0; I < TimeRows; ++I) SetRowHeights(I, Height / TimeRows + (I < Height % TimeRows ? 1 : 0));
  // Half of the spacer moves to the OK row and the total stays the same. At a height of 200 both
  // start at 33 and end at 17 and 49.
  const Integer Half = RowHeights(SpacerRow) / 2;
  SetRowHeights(SpacerRow, RowHeights(SpacerRow) - Half);
  SetRowHeights(OkRow, RowHeights(OkRow) + Half);
}

void TTimeCalendarViewEh::ResetRegion() {
  FActiveRegion = tcarHoursEh;
  Invalidate();
}

String TTimeCalendarViewEh::GetDateInfoText() { return DateToStr(DateTime()); }

// The page shows whatever date is current, so no date lies outside it.
bool TTimeCalendarViewEh::DateInViewRange(TDateTime) { return true; }

TDateTime TTimeCalendarViewEh::GetNextPeriodDate(TDateTime ADateTime, bool MoveForward) {
  return ADateTime + (MoveForward ? 1 : -1);
}

bool TTimeCalendarViewEh::ShowTodayInfo() { return false; }

void TTimeCalendarViewEh::IncrementHour(Integer N) {
  // Wraps inside the day: 23 plus 1 becomes 0 and the date does not move. Minutes and seconds
  // likewise wrap without a carry, so 10:59 plus one minute is 10:00.
  Calendar()->SetDateTime(recodeTime(Calendar()->DateTime(), wrapped(HourOf(Calendar()->DateTime()) + N, 24), -1, -1));
}

void TTimeCalendarViewEh::IncrementMinute(Integer N) {
  Calendar()->SetDateTime(
      recodeTime(Calendar()->DateTime(), -1, wrapped(MinuteOf(Calendar()->DateTime()) + N, 60), -1));
}

void TTimeCalendarViewEh::IncrementSecond(Integer N) {
  Calendar()->SetDateTime(
      recodeTime(Calendar()->DateTime(), -1, -1, wrapped(SecondOf(Calendar()->DateTime()) + N, 60)));
}

bool TTimeCalendarViewEh::WheelStep(TShiftState /*Shift*/, TPoint MousePos, bool Up) {
  // The wheel position is in screen coordinates, while the cell lookup works in the view's own.
  const TPoint P = ScreenToClient(MousePos);
  const TGridCoord Cell = CalcCoordFromPoint(P.X, P.Y);
  // The column alone decides the unit, so the wheel works in any row of it, not just over the
  // value.
  if (Cell.X >= 0 && Cell.X < Integer(FColTypes.size())) {
    const Integer N = Up ? 1 : -1;
    switch (FColTypes[Cell.X]) {
      case tcvctHourEh: IncrementHour(N); break;
      case tcvctMinuteEh: IncrementMinute(N); break;
      case tcvctSecondEh: IncrementSecond(N); break;
      default: break;
    }
  }
  // Reported as handled even over a colon or blank column, where nothing changes.
  return true;
}

void TTimeCalendarViewEh::openUnitPage(TTimeCalendarViewColTypeEh ColType) {
  TDateTimeCalendarPickerEh* Picker = Calendar();
  TCustomCalendarViewEh* Page = nullptr;
  if (ColType == tcvctHourEh)
    Page = AmPm12() ? static_cast<TCustomCalendarViewEh*>(Picker->Hours12View()) : Picker->Hours24View();
  else if (ColType == tcvctMinuteEh)
    Page = Picker->MinutesView();
  else if (ColType == tcvctSecondEh)
    Page = Picker->SecondsView();
  // Page stays null for colon, blank and AM/PM columns, which lets callers pass any column type.
  if (Page) Picker->SetCurrentCalendarView(Page, /*ZoomIn=*/true, /*Animated=*/true);
}

// Called through FRegionProcList. An action that is neither open nor increment counts as a
// decrement.
void TTimeCalendarViewEh::HoursRegionAction(Integer Action) {
  if (Action == ActionOpen)
    openUnitPage(tcvctHourEh);
  else
    IncrementHour(Action == ActionIncrement ? 1 : -1);
}

void TTimeCalendarViewEh::MinutesRegionAction(Integer Action) {
  if (Action == ActionOpen)
    openUnitPage(tcvctMinuteEh);
  else
    IncrementMinute(Action == ActionIncrement ? 1 : -1);
}

void TTimeCalendarViewEh::OKRegionAction(Integer Action) {
  // Up and Down have no effect on the OK button; opening it reports the whole value as chosen.
  if (Action == ActionOpen) Calendar()->DateTimeElementSelected(TDateTimeCalendarPickerEh::WholeValueElement);
}

// The caller has already made the first step, so the timer begins with the longer initial pause
// before repeating.
void TTimeCalendarViewEh::StartButtonRepeat(TGridCoord Cell, TTimeCalendarViewPressedButtonTypeEh ButtonType) {
  FPressedCell = Cell;
  FPressedButtonType = ButtonType;
  FTimer->SetInterval(InitRepeatPauseEh);
  FTimer->SetEnabled(true);
}

void TTimeCalendarViewEh::SecondsRegionAction(Integer Action) {
  if (Action == ActionOpen)
    openUnitPage(tcvctSecondEh);
  else
    IncrementSecond(Action == ActionIncrement ? 1 : -1);
}

void TTimeCalendarViewEh::SelectNextRegion(bool Forward) {
  const auto Found = std::find(FVisibleRegions.begin(), FVisibleRegions.end(), FActiveRegion);
  const Integer Count = Integer(FVisibleRegions.size());
  // The active region may be missing from the list, for example hours when the picker has no
  // hours. Moving forward then starts at the first visible region and moving back at the last.
  if (Found == FVisibleRegions.end())
    FActiveRegion = Forward ? FVisibleRegions.front() : FVisibleRegions.back();
  else
    FActiveRegion = FVisibleRegions[wrapped(Integer(Found - FVisibleRegions.begin()) + (Forward ? 1 : -1), Count)];
  Invalidate();
}

void TTimeCalendarViewEh::RepeatTimerTick() {
  // The interval itself tells the first tick from later ones; after the initial pause it changes
  // to the repeat rate.
  if (FTimer->Interval() == InitRepeatPauseEh) FTimer->SetInterval(RepeatIntervalEh);
  // With the pointer off the pressed cell the stepping pauses, but the timer keeps running, so it
  // resumes when the pointer returns. MouseUp ends it.
  if (!(HotTrackCell() == FPressedCell)) return;
  stepPressedButton();
}

void TTimeCalendarViewEh::timerTick(TObject*) { RepeatTimerTick(); }

void TTimeCalendarViewEh::stepPressedButton() {
  switch (FPressedButtonType) {
    case tcpbtHoursUpEh: IncrementHour(1); break;
    case tcpbtHoursDownEh: IncrementHour(-1); break;
    case tcpbtMinutesUpEh: IncrementMinute(1); break;
    case tcpbtMinutesDownEh: IncrementMinute(-1); break;
    case tcpbtSecondsUpEh: IncrementSecond(1); break;
    case tcpbtSecondsDownEh: IncrementSecond(-1); break;
  }
}

void TTimeCalendarViewEh::regionAction(Integer Action) {
  (this->*FRegionProcList[Integer(FActiveRegion)])(Action);
}

TTimeCalendarViewColTypeEh TTimeCalendarViewEh::activeColType() const {
  switch (FActiveRegion) {
    case tcarHoursEh: return tcvctHourEh;
    case tcarMinutesEh: return tcvctMinuteEh;
    case tcarSecondsEh: return tcvctSecondEh;
    // OK has no column type of its own, so DrawCell must test for that region before comparing
    // types, or blank columns would match.
    default: return tcvctBlankEh;
  }
}

String TTimeCalendarViewEh::valueText(TTimeCalendarViewColTypeEh ColType) {
  const TDateTime Value = DateTime();
  switch (ColType) {
    case tcvctHourEh: {
      if (!AmPm12()) return FormatFloat(QStringLiteral("0"), HourOf(Value));
      // The AMPM part makes h count on the 12-hour clock, and is then cut off. "9 AM" has a space
      // at index 1 and gives "9"; "12 PM" does not and gives "12".
      const String Text = FormatDateTime(QStringLiteral("h AMPM"), Value);
      return Text.size() > 1 && Text[1] == u' ' ? Text.left(1) : Text.left(2);
    }
    case tcvctMinuteEh: return FormatFloat(QStringLiteral("00"), MinuteOf(Value));
    case tcvctSecondEh: return FormatFloat(QStringLiteral("00"), SecondOf(Value));
    case tcvctAmPmEh: return FormatDateTime(QStringLiteral("AMPM"), Value);
    case tcvctColonEh: return QStringLiteral(":");
    default: return String();
  }
}

void TTimeCalendarViewEh::drawArrow(const TRect& ARect, bool Up) {
  TCanvas* C = Canvas();
  const TColor BrushColor = C->Brush()->Color();
  C->Brush()->SetColor(GetStyledSystemColorEh(clWindowText));
  // Centres an arrow 7 pixels wide and 4 high: in a cell 49 wide and 33 high it starts 21 pixels
  // in and 14 down.
  const Integer Left = ARect.Left + (ARect.Width() - TimeArrowWidth) / 2;
  const Integer Top = ARect.Top + (ARect.Height() - 4) / 2;
  // lines of 7, 5, 3 and 1 pixels, the wide one at the arrow's base
  for (Integer Line = 0; Line < 4; ++Line) {
    const Integer Y = Up ? Top + 3 - Line : Top + Line;
    C->FillRect(TRect(Left + Line, Y, Left + TimeArrowWidth - Line, Y + 1));
  }
  C->Brush()->SetColor(BrushColor);
}

void TTimeCalendarViewEh::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  if (ACol >= Integer(FColTypes.size())) return;
  const TColType Type = FColTypes[ACol];
  const bool OkCell = ACol == FOkButtonCol && ARow == OkRow;
  bool Hot;
  // With keyboard input the highlight follows the active region and covers the value cell or OK.
  // Otherwise it follows the mouse, and an arrow or value cell of a unit, or OK, can light up.
  if (Calendar()->InputMethod() == iimKeyboardEh)
    Hot = FActiveRegion == tcarOKButtonEh ? OkCell : (ARow == ValueRow && Type == activeColType());
  else
    Hot = ((isUnitCol(Type) && ARow >= ArrowUpRow && ARow <= ArrowDownRow) || OkCell) && IsHotCell(AState);
  Canvas()->Font()->Assign(Font());
  SetCellCanvasColors(Hot, /*Selected=*/false);
  TCalendarViewDrawStateEh State;
  if (Hot) State.Include(cvdsHotTrackEh);
  // Painted before the content, since neither the arrows nor the text fill the cell behind them.
  GetDateTimeCalendarPickerDrawStyleEh()->DrawCalendarViewCellBackgraund(this, Canvas(), ARect, State);
  if (isUnitCol(Type) && (ARow == ArrowUpRow || ARow == ArrowDownRow))
    drawArrow(ARect, ARow == ArrowUpRow);
  else if (ARow == ValueRow)
    drawCentred(Canvas(), ARect, valueText(Type));
  else if (OkCell)
    drawCentred(Canvas(), ARect, QStringLiteral("OK"));
}

void TTimeCalendarViewEh::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: SelectNextRegion(Key == VK_RIGHT); break;
    case VK_UP: regionAction(ActionIncrement); break;
    case VK_DOWN: regionAction(ActionDecrement); break;
    case VK_RETURN:
      // Ctrl+Enter leaves for the coarser page, while plain Enter opens the active unit's page or,
      // on OK, finishes the choice.
      if (Shift.Contains(ssCtrl))
        ShowNextView(/*ZoomIn=*/false, /*Animated=*/true);
      else
        regionAction(ActionOpen);
      break;
    // Returns at once so that the inherited handler's result in Key is not overwritten by the zero
    // that marks a key as used.
    default: TCustomCalendarViewEh::KeyDown(Key, Shift); return;
  }
  Key = 0;
}

void TTimeCalendarViewEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Stops the arrow repeat for any button and wherever it is released.
  FTimer->SetEnabled(false);
  TCustomCalendarViewEh::MouseUp(Button, Shift, X, Y);
}

bool TTimeCalendarViewEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return WheelStep(Shift, MousePos, /*Up=*/false);
}

bool TTimeCalendarViewEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return WheelStep(Shift, MousePos, /*Up=*/true);
}

void TTimeCalendarViewEh::CellMouseDown(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                        const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  TCustomCalendarViewEh::CellMouseDown(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
  if (Button != mbLeft || Cell.X < 0 || Cell.X >= Integer(FColTypes.size())) return;
  if (Cell.Y != ArrowUpRow && Cell.Y != ArrowDownRow) return;
  const bool Up = Cell.Y == ArrowUpRow;
  switch (FColTypes[Cell.X]) {
    case tcvctHourEh:
      // The value steps on the press itself, before the repeat timer starts, so a short press
      // changes it exactly once. The pressed unit also becomes the active region, and the keyboard
      // carries on from there.
      IncrementHour(Up ? 1 : -1);
      FActiveRegion = tcarHoursEh;
      StartButtonRepeat(Cell, Up ? tcpbtHoursUpEh : tcpbtHoursDownEh);
      break;
    case tcvctMinuteEh:
      IncrementMinute(Up ? 1 : -1);
      FActiveRegion = tcarMinutesEh;
      StartButtonRepeat(Cell, Up ? tcpbtMinutesUpEh : tcpbtMinutesDownEh);
      break;
    case tcvctSecondEh:
      IncrementSecond(Up ? 1 : -1);
      FActiveRegion = tcarSecondsEh;
      StartButtonRepeat(Cell, Up ? tcpbtSecondsUpEh : tcpbtSecondsDownEh);
      break;
    default: break;
  }
}

void TTimeCalendarViewEh::CellMouseClick(TGridCoord Cell, TMouseButton Button, TShiftState Shift,
                                         const TRect& ACellRect, TPoint GridMousePos, TPoint CellMousePos) {
  TCustomCalendarViewEh::CellMouseClick(Cell, Button, Shift, ACellRect, GridMousePos, CellMousePos);
  // A right click anywhere goes back out to the days page.
  if (Button == mbRight) {
    Calendar()->SetCurrentCalendarView(Calendar()->DaysView(),
                                       /*ZoomIn=*/false, /*Animated=*/true);
    return;
  }
  if (Button != mbLeft || Cell.X < 0 || Cell.X >= Integer(FColTypes.size())) return;
  if (Cell.X == FOkButtonCol && Cell.Y == OkRow)
    Calendar()->DateTimeElementSelected(TDateTimeCalendarPickerEh::WholeValueElement);
  else if (Cell.Y == ValueRow)
    openUnitPage(FColTypes[Cell.X]);
}

void TTimeCalendarViewEh::CMWinIniChange(TMessage& Message) {
  DispatchAs<TCustomCalendarViewEh>(Message);
  const THoursTimeFormatEh OldFormat = FHoursFormat;
  const TAmPmPosEh OldPos = FAmPmPos;
  readLocaleClock();
  // The grid is rebuilt only when the clock settings really differ, as this message also arrives
  // for other changes to system settings.
  if (OldFormat != FHoursFormat || OldPos != FAmPmPos) ResetGrid();
}
