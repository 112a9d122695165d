/*
 * Calculates the points of a function series from one or more source series, under settings for
 * period, alignment and nulls. AddPoints is the entry: a single source gives one result for the
 * whole series or one per period, while several sources are combined by index or by X value.
 * Source values are gathered into a set, CalculateFromValues reduces it to one number, and the
 * result is added to the parent series. A recalculation goes back through the parent's
 * CheckDataSource, and is held off while IUpdating is set or no parent is attached.
 */
#include "chartlib/engine/teefunction.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr int MessageFunctionPeriod = 114;  // "Function Period should be >= 0"

// The number of points of a psNumPoints period: the period to the nearest
// whole number (halves to even), at least 1 so that every period moves on,
// and at most one past the source so that no huge period overflows.
Integer pointsPerPeriod(double Period, Integer SourceCount) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  const double Rounded = std::nearbyint(Period);
  // Written as a negation so that NaN also ends up as 1.
  if (!(Rounded >= 1)) return 1;
  // With 10 source points a period of 1e12 becomes 11, one more than there are, and so gives no
  // result.
  return Rounded > SourceCount ? SourceCount + 1 : Integer(Rounded);
}

// A run of more empty ranges than this between two source points (a range
// period tiny against the gap) is marked by its first zero point and those
// of its last one or two ranges only: the walk jumps over the rest instead
// of adding one zero point per range for ever.
constexpr double MaxMarkedEmptyRanges = 10000;

// Moves Value one period on, by calendar steps on an exact date-time axis;
// false when it cannot move.
bool advance(TChartAxis* Calendar, double& Value, double Period, Integer StepIndex) {
  if (Calendar) return Calendar->IncrementByStep(true, Value, Period, StepIndex);
  return TChartAxis::IncrementByValue(true, Value, Period);
}
}  // namespace

TTeeFunction::TTeeFunction(TComponent* AOwner) : TComponent(AOwner) {}

TTeeFunction::~TTeeFunction() {
  // The series must not keep a pointer to a destroyed function. When SetFunction frees the old
  // one, FParent is already null and this is skipped.
  if (FParent && FParent->FunctionType() == this) FParent->DetachFunction();
}

void TTeeFunction::DescribeProperties(TPropertyTable& Props) {
  // A property equal to its default is not written when streamed, so these defaults have to agree
  // with the values a new function starts with.
  Props.Add("CalcByValue", &TTeeFunction::CalcByValue, &TTeeFunction::SetCalcByValue).Default(false);
  Props.Add("IncludeNulls", &TTeeFunction::IncludeNulls, &TTeeFunction::SetIncludeNulls).Default(true);
  Props.Add("Period", &TTeeFunction::Period, &TTeeFunction::SetPeriod).Stored(&TTeeFunction::isPeriodStored);
  Props.Add("PeriodAlign", &TTeeFunction::PeriodAlign, &TTeeFunction::SetPeriodAlign).Default(tee::paCenter);
  Props.Add("PeriodStyle", &TTeeFunction::PeriodStyle, &TTeeFunction::SetPeriodStyle).Default(psNumPoints);
}

// Copies the settings without recalculating. TChartSeries::Assign does that itself at its end.
void TTeeFunction::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TTeeFunction*>(Source);
  if (!S) return;
  FCalcByValue = S->FCalcByValue;
  FIncludeNulls = S->FIncludeNulls;
  FPeriod = S->FPeriod;
  FPeriodStyle = S->FPeriodStyle;
  FPeriodAlign = S->FPeriodAlign;
}

// ---------------------------------------------------------------------------
// properties

void TTeeFunction::SetCalcByValue(bool Value) { setAndRecalculate(FCalcByValue, Value); }

void TTeeFunction::SetIncludeNulls(bool Value) { setAndRecalculate(FIncludeNulls, Value); }

void TTeeFunction::SetPeriod(double Value) {
  // The negated test rejects NaN along with negative numbers. Zero is allowed and means one result
  // for the whole source.
  if (!(Value >= 0)) throw ChartException(ChartMessage(MessageFunctionPeriod));
  setAndRecalculate(FPeriod, Value);
}

