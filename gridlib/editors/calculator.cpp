/*
 * Runs a desk calculator whose working value is the display text itself: digits edit the caption,
 * while arithmetic parses it and writes the result back. Buttons, typed characters and Delete
 * reach ProcessKey, then DefaultProcessKey, which edits the number or hands operators to
 * operatorKey. FStatus decides whether a digit starts a new number or extends the one shown, and
 * whether a pending operation is due. FOperand and FOperator carry the left side from one operator
 * to the next. Clear resets display, status, operator and operand, and is the only way out of the
 * error state.
 */
#include "gridlib/editors/calculator.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/editors/speedbutton.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/window.h"

#include <cmath>
#include <limits>

using namespace gdi;

namespace {

// One row of the button table. Positions are pixels inside the control before SetTextHeight
// rescales anything; Red picks a red caption over a blue one.
struct TCalculatorButton {
  const char* Caption;
  int Left, Top, Width, Height;
  // Travels through the button's Tag to ProcessKey, so a click equals typing this character.
  // Letters are upper case because ProcessKey raises a to z before they are compared.
  char16_t Key;
  bool Red;
};

// The buttons of the calculator's layout, in its table's order.
constexpr TCalculatorButton Layout[TCalculatorEh::ButtonCount] = {
    {"7", 6, 29, 34, 28, u'7', false},      {"8", 43, 29, 34, 28, u'8', false},
    {"9", 81, 29, 34, 28, u'9', false},     {"4", 6, 60, 34, 28, u'4', false},
    {"5", 43, 60, 34, 28, u'5', false},     {"6", 81, 60, 34, 28, u'6', false},
    {"1", 6, 91, 34, 28, u'1', false},      {"2", 43, 91, 34, 28, u'2', false},
    {"3", 81, 91, 34, 28, u'3', false},     {"0", 6, 122, 34, 28, u'0', false},
    {"+/-", 43, 122, 34, 28, u'I', false},  {".", 81, 122, 34, 28, u'.', false},
    {"/", 118, 29, 34, 28, u'/', true},     {"*", 118, 60, 34, 28, u'*', true},
    {"-", 118, 91, 34, 28, u'-', true},     {"+", 118, 122, 34, 28, u'+', true},
    {"sqrt", 156, 29, 34, 28, u'S', false}, {"%", 156, 60, 34, 28, u'%', false},
    {"1/x", 156, 91, 34, 28, u'R', false},  {"C", 194, 29, 34, 59, u'C', true},
    {"<-", 194, 91, 34, 28, u'\b', true},   {"Ok", 156, 122, 72, 28, u'=', true},
};

// Enter, "%" and "=" count as operators because they too complete the pending operation. Once
// stored in FOperator they match no arithmetic branch, so the next number typed stands alone.
bool isOperator(Char Key) {
  return Key == CarriageReturn || Key == u'%' || Key == u'*' || Key == u'+' || Key == u'-' || Key == u'/' ||
         Key == u'=';
}

// The texts the platform writes for non-finite numbers, read back as
// their values: an overflow leaves them on the display.
bool readNonFinite(const String& Text, double& Value) {
  // The match is exact, and Value keeps its content when nothing matches.
  if (Text == QLatin1String("INF")) Value = std::numeric_limits<double>::infinity();
  else if (Text == QLatin1String("-INF")) Value = -std::numeric_limits<double>::infinity();
  else if (Text == QLatin1String("NAN")) Value = std::numeric_limits<double>::quiet_NaN();
  else return false;
  return true;
}

// Text that is neither a non-finite name nor a number makes StrToFloat raise, so callers convert
// before they change the display.
double textToNumber(const String& Text) {
  const String T = Trim(Text);
  double Value = 0;
  if (readNonFinite(T, Value)) return Value;
  return StrToFloat(T);
}

}  // namespace

const TMessageMap& TCalculatorEh::MessageMap() {
  // Built once, on first use, and chained to the parent's map so that messages not listed here
  // still reach the base handlers.
  static const TMessageMap Map(TCustomControlEh::MessageMap(), {
      {CM_BIDIMODECHANGED, &TCalculatorEh::CMBiDiModeChanged},
      {WM_GETDLGCODE, &TCalculatorEh::WMGetDlgCode},
  });
  return Map;
}

