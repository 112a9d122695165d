// The data grid's one-row scroll over the reference catalog, 1000 x 700
// pixels and 10 columns, beside the base grid's one-row scroll of the same
// geometry in the same run:
//   the dataset's Next at the last visible row with its repaint, at 1,000,
//   10,000 and 100,000 rows (LIMIT): the time must not depend on the row
//   count; the same scroll through the bar's line down; view mode over a
//   memory table of 100,000 rows fetching on demand: the open with its
//   first page, a one-row scroll, and a jump to the end.
// Goal for the Next, the line down and the view's one-row scroll: at most
// 5 x BM_BaseGridOneRowScroll (was: under 1 ms).
#include "bench/support/guibench.h"
#include "bench/support/referencecatalog.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtableunit.h"
#include "platform/db/datasource.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/messages.h"

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int GridWidth = 1000, GridHeight = 700, Columns = 10;
constexpr const char* Fields =
    "number, source, author, journal, data_make, file_type, doi, data_input, file_doc, sbgr4_nmb";

struct TFree {
  void operator()(TObject* Obj) const { Obj->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

TOwned<TFDConnection> connect() {
  TOwned<TFDConnection> Connection(new TFDConnection(nullptr));
  Connection->Params()->Add(QStringLiteral("DriverID=SQLite"));
  Connection->Params()->Add(QStringLiteral("Database=") + refcatalog::catalogFile().Path());
  Connection->Open();
  return Connection;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

// Counts the data cells it paints: the rows a scroll reads.
class TCountingDataGrid : public TDBGridEh {
  RTL_CLASS(TCountingDataGrid, TDBGridEh)
public:
  using TDBGridEh::TDBGridEh;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override {
    if (ARow >= TopDataOffset() && ARow < RowCount()) ++DataCells;
    TDBGridEh::DrawCell(ACol, ARow, ARect, AState);
  }
  // Data rows painted since the count was started, a row being every column.
  double rowsPainted(benchmark::IterationCount Scrolls) const {
    return double(DataCells) / double(std::max<Integer>(ColCount(), 1)) /
           double(std::max<benchmark::IterationCount>(Scrolls, 1));
  }
  Int64 DataCells = 0;
};

// A shown form with a data grid of the benchmark's size over Data.
struct TDataGridPage {
  explicit TDataGridPage(TDataSet* Data) : Form(new TForm(nullptr)) {
    Form->SetBounds(0, 0, GridWidth + 50, GridHeight + 50);
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TCountingDataGrid>(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, GridWidth, GridHeight);
    Grid->SetDataSource(Source);
    Form->Show();
    Grid->Repaint();
  }
  TOwned<TForm> Form;
  TDataSource* Source = nullptr;
  TCountingDataGrid* Grid = nullptr;
};

// The first Rows references, open.
TOwned<TFDQuery> firstReferences(TFDConnection* Connection, Integer Rows) {
  TOwned<TFDQuery> Query(new TFDQuery(nullptr));
  Query->SetConnection(Connection);
  Query->SQL()->SetText(
      QStringLiteral("select %1 from bibliona order by number limit %2").arg(QString::fromLatin1(Fields)).arg(Rows));
  Query->Open();
  return Query;
}

void BM_DataGridNextAtLastRow(benchmark::State& State) {
  auto Connection = connect();
  TOwned<TFDQuery> Query = firstReferences(Connection.get(), Integer(State.range(0)));
  TDataGridPage Page(Query.get());
  const Integer Rows = Page.Grid->DataRowCount();
  const auto toLastVisibleRow = [&] {
    Query->First();
    Query->MoveBy(Rows - 1);
    Page.Grid->Update();
  };
  toLastVisibleRow();
  Page.Grid->DataCells = 0;
  for (auto _ : State) {
    if (Query->Eof()) {
      State.PauseTiming();
      toLastVisibleRow();
      State.ResumeTiming();
    }
    Query->Next();
    Page.Grid->Update();
  }
  State.counters["rows"] = Rows;
  // the page repainted after each run to the end adds a few hundredths
  State.counters["rows_painted_per_scroll"] = Page.Grid->rowsPainted(State.iterations());
}
BENCHMARK(BM_DataGridNextAtLastRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The scroll bar's line down: the record just below the rows shown becomes
// current, and the band scrolls one row.
void BM_DataGridLineDown(benchmark::State& State) {
  auto Connection = connect();
  TOwned<TFDQuery> Query = firstReferences(Connection.get(), Integer(State.range(0)));
  TDataGridPage Page(Query.get());
  for (auto _ : State) {
    if (Query->Eof()) {
      State.PauseTiming();
      Query->First();
      Page.Grid->Update();
      State.ResumeTiming();
    }
    Page.Grid->VertScrollCommand(gdi::SB_LINEDOWN, 0);
    Page.Grid->Update();
  }
  State.counters["rows"] = Page.Grid->DataRowCount();
}
BENCHMARK(BM_DataGridLineDown)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The yardstick: the base grid's one-row scroll, rows and columns of the
// data grid's sizes.
void BM_BaseGridOneRowScroll(benchmark::State& State) {
  TOwned<TForm> Form(new TForm(nullptr));
  Form->SetBounds(0, 0, GridWidth + 50, GridHeight + 50);
  auto* Grid = CreateGridEh<TCustomGridEh>(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetDefaultRowHeight(18);
  Grid->SetDefaultColWidth(GridWidth / (Columns + 1));
  Grid->SetColCount(Columns + 1);
  Grid->SetRowCount(1000);
  Grid->SetBounds(0, 0, GridWidth, GridHeight);
  Form->Show();
  Grid->Repaint();
  for (auto _ : State) {
    if (Grid->TopRow() > 900) {
      State.PauseTiming();
      Grid->SetTopPos(0);
      Grid->Update();
      State.ResumeTiming();
    }
    Grid->VertScrollCommand(1, 0);
    Grid->Update();
  }
}
BENCHMARK(BM_BaseGridOneRowScroll)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// view mode: a memory table over a driver reading the whole catalog

struct TViewPage {
  TViewPage() : Connection(connect()), Query(new TFDQuery(nullptr)), Driver(new TDataDriverEh(nullptr)),
                Table(new TMemTableEh(nullptr)) {
    Query->SetConnection(Connection.get());
    Query->SQL()->SetText(QStringLiteral("select %1 from bibliona order by number").arg(QString::fromLatin1(Fields)));
    Driver->SetProviderDataSet(Query.get());
    Table->SetFetchAllOnOpen(false);
    Table->SetDataDriver(Driver.get());
    Page = std::make_unique<TDataGridPage>(Table.get());
  }
  ~TViewPage() {
    Page.reset();
    Table->Close();
  }
  void open() {
    Table->Close();
    Table->Open();
    Page->Grid->Update();
  }
  TOwned<TFDConnection> Connection;
  TOwned<TFDQuery> Query;
  TOwned<TDataDriverEh> Driver;
  TOwned<TMemTableEh> Table;
  std::unique_ptr<TDataGridPage> Page;
};

void BM_ViewOpenWithFirstPage(benchmark::State& State) {
  TViewPage View;
  for (auto _ : State) View.open();
  State.counters["records"] = View.Table->RecordCount();
}
BENCHMARK(BM_ViewOpenWithFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ViewOneRowScroll(benchmark::State& State) {
  TViewPage View;
  View.open();
  const Integer Rows = View.Page->Grid->VisibleRowCount();
  View.Table->MoveBy(Rows - 1);
  View.Page->Grid->Update();
  View.Page->Grid->DataCells = 0;
  for (auto _ : State) {
    View.Table->Next();
    View.Page->Grid->Update();
  }
  State.counters["records"] = View.Table->RecordCount();
  State.counters["rows_painted_per_scroll"] = View.Page->Grid->rowsPainted(State.iterations());
}
BENCHMARK(BM_ViewOneRowScroll)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_ViewJumpToEnd(benchmark::State& State) {
  TViewPage View;
  for (auto _ : State) {
    State.PauseTiming();
    View.open();
    State.ResumeTiming();
    View.Table->Last();
    View.Page->Grid->Update();
  }
  State.counters["records"] = View.Table->RecordCount();
}
BENCHMARK(BM_ViewJumpToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a view row costs the grid's row axis: its height and its position.
// One iteration: a shrunk axis keeps its room, so a second one grows free.
void BM_AxisMemoryPerRow(benchmark::State& State) {
  constexpr Integer Rows = 100000;
  TOwned<TForm> Form(new TForm(nullptr));
  auto* Grid = CreateGridEh<TCustomGridEh>(Form.get());
  std::size_t Grown = 0;
  for (auto _ : State) {
    const std::size_t Before = heapInUse();
    Grid->SetRowCount(Rows + 1);
    Grid->SetTopRow(Rows / 2);  // the positions are laid out
    Grown = heapInUse() - Before;
  }
  State.counters["bytes_per_row"] = double(Grown) / Rows;
}
BENCHMARK(BM_AxisMemoryPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh, GridLibMemTableUnitEh});
}
