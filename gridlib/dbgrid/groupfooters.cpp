/*
 * Holds the footers of a grouped grid in three layers: a collection owned by a group level or by
 * the grouping itself, its footers, and in each footer one item per grid column. A setting an item
 * does not hold itself is looked up in its footer, and from there in the grouping. Changes travel
 * the other way and come in three kinds: look, values and structure. A total starts as an
 * unassigned Variant, takes in one record at a time through AggregateValue or AggregateValueOf,
 * becomes a result in FinalizeValue and a text in ConvertToDisplayText, in that order.
 */
#include "gridlib/dbgrid/groupfooters.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/fields.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"

#include <typeinfo>

namespace {

// An average without a display format of its own.
const char* const DefaultAverageFormat = "0.####";

// Answers nullptr both for no grid and for a control that is not an axis grid, so callers need one
// test only.
TGridAxisBarsEh* axisBarsOf(TComponent* Grid) {
  auto* AxisGrid = dynamic_cast<TCustomDBAxisGridEh*>(Grid);
  return AxisGrid ? AxisGrid->AxisBars() : nullptr;
}

// Static text, custom values and items without a total get no name in front of their text.
bool showsFunctionName(TGroupFooterValueTypeEh Type) {
  return Type == gfvSumEh || Type == gfvAvgEh || Type == gfvCountEh || Type == gfvMaxEh || Type == gfvMinEh;
}

}  // namespace

// ---------------------------------------------------------------------------
// TGridDataGroupFootersDefValuesEh

void TGridDataGroupFootersDefValuesEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupFootersDefValuesEh;
  Props.Add("ShowFunctionName", &T::ShowFunctionName, &T::SetShowFunctionName).Default(false);
  Props.Add("RunTimeCustomizable", &T::RunTimeCustomizable, &T::SetRunTimeCustomizable).Default(false);
}

// The setters are used here, so the grouping hears of the copy only when ShowFunctionName really
// differs.
void TGridDataGroupFootersDefValuesEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridDataGroupFootersDefValuesEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  SetRunTimeCustomizable(S->FRunTimeCustomizable);
  SetShowFunctionName(S->FShowFunctionName);
}

// The function name is part of each footer's text, so a change of this default counts as a change
// of values. Default values without a grouping just keep the setting.
void TGridDataGroupFootersDefValuesEh::SetShowFunctionName(bool Value) {
  if (Value == FShowFunctionName) return;
  FShowFunctionName = Value;
  if (FDataGroups) FDataGroups->FooterValuesChanged();
}

// ---------------------------------------------------------------------------
// TGridDataGroupFooterColumnItemEh

TGridDataGroupFooterColumnItemEh::TGridDataGroupFooterColumnItemEh(TCollection* Collection)
    : TCollectionItem(Collection),
      FLook(
          clWindow,
          [this]() -> std::optional<TColor> {
            // The parent colour and font are asked of the footer at each call instead of being
            // copied here, so they follow whatever the footer has at that moment. An item outside
            // a footer has no parent look.
            if (TGridDataGroupFooterEh* F = Footer()) return F->Color();
            return std::nullopt;
          },
          [this]() -> TFont* {
            TGridDataGroupFooterEh* F = Footer();
            return F ? F->Font() : nullptr;
          },
          [this] { ItemChanged(); }) {}

void TGridDataGroupFooterColumnItemEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupFooterColumnItemEh;
  Props.Add("Alignment", &T::Alignment, &T::SetAlignment).Default(taRightJustify);
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::isColorStored);
  Props.Add("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::isFontStored);
  Props.Add("ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  // The flag itself is never written. The value is written only while the flag is set, and loading
  // it through the setter raises the flag again.
  Props.Add("RunTimeCustomizable", &T::RunTimeCustomizable, &T::SetRunTimeCustomizable)
      .Stored(&T::RunTimeCustomizableStored);
  Props.Add("RunTimeCustomizableStored", &T::RunTimeCustomizableStored, &T::SetRunTimeCustomizableStored)
      .Stored(false);
  Props.Add("ShowFunctionName", &T::ShowFunctionName, &T::SetShowFunctionName).Stored(&T::IsShowFunctionNameStored);
  Props.Add("ShowFunctionNameStored", &T::ShowFunctionNameStored, &T::SetShowFunctionNameStored).Stored(false);
  Props.Add("Text", &T::Text, &T::SetText);
  Props.Add("ValueType", &T::ValueType, &T::SetValueType).Default(gfvNonEh);
}

void TGridDataGroupFooterColumnItemEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridDataGroupFooterColumnItemEh*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  SetAlignment(S->FAlignment);
  FLook.Assign(S->FLook);
  SetDisplayFormat(S->FDisplayFormat);
  SetValueType(S->FValueType);
  // These four are copied as plain fields because their setters would raise the stored flags,
  // turning a value the source merely inherits into one of this item's own. A footer being
  // assigned reports the change once, after its items are done.
  FShowFunctionName = S->FShowFunctionName;
  FShowFunctionNameStored = S->FShowFunctionNameStored;
  FRunTimeCustomizable = S->FRunTimeCustomizable;
  FRunTimeCustomizableStored = S->FRunTimeCustomizableStored;
}

