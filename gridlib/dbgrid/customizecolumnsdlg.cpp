/*
 * Runs a modal dialog in which the user shows, hides, reorders and resizes the columns of a grid.
 * InitDialog copies each column into a record of one shared memory table, and two filtered views
 * of it feed the visible and hidden lists. Buttons, double clicks and keys change only these
 * records, so the grid stays as it was until the dialog closes with OK. FormCloseQuery then has
 * AssignBackColumnSettings write widths, visibility and order back, the order being the position
 * of the records in the shared list. ExecuteCustomizeColumnsDialogEh creates the form, initialises
 * it, shows it and frees it, in that order.
 */
#include "gridlib/dbgrid/customizecolumnsdlg.h"

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/imageresources.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/editors/speedbutton.h"
#include "gridlib/memtable/datastruct.h"
#include "gridlib/memtable/memoryrecord.h"
#include "gridlib/memtable/memtable.h"
#include "gridlib/memtable/memtabledata.h"
#include "gridlib/memtable/recordslist.h"
#include "gridlib/memtable/recordsview.h"
#include "gridlib/memtable/refobjectfield.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/rtl/lists.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/application.h"

using namespace gdi;

namespace {

// The constructor places the anchored children by literal coordinates that fit this size: the main
// panel spans 8 to 459 across and 22 to 396 down, the buttons 402 to 427 down. Change them
// together.
constexpr Integer CustomizeClientWidth = 467, CustomizeClientHeight = 441;

// The parent is also the owner, so the panel is freed with it. An aligned panel keeps the width
// given here and takes its height from the parent.
TPanel* makePanel(TWinControl* Parent, TAlign Align, Integer Width) {
  auto* Panel = new TPanel(Parent);
  Panel->SetParent(Parent);
  Panel->SetBevelOuter(bvNone);
  Panel->SetWidth(Width);
  Panel->SetAlign(Align);
  return Panel;
}

TLabel* makeListLabel(TPanel* Panel, const char* Caption) {
  auto* Label = new TLabel(Panel);
  Label->SetParent(Panel);
  // With automatic sizing the label would shrink to its text; fixed at 24 high and aligned to the
  // top, it leaves the caption room to be centred.
  Label->SetAutoSize(false);
  Label->SetHeight(24);
  Label->SetAlign(alTop);
  Label->SetAlignment(taCenter);
  Label->SetLayout(tlCenter);
  Label->SetCaption(Caption);
  return Label;
}

TColumnEh* addListColumn(TDBGridEh* Grid, const char* FieldName, Integer Width, const char* Caption) {
  TColumnEh* Column = Grid->Columns()->Add();
  Column->SetFieldName(FieldName);
  Column->SetWidth(Width);
  Column->Title()->SetCaption(Caption);
  Column->SetToolTips(true);
  return Column;
}

TDBGridEh* makeListGrid(TPanel* Panel, TDataSource* Source) {
  auto* Grid = CreateGridEh<TDBGridEh>(Panel);
  Grid->SetParent(Panel);
  Grid->SetAlign(alClient);
  Grid->SetAutoFitColWidths(true);
  Grid->SetIndicatorOptions({});
  // Row selection with multiple selection lets the user mark several records; chosenRecords reads
  // them from the grid's bookmarks.
  Grid->SetOptions({dgTitles, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgConfirmDelete, dgCancelOnExit,
                    dgMultiSelect});
  Grid->SetOptionsEh({dghFixed3D, dghHighlightFocus, dghClearSelection, dghDialogFind, dghColumnResize,
                      dghExtendVertLines});
  Grid->SearchPanel()->SetEnabled(true);
  static_cast<THorzDBGridEhScrollBar*>(Grid->HorzScrollBar())->ExtraPanel()->SetVisibleItems({gsbiRecordsInfoEh});
  Grid->SetShowHint(true);
  Grid->SetDataSource(Source);
  return Grid;
}

TSpeedButtonEh* makeSpeedButton(TPanel* Panel, Integer Top, Integer Width, TResourceImageItemEh* Image) {
  auto* Button = new TSpeedButtonEh(Panel);
  Button->SetParent(Panel);
  Button->SetBounds(6, Top, Width, 25);
  Button->SetResourceImageItem(Image);
  return Button;
}

TButton* makeModalButton(TWinControl* Parent, Integer Left, const char* Caption, TModalResult Result) {
  auto* Button = new TButton(Parent);
  Button->SetParent(Parent);
  Button->SetBounds(Left, 402, 75, 25);
  // Anchored to the lower right corner, the buttons keep their distance from it when the form is
  // resized.
  Button->SetAnchors({akRight, akBottom});
  Button->SetCaption(Caption);
  // A click on the button gives the form this result, which ends ShowModal and is what
  // FormCloseQuery tests.
  Button->SetModalResult(Result);
  return Button;
}

// Returns a table that is not yet open: the Visible field named by the filter is defined later in
// the constructor.
TMemTableEh* makeTable(TComponent* Owner, const char* Filter) {
  auto* Table = new TMemTableEh(Owner);
  Table->SetFilter(Filter);
  Table->SetFiltered(true);
  return Table;
}

// Reads the column reference straight from the record, so it also works for a record that a view
// filters out and leaves the current row alone. The result can be null, and the cast relies on
// InitDialog having stored a TColumnEh.
TColumnEh* recordColumn(TMemoryRecordEh* Rec) {
  return static_cast<TColumnEh*>(
      VarToRefObjectEh(Rec->GetDataValue(Rec->DataStruct()->FieldIndex("RefColumn"), dvvValueEh)));
}

}  // namespace

