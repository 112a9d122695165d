/*
 * Wraps one date-time picker in a drop-down form and reports through a callback how it was left.
 * ShowPopup loads the value, stores the callback and opens the form without waiting. Choosing a
 * value, pressing Esc or calling ClosePopup sets the modal result and closes, after which closed
 * frees the parameters and calls back. The client area is exactly the picker's size, so UpdateSize
 * runs again once the window exists.
 */
#include "gridlib/editors/popupdatetimecalendar.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/editors/datetimepicker.h"
#include "gridlib/editors/dropdowncall.h"
#include "platform/rtl/clock.h"

using namespace gdi;

TPopupDateTimeCalendarFormEh::TPopupDateTimeCalendarFormEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  SetFormElements({});
  SetBorderWidth(0);
  SetKeyPreview(true);
  SetFormStyle(fsStayOnTop);
  Calendar = new TDateTimeCalendarPickerEh(this);
  Calendar->SetLeft(0);
  Calendar->SetTop(0);
  Calendar->SetParent(this);
  // Only a starting value: ShowPopup replaces it at each opening.
  Calendar->SetDateTime(Now());
  Calendar->SetTimeUnits({cdtuYearEh, cdtuMonthEh, cdtuDayEh, cdtuHourEh, cdtuMinuteEh, cdtuSecondEh});
  Calendar->OnDateTimeSelected = TNotifyEvent(this, &TPopupDateTimeCalendarFormEh::calendarSelected);
  // The form takes the focus when it drops down: the keys are the picker's,
  // the form seeing them first.
  SetActiveControl(Calendar);
}

TDateTime TPopupDateTimeCalendarFormEh::DateTime() const { return Calendar->DateTime(); }

void TPopupDateTimeCalendarFormEh::SetDateTime(TDateTime Value) { Calendar->SetDateTime(Value); }

TCalendarDateTimeUnitsEh TPopupDateTimeCalendarFormEh::TimeUnits() const { return Calendar->TimeUnits(); }

void TPopupDateTimeCalendarFormEh::SetTimeUnits(TCalendarDateTimeUnitsEh Value) { Calendar->SetTimeUnits(Value); }

void TPopupDateTimeCalendarFormEh::ClosePopup() {
  SetModalResult(mrCancel);
  Close();
}

void TPopupDateTimeCalendarFormEh::SetPopupFont(TFont* Font) {
  // The order matters: the picker takes over the new font before its recommended size is applied,
  // as that size depends on the font.
  Calendar->Font()->Assign(Font);
  Calendar->ResetFont();
  Calendar->ApplyRecommendedSize();
}

void TPopupDateTimeCalendarFormEh::ShowPopup(TDateTime ADateTime, const TPoint& Pos,
                                             const TCloseWinCallbackProcEh& CloseCallback) {
  SetDateTime(ADateTime);
  FCloseCallback = CloseCallback;
  auto* Params = new TDynVarsEh(this);
  auto* SysParams = new TEditControlDropDownFormSysParams;
  // The value is already set at this point, so the picker returns to its start page on the new
  // date and not on that of the last opening.
  Calendar->ResetStartCalendarView();
  ExecuteNomodal(TRect(Pos.X, Pos.Y, Pos.X, Pos.Y), nullptr, daLeft, Params, SysParams,
                 TDropDownFormCallbackProcEh(this, &TPopupDateTimeCalendarFormEh::closed));
}

void TPopupDateTimeCalendarFormEh::closed(TCustomForm*, bool Accept, TDynVarsEh* DynParams,
                                          TDropDownFormSysParams* SysParams) {
  // ShowPopup made both objects for this one opening, so they end here, before the callback runs.
  delete DynParams;
  delete SysParams;
  if (FCloseCallback) FCloseCallback(this, Accept);
}

void TPopupDateTimeCalendarFormEh::calendarSelected(TObject*) {
  SetModalResult(mrOk);
  Close();
}

void TPopupDateTimeCalendarFormEh::UpdateSize() {
  TCustomDropDownFormEh::UpdateSize();
  // The picker needs its window before its width and height are read; the form then takes them
  // without adding a frame.
  Calendar->HandleNeeded();
  SetClientWidth(Calendar->Width());
  SetClientHeight(Calendar->Height());
}

void TPopupDateTimeCalendarFormEh::CreateHandle() {
  TCustomDropDownFormEh::CreateHandle();
  UpdateSize();
}

void TPopupDateTimeCalendarFormEh::KeyDown(Word& Key, TShiftState Shift) {
  // The base class sees the key first; if it clears Key, the Esc branch below does not run.
  TCustomDropDownFormEh::KeyDown(Key, Shift);
  if (Key != VK_ESCAPE) return;
  SetModalResult(mrCancel);
  Close();
  // Clearing the key marks it as used, so the picker does not get the Esc that has just closed its
  // form.
  Key = 0;
}
