/*
 * Drives a calendar picker with keys, clicks, wheel turns and simulated time, then checks the page
 * shown, the date reached, the layout and the painted pixels. The picker starts each test on 15
 * June 2024 at 10:30, and 15 June 2024 is also its today; the expected dates rest on both. Two
 * counters report what a gesture caused: Animations is set to zero just before the gesture under
 * test, while Selections runs on through a test, so its expected values are totals.
 */
#include "gridlib/editors/datetimepicker.h"

#include "gridlib/editors/imagetransformator.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/editors/pickerfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

class DateTimePickerEhTest : public PickerFixture {};

}  // namespace

TEST_F(DateTimePickerEhTest, TheDayPageAsAUserSeesIt) {
  SetTextEngine(TTextEngine::Qt);
  Picker->ResetFont();
  TBitmap* Shot = pickerImage();
  // The picture is saved for a person to look at; the test itself checks only that the day page is
  // the current one.
  SaveForReview(Shot->Image(), QStringLiteral("datetimepicker-days.png"));
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->DaysView()));
}

namespace {

using TPages = std::vector<TCustomCalendarViewEh*>;

// The picker's pages in list order, so that comparing the result with a TPages checks the order,
// coarse to fine, as well as the membership.
TPages listed(TDateTimeCalendarPickerEh* Picker) {
  TPages Result;
  for (Integer I = 0; I < Picker->CalendarViewList()->Count(); ++I)
    Result.push_back(static_cast<TCustomCalendarViewEh*>(Picker->CalendarViewList()->Items(I)));
  return Result;
}

}  // namespace

// The units pick the date pages, and the picker starts on the finest of them; the time page is the
// start only when it stands alone.
TEST_F(DateTimePickerEhTest, TheUnitsChooseThePagesAndTheStartPage) {
  Picker->SetFocus();
  struct Case {
    const char* Name;
    TCalendarDateTimeUnitsEh Units;
    // The manager's setting is not enough by itself: "month and year" has it on and still gets no
    // time page, as its units hold no hours or minutes.
    bool TimePage;
    TPages Pages;
    TCustomCalendarViewEh* Start;
    // Whether the two period buttons and the caption show; they go when the time page is the only
    // page.
    bool Header;
  } const Cases[] = {
      {"month and year", {cdtuYearEh, cdtuMonthEh}, true,
       {Picker->DecadesView(), Picker->YearsView(), Picker->MonthsView()}, Picker->MonthsView(), true},
      {"hours and minutes", {cdtuHourEh, cdtuMinuteEh}, true, {Picker->TimeView()}, Picker->TimeView(), false},
      {"all, no time page",
       {cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh, cdtuMinuteEh, cdtuSecondEh},
       false,
       {Picker->DecadesView(), Picker->YearsView(), Picker->MonthsView(), Picker->DaysView()},
       Picker->DaysView(),
       true},
      {"all",
       {cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh, cdtuMinuteEh, cdtuSecondEh},
       true,
       {Picker->DecadesView(), Picker->YearsView(), Picker->MonthsView(), Picker->DaysView(), Picker->TimeView()},
       Picker->DaysView(),
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    GetGridLibManager()->SetDateTimeCalendarPickerShowTimeSelectionPage(C.TimePage);
    // The units are emptied first so that the next call is a real change. The last two rows have
    // equal units and differ only in the manager's setting, which must therefore also be in place
    // before the units are set.
    Picker->SetTimeUnits({});
    Picker->SetTimeUnits(C.Units);
    EXPECT_EQ(listed(Picker), C.Pages);
    EXPECT_EQ(Current(), C.Start);
    EXPECT_EQ(Picker->PriorPeriodButton()->Visible(), C.Header);
    EXPECT_EQ(Picker->NextPeriodButton()->Visible(), C.Header);
    EXPECT_EQ(Picker->DateInfo()->Visible(), C.Header);
  }
  // the finest date page reports a click as the choice
  struct Click {
    TCalendarDateTimeUnitsEh Units;
    bool TimePage;
    TCustomCalendarViewEh* Page;
    TGridCoord Cell;
    // The total after this row's click, not the row's own count. The third row stays at 2 because,
    // with a time page to follow, a click on a day is not yet the choice.
    Integer Selections;
  } const Clicks[] = {
      {{cdtuYearEh, cdtuMonthEh}, true, Picker->MonthsView(), {2, 1}, 1},
      {{cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh}, false, Picker->DaysView(), {3, 3}, 2},
      {{cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh}, true, Picker->DaysView(), {3, 3}, 2},
  };
  for (const Click& C : Clicks) {
    GetGridLibManager()->SetDateTimeCalendarPickerShowTimeSelectionPage(C.TimePage);
    Picker->SetTimeUnits({});
    Picker->SetTimeUnits(C.Units);
    clickCell(C.Page, C.Cell.X, C.Cell.Y);
    EXPECT_EQ(Selections, C.Selections);
  }
  // The last click, on a day with the time page on, led on to that page instead of reporting a
  // choice.
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->TimeView()));
}

