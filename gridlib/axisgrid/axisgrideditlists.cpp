// The cell editor's drop-down side: which list belongs to which style, how
// each is filled, sized, placed, shown and closed, what closing with or
// without acceptance writes back, the recent-entries list, and the edit
// buttons (press, click, drag into the open list, default actions,
// drop-down forms, up-down steps).
#include "gridlib/axisgrid/axisgridedit.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/barbuttons.h"
#include "gridlib/axisgrid/columndropdownbox.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/axisgrid/datalistdropdown.h"
#include "gridlib/base/datasetfeatureshook.h"
#include "gridlib/base/datetimepickerintf.h"
#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/calculatorintf.h"
#include "gridlib/editors/dropdowncall.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numconv.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/maskutils.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/caret.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>

using namespace gdi;

namespace {
// Width the pick list adds to its widest item.
constexpr Integer PickListTextMargin = 4;

// The new control is owned by Owner, which frees it. A null class gives null, so a popup whose
// class is not registered ends up as no active list and DropDown does nothing.
TWinControl* createByClass(TClass Class, TComponent* Owner) {
  if (!Class) return nullptr;
  auto* Control = static_cast<TWinControl*>(Class->Create(Owner));
  Control->AfterConstruction();
  return Control;
}

bool isNumericField(TField* F) { return F && IsNumericFieldTypeEh(F->DataType()); }
}  // namespace

// ---------------------------------------------------------------------------
// choosing the list

void TDBAxisGridInplaceEdit::SelectActiveList() {
  // Runs the style tests in order and leaves FActiveList as the one control DropDown, CloseUp and
  // the mouse code work on. Null means the style has no list to open. The popups are created on
  // first need and then kept, so one instance serves all the bars this editor visits.
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (IsPickStyleEh(FEditStyle)) {
    if (!FPickList) {
      FPickList = new TPopupListboxFormEh(this);
      FPickList->AfterConstruction();
      FPickList->SetVisible(false);
      FPickList->SetCtl3D(true);
      FPickList->OnMouseUp = TMouseEvent(this, &TDBAxisGridInplaceEdit::PickListMouseUp);
    }
    // The pick list is shared between bars, so the images are set again at each selection; without
    // a bar they are taken away.
    FPickList->SetImageList(Bar ? Bar->ImageList() : nullptr);
    FActiveList = FPickList;
  } else if (IsDataListStyleEh(FEditStyle)) {
    selectDataList(Bar);
  } else if (IsCalendarStyleEh(FEditStyle)) {
    if (!FPopupMonthCalendar) {
      TGridLibManager* Manager = GetGridLibManager();
      FPopupMonthCalendar = createByClass(Manager ? Manager->PopupDateTimePickerClass() : nullptr, this);
    }
    FActiveList = FPopupMonthCalendar;
  } else if (IsDropDownStyleEh(FEditStyle)) {
    // A plain drop-down style has a list of its own only over a numeric field, where it is the
    // calculator. For other fields the null leaves the button to its events, forms and menus.
    FActiveList = Bar && isNumericField(Bar->Field()) ? GetPopupCalculator() : nullptr;
  } else {
    FActiveList = nullptr;
  }
}

// The box belongs to the bar; a box without a window opens no list.
void TDBAxisGridInplaceEdit::selectDataList(TAxisBarEh* Bar) {
  IDataListBoxEh* Box = Bar ? Bar->DataListBox() : nullptr;
  auto* List = dynamic_cast<IDataListDropDownEh*>(Box);
  TWinControl* Control = List ? List->Control() : nullptr;
  // The window is set up only when the box differs from the one selected last. Selecting the same
  // bar again must not hide a list or hook its event anew.
  if (Box != FDataList && Control) {
    Control->SetVisible(false);
    Control->SetCtl3D(true);
    List->SetOnMouseCloseUp(TCloseUpEventEh(this, &TDBAxisGridInplaceEdit::DataListMouseCloseUp));
    // The window belongs to the bar and can be destroyed before the editor, so the editor asks to
    // be told when that happens.
    Control->FreeNotification(this);
  }
  // The box is remembered even when it has no window, and it stays set after a change to another
  // style. FDataList alone therefore does not say that a data list is active; activeDataList does.
  FDataList = Box;
  if (List && GetGrid()) List->SetDrawMemoText(GetGrid()->DrawMemoText());
  FActiveList = Control;
}

IDataListDropDownEh* TDBAxisGridInplaceEdit::activeDataList() const {
  // Gives the box only while its own window is the active list. A box left over from an earlier
  // data list style fails the comparison and yields null.
  auto* List = dynamic_cast<IDataListDropDownEh*>(FDataList);
  return List && FActiveList && FActiveList == List->Control() ? List : nullptr;
}

TWinControl* TDBAxisGridInplaceEdit::GetPopupCalculator() {
  if (!FPopupCalculator) {
    TGridLibManager* Manager = GetGridLibManager();
    FPopupCalculator = createByClass(Manager ? Manager->PopupCalculatorClass() : nullptr, this);
  }
  return FPopupCalculator;
}

bool TDBAxisGridInplaceEdit::IsNumericDropDownStyle() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  return IsDropDownStyleEh(FEditStyle) && Bar && isNumericField(Bar->Field());
}

// ---------------------------------------------------------------------------
// opening

