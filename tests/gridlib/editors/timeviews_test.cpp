/*
 * Drives the time, hour, minute and second pages of a date-time picker with simulated keys, mouse
 * and timer, and checks the grid shape, the active region and the resulting date. The time-page
 * tests begin at timePage, which fixes the clock, the units and the page size that later column
 * numbers and pixel sums depend on. Input goes to the focused page and changes the picker's date,
 * which shown() reads back as text. Active region, current page and date are state kept between
 * steps, so the order of calls within a test matters.
 */
#include "gridlib/editors/timeviews.h"

#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "tests/gridlib/editors/pickerfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

using TColTypes = std::vector<TTimeCalendarViewColTypeEh>;
using TRegions = std::vector<TTimeCalendarViewActiveRegionEh>;

// The letters spell a column list from left to right: {B, H, C, N, C, S, B} is blank, hour, colon,
// minute, colon, second, blank, and the position in the list is the column number used for clicks.
constexpr auto B = tcvctBlankEh, H = tcvctHourEh, N = tcvctMinuteEh, S = tcvctSecondEh, C = tcvctColonEh,
               A = tcvctAmPmEh;
constexpr auto RH = tcarHoursEh, RN = tcarMinutesEh, RS = tcarSecondsEh, OK = tcarOKButtonEh;

class TimeViewsEhTest : public PickerFixture {
protected:
  // The picker on its time page for Units, the page 200 x 120, on a
  // 12-hour clock (en_US) or a 24-hour one.
  TTimeCalendarViewEh* timePage(TCalendarDateTimeUnitsEh Units, bool Clock12 = false) {
    useLocale(Clock12 ? QStringLiteral("en_US") : QStringLiteral("en_GB"));
    Picker->SetTimeUnits(Units);
    TTimeCalendarViewEh* Time = Picker->TimeView();
    // The locale has changed inside the process, so the settings-changed message is sent by hand,
    // before the page is shown and measured.
    Time->Perform(CM_WININICHANGE, 0, 0);
    Picker->SetCurrentCalendarView(Time, /*ZoomIn=*/true, /*Animated=*/false);
    // The size is fixed after the page becomes current; the width sums of 200 and the row heights
    // below rest on it.
    Time->SetBounds(Time->Left(), Time->Top(), 200, 120);
    Picker->SetFocus();
    return Time;
  }
  // The day is fixed at 15 June 2024, so a step that carries past midnight shows up as a changed
  // date.
  TDateTime at(Word Hour, Word Min, Word Sec = 0) { return EncodeDateTime(2024, 6, 15, Hour, Min, Sec, 0); }
  std::string shown() { return DateTimeToStr(Picker->DateTime()).toStdString(); }
};

}  // namespace

// The units in order into the shape of their count; without hours the
// 24-hour shape serves any clock.
TEST_F(TimeViewsEhTest, TheGridFollowsTheUnitsAndTheClock) {
  struct Case {
    const char* Name;
    TCalendarDateTimeUnitsEh Units;
    bool Clock12;
    TColTypes Cols;
    Integer OkCol;
    TRegions Regions;
  } const Cases[] = {
      {"H N S 24", {cdtuHourEh, cdtuMinuteEh, cdtuSecondEh}, false, {B, H, C, N, C, S, B}, 5, {RH, RN, RS, OK}},
      {"H N S 12", {cdtuHourEh, cdtuMinuteEh, cdtuSecondEh}, true, {B, H, C, N, C, S, B, A, B}, 7, {RH, RN, RS, OK}},
      {"H N 24", {cdtuHourEh, cdtuMinuteEh}, false, {B, B, H, C, N, B, B}, 5, {RH, RN, OK}},
      {"H N 12", {cdtuHourEh, cdtuMinuteEh}, true, {B, H, C, N, A, B}, 4, {RH, RN, OK}},
      {"H 24", {cdtuHourEh}, false, {B, B, B, H, B, B, B}, 5, {RH, OK}},
      {"H 12", {cdtuHourEh}, true, {B, B, H, A, B, B}, 4, {RH, OK}},
      {"N S 12", {cdtuMinuteEh, cdtuSecondEh}, true, {B, B, N, C, S, B, B}, 5, {RN, RS, OK}},
      {"S alone", {cdtuSecondEh}, false, {B, B, B, S, B, B, B}, 5, {RS, OK}},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    TTimeCalendarViewEh* Time = timePage(Row.Units, Row.Clock12);
    // Comparing whole lists also pins the number of columns: nine for the 12-hour shape with three
    // units, six for the other two 12-hour shapes that show hours, and seven for the rest.
    EXPECT_EQ(Time->ColTypes(), Row.Cols);
    EXPECT_EQ(Time->OkButtonCol(), Row.OkCol);
    EXPECT_EQ(Time->VisibleRegions(), Row.Regions);
    // The columns must fill the page exactly. A remainder lost in dividing the width would leave
    // the total below 200.
    Integer Total = 0;
    for (Integer I = 0; I < Time->ColCount(); ++I) Total += Time->ColWidths(I);
    EXPECT_EQ(Total, 200);
    // On a page 120 high, row 0 takes a sixth, row 4 a twelfth and row 5, which holds the OK
    // button, a quarter.
    EXPECT_EQ(Time->RowHeights(0), 20);
    EXPECT_EQ(Time->RowHeights(4), 10);
    EXPECT_EQ(Time->RowHeights(5), 30);
    Picker->TimeView()->Repaint();  // nothing drawn from a column that is not there
  }
}

