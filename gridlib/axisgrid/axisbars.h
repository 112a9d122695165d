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

#include "gridlib/axisgrid/barbuttons.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/base/lookupdata.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/grid/grids.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/lists.h"
#include "platform/ui/controls/buttons.h"

class TAxisBarEh;
class TCustomDBAxisGridEh;
class TCustomForm;
class TCustomImageList;
class TChangeLink;
class TDynVarsEh;
class TFont;
class TGridAxisBarsEh;
class TPicture;
class TPopupMenu;
class TStream;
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
using TDBAxisGridShowDropDownFormEventEh =
    TMethodPtr<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* Column, TEditButtonEh* Button, TCustomForm*& DropDownForm,
                    TDynVarsEh* DynParams)>;
using TDBAxisGridCloseDropDownFormEventEh =
    TMethodPtr<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* Column, TEditButtonEh* Button, bool Accept,
                    TCustomForm* DropDownForm, TDynVarsEh* DynParams)>;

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
// TAxisBarCaptionDefValuesEh: the defaults every bar title of a grid follows

RTL_ENUM(TTextOrientationEh, tohHorizontal, tohVertical)
RTL_ENUM(TAxisBarCaptionDefValuesEhValue, cvdpTitleColorEh, cvdpTitleAlignmentEh)
using TAxisBarCaptionDefValuesEhValues = TSet<TAxisBarCaptionDefValuesEhValue>;

class TAxisBarDefValuesEh;

class TAxisBarCaptionDefValuesEh : public TPersistent {
  RTL_CLASS(TAxisBarCaptionDefValuesEh, TPersistent)
public:
  explicit TAxisBarCaptionDefValuesEh(TAxisBarDefValuesEh* ColumnDefValues) : FColumnDefValues(ColumnDefValues) {}
  // Alignment and colour only where this object holds its own; the rest
  // always.
  void Assign(TPersistent* Source) override;

  TAxisBarCaptionDefValuesEhValues AssignedValues() const { return FAssignedValues; }
  // Own values, else the grid's title alignment and fixed-cell colour.
  TAlignment Alignment();
  void SetAlignment(TAlignment Value);
  TColor Color();
  void SetColor(TColor Value);
  bool EndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  TTextOrientationEh Orientation() const { return FOrientation; }
  void SetOrientation(TTextOrientationEh Value);
  bool TitleButton() const { return FTitleButton; }
  void SetTitleButton(bool Value) { FTitleButton = Value; }
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }
  // The stored rules of the publishing descendants.
  bool IsAlignmentStored();
  bool IsColorStored();

protected:
  TCustomDBAxisGridEh* grid() const;

private:
  TAlignment FAlignment = taLeftJustify;
  TAxisBarCaptionDefValuesEhValues FAssignedValues;
  TColor FColor = clBtnFace;
  TAxisBarDefValuesEh* FColumnDefValues;
  bool FEndEllipsis = false;
  TTextOrientationEh FOrientation = tohHorizontal;
  bool FTitleButton = false;
  bool FToolTips = false;
};

// ---------------------------------------------------------------------------
// TAxisBarDefValuesEh: the defaults every bar of a grid follows

class TAxisBarDefValuesEh : public TPersistent {
  RTL_CLASS(TAxisBarDefValuesEh, TPersistent)
public:
  explicit TAxisBarDefValuesEh(TCustomDBAxisGridEh* AGrid);
  ~TAxisBarDefValuesEh() override;
  // The title defaults, AlwaysShowEditButton, EndEllipsis and the plain
  // values; EditButtonDrawBackTime, HighlightRequired and Layout stay.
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
  TEditButtonDrawBackTimeEh EditButtonDrawBackTime() const { return FEditButtonDrawBackTime; }
  void SetEditButtonDrawBackTime(TEditButtonDrawBackTimeEh Value);
  TAxisBarCaptionDefValuesEh* Title() const { return FTitle; }
  void SetTitle(TAxisBarCaptionDefValuesEh* Value) { FTitle->Assign(Value); }

