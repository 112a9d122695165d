// Start-up and shutdown of the grid services, after the data grid's.
// Start-up makes the system zip provider the default provider class and
// creates the dataset-features registry, installed as the finder of the
// lower layers' seam; shutdown clears both.  Counted, as every unit of the library: the last shutdown undoes the
// first start-up.
#pragma once

#include "platform/rtl/units.h"

void InitializeGridLibServicesEh();
void FinalizeGridLibServicesEh();
inline constexpr TUnit GridLibServicesUnitEh{"gridlib/services", &InitializeGridLibServicesEh,
                                             &FinalizeGridLibServicesEh};