// Narrow columns take "00"; in the 12-hour three-unit shape the blank before
// AM/PM gives its width to hour, minute and second.
TEST_F(TimeViewsEhTest, TheTwelveHourShapeSharesTheBlankColumn) {
  TTimeCalendarViewEh* Time = timePage({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh}, /*Clock12=*/true);
  const Integer Narrow = Time->ColWidths(0);
  // Columns 1, 3, 5 and 7 share what five narrow ones leave. If Narrow were 16, Shared would be
  // (200 - 80) / 4 = 30.
  const Integer Shared = (200 - 5 * Narrow) / 4;
  EXPECT_EQ(Time->ColWidths(6), 0);
  EXPECT_EQ(Time->ColWidths(8), Narrow);
  EXPECT_EQ(Time->ColWidths(7), Shared);  // the last shared column: no remainder pixel
  // Column 6 is empty, so its width goes to these three. With Narrow 16 and Shared 30 they add up
  // to 200 - 30 - 64 = 106, which is 3 * 30 + 16.
  EXPECT_EQ(Time->ColWidths(1) + Time->ColWidths(3) + Time->ColWidths(5), 200 - Shared - 4 * Narrow);
  // The freed width is split in thirds by integer division: 16 gives at least 5 here and at least
  // 16 - 10 = 6 to column 5. The bounds are lower limits because a remainder pixel may be added.
  EXPECT_GE(Time->ColWidths(1), Shared + Narrow / 3);
  EXPECT_GE(Time->ColWidths(5), Shared + Narrow - 2 * Narrow / 3);
}

TEST_F(TimeViewsEhTest, KeysCycleTheRegionsAndStepWithinTheLargerUnit) {
  TTimeCalendarViewEh* Time = timePage({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh});
  // The walk starts on the hours, so four presses visit the other three regions and wrap round to
  // the hours again.
  const TRegions Order = {RN, RS, OK, RH};
  for (TTimeCalendarViewActiveRegionEh Expected : Order) {
    test::KeyDown(VK_RIGHT);
    EXPECT_EQ(Time->ActiveRegion(), Expected);
  }
  test::KeyDown(VK_LEFT);
  EXPECT_EQ(Time->ActiveRegion(), OK);
  test::KeyDown(VK_RIGHT);
  struct Case {
    const char* Name;
    TDateTime Start;
    // Number of right-arrow presses from the hour region: 0 leaves the hours active, 1 reaches the
    // minutes, 2 the seconds.
    Integer Rights;
    Word Key;
    TDateTime Expected;
  } const Cases[] = {
      {"hour down at 00:30", at(0, 30), 0, VK_DOWN, at(23, 30)},
      {"hour up at 23:30", at(23, 30), 0, VK_UP, at(0, 30)},
      {"minute up at 59", at(10, 59), 1, VK_UP, at(10, 0)},
      {"second down at 0", at(10, 30, 0), 2, VK_DOWN, at(10, 30, 59)},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    // Without the reset, Rights would be counted from the region in which the previous row ended.
    Time->ResetRegion();
    for (Integer I = 0; I < Row.Rights; ++I) test::KeyDown(VK_RIGHT);
    Picker->SetDateTime(Row.Start);
    test::KeyDown(Row.Key);
    // The full date is compared, so a wrap must leave the larger unit alone: 10:59 goes up to
    // 10:00, and 23:30 to 00:30 on the same day.
    EXPECT_EQ(shown(), DateTimeToStr(Row.Expected).toStdString());
  }
  // Enter on OK confirms
  Time->ResetRegion();
  for (Integer I = 0; I < 3; ++I) test::KeyDown(VK_RIGHT);
  test::KeyDown(VK_RETURN);
  EXPECT_EQ(Selections, 1);
}

