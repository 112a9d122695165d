/*
 * Makes the decisions that grids share through a centre. Sorting, filtering and text search go to
 * the centre's event handler if one is set, else to the features registered for the grid's
 * dataset, and text search falls back further to the grid's own search. The rest fills the filter
 * row's lists and builds the search panel's and indicator title's menus. Their standard items sit
 * in two file-level structures used by every grid, so each build takes an item out of its last
 * menu and ties it to the current grid, which the click handlers read back.
 */
#include "gridlib/dbgrid/dbgridcenter.h"

#include "gridlib/base/fieldlists.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/popupmenus.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridlookupdata.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/menus.h"

#include <algorithm>
#include <array>

namespace {

// The dataset behind the grid's data source; nullptr without one.
TDataSet* gridDataSet(TCustomDBGridEh* Grid) {
  TDataSource* Source = Grid->DataSource();
  return Source ? Source->DataSet() : nullptr;
}

// The features registered for the grid's dataset; nullptr without them.
IDatasetFeaturesEh* gridFeatures(TCustomDBGridEh* Grid) {
  TDataSet* DataSet = gridDataSet(Grid);
  return DataSet ? FindDatasetFeaturesForDataSet(DataSet) : nullptr;
}

// The field types whose values read as text and compare.
bool isTextReadableType(TFieldType Type) {
  // A field type missing from this list answers false, and both CanColumnValueReadAsText and
  // ColumnValueTypeIsComparable pass that on.
  switch (Type) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency:
    case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftMemo: case ftFmtMemo:
    case ftFixedChar: case ftWideString: case ftLargeint: case ftADT: case ftVariant: case ftGuid:
    case ftTimeStamp: case ftFMTBcd: case ftFixedWideChar: case ftWideMemo: case ftOraTimeStamp:
    case ftOraInterval: case ftLongWord: case ftShortint: case ftByte: case ftExtended: case ftSingle:
      return true;
    default:
      return false;
  }
}

// The search panel's option items, made on first use and shared by every
// options menu: the scope submenu with its two items, then case sensitive,
// whole words, begins with and close.  They have no owner: the unit frees
// them at shutdown (a screen owner would free them under our pointers when
// the forms layer restarts).  A menu that shows them detaches them before
// it is freed.
struct TSearchOptionItems {
  TDBGridEhMenuItem* Scopes = nullptr;
  TDBGridEhMenuItem* CurrentColumn = nullptr;
  TDBGridEhMenuItem* EntireGrid = nullptr;
  TDBGridEhMenuItem* CaseSensitive = nullptr;
  TDBGridEhMenuItem* WholeWords = nullptr;
  TDBGridEhMenuItem* BeginsWith = nullptr;
  TDBGridEhMenuItem* Close = nullptr;

  // Scopes must stay ahead of CurrentColumn and EntireGrid: FreeSearchPanelOptionsMenuItemsEh
  // walks this array backwards and relies on reaching the two children before their parent.
  std::array<TDBGridEhMenuItem**, 7> all() {
    return {&Scopes, &CurrentColumn, &EntireGrid, &CaseSensitive, &WholeWords, &BeginsWith, &Close};
  }
  void ensure() {
    // Scopes stands for the whole set, as the items are made together here and cleared together at
    // shutdown. After a shutdown the next call makes them anew.
    if (Scopes) return;
    for (TDBGridEhMenuItem** Item : all()) *Item = new TDBGridEhMenuItem(nullptr);
  }
} SearchOptionItems;

// The indicator title's standard items and menu, made on first use.
struct TIndicatorTitleMenu {
  TDBGridEhIndicatorTitleMenuItemEh* CustomizeColumns = nullptr;
  TDBGridEhIndicatorTitleMenuItemEh* VisibleColumns = nullptr;
  TDBGridEhIndicatorTitleMenuItemEh* Cut = nullptr;
  TDBGridEhIndicatorTitleMenuItemEh* Copy = nullptr;
  TDBGridEhIndicatorTitleMenuItemEh* Paste = nullptr;
  TDBGridEhIndicatorTitleMenuItemEh* Delete = nullptr;
  TDBGridEhIndicatorTitleMenuItemEh* SelectAll = nullptr;
  TPopupMenu* Menu = nullptr;

  // Forgets an item or the menu freed elsewhere: an item left in a menu of
  // the caller's goes with that menu.
  class TWatch : public TComponent {
  public:
    explicit TWatch(TIndicatorTitleMenu* Owner) : TComponent(nullptr), FOwner(Owner) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      // The removal notice comes while the component is being destroyed, so forget only compares
      // the pointer and never calls through it.
      if (Operation == opRemove) FOwner->forget(AComponent);
    }

  private:
    // Not owned; it points back to the structure that made the watcher.
    TIndicatorTitleMenu* FOwner;
  };
  TWatch* Watch = nullptr;

  // Gives the addresses of the members rather than their values, so that ensureItems, forget and
  // FreeIndicatorTitleMenuEh can fill or clear them through the array.
  std::array<TDBGridEhIndicatorTitleMenuItemEh**, 7> items() {
    return {&CustomizeColumns, &VisibleColumns, &Cut, &Copy, &Paste, &Delete, &SelectAll};
  }
  void forget(TComponent* Gone) {
    for (TDBGridEhIndicatorTitleMenuItemEh** Slot : items())
      if (*Slot == Gone) *Slot = nullptr;
    if (Menu == Gone) Menu = nullptr;
  }
  // One watcher without an owner serves the items and the menu. Each must be registered as soon as
  // it is made, or its slot would keep a dangling pointer once some other menu frees it.
  void watch(TComponent* Component) {
    if (!Watch) Watch = new TWatch(this);
    Component->FreeNotification(Watch);
  }
  // Fills only the empty slots: an item lost with a caller's menu is made again at the next build,
  // while the others keep their identity.
  void ensureItems() {
    for (TDBGridEhIndicatorTitleMenuItemEh** Item : items())
      if (!*Item) watch(*Item = new TDBGridEhIndicatorTitleMenuItemEh(nullptr));
  }
  void ensureMenu() {
    if (!Menu) watch(Menu = new TPopupMenu(nullptr));
  }
} IndicatorTitleMenu;

