/*
 * Keeps the state of a grid's incremental search (text, scope, match rules, placement, visibility)
 * and turns it into calls on the grid, the panel's control and the grid center. Setters return
 * early when nothing changes, then repaint the grid, realign it or reset the control's buttons,
 * whichever the setting affects. Searches go through locate, which hands the center a callback
 * deciding whether a cell counts as a hit. With splExternal the editor lives outside the grid, so
 * the active state is a plain flag here and the panel's control is left alone.
 */
#include "gridlib/dbgrid/searchpanel.h"

#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/base/mrulist.h"

namespace {

// Shared by the constructor and IsShortCutStored, so the initial shortcut and the one left out of
// streaming cannot drift apart.
const TShortCut CtrlF = ShortCut(Word('F'), TShiftState{ssCtrl});

}  // namespace

// The owner must be a TCustomDBGridEh: for another owner the cast gives null, and the setters use
// FGrid unchecked.
TDBGridSearchPanelEh::TDBGridSearchPanelEh(TComponent* AOwner)
    : TComponent(AOwner), FGrid(dynamic_cast<TCustomDBGridEh*>(AOwner)), FShortCut(CtrlF) {}

void TDBGridSearchPanelEh::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridSearchPanelEh;
  // A value equal to its Default is not streamed, so each Default has to match the value a new
  // panel starts with; otherwise that setting is lost on reload.
  Props.Add("CaseSensitive", &T::CaseSensitive, &T::SetCaseSensitive).Default(false);
  Props.Add("CellBeginsWithMode", &T::CellBeginsWithMode, &T::SetCellBeginsWithMode).Default(false);
  Props.Add("Enabled", &T::Enabled, &T::SetEnabled).Default(false);
  Props.Add("FilterEnabled", &T::FilterEnabled, &T::SetFilterEnabled).Default(true);
  Props.Add("FilterOnTyping", &T::FilterOnTyping, &T::SetFilterOnTyping).Default(false);
  Props.Add("Location", &T::Location, &T::SetLocation).Default(splGridTopEh);
  Props.Add("OptionsPopupMenuItems", &T::OptionsPopupMenuItems, &T::SetOptionsPopupMenuItems)
      .Default(TDBGridSearchPanelOptionsMenuItemsEh{gsmuSearchScopesEh, gsmuCaseSensitiveEh, gsmuWholeWordsEh,
                                                    gsmuBeginsWithEh});
  Props.Add("PersistentShowing", &T::PersistentShowing, &T::SetPersistentShowing).Default(true);
  Props.Add("PreferSearchToEdit", &T::PreferSearchToEdit, &T::SetPreferSearchToEdit).Default(false);
  Props.Add("SearchScope", &T::SearchScope, &T::SetSearchScope).Default(gssEntireGridEh);
  Props.Add("ShortCut", &T::ShortCut, &T::SetShortCut).Stored(&T::IsShortCutStored);
  Props.Add("WholeWords", &T::WholeWords, &T::SetWholeWords).Default(false);
}

bool TDBGridSearchPanelEh::IsShortCutStored() const { return FShortCut != CtrlF; }

// ---------------------------------------------------------------------------
// settings

void TDBGridSearchPanelEh::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  // Enabling shows the panel at once only if it is persistent or a search text is already set;
  // disabling hides it in either case.
  SetVisible((FPersistentShowing || !FSearchingText.isEmpty()) && Value);
}

void TDBGridSearchPanelEh::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // A change of match rule or scope only repaints the grid; it starts no new search.
  FGrid->Invalidate();
}

void TDBGridSearchPanelEh::SetCellBeginsWithMode(bool Value) {
  if (Value == FCellBeginsWithMode) return;
  FCellBeginsWithMode = Value;
  FGrid->Invalidate();
}

void TDBGridSearchPanelEh::SetWholeWords(bool Value) {
  if (Value == FWholeWords) return;
  FWholeWords = Value;
  FGrid->Invalidate();
}

void TDBGridSearchPanelEh::SetSearchScope(TDBGridSearchPanelScopeEh Value) {
  if (Value == FSearchScope) return;
  FSearchScope = Value;
  FGrid->Invalidate();
}

void TDBGridSearchPanelEh::SetFilterEnabled(bool Value) {
  if (Value == FFilterEnabled) return;
  FFilterEnabled = Value;
  FGrid->RealignSearchPanel();
}

void TDBGridSearchPanelEh::SetLocation(TSearchPanelLocationEh Value) {
  if (Value == FLocation) return;
  FLocation = Value;
  FGrid->RealignSearchPanel();
}

void TDBGridSearchPanelEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  FGrid->RealignSearchPanel();
}

void TDBGridSearchPanelEh::SetOptionsPopupMenuItems(TDBGridSearchPanelOptionsMenuItemsEh Value) {
  if (Value == FOptionsPopupMenuItems) return;
  FOptionsPopupMenuItems = Value;
  if (FPanelControl) FPanelControl->ResetVisibleControls();
}

void TDBGridSearchPanelEh::SetPersistentShowing(bool Value) {
  if (Value == FPersistentShowing) return;
  FPersistentShowing = Value;
  // Turning persistence off keeps an enabled panel open while there is a search text. With an
  // empty text it is hidden, unless the search is active, so the user does not lose an editor in
  // use.
  if ((Value || !FSearchingText.isEmpty()) && FEnabled)
    SetVisible(true);
  else if (!Value && !Active())
    SetVisible(false);
}

TMRUListEh* TDBGridSearchPanelEh::MRUList() const { return FPanelControl ? FPanelControl->MRUList() : nullptr; }

void TDBGridSearchPanelEh::SetMRUList(TMRUListEh* Value) {
  // The list belongs to the panel's control, so without a control the assignment does nothing.
  if (TMRUListEh* List = MRUList()) List->Assign(Value);
}

// ---------------------------------------------------------------------------
// state

bool TDBGridSearchPanelEh::Active() const { return FLocation == splExternal ? FActive : FGrid->SearchPanelMode(); }

void TDBGridSearchPanelEh::SetActive(bool Value) {
  if (FLocation == splExternal)
    SetSearchEditorActive(Value);
  else
    FGrid->SetSearchPanelMode(Value);
}

void TDBGridSearchPanelEh::SetSearchingText(const String& Value) {
  if (Value == FSearchingText) return;
  // Stored before the control is updated, and on an empty text this also releases the pinned
  // column.
  InternalSetSearchingText(Value);
  if (FLocation != splExternal && FPanelControl) {
    FPanelControl->SetEditText(Value);
    if (Value.isEmpty()) FPanelControl->SetEditIsEmptyState(true);
  }
  if (FPersistentShowing || !Value.isEmpty()) SetVisible(true);
  // Pins the column on the first non-empty text, so a current-column search stays put when the
  // selection moves. Started with column 2 selected, it still searches column 2 after the user
  // goes to column 5; clearing the text resets the index to -1 and the selected column counts
  // again.
  if (!Value.isEmpty() && FSearchScope == gssCurrentColumnEh && FSearchingColumnIndex == -1)
    FSearchingColumnIndex = FGrid->SelectedIndex();
  FGrid->Invalidate();
}

void TDBGridSearchPanelEh::InternalSetSearchingText(const String& Value) {
  FSearchingText = Value;
  if (Value.isEmpty()) FSearchingColumnIndex = -1;
}

Integer TDBGridSearchPanelEh::SearchingColumnIndex() const {
  return FSearchingColumnIndex == -1 ? FGrid->SelectedIndex() : FSearchingColumnIndex;
}

void TDBGridSearchPanelEh::SetFoundColumnIndex(Integer Value) {
  // With row select the selected column is not moved; the grid is only scrolled to bring the found
  // cell into view.
  if (FGrid->Options().Contains(dgRowSelect))
    FGrid->ScrollCellIntoView(TGridCoord{FGrid->DataColToGridCol(Value), FGrid->Row()}, true, false);
  else
    FGrid->SetSelectedIndex(Value);
  FFoundColumnIndex = Value;
  FGrid->InvalidateRow(FGrid->Row());
}

void TDBGridSearchPanelEh::SetDataSetFilterEventNeeded(bool Value) {
  if (Value == FDataSetFilterEventNeeded) return;
  FDataSetFilterEventNeeded = Value;
  FGrid->UpdateDataSetFilterEventHook();
}

void TDBGridSearchPanelEh::SetSearchEditorActive(bool Value) {
  // Compared with the real state first, so a repeated call neither moves the focus nor repaints.
  const bool Was = GetSearchEditorActive();
  if (Value && !Was) {
    if (FLocation != splExternal) {
      SetVisible(true);
      // The edit takes the focus only when the control is really on screen, hence SetVisible
      // before it.
      if (FPanelControl && FPanelControl->Showing() && FPanelControl->Visible()) FPanelControl->FocusEdit();
      if (FLocation == splCellInplaceEh) FGrid->UpdateEditorVisibility();
    }
    FActive = true;
    FGrid->Invalidate();
  } else if (!Value && Was) {
    if (FLocation != splExternal) {
      if (FGrid->HandleAllocated()) FGrid->SetFocus();
      // A non-persistent panel closes with its editor, but stays while a text is still being
      // searched.
      if (!FPersistentShowing && FSearchingText.isEmpty()) SetVisible(false);
      if (FLocation == splCellInplaceEh) FGrid->UpdateEditorVisibility();
    }
    FActive = false;
    FGrid->Invalidate();
  }
}

