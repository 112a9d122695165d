// Where the search panel control sits: a band over the titles that the
// cells are laid out below, the navigator panel beside the horizontal
// scroll bar, or nowhere; and the grid's calls that follow the panel (the
// cell editor's visibility, the focus, the language).
#include "gridlib/dbgrid/dbgrids.h"

#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/grid/gridaxis.h"
#include "gridlib/grid/gridparts.h"
#include "gridlib/base/scrollbarpanels.h"
#include "platform/ui/windowing/controls.h"

namespace {

// The result tells the callers whether anything changed, so a control that already sits right does
// not cause another layout.
bool setBoundsWhenDifferent(TWinControl* Control, const TRect& R) {
  if (Control->BoundsRect() == R) return false;
  Control->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  return true;
}

bool setVisibleWhenDifferent(TWinControl* Control, bool Value) {
  if (Control->Visible() == Value) return false;
  Control->SetVisible(Value);
  return true;
}

}  // namespace

TDBGridSearchPanelEh* TCustomDBGridEh::CreateSearchPanel() { return new TDBGridSearchPanelEh(this); }

// The constructor made the base's settings object, which the grid's other
// parts may reach while it runs; a derived grid's factory answers only now.
void TCustomDBGridEh::replaceSearchPanelByFactory() {
  TDBGridSearchPanelEh* Made = CreateSearchPanel();
  // When the factory makes the same class, the new object is dropped and the existing one stays,
  // along with its settings and any pointers to it.
  if (Made->ClassType() == FSearchPanel->ClassType()) {
    Made->Free();
    return;
  }
  FreeAndNil(FSearchPanel);
  FSearchPanel = Made;
  FSearchPanel->SetName(QStringLiteral("SearchPanel"));
  // The new settings object must be given the existing control, which outlives the exchange.
  FSearchPanel->SetPanelControl(FSearchPanelControl);
}

// The result is null when the horizontal bar is of another class, so callers must test it.
IDBGridEhNavigatorPanelEh* TCustomDBGridEh::searchPanelNavigator() {
  auto* Horz = dynamic_cast<THorzDBGridEhScrollBar*>(HorzScrollBar());
  return Horz ? Horz->ExtraPanel()->NavigatorPanel() : nullptr;
}

void TCustomDBGridEh::RealignSearchPanel() {
  if (!FSearchPanelControl || !FSearchPanelControl->Control() || !FSearchPanel) return;
  IDBGridEhNavigatorPanelEh* Navigator = searchPanelNavigator();
  // A panel meant for the navigator is hidden when there is no navigator to hold it, just like one
  // that is switched off.
  const bool Shown = FSearchPanel->Visible();
  if (Shown && FSearchPanel->Location() == splGridTopEh)
    placeSearchPanelAtTop(Navigator);
  else if (Shown && FSearchPanel->Location() == splHorzScrollBarExtraPanelEh && Navigator)
    placeSearchPanelInNavigator(Navigator);
  else
    hideSearchPanelControl();
}

void TCustomDBGridEh::placeSearchPanelAtTop(IDBGridEhNavigatorPanelEh* Navigator) {
  TWinControl* Control = FSearchPanelControl->Control();
  // The navigator must let go of the control before the grid becomes its parent, or both would go
  // on placing it.
  if (Navigator && Navigator->SearchPanelControl() == FSearchPanelControl) Navigator->SetSearchPanelControl(nullptr);
  if (Control->Parent() != this) Control->SetParent(this);
  // The parent is set even without a window handle, but measuring and placing wait until there is
  // one.
  if (!HandleAllocated()) return;
  FSearchPanelControl->SetEditFont(Font());
  FSearchPanelControl->ResetVisibleControls();
  const Integer Right = ClientWidth() - OutBoundaryData()->RightIndent();
  const TGridScrollBarPanelControlEh* VertPanel = VertScrollBarPanelControl();
  const Integer VertBar = VertPanel && VertPanel->Visible() ? VertPanel->Width() : 0;
  // The band ends before a visible vertical bar: a client width of 400 with no indent and a bar of
  // 17 gives 0 to 383.
  TRect R(0, 0, Right - VertBar, FSearchPanelControl->CalcAutoHeight());
  if (UseRightToLeftAlignment()) {
    R.Left = ClientWidth() - HorzAxis()->GridClientStop();
    R.Right = Right;
  }
  const bool Moved = setBoundsWhenDifferent(Control, R);
  const bool Showed = setVisibleWhenDifferent(Control, true);
  // UpdateTopIndent stands first so that short-circuiting cannot skip it: it must run even when
  // the control has moved, as the cells are laid out below the band.
  if (UpdateTopIndent() || Moved || Showed) LayoutChanged();
}

void TCustomDBGridEh::placeSearchPanelInNavigator(IDBGridEhNavigatorPanelEh* Navigator) {
  if (Navigator->SearchPanelControl() != FSearchPanelControl) Navigator->SetSearchPanelControl(FSearchPanelControl);
  if (!HandleAllocated()) return;
  FSearchPanelControl->ResetVisibleControls();
  FSearchPanelControl->Control()->SetVisible(true);
  Navigator->ResetWidth();
  // The navigator holds the panel now, so space kept for a band over the titles has to be given
  // back.
  if (UpdateTopIndent()) LayoutChanged();
}

void TCustomDBGridEh::hideSearchPanelControl() {
  if (!HandleAllocated()) return;
  TWinControl* Control = FSearchPanelControl->Control();
  // Both helpers run before the test, as joining them with || would leave the control visible
  // after a change of bounds.
  const bool Moved = setBoundsWhenDifferent(Control, TRect(0, 0, 0, 0));
  const bool Hid = setVisibleWhenDifferent(Control, false);
  if (UpdateTopIndent() || Moved || Hid) LayoutChanged();
}

void TCustomDBGridEh::UpdateEditorVisibility() {
  // Always showing the editor is only a wish: filter editing, design time and the in-place search
  // each override it.
  if (!FOptions.Contains(dgAlwaysShowEditor) || FFilterEditMode || ComponentState().Contains(csDesigning) ||
      GetSearchPanelInplaceMode())
    HideEditor();
  else
    ShowEditor();
}

void TCustomDBGridEh::LanguageChanged() {
  if (FSearchPanelControl) FSearchPanelControl->LanguageChanged();
}