// Empties Parent: the items Owner made are freed, the shared ones only
// taken out.
void emptyMenuItem(TMenuItem* Parent, TComponent* Owner) {
  // Entry 0 is taken each time because removal moves the rest up.
  while (Parent->Count() > 0) {
    TMenuItem* Item = Parent->Items(0);
    Parent->Remove(Item);
    // Ownership tells the two kinds apart: separators, column items and copies are made with the
    // popup menu as owner, the shared items with none. An item owned by a different menu is left
    // for that menu to free.
    if (Item->Owner() == Owner) Item->Free();
  }
}

}  // namespace

// Stays null until a dialog is registered; ShowCustomizeColumnsDialog then does nothing.
TExecuteCustomizeColumnsDialogProcEh ExecuteCustomizeColumnsDialogProc = nullptr;

// Frees in the order column items, standard items, menu, watcher. The structure is left empty but
// usable, since the ensure methods make whatever is missing.
void FreeIndicatorTitleMenuEh() {
  TIndicatorTitleMenu& M = IndicatorTitleMenu;
  // the column items of the last build go with the menu that made them
  if (M.VisibleColumns && M.Menu) emptyMenuItem(M.VisibleColumns, M.Menu);
  for (TDBGridEhIndicatorTitleMenuItemEh** Slot : M.items()) {
    TDBGridEhIndicatorTitleMenuItemEh* Item = *Slot;
    *Slot = nullptr;
    if (!Item) continue;
    // The item may still sit in the shared menu or in a caller's. Taking it out first keeps that
    // menu from holding, and later freeing, an item that is already gone.
    if (Item->Parent()) Item->Parent()->Remove(Item);
    Item->Free();
  }
  if (M.Menu) {
    TPopupMenu* Menu = M.Menu;
    M.Menu = nullptr;
    Menu->Free();
  }
  // The watcher goes last because the items and the menu freed above still send it their removal
  // notices.
  if (M.Watch) {
    M.Watch->Free();
    M.Watch = nullptr;
  }
}

void FreeSearchPanelOptionsMenuItemsEh() {
  // children first: freeing a parent item would free what it holds
  auto Items = SearchOptionItems.all();
  for (auto It = Items.rbegin(); It != Items.rend(); ++It) {
    TDBGridEhMenuItem* Item = **It;
    **It = nullptr;
    if (!Item) continue;
    // A menu that still shows the item must let go of it before it is freed. For CurrentColumn and
    // EntireGrid the parent is Scopes, which is still alive at this point of the backward walk.
    if (Item->Parent()) Item->Parent()->Remove(Item);
    Item->Free();
  }
}

TDBGridEhCenter::~TDBGridEhCenter() {
  ClearDefaultDBGridEhCenterEh(this);
  // The loop relies on SetCenter(nullptr) taking the grid out of FGrids. The last entry is read
  // afresh on each pass, so the list may shrink underneath without upsetting an iterator.
  while (!FGrids.empty()) {
    TCustomDBGridEh* Grid = FGrids.back();
    Grid->SetCenter(nullptr);
  }
}

void TDBGridEhCenter::AddChangeNotification(TCustomDBGridEh* Grid) {
  // Keeps the list free of duplicates, so that the single erase in RemoveChangeNotification is
  // enough to forget a grid.
  if (!GridInChangeNotification(Grid)) FGrids.push_back(Grid);
}

// A grid that is not in the list is ignored, so removing twice does no harm.
void TDBGridEhCenter::RemoveChangeNotification(TCustomDBGridEh* Grid) {
  auto It = std::find(FGrids.begin(), FGrids.end(), Grid);
  if (It != FGrids.end()) FGrids.erase(It);
}

bool TDBGridEhCenter::GridInChangeNotification(TCustomDBGridEh* Grid) const {
  return std::find(FGrids.begin(), FGrids.end(), Grid) != FGrids.end();
}

// ---------------------------------------------------------------------------
// dataset routing

void TDBGridEhCenter::ApplySorting(TCustomDBGridEh* AGrid) {
  // A handler replaces the default entirely. One that only wants to add something has to call
  // DefaultApplySorting itself.
  if (OnApplySorting)
    OnApplySorting(AGrid);
  else
    DefaultApplySorting(AGrid);
}

void TDBGridEhCenter::DefaultApplySorting(TCustomDBGridEh* AGrid) {
  // Without a data source, a dataset or registered features the request is dropped silently.
  // Inside the block the dataset cannot be null, because the features were found through it.
  if (IDatasetFeaturesEh* Features = gridFeatures(AGrid)) {
    TDataSet* DataSet = gridDataSet(AGrid);
    // A closed dataset gets the call too; the last argument tells the features whether it is open.
    Features->ApplySorting(AGrid, DataSet, DataSet->Active());
  }
}

void TDBGridEhCenter::ApplyFilter(TCustomDBGridEh* AGrid) {
  if (OnApplyFilter)
    OnApplyFilter(AGrid);
  else
    DefaultApplyFilter(AGrid);
}