TCalculatorEh::TCalculatorEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  FPixelsPerInch = Screen ? Screen->PixelsPerInch() : 96;
  buildLayout();
}

// The control owns the panel, the label and the buttons, so they are destroyed with it. The
// label's parent is the panel, which it fills.
void TCalculatorEh::buildLayout() {
  SetBounds(Left(), Top(), 233, 154);
  SetColor(clBtnFace);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetTabStop(true);
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetBounds(6, 4, 222, 21);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetBorderWidth(2);
  Panel1->SetColor(clWindow);
  Panel1->SetParentBackground(false);
  TextBox = new TLabel(this);
  TextBox->SetParent(Panel1);
  TextBox->SetAlign(alClient);
  TextBox->SetAlignment(taRightJustify);
  TextBox->SetLayout(tlCenter);
  TextBox->SetCaption("0");
  for (Integer I = 0; I < ButtonCount; ++I) {
    const TCalculatorButton& L = Layout[I];
    auto* B = new TSpeedButtonEh(this);
    B->SetParent(this);
    B->SetBounds(L.Left, L.Top, L.Width, L.Height);
    B->SetCaption(L.Caption);
    B->SetFlat(true);
    B->SetLayout(blGlyphBottomEh);
    B->SetTransparent(false);
    B->SetTag(NativeInt(L.Key));
    B->Font()->SetColor(L.Red ? clRed : clBlue);
    B->OnClick = TNotifyEvent(this, &TCalculatorEh::SpeedButtonClick);
    FButtons[size_t(I)] = B;
  }
  // Relies on "Ok" being the last row of the table; UpdateEqualButton rewrites this button's
  // caption.
  spEqual = FButtons.back();
}

