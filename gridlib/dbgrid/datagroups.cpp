/*
 * Keeps the settings that group a data grid's rows and turns a change in them into a repaint, a
 * re-sort, or a rebuild of the footers or the group tree. The groups object owns the levels, the
 * shared footers, the defaults and the node tree; a colour, font or row setting that a level has
 * not set itself is answered by the groups object, whose own colour and font follow the grid. A
 * level is active once it has a column, and column changes travel through the collection's Update
 * to GroupLevelsChanged, which compares the levels with the recorded active list. The TDBGridEh
 * classes add columns found by name, events and the link to the memory table. Column names read
 * while the grid loads are parked until Loaded resolves them, so Loaded must run after the columns
 * exist.
 */
#include "gridlib/dbgrid/datagroups.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "gridlib/base/memtableintf.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/dialogs.h"

namespace {

// Copies Source into Font without its change event.
void assignQuietly(TFont* Font, TFont* Source) {
  // The handler has to be off during the copy: Font() copies the parent's font while following it,
  // and a change event there would reach fontChanged and end the following.
  const TNotifyEvent Saved = Font->OnChange;
  Font->OnChange = TNotifyEvent();
  Font->Assign(Source);
  Font->OnChange = Saved;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDataGroupLookEh

TDataGroupLookEh::TDataGroupLookEh(TColor AColor, std::function<std::optional<TColor>()> ParentColor,
                                   std::function<TFont*()> ParentFont, std::function<void()> Changed)
    : FParentColorOf(std::move(ParentColor)),
      FParentFontOf(std::move(ParentFont)),
      FChanged(std::move(Changed)),
      FColor(AColor),
      FFont(new TFont) {
  // Edits made directly on the font object, such as a new size, arrive at fontChanged without
  // passing through any setter of this class.
  FFont->OnChange = TNotifyEvent(this, &TDataGroupLookEh::fontChanged);
}

TDataGroupLookEh::~TDataGroupLookEh() { delete FFont; }

// While following, the parent's colour wins; FColor is the fallback when the callback has no
// parent to ask.
TColor TDataGroupLookEh::Color() const {
  if (!FParentColor) return FColor;
  return FParentColorOf().value_or(FColor);
}

void TDataGroupLookEh::SetColor(TColor Value) {
  // Setting the colour already held in FColor still counts while the parent is followed, because
  // it makes that colour the level's own and stops the following.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  FChanged();
}

// FColor is left alone, so turning the following off brings back the last own colour rather than a
// copy of the parent's.
void TDataGroupLookEh::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  FChanged();
}

// While it follows the parent, the font is kept a copy of the parent's.
TFont* TDataGroupLookEh::Font() const {
  // The copy is refreshed on each call, so a font pointer kept by a caller can lag behind the
  // parent until Font() is called again. Without a parent font the last copy stays.
  if (FParentFont)
    if (TFont* Parent = FParentFontOf()) assignQuietly(FFont, Parent);
  return FFont;
}

// Any change that was not made by assignQuietly turns the font into an own one.
void TDataGroupLookEh::fontChanged(TObject*) {
  FParentFont = false;
  FChanged();
}

void TDataGroupLookEh::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  // Called for its side effect: when the following is being switched off, FFont first takes the
  // parent's present font, so the look does not jump back to an older copy.
  Font();
  FParentFont = Value;
  FChanged();
}

// A source that follows its parent passes on only that fact, not the colour or font it shows at
// the moment. SetColor clears the parent flag itself, so no separate call is needed for it.
void TDataGroupLookEh::Assign(const TDataGroupLookEh& Source) {
  if (Source.FParentColor)
    SetParentColor(true);
  else
    SetColor(Source.FColor);
  if (Source.FParentFont)
    SetParentFont(true);
  else
    SetFont(Source.FFont);
}

// Valid indexes run from 0 to Count - 1; with a Count of 0 every index raises the error.
void CheckGroupListIndexEh(Integer Index, Integer Count) {
  if (Index < 0 || Index >= Count) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// ---------------------------------------------------------------------------
// TGridGroupLinePenEh

void TGridGroupLinePenEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridGroupLinePenEh;
  Props.Add("Color", &T::Color, &T::SetColor).Default(clDefault);
  Props.Add("Width", &T::Width, &T::SetWidth).Default(1);
}

void TGridGroupLinePenEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridGroupLinePenEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  // The getters are read, not the fields, so the pen takes over what the source answers; the
  // setters compare with the getters in the same way.
  SetColor(S->GetColor());
  SetWidth(S->GetWidth());
}

void TGridGroupLinePenEh::SetColor(TColor Value) {
  if (Value == GetColor()) return;
  FColor = Value;
  changed();
}

void TGridGroupLinePenEh::SetWidth(Integer Value) {
  if (Value == GetWidth()) return;
  FWidth = Value;
  changed();
}

void TGridGroupLinePenEh::changed() {
  // A pen whose owner has no groups object just stores its values, as there is no grid to repaint.
  if (FOwner && FOwner->DataGroups()) FOwner->DataGroups()->InvalidateGrid();
}

// ---------------------------------------------------------------------------
// TGridDataGroupRowDefValuesEh

TGridDataGroupRowDefValuesEh::TGridDataGroupRowDefValuesEh(TGridDataGroupsEh* ADataGroups)
    : FBottomLine(new TGridGroupLinePenEh(this)), FDataGroups(ADataGroups) {}

TGridDataGroupRowDefValuesEh::~TGridDataGroupRowDefValuesEh() { delete FBottomLine; }

void TGridDataGroupRowDefValuesEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupRowDefValuesEh;
  Props.Add("FooterInGroupRow", &T::FooterInGroupRow, &T::SetFooterInGroupRow).Default(false);
  Props.Add("RowHeight", &T::RowHeight, &T::SetRowHeight).Default(0);
  Props.Add("RowLines", &T::RowLines, &T::SetRowLines).Default(0);
  Props.Add<T>("BottomLine", &T::BottomLine, &T::SetBottomLine);
}

// The platform's assignment would refuse; a copy of the values is what a
// caller assigning defaults means.
void TGridDataGroupRowDefValuesEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridDataGroupRowDefValuesEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  // Going through the setters means that equal values cost nothing and that only a differing
  // FooterInGroupRow rebuilds the footers.
  SetFooterInGroupRow(S->FFooterInGroupRow);
  SetRowHeight(S->FRowHeight);
  SetRowLines(S->FRowLines);
  FBottomLine->Assign(S->FBottomLine);
}

void TGridDataGroupRowDefValuesEh::SetFooterInGroupRow(bool Value) {
  if (Value == FFooterInGroupRow) return;
  FFooterInGroupRow = Value;
  // This setting decides where footer values appear, so the tree's footers are rebuilt; the height
  // and line settings below need only InvalidateGrid, which in a TDBGridEhDataGroupsEh also has
  // the row heights updated.
  if (FDataGroups) FDataGroups->FooterStructureChanged();
}

void TGridDataGroupRowDefValuesEh::SetRowHeight(Integer Value) {
  if (Value == FRowHeight) return;
  FRowHeight = Value;
  if (FDataGroups) FDataGroups->InvalidateGrid();
}

void TGridDataGroupRowDefValuesEh::SetRowLines(Integer Value) {
  if (Value == FRowLines) return;
  FRowLines = Value;
  if (FDataGroups) FDataGroups->InvalidateGrid();
}

// ---------------------------------------------------------------------------
// TGridDataGroupLevelEh

TGridDataGroupLevelEh::TGridDataGroupLevelEh(TCollection* Collection)
    : TCollectionItem(Collection),
      FLook(
          clWindow,
          [this]() -> std::optional<TColor> {
            // The groups object is looked up on each request rather than captured, so a level
            // outside a levels collection gets no parent colour and falls back to its own
            // clWindow.
            if (TGridDataGroupsEh* Groups = DataGroups()) return Groups->Color();
            return std::nullopt;
          },
          [this]() -> TFont* {
            TGridDataGroupsEh* Groups = DataGroups();
            return Groups ? Groups->Font() : nullptr;
          },
          [this] { LevelChanged(); }),
      FFooters(new TGridDataGroupFootersEh(this, TGridDataGroupFooterEh::StaticClass())) {}

TGridDataGroupLevelEh::~TGridDataGroupLevelEh() {
  FFooters->Detach();
  FFooters->Free();
}

void TGridDataGroupLevelEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupLevelEh;
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::IsColorStored);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("FooterInGroupRow", &T::FooterInGroupRow, &T::SetFooterInGroupRow).Stored(&T::FooterInGroupRowStored);
  Props.Add<T>("Footers", &T::Footers, &T::SetFooters).Stored(&T::IsFootersStored);
  Props.Add("ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("ParentFooters", &T::ParentFooters, &T::SetParentFooters).Default(true);
  Props.Add("RowHeight", &T::RowHeight, &T::SetRowHeight).Stored(&T::RowHeightStored);
  // reading a streamed value sets its flag; the flags themselves are never written
  Props.Add("RowHeightStored", &T::RowHeightStored, &T::SetRowHeightStored).Stored(false);
  Props.Add("RowLines", &T::RowLines, &T::SetRowLines).Stored(&T::RowLinesStored);
  Props.Add("RowLinesStored", &T::RowLinesStored, &T::SetRowLinesStored).Stored(false);
  Props.Add("SortOrder", &T::SortOrder, &T::SetSortOrder).Default(soAscEh);
}

void TGridDataGroupLevelEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridDataGroupLevelEh*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  FLook.Assign(S->FLook);
  SetSortOrder(S->FSortOrder);
  // The row settings are copied as raw fields together with their flags. The setters would mark
  // every value as own, so a level that merely inherits a height would pass it on as a fixed one.
  // One LevelChanged at the end covers them all.
  FRowHeight = S->FRowHeight;
  FRowHeightStored = S->FRowHeightStored;
  FRowLines = S->FRowLines;
  FRowLinesStored = S->FRowLinesStored;
  FFooterInGroupRow = S->FFooterInGroupRow;
  FFooterInGroupRowStored = S->FFooterInGroupRowStored;
  FParentFooters = S->FParentFooters;
  LevelChanged();
}

// Null for a level that is not in a levels collection or whose collection has no groups object;
// callers then use the level's own values.
TGridDataGroupsEh* TGridDataGroupLevelEh::DataGroups() const {
  TGridDataGroupLevelsEh* Levels = GridDataGroupLevels();
  return Levels ? Levels->DataGroups() : nullptr;
}

TGridDataGroupLevelsEh* TGridDataGroupLevelEh::GridDataGroupLevels() const {
  return dynamic_cast<TGridDataGroupLevelsEh*>(Collection());
}

void TGridDataGroupLevelEh::SetColumn(TAxisBarEh* Value) {
  if (Value == FColumn) return;
  FColumn = Value;
  // Notifies the collection, whose Update leads to GroupLevelsChanged. A null column takes the
  // level out of the active list but leaves it in the collection.
  Changed(false);
}

TGridDataGroupRowDefValuesEh* TGridDataGroupLevelEh::rowDefaults() const {
  TGridDataGroupsEh* Groups = DataGroups();
  return Groups ? Groups->GroupRowDefValues() : nullptr;
}

