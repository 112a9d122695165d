/*
 * Resolves a grid bar's lookup definition into field objects and turns the current key into a
 * display value. A change of the grid's data source enters through TDataSourceLinkEh and
 * UpdateDataFields; a change of the lookup dataset enters through TListSourceLinkEh and
 * UpdateLookupFields, which UpdateDataFields also runs as its second half. Both finish by
 * recomputing the active and set-up flags and telling the grid where needed. While
 * FDataFieldsUpdating is set, nested calls leave the flags and an unchanged cache alone.
 * GetLookupValue relies on that work: it reads the resolved key fields and the cache that
 * RefreshLookupListCache last filled.
 */
#include "gridlib/base/lookupdata.h"

#include "gridlib/base/fieldlists.h"
#include "gridlib/base/valuetext.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"

#include <algorithm>

namespace {
constexpr Integer E_NOINTERFACE = Integer(0x80004002);
const char* const SPropDefByLookup = "SPropDefByLookup";
const char* const SDataSourceFixed = "SDataSourceFixed";
const char* const SValuesNotComparable = "TMTIndexEh.FindKeyValueIndex: values is not comparable.";
}  // namespace

// ---------------------------------------------------------------------------
// links

void TDataSourceLinkEh::ActiveChanged() {
  TDataLink::ActiveChanged();
  if (!FLookupData->Destroying()) FLookupData->UpdateDataFields();
}

void TDataSourceLinkEh::LayoutChanged() {
  if (!FLookupData->Destroying()) FLookupData->UpdateDataFields();
}

// New field values change neither the definition nor the cache, and GetLookupValue reads the key
// afresh, so no update runs here.
void TDataSourceLinkEh::RecordChanged(TField* Field) { TDataLink::RecordChanged(Field); }

TListSourceLinkEh::TListSourceLinkEh(TDBLookupDataEh* LookupData) : FLookupData(LookupData) {
  SetVisualControl(true);
}

void TListSourceLinkEh::ActiveChanged() {
  if (FLookupData->Destroying()) return;
  // The fields come first: this sets FLookupListActive, which the cache refresh in
  // UpdateIntMemTable tests.
  FLookupData->UpdateLookupFields();
  FLookupData->UpdateIntMemTable();
}

void TListSourceLinkEh::DataSetChanged() {
  if (!FLookupData->Destroying()) FLookupData->LookupDataSetChanged();
}

void TListSourceLinkEh::LayoutChanged() {
  if (!FLookupData->Destroying()) FLookupData->UpdateLookupFields();
}

// ---------------------------------------------------------------------------
// TLookupListEh

TLookupListEh::~TLookupListEh() { Clear(); }

void TLookupListEh::Add(const Variant& KeyValue, const Variant& DisplayValue) {
  FList.push_back(new TLookupPairEh(KeyValue, DisplayValue));
}

void TLookupListEh::Clear() {
  for (TLookupPairEh* Pair : FList) Pair->Free();
  FList.clear();
}

void TLookupListEh::SortData() {
  // stable: a key that compares with nothing must not upset the sort
  std::stable_sort(FList.begin(), FList.end(), [](TLookupPairEh* A, TLookupPairEh* B) {
    // Only vrLessThan moves a pair forward, so equal keys stay in the order they were added.
    return CompareVariantsEh(A->KeyValue, B->KeyValue) == vrLessThan;
  });
}

Variant TLookupListEh::ValueOfKey(const Variant& KeyValue) const {
  Integer L = 0, H = Count() - 1;
  bool Found = false;
  while (L <= H) {
    const Integer I = Integer((Cardinal(L) + Cardinal(H)) >> 1);
    const TVariantRelationship R = CompareVariantsEh(FList[size_t(I)]->KeyValue, KeyValue);
    if (R == vrNotEqual) throw Exception(QString::fromLatin1(SValuesNotComparable));
    if (R == vrLessThan) {
      L = I + 1;
    } else {
      H = I - 1;
      if (R == vrEqual) {
        Found = true;
        L = I;
      }
    }
  }
  return Found ? FList[size_t(L)]->DisplayValue : Unassigned();
}

// ---------------------------------------------------------------------------
// TDBLookupDataEh

TDBLookupDataEh::TDBLookupDataEh(ILookupDataBarEh* AColumn)
    : FAxisBar(AColumn),
      FDataLink(new TDataSourceLinkEh(this)),
      FInternalLookupSource(new TDataSource(nullptr)),
      FLookupLink(new TListSourceLinkEh(this)),
      FLookupListCache(new TLookupListEh) {
  FInternalLookupSource->SetName(QStringLiteral("FInternalLookupSource"));
  FLookupLink->SetDataSource(FInternalLookupSource);
}

