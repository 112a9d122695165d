/*
 * Holds the point labels of a series, the list of components that feed it, and the base of a
 * component that fills one. Such a component and its series point at each other: SetSeries makes
 * the link, and Notification drops it when the series goes. Activating runs Load, which derived
 * classes supply; during streaming that is put off until Loaded calls Refresh.
 */
#include "chartlib/engine/seriessource.h"

#include "chartlib/engine/series.h"
#include "platform/rtl/strutils.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TLabelsList

String TLabelsList::GetLabel(Integer Index) const {
  if (Index < 0 || Index >= Count()) return String();
  return List[size_t(Index)];
}

void TLabelsList::SetLabel(Integer Index, const String& ALabel) {
  if (Index < 0) TeeListIndexError(Index);
  if (ALabel.isEmpty()) {
    IAnyEmpty = true;
    if (Index < Count()) List[size_t(Index)].clear();
  } else {
    // The gap is filled with empty labels: setting index 5 in a list of 2 gives 6 entries, with 2
    // to 4 empty.
    if (Index >= Count()) List.resize(size_t(Index) + 1);
    List[size_t(Index)] = ALabel;
  }
  if (Series) Series->Repaint();
}

void TLabelsList::InsertLabel(Integer Index, const String& ALabel) {
  if (Index < 0) TeeListIndexError(Index);
  if (ALabel.isEmpty()) {
    IAnyEmpty = true;
    if (List.empty()) return;
  }
  if (Index >= Count()) {
    // Pads up to Index before appending; when Index equals Count this changes nothing.
    List.resize(size_t(Index));
    List.push_back(ALabel);
  } else {
    List.insert(List.begin() + Index, ALabel);
  }
}

void TLabelsList::DeleteLabel(Integer Index) {
  if (Index < 0 || Index >= Count()) TeeListIndexError(Index);
  List.erase(List.begin() + Index);
}

Integer TLabelsList::IndexOfLabel(const String& ALabel, bool CaseSensitive) const {
  for (Integer I = 0; I < Count(); ++I)
    if (CaseSensitive ? List[size_t(I)] == ALabel : SameText(List[size_t(I)], ALabel)) return I;
  return -1;
}

// Working through GetLabel and SetLabel lets either index lie past the end of the list, where
// labels count as empty.
void TLabelsList::Exchange(Integer A, Integer B) {
  const String LA = GetLabel(A);
  SetLabel(A, GetLabel(B));
  SetLabel(B, LA);
}

void TLabelsList::Assign(const TLabelsList& Source) {
  Clear();
  // InsertLabel also rebuilds IAnyEmpty. Leading empty labels are passed over at first and padded
  // back once a text follows. Source must be a different list, as ours is emptied first.
  for (Integer I = 0; I < Source.Count(); ++I) InsertLabel(I, Source.List[size_t(I)]);
  FCaseSensitive = Source.FCaseSensitive;
}

void TLabelsList::Clear() {
  List.clear();
  IAnyEmpty = false;
}

// ---------------------------------------------------------------------------
// TDataSourcesList

Integer TDataSourcesList::IndexOf(TComponent* AComponent) const {
  const auto It = std::find(List.begin(), List.end(), AComponent);
  return It == List.end() ? -1 : Integer(It - List.begin());
}

void TDataSourcesList::Remove(TComponent* AComponent) {
  const Integer Index = IndexOf(AComponent);
  if (Index >= 0) List.erase(List.begin() + Index);
}

Integer TDataSourcesList::InternalAdd(TComponent* AComponent) {
  List.push_back(AComponent);
  return Count() - 1;
}

Integer TDataSourcesList::Add(TComponent* Value) { return Series->AddSourceChecked(Value, /*ClearFirst=*/false); }

void TDataSourcesList::Clear() {
  for (TComponent* C : List) {
    if (auto* Source = dynamic_cast<TChartSeries*>(C))
      Source->RemoveDependant(Series);
    else if (C && Series)
      C->RemoveFreeNotification(Series);
  }
  List.clear();
  // Points entered by hand did not come from the sources, so they stay.
  if (Series && !Series->ManualData) Series->Clear();
}

// ---------------------------------------------------------------------------
// TTeeSeriesSource

TTeeSeriesSource::TTeeSeriesSource(TComponent* AOwner) : TComponent(AOwner) {}

void TTeeSeriesSource::BeforeDestruction() {
  Close();
  SetSeries(nullptr);
  TComponent::BeforeDestruction();
}

void TTeeSeriesSource::SetActive(bool Value) {
  if (FActive == Value) return;
  if (FSeries) {
    if (Value) {
      // FActive is still false during Load, and stays so if Load throws.
      if (!ComponentState().Contains(csLoading)) Load();
    } else if (!ComponentState().Contains(csDestroying) && !FSeries->ComponentState().Contains(csDestroying) &&
               FLoadMode != TSourceLoadMode::lmAppend && !KeepDataOnClose) {
      // Appended points may sit beside others, so only lmClear empties the series on closing.
      FSeries->Clear();
    }
  }
  FActive = Value;
}

void TTeeSeriesSource::SetSeries(TChartSeries* Value) {
  if (FSeries == Value) return;
  // Closing comes before the switch, so that any clearing hits the old series.
  Close();
  TChartSeries* Old = FSeries;
  if (Old) Old->RemoveFreeNotification(this);
  // Set before SetDataSource, so a call back into SetSeries with the same series ends at the first
  // test.
  FSeries = Value;
  if (FSeries) {
    FSeries->FreeNotification(this);
    FSeries->SetDataSource(this);
  } else if (Old && !Old->ComponentState().Contains(csDestroying)) {
    Old->SetDataSource(nullptr);
  }
}

bool TTeeSeriesSource::Available(TComponent*) { return true; }

String TTeeSeriesSource::Description() { return String(); }

bool TTeeSeriesSource::HasSeries(TChartSeries* ASeries) {
  TComponent* Source = ASeries ? ASeries->DataSource() : nullptr;
  // Compares classes, not objects: another source of the same class counts too.
  return Source && Source->ClassName() == ClassName();
}

void TTeeSeriesSource::Close() {
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying)) SetActive(false);
}

void TTeeSeriesSource::Refresh() {
  if (FActive && !ComponentState().Contains(csLoading)) Load();
}

void TTeeSeriesSource::Loaded() {
  TComponent::Loaded();
  Refresh();
}

void TTeeSeriesSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSeries) {
    // The fields are reset directly, because SetActive would touch a series that is being
    // destroyed.
    FSeries = nullptr;
    FActive = false;
  }
}
