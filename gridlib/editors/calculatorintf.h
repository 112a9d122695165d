// How an edit drives the calculator popup it opens: it creates the library
// manager's PopupCalculatorClass, asks the form for this interface and
// never names the form class.  Not reference counted: the edit owns the
// form as a component.
#pragma once

#include "gridlib/base/popupintf.h"
#include "platform/rtl/interfaces.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/geometry.h"

class IPopupCalculatorEh : public IInterface {
public:
  static constexpr TGUID IID = TGUID::Literal("{697F81AD-0E0F-4A4A-A016-A713620660DE}");
  // False while an operation waits for its second operand.
  virtual bool GetEnterCanClose() = 0;
  virtual bool GetFlat() = 0;
  // The error variant while the calculator shows an error.
  virtual Variant GetValue() = 0;
  virtual bool WantFocus() = 0;
  virtual void SetFlat(bool Value) = 0;
  virtual void SetValue(const Variant& Value) = 0;
  // The caller's text height; the calculator rescales to it.
  virtual void SetCalculatorTextHeight(const Variant& Value) = 0;
  // Opens at Pos (screen); CloseCallback is told once on closing.
  virtual void Show(const TPoint& Pos, const TCloseWinCallbackProcEh& CloseCallback) = 0;
  virtual void Hide() = 0;
};