void TDBLookupDataEh::BeforeDestruction() {
  SetLookupDataSet(nullptr);
  // a memory table that outlives us must not call a freed receiver
  if (FIntMemTable) FIntMemTable->UnregisterEventReceiver(this);
  FIntMemTable = nullptr;
  TPersistent::BeforeDestruction();
}

TDBLookupDataEh::~TDBLookupDataEh() {
  FDestroying = true;
  FDataLink->Free();
  // The link lets go of the source before the source is freed, so it never points at a dead
  // object.
  FLookupLink->SetDataSource(nullptr);
  FInternalLookupSource->Free();
  FLookupLink->Free();
  FLookupListCache->Free();
}

TField* TDBLookupDataEh::lookupBarField() const {
  TField* Field = FAxisBar->BoundField();
  if (!Field || IsDestroying(Field) || Field->FieldKind() != fkLookup) return nullptr;
  return Field;
}

// properties

String TDBLookupDataEh::KeyFieldNames() {
  TField* Field = FAxisBar->BoundField();
  return FLookupInDataField && Field ? Field->KeyFields() : FKeyFieldNames;
}

String TDBLookupDataEh::LookupKeyFieldNames() {
  TField* Field = FAxisBar->BoundField();
  return FLookupInDataField && Field ? Field->LookupKeyFields() : FLookupKeyFieldNames;
}

TDataSet* TDBLookupDataEh::GetLookupDataSet() {
  TField* Field = FAxisBar->BoundField();
  return FLookupInDataField && Field ? Field->LookupDataSet() : FLookupDataSet;
}

String TDBLookupDataEh::LookupDisplayFieldName() {
  if (!FLookupInDataField) return FLookupDisplayFieldName;
  // GetField may bind the field by name first, while the other three definition getters take only
  // the field bound now.
  TField* Field = FAxisBar->GetField();
  return Field ? Field->LookupResultField() : FLookupDisplayFieldName;
}

// The check precedes the comparison, so even an unchanged name raises while the bar's field
// defines the lookup. SetLookupDataSet compares first and lets an unchanged dataset pass.
void TDBLookupDataEh::SetKeyFieldNames(const String& Value) {
  CheckNotInDataField();
  if (Value == FKeyFieldNames) return;
  FKeyFieldNames = Value;
  UpdateDataFields();
}

void TDBLookupDataEh::SetLookupKeyFieldNames(const String& Value) {
  CheckNotInDataField();
  if (Value == FLookupKeyFieldNames) return;
  FLookupKeyFieldNames = Value;
  UpdateLookupFields();
}

void TDBLookupDataEh::SetLookupDisplayFieldName(const String& Value) {
  CheckNotInDataField();
  if (Value == FLookupDisplayFieldName) return;
  FLookupDisplayFieldName = Value;
  UpdateLookupFields();
}

void TDBLookupDataEh::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  CheckNotInDataField();
  FLookupDataSet = Value;
  UpdateInternalLookupSource();
  // Free notifications go to a TComponent, which this class is not, so the grid registers in its
  // place.
  if (Value && FAxisBar->GetGridComponent()) Value->FreeNotification(FAxisBar->GetGridComponent());
}

void TDBLookupDataEh::SetLookupCache(bool Value) {
  if (Value == FLookupCache) return;
  FLookupCache = Value;
  RefreshLookupListCache();
}

void TDBLookupDataEh::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TDBLookupDataEh*>(Source);
  if (!Other) return TPersistent::Assign(Source);
  // The getters are used on the source, so one defined by its lookup field hands over that field's
  // values. If this object is itself so defined, this first setter raises before anything is
  // copied.
  SetKeyFieldNames(Other->KeyFieldNames());
  SetLookupCache(Other->LookupCache());
  SetLookupDataSet(Other->LookupDataSet());
  SetLookupDisplayFieldName(Other->LookupDisplayFieldName());
  SetLookupKeyFieldNames(Other->LookupKeyFieldNames());
}

Integer TDBLookupDataEh::QueryInterface(const TGUID& IID, void*& Obj) {
  Obj = nullptr;
  // The cast picks the interface part of the object, whose address may differ from this; the
  // caller must read Obj as an IMTEventReceiverEh pointer.
  if (IID == IMTEventReceiverEh::IID) Obj = static_cast<IMTEventReceiverEh*>(this);
  return Obj ? 0 : E_NOINTERFACE;
}

// checks

void TDBLookupDataEh::CheckNotInDataField() {
  if (FLookupInDataField) DatabaseError(QString::fromLatin1(SPropDefByLookup));
  if (FDataLink->DataSourceFixed()) DatabaseError(QString::fromLatin1(SDataSourceFixed));
}

