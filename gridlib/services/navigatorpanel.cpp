/*
 * Runs the strip beside a grid's horizontal scroll bar: a record count, ten navigation buttons, an
 * optional search control and a summary of the selection. Dataset notices arrive through
 * TNavDataLinkEh and end in DataChanged, which enables the buttons and refreshes the info boxes. A
 * press goes through NavBtnClick to the grid first and, unless handled there, to the dataset.
 * LayoutButtons places the visible items side by side, while the hosting scroll bar control fits
 * the panel's width and leaves the rest to the bar. InitializeNavigatorPanelEh creates the shared
 * images and installs the hooks; FinalizeNavigatorPanelEh undoes both.
 */
#include "gridlib/services/navigatorpanel.h"

#include "gridlib/base/imageresources.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/gridresimages.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/db/dataset.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/dbctrls/dbctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/messages.h"

using namespace gdi;

namespace {

// The ordinals 0 to 9 of TNavigateBtnEh index NavButtons, the getters in defaultImage and the
// texts in defaultHints, so these have to keep the same length and order.
constexpr Integer NavButtonCount = 10;
// The first button's left before the layout: right of the records-info box
// (24) and its divider (7).
constexpr Integer FirstNavButtonLeft = 31;

// Null before InitializeNavigatorPanelEh and after FinalizeNavigatorPanelEh, so sharedIMList10 and
// the scroll bar control's constructor test it before use.
TDBGridEhRes* SharedNavigatorRes = nullptr;

// Picks the getter by the button's ordinal and calls it on the shared resources. Null when those
// resources do not exist, which leaves the button without a default picture item.
TResourceImageItemEh* defaultImage(TNavigateBtnEh Index) {
  TGridLibImageResources* Res = GetGridLibImageResources();
  if (!Res) return nullptr;
  using Getter = TResourceImageItemEh* (TGridLibImageResources::*)() const;
  static constexpr std::array<Getter, NavButtonCount> Items{
      &TGridLibImageResources::GridScrollBarNavFirstImageItem,  &TGridLibImageResources::GridScrollBarNavPriorImageItem,
      &TGridLibImageResources::GridScrollBarNavNextImageItem,   &TGridLibImageResources::GridScrollBarNavLastImageItem,
      &TGridLibImageResources::GridScrollBarNavInsertImageItem, &TGridLibImageResources::GridScrollBarNavDeleteImageItem,
      &TGridLibImageResources::GridScrollBarNavEditImageItem,   &TGridLibImageResources::GridScrollBarNavPostImageItem,
      &TGridLibImageResources::GridScrollBarNavCancelImageItem, &TGridLibImageResources::GridScrollBarNavRefreshImageItem};
  return (Res->*Items[size_t(Index)])();
}

// The texts stand in the ordinal order of the buttons, since InitHints hands them out by position.
QStringList defaultHints() {
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  return {T->FirstRecordEh,  T->PriorRecordEh, T->NextRecordEh, T->LastRecordEh, T->InsertRecordEh,
          T->DeleteRecordEh, T->EditRecordEh,  T->PostEditEh,   T->CancelEditEh, T->RefreshRecordEh};
}

// A font like the grid's, Delta points larger.
void setGridFont(TCanvas* Canvas, TCustomDBGridEh* Grid, Integer Delta) {
  Canvas->Font()->Assign(Grid->Font());
  Canvas->Font()->SetSize(Grid->Font()->Size() + Delta);
}

// The width of " " + Text + " " in the grid's font Delta points larger, but
// at least the indicator's width when the grid shows one.
Integer infoBoxWidth(TCustomDBGridEh* Grid, const String& Text, Integer Delta) {
  // The bitmap is there for its canvas alone, so text can be measured before the box has anything
  // to paint on.
  TBitmap Measure;
  setGridFont(Measure.Canvas(), Grid, Delta);
  Integer W = Measure.Canvas()->TextWidth(u' ' + Text + u' ');
  if (Grid->Options().Contains(dgIndicator)) W = std::max(W, Grid->CalcIndicatorColWidth());
  return W;
}

// The grid draws its own pictures while the lists are empty (made before
// the image items).
TCustomImageList* sharedIMList10() {
  TCustomImageList* List = SharedNavigatorRes ? SharedNavigatorRes->GetIMList10() : nullptr;
  return List && List->Count() > 0 ? List : nullptr;
}

// Matches the signature of CreateDBGridScrollBarPanelControlProc. The grid is passed as the owner,
// so the control is freed with it at the latest.
TGridScrollBarPanelControlEh* createScrollBarPanelControl(TCustomDBGridEh* Grid, TScrollBarKind Kind) {
  return new TDBGridEhScrollBarPanelControl(Grid, Kind);
}

}  // namespace

// ---------------------------------------------------------------------------
// TDBGridEhRes

TDBGridEhRes::TDBGridEhRes(TComponent* AOwner)
    : TNavImageListsResEh(AOwner, {18, 16, 17, 19, 18, 16}) {
  PopupMenu1 = new TPopupMenu(this);
  Copy1 = new TMenuItem(PopupMenu1);
  Copy1->SetCaption(QStringLiteral("Copy"));
  Copy1->OnClick = TNotifyEvent(this, &TDBGridEhRes::copyClick);
  PopupMenu1->Items()->Add(Copy1);
}

// The text to copy travels in the menu item's Hint, so whoever shows the menu has to set that
// first.
void TDBGridEhRes::copyClick(TObject*) { Clipboard()->SetAsText(Copy1->Hint()); }

// Null outside the span between InitializeNavigatorPanelEh and FinalizeNavigatorPanelEh.
TDBGridEhRes* DBGridEhRes() { return SharedNavigatorRes; }

// ---------------------------------------------------------------------------
// TNavButtonEh