void TDBGridEhCenter::DefaultApplyFilter(TCustomDBGridEh* AGrid) {
  // Follows the same path as DefaultApplySorting: no features means no filtering, and the features
  // learn whether the dataset is open.
  if (IDatasetFeaturesEh* Features = gridFeatures(AGrid)) {
    TDataSet* DataSet = gridDataSet(AGrid);
    Features->ApplyFilter(AGrid, DataSet, DataSet->Active());
  }
}

// Has neither an event nor a fallback: without registered features the filter text has no effect.
void TDBGridEhCenter::ApplySimpleTextFilter(TCustomDBGridEh* AGrid, const String& FieldNames,
                                            TLSAutoFilterTypeEh Operation, const String& FilterText) {
  if (IDatasetFeaturesEh* Features = gridFeatures(AGrid))
    Features->ApplySimpleTextFilter(gridDataSet(AGrid), FieldNames, Operation, FilterText);
}

bool TDBGridEhCenter::LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                 TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                 TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                                 Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
  // The handler's answer is final, even when it is false. TimeOut and CheckValueEvent are not part
  // of its parameters, so they matter only on the default path.
  if (OnLocateText) return OnLocateText(AGrid, FieldName, Text, Options, Direction, Matching, TreeFindRange);
  return DefaultLocateText(AGrid, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut,
                           CheckValueEvent);
}

bool TDBGridEhCenter::DefaultLocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                        TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                        TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                                        Integer TimeOut,
                                        TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
  if (IDatasetFeaturesEh* Features = gridFeatures(AGrid))
    return Features->LocateText(AGrid, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut,
                                CheckValueEvent);
  // The grid's own search works without dataset features. It is not given TreeFindRange, so that
  // setting counts only when features do the searching.
  return GridLocateTextEh(AGrid, FieldName, Text, Options, Direction, Matching, TimeOut, CheckValueEvent);
}

bool TDBGridEhCenter::MoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList, Integer ToRecNo, bool CheckOnly) {
  return DefaultMoveRecords(AGrid, BookmarkList, ToRecNo, CheckOnly);
}

bool TDBGridEhCenter::DefaultMoveRecords(TCustomDBGridEh* AGrid, TBMListEh* BookmarkList, Integer ToRecNo,
                                         bool CheckOnly) {
  IDatasetFeaturesEh* Features = gridFeatures(AGrid);
  // Without features the answer is false, also for a CheckOnly call, so a caller can ask
  // beforehand whether the move is possible.
  return Features && Features->MoveRecords(AGrid, BookmarkList, ToRecNo, CheckOnly);
}

void TDBGridEhCenter::ExecuteFindDialog(TCustomDBGridEh* AGrid, const String& Text, const String& FieldName,
                                        bool Modal) {
  // The features' dialog comes first, then the registered general one, which gets the text but not
  // FieldName. With neither, no dialog opens.
  if (IDatasetFeaturesEh* Features = gridFeatures(AGrid))
    Features->ExecuteFindDialog(AGrid, Text, FieldName, Modal);
  else if (ExecuteDBGridEhFindDialogProc)
    ExecuteDBGridEhFindDialogProc(AGrid, Text, String(), TColumnFieldsArrEh(), Modal);
}

Integer TDBGridEhCenter::CalcIndicatorRowNumAreaWidth(TCustomDBGridEh* Grid) {
  return Grid->DefaultCalcIndicatorRowNumAreaWidth();
}

// ---------------------------------------------------------------------------
// queries

bool TDBGridEhCenter::CanColumnValueReadAsText(TCustomDBGridEh*, TColumnEh* Column) {
  TField* Field = Column->Field();
  // A column without a field counts as readable; only a field of an unlisted type says no.
  return !Field || isTextReadableType(Field->DataType());
}

bool TDBGridEhCenter::ColumnValueTypeIsComparable(TCustomDBGridEh* Grid, TColumnEh* Column) {
  // Comparing is allowed exactly where reading as text is, so a change to isTextReadableType moves
  // both answers.
  return CanColumnValueReadAsText(Grid, Column);
}

// Picks the marker a column gets first. Text starts with smUpEh, which GetSortOrderForSortMarker
// turns into ascending order; numbers, dates and columns without a field start with smDownEh,
// which is descending.
TSortMarkerEh TDBGridEhCenter::GetFirstSortMarkerState(TCustomDBGridEh*, TColumnEh* Column) {
  TField* Field = Column->Field();
  if (!Field) return smDownEh;
  const TFieldType Type = Field->DataType();
  // The class test takes in descendants of TStringField. Memo fields are not among them, so they
  // are listed by type.
  const bool Text = dynamic_cast<TStringField*>(Field) || Type == ftMemo || Type == ftFmtMemo || Type == ftWideMemo;
  return Text ? smUpEh : smDownEh;
}

// The marker must be smDownEh or smUpEh. smNoneEh has no order and ends in the exception, so
// callers have to sort out unmarked columns first.
TSortOrderEh TDBGridEhCenter::GetSortOrderForSortMarker(TCustomDBGridEh*, TColumnEh*, TSortMarkerEh SortMarker) {
  switch (SortMarker) {
    case smDownEh: return soDescEh;
    case smUpEh: return soAscEh;
    case smNoneEh: break;
  }
  throw Exception(QStringLiteral("SortOrder for SortMarker None is not defined."));
}

