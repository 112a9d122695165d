/*
 * Implements the cell editor of the axis grids, made of an outer editor, an inner text control and
 * a box of buttons. Moving to a cell loads style, font, colour, mask and text from the selected
 * bar, and each layout then fills the button box, places the inner control beside it and settles
 * the effective edit style. Two styles are kept: the one the bar asks for, and the one in force,
 * which falls back on the first visible button when the bar asks for a simple edit. Keys enter
 * through the inner control, where the editor may take them before the text sees them, and changed
 * text is reported back to the editor. Loss of focus and hiding close open lists.
 */
#include "gridlib/axisgrid/axisgridedit.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/barbuttons.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {
// The notification code of WM_COMMAND for a changed edit text.
constexpr WORD EnChangeCode = 768;
// Space between a cell image and the text.
constexpr Integer ImageTextGap = 5;

bool isPickBar(TAxisBarEh* Bar) {
  const TAxisBarEhType T = Bar->GetBarType();
  return T == ctPickList || T == ctKeyPickList;
}

// Time-only fields are left out, so an automatic button style gives them no calendar; the
// alternative drop-down style admits them through isDateOrTimeField.
bool isDateField(TField* F) {
  if (!F) return false;
  const TFieldType T = F->DataType();
  return T == ftDate || T == ftDateTime || T == ftTimeStamp;
}

bool isDateOrTimeField(TField* F) { return isDateField(F) || (F && F->DataType() == ftTime); }

bool hasDropDownForm(TAxisBarEh* Bar) {
  TDropDownFormCallParamsEh* P = Bar->DropDownFormParams();
  return P && (P->DropDownForm() || !P->DropDownFormClassName().isEmpty());
}

// The edit style a bar's ButtonStyle asks for.
TEditStyle styleOfButtonStyle(TAxisBarEh* Bar) {
  const bool Lookup = Bar->LookupParams()->LookupActive();
  const bool ReadOnly = Bar->ReadOnly();
  const bool PickBar = isPickBar(Bar);
  const bool DataListBar = Bar->GetBarType() == ctDataList;
  switch (Bar->ButtonStyle()) {
    case cbsAuto:
      // The order sets the precedence: an active lookup wins over everything, even on a read-only
      // bar. A read-only pick bar drops through to the later tests and ends as esDropDown if it
      // has a drop-down form, else as esSimple.
      if (Lookup) return esLookupDataList;
      if (PickBar && !ReadOnly) return esPickList;
      if (DataListBar) return esDataList;
      if (isDateField(Bar->Field()) && !ReadOnly) return esDateCalendar;
      if (hasDropDownForm(Bar)) return esDropDown;
      return esSimple;
    case cbsEllipsis: return esEllipsis;
    case cbsNone: return esSimple;
    case cbsUpDown: return esUpDown;
    case cbsDropDown:
      if (Lookup) return esLookupDataList;
      // A pick bar that is read-only gets the plain drop-down style here, so its pick list is not
      // offered; a data list bar keeps its list whether read-only or not.
      if (!PickBar || ReadOnly) return DataListBar ? esDataList : esDropDown;
      return esPickList;
    case cbsAltUpDown: return esAltUpDown;
    case cbsAltDropDown:
      if (Lookup) return esAltLookupDataList;
      if (!PickBar || ReadOnly) {
        if (DataListBar) return esAltDataList;
        return isDateOrTimeField(Bar->Field()) ? esAltCalendar : esAltDropDown;
      }
      return esAltPickList;
  }
  return esSimple;
}

// The lookup's key fields are at least one and all modifiable, and the bar
// and the grid let the user change them.
bool lookupKeysEditable(TCustomDBAxisGridEh* Grid, TAxisBarEh* Bar) {
  // Only a read-only setting stored on the bar itself stops the edit here; one that is merely
  // derived does not, and the key fields checked below decide instead.
  if (Bar->IsReadOnlyStored() && Bar->ReadOnly()) return false;
  if (Grid->ReadOnly() || !Grid->DataLink()->Active() || Grid->DataLink()->ReadOnly()) return false;
  // The bar must have a field, which UpdateEditStyle checks before it calls this.
  TDataSet* DS = Bar->Field()->DataSet();
  std::vector<TField*> Keys;
  if (DS) DS->GetFieldList(Keys, Bar->LookupParams()->KeyFieldNames());
  if (Keys.empty()) return false;
  // One key that cannot be modified is enough to refuse, since choosing a lookup entry sets all
  // the keys together.
  for (TField* K : Keys)
    if (!K->CanModify()) return false;
  return true;
}
}  // namespace

