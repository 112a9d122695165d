/*
 * Gathers the options of a text search and turns them into one locate call on a data grid. The
 * launcher makes the single dialog on first use; Execute binds it to a grid, fills the column list
 * and shows the form. The find button and Enter both lead to findNext, which reads the controls
 * afresh and has chosenColumn look up a live column, since listed pointers may be stale.
 * IsFirstTry, set again by a change of text, column or direction, decides whether a search in both
 * directions may still wrap. A free notification clears the grid pointer when the grid goes.
 */
#include "gridlib/dbgrid/dbgridfinddlg.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/base/memtableintf.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/editors/dbcheckbox.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/rtl/format.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/inputrouter.h"

using namespace gdi;

namespace {

constexpr Integer FindClientWidth = 505, FindClientHeight = 150;
// The wide boxes and the check boxes end at the same edge, 96 + 305 = 256 + 145 = 401, which is 15
// pixels before the buttons. The buttons end at 416 + 81 = 497, leaving the labels' margin of 8
// inside the width of 505.
constexpr Integer LabelLeft = 8, BoxLeft = 96, WideBoxWidth = 305, NarrowBoxWidth = 145, BoxHeight = 21;
constexpr Integer CheckLeft = 256, CheckWidth = 145, CheckHeight = 17;
constexpr Integer ButtonLeft = 416, ButtonWidth = 81, ButtonHeight = 25;
// The row tops: text, column, matching, direction, tree range.
constexpr Integer RowTop[] = {8, 36, 64, 92, 120};

// Set by the launcher and cleared in BeforeDestruction, whoever frees the dialog, so that the next
// launch makes a new one.
TDBGridEhFindDlg* SharedDialog = nullptr;

// The offset of 4 centres a 13-pixel label on a 21-pixel box; the 2 in makeCheck does the same for
// 17 pixels. Focus is the box the label's accelerator leads to, so a box is made before its label.
TLabel* makeLabel(TDBGridEhFindDlg* Dialog, Integer Row, const char* Caption, TWinControl* Focus) {
  auto* L = new TLabel(Dialog);
  L->SetParent(Dialog);
  L->SetBounds(LabelLeft, RowTop[Row] + 4, BoxLeft - LabelLeft - 4, 13);
  L->SetCaption(Caption);
  L->SetFocusControl(Focus);
  return L;
}

TDBComboBoxEh* makeBox(TDBGridEhFindDlg* Dialog, Integer Row, Integer Width) {
  auto* Box = new TDBComboBoxEh(Dialog);
  Box->SetParent(Dialog);
  Box->SetBounds(BoxLeft, RowTop[Row], Width, BoxHeight);
  return Box;
}

TDBCheckBoxEh* makeCheck(TDBGridEhFindDlg* Dialog, Integer Row, const char* Caption, bool Checked) {
  auto* Check = new TDBCheckBoxEh(Dialog);
  Check->SetParent(Dialog);
  Check->SetBounds(CheckLeft, RowTop[Row] + 2, CheckWidth, CheckHeight);
  Check->SetCaption(Caption);
  Check->SetChecked(Checked);
  return Check;
}

TButton* makeRowButton(TDBGridEhFindDlg* Dialog, Integer Row, const char* Caption) {
  auto* B = new TButton(Dialog);
  B->SetParent(Dialog);
  B->SetBounds(ButtonLeft, RowTop[Row], ButtonWidth, ButtonHeight);
  B->SetCaption(Caption);
  return B;
}

// Replaces Box's items by Texts, keeping the chosen index.
void setItemTexts(TDBComboBoxEh* Box, std::initializer_list<String> Texts) {
  // The texts are written over existing items by index, so the box must already hold as many. The
  // addItems calls in the constructor see to that before UpdateLocaleTexts runs.
  const Integer Chosen = Box->ItemIndex();
  Integer I = 0;
  for (const String& Text : Texts) Box->Items()->SetStrings(I++, Text);
  Box->SetItemIndex(Chosen);
}

void addItems(TDBComboBoxEh* Box, std::initializer_list<const char*> Texts) {
  for (const char* Text : Texts) Box->Items()->Add(Text);
}

}  // namespace

const TMessageMap& TDBGridEhFindDlg::MessageMap() {
  static const TMessageMap Map(TForm::MessageMap(), {
      {WM_SETTINGCHANGE, &TDBGridEhFindDlg::WMSettingChange},
      {CM_BIDIMODECHANGED, &TDBGridEhFindDlg::CMBiDiModeChanged},
  });
  return Map;
}

