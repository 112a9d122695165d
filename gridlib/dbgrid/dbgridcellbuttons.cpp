#include "gridlib/dbgrid/dbgridcellbuttons.h"

namespace {

// The same stored handler read through the other event type: the two
// signatures differ only in taking the data grid's classes for the axis
// grid's.
template <class To, class From>
To sameHandler(const From& Event) {
  return To::FromMethod(Event.Method());
}

}  // namespace

TDBGridCellButtonGetEnabledStateEventEh TDBGridCellButtonEh::GetOnGetEnabledState() const {
  return sameHandler<TDBGridCellButtonGetEnabledStateEventEh>(OnGetEnabledState);
}
void TDBGridCellButtonEh::SetOnGetEnabledState(const TDBGridCellButtonGetEnabledStateEventEh& Value) {
  OnGetEnabledState = sameHandler<TCellButtonGetEnabledStateEventEh>(Value);
}
TDrawDBGridCellButtonEventEh TDBGridCellButtonEh::GetOnDraw() const {
  return sameHandler<TDrawDBGridCellButtonEventEh>(OnDraw);
}
void TDBGridCellButtonEh::SetOnDraw(const TDrawDBGridCellButtonEventEh& Value) {
  OnDraw = sameHandler<TDrawCellButtonEventEh>(Value);
}
TMouseDBGridCellButtonEventEh TDBGridCellButtonEh::GetOnMouseClick() const {
  return sameHandler<TMouseDBGridCellButtonEventEh>(OnMouseClick);
}
void TDBGridCellButtonEh::SetOnMouseClick(const TMouseDBGridCellButtonEventEh& Value) {
  OnMouseClick = sameHandler<TMouseCellButtonEventEh>(Value);
}
TMouseDBGridCellButtonEventEh TDBGridCellButtonEh::GetOnMouseDown() const {
  return sameHandler<TMouseDBGridCellButtonEventEh>(OnMouseDown);
}
void TDBGridCellButtonEh::SetOnMouseDown(const TMouseDBGridCellButtonEventEh& Value) {
  OnMouseDown = sameHandler<TMouseCellButtonEventEh>(Value);
}
