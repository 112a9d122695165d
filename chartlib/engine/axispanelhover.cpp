// The axis panel's hover tests: series values and axis labels under the mouse.
#include "chartlib/engine/axispanel.h"

#include "chartlib/canvas/teegeometry.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmouse.h"

namespace {

// The label of Axis under P becomes its hover index; then its sub-axes.
bool checkLabelsHover(TChartAxis* Axis, TPoint P) {
  bool Hit = false;
  TAxisItems* Items = Axis->Items();
  if (Axis->IsVisible && Items->HasSelected() && Items->Selected()->Hover()->Visible()) {
    Items->CalcLabelsBand();
    Integer Index = -1;
    for (Integer I = 0; I < Items->Count() && Index == -1; ++I)
      if (TeePointInRect(Items->LabelShape(I), P)) Index = I;
    Items->Selected()->SetHoverIndex(Index);
    Hit = Index != -1;
  }
  if (Axis->HasSubAxes()) {
    TChartCustomAxes* Subs = Axis->SubAxes();
    for (int I = 0; I < Subs->Count(); ++I) Hit = checkLabelsHover(Subs->Axis(I), P) || Hit;
  }
  return Hit;
}

}  // namespace

bool TCustomAxisPanel::SeriesMouseMove(Integer X, Integer Y) {
  bool Result = false;
  for (Integer I = SeriesCount() - 1; I >= 0; --I) {
    TChartSeries* S = GetSeries(I);
    if (S->Active() && S->HandleMouseMove(X, Y)) Result = true;
  }
  return Result;
}

bool TCustomAxisPanel::CheckAxisLabelsHover(Integer X, Integer Y) {
  if (!Hover()->Visible()) return false;
  bool Hit = false;
  for (Integer I = 0; I < FAxes.Count(); ++I) {
    TChartAxis* Axis = FAxes.Items(I);
    // sub-axes are listed too; they are visited after their master
    if (!Axis->Master()) Hit = checkLabelsHover(Axis, TPoint{X, Y}) || Hit;
  }
  return Hit;
}
