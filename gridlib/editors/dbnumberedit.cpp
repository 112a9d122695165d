/*
 * Edits a number as text while FValue holds the number itself. Typing runs Change, which regroups
 * the text and reads it back into FValue; values from the field, the step keys, the wheel or the
 * calculator go the other way through InternalSetValue, which formats them for editing or for
 * display. FInternalTextSetting keeps the two directions apart, so text the control writes itself
 * is not parsed again. The popup calculator opens in DropDown and ends in CloseUp, with
 * FCalculatorVisible telling the key, focus and mouse handlers whether it is up.
 */
#include "gridlib/editors/dbnumberedit.h"

#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/calculatorintf.h"
#include "gridlib/editors/droppedpopup.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/caret.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <cmath>

using namespace gdi;

namespace {

// Doubles hold every integer below 2^53 exactly; a scaled value beyond it
// has no fraction left to round.
constexpr double ExactIntegerLimit = 9007199254740992.0;

bool isExponent(Char C) { return C == u'E' || C == u'e'; }
bool isSign(Char C) { return C == u'+' || C == u'-'; }

}  // namespace

// ---------------------------------------------------------------------------
// the number routines

String NormalizeNumberText(const String& S, const TFormatSettings& Settings, Char AltSeparator) {
  const Char Decimal = Settings.DecimalSeparator;
  const Char Thousands = Settings.ThousandSeparator;
  // The alternative separator counts as the decimal one only when it occurs once and the real one
  // is absent. With a decimal comma, "1.5" can become "1,5", while "1.234.567" loses its dots.
  const bool AltCounts = !S.contains(Decimal) && S.count(AltSeparator) == 1;
  String R;
  bool SignOrDigit = false, Exponent = false;
  // Characters matching no branch are dropped, so with a decimal point "$ 1,234.50" leaves
  // "1234.50".
  for (Char C : S) {
    if (C == Decimal || (AltCounts && C == AltSeparator)) {
      R += C;
    } else if (isSign(C) && !SignOrDigit) {
      R += C;
      SignOrDigit = true;
    } else if (isExponent(C) && !Exponent) {
      R += C;
      Exponent = true;
    } else if (IsAsciiDigit(C)) {
      R += C;
      SignOrDigit = true;
    }
  }
  // An alternative separator that is also the thousands separator goes out here as grouping: with
  // dots for thousands, "1.234" gives "1234". The test keeps the decimal separator when both
  // settings are the same character.
  if (Thousands != Decimal) R.remove(Thousands);
  if (AltCounts && AltSeparator != Decimal && AltSeparator != Thousands) R.replace(AltSeparator, Decimal);
  return R;
}

String GroupThousands(const String& S, bool WithGroups, const TFormatSettings& Settings) {
  const Char Thousands = Settings.ThousandSeparator;
  // Only the whole part is regrouped; the sign before it, and the fraction or exponent after it,
  // are put back unchanged.
  const Integer Start = !S.isEmpty() && isSign(S.at(0)) ? 1 : 0;
  Integer End = Start;
  while (End < S.size() && S.at(End) != Settings.DecimalSeparator && !isExponent(S.at(End))) ++End;
  String Digits = S.mid(Start, End - Start);
  // Old groups go first, so misplaced ones cannot survive: "-12,34567.8" becomes "1234567" here,
  // then gets commas at 4 and 1, giving "-1,234,567.8".
  Digits.remove(Thousands);
  if (WithGroups)
    for (Integer At = Integer(Digits.size()) - 3; At > 0; At -= 3) Digits.insert(At, Thousands);
  return S.left(Start) + Digits + S.mid(End);
}

