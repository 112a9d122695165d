// What a window shows, read back through its device contexts, and the part
// of it that waits for a paint.
#pragma once

#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/windowing/window.h"

#include <QRegion>

// A pixel of the client area, or of the whole window, frame included.
inline gdi::COLORREF ClientPixel(gdi::HWND Window, int X, int Y) {
  const gdi::HDC DC = gdi::GetDC(Window);
  const gdi::COLORREF C = gdi::GetPixel(DC, X, Y);
  gdi::ReleaseDC(Window, DC);
  return C;
}

inline gdi::COLORREF WindowPixel(gdi::HWND Window, int X, int Y) {
  const gdi::HDC DC = gdi::GetWindowDC(Window);
  const gdi::COLORREF C = gdi::GetPixel(DC, X, Y);
  gdi::ReleaseDC(Window, DC);
  return C;
}

inline QRegion UpdateRegionOf(gdi::HWND Window) {
  const gdi::HRGN R = gdi::CreateRectRgn(0, 0, 0, 0);
  gdi::GetUpdateRgn(Window, R, 0);
  const QRegion Result = gdi::RegionOf(R);
  gdi::DeleteObject(R);
  return Result;
}