TDBGridEhFindDlg::TDBGridEhFindDlg(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetCaption("Find text");
  SetClientWidth(FindClientWidth);
  SetClientHeight(FindClientHeight);
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  cbText = makeBox(this, 0, WideBoxWidth);
  bFind = makeRowButton(this, 0, "&Find next");
  bFind->SetDefault(true);
  bCancel = makeRowButton(this, 1, "Close");
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  Label1 = makeLabel(this, 0, "Fi&nd What:", cbText);
  cbFindIn = makeBox(this, 1, WideBoxWidth);
  Label2 = makeLabel(this, 1, "Find &in:", cbFindIn);
  cbMatchinType = makeBox(this, 2, NarrowBoxWidth);
  addItems(cbMatchinType, {"From any part of field", "Whole field", "From beging of field"});
  cbMatchinType->SetItemIndex(0);
  cbMatchType = makeLabel(this, 2, "Matc&h:", cbMatchinType);
  cbFindDirection = makeBox(this, 3, NarrowBoxWidth);
  // findNext reads this box by position: 0 is up, 1 is down and anything else is all, so the order
  // must not change on one side alone.
  addItems(cbFindDirection, {"Up", "Down", "All"});
  cbFindDirection->SetItemIndex(2);
  Label3 = makeLabel(this, 3, "Sea&rch:", cbFindDirection);
  cbCharCase = makeCheck(this, 2, "Match &Case", /*Checked=*/false);
  cbUseFormat = makeCheck(this, 3, "Match F&ormat", /*Checked=*/true);
  dbcTreeFindRange = makeBox(this, 4, WideBoxWidth);
  // findNext casts positions 1 to 3 straight to TLocateTextTreeFindRangeEh, so the order of these
  // items has to follow that enumeration.
  addItems(dbcTreeFindRange, {"In all nodes", "In expanded nodes", "In current level", "In current node"});
  dbcTreeFindRange->SetItemIndex(0);
  Label4 = makeLabel(this, 4, "Find in Tree:", dbcTreeFindRange);
  bFind->OnClick = TNotifyEvent(this, &TDBGridEhFindDlg::bFindClick);
  bCancel->OnClick = TNotifyEvent(this, &TDBGridEhFindDlg::bCancelClick);
  cbFindIn->OnChange = TNotifyEvent(this, &TDBGridEhFindDlg::cbFindInChange);
  cbText->OnChange = TNotifyEvent(this, &TDBGridEhFindDlg::cbTextChange);
  cbFindDirection->OnChange = TNotifyEvent(this, &TDBGridEhFindDlg::cbTextChange);
  OnKeyDown = TKeyEvent(this, &TDBGridEhFindDlg::FormKeyDown);
  // Stays last: FormCreate records the height of the finished form and writes the localised texts
  // into the controls made above.
  FormCreate(this);
}

// Lets go of the grid while the child controls still exist, because setGrid touches bFind.
void TDBGridEhFindDlg::BeforeDestruction() {
  FormDestroy(this);
  if (SharedDialog == this) SharedDialog = nullptr;
  TForm::BeforeDestruction();
}

void TDBGridEhFindDlg::FormCreate(TObject*) {
  // The height with the tree row showing; showTreeRow goes back to it after having cut the form
  // shorter.
  FSourceHeight = Height();
  UpdateLocaleTexts();
}

void TDBGridEhFindDlg::FormDestroy(TObject*) {
  setGrid(nullptr);
  FFindColumnsList.clear();
}

