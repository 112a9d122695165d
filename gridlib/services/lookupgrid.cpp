/*
 * Shows a list dataset as rows of a data grid and keeps one key value in step with the row that
 * carries it. The key comes from master fields on a second data link, or stands alone when no
 * field is bound; a lookup field dictates the list source and key itself. User input moves the
 * list first and takes the key from its record, while a key set from outside is located in the
 * list. FLockPosition keeps the first path from setting off the second. An optional special row
 * above the records offers a value the list need not contain. Row count and control height are
 * worked out from each other.
 */
#include "gridlib/services/lookupgrid.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/fieldlists.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/services/lookupgridcolumns.h"
#include "platform/db/dataset.h"
#include "platform/db/dbconsts.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/hints.h"
#include "platform/ui/windowing/messages.h"

#include <algorithm>
#include <climits>

using namespace gdi;
using DBConsts::SCircularDataLink;
using DBConsts::SFieldNotFound;

namespace {

constexpr const char* SPropDefByLookup = "Property already defined by lookup field";
constexpr const char* SDataSourceFixed = "Operation not allowed in a DBCtrlGrid";
// The incremental search keeps at most this many characters.
constexpr Integer MaxSearchTextLength = 32;
// Home and End move "as far as it goes".
constexpr Integer ToListEnd = INT_MAX;
// The tracking step's timer: 200 ms less 15 ms per pixel beyond the edge.
constexpr Integer TrackingBaseInterval = 200, TrackingIntervalPerPixel = 15;

// Brackets a list move made by the grid itself, also when it raises.
class TListDataChange {
public:
  // Brackets nest: KeyDown holds one while KeyValueChanged and, inside it, LocateKey open their
  // own.
  explicit TListDataChange(TDBLookupGridEh* Grid) : FGrid(Grid) { FGrid->BeginListDataChange(); }
  ~TListDataChange() { FGrid->EndListDataChange(); }
  // A copy would end the same change twice.
  TListDataChange(const TListDataChange&) = delete;
  TListDataChange& operator=(const TListDataChange&) = delete;

private:
  TDBLookupGridEh* FGrid;
};

// FieldValues and SetFieldValues take the joined text as one name; for a single field it is just
// that field's name.
String joinFieldNames(const TFieldsArrEh& Fields) {
  QStringList Names;
  for (TField* F : Fields) Names << F->FieldName();
  return Names.join(';');
}

// Typing searches only string fields that hold data or are calculated; a lookup field is refused,
// and so is null, which stands for a list that is not bound.
bool isSearchableField(TField* Field) {
  if (!Field) return false;
  const TFieldKind Kind = Field->FieldKind();
  if (Kind != fkData && Kind != fkCalculated && Kind != fkInternalCalc) return false;
  return Field->DataType() == ftString || Field->DataType() == ftWideString;
}

}  // namespace

// ---------------------------------------------------------------------------
// TLookupGridDataLinkEh

void TLookupGridDataLinkEh::ActiveChanged() {
  if (FDBLookupGrid) FDBLookupGrid->UpdateDataFields();
}

void TLookupGridDataLinkEh::FocusControl(TField*& Field) {
  // Answers only for the bound field. Setting the caller's Field to null below tells it that the
  // request has been met.
  if (!FDBLookupGrid || !Field || Field != FDBLookupGrid->Field() || !FDBLookupGrid->CanFocus()) return;
  Field = nullptr;
  FDBLookupGrid->SetFocus();
}

void TLookupGridDataLinkEh::LayoutChanged() {
  if (FDBLookupGrid) FDBLookupGrid->UpdateDataFields();
}

void TLookupGridDataLinkEh::RecordChanged(TField* Field) {
  if (FDBLookupGrid) FDBLookupGrid->DataLinkRecordChanged(Field);
}

// ---------------------------------------------------------------------------
// TDBLookupGridEh: life cycle

TDBLookupGridEh::TDBLookupGridEh(TComponent* AOwner) : TCustomDBGridEh(AOwner, CreateNewEh) {
  SetControlStyle(ControlStyle().Include(csReplicatable));
  SetParentColor(false);
  // Serves lookup mode only: SetLookupMode points it at the field's lookup dataset and makes it
  // the list source.
  FLookupSource = new TDataSource(this);
  FDataLink = new TLookupGridDataLinkEh(this);
  FListFields = new TFieldListEh();
  FKeyValue = Null();
  FSpecRow = new TSpecRowEh(this);
  FSpecRow->OnChanged = TNotifyEvent(this, &TDBLookupGridEh::SpecRowChanged);
  // Assigned directly, since SetLookupOptions would reach the data grid's options before its parts
  // exist; AfterConstruction sets the matching dgColLines.
  FOptions = TDBLookupGridEhOptions{dlgColLinesEh};
  FHighlightTextParams = std::make_unique<TGridHighlightTextParamsEh>();
}

// The data grid's own teardown still reaches this grid's reactions, so the
// parts they use live until the C++ destructor.
TDBLookupGridEh::~TDBLookupGridEh() {
  delete FSpecRow;
  delete FListFields;
  delete FDataLink;
}

// The data grid's options are set once its parts exist.
void TDBLookupGridEh::AfterConstruction() {
  TCustomDBGridEh::AfterConstruction();
  // dgTitles is not in the set, so titles stay hidden until SetShowTitles adds it.
  SetOptions(TDBGridOptions{dgColLines, dgRowSelect});
  SetOptionsEh(OptionsEh().Include(dghTraceColSizing));
  HorzScrollBar()->SetTracking(true);
  VertScrollBar()->SetTracking(true);
  SetFlat(true);
  SetDrawMemoText(true);
  SetTabStop(false);
  SetVTitleMargin(5);
}

void TDBLookupGridEh::BeforeDestruction() {
  // The link lets go of the grid before its data source is taken away, so the notices this causes
  // have no grid to update.
  FDataLink->ClearGrid();
  FDataLink->SetDataSource(nullptr);
  TCustomDBGridEh::SetDataSource(nullptr);
  // The fields belong to their datasets; only the pointers are dropped, before the datasets may
  // go.
  FDataFields.clear();
  FMasterFields.clear();
  TCustomDBGridEh::BeforeDestruction();
}

TGridAxisBarsEh* TDBLookupGridEh::CreateAxisBars() {
  return new TDBGridColumnsEh(this, TDBLookupGridColumnEh::StaticClass());
}

TAxisBarDefValuesEh* TDBLookupGridEh::CreateColumnDefValues() { return new TDBLookupGridColumnDefValuesEh(this); }

const TMessageMap& TDBLookupGridEh::MessageMap() {
  static const TMessageMap Map(TCustomDBGridEh::MessageMap(), {
      {gdi::WM_GETDLGCODE, &TDBLookupGridEh::WMGetDlgCode},
      {gdi::WM_SETFOCUS, &TDBLookupGridEh::WMSetFocus},
      {gdi::WM_KILLFOCUS, &TDBLookupGridEh::WMKillFocus},
      {CM_HINTSHOW, &TDBLookupGridEh::CMHintShow},
      {gdi::WM_SIZE, &TDBLookupGridEh::WMSize},
      {gdi::WM_SETCURSOR, &TDBLookupGridEh::WMSetCursor},
      {CM_RECREATEWND, &TDBLookupGridEh::CMRecreateWnd},
  });
  return Map;
}

