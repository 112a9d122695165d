#include "gridlib/dbgrid/datagroups.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/dialogs.h"

namespace {

// Copies Source into Font without its change event.
void assignQuietly(TFont* Font, TFont* Source) {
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
  FFont->OnChange = TNotifyEvent(this, &TDataGroupLookEh::fontChanged);
}

TDataGroupLookEh::~TDataGroupLookEh() { delete FFont; }

TColor TDataGroupLookEh::Color() const {
  if (!FParentColor) return FColor;
  return FParentColorOf().value_or(FColor);
}

void TDataGroupLookEh::SetColor(TColor Value) {
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  FChanged();
}

void TDataGroupLookEh::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  FChanged();
}

// While it follows the parent, the font is kept a copy of the parent's.
TFont* TDataGroupLookEh::Font() const {
  if (FParentFont)
    if (TFont* Parent = FParentFontOf()) assignQuietly(FFont, Parent);
  return FFont;
}

void TDataGroupLookEh::fontChanged(TObject*) {
  FParentFont = false;
  FChanged();
}

void TDataGroupLookEh::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  Font();
  FParentFont = Value;
  FChanged();
}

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

// ---------------------------------------------------------------------------
// TGridDataGroupLevelEh

TGridDataGroupLevelEh::TGridDataGroupLevelEh(TCollection* Collection)
    : TCollectionItem(Collection),
      FLook(
          clWindow,
          [this]() -> std::optional<TColor> {
            if (TGridDataGroupsEh* Groups = DataGroups()) return Groups->Color();
            return std::nullopt;
          },
          [this]() -> TFont* {
            TGridDataGroupsEh* Groups = DataGroups();
            return Groups ? Groups->Font() : nullptr;
          },
          [this] { LevelChanged(); }) {}

void TGridDataGroupLevelEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupLevelEh;
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::IsColorStored);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add("ParentColor", &T::ParentColor, &T::SetParentColor).Default(true);
  Props.Add("ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  Props.Add("RowHeight", &T::RowHeight, &T::SetRowHeight).Stored(&T::RowHeightStored);
  Props.Add("RowHeightStored", &T::RowHeightStored, &T::SetRowHeightStored).Default(false);
  Props.Add("RowLines", &T::RowLines, &T::SetRowLines).Stored(&T::RowLinesStored);
  Props.Add("RowLinesStored", &T::RowLinesStored, &T::SetRowLinesStored).Default(false);
  Props.Add("SortOrder", &T::SortOrder, &T::SetSortOrder).Default(soAscEh);
}

void TGridDataGroupLevelEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TGridDataGroupLevelEh*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  FLook.Assign(S->FLook);
  SetSortOrder(S->FSortOrder);
  FRowHeight = S->FRowHeight;
  FRowHeightStored = S->FRowHeightStored;
  FRowLines = S->FRowLines;
  FRowLinesStored = S->FRowLinesStored;
  LevelChanged();
}

TGridDataGroupsEh* TGridDataGroupLevelEh::DataGroups() const {
  auto* Levels = dynamic_cast<TGridDataGroupLevelsEh*>(Collection());
  return Levels ? Levels->DataGroups() : nullptr;
}

void TGridDataGroupLevelEh::SetColumn(TAxisBarEh* Value) {
  if (Value == FColumn) return;
  FColumn = Value;
  Changed(false);
}

void TGridDataGroupLevelEh::SetRowHeight(Integer Value) {
  FRowHeightStored = true;
  if (Value == FRowHeight) return;
  FRowHeight = Value;
  LevelChanged();
}

void TGridDataGroupLevelEh::SetRowHeightStored(bool Value) {
  if (Value == FRowHeightStored) return;
  FRowHeightStored = Value;
  LevelChanged();
}

void TGridDataGroupLevelEh::SetRowLines(Integer Value) {
  FRowLinesStored = true;
  if (Value == FRowLines) return;
  FRowLines = Value;
  LevelChanged();
}

