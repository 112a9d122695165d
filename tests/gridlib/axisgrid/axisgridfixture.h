// The common ground of the axis grid suites: a form holding the kit's test
// grid over a row-list dataset with fields A (integer), B (string of 20) and
// C (float), three rows, through one data source.
#pragma once

#include "gridlib/axisgrid/testing/testgrid.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/platform/ui/formfixture.h"

class AxisGridFixture : public FormFixture {
protected:
  explicit AxisGridFixture(TClipboardUse ClipboardUse = NoClipboard)
      : FormFixture(ClipboardUse, Bounds(100, 100, 500, 300)) {}

  void SetUp() override {
    InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh});
    FormFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("B", ftString, 20);
    Data->FieldDefs()->Add("C", ftFloat);
    for (int I = 1; I <= 3; ++I) Data->AppendRow({I, String("b%1").arg(I), I * 1.5});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TTestDBAxisGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 200);
  }

  // The dataset open and the grid bound to it.
  void open() {
    Data->Open();
    Grid->SetDataSource(Source);
  }
  TAxisBarEh* bar(int I) { return Grid->AxisBars()->AxisBar(I); }
  std::vector<String> barFieldNames() {
    std::vector<String> Names;
    for (int I = 0; I < Grid->AxisBars()->Count(); ++I) Names.push_back(bar(I)->FieldName());
    return Names;
  }
  // Queued deferred-layout messages of the grid.
  int queuedLayoutMessages() {
    int N = 0;
    for (const gdi::MSG& M : test::Pending())
      if (M.message == WM_LAYOUTUPDATE_EH && M.hwnd == Grid->Handle()) ++N;
    return N;
  }
  // A customised bar bound by name, then the layout change the data
  // grid's column collection asks for on every change.
  TAxisBarEh* addBar(const String& FieldName) {
    TAxisBarEh* Bar = Grid->AxisBars()->Add();
    Bar->SetFieldName(FieldName);
    Grid->LayoutChanged();
    return Bar;
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TTestDBAxisGridEh* Grid = nullptr;
};
