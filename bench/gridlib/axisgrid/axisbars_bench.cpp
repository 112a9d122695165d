// Costs of the axis bars, each beside its yardstick in the same run: the
// cell parameters of a plain, a key-list (20 entries) and a check-box bar
// beside the field's own DisplayText (goals 0.5 us a plain cell, 1 us the
// others); the live defaults of a bar without own values (goal 100 ns for
// Color, Font, Alignment and Layout together) beside the same four read
// from a plain struct that falls back to its parents'; saving and loading
// 50 customised bars (goal 2 ms each way) beside the same values saved as
// named plain bytes and loaded by name into plain structs; the drop-down
// text filter over 100,000 rows beside a plain OnFilterRecord handler (goal
// 1.5 us a record for contains); the cell parameters of a lookup bar over a
// list of 1,000 rows, with and without the field's lookup cache, beside the
// lookup field's DisplayText.  At the yardsticks' times when these ratios
// were fixed, the goals become: a plain cell at most 12 times DisplayText,
// a key-list or check-box cell at most 24 times; the live defaults at most
// 80 times the plain struct's; the save at most 800 times and the load at
// most 175 times the plain bytes'; the contains filter at most 5 times the
// plain handler.  The lookup bars have no goal of their own.
#include "bench/support/guibench.h"
#include "bench/support/plainbytes.h"
#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/axisgrid/columndropdownbox.h"
#include "gridlib/axisgrid/testing/testgrid.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/forms.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QFont>

#include <vector>

namespace {

constexpr int CatalogRows = 100000;

// ID, Title (60), Type (12), Reviewed, Kind.
TRowListDataSet* makeCatalog(int Rows) {
  auto* Data = new TRowListDataSet(nullptr);
  Data->SetLogging(false);
  TFieldDefs* Defs = Data->FieldDefs();
  Defs->Add("ID", ftInteger);
  Defs->Add("Title", ftString, 60);
  Defs->Add("Type", ftString, 12);
  Defs->Add("Reviewed", ftBoolean);
  Defs->Add("Kind", ftInteger);
  const String Title = String("A study of the catalogued reference number ").leftJustified(52, '.');
  for (int I = 1; I <= Rows; ++I)
    Data->AppendRow({I, Title + String::number(I).rightJustified(8, '0'), String("type%1").arg(I % 20), I % 2 == 0,
                     I % 9});
  Data->Open();
  return Data;
}

TRowListDataSet* catalog() {
  static TRowListDataSet* Data = makeCatalog(CatalogRows);
  return Data;
}

struct TBenchGrid {
  explicit TBenchGrid(TDataSet* Data) {
    Form = new TForm(nullptr);
    Source = new TDataSource(Form);
    Grid = CreateGridEh<TTestDBAxisGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 1000, 620);
    Grid->HandleNeeded();
    Source->SetDataSet(Data);
    Grid->SetDataSource(Source);
  }
  ~TBenchGrid() { Form->Free(); }
  TAxisBarEh* bar(const char* FieldName) {
    TAxisBarEh* Bar = Grid->AxisBars()->Add();
    Bar->SetFieldName(FieldName);
    Grid->LayoutChanged();
    return Bar;
  }
  TForm* Form;
  TDataSource* Source;
  TTestDBAxisGridEh* Grid;
};

void cellParams(benchmark::State& State, TAxisBarEh* Bar) {
  TAxisColCellParamsEh Params;
  for (auto _ : State) {
    Bar->FillColCellParams(&Params);
    Bar->GetColCellParams(false, &Params);
    benchmark::DoNotOptimize(Params.Text);
  }
}

void BM_CellParams_PlainBar(benchmark::State& State) {
  TBenchGrid G(catalog());
  cellParams(State, G.bar("Title"));
}
BENCHMARK(BM_CellParams_PlainBar);

