// The data grid's hint parameters of a data cell: the axis grid's, plus the
// grid and the data row, which the layout hint window reads through
// IDataHintParamsEh to paint the row's layout tree.
#pragma once

#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/lahintwindow.h"

class TCustomDBGridEh;

class TDBGridEhDataHintParams : public TDBAxisGridDataHintParamsEh, private IDataHintGridEh {
  RTL_CLASS(TDBGridEhDataHintParams, TDBAxisGridDataHintParamsEh)
public:
  TDBGridEhDataHintParams() = default;

  // The grid asking (not owned) and the 0-based data row of the cell.
  TCustomDBGridEh* DBGrid() const { return FGrid; }
  void SetGrid(TCustomDBGridEh* Value) { FGrid = Value; }
  void SetDataRowNum(Integer Value) { FDataRowNum = Value; }

  // reimplemented
  void Clear() override;
  IDataHintGridEh* Grid() override { return FGrid ? this : nullptr; }
  Integer DataRowNum() override { return FDataRowNum; }

private:
  // IDataHintGridEh, answered by the grid
  void InstantReadDataRowEnter(Integer Index) override;
  void InstantReadDataRowLeave() override;
  TDataSource* GetDataSource() override;

  TCustomDBGridEh* FGrid = nullptr;
  Integer FDataRowNum = -1;
};
