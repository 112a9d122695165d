/*
 * Works out what the footer cells of a data grid's columns show, and with which font, colours and
 * alignment. A footer keeps a set of assigned flags, so a getter returns either its stored value
 * or the one the field or grid gives at that moment. For an aggregate type, EnsureSumValue keeps
 * one matching entry in the grid's sum list. The displayed text comes from GetFooterValue, which
 * finds the entry by operation and field name instead of through the footer's own pointer; the two
 * must therefore derive the name alike. Changes in the list return to the grid as notices that
 * repaint the footer rows.
 */
#include "gridlib/dbgrid/dbgridfooters.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/bcd.h"
#include "platform/rtl/numconv.h"

// ---------------------------------------------------------------------------
// TColumnFooterEh

TColumnFooterEh::TColumnFooterEh(TCollection* Collection) : TColumnFooterEh(Collection, nullptr) {
  // The delegated constructor has already set FColumn, so the grid can be reached here.
  // CreateApart goes straight to that private constructor and asks for no repaint.
  repaintFooter();
}

// The Column argument counts when Collection is not a TColumnFootersEh; otherwise the collection's
// own column wins. With neither, FColumn stays null, which the defaults and change notices below
// allow for.
TColumnFooterEh::TColumnFooterEh(TCollection* Collection, TColumnEh* Column) : TCollectionItem(Collection) {
  auto* Footers = dynamic_cast<TColumnFootersEh*>(Collection);
  FColumn = Footers ? Footers->Column() : Column;
  FFont = new TFont();
  copyDefaultFont();
  // Font() hands out this same object, so a caller that edits it in place marks the font as
  // assigned just as SetFont does.
  FFont->OnChange = TNotifyEvent(this, &TColumnFooterEh::fontChanged);
}

TColumnFooterEh* TColumnFooterEh::CreateApart(TColumnEh* Column) { return new TColumnFooterEh(nullptr, Column); }

TColumnFooterEh::~TColumnFooterEh() {
  repaintFooter();
  delete FFont;
  delete FDBSum;
}

