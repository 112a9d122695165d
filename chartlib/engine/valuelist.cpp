/*
 * Stores a list of chart values, optionally kept in order, and works out its minimum, maximum and
 * totals on demand. The storage is usually longer than the list: only the first FCount entries
 * count, and the rest is spare room. Changes to the values set FModified, and the next statistics
 * getter then rescans the list once. Some changes also notify the owning series, but adding,
 * inserting and clearing do not, so that is left to the caller.
 */
#include "chartlib/engine/valuelist.h"

#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"

#include <algorithm>
#include <cmath>

namespace {
// Every list grows its storage by this many entries when it is full.
constexpr Integer ValueListGrowth = 1000;
}  // namespace

void TeeListIndexError(Integer Index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

TChartValueList::TChartValueList(TChartSeries* AOwner, const String& AName) : FName(AName), FOwner(AOwner) {
  if (FOwner) FOwner->ValuesList()->Add(this);
  ClearValues();
}

TChartValueList::~TChartValueList() { ClearValues(); }

void TChartValueList::DescribeProperties(TPropertyTable& Props) {
  Props.Add("DateTime", &TChartValueList::DateTime, &TChartValueList::SetDateTime)
      .Stored(&TChartValueList::IsDateTimeStored);
  Props.Add("Name", &TChartValueList::Name, &TChartValueList::SetName);
  Props.Add("Order", &TChartValueList::Order, &TChartValueList::SetOrder);
  Props.Add("ValueSource", &TChartValueList::ValueSource, &TChartValueList::SetValueSource);
}

// Takes over settings only: the values and the name stay, and a new order does not sort what is
// already there. The setters are bypassed, so the owner is neither repainted nor asked to check
// its data source.
void TChartValueList::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TChartValueList*>(Source)) {
    FOrder = S->FOrder;
    FDateTime = S->FDateTime;
    FValueSource = S->FValueSource;
  }
}

void TChartValueList::SetDateTime(bool Value) {
  if (FDateTime == Value) return;
  FDateTime = Value;
  if (FOwner) FOwner->Repaint();
}

void TChartValueList::SetValueSource(const String& Value) {
  if (FValueSource == Value) return;
  FValueSource = Value;
  if (FOwner) FOwner->CheckDataSource();
}

// The owner hears only of the step from unmodified to modified. A second Delete before the
// statistics are read therefore sends no event, while SetValue notifies each time. The index -1
// names no single value.
void TChartValueList::SetModified(bool Value) {
  if (FModified == Value) return;
  FModified = Value;
  if (Value) notifyOwner(-1);
}

void TChartValueList::notifyOwner(Integer ValueIndex) {
  if (FOwner) FOwner->NotifyValueEvent(vcModify, ValueIndex);
}

void TChartValueList::checkIndex(Integer Index) const {
  if (Index < 0 || Index >= FCount) TeeListIndexError(Index);
}

TChartValue TChartValueList::GetValue(Integer Index) const {
  checkIndex(Index);
  return Value[size_t(Index)];
}

void TChartValueList::SetValue(Integer Index, TChartValue AValue) {
  checkIndex(Index);
  Value[size_t(Index)] = AValue;
  FModified = true;
  notifyOwner(Index);
}

// Resizing may move the storage, so pointers and iterators into Value do not survive an addition.
void TChartValueList::growIfFull() {
  if (FCount >= Integer(Value.size())) Value.resize(Value.size() + ValueListGrowth);
}

// Adds spare room only; FCount does not change.
void TChartValueList::Reserve(Integer Count) {
  if (Count > Integer(Value.size())) Value.resize(size_t(Count));
}

Integer TChartValueList::AddChartValue(TChartValue AValue) {
  TempValue = AValue;
  return AddChartValue();
}

// Adds TempValue and returns the position it ended up at, which in an ordered list need not be the
// last.
Integer TChartValueList::AddChartValue() {
  growIfFull();
  const TChartValue V = TempValue;
  Integer Result = FCount;
  if (FOrder != loNone && FCount > 0) {
    const TChartValue Last = Value[size_t(FCount - 1)];
    // Values that arrive in order are recognised by one comparison and need no search or shifting.
    const bool Appends = FOrder == loAscending ? V >= Last : Last >= V;
    if (!Appends) {
      Integer I = FCount - 1;
      if (FOrder == loAscending)
        while (I >= 0 && Value[size_t(I)] > V) --I;
      else
        while (I >= 0 && Value[size_t(I)] < V) --I;
      // The search stops at the first value that is not beyond V, so equal values keep their order
      // of arrival: adding 3 to 1, 3, 3, 5 yields position 3 and moves only the 5. A NaN fails
      // each comparison and goes to the end.
      Result = I + 1;
      std::move_backward(Value.begin() + Result, Value.begin() + FCount, Value.begin() + FCount + 1);
    }
  }
  Value[size_t(Result)] = V;
  ++FCount;
  FModified = true;
  return Result;
}

void TChartValueList::InsertChartValue(Integer Index, TChartValue AValue) {
  // An index equal to FCount is allowed and appends. The list's order is not considered here.
  if (Index < 0 || Index > FCount) TeeListIndexError(Index);
  growIfFull();
  std::move_backward(Value.begin() + Index, Value.begin() + FCount, Value.begin() + FCount + 1);
  Value[size_t(Index)] = AValue;
  ++FCount;
  FModified = true;
}

void TChartValueList::ClearValues() {
  FCount = 0;
  // Swapping with an empty temporary releases the memory, which clear() would keep.
  TChartValues().swap(Value);
  FModified = true;
}

void TChartValueList::Delete(Integer ValueIndex) { Delete(ValueIndex, 1); }

