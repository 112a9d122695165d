// How an edit drives the calendar popup it opens: it creates the library
// manager's PopupDateTimePickerClass, asks the instance for this interface
// and never names the class, so an application may install another popup.
// Not reference counted: the edit owns the popup as a component.
//
// Calling order: SetTimeUnits (the units of the edit's format),
// SetPopupFont, UpdateSize, ShowPopup; on close ClosePopup and GetDateTime.
#pragma once

#include "gridlib/base/popupintf.h"
#include "gridlib/base/valuetext.h"
#include "platform/rtl/interfaces.h"
#include "platform/ui/graphics/geometry.h"

class TFont;

class IPopupDateTimePickerEh : public IInterface {
public:
  static constexpr TGUID IID = TGUID::Literal("{07821174-A309-4F9E-8F10-AA3F5818F167}");
  virtual TDateTime GetDateTime() = 0;
  virtual TCalendarDateTimeUnitsEh GetTimeUnits() = 0;
  // No caller uses it.
  virtual bool GetReservedFlag() = 0;
  // The popup takes the keyboard focus while shown.
  virtual bool WantFocus() = 0;
  virtual void ClosePopup() = 0;
  virtual void SetTimeUnits(TCalendarDateTimeUnitsEh Value) = 0;
  virtual void SetPopupFont(TFont* Font) = 0;
  // Opens at Pos (screen) on ADateTime; CloseCallback is told once on
  // closing whether the user accepted.
  virtual void ShowPopup(TDateTime ADateTime, const TPoint& Pos, const TCloseWinCallbackProcEh& CloseCallback) = 0;
  virtual void UpdateSize() = 0;
};
