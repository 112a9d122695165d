// The data grid's columns: TColumnEh, the axis grid's base column made
// concrete for the data grid, its streamed form TDBGridColumnEh, and the
// owning collection TDBGridColumnsEh, which tells the grid of every change.
//
// Widths.  A column's width follows its field (DisplayWidth characters of
// the column font) until one is assigned; setting the width the field would
// give leaves it unassigned.  MaxWidth and MinWidth (0 or less: no limit)
// clamp every stored width.  FInitWidth is the width before the grid fitted
// its columns to its client width: when the user resizes a column of an
// auto-fitting grid, the collection moves the difference into the next
// column's initial width, so their sum stays stable.
#pragma once

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/stfilter.h"

#include <memory>

class TCustomDBGridEh;

// A column's rectangle inside the row panel (pixels); DataCellLeft and
// DataCellWidth are the part that holds the data cell beside its title.
struct TColumnEhInRowPanelPlacement {
  Integer Left = 0;
  Integer Top = 0;
  Integer Width = 0;
  Integer Height = 0;
  Integer DataCellLeft = 0;
  Integer DataCellWidth = 0;
};

class TColumnEh : public TBaseColumnEh {
  RTL_CLASS(TColumnEh, TBaseColumnEh)
public:
  explicit TColumnEh(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  TCustomDBGridEh* Grid() const;

  // widths
  // 64 without a grid; the field's DisplayWidth in the column font; the
  // grid's default column width without a field.
  Integer DefaultWidth();
  Integer Width() { return GetWidth(); }
  Integer MinWidth() const { return FMinWidth; }
  Integer MaxWidth() const { return FMaxWidth; }
  bool AutoFitColWidth() const { return FAutoFitColWidth; }
  Integer InitWidth() const { return FInitWidth; }
  void SetInitWidth(Integer Value) { FInitWidth = Value; }
  // Width, plus the grid's extra first-column width for the first visible column.
  Integer FullWidth();
  // W within MaxWidth and MinWidth (each when above 0).
  Integer ClampWidth(Integer W);

  // row panel
  // Reads 0 for a negative stored value.
  Integer InRowLinePos() const { return FRowLine < 0 ? 0 : FRowLine; }
  void SetInRowLinePos(Integer Value);
  // Reads 1 for a stored 0 or less.
  Integer InRowLineHeight() const { return FHeight <= 0 ? 1 : FHeight; }
  void SetInRowLineHeight(Integer Value);
  Integer InRowTabIndex() const { return FInRowTabIndex; }
  const TColumnEhInRowPanelPlacement& RowPlacement() const { return FRowPlacement; }
  // For the grid's row-panel layout.
  void SetRowPlacement(const TColumnEhInRowPanelPlacement& Value) { FRowPlacement = Value; }

  bool HideDuplicates() const { return FHideDuplicates; }

  // the filter-row condition and the cached distinct values of its list
  TSTColumnFilterEh* STFilter() const { return FSTFilter.get(); }
  void SetSTFilter(TSTColumnFilterEh* Value) { FSTFilter->Assign(Value); }
  IPtr<IMemTableDataFieldValueListEh>& FieldValueList() { return FFieldValueList; }

  // lookup values cached per row of the grid's memory-table view
  // The current record's lookup value (GetRowLookupValue(-1)).
  Variant GetLookupValue() { return GetRowLookupValue(-1); }
  // The cache, one entry per view row (empty: not read yet); the grid sizes
  // it (BarChanged), the column fills and updates it.
  std::vector<Variant>& LookupValues() { return FLookupValues; }
  // Keeps the cache aligned with a view event of the memory table; an event
  // for a row outside the cache rebuilds it through the grid's BarChanged.
  void UpdateLookupCacheOnMTEvent(Integer RowIndex, TMTViewEventTypeEh Event);

  // reimplemented width slots
  bool GetAutoFitColWidth() override { return FAutoFitColWidth; }
  Integer GetWidth() override;
  Integer GetMinWidth() override { return FMinWidth; }
  Integer GetMaxWidth() override { return FMaxWidth; }
  void SetAutoFitColWidth(bool Value) override;
  void SetMaxWidth(Integer Value) override;
  void SetMinWidth(Integer Value) override;
  void SetWidth(Integer Value) override;
  void SetField(TField* Value) override;

  // introduced virtuals
  // The lookup value of view row Row (-1: the current record).
  virtual Variant GetRowLookupValue(Integer Row);
  virtual void SetHideDuplicates(bool Value);

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  // the field's display width for a width in pixels, in the column font
  void passWidthToField(Integer Value);
  void readInRowLinePos(TReader* Reader);
  void writeInRowLinePos(TWriter* Writer);
  void readInRowLineHeight(TReader* Reader);
  void writeInRowLineHeight(TWriter* Writer);

  Integer FHeight = 0;
  bool FHideDuplicates = false;
  Integer FInRowTabIndex = 0;
  Integer FMaxWidth = 0;
  Integer FMinWidth = 0;
  bool FNotInWidthRange = false;
  Integer FRowLine = 0;
  Integer FWidth = 0;
  bool FAutoFitColWidth = true;
  Integer FInitWidth = 0;
  TColumnEhInRowPanelPlacement FRowPlacement;
  // Kept here rather than in the lookup data: the bar makes its lookup data
  // in its own constructor, where no column factory can take effect.
  std::vector<Variant> FLookupValues;
  std::unique_ptr<TSTColumnFilterEh> FSTFilter{new TSTColumnFilterEh(this)};
  IPtr<IMemTableDataFieldValueListEh> FFieldValueList;
};

// The column class the grid makes and streams.
class TDBGridColumnEh : public TColumnEh {
  RTL_CLASS(TDBGridColumnEh, TColumnEh)
public:
  using TColumnEh::TColumnEh;
  static void DescribeProperties(TPropertyTable& Props);
  // Assigned and apart from DefaultWidth.
  bool IsWidthStored();
};

// A list of columns that owns none of them.
using TColumnsEhList = std::vector<TColumnEh*>;

class TDBGridColumnsEh : public TBaseColumnsEh {
  RTL_CLASS(TDBGridColumnsEh, TBaseColumnsEh)
public:
  TDBGridColumnsEh(TCustomDBGridEh* AGrid, TCollectionItemClass ColumnClass);

  TCustomDBGridEh* Grid() const;
  TColumnEh* Items(Integer Index) const { return static_cast<TColumnEh*>(TCollection::Items(Index)); }
  TColumnEh* Add() { return static_cast<TColumnEh*>(TCollection::Add()); }

protected:
  // Every column change ends here (see the top).
  void Update(TCollectionItem* Item) override;

private:
  void syncColumnWidth(TColumnEh* Column);
};
