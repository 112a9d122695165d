/*
 * Passes a dataset's state and data events to the links that show or follow it. The source mirrors
 * the dataset's state in FState, or holds dsInactive when disabled or detached, and tells its
 * links before firing its own handlers. Each link derives its active and editing flags from that
 * state and keeps FFirstRecord, the offset of its rows inside the dataset's shared record window.
 * Requests such as Edit and MoveBy travel the other way, from link to dataset.
 */
#include "platform/db/datasource.h"

#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>
#include <cassert>

// ---------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() { detachAll(); }

void TDataSource::BeforeDestruction() {
  detachAll();
  TComponent::BeforeDestruction();
}

void TDataSource::detachAll() {
  // Cleared first because losing the dataset drops the state to dsInactive, which could otherwise
  // call the handler during teardown.
  OnStateChange.Clear();
  SetDataSet(nullptr);
  while (!FDataLinks.empty()) removeDataLink(FDataLinks.back());
}

void TDataSource::DescribeProperties(TPropertyTable& Props) {
  Props.Add("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
  Props.Add("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  Props.Add("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  Props.Add("OnDataChange", &TDataSource::OnDataChange, &TDataSource::OnDataChange);
  Props.Add("OnStateChange", &TDataSource::OnStateChange, &TDataSource::OnStateChange);
  Props.Add("OnUpdateData", &TDataSource::OnUpdateData, &TDataSource::OnUpdateData);
}

// The cycle test runs before anything is detached, so a refused dataset leaves the old one
// attached. FDataSet is not assigned here; that is left to the dataset's removeDataSource and
// addDataSource.
void TDataSource::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (IsLinkedTo(ADataSet)) DatabaseError(DBConsts::SCircularDataLink, this);
  if (FDataSet) {
    FDataSet->RemoveFreeNotification(this);
    FDataSet->removeDataSource(this);
  }
  if (ADataSet) {
    ADataSet->FreeNotification(this);
    ADataSet->addDataSource(this);
  }
}

void TDataSource::SetEnabled(bool Value) {
  FEnabled = Value;
  updateState();
}

void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse) FDataSet->Edit();
}

