// The plain colours the drawing suites paint with, as COLORREFs ($00BBGGRR).
#pragma once

#include "platform/ui/graphics/gdi.h"

inline constexpr gdi::COLORREF Black = 0x000000, White = 0xFFFFFF, Red = 0x0000FF, Blue = 0xFF0000;
