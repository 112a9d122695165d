/*
 * Ties the fields of a dataset to the bars of a grid: a bar finds its field by name, works out
 * what kind of cell it shows, turns the value into display and edit text, and sends edits back
 * through UpdateDataValue. Many properties are a stored value plus a flag in FAssignedValues;
 * while the flag is absent the getter falls back to the field, the grid or the grid's bar
 * defaults. Cell questions fill a parameter object first and then pass it to GetColCellParams,
 * which may change the answer. The bar collection brackets bulk changes, announces removals and
 * streams itself through a wrapper component. A bar may also chain its own filter handler onto a
 * list dataset, and its destructor hands the former one back.
 */
#include "gridlib/axisgrid/axisbars.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/columndropdownbox.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/base/fieldlists.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/menus.h"

#include <utility>

namespace {

bool isStringVariant(const Variant& Value) { return VarIsStr(Value); }

constexpr Integer InterfaceFound = 0;
// The standard COM result for an interface that is not supported; QueryInterface returns it
// together with a null pointer.
constexpr Integer NoInterface = Integer(0x80004002);

// While a bar fills its cell's parameters, the image index and the text
// both look the field's text up in the key list, a locale compare per key:
// the second look-up reads the first's answer.
struct TKeyListLookup {
  // The list is remembered by address and not by content, so an entry is good only while nobody
  // edits the list. The null start value matches no real list, which makes the first look-up do
  // the search.
  const TStrings* Keys = nullptr;
  String Text;
  Integer Index = -1;
};
// Points at a memo on the stack of the running FillColCellParams and is null at other times. Being
// thread-local, it needs no lock.
thread_local TKeyListLookup* CellKeyListLookup = nullptr;

// Outside a cell fill there is no memo and the list is searched each time. Inside one, a repeated
// question with the same list and text returns the stored index, -1 included, so a missing key is
// not searched for twice either.
Integer keyListIndex(const TStrings* Keys, const String& Text) {
  TKeyListLookup* Memo = CellKeyListLookup;
  if (!Memo) return Keys->IndexOf(Text);
  if (Memo->Keys != Keys || Memo->Text != Text) *Memo = {Keys, Text, Keys->IndexOf(Text)};
  return Memo->Index;
}

}  // namespace

// Turns a field into text under an explicit format, choosing the formatter by the class of the
// field. The tests run from the special classes to the general fallback at the end.
String FormatFieldDisplayTextEh(TField* Field, const String& Format) {
  // Without a format the field decides everything, even how a null looks. With a format, a null
  // gives an empty text before a formatter could turn it into a zero or a zero date.
  if (Format.isEmpty()) return Field->DisplayText();
  if (Field->IsNull()) return String();
  String Result;
  // Tested ahead of the general numeric case, so the value is formatted from its decimal digits
  // and does not pass through a double, which holds only about 15 to 17 significant digits.
  if (auto* Bcd = dynamic_cast<TFMTBCDField*>(Field)) return FormatBcd(Format, Bcd->AsBCD());
  if (dynamic_cast<TNumericField*>(Field)) return FormatFloat(Format, Field->AsFloat());
  if (dynamic_cast<TDateTimeField*>(Field) || dynamic_cast<TSQLTimeStampField*>(Field)) {
    DateTimeToString(Result, Format, Field->AsDateTime());
    return Result;
  }
  // The class of an aggregate does not tell its value type, so the result type picks the
  // formatter. Types outside the two groups, such as a whole number, drop through to the field's
  // own display text.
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
// TAxisBarCaptionDefValuesEh

TCustomDBAxisGridEh* TAxisBarCaptionDefValuesEh::grid() const {
  // The grid is reached through the owning defaults object. A null result is normal, and the
  // getters here then use fixed fallbacks while the setters skip the refresh.
  return FColumnDefValues ? FColumnDefValues->Grid() : nullptr;
}

void TAxisBarCaptionDefValuesEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAxisBarCaptionDefValuesEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  if (FAssignedValues.Contains(cvdpTitleAlignmentEh)) SetAlignment(S->Alignment());
  if (FAssignedValues.Contains(cvdpTitleColorEh)) SetColor(S->Color());
  SetEndEllipsis(S->FEndEllipsis);
  FTitleButton = S->FTitleButton;
  FToolTips = S->FToolTips;
  SetOrientation(S->FOrientation);
}

TAlignment TAxisBarCaptionDefValuesEh::Alignment() {
  if (FAssignedValues.Contains(cvdpTitleAlignmentEh)) return FAlignment;
  return grid() ? grid()->GetTitleDefaultAlignment() : taLeftJustify;
}

// The early return asks for the flag as well as the value. Setting an alignment equal to the
// current default therefore still pins it, and later changes of the grid's default no longer show
// through. Alignment asks for a new layout, while colour and ellipsis only repaint.
void TAxisBarCaptionDefValuesEh::SetAlignment(TAlignment Value) {
  if (FAssignedValues.Contains(cvdpTitleAlignmentEh) && FAlignment == Value) return;
  FAlignment = Value;
  FAssignedValues.Include(cvdpTitleAlignmentEh);
  if (grid()) grid()->LayoutChanged();
}

TColor TAxisBarCaptionDefValuesEh::Color() {
  if (FAssignedValues.Contains(cvdpTitleColorEh)) return FColor;
  return grid() ? grid()->GetFixedCellColor() : clBtnFace;
}

void TAxisBarCaptionDefValuesEh::SetColor(TColor Value) {
  if (FAssignedValues.Contains(cvdpTitleColorEh) && FColor == Value) return;
  FColor = Value;
  FAssignedValues.Include(cvdpTitleColorEh);
  if (grid()) grid()->Invalidate();
}

void TAxisBarCaptionDefValuesEh::SetEndEllipsis(bool Value) {
  if (Value == FEndEllipsis) return;
  FEndEllipsis = Value;
  if (grid()) grid()->Invalidate();
}

void TAxisBarCaptionDefValuesEh::SetOrientation(TTextOrientationEh Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  if (grid()) grid()->LayoutChanged();
}

// A pinned value equal to the grid's present default does not count as stored. If the title is
// pinned to left and the grid's default is left as well, the answer is false.
bool TAxisBarCaptionDefValuesEh::IsAlignmentStored() {
  if (!FAssignedValues.Contains(cvdpTitleAlignmentEh)) return false;
  return FAlignment != (grid() ? grid()->GetTitleDefaultAlignment() : taLeftJustify);
}

bool TAxisBarCaptionDefValuesEh::IsColorStored() {
  if (!FAssignedValues.Contains(cvdpTitleColorEh)) return false;
  return FColor != (grid() ? grid()->GetFixedCellColor() : clBtnFace);
}

// ---------------------------------------------------------------------------
// TAxisBarDefValuesEh

TAxisBarDefValuesEh::TAxisBarDefValuesEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid) {
  // A virtual factory called from a constructor runs the version of the class under construction,
  // so a derived class that wants its own title object has to call RecreateTitleDefValues later.
  FTitle = CreateTitleDefValues();
}

TAxisBarDefValuesEh::~TAxisBarDefValuesEh() { delete FTitle; }

TAxisBarCaptionDefValuesEh* TAxisBarDefValuesEh::CreateTitleDefValues() {
  return new TAxisBarCaptionDefValuesEh(this);
}

// Replaces the title defaults once the derived object is complete. The pointer is cleared between
// delete and create, so a factory that throws leaves null for the destructor and not a freed
// address.
void TAxisBarDefValuesEh::RecreateTitleDefValues() {
  delete FTitle;
  FTitle = nullptr;
  FTitle = CreateTitleDefValues();
}

// Values with a visible effect go through setters that repaint on a real change; the others are
// plain copies that are looked up when next needed.
void TAxisBarDefValuesEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAxisBarDefValuesEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FTitle->Assign(S->FTitle);
  SetAlwaysShowEditButton(S->FAlwaysShowEditButton);
  SetEndEllipsis(S->FEndEllipsis);
  FAutoDropDown = S->FAutoDropDown;
  FDblClickNextVal = S->FDblClickNextVal;
  FToolTips = S->FToolTips;
  FDropDownSizing = S->FDropDownSizing;
  FDropDownShowTitles = S->FDropDownShowTitles;
}

void TAxisBarDefValuesEh::SetEditButtonDrawBackTime(TEditButtonDrawBackTimeEh Value) {
  if (Value == FEditButtonDrawBackTime) return;
  FEditButtonDrawBackTime = Value;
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

// Shared by the setters above. It only repaints and does not ask for a new layout, and it does
// nothing for defaults that belong to no grid.
void TAxisBarDefValuesEh::changed() {
  if (FGrid) FGrid->Invalidate();
}

void TCustomColumnDefValuesEh::DescribeProperties(TPropertyTable& Props) {
  using T = TAxisBarDefValuesEh;
  // The accessors are members of the base class, so that type is named explicitly in each Add.
  Props.Add<T>("AlwaysShowEditButton", &T::AlwaysShowEditButton, &T::SetAlwaysShowEditButton).Default(false);
  Props.Add<T>("AutoDropDown", &T::AutoDropDown, &T::SetAutoDropDown).Default(false);
  Props.Add<T>("DblClickNextVal", &T::DblClickNextVal, &T::SetDblClickNextVal).Default(false);
  Props.Add<T>("DropDownShowTitles", &T::DropDownShowTitles, &T::SetDropDownShowTitles).Default(false);
  Props.Add<T>("DropDownSizing", &T::DropDownSizing, &T::SetDropDownSizing).Default(false);
  Props.Add<T>("EditButtonDrawBackTime", &T::EditButtonDrawBackTime, &T::SetEditButtonDrawBackTime)
      .Default(edbtAlwaysEh);
  Props.Add<T>("EndEllipsis", &T::EndEllipsis, &T::SetEndEllipsis).Default(false);
  Props.Add<T>("HighlightRequired", &T::HighlightRequired, &T::SetHighlightRequired).Default(false);
  Props.Add<T>("Layout", &T::Layout, &T::SetLayout).Default(tlTop);
  Props.Add<T>("Title", &T::Title, &T::SetTitle);
  Props.Add<T>("ToolTips", &T::ToolTips, &T::SetToolTips).Default(false);
}

// ---------------------------------------------------------------------------
// TColumnFooterDefValuesEh

void TColumnFooterDefValuesEh::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnFooterDefValuesEh;
  Props.Add("ToolTips", &T::ToolTips, &T::SetToolTips).Default(false);
}

void TColumnFooterDefValuesEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TColumnFooterDefValuesEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FToolTips = S->FToolTips;
}

// ---------------------------------------------------------------------------
// TAxisBarSpecRowEh

TColor TAxisBarSpecRowEh::DefaultColor() {
  // A spec row takes its default colour and font from the bar that owns it, and so follows the
  // bar's own defaults. With another kind of owner the base class decides.
  if (auto* Bar = dynamic_cast<TAxisBarEh*>(FOwner)) return Bar->Color();
  return TSpecRowEh::DefaultColor();
}

TFont* TAxisBarSpecRowEh::DefaultFont() {
  if (auto* Bar = dynamic_cast<TAxisBarEh*>(FOwner)) return Bar->Font();
  return TSpecRowEh::DefaultFont();
}

// ---------------------------------------------------------------------------
// TAxisBarEh: creation and destruction

namespace {
// Gives null both for a null collection and for one that does not hold grid bars, so a bar can
// exist without a grid; the methods below test for that.
TCustomDBAxisGridEh* gridOfCollection(TCollection* Collection) {
  auto* Bars = dynamic_cast<TGridAxisBarsEh*>(Collection);
  return Bars ? Bars->Grid() : nullptr;
}
}  // namespace

