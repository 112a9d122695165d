/*
 * Turns sets of source values into the points of a function series and puts these functions into
 * the type registry. Most classes supply CalculateFromValues, a formula over a value set collected
 * elsewhere; the sorted ones also override StoreValue, since their formulas depend on an ordered
 * set. High, low, average and Pareto override Calculate to read the source list directly. The y =
 * f(x) and subset classes override AddPoints instead, clearing the parent series and filling it
 * themselves. Registration and removal walk one shared table, so both cover the same classes.
 */
#include "chartlib/chart/functions.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/chart/chart.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/chartshapes.h"
#include "chartlib/chart/seriestypes.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>

namespace {
// The descriptions in the message table.
constexpr int MessageAdd = 90;  // then Subtract, Multiply, Divide, High, Low, Average
constexpr int MessageCustom = 237;
constexpr int MessageMedian = 252;
constexpr int MessageMode = 253;
constexpr int MessageSubset = 275;
constexpr int MessagePareto = 383;

// The function's series in a gallery preview: the chart's last.
TChartSeries* gallerySeries(TCustomAxisPanel* Chart) {
  return Chart->SeriesCount() ? Chart->GetSeries(Chart->SeriesCount() - 1) : nullptr;
}

// Function previews of several series show their result on the right axis.
void onRightAxis(TCustomAxisPanel* Chart) {
  if (TChartSeries* S = gallerySeries(Chart)) S->SetVertAxis(aRightAxis);
}

// A preview shows S as the series class registered under ClassName, when
// a program registered it.
void showAs(TChartSeries*& S, const char* ClassName) {
  // An unregistered class leaves S as it was, so a preview still works in a program that lacks the
  // series type. S is a reference so that the caller goes on with the series that stands there
  // after the change of class.
  if (TClass C = GetClass(QString::fromLatin1(ClassName))) TeeReplaceSeriesClass(S, C);
}
}  // namespace

// ---------------------------------------------------------------------------
// several series

double TAddTeeFunction::CalculateFromValues(const TChartValues& Values) {
  // The start value is 0.0 and not 0, because accumulate sums in the type of its start value and
  // an integer would cut off the fractions.
  return std::accumulate(Values.begin(), Values.end(), 0.0);
}

void TAddTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  TTeeFunction::PrepareForGallery(Chart);
  onRightAxis(Chart);
}

void TManySeriesTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  TTeeFunction::PrepareForGallery(Chart);
  onRightAxis(Chart);
}

double TSubtractTeeFunction::CalculateFromValues(const TChartValues& Values) {
  if (Values.empty()) return 0;
  // The first value is the start and the rest are taken from it: 10, 3, 2 gives 5, and a single
  // value comes back unchanged. The empty test above must stay first, since both Values[0] and
  // begin() + 1 need an element.
  return std::accumulate(Values.begin() + 1, Values.end(), Values[0], std::minus<>());
}

double TMultiplyTeeFunction::CalculateFromValues(const TChartValues& Values) {
  if (Values.empty()) return 0;
  return std::accumulate(Values.begin() + 1, Values.end(), Values[0], std::multiplies<>());
}

void TMultiplyTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  TManySeriesTeeFunction::PrepareForGallery(Chart);
  Chart->RightAxis()->SetAxisValuesFormat(QStringLiteral("1E+1"));
}

double TDivideTeeFunction::CalculateFromValues(const TChartValues& Values) {
  if (Values.empty()) return 0;
  double Result = Values[0];
  // Starts at 1, so a zero is skipped as a divisor but kept as the dividend: 100, 0, 5 gives 20,
  // while 0, 4 gives 0.
  for (size_t I = 1; I < Values.size(); ++I)
    if (Values[I] != 0) Result /= Values[I];
  return Result;
}

// ---------------------------------------------------------------------------
// periods of one series

double THighTeeFunction::CalculateFromValues(const TChartValues& Values) {
  // For an empty set max_element returns end(), which must not be dereferenced, hence the test.
  return Values.empty() ? 0 : *std::max_element(Values.begin(), Values.end());
}

double THighTeeFunction::Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) {
  // A First of -1 stands for the whole source. The cached maximum makes no difference between null
  // and other points, so it serves only while nulls are included; otherwise the base collects the
  // values.
  if (First == -1 && IncludeNulls()) return SourceSeries->Count() ? SourceValueList(SourceSeries)->MaxValue() : 0;
  return TTeeFunction::Calculate(SourceSeries, First, Last);
}