// The index is copied, not looked up later, so it still tells the column's place at opening after
// other columns have moved.
TColIndex::TColIndex(TColumnEh* AColumn) : Column(AColumn), ColumnIndex(AColumn->Index()) {}

// ---------------------------------------------------------------------------
// building

const TMessageMap& TDBGridEhCustomizeColumnsDialog::MessageMap() {
  static const TMessageMap Map(TForm::MessageMap(), {
      {gdi::WM_SETTINGCHANGE, &TDBGridEhCustomizeColumnsDialog::WMSettingChange},
      {CM_BIDIMODECHANGED, &TDBGridEhCustomizeColumnsDialog::CMBiDiModeChanged},
  });
  return Map;
}

TDBGridEhCustomizeColumnsDialog::TDBGridEhCustomizeColumnsDialog(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Columns setup");
  SetClientWidth(CustomizeClientWidth);
  SetClientHeight(CustomizeClientHeight);
  SetPosition(poScreenCenter);
  SetColor(clBtnFace);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetBounds(8, 22, 451, 374);
  Panel1->SetAnchors({akLeft, akTop, akRight, akBottom});
  PanelVisibleColumns = makePanel(Panel1, alLeft, 193);
  PanelHiddenColumns = makePanel(Panel1, alRight, 187);
  bOk = makeModalButton(this, 295, "OK", mrOk);
  bCancel = makeModalButton(this, 377, "Cancel", mrCancel);
  bCancel->SetCancel(true);

  // The two filters are opposites over the same records, so a record with a Visible value shows in
  // one list and leaves it for the other as soon as that value changes.
  MemTableEh1 = makeTable(this, "[Visible] = True");
  MemTableEh2 = makeTable(this, "[Visible] = False");
  DataSource1 = new TDataSource(this);
  DataSource1->SetDataSet(MemTableEh1);
  DataSource2 = new TDataSource(this);
  DataSource2->SetDataSet(MemTableEh2);
  TFieldDefs* Defs = MemTableEh1->FieldDefs();
  Defs->Add("ColumnName", ftWideString, 2000);
  // Holds a reference to the column object rather than data; InitDialog fills it through
  // TRefObjectField and recordColumn reads it back.
  Defs->Add("RefColumn", ftUnknown);
  Defs->Add("Width", ftInteger);
  Defs->Add("Visible", ftBoolean);
  Defs->Add("OldIndex", ftInteger);
  MemTableEh1->CreateDataSet();
  // The second table has no records of its own but works on those of the first, which must
  // therefore have been created by now.
  MemTableEh2->SetExternalMemData(MemTableEh1);
  MemTableEh2->Open();

  Label1 = makeListLabel(PanelVisibleColumns, "Visible Columns");
  GridVisibleColumns = makeListGrid(PanelVisibleColumns, DataSource1);
  GridVisibleColumns->SetFooterRowCount(1);
  // The footer count under the visible list comes from the sum list; setVisibility has it
  // recalculated after records change sides.
  GridVisibleColumns->SumList()->SetActive(true);
  TColumnEh* NameColumn = addListColumn(GridVisibleColumns, "ColumnName", 94, "Column name");
  NameColumn->Footer()->SetValueType(fvtCount);
  NameColumn->Footer()->SetAlignment(taCenter);
  addListColumn(GridVisibleColumns, "Width", 43, "Width");
  Label2 = makeListLabel(PanelHiddenColumns, "Hidden Columns");
  GridHiddenColumns = makeListGrid(PanelHiddenColumns, DataSource2);
  addListColumn(GridHiddenColumns, "ColumnName", 128, "Column name");

  PanelButtons = makePanel(Panel1, alLeft, 60);
  // Both this panel and the visible list's are aligned left. A Left of 193, the other's width,
  // puts the buttons to the right of that list, between the two.
  PanelButtons->SetLeft(PanelVisibleColumns->Width());
  TGridLibImageResources* Images = GetGridLibImageResources();
  bSetWidth = makeSpeedButton(PanelButtons, 80, 32, Images->CustomizeColumnsDialogSetColWidth());
  bMoveUp = makeSpeedButton(PanelButtons, 127, 35, Images->CustomizeColumnsDialogUp());
  bMoveDown = makeSpeedButton(PanelButtons, 158, 35, Images->CustomizeColumnsDialogDown());
  bHide = makeSpeedButton(PanelButtons, 208, 48, Images->CustomizeColumnsDialogRight());
  bShow = makeSpeedButton(PanelButtons, 239, 48, Images->CustomizeColumnsDialogLeft());

  bSetWidth->OnClick = TNotifyEvent(this, &TDBGridEhCustomizeColumnsDialog::bSetWidthClick);
  bMoveUp->OnClick = TNotifyEvent(this, &TDBGridEhCustomizeColumnsDialog::bMoveUpClick);
  bMoveDown->OnClick = TNotifyEvent(this, &TDBGridEhCustomizeColumnsDialog::bMoveDownClick);
  bHide->OnClick = TNotifyEvent(this, &TDBGridEhCustomizeColumnsDialog::bHideClick);
  bShow->OnClick = TNotifyEvent(this, &TDBGridEhCustomizeColumnsDialog::bShowClick);
  GridVisibleColumns->OnCellMouseClick =
      TGridEhCellMouseEvent(this, &TDBGridEhCustomizeColumnsDialog::GridVisibleColumnsCellMouseClick);
  GridHiddenColumns->OnCellMouseClick =
      TGridEhCellMouseEvent(this, &TDBGridEhCustomizeColumnsDialog::GridHiddenColumnsCellMouseClick);
  GridVisibleColumns->OnKeyDown = TKeyEvent(this, &TDBGridEhCustomizeColumnsDialog::GridVisibleColumnsKeyDown);
  GridHiddenColumns->OnKeyDown = TKeyEvent(this, &TDBGridEhCustomizeColumnsDialog::GridHiddenColumnsKeyDown);
  OnActivate = TNotifyEvent(this, &TDBGridEhCustomizeColumnsDialog::FormActivate);
  OnResize = TNotifyEvent(this, &TDBGridEhCustomizeColumnsDialog::FormResize);
  OnCloseQuery = TCloseQueryEvent(this, &TDBGridEhCustomizeColumnsDialog::FormCloseQuery);
  // Has to come last: it sets the texts of the labels, grid columns and buttons built above.
  FormCreate(this);
}

