// The chart control's zoom and scroll: zoom to a pixel rectangle or by a
// percentage, undo through the history or the saved scales, the zoom and pan
// drags of the mouse, and the wheel.
#include "chartlib/chart/chart.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/teezoom.h"

#include <cmath>

namespace {

// A wheel notch pans an axis by this share of its range.
constexpr double WheelPanShare = 0.03;
// Wheel zoom percentages, and the factors of the 3D view's zoom.
constexpr double WheelZoomIn = 110;
constexpr double WheelZoomOut = 90;
constexpr double Wheel3DZoomIn = 1.1;
constexpr double Wheel3DZoomOut = 0.9;
// Codes of the tools' wheel notification.
constexpr Integer ToolWheelDown = 0;
constexpr Integer ToolWheelDelta = 1;
constexpr Integer ToolWheelUp = 2;

// Each test rules out only the opposite single direction, so a two-way zoom passes both.
bool allowsVertical(TTeeZoomDirection D) { return D != tzdHorizontal; }
bool allowsHorizontal(TTeeZoomDirection D) { return D != tzdVertical; }

// The visible range read back from the axis' pixel ends, lower end first.
void visibleRange(TChartAxis* Axis, double& Low, double& High) {
  // Screen Y grows downwards, so a vertical axis has its low end at IEndPos and a horizontal one
  // at IStartPos.
  const Integer LowPixel = Axis->Horizontal() ? Axis->IStartPos : Axis->IEndPos;
  const Integer HighPixel = Axis->Horizontal() ? Axis->IEndPos : Axis->IStartPos;
  Low = Axis->CalcPosPoint(LowPixel);
  High = Axis->CalcPosPoint(HighPixel);
}

bool panningAllows(TPanningMode Mode, bool Horizontal) {
  return Mode == pmBoth || Mode == (Horizontal ? pmHorizontal : pmVertical);
}

}  // namespace

// ---------------------------------------------------------------------------
// zoom by program

void TCustomChart::ZoomRect(const TRect& Rect) {
  // A zoom by program fills the same four fields as a mouse drag, so both go through
  // ApplyZoomRect.
  TTeeZoom* Z = Zoom();
  Z->X0 = Rect.Left;
  Z->Y0 = Rect.Top;
  Z->X1 = Rect.Right;
  Z->Y1 = Rect.Bottom;
  ApplyZoomRect();
}

void TCustomChart::ApplyZoomRect() {
  TTeeZoom* Z = Zoom();
  // Check has to run before the corners are read below.
  Z->Check();
  TChartSeries* Reference = nullptr;
  // Counts down and stops at the first match, so the last active series that can zoom and scroll
  // becomes the reference.
  for (Integer I = SeriesCount() - 1; I >= 0 && !Reference; --I)
    if (GetSeries(I)->Active() && GetSeries(I)->CanZoomScroll()) Reference = GetSeries(I);
  if (Reference && FZoomSeries) {
    const double XMin = Reference->XScreenToValue(Z->X0), XMax = Reference->XScreenToValue(Z->X1);
    // Y1 is the lower edge on the screen and so gives the minimum.
    const double YMin = Reference->YScreenToValue(Z->Y1), YMax = Reference->YScreenToValue(Z->Y0);
    ZoomToAxesRanges(XMin, XMax, XMin, XMax, YMin, YMax, YMin, YMax);
  } else {
    // Without a reference series each axis converts the pixels by its own scale, so left and right
    // may get different ranges.
    ZoomToAxesRanges(TopAxis()->CalcPosPoint(Z->X0), TopAxis()->CalcPosPoint(Z->X1),
                     BottomAxis()->CalcPosPoint(Z->X0), BottomAxis()->CalcPosPoint(Z->X1),
                     LeftAxis()->CalcPosPoint(Z->Y1), LeftAxis()->CalcPosPoint(Z->Y0),
                     RightAxis()->CalcPosPoint(Z->Y1), RightAxis()->CalcPosPoint(Z->Y0));
  }
  // Taken after the new ranges are set, so the last history entry describes the current view.
  // UndoZoom relies on this when it reads the entry before the last.
  if (Z->History()) addZoomSnapshot();
}