TNavButtonEh::TNavButtonEh(TComponent* AOwner) : TCustomSpeedButtonEh(AOwner) { SetColor(clMenu); }

void TNavButtonEh::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

// Auto-repeat follows nsAllowTimer, so a style without that flag also turns the repeat off again.
void TNavButtonEh::SetNavStyle(TNavButtonStyle Value) {
  FNavStyle = Value;
  SetAutoRepeat(Value.Contains(nsAllowTimer));
}

TDBGridEhNavigatorPanel* TNavButtonEh::panel() const { return dynamic_cast<TDBGridEhNavigatorPanel*>(Parent()); }

void TNavButtonEh::PaintForeground(const TRect& PaintRect, TPoint PressOffset,
                                   const TThemedElementDetails& ThemeDetails) {
  TCustomSpeedButtonEh::PaintForeground(PaintRect, PressOffset, ThemeDetails);
  TDBGridEhNavigatorPanel* Panel = panel();
  // The info boxes and dividers are TNavButtonEh too, and newItem gives them no index of their
  // own. Comparing the index alone could therefore match one of them, so the last test asks
  // whether this very object is the button at that index.
  if (!Panel || !Panel->Focused() || Panel->FocusedButton() != FIndex || Panel->Button(FIndex) != this) return;
  constexpr Integer FocusInset = 3;
  TRect R = ClientRect();
  InflateRect(R, -FocusInset, -FocusInset);
  // While pressed, the focus rectangle shifts one pixel right and down.
  if (State() == bsPressedEh) OffsetRect(R, 1, 1);
  Canvas()->DrawFocusRect(R);
}

// ---------------------------------------------------------------------------
// TNavDataLinkEh

TNavDataLinkEh::TNavDataLinkEh(TDBGridEhNavigatorPanel* ANavigator) : FNavigator(ANavigator) {
  SetVisualControl(true);
}

TNavDataLinkEh::~TNavDataLinkEh() { FNavigator = nullptr; }

void TNavDataLinkEh::ActiveChanged() {
  if (FNavigator) FNavigator->ActiveChanged();
}

void TNavDataLinkEh::DataSetChanged() {
  if (FNavigator) FNavigator->DataChanged();
}

void TNavDataLinkEh::EditingChanged() {
  if (FNavigator) FNavigator->EditingChanged();
}

// ---------------------------------------------------------------------------
// TDBGridEhNavigatorPanel

const TMessageMap& TDBGridEhNavigatorPanel::MessageMap() {
  // Built on the first call and shared by the instances. Gaining and losing focus go to one
  // handler, because both just need the focused button repainted.
  static const TMessageMap Map(TCustomControl::MessageMap(),
                               {
                                   {WM_GETDLGCODE, &TDBGridEhNavigatorPanel::WMGetDlgCode},
                                   {WM_SETFOCUS, &TDBGridEhNavigatorPanel::WMFocusChanged},
                                   {WM_KILLFOCUS, &TDBGridEhNavigatorPanel::WMFocusChanged},
                                   {CM_ENABLEDCHANGED, &TDBGridEhNavigatorPanel::CMEnabledChanged},
                                   {WM_SETTINGCHANGE, &TDBGridEhNavigatorPanel::WMSettingChange},
                                   {CM_PARENTFONTCHANGED, &TDBGridEhNavigatorPanel::CMParentFontChanged},
                               });
  return Map;
}

TDBGridEhNavigatorPanel::TDBGridEhNavigatorPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle Style = ControlStyle();
  Style -= TControlStyle{csAcceptsControls, csSetCaption};
  Style += TControlStyle{csOpaque, csNoDesignVisible};
  SetControlStyle(Style);
  FDataLink = new TNavDataLinkEh(this);
  // Has to be filled before InitButtons, which reads the set for each button's visibility. FHints
  // must likewise exist before InitHints, which reads its count, and InitHints needs the buttons
  // that InitButtons makes.
  for (Integer I = 0; I < NavButtonCount; ++I) FVisibleButtons.Include(TNavigateBtnEh(I));
  FHints = new TStringList();
  FHints->OnChange = TNotifyEvent(this, &TDBGridEhNavigatorPanel::hintsChanged);
  InitButtons();
  InitHints();
  FVisibleItems = TGridSBItemsEh{gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh};
  // Comes after the buttons exist, since automatic sizing leads through CanAutoSize into
  // LayoutButtons.
  SetAutoSize(true);
}

TDBGridEhNavigatorPanel::~TDBGridEhNavigatorPanel() {
  // The link and both string lists belong to the panel and are deleted here. The buttons were
  // created with the panel as their owner, so the component base frees them.
  delete FDataLink;
  delete FHints;
  delete FDefHints;
}

// The link's notices must stop before the buttons go.
void TDBGridEhNavigatorPanel::BeforeDestruction() {
  TCustomControl::BeforeDestruction();
  FDataLink->SetDataSource(nullptr);
}

// The panel sits in the scroll bar control, which sits in the grid, hence two steps up. The result
// is null until both parents are set, so callers check it.
TCustomDBGridEh* TDBGridEhNavigatorPanel::Grid() const {
  return Parent() ? dynamic_cast<TCustomDBGridEh*>(Parent()->Parent()) : nullptr;
}

// Makes an info box or divider: a button that draws itself through OnPaint. It starts with no
// width or height; UpdateInfoPanels measures the info boxes and layoutItem places the item. The
// parent is set last, when the handler and bounds are already in place.
TNavButtonEh* TDBGridEhNavigatorPanel::newItem(Integer X, const TNotifyEvent& OnPaint) {
  auto* Item = new TNavButtonEh(this);
  Item->SetFlat(FFlat);
  Item->SetBounds(X, 0, 0, 0);
  Item->OnPaint = OnPaint;
  Item->SetParent(this);
  return Item;
}

