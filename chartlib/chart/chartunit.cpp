#include "chartlib/chart/chartunit.h"

#include "chartlib/chart/palettes.h"

void InitializeChartUnit() { CreatePaletteLock(); }

// The palette list goes before the lock that guards its creation.
void FinalizeChartUnit() { FreeColorPalettes(); }