// The lists are freed while the form is still whole, before the base class begins its own
// teardown.
void TDBGridEhCustomizeColumnsDialog::BeforeDestruction() {
  FormDestroy(this);
  TForm::BeforeDestruction();
}

void TDBGridEhCustomizeColumnsDialog::FormCreate(TObject*) {
  // ColList only borrows the grid's columns, while FullColIndexList owns its TColIndex entries and
  // deletes them when cleared or freed.
  ColList = new TList();
  FullColIndexList = new TObjectList(true);
  UpdateLocalizedTexts();
}

void TDBGridEhCustomizeColumnsDialog::FormDestroy(TObject*) {
  if (ColList) ColList->Free();
  // Clearing the pointers makes a second call do nothing.
  ColList = nullptr;
  if (FullColIndexList) FullColIndexList->Free();
  FullColIndexList = nullptr;
}

void TDBGridEhCustomizeColumnsDialog::UpdateLocalizedTexts() {
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  // Without language constants the English captions given in the constructor remain.
  if (!T) return;
  SetCaption(T->DBGridEhCustomizeColumnsDialog_Caption);
  Label1->SetCaption(T->DBGridEhCustomizeColumnsDialog_VisibleColumns);
  Label2->SetCaption(T->DBGridEhCustomizeColumnsDialog_HiddenColumns);
  // Columns are addressed by position, so these indexes depend on the order of the addListColumn
  // calls: name first, then width in the visible list only.
  GridVisibleColumns->Columns()->Items(0)->Title()->SetCaption(T->DBGridEhCustomizeColumnsDialog_ColumnName);
  GridHiddenColumns->Columns()->Items(0)->Title()->SetCaption(T->DBGridEhCustomizeColumnsDialog_ColumnName);
  GridVisibleColumns->Columns()->Items(1)->Title()->SetCaption(T->DBGridEhCustomizeColumnsDialog_ColumnWidth);
  const std::pair<TSpeedButtonEh*, String> Hints[] = {
      {bSetWidth, T->DBGridEhCustomizeColumnsDialog_SetWidth_Hint},
      {bMoveUp, T->DBGridEhCustomizeColumnsDialog_MoveUp_Hint},
      {bMoveDown, T->DBGridEhCustomizeColumnsDialog_MoveDown_Hint},
      {bHide, T->DBGridEhCustomizeColumnsDialog_Hide_Hint},
      {bShow, T->DBGridEhCustomizeColumnsDialog_Show_Hint}};
  for (const auto& [Button, Hint] : Hints) {
    Button->SetHint(Hint);
    Button->SetShowHint(true);
  }
  bOk->SetCaption(T->OKButtonEh);
  bCancel->SetCaption(T->CancelButtonEh);
}

