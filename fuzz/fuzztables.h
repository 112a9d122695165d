// The tables the dataset harnesses read into: a few fields of the kinds a
// catalog has, and a few rows, so that filters, orders and loads meet real
// values.
#pragma once

#include "gridlib/memtable/memtable.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/rtl/datetime.h"

#include <initializer_list>
#include <memory>

// A memory table made as the program makes one, and freed through Free(),
// which the table's owned data relies on.
struct TFreeTable {
  void operator()(TMemTableEh* Table) const { Table->Free(); }
};
using TCatalogTable = std::unique_ptr<TMemTableEh, TFreeTable>;
inline TCatalogTable NewTable() { return TCatalogTable(new TMemTableEh(nullptr)); }

template <class TTable>
void AddCatalogFields(TTable& Table) {
  Table.FieldDefs()->Add(QStringLiteral("ID"), ftInteger);
  Table.FieldDefs()->Add(QStringLiteral("Title"), ftString, 40);
  Table.FieldDefs()->Add(QStringLiteral("Year"), ftSmallint);
  Table.FieldDefs()->Add(QStringLiteral("Added"), ftDateTime);
  Table.FieldDefs()->Add(QStringLiteral("Price"), ftFloat);
  Table.FieldDefs()->Add(QStringLiteral("Read"), ftBoolean);
}

// Three rows over the catalog fields, the last with blanks.
inline const std::initializer_list<Variant> CatalogRows[] = {
    {1, String(QStringLiteral("Heart failure")), 2019, EncodeDate(2019, 3, 1), 12.5, true},
    {2, String(QStringLiteral("Аритмия у детей")), 2021, EncodeDate(2021, 11, 30) + 0.5, -3.25, false},
    {3, Variant(), Variant(), Variant(), Variant(), Variant()},
};

// An open memory table holding the catalog rows.
inline void OpenCatalogTable(TMemTableEh& Table) {
  AddCatalogFields(Table);
  Table.CreateDataSet();
  for (const auto& Row : CatalogRows) {
    Table.Append();
    Integer I = 0;
    for (const Variant& V : Row) Table.Fields()->Fields(I++)->SetValue(V);
    Table.Post();
  }
}

// Every row through every field's text, as a grid shows them.
inline void ShowEveryRow(TDataSet& Table) {
  if (!Table.Active()) return;
  for (Table.First(); !Table.Eof(); Table.Next())
    for (Integer I = 0; I < Table.Fields()->Count(); ++I) Table.Fields()->Fields(I)->DisplayText();
}