// Covers the pick, data list and calendar styles. The esDropDown, up-down and ellipsis styles are
// not list styles.
bool IsListStyleEh(TEditStyle Style) {
  return IsPickStyleEh(Style) || IsDataListStyleEh(Style) || IsCalendarStyleEh(Style);
}
bool IsDataListStyleEh(TEditStyle Style) {
  return Style == esLookupDataList || Style == esAltLookupDataList || Style == esDataList ||
         Style == esAltDataList;
}
bool IsPickStyleEh(TEditStyle Style) { return Style == esPickList || Style == esAltPickList; }
bool IsCalendarStyleEh(TEditStyle Style) { return Style == esDateCalendar || Style == esAltCalendar; }
bool IsUpDownStyleEh(TEditStyle Style) { return Style == esUpDown || Style == esAltUpDown; }
bool IsDropDownStyleEh(TEditStyle Style) { return Style == esDropDown || Style == esAltDropDown; }

// ---------------------------------------------------------------------------
// TDBAxisGridInplaceEdit

const TMessageMap& TDBAxisGridInplaceEdit::MessageMap() {
  // Built on the first call and chained to the base class's map, so messages without an entry here
  // are still dispatched by TInplaceEdit.
  static const TMessageMap Map(TInplaceEdit::MessageMap(), {
      {CM_CANCELMODE, &TDBAxisGridInplaceEdit::CMCancelMode},
      {WM_COMMAND, &TDBAxisGridInplaceEdit::WMCommand},
      {WM_SETFOCUS, &TDBAxisGridInplaceEdit::WMSetFocus},
  });
  return Map;
}

TDBAxisGridInplaceEdit::TDBAxisGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner) {
  FLookupSource = new TDataSource(this);
  SetDoubleBuffered(false);
  SetParentDoubleBuffered(false);
  FButtonsBox = new TEditButtonsBoxEh(this);
  // The box starts with no width, so CalcEditRect takes no room off the text until a bar has
  // filled it.
  FButtonsBox->SetBounds(0, 0, 0, 0);
  FButtonsBox->SetVisible(false);
  FButtonsBox->SetParent(this);
  FButtonsBox->FOnDown = TEditButtonDownEventEh(this, &TDBAxisGridInplaceEdit::EditButtonDown);
  FButtonsBox->FOnClick = TNotifyEvent(this, &TDBAxisGridInplaceEdit::EditButtonClick);
  FButtonsBox->FOnMouseMove = TMouseMoveEvent(this, &TDBAxisGridInplaceEdit::EditButtonMouseMove);
  FButtonsBox->FOnMouseUp = TMouseEvent(this, &TDBAxisGridInplaceEdit::EditButtonMouseUp);
  FButtonsBox->FOnCreateEditButtonControl =
      TCreateEditButtonControlEvent(this, &TDBAxisGridInplaceEdit::CreateEditButtonControl);
}

// The box goes first: its button controls call back into the editor while
// they are freed.
void TDBAxisGridInplaceEdit::BeforeDestruction() {
  // Clearing the list pointers before anything is freed makes Notification return early, so no
  // style change is attempted during the teardown.
  FDataList = nullptr;
  FActiveList = nullptr;
  FButtonsBox->Free();
  FButtonsBox = nullptr;
  TInplaceEdit::BeforeDestruction();
}

TCustomDBAxisGridEh* TDBAxisGridInplaceEdit::GetGrid() const { return dynamic_cast<TCustomDBAxisGridEh*>(Owner()); }

// Answers nullptr when the owner is no axis grid, when the grid has no bars, or when the selected
// index is outside them. Callers have to test for it, as the editor can be asked to paint or lay
// itself out in any of these states.
TAxisBarEh* TDBAxisGridInplaceEdit::GetSelectedAxisBar() const {
  TCustomDBAxisGridEh* G = GetGrid();
  if (!G || !G->AxisBars()) return nullptr;
  const Integer I = G->SelectedIndex();
  if (I < 0 || I >= G->AxisBars()->Count()) return nullptr;
  return G->AxisBars()->AxisBar(I);
}