  // ---- introduced virtuals, in slot order ----
  virtual TAxisBarCaptionDefValuesEh* CreateTitleDefValues();

protected:
  TPersistent* GetOwner() override;
  // As the bar's RecreateTitle, for a descendant's CreateTitleDefValues.
  void RecreateTitleDefValues();

private:
  void changed();

  bool FAlwaysShowEditButton = false;
  bool FAutoDropDown = false;
  bool FDblClickNextVal = false;
  bool FDropDownShowTitles = false;
  bool FDropDownSizing = false;
  TEditButtonDrawBackTimeEh FEditButtonDrawBackTime = edbtAlwaysEh;
  bool FEndEllipsis = false;
  TCustomDBAxisGridEh* FGrid;
  bool FHighlightRequired = false;
  TTextLayout FLayout = tlTop;
  TAxisBarCaptionDefValuesEh* FTitle = nullptr;
  bool FToolTips = false;
};

// The published form the data grid's default values derive from.
class TCustomColumnDefValuesEh : public TAxisBarDefValuesEh {
  RTL_CLASS(TCustomColumnDefValuesEh, TAxisBarDefValuesEh)
public:
  using TAxisBarDefValuesEh::TAxisBarDefValuesEh;
  static void DescribeProperties(TPropertyTable& Props);
};

