/*
 * Holds the settings of a bar's drop-down list and passes the rest on to objects reached through
 * FOwner. Columns, default values and options go through lookupGridOwner, while local sorting goes
 * through the bar's data list box. Each of these routes is looked up anew on every call and tested
 * for null, so nothing about the inner grid is cached here. Assign uses the forwarding setters
 * too, and so changes the inner grid as well as the box's own fields.
 */
#include "gridlib/axisgrid/columndropdownbox.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/base/memtableintf.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

// The box owns FSpecRow and frees it in the destructor; FOwner and FListSource are only referred
// to.
TColumnDropDownBoxEh::TColumnDropDownBoxEh(TPersistent* Owner) : FOwner(Owner), FSpecRow(new TSpecRowEh(this)) {}

TColumnDropDownBoxEh::~TColumnDropDownBoxEh() { delete FSpecRow; }

// The defaults of the box's own properties repeat the member initialisers in the class, such as
// true for AutoFitColWidths. Change both together.
void TColumnDropDownBoxEh::DescribeProperties(TPropertyTable& Props) {
  using T = TColumnDropDownBoxEh;
  Props.Add("AutoFitColWidths", &T::AutoFitColWidths, &T::SetAutoFitColWidths).Default(true);
  Props.Add("ColumnDefValues", &T::ColumnDefValues, &T::SetColumnDefValues);
  Props.Add("Columns", &T::Columns, &T::SetColumns).Stored(&T::IsColumnsStored);
  Props.Add("ListFieldNames", &T::ListFieldNames, &T::SetListFieldNames);
  Props.Add("ListSource", &T::ListSource, &T::SetListSource);
  Props.Add("ListSourceAutoFilter", &T::ListSourceAutoFilter, &T::SetListSourceAutoFilter).Default(false);
  Props.Add("ListSourceAutoFilterType", &T::ListSourceAutoFilterType, &T::SetListSourceAutoFilterType)
      .Default(lsftBeginsWithEh);
  Props.Add("ListSourceAutoFilterAllColumns", &T::ListSourceAutoFilterAllColumns,
            &T::SetListSourceAutoFilterAllColumns)
      .Default(false);
  Props.Add("Options", &T::Options, &T::SetOptions).Default(TDBLookupGridEhOptions{dlgColLinesEh});
  Props.Add("SortLocal", &T::SortLocal, &T::SetSortLocal).Default(false);
  Props.Add("UseMultiTitle", &T::UseMultiTitle, &T::SetUseMultiTitle).Default(false);
}

void TColumnDropDownBoxEh::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TColumnDropDownBoxEh*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FAlign = S->FAlign;
  FAutoDrop = S->FAutoDrop;
  FAutoFitColWidths = S->FAutoFitColWidths;
  SetColumnDefValues(S->ColumnDefValues());
  // Columns that weren't customised in the source aren't copied; this box's own are cleared
  // instead, so no earlier customised set is left behind.
  TGridAxisBarsEh* Theirs = S->Columns();
  if (Theirs && Theirs->State() == csCustomized)
    SetColumns(Theirs);
  else if (TGridAxisBarsEh* Mine = Columns())
    Mine->Clear();
  // A source without a lookup grid owner yields an empty set, which then clears the options here.
  SetOptions(S->Options());
  FRows = S->FRows;
  FWidth = S->FWidth;
  FSizable = S->FSizable;
  FShowTitles = S->FShowTitles;
  FUseMultiTitle = S->FUseMultiTitle;
  // Goes through the setter so that the owner is told about the new source.
  SetListSource(S->FListSource);
}

String TColumnDropDownBoxEh::GetNamePath() {
  String Path = FOwner ? FOwner->GetNamePath() : String();
  return Path.isEmpty() ? QStringLiteral("DropDownBox") : Path + QStringLiteral(".DropDownBox");
}

void TColumnDropDownBoxEh::SetListSource(TDataSource* Value) {
  if (Value == FListSource) return;
  // The field is stored before the owner is called, so an owner that reads ListSource back gets
  // the new value. Value may be null here.
  FListSource = Value;
  if (ILookupGridOwner* Owner = lookupGridOwner()) Owner->NotifyComponent(Value);
}