bool TDBGridSearchPanelEh::GetSearchEditorActive() const {
  // These two placements rely on the flag; for the others the focus itself is the truth, so
  // clicking elsewhere ends the active state without any call here.
  if (FLocation == splExternal || FLocation == splCellInplaceEh) return FActive;
  return FPanelControl && FPanelControl->EditVisible() && FPanelControl->EditFocused();
}

void TDBGridSearchPanelEh::CancelSearchPanelMode() {
  if (FPanelControl) FPanelControl->CancelSearchEditorMode();
}

Integer TDBGridSearchPanelEh::InGridVertCaptureSize() const {
  // Only a visible panel at the grid's top takes height from the grid: a control 24 pixels high
  // gives 24 there and 0 in any other location.
  if (!FVisible || FLocation != splGridTopEh || !FPanelControl) return 0;
  return FPanelControl->Height();
}

// ---------------------------------------------------------------------------
// commands

void TDBGridSearchPanelEh::CheckCellHitSearch(TCustomDBGridEh* Grid, TColumnEh* Column, bool& Accept) {
  // An assigned handler replaces the default check entirely; Accept is then its to set.
  if (OnCheckCellHitSearch)
    OnCheckCellHitSearch(Grid, Column, Accept);
  else
    Grid->DefaultCheckCellHitSearchPanelData(Column, Accept, FSearchingText);
}

bool TDBGridSearchPanelEh::locate(const String& Text, TLocateTextDirectionEh Direction,
                                  TLocateTextMatchingEh Matching, bool WithWholeWords, Integer TimeOut) {
  TDBGridEhCenter* Center = FGrid->Center();
  if (!Center) return false;
  TLocateTextOptionsEh Options{ltoCaseInsensitiveEh, ltoIgnoteCurrentPosEh, ltoStopOnEscapeEh,
                               ltoRestartAfterLastHitEh, ltoStopKeyMessageEh};
  if (FSearchScope == gssEntireGridEh) Options.Include(ltoAllFieldsEh);
  // Needs both the caller's consent and the user's setting.
  if (WithWholeWords && FWholeWords) Options.Include(ltoWholeWordsEh);
  return Center->LocateText(FGrid, String(), Text, Options, Direction, Matching, lttInAllNodesEh, TimeOut,
                            TGridSearchPanelCheckColumnValueAcceptEventEh(this, &TDBGridSearchPanelEh::CheckCellHitSearch));
}

namespace {

// An empty text is part of every value, so it is matched against the whole cell instead of
// stopping at each one.
TLocateTextMatchingEh matchingOf(const String& Text) { return Text.isEmpty() ? ltmWholeEh : ltmAnyPartEh; }

}  // namespace

void TDBGridSearchPanelEh::FindNext() { locate(FSearchingText, ltdDownEh, matchingOf(FSearchingText), true, 0); }

// Whole words never narrow a backward search or a restart.
void TDBGridSearchPanelEh::FindPrev() { locate(FSearchingText, ltdUpEh, matchingOf(FSearchingText), false, 0); }

void TDBGridSearchPanelEh::RestartFind(Cardinal TimeOut) {
  locate(FSearchingText, ltdAllEh, matchingOf(FSearchingText), false, Integer(TimeOut));
}

bool TDBGridSearchPanelEh::TryFindText(const String& Text) {
  // For "ab" this gives ltmFromBegingEh in begins-with mode and ltmAnyPartEh otherwise; an empty
  // text takes the whole-cell match in both.
  const TLocateTextMatchingEh Matching = Text.isEmpty()      ? ltmWholeEh
                                         : FCellBeginsWithMode ? ltmFromBegingEh
                                                               : ltmAnyPartEh;
  return locate(Text, ltdAllEh, Matching, true, 0);
}

void TDBGridSearchPanelEh::ApplySearchFilter() {
  // The hook is updated before the text is handed over.
  FGrid->UpdateDataSetFilterEventHook();
  // the grid hooks its record filter, or runs it again, for the new text
  FGrid->SetSearchFilter(FSearchingText);
}