// The base constructor joined the collection without reaching the override.
TAxisBarEh::TAxisBarEh(TCollection* Collection) : TCollectionItem(Collection) {
  FGrid = gridOfCollection(Collection);
  // A scratch parameter object belonging to this bar alone, used by CanModify and
  // GetCellTextEditing. It stays null when the bar is created without a grid, and both methods
  // check for that.
  if (FGrid) FCheckModifyColCellParamsEh = FGrid->CreateColCellParams();
  // A bar made outside an update is one layout change of its grid.
  bool Bracket = FGrid && Collection->UpdateCount() == 0;
  // If the collection is already in an update, the outer caller brackets the work and this pair is
  // skipped. The guard below closes the layout on the way out, even if a later step of the
  // constructor throws.
  if (Bracket) FGrid->BeginLayout();
  const TScopeExit EndLayout([this, Bracket] {
    if (Bracket) FGrid->EndLayout();
  });
  FDynProps = new TDynVarsEh(this);
  FFont = new TFont();
  // The default font is copied before the change handler is attached. The other way round,
  // FontChanged would run, set cvFont, and cut the new bar off from its grid's font.
  FFont->Assign(DefaultFont());
  FFont->OnChange = TNotifyEvent(this, &TAxisBarEh::FontChanged);
  FImeName = DefaultImeName();
  FTitle = CreateTitle();
  FEditButton = CreateMainEditButton();
  FEditButton->OnChanged = TNotifyEvent(this, &TAxisBarEh::EditButtonsChanged);
  FEditButtons = CreateEditButtons();
  FEditButtons->OnChanged = TNotifyEvent(this, &TAxisBarEh::EditButtonsChanged);
  FCellButtons = CreateCellButtons();
  FCellButtons->OnChanged = TNotifyEvent(this, &TAxisBarEh::EditButtonsChanged);
  FDropDownSpecRow = new TAxisBarSpecRowEh(this);
  FDropDownSpecRow->OnChanged = TNotifyEvent(this, &TAxisBarEh::DropDownSpecRowChanged);
  FDropDownBox = new TColumnDropDownBoxEh(this);
  FMRUList = new TMRUListEh(this);
  FImageChangeLink = new TChangeLink();
  // The sender is compared with the current image list, so a notice from any other list causes no
  // repaint.
  FImageChangeLink->OnChange = TNotifyEvent([this](TObject* Sender) {
    if (FGrid && Sender == FImageList) FGrid->Invalidate();
  });
  FLookupParams = CreateLookupData();
}

// The order matters: first give back the foreign filter handler, then leave the collection, then
// free the parts. The calls that reach other objects happen while this bar's members are still
// whole.
TAxisBarEh::~TAxisBarEh() {
  // Has to come first, because a dataset that still holds FilterPanelEvent would call into a bar
  // whose search fields and drop-down box are being destroyed.
  restoreListFilterHandler();
  // Leaving the collection also clears FGrid through SetCollection, so code that runs while the
  // parts are freed finds no grid to notify.
  SetCollection(nullptr);
  delete FCheckModifyColCellParamsEh;
  delete FDynProps;
  delete FDropDownSpecRow;
  delete FTitle;
  // Freeing the buttons must not report changes of a bar that is going.
  FEditButton->OnChanged = nullptr;
  FEditButtons->OnChanged = nullptr;
  FCellButtons->OnChanged = nullptr;
  delete FEditButton;
  delete FEditButtons;
  delete FCellButtons;
  delete FFont;
  delete FPickList;
  delete FKeyList;
  delete FDataListBox;
  delete FDropDownBox;
  delete FDTListSource;
  delete FMRUList;
  // The list keeps a pointer to the change link, so it must drop the link before the link is
  // freed.
  if (FImageList) FImageList->UnRegisterChanges(FImageChangeLink);
  delete FImageChangeLink;
  delete FLookupParams;
  delete FSystemPopupMenu;
}

TAxisBarEditButtonEh* TAxisBarEh::CreateEditButton() {
  // The typed null selects the constructor that takes a window control.
  return new TAxisBarEditButtonEh(static_cast<TWinControl*>(nullptr));
}
TAxisBarEditButtonsEh* TAxisBarEh::CreateEditButtons() {
  return new TAxisBarEditButtonsEh(this, TAxisBarVisibleEditButtonEh::StaticClass());
}
TCellButtonsEh* TAxisBarEh::CreateCellButtons() { return new TCellButtonsEh(this, TCellButtonEh::StaticClass()); }
TAxisBarMainEditButtonEh* TAxisBarEh::CreateMainEditButton() { return new TAxisBarMainEditButtonEh(this); }
TDBLookupDataEh* TAxisBarEh::CreateLookupData() { return new TDBLookupDataEh(this); }
TAxisBarTitleEh* TAxisBarEh::CreateTitle() { return new TAxisBarTitleEh(this); }

// The three Recreate methods let a derived class swap a part built by the base constructor for its
// own kind. The pointer is null while the factory runs, so code reached from there must expect a
// missing part.
void TAxisBarEh::RecreateTitle() {
  delete FTitle;
  FTitle = nullptr;
  FTitle = CreateTitle();
}

// The old buttons are silenced before they are freed, as in the destructor, and the new ones need
// the handler again; without it, changes to them would not reach the bar.
void TAxisBarEh::RecreateCellButtons() {
  FCellButtons->OnChanged = nullptr;
  delete FCellButtons;
  FCellButtons = nullptr;
  FCellButtons = CreateCellButtons();
  FCellButtons->OnChanged = TNotifyEvent(this, &TAxisBarEh::EditButtonsChanged);
}

void TAxisBarEh::RecreateLookupData() {
  delete FLookupParams;
  FLookupParams = nullptr;
  FLookupParams = CreateLookupData();
}

// By default the edit buttons may use the whole cell.
TRect TAxisBarEh::GetEditButtonsBoxRect(const TRect& CellRect) { return CellRect; }
Integer TAxisBarEh::DefaultRowHeight() { return FGrid ? FGrid->DefaultRowHeight() : 0; }
Integer TAxisBarEh::DefaultEditButtonDrawBackTime() {
  return FGrid ? Integer(FGrid->AxisBarDefValues()->EditButtonDrawBackTime()) : Integer(edbtAlwaysEh);
}
Integer TAxisBarEh::GetEditorButtonHeight() { return FInplaceEditorButtonHeight; }
// Only a picture cell without text editing answers true here. Switching TextEditing on for such a
// bar turns the box off.
bool TAxisBarEh::IsInCellEditBoxShown() { return GetBarType() == ctGraphicData && !TextEditing(); }
Integer TAxisBarEh::GetCellHeight(Integer Row) { return FGrid ? FGrid->RowHeights(Row) : 0; }
void TAxisBarEh::CellDataLinkClick() {
  if (OnCellDataLinkClick) OnCellDataLinkClick(FGrid, this);
}

// Null without a grid. Callers then use a fixed default: top layout, and false for the Boolean
// properties.
TAxisBarDefValuesEh* TAxisBarEh::defValues() { return FGrid ? FGrid->AxisBarDefValues() : nullptr; }

// ---------------------------------------------------------------------------
// copying and defaults

void TAxisBarEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAxisBarEh*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  // Holds back the collection's refresh until the whole bar is copied. The guard also ends the
  // update if one of the setters throws.
  if (Collection()) Collection()->BeginUpdate();
  const TScopeExit EndUpdate([this] {
    if (Collection()) Collection()->EndUpdate();
  });
  // Clears the assigned flags first, so a value the source does not have pinned falls back to a
  // default here and is not left over from this bar's earlier state.
  RestoreDefaults();
  // Bound before the other values, because several defaults that the later setters compare with,
  // such as the image mode or the lookup fields, depend on the bar's links and field.
  SetFieldName(S->FieldName());
  // Values tested against this set are copied only where the source has them pinned; the others
  // keep following this bar's own grid and field.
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
  SetButtonStyle(S->ButtonStyle());
  SetPickList(S->FPickList);
  SetPopupMenu(S->FPopupMenu);
  if (V.Contains(cvWordWrap)) SetWordWrap(S->FWordWrap);
  // Read through the getter, so the copy receives the effective value and pins it, even if the
  // source only followed its grid's default. The same goes for the edit button, drop-down, tooltip
  // and double-click switches below.
  SetEndEllipsis(S->EndEllipsis());
  SetDropDownWidth(S->FDropDownWidth);
  if (V.Contains(cvLookupDisplayFields)) SetLookupDisplayFields(S->FLookupDisplayFields);
  SetAutoDropDown(S->AutoDropDown());
  SetAlwaysShowEditButton(S->AlwaysShowEditButton());
  // The destination keeps the source's effective wrap as its own.
  SetWordWrap(S->WordWrap());
  // A null source list removes the list here, while a real one is copied into this bar's own
  // object. The two bars never share the strings.
  SetKeyList(S->FKeyList);
  if (V.Contains(cvCheckboxes)) SetCheckboxes(S->Checkboxes());
  FIncrement = S->FIncrement;
  SetToolTips(S->ToolTips());
  FTag = S->FTag;
  SetVisible(S->FVisible);
  SetImageList(S->FImageList);
  FNotInKeyListIndex = S->FNotInKeyListIndex;
  SetDblClickNextVal(S->DblClickNextVal());
  SetDropDownSizing(S->DropDownSizing());
  SetDropDownShowTitles(S->DropDownShowTitles());
  OnNotInList = S->OnNotInList;
  OnUpdateData = S->OnUpdateData;
  SetOnEditButtonClick(S->OnEditButtonClick());
  SetOnEditButtonDown(S->OnEditButtonDown());
  FEditButton->Assign(S->FEditButton);
  FEditButtons->Assign(S->FEditButtons);
  // A bar loaded from a stream is copied in from a fresh collection: its
  // cell buttons must come along.
  FCellButtons->Assign(S->FCellButtons);
  if (FDropDownBox && S->FDropDownBox) FDropDownBox->Assign(S->FDropDownBox);
  FMRUList->Assign(S->FMRUList);
  SetDisplayFormat(S->FDisplayFormat);
  SetEditMask(S->FEditMask);
  SetShowImageAndText(S->FShowImageAndText);
  SetLayout(S->Layout());
}

// Puts the bar back to following its grid and field, and frees the pick and key lists.
void TAxisBarEh::RestoreDefaults() {
  // Remembered before the flags go, since losing an own font may change sizes and then calls for a
  // refresh of all items and not of this one only.
  bool FontWasSet = FAssignedValues.Contains(cvFont);
  if (FTitle) FTitle->RestoreDefaults();
  FAssignedValues = TAxisBarEhValues();
  // Must follow the clearing of the flags: refreshDefaultFont does nothing while cvFont is set,
  // and the old font would stay.
  refreshDefaultFont();
  delete FPickList;
  FPickList = nullptr;
  SetButtonStyle(cbsAuto);
  Changed(FontWasSet);
  delete FKeyList;
  FKeyList = nullptr;
}

// The cast to the interface type has to happen before the pointer is stored as void, because with
// multiple bases the interface part can lie at a different address from the bar. No reference is
// counted here, so the caller must not outlive the bar.
Integer TAxisBarEh::QueryInterface(const TGUID& IID, void*& Obj) {
  Obj = nullptr;
  if (IID == ILookupGridOwner::IID) Obj = static_cast<ILookupGridOwner*>(this);
  if (IID == IEditButtonsOwnerEh::IID) Obj = static_cast<IEditButtonsOwnerEh*>(this);
  return Obj ? InterfaceFound : NoInterface;
}

TEditButtonDrawBackTimeEh TAxisBarEh::DefaultDrawBackTime() {
  return TEditButtonDrawBackTimeEh(DefaultEditButtonDrawBackTime());
}