void TDBLookupDataEh::CheckCircularDataLink() {
  // An inactive list link passes unchecked, which is why UpdateLookupFields asks again once its
  // link is active.
  if (FLookupLink->Active() && FLookupLink->DataSet()->IsLinkedTo(FAxisBar->GetGridDataSource()))
    DatabaseError(QString::fromLatin1(DBConsts::SCircularDataLink));
}

// updates

void TDBLookupDataEh::UpdateDataFields() {
  // Changing the link's data source below can call back through ActiveChanged; the flag stops that
  // second pass.
  if (FDataFieldsUpdating) return;
  {
    FDataFieldsUpdating = true;
    // The flag also drops when a check or a field search raises; left set, it would turn every
    // later update into a no-op.
    const TScopeExit Done([this] { FDataFieldsUpdating = false; });
    FKeyFields.clear();
    CheckCircularDataLink();
    TField* LookupField = lookupBarField();
    const String Names = LookupField ? LookupField->KeyFields() : FKeyFieldNames;
    FDataLink->SetDataSource(Names.isEmpty() ? nullptr : FAxisBar->GetGridDataSource());
    TDataSet* Data = FDataLink->DataSet();
    // a lookup field's key fields resolve only on an open dataset
    if (Data && (!LookupField || Data->Active()))
      FKeyFields = GetFieldsArrayByNamesEh(Data, FAxisBar->GetGridComponent(), Names);
    SetLookupInDataField(LookupField != nullptr);
    // Needed although SetLookupInDataField may already have run it, since that method returns
    // early when nothing changed.
    UpdateLookupFields();
  }
  UpdateLookupIsSetUp();
  UpdateLookupActive();
}

void TDBLookupDataEh::SetLookupInDataField(bool Value) {
  TField* Field = FAxisBar->BoundField();
  TDataSet* FieldLookupDataSet = Field ? Field->LookupDataSet() : nullptr;
  // The flag alone does not decide: a lookup field that now names another dataset must still reach
  // the internal source.
  if (Value == FLookupInDataField && FInternalLookupSource->DataSet() == FieldLookupDataSet) return;
  // Set before the source is switched, because GetLookupDataSet reads it to choose between the
  // field's dataset and the property's.
  FLookupInDataField = Value;
  if (Value) {
    FInternalLookupSource->SetDataSet(FieldLookupDataSet);
    FLookupLink->SetDataSource(FInternalLookupSource);
  } else {
    FInternalLookupSource->SetDataSet(GetLookupDataSet());
  }
  UpdateLookupFields();
}

void TDBLookupDataEh::UpdateInternalLookupSource() { FInternalLookupSource->SetDataSet(GetLookupDataSet()); }

void TDBLookupDataEh::UpdateLookupFields() {
  FLookupDisplayField = nullptr;
  FLookupKeyFields.clear();
  FLookupLink->SetDataSource(FInternalLookupSource);
  bool ListActive = false;
  const String KeyNames = LookupKeyFieldNames();
  if (FLookupLink->Active() && !KeyNames.isEmpty()) {
    CheckCircularDataLink();
    TDataSet* Data = FLookupLink->DataSet();
    TComponent* Grid = FAxisBar->GetGridComponent();
    FLookupKeyFields = GetFieldsArrayByNamesEh(Data, Grid, KeyNames);
    TField* Field = FAxisBar->BoundField();
    const String DisplayName =
        FLookupInDataField && Field ? Field->LookupResultField() : FLookupDisplayFieldName;
    if (!DisplayName.isEmpty()) {
      FLookupDisplayField = Data->FindField(DisplayName);
      if (!FLookupDisplayField)
        DatabaseErrorFmt(QString::fromLatin1(DBConsts::SFieldNotFound), {DisplayName}, Grid);
    }
    ListActive = !FLookupKeyFields.empty() && FLookupDisplayField;
  }
  // A change of state refreshes in either direction, and going inactive empties the cache. An
  // unchanged active list is reread only outside UpdateDataFields, which spares a walk through the
  // lookup dataset.
  if (ListActive != FLookupListActive) {
    FLookupListActive = ListActive;
    RefreshLookupListCache();
  } else if (FLookupListActive && !FDataFieldsUpdating) {
    RefreshLookupListCache();
  }
  if (FDataFieldsUpdating) return;
  UpdateLookupIsSetUp();
  UpdateLookupActive();
}

bool TDBLookupDataEh::computeActive() const {
  return !FKeyFields.empty() && !FLookupKeyFields.empty() && FLookupDisplayField && FDataLink->Active() &&
         FLookupLink->Active();
}