TGridDataGroupFooterEh* TGridDataGroupFooterColumnItemEh::Footer() const {
  // only a footer's item collection makes these items
  auto* Items = static_cast<TGridDataGroupFooterColumnItemsEh*>(Collection());
  return Items ? Items->GetFooter() : nullptr;
}

void TGridDataGroupFooterColumnItemEh::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  ItemChanged();
}

// The totals stay as they are under a new format, so this is reported as a change of look, not of
// values.
void TGridDataGroupFooterColumnItemEh::SetDisplayFormat(const String& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  ItemChanged();
}

// Totals gathered for one type mean nothing for another (an average keeps a pair where a sum keeps
// a number), so this goes up as a change of values.
void TGridDataGroupFooterColumnItemEh::SetValueType(TGroupFooterValueTypeEh Value) {
  if (Value == FValueType) return;
  FValueType = Value;
  if (auto* Items = dynamic_cast<TGridDataGroupFooterColumnItemsEh*>(Collection())) Items->ItemValuesChanged();
}

// The text is the very value a gfvStaticTextEh item accumulates, hence a change of values rather
// than of look.
void TGridDataGroupFooterColumnItemEh::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  if (auto* Items = dynamic_cast<TGridDataGroupFooterColumnItemsEh*>(Collection())) Items->ItemValuesChanged();
}

// The item's own value wins, then the footer's, which in turn falls back on the grouping's
// default. Without a footer the answer is false.
bool TGridDataGroupFooterColumnItemEh::ShowFunctionName() const {
  if (FShowFunctionNameStored) return FShowFunctionName;
  TGridDataGroupFooterEh* F = Footer();
  return F && F->ShowFunctionName();
}

// An equal value is skipped only if it is already the item's own. Setting true where the footer
// already gives true still pins it, so a later false in the footer no longer reaches this item.
void TGridDataGroupFooterColumnItemEh::SetShowFunctionName(bool Value) {
  if (FShowFunctionNameStored && Value == FShowFunctionName) return;
  FShowFunctionNameStored = true;
  FShowFunctionName = Value;
  ItemChanged();
}

// The flag must be down before ShowFunctionName() is read, or the call would return the item's own
// field instead of the inherited value. Either way the field ends up with the inherited value: an
// item with its own false under a footer with true shows names once the flag is cleared, and
// raising the flag changes nothing visible at first.
void TGridDataGroupFooterColumnItemEh::SetShowFunctionNameStored(bool Value) {
  if (Value == FShowFunctionNameStored) return;
  FShowFunctionNameStored = false;
  FShowFunctionName = ShowFunctionName();
  FShowFunctionNameStored = Value;
  if (auto* Items = dynamic_cast<TGridDataGroupFooterColumnItemsEh*>(Collection())) Items->ItemValuesChanged();
}

bool TGridDataGroupFooterColumnItemEh::RunTimeCustomizable() const {
  return FRunTimeCustomizableStored ? FRunTimeCustomizable : DefaultRunTimeCustomizable();
}

void TGridDataGroupFooterColumnItemEh::SetRunTimeCustomizable(bool Value) {
  if (FRunTimeCustomizableStored && Value == FRunTimeCustomizable) return;
  FRunTimeCustomizableStored = true;
  FRunTimeCustomizable = Value;
}

// The inherited value is read directly, so the flag need not be cleared first as in
// SetShowFunctionNameStored. Nothing is reported, since no total or text made here depends on this
// setting.
void TGridDataGroupFooterColumnItemEh::SetRunTimeCustomizableStored(bool Value) {
  if (Value == FRunTimeCustomizableStored) return;
  FRunTimeCustomizable = DefaultRunTimeCustomizable();
  FRunTimeCustomizableStored = Value;
}

