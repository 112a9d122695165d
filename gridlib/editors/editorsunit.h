// Start-up and shutdown of the editors library, after the base's.
//
// Start-up puts the shared button-bitmap cache into the base's slot (the
// slot owns it from then on: the base's shutdown frees it, before the
// editors' shutdown would have a chance to), registers the streamable
// classes, installs the edit buttons' default action and makes the memo and
// rich-text windows the default drop-down forms (the rich-text one only
// into an empty slot).  Shutdown undoes all of it.
#pragma once

#include "platform/rtl/units.h"

void InitializeGridLibEditorsEh();
void FinalizeGridLibEditorsEh();
inline constexpr TUnit GridLibEditorsUnitEh{"gridlib/editors", &InitializeGridLibEditorsEh,
                                            &FinalizeGridLibEditorsEh};
