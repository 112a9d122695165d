// Grouping of a grid's records by the values of one or more columns.
//
// TGridDataGroupsEh, TGridDataGroupLevelsEh and TGridDataGroupLevelEh are
// the generic engine: the levels, which of them are active (bound to a
// column), their colours, fonts and sort order.  The group tree that the
// grid services build over a memory table fills TGroupDataTreeNodeEh.
// TDBGridEhDataGroupsEh and TDBGridEhDataGroupLevelEh bind the engine to
// the data grid and its columns; TDBGridEhGroupingPanelEh holds the
// settings of the panel above the titles that shows the active levels.
#pragma once

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics.h"

#include <functional>
#include <optional>
#include <vector>

class TAxisBarEh;
class TColumnEh;
class TCustomGridEh;
class TCustomDBGridEh;
class TGridDataGroupsEh;
class TGridDataGroupLevelEh;
class TGridDataGroupFooterEh;
class TGridDataGroupFootersEh;
class TGridDataGroupFootersDefValuesEh;
class TGridDataGroupLevelsEh;
class TGridDataGroupRowDefValuesEh;

// Raises the list's index error "List index out of bounds (Index)" unless
// 0 <= Index < Count.
void CheckGroupListIndexEh(Integer Index, Integer Count);

// A colour and a font that follow a parent's until set; every change is
// reported to the owner.
class TDataGroupLookEh {
public:
  // ParentColor and ParentFont answer none while there is no parent.
  TDataGroupLookEh(TColor AColor, std::function<std::optional<TColor>()> ParentColor,
                   std::function<TFont*()> ParentFont, std::function<void()> Changed);
  ~TDataGroupLookEh();
  TDataGroupLookEh(const TDataGroupLookEh&) = delete;
  TDataGroupLookEh& operator=(const TDataGroupLookEh&) = delete;

  TColor Color() const;
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const;
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // Source's own colour and font, or its following of the parent.
  void Assign(const TDataGroupLookEh& Source);

private:
  void fontChanged(TObject* Sender);

  std::function<std::optional<TColor>()> FParentColorOf;
  std::function<TFont*()> FParentFontOf;
  std::function<void()> FChanged;
  TColor FColor;
  bool FParentColor = true;
  TFont* FFont;
  bool FParentFont = true;
};

// The pen of the line under group rows.
class TGridGroupLinePenEh : public TPersistent {
  RTL_CLASS(TGridGroupLinePenEh, TPersistent)
public:
  explicit TGridGroupLinePenEh(TGridDataGroupRowDefValuesEh* AOwner) : FOwner(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
  // Color and Width of another pen.
  void Assign(TPersistent* Source) override;
  TColor Color() { return GetColor(); }
  Integer Width() { return GetWidth(); }

  // introduced virtuals, in slot order
  // clDefault: the painter takes the grid's line colour.
  virtual TColor GetColor() { return FColor; }
  virtual Integer GetWidth() { return FWidth; }
  // A value other than the getter's is stored and the grid repaints.
  virtual void SetColor(TColor Value);
  virtual void SetWidth(Integer Value);

private:
  void changed();

  TGridDataGroupRowDefValuesEh* FOwner;
  TColor FColor = clDefault;
  Integer FWidth = 1;
};

// What a level's group row uses for the settings it does not store itself.
class TGridDataGroupRowDefValuesEh : public TPersistent {
  RTL_CLASS(TGridDataGroupRowDefValuesEh, TPersistent)
public:
  explicit TGridDataGroupRowDefValuesEh(TGridDataGroupsEh* ADataGroups);
  ~TGridDataGroupRowDefValuesEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // FooterInGroupRow, RowHeight, RowLines and the pen of another instance.
  void Assign(TPersistent* Source) override;
  TGridDataGroupsEh* DataGroups() const { return FDataGroups; }
  TGridGroupLinePenEh* BottomLine() const { return FBottomLine; }
  void SetBottomLine(TGridGroupLinePenEh* Value) { FBottomLine->Assign(Value); }
  bool FooterInGroupRow() const { return FFooterInGroupRow; }
  void SetFooterInGroupRow(bool Value);
  // RowHeight and RowLines both 0: as high as the font's text.
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value);
  Integer RowLines() const { return FRowLines; }
  void SetRowLines(Integer Value);

private:
  TGridGroupLinePenEh* FBottomLine;
  bool FFooterInGroupRow = false;
  Integer FRowHeight = 0;
  Integer FRowLines = 0;
  TGridDataGroupsEh* FDataGroups;
};