void TTeeFunction::SetPeriodAlign(TFunctionPeriodAlign Value) { setAndRecalculate(FPeriodAlign, Value); }

void TTeeFunction::SetPeriodStyle(TFunctionPeriodStyle Value) { setAndRecalculate(FPeriodStyle, Value); }

void TTeeFunction::SetParentSeries(TChartSeries* Value) {
  if (FParent == Value) return;
  // The former series loses the function but is not recalculated here. FParent is set again by
  // SetFunction, and stays null when Value is null.
  if (FParent && FParent->FunctionType() == this) FParent->DetachFunction();
  FParent = nullptr;
  if (Value) Value->SetFunction(this);
}

TComponent* TTeeFunction::GetParentComponent() const { return FParent; }

void TTeeFunction::SetParentComponent(TComponent* Value) {
  // A parent that is not a series, null included, is ignored and the present one is kept.
  if (auto* S = dynamic_cast<TChartSeries*>(Value)) SetParentSeries(S);
}

void TTeeFunction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The series is going away, so only the pointer is dropped, with no call back into it.
  if (Operation == opRemove && AComponent == FParent) FParent = nullptr;
}

String TTeeFunction::GetEditorClassName() const { return QStringLiteral("TTeeFunctionEditor"); }

// The last series of the chart becomes the function series and the one before it the source. With
// a single series the function is set without a source.
void TTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  const Integer N = Chart->SeriesCount();
  if (N == 0) return;
  TChartSeries* Last = Chart->GetSeries(N - 1);
  Last->SetFunction(this);
  if (N >= 2) Last->SetDataSource(Chart->GetSeries(N - 2));
}

// ---------------------------------------------------------------------------
// recalculation

void TTeeFunction::EndUpdate() {
  // IUpdating is a flag, not a counter: the first EndUpdate ends the update and recalculates, and
  // another one does nothing.
  if (!IUpdating) return;
  IUpdating = false;
  ReCalculate();
}

void TTeeFunction::ReCalculate() {
  // Asks the parent to reload instead of calculating here, since the old results must be cleared
  // first. The parent ignores the request while it is updating or has no chart.
  if (!IUpdating && FParent) FParent->CheckDataSource();
}

// ReloadFromSource calls this after clearing the parent, so results are simply added. With several
// sources the parent's whole source list is used, and Source is merely the first candidate for the
// reference series.
void TTeeFunction::AddPoints(TChartSeries* Source) {
  if (IUpdating || !Source || !FParent) return;
  if (FParent->DataSources()->Count() > 1) {
    if (FCalcByValue)
      addPointsByValue();
    else
      addPointsByIndex(Source);
  } else if (Source->Count() > 0) {
    AddResults(Source, Source->NotMandatoryValueList());
  }
}

void TTeeFunction::AddResults(TChartSeries* Source, TChartValueList* XList) {
  if (FPeriod == 0)
    AddWholeResult(Source, XList);
  else
    AddPeriodResults(Source, XList);
}

// X is the position and Y the result. For a horizontal source they change places: position 2 with
// result 7 is added as (7, 2).
void TTeeFunction::AddResultPoint(bool SourceYMandatory, double X, double Y) {
  if (SourceYMandatory)
    FParent->AddXY(X, Y, String(), clDefault);
  else
    FParent->AddXY(Y, X, String(), clDefault);
}

// The parent's mandatory list can name the source list to calculate on. Without a name, or without
// a parent, the source's mandatory values are used.
TChartValueList* TTeeFunction::SourceValueList(TChartSeries* Source) const {
  if (!FParent) return Source->MandatoryValueList();
  const String& Name = FParent->MandatoryValueList()->ValueSource();
  return Name.isEmpty() ? Source->MandatoryValueList() : Source->GetYValueList(Name);
}

