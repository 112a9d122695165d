// The data grid's parameter objects: the look of its titles, indicator,
// footers and grid lines, its tree view, background picture, highlighted
// text, indicator title cell and popup menus.
//
// Unset values follow the grid: a colour left at clDefault, or a value
// whose XStored flag is False, answers the grid's own setting (its options,
// colours, font or style).  Setting such a value sets its flag; setting the
// flag freezes the current default.  Only stored values are written.
#pragma once

#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/base/drawstyle.h"
#include "gridlib/base/painters.h"
#include "gridlib/grid/gridparts.h"

class TColumnEh;
class TCustomDBGridEh;
class TCustomImageList;
class TFont;
class TPopupMenu;

// Sets Field to Value; whether that changed it, so that a setter tells the
// grid only of a change.
template <class T>
bool ChangeValueEh(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

RTL_ENUM(TDBGridHorzEmptySpaceStyleEh, deshNonEh, deshExtendTitleWideSpaceEh, deshExtendGridWideSpaceEh)

// What the title, indicator and footer parameters share: the grid, the
// line switches and colours, the fill style.
class TDBGridFixedPartParamsEh : public TPersistent {
  RTL_CLASS(TDBGridFixedPartParamsEh, TPersistent)
public:
  explicit TDBGridFixedPartParamsEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}

  TCustomDBGridEh* Grid() const { return FGrid; }
  TGridCellFillStyleEh FillStyle() const { return FFillStyle; }
  void SetFillStyle(TGridCellFillStyleEh Value);
  TColor HorzLineColor() const { return FHorzLineColor; }
  void SetHorzLineColor(TColor Value);
  TColor VertLineColor() const { return FVertLineColor; }
  void SetVertLineColor(TColor Value);
  // dgRowLines and dgColLines of the grid's Options until stored.
  bool HorzLines() const;
  void SetHorzLines(bool Value);
  bool HorzLinesStored() const { return FHorzLinesStored; }
  void SetHorzLinesStored(bool Value);
  bool VertLines() const;
  void SetVertLines(bool Value);
  bool VertLinesStored() const { return FVertLinesStored; }
  void SetVertLinesStored(bool Value);

  // introduced virtuals
  // The grid line parameters' dark colour.
  virtual TColor DefaultHorzLineColor();
  virtual TColor DefaultVertLineColor();
  virtual TColor GetHorzLineColor() { return FHorzLineColor == clDefault ? DefaultHorzLineColor() : FHorzLineColor; }
  virtual TColor GetVertLineColor() { return FVertLineColor == clDefault ? DefaultVertLineColor() : FVertLineColor; }
  // The fill style painted: the default one picked by flatness, 3D and the
  // visual style; gradients only where they can show.
  virtual TGridCellFillStyleEh GetActualFillStyle();

protected:
  // Whether this part is drawn raised (the grid's 3D option for it).
  virtual bool is3D() const = 0;
  // A change of the line switches: a repaint, or a layout for titles.
  virtual void linesChanged();
  void repaint();
  void relayout();

  TCustomDBGridEh* FGrid;
  TGridCellFillStyleEh FFillStyle = cfstDefaultEh;
  TColor FHorzLineColor = clDefault;
  bool FHorzLines = false;
  bool FHorzLinesStored = false;
  TColor FVertLineColor = clDefault;
  bool FVertLines = false;
  bool FVertLinesStored = false;
};

class TDBGridTitleParamsEh : public TDBGridFixedPartParamsEh {
  RTL_CLASS(TDBGridTitleParamsEh, TDBGridFixedPartParamsEh)
public:
  explicit TDBGridTitleParamsEh(TCustomDBGridEh* AGrid);
  ~TDBGridTitleParamsEh() override;
  static void DescribeProperties(TPropertyTable& Props);

