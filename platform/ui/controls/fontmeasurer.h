// A font's advances and metrics, measured on the screen DC: what the edit
// and the rich edit lay their text out with.
#pragma once

#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/textengine.h"

class TFont;

class TFontMeasurer final : public TTextMeasurer {
public:
  explicit TFontMeasurer(TFont* Font);
  ~TFontMeasurer() override;
  TFontMeasurer(const TFontMeasurer&) = delete;
  TFontMeasurer& operator=(const TFontMeasurer&) = delete;

  const TTextFontMetrics& Metrics() const override { return FMetrics; }
  void GetAdvances(QStringView Text, Integer* Advances) const override;
  // Tab stops every 8 average character widths.
  Integer TabWidth() const { return TabChars * FMetrics.AveCharWidth; }

private:
  static constexpr Integer TabChars = 8;
  gdi::HDC FDC;
  gdi::HGDIOBJ FOld;
  TTextFontMetrics FMetrics;
};
