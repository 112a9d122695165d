// The axis panel's draw cycle: the stages of one drawing in their fixed
// order, the z order and 3D depth of the series, each axis' visibility,
// range and room, and the axes and series drawn in z order with their marks.
#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/teecpu.h"
#include "chartlib/engine/teezoom.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>

void TCustomAxisPanel::InternalDraw(const TRect& Rect) {
  // property changes made by the stages do not invalidate; a stage that
  // raises must not leave the chart without repaints either
  const bool Repaint = AutoRepaint();
  SetAutoRepaint(false);
  const TScopeExit Restore([this, Repaint] { SetAutoRepaint(Repaint); });
  CalcInvertedRotation();
  TCanvas3D* C = Canvas();
  const bool FullRotation = C->SupportsFullRotation();
  TRect Back = Rect;
  // A canvas without full rotation paints the background before anything else. With full rotation
  // it waits for Projection below, and an embedded chart there paints none.
  if (!FullRotation) DrawPanelBackground(Back);
  notifyStage(TeeEventStart);
  DoBeforeDrawChart();
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) S->DoBeforeDrawChart();
  if (FullRotation) {
    // CalcSize3DWalls splits the depth into FMaxZOrder + 1 slots, so on both paths the z orders
    // must be known before the walls are measured.
    CalcZOrders();
    CalcWallsRect();
  }
  if (!IsEmbedded) {
    if (FullRotation) {
      C->Projection(Width3D(), ChartBounds(), ChartRect);
      DrawPanelBackground(Back);
    }
    // True here asks for the part that goes under the axes and series, false further down for the
    // part that goes over them. An embedded chart skips only this first call.
    DrawTitlesAndLegend(true);
  }
  if (!FullRotation) {
    CalcZOrders();
    CalcWallsRect();
  }
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) S->ZOrderChanged();
  CalcAxesRect();
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) S->CalcZPositionsDefault();
  AdjustAxisMargins();
  // This projection takes the ChartRect that CalcAxesRect has already shrunk, so it cannot move
  // above that call. The full rotation canvas got its projection earlier, from the rectangle
  // before shrinking.
  if (!IsEmbedded && !FullRotation) C->Projection(Width3D(), ChartBounds(), ChartRect);
  DrawAxesAndSeries();
  DrawTitlesAndLegend(false);
  if (Zoom()->Active()) DrawZoomRectangle();
  notifyStage(TeeEventEnd);
  C->ResetState();
  DoAfterDraw();
}

void TCustomAxisPanel::notifyStage(Integer Stage) {
  NotifyTools(Stage);
  NotifyAnimations(Stage);
}

void TCustomAxisPanel::CalcWallsRect() { TeeAbstractCall(); }
void TCustomAxisPanel::DrawTitlesAndLegend(bool) { TeeAbstractCall(); }
void TCustomAxisPanel::DrawWalls() { TeeAbstractCall(); }

void TCustomAxisPanel::DoAfterDraw() {
  if (OnAfterDraw) OnAfterDraw(this);
}

void TCustomAxisPanel::DoBeforeDrawAxes() {
  if (OnBeforeDrawAxes) OnBeforeDrawAxes(this);
}

void TCustomAxisPanel::DoBeforeDrawChart() {
  if (OnBeforeDrawChart) OnBeforeDrawChart(this);
}

void TCustomAxisPanel::DoBeforeDrawSeries() {
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(this);
}

// ---------------------------------------------------------------------------
// rotation, z order and depth

void TCustomAxisPanel::CalcInvertedRotation() {
  InvertedRotation = false;
  if (!View3D()) return;
  const TView3DOptions* O = View3DOptions();
  // Orthogonal views are judged by their angle, the others by rotation: a rotation of 45 counts as
  // inverted, 345 does not. A 2D chart is never inverted.
  InvertedRotation = O->Orthogonal() ? O->OrthoAngle() > 90 : O->Rotation() < 180;
}

