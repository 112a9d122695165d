/*
 * Connects an axis grid to its dataset: notifications coming from the dataset are handed to the
 * grid, and the state needed between them is kept here. The field map is filled entry by entry,
 * emptied as a whole, and read through the dataset's current field list. The pending-change flag
 * decides whether a reset reloads the record or only cancels editing, and whether an update writes
 * anything; it is cleared once the grid has reloaded or written the record.
 */
#include "gridlib/axisgrid/axisgriddatalink.h"

#include "gridlib/axisgrid/axisgrids.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"

Integer GrownFieldMapSizeEh(Integer OldSize, Integer Count) {
  Int64 Size = OldSize == 0 ? 8 : Int64(OldSize) * 2;
  // From empty the size is 8, and 8 becomes 16; a Count beyond the doubled size wins, so OldSize 8
  // with Count 40 gives 41.
  if (Size < Count) Size = Int64(Count) + 1;
  return Integer(std::min<Int64>(Size, MaxMapSizeEh));
}

// A grid is a visual control: while its dataset's controls are disabled it
// must not follow each record of a walk with a scroll and a repaint.
TAxisGridDataLinkEh::TAxisGridDataLinkEh(TCustomDBAxisGridEh* AGrid) : FGrid(AGrid) { SetVisualControl(true); }

TAxisGridDataLinkEh::~TAxisGridDataLinkEh() { ClearMapping(); }

bool TAxisGridDataLinkEh::AddMapping(const String& FieldName) {
  if (FFieldCount >= MaxMapSizeEh)
    RaiseGridOperationErrorEh(QStringLiteral("Grid requested to display more than 256 columns"));
  TField* Field = FSparseMap ? DataSet()->FindField(FieldName) : DataSet()->FieldByName(FieldName);
  if (FFieldCount == FFieldMapSize) {
    FFieldMapSize = GrownFieldMapSizeEh(FFieldMapSize, FFieldCount);
    FFieldMap.resize(FFieldMapSize);
  }
  if (Field) {
    // The entry is the field's position in the dataset, not a pointer, so it holds good only until
    // the field list changes order.
    FFieldMap[FFieldCount] = Field->Index();
    Field->FreeNotification(FGrid);
  } else {
    FFieldMap[FFieldCount] = -1;
  }
  ++FFieldCount;
  return true;
}

void TAxisGridDataLinkEh::ClearMapping() {
  FFieldMap.clear();
  FFieldMap.shrink_to_fit();
  FFieldMapSize = 0;
  FFieldCount = 0;
}

void TAxisGridDataLinkEh::Reset() {
  if (FModified)
    RecordChanged(nullptr);
  else
    FGrid->CancelEditing();
}

TField* TAxisGridDataLinkEh::Fields(Integer I) const {
  if (I < 0 || I >= FFieldCount || FFieldMap[I] < 0) return nullptr;
  TDataSet* DS = DataSet();
  // A field freed while controls are disabled leaves its entry until the
  // next layout; an index past the list answers no field.
  if (!DS || FFieldMap[I] >= DS->Fields()->Count()) return nullptr;
  return DS->Fields()->Fields(FFieldMap[I]);
}

Integer TAxisGridDataLinkEh::GetMappedIndex(Integer I) const {
  return I >= 0 && I < FFieldCount ? FFieldMap[I] : -1;
}

bool TAxisGridDataLinkEh::DefaultFields() const {
  TDataSet* DS = DataSet();
  if (!DS) return true;
  bool Result = DS->DefaultFields();
  if (FSparseMap && Result)
    for (Integer I = 0; I < FFieldCount; ++I)
      if (FFieldMap[I] < 0) return false;
  return Result;
}

void TAxisGridDataLinkEh::takeBookmark() { FLastBookmark = DataSet()->Bookmark(); }

void TAxisGridDataLinkEh::ActiveChanged() {
  FGrid->LinkActive(Active());
  FModified = false;
  if (Active()) takeBookmark();
}

void TAxisGridDataLinkEh::CheckBrowseMode() {
  FLastDataSetState = DataSet()->State();
  TDataLink::CheckBrowseMode();
}

void TAxisGridDataLinkEh::DataEvent(TDataEvent Event, std::intptr_t Info) { TDataLink::DataEvent(Event, Info); }

void TAxisGridDataLinkEh::DataSetChanged() {
  FGrid->DataChanged();
  FModified = false;
  if (Active()) takeBookmark();
}

void TAxisGridDataLinkEh::DataSetScrolled(int Distance) {
  FGrid->Scroll(Distance);
  if (Active() && FGrid->DataSetActive()) takeBookmark();
}

void TAxisGridDataLinkEh::EditingChanged() {
  // Back in browse state the edit has been posted or cancelled, so nothing is pending.
  if (DataSet() && DataSet()->State() == dsBrowse) FModified = false;
  FGrid->EditingChanged();
}

void TAxisGridDataLinkEh::FocusControl(TField*& Field) {
  if (!Field) return;
  FGrid->SetSelectedField(Field);
  // The grid may refuse the selection, so it is read back first. Setting the caller's Field to
  // nullptr reports the request as served; otherwise it stays set.
  if (FGrid->SelectedField() == Field && FGrid->AcquireFocusOnRequest()) {
    Field = nullptr;
    FGrid->ShowEditor();
  }
}

void TAxisGridDataLinkEh::LayoutChanged() {
  {
    // The former value is put back, not plain false, so a nested layout change leaves the outer
    // one marked.
    bool Saved = FGrid->LayoutFromDataset();
    FGrid->SetLayoutFromDataset(true);
    const TScopeExit Restore([this, Saved] { FGrid->SetLayoutFromDataset(Saved); });
    FGrid->LayoutChanged();
  }
  TDataLink::LayoutChanged();
}

void TAxisGridDataLinkEh::RecordChanged(TField* Field) {
  FGrid->RecordChanged(Field);
  FModified = false;
}

void TAxisGridDataLinkEh::UpdateData() {
  // The grid's write can lead back here, and the flag stops that second entry. If the write
  // throws, the flag is still cleared but FModified stays set, so the change remains pending.
  if (FInUpdateData || !Active()) return;
  FInUpdateData = true;
  const TScopeExit Clear([this] { FInUpdateData = false; });
  if (FModified) FGrid->UpdateData();
  FModified = false;
}