// Keeps the digit, comma and point placeholders of the first section. Quoted text is skipped
// whole, so a comma inside it does not turn grouping on: #,##0.00 "kg";(0) gives #,##0.00.
String EditFormatFromDisplayFormat(const String& DisplayFormat) {
  String R;
  Char Quote = Char(0);
  for (Integer I = 0; I < DisplayFormat.size(); ++I) {
    const Char C = DisplayFormat.at(I);
    if (Quote != Char(0)) {
      if (C == Quote) Quote = Char(0);
      continue;
    }
    if (C == u'"' || C == u'\'') {
      Quote = C;
    } else if (C == u';') {
      break;
    } else if (C == u'#' || C == u',' || C == u'.' || C == u'0') {
      R += C;
    } else if (isExponent(C) && I + 1 < DisplayFormat.size() && DisplayFormat.at(I + 1) == u'+') {
      ++I;
      if (I + 1 < DisplayFormat.size() && DisplayFormat.at(I + 1) == u'0') ++I;
    }
  }
  return R;
}

// Rounds in double: through a 64-bit integer, a large value with many
// places overflowed into garbage.
double ClampAndRound(double X, double MinValue, double MaxValue, Cardinal DecimalPlaces) {
  // Equal limits, such as 0 and 0, mean no limit. When the maximum lies below the minimum, the one
  // that is zero counts as unset: minimum 5 with maximum 0 only raises X to 5, and minimum 0 with
  // maximum -5 only lowers it to -5.
  if (MaxValue > MinValue) {
    X = std::min(std::max(X, MinValue), MaxValue);
  } else if (MaxValue < MinValue) {
    if (MaxValue == 0) X = std::max(X, MinValue);
    else if (MinValue == 0) X = std::min(X, MaxValue);
  }
  // NaN and infinities pass through, as does a number of places too large to scale by.
  if (DecimalPlaces > 37 || !std::isfinite(X)) return X;
  double Scale = 1;
  for (Cardinal I = 0; I < DecimalPlaces; ++I) Scale *= 10;
  const double Scaled = X * Scale;
  if (std::fabs(Scaled) >= ExactIntegerLimit) return X;
  // In the default rounding mode a tie goes to the even neighbour: 0.125 with 2 places scales to
  // 12.5, rounds to 12 and gives 0.12, while 0.375 gives 0.38.
  return std::nearbyint(Scaled) / Scale;
}

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TCustomDBNumberEditEh::MessageMap() {
  static const TMessageMap Map(TCustomDBEditEh::MessageMap(), {
      {WM_PASTE, &TCustomDBNumberEditEh::WMPaste},
      {WM_KILLFOCUS, &TCustomDBNumberEditEh::WMKillFocus},
      {CM_CANCELMODE, &TCustomDBNumberEditEh::CMCancelMode},
      {CM_WANTSPECIALKEY, &TCustomDBNumberEditEh::CMWantSpecialKey},
      {CM_MOUSEWHEEL, &TCustomDBNumberEditEh::CMMouseWheel},
  });
  return Map;
}

TCustomDBNumberEditEh::TCustomDBNumberEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  SetMaxLength(0);
  // Virtual calls made during the base constructor do not reach this class, so the button is made
  // again to get the drop-down kind from CreateEditButton.
  RecreateEditButton();
  DataLink()->Reset();
}

TEditButtonEh* TCustomDBNumberEditEh::CreateEditButton() { return new TDropDownEditButtonEh(this); }

TAlignment TCustomDBNumberEditEh::DefaultAlignment() { return Field() ? Field()->Alignment() : taRightJustify; }

// ---------------------------------------------------------------------------
// properties

String TCustomDBNumberEditEh::DisplayFormat() {
  // The control's own format wins over the field's; the casts are needed because each field class
  // has its own DisplayFormat.
  if (IsDisplayFormatStored()) return FDisplayFormat;
  if (auto* F = dynamic_cast<TNumericField*>(Field())) return F->DisplayFormat();
  if (auto* F = dynamic_cast<TDateTimeField*>(Field())) return F->DisplayFormat();
  if (auto* F = dynamic_cast<TSQLTimeStampField*>(Field())) return F->DisplayFormat();
  if (auto* F = dynamic_cast<TAggregateField*>(Field())) return F->DisplayFormat();
  return String();
}