void TCustomChart::addZoomSnapshot() {
  auto Snapshot = std::make_unique<TZoomSnapshot>();
  Integer I = 0;
  // UndoZoom reads these values back by index, 0 to 7, so the order left, top, right, bottom must
  // stay the same in both places.
  for (TChartAxis* A : {LeftAxis(), TopAxis(), RightAxis(), BottomAxis()}) {
    Snapshot->AxesMinMax[size_t(I++)] = A->Minimum();
    Snapshot->AxesMinMax[size_t(I++)] = A->Maximum();
  }
  TChartCustomAxes* Custom = CustomAxes();
  Snapshot->CustomCount = Custom->Count();
  for (int C = 0; C < Custom->Count(); ++C) {
    Snapshot->CustomMinMax.push_back(Custom->Axis(C)->Minimum());
    Snapshot->CustomMinMax.push_back(Custom->Axis(C)->Maximum());
  }
  Zoom()->AxesHistory().push_back(std::move(Snapshot));
}

void TCustomChart::ZoomToAxesRanges(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
                                    double LeftMax, double RightMin, double RightMax) {
  // Must come before an axis is touched, or undo would return to a range that was already zoomed.
  saveScalesOnce();
  if (Zoom()->Animated()) animateZoom(TopMin, TopMax, BottomMin, BottomMax, LeftMin, LeftMax, RightMin, RightMax);
  // Also runs after an animation, whose steps only come close to the target; this call sets the
  // exact ranges.
  applyAxesRanges(TopMin, TopMax, BottomMin, BottomMax, LeftMin, LeftMax, RightMin, RightMax);
  SetZoomed(true);
  if (OnZoom) OnZoom(this);
}

void TCustomChart::applyAxesRanges(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
                                   double LeftMax, double RightMin, double RightMax) {
  const TTeeZoomDirection D = Zoom()->Direction();
  if (allowsVertical(D)) {
    LeftAxis()->SetMinMax(LeftMin, LeftMax);
    RightAxis()->SetMinMax(RightMin, RightMax);
  }
  if (allowsHorizontal(D)) {
    TopAxis()->SetMinMax(TopMin, TopMax);
    BottomAxis()->SetMinMax(BottomMin, BottomMax);
  }
}

void TCustomChart::animateZoom(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
                               double LeftMax, double RightMin, double RightMax) {
  const double Divisor = TeeZoomAnimationDivisor;
  const auto step = [Divisor](TChartAxis* A, double Min, double Max) {
    // Each step covers 1/Divisor of the distance still left, so the movement slows down. With a
    // divisor of 2, a minimum going from 0 to 8 passes 4, 6 and 7.
    A->SetMinMax(A->Minimum() + (Min - A->Minimum()) / Divisor, A->Maximum() - (A->Maximum() - Max) / Divisor);
  };
  const TTeeZoomDirection D = Zoom()->Direction();
  // Runs one time fewer than AnimatedSteps, as applyAxesRanges makes the final step; a value of 1
  // gives no intermediate frame.
  for (Integer Step = 1; Step < Zoom()->AnimatedSteps(); ++Step) {
    if (allowsVertical(D)) {
      step(LeftAxis(), LeftMin, LeftMax);
      step(RightAxis(), RightMin, RightMax);
    }
    if (allowsHorizontal(D)) {
      step(TopAxis(), TopMin, TopMax);
      step(BottomAxis(), BottomMin, BottomMax);
    }
    Refresh();
  }
}

void TCustomChart::ZoomPercent(double PercentZoom) {
  const TTeeZoomDirection D = Zoom()->Direction();
  // left, right, top, bottom
  TChartAxis* const Sides[4] = {LeftAxis(), RightAxis(), TopAxis(), BottomAxis()};
  double Low[4], High[4];
  for (size_t I = 0; I < 4; ++I) {
    // The range is read even for an axis the direction leaves out, because ZoomToAxesRanges takes
    // all eight values.
    visibleRange(Sides[I], Low[I], High[I]);
    if (!(Sides[I]->Horizontal() ? allowsHorizontal(D) : allowsVertical(D))) continue;
    // This share comes off each end, not off the range as a whole: 110 on 0..200 gives 20 and so
    // 20..180.
    const double F = (High[I] - Low[I]) * (PercentZoom - 100) * 0.01;
    Low[I] += F;
    High[I] -= F;
  }
  // The arguments go top, bottom, left, right, while Sides starts with left and right; hence the
  // indexes 2, 3, 0, 1.
  ZoomToAxesRanges(Low[2], High[2], Low[3], High[3], Low[0], High[0], Low[1], High[1]);
  Repaint();
}

// ---------------------------------------------------------------------------
// undo and the saved scales

