// The ground of the selection suites: a shown form holding a data grid over
// a row-list dataset of 20 records (A: 0..19, B: "r0".."r19", Z: 19..0),
// eight buffered rows under one title row, and a grid that counts the
// selection notices it hears.
#pragma once

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/testing/testgrid.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/dbgrid/dbgridselectionmodel.h"
#include "tests/platform/ui/formfixture.h"

#include <algorithm>

// Rows follow the data link's buffer and columns the collection, as the
// row layout of the finished grid will; SelectionChanged is counted.
class TSelectionGridEh : public TDBGridEh {
  RTL_CLASS(TSelectionGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void SelectionChanged() override { ++Notices; }
  void DataChanged() override {
    SetRowCount(FixedRowCount() + std::max(1, DataLink()->Active() ? DataLink()->RecordCount() : 0));
  }
  void InternalLayout() override {
    TDBGridEh::InternalLayout();
    SetColCount(FixedColCount() + std::max(1, AxisBars()->Count()));
  }
  Integer Notices = 0;
};

class DBGridSelectionFixture : public FormFixture {
protected:
  static constexpr int RecordTotal = 20;
  static constexpr int Buffered = 8;

  DBGridSelectionFixture() : FormFixture(NoClipboard, Bounds(100, 100, 500, 300)) {}

  void SetUp() override {
    InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
    FormFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("B", ftString, 20);
    Data->FieldDefs()->Add("Z", ftInteger);
    for (int I = 0; I < RecordTotal; ++I) Data->AppendRow({I, String("r%1").arg(I), RecordTotal - 1 - I});
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TSelectionGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 250);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
    Form->Show();
  }

  void open() {
    Data->Open();
    Grid->SetDataSource(Source);
    Grid->DataLink()->SetBufferCount(Buffered);
    Grid->DataChanged();
    Grid->Notices = 0;
  }
  // The bookmark of record A = Value (the dataset is left there).
  TBookmark bookmarkOf(int Value) {
    gotoRecord(Value);
    return Data->Bookmark();
  }
  void gotoRecord(int Value) {
    Data->First();
    while (!Data->Eof() && Data->FieldByName("A")->AsInteger() != Value) Data->Next();
  }
  int current() { return Data->FieldByName("A")->AsInteger(); }
  // The A values of the selected rows, in list order.
  std::vector<int> selectedRows() { return SelectedValues(Grid, Data, QStringLiteral("A")); }
  void selectRows(std::initializer_list<int> Values) {
    for (int V : Values) {
      gotoRecord(V);
      Grid->Bookmarks()->SetCurrentRowSelected(true);
    }
  }
  // Nothing left to repaint.
  void validate() { gdi::ValidateRect(Grid->Handle(), nullptr); }
  TRect updateRect() {
    gdi::RECT R{};
    return gdi::GetUpdateRect(Grid->Handle(), &R, /*Erase=*/0) ? TRect(R) : TRect();
  }

  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TSelectionGridEh* Grid = nullptr;
};