// One level of grouping: the column whose values form the groups, and how
// its group rows and footers look.
class TGridDataGroupLevelEh : public TCollectionItem {
  RTL_CLASS(TGridDataGroupLevelEh, TCollectionItem)
public:
  explicit TGridDataGroupLevelEh(TCollection* Collection);
  ~TGridDataGroupLevelEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // The settings of another level; the column is not copied.
  void Assign(TPersistent* Source) override;

  TGridDataGroupsEh* DataGroups() const;
  TGridDataGroupLevelsEh* GridDataGroupLevels() const;
  // A level with a column is active.  A change rebuilds the active levels.
  TAxisBarEh* Column() const { return FColumn; }
  void SetColumn(TAxisBarEh* Value);
  // Color and Font follow the grouping's while ParentColor, ParentFont.
  TColor Color() const { return FLook.Color(); }
  void SetColor(TColor Value) { FLook.SetColor(Value); }
  bool ParentColor() const { return FLook.ParentColor(); }
  void SetParentColor(bool Value) { FLook.SetParentColor(Value); }
  TFont* Font() const { return FLook.Font(); }
  void SetFont(TFont* Value) { FLook.SetFont(Value); }
  bool ParentFont() const { return FLook.ParentFont(); }
  void SetParentFont(bool Value) { FLook.SetParentFont(Value); }
  // The silent copy of the grouping's font while ParentFont.
  void UpdateParentFont() { FLook.Font(); }
  // FooterInGroupRow, RowHeight and RowLines: the own value when stored,
  // else the grouping's GroupRowDefValues.  Setting a value stores it and
  // rebuilds the footer rows; setting a Stored flag resets the own value to
  // the default.
  bool FooterInGroupRow() const;
  void SetFooterInGroupRow(bool Value);
  bool FooterInGroupRowStored() const { return FFooterInGroupRowStored; }
  void SetFooterInGroupRowStored(bool Value);
  Integer RowHeight() const;
  void SetRowHeight(Integer Value);
  bool RowHeightStored() const { return FRowHeightStored; }
  void SetRowHeightStored(bool Value);
  Integer RowLines() const;
  void SetRowLines(Integer Value);
  bool RowLinesStored() const { return FRowLinesStored; }
  void SetRowLinesStored(bool Value);
  TSortOrderEh SortOrder() const { return FSortOrder; }
  // Stores and re-sorts the level's groups.
  void SetSortOrder(TSortOrderEh Value);
  // Where the level's box lies in the grouping panel (the grid lays it out).
  TRect GroupPanelRect;

  // footers
  TGridDataGroupFootersEh* Footers() const { return FFooters; }
  void SetFooters(TGridDataGroupFootersEh* Value);
  bool ParentFooters() const { return FParentFooters; }
  void SetParentFooters(bool Value) { FParentFooters = Value; }
  // The grouping's Footers while ParentFooters, else the level's own.
  TGridDataGroupFootersEh* UsedFooters() const;
  // Every footer of UsedFooters, hidden ones included.
  TGridDataGroupFooterEh* GetVisibleFooter(Integer Index) const;
  Integer VisibleFootersCount() const;

  // The level's groups in the tree (nothing for an inactive level).
  void CollapseNodes();
  void ExpandNodes();
  void ExtractNodes() { ExpandNodes(); }

