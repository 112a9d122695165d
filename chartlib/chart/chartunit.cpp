#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/chart.h"
#include "chartlib/chart/palettes.h"
#include "chartlib/chart/seriestypes.h"
#include "chartlib/chart/standardseries.h"
#include "platform/rtl/rtlmath.h"

namespace {
// The chart class a stored chart names; its series register with the
// standard series.
void streamedClasses(void (*Each)(std::initializer_list<TClass>)) { Each({TChart::StaticClass()}); }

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
  // until the gallery unit's start-up runs it
  TeeRegisterStandardSeries();
}

// The palette list goes before the lock that guards its creation.
void FinalizeChartUnit() {
  if (StartupCount == 0 || --StartupCount > 0) return;
  streamedClasses(&UnRegisterClasses);
  FreeColorPalettes();
  TeeFreeSeriesTypes();
  TeeFreeToolTypes();
}
