#include "gridlib/axisgrid/axisbars.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/base/fieldlists.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/menus.h"

namespace {

bool isMemoType(TField* Field) {
  TFieldType T = Field->DataType();
  return T == ftMemo || T == ftOraClob || T == ftWideMemo;
}

bool isStringVariant(const Variant& Value) { return VarIsStr(Value); }

}  // namespace

String FormatFieldDisplayTextEh(TField* Field, const String& Format) {
  if (Format.isEmpty()) return Field->DisplayText();
  if (Field->IsNull()) return String();
  String Result;
  if (auto* Bcd = dynamic_cast<TFMTBCDField*>(Field)) return FormatBcd(Format, Bcd->AsBCD());
  if (dynamic_cast<TNumericField*>(Field)) return FormatFloat(Format, Field->AsFloat());
  if (dynamic_cast<TDateTimeField*>(Field) || dynamic_cast<TSQLTimeStampField*>(Field)) {
    DateTimeToString(Result, Format, Field->AsDateTime());
    return Result;
  }
  if (auto* Agg = dynamic_cast<TAggregateField*>(Field)) {
    TFieldType T = Agg->ResultType();
    if (T == ftFloat || T == ftCurrency || T == ftSingle) return FormatFloat(Format, Field->AsFloat());
    if (T == ftDate || T == ftTime || T == ftDateTime) {
      DateTimeToString(Result, Format, Field->AsDateTime());
      return Result;
    }
  }
  // A format that cannot apply to the field must not hide its data.
  return Field->DisplayText();
}

// ---------------------------------------------------------------------------
// TAxisBarDefValuesEh

void TAxisBarDefValuesEh::DescribeProperties(TPropertyTable& Props) {
  using T = TAxisBarDefValuesEh;
  Props.Add("AlwaysShowEditButton", &T::AlwaysShowEditButton, &T::SetAlwaysShowEditButton).Default(false);
  Props.Add("AutoDropDown", &T::AutoDropDown, &T::SetAutoDropDown).Default(false);
  Props.Add("DblClickNextVal", &T::DblClickNextVal, &T::SetDblClickNextVal).Default(false);
  Props.Add("DropDownShowTitles", &T::DropDownShowTitles, &T::SetDropDownShowTitles).Default(false);
  Props.Add("DropDownSizing", &T::DropDownSizing, &T::SetDropDownSizing).Default(false);
  Props.Add("EndEllipsis", &T::EndEllipsis, &T::SetEndEllipsis).Default(false);
  Props.Add("HighlightRequired", &T::HighlightRequired, &T::SetHighlightRequired).Default(false);
  Props.Add("Layout", &T::Layout, &T::SetLayout).Default(tlTop);
  Props.Add("ToolTips", &T::ToolTips, &T::SetToolTips).Default(false);
}

void TAxisBarDefValuesEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAxisBarDefValuesEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FAlwaysShowEditButton = S->FAlwaysShowEditButton;
  FAutoDropDown = S->FAutoDropDown;
  FDblClickNextVal = S->FDblClickNextVal;
  FDropDownShowTitles = S->FDropDownShowTitles;
  FDropDownSizing = S->FDropDownSizing;
  FEndEllipsis = S->FEndEllipsis;
  FHighlightRequired = S->FHighlightRequired;
  FLayout = S->FLayout;
  FToolTips = S->FToolTips;
  changed();
}

void TAxisBarDefValuesEh::SetAlwaysShowEditButton(bool Value) {
  if (Value == FAlwaysShowEditButton) return;
  FAlwaysShowEditButton = Value;
  changed();
}

void TAxisBarDefValuesEh::SetEndEllipsis(bool Value) {
  if (Value == FEndEllipsis) return;
  FEndEllipsis = Value;
  changed();
}

void TAxisBarDefValuesEh::SetHighlightRequired(bool Value) {
  if (Value == FHighlightRequired) return;
  FHighlightRequired = Value;
  changed();
}

void TAxisBarDefValuesEh::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  changed();
}

TPersistent* TAxisBarDefValuesEh::GetOwner() { return FGrid; }

void TAxisBarDefValuesEh::changed() {
  if (FGrid) FGrid->Invalidate();
}

// ---------------------------------------------------------------------------
// TAxisBarSpecRowEh

TColor TAxisBarSpecRowEh::DefaultColor() {
  if (auto* Bar = dynamic_cast<TAxisBarEh*>(FOwner)) return Bar->Color();
  return TSpecRowEh::DefaultColor();
}

TFont* TAxisBarSpecRowEh::DefaultFont() {
  if (auto* Bar = dynamic_cast<TAxisBarEh*>(FOwner)) return Bar->Font();
  return TSpecRowEh::DefaultFont();
}

// ---------------------------------------------------------------------------
// TAxisBarEh: creation and destruction