  // Fired instead of reading the column; the key then stays Null.
  TNotifyEvent OnGetKeyValue;
  // Kept for descendants.
  TNotifyEvent OnGetTitleText;

  // introduced virtuals, in slot order
  virtual TColor GetDefaultFooterColor();
  virtual TFont* GetDefaultFooterFont();
  // A setting that shows in the group rows changed.
  virtual void LevelChanged() {}
  // The group row: the display value and the record count, "Smith (3)".
  virtual String GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode);
  // The current record's key: the column's field value, Null without one.
  virtual Variant GetKeyValue();
  // The node's key value as text.
  virtual String GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode);

protected:
  // "<grid>.DataGrouping['<field>']".
  String GetDisplayName() override;
  bool IsColorStored() const { return !FLook.ParentColor(); }
  bool IsFontStored() const { return !FLook.ParentFont(); }
  bool IsFootersStored() const;

private:
  // The level's index among the active levels, -1 when inactive.
  Integer activeIndex() const;
  TGridDataGroupRowDefValuesEh* rowDefaults() const;
  // Stores Value as the own value of a Stored setting.
  template <typename T>
  void storeOwn(T& Own, bool& Stored, T Value);

  TAxisBarEh* FColumn = nullptr;
  TDataGroupLookEh FLook;
  bool FFooterInGroupRow = false;
  bool FFooterInGroupRowStored = false;
  TGridDataGroupFootersEh* FFooters = nullptr;
  bool FParentFooters = true;
  Integer FRowHeight = 0;
  bool FRowHeightStored = false;
  Integer FRowLines = 0;
  bool FRowLinesStored = false;
  TSortOrderEh FSortOrder = soAscEh;
};

// The levels, in grouping order.  Adding, removing or rebinding a level
// rebuilds the grouping's active levels.
class TGridDataGroupLevelsEh : public TCollection {
  RTL_CLASS(TGridDataGroupLevelsEh, TCollection)
public:
  TGridDataGroupLevelsEh(TGridDataGroupsEh* ADataGroups, TCollectionItemClass ItemClass)
      : TCollection(ItemClass), FDataGroups(ADataGroups) {}
  TGridDataGroupsEh* DataGroups() const { return FDataGroups; }
  TGridDataGroupsEh* DataGroup() const { return FDataGroups; }
  TCustomGridEh* Grid() const;
  TGridDataGroupLevelEh* Items(int Index) const { return static_cast<TGridDataGroupLevelEh*>(TCollection::Items(Index)); }
  TGridDataGroupLevelEh* Add() { return static_cast<TGridDataGroupLevelEh*>(TCollection::Add()); }
  // The list's index error outside 0 .. Count - 1; setting assigns into it.
  TGridDataGroupLevelEh* GetDataGroup(Integer Index) const;
  void SetDataGroup(Integer Index, TGridDataGroupLevelEh* Value);
  void UpdateParentFonts();
  // The grouping is going: no more rebuilds.
  void Detach() { FDataGroups = nullptr; }

  // The level's groups are sorted anew when it is active.
  virtual void SortOrderChanged(TGridDataGroupLevelEh* Level);

protected:
  TPersistent* GetOwner() override;
  // An item added, removed or rebound.
  void Update(TCollectionItem* Item) override;

private:
  TGridDataGroupsEh* FDataGroups;
};

