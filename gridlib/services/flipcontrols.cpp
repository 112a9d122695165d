/*
 * Mirrors child controls within the client width: where that is 100, a child at 10 and 30 wide
 * moves to 60, its width unchanged.
 */
#include "gridlib/services/flipcontrols.h"

#include "platform/ui/windowing/controls.h"

void FlipChildControlsEh(TWinControl* Parent, bool AllLevels) {
  const Integer Width = Parent->ClientWidth();
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* Child = Parent->Controls(I);
    Child->SetLeft(Width - Child->Left() - Child->Width());
    if (auto* Windowed = dynamic_cast<TWinControl*>(Child); Windowed && AllLevels) FlipChildControlsEh(Windowed, true);
  }
}