// The setters in this group copy the content into an object the bar already owns. The caller keeps
// its own object, and pointers to the bar's part stay valid.
void TAxisBarEh::SetTitle(TAxisBarTitleEh* Value) { FTitle->Assign(Value); }
void TAxisBarEh::SetLookupParams(TDBLookupDataEh* Value) { FLookupParams->Assign(Value); }
void TAxisBarEh::SetMRUList(TMRUListEh* Value) { FMRUList->Assign(Value); }
void TAxisBarEh::SetDropDownSpecRow(TSpecRowEh* Value) { FDropDownSpecRow->Assign(Value); }
void TAxisBarEh::SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
void TAxisBarEh::SetDropDownBox(TColumnDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }

String TAxisBarEh::GetDisplayName() { return FFieldName.isEmpty() ? TCollectionItem::GetDisplayName() : FFieldName; }

// Built from the position and the field name: the bar at index 2 for field City is Column_2_City.
// Moving the bar changes its name, so a saved name is only good for the same order.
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

// Looks the name up in the grid's dataset and hands the result, possibly null, to SetField. While
// the grid is loading no search is made, as its links may not be complete yet.
void TAxisBarEh::BindField() {
  TField* Found = nullptr;
  if (FGrid && FGrid->DataLink() && FGrid->DataLink()->DataSet() && !FGrid->ComponentState().Contains(csLoading) &&
      !FFieldName.isEmpty())
    Found = FGrid->DataLink()->DataSet()->FindField(FFieldName);
  SetField(Found);
}

void TAxisBarEh::updateLookupState() { FLookupParams->UpdateLookupState(); }

namespace {

// The grid hears of the field's end, so no bar keeps a freed field: a
// dataset reopened while its controls are disabled frees its fields
// without telling the links.
void watchField(TField* Field, TComponent* Grid) {
  if (Field && Grid) Field->FreeNotification(Grid);
}

}  // namespace

// Binds or releases the field and reports one change. A bar with a name keeps that name when the
// field goes away, so it can find the field again.
void TAxisBarEh::SetField(TField* Value) {
  if (Value == FField) return;
  FField = Value;
  if (Value) {
    watchField(FField, FGrid);
    // Takes the field's own spelling of the name, which may differ in case from the text used in
    // the search.
    FFieldName = Value->FieldName();
    updateLookupState();
  } else if (FFieldName.isEmpty()) {
    // The lookup state is worked out again for a bar with no name left. A bar that still has a
    // name keeps its state until the field is found again.
    updateLookupState();
  }
  // A generated bar exists only for its field. When that goes, its name and settings go too,
  // whereas a stored bar keeps both.
  if (!Value && IsNotStored()) {
    FFieldName.clear();
    RestoreDefaults();
  }
  Changed(false);
}

// Finds the field on demand if the bar has a name but no field yet. Unlike SetField it reports no
// change, so merely reading the field does not start a layout update.
TField* TAxisBarEh::GetField() {
  if (FField || FFieldName.isEmpty() || !FGrid || !FGrid->DataLink()) return FField;
  TDataSet* DS = FGrid->DataLink()->DataSet();
  // A closed dataset that creates its fields by itself has none to search. With fields defined in
  // advance the search works even while it is closed.
  if (!DS || (!DS->Active() && DS->DefaultFields())) return FField;
  TField* Found = DS->FindField(FFieldName);
  if (Found && Found != FField) {
    FField = Found;
    watchField(FField, FGrid);
    FFieldName = Found->FieldName();
    updateLookupState();
  }
  return FField;
}

// The list box is created on first use and told its owner once. Every method that asks for it can
// be the one that creates it, so even reading the lookup grid's options has that effect. The
// result may be null if the factory returns nothing.
IDataListBoxEh* TAxisBarEh::DataListBox() {
  if (!FDataListBox && (FDataListBox = CreateDataListBoxEh())) FDataListBox->SetAxisBarOwner(this);
  return FDataListBox;
}

// The free notification goes to the grid, which is a component, on behalf of the bar, which is
// not.
void TAxisBarEh::NotifyComponent(TComponent* AComponent) {
  if (AComponent && FGrid) AComponent->FreeNotification(FGrid);
}

TCustomDBAxisGridEh* TAxisBarEh::GetLookupGrid() {
  IDataListBoxEh* Box = DataListBox();
  return Box ? Box->InnerGrid() : nullptr;
}

Integer TAxisBarEh::GetLookupGridOptions() {
  IDataListBoxEh* Box = DataListBox();
  return Box ? Box->Options() : 0;
}

void TAxisBarEh::SetLookupGridOptions(Integer Value) {
  if (IDataListBoxEh* Box = DataListBox()) Box->SetOptions(Value);
}

TDataSource* TAxisBarEh::GetGridDataSource() { return FGrid ? FGrid->DataSource() : nullptr; }

TComponent* TAxisBarEh::GetGridComponent() { return FGrid; }

// The base call moves the bar, then the cached grid pointer is brought in line. All access to the
// grid goes through this cache, so a move that bypassed this method would leave it stale.
void TAxisBarEh::SetCollection(TCollection* Value) {
  TCollectionItem::SetCollection(Value);
  FGrid = gridOfCollection(Value);
}

void TAxisBarEh::SetIndex(int Value) {
  auto* Bars = dynamic_cast<TGridAxisBarsEh*>(Collection());
  // Moving the field below rebuilds the bars, so the move is judged from
  // where the bar stands now.
  Integer OldIndex = Index();
  // Applies only when the bars are in default state and follow the fields. The target position is
  // translated into the index of the field at that place, since the dataset may hold fields the
  // grid does not show.
  if (Bars && FGrid && Bars->DefaultBarsFollowFields() && FGrid->DataLink()->Active() && Field()) {
    // In default state the dataset's field order follows the bars.
    if (TField* Target = FGrid->DataLink()->Fields(Value)) Field()->SetIndex(Target->Index());
  }
  // Announced before the base class moves the item, so listeners still see the old order. Moves to
  // the same place or out of range are not announced: with three bars, only 0 to 2 count.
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

// A generated bar passes the value on to its field, which also affects other users of that field.
// If the link is inactive the value is dropped, because this setter does not pin an alignment on
// such a bar.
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

// Without a grid this returns the bar's own font. Callers must compare it with FFont before
// copying, or they would assign the font to itself.
TFont* TAxisBarEh::DefaultFont() { return FGrid ? FGrid->Font() : FFont; }

// Keeps one font object for the life of the bar and refreshes its content when the grid's font has
// moved on. Callers can hold the pointer, but the attributes behind it may change at the next
// call.
TFont* TAxisBarEh::Font() {
  if (FAssignedValues.Contains(cvFont)) return FFont;
  // Equal attributes share one handle: a copy only when the default moved.
  TFont* Default = DefaultFont();
  if (Default != FFont && FFont->Handle() != Default->Handle()) refreshDefaultFont();
  return FFont;
}

void TAxisBarEh::refreshDefaultFont() {
  TFont* Default = DefaultFont();
  if (FAssignedValues.Contains(cvFont) || !FFont || Default == FFont) return;
  TNotifyEvent Saved = FFont->OnChange;
  // The change handler is off during the copy, because FontChanged would mark this default font as
  // the bar's own. The guard puts the handler back even if the copy throws.
  FFont->OnChange = nullptr;
  const TScopeExit Restore([this, Saved] { FFont->OnChange = Saved; });
  FFont->Assign(Default);
}

void TAxisBarEh::SetFont(TFont* Value) {
  FFont->Assign(Value);
  // Set here as well as in FontChanged, since assigning an equal font need not raise a change
  // event and the font should still count as chosen.
  FAssignedValues.Include(cvFont);
  Changed(false);
}

// Any direct edit of the font object ends here and pins the font. The title and the cell buttons
// take defaults from it, so they are refreshed before the change is reported.
void TAxisBarEh::FontChanged(TObject* Sender) {
  FAssignedValues.Include(cvFont);
  if (FTitle) FTitle->RefreshDefaultFont();
  if (FCellButtons) FCellButtons->RefreshDefaultFont();
  Changed(false);
}

bool TAxisBarEh::DefaultReadOnly() {
  return (FGrid && FGrid->ReadOnly()) || (Field() && Field()->ReadOnly());
}

bool TAxisBarEh::ReadOnly() { return FAssignedValues.Contains(cvReadOnly) ? FReadonly : DefaultReadOnly(); }

// For a generated bar with an active link the field itself becomes read-only, which other controls
// on that field notice too. In all other cases the bar pins the value for itself.
void TAxisBarEh::SetReadOnly(bool Value) {
  if (IsNotStored() && FGrid && FGrid->DataLink()->Active() && Field()) {
    Field()->SetReadOnly(Value);
    return;
  }
  if (setFlagged(cvReadOnly, FReadonly, Value)) Changed(false);
}

// Cells that show an image, a check box, a picture or a button have no text to edit by default.
// The answer follows the bar type, so adding an image list, for example, can switch it.
bool TAxisBarEh::DefaultTextEditing() {
  TAxisBarEhType T = GetBarType();
  return T != ctKeyImageList && T != ctCheckboxes && T != ctGraphicData && T != ctInContentCellButton;
}

bool TAxisBarEh::TextEditing() {
  return FAssignedValues.Contains(cvTextEditing) ? FTextEditing : DefaultTextEditing();
}

// A value equal to the default is normally not pinned, so the bar goes on following its type.
// While the grid loads it is pinned anyway, because properties that arrive later can still change
// the type and with it the default.
void TAxisBarEh::SetTextEditing(bool Value) {
  if (FAssignedValues.Contains(cvTextEditing) || Value != DefaultTextEditing() ||
      (FGrid && FGrid->ComponentState().Contains(csLoading))) {
    FTextEditing = Value;
    FAssignedValues.Include(cvTextEditing);
  }
  Changed(false);
}

// A boolean field gets check boxes without any setting.
bool TAxisBarEh::DefaultCheckboxes() { return Field() && Field()->DataType() == ftBoolean; }

bool TAxisBarEh::Checkboxes() { return FAssignedValues.Contains(cvCheckboxes) ? FCheckboxes : DefaultCheckboxes(); }

void TAxisBarEh::SetCheckboxes(bool Value) {
  if (setFlagged(cvCheckboxes, FCheckboxes, Value)) Changed(false);
}

TTextLayout TAxisBarEh::Layout() {
  if (FAssignedValues.Contains(cvLayout)) return FLayout;
  return defValues() ? defValues()->Layout() : tlTop;
}

void TAxisBarEh::SetLayout(TTextLayout Value) {
  if (FAssignedValues.Contains(cvLayout) && FLayout == Value) return;
  FLayout = Value;
  FAssignedValues.Include(cvLayout);
  Changed(false);
}

// Answers true only for a pinned layout that differs from the grid's bar defaults, or from top if
// there is no grid.
bool TAxisBarEh::IsLayoutStored() {
  return FAssignedValues.Contains(cvLayout) && FLayout != (defValues() ? defValues()->Layout() : tlTop);
}

// The Boolean properties whose default is the grid's bar default value.
#define AXISBAR_DEFVALUE_BOOL(Name, Flag)                                                  \
  bool TAxisBarEh::Name() {                                                                \
    if (FAssignedValues.Contains(Flag)) return F##Name;                                    \
    return defValues() && defValues()->Name();                                             \
  }                                                                                        \
  bool TAxisBarEh::Is##Name##Stored() {                                                    \
    return FAssignedValues.Contains(Flag) && F##Name != (defValues() && defValues()->Name()); \
  }