void TDBAxisGridInplaceEdit::DropDown() {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  // An open list is not opened twice, and the helpers below use the grid and the bar without
  // testing them again, so both must exist here.
  if (FListVisible || !FActiveList || !G || !Bar) return;
  if (FActiveList->AutoSize()) FActiveList->HandleNeeded();
  FActiveList->SetWidth(Width());
  // The pick list and the data list leave this false, so the editor keeps the focus while they are
  // open. The calendar and the calculator set it from what the popup asks for.
  FVisibleListWantFocus = false;
  if (FActiveList == FPickList)
    dropDownPickList();
  else if (IDataListDropDownEh* Box = activeDataList()) {
    // Leaving here, before the flags are set, keeps the editor in its closed state.
    if (!dropDownDataList(Box)) return;
  } else if (FActiveList == FPopupMonthCalendar)
    dropDownCalendar();
  else if (FActiveList == FPopupCalculator)
    dropDownCalculator();
  else
    return;
  // The recent entries and the drop-down list share the space under the editor, so the former
  // closes without writing anything back.
  CloseMRUList(false);
  // The marks of an earlier opening are cleared, because closing stores the list's size in the bar
  // when they are set. The sizing done while opening must not count as the user's.
  if (FPickList) FPickList->SetSizeGripResized(false);
  if (IDataListDropDownEh* Box = activeDataList()) Box->SetSizeGripResized(false);
  FListVisible = true;
  Invalidate();
  if (!FVisibleListWantFocus && Visible()) G->InternalSetFocus(EditCoreControl());
  // The first visible button stays pressed while the list is open; CloseUp releases it.
  // IsDropDownClosePending also reads this state.
  const Integer First = FirstVisibleButtonIndex();
  if (First >= 0) FButtonsBox->Entry(First).EditButtonControl->SetAlwaysDown(true);
  // Set last: CloseUp needs both flags, so a close request raised by the focus change above is
  // ignored.
  FDroppedDown = true;
}

// False when the bar has no list dataset: no list opens.
bool TDBAxisGridInplaceEdit::dropDownDataList(IDataListDropDownEh* Box) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TDataSet* List = Bar->GetListDataSet();
  if (!List) return false;
  Integer Rows = Integer(Bar->DropDownRows());
  // The list shrinks to its records: 7 rows asked for and 3 records give 3. An empty list or a
  // dataset that is not sequenced keeps the 7, as its count is not used.
  if (List->IsSequenced() && List->RecordCount() > 0) Rows = std::min(Rows, List->RecordCount());
  Box->StartInitSize();
  {
    // The box leaves its sizing state even when binding the fields or setting the key throws.
    const TScopeExit Stop([Box] { Box->StopInitSize(); });
    FActiveList->SetColor(Color());
    FActiveList->Font()->Assign(Font());
    FDataList->SetSpecRow(Bar->DropDownSpecRow());
    Box->SetRowCount(Rows);
    Box->SetShowTitles(Bar->DropDownShowTitles());
    // Binding comes before the width, since fitting the width needs the columns, and before the
    // key value, which is looked up through the key field and the list source.
    bindDataList(Box, Bar, List);
    FActiveList->SetWidth(dataListWidth(Box, Bar));
    Box->SetKeyValue(GetGrid()->EditKeyValue());
    // Counts column moves for this opening only; closeUpDataList copies the special row's texts
    // back only if one happened.
    FListColumnMothed = false;
    Box->SetOnColumnMoved(TNotifyEvent(this, &TDBAxisGridInplaceEdit::dataListColumnMoved));
    Box->SetSortMarkerStyle(GetGrid()->GetSortMarkerStyle());
  }
  Box->HandleNeeded();
  // Column fitting is off while the height is worked out and the list is placed, and comes back on
  // once the list is shown at its final size.
  Box->SetAutoFitColWidths(false);
  FActiveList->SetHeight(Box->CalcAutoHeightForRowCount(Rows));
  const Integer Align = UseRightToLeftAlignment() ? DropDownAlignRightEh : DropDownAlignLeftEh;
  // The place depends on the list's size, so the width and the height must be final by now.
  const TPoint P = PlaceDropDownUnderControlEh(this, FActiveList, Align);
  FActiveList->SetBounds(P.X, P.Y, FActiveList->Width(), FActiveList->Height());
  Box->Show();
  Box->SetSizeGripAlwaysShow(Bar->DropDownSizing());
  Box->SetAutoFitColWidths(true);
  return true;
}

// The list's fields: a data list keys on the bar's list field, a lookup on
// its lookup keys.
void TDBAxisGridInplaceEdit::bindDataList(IDataListDropDownEh* Box, TAxisBarEh* Bar, TDataSet* List) {
  // The dataset goes into the shared source first, but the box gets that source only at the end,
  // when its key and list fields are already those of this bar.
  FLookupSource->SetDataSet(List);
  Box->SetListFieldIndex(0);
  if (FEditStyle == esDataList || FEditStyle == esAltDataList) {
    const String Key = Bar->GetDropDownBoxListField();
    const String Names = Bar->DropDownBox()->ListFieldNames();
    FDataList->SetKeyField(Key);
    // Without list field names the key field is also the one shown. With key "Code" and names
    // "Name;City" the list shows two columns and still returns the code.
    FDataList->SetListField(Names.isEmpty() ? Key : Names);
  } else {
    FDataList->SetKeyField(Bar->LookupParams()->LookupKeyFieldNames());
    FDataList->SetListField(Bar->LookupDisplayFields());
  }
  Box->SetAutoFitColWidths(false);
  Box->SetUseMultiTitle(Bar->DropDownBox()->UseMultiTitle());
  FDataList->SetListSource(FLookupSource);
}

