// The parts a stored chart is made of, as its property tables reach them:
// for the tests and harnesses that set, write and read every published
// property of every class a chart holds.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/system.h"

#include <functional>
#include <vector>

class TChart;
class TComponent;
class TObject;

// Path names a part as the text form of a stored chart does ("Series1.Marks.
// Callout"; a collection item adds its index: "Chart1.CustomAxes[0]").
using TPartVisit = std::function<void(TObject* Part, const String& Path)>;

// Visits Chart, each of its series and every object they publish through
// their object properties and collections, each once, parents first.
// Components a property refers to (another series, a data source) are not
// parts and are not entered.  Reading a part's property may make it (the
// marks' symbol is made on first use), as writing the chart would.
void ForEachChartPart(TChart* Chart, const TPartVisit& Visit);

// Every registered series class, in name order: the registry's own order
// changes from process to process, and an index into this list names the
// same class in every one.
std::vector<TClass> RegisteredSeriesClasses();

// A chart owned by Owner holding one series of every registered series
// class, each with five points, named Series1, Series2 ... in name order.
TChart* ChartOfEverySeries(TComponent* Owner);