// The defaults of the data grid's column footers.
class TColumnFooterDefValuesEh : public TPersistent {
  RTL_CLASS(TColumnFooterDefValuesEh, TPersistent)
public:
  TColumnFooterDefValuesEh() = default;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { FToolTips = Value; }

private:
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

class TAxisBarEh : public TCollectionItem,
                   public ILookupDataBarEh,
                   public IEditButtonsOwnerEh,
                   public ILookupGridOwner {
  RTL_CLASS(TAxisBarEh, TCollectionItem)
public:
  // Joins Collection; a TGridAxisBarsEh gives the bar its grid, and the
  // bar's construction is then one layout bracket of that grid.
  explicit TAxisBarEh(TCollection* Collection);
  ~TAxisBarEh() override;
  // Another bar: its values in a fixed order, flagged ones only where the
  // flag says so; any other source raises the conversion error.
  void Assign(TPersistent* Source) override;
  void SetIndex(int Value) override;
  // Inherited, then the grid of the new collection (nullptr without one).
  void SetCollection(TCollection* Value) override;
  // Forgets every assigned value; Changed(AllItems) when the font had one.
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
  void SetLayout(TTextLayout Value);
  bool AutoDropDown();
  void SetAutoDropDown(bool Value);
  void SetAlwaysShowEditButton(bool Value);
  bool EndEllipsis();
  void SetEndEllipsis(bool Value);
  bool DblClickNextVal();
  void SetDblClickNextVal(bool Value);
  bool ToolTips();
  void SetToolTips(bool Value);
  bool DropDownSizing();
  void SetDropDownSizing(bool Value);
  bool DropDownShowTitles();
  void SetDropDownShowTitles(bool Value);
  bool HighlightRequired();
  TBiDiMode BiDiMode();
  void SetBiDiMode(TBiDiMode Value);
  TImeMode ImeMode();
  TImeName ImeName();
  String LookupDisplayFields();
  bool WordWrap();
  bool DefaultWordWrap();
  bool DefaultCheckboxes();
  bool DefaultTextEditing();
  bool LimitTextToListValues();
  void SetLimitTextToListValues(bool Value);
  bool DefaultLimitTextToListValues();
  bool LimitTextToListValuesStored() const { return FLimitTextToListValuesStored; }
  void SetLimitTextToListValuesStored(bool Value);
  // Whether Alignment holds an own value; setting it takes the default as
  // that value, clearing it forgets the value.
  bool AlignmentStored() const { return FAssignedValues.Contains(cvAlignment); }
  void SetAlignmentStored(bool Value);

  // The stored rules of the published properties: a flagged value, and
  // for most also one that differs from the live default.
  bool IsAlignmentStored() const { return AlignmentStored(); }
  bool IsAlwaysShowEditButtonStored();
  bool IsAutoDropDownStored();
  bool IsBiDiModeStored() const { return FAssignedValues.Contains(cvBiDiMode); }
  bool IsCheckboxesStored() const { return FAssignedValues.Contains(cvCheckboxes); }
  bool IsColorStored();
  bool IsDblClickNextValStored();
  bool IsDisplayFormatStored() const { return !FDisplayFormat.isEmpty(); }
  bool IsDropDownShowTitlesStored();
  bool IsDropDownSizingStored();
  bool IsEditMaskStored() const { return !FEditMask.isEmpty(); }
  bool IsEndEllipsisStored();
  bool IsFieldNameStored() const { return !FFieldName.isEmpty(); }
  bool IsFontStored() const { return FAssignedValues.Contains(cvFont); }
  bool IsHighlightRequiredStored();
  bool IsImeModeStored();
  bool IsImeNameStored();
  bool IsIncrementStored() const { return FIncrement != 1.0; }
  bool IsLayoutStored();
  bool IsLookupDisplayFieldsStored();
  bool IsReadOnlyStored();
  bool IsTextEditingStored();
  bool IsToolTipsStored();
  bool IsWordWrapStored() const { return FAssignedValues.Contains(cvWordWrap); }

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
  void SetLookupParams(TDBLookupDataEh* Value);
  TMRUListEh* MRUList() const { return FMRUList; }
  void SetMRUList(TMRUListEh* Value);
  TSpecRowEh* DropDownSpecRow() const { return FDropDownSpecRow; }
  void SetDropDownSpecRow(TSpecRowEh* Value);
  TDynVarsEh* DynProps() const { return FDynProps; }
  void SetDynProps(TDynVarsEh* Value);
  TAxisBarTitleEh* Title() const { return FTitle; }
  void SetTitle(TAxisBarTitleEh* Value);
  TAxisBarMainEditButtonEh* EditButton() const { return FEditButton; }
  TAxisBarEditButtonsEh* EditButtons() const { return FEditButtons; }
  TCellButtonsEh* CellButtons() const { return FCellButtons; }
  // The grid's layout stores CalcEditorButtonHeight here.
  void SetEditorButtonHeight(Integer Value) { FInplaceEditorButtonHeight = Value; }
  void SetEditButton(TAxisBarMainEditButtonEh* Value);
  void SetEditButtons(TAxisBarEditButtonsEh* Value);
  void SetCellButtons(TCellButtonsEh* Value);
  // The main edit button's style and drop-down form parameters.
  TCellButtonStyleEh ButtonStyle() const;
  void SetButtonStyle(TCellButtonStyleEh Value);
  TDropDownFormCallParamsEh* DropDownFormParams() const;
  void SetDropDownFormParams(TDropDownFormCallParamsEh* Value);
  // The in-place editor's button state while it edits this bar; False
  // otherwise, and writes are then ignored.
  bool EditButtonPressed();
  void SetEditButtonPressed(bool Value);
  // Opens the in-place editor's list when it shows.
  void DropDown();
  TColumnDropDownBoxEh* DropDownBox() const { return FDropDownBox; }
  void SetDropDownBox(TColumnDropDownBoxEh* Value);
  // The drop-down data box, made on first use through the installed
  // factory; nullptr without one.
  IDataListBoxEh* DataListBox();

  // events
  TNotInListEventEh OnNotInList;
  TColCellUpdateDataEventEh OnUpdateData;
  TAxisBarNotifyEventEh OnCellDataLinkClick;
  TDBAxisGridShowDropDownFormEventEh OnOpenDropDownForm;
  TDBAxisGridCloseDropDownFormEventEh OnCloseDropDownForm;
  // The main edit button's OnClick and OnDown.
  const TButtonClickEventEh& OnEditButtonClick() const;
  void SetOnEditButtonClick(const TButtonClickEventEh& Value);
  const TEditButtonDownEventEh& OnEditButtonDown() const;
  void SetOnEditButtonDown(const TEditButtonDownEventEh& Value);

  // values and editing
  // Whether the value may change; TryEdit also puts the dataset in edit
  // state (the link then marked modified).
  bool CanModify(bool TryEdit);
  bool CanEditAcceptKey(Char Key);
  // Visible, writable and bound to a writable field or an active lookup.
  bool CanEditInCell();
  // InputEditText without the characters CanEditAcceptKey refuses.
  String GetAcceptableEditText(const String& InputEditText);
  String GetEditorEditMask();
  // The editor's starting text; also the grid's edit key and edit text.
  String GetEditorEditText();
  void SetGridEditText(const String& Text);
  // The record's lookup key is a row of the list dataset.
  bool LookupKeyInListDataSet();
  void SetCheckboxState(TCheckBoxState Value);
  // Steps the value forward (Increment above 0) or backward.
  void SetNextFieldValue(double Increment);
  // The field's picture (the caller frees it); nullptr without a grid.
  TPicture* GetPictureFromBlobField();
  Cardinal DrawTextBiDiModeFlagsReadingOnly();
  // The drop-down box's list dataset, else the lookup's; nullptr when none.
  TDataSet* GetListDataSet();
  // Narrows DataSet to the records whose FieldName fields (a ";"-list)
  // hold FilterText; an empty text takes the filter off again.  Operation
  // is passed on for descendants.
  void DefaultDropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, Integer Operation,
                                         const String& FilterText);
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