// DropDownWidth -1 fits the columns, 0 or below the editor; never narrower
// than the editor.
Integer TDBAxisGridInplaceEdit::dataListWidth(IDataListDropDownEh* Box, TAxisBarEh* Bar) {
  // For an editor 120 wide, -1 with columns needing 300 gives 300, 0 gives 120, and a set width of
  // 80 is raised to 120.
  constexpr Integer FitColumns = -1;
  Integer W = Bar->DropDownWidth();
  if (W == FitColumns)
    W = Box->GetColumnsWidthToFit();
  else if (W <= 0)
    W = Width();
  return std::max(W, Width());
}

void TDBAxisGridInplaceEdit::dataListColumnMoved(TObject*) { FListColumnMothed = true; }

void TDBAxisGridInplaceEdit::dropDownPickList() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  FPickList->SetColor(Color());
  FPickList->Font()->Assign(Font());
  // The item height is measured from the font just assigned, and both the list's height and the
  // row count stored on closing are based on it.
  FPickList->SetItemHeight(FPickList->GetTextHeight());
  FPickList->ClearFilter();
  TStrings* Items = FPickList->Items();
  Items->Clear();
  // With keys, only entries that have both a key and a text are listed: 5 texts and 3 keys give 3
  // items. An item's position is then also its key's position.
  if (Bar->HasKeyList() && Bar->KeyList()->Count() > 0) {
    const Integer N = std::min(Bar->KeyList()->Count(), Bar->PickList()->Count());
    for (Integer I = 0; I < N; ++I) Items->AddObject(Bar->PickList()->Strings(I), Bar->PickList()->Objects(I));
  } else {
    Items->Assign(Bar->PickList());
  }
  // An empty list still gets one row, so it opens as a blank line and not as a bare border. With a
  // border of 2, items 16 high and 5 rows the height is 82.
  const Integer Rows = std::min<Integer>(Items->Count(), Integer(Bar->DropDownRows()));
  FPickList->SetRowCount(std::max(Rows, 1));
  FPickList->SetHeight(FPickList->GetBorderSize() + FPickList->ItemHeight() * std::max(Rows, 1));
  if (Bar->DropDownWidth() > 0) FPickList->SetWidth(Bar->DropDownWidth());
  // A null field opens with nothing selected. With keys the current entry is found by the stored
  // key, otherwise by the editor's text; a value not in the list gives -1, again no selection.
  if (Bar->Field() && Bar->Field()->IsNull())
    FPickList->SetItemIndex(-1);
  else if (Bar->HasKeyList() && Bar->KeyList()->Count() > 0)
    FPickList->SetItemIndex(Bar->KeyList()->IndexOf(VarToStr(G->EditKeyValue())));
  else
    FPickList->SetItemIndex(Items->IndexOf(Text()));
  // The measuring starts from the present client width, so the bar's width acts as a minimum: a
  // client width of 118 and a widest text of 150 give 154 with the margin. The next step keeps the
  // list at least as wide as the editor.
  Integer Widest = FPickList->ClientWidth();
  TCanvas* C = FPickList->Canvas();
  C->Font()->Assign(Font());
  for (Integer I = 0; I < Items->Count(); ++I) Widest = std::max(Widest, C->TextWidth(Items->Strings(I)));
  FPickList->SetClientWidth(Widest + PickListTextMargin);
  FPickList->SetWidth(std::max(FPickList->Width(), Width()));
  const Integer Align = UseRightToLeftAlignment() ? DropDownAlignRightEh : DropDownAlignLeftEh;
  const TPoint P = PlaceDropDownUnderControlEh(this, FPickList, Align);
  FPickList->SetBounds(P.X, P.Y, FPickList->Width(), FPickList->Height());
  FPickList->SetSizeGripAlwaysShow(Bar->DropDownSizing());
  FPickList->Show();
}

void TDBAxisGridInplaceEdit::dropDownCalendar() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  auto* Picker = dynamic_cast<IPopupDateTimePickerEh*>(FPopupMonthCalendar);
  if (!Picker) return;
  // The units must be set before the size is updated, and the size before the popup is placed,
  // since each step builds on the one before.
  Picker->SetTimeUnits(GetBarDateTimeUnitsEh(Bar));
  Picker->SetPopupFont(Font());
  FVisibleListWantFocus = Picker->WantFocus();
  TField* F = Bar->Field();
  // A null field, or a bar without a field, opens the calendar on today.
  const TDateTime Start = !F || F->IsNull() ? Date() : F->AsDateTime();
  FPopupMonthCalendar->HandleNeeded();
  Picker->UpdateSize();
  const Integer Align = UseRightToLeftAlignment() ? DropDownAlignRightEh : DropDownAlignLeftEh;
  const TPoint P = PlaceDropDownUnderControlEh(this, FPopupMonthCalendar, Align);
  // The popup reports its own closing through listClosed, which ends in CloseUp with the popup's
  // verdict.
  Picker->ShowPopup(Start, P, TCloseWinCallbackProcEh(this, &TDBAxisGridInplaceEdit::listClosed));
}

void TDBAxisGridInplaceEdit::dropDownCalculator() {
  TCustomDBAxisGridEh* G = GetGrid();
  auto* Popup = dynamic_cast<IPopupCalculatorEh*>(FPopupCalculator);
  if (!Popup) return;
  double Start = 0;
  // An empty text or one that is not a number starts the calculator at 0.
  if (!Text().isEmpty() && !TryStrToFloat(Text(), Start)) Start = 0;
  Popup->SetValue(Variant(Start));
  Popup->SetFlat(G->Flat());
  // Hidden carets are counted by the system, so this needs the ShowCaret in CloseUp to bring the
  // caret back.
  if (EditCoreControl()->HandleAllocated()) HideCaret(EditCoreControl()->Handle());
  SetSelLength(0);
  FPopupCalculator->HandleNeeded();
  Popup->SetFlat(G->Flat());
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  Popup->SetCalculatorTextHeight(Variant(GetFontTextHeightEh(C, Font(), /*WithExternalLeading=*/true)));
  const Integer Align = UseRightToLeftAlignment() ? DropDownAlignRightEh : DropDownAlignLeftEh;
  const TPoint P = PlaceDropDownUnderControlEh(this, FPopupCalculator, Align);
  Popup->Show(P, TCloseWinCallbackProcEh(this, &TDBAxisGridInplaceEdit::listClosed));
  // Read after the popup is shown and before DropDown decides whether to move the focus back to
  // the editor.
  FVisibleListWantFocus = Popup->WantFocus();
}