void TDBAxisGridInplaceEdit::SetExplicitReadOnly(bool Value) {
  SetReadOnly(Value);
  FReadOnlyStored = true;
}

void TDBAxisGridInplaceEdit::SetEditStyle(TEditStyle Value) {
  FEditStyle = Value;
  Invalidate();
}

void TDBAxisGridInplaceEdit::SetEditButtonStyle(TEditStyle Value) {
  const TEditStyle ButtonStyleBefore = FEditButtonStyle, StyleBefore = FEditStyle;
  FEditButtonStyle = Value;
  // UpdateEditStyle can change the style in force even when the requested one stays the same,
  // because it also looks at the buttons; hence both are compared with their former values.
  UpdateEditStyle();
  // Reloaded for another cell with the same styles, it looks as it did.
  if (!MovingOn() || FEditButtonStyle != ButtonStyleBefore || FEditStyle != StyleBefore) Invalidate();
}

void TDBAxisGridInplaceEdit::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping is set by window style bits that CreateParams chooses, so an existing window has to
  // be made again. Without a handle the new value is simply picked up at creation.
  if (EditCoreControl()->HandleAllocated()) EditCoreControl()->RecreateWnd();
}

void TDBAxisGridInplaceEdit::GetVarValue(Variant& Value) { Value = Variant(Text()); }

void TDBAxisGridInplaceEdit::SetVarValue(const Variant& Value) {
  SetText(VarToStr(Value));
  // The bar is given the text read back from the editor rather than Value, so it receives what the
  // editor really holds after the assignment.
  if (TAxisBarEh* Bar = GetSelectedAxisBar()) Bar->SetValueAsText(Text());
}

void TDBAxisGridInplaceEdit::UserTextChanged() {
  FUserTextChanged = true;
  UpdateImageIndex();
}

void TDBAxisGridInplaceEdit::WMCommand(TMessage& Message) {
  DefaultHandler(Message);
  // Text the editor sets itself (an accepted list entry) is no typing: it
  // must not reopen the recent-entries list.
  if (HIWORD(DWORD(Message.WParam)) == EnChangeCode && !InternalTextSetting()) UserTextChanged();
}

void TDBAxisGridInplaceEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TInplaceEdit::Notification(AComponent, Operation);
  if (Operation != opRemove || !FDataList) return;
  // Only the removal of the list now in use matters. Both pointers are dropped together, and the
  // style goes back to esSimple so that no list is offered through a freed control.
  if (FActiveList != AComponent) return;
  FDataList = nullptr;
  FActiveList = nullptr;
  if (!isDestroying()) SetEditStyle(esSimple);
}

// ---------------------------------------------------------------------------
// configuration

void TDBAxisGridInplaceEdit::UpdateContents() {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!G || !Bar) {
    TInplaceEdit::UpdateContents();
    return;
  }
  FFixedDownButton = -1;
  SetEditButtonStyle(styleOfButtonStyle(Bar));
  Font()->Assign(Bar->Font());
  const bool CanModify = Bar->CanModify(false);
  TAxisColCellParamsEh* Params = G->ColCellParams();
  Bar->FillColCellParams(Params);
  // The parameters are filled with the bar's own values first, because the grid's GetCellParams
  // and then the bar's GetColCellParams may change them. The editor's own font is passed, so a
  // change to it takes effect directly, while the background has to be put in place by SetColor
  // afterwards.
  Params->Background = Bar->Color();
  Params->Font = Font();
  Params->State = TGridDrawState{gdFocused};
  Params->Text = Bar->GetEditorEditText();
  Params->ReadOnly = !CanModify;
  G->GetCellParams(Bar, Font(), Params->Background, Params->State);
  if (!G->ComponentState().Contains(csLoading)) Bar->GetColCellParams(/*EditMode=*/true, Params);
  SetColor(Params->Background);
  FImageIndex = Params->ImageIndex;
  // Compares the answer with the bar's own state to find an override. With CanModify true the
  // starting value is false; if the cell parameters come back with ReadOnly true, the editor is
  // made read-only and the flag records it. An unchanged answer clears the flag left by the
  // previous cell.
  if (Params->ReadOnly == !CanModify) {
    FReadOnlyStored = false;
  } else {
    FReadOnlyStored = true;
    SetReadOnly(Params->ReadOnly);
  }
  SetWordWrap(Bar->CurLineWordWrap(Bar->GetCellHeight(G->Row())));
  const String Mask = Bar->GetEditorEditMask();
  if (EditMask() != Mask) {
    // The text of the previous cell is removed before the mask changes, so that the new mask is
    // never applied to a value it was not meant for.
    SetText(String());
    SetEditMask(Mask);
  }
  SetMaxLength(G->GetEditLimit());
  SetText(Params->Text);
  FMRUList = Bar->MRUList();
  SetMainButtonAlwaysDown(false);
}

