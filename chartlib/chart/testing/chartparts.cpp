/*
 * Walks the object tree under a chart through run-time property information, and builds a chart
 * with one series per registered class to walk over. The set of visited objects is shared by the
 * chart's walk and those of its series, so a part reachable from both is reported once.
 */
#include "chartlib/chart/testing/chartparts.h"

#include "chartlib/chart/chart.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <set>

namespace {

// the values a template of a stored chart is filled with
constexpr double SampleValues[] = {3, 7, 2, 9, 5};

void walk(TObject* Part, const String& Path, const TPartVisit& Visit, std::set<TObject*>& Seen) {
  // Also ends the recursion where two parts refer to each other.
  if (!Seen.insert(Part).second) return;
  Visit(Part, Path);
  if (auto* Items = dynamic_cast<TCollection*>(Part))
    for (int I = 0; I < Items->Count(); ++I)
      walk(Items->Items(I), QStringLiteral("%1[%2]").arg(Path).arg(I), Visit, Seen);
  for (const TPropInfo* P : GetPropList(Part)) {
    if (P->Kind() != tkClass) continue;
    TObject* Child = GetObjectProp(Part, P);
    // A component is reached as a root, by ForEachChartPart, never through a property.
    if (Child && !dynamic_cast<TComponent*>(Child)) walk(Child, Path + QLatin1Char('.') + P->Name, Visit, Seen);
  }
}

}  // namespace

void ForEachChartPart(TChart* Chart, const TPartVisit& Visit) {
  std::set<TObject*> Seen;
  walk(Chart, Chart->Name(), Visit, Seen);
  for (Integer I = 0; I < Chart->SeriesCount(); ++I) walk(Chart->Series(I), Chart->Series(I)->Name(), Visit, Seen);
}

std::vector<TClass> RegisteredSeriesClasses() {
  std::vector<TClass> Classes;
  ForEachRegisteredClass([&](TClass C) {
    if (C->InheritsFrom(TChartSeries::StaticClass())) Classes.push_back(C);
  });
  std::sort(Classes.begin(), Classes.end(), [](TClass A, TClass B) { return A->ClassName() < B->ClassName(); });
  return Classes;
}

TChart* ChartOfEverySeries(TComponent* Owner) {
  auto* Chart = new TChart(Owner);
  Chart->SetName(QStringLiteral("Chart1"));
  Integer Made = 0;
  for (const TClass C : RegisteredSeriesClasses()) {
    auto* Series = static_cast<TChartSeries*>(C->Create(Owner));
    Series->SetName(QStringLiteral("Series%1").arg(++Made));
    // The series joins the chart before its points are added.
    Series->SetParentChart(Chart);
    for (const double Y : SampleValues) Series->Add(Y);
  }
  return Chart;
}
