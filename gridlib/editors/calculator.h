// A desk calculator control: four functions with percent, reciprocal,
// square root and sign change, immediate execution with one pending
// operator and one stored operand, double precision shown with up to 15
// significant digits.  Every input (its buttons, keys, the host) goes
// through ProcessKey, which OnProcessKey may filter.
//
// Layout (233 x 154 at 96 PPI, Tahoma 8; keys in quotes):
//   +----------------------------------------------+
//   |                                         0    |  display (Panel1/TextBox)
//   | 7   8   9   /   sqrt "S"   C                 |
//   | 4   5   6   *   %          C                 |
//   | 1   2   3   -   1/x "R"    <- (#8)           |
//   | 0   +/- "I" .   +   Ok (spEqual, "=")        |
//   +----------------------------------------------+
// Operators and the editing keys are red, digits and functions blue.
#pragma once

#include "gridlib/base/basecontrols.h"
#include "platform/ui/windowing/forms.h"

#include <array>

class TLabel;
class TPanel;
class TSpeedButtonEh;

// csFirstEh: the next digit starts a number; csValidEh: a number is being
// typed; csErrorEh: the error text shows and only "C" is taken.
RTL_ENUM(TCalcStateEh, csFirstEh, csValidEh, csErrorEh)

class TCalculatorEh : public TCustomControlEh {
  RTL_CLASS(TCalculatorEh, TCustomControlEh)
  UI_MESSAGE_MAP
public:
  static constexpr Integer DesignTextHeight = 13;
  static constexpr Integer ButtonCount = 22;

  explicit TCalculatorEh(TComponent* AOwner);
  // Publishes the control's own properties and accepts the form-level ones
  // a stored layout carries (ClientWidth, ClientHeight, OldCreateOrder,
  // PixelsPerInch, TextHeight).
  static void DescribeProperties(TPropertyTable& Props);

  // properties
  String DisplayText() const;
  // 0 in the error state; the display's number otherwise (non-finite
  // texts read back as their values).
  double DisplayValue();
  void SetDisplayValue(double Value);
  // A change rescales the control and its buttons by new / old.
  Integer TextHeight() const { return FTextHeight; }
  void SetTextHeight(Integer Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // The screen's when 0; accepts 0 or values above 35.
  Integer PixelsPerInch() const;
  void SetPixelsPerInch(Integer Value);
  Integer StreamClientWidth() { return ClientWidth(); }
  void SetStreamClientWidth(Integer Value) { SetWidth(Value); }
  Integer StreamClientHeight() { return ClientHeight(); }
  void SetStreamClientHeight(Integer Value) { SetHeight(Value); }
  bool OldCreateOrder() const { return false; }
  void SetOldCreateOrder(bool) {}
  TCalcStateEh Status() const { return FStatus; }

  // events
  TKeyPressEvent OnProcessKey;

  // children
  TPanel* Panel1 = nullptr;
  TLabel* TextBox = nullptr;
  TSpeedButtonEh* spEqual = nullptr;
  // In the layout's table order: 7 8 9 4 5 6 1 2 3 0 +/- . / * - + sqrt % 1/x C <- Ok.
  const std::array<TSpeedButtonEh*, ButtonCount>& Buttons() const { return FButtons; }

  // introduced virtuals, in slot order
  virtual Integer GetFrameWidth();
  virtual void ProcessKey(Char Key);
  virtual void DefaultProcessKey(Char Key);

  // operations
  void SpeedButtonClick(TObject* Sender);
  void DoCopy();
  // The clipboard's text as the display's number; a non-number raises the
  // conversion error and leaves the display.
  void Paste();
  void Clear();
  void SetError();
  void BeginNumber();
  void UpdateEqualButton();

protected:
  // reimplemented
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyPress(Char& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

  // message handlers
  void CMBiDiModeChanged(TMessage& Message);
  // Enter, Esc and the arrows are calculator keys, not the form's.
  void WMGetDlgCode(TMessage& Message);

private:
  void buildLayout();
  void operatorKey(Char Key);
  bool stepByWheel(double Step);

  TFormBorderStyle FBorderStyle = bsNone;
  bool FFlat = false;
  double FOperand = 0;
  Char FOperator = u'=';
  Integer FPixelsPerInch = 0;
  TCalcStateEh FStatus = csFirstEh;
  Integer FTextHeight = DesignTextHeight;
  std::array<TSpeedButtonEh*, ButtonCount> FButtons{};
};