// Climbs from ADataSet to the source it follows, then to that source's dataset, and so on. If D
// follows this source, the first step answers true and SetDataSet(D) raises.
bool TDataSource::IsLinkedTo(TDataSet* ADataSet) {
  for (TDataSet* DataSet = ADataSet; DataSet;) {
    TDataSource* Source = DataSet->GetDataSource();
    if (!Source) return false;
    if (Source == this) return true;
    DataSet = Source->DataSet();
  }
  return false;
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

// The link must be listed before the dataset recounts its window, and the window resized before
// updateState activates the link, because updateRange places the link's rows by that size.
void TDataSource::addDataLink(TDataLink* DataLink) {
  FDataLinks.push_back(DataLink);
  DataLink->FDataSource = this;
  if (FDataSet) FDataSet->updateBufferCount();
  DataLink->updateState();
}

// DataLink must be in the list, since erasing a failed find is undefined.
void TDataSource::removeDataLink(TDataLink* DataLink) {
  DataLink->FDataSource = nullptr;
  FDataLinks.erase(std::find(FDataLinks.begin(), FDataLinks.end(), DataLink));
  DataLink->updateState();
  if (FDataSet) FDataSet->updateBufferCount();
}

void TDataSource::updateState() { setState(FEnabled && FDataSet ? FDataSet->State() : dsInactive); }

// FState is stored before the links are told, as they read it back through State(). A step from
// dsInactive to dsBrowse fires OnStateChange, then OnDataChange; dsBrowse to dsEdit fires only
// OnStateChange.
void TDataSource::setState(TDataSetState Value) {
  if (FState == Value) return;
  const TDataSetState Prior = FState;
  FState = Value;
  for (std::size_t I = 0; I < FDataLinks.size(); ++I) FDataLinks[I]->DataEvent(deUpdateState, 0);
  if (ComponentState().Contains(csDestroying)) return;
  if (OnStateChange) OnStateChange(this);
  if (Prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deUpdateState) {
    updateState();
    return;
  }
  if (FState == dsInactive) return;
  // While controls are disabled visual links and the source's own events
  // keep quiet; the disabled-state notice reaches everyone.
  const bool Quiet = FDataSet->ControlsDisabled() && Event != deDisabledStateChange;
  for (std::size_t I = 0; I < FDataLinks.size(); ++I) {
    TDataLink* Link = FDataLinks[I];
    if (Quiet && Link->VisualControl()) continue;
    Link->DataEvent(Event, Info);
    // A link that takes the focus nulls the shared field pointer, which ends the search before
    // another link can claim it.
    if (Event == deFocusControl && !*reinterpret_cast<TField**>(Info)) return;
  }
  if (Quiet) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// TDataLink

TDataLink::~TDataLink() {
  // With both flags already false, the detach below finds no change to report, so ActiveChanged
  // and EditingChanged are not called from a destructor that runs after the derived part is gone.
  FActive = false;
  FEditing = false;
  SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* ADataSource) {
  if (ADataSource == FDataSource) return;
  if (FDataSource) FDataSource->removeDataLink(this);
  if (ADataSource) ADataSource->addDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

namespace {

// Active, and the source still holds a dataset: the links of a source that
// loses its dataset hear of it one after another, and one that has not yet
// may be asked (a control repainting) while an earlier one is told.
bool reachesData(const TDataLink& Link) { return Link.Active() && Link.DataSet(); }

}  // namespace

void TDataLink::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  updateState();
}

void TDataLink::SetBufferCount(int Value) {
  assert(Value >= 1 && "a link shows at least one row");
  if (FBufferCount == Value) return;
  FBufferCount = Value;
  if (!reachesData(*this)) return;
  DataSet()->updateBufferCount();
  updateRange();
}

// Turns the dataset's window index into a row of this link: index 7 with FFirstRecord 3 is row 4.
int TDataLink::ActiveRecord() const {
  if (!reachesData(*this) || FDataSource->State() == dsSetKey) return 0;
  return DataSet()->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value) {
  if (FDataSource->State() != dsSetKey) DataSet()->SetActiveRecord(Value + FFirstRecord);
}

int TDataLink::RecordCount() const {
  if (!reachesData(*this)) return 0;
  if (FDataSource->State() == dsSetKey) return 1;
  // A link of 5 rows starting at index 5 of a window holding 8 records has min(5, 8 - 5) = 3
  // filled rows.
  return std::max(0, std::min(FBufferCount, DataSet()->FRecordCount - FFirstRecord));
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // FEditing is changed by the state event that the source's Edit sets off, so it tells whether
  // editing really began.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While set, DataEvent drops field and record changes, so values written by UpdateData do not
  // come back as RecordChanged. The scope exit resets it even when UpdateData throws.
  FUpdating = true;
  const TScopeExit Reset([this] { FUpdating = false; });
  UpdateData();
}

int TDataLink::MoveBy(int Distance) { return DataSet()->MoveBy(Distance); }
bool TDataLink::Eof() const { return reachesData(*this) && DataSet()->Eof(); }
bool TDataLink::BOF() const { return reachesData(*this) && DataSet()->Bof(); }

void TDataLink::updateState() {
  setActive(FDataSource && FDataSource->State() != dsInactive);
  setEditing(FDataSource && dsEditModes.Contains(FDataSource->State()) && !FReadOnly);
}

void TDataLink::setActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (Value)
    updateRange();
  else
    FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::setEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  EditingChanged();
}

// Min puts the active record on the link's last row; Max keeps the link inside the window and not
// below the active record. With 3 rows, a window of 10 and active index 5, the limits are 3 and 5:
// a first row of 0 becomes 3, while 7 becomes 5 and then 4 by the last step.
void TDataLink::updateRange() {
  const TDataSet* Data = DataSet();
  const int Min = std::max(0, Data->FActiveRecord - FBufferCount + 1);
  const int Max = std::min(std::max(0, Data->FBufferCount - FBufferCount), Data->FActiveRecord);
  if (FFirstRecord < Min) FFirstRecord = Min;
  if (FFirstRecord > Max) FFirstRecord = Max;
  // Prefer showing one row more above the active record when rows are free.
  if (FFirstRecord != 0 && Data->FActiveRecord - FFirstRecord < FBufferCount - 1) --FFirstRecord;
}

void TDataLink::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deUpdateState) {
    updateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      // Follow the dataset's shift, then move only as far as the active
      // record needs; that move is how far row 0 advanced.
      int Count = 0;
      if (FDataSource->State() != dsSetKey) {
        const int Active = DataSet()->FActiveRecord;
        // With FFirstRecord 2, Info -1 and 4 rows, the link covers 1 to 4; active index 6 gives
        // Count 2 and a new first row of 3.
        const int First = FFirstRecord + int(Info);
        const int Last = First + FBufferCount - 1;
        if (Active > Last)
          Count = Active - Last;
        else if (Active < First)
          Count = Active - First;
        FFirstRecord = First + Count;
      }
      if (Event == deDataSetChange)
        DataSetChanged();
      else if (Event == deDataSetScroll)
        DataSetScrolled(Count);
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(*reinterpret_cast<TField**>(Info));
      break;
    default:
      break;
  }
}

