/*
 * Exercises the four pages of the date picker, from decades over years and months down to days:
 * how cells share the space, which periods they show, and how clicks and keys change the value or
 * the page. Most tests set a date, bring up a page without animation, and then read the picker's
 * value or count pixels of a known colour in one cell. Expected colours come from the picker's own
 * paint buffer, so the tests follow the style in use. On the day page row 0 holds the day names
 * and column 0 the week numbers, so cell {C, R} is the start date plus (R - 1) * 7 + C - 1 days.
 */
#include "gridlib/editors/calendarviews.h"

#include "gridlib/editors/imagetransformator.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/editors/pickerfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

class CalendarViewsEhTest : public PickerFixture {
protected:
  void focusPicker() {
    Picker->SetFocus();
    // The condition is never true, so the pump runs to its limit and messages caused by the focus
    // change are handled before the test goes on.
    test::PumpUntil([] { return false; }, 2);
  }
  // The default time is not midnight, so a step that drops or shifts the time shows up in the
  // comparisons.
  TDateTime at(Word Y, Word M, Word D, Word H = 10, Word N = 30) { return EncodeDateTime(Y, M, D, H, N, 0, 0); }
  // Without animation the page is in place when the call returns, so it can be measured or clicked
  // at once.
  void show(TCustomCalendarViewEh* Page) { Picker->SetCurrentCalendarView(Page, /*ZoomIn=*/false, /*Animated=*/false); }
};

std::vector<Integer> widths(TCustomGridEh* Grid) {
  std::vector<Integer> Result;
  for (Integer I = 0; I < Grid->ColCount(); ++I) Result.push_back(Grid->ColWidths(I));
  return Result;
}

}  // namespace

TEST_F(CalendarViewsEhTest, CellsTileTheClientArea) {
  TDecadesCalendarViewEh* Decades = Picker->DecadesView();
  show(Decades);
  Decades->SetBounds(0, 0, 233, 101);
  // Pixels left over from the division go one each to the first cells: 233 = 4 * 58 + 1 gives one
  // column of 59, and 101 = 3 * 33 + 2 gives rows of 34, 34 and 33.
  EXPECT_EQ(widths(Decades), (std::vector<Integer>{59, 58, 58, 58}));
  EXPECT_EQ(Decades->RowHeights(0), 34);
  EXPECT_EQ(Decades->RowHeights(2), 33);
  TDaysCalendarViewEh* Days = Picker->DaysView();
  // The week number column keeps its own width and just the rest is shared out: 230 = 7 * 32 + 6,
  // so six day columns get 33 and the last one 32.
  const Integer WeekNo = Days->ColWidths(0);
  Days->SetBounds(0, 0, WeekNo + 230, 140);
  EXPECT_EQ(widths(Days), (std::vector<Integer>{WeekNo, 33, 33, 33, 33, 33, 33, 32}));
}