// Creates the items in their left-to-right order at provisional positions that LayoutButtons later
// replaces. With buttons counted as 10 wide from 31, the search divider starts at 131, the
// selection divider at 138 and the selection box at 145.
void TDBGridEhNavigatorPanel::InitButtons() {
  MinBtnSize = TPoint{10, 10};
  const TNotifyEvent PaintInfo(this, &TDBGridEhNavigatorPanel::paintInfoPanel);
  const TNotifyEvent PaintDivider(this, &TDBGridEhNavigatorPanel::paintDivider);
  FRecordsInfoPanel = newItem(0, PaintInfo);
  NavButtonsDivider = newItem(24, PaintDivider);
  Integer X = FirstNavButtonLeft;
  for (Integer I = 0; I < NavButtonCount; ++I) {
    auto* Btn = new TNavButtonEh(this);
    Btn->SetFlat(FFlat);
    Btn->SetIndex(TNavigateBtnEh(I));
    Btn->SetVisible(FVisibleButtons.Contains(TNavigateBtnEh(I)));
    Btn->SetBounds(X, 0, 0, 0);
    Btn->OnDown = TButtonDownEventEh(this, &TDBGridEhNavigatorPanel::navButtonDown);
    Btn->OnMouseDown = TMouseEvent(this, &TDBGridEhNavigatorPanel::btnMouseDown);
    Btn->SetResourceImageItem(defaultImage(TNavigateBtnEh(I)));
    Btn->SetParent(this);
    NavButtons[size_t(I)] = Btn;
    X += MinBtnSize.X;
  }
  // Prior and next repeat while held down. This runs after the loop because Button() looks them up
  // among the buttons just made.
  for (TNavigateBtnEh Repeating : {nbPriorEh, nbNextEh}) Button(Repeating)->SetNavStyle(TNavButtonStyle{nsAllowTimer});
  FindEditDivider = newItem(X, PaintDivider);
  SelectionInfoDivider = newItem(X + 7, PaintDivider);
  FSelectionInfoPanel = newItem(X + 14, PaintInfo);
  FSelectionInfoPanel->OnMouseUp = TMouseEvent(this, &TDBGridEhNavigatorPanel::SelectionInfoPanelMouseUp);
}

// Puts the default text on each button, then lays the custom hints over them by position. An empty
// custom string keeps the default, and strings past the tenth are ignored: a list of an empty
// string and "Back" changes just the second button. Requires the buttons to exist.
void TDBGridEhNavigatorPanel::InitHints() {
  if (!FDefHints) FDefHints = new TStringList();
  FDefHints->Clear();
  const QStringList Defaults = defaultHints();
  for (const String& Hint : Defaults) FDefHints->Add(Hint);
  for (Integer I = 0; I < NavButtonCount; ++I) NavButtons[size_t(I)]->SetHint(Defaults[I]);
  for (Integer I = 0; I < std::min(FHints->Count(), NavButtonCount); ++I)
    if (!FHints->Strings(I).isEmpty()) NavButtons[size_t(I)]->SetHint(FHints->Strings(I));
}

void TDBGridEhNavigatorPanel::hintsChanged(TObject*) { InitHints(); }

TStrings* TDBGridEhNavigatorPanel::Hints() const { return FHints; }

void TDBGridEhNavigatorPanel::SetHints(TStrings* Value) {
  // A list equal to the defaults is kept as an empty one. Stored as custom hints, those texts
  // would stay in the old language when WMSettingChange rebuilds the defaults.
  if (Value->Text() == FDefHints->Text())
    FHints->Clear();
  else
    FHints->Assign(Value);
}

void TDBGridEhNavigatorPanel::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  FDataLink->SetDataSource(Value);
  // During loading the button states are left alone; CreateWnd brings them up to date later.
  if (!ComponentState().Contains(csLoading)) ActiveChanged();
  // Asks for the opRemove notice by which Notification drops a data source that is freed first.
  if (Value) Value->FreeNotification(this);
}

void TDBGridEhNavigatorPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Goes through the setter rather than clearing a pointer, so the buttons are updated for the
  // lost source as well.
  if (FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
  // a list freed while held is let go, as a data source is
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
}

void TDBGridEhNavigatorPanel::SetVisibleButtons(TNavButtonSetEh Value) {
  FVisibleButtons = Value;
  UpdateItemsVisibility();
}

void TDBGridEhNavigatorPanel::SetVisibleItems(TGridSBItemsEh Value) {
  FVisibleItems = Value;
  UpdateItemsVisibility();
  // The grid is repainted as well as the panel.
  if (TCustomDBGridEh* G = Grid()) G->Invalidate();
}

void TDBGridEhNavigatorPanel::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  for (TNavButtonEh* Btn : NavButtons) Btn->SetFlat(Value);
}

void TDBGridEhNavigatorPanel::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  if (HandleAllocated()) Invalidate();
}

// The host's Resize refits this panel and gives the scroll bar the remaining width. Does nothing
// while the panel has no such parent, as during construction.
void TDBGridEhNavigatorPanel::resizeOwner() {
  if (auto* Owner = dynamic_cast<TDBGridEhScrollBarPanelControl*>(Parent())) Owner->Resize();
}

// The list is borrowed, not owned: the panel never deletes it, and the free notification lets
// Notification clear the pointer.
void TDBGridEhNavigatorPanel::SetImages(TCustomImageList* Value) {
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateItemsVisibility();
}

void TDBGridEhNavigatorPanel::SetDisabledImages(TCustomImageList* Value) {
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateItemsVisibility();
}