TSTFilterDefaultOperatorEh TDBGridEhCenter::GetSTFilterDefaultOperator(TCustomDBGridEh*, TColumnEh* Column,
                                                                       const TSTFilterExpressionEh& FExpression) {
  // a lookup column filters on its key values, which only equality fits
  if (Column->LookupParams() && Column->LookupParams()->LookupActive()) return fdoEqual;
  // Any expression type other than number, date-time or boolean takes the string operator.
  switch (FExpression.ExpressionType) {
    case botNumber: return STFilterDefaultNumberOperator;
    case botDateTime: return STFilterDefaultDateTimeOperator;
    case botBoolean: return STFilterDefaultBooleanOperator;
    default: return STFilterDefaultStringOperator;
  }
}

String TDBGridEhCenter::GetGroupFooterFunctionNames(TGroupFooterValueTypeEh AFooterValueType) {
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  String Caption;
  switch (AFooterValueType) {
    case gfvSumEh: Caption = Texts->DBGridEhGroupingFooter_Sum; break;
    case gfvAvgEh: Caption = Texts->DBGridEhGroupingFooter_Avg; break;
    case gfvCountEh: Caption = Texts->DBGridEhGroupingFooter_Count; break;
    case gfvMaxEh: Caption = Texts->DBGridEhGroupingFooter_Max; break;
    case gfvMinEh: Caption = Texts->DBGridEhGroupingFooter_Min; break;
    // An unlisted function returns here, before the equals sign is added, so no stray " = "
    // appears. A listed one with the caption "Sum" gives "Sum = ".
    default: return String();
  }
  return Caption + QStringLiteral(" = ");
}

// Keeps only what the user can change in this grid: row height when rows can be sized, and the
// search settings when the search panel is enabled.
TDBGridEhSettingsKeeperOptions TDBGridEhCenter::GetGridSettingsKeeperOptions(TCustomDBGridEh* Grid) {
  TDBGridEhSettingsKeeperOptions Result;
  if (Grid->RowSizingAllowed()) Result.Include(gskoRowHeightEh);
  if (Grid->SearchPanel()->Enabled())
    Result += TDBGridEhSettingsKeeperOptions{gskoSearchPanelScopesEh, gskoSearchPanelCaseSensitiveEh,
                                             gskoSearchPanelWholeWordsEh, gskoSearchPanelBeginsWithEh};
  return Result;
}

TColumnEhSettingsKeeperOptions TDBGridEhCenter::GetColumnSettingsKeeperOptions(TCustomDBGridEh* Grid) {
  // Visibility is kept for every grid; the other settings join only when the matching option lets
  // the user change them.
  TColumnEhSettingsKeeperOptions Result{cskoColVisibleEh};
  const TDBGridEhOptions OptionsEh = Grid->OptionsEh();
  if (OptionsEh.Contains(dghColumnResize)) Result.Include(cskoColWidthsEh);
  if (OptionsEh.Contains(dghColumnMove)) Result.Include(cskoColIndexEh);
  if (OptionsEh.Contains(dghAutoSortMarking)) Result.Include(cskoSortMarkerEh);
  if (Grid->Options().Contains(dgEditing)) Result += TColumnEhSettingsKeeperOptions{cskoDropDownRowsEh, cskoDropDownWidthEh};
  return Result;
}

// ---------------------------------------------------------------------------
// the search panel's options menu

void TDBGridEhCenter::BuildSearchPanelOptionsPopupMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu) {
  // No menu is made here, unlike in DefaultBuildIndicatorTitleMenu; without one from the caller
  // there is nothing to fill.
  if (!PopupMenu) return;
  SearchOptionItems.ensure();
  TSearchOptionItems& I = SearchOptionItems;
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  TDBGridSearchPanelEh* Panel = Grid->SearchPanel();
  const TDBGridSearchPanelOptionsMenuItemsEh Wanted = Panel->OptionsPopupMenuItems();
  auto prepare = [&](TDBGridEhMenuItem* Item, const String& Caption, bool Checked, NativeInt Tag) {
    // An item can have only one parent, so it must leave the menu of the last build before it is
    // added again. Everything set below is then renewed, as the previous build may have been for
    // another grid.
    if (Item->Parent()) Item->Parent()->Remove(Item);
    Item->SetCaption(Caption);
    Item->SetGrid(Grid);
    Item->OnClick = TNotifyEvent(this, &TDBGridEhCenter::MenuSearchPanelOptionsClick);
    Item->SetEnabled(true);
    // The menu stays open after a click so that several options can be switched in one go. Only
    // the close item turns this back on.
    Item->SetCloseMenuOnClick(false);
    Item->SetChecked(Checked);
    Item->SetTag(Tag);
    return Item;
  };
  TMenuItem* Root = PopupMenu->Items();
  if (Wanted.Contains(gsmuSearchScopesEh)) {
    prepare(I.Scopes, Texts->SearchScopeEh, false, 0);
    while (I.Scopes->Count() > 0) I.Scopes->Delete(0);
    // Both marks come from the same SearchScope value, so at most one of the two is checked. The
    // click handler counts on this when it swaps them.
    I.Scopes->Add(prepare(I.CurrentColumn, Texts->CurrentColumnEh, Panel->SearchScope() == gssCurrentColumnEh, 0));
    I.Scopes->Add(prepare(I.EntireGrid, Texts->TheEntireGridEh, Panel->SearchScope() == gssEntireGridEh, 1));
    Root->Add(I.Scopes);
  }
  if (Wanted.Contains(gsmuCaseSensitiveEh))
    Root->Add(prepare(I.CaseSensitive, Texts->CaseSensitiveEh, Panel->CaseSensitive(), 0));
  if (Wanted.Contains(gsmuWholeWordsEh))
    Root->Add(prepare(I.WholeWords, Texts->WholeWordsEh, Panel->WholeWords(), 1));
  if (Wanted.Contains(gsmuBeginsWithEh))
    Root->Add(prepare(I.BeginsWith, Texts->BeginsWithEh, Panel->CellBeginsWithMode(), 1));
  // The close item is added only to a menu that already has an entry, so an empty selection of
  // options leaves an empty menu empty.
  if (Root->Count() > 0) {
    prepare(I.Close, Texts->CloseInBracketsEh, false, 1)->SetCloseMenuOnClick(true);
    Root->Add(I.Close);
  }
}