void TTeeFunction::AddWholeResult(TChartSeries* Source, TChartValueList* XList) {
  // The pair -1, -1 stands for the whole source; see ClampToSource.
  const double Y = Calculate(Source, -1, -1);
  const double MinX = XList->MinValue(), MaxX = XList->MaxValue();
  // A parent that cannot show a single point gets a flat line across the source's range. For X
  // from 2 to 10 and a result of 5 that is (2, 5) and (10, 5); with AllowSinglePoint it is the one
  // point (6, 5).
  if (!FParent->AllowSinglePoint) {
    AddResultPoint(Source->YMandatory, MinX, Y);
    AddResultPoint(Source->YMandatory, MaxX, Y);
    return;
  }
  const double Center = MinX + 0.5 * (MaxX - MinX);
  // The three cases together follow the parent's orientation: (Center, Y) for a vertical parent,
  // (Y, Center) for a horizontal one, whatever the source is.
  if (!Source->YMandatory && FParent->YMandatory)
    FParent->AddXY(Center, Y);
  else if (FParent->YMandatory)
    AddResultPoint(Source->YMandatory, Center, Y);
  else
    FParent->AddXY(Y, Center);
}

// Takes the range from BreakValue up to, but not including, BreakValue plus a period, and expects
// ascending X. With X 0, 1, 2, 3, 4, 5, a period of 2.5 and plain steps from 0, the first call
// gives BreakValue 2.5 and Last 2, the next 5 and Last 4. Last is never below First, even if that
// point lies beyond the range, so the caller has to test for an empty range.
bool TTeeFunction::nextRange(TChartSeries* Source, TChartValueList* XList, Integer First, double& BreakValue,
                             Integer& Last, double& PosFirst, double& PosLast) {
  const Integer N = Source->Count();
  const TChartValue* X = XList->Value.data();
  const Integer StepIndex = TeeFindDateTimeStep(FPeriod);
  TChartAxis* Calendar = calendarAxis(StepIndex);
  Last = First;
  PosFirst = BreakValue;
  // a break value that no longer grows (a tiny period on huge values) would
  // loop for ever
  if (!advance(Calendar, BreakValue, FPeriod, StepIndex) || !(BreakValue > PosFirst)) return false;
  // Stops a thousandth of a period short, so that a result aligned to the end does not fall on the
  // start of the next range.
  PosLast = BreakValue - FPeriod * 0.001;
  while (Last < N - 1 && X[Last + 1] < BreakValue) ++Last;
  return true;
}

// Null means that ranges grow by plain addition. An axis is returned only if it takes the step as
// an exact date-time step.
TChartAxis* TTeeFunction::calendarAxis(Integer StepIndex) const {
  TChartAxis* Axis = FParent->GetHorizAxis();
  return Axis && Axis->IsExactDateTimeStep(StepIndex) ? Axis : nullptr;
}

// With period 1, BreakValue 1 and Next 50000.5, Ahead is 49999.5 and BreakValue jumps to 49998.
// Two more empty ranges follow, then the one from 50000 to 50001 takes the point.
void TTeeFunction::skipEmptyRanges(double Next, double& BreakValue) const {
  // Calendar steps such as months differ in length, so a multiple of FPeriod would not land on a
  // step.
  if (calendarAxis(TeeFindDateTimeStep(FPeriod))) return;
  const double Ahead = (Next - BreakValue) / FPeriod;
  // lands two ranges short of Next, so that whatever the rounding at least
  // one more empty range is marked before it
  if (std::isfinite(Ahead) && Ahead > MaxMarkedEmptyRanges) BreakValue += (std::floor(Ahead) - 2) * FPeriod;
}

void TTeeFunction::AddPeriodResults(TChartSeries* Source, TChartValueList* XList) {
  const Integer N = Source->Count();
  if (N == 0) return;
  if (FPeriodStyle == psNumPoints)
    addPointPeriods(Source, XList);
  else
    addRangePeriods(Source, XList);
}

double TTeeFunction::alignedX(double PosFirst, double PosLast) const {
  if (FPeriodAlign == paFirst) return PosFirst;
  if (FPeriodAlign == paLast) return PosLast;
  return (PosFirst + PosLast) / 2;
}