  // IEditButtonsOwnerEh
  TEditButtonDrawBackTimeEh DefaultDrawBackTime() override;

  // ILookupGridOwner
  void NotifyComponent(TComponent* AComponent) override;
  TCustomDBAxisGridEh* GetLookupGrid() override;
  Integer GetLookupGridOptions() override;
  void SetLookupGridOptions(Integer Value) override;

  // IInterface without reference counting: the collection owns the bar.
  Integer _AddRef() { return -1; }
  Integer _Release() { return -1; }

  // ---- introduced virtuals, in slot order ----
  // The in-cell edit-buttons box's rectangle for the cell's rectangle.
  virtual TRect GetEditButtonsBoxRect(const TRect& CellRect);
  virtual Integer CalcEditorButtonHeight();
  virtual TAxisBarEditButtonEh* CreateEditButton();
  virtual TAxisBarEditButtonsEh* CreateEditButtons();
  virtual TCellButtonsEh* CreateCellButtons();
  virtual TAxisBarMainEditButtonEh* CreateMainEditButton();
  virtual TDBLookupDataEh* CreateLookupData();
  virtual TAxisBarTitleEh* CreateTitle();
  virtual Integer DefaultRowHeight();
  virtual Integer DefaultEditButtonDrawBackTime();
  TField* GetField() override;
  // The height the grid's layout stored from CalcEditorButtonHeight.
  virtual Integer GetEditorButtonHeight();
  virtual Integer GetMainEditButtonWidth();
  virtual bool AlwaysShowEditButton();
  // A picture bar without text editing shows its edit buttons in a box
  // over the current cell.
  virtual bool IsInCellEditBoxShown();
  virtual bool IsNotStored() { return !FStored; }
  virtual void SetImeMode(TImeMode Value);
  virtual void SetImeName(const TImeName& Value);
  // OnCloseDropDownForm; a form opened from a painted button posts the
  // close notice to the grid.
  virtual void CloseDropDownForm(TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm,
                                 TDynVarsEh* DynParams);
  virtual void OpenDropDownForm(TEditButtonEh* Button, TCustomForm*& DropDownForm, TDynVarsEh* DynParams);
  virtual void CellDataLinkClick();
  virtual void Changed(bool AllItems);
  virtual void IsEditorReadOnly(bool& AReadOnly);
  // Sender: a button control of the in-cell edit-buttons box.
  virtual void EditButtonsBoxClick(TObject* Sender);
  virtual void EditButtonsBoxDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void EditButtonsBoxMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {}
  virtual void EditButtonsBoxMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                     Integer Y) {}
  virtual void FontChanged(TObject* Sender);
  // The shared memo form for a text bar (kept on close); none for a picture.
  virtual void GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose);
  void NotifyGridBarChanged() override;
  virtual void MRUListFillAutogenItems(TObject* Sender, TStrings* Items);
  virtual void EditingEnded(TField* AField) {}
  virtual void FilterPanelEvent(TDataSet* DataSet, bool& Accept);
  virtual void SetAlignment(TAlignment Value);
  virtual void SetField(TField* Value);
  virtual void SetHighlightRequired(bool Value);
  virtual void SetLookupDisplayFields(const String& Value);
  virtual void SetReadOnly(bool Value);
  // Narrows ARect, a cell less its lines, to the part that shows the text.
  virtual void SetTextArea(TRect& ARect);
  virtual void SetWordWrap(bool Value);
  virtual void DropDownSpecRowChanged(TObject* Sender);
  virtual void FillEditButtonsBox(TEditButtonsBoxEh* Box, const TRect& CellRect);
  virtual void UpdateEditButtonsBoxState(TEditButtonsBoxEh* Box, const TRect& CellRect);
  virtual void PrepareEditButtonsBox(TEditButtonsBoxEh* Box, const TRect& CellRect);
  virtual void GetValueAsVariant(Variant& Value);
  virtual void SetValueFromVariant(const Variant& Value);
  // S_OK when the bar implements IID, else E_NOINTERFACE.
  virtual Integer QueryInterface(const TGUID& IID, void*& Obj);
  virtual TImeMode DefaultImeMode();
  virtual TImeName DefaultImeName();
  virtual Integer CalcRowHeight() { return 0; }
  virtual bool CurLineWordWrap(Integer RowHeight);
  virtual TAlignment DefaultAlignment();
  virtual TColor DefaultColor();
  virtual TFont* DefaultFont();
  virtual bool DefaultReadOnly();
  virtual String DisplayText();
  virtual Integer EditButtonsWidth();
  virtual Integer EditButtonWidth(TEditButtonEh* EditButton);
  virtual String EditText();
  virtual Variant EditValue();
  virtual TAxisBarEhType GetBarType();
  virtual Integer GetCellHeight(Integer Row);
  virtual Integer GetDataCellHorzOffset() { return 3; }
  virtual String GetDropDownBoxListField();
  virtual Integer GetImageIndex();
  virtual TPopupMenu* GetPopupMenu();
  virtual TPopupMenu* GetSystemPopupMenu();
  virtual String GetTextValue(bool IsDisplayText);
  virtual bool GetCellDataIsLink();
  // The widths of the visible cell buttons placed left, or right.
  virtual Integer GetCellEditorLeftMargin();
  virtual Integer GetCellEditorRightMargin();
  virtual bool GetCellImageIsLink();
  virtual bool UseRightToLeftAlignment();
  virtual bool UseRightToLeftReading();
  virtual bool UseRightToLeftScrollBar();
  virtual void BindField();
  virtual void ClearValue();
  virtual void CopyValueToClipboard();
  virtual void CutValueToClipboard();
  virtual void DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, Integer Operation,
                                          const String& FilterText);
  virtual void FormSystemPopupMenu(TPopupMenu* APopupMenu);
  // The per-cell adjustment of the parameters; EditMode for editing and
  // modification checks.
  virtual void GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params);
  virtual void LoadFromFileDialog();
  virtual void PasteValueFromClipboard();
  virtual void SaveToFileDialog() {}

