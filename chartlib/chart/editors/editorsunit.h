// Start-up and shutdown of the chart dialogs.  After ChartUnit.
#pragma once

#include "platform/rtl/units.h"

void InitializeChartEditorsUnit();
void FinalizeChartEditorsUnit();
inline constexpr TUnit ChartEditorsUnit{"chartlib/chart/editors", &InitializeChartEditorsUnit,
                                        &FinalizeChartEditorsUnit};