void TCustomDBNumberEditEh::SetDisplayFormat(const String& Value) {
  FDisplayFormat = Value;
  // Set whatever Value is, so an empty format counts as assigned too.
  FAssignedValues.Include(evDisplayFormatEh);
  Invalidate();
  // Derives the edit format again and shows the value in the new format.
  DataChanged();
}

bool TCustomDBNumberEditEh::Currency() {
  if (IsCurrencyStored()) return FCurrency;
  if (auto* F = dynamic_cast<TFloatField*>(Field())) return F->Currency();
  if (auto* F = dynamic_cast<TBCDField*>(Field())) return F->Currency();
  if (auto* F = dynamic_cast<TFMTBCDField*>(Field())) return F->Currency();
  if (auto* F = dynamic_cast<TAggregateField*>(Field())) return F->Currency();
  return false;
}

void TCustomDBNumberEditEh::SetCurrency(bool Value) {
  FCurrency = Value;
  FAssignedValues.Include(evCurrencyEh);
  Invalidate();
  DataChanged();
}

double TCustomDBNumberEditEh::MaxValue() {
  if (IsMaxValueStored()) return FMaxValue;
  if (auto* F = dynamic_cast<TIntegerField*>(Field())) return F->MaxValue();
  if (auto* F = dynamic_cast<TFloatField*>(Field())) return F->MaxValue();
  if (auto* F = dynamic_cast<TBCDField*>(Field())) return F->MaxValue().ToDouble();
  // No limit known: the ClampAndRound routine takes 0 for both as unlimited.
  return 0;
}

double TCustomDBNumberEditEh::MinValue() {
  if (IsMinValueStored()) return FMinValue;
  if (auto* F = dynamic_cast<TIntegerField*>(Field())) return F->MinValue();
  if (auto* F = dynamic_cast<TFloatField*>(Field())) return F->MinValue();
  if (auto* F = dynamic_cast<TBCDField*>(Field())) return F->MinValue().ToDouble();
  return 0;
}

void TCustomDBNumberEditEh::SetMaxValue(double Value) {
  if (IsMaxValueStored() && FMaxValue == Value) return;
  FMaxValue = Value;
  FAssignedValues.Include(evMaxValueEh);
  // Only an edit holding its own value applies the new limit at once; with a bound one, a property
  // change must not alter the record. While loading, the other limit may still be to come.
  if (!ComponentState().Contains(csLoading) && IsDataIndepended()) UpdateData();
}

void TCustomDBNumberEditEh::SetMinValue(double Value) {
  if (IsMinValueStored() && FMinValue == Value) return;
  FMinValue = Value;
  FAssignedValues.Include(evMinValueEh);
  if (!ComponentState().Contains(csLoading) && IsDataIndepended()) UpdateData();
}