void TDBGridEhCustomizeColumnsDialog::WMSettingChange(TMessage& Message) {
  DispatchAs<TForm>(Message);
  // ChildrenRightToLeft records how the children are laid out now. Flipping is a toggle, so a
  // second flip for an unchanged direction would mirror them back; the base class runs first so
  // that the test sees its changes.
  if (UseRightToLeftAlignment() == ChildrenRightToLeft) return;
  ChildrenRightToLeft = !ChildrenRightToLeft;
  FlipChildren(/*AllLevels=*/true);
}

void TDBGridEhCustomizeColumnsDialog::CMBiDiModeChanged(TMessage& Message) {
  DispatchAs<TForm>(Message);
  UpdateLocalizedTexts();
}

// ---------------------------------------------------------------------------
// opening and closing

void TDBGridEhCustomizeColumnsDialog::FillColumnList(TCustomDBGridEh* Grid, TList* List) {
  // A column left out of this list gets no record in the dialog, and AssignBackColumnSettings
  // handles it through FullColIndexList instead. This loop leaves none out.
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) List->Add(Grid->Columns()->Items(I));
}

String TDBGridEhCustomizeColumnsDialog::GetColumnDisplayName(TColumnEh* Column) {
  // The bar separates the levels of a multi-row title, so "Address|City" is listed as "Address -
  // City".
  return String(Column->Title()->Caption()).replace(u'|', QStringLiteral(" - "));
}