// The border is fixed when the window is created, which is why SetBorderStyle has to recreate it.
void TCalculatorEh::CreateParams(TCreateParams& Params) {
  TCustomControlEh::CreateParams(Params);
  if (FBorderStyle != bsSingle) return;
  if (Ctl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

// Reapplies the styled colours at each window creation, replacing the plain system colours set by
// buildLayout.
void TCalculatorEh::CreateWnd() {
  TCustomControlEh::CreateWnd();
  SetColor(GetStyledSystemColorEh(clBtnFace));
  Panel1->SetColor(GetStyledSystemColorEh(clWindow));
  TextBox->SetColor(GetStyledSystemColorEh(clWindow));
  TextBox->Font()->SetColor(GetStyledSystemColorEh(clWindowText));
}

// Reads the live window's styles rather than FBorderStyle, so the answer is 0 until a window
// exists.
Integer TCalculatorEh::GetFrameWidth() {
  if (!HandleAllocated()) return 0;
  if (GetWindowLong(Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return 2;
  return (GetWindowLong(Handle(), GWL_STYLE) & WS_BORDER) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// properties

String TCalculatorEh::DisplayText() const { return TextBox->Caption(); }

double TCalculatorEh::DisplayValue() {
  // The error text is not a number, so this state must be caught before parsing.
  if (FStatus == csErrorEh) return 0;
  return textToNumber(TextBox->Caption());
}

// Rounds to 15 significant digits. operatorKey reads its operand back from the display, so later
// steps use the rounded value: 1 / 3 * 3 = shows 0.999999999999999.
void TCalculatorEh::SetDisplayValue(double Value) { TextBox->SetCaption(FloatToStrF(Value, ffGeneral, 15, 0)); }

void TCalculatorEh::SetTextHeight(Integer Value) {
  // Zero and below are refused because the stored height is the divisor of the next rescale. Going
  // from 13 to 26 doubles the control; while loading, the height is only recorded.
  if (Value == FTextHeight || Value <= 0) return;
  if (!ComponentState().Contains(csLoading)) ChangeScale(Value, FTextHeight, false);
  FTextHeight = Value;
}

void TCalculatorEh::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

Integer TCalculatorEh::PixelsPerInch() const {
  if (FPixelsPerInch != 0) return FPixelsPerInch;
  return Screen ? Screen->PixelsPerInch() : 96;
}

void TCalculatorEh::SetPixelsPerInch(Integer Value) {
  // Values from 1 to 35 and negative ones are ignored; 0 goes back to following the screen.
  if (Value != 0 && Value <= 35) return;
  if (ComponentState().Contains(csLoading) && FPixelsPerInch == 0) return;
  FPixelsPerInch = Value;
}

// ---------------------------------------------------------------------------
// keys

void TCalculatorEh::SpeedButtonClick(TObject* Sender) {
  ProcessKey(Char(ushort(static_cast<TComponent*>(Sender)->Tag())));
}

void TCalculatorEh::ProcessKey(Char Key) {
  if (Key >= u'a' && Key <= u'z') Key = Key.toUpper();
  // The handler sees the upper-cased key and may replace it, or set it to 0 to swallow it.
  if (OnProcessKey) OnProcessKey(this, Key);
  if (Key != Char(0)) DefaultProcessKey(Key);
}

void TCalculatorEh::DefaultProcessKey(Char Key) {
  // In the error state everything but "C" stops here, Escape included, so no branch below tries to
  // edit or parse the error text.
  if (FStatus == csErrorEh && Key != u'C') {
    UpdateEqualButton();
    return;
  }
  const Char Separator = FormatSettings().DecimalSeparator;
  String Display = TextBox->Caption();
  if (Key == Separator || Key == u',' || Key == u'.') {
    // A fresh number starts as "0", so the separator alone gives "0" plus the separator. Point and
    // comma both enter the locale's separator, and a second one is ignored.
    BeginNumber();
    if (!TextBox->Caption().contains(Separator)) TextBox->SetCaption(TextBox->Caption() + Separator);
  } else if (Key == CtrlC) {
    DoCopy();
  } else if (Key == CtrlV) {
    Paste();
  } else if (Key == Backspace) {
    // BeginNumber may replace the caption, so it is read again afterwards. Backspace on a finished
    // result therefore leaves "0"; while typing, "-5" also becomes "0" rather than a lone minus.
    BeginNumber();
    Display = TextBox->Caption();
    if (Display.size() == 1 || (Display.size() == 2 && Display.at(0) == u'-'))
      TextBox->SetCaption("0");
    else
      TextBox->SetCaption(Display.left(Display.size() - 1));
  } else if (Key >= u'0' && Key <= u'9') {
    BeginNumber();
    Display = TextBox->Caption();
    // A lone zero gives way to the digit, so 0 then 7 reads 7. Pos counts from 1, so a leading
    // minus raises the limit below to 16 characters; a display with an exponent takes no more
    // digits.
    if (Display == QLatin1String("0")) Display.clear();
    // Digits and the separator take at most 15 places; a sign is extra.
    if (!Display.contains(u'E') && Display.size() < 15 + Pos("-", Display)) Display += Key;
    TextBox->SetCaption(Display);
  } else if (isOperator(Key)) {
    operatorKey(Key);
  } else if (Key == Escape || Key == u'C') {
    Clear();
  } else if (Key == u'I') {
    // FStatus stays as it is, so typing can go on: 5, sign change, 3 gives -53.
    SetDisplayValue(-DisplayValue());
  } else if ((Key == u'R' || Key == u'S') && FStatus != csErrorEh) {
    // Marks the result as finished, so the next digit starts a new number. It has to come before
    // SetError, which sets its own status.
    FStatus = csFirstEh;
    const double V = DisplayValue();
    if (Key == u'R' ? V == 0 : V < 0)
      SetError();
    else
      SetDisplayValue(Key == u'R' ? 1 / V : std::sqrt(V));
  }
  UpdateEqualButton();
}

// Applies the pending operator only if a number was typed since the last one, so of two operators
// in a row the second just replaces the first. Evaluation runs strictly left to right: 2 + 3 * 4 =
// shows 5, then 20.
void TCalculatorEh::operatorKey(Char Key) {
  if (FStatus == csValidEh) {
    FStatus = csFirstEh;
    double V = DisplayValue();
    // For + and - the percentage is taken of the stored operand: 200 + 10 % adds 20 and shows 220.
    // For * and / it is a plain fraction: 200 * 10 % shows 20.
    if (Key == u'%') {
      if (FOperator == u'*' || FOperator == u'/')
        V = V / 100;
      else if (FOperator == u'+' || FOperator == u'-')
        V = FOperand * V / 100;
    }
    if (FOperator == u'*')
      SetDisplayValue(FOperand * V);
    else if (FOperator == u'+')
      SetDisplayValue(FOperand + V);
    else if (FOperator == u'-')
      SetDisplayValue(FOperand - V);
    else if (FOperator == u'/') {
      if (V == 0)
        SetError();
      else
        SetDisplayValue(FOperand / V);
    }
  }
  FOperator = Key;
  // After a division by zero DisplayValue answers 0, so the error text is never parsed here.
  FOperand = DisplayValue();
}

void TCalculatorEh::KeyPress(Char& Key) {
  TCustomControlEh::KeyPress(Key);
  // The base class runs first, and a key it has set to 0 goes no further.
  if (Key != Char(0)) ProcessKey(Key);
}

void TCalculatorEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControlEh::KeyDown(Key, Shift);
  // Delete produces no character message, so KeyPress would not see it.
  if (Key == VK_DELETE) ProcessKey(u'C');
}

// Answers true even in the error state, so the wheel message counts as handled although the
// display stays.
bool TCalculatorEh::stepByWheel(double Step) {
  if (FStatus != csErrorEh) SetDisplayValue(DisplayValue() + Step);
  return true;
}

bool TCalculatorEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return TCustomControlEh::DoMouseWheelDown(Shift, MousePos) || stepByWheel(-1);
}

bool TCalculatorEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TCustomControlEh::DoMouseWheelUp(Shift, MousePos) || stepByWheel(1);
}

void TCalculatorEh::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS; }

void TCalculatorEh::CMBiDiModeChanged(TMessage& Message) {
  DispatchAs<TCustomControlEh>(Message);
  TextBox->SetAlignment(UseRightToLeftReading() ? taLeftJustify : taRightJustify);
}

// ---------------------------------------------------------------------------
// small operations

void TCalculatorEh::BeginNumber() {
  // Only the first edit after a result clears the display; later calls return here and keep the
  // digits typed so far.
  if (FStatus != csFirstEh) return;
  FStatus = csValidEh;
  TextBox->SetCaption("0");
}

void TCalculatorEh::Clear() {
  FStatus = csFirstEh;
  SetDisplayValue(0);
  FOperator = u'=';
  FOperand = 0;
  UpdateEqualButton();
}

void TCalculatorEh::SetError() {
  FStatus = csErrorEh;
  TextBox->SetCaption(GetGridLibLanguageConsts()->CalculatorError);
}

void TCalculatorEh::UpdateEqualButton() {
  // While 3 is typed in 7 + 3 the button reads "="; once evaluated, FStatus is csFirstEh and it
  // reads "Ok" again.
  const bool Waiting = FOperand != 0 && FStatus == csValidEh &&
                       (FOperator == u'*' || FOperator == u'+' || FOperator == u'-' || FOperator == u'/');
  spEqual->SetCaption(Waiting ? "=" : "Ok");
}

void TCalculatorEh::DoCopy() { Clipboard()->SetAsText(TextBox->Caption()); }

void TCalculatorEh::Paste() {
  if (!Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  // FStatus is not touched, so after a result the next digit replaces the pasted number.
  SetDisplayValue(textToNumber(Clipboard()->AsText()));
}

// ---------------------------------------------------------------------------
// stored form

void TCalculatorEh::DescribeProperties(TPropertyTable& Props) {
  using C = TCalculatorEh;
  // Each default must equal what a new control starts with, because a property at its default is
  // left out of the stored form.
  Props.Add<C>("BorderStyle", &C::BorderStyle, &C::SetBorderStyle).Default(bsNone);
  Props.Add<C>("Flat", &C::Flat, &C::SetFlat).Default(false);
  Props.Add<C>("ClientWidth", &C::StreamClientWidth, &C::SetStreamClientWidth).Stored(false);
  Props.Add<C>("ClientHeight", &C::StreamClientHeight, &C::SetStreamClientHeight).Stored(false);
  Props.Add<C>("OldCreateOrder", &C::OldCreateOrder, &C::SetOldCreateOrder).Stored(false);
  Props.Add<C>("PixelsPerInch", &C::PixelsPerInch, &C::SetPixelsPerInch).Stored(false);
  Props.Add<C>("TextHeight", &C::TextHeight, &C::SetTextHeight).Default(DesignTextHeight);
  Props.Add<TControl>("Color", &TControl::Color, &TControl::SetColor);
  Props.Add<TControl>("Font", &TControl::Font, &TControl::SetFont);
  Props.Add<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
}
