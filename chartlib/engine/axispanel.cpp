#include "chartlib/engine/axispanel.h"

#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/series.h"

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner) : TCustomTeePanelExtended(AOwner) {}

TCustomAxisPanel::~TCustomAxisPanel() = default;

void TCustomAxisPanel::BeforeDestruction() {
  // each series leaves the list as it goes
  while (!FSeriesList.empty()) FSeriesList.back()->Free();
  TCustomTeePanelExtended::BeforeDestruction();
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor, bool, TChartSeries*) {
  TeeAbstractCall();
}

Integer TCustomAxisPanel::CountActiveSeries() const {
  Integer Result = 0;
  for (const TChartSeries* S : FSeriesList)
    if (S->Active()) ++Result;
  return Result;
}

void TCustomAxisPanel::AxisRangeChanged(TChartAxis*) { Invalidate(); }