bool TGridDataGroupFooterColumnItemEh::DefaultRunTimeCustomizable() const {
  TGridDataGroupFooterEh* F = Footer();
  return F && F->RunTimeCustomizable();
}

void TGridDataGroupFooterColumnItemEh::ItemChanged() {
  if (TGridDataGroupFooterEh* F = Footer()) F->FooterChanged();
}

// A footer node keeps its values by column index. A column added after the node's values were laid
// out lies past their end: with 5 values, index 5 answers unassigned instead of reading beyond
// them.
Variant TGridDataGroupFooterColumnItemEh::AggrValue(TGroupDataTreeNodeEh* FooterNode) const {
  if (!FColumn || !FooterNode) return Unassigned();
  const Integer Index = FColumn->Index();
  return Index < FooterNode->FooterValueCount() ? FooterNode->GetFooterValues(Index) : Unassigned();
}

// Reads the dataset's current record, so the caller must have made the wanted record current. A
// column without a field counts as a missing value.
Variant TGridDataGroupFooterColumnItemEh::currentValue() const {
  TField* Field = FColumn ? FColumn->Field() : nullptr;
  return Field ? Field->Value() : Null();
}

void TGridDataGroupFooterColumnItemEh::AggregateValue(Variant& AValue, TGroupDataTreeNodeEh* Node) {
  // most items of a footer total nothing: no field read for them
  if (FValueType == gfvNonEh) {
    AValue = Null();
    return;
  }
  AggregateValueOf(AValue, currentValue(), Node);
}

// Does the same step for a caller that already has the record's value, with no field read. AValue
// is the running total, both read and written. The event gets the first say, and the built-in step
// runs only if the event did not report the value as processed.
void TGridDataGroupFooterColumnItemEh::AggregateValueOf(Variant& AValue, const Variant& V, TGroupDataTreeNodeEh* Node) {
  if (FValueType == gfvNonEh) {
    AValue = Null();
    return;
  }
  if (CheckCustomAggregateValue(AValue, Node)) return;
  AccumulateValue(AValue, V);
}

// Takes the two events as member pointers, so one body serves both the aggregate and the finalize
// hook. The answer leans towards true: a handler on either the grid or the column is enough.
template <typename Event>
bool TGridDataGroupFooterColumnItemEh::hasHook(Event TColumnEh::*ColumnEvent, Event TCustomDBGridEh::*GridEvent) const {
  // a descendant may answer the hook itself
  if (typeid(*this) != typeid(TGridDataGroupFooterColumnItemEh)) return true;
  TCustomDBGridEh* Grid = dataGrid();
  // The events are raised through the data grid, so without one no handler can run.
  if (!Grid) return false;
  auto* Column = dynamic_cast<TColumnEh*>(FColumn);
  return Assigned(Grid->*GridEvent) || (Column && Assigned(Column->*ColumnEvent));
}

bool TGridDataGroupFooterColumnItemEh::HasCustomAggregateHook() const {
  return hasHook(&TColumnEh::OnDataGroupFooterAggregateValue, &TCustomDBGridEh::OnDataGroupFooterAggregateValue);
}

bool TGridDataGroupFooterColumnItemEh::HasCustomFinalizeHook() const {
  return hasHook(&TColumnEh::OnDataGroupFooterFinalizeValue, &TCustomDBGridEh::OnDataGroupFooterFinalizeValue);
}

