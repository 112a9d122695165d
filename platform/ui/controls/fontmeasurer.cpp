/*
 * Measures text for layout code through a screen DC that holds the font from construction to
 * destruction. The metrics are read once, while advances are measured on each call.
 */
#include "platform/ui/controls/fontmeasurer.h"

#include "platform/ui/graphics/graphics.h"

#include <algorithm>
#include <climits>
#include <vector>

using namespace gdi;

TFontMeasurer::TFontMeasurer(TFont* Font) : FDC(GetDC(nullptr)) {
  FOld = SelectObject(FDC, Font->Handle());
  TEXTMETRICW M;
  GetTextMetricsW(FDC, &M);
  FMetrics.Height = M.tmHeight;
  FMetrics.Ascent = M.tmAscent;
  FMetrics.Descent = M.tmDescent;
  FMetrics.InternalLeading = M.tmInternalLeading;
  FMetrics.ExternalLeading = M.tmExternalLeading;
  // At least 1, so TabWidth never drops below 8.
  FMetrics.AveCharWidth = std::max<Integer>(1, M.tmAveCharWidth);
  FMetrics.MaxCharWidth = M.tmMaxCharWidth;
}

TFontMeasurer::~TFontMeasurer() {
  // The old object goes back before the DC is released.
  SelectObject(FDC, FOld);
  ReleaseDC(nullptr, FDC);
}

void TFontMeasurer::GetAdvances(QStringView Text, Integer* Advances) const {
  const int N = int(Text.size());
  if (N == 0) return;
  std::vector<int> Extents(size_t(N), 0);
  GetTextExtentExPointW(FDC, Text.data(), N, INT_MAX, nullptr, Extents.data(), nullptr);
  // Extents are additive: each unit's advance is the step of the running extent.
  for (int I = 0, Previous = 0; I < N; ++I) {
    // Running extents 7, 12, 20 give advances 7, 5, 8; Advances needs room for N values.
    Advances[I] = Extents[size_t(I)] - Previous;
    Previous = Extents[size_t(I)];
  }
}