void BM_CellParams_KeyListBar(benchmark::State& State) {
  TBenchGrid G(catalog());
  TAxisBarEh* Bar = G.bar("Type");
  for (int I = 0; I < 20; ++I) {
    Bar->KeyList()->Add(String("type%1").arg(I));
    Bar->PickList()->Add(String("Type number %1").arg(I));
  }
  catalog()->MoveBy(18);
  cellParams(State, Bar);
  catalog()->First();
}
BENCHMARK(BM_CellParams_KeyListBar);

void BM_CellParams_CheckboxBar(benchmark::State& State) {
  TBenchGrid G(catalog());
  cellParams(State, G.bar("Reviewed"));
}
BENCHMARK(BM_CellParams_CheckboxBar);

void BM_CellParams_FieldDisplayText(benchmark::State& State) {
  TField* Title = catalog()->FieldByName("Title");
  for (auto _ : State) benchmark::DoNotOptimize(Title->DisplayText());
}
BENCHMARK(BM_CellParams_FieldDisplayText);

void BM_LiveDefaults(benchmark::State& State) {
  TBenchGrid G(catalog());
  TAxisBarEh* Bar = G.bar("Title");
  for (auto _ : State) {
    benchmark::DoNotOptimize(Bar->Color());
    benchmark::DoNotOptimize(Bar->Font());
    benchmark::DoNotOptimize(Bar->Alignment());
    benchmark::DoNotOptimize(Bar->Layout());
  }
}
BENCHMARK(BM_LiveDefaults);

// Its yardstick: a plain bar struct over plain grid and field structs, each
// of the four values its own when assigned, else its parent's.
struct TPlainGridValues {
  QColor Color{Qt::white};
  QFont Font{};
  int Layout = 0;
};

struct TPlainBar {
  enum : unsigned { OwnColor = 1, OwnFont = 2, OwnAlignment = 4, OwnLayout = 8 };
  const TPlainGridValues* Grid;
  const int* FieldAlignment;
  unsigned Assigned = 0;
  QColor Color{};
  QFont Font{};
  int Alignment = 0;
  int Layout = 0;
  QColor color() const { return Assigned & OwnColor ? Color : Grid->Color; }
  const QFont& font() const { return Assigned & OwnFont ? Font : Grid->Font; }
  int alignment() const { return Assigned & OwnAlignment ? Alignment : *FieldAlignment; }
  int layout() const { return Assigned & OwnLayout ? Layout : Grid->Layout; }
};

void BM_LiveDefaults_PlainStruct(benchmark::State& State) {
  const TPlainGridValues Grid;
  const int FieldAlignment = 0;
  TPlainBar Plain{&Grid, &FieldAlignment};
  for (auto _ : State) {
    const TPlainBar* Bar = &Plain;
    benchmark::DoNotOptimize(Bar);  // read anew each time, as the bar's values are
    benchmark::DoNotOptimize(Bar->color());
    benchmark::DoNotOptimize(&Bar->font());
    benchmark::DoNotOptimize(Bar->alignment());
    benchmark::DoNotOptimize(Bar->layout());
  }
}
BENCHMARK(BM_LiveDefaults_PlainStruct);

// 50 bars over the catalog's fields, each with a few own values.
void customise(TBenchGrid& G) {
  const char* Fields[] = {"ID", "Title", "Type", "Reviewed", "Kind"};
  for (int I = 0; I < 50; ++I) {
    TAxisBarEh* Bar = G.Grid->AxisBars()->Add();
    Bar->SetFieldName(Fields[I % 5]);
    Bar->SetColor(clYellow);
    Bar->Title()->SetCaption(String("Column %1").arg(I));
    Bar->SetDisplayFormat("0");
  }
}

void BM_SaveToStream_50Bars(benchmark::State& State) {
  TBenchGrid G(catalog());
  customise(G);
  for (auto _ : State) {
    TMemoryStream S;
    G.Grid->AxisBars()->SaveToStream(&S);
  }
}
BENCHMARK(BM_SaveToStream_50Bars)->Unit(benchmark::kMicrosecond);

