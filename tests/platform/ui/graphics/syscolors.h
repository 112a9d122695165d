// System colours a test tells apart: each index the painters use gets a
// value of its own, so a pixel tells which colour index painted it, and the
// background of the surface is none of them.
#pragma once

#include "platform/ui/graphics/gdi.h"

#include <array>
#include <cstddef>

inline constexpr gdi::COLORREF Background = gdi::RGB(1, 2, 3);

constexpr gdi::COLORREF sys(int Index) {
  return gdi::RGB(gdi::BYTE(10 + Index), gdi::BYTE(100 + Index), gdi::BYTE(200 - Index));
}

inline constexpr gdi::COLORREF Light = sys(gdi::COLOR_3DLIGHT), DkShadow = sys(gdi::COLOR_3DDKSHADOW),
                               Shadow = sys(gdi::COLOR_BTNSHADOW), Highlight = sys(gdi::COLOR_BTNHIGHLIGHT),
                               Face = sys(gdi::COLOR_BTNFACE), Window = sys(gdi::COLOR_WINDOW),
                               Frame = sys(gdi::COLOR_WINDOWFRAME), WindowText = sys(gdi::COLOR_WINDOWTEXT),
                               GrayText = sys(gdi::COLOR_GRAYTEXT), BtnText = sys(gdi::COLOR_BTNTEXT);

// Gives each of Indexes its own colour; ResetSysColors puts them back.
template <std::size_t N>
void SetOwnSysColors(const std::array<int, N>& Indexes) {
  std::array<gdi::COLORREF, N> Values;
  for (std::size_t I = 0; I < N; ++I) Values[I] = sys(Indexes[I]);
  gdi::SetSysColors(int(N), Indexes.data(), Values.data());
}