void TCustomDBNumberEditEh::SetDecimalPlaces(Cardinal Value) {
  if (FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  DataChanged();
  Invalidate();
}

TClass TCustomDBNumberEditEh::PopupCalculatorClass() const {
  // The control's own class comes before the manager's; null means there is no calculator to drop
  // down.
  if (FPopupCalculatorClass) return FPopupCalculatorClass;
  TGridLibManager* Manager = GetGridLibManager();
  return Manager ? Manager->PopupCalculatorClass() : nullptr;
}

void TCustomDBNumberEditEh::SetPopupCalculatorClass(TClass Value) {
  if (FPopupCalculatorClass == Value) return;
  FPopupCalculatorClass = Value;
  if (FDropDownCalculator) {
    // The member is cleared before the free, so code that runs during destruction does not find
    // the dying calculator. The next drop-down creates one of the new class.
    TWinControl* Old = FDropDownCalculator;
    FDropDownCalculator = nullptr;
    Old->Free();
  }
}

// ---------------------------------------------------------------------------
// formats

String TCustomDBNumberEditEh::NormalizeNumberText(const String& S) {
  TGridLibManager* Manager = GetGridLibManager();
  // The leading :: picks the free routine over this method of the same name. Without a manager the
  // dot is the alternative separator.
  return ::NormalizeNumberText(S, FormatSettings(), Manager ? Manager->AltDecimalSeparator() : u'.');
}

String TCustomDBNumberEditEh::FormatNumberValue(double V) {
  const String Format = DisplayFormat();
  if (!Format.isEmpty()) return FormatFloat(Format, V);
  // ::Currency is the type, which this class's Currency method hides; it holds four decimal
  // places.
  if (Currency()) return CurrToStrF(::Currency(V), ffCurrency, FormatSettings().CurrencyDecimals);
  return FloatToStr(V);
}

String TCustomDBNumberEditEh::GetDisplayText() {
  return VarIsNull(FValue) ? String() : FormatNumberValue(FValue.AsDouble());
}

void TCustomDBNumberEditEh::deriveEditFormat() {
  const String Format = DisplayFormat();
  // Currency without a display format gives ",#.00" for two currency decimals. With neither, the
  // edit format stays empty, which means plain FloatToStr text and no grouping while typing.
  if (Format.isEmpty() && Currency())
    FEditFormat = ",#." + String(FormatSettings().CurrencyDecimals, u'0');
  else
    FEditFormat = EditFormatFromDisplayFormat(Format);
}

// ---------------------------------------------------------------------------
// text while editing

void TCustomDBNumberEditEh::setOwnText(const String& Text) {
  // While the flag is set, Change does not parse the text. The scope exit clears it even when the
  // base raises; a flag left set would stop typed text from reaching FValue.
  FInternalTextSetting = true;
  const TScopeExit Done([this] { FInternalTextSetting = false; });
  TCustomDBEditEh::InternalSetText(Text);
}

void TCustomDBNumberEditEh::ReformatEditText(const String& Text) {
  String S = Text;
  if (!S.isEmpty() && S != QLatin1String("-")) S = NormalizeNumberText(S);
  S = GroupThousands(S, FEditFormat.contains(u','), FormatSettings());
  const String Current = this->Text();
  // Leaving equal text alone keeps the caret in place and raises no second change.
  if (S == Current) return;
  // The caret is kept by its distance from the end, since separators come and go to its left.
  // Typing 9 into "1,234" after the 2 gives "1,2934" with 2 characters behind the caret; the text
  // becomes "12,934" and the caret stands at 6 - 2 = 4, still after the 9.
  const Integer FromEnd = Integer(Current.size()) - SelStart();
  setOwnText(S);
  if (Focused() && !ComponentState().Contains(csDesigning))
    SetSelStart(std::max<Integer>(0, Integer(S.size()) - FromEnd));
}

void TCustomDBNumberEditEh::UpdateValueFromText() {
  const String S = NormalizeNumberText(Text());
  double V = 0;
  // Nothing numeric is left: the value becomes null, and leftover characters are wiped from the
  // edit.
  if (S.isEmpty()) {
    FValue = Null();
    if (!Text().isEmpty()) setOwnText(String());
  } else if (S == QLatin1String("+") || S == QLatin1String("-")) {
    // A lone sign is a number just begun and counts as 0, moved into the limits.
    FValue = Variant(ClampAndRound(0));
  } else if (TryStrToFloat(S, V)) {
    // Only the value is limited and rounded, not the text, so typing is not disturbed. Text that
    // does not parse keeps the last good value.
    FValue = Variant(ClampAndRound(V));
  }
}

void TCustomDBNumberEditEh::Change() {
  if (!FInternalTextSetting) {
    // Regroup first, then read. The regrouping may set the text and so come back into Change,
    // where the flag stops a second round.
    ReformatEditText(Text());
    UpdateValueFromText();
  }
  TCustomDBEditEh::Change();
}

bool TCustomDBNumberEditEh::IsValidChar(Char Key) {
  const Char Decimal = FormatSettings().DecimalSeparator;
  const String T = Text();
  const Integer Start = SelStart(), Length = SelLength();
  // Limits the whole digits to 17 less the decimal places: with 2 places a 16th is refused. With a
  // selection the test is skipped, as the digit replaces something.
  if (Length == 0 && IsAsciiDigit(Key)) {
    const Integer Sep = Integer(T.indexOf(Decimal));
    const String Whole = Sep < 0 ? T : T.left(Sep);
    Integer Digits = 0;
    for (Char C : Whole) Digits += IsAsciiDigit(C);
    if (Digits >= 17 - Integer(FDecimalPlaces)) return false;
  }
  if (Key == Decimal && FDecimalPlaces == 0) return false;
  // The text as it would stand after the key; the checks below judge this and not the key alone.
  const String Candidate = NormalizeNumberText(T.left(Start) + Key + T.mid(Start + Length));
  const Integer Sep = Integer(Candidate.indexOf(Decimal));
  if (Sep >= 0) {
    Integer End = Sep + 1;
    while (End < Candidate.size() && !isExponent(Candidate.at(End))) ++End;
    // With 2 places, "1.25" takes no third decimal; digits after an exponent are not counted.
    if (End - Sep - 1 > Integer(FDecimalPlaces)) return false;
  }
  // A lone sign does not parse yet, but a number may start with it.
  if (Candidate.isEmpty() || Candidate == QLatin1String("+") || Candidate == QLatin1String("-")) return true;
  double V = 0;
  if (!TryStrToFloat(Candidate.left(127), V)) return false;
  // A negative number is refused only for a range like 0 to 100. With both limits at 0 it passes.
  // Other range errors are left to the clamping of the value.
  return !(FMinValue >= 0 && FMaxValue > 0 && V < 0);
}

void TCustomDBNumberEditEh::KeyPress(Char& Key) {
  // While the calculator is up, Enter takes its result and Escape drops it; the key goes no
  // further, so Escape does not also reset the edit.
  if (FCalculatorVisible && (Key == CarriageReturn || Key == Escape)) {
    CloseUp(Key == CarriageReturn);
    Key = Char(0);
    return;
  }
  const Integer Start = SelStart();
  // Deleting the separator would achieve nothing, as the regrouping puts it straight back. The
  // caret steps over it instead, so that the next Backspace removes a digit.
  if (Key == Backspace && SelLength() == 0 && Start > 0 && Text().at(Start - 1) == FormatSettings().ThousandSeparator) {
    SetSelStart(Start - 1);
    Key = Char(0);
    return;
  }
  TCustomDBEditEh::KeyPress(Key);
  // Either mark types the decimal separator, whatever the locale uses; thousands separators come
  // from the regrouping alone.
  if (Key == u',' || Key == u'.') Key = FormatSettings().DecimalSeparator;
  if (Key >= Space && !IsValidChar(Key)) {
    Key = Char(0);
    return;
  }
  if (Key == Escape) {
    Reset();
    Key = Char(0);
  }
}

// ---------------------------------------------------------------------------
// the value cycle

void TCustomDBNumberEditEh::InternalSetText(const String& AText) {
  if (AText.isEmpty()) {
    InternalSetValue(Null());
    return;
  }
  // Unlike typed text, text set from code raises an exception when it is no number.
  InternalSetValue(Variant(StrToFloat(NormalizeNumberText(AText))));
}

void TCustomDBNumberEditEh::InternalSetValue(const Variant& AValue) {
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    FValue = Null();
    setOwnText(String());
    return;
  }
  FValue = Variant(AValue.AsDouble());
  DataLink()->Modified();
  // Only a focused edit that can be modified shows the edit format: with ",#.00", 1234.5 appears
  // as "1,234.50". Otherwise the display text is shown, which may carry units or other literals.
  if (FFocused && DataLink()->CanModify()) {
    const double V = FValue.AsDouble();
    ReformatEditText(FEditFormat.isEmpty() ? FloatToStr(V) : FormatFloat(FEditFormat, V));
  } else {
    setOwnText(GetDisplayText());
  }
}