void TDBGridEhCenter::MenuSearchPanelOptionsClick(TObject* Sender) {
  auto* Item = dynamic_cast<TDBGridEhMenuItem*>(Sender);
  // The grid set by the last build is the one changed; an item without a grid is ignored.
  if (!Item || !Item->Grid()) return;
  TSearchOptionItems& I = SearchOptionItems;
  TDBGridSearchPanelEh* Panel = Item->Grid()->SearchPanel();
  const bool Was = Item->Checked();
  // The two scopes always trade marks, even when the checked one is clicked. With EntireGrid
  // checked, a click on it has Was true, so it is cleared, CurrentColumn is checked and the scope
  // becomes gssCurrentColumnEh.
  if (Item == I.CurrentColumn || Item == I.EntireGrid) {
    TDBGridEhMenuItem* Other = Item == I.CurrentColumn ? I.EntireGrid : I.CurrentColumn;
    Item->SetChecked(!Was);
    Other->SetChecked(Was);
    Panel->SetSearchScope(I.EntireGrid->Checked() ? gssEntireGridEh : gssCurrentColumnEh);
  } else if (Item == I.CaseSensitive) {
    // The mark is changed by hand because the menu stays open and is not rebuilt, so it would
    // otherwise show the old state. The panel gets the same new value.
    Item->SetChecked(!Was);
    Panel->SetCaseSensitive(!Was);
  } else if (Item == I.WholeWords) {
    Item->SetChecked(!Was);
    Panel->SetWholeWords(!Was);
  } else if (Item == I.BeginsWith) {
    Item->SetChecked(!Was);
    Panel->SetCellBeginsWithMode(!Was);
  }
}

// ---------------------------------------------------------------------------
// filter-row lists

void TDBGridEhCenter::StandardFillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column,
                                                            TStrings* Items, bool AddEmpties, bool AddNotEmpties) {
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  Items->BeginUpdate();
  // Declared right after BeginUpdate so that the list is released on every way out, an exception
  // included.
  const TScopeExit EndUpdate([Items] { Items->EndUpdate(); });
  // The sorting entries and their separating line appear only where the title itself can be
  // clicked to sort.
  if (AGrid->OptionsEh().Contains(dghAutoSortMarking) && Column->Title()->TitleButton()) {
    Items->AddObject(Texts->STFilterListItem_SortingByAscend, PopupListboxItemEhSort(smUpEh));
    Items->AddObject(Texts->STFilterListItem_SortingByDescend, PopupListboxItemEhSort(smDownEh));
    Items->AddObject(QStringLiteral("-"), PopupListboxItemEhLine());
  }
  Items->AddObject(Texts->STFilterListItem_ClearFilter, PopupListboxItemEhSpec(ptFilterSpecItemClearFilter));
  // With instant filtering a choice takes effect at once, so an apply entry is offered only when
  // it is off.
  if (!AGrid->STFilterInstantApply())
    Items->AddObject(Texts->STFilterListItem_ApplyFilter, PopupListboxItemEhSpec(ptFilterApply));
  // the dialog belongs to the services; without them there is none to offer
  if (ShowSimpleFilterDialogProc)
    Items->AddObject(Texts->STFilterListItem_CustomFilter, PopupListboxItemEhSpec(ptFilterSpecItemDialog));
  Items->AddObject(Texts->STFilterListItem_All, PopupListboxItemEhSpec(ptFilterSpecItemAll));
  if (AddNotEmpties)
    Items->AddObject(Texts->STFilterListItem_NotEmpties, PopupListboxItemEhSpec(ptFilterSpecItemNotEmties));
  if (AddEmpties) Items->AddObject(Texts->STFilterListItem_Empties, PopupListboxItemEhSpec(ptFilterSpecItemEmpties));
}

void TDBGridEhCenter::DefaultFillSTFilterListCommandValues(TCustomDBGridEh* AGrid, TColumnEh* Column,
                                                          TStrings* Items) {
  // The features replace the standard command list as a whole. They can call
  // StandardFillSTFilterListCommandValues themselves to leave out the entries for empty or filled
  // values.
  if (IDatasetFeaturesEh* Features = gridFeatures(AGrid))
    Features->FillSTFilterListCommandValues(AGrid, Column, Items);
  else
    StandardFillSTFilterListCommandValues(AGrid, Column, Items, /*AddEmpties=*/true, /*AddNotEmpties=*/true);
}

void TDBGridEhCenter::DefaultFillSTFilterListDataValues(TCustomDBGridEh* AGrid, TColumnEh* Column, TStrings* Items) {
  if (IDatasetFeaturesEh* Features = gridFeatures(AGrid))
    Features->FillSTFilterListDataValues(AGrid, Column, Items);
  else
    StandardFillSTFilterListDataValues(AGrid, Column, Items);
}