// The buttons box takes its width first, so the inner edit placed after it
// leaves the buttons room instead of covering them.
void TDBAxisGridInplaceEdit::UpdateCoreControlBounds() {
  UpdateEditButtons();
  TInplaceEdit::UpdateCoreControlBounds();
  if (HandleAllocated()) {
    // The queue alone: a pump of Qt's events here would paint windows in
    // the middle of the editor's layout, on every move of the editor.
    MSG Pending{};
    // Equal lower and upper bounds take out this one message and leave the rest of the queue
    // alone. The empty body drops each one found, so requests deferred before this layout are not
    // carried out after it.
    while (PeekMessage(Pending, Handle(), WM_EDITOR_DEFERRED_EH, WM_EDITOR_DEFERRED_EH, PM_REMOVE | PM_NOYIELD)) {
    }
  }
  UpdateButtonsDefaultAction();
  // Has to follow the filling of the box, since without a style from the bar it reads the box's
  // entries to find one.
  UpdateEditStyle();
}

// The bar fills and places the box as it does its in-cell box; here a
// hidden box also gives up its width, which CalcEditRect reads, and a
// right-to-left editor has it at its left edge.
void TDBAxisGridInplaceEdit::UpdateEditButtons() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!Bar) return;
  Bar->FillEditButtonsBox(FButtonsBox, ClientRect());
  if (!FButtonsBox->Visible())
    FButtonsBox->SetBounds(0, 0, 0, Height());
  else if (UseRightToLeftAlignment())
    FButtonsBox->SetLeft(0);
}

// At most one button performs the default action: the main one when its
// bar has no handlers, else the first further one without handlers.
void TDBAxisGridInplaceEdit::UpdateButtonsDefaultAction() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  FButtonsBox->SetBorderActive(true);
  FButtonsBox->UpdateEditButtonControlsState();
  if (!Bar) return;
  bool Taken = false;
  if (Bar->EditButton()->Visible()) {
    // A visible main button with a click or down handler leaves the default action to the further
    // buttons. If the first of those has a handler and the second and third have none, the second
    // takes it and the third is set to false. Each flag is written every time, so none survives
    // from an earlier setup.
    Taken = !Bar->OnEditButtonClick() && !Bar->OnEditButtonDown();
    Bar->EditButton()->SetParentDefinedDefaultAction(Taken);
  } else {
    Bar->EditButton()->SetParentDefinedDefaultAction(false);
  }
  for (Integer I = 0; I < Bar->EditButtons()->Count(); ++I) {
    TEditButtonEh* B = Bar->EditButtons()->EditButton(I);
    const bool Takes = !Taken && !B->OnClick() && !B->OnDown();
    B->SetParentDefinedDefaultAction(Takes);
    Taken = Taken || Takes;
  }
}

