// The data grid's part in the standard edit actions: each action class
// maps to a flag of EditActions, an enabling check and the clipboard
// operation the services install (gridservicehooks.h).
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "platform/ui/windowing/actions.h"

namespace {

// Selection only, not the whole grid.
constexpr bool SelectionOnly = false;

// Ties one action class to its permission flag, its enabling check and its operation, so that
// updating and executing an action read the same row and cannot disagree about which check
// applies.
struct TGridEditActionRow {
  bool (*IsClass)(TBasicAction* Action);
  TGridEditActionEh Flag;
  bool (TCustomDBGridEh::*Check)();
  void (*Run)(TCustomDBGridEh* Grid);
};

template <class A>
bool isA(TBasicAction* Action) {
  // The cast also accepts descendants of A, and a null Action gives false.
  return dynamic_cast<A*>(Action) != nullptr;
}

// The first matching row wins.
const TGridEditActionRow EditActionRows[] = {
    {&isA<TEditCopy>, geaCopyEh, &TCustomDBGridEh::CheckCopyAction,
     [](TCustomDBGridEh* G) { DBGridEhCopyToClipboard(G, SelectionOnly); }},
    {&isA<TEditPaste>, geaPasteEh, &TCustomDBGridEh::CheckPasteAction,
     [](TCustomDBGridEh* G) { DBGridEhPasteFromClipboard(G, SelectionOnly); }},
    {&isA<TEditCut>, geaCutEh, &TCustomDBGridEh::CheckCutAction,
     [](TCustomDBGridEh* G) { DBGridEhCutToClipboard(G, SelectionOnly); }},
    {&isA<TEditSelectAll>, geaSelectAllEh, &TCustomDBGridEh::CheckSelectAllAction,
     [](TCustomDBGridEh* G) { G->Selection()->SelectAll(); }},
    {&isA<TEditDelete>, geaDeleteEh, &TCustomDBGridEh::CheckDeleteAction,
     [](TCustomDBGridEh* G) { DBGridEhDeleteSelection(G, SelectionOnly); }},
};

// Finds the row for Action, or nullptr when its class is not in the table or its flag is not in
// Allowed; callers treat both cases alike.
const TGridEditActionRow* matchingRow(TBasicAction* Action, TGridEditActionsEh Allowed) {
  for (const TGridEditActionRow& Row : EditActionRows)
    if (Row.IsClass(Action) && Allowed.Contains(Row.Flag)) return &Row;
  return nullptr;
}

}  // namespace

bool TCustomDBGridEh::ExecuteAction(TBasicAction* Action) {
  if (!Focused()) return false;
  const TGridEditActionRow* Row = matchingRow(Action, FEditActions);
  // The check runs again here rather than relying on the enabled state that UpdateAction set,
  // since the grid may have changed in between.
  if (!Row || !(this->*Row->Check)()) return false;
  Row->Run(this);
  return true;
}

// True means the grid has decided the action's state, not that it is enabled: for a permitted copy
// whose CheckCopyAction fails, this disables the action and returns true, while ExecuteAction
// returns false.
bool TCustomDBGridEh::UpdateAction(TBasicAction* Action) {
  if (!Focused()) return false;
  const TGridEditActionRow* Row = matchingRow(Action, FEditActions);
  // SetEnabled needs a TCustomAction, so another kind of action is left untouched and reported as
  // not handled.
  auto* Custom = dynamic_cast<TCustomAction*>(Action);
  if (!Row || !Custom) return false;
  Custom->SetEnabled((this->*Row->Check)());
  return true;
}
