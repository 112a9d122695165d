// TCustomDBAxisGridEh: the data-aware core under the data grid.  A base grid
// whose rolling columns are axis bars (axisbars.h) bound to the fields of a
// dataset through a TAxisGridDataLinkEh.
//
// Locks.  BeginUpdate/EndUpdate and BeginLayout/EndLayout nest; a layout
// change asked for while either is held waits for the outermost EndUpdate,
// and only the outermost EndLayout rebuilds the bars (InternalLayout), so a
// burst of changes costs one rebuild.  DeferLayoutUpdate hands a rebuild to
// a later pump through one queued message (WM_LAYOUTUPDATE_EH), at most one
// per grid.
//
// Construction protocol: grids are made by CreateGridEh<T>, whose
// AfterConstruction runs the base's factories first and then the axis
// grid's own, in this order: CreateColumnDefValues, CreateAxisBars,
// CreateDataLink, CreateColCellParams.  Descendants override the factories,
// never call them from their constructors.
#pragma once

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/base/lahintwindow.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/units.h"

class TAxisGridDataLinkEh;
class TBitmap;
class TReader;
class TWriter;
class TCellButtonEh;
class TCellPlaceBoxVisibleListEh;
class TControlBorderEh;
class TDBAxisGridLineParamsEh;
class TDataSource;
struct TThemedElementDetails;
class TDBAxisGridDataHintParamsEh;
class TEditButtonControlEh;
class TDynVarsEh;
class TEditButtonEh;
class TEditButtonsBoxEh;
class TPopupMenu;
class TInCellPlaceBoxEh;
class IMemTableEh;
class TPicture;

// ---------------------------------------------------------------------------
// types

RTL_ENUM(TDBGridEhAllowedOperation, alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh)
using TDBGridEhAllowedOperations = TSet<TDBGridEhAllowedOperation>;

RTL_ENUM(TIncludeImageModuleEh, iimJpegImageModuleEh, iimGIFImageModuleEh, iimPNGImageModuleEh)

// How a cell is filled (the integer fill styles of the painters).
RTL_ENUM(TGridCellFillStyleEh, cfstDefaultEh, cfstThemedEh, cfstSolidEh, cfstGradientEh)
using TIncludeImageModulesEh = TSet<TIncludeImageModuleEh>;

// The private message that carries a deferred layout rebuild.
inline constexpr gdi::UINT WM_LAYOUTUPDATE_EH = gdi::WM_USER + 100;

// A font's six properties, kept while a font is borrowed.
struct TFontDataEh {
  Integer Height = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = 0;
  TFontName Name;
  TColor Color = clWindowText;
};

// ---------------------------------------------------------------------------
// unit routines

// The field's value as a 32-bit integer when it fits, else Default.
Integer FieldValueAsIntegerEh(TField* Field, Integer Default);
inline Integer MinIntEh(Integer A, Integer B) { return A < B ? A : B; }
// A lookup field is read-only when all its key fields are (or without a
// dataset); other fields answer their ReadOnly.
bool IsLookupFieldReadOnlyEh(TField* Field);
// Whether Field is a memo the grid shows and edits as text when DrawMemoText
// is on: plain, Oracle and wide memos, not formatted ones.
bool IsMemoTextFieldEh(TField* Field);
// The date and time units a bar shows: from its DisplayFormat, its field's
// format, or its field's class.
TCalendarDateTimeUnitsEh GetBarDateTimeUnitsEh(TAxisBarEh* Bar);
void SaveFontDataEh(TFont* Font, TFontDataEh& Data);
// Sets only what differs, so an unchanged font hears no change.
void RestoreFontDataEh(const TFontDataEh& Data, TFont* Font);
TGridRect MakeGridRectEh(Integer Left, Integer Top, Integer Right, Integer Bottom);
[[noreturn]] void RaiseGridOperationErrorEh(const String& Message);
// Whether Text overflows Rect less ExtraMargin and 4 pixels of frame, or
// its height less Interlinear; measures it into TextWidth and TextHeight.
bool CellTextOverflowsEh(gdi::UINT DrawTextFlags, TCanvas* Canvas, Integer ExtraMargin, Integer Interlinear,
                         const String& Text, TRect Rect, bool WordWrap, bool SingleLine, Integer& TextWidth,
                         Integer& TextHeight, TAlignment Alignment, bool EndEllipsis);
