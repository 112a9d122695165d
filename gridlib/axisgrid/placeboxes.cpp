#include "gridlib/axisgrid/placeboxes.h"

// ---------------------------------------------------------------------------
// TInCellPlaceBoxEh

TInCellPlaceBoxEh::~TInCellPlaceBoxEh() { ResetChildList(); }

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
  for (Integer I = FCount - 1; I >= 0; --I) {
    const TRect& R = FChildItems[I]->CtrlClientRect();
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return FChildItems[I].get();
  }
  return nullptr;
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