TEST_F(CalendarViewsEhTest, MonthArithmeticClampsTheDayAndKeepsTheTime) {
  // A day missing in the target month becomes that month's last one. Dates before 1900 need care
  // because a negative TDateTime counts its time fraction away from zero, so plain addition could
  // alter the time. A result outside the years 100 to 9999 leaves the value as it was, and the
  // function still returns true.
  struct Case {
    const char* Name;
    TDateTime Value;
    Integer Months;
    TDateTime Expected;
  } const Cases[] = {
      {"back into a leap February", at(2024, 3, 31), -1, at(2024, 2, 29)},
      {"before 1900", at(1850, 6, 15), 1, at(1850, 7, 15)},
      {"a year on", at(2024, 2, 29), 12, at(2025, 2, 28)},
      {"beyond year 9999 stays", at(9999, 12, 1), 1, at(9999, 12, 1)},
      {"before year 100 stays", at(100, 1, 5), -1, at(100, 1, 5)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDateTime Result = 0;
    EXPECT_TRUE(IncMonthsKeepTime(C.Value, C.Months, Result));
    // Text is compared because the fractions of two equal times may differ in their last bits.
    EXPECT_EQ(DateTimeToStr(Result), DateTimeToStr(C.Expected));
  }
  TDateTime Result = 0;
  IncYearsKeepTime(at(2024, 2, 29), -4, Result);
  EXPECT_EQ(DateTimeToStr(Result), DateTimeToStr(at(2020, 2, 29)));
}

// 2024: decades 1990-1999 .. 2100-2109 with the ends outside the century,
// years 2019 .. 2030 with the ends outside the decade.
TEST_F(CalendarViewsEhTest, DecadeAndYearPagesShowTheirPeriods) {
  Picker->SetDateTime(at(2024, 6, 15));
  const TColor Outside = colours()->OutsidePeriod;
  const TColor Selected = colours()->SelectedCellBrushColor;
  // Both pages have four columns and three rows, filled row by row. Counting from 1990, the 2020s
  // are cell 3, so {3, 0}; counting from 2019, the year 2024 is cell 5, so {1, 1}.
  struct Case {
    const char* Name;
    TCustomCalendarViewEh* Page;
    String Caption;
    TGridCoord SelectedCell, FirstCell, LastCell, InsideCell;
  } const Cases[] = {
      {"decades", Picker->DecadesView(), "2000-2099", {3, 0}, {0, 0}, {3, 2}, {1, 0}},
      {"years", Picker->YearsView(), "2020-2029", {1, 1}, {0, 0}, {3, 2}, {1, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    show(C.Page);
    EXPECT_EQ(C.Page->GetDateInfoText(), C.Caption);
    // A filled background covers many pixels, hence the limit of 100. The outside colour appears
    // in the text alone, so a single pixel is enough there.
    EXPECT_GT(cellPixels(C.Page, C.SelectedCell.X, C.SelectedCell.Y, Selected), 100);
    EXPECT_EQ(cellPixels(C.Page, C.InsideCell.X, C.InsideCell.Y, Selected), 0);
    EXPECT_GT(cellPixels(C.Page, C.FirstCell.X, C.FirstCell.Y, Outside), 0);
    EXPECT_GT(cellPixels(C.Page, C.LastCell.X, C.LastCell.Y, Outside), 0);
    EXPECT_EQ(cellPixels(C.Page, C.InsideCell.X, C.InsideCell.Y, Outside), 0);
  }
  // The captions follow the picker's date even for pages that are not being shown.
  EXPECT_EQ(Picker->MonthsView()->GetDateInfoText(), "2024");
  EXPECT_EQ(Picker->DaysView()->GetDateInfoText(), "June 2024");
}

TEST_F(CalendarViewsEhTest, ClicksSetTheValueAndZoomIn) {
  focusPicker();
  // A click replaces one part of the date and keeps the rest. In the decades, {1, 1} is cell 5, so
  // 1990 + 50 = 2040, and the 4 of 2024 makes it 2044. February takes the 31st back to the 29th,
  // but for 29 February the missing day in 2025 leaves the value alone, though the page still
  // zooms in. The day page has nothing finer, so it stays.
  struct Case {
    const char* Name;
    TDateTime Start;
    TCustomCalendarViewEh* Page;
    TGridCoord Cell;
    TDateTime Expected;
    TCustomCalendarViewEh* Next;
  } const Cases[] = {
      {"31 January, February", at(2024, 1, 31), Picker->MonthsView(), {1, 0}, at(2024, 2, 29), Picker->DaysView()},
      {"29 February, 2025 does not exist", at(2024, 2, 29), Picker->YearsView(), {2, 1}, at(2024, 2, 29),
       Picker->MonthsView()},
      {"the same year in another decade", at(2024, 6, 15), Picker->DecadesView(), {1, 1}, at(2044, 6, 15),
       Picker->YearsView()},
      {"a day of the next month", at(2024, 6, 15), Picker->DaysView(), {1, 6}, at(2024, 7, 1), Picker->DaysView()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Picker->SetDateTime(C.Start);
    show(C.Page);
    clickCell(C.Page, C.Cell.X, C.Cell.Y);
    EXPECT_EQ(DateTimeToStr(Picker->DateTime()), DateTimeToStr(C.Expected));
    EXPECT_EQ(Current(), C.Next) << Current()->ClassName().toStdString();
  }
}

TEST_F(CalendarViewsEhTest, TheDayPageStartsOnTheLocalesFirstWeekDay) {
  // When the first of the month falls on the first week day, the page starts a whole week earlier:
  // 1 September 2024 is a Sunday, so the American page opens on 25 August. The week number follows
  // ISO 8601, where that Sunday still closes week 34.
  struct Case {
    const char* Locale;
    TDateTime Value;
    TDateTime Start;
    Integer FirstWeek;
  } const Cases[] = {
      {"en_GB", at(2024, 6, 15), EncodeDate(2024, 5, 27), 22},  // 1 June is a Saturday
      {"en_US", at(2024, 9, 15), EncodeDate(2024, 8, 25), 34},  // 1 September is a Sunday
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Locale);
    useLocale(C.Locale);
    // Tells the page that the regional settings have changed, so that it takes up the new first
    // week day before the date is set.
    Picker->DaysView()->Perform(CM_WININICHANGE, 0, 0);
    Picker->SetDateTime(C.Value);
    EXPECT_EQ(DateToStr(Picker->DaysView()->StartDate()), DateToStr(C.Start));
    EXPECT_EQ(WeekOfTheYear(Picker->DaysView()->StartDate()), C.FirstWeek);
  }
}

TEST_F(CalendarViewsEhTest, KeysStepTheValueAndTurnPages) {
  focusPicker();
  // Each row starts again from 15 June 10:30, so the steps do not add up. Page up has to stay the
  // last row, because the transform style checked after the loop is the one it leaves behind.
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    TDateTime Expected;
  } const Cases[] = {
      {"right, a day", VK_RIGHT, {}, at(2024, 6, 16)},
      {"down, a week", VK_DOWN, {}, at(2024, 6, 22)},
      {"up, a week back", VK_UP, {}, at(2024, 6, 8)},
      {"page down, a month", VK_NEXT, {}, at(2024, 7, 15)},
      {"page up, a month back", VK_PRIOR, {}, at(2024, 5, 15)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Picker->SetDateTime(at(2024, 6, 15));
    test::KeyDown(C.Key, C.Shift);
    EXPECT_EQ(DateTimeToStr(Picker->DateTime()), DateTimeToStr(C.Expected));
  }
  EXPECT_EQ(Picker->ImageTrans()->TransformStyle(), itsLeftToRightTransformEh);  // the last one went back
  // The sliding image has to be gone once the key is handled, or it would cover the page.
  EXPECT_FALSE(Picker->ImageTrans()->Visible());
  // Enter on the finest page reports the choice
  test::KeyDown(VK_RETURN);
  EXPECT_EQ(Selections, 1);
  // Ctrl+Enter zooms out; on the coarsest page it and a right click do nothing
  test::KeyDown(VK_RETURN, {ssCtrl});
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->MonthsView()));
  show(Picker->DecadesView());
  Word Key = VK_RETURN;
  // Called directly rather than through the queue so that Key can be examined afterwards: a
  // handled key would be cleared, and here it must come back untouched.
  Picker->DecadesView()->KeyDown(Key, {ssCtrl});
  EXPECT_EQ(Key, Word(VK_RETURN));
  clickCell(Picker->DecadesView(), 1, 1, mbRight);
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->DecadesView()));
  EXPECT_EQ(Selections, 1);
}