// Gives a level its own value in place of the inherited one. A value equal to the stale own field
// still takes effect when the flag is off: with a default height of 20 and FRowHeight 0 but not
// stored, setting 0 sets the flag, and RowHeight() then answers 0 instead of 20.
template <typename T>
void TGridDataGroupLevelEh::storeOwn(T& Own, bool& Stored, T Value) {
  if (Stored && Own == Value) return;
  Stored = true;
  Own = Value;
  if (TGridDataGroupsEh* Groups = DataGroups()) Groups->FooterStructureChanged();
  LevelChanged();
}

// Own value if one is stored, else the groups object's default, else false; RowHeight and RowLines
// follow the same order with 0 at the end.
bool TGridDataGroupLevelEh::FooterInGroupRow() const {
  if (FFooterInGroupRowStored) return FFooterInGroupRow;
  TGridDataGroupRowDefValuesEh* Defaults = rowDefaults();
  return Defaults && Defaults->FooterInGroupRow();
}

void TGridDataGroupLevelEh::SetFooterInGroupRow(bool Value) {
  storeOwn(FFooterInGroupRow, FFooterInGroupRowStored, Value);
}

void TGridDataGroupLevelEh::SetFooterInGroupRowStored(bool Value) {
  if (Value == FFooterInGroupRowStored) return;
  // The flag is dropped first so that the getter on the next line answers the inherited value.
  // Without this, the getter would return the old own value and the copy would do nothing.
  FFooterInGroupRowStored = false;
  FFooterInGroupRow = FooterInGroupRow();
  FFooterInGroupRowStored = Value;
}

Integer TGridDataGroupLevelEh::RowHeight() const {
  if (FRowHeightStored) return FRowHeight;
  TGridDataGroupRowDefValuesEh* Defaults = rowDefaults();
  return Defaults ? Defaults->RowHeight() : 0;
}

void TGridDataGroupLevelEh::SetRowHeight(Integer Value) { storeOwn(FRowHeight, FRowHeightStored, Value); }

// Switching the flag on pins the default of that moment: with a default of 20, FRowHeight becomes
// 20 and stays so when the default later changes to 30. Switching it off overwrites the former own
// height with the default, so switching it on again does not bring the old one back.
void TGridDataGroupLevelEh::SetRowHeightStored(bool Value) {
  if (Value == FRowHeightStored) return;
  FRowHeightStored = false;
  FRowHeight = RowHeight();
  FRowHeightStored = Value;
}

Integer TGridDataGroupLevelEh::RowLines() const {
  if (FRowLinesStored) return FRowLines;
  TGridDataGroupRowDefValuesEh* Defaults = rowDefaults();
  return Defaults ? Defaults->RowLines() : 0;
}

void TGridDataGroupLevelEh::SetRowLines(Integer Value) { storeOwn(FRowLines, FRowLinesStored, Value); }

// Works as SetRowHeightStored does, on the number of text lines.
void TGridDataGroupLevelEh::SetRowLinesStored(bool Value) {
  if (Value == FRowLinesStored) return;
  FRowLinesStored = false;
  FRowLines = RowLines();
  FRowLinesStored = Value;
}

void TGridDataGroupLevelEh::SetSortOrder(TSortOrderEh Value) {
  if (Value == FSortOrder) return;
  FSortOrder = Value;
  // Sent past the collection's Update on purpose of cost: the set of active levels is unchanged,
  // so the nodes are only re-sorted, not deleted and rebuilt.
  if (TGridDataGroupLevelsEh* Levels = GridDataGroupLevels()) Levels->SortOrderChanged(this);
}

void TGridDataGroupLevelEh::SetFooters(TGridDataGroupFootersEh* Value) { FFooters->Assign(Value); }

bool TGridDataGroupLevelEh::IsFootersStored() const { return FFooters->Count() > 0; }

// The shared footers of the groups object are used while ParentFooters is on; the level's own list
// counts when it is off or when there is no groups object.
TGridDataGroupFootersEh* TGridDataGroupLevelEh::UsedFooters() const {
  TGridDataGroupsEh* Groups = DataGroups();
  return FParentFooters && Groups ? Groups->Footers() : FFooters;
}

TGridDataGroupFooterEh* TGridDataGroupLevelEh::GetVisibleFooter(Integer Index) const {
  TGridDataGroupFootersEh* Used = UsedFooters();
  CheckGroupListIndexEh(Index, Used->Count());
  return Used->GetFooter(Index);
}

Integer TGridDataGroupLevelEh::VisibleFootersCount() const { return UsedFooters()->Count(); }

// Position among the levels that have a column, which can be lower than the index in the
// collection. With levels A, B and C where A has no column, C is item 2 but has active index 1.
// The answer is -1 for an inactive level.
Integer TGridDataGroupLevelEh::activeIndex() const {
  TGridDataGroupsEh* Groups = DataGroups();
  if (!Groups) return -1;
  for (Integer I = 0; I < Groups->ActiveGroupLevelsCount(); ++I)
    if (Groups->GetActiveGroupLevels(I) == this) return I;
  return -1;
}

void TGridDataGroupLevelEh::CollapseNodes() {
  const Integer I = activeIndex();
  // The tree numbers group levels from 1, so active index 0 is tree level 1. An index of 0 or more
  // also proves that DataGroups() is not null.
  if (I >= 0) DataGroups()->GroupDataTree()->CollapseLevel(I + 1);
}

void TGridDataGroupLevelEh::ExpandNodes() {
  const Integer I = activeIndex();
  if (I >= 0) DataGroups()->GroupDataTree()->ExpandLevel(I + 1);
}

TColor TGridDataGroupLevelEh::GetDefaultFooterColor() {
  TGridDataGroupsEh* Groups = DataGroups();
  return Groups ? Groups->GetDefaultFooterColor() : Color();
}