// An unassigned AValue means no record was seen yet, while Null means the records so far had no
// value. The two must stay distinct, because the first record sets up the running total and the
// later ones only add to it. Missing values never change a total that has begun.
void TGridDataGroupFooterColumnItemEh::AccumulateValue(Variant& AValue, const Variant& V) {
  const bool First = VarIsEmpty(AValue);
  const bool Missing = VarIsNull(V);
  switch (FValueType) {
    case gfvNonEh: break;
    case gfvSumEh:
      // The first value is taken even when Null, so a group with nothing but missing values sums
      // to Null, not 0. The values Null, 5, Null, 7 give Null, 5, 5, 12 in turn.
      if (First || VarIsNull(AValue))
        AValue = First || !Missing ? V : AValue;
      else if (!Missing)
        AValue = AValue + V;
      break;
    case gfvAvgEh:
      // An average runs as a pair of sum and count, since a finished average could not take in
      // another record. The values 4, Null, 8 make (4, 1), (4, 1), (12, 2), and a missing first
      // value makes (Null, 0).
      if (First) {
        AValue = Missing ? VarArrayOf({Null(), Variant(0)}) : VarArrayOf({V, Variant(1)});
      } else if (!Missing) {
        const Variant Sum = VarArrayGet(AValue, 0);
        // The sum is still Null while only missing values came before, so the first real value
        // replaces it instead of being added to Null.
        VarArrayPut(AValue, VarIsNull(Sum) ? V : Sum + V, 0);
        VarArrayPut(AValue, VarArrayGet(AValue, 1) + Variant(1), 1);
      }
      break;
    case gfvCountEh:
      // Counts the records that have a value, not all records: Null, "a", "b" give 0, 1, 2.
      if (First)
        AValue = Variant(Missing ? 0 : 1);
      else if (!Missing)
        AValue = AValue + Variant(1);
      break;
    case gfvMaxEh:
      // A Null maximum is replaced outright, so Null is never put to the comparison. The values
      // Null, 3, 9, 4 give Null, 3, 9, 9.
      if (First || (!Missing && (VarIsNull(AValue) || AValue < V))) AValue = V;
      break;
    case gfvMinEh:
      if (First || (!Missing && (VarIsNull(AValue) || AValue > V))) AValue = V;
      break;
    // The record's value is ignored here and in the custom case. The text is still set by a
    // record, so a total that saw none stays unassigned.
    case gfvStaticTextEh: AValue = Variant(FText); break;
    case gfvCustomEh: AValue = Variant("Custom"); break;
  }
}

// To be called after the last record. Once an average is finalized its pair is gone, so
// AccumulateValue must not be given the result again. The event can replace the built-in step,
// except for an item that totals nothing.
void TGridDataGroupFooterColumnItemEh::FinalizeValue(Variant& AValue) {
  if (FValueType != gfvNonEh && CheckCustomFinalizeValue(AValue)) return;
  FinalizeOwnValue(AValue);
}

void TGridDataGroupFooterColumnItemEh::FinalizeOwnValue(Variant& AValue) {
  if (FValueType == gfvAvgEh && VarIsArray(AValue)) {
    // The pair (12, 2) becomes 6, while (Null, 0) becomes Null, which also avoids dividing by
    // zero. An average that saw no record is no array and stays unassigned.
    const Variant Count = VarArrayGet(AValue, 1);
    AValue = Count == Variant(0) ? Null() : VarArrayGet(AValue, 0) / Count;
  } else if (FValueType == gfvCountEh && VarIsEmpty(AValue)) {
    // Without any record a count is 0, whereas a sum, maximum or minimum stays unassigned.
    AValue = Variant(0);
  }
}

// Works on a copy, so the event may alter the value before it is converted without touching the
// stored total. A text the event supplies is final: neither a format nor a function name is
// applied to it.
String TGridDataGroupFooterColumnItemEh::ConvertToDisplayText(const Variant& AValue) {
  Variant Value = AValue;
  String Text;
  if (FValueType != gfvNonEh && CheckCustomConvertToDisplayText(Value, Text)) return Text;
  // The column's own format is a fallback for sums, maxima and minima only, results of the same
  // kind as the field's values.
  const String Format = FDisplayFormat.isEmpty() && FColumn ? FColumn->DisplayFormat() : FDisplayFormat;
  TField* Field = FColumn ? FColumn->Field() : nullptr;
  // Without a field the value is shown plainly, and the item's display format is not used, not
  // even for a count.
  if (!Field) {
    Text = VarToStr(Value);
  } else {
    switch (FValueType) {
      case gfvSumEh:
      case gfvMaxEh:
      case gfvMinEh: Text = FormatFieldValueEh(Value, Field, Format); break;
      case gfvAvgEh:
        // The column's format is passed over on purpose of the result: a column of whole numbers
        // still shows an average with up to four decimals unless the item has a format of its own.
        Text = FormatFieldValueEh(Value, Field,
                                  FDisplayFormat.isEmpty() ? String::fromLatin1(DefaultAverageFormat) : FDisplayFormat);
        break;
      case gfvCountEh:
        // Only a real number can go through AsDouble, so an unassigned or Null count is turned
        // into text directly.
        Text = FDisplayFormat.isEmpty() || VarIsClear(Value) || VarIsNull(Value)
                   ? VarToStr(Value)
                   : FormatFloat(FDisplayFormat, Value.AsDouble());
        break;
      default: Text = VarToStr(Value); break;
    }
  }
  if (!ShowFunctionName() || !showsFunctionName(FValueType)) return Text;
  TCustomDBGridEh* Grid = dataGrid();
  if (!Grid || !Grid->Center()) return Text;
  // The name goes straight in front of the text, so any space or colon between them has to come
  // with the name.
  return Grid->Center()->GetGroupFooterFunctionNames(FValueType) + Text;
}