double TLowTeeFunction::CalculateFromValues(const TChartValues& Values) {
  return Values.empty() ? 0 : *std::min_element(Values.begin(), Values.end());
}

double TLowTeeFunction::Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) {
  // The same shortcut as in THighTeeFunction, with the cached minimum; an empty source answers 0.
  if (First == -1 && IncludeNulls()) return SourceSeries->Count() ? SourceValueList(SourceSeries)->MinValue() : 0;
  return TTeeFunction::Calculate(SourceSeries, First, Last);
}

double TAverageTeeFunction::CalculateFromValues(const TChartValues& Values) {
  if (Values.empty()) return 0;
  return std::accumulate(Values.begin(), Values.end(), 0.0) / double(Values.size());
}

String TAverageTeeFunction::GetEditorClassName() const { return QStringLiteral("TAverageFuncEditor"); }

double TAverageTeeFunction::Calculate(TChartSeries* SourceSeries, Integer First, Integer Last) {
  if (First == -1 && IncludeNulls()) {
    const Integer N = SourceSeries->Count();
    return N ? SourceValueList(SourceSeries)->Total() / N : 0;
  }
  // summed in place, in the order CalculateFromValues would add them: a
  // period of millions of points is not copied first
  ClampToSource(SourceSeries, First, Last);
  // The loops read through this raw pointer, so the list must not grow or shrink until they end.
  const TChartValue* Values = SourceValueList(SourceSeries)->Value.data();
  double Sum = 0;
  Integer Count = 0;
  if (IncludeNulls()) {
    for (Integer I = First; I <= Last; ++I) Sum += Values[I];
    // After clamping, Last may lie before First; the count is then held at 0 and not negative, and
    // the result below is 0.
    Count = std::max<Integer>(Last - First + 1, 0);
  } else {
    for (Integer I = First; I <= Last; ++I)
      if (!SourceSeries->IsNull(I)) {
        // Null points are left out of the sum and of the divisor: 4, null, 8 averages to 6.
        Sum += Values[I];
        ++Count;
      }
  }
  return Count ? Sum / double(Count) : 0;
}

// Inserts Value into the first Index entries, which are already sorted. Values must have room for
// Index + 1 entries, as the old last one moves up by one. Storing 2 into 1, 3, 3 with Index 3
// gives 1, 2, 3, 3.
void TCustomSortedFunction::StoreValue(double Value, TChartValues& Values, Integer Index) {
  // the first greater value makes room; equal ones keep their order
  const auto End = Values.begin() + Index;
  const auto At = std::upper_bound(Values.begin(), End, Value);
  // The source and target ranges overlap by all but one place, so the move has to run from the
  // back; a forward move would overwrite entries not yet moved.
  std::move_backward(At, End, End + 1);
  *At = Value;
}

