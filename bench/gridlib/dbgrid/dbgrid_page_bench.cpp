// A full page of the data grid over the reference catalog: 1000 x 700
// pixels of ten catalog columns with titles, the indicator, lines and one
// footer row, repainted whole (Invalidate + Update).  The page over the
// first 1,000, 10,000 and all 100,000 references must cost the same, and
// so must the grid's own heap.  Beside it, in the same run: the base grid
// of the same geometry drawing text cells of the same lengths, the same
// page with one column hiding repeated values, and that column's duplicate
// checks alone.  Goal: at most 2 x BM_BaseGridTextPage (was: under 1 ms,
// which the base grid's page alone does not reach here: about 1.0 ms; the
// data grid's page adds the titles, the indicator and the footer, and
// reads each cell's text through its field).  The data grid always paints
// through an off-screen bitmap and the plain base grid does not: the base
// page buffered the same way stands beside them to show that copy's share.
#include "bench/support/guibench.h"
#include "bench/support/referencecatalog.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/grid/grids.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/fd/fdconnection.h"
#include "platform/fd/fdquery.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/forms.h"

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

constexpr int PageWidth = 1000, PageHeight = 700, ColumnWidth = 97;
const char* const PageFields = "number, source, author, data_make, journal, file_type, data_input, file_doc, doi, sbgr4_nmb";

std::size_t heapInUse() { return mallinfo2().uordblks; }

// The catalog file's connection, opened once.
TFDConnection* catalogConnection() {
  static std::unique_ptr<TFDConnection> Connection = [] {
    auto C = std::make_unique<TFDConnection>(nullptr);
    C->Params()->Add(QStringLiteral("DriverID=SQLite"));
    C->Params()->Add(QStringLiteral("Database=") + refcatalog::catalogFile().Path());
    C->Open();
    return C;
  }();
  return Connection.get();
}

// The page's query over the first Rows references, open.
std::unique_ptr<TFDQuery> pageQuery(int Rows) {
  auto Query = std::make_unique<TFDQuery>(nullptr);
  Query->SetConnection(catalogConnection());
  Query->SQL()->SetText(QStringLiteral("select %1 from bibliona order by number limit %2")
                            .arg(QString::fromLatin1(PageFields))
                            .arg(Rows));
  Query->Open();
  return Query;
}

// A shown form with a data grid over the query: titles, indicator, lines,
// one footer row counting the records.
struct TDataPage {
  explicit TDataPage(TDataSet* Data) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, PageWidth + 20, PageHeight + 20);
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    const std::size_t Before = heapInUse();
    Grid = CreateGridEh<TDBGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBorderStyle(bsNone);
    Grid->SetBounds(0, 0, PageWidth, PageHeight);
    Grid->SetDataSource(Source);
    Grid->BeginLayout();
    for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(ColumnWidth);
    Grid->SetFooterRowCount(1);
    Grid->Columns()->Items(0)->Footer()->SetValueType(fvtCount);
    Grid->Columns()->Items(1)->Footer()->SetValueType(fvtStaticText);
    Grid->Columns()->Items(1)->Footer()->SetValue(QStringLiteral("references"));
    Grid->EndLayout();
    Form->Show();
    Grid->Repaint();
    GridHeap = heapInUse() - Before;
  }
  ~TDataPage() { Form->Free(); }
  TForm* Form;
  TDataSource* Source;
  TDBGridEh* Grid;
  std::size_t GridHeap = 0;
};

void repaintPages(benchmark::State& State, TCustomGridEh* Grid) {
  for (auto _ : State) {
    Grid->Invalidate();
    Grid->Update();
  }
}

