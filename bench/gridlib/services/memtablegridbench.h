// A shown data grid over a memory table for the services' benchmarks,
// made once per program.
#pragma once

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/memtable/memtable.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/forms.h"

#include <functional>

struct TMemTableGridBench {
  TForm* Form;
  TMemTableEh* Table;
  TDBGridEh* Grid;
};

// Define adds the table's fields; Fill(Table, I) sets the fields of record I
// (of Rows) while it is appended.  The grid shows one column per field.
inline TMemTableGridBench MakeMemTableGridBench(const std::function<void(TMemTableEh*)>& Define, int Rows,
                                                const std::function<void(TMemTableEh*, int)>& Fill) {
  TMemTableGridBench R;
  R.Form = new TForm(nullptr);
  R.Form->SetBounds(0, 0, 600, 400);
  R.Table = new TMemTableEh(R.Form);
  Define(R.Table);
  R.Table->CreateDataSet();
  for (int I = 0; I < Rows; ++I) {
    R.Table->Append();
    Fill(R.Table, I);
    R.Table->Post();
  }
  R.Table->First();
  auto* Source = new TDataSource(R.Form);
  Source->SetDataSet(R.Table);
  R.Grid = CreateGridEh<TDBGridEh>(R.Form);
  R.Grid->SetParent(R.Form);
  R.Grid->SetBounds(0, 0, 580, 380);
  R.Grid->SetDataSource(Source);
  for (int I = 0; I < R.Table->Fields()->Count(); ++I)
    R.Grid->Columns()->Add()->SetFieldName(R.Table->Fields()->Fields(I)->FieldName());
  R.Form->Show();
  return R;
}