// A popup closed itself (a click outside, its own Enter or Esc).
void TDBAxisGridInplaceEdit::listClosed(TWinControl*, bool Accept) { CloseUp(Accept); }

// ---------------------------------------------------------------------------
// closing

void TDBAxisGridInplaceEdit::CloseUp(bool Accept) {
  // Closing a list that is not open does nothing, so callers need not ask first.
  if (!FListVisible || !FDroppedDown) return;
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!G || !Bar) {
    // The bars went (the dataset closed under the list): nothing to write
    // back, but the list must not stay on the screen.
    if (FActiveList) FActiveList->SetVisible(false);
    FListVisible = FDroppedDown = false;
    return;
  }
  // The focus returns to the editor before the window is hidden, both when the list has it and
  // when a child of the list does, such as a data list's inner grid. Otherwise it would be left in
  // a window that disappears.
  if (FActiveList && FActiveList->HandleAllocated()) {
    const HWND Focus = GetFocus();
    if (Focus && (Focus == FActiveList->Handle() || IsChild(FActiveList->Handle(), Focus))) SetFocus();
  }
  const Integer First = FirstVisibleButtonIndex();
  if (First >= 0) FButtonsBox->Entry(First).EditButtonControl->SetAlwaysDown(false);
  // While closing is locked the list stays on the screen with both flags set, so a later call can
  // still close it. The focus and the button have already been given back.
  if (FLockCloseList > 0) return;
  // Cleared before any window is told to close. The cancel message and the popup's own closing can
  // call back into CloseUp, and those nested calls must return at the top.
  FDroppedDown = false;
  if (const HWND Captured = GetCapture()) SendMessage(Captured, WM_CANCELMODE, 0, 0);
  // The choice is read while the list is still bound to its data and written only after the list
  // is gone. Detaching the source below would leave the key with nothing to be looked up in.
  Variant Key = Null();
  bool Selected = false;
  IDataListDropDownEh* DataList = activeDataList();
  if (FActiveList == FPickList)
    closeUpPickList(Key, Selected);
  else if (DataList)
    closeUpDataList(DataList, Key, Selected);
  else if (auto* Picker = dynamic_cast<IPopupDateTimePickerEh*>(FActiveList); Picker && FActiveList == FPopupMonthCalendar)
    Picker->ClosePopup();
  // The calculator hides itself. Other lists are hidden through the system without moving,
  // resizing or activating a window, and SetVisible below brings the control's own state into
  // line.
  if (auto* Popup = dynamic_cast<IPopupCalculatorEh*>(FActiveList); Popup && FActiveList == FPopupCalculator)
    Popup->Hide();
  else if (FActiveList && FActiveList->HandleAllocated())
    SetWindowPos(FActiveList->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (FActiveList) FActiveList->SetVisible(false);
  FListVisible = false;
  // The box lets go of the shared source first, then the source lets go of the dataset, so a
  // closed list no longer follows the dataset's records.
  if (DataList) {
    FDataList->SetListSource(nullptr);
    DataList->SetAutoFitColWidths(false);
  }
  FLookupSource->SetDataSet(nullptr);
  Invalidate();
  if (EditCoreControl()->HandleAllocated()) ShowCaret(EditCoreControl()->Handle());
  // From here on the editor counts as closed, so an exception while writing leaves no list on the
  // screen.
  if (FActiveList == FPickList) {
    if (Accept)
      acceptPickList(Key, Selected);
    else {
      // Typing with the list open may have changed the editor's text; a cancelled list puts the
      // grid's text back.
      SetText(G->EditTextValue());
      FPickList->ClearFilter();
    }
  } else if (DataList) {
    if (Accept)
      acceptDataList(DataList, Key, Selected);
    else
      SetText(G->EditTextValue());
    if (listAutoFilter(Bar)) ApplyListTextFilter(String());
  } else if (Accept && FActiveList == FPopupMonthCalendar) {
    acceptCalendar();
  } else if (Accept && FActiveList == FPopupCalculator) {
    acceptCalculator();
  }
}

void TDBAxisGridInplaceEdit::closeUpPickList(Variant& Key, bool& Selected) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  // No selection leaves the key null, which acceptPickList takes as nothing to write.
  const Integer I = FPickList->ItemIndex();
  if (I >= 0) {
    Selected = true;
    // With keys "M" and "F" under the texts "Male" and "Female", item 1 gives the key "F". Without
    // keys the text is itself the value.
    if (Bar->HasKeyList() && Bar->KeyList()->Count() > 0)
      Key = I < Bar->KeyList()->Count() ? Variant(Bar->KeyList()->Strings(I)) : Null();
    else
      Key = Variant(FPickList->Items()->Strings(I));
  }
  // A size the user dragged becomes the bar's setting for the next opening. Partial rows are
  // dropped: a client height of 165 with items 16 high stores 10 rows. The test for a positive
  // item height guards the division.
  if (FPickList->SizeGripResized() && FPickList->ItemHeight() > 0) {
    Bar->SetDropDownRows(Cardinal(FPickList->ClientHeight() / FPickList->ItemHeight()));
    Bar->SetDropDownWidth(FPickList->Width());
  }
}