// An active region that the units no longer show: backward takes the last
// visible one, forward the first.
TEST_F(TimeViewsEhTest, AVanishedRegionGivesWayToAVisibleOne) {
  TTimeCalendarViewEh* Time = timePage({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh});
  test::KeyDown(VK_RIGHT);
  test::KeyDown(VK_RIGHT);
  ASSERT_EQ(Time->ActiveRegion(), RS);
  // Dropping the seconds leaves the active region on a column that no longer exists; the next call
  // has to cope with that.
  Picker->SetTimeUnits({cdtuHourEh, cdtuMinuteEh});
  Time->SelectNextRegion(/*Forward=*/false);
  EXPECT_EQ(Time->ActiveRegion(), OK);
  Picker->SetTimeUnits({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh});
  // From OK, one step left over the restored units lands on the seconds, which the next line hides
  // again.
  test::KeyDown(VK_LEFT);
  Picker->SetTimeUnits({cdtuHourEh});
  Time->SelectNextRegion(/*Forward=*/true);
  EXPECT_EQ(Time->ActiveRegion(), RH);
}

TEST_F(TimeViewsEhTest, HoldingAnArrowRepeatsWhileTheMouseStaysOnIt) {
  PickerClock.SetStep(0);  // the repeat timer alone moves time here
  TTimeCalendarViewEh* Time = timePage({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh});
  Picker->SetDateTime(at(14, 58));
  // Column 3 holds the minutes in the 24-hour shape, and row 1 holds the arrow that steps up.
  const TPoint Up = cellCentre(Time, 3, 1);
  test::MouseMove(Time, Up);
  test::MouseDown(Time, Up);
  EXPECT_EQ(shown(), DateTimeToStr(at(14, 59)).toStdString());
  EXPECT_EQ(Time->ActiveRegion(), RN);
  // The press itself has stepped once. The first repeat comes after 400 ms, so 399 must change
  // nothing, and later repeats follow 100 ms apart.
  test::AdvanceTime(399);
  EXPECT_EQ(shown(), DateTimeToStr(at(14, 59)).toStdString());
  test::AdvanceTime(1);
  EXPECT_EQ(shown(), DateTimeToStr(at(14, 0)).toStdString());
  test::AdvanceTime(100);
  EXPECT_EQ(shown(), DateTimeToStr(at(14, 1)).toStdString());
  test::MouseMove(Time, cellCentre(Time, 5, 2));  // off the arrow: the timer runs, nothing steps
  test::AdvanceTime(300);
  EXPECT_TRUE(Time->Timer()->Enabled());
  EXPECT_EQ(shown(), DateTimeToStr(at(14, 1)).toStdString());
  // Releasing the button stops the timer even though the pointer has left the arrow.
  test::MouseUp(Time, cellCentre(Time, 5, 2));
  EXPECT_FALSE(Time->Timer()->Enabled());
}

// A step lands on the nearest multiple of five, carrying over.
TEST_F(TimeViewsEhTest, MinuteAndSecondPagesSnapToFives) {
  timePage({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh});
  struct Case {
    const char* Name;
    TCustomCalendarViewEh* Page;
    TDateTime Start;
    Word Key;
    TDateTime Expected;
  } const Cases[] = {
      {"10:55 right", Picker->MinutesView(), at(10, 55), VK_RIGHT, at(11, 0)},
      {"10:50 right", Picker->MinutesView(), at(10, 50), VK_RIGHT, at(10, 55)},
      {"10:53 right", Picker->MinutesView(), at(10, 53), VK_RIGHT, at(11, 0)},
      {"10:53 left", Picker->MinutesView(), at(10, 53), VK_LEFT, at(10, 50)},
      {"23:58 right", Picker->MinutesView(), at(23, 58), VK_RIGHT, EncodeDateTime(2024, 6, 16, 0, 5, 0, 0)},
      {"10:30:57 down", Picker->SecondsView(), at(10, 30, 57), VK_DOWN, at(10, 31, 15)},
  };
  for (const Case& Row : Cases) {
    SCOPED_TRACE(Row.Name);
    Picker->SetCurrentCalendarView(Row.Page, /*ZoomIn=*/true, /*Animated=*/false);
    Picker->SetDateTime(Row.Start);
    test::KeyDown(Row.Key);
    EXPECT_EQ(shown(), DateTimeToStr(Row.Expected).toStdString());
  }
}