void TChartValueList::Delete(Integer Start, Integer Quantity) {
  checkIndex(Start);
  // With 5 values, deleting 10 from index 3 removes 2; a negative quantity removes none. The index
  // check above guarantees that the upper limit is at least 1.
  Quantity = std::clamp(Quantity, 0, FCount - Start);
  std::move(Value.begin() + Start + Quantity, Value.begin() + FCount, Value.begin() + Start);
  FCount -= Quantity;
  SetModified(true);
}

// Returns the first exact match or -1. The limits are cut to the list, so an empty or reversed
// range finds nothing, and neither does a search for NaN.
Integer TChartValueList::Locate(TChartValue AValue, Integer FirstIndex, Integer LastIndex) const {
  FirstIndex = std::max(FirstIndex, 0);
  LastIndex = std::min(LastIndex, FCount - 1);
  for (Integer I = FirstIndex; I <= LastIndex; ++I)
    if (Value[size_t(I)] == AValue) return I;
  return -1;
}

void TChartValueList::Exchange(Integer Index1, Integer Index2) {
  checkIndex(Index1);
  checkIndex(Index2);
  std::swap(Value[size_t(Index1)], Value[size_t(Index2)]);
  FModified = true;
  notifyOwner(Index1);
}

void TChartValueList::FillSequence() {
  for (Integer I = 0; I < FCount; ++I) Value[size_t(I)] = I;
  FModified = true;
  notifyOwner(0);
}

// Moves the first value to the end, so 1, 2, 3 becomes 2, 3, 1. The values are the same as before,
// so the statistics stay valid and FModified is left alone.
void TChartValueList::Scroll() {
  if (FCount > 0) std::rotate(Value.begin(), Value.begin() + 1, Value.begin() + FCount);
}

Integer TChartValueList::compareValues(Integer A, Integer B) {
  const TChartValue VA = Value[size_t(A)];
  const TChartValue VB = Value[size_t(B)];
  Integer Result = VA < VB ? -1 : (VA > VB ? 1 : 0);
  // Equal values are ranked by index, lower first, and this is not reversed for descending order.
  if (Result == 0) return A < B ? -1 : 0;
  return FOrder == loDescending ? -Result : Result;
}

void TChartValueList::Sort() {
  if (FOrder == loNone || !FOwner) return;
  // Swaps go through the owner and not through Exchange, so the series decides what moves along
  // with a value. That is why a list without an owner is left unsorted.
  TeeSortWith(
      0, FCount - 1, [this](Integer A, Integer B) { return compareValues(A, B); },
      [this](Integer A, Integer B) { FOwner->SwapValueIndex(A, B); });
}

void TChartValueList::recalcStats() {
  if (!FModified) return;
  FMinValue = FMaxValue = FTotal = FTotalABS = 0;
  // Cleared before the early return, so an empty or all-NaN list is not scanned again and reports
  // zeros.
  FModified = false;
  const TChartValue* P = Value.data();
  // a value that is not a number is left out, so the figures stay numbers;
  // an infinite one is left out of the extremes, so the axes' automatic
  // range still fits the finite values
  Integer I = 0;
  while (I < FCount && std::isnan(P[I])) ++I;
  if (I == FCount) return;
  Integer First = I;
  while (First < FCount && !std::isfinite(P[First])) ++First;
  // The extremes start from a real value, since a start of 0 would be a false minimum for 5, 7, 9.
  // If no value is finite, both stay 0.
  const double Start = First < FCount ? P[First] : 0;
  // four independent lanes: no step waits for the one before
  constexpr int Lanes = 4;
  double Min[Lanes], Max[Lanes], Total[Lanes] = {}, Abs[Lanes] = {};
  std::fill(Min, Min + Lanes, Start);
  std::fill(Max, Max + Lanes, Start);
  auto Take = [&](int K, double V) {
    const bool IsNumber = V == V;
    const bool Finite = std::isfinite(V);
    Min[K] = Finite && V < Min[K] ? V : Min[K];
    Max[K] = Finite && V > Max[K] ? V : Max[K];
    // Infinite values do enter the totals. For 3, NaN, -5, 2 the minimum is -5, the maximum 3, the
    // total 0 and the absolute total 10.
    Total[K] += IsNumber ? V : 0;
    Abs[K] += IsNumber ? std::abs(V) : 0;
  };
  for (; I + Lanes <= FCount; I += Lanes)
    for (int K = 0; K < Lanes; ++K) Take(K, P[I + K]);
  // Up to three leftover values go to the first lane: 10 values make two full rounds and two
  // leftovers.
  for (; I < FCount; ++I) Take(0, P[I]);
  FMinValue = *std::min_element(Min, Min + Lanes);
  FMaxValue = *std::max_element(Max, Max + Lanes);
  // The lanes are added in a fixed order, so the same values give the same rounding each time,
  // though it may differ from a plain running sum.
  FTotal = (Total[0] + Total[1]) + (Total[2] + Total[3]);
  FTotalABS = (Abs[0] + Abs[1]) + (Abs[2] + Abs[3]);
}

// Not const, because the first call after a change rescans the list.
TChartValue TChartValueList::MinValue() {
  recalcStats();
  return FMinValue;
}

TChartValue TChartValueList::MaxValue() {
  recalcStats();
  return FMaxValue;
}

TChartValue TChartValueList::Total() {
  recalcStats();
  return FTotal;
}

TChartValue TChartValueList::TotalABS() {
  recalcStats();
  return FTotalABS;
}

TChartValue TChartValueList::Range() {
  recalcStats();
  return FMaxValue - FMinValue;
}

String TChartValueList::ValueToString(Integer Index) const { return FloatToStr(GetValue(Index)); }