void TDBGridEhFindDlg::UpdateLocaleTexts() {
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  // Without language constants the English captions given in the constructor stay.
  if (!T) return;
  SetCaption(T->DBGridEhFindDlg_Caption);
  Label1->SetCaption(T->DBGridEhFindDlg_FindWhat);
  Label2->SetCaption(T->DBGridEhFindDlg_FindIn);
  cbMatchType->SetCaption(T->DBGridEhFindDlg_Match);
  Label3->SetCaption(T->DBGridEhFindDlg_Search);
  Label4->SetCaption(T->DBGridEhFindDlg_FindInTree);
  bFind->SetCaption(T->DBGridEhFindDlg_FindNext);
  bCancel->SetCaption(T->DBGridEhFindDlg_Close);
  setItemTexts(cbMatchinType,
               {T->DBGridEhFindDlg_FromAnyPart, T->DBGridEhFindDlg_WholeField, T->DBGridEhFindDlg_FromBeging});
  setItemTexts(cbFindDirection, {T->DBGridEhFindDlg_Direction_Up, T->DBGridEhFindDlg_Direction_Down,
                                 T->DBGridEhFindDlg_Direction_All});
  cbCharCase->SetCaption(T->DBGridEhFindDlg_MatchCase);
  cbUseFormat->SetCaption(T->DBGridEhFindDlg_MatchFormat);
  setItemTexts(dbcTreeFindRange,
               {T->DBGridEhFindDlg_TreeRange_InAllNodes, T->DBGridEhFindDlg_TreeRange_InExpandedNodes,
                T->DBGridEhFindDlg_TreeRange_InCurrentLevel, T->DBGridEhFindDlg_TreeRange_InCurrentNode});
}

void TDBGridEhFindDlg::WMSettingChange(TMessage& Message) {
  DispatchAs<TForm>(Message);
  UpdateLocaleTexts();
}

// The layout is designed left to right: the controls are mirrored once when
// the form turns right to left, and back when it turns back.
void TDBGridEhFindDlg::CMBiDiModeChanged(TMessage& Message) {
  DispatchAs<TForm>(Message);
  // Returns when the controls already stand on the right side, as mirroring them again would undo
  // the first time.
  if (UseRightToLeftAlignment() == ChildrenRightToLeft) return;
  ChildrenRightToLeft = !ChildrenRightToLeft;
  for (Integer I = 0; I < ControlCount(); ++I) {
    TControl* Control = Controls(I);
    // The formula is its own inverse. At a client width of 505 a label at 8 with width 84 goes to
    // 505 - 8 - 84 = 413, and the next change takes it back to 505 - 413 - 84 = 8.
    Control->SetLeft(ClientWidth() - Control->Left() - Control->Width());
  }
}

// A non-modal dialog outlives the grid it searches: it forgets a grid being
// freed and offers no "find next" until the next Execute.
void TDBGridEhFindDlg::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  // FGrid is cleared directly below and not through setGrid, which would call
  // RemoveFreeNotification on the grid that is being freed.
  if (Operation != opRemove || AComponent != FGrid) return;
  FGrid = nullptr;
  FFindColumnsList.clear();
  bFind->SetEnabled(false);
}

// Keeps the free notification in step with FGrid: the old grid is let go, and the new one will
// report its end to Notification. The find button is enabled only while there is a grid.
void TDBGridEhFindDlg::setGrid(TCustomDBGridEh* Value) {
  if (FGrid == Value) return;
  if (FGrid) FGrid->RemoveFreeNotification(this);
  FGrid = Value;
  if (FGrid) FGrid->FreeNotification(this);
  bFind->SetEnabled(FGrid != nullptr);
}

// Needs FGrid to be set, as it is not tested here; Execute sets it just before. A closed dataset
// counts as no tree.
bool TDBGridEhFindDlg::isTreeDataSet() const {
  TDataSource* Source = FGrid->DataSource();
  if (!Source || !Source->DataSet() || !Source->DataSet()->Active()) return false;
  IMemTableEh* MemTable = FGrid->IntMemTable();
  return MemTable && MemTable->IsTreeView();
}

// Without the tree row the client area ends where that row's box begins, at 120 instead of 150 in
// the designed layout.
void TDBGridEhFindDlg::showTreeRow(bool Show) {
  if (Show)
    SetHeight(FSourceHeight);
  else
    SetClientHeight(dbcTreeFindRange->Top());
  Label4->SetVisible(Show);
  dbcTreeFindRange->SetVisible(Show);
}

// AGrid must not be null, which the launcher checks. The grid is set first because the later steps
// read it, and the list is filled before the selected column is looked up in it by caption. A
// column that is not listed, such as a hidden one, gives way to the first item.
void TDBGridEhFindDlg::Execute(TCustomDBGridEh* AGrid, const String& Text, const String&,
                               const TColumnFieldsArrEh&, bool Modal) {
  setGrid(AGrid);
  showTreeRow(isTreeDataSet());
  FCurInListColIndex = -1;
  cbText->SetText(Text);
  FillColumnsList();
  TColumnEh* Selected = nullptr;
  if (FGrid->SelectedIndex() >= 0 && FGrid->SelectedIndex() < FGrid->Columns()->Count())
    Selected = FGrid->Columns()->Items(FGrid->SelectedIndex());
  const Integer Found = Selected ? cbFindIn->Items()->IndexOf(Selected->Title()->Caption()) : -1;
  cbFindIn->SetItemIndex(Found >= 0 ? Found : 0);
  IsFirstTry = true;
  // A form still open from a non-modal run is closed first, since ShowModal cannot start on a
  // visible form.
  if (Visible()) Close();
  SetActiveControl(cbText);
  FillFindColumnsList();
  if (Modal) {
    SetFormStyle(fsNormal);
    ShowModal();
    return;
  }
  SetFormStyle(fsStayOnTop);
  Show();
  SetFocus();
}