// Climbs from the item through footer and collection to the grouping's grid. Any missing step, or
// a grid of another kind, gives nullptr, and then no events are raised.
TCustomDBGridEh* TGridDataGroupFooterColumnItemEh::dataGrid() const {
  TGridDataGroupFooterEh* F = Footer();
  TGridDataGroupFootersEh* Footers = F ? F->FootersCollection() : nullptr;
  return dynamic_cast<TCustomDBGridEh*>(Footers ? Footers->GetGrid() : nullptr);
}

// Processed starts as false, so without a data grid the built-in step runs. A column that is not a
// TColumnEh reaches the grid as nullptr. The two checks below work the same way.
bool TGridDataGroupFooterColumnItemEh::CheckCustomAggregateValue(Variant& AValue, TGroupDataTreeNodeEh* Node) {
  bool Processed = false;
  if (TCustomDBGridEh* Grid = dataGrid())
    Grid->DoDataGroupFooterAggregateValue(dynamic_cast<TColumnEh*>(FColumn), Footer(), this, AValue, Node, Processed);
  return Processed;
}

bool TGridDataGroupFooterColumnItemEh::CheckCustomFinalizeValue(Variant& AValue) {
  bool Processed = false;
  if (TCustomDBGridEh* Grid = dataGrid())
    Grid->DoDataGroupFooterFinalizeValue(dynamic_cast<TColumnEh*>(FColumn), Footer(), this, AValue, Processed);
  return Processed;
}

bool TGridDataGroupFooterColumnItemEh::CheckCustomConvertToDisplayText(Variant& AValue, String& DisplayValue) {
  bool Processed = false;
  if (TCustomDBGridEh* Grid = dataGrid())
    Grid->DoDataGroupFooterToDisplayText(dynamic_cast<TColumnEh*>(FColumn), Footer(), this, AValue, DisplayValue,
                                         Processed);
  return Processed;
}

// Adds the field name in brackets, as in "Grid1.DataGrouping.Footers[0][Price]", to tell the items
// of one footer apart.
String TGridDataGroupFooterColumnItemEh::GetDisplayName() {
  TGridDataGroupFooterEh* F = Footer();
  if (!F) return TCollectionItem::GetDisplayName();
  String Name = F->DisplayName();
  if (FColumn && !FColumn->FieldName().isEmpty()) Name += QStringLiteral("[") + FColumn->FieldName() + QStringLiteral("]");
  return Name;
}

// ---------------------------------------------------------------------------
// TGridDataGroupFooterColumnItemsEh

Integer TGridDataGroupFooterColumnItemsEh::ItemIndexByColumn(TAxisBarEh* Column) const {
  // Answers the first match, or -1 for a column without an item, which ColumnsChanged takes as the
  // sign to insert one.
  for (Integer I = 0; I < Count(); ++I)
    if (GetItem(I)->Column() == Column) return I;
  return -1;
}

// Items are matched by position and none is created or removed, so each keeps the column it is
// tied to and takes over settings only.
void TGridDataGroupFooterColumnItemsEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TCollection*>(Source);
  if (!S) return TCollection::Assign(Source);
  BeginUpdate();
  // Ends the update on every way out, also when assigning an item throws.
  const TScopeExit Done([this] { EndUpdate(); });
  // a layout stored from a wider grid brings more items: the common ones count
  const Integer Common = std::min(Count(), S->Count());
  for (Integer I = 0; I < Common; ++I) Items(I)->Assign(S->Items(I));
}

TPersistent* TGridDataGroupFooterColumnItemsEh::GetOwner() { return FOwner; }

void TGridDataGroupFooterColumnItemsEh::ItemValuesChanged() {
  if (FOwner) FOwner->ValuesChanged();
}

void TGridDataGroupFooterColumnItemsEh::UpdateParentFonts() {
  for (Integer I = 0; I < Count(); ++I) GetItem(I)->UpdateParentFont();
}

// ---------------------------------------------------------------------------
// TGridDataGroupFooterEh