void BM_DataGridPage(benchmark::State& State) {
  const int Rows = int(State.range(0));
  std::unique_ptr<TFDQuery> Query = pageQuery(Rows);
  TDataPage Page(Query.get());
  repaintPages(State, Page.Grid);
  State.counters["rows"] = Page.Grid->DataRowCount();
  State.counters["cols"] = Page.Grid->Columns()->Count();
  State.counters["grid_heap_KiB"] = double(Page.GridHeap) / 1024;
  const double Cells = double(Page.Grid->RowCount() + 1) * Page.Grid->ColCount();
  State.counters["per_cell"] = benchmark::Counter(double(State.iterations()) * Cells,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DataGridPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same page with the journal column hiding repeated values.
void BM_DataGridPageHideDuplicates(benchmark::State& State) {
  std::unique_ptr<TFDQuery> Query = pageQuery(refcatalog::ReferenceCount);
  TDataPage Page(Query.get());
  Page.Grid->Columns()->Items(4)->SetHideDuplicates(true);
  Page.Grid->Repaint();
  repaintPages(State, Page.Grid);
}
BENCHMARK(BM_DataGridPageHideDuplicates)->Unit(benchmark::kMillisecond);

// The duplicate checks a page's paint makes for that column, alone.
void BM_CheckColumnDuplicateValuesPage(benchmark::State& State) {
  std::unique_ptr<TFDQuery> Query = pageQuery(refcatalog::ReferenceCount);
  TDataPage Page(Query.get());
  TColumnEh* Journal = Page.Grid->Columns()->Items(4);
  Journal->SetHideDuplicates(true);
  Page.Grid->Repaint();
  const Integer Rows = Page.Grid->DataRowCount();
  std::vector<String> Texts;
  for (Integer Row = 0; Row < Rows; ++Row) {
    Page.Grid->InstantReadDataRowEnter(Row);
    Texts.push_back(Journal->DisplayText());
    Page.Grid->InstantReadDataRowLeave();
  }
  for (auto _ : State)
    for (Integer Row = 0; Row < Rows; ++Row) {
      Integer Level = -1;
      benchmark::DoNotOptimize(Page.Grid->CheckColumnDuplicateValues(Journal, Row, Texts[size_t(Row)], true, Level));
      benchmark::DoNotOptimize(Page.Grid->CheckColumnDuplicateValues(Journal, Row, Texts[size_t(Row)], false, Level));
    }
}
BENCHMARK(BM_CheckColumnDuplicateValuesPage)->Unit(benchmark::kMicrosecond);

// The 1,000-reference page as a row panel: the same ten columns, five on
// each of two panel lines.  Goal: at most 1.5 x BM_DataGridPage/1000.
void BM_DataGridRowPanelPage(benchmark::State& State) {
  std::unique_ptr<TFDQuery> Query = pageQuery(1000);
  TDataPage Page(Query.get());
  TDBGridEh* Grid = Page.Grid;
  Grid->BeginLayout();
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetInRowLinePos(I % 2);
  Grid->RowPanel()->SetActive(true);
  Grid->EndLayout();
  Grid->Repaint();
  repaintPages(State, Grid);
  State.counters["rows"] = Grid->DataRowCount();
}
BENCHMARK(BM_DataGridRowPanelPage)->Unit(benchmark::kMillisecond);

// The 1,000-reference page with the search panel marking every "a" its
// cells show (well over 200 hits on the page).  Goal: at most 1.5 x
// BM_DataGridPage/1000.
void BM_DataGridPageSearchHits(benchmark::State& State) {
  std::unique_ptr<TFDQuery> Query = pageQuery(1000);
  TDataPage Page(Query.get());
  TDBGridEh* Grid = Page.Grid;
  const TFindSubstringFuncEh OldFind = SetFindSubstringFuncEh(&FindSubstringEh);
  Grid->SearchPanel()->SetEnabled(true);
  Grid->SetSearchPanelMode(true);
  Grid->SearchPanel()->SetSearchingText(QStringLiteral("a"));
  Grid->Repaint();
  repaintPages(State, Grid);
  SetFindSubstringFuncEh(OldFind);
  State.counters["rows"] = Grid->DataRowCount();
}
BENCHMARK(BM_DataGridPageSearchHits)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// the yardstick: the base grid of the page's geometry writing the page's
// texts in its cells

class TTextGrid : public TCustomGridEh {
public:
  using TCustomGridEh::TCustomGridEh;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState) override {
    Canvas()->Brush()->SetColor(ARow == 0 || ACol == 0 || ARow >= RowCount() ? clBtnFace : clWindow);
    const size_t Row = size_t(ARow), Col = size_t(ACol);
    Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2,
                       Row < Texts.size() && Col < Texts[Row].size() ? Texts[Row][Col] : String());
  }
  std::vector<std::vector<String>> Texts;  // by grid row and column
};

// The texts the data page shows, cell by cell; the same row heights and
// column widths.  Buffered, the base grid paints through an off-screen
// bitmap copied to the window at the end, as the data grid always does.
void baseGridTextPage(benchmark::State& State, bool Buffered) {
  std::unique_ptr<TFDQuery> Query = pageQuery(1000);
  auto* Form = new TForm(nullptr);
  const std::unique_ptr<TForm, void (*)(TForm*)> FreeForm(Form, [](TForm* F) { F->Free(); });
  Form->SetBounds(0, 0, PageWidth + 20, PageHeight + 20);
  TDataPage Page(Query.get());
  TDBGridEh* Data = Page.Grid;
  auto* Grid = CreateGridEh<TTextGrid>(Form);
  Grid->SetParent(Form);
  Grid->SetBorderStyle(bsNone);
  Grid->SetDoubleBuffered(Buffered);
  Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
  Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
  Grid->SetBounds(0, 0, PageWidth, PageHeight);
  Grid->SetColCount(Data->ColCount());
  Grid->SetRowCount(Data->RowCount());
  Grid->SetFixedRowCount(1);
  Grid->SetContraRowCount(1);
  for (Integer C = 0; C < Data->ColCount(); ++C) Grid->SetColWidths(C, Data->ColWidths(C));
  for (Integer R = 0; R < Data->RowCount() + 1; ++R) Grid->SetRowHeights(R, Data->RowHeights(R));
  Grid->Texts.resize(size_t(Data->RowCount() + 1));
  for (Integer C = 1; C < Data->ColCount(); ++C)
    Grid->Texts[0].resize(size_t(C + 1)), Grid->Texts[0][size_t(C)] = Data->Columns()->Items(C - 1)->FieldName();
  for (Integer R = 1; R < Data->RowCount(); ++R) {
    Data->InstantReadDataRowEnter(R - 1);
    std::vector<String>& Row = Grid->Texts[size_t(R)];
    Row.resize(size_t(Data->ColCount()));
    Row[0] = QString::number(R);
    for (Integer C = 1; C < Data->ColCount(); ++C) Row[size_t(C)] = Data->Columns()->Items(C - 1)->DisplayText();
    Data->InstantReadDataRowLeave();
  }
  Page.Form->Hide();
  Form->Show();
  Grid->Repaint();
  repaintPages(State, Grid);
  State.counters["rows"] = Grid->RowCount() - 1;
}

void BM_BaseGridTextPage(benchmark::State& State) { baseGridTextPage(State, /*Buffered=*/false); }
BENCHMARK(BM_BaseGridTextPage)->Unit(benchmark::kMillisecond);

// Beside the goal: how much of the data page the off-screen bitmap's copy
// is.
void BM_BaseGridTextPageBuffered(benchmark::State& State) { baseGridTextPage(State, /*Buffered=*/true); }
BENCHMARK(BM_BaseGridTextPageBuffered)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