// Alignment, Color and ToolTips have no constant default, because theirs comes from the field or
// the grid. A Stored rule decides for them whether the value is written out.
void TColumnFooterEh::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnFooterEh;
  Props.Add("Alignment", &T::Alignment, &T::SetAlignment).NoDefault().Stored(&T::IsAlignmentStored);
  Props.Add("Color", &T::Color, &T::SetColor).Idents(ColorIdents()).NoDefault().Stored(&T::IsColorStored);
  Props.Add("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat);
  Props.Add("EndEllipsis", &T::EndEllipsis, &T::SetEndEllipsis).Default(false);
  Props.Add("FieldName", &T::FieldName, &T::SetFieldName);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("Hint", &T::Hint, &T::SetHint);
  Props.Add("ToolTips", &T::ToolTips, &T::SetToolTips).NoDefault().Stored(&T::IsToolTipsStored);
  Props.Add("Value", &T::Value, &T::SetValue);
  Props.Add("ValueType", &T::ValueType, &T::SetValueType).Default(fvtNon);
  Props.Add("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
}

void TColumnFooterEh::repaintFooter() {
  TCustomDBGridEh* Grid = FColumn ? FColumn->Grid() : nullptr;
  // The destructor calls this too, so a grid that is itself being destroyed has to be passed over.
  if (Grid && !Grid->ComponentState().Contains(csDestroying)) Grid->Invalidate();
}

// AllItems is true just for font changes: fontChanged passes it, and RestoreDefaults does when the
// footer had a font of its own. The other callers pass false.
void TColumnFooterEh::changed(bool AllItems) {
  if (FColumn) FColumn->Changed(AllItems);
}

// Follows the field of the column, even when FieldName makes the footer show a different one.
TAlignment TColumnFooterEh::DefaultAlignment() {
  TField* Field = FColumn ? FColumn->Field() : nullptr;
  return Field ? Field->Alignment() : taLeftJustify;
}

TColor TColumnFooterEh::DefaultColor() {
  TCustomDBGridEh* Grid = FColumn ? FColumn->Grid() : nullptr;
  return Grid ? Grid->GetFooterColor() : clWindow;
}

// Null means that there is no column, and callers must test for it. A column that is not in a grid
// lends its own font.
TFont* TColumnFooterEh::DefaultFont() {
  if (!FColumn) return nullptr;
  TCustomDBGridEh* Grid = FColumn->Grid();
  return Grid ? Grid->FooterFont() : FColumn->Font();
}

bool TColumnFooterEh::DefaultToolTips() {
  TCustomDBGridEh* Grid = FColumn ? FColumn->Grid() : nullptr;
  auto* Defaults = Grid ? dynamic_cast<TColumnDefValuesEh*>(Grid->AxisBarDefValues()) : nullptr;
  return Defaults && Defaults->Footer()->ToolTips();
}

TAlignment TColumnFooterEh::Alignment() {
  return FAssignedValues.Contains(cvFooterAlignment) ? FAlignment : DefaultAlignment();
}

// The first assignment is recorded even when it changes nothing visible. With both FAlignment and
// the default at taLeftJustify, setting taLeftJustify still raises the flag, and from then on a
// change in the field's alignment no longer shows here.
void TColumnFooterEh::SetAlignment(TAlignment Value) {
  if (FAssignedValues.Contains(cvFooterAlignment) && Value == FAlignment) return;
  FAlignment = Value;
  FAssignedValues.Include(cvFooterAlignment);
  changed(false);
}

TColor TColumnFooterEh::Color() { return FAssignedValues.Contains(cvFooterColor) ? FColor : DefaultColor(); }

void TColumnFooterEh::SetColor(TColor Value) {
  if (FAssignedValues.Contains(cvFooterColor) && Value == FColor) return;
  FColor = Value;
  FAssignedValues.Include(cvFooterColor);
  changed(false);
}

bool TColumnFooterEh::ToolTips() {
  return FAssignedValues.Contains(cvFooterToolTips) ? FToolTips : DefaultToolTips();
}

void TColumnFooterEh::SetToolTips(bool Value) {
  if (FAssignedValues.Contains(cvFooterToolTips) && Value == FToolTips) return;
  FToolTips = Value;
  FAssignedValues.Include(cvFooterToolTips);
}

// The default is followed by comparison on reading, so a change of the grid's footer font needs no
// notice. Colour is compared apart from the handle because a font handle does not carry it. The
// footer keeps ownership of the returned font.
TFont* TColumnFooterEh::Font() {
  if (FAssignedValues.Contains(cvFooterFont)) return FFont;
  TFont* Default = DefaultFont();
  if (Default && (FFont->Handle() != Default->Handle() || FFont->Color() != Default->Color())) copyDefaultFont();
  return FFont;
}

// Nothing is flagged here: the assignment fires OnChange, and fontChanged records it.
void TColumnFooterEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TColumnFooterEh::copyDefaultFont() {
  TFont* Default = DefaultFont();
  if (!Default) return;
  // With the handler left in place, Assign would reach fontChanged, and the footer would hold on
  // to this default instead of following later ones.
  const TNotifyEvent Saved = FFont->OnChange;
  FFont->OnChange = TNotifyEvent();
  FFont->Assign(Default);
  FFont->OnChange = Saved;
}

void TColumnFooterEh::fontChanged(TObject*) {
  FAssignedValues.Include(cvFooterFont);
  changed(true);
}

void TColumnFooterEh::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  changed(false);
}

void TColumnFooterEh::SetEndEllipsis(bool Value) {
  FEndEllipsis = Value;
  changed(false);
}

void TColumnFooterEh::SetWordWrap(bool Value) {
  FWordWrap = Value;
  changed(false);
}

void TColumnFooterEh::SetValue(const String& Value) {
  FValue = Value;
  changed(false);
}

// The name is stored before the column refreshes its sums, since EnsureSumValue reads FFieldName.
void TColumnFooterEh::SetFieldName(const String& Value) {
  FFieldName = Value;
  if (FColumn) FColumn->EnsureSumValues();
  changed(false);
}

void TColumnFooterEh::SetValueType(TFooterValueType Value) {
  if (Value == FValueType) return;
  FValueType = Value;
  if (FColumn) FColumn->EnsureSumValues();
  changed(false);
}

void TColumnFooterEh::RestoreDefaults() {
  // Read before the flags are cleared, because changed needs to know whether an own font is being
  // dropped. The old colour and alignment stay in their fields but are ignored without their
  // flags.
  const bool FontAssigned = FAssignedValues.Contains(cvFooterFont);
  FAssignedValues = {};
  copyDefaultFont();
  changed(FontAssigned);
}

