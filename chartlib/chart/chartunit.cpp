#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/barseries.h"
#include "chartlib/chart/palettes.h"

namespace {
// The series classes a stored chart names.
void streamedClasses(void (*Each)(std::initializer_list<TClass>)) {
  Each({TBarSeries::StaticClass(), THorizBarSeries::StaticClass()});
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