// Buttons that set no style (glyph, plus, minus, or a drop-down button
// without an editable field) give esSimple: the editor then offers no list
// and no step, which is all such a button promises.
void TDBAxisGridInplaceEdit::UpdateEditStyle() {
  // A style requested by the bar is final, and the buttons are looked at only for esSimple. Both
  // paths end in SelectActiveList, so the active list keeps in step with the style.
  if (FEditButtonStyle != esSimple) {
    FEditStyle = FEditButtonStyle;
    SelectActiveList();
    return;
  }
  const Integer First = FirstVisibleButtonIndex();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  FEditStyle = esSimple;
  if (First >= 0 && Bar && G) {
    TEditButtonEh* Button = FButtonsBox->Entry(First).EditButton;
    switch (Button ? Button->Style() : ebsGlyphEh) {
      case ebsDropDownEh:
      case ebsAltDropDownEh:
        if (!Bar->Field()) break;
        // A configured lookup settles the matter: when its keys cannot be edited the style stays
        // esSimple, and neither the pick list nor the calendar is tried in its place.
        if (Bar->LookupParams()->LookupIsSetUp()) {
          if (lookupKeysEditable(G, Bar)) FEditStyle = esLookupDataList;
        } else if (Bar->HasPickList() && Bar->PickList()->Count() > 0 && !Bar->ReadOnly()) {
          FEditStyle = esPickList;
        } else if (isDateOrTimeField(Bar->Field()) && !Bar->ReadOnly()) {
          FEditStyle = esDateCalendar;
        }
        break;
      case ebsEllipsisEh: FEditStyle = esEllipsis; break;
      case ebsUpDownEh: FEditStyle = esUpDown; break;
      case ebsAltUpDownEh: FEditStyle = esAltUpDown; break;
      default: break;
    }
  }
  SelectActiveList();
}

// Skips entries that have no control yet as well as hidden ones; -1 means that no button can give
// a style.
Integer TDBAxisGridInplaceEdit::FirstVisibleButtonIndex() {
  for (Integer I = 0; I < FButtonsBox->ButtonsCount(); ++I) {
    TEditButtonControlEh* C = FButtonsBox->Entry(I).EditButtonControl;
    if (C && C->Visible()) return I;
  }
  return -1;
}

bool TDBAxisGridInplaceEdit::GetMainButtonAlwaysDown() {
  if (FButtonsBox->ButtonsCount() == 0 || !FButtonsBox->Entry(0).EditButtonControl) return false;
  return FButtonsBox->Entry(0).EditButtonControl->AlwaysDown();
}

void TDBAxisGridInplaceEdit::SetMainButtonAlwaysDown(bool Value) {
  if (FButtonsBox->ButtonsCount() == 0 || !FButtonsBox->Entry(0).EditButtonControl) return;
  FButtonsBox->Entry(0).EditButtonControl->SetAlwaysDown(Value);
}

TAxisBarEh* TDBAxisGridInplaceEdit::PressedBar() { return GetMainButtonAlwaysDown() ? GetSelectedAxisBar() : nullptr; }

void TDBAxisGridInplaceEdit::SetButtonPressed(bool Value, TAxisBarEh* Bar) {
  // Only the selected bar's button is on show in the editor, so a request for another bar is
  // ignored.
  if (Bar == GetSelectedAxisBar()) SetMainButtonAlwaysDown(Value);
}

void TDBAxisGridInplaceEdit::CreateEditButtonControl(TEditButtonControlEh*& Control) {
  Control = NewEditButtonControlEh(this);
}

// ---------------------------------------------------------------------------
// geometry and painting

TRect TDBAxisGridInplaceEdit::GetCoreControlRect() { return CalcEditRect(); }

TRect TDBAxisGridInplaceEdit::CalcEditRect() {
  TCustomDBAxisGridEh* G = GetGrid();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  const Integer Inset = Bar ? Bar->GetDataCellHorzOffset() : 3;
  // For an editor 100 by 20 that is not flat, with inset 3, the rectangle starts as 3, 2, 98, 20
  // and is 18 high. A 19 high font moves the top to 1, which just fits. A flat one starts as 3, 1,
  // 98, 19, and a 20 high font widens it to the full 0 to 20.
  TRect R = G && G->Flat() ? TRect(Inset, 1, Width() - 2, Height() - 1) : TRect(Inset, 2, Width() - 2, Height());
  const Integer H = GetFontCharHeightEh(Font());
  if (H - 1 >= R.Height()) --R.Top;
  if (R.Height() < H && R.Bottom < Height()) ++R.Bottom;
  const bool RightToLeft = UseRightToLeftAlignment();
  // Buttons and image take opposite sides. With a right edge of 98, a 17 wide box leaves 81, and a
  // 16 wide image moves a left edge of 3 to 24 with the gap; right to left, the same widths give
  // 20 and 77.
  if (FButtonsBox->Width() > 0) {
    if (RightToLeft)
      R.Left += FButtonsBox->Width();
    else
      R.Right -= FButtonsBox->Width();
  }
  if (Bar && Bar->ImageList() && Bar->ShowImageAndText()) {
    const Integer Shift = Bar->ImageList()->Width() + ImageTextGap;
    if (RightToLeft)
      R.Right -= Shift;
    else
      R.Left += Shift;
  }
  return R;
}

