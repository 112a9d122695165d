/*
 * Registers four engine classes for streaming at start-up and unregisters them at shutdown, both
 * through one shared list, so a class added there is covered at both ends.
 */
#include "chartlib/engine/engineunit.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/seriesmarks.h"

namespace {
// The classes a stored chart names.
void streamedClasses(void (*Each)(std::initializer_list<TClass>)) {
  Each({TChartAxis::StaticClass(), TThemedSeries::StaticClass(), TSeriesMarks::StaticClass(),
        TTeePictureComponent::StaticClass()});
}
}  // namespace

void InitializeEngineUnit() {
  TeeActivateClassGroup();
  streamedClasses(&RegisterClasses);
}

void FinalizeEngineUnit() { streamedClasses(&UnRegisterClasses); }