TAxisBarEh::TAxisBarEh(TCollection* Collection) : TCollectionItem(Collection) {
  auto* Bars = dynamic_cast<TGridAxisBarsEh*>(Collection);
  FGrid = Bars ? Bars->Grid() : nullptr;
  if (FGrid) FCheckModifyColCellParamsEh = FGrid->CreateColCellParams();
  // A bar made outside an update is one layout change of its grid.
  bool Bracket = FGrid && Collection->UpdateCount() == 0;
  if (Bracket) FGrid->BeginLayout();
  const TScopeExit EndLayout([this, Bracket] {
    if (Bracket) FGrid->EndLayout();
  });
  FDynProps = new TDynVarsEh(this);
  FFont = new TFont();
  FFont->Assign(DefaultFont());
  FFont->OnChange = TNotifyEvent(this, &TAxisBarEh::FontChanged);
  FImeName = DefaultImeName();
  FTitle = CreateTitle();
  FEditButton = CreateMainEditButton();
  FEditButtons = CreateEditButtons();
  FCellButtons = CreateCellButtons();
  FDropDownSpecRow = new TAxisBarSpecRowEh(this);
  FDropDownSpecRow->OnChanged = TNotifyEvent(this, &TAxisBarEh::DropDownSpecRowChanged);
  FMRUList = new TMRUListEh(this);
  FImageChangeLink = new TChangeLink();
  FImageChangeLink->OnChange = TNotifyEvent([this](TObject* Sender) {
    if (FGrid && Sender == FImageList) FGrid->Invalidate();
  });
  FLookupParams = CreateLookupData();
}

TAxisBarEh::~TAxisBarEh() {
  SetCollection(nullptr);
  delete FCheckModifyColCellParamsEh;
  delete FDynProps;
  delete FDropDownSpecRow;
  delete FTitle;
  delete FFont;
  delete FPickList;
  delete FKeyList;
  delete FDataListBox;
  delete FDTListSource;
  delete FMRUList;
  if (FImageList) FImageList->UnRegisterChanges(FImageChangeLink);
  delete FImageChangeLink;
  delete FLookupParams;
  delete FSystemPopupMenu;
}

TAxisBarMainEditButtonEh* TAxisBarEh::CreateEditButton() { return nullptr; }
TAxisBarEditButtonsEh* TAxisBarEh::CreateEditButtons() { return nullptr; }
TCellButtonsEh* TAxisBarEh::CreateCellButtons() { return nullptr; }
TAxisBarMainEditButtonEh* TAxisBarEh::CreateMainEditButton() { return nullptr; }
TDBLookupDataEh* TAxisBarEh::CreateLookupData() { return new TDBLookupDataEh(this); }
TAxisBarTitleEh* TAxisBarEh::CreateTitle() { return new TAxisBarTitleEh(this); }

TRect TAxisBarEh::GetEditButtonsBoxRect(const TRect& CellRect) { return CellRect; }
Integer TAxisBarEh::CalcEditorButtonHeight() { return 0; }
Integer TAxisBarEh::DefaultRowHeight() { return FGrid ? FGrid->DefaultRowHeight() : 0; }
Integer TAxisBarEh::DefaultEditButtonDrawBackTime() { return 0; }
Integer TAxisBarEh::GetEditorButtonHeight() { return FInplaceEditorButtonHeight; }
Integer TAxisBarEh::GetMainEditButtonWidth() { return 0; }
bool TAxisBarEh::IsInCellEditBoxShown() { return GetBarType() == ctGraphicData && !TextEditing(); }
Integer TAxisBarEh::GetCellHeight(Integer Row) { return FGrid ? FGrid->RowHeights(Row) : 0; }
Integer TAxisBarEh::GetImageIndex() { return -1; }
void TAxisBarEh::CellDataLinkClick() {
  if (OnCellDataLinkClick) OnCellDataLinkClick(FGrid, this);
}

TAxisBarDefValuesEh* TAxisBarEh::defValues() { return FGrid ? FGrid->AxisBarDefValues() : nullptr; }

// ---------------------------------------------------------------------------
// copying and defaults

void TAxisBarEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAxisBarEh*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  if (Collection()) Collection()->BeginUpdate();
  const TScopeExit EndUpdate([this] {
    if (Collection()) Collection()->EndUpdate();
  });
  RestoreDefaults();
  SetFieldName(S->FieldName());
  TAxisBarEhValues V = S->AssignedValues();
  if (V.Contains(cvColor)) SetColor(S->Color());
  if (V.Contains(cvFont)) SetFont(S->Font());
  if (V.Contains(cvImeMode)) SetImeMode(S->FImeMode);
  if (V.Contains(cvImeName)) SetImeName(S->FImeName);
  if (V.Contains(cvAlignment)) SetAlignment(S->Alignment());
  if (V.Contains(cvReadOnly)) SetReadOnly(S->ReadOnly());
  FCaseInsensitiveTextSearch = S->FCaseInsensitiveTextSearch;
  if (!FLookupParams->LookupInDataField()) FLookupParams->Assign(S->FLookupParams);
  if (S->FLimitTextToListValuesStored) SetLimitTextToListValues(S->LimitTextToListValues());
  FTitle->Assign(S->FTitle);
  FDropDownRows = S->FDropDownRows;
  SetPickList(S->FPickList);
  SetPopupMenu(S->FPopupMenu);
  if (V.Contains(cvWordWrap)) SetWordWrap(S->FWordWrap);
  SetDropDownWidth(S->FDropDownWidth);
  if (V.Contains(cvLookupDisplayFields)) SetLookupDisplayFields(S->FLookupDisplayFields);
  SetAutoDropDown(S->AutoDropDown());
  SetKeyList(S->FKeyList);
  if (V.Contains(cvCheckboxes)) SetCheckboxes(S->Checkboxes());
  FIncrement = S->FIncrement;
  FTag = S->FTag;
  SetVisible(S->FVisible);
  SetImageList(S->FImageList);
  FNotInKeyListIndex = S->FNotInKeyListIndex;
  OnNotInList = S->OnNotInList;
  OnUpdateData = S->OnUpdateData;
  FMRUList->Assign(S->FMRUList);
  SetDisplayFormat(S->FDisplayFormat);
  SetEditMask(S->FEditMask);
  SetShowImageAndText(S->FShowImageAndText);
}

void TAxisBarEh::RestoreDefaults() {
  bool FontWasSet = FAssignedValues.Contains(cvFont);
  if (FTitle) FTitle->RestoreDefaults();
  FAssignedValues = TAxisBarEhValues();
  refreshDefaultFont();
  delete FPickList;
  FPickList = nullptr;
  Changed(FontWasSet);
  delete FKeyList;
  FKeyList = nullptr;
}

String TAxisBarEh::GetDisplayName() { return FFieldName.isEmpty() ? TCollectionItem::GetDisplayName() : FFieldName; }

String TAxisBarEh::Name() { return QStringLiteral("Column_%1_%2").arg(Index()).arg(FFieldName); }

void TAxisBarEh::Changed(bool AllItems) { TCollectionItem::Changed(AllItems); }

void TAxisBarEh::NotifyGridBarChanged() {
  if (FGrid) FGrid->BarChanged(this);
}

// ---------------------------------------------------------------------------
// binding

void TAxisBarEh::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  BindField();
}

void TAxisBarEh::BindField() {
  TField* Found = nullptr;
  if (FGrid && FGrid->DataLink() && FGrid->DataLink()->DataSet() && !FGrid->ComponentState().Contains(csLoading) &&
      !FFieldName.isEmpty())
    Found = FGrid->DataLink()->DataSet()->FindField(FFieldName);
  SetField(Found);
}

void TAxisBarEh::updateLookupState() { FLookupParams->UpdateLookupState(); }

void TAxisBarEh::SetField(TField* Value) {
  if (Value == FField) return;
  FField = Value;
  if (Value) {
    FFieldName = Value->FieldName();
    updateLookupState();
  } else if (FFieldName.isEmpty()) {
    updateLookupState();
  }
  if (!Value && IsNotStored()) {
    FFieldName.clear();
    RestoreDefaults();
  }
  Changed(false);
}

TField* TAxisBarEh::GetField() {
  if (FField || FFieldName.isEmpty() || !FGrid || !FGrid->DataLink()) return FField;
  TDataSet* DS = FGrid->DataLink()->DataSet();
  if (!DS || (!DS->Active() && DS->DefaultFields())) return FField;
  TField* Found = DS->FindField(FFieldName);
  if (Found && Found != FField) {
    FField = Found;
    FFieldName = Found->FieldName();
    updateLookupState();
  }
  return FField;
}

IDataListBoxEh* TAxisBarEh::DataListBox() {
  if (!FDataListBox && (FDataListBox = CreateDataListBoxEh())) FDataListBox->SetAxisBarOwner(this);
  return FDataListBox;
}

TDataSource* TAxisBarEh::GetGridDataSource() { return FGrid ? FGrid->DataSource() : nullptr; }

TComponent* TAxisBarEh::GetGridComponent() { return FGrid; }

void TAxisBarEh::SetIndex(int Value) {
  auto* Bars = dynamic_cast<TGridAxisBarsEh*>(Collection());
  // Moving the field below rebuilds the bars, so the move is judged from
  // where the bar stands now.
  Integer OldIndex = Index();
  if (Bars && FGrid && Bars->DefaultBarsFollowFields() && FGrid->DataLink()->Active() && Field()) {
    // In default state the dataset's field order follows the bars.
    if (TField* Target = FGrid->DataLink()->Fields(Value)) Field()->SetIndex(Target->Index());
  }
  if (Bars && OldIndex >= 0 && OldIndex != Value && Value >= 0 && Value < Bars->Count())
    Bars->BarNotify(this, BarNotifyMovedEh);
  TCollectionItem::SetIndex(Value);
}

