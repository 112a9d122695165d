// Start-up and shutdown of the chart engine: the engine's classes become
// known to streaming by name.  After PanelUnit.
#pragma once

#include "platform/rtl/units.h"

void InitializeEngineUnit();
void FinalizeEngineUnit();
inline constexpr TUnit EngineUnit{"chartlib/engine/engineunit", &InitializeEngineUnit, &FinalizeEngineUnit};
