// The chart's legend: the framed box beside or above the plotting area that
// lists the series, the values of one series, the last value of each series
// or the series groups, each item with a coloured symbol and up to three
// columns of text.
//
// CalcRect lays the legend out on every drawing: which items are listed,
// their texts and widths, the rows and columns that fit, the legend's
// rectangle and the x positions of check box, symbol and text; then it takes
// the legend's room off the chart rectangle.
#pragma once

#include "chartlib/chart/chartshapes.h"
#include "chartlib/engine/series.h"

#include <array>
#include <memory>
#include <vector>

class TCustomAxisPanel;
class TCustomChartLegend;
class TTeeEmboss;
class TTeeFont;
class TTeeGradient;
class TTeePen;
class TTeeSelected;
class TTeeShadow;

RTL_ENUM(TLegendStyle, lsAuto, lsSeries, lsValues, lsLastValues, lsSeriesGroups)
RTL_ENUM(TLegendAlignment, laLeft, laRight, laTop, laBottom)
RTL_ENUM(TLegendSymbolSize, lcsPercent, lcsPixels)
RTL_ENUM(TLegendSymbolPosition, spLeft, spRight)
RTL_ENUM(TCheckBoxesStyle, cbsCheck, cbsRadio)
RTL_ENUM(TLegendJustify, ljAutomatic, ljYes, ljNo)

// Paints a legend symbol in place of the legend: Series is nil for items
// without a series, ValueIndex the item's selection index.
using TSymbolDrawEvent = TMethodPtr<void(TObject* Sender, TChartSeries* Series, Integer ValueIndex, const TRect& R)>;
// The legend's width (vertical) or bottom gap (horizontal) may be changed.
using TLegendCalcSize = TMethodPtr<void(TCustomChartLegend* Sender, Integer& ASize)>;

// How the legend's symbols are sized and placed.
class TLegendSymbol : public TPersistent {
  RTL_CLASS(TLegendSymbol, TPersistent)
public:
  explicit TLegendSymbol(TCustomChartLegend* ALegend);
  ~TLegendSymbol() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // Paints one symbol of AColor in R with the canvas pen: a rectangle inset
  // by the pen's width, or with a clear pen the rectangle one pixel larger;
  // the symbol's shadow and emboss first when they would show.
  void Draw(TColor AColor, const TRect& R);

  // Pixels, a percent of the item height less 4, or above 100 % the legend
  // font's height.
  Integer CalcHeight() const;
  // For an item whose texts are X wide: 0 when hidden; squared, the height
  // less the legend's VertSpacing; else pixels or a percent of X.
  Integer CalcWidth(Integer X) const;
  // The room the visible shadow and emboss take beside a symbol.
  Integer EffectsWidth() const;

