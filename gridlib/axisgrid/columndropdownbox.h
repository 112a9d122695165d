// TColumnDropDownBoxEh: how a bar's drop-down data list looks and which
// records it offers.  The box keeps its own settings; the columns, their
// default values, the options and the local sorting belong to the inner
// grid of the bar's data list box and are reached through the owning
// bar's ILookupGridOwner (without it they read empty and ignore writes).
#pragma once

#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/editors/dropdowncall.h"
#include "gridlib/grid/listboxes.h"

class TAxisBarDefValuesEh;
class TDataSource;
class TGridAxisBarsEh;
class TSpecRowEh;

class TColumnDropDownBoxEh : public TPersistent {
  RTL_CLASS(TColumnDropDownBoxEh, TPersistent)
public:
  explicit TColumnDropDownBoxEh(TPersistent* Owner);
  ~TColumnDropDownBoxEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Columns only from customised ones (else this box's are cleared);
  // neither the list fields, the auto-filter settings, the row sizes, the
  // special row nor the local sorting.
  void Assign(TPersistent* Source) override;
  // "DropDownBox", after the owner's path and a dot when it has one.
  String GetNamePath() override;

  TDropDownAlign Align() const { return FAlign; }
  void SetAlign(TDropDownAlign Value) { FAlign = Value; }
  bool AutoDrop() const { return FAutoDrop; }
  void SetAutoDrop(bool Value) { FAutoDrop = Value; }
  bool AutoFitColWidths() const { return FAutoFitColWidths; }
  void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }
  const String& ListFieldNames() const { return FListFieldNames; }
  void SetListFieldNames(const String& Value) { FListFieldNames = Value; }
  TDataSource* ListSource() const { return FListSource; }
  void SetListSource(TDataSource* Value);
  bool ListSourceAutoFilter() const { return FListSourceAutoFilter; }
  void SetListSourceAutoFilter(bool Value) { FListSourceAutoFilter = Value; }
  bool ListSourceAutoFilterAllColumns() const { return FListSourceAutoFilterAllColumns; }
  void SetListSourceAutoFilterAllColumns(bool Value) { FListSourceAutoFilterAllColumns = Value; }
  TLSAutoFilterTypeEh ListSourceAutoFilterType() const { return FListSourceAutoFilterType; }
  void SetListSourceAutoFilterType(TLSAutoFilterTypeEh Value) { FListSourceAutoFilterType = Value; }
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value) { FRowHeight = Value; }
  Integer RowLines() const { return FRowLines; }
  void SetRowLines(Integer Value) { FRowLines = Value; }
  Integer Rows() const { return FRows; }
  void SetRows(Integer Value) { FRows = Value; }
  bool ShowTitles() const { return FShowTitles; }
  void SetShowTitles(bool Value) { FShowTitles = Value; }
  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value) { FSizable = Value; }
  TSpecRowEh* SpecRow() const { return FSpecRow; }
  void SetSpecRow(TSpecRowEh* Value);
  bool UseMultiTitle() const { return FUseMultiTitle; }
  void SetUseMultiTitle(bool Value) { FUseMultiTitle = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

  // through the owner
  TGridAxisBarsEh* Columns();
  void SetColumns(TGridAxisBarsEh* Value);
  bool IsColumnsStored();
  TAxisBarDefValuesEh* ColumnDefValues();
  void SetColumnDefValues(TAxisBarDefValuesEh* Value);
  TDBLookupGridEhOptions Options();
  void SetOptions(TDBLookupGridEhOptions Value);
  bool SortLocal();
  void SetSortLocal(bool Value);

  // The wildcard for any run of characters in LIKE filters of the list
  // dataset: the memory table's, else the registered dataset features',
  // else "*".
  String GetLikeWildcardForSeveralCharacters();

  // ---- introduced virtuals, in slot order ----
  // The first of ListFieldNames.
  virtual String GetActualListField();

protected:
  TPersistent* GetOwner() override { return FOwner; }

private:
  ILookupGridOwner* lookupGridOwner() const;

  TDropDownAlign FAlign = daLeft;
  bool FAutoDrop = false;
  bool FAutoFitColWidths = true;
  String FListFieldNames;
  TDataSource* FListSource = nullptr;
  bool FListSourceAutoFilter = false;
  bool FListSourceAutoFilterAllColumns = false;
  TLSAutoFilterTypeEh FListSourceAutoFilterType = lsftBeginsWithEh;
  TPersistent* FOwner;
  Integer FRowHeight = 0;
  Integer FRowLines = 0;
  Integer FRows = 0;
  bool FShowTitles = false;
  bool FSizable = false;
  TSpecRowEh* FSpecRow = nullptr;
  bool FUseMultiTitle = false;
  Integer FWidth = 0;
};