// Claims arrows and characters but not Tab or Enter, which stay with the dialog. The data grid's
// own answer is not asked for.
void TDBLookupGridEh::WMGetDlgCode(TWMGetDlgCode& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDBLookupGridEh::WMSetFocus(TWMSetFocus& Message) {
  FSearchText.clear();
  // MouseDown reads this right after SetFocus to learn whether the focus was really taken.
  FHasFocus = true;
  DispatchAs<TCustomDBGridEh>(Message);
  Invalidate();
}

void TDBLookupGridEh::WMKillFocus(TWMKillFocus& Message) {
  FHasFocus = false;
  DispatchAs<TCustomDBGridEh>(Message);
  Invalidate();
}

void TDBLookupGridEh::WMSetCursor(TWMSetCursor& Message) {
  if (Message.HitTest == gdi::HTCLIENT && SpecRowVisible()) {
    const TPoint P = ScreenToClient(GetCursorPosSafeEh());
    // The special row lies directly above the first data row, hence TopDataOffset() - 1. Over it
    // the plain control's cursor applies instead of the data grid's.
    if (MouseCoord(P.X, P.Y).Y == TopDataOffset() - 1) {
      DispatchAs<TWinControl>(Message);
      return;
    }
  }
  DispatchAs<TCustomDBGridEh>(Message);
}

void TDBLookupGridEh::CMRecreateWnd(TMessage& Message) {
  // A request that arrives during the grid's own width fitting is dropped, not postponed.
  if (!FInternalWidthSetting) DispatchAs<TCustomDBGridEh>(Message);
}

void TDBLookupGridEh::CMHintShow(TCMHintShow& Message) {
  if (Message.HintInfo) Message.HintInfo->HintStr = Hint();
  DispatchAs<TCustomDBGridEh>(Message);
}

void TDBLookupGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  // The list source is compared through the base class, because DataSource() here means the bound
  // field's source.
  if (Operation == opRemove && AComponent && AComponent == TCustomDBGridEh::DataSource())
    TCustomDBGridEh::SetDataSource(nullptr);
  TCustomDBGridEh::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
}

// ---------------------------------------------------------------------------
// properties

void TDBLookupGridEh::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  // Asks the source to announce its removal, which Notification answers by clearing the link.
  if (Value) Value->FreeNotification(this);
}

void TDBLookupGridEh::SetDataField(const String& Value) {
  if (Value == FDataFieldName) return;
  FDataFieldName = Value;
  UpdateDataFields();
}

// Null in lookup mode: the source in use then is the internal FLookupSource, not one a caller has
// set.
TDataSource* TDBLookupGridEh::ListSource() const { return FLookupMode ? nullptr : TCustomDBGridEh::DataSource(); }

void TDBLookupGridEh::SetListSource(TDataSource* Value) {
  CheckNotFixed();
  TCustomDBGridEh::SetDataSource(Value);
}

String TDBLookupGridEh::KeyField() const { return FLookupMode ? String() : FKeyFieldName; }

void TDBLookupGridEh::SetKeyField(const String& Value) {
  // Comes before the comparison, so in lookup mode even setting the present value raises.
  CheckNotFixed();
  if (Value == FKeyFieldName) return;
  FKeyFieldName = Value;
  UpdateListFields();
  // New list fields can mean new default columns, whose widths must become the initial ones before
  // later fitting scales them.
  StoreInitialColumnWidths();
}

void TDBLookupGridEh::SetListField(const String& Value) {
  if (Value == FListFieldName) return;
  FListFieldName = Value;
  UpdateListFields();
  StoreInitialColumnWidths();
}

void TDBLookupGridEh::SetKeyValue(const Variant& Value) {
  // With fields bound, the key arrives here from DataLinkRecordChanged; repeated notices for one
  // value stop at this test and do not search the list again.
  if (VariantsEqualEh(FKeyValue, Value)) return;
  FKeyValue = Value;
  KeyValueChanged();
}

void TDBLookupGridEh::SetSpecRow(TSpecRowEh* Value) { FSpecRow->Assign(Value); }

bool TDBLookupGridEh::SpecRowVisible() const { return FSpecRow && FSpecRow->Visible(); }

void TDBLookupGridEh::SetLookupOptions(TDBLookupGridEhOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // Changes are gathered in a copy and set once per option set, so options without a counterpart
  // here keep their state.
  TDBGridOptions GridOptions = Options();
  const auto Map = [&](TDBLookupGridEhOption From, TDBGridOption To) {
    Value.Contains(From) ? GridOptions.Include(To) : GridOptions.Exclude(To);
  };
  Map(dlgColumnResizeEh, dgColumnResize);
  Map(dlgColLinesEh, dgColLines);
  Map(dlgRowLinesEh, dgRowLines);
  SetOptions(GridOptions);
  TDBGridEhOptions GridOptionsEh = OptionsEh();
  const auto MapEh = [&](TDBLookupGridEhOption From, TDBGridEhOption To) {
    Value.Contains(From) ? GridOptionsEh.Include(To) : GridOptionsEh.Exclude(To);
  };
  MapEh(dlgAutoSortMarkingEh, dghAutoSortMarking);
  MapEh(dlgMultiSortMarkingEh, dghMultiSortMarking);
  MapEh(dlgAutoFitRowHeightEh, dghAutoFitRowHeight);
  SetOptionsEh(GridOptionsEh);
}

bool TDBLookupGridEh::ShowTitles() const { return Options().Contains(dgTitles); }

void TDBLookupGridEh::SetShowTitles(bool Value) {
  if (Value == ShowTitles()) return;
  TDBGridOptions GridOptions = Options();
  SetOptions(Value ? GridOptions.Include(dgTitles) : GridOptions.Exclude(dgTitles));
  // The title row takes part in the height, so the same number of rows now needs another one.
  SetLookupRowCount(FRowCount);
}

// The height set here comes back through SetBounds, which works the row count out of it. Seven
// rows of 20 without title, lines, special row or frame give 140, and 140 / 20 is 7 again, so the
// count holds.
void TDBLookupGridEh::SetLookupRowCount(Integer Value) {
  FRowCount = std::clamp(Value, 1, MaxLookupRowCount);
  SetHeight(CalcAutoHeightForRowCount(FRowCount));
}

void TDBLookupGridEh::SetUseMultiTitle(bool Value) {
  TCustomDBGridEh::SetUseMultiTitle(Value);
  SetLookupRowCount(FRowCount);
}

void TDBLookupGridEh::CreateWnd() {
  TCustomDBGridEh::CreateWnd();
  // The frame counts as 0 until the window exists, so a height set earlier left it out and is
  // worked out again.
  SetLookupRowCount(FRowCount);
}