namespace {

bool singleKeyOverMemTable(TCustomDBGridEh* Grid, TColumnEh* Column) {
  // A semicolon separates field names, so "ID" passes and "ID;Code" does not: the value list of
  // one field cannot stand for a composite key. LookupParams must not be null here.
  return Grid->HasIntMemTable() && !Column->LookupParams()->KeyFieldNames().contains(u';');
}

// The value list of a lookup column: the memory table's keys, or the
// lookup dataset's display texts.
IPtr<IMemTableDataFieldValueListEh> lookupValueList(TCustomDBGridEh* Grid, TColumnEh* Column) {
  TDBGridColumnLookupDataEh* Lookup = Column->LookupParams();
  // This test must match the one in translateLookupKeys: the list returned here holds keys that
  // still need translating, while the one built below already holds display texts.
  if (singleKeyOverMemTable(Grid, Column)) return Grid->IntMemTable()->GetFieldValueList(Lookup->KeyFieldNames());
  auto* List = new TDatasetFieldValueListEh;
  List->SetDataSet(Lookup->LookupDataSet());
  List->SetFieldName(Lookup->LookupDisplayFieldName());
  List->SetCaseSensitive(!Column->CaseInsensitiveTextSearch());
  // From here the reference-counted pointer holds the new list; until then it is held only by the
  // plain one.
  return IPtr<IMemTableDataFieldValueListEh>(List);
}

// Keys of the memory table shown as the lookup's display texts; answers
// whether it translated.
bool translateLookupKeys(TCustomDBGridEh* Grid, TColumnEh* Column, TStringList& Texts) {
  if (!singleKeyOverMemTable(Grid, Column)) return false;
  TDBGridColumnLookupDataEh* Lookup = Column->LookupParams();
  TDataSet* LookupData = Lookup->LookupDataSet();
  TField* KeyField = LookupData->FindField(Lookup->LookupKeyFieldNames());
  // Tells whether an empty text can be a real key. It is false as well when the key field is not
  // found.
  const bool TextKey = KeyField && (KeyField->DataType() == ftString || KeyField->DataType() == ftWideString);
  for (Integer I = 0; I < Texts.Count(); ++I) {
    // For a string key an empty text is looked up like any other value. For an integer key it can
    // only mean null, which is shown as empty text without a lookup.
    const Variant Key = Texts.Strings(I).isEmpty() && !TextKey ? Null() : Variant(Texts.Strings(I));
    if (VarIsNull(Key)) {
      Texts.SetStrings(I, String());
      continue;
    }
    const Variant Shown = LookupData->Lookup(Lookup->LookupKeyFieldNames(), Key, Lookup->LookupDisplayFieldName());
    // A key with no match in the lookup dataset keeps its own text: "17" stays "17" instead of
    // vanishing from the list.
    if (!VarIsNull(Shown) && !VarIsEmpty(Shown)) Texts.SetStrings(I, VarToStr(Shown));
  }
  return true;
}

// Key-list values shown as the pick-list entries at the same index.
bool translateKeyListValues(TColumnEh* Column, TStringList& Texts) {
  if (!Column->HasKeyList() || !Column->HasPickList()) return false;
  TStrings* Keys = Column->KeyList();
  TStrings* Picks = Column->PickList();
  for (Integer I = 0; I < Texts.Count(); ++I) {
    const Integer At = Keys->IndexOf(Texts.Strings(I));
    // A value stays as it is when it is no key or when its index lies past the pick list. With
    // keys 1, 2, 3 and picks One, Two, "2" becomes "Two", while "3" is found at index 2 and is
    // left alone.
    if (At >= 0 && At < Picks->Count()) Texts.SetStrings(I, Picks->Strings(At));
  }
  // Answers true even if no entry was changed, so the caller sorts the list in either case.
  return true;
}

}  // namespace

void TDBGridEhCenter::StandardFillSTFilterListDataValues(TCustomDBGridEh* AGrid, TColumnEh* Column,
                                                          TStrings* Items) {
  const bool LookupActive = Column->LookupParams()->LookupActive();
  // The value list is kept on the column and built only when there is none. Later calls reuse it
  // and only renew its filter.
  if (!Column->FieldValueList()) {
    if (LookupActive)
      Column->FieldValueList() = lookupValueList(AGrid, Column);
    else
      Column->GetCurrentFieldValueList();
  }
  const IPtr<IMemTableDataFieldValueListEh> List = Column->FieldValueList();
  Items->BeginUpdate();
  const TScopeExit EndUpdate([Items] { Items->EndUpdate(); });
  // No list may be available even after the attempt above. Items then keeps what it had, and the
  // scope exit still ends the update.
  if (!List) return;
  const bool MemTableSyntax = AGrid->HasIntMemTable() && AGrid->IntMemTable()->MemTableUnnamedBoolean();
  String Filter;
  // The column's own condition is left out of the filter text. Otherwise the list would offer only
  // values matching the present choice, and the user could not pick another.
  Column->STFilter()->RunWithConditionOff([&] { Filter = GridSTFilterToStringEh(AGrid, MemTableSyntax); });
  List->SetFilter(Filter);
  TStrings* Values = List->GetValues();
  if (LookupActive && Column->DropDownSpecRow()->Visible()) Items->Add(Column->DropDownSpecRow()->GetCellText(0));
  // Values from a list source of the filter's own are added as they come, without translation or
  // sorting.
  if (Column->STFilter()->ListSource()) return Items->AddStrings(Values);
  TStringList Texts;
  // The translators overwrite entries in place, so they work on a copy and the strings handed out
  // by the kept list stay untouched.
  Texts.Assign(Values);
  const bool Translated =
      LookupActive ? translateLookupKeys(AGrid, Column, Texts) : translateKeyListValues(Column, Texts);
  // Swapping keys for texts can break the order: keys 1 and 2 may read "Pear" and "Apple".
  // Untranslated values keep the order the list gave them.
  if (Translated) Texts.Sort();
  Items->AddStrings(&Texts);
}