TGridDataGroupFooterEh::TGridDataGroupFooterEh(TCollection* Collection)
    : TCollectionItem(Collection),
      FColumnItems(new TGridDataGroupFooterColumnItemsEh(this, TGridDataGroupFooterColumnItemEh::StaticClass())),
      FLook(
          clWindow, [this] { return parentColor(); }, [this] { return parentFont(); },
          [this] {
            // The column items take their parent font from this footer, so they are brought up to
            // date before the change is reported.
            FColumnItems->UpdateParentFonts();
            FooterChanged();
          }) {
  TGridDataGroupFootersEh* Footers = FootersCollection();
  if (!Footers) return;
  TComponent* Grid = Footers->GetGrid();
  // While the grid is loading, its columns may not be complete. ColumnsLoaded ties the items to
  // the columns in that case.
  if (Grid && !Grid->ComponentState().Contains(csLoading))
    if (TGridAxisBarsEh* Bars = axisBarsOf(Grid)) ColumnsChanged(Bars);
  // Puts the new footer into the collection's list of visible footers and tells the grouping.
  Footers->FooterStructureChanged();
}

TGridDataGroupFooterEh::~TGridDataGroupFooterEh() { FColumnItems->Free(); }

void TGridDataGroupFooterEh::BeforeDestruction() {
  // The collection is fetched first, as the base call may take the footer out of it. It is told
  // afterwards, so that its list of visible footers is rebuilt once that has happened.
  TGridDataGroupFootersEh* Footers = FootersCollection();
  TCollectionItem::BeforeDestruction();
  if (Footers) Footers->FooterStructureChanged();
}

void TGridDataGroupFooterEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupFooterEh;
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::isColorStored);
  Props.Add<T>("ColumnItems", &T::ColumnItems, &T::SetColumnItems).Stored(&T::isColumnItemsStored);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::isFontStored);
  Props.Add("ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("RunTimeCustomizable", &T::RunTimeCustomizable, &T::SetRunTimeCustomizable)
      .Stored(&T::RunTimeCustomizableStored);
  Props.Add("RunTimeCustomizableStored", &T::RunTimeCustomizableStored, &T::SetRunTimeCustomizableStored)
      .Stored(false);
  Props.Add("ShowFunctionName", &T::ShowFunctionName, &T::SetShowFunctionName).Stored(&T::ShowFunctionNameStored);
  Props.Add("ShowFunctionNameStored", &T::ShowFunctionNameStored, &T::SetShowFunctionNameStored).Stored(false);
  Props.Add("Visible", &T::Visible, &T::SetVisible);
}

// The settings and their stored flags are copied as fields, so an inherited value stays inherited.
// The closing ValuesChanged makes up for the notifications their setters would have sent.
void TGridDataGroupFooterEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridDataGroupFooterEh*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  FLook.Assign(S->FLook);
  SetVisible(S->FVisible);
  FColumnItems->Assign(S->FColumnItems);
  FShowFunctionName = S->FShowFunctionName;
  FShowFunctionNameStored = S->FShowFunctionNameStored;
  FRunTimeCustomizable = S->FRunTimeCustomizable;
  FRunTimeCustomizableStored = S->FRunTimeCustomizableStored;
  ValuesChanged();
}

TGridDataGroupFootersEh* TGridDataGroupFooterEh::FootersCollection() const {
  return dynamic_cast<TGridDataGroupFootersEh*>(Collection());
}

// ColumnsLoaded matches stored items to columns purely by position, so the items are written only
// when the grid's columns are customized.
bool TGridDataGroupFooterEh::isColumnItemsStored() const {
  TGridDataGroupFootersEh* Footers = FootersCollection();
  TGridAxisBarsEh* Bars = Footers ? axisBarsOf(Footers->GetGrid()) : nullptr;
  return Bars && Bars->State() == csCustomized;
}

// Footers of a level take the level's default colour, those owned by the grouping take the
// grouping's. The parent font below is chosen in the same way.
std::optional<TColor> TGridDataGroupFooterEh::parentColor() const {
  TGridDataGroupFootersEh* Footers = FootersCollection();
  if (!Footers) return std::nullopt;
  if (TGridDataGroupLevelEh* Level = Footers->GroupLevel()) return Level->GetDefaultFooterColor();
  if (TGridDataGroupsEh* Groups = Footers->Groups()) return Groups->GetDefaultFooterColor();
  return std::nullopt;
}

TFont* TGridDataGroupFooterEh::parentFont() const {
  TGridDataGroupFootersEh* Footers = FootersCollection();
  if (!Footers) return nullptr;
  if (TGridDataGroupLevelEh* Level = Footers->GroupLevel()) return Level->GetDefaultFooterFont();
  if (TGridDataGroupsEh* Groups = Footers->Groups()) return Groups->GetDefaultFooterFont();
  return nullptr;
}

