// In-place search: the typed text, its time-out and the locate step.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/dbgrid/columnsearchtext.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/timers.h"

// The timer belongs to the grid and starts disabled. It must exist before the first search,
// because StartInplaceSearchTimer uses it without a null test.
void TCustomDBGridEh::createInplaceSearchTimer() {
  FInplaceSearchTimer = new TTimer(this);
  FInplaceSearchTimer->SetEnabled(false);
  FInplaceSearchTimer->SetOnTimer(TNotifyEvent(this, &TCustomDBGridEh::inplaceSearchTimerTick));
}

void TCustomDBGridEh::inplaceSearchTimerTick(TObject*) { StopSearchOnAction(); }

void TCustomDBGridEh::StopSearchOnAction() { StopInplaceSearch(); }

// A running timer is stopped first, so each typed character restarts the whole wait. A negative
// time-out leaves the timer off, and the search then lasts until something else stops it.
void TCustomDBGridEh::StartInplaceSearchTimer() {
  if (FInplaceSearchTimerActive) StopInplaceSearchTimer();
  if (FInplaceSearchTimeOut < 0) return;
  // a zero interval would never tick: 0 means "at the next round"
  FInplaceSearchTimer->SetInterval(FInplaceSearchTimeOut == 0 ? 1 : Cardinal(FInplaceSearchTimeOut));
  FInplaceSearchTimer->SetEnabled(true);
  FInplaceSearchTimerActive = true;
}

void TCustomDBGridEh::StopInplaceSearchTimer() {
  if (!FInplaceSearchTimerActive) return;
  FInplaceSearchTimer->SetEnabled(false);
  FInplaceSearchTimerActive = false;
}

// The first visible column in row-select mode, else the selected one.
TColumnEh* TCustomDBGridEh::inplaceSearchColumn() {
  if (FOptions.Contains(dgRowSelect)) {
    for (Integer I = 0; I < Columns()->Count(); ++I)
      if (Columns()->Items(I)->Visible()) return Columns()->Items(I);
    return nullptr;
  }
  const Integer Selected = SelectedIndex();
  return Selected >= 0 && Selected < Columns()->Count() ? Columns()->Items(Selected) : nullptr;
}

// Text is added to what was typed before: "ab" and then "c" looks for "abc". An empty Text repeats
// the search for the old text, which is how the next and prior shortcuts step through the matches.
void TCustomDBGridEh::StartInplaceSearch(const String& Text, Integer TimeOut, TLocateTextDirectionEh Direction) {
  if (FInplaceSearching) StopInplaceSearchTimer();
  if (!DataLink()->Active()) return;
  const String OldText = FInplaceSearchText;
  String NewText = OldText + Text;
  FInplaceSearching = true;
  bool Found = false;
  if (!NewText.isEmpty()) {
    LockPaint();
    const TScopeExit Unlock([this] { UnlockPaint(); });
    TColumnEh* Column = inplaceSearchColumn();
    if (Column) {
      TLocateTextOptionsEh Options{ltoStopOnEscapeEh};
      if (Column->CaseInsensitiveTextSearch()) Options.Include(ltoCaseInsensitiveEh);
      TField* Field = Column->Field();
      // the centre may ask for numbers by their digits alone, without the
      // display format's separators
      const bool ByEditText = Field && IsNumericFieldTypeEh(Field->DataType()) && FCenter &&
                              FCenter->PreferEditFormatForNumberFields;
      if (!ByEditText) Options.Include(ltoMatchFormatEh);
      {
        // A locate may change the column, and MoveToDataCol ends a running search. This flag tells
        // it to leave the search alone, and the guard resets the flag even if the locate throws.
        FInplaceSearchingInProcess = true;
        const TScopeExit EndProcess([this] { FInplaceSearchingInProcess = false; });
        Found = LocateText(this, String(), NewText, Options, Direction, ltmFromBegingEh, lttInAllNodesEh,
                           /*TimeOut=*/0, TGridSearchPanelCheckColumnValueAcceptEventEh());
      }
      if (Found) {
        // the search text takes the case of the data it found
        NewText = ColumnSearchTextEh(Column, /*IsDisplayText=*/!ByEditText).left(NewText.size());
        // Puts the found row near the middle of the view: row 40 with 20 visible rows gives a top
        // row of 30.
        if (ViewScrollAvailable()) SafeSetTopRow(Row() - VisibleRowCount() / 2);
      }
    }
  }
  HideEditor();
  // A failed locate drops the new characters: if "abc" was found and "abcx" is not, the text stays
  // "abc".
  FInplaceSearchText = Found || NewText.isEmpty() ? NewText : OldText;
  Invalidate();
  FInplaceSearchTimeOut = TimeOut;
  StartInplaceSearchTimer();
}

void TCustomDBGridEh::StopInplaceSearch() {
  // Callers may stop without asking whether a search runs; without this return each such call
  // would repaint the grid and could show the editor.
  if (!FInplaceSearching) return;
  StopInplaceSearchTimer();
  FInplaceSearching = false;
  FInplaceSearchText.clear();
  Invalidate();
  if (FOptions.Contains(dgAlwaysShowEditor) && CanShowEditorOnLinkActive()) ShowEditor();
}

String TCustomDBGridEh::GetSearchingText() { return FSearchPanel->SearchingText(); }