// ---------------------------------------------------------------------------
// the indicator title's menu

void TDBGridEhCenter::BuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu) {
  // PopupMenu is passed by reference, so a handler may fill the given menu or put another in its
  // place.
  if (OnBuildIndicatorTitleMenu)
    OnBuildIndicatorTitleMenu(Grid, PopupMenu);
  else
    DefaultBuildIndicatorTitleMenu(Grid, PopupMenu);
}

void TDBGridEhCenter::DefaultBuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu) {
  TIndicatorTitleMenu& M = IndicatorTitleMenu;
  if (!PopupMenu) {
    M.ensureMenu();
    // Clears the last build from the shared menu. Items made for it are freed, while the standard
    // ones are only detached and can be used again below.
    emptyMenuItem(M.Menu->Items(), M.Menu);
    // The caller gets the shared menu itself, not a copy. It remains owned by this unit and is
    // emptied at the next build.
    PopupMenu = M.Menu;
  } else if (PopupMenu->Items()->Count() > 0) {
    // The separator belongs to the menu it is added to, so it goes when that menu does.
    auto* Line = new TDBGridEhIndicatorTitleMenuItemEh(PopupMenu);
    Line->SetCaption(QStringLiteral("-"));
    PopupMenu->Items()->Add(Line);
  }
  if (Grid->IndicatorTitle()->UseGlobalMenu()) addStandardIndicatorTitleItems(Grid, PopupMenu);
  if (TPopupMenu* Dropdown = Grid->IndicatorTitle()->DropdownMenu()) addDropdownMenuCopies(Dropdown, PopupMenu);
}

void TDBGridEhCenter::addDropdownMenuCopies(TPopupMenu* Dropdown, TPopupMenu* PopupMenu) {
  TMenuItem* Root = PopupMenu->Items();
  TMenuItem* Source = Dropdown->Items();
  // A line is needed only between two groups that both have entries.
  if (Root->Count() > 0 && Source->Count() > 0) {
    auto* Line = new TMenuItemEh(PopupMenu);
    Line->SetCaption(QStringLiteral("-"));
    Root->Add(Line);
  }
  for (Integer I = 0; I < Source->Count(); ++I) {
    TMenuItem* From = Source->Items(I);
    // The entries are copied because an item cannot sit in two menus at once, and the dropdown
    // menu must keep its own. With PopupMenu as owner, a copy in the shared menu is freed by
    // emptyMenuItem at the next build.
    auto* Item = new TMenuItemEh(PopupMenu, From);
    Item->SetTag(From->Tag());
    // Set ahead of the caption, the checked and enabled state and the handlers, so that the source
    // item's own values are written last.
    Item->SetAction(From->Action());
    Item->SetAutoCheck(From->AutoCheck());
    Item->SetAutoHotkeys(From->AutoHotkeys());
    Item->SetAutoLineReduction(From->AutoLineReduction());
    Item->SetBitmap(From->Bitmap());
    Item->SetBreak(From->Break());
    Item->SetCaption(From->Caption());
    Item->SetChecked(From->Checked());
    Item->SetSubMenuImages(From->SubMenuImages());
    Item->SetDefault(From->Default());
    Item->SetEnabled(From->Enabled());
    Item->SetGroupIndex(From->GroupIndex());
    Item->SetHelpContext(From->HelpContext());
    Item->SetHint(From->Hint());
    Item->SetImageIndex(From->ImageIndex());
    Item->SetRadioItem(From->RadioItem());
    Item->SetShortCut(From->ShortCut());
    Item->SetVisible(From->Visible());
    Item->OnClick = From->OnClick;
    Item->OnDrawItem = From->OnDrawItem;
    Item->OnAdvancedDrawItem = From->OnAdvancedDrawItem;
    Item->OnMeasureItem = From->OnMeasureItem;
    Item->SetSubMenuImages(Dropdown->Images());
    Root->Add(Item);
  }
}