void TCustomDBNumberEditEh::DataChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  // Must come before InternalSetValue, which formats with it.
  deriveEditFormat();
  if (TField* F = Field()) {
    bool Handled = false;
    Variant V = Null();
    if (OnGetFieldData) OnGetFieldData(this, V, Handled);
    // A handler that sets Handled replaces the field's value, and may supply null.
    InternalSetValue(Handled ? V : F->AsVariant());
  } else {
    InternalSetValue(IsDataIndepended() ? DataLink()->DataIndependentValue : Null());
  }
  UpdateEditReadOnly();
  FieldValueShown();
}

// Writes the number and not the text, so display formatting is not parsed back on the way to the
// field.
void TCustomDBNumberEditEh::WriteTextToDataLink() { DataLink()->SetValue(FValue); }

// A paste that is no number puts the text back and raises nothing.
void TCustomDBNumberEditEh::WMPaste(TMessage&) {
  if (!EditCanModify() || !Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  const String Previous = Text();
  try {
    // The clipboard must hold one number as a whole; it replaces the value and is not inserted at
    // the caret.
    const double V = StrToFloat(NormalizeNumberText(Clipboard()->AsText()));
    SetValue(Variant(ClampAndRound(V)));
    UpdateValueFromText();
  } catch (const Exception&) {
    setOwnText(Previous);
    SelectAll();
    if (CanFocus()) SetFocus();
  }
}

// ---------------------------------------------------------------------------
// stepping

void TCustomDBNumberEditEh::IncrementValue(bool IsIncrease) {
  if (FIncrement == 0 || !EditCanModify()) return;
  double V = FIncrement;
  if (!VarIsNull(FValue)) V = FValue.AsDouble() + (IsIncrease ? FIncrement : -FIncrement);
  // A step stops at a limit: from 99 by 5 with a maximum of 100 the value becomes 100.
  InternalSetValue(Variant(ClampAndRound(V)));
  if (Focused()) SelectAll();
}

void TCustomDBNumberEditEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDBEditEh::KeyDown(Key, Shift);
  // The base runs first, so a key it has cleared takes no step. A read-only edit leaves the arrows
  // alone.
  if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly()) {
    IncrementValue(Key == VK_UP);
    Key = 0;
  }
}

