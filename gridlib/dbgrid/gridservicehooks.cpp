/*
 * Lets the data grid call on services that are installed at run time. Six standalone pointers
 * start out null, while a table of hooks is exchanged as a whole through SetGridServiceHooksEh.
 * The functions after it forward to their slot in that table and, while the slot is null, do
 * nothing or return an empty or false result.
 */
#include "gridlib/dbgrid/gridservicehooks.h"

TExecuteDBGridEhFindDialogProcEh ExecuteDBGridEhFindDialogProc = nullptr;
TShowSimpleFilterDialogProcEh ShowSimpleFilterDialogProc = nullptr;
TGetDBGridFilterDropDownFormProcEh GetDBGridFilterDropDownFormProc = nullptr;
TGetDBGridTitleDragWinProcEh GetDBGridTitleDragWinProc = nullptr;
TCreateDBGridSearchPanelControlProcEh CreateDBGridSearchPanelControlProc = nullptr;
TCreateDBGridScrollBarPanelControlProcEh CreateDBGridScrollBarPanelControlProc = nullptr;

namespace {

TGridServiceHooksEh Hooks;

void callClipboardHook(TDBGridEhClipboardProcEh Proc, TCustomDBGridEh* Grid, bool ForceAll) {
  if (Proc) Proc(Grid, ForceAll);
}

}  // namespace

// The whole table is overwritten, so to change one slot, start from a copy of the current table;
// pass the returned table back in later to restore it.
TGridServiceHooksEh SetGridServiceHooksEh(const TGridServiceHooksEh& NewHooks) {
  const TGridServiceHooksEh Previous = Hooks;
  Hooks = NewHooks;
  return Previous;
}

String GridSTFilterToStringEh(TCustomDBGridEh* Grid, bool MemTableSyntax) {
  return Hooks.STFilterToString ? Hooks.STFilterToString(Grid, MemTableSyntax) : String();
}

bool GridLocateTextEh(TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                      TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                      Integer TimeOut, TGridSearchPanelCheckColumnValueAcceptEventEh CheckValueEvent) {
  // Callers cannot tell a search service that is not installed from a hook that answers false.
  if (!Hooks.LocateText) return false;
  return Hooks.LocateText(Grid, FieldName, Text, Options, Direction, Matching, TimeOut, CheckValueEvent);
}

void DBGridEhCopyToClipboard(TCustomDBGridEh* Grid, bool ForceAll) {
  callClipboardHook(Hooks.CopyToClipboard, Grid, ForceAll);
}

void DBGridEhCutToClipboard(TCustomDBGridEh* Grid, bool ForceAll) {
  callClipboardHook(Hooks.CutToClipboard, Grid, ForceAll);
}

void DBGridEhPasteFromClipboard(TCustomDBGridEh* Grid, bool ForceAll) {
  callClipboardHook(Hooks.PasteFromClipboard, Grid, ForceAll);
}

void DBGridEhDeleteSelection(TCustomDBGridEh* Grid, bool ForceAll) {
  callClipboardHook(Hooks.DeleteSelection, Grid, ForceAll);
}