// An alignment, colour or font that the source merely follows is not copied, and the target's own
// is not cleared: a target with an assigned colour keeps it when the source has none.
void TColumnFooterEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TColumnFooterEh*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  if (S->FAssignedValues.Contains(cvFooterAlignment)) SetAlignment(S->Alignment());
  if (S->FAssignedValues.Contains(cvFooterColor)) SetColor(S->Color());
  if (S->FAssignedValues.Contains(cvFooterFont)) SetFont(S->Font());
  SetEndEllipsis(S->FEndEllipsis);
  // The type may set up an aggregate over the old field name first; SetFieldName then points that
  // same entry at the new field.
  SetValueType(S->FValueType);
  SetFieldName(S->FFieldName);
  SetValue(S->FValue);
  SetWordWrap(S->FWordWrap);
  SetDisplayFormat(S->FDisplayFormat);
  SetToolTips(S->ToolTips());
}

namespace {

// Operation is written only when the result is true. Static text, a field value and no value at
// all give false, which makes EnsureSumValue drop the aggregate.
bool aggregateOperation(TFooterValueType Type, TGroupOperation& Operation) {
  switch (Type) {
    case fvtSum: Operation = goSum; return true;
    case fvtAvg: Operation = goAvg; return true;
    case fvtCount: Operation = goCount; return true;
    case fvtMin: Operation = goMin; return true;
    case fvtMax: Operation = goMax; return true;
    default: return false;
  }
}

}  // namespace

// Can be called repeatedly: an existing entry is updated in place, so the footer never holds more
// than one. Without a grid there is no list to work on, and FDBSum stays as it is.
void TColumnFooterEh::EnsureSumValue() {
  TCustomDBGridEh* Grid = FColumn ? FColumn->Grid() : nullptr;
  if (!Grid) return;
  TGroupOperation Operation = goSum;
  if (!aggregateOperation(FValueType, Operation)) {
    // the aggregate leaves the sum collection with it
    delete FDBSum;
    FDBSum = nullptr;
    return;
  }
  // A count is of records, so it carries no field name, and GetFooterValue looks it up in the same
  // way. For the rest the footer's name goes first: an empty FieldName on a column of Price gives
  // Price.
  const String Name = Operation == goCount ? String() : FFieldName.isEmpty() ? FColumn->FieldName() : FFieldName;
  TDBSumCollection* Sums = Grid->SumList()->SumCollection();
  // The bracket lets a new entry get its operation and field before the list reports the change,
  // so that no half-set entry is announced.
  Sums->BeginUpdate();
  if (!FDBSum) FDBSum = static_cast<TDBSum*>(Sums->Add());
  FDBSum->SetGroupOperation(Operation);
  FDBSum->SetFieldName(Name);
  Sums->EndUpdate();
}

Variant TColumnFooterEh::SumValue() const { return FDBSum ? FDBSum->SumValue : Null(); }

// ---------------------------------------------------------------------------
// TColumnFootersEh

TColumnFootersEh::TColumnFootersEh(TColumnEh* Column, TCollectionItemClass FooterClass)
    : TCollection(FooterClass), FColumn(Column) {}

TPersistent* TColumnFootersEh::GetOwner() { return FColumn; }

// ---------------------------------------------------------------------------
// TDBGridEhSumList

TDBGridEhSumList::TDBGridEhSumList(TComponent* AOwner) : TDBSumListProducer(AOwner) {
  SetDesignTimeWork(true);
  SetActive(false);
  // the grid that creates its list hears of its changes and recalculations
  if (auto* Grid = dynamic_cast<TCustomDBGridEh*>(AOwner)) {
    // Connected after the settings above, so these do not call into a grid that is still being
    // constructed.
    SumListChanged = TNotifyEvent(Grid, &TCustomDBGridEh::SumListChanged);
    OnRecalcAll = TNotifyEvent(Grid, &TCustomDBGridEh::SumListRecalcAll);
    OnAfterRecalcAll = TNotifyEvent(Grid, &TCustomDBGridEh::SumListAfterRecalcAll);
  }
}

