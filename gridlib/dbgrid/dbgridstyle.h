// TDBGridEhStyle: the drawing style the data grids share.  It answers the
// colour questions that are not one column's (selection, hot track, sub-title
// rows, grouping panel), paints fixed-cell backgrounds and sort markers, and
// tells every registered grid of a change, so one change repaints every grid.
//
// Registration: a grid is listed at most once, in registration order (not
// owned).  Destroying a style (by Free, a plain delete or on the stack) hands
// each grid, last first, a nil style: the grid takes the default style, or
// keeps none when the default style itself is the one going.  It also
// releases the utility window that hears WM_SYSCOLORCHANGE.
//
// Palette screens: DisplayColorCountEh is the screen's colour count, or -1
// above 256 colours; selection colours are lightened only at -1 and fall back
// to flat system colours otherwise.
#pragma once

#include "gridlib/base/drawstyle.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/editors/editbuttontypes.h"

struct TThemedElementDetails;
class TDBGridDrawTitleCellParamsEh;

RTL_ENUM(TGridThemeTitleFillElementEh, gtfeHeaderItemEh, gtfeSplitButtonEh)

class TCustomDBGridEh;
using TDBGridEhGetColorEvent = TMethodPtr<void(TCustomDBGridEh* Grid, TColor& Color)>;

// The screen's colour count (-1: more than 256); set by UpdateSystemColorDepth.
extern Integer DisplayColorCountEh;

// One fixed cell as DrawFixedCellBackground paints it.
struct TDBGridDrawFixedStateEh {
  TRect ClipRect;  // empty: no extra clipping
  bool DrawByThemesOverLines = false;
  TColor EndGradientColor = clDefault;  // not read by DrawFixedCellBackground
  TColor FillColor = clBtnFace;         // the gradient's end colour too
  TGridCellFillStyleEh FillStyle = cfstDefaultEh;
  TColor FontColor = clWindowText;
  bool HorzBorderInFillStyle = false;
  TColor HorzLineColor = clNone;  // clNone: no bottom line
  bool HotTrack = false;
  bool Pressed = false;
  bool Selected = false;
  TColor StartGradientColor = clDefault;
  bool The3DRect = false;
  bool VertBorderInFillStyle = false;
  TColor VertLineColor = clNone;
};