protected:
  String GetDisplayName() override;
  bool isMemoShownAsText();
  bool setFlagged(TAxisBarEhValue Flag, bool& Stored, bool Value);
  void setQuietly(TAxisBarEhValue Flag, bool& Stored, bool Value);
  // For a descendant's own flagged property (a column's width).
  void includeAssignedValue(TAxisBarEhValue Flag) { FAssignedValues.Include(Flag); }
  // A descendant's constructor calls these so its own CreateTitle,
  // CreateLookupData and CreateCellButtons make the parts: the base
  // constructor reaches only the base's factories.
  void RecreateTitle();
  void RecreateLookupData();
  void RecreateCellButtons();

private:
  friend class TGridAxisBarsEh;
  // The grid drops a removed field's reference without the setter's side effects.
  friend class TCustomDBAxisGridEh;
  friend class TAxisBarTitleEh;
  void refreshDefaultFont();
  void EditButtonsChanged(TObject* Sender);
  Integer cellButtonsMargin(Integer Placement);
  void editButtonsBoxAction(TObject* Sender, bool IsMouseDown, bool& Handled);
  bool cellParamsAnswer(bool Image);
  // Whether the bar may write now, after putting the dataset in edit state.
  bool prepareStep();
  void restoreListFilterHandler();
  class TFilteredDataSetWatch;
  void watchFilteredDataSet(TDataSet* DataSet);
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
  TFilterRecordEvent FLastFilterPanelEvent;
  // The list dataset whose filter handler the bar installed.
  TFilteredDataSetWatch* FFilteredDataSet = nullptr;
  String FSearchFilterText;
  String FSearchFilterFieldName;
  std::vector<TField*> FSearchFilterFields;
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
  static void DescribeProperties(TPropertyTable& Props);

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
  // csCustomized gives every shown field a stored bar; csDefault clears
  // the bars for the grid's next layout to generate.
  void SetState(TDBGridBarsState Value);
  TAxisBarEh* AxisBar(Integer Index) const { return static_cast<TAxisBarEh*>(Items(Index)); }
  TAxisBarEh* Add() { return static_cast<TAxisBarEh*>(TCollection::Add()); }
  // A bar the grid generates from a dataset field: not stored.
  TAxisBarEh* AddAutoBar();
  bool CheckItemInList(TAxisBarEh* AxisBar) const;
  Integer GetUpdateCount() const { return UpdateCount(); }
  // A stored bar for every field the grid shows, after the present ones
  // or in their place.
  void AddAllBars(bool DeleteExisting);
  void RebuildBars() { AddAllBars(true); }
  void RestoreDefaults();
  // By Name ("Column_<index>_<field>"), case-sensitive; nullptr when none.
  TAxisBarEh* FindBarByName(const String& ColumnName) const;
  // Appends every bar's Name.
  void GetBarNames(TStrings* List) const;

  // The bars as a component stream of a TColumnsWrapper.  Loading reads
  // into a fresh collection first, so bad input leaves these bars as they
  // were.
  void SaveToStream(TStream* S);
  void LoadFromStream(TStream* S);
  void SaveToFile(const String& FileName);
  void LoadFromFile(const String& FileName);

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