// The grouping of a grid: whether it is on, its levels and the active ones,
// the grand-total footers, the defaults of group rows and footers, the
// group rows' colour and font, and the group tree (owned).
class TGridDataGroupsEh : public TPersistent {
  RTL_CLASS(TGridDataGroupsEh, TPersistent)
public:
  explicit TGridDataGroupsEh(TCustomGridEh* AGrid);
  ~TGridDataGroupsEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TCustomGridEh* GridControl() const { return FGridControl; }
  bool Active() const { return FActive; }
  // A change reaches ActiveChanged.
  void SetActive(bool Value);
  // Follow the grid's colour and font while ParentColor, ParentFont.
  TColor Color() const { return FLook.Color(); }
  void SetColor(TColor Value) { FLook.SetColor(Value); }
  bool ParentColor() const { return FLook.ParentColor(); }
  void SetParentColor(bool Value) { FLook.SetParentColor(Value); }
  TFont* Font() const { return FLook.Font(); }
  void SetFont(TFont* Value) { FLook.SetFont(Value); }
  bool ParentFont() const { return FLook.ParentFont(); }
  void SetParentFont(bool Value) { FLook.SetParentFont(Value); }
  // The silent copy of the grid's font while ParentFont; the levels follow.
  void UpdateParentFont();
  bool DefaultStateExpanded() const { return FDefaultStateExpanded; }
  void SetDefaultStateExpanded(bool Value) { FDefaultStateExpanded = Value; }
  bool GroupPanelVisible() const { return FGroupPanelVisible; }
  // A change lays the panel out again (ActiveGroupingStructChanged).
  void SetGroupPanelVisible(bool Value);
  bool ShiftFolldataGroupRow() const { return FShiftFolldataGroupRow; }
  void SetShiftFolldataGroupRow(bool Value);
  TGridDataGroupLevelsEh* GroupLevels() { return groupLevels(); }
  void SetGroupLevels(TGridDataGroupLevelsEh* Value) { groupLevels()->Assign(Value); }
  // The grand totals, also the footers of levels with ParentFooters.
  TGridDataGroupFootersEh* Footers() const { return FFooters; }
  void SetFooters(TGridDataGroupFootersEh* Value);
  TGridDataGroupFootersDefValuesEh* FootersDefValues() const { return FFootersDefValues; }
  void SetFootersDefValues(TGridDataGroupFootersDefValuesEh* Value);
  TGridDataGroupRowDefValuesEh* GroupRowDefValues() const { return FGroupRowDefValues; }
  void SetGroupRowDefValues(TGridDataGroupRowDefValuesEh* Value);
  TGridGroupDataTreeEh* GroupDataTree() const { return FGroupDataTree; }
  // The key the record being appended into a group takes; unassigned
  // otherwise.  The tree clears it when the record arrives.
  const Variant& InsertingKeyValue() const { return FInsertingKeyValue; }
  void SetInsertingKeyValue(const Variant& KeyValue) { FInsertingKeyValue = KeyValue; }

  // The levels bound to a column, in level order; the list's index error
  // outside 0 .. count - 1.
  Integer GetActiveGroupLevelsCount() const { return Integer(FActiveGroupLevels.size()); }
  Integer ActiveGroupLevelsCount() const { return GetActiveGroupLevelsCount(); }
  TGridDataGroupLevelEh* GetActiveGroupLevels(Integer Index) const;
  // The group key of view row ViewRecNo: one element per active level,
  // then ViewRecNo.  Reads the row through instant reading when it is not
  // the current one.
  Variant GetKeyValueForViewRecNo(Integer ViewRecNo);
  // The grid's columns are loaded: the grand-total footers bind their items
  // by position, then the active levels are collected.
  void ColumnsLoaded();
  // The grid's columns changed: every footer's items follow them.
  void ColumnsChanged();
  // Column is going: every footer drops its item.
  void ColumnDeleting(TAxisBarEh* Column);
  // The level collection changed: the groups from the first changed depth
  // down are dropped, and the active levels rebuilt.
  void GroupLevelsChanged();
  // The grid's memory table; nullptr without one.
  IMemTableEh* MemTable() const;

