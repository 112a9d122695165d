/*
 * Holds the installed settings object and working-time calendar, and answers which days and hours
 * count as working time. The calendar keeps no week of its own: it asks the installed manager at
 * each call, so a changed working week takes effect at once, and a manager must be installed
 * before IsWorkday is called. Setters that affect how calendars are drawn post a theme change, so
 * windows repaint later, not inside the setter.
 */
#include "gridlib/base/gridlibmanager.h"

#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "platform/ui/windowing/messages.h"

#include <utility>

namespace {

// The installed singletons (the library's start-up makes them).
struct TManagerState {
  TGridLibManager* Manager = nullptr;
  TWorkingTimeCalendarEh* Calendar = nullptr;
};

// Plain pointers: replacing an object here does not free the old one.
TManagerState ManagerState;

// The working day's hours of the base calendar.
constexpr Word WorkStartHour = 8, WorkFinishHour = 17;

void postThemeChanged() { PostAppMessageOnceEh(gdi::WM_THEMECHANGED, 0, 0); }

}  // namespace

TGridLibManager::TGridLibManager()
    : FPopupDateTimePickerClass(GetClass(QStringLiteral("TPopupDateTimeCalendarFormEh"))),
      FPopupCalculatorClass(GetClass(QStringLiteral("TPopupCalculatorFormEh"))),
      FUseAlphaFormatInAlphaBlend(IsStyleServicesEnabledEh()) {}

void TGridLibManager::DescribeProperties(TPropertyTable& Props) {
  using M = TGridLibManager;
  // The defaults below must match the members' initial values. Streaming leaves out a property
  // equal to its default, so a mismatch would load back as a different value.
  Props.Add("DateTimeCalendarPickerHighlightHolidays", &M::DateTimeCalendarPickerHighlightHolidays,
            &M::SetDateTimeCalendarPickerHighlightHolidays)
      .Default(true);
  Props.Add("DateTimeCalendarPickerShowTimeSelectionPage", &M::DateTimeCalendarPickerShowTimeSelectionPage,
            &M::SetDateTimeCalendarPickerShowTimeSelectionPage)
      .Default(true);
  Props.Add("WeekWorkingDays", &M::WeekWorkingDays, &M::SetWeekWorkingDays)
      .Default(MondayToFriday);
  Props.Add("AltDecimalSeparator", &M::AltDecimalSeparator, &M::SetAltDecimalSeparator).Default(Char(u'.'));
  // Its value follows the style services at construction, so it has no default.
  Props.Add("UseAlphaFormatInAlphaBlend", &M::UseAlphaFormatInAlphaBlend, &M::SetUseAlphaFormatInAlphaBlend);
}

void TGridLibManager::SetDateTimeCalendarPickerHighlightHolidays(bool Value) {
  // An unchanged value returns here and so causes no repaint.
  if (FDateTimeCalendarPickerHighlightHolidays == Value) return;
  FDateTimeCalendarPickerHighlightHolidays = Value;
  postThemeChanged();
}

void TGridLibManager::SetWeekWorkingDays(TWeekDaysEh Value) {
  if (FWeekWorkingDays == Value) return;
  FWeekWorkingDays = Value;
  postThemeChanged();
}

bool TWorkingTimeCalendarEh::IsWorkday(TDateTime ADate) {
  // With the Monday to Friday default a Saturday converts to wwdSaturdayEh, which is not in the
  // set, and the answer is false.
  return GetGridLibManager()->WeekWorkingDays().Contains(DateToWeekDayEh(ADate));
}

void TWorkingTimeCalendarEh::GetWorkingTime(TDateTime /*ADate*/, TTimeRangesEh& ATimeRanges) {
  // Replaces whatever the caller's vector held. The times are fractions of a day: 08:00 is 8/24,
  // about 0.333, and 17:00 is 17/24, about 0.708.
  ATimeRanges = {{EncodeTime(WorkStartHour, 0, 0, 0), EncodeTime(WorkFinishHour, 0, 0, 0)}};
}

// DayOfTheWeek counts Monday as 1 to Sunday as 7, while the enumeration starts at 0, so Sunday
// becomes 6, wwdSundayEh. The enumeration must keep its Monday-first order.
TWeekDayEh DateToWeekDayEh(TDateTime ADate) { return TWeekDayEh(DayOfTheWeek(ADate) - 1); }

TGridLibManager* GetGridLibManager() { return ManagerState.Manager; }

// The exchange installs and answers in one step; passing nullptr uninstalls the manager and hands
// it back.
TGridLibManager* SetGridLibManager(TGridLibManager* AManager) { return std::exchange(ManagerState.Manager, AManager); }

TWorkingTimeCalendarEh* GetWorkingTimeCalendarEh() { return ManagerState.Calendar; }

TWorkingTimeCalendarEh* SetWorkingTimeCalendarEh(TWorkingTimeCalendarEh* ACalendar) {
  return std::exchange(ManagerState.Calendar, ACalendar);
}