void TGridDataGroupLevelEh::SetRowLinesStored(bool Value) {
  if (Value == FRowLinesStored) return;
  FRowLinesStored = Value;
  LevelChanged();
}

void TGridDataGroupLevelEh::SetSortOrder(TSortOrderEh Value) {
  if (Value == FSortOrder) return;
  FSortOrder = Value;
  if (TGridDataGroupsEh* Groups = DataGroups()) Groups->ResortGroupLevel(this, Value);
}

String TGridDataGroupLevelEh::GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  return GroupDataTreeNode->DisplayValue() + QStringLiteral(" (") + QString::number(GroupDataTreeNode->Count()) +
         QStringLiteral(")");
}

Variant TGridDataGroupLevelEh::GetKeyValue() {
  TField* Field = FColumn ? FColumn->Field() : nullptr;
  return Field ? Field->Value() : Null();
}

String TGridDataGroupLevelEh::GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  return VarToStr(GroupDataTreeNode->KeyValue());
}

// ---------------------------------------------------------------------------
// TGridDataGroupLevelsEh

TPersistent* TGridDataGroupLevelsEh::GetOwner() { return FDataGroups; }

void TGridDataGroupLevelsEh::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (FDataGroups) FDataGroups->RebuildActiveGroupLevels();
}

// ---------------------------------------------------------------------------
// TGridDataGroupsEh

TGridDataGroupsEh::TGridDataGroupsEh(TCustomGridEh* AGrid)
    : FGridControl(AGrid),
      FLook(
          clBtnFace, [this]() -> std::optional<TColor> { return FGridControl->Color(); },
          [this] { return FGridControl->Font(); }, [this] { InvalidateGrid(); }) {}

TGridDataGroupsEh::~TGridDataGroupsEh() {
  if (FGroupLevels) {
    FGroupLevels->Detach();
    delete FGroupLevels;
  }
}

void TGridDataGroupsEh::DescribeProperties(TPropertyTable& Props) {
  using T = TGridDataGroupsEh;
  Props.Add("Active", &T::Active, &T::SetActive).Default(false);
  Props.Add("Color", &T::Color, &T::SetColor).Stored(&T::IsColorStored);
  Props.Add("DefaultStateExpanded", &T::DefaultStateExpanded, &T::SetDefaultStateExpanded).Default(false);
  Props.Add("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  Props.Add<T>("GroupLevels", &T::GroupLevels, &T::SetGroupLevels);
  Props.Add("GroupPanelVisible", &T::GroupPanelVisible, &T::SetGroupPanelVisible).Default(false);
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
  SetActive(S->FActive);
}

TGridDataGroupLevelsEh* TGridDataGroupsEh::groupLevels() {
  if (!FGroupLevels) FGroupLevels = CreateGroupLevels();
  return FGroupLevels;
}

TGridDataGroupLevelsEh* TGridDataGroupsEh::CreateGroupLevels() {
  return new TGridDataGroupLevelsEh(this, TGridDataGroupLevelEh::StaticClass());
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
  InvalidateGrid();
}

void TGridDataGroupsEh::InvalidateGrid() { FGridControl->Invalidate(); }

void TGridDataGroupsEh::RebuildActiveGroupLevels() {
  std::vector<TGridDataGroupLevelEh*> Active;
  std::vector<TAxisBarEh*> Columns;
  TGridDataGroupLevelsEh* Levels = groupLevels();
  for (int I = 0; I < Levels->Count(); ++I)
    if (TAxisBarEh* Column = Levels->Items(I)->Column()) {
      Active.push_back(Levels->Items(I));
      Columns.push_back(Column);
    }
  if (Active == FActiveGroupLevels && Columns == FActiveGroupColumns) return;
  FActiveGroupLevels.swap(Active);
  FActiveGroupColumns.swap(Columns);
  ActiveGroupingStructChanged();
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
  if (FColor != clDefault) return FColor;
  TCustomDBGridEh* Grid = FDataGroups->Grid();
  if (TDBGridEhStyle* Style = Grid->Style()) return Style->GetGroupPanelColor(Grid);
  // the default style is gone: answer as a new style would
  TDBGridEhStyle NewStyle(nullptr);
  return NewStyle.GetGroupPanelColor(Grid);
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
  return static_cast<TColumnEh*>(TGridDataGroupLevelEh::Column());
}

void TDBGridEhDataGroupLevelEh::SetColumn(TColumnEh* Value) { TGridDataGroupLevelEh::SetColumn(Value); }

String TDBGridEhDataGroupLevelEh::ColumnName() const {
  TColumnEh* C = Column();
  return C ? C->Name() : String();
}

void TDBGridEhDataGroupLevelEh::SetColumnName(const String& Value) {
  TCustomDBGridEh* Grid = grid();
  if (Grid && Grid->ComponentState().Contains(csLoading)) {
    FLoadingColumnName = Value;
    return;
  }
  SetColumn(Grid ? Grid->Columns()->FindColumnByName(Value) : nullptr);
}

void TDBGridEhDataGroupLevelEh::ResolveLoadingColumnName() {
  const String Name = FLoadingColumnName;
  FLoadingColumnName.clear();
  SetColumnName(Name);
}

void TDBGridEhDataGroupLevelEh::LevelChanged() {
  TCustomDBGridEh* Grid = grid();
  if (!Column() || !Grid) return;
  Grid->Invalidate();
  Grid->UpdateAllDataRowHeights();
}

String TDBGridEhDataGroupLevelEh::GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  TColumnEh* C = Column();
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
  if (C && C->OnGroupGetKeyValue) C->OnGroupGetKeyValue(Grid, C, Key);
  if (C && OnGetKeyValue) OnGetKeyValue(Grid, this, Key);
  return Key;
}