void TDBGridEhCustomizeColumnsDialog::InitDialog(TCustomDBGridEh* ADBGrid, TSize AFormSize) {
  DBGrid = ADBGrid;
  FormSize = AFormSize;
  // A size with either side zero counts as none given, and the form keeps the size from its
  // constructor.
  if (FormSize.cx != 0 && FormSize.cy != 0) {
    SetWidth(FormSize.cx);
    SetHeight(FormSize.cy);
  }
  MemTableEh1->DisableControls();
  MemTableEh2->DisableControls();
  {
    // Controls come back on even if filling throws, and the inner block ends the pause before the
    // buttons are set up.
    const TScopeExit Enable([this] {
      MemTableEh2->EnableControls();
      MemTableEh1->EnableControls();
    });
    MemTableEh1->EmptyTable();
    // Records the place of each column at opening, independent of what FillColumnList chooses to
    // list.
    for (Integer I = 0; I < DBGrid->Columns()->Count(); ++I)
      FullColIndexList->Add(new TColIndex(DBGrid->Columns()->Items(I)));
    FillColumnList(DBGrid, ColList);
    for (Integer I = 0; I < ColList->Count(); ++I) {
      auto* Column = static_cast<TColumnEh*>(ColList->Items(I));
      // Hidden columns are added through the first table too; its filter then leaves them to the
      // second. Appending in ColList order makes a record's position stand for the column's place.
      MemTableEh1->Append();
      MemTableEh1->FieldByName("ColumnName")->SetAsString(GetColumnDisplayName(Column));
      MemTableEh1->FieldByName("Width")->SetAsInteger(Column->Width());
      MemTableEh1->FieldByName("Visible")->SetAsBoolean(Column->Visible());
      static_cast<TRefObjectField*>(MemTableEh1->FieldByName("RefColumn"))->SetValue(Column);
      MemTableEh1->FieldByName("OldIndex")->SetAsInteger(Column->Index());
      MemTableEh1->Post();
    }
    // Appending left the position at the end; both lists should open at the top.
    MemTableEh1->First();
    MemTableEh2->First();
  }
  // Setting widths and moving are offered only where the grid itself lets the user resize or move
  // columns. The hide and show buttons have no such condition.
  bSetWidth->SetEnabled(DBGrid->OptionsEh().Contains(dghColumnResize));
  bMoveUp->SetEnabled(DBGrid->OptionsEh().Contains(dghColumnMove));
  bMoveDown->SetEnabled(DBGrid->OptionsEh().Contains(dghColumnMove));
}

void TDBGridEhCustomizeColumnsDialog::FormCloseQuery(TObject*, bool&) {
  // With another result the grid is left untouched. The flag that could refuse closing is not
  // used, so the dialog can close either way.
  if (ModalResult() != mrOk) return;
  AssignBackColumnSettings(MemTableEh1, DBGrid);
  // Cleared only after the write-back, which still needs both lists.
  FullColIndexList->Clear();
  ColList->Clear();
}

void TDBGridEhCustomizeColumnsDialog::AssignBackColumnSettings(TMemTableEh*, TCustomDBGridEh* ADBGrid) {
  TDBGridColumnsEh* Columns = ADBGrid->Columns();
  // Groups the many column changes into one update; the scope exit ends it even when a setter
  // throws.
  Columns->BeginUpdate();
  const TScopeExit End([Columns] { Columns->EndUpdate(); });
  // This is the whole list behind both views, not a filtered one, so hidden columns are written
  // back as well and keep their place among the visible.
  TRecordsListEh* Records = MemTableEh1->RecordsView()->MemTableData()->RecordsList();
  // FieldNo counts from 1 and the record's values from 0: Width, the third field defined, has
  // number 3 and index 2.
  const Integer WidthIndex = MemTableEh1->FieldByName("Width")->FieldNo() - 1;
  const Integer VisibleIndex = MemTableEh1->FieldByName("Visible")->FieldNo() - 1;
  for (Integer I = 0; I < Records->Count(); ++I) {
    TMemoryRecordEh* Rec = Records->Rec(I);
    TColumnEh* Column = recordColumn(Rec);
    if (!Column) continue;
    Column->SetWidth(Rec->GetDataValue(WidthIndex, dvvValueEh).AsInteger());
    Column->SetVisible(Rec->GetDataValue(VisibleIndex, dvvValueEh).AsBoolean());
    // Going upwards, each column is set in its final place while those before it are already
    // settled. Records C, A, B over columns A, B, C give C, A, B at the first step, and the rest
    // stay.
    Column->SetIndex(I);
  }
  // Columns that had no record may have been pushed aside by the moves above, so they return to
  // the index they had at opening. A column in neither list stays where it is.
  for (Integer I = 0; I < Columns->Count(); ++I) {
    TColumnEh* Column = Columns->Items(I);
    if (ColList->IndexOf(Column) >= 0) continue;
    const Integer Place = IndexOfFullColIndexList(Column);
    if (Place >= 0) Column->SetIndex(static_cast<TColIndex*>(FullColIndexList->Items(Place))->ColumnIndex);
  }
}

