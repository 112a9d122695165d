// IInCellControlEh: an object placed in a cell's place box (placeboxes.h),
// which the grids ask to paint itself in the cell and to answer the mouse
// there.  Edit buttons and cell buttons of bars implement it.
#pragma once

#include "gridlib/grid/gridaxis.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/windowing/messages.h"

class TAxisBarEh;
class TAxisColCellParamsEh;
class TCanvas;
class TInCellPlaceBoxEh;

class IInCellControlEh {
public:
  virtual ~IInCellControlEh() = default;
  // True: the grid shows its editor and passes the press to the editor's
  // own control; False: the grid calls MouseDown.
  virtual bool PassMouseDownToEditor(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox,
                                     TMouseButton MouseButton, TShiftState Shift, Integer X, Integer Y) = 0;
  // The grid lost the mouse while this box held it.
  virtual void CancelMode(TInCellPlaceBoxEh* PlaceBox) = 0;
  // Paints into the cell: CellRect in grid client coordinates, CellParams
  // the grid's parameters of the cell.
  virtual void Draw(TCanvas* Canvas, TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                    const TRect& CellRect, TAxisColCellParamsEh* CellParams, TInCellPlaceBoxEh* PlaceBox) = 0;
  // X and Y relative to the control's client rectangle in the box.
  virtual void MouseDown(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                         TShiftState Shift, Integer X, Integer Y) = 0;
  virtual void MouseUp(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                       TShiftState Shift, Integer X, Integer Y) = 0;
};
