// TCustomDBEditEh: its caption label follows it (IControlLabelOwnerEh).
#include "gridlib/editors/dbedit.h"

#include "gridlib/editors/controllabel.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/ui/graphics/metrics.h"

// Keeps the caption label in step with the edit by letting the base class apply a change of
// bounds, name, parent, visibility or reading direction first and then updating the label from the
// new state.
Integer TCustomDBEditEh::GetControlTextBaseline() {
  const Integer TextHeight = fontTextHeight();
  const Integer Border = GetSystemMetrics(SM_CYBORDER);
  // With a text height of 13 and a border of 1, a sunken edit gives 13 + 2 + 1 = 16, and a flat
  // one 15.
  return TextHeight + 2 * Border + (Ctl3D() && !FFlat ? 1 : 0);
}

void TCustomDBEditEh::UpdateControlLabelPosition() {
  PlaceControlLabelEh(FControlLabel, FControlLabelLocation);
}

void TCustomDBEditEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateControlLabelPosition();
}

// An unbound edit's label is captioned with its name.
void TCustomDBEditEh::SetName(const String& NewName) {
  TCustomMaskEdit::SetName(NewName);
  // The label may be absent, hence the test. The base call comes first so that the caption is
  // built from the new name.
  if (FControlLabel) FControlLabel->UpdateCaption();
  UpdateControlLabelPosition();
}

void TCustomDBEditEh::SetParent(TWinControl* AParent) {
  TCustomMaskEdit::SetParent(AParent);
  ControlLabelParentChangedEh(FControlLabel);
}

void TCustomDBEditEh::CMVisibleChanged(TMessage& Message) {
  DispatchAs<TCustomMaskEdit>(Message);
  if (FControlLabel) FControlLabel->UpdateVisibility();
}

void TCustomDBEditEh::CMBiDiModeChanged(TMessage& Message) {
  DispatchAs<TCustomMaskEdit>(Message);
  if (FControlLabel) FControlLabel->SetBiDiMode(BiDiMode());
}
