// Saving and restoring a 40-column grid layout to an INI file, beside
// writing and reading the same 41 values (40 columns and the grid entry)
// through TIniFile directly; goal at most 1.5 times the yardstick.  Both
// sides work on the file itself, which TIniFile rewrites on every write.
#include "bench/support/guibench.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/inifiles.h"
#include "platform/ui/windowing/forms.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int ColumnTotal = 40;
// Both benchmarks use this section name, but each TBench has its own temporary directory, so
// neither reads the other's file.
const String Section = QStringLiteral("Layout");
const TDBGridEhRestoreParams AllParams{grpColIndexEh,     grpColWidthsEh,     grpSortMarkerEh,
                                       grpColVisibleEh,   grpRowHeightEh,     grpDropDownRowsEh,
                                       grpDropDownWidthEh, grpRowPanelColPlacementEh};

// A grid named dbgrCatalog with 40 bound columns over a one-record dataset.
struct TBench {
  TBench() : Form(new TForm(nullptr)) {
    auto* Data = new TRowListDataSet(Form.get());
    std::vector<Variant> Row;
    for (int I = 0; I < ColumnTotal; ++I) {
      Data->FieldDefs()->Add(QStringLiteral("field%1").arg(I), ftInteger);
      Row.push_back(I);
    }
    Data->AppendRow(Row);
    Data->Open();
    auto* Source = new TDataSource(Form.get());
    Source->SetDataSet(Data);
    Grid = CreateGridEh<TDBGridEh>(Form.get());
    // The yardstick spells this name out as the prefix of its keys, as in dbgrCatalog.field0;
    // change both together.
    Grid->SetName(QStringLiteral("dbgrCatalog"));
    Grid->SetParent(Form.get());
    Grid->SetDataSource(Source);
    Grid->Columns()->AddAllColumns(true);
    FileName = Dir.filePath(QStringLiteral("layout.ini"));
  }
  // Declared before Form so that it is destroyed after it: the grid goes first, then the directory
  // with the INI file.
  QTemporaryDir Dir;
  std::unique_ptr<TForm> Form;
  // Owned by Form, like the dataset and the data source, so it must not be deleted here.
  TDBGridEh* Grid;
  String FileName;
};

void BM_GridLayoutSaveRestoreIni(benchmark::State& State) {
  TBench B;
  for (auto _ : State) {
    // Clearing the section on each save matches the yardstick's EraseSection, so both sides start
    // every pass from an empty section.
    B.Grid->SaveGridLayoutIni(B.FileName, Section, /*DeleteSection=*/true);
    B.Grid->RestoreGridLayoutIni(B.FileName, Section, AllParams);
  }
}
BENCHMARK(BM_GridLayoutSaveRestoreIni)->Unit(benchmark::kMillisecond);

void BM_IniFileWriteRead41Values(benchmark::State& State) {
  // Only FileName is used here; the form and grid are built before the timed loop and cost it
  // nothing.
  TBench B;
  for (auto _ : State) {
    TIniFile Ini(B.FileName);
    Ini.EraseSection(Section);
    for (int I = 0; I < ColumnTotal; ++I) {
      // Nine numbers led by the column's index: column 7 gives 7,64,0,1,0,7,0,0,1.
      const String Value = QStringLiteral("%1,64,0,1,0,7,0,0,1").arg(I);
      Ini.WriteString(Section, QStringLiteral("dbgrCatalog.field%1").arg(I), Value);
    }
    Ini.WriteString(Section, QStringLiteral("(Default)"), QStringLiteral("18,1"));
    // Adding up the lengths makes every read count towards a used result. Ten values of 18
    // characters, thirty of 19 and the 4 of the grid entry give 754; a missing key would add 0.
    Integer Sum = 0;
    for (int I = 0; I < ColumnTotal; ++I)
      Sum += Integer(Ini.ReadString(Section, QStringLiteral("dbgrCatalog.field%1").arg(I), String()).size());
    Sum += Integer(Ini.ReadString(Section, QStringLiteral("(Default)"), String()).size());
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_IniFileWriteRead41Values)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv, {RtlUnit, GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh});
}