void TDBGridEhFindDlg::FillColumnsList() {
  // The handler is taken off while the list is rebuilt, so that cbFindInChange does not run on a
  // half-filled list.
  const TNotifyEvent SavedChange = cbFindIn->OnChange;
  cbFindIn->OnChange = TNotifyEvent();
  cbFindIn->Items()->Clear();
  FFindColumnsList.clear();
  auto add = [this](const String& Caption, TColumnEh* Column) {
    cbFindIn->Items()->AddObject(Caption, Column);
    FFindColumnsList.push_back(Column);
  };
  if (!FColumnFields.empty()) {
    for (const TColumnFieldItemEh& Item : FColumnFields) add(Item.Caption, Item.Column);
  } else {
    for (Integer I = 0; I < FGrid->Columns()->Count(); ++I) {
      TColumnEh* Column = FGrid->Columns()->Items(I);
      if (Column->Visible()) add(Column->Title()->Caption(), Column);
    }
  }
  if (!FGrid->Options().Contains(dgRowSelect)) add(GetGridLibLanguageConsts()->FindItemNameAllEh, nullptr);
  cbFindIn->SetKeyItems(cbFindIn->Items());
  cbFindIn->OnChange = SavedChange;
}

void TDBGridEhFindDlg::FillFindColumnsList() {
  // With nothing chosen the last item is taken, which is the "all" entry where that is offered. An
  // empty list leaves the index at -1.
  if (cbFindIn->ItemIndex() < 0) cbFindIn->SetItemIndex(cbFindIn->Items()->Count() - 1);
  FCurInListColIndex = cbFindIn->ItemIndex();
  cbTextChange(cbFindIn);
}

void TDBGridEhFindDlg::cbFindInChange(TObject*) { FillFindColumnsList(); }

// Also wired to the direction box and called after a column change, so each of these makes the
// next search a first one again.
void TDBGridEhFindDlg::cbTextChange(TObject*) { IsFirstTry = true; }

void TDBGridEhFindDlg::bCancelClick(TObject*) { Close(); }

// A negative GetKeyState means that the key is down: a click with Ctrl held searches the other
// way, as Ctrl+Enter does in FormKeyDown.
void TDBGridEhFindDlg::bFindClick(TObject*) { findNext(/*Reverse=*/GetKeyState(VK_CONTROL) < 0); }