Integer TDBGridEhCustomizeColumnsDialog::IndexOfFullColIndexList(TColumnEh* Col) {
  // Compares object identity, not field names, so two columns on the same field are told apart; -1
  // means the column was not there at opening.
  for (Integer I = 0; I < FullColIndexList->Count(); ++I)
    if (static_cast<TColIndex*>(FullColIndexList->Items(I))->Column == Col) return I;
  return -1;
}

// From now on FormResize takes size changes as the user's own.
void TDBGridEhCustomizeColumnsDialog::FormActivate(TObject*) { Activated = true; }

void TDBGridEhCustomizeColumnsDialog::FormResize(TObject*) {
  // The lists share what the buttons leave: (451 - 60) / 2 gives 195 each, with one pixel over
  // from the integer division.
  const Integer ListWidth = (Panel1->Width() - PanelButtons->Width()) / 2;
  PanelVisibleColumns->SetWidth(ListWidth);
  PanelHiddenColumns->SetWidth(ListWidth);
  // Resizing before the first activation comes from building the form and must not overwrite the
  // size passed to InitDialog.
  if (Activated) FormSize = TSize{Width(), Height()};
}

// ---------------------------------------------------------------------------
// editing the lists

std::vector<TMemoryRecordEh*> TDBGridEhCustomizeColumnsDialog::chosenRecords(TDBGridEh* Grid, TMemTableEh* Table) {
  // Takes the selected rows in bookmark order, or the current row when none is selected. The
  // result is empty for an empty table without selection, so callers must allow for that.
  std::vector<TMemoryRecordEh*> Records;
  TBookmarkListEh* Selected = Grid->Bookmarks();
  for (Integer I = 0; I < Selected->Count(); ++I) Records.push_back(Table->BookmarkToRec(Selected->GetItem(I)));
  if (Records.empty() && !Table->IsEmpty()) Records.push_back(Table->BookmarkToRec(Table->GetBookmark()));
  // Drops bookmarks that no longer lead to a record, so callers can use each pointer without a
  // test.
  std::erase(Records, nullptr);
  return Records;
}

void TDBGridEhCustomizeColumnsDialog::setRecordValue(TMemoryRecordEh* Rec, const char* FieldName,
                                                     const Variant& Value) {
  // Works on the record itself rather than through the table's current row, so several records can
  // be changed without moving the cursor.
  Rec->Edit();
  Rec->SetDataValue(Rec->DataStruct()->FieldIndex(FieldName), dvvValueEh, Value);
  Rec->Post();
}

void TDBGridEhCustomizeColumnsDialog::setVisibility(TDBGridEh* Source, TMemTableEh* Table, bool Visible) {
  if (Table->IsEmpty()) return;
  MemTableEh1->DisableControls();
  MemTableEh2->DisableControls();
  {
    const TScopeExit Enable([this] {
      MemTableEh2->EnableControls();
      MemTableEh1->EnableControls();
    });
    // The records are collected once, before the first change. Each change takes a record out of
    // the source view, so reading the selection during the loop would meet a shifting list.
    for (TMemoryRecordEh* Rec : chosenRecords(Source, Table)) setRecordValue(Rec, "Visible", Visible);
    // The chosen rows have left this list, and their bookmarks must not count as a selection for
    // the next command.
    Source->Bookmarks()->Clear();
  }
  // Runs after the controls are enabled again, so that the footer count matches the new list.
  GridVisibleColumns->SumList()->RecalcAll();
}