String TDBGridEhDataGroupLevelEh::GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) {
  TColumnEh* C = Column();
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

bool TDBGridEhDataGroupsEh::IsGroupingWorks() {
  return Active() && FGrid->HasIntMemTable() && FGrid->DataLink()->Active();
}

void TDBGridEhDataGroupsEh::structChanged() {
  if (FGrid->HasIntMemTable()) FGrid->ReceiveMTEvent(-1, 4, -1);
}

void TDBGridEhDataGroupsEh::ActiveChanged() {
  const TComponentState State = FGrid->ComponentState();
  if (State.Contains(csDesigning) && !State.Contains(csLoading) && Active() && FGrid->DataLink()->Active() &&
      !FGrid->HasIntMemTable())
    ShowMessage(QStringLiteral("DataSet doesn't support IMemTableEh interface. Grouping won't work."));
  structChanged();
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
  FGrid->UpdateAllDataRowHeights();
}

void TDBGridEhDataGroupsEh::RebuildActiveGroupLevels() {
  TGridDataGroupsEh::RebuildActiveGroupLevels();
  FHotTrackGroupLevelIdx = -1;
  if (FGrid->DataLink()->Active() && !FGrid->ComponentState().Contains(csDestroying)) FGrid->SortMarkingChanged();
}

void TDBGridEhDataGroupsEh::ResortGroupLevel(TGridDataGroupLevelEh* GroupLevel, TSortOrderEh SortOrder) {
  TGridDataGroupsEh::ResortGroupLevel(GroupLevel, SortOrder);
  if (FGrid->DataLink()->Active()) FGrid->SortMarkingChanged();
}

void TDBGridEhDataGroupsEh::ColumnDeleting(TColumnEh* Column) {
  for (int I = 0; I < GroupLevels()->Count(); ++I)
    if (GroupLevel(I)->Column() == Column) GroupLevel(I)->SetColumn(nullptr);
}

void TDBGridEhDataGroupsEh::Loaded() {
  for (int I = 0; I < GroupLevels()->Count(); ++I) GroupLevel(I)->ResolveLoadingColumnName();
  ColumnsLoaded();
}
