// Place boxes: where the controls drawn inside a grid cell sit.
//
// A TInCellPlaceBoxEh per visible cell holds one child box per placed
// control, with the control's rectangle inside the cell.  Child boxes are
// kept for reuse after ClearChildList, since the boxes are rebuilt on every
// scroll.  TCellPlaceBoxVisibleListEh is the grid's buffer of boxes per
// visible cell: fixed cells first, then the visible rolling cells, then the
// contra cells; it only grows.
#pragma once

#include "gridlib/grid/gridaxis.h"
#include "platform/rtl/component.h"
#include "platform/ui/graphics/geometry.h"

#include <memory>
#include <vector>

class TCustomDBAxisGridEh;

class TInCellPlaceBoxEh : public TPersistent {
  RTL_CLASS(TInCellPlaceBoxEh, TPersistent)
public:
  TInCellPlaceBoxEh() = default;
  ~TInCellPlaceBoxEh() override;

  Integer ChildCount() const { return FCount; }
  TObject* Control() const { return FControl; }
  void SetControl(TObject* Value) { FControl = Value; }
  const TRect& ControlRect() const { return FControlRect; }
  void SetControlRect(const TRect& Value) { FControlRect = Value; }
  const TRect& CtrlClientRect() const { return FCtrlClientRect; }
  void SetCtrlClientRect(const TRect& Value) { FCtrlClientRect = Value; }
  const TRect& AreaRect() const { return FAreaRect; }
  void SetAreaRect(const TRect& Value) { FAreaRect = Value; }

  // A kept child beyond ChildCount is taken first.
  TInCellPlaceBoxEh* AddChild();
  // Clears every child (kept ones too); they stay for reuse.
  void ClearChildList();
  // Forgets the control and its rectangles; the area and margin stay.
  void Clear();
  // Frees every child.
  void ResetChildList();
  TInCellPlaceBoxEh* GetChildItem(Integer Index) const { return FChildItems[Index].get(); }
  // The last child in use whose control rectangle holds the point, in
  // cell coordinates.
  TInCellPlaceBoxEh* GetChildAtPos(Integer X, Integer Y) const;
  // Depth first, in order.
  TInCellPlaceBoxEh* FindChildBoxByControl(TObject* AControl) const;
  // Tells the box's control that the mouse capture ends.
  void CancelMode();

  // Content offset taken by grid decorations (tree, groups, panels).
  TPoint CellMargin{0, 0};

private:
  Integer FCount = 0;
  std::vector<std::unique_ptr<TInCellPlaceBoxEh>> FChildItems;
  TObject* FControl = nullptr;
  TRect FControlRect{0, 0, 0, 0};
  TRect FCtrlClientRect{0, 0, 0, 0};
  TRect FAreaRect{0, 0, 0, 0};
};

class TCellPlaceBoxVisibleListEh : public TPersistent {
  RTL_CLASS(TCellPlaceBoxVisibleListEh, TPersistent)
public:
  explicit TCellPlaceBoxVisibleListEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid) {}
  ~TCellPlaceBoxVisibleListEh() override;

  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  bool BufferValid() const { return FBufferValid; }
  void Invalidate() { FBufferValid = false; }
  void ValidateBuffer() {
    if (!FBufferValid) UpdateData();
  }
  // nil outside the buffer.
  TInCellPlaceBoxEh* GetPlaceBox(Integer ACol, Integer ARow) const;
  // Per axis: fixed cells keep their index, visible rolling cells follow
  // them, contra cells come last.
  TGridCoord GridToPlaceBoxArrayCoord(TGridCoord GridCoord) const;
  // Grows to at least this size, filling empty slots with boxes; never
  // shrinks.
  void SetColRowCount(Integer ColCount, Integer RowCount);
  void Clear();
  void Reset();
  // Rebuilds the boxes of the visible cells through the grid's
  // UpdatePlaceBoxListForCell, region by region.
  void UpdateData();

private:
  std::vector<std::vector<std::unique_ptr<TInCellPlaceBoxEh>>> FBuffer;
  bool FBufferValid = false;
  TCustomDBAxisGridEh* FGrid;
};
