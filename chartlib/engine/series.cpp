#include "chartlib/engine/series.h"

#include "chartlib/engine/axispanel.h"

#include "platform/rtl/numconv.h"

#include <algorithm>

namespace {
// The data tests look at this many points (labels: LabelsToCheck) at most.
constexpr Integer PointsToCheck = 10001;
constexpr Integer LabelsToCheck = 101;
}  // namespace

void TSeriesMarkPosition::Offset(TPoint P) {
  auto Move = [P](TPoint& Q) { Q = TPoint{Q.X + P.X, Q.Y + P.Y}; };
  Move(LeftTop);
  Move(ArrowTo);
  if (HasMid) Move(MidPoint);
}

bool TeeIntersectRect(TRect& Dest, const TRect& R1, const TRect& R2) { return IntersectRect(Dest, R1, R2); }

TChartSeries::TChartSeries(TComponent* AOwner)
    : TComponent(AOwner), FX(std::make_unique<TChartValueList>()), FY(std::make_unique<TChartValueList>()) {}

TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::SetParentChart(TCustomAxisPanel* Value) {
  if (FParent == Value) return;
  if (FParent) std::erase(FParent->FSeriesList, this);
  FParent = Value;
  if (FParent) FParent->FSeriesList.push_back(this);
}

bool TChartSeries::HasCustomXValues() const {
  const TChartValueList* List = NotMandatoryValueList();
  const Integer N = std::min(Count(), List->Count());
  if (N == 0) return false;
  if (List->Value.front() != 0 || List->Value[size_t(N - 1)] != N - 1) return true;
  for (Integer I = 0; I < std::min(N, PointsToCheck); ++I)
    if (List->Value[size_t(I)] != I) return true;
  return false;
}

bool TChartSeries::HasCustomColors() const {
  const Integer N = std::min({Count(), Integer(ValueColors.size()), PointsToCheck});
  for (Integer I = 0; I < N; ++I) {
    const TColor C = ValueColors[size_t(I)];
    if (C != clDefault && C != SeriesColor) return true;
  }
  return false;
}

bool TChartSeries::HasLabels() const {
  const Integer N = std::min({Count(), Integer(Labels.size()), LabelsToCheck});
  for (Integer I = 0; I < N; ++I)
    if (!Labels[size_t(I)].isEmpty()) return true;
  return false;
}

Byte TChartSeries::DataFlags() const {
  Byte Result = 0;
  if (HasCustomXValues()) Result |= TeeDataCustomX;
  if (HasCustomColors()) Result |= TeeDataColors;
  if (HasLabels()) Result |= TeeDataLabels;
  if (HasCustomMarkPositions()) Result |= TeeDataMarkPositions;
  if (HasStoredPictures()) Result |= TeeDataPictures;
  return Result;
}

bool TChartSeries::AssociatedToAxis(TChartAxis* Axis) const {
  if (!Axis || !FParent) return false;
  if (Axis->Horizontal()) return FCustomHorizAxis ? FCustomHorizAxis == Axis : FParent->BottomAxis() == Axis;
  return FCustomVertAxis ? FCustomVertAxis == Axis : FParent->LeftAxis() == Axis;
}

TAxisLabelStyle TChartSeries::LabelStyleForAxis(TChartAxis* Axis) const {
  const bool ValuesAxis = Axis->Horizontal() != YMandatory;
  return !ValuesAxis && HasLabels() ? talText : talValue;
}

TChartValueList* TChartSeries::GetValueListForAxis(TChartAxis* Axis) const {
  if (!AssociatedToAxis(Axis)) return nullptr;
  return Axis->Horizontal() ? FX.get() : FY.get();
}

void TChartSeries::CalcFirstLastVisibleIndex(Integer& First, Integer& Last) const {
  First = Count() > 0 ? 0 : -1;
  Last = Count() - 1;
}

bool TChartSeries::GetAxisLabelOfValue(TChartAxis* Axis, TAxisLabelStyle Style, Integer Index, double& Value,
                                       String& Text) const {
  if (Index < 0 || Index >= Count()) return false;
  const TChartValueList* List = Axis->Horizontal() == YMandatory ? NotMandatoryValueList() : MandatoryValueList();
  Value = Index < List->Count() ? List->Value[size_t(Index)] : double(Index);
  if (Style == talPointValue)
    Text = FormatFloat(QStringLiteral("#,##0.###"), MandatoryValueList()->Value[size_t(Index)]);
  else
    Text = Index < Integer(Labels.size()) ? Labels[size_t(Index)] : String();
  return true;
}

bool TChartSeries::HasEmptyLabel() const {
  if (Integer(Labels.size()) < Count()) return true;
  return std::any_of(Labels.begin(), Labels.begin() + Count(), [](const String& L) { return L.isEmpty(); });
}