TFont* TGridDataGroupLevelEh::GetDefaultFooterFont() {
  TGridDataGroupsEh* Groups = DataGroups();
  return Groups ? Groups->GetDefaultFooterFont() : Font();
}

// For a grid named Grid1 and a field City this gives Grid1.DataGrouping['City']. Either part may
// be absent; when both are, the platform's name for the item is used.
String TGridDataGroupLevelEh::GetDisplayName() {
  String Name;
  TGridDataGroupsEh* Groups = DataGroups();
  if (Groups && Groups->GridControl()) Name = Groups->GridControl()->Name() + QStringLiteral(".DataGrouping");
  if (FColumn && !FColumn->FieldName().isEmpty()) Name += QStringLiteral("['") + FColumn->FieldName() + QStringLiteral("']");
  return Name.isEmpty() ? TCollectionItem::GetDisplayName() : Name;
}

// The display value followed by the node's count, as in "Paris (12)".
String TGridDataGroupLevelEh::GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  return GroupDataTreeNode->DisplayValue() + QStringLiteral(" (") + QString::number(GroupDataTreeNode->Count()) +
         QStringLiteral(")");
}

Variant TGridDataGroupLevelEh::GetKeyValue() {
  if (OnGetKeyValue) {
    OnGetKeyValue(this);
    return Null();
  }
  // The value comes from the record the dataset is reading at this moment, so the caller must
  // first put the table on the wanted record, as GetKeyValueForViewRecNo does. No column, no field
  // or a closed dataset gives Null.
  TField* Field = FColumn ? FColumn->Field() : nullptr;
  if (!Field || !Field->DataSet() || !Field->DataSet()->Active()) return Null();
  return Field->Value();
}

String TGridDataGroupLevelEh::GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  return VarToStr(GroupDataTreeNode->KeyValue());
}

// ---------------------------------------------------------------------------
// TGridDataGroupLevelsEh

TPersistent* TGridDataGroupLevelsEh::GetOwner() { return FDataGroups; }

TCustomGridEh* TGridDataGroupLevelsEh::Grid() const { return FDataGroups ? FDataGroups->GridControl() : nullptr; }

TGridDataGroupLevelEh* TGridDataGroupLevelsEh::GetDataGroup(Integer Index) const {
  CheckGroupListIndexEh(Index, Count());
  return Items(Index);
}

void TGridDataGroupLevelsEh::SetDataGroup(Integer Index, TGridDataGroupLevelEh* Value) {
  // Copies into the existing level; the collection keeps its own item and Value stays the
  // caller's.
  GetDataGroup(Index)->Assign(Value);
}

void TGridDataGroupLevelsEh::UpdateParentFonts() {
  for (Integer I = 0; I < Count(); ++I) Items(I)->UpdateParentFont();
}

void TGridDataGroupLevelsEh::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  // The single entry for levels added, removed, moved or given another column; GroupLevelsChanged
  // works out whether any of it matters to the grouping.
  if (FDataGroups) FDataGroups->GroupLevelsChanged();
}

// Hands on the index in the active list, not in the collection. A level without a column matches
// nothing and only keeps its new order for later.
void TGridDataGroupLevelsEh::SortOrderChanged(TGridDataGroupLevelEh* Level) {
  if (!FDataGroups) return;
  for (Integer I = 0; I < FDataGroups->ActiveGroupLevelsCount(); ++I)
    if (FDataGroups->GetActiveGroupLevels(I) == Level) FDataGroups->ResortGroupLevel(I, Level->SortOrder());
}

// ---------------------------------------------------------------------------
// TGridDataGroupsEh

TGridDataGroupsEh::TGridDataGroupsEh(TCustomGridEh* AGrid)
    : FGridControl(AGrid),
      FLook(
          clWindow, [this]() -> std::optional<TColor> { return GetDefaultColor(); },
          [this] { return GetDefaultFont(); }, [this] { fontChanged(); }),
      FFooters(new TGridDataGroupFootersEh(this, TGridDataGroupFooterEh::StaticClass())),
      FFootersDefValues(new TGridDataGroupFootersDefValuesEh(this)),
      FGroupDataTree(new TGridGroupDataTreeEh(this, TGroupDataTreeNodeEh::StaticClass())),
      FGroupRowDefValues(new TGridDataGroupRowDefValuesEh(this)) {}

// The tree goes first: its nodes refer to the levels and footers.
TGridDataGroupsEh::~TGridDataGroupsEh() {
  FGroupDataTree->Clear();
  // The levels are created on first use, so there may be none to free.
  if (FGroupLevels) {
    FGroupLevels->Detach();
    FGroupLevels->Free();
  }
  FGroupDataTree->Free();
  FFooters->Detach();
  FFooters->Free();
  delete FFootersDefValues;
  delete FGroupRowDefValues;
}

void TGridDataGroupsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupsEh;
  Props.Add("Active", &T::Active, &T::SetActive).Default(false);
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::IsColorStored);
  Props.Add("DefaultStateExpanded", &T::DefaultStateExpanded, &T::SetDefaultStateExpanded).Default(false);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add<T>("Footers", &T::Footers, &T::SetFooters).Stored(&T::IsFootersStored);
  Props.Add<T>("FootersDefValues", &T::FootersDefValues, &T::SetFootersDefValues);
  Props.Add<T>("GroupLevels", &T::GroupLevels, &T::SetGroupLevels).Stored(&T::IsGroupLevelsStored);
  Props.Add("GroupPanelVisible", &T::GroupPanelVisible, &T::SetGroupPanelVisible).Default(false);
  Props.Add<T>("GroupRowDefValues", &T::GroupRowDefValues, &T::SetGroupRowDefValues);
  Props.Add("ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("ShiftFolldataGroupRow", &T::ShiftFolldataGroupRow, &T::SetShiftFolldataGroupRow).Default(true);
}

void TGridDataGroupsEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridDataGroupsEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FLook.Assign(S->FLook);
  FDefaultStateExpanded = S->FDefaultStateExpanded;
  SetShiftFolldataGroupRow(S->FShiftFolldataGroupRow);
  SetGroupPanelVisible(S->FGroupPanelVisible);
  groupLevels()->Assign(S->groupLevels());
  // Comes last so that grouping is switched on with its levels already in place, instead of being
  // built for an empty list first.
  SetActive(S->FActive);
}

TGridDataGroupLevelsEh* TGridDataGroupsEh::groupLevels() {
  // Created here and not in the constructor, where the virtual CreateGroupLevels would still
  // resolve to the base version and give levels of the base class.
  if (!FGroupLevels) FGroupLevels = CreateGroupLevels();
  return FGroupLevels;
}

TGridDataGroupLevelsEh* TGridDataGroupsEh::CreateGroupLevels() {
  return new TGridDataGroupLevelsEh(this, TGridDataGroupLevelEh::StaticClass());
}

void TGridDataGroupsEh::SetFooters(TGridDataGroupFootersEh* Value) { FFooters->Assign(Value); }

void TGridDataGroupsEh::SetFootersDefValues(TGridDataGroupFootersDefValuesEh* Value) {
  FFootersDefValues->Assign(Value);
}

void TGridDataGroupsEh::SetGroupRowDefValues(TGridDataGroupRowDefValuesEh* Value) {
  FGroupRowDefValues->Assign(Value);
}

bool TGridDataGroupsEh::IsFootersStored() const { return FFooters->Count() > 0; }

TGridDataGroupLevelEh* TGridDataGroupsEh::GetActiveGroupLevels(Integer Index) const {
  // The check comes before the cast to size_t, which would turn a negative index into a huge one.
  CheckGroupListIndexEh(Index, GetActiveGroupLevelsCount());
  return FActiveGroupLevels[size_t(Index)];
}

TColor TGridDataGroupsEh::GetDefaultColor() { return FGridControl ? FGridControl->Color() : FLook.Color(); }

TFont* TGridDataGroupsEh::GetDefaultFont() { return FGridControl ? FGridControl->Font() : nullptr; }

// Null when the grid is not a TCustomDBAxisGridEh or works without a memory table; callers must
// test for it.
IMemTableEh* TGridDataGroupsEh::MemTable() const {
  auto* Grid = dynamic_cast<TCustomDBAxisGridEh*>(FGridControl);
  return Grid ? Grid->IntMemTable() : nullptr;
}

void TGridDataGroupsEh::UpdateParentFont() {
  // The result is ignored: the call is made to refresh the copy of the grid's font, which the
  // levels then copy in turn.
  FLook.Font();
  groupLevels()->UpdateParentFonts();
}

// A font set from outside reaches every follower at once.
void TGridDataGroupsEh::fontChanged() {
  // FLook has one callback for all its changes, so this also runs when only the colour or a parent
  // flag changes.
  groupLevels()->UpdateParentFonts();
  FFooters->UpdateParentFonts();
  InvalidateGrid();
}

void TGridDataGroupsEh::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  ActiveChanged();
}

void TGridDataGroupsEh::SetGroupPanelVisible(bool Value) {
  if (Value == FGroupPanelVisible) return;
  FGroupPanelVisible = Value;
  ActiveGroupingStructChanged();
}

void TGridDataGroupsEh::SetShiftFolldataGroupRow(bool Value) {
  if (Value == FShiftFolldataGroupRow) return;
  FShiftFolldataGroupRow = Value;
  // the group rows' text moves: the grid lays its rows and columns out anew
  if (auto* Grid = dynamic_cast<TCustomDBAxisGridEh*>(FGridControl))
    Grid->LayoutChanged();
  else
    InvalidateGrid();
}

void TGridDataGroupsEh::InvalidateGrid() {
  if (FGridControl) FGridControl->Invalidate();
}

// Records the levels that have a column, and beside them those columns. The two lists always have
// equal length; the second lets firstChangedDepth notice that the same level now points at another
// column.
void TGridDataGroupsEh::RebuildActiveGroupLevels() {
  FActiveGroupLevels.clear();
  FActiveGroupColumns.clear();
  TGridDataGroupLevelsEh* Levels = groupLevels();
  for (int I = 0; I < Levels->Count(); ++I)
    if (TAxisBarEh* Column = Levels->Items(I)->Column()) {
      FActiveGroupLevels.push_back(Levels->Items(I));
      FActiveGroupColumns.push_back(Column);
    }
}

// Walks the levels with a column against the recorded list and returns the first active index that
// differs, or -1 when nothing does. Recorded A, B, C against A, C stops at index 1, where C stands
// in place of B; recorded A, B against A ends the loop at 1, which is not 2, and also returns 1.
Integer TGridDataGroupsEh::firstChangedDepth() {
  const Integer ActiveCount = GetActiveGroupLevelsCount();
  TGridDataGroupLevelsEh* Levels = groupLevels();
  Integer P = 0;
  for (int I = 0; I < Levels->Count(); ++I) {
    TGridDataGroupLevelEh* Level = Levels->Items(I);
    if (!Level->Column()) continue;
    // Recorded entries are only compared as pointers and must not be dereferenced here, since a
    // level just removed from the collection may already be gone.
    if (P >= ActiveCount || FActiveGroupLevels[size_t(P)] != Level || FActiveGroupColumns[size_t(P)] != Level->Column())
      return P;
    ++P;
  }
  return P == ActiveCount ? -1 : P;
}