void TDBGridEhFindDlg::findNext(bool Reverse) {
  const String Text = cbText->Text();
  // The text joins the box's list once, even when there is no open dataset to search.
  if (cbText->Items()->IndexOf(Text) < 0) cbText->Items()->Add(Text);
  if (!FGrid || !FGrid->DataSource() || !FGrid->DataSource()->DataSet() ||
      !FGrid->DataSource()->DataSet()->Active())
    return;
  const Integer ColumnIndex = cbFindIn->ItemIndex();
  // Read from the list and not from a null Column, because chosenColumn also returns nullptr for a
  // listed column that has since gone.
  const bool AllColumns = ColumnIndex >= 0 && ColumnIndex < Integer(FFindColumnsList.size()) &&
                          !FFindColumnsList[ColumnIndex];
  TColumnEh* Column = chosenColumn();
  TLocateTextOptionsEh Options;
  if (!cbCharCase->Checked()) Options.Include(ltoCaseInsensitiveEh);
  if (cbUseFormat->Checked()) Options.Include(ltoMatchFormatEh);
  if (AllColumns) Options.Include(ltoAllFieldsEh);
  TLocateTextDirectionEh Direction = cbFindDirection->ItemIndex() == 0   ? ltdUpEh
                                     : cbFindDirection->ItemIndex() == 1 ? ltdDownEh
                                                                         : ltdAllEh;
  // Ctrl turns down and all into up, and up into down. This precedes the first-try test, so a
  // reversed "all" is already up and is not turned downwards there.
  if (Reverse) Direction = Direction == ltdUpEh ? ltdDownEh : ltdUpEh;
  // Only the first search of a text wraps over all rows; the next ones go on
  // downwards from the hit.
  if (!IsFirstTry && Direction == ltdAllEh) Direction = ltdDownEh;
  const TLocateTextMatchingEh Matching = cbMatchinType->ItemIndex() == 1   ? ltmWholeEh
                                         : cbMatchinType->ItemIndex() == 2 ? ltmFromBegingEh
                                                                           : ltmAnyPartEh;
  const Integer Range = dbcTreeFindRange->ItemIndex();
  const TLocateTextTreeFindRangeEh TreeRange =
      Range >= 1 && Range <= 3 ? TLocateTextTreeFindRangeEh(Range) : lttInAllNodesEh;
  const String FieldName = Column ? Column->FieldName() : String();
  // A hit clears IsFirstTry, so that the next search continues from it. A miss leaves the flag as
  // it was and tells the user.
  if (FGrid->LocateText(FGrid, FieldName, Text, Options, Direction, Matching, TreeRange, /*TimeOut=*/0,
                        TGridSearchPanelCheckColumnValueAcceptEventEh()))
    IsFirstTry = false;
  else
    ShowMessage(Format(GetGridLibLanguageConsts()->FindDialogStringNotFoundMessage, {Text}));
}

// The grid rebuilds its default columns when its dataset reopens, which may
// happen while the dialog stays open, so a listed column may be gone (and
// its address reused): the chosen item is found again among the visible
// columns, at its place in the list when the caption still matches there,
// else by its caption.
TColumnEh* TDBGridEhFindDlg::chosenColumn() {
  const Integer Index = cbFindIn->ItemIndex();
  if (Index < 0 || Index >= Integer(FFindColumnsList.size()) || !FFindColumnsList[Index]) return nullptr;
  const String Caption = cbFindIn->Items()->Strings(Index);
  TColumnEh* ByCaption = nullptr;
  // Counts visible columns only, as the list did when it was filled. Say A and C are items 0 and
  // 1: if a new X now stands first, C is at place 2, so item 1 fails the place test and is found
  // through ByCaption.
  Integer Place = 0;
  for (Integer I = 0; I < FGrid->Columns()->Count(); ++I) {
    TColumnEh* Column = FGrid->Columns()->Items(I);
    if (!Column->Visible()) continue;
    if (Column->Title()->Caption() == Caption) {
      if (Place == Index) return Column;
      if (!ByCaption) ByCaption = Column;
    }
    ++Place;
  }
  return ByCaption;
}

void TDBGridEhFindDlg::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  // A focused control that answers CM_WANTSPECIALKEY with non-zero keeps the key for itself.
  // Otherwise Key ends as 0, so that it is not handled a second time.
  if (ActiveControl() && ActiveControl()->Perform(CM_WANTSPECIALKEY, Key, 0) != 0) return;
  if (Key == VK_ESCAPE) {
    // Modally the Cancel button answers Esc itself.
    if (!Modal()) Close();
  } else {
    findNext(/*Reverse=*/Shift.Contains(ssCtrl));
  }
  Key = 0;
  cbText->SetModified(false);
}

// ---------------------------------------------------------------------------
// the launcher

TDBGridEhFindDlg* DBGridEhFindDlg() { return SharedDialog; }

void ExecuteDBGridEhFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& ColumnFieldName,
                               const TColumnFieldsArrEh& ColumnFields, bool Modal) {
  if (!Grid) return;
  if (!SharedDialog) {
    // Owned by the application, not by the grid, so the dialog can serve one grid after another.
    SharedDialog = new TDBGridEhFindDlg(Application);
    SharedDialog->AfterConstruction();
  }
  SharedDialog->Execute(Grid, Text, ColumnFieldName, ColumnFields, Modal);
}

void InitializeDBGridEhFindDlg() { ExecuteDBGridEhFindDialogProc = &ExecuteDBGridEhFindDialog; }

void FinalizeDBGridEhFindDlg() {
  // A different launcher stored there in the meantime is left in place.
  if (ExecuteDBGridEhFindDialogProc == &ExecuteDBGridEhFindDialog) ExecuteDBGridEhFindDialogProc = nullptr;
  if (SharedDialog) SharedDialog->Free();
}
