/*
 * Keeps the settings of a zoom drag and bends the dragged corner to a wanted proportion. The
 * brush, the pen and the history list are made on first read, so Assign and the stored checks use
 * the fields or the Has methods and leave an unused one unmade. CorrectAspectRatio needs the
 * drag's start in X0 and Y0 beforehand and leaves its result in X1 and Y1.
 */
#include "chartlib/engine/teezoom.h"

#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"

#include <cmath>

// ---------------------------------------------------------------------------
// the band's pen and brush

TTeeZoomPen::TTeeZoomPen() : TTeePen(TNotifyEvent()) {
  SetInitialColor(clSilver);
  SetWidth(3);
  DefaultWidth = 3;
  InitEndStyle(esFlat);
}

void TTeeZoomPen::DescribeProperties(TPropertyTable& Props) {
  Props.Override("Color").NoDefault().Stored(&TTeeZoomPen::isColorStored);
}

TTeeZoomBrush::TTeeZoomBrush() : TTeeBrush(TNotifyEvent()) {
  InitColor(clWhite);
  SetStyle(bsClear);
}

void TTeeZoomBrush::DescribeProperties(TPropertyTable& Props) { Props.Override("Style").Default(bsClear); }

// ---------------------------------------------------------------------------
// TTeeZoom

TTeeZoom::TTeeZoom() = default;
TTeeZoom::~TTeeZoom() = default;

void TTeeZoom::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Allow", &TTeeZoom::Allow, &TTeeZoom::SetAllow).Default(true);
  Props.Add("Animated", &TTeeZoom::Animated, &TTeeZoom::SetAnimated).Default(false);
  Props.Add("AnimatedSteps", &TTeeZoom::AnimatedSteps, &TTeeZoom::SetAnimatedSteps).Default(8);
  Props.Add("Brush", &TTeeZoom::Brush, &TTeeZoom::SetBrush).Stored(&TTeeZoom::HasBrush);
  Props.Add("Direction", &TTeeZoom::Direction, &TTeeZoom::SetDirection).Default(tzdBoth);
  Props.Add("FullRepaint", &TTeeZoom::FullRepaint, &TTeeZoom::SetFullRepaint).Default(false);
  Props.Add("History", &TTeeZoom::History, &TTeeZoom::SetHistory).Default(false);
  Props.Add("KeepAspectRatio", &TTeeZoom::KeepAspectRatio, &TTeeZoom::SetKeepAspectRatio).Default(false);
  Props.Add("KeyShift", &TTeeZoom::KeyShift, &TTeeZoom::SetKeyShift).Default(TShiftState());
  Props.Add("MinimumPixels", &TTeeZoom::MinimumPixels, &TTeeZoom::SetMinimumPixels).Default(16);
  Props.Add("MouseButton", &TTeeZoom::MouseButton, &TTeeZoom::SetMouseButton).Default(mbLeft);
  Props.Add("MouseWheel", &TTeeZoom::MouseWheel, &TTeeZoom::SetMouseWheel).Default(pmwNone);
  Props.Add("Pen", &TTeeZoom::Pen, &TTeeZoom::SetPen).Stored(&TTeeZoom::HasPen);
  Props.Add("UpLeftZooms", &TTeeZoom::UpLeftZooms, &TTeeZoom::SetUpLeftZooms).Default(false);
}

void TTeeZoom::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TTeeZoom*>(Source);
  if (!S) return;
  FAllow = S->FAllow;
  FAnimated = S->FAnimated;
  FAnimatedSteps = S->FAnimatedSteps;
  // Reads the source's field, since its Brush() would create a brush there; a null one frees this
  // zoom's brush as well.
  SetBrush(S->FBrush.get());
  FDirection = S->FDirection;
  FFullRepaint = S->FFullRepaint;
  // Goes through the setter so that a source with history off also empties this zoom's list. The
  // source's snapshots are not copied.
  SetHistory(S->FHistory);
  FKeepAspectRatio = S->FKeepAspectRatio;
  FKeyShift = S->FKeyShift;
  FMouseButton = S->FMouseButton;
  SetPen(S->FPen.get());
}

TTeeZoomBrush* TTeeZoom::Brush() {
  if (!FBrush) FBrush = std::make_unique<TTeeZoomBrush>();
  return FBrush.get();
}

void TTeeZoom::SetBrush(TTeeZoomBrush* Value) {
  // A null destroys the brush, so a pointer from an earlier Brush() call must not be used after
  // it.
  if (Value)
    Brush()->Assign(Value);
  else
    FBrush.reset();
}

TTeeZoomPen* TTeeZoom::Pen() {
  if (!FPen) FPen = std::make_unique<TTeeZoomPen>();
  return FPen.get();
}

void TTeeZoom::SetPen(TTeeZoomPen* Value) {
  if (Value)
    Pen()->Assign(Value);
  else
    FPen.reset();
}

void TTeeZoom::SetHistory(bool Value) {
  FHistory = Value;
  // Destroys the snapshots but keeps the list itself, so HasAxesHistory stays true and references
  // from AxesHistory remain valid.
  if (!Value && FAxesHistory) FAxesHistory->clear();
}

std::vector<std::unique_ptr<TZoomSnapshot>>& TTeeZoom::AxesHistory() {
  if (!FAxesHistory) FAxesHistory = std::make_unique<std::vector<std::unique_ptr<TZoomSnapshot>>>();
  return *FAxesHistory;
}

// The side that is too short for R's width to height ratio is lengthened. With R 200 by 100 the
// ratio is 2: a drag from (0, 0) to (50, 100) gives 0.5, so the corner becomes (200, 100), while a
// drag to (100, 20) gives 5 and the corner becomes (100, 50).
void TTeeZoom::CorrectAspectRatio(const TRect& R, Integer X, Integer Y) {
  // A zero side of R would make the ratio 0 or infinite: it counts as square.
  const float Ratio = R.Height() == 0 || R.Width() == 0 ? 1.0f : float(R.Width()) / float(R.Height());
  // A drag with no height counts as square, which avoids a division by zero.
  const float Drag = Y == Y0 ? 1.0f : float(std::abs(X - X0)) / float(std::abs(Y - Y0));
  if (Ratio > Drag) {
    X1 = X0 + Integer(Round((Y - Y0) * double(Ratio)));
    // Y1 follows from the rounded X1, not from Y, so the whole-pixel sides match each other. With
    // a ratio of 0.3, a drag 5 straight down gives X1 = X0 + 2 and then Y1 = Y0 + 7.
    Y1 = Y0 + Integer(Round((X1 - X0) / double(Ratio)));
  } else {
    Y1 = Y0 + Integer(Round((X - X0) / double(Ratio)));
    X1 = X0 + Integer(Round((Y1 - Y0) * double(Ratio)));
  }
}
