// Keeping the view across a walk over the dataset: the current record and
// its distance, in rows, from a reference row.  With view scrolling the
// grid knows absolute rows and the reference is the top row; otherwise it
// sees only the record buffer, and the reference is the buffer's middle
// record M = (RecordCount - 1) div 2, which the dataset centres again when
// it goes to a bookmark or locates a record.
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/memtableintf.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/rtl/scopeexit.h"

namespace {

Integer middleRecord(TAxisGridDataLinkEh* Link) { return (Link->RecordCount() - 1) / 2; }

TDataSet* activeDataSet(TCustomDBGridEh* Grid) {
  if (!Grid->DataLink()->Active()) return nullptr;
  TDataSet* DataSet = Grid->DataLink()->DataSet();
  return DataSet && DataSet->Active() ? DataSet : nullptr;
}

}  // namespace

void TCustomDBGridEh::SaveBookmark() {
  TDataSet* DataSet = activeDataSet(this);
  if (!DataSet) return;
  if (ViewScrollAvailable()) {
    FLockedBookmark = DataSet->GetBookmark();
    FLookedOffset = Row() - TopRow();
    FLookedTopPos = TopRow();
    return;
  }
  TAxisGridDataLinkEh* Link = DataLink();
  const Integer Middle = middleRecord(Link);
  FLookedOffset = Link->ActiveRecord() - Middle;
  if (Middle >= 1 && Middle < Link->RecordCount()) {
    const Integer Active = Link->ActiveRecord();
    Link->SetActiveRecord(Middle);
    const TScopeExit Back([Link, Active] { Link->SetActiveRecord(Active); });
    FLockedBookmark = DataSet->GetBookmark();
  } else {
    FLookedOffset = 0;
    FLockedBookmark = DataSet->GetBookmark();
  }
}

void TCustomDBGridEh::RestoreBookmark() {
  TDataSet* DataSet = activeDataSet(this);
  if (!DataSet || DataSet->IsEmpty() || FLockedBookmark.isEmpty()) return;
  if (!BookmarkInVisibleView(FLockedBookmark)) return;
  if (!ViewScrollAvailable()) {
    DataSet->GotoBookmark(FLockedBookmark);
    MoveBy(FLookedOffset);
    return;
  }
  LockPaint();
  const TScopeExit Unlock([this] {
    UnlockPaint();
    Invalidate();
  });
  DataSet->GotoBookmark(FLockedBookmark);
  SafeSetTopRow(FLookedTopPos);
}

bool TCustomDBGridEh::BookmarkInVisibleView(const TBookmark& Bookmark) {
  if (HasIntMemTable()) return IntMemTable()->BookmarkInVisibleView(Bookmark);
  TDataSet* DataSet = activeDataSet(this);
  return DataSet && DataSet->BookmarkValid(Bookmark);
}

void TCustomDBGridEh::SaveVertPos(const String& KeyFieldNames) {
  TDataSet* DataSet = activeDataSet(this);
  if (!DataSet) return;
  if (ViewScrollAvailable()) {
    FLookedKeyValue = DataSet->FieldValues(KeyFieldNames);
    FLookedOffset = Row() - TopRow();
    return;
  }
  FLookedOffset = DataLink()->ActiveRecord() - middleRecord(DataLink());
  MoveBy(-FLookedOffset);
  FLookedKeyValue = DataSet->FieldValues(KeyFieldNames);
  MoveBy(FLookedOffset);
}

void TCustomDBGridEh::RestoreVertPos(const String& KeyFieldNames) {
  TDataSet* DataSet = activeDataSet(this);
  if (!DataSet) return;
  if (!ViewScrollAvailable()) {
    if (DataSet->Locate(KeyFieldNames, FLookedKeyValue, {})) MoveBy(FLookedOffset);
    return;
  }
  LockPaint();
  const TScopeExit Unlock([this] {
    UnlockPaint();
    Invalidate();
  });
  if (DataSet->Locate(KeyFieldNames, FLookedKeyValue, {})) SafeSetTopRow(Row() - FLookedOffset);
}