void TDBAxisGridInplaceEdit::closeUpDataList(IDataListDropDownEh* Box, Variant& Key, bool& Selected) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  Key = Box->KeyValue();
  TSpecRowEh* Spec = FDataList->SpecRow();
  // The special row is not a record of the list, so its key may not be found there; being selected
  // is enough for it to count as a choice.
  Selected = Box->LocateKey() || (Spec && Spec->Selected);
  if (Box->SizeGripResized()) {
    Bar->SetDropDownRows(Cardinal(Box->RowCount()));
    Bar->SetDropDownWidth(FActiveList->Width());
  }
  // Moving columns reorders the special row's cells in the list, and the bar's row must follow to
  // match at the next opening.
  if (FListColumnMothed && Spec && Bar->DropDownSpecRow()) Bar->DropDownSpecRow()->SetCellsText(Spec->CellsText());
}

// A failure while the key is written leaves the field's text and a space
// in the editor, so the user sees the value was not taken.
void TDBAxisGridInplaceEdit::acceptDataList(IDataListDropDownEh* Box, const Variant& Key, bool Selected) {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  // The key fields, the grid and the bar must all allow the change before the dataset is put into
  // edit mode.
  if (keyFieldsModifiable(Bar) && G->CanEditModifyData() && Bar->CanModify(true)) {
    try {
      G->DataLink()->DataSet()->Edit();
      // The new key is written only if the dataset really went into edit mode, and its text only
      // if the choice was found in the list.
      if (G->DataLink()->Editing()) {
        G->DataLink()->Modified();
        G->SetEditKeyValue(Key);
        if (Selected) G->SetEditTextValue(Box->SelectedItem());
      }
    } catch (const Exception&) {
      SetText((Bar->Field() ? Bar->Field()->Text() : String()) + u' ');
      // The error goes on to the caller, so the text selection and the grid update below do not
      // run for a value that was refused.
      throw;
    }
  }
  if (Selected) SetText(Box->SelectedItem());
  SelectAll();
  G->UpdateData();
}

void TDBAxisGridInplaceEdit::acceptPickList(const Variant& Key, bool Selected) {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  // A null key means that nothing was selected, so the field and the editor's text stay as they
  // are.
  if (VarIsNull(Key) || !G->CanEditModifyData()) return;
  if (!Bar->HasKeyList() || Bar->KeyList()->Count() == 0) {
    SetText(VarToStr(Key));
    G->SetEditTextValue(VarToStr(Key));
  } else if (Selected) {
    // The user sees the text from the pick list, while the key of the same entry is what goes into
    // the grid as the key value.
    SetText(Bar->PickList()->Strings(FPickList->ItemIndex()));
    G->SetEditTextValue(Text());
    G->SetEditKeyValue(Key);
  } else {
    return;
  }
  UpdateImageIndex();
  G->UpdateData();
}

void TDBAxisGridInplaceEdit::acceptCalendar() {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  auto* Picker = dynamic_cast<IPopupDateTimePickerEh*>(FPopupMonthCalendar);
  if (!Picker || !Bar->CanModify(true) || !G->CanEditModifyData()) return;
  // The dataset must be in edit mode before the value is written. A bar without a field skips this
  // and still gets the picked date.
  if (TField* F = Bar->Field(); F && F->DataSet()) F->DataSet()->Edit();
  const TDateTime Picked = Picker->GetDateTime();
  Bar->UpdateDataValue(DateTimeToStr(Picked), VarFromDateTime(Picked), /*UseText=*/false);
}

// A value that is no number (the calculator's error) is not taken.
void TDBAxisGridInplaceEdit::acceptCalculator() {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  auto* Popup = dynamic_cast<IPopupCalculatorEh*>(FPopupCalculator);
  if (!Popup || !Bar->CanModify(true) || !G->CanEditModifyData()) return;
  // CloseUp has only hidden the calculator, not destroyed it, so its result can still be read.
  const Variant V = Popup->GetValue();
  if (!VarIsNumericEh(V)) return;
  SetText(FloatToStr(V.AsDouble()));
  G->SetEditTextValue(Text());
  SelectAll();
  G->UpdateData();
}

void TDBAxisGridInplaceEdit::PickListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || !FPickList) return;
  // Releasing the button outside the client area closes the list without taking the item.
  CloseUp(FPickList->ClientRect().Contains(TPoint{X, Y}));
}

void TDBAxisGridInplaceEdit::DataListMouseCloseUp(TObject*, bool Accept) { CloseUp(Accept); }

bool TDBAxisGridInplaceEdit::ListMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!FActiveList) return false;
  // The Shift state and the signed wheel step share one parameter; the step is cut to 16 bits so
  // that its sign survives the packing. Only Shift is passed on from the keys.
  const WPARAM Keys = Shift.Contains(ssShift) ? MK_SHIFT : 0;
  return FActiveList->Perform(WM_MOUSEWHEEL, MAKEWPARAM(Keys, WORD(short(WheelDelta))),
                              MAKELPARAM(MousePos.X, MousePos.Y)) != 0;
}

bool TDBAxisGridInplaceEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // While a list is open the wheel counts as handled and the base class is not asked, so the value
  // or the row under the list does not move.
  return FListVisible || TInplaceEdit::DoMouseWheelDown(Shift, MousePos);
}

bool TDBAxisGridInplaceEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return FListVisible || TInplaceEdit::DoMouseWheelUp(Shift, MousePos);
}