// The two colours mixed half and half, then lightened towards 225 by 60%;
// with Ungray pushed a quarter away from 122.
TColor LightenColorEh(TColor Color1, TColor Color2, bool Ungray);

// ---------------------------------------------------------------------------
// TCustomDBAxisGridEh

class TCustomDBAxisGridEh : public TCustomGridEh, public IInplaceEditHolderEh {
  RTL_CLASS(TCustomDBAxisGridEh, TCustomGridEh)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBAxisGridEh(TComponent* AOwner);
  ~TCustomDBAxisGridEh() override;
  // The base's parts, then the axis grid's own factories (see the top).
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // locks
  void BeginUpdate();
  void EndUpdate();
  void BeginLayout();
  void EndLayout();
  bool TryBeginLayout();
  void LayoutChanged();
  Integer UpdateLock() const { return FUpdateLock; }
  Integer LayoutLock() const { return FLayoutLock; }
  bool LayoutChangedInUpdateLock() const { return FLayoutChangedInUpdateLock; }
  // Queues one rebuild (when none is queued) and releases the caller's one
  // BeginLayout level without rebuilding.
  void DeferLayoutUpdate();

  // cells
  TRect CellRect(Integer ACol, Integer ARow, bool IncludeCellLines);
  TRect CellRectAbs(Integer ACol, Integer ARow, bool IncludeCellLines);
  TRect CellRangeRect(Integer Left, Integer Top, Integer Right, Integer Bottom);
  void ExcludeCellLines(Integer ACol, Integer ARow, TRect& ARect);
  bool InvalidateCellRange(const TGridRect& ARect);
  bool IsMouseInRect(const TRect& ARect);

  // data
  virtual bool DataSetActive();
  TAxisBarEh* FindFieldColumn(const String& FieldName);
  // As FindFieldColumn; an unknown name raises EInvalidGridOperationEh.
  TAxisBarEh* GetFieldAxisBars(const String& FieldName);
  bool ValidFieldIndex(Integer Index);
  bool InplaceEditorVisible();
  void LockEditor() { ++FLockEditorCount; }
  void UnlockEditor() { --FLockEditorCount; }
  Integer LockEditorCount() const { return FLockEditorCount; }
  bool HasIntMemTable() const { return FIntMemTable != nullptr; }
  IMemTableEh* IntMemTable() const { return FIntMemTable; }
  // The descendant that reads its dataset's memory-table interface sets it.
  void SetIntMemTable(IMemTableEh* Value) { FIntMemTable = Value; }
  bool SelectionActive() const { return FSelectionActive; }
  void SetSelectionActive(bool Value) { FSelectionActive = Value; }
  TGridOptionsEh GetGridOptions() const { return Options(); }
  void SetGridOptions(TGridOptionsEh Value) { SetOptions(Value); }