void TCustomAxisPanel::CalcZOrders() {
  FMaxZOrder = 0;
  const bool Apply = ApplyZOrder() && View3D();
  auto ordered = [](const TChartSeries* S) { return S->Active() && !S->IInternalUse; };
  if (Apply) {
    // Starting at -1 means that a chart without any ordered series still yields one slot, because
    // CalcSize3DWalls takes max(1, FMaxZOrder + 1).
    FMaxZOrder = -1;
    for (TChartSeries* S : FSeriesList)
      if (ordered(S)) S->CalcZOrder();
  }
  // the first series of the list ends up at the back
  if (DepthAxis()->Inverted()) return;
  // Mirrors the orders: with FMaxZOrder 2, series at 0, 1 and 2 move to 2, 1 and 0. An inverted
  // depth axis returns before this and keeps the orders as CalcZOrder left them.
  for (TChartSeries* S : FSeriesList)
    if (ordered(S)) S->IZOrder = Apply ? FMaxZOrder - S->ZOrder() : 0;
}

void TCustomAxisPanel::CalcSize3DWalls() {
  if (!View3D()) {
    FSeriesWidth3D = FSeriesHeight3D = 0;
    SetWidth3D(0);
    SetHeight3D(0);
    return;
  }
  const Integer Slots = ApplyZOrder() ? std::max(1, FMaxZOrder + 1) : 1;
  const TView3DOptions* O = View3DOptions();
  // A 3D percent of 15 gives 0.015 in orthogonal views and 0.03 in the others, so a chart 400 wide
  // gets series 6 or 12 deep before the ratio is applied.
  const double Factor = F3DPercent * (O->Orthogonal() ? 0.001 : 0.002);
  if (FCustomWidth3D) {
    // With a custom width the total is the input and is shared out: a Width3D of 60 over 3 slots
    // gives each series 20. Without one, the series size comes first and the total is built from
    // it.
    FSeriesWidth3D = Integer(Round(double(Width3D()) / Slots));
    FSeriesHeight3D = Integer(Round(FSeriesWidth3D / Factor));
    SetHeight3D(Integer(Round(double(FSeriesHeight3D) / Slots)));
    return;
  }
  FSeriesWidth3D = Integer(Round(Factor * ChartWidth()));
  // the tangent of the orthogonal angle, kept within 0 .. 1000
  const double Ratio = O->OrthoRatio();
  // Keeps the larger of the two offsets at the computed size. From 12, a ratio of 2 gives width 6
  // and height 12, while a ratio of 0.5 gives width 12 and height 6.
  if (Ratio > 1) FSeriesWidth3D = Integer(Round(FSeriesWidth3D / Ratio));
  FSeriesHeight3D = Integer(Round(FSeriesWidth3D * Ratio));
  SetHeight3D(Slots * FSeriesHeight3D);
  SetWidth3D(Slots * FSeriesWidth3D);
}

// ---------------------------------------------------------------------------
// axes

bool TCustomAxisPanel::ShouldDrawAxis(TChartAxis* Axis) const {
  if (!FAxisVisible || !Axis->Visible()) return false;
  if (Axis->IDepthAxis) return View3D();
  bool AnyActive = false;
  // The list order decides: the first active series that either uses no axes or belongs to this
  // axis settles the answer, and later ones are not asked.
  for (const TChartSeries* S : FSeriesList) {
    if (!S->Active()) continue;
    AnyActive = true;
    // a series drawn without axes, first among the active, hides them
    if (!S->UseAxis()) return false;
    if (S->AssociatedToAxis(Axis)) return true;
  }
  // A chart with no active series still shows its axes. Once there are active series, an axis that
  // none of them uses stays hidden.
  return !AnyActive;
}

void TCustomAxisPanel::CalcAxesRect() {
  for (Integer I = 0; I < FAxes.Count(); ++I) {
    TChartAxis* A = FAxes.Items(I);
    A->IsVisible = ShouldDrawAxis(A);
    if (A->HasSubAxes())
      for (int J = 0; J < A->SubAxes()->Count(); ++J) A->SubAxes()->Axis(J)->IsVisible = A->IsVisible;
    A->AdjustMaxMin();
  }
  // Positions are worked out twice: here from the full ChartRect, so that CalcRect can measure
  // each axis, and again at the end, because the shrunken rectangle makes the first results stale.
  for (Integer I = 0; I < FAxes.Count(); ++I) FAxes.Items(I)->InternalCalcPositions();
  TRect R = ChartRect;
  for (Integer I = 0; I < FAxes.Count(); ++I) {
    TChartAxis* A = FAxes.Items(I);
    if (A->IsVisible) {
      TRect Room = R;
      A->CalcRect(Room, A->FResizeChart);
      TRect Common;
      // An axis can only take room away, never add it: if R spans 0 to 400 and Room comes back as
      // 30 to 420, R becomes 30 to 400. An empty intersection leaves R as it was.
      if (TeeIntersectRect(Common, Room, R)) R = Common;
    } else if (FAxes.CalcPosLabels) {
      // A hidden axis takes no room unless a CalcPosLabels handler asks for some through Size.
      Integer Size = 0;
      FAxes.CalcPosLabels(A, Size);
      A->ShrinkRect(R, Size);
    }
  }
  ChartRect = R;
  ReCalcWidthHeight();
  for (Integer I = 0; I < FAxes.Count(); ++I) FAxes.Items(I)->InternalCalcPositions();
}

