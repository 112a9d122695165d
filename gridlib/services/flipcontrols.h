// Mirroring a window's children for right-to-left layouts.
#pragma once

class TWinControl;

// Each child's left mirrored within Parent's client width; with AllLevels
// the children of windowed children too.
void FlipChildControlsEh(TWinControl* Parent, bool AllLevels);
