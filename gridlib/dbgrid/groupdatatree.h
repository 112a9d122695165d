// The group tree of a grouped grid and the flat list of its shown rows.
//
//   root (Level 0, holds no record)
//    ├─ group  "2001"        Level 1, level 0's key, sorted by its SortOrder
//    │   ├─ group "Nature"   Level 2
//    │   │   ├─ record 0     Level L + 1, KeyValue = view number
//    │   │   ├─ record 3
//    │   │   └─ footer       one per footer of the level's UsedFooters
//    │   └─ footer
//    └─ footer               the grand totals (never a row)
//
// Invariants: only the groups above the lowest level hold groups (a group
// of level L holds records or nothing); a node's data children come first
// (Count of them), its footer children last (FooterItemCount of them);
// sibling groups are strictly ordered by KeyValue in their level's sort
// order; records inside a group are ordered by their position key (the view
// number).  The flat list holds the shown rows depth first, collapsed
// branches left out.  It refers to nodes without owning them, so every
// operation that deletes nodes rebuilds it before returning, except
// DeleteRecordNode and UpdateRecordNodePosInTree, whose callers rebuild it
// once after them.
// While the look-up table of record nodes is marked valid, its entry for
// each view number is the first record node of that number in the tree.
#pragma once

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/grouptotals.h"
#include "gridlib/memtable/treelist.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/buttons.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class IMemTableEh;
class TDataSet;
class TGridDataGroupFooterColumnItemEh;
class TGridDataGroupFooterEh;
class TGridDataGroupLevelEh;
class TGridDataGroupsEh;
class TGridGroupDataTreeEh;
class TCustomDBGridEh;

RTL_ENUM(TGroupDataTreeNodeTypeEh, dntDataSetRecordEh, dntDataGroupEh, dntDataGroupFooterEh)

// Runs InstantReadEnter(Row) at once and InstantReadLeave at the end of
// scope; with no table, neither.
class TInstantReadScopeEh {
public:
  TInstantReadScopeEh(IMemTableEh* Table, Integer Row);
  ~TInstantReadScopeEh();
  TInstantReadScopeEh(const TInstantReadScopeEh&) = delete;
  TInstantReadScopeEh& operator=(const TInstantReadScopeEh&) = delete;

private:
  IMemTableEh* FTable;
};

// A row of the group tree: a group, a record or a group footer.
class TGroupDataTreeNodeEh : public TBaseTreeNodeEh {
  RTL_CLASS(TGroupDataTreeNodeEh, TBaseTreeNodeEh)
public:
  TGroupDataTreeNodeEh() = default;

  // children
  // The child at Index of all children (data children are 0 .. Count - 1).
  TGroupDataTreeNodeEh* GetDataItem(Integer Index) const;
  // The footer child Index, the child at Count + Index.
  TGroupDataTreeNodeEh* GetFooterItem(Integer Index) const;
  // The data children (all children but the footers), never below 0.
  Integer Count() const { return std::max(0, FullItemCount() - FFooterItemCount); }
  Integer FullItemCount() const { return TBaseTreeNodeEh::Count(); }
  Integer FooterItemCount() const { return FFooterItemCount; }
  // Appends or removes (last first) footer children to reach Value.
  void SetFooterItemCount(Integer Value);
  // A footer node: a copy of its value for column item Index.
  Variant GetFooterValues(Integer Index) const;
  Integer FooterValueCount() const { return FFooterValueCount; }
  // One footer child per footer the node totals, values unassigned.
  void ResetFooters();

  // row height
  void RowDataChanged() { FRowHeightNeedUpdate = true; }
  void UpdateRowHeight();
  Integer RowHeight();
  void SetRowHeight(Integer Value);
  // A footer row also when its group's footer values changed since it was
  // measured.
  bool RowHeightNeedUpdate() const;

  // groups and records
  // A record node that is the last data child of its parent.
  bool RecordNodeLastInGroup() const;
  // A group of the last active level, or the first footer under one.
  bool CanAppendDataRec();
  // Appends a record after the group's last record, which the tree then
  // places into this group.
  void AppendDataRec(IMemTableEh* AIntMemTable, TDataSet* ADataSet);
  // How many of the records below are selected in the grid.
  TCheckBoxState ChildSelectionState();
  // Sorts only the data children; the footers stay last.
  void SortData(const TCompareNodesEh& Compare, TObject* ParamSort, bool ARecurse) override;