void TCustomAxisPanel::AdjustAxisMargins() {
  for (Integer I = 0; I < FAxes.Count(); ++I) {
    TChartAxis* A = FAxes.Items(I);
    if (A->IDepthAxis && !View3D()) continue;
    const bool AutoMin = A->AutomaticMinimum(), AutoMax = A->AutomaticMaximum();
    TRect M(0, 0, 0, 0);
    // Series margins count only at automatic ends; a fixed end gets nothing but its offset. The
    // largest margin wins rather than the sum, so series asking for 4 and 10 give 10.
    if (AutoMin || AutoMax) {
      Integer Low = 0, High = 0;
      for (TChartSeries* S : FSeriesList) {
        if (!S->Active() || !S->AssociatedToAxis(A)) continue;
        if (A->Horizontal()) {
          S->CalcHorizMargins(Low, High);
          if (AutoMin) M.Left = std::max(M.Left, Low);
          if (AutoMax) M.Right = std::max(M.Right, High);
        } else {
          // The vertical call returns the top margin first, hence High before Low. Swapping them
          // would put the margin of the maximum at the bottom.
          S->CalcVerticalMargins(High, Low);
          if (AutoMin) M.Bottom = std::max(M.Bottom, Low);
          if (AutoMax) M.Top = std::max(M.Top, High);
        }
      }
    }
    const bool Offsets = A->MinimumOffset() != 0 || A->MaximumOffset() != 0;
    if (Offsets) {
      Integer AtMin = A->MinimumOffset(), AtMax = A->MaximumOffset();
      // Offsets belong to the minimum and maximum, M to the sides of the rectangle. On an inverted
      // horizontal axis, offsets of 5 at the minimum and 20 at the maximum become Left 20 and
      // Right 5.
      if (A->Inverted()) std::swap(AtMin, AtMax);
      // stored offsets may be any Integer
      using axis_detail::saturatedAdd;
      if (A->Horizontal()) {
        M.Left = saturatedAdd(M.Left, AtMin);
        M.Right = saturatedAdd(M.Right, AtMax);
      } else {
        M.Bottom = saturatedAdd(M.Bottom, AtMin);
        M.Top = saturatedAdd(M.Top, AtMax);
      }
    }
    A->AdjustMaxMinRect(M);
    A->RoundMinMax();
    // The labels are measured only now, after the range has been adjusted and rounded, and the
    // title is placed from that size.
    if (Offsets && A->LabelsVisible()) A->SetPosTitle(A->MovePos(A->PosLabels(), A->CalcLabelsSize()));
  }
  // A second pass, run once all axes have their first margins. One M goes through all active
  // series in turn, and an axis whose M stays zero is not adjusted again.
  for (Integer I = 0; I < FAxes.Count(); ++I) {
    TChartAxis* A = FAxes.Items(I);
    if (!A->AutomaticMinimum() && !A->AutomaticMaximum()) continue;
    TRect M(0, 0, 0, 0);
    for (TChartSeries* S : FSeriesList)
      if (S->Active()) S->CalcAxisMarginRect(A, M);
    if (M != TRect(0, 0, 0, 0)) A->AdjustMaxMinRect(M);
  }
}

bool TCustomAxisPanel::IsChartRectReversed(Integer Z) {
  TCanvas3D* C = Canvas();
  if (C->SupportsFullRotation()) return false;
  TFourPoints P;
  C->FourPointsFromRect(ChartRect, Z, P);
  return !TeeIsBackFacePoints(P);
}

// ---------------------------------------------------------------------------
// axes and series