bool TDBLookupGridEh::CanResize(int& NewWidth, int& NewHeight) {
  if (AutoHeight()) NewHeight = AdjustHeight(NewHeight);
  return true;
}

TColor TDBLookupGridEh::GetColumnFontColor(TColumnEh* Column, TGridDrawState) {
  // The empty state keeps selection out of the font colour here; HighlightDataCellColor colours
  // the key's row.
  return TCustomDBGridEh::GetColumnFontColor(Column, TGridDrawState{});
}

// ---------------------------------------------------------------------------
// binding

TDataSet* TDBLookupGridEh::listDataSet() const { return DataLink()->DataSet(); }

// Two links are in play: DataLink() is the data grid's own and carries the list, FDataLink carries
// the bound field.
bool TDBLookupGridEh::listOpen() const { return listDataSet() && listDataSet()->Active(); }

void TDBLookupGridEh::CheckNotCircular() {
  // A list that depends on the bound source would move with the very value it supplies, so such a
  // link is refused.
  if (DataLink()->Active() && listDataSet()->IsLinkedTo(DataSource())) DatabaseError(SCircularDataLink);
}

void TDBLookupGridEh::CheckNotFixed() {
  if (FLookupMode) DatabaseError(SPropDefByLookup);
  if (FDataLink->DataSourceFixed()) DatabaseError(SDataSourceFixed);
}

// Rebuilds the binding from the field name. A plain field is its own master; a lookup field's
// masters are its key fields, since those are what a selection writes.
void TDBLookupGridEh::UpdateDataFields() {
  FMasterFieldNames.clear();
  bool Lookup = false;
  if (FDataLink->Active() && !FDataFieldName.isEmpty()) {
    CheckNotCircular();
    TDataSet* DS = FDataLink->DataSet();
    FDataFields = GetFieldsArrayByNamesEh(DS, this, FDataFieldName);
    Lookup = FDataFields.size() == 1 && FDataFields[0]->FieldKind() == fkLookup;
    FMasterFields = Lookup ? GetFieldsArrayByNamesEh(DS, this, FDataFields[0]->KeyFields()) : FDataFields;
    FMasterFieldNames = joinFieldNames(FMasterFields);
  } else {
    // a link gone inactive may have lost its dataset and fields with it
    FDataFields.clear();
    FMasterFields.clear();
  }
  // FDataFields must be filled first: turning the mode on reads its first field.
  SetLookupMode(Lookup);
  // Null stands for the whole record, so the key is read again whichever field changed.
  DataLinkRecordChanged(nullptr);
}

void TDBLookupGridEh::SetLookupMode(bool Value) {
  if (Value == FLookupMode) return;
  if (Value) {
    TField* LookupField = FDataFields[0];
    FLookupSource->SetDataSet(LookupField->LookupDataSet());
    FKeyFieldName = LookupField->LookupKeyFields();
    // Set before the source is attached, because UpdateListFields chooses its list field by this
    // flag. Turning the mode off detaches first, so that UpdateListFields then meets an inactive
    // link and returns early.
    FLookupMode = true;
    TCustomDBGridEh::SetDataSource(FLookupSource);
  } else {
    TCustomDBGridEh::SetDataSource(nullptr);
    FLookupMode = false;
    FKeyFieldName.clear();
    FLookupSource->SetDataSet(nullptr);
    FMasterFields = FDataFields;
  }
}

void TDBLookupGridEh::DataLinkRecordChanged(TField* Field) {
  // A field that is not a master cannot alter the key.
  if (Field && std::find(FMasterFields.begin(), FMasterFields.end(), Field) == FMasterFields.end()) return;
  if (FMasterFields.empty())
    SetKeyValue(Null());
  else
    SetKeyValue(FDataLink->DataSet()->FieldValues(FMasterFieldNames));
}

void TDBLookupGridEh::UpdateListFields() {
  // All is cleared up front, so an early return or an error leaves the list inactive and without
  // stale field pointers.
  FListActive = false;
  FListField = nullptr;
  FListFields->Clear();
  FKeyFields.clear();
  // the list fields are the default columns: the layout follows them too
  TScopeExit Finally([this] {
    // Runs on every way out. The key is looked up only when all fields were found, but the record
    // window is refreshed either way.
    if (FListActive) KeyValueChanged();
    UpdateRecordWindow();
  });
  if (!DataLink()->Active() || FKeyFieldName.isEmpty()) return;
  CheckNotCircular();
  TDataSet* DS = listDataSet();
  FKeyFields = GetFieldsArrayByNamesEh(DS, this, FKeyFieldName);
  try {
    GetFieldListByNamesEh(FListFields, DS, this, FListFieldName);
  } catch (const Exception&) {
    // Drops the names resolved before the unknown one, so that no partial list remains.
    FListFields->Clear();
    DatabaseErrorFmt(SFieldNotFound, {FListFieldName}, this);
  }
  if (FLookupMode) {
    FListField = DS->FieldByName(FDataFields[0]->LookupResultField());
    // The lookup's result field is put in front when the field list does not name it, so it is
    // always among the fields shown.
    if (FListFields->IndexOf(FListField) < 0) FListFields->Insert(0, FListField);
  } else {
    // Without named fields the key fields themselves are shown, which also gives the index below
    // something to pick from.
    if (FListFields->Count() == 0)
      for (TField* F : FKeyFields) FListFields->Add(F);
    // An index outside the list falls back to the first field: with three fields, index 3 gives
    // field 0.
    const bool InRange = FListFieldIndex >= 0 && FListFieldIndex < FListFields->Count();
    FListField = FListFields->Fields(InRange ? FListFieldIndex : 0);
  }
  FListActive = true;
}

// ---------------------------------------------------------------------------
// the key value and its record

bool TDBLookupGridEh::CanSelectValue() {
  if (!FListActive || ReadOnly()) return false;
  if (!DataSource()) return true;
  // Needed because all_of is true for an empty list: a source without usable fields must refuse a
  // selection.
  if (FMasterFields.empty()) return false;
  return std::all_of(FMasterFields.begin(), FMasterFields.end(), [](TField* F) { return F->CanModify(); });
}

Variant TDBLookupGridEh::currentListKey() { return listDataSet()->FieldValues(FKeyFieldName); }