void TDBGridEhCustomizeColumnsDialog::bHideClick(TObject*) { setVisibility(GridVisibleColumns, MemTableEh1, false); }

void TDBGridEhCustomizeColumnsDialog::bShowClick(TObject*) { setVisibility(GridHiddenColumns, MemTableEh2, true); }

void TDBGridEhCustomizeColumnsDialog::listDoubleClicked(TDBGridEh* Grid, TShiftState Shift, bool& Processed,
                                                        bool Visible) {
  // Single clicks return with Processed unchanged.
  if (!Shift.Contains(ssDouble)) return;
  // Reduces the selection to the clicked row, so a double click moves that one column even if
  // others were marked. Visible is the value the row is to get, which is why the hidden list
  // passes true.
  Grid->Bookmarks()->Clear();
  Grid->Bookmarks()->SetCurrentRowSelected(true);
  if (Visible) bShowClick(this);
  else bHideClick(this);
  Processed = true;
}

void TDBGridEhCustomizeColumnsDialog::GridVisibleColumnsCellMouseClick(TCustomGridEh*, TGridCoord, TMouseButton,
                                                                       TShiftState Shift, Integer, Integer,
                                                                       bool& Processed) {
  listDoubleClicked(GridVisibleColumns, Shift, Processed, /*Visible=*/false);
}

void TDBGridEhCustomizeColumnsDialog::GridHiddenColumnsCellMouseClick(TCustomGridEh*, TGridCoord, TMouseButton,
                                                                      TShiftState Shift, Integer, Integer,
                                                                      bool& Processed) {
  listDoubleClicked(GridHiddenColumns, Shift, Processed, /*Visible=*/true);
}

void TDBGridEhCustomizeColumnsDialog::GridVisibleColumnsKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // The arrow points to where the column goes: the hidden list stands on the right, the visible
  // one on the left.
  if (Key == VK_RIGHT && Shift.Contains(ssCtrl)) bHideClick(this);
}

void TDBGridEhCustomizeColumnsDialog::GridHiddenColumnsKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_LEFT && Shift.Contains(ssCtrl)) bShowClick(this);
}

// A step moves by one place in the shared records list, hidden columns
// included: past a hidden neighbour the visible order changes only on the
// next step.
void TDBGridEhCustomizeColumnsDialog::moveSelected(bool Up) {
  if (MemTableEh1->IsEmpty()) return;
  TBookmarkListEh* Selected = GridVisibleColumns->Bookmarks();
  // Marks the current row as the selection, so that repeated clicks keep moving the same column.
  if (Selected->Count() == 0) Selected->SetCurrentRowSelected(true);
  std::vector<TMemoryRecordEh*> Records = chosenRecords(GridVisibleColumns, MemTableEh1);
  if (Records.empty()) return;
  TRecordsListEh* List = MemTableEh1->RecordsView()->MemTableData()->RecordsList();
  // Start values outside the valid range, so the first record replaces both.
  Integer Lowest = List->Count(), Highest = -1;
  for (TMemoryRecordEh* Rec : Records) {
    Lowest = std::min(Lowest, List->IndexOf(Rec));
    Highest = std::max(Highest, List->IndexOf(Rec));
  }
  // The place just beyond the chosen records in the direction of travel. If that lies outside the
  // list, nothing moves, not even the records that still have room.
  Integer Target = Up ? Lowest - 1 : Highest + 1;
  if (Target < 0 || Target >= List->Count()) return;
  if (Up) {
    // In A, B, C, D with C and D chosen, the target is 1: C goes to 1 and D to 2, giving A, C, D,
    // B. Scattered records end up side by side.
    for (TMemoryRecordEh* Rec : Records) List->Move(List->IndexOf(Rec), Target++);
  } else {
    // Runs backwards so that a placed record is not displaced by the next. With A and B chosen in
    // A, B, C, D, B goes to 2 and then A to 1, giving C, A, B, D.
    for (auto It = Records.rbegin(); It != Records.rend(); ++It) List->Move(List->IndexOf(*It), Target--);
  }
  // Makes the leading record in the direction of travel the current row.
  MemTableEh1->GotoBookmark(MemTableEh1->RecToBookmark(Up ? Records.front() : Records.back()));
}

