#include "chartlib/engine/axispanel.h"

#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/series.h"

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner)
    : TCustomTeePanelExtended(AOwner), FCustomAxes(std::make_unique<TChartCustomAxes>(this)) {}

TCustomAxisPanel::~TCustomAxisPanel() = default;

void TCustomAxisPanel::BeforeDestruction() {
  // each series leaves the list as it goes
  while (!FSeriesList.empty()) FSeriesList.back()->Free();
  TCustomTeePanelExtended::BeforeDestruction();
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor, bool, TChartSeries*) {
  TeeAbstractCall();
}

Integer TCustomAxisPanel::CalcWallSize(TChartAxis*) { TeeAbstractCall(); }

Integer TCustomAxisPanel::CountActiveSeries() const {
  Integer Result = 0;
  for (const TChartSeries* S : FSeriesList)
    if (S->Active()) ++Result;
  return Result;
}

void TCustomAxisPanel::AxisRangeChanged(TChartAxis*) { Invalidate(); }

double TCustomAxisPanel::dataExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const {
  bool Any = false;
  double Result = 0;
  for (const TChartSeries* S : FSeriesList) {
    if (!S->Active() || !S->AssociatedToAxis(Axis)) continue;
    const TChartValueList* List = IsX ? S->XValues() : S->YValues();
    for (Integer I = 0; I < S->Count(); ++I) {
      // a list shorter than the points places the rest by index
      const double V = I < List->Count() ? List->Value[size_t(I)] : double(I);
      if (!Any || (IsMinimum ? V < Result : V > Result)) Result = V;
      Any = true;
    }
  }
  return Result;
}

void TChartCustomAxes::ResetScales(TChartAxis* Axis) {
  for (int I = 0; I < Count(); ++I)
    if (this->Axis(I)->Master() == Axis) this->Axis(I)->SetMinMax(Axis->Minimum(), Axis->Maximum());
}

String TCustomAxisPanel::SeriesTitleLegend(Integer Index, bool OnlyActive) const {
  for (TChartSeries* S : FSeriesList) {
    if (OnlyActive && !S->Active()) continue;
    if (Index-- == 0) return S->Name();
  }
  return String();
}