// Groups by count, whatever the distance between the points. Ten points with a period of 3 give
// results for 0 to 2, 3 to 5 and 6 to 8, and point 9 gives none.
void TTeeFunction::addPointPeriods(TChartSeries* Source, TChartValueList* XList) {
  const Integer N = Source->Count();
  const Integer Points = pointsPerPeriod(FPeriod, N);
  reserveResults(N / Points + 1);
  const TChartValue* X = XList->Value.data();
  // a last period short of points gives no result
  for (Integer First = 0; Points <= N - First; First += Points) {
    const Integer Last = First + Points - 1;
    AddPeriodResult(Source, alignedX(X[First], X[Last]), First, Last);
  }
}

// Groups by distance along X, starting at the first point, each range beginning where the last one
// ended. For X 0, 1, 5 and period 2, the range from 0 takes two points, the one from 2 is empty
// and gets a zero, and the one from 4 takes the third point.
void TTeeFunction::addRangePeriods(TChartSeries* Source, TChartValueList* XList) {
  const Integer N = Source->Count();
  const TChartValue* X = XList->Value.data();
  double BreakValue = X[0];
  Integer First = 0;
  while (First <= N - 1) {
    Integer Last;
    double PosFirst, PosLast;
    // The break value could not move on, so the walk ends with the results it has.
    if (!nextRange(Source, XList, First, BreakValue, Last, PosFirst, PosLast)) break;
    // a source X that is not finite is taken into its range, or the empty
    // ranges before it would never end
    const bool Real = BreakValue > X[First] || !std::isfinite(X[First]);
    const double At = alignedX(PosFirst, PosLast);
    if (Real) {
      AddPeriodResult(Source, At, First, Last);
      First = Last + 1;
    } else {
      // First stays where it is, so the same point is tried against the next range.
      AddResultPoint(Source->YMandatory, At, 0);
      skipEmptyRanges(X[First], BreakValue);
    }
  }
}

void TTeeFunction::reserveResults(Integer Count) {
  TChartValueLists* Lists = FParent->ValuesList();
  // Makes room in all of the parent's value lists at once, on top of the points it has. Counts do
  // not change.
  for (Integer I = 0; I < Lists->Count(); ++I) Lists->Items(I)->Reserve(FParent->Count() + Count);
}

void TTeeFunction::AddPeriodResult(TChartSeries* Source, double X, Integer First, Integer Last) {
  AddResultPoint(Source->YMandatory, X, Calculate(Source, First, Last));
}

// ---------------------------------------------------------------------------
// value sets

void TTeeFunction::StoreValue(double Value, TChartValues& Values, Integer Index) { Values[size_t(Index)] = Value; }

void TTeeFunction::ClampToSource(TChartSeries* Source, Integer& First, Integer& Last) {
  // Last is ignored when First is -1. An empty source gives 0 and -1, a range over which the loop
  // in Calculate does not run.
  if (First == -1) {
    First = 0;
    Last = Source->Count() - 1;
  }
  First = std::max(First, 0);
  Last = std::min(Last, Source->Count() - 1);
}

double TTeeFunction::Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) {
  ClampToSource(SourceSeries, First, Last);
  const TChartValueList* List = SourceValueList(SourceSeries);
  // moved out while in use: a formula that calculates again gets a set of
  // its own
  TChartValues Values = std::move(FValues);
  Values.clear();
  // The size is set beforehand when nulls count. The test on Last keeps an empty range from
  // turning into a huge unsigned size.
  if (FIncludeNulls && Last >= First) Values.resize(size_t(Last - First + 1));
  Integer K = 0;
  for (Integer I = First; I <= Last; ++I) {
    // Without nulls the set grows by one slot per value used, and K points to that slot: 4, null,
    // 6 gives the set 4, 6.
    if (!FIncludeNulls) {
      if (SourceSeries->IsNull(I)) continue;
      Values.push_back(0);
    }
    StoreValue(List->Value[size_t(I)], Values, K++);
  }
  const double Result = CalculateFromValues(Values);
  // Given back so that the next period can reuse its memory. The contents do not matter, as they
  // are cleared first.
  FValues = std::move(Values);
  return Result;
}