// ---------------------------------------------------------------------------
// properties

bool TAxisBarEh::setFlagged(TAxisBarEhValue Flag, bool& Stored, bool Value) {
  if (FAssignedValues.Contains(Flag) && Stored == Value) return false;
  Stored = Value;
  FAssignedValues.Include(Flag);
  return true;
}

TAlignment TAxisBarEh::DefaultAlignment() { return Field() ? Field()->Alignment() : taLeftJustify; }

TAlignment TAxisBarEh::Alignment() {
  return FAssignedValues.Contains(cvAlignment) ? FAlignment : DefaultAlignment();
}

void TAxisBarEh::SetAlignment(TAlignment Value) {
  if (IsNotStored()) {
    // A generated bar shows its field's own alignment.
    if (FGrid && FGrid->DataLink()->Active() && Field()) Field()->SetAlignment(Value);
    return;
  }
  if (FAssignedValues.Contains(cvAlignment) && FAlignment == Value) return;
  FAlignment = Value;
  FAssignedValues.Include(cvAlignment);
  Changed(false);
}

TColor TAxisBarEh::DefaultColor() { return FGrid ? FGrid->Color() : clWindow; }

TColor TAxisBarEh::Color() { return FAssignedValues.Contains(cvColor) ? FColor : DefaultColor(); }

void TAxisBarEh::SetColor(TColor Value) {
  if (FAssignedValues.Contains(cvColor) && FColor == Value) return;
  FColor = Value;
  FAssignedValues.Include(cvColor);
  Changed(false);
}

TFont* TAxisBarEh::DefaultFont() { return FGrid ? FGrid->Font() : FFont; }

TFont* TAxisBarEh::Font() {
  if (!FAssignedValues.Contains(cvFont)) refreshDefaultFont();
  return FFont;
}

void TAxisBarEh::refreshDefaultFont() {
  TFont* Default = DefaultFont();
  if (FAssignedValues.Contains(cvFont) || !FFont || Default == FFont) return;
  TNotifyEvent Saved = FFont->OnChange;
  FFont->OnChange = nullptr;
  const TScopeExit Restore([this, Saved] { FFont->OnChange = Saved; });
  FFont->Assign(Default);
}

void TAxisBarEh::SetFont(TFont* Value) {
  FFont->Assign(Value);
  FAssignedValues.Include(cvFont);
  Changed(false);
}

void TAxisBarEh::FontChanged(TObject* Sender) {
  FAssignedValues.Include(cvFont);
  if (FTitle) FTitle->RefreshDefaultFont();
  Changed(false);
}

bool TAxisBarEh::DefaultReadOnly() {
  return (FGrid && FGrid->ReadOnly()) || (Field() && Field()->ReadOnly());
}

bool TAxisBarEh::ReadOnly() { return FAssignedValues.Contains(cvReadOnly) ? FReadonly : DefaultReadOnly(); }

void TAxisBarEh::SetReadOnly(bool Value) {
  if (IsNotStored() && FGrid && FGrid->DataLink()->Active() && Field()) {
    Field()->SetReadOnly(Value);
    return;
  }
  if (setFlagged(cvReadOnly, FReadonly, Value)) Changed(false);
}

bool TAxisBarEh::TextEditing() {
  if (FAssignedValues.Contains(cvTextEditing)) return FTextEditing;
  TAxisBarEhType T = GetBarType();
  return T != ctKeyImageList && T != ctCheckboxes && T != ctGraphicData && T != ctInContentCellButton;
}

void TAxisBarEh::SetTextEditing(bool Value) {
  if (FAssignedValues.Contains(cvTextEditing) || Value != TextEditing() ||
      (FGrid && FGrid->ComponentState().Contains(csLoading))) {
    FTextEditing = Value;
    FAssignedValues.Include(cvTextEditing);
  }
  Changed(false);
}

bool TAxisBarEh::Checkboxes() {
  if (FAssignedValues.Contains(cvCheckboxes)) return FCheckboxes;
  return Field() && Field()->DataType() == ftBoolean;
}

void TAxisBarEh::SetCheckboxes(bool Value) {
  if (setFlagged(cvCheckboxes, FCheckboxes, Value)) Changed(false);
}

TTextLayout TAxisBarEh::Layout() {
  if (FAssignedValues.Contains(cvLayout)) return FLayout;
  return defValues() ? defValues()->Layout() : tlTop;
}