// Derives the visibility of the items from the two sets and then passes the new widths on. The
// dividers come after the buttons because they depend on whether any button is shown, and the
// owner is resized after the info boxes have been measured.
void TDBGridEhNavigatorPanel::UpdateItemsVisibility() {
  FRecordsInfoPanel->SetVisible(FVisibleItems.Contains(gsbiRecordsInfoEh));
  bool AnyButton = false;
  for (TNavButtonEh* Btn : NavButtons) {
    // Without gsbiNavigator no button shows, whatever FVisibleButtons holds.
    Btn->SetVisible(FVisibleButtons.Contains(Btn->Index()) && FVisibleItems.Contains(gsbiNavigator));
    AnyButton = AnyButton || Btn->Visible();
  }
  // A divider is shown only between two neighbours: this one needs the record count and a button,
  // the next one a search control with something before it.
  NavButtonsDivider->SetVisible(FRecordsInfoPanel->Visible() && AnyButton);
  FindEditDivider->SetVisible(FSearchPanelControl && (AnyButton || FRecordsInfoPanel->Visible()));
  UpdateInfoPanels();
  resizeOwner();
  Invalidate();
}

// Places one item at the running edge X and moves the edge past it. With X at 100 and a width of
// 30, left-to-right puts the item at 100 and leaves X at 130; right-to-left first moves X to 70
// and puts the item there. A hidden item shrinks to nothing and leaves X alone.
void TDBGridEhNavigatorPanel::layoutItem(TControl* Item, bool Shown, Integer Width, Integer& X, Integer H,
                                         bool RightToLeft) {
  if (!Shown) {
    Item->SetBounds(0, 0, 0, 0);
    return;
  }
  if (RightToLeft) X -= Width;
  Item->SetBounds(X, 0, Width, H);
  if (!RightToLeft) X += Width;
}

// Places the items one after another, from the left edge or, under right-to-left, from the right
// one. Buttons are square, so H is also their width. The incoming value of W is not read; on
// return it holds the width used: with a client width of 300 and X ending at 120 under
// right-to-left, that is 180.
void TDBGridEhNavigatorPanel::LayoutButtons(Integer& W, Integer H) {
  // A layout can be asked for while the form is loading or before InitButtons has run; W then
  // stays as it was.
  if (ComponentState().Contains(csLoading) || !NavButtons[0]) return;
  ButtonWidth = H;
  const bool RightToLeft = UseRightToLeftAlignment();
  Integer X = RightToLeft ? ClientWidth() : 0;
  layoutItem(FRecordsInfoPanel, FRecordsInfoPanel->Visible(), FRecordsInfoPanel->Width(), X, H, RightToLeft);
  layoutItem(NavButtonsDivider, NavButtonsDivider->Visible(), DividerWidth(), X, H, RightToLeft);
  // under right-to-left the arrows read last, next, prior, first
  static constexpr std::array<TNavigateBtnEh, 4> MirroredArrows{nbLastEh, nbNextEh, nbPriorEh, nbFirstEh};
  // Right-to-left placement starts at the right edge, so nbLastEh lands rightmost and the four
  // arrows still appear as first, prior, next, last from left to right.
  for (Integer I = 0; I < NavButtonCount; ++I) {
    TNavButtonEh* Btn = RightToLeft && I < 4 ? Button(MirroredArrows[size_t(I)]) : NavButtons[size_t(I)];
    // A hidden button is parked just past the right edge at its normal size and does not move X.
    if (Btn->Visible())
      layoutItem(Btn, true, ButtonWidth, X, H, RightToLeft);
    else
      Btn->SetBounds(Width() + 1, 0, ButtonWidth, Height());
  }
  layoutItem(FindEditDivider, FindEditDivider->Visible(), DividerWidth(), X, H, RightToLeft);
  if (searchControlShown())
    layoutItem(FSearchPanelControl->Control(), true, searchControlWidth(H), X, H, RightToLeft);
  layoutItem(SelectionInfoDivider, SelectionInfoDivider->Visible(), SelectionInfoDivider->Width(), X, H,
             RightToLeft);
  // Uses the divider's visibility because UpdateInfoPanels shows and hides the two together.
  layoutItem(FSelectionInfoPanel, SelectionInfoDivider->Visible(), FSelectionInfoPanel->Width(), X, H, RightToLeft);
  W = RightToLeft ? ClientWidth() - X : X;
}

// The panel keeps the size its owner gives it; an automatic size only lays
// the items out for the size asked.
bool TDBGridEhNavigatorPanel::CanAutoSize(int& NewWidth, int& NewHeight) {
  // W is a scratch value: the requested width and height are passed back unchanged.
  Integer W = NewWidth - 1;
  LayoutButtons(W, NewHeight - 1);
  return true;
}

void TDBGridEhNavigatorPanel::Resize() {
  TCustomControl::Resize();
  Integer W = Width() - 1;
  LayoutButtons(W, Height() - 1);
}

// The buttons' states wait for the grid's window, so a dataset opened before
// the form showed gets them here.
void TDBGridEhNavigatorPanel::CreateWnd() {
  TCustomControl::CreateWnd();
  // Follows the base call because the info boxes are measured only once the window exists; the
  // layout then uses the measured widths.
  ActiveChanged();
  UpdateInfoPanels();
  Integer W = Width() - 1;
  LayoutButtons(W, Height() - 1);
  resizeOwner();
}