// Page down moves a month and keeps to its last day: 31 January 2024 gives 29 February. An arrow
// key moves one day and slides only when that day lies in another month, as from 31 March to 1
// April.
TEST_F(DateTimePickerEhTest, PeriodMovesSlideOnlyWhenTheValueLeavesThePage) {
  Picker->SetFocus();
  struct Case {
    const char* Name;
    TDateTime Start;
    Word Key;
    TDateTime Expected;
    bool Animated;
  } const Cases[] = {
      {"page down on 31 January", EncodeDateTime(2024, 1, 31, 10, 30, 0, 0), VK_NEXT,
       EncodeDateTime(2024, 2, 29, 10, 30, 0, 0), true},
      {"right on 15 March", EncodeDateTime(2024, 3, 15, 10, 30, 0, 0), VK_RIGHT,
       EncodeDateTime(2024, 3, 16, 10, 30, 0, 0), false},
      {"right on 31 March", EncodeDateTime(2024, 3, 31, 10, 30, 0, 0), VK_RIGHT,
       EncodeDateTime(2024, 4, 1, 10, 30, 0, 0), true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Picker->SetDateTime(C.Start);
    // A marker style that a forward slide would replace: if it is still there after the key, no
    // slide was prepared. The counter is cleared after SetDateTime too, so that only the key's own
    // effect is measured.
    Picker->ImageTrans()->SetTransformStyle(itsTransparentTransformEh);
    Animations = 0;
    test::KeyDown(C.Key);
    EXPECT_EQ(DateTimeToStr(Picker->DateTime()), DateTimeToStr(C.Expected));
    EXPECT_EQ(Animations, C.Animated ? 1 : 0);
    EXPECT_EQ(Picker->ImageTrans()->TransformStyle(),
              C.Animated ? itsRightToLeftTransformEh : itsTransparentTransformEh);
    if (C.Animated) {
      EXPECT_EQ(Picker->ImageTrans()->TransformTime(),
                TDateTimeCalendarPickerEh::PeriodMoveTime);
    }
    // The slide has ended by the time KeyDown returns, and the transformator is hidden again in
    // the rows without a slide as well.
    EXPECT_FALSE(Picker->ImageTrans()->Visible());
  }
}

// The label works in two steps: from another page or date the first click only goes to today on
// the day page, and a click when today is already shown there confirms it.
TEST_F(DateTimePickerEhTest, TheTodayLabelTurnsToTodayAndConfirmsIt) {
  const TDateTime Evening = EncodeDateTime(2023, 2, 3, 18, 45, 0, 0);
  Picker->SetDateTime(Evening);
  // The month page is set without animation, and the counter is cleared after it, so that the zero
  // below speaks for the click alone.
  Picker->SetCurrentCalendarView(Picker->MonthsView(), /*ZoomIn=*/false, /*Animated=*/false);
  ASSERT_TRUE(Picker->TodayInfo()->Visible());
  Animations = 0;
  test::Click(Picker->TodayInfo(), TPoint{Picker->TodayInfo()->Width() - 5, 5});
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->DaysView()));
  EXPECT_EQ(Animations, 0);  // at once
  // Only the date part is replaced: 3 February 2023 18:45 becomes 15 June 2024 with 18:45 kept.
  EXPECT_EQ(DateTimeToStr(Picker->DateTime()), DateTimeToStr(EncodeDateTime(2024, 6, 15, 18, 45, 0, 0)));
  EXPECT_EQ(Selections, 0);
  test::Click(Picker->TodayInfo(), TPoint{Picker->TodayInfo()->Width() - 5, 5});
  EXPECT_EQ(Selections, 1);
  // Only the end of the text is compared; the blank after the date belongs to it.
  EXPECT_TRUE(Picker->TodayInfo()->TodayText().endsWith(QStringLiteral(": 15/06/2024 ")));
}