// The footer's own font comes first because the items derive theirs from it. The font returned
// here is not needed.
void TGridDataGroupFooterEh::UpdateParentFont() {
  FLook.Font();
  FColumnItems->UpdateParentFonts();
}

// A hidden footer drops out of the visible list, which alters how many footers there are to show,
// so this is a change of structure rather than of look.
void TGridDataGroupFooterEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (TGridDataGroupFootersEh* Footers = FootersCollection()) Footers->FooterStructureChanged();
}

// This is where the lookup started by a column item ends: in the defaults of the grouping, reached
// through either kind of owner.
bool TGridDataGroupFooterEh::ShowFunctionName() const {
  if (FShowFunctionNameStored) return FShowFunctionName;
  TGridDataGroupFootersEh* Footers = FootersCollection();
  TGridDataGroupsEh* Groups = Footers ? Footers->GetMasterGroups() : nullptr;
  return Groups && Groups->FootersDefValues()->ShowFunctionName();
}

void TGridDataGroupFooterEh::SetShowFunctionName(bool Value) {
  if (FShowFunctionNameStored && Value == FShowFunctionName) return;
  FShowFunctionNameStored = true;
  FShowFunctionName = Value;
  FooterChanged();
}

void TGridDataGroupFooterEh::SetShowFunctionNameStored(bool Value) {
  if (Value == FShowFunctionNameStored) return;
  // Cleared first so that the next line reads the grouping's default and not this footer's own
  // field.
  FShowFunctionNameStored = false;
  FShowFunctionName = ShowFunctionName();
  FShowFunctionNameStored = Value;
  ValuesChanged();
}

bool TGridDataGroupFooterEh::RunTimeCustomizable() const {
  return FRunTimeCustomizableStored ? FRunTimeCustomizable : DefaultRunTimeCustomizable();
}

void TGridDataGroupFooterEh::SetRunTimeCustomizable(bool Value) {
  if (FRunTimeCustomizableStored && Value == FRunTimeCustomizable) return;
  FRunTimeCustomizableStored = true;
  FRunTimeCustomizable = Value;
}

void TGridDataGroupFooterEh::SetRunTimeCustomizableStored(bool Value) {
  if (Value == FRunTimeCustomizableStored) return;
  FRunTimeCustomizable = DefaultRunTimeCustomizable();
  FRunTimeCustomizableStored = Value;
}

bool TGridDataGroupFooterEh::DefaultRunTimeCustomizable() const {
  TGridDataGroupFootersEh* Footers = FootersCollection();
  TGridDataGroupsEh* Groups = Footers ? Footers->GetMasterGroups() : nullptr;
  return Groups && Groups->FootersDefValues()->RunTimeCustomizable();
}

void TGridDataGroupFooterEh::ColumnsLoaded(TGridAxisBarsEh* Columns) {
  // items stored for columns the grid no longer has are dropped, so that a
  // layout from a wider grid still loads
  while (FColumnItems->Count() > Columns->Count()) FColumnItems->Delete(FColumnItems->Count() - 1);
  // After the trimming each index is valid for the columns too. If there are fewer items than
  // columns, the remaining columns get none here; ColumnsChanged is what adds them.
  for (Integer I = 0; I < FColumnItems->Count(); ++I) {
    TGridDataGroupFooterColumnItemEh* Item = FColumnItems->GetItem(I);
    Item->SetColumn(Columns->AxisBar(I));
    Item->SetFieldName(Columns->AxisBar(I)->FieldName());
  }
}

// Brings the items to exactly one per column, in column order, keeping the settings of items whose
// column is still there. With columns A, B, C and items for A, C, X, the item for X is deleted,
// one for B is inserted at 1, and C then already stands at 2. Answers whether anything changed and
// leaves telling the grouping to the caller.
bool TGridDataGroupFooterEh::ColumnsChanged(TGridAxisBarsEh* Columns) {
  bool Changed = false;
  // Runs backwards so that a deletion does not shift the items still to be checked.
  for (Integer I = FColumnItems->Count() - 1; I >= 0; --I)
    if (!Columns->CheckItemInList(FColumnItems->GetItem(I)->Column())) {
      FColumnItems->Delete(I);
      Changed = true;
    }
  for (Integer I = 0; I < Columns->Count(); ++I) {
    TAxisBarEh* Column = Columns->AxisBar(I);
    const Integer J = FColumnItems->ItemIndexByColumn(Column);
    if (J == I) {
      TGridDataGroupFooterColumnItemEh* Item = FColumnItems->GetItem(I);
      if (Item->FieldName() == Column->FieldName()) continue;
      Item->SetFieldName(Column->FieldName());
    } else if (J == -1) {
      auto* Item = static_cast<TGridDataGroupFooterColumnItemEh*>(FColumnItems->Insert(I));
      Item->SetColumn(Column);
      Item->SetFieldName(Column->FieldName());
    } else {
      // Moving the item rather than making a new one keeps its value type, format and look.
      FColumnItems->GetItem(J)->SetIndex(I);
    }
    Changed = true;
  }
  return Changed;
}

