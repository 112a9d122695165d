// The column model of the data-aware axis grid: the axis bar (one column
// bound to one dataset field by name), its base-column form, the bar
// collection, the per-cell parameter object the bars fill, the bars'
// default values and the bar's drop-down special row.
//
// Appearance properties follow assigned-value flags: while a flag is clear
// the getter answers a live default (from the field, the grid or the grid's
// ColumnDefValues); a setter stores the value and sets the flag;
// RestoreDefaults clears them all.
//
// Values travel back into the dataset through one write path,
// UpdateDataValue, which fires OnUpdateData first.
#pragma once

#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/grid/grids.h"
#include "platform/rtl/collection.h"
#include "platform/ui/controls/buttons.h"

class TAxisBarEh;
class TCustomDBAxisGridEh;
class TCustomForm;
class TCustomImageList;
class TChangeLink;
class TDynVarsEh;
class TFont;
class TGridAxisBarsEh;
class IDataListBoxEh;
class TPopupMenu;
class TStrings;
// Filled by the bar's edit buttons, title and drop-down box, whose classes
// live with their own units.
class TAxisBarMainEditButtonEh;
class TAxisBarEditButtonsEh;
class TAxisBarTitleEh;
class TCellButtonsEh;
class TColumnDropDownBoxEh;
class TEditButtonsBoxEh;

// ---------------------------------------------------------------------------
// types

RTL_ENUM(TAxisBarEhValue, cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor, cvTitleCaption,
         cvTitleAlignment, cvTitleFont, cvTitleButton, cvTitleEndEllipsis, cvTitleToolTips, cvTitleOrientation,
         cvImeMode, cvImeName, cvWordWrap, cvLookupDisplayFields, cvCheckboxes, cvAlwaysShowEditButton,
         cvEndEllipsis, cvAutoDropDown, cvDblClickNextVal, cvToolTips, cvDropDownSizing, cvDropDownShowTitles,
         cvLayout, cvHighlightRequired, cvBiDiMode, cvTextEditing)
using TAxisBarEhValues = TSet<TAxisBarEhValue>;

RTL_ENUM(TAxisBarEhType, ctCommon, ctPickList, ctLookupField, ctKeyPickList, ctKeyImageList, ctCheckboxes,
         ctGraphicData, ctDataList, ctInContentCellButton)

RTL_ENUM(TDBGridBarsState, csDefault, csCustomized)

// Why the collection tells its BarNotify about a bar.
inline constexpr Integer BarNotifyExtractingEh = 0;
inline constexpr Integer BarNotifyDeletedEh = 1;
inline constexpr Integer BarNotifyMovedEh = 2;

using TNotInListEventEh = TMethodPtr<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
using TColCellUpdateDataEventEh =
    TMethodPtr<void(TObject* Sender, String& Text, Variant& Value, bool& UseText, bool& Handled)>;
using TAxisBarNotifyEventEh = TMethodPtr<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* Bar)>;

// ---------------------------------------------------------------------------
// TAxisColCellParamsEh: the cell being drawn, checked or edited

class TAxisColCellParamsEh : public TObject {
  RTL_CLASS(TAxisColCellParamsEh, TObject)
public:
  TAxisColCellParamsEh() = default;

  // Plain values without side effects: public fields named as the
  // properties.
  TAlignment Alignment = taLeftJustify;
  TColor Background = clWindow;
  bool BlankCell = false;
  // The selection-area background was painted by the styled painter.
  bool CellBackgroundDrawnByThemed = false;
  TRect CellRect;
  TCheckBoxState CheckboxState = cbUnchecked;
  Integer Col = 0;
  Integer Row = 0;
  bool DrawCellByThemes = false;
  TFont* Font = nullptr;  // shared, not owned
  bool Highlight = false;
  Integer ImageIndex = -1;
  // Later drawing steps must not fill the background again.
  bool IsCellFilled = false;
  bool ReadOnly = false;
  TGridDrawState State;
  bool SuppressActiveCellColor = false;
  String Text;
  bool TextEditing = true;
  bool The3DRect = false;
  bool The3DRectStored = false;
  Integer XFrameOffs = 0;
  Integer YFrameOffs = 0;
  Integer AxisBarIndex = -1;
  bool ImageIsLink = false;
  bool TextIsLink = false;
};

