// Group footers: rows of per-column aggregates under each group and the
// grand totals of the grouping.
//
// A footer (TGridDataGroupFooterEh) holds one column item per grid column,
// item i belonging to column i; the group tree keeps the values, one per
// item, in its footer nodes.  While totalling, an average is a two-element
// array [running sum, count of non-null values] until FinalizeValue.
#pragma once

#include "gridlib/dbgrid/datagroups.h"
#include "platform/rtl/alignment.h"

#include <optional>
#include <vector>

class TAxisBarEh;
class TColumnEh;
class TCustomDBGridEh;
class TGridAxisBarsEh;
class TGridDataGroupFooterEh;
class TGridDataGroupFootersEh;

// The defaults every footer of a grouping falls back on.
class TGridDataGroupFootersDefValuesEh : public TPersistent {
  RTL_CLASS(TGridDataGroupFootersDefValuesEh, TPersistent)
public:
  explicit TGridDataGroupFootersDefValuesEh(TGridDataGroupsEh* ADataGroups) : FDataGroups(ADataGroups) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  bool ShowFunctionName() const { return FShowFunctionName; }
  // A change totals the footers again.
  void SetShowFunctionName(bool Value);
  bool RunTimeCustomizable() const { return FRunTimeCustomizable; }
  void SetRunTimeCustomizable(bool Value) { FRunTimeCustomizable = Value; }

private:
  bool FShowFunctionName = false;
  bool FRunTimeCustomizable = false;
  TGridDataGroupsEh* FDataGroups;
};

// The aggregate of one grid column in one footer.
class TGridDataGroupFooterColumnItemEh : public TCollectionItem {
  RTL_CLASS(TGridDataGroupFooterColumnItemEh, TCollectionItem)
public:
  explicit TGridDataGroupFooterColumnItemEh(TCollection* Collection);
  static void DescribeProperties(TPropertyTable& Props);
  // The settings of another item; Text, Column and FieldName stay.
  void Assign(TPersistent* Source) override;

  TGridDataGroupFooterEh* Footer() const;
  TAxisBarEh* Column() const { return FColumn; }
  void SetColumn(TAxisBarEh* Value) { FColumn = Value; }
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value);
  TGroupFooterValueTypeEh ValueType() const { return FValueType; }
  // A change totals the footers again.
  void SetValueType(TGroupFooterValueTypeEh Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  // Color and Font follow the footer's while ParentColor, ParentFont.
  TColor Color() const { return FLook.Color(); }
  void SetColor(TColor Value) { FLook.SetColor(Value); }
  bool ParentColor() const { return FLook.ParentColor(); }
  void SetParentColor(bool Value) { FLook.SetParentColor(Value); }
  TFont* Font() const { return FLook.Font(); }
  void SetFont(TFont* Value) { FLook.SetFont(Value); }
  bool ParentFont() const { return FLook.ParentFont(); }
  void SetParentFont(bool Value) { FLook.SetParentFont(Value); }
  // The footer's value unless stored.
  bool ShowFunctionName() const;
  void SetShowFunctionName(bool Value);
  bool ShowFunctionNameStored() const { return FShowFunctionNameStored; }
  void SetShowFunctionNameStored(bool Value);
  bool RunTimeCustomizable() const;
  void SetRunTimeCustomizable(bool Value);
  bool RunTimeCustomizableStored() const { return FRunTimeCustomizableStored; }
  void SetRunTimeCustomizableStored(bool Value);
  void UpdateParentFont() { FLook.Font(); }

  // The footer node's value of this item's column.
  Variant AggrValue(TGroupDataTreeNodeEh* FooterNode) const;
  // The text the painters show for AValue.
  String ConvertToDisplayText(const Variant& AValue);

  // introduced virtuals, in slot order
  // A setting that shows changed: the footer repaints.
  virtual void ItemChanged();
  virtual bool DefaultRunTimeCustomizable() const;
  virtual bool IsShowFunctionNameStored() const { return FShowFunctionNameStored; }
  // Adds the current instant-read record to AValue.
  virtual void AggregateValue(Variant& AValue, TGroupDataTreeNodeEh* Node);
  // AggregateValue with the record's value V of the item's column already
  // read (the tree reads each column once for all footers).
  void AggregateValueOf(Variant& AValue, const Variant& V, TGroupDataTreeNodeEh* Node);
  // The default aggregation of V, the custom hook left out.
  void AccumulateValue(Variant& AValue, const Variant& V);
  // Whether the custom aggregate hook may answer (an event is set, or a
  // descendant class answers it); without one the tree totals by
  // AccumulateValue alone.
  bool HasCustomAggregateHook() const;
  // Whether the custom finalize hook may answer; without one FinalizeValue
  // is FinalizeOwnValue.
  bool HasCustomFinalizeHook() const;
  virtual void FinalizeValue(Variant& AValue);
  // FinalizeValue without asking the custom hook.
  void FinalizeOwnValue(Variant& AValue);
  // The custom hooks: true when the application computed the value itself.
  virtual bool CheckCustomAggregateValue(Variant& AValue, TGroupDataTreeNodeEh* Node);
  virtual bool CheckCustomFinalizeValue(Variant& AValue);
  virtual bool CheckCustomConvertToDisplayText(Variant& AValue, String& DisplayValue);

protected:
  String GetDisplayName() override;
  bool isColorStored() const { return !FLook.ParentColor(); }
  bool isFontStored() const { return !FLook.ParentFont(); }

private:
  Variant currentValue() const;
  // The data grid the footer belongs to; nullptr for any other owner.
  TCustomDBGridEh* dataGrid() const;
  // Whether the column's or the grid's event, or a descendant, may answer.
  template <typename Event>
  bool hasHook(Event TColumnEh::*ColumnEvent, Event TCustomDBGridEh::*GridEvent) const;

  TAlignment FAlignment = taRightJustify;
  TDataGroupLookEh FLook;
  TGroupFooterValueTypeEh FValueType = gfvNonEh;
  TAxisBarEh* FColumn = nullptr;
  String FFieldName;
  String FDisplayFormat;
  bool FShowFunctionName = false;
  bool FShowFunctionNameStored = false;
  bool FRunTimeCustomizable = false;
  bool FRunTimeCustomizableStored = false;
  String FText;
};

