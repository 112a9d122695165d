// The data grid's layout hosts: the shared one every cell with a layout
// template is drawn through, and the mouse-over one that holds a copy of the
// template of the cell under the mouse, so its hyperlinks and layout
// objects can react to the mouse without disturbing the other cells.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/base/lahost.h"
#include "gridlib/dbgrid/dbgridcellparams.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "platform/rtl/scopeexit.h"

#include <memory>
#include <utility>

namespace {
// Tells the grid which host wants a repaint.
class TDBGridLaHostWinControlEh : public TComponent, public ILaHostWinControl {
public:
  explicit TDBGridLaHostWinControlEh(TCustomDBGridEh* AGrid) : TComponent(AGrid), FGrid(AGrid) {}
  void InvalidateHost(TLaHost* LaHost) override { FGrid->InvalidateLaHost(LaHost); }

private:
  TCustomDBGridEh* FGrid;
};
}  // namespace

ILaHostWinControl* TCustomDBGridEh::laHostWinControl() {
  if (!FLaHostWinControl) FLaHostWinControl = new TDBGridLaHostWinControlEh(this);
  return FLaHostWinControl;
}

TLaHost* TCustomDBGridEh::GetLaHost() {
  if (!FLaHost) FLaHost = new TLaHost(this, laHostWinControl());
  return FLaHost;
}

TDBGridLaControlLayoutNeededEventParamsEh* TCustomDBGridEh::CreateLaControlLayoutNeededParams(
    TColumnEh* Column, TLaObjectEh* LaControl, TGridDrawState CellState) {
  return new TDBGridLaControlLayoutNeededEventParamsEh(Column, LaControl, CellState);
}

void TCustomDBGridEh::DoLaControlLayoutNeeded(TColumnEh* Column, TLaObjectEh* LaControl, TGridDrawState State) {
  std::unique_ptr<TDBGridLaControlLayoutNeededEventParamsEh> Params(
      CreateLaControlLayoutNeededParams(Column, LaControl, State));
  if (Column->OnLaControlLayoutNeeded) Column->OnLaControlLayoutNeeded(this, Params.get());
}

TObject* TCustomDBGridEh::GetCellLaHost(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) {
  const bool Here = FMouseOverLaHostCell == TGridCoord{ACol, ARow} && (!AxisBar || AxisBar == FMouseOverLaHostColumn);
  return FMouseOverLaHost && Here ? FMouseOverLaHost : nullptr;
}

void TCustomDBGridEh::InvalidateLaHost(TLaHost* Host) {
  if (Host && Host == FMouseOverLaHost) InvalidateCell(FMouseOverLaHostCell.X, FMouseOverLaHostCell.Y);
}

void TCustomDBGridEh::dropMouseOverLaHost() {
  FMouseOverLaHostColumn = nullptr;
  if (!FMouseOverLaHost) {
    FMouseOverLaHostCell = TGridCoord{-1, -1};
    return;
  }
  TLaHost* Host = std::exchange(FMouseOverLaHost, nullptr);
  const TGridCoord Cell = std::exchange(FMouseOverLaHostCell, TGridCoord{-1, -1});
  Host->HandleMouseLeave();
  // the host lets go of its root as it goes, so the copy goes after it
  TLaObjectEh* Copy = Host->LaObject();
  delete Host;
  delete Copy;
  InvalidateCell(Cell.X, Cell.Y);
}

void TCustomDBGridEh::UpdateMouseOverLaHost(TGridCoord Cell, TPoint Pos) {
  const Integer DataCol = GridColToDataCol(Cell.X);
  const Integer DataRow = Cell.Y - GetTopDataOffset();
  const bool DataCell = Cell.X >= FIndicatorOffset && DataCol < Columns()->Count() && DataRow >= 0 &&
                        Cell.Y < FullRowCount();
  if (!DataCell) {
    dropMouseOverLaHost();
    return;
  }
  if (!DataLink()->Active()) return;
  // a footer row, or a row below the last record, holds no record to read
  if (DataRow >= InstantReadRecordCount()) {
    dropMouseOverLaHost();
    return;
  }
  // a row panel's cell holds every column: the one under the mouse counts
  TColumnEh* Column = FGridRowPanel->Active() ? rowPanelColumnAt(Cell, Pos.X, Pos.Y) : Columns()->Items(DataCol);
  if (!Column) {
    dropMouseOverLaHost();
    return;
  }
  if (!(Cell == FMouseOverLaHostCell) || Column != FMouseOverLaHostColumn) {
    dropMouseOverLaHost();
    InstantReadDataRowEnter(DataRow);
    const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
    if (TLaObjectEh* Template = Column->GetCellLaControl()) {
      // The copy belongs to the grid's window adapter, made before any host:
      // a grid going away frees its later components first, so a host is
      // gone before the copy it holds.
      auto* Adapter = dynamic_cast<TComponent*>(laHostWinControl());
      FMouseOverLaHost = new TLaHost(this, laHostWinControl());
      FMouseOverLaHost->SetLaObject(Template->CreateCopy(Adapter));
      FMouseOverLaHost->HandleMouseEnter();
      FMouseOverLaHostCell = Cell;
      FMouseOverLaHostColumn = Column;
      InvalidateCell(Cell.X, Cell.Y);
    }
  }
  if (!FMouseOverLaHost) return;
  const TRect Edit = CellEditRectAbs(Cell.X, Cell.Y, Column);
  FMouseOverLaHost->HandleMouseMove(TShiftState{}, Pos.X - Edit.Left, Pos.Y - Edit.Top);
}

void TCustomDBGridEh::drawCellLaControl(TGridCoord Cell, TColumnEh* Column, TLaObjectEh* LaControl,
                                        const TRect& ContentRect, const TColCellParamsEh& Params) {
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsClear);
  // A layout reads left to right: a mirrored grid draws it unmirrored in
  // the cell's place on screen, as its texts, where the mouse finds it.
  TRect R = ContentRect;
  const bool Unreflected = UnreflectCanvasForRect(R);
  const TScopeExit Restore([this, C, Unreflected] {
    if (Unreflected) ReflectCanvas();
    C->Brush()->SetStyle(bsSolid);
  });
  if (FMouseOverLaHost && Cell == FMouseOverLaHostCell && Column == FMouseOverLaHostColumn) {
    DoLaControlLayoutNeeded(Column, FMouseOverLaHost->LaObject(), Params.State);
    FMouseOverLaHost->SetDataSource(DataSource());
    FMouseOverLaHost->LayoutAndDraw(R, C);
  } else {
    TLaHost* Host = GetLaHost();
    Host->SetLaObject(LaControl);
    Host->SetDataSource(DataSource());
    Host->LayoutAndDraw(R, C);
  }
}