// ---------------------------------------------------------------------------
// TAxisBarDefValuesEh: the defaults every bar of a grid follows

class TAxisBarDefValuesEh : public TPersistent {
  RTL_CLASS(TAxisBarDefValuesEh, TPersistent)
public:
  explicit TAxisBarDefValuesEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  bool AlwaysShowEditButton() const { return FAlwaysShowEditButton; }
  void SetAlwaysShowEditButton(bool Value);
  bool AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
  bool DblClickNextVal() const { return FDblClickNextVal; }
  void SetDblClickNextVal(bool Value) { FDblClickNextVal = Value; }
  bool DropDownShowTitles() const { return FDropDownShowTitles; }
  void SetDropDownShowTitles(bool Value) { FDropDownShowTitles = Value; }
  bool DropDownSizing() const { return FDropDownSizing; }
  void SetDropDownSizing(bool Value) { FDropDownSizing = Value; }
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  bool HighlightRequired() const { return FHighlightRequired; }
  void SetHighlightRequired(bool Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }

protected:
  TPersistent* GetOwner() override;

private:
  void changed();

  TCustomDBAxisGridEh* FGrid;
  bool FAlwaysShowEditButton = false;
  bool FAutoDropDown = false;
  bool FDblClickNextVal = false;
  bool FDropDownShowTitles = false;
  bool FDropDownSizing = false;
  bool FEndEllipsis = false;
  bool FHighlightRequired = false;
  TTextLayout FLayout = tlTop;
  bool FToolTips = false;
};

// ---------------------------------------------------------------------------
// TAxisBarSpecRowEh: a bar's drop-down special row, coloured as its bar

class TAxisBarSpecRowEh : public TSpecRowEh {
  RTL_CLASS(TAxisBarSpecRowEh, TSpecRowEh)
public:
  explicit TAxisBarSpecRowEh(TPersistent* Owner) : TSpecRowEh(Owner), FOwner(Owner) {}
  // The owning bar's Color and Font; the inherited defaults otherwise.
  TColor DefaultColor() override;
  TFont* DefaultFont() override;

private:
  TPersistent* FOwner;
};

// ---------------------------------------------------------------------------
// TAxisBarEh

class TAxisBarEh : public TCollectionItem, public ILookupDataBarEh {
  RTL_CLASS(TAxisBarEh, TCollectionItem)
public:
  // Joins Collection; a TGridAxisBarsEh gives the bar its grid, and the
  // bar's construction is then one layout bracket of that grid.
  explicit TAxisBarEh(TCollection* Collection);
  ~TAxisBarEh() override;
  void Assign(TPersistent* Source) override;
  void SetIndex(int Value) override;
  // Forgets every assigned value.
  void RestoreDefaults();

  // binding
  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TField* Field() { return GetField(); }
  TField* BoundField() override { return FField; }
  // "Column_" + index + "_" + FieldName.
  String Name();
  bool Stored() const { return FStored; }
  void SetStored(bool Value) { FStored = Value; }

  // properties with assigned-value flags
  TAxisBarEhValues AssignedValues() const { return FAssignedValues; }
  TAlignment Alignment();
  TColor Color();
  void SetColor(TColor Value);
  TFont* Font();
  void SetFont(TFont* Value);
  bool ReadOnly();
  bool TextEditing();
  void SetTextEditing(bool Value);
  bool Checkboxes();
  void SetCheckboxes(bool Value);
  TTextLayout Layout();
  bool AutoDropDown();
  void SetAutoDropDown(bool Value);
  bool LimitTextToListValues();
  void SetLimitTextToListValues(bool Value);
  bool DefaultLimitTextToListValues();

