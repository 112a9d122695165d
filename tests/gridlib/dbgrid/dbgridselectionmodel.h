// What the data grid's random-input tests share: a read-only multi-select
// grid whose rows toggle, the values of its selected rows, and a model of
// the current record and the selected rows that the input must match.
#pragma once

#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"

#include <algorithm>
#include <vector>

// Whole rows selected, kept by a press or a key instead of being cleared
// (no dghClearSelection), nothing editable.
inline void ToggleRowsOnly(TDBGridEh* Grid) {
  Grid->SetReadOnly(true);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect} - TDBGridOptions{dgEditing});
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghClearSelection});
}

// The integer Field of each of the grid's selected rows, in the list's
// order; the dataset is left on the record it was on.
inline std::vector<int> SelectedValues(TDBGridEh* Grid, TDataSet* Data, const String& Field) {
  std::vector<int> Values;
  const TBookmark Saved = Data->Bookmark();
  for (Integer I = 0; I < Grid->Bookmarks()->Count(); ++I) {
    Data->GotoBookmark(Grid->Bookmarks()->GetItem(I));
    Values.push_back(Data->FieldByName(Field)->AsInteger());
  }
  Data->GotoBookmark(Saved);
  return Values;
}
inline std::vector<int> SelectedValuesAscending(TDBGridEh* Grid, TDataSet* Data, const String& Field) {
  std::vector<int> Values = SelectedValues(Grid, Data, Field);
  std::sort(Values.begin(), Values.end());
  return Values;
}

// Records 0 .. Count - 1 of a grid whose rows toggle.  A selecting move
// (Shift, a drag) starts at an anchor: the first step gives the anchor the
// opposite of its first state, every row passed away from the anchor takes
// that opposite too, and every row left on the way back gets the anchor's
// first state again.  Plain moves change no row; the caller ends the run
// where the input does (EndSelecting), though a press's anchor stays for a
// later Shift+click.
class TRowSelectionModel {
public:
  explicit TRowSelectionModel(int Count) : FSelected(size_t(Count), false) {}

  int Current() const { return FCur; }
  // The selected records, ascending.
  std::vector<int> Selected() const {
    std::vector<int> Result;
    for (int I = 0; I < int(FSelected.size()); ++I)
      if (FSelected[size_t(I)]) Result.push_back(I);
    return Result;
  }

  // A plain move of Dir records (an arrow, a page, the wheel), stopping at
  // either end.
  void Move(int Dir) { FCur = std::clamp(FCur + Dir, 0, count() - 1); }
  void EndSelecting() { FSelecting = false; }
  // Esc: nothing selected, no anchor.
  void Clear() {
    std::fill(FSelected.begin(), FSelected.end(), false);
    FAnchor = -1;
    FSelecting = false;
  }
  // One record of a selecting move; false at either end.
  bool SelectingStep(int Dir) {
    bool Extend = true;
    if (FSelecting) {
      const int Side = FCur > FAnchor ? 1 : (FCur < FAnchor ? -1 : 0);
      Extend = Side != -Dir;
      if (!Extend) FSelected[size_t(FCur)] = FAnchorFirst;
    } else {
      FAnchor = FCur;
      FAnchorFirst = FSelected[size_t(FCur)];
      FSelected[size_t(FCur)] = !FAnchorFirst;
      FSelecting = true;
    }
    if (FCur + Dir < 0 || FCur + Dir >= count()) return false;
    FCur += Dir;
    if (Extend) FSelected[size_t(FCur)] = !FAnchorFirst;
    return true;
  }
  // Selecting steps until Record is current (a drag's move).
  void StepTo(int Record) {
    const int Towards = Record > FCur ? 1 : -1;
    while (FCur != Record && SelectingStep(Towards)) {}
  }
  // A press on Record's row: current, toggled, the anchor of a run.
  void Press(int Record) {
    FCur = Record;
    FSelected[size_t(FCur)] = !FSelected[size_t(FCur)];
    anchorHere();
  }
  // A Shift+press: steps from the last press's anchor to Record, which
  // becomes the anchor; on the current row a plain press.
  void ShiftPress(int Record) {
    if (Record == FCur) {
      Press(Record);
      return;
    }
    FSelecting = FAnchor >= 0;
    StepTo(Record);
    anchorHere();
  }

private:
  int count() const { return int(FSelected.size()); }
  void anchorHere() {
    FAnchor = FCur;
    FAnchorFirst = !FSelected[size_t(FCur)];
    FSelecting = true;
  }

  std::vector<bool> FSelected;
  int FCur = 0;
  int FAnchor = -1;
  bool FAnchorFirst = false;
  bool FSelecting = false;
};
