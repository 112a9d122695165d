// The drop-down that hosts one date-time calendar picker for the date-time
// edit and the grid's cell editor, sized to the picker.  Callers create the
// library manager's PopupDateTimePickerClass and drive it only through
// IPopupDateTimePickerEh; the callback tells once, on closing, whether the
// user confirmed a value in the picker (accepted) or left with Esc,
// ClosePopup or a deactivation (not accepted).
#pragma once

#include "gridlib/base/datetimepickerintf.h"
#include "gridlib/editors/dropdownforms.h"

class TDateTimeCalendarPickerEh;

class TPopupDateTimeCalendarFormEh : public TCustomDropDownFormEh, public IPopupDateTimePickerEh {
  RTL_CLASS_META(TPopupDateTimeCalendarFormEh, TCustomDropDownFormEh,
                 TDropDownFormClassOf<TPopupDateTimeCalendarFormEh>)
public:
  explicit TPopupDateTimeCalendarFormEh(TComponent* AOwner);

  // properties (the picker's)
  TDateTime DateTime() const;
  void SetDateTime(TDateTime Value);
  TCalendarDateTimeUnitsEh TimeUnits() const;

  // owned, at (0, 0)
  TDateTimeCalendarPickerEh* Calendar = nullptr;

  // IPopupDateTimePickerEh
  TDateTime GetDateTime() override { return DateTime(); }
  TCalendarDateTimeUnitsEh GetTimeUnits() override { return TimeUnits(); }
  bool GetReservedFlag() override { return true; }
  bool WantFocus() override { return true; }
  void ClosePopup() override;
  void SetTimeUnits(TCalendarDateTimeUnitsEh Value) override;
  // The picker takes Font as its calendar font and its recommended size.
  void SetPopupFont(TFont* Font) override;
  // Opens at Pos on ADateTime, on the picker's start page.
  void ShowPopup(TDateTime ADateTime, const TPoint& Pos, const TCloseWinCallbackProcEh& CloseCallback) override;
  // Also the drop-down form's: the form takes the picker's size.
  void UpdateSize() override;

protected:
  // reimplemented
  void CreateHandle() override;
  // Esc closes without accepting; the form sees keys before the picker.
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void calendarSelected(TObject* Sender);
  void closed(TCustomForm* Form, bool Accept, TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams);

  TCloseWinCallbackProcEh FCloseCallback;
};