// Each line yields a getter and a stored test, here AutoDropDown and IsAutoDropDownStored. The
// backing field must carry the same name with a leading F. With the flag set, a value of false and
// a grid default of true, the getter gives false and the stored test gives true.
AXISBAR_DEFVALUE_BOOL(AutoDropDown, cvAutoDropDown)
AXISBAR_DEFVALUE_BOOL(AlwaysShowEditButton, cvAlwaysShowEditButton)
AXISBAR_DEFVALUE_BOOL(EndEllipsis, cvEndEllipsis)
AXISBAR_DEFVALUE_BOOL(DblClickNextVal, cvDblClickNextVal)
AXISBAR_DEFVALUE_BOOL(ToolTips, cvToolTips)
AXISBAR_DEFVALUE_BOOL(DropDownSizing, cvDropDownSizing)
AXISBAR_DEFVALUE_BOOL(DropDownShowTitles, cvDropDownShowTitles)
AXISBAR_DEFVALUE_BOOL(HighlightRequired, cvHighlightRequired)
#undef AXISBAR_DEFVALUE_BOOL

// These setters report no change: the bars read the value on next use.
void TAxisBarEh::setQuietly(TAxisBarEhValue Flag, bool& Stored, bool Value) {
  if (FAssignedValues.Contains(Flag) && Stored == Value) return;
  Stored = Value;
  FAssignedValues.Include(Flag);
}

void TAxisBarEh::SetAutoDropDown(bool Value) { setQuietly(cvAutoDropDown, FAutoDropDown, Value); }
void TAxisBarEh::SetDblClickNextVal(bool Value) { setQuietly(cvDblClickNextVal, FDblClickNextVal, Value); }
void TAxisBarEh::SetToolTips(bool Value) { setQuietly(cvToolTips, FToolTips, Value); }
void TAxisBarEh::SetDropDownSizing(bool Value) { setQuietly(cvDropDownSizing, FDropDownSizing, Value); }
void TAxisBarEh::SetDropDownShowTitles(bool Value) {
  setQuietly(cvDropDownShowTitles, FDropDownShowTitles, Value);
}

// This switch and the end ellipsis change what the cell shows, so they report a change, in
// contrast to the quiet setters above.
void TAxisBarEh::SetAlwaysShowEditButton(bool Value) {
  if (setFlagged(cvAlwaysShowEditButton, FAlwaysShowEditButton, Value)) Changed(false);
}

void TAxisBarEh::SetEndEllipsis(bool Value) {
  if (setFlagged(cvEndEllipsis, FEndEllipsis, Value)) Changed(false);
}

TBiDiMode TAxisBarEh::BiDiMode() {
  if (FAssignedValues.Contains(cvBiDiMode)) return FBiDiMode;
  return FGrid ? FGrid->BiDiMode() : FBiDiMode;
}

void TAxisBarEh::SetBiDiMode(TBiDiMode Value) {
  if (FAssignedValues.Contains(cvBiDiMode) && FBiDiMode == Value) return;
  FBiDiMode = Value;
  FAssignedValues.Include(cvBiDiMode);
  Changed(false);
}

TImeMode TAxisBarEh::ImeMode() { return FAssignedValues.Contains(cvImeMode) ? FImeMode : DefaultImeMode(); }
TImeName TAxisBarEh::ImeName() { return FAssignedValues.Contains(cvImeName) ? FImeName : DefaultImeName(); }
bool TAxisBarEh::IsImeModeStored() { return FAssignedValues.Contains(cvImeMode) && FImeMode != DefaultImeMode(); }
bool TAxisBarEh::IsImeNameStored() { return FAssignedValues.Contains(cvImeName) && FImeName != DefaultImeName(); }

// Without a pinned value the lookup parameters supply the field name.
String TAxisBarEh::LookupDisplayFields() {
  return FAssignedValues.Contains(cvLookupDisplayFields) ? FLookupDisplayFields
                                                         : FLookupParams->LookupDisplayFieldName();
}

bool TAxisBarEh::IsLookupDisplayFieldsStored() {
  return FAssignedValues.Contains(cvLookupDisplayFields) &&
         FLookupDisplayFields != FLookupParams->LookupDisplayFieldName();
}

bool TAxisBarEh::IsColorStored() { return FAssignedValues.Contains(cvColor) && FColor != DefaultColor(); }
bool TAxisBarEh::IsReadOnlyStored() { return FAssignedValues.Contains(cvReadOnly) && FReadonly != DefaultReadOnly(); }
bool TAxisBarEh::IsTextEditingStored() {
  return FAssignedValues.Contains(cvTextEditing) && FTextEditing != DefaultTextEditing();
}

// Text and memo types wrap by default. A bar without a grid or a field does not.
bool TAxisBarEh::DefaultWordWrap() {
  if (!FGrid || !Field()) return false;
  switch (Field()->DataType()) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftWideString:
    case ftOraClob:
    case ftWideMemo:
      return true;
    default:
      return false;
  }
}

bool TAxisBarEh::WordWrap() { return FAssignedValues.Contains(cvWordWrap) ? FWordWrap : DefaultWordWrap(); }

// Switching on freezes the alignment in effect by default, so nothing jumps on screen. Switching
// off merely removes the flag, and the getter follows the field again.
void TAxisBarEh::SetAlignmentStored(bool Value) {
  if (Value == AlignmentStored()) return;
  if (Value) {
    FAlignment = DefaultAlignment();
    FAssignedValues.Include(cvAlignment);
  } else {
    FAssignedValues.Exclude(cvAlignment);
  }
  Changed(false);
}

void TAxisBarEh::SetHighlightRequired(bool Value) {
  if (setFlagged(cvHighlightRequired, FHighlightRequired, Value)) Changed(false);
}

// Pins the value only if it differs from what the lookup parameters already give, or if it was
// pinned before. The list box gets the new field either way, and is created if it does not exist
// yet.
void TAxisBarEh::SetLookupDisplayFields(const String& Value) {
  if (FAssignedValues.Contains(cvLookupDisplayFields) || Value != FLookupParams->LookupDisplayFieldName()) {
    FLookupDisplayFields = Value;
    FAssignedValues.Include(cvLookupDisplayFields);
  }
  if (IDataListBoxEh* Box = DataListBox()) Box->SetListField(Value);
  Changed(false);
}

// The effective value is read before it is overwritten. The setting is pinned in every case, but a
// change is reported only if the wrapping really differs: pinning true on a memo that wraps by
// default is silent.
void TAxisBarEh::SetWordWrap(bool Value) {
  bool Before = WordWrap();
  FWordWrap = Value;
  FAssignedValues.Include(cvWordWrap);
  if (Before != Value) Changed(false);
}

// Without a grid both IME defaults return the bar's own stored value, so setting that same value
// again does not pin it.
TImeMode TAxisBarEh::DefaultImeMode() { return FGrid ? FGrid->ImeMode() : FImeMode; }
TImeName TAxisBarEh::DefaultImeName() { return FGrid ? FGrid->ImeName() : FImeName; }

// A value equal to the grid's is left unpinned unless the bar already has one of its own, so the
// bar keeps following the grid. SetImeName works the same way.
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

// There is no usable base behaviour: a derived bar that needs a text area must provide this
// itself.
void TAxisBarEh::SetTextArea(TRect&) {
  throw Exception(QStringLiteral(" TAxisBarEh.SetTextArea must be realized in the inherited class."));
}

// Lookup and key lists need a text that leads to a key, so foreign text is refused by default. An
// OnNotInList handler lifts that, as it can deal with such a text.
bool TAxisBarEh::DefaultLimitTextToListValues() {
  TAxisBarEhType T = GetBarType();
  return (T == ctLookupField || T == ctKeyPickList) && !OnNotInList;
}

bool TAxisBarEh::LimitTextToListValues() {
  return FLimitTextToListValuesStored ? FLimitTextToListValues : DefaultLimitTextToListValues();
}

void TAxisBarEh::SetLimitTextToListValues(bool Value) {
  if (FLimitTextToListValuesStored && Value == FLimitTextToListValues) return;
  // Must come before the assignment below, because the first call that turns the stored state on
  // also resets the value to the default and would wipe out the new one.
  SetLimitTextToListValuesStored(true);
  FLimitTextToListValues = Value;
}

// The value starts from the present default whenever the state flips, so turning it on alone does
// not change behaviour.
void TAxisBarEh::SetLimitTextToListValuesStored(bool Value) {
  if (Value == FLimitTextToListValuesStored) return;
  FLimitTextToListValues = DefaultLimitTextToListValues();
  FLimitTextToListValuesStored = Value;
}

void TAxisBarEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // Reports all items and not just this bar, since hiding or showing one bar shifts the others.
  Changed(true);
}

// Created on first access, and sensitive to case, so "a" and "A" are separate keys. Reading the
// property can leave an empty list behind, which is why the type logic asks HasKeyList and does
// not test the pointer.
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

// Also created on first access. Code that must not create it uses FPickList or HasPickList.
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

// An empty list counts as none. Otherwise merely looking at the KeyList property could change the
// bar type.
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

// The old list must let go of the change link first; the destructor unregisters only from the
// current list, and a forgotten one would keep a pointer to a freed link. The bar does not own the
// list, so the grid is asked to watch for its end.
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
  // The pointer is tested because the type can be asked for while the buttons do not exist, as
  // during construction or RecreateCellButtons.
  if (FCellButtons && FCellButtons->InContentButtonCount() > 0) return ctInContentCellButton;
  if (Checkboxes()) return ctCheckboxes;
  if (FLookupParams->LookupIsSetUp()) return ctLookupField;
  if (FDropDownBox->ListSource()) return ctDataList;
  TField* F = Field();
  // A blob becomes a picture cell only if the grid draws graphics and the blob is of graphic type;
  // others go on to the list tests.
  if (F && F->IsBlob() && FGrid && FGrid->DrawGraphicData()) {
    auto* Blob = dynamic_cast<TBlobField*>(F);
    if (Blob && Blob->BlobType() == ftGraphic) return ctGraphicData;
  }
  // Comes before the image test, so a pick list without keys shows text even when an image list is
  // set.
  if (HasPickList() && !HasKeyList()) return ctPickList;
  // With keys, picks and images all present the cell shows images only, unless ShowImageAndText is
  // on, in which case the bar counts as a key and pick list.
  if (FImageList && !FShowImageAndText) return ctKeyImageList;
  if (HasKeyList() && HasPickList()) return ctKeyPickList;
  return ctCommon;
}

// ---------------------------------------------------------------------------
// values

bool TAxisBarEh::isMemoShownAsText() { return FGrid && FGrid->DrawMemoText() && Field() && IsMemoTextFieldEh(Field()); }

// Gives the text for the current record. The sources are tried in order: active lookup, plain
// field, key list without picks, and picks chosen by key. Without an open dataset the text is
// empty.
String TAxisBarEh::DisplayText() {
  if (!FGrid || !FGrid->DataSetActive()) return String();
  if (FLookupParams->LookupActive()) {
    TSpecRowEh* Spec = FDropDownSpecRow;
    if (Spec->Visible()) {
      Variant Key = FGrid->DataLink()->DataSet()->FieldValues(FLookupParams->KeyFieldNames());
      // The special row replaces the lookup text if the record's key equals the row's value, or if
      // the key fields are null and the row is set to stand in for them.
      if (VariantsEqualEh(Key, Spec->Value()) || (Spec->ShowIfNotInKeyList() && FLookupParams->KeyFieldsIsNull()))
        return Spec->GetCellText(0);
    }
    return FormatFieldValueEh(FLookupParams->GetLookupValue(), FLookupParams->LookupDisplayField(), FDisplayFormat);
  }
  TField* F = Field();
  if (!F || GetBarType() == ctKeyImageList) return String();
  // Without keys the display format applies, except for memos drawn as text, which are shown in
  // full.
  if (!HasKeyList()) return isMemoShownAsText() ? F->AsString() : FormatFieldDisplayTextEh(F, FDisplayFormat);
  String EditTextOfField = F->Text();
  if (!HasPickList()) return EditTextOfField;
  // Keys and picks are matched by position: with keys 1 and 2 and picks Yes and No, a field text
  // of 2 has index 1 and shows No. A key beyond the end of a shorter pick list is treated like an
  // unknown one.
  Integer I = keyListIndex(FKeyList, EditTextOfField);
  if (I >= 0 && I < FPickList->Count()) return FPickList->Strings(I);
  if (FNotInKeyListIndex >= 0 && FNotInKeyListIndex < FPickList->Count())
    return FPickList->Strings(FNotInKeyListIndex);
  return String();
}