// Relies on the ascending order kept by StoreValue. An odd count takes the middle value; an even
// one the mean of the two middle values, so 1, 2, 4, 10 gives 3.
double TMedianTeeFunction::CalculateFromValues(const TChartValues& Values) {
  const size_t N = Values.size();
  if (N == 0) return 0;
  if (N % 2) return Values[N / 2];
  return (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

// Equal values are neighbours because StoreValue sorts them, so one pass measuring runs is enough.
// For 1, 2, 2, 3, 3 the run of 2 sets Best to 2, the run of 3 only equals it, and the result stays
// 2.
double TModeTeeFunction::CalculateFromValues(const TChartValues& Values) {
  const size_t N = Values.size();
  if (N == 0) return 0;
  double Result = Values[0];
  size_t Best = 0, Run = 1;
  for (size_t D = 1; D < N; ++D) {
    if (Values[D] == Values[D - 1]) {
      ++Run;
      continue;
    }
    // A strict comparison lets the earlier, smaller value win when two runs are equally long.
    if (Run > Best) {
      Best = Run;
      Result = Values[D - 1];
    }
    Run = 1;
  }
  // The last run has no following value to close it, so it is compared here: 1, 2, 2 leaves the
  // loop with Best 1 and Run 2 and answers 2.
  return Run > Best ? Values[N - 1] : Result;
}

// ---------------------------------------------------------------------------
// y = f(x)

TCustomTeeFunction::TCustomTeeFunction(TComponent* AOwner) : TTeeFunction(AOwner) {
  NoSourceRequired = true;
  SetPeriodValue(1);
}

void TCustomTeeFunction::DescribeProperties(TPropertyTable& Props) {
  Props.Add("NumPoints", &TCustomTeeFunction::NumPoints, &TCustomTeeFunction::SetNumPoints);
  Props.Add("StartX", &TCustomTeeFunction::StartX, &TCustomTeeFunction::SetStartX)
      .Stored(&TCustomTeeFunction::isStartXStored);
}

String TCustomTeeFunction::GetEditorClassName() const { return QStringLiteral("TCustomFunctionEditor"); }

// Without a handler or a parent, or during an update, the parent's present points stay untouched.
// The source argument is ignored.
void TCustomTeeFunction::AddPoints(TChartSeries*) {
  TChartSeries* Parent = ParentSeries();
  if (!OnCalculate || !Parent || IUpdating) return;
  Parent->Clear();
  double x = FStartX;
  double y = 0;
  for (Integer I = 0; I < FNumPoints; ++I) {
    // The handler may move FX through SetX. The point is then placed at the moved position, while
    // the local x keeps the regular step for the points after it.
    FX = x;
    ValueIndex = I;
    OnCalculate(this, x, y);
    // A horizontal parent holds its values in the X list, so the two coordinates change places.
    if (Parent->YMandatory)
      Parent->AddXY(FX, y, String(), clDefault);
    else
      Parent->AddXY(y, FX, String(), clDefault);
    // With the defaults, StartX 0, Period 1 and 100 points, x runs from 0 to 99.
    x += Period();
  }
  ValueIndex = -1;
}

void TCustomTeeFunction::galleryCurve(TCustomTeeFunction*, const double x, double& y) {
  const double Radians = x * std::numbers::pi / 180;
  y = std::pow(std::sin(Radians) + std::cos(Radians), 2);
}

void TCustomTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  TTeeFunction::PrepareForGallery(Chart);
  if (auto* C = dynamic_cast<TCustomChart*>(Chart)) {
    C->Legend()->SetVisible(false);
    C->Title()->SetText(QStringLiteral("y = Sqr(Sin(x) + Cos(x))"));
  }
  FNumPoints = 360;
  // The handler must be set before ReCalculate, because AddPoints returns at once without one.
  OnCalculate = TCalculateEvent(this, &TCustomTeeFunction::galleryCurve);
  ReCalculate();
  Chart->LeftAxis()->Title()->SetCaption(QStringLiteral("Y"));
  Chart->LeftAxis()->Title()->SetAngle(0);
  Chart->BottomAxis()->Title()->SetCaption(QStringLiteral("X"));
  if (Chart->SeriesCount()) Chart->GetSeries(0)->SetActive(false);
}

// ---------------------------------------------------------------------------
// subset

TSubsetTeeFunction::TSubsetTeeFunction(TComponent* AOwner) : TTeeFunction(AOwner) { CanUsePeriod = false; }

void TSubsetTeeFunction::DescribeProperties(TPropertyTable& Props) {
  Props.Add("EndValue", &TSubsetTeeFunction::EndValue, &TSubsetTeeFunction::SetEndValue)
      .Stored(&TSubsetTeeFunction::isEndStored);
  Props.Add("StartValue", &TSubsetTeeFunction::StartValue, &TSubsetTeeFunction::SetStartValue)
      .Stored(&TSubsetTeeFunction::isStartStored);
}

String TSubsetTeeFunction::GetEditorClassName() const { return QStringLiteral("TSubsetFuncEditor"); }

void TSubsetTeeFunction::AddPoints(TChartSeries* Source) {
  TChartSeries* Parent = ParentSeries();
  if (IUpdating || !Source || !Parent) return;
  Parent->Clear();
  TChartValueList* Values = Source->MandatoryValueList();
  // the list named exactly as the parent's value source, when there is one
  const String& Name = Parent->MandatoryValueList()->ValueSource();
  // The first list with exactly this name wins; with no match, or no name, the source's mandatory
  // list supplies the values.
  if (!Name.isEmpty())
    for (Integer L = 0; L < Source->ValuesList()->Count(); ++L)
      if (Source->ValueList(L)->Name() == Name) {
        Values = Source->ValueList(L);
        break;
      }
  const TChartValueList* Positions = Source->NotMandatoryValueList();
  for (Integer I = 0; I < Source->Count(); ++I) {
    const double X = Positions->Value[size_t(I)];
    // Both ends belong to the range. Every point is tested, so the source need not be sorted, and
    // an X that is NaN fails the test and is skipped.
    if (!(FStart <= X && X <= FEnd)) continue;
    const double V = Values->Value[size_t(I)];
    if (Parent->YMandatory)
      Parent->AddXY(X, V, String(), clDefault);
    else
      Parent->AddXY(V, X, String(), clDefault);
  }
}

void TSubsetTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  TTeeFunction::PrepareForGallery(Chart);
  TChartSeries* Parent = ParentSeries();
  if (!Parent) return;
  showAs(Parent, "TLineSeries");
  auto* Source = dynamic_cast<TChartSeries*>(Parent->DataSource());
  if (!Source) return;
  const double N = Source->Count();
  // The bounds are X values, not indexes. Ten points give 2.5 and 7.5, which become 2 and 8 under
  // the default rounding to even. Both fields are written directly and one ReCalculate then
  // applies them together.
  FStart = std::nearbyint(N / 4);
  FEnd = std::nearbyint(3 * N / 4);
  ReCalculate();
}