// Monday to Friday working: the weekend in the holiday colours.
TEST_F(CalendarViewsEhTest, HolidaysAreTintedWhileHighlighted) {
  Picker->SetDateTime(at(2024, 6, 15));  // a Saturday; the page starts on Monday 27 May
  TDaysCalendarViewEh* Days = Picker->DaysView();
  const TDateTimePickCalendarPaintBufferEh* C = colours();
  // Columns run from Monday to Sunday. For example {6, 3} is 27 May plus 2 * 7 + 5 = 19 days,
  // which is 15 June.
  struct Case {
    const char* Name;
    TGridCoord Cell;
    TColor Color;
  } const Cases[] = {
      {"Saturday 1 June", {6, 1}, C->HolidayFontColor},
      {"Sunday 9 June", {7, 2}, C->HolidayFontColor},
      {"selected Saturday 15 June", {6, 3}, C->HolidaySelectedFontColor},
      {"Saturday 6 July, outside", {6, 6}, C->HolidayOutsidePeriodFontColor},
      {"Friday 31 May, outside", {5, 1}, C->OutsidePeriod},
      {"day name Sunday", {7, 0}, C->HolidayFontColor},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    EXPECT_GT(cellPixels(Days, Row.Cell.X, Row.Cell.Y, Row.Color), 0);
  }
  GetGridLibManager()->SetDateTimeCalendarPickerHighlightHolidays(false);
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    // The Friday row is left out because its colour is no holiday colour and has to remain.
    if (Row.Color != C->OutsidePeriod) {
      EXPECT_EQ(cellPixels(Days, Row.Cell.X, Row.Cell.Y, Row.Color), 0);
    }
  }
  // Saturday 1 June must not just lose its tint: its number has to be drawn in the normal colour.
  EXPECT_GT(cellPixels(Days, 6, 1, C->NormalCellFontColor), 0);
}

