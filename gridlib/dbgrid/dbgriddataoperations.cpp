// The data operations the keyboard and the navigator call: insert, append,
// first and last record, and the grid's ends.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scopeexit.h"

namespace {
// The link's dataset when it is open.
TDataSet* openDataSet(TDataLink* Link) {
  // A missing dataset and a closed one both come back as null, so callers need a single test
  // before they move or ask for an end.
  TDataSet* DataSet = Link->DataSet();
  return DataSet && DataSet->Active() ? DataSet : nullptr;
}
}  // namespace

void TCustomDBGridEh::DataInsert() {
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataSet) return;
  // the new record takes the current record's place in its group
  if (IsGroupingWorks())
    FDataGrouping->SetInsertingKeyValue(FDataGrouping->GetKeyValueForViewRecNo(IntMemTable()->GetInstantReadCurRow()));
  // The flag is up only while Insert runs. The scope guard lowers it on a throw too, so a refused
  // insert can't leave the grid marked as adding.
  FDataAdding = true;
  const TScopeExit Done([this] { FDataAdding = false; });
  DataSet->Insert();
}

void TCustomDBGridEh::DataAppend() {
  TDataSet* DataSet = DataLink()->DataSet();
  if (!DataSet) return;
  FDataAdding = true;
  const TScopeExit Done([this] { FDataAdding = false; });
  DataSet->Append();
}

void TCustomDBGridEh::DataFirst() {
  if (IsGroupingWorks()) {
    // Under grouping the move is counted in visible group rows, relative to the current node.
    // Without a current node there is nothing to count from, and the dataset's own cursor is left
    // alone.
    if (FCurGroupDataNode)
      MoveByGroupRows(-FDataGrouping->GroupDataTree()->IndexOfVisibleNode(FCurGroupDataNode), false);
    return;
  }
  if (TDataSet* DataSet = openDataSet(DataLink())) DataSet->First();
}

void TCustomDBGridEh::DataLast() {
  if (IsGroupingWorks()) {
    TGridGroupDataTreeEh* Tree = FDataGrouping->GroupDataTree();
    if (FCurGroupDataNode) MoveByGroupRows(Tree->FlatVisibleCount() - Tree->IndexOfVisibleNode(FCurGroupDataNode), false);
    return;
  }
  if (TDataSet* DataSet = openDataSet(DataLink())) DataSet->Last();
}

// Grouping answers from the group list's own flags, since the dataset's ends need not be the
// list's. Without an open dataset this and GetEof both return true, as for an empty table.
bool TCustomDBGridEh::GetBof() {
  if (IsGroupingWorks()) return FCurGroupDataListBof;
  TDataSet* DataSet = openDataSet(DataLink());
  return !DataSet || DataSet->Bof();
}

bool TCustomDBGridEh::GetEof() {
  if (IsGroupingWorks()) return FCurGroupDataListEof;
  TDataSet* DataSet = openDataSet(DataLink());
  return !DataSet || DataSet->Eof();
}
