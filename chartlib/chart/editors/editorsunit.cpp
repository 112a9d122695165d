#include "chartlib/chart/editors/editorsunit.h"

#include "chartlib/chart/editors/draw3d.h"
#include "chartlib/chart/editors/teeexport.h"
#include "chartlib/chart/editors/teeexportbmp.h"
#include "chartlib/chart/editors/teeexportemf.h"
#include "chartlib/chart/standardseries.h"

namespace {
// Repeated start-ups are counted; the last matching shutdown undoes them.
Integer StartupCount = 0;
}  // namespace

// The metafile format first, then the bitmap format; the registry's hook
// after both.  The gallery shows the standard series types.
void InitializeChartEditorsUnit() {
  if (StartupCount++ > 0) return;
  TeeRegisterStandardSeries();
  RegisterClasses({TChartChart::StaticClass(), TODBCChart::StaticClass()});
  TeeRegisterExportFormat(TEMFExportFormat::StaticClass());
  TeeRegisterExportFormat(TBMPExportFormat::StaticClass());
  InitializeTeeExport();
}

// The reverse order: the list goes first, so the formats' own
// unregistrations find none.
void FinalizeChartEditorsUnit() {
  if (StartupCount == 0 || --StartupCount > 0) return;
  FinalizeTeeExport();
  TeeUnregisterExportFormat(TBMPExportFormat::StaticClass());
  TeeUnregisterExportFormat(TEMFExportFormat::StaticClass());
  UnRegisterClasses({TChartChart::StaticClass(), TODBCChart::StaticClass()});
}