  // properties
  TGridDataGroupFooterEh* DataGroupFooter() const { return FDataGroupFooter; }
  void SetDataGroupFooter(TGridDataGroupFooterEh* Value) { FDataGroupFooter = Value; }
  TGridDataGroupLevelEh* DataGroupLevel() const { return FDataGroupLevel; }
  void SetDataGroupLevel(TGridDataGroupLevelEh* Value) { FDataGroupLevel = Value; }
  Integer DataSetRecordViewNo() const { return FDataSetRecordViewNo; }
  void SetDataSetRecordViewNo(Integer Value) { FDataSetRecordViewNo = Value; }
  const String& DisplayValue() const { return FDisplayValue; }
  void SetDisplayValue(const String& Value) { FDisplayValue = Value; }
  const Variant& FullKey() const { return FFullKey; }
  void SetFullKey(const Variant& Value) { FFullKey = Value; }
  const Variant& KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value) { FKeyValue = Value; }
  TGroupDataTreeNodeTypeEh NodeType() const { return FGroupDataTreeNodeType; }
  void SetNodeType(TGroupDataTreeNodeTypeEh Value) { FGroupDataTreeNodeType = Value; }
  TGridGroupDataTreeEh* Owner() const;
  TGroupDataTreeNodeEh* Parent() const { return static_cast<TGroupDataTreeNodeEh*>(TBaseTreeNodeEh::Parent()); }

private:
  // Shifts the view number by Delta; a record's keys follow.
  void shiftViewNo(Integer Delta);
  void countSelected(Integer& Selected, Integer& Total);
  // A footer node's values, its stretch of its group's.
  Variant* footerValues() const;
  // A group's footer values, its stretch of the tree's table.
  Variant* groupFooterValues() const;

  // What a re-total reads and writes of each group comes first, on two
  // cache lines: the groups lie apart in memory, and every further line a
  // group spans costs the walk over them another wait.
  TGroupDataTreeNodeTypeEh FGroupDataTreeNodeType = dntDataSetRecordEh;
  bool FRowHeightNeedUpdate = true;
  Integer FFooterItemCount = 0;
  // A group's count of changes of its footer values, and a footer node's
  // copy of it when measured: a total marks the group, not each footer.
  Integer FFooterValuesChange = 0;
  Integer FMeasuredValuesChange = 0;
  // A group's (and the root's) totals of the records below: its row in the
  // tree's table of totals, valid while FTotalsGeneration is the table's.
  Integer FTotalsSlot = -1;
  Integer FTotalsGeneration = 0;
  TGridDataGroupLevelEh* FDataGroupLevel = nullptr;
  // A group's (and the root's) footer values, its footers' one after
  // another: its stretch of the tree's table of footer values.
  Integer FFooterValuesAt = 0;
  Integer FFooterValuesSize = 0;
  Integer FFooterValueStart = 0;  // a footer node's stretch of its group's
  Integer FFooterValueCount = 0;
  TGridDataGroupFooterEh* FDataGroupFooter = nullptr;
  Integer FDataSetRecordViewNo = 0;
  Integer FRowHeight = 0;
  String FDisplayValue;
  Variant FFullKey;
  Variant FKeyValue;

  friend class TGridGroupDataTreeEh;
  friend class TGroupTreeTotalsEh;
  friend struct TGroupDataTreeTamperEh;
};

// The group tree over the grid's memory table.  Owned by the grouping;
// it owns its nodes, and the flat list only refers to them.
class TGridGroupDataTreeEh : public TTreeListEh {
  RTL_CLASS(TGridGroupDataTreeEh, TTreeListEh)
public:
  TGridGroupDataTreeEh(TGridDataGroupsEh* AGridDataGroups, TClass ItemClass);
  ~TGridGroupDataTreeEh() override;

