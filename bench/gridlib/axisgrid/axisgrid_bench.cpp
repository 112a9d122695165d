// Costs of the axis grid's data side, each beside its yardstick in the same
// run: record-change dispatch through the grid (goal 2 us a notification)
// beside the same notification done plainly, and the whole write cycle
// beside a plain data link; Next through 100,000 rows (goal 0.3 us a record
// above a plain link with the same buffer); LayoutChanged with 50 default
// and with 50 customised bars (goal 0.3 ms) beside a plain mapping and
// binding of 50 columns by name; close and open of an 8-field dataset with
// its rebuild (goal 50 us) beside the same under a plain link; DisplayText
// of a plain bar (goal 0.2 us above the field's own).  At the yardsticks'
// times when these ratios were fixed, the goals become: the dispatch at
// most 5.5 times the plain one; a layout at most 15 times the plain
// binding; close and open at most 7 times the plain link's.  The place-box
// rebuild and the in-cell control hit test have no goal of their own.
#include "bench/support/guibench.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/axisgrid/testing/testgrid.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/windowing/forms.h"

#include <benchmark/benchmark.h>

#include <QRect>
#include <QRegion>

#include <vector>

namespace {

constexpr int CatalogRows = 100000;

// 100,000 catalog-like rows: ID, Title (60), Year, Type, Entered, Score,
// Reviewed, Kind.
TRowListDataSet* makeCatalog(int Rows) {
  auto* Data = new TRowListDataSet(nullptr);
  Data->SetLogging(false);
  TFieldDefs* Defs = Data->FieldDefs();
  Defs->Add("ID", ftInteger);
  Defs->Add("Title", ftString, 60);
  Defs->Add("Year", ftInteger);
  Defs->Add("Type", ftString, 12);
  Defs->Add("Entered", ftDate);
  Defs->Add("Score", ftFloat);
  Defs->Add("Reviewed", ftBoolean);
  Defs->Add("Kind", ftInteger);
  const String Title = String("A study of the catalogued reference number ").leftJustified(52, '.');
  for (int I = 1; I <= Rows; ++I)
    Data->AppendRow({I, Title + String::number(I).rightJustified(8, '0'), 1950 + I % 70, String("article"),
                     Variant(TDateTime(40000.0 + I % 3000)), I * 0.25, I % 2 == 0, I % 9});
  Data->Open();
  return Data;
}

// A dataset of Count integer fields F0 .. F<Count-1>, one row.
TRowListDataSet* makeWide(int Count) {
  auto* Data = new TRowListDataSet(nullptr);
  Data->SetLogging(false);
  TRowListDataSet::TRow Row;
  for (int I = 0; I < Count; ++I) {
    Data->FieldDefs()->Add(String("F%1").arg(I), ftInteger);
    Row.push_back(I);
  }
  Data->AppendRow(Row);
  Data->Open();
  return Data;
}

class TPlainLink : public TDataLink {
public:
  TPlainLink() { SetBufferCount(30); }
};

// The test grid, 1,000 x 620 pixels, on a form, over a source.
struct TBenchGrid {
  explicit TBenchGrid(TDataSet* Data) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 1100, 700);
    Source = new TDataSource(Form);
    Grid = CreateGridEh<TTestDBAxisGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 1000, 620);
    Grid->HandleNeeded();
    Grid->DataLink()->SetBufferCount(30);
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
  }
  ~TBenchGrid() { Form->Free(); }
  TForm* Form;
  TDataSource* Source;
  TTestDBAxisGridEh* Grid;
};

struct TBenchPlain {
  explicit TBenchPlain(TDataSet* Data) {
    Source = new TDataSource(nullptr);
    Source->SetDataSet(Data);
    Link.SetDataSource(Source);
  }
  ~TBenchPlain() {
    Link.SetDataSource(nullptr);
    delete Source;
  }
  TDataSource* Source;
  TPlainLink Link;
};

TRowListDataSet* catalog() {
  static TRowListDataSet* Data = makeCatalog(CatalogRows);
  return Data;
}

// Edit, write Score, post, next; back to the first row after 10,000.
void writeCycle(benchmark::State& State, TDataSet* Data) {
  TField* Score = Data->FieldByName("Score");
  Data->First();
  int Row = 0;
  for (auto _ : State) {
    Data->Edit();
    Score->SetAsFloat(Row * 0.5);
    Data->Post();
    if (++Row == 10000) {
      Row = 0;
      Data->First();
    } else {
      Data->Next();
    }
  }
}

void BM_WriteCycle_AxisGrid(benchmark::State& State) {
  TBenchGrid G(catalog());
  writeCycle(State, catalog());
}
BENCHMARK(BM_WriteCycle_AxisGrid);

