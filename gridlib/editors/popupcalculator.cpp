/*
 * Wraps one calculator control in a drop-down form and turns its keys into an accepted or
 * cancelled close. Show stores the caller's callback and opens the form without waiting;
 * calculatorKey sets the modal result and closes; closed then frees the parameter objects and
 * reports to the callback. The form's size follows the calculator, so whatever changes the
 * calculator's size has to be followed by UpdateSize.
 */
#include "gridlib/editors/popupcalculator.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/editors/calculator.h"
#include "gridlib/editors/dropdowncall.h"
#include "gridlib/editors/speedbutton.h"
#include "platform/ui/graphics/edges.h"

#include <cmath>

using namespace gdi;

TPopupCalculatorFormEh::TPopupCalculatorFormEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  SetFormElements({});
  SetKeyPreview(true);
  SetFormStyle(fsStayOnTop);
  Calculator = new TCalculatorEh(this);
  Calculator->SetParent(this);
  Calculator->SetBounds(0, 0, Calculator->Width(), Calculator->Height());
  Calculator->SetDisplayValue(0);
  // The calculator offers each key it processes to the form, which is how Enter, "=" and Esc can
  // close the drop-down.
  Calculator->OnProcessKey = TKeyPressEvent(this, &TPopupCalculatorFormEh::calculatorKey);
  SetActiveControl(Calculator);
  UpdateSize();
}

// ---------------------------------------------------------------------------
// properties

Variant TPopupCalculatorFormEh::Value() {
  if (Calculator->Status() == csErrorEh) return VarAsError(-1);
  const double V = Calculator->DisplayValue();
  // An overflow is no number for the caller to take.
  if (!std::isfinite(V)) return VarAsError(-1);
  return Variant(V);
}

void TPopupCalculatorFormEh::SetValue(const Variant& Value) {
  // The clear comes first so that it cannot take away the number set next.
  Calculator->Clear();
  Calculator->SetDisplayValue(Value.AsDouble());
}

bool TPopupCalculatorFormEh::Flat() const { return Calculator->Flat(); }
void TPopupCalculatorFormEh::SetFlat(bool Value) { Calculator->SetFlat(Value); }
// The caption of the equals button is the state itself: "Ok" stands there when nothing waits to be
// computed. Changing that text in the calculator would stop Enter from closing.
bool TPopupCalculatorFormEh::EnterCanClose() const { return Calculator->spEqual->Caption() == QLatin1String("Ok"); }

void TPopupCalculatorFormEh::SetCalculatorTextHeight(const Variant& Value) {
  const Integer Height = Value.AsInteger();
  if (Height == Calculator->TextHeight()) return;
  Calculator->SetTextHeight(Height);
  UpdateSize();
}

// ---------------------------------------------------------------------------
// opening and closing

void TPopupCalculatorFormEh::Show(const TPoint& Pos, const TCloseWinCallbackProcEh& CloseCallback) {
  OnCloseCallback = CloseCallback;
  auto* Params = new TDynVarsEh(this);
  auto* SysParams = new TEditControlDropDownFormSysParams;
  // A rectangle without width or height stands in for the control to drop from, so Pos alone
  // places the form. Both parameter objects are handed over here and deleted in closed.
  ExecuteNomodal(TRect(Pos.X, Pos.Y, Pos.X, Pos.Y), nullptr, daLeft, Params, SysParams,
                 TDropDownFormCallbackProcEh(this, &TPopupCalculatorFormEh::closed));
}

void TPopupCalculatorFormEh::closed(TCustomForm*, bool Accept, TDynVarsEh* DynParams,
                                    TDropDownFormSysParams* SysParams) {
  delete DynParams;
  delete SysParams;
  // Runs last, after the parameters are gone, and may be empty when Show was given no callback.
  if (OnCloseCallback) OnCloseCallback(this, Accept);
}

// Enter and "=" close only once nothing waits: the first Enter computes.
void TPopupCalculatorFormEh::calculatorKey(TObject*, Char& Key) {
  if ((Key == CarriageReturn || Key == u'=') && EnterCanClose()) {
    // The result has to be set before Close, since it is what tells an accepted close from a
    // cancelled one.
    SetModalResult(mrOk);
    Close();
  } else if (Key == Escape) {
    SetModalResult(mrCancel);
    Close();
  }
}

// ---------------------------------------------------------------------------
// size and frame

void TPopupCalculatorFormEh::UpdateSize() {
  TCustomDropDownFormEh::UpdateSize();
  Calculator->HandleNeeded();
  // Each side gets the 2 pixel frame: a calculator 200 wide makes the form 204 wide and then sits
  // at (2, 2).
  SetBounds(Left(), Top(), Calculator->Width() + 2 * FrameWidth, Calculator->Height() + 2 * FrameWidth);
  SetClientWidth(Calculator->Width() + 2 * FrameWidth);
  SetClientHeight(Calculator->Height() + 2 * FrameWidth);
  Calculator->SetBounds(FrameWidth, FrameWidth, Calculator->Width(), Calculator->Height());
}

void TPopupCalculatorFormEh::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomDropDownFormEh::AlignControls(AControl, Rect);
  // Calculator is null until the constructor has made it, and there is nothing to fit before that.
  if (Calculator) UpdateSize();
}

void TPopupCalculatorFormEh::PaintFormBorder() {
  TRect R = ClientRect();
  OffsetRect(R, -R.Left, -R.Top);
  TCanvas* C = Canvas();
  C->Pen()->SetColor(GetStyledSystemColorEh(cl3DDkShadow));
  C->Rectangle(R);
  // One pixel for the outer rectangle and one for the raised edge drawn inside it use up the
  // FrameWidth of 2 that UpdateSize keeps free.
  InflateRect(R, -1, -1);
  DrawEdge(C->Handle(), &R, BDR_RAISEDINNER, BF_RECT);
}
