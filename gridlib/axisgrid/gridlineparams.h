// The axis grid's line settings and its border.
//
// TDBAxisGridLineParamsEh extends the base grid's line colours with the
// data-line switches, a colour scheme, the data boundary colour, grid
// boundaries and the style of the empty space below the last row.  Whether
// data lines show by default depends on the grid kind, so the defaults are
// the descendant's to answer.
//
// TControlBorderEh is the grid's Border: its colour, edges, and whether the
// grid paints its own border.
#pragma once

#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/styles.h"

class TCustomDBAxisGridEh;

RTL_ENUM(TDBGridLinesColorSchemeEh, glcsDefaultEh, glcsClassicEh, glcsFlatEh, glcsThemedEh)
RTL_ENUM(TDrawEmptySpaceStyle, dessNonEh, dessSolidEh, dessGradiendEh)
RTL_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = TSet<TEdgeBorder>;

class TDBAxisGridLineParamsEh : public TGridLineColorsEh {
  RTL_CLASS(TDBAxisGridLineParamsEh, TGridLineColorsEh)
public:
  explicit TDBAxisGridLineParamsEh(TCustomDBAxisGridEh* AGrid);

  TCustomDBAxisGridEh* GetGrid() const;
  // The stored value while its flag is set, else the descendant's default.
  bool DataHorzLines() { return FDataHorzLinesStored ? FDataHorzLines : DefaultDataHorzLines(); }
  bool DataVertLines() { return FDataVertLinesStored ? FDataVertLines : DefaultDataVertLines(); }
  bool DataHorzLinesStored() const { return FDataHorzLinesStored; }
  bool DataVertLinesStored() const { return FDataVertLinesStored; }
  TColor DataBoundaryColor() { return GetDataBoundaryColor(); }
  // As set; clDefault when unset.
  TColor StoredDataBoundaryColor() const { return FDataBoundaryColor; }
  void SetDataBoundaryColor(TColor Value);
  bool GridBoundaries() const { return FGridBoundaries; }
  TDBGridLinesColorSchemeEh ColorScheme() const { return FColorScheme; }
  TDrawEmptySpaceStyle VertEmptySpaceStyle() const { return FVertEmptySpaceStyle; }

  // introduced virtuals, in slot order
  virtual bool DefaultDataHorzLines();
  virtual bool DefaultDataVertLines();
  virtual void SetDataHorzLines(bool Value);
  virtual void SetDataHorzLinesStored(bool Value);
  virtual void SetDataVertLines(bool Value);
  virtual void SetDataVertLinesStored(bool Value);
  virtual void SetGridBoundaries(bool Value);
  virtual void SetColorScheme(TDBGridLinesColorSchemeEh Value);
  virtual void SetVertEmptySpaceStyle(TDrawEmptySpaceStyle Value);
  virtual TDBGridLinesColorSchemeEh GetActualColorScheme();

  virtual TColor GetDataBoundaryColor();

  // Unset: the colour scheme decides (see the source).
  TColor GetDarkColor() override;
  TColor GetBrightColor() override;
  TColor GetVertAreaContraVertColor() override { return TGridLineColorsEh::GetVertAreaContraVertColor(); }

private:
  void repaint();
  void relayout();
  // The custom style's border colour of the element the scheme picks from
  // Elements (default, classic, flat, themed).
  TColor styleBorderColor(const TThemedGrid (&Elements)[4]);

  TDBGridLinesColorSchemeEh FColorScheme = glcsDefaultEh;
  TColor FDataBoundaryColor = clDefault;
  bool FDataHorzLines = false;
  bool FDataHorzLinesStored = false;
  bool FDataVertLines = false;
  bool FDataVertLinesStored = false;
  bool FGridBoundaries = false;
  TDrawEmptySpaceStyle FVertEmptySpaceStyle = dessGradiendEh;
};

class TControlBorderEh : public TPersistent {
  RTL_CLASS(TControlBorderEh, TPersistent)
public:
  explicit TControlBorderEh(TCustomDBAxisGridEh* AGrid);

  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  bool ExtendedDrawStored() const { return FExtendedDrawStored; }
  void SetExtendedDrawStored(bool Value);
  void SetExtendedDraw(bool Value);
  bool Ctl3D() const;
  void SetCtl3D(bool Value);
  TBorderStyle Style() const;
  void SetStyle(TBorderStyle Value);

  // The stored mode while its flag is set, else the default.
  bool ExtendedDraw() { return FExtendedDrawStored ? FExtendedDraw : DefaultExtendedDraw(); }
  // Only a flat grid draws its own border, and only when a plain edge
  // would not show what is asked for.
  bool DefaultExtendedDraw() const;

private:
  // A change of the default mode takes a new window, whose frame follows it.
  void updateExtendedDraw();

  TColor FColor = clDefault;
  TEdgeBorders FEdgeBorders{ebLeft, ebTop, ebRight, ebBottom};
  bool FExtendedDraw = false;
  bool FExtendedDrawStored = false;
  TCustomDBAxisGridEh* FGrid;
  bool FOldExtendedDraw = false;
};