// Brings the special row, the list's record and the shown text in line with FKeyValue. The special
// row is asked first. If it does not hold the key but shows for unknown ones, the list is searched
// early to decide whether the row is selected. FLockPosition means the list already stands on the
// right record and must not move.
void TDBLookupGridEh::KeyValueChanged() {
  bool Searched = false, Found = false;
  if (SpecRowVisible()) {
    FSpecRow->Selected = FSpecRow->LocateKey(FKeyValue);
    if (!FLockPosition && !FSpecRow->Selected && FSpecRow->ShowIfNotInKeyList()) {
      Searched = true;
      Found = LocateKey();
      if (Found)
        UpdateRecordWindow();
      else
        FSpecRow->Selected = true;
    }
  } else {
    FSpecRow->Selected = false;
  }
  {
    TListDataChange Change(this);
    if (FListActive && !FLockPosition) {
      // A key found in neither place, Null included, sends the list to its first record.
      const bool Located = LocateKey();
      if (Located || FSpecRow->Selected)
        UpdateRecordWindow();
      else
        listDataSet()->First();
    }
  }
  // The record's key is compared again instead of trusting the search result, because under
  // FLockPosition no search ran although the record may hold the key.
  if (FListActive && listOpen() && VariantsEqualEh(currentListKey(), FKeyValue))
    UpdateSelectedItem(true);
  else
    UpdateSelectedItem(Searched && Found);
}

bool TDBLookupGridEh::LocateKey() {
  TListDataChange Change(this);
  bool Result = false;
  try {
    // Moving the list can run reactions that touch FKeyValue, so the key searched for is put back
    // after a hit.
    const Variant KeySave = FKeyValue;
    // Null is not searched for. The empty options ask for an exact match, unlike the partial one
    // of typed search.
    if (!VarIsNull(FKeyValue) && listOpen() && CanLocateKeyValue(FKeyFields, FKeyValue) &&
        listDataSet()->Locate(FKeyFieldName, FKeyValue, TLocateOptions())) {
      Result = true;
      FKeyValue = KeySave;
      // Brings the found row near the middle: with TopRow 10 and the last full row 19, the new top
      // is the found row less 5.
      if (IsExtendedScrollingActive())
        SafeSetTopRow(Row() - (LastFullVisibleRow() - TopRow() + 1) / 2);
    }
    UpdateSelectedItem(Result);
  } catch (const Exception&) {
    // a failing search selects nothing and keeps the shown text
    Result = false;
  }
  return Result;
}

// Reads the text from the list's current record, so a caller passes true only when that record
// carries the key. A selected special row takes precedence. Memo fields are read with AsString
// because DisplayText gives a placeholder for them.
void TDBLookupGridEh::UpdateSelectedItem(bool Found) {
  if (!FListField)
    FSelectedItem.clear();
  else if (SpecRowVisible() && FSpecRow->Selected)
    FSelectedItem = FSpecRow->GetCellText(FListFieldIndex);
  else if (Found && DrawMemoText() &&
           (FListField->DataType() == ftMemo || FListField->DataType() == ftOraClob ||
            FListField->DataType() == ftWideMemo))
    FSelectedItem = FListField->AsString();
  else if (Found)
    FSelectedItem = FListField->DisplayText();
  else
    FSelectedItem.clear();
}

// FRecordIndex and FRecordCount describe the whole dataset under extended scrolling, else the
// link's window. For record 57 standing third in a window of 10, that is 56 and the dataset's
// total, or 2 and 10.
void TDBLookupGridEh::UpdateRecordWindow() {
  if (FListActive && listOpen()) {
    if (IsExtendedScrollingActive()) {
      FRecordIndex = listDataSet()->RecNo() - 1;
      FRecordCount = listDataSet()->RecordCount();
    } else {
      FRecordIndex = DataLink()->ActiveRecord();
      FRecordCount = DataLink()->RecordCount();
    }
  } else {
    FRecordIndex = 0;
    FRecordCount = 0;
  }
  // The numbers are kept even without a window; only the bar and the layout need one.
  if (!HandleAllocated()) return;
  UpdateHorzScrollBarParams();
  LayoutChanged();
}

// With fields bound only they are written, and the key follows through DataLinkRecordChanged. When
// Edit refuses, nothing is written and the key stays.
void TDBLookupGridEh::SelectKeyValue(const Variant& AKeyValue) {
  if (FMasterFields.empty()) {
    SetKeyValue(AKeyValue);
  } else if (FDataLink->Edit()) {
    FDataLink->DataSet()->SetFieldValues(FMasterFieldNames, AKeyValue);
  }
  SyncCurrentCell();
  Invalidate();
  Click();
}

void TDBLookupGridEh::SelectCurrent() {
  // The list already stands on the chosen record. Unlocked, KeyValueChanged would search for the
  // key and could land on another record that has the same one.
  FLockPosition = true;
  TScopeExit Unlock([this] { FLockPosition = false; });
  const Variant Key = currentListKey();
  if (!VariantsEqualEh(Key, FKeyValue)) SelectKeyValue(Key);
}

void TDBLookupGridEh::SelectSpecRow() {
  {
    FLockPosition = true;
    TScopeExit Unlock([this] { FLockPosition = false; });
    if (!VariantsEqualEh(FSpecRow->Value(), FKeyValue)) SelectKeyValue(FSpecRow->Value());
  }
  // Set here as well because an unchanged key skips SelectKeyValue, and with it the place where
  // KeyValueChanged would set it.
  FSpecRow->Selected = true;
  UpdateSelectedItem(false);
  Invalidate();
}

Integer TDBLookupGridEh::titleHeight() { return ShowTitles() ? RowHeights(0) : 0; }

void TDBLookupGridEh::SelectRowAtPos(Integer X, Integer Y) {
  if (!FListActive || !listOpen()) return;
  TListDataChange Change(this);
  const Integer T = titleHeight();
  const Integer S = SpecRowVisible() ? GetSpecRowHeight() : 0;
  // With a title of 20 and a special row of 18, Y from 21 to 38 picks the special row, and a
  // smaller Y picks nothing.
  if (SpecRowVisible() && Y > T && Y <= T + S) {
    SelectSpecRow();
    return;
  }
  if (Y < T + S) return;
  // A point below the client area is pulled up to its last line, so a drag past the bottom still
  // maps to a row.
  const TGridCoord Cell = MouseCoord(X, std::min(Y, ClientHeight() - 1));
  const TGridRect Box = DataBox();
  if (Cell.Y < Box.Top || Cell.Y > Box.Bottom || Cell.X < Box.Left || Cell.X > Box.Right) return;
  // The move counts from the current record: a press on data row 5 while FRecordIndex is 2 moves
  // by 3.
  listDataSet()->MoveBy(Cell.Y - TopDataOffset() - FRecordIndex);
  SelectCurrent();
}

void TDBLookupGridEh::SpecRowChanged(TObject* Sender) {
  if (isLoading()) return;
  LayoutChanged();
  Invalidate();
}

// ---------------------------------------------------------------------------
// the current row on the key record

void TDBLookupGridEh::SyncCurrentCell() {
  // Cleared first, so that each early return reports the key's row as not visible.
  FKeyRowVisible = false;
  if (!DataLink()->Active() || !HandleAllocated() || isLoading()) return;
  const Integer K = GetKeyRowIndex();
  // K counts data rows from 0 while RowCount includes the rows above them; the offset converts
  // between the two.
  if (K < 0 || K >= RowCount() - TopDataOffset()) return;
  if (K + TopDataOffset() != Row()) {
    if (!Options().Contains(dgAlwaysShowEditor)) HideEditor();
    MoveCurrentCell(Col(), K + TopDataOffset(), false, false);
    InvalidateEditor();
  }
  FKeyRowVisible = true;
}