// The text an editor or the clipboard works with. Keys and lookups give the shown text, not the
// stored key; a plain field gives its edit text, laid into the mask if it has one.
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

// Parallel to EditText, but a plain field keeps its native type and does not become text. Where
// the cell shows a translation of the stored value, the result is that shown text.
Variant TAxisBarEh::EditValue() {
  if (HasKeyList()) return Variant(DisplayText());
  if (isMemoShownAsText()) return Variant(Field()->AsString());
  if (GetBarType() == ctLookupField) return Variant(DisplayText());
  if (Field()) return Field()->Value();
  return Null();
}

String TAxisBarEh::GetTextValue(bool IsDisplayText) { return IsDisplayText ? DisplayText() : EditText(); }

void TAxisBarEh::GetValueAsVariant(Variant& Value) {
  // Without a field the caller's variable is left as it was, so it should hold a sensible value
  // beforehand.
  if (Field()) Value = Field()->Value();
}

void TAxisBarEh::SetValueFromVariant(const Variant& Value) { SetValueAsText(VarToStr(Value)); }

void TAxisBarEh::SetValueAsText(const String& Text) { UpdateDataValue(Text, Variant(Text), true); }

void TAxisBarEh::SetValueAsVariant(const Variant& Value) { UpdateDataValue(VarToStr(Value), Value, false); }

// The write route shared by typed text, variants, check boxes and most stepping. OnUpdateData sees
// the data first and may change or fully handle it; what is left goes to the key fields or to the
// field. UseText tells which of the two forms of the value counts.
void TAxisBarEh::UpdateDataValue(const String& Text, const Variant& Value, bool UseText) {
  if (!FGrid) return;
  TAxisGridDataLinkEh* Link = FGrid->DataLink();
  // Only the call that sets the update flag clears it again. A nested call, for instance from a
  // handler that writes another bar, leaves it to the outer one.
  bool Owned = !Link->InUpdateData();
  if (Owned) Link->SetInUpdateData(true);
  const TScopeExit Release([Link, Owned] {
    if (Owned) Link->SetInUpdateData(false);
  });
  // Working copies, as the handler may rewrite the text, the value and the choice between them.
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
    // A memo drawn as text is stored directly, while other fields get the text through SetText and
    // the conversion that belongs to it.
    if (isMemoShownAsText())
      F->SetAsString(AText);
    else
      F->SetText(AText);
  } else if (LookupActive) {
    // An active lookup stores the key and not the shown text. The value may cover several key
    // fields at once.
    SetFieldValuesEh(Link->DataSet(), FLookupParams->KeyFieldNames(), AValue);
  } else if (isStringVariant(AValue)) {
    // A string in a variant takes the text route as well, so it is read the way typed input would
    // be.
    F->SetText(VarToStr(AValue));
  } else {
    F->SetValue(AValue);
  }
}

// Collects the obstacles from the grid, the link, the bar, the fields and the current record, then
// lets the cell hook decide. With TryEdit it also puts the dataset into edit state and returns
// whether that worked, so ask with false when only the answer is wanted.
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
    // An active lookup without key fields has nowhere to write, so the later tests are pointless.
    if (KeyFields.empty()) return false;
    Tested = KeyFields.front();
    // All key fields must be writable, since a lookup stores the whole key. The first one also
    // stands for the group in the blob test below.
    for (TField* K : KeyFields) Result = Result && K->CanModify();
  } else {
    Tested = Field();
    if (!Tested) return false;
  }
  // A blob takes text only if it has its own OnSetText handler or is shown as memo text.
  Result = Result && Tested->CanModify() && (!Tested->IsBlob() || Tested->OnSetText() || isMemoShownAsText());
  if (FGrid) {
    Result = Result && FGrid->CanEditCurrentRecord();
    if (FCheckModifyColCellParamsEh) {
      FillColCellParams(FCheckModifyColCellParamsEh);
      // Set after the fill, which puts the plain ReadOnly property there. The hook starts from the
      // result so far and may turn it either way.
      FCheckModifyColCellParamsEh->ReadOnly = !Result;
      GetColCellParams(true, FCheckModifyColCellParamsEh);
      Result = !FCheckModifyColCellParamsEh->ReadOnly;
    }
  }
  if (Result && TryEdit && FGrid) {
    // Asking for edit state does not guarantee it, so the state is read back before the record is
    // marked as modified.
    FGrid->DataLink()->Edit();
    Result = FGrid->DataLink()->Editing();
    if (Result) FGrid->DataLink()->Modified();
  }
  return Result;
}

// On top of CanModify, a data source without automatic editing makes the editor read-only until
// the dataset has been put into edit state by other means.
void TAxisBarEh::IsEditorReadOnly(bool& AReadOnly) {
  AReadOnly = !CanModify(false);
  if (!AReadOnly && FGrid && !FGrid->DataLink()->Editing() && FGrid->DataSource() &&
      !FGrid->DataSource()->AutoEdit())
    AReadOnly = true;
}

// Without a field, keys make sense only if an OnUpdateData handler will take the text. With a key
// list every key is let through, because the typed text is a pick entry and the field's rules
// apply to the stored key.
bool TAxisBarEh::CanEditAcceptKey(Char Key) {
  TField* F = Field();
  if (!F) return bool(OnUpdateData);
  if (HasKeyList()) return true;
  return F->IsValidChar(Key);
}

