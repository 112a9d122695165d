// TInplaceFilterEditEh: the editor of the data grid's filter row, a combo
// box whose drop-down list holds the column's filter commands and its
// distinct values as tick boxes.  The grid owns one and lays it over the
// filter cell being edited; the list's items (dbgridfilterlistitems.h)
// act on the column the editor names.
#pragma once

#include "gridlib/editors/dbcombobox.h"

class TColumnEh;
class TCustomDBGridEh;

class TInplaceFilterEditEh : public TDBComboBoxEh {
  RTL_CLASS(TInplaceFilterEditEh, TDBComboBoxEh)
public:
  // Enter applies the filter, so the editor keeps it from the form.
  explicit TInplaceFilterEditEh(TComponent* AOwner) : TDBComboBoxEh(AOwner) { SetWantReturns(true); }

  // The owner, when it is a data grid.
  TCustomDBGridEh* Grid() const;
  // The column whose condition the editor shows; nullptr while hidden.
  TColumnEh* Column() const { return FColumn; }
  void SetColumn(TColumnEh* Value) { FColumn = Value; }
  // The grid's press at ScreenPos (screen coordinates) opened the editor:
  // the editor's next left press close to it in time and place makes a
  // double click with it.
  void NoteOpeningPress(TPoint ScreenPos);

  // reimplemented, in slot order
  void CalcEditRect(TRect& Rect) override;
  // The list stays open while its ticks are being turned into the filter.
  void CloseUp(bool Accept) override;
  TColor GetDropDownListColor() override;
  TFont* GetDropDownListFont() override;
  // The list never follows the edit text: its items are commands and ticks.
  void UpdateItemIndex() override {}
  void UpdateListboxItemIndex() override {}
  void DropDown(TEditButtonEh* AEditButton) override;
  // Steps over the value items only; backward never reaches the first item.
  void SelectNextValue(bool IsPrior) override;

protected:
  void WndProc(TMessage& Message) override;
  // The wheel never reaches the grid under the editor.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
  TColumnEh* FColumn = nullptr;
  gdi::LONG FClickTime = 0;
  TPoint FClickPos;
  bool FClickNoted = false;
};

// Loads an editor: its Value first, then the text it shows.
void SetValueAndText(TCustomDBEditEh* Editor, const Variant& Value, const String& Text);