  // building
  // Clears the tree and builds it from the view.
  void RebuildDataTree(IMemTableEh* AIntMemTable);
  // Rebuilds the records, keeping the groups that still fit and their
  // expanded state.
  void RebuildDataTreeEx(IMemTableEh* AIntMemTable);
  // The view's row RecNum was inserted, changed or deleted.
  void RecordInserted(Integer RecNum);
  void RecordChanged(Integer RecNum);
  void RecordDeleted(Integer RecNum);
  void RebuildFooters();
  void RecalculateFootersValues();
  void RebuildFlatVisibleList();
  // Re-sorts the groups of active level LevelIndex; node identities stay.
  void ResortLevel(Integer LevelIndex, TSortOrderEh SortOrder);

  // deleting
  void DeleteRecordNodes();
  void DeleteEmptyNodes();
  // Every group at tree level Level goes with its subtree.
  void DeleteRecordNodesUpToLevel(Integer Level);
  // RecNode and the groups it leaves empty; the caller rebuilds the flat list.
  void DeleteRecordNode(TGroupDataTreeNodeEh* RecNode);
  // Moves RecNode to where its FullKey belongs (it becomes the new node
  // answered); the caller rebuilds the flat list.
  TGroupDataTreeNodeEh* UpdateRecordNodePosInTree(TGroupDataTreeNodeEh* RecNode);
  // Writes the inserting key into the group fields of the inserted record.
  void SetDataSetkeyValue();

  // placing
  TGroupDataTreeNodeEh* AddRecordNodeForKey(const Variant& AKey, Integer RecViewNo);
  TGroupDataTreeNodeEh* GetNodeToInsertForKey1(TGroupDataTreeNodeEh* ParentNode, const Variant& Key1,
                                               TSortOrderEh SortOrder, TNodeAttachModeEh& InsertMode);
  void AddDataNode(TGroupDataTreeNodeEh* Node, TGroupDataTreeNodeEh* Destination, TNodeAttachModeEh Mode,
                   bool ReIndex);
  TGroupDataTreeNodeEh* AddChildDataNode(const String& Text, TGroupDataTreeNodeEh* Parent, TObject* Data);

  // reading
  // Raises the list's index error outside 0 .. FlatVisibleCount - 1.
  TGroupDataTreeNodeEh* GetFlatVisibleItem(Integer Index) const;
  Integer FlatVisibleCount() const { return FFlatVisibleList.Count(); }
  Integer IndexOfVisibleNode(TGroupDataTreeNodeEh* Node) const { return FFlatVisibleList.IndexOf(Node); }
  Integer IndexOfVisibleRecordViewNo(Integer RecordViewNo) const;
  TGroupDataTreeNodeEh* GetNodeByRecordViewNo(Integer RecordViewNo);
  TGroupDataTreeNodeEh* GetFirst() { return node(TTreeListEh::GetFirst()); }
  TGroupDataTreeNodeEh* GetNext(TGroupDataTreeNodeEh* Node) { return node(TTreeListEh::GetNext(Node)); }
  TGroupDataTreeNodeEh* GetPrevious(TGroupDataTreeNodeEh* Node) { return node(TTreeListEh::GetPrevious(Node)); }
  TGroupDataTreeNodeEh* GetFirstNodeAtLevel(Integer Level);
  TGroupDataTreeNodeEh* GetNextNodeAtLevel(TGroupDataTreeNodeEh* Node, Integer Level);

  // expanding
  void ExpandLevel(Integer Level) { setLevelExpanded(Level, true); }
  void CollapseLevel(Integer Level) { setLevelExpanded(Level, false); }
  void ExpandNodePathToView(TGroupDataTreeNodeEh* Node);
  // Every node measures its row again when next asked (records only where
  // their heights may differ).
  void RowHeightsChanged();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }

  // properties
  TGridDataGroupsEh* GridDataGroups() const { return FGridDataGroups; }
  TGroupDataTreeNodeEh* Root() const { return node(FRoot); }
  Integer UpdateCount() const { return FUpdateCount; }
  // The grid's memory table; nullptr without a data grid or a table.
  IMemTableEh* MemTable() const;
  // The data grid of the grouping, nullptr for another grid.
  TCustomDBGridEh* DBGrid() const;

  // reimplemented
  // Outside an update the shown rows follow at once.
  void ExpandedChanged(TBaseTreeNodeEh* Node) override;

  // True when the invariants above hold, no two groups share a value of
  // the table of footer values, and each group's totals are what adding
  // its records one by one in the tree's order makes (while the totals
  // were made for the footers as they are).
  bool CheckConsistency();