bool TAxisBarEh::AutoDropDown() {
  if (FAssignedValues.Contains(cvAutoDropDown)) return FAutoDropDown;
  return defValues() && defValues()->AutoDropDown();
}

void TAxisBarEh::SetAutoDropDown(bool Value) {
  if (!FAssignedValues.Contains(cvAutoDropDown) || Value != FAutoDropDown) {
    FAutoDropDown = Value;
    FAssignedValues.Include(cvAutoDropDown);
  }
}

bool TAxisBarEh::AlwaysShowEditButton() {
  if (FAssignedValues.Contains(cvAlwaysShowEditButton)) return FAlwaysShowEditButton;
  return defValues() && defValues()->AlwaysShowEditButton();
}

void TAxisBarEh::SetHighlightRequired(bool Value) {
  if (setFlagged(cvHighlightRequired, FHighlightRequired, Value)) Changed(false);
}

void TAxisBarEh::SetLookupDisplayFields(const String& Value) {
  if (FAssignedValues.Contains(cvLookupDisplayFields) || Value != FLookupParams->LookupDisplayFieldName()) {
    FLookupDisplayFields = Value;
    FAssignedValues.Include(cvLookupDisplayFields);
  }
  Changed(false);
}

void TAxisBarEh::SetWordWrap(bool Value) {
  bool Before = FAssignedValues.Contains(cvWordWrap) ? FWordWrap : false;
  FWordWrap = Value;
  FAssignedValues.Include(cvWordWrap);
  if (Before != Value) Changed(false);
}

TImeMode TAxisBarEh::DefaultImeMode() { return FGrid ? FGrid->ImeMode() : FImeMode; }
TImeName TAxisBarEh::DefaultImeName() { return FGrid ? FGrid->ImeName() : FImeName; }

void TAxisBarEh::SetImeMode(TImeMode Value) {
  if (FAssignedValues.Contains(cvImeMode) || Value != DefaultImeMode()) {
    FImeMode = Value;
    FAssignedValues.Include(cvImeMode);
  }
  Changed(false);
}

void TAxisBarEh::SetImeName(const TImeName& Value) {
  if (FAssignedValues.Contains(cvImeName) || Value != DefaultImeName()) {
    FImeName = Value;
    FAssignedValues.Include(cvImeName);
  }
  Changed(false);
}

void TAxisBarEh::SetTextArea(const TRect&) {
  throw Exception(QStringLiteral(" TAxisBarEh.SetTextArea must be realized in the inherited class."));
}

bool TAxisBarEh::DefaultLimitTextToListValues() {
  TAxisBarEhType T = GetBarType();
  return (T == ctLookupField || T == ctKeyPickList) && !OnNotInList;
}

bool TAxisBarEh::LimitTextToListValues() {
  return FLimitTextToListValuesStored ? FLimitTextToListValues : DefaultLimitTextToListValues();
}

void TAxisBarEh::SetLimitTextToListValues(bool Value) {
  if (FLimitTextToListValuesStored && Value == FLimitTextToListValues) return;
  if (!FLimitTextToListValuesStored) {
    FLimitTextToListValues = DefaultLimitTextToListValues();
    FLimitTextToListValuesStored = true;
  }
  FLimitTextToListValues = Value;
}

void TAxisBarEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(true);
}

TStrings* TAxisBarEh::KeyList() {
  if (!FKeyList) {
    auto* List = new TStringList();
    List->SetCaseSensitive(true);
    FKeyList = List;
  }
  return FKeyList;
}

void TAxisBarEh::SetKeyList(TStrings* Value) {
  if (Value) {
    KeyList()->Assign(Value);
    if (FGrid) FGrid->Invalidate();
  } else {
    delete FKeyList;
    FKeyList = nullptr;
  }
}

TStrings* TAxisBarEh::PickList() {
  if (!FPickList) FPickList = new TStringList();
  return FPickList;
}

void TAxisBarEh::SetPickList(TStrings* Value) {
  if (Value) {
    PickList()->Assign(Value);
  } else {
    delete FPickList;
    FPickList = nullptr;
  }
}

bool TAxisBarEh::HasKeyList() const { return FKeyList && FKeyList->Count() > 0; }
bool TAxisBarEh::HasPickList() const { return FPickList && FPickList->Count() > 0; }

void TAxisBarEh::SetNotInKeyListIndex(Integer Value) {
  if (Value == FNotInKeyListIndex) return;
  FNotInKeyListIndex = Value;
  if (FGrid) FGrid->Invalidate();
}

void TAxisBarEh::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  Changed(false);
}

void TAxisBarEh::SetEditMask(const String& Value) {
  if (Value == FEditMask) return;
  FEditMask = Value;
  Changed(false);
}

void TAxisBarEh::SetShowImageAndText(bool Value) {
  if (Value == FShowImageAndText) return;
  FShowImageAndText = Value;
  Changed(false);
}