void TGridDataGroupsEh::GroupLevelsChanged() {
  const Integer Depth = firstChangedDepth();
  // Changes that touch only levels without a column end here and leave the tree untouched.
  if (Depth < 0) return;
  // Must precede the rebuild of the active list, while the nodes still match it. The argument is a
  // tree level: a first difference at active index 1 is passed as 2.
  FGroupDataTree->DeleteRecordNodesUpToLevel(Depth + 1);
  {
    // the table's whole-view events are swallowed while the tree is in its
    // update; the grid rebuilds once below
    FGroupDataTree->BeginUpdate();
    IMemTableEh* Table = MemTable();
    if (Table) Table->MTDisableControls();
    // The order matters: the table is enabled while the tree still counts as updating, so
    // structChanged, if reached from there, skips its own rebuild. EndUpdate follows last.
    const TScopeExit Done([this, Table] {
      if (Table) Table->MTEnableControls(/*ForceUpdateState=*/true);
      FGroupDataTree->EndUpdate();
    });
    RebuildActiveGroupLevels();
  }
  // Has to stay outside the block above, because structChanged rebuilds the tree only when its
  // update count is back at 0.
  if (FActive) ActiveGroupingStructChanged();
}

void TGridDataGroupsEh::ResortGroupLevel(Integer LevelIndex, TSortOrderEh SortOrder) {
  // Takes the active index as it is, 0 for the outermost level, unlike CollapseLevel and
  // ExpandLevel, which are given one more.
  FGroupDataTree->ResortLevel(LevelIndex, SortOrder);
}

Variant TGridDataGroupsEh::GetKeyValueForViewRecNo(Integer ViewRecNo) {
  IMemTableEh* Table = MemTable();
  // A table already on this row is not entered again, and the scope exit leaves only what was
  // entered here, so an outer instant read stays intact.
  const bool Enter = Table && ViewRecNo != Table->GetInstantReadCurRow();
  if (Enter) Table->InstantReadEnter(ViewRecNo);
  const TScopeExit Leave([Table, Enter] {
    if (Enter) Table->InstantReadLeave();
  });
  const Integer L = GetActiveGroupLevelsCount();
  // The bounds are inclusive, so the array has L + 1 elements: one key per active level and the
  // record number at the end. With two levels, record 7 may give "Paris", 2020, 7. The number
  // keeps records with equal group values apart.
  Variant Key = VarArrayCreate({0, L}, varVariant);
  for (Integer K = 0; K < L; ++K) VarArrayPut(Key, FActiveGroupLevels[size_t(K)]->GetKeyValue(), K);
  VarArrayPut(Key, Variant(Integer(ViewRecNo)), L);
  return Key;
}

// Visits the shared footers and then every level's own ones, including levels that are inactive or
// use the shared footers at present, so none keeps a pointer to an old column.
void TGridDataGroupsEh::forEachFooter(const std::function<void(TGridDataGroupFooterEh*)>& Action) {
  for (Integer I = 0; I < FFooters->Count(); ++I) Action(FFooters->GetFooter(I));
  TGridDataGroupLevelsEh* Levels = groupLevels();
  for (Integer L = 0; L < Levels->Count(); ++L) {
    TGridDataGroupFootersEh* Own = Levels->Items(L)->Footers();
    for (Integer I = 0; I < Own->Count(); ++I) Action(Own->GetFooter(I));
  }
}

void TGridDataGroupsEh::ColumnsLoaded() {
  if (auto* Grid = dynamic_cast<TCustomDBAxisGridEh*>(FGridControl))
    forEachFooter([Grid](TGridDataGroupFooterEh* Footer) { Footer->ColumnsLoaded(Grid->AxisBars()); });
  RebuildActiveGroupLevels();
}

// Footer items point at their columns without owning them: every footer
// follows the columns whether or not grouping is on, so no item outlives
// its column.
void TGridDataGroupsEh::ColumnsChanged() {
  auto* Grid = dynamic_cast<TCustomDBAxisGridEh*>(FGridControl);
  // While the grid loads, its columns are still incomplete; ColumnsLoaded does this work
  // afterwards.
  if (!Grid || Grid->ComponentState().Contains(csLoading)) return;
  bool Changed = false;
  // The call stands left of the || so that it runs for each footer; the other way round, the first
  // change would stop the rest from being updated.
  forEachFooter([&](TGridDataGroupFooterEh* Footer) { Changed = Footer->ColumnsChanged(Grid->AxisBars()) || Changed; });
  if (Changed) FGroupDataTree->RebuildFooters();
}

void TGridDataGroupsEh::ColumnDeleting(TAxisBarEh* Column) {
  bool Changed = false;
  forEachFooter([&](TGridDataGroupFooterEh* Footer) { Changed = Footer->ColumnDeleting(Column) || Changed; });
  if (Changed) FGroupDataTree->RebuildFooters();
}

void TGridDataGroupsEh::FooterStructureChanged() {
  if (FGroupDataTree) FGroupDataTree->RebuildFooters();
}

void TGridDataGroupsEh::FooterValuesChanged() {
  // the totalling marks the group and footer rows for measuring again
  if (IsGroupingWorks()) FGroupDataTree->RecalculateFootersValues();
}

// ---------------------------------------------------------------------------
// TDBGridEhGroupingPanelEh

void TDBGridEhGroupingPanelEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridEhGroupingPanelEh;
  Props.Add("Color", &T::Color, &T::SetColor).Default(clDefault);
}

void TDBGridEhGroupingPanelEh::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TDBGridEhGroupingPanelEh*>(Source))
    SetColor(S->FColor);
  else
    TPersistent::Assign(Source);
}

