#include "gridlib/dbgrid/dbgridcellbuttons.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"

#include <utility>

namespace {

// The base button calls a handler set through the data grid's view with the
// axis grid's classes: its buttons belong to a data grid's columns, so the
// objects are the data grid's.
template <class Typed, class Base>
void setThrough(TCellButtonEventViewEh<Typed, Base>& View, Base& Event, const Typed& Value) {
  View.Set = Value;
  if (Value)
    Event = Base([Value](TCustomDBAxisGridEh* Grid, TAxisBarEh* Bar, TCellButtonEh* Button, auto&&... Rest) {
      Value(static_cast<TCustomDBGridEh*>(Grid), static_cast<TColumnEh*>(Bar), static_cast<TDBGridCellButtonEh*>(Button),
            std::forward<decltype(Rest)>(Rest)...);
    });
  else
    Event = nullptr;
  View.Stored = Event;
}

// The handler set through the view while the base button still holds it;
// any other handler of the base button is passed the data grid's objects.
template <class Typed, class Base>
Typed readThrough(const TCellButtonEventViewEh<Typed, Base>& View, const Base& Event) {
  if (!Event) return nullptr;
  if (Event == View.Stored) return View.Set;
  return Typed([Event](TCustomDBGridEh* Grid, TColumnEh* Column, TDBGridCellButtonEh* Button, auto&&... Rest) {
    Event(Grid, Column, Button, std::forward<decltype(Rest)>(Rest)...);
  });
}

}  // namespace

TDBGridCellButtonGetEnabledStateEventEh TDBGridCellButtonEh::GetOnGetEnabledState() const {
  return readThrough(FEnabledStateView, OnGetEnabledState);
}
void TDBGridCellButtonEh::SetOnGetEnabledState(const TDBGridCellButtonGetEnabledStateEventEh& Value) {
  setThrough(FEnabledStateView, OnGetEnabledState, Value);
}
TDrawDBGridCellButtonEventEh TDBGridCellButtonEh::GetOnDraw() const { return readThrough(FDrawView, OnDraw); }
void TDBGridCellButtonEh::SetOnDraw(const TDrawDBGridCellButtonEventEh& Value) {
  setThrough(FDrawView, OnDraw, Value);
}
TMouseDBGridCellButtonEventEh TDBGridCellButtonEh::GetOnMouseClick() const {
  return readThrough(FMouseClickView, OnMouseClick);
}
void TDBGridCellButtonEh::SetOnMouseClick(const TMouseDBGridCellButtonEventEh& Value) {
  setThrough(FMouseClickView, OnMouseClick, Value);
}
TMouseDBGridCellButtonEventEh TDBGridCellButtonEh::GetOnMouseDown() const {
  return readThrough(FMouseDownView, OnMouseDown);
}
void TDBGridCellButtonEh::SetOnMouseDown(const TMouseDBGridCellButtonEventEh& Value) {
  setThrough(FMouseDownView, OnMouseDown, Value);
}
