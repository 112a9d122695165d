// Sizes for the monitor a window is on.
//
// Each monitor of the screen has its own pixels per inch (Qt's logical DPI
// of that screen, or what a test injects).  The windowing start-up makes
// GetMonitorPixelsPerInch answer from the monitor nearest to the window, so
// the routines below follow a window moved to another monitor.  Window 0
// stands for the screen as a whole (ScreenMetrics().PixelsPerInch).
#pragma once

#include "platform/rtl/system.h"
#include "platform/ui/graphics/gdi.h"

// The system metric Index (GetSystemMetrics' indexes) at the window's
// monitor's pixels per inch.
Integer GetSystemMetricsForWindow(Integer Index, gdi::HWND Window);
// Value, in pixels at 96 PPI, at the window's monitor's pixels per inch:
// MulDiv(Value, PPI, 96), halves away from zero.
Integer ScaleValueForWindow(Integer Value, gdi::HWND Window);