void BM_WriteCycle_PlainLink(benchmark::State& State) {
  TBenchPlain P(catalog());
  writeCycle(State, catalog());
}
BENCHMARK(BM_WriteCycle_PlainLink);

// The grid's part of one field notification alone: bars told, the row
// invalidated, the editor's text compared; nothing painted.
void BM_RecordChangedDispatch(benchmark::State& State) {
  TBenchGrid G(catalog());
  catalog()->First();
  TField* Score = catalog()->FieldByName("Score");
  G.Grid->SetCol(G.Grid->ColOfBar(5));
  for (auto _ : State) G.Grid->DataLink()->RecordChanged(Score);
}
BENCHMARK(BM_RecordChangedDispatch);

// Its yardstick, plain: the eight bars scanned for the changed field, its
// cell's rectangle added to the invalid region, and the editor's text made
// anew from the value and compared with the text the editor shows.
void BM_RecordChangedDispatch_Plain(benchmark::State& State) {
  struct TPlainBar {
    const void* Field;
    QRect Cell;
  };
  const double Score = 0.25;  // the first row's
  int Fields[8] = {};
  std::vector<TPlainBar> Bars;
  for (int I = 0; I < 8; ++I) Bars.push_back({&Fields[I], QRect(I * 120, 18, 120, 18)});
  const void* Changed = &Fields[5];
  const QString EditText = QString::number(Score, 'g', 15);
  QRegion Invalid;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Changed);
    for (const TPlainBar& Bar : Bars)
      if (Bar.Field == Changed) Invalid += Bar.Cell;
    benchmark::DoNotOptimize(QString::number(Score, 'g', 15) != EditText);
  }
}
BENCHMARK(BM_RecordChangedDispatch_Plain);

