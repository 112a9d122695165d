/*
 * Decides when the data grid's scroll bars are needed and how large their corner box is, and
 * publishes their properties. The horizontal bar owns an extra panel whose visibility forces the
 * bar to show and can change the box size. That panel keeps only its visibility and passes button
 * and item settings to a navigator panel installed from outside. The vertical bar narrows the base
 * rule by comparing records with visible rows, and the data link updates the horizontal bar when
 * its active state changes.
 */
#include "gridlib/dbgrid/dbgridscrollbars.h"

#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "platform/db/dataset.h"

// ---------------------------------------------------------------------------
// TDBGridEhScrollBarPanel

void TDBGridEhScrollBarPanel::DescribeProperties(TPropertyTable& Props) {
  using T = TDBGridEhScrollBarPanel;
  Props.Add("NavigatorButtons", &T::NavigatorButtons, &T::SetNavigatorButtons)
      .Default(TNavButtonSetEh{nbFirstEh, nbPriorEh, nbNextEh, nbLastEh, nbInsertEh, nbDeleteEh, nbEditEh,
                               nbPostEh, nbCancelEh, nbRefreshEh});
  Props.Add("Visible", &T::Visible, &T::SetVisible).Default(false);
  Props.Add("VisibleItems", &T::VisibleItems, &T::SetVisibleItems)
      .Default(TGridSBItemsEh{gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh});
}

// Each value goes through its setter, so a changed visibility lays the grid out again. Buttons and
// items are kept only if this panel has a navigator panel; a source without one supplies the full
// sets.
void TDBGridEhScrollBarPanel::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TDBGridEhScrollBarPanel*>(Source);
  if (!Other) return TPersistent::Assign(Source);
  SetVisible(Other->Visible());
  SetNavigatorButtons(Other->NavigatorButtons());
  SetVisibleItems(Other->VisibleItems());
}

void TDBGridEhScrollBarPanel::SetVisible(bool Value) {
  // Setting the same value again must not cost a new layout.
  if (Value == FVisible) return;
  FVisible = Value;
  Grid()->UpdateGridLayout();
}

// The fallback set repeats the default declared in DescribeProperties; keep the two in step, or a
// bar without a navigator panel would no longer read as having its default.
TNavButtonSetEh TDBGridEhScrollBarPanel::NavigatorButtons() const {
  if (FNavigatorPanel) return FNavigatorPanel->VisibleButtons();
  return {nbFirstEh, nbPriorEh, nbNextEh, nbLastEh, nbInsertEh, nbDeleteEh, nbEditEh, nbPostEh, nbCancelEh,
          nbRefreshEh};
}

void TDBGridEhScrollBarPanel::SetNavigatorButtons(TNavButtonSetEh Value) {
  if (FNavigatorPanel) FNavigatorPanel->SetVisibleButtons(Value);
}

TGridSBItemsEh TDBGridEhScrollBarPanel::VisibleItems() const {
  if (FNavigatorPanel) return FNavigatorPanel->VisibleItems();
  return {gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh};
}

void TDBGridEhScrollBarPanel::SetVisibleItems(TGridSBItemsEh Value) {
  if (FNavigatorPanel) FNavigatorPanel->SetVisibleItems(Value);
}

// ---------------------------------------------------------------------------
// the bars

THorzDBGridEhScrollBar::THorzDBGridEhScrollBar(TCustomGridEh* AGrid, TScrollBarKind AKind)
    : TGridScrollBarEh(AGrid, AKind), FExtraPanel(new TDBGridEhScrollBarPanel(this)) {
  // Matches the published default of true; the vertical bar declares false.
  SetSmoothStep(true);
}

// The extra panel is owned here, but the navigator panel it points to is not deleted with it.
THorzDBGridEhScrollBar::~THorzDBGridEhScrollBar() { delete FExtraPanel; }

void THorzDBGridEhScrollBar::DescribeProperties(TPropertyTable& Props) {
  using T = THorzDBGridEhScrollBar;
  Props.Add("ExtraPanel", &T::ExtraPanel, &T::SetExtraPanel);
  Props.Add("Height", &T::Height, &T::SetHeight).Default(0);
  Props.Add("SmoothStep", &T::SmoothStep, &T::SetSmoothStep).Default(true);
  Props.Add("Tracking", &T::Tracking, &T::SetTracking).Default(true);
  Props.Add("Visible", &T::Visible, &T::SetVisible).Default(true);
  Props.Add("VisibleMode", &T::VisibleMode, &T::SetVisibleMode).Default(sbAutoShowEh);
}

bool THorzDBGridEhScrollBar::ScrollBarRequired() {
  return FExtraPanel->Visible() || TGridScrollBarEh::ScrollBarRequired();
}

// Holds only for a horizontal bar whose extra panel is visible while the vertical bar has size 0.
bool THorzDBGridEhScrollBar::IsKeepMaxSizeInDefault() {
  TCustomGridEh* G = Grid();
  return Kind() == sbHorizontal && FExtraPanel->Visible() && G->VertScrollBar()->Size() == 0;
}

Integer THorzDBGridEhScrollBar::ActualScrollBarBoxSize() {
  const Integer Vert = Grid()->VertScrollBar()->Size();
  // With a vertical size of 12 and an actual size of 17 the box is 12; with 20 or 0 the base class
  // decides.
  if (!IsKeepMaxSizeInDefault() && Vert != 0 && Vert < ActualSize()) return Vert;
  return TGridScrollBarEh::ActualScrollBarBoxSize();
}

void TVertDBGridEhScrollBar::DescribeProperties(TPropertyTable& Props) {
  using T = TVertDBGridEhScrollBar;
  Props.Add("SmoothStep", &T::SmoothStep, &T::SetSmoothStep).Default(false);
  Props.Add("Tracking", &T::Tracking, &T::SetTracking).Default(true);
  Props.Add("Visible", &T::Visible, &T::SetVisible).Default(true);
  Props.Add("VisibleMode", &T::VisibleMode, &T::SetVisibleMode).Default(sbAutoShowEh);
  Props.Add("Width", &T::Width, &T::SetWidth).Default(0);
}

// A bar by record number has room for its thumb from the second record on,
// so the base rule alone would show it over a few records that all fit.
bool TVertDBGridEhScrollBar::ScrollBarRequired() {
  // The checks below can only hide a bar the base rule wants, never show one it refuses.
  if (!TGridScrollBarEh::ScrollBarRequired()) return false;
  auto* G = dynamic_cast<TCustomDBGridEh*>(Grid());
  // Other visibility modes and extended scrolling keep the base answer.
  if (VisibleMode() != sbAutoShowEh || !G || G->IsExtendedScrollingActive()) return true;
  TAxisGridDataLinkEh* Link = G->DataLink();
  TDataSet* DataSet = Link->Active() ? Link->DataSet() : nullptr;
  // With no open dataset there are no records to compare, so the base answer stands.
  if (!DataSet || !DataSet->Active()) return true;
  // With 10 visible data rows, 10 records need no bar and 11 do.
  if (G->SumList()->IsSequenced()) return G->SumList()->RecordCount() > G->GetVisibleDataRowCount();
  // without record numbers: a buffer left part empty holds every record
  return Link->RecordCount() >= Link->BufferCount();
}

// ---------------------------------------------------------------------------
// TGridDataLinkEh

void TGridDataLinkEh::ActiveChanged() {
  // The base class handles the change first, so the bar's parameters are computed from the state
  // it leaves.
  TAxisGridDataLinkEh::ActiveChanged();
  Grid()->UpdateHorzScrollBarParams();
}