// Drops the item of one given column even while the grid still lists that column, when
// ColumnsChanged would keep it.
bool TGridDataGroupFooterEh::ColumnDeleting(TAxisBarEh* Column) {
  bool Changed = false;
  for (Integer I = FColumnItems->Count() - 1; I >= 0; --I)
    if (FColumnItems->GetItem(I)->Column() == Column) {
      FColumnItems->Delete(I);
      Changed = true;
    }
  return Changed;
}

void TGridDataGroupFooterEh::FooterChanged() {
  if (TGridDataGroupFootersEh* Footers = FootersCollection()) Footers->FooterChanged();
}

void TGridDataGroupFooterEh::ValuesChanged() {
  if (TGridDataGroupFootersEh* Footers = FootersCollection()) Footers->FooterValuesChanged();
}

String TGridDataGroupFooterEh::GetDisplayName() {
  TGridDataGroupFootersEh* Footers = FootersCollection();
  TComponent* Grid = Footers ? Footers->GetGrid() : nullptr;
  if (!Grid) return TCollectionItem::GetDisplayName();
  String Name = Grid->Name() + QStringLiteral(".DataGrouping");
  if (Footers->Groups()) Name += QStringLiteral(".Footers[") + QString::number(Index()) + QStringLiteral("]");
  return Name;
}

// ---------------------------------------------------------------------------
// TGridDataGroupFootersEh

TGridDataGroupLevelEh* TGridDataGroupFootersEh::GroupLevel() const {
  // The owner is either a level or the grouping, so at most one of GroupLevel and Groups answers
  // non-null, and that tells the two kinds of collection apart.
  return dynamic_cast<TGridDataGroupLevelEh*>(FOwner);
}

TGridDataGroupsEh* TGridDataGroupFootersEh::Groups() const { return dynamic_cast<TGridDataGroupsEh*>(FOwner); }

// Finds the grouping for both kinds of owner: directly, or through the level.
TGridDataGroupsEh* TGridDataGroupFootersEh::GetMasterGroups() const {
  if (TGridDataGroupsEh* G = Groups()) return G;
  TGridDataGroupLevelEh* Level = GroupLevel();
  return Level ? Level->DataGroups() : nullptr;
}

TComponent* TGridDataGroupFootersEh::GetGrid() const {
  TGridDataGroupsEh* Master = GetMasterGroups();
  return Master ? Master->GridControl() : nullptr;
}

// The list keeps the collection's order and does not own its footers, so it must be rebuilt
// whenever a footer comes, goes or changes its visibility.
void TGridDataGroupFootersEh::RebuildVisibleFooters() {
  FVisibleFooters.clear();
  for (Integer I = 0; I < Count(); ++I)
    if (GetFooter(I)->Visible()) FVisibleFooters.push_back(GetFooter(I));
}

void TGridDataGroupFootersEh::UpdateParentFonts() {
  for (Integer I = 0; I < Count(); ++I) GetFooter(I)->UpdateParentFont();
}

// A level is told through LevelChanged. For the grouping's own footers redrawing the grid is
// enough.
void TGridDataGroupFootersEh::FooterChanged() {
  if (TGridDataGroupLevelEh* Level = GroupLevel())
    Level->LevelChanged();
  else if (TGridDataGroupsEh* G = Groups())
    G->InvalidateGrid();
}

// Goes to the grouping for both kinds of owner, unlike FooterChanged, which stops at the level.
void TGridDataGroupFootersEh::FooterValuesChanged() {
  if (TGridDataGroupsEh* Master = GetMasterGroups()) Master->FooterValuesChanged();
}

void TGridDataGroupFootersEh::FooterStructureChanged() {
  // Must come before the grouping is told, so that whatever it does in response finds the new list
  // of visible footers.
  RebuildVisibleFooters();
  if (TGridDataGroupsEh* Master = GetMasterGroups()) Master->FooterStructureChanged();
}
