// The steps axis labels advance by: the next "nice" numeric step (1, 2, 5
// times a power of ten) and one calendar step of a date-time value.
#pragma once

#include "platform/rtl/datetime.h"

// The next of 1, 2, 5 × 10^n strictly above X (1 → 2, 5 → 10, 0.3 → 0.5);
// an infinite X gives 1 and a NaN 10.  X not above zero has no next step and
// gives 1.
double TeeNextNiceStep(double X);

// The first calendar kind of TeeDateTimeSteps (half a month); the ones
// before it are fixed lengths.
inline constexpr int TeeFirstCalendarStep = 20;

// Moves Value one step of Step days of the kind StepIndex (an index of
// TeeDateTimeSteps) up (Increment) or down.  Calendar kinds land on whole
// dates: a half month on the 1st or the 15th, 1 to 6 months on the 1st, a year
// keeps the month and day (29 February becomes the 28th) and repeats until
// Value ± Step is reached.  A step too small to change Value leaves it alone,
// as does a calendar step past the years 1 to 9999.
void TeeIncDecDateTime(bool Increment, TDateTime& Value, double Step, int StepIndex);