  bool BorderInFillStyle() const { return FBorderInFillStyle; }
  void SetBorderInFillStyle(bool Value);
  // The grid's FixedColor until stored.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ColorStored() const { return FColorStored; }
  void SetColorStored(bool Value);
  TFont* Font() const { return FFont; }
  // Copies Value, which turns ParentFont off.
  void SetFont(TFont* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool MultiTitle() const { return FMultiTitle; }
  void SetMultiTitle(bool Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  bool IsFontStored() const { return !FParentFont; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value);
  Integer RowLines() const { return FRowLines; }
  void SetRowLines(Integer Value);
  // The grid's Color until stored.
  TColor SecondColor();
  void SetSecondColor(TColor Value);
  bool SecondColorStored() const { return FSecondColorStored; }
  void SetSecondColorStored(bool Value);
  // The grid style's SortMarkerStyle until stored.
  TSortMarkerStyleEh SortMarkerStyle() const;
  void SetSortMarkerStyle(TSortMarkerStyleEh Value);
  bool SortMarkerStyleStored() const { return FSortMarkerStyleStored; }
  void SetSortMarkerStyleStored(bool Value);
  Integer VTitleMargin() const { return FVTitleMargin; }
  void SetVTitleMargin(Integer Value);

  // Copies the grid's font while ParentFont is on.
  void RefreshDefaultFont();

  virtual TColor DefaultSecondColor();
  TGridCellFillStyleEh GetActualFillStyle() override;

protected:
  bool is3D() const override;
  void linesChanged() override;

private:
  void fontChanged(TObject* Sender);
  void rowsChanged();

  bool FBorderInFillStyle = false;
  TColor FColor = clDefault;
  bool FColorStored = false;
  TFont* FFont;
  TCustomImageList* FImages = nullptr;
  bool FMultiTitle = false;
  bool FParentFont = true;
  TPopupMenu* FPopupMenu = nullptr;
  Integer FRowHeight = 0;
  Integer FRowLines = 0;
  TColor FSecondColor = clDefault;
  bool FSecondColorStored = false;
  TSortMarkerStyleEh FSortMarkerStyle = smstDefaultEh;
  bool FSortMarkerStyleStored = false;
  Integer FVTitleMargin = 10;
};

class TDBGridIndicatorParamsEh : public TDBGridFixedPartParamsEh {
  RTL_CLASS(TDBGridIndicatorParamsEh, TDBGridFixedPartParamsEh)
public:
  using TDBGridFixedPartParamsEh::TDBGridFixedPartParamsEh;
  static void DescribeProperties(TPropertyTable& Props);

  // The grid's FixedColor until stored.
  TColor Color() const;
  void SetColor(TColor Value);
  bool ColorStored() const { return FColorStored; }
  void SetColorStored(bool Value);
  // Every how many rows the record number shows; 0 is accepted (the
  // indicator painter must not divide by it).
  Integer RecNoShowStep() const { return FRecNoShowStep; }
  void SetRecNoShowStep(Integer Value);

protected:
  bool is3D() const override;

private:
  TColor FColor = clDefault;
  bool FColorStored = false;
  Integer FRecNoShowStep = 1;
};

class TDBGridFooterParamsEh : public TDBGridFixedPartParamsEh {
  RTL_CLASS(TDBGridFooterParamsEh, TDBGridFixedPartParamsEh)
public:
  explicit TDBGridFooterParamsEh(TCustomDBGridEh* AGrid);
  ~TDBGridFooterParamsEh() override;
  static void DescribeProperties(TPropertyTable& Props);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont; }
  // Copies Value, which turns ParentFont off.
  void SetFont(TFont* Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  bool IsFontStored() const { return !FParentFont; }
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value);
  Integer RowLines() const { return FRowLines; }
  void SetRowLines(Integer Value);
  // The footer row heights the grid's layout computed.
  std::vector<Integer>& CalculatedRowHeights() { return FCalculatedRowHeights; }

  // Copies the grid's font while ParentFont is on.
  void RefreshDefaultFont();

  // The grid's Color while Color is clDefault.
  virtual TColor GetColor();

protected:
  bool is3D() const override;

private:
  void fontChanged(TObject* Sender);

  TColor FColor = clDefault;
  TFont* FFont;
  bool FParentFont = true;
  Integer FRowHeight = 0;
  Integer FRowLines = 0;
  std::vector<Integer> FCalculatedRowHeights;
};

class TDBGridLineParamsEh : public TDBAxisGridLineParamsEh {
  RTL_CLASS(TDBGridLineParamsEh, TDBAxisGridLineParamsEh)
public:
  explicit TDBGridLineParamsEh(TCustomDBGridEh* AGrid);
  static void DescribeProperties(TPropertyTable& Props);

  TDBGridHorzEmptySpaceStyleEh HorzEmptySpaceStyle() const { return FHorzEmptySpaceStyle; }
  void SetHorzEmptySpaceStyle(TDBGridHorzEmptySpaceStyleEh Value);

  // The bright colour beside a flat window-coloured footer, else the dark one.
  TColor GetVertAreaContraVertColor() override;
  // dgRowLines and dgColLines of the grid's Options.
  bool DefaultDataHorzLines() override;
  bool DefaultDataVertLines() override;
  // A change makes the grid apply its Options again.
  void SetGridBoundaries(bool Value) override;
  // Keeps dghExtendVertLines and the base grid's goExtendVertLinesEh
  // switched on exactly while empty space is drawn.
  void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value) override;
  TDBGridLinesColorSchemeEh GetActualColorScheme() override;

private:
  TCustomDBGridEh* grid() const;

  TDBGridHorzEmptySpaceStyleEh FHorzEmptySpaceStyle = deshNonEh;
};

class TGridTreeViewParamsEh : public TPersistent {
  RTL_CLASS(TGridTreeViewParamsEh, TPersistent)
public:
  explicit TGridTreeViewParamsEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
  ~TGridTreeViewParamsEh() override;
  static void DescribeProperties(TPropertyTable& Props);