bool TCustomDBNumberEditEh::stepByWheel(TShiftState Shift, bool IsIncrease) {
  // False passes the wheel on, so an edit that cannot step does not swallow scrolling. Any held
  // key or mouse button in Shift also stops the step.
  if (!Focused() || !Shift.Empty() || ReadOnly() || !DataLink()->Edit()) return false;
  IncrementValue(IsIncrease);
  return true;
}

bool TCustomDBNumberEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // Stepping comes second: a wheel turn the base has handled must not change the value too.
  return TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos) || stepByWheel(Shift, /*IsIncrease=*/false);
}

bool TCustomDBNumberEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos) || stepByWheel(Shift, /*IsIncrease=*/true);
}

void TCustomDBNumberEditEh::EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                                    bool TopButton, bool&, bool& Handled) {
  // The top button steps up, the other one down. The press counts as handled even when the edit is
  // read-only, so that nothing else acts on it.
  if (Button->Style() == ebsUpDownEh || Button->Style() == ebsAltUpDownEh) {
    if (!ReadOnly() && DataLink()->Edit()) IncrementValue(TopButton);
    Handled = true;
    return;
  }
  if (DroppedDown()) return;
  EditButtonDropDown(Button, ButtonControl, Handled);
  SetNoClickCloseUp(true);
}

// ---------------------------------------------------------------------------
// the calculator

TWinControl* TCustomDBNumberEditEh::GetDropDownCalculator() {
  // Created on first use and kept for later drop-downs. The class must descend from TWinControl,
  // as the cast below does not check it.
  if (FDropDownCalculator) return FDropDownCalculator;
  TClass Class = PopupCalculatorClass();
  if (!Class) return nullptr;
  FDropDownCalculator = static_cast<TWinControl*>(Class->Create(this));
  FDropDownCalculator->AfterConstruction();
  return FDropDownCalculator;
}