// The accessors belong to the base class, hence the alias and the explicit Add<T>.
void TDBGridEhSumList::DescribeProperties(TPropertyTable& Props) {
  using T = TDBSumListProducer;
  Props.Add<T>("Active", &T::Active, &T::SetActive).Default(false);
  Props.Add<T>("ExternalRecalc", &T::ExternalRecalc, &T::SetExternalRecalc).Default(false);
  Props.Add<T>("VirtualRecords", &T::VirtualRecords, &T::SetVirtualRecords).Default(false);
}

bool TDBGridEhSumList::ownerDesigning() const {
  return OwnerComponent() && OwnerComponent()->ComponentState().Contains(csDesigning);
}

// This and ResetDataSetEvents must branch alike. At design time only a flag is set, so the base
// class's reset would undo a hook-up that never took place.
void TDBGridEhSumList::SetDataSetEvents() {
  if (ownerDesigning())
    SetEventsOverloaded(true);
  else
    TDBSumListProducer::SetDataSetEvents();
}

void TDBGridEhSumList::ResetDataSetEvents() {
  if (ownerDesigning())
    SetEventsOverloaded(false);
  else
    TDBSumListProducer::ResetDataSetEvents();
}

void TDBGridEhSumList::RecalcAll() {
  auto* Grid = dynamic_cast<TCustomDBGridEh*>(OwnerComponent());
  // An owner that is not a grid has no data source to sum over, so the list then does nothing
  // either.
  if (!Grid || Grid->ComponentState().Contains(csLoading)) return;
  TDataSource* Source = Grid->DataSource();
  if (Source && Source->DataSet()) TDBSumListProducer::RecalcAll();
}

// ---------------------------------------------------------------------------
// the grid's footer values

namespace {

// How an aggregate of Field is turned into text when the footer gives no
// format of its own.
struct TAggregateFormat {
  // When not empty, it takes precedence over the three fields below for numeric values.
  String Mask;
  TFloatFormat Format = ffGeneral;
  int Digits = 0;
  int Precision = 15;
};

// The footer's own format goes first, then the field's display format, and only then settings
// derived from the field type. A field that is not numeric leaves the initial values unchanged.
TAggregateFormat aggregateFormat(TField* Field, const String& DisplayFormat) {
  TAggregateFormat Result;
  auto* Numeric = dynamic_cast<TNumericField*>(Field);
  if (!Numeric) return Result;
  Result.Mask = DisplayFormat.isEmpty() ? Numeric->DisplayFormat() : DisplayFormat;
  if (!Result.Mask.isEmpty()) return Result;
  bool Currency = false;
  switch (Field->DataType()) {
    case ftFloat:
    case ftCurrency:
      if (auto* Float = dynamic_cast<TFloatField*>(Field)) {
        Result.Precision = Float->Precision();
        Currency = Float->Currency();
      }
      break;
    case ftBCD:
      // No precision is taken here, since aggregateText formats this type with CurrToStrF, which
      // has no such argument.
      if (auto* Bcd = dynamic_cast<TBCDField*>(Field)) Currency = Bcd->Currency();
      break;
    case ftFMTBcd:
      if (auto* Bcd = dynamic_cast<TFMTBCDField*>(Field)) {
        Result.Precision = Bcd->Precision();
        Currency = Bcd->Currency();
      }
      break;
    default: break;
  }
  // With CurrencyDecimals at 2, a sum of 1234.5 gets currency formatting with two decimals. A
  // field not marked as currency stays with ffGeneral and shows 1234.5.
  if (Currency) {
    Result.Format = ffCurrency;
    Result.Digits = FormatSettings().CurrencyDecimals;
  }
  return Result;
}

String aggregateText(const Variant& Value, TField* Field, const String& DisplayFormat) {
  const TAggregateFormat F = aggregateFormat(Field, DisplayFormat);
  // Tested first so that the value is formatted from its decimal digits; the conversions to double
  // further down could lose some of them.
  if (VarIsFMTBcd(Value)) {
    const TBcd Bcd = VarToBcd(Value);
    return F.Mask.isEmpty() ? BcdToStrF(Bcd, F.Format, F.Precision, F.Digits) : FormatBcd(F.Mask, Bcd);
  }
  if (VarIsNull(Value) || VarIsEmpty(Value)) return String();
  // the least or greatest of a text field is a text
  if (VarIsStr(Value)) return VarToStr(Value);
  if (!F.Mask.isEmpty()) return FormatFloat(F.Mask, Value.AsDouble());
  // Currency is fixed-point and holds an amount such as 0.1 exactly, which a double cannot, so
  // these values skip the double conversion.
  if (Field->DataType() == ftBCD || VarType(Value) == varCurrency)
    return CurrToStrF(Value.AsCurrency(), F.Format, F.Digits);
  return FloatToStrF(Value.AsDouble(), F.Format, F.Precision, F.Digits);
}

}  // namespace