// Adds up the visible items as LayoutButtons would place them, taking the client height as the
// width of a button. A record count 40 wide and ten buttons at height 17 give 210, to which the
// visible dividers, the selection box and the search control are added. The last step adds the
// difference between the full and the client width. Zero before the window exists.
Integer TDBGridEhNavigatorPanel::OptimalWidth() {
  if (!HandleAllocated()) return 0;
  Integer W = 0;
  if (FRecordsInfoPanel->Visible()) W += FRecordsInfoPanel->Width();
  if (NavButtonsDivider->Visible()) W += DividerWidth();
  for (TNavButtonEh* Btn : NavButtons)
    if (Btn->Visible()) W += ClientHeight();
  if (FSelectionInfoPanel->Visible()) W += FSelectionInfoPanel->Width() + SelectionInfoDivider->Width();
  if (FindEditDivider->Visible()) W += DividerWidth();
  if (searchControlShown()) W += searchControlWidth(ClientHeight());
  return W + Width() - ClientWidth();
}

bool TDBGridEhNavigatorPanel::searchControlShown() const {
  return FSearchPanelControl && FSearchPanelControl->Visible();
}

// The search edit gets a fixed share of the strip: four buttons' worth
// beside room for a word or two.
Integer TDBGridEhNavigatorPanel::searchControlWidth(Integer H) { return 4 * H + 120; }

// The previous control is taken off the panel but not deleted, and null simply removes it. The
// visibility update then decides afresh on the search divider.
void TDBGridEhNavigatorPanel::SetSearchPanelControl(IDBGridSearchPanelControlEh* Value) {
  if (Value == FSearchPanelControl) return;
  if (FSearchPanelControl) FSearchPanelControl->Control()->SetParent(nullptr);
  FSearchPanelControl = Value;
  if (FSearchPanelControl) FSearchPanelControl->Control()->SetParent(this);
  UpdateItemsVisibility();
}

// Sets the optimal width, limited by what the host can spare and never below zero: an optimum of
// 300 with a limit of 180 gives 180.
void TDBGridEhNavigatorPanel::ResetWidth() {
  Integer W = OptimalWidth();
  if (auto* Owner = dynamic_cast<TGridScrollBarPanelControlEh*>(Parent()))
    W = std::min(W, Owner->MaxSizeForExtraPanel());
  SetWidth(std::max(W, 0));
}

// Measures the two info boxes and shows the selection box just when it has a text. Without a
// window nothing can be measured, so the selection box stays hidden until CreateWnd calls this
// again.
void TDBGridEhNavigatorPanel::UpdateInfoPanels() {
  if (FRecordsInfoPanel->Visible() && HandleAllocated()) {
    const Integer OldWidth = FRecordsInfoPanel->Width();
    FRecordsInfoPanel->SetWidth(GetRecordsInfoWidth());
    FRecordsInfoPanel->Invalidate();
    // The owner is resized only when the count's width has changed, so a data notice that keeps
    // it, such as 120 becoming 121 in equally wide digits, costs just a repaint.
    if (OldWidth != FRecordsInfoPanel->Width()) resizeOwner();
  }
  if (!FVisibleItems.Contains(gsbiSelAggregationInfoEh) || !HandleAllocated()) {
    FSelectionInfoPanel->SetVisible(false);
    SelectionInfoDivider->SetVisible(false);
    Invalidate();
    return;
  }
  // Kept in a field because the measuring below and the later painting both read it, so the box is
  // as wide as the text drawn in it. It has to be set before GetSelectionInfoWidth is called.
  FSelectionInfoPanelText = GetSelectionInfoPanelText();
  const bool Shown = !FSelectionInfoPanelText.isEmpty();
  FSelectionInfoPanel->SetVisible(Shown);
  SelectionInfoDivider->SetVisible(Shown);
  SelectionInfoDivider->SetWidth(Shown ? DividerWidth() : 0);
  FSelectionInfoPanel->SetWidth(GetSelectionInfoWidth());
  FSelectionInfoPanel->Invalidate();
  ResetWidth();
}

// Gives the record count, with the number of selected rows in brackets if there are any: 120
// records with 3 selected read "120 (3)". Empty while the grid's link is inactive.
String TDBGridEhNavigatorPanel::GetRecordsInfoText() {
  TCustomDBGridEh* G = Grid();
  if (!G || !G->DataLink()->Active()) return {};
  String Text = IntToStr(G->SumList()->RecordCount());
  const Integer Selected = G->Selection()->Rows()->Count();
  if (Selected > 0) Text += QStringLiteral(" (") + IntToStr(Selected) + u')';
  return Text;
}

Integer TDBGridEhNavigatorPanel::GetRecordsInfoWidth() {
  TCustomDBGridEh* G = Grid();
  if (!G || !G->DataLink()->Active() || !G->DataLink()->DataSet()) return 0;
  // The same reduction by one point is used in paintInfoPanel; the two must agree or the text will
  // not fit its box.
  return infoBoxWidth(G, GetRecordsInfoText(), -1);
}

Integer TDBGridEhNavigatorPanel::GetSelectionInfoWidth() {
  TCustomDBGridEh* G = Grid();
  if (!G || !G->DataLink()->Active()) return 0;
  return infoBoxWidth(G, FSelectionInfoPanelText, 0);
}

// Paints both info boxes and tells them apart by the sender. The record count is built anew on
// each paint, while the selection text is the one UpdateInfoPanels stored. With an inactive link
// the box stays empty.
void TDBGridEhNavigatorPanel::paintInfoPanel(TObject* Sender) {
  TCustomDBGridEh* G = Grid();
  auto* Box = static_cast<TNavButtonEh*>(Sender);
  if (!G || !G->DataLink()->Active()) return;
  const bool Records = Box == FRecordsInfoPanel;
  TCanvas* C = Box->Canvas();
  setGridFont(C, G, Records ? -1 : 0);
  C->Font()->SetColor(G->Font()->Color());
  // A clear brush keeps the text from painting a background over what the button has drawn.
  C->Brush()->SetStyle(bsClear);
  TRect R{0, 0, Box->Width(), Box->Height()};
  if (Records) InflateRect(R, -1, 0);
  Cardinal Flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  const String Text = Records ? GetRecordsInfoText() : FSelectionInfoPanelText;
  DrawText(C->Handle(), reinterpret_cast<const Char*>(Text.utf16()), Integer(Text.size()), &R, Flags);
}