  TCustomDBGridEh* Grid() const { return FGrid; }
  TTreeViewGlyphStyleEh GlyphStyle() const { return FGlyphStyle; }
  void SetGlyphStyle(TTreeViewGlyphStyleEh Value);
  bool ShowTreeLines() const { return FShowTreeLines; }
  void SetShowTreeLines(bool Value);
  // The own painter once set, else the grid style's.
  TTreeSignPainterEh* TreeSignPainter() const;
  // Takes Value, freeing the painter held before.
  void SetTreeSignPainter(TTreeSignPainterEh* Value);
  // GlyphStyle, or the grid style's actual one for tvgsDefaultEh.
  TTreeViewGlyphStyleEh GetActualGlyphStyle();

private:
  TCustomDBGridEh* FGrid;
  TTreeViewGlyphStyleEh FGlyphStyle = tvgsDefaultEh;
  bool FShowTreeLines = true;
  TTreeSignPainterEh* FTreeSignPainter = nullptr;
};

class TDBGridBackgroundDataEh : public TGridBackgroundDataEh {
  RTL_CLASS(TDBGridBackgroundDataEh, TGridBackgroundDataEh)
public:
  explicit TDBGridBackgroundDataEh(TCustomDBGridEh* AGrid);
  static void DescribeProperties(TPropertyTable& Props);

  TCustomDBGridEh* Grid() const { return FDBGrid; }
  bool ExcludeTitle() const { return FExcludeTitle; }
  void SetExcludeTitle(bool Value) { setExclude(FExcludeTitle, Value); }
  bool ExcludeIndicator() const { return FExcludeIndicator; }
  void SetExcludeIndicator(bool Value) { setExclude(FExcludeIndicator, Value); }
  bool ExcludeFooter() const { return FExcludeFooter; }
  void SetExcludeFooter(bool Value) { setExclude(FExcludeFooter, Value); }

  // The cell area less the excluded titles, indicator and footers.
  TRect BoundRect() override;

private:
  void setExclude(bool& Field, bool Value);

  TCustomDBGridEh* FDBGrid;
  bool FExcludeIndicator = false;
  bool FExcludeTitle = false;
  bool FExcludeFooter = false;
};

// A text a grid service wants marked in the cells of some columns.
class TGridHighlightTextParamsEh : public TPersistent {
  RTL_CLASS(TGridHighlightTextParamsEh, TPersistent)
public:
  TGridHighlightTextParamsEh() = default;
  String Text;
  bool CaseInsensitivity = false;
  TColor Color = clNone;
  const std::vector<TColumnEh*>& ColumnsList() const { return FColumnsList; }
  void SetColumnsList(const std::vector<TColumnEh*>& Value) { FColumnsList = Value; }

private:
  std::vector<TColumnEh*> FColumnsList;
};

class TDBGridEhIndicatorTitle : public TPersistent {
  RTL_CLASS(TDBGridEhIndicatorTitle, TPersistent)
public:
  explicit TDBGridEhIndicatorTitle(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
  static void DescribeProperties(TPropertyTable& Props);

  TCustomDBGridEh* Grid() const { return FGrid; }
  // The indicator title cell is pressed.
  bool Down() const { return FDown; }
  void SetDown(bool Value) { FDown = Value; }
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  bool ShowDropDownSign() const { return FShowDropDownSign; }
  // Repaints the indicator title cell.
  void SetShowDropDownSign(bool Value);
  bool TitleButton() const { return FTitleButton; }
  void SetTitleButton(bool Value) { FTitleButton = Value; }
  bool UseGlobalMenu() const { return FUseGlobalMenu; }
  void SetUseGlobalMenu(bool Value) { FUseGlobalMenu = Value; }

private:
  bool FDown = false;
  TPopupMenu* FDropdownMenu = nullptr;
  TCustomDBGridEh* FGrid;
  bool FShowDropDownSign = false;
  bool FTitleButton = false;
  bool FUseGlobalMenu = true;
};

class TDBGridEhPopupMenuParams : public TPersistent {
  RTL_CLASS(TDBGridEhPopupMenuParams, TPersistent)
public:
  explicit TDBGridEhPopupMenuParams(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
  static void DescribeProperties(TPropertyTable& Props);

  TCustomDBGridEh* Grid() const { return FGrid; }
  bool BuildMenuOnPopup() const { return FBuildMenuOnPopup; }
  void SetBuildMenuOnPopup(bool Value) { FBuildMenuOnPopup = Value; }
  bool UseGlobalMenu() const { return FUseGlobalMenu; }
  void SetUseGlobalMenu(bool Value) { FUseGlobalMenu = Value; }
  bool UseIndicatorMenu() const { return FUseIndicatorMenu; }
  void SetUseIndicatorMenu(bool Value) { FUseIndicatorMenu = Value; }

private:
  TCustomDBGridEh* FGrid;
  bool FUseGlobalMenu = false;
  bool FUseIndicatorMenu = false;
  bool FBuildMenuOnPopup = false;
};