void TCustomDBNumberEditEh::DropDown() {
  if (FCalculatorVisible) return;
  // Fired before the calculator is fetched, so a handler can still choose its class or change the
  // value.
  if (OnDropDown) OnDropDown(this);
  TWinControl* Calculator = GetDropDownCalculator();
  auto* Popup = dynamic_cast<IPopupCalculatorEh*>(Calculator);
  // Covers both no calculator and one without the interface; the edit then stays closed.
  if (!Popup) return;
  Calculator->HandleNeeded();
  Popup->SetValue(VarIsNull(FValue) ? Variant(0.0) : FValue);
  Popup->SetFlat(Flat());
  TCanvas Measure;
  Integer TextHeight = 0;
  MeasureOnScreen(&Measure, [&] { TextHeight = GetFontTextHeightEh(&Measure, Font(), /*WithExternalLeading=*/true); });
  Popup->SetCalculatorTextHeight(Variant(TextHeight));
  const Integer Align = UseRightToLeftAlignment() ? DropDownAlignRightEh : DropDownAlignLeftEh;
  const TPoint P = PlaceDropDownUnderControlEh(this, Calculator, Align);
  Popup->Show(P, TCloseWinCallbackProcEh(this, &TCustomDBNumberEditEh::calculatorClosed));
  FCalculatorVisible = true;
  // Opened without a button, so the dropped state names none; EditButtonDropDown fills in the real
  // one afterwards.
  if (!DroppedDown()) SetDroppedDownState(nullptr, nullptr);
  // HideCaret calls add up, so this one must be matched by the ShowCaret in CloseUp.
  if (HandleAllocated()) HideCaret(Handle());
  SetSelLength(0);
  FIgnoreNextDropDown = false;
}

// A close caused by a press on the drop-down button must not let that
// press open the calculator again.
void TCustomDBNumberEditEh::calculatorClosed(TWinControl*, bool Accept) {
  if (IsLeftPressInScreenRectEh(FIgnoreMouseScreenRect)) FIgnoreNextDropDown = true;
  CloseUp(Accept);
}

void TCustomDBNumberEditEh::EditButtonDropDown(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                               bool& Handled) {
  // The press that has just closed the calculator arrives here. It is swallowed once and the flag
  // cleared, so the next press opens it again.
  if (!FCalculatorVisible && FIgnoreNextDropDown) {
    FIgnoreNextDropDown = false;
    Handled = true;
    return;
  }
  if (ButtonControl) ButtonControl->SetAlwaysDown(true);
  TCustomDBEditEh::EditButtonDropDown(Button, ButtonControl, Handled);
  // Stored before opening, because calculatorClosed compares the closing press with this
  // rectangle.
  if (ButtonControl) FIgnoreMouseScreenRect = ScreenRectOfEh(ButtonControl);
  DropDown();
  if (FCalculatorVisible) SetDroppedDownState(Button, ButtonControl);
  Handled = true;
}

void TCustomDBNumberEditEh::CloseUp(bool Accept) {
  if (!FCalculatorVisible) return;
  // Cleared first: the messages and focus changes below can lead back here through WMKillFocus or
  // CMCancelMode, and the nested call must return at once.
  FCalculatorVisible = false;
  if (const HWND Captured = GetCapture()) SendMessage(Captured, WM_CANCELMODE, 0, 0);
  TWinControl* Calculator = FDropDownCalculator;
  auto* Popup = dynamic_cast<IPopupCalculatorEh*>(Calculator);
  TWinControl* Focus = FindControl(GetFocus());
  // Focus returns to the edit before the calculator hides; a hidden window cannot keep it.
  if (Focus && (Focus == Calculator || Focus->Parent() == Calculator)) SetFocus();
  if (Popup) Popup->Hide();
  if (HandleAllocated()) ShowCaret(Handle());
  ClearDroppedDownState();
  TCustomDBEditEh::CloseUp(Accept);
  if (Accept && Popup && !ReadOnly() && DataLink()->Edit()) {
    // An error or anything else that is no number is not taken.
    const Variant V = Popup->GetValue();
    if (VarIsNumeric(V)) InternalSetValue(V);
    if (Focused()) SelectAll();
  }
  // Comes last, so the handler already sees the accepted value.
  if (OnCloseUp) OnCloseUp(this, Accept);
}