void TAxisBarEh::SetDropDownWidth(Integer Value) {
  if (Value == FDropDownWidth) return;
  FDropDownWidth = Value;
  Changed(false);
}

void TAxisBarEh::SetImageList(TCustomImageList* Value) {
  if (FImageList) FImageList->UnRegisterChanges(FImageChangeLink);
  FImageList = Value;
  if (FImageList) {
    FImageList->RegisterChanges(FImageChangeLink);
    if (FGrid) FImageList->FreeNotification(FGrid);
  }
  if (FGrid) FGrid->Invalidate();
}

void TAxisBarEh::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  FPopupMenu = Value;
  if (FPopupMenu && FGrid) FPopupMenu->FreeNotification(FGrid);
}

// ---------------------------------------------------------------------------
// the bar type

TAxisBarEhType TAxisBarEh::GetBarType() {
  if (Checkboxes()) return ctCheckboxes;
  if (FLookupParams->LookupIsSetUp()) return ctLookupField;
  TField* F = Field();
  if (F && F->IsBlob() && FGrid && FGrid->DrawGraphicData()) {
    auto* Blob = dynamic_cast<TBlobField*>(F);
    if (Blob && Blob->BlobType() == ftGraphic) return ctGraphicData;
  }
  if (HasPickList() && !HasKeyList()) return ctPickList;
  if (FImageList && !FShowImageAndText) return ctKeyImageList;
  if (HasKeyList() && HasPickList()) return ctKeyPickList;
  return ctCommon;
}

// ---------------------------------------------------------------------------
// values

bool TAxisBarEh::isMemoShownAsText() { return FGrid && FGrid->DrawMemoText() && Field() && isMemoType(Field()); }

String TAxisBarEh::DisplayText() {
  if (!FGrid || !FGrid->DataSetActive()) return String();
  if (FLookupParams->LookupActive()) {
    TSpecRowEh* Spec = FDropDownSpecRow;
    if (Spec->Visible()) {
      Variant Key = FGrid->DataLink()->DataSet()->FieldValues(FLookupParams->KeyFieldNames());
      if (VariantsEqualEh(Key, Spec->Value()) || (Spec->ShowIfNotInKeyList() && FLookupParams->KeyFieldsIsNull()))
        return Spec->GetCellText(0);
    }
    return FormatFieldValueEh(FLookupParams->GetLookupValue(), FLookupParams->LookupDisplayField(), FDisplayFormat);
  }
  TField* F = Field();
  if (!F || GetBarType() == ctKeyImageList) return String();
  if (!HasKeyList()) return isMemoShownAsText() ? F->AsString() : FormatFieldDisplayTextEh(F, FDisplayFormat);
  String EditTextOfField = F->Text();
  if (!HasPickList()) return EditTextOfField;
  Integer I = FKeyList->IndexOf(EditTextOfField);
  if (I >= 0 && I < FPickList->Count()) return FPickList->Strings(I);
  if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < FPickList->Count())
    return FPickList->Strings(FNotInKeyListIndex);
  return String();
}

String TAxisBarEh::EditText() {
  TAxisBarEhType T = GetBarType();
  if (T == ctKeyImageList) return String();
  if (HasKeyList()) return DisplayText();
  if (isMemoShownAsText()) return Field()->AsString();
  if (T == ctLookupField) return DisplayText();
  TField* F = Field();
  if (!F) return String();
  if (!F->EditMask().isEmpty()) return FormatMaskTextEh(F->EditMask(), F->Text());
  return F->Text();
}

Variant TAxisBarEh::EditValue() {
  if (HasKeyList()) return Variant(DisplayText());
  if (isMemoShownAsText()) return Variant(Field()->AsString());
  if (GetBarType() == ctLookupField) return Variant(DisplayText());
  if (Field()) return Field()->Value();
  return Null();
}

String TAxisBarEh::GetTextValue(bool IsDisplayText) { return IsDisplayText ? DisplayText() : EditText(); }

void TAxisBarEh::GetValueAsVariant(Variant& Value) {
  if (Field()) Value = Field()->Value();
}

void TAxisBarEh::SetValueFromVariant(const Variant& Value) { SetValueAsText(VarToStr(Value)); }

void TAxisBarEh::SetValueAsText(const String& Text) { UpdateDataValue(Text, Variant(Text), true); }

void TAxisBarEh::SetValueAsVariant(const Variant& Value) { UpdateDataValue(VarToStr(Value), Value, false); }