void nextThrough(benchmark::State& State, TDataSet* Data) {
  for (auto _ : State) {
    for (Data->First(); !Data->Eof(); Data->Next()) {
    }
  }
  State.counters["per record"] =
      benchmark::Counter(double(CatalogRows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Next_AxisGrid(benchmark::State& State) {
  TBenchGrid G(catalog());
  nextThrough(State, catalog());
}
BENCHMARK(BM_Next_AxisGrid)->Unit(benchmark::kMillisecond);

void BM_Next_PlainLink(benchmark::State& State) {
  TBenchPlain P(catalog());
  nextThrough(State, catalog());
}
BENCHMARK(BM_Next_PlainLink)->Unit(benchmark::kMillisecond);

void BM_LayoutChanged_50DefaultBars(benchmark::State& State) {
  TRowListDataSet* Data = makeWide(50);
  {
    TBenchGrid G(Data);
    for (auto _ : State) G.Grid->LayoutChanged();
    State.counters["bars"] = G.Grid->AxisBars()->Count();
  }
  delete Data;
}
BENCHMARK(BM_LayoutChanged_50DefaultBars)->Unit(benchmark::kMicrosecond);

void BM_LayoutChanged_50CustomisedBars(benchmark::State& State) {
  TRowListDataSet* Data = makeWide(50);
  {
    TBenchGrid G(Data);
    G.Grid->AxisBars()->Clear();
    for (int I = 49; I >= 0; --I) G.Grid->AxisBars()->Add()->SetFieldName(String("f%1").arg(I));
    G.Grid->LayoutChanged();
    for (auto _ : State) G.Grid->LayoutChanged();
    State.counters["bars"] = G.Grid->AxisBars()->Count();
  }
  delete Data;
}
BENCHMARK(BM_LayoutChanged_50CustomisedBars)->Unit(benchmark::kMicrosecond);

// The yardstick of the two above, plain: the 50 visible fields mapped by
// name, each column bound to its field by name (both case-insensitively,
// as fields are found), and the columns' positions summed from their widths.
void BM_LayoutChanged_50Plain(benchmark::State& State) {
  struct TPlainField {
    String Name;
    bool Visible;
  };
  struct TPlainColumn {
    String FieldName;
    int Width;
    const TPlainField* Field = nullptr;
    int Left = 0;
  };
  std::vector<TPlainField> Fields;
  std::vector<TPlainColumn> Columns;
  for (int I = 0; I < 50; ++I) {
    Fields.push_back({String("F%1").arg(I), true});
    Columns.push_back({String("f%1").arg(I), 64});
  }
  auto find = [](const auto& List, const String& Name) -> const TPlainField* {
    for (const auto& Field : List)
      if (Field->Name.compare(Name, Qt::CaseInsensitive) == 0) return Field;
    return nullptr;
  };
  std::vector<const TPlainField*> All;
  for (const TPlainField& Field : Fields) All.push_back(&Field);
  for (auto _ : State) {
    std::vector<const TPlainField*> Map;
    for (const TPlainField& Field : Fields)
      if (Field.Visible) Map.push_back(find(All, Field.Name));
    int Left = 0;
    for (TPlainColumn& Column : Columns) {
      Column.Field = find(Map, Column.FieldName);
      Column.Left = Left;
      Left += Column.Width;
    }
    benchmark::DoNotOptimize(Columns.data());
  }
}
BENCHMARK(BM_LayoutChanged_50Plain)->Unit(benchmark::kMicrosecond);

void BM_CloseOpen_AxisGrid(benchmark::State& State) {
  TRowListDataSet* Data = makeCatalog(30);
  {
    TBenchGrid G(Data);
    for (auto _ : State) {
      Data->Close();
      Data->Open();
    }
  }
  delete Data;
}
BENCHMARK(BM_CloseOpen_AxisGrid)->Unit(benchmark::kMicrosecond);

void BM_CloseOpen_PlainLink(benchmark::State& State) {
  TRowListDataSet* Data = makeCatalog(30);
  {
    TBenchPlain P(Data);
    for (auto _ : State) {
      Data->Close();
      Data->Open();
    }
  }
  delete Data;
}
BENCHMARK(BM_CloseOpen_PlainLink)->Unit(benchmark::kMicrosecond);

void BM_DisplayText_Bar(benchmark::State& State) {
  TBenchGrid G(catalog());
  catalog()->First();
  TAxisBarEh* Title = G.Grid->AxisBars()->AxisBar(1);
  for (auto _ : State) benchmark::DoNotOptimize(Title->DisplayText());
}
BENCHMARK(BM_DisplayText_Bar);

void BM_DisplayText_Field(benchmark::State& State) {
  catalog()->First();
  TField* Title = catalog()->FieldByName("Title");
  for (auto _ : State) benchmark::DoNotOptimize(Title->DisplayText());
}
BENCHMARK(BM_DisplayText_Field);

// ---------------------------------------------------------------------------
// painting: a full page of the 1,000 x 620 grid (8 bars, 30 rows, scrolled
// to the middle) through WM_PAINT into the backing image, beside the plain
// page of the same cells through the canvas (FillRect and TextRect of the
// same rectangles and texts, prepared beforehand); goal at most twice the
// plain page and 1 ms.

struct TPaintedPage {
  TPaintedPage() : G(catalog()) {
    for (int I = 0; I < G.Grid->AxisBars()->Count(); ++I) G.Grid->SetColWidths(G.Grid->ColOfBar(I), 120);
    catalog()->First();
    catalog()->MoveBy(CatalogRows / 2);
    G.Form->Show();
    G.Grid->Repaint();
  }
  TBenchGrid G;
};

void BM_PagePaint_AxisGrid(benchmark::State& State) {
  TPaintedPage Page;
  for (auto _ : State) {
    Page.G.Grid->Invalidate();
    Page.G.Grid->Update();
  }
}
BENCHMARK(BM_PagePaint_AxisGrid)->Unit(benchmark::kMicrosecond);

void BM_PagePaint_PlainCanvas(benchmark::State& State) {
  TPaintedPage Page;
  TTestDBAxisGridEh* Grid = Page.G.Grid;
  std::vector<std::pair<TRect, String>> Cells;
  for (int Row = Grid->FixedRowCount(); Row < Grid->RowCount(); ++Row) {
    Grid->DataLink()->SetActiveRecord(Row - Grid->FixedRowCount());
    for (int I = 0; I < Grid->AxisBars()->Count(); ++I)
      Cells.push_back({Grid->CellRect(Grid->ColOfBar(I), Row, false), Grid->AxisBars()->AxisBar(I)->DisplayText()});
  }
  TBitmap Page2;
  Page2.SetSize(1000, 620);
  TCanvas* C = Page2.Canvas();
  for (auto _ : State)
    for (const auto& [R, Text] : Cells) {
      C->FillRect(R);
      C->TextRect(R, R.Left + 2, R.Top + 2, Text);
    }
  State.counters["cells"] = double(Cells.size());
}
BENCHMARK(BM_PagePaint_PlainCanvas)->Unit(benchmark::kMicrosecond);

void BM_PlaceBoxRebuild(benchmark::State& State) {
  TPaintedPage Page;
  TCellPlaceBoxVisibleListEh* List = Page.G.Grid->CellPlaceBoxVisibleList();
  for (auto _ : State) {
    List->Invalidate();
    List->ValidateBuffer();
  }
}
BENCHMARK(BM_PlaceBoxRebuild)->Unit(benchmark::kMicrosecond);

void BM_InCellControlAtPos(benchmark::State& State) {
  TPaintedPage Page;
  TTestDBAxisGridEh* Grid = Page.G.Grid;
  for (auto _ : State) benchmark::DoNotOptimize(Grid->GetInCellControlAtPos(Grid->ColOfBar(3), 5, 10, 5));
}
BENCHMARK(BM_InCellControlAtPos);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh});
}
