// Start-up and shutdown of the grid services, after the base's.  Start-up
// makes the system zip provider the default provider class; shutdown clears
// it.  Counted, as every unit of the library: the last shutdown undoes the
// first start-up.
#pragma once

#include "platform/rtl/units.h"

void InitializeGridLibServicesEh();
void FinalizeGridLibServicesEh();
inline constexpr TUnit GridLibServicesUnitEh{"gridlib/services", &InitializeGridLibServicesEh,
                                             &FinalizeGridLibServicesEh};