String TCustomDBGridEh::GetFooterValue(TColumnFooterEh* Footer, TColumnEh* Column) {
  TDataSource* Source = DataSource();
  TDataSet* DataSet = Source ? Source->DataSet() : nullptr;
  switch (Footer->ValueType()) {
    case fvtNon: return String();
    case fvtStaticText: return Footer->Value();
    case fvtFieldValue: {
      // An empty name yields an empty cell here; the aggregate branch below uses the column's
      // field in that case.
      if (!DataSet || !DataSet->Active() || Footer->FieldName().isEmpty()) return String();
      // a field gone from a reopened query shows nothing, as an aggregate
      // of a missing field does, rather than failing every paint
      TField* Field = DataSet->FindField(Footer->FieldName());
      return Field ? FormatFieldDisplayTextEh(Field, Footer->DisplayFormat()) : String();
    }
    case fvtCount: {
      // There is no test for an empty dataset as in the default branch: a count of zero is a
      // result worth showing.
      TDBSum* Count = FSumList->SumCollection()->GetSumByOpAndFName(goCount, String());
      if (!Count || VarIsNull(Count->SumValue) || VarIsEmpty(Count->SumValue)) return String();
      if (Footer->DisplayFormat().isEmpty()) return VarToStr(Count->SumValue);
      // Going through a BCD lets a count use numeric masks: #,##0 turns 12345 into 12,345 where
      // the comma is the thousands separator.
      return FormatBcd(Footer->DisplayFormat(), VarToBcd(Count->SumValue));
    }
    default: {
      // over no records the list may hold zeros: there is nothing to show
      if (!DataSet || (DataSet->Active() && DataSet->IsEmpty())) return String();
      // The same fallback as in EnsureSumValue. If the two differed, the lookup below would miss
      // the footer's entry and the cell would stay blank.
      TField* Field = DataSet->FindField(Footer->FieldName().isEmpty() ? Column->FieldName() : Footer->FieldName());
      TGroupOperation Operation = goSum;
      if (!Field || !aggregateOperation(Footer->ValueType(), Operation)) return String();
      TDBSum* Sum = FSumList->SumCollection()->GetSumByOpAndFName(Operation, Field->FieldName());
      return Sum ? aggregateText(Sum->SumValue, Field, Footer->DisplayFormat()) : String();
    }
  }
}

void TCustomDBGridEh::InvalidateFooter() {
  const Integer Last = FullRowCount() - 1;
  // Footer rows are the last ones, so the count runs upwards from the bottom: with 12 rows in full
  // and 2 of them footers, rows 11 and 10 are repainted.
  for (Integer I = 0; I < FullFooterRowCount(); ++I) InvalidateRow(Last - I);
}

// Only the list's stored settings: the aggregates belong to the grid's
// footers and the notices to the grid, and a copied collection would leave
// the footers pointing at freed entries.
void TCustomDBGridEh::SetSumList(TDBGridEhSumList* Value) {
  if (!Value || Value == FSumList) return;
  FSumList->SetExternalRecalc(Value->ExternalRecalc());
  FSumList->SetVirtualRecords(Value->VirtualRecords());
  // Set last, so that a list switched on here already works with the other two settings.
  FSumList->SetActive(Value->Active());
}

void TCustomDBGridEh::SumListChanged(TObject*) {
  // Active is tested before the dataset is used. While the dataset's controls are disabled the
  // scroll bars are left alone, but the footer is still marked for repainting.
  if (DataLink()->Active() && !DataLink()->DataSet()->ControlsDisabled()) UpdateScrollBars();
  InvalidateFooter();
}

void TCustomDBGridEh::SumListRecalcAll(TObject*) {
  if (OnSumListRecalcAll) OnSumListRecalcAll(FSumList);
}

void TCustomDBGridEh::SumListAfterRecalcAll(TObject*) {
  if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(FSumList);
}