namespace {
// Entry is a ";"-list of accepted texts; a trailing ";" also accepts "".
bool matchesCheckboxKey(const String& Entry, const String& Text) {
  // Views, not copies: every painted cell asks.
  for (QStringView Alternative : QStringView(Entry).split(u';'))
    if (Alternative.trimmed().compare(Text, Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

// Maps the field to one of three states. Without keys, booleans and numbers are judged by value
// and null is grayed; otherwise the first key entry means checked and the second unchecked.
TCheckBoxState TAxisBarEh::CheckboxState() {
  TField* F = Field();
  if (!F || !FGrid || !FGrid->DataSetActive()) return cbUnchecked;
  if (!HasKeyList()) {
    if (F->DataType() == ftBoolean) return F->IsNull() ? cbGrayed : F->AsBoolean() ? cbChecked : cbUnchecked;
    // Exactly 1 is checked; 0, 2 or -1 are all unchecked.
    if (IsNumericFieldTypeEh(F->DataType()))
      return F->IsNull() ? cbGrayed : F->AsFloat() == 1.0 ? cbChecked : cbUnchecked;
  }
  // With the entries "Y;1" and "N;0", a field text of 1 or y is checked, 0 is unchecked, and any
  // other text such as maybe is grayed. The checked entry is tried first and wins if both match.
  String Text = F->Text();
  String Checked = FKeyList && FKeyList->Count() > 0 ? FKeyList->Strings(0) : String();
  String Unchecked = FKeyList && FKeyList->Count() > 1 ? FKeyList->Strings(1) : String();
  if (matchesCheckboxKey(Checked, Text)) return cbChecked;
  if (matchesCheckboxKey(Unchecked, Text)) return cbUnchecked;
  return cbGrayed;
}

// Searches with exact case first and ignores case only if that finds nothing. In a list of ab and
// AB, looking for AB therefore gives 1 and not 0. The result is -1 without a match or a list.
Integer TAxisBarEh::LocatePickList(const String& Str, bool PartialKey) {
  if (!HasPickList()) return -1;
  const Integer Options = PartialKey ? StringMatchPrefixEh : 0;
  Integer Result = IndexOfStringMatchEh(FPickList, Str, Options);
  if (Result < 0 && FCaseInsensitiveTextSearch)
    Result = IndexOfStringMatchEh(FPickList, Str, Options | StringMatchIgnoreCaseEh);
  return Result;
}

// Writes the state of the current record into a parameter object, before any hook runs. The caller
// owns the object; its font is borrowed.
void TAxisBarEh::FillColCellParams(TAxisColCellParamsEh* Params) {
  TKeyListLookup Lookup;
  // The memo lives on this stack frame. The former pointer is kept and put back at the end, so a
  // nested fill gets its own memo and no pointer to a finished frame remains.
  TKeyListLookup* const Outer = std::exchange(CellKeyListLookup, &Lookup);
  const TScopeExit Restore([Outer] { CellKeyListLookup = Outer; });
  if (FGrid) FGrid->GetBarCurrentCell(this, Params->Col, Params->Row);
  Params->State = TGridDrawState();
  if (FGrid) {
    // The font is copied into a scratch font of the grid, so a hook can restyle it without
    // touching the bar's own font, which would pin it. The next fill overwrites that font, so the
    // result must be used before then.
    FGrid->DummiFont()->Assign(Font());
    Params->Font = FGrid->DummiFont();
  } else {
    Params->Font = Font();
  }
  Params->Background = Color();
  Params->Alignment = Alignment();
  Params->ImageIndex = GetImageIndex();
  Params->Text = DisplayText();
  // reading the field's state costs a second decoding of its text: only
  // check boxes show it
  Params->CheckboxState = Checkboxes() ? CheckboxState() : cbUnchecked;
  Params->ReadOnly = ReadOnly();
  Params->TextEditing = TextEditing();
  Params->BlankCell = false;
  Params->TextIsLink = FCellDataIsLink;
  Params->ImageIsLink = FCellDataIsLink;
  Params->AxisBarIndex = Index();
}

// Base version of the hook: underlines the text of the cell under the mouse. It changes the font
// it is given, so callers have to pass one that may be altered.
void TAxisBarEh::GetColCellParams(bool EditMode, TAxisColCellParamsEh* Params) {
  // Without a font nothing is done, so a caller that builds its own parameters has to set one for
  // the hook to work.
  if (!FGrid || !Params->Font) return;
  TGridCoord Hot = FGrid->HotTrackCell();
  if (Params->Col == Hot.X && Params->Row == Hot.Y && FGrid->IsMouseInCellTextBound()) {
    TFontStyles Style = Params->Font->Style();
    Style.Include(fsUnderline);
    Params->Font->SetStyle(Style);
  }
}

// Like TextEditing, but for the current cell and with the hook's say. The hook is left out while
// the grid loads, when its handlers could meet a half-built form.
bool TAxisBarEh::GetCellTextEditing() {
  if (!FCheckModifyColCellParamsEh) return TextEditing();
  FillColCellParams(FCheckModifyColCellParamsEh);
  if (!FGrid->ComponentState().Contains(csLoading)) GetColCellParams(false, FCheckModifyColCellParamsEh);
  return FCheckModifyColCellParamsEh->TextEditing;
}

// ---------------------------------------------------------------------------
// TBaseColumnEh: the data grid's column implements the widths

void TBaseColumnEh::DescribeProperties(TPropertyTable& Props) {
  using T = TBaseColumnEh;
  using B = TAxisBarEh;
  // Properties of the general bar are registered under its type, and the width group under this
  // class, whose accessors a concrete column replaces. Where the default depends on the grid or
  // field, the entry has no fixed default and a stored test decides.
  Props.Add<B>("ImeMode", &B::ImeMode, &B::SetImeMode).NoDefault().Stored(&B::IsImeModeStored);
  Props.Add<B>("ImeName", &B::ImeName, &B::SetImeName).Stored(&B::IsImeNameStored);
  Props.Add<B>("Alignment", &B::Alignment, &B::SetAlignment).NoDefault().Stored(&B::IsAlignmentStored);
  Props.Add<T>("AutoFitColWidth", &T::GetAutoFitColWidth, &T::SetAutoFitColWidth).Default(true);
  Props.Add<B>("CaseInsensitiveTextSearch", &B::CaseInsensitiveTextSearch, &B::SetCaseInsensitiveTextSearch)
      .Default(true);
  Props.Add<B>("ButtonStyle", &B::ButtonStyle, &B::SetButtonStyle).Default(cbsAuto);
  Props.Add<B>("CellDataIsLink", &B::CellDataIsLink, &B::SetCellDataIsLink).Default(false);
  Props.Add<B>("CellButtons", &B::CellButtons, &B::SetCellButtons);
  Props.Add<B>("Checkboxes", &B::Checkboxes, &B::SetCheckboxes).NoDefault().Stored(&B::IsCheckboxesStored);
  Props.Add<B>("Color", &B::Color, &B::SetColor).Idents(ColorIdents()).NoDefault().Stored(&B::IsColorStored);
  Props.Add<B>("EndEllipsis", &B::EndEllipsis, &B::SetEndEllipsis).NoDefault().Stored(&B::IsEndEllipsisStored);
  Props.Add<B>("DropDownFormParams", &B::DropDownFormParams, &B::SetDropDownFormParams);
  Props.Add<B>("EditButton", &B::EditButton, &B::SetEditButton);
  Props.Add<B>("EditButtons", &B::EditButtons, &B::SetEditButtons);
  Props.Add<B>("FieldName", &B::FieldName, &B::SetFieldName).Stored(&B::IsFieldNameStored);
  Props.Add<B>("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  Props.Add<B>("ImageList", &B::ImageList, &B::SetImageList);
  Props.Add<B>("KeyList", &B::KeyList, &B::SetKeyList).Stored(&B::HasKeyList);
  Props.Add<T>("MaxWidth", &T::GetMaxWidth, &T::SetMaxWidth).Default(0);
  Props.Add<T>("MinWidth", &T::GetMinWidth, &T::SetMinWidth).Default(0);
  Props.Add<B>("NotInKeyListIndex", &B::NotInKeyListIndex, &B::SetNotInKeyListIndex).Default(-1);
  Props.Add<B>("PickList", &B::PickList, &B::SetPickList).Stored(&B::HasPickList);
  Props.Add<B>("PopupMenu", &B::PopupMenu, &B::SetPopupMenu);
  Props.Add<B>("ShowImageAndText", &B::ShowImageAndText, &B::SetShowImageAndText).Default(false);
  Props.Add<B>("Tag", &B::Tag, &B::SetTag).Default(0);
  Props.Add<B>("Title", &B::Title, &B::SetTitle);
  Props.Add<B>("ToolTips", &B::ToolTips, &B::SetToolTips).NoDefault().Stored(&B::IsToolTipsStored);
  Props.Add<B>("Visible", &B::Visible, &B::SetVisible).Default(true);
  Props.Add<T>("Width", &T::GetWidth, &T::SetWidth).NoDefault();
}

// Width accessors raise an error here, so a column class that forgets to supply one is noticed at
// the first use and does not work with a made-up width.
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
  // One layout change for the whole copy. The guard closes it even if copying a bar throws.
  if (FGrid) FGrid->BeginLayout();
  const TScopeExit EndLayout([this] {
    if (FGrid) FGrid->EndLayout();
  });
  TCollection::Assign(Source);
}

// The first bar speaks for all, so stored and generated bars should not be mixed. An empty
// collection counts as default.
TDBGridBarsState TGridAxisBarsEh::State() const {
  return Count() > 0 && AxisBar(0)->Stored() ? csCustomized : csDefault;
}

// The bar is added as usual and then marked as generated, which makes it pass alignment on to its
// field and fall back to defaults when it loses that field.
TAxisBarEh* TGridAxisBarsEh::AddAutoBar() {
  TAxisBarEh* Bar = Add();
  Bar->SetStored(false);
  return Bar;
}

// Going to customized rebuilds the bars through RebuildBars; going back to default removes them
// all.
void TGridAxisBarsEh::SetState(TDBGridBarsState Value) {
  if (Value == State()) return;
  if (Value == csCustomized)
    RebuildBars();
  else
    Clear();
}

// Makes a bar for each field the grid wants to show. Without a dataset it can only clear, and does
// so only if asked.
void TGridAxisBarsEh::AddAllBars(bool DeleteExisting) {
  TDataSet* DataSet = FGrid && FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
  if (!DataSet) {
    if (DeleteExisting) Clear();
    return;
  }
  FGrid->BeginLayout();
  const TScopeExit EndLayout([this] { FGrid->EndLayout(); });
  if (DeleteExisting) Clear();
  std::vector<TField*> Fields;
  FGrid->GetFieldsToShow(Fields);
  // Setting the name binds the field at once, as the new bar already knows its grid.
  for (TField* F : Fields) Add()->SetFieldName(F->FieldName());
}

void TGridAxisBarsEh::RestoreDefaults() {
  // Holds the refreshes of the single bars back until all are reset.
  BeginUpdate();
  const TScopeExit End([this] { EndUpdate(); });
  for (Integer I = 0; I < Count(); ++I) AxisBar(I)->RestoreDefaults();
}

// Compares with the generated name, position included, and returns null if none fits.
TAxisBarEh* TGridAxisBarsEh::FindBarByName(const String& ColumnName) const {
  for (Integer I = 0; I < Count(); ++I)
    if (AxisBar(I)->Name() == ColumnName) return AxisBar(I);
  return nullptr;
}

// Appends to the list without clearing it first.
void TGridAxisBarsEh::GetBarNames(TStrings* List) const {
  for (Integer I = 0; I < Count(); ++I) List->Add(AxisBar(I)->Name());
}

void TGridAxisBarsEh::SaveToStream(TStream* S) {
  // The stream writes components, and a collection is not one, so the bars travel as a property of
  // a temporary wrapper.
  const std::unique_ptr<TColumnsWrapper> Wrapper(new TColumnsWrapper(nullptr));
  Wrapper->SetAxisBars(this);
  S->WriteComponent(Wrapper.get());
}

// The bars are read into a separate collection and copied over at the end. If reading fails, the
// exception leaves before Assign and the present bars stay as they are.
void TGridAxisBarsEh::LoadFromStream(TStream* S) {
  const std::unique_ptr<TColumnsWrapper> Wrapper(new TColumnsWrapper(nullptr));
  // The grid makes the temporary collection, so its items have the type this grid works with.
  const std::unique_ptr<TGridAxisBarsEh> Read(FGrid ? FGrid->CreateAxisBars()
                                                    : new TGridAxisBarsEh(nullptr, ItemClass()));
  Wrapper->SetAxisBars(Read.get());
  S->ReadComponent(Wrapper.get());
  Assign(Read.get());
}

void TGridAxisBarsEh::SaveToFile(const String& FileName) {
  TFileStream S(FileName, fmCreate);
  SaveToStream(&S);
}

void TGridAxisBarsEh::LoadFromFile(const String& FileName) {
  TFileStream S(FileName, fmOpenRead);
  LoadFromStream(&S);
}

void TColumnsWrapper::DescribeProperties(TPropertyTable& Props) {
  Props.Add("AxisBars", &TColumnsWrapper::AxisBars, &TColumnsWrapper::SetAxisBars);
}

// Compares addresses and never looks into the bar, so it can be asked about a pointer that may
// already be freed.
bool TGridAxisBarsEh::CheckItemInList(TAxisBarEh* AxisBar) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I) == AxisBar) return true;
  return false;
}

// Lets the bars work out their lookup state again, since it depends on the dataset.
void TGridAxisBarsEh::ActiveChanged() {
  for (Integer I = 0; I < Count(); ++I) AxisBar(I)->updateLookupState();
}

void TGridAxisBarsEh::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // An item is added from its base constructor, before it is a bar: only
  // extraction and deletion look at it as one.
  if (Action != cnExtracting && Action != cnDeleting) return;
  auto* Bar = static_cast<TAxisBarEh*>(Item);
  // The grid hears of the deletion before the general notice goes out, while the bar is still
  // intact, so it can drop its own references first.
  if (FGrid && Action == cnDeleting) FGrid->AxisBarDeleting(Bar);
  if (Action == cnExtracting) BarNotify(Bar, BarNotifyExtractingEh);
  if (Action == cnDeleting) BarNotify(Bar, BarNotifyDeletedEh);
}

// If the grid names a special owner for its bars, that one is reported in place of the grid.
TPersistent* TGridAxisBarsEh::GetOwner() {
  if (!FGrid) return nullptr;
  return FGrid->AxisBarOwner() ? FGrid->AxisBarOwner() : FGrid;
}

// ---------------------------------------------------------------------------
// editing in place

bool TAxisBarEh::CanEditInCell() {
  if (!FVisible || ReadOnly() || !FGrid || !FGrid->DataLink()->Active()) return false;
  if (FLookupParams->LookupActive()) return true;
  TField* F = Field();
  if (!F || F->FieldKind() == fkCalculated) return false;
  if (F->FieldKind() != fkLookup) return !F->ReadOnly();
  // A lookup field is written through its key fields.
  std::vector<TField*> Keys;
  if (F->DataSet()) F->DataSet()->GetFieldList(Keys, F->KeyFields());
  // One writable key field is enough here, while CanModify and prepareStep ask for all of them. A
  // lookup without key fields gives false.
  return std::any_of(Keys.begin(), Keys.end(), [](TField* K) { return !K->ReadOnly(); });
}

// Drops the characters the bar would refuse when typed. If the field takes digits only, 12a
// becomes 12.
String TAxisBarEh::GetAcceptableEditText(const String& InputEditText) {
  String Result;
  for (Char C : InputEditText)
    if (CanEditAcceptKey(C)) Result += C;
  return Result;
}

String TAxisBarEh::GetEditorEditMask() {
  if (!FGrid || !FGrid->DataLink()->Active()) return String();
  if (!FEditMask.isEmpty()) return FEditMask;
  // The field's mask describes the stored key, which does not fit the pick text shown for a key
  // list. A mask set on the bar itself has been taken before this.
  if (!Field() || HasKeyList()) return String();
  return Field()->EditMask();
}

