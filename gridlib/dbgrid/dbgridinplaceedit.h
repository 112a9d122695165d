// TDBGridInplaceEdit: the data grid's cell editor, the axis grid's editor
// with the data grid's keys (Enter as Tab, the previous record's value, the
// search shortcuts) and the mark under an empty required field.
#pragma once

#include "gridlib/axisgrid/axisgridedit.h"

class TCanvas;
class TCustomDBGridEh;

class TDBGridInplaceEdit : public TDBAxisGridInplaceEdit {
  RTL_CLASS(TDBGridInplaceEdit, TDBAxisGridInplaceEdit)
public:
  explicit TDBGridInplaceEdit(TComponent* AOwner) : TDBAxisGridInplaceEdit(AOwner) {}

  TCustomDBGridEh* Grid() const;

  // reimplemented, in slot order
  void Invalidate() override;
  void DropDown() override { TDBAxisGridInplaceEdit::DropDown(); }

  // ---- introduced virtuals ----
  // The dotted red line under the text of an empty required field while
  // the record is edited or inserted; the column's OnCheckDrawRequiredState
  // may veto or force it.
  virtual void DrawRequiredStateMark(TCanvas* Canvas);

  void KeyDown(Word& Key, TShiftState Shift) override;

protected:
  void Paint() override;
  // Leaving for another window closes the grid's title filter list.
  void CoreControlKillFocus(gdi::HWND FocusedWindow) override;
};