Integer TDBLookupGridEh::GetKeyRowIndex() {
  // Here the rows stand for the whole dataset, so the current record's number is the answer and no
  // key is compared.
  if (IsExtendedScrollingActive()) return listDataSet()->RecNo() - 1;
  if (VarIsNull(FKeyValue) || !FListActive) return -1;
  // Reading a row's key means making it the link's active record. That shifts only the view into
  // the buffer, and the scope exit puts it back also when a read raises.
  const Integer Saved = DataLink()->ActiveRecord();
  TScopeExit Restore([&] { DataLink()->SetActiveRecord(Saved); });
  for (Integer I = 0; I < FRecordCount; ++I) {
    DataLink()->SetActiveRecord(I);
    if (VariantsEqualEh(currentListKey(), FKeyValue)) return I;
  }
  return -1;
}

// Scans as GetKeyRowIndex does, but goes back to FRecordIndex after each read, which must
// therefore still be the link's active record. The result is a place in the window, or -1 for Null
// or a key outside it.
Integer TDBLookupGridEh::FindKeyInRecordWindow() {
  if (VarIsNull(FKeyValue) || !FListActive) return -1;
  for (Integer I = 0; I < FRecordCount; ++I) {
    DataLink()->SetActiveRecord(I);
    const Variant Key = currentListKey();
    DataLink()->SetActiveRecord(FRecordIndex);
    if (VariantsEqualEh(Key, FKeyValue)) return I;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// incremental search and keys

void TDBLookupGridEh::SearchCharTyped(Char Key) {
  if (!isSearchableField(FListField)) return;
  // Backspace and Escape drop the whole search text, not just its last character.
  if (Key == Char(8) || Key == Char(27)) {
    FSearchText.clear();
    return;
  }
  if (Key < Char(32) || !CanSelectValue()) return;
  const Cardinal Tick = GetTickCountEh();
  // A long enough pause begins a new text. The unsigned difference holds when the counter wraps:
  // from 4294967290 to 10 it is 16.
  if (Tick - LastSearchTick > LookupSearchPauseEh) FSearchText.clear();
  LastSearchTick = Tick;
  // Characters arrive whole on this platform: no lead byte waits for its
  // trail in the queue.
  if (FSearchText.length() >= MaxSearchTextLength) return;
  const String S = FSearchText + Key;
  try {
    TListDataChange Change(this);
    // The whole text so far is the prefix: after B, typing E looks for BE in any case. Without a
    // hit the record and the key stay.
    if (listDataSet()->Locate(FListField->FieldName(), S, TLocateOptions{loCaseInsensitive, loPartialKey}))
      SelectKeyValue(currentListKey());
  } catch (const Exception&) {
    // the typed character counts even when the search or the write failed
  }
  FSearchText = S;
}

void TDBLookupGridEh::KeyPress(Char& Key) {
  TCustomDBGridEh::KeyPress(Key);
  // A handler that consumed the key has set it to 0.
  if (Key == Char(0)) return;
  SearchCharTyped(Key);
}

// Gives the signed number of records a key moves by; 0 hands the key to the data grid. Left and
// Right act as Up and Down unless the horizontal bar shows, when they are left for moving
// sideways.
Integer TDBLookupGridEh::keyMoveDistance(Word Key) {
  const bool HorzBarShown = HorzScrollBar()->IsScrollBarShowing();
  switch (Key) {
    case VK_PRIOR: return -GetVisibleDataRowCount();
    case VK_NEXT: return GetVisibleDataRowCount();
    case VK_END: return ToListEnd;
    case VK_HOME: return -ToListEnd;
    case VK_UP: return -1;
    case VK_DOWN: return 1;
    case VK_LEFT: return HorzBarShown ? 0 : -1;
    case VK_RIGHT: return HorzBarShown ? 0 : 1;
    default: return 0;
  }
}

void TDBLookupGridEh::KeyDown(Word& Key, TShiftState Shift) {
  TListDataChange Change(this);
  if (!CanSelectValue()) {
    TCustomDBGridEh::KeyDown(Key, Shift);
    return;
  }
  Integer Delta = keyMoveDistance(Key);
  if (Delta == 0) {
    TCustomDBGridEh::KeyDown(Key, Shift);
    return;
  }
  FSearchText.clear();
  TDataSet* DS = listDataSet();
  const bool SpecSelected = SpecRowVisible() && FSpecRow->Selected;
  // Any upward key from the first record or from the special row ends on the special row. The list
  // is put on its first record, where the next Down begins.
  if (Delta < 0 && (DS->Bof() || SpecSelected) && SpecRowVisible()) {
    SelectSpecRow();
    DS->First();
    return;
  }
  // Leaving the special row downwards lands on the first record, whatever the distance asked for.
  if (Delta > 0 && SpecSelected) {
    DS->First();
  } else if (Delta == -ToListEnd) {
    DS->First();
  } else if (Delta == ToListEnd) {
    DS->Last();
  } else {
    // The wheel and the bar scroll the list without changing the key, so the move must start from
    // the key's record. With the key at window row 4 and the list at 7, MoveBy(-3) goes back
    // before Delta counts.
    if (!IsExtendedScrollingActive()) {
      const Integer I = FindKeyInRecordWindow();
      if (I < 0) {
        // A key scrolled out of the window is only located again; dropping the distance keeps this
        // press from moving further.
        KeyValueChanged();
        Delta = 0;
      } else {
        DS->MoveBy(I - FRecordIndex);
      }
    }
    // MoveBy returns how far it really went; 0 on the way up means the first record was current,
    // with the special row next above it.
    if (DS->MoveBy(Delta) == 0 && Delta < 0 && SpecRowVisible() && !FSpecRow->Selected) {
      SelectSpecRow();
      return;
    }
  }
  SelectCurrent();
}

// ---------------------------------------------------------------------------
// mouse and wheel

void TDBLookupGridEh::startTracking(Integer Y) {
  FLookupTracking = true;
  FMousePos = Y;
}

void TDBLookupGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridCoord Cell = MouseCoord(X, Y);
  const TGridRect Box = DataBox();
  const bool InData = Cell.X >= Box.Left && Cell.X <= Box.Right && Cell.Y >= Box.Top && Cell.Y <= Box.Bottom;
  const bool OnSpecRow = SpecRowVisible() && Cell.Y == TopDataOffset() - 1;
  if (!InData && !OnSpecRow) {
    TCustomDBGridEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The data grid's own handling is bypassed on these rows, so the event is raised here.
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FSearchText.clear();
  // A popup list selects without the focus. Elsewhere a press that could not bring the focus
  // selects nothing.
  if (!FPopup) {
    if (CanFocus()) SetFocus();
    if (!FHasFocus) return;
  }
  if (!CanSelectValue()) return;
  if (Shift.Contains(ssDouble)) {
    // the second press must land on the row its first press selected
    const bool OnSelectedRow = OnSpecRow ? FSpecRow->Selected
                                         : !(SpecRowVisible() && FSpecRow->Selected) &&
                                               Cell.Y - TopDataOffset() == FRecordIndex;
    if (OnSelectedRow) DblClick();
    return;
  }
  // Capture keeps the moves coming once the pointer has left the window, and the scrolling in
  // SelectByMouse depends on those positions.
  SetMouseCapture(true);
  startTracking(Y);
  if (Y > titleHeight()) SelectRowAtPos(X, Y);
}

void TDBLookupGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FLookupTracking) {
    TCustomDBGridEh::MouseMove(Shift, X, Y);
    return;
  }
  SelectRowAtPos(X, Y);
  // Stored before the call below, which decides from it whether to scroll.
  FMousePos = Y;
  SelectByMouse();
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TDBLookupGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!FLookupTracking) {
    TCustomDBGridEh::MouseUp(Button, Shift, X, Y);
    return;
  }
  FLookupTracking = false;
  StopGridTimer();
  StopTracking();
  if (Y > titleHeight()) SelectRowAtPos(X, Y);
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// Takes one step of the scrolling while the button is held above or below the client area; inside
// it the timer stops and MouseMove alone selects.
void TDBLookupGridEh::SelectByMouse() {
  if (!FLookupTracking) {
    TCustomDBGridEh::SelectByMouse();
    return;
  }
  if (!listOpen()) return;
  TListDataChange Change(this);
  const Integer H = ClientHeight();
  Integer Direction = 0, Distance = 0;
  if (FMousePos < 0) {
    Direction = -1;
    Distance = -FMousePos;
  } else if (FMousePos >= H) {
    Direction = 1;
    // The line at H is the first one outside, so it counts as distance 1, as -1 does above the
    // top.
    Distance = FMousePos - H + 1;
  } else {
    StopGridTimer();
    return;
  }
  TDataSet* DS = listDataSet();
  if (SpecRowVisible() && FMousePos < 0 && DS->Bof())
    SelectSpecRow();
  else if (DS->MoveBy(Direction) != 0)
    SelectCurrent();
  // The interval shrinks with the distance: 4 pixels outside give 200 - 60 = 140 ms, and from 14
  // pixels on the result would be negative and is held at 0.
  StartGridTimer(std::max(0, TrackingBaseInterval - TrackingIntervalPerPixel * Distance));
}