void TDBLookupDataEh::UpdateLookupIsSetUp() {
  FLookupActive = computeActive();
  const bool SetUp = !KeyFieldNames().isEmpty() && !LookupKeyFieldNames().isEmpty() &&
                     !LookupDisplayFieldName().isEmpty() && GetLookupDataSet();
  // Quiet only when the lookup was and stays not set up. One that stays set up notifies again, so
  // new fields under the same names reach the grid.
  if (!SetUp && SetUp == FLookupIsSetUp) return;
  FLookupIsSetUp = SetUp;
  FAxisBar->NotifyGridBarChanged();
}

void TDBLookupDataEh::UpdateLookupActive() {
  const bool Active = computeActive();
  // UpdateLookupIsSetUp runs before this in both callers and has stored the flag, so an inactive
  // lookup normally returns here.
  if (!Active && Active == FLookupActive) return;
  FLookupActive = Active;
  FAxisBar->NotifyGridBarChanged();
}

void TDBLookupDataEh::UpdateIntMemTable() {
  IMemTableEh* Old = FIntMemTable;
  IMemTableEh* New = nullptr;
  TDataSet* Data = FLookupLink->DataSet();
  // A closed, absent or dying dataset leaves New null, which ends the old registration below.
  if (FLookupLink->Active() && Data && !IsDestroying(Data)) Supports(Data, New);
  if (New == Old) return;
  FIntMemTable = New;
  if (New) New->RegisterEventReceiver(this);
  if (Old) Old->UnregisterEventReceiver(this);
  RefreshLookupListCache();
}

void TDBLookupDataEh::ReceiveMTEvent(Integer, TMTViewEventTypeEh, Integer) {
  UpdateLookupState();
  // the update skips the cache while it runs, yet the view of the lookup
  // table has changed: without this a posted key would stay unknown
  if (FLookupListActive) RefreshLookupListCache();
}

void TDBLookupDataEh::RefreshLookupListCache() {
  FLookupListCache->Clear();
  TDataSet* Data = FLookupLink->DataSet();
  // Moving the cursor of a dataset in edit or insert state would post or drop the pending record,
  // so the walk waits for dsBrowse. Until a later refresh the cache stays empty and keys answer
  // Unassigned.
  if (FLookupListActive && FLookupCache && Data && Data->State() == dsBrowse) {
    Data->DisableControls();
    const TBookmark Saved = Data->Bookmark();
    // Runs on an exception too, so controls are enabled as often as they are disabled. Saved is
    // declared earlier and therefore outlives this guard. The bookmark is tested because its
    // record may no longer be there.
    const TScopeExit Restore([Data, &Saved] {
      if (BookmarkValidEh(Data, Saved)) Data->GotoBookmark(Saved);
      Data->EnableControls();
    });
    Data->First();
    while (!Data->Eof()) {
      // Key parts are stored in the order of the lookup key names and compared by position with
      // GetKeyValue, so both name lists must be in matching order.
      FLookupListCache->Add(GetFieldValuesEh(FLookupKeyFields), FLookupDisplayField->AsVariant());
      Data->Next();
    }
  }
  FLookupListCache->SortData();
}

// values

Variant TDBLookupDataEh::GetKeyValue() { return GetFieldValuesEh(FKeyFields); }

Variant TDBLookupDataEh::GetLookupValue() {
  if (!FDataLink->Active() || !FLookupListActive || FKeyFields.empty()) return Null();
  const Variant Key = GetKeyValue();
  if (FLookupCache) return FLookupListCache->ValueOfKey(Key);
  TDataSet* Data = GetLookupDataSet();
  if (Data && Data->Active()) return Data->Lookup(LookupKeyFieldNames(), Key, LookupDisplayFieldName());
  return Unassigned();
}

Variant TDBLookupDataEh::GetLookupValueOfRow(Integer Row) {
  IMemTableEh* MemTable = nullptr;
  if (!Supports(FDataLink->DataSet(), MemTable)) return Unassigned();
  // Instant read makes the key fields show row Row without moving the grid's cursor. The guard
  // leaves it even when ValueOfKey raises, keeping the nested calls balanced.
  MemTable->InstantReadEnter(Row);
  const TScopeExit Leave([MemTable] { MemTable->InstantReadLeave(); });
  return GetLookupValue();
}

bool TDBLookupDataEh::KeyFieldsIsNull() {
  // An active lookup has at least one key field, so all_of never answers true for an empty list. A
  // key of (Null, 5) counts as not null.
  if (!FLookupActive) return false;
  return std::all_of(FKeyFields.begin(), FKeyFields.end(), [](TField* Field) { return Field->IsNull(); });
}
