// The data grid's in-cell buttons: the CellButtons collection of a data
// grid's column and its buttons, whose events read and write the axis
// grid's button events through the data grid's own parameter types.
#pragma once

#include "gridlib/axisgrid/barbuttons.h"

class TColumnEh;
class TCustomDBGridEh;
class TDBGridCellButtonEh;

using TDBGridCellButtonGetEnabledStateEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, TDBGridCellButtonEh* CellButton, bool& ButtonEnabled)>;
using TDrawDBGridCellButtonEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, TDBGridCellButtonEh* CellButton, TCanvas* Canvas,
                    TGridCoord Cell, TGridCoord AreaCell, const TRect& ARect, TCellButtonDrawParamsEh* DrawParams,
                    bool& Handled)>;
using TMouseDBGridCellButtonEventEh =
    TMethodPtr<void(TCustomDBGridEh* Grid, TColumnEh* Column, TDBGridCellButtonEh* CellButton,
                    TMouseButton MouseButton, TShiftState Shift, TPoint InButtonPos,
                    TCellButtonMouseParamsEh* MouseParams, bool& Handled)>;

// A handler set through the data grid's view of an event, and the closure
// the base button stores for it: the closure calls the handler with the data
// grid's classes, so no handler is called through a type it was not made as.
template <class Typed, class Base>
struct TCellButtonEventViewEh {
  Typed Set;
  Base Stored;
};

// The events are one stored handler each, shared with the base button: a
// handler set through either view is the one both call, and each view reads
// back the handler set through it.
class TDBGridCellButtonEh : public TCellButtonEh {
  RTL_CLASS(TDBGridCellButtonEh, TCellButtonEh)
public:
  explicit TDBGridCellButtonEh(TCollection* Collection) : TCellButtonEh(Collection) {}

  TDBGridCellButtonGetEnabledStateEventEh GetOnGetEnabledState() const;
  void SetOnGetEnabledState(const TDBGridCellButtonGetEnabledStateEventEh& Value);
  TDrawDBGridCellButtonEventEh GetOnDraw() const;
  void SetOnDraw(const TDrawDBGridCellButtonEventEh& Value);
  TMouseDBGridCellButtonEventEh GetOnMouseClick() const;
  void SetOnMouseClick(const TMouseDBGridCellButtonEventEh& Value);
  TMouseDBGridCellButtonEventEh GetOnMouseDown() const;
  void SetOnMouseDown(const TMouseDBGridCellButtonEventEh& Value);

private:
  TCellButtonEventViewEh<TDBGridCellButtonGetEnabledStateEventEh, TCellButtonGetEnabledStateEventEh> FEnabledStateView;
  TCellButtonEventViewEh<TDrawDBGridCellButtonEventEh, TDrawCellButtonEventEh> FDrawView;
  TCellButtonEventViewEh<TMouseDBGridCellButtonEventEh, TMouseCellButtonEventEh> FMouseClickView;
  TCellButtonEventViewEh<TMouseDBGridCellButtonEventEh, TMouseCellButtonEventEh> FMouseDownView;
};

class TDBGridCellButtonsEh : public TCellButtonsEh {
  RTL_CLASS(TDBGridCellButtonsEh, TCellButtonsEh)
public:
  TDBGridCellButtonsEh(TPersistent* Owner, TCollectionItemClass CellButtonClass)
      : TCellButtonsEh(Owner, CellButtonClass) {}
  TDBGridCellButtonEh* Add() { return static_cast<TDBGridCellButtonEh*>(TCollection::Add()); }
  TDBGridCellButtonEh* CellButton(Integer Index) const { return static_cast<TDBGridCellButtonEh*>(Items(Index)); }
  void SetCellButton(Integer Index, TDBGridCellButtonEh* Value) { SetEditButton(Index, Value); }
};
