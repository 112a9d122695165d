/*
 * Draws and drives the small editor controls. A TTeeButton paints as a plain button and then hands
 * DrawSymbol a chart canvas over the same device context. TButtonColor fills that symbol with a
 * colour from a callback, a linked property or its own field, and a click sends the colour through
 * the dialog and back. TComboFlat lets the base class paint and handle messages first, then covers
 * the edge with a flat frame when showsFlat allows it. Mouse and focus messages meet in setInside,
 * which forces the repaint.
 */
#include "chartlib/canvas/teecontrols.h"

#include "chartlib/canvas/canvasunit_p.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/drawtext.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <cassert>

using namespace gdi;

namespace {

// The symbol width beside a caption when SymbolWidth is automatic.
constexpr Integer CaptionSymbolWidth = 19;

constexpr Integer FlatComboHeight = 21;
constexpr Integer FlatComboItemHeight = 13;

// The colour buttons' saved custom colours, made on first use.
TStringList* savedCustomColors() {
  TCanvasUnitState* S = CanvasUnitState();
  assert(S && "colour dialogs run between the canvas unit's start-up and shutdown");
  if (!S->CustomColors) S->CustomColors = std::make_unique<TStringList>();
  return S->CustomColors.get();
}

}  // namespace

// ---------------------------------------------------------------------------
// TTeeButton

TTeeButton::TTeeButton(TComponent* AOwner) : TButton(AOwner) {}

void TTeeButton::DescribeProperties(TPropertyTable& Props) {
  Props.Add("SymbolWidth", &TTeeButton::SymbolWidth, &TTeeButton::SetSymbolWidth).Default(0);
  Props.Add("SymbolVisible", &TTeeButton::SymbolVisible, &TTeeButton::SetSymbolVisible).Default(true);
}

void TTeeButton::LinkProperty(TObject* AInstance, const String& PropName) {
  FInstance = AInstance;
  // Cleared before anything else, so property info of the previous instance is not used with the
  // new one.
  FInfo = nullptr;
  if (!AInstance) return;
  if (!PropName.isEmpty()) FInfo = GetPropInfo(AInstance, PropName);
  Invalidate();
}

void TTeeButton::SetSymbolWidth(Integer Value) {
  if (FSymbolWidth == Value) return;
  FSymbolWidth = Value;
  Invalidate();
}

void TTeeButton::SetSymbolVisible(bool Value) {
  if (FSymbolVisible == Value) return;
  FSymbolVisible = Value;
  Repaint();
}

TRect TTeeButton::SymbolRect() {
  const Integer W = Width(), H = Height();
  const Integer Q = H / 4;
  // A 75 by 24 button with a caption and SymbolWidth 0 has Q = 6 and SymbolW = 19, giving (56, 6,
  // 69, 18). Without the caption SymbolW stays 0 and M = 9 gives (9, 6, 66, 18).
  const Integer SymbolW = FSymbolWidth == 0 && !Caption().isEmpty() ? CaptionSymbolWidth : FSymbolWidth;
  if (SymbolW != 0) return Rect(W - SymbolW, H - 3 * Q, W - 6, H - Q);
  const Integer M = std::max(Integer(4), W / 8);
  return Rect(M, H - 3 * Q, W - M, H - Q);
}

void TTeeButton::DrawSymbol(TTeeCanvas*) {}