// Prepares the start of an edit: it stores the record's key in the grid, finds the text, lets the
// cell hook rewrite it, and hands the result to the grid as well as to the caller. With a closed
// dataset the text is empty.
String TAxisBarEh::GetEditorEditText() {
  String Result;
  if (FGrid && FGrid->DataLink()->Active()) {
    if (FLookupParams->LookupIsSetUp() && !FLookupParams->KeyFieldNames().isEmpty()) {
      Variant Key = FGrid->DataLink()->DataSet()->FieldValues(FLookupParams->KeyFieldNames());
      TSpecRowEh* Spec = FDropDownSpecRow;
      // If the special row applies, its value is used as the key in place of the record's. Note
      // that the test for a missing key can move the list dataset, see LookupKeyInListDataSet.
      if (Spec->Visible() &&
          (VariantsEqualEh(Key, Spec->Value()) || (Spec->ShowIfNotInKeyList() && !LookupKeyInListDataSet())))
        FGrid->SetEditKeyValue(Spec->Value());
      else
        FGrid->SetEditKeyValue(Key);
      Result = DisplayText();
    } else if (TField* F = Field()) {
      // Removes the key of an earlier edit, so a bar without a key list does not start with a
      // foreign one.
      FGrid->SetEditKeyValue(Null());
      if (HasKeyList()) {
        // A value outside the key list starts the editor empty.
        String Key = F->Text();
        FGrid->SetEditKeyValue(Variant(Key));
        Integer I = FKeyList->IndexOf(Key);
        if (I >= 0 && FPickList && I < FPickList->Count()) Result = FPickList->Strings(I);
      } else if (isMemoShownAsText()) {
        // Brings the line ends of the memo into one form for the editor.
        Result = AdjustLineBreaks(F->AsString());
      } else {
        Result = F->Text();
      }
    }
    // An application's cell handler may rewrite the starting text.
    TAxisColCellParamsEh Params;
    Params.Text = Result;
    // The hook does nothing without a font, so the parameters borrow the canvas font; of the
    // outcome only the text is used.
    Params.Font = FGrid->Canvas()->Font();
    GetColCellParams(true, &Params);
    Result = Params.Text;
  }
  SetGridEditText(Result);
  return Result;
}

void TAxisBarEh::SetGridEditText(const String& Text) {
  if (FGrid) FGrid->SetEditTextValue(Text);
}

// Searches the list for the record's key without regard to case. A hit leaves the list dataset on
// the row found, so callers must not count on its position afterwards.
bool TAxisBarEh::LookupKeyInListDataSet() {
  TDataSet* List = GetListDataSet();
  TField* F = Field();
  if (!F || !F->DataSet() || !List || !List->Active()) return false;
  return List->Locate(FLookupParams->LookupKeyFieldNames(), F->DataSet()->FieldValues(FLookupParams->KeyFieldNames()),
                      TLocateOptions{loCaseInsensitive});
}

// ---------------------------------------------------------------------------
// check boxes and stepping

void TAxisBarEh::SetCheckboxState(TCheckBoxState Value) {
  TField* F = Field();
  if (!F) return;
  if (Value == cbGrayed) return UpdateDataValue(String(), Null(), false);
  bool Checked = Value == cbChecked;
  if (F->DataType() == ftBoolean) return UpdateDataValue(String(), Variant(Checked), false);
  if (!IsNumericFieldTypeEh(F->DataType()) || HasKeyList()) {
    Integer Entry = Checked ? 0 : 1;
    String Text = FKeyList && Entry < FKeyList->Count() ? FKeyList->Strings(Entry) : String();
    // An entry may list several accepted texts, and the first one is written: "Y;Yes" stores Y.
    Text = Text.section(';', 0, 0).trimmed();
    return UpdateDataValue(Text, Variant(Text), true);
  }
  UpdateDataValue(String(), Variant(Checked ? 1 : 0), false);
}

// The gate before a step: it checks every layer that could forbid the change, asks the cell hook,
// and then puts the dataset into edit state. A true result means the record is already being
// edited and marked as modified.
bool TAxisBarEh::prepareStep() {
  if (!FGrid || FGrid->ReadOnly() || !FGrid->DataLink()->Active() || FGrid->DataLink()->ReadOnly() || ReadOnly())
    return false;
  TField* F = Field();
  if (!F) return false;
  TField* Tested = F;
  // A lookup field is changed through its key fields, so these are tested and not the field
  // itself.
  if (F->FieldKind() == fkLookup) {
    std::vector<TField*> Keys;
    if (F->DataSet() && !F->KeyFields().isEmpty()) F->DataSet()->GetFieldList(Keys, F->KeyFields());
    if (Keys.empty()) return false;
    for (TField* K : Keys)
      if (!K->CanModify()) return false;
    Tested = Keys.front();
  }
  if (!Tested->CanModify() || (Tested->IsBlob() && !Tested->OnSetText()) || !FGrid->CanEditCurrentRecord())
    return false;
  TAxisColCellParamsEh* Params = FGrid->ColCellParams();
  if (Params) {
    // The hook starts from the answer of CanModify and can still refuse or allow. This uses the
    // grid's shared parameter object, not the bar's own.
    Params->ReadOnly = !CanModify(false);
    GetColCellParams(true, Params);
    if (Params->ReadOnly) return false;
  }
  FGrid->DataLink()->Edit();
  if (!FGrid->DataLink()->Editing()) return false;
  FGrid->DataLink()->Modified();
  return true;
}

// Moves the value one step in the direction of the sign, in a way that suits the bar type: a check
// box flips, lists go round in a circle, numbers add the increment.
void TAxisBarEh::SetNextFieldValue(double Increment) {
  if (!prepareStep()) return;
  TField* F = Field();
  // Any positive step goes forward: a bar stepped by 2 moves on, not back.
  const bool Forward = Increment > 0;
  // The text goes along for the OnUpdateData handler; where the step itself passes a value, it is
  // not what gets stored.
  String CurText = FGrid->InplaceEditorVisible() && FGrid->InplaceEditor() ? FGrid->InplaceEditor()->Text() : F->Text();
  TAxisBarEhType Type = GetBarType();
  // The direction plays no part: checked becomes unchecked, and unchecked or grayed becomes
  // checked.
  if (Type == ctCheckboxes) return SetCheckboxState(CheckboxState() == cbChecked ? cbUnchecked : cbChecked);
  if ((Type == ctKeyPickList || Type == ctKeyImageList) && HasKeyList()) {
    Integer I = FKeyList->IndexOf(F->Text()), Last = FKeyList->Count() - 1;
    // With three keys Last is 2. Forward goes from 2, or from an unknown value at -1, to 0;
    // backward goes from 0 or -1 to 2.
    Integer Next = Forward ? (I < 0 || I == Last ? 0 : I + 1) : (I <= 0 ? Last : I - 1);
    return UpdateDataValue(CurText, Variant(FKeyList->Strings(Next)), false);
  }
  if (Type == ctKeyImageList) {
    Integer Count = FImageList ? FImageList->Count() : 0;
    if (Count == 0) return;
    // A null starts at image 0, and any fraction of the increment is cut off. With four images, 3
    // plus 1 wraps to 0, and 0 minus 1 wraps to 3.
    Integer V = F->IsNull() ? 0 : F->AsInteger() + Integer(std::trunc(Increment));
    if (V >= Count) V = 0;
    if (V < 0) V = Count - 1;
    return UpdateDataValue(CurText, Variant(V), false);
  }
  if (Type == ctPickList) {
    Integer I = FPickList->IndexOf(F->Text()), Last = FPickList->Count() - 1;
    if (Forward && (I < 0 || I == Last)) return F->SetText(FPickList->Strings(0));
    if (!Forward && I <= 0) return F->SetText(FPickList->Strings(Last));
    String Entry = FPickList->Strings(Forward ? I + 1 : I - 1);
    return UpdateDataValue(Entry, Variant(Entry), true);
  }
  if (Type == ctLookupField) {
    // A lookup steps through the rows of its list dataset. This moves the list's own cursor, which
    // stays on the row chosen.
    TDataSet* List = GetListDataSet();
    if (!List) return;
    TDataSet* DS = F->DataSet();
    std::vector<TField*> Keys;
    DS->GetFieldList(Keys, F->KeyFields());
    // If the record has no key, or the key is not in the list, there is no place to step from and
    // the first row is taken.
    if (Keys.empty() || Keys.front()->IsNull() ||
        !List->Locate(F->LookupKeyFields(), DS->FieldValues(F->KeyFields()), TLocateOptions())) {
      List->First();
    } else if (!Forward) {
      if (List->Bof()) List->Last();
      else {
        List->Prior();
        // The start is only known to be reached after a move that failed, so the test is repeated
        // after Prior, and the step wraps to the last row. Next does the same at the other end.
        if (List->Bof()) List->Last();
      }
    } else {
      if (List->Eof()) List->First();
      else {
        List->Next();
        if (List->Eof()) List->First();
      }
    }
    return UpdateDataValue(CurText, List->FieldValues(F->LookupKeyFields()), false);
  }
  // Only the number types listed can be stepped; for any other type the method ends here.
  switch (F->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle:
      break;
    default:
      return;
  }
  // A null is taken as minus the increment, so the first step lands on 0: with a step of 5, -5
  // plus 5 is 0.
  Variant V = F->IsNull() ? Variant(-Increment) : F->Value();
  try {
    UpdateDataValue(CurText, Variant(V.AsDouble() + Increment), false);
  } catch (const EDatabaseError&) {
    // A step past the field's limits leaves the value as it was.
  }
}

// Finds the image by the text's place in the key list, else in the pick list, else by the number
// itself. Whatever gives -1 is replaced by NotInKeyListIndex, which is -1 itself unless set.
Integer TAxisBarEh::GetImageIndex() {
  TField* F = Field();
  if (!F || !FGrid || !FGrid->DataLink()->Active()) return -1;
  Integer Result = -1;
  if (HasKeyList())
    Result = keyListIndex(FKeyList, F->Text());
  else if (HasPickList())
    Result = FPickList->IndexOf(F->Text());
  else if (IsNumericFieldTypeEh(F->DataType()) && !F->IsNull()) {  // the type is the cheaper test
    double V = F->AsFloat();
    // Converting a double outside the Integer range is undefined in C++, so such values, and NaN,
    // give -1. A fraction is cut off: 2.7 picks image 2.
    Result = V >= -2147483648.0 && V <= 2147483647.0 ? Integer(V) : -1;
  }
  return Result == -1 ? FNotInKeyListIndex : Result;
}

// Fills the list with the distinct values of the field if the dataset has a feature object that
// can supply them; otherwise the items stay as they are.
void TAxisBarEh::MRUListFillAutogenItems(TObject*, TStrings* Items) {
  TField* F = Field();
  if (!F || !F->DataSet() || !F->DataSet()->Active()) return;
  if (IDatasetFeaturesEh* Features = FindDatasetFeaturesForDataSet(F->DataSet()))
    Features->FillFieldUniqueValues(F, Items);
}

// ---------------------------------------------------------------------------
// clipboard

TPicture* TAxisBarEh::GetPictureFromBlobField() { return FGrid ? FGrid->GetPictureForField(this) : nullptr; }

void TAxisBarEh::CopyValueToClipboard() {
  if (GetBarType() != ctGraphicData) return Clipboard()->SetAsText(EditText());
  // The picture from the grid belongs to this method and is freed at its end. With no picture the
  // clipboard keeps its content.
  const std::unique_ptr<TPicture> Picture(GetPictureFromBlobField());
  if (Picture && Picture->Graphic()) Clipboard()->Assign(Picture.get());
}

void TAxisBarEh::CutValueToClipboard() {
  CopyValueToClipboard();
  ClearValue();
}

void TAxisBarEh::PasteValueFromClipboard() {
  TField* F = Field();
  if (!F) return;
  if (GetBarType() == ctGraphicData) {
    // Checked before the dataset is put into edit state, so pasting something other than a bitmap
    // leaves the record alone.
    if (!Clipboard()->HasFormat(CF_BITMAP)) return;
    // A field takes a value only while its dataset is in edit or insert state, so this has to come
    // before the assignment.
    F->DataSet()->Edit();
    TPicture Picture;
    Picture.Bitmap()->Assign(Clipboard());
    F->Assign(Picture.Graphic());
    return;
  }
  F->DataSet()->Edit();
  F->SetAsString(Clipboard()->AsText());
}