void TAxisBarEh::UpdateDataValue(const String& Text, const Variant& Value, bool UseText) {
  if (!FGrid) return;
  TAxisGridDataLinkEh* Link = FGrid->DataLink();
  bool Owned = !Link->InUpdateData();
  if (Owned) Link->SetInUpdateData(true);
  const TScopeExit Release([Link, Owned] {
    if (Owned) Link->SetInUpdateData(false);
  });
  String AText = Text;
  Variant AValue = Value;
  bool AUseText = UseText;
  if (OnUpdateData) {
    bool Handled = false;
    OnUpdateData(this, AText, AValue, AUseText, Handled);
    if (Handled) return;
  }
  TField* F = Field();
  bool LookupActive = FLookupParams->LookupActive();
  if (!F && !LookupActive) return;
  if (AUseText) {
    if (isMemoShownAsText())
      F->SetAsString(AText);
    else
      F->SetText(AText);
  } else if (LookupActive) {
    SetFieldValuesEh(Link->DataSet(), FLookupParams->KeyFieldNames(), AValue);
  } else if (isStringVariant(AValue)) {
    F->SetText(VarToStr(AValue));
  } else {
    F->SetValue(AValue);
  }
}

bool TAxisBarEh::CanModify(bool TryEdit) {
  bool Result = true;
  if (FGrid)
    Result = !FGrid->ReadOnly() && FGrid->DataLink()->Active() && !FGrid->DataLink()->ReadOnly();
  Result = Result && !ReadOnly();
  TField* Tested = nullptr;
  if (FLookupParams->LookupActive()) {
    String Keys = FLookupParams->KeyFieldNames();
    Result = Result && !Keys.isEmpty();
    std::vector<TField*> KeyFields;
    if (FGrid && FGrid->DataLink()->DataSet() && !Keys.isEmpty())
      FGrid->DataLink()->DataSet()->GetFieldList(KeyFields, Keys);
    if (KeyFields.empty()) return false;
    Tested = KeyFields.front();
    for (TField* K : KeyFields) Result = Result && K->CanModify();
  } else {
    Tested = Field();
    if (!Tested) return false;
  }
  Result = Result && Tested->CanModify() && (!Tested->IsBlob() || Tested->OnSetText() || isMemoShownAsText());
  if (FGrid) {
    Result = Result && FGrid->CanEditCurrentRecord();
    if (FCheckModifyColCellParamsEh) {
      FillColCellParams(FCheckModifyColCellParamsEh);
      FCheckModifyColCellParamsEh->ReadOnly = !Result;
      GetColCellParams(true, FCheckModifyColCellParamsEh);
      Result = !FCheckModifyColCellParamsEh->ReadOnly;
    }
  }
  if (Result && TryEdit && FGrid) {
    FGrid->DataLink()->Edit();
    Result = FGrid->DataLink()->Editing();
    if (Result) FGrid->DataLink()->Modified();
  }
  return Result;
}

void TAxisBarEh::IsEditorReadOnly(bool& AReadOnly) {
  AReadOnly = !CanModify(false);
  if (!AReadOnly && FGrid && !FGrid->DataLink()->Editing() && FGrid->DataSource() &&
      !FGrid->DataSource()->AutoEdit())
    AReadOnly = true;
}

bool TAxisBarEh::CanEditAcceptKey(Char Key) {
  TField* F = Field();
  if (!F) return bool(OnUpdateData);
  if (HasKeyList()) return true;
  return F->IsValidChar(Key);
}