  // plain properties
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Created on first use.
  TStrings* KeyList();
  void SetKeyList(TStrings* Value);
  TStrings* PickList();
  void SetPickList(TStrings* Value);
  bool HasKeyList() const;
  bool HasPickList() const;
  Integer NotInKeyListIndex() const { return FNotInKeyListIndex; }
  void SetNotInKeyListIndex(Integer Value);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);
  bool ShowImageAndText() const { return FShowImageAndText; }
  void SetShowImageAndText(bool Value);
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* Value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool CaseInsensitiveTextSearch() const { return FCaseInsensitiveTextSearch; }
  void SetCaseInsensitiveTextSearch(bool Value) { FCaseInsensitiveTextSearch = Value; }
  bool CellDataIsLink() const { return FCellDataIsLink; }
  void SetCellDataIsLink(bool Value) { FCellDataIsLink = Value; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  Cardinal DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(Cardinal Value) { FDropDownRows = Value; }
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value);
  TDBLookupDataEh* LookupParams() const { return FLookupParams; }
  TMRUListEh* MRUList() const { return FMRUList; }
  TSpecRowEh* DropDownSpecRow() const { return FDropDownSpecRow; }
  TDynVarsEh* DynProps() const { return FDynProps; }
  TAxisBarTitleEh* Title() const { return FTitle; }
  TAxisBarMainEditButtonEh* EditButton() const { return FEditButton; }
  TAxisBarEditButtonsEh* EditButtons() const { return FEditButtons; }
  TCellButtonsEh* CellButtons() const { return FCellButtons; }
  TColumnDropDownBoxEh* DropDownBox() const { return FDropDownBox; }
  // The drop-down data box, made on first use through the installed
  // factory; nullptr without one.
  IDataListBoxEh* DataListBox();

  // events
  TNotInListEventEh OnNotInList;
  TColCellUpdateDataEventEh OnUpdateData;
  TAxisBarNotifyEventEh OnCellDataLinkClick;

  // values and editing
  // Whether the value may change; TryEdit also puts the dataset in edit
  // state (the link then marked modified).
  bool CanModify(bool TryEdit);
  bool CanEditAcceptKey(Char Key);
  void SetValueAsText(const String& Text);
  void SetValueAsVariant(const Variant& Value);
  // The single write path: OnUpdateData first, then the field or the
  // lookup's key fields.
  void UpdateDataValue(const String& Text, const Variant& Value, bool UseText);
  TCheckBoxState CheckboxState();
  void FillColCellParams(TAxisColCellParamsEh* Params);
  bool GetCellTextEditing();
  Integer LocatePickList(const String& Str, bool PartialKey);

  // ILookupDataBarEh
  TDataSource* GetGridDataSource() override;
  TComponent* GetGridComponent() override;

  // ---- introduced virtuals, in slot order ----
  // The in-cell edit-buttons box's rectangle for the cell's rectangle.
  virtual TRect GetEditButtonsBoxRect(const TRect& CellRect);
  virtual Integer CalcEditorButtonHeight();
  virtual TAxisBarMainEditButtonEh* CreateEditButton();
  virtual TAxisBarEditButtonsEh* CreateEditButtons();
  virtual TCellButtonsEh* CreateCellButtons();
  virtual TAxisBarMainEditButtonEh* CreateMainEditButton();
  virtual TDBLookupDataEh* CreateLookupData();
  virtual TAxisBarTitleEh* CreateTitle();
  virtual Integer DefaultRowHeight();
  virtual Integer DefaultEditButtonDrawBackTime();
  TField* GetField() override;
  virtual Integer GetEditorButtonHeight();
  virtual Integer GetMainEditButtonWidth();
  virtual bool AlwaysShowEditButton();
  // A picture bar without text editing shows its edit buttons in a box
  // over the current cell.
  virtual bool IsInCellEditBoxShown();
  virtual bool IsNotStored() { return !FStored; }
  virtual void SetImeMode(TImeMode Value);
  virtual void SetImeName(const TImeName& Value);
  virtual void CloseDropDownForm() {}
  virtual void OpenDropDownForm() {}
  virtual void CellDataLinkClick();
  virtual void Changed(bool AllItems);
  virtual void IsEditorReadOnly(bool& AReadOnly);
  virtual void EditButtonsBoxClick() {}
  virtual void EditButtonsBoxDown() {}
  virtual void EditButtonsBoxMouseMove() {}
  virtual void EditButtonsBoxMouseUp() {}
  virtual void FontChanged(TObject* Sender);
  virtual TCustomForm* GetDefaultDropDownForm() { return nullptr; }
  void NotifyGridBarChanged() override;
  virtual void MRUListFillAutogenItems(TObject* Sender, TStrings* Items) {}
  virtual void EditingEnded(TField* AField) {}
  virtual void FilterPanelEvent() {}
  virtual void SetAlignment(TAlignment Value);
  virtual void SetField(TField* Value);
  virtual void SetHighlightRequired(bool Value);
  virtual void SetLookupDisplayFields(const String& Value);
  virtual void SetReadOnly(bool Value);
  virtual void SetTextArea(const TRect& ARect);
  virtual void SetWordWrap(bool Value);
  virtual void DropDownSpecRowChanged(TObject* Sender) {}
  virtual void FillEditButtonsBox() {}
  virtual void UpdateEditButtonsBoxState() {}
  virtual void PrepareEditButtonsBox(TEditButtonsBoxEh* Box, const TRect& CellRect) {}
  virtual void GetValueAsVariant(Variant& Value);
  virtual void SetValueFromVariant(const Variant& Value);
  virtual TImeMode DefaultImeMode();
  virtual TImeName DefaultImeName();
  virtual Integer CalcRowHeight() { return 0; }
  virtual bool CurLineWordWrap(Integer RowHeight) { return false; }
  virtual TAlignment DefaultAlignment();
  virtual TColor DefaultColor();
  virtual TFont* DefaultFont();
  virtual bool DefaultReadOnly();
  virtual String DisplayText();
  virtual Integer EditButtonsWidth() { return 0; }
  virtual Integer EditButtonWidth() { return 0; }
  virtual String EditText();
  virtual Variant EditValue();
  virtual TAxisBarEhType GetBarType();
  virtual Integer GetCellHeight(Integer Row);
  virtual Integer GetDataCellHorzOffset() { return 3; }
  virtual String GetDropDownBoxListField() { return String(); }
  virtual Integer GetImageIndex();
  virtual TPopupMenu* GetPopupMenu() { return FPopupMenu; }
  virtual TPopupMenu* GetSystemPopupMenu() { return nullptr; }
  virtual String GetTextValue(bool IsDisplayText);
  virtual bool GetCellDataIsLink() { return FCellDataIsLink; }
  virtual Integer GetCellEditorLeftMargin() { return 0; }
  virtual Integer GetCellEditorRightMargin() { return 0; }
  virtual bool GetCellImageIsLink() { return FCellDataIsLink; }
  virtual bool UseRightToLeftAlignment() { return false; }
  virtual bool UseRightToLeftReading() { return false; }
  virtual bool UseRightToLeftScrollBar() { return false; }
  virtual void BindField();
  virtual void ClearValue() {}
  virtual void CopyValueToClipboard() {}
  virtual void CutValueToClipboard() {}
  virtual void DropDownBoxApplyTextFilter() {}
  virtual void FormSystemPopupMenu(TPopupMenu* APopupMenu) {}
  // The per-cell adjustment of the parameters; EditMode for editing and
  // modification checks.
  virtual void GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params);
  virtual void LoadFromFileDialog() {}
  virtual void PasteValueFromClipboard() {}
  virtual void SaveToFileDialog() {}