void TDBGridEhNavigatorPanel::paintDivider(TObject* Sender) {
  auto* Divider = static_cast<TNavButtonEh*>(Sender);
  TCanvas* C = Divider->Canvas();
  C->Pen()->SetColor(FBorderColor);
  C->MoveTo(0, 0);
  // LineTo leaves out its end point, so the line covers rows 0 to Height - 1.
  C->LineTo(0, Divider->Height());
}

void TDBGridEhNavigatorPanel::Paint() {
  TCustomDBGridEh* G = Grid();
  const TRect R = ClientRect();
  if (G && G->Flat()) {
    GridFillGradientEh(G, Canvas(), R, G->Color(), G->FixedColor());
  } else {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(R);
  }
  // the top and right border lines
  Canvas()->Pen()->SetColor(FBorderColor);
  // Starts at the top left, runs along the top and turns down at the last column, which is Right -
  // 1 because Right itself lies outside the rectangle.
  Canvas()->MoveTo(R.Left, R.Top);
  Canvas()->LineTo(R.Right - 1, R.Top);
  Canvas()->LineTo(R.Right - 1, R.Bottom);
}

// Without a grid the answer is no, and runDeleteAction then deletes without asking.
bool TDBGridEhNavigatorPanel::CheckConfirmDelete() {
  TCustomDBGridEh* G = Grid();
  return G && G->Options().Contains(dgConfirmDelete);
}

bool TDBGridEhNavigatorPanel::DataSetActive() {
  return FDataLink->Active() && FDataLink->DataSet() && FDataLink->DataSet()->Active();
}

// Works out each button's state from the link, the dataset and the grid's permissions, then
// refreshes the info boxes. Nothing happens before the grid has its window; CreateWnd makes up for
// that through ActiveChanged.
void TDBGridEhNavigatorPanel::DataChanged() {
  TCustomDBGridEh* G = Grid();
  if (ComponentState().Contains(csDestroying) || !G || !G->HandleAllocated()) return;
  // D may be null when this is false, so the tests on D below come after On in each condition.
  const bool On = Enabled() && DataSetActive();
  TDataSet* D = FDataLink->DataSet();
  const bool Modifiable = On && D->CanModify() && !G->ReadOnly();
  const TDBGridEhAllowedOperations Allowed = G->AllowedOperations();
  // group rows and group footers take no record operations
  TGroupDataTreeNodeEh* Node = G->CurDataNode();
  const bool RecordRow = !Node || Node->NodeType() == dntDataSetRecordEh;
  const bool Bof = On && D->Bof();
  const bool Eof = On && D->Eof();
  Button(nbFirstEh)->SetEnabled(On && !Bof);
  Button(nbPriorEh)->SetEnabled(On && !Bof);
  Button(nbNextEh)->SetEnabled(On && !Eof);
  Button(nbLastEh)->SetEnabled(On && !Eof);
  // Bof and Eof together mean an empty dataset, where there is nothing to delete.
  Button(nbDeleteEh)->SetEnabled(Modifiable && Allowed.Contains(alopDeleteEh) && !(Bof && Eof) && RecordRow);
  // Either permission is enough, since NavBtnClick appends when inserting is not allowed.
  const bool CanInsert =
      Modifiable && (Allowed.Contains(alopInsertEh) || Allowed.Contains(alopAppendEh)) && RecordRow;
  Button(nbInsertEh)->SetEnabled(CanInsert);
  bool CanEdit = Modifiable && !FDataLink->Editing() && Allowed.Contains(alopUpdateEh) && RecordRow;
  // without a current record there is nothing to edit
  if (!CanInsert && On && D->IsEmpty()) CanEdit = false;
  // On an empty dataset, editing is ruled out only if inserting is ruled out too.
  Button(nbEditEh)->SetEnabled(CanEdit);
  Button(nbPostEh)->SetEnabled(Modifiable && FDataLink->Editing());
  Button(nbCancelEh)->SetEnabled(Modifiable && FDataLink->Editing());
  // Stays enabled even for a read-only dataset; ActiveChanged turns it off with the others when
  // the link is inactive.
  Button(nbRefreshEh)->SetEnabled(true);
  UpdateInfoPanels();
}

// The edit, post and cancel buttons depend on the link's editing state, so the full pass is run
// again.
void TDBGridEhNavigatorPanel::EditingChanged() { DataChanged(); }

// An active link gets the detailed states from DataChanged. With an inactive link or a disabled
// panel the buttons all go off, including refresh, which DataChanged would leave on.
void TDBGridEhNavigatorPanel::ActiveChanged() {
  if (Enabled() && FDataLink->Active()) {
    DataChanged();
    EditingChanged();
    return;
  }
  for (TNavButtonEh* Btn : NavButtons) Btn->SetEnabled(false);
}

void TDBGridEhNavigatorPanel::CMEnabledChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  // Enabled() is part of the test in ActiveChanged, so switching the panel on or off has to set
  // the buttons again.
  if (!ComponentState().Contains(csLoading)) ActiveChanged();
}

// Acts when the button goes down, not on release, which also lets a held prior or next button
// repeat.
void TDBGridEhNavigatorPanel::navButtonDown(TObject* Sender, bool&, bool&) {
  NavBtnClick(static_cast<TNavButtonEh*>(Sender)->Index());
}

