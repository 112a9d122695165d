// The ground of the data grid's mouse and popup suites: a shown, focused
// data grid over a row-list dataset of 40 records (A: 0..39, B: "r0"..,
// C: 100.., D: a blob, E: true on even A), every column 70 pixels wide, on the manual clock;
// the grid records the title clicks, width fits and double clicks it
// hears, and the application records the errors it reports.
#pragma once

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/dbconsts.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/clock.h"
#include "platform/ui/windowing/timers.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"

#include <functional>
#include <vector>

class TMouseDBGridEh : public TDBGridEh {
  RTL_CLASS(TMouseDBGridEh, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void DoTitleClick(TColumnEh* Column) override {
    Log.push_back("title " + Column->FieldName().toStdString());
    TDBGridEh::DoTitleClick(Column);
  }
  void OptimizeColWidthsByDblClick(TColumnEh* Column) override {
    Log.push_back("fit " + Column->FieldName().toStdString());
  }
  // The current row follows the scrolled record, as the finished grid's
  // scrolling does.
  void Scroll(Integer Distance) override {
    TDBGridEh::Scroll(Distance);
    SyncCurrentCell();
  }
  void DblClick() override {
    Log.push_back("dblclick");
    TDBGridEh::DblClick();
  }
  std::vector<std::string> Log;
};

class DBGridMouseFixture : public FormFixture {
protected:
  static constexpr int RecordTotal = 40;
  static constexpr int ColumnWidth = 70;

  DBGridMouseFixture() : FormFixture(MemoryClipboard, Bounds(100, 100, 500, 320)) {}

  void SetUp() override {
    InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
    FormFixture::SetUp();
    Data = new TRowListDataSet(Form);
    Data->FieldDefs()->Add("A", ftInteger);
    Data->FieldDefs()->Add("B", ftString, 20);
    Data->FieldDefs()->Add("C", ftInteger);
    Data->FieldDefs()->Add("D", ftBlob);
    Data->FieldDefs()->Add("E", ftBoolean);
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TMouseDBGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 260);
    Grid->TCustomGridEh::SetOptions(Grid->TCustomGridEh::Options() + TGridOptionsEh{goColSizingEh, goColMovingEh});
    Application->OnException = TExceptionEvent([this](TObject*, Exception* E) { Errors.push_back(E->Message); });
    Data->AfterScroll = TDataSetNotifyEvent([this](TDataSet*) {
      if (ScrollFailures > 0) {
        --ScrollFailures;
        throw EDatabaseError(QStringLiteral("scroll refused"));
      }
    });
  }

  // The data open in the grid, shown and focused; the first record current.
  void open(int Records = RecordTotal) {
    for (int I = 0; I < Records; ++I) Data->AppendRow({I, String("r%1").arg(I), 100 + I, Variant(), I % 2 == 0});
    Data->Open();
    Grid->SetDataSource(Source);
    Grid->BeginLayout();
    Grid->Columns()->AddAllColumns(true);
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(ColumnWidth);
    Grid->EndLayout();
    Form->Show();
    Grid->HandleNeeded();
    Grid->LayoutChanged();
    test::Activate(Form);
    Grid->SetFocus();
  }
  // Past the double-click time, so the next press is a single one.
  void later() { test::AdvanceTime(1000); }
  // The centre of a grid cell; the data rows count from TopDataOffset.
  TPoint at(Integer ACol, Integer ARow) {
    const TRect R = Grid->CalcCellRect(ACol, ARow);
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  TPoint atData(Integer DataCol, Integer DataRow) {
    return at(Grid->DataColToGridCol(DataCol), Grid->TopDataOffset() + DataRow);
  }
  TPoint atTitle(Integer DataCol) { return at(Grid->DataColToGridCol(DataCol), 0); }
  int current() { return Data->FieldByName("A")->AsInteger(); }
  TColumnEh* column(Integer DataCol) { return Grid->Columns()->Items(DataCol); }
  // The mouse is free and no press is tracked.
  void expectIdle() {
    EXPECT_EQ(Grid->DBGridEhState(), dgsNormal);
    EXPECT_EQ(Grid->GridState(), gsNormalEh);
    EXPECT_FALSE(Grid->Tracking());
    EXPECT_FALSE(Grid->MouseCapture());
    EXPECT_FALSE(Grid->TimerActive());
    EXPECT_EQ(Grid->UpdateLock(), 0);
  }

  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  TRowListDataSet* Data = nullptr;
  TDataSource* Source = nullptr;
  TMouseDBGridEh* Grid = nullptr;
  std::vector<String> Errors;
  int ScrollFailures = 0;
};