  // introduced virtuals, in slot order
  virtual TGridDataGroupLevelsEh* CreateGroupLevels();
  virtual TColor GetDefaultColor();
  virtual TFont* GetDefaultFont();
  virtual TColor GetDefaultFooterColor() { return GetDefaultColor(); }
  virtual TFont* GetDefaultFooterFont() { return GetDefaultFont(); }
  // Active changed.
  virtual void ActiveChanged() {}
  // The set of active levels changed.
  virtual void ActiveGroupingStructChanged() { InvalidateGrid(); }
  virtual void InvalidateGrid();
  // Collects the levels with a column.
  virtual void RebuildActiveGroupLevels();
  // The groups of active level LevelIndex are sorted in SortOrder.
  virtual void ResortGroupLevel(Integer LevelIndex, TSortOrderEh SortOrder);
  virtual bool IsGroupingWorks() { return FActive; }
  // Footers came, went, showed or hid: the footer nodes are rebuilt.
  virtual void FooterStructureChanged();
  // The footers are totalled again while grouping works.
  virtual void FooterValuesChanged();

protected:
  bool IsColorStored() const { return !FLook.ParentColor(); }
  bool IsFontStored() const { return !FLook.ParentFont(); }
  bool IsFootersStored() const;
  bool IsGroupLevelsStored() { return groupLevels()->Count() > 0; }

private:
  // The grouping's own footers, then every level's.
  void forEachFooter(const std::function<void(TGridDataGroupFooterEh*)>& Action);
  // Made on first use, so that a descendant's CreateGroupLevels answers.
  TGridDataGroupLevelsEh* groupLevels();
  void fontChanged();
  // The first depth whose level or column differs from the active lists;
  // -1 when none does.
  Integer firstChangedDepth();

  TCustomGridEh* FGridControl;
  bool FActive = false;
  TDataGroupLookEh FLook;
  bool FDefaultStateExpanded = false;
  TGridDataGroupFootersEh* FFooters = nullptr;
  TGridDataGroupFootersDefValuesEh* FFootersDefValues = nullptr;
  TGridGroupDataTreeEh* FGroupDataTree = nullptr;
  bool FGroupPanelVisible = false;
  TGridDataGroupRowDefValuesEh* FGroupRowDefValues = nullptr;
  Variant FInsertingKeyValue;
  bool FShiftFolldataGroupRow = true;
  TGridDataGroupLevelsEh* FGroupLevels = nullptr;
  std::vector<TGridDataGroupLevelEh*> FActiveGroupLevels;
  // The column of each active level when they were collected.
  std::vector<TAxisBarEh*> FActiveGroupColumns;
};

class TDBGridEhDataGroupsEh;

// The settings of the grouping panel above the titles.
class TDBGridEhGroupingPanelEh : public TPersistent {
  RTL_CLASS(TDBGridEhGroupingPanelEh, TPersistent)
public:
  explicit TDBGridEhGroupingPanelEh(TDBGridEhDataGroupsEh* ADataGroups) : FDataGroups(ADataGroups) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  // A change repaints the grid.
  void SetColor(TColor Value);
  // Color, or the grid style's group panel colour for clDefault.
  virtual TColor GetColor();

private:
  TDBGridEhDataGroupsEh* FDataGroups;
  TColor FColor = clDefault;
};

// The key of the current record for a level, which the handler may change.
using TDBGridEhDataGroupGetKeyValueEvent =
    TMethodPtr<void(TCustomDBGridEh* Sender, class TDBGridEhDataGroupLevelEh* GroupLevel, Variant& KeyValue)>;
using TDBGridEhDataGroupGetKeyValueAsTextEvent =
    TMethodPtr<void(TCustomDBGridEh* Sender, TGroupDataTreeNodeEh* GroupDataTreeNode, const Variant& KeyValue,
                    String& KeyValueAsText)>;

// A level bound to one of the data grid's columns, by name in the stream.
class TDBGridEhDataGroupLevelEh : public TGridDataGroupLevelEh {
  RTL_CLASS(TDBGridEhDataGroupLevelEh, TGridDataGroupLevelEh)
public:
  using TGridDataGroupLevelEh::TGridDataGroupLevelEh;
  static void DescribeProperties(TPropertyTable& Props);
  // From another data grid level: the settings, the column by its name and
  // the three events.
  void Assign(TPersistent* Source) override;

