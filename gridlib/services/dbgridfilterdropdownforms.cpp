/*
 * Runs the drop-down in which a data grid column is filtered by checked values, with menu rows for
 * sorting, clearing and the custom dialog above the list. One form is shared, so a column is set
 * on it first, and the visible rows and the cap on checked values are then worked out from that
 * column's grid and dataset. A clicked row closes the form and then runs a shared behaviour
 * object, which finds the column again through the list's form. Start-up must create these
 * behaviours before the form is first made, because the constructor hands them to the rows.
 */
#include "gridlib/services/dbgridfilterdropdownforms.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfilterlistitems.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/dbgridunit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/services/datasetfeatures.h"
#include "platform/db/datasource.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/dialogs.h"

#include <array>

using namespace gdi;
namespace dd = dbgridfilterdropdown;

namespace {

// Height of the separator rows; the other rows take FMenuItemHeight.
constexpr Integer LineHeight = 5;

// Set by GetGlobalRef and reset by the form's destructor, so it does not dangle when the owning
// application frees the form first.
TDBGridFilterDropDownForm* SharedForm = nullptr;

// Sort up, sort down, clear the filter, clear the column's filter, dialog.
std::array<TDDFormGridFilterListboxItemEh*, 5> SharedItems{};

TCustomDBGridEh* gridOf(TColumnEh* Column) { return Column ? Column->Grid() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// the menu rows

void TDBGridMenuButtonEh::Paint() {
  // The inherited painting comes first, so that the marker is drawn on top of it. The marker gets
  // a square as wide as the row is high: in a row 150 wide and 20 high it spans 0 to 20, or 130 to
  // 150 when read right to left.
  TMenuButtonEh::Paint();
  if (FSortState == smNoneEh) return;
  const Integer Side = Height();
  const bool RightToLeft = Parent() && Parent()->UseRightToLeftAlignment();
  DrawSortMarker(RightToLeft ? TRect(Width() - Side, 0, Width(), Side) : TRect(0, 0, Side, Side));
}

void TDBGridMenuButtonEh::DrawSortMarker(const TRect& ARect) {
  if (FSortState != smDownEh && FSortState != smUpEh) return;
  // The static cast relies on makeMenuButton, which gives each row this form class as its
  // drop-down form. Without a column there is no grid to take the marker style from, and nothing
  // is drawn.
  TCustomDBGridEh* Grid = DropDownForm() ? gridOf(static_cast<TDBGridFilterDropDownForm*>(DropDownForm())->Column())
                                         : nullptr;
  if (!Grid) return;
  TDBGridEhStyle* Style = Grid->Style() ? Grid->Style() : GetDefaultDBGridEhStyle();
  if (!Style) return;
  const TSortMarkerStyleEh MarkerStyle = Grid->TitleParams()->SortMarkerStyle();
  const TSize Size = Style->GetSortMarkerSize(Canvas(), MarkerStyle);
  // Centres the marker in the square: 8 wide in a square from 0 to 20 starts at (0 + 20 - 8) / 2 =
  // 6.
  const Integer Left = (ARect.Left + ARect.Right - Size.cx) / 2;
  const Integer Top = (ARect.Top + ARect.Bottom - Size.cy) / 2;
  Style->DrawSortMarker(Canvas(), MarkerStyle, Grid, FSortState, /*Selected=*/false,
                        TRect(Left, Top, Left + Size.cx - 1, Top + Size.cy - 1));
}

// Gives nil when the list belongs to another kind of form, so callers must test the result.
TColumnEh* TDDFormGridFilterListboxItemEh::GetColumn(TCustomListboxEh* Listbox) {
  auto* Form = dynamic_cast<TDBGridFilterDropDownForm*>(GetDropDownForm(Listbox));
  return Form ? Form->Column() : nullptr;
}

void TDDFormListboxItemEhSort::Execute(TCustomListboxEh* Listbox, Integer, TPoint, TShiftState) {
  TColumnEh* Column = GetColumn(Listbox);
  if (!Column) return;
  TCustomDBGridEh* Grid = gridOf(Column);
  // opened from a grouping level's box: the level sorts, not the column
  if (TGridDataGroupLevelEh* Level = Grid ? Grid->InTitleFilterListboxGroupLevel() : nullptr) {
    SortGroupLevelByMarker(Level, FSortState);
    return;
  }
  // The marker is only recorded on the title here; the grid acts on it when told through
  // SortMarkingChanged, so the order of the two calls matters.
  Column->Title()->SetSortMarker(FSortState);
  if (Grid) Grid->SortMarkingChanged();
}

void TDDFormListboxItemEhSpec::Execute(TCustomListboxEh* Listbox, Integer, TPoint, TShiftState) {
  TColumnEh* Column = GetColumn(Listbox);
  TCustomDBGridEh* Grid = gridOf(Column);
  // Also covers a nil Column, since gridOf then gives nil; the cases below use Column without a
  // further test.
  if (!Grid) return;
  switch (FType) {
    case dd::ptFilterSpecItemClearFilter:
      Grid->ClearFilter();
      Grid->ApplyFilter();
      break;
    case dd::ptFilterSpecItemClearColumnFilter:
      Column->STFilter()->SetExpressionStr(String());
      Grid->ApplyFilter();
      break;
    case dd::ptFilterSpecItemDialog:
      // The filter is applied only when the dialog reports success and the grid applies filters
      // instantly. The focus goes back to the grid either way.
      if (ShowSimpleFilterDialogProc && ShowSimpleFilterDialogProc(Column) && Grid->STFilterInstantApply())
        Grid->ApplyFilter();
      if (Grid->CanFocus()) Grid->SetFocus();
      break;
    case dd::ptFilterApply:
      if (auto* Form = dynamic_cast<TDBGridFilterDropDownForm*>(GetDropDownForm(Listbox))) {
        // The value list and its check flags are handed over as a pair, so both must come from the
        // same form.
        Column->STFilter()->SetExpressionFromCheckedList(Form->BaseList(), Form->ListValuesCheckingState());
        Grid->ApplyFilter();
      }
      break;
  }
}

// ---------------------------------------------------------------------------
// TDBGridFilterDropDownForm

const TMessageMap& TDBGridFilterDropDownForm::MessageMap() {
  // Chains to the inherited map, so messages not listed here keep their inherited handlers.
  static const TMessageMap Map(TFilterDropDownForm::MessageMap(), {
      {WM_SETTINGCHANGE, &TDBGridFilterDropDownForm::WMSettingChange},
  });
  return Map;
}

TDBGridFilterDropDownForm::TDBGridFilterDropDownForm(TComponent* AOwner) : TFilterDropDownForm(AOwner) {
  SetCaption("DBGridFilterDropDownForm");
  // The indexes must match the order in which InitializeDBGridFilterDropDownFormsEh fills
  // SharedItems. A row made with a nil item ignores clicks.
  FSortButton1 = makeMenuButton(SharedItems[0], smUpEh, false);
  FSortButton2 = makeMenuButton(SharedItems[1], smDownEh, false);
  FLineMenuButton1 = makeMenuButton(nullptr, smNoneEh, true);
  FClearFilterButton = makeMenuButton(SharedItems[2], smNoneEh, false);
  FClearColumnFilterButton = makeMenuButton(SharedItems[3], smNoneEh, false);
  FCustomFilterButton = makeMenuButton(SharedItems[4], smNoneEh, false);
  FLineMenuButton2 = makeMenuButton(nullptr, smNoneEh, true);
  for (TDBGridMenuButtonEh* B : {FLineMenuButton2, FCustomFilterButton, FClearColumnFilterButton, FClearFilterButton,
                                 FLineMenuButton1, FSortButton2, FSortButton1})
    B->SetAlign(alTop);
  applyTexts();
}

TDBGridFilterDropDownForm::~TDBGridFilterDropDownForm() {
  if (SharedForm == this) SharedForm = nullptr;
}

TCustomDropDownFormEh* TDBGridFilterDropDownForm::GetGlobalRef() {
  if (!SharedForm) SharedForm = new TDBGridFilterDropDownForm(Application);
  return SharedForm;
}

void TDBGridFilterDropDownForm::SetColumn(TColumnEh* Value) {
  // The free notification is tied to the grid, not the column. A change of grid drops the old
  // watch first, and a nil column ends the watch altogether.
  TComponent* Grid = gridOf(Value);
  if (FColumnGrid && FColumnGrid != Grid) FColumnGrid->RemoveFreeNotification(this);
  if (Grid) Grid->FreeNotification(this);
  FColumnGrid = Grid;
  FColumn = Value;
}

void TDBGridFilterDropDownForm::Notification(TComponent* AComponent, TOperation Operation) {
  TFilterDropDownForm::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FColumnGrid) return;
  // Both pointers are cleared before the visible form is cancelled, so nothing run by the closing
  // can reach the grid being freed through them.
  FColumnGrid = nullptr;
  FColumn = nullptr;
  if (Visible()) bCancelClick(this);
}

TStrings* TDBGridFilterDropDownForm::BaseList() { return TFilterDropDownForm::BaseList(); }

TDBGridMenuButtonEh* TDBGridFilterDropDownForm::makeMenuButton(TCustomListboxItemEh* Item, TSortMarkerEh Marker,
                                                               bool Line) {
  auto* B = new TDBGridMenuButtonEh(this);
  B->SetParent(this);
  B->SetActionItem(Item);
  B->SetSortState(Marker);
  B->SetCaptionMargin(FLeftMargin);
  B->SetDropDownForm(this);
  B->SetHeight(Line ? LineHeight : FMenuItemHeight);
  // A separator is disabled and gets no click handler; a command row gets the common handler,
  // which tells the rows apart by their action item.
  if (Line) {
    B->SetCaption("-");
    B->SetEnabled(false);
  } else {
    B->OnClick = TNotifyEvent(this, &TDBGridFilterDropDownForm::MenuButtonClick);
  }
  return B;
}

void TDBGridFilterDropDownForm::applyTexts() {
  const TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  // Without language texts the captions stay as they are.
  if (!Texts) return;
  FSortButton1->SetCaption(Texts->STFilterListItem_SortingByAscend);
  FSortButton2->SetCaption(Texts->STFilterListItem_SortingByDescend);
  FClearFilterButton->SetCaption(Texts->STFilterListItem_ClearFilter);
  FClearColumnFilterButton->SetCaption(Texts->STFilterListItem_ClearFilterInColumn);
  FCustomFilterButton->SetCaption(Texts->STFilterListItem_CustomFilter);
}

void TDBGridFilterDropDownForm::WMSettingChange(TMessage& Message) {
  // The inherited handling runs first, then the captions are read again in case the language texts
  // have changed.
  DispatchAs<TFilterDropDownForm>(Message);
  applyTexts();
}

Integer TDBGridFilterDropDownForm::placeButton(TDBGridMenuButtonEh* Button, Integer Top) {
  Button->SetTop(Top);
  return Top + Button->Height();
}

void TDBGridFilterDropDownForm::RealignControls() {
  TFilterDropDownForm::RealignControls();
  TCustomDBGridEh* Grid = gridOf(FColumn);
  // FColumn may be used here because a non-nil Grid proves it is set. The sort rows need both the
  // grid option and a title that acts as a button.
  const bool Sorting = Grid && Grid->OptionsEh().Contains(dghAutoSortMarking) && FColumn->Title()->TitleButton();
  Integer Top = 0;
  // Hidden sort rows take no space in the running position. With command rows of 20 and separators
  // of 5, the rows add up to 110 with sorting and 65 without.
  for (TDBGridMenuButtonEh* B : {FSortButton1, FSortButton2, FLineMenuButton1}) {
    B->SetVisible(Sorting);
    if (Sorting) Top = placeButton(B, Top);
  }
  for (TDBGridMenuButtonEh* B : {FClearFilterButton, FClearColumnFilterButton, FCustomFilterButton, FLineMenuButton2})
    Top = placeButton(B, Top);
  // The rows are aligned to the top of the client area, below the border.
  placeSearchAndList(FLineMenuButton2->Top() + FLineMenuButton2->Height());
}

bool TDBGridFilterDropDownForm::CanResize(int& NewWidth, int& NewHeight) {
  TFilterDropDownForm::CanResize(NewWidth, NewHeight);
  TFilterDropDownFormListboxEh* List = FilterList();
  // Cuts the height so that the list shows whole rows, taking the list to grow by as much as the
  // form. With a list of 200 in a form of 300, a request for 310 and rows of 17, the list would
  // get 210; 210 % 17 is 6, so the form becomes 304 and the list 204, exactly 12 rows.
  if (List && HandleAllocated() && List->DefaultRowHeight() > 0)
    NewHeight -= (List->ClientHeight() + NewHeight - Height()) % List->DefaultRowHeight();
  return true;
}

void TDBGridFilterDropDownForm::InitOpening() {
  TFilterDropDownForm::InitOpening();
  // Set again at each opening, because the shared form still holds what the previous use left in
  // the flag.
  FAutoSelectAllOnFilterSearching = true;
}

void TDBGridFilterDropDownForm::SearchTextChanged() {
  if (!FAutoSelectAllOnFilterSearching || SearchEdit()->Text().isEmpty()) return;
  if (FilterList()->Items()->Count() >= SelectedValuesFilterLimit()) return;
  // Old checks are cleared first, so that values matching only an earlier search text do not stay
  // checked.
  ClearAllSelected();
  SelectFilteredStateForRows(true);
}

void TDBGridFilterDropDownForm::SelectAllStateChanged(bool IsSelected) {
  TFilterDropDownForm::SelectAllStateChanged(IsSelected);
  // Unchecking everything lets a later search check its matches again; checking everything turns
  // that off.
  FAutoSelectAllOnFilterSearching = !IsSelected;
}

void TDBGridFilterDropDownForm::CheckedStateChanged() {
  TFilterDropDownForm::CheckedStateChanged();
  // Once the user has checked values by hand, typing in the search box must not replace that
  // choice.
  FAutoSelectAllOnFilterSearching = false;
}

Integer TDBGridFilterDropDownForm::SelectedValuesFilterLimit() {
  TCustomDBGridEh* Grid = gridOf(FColumn);
  // A break anywhere in the chain from column to grid, data source, dataset and features means no
  // cap, given as -1.
  TDataSource* Source = Grid ? Grid->DataSource() : nullptr;
  TDataSet* DataSet = Source ? Source->DataSet() : nullptr;
  TDatasetFeaturesEh* Features = DataSet ? DatasetFeaturesEh(DataSet) : nullptr;
  return Features ? Features->GetFilterListValuesLimit(Grid, DataSet) : -1;
}

bool TDBGridFilterDropDownForm::CheckSelectedValues() {
  const Integer Limit = SelectedValuesFilterLimit();
  // Zero and negative limits both mean no cap. With a limit of 100, 100 checked values pass and
  // 101 are refused.
  if (Limit < 1) return true;
  const auto& Flags = TFilterDropDownForm::ListValuesCheckingState();
  if (Integer(std::count(Flags.begin(), Flags.end(), true)) <= Limit) return true;
  // Holds the drop-down open while the message box is up, so the user can go back and uncheck
  // values.
  SetKeepFormVisible(true);
  const TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  String Text = Texts ? Texts->FilterListValuesLimitExceeded : String();
  ShowMessage(Text.replace(QStringLiteral("%d"), QString::number(Limit)));
  SetKeepFormVisible(false);
  return false;
}

void TDBGridFilterDropDownForm::MenuButtonClick(TObject* Sender) {
  auto* Button = dynamic_cast<TMenuButtonEh*>(Sender);
  if (!Button || !Button->ActionItem()) return;
  // The cancel result is set before closing, so the checked list is not applied along with the
  // command. The behaviour runs last, when the form is already closed, and still reads the column
  // from it; FColumn must therefore survive the closing.
  SetModalResult(mrCancel);
  Close();
  Button->ActionItem()->Execute(FilterList(), -1, TPoint{0, 0}, {});
}

// ---------------------------------------------------------------------------
// start-up

TDBGridFilterDropDownFormIntfEh* GetDBGridFilterDropDownForm() {
  // The cast goes to the full form class first, because the interface is a separate base and its
  // pointer has to be adjusted by the compiler.
  return static_cast<TDBGridFilterDropDownForm*>(TDBGridFilterDropDownForm::GetGlobalRef());
}

void InitializeDBGridFilterDropDownFormsEh() {
  // A filled first slot marks start-up as done, so a repeated call neither leaks nor replaces the
  // behaviours.
  if (SharedItems[0]) return;
  SharedItems[0] = new TDDFormListboxItemEhSort(smUpEh);
  SharedItems[1] = new TDDFormListboxItemEhSort(smDownEh);
  SharedItems[2] = new TDDFormListboxItemEhSpec(dd::ptFilterSpecItemClearFilter);
  SharedItems[3] = new TDDFormListboxItemEhSpec(dd::ptFilterSpecItemClearColumnFilter);
  SharedItems[4] = new TDDFormListboxItemEhSpec(dd::ptFilterSpecItemDialog);
  // Installed last: the grid can ask for the form from here on, and its constructor needs the
  // behaviours above.
  GetDBGridFilterDropDownFormProc = &GetDBGridFilterDropDownForm;
}

void FinalizeDBGridFilterDropDownFormsEh() {
  // Removed only while it is still this getter, so that one installed by other code is left alone.
  if (GetDBGridFilterDropDownFormProc == &GetDBGridFilterDropDownForm) GetDBGridFilterDropDownFormProc = nullptr;
  // The form's menu rows point at the shared behaviours freed below.
  delete SharedForm;
  // The slots are set back to nil so that a later start-up fills them again.
  for (TDDFormGridFilterListboxItemEh*& Item : SharedItems) {
    delete Item;
    Item = nullptr;
  }
}