// Runs a button's action in a fixed order: BeforeAction, the grid's own handler, the dataset call
// unless the grid reported it handled, then OnNavClick. Without an active source the action is
// skipped but OnNavClick still fires. In the designer both events are held back.
void TDBGridEhNavigatorPanel::NavBtnClick(TNavigateBtnEh Index) {
  TDataSource* Source = DataSource();
  const bool Designing = ComponentState().Contains(csDesigning);
  if (Source && Source->State() != dsInactive) {
    if (BeforeAction && !Designing) BeforeAction(this, Index);
    bool Handled = false;
    TCustomDBGridEh* G = Grid();
    if (G) G->NavigatorPanelButtonClick(Index, Handled);
    TDataSet* D = Source->DataSet();
    if (!Handled) {
      switch (Index) {
        case nbFirstEh: D->First(); break;
        case nbPriorEh: D->Prior(); break;
        case nbNextEh: D->Next(); break;
        case nbLastEh: D->Last(); break;
        case nbEditEh: D->Edit(); break;
        case nbPostEh: D->Post(); break;
        case nbCancelEh: D->Cancel(); break;
        case nbRefreshEh: D->Refresh(); break;
        case nbInsertEh:
          // The button is enabled when either inserting or appending is allowed, so a grid that
          // does not allow inserting gets an append instead. Without a grid the dataset inserts
          // directly.
          if (G && G->AllowedOperations().Contains(alopInsertEh))
            G->DataInsert();
          else if (G)
            G->DataAppend();
          else
            D->Insert();
          break;
        case nbDeleteEh: runDeleteAction(D); break;
      }
    }
  }
  if (OnNavClick && !Designing) OnNavClick(this, Index);
}

// Deletes the whole selection when rows are marked or everything is selected, and otherwise just
// the current record. The question below is asked for the single record; for a selection, control
// passes to DBGridEhDeleteSelection before reaching it.
void TDBGridEhNavigatorPanel::runDeleteAction(TDataSet* DataSet) {
  TCustomDBGridEh* G = Grid();
  const TDBGridEhSelectionType Kind = G ? G->Selection()->SelectionType() : gstNon;
  // Without a grid Kind is gstNon, so neither this line nor the call below touches a null G.
  const bool RowSelection = Kind == gstRecordBookmarks && G->Selection()->Rows()->Count() > 0;
  if (RowSelection || Kind == gstAll) {
    DBGridEhDeleteSelection(G, /*ForceAll=*/false);
    return;
  }
  if (CheckConfirmDelete() &&
      MessageDlg(QString::fromLatin1(DBCtrlConsts::SDeleteRecordQuestion), mtConfirmation, mbOKCancel, 0) == mrCancel)
    return;
  DataSet->Delete();
}

void TDBGridEhNavigatorPanel::btnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  const TNavigateBtnEh Old = FFocusedButton;
  if (TCustomDBGridEh* G = Grid()) G->AcquireFocusOnRequest();
  // Set before SetFocus, because the focus message makes WMFocusChanged repaint the button named
  // here.
  FFocusedButton = static_cast<TNavButtonEh*>(Sender)->Index();
  if (TabStop() && !Focused() && CanFocus()) {
    SetFocus();
    return;
  }
  // The panel had the focus already, so no focus message will come; the old and the new button are
  // repainted here to move the focus rectangle.
  if (TabStop() && Focused() && Old != FFocusedButton) {
    Button(Old)->Invalidate();
    Button(FFocusedButton)->Invalidate();
  }
}

// Both buttons are repainted because the focus rectangle is drawn by the button that
// FFocusedButton names.
void TDBGridEhNavigatorPanel::moveFocus(TNavigateBtnEh NewFocus) {
  if (NewFocus == FFocusedButton) return;
  const TNavigateBtnEh Old = FFocusedButton;
  FFocusedButton = NewFocus;
  Button(Old)->Invalidate();
  Button(NewFocus)->Invalidate();
}

// The arrow keys step over hidden buttons, and space clicks the focused button if it is enabled.
void TDBGridEhNavigatorPanel::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const Integer Current = Integer(FFocusedButton);
  if (Key == VK_LEFT) {
    Integer I = Current - 1;
    while (I >= 0 && !NavButtons[size_t(I)]->Visible()) --I;
    moveFocus(I >= 0 ? TNavigateBtnEh(I) : nbFirstEh);
  } else if (Key == VK_RIGHT) {
    Integer I = Current + 1;
    while (I < NavButtonCount && !NavButtons[size_t(I)]->Visible()) ++I;
    // With no visible button further right the focus stays where it is. From button 3, with 4 and
    // 5 hidden, it goes to 6.
    if (I < NavButtonCount) moveFocus(TNavigateBtnEh(I));
  } else if (Key == VK_SPACE && Button(FFocusedButton)->Enabled()) {
    Button(FFocusedButton)->PerformClick();
  }
}

// Without this answer a dialog would take the arrow keys for moving between controls, and KeyDown
// would not see them.
void TDBGridEhNavigatorPanel::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// The language's texts changed: the default hints follow.
void TDBGridEhNavigatorPanel::WMSettingChange(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  // Custom hints survive this, as InitHints lays them over the new defaults.
  InitHints();
}

void TDBGridEhNavigatorPanel::CMParentFontChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  // The search edit takes the grid's font, not the panel's.
  if (TCustomDBGridEh* G = Grid(); G && FSearchPanelControl) FSearchPanelControl->SetEditFont(G->Font());
}

void TDBGridEhNavigatorPanel::WMFocusChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  Button(FFocusedButton)->Invalidate();
}

// ---------------------------------------------------------------------------
// TDBGridEhScrollBarPanelControl