// The component the bars travel in through a stream.
class TColumnsWrapper : public TComponent {
  RTL_CLASS(TColumnsWrapper, TComponent)
public:
  explicit TColumnsWrapper(TComponent* AOwner) : TComponent(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
  TGridAxisBarsEh* AxisBars() const { return FAxisBars; }
  void SetAxisBars(TGridAxisBarsEh* Value) { FAxisBars = Value; }

private:
  TGridAxisBarsEh* FAxisBars = nullptr;  // not owned
};

class TBaseColumnsEh : public TGridAxisBarsEh {
  RTL_CLASS(TBaseColumnsEh, TGridAxisBarsEh)
public:
  using TGridAxisBarsEh::TGridAxisBarsEh;
  TBaseColumnEh* Columns(Integer Index) const { return static_cast<TBaseColumnEh*>(Items(Index)); }
  void SetColumns(Integer Index, TBaseColumnEh* Value) { Items(Index)->Assign(Value); }
};

// A plain list of bars, as a grid keeps its visible or selected ones;
// removing or clearing never frees a bar.
class TAxisBarsEhList : public TObjectList {
  RTL_CLASS(TAxisBarsEhList, TObjectList)
public:
  TAxisBarsEhList() : TObjectList(false) {}

  TAxisBarEh* AxisBar(Integer Index) const { return static_cast<TAxisBarEh*>(Items(Index)); }
  void SetAxisBar(Integer Index, TAxisBarEh* Value) { SetItems(Index, Value); }
  // Clears, then adds every bar of List in order.
  void Assign(TAxisBarsEhList* List);
};

// The field's display text under Format: numbers and dates formatted,
// Null empty, any other field its own display text.
String FormatFieldDisplayTextEh(TField* Field, const String& Format);