void TDBAxisGridInplaceEdit::CMCancelMode(TCMCancelMode& Message) {
  DispatchAs<TInplaceEdit>(Message);
  TControl* From = Message.Sender;
  // A click in the editor or in one of its child controls, such as a button, leaves the lists
  // alone. The buttons decide about closing in their click handler.
  if (!From || From == this || ContainsControl(From)) return;
  // A click on the list or on a direct child of it keeps it open; a click elsewhere cancels it.
  // The recent-entries list follows the same rule on its own.
  if (From != FActiveList && (!FActiveList || From->Parent() != FActiveList)) CloseUp(false);
  if (FMRUListControl && From != FMRUListControl && From->Parent() != FMRUListControl) CloseMRUList(false);
}

// ---------------------------------------------------------------------------
// list filters

void TDBAxisGridInplaceEdit::ApplyListTextFilter(const String& Text) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TColumnDropDownBoxEh* Box = Bar ? Bar->DropDownBox() : nullptr;
  TDataSet* DS = Box && Box->ListSource() ? Box->ListSource()->DataSet() : nullptr;
  if (!DS) return;
  String Names;
  // Several list fields are separated by semicolons and only the first is filtered: "Name;City"
  // gives "Name".
  if (FDataList) Names = FDataList->ListField().section(u';', 0, 0);
  Bar->DropDownBoxApplyTextFilter(DS, Names, Integer(Box->ListSourceAutoFilterType()), Text);
  // Found text is highlighted only for the filter that matches anywhere in the value; the other
  // kinds pass an empty text instead.
  if (IDataListDropDownEh* List = activeDataList())
    List->ResetHighlightSubstr(Box->ListSourceAutoFilterType() == lsftContainsEh ? Text : String(),
                               Box->ListSourceAutoFilterAllColumns());
}

void TDBAxisGridInplaceEdit::ApplyPickListFilter() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!FListVisible || !IsPickStyleEh(FEditStyle) || !Bar || !FPickList) return;
  TColumnDropDownBoxEh* Box = Bar->DropDownBox();
  if (!Box || !Box->ListSourceAutoFilter()) return;
  // Only the text before the caret or the selection narrows the list: "Berlin" with the selection
  // starting after "Ber" filters by "Ber", so a completed ending that is still selected does not
  // count.
  FPickList->ApplyFilter(Text().left(SelStart()), Box->ListSourceAutoFilterType(), Bar->CaseInsensitiveTextSearch());
}

void TDBAxisGridInplaceEdit::DisableListControls() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TColumnDropDownBoxEh* Box = Bar ? Bar->DropDownBox() : nullptr;
  // The dataset counts these calls, so each one needs its EnableListControls while the same bar
  // and list source are in place. Otherwise the list's controls stay frozen.
  if (Box && Box->ListSource() && Box->ListSource()->DataSet()) Box->ListSource()->DataSet()->DisableControls();
}

void TDBAxisGridInplaceEdit::EnableListControls() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TColumnDropDownBoxEh* Box = Bar ? Bar->DropDownBox() : nullptr;
  if (Box && Box->ListSource() && Box->ListSource()->DataSet()) Box->ListSource()->DataSet()->EnableControls();
}

// ---------------------------------------------------------------------------
// the recent-entries list

void TDBAxisGridInplaceEdit::CreateMRUListControl() {
  FMRUListControl = new TMRUListboxEh(this);
  FMRUListControl->AfterConstruction();
  FMRUListControl->SetVisible(false);
  FMRUListControl->SetCtl3D(false);
  FMRUListControl->SetSorted(true);
  FMRUListControl->OnMouseUp = TMouseEvent(this, &TDBAxisGridInplaceEdit::MRUListMouseUp);
}

void TDBAxisGridInplaceEdit::AfterCoreMessage() {
  // The mark is used up here, so one change of the text by the user opens or filters the list
  // once, however many messages follow.
  if (!FUserTextChanged || !FMRUList) return;
  FUserTextChanged = false;
  // A masked editor with nothing typed still holds the mask's fixed characters, so that text, and
  // not an empty one, is what counts as empty.
  const String Empty = EditMask().isEmpty() ? String() : FormatMaskText(EditMask(), String());
  if (FMRUList->DroppedDown && Text() == Empty) {
    CloseMRUList(false);
    return;
  }
  // An open recent-entries list comes through here too and is filtered again by the new text. It
  // does not open over a drop-down list.
  if (FMRUList->Active() && EditCoreControl()->Showing() && !FDroppedDown && Text() != Empty) ShowMRUList();
}