TDBGridEhScrollBarPanelControl::TDBGridEhScrollBarPanelControl(TComponent* AOwner, TScrollBarKind AKind)
    : TGridScrollBarPanelControlEh(AOwner, AKind) {
  // Created for a vertical bar as well, just not shown there, so the methods below can use
  // FExtraPanel without a null check.
  FExtraPanel = new TDBGridEhNavigatorPanel(this);
  FExtraPanel->SetBevelEdges(TBevelEdges{beTop, beRight});
  FExtraPanel->SetBevelInner(bvNone);
  FExtraPanel->SetBevelOuter(bvRaised);
  FExtraPanel->SetBevelKind(bkFlat);
  FExtraPanel->SetVisible(AKind == sbHorizontal);
  FExtraPanel->SetFlat(true);
  // Without the shared resources the panel gets no image lists, and the buttons keep the picture
  // items from defaultImage.
  if (SharedNavigatorRes) {
    FExtraPanel->SetImages(SharedNavigatorRes->GetIMList10());
    FExtraPanel->SetDisabledImages(SharedNavigatorRes->GetIMList10Disabled());
  }
  FExtraPanel->SetParentColor(true);
  FExtraPanel->SetDoubleBuffered(true);
  // The parent is set after the images: until then resizeOwner finds no host, so those setters
  // cannot resize this control while it is still being built.
  FExtraPanel->SetParent(this);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
}

// The grid's extra panel must not reach a navigator that is going.
void TDBGridEhScrollBarPanelControl::BeforeDestruction() {
  if (auto* G = dynamic_cast<TCustomDBGridEh*>(Owner()); G && Kind() == sbHorizontal)
    if (auto* Bar = dynamic_cast<THorzDBGridEhScrollBar*>(G->HorzScrollBar())) Bar->ExtraPanel()->SetNavigatorPanel(nullptr);
  TGridScrollBarPanelControlEh::BeforeDestruction();
}

// Resize runs for both kinds, but the info boxes are refreshed just where the panel can show.
void TDBGridEhScrollBarPanelControl::GridSelectionChanged() {
  if (Kind() == sbHorizontal) FExtraPanel->UpdateInfoPanels();
  Resize();
}

void TDBGridEhScrollBarPanelControl::DataSetChanged() { FExtraPanel->DataChanged(); }

// A vertical bar ignores the call. The control is resized only when the panel appears or
// disappears; a new data source updates the button states through the setter.
void TDBGridEhScrollBarPanelControl::UpdateNavigator(bool Visible, TDataSource* DataSource, TColor BorderColor) {
  if (Kind() != sbHorizontal) return;
  if (FExtraPanel->Visible() != Visible) {
    FExtraPanel->SetVisible(Visible);
    Resize();
  }
  FExtraPanel->SetDataSource(DataSource);
  FExtraPanel->SetBorderColor(BorderColor);
}

// Values 0 to 9 with a page of 10 give 9 < 10 and disable the bar; a maximum of 10 enables it.
void TDBGridEhScrollBarPanelControl::SetParams(Integer APosition, Integer AMin, Integer AMax, Integer APageSize) {
  TScrollBar* Bar = ScrollBar();
  // a range the page covers disables the bar and keeps its position
  if (AMin >= AMax || AMax - AMin < APageSize) {
    Bar->SetEnabled(false);
    return;
  }
  Bar->SetEnabled(true);
  Bar->SetPageSize(APageSize);
  Bar->SetParams(APosition, AMin, AMax);
  // Given again after the new range, so the final page size is set with that range in place.
  Bar->SetPageSize(APageSize);
}

void TDBGridEhScrollBarPanelControl::Invalidate() {
  TGridScrollBarPanelControlEh::Invalidate();
  // A child window is not repainted along with its parent, so the bar and the panel are each told.
  for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->Invalidate();
}

// Divides the width between the panel and the scroll bar. With a client width of 500 and a panel
// of 210, the bar gets 290: at 210 beside the panel, or at 0 with the panel at 290 under
// right-to-left. With a hidden panel, the base class's layout stands.
void TDBGridEhScrollBarPanelControl::Resize() {
  TGridScrollBarPanelControlEh::Resize();
  if (!HandleAllocated() || !FExtraPanel->Visible()) return;
  TScrollBar* Bar = ScrollBar();
  if (!UseRightToLeftAlignment()) {
    // The height goes first because OptimalWidth takes the width of a button from it; ResetWidth
    // then finds the matching width.
    FExtraPanel->SetBounds(0, 0, FExtraPanel->Width(), Height());
    FExtraPanel->ResetWidth();
    const Integer NavWidth = FExtraPanel->Width();
    Bar->SetBounds(NavWidth, Bar->Top(), ClientWidth() - NavWidth, Bar->Height());
  } else {
    FExtraPanel->ResetWidth();
    Bar->SetBounds(0, Bar->Top(), ClientWidth() - FExtraPanel->Width(), Bar->Height());
    FExtraPanel->SetBounds(Bar->Width(), 0, FExtraPanel->Width(), Height());
  }
}

// ---------------------------------------------------------------------------

void InitializeNavigatorPanelEh() {
  // a nested start-up keeps the resources it finds
  if (!SharedNavigatorRes) SharedNavigatorRes = new TDBGridEhRes(nullptr);
  // From here on the grid code can create these controls and ask for the shared pictures, so the
  // resources have to exist first.
  CreateDBGridScrollBarPanelControlProc = &createScrollBarPanelControl;
  GetGridResIMList10Proc = &sharedIMList10;
}

void FinalizeNavigatorPanelEh() {
  // The hooks go before the resources, so nothing can ask through them for pictures that are being
  // freed.
  GetGridResIMList10Proc = nullptr;
  CreateDBGridScrollBarPanelControlProc = nullptr;
  if (SharedNavigatorRes) SharedNavigatorRes->Free();
  // Cleared after the free, so a later start-up creates new resources and sharedIMList10 answers
  // null.
  SharedNavigatorRes = nullptr;
}