TEST_F(DateTimePickerEhTest, HoldingTheNextButtonKeepsStepping) {
  TDateTimePickCalendarButtonEh* Next = Picker->NextPeriodButton();
  const TPoint P{Next->Width() / 2, Next->Height() / 2};
  test::MouseDown(Next, P);
  // The press itself steps once, June to July, before any time has passed.
  EXPECT_EQ(MonthOf(Picker->DateTime()), 7);
  test::AdvanceTime(1000);
  // At least two repeats must come within the second. Only the month number is read, so the check
  // counts on no more than five, which reach December; a sixth would show January as 1.
  EXPECT_GE(MonthOf(Picker->DateTime()), 9);
  test::MouseUp(Next, P);
  const Word Month = MonthOf(Picker->DateTime());
  // Time runs on after the release to show that the repeating has stopped, not merely paused.
  test::AdvanceTime(500);
  EXPECT_EQ(MonthOf(Picker->DateTime()), Month);
}

// Three notches in one message move three months and animate once.
TEST_F(DateTimePickerEhTest, TheWheelMovesPeriodsAndZoomsWithCtrl) {
  Picker->SetFocus();
  Animations = 0;
  // One notch is 120, so -360 is three notches in a single message; turning down goes forward,
  // June to September.
  test::Wheel(Picker, TPoint{20, 60}, -360);
  EXPECT_EQ(DateTimeToStr(Picker->DateTime()), DateTimeToStr(EncodeDateTime(2024, 9, 15, 10, 30, 0, 0)));
  EXPECT_EQ(Animations, 1);
  // With Ctrl the wheel changes the page instead of the date: down goes out from days to months,
  // up comes back in.
  test::Wheel(Picker, TPoint{20, 60}, -120, {ssCtrl});
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->MonthsView()));
  test::Wheel(Picker, TPoint{20, 60}, 120, {ssCtrl});
  EXPECT_EQ(Current(), static_cast<TCustomCalendarViewEh*>(Picker->DaysView()));
}

// h: text height of "Wg", f: 1.5 h, m: half the width of "0", w: the width
// of "000".
TEST_F(DateTimePickerEhTest, TheLayoutFollowsTheFontAndTheDayPage) {
  // The one-pixel bitmap is needed only for its canvas, which measures text in the picker's own
  // font.
  TBitmap Measure;
  Measure.SetSize(1, 1);
  Measure.Canvas()->Font()->Assign(Picker->Font());
  const Integer H = Measure.Canvas()->TextHeight("Wg"), F = Integer(Round(1.5 * H));
  const Integer M = Measure.Canvas()->TextWidth("0") / 2, W = Measure.Canvas()->TextWidth("000");
  // T centres the header parts, F high, in a band of 2 H. With H = 16, F is 24 and T is (32 - 24)
  // / 2 = 4; the page then starts at 32 and ends 24 above the bottom.
  const Integer CW = Picker->ClientWidth(), CH = Picker->ClientHeight(), T = (2 * H - F) / 2;
  struct Case {
    const char* Name;
    TControl* Part;
    TRect Expected;
  } const Cases[] = {
      {"page", Picker->DaysView(), Bounds(M, 2 * H, CW - 2 * M, CH - 2 * H - F)},
      {"transformator", Picker->ImageTrans(), Bounds(M, 2 * H, CW - 2 * M, CH - 2 * H - F)},
      {"prior", Picker->PriorPeriodButton(), Bounds(5, T, W, F)},
      {"next", Picker->NextPeriodButton(), Bounds(CW - W - 5, T, W, F)},
      {"caption", Picker->DateInfo(), Bounds(W + 5, T, CW - 2 * (W + 5), F)},
      {"today", Picker->TodayInfo(), Bounds(W + 5, CH - F, CW - 2 * (W + 5), F - 5)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Part->BoundsRect(), C.Expected);
  }
  // The recommended size is asked for on the day page and again on the decade page; both must
  // agree, so that turning pages does not resize the picker.
  Integer DayW = 0, DayH = 0, DecadeW = 0, DecadeH = 0;
  Picker->CalcRecommendedSize(DayW, DayH);
  EXPECT_EQ(Picker->Width(), DayW);
  EXPECT_EQ(Picker->Height(), DayH);
  Picker->SetCurrentCalendarView(Picker->DecadesView(), /*ZoomIn=*/false, /*Animated=*/true);
  Picker->CalcRecommendedSize(DecadeW, DecadeH);
  EXPECT_EQ(DecadeW, DayW);
  EXPECT_EQ(DecadeH, DayH);
  EXPECT_EQ(Picker->Height(), DayH);  // the turn ends at that height
}