  bool Continuous() const { return FContinuous; }
  void SetContinuous(bool Value) { setValue(FContinuous, Value); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { setValue(FHeight, TeeLimitPixels(Value)); }
  TLegendSymbolSize HeightUnits() const { return FHeightUnits; }
  void SetHeightUnits(TLegendSymbolSize Value) { setValue(FHeightUnits, Value); }
  TLegendSymbolPosition Position() const { return FPosition; }
  void SetPosition(TLegendSymbolPosition Value) { setValue(FPosition, Value); }
  bool Squared() const { return FSquared; }
  void SetSquared(bool Value) { setValue(FSquared, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { setValue(FVisible, Value); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { setValue(FWidth, TeeLimitPixels(Value)); }
  TLegendSymbolSize WidthUnits() const { return FWidthUnits; }
  void SetWidthUnits(TLegendSymbolSize Value) { setValue(FWidthUnits, Value); }
  // The series' own pen frames the symbol (else Pen does).
  bool DefaultPen() const { return FDefaultPen; }
  void SetDefaultPen(bool Value) { setValue(FDefaultPen, Value); }
  TTeePen* Pen() const { return FPen.get(); }
  void SetPen(TTeePen* Value);
  // Hidden, size 1, left and top.
  TTeeEmboss* Emboss() const { return FEmboss.get(); }
  void SetEmboss(TTeeEmboss* Value);
  // Takes the symbol's colour as its end colour when a series brush with a
  // gradient paints the symbol.
  TTeeGradient* Gradient() const { return FGradient.get(); }
  void SetGradient(TTeeGradient* Value);
  // Hidden, size 1.
  TTeeShadow* Shadow() const { return FShadow.get(); }
  void SetShadow(TTeeShadow* Value);
  // Series pictures are drawn as symbols.
  bool UseImages() const { return FUseImages; }
  void SetUseImages(bool Value) { setValue(FUseImages, Value); }
  // Draws every symbol instead of the legend.
  TSymbolDrawEvent OnDraw;

private:
  template <class T>
  void setValue(T& Field, T Value);
  void symbolChanged(TObject*);

  void drawEffects(TCanvas3D* C, const TRect& R);

  bool FContinuous = false;
  bool FDefaultPen = true;
  std::unique_ptr<TTeeEmboss> FEmboss;
  std::unique_ptr<TTeeGradient> FGradient;
  Integer FHeight = 100;
  TLegendSymbolSize FHeightUnits = lcsPercent;
  std::unique_ptr<TTeePen> FPen;
  TLegendSymbolPosition FPosition = spLeft;
  std::unique_ptr<TTeeShadow> FShadow;
  bool FSquared = true;
  bool FUseImages = true;
  bool FVisible = true;
  Integer FWidth = 20;
  TLegendSymbolSize FWidthUnits = lcsPercent;
  TCustomChartLegend* ILegend;
};

// One item the user set by hand: its three column texts and, with a custom
// position, where it sits.
class TLegendItem : public TPersistent {
  RTL_CLASS(TLegendItem, TPersistent)
public:
  explicit TLegendItem(TCustomChartLegend* ALegend);
  ~TLegendItem() override;

  // Setting a text (or the alignment) makes the items custom; setting Left
  // or Top makes their position custom too.
  const String& Text() const { return FText[0]; }
  void SetText(const String& Value) { setText(0, Value); }
  const String& Text2() const { return FText[1]; }
  void SetText2(const String& Value) { setText(1, Value); }
  const String& Text3() const { return FText[2]; }
  void SetText3(const String& Value) { setText(2, Value); }
  const std::array<String, 3>& Texts() const { return FText; }
  Integer Align() const { return FAlign; }
  void SetAlign(Integer Value);
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value);
  Integer Top() const { return FTop; }
  void SetTop(Integer Value);
  // The item's own font, made on first read as a copy of the legend's; nil
  // frees it.
  TTeeFont* Font();
  void SetFont(TTeeFont* Value);
  bool HasFont() const { return bool(FFont); }
  TRect SymbolRect;

private:
  friend class TCustomChartLegend;  // records where it drew a computed item
  void setText(int Part, const String& Value);
  void changed(bool Position);

  Integer FAlign = 0;
  std::unique_ptr<TTeeFont> FFont;
  Integer FLeft = 0;
  std::array<String, 3> FText;
  Integer FTop = 0;
  TCustomChartLegend* ILegend;
};

// The legend's item records, grown on demand.
class TLegendItems : public TPersistent {
  RTL_CLASS(TLegendItems, TPersistent)
public:
  explicit TLegendItems(TCustomChartLegend* ALegend) : ILegend(ALegend) {}
  ~TLegendItems() override;

  // Item Index, made (with any before it) when missing.
  TLegendItem* Item(Integer Index);
  // Item Index when it exists, else nil.
  TLegendItem* Find(Integer Index) const;
  Integer Count() const { return Integer(FItems.size()); }
  void Clear();
  // The items' texts replace the computed ones.
  bool Custom() const { return FCustom; }
  void SetCustom(bool Value);
  bool CustomPosition() const { return FCustomPosition; }
  void SetCustomPosition(bool Value);

private:
  friend class TCustomChartLegend;  // refills computed records while drawing
  bool FCustom = false;
  bool FCustomPosition = false;
  std::vector<std::unique_ptr<TLegendItem>> FItems;
  TCustomChartLegend* ILegend;
};

// The legend's title: flat, transparent, bold, with a silver shadow.
class TLegendTitle : public TStringsShape {
  RTL_CLASS(TLegendTitle, TStringsShape)
public:
  explicit TLegendTitle(TCustomTeePanel* AOwner);
  // From a legend title: its lines; then the position's.
  void Assign(TPersistent* Source) override;
  void InitShadow(TTeeShadow* AShadow) override;
  void InitEmboss(TTeeEmboss* AEmboss) override;
};

class TCustomChartLegend : public TTeeCustomShapePosition {
  RTL_CLASS(TCustomChartLegend, TTeeCustomShapePosition)
public:
  explicit TCustomChartLegend(TCustomAxisPanel* AChart);
  ~TCustomChartLegend() override;
  // From another legend: every legend setting, stored without repaints;
  // then the position's.
  void Assign(TPersistent* Source) override;

  // -------------------------------------------------------------------------
  // texts

  // The style in force: lsAuto lists the series with check boxes or with more
  // than one active series in the legend, else the values.
  TLegendStyle CalcLegendStyle() const;
  TLegendStyle InternalLegendStyle() const { return FInternalStyle; }
  // Item Index's text by the style in force.
  String FormattedLegend(Integer Index);
  // The series' text of the value, on one line; "" for index -1.
  String FormattedValue(TChartSeries* ASeries, Integer ValueIndex);
  // The series whose values lsValues lists.
  TChartSeries* ValuesSeries() const;

  // -------------------------------------------------------------------------
  // layout

  // Lays the legend out inside the chart rectangle and takes its room off it.
  void CalcRect();
  // The legend font's item row height.
  Integer CalcItemHeight();
  Integer TotalLegendItems() const { return ITotalItems; }
  Integer LastValue() const { return ILastValue; }
  Integer NumCols() const { return FNumCols; }
  Integer NumRows() const { return FNumRows; }
  Integer ItemHeight() const { return FItemHeight; }
  Integer ColorWidth() const { return IColorWidth; }
  // The three texts of shown slot s (item FirstValue + s, or from the last
  // when the order is reversed).
  const std::array<String, 3>& ItemTexts(Integer Slot) const { return IItems[size_t(Slot)]; }
  // Column C's full width: texts, symbol, gaps and check box.
  Integer ColumnWidth(Integer C) const;
  Integer XLegendBox() const { return FXLegendBox; }
  Integer XLegendText() const { return FXLegendText; }
  Integer XLegendColor() const { return FXLegendColor; }
  TRect RectLegend() const { return ShapeBounds; }
  bool Vertical() const { return FAlignment == laLeft || FAlignment == laRight; }
  bool HasCheckBoxes() const { return FCheckBoxes && FInternalStyle != lsValues; }
  // Inverted, reversed again when a values series lists its values upwards.
  bool EffectiveInverted() const;
  // The item rows start below the frame (and the title).
  Integer GetItemsTop() const;
  // The title's width and a blank in its font.
  Integer TitleWidth();

  // -------------------------------------------------------------------------
  // drawing (after CalcRect of the same drawing pass)

  // Frame, title and every laid-out item; a horizontal legend's x positions
  // advance as it goes.
  void DrawLegend();

  // -------------------------------------------------------------------------
  // use

  // Visible, with check boxes or an active series.
  bool ShouldDraw() const;
  // The item (FirstValue included) at P after the last CalcRect, or -1.
  Integer Clicked(TPoint P);
  Integer Clicked(Integer X, Integer Y) { return Clicked(TPoint{X, Y}); }
  // Selects item V; with check boxes, item V's series (or group) is
  // switched: on or off, or in radio style on alone.  False without check
  // boxes or for -1.
  bool DoItemClick(Integer V);
  // The hand point while items can be selected, else the legend's Cursor.
  TCursor ItemsCursor();
  TCursor Cursor = crDefault;

  // -------------------------------------------------------------------------
  // settings

  TLegendAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TLegendAlignment Value) { setValue(FAlignment, Value); }
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool Value);
  // Radio style leaves only the first active item on.
  TCheckBoxesStyle CheckBoxesStyle() const { return FCheckBoxesStyle; }
  void SetCheckBoxesStyle(TCheckBoxesStyle Value);
  // Lines between items (vertical) or columns; hidden by default.
  TTeePen* DividingLines() const { return FDividingLines.get(); }
  void SetDividingLines(TTeePen* Value);
  // The room the dividing lines take: their width + 2 when shown.
  Integer DividingLinesWidth() const;
  bool CurrentPage() const { return FCurrentPage; }
  void SetCurrentPage(bool Value);
  // Drawn before the series.
  bool DrawBehind() const { return FDrawBehind; }
  void SetDrawBehind(bool Value);
  // Item texts in their items' colours.
  bool FontSeriesColor() const { return FFontSeriesColor; }
  void SetFontSeriesColor(bool Value);
  // The whole legend's transparency, percent.
  TTeeTransparency GlobalTransparency() const { return FGlobalTransp; }
  void SetGlobalTransparency(TTeeTransparency Value) { setValue(FGlobalTransp, Value); }
  // LegendException "First Legend Value must be > 0" for a negative value.
  Integer FirstValue() const { return FFirstValue; }
  void SetFirstValue(Integer Value);
  TLegendJustify HorizJustify() const { return FHorizJustify; }
  void SetHorizJustify(TLegendJustify Value) { setValue(FHorizJustify, Value); }
  Integer HorizMargin() const { return FHorizMargin; }
  void SetHorizMargin(Integer Value);
  bool Inverted() const { return FInverted; }
  void SetInverted(bool Value);
  TLegendItems* Items() const { return FItems.get(); }
  Integer LeftPercent() const { return FLeftPercent; }
  void SetLeftPercent(Integer Value);
  TLegendStyle LegendStyle() const { return FLegendStyle; }
  void SetLegendStyle(TLegendStyle Value);
  Integer MaxNumRows() const { return FMaxNumRows; }
  void SetMaxNumRows(Integer Value);
  TTeeUnits PositionUnits() const { return FPosUnits; }
  void SetPositionUnits(TTeeUnits Value) { setValue(FPosUnits, Value); }
  bool ResizeChart() const { return FResizeChart; }
  void SetResizeChart(bool Value);
  TChartSeries* Series() const { return FSeries; }
  void SetSeries(TChartSeries* Value);
  TLegendSymbol* Symbol() const { return FSymbol.get(); }
  void SetSymbol(TLegendSymbol* Value) { FSymbol->Assign(Value); }
  TLegendTextStyle TextStyle() const { return FTextStyle; }
  void SetTextStyle(TLegendTextStyle Value) { setValue(FTextStyle, Value); }
  Integer TextSymbolGap() const { return FTextSymbolGap; }
  void SetTextSymbolGap(Integer Value);
  Integer TopPercent() const { return FTopPercent; }
  void SetTopPercent(Integer Value);
  Integer TopPos() const { return FTopLeftPos; }
  void SetTopPos(Integer Value);
  Integer VertMargin() const { return FVertMargin; }
  void SetVertMargin(Integer Value);
  Integer VertSpacing() const { return FVertSpacing; }
  void SetVertSpacing(Integer Value);
  // Made on first read; nil frees them.
  TLegendTitle* Title();
  bool HasTitle() const { return bool(FTitle); }
  void SetTitle(TLegendTitle* Value);
  TTeeSelected* Selected();
  void SetSelected(TTeeSelected* Value);
  TLegendCalcSize OnCalcSize;

  TCustomAxisPanel* Chart() const { return IChart; }
  // Column widths are measured (else ColumnWidths holds the user's).
  bool ColumnWidthAuto = true;
  // Three text widths per column.
  std::vector<std::array<Integer, 3>> ColumnWidths = std::vector<std::array<Integer, 3>>(1);

private:
  using TItemWidths = std::array<Integer, 3>;

  template <class T>
  void setValue(T& Field, T Value);
  void dividingLinesChanged(TObject*) { Repaint(); }
  Integer frameWidth() const;
  Integer countItems() const;
  // The series at legend position Index, active or not with check boxes.
  TChartSeries* itemSeries(Integer Index) const;
  Integer clickedRow(Integer Y, Integer H) const;
  Integer clickedColumn(Integer X, Integer Row) const;
  // The item slot s shows.
  Integer slotItem(Integer Slot) const;
  void measureItems();
  void calcColumnWidths();
  Integer columnsWidth() const;
  // Columns of a horizontal legend that fit AWidth; answers the content width.
  Integer fitColumns(Integer AWidth);
  Integer justifyColumns(Integer AWidth, Integer Fitted);
  void calcVertical(const TRect& R, Integer Frame);
  void calcHorizontal(const TRect& R, Integer Frame, Integer Content);
  void calcItemPositions(Integer X, Integer Frame);
  void takeRoom(TRect& R) const;
  Integer calcSize(Integer Size);
  String legendText(Integer Item);
  // drawing (chartlegend_draw.cpp)
  void drawTitle();
  void drawItems(bool Inverted);
  void drawItem(Integer V, Integer S);
  void drawTexts(Integer V, Integer S, Integer X, Integer Y);
  void selectItemFont(Integer V);
  void drawCheckAndSymbol(Integer V, Integer X, Integer Y, const TRect& Symbol);
  void drawSymbol(TChartSeries* ASeries, Integer ValueIndex, Integer SelectionIndex, const TRect& R);
  void drawDividingLine(Integer S, Integer Y, Integer G);
  TColor itemColor(Integer V);
  TRect symbolRect(Integer V, Integer S, Integer X, Integer Y);

  TLegendAlignment FAlignment = laRight;
  bool FCheckBoxes = false;
  TCheckBoxesStyle FCheckBoxesStyle = cbsCheck;
  bool FCurrentPage = true;
  std::unique_ptr<TTeePen> FDividingLines;
  bool FDrawBehind = false;
  Integer FFirstValue = 0;
  bool FFontSeriesColor = false;
  TTeeTransparency FGlobalTransp = 0;
  TLegendJustify FHorizJustify = ljAutomatic;
  Integer FHorizMargin = 0;
  bool FInverted = false;
  std::unique_ptr<TLegendItems> FItems;
  Integer FLeftPercent = 0;
  TLegendStyle FLegendStyle = lsAuto;
  Integer FMaxNumRows = 0;
  TTeeUnits FPosUnits = muPixels;
  bool FResizeChart = true;
  std::unique_ptr<TTeeSelected> FSelected;
  TChartSeries* FSeries = nullptr;
  std::unique_ptr<TLegendSymbol> FSymbol;
  TLegendTextStyle FTextStyle = ltsLeftValue;
  Integer FTextSymbolGap = 2;
  std::unique_ptr<TLegendTitle> FTitle;
  Integer FTopLeftPos = 10;
  Integer FTopPercent = 0;
  Integer FVertMargin = 0;
  Integer FVertSpacing = 0;

  TCustomAxisPanel* IChart;
  TLegendStyle FInternalStyle = lsAuto;
  Integer IColorWidth = 0;
  bool ICustomFont = false;
  bool IDrawTitle = false;
  Integer ILastValue = -1;
  Integer ITotalItems = 0;
  std::vector<std::array<String, 3>> IItems;
  std::vector<TItemWidths> IItemsWidth;
  std::vector<Integer> IColorWidths;
  bool IJustify = false;
  Integer ISpaceWidth = 0;
  Integer FItemsTopMargin = 0;
  Integer FItemHeight = 0;
  // the values series of the drawing under way
  TChartSeries* IValuesSeries = nullptr;
  Integer FXLegendBox = 0;
  Integer FXLegendText = 0;
  Integer FXLegendColor = 0;
  Integer FNumCols = 0;
  Integer FNumRows = 0;
};

// The legend a chart control publishes.
class TChartLegend : public TCustomChartLegend {
  RTL_CLASS(TChartLegend, TCustomChartLegend)
public:
  using TCustomChartLegend::TCustomChartLegend;
  static void DescribeProperties(TPropertyTable& Props);

private:
  bool isTitleStored() const { return HasTitle(); }
};

// Store and repaint on a change.
template <class T>
void TLegendSymbol::setValue(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  ILegend->Repaint();
}

template <class T>
void TCustomChartLegend::setValue(T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  Repaint();
}