// A footer's column items, in grid column order.
class TGridDataGroupFooterColumnItemsEh : public TCollection {
  RTL_CLASS(TGridDataGroupFooterColumnItemsEh, TCollection)
public:
  TGridDataGroupFooterColumnItemsEh(TGridDataGroupFooterEh* AOwner, TCollectionItemClass ItemClass)
      : TCollection(ItemClass), FOwner(AOwner) {}
  TGridDataGroupFooterColumnItemEh* Add() { return static_cast<TGridDataGroupFooterColumnItemEh*>(TCollection::Add()); }
  TGridDataGroupFooterColumnItemEh* GetItem(Integer Index) const {
    return static_cast<TGridDataGroupFooterColumnItemEh*>(Items(Index));
  }
  void SetItem(Integer Index, TGridDataGroupFooterColumnItemEh* Value) { GetItem(Index)->Assign(Value); }
  // -1 when no item belongs to Column.
  Integer ItemIndexByColumn(TAxisBarEh* Column) const;
  // Item i from source item i over the items both have; adds and removes none.
  void Assign(TPersistent* Source) override;
  TGridDataGroupFooterEh* GetFooter() const { return FOwner; }
  // An item's aggregate changed: the footers are totalled again.
  virtual void ItemValuesChanged();
  void UpdateParentFonts();

protected:
  TPersistent* GetOwner() override;

private:
  TGridDataGroupFooterEh* FOwner;
};

// One footer row definition.
class TGridDataGroupFooterEh : public TCollectionItem {
  RTL_CLASS(TGridDataGroupFooterEh, TCollectionItem)
public:
  explicit TGridDataGroupFooterEh(TCollection* Collection);
  ~TGridDataGroupFooterEh() override;
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TGridDataGroupFootersEh* FootersCollection() const;
  TGridDataGroupFooterColumnItemsEh* ColumnItems() const { return FColumnItems; }
  void SetColumnItems(TGridDataGroupFooterColumnItemsEh* Value) { FColumnItems->Assign(Value); }
  bool Visible() const { return FVisible; }
  // A change rebuilds the footer rows.
  void SetVisible(bool Value);
  TColor Color() const { return FLook.Color(); }
  void SetColor(TColor Value) { FLook.SetColor(Value); }
  bool ParentColor() const { return FLook.ParentColor(); }
  void SetParentColor(bool Value) { FLook.SetParentColor(Value); }
  TFont* Font() const { return FLook.Font(); }
  void SetFont(TFont* Value) { FLook.SetFont(Value); }
  bool ParentFont() const { return FLook.ParentFont(); }
  void SetParentFont(bool Value) { FLook.SetParentFont(Value); }
  // The grouping's default unless stored.
  bool ShowFunctionName() const;
  void SetShowFunctionName(bool Value);
  bool ShowFunctionNameStored() const { return FShowFunctionNameStored; }
  void SetShowFunctionNameStored(bool Value);
  bool RunTimeCustomizable() const;
  void SetRunTimeCustomizable(bool Value);
  bool RunTimeCustomizableStored() const { return FRunTimeCustomizableStored; }
  void SetRunTimeCustomizableStored(bool Value);
  // Reads 0; the grid measures footer rows itself.
  Integer RowHeight() const { return 0; }
  bool RowHeightNeedUpdate() const { return FRowHeightNeedUpdate; }
  void SetRowHeightNeedUpdate(bool Value) { FRowHeightNeedUpdate = Value; }
  Integer AutoCalcHeight() const { return FAutoCalcHeight; }
  void SetAutoCalcHeight(Integer Value) { FAutoCalcHeight = Value; }
  void UpdateParentFont();