void TDBGridEhCustomizeColumnsDialog::bMoveUpClick(TObject*) { moveSelected(/*Up=*/true); }

void TDBGridEhCustomizeColumnsDialog::bMoveDownClick(TObject*) { moveSelected(/*Up=*/false); }

void TDBGridEhCustomizeColumnsDialog::bSetWidthClick(TObject*) {
  std::vector<TMemoryRecordEh*> Records = chosenRecords(GridVisibleColumns, MemTableEh1);
  if (Records.empty()) return;
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  const Integer WidthIndex = Records.front()->DataStruct()->FieldIndex("Width");
  // The first chosen record's width is the suggested value, though the answer goes to all chosen
  // records. Cancelling the prompt changes nothing.
  String Value = Records.front()->GetDataValue(WidthIndex, dvvValueEh).AsString();
  if (!InputQuery(T->DBGridEhCustomizeColumnsDialog_EnterNumericalValue,
                  T->DBGridEhCustomizeColumnsDialog_EnterColumnWidthS, Value))
    return;
  // Text that is no whole number raises a conversion error here, before controls are disabled or a
  // record is changed.
  const Integer Width = StrToInt(Value);
  // True from one marked row upwards; false only when chosenRecords fell back to the current row,
  // where a single change needs no pause in updating.
  const bool Many = GridVisibleColumns->Bookmarks()->Count() > 0;
  if (Many) MemTableEh1->DisableControls();
  const TScopeExit Enable([this, Many] {
    if (Many) MemTableEh1->EnableControls();
  });
  for (TMemoryRecordEh* Rec : Records) setRecordValue(Rec, "Width", Width);
}

// ---------------------------------------------------------------------------
// the launcher

bool ExecuteCustomizeColumnsDialogEh(TCustomDBGridEh* Grid, TSize& FormSize, TClass FormClass) {
  if (!Grid) return false;
  // A class that is no customize dialog could not be initialised: the
  // dialog's own class stands in.
  if (!FormClass || !FormClass->InheritsFrom(TDBGridEhCustomizeColumnsDialog::StaticClass()))
    FormClass = TDBGridEhCustomizeColumnsDialog::StaticClass();
  // Created through the class reference, so a derived dialog gets its own constructor.
  // AfterConstruction follows by hand, once the object is complete.
  auto* Dialog = static_cast<TDBGridEhCustomizeColumnsDialog*>(FormClass->Create(Application));
  Dialog->AfterConstruction();
  // Frees the dialog on each way out, also when InitDialog or ShowModal throws.
  const TScopeExit FreeDialog([Dialog] { Dialog->Free(); });
  Dialog->InitDialog(Grid, FormSize);
  const bool Accepted = Dialog->ShowModal() == mrOk;
  // Copied before the dialog is freed, and after Cancel too, so the caller can reopen it at the
  // size the user left.
  FormSize = Dialog->FormSize;
  return Accepted;
}

// Callers reach the launcher through this function pointer and need not know the dialog class.
void InitializeCustomizeColumnsDialogEh() { ExecuteCustomizeColumnsDialogProc = &ExecuteCustomizeColumnsDialogEh; }

void FinalizeCustomizeColumnsDialogEh() {
  // Removes only its own entry; a launcher that someone else has put there stays.
  if (ExecuteCustomizeColumnsDialogProc == &ExecuteCustomizeColumnsDialogEh) ExecuteCustomizeColumnsDialogProc = nullptr;
}
