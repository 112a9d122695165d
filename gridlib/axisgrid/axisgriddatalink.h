// TAxisGridDataLinkEh: the data link of every data-aware axis grid.  It
// keeps the field map (which dataset field each bar shows), the editor's
// pending-change flag, the last bookmark and dataset state, and turns each
// dataset notification into one virtual operation of its grid.
//
// The map is dense when the bars follow the dataset (one entry per visible
// field, in field order) and sparse when the bars are the user's (one entry
// per bar, in bar order, -1 for a bar whose field does not exist).
#pragma once

#include "platform/db/datasource.h"

#include <vector>

class TCustomDBAxisGridEh;

// The most entries a field map may hold (2^28 - 1).
inline constexpr Integer MaxMapSizeEh = 268435455;

// The map's allocated size after one more entry is needed: 8 from empty,
// then doubled, at least Count + 1, never above MaxMapSizeEh.
Integer GrownFieldMapSizeEh(Integer OldSize, Integer Count);

class TAxisGridDataLinkEh : public TDataLink {
  RTL_CLASS(TAxisGridDataLinkEh, TDataLink)
public:
  explicit TAxisGridDataLinkEh(TCustomDBAxisGridEh* AGrid);
  ~TAxisGridDataLinkEh() override;

  // Appends the map entry of FieldName; a sparse map takes -1 for a missing
  // field, a dense one passes the dataset's field-not-found error on.  The
  // grid hears the freeing of every mapped field.
  bool AddMapping(const String& FieldName);
  void ClearMapping();
  // The editor changed the current record.
  void Modified() { FModified = true; }
  // A pending change is read back from the record; without one the grid
  // cancels its editing.
  void Reset();
  int MoveBy(int Distance) { return TDataLink::MoveBy(Distance); }

  // The field of map entry I; nullptr outside the map, for a -1 entry, and
  // for an index the dataset's field list no longer holds.
  TField* Fields(Integer I) const;
  // The raw map entry, -1 out of range.
  Integer GetMappedIndex(Integer I) const;
  Integer FieldCount() const { return FFieldCount; }
  Integer FieldMapSize() const { return FFieldMapSize; }
  // No dataset, or the dataset's default fields and (sparse) no missing
  // field.
  bool DefaultFields() const;
  bool SparseMap() const { return FSparseMap; }
  void SetSparseMap(bool Value) { FSparseMap = Value; }
  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  bool InUpdateData() const { return FInUpdateData; }
  // Taken and given back by the bars' single write path.
  void SetInUpdateData(bool Value) { FInUpdateData = Value; }
  bool IsModified() const { return FModified; }
  const TBookmark& LastBookmark() const { return FLastBookmark; }
  TDataSetState LastDataSetState() const { return FLastDataSetState; }

  // the data-link protocol, in the platform's slot order (public so that
  // the grid's tests and descendants reach them)
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void DataEvent(TDataEvent Event, std::intptr_t Info) override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void EditingChanged() override;
  void FocusControl(TField*& Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  void takeBookmark();

  Integer FFieldCount = 0;
  std::vector<Integer> FFieldMap;
  Integer FFieldMapSize = 0;
  TCustomDBAxisGridEh* FGrid;
  bool FInUpdateData = false;
  bool FSparseMap = false;
  bool FModified = false;
  TBookmark FLastBookmark;
  TDataSetState FLastDataSetState = dsInactive;
};