void TDBGridEhGroupingPanelEh::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  FDataGroups->Grid()->Invalidate();
}

TColor TDBGridEhGroupingPanelEh::GetColor() {
  // clDefault means no own colour: the grid's style is asked each time, so a change of style shows
  // without touching this object.
  if (FColor != clDefault) return FColor;
  TCustomDBGridEh* Grid = FDataGroups->Grid();
  if (TDBGridEhStyle* Style = Grid->Style()) return Style->GetGroupPanelColor(Grid);
  // the default style is gone: answer as a new style would
  return TDBGridEhStyle::DefaultGroupPanelColor(Grid);
}

// ---------------------------------------------------------------------------
// TDBGridEhDataGroupLevelEh

void TDBGridEhDataGroupLevelEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridEhDataGroupLevelEh;
  Props.Add("ColumnName", &T::ColumnName, &T::SetColumnName);
}

void TDBGridEhDataGroupLevelEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TDBGridEhDataGroupLevelEh*>(Source);
  if (!S) return TGridDataGroupLevelEh::Assign(Source);
  // The column goes by name, so a level copied from another grid binds to the column of that name
  // in its own grid. It is set before the base assignment because LevelChanged does nothing
  // without a column.
  SetColumnName(S->ColumnName());
  OnGetKeyValue = S->OnGetKeyValue;
  OnGetKeyValueAsText = S->OnGetKeyValueAsText;
  OnGetGroupRowText = S->OnGetGroupRowText;
  TGridDataGroupLevelEh::Assign(Source);
}

TDBGridEhDataGroupsEh* TDBGridEhDataGroupLevelEh::DBDataGroups() const {
  return dynamic_cast<TDBGridEhDataGroupsEh*>(DataGroups());
}

TCustomDBGridEh* TDBGridEhDataGroupLevelEh::grid() const {
  TDBGridEhDataGroupsEh* Groups = DBDataGroups();
  return Groups ? Groups->Grid() : nullptr;
}

TColumnEh* TDBGridEhDataGroupLevelEh::Column() const {
  // The cast is unchecked and holds as long as columns are set through the TColumnEh overload
  // below; another kind of bar set through the base method would break it.
  return static_cast<TColumnEh*>(TGridDataGroupLevelEh::Column());
}

void TDBGridEhDataGroupLevelEh::SetColumn(TColumnEh* Value) { TGridDataGroupLevelEh::SetColumn(Value); }

String TDBGridEhDataGroupLevelEh::ColumnName() const {
  TColumnEh* C = Column();
  return C ? C->Name() : String();
}

void TDBGridEhDataGroupLevelEh::SetColumnName(const String& Value) {
  TCustomDBGridEh* Grid = grid();
  // The columns may not have been read yet, so the name is only parked; ColumnName() does not
  // report it until it is resolved.
  if (Grid && Grid->ComponentState().Contains(csLoading)) {
    FLoadingColumnName = Value;
    return;
  }
  SetColumn(Grid ? Grid->Columns()->FindColumnByName(Value) : nullptr);
}

// Needs the grid's csLoading state to be over; otherwise SetColumnName would just park the name
// again.
void TDBGridEhDataGroupLevelEh::ResolveLoadingColumnName() {
  const String Name = FLoadingColumnName;
  FLoadingColumnName.clear();
  SetColumnName(Name);
}

void TDBGridEhDataGroupLevelEh::LevelChanged() {
  TCustomDBGridEh* Grid = grid();
  // A level without a column forms no groups, so there is nothing on screen to refresh.
  if (!Column() || !Grid) return;
  Grid->Invalidate();
  Grid->UpdateAllDataRowHeights();
}

String TDBGridEhDataGroupLevelEh::GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  TColumnEh* C = Column();
  // Puts the title before the base text, giving for example "City: Paris (12)". The grid's handler
  // then edits the text and the level's handler after it, so the level has the last word.
  String Text = C ? C->Title()->Caption() + QStringLiteral(": ") : String();
  Text += TGridDataGroupLevelEh::GetGroupRowText(GroupDataTreeNode);
  TCustomDBGridEh* Grid = grid();
  if (Grid && Grid->OnDataGroupGetRowText) Grid->OnDataGroupGetRowText(Grid, GroupDataTreeNode, Text);
  if (C && OnGetGroupRowText) OnGetGroupRowText(Grid, GroupDataTreeNode, Text);
  return Text;
}

Variant TDBGridEhDataGroupLevelEh::GetKeyValue() {
  Variant Key = TGridDataGroupLevelEh::GetKeyValue();
  TColumnEh* C = Column();
  TCustomDBGridEh* Grid = grid();
  // The column's handler may replace the field's value, and the level's handler then receives that
  // result and may replace it again. Both run once per record and level when a key is built.
  if (C && C->OnGroupGetKeyValue) C->OnGroupGetKeyValue(Grid, C, Key);
  if (C && OnGetKeyValue) OnGetKeyValue(Grid, this, Key);
  return Key;
}

String TDBGridEhDataGroupLevelEh::GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  TColumnEh* C = Column();
  // With a column the text starts from the column's display text and not from the node's key; the
  // handlers are given the key as well and can build the text from it.
  String Text = C ? C->DisplayText() : TGridDataGroupLevelEh::GetKeyValueAsText(GroupDataTreeNode);
  TCustomDBGridEh* Grid = grid();
  const Variant& Key = GroupDataTreeNode->KeyValue();
  if (C && C->OnGroupGetKeyValueAsText) C->OnGroupGetKeyValueAsText(Grid, GroupDataTreeNode, Key, Text);
  if (OnGetKeyValueAsText) OnGetKeyValueAsText(Grid, GroupDataTreeNode, Key, Text);
  return Text;
}