  // properties
  TDBGridEhAllowedOperations AllowedOperations() const { return FAllowedOperations; }
  void SetAllowedOperations(TDBGridEhAllowedOperations Value);
  TGridAxisBarsEh* AxisBars() const { return FAxisBars; }
  void SetAxisBars(TGridAxisBarsEh* Value);
  TAxisBarDefValuesEh* AxisBarDefValues() const { return FColumnDefValues; }
  void SetAxisBarDefValues(TAxisBarDefValuesEh* Value);
  TAxisGridDataLinkEh* DataLink() const { return FDataLink; }
  TDataSource* DataSource() const;
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
  bool DrawGraphicData() const { return FDrawGraphicData; }
  void SetDrawGraphicData(bool Value);
  bool DrawMemoText() const { return FDrawMemoText; }
  void SetDrawMemoText(bool Value);
  TDynVarsEh* DynProps() const { return FDynProps; }
  TControlBorderEh* Border() const { return FBorder; }
  TDBAxisGridLineParamsEh* GridLineParams() const;
  TCellPlaceBoxVisibleListEh* CellPlaceBoxVisibleList() const { return FCellPlaceBoxVisibleList; }
  Integer FieldCount() const;
  TField* Fields(Integer Index) const;
  TIncludeImageModulesEh IncludeImageModules() const { return FIncludeImageModules; }
  void SetIncludeImageModules(TIncludeImageModulesEh Value) { FIncludeImageModules = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TField* SelectedField();
  void SetSelectedField(TField* Value);
  Integer SelectedIndex() { return GetSelectedIndex(); }
  TAxisBarEh* SelectedBar();
  TAxisColCellParamsEh* ColCellParams() const { return FColCellParamsEh; }
  TFont* DummiFont() const { return FDummiFont; }
  TPersistent* AxisBarOwner() const { return FAxisBarOwner; }
  void SetAxisBarOwner(TPersistent* Value) { FAxisBarOwner = Value; }
  Integer Interlinear() const { return FInterlinear; }
  // Whether cells may wrap their text (the rows hold more than one line).
  bool AllowWordWrap() const { return FAllowWordWrap; }
  void SetAllowWordWrap(bool Value) { FAllowWordWrap = Value; }
  // Whether the grid takes the focus when a field of its dataset asks.
  bool AcquireFocus() const { return FAcquireFocus; }
  void SetAcquireFocus(bool Value) { FAcquireFocus = Value; }
  const String& EditTextValue() const { return FEditText; }
  void SetEditTextValue(const String& Value) { FEditText = Value; }
  const Variant& EditKeyValue() const { return FEditKeyValue; }
  void SetEditKeyValue(const Variant& Value) { FEditKeyValue = Value; }
  TAxisBarsEhList& VisibleAxisBars() { return FVisibleAxisBars; }
  bool LayoutFromDataset() const { return FLayoutFromDataset; }
  void SetLayoutFromDataset(bool Value) { FLayoutFromDataset = Value; }
  TNotifyEvent OnEditButtonClick;
  TNotifyEvent OnTopLeftChanged;
  // The place box that took the mouse at a press, and the pressed cell.
  TInCellPlaceBoxEh* MouseDownInCellPlaceBox() const { return FMouseDownInCellPlaceBox; }
  void SetMouseDownInCellPlaceBox(TInCellPlaceBoxEh* Value) { FMouseDownInCellPlaceBox = Value; }
  TGridCoord PressedCell() const { return FPressedCell; }
  void SetPressedCell(TGridCoord Value) { FPressedCell = Value; }
  // The point of the last press (during a selection drag: the last point).
  TPoint DownMousePos() const { return FDownMousePos; }
  void SetDownMousePos(TPoint Value) { FDownMousePos = Value; }
  // Opens the cell button's drop-down form below Rect (screen coordinates);
  // returns Handled.
  bool ShowCellButtonDropDownForm(TInCellPlaceBoxEh* PlaceBox, TCellButtonEh* CellButton, TAxisBarEh* AxisBar,
                                  const TRect& Rect, bool& Handled);

  // window
  // The window's frame recomputed (the border changed).
  void FrameChanged();
  // Runs the grid timer at Interval; a running one with another interval
  // restarts.
  void StartGridTimer(Integer Interval);
  void StopGridTimer();
  bool TimerActive() const { return FTimerActive; }
  Integer TimerInterval() const { return FTimerInterval; }
  // Pixels of the self-drawn border on each present edge.
  Integer BorderWidth() const { return FBorderWidth; }
  Integer InplaceEditorButtonWidth() const { return FInplaceEditorButtonWidth; }
  // Set by the descendant's layout.
  Integer InplaceEditorButtonHeight() const { return FInplaceEditorButtonHeight; }
  void SetInplaceEditorButtonHeight(Integer Value) { FInplaceEditorButtonHeight = Value; }
  const std::vector<TRect>& MouseCellTextBounds() const { return FMouseCellTextBounds; }
  void ClearMouseCellTextBounds() { FMouseCellTextBounds.clear(); }
  Integer MousePointInCellTextBoundIndex() const { return FMousePointInCellTextBoundIndex; }
  void SetMousePointInCellTextBoundIndex(Integer Value) { FMousePointInCellTextBoundIndex = Value; }
  void SetHotTrackAxisBar(TAxisBarEh* Value) { FHotTrackAxisBar = Value; }
  // The in-cell control under the mouse; a change repaints Cell, which holds
  // the old one and the new.
  TInCellPlaceBoxEh* HotTrackInCellControl() const { return FHotTrackInCellControl; }
  void SetHotTrackInCellControl(TGridCoord Cell, TInCellPlaceBoxEh* Control);
  TColor InternalCurrentStyleCellColor() const { return FInternalCurrentStyleCellColor; }
  Integer InternalCurrentStyleCellColorLuminance() const { return FInternalCurrentStyleCellColorLuminance; }
  void ChangeScale(Integer M, Integer D, bool IsDpiChange) override;

  // content writers; each un-mirrors a right-to-left canvas around its call
  // AxisBar nil: the grid's reading order.
  void WriteCellText(TAxisBarEh* AxisBar, TCanvas* ACanvas, const TRect& ARect, bool FillRect, Integer DX,
                     Integer DY, const String& Text, TAlignment Alignment, TTextLayout Layout, bool WordWrap,
                     bool EndEllipsis, Integer LeftMarg, Integer RightMarg, bool SingleLine);
  void WriteCellTextVert(TAxisBarEh* AxisBar, TCanvas* ACanvas, const TRect& ARect, bool FillRect, Integer DX,
                         Integer DY, const String& Text, TAlignment Alignment, TTextLayout Layout, bool EndEllipsis);
  void DrawCellImage(TCustomImageList* ImageList, TBitmap* Bitmap, TCanvas* ACanvas, const TRect& ARect,
                     Integer ImageIndex, Integer HorzOffset, TAlignment Alignment, const TRect& ClipRect);
  void PaintInCellButton(TCanvas* ACanvas, const TRect& ARect, TColor BackColor, TDrawButtonControlStyleEh Style,
                         Integer PressedHalf, bool IsFlat, bool Active, bool Enabled, TCheckBoxState State);
  // The Ignored flag is accepted for the painters' calls.
  void DrawCellFrame3D(TCanvas* ACanvas, const TRect& ARect, bool Sunken, bool Ignored, bool LeftTopEdges,
                       bool RightBottomEdges, bool IsFlat);
  // A new picture (the caller owns it) of the bar's blob field; empty for
  // other fields.  Unreadable data raises.
  TPicture* GetPictureForField(TAxisBarEh* AxisBar);

  // IInplaceEditHolderEh
  bool InplaceEditCanModify(TControl* Editor) override { return true; }
  void GetMouseDownInfo(TPoint& Pos, Cardinal& Time) override;
  void InplaceEditWndProc(TControl* Editor, TMessage& Message) override {}
  void InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift) override {}
  void InplaceEditKeyPress(TControl* Editor, Char& Key) override {}
  void InplaceEditKeyUp(TControl* Editor, Word& Key, TShiftState Shift) override {}

