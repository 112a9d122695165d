// Costs of the cell editor, each beside its yardstick in the same run:
// moving the current cell right and back with the editor always shown and
// painting every window the move left invalid, the grid's and the editor's,
// as the message loop would (goal at most 1.5 times the same move and paint
// with the editor off), and one typed character completed against a
// 1,000-entry pick list (goal at most 2 times a plain prefix scan of the
// same list, as a string list's IndexOf would walk it).
#include "bench/support/guibench.h"
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/axisgrid/testing/testgrid.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/forms.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int PickEntries = 1000;

// Eight columns of 200 rows: an integer and seven strings.
TRowListDataSet* makeData() {
  auto* Data = new TRowListDataSet(nullptr);
  Data->SetLogging(false);
  Data->FieldDefs()->Add("ID", ftInteger);
  for (int F = 1; F < 8; ++F) Data->FieldDefs()->Add(String("S%1").arg(F), ftString, 30);
  for (int I = 0; I < 200; ++I) {
    TRowListDataSet::TRow Row{I};
    for (int F = 1; F < 8; ++F) Row.push_back(String("value %1.%2").arg(I).arg(F));
    Data->AppendRow(Row);
  }
  Data->Open();
  return Data;
}

String entry(int I) { return String("entry %1").arg(I, 4, 10, QChar(u'0')); }

struct TEditGrid {
  explicit TEditGrid(bool AlwaysShowEditor) : Data(makeData()) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 1100, 700);
    Source = new TDataSource(Form);
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TTestDBAxisGridEh>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 1000, 620);
    Grid->SetDataSource(Source);
    TGridOptionsEh Options = Grid->Options() + TGridOptionsEh{goEditingEh};
    if (AlwaysShowEditor) Options.Include(goAlwaysShowEditorEh);
    Grid->SetOptions(Options);
    Form->Show();
    Grid->SetFocus();
    Grid->SetCol(Grid->ColOfBar(1));
    if (AlwaysShowEditor) Grid->ShowEditor();
  }
  ~TEditGrid() {
    Form->Free();
    delete Data;
  }
  TRowListDataSet* Data;
  TForm* Form;
  TDataSource* Source;
  TTestDBAxisGridEh* Grid;
};

void moveCell(benchmark::State& State, bool AlwaysShowEditor) {
  TEditGrid G(AlwaysShowEditor);
  const Integer A = G.Grid->ColOfBar(1), B = G.Grid->ColOfBar(2);
  bool Right = true;
  for (auto _ : State) {
    G.Grid->SetCol(Right ? B : A);
    Application->ProcessMessages();
    Right = !Right;
  }
}

void BM_MoveCell_EditorShown(benchmark::State& State) { moveCell(State, /*AlwaysShowEditor=*/true); }
BENCHMARK(BM_MoveCell_EditorShown)->Unit(benchmark::kMicrosecond);

void BM_MoveCell_EditorOff(benchmark::State& State) { moveCell(State, /*AlwaysShowEditor=*/false); }
BENCHMARK(BM_MoveCell_EditorOff)->Unit(benchmark::kMicrosecond);

// One character typed into an empty pick-list editor: the completion
// finds the last entry's prefix.
void BM_TypeCompletion_PickList(benchmark::State& State) {
  TEditGrid G(/*AlwaysShowEditor=*/true);
  TAxisBarEh* Bar = G.Grid->AxisBars()->AxisBar(1);
  for (int I = 0; I < PickEntries; ++I) Bar->PickList()->Add(entry(I));
  G.Grid->LayoutChanged();
  G.Grid->ShowEditor();
  auto* Editor = static_cast<TDBAxisGridInplaceEdit*>(G.Grid->InplaceEditor());
  const String Prefix = entry(PickEntries - 1).left(8);
  for (auto _ : State) {
    Editor->SetText(Prefix);
    Editor->SetSel(Prefix.size(), 0);
    String Typed = entry(PickEntries - 1).mid(8, 1);
    Editor->TranslateCharKeyStr(Typed);
    benchmark::DoNotOptimize(Typed);
  }
}
BENCHMARK(BM_TypeCompletion_PickList)->Unit(benchmark::kMicrosecond);

void BM_TypeCompletion_PlainPrefixScan(benchmark::State& State) {
  TStringList List;
  for (int I = 0; I < PickEntries; ++I) List.Add(entry(I));
  const String S = entry(PickEntries - 1).left(9);
  for (auto _ : State) {
    int Found = -1;
    for (int I = 0; I < List.Count() && Found < 0; ++I)
      if (List.Strings(I).startsWith(S, Qt::CaseInsensitive)) Found = I;
    benchmark::DoNotOptimize(Found);
  }
}
BENCHMARK(BM_TypeCompletion_PlainPrefixScan)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv,
                          {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, GridLibEditorsUnitEh, AxisGridsUnitEh});
}
