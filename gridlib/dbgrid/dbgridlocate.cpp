// The data grid's text locating entry and its find dialog request.
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/rtl/scopeexit.h"

// The center comes first and the global hook second; with neither set the call does nothing.
void TCustomDBGridEh::ShowFindDialog(const String& Text, const String& FieldName, bool Modal) {
  if (FCenter)
    FCenter->ExecuteFindDialog(this, Text, FieldName, Modal);
  else if (ExecuteDBGridEhFindDialogProc)
    ExecuteDBGridEhFindDialogProc(this, Text, String(), TColumnFieldsArrEh(), Modal);
}

// The tree range goes only to the center, as the fallback search has no parameter for it.
bool TCustomDBGridEh::LocateText(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                 TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                 TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh TreeFindRange,
                                 Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
  StartWaitCursorEh();
  // Made right after the wait cursor starts, so that it ends on both returns below and also when
  // the search throws.
  const TScopeExit EndWait([] { StopWaitCursorEh(); });
  // Without a center the search runs directly in the grid routine, still under the wait cursor.
  if (!FCenter) return GridLocateTextEh(AGrid, FieldName, Text, Options, Direction, Matching, TimeOut, CheckValueEvent);
  return FCenter->LocateText(AGrid, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut,
                       CheckValueEvent);
}
