// TDBAxisGridInplaceEdit: the axis grid's cell editor, on the base grid's
// editor host.  What the axis grid asks of it: whether its read-only state
// was set explicitly, its drop-down list with a lock that keeps the list
// open while the grid refreshes the editor, and the pressed state of its
// button.  The data grid's editor derives from it.
#pragma once

#include "gridlib/grid/inplaceedit.h"

class TAxisBarEh;
class TEditButtonsBoxEh;
class TWinControl;

class TDBAxisGridInplaceEdit : public TInplaceEdit {
  RTL_CLASS(TDBAxisGridInplaceEdit, TInplaceEdit)
public:
  explicit TDBAxisGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {}

  // Read-only set by a caller (rather than by the grid's own refresh).
  bool ReadOnlyAssigned() const { return FReadOnlyAssigned; }
  void SetReadOnlyAssigned(bool Value) { FReadOnlyAssigned = Value; }
  // Sets ReadOnly and marks it as set explicitly.
  void SetExplicitReadOnly(bool Value) {
    SetReadOnly(Value);
    FReadOnlyAssigned = true;
  }

  // the drop-down list
  TWinControl* ActiveList() const { return FActiveList; }
  void SetActiveList(TWinControl* Value) { FActiveList = Value; }
  bool ListVisible() const { return FListVisible; }
  void SetListVisible(bool Value) { FListVisible = Value; }
  void LockListClose() { ++FLockCloseList; }
  void UnlockListClose() { --FLockCloseList; }
  bool ListCloseLocked() const { return FLockCloseList > 0; }
  virtual void DropDown() {}

  // the editor's button
  bool ButtonPressed() const { return FPressed; }
  TAxisBarEh* PressedBar() const { return FPressedBar; }
  void SetButtonPressed(bool Value, TAxisBarEh* Bar) {
    FPressed = Value;
    FPressedBar = Value ? Bar : nullptr;
  }
  TEditButtonsBoxEh* ButtonsBox() const { return FButtonsBox; }

private:
  bool FReadOnlyAssigned = false;
  TWinControl* FActiveList = nullptr;
  bool FListVisible = false;
  Integer FLockCloseList = 0;
  bool FPressed = false;
  TAxisBarEh* FPressedBar = nullptr;
  TEditButtonsBoxEh* FButtonsBox = nullptr;
};
