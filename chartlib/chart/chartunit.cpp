#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/palettes.h"

namespace {
// The classes a stored chart names: the chart and its series.
void streamedClasses(void (*Each)(std::initializer_list<TClass>)) {
  Each({TChart::StaticClass(), TBarSeries::StaticClass(), THorizBarSeries::StaticClass()});
}
}  // namespace

void InitializeChartUnit() {
  CreatePaletteLock();
  streamedClasses(&RegisterClasses);
}

// The palette list goes before the lock that guards its creation.
void FinalizeChartUnit() {
  streamedClasses(&UnRegisterClasses);
  FreeColorPalettes();
}
