// A data grid's layout as the settings file stores it (column order, widths,
// sort markers, visibility, row height), restored onto a grid over the
// catalog's fields, saved, and the saved layout restored again.
#include "fuzz/fuzzsupport.h"
#include "fuzz/fuzztables.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/baseunit.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/grid/grids.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/datasource.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/application.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  // the screen a grid's wait cursor and metrics use, as in the program
  static const bool Started =
      (InitializeForms(), InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh}), true);
  (void)Started;
  const String FileName = FuzzFile(Data, Size, "layout.ini");
  const TCatalogTable Table = NewTable();
  OpenCatalogTable(*Table);
  TDataSource Source(nullptr);
  Source.SetDataSet(Table.get());
  auto* Grid = CreateGridEh<TDBGridEh>(nullptr);
  try {
    Grid->SetDataSource(&Source);
    Grid->Columns()->AddAllColumns(true);
    const TDBGridEhRestoreParams All{grpColIndexEh, grpColWidthsEh, grpSortMarkerEh, grpColVisibleEh,
                                     grpRowHeightEh, grpDropDownRowsEh, grpDropDownWidthEh,
                                     grpRowPanelColPlacementEh};
    const String Section = QStringLiteral("dbgrCatalog");
    Grid->RestoreGridLayoutIni(FileName, Section, All);
    Grid->SaveGridLayoutIni(FileName, Section, /*DeleteSection=*/true);
    Grid->RestoreGridLayoutIni(FileName, Section, All);
  } catch (const Exception&) {
  }
  Grid->Free();
  return 0;
}