void BM_LoadFromStream_50Bars(benchmark::State& State) {
  TBenchGrid G(catalog());
  customise(G);
  TMemoryStream S;
  G.Grid->AxisBars()->SaveToStream(&S);
  TBenchGrid Target(catalog());
  for (auto _ : State) {
    S.SetPosition(0);
    Target.Grid->AxisBars()->LoadFromStream(&S);
  }
}
BENCHMARK(BM_LoadFromStream_50Bars)->Unit(benchmark::kMicrosecond);

// The yardstick of the two above: the same 50 bars' values as plain
// structs, saved as property name and value pairs of plain bytes into a
// QByteArray of its own and loaded by name into a new vector that then
// replaces the target's.
struct TPlainBarValues {
  String FieldName;
  quint32 Color = 0;
  String Caption;
  String DisplayFormat;
};

std::vector<TPlainBarValues> plainBars() {
  const char* Fields[] = {"ID", "Title", "Type", "Reviewed", "Kind"};
  std::vector<TPlainBarValues> Bars;
  for (int I = 0; I < 50; ++I) Bars.push_back({Fields[I % 5], quint32(clYellow), String("Column %1").arg(I), "0"});
  return Bars;
}

QByteArray savePlainBars(const std::vector<TPlainBarValues>& Bars) {
  QByteArray Bytes;
  plainbytes::TWriter Writer(Bytes);
  Writer.value(quint32(Bars.size()));
  for (const TPlainBarValues& Bar : Bars) {
    Writer.text(u"FieldName");
    Writer.text(Bar.FieldName);
    Writer.text(u"Color");
    Writer.value(Bar.Color);
    Writer.text(u"Title.Caption");
    Writer.text(Bar.Caption);
    Writer.text(u"DisplayFormat");
    Writer.text(Bar.DisplayFormat);
  }
  return Bytes;
}

// Each bar's four properties, in any order.
std::vector<TPlainBarValues> loadPlainBars(const QByteArray& Bytes) {
  plainbytes::TReader Reader(Bytes);
  std::vector<TPlainBarValues> Bars(Reader.value<quint32>());
  for (TPlainBarValues& Bar : Bars)
    for (int I = 0; I < 4; ++I) {
      const String Name = Reader.text();
      if (Name == u"FieldName")
        Bar.FieldName = Reader.text();
      else if (Name == u"Color")
        Bar.Color = Reader.value<quint32>();
      else if (Name == u"Title.Caption")
        Bar.Caption = Reader.text();
      else if (Name == u"DisplayFormat")
        Bar.DisplayFormat = Reader.text();
    }
  return Bars;
}

void BM_SaveToStream_50Bars_Plain(benchmark::State& State) {
  const std::vector<TPlainBarValues> Bars = plainBars();
  for (auto _ : State) benchmark::DoNotOptimize(savePlainBars(Bars).size());
}
BENCHMARK(BM_SaveToStream_50Bars_Plain)->Unit(benchmark::kMicrosecond);

void BM_LoadFromStream_50Bars_Plain(benchmark::State& State) {
  const QByteArray Bytes = savePlainBars(plainBars());
  std::vector<TPlainBarValues> Target = plainBars();
  for (auto _ : State) {
    Target = loadPlainBars(Bytes);
    benchmark::DoNotOptimize(Target.data());
  }
}
BENCHMARK(BM_LoadFromStream_50Bars_Plain)->Unit(benchmark::kMicrosecond);

// Walks the filtered list once per iteration.
void scan(benchmark::State& State, TDataSet* Data) {
  for (auto _ : State) {
    Integer N = 0;
    for (Data->First(); !Data->Eof(); Data->Next()) ++N;
    benchmark::DoNotOptimize(N);
  }
  State.SetItemsProcessed(State.iterations() * CatalogRows);
}

void textFilter(benchmark::State& State, TLSAutoFilterTypeEh Type) {
  TBenchGrid G(catalog());
  TAxisBarEh* Bar = G.bar("Title");
  Bar->DropDownBox()->SetListSourceAutoFilterType(Type);
  Bar->DropDownBoxApplyTextFilter(catalog(), "Title", 0, "NUMBER 0009");
  scan(State, catalog());
  Bar->DropDownBoxApplyTextFilter(catalog(), "Title", 0, "");
  catalog()->SetFiltered(false);
}