void TAxisBarEh::LoadFromFileDialog() {
  TField* F = Field();
  if (!F || GetBarType() != ctGraphicData) return;
  TOpenPictureDialog Dialog(nullptr);
  Dialog.Title = QStringLiteral("Load Picture");
  if (!Dialog.Execute()) return;
  // Editing starts only after a file has been chosen, so a cancelled dialog does not touch the
  // record. The grid pointer is sure here, because the graphic bar type requires a grid.
  FGrid->DataLink()->Edit();
  if (!FGrid->DataLink()->Editing()) return;
  TPicture Picture;
  Picture.LoadFromFile(Dialog.FileName);
  F->Assign(Picture.Graphic());
}

void TAxisBarEh::ClearValue() {
  TField* F = Field();
  if (!F) return;
  F->DataSet()->Edit();
  F->Clear();
}

// ---------------------------------------------------------------------------
// links, lines, right-to-left and menus

bool TAxisBarEh::cellParamsAnswer(bool Image) {
  if (!FGrid) return FCellDataIsLink;
  // One object serves every grid's link questions for the rest of the run.
  static const std::unique_ptr<TAxisColCellParamsEh> Shared(FGrid->CreateColCellParams());
  FillColCellParams(Shared.get());
  Shared->Font = FGrid->Canvas()->Font();
  GetColCellParams(false, Shared.get());
  return Image ? Shared->ImageIsLink : Shared->TextIsLink;
}

bool TAxisBarEh::GetCellDataIsLink() { return cellParamsAnswer(false); }
bool TAxisBarEh::GetCellImageIsLink() { return cellParamsAnswer(true); }

// Wrapping makes sense only if the row is taller than one line. With a text height of 16 and an
// interlinear of 2, a row of 18 does not wrap but one of 19 does.
bool TAxisBarEh::CurLineWordWrap(Integer RowHeight) {
  if (!WordWrap() || !FGrid) return false;
  TCanvas* Canvas = FGrid->Canvas();
  // The measurement needs the bar's font on the grid's canvas. The former font is kept and put
  // back on the way out, or later drawing would use the wrong one.
  TFont Saved;
  Saved.Assign(Canvas->Font());
  const TScopeExit Restore([Canvas, &Saved] { Canvas->Font()->Assign(&Saved); });
  // Equal handles mean equal fonts, so the copy is saved in the usual case.
  if (Canvas->Font()->Handle() != Font()->Handle()) Canvas->Font()->Assign(Font());
  gdi::TEXTMETRICW Metrics{};
  gdi::GetTextMetricsW(Canvas->Handle(), &Metrics);
  return Metrics.tmHeight + FGrid->Interlinear() < RowHeight;
}

bool TAxisBarEh::UseRightToLeftReading() { return SysLocale.MiddleEast && BiDiMode() != bdLeftToRight; }

// Stricter than reading order: it needs the full right-to-left mode, and the field, if there is
// one, must allow its alignment to be turned round.
bool TAxisBarEh::UseRightToLeftAlignment() {
  if (!SysLocale.MiddleEast || BiDiMode() != bdRightToLeft) return false;
  return !Field() || OkToChangeFieldAlignment(Field(), Alignment());
}

bool TAxisBarEh::UseRightToLeftScrollBar() {
  return SysLocale.MiddleEast && (BiDiMode() == bdRightToLeft || BiDiMode() == bdRightToLeftNoAlign);
}

Cardinal TAxisBarEh::DrawTextBiDiModeFlagsReadingOnly() { return UseRightToLeftReading() ? gdi::DT_RTLREADING : 0; }

// A menu set by the application comes first; otherwise the bar's own system menu is built.
TPopupMenu* TAxisBarEh::GetPopupMenu() { return FPopupMenu ? FPopupMenu : GetSystemPopupMenu(); }

// The menu object is created once and belongs to the bar, but its items are filled afresh at each
// call. Items taken from an earlier call are gone after the next.
TPopupMenu* TAxisBarEh::GetSystemPopupMenu() {
  if (!FSystemPopupMenu) FSystemPopupMenu = new TPopupMenu(nullptr);
  FormSystemPopupMenu(FSystemPopupMenu);
  return FSystemPopupMenu;
}

void TAxisBarEh::FormSystemPopupMenu(TPopupMenu* APopupMenu) {
  APopupMenu->Items()->Clear();
  if (FGrid) FGrid->FormSystemPopupMenuForColumn(this, APopupMenu);
}

// ---------------------------------------------------------------------------
// the drop-down list

TDataSet* TAxisBarEh::GetListDataSet() {
  if (FDropDownBox->ListSource() && FDropDownBox->ListSource()->DataSet()) return FDropDownBox->ListSource()->DataSet();
  if (FLookupParams->LookupIsSetUp()) return FLookupParams->LookupDataSet();
  return nullptr;
}

// For a data list the field is sought in this order: the one named on the box, one with the same
// name as the bar's field, then the first field of the list. Other bar types use the lookup's
// display field.
String TAxisBarEh::GetDropDownBoxListField() {
  if (GetBarType() != ctDataList) return FLookupParams->LookupDisplayFieldName();
  String Named = FDropDownBox->GetActualListField();
  if (!Named.isEmpty()) return Named;
  TDataSet* List = FDropDownBox->ListSource() ? FDropDownBox->ListSource()->DataSet() : nullptr;
  if (!List) return String();
  if (!FFieldName.isEmpty() && List->FindField(FFieldName)) return FFieldName;
  return List->FieldCount() > 0 ? List->Fields()->Fields(0)->FieldName() : String();
}

void TAxisBarEh::DropDownSpecRowChanged(TObject*) {
  Changed(false);
  // An existing list box gets the changed row at once. The pointer is used directly, so no box is
  // created just for this.
  if (FDataListBox) FDataListBox->SetSpecRow(FDropDownSpecRow);
}

void TAxisBarEh::DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, Integer Operation,
                                            const String& FilterText) {
  DefaultDropDownBoxApplyTextFilter(DataSet, FieldName, Operation, FilterText);
}

namespace {
// Turning the filter off and on makes the dataset judge all its records again with the new text.
// With the controls disabled, they do not show the unfiltered state in between.
void refilter(TDataSet* DataSet) {
  DataSet->DisableControls();
  const TScopeExit Enable([DataSet] { DataSet->EnableControls(); });
  DataSet->SetFiltered(false);
  DataSet->SetFiltered(true);
}
}  // namespace

// Installs, updates or removes the search filter on a list dataset. A non-empty text puts
// FilterPanelEvent in front of the dataset's own handler; an empty text gives that handler back.
void TAxisBarEh::DefaultDropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, Integer,
                                                   const String& FilterText) {
  const TFilterRecordEvent Mine(this, &TAxisBarEh::FilterPanelEvent);
  if (!FilterText.isEmpty()) {
    // An unknown name raises here, before the dataset's handler changes.
    TFieldsArrEh Fields = FieldName.isEmpty() ? TFieldsArrEh() : GetFieldsArrayByNamesEh(DataSet, nullptr, FieldName);
    FSearchFilterText = FilterText;
    FSearchFilterFieldName = FieldName;
    FSearchFilterFields = std::move(Fields);
    // A closed dataset gets no handler yet; the text and the fields are kept.
    if (!DataSet->Active()) return;
    // Saved only if the handler is not already this bar's. Saving it a second time would make
    // FilterPanelEvent call itself without end and lose the application's handler.
    if (!(DataSet->OnFilterRecord() == Mine)) {
      FLastFilterPanelEvent = DataSet->OnFilterRecord();
      watchFilteredDataSet(DataSet);
      DataSet->SetOnFilterRecord(Mine);
    }
    if (DataSet->Filtered())
      refilter(DataSet);
    else
      DataSet->SetFiltered(true);
    return;
  }
  FSearchFilterText = FilterText;
  FSearchFilterFieldName = FieldName;
  // If the handler is not this bar's, there is nothing to take back, and a handler set by someone
  // else in the meantime must stay.
  if (!(DataSet->OnFilterRecord() == Mine)) return;
  FSearchFilterFields.clear();
  DataSet->SetOnFilterRecord(FLastFilterPanelEvent);
  FLastFilterPanelEvent = TFilterRecordEvent();
  watchFilteredDataSet(nullptr);
  // Comes after the handler is restored, so the records are judged by the dataset's own filter
  // again.
  refilter(DataSet);
}

// Runs once per record while the search filter is on. A record passes if the former handler
// accepts it and at least one of the search fields matches the text.
void TAxisBarEh::FilterPanelEvent(TDataSet* DataSet, bool& Accept) {
  if (FLastFilterPanelEvent) {
    FLastFilterPanelEvent(DataSet, Accept);
    if (!Accept) return;
  }
  // Nothing to search in narrows nothing.
  if (FSearchFilterFields.empty()) return;
  Accept = false;
  const bool Fold = FCaseInsensitiveTextSearch;
  // Both sides are raised to upper case in the same way, so the comparison ignores case without a
  // special search.
  const String Text = Fold ? UpperCaseTextEh(FSearchFilterText) : FSearchFilterText;
  const bool Contains = FDropDownBox->ListSourceAutoFilterType() == lsftContainsEh;
  for (TField* F : FSearchFilterFields) {
    const String Value = Fold ? UpperCaseTextEh(F->AsString()) : F->AsString();
    if (Value.isEmpty() && Text.isEmpty()) {
      Accept = true;
      return;
    }
    qsizetype Pos = Value.indexOf(Text);
    // A match at the start always counts, a later one only with the contains type. York is found
    // in New York at position 4, so a plain prefix search rejects it.
    if (Pos == 0 || (Contains && Pos > 0)) {
      Accept = true;
      return;
    }
  }
}

// Forgets the list dataset when it is freed first.
class TAxisBarEh::TFilteredDataSetWatch : public TComponent {
public:
  TFilteredDataSetWatch() : TComponent(nullptr) {}
  // The dataset that holds this bar's handler, or null. It is not owned.
  TDataSet* DataSet = nullptr;

protected:
  // Clears the pointer when the dataset goes, so that restoreListFilterHandler does not touch
  // freed memory.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == DataSet) DataSet = nullptr;
  }
};

// Watches one dataset at a time; null ends the watch. The former one is told to forget the
// watcher, which would otherwise leave it with a pointer to an object the bar will free.
void TAxisBarEh::watchFilteredDataSet(TDataSet* DataSet) {
  if (!FFilteredDataSet) FFilteredDataSet = new TFilteredDataSetWatch();
  if (FFilteredDataSet->DataSet) FFilteredDataSet->DataSet->RemoveFreeNotification(FFilteredDataSet);
  FFilteredDataSet->DataSet = DataSet;
  if (DataSet) DataSet->FreeNotification(FFilteredDataSet);
}

// A dataset must not call a freed bar: it gets its own handler back.
void TAxisBarEh::restoreListFilterHandler() {
  if (!FFilteredDataSet) return;
  TDataSet* DataSet = FFilteredDataSet->DataSet;
  // The handler is compared before it is replaced, so one installed by others after the search
  // began is not overwritten.
  if (DataSet && DataSet->OnFilterRecord() == TFilterRecordEvent(this, &TAxisBarEh::FilterPanelEvent)) {
    try {
      DataSet->SetOnFilterRecord(FLastFilterPanelEvent);
    } catch (const Exception&) {
      // A record that cannot leave its edit state keeps the handler; a
      // destructor has no one to tell.
    }
  }
  // The watch is ended before the watcher is freed, so the dataset keeps no reference to it.
  watchFilteredDataSet(nullptr);
  delete FFilteredDataSet;
  FFilteredDataSet = nullptr;
}

// ---------------------------------------------------------------------------
// TAxisBarsEhList

void TAxisBarsEhList::Assign(TAxisBarsEhList* List) {
  // Empties this list and adds the other list's entries in the same order, so the argument has to
  // be a different list.
  Clear();
  for (Integer I = 0; I < List->Count(); ++I) Add(List->Items(I));
}
