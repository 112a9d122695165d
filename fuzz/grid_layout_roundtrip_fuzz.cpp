// A data grid's stored layout restored onto a grid over the catalog's
// fields and stored again, then that stored layout restored onto a fresh
// grid and stored once more.
//
// The oracle: the second grid stores the same layout as the first, so a
// layout the grid wrote reads back as it was.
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
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/units.h"
#include "platform/ui/windowing/application.h"

#include <QFile>

namespace {

const TDBGridEhRestoreParams All{grpColIndexEh,     grpColWidthsEh,     grpSortMarkerEh,
                                 grpColVisibleEh,   grpRowHeightEh,     grpDropDownRowsEh,
                                 grpDropDownWidthEh, grpRowPanelColPlacementEh};
const char* const Section = "dbgrCatalog";

// Restores From onto a fresh grid over Table and stores the grid's layout
// in To; the stored file's bytes.
QByteArray restoreAndStore(TDataSet* Table, const String& From, const String& To) {
  TDataSource Source(nullptr);
  Source.SetDataSet(Table);
  {
    auto* Grid = CreateGridEh<TDBGridEh>(nullptr);
    const TScopeExit FreeGrid([Grid] { Grid->Free(); });
    Grid->SetDataSource(&Source);
    Grid->Columns()->AddAllColumns(true);
    Grid->RestoreGridLayoutIni(From, QString::fromLatin1(Section), All);
    QFile::remove(To);
    Grid->SaveGridLayoutIni(To, QString::fromLatin1(Section), /*DeleteSection=*/true);
  }
  QFile Stored(To);
  return Stored.open(QIODevice::ReadOnly) ? Stored.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  // the screen a grid's wait cursor and metrics use, as in the program
  static const bool Started =
      (InitializeForms(), InitializeUnits({GridLibBaseUnitEh, GridsUnitEh, AxisGridsUnitEh, DBGridsUnitEh}), true);
  (void)Started;
  const String Input = FuzzFile(Data, Size, "layout.ini");
  const String First = FuzzFile(nullptr, 0, "first.ini");
  const String Second = FuzzFile(nullptr, 0, "second.ini");
  const TCatalogTable Table = NewTable();
  OpenCatalogTable(*Table);
  QByteArray Stored;
  try {
    Stored = restoreAndStore(Table.get(), Input, First);
  } catch (const Exception&) {
    return 0;
  }
  QByteArray Again;
  try {
    Again = restoreAndStore(Table.get(), First, Second);
  } catch (const Exception& E) {
    FuzzMismatch("a stored layout restored", QString::fromUtf8(Stored), QStringLiteral("raised: ") + E.Message);
  }
  if (Again != Stored) FuzzMismatch("a stored layout restored", QString::fromUtf8(Stored), QString::fromUtf8(Again));
  return 0;
}
