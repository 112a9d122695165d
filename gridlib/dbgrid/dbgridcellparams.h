// The parameter objects the data grid hands to its cell painters and
// events: TColCellParamsEh for a data cell (one object, refilled for every
// cell) and TDBGridDrawTitleCellParamsEh for a title cell.  Plain values:
// public fields named as the properties.
#pragma once

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/base/drawstyle.h"

class TColumnEh;
class TDBGridMultiTitleNodeEh;
class TFont;

// The data cell's parameters: the axis grid's, under the data grid's name.
class TColCellParamsEh : public TAxisColCellParamsEh {
  RTL_CLASS(TColCellParamsEh, TAxisColCellParamsEh)
public:
  TColCellParamsEh() = default;
};

class TDBGridDrawTitleCellParamsEh : public TPersistent {
  RTL_CLASS(TDBGridDrawTitleCellParamsEh, TPersistent)
public:
  TDBGridDrawTitleCellParamsEh();
  ~TDBGridDrawTitleCellParamsEh() override;
  // A column's title (nil for a super-title) and its multi-title node.
  void InitParams(TColumnEh* AColumn, TDBGridMultiTitleNodeEh* AMultiTitleNode);

  TFont* Font;  // owned
  TDBGridMultiTitleNodeEh* MultiTitleNode = nullptr;
  TColumnEh* Column = nullptr;
  TAlignment Alignment = taLeftJustify;
  TColor Color = clBtnFace;
  TColor SecondColor = clBtnFace;
  String Text;
  bool CellMultiSelected = false;
  bool Down = false;
  bool DrawByThemes = false;
  bool DrawByThemesOverLines = false;
  bool DrawFilterButton = false;
  bool DrawSortIndex = false;
  bool Highlight = false;
  bool HorzBorderInFillStyle = false;
  TTextLayout Layout = tlTop;
  bool MultiTitle = false;
  TTextOrientationEh Orientation = tohHorizontal;
  TSortMarkerEh SortMarker = smNoneEh;
  bool Draw3DBorder = false;
  bool VertBorderInFillStyle = false;
  bool WordWrap = false;
  TGridDrawState CellState;
  TRect ForeInsideRect;
  Integer ForeXDataOffset = 0;
  Integer ForeYDataOffset = 0;
  bool EndEllipsis = false;
  Integer Col = 0;
  Integer Row = 0;
  Integer AreaCol = 0;
  Integer AreaRow = 0;
};