class TDBGridEhStyle : public TComponent {
  RTL_CLASS(TDBGridEhStyle, TComponent)
public:
  explicit TDBGridEhStyle(TComponent* AOwner);
  ~TDBGridEhStyle() override;
  // Detaches every registered grid (see the top).
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);

  // registration
  void AddChangeNotification(TCustomDBGridEh* Grid);
  void RemoveChangeNotification(TCustomDBGridEh* Grid);
  bool GridInChangeNotification(TCustomDBGridEh* Grid) const;
  // DrawStyleChanged of every registered grid, in list order.
  void Changed();

  // properties
  Integer DataCellHorzOffset() const { return FDataCellHorzOffset; }
  void SetDataCellHorzOffset(Integer Value) { FDataCellHorzOffset = Value; }
  TSortMarkerStyleEh DefaultSortMarkerStyle() const { return FDefaultSortMarkerStyle; }
  void SetDefaultSortMarkerStyle(TSortMarkerStyleEh Value) { FDefaultSortMarkerStyle = Value; }
  Integer FinishLoadingStatusRenderDuration() const { return FFinishLoadingStatusRenderDuration; }
  void SetFinishLoadingStatusRenderDuration(Integer Value) { FFinishLoadingStatusRenderDuration = Value; }
  bool GradientEnabledInClassicTheme() const { return FGradientEnabledInClassicTheme; }
  void SetGradientEnabledInClassicTheme(bool Value);
  TEditButtonStyleEh InTitleFilterButtonStyle() const { return FInTitleFilterButtonStyle; }
  void SetInTitleFilterButtonStyle(TEditButtonStyleEh Value) { FInTitleFilterButtonStyle = Value; }
  // The value set once one was set; until then DefaultIsDrawFocusRect.
  bool IsDrawFocusRect();
  void SetIsDrawFocusRect(bool Value);
  bool LuminateSelection() const { return FLuminateSelection; }
  void SetLuminateSelection(bool Value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  TColor SelectionFontColor() const { return FSelectionFontColor; }
  void SetSelectionFontColor(TColor Value);
  TColor SelectionInactiveColor() const { return FSelectionInactiveColor; }
  void SetSelectionInactiveColor(TColor Value) { FSelectionInactiveColor = Value; }
  TSortMarkerStyleEh SortMarkerStyle() const { return FSortMarkerStyle; }
  void SetSortMarkerStyle(TSortMarkerStyleEh Value);
  Integer StartLoadingStatusRenderDuration() const { return FStartLoadingStatusRenderDuration; }
  void SetStartLoadingStatusRenderDuration(Integer Value) { FStartLoadingStatusRenderDuration = Value; }
  TGridThemeTitleFillElementEh ThemeTitleFillElement() const { return FThemeTitleFillElement; }
  void SetThemeTitleFillElement(TGridThemeTitleFillElementEh Value) { FThemeTitleFillElement = Value; }
  Cardinal TitleStartColumnMovingAnimationTime() const { return FTitleStartColumnMovingAnimationTime; }
  void SetTitleStartColumnMovingAnimationTime(Cardinal Value) { FTitleStartColumnMovingAnimationTime = Value; }
  Cardinal TitleFinishColumnMovingAnimationTime() const { return FTitleFinishColumnMovingAnimationTime; }
  void SetTitleFinishColumnMovingAnimationTime(Cardinal Value) { FTitleFinishColumnMovingAnimationTime = Value; }
  // The painter set on the style, else the library draw style's.
  TTreeSignPainterEh* TreeSignPainter() const;
  // Takes ownership of Value and frees the painter held.
  void SetTreeSignPainter(TTreeSignPainterEh* Value);
  TDBGridEhGetColorEvent OnGetSubtitleRowColor;

  // theme title fill
  TThemedElementDetails GetThemeTitleFillElement(bool AIsDown, bool AIsSelected);
  void GetThemeTitleFillRect(TRect& AFillRect, bool IncVerBoundary, bool IncHorzBoundary);

  // the form of DrawSortMarkerNew the grids use: the colours of
  // GetSortMarkerColors handed to the library's sort-marker painter
  void DrawSortMarker(TCanvas* Canvas, TSortMarkerStyleEh SMStyle, TCustomDBGridEh* Grid, TSortMarkerEh Direction,
                      bool Selected, const TRect& ARect);

  // introduced virtuals, in slot order
  virtual bool DefaultIsDrawFocusRect();
  virtual bool HighlightDataCellColor(TCustomDBGridEh* Grid, Integer ACol, Integer ARow, Integer DataCol,
                                      Integer DataRow, const String& Value, TGridDrawState AState,
                                      bool InMultiSelection, TColor& AColor, TFont* AFont);
  virtual bool HighlightFixedCellColor(TCustomDBGridEh* Grid, Integer ACol, Integer ARow, Integer AreaCol,
                                       Integer AreaRow, TCellAreaTypeEh AreaType, TGridDrawState AState,
                                       bool IsSelected, TColor& AColor, TFont* AFont);
  virtual void StyleWndProc(TMessage& Message);
  virtual void UpdateSystemColorDepth();
  virtual TColor LightenColor(TColor AColor, TColor GlassColor, bool Ungray);
  // The column's font colour and colour (a custom style would mix in its
  // own; none runs here).
  virtual TColor GetColumnFontColor(TColumnEh* Column, TGridDrawState AState);
  virtual TColor GetColumnColor(TColumnEh* Column);
  virtual TColor GetSubtitleRowColor(TCustomDBGridEh* Grid);
  virtual TColor DefaultGetSubtitleRowColor(TCustomDBGridEh* Grid);
  virtual TColor GetGroupPanelColor(TCustomDBGridEh* Grid);
  // What GetGroupPanelColor answers when not overridden; it needs no style,
  // so a grid whose style is gone still gets it.
  static TColor DefaultGroupPanelColor(TCustomDBGridEh* Grid);
  virtual TColor GetSelectionColor();
  virtual TColor GetSelectionFontColor();
  virtual TColor GetSelectionInactiveColor();
  virtual TSize GetSortMarkerSize(TCanvas* Canvas, TSortMarkerStyleEh SMStyle);
  virtual Integer GetDataCellHorzOffset(TCustomDBGridEh* Grid, TObject* Column);
  virtual TTreeViewGlyphStyleEh GetActualTreeGlyphStyle();
  // The overlay of selected cells: the grid's current-cell colour while its
  // selection is active, else the inactive selection colour; the alpha is
  // half that current-cell colour's luminance, 64 when it is black.
  virtual void GetSelectionBackgroundParams(TCustomDBGridEh* Grid, bool IsActiveState, TColor& AColor,
                                            Integer& ATransparencyLevel);
  // The overlay of the highlighted current row: as the selection's.
  virtual void GetRowHighlightBackgroundParams(TCustomDBGridEh* Grid, bool IsActiveState, TColor& AColor,
                                               Integer& ATransparencyLevel);
  virtual void DrawCustomStyleCellBackground(TCustomDBGridEh* Grid, TCanvas* Canvas, const TRect& ARect,
                                             TGridCellFillStyleEh FillStyle, TColor AColor, TGridDrawState AState,
                                             Integer ACol, Integer ARow, bool CellPressed, const TRect& ClipRect);
  virtual void DrawFixedCellBackground(TCustomDBGridEh* Grid, TCanvas* Canvas, const TRect& ARect, bool FillInside,
                                       TRect& InsideRect, TGridDrawState AState, TDBGridDrawFixedStateEh& AFixedState);
  // A title cell's background from its drawing parameters, through
  // DrawFixedCellBackground; InsideRect receives the area left for the
  // caption.  A custom style's text colour goes to the canvas and to
  // ATitleState's font.
  virtual void DrawTitleCellBackground(TCustomDBGridEh* Grid, TColumnEh* Column, TCanvas* Canvas, const TRect& ARect,
                                       bool FillInside, TRect& InsideRect, TGridDrawState AState,
                                       TDBGridDrawTitleCellParamsEh* ATitleState, const TRect& ClipRect);
  // The frame, the fill and the inside rectangle left for content; Grid
  // supplies the line colours.
  virtual void GetSortMarkerColors(TSortMarkerStyleEh SMStyle, TCustomDBGridEh* Grid, TSortMarkerEh Direction,
                                   bool Selected, TColor& FrameBrightColor, TColor& FrameDarkColor,
                                   TColor& FillColor);
  // Draws the marker itself; smNoneEh draws nothing.
  virtual void DrawSortMarkerNew(TCanvas* Canvas, TSortMarkerStyleEh SMStyle, TSortMarkerEh Direction,
                                 bool Selected, const TRect& ARect, TColor FrameBrightColor, TColor FrameDarkColor,
                                 TColor FillColor);
  virtual void GetDefaultFixedGradientColor(TColor& AStartColor, TColor& AEndColor, bool IsTrack, bool IsPressed);
  virtual void GetCustomStyleFixedColors(TColor& AFillColor, TColor& ATextColor, TColor& AStartColor,
                                         TColor& AEndColor, TGridCellFillStyleEh FillStyle, bool IsTrack,
                                         bool IsPressed);

private:
  // the selection colours of a data cell (step 7 of HighlightDataCellColor)
  void getDataCellSelectionColors(TCustomDBGridEh* Grid, bool Themed, bool InMultiSelection, TColor AColor,
                                  TColor EntryColor, TColor& SelColor, TColor& SelFontColor);
  bool isHotTrackRow(TCustomDBGridEh* Grid, Integer ACol, Integer ARow);
  // Releases the utility window, the default-style slot and the grids.
  void detach();

  Integer FDataCellHorzOffset = -1;
  TSortMarkerStyleEh FDefaultSortMarkerStyle = smstFrameEh;
  Integer FFinishLoadingStatusRenderDuration = 500;
  bool FGradientEnabledInClassicTheme = false;
  std::vector<TCustomDBGridEh*> FGrids;
  TEditButtonStyleEh FInTitleFilterButtonStyle = ebsDropDownEh;
  bool FIsDrawFocusRect = true;
  bool FIsDrawFocusRectStored = false;
  bool FLuminateSelection = true;
  TColor FSelectionColor = clDefault;
  TColor FSelectionFontColor = clDefault;
  TColor FSelectionInactiveColor = clDefault;
  TSortMarkerStyleEh FSortMarkerStyle = smstDefaultEh;
  Integer FStartLoadingStatusRenderDuration = 300;
  TGridThemeTitleFillElementEh FThemeTitleFillElement = gtfeHeaderItemEh;
  gdi::HWND FWindowHandle = 0;
  Cardinal FTitleFinishColumnMovingAnimationTime = 150;
  Cardinal FTitleStartColumnMovingAnimationTime = 120;
  TTreeSignPainterEh* FTreeSignPainter = nullptr;
};