bool TDBLookupGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!listOpen()) return true;
  TListDataChange Change(this);
  // Moves to the record just below the window, which scrolls it by one row: with 10 records shown
  // and FRecordIndex 3, by 7. The key is not changed.
  if (!IsExtendedScrollingActive())
    listDataSet()->MoveBy(FRecordCount - FRecordIndex);
  else if (Shift.Empty())
    TCustomDBGridEh::DoMouseWheelDown(Shift, MousePos);
  return true;
}

bool TDBLookupGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!listOpen()) return true;
  TListDataChange Change(this);
  // The mirror of the step down: from FRecordIndex 3, moving by -4 reaches the record just above
  // the window.
  if (!IsExtendedScrollingActive())
    listDataSet()->MoveBy(-FRecordIndex - 1);
  else if (Shift.Empty())
    TCustomDBGridEh::DoMouseWheelUp(Shift, MousePos);
  return true;
}

// ---------------------------------------------------------------------------
// the vertical bar

void TDBLookupGridEh::CalcVertScrollBarParams(Integer& Position, Integer& Min, Integer& Max, Integer& PageSize) {
  if (IsExtendedScrollingActive()) {
    TCustomDBGridEh::CalcVertScrollBarParams(Position, Min, Max, PageSize);
    return;
  }
  if (!HandleAllocated()) return;
  Min = 0;
  PageSize = 0;
  Position = 0;
  if (!DataLink()->Active()) {
    Max = 2;
    return;
  }
  TDataSet* DS = listDataSet();
  // The position is that of the window's first row, counted from 0: RecNo 57 as active record 2
  // gives 57 - 2 - 1 = 54. In states other than the three tested below it stays 0.
  if (DS->IsSequenced()) {
    PageSize = DataRowCount();
    Max = DS->RecordCount() - 1;
    const TDataSetState State = DS->State();
    if (State == dsInactive || State == dsBrowse || State == dsEdit)
      Position = DS->RecNo() - DataLink()->ActiveRecord() - 1;
  } else if (FRecordCount == DataLink()->BufferCount()) {
    // the window is full: the data grid's rows follow the records, so only
    // the link's buffer tells whether more records could have shown
    Max = 4;
    // Without record numbers the bar knows only the start, the end and somewhere between. The
    // values 1 and 3 are left for VertScrollCommand, which reads them as a page up and a page
    // down.
    Position = DS->Bof() ? 0 : DS->Eof() ? 4 : 2;
  } else {
    // The window is not full, so there is nothing to scroll to.
    Max = 0;
  }
}

