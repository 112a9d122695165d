#include "chartlib/chart/editors/editorsunit.h"

#include "chartlib/chart/editors/draw3d.h"

namespace {
// Repeated start-ups are counted; the last matching shutdown undoes them.
Integer StartupCount = 0;
}  // namespace

void InitializeChartEditorsUnit() {
  if (StartupCount++ > 0) return;
  RegisterClasses({TChartChart::StaticClass(), TODBCChart::StaticClass()});
}

void FinalizeChartEditorsUnit() {
  if (StartupCount == 0 || --StartupCount > 0) return;
  UnRegisterClasses({TChartChart::StaticClass(), TODBCChart::StaticClass()});
}