void TCustomAxisPanel::DrawAxesAndSeries() {
  DrawWalls();
  if (FAxisBehind) {
    notifyStage(TeeEventBeforeAxes);
    DrawAxes();
  }
  notifyStage(TeeEventBeforeSeries);
  // Must run before DrawAllSeries: drawSeries skips DrawValuesInParallel for the series prepared
  // here, and its test of ParallelThreads has to stay the opposite of this one.
  if (ParallelThreads > 1) drawInParallel();
  DoBeforeDrawSeries();
  DrawAllSeries();
  notifyStage(TeeEventAfterSeries);
  if (!FAxisBehind) {
    notifyStage(TeeEventBeforeAxes);
    DrawAxes();
  }
}

void TCustomAxisPanel::DrawAxes() {
  // With the axes switched off the before-axes event does not fire either, though the caller has
  // already notified the tools and animations.
  if (!FAxisVisible) return;
  TCanvas3D* C = Canvas();
  C->BeginGroup(QStringLiteral("Axes"), nullptr);
  const TScopeExit EndGroup([C] { C->EndGroup(); });
  DoBeforeDrawAxes();
  // a reversed chart rectangle leaves the bottom axis to the walls
  const bool SkipBottom = IsChartRectReversed(0);
  for (Integer I = 0; I < FAxes.Count(); ++I) {
    TChartAxis* A = FAxes.Items(I);
    if (A->IsVisible && !(SkipBottom && A == FBottomAxis)) A->Draw(true);
  }
}

void TCustomAxisPanel::DrawAllSeries() {
  TCanvas3D* C = Canvas();
  C->BeginGroup(QStringLiteral("Series"), nullptr);
  const TScopeExit EndGroup([C] { C->EndGroup(); });
  const Integer N = FSeriesList.Count();
  if (N == 0) return;
  // Three series are drawn as 0, 1, 2 when Forward and as 2, 1, 0 otherwise. The first series of
  // the list is asked even if it is inactive.
  const bool Forward = C->SupportsFullRotation() || FSeriesList.First()->IsDrawOrderFlipped();
  auto visit = [&](auto&& Draw) {
    for (Integer I = 0; I < N; ++I) {
      TChartSeries* S = FSeriesList.Items(Forward ? I : N - 1 - I);
      if (S->Active()) Draw(S);
    }
  };
  visit([this](TChartSeries* S) { drawSeries(S); });
  // Marks on top need a pass of their own, after all series, or a later series would paint over
  // them. drawSeries and drawSharedZOrder leave these marks out.
  visit([this, C](TChartSeries* S) {
    if (!S->HasMarks() || !S->Marks()->OnTop()) return;
    while (C->ClipDepth() > 0) C->UnClipRectangle();
    if (!C->SupportsID) {
      drawSeriesMarks(S);
      return;
    }
    C->BeginGroup(S->NameOrDefault() + QStringLiteral("_Top"), nullptr);
    drawSeriesMarks(S);
    C->EndGroup();
  });
}

bool TCustomAxisPanel::clipToChart() {
  // True means a clip was pushed and the caller must undo it with UnClipRectangle; on false there
  // is nothing to undo.
  if (!CanClip()) return false;
  TRect R = ChartRect;
  // One extra row above and below: a chart from 10 to 110 is clipped from 9 to 111, so drawing
  // right on its edges is not cut.
  --R.Top;
  ++R.Bottom;
  Canvas()->ClipCube(R, 0, Width3D());
  return true;
}

void TCustomAxisPanel::drawSeries(TChartSeries* Series) {
  TCanvas3D* C = Canvas();
  if (View3D() && !C->SupportsFullRotation() && Series->SharesZOrder()) {
    // The first series of a shared slot draws the whole group. The others return without drawing,
    // or their values would appear twice.
    if (Series->FirstInZOrder()) drawSharedZOrder(Series);
    return;
  }
  Series->CalcFirstLastVisibleIndex();
  // With no visible value the series is left before its group opens, so neither its before nor its
  // after event runs.
  if (Series->FirstValueIndex() == -1) return;
  const bool Clipped = !Series->IHideWhenVisible && Series->UseAxis() && FClipPoints && clipToChart();
  Series->BeginDrawGroup();
  const TScopeExit EndGroup([C] { C->EndGroup(); });
  Series->DoBeforeDrawValues();
  // A series with IHideWhenVisible set still gets both events but draws no values or marks.
  if (!Series->IHideWhenVisible) {
    // the parallel pass has prepared the series that can
    if (ParallelThreads < 2 || !Series->CanDrawInParallel()) Series->DrawValuesInParallel();
    Series->DrawAllValues();
    // The values' clip ends before the marks, which may reach outside the chart unless
    // Marks()->Clip() makes drawSeriesMarks clip again.
    if (Clipped) C->UnClipRectangle();
    if (!Series->HasMarks() || !Series->Marks()->OnTop()) drawSeriesMarks(Series);
  }
  Series->DoAfterDrawValues();
}