void TDBLookupGridEh::VertScrollCommand(Integer Code, Integer Pos) {
  FSearchText.clear();
  if (!DataLink()->Active()) return;
  if (IsExtendedScrollingActive()) {
    TCustomDBGridEh::VertScrollCommand(Code, Pos);
    return;
  }
  TListDataChange Change(this);
  TDataSet* DS = listDataSet();
  const Integer RI = FRecordIndex, RC = FRecordCount;
  // Both page moves keep one row in view. With RC 10 and RI 3, PageUp moves by -12 to 9 rows above
  // the window, whose top row becomes the bottom one; PageDown moves by 15 and turns the bottom
  // row into the top one.
  const auto PageUp = [&] { DS->MoveBy(1 - RI - RC); };
  const auto PageDown = [&] { DS->MoveBy(2 * RC - RI - 2); };
  switch (Code) {
    case SB_LINEUP: DS->MoveBy(-RI - 1); break;
    case SB_LINEDOWN: DS->MoveBy(RC - RI); break;
    case SB_PAGEUP: PageUp(); break;
    case SB_PAGEDOWN: PageDown(); break;
    case SB_THUMBPOSITION:
      // These are the five positions of the bar for a dataset without record numbers.
      switch (Pos) {
        case 0: DS->First(); break;
        case 1: PageUp(); break;
        case 3: PageDown(); break;
        case 4: DS->Last(); break;
        default: break;
      }
      break;
    case SB_THUMBTRACK: {
      if (!DS->IsSequenced()) break;
      const Integer Saved = DataLink()->ActiveRecord();
      // Makes the window's first record active, so that RecNo names it and the moves below count
      // from it.
      DataLink()->SetActiveRecord(0);
      const Integer B = DS->RecNo() - 1;
      // Upwards the target itself becomes the top row. Downwards the move must reach the new
      // bottom row: with B 20, 10 records and Pos 25, moving by 14 reaches 34 and the window
      // starts at 25. When Pos equals B only the active record is put back.
      if (Pos < B)
        DS->MoveBy(Pos - B);
      else if (Pos > B)
        DS->MoveBy(Pos + DataLink()->RecordCount() - B - 1);
      else
        DataLink()->SetActiveRecord(Saved);
      break;
    }
    case SB_TOP: DS->First(); break;
    case SB_BOTTOM: DS->Last(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// data-link reactions and layout

void TDBLookupGridEh::DataChanged() {
  TCustomDBGridEh::DataChanged();
  UpdateRecordWindow();
}

void TDBLookupGridEh::Scroll(Integer Distance) {
  // Holds updates until both the data grid and the record window have followed the scroll.
  BeginUpdate();
  TScopeExit End([this] { EndUpdate(); });
  TCustomDBGridEh::Scroll(Distance);
  UpdateRecordWindow();
}

void TDBLookupGridEh::LinkActive(bool Value) {
  // Teardown detaches the list too, and its fields must not be looked up again then.
  if (isDestroying()) return;
  // Comes before the inherited call because BuildFieldMap and GetFieldsToShow hand these fields to
  // the data grid.
  UpdateListFields();
  TCustomDBGridEh::LinkActive(Value);
  StoreInitialColumnWidths();
}

void TDBLookupGridEh::BuildFieldMap() {
  // Customized columns name their own fields; otherwise the map holds just the list fields, in
  // their order.
  if (Columns()->State() == csCustomized) {
    TCustomDBGridEh::BuildFieldMap();
    return;
  }
  DataLink()->SetSparseMap(false);
  for (Integer I = 0; I < FListFields->Count(); ++I) DataLink()->AddMapping(FListFields->Fields(I)->FieldName());
}

void TDBLookupGridEh::GetFieldsToShow(std::vector<TField*>& List) {
  for (Integer I = 0; I < FListFields->Count(); ++I) List.push_back(FListFields->Fields(I));
}

void TDBLookupGridEh::LayoutRows() {
  // Ignores calls that come back while the data grid is laying out its rows. The flag is down
  // again before UpdateRecordWindow, which asks for a layout itself.
  if (FInternalHeightSetting) return;
  {
    FInternalHeightSetting = true;
    TScopeExit Clear([this] { FInternalHeightSetting = false; });
    TCustomDBGridEh::LayoutRows();
  }
  UpdateRecordWindow();
}

Integer TDBLookupGridEh::GetFilterRowOffset() const {
  // This extra row above the data is what makes TopDataOffset() - 1 the special row elsewhere.
  return TCustomDBGridEh::GetFilterRowOffset() + (SpecRowVisible() ? 1 : 0);
}

bool TDBLookupGridEh::isSpecRow(Integer ARow) const { return SpecRowVisible() && ARow == TopDataOffset() - 1; }

bool TDBLookupGridEh::IsCellDrawn3D(Integer ACol, Integer ARow, TGridDrawState State) {
  return !isSpecRow(ARow) && TCustomDBGridEh::IsCellDrawn3D(ACol, ARow, State);
}

void TDBLookupGridEh::DrawFilterRowCell(Integer ACol, Integer ARow, Integer AreaCol, Integer AreaRow,
                                        TCellAreaTypeEh AreaType, const TRect& ARect, TGridDrawState State,
                                        bool& Highlighted) {
  const Integer Index = ACol - IndicatorOffset();
  if (!isSpecRow(ARow) || Index < 0 || Index >= Columns()->Count()) {
    TCustomDBGridEh::DrawFilterRowCell(ACol, ARow, AreaCol, AreaRow, AreaType, ARect, State, Highlighted);
    return;
  }
  Highlighted = FSpecRow->Selected;
  TColumnEh* Column = Columns()->Items(Index);
  // A column of another class has no special cell of its own and takes the row's colour and text.
  auto* LookupColumn = dynamic_cast<TDBLookupGridColumnEh*>(Column);
  TCanvas* C = Canvas();
  C->Font()->Assign(FSpecRow->Font());
  TColor Brush = LookupColumn ? LookupColumn->SpecCell()->Color() : FSpecRow->Color();
  const String Text = LookupColumn ? LookupColumn->SpecCell()->Text() : FSpecRow->GetCellText(Index);
  if (FSpecRow->Selected) {
    TGridDrawState Selected = State;
    HighlightLookupGridCellColor(AreaCol, AreaRow, /*Selected=*/true, Text, Selected.Include(gdSelected), Brush,
                                 C->Font());
  }
  C->Brush()->SetColor(Brush);
  WriteCellText(Column, C, ARect, /*FillRect=*/true, 2, 1, Text, Column->Alignment(), tlTop, /*WordWrap=*/false,
                /*EndEllipsis=*/false, 0, 0, /*SingleLine=*/true);
  if (!FSpecRow->Selected) return;
  C->Font()->SetColor(clWindowText);
  C->Brush()->SetColor(clWindow);
  // The focus frame spans the whole row after the fixed columns, not just the cell being drawn.
  const TRect First = CellRect(FixedColCount(), ARow, false), Last = CellRect(ColCount() - 1, ARow, false);
  C->DrawFocusRect(TRect(First.Left, First.Top, Last.Right, Last.Bottom));
}

bool TDBLookupGridEh::HighlightDataCellColor(Integer DataCol, Integer DataRow, const String& Text,
                                             TGridDrawState State, TColor& AColor, TFont* AFont) {
  if (!FListActive || !DataLink()->Active() || UpdateLock() > 0) return false;
  // The key is read from the link's active record, the row being painted, so each row that carries
  // the key is highlighted, duplicates included.
  if (!VariantsEqualEh(currentListKey(), FKeyValue)) return false;
  HighlightLookupGridCellColor(DataCol, DataRow, /*Selected=*/true, Text, State, AColor, AFont);
  return true;
}

// Without themed selections the classic highlight colours apply.
void TDBLookupGridEh::HighlightLookupGridCellColor(Integer DataCol, Integer DataRow, bool Selected,
                                                   const String& Value, TGridDrawState AState, TColor& AColor,
                                                   TFont* AFont) {
  if (!Selected) return;
  AColor = clHighlight;
  AFont->SetColor(clHighlightText);
}

// ---------------------------------------------------------------------------
// heights

// The frame leaves out a showing horizontal bar.  The grid draws its bars
// inside its client area, so Height - ClientHeight never holds one: taking
// a bar's height off that made the frame negative and the box rows short.
Integer TDBLookupGridEh::GetFrameHeight() {
  if (!HandleAllocated()) return 0;
  return Height() - ClientHeight();
}

Integer TDBLookupGridEh::GetDataRowHeight() {
  return DefaultRowHeight() + (Options().Contains(dgRowLines) ? GridLineWidth() : 0);
}

Integer TDBLookupGridEh::GetSpecRowHeight() { return GetDataRowHeight(); }

// Rows of differing heights rule out the whole-row arithmetic below, so callers then take a height
// as given or add the rows up.
bool TDBLookupGridEh::rowsFitTheirText() { return OptionsEh().Contains(dghAutoFitRowHeight) && DataLink()->Active(); }

Integer TDBLookupGridEh::rowsForHeight(Integer Value) {
  const Integer S = SpecRowVisible() ? GetSpecRowHeight() : 0;
  // Counts whole rows, at least one: a height of 150 with frame 2, title 20 and rows of 20 gives
  // 128 / 20 = 6.
  return std::max(1, (Value - GetFrameHeight() - titleHeight() - S) / GetDataRowHeight());
}

Integer TDBLookupGridEh::AdjustHeight(Integer Value) {
  if (rowsFitTheirText()) return Value;
  const Integer S = SpecRowVisible() ? GetSpecRowHeight() : 0;
  const Integer L = Options().Contains(dgRowLines) ? GridLineWidth() : 0;
  // The height those rows need: for the same 150 it is 2 + 120 + 20 = 142, plus one line width
  // when row lines are on.
  return GetFrameHeight() + GetDataRowHeight() * rowsForHeight(Value) + titleHeight() + S + L;
}

void TDBLookupGridEh::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!rowsFitTheirText() && Columns()) {
    // The count follows each new height, so later calls of SetLookupRowCount(FRowCount) keep the
    // size given here.
    FRowCount = rowsForHeight(AHeight);
    if (AutoHeight()) AHeight = AdjustHeight(AHeight);
  }
  TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth, AHeight);
}