void TDBAxisGridInplaceEdit::ShowMRUList() {
  if (!FMRUList) return;
  if (!FMRUListControl) CreateMRUListControl();
  // The sizing below is the program's own, so the user's resize mark is kept here and put back at
  // the end; CloseMRUList stores the size according to it.
  const bool Resized = FMRUListControl->SizeGripResized();
  FMRUListControl->SetInternalResizing(true);
  {
    // Lowered on leaving the block, including the early return for an empty list.
    const TScopeExit Lower([this] { FMRUListControl->SetInternalResizing(false); });
    // The entries are gathered once per opening; further typing only filters them.
    if (!FMRUList->DroppedDown) FMRUList->PrepareActiveItems();
    TStrings* Items = FMRUListControl->Items();
    if (!FMRUList->FilterItemsTo(Items, Text())) FMRUList->CloseUp(false);
    FMRUListControl->SetItemHeight(FMRUListControl->GetTextHeight());
    const Integer Rows = std::min(Items->Count(), FMRUList->Rows());
    FMRUListControl->SetRowCount(std::max(Rows, 1));
    // When no entry matches, nothing is shown, and a list already open goes away.
    if (Items->Count() == 0) {
      if (FMRUList->DroppedDown) CloseMRUList(false);
      return;
    }
  }
  // From here to the end this rectangle hides the editor's own Text, so the typed text must be
  // read above. The list lines up with the text, not with the editor's border.
  const TRect Text = CalcEditRect();
  const TPoint Under = ClientToScreen(TPoint{Text.Left, Height()});
  // Colour, font and width are set on opening only, so typing on does not undo a width the user
  // dragged. A stored width of 80 under a text area of 120 gives 120.
  if (!FMRUList->DroppedDown) {
    FMRUListControl->SetColor(Color());
    FMRUListControl->Font()->Assign(Font());
    FMRUListControl->SetItemIndex(-1);
    const Integer W = FMRUList->Width() > Text.Width() ? FMRUList->Width() : Text.Width();
    FMRUListControl->SetWidth(W);
  }
  FMRUListControl->SetBounds(Under.X, Under.Y, FMRUListControl->Width(), FMRUListControl->Height());
  FMRUListControl->Show();
  FMRUList->DroppedDown = true;
  FMRUListControl->SetSizeGripResized(FMRUList->DroppedDown && Resized);
}

void TDBAxisGridInplaceEdit::CloseMRUList(bool Accept) {
  if (!FMRUList || !FMRUList->DroppedDown || !FMRUListControl) return;
  if (const HWND Captured = GetCapture()) SendMessage(Captured, WM_CANCELMODE, 0, 0);
  // Asked before the list is hidden, because hiding it takes the focus away from it.
  const bool HadFocus = FMRUListControl->HandleAllocated() && GetFocus() == FMRUListControl->Handle();
  FMRUListControl->SetVisible(false);
  if (FMRUListControl->SizeGripResized()) {
    FMRUList->SetRows(FMRUListControl->ResizedRowCount());
    FMRUList->SetWidth(FMRUListControl->ResizedWidth());
  }
  if (HadFocus) SetFocus();
  FMRUList->DroppedDown = false;
  TCustomDBAxisGridEh* G = GetGrid();
  // The dataset is asked to go into edit mode only for an accepted entry; if it refuses, the typed
  // text stays as it is.
  if (!Accept || ReadOnly() || !G || !G->DataLink()->Edit()) return;
  const Integer I = FMRUListControl->ItemIndex();
  if (I >= 0) {
    SetText(FMRUListControl->Items()->Strings(I));
    G->SetEditTextValue(Text());
  }
  if (Focused()) SelectAll();
}

void TDBAxisGridInplaceEdit::MRUListMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || !FMRUListControl) return;
  CloseMRUList(FMRUListControl->ClientRect().Contains(TPoint{X, Y}));
}

// ---------------------------------------------------------------------------
// the edit buttons

TEditButtonEh* TDBAxisGridInplaceEdit::editButtonOf(TObject* Sender) {
  // A sender that is not among the box's buttons gives null. EditButtonDown relies on this when it
  // casts the sender afterwards.
  for (Integer I = 0; I < FButtonsBox->ButtonsCount(); ++I)
    if (FButtonsBox->Entry(I).EditButtonControl == Sender) return FButtonsBox->Entry(I).EditButton;
  return nullptr;
}

// A press is offered in turn to the button's event, its drop-down form, its menu, the editor's
// default action and the grid's. The first to set Handled ends the chain.
void TDBAxisGridInplaceEdit::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  SetFocus();
  Handled = false;
  TEditButtonEh* Button = editButtonOf(Sender);
  if (!Button || !G || !Bar) return;
  auto* Control = static_cast<TEditButtonControlEh*>(Sender);
  if (Button->OnDown()) Button->OnDown()(Sender, TopButton, AutoRepeat, Handled);
  // True when this press is the one that just closed a form. It then opens neither that form nor
  // the grid's default one.
  const bool ClosePending = IsDropDownClosePending(Control, Button);
  if (!Handled && !ClosePending) ShowButtonDropDownForm(Button, Control, Handled);
  if (!Handled && Button->DropdownMenu()) {
    TPopupMenu* Menu = Button->DropdownMenu();
    const bool RightAligned = Menu->Alignment() == paRight;
    // The menu opens under the button, from its left edge or, for a right-aligned menu, from its
    // right one.
    const TPoint P = Control->ClientToScreen(TPoint{RightAligned ? Control->Width() : 0, Control->Height()});
    Menu->Popup(P.X, P.Y);
    // The popup returns once the menu is closed. The click that closed it may be waiting for this
    // button and would open the menu again, and the release went to the menu, so the button is
    // sent one to come up.
    RemovePendingClickEh(Control);
    Control->Perform(WM_LBUTTONUP, 0, 0);
    Handled = true;
  }
  if (!Handled && Button->DefaultAction()) EditButtonDefaultAction(!TopButton, Handled);
  // An ellipsis button acts on the click and not on the press, so it is left out here.
  if (!Handled && FEditStyle != esEllipsis && Button->DefaultAction() && !ClosePending) {
    TEditButtonControlEh* First = FButtonsBox->ButtonsCount() > 0 ? FButtonsBox->Entry(0).EditButtonControl : nullptr;
    G->EditButtonDefaultAction(Bar, this, nullptr, Bar->EditButton(), First, TRect(), /*IsMouseDown=*/true, Handled);
  }
}