TEST_F(CalendarViewsEhTest, SeparatorLinesStopShortOfTheEnds) {
  TDaysCalendarViewEh* Days = Picker->DaysView();
  const TColor Horz = TColor(ColorToRGB(colours()->InsideHorzFrameColor));
  const TColor Vert = TColor(ColorToRGB(colours()->InsideVertFrameColor));
  TBitmap* Page = pageImage(Days);
  const TRect First = Days->CalcCellRect(1, 0), Last = Days->CalcCellRect(7, 0);
  // The line under the day names leaves out 15 % of a cell at either end: in a column of 33 pixels
  // Round(4.95) = 5, so it begins at the sixth. The neighbouring pixels checked below prove the
  // start and a thickness of one.
  const Integer Inset = Integer(Round(First.Width() * 0.15));
  const Integer Y = First.Bottom - 1;
  EXPECT_EQ(PixelAt(Page, First.Left + Inset, Y), Horz);
  EXPECT_NE(PixelAt(Page, First.Left + Inset - 1, Y), Horz);
  EXPECT_NE(PixelAt(Page, First.Left + Inset, Y - 1), Horz);
  // Right and Bottom lie just outside a rectangle, so the last pixel drawn is one less than the
  // edge minus the inset.
  EXPECT_EQ(PixelAt(Page, Last.Right - Integer(Round(Last.Width() * 0.15)) - 1, Y), Horz);
  EXPECT_NE(PixelAt(Page, Last.Right - Integer(Round(Last.Width() * 0.15)), Y), Horz);
  const TRect Top = Days->CalcCellRect(0, 1), Bottom = Days->CalcCellRect(0, 6);
  const Integer X = Top.Right - 1;
  // The line beside the week numbers is shortened by a quarter of a cell, at the top of the first
  // week and at the bottom of the sixth.
  const Integer TopInset = Integer(Round(Top.Height() * 0.25));
  EXPECT_EQ(PixelAt(Page, X, Top.Top + TopInset), Vert);
  EXPECT_NE(PixelAt(Page, X, Top.Top + TopInset - 1), Vert);
  EXPECT_NE(PixelAt(Page, X - 1, Top.Top + TopInset), Vert);
  EXPECT_EQ(PixelAt(Page, X, Bottom.Bottom - Integer(Round(Bottom.Height() * 0.25)) - 1), Vert);
  EXPECT_NE(PixelAt(Page, X, Bottom.Bottom - Integer(Round(Bottom.Height() * 0.25))), Vert);
}