// ---------------------------------------------------------------------------
// Pareto

TParetoTeeFunction::TParetoTeeFunction(TComponent* AOwner) : TTeeFunction(AOwner) { SetPeriodValue(1); }

// Sums absolute values from the first point up to First, so Last plays no part. For 50, -30, 20
// and First 1 the answer is 80. Each call starts again at index 0, so the cost of a whole series
// grows with the square of its length.
double TParetoTeeFunction::Calculate(TChartSeries* SourceSeries, Integer First, Integer) {
  TChartValueList* List = SourceValueList(SourceSeries);
  const double Total = List->TotalABS();
  // An empty source, or one of zeros alone, would divide by zero below.
  if (Total == 0) return 0;
  double Sum = 0;
  for (Integer I = 0; I <= std::min(First, List->Count() - 1); ++I) Sum += std::abs(List->Value[size_t(I)]);
  return Sum * 100 / Total;
}

void TParetoTeeFunction::PrepareForGallery(TCustomAxisPanel* Chart) {
  TTeeFunction::PrepareForGallery(Chart);
  if (Chart->SeriesCount() > 0) {
    TChartSeries* First = Chart->GetSeries(0);
    showAs(First, "TBarSeries");
    First->XValues()->SetOrder(loNone);
    // Falling bars make the cumulative curve climb fastest at its start. The X order is switched
    // off first so that CheckOrder sorts by the values.
    First->YValues()->SetOrder(loDescending);
    First->CheckOrder();
  }
  onRightAxis(Chart);
  if (TChartSeries* S = gallerySeries(Chart)) S->SetValueFormat(QStringLiteral("0%"));
}

// ---------------------------------------------------------------------------
// registration

namespace {
struct TStandardFunction {
  TTeeFunctionClass Class;
  int Message;
};

// The standard functions in gallery order.
std::vector<TStandardFunction> standardFunctions() {
  return {
      {TAddTeeFunction::StaticClass(), MessageAdd},
      {TSubtractTeeFunction::StaticClass(), MessageAdd + 1},
      {TMultiplyTeeFunction::StaticClass(), MessageAdd + 2},
      {TDivideTeeFunction::StaticClass(), MessageAdd + 3},
      {THighTeeFunction::StaticClass(), MessageAdd + 4},
      {TLowTeeFunction::StaticClass(), MessageAdd + 5},
      {TAverageTeeFunction::StaticClass(), MessageAdd + 6},
      {TCustomTeeFunction::StaticClass(), MessageCustom},
      {TMedianTeeFunction::StaticClass(), MessageMedian},
      {TModeTeeFunction::StaticClass(), MessageMode},
      {TSubsetTeeFunction::StaticClass(), MessageSubset},
      {TParetoTeeFunction::StaticClass(), MessagePareto},
  };
}
}  // namespace

// A given Register receives each class with its description; without one the classes go to
// RegisterClass and no text is looked up.
void TeeRegisterStandardFunctions(TTeeFunctionRegistrar Register) {
  for (const TStandardFunction& F : standardFunctions()) {
    if (Register)
      Register(F.Class, ChartMessage(F.Message));
    else
      RegisterClass(F.Class);
  }
}

void InitializeFunctionsUnit() { TeeRegisterStandardFunctions(&TeeRegisterFunction); }

// Walks the same table as the registration, so a function added there is also removed here.
void FinalizeFunctionsUnit() {
  for (const TStandardFunction& F : standardFunctions()) {
    TeeUnregisterSeriesTypes(false, F.Class);
    UnRegisterClass(F.Class);
  }
}
