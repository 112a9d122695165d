/*
 * Carries out the default actions of in-cell edit buttons and fills the popup menu of an axis bar.
 * EditButtonDefaultAction chooses the image or the text handler by the kind of bar; both open
 * drop-downs on the mouse-down call and run ellipsis dialogs on the other one, writing an accepted
 * result back through the grid's data link or editor. Menu items carry their bar, so the click
 * handlers simply forward to it. The center in use is a single shared pointer that stays null
 * until one is set.
 */
#include "gridlib/axisgrid/axisgridcenter.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/editordialogs.h"
#include "platform/db/fields.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/window.h"

#include <memory>

namespace {

TDBAxisGridEhCenter* center = nullptr;

// The field must not be null. Types outside this list, such as ftInteger, get no default text
// action.
bool isTextField(TField* Field) {
  switch (Field->DataType()) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TDBAxisGridEhCenter::EditButtonDefaultAction(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                  TWinControl* EditControl, TInCellPlaceBoxEh* PlaceBox,
                                                  TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                  const TRect& EditControlScreenRect, bool IsMouseDown,
                                                  bool& Handled) {
  TAxisBarEhType Type = AxisBar->GetBarType();
  // A graphic bar in text editing matches neither branch, since the second needs ctCommon; Handled
  // then keeps the caller's value.
  if (Type == ctGraphicData && !AxisBar->TextEditing())
    EditButtonDefaultActionForImage(Grid, AxisBar, EditControl, EditButton, EditButtonControl, IsMouseDown, Handled);
  else if (Type == ctCommon && AxisBar->Field() && isTextField(AxisBar->Field()))
    EditButtonDefaultActionText(Grid, AxisBar, EditControl, PlaceBox, EditButton, EditButtonControl,
                                EditControlScreenRect, IsMouseDown, Handled);
}

void TDBAxisGridEhCenter::EditButtonDefaultActionForImage(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                          TWinControl*, TEditButtonEh* EditButton,
                                                          TEditButtonControlEh* EditButtonControl, bool IsMouseDown,
                                                          bool& Handled) {
  const TEditButtonStyleEh Style = EditButton->Style();
  if (IsMouseDown && (Style == ebsDropDownEh || Style == ebsAltDropDownEh)) {
    if (TPopupMenu* Menu = AxisBar->GetPopupMenu()) {
      const bool Right = Menu->Alignment() == paRight;
      // The menu opens below the button, at its left or right edge. For a button 17 wide and 20
      // high, a paRight menu is anchored at client point (17, 20), any other at (0, 20).
      TPoint P = EditButtonControl->ClientToScreen(
          TPoint{Right ? EditButtonControl->Width() : 0, EditButtonControl->Height()});
      Menu->Popup(P.X, P.Y);
      // The press that opened the menu must not click the button as well.
      RemovePendingClickEh(EditButtonControl);
      // The open menu takes over mouse input, so the button may not see the real release; this
      // message ends its pressed state.
      EditButtonControl->Perform(gdi::WM_LBUTTONUP, 0, 0);
      Handled = true;
    }
    return;
  }
  // The dialog procedure is an optional hook; while it is null the ellipsis button does nothing
  // here.
  if (IsMouseDown || Style != ebsEllipsisEh || !PictureEditDialogProc) return;
  const std::unique_ptr<TPicture> Picture(new TPicture());
  LoadPictureFromFieldEh(AxisBar->Field(), Picture.get());
  if (!PictureEditDialogProc(Picture.get())) return;
  // Edit mode is requested only after the dialog is accepted, so a cancel leaves the dataset as it
  // was. The field is assigned only if edit mode was really entered.
  Grid->DataLink()->Edit();
  if (Grid->DataLink()->Editing()) AxisBar->Field()->Assign(Picture->Graphic());
}

void TDBAxisGridEhCenter::EditButtonDefaultActionText(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                      TWinControl* EditControl, TInCellPlaceBoxEh* PlaceBox,
                                                      TEditButtonEh* EditButton,
                                                      TEditButtonControlEh* EditButtonControl,
                                                      const TRect& EditControlScreenRect, bool IsMouseDown,
                                                      bool& Handled) {
  TDBAxisGridInplaceEdit* Editor = nullptr;
  // A null control is valid and means the cell has no open editor; a control of any other class is
  // an error.
  if (EditControl && !(Editor = dynamic_cast<TDBAxisGridInplaceEdit*>(EditControl)))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  const TEditButtonStyleEh Style = EditButton->Style();
  if (IsMouseDown && (Style == ebsDropDownEh || Style == ebsAltDropDownEh)) {
    TDropDownFormCallParamsEh* Params = EditButton->DropDownFormParams();
    // The parameters object comes from the button, not from this call, so it must be filled for
    // the current cell before CheckShowDropDownForm uses it.
    Params->FEditButtonControl = EditButtonControl;
    if (auto* BarParams = dynamic_cast<TAxisBarDropDownFormCallParamsEh*>(Params)) BarParams->FPlaceBox = PlaceBox;
    Params->FDataLink = Grid->DataLink();
    Params->FField = AxisBar->Field();
    Params->FOnGetActualDropDownFormProc = TGetDropDownFormEventEh(AxisBar, &TAxisBarEh::GetDefaultDropDownForm);
    Params->FEditControl = Editor;
    // Without an editor to take a position from, the caller's screen rectangle is used.
    if (!Editor) Params->FEditControlScreenRect = EditControlScreenRect;
    Params->CheckShowDropDownForm(Handled);
    return;
  }
  if (IsMouseDown || EditButton->Style() != ebsEllipsisEh || !MemoEditDialogProc) return;
  // An open editor's text is preferred because it includes typing not yet written to the field.
  // The dialog receives Text and leaves its result there.
  String Text = Editor ? Editor->Text() : AxisBar->DisplayText();
  TRect Rect;
  if (!MemoEditDialogProc(Text, Rect, !AxisBar->CanModify(false))) return;
  Grid->DataLink()->Edit();
  if (Editor) {
    Editor->SetText(Text);
  } else {
    AxisBar->Field()->SetText(Text);
    // The grid's edit text and its write-back belong to the selected bar:
    // for another bar they would put this text into the wrong field.
    if (AxisBar != Grid->SelectedBar()) {
      Handled = true;
      return;
    }
    // The grid writes its edit text back next: it must be this text, not
    // an older one.
    AxisBar->SetGridEditText(Text);
  }
  // Reached only with an open editor or for the selected bar, so the text goes to the field it was
  // edited for.
  Grid->UpdateEditText(true);
  Grid->UpdateData();
  Handled = true;
}

void TDBAxisGridEhCenter::FormSystemPopupMenuForColumn(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                       TPopupMenu* PopupMenu) {
  TField* F = AxisBar->Field();
  // The bar, the grid and the field must all allow changes; without a field nothing is editable.
  const bool Editable = F && !AxisBar->ReadOnly() && !Grid->ReadOnly() && F->CanModify();
  using THandler = void (TDBAxisGridEhCenter::*)(TObject*);
  auto add = [&](const char* Caption, THandler Handler) {
    auto* Item = new TAxisBarEhMenuItem(PopupMenu);
    Item->SetCaption(QString::fromLatin1(Caption));
    // The separator has no handler, so it gets neither a bar nor a click event.
    if (Handler) {
      Item->AxisBar = AxisBar;
      Item->OnClick = TNotifyEvent(this, Handler);
    }
    PopupMenu->Items()->Add(Item);
  };
  // Items are appended to whatever the menu already holds. A read-only bar with a value gets Copy,
  // a separator and Save...; with a null field value only Copy and the separator.
  if (Editable) add("Cut", &TDBAxisGridEhCenter::MenuItemCut);
  add("Copy", &TDBAxisGridEhCenter::MenuItemCopy);
  // The clipboard is checked while the menu is being built, so a menu kept for later would not
  // follow its changes.
  if (Editable && Clipboard()->HasFormat(CF_BITMAP)) add("Paste", &TDBAxisGridEhCenter::MenuItemPaste);
  if (Editable) add("Delete", &TDBAxisGridEhCenter::MenuItemDelete);
  add("-", nullptr);
  if (Editable) add("Load...", &TDBAxisGridEhCenter::MenuItemLoad);
  if (F && !F->IsNull()) add("Save...", &TDBAxisGridEhCenter::MenuItemSave);
}

namespace {
// The cast is unchecked: these handlers may be connected only to TAxisBarEhMenuItem objects whose
// AxisBar is set, and that bar must still exist at the click.
TAxisBarEh* barOf(TObject* Sender) { return static_cast<TAxisBarEhMenuItem*>(Sender)->AxisBar; }
}  // namespace

void TDBAxisGridEhCenter::MenuItemCopy(TObject* Sender) { barOf(Sender)->CopyValueToClipboard(); }
void TDBAxisGridEhCenter::MenuItemCut(TObject* Sender) { barOf(Sender)->CutValueToClipboard(); }
void TDBAxisGridEhCenter::MenuItemPaste(TObject* Sender) { barOf(Sender)->PasteValueFromClipboard(); }
void TDBAxisGridEhCenter::MenuItemDelete(TObject* Sender) { barOf(Sender)->ClearValue(); }
void TDBAxisGridEhCenter::MenuItemLoad(TObject* Sender) { barOf(Sender)->LoadFromFileDialog(); }
void TDBAxisGridEhCenter::MenuItemSave(TObject* Sender) { barOf(Sender)->SaveToFileDialog(); }

TDBAxisGridEhCenter* DBAxisGridEhCenter() { return center; }

// The previous center is returned, not deleted, so a caller can put it back or dispose of it. Null
// is accepted and leaves no center set.
TDBAxisGridEhCenter* SetDBAxisGridEhCenter(TDBAxisGridEhCenter* Value) {
  TDBAxisGridEhCenter* Old = center;
  center = Value;
  return Old;
}