void TCustomChart::UndoZoom() {
  TTeeZoom* Z = Zoom();
  // With the history switched off the count is 0, and undo goes straight to the saved scales.
  const size_t Snapshots = Z->History() ? Z->AxesHistory().size() : 0;
  if (Snapshots > 1) {
    auto& History = Z->AxesHistory();
    // The last entry is the current view, so the one before it is the goal. It then becomes the
    // last entry once the current one is popped.
    const std::vector<double>& V = History[Snapshots - 2]->AxesMinMax;
    LeftAxis()->SetMinMax(V[0], V[1]);
    TopAxis()->SetMinMax(V[2], V[3]);
    RightAxis()->SetMinMax(V[4], V[5]);
    BottomAxis()->SetMinMax(V[6], V[7]);
    History.pop_back();
  } else {
    // A single entry is the first zoom; there is no earlier snapshot, so the scales saved before
    // it are restored.
    if (Snapshots == 1) Z->AxesHistory().pop_back();
    if (!RestoredAxisScales) {
      RestoreAxisScales();
      RestoredAxisScales = true;
    }
  }
  SetZoomed(false);
  TCustomAxisPanel::UndoZoom();
}

void TCustomChart::saveScalesOnce() {
  // The flag is true while no saved scales are waiting. Only the first of several zooms and pans
  // saves, so that the fallback of UndoZoom leads back to before them all.
  if (!RestoredAxisScales) return;
  SaveAxisScales();
  RestoredAxisScales = false;
}

void TCustomChart::SaveAxisScales() {
  FSavedScales.clear();
  for (Integer I = 0; I < Axes()->Count(); ++I) {
    TChartAxis* A = Axes()->Items(I);
    if (A->IDepthAxis) continue;
    FSavedScales.push_back(
        {A, A->Automatic(), A->AutomaticMinimum(), A->AutomaticMaximum(), A->Minimum(), A->Maximum()});
  }
}

void TCustomChart::RestoreAxisScales() {
  // entries of freed axes were dropped by AxisRemoved
  for (const TAxisSavedScales& S : FSavedScales) {
    S.Axis->SetAutomatic(S.Auto);
    S.Axis->SetAutomaticMinimum(S.AutoMin);
    S.Axis->SetAutomaticMaximum(S.AutoMax);
    S.Axis->InternalSetMinimum(S.Min);
    S.Axis->InternalSetMaximum(S.Max);
  }
  FSavedScales.clear();
}

void TCustomChart::AxisRemoved(TChartAxis* Axis) {
  // The saved entries hold plain axis pointers, and RestoreAxisScales follows each one without a
  // test.
  std::erase_if(FSavedScales, [Axis](const TAxisSavedScales& S) { return S.Axis == Axis; });
}

// ---------------------------------------------------------------------------
// drags

bool TCustomChart::startDrag(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!HasZoomScrollSeries()) return false;
  bool Started = false;
  TTeeZoom* Z = Zoom();
  // The set comparison asks that all required keys are held; further keys do no harm.
  if (Z->Allow() && Button == Z->MouseButton() && Z->KeyShift() <= Shift) {
    const TTeeZoomDirection D = Z->Direction();
    // A one-direction zoom spans the chart fully the other way: a vertical one starts at the left
    // edge and ends at the right, whatever X is.
    Z->Activate(D == tzdVertical ? ChartRect.Left : X, D == tzdHorizontal ? ChartRect.Top : Y);
    if (D == tzdVertical) Z->X1 = ChartRect.Right;
    if (D == tzdHorizontal) Z->Y1 = ChartRect.Bottom;
    if (Z->X0 != Z->X1 || Z->Y0 != Z->Y1) RedrawZoomRectangle();
    Started = true;
  }
  // Not an else branch: if both use the same button and their keys match, one press starts a zoom
  // and a pan together.
  if (AllowPanning() != pmNone && Button == ScrollMouseButton() && TeeScrollShift <= Shift) {
    Panning()->Activate(X, Y);
    // Capture keeps the moves coming when the pointer leaves the control. endPan releases it under
    // the same condition.
    if (!Panning()->InsideBounds() && Parent()) SetMouseCapture(true);
    Started = true;
  }
  if (Started) SetCursor(OriginalCursor());
  return Started;
}