void BM_TextFilter_Contains(benchmark::State& State) { textFilter(State, lsftContainsEh); }
BENCHMARK(BM_TextFilter_Contains)->Unit(benchmark::kMillisecond);

void BM_TextFilter_BeginsWith(benchmark::State& State) { textFilter(State, lsftBeginsWithEh); }
BENCHMARK(BM_TextFilter_BeginsWith)->Unit(benchmark::kMillisecond);

void BM_TextFilter_PlainHandler(benchmark::State& State) {
  TField* Title = catalog()->FieldByName("Title");
  catalog()->SetOnFilterRecord(TFilterRecordEvent([Title](TDataSet*, bool& Accept) {
    Accept = Title->AsString().contains(QStringLiteral("NUMBER 0009"), Qt::CaseInsensitive);
  }));
  catalog()->SetFiltered(true);
  scan(State, catalog());
  catalog()->SetFiltered(false);
  catalog()->SetOnFilterRecord(TFilterRecordEvent());
}
BENCHMARK(BM_TextFilter_PlainHandler)->Unit(benchmark::kMillisecond);

// Rows of ID and Kind with the lookup field KindName over a list of 1,000
// kinds, declared as a form declares its persistent fields; the cursor in
// the middle.
struct TLookupCatalog {
  explicit TLookupCatalog(bool Cache) {
    List.SetLogging(false);
    List.FieldDefs()->Add("KindID", ftInteger);
    List.FieldDefs()->Add("Name", ftString, 30);
    for (int I = 0; I < 1000; ++I) List.AppendRow({I, String("Kind number %1").arg(I)});
    List.Open();
    Data.SetLogging(false);
    Data.FieldDefs()->Add("ID", ftInteger);
    Data.FieldDefs()->Add("Kind", ftInteger);
    for (int I = 1; I <= 1000; ++I) Data.AppendRow({I, (I * 7) % 1000});
    for (const char* Name : {"ID", "Kind"}) {
      auto* Field = new TIntegerField(&Data);
      Field->SetFieldName(Name);
      Field->SetDataSet(&Data);
    }
    auto* Name = new TStringField(&Data);
    Name->SetFieldName("KindName");
    Name->SetSize(30);
    Name->SetFieldKind(fkLookup);
    Name->SetKeyFields("Kind");
    Name->SetLookupDataSet(&List);
    Name->SetLookupKeyFields("KindID");
    Name->SetLookupResultField("Name");
    Name->SetLookupCache(Cache);
    Name->SetDataSet(&Data);
    Data.Open();
    Data.MoveBy(500);
  }
  TRowListDataSet List{nullptr};
  TRowListDataSet Data{nullptr};  // after List: closed and freed first
};

void lookupCellParams(benchmark::State& State, bool Cache) {
  TLookupCatalog Catalog(Cache);
  TBenchGrid G(&Catalog.Data);
  TAxisBarEh* Bar = G.bar("KindName");
  if (Bar->GetBarType() != ctLookupField) State.SkipWithError("not a lookup bar");
  cellParams(State, Bar);
}

void BM_CellParams_LookupBar(benchmark::State& State) { lookupCellParams(State, false); }
BENCHMARK(BM_CellParams_LookupBar);

void BM_CellParams_LookupBarCached(benchmark::State& State) { lookupCellParams(State, true); }
BENCHMARK(BM_CellParams_LookupBarCached);

void BM_CellParams_LookupFieldDisplayText(benchmark::State& State) {
  TLookupCatalog Catalog(false);
  TField* Name = Catalog.Data.FieldByName("KindName");
  for (auto _ : State) benchmark::DoNotOptimize(Name->DisplayText());
}
BENCHMARK(BM_CellParams_LookupFieldDisplayText);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh});
}
