// Start-up and shutdown of the chart control layer.  After EngineUnit.
#pragma once

#include "platform/rtl/units.h"

void InitializeChartUnit();
void FinalizeChartUnit();
inline constexpr TUnit ChartUnit{"chartlib/chart/chartunit", &InitializeChartUnit, &FinalizeChartUnit};