void TCustomChart::followZoom(Integer X, Integer Y) {
  TTeeZoom* Z = Zoom();
  if (Z->Direction() == tzdVertical) X = ChartRect.Right;
  if (Z->Direction() == tzdHorizontal) Y = ChartRect.Bottom;
  if (X == Z->X1 && Y == Z->Y1) return;
  // Must run before the corners change, as it has to work on the rectangle shown so far; the call
  // at the end handles the new one.
  RedrawZoomRectangle();
  if (Z->KeepAspectRatio()) {
    Z->CorrectAspectRatio(ChartRect, X, Y);
  } else {
    Z->X1 = X;
    Z->Y1 = Y;
  }
  if (!Z->FullRepaint()) RedrawZoomRectangle();
}

void TCustomChart::followPan(Integer X, Integer Y) {
  TTeePanning* P = Panning();
  // With InsideBounds set, leaving the chart's rectangle ends the pan for good; coming back does
  // not resume it.
  if (P->InsideBounds() && !TeePointInRect(ChartRect, TPoint{X, Y})) {
    P->SetActive(false);
    return;
  }
  if (X == P->X1 && Y == P->Y1) return;
  saveScalesOnce();
  bool Moved = false;
  for (Integer I = 0; I < Axes()->Count(); ++I) {
    TChartAxis* A = Axes()->Items(I);
    if (!panningAllows(AllowPanning(), A->Horizontal())) continue;
    // panAxis stands left of the || so that it runs for every matching axis, even after one has
    // already moved.
    if (A->Horizontal() && X != P->X1) Moved = panAxis(A, P->X1, X) || Moved;
    if (!A->Horizontal() && Y != P->Y1) Moved = panAxis(A, P->Y1, Y) || Moved;
  }
  // Stored even if no axis moved, so the next distance is counted from here and a refused move is
  // not made up later.
  P->X1 = X;
  P->Y1 = Y;
  if (!Moved) return;
  if (OnScroll) OnScroll(this);
  Invalidate();
}

bool TCustomChart::panAxis(TChartAxis* Axis, Integer A, Integer B) {
  if (Axis->IDepthAxis) return false;
  const double StartMin = Axis->MinimumOffset() != 0 ? Axis->Minimum() : Axis->IMinimum;
  const double StartMax = Axis->MaximumOffset() != 0 ? Axis->Maximum() : Axis->IMaximum;
  double NewMin, NewMax;
  if (!Axis->Logarithmic()) {
    // The value under the pointer stays under it. At 10 pixels a unit, a drag from 100 to 120 on a
    // horizontal axis gives D = -2, and 0..50 becomes -2..48.
    const double D = Axis->CalcPosPoint(A) - Axis->CalcPosPoint(B);
    NewMin = StartMin + D;
    NewMax = StartMax + D;
  } else {
    // Equal pixels are unequal values on a logarithmic axis, so each end is shifted in pixels on
    // its own and the change in value is mirrored around its start.
    NewMin = 2 * StartMin - Axis->CalcPosPoint(Axis->CalcPosValue(StartMin) + B - A);
    NewMax = 2 * StartMax - Axis->CalcPosPoint(Axis->CalcPosValue(StartMax) + B - A);
    // A long drag can turn the ends round. If the shift triples both, 10..1000 gives -10 and
    // -1000, and the range stays as it was.
    if (NewMin > NewMax) {
      NewMin = StartMin;
      NewMax = StartMax;
    }
  }
  // an end beyond every finite value keeps where it started
  if (!std::isfinite(NewMin)) NewMin = StartMin;
  if (!std::isfinite(NewMax)) NewMax = StartMax;
  bool AllowScroll = true;
  if (OnAllowScroll) OnAllowScroll(Axis, NewMin, NewMax, AllowScroll);
  if (!AllowScroll) return false;
  Axis->SetMinMax(NewMin, NewMax);
  return true;
}

void TCustomChart::endZoom(TMouseButton Button, Integer X, Integer Y) {
  TTeeZoom* Z = Zoom();
  if (!Z->Active() || Button != Z->MouseButton()) return;
  Z->SetActive(false);
  RedrawZoomRectangle();
  Canvas()->Pen()->SetMode(pmCopy);
  const TTeeZoomDirection D = Z->Direction();
  // With the aspect ratio kept, the corner set by followZoom stands; the raw mouse position would
  // break the ratio.
  if (!Z->KeepAspectRatio()) {
    if (allowsHorizontal(D)) Z->X1 = X;
    if (allowsVertical(D)) Z->Y1 = Y;
  }
  // In a two-way zoom one short side is enough to drop the drag, so a plain click neither zooms
  // nor undoes. With a minimum of 16, a side of 16 pixels is too small and 17 will do.
  const bool TooSmall = (allowsHorizontal(D) && std::abs(Z->X1 - Z->X0) <= Z->MinimumPixels()) ||
                        (allowsVertical(D) && std::abs(Z->Y1 - Z->Y0) <= Z->MinimumPixels());
  if (!TooSmall) {
    // A two-way drag is judged by X alone: to the right zooms, to the left undoes unless
    // UpLeftZooms is set. It is worked out before ApplyZoomRect calls Check on the corners.
    const bool Forward = D == tzdVertical ? Z->Y1 > Z->Y0 : Z->X1 > Z->X0;
    if (Z->UpLeftZooms() || Forward)
      ApplyZoomRect();
    else
      UndoZoom();
  }
  Invalidate();
}