void TCustomDBNumberEditEh::WndProc(TMessage& Message) {
  const bool Key = Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN;
  const WPARAM Code = Message.WParam;
  // Focus stays in the edit, so Backspace (8), Enter (13) and codes 32 to 126 are offered to the
  // calculator first. Escape (27) lies outside and reaches KeyPress, which cancels. A key the
  // calculator declines goes on to the edit.
  if (FCalculatorVisible && Key && (Code == 8 || Code == 13 || (Code >= 32 && Code <= 126)) &&
      SendToDroppedPopupEh(FDropDownCalculator, Message))
    return;
  TCustomDBEditEh::WndProc(Message);
}

void TCustomDBNumberEditEh::WMKillFocus(TWMSetFocus& Message) {
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
  if (!FCalculatorVisible || ComponentState().Contains(csDestroying)) return;
  // Focus moving into the calculator keeps it open; anywhere else cancels it.
  if (!IsInDroppedPopupEh(FDropDownCalculator, FindControl(Message.FocusedWnd))) CloseUp(false);
}

void TCustomDBNumberEditEh::CMCancelMode(TCMCancelMode& Message) {
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
  if (!FCalculatorVisible) return;
  TControl* From = Message.Sender;
  // A press on the edit's own text closes the calculator, while one on a control inside the edit,
  // such as its button, does not count as outside. No sender at all closes it too.
  const bool Inside = From && From != this &&
                      (From == FDropDownCalculator || ContainsControl(From) || From->Parent() == FDropDownCalculator);
  if (!Inside) CloseUp(false);
}

void TCustomDBNumberEditEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  // The open calculator has first claim; the base sees the key only when it is not taken.
  if (PopupTakesSpecialKeyEh(FCalculatorVisible, reinterpret_cast<TMessage&>(Message))) return;
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

void TCustomDBNumberEditEh::CMMouseWheel(TCMMouseWheel& Message) {
  if (PopupTakesWheelEh(FDropDownCalculator, FCalculatorVisible, reinterpret_cast<TMessage&>(Message))) return;
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

// ---------------------------------------------------------------------------
// TDBNumberEditEh

// The edit's published properties, then the number's own.
void TDBNumberEditEh::DescribeProperties(TPropertyTable& Props) {
  // The Stored tests keep values borrowed from the field out of the saved form, where they would
  // become fixed settings. DecimalPlaces is saved only when it is not 2, so that default must
  // match the member's starting value.
  TDBEditEh::DescribeProperties(Props);
  using N = TCustomDBNumberEditEh;
  Props.Add<N>("currency", &N::Currency, &N::SetCurrency).Stored(&N::IsCurrencyStored);
  Props.Add<N>("DecimalPlaces", &N::DecimalPlaces, &N::SetDecimalPlaces).Default(Cardinal(2));
  Props.Add<N>("DisplayFormat", &N::DisplayFormat, &N::SetDisplayFormat).Stored(&N::IsDisplayFormatStored);
  Props.Add<N>("Increment", &N::Increment, &N::SetIncrement).Stored(&N::IsIncrementStored);
  Props.Add<N>("MaxValue", &N::MaxValue, &N::SetMaxValue).Stored(&N::IsMaxValueStored);
  Props.Add<N>("MinValue", &N::MinValue, &N::SetMinValue).Stored(&N::IsMinValueStored);
}