// ---------------------------------------------------------------------------
// TDBGridEhDataGroupsEh

TDBGridEhDataGroupsEh::TDBGridEhDataGroupsEh(TCustomDBGridEh* AGrid)
    : TGridDataGroupsEh(AGrid), FGrid(AGrid), FGroupPanel(new TDBGridEhGroupingPanelEh(this)) {}

TDBGridEhDataGroupsEh::~TDBGridEhDataGroupsEh() { delete FGroupPanel; }

void TDBGridEhDataGroupsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridEhDataGroupsEh;
  Props.Add("GroupPanel", &T::GroupPanel, &T::SetGroupPanel);
}

TGridDataGroupLevelsEh* TDBGridEhDataGroupsEh::CreateGroupLevels() {
  return new TGridDataGroupLevelsEh(this, TDBGridEhDataGroupLevelEh::StaticClass());
}

TColor TDBGridEhDataGroupsEh::GetDefaultFooterColor() { return FGrid->FooterParams()->GetColor(); }

TFont* TDBGridEhDataGroupsEh::GetDefaultFooterFont() { return FGrid->FooterFont(); }

// Being switched on is not enough: the dataset must be open and the grid must have a memory table,
// on which the tree is built.
bool TDBGridEhDataGroupsEh::IsGroupingWorks() {
  return Active() && FGrid->HasIntMemTable() && FGrid->DataLink()->Active();
}

void TDBGridEhDataGroupsEh::structChanged() {
  if (!FGrid->HasIntMemTable()) return;
  // Skipped while the tree is in an update, as GroupLevelsChanged calls for the rebuild itself
  // once the block is over.
  if (IsGroupingWorks() && GroupDataTree()->UpdateCount() == 0) GroupDataTree()->RebuildDataTreeEx(FGrid->IntMemTable());
  // Sent whether or not the tree was rebuilt, so the grid also takes up its rows anew after
  // grouping has been switched off.
  FGrid->ReceiveMTEvent(-1, mtViewDataChangedEh, -1);
}

void TDBGridEhDataGroupsEh::ActiveChanged() {
  const TComponentState State = FGrid->ComponentState();
  // The message appears only in the designer and not while a form loads; at run time grouping
  // without a memory table just stays without effect.
  if (State.Contains(csDesigning) && !State.Contains(csLoading) && Active() && FGrid->DataLink()->Active() &&
      !FGrid->HasIntMemTable())
    ShowMessage(QStringLiteral("DataSet doesn't support IMemTableEh interface. Grouping won't work."));
  structChanged();
  // Passes the link's present state again, so the grid repeats its activation work with grouping
  // switched over. ActiveGroupingStructChanged leaves this step out.
  FGrid->LinkActive(FGrid->DataLink()->Active());
  FGrid->GroupPanelChanged();
  if (FGrid->OnActiveGroupingStructChanged) FGrid->OnActiveGroupingStructChanged(FGrid);
}

void TDBGridEhDataGroupsEh::ActiveGroupingStructChanged() {
  // a grid being freed drops its columns: nothing to lay out or tell
  if (FGrid->ComponentState().Contains(csDestroying)) return;
  structChanged();
  FGrid->GroupPanelChanged();
  if (FGrid->OnActiveGroupingStructChanged) FGrid->OnActiveGroupingStructChanged(FGrid);
}

void TDBGridEhDataGroupsEh::InvalidateGrid() {
  FGrid->Invalidate();
  // Group settings such as font, height and lines can alter how tall rows are, so a repaint alone
  // would draw them at old heights.
  FGrid->UpdateAllDataRowHeights();
}

void TDBGridEhDataGroupsEh::RebuildActiveGroupLevels() {
  TGridDataGroupsEh::RebuildActiveGroupLevels();
  // The index points into the list that was just replaced and could now name another level or
  // none.
  FHotTrackGroupLevelIdx = -1;
  // a level that went takes the filter list it opened along
  if (TGridDataGroupLevelEh* Open = FGrid->InTitleFilterListboxGroupLevel()) {
    bool Listed = false;
    // The open level is searched for by pointer in the whole collection and not read, since it may
    // have been freed. A level that only lost its column is still found and keeps its list.
    for (Integer I = 0; I < GroupLevels()->Count() && !Listed; ++I) Listed = GroupLevels()->Items(I) == Open;
    if (!Listed) FGrid->ForgetInTitleFilterListboxGroupLevel();
  }
  if (FGrid->DataLink()->Active() && !FGrid->ComponentState().Contains(csDestroying)) FGrid->SortMarkingChanged();
}

void TDBGridEhDataGroupsEh::ResortGroupLevel(Integer LevelIndex, TSortOrderEh SortOrder) {
  TGridDataGroupsEh::ResortGroupLevel(LevelIndex, SortOrder);
  // The tree now has its nodes in a new order, so the rows are redrawn, and the sort marks below
  // are brought in line with the new direction.
  InvalidateGrid();
  if (FGrid->DataLink()->Active()) FGrid->SortMarkingChanged();
}

void TDBGridEhDataGroupsEh::ColumnDeleting(TColumnEh* Column) {
  for (int I = 0; I < GroupLevels()->Count(); ++I)
    if (GroupLevel(I)->Column() == Column) GroupLevel(I)->SetColumn(nullptr);
  TGridDataGroupsEh::ColumnDeleting(Column);
}

void TDBGridEhDataGroupsEh::Loaded() {
  // Names are resolved before ColumnsLoaded, which rebuilds the active list from the columns found
  // here; in the other order the list would miss them.
  for (int I = 0; I < GroupLevels()->Count(); ++I) GroupLevel(I)->ResolveLoadingColumnName();
  ColumnsLoaded();
}