void TCustomChart::endPan() {
  Panning()->SetActive(false);
  if (!Panning()->InsideBounds() && Parent()) SetMouseCapture(false);
}

void TCustomChart::cancelDrags() {
  TTeeZoom* Z = Zoom();
  // Ends the drag without applying or undoing a zoom, but puts the pen back to pmCopy as endZoom
  // does.
  if (Z->Active()) {
    Z->SetActive(false);
    RedrawZoomRectangle();
    Canvas()->Pen()->SetMode(pmCopy);
    Invalidate();
  }
  if (Panning()->Active()) {
    Panning()->SetActive(false);
    if (MouseCapture()) SetMouseCapture(false);
  }
}

// ---------------------------------------------------------------------------
// wheel

bool TCustomChart::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  const bool Result = TCustomAxisPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
  const TPoint P = GetCursorPos();
  NotifyToolsWheel(ToolWheelDelta, WheelDelta, P.X, P.Y);
  return Result;
}

bool TCustomChart::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  const bool Result = TCustomAxisPanel::DoMouseWheelDown(Shift, MousePos);
  // wheelTurned comes first in the || so that it runs even when the base class has used the notch.
  return wheelTurned(/*Up=*/false) || Result;
}

bool TCustomChart::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool Result = TCustomAxisPanel::DoMouseWheelUp(Shift, MousePos);
  return wheelTurned(/*Up=*/true) || Result;
}

bool TCustomChart::wheelTurned(bool Up) {
  const auto turned = [Up](TMouseWheelStyle Style) { return Style == pmwInverted ? !Up : Up; };
  bool Used = true;
  // One notch has one effect: panning comes before axis zoom, and that before the 3D zoom.
  if (Panning()->MouseWheel() != pmwNone && AllowPanning() != pmNone &&
      !ComponentState().Contains(csDesigning)) {
    wheelPan(turned(Panning()->MouseWheel()));
  } else if (Zoom()->Allow() && Zoom()->MouseWheel() != pmwNone) {
    ZoomPercent(turned(Zoom()->MouseWheel()) ? WheelZoomIn : WheelZoomOut);
  } else if (ZoomWheel() != pmwNone && (View3D() || Canvas()->SupportsFullRotation())) {
    TView3DOptions* V = View3DOptions();
    V->SetZoomFloat(V->ZoomFloat() * (turned(ZoomWheel()) ? Wheel3DZoomIn : Wheel3DZoomOut));
  } else {
    Used = false;
  }
  const TPoint P = GetCursorPos();
  // Tools are told of the notch whether or not it was used above.
  NotifyToolsWheel(Up ? ToolWheelUp : ToolWheelDown, 0, P.X, P.Y);
  return Used;
}

void TCustomChart::wheelPan(bool Up) {
  // Only pmHorizontal moves the horizontal axes; pmBoth scrolls the vertical ones.
  const bool Horizontal = AllowPanning() == pmHorizontal;
  for (Integer I = 0; I < Axes()->Count(); ++I) {
    TChartAxis* A = Axes()->Items(I);
    if (A->IDepthAxis || A->Horizontal() != Horizontal || !IsAxisVisible(A)) continue;
    const double Offset = (A->Maximum() - A->Minimum()) * WheelPanShare * (Up ? 1 : -1);
    // Inside the loop, so nothing is saved when no axis qualifies; later rounds find the flag
    // cleared and do nothing.
    saveScalesOnce();
    double NewMin = A->Minimum() + Offset, NewMax = A->Maximum() + Offset;
    bool AllowScroll = true;
    if (OnAllowScroll) OnAllowScroll(A, NewMin, NewMax, AllowScroll);
    if (AllowScroll) A->Scroll(Offset, /*CheckLimits=*/false);
  }
}