template <class FindIndex>
double TTeeFunction::calculateAcross(TDataSourcesList* Sources, FindIndex IndexIn) {
  TChartValues Values;
  if (FIncludeNulls) Values.resize(size_t(Sources->Count()));
  Integer K = 0;
  for (TComponent* C : Sources->List) {
    TChartSeries* S = dynamic_cast<TChartSeries*>(C);
    if (!S) continue;
    const Integer Index = IndexIn(S);
    const TChartValueList* List = SourceValueList(S);
    // A source without this position adds nothing. That covers an index past its end as well as a
    // failed Locate.
    if (Index < 0 || List->Count() <= Index) continue;
    if (!FIncludeNulls) {
      if (S->IsNull(Index)) continue;
      Values.push_back(0);
    }
    StoreValue(List->Value[size_t(Index)], Values, K++);
  }
  return CalculateFromValues(Values);
}

// Takes the same index in all sources, whatever their X values are.
double TTeeFunction::CalculateMany(TDataSourcesList* SourceSeriesList, Integer ValueIndex) {
  return calculateAcross(SourceSeriesList, [ValueIndex](TChartSeries*) { return ValueIndex; });
}

// Looks the value up in each source separately, so the matching points may have different indexes.
double TTeeFunction::CalculateManyByValue(TDataSourcesList* SourceSeriesList, double Value) {
  return calculateAcross(SourceSeriesList,
                         [Value](TChartSeries* S) { return S->NotMandatoryValueList()->Locate(Value); });
}

// ---------------------------------------------------------------------------
// several sources

void TTeeFunction::addPointsByIndex(TChartSeries* Source) {
  TDataSourcesList* Sources = FParent->DataSources();
  TChartSeries* Reference = Source;
  // The longest source supplies positions and labels, and on a tie the earlier candidate stays.
  // Sources of 5 and 3 points give five results, the last two with a value from the first source
  // only.
  for (TComponent* C : Sources->List)
    if (TChartSeries* S = dynamic_cast<TChartSeries*>(C); S && S->Count() > Reference->Count()) Reference = S;
  for (Integer I = 0; I < Reference->Count(); ++I) {
    double X = Reference->XValues()->Value[size_t(I)];
    double Y = CalculateMany(Sources, I);
    if (!Reference->YMandatory) std::swap(X, Y);
    FParent->AddXY(X, Y, Reference->GetXLabel(I), clDefault);
  }
}

void TTeeFunction::addPointsByValue() {
  // Goes through the sources side by side and adds one point per distinct X. For X 1, 2, 4 and 1,
  // 3 the order is 1, 2, 3, 4; only 1 is in both, so the others become null points, or are left
  // out without IncludeNulls.
  TDataSourcesList* Sources = FParent->DataSources();
  std::vector<TChartSeries*> Series;
  Integer Longest = 0;
  for (TComponent* C : Sources->List)
    if (TChartSeries* S = dynamic_cast<TChartSeries*>(C)) {
      Series.push_back(S);
      Longest = std::max(Longest, S->Count());
    }
  auto AllSourcesHaveX = [&Series](double V) {
    return std::all_of(Series.begin(), Series.end(),
                       [V](TChartSeries* S) { return S->NotMandatoryValueList()->Locate(V) >= 0; });
  };
  for (Integer T = 0; T < Longest; ++T) {
    std::vector<double> Row;
    std::map<String, String> LabelOfText;
    for (TChartSeries* S : Series) {
      if (T >= S->Count()) continue;
      const double V = S->XValues()->Value[size_t(T)];
      Row.push_back(V);
      const String Label = S->GetXLabel(T);
      // emplace keeps an existing entry, so if sources share an X in this row, the first label
      // that is not empty is used.
      if (!Label.isEmpty()) LabelOfText.emplace(FloatToStr(V), Label);
    }
    for (double V : Row) {
      // An X shared by several sources, in this row or an earlier one, is already in the parent
      // and must not be added again.
      if (FParent->XValues()->Locate(V) >= 0) continue;
      const double Y = CalculateManyByValue(Sources, V);
      const auto Found = LabelOfText.find(FloatToStr(V));
      const String Label = Found == LabelOfText.end() ? String() : Found->second;
      if (AllSourcesHaveX(V))
        FParent->AddXY(V, Y, Label, clDefault);
      else if (FIncludeNulls)
        FParent->AddNullXY(V, Y, Label);
    }
  }
}
