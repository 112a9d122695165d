/*
 * Both functions ask for the window's pixels per inch on each call; at 144, a value of 10 becomes
 * 15.
 */
#include "platform/ui/windowing/monitorscaling.h"

#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/metrics.h"

Integer GetSystemMetricsForWindow(Integer Index, gdi::HWND Window) {
  return GetSystemMetricsForDpi(Index, Cardinal(GetMonitorPixelsPerInch(Window)));
}

Integer ScaleValueForWindow(Integer Value, gdi::HWND Window) {
  return MulDiv(Value, GetMonitorPixelsPerInch(Window), DefaultPixelsPerInch);
}