void TCustomAxisPanel::drawSharedZOrder(TChartSeries* First) {
  const Integer From = FSeriesList.IndexOf(First), N = FSeriesList.Count();
  const Integer Z = First->ZOrder();
  auto sameSlot = [Z](const TChartSeries* S) { return S->Active() && S->ZOrder() == Z; };
  std::vector<TChartSeries*> Group;
  Integer Low = 0, High = -1;
  for (Integer I = From; I < N; ++I) {
    TChartSeries* S = FSeriesList.Items(I);
    if (!sameSlot(S)) continue;
    S->CalcFirstLastVisibleIndex();
    if (S->FirstValueIndex() == -1) continue;
    // Low and High cover the visible ranges of the whole group: 2 to 5 and 4 to 9 give 2 to 9. The
    // first member seeds Low, since its initial 0 would always win the min.
    Low = Group.empty() ? S->FirstValueIndex() : std::min(Low, S->FirstValueIndex());
    High = std::max(High, S->LastValueIndex());
    Group.push_back(S);
  }
  if (Group.empty()) return;
  for (TChartSeries* S : Group) S->DoBeforeDrawValues();
  const bool Clipped = FClipPoints && clipToChart();
  std::vector<Integer> Indexes = First->GetDrawOrderIndex(Low, High, false);
  if (Indexes.empty())
    for (Integer I = Low; I <= High; ++I) Indexes.push_back(I);
  if (!First->DrawValuesForward()) std::reverse(Indexes.begin(), Indexes.end());
  auto drawOne = [&](Integer SeriesIndex, Integer ValueIndex) {
    TChartSeries* S = FSeriesList.Items(SeriesIndex);
    // The order may name any series from First to the end of the list, so slot and activity are
    // checked here. A series with 3 values is skipped from index 3 on.
    if (sameSlot(S) && S->Count() > ValueIndex && !S->HasZValues()) S->DrawValue(ValueIndex);
  };
  // Goes value by value, not series by series: two series with values 0 and 1 are drawn as value 0
  // of both, then value 1 of both, so that neighbours overlap properly.
  for (const Integer V : Indexes) {
    // First is asked for a direction only at indexes it has; past its last value the order stays
    // as given.
    const bool Backward = V < First->Count() && !First->DrawSeriesForward();
    std::vector<Integer> Order = First->GetDrawOrderRange(From, N, V);
    if (Order.empty())
      for (Integer I = From; I < N; ++I) Order.push_back(I);
    if (Backward) std::reverse(Order.begin(), Order.end());
    for (const Integer I : Order) drawOne(I, V);
  }
  if (Clipped) Canvas()->UnClipRectangle();
  for (TChartSeries* S : Group) {
    if (!S->HasMarks() || !S->Marks()->OnTop()) drawSeriesMarks(S);
    S->DoAfterDrawValues();
  }
}

void TCustomAxisPanel::drawSeriesMarks(TChartSeries* Series) {
  if (!Series->HasMarks() || Series->Count() == 0 || !Series->Marks()->Visible()) return;
  TCanvas3D* C = Canvas();
  const bool Clipped = Series->Marks()->Clip() && clipToChart();
  C->BeginGroup(QStringLiteral("Marks"), nullptr);
  Series->DrawMarks();
  C->EndGroup();
  if (Clipped) C->UnClipRectangle();
}

void TCustomAxisPanel::drawInParallel() {
  const bool Any = std::any_of(FSeriesList.begin(), FSeriesList.end(),
                               [](TChartSeries* S) { return S->Active() && S->CanDrawInParallel(); });
  // Also covers an empty list, for which the last index below would be -1.
  if (!Any) return;
  TTeeCPU::ParallelFor(0, FSeriesList.Count() - 1, ParallelThreads,
                       TParallelProc(this, &TCustomAxisPanel::prepareSeriesInParallel), tpHigher);
}

void TCustomAxisPanel::prepareSeriesInParallel(Integer Index) {
  TChartSeries* S = FSeriesList.Items(Index);
  // The loop covers the whole list, so the test is repeated for each index. Calls may run at the
  // same time, so each must keep to its own series.
  if (S->Active() && S->CanDrawInParallel()) S->DrawValuesInParallel();
}