TEST_F(TimeViewsEhTest, ClicksPickOpenAndConfirm) {
  TTimeCalendarViewEh* Time = timePage({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh}, /*Clock12=*/true);
  Picker->SetDateTime(at(10, 30));
  clickCell(Time, 1, 2);  // the hour value opens the 12-hour page
  ASSERT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->Hours12View()));
  THours12CalendarViewEh* Hours = Picker->Hours12View();
  // Rows 4 and 5 hold hours 12 to 23, six to a row, so column 1 of row 4 is 12 + 1 = 13. The
  // minutes stay at 30.
  clickCell(Hours, 1, 4);  // 13:xx, then on to the minutes
  EXPECT_EQ(shown(), DateTimeToStr(at(13, 30)).toStdString());
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->MinutesView()));
  // Four cells to a row, five minutes apart: (2 * 4 + 3) * 5 = 55.
  clickCell(Picker->MinutesView(), 3, 2);  // 55, back to the time page
  EXPECT_EQ(shown(), DateTimeToStr(at(13, 55)).toStdString());
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Time));
  clickCell(Time, Time->OkButtonCol(), 5);
  EXPECT_EQ(Selections, 1);
  // A wheel delta of 120 is one notch. Over the minutes of the time page it steps by one, not by
  // five.
  test::Wheel(Time, cellCentre(Time, 3, 2), 120);
  EXPECT_EQ(shown(), DateTimeToStr(at(13, 56)).toStdString());
  clickCell(Time, 3, 3, mbRight);
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->DaysView()));
}

// The "AM" label spans row 0 in one piece, drawn once per paint.
TEST_F(TimeViewsEhTest, TheTwelveHourPageLabelsItsHalves) {
  timePage({cdtuHourEh, cdtuMinuteEh}, /*Clock12=*/true);
  THours12CalendarViewEh* Hours = Picker->Hours12View();
  Picker->SetCurrentCalendarView(Hours, /*ZoomIn=*/true, /*Animated=*/false);
  TDateTime Value;
  // Rows 0 and 3 carry the half-day labels and yield no date; Value is read just after a call that
  // returned true.
  EXPECT_FALSE(Hours->TryDateFromCell({2, 0}, Value));
  EXPECT_FALSE(Hours->TryDateFromCell({2, 3}, Value));
  EXPECT_TRUE(Hours->TryDateFromCell({0, 1}, Value));
  EXPECT_EQ(HourOf(Value), 0);
  EXPECT_TRUE(Hours->TryDateFromCell({5, 5}, Value));
  EXPECT_EQ(HourOf(Value), 23);
  const TColor Ink = colours()->NormalCellFontColor;
  TBitmap* Page = pageImage(Hours);
  const TRect Row0 = Hours->CalcCellRect(0, 0);
  const TRect Whole(Row0.Left, Row0.Top, Hours->CalcCellRect(5, 0).Right, Row0.Bottom);
  EXPECT_GT(CountPixels(Page, Whole, TColor(ColorToRGB(Ink))), 0);
  // A label drawn inside the first cell would still pass the check on the whole row; this one
  // catches it.
  EXPECT_EQ(CountPixels(Page, Row0, TColor(ColorToRGB(Ink))), 0);  // centred across the row, not in cell 0
  SetTextEngine(TTextEngine::Qt);
  timePage({cdtuHourEh, cdtuMinuteEh, cdtuSecondEh}, /*Clock12=*/true);
  Picker->SetDateTime(at(13, 55));
  Picker->ApplyRecommendedSize();
  SaveForReview(pickerImage()->Image(), QStringLiteral("datetimepicker-time12.png"));
}
