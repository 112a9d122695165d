#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/barseries.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/palettes.h"
#include "chartlib/chart/seriestypes.h"
#include "platform/rtl/rtlmath.h"

namespace {
// The classes a stored chart names: the chart and its series.  The bar
// series go once the standard series registration registers them.
void streamedClasses(void (*Each)(std::initializer_list<TClass>)) {
  Each({TChart::StaticClass(), TBarSeries::StaticClass(), THorizBarSeries::StaticClass()});
}

// Repeated start-ups are counted; the last matching shutdown undoes them.
Integer StartupCount = 0;
}  // namespace

void InitializeChartUnit() {
  if (StartupCount++ > 0) return;
  CreatePaletteLock();
  Randomize();
  TeeSeriesTypesList();
  TeeToolTypesList();
  TeeToolTypesList2();
  streamedClasses(&RegisterClasses);
}

// The palette list goes before the lock that guards its creation.
void FinalizeChartUnit() {
  if (StartupCount == 0 || --StartupCount > 0) return;
  streamedClasses(&UnRegisterClasses);
  FreeColorPalettes();
  TeeFreeSeriesTypes();
  TeeFreeToolTypes();
}