void TDBGridEhCenter::addStandardIndicatorTitleItems(TCustomDBGridEh* Grid, TPopupMenu* PopupMenu) {
  TIndicatorTitleMenu& M = IndicatorTitleMenu;
  M.ensureItems();
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  TMenuItem* Root = PopupMenu->Items();
  auto prepare = [&](TDBGridEhIndicatorTitleMenuItemEh* Item, const String& Caption,
                     TDBGridEhStyleIndicatorTitleMenuEh Kind) {
    if (Item->Parent()) Item->Parent()->Remove(Item);
    Item->SetCaption(Caption);
    Item->SetGrid(Grid);
    // IndicatorTitleMenuItemClick chooses its action by this kind, not by the item's identity or
    // caption.
    Item->SetTitleMenu(Kind);
    Item->OnClick = TNotifyEvent(this, &TDBGridEhCenter::IndicatorTitleMenuItemClick);
    return Item;
  };
  if (IndicatorTitleMenus.Contains(itmVisibleColumnsEh)) {
    if (IndicatorTitleVisibleColumnsMenuAsDialog) {
      prepare(M.CustomizeColumns, Texts->CustomizeColumnsDialog, itmVisibleColumnsEh)->SetEnabled(true);
      Root->Insert(0, M.CustomizeColumns);
    } else {
      TDBGridEhIndicatorTitleMenuItemEh* Sub = prepare(M.VisibleColumns, Texts->VisibleColumns, itmVisibleColumnsEh);
      // Column items left from the last build for this menu are freed here. Those made for another
      // menu are only taken out, as they belong to that one.
      emptyMenuItem(Sub, PopupMenu);
      Root->Add(Sub);
      TDBGridColumnsEh* Columns = Grid->Columns();
      for (Integer I = 0; I < Columns->Count(); ++I) {
        TColumnEh* Column = Columns->Items(I);
        String Caption = Column->Title()->Caption();
        // A column without a caption would give a blank entry, so it cannot be switched from this
        // menu.
        if (Caption.isEmpty()) continue;
        // The bar separates the levels of a multi-level title, so "Address|City" is listed as
        // "Address - City".
        if (Grid->UseMultiTitle()) Caption.replace(QStringLiteral("|"), QStringLiteral(" - "));
        auto* Item = new TColumnEhMenuItem(PopupMenu);
        Item->SetCaption(Caption);
        Item->SetChecked(Column->Visible());
        Item->SetColumn(Column);
        Item->OnClick = TNotifyEvent(this, &TDBGridEhCenter::MenuVisibleColumnClick);
        // Leaves the menu open so that several columns can be shown or hidden in a row.
        Item->SetCloseMenuOnClick(false);
        Sub->Add(Item);
      }
    }
  }
  struct TClipboardItem {
    TDBGridEhIndicatorTitleMenuItemEh* Item;
    const String& Caption;
    TDBGridEhStyleIndicatorTitleMenuEh Kind;
    Char Key;
    bool Allowed;
    TGridEditActionEh Action;
  };
  // The checks are asked at each build, so the enabled states reflect the grid as it is when the
  // menu is made.
  const TClipboardItem Standard[] = {
      {M.Cut, Texts->Cut, itmCut, 'X', Grid->CheckCutAction(), geaCutEh},
      {M.Copy, Texts->Copy, itmCopy, 'C', Grid->CheckCopyAction(), geaCopyEh},
      {M.Paste, Texts->Paste, itmPaste, 'V', Grid->CheckPasteAction(), geaPasteEh},
      {M.Delete, Texts->Delete, itmDelete, 'D', Grid->CheckDeleteAction(), geaDeleteEh},
      {M.SelectAll, Texts->SelectAll, itmSelectAll, 'A', Grid->CheckSelectAllAction(), geaSelectAllEh},
  };
  for (const TClipboardItem& S : Standard) {
    if (!IndicatorTitleMenus.Contains(S.Kind)) continue;
    prepare(S.Item, S.Caption, S.Kind);
    // The key letters must be capitals, since a capital's character code is also its virtual key
    // code; 'X' gives Ctrl+X.
    S.Item->SetShortCut(ShortCut(Word(S.Key.unicode()), {ssCtrl}));
    // Two conditions must hold: the grid can do the action now, and EditActions permits it. If
    // only one does, the item is still listed but disabled.
    S.Item->SetEnabled(S.Allowed && Grid->EditActions().Contains(S.Action));
    Root->Add(S.Item);
  }
}

void TDBGridEhCenter::IndicatorTitleMenuItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TDBGridEhIndicatorTitleMenuItemEh*>(Sender);
  if (!Item || !Item->Grid()) return;
  TCustomDBGridEh* Grid = Item->Grid();
  switch (Item->TitleMenu()) {
    case itmVisibleColumnsEh:
      // The submenu item carries the same kind as the dialog item, so the flag is tested again: a
      // click on the submenu's own entry opens nothing.
      if (IndicatorTitleVisibleColumnsMenuAsDialog) ShowCustomizeColumnsDialog(Grid);
      break;
    case itmCut: DBGridEhCutToClipboard(Grid, false); break;
    case itmCopy: DBGridEhCopyToClipboard(Grid, false); break;
    case itmPaste: DBGridEhPasteFromClipboard(Grid, false); break;
    case itmDelete: DBGridEhDeleteSelection(Grid, false); break;
    case itmSelectAll: break;  // the selection selects all once it can
  }
}

void TDBGridEhCenter::MenuVisibleColumnClick(TObject* Sender) {
  auto* Item = dynamic_cast<TColumnEhMenuItem*>(Sender);
  // Each step yields null when the one before it did, so the single test of Grid covers a wrong
  // sender, an item without a column and a column without a grid.
  TColumnEh* Column = Item ? Item->Column() : nullptr;
  TCustomDBGridEh* Grid = Column ? Column->Grid() : nullptr;
  if (!Grid) return;
  Integer Visible = 0;
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Visible += Grid->Columns()->Items(I)->Visible();
  // The last visible column cannot be hidden. With two visible the click goes through; with one
  // the count is below 2, and both the column and its mark stay as they are.
  if (Column->Visible() && Visible < 2) return;
  if (Grid->EditorMode()) {
    // The cell editor is hidden while the columns change, as they may shift beneath it, and is
    // shown again afterwards.
    Grid->HideEditor();
    Column->SetVisible(!Column->Visible());
    Grid->ShowEditor();
  } else {
    Column->SetVisible(!Column->Visible());
  }
  // The open menu is not rebuilt, so the mark is flipped here to follow the column.
  Item->SetChecked(!Item->Checked());
}

void TDBGridEhCenter::ShowCustomizeColumnsDialog(TCustomDBGridEh* Grid) {
  if (ExecuteCustomizeColumnsDialogProc)
    ExecuteCustomizeColumnsDialogProc(Grid, DBGridEhCustomizeColumnsDialogSize, CustomizeColumnsDialogFormClass);
}