// Copies the contents into the existing row; the pointer handed out by SpecRow stays valid.
void TColumnDropDownBoxEh::SetSpecRow(TSpecRowEh* Value) { FSpecRow->Assign(Value); }

// A cast across to the interface: null when there is no owner or when it doesn't implement
// ILookupGridOwner.
ILookupGridOwner* TColumnDropDownBoxEh::lookupGridOwner() const { return dynamic_cast<ILookupGridOwner*>(FOwner); }

TGridAxisBarsEh* TColumnDropDownBoxEh::Columns() {
  ILookupGridOwner* Owner = lookupGridOwner();
  TCustomDBAxisGridEh* Grid = Owner ? Owner->GetLookupGrid() : nullptr;
  return Grid ? Grid->AxisBars() : nullptr;
}

void TColumnDropDownBoxEh::SetColumns(TGridAxisBarsEh* Value) {
  if (TGridAxisBarsEh* Mine = Columns()) Mine->Assign(Value);
}

bool TColumnDropDownBoxEh::IsColumnsStored() {
  TGridAxisBarsEh* Mine = Columns();
  return Mine && Mine->State() == csCustomized;
}

TAxisBarDefValuesEh* TColumnDropDownBoxEh::ColumnDefValues() {
  ILookupGridOwner* Owner = lookupGridOwner();
  TCustomDBAxisGridEh* Grid = Owner ? Owner->GetLookupGrid() : nullptr;
  return Grid ? Grid->AxisBarDefValues() : nullptr;
}

void TColumnDropDownBoxEh::SetColumnDefValues(TAxisBarDefValuesEh* Value) {
  TAxisBarDefValuesEh* Mine = ColumnDefValues();
  if (Mine && Value) Mine->Assign(Value);
}

TDBLookupGridEhOptions TColumnDropDownBoxEh::Options() {
  ILookupGridOwner* Owner = lookupGridOwner();
  // The owner's interface carries the option set as an integer of bits; SetOptions does the
  // reverse conversion.
  return Owner ? TDBLookupGridEhOptions::FromBits(UInt64(Owner->GetLookupGridOptions())) : TDBLookupGridEhOptions();
}

void TColumnDropDownBoxEh::SetOptions(TDBLookupGridEhOptions Value) {
  if (ILookupGridOwner* Owner = lookupGridOwner()) Owner->SetLookupGridOptions(Integer(Value.Bits()));
}

// The local sorting is a setting of the data list box itself.
bool TColumnDropDownBoxEh::SortLocal() {
  // This route needs the owner to be a TAxisBarEh; ILookupGridOwner alone isn't enough.
  auto* Bar = dynamic_cast<TAxisBarEh*>(FOwner);
  IDataListBoxEh* Box = Bar ? Bar->DataListBox() : nullptr;
  return Box && Box->SortLocal();
}

void TColumnDropDownBoxEh::SetSortLocal(bool Value) {
  auto* Bar = dynamic_cast<TAxisBarEh*>(FOwner);
  if (IDataListBoxEh* Box = Bar ? Bar->DataListBox() : nullptr) Box->SetSortLocal(Value);
}

String TColumnDropDownBoxEh::GetActualListField() {
  if (FListFieldNames.isEmpty()) return String();
  // " Name ; City" gives "Name", while ";City" gives an empty string, as the first entry is taken
  // even when blank.
  return FListFieldNames.section(';', 0, 0).trimmed();
}

String TColumnDropDownBoxEh::GetLikeWildcardForSeveralCharacters() {
  TDataSet* DataSet = FListSource ? FListSource->DataSet() : nullptr;
  if (!DataSet) return QStringLiteral("*");
  if (auto* MemTable = dynamic_cast<IMemTableEh*>(DataSet)) return MemTable->GetLikeWildcardForSeveralCharacters();
  if (IDatasetFeaturesEh* Features = FindDatasetFeaturesForDataSet(DataSet))
    return Features->GetDataSetLikeWildcardForSeveralCharacters();
  return QStringLiteral("*");
}
