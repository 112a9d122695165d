// Start-up and shutdown of the grid services, after the data grid's.
// Start-up makes the system zip provider the default provider class and
// creates the dataset-features registry, installed as the finder of the
// lower layers' seam, with the FD datasets' features registered, and sets
// the text functions, installing the normalised comparison and search in
// the base library, and registers the grid's clipboard formats and
// installs its clipboard operations and the popup data-grid box as the
// axis bars' data list box, and installs the data grid's scroll-bar panel
// control (with its navigator), search panel control and title drag window
// factories; shutdown clears them all.  Counted, as every unit of the
// library: the last shutdown undoes the first start-up.
#pragma once

#include "platform/rtl/units.h"

void InitializeGridLibServicesEh();
void FinalizeGridLibServicesEh();
inline constexpr TUnit GridLibServicesUnitEh{"gridlib/services", &InitializeGridLibServicesEh,
                                             &FinalizeGridLibServicesEh};