  // ---- introduced virtuals, in slot order ----
  // The text bound of the hot-track cell holding (X, Y) in cell
  // coordinates; -1 elsewhere.
  virtual Integer GetHotCellTextBoundIndex(Integer ACol, Integer ARow, Integer X, Integer Y);
  // Whether the grid (or its editor) has the focus after a field asked
  // for it.
  virtual bool AcquireFocusOnRequest();
  virtual bool CanEditCurrentRecord();
  virtual String GetBarsPropertyName();
  virtual bool IsEditorAlwaysShown() { return false; }
  virtual bool CanEditModifyData();
  virtual bool CanShowEditorOnLinkActive() { return false; }
  // The cell without its lines, where its in-cell objects are placed;
  // AxisBar (when given) asks for that bar's own part of a cell that holds
  // several bars.
  virtual TRect CellEditRectAbs(Integer ACol, Integer ARow, TAxisBarEh* AxisBar = nullptr);
  virtual bool IsCellDrawn3D(Integer ACol, Integer ARow, TGridDrawState State) { return State.Contains(gdFixed); }
  virtual TAxisBarDefValuesEh* CreateColumnDefValues();
  virtual TGridAxisBarsEh* CreateAxisBars();
  virtual TAxisColCellParamsEh* CreateColCellParams();
  virtual TAxisGridDataLinkEh* CreateDataLink();
  virtual TAlignment GetTitleDefaultAlignment() { return taLeftJustify; }
  virtual TColor GetFixedCellColor() { return FixedColor(); }
  virtual Integer GetTopDataRow() { return 0; }
  // The cell's box in the visible buffer (rebuilt first when stale); nil
  // outside it.
  virtual TInCellPlaceBoxEh* GetCellPlaceBox(Integer ACol, Integer ARow);
  virtual TAxisColCellParamsEh* GetColCellParams() { return FColCellParamsEh; }
  virtual Integer GetCellLinesWidth() { return 3; }
  virtual Integer GetCellButtonTransparency(Integer ACol, Integer ARow, TAxisBarEh* AxisBar,
                                            TGridDrawState State, TObject* Button) {
    return 0;
  }
  virtual Integer GetBorderFlatStyle();
  // Made on first use: hidden, on the grid, its controls made by
  // CreateEditButtonControl.
  virtual TEditButtonsBoxEh* GetEditButtonsBox();
  // The child box at (X, Y) in cell coordinates; nil when none.
  virtual TInCellPlaceBoxEh* GetInCellControlAtPos(Integer ACol, Integer ARow, Integer X, Integer Y);
  virtual TObject* GetCellLaHost(Integer ACol, Integer ARow, TAxisBarEh* AxisBar) { return nullptr; }
  virtual gdi::WPARAM GetDeferredLayoutParam() { return 0; }
  virtual Integer GetSelectedIndex() { return -1; }
  virtual TColor GetSelectionColor() { return clHighlight; }
  virtual TColor GetSelectionColorAlt();
  // The themed element of a selected cell for the selection style; Details
  // is left as it is for styles drawn without themes.
  virtual void GetThemedCellDetails(TThemedElementDetails& Details, TGridSelectionDrawStyleEh SelectionStyle,
                                    TGridDrawState State);
  virtual Integer GetSortMarkerStyle() { return 0; }
  virtual TFont* GetTitleFont();
  virtual bool IsEditButtonsBoxVisible();
  virtual bool IsBlankCell3D() { return true; }
  virtual bool IsFocusInsideGrid();
  // The mouse is over the hot cell's image or text that acts as a link.
  virtual bool IsHotImageLink();
  virtual bool IsHotDataLink();
  virtual bool IsMouseInCellTextBound();
  virtual bool IsPostedUserMessagePending(gdi::LPARAM Data);
  virtual bool ViewScrollAvailable() { return HasIntMemTable(); }
  virtual void AxisBarDeleting(TAxisBarEh* Bar) {}
  // The edit buttons box asks for each of its button controls.
  virtual void CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl);
  virtual void DataChanged() {}
  virtual void BuildFieldMap();
  // the drawing steps of a data cell; Cell in grid coordinates, AreaCell
  // inside the data area
  virtual void FillDataCellBackground(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect& ARect,
                                      TAxisColCellParamsEh* Params);
  // ContentRect in cell coordinates.
  virtual void DrawDataCellContentBox(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                      const TRect& AreaRect, TAxisColCellParamsEh* Params,
                                      const TRect& ContentRect);
  // The self-drawn border in the non-client area.
  virtual void PaintNonClientBorder();
  virtual void DrawCellBackgroundStyled(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                        TAxisBarEh* AxisBar, const TRect& ARect, TGridDrawState State,
                                        bool RowSelect);
  // The picture of the bar's field, or its display text without
  // DrawGraphicData.
  virtual void DrawCellDataArea(TCanvas* ACanvas, TAxisBarEh* AxisBar, const TRect& ARect, TColor AColor,
                                bool FillBackground, double Scale);
  // Draws a check box in State.
  virtual void DrawCellFrameEdge(TCanvas* ACanvas, const TRect& ARect, bool IsFlat, TCheckBoxState State);
  virtual void EditButtonClick();
  // The centre's default action for the button.
  virtual void EditButtonDefaultAction(TAxisBarEh* AxisBar, TWinControl* EditControl, TInCellPlaceBoxEh* PlaceBox,
                                       TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                       const TRect& EditControlScreenRect, bool IsMouseDown, bool& Handled);
  virtual void EditingChanged();
  virtual void DrawCellInnerArea(const TRect& ARect, bool Highlight, bool Draw3D, TAxisColCellParamsEh* Params);
  // Fills a cell in FillStyle (TGridCellFillStyleEh); the two flags after
  // ClipRect are the painters' own and ignored here.
  virtual void FillCellThemed(TCanvas* ACanvas, Integer FillStyle, const TRect& ARect, bool Pressed, bool Hot,
                              const TRect& ClipRect, bool Flag1, bool Flag2, TColor AColor);
  virtual void FillDataCellBackgroundOverlay(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar,
                                             const TRect& ARect, TAxisColCellParamsEh* Params) {}
  // The centre builds the bar's system popup menu.
  virtual void FormSystemPopupMenuForColumn(TAxisBarEh* Column, TPopupMenu* Menu);
  virtual void GetCellParams(TAxisBarEh* Bar, TFont* AFont, TColor& Background, TGridDrawState State) {}
  virtual void GetBarCurrentCell(TAxisBarEh* Bar, Integer& ACol, Integer& ARow);
  // The active custom style's colours of a cell element; clNone when unset.
  virtual void GetCellStyleColors(TColor& FillColor, TColor& TextColor, TColor& GradientColor1,
                                  TColor& GradientColor2, Integer FillStyle, bool Flag1, bool Flag2);
  virtual void GetCellStyleColorsDefault(TColor& GradientColor1, TColor& GradientColor2, bool Flag1, bool Flag2);
  virtual void GetFieldsToShow(std::vector<TField*>& List);
  virtual void InflateCellRect(TRect& ARect, bool Right, bool Bottom);
  virtual void HideEditButtonsBox();
  virtual void InternalLayout();
  virtual void LinkActive(bool Value);
  virtual void BarChanged(TAxisBarEh* Bar) {}
  virtual void BindBarsToFields();
  virtual void RecordChanged(TField* Field);
  virtual void Scroll(Integer Distance) {}
  virtual void SelectionActiveChanged();
  virtual void UpdateGridColWidths() {}
  virtual void SetDataSource(TDataSource* Value);
  // Far East locales only: the IME settings of the selected bar.
  virtual void RestoreImeOfSelectedBar();
  virtual void ApplyIme();
  virtual void SetSelectedIndex(Integer Value);
  virtual void SetTitleFont(TFont* Value);
  virtual void BarsStateChanged() {}
  virtual void UpdateCellTextBoundsAtPos(Integer X, Integer Y);
  virtual void UpdateCellTextBoundsForCell(Integer ACol, Integer ARow, TAxisBarEh* AxisBar);
  // The image and text bounds of the hot cell, in cell coordinates.
  virtual void GetColumnCellTextBounds(TPoint CellSize, TAxisBarEh* AxisBar);
  // Shows the edit buttons box over the current cell when its bar wants it.
  virtual void PlaceEditButtonsBox();
  // The cell's client rectangle less its lines, in which the place box is laid out.
  virtual void CellClientRect(Integer ACol, Integer ARow, TAxisBarEh* AxisBar, TInCellPlaceBoxEh* PlaceBox);
  virtual void LayoutCellPlaceBox(Integer ACol, Integer ARow, const TRect& ACellRect, TAxisBarEh* AxisBar,
                                  TInCellPlaceBoxEh* PlaceBox);
  // Fills the place box of a visible cell; the descendant's to answer.
  virtual void UpdatePlaceBoxListForCell(Integer ACol, Integer ARow, TInCellPlaceBoxEh* PlaceBox);
  virtual void WriteCellTextForBar(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, TCanvas* ACanvas,
                                   const TRect& ARect, bool FillRect, Integer DX, Integer DY, const String& Text,
                                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis,
                                   Integer LeftMarg, Integer RightMarg, bool SingleLine);
  // Whether it filled a focused 3D cell in the themed or flat look.
  virtual bool CheckFillDataCell(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect& AreaRect,
                                 TAxisColCellParamsEh* Params);
  virtual Integer GetCellTreeElmentsAreaWidth() { return 0; }
  // The colours of a selected cell in a focused grid; False elsewhere.
  virtual bool HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text, TGridDrawState State,
                                      TColor& AColor, TFont* AFont);
  virtual void CancelEditing() {}
  // Background, selection, content of every place-box child and the 3D
  // frame, in that order.
  virtual void DefaultDrawDataCell(TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect& AreaRect,
                                   TAxisColCellParamsEh* Params);
  // Fills Params for the data hint of Cell; CursorRect holds the cell's
  // rectangle on entry.
  virtual void DefaultFillDataHintShowInfo(TPoint CursorPos, TGridCoord Cell, TAxisBarEh* AxisBar,
                                           TDBAxisGridDataHintParamsEh* Params);
  virtual void UpdateData();

  // overrides of the base grid, in its slot order
  void Invalidate() override;
  // A repainted part may show changed buttons: the place boxes are laid
  // out again before the next paint.
  void InvalidateRect(const TGridRect& ARect) override;
  bool EditorCanAcceptChar(Char Ch) override;
  bool CanEditModify() override { return false; }
  bool CanEditShow() override;
  bool CanHotTrackCell(Integer X, Integer Y) override { return true; }
  // Repaints the hot cell when the mouse enters or leaves a text bound or
  // an in-cell control.
  void UpdateHotTrackAtPos(TPoint Pos) override;
  TRect CellEditRect(Integer ACol, Integer ARow) override;
  TInplaceEdit* CreateEditor() override;
  TGridLineColorsEh* CreateGridLineColors() override;
  Integer GetEditLimit() override;
  String GetEditMask(Integer ACol, Integer ARow) override;
  String GetEditText(Integer ACol, Integer ARow) override;
  bool NeedBufferedPaint() override { return true; }
  void FlatChanged() override;
  void InvalidateEditor() override;
  void GridLayoutChanged(Int64 OldLeftPos, Int64 OldTopPos) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void DoEnter() override;
  void DoExit() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void WMLayoutUpdate(TMessage& Message);
  // window and messages
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void DefineProperties(TFiler* Filer) override;
  void PrepareInternalColors() override;
  void WMCancelMode(TMessage& Message);
  void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TWMNCPaint& Message);
  void WMImeStartComposition(TMessage& Message);
  void WMSetFocus(TWMSetFocus& Message);
  void WMKillFocus(TWMKillFocus& Message);
  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void CMSysColorChange(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMHintShowPause(TMessage& Message);
  // The font hint windows draw with (handed over as the hint data); made on
  // first use.
  TFont* HintFont();

  bool isDestroying() const { return ComponentState().Contains(csDestroying); }
  bool isLoading() const { return ComponentState().Contains(csLoading); }

private:
  // Moves a child's area and client rectangles right by DX.
  static void moveChildBox(TInCellPlaceBoxEh* Child, Integer DX);
  // Ends one layout level without rebuilding.
  void releaseLayoutLock();
  void deleteGeneratedBarsBeforeStored();
  void layoutDefaultBars();
  bool fieldInMap(TField* Field);
  void fieldRemoved(TField* Field);
  String currentEditorText(TField* Field, TAxisBarEh* Bar);
  void updateLookupData(TAxisBarEh* Bar);
  void readBars(TReader* Reader);
  void writeBars(TWriter* Writer);
  bool barsStored(TFiler* Filer);
  void skipDesignInfo(TReader* Reader);
  void updateSelectionActive();

  TDBGridEhAllowedOperations FAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh};
  TGridAxisBarsEh* FAxisBars = nullptr;
  TAxisColCellParamsEh* FColCellParamsEh = nullptr;
  TAxisBarDefValuesEh* FColumnDefValues = nullptr;
  TAxisGridDataLinkEh* FDataLink = nullptr;
  bool FDefaultDrawing = true;
  TFont* FDummiFont = nullptr;
  TDynVarsEh* FDynProps = nullptr;
  TIncludeImageModulesEh FIncludeImageModules;
  bool FLayoutChangedInUpdateLock = false;
  Integer FLayoutLock = 0;
  TImeMode FOriginalImeMode = imDontCare;
  TImeName FOriginalImeName;
  bool FReadOnly = false;
  Integer FUpdateLock = 0;
  bool FUserChange = true;
  bool FAcquireFocus = true;
  bool FAllowWordWrap = false;
  TControlBorderEh* FBorder = nullptr;
  Integer FBorderWidth = 0;
  bool FCanvasHandleAllocated = false;
  Integer FDownMouseMessageTime = 0;
  TPoint FDownMousePos{0, 0};
  bool FDrawGraphicData = false;
  bool FDrawMemoText = false;
  TEditButtonsBoxEh* FEditButtonsBox = nullptr;
  Variant FEditKeyValue;
  String FEditText;
  TFont* FHintFont = nullptr;
  Integer FInplaceEditorButtonHeight = 0;
  Integer FInplaceEditorButtonWidth = 0;
  Integer FInterlinear = 4;
  TColor FInternalCurrentStyleCellColor = clHighlight;
  Integer FInternalCurrentStyleCellColorLuminance = 0;
  IMemTableEh* FIntMemTable = nullptr;
  bool FLayoutFromDataset = false;
  Integer FLockEditorCount = 0;
  TPoint FMoveMousePos{0, 0};
  TGridCoord FPressedCell{-1, -1};
  bool FSelectionActive = false;
  bool FTimerActive = false;
  Integer FTimerInterval = -1;
  TAxisBarsEhList FVisibleAxisBars;
  std::vector<TRect> FMouseCellTextBounds;
  bool FMouseCellTextBoundsObsolete = true;
  Integer FMousePointInCellTextBoundIndex = -1;
  bool FCellDataWantAsLink = false;
  bool FCellImageWantAsLink = false;
  TAxisBarEh* FHotTrackAxisBar = nullptr;
  TPersistent* FAxisBarOwner = nullptr;
  TInCellPlaceBoxEh* FMouseDownInCellPlaceBox = nullptr;
  TCellPlaceBoxVisibleListEh* FCellPlaceBoxVisibleList = nullptr;
  TInCellPlaceBoxEh* FHotTrackInCellControl = nullptr;
  TBitmap* FCurrentStyleCellBitmap = nullptr;
};

