// The ways a program or the user asks for fitted column widths; the
// measuring itself is OptimizeColsWidth (dbgridcolwidths.cpp).
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridselection.h"

#include <algorithm>

namespace {

// Every record, as a double click on a title border asks.
constexpr Integer AllRecords = -1;

}  // namespace

void TCustomDBGridEh::OptimizeAllColsWidth(Integer CheckRowCount, Integer MaxWaitingTime) {
  TColumnsEhList List;
  for (Integer I = 0; I < Columns()->Count(); ++I) List.push_back(Columns()->Items(I));
  OptimizeColsWidth(List, CheckRowCount, MaxWaitingTime);
}

void TCustomDBGridEh::OptimizeColumnAndSelectionWidth(TColumnEh* Column, Integer MaxWaitingTime) {
  TColumnsEhList List;
  if (Selection()->SelectionType() == gstColumns) {
    TDBGridEhSelectionCols* Selected = Selection()->Columns();
    for (Integer I = 0; I < Selected->Count(); ++I) List.push_back(Selected->Items(I));
  } else if (Selection()->SelectionType() == gstAll) {
    for (Integer I = 0; I < Columns()->Count(); ++I) List.push_back(Columns()->Items(I));
  }
  if (std::find(List.begin(), List.end(), Column) == List.end()) List.push_back(Column);
  OptimizeColsWidth(List, AllRecords, MaxWaitingTime);
}

void TCustomDBGridEh::OptimizeColWidthsByDblClick(TColumnEh* Column) {
  const Integer MaxWaitingTime = Center() ? Center()->ColWidthsOptimizationMaxWaitingTime : 0;
  OptimizeColumnAndSelectionWidth(Column, MaxWaitingTime);
}