Integer TDBLookupGridEh::CalcAutoHeightForRowCount(Integer ARowCount) {
  const Integer N = std::clamp(ARowCount, 1, MaxLookupRowCount);
  const Integer S = SpecRowVisible() ? GetSpecRowHeight() : 0;
  const Integer Line = Options().Contains(dgRowLines) ? GridLineWidth() : 0;
  Integer H = titleHeight() + Line;
  if (rowsFitTheirText()) {
    // the rows fitted to their text, as many of the first N as there are
    UpdateAllDataRowHeights();
    for (Integer Row = FixedRowCount(); Row < std::min(FixedRowCount() + N, RowCount()); ++Row) H += RowHeights(Row);
  } else {
    H += N * (DefaultRowHeight() + Line);
  }
  return H + GetFrameHeight() + S;
}

// ---------------------------------------------------------------------------
// column fitting

template <class F>
void TDBLookupGridEh::withInternalWidthSetting(F Work) {
  // A nested call does not run its work at all; a caller whose work must happen anyway, such as
  // WMSize, tests the flag itself first.
  if (FInternalWidthSetting) return;
  FInternalWidthSetting = true;
  const TScopeExit Clear([this] { FInternalWidthSetting = false; });
  Work();
}

void TDBLookupGridEh::SetAutoFitColWidths(bool Value) {
  if (Value == FLGAutoFitColWidths) return;
  FLGAutoFitColWidths = Value;
  // Fitted columns are scaled to the client width, which leaves nothing to scroll sideways.
  HorzScrollBar()->SetVisible(!Value);
  SetLookupRowCount(FRowCount);
  UpdateHorzScrollBarParams();
  StoreInitialColumnWidths();
}

// The data grid scales the columns to the client width while its own
// fitting is on.  Switching it off puts every column back to its initial
// width, so the fitted widths become the initial ones first.
template <class F>
void TDBLookupGridEh::withDataGridFitting(F Work) {
  if (!Columns()) {  // sized while the grid's parts are being made
    Work();
    return;
  }
  // The data grid's fitting is on only for the length of this call. Work may change the client
  // width meanwhile, and the columns follow it.
  if (FLGAutoFitColWidths) TCustomDBGridEh::SetAutoFitColWidths(true);
  Work();
  storeWidthsAsInitial();
  TCustomDBGridEh::SetAutoFitColWidths(false);
}

void TDBLookupGridEh::storeWidthsAsInitial() {
  for (Integer I = 0; I < Columns()->Count(); ++I) Columns()->Items(I)->SetInitWidth(Columns()->Items(I)->Width());
}

void TDBLookupGridEh::StoreInitialColumnWidths() {
  if (FInternalWidthSetting) return;
  // Empty work is enough, since switching the fitting on and off around it does the scaling.
  withInternalWidthSetting([this] { withDataGridFitting([] {}); });
  SetLookupRowCount(FRowCount);
}

void TDBLookupGridEh::WMSize(TWMSize& Message) {
  // A size message caused by the fitting itself goes straight to the data grid and starts no
  // second fitting.
  if (FInternalWidthSetting) {
    DispatchAs<TCustomDBGridEh>(Message);
    return;
  }
  withInternalWidthSetting([&] { withDataGridFitting([&] { DispatchAs<TCustomDBGridEh>(Message); }); });
}

void TDBLookupGridEh::ColWidthsChanged() {
  TCustomDBGridEh::ColWidthsChanged();
  // Only a column drag with fitting on passes this test; the control then takes on the columns'
  // new total width.
  if (FInternalWidthSetting || !HandleAllocated() || GridState() != gsColSizingEh || !FLGAutoFitColWidths) return;
  const Integer Line = Options().Contains(dgColLines) ? GridLineWidth() : 0;
  Integer Total = 0;
  for (Integer I = 0; I < ColCount(); ++I) Total += GetColWidthWithoutLine(I) + Line;
  withInternalWidthSetting([&] {
    // Adds the width outside the client area to the new total: with Width 304, ClientWidth 300 and
    // columns of 320, the control becomes 324 wide.
    SetColResizedControlWidth(Width() + Total - ClientWidth());
    storeWidthsAsInitial();
  });
}

void TDBLookupGridEh::SetColResizedControlWidth(Integer NewControlWidth) {
  if (!UseRightToLeftAlignment()) {
    SetWidth(NewControlWidth);
    return;
  }
  NewControlWidth = RightToLeftResizedWidth(NewControlWidth);
  // Keeps the right edge in place: at Left 100 and width 200, a new width of 240 moves Left to 60.
  SetBounds(Left() + Width() - NewControlWidth, Top(), NewControlWidth, Height());
}

Integer TDBLookupGridEh::RightToLeftResizedWidth(Integer NewControlWidth) {
  // Adds the part of the client width outside the axis's client span: 300 wide with a span from 0
  // to 290 adds 10.
  return NewControlWidth + ClientWidth() + HorzAxis()->GridClientStart() - HorzAxis()->GridClientStop();
}

Integer TDBLookupGridEh::GetColumnsWidthToFit() {
  const Integer Line = Options().Contains(dgColLines) ? GridLineWidth() : 0;
  Integer Result = 0;
  for (Integer I = 0; I < Columns()->Count(); ++I) {
    TColumnEh* Column = Columns()->Items(I);
    if (!Column->Visible()) continue;
    // While fitting is on, the current widths are already scaled to the control and would only
    // give its own width back, so the initial ones are summed.
    Result += (FLGAutoFitColWidths ? Column->InitWidth() : Column->Width()) + Line;
  }
  return Result;
}
