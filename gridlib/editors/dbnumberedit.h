// The data-aware number edit: a numeric Value (a double or Null) shown
// through the display format when unfocused and through an edit format with
// thousands grouping while edited; typed characters are filtered, values
// clamped to the explicit limits and rounded to DecimalPlaces, stepped by
// Increment, and a calculator drops down through IPopupCalculatorEh.
//
//   typed or pasted text --NormalizeNumberText--> plain number text
//                        --GroupThousands-------> the edit's text
//                        --ClampAndRound--------> Value (the text stays)
#pragma once

#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/editorevents.h"

struct TFormatSettings;

RTL_ENUM(TDBNumberValue, evDisplayFormatEh, evCurrencyEh, evMaxValueEh, evMinValueEh)
using TDBNumberValues = TSet<TDBNumberValue>;

// Plain number text from typed or pasted text: the locale's decimal
// separator (or AltSeparator when it stands in alone, exactly once), one
// leading sign, digits and the first exponent letter; everything else
// dropped.
String NormalizeNumberText(const String& S, const TFormatSettings& Settings, Char AltSeparator);
// S with its integer digits regrouped by threes with the locale's thousands
// separator (WithGroups) or ungrouped; sign, fraction and exponent stay.
String GroupThousands(const String& S, bool WithGroups, const TFormatSettings& Settings);
// The placeholders of a display format's first section ("#", ",", ".",
// "0"), without quoted literals and exponent parts.
String EditFormatFromDisplayFormat(const String& DisplayFormat);
// X clamped to MinValue..MaxValue (equal limits: none; a zero limit below
// the other: that side only) and rounded to DecimalPlaces, halves to even.
// X stays as it is where X x 10^DecimalPlaces is beyond exact doubles.
double ClampAndRound(double X, double MinValue, double MaxValue, Cardinal DecimalPlaces);

class TCustomDBNumberEditEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBNumberEditEh, TCustomDBEditEh)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBNumberEditEh(TComponent* AOwner);

  // properties
  // The explicit values, else the bound field's.
  String DisplayFormat();
  void SetDisplayFormat(const String& Value);
  bool Currency();
  void SetCurrency(bool Value);
  double MaxValue();
  void SetMaxValue(double Value);
  double MinValue();
  void SetMinValue(double Value);
  bool IsDisplayFormatStored() const { return FAssignedValues.Contains(evDisplayFormatEh); }
  bool IsCurrencyStored() const { return FAssignedValues.Contains(evCurrencyEh); }
  bool IsMaxValueStored() const { return FAssignedValues.Contains(evMaxValueEh); }
  bool IsMinValueStored() const { return FAssignedValues.Contains(evMinValueEh); }
  bool IsIncrementStored() const { return FIncrement != 1; }
  Cardinal DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(Cardinal Value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  bool CalculatorVisible() const { return FCalculatorVisible; }
  String DisplayText() { return GetDisplayText(); }
  const String& EditFormat() const { return FEditFormat; }
  // The explicit class, else the library manager's.
  TClass PopupCalculatorClass() const;
  void SetPopupCalculatorClass(TClass Value);

  // events
  TCloseUpEventEh OnCloseUp;
  TNotifyEvent OnDropDown;

  // introduced virtuals, in slot order
  virtual String GetDisplayText();
  virtual TWinControl* GetDropDownCalculator();
  virtual void DropDown();

  // operations
  void IncrementValue(bool IsIncrease);
  double ClampAndRound(double X) { return ::ClampAndRound(X, FMinValue, FMaxValue, FDecimalPlaces); }
  String FormatNumberValue(double V);
  String NormalizeNumberText(const String& S);

  // reimplemented
  TEditButtonEh* CreateEditButton() override;
  TAlignment DefaultAlignment() override;
  Variant GetVariantValue() override { return FValue; }
  bool IsValidChar(Char Key) override;
  void CloseUp(bool Accept) override;
  void DataChanged() override;
  void EditButtonDropDown(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool& Handled) override;
  void EditButtonClickDefaultAction(TEditButtonEh*, TEditButtonControlEh*, bool&) override {}
  void EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool TopButton,
                               bool& AutoRepeat, bool& Handled) override;
  void InternalSetText(const String& AText) override;
  void InternalSetValue(const Variant& AValue) override;
  void WriteTextToDataLink() override;

protected:
  virtual void ReformatEditText(const String& Text);

  // reimplemented
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Change() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

  // message handlers
  void WMPaste(TMessage& Message);
  void WMKillFocus(TWMSetFocus& Message);
  void CMCancelMode(TCMCancelMode& Message);
  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void CMMouseWheel(TCMMouseWheel& Message);

private:
  void UpdateValueFromText();
  void deriveEditFormat();
  void setOwnText(const String& Text);
  void calculatorClosed(TWinControl* Control, bool Accept);
  bool stepByWheel(TShiftState Shift, bool IsIncrease);

  // fields, in the design's order
  TDBNumberValues FAssignedValues;
  bool FCalculatorVisible = false;
  bool FCurrency = false;
  Cardinal FDecimalPlaces = 2;
  String FDisplayFormat;
  TWinControl* FDropDownCalculator = nullptr;
  String FEditFormat;
  bool FIgnoreNextDropDown = false;
  TRect FIgnoreMouseScreenRect;
  double FIncrement = 1;
  bool FInternalTextSetting = false;
  double FMinValue = 0;
  double FMaxValue = 0;
  TClass FPopupCalculatorClass = nullptr;
  Variant FValue = Null();
};

// The published number edit.
class TDBNumberEditEh : public TCustomDBNumberEditEh {
  RTL_CLASS(TDBNumberEditEh, TCustomDBNumberEditEh)
public:
  explicit TDBNumberEditEh(TComponent* AOwner) : TCustomDBNumberEditEh(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
};