namespace {
// Entry is a ";"-list of accepted texts; a trailing ";" also accepts "".
bool matchesCheckboxKey(const String& Entry, const String& Text) {
  for (const String& Alternative : Entry.split(';'))
    if (Alternative.trimmed().compare(Text, Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

TCheckBoxState TAxisBarEh::CheckboxState() {
  TField* F = Field();
  if (!F || !FGrid || !FGrid->DataSetActive()) return cbUnchecked;
  if (!HasKeyList()) {
    if (F->DataType() == ftBoolean) return F->IsNull() ? cbGrayed : F->AsBoolean() ? cbChecked : cbUnchecked;
    if (IsNumericFieldTypeEh(F->DataType()))
      return F->IsNull() ? cbGrayed : F->AsFloat() == 1.0 ? cbChecked : cbUnchecked;
  }
  String Text = F->Text();
  String Checked = FKeyList && FKeyList->Count() > 0 ? FKeyList->Strings(0) : String();
  String Unchecked = FKeyList && FKeyList->Count() > 1 ? FKeyList->Strings(1) : String();
  if (matchesCheckboxKey(Checked, Text)) return cbChecked;
  if (matchesCheckboxKey(Unchecked, Text)) return cbUnchecked;
  return cbGrayed;
}

Integer TAxisBarEh::LocatePickList(const String& Str, bool PartialKey) {
  if (!HasPickList()) return -1;
  Qt::CaseSensitivity Cs = FCaseInsensitiveTextSearch ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (Integer I = 0; I < FPickList->Count(); ++I) {
    String S = FPickList->Strings(I);
    if (PartialKey ? S.startsWith(Str, Cs) : S.compare(Str, Cs) == 0) return I;
  }
  return -1;
}

void TAxisBarEh::FillColCellParams(TAxisColCellParamsEh* Params) {
  if (FGrid) FGrid->GetBarCurrentCell(this, Params->Col, Params->Row);
  Params->State = TGridDrawState();
  if (FGrid) {
    FGrid->DummiFont()->Assign(Font());
    Params->Font = FGrid->DummiFont();
  } else {
    Params->Font = Font();
  }
  Params->Background = Color();
  Params->Alignment = Alignment();
  Params->ImageIndex = GetImageIndex();
  Params->Text = DisplayText();
  Params->CheckboxState = CheckboxState();
  Params->ReadOnly = ReadOnly();
  Params->TextEditing = TextEditing();
  Params->BlankCell = false;
  Params->TextIsLink = FCellDataIsLink;
  Params->ImageIsLink = FCellDataIsLink;
  Params->AxisBarIndex = Index();
}

void TAxisBarEh::GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) {
  if (!FGrid || !Params->Font) return;
  TGridCoord Hot = FGrid->HotTrackCell();
  if (Params->Col == Hot.X && Params->Row == Hot.Y && FGrid->IsMouseInCellTextBound()) {
    TFontStyles Style = Params->Font->Style();
    Style.Include(fsUnderline);
    Params->Font->SetStyle(Style);
  }
}

bool TAxisBarEh::GetCellTextEditing() {
  if (!FCheckModifyColCellParamsEh) return TextEditing();
  FillColCellParams(FCheckModifyColCellParamsEh);
  if (!FGrid->ComponentState().Contains(csLoading)) GetColCellParams(false, FCheckModifyColCellParamsEh);
  return FCheckModifyColCellParamsEh->TextEditing;
}

// ---------------------------------------------------------------------------
// TBaseColumnEh: the data grid's column implements the widths

bool TBaseColumnEh::GetAutoFitColWidth() { throw EAbstractError(QStringLiteral("Abstract Error")); }
Integer TBaseColumnEh::GetWidth() { throw EAbstractError(QStringLiteral("Abstract Error")); }
Integer TBaseColumnEh::GetMinWidth() { throw EAbstractError(QStringLiteral("Abstract Error")); }
Integer TBaseColumnEh::GetMaxWidth() { throw EAbstractError(QStringLiteral("Abstract Error")); }
void TBaseColumnEh::SetAutoFitColWidth(bool) { throw EAbstractError(QStringLiteral("Abstract Error")); }
void TBaseColumnEh::SetMaxWidth(Integer) { throw EAbstractError(QStringLiteral("Abstract Error")); }
void TBaseColumnEh::SetMinWidth(Integer) { throw EAbstractError(QStringLiteral("Abstract Error")); }
void TBaseColumnEh::SetWidth(Integer) { throw EAbstractError(QStringLiteral("Abstract Error")); }

// ---------------------------------------------------------------------------
// TGridAxisBarsEh

TGridAxisBarsEh::TGridAxisBarsEh(TCustomDBAxisGridEh* AGrid, TCollectionItemClass BarClass)
    : TCollection(BarClass), FGrid(AGrid) {}

void TGridAxisBarsEh::Assign(TPersistent* Source) {
  if (FGrid) FGrid->BeginLayout();
  const TScopeExit EndLayout([this] {
    if (FGrid) FGrid->EndLayout();
  });
  TCollection::Assign(Source);
}

TDBGridBarsState TGridAxisBarsEh::State() const {
  return Count() > 0 && AxisBar(0)->Stored() ? csCustomized : csDefault;
}

TAxisBarEh* TGridAxisBarsEh::AddAutoBar() {
  TAxisBarEh* Bar = Add();
  Bar->SetStored(false);
  return Bar;
}

bool TGridAxisBarsEh::CheckItemInList(TAxisBarEh* AxisBar) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I) == AxisBar) return true;
  return false;
}

void TGridAxisBarsEh::ActiveChanged() {
  for (Integer I = 0; I < Count(); ++I) AxisBar(I)->updateLookupState();
}

void TGridAxisBarsEh::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // An item is added from its base constructor, before it is a bar: only
  // extraction and deletion look at it as one.
  if (Action != cnExtracting && Action != cnDeleting) return;
  auto* Bar = static_cast<TAxisBarEh*>(Item);
  if (FGrid && Action == cnDeleting) FGrid->AxisBarDeleting(Bar);
  if (Action == cnExtracting) BarNotify(Bar, BarNotifyExtractingEh);
  if (Action == cnDeleting) BarNotify(Bar, BarNotifyDeletedEh);
}

TPersistent* TGridAxisBarsEh::GetOwner() {
  if (!FGrid) return nullptr;
  return FGrid->AxisBarOwner() ? FGrid->AxisBarOwner() : FGrid;
}
