/*
 * Records which in-cell control sits where in the visible cells, and answers hit tests from that.
 * UpdateData splits each axis into fixed, rolling and contra cells, grows the buffer to fit and
 * passes each visible cell's box to the grid to fill. Lookups go the other way:
 * GridToPlaceBoxArrayCoord turns a grid cell into a slot and GetPlaceBox fetches its box. Both
 * must agree on slot numbers, so bufferIndex and regionsOf have to change together.
 */
#include "gridlib/axisgrid/placeboxes.h"

#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/incellcontrols.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TInCellPlaceBoxEh

TInCellPlaceBoxEh::~TInCellPlaceBoxEh() { ResetChildList(); }

// Boxes are held by pointer, so one returned earlier stays valid when the list grows. A reused box
// still has its old AreaRect and CellMargin.
TInCellPlaceBoxEh* TInCellPlaceBoxEh::AddChild() {
  if (FCount < Integer(FChildItems.size())) return FChildItems[FCount++].get();
  FChildItems.push_back(std::make_unique<TInCellPlaceBoxEh>());
  FCount = Integer(FChildItems.size());
  return FChildItems.back().get();
}

void TInCellPlaceBoxEh::ClearChildList() {
  for (auto& Child : FChildItems) {
    Child->ClearChildList();
    Child->Clear();
  }
  FCount = 0;
}

void TInCellPlaceBoxEh::Clear() {
  ClearChildList();
  FControl = nullptr;
  FControlRect = TRect{0, 0, 0, 0};
  FCtrlClientRect = TRect{0, 0, 0, 0};
}

void TInCellPlaceBoxEh::ResetChildList() {
  FChildItems.clear();
  FCount = 0;
}

TInCellPlaceBoxEh* TInCellPlaceBoxEh::GetChildAtPos(Integer X, Integer Y) const {
  // Backwards, so the child added last wins where two overlap. Right and bottom edges are outside:
  // at X = 16 a box of 0..16 misses and its neighbour of 16..32 is hit.
  for (Integer I = FCount - 1; I >= 0; --I) {
    const TRect& R = FChildItems[I]->CtrlClientRect();
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return FChildItems[I].get();
  }
  return nullptr;
}

void TInCellPlaceBoxEh::CancelMode() {
  if (auto* Control = dynamic_cast<IInCellControlEh*>(FControl)) Control->CancelMode(this);
}

TInCellPlaceBoxEh* TInCellPlaceBoxEh::FindChildBoxByControl(TObject* AControl) const {
  for (Integer I = 0; I < FCount; ++I) {
    TInCellPlaceBoxEh* Child = FChildItems[I].get();
    if (Child->Control() == AControl) return Child;
    if (TInCellPlaceBoxEh* Found = Child->FindChildBoxByControl(AControl)) return Found;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// TCellPlaceBoxVisibleListEh

TCellPlaceBoxVisibleListEh::~TCellPlaceBoxVisibleListEh() { Reset(); }

TInCellPlaceBoxEh* TCellPlaceBoxVisibleListEh::GetPlaceBox(Integer ACol, Integer ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= Integer(FBuffer.size())) return nullptr;
  const auto& Column = FBuffer[ACol];
  // Columns can differ in length: growing to 5 x 3 and then to 3 x 8 leaves columns 3 and 4 with 3
  // rows, so the row is checked against its own column.
  return ARow < Integer(Column.size()) ? Column[ARow].get() : nullptr;
}

void TCellPlaceBoxVisibleListEh::SetColRowCount(Integer ColCount, Integer RowCount) {
  if (Integer(FBuffer.size()) < ColCount) FBuffer.resize(ColCount);
  for (Integer C = 0; C < ColCount; ++C) {
    auto& Column = FBuffer[C];
    if (Integer(Column.size()) < RowCount) Column.resize(RowCount);
    for (auto& Box : Column)
      if (!Box) Box = std::make_unique<TInCellPlaceBoxEh>();
  }
}

void TCellPlaceBoxVisibleListEh::Clear() {
  for (auto& Column : FBuffer)
    for (auto& Box : Column)
      if (Box) Box->Clear();
}

void TCellPlaceBoxVisibleListEh::Reset() { FBuffer.clear(); }

namespace {
// One axis's buffer index of a grid index.
Integer bufferIndex(TGridAxisDataEh* Axis, Integer Index) {
  // With 1 fixed cell, CelCount 10 and rolling cells 3 to 5 visible, grid index 5 goes to slot 2
  // and contra index 10 to 10 + 1 + 5 - 10 - 3 + 1 = 4, right behind rolling slots 1 to 3.
  if (Index < Axis->FixedCelCount()) return Index;
  if (Index < Axis->CelCount()) return Index - Axis->RolStartVisCel();
  return Index + Axis->FixedCelCount() + Axis->RolLastVisCel() - Axis->CelCount() - Axis->RolStartVisCel() + 1;
}

// The three areas of an axis as (buffer start, grid start, count).
struct TAxisRegions {
  Integer Buffer[3];
  Integer Grid[3];
  Integer Count[3];
};

TAxisRegions regionsOf(TGridAxisDataEh* Axis) {
  const Integer F = Axis->FixedCelCount();
  // With no rolling cell in view the last index is below the start; the clamp keeps the contra
  // slots from sliding into the fixed ones.
  const Integer V = std::max(0, Axis->RolLastVisCel() - Axis->RolStartVisCel() + 1);
  const Integer C = Axis->ContraCelCount();
  return {{0, F, F + V}, {0, F + Axis->RolStartVisCel(), Axis->CelCount()}, {F, V, C}};
}
}  // namespace

TGridCoord TCellPlaceBoxVisibleListEh::GridToPlaceBoxArrayCoord(TGridCoord GridCoord) const {
  return {bufferIndex(FGrid->HorzAxis(), GridCoord.X), bufferIndex(FGrid->VertAxis(), GridCoord.Y)};
}

void TCellPlaceBoxVisibleListEh::UpdateData() {
  const TAxisRegions Cols = regionsOf(FGrid->HorzAxis());
  const TAxisRegions Rows = regionsOf(FGrid->VertAxis());
  SetColRowCount(Cols.Count[0] + Cols.Count[1] + Cols.Count[2], Rows.Count[0] + Rows.Count[1] + Rows.Count[2]);
  // the nine regions as (column area, row area): fixed, rolling, contra
  static constexpr Integer Order[9][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (const auto& [CA, RA] : Order)
    for (Integer I = 0; I < Cols.Count[CA]; ++I)
      for (Integer J = 0; J < Rows.Count[RA]; ++J)
        FGrid->UpdatePlaceBoxListForCell(Cols.Grid[CA] + I, Rows.Grid[RA] + J,
                                         FBuffer[Cols.Buffer[CA] + I][Rows.Buffer[RA] + J].get());
  // Set last, so a grid call that throws leaves an invalid buffer invalid and the next
  // ValidateBuffer tries again.
  FBufferValid = true;
}