protected:
  String GetDisplayName() override;
  bool isMemoShownAsText();
  bool setFlagged(TAxisBarEhValue Flag, bool& Stored, bool Value);

private:
  friend class TGridAxisBarsEh;
  friend class TCustomDBAxisGridEh;
  friend class TAxisBarTitleEh;
  void refreshDefaultFont();
  void updateLookupState();
  TAxisBarDefValuesEh* defValues();

  // declaration order
  TAlignment FAlignment = taLeftJustify;
  TAxisBarEhValues FAssignedValues;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FCaseInsensitiveTextSearch = true;
  bool FCheckboxes = false;
  TColor FColor = clWindow;
  bool FDblClickNextVal = false;
  String FDisplayFormat;
  TColumnDropDownBoxEh* FDropDownBox = nullptr;
  Cardinal FDropDownRows = 7;
  bool FDropDownShowTitles = false;
  bool FDropDownSizing = false;
  TSpecRowEh* FDropDownSpecRow = nullptr;
  TDynVarsEh* FDynProps = nullptr;
  TAxisBarMainEditButtonEh* FEditButton = nullptr;
  TAxisBarEditButtonsEh* FEditButtons = nullptr;
  TCellButtonsEh* FCellButtons = nullptr;
  String FEditMask;
  String FFieldName;
  TFont* FFont = nullptr;
  TCustomDBAxisGridEh* FGrid = nullptr;
  bool FHighlightRequired = false;
  TChangeLink* FImageChangeLink = nullptr;
  TCustomImageList* FImageList = nullptr;
  double FIncrement = 1.0;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
  TStrings* FKeyList = nullptr;
  TTextLayout FLayout = tlTop;
  bool FLimitTextToListValues = false;
  bool FLimitTextToListValuesStored = false;
  TDBLookupDataEh* FLookupParams = nullptr;
  TMRUListEh* FMRUList = nullptr;
  Integer FNotInKeyListIndex = -1;
  TStrings* FPickList = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  bool FReadonly = false;
  bool FShowImageAndText = false;
  bool FStored = true;
  TPopupMenu* FSystemPopupMenu = nullptr;
  Integer FTag = 0;
  bool FTextEditing = true;
  TAxisBarTitleEh* FTitle = nullptr;
  bool FToolTips = false;
  bool FVisible = true;
  bool FCellDataIsLink = false;
  String FSearchFilterText;
  String FSearchFilterFieldName;
  bool FAlwaysShowEditButton = false;
  bool FAutoDropDown = false;
  TAxisColCellParamsEh* FCheckModifyColCellParamsEh = nullptr;
  IDataListBoxEh* FDataListBox = nullptr;
  Integer FDropDownWidth = 0;
  TDataSource* FDTListSource = nullptr;
  bool FEndEllipsis = false;
  Integer FInplaceEditorButtonHeight = 0;
  String FLookupDisplayFields;
  bool FWordWrap = false;
  TField* FField = nullptr;
};