  // Binds item i to column i, by position; surplus items are dropped.
  void ColumnsLoaded(TGridAxisBarsEh* Columns);
  // Drops the items of a column being freed; true when there were any.
  bool ColumnDeleting(TAxisBarEh* Column);

  // introduced virtuals, in slot order
  // Brings the items in line with the columns; true when anything changed.
  virtual bool ColumnsChanged(TGridAxisBarsEh* Columns);
  virtual void FooterChanged();
  virtual void ValuesChanged();
  virtual bool DefaultRunTimeCustomizable() const;

protected:
  String GetDisplayName() override;
  bool isColorStored() const { return !FLook.ParentColor(); }
  bool isFontStored() const { return !FLook.ParentFont(); }
  // Only a customized column set keeps its items; otherwise they follow the
  // columns.
  bool isColumnItemsStored() const;

private:
  std::optional<TColor> parentColor() const;
  TFont* parentFont() const;

  TGridDataGroupFooterColumnItemsEh* FColumnItems;
  TDataGroupLookEh FLook;
  bool FVisible = false;
  bool FRowHeightNeedUpdate = true;
  bool FShowFunctionName = false;
  bool FRunTimeCustomizable = false;
  bool FRunTimeCustomizableStored = false;
  bool FShowFunctionNameStored = false;
  Integer FAutoCalcHeight = 0;
};

// The footers of a level or of the grouping.
class TGridDataGroupFootersEh : public TCollection {
  RTL_CLASS(TGridDataGroupFootersEh, TCollection)
public:
  // Owner is a TGridDataGroupsEh or a TGridDataGroupLevelEh.
  TGridDataGroupFootersEh(TPersistent* AOwner, TCollectionItemClass FooterClass)
      : TCollection(FooterClass), FOwner(AOwner) {}
  TGridDataGroupFooterEh* Add() { return static_cast<TGridDataGroupFooterEh*>(TCollection::Add()); }
  TGridDataGroupFooterEh* GetFooter(Integer Index) const { return static_cast<TGridDataGroupFooterEh*>(Items(Index)); }
  void SetFooter(Integer Index, TGridDataGroupFooterEh* Value) { GetFooter(Index)->Assign(Value); }
  // The visible footers in collection order; Index below VisibleItemsCount.
  TGridDataGroupFooterEh* GetVisibleFooter(Integer Index) const { return FVisibleFooters.at(size_t(Index)); }
  Integer VisibleItemsCount() const { return Integer(FVisibleFooters.size()); }
  TGridDataGroupLevelEh* GroupLevel() const;
  TGridDataGroupsEh* Groups() const;
  // The grouping the footers belong to, directly or through a level.
  TGridDataGroupsEh* GetMasterGroups() const;
  // The owner is going: no more notifications.
  void Detach() { FOwner = nullptr; }

  // introduced virtuals, in slot order
  virtual TComponent* GetGrid() const;
  virtual void RebuildVisibleFooters();
  virtual void UpdateParentFonts();
  // Repaint.
  virtual void FooterChanged();
  // Total again.
  virtual void FooterValuesChanged();
  // Footers came, went, showed or hid: the footer nodes are rebuilt.
  virtual void FooterStructureChanged();

protected:
  TPersistent* GetOwner() override { return FOwner; }

private:
  TPersistent* FOwner;
  std::vector<TGridDataGroupFooterEh*> FVisibleFooters;
};
