/*
 * Checks the pop-up calendar through its interface, the way a caller uses it: set the units, font
 * and size, show it with a value and a callback, and read the value back after it closes. The
 * callback's answers are gathered in Closes, so a test sees both how often the popup ended and
 * whether it was accepted. With date units alone a click on a day accepts; with time units as
 * well, the click leads to the time page, where a confirmation is needed. Esc, ClosePopup and a
 * second opening end it unaccepted.
 */
#include "gridlib/editors/popupdatetimecalendar.h"

#include "gridlib/base/gridlibmanager.h"
#include "gridlib/editors/datetimepicker.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/editors/pickerfixture.h"

#include <gtest/gtest.h>

using namespace gdi;

namespace {

// The popup made as a caller makes it: from the manager's class, driven
// through its interface only.
class PopupDateTimeCalendarEhTest : public PickerFixture {
protected:
  // The popup's class comes from the manager, so it is created through a class reference and
  // AfterConstruction is called by hand. The interface is found with a dynamic_cast, as
  // TWinControl does not derive from it. Calendar is taken from the form class itself, to let the
  // tests reach the pages.
  void SetUp() override {
    PickerFixture::SetUp();
    TClass Class = GetGridLibManager()->PopupDateTimePickerClass();
    ASSERT_NE(Class, nullptr);
    PopupForm = static_cast<TWinControl*>(Class->Create(Form));
    PopupForm->AfterConstruction();
    Popup = dynamic_cast<IPopupDateTimePickerEh*>(PopupForm);
    ASSERT_NE(Popup, nullptr);
    Calendar = static_cast<TPopupDateTimeCalendarFormEh*>(PopupForm)->Calendar;
  }
  // The units and the font are set before UpdateSize so that the size is worked out for them, and
  // all three before the form is shown. Closes is not emptied here: a test that opens twice sees
  // both answers in order.
  void open(TCalendarDateTimeUnitsEh Units, TDateTime Value) {
    Popup->SetTimeUnits(Units);
    Popup->SetPopupFont(Form->Font());
    Popup->UpdateSize();
    Popup->ShowPopup(Value, TPoint{150, 150}, [this](TWinControl*, bool Accept) { Closes.push_back(Accept); });
  }
  // The default time is the fixture clock's 10:30, so an expected date can leave it out.
  TDateTime at(Word Y, Word M, Word D, Word H = 10, Word N = 30) { return EncodeDateTime(Y, M, D, H, N, 0, 0); }

  TWinControl* PopupForm = nullptr;
  IPopupDateTimePickerEh* Popup = nullptr;
  TDateTimeCalendarPickerEh* Calendar = nullptr;
  std::vector<bool> Closes;
};

}  // namespace

TEST_F(PopupDateTimeCalendarEhTest, ADateOnlyPopupClosesAcceptedOnADayClick) {
  open({cdtuYearEh, cdtuMonthEh, cdtuDayEh}, at(2024, 6, 15));
  ASSERT_TRUE(PopupForm->Visible());
  EXPECT_EQ(Calendar->CurrentCalendarView(), static_cast<TCustomCalendarViewEh*>(Calendar->DaysView()));
  EXPECT_EQ(PopupForm->ClientWidth(), Calendar->Width());
  EXPECT_EQ(PopupForm->ClientHeight(), Calendar->Height());
  EXPECT_TRUE(Popup->WantFocus());
  EXPECT_TRUE(Popup->GetReservedFlag());
  // Column 1 is Monday and row 1 holds Saturday 1 June; row 4 therefore starts on the 17th, and
  // column 4 is the 20th.
  clickCell(Calendar->DaysView(), 4, 4);  // Thursday 20 June
  EXPECT_EQ(Closes, std::vector<bool>{true});
  EXPECT_FALSE(PopupForm->Visible());
  // The expected value still has 10:30: picking a day changes the date and keeps the time.
  EXPECT_EQ(DateTimeToStr(Popup->GetDateTime()), DateTimeToStr(at(2024, 6, 20)));
}