  TDBGridEhDataGroupsEh* DBDataGroups() const;
  TColumnEh* Column() const;
  void SetColumn(TColumnEh* Value);
  // The column's name, empty without one.  While the grid loads the name is
  // kept until Loaded; otherwise it binds the grid's column of that name
  // (none when no column has it).
  String ColumnName() const;
  void SetColumnName(const String& Value);
  // Binds the name read while loading.
  void ResolveLoadingColumnName();

  TDBGridEhDataGroupGetKeyValueEvent OnGetKeyValue;
  TDBGridEhDataGroupGetKeyValueAsTextEvent OnGetKeyValueAsText;
  TDBGridEhDataGroupGetGroupRowTextEvent OnGetGroupRowText;

  // The grid repaints and measures its rows again (with a column).
  void LevelChanged() override;
  // "Author: Smith (3)"; then the grid's and the level's events.
  String GetGroupRowText(TGroupDataTreeNodeEh* GroupDataTreeNode) override;
  // The base key, then the column's and the level's events.
  Variant GetKeyValue() override;
  // The column's display text of the current record (the key as text
  // without a column), then the column's and the level's events.
  String GetKeyValueAsText(TGroupDataTreeNodeEh* GroupDataTreeNode) override;

private:
  TCustomDBGridEh* grid() const;

  String FLoadingColumnName;
};

// The data grid's grouping (its DataGrouping).  Grouping works only over
// a dataset served through the memory-table interface, with an open link.
class TDBGridEhDataGroupsEh : public TGridDataGroupsEh {
  RTL_CLASS(TDBGridEhDataGroupsEh, TGridDataGroupsEh)
public:
  explicit TDBGridEhDataGroupsEh(TCustomDBGridEh* AGrid);
  ~TDBGridEhDataGroupsEh() override;
  static void DescribeProperties(TPropertyTable& Props);

  TCustomDBGridEh* Grid() const { return FGrid; }
  TDBGridEhGroupingPanelEh* GroupPanel() const { return FGroupPanel; }
  void SetGroupPanel(TDBGridEhGroupingPanelEh* Value) { FGroupPanel->Assign(Value); }
  // The panel's top, kept for the grid's layout.
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { FTop = Value; }
  // The level box under the mouse in the grouping panel, -1 for none.
  Integer HotTrackGroupLevelIdx() const { return FHotTrackGroupLevelIdx; }
  void SetHotTrackGroupLevelIdx(Integer Value) { FHotTrackGroupLevelIdx = Value; }
  TDBGridEhDataGroupLevelEh* GroupLevel(Integer Index) {
    return static_cast<TDBGridEhDataGroupLevelEh*>(GroupLevels()->Items(Index));
  }

  // IsGroupingWorks with at least one active level.
  bool IsGroupingWorksWithLevel() { return IsGroupingWorks() && GetActiveGroupLevelsCount() > 0; }
  // Every level bound to Column loses it, every footer its item.
  virtual void ColumnDeleting(TColumnEh* Column);
  // The grid has loaded: the names read bind their columns.
  void Loaded();

  TGridDataGroupLevelsEh* CreateGroupLevels() override;
  // The grid's footer colour and font.
  TColor GetDefaultFooterColor() override;
  TFont* GetDefaultFooterFont() override;
  void ActiveChanged() override;
  void ActiveGroupingStructChanged() override;
  void InvalidateGrid() override;
  // Then no level is hot, and the grid's sorting follows over an open link.
  void RebuildActiveGroupLevels() override;
  void ResortGroupLevel(Integer LevelIndex, TSortOrderEh SortOrder) override;
  bool IsGroupingWorks() override;

private:
  // The whole view changed: the grid rebuilds its group tree and re-lays
  // out its grouping panel.
  void structChanged();

  TCustomDBGridEh* FGrid;
  TDBGridEhGroupingPanelEh* FGroupPanel;
  Integer FTop = 0;
  Integer FHotTrackGroupLevelIdx = -1;
};