void TDBAxisGridInplaceEdit::EditButtonClick(TObject* Sender) {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!G || !Bar) return;
  TEditButtonControlEh* First = FButtonsBox->ButtonsCount() > 0 ? FButtonsBox->Entry(0).EditButtonControl : nullptr;
  if ((FEditStyle == esEllipsis || IsDropDownStyleEh(FEditStyle)) && Sender == First) G->EditButtonClick();
  bool Handled = false;
  if (TEditButtonEh* Button = editButtonOf(Sender)) {
    Button->Click(Sender, Handled);
    if (!Handled && Button->DefaultAction())
      G->EditButtonDefaultAction(Bar, this, nullptr, Button, static_cast<TEditButtonControlEh*>(Sender), TRect(),
                                 /*IsMouseDown=*/false, Handled);
  }
  const Integer FirstVisible = FirstVisibleButtonIndex();
  // Both the first button and the first visible one count, since the first may be hidden and the
  // list is then shown as held by the other.
  const bool OnFirst = Sender == First ||
                       (FirstVisible >= 0 && Sender == FButtonsBox->Entry(FirstVisible).EditButtonControl);
  // The press that opened the list set FNoClickCloseUp, so the click ending that press leaves it
  // open. The next press finds the list open and sets nothing, and its click closes the list
  // without accepting.
  if (!Handled && FDroppedDown && !FNoClickCloseUp && OnFirst) CloseUp(false);
  FNoClickCloseUp = false;
}

void TDBAxisGridInplaceEdit::EditButtonMouseMove(TObject* Sender, TShiftState, Integer X, Integer Y) {
  auto* Control = dynamic_cast<TEditButtonControlEh*>(static_cast<TObject*>(Sender));
  if (!FListVisible || !FActiveList || !Control || FButtonsBox->ButtonsCount() == 0) return;
  // Only a drag that began on the first button, which then still holds the mouse, is carried over
  // into the list.
  if (Control != FButtonsBox->Entry(0).EditButtonControl || GetCaptureControl() != Control ||
      !FActiveList->HandleAllocated())
    return;
  // a data list's press belongs to its inner grid
  IDataListDropDownEh* DataList = activeDataList();
  TWinControl* Target = DataList && FDataList->InnerGrid() ? FDataList->InnerGrid() : FActiveList;
  // The point goes from the button's coordinates through the screen to those of the window that
  // will take the press.
  const TPoint P = Target->ScreenToClient(Control->ClientToScreen(TPoint{X, Y}));
  if (!(Target != FActiveList ? DataList->DataRect() : Target->ClientRect()).Contains(P)) return;
  // The button gives up the mouse first, then the list gets a press at the same point. The list
  // now follows the drag, and letting go over an item chooses it as in an ordinary click.
  Control->Perform(WM_CANCELMODE, 0, 0);
  SendMessage(Target->Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(P.X, P.Y));
}

void TDBAxisGridInplaceEdit::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer X, Integer Y) {
  auto* Control = dynamic_cast<TControl*>(static_cast<TObject*>(Sender));
  // Letting go outside the button brings no click to reset the mark, so it is reset here.
  // Otherwise the next click would fail to close the list.
  if (Control && !Control->ClientRect().Contains(TPoint{X, Y})) FNoClickCloseUp = false;
}

void TDBAxisGridInplaceEdit::EditButtonDefaultAction(bool DownButton, bool& Handled) {
  if (IsUpDownStyleEh(FEditStyle)) {
    StepValue(DownButton);
    Handled = true;
    return;
  }
  // Leaving Handled unset lets the click that follows close the open list.
  if (FDroppedDown) return;
  DropDown();
  // DropDown may return without opening a list, and the press then goes on to the grid's default
  // action.
  Handled = FListVisible;
  FNoClickCloseUp = true;
}

// Moving up a list goes to its previous entry, so list bars step the other
// way round from plain values.
void TDBAxisGridInplaceEdit::StepValue(bool DownButton) {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!G || !Bar || !Bar->CanModify(true)) return;
  // Text typed but not yet stored is written first, so the step starts from what the user sees.
  if (Bar->GetEditorEditText() != Text()) {
    G->SetEditTextValue(Text());
    G->UpdateData();
  }
  // With an increment of 1, the up button adds 1 to a plain value but passes -1 for a list bar,
  // which moves to the entry above.
  const double Step = DownButton ? -Bar->Increment() : Bar->Increment();
  Bar->SetNextFieldValue(Bar->GetBarType() == ctCommon ? Step : -Step);
}

void TDBAxisGridInplaceEdit::ShowButtonDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* ButtonControl,
                                                    bool& Handled) {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TDropDownFormCallParamsEh* Params = EditButton->DropDownFormParams();
  if (!Params || !G || !Bar) return;
  // The parameters belong to the button and may still hold the values of an earlier call, so the
  // control, link, field and editor are set anew and the place box, callback and rectangle are
  // cleared.
  Params->FEditButtonControl = ButtonControl;
  Params->FDataLink = G->DataLink();
  Params->FField = Bar->Field();
  Params->FOnGetActualDropDownFormProc = nullptr;
  if (auto* BarParams = dynamic_cast<TAxisBarDropDownFormCallParamsEh*>(Params)) BarParams->FPlaceBox = nullptr;
  Params->FEditControl = this;
  Params->FEditControlScreenRect = TRect();
  Params->CheckShowDropDownForm(Handled);
}

// The press that closed a drop-down form must not open it again.
bool TDBAxisGridInplaceEdit::IsDropDownClosePending(TEditButtonControlEh* ButtonControl, TEditButtonEh* EditButton) {
  // A button held down by an open list is not waiting for a form to close. Otherwise the answer
  // comes from the message a closing form leaves in the queue.
  if (ButtonControl && ButtonControl->AlwaysDown()) return false;
  return DropDownFormClosedMessageQueuedEh(this, EditButton);
}