void TDataLink::ActiveChanged() {}
void TDataLink::CheckBrowseMode() {}
// The defaults funnel layout, scroll and dataset changes into RecordChanged(nullptr), so a link
// overriding only RecordChanged still hears them.
void TDataLink::DataSetChanged() { RecordChanged(nullptr); }
void TDataLink::DataSetScrolled(int) { DataSetChanged(); }
void TDataLink::EditingChanged() {}
void TDataLink::FocusControl(TField*&) {}
void TDataLink::LayoutChanged() { DataSetChanged(); }
void TDataLink::RecordChanged(TField*) {}
void TDataLink::UpdateData() {}

// ---------------------------------------------------------------------------
// TDetailDataLink, TMasterDataLink

TDataSet* TDetailDataLink::GetDetailDataSet() { return nullptr; }

// FDataSet is the detail that follows; the inherited DataSet() is the master reached through the
// source.
TMasterDataLink::TMasterDataLink(TDataSet* ADataSet) : FDataSet(ADataSet) {}

void TMasterDataLink::SetFieldNames(const String& Value) {
  if (FFieldNames == Value) return;
  FFieldNames = Value;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  FFields.clear();
  if (Active()) {
    try {
      DataSet()->GetFieldList(FFields, FFieldNames);
    } catch (const EDatabaseError&) {
      // GetFieldList appends name by name, so a failure can leave the earlier fields behind.
      FFields.clear();
      throw;
    }
  }
  if (!FDataSet->Active() || FDataSet->ComponentState().Contains(csDestroying)) return;
  // An active master without field names counts as no master and goes to OnMasterDisable.
  if (Active() && !FFields.empty()) {
    if (OnMasterChange) OnMasterChange(this);
  } else if (OnMasterDisable) {
    OnMasterDisable(this);
  }
}

void TMasterDataLink::CheckBrowseMode() {
  if (FDataSet->Active()) FDataSet->CheckBrowseMode();
}

// A new layout may bring other field objects, so the names are resolved again.
void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

// A null Field means the whole record changed and passes the filter; a single field matters only
// when it is one of the linking fields.
void TMasterDataLink::RecordChanged(TField* Field) {
  if (DataSource()->State() == dsSetKey || !FDataSet->Active() || FFields.empty()) return;
  if (Field && std::find(FFields.begin(), FFields.end(), Field) == FFields.end()) return;
  if (OnMasterChange) OnMasterChange(this);
}
