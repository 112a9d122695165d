/*
 * Shares keys and repaints between the cell editor and the grid that owns it. KeyDown gives
 * Enter-as-Tab and the search shortcuts to the grid and zeroes them, while other keys take the
 * inherited path. Paint draws the inherited editor first and the required-field mark over it. The
 * methods look the grid up through Grid(), which gives null when the owner is another kind of
 * grid, so each tests the result before using it.
 */
#include "gridlib/dbgrid/dbgridinplaceedit.h"

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/ui/windowing/inputrouter.h"

using namespace gdi;

TCustomDBGridEh* TDBGridInplaceEdit::Grid() const { return dynamic_cast<TCustomDBGridEh*>(GetGrid()); }

// The row panel repaints its cells itself: the editor repaints only its own window.
void TDBGridInplaceEdit::Invalidate() {
  TCustomDBGridEh* G = Grid();
  if (G && G->RowPanel()->Active()) {
    Perform(CM_INVALIDATE, 0, 0);
    return;
  }
  TDBAxisGridInplaceEdit::Invalidate();
}

void TDBGridInplaceEdit::CoreControlKillFocus(HWND FocusedWindow) {
  TDBAxisGridInplaceEdit::CoreControlKillFocus(FocusedWindow);
  TCustomDBGridEh* G = Grid();
  // Focus that moves to the grid itself leaves the list open. A grid without a window has no
  // handle to compare, so the list closes then too.
  if (G && G->InTitleFilterListboxVisible() && (!G->HandleAllocated() || FocusedWindow != G->Handle()))
    G->CloseTitleFilterListbox(false);
}

// The grid's own key handling runs the previous-value, search and search
// panel shortcuts, so the editor hands those keys over whole.
void TDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDBGridEh* G = Grid();
  if (!G) {
    TDBAxisGridInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  const bool MRUOpen = MRUListControl() && GetSelectedAxisBar() && GetSelectedAxisBar()->MRUList() &&
                       GetSelectedAxisBar()->MRUList()->DroppedDown;
  if (Key == VK_RETURN && G->OptionsEh().Contains(dghEnterAsTab)) {
    // The open list takes the Enter as the character that follows; the
    // grid must not see its key-down.
    if (!MRUOpen) G->GridKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  const TShortCut Cut = ShortCut(Key, Shift);
  // A shortcut set to 0 is switched off and must not match.
  const auto Is = [Cut](TShortCut Value) { return Value != 0 && Cut == Value; };
  const TDBGridEhOptions Options = G->OptionsEh();
  if (Is(GridValueFromPrevRecordShortCutEh) || (Is(GridIncSearchShortCutEh) && Options.Contains(dghIncSearch)) ||
      (Is(GridFindDialogShortCutEh) && Options.Contains(dghDialogFind)) ||
      (Is(G->SearchPanel()->ShortCut()) && G->SearchPanel()->Enabled())) {
    G->GridKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  TDBAxisGridInplaceEdit::KeyDown(Key, Shift);
}

void TDBGridInplaceEdit::DrawRequiredStateMark(TCanvas* Canvas) {
  TCustomDBGridEh* G = Grid();
  auto* Column = dynamic_cast<TColumnEh*>(GetSelectedAxisBar());
  if (!G || !Column) return;
  TDataSet* DS = G->DataLink()->Active() ? G->DataLink()->DataSet() : nullptr;
  TField* F = Column->Field();
  // This is only the default: the column's handler runs even when it is false and can turn the
  // mark on.
  bool Draw = Column->HighlightRequired() && DS && (DS->State() == dsEdit || DS->State() == dsInsert) && F &&
              F->Required() && F->IsNull();
  if (Column->OnCheckDrawRequiredState) Column->OnCheckDrawRequiredState(this, Text(), Draw);
  if (!Draw) return;
  // The line lies on the last pixel row of the client area: an edit rectangle from 0 to 100 gives
  // a line from x 2 to 97.
  const TRect R = CalcEditRect();
  Canvas->Pen()->SetColor(clRed);
  Canvas->Pen()->SetStyle(psDot);
  Canvas->MoveTo(R.Left + 2, ClientHeight() - 1);
  Canvas->LineTo(R.Right - 3, ClientHeight() - 1);
}

void TDBGridInplaceEdit::Paint() {
  TDBAxisGridInplaceEdit::Paint();
  DrawRequiredStateMark(Canvas());
}