TEST_F(PopupDateTimeCalendarEhTest, ADateTimePopupAcceptsOnlyAConfirmation) {
  open({cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh, cdtuMinuteEh}, at(2024, 6, 15));
  clickCell(Calendar->DaysView(), 4, 4);
  EXPECT_TRUE(Closes.empty());
  ASSERT_EQ(Calendar->CurrentCalendarView(), static_cast<TCustomCalendarViewEh*>(Calendar->TimeView()));
  TTimeCalendarViewEh* Time = Calendar->TimeView();
  clickCell(Time, Time->OkButtonCol(), 5);
  EXPECT_EQ(Closes, std::vector<bool>{true});
  // Enter on the OK region confirms too
  open({cdtuHourEh, cdtuMinuteEh}, at(2024, 6, 15));
  Time->ResetRegion();
  // Two steps to the right lead from the region set by ResetRegion to the OK region, where Enter
  // confirms.
  test::KeyDown(VK_RIGHT);
  test::KeyDown(VK_RIGHT);
  test::KeyDown(VK_RETURN);
  EXPECT_EQ(Closes, (std::vector<bool>{true, true}));
}

TEST_F(PopupDateTimeCalendarEhTest, EscCancelsAndTheNextOpeningStartsOnTheDayPage) {
  open({cdtuYearEh, cdtuMonthEh, cdtuDayEh}, at(2024, 6, 15));
  // Leaves the day page before Esc, so the next opening has to bring it back by itself; without
  // animation the change is done at once.
  Calendar->SetCurrentCalendarView(Calendar->DecadesView(), /*ZoomIn=*/false, /*Animated=*/false);
  test::KeyDown(VK_ESCAPE);
  EXPECT_EQ(Closes, std::vector<bool>{false});
  EXPECT_FALSE(PopupForm->Visible());
  open({cdtuYearEh, cdtuMonthEh, cdtuDayEh}, at(2023, 1, 2));
  EXPECT_EQ(Calendar->CurrentCalendarView(), static_cast<TCustomCalendarViewEh*>(Calendar->DaysView()));
  EXPECT_EQ(DateTimeToStr(Popup->GetDateTime()), DateTimeToStr(at(2023, 1, 2)));
  // Closing from code counts as not accepted, the same as Esc.
  Popup->ClosePopup();
  EXPECT_EQ(Closes, (std::vector<bool>{false, false}));
}

// A second opening while the form is open ends the pending one first.
TEST_F(PopupDateTimeCalendarEhTest, ASecondOpeningEndsThePendingOne) {
  open({cdtuYearEh, cdtuMonthEh, cdtuDayEh}, at(2024, 6, 15));
  open({cdtuYearEh, cdtuMonthEh, cdtuDayEh}, at(2024, 7, 1));
  EXPECT_EQ(Closes, std::vector<bool>{false});
  EXPECT_TRUE(PopupForm->Visible());
  Popup->ClosePopup();
  EXPECT_EQ(Closes, (std::vector<bool>{false, false}));
}

TEST_F(PopupDateTimeCalendarEhTest, TheStartUpInstallsThePopupClass) {
  EXPECT_EQ(GetGridLibManager()->PopupDateTimePickerClass(), TPopupDateTimeCalendarFormEh::StaticClass());
  EXPECT_EQ(FindClass("TPopupDateTimeCalendarFormEh"), TPopupDateTimeCalendarFormEh::StaticClass());
}

TEST_F(PopupDateTimeCalendarEhTest, TheDayPageAsAUserSeesIt) {
  SetTextEngine(TTextEngine::Qt);
  open({cdtuYearEh, cdtuMonthEh, cdtuDayEh}, at(2024, 6, 15));
  // the form's window with the picker's and the page's laid over it
  PopupForm->Repaint();
  // The copy gives the painter an image of its own to draw the other windows on.
  QImage Shown = test::WindowImage(PopupForm).copy();
  QPainter Painter(&Shown);
  gdi::RECT Frame;
  gdi::GetWindowRect(PopupForm->Handle(), &Frame);
  // The calendar is drawn before its page, since the page lies on top. The window rectangles are
  // in screen coordinates, so the difference to the form's corner is the place in the image.
  for (TWinControl* W : {static_cast<TWinControl*>(Calendar), static_cast<TWinControl*>(Calendar->DaysView())}) {
    W->Repaint();
    gdi::RECT R;
    gdi::GetWindowRect(W->Handle(), &R);
    Painter.drawImage(R.Left - Frame.Left, R.Top - Frame.Top, test::WindowImage(W));
  }
  Painter.end();
  SaveForReview(Shown, QStringLiteral("popupdatetimecalendar-days.png"));
  Popup->ClosePopup();
}