void TDBAxisGridInplaceEdit::UpdateImageIndex() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!Bar || !Bar->ImageList()) return;
  Integer Index = FImageIndex;
  const bool EmptyPickList = !Bar->HasPickList() || Bar->PickList()->Count() == 0;
  if (EmptyPickList) {
    TField* F = Bar->Field();
    // Without pick entries the image number is the value of a numeric field, not the typed text;
    // with them it is the position of the typed text in the list. A result of -1 is replaced by
    // the bar's index for values not in the list.
    if (F && IsNumericFieldTypeEh(F->DataType())) Index = FieldValueAsIntegerEh(F, -1);
  } else {
    Index = Bar->PickList()->IndexOf(EditText());
  }
  if (Index == -1) Index = Bar->NotInKeyListIndex();
  if (Index == FImageIndex) return;
  FImageIndex = Index;
  Invalidate();
}

void TDBAxisGridInplaceEdit::Paint() {
  TInplaceEdit::Paint();
  TAxisBarEh* Bar = GetSelectedAxisBar();
  // A negative index draws nothing, but CalcEditRect still keeps the image's room, so the text
  // does not shift when an image appears.
  if (!Bar || !Bar->ImageList() || !Bar->ShowImageAndText() || !Visible() || FImageIndex < 0) return;
  TCustomImageList* Images = Bar->ImageList();
  const Integer Left = UseRightToLeftAlignment() ? ClientWidth() - Images->Width() - 2 : 2;
  const Integer Top = (Height() - Images->Height()) / 2;
  Images->Draw(Canvas(), Left, Top, FImageIndex, /*Enabled=*/true);
}

void TDBAxisGridInplaceEdit::Invalidate() { TInplaceEdit::Invalidate(); }

// A click outside the text band on the editor's own window reaches the
// platform's handling: there is no text rectangle to test it against.
void TDBAxisGridInplaceEdit::DefaultHandler(TMessage& Message) { TInplaceEdit::DefaultHandler(Message); }

void TDBAxisGridInplaceEdit::Hide() {
  CloseUp(false);
  // Going on to another cell the editor keeps the focus, so no loss of it
  // closes the recent-entries list.
  if (MovingOn()) CloseMRUList(false);
  TInplaceEdit::Hide();
}

// ---------------------------------------------------------------------------
// focus

void TDBAxisGridInplaceEdit::checkSelectionActive() {
  TCustomDBAxisGridEh* G = GetGrid();
  // The grid is told only when its recorded state differs from where the focus really is, so a
  // focus move within the grid causes no extra change.
  if (G && G->IsFocusInsideGrid() != G->SelectionActive()) G->SelectionActiveChanged();
}

void TDBAxisGridInplaceEdit::WMSetFocus(TWMSetFocus& Message) {
  checkSelectionActive();
  DispatchAs<TInplaceEdit>(Message);
}

void TDBAxisGridInplaceEdit::CoreControlKillFocus(HWND FocusedWindow) {
  TInplaceEdit::CoreControlKillFocus(FocusedWindow);
  checkSelectionActive();
  TCustomDBAxisGridEh* G = GetGrid();
  // The grid is moving the focus itself, so the loss is not the user leaving and open lists stay
  // as they are.
  if (G && G->InternalFocusResetting()) return;
  if (FListVisible && FActiveList && !FVisibleListWantFocus) {
    // Focus going to the list's window or one of its children leaves it open; a list without a
    // window cannot have received it. A list that wants the focus is not closed here at all.
    const bool ToList = FActiveList->HandleAllocated() &&
                        (FocusedWindow == FActiveList->Handle() || IsChild(FActiveList->Handle(), FocusedWindow));
    if (!ToList) CloseUp(false);
  } else if (FMRUList && FMRUList->DroppedDown && FMRUListControl) {
    if (!FMRUListControl->HandleAllocated() || FocusedWindow != FMRUListControl->Handle()) CloseMRUList(false);
  }
}

