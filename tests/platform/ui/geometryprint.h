// Rectangles and points in failure messages.  Global, beside TRect and
// TPoint, so that the test framework finds them; one definition for every
// suite, as a folder's suites link into one program.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <ostream>

inline void PrintTo(const TRect& R, std::ostream* Os) {
  *Os << "(" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << ")";
}
inline void PrintTo(const TPoint& P, std::ostream* Os) { *Os << "(" << P.X << "," << P.Y << ")"; }