void TTeeButton::DrawContent(bool Down) {
  if (!FSymbolVisible || Caption().isEmpty()) {
    TButton::DrawContent(Down);
    return;
  }
  TRect R = ClientRect();
  // The caption gets only the room left of the symbol; a pressed button then shifts it by one
  // pixel.
  R.Right = SymbolRect().Left;
  if (Down) OffsetRect(R, 1, 1);
  DrawCaption(R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TTeeButton::PaintWindow(HDC DC) {
  TButton::PaintWindow(DC);
  TCanvas Surface;
  Surface.SetHandle(DC);
  // Declared after Surface and so destroyed before it, since Chart refers to that canvas.
  TTeeCanvas3D Chart;
  Chart.SetReferenceCanvas(&Surface);
  DrawSymbol(&Chart);
}

// ---------------------------------------------------------------------------
// TButtonColor

TButtonColor::TButtonColor(TComponent* AOwner) : TTeeButton(AOwner) {}

void TButtonColor::DescribeProperties(TPropertyTable& Props) {
  Props.Add("FullOpen", &TButtonColor::FullOpen, &TButtonColor::SetFullOpen).Default(true);
}

TColor TButtonColor::SymbolColor() {
  if (GetColorProc) return GetColorProc();
  if (Instance() && Info()) return TColor(GetOrdProp(Instance(), Info()));
  return FSymbolColor;
}

void TButtonColor::SetSymbolColor(TColor Value) {
  if (Value == FSymbolColor) return;
  // With a link the value goes to the property only; FSymbolColor catches up when DrawSymbol next
  // reads the colour.
  if (Instance() && Info())
    SetOrdProp(Instance(), Info(), Value);
  else
    FSymbolColor = Value;
  Invalidate();
}

void TButtonColor::DrawSymbol(TTeeCanvas* ACanvas) {
  if (!Enabled() || !SymbolVisible()) return;
  FSymbolColor = SymbolColor();
  if (FSymbolColor == clNone) return;
  ACanvas->Brush()->SetColor(TTeeCanvas::ColorFrom(FSymbolColor, 0));
  ACanvas->Rectangle(SymbolRect());
}

void TButtonColor::Click() {
  TColor Chosen = SymbolColor();
  const TColorDialogOptions Options = FFullOpen ? TColorDialogOptions{cdFullOpen} : TColorDialogOptions{};
  // Cancelling and confirming the same colour both end here, so OnClick fires only after a
  // different colour was chosen.
  if (!EditColor(this, Chosen, Options)) return;
  SetSymbolColor(Chosen);
  Repaint();
  TTeeButton::Click();
}

TColor TButtonColor::Edit(TComponent* AOwner, TColor AColor, TColorDialogOptions AOptions) {
  auto* Dialog = new TColorDialog(AOwner);
  // Frees the dialog on each way out, including an exception; the returned colour is copied before
  // this runs.
  const TScopeExit FreeDialog([Dialog] { Dialog->Free(); });
  Dialog->Color = AColor;
  Dialog->Options = AOptions;
  TStringList* Saved = savedCustomColors();
  // The shared list is loaded before the dialog runs and written back only after it is confirmed,
  // so cancelling leaves the saved colours as they were.
  Dialog->CustomColors()->Assign(Saved);
  if (!Dialog->Execute()) return AColor;
  Saved->Assign(Dialog->CustomColors());
  return Dialog->Color;
}

bool TButtonColor::EditColor(TComponent* AOwner, TColor& AColor, TColorDialogOptions AOptions) {
  const TColor Old = AColor;
  AColor = Edit(AOwner, AColor, AOptions);
  return AColor != Old;
}

// ---------------------------------------------------------------------------
// TComboFlat

TComboFlat::TComboFlat(TComponent* AOwner) : TComboBox(AOwner) {
  SetItemHeight(FlatComboItemHeight);
  SetHeight(FlatComboHeight);
  SetStyle(csDropDownList);
  if (CanvasJapaneseUser()) {
    Font()->SetName(TeeDefaultFontName());
    Font()->SetSize(TeeDefaultFontSize());
  }
}

void TComboFlat::DescribeProperties(TPropertyTable& Props) {
  // These defaults repeat the constructor's values: streaming leaves out a property equal to its
  // default, so changing one without the other would load wrong values.
  Props.Override("Style").Default(csDropDownList);
  Props.Override("ItemHeight").Default(FlatComboItemHeight);
  Props.Add("DropDownWidth", &TComboFlat::DropDownWidth, &TComboFlat::SetDropDownWidth)
      .Stored(&TComboFlat::dropDownWidthStored);
}

const TMessageMap& TComboFlat::MessageMap() {
  static const TMessageMap Map(TComboBox::MessageMap(), {
      {CM_MOUSEENTER, &TComboFlat::CMMouseEnter},
      {CM_MOUSELEAVE, &TComboFlat::CMMouseLeave},
      {CM_ENTER, &TComboFlat::CMEnter},
      {CM_EXIT, &TComboFlat::CMExit},
      {WM_NCPAINT, &TComboFlat::WMNCPaint},
  });
  return Map;
}

void TComboFlat::Add(const String& Item) { Items()->Add(Item); }

String TComboFlat::CurrentItem() const {
  const Integer Index = ItemIndex();
  return Index == -1 ? String() : Items()->Strings(Index);
}

TObject* TComboFlat::SelectedObject() const {
  const Integer Index = ItemIndex();
  return Index == -1 ? nullptr : Items()->Objects(Index);
}

// Reading creates the window if there is none yet, and so does asking whether the property is
// stored.
Integer TComboFlat::DropDownWidth() {
  HandleNeeded();
  return DroppedWidth();
}

void TComboFlat::SetDropDownWidth(Integer Value) {
  HandleNeeded();
  SetDroppedWidth(Value);
}

bool TComboFlat::dropDownWidthStored() { return DropDownWidth() != Width(); }

void TComboFlat::Paint() {
  TComboBox::Paint();
  if (showsFlat()) drawFlatFrame();
}

void TComboFlat::CMMouseEnter(TCMMouseEnter& Message) {
  DispatchAs<TComboBox>(Message);
  // With a Control named, the mouse has not entered the combo box itself and the state stays.
  if (!Message.Control) setInside(true);
}

void TComboFlat::CMMouseLeave(TCMMouseLeave& Message) {
  DispatchAs<TComboBox>(Message);
  if (!Message.Control) setInside(false);
}

void TComboFlat::CMEnter(TMessage& Message) {
  DispatchAs<TComboBox>(Message);
  // showsFlat tests the focus itself; this call clears the hover state and forces the repaint.
  setInside(false);
}

void TComboFlat::CMExit(TMessage& Message) {
  DispatchAs<TComboBox>(Message);
  setInside(false);
}

void TComboFlat::WMNCPaint(TMessage& Message) {
  DispatchAs<TComboBox>(Message);
  if (showsFlat()) drawFlatFrame();
}

// Repaints even when the value is unchanged, because CMEnter and CMExit need the frame redrawn for
// the new focus state.
void TComboFlat::setInside(bool Value) {
  FInside = Value;
  // the frame lies outside the client area, so it is repainted too
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
}

bool TComboFlat::showsFlat() { return !FInside && !Focused(); }

void TComboFlat::drawFlatFrame() {
  const HWND Window = Handle();
  const HDC DC = GetWindowDC(Window);
  const TScopeExit Release([Window, DC] { ReleaseDC(Window, DC); });
  TCanvas C;  // leaves the DC before it is released
  C.SetHandle(DC);
  // An empty brush makes each Rectangle an outline, so what lies inside is kept.
  C.Brush()->SetStyle(bsClear);
  TRect R = Rect(0, 0, Width(), Height());
  C.Pen()->SetColor(clBtnFace);
  C.Rectangle(R);
  InflateRect(R, -1, -1);
  C.Rectangle(R);
  R = Rect(0, 0, Width(), Height());
  // For a 145 by 21 control and an SM_CYSIZE of 22 the strip is (125, 1, 145, 20).
  const TRect Strip = Rect(R.Right - GetSystemMetrics(SM_CYSIZE) + 2, R.Top + 1, R.Right, R.Bottom - 1);
  C.Pen()->SetColor(clWindow);
  C.Rectangle(Strip);
  C.MoveTo(R.Right - 1, R.Top);
  C.LineTo(R.Right - 1, R.Bottom);
}