// ---------------------------------------------------------------------------
// TDBAxisGridnplaceEditCoreControl

TDBAxisGridnplaceEditCoreControl::TDBAxisGridnplaceEditCoreControl(TComponent* AOwner)
    : TInplaceEditCoreControl(AOwner), FCanvas(new TControlCanvas()) {
  FCanvas->SetControl(this);
  SetAutoSize(false);
}

TDBAxisGridnplaceEditCoreControl::~TDBAxisGridnplaceEditCoreControl() { delete FCanvas; }

TDBAxisGridInplaceEdit* TDBAxisGridnplaceEditCoreControl::Editor() const {
  // The cast is unchecked: this control belongs inside a TDBAxisGridInplaceEdit, whose
  // CreateEditCoreControl makes it.
  return static_cast<TDBAxisGridInplaceEdit*>(ParentEdit());
}

void TDBAxisGridnplaceEditCoreControl::CreateParams(TCreateParams& Params) {
  TInplaceEditCoreControl::CreateParams(Params);
  Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_CLIPCHILDREN;
  // A multiline edit without ES_AUTOHSCROLL wraps its lines at the right edge; with it, long lines
  // scroll sideways.
  if (Editor() && Editor()->WordWrap())
    Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  else
    Params.Style |= ES_AUTOHSCROLL;
}

void TDBAxisGridnplaceEditCoreControl::Resize() {
  TInplaceEditCoreControl::Resize();
  if (!HandleAllocated()) return;
  TRect R = ClientRect();
  // Makes the text rectangle fill the client area without a repaint. The message works only on
  // multiline edits, which CreateParams ensures.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&R));
}

void TDBAxisGridnplaceEditCoreControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TInplaceEditCoreControl::MouseDown(Button, Shift, X, Y);
  TAxisBarEh* Bar = Editor() ? Editor()->GetSelectedAxisBar() : nullptr;
  // A double click steps the field to its next value, and with Shift held to the previous one.
  if (Bar && Bar->DblClickNextVal() && Shift.Contains(ssDouble))
    Bar->SetNextFieldValue(Shift.Contains(ssShift) ? -1 : 1);
}

void TDBAxisGridnplaceEditCoreControl::KeyDown(Word& Key, TShiftState Shift) {
  TDBAxisGridInplaceEdit* E = Editor();
  // The flag serves a single key: it is cleared first, then the key goes straight to the mask
  // edit, past the in-place editor's own key handling.
  if (E && E->FKeepKeyInEdit) {
    E->FKeepKeyInEdit = false;
    TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  TInplaceEditCoreControl::KeyDown(Key, Shift);
}

bool TDBAxisGridnplaceEditCoreControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TDBAxisGridInplaceEdit* E = Editor();
  if (E && E->DroppedDown() && E->ActiveList()) return E->ListMouseWheel(Shift, WheelDelta, MousePos);
  return TInplaceEditCoreControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TDBAxisGridnplaceEditCoreControl::WndProc(TMessage& Message) {
  TDBAxisGridInplaceEdit* E = Editor();
  const bool KeyMessage = Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR || Message.Msg == WM_SYSKEYDOWN;
  // A message the filter takes ends here: the text control does not see it and no change is
  // reported.
  if (E && KeyMessage && E->FilterKeyMessage(Message)) return;
  // The platform edit sends its parent no EN_CHANGE, so a change the user
  // made is seen here.
  const String Before = KeyMessage || Message.Msg == WM_PASTE || Message.Msg == WM_CUT ? Text() : String();
  TInplaceEditCoreControl::WndProc(Message);
  // Handling the message may have started the editor's destruction, so this is tested before the
  // editor is used again.
  if (!E || E->isDestroying()) return;
  if ((KeyMessage || Message.Msg == WM_PASTE || Message.Msg == WM_CUT) && Text() != Before) E->UserTextChanged();
  E->AfterCoreMessage();
}

TInplaceEditCoreControl* TDBAxisGridInplaceEdit::CreateEditCoreControl() {
  return new TDBAxisGridnplaceEditCoreControl(this);
}