// The arrows: vertical lines of 7, 5, 3 and 1 pixels, the long one at the
// base; the today marker frames a day cell's size.
TEST_F(DateTimePickerEhTest, HeaderArrowsAndTheTodayMarkerArePainted) {
  Picker->Repaint();
  TBitmap Window;
  Window.SetImage(test::WindowImage(Picker).copy());
  const TColor Ink = TColor(ColorToRGB(clWindowText));
  const TPoint Origin = Picker->ClientOrigin();
  gdi::RECT Frame;
  gdi::GetWindowRect(Picker->Handle(), &Frame);
  // The image covers the whole window, frame included, while the parts' bounds count from the
  // client area. Inset is the distance between the two corners and must be added to every position
  // looked up in the image.
  const TPoint Inset{Origin.X - Frame.Left, Origin.Y - Frame.Top};
  for (TDateTimePickCalendarButtonEh* Button : {Picker->PriorPeriodButton(), Picker->NextPeriodButton()}) {
    SCOPED_TRACE(Button->Style());
    const TRect R = Button->BoundsRect();
    std::vector<int> Lines;
    for (Integer X = R.Left; X < R.Right; ++X) {
      // Counts the ink in a strip one pixel wide. Columns without ink are skipped, so Lines holds
      // the arrow's profile from left to right: falling for the next button, rising for the prior
      // one.
      const int N = CountPixels(&Window, TRect(X + Inset.X, R.Top + Inset.Y, X + Inset.X + 1, R.Bottom + Inset.Y), Ink);
      if (N) Lines.push_back(N);
    }
    const std::vector<int> Expected =
        Button->Style() == cmpsNextPeriodEh ? std::vector<int>{7, 5, 3, 1} : std::vector<int>{1, 3, 5, 7};
    EXPECT_EQ(Lines, Expected);
  }
  TDateTimePickCalendarTodayInfoLabelEh* Today = Picker->TodayInfo();
  const TRect Marker = Today->MarkerRect();
  const TRect Cell = Picker->DaysView()->CalcCellRect(1, 1);
  EXPECT_EQ(Marker.Width(), Cell.Width());
  // The marker is one pixel lower than a day cell but just as wide.
  EXPECT_EQ(Marker.Height(), Cell.Height() - 1);
  const TColor FrameColor = TColor(ColorToRGB(colours()->TodayCellFrameColor));
  // MarkerRect counts from the label, so the label's place in the picker and the inset are both
  // added.
  const TPoint At{Today->Left() + Marker.Left + Inset.X, Today->Top() + Marker.Top + Inset.Y};
  EXPECT_EQ(PixelAt(&Window, At.X, At.Y), FrameColor);
  EXPECT_EQ(PixelAt(&Window, At.X + Marker.Width() - 1, At.Y + Marker.Height() - 1), FrameColor);
  // The pixel diagonally inside the corner has another colour: the frame is one pixel thick there
  // and the marker is not a filled block.
  EXPECT_NE(PixelAt(&Window, At.X + 1, At.Y + 1), FrameColor);
}

// A font taken over from the parent is converted, here Tahoma 8 to Segoe UI 9. Assigning the same
// name, Tahoma, to the picker itself shows that the conversion leaves a font of its own alone.
TEST_F(DateTimePickerEhTest, AParentFontIsConvertedAnAssignedOneKept) {
  Form->Font()->SetName("Tahoma");
  Form->Font()->SetSize(8);
  auto* Child = new TDateTimeCalendarPickerEh(Form);
  Child->SetParent(Form);
  EXPECT_EQ(Child->Font()->Name(), "Segoe UI");
  EXPECT_EQ(Child->Font()->Size(), 9);
  Child->Font()->SetName("Tahoma");
  Child->Font()->SetSize(12);
  EXPECT_EQ(Child->Font()->Name(), "Tahoma");
  EXPECT_EQ(Child->Font()->Size(), 12);
  Form->Font()->SetSize(10);  // an assigned font no longer follows the parent
  EXPECT_EQ(Child->Font()->Size(), 12);
}
