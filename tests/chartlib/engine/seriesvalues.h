// What a value list or a series holds, as plain vectors to compare.
#pragma once

#include "chartlib/engine/series.h"
#include "chartlib/engine/valuelist.h"

#include <vector>

// The values of L, up to its count.
inline std::vector<double> ValuesOf(const TChartValueList& L) { return {L.Value.begin(), L.Value.begin() + L.Count()}; }

// The X and Y values of S's points.
inline std::vector<double> xs(TChartSeries* S) {
  return {S->XValues()->Value.begin(), S->XValues()->Value.begin() + S->Count()};
}
inline std::vector<double> ys(TChartSeries* S) {
  return {S->YValues()->Value.begin(), S->YValues()->Value.begin() + S->Count()};
}