// The width operations the data grid's column implements.
class TBaseColumnEh : public TAxisBarEh {
  RTL_CLASS(TBaseColumnEh, TAxisBarEh)
public:
  explicit TBaseColumnEh(TCollection* Collection) : TAxisBarEh(Collection) {}

  virtual bool GetAutoFitColWidth();
  virtual Integer GetWidth();
  virtual Integer GetMinWidth();
  virtual Integer GetMaxWidth();
  virtual void SetAutoFitColWidth(bool Value);
  virtual void SetMaxWidth(Integer Value);
  virtual void SetMinWidth(Integer Value);
  virtual void SetWidth(Integer Value);
};

// ---------------------------------------------------------------------------
// TGridAxisBarsEh

class TGridAxisBarsEh : public TCollection {
  RTL_CLASS(TGridAxisBarsEh, TCollection)
public:
  TGridAxisBarsEh(TCustomDBAxisGridEh* AGrid, TCollectionItemClass BarClass);
  // The collection's copy, inside one layout bracket of the grid.
  void Assign(TPersistent* Source) override;

  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  // csCustomized when the first bar is stored.
  TDBGridBarsState State() const;
  TAxisBarEh* AxisBar(Integer Index) const { return static_cast<TAxisBarEh*>(Items(Index)); }
  TAxisBarEh* Add() { return static_cast<TAxisBarEh*>(TCollection::Add()); }
  // A bar the grid generates from a dataset field: not stored.
  TAxisBarEh* AddAutoBar();
  bool CheckItemInList(TAxisBarEh* AxisBar) const;

  // ---- introduced virtuals, in slot order ----
  virtual bool KeepBarsOnLayout() { return true; }
  virtual bool DefaultBarsFollowFields() { return State() == csDefault; }
  // Reason: BarNotifyExtractingEh, BarNotifyDeletedEh or BarNotifyMovedEh.
  virtual void BarNotify(TAxisBarEh* Bar, Integer Reason) {}
  // Every bar's lookup follows the link's new state.
  virtual void ActiveChanged();

protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override {}
  TPersistent* GetOwner() override;

private:
  TCustomDBAxisGridEh* FGrid;
};

class TBaseColumnsEh : public TGridAxisBarsEh {
  RTL_CLASS(TBaseColumnsEh, TGridAxisBarsEh)
public:
  using TGridAxisBarsEh::TGridAxisBarsEh;
  TBaseColumnEh* Columns(Integer Index) const { return static_cast<TBaseColumnEh*>(Items(Index)); }
  void SetColumns(Integer Index, TBaseColumnEh* Value) { Items(Index)->Assign(Value); }
};

// The grid's list of visible bars (not owning).
using TAxisBarsEhList = std::vector<TAxisBarEh*>;

// The field's display text under Format: numbers and dates formatted,
// Null empty, any other field its own display text.
String FormatFieldDisplayTextEh(TField* Field, const String& Format);
