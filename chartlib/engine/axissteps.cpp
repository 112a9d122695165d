#include "chartlib/engine/axissteps.h"

#include "platform/rtl/rtlmath.h"

#include <algorithm>
#include <cmath>

double TeeNextNiceStep(double X) {
  if (IsInfinite(X)) return 1;
  if (IsNan(X)) return 10;
  // the scaling below never reaches 1..10 from zero or below
  if (X <= 0) return 1;
  int Tens = 0;
  for (; X >= 10; X *= 0.1) ++Tens;
  for (; X < 1; X *= 10) --Tens;
  double Result = X < 2 ? 2 : X < 5 ? 5 : 10;
  for (; Tens > 0; --Tens) Result *= 10;
  for (; Tens < 0; ++Tens) Result *= 0.1;
  return Result;
}

namespace {

constexpr int HalfMonthStep = TeeFirstCalendarStep;
constexpr int FirstMonthStep = 21;
constexpr int YearStep = 26;
constexpr int MonthsOfStep[] = {1, 2, 3, 4, 6};  // kinds 21 to 25

// The calendar's ends: 0001-01-01 and the day after 9999-12-31.
constexpr double FirstDate = -693593;
constexpr double EndDate = 2958466;

// Year, month and day moved by one calendar step of Kind.
void calendarStep(bool Increment, int Kind, int& Year, int& Month, int& Day) {
  if (Kind == HalfMonthStep) {
    // downwards: 20th → 15th → 1st → 15th of the month before; upwards the
    // other way round: 1st → 15th → 1st of the next month
    if (Increment) {
      if (Day < 15) {
        Day = 15;
        return;
      }
      Day = 1;
      if (++Month > 12) {
        Month = 1;
        ++Year;
      }
      return;
    }
    if (Day > 15) {
      Day = 15;
    } else if (Day > 1) {
      Day = 1;
    } else {
      Day = 15;
      if (--Month < 1) {
        Month = 12;
        --Year;
      }
    }
    return;
  }
  if (Kind == YearStep) {
    Year += Increment ? 1 : -1;
    return;
  }
  const int N = MonthsOfStep[Kind - FirstMonthStep];
  Day = 1;
  if (Increment) {
    Month += N;
    if (Month > 12) {
      ++Year;
      Month -= 12;
    }
  } else if (Month > N) {
    Month -= N;
  } else {
    --Year;
    Month = 12 - (N - Month);
  }
}

bool encode(int Year, int Month, int Day, TDateTime& Value) {
  if (Year < 1 || Year > 9999) return false;
  // a year step from 29 February lands on the 28th
  Day = std::min(Day, int(DaysInAMonth(Word(Year), Word(Month))));
  return TryEncodeDate(Word(Year), Word(Month), Word(Day), Value);
}

}  // namespace

void TeeIncDecDateTime(bool Increment, TDateTime& Value, double Step, int StepIndex) {
  const double Target = Increment ? Value + Step : Value - Step;
  if (SameValue(Value, Target)) return;
  if (StepIndex < HalfMonthStep || StepIndex > YearStep || !std::isfinite(Target)) {
    Value = Target;
    return;
  }
  if (Value < FirstDate || Value >= EndDate) return;
  TDateTime Result = Value;
  do {
    Word Y, M, D;
    DecodeDate(Result, Y, M, D);
    int Year = Y, Month = M, Day = D;
    calendarStep(Increment, StepIndex, Year, Month, Day);
    if (!encode(Year, Month, Day, Result)) return;
  } while (StepIndex == YearStep && (Increment ? Result < Target : Result > Target));
  Value = Result;
}