TEST_F(CalendarViewsEhTest, TheHotCellFollowsOnlyTheMouse) {
  focusPicker();
  TDaysCalendarViewEh* Days = Picker->DaysView();
  const TColor Hot = colours()->HotTrackCellBrushColor;
  const TPoint Monday = cellCentre(Days, 1, 2);
  test::MouseMove(Days, Monday);
  EXPECT_EQ(Picker->InputMethod(), iimMouseEh);
  EXPECT_GT(cellPixels(Days, 1, 2, Hot), 50);
  test::KeyDown(VK_RIGHT);
  EXPECT_EQ(Picker->InputMethod(), iimKeyboardEh);
  // The key takes the hot colour away although the pointer still rests on the cell.
  EXPECT_EQ(cellPixels(Days, 1, 2, Hot), 0);
  test::MouseMove(Days, Monday);  // no move: the keyboard stays in charge
  EXPECT_EQ(Picker->InputMethod(), iimKeyboardEh);
  EXPECT_EQ(cellPixels(Days, 1, 2, Hot), 0);
}

// The pages at the ends of the calendar hold days it cannot show.
TEST_F(CalendarViewsEhTest, DaysBeyondTheCalendarAreDrawnEmpty) {
  TDaysCalendarViewEh* Days = Picker->DaysView();
  // 31 December 9999 is a Friday in the fifth week, so the sixth week lies beyond the last date. 1
  // January 100 is also a Friday, so the Monday of its week lies before the first.
  struct Case {
    const char* Name;
    TDateTime Value;
    TGridCoord EmptyCell, DayCell;
  } const Cases[] = {
      {"December 9999", at(9999, 12, 31), {7, 6}, {5, 5}},
      {"January 100", at(100, 1, 1), {1, 1}, {5, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Picker->SetDateTime(C.Value);
    const TColor Ink = colours()->NormalCellFontColor;
    // Neither text colour may appear, so the cell is empty and not merely greyed. TryDateFromCell
    // must agree and refuse the same cell.
    EXPECT_EQ(cellPixels(Days, C.EmptyCell.X, C.EmptyCell.Y, Ink) +
                  cellPixels(Days, C.EmptyCell.X, C.EmptyCell.Y, colours()->OutsidePeriod),
              0);
    TDateTime Value;
    EXPECT_FALSE(Days->TryDateFromCell(C.EmptyCell, Value));
    EXPECT_TRUE(Days->TryDateFromCell(C.DayCell, Value));
    Picker->MoveToNextPeriod(/*Animated=*/true);  // stays: no month beyond
  }
}

// Today's frame is drawn from the clock at each paint: after midnight the
// next repaint frames the next day.
TEST_F(CalendarViewsEhTest, TodaysFrameFollowsTheClockFromPaintToPaint) {
  Picker->SetDateTime(at(2024, 6, 20));  // selected: Thursday 20 June; today: Saturday 15 June
  TDaysCalendarViewEh* Days = Picker->DaysView();
  const TColor Frame = colours()->TodayCellFrameColor;
  const TGridCoord Saturday15{6, 3}, Sunday16{7, 3};
  EXPECT_GT(cellPixels(Days, Saturday15.X, Saturday15.Y, Frame), 0);
  EXPECT_EQ(cellPixels(Days, Sunday16.X, Sunday16.Y, Frame), 0);
  // 14 hours in milliseconds. The picker is not told about the change, so the frame can move only
  // if painting asks the clock.
  PickerClock.Advance(14 * 60 * 60 * 1000);  // 10:30 to half past midnight
  EXPECT_EQ(cellPixels(Days, Saturday15.X, Saturday15.Y, Frame), 0);
  EXPECT_GT(cellPixels(Days, Sunday16.X, Sunday16.Y, Frame), 0);
}