private:
  static TGroupDataTreeNodeEh* node(TBaseTreeNodeEh* Node) { return static_cast<TGroupDataTreeNodeEh*>(Node); }
  void setLevelExpanded(Integer Level, bool Expanded);
  // Fills a new record node's fields.
  void initRecordNode(TGroupDataTreeNodeEh* Node, Integer ViewNo, const Variant& Key);
  // Every node numbered at or above From shifts by Delta.
  void shiftViewNumbers(Integer From, Integer Delta);
  bool isFlatRow(TGroupDataTreeNodeEh* Node) const;
  void updateGridRowCount();
  // A group holds records (or nothing), else only groups.
  static bool holdsRecords(TGroupDataTreeNodeEh* Group);
  // The groups above Node, nearest first, the root last.
  std::vector<TGroupDataTreeNodeEh*> groupsAbove(TGroupDataTreeNodeEh* Node);
  // groupsAbove less the groups that go when Node leaves them empty.
  std::vector<TGroupDataTreeNodeEh*> groupsStayingWithout(TGroupDataTreeNodeEh* Node);
  // The root and every group, parents before children.  Unless
  // AnyDepth, the groups are taken to end at the active levels' depth.
  void forEachGroup(const std::function<void(TGroupDataTreeNodeEh*)>& Action, bool AnyDepth = false);
  // Every footer node that has its footer.
  void forEachFooterNode(const std::function<void(TGroupDataTreeNodeEh*)>& Action);
  Integer compareNodes(TBaseTreeNodeEh* Node1, TBaseTreeNodeEh* Node2, TObject* ParamSort);
  bool datasetInserting() const;
  // A record node for every row of the view, in view order.
  void addRecordsOfView(IMemTableEh* Table);
  // The next node in depth-first order outside Node's subtree.
  TGroupDataTreeNodeEh* nextOutside(TGroupDataTreeNodeEh* Node);
  TGroupDataTreeNodeEh* nextAtLevel(TGroupDataTreeNodeEh* From, Integer Level);
  bool checkChildren(TGroupDataTreeNodeEh* Node);
  // The first record node of each view number, in the tree's order.
  std::vector<TGroupDataTreeNodeEh*> recordNodesOfWalk();
  bool recordNodesMatchWalk();
  // Each record's parent group, by view number.
  static std::vector<TGroupDataTreeNodeEh*> groupsOf(const std::vector<TGroupDataTreeNodeEh*>& Records);
  void makeRecordNodesValid();
  // Each record's group by view number, made valid.
  const std::vector<TGroupDataTreeNodeEh*>& recordGroups();
  void markRowHeightsOutOfDate(bool Records);
  // The look-up table's entry ViewNo passes from Old to New.
  void setRecordNodeEntry(Integer ViewNo, TGroupDataTreeNodeEh* Old, TGroupDataTreeNodeEh* New);

  TGridDataGroupsEh* FGridDataGroups;
  TObjectListEh FFlatVisibleList;
  // The record nodes by view number: kept in step where one record node
  // comes or goes, made again on the first look-up after any other change
  // (which clears the flag).
  std::vector<TGroupDataTreeNodeEh*> FRecordNodes;
  // Their groups, in step with them.
  std::vector<TGroupDataTreeNodeEh*> FRecordGroups;
  bool FRecordNodesValid = false;
  // the footers' totals and the table of their values
  TGroupTreeTotalsEh FTotals{*this};
  Integer FUpdateCount = 0;
  TSortOrderEh FResortOrder = soAscEh;

  // a group's footers read and place their values in the table
  friend class TGroupDataTreeNodeEh;
  // the totals walk the groups and read the records' groups
  friend class TGroupTreeTotalsEh;
  // the self-check's tests corrupt the tables through it
  friend struct TGroupDataTreeTamperEh;
};
