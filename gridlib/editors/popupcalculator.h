// The drop-down that hosts the calculator for the number edit and the
// grid's cell editor: a borderless drop-down form framed 2 pixels round one
// calculator.  Callers create the library manager's PopupCalculatorClass
// and drive it only through IPopupCalculatorEh:
//   SetValue, SetFlat, SetCalculatorTextHeight, Show(Pos, Callback) ...
//   the callback (Accept) ... GetValue, Hide.
// Enter or "=" closes it accepted once no operation waits for its second
// operand (the first Enter only computes); Esc closes it not accepted.
#pragma once

#include "gridlib/editors/calculatorintf.h"
#include "gridlib/editors/dropdownforms.h"

class TCalculatorEh;

class TPopupCalculatorFormEh : public TCustomDropDownFormEh, public IPopupCalculatorEh {
  RTL_CLASS_META(TPopupCalculatorFormEh, TCustomDropDownFormEh, TDropDownFormClassOf<TPopupCalculatorFormEh>)
public:
  static constexpr Integer FrameWidth = 2;

  explicit TPopupCalculatorFormEh(TComponent* AOwner);

  // properties
  // The error variant (code -1) while the calculator shows an error or a
  // number that is not finite; otherwise the display's number.
  Variant Value();
  bool Flat() const;
  // No operation waits for a typed second operand.
  bool EnterCanClose() const;
  TCloseWinCallbackProcEh OnCloseCallback;
  TCalculatorEh* Calculator = nullptr;

  // IPopupCalculatorEh
  bool GetEnterCanClose() override { return EnterCanClose(); }
  bool GetFlat() override { return Flat(); }
  Variant GetValue() override { return Value(); }
  bool WantFocus() override { return true; }
  void SetFlat(bool Value) override;
  // Clears the calculator first.
  void SetValue(const Variant& Value) override;
  void SetCalculatorTextHeight(const Variant& Value) override;
  void Show(const TPoint& Pos, const TCloseWinCallbackProcEh& CloseCallback) override;
  void Hide() override { TCustomForm::Hide(); }

  // reimplemented
  void UpdateSize() override;
  // A cl3DDkShadow rectangle round the client area, a raised inner edge
  // inside it.
  void PaintFormBorder() override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  void calculatorKey(TObject* Sender, Char& Key);
  void closed(TCustomForm* Form, bool Accept, TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams);
};