// ---------------------------------------------------------------------------
// TDBAxisGridDataHintParamsEh: what the grid fills to show a data hint; the
// layout hint window reads its tree through IDataHintParamsEh

class TDBAxisGridDataHintParamsEh : public TObject, public IDataHintParamsEh {
  RTL_CLASS(TDBAxisGridDataHintParamsEh, TObject)
public:
  TDBAxisGridDataHintParamsEh() { Clear(); }

  TPoint HintPos;
  Integer HintMaxWidth;
  TColor HintColor;
  TFont* HintFont;  // not owned
  TRect CursorRect;
  Integer ReshowTimeout;  // milliseconds
  Integer HideTimeout;    // milliseconds
  String HintStr;
  TEditButtonEh* EditButtonControl;  // not owned
  TClass HintWindowClass;
  void* HintData;
  TLaObjectEh* FLaHintObject;  // not owned

  // Nothing to show: positions and sizes -1, no colour, no font, no text.
  virtual void Clear();

  // IDataHintParamsEh: the core knows no data row, so the tree is shown as
  // it stands; the data grid's parameters answer their grid and row.
  TLaObjectEh* LaHintObject() override { return FLaHintObject; }
  IDataHintGridEh* Grid() override { return nullptr; }
  Integer DataRowNum() override { return -1; }
};

// ---------------------------------------------------------------------------
// the unit

// The unit's shared switch that the title drag window reads; False.
extern bool DBAxisGridNoDoubleBufferedEh;
// The cursors a moving column shows, registered at start-up (crDefault
// before and after).
extern TCursor DownCursorEh;
extern TCursor RightCursorEh;
extern TCursor LeftCursorEh;
// The cell parameters the bars share to answer their link questions;
// created on first need, freed at shutdown.
TAxisColCellParamsEh* SharedLinkColCellParamsEh(TCustomDBAxisGridEh* Grid);
void InitializeAxisGridsEh();
void FinalizeAxisGridsEh();
inline constexpr TUnit AxisGridsUnitEh{"gridlib/axisgrid/axisgrids", &InitializeAxisGridsEh,
                                       &FinalizeAxisGridsEh};
