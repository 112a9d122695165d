// An axis panel for tests: it answers the free-colour question the way a
// chart does, counts its repaints and records the series events it hears.
#pragma once

#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/series.h"

#include <vector>

class TTestAxisPanel : public TCustomAxisPanel, public ITeeEventListener {
  RTL_CLASS(TTestAxisPanel, TCustomAxisPanel)
public:
  explicit TTestAxisPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner) {}
  void BeforeDestruction() override {
    std::erase(Listeners(), static_cast<ITeeEventListener*>(this));
    TCustomAxisPanel::BeforeDestruction();
  }

  // A colour is free when no other listed series has it, and (asked to) when
  // it is not the panel's own colour.
  bool IsFreeSeriesColor(TColor AColor, bool CheckBackground, TChartSeries* ASeries) override {
    for (Integer I = 0; I < SeriesCount(); ++I)
      if (GetSeries(I) != ASeries && GetSeries(I)->SeriesColor() == AColor) return false;
    return !(CheckBackground && AColor == Color());
  }
  void Invalidate() override {
    ++Repaints;
    TCustomAxisPanel::Invalidate();
  }
  // Starts recording series events.
  void Listen() { Listeners().push_back(this); }
  void TeeEvent(TTeeEvent* Event) override {
    if (auto* E = dynamic_cast<TTeeSeriesEvent*>(Event)) Events.push_back(E->Event);
  }

  Integer Repaints = 0;
  std::vector<TChartSeriesEvent> Events;
};
