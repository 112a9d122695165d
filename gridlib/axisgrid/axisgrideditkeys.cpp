// The cell editor's keys, typed text and clipboard: which keys open, close,
// accept or cancel a list and which go into an open one; Delete, Backspace
// and word-wrapped Up and Down; shortcuts of the special row and the edit
// buttons; completion of typed and pasted text against pick lists and list
// datasets.
#include "gridlib/axisgrid/axisgridedit.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/axisgrid/barbuttons.h"
#include "gridlib/axisgrid/columndropdownbox.h"
#include "gridlib/axisgrid/datalistbox.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {
// Typed characters arrive as WM_CHAR codes, so the text handlers compare with this character,
// while KeyDown tests VK_BACK.
constexpr Char BackspaceChar = Char(8);
constexpr Word CtrlCode = VK_CONTROL;

// Wider than limitedListBar: it looks at the type alone, so ctDataList and a ctPickList that
// accepts free text count as well.
bool isListBarType(TAxisBarEhType T) {
  return T == ctPickList || T == ctLookupField || T == ctKeyPickList || T == ctDataList;
}

// The bar's list holds the only values it takes.
bool limitedListBar(TAxisBarEh* Bar) {
  // Lookup and key pick lists count as limited whatever LimitTextToListValues says; the flag is
  // consulted for ctPickList alone.
  const TAxisBarEhType T = Bar->GetBarType();
  return T == ctLookupField || T == ctKeyPickList || (T == ctPickList && Bar->LimitTextToListValues());
}


}  // namespace

bool TDBAxisGridInplaceEdit::listAutoFilter(TAxisBarEh* Bar) {
  return Bar->DropDownBox() && Bar->DropDownBox()->ListSourceAutoFilter();
}

// One read-only key field is enough for False, because a key of several fields must be cleared as
// a whole. With no dataset, or no key fields found, the loop has nothing to refuse and the answer
// is True.
bool TDBAxisGridInplaceEdit::keyFieldsModifiable(TAxisBarEh* Bar) {
  TDataSet* DS = Bar->Grid() ? Bar->Grid()->DataLink()->DataSet() : nullptr;
  std::vector<TField*> Keys;
  if (DS) DS->GetFieldList(Keys, Bar->LookupParams()->KeyFieldNames());
  for (TField* K : Keys)
    if (!K->CanModify()) return false;
  return true;
}

// With a comma as the locale's separator, a typed '.' comes back as ',' and a '5' comes back
// unchanged. A nil Field fails the cast, so its character is unchanged too.
Char NumericTypedCharEh(TField* Field, Char Ch) {
  if (dynamic_cast<TNumericField*>(Field) && (Ch == u',' || Ch == u'.')) return FormatSettings().DecimalSeparator;
  return Ch;
}

// ---------------------------------------------------------------------------
// the inner edit's filter

bool TDBAxisGridInplaceEdit::FilterKeyMessage(TMessage& Message) {
  const TShiftState Shift = KeyDataToShiftState(Integer(Message.LParam));
  const bool KeyDownMessage = Message.Msg != WM_CHAR;
  if (IsListStyleEh(FEditStyle) || IsNumericDropDownStyle()) {
    Word Key = Word(Message.WParam);
    const bool Taken = DoListKeys(Key, Shift);
    // DoListKeys zeroes a key it takes, so the message is updated to carry the same 0.
    Message.WParam = Key;
    if (Taken) return true;
    TAxisBarEh* Bar = GetSelectedAxisBar();
    // Codes up to 31 are control characters and must not open the list. The character is not
    // consumed: control falls through to the final False, so it is still typed after the list has
    // opened.
    if (Message.Msg == WM_CHAR && Key > 31 && !FListVisible && Bar && Bar->AutoDropDown()) {
      DropDown();
    } else if (FListVisible && FActiveList && FActiveList == FPopupCalculator) {
      // The calculator gets Backspace, Enter, Escape and codes 32 to 126. For a key-down message
      // that range holds virtual keys, so VK_LEFT (37) goes to it as well. Anything else stays
      // with the edit.
      if (Key == 8 || Key == 13 || Key == 27 || (Key >= 32 && Key <= 126)) {
        if (FActiveList->HandleAllocated())
          SendMessage(FActiveList->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return true;
      }
    } else if (FListVisible && FActiveList && KeyDownMessage) {
      // Typed characters are never list keys, though their codes may equal
      // the navigation keys' (a typed '(' is VK_DOWN's code).
      const bool Nav = ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) &&
                        !Shift.Contains(ssShift)) ||
                       ((Key == VK_HOME || Key == VK_END) && Shift.Contains(ssCtrl)) ||
                       ((Key == VK_LEFT || Key == VK_RIGHT) && IsCalendarStyleEh(FEditStyle));
      // Plain Home and End stay with the text caret and reach the list with Ctrl held. Left and
      // Right go to the list just for calendar styles, since elsewhere they move through the text.
      if (Nav) {
        if (FActiveList->HandleAllocated())
          SendMessage(FActiveList->Handle(), Message.Msg, Message.WParam, Message.LParam);
        // SendMessage returns after the list has handled the key, so ItemIndex is already the new
        // row and the editor can show its text.
        if (IsPickStyleEh(FEditStyle) && FPickList && FPickList->ItemIndex() >= 0) {
          const String Item = FPickList->Items()->Strings(FPickList->ItemIndex());
          if (Item != Text()) SetText(Item);
        }
        return true;
      }
    }
  }
  if (!FMRUList || !FMRUList->DroppedDown || !FMRUListControl) return false;
  const Word Code = Word(Message.WParam);
  // The arrow and page keys insist on WM_KEYDOWN because typed characters share their codes: '&'
  // is 38, the code of VK_UP, and '!' is 33, the code of VK_PRIOR.
  const bool MRUNav = (Message.Msg == WM_KEYDOWN &&
                       (Code == VK_PRIOR || Code == VK_NEXT || Code == VK_UP || Code == VK_DOWN) &&
                       !Shift.Contains(ssAlt)) ||
                      ((Code == VK_HOME || Code == VK_END) && Shift.Contains(ssCtrl) && KeyDownMessage);
  if (MRUNav) {
    if (FMRUListControl->ListGrid()->HandleAllocated())
      SendMessage(FMRUListControl->ListGrid()->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return true;
  }
  // Enter closes the recent-entries list accepting its choice, Escape closes it without.
  if (Message.Msg == WM_CHAR && (Code == 13 || Code == 27)) {
    CloseMRUList(Code == 13);
    return true;
  }
  return false;
}

void TDBAxisGridInplaceEdit::DoKeyMessage(TMessage& Message) { TInplaceEdit::DoKeyMessage(Message); }

// True when the key was taken (Key is 0 then).
bool TDBAxisGridInplaceEdit::DoListKeys(Word& Key, TShiftState Shift) {
  const bool Alt = Shift.Contains(ssAlt);
  // The calculator is left out because FilterKeyMessage sends it Enter and Escape as its own keys.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && FListVisible && !Alt && FActiveList != FPopupCalculator) {
    TAxisBarEh* Bar = GetSelectedAxisBar();
    // With an OnNotInList handler, Enter on text the list lacks closes without accepting, so the
    // list's current record is not taken in place of what was typed. The search ignores case but
    // needs the whole value: "oslo" finds "Oslo", "Os" does not.
    if (FDataList && IsDataListStyleEh(FEditStyle) && Key == VK_RETURN && Bar && Bar->OnNotInList) {
      TDataSet* List = Bar->GetListDataSet();
      const String Display = Bar->LookupParams()->LookupDisplayFieldName();
      if (!List || !List->Locate(Display, Variant(Text()), {loCaseInsensitive})) {
        CloseUp(false);
        Key = 0;
        return true;
      }
    }
    CloseUp(Key == VK_RETURN);
    Key = 0;
    return true;
  }
  // The comparison is with the exact set, so Ctrl+Shift+Enter does not open the list.
  if (Key == VK_RETURN && Shift == TShiftState{ssCtrl} && !FListVisible) {
    DropDown();
    Key = 0;
    return true;
  }
  // Alt with Up or Down toggles the list; closing it this way accepts the current choice, as Enter
  // does.
  if ((Key == VK_UP || Key == VK_DOWN) && Alt) {
    if (FListVisible)
      CloseUp(true);
    else
      DropDown();
    Key = 0;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// key handlers

void TDBAxisGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomDBAxisGridEh* G = GetGrid();
  // These two styles have no list for DoListKeys to open, so Ctrl+Enter presses the grid's edit
  // button here. The character already queued for the key is removed first, or the multi-line
  // inner edit would receive it after the click.
  if ((FEditStyle == esEllipsis || FEditStyle == esDropDown) && Key == VK_RETURN && Shift == TShiftState{ssCtrl}) {
    MSG Pending{};
    if (EditCoreControl()->HandleAllocated())
      PeekMessage(Pending, EditCoreControl()->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    if (G) G->EditButtonClick();
    Key = 0;
    return;
  }
  // Delete with a modifier is passed over, since Shift+Delete is the edit control's cut key and
  // must go through the clipboard handlers.
  if (Key == VK_DELETE && Shift.Empty() && deleteKey(Key)) return;
  if (Key == VK_BACK && backspaceKey(Key)) return;
  // Key keeps its value here, unlike in the branches that settle a key, because the inner edit
  // still needs it to move the caret to the next line.
  if (FWordWrap && (Key == VK_UP || Key == VK_DOWN) && !wordWrapLineKey(Key, Shift)) {
    FKeepKeyInEdit = true;
    return;
  }
  if (specRowKey(Key, Shift)) return;
  Integer Index = -1;
  if (FindEditButtonByShortCut(Key, Shift, Index)) {
    // The bar's buttons supply the index, so it is checked against the box before Entry is used.
    // Down comes before click, as with a mouse press. The key is consumed even if the box has no
    // such button.
    if (Index < FButtonsBox->ButtonsCount()) {
      TEditButtonControlEh* Control = FButtonsBox->Entry(Index).EditButtonControl;
      bool AutoRepeat = false, Handled = false;
      EditButtonDown(Control, /*TopButton=*/true, AutoRepeat, Handled);
      EditButtonClick(Control);
    }
    Key = 0;
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

// Delete on a bar bound to a list: clears the whole value, re-locates it
// or does nothing.  True when the key is settled here.
bool TDBAxisGridInplaceEdit::deleteKey(Word& Key) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  if (!Bar || !G || !limitedListBar(Bar) || !Bar->CanModify(false)) return false;
  // Empty text counts as fully selected, as both start and length are 0.
  const bool AllSelected = SelStart() == 0 && SelLength() == GetTextLen();
  if (AllSelected && Bar->CanModify(true)) {
    if (IsDataListStyleEh(FEditStyle)) {
      // If a key field is read-only, nothing is cleared, yet the key is still consumed so that
      // text and key value stay in step.
      if (keyFieldsModifiable(Bar)) {
        G->DataLink()->Edit();
        G->DataLink()->Modified();
        G->SetEditKeyValue(Null());
        G->SetEditTextValue(String());
        SetText(String());
        if (FListVisible && listAutoFilter(Bar)) ApplyListTextFilter(String());
      }
    } else if (IsPickStyleEh(FEditStyle) && Bar->GetBarType() == ctKeyPickList) {
      SetText(String());
      G->SetEditTextValue(Text());
      G->SetEditKeyValue(Null());
    }
    Key = 0;
    return true;
  }
  // Removing part of the text can leave something the list does not hold, so it is allowed just
  // where the bar has an OnNotInList handler. Otherwise the key is consumed and the text stays.
  if (Bar->OnNotInList) {
    if (Bar->CanModify(true)) {
      const Integer Start = SelStart();
      SetText(GetTextWithoutSelection());
      SetSel(Start, 0);
      UpdateEditValueFromText();
    }
    followKeyInList();
  }
  // The text is settled here: the inner edit must not delete again.
  Key = 0;
  return true;
}

bool TDBAxisGridInplaceEdit::backspaceKey(Word& Key) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  if (!Bar || !G || !isListBarType(Bar->GetBarType())) return false;
  // On a limited bar Backspace moves the caret and leaves the text alone, shortening the prefix
  // that the next typed character extends. With "Paris" and the caret after "Par", it goes to 2,
  // and typing 'r' searches for "Par" again. At 0 it stays at 0.
  if (Bar->LimitTextToListValues()) {
    SetSel(std::max(SelStart() - 1, 0), 0);
    Key = 0;
    return true;
  }
  // A pick list that accepts free text needs no key lookup, so the edit's own Backspace does the
  // work.
  if (Bar->GetBarType() == ctPickList) return false;
  if (Bar->CanModify(true)) {
    if (TDataSet* DS = G->DataLink()->DataSet()) DS->Edit();
    const Integer Start = SelStart();
    // Both the selection and the character before it go, because the selection is usually a
    // completed tail the user did not type. "Paris" with "is" selected has Start 3: "Par" is left,
    // then "Pa", with the caret at 2.
    String S = GetTextWithoutSelection();
    if (Start > 0) S.remove(Start - 1, 1);
    SetText(S);
    SetSel(std::max(Start - 1, 0), 0);
    UpdateEditValueFromText();
    followKeyInList();
  }
  Key = 0;
  return true;
}

// Up and Down in a wrapped editor: True when the key goes on to the grid.
bool TDBAxisGridInplaceEdit::wordWrapLineKey(Word Key, TShiftState) {
  TCustomDBAxisGridEh* G = GetGrid();
  // Without goAlwaysShowEditorEh, Up and Down stay inside the editor even on its first and last
  // lines.
  if (!G || !G->Options().Contains(goAlwaysShowEditorEh) || !EditCoreControl()->HandleAllocated()) return false;
  const HWND H = EditCoreControl()->Handle();
  const Integer Line = Integer(SendMessage(H, EM_LINEFROMCHAR, WPARAM(-1), 0));
  const Integer Lines = Integer(SendMessage(H, EM_GETLINECOUNT, 0, 0));
  const bool AllSelected = SelStart() == 0 && SelLength() == GetTextLen();
  return AllSelected || (Key == VK_UP && Line == 0) || (Key == VK_DOWN && Line >= Lines - 1);
}

// The special row's shortcut enters that row's text and key value directly, without a search in
// the list. True is returned even when CanModify(true) then refuses, so the shortcut goes no
// further.
bool TDBAxisGridInplaceEdit::specRowKey(Word Key, TShiftState Shift) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  if (!Bar || !G || !IsDataListStyleEh(FEditStyle)) return false;
  TSpecRowEh* Spec = Bar->DropDownSpecRow();
  if (!Spec || !Spec->Visible() || Spec->ShortCut() != ShortCut(Key, Shift) || !Bar->CanModify(false)) return false;
  if (Bar->CanModify(true)) {
    SetText(Spec->GetCellText(0));
    G->SetEditTextValue(Text());
    G->SetEditKeyValue(Spec->Value());
    SelectAll();
  }
  return true;
}

// Index is the button's position in the buttons box: 0 for the main button, I + 1 for the others,
// so the second further button gives 2. If two visible buttons share a shortcut, the earlier one
// wins.
TEditButtonEh* TDBAxisGridInplaceEdit::FindEditButtonByShortCut(Word Key, TShiftState Shift, Integer& Index) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  Index = -1;
  if (!Bar) return nullptr;
  const TShortCut Wanted = ShortCut(Key, Shift);
  if (Bar->EditButton()->Visible() && Bar->EditButton()->ShortCut() == Wanted) {
    Index = 0;
    return Bar->EditButton();
  }
  for (Integer I = 0; I < Bar->EditButtons()->Count(); ++I) {
    TEditButtonEh* B = Bar->EditButtons()->EditButton(I);
    if (B->Visible() && B->ShortCut() == Wanted) {
      Index = I + 1;
      return B;
    }
  }
  return nullptr;
}

// The keyboard focus can be in the editor while its list is open, so the release of Ctrl is passed
// on to the list's inner grid.
void TDBAxisGridInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  TInplaceEdit::KeyUp(Key, Shift);
  if (Key != CtrlCode || !IsDataListStyleEh(FEditStyle) || !FListVisible || !FDataList) return;
  if (TCustomDBAxisGridEh* Inner = FDataList->InnerGrid()) Inner->Perform(WM_KEYUP, Key, 0);
}

// ---------------------------------------------------------------------------
// typed text

void TDBAxisGridInplaceEdit::TranslateCharKeyStr(String& Text) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (Text.size() != 1 || !Bar) return;
  const Char Ch = NumericTypedCharEh(Bar->Field(), Text.at(0));
  Text = String(Ch);
  if (Ch.unicode() < 32 && Ch != BackspaceChar) return;
  TCustomDBAxisGridEh* G = GetGrid();
  if (IsDataListStyleEh(FEditStyle) && G->CanEditModifyData() && G->CanEditCurrentRecord() &&
      Bar->GetListDataSet()) {
    typedInDataList(Text);
    return;
  }
  const TAxisBarEhType T = Bar->GetBarType();
  if ((T == ctPickList || T == ctKeyPickList) && G->CanEditModifyData()) typedInPickList(Text);
  // Text still holds the backspace just when no list handler emptied it, so the recent entries
  // appear when Backspace is pressed in an editor that is already empty.
  if (Text == String(BackspaceChar) && GetTextLen() == 0 && FMRUList && FMRUList->Active() &&
      EditCoreControl()->Showing() && !FDroppedDown)
    ShowMRUList();
}

void TDBAxisGridInplaceEdit::typedInDataList(String& Text) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  TDataSet* List = Bar->GetListDataSet();
  const bool Filtering = FListVisible && listAutoFilter(Bar);
  // The search prefix ends at the caret, so a selected completion or any text to its right is
  // ignored.
  const String Before = this->Text().left(SelStart());
  // backspaceKey has already shortened the text or moved the caret on the key-down, so the
  // character itself is dropped for list bars and the filter follows the new prefix.
  if (Text == String(BackspaceChar)) {
    if (Filtering) ApplyListTextFilter(Before);
    if (isListBarType(Bar->GetBarType())) Text.clear();
    return;
  }
  const String S = Before + Text;
  // Cleared before the search so that both early returns below refuse the character: no match on a
  // limited bar, or a dataset that would not enter edit mode.
  Text.clear();
  const bool Found = locateInList(List, S);
  if (!Found && Bar->LimitTextToListValues()) return;
  G->DataLink()->Edit();
  if (!G->DataLink()->Editing()) return;
  bool Disabled = false;
  // The list's controls stay disabled while its filter is lifted and set again. EnableListControls
  // at the end must match this call, so no return may be added in between.
  if (Found && Filtering) {
    DisableListControls();
    Disabled = true;
    ApplyListTextFilter(String());
  }
  G->DataLink()->Modified();
  if (Found) {
    const Variant Key = listKeyValue(Bar, List);
    TField* ListField = List->FindField(Bar->GetDropDownBoxListField());
    SetText(ListField ? ListField->AsString() : S);
    // The added tail is selected so the next character replaces it: typing up to "Par" with
    // "Paris" found selects 2 characters from position 3.
    SetSel(Integer(S.size()), GetTextLen() - Integer(S.size()));
    G->SetEditKeyValue(Key);
  } else {
    SetText(S);
    SetSel(Integer(S.size()), 0);
    G->SetEditKeyValue(Null());
  }
  G->SetEditTextValue(this->Text());
  followKeyInList();
  // The filter takes the typed part up to the caret, not the completed text; with "Paris" as the
  // filter, other entries beginning with "Par" would drop out.
  if (Filtering) ApplyListTextFilter(this->Text().left(SelStart()));
  if (Disabled) EnableListControls();
}

void TDBAxisGridInplaceEdit::typedInPickList(String& Text) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  if (Text == String(BackspaceChar)) {
    if (Bar->LimitTextToListValues() || Bar->GetBarType() == ctKeyPickList) Text.clear();
    ApplyPickListFilter();
    return;
  }
  const String S = this->Text().left(SelStart()) + Text;
  const Integer I = Bar->LocatePickList(S, /*PartialKey=*/true);
  // No entry begins with this text. A limited bar drops the character; otherwise it stays in Text
  // and is typed normally.
  if (I < 0) {
    if (Bar->LimitTextToListValues()) Text.clear();
    return;
  }
  Text.clear();
  if (G->DataLink()->Edit()) G->DataLink()->Modified();
  SetText(Bar->PickList()->Strings(I));
  SetSel(Integer(S.size()), GetTextLen() - Integer(S.size()));
  G->SetEditTextValue(this->Text());
  // Keys pair with pick list entries by index, but the key list may be shorter, hence the bound
  // check.
  if (Bar->HasKeyList() && I < Bar->KeyList()->Count()) G->SetEditKeyValue(Variant(Bar->KeyList()->Strings(I)));
  if (FListVisible && FPickList && FPickList->Count() > I) FPickList->SetItemIndex(I);
  ApplyPickListFilter();
}

// Success leaves the list dataset on the matching record, which listKeyValue and the callers then
// read. The case-sensitive search runs first so that an exact spelling wins: "pa" finds "pad" even
// if "Paris" comes earlier.
bool TDBAxisGridInplaceEdit::locateInList(TDataSet* List, const String& S) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  if (!List || !Bar) return false;
  const String Field = Bar->GetDropDownBoxListField();
  if (Field.isEmpty()) return false;
  if (List->Locate(Field, Variant(S), {loPartialKey})) return true;
  return Bar->CaseInsensitiveTextSearch() && List->Locate(Field, Variant(S), {loCaseInsensitive, loPartialKey});
}

// Reads the list's current record, so call it right after a successful locateInList. For
// ctDataList the displayed value is itself the key.
Variant TDBAxisGridInplaceEdit::listKeyValue(TAxisBarEh* Bar, TDataSet* List) {
  if (Bar->GetBarType() == ctDataList) {
    TField* F = List->FindField(Bar->GetDropDownBoxListField());
    return F ? F->AsVariant() : Null();
  }
  return List->FieldValues(Bar->LookupParams()->LookupKeyFieldNames());
}

// The open pick list shows the entry the text names.
void TDBAxisGridInplaceEdit::followKeyInList() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  if (!Bar || !G || FDataList || !FPickList) return;
  FPickList->SetItemIndex(Bar->LocatePickList(G->EditTextValue(), /*PartialKey=*/false));
}

String TDBAxisGridInplaceEdit::GetTextWithoutSelection() {
  String S = Text();
  S.remove(SelStart(), SelLength());
  return S;
}

// Brings the key value into line with text edited in place. The whole text must match a display
// value, ignoring case; otherwise the key becomes Null. Styles without a data list get the text
// alone and keep their key value.
void TDBAxisGridInplaceEdit::UpdateEditValueFromText() {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  if (!Bar || !G || !Bar->CanModify(true)) return;
  G->SetEditTextValue(Text());
  if (!IsDataListStyleEh(FEditStyle)) return;
  TDataSet* List = Bar->GetListDataSet();
  const String Display = Bar->LookupParams()->LookupDisplayFieldName();
  if (List && !Display.isEmpty() && List->Locate(Display, Variant(Text()), {loCaseInsensitive}))
    G->SetEditKeyValue(List->FieldValues(Bar->LookupParams()->LookupKeyFieldNames()));
  else
    G->SetEditKeyValue(Null());
}

// ---------------------------------------------------------------------------
// clipboard

bool TDBAxisGridInplaceEdit::DoClipboardCut(TMessage&) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  return Bar && Bar->LimitTextToListValues() && !(SelStart() == 0 && SelLength() == GetTextLen());
}

bool TDBAxisGridInplaceEdit::DoClipboardClear(TMessage& Message) { return DoClipboardCut(Message); }

bool TDBAxisGridInplaceEdit::DoClipboardPaste(TMessage&) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  // True consumes the message, so a record or bar that cannot be changed gets no paste from the
  // inner edit either.
  if (!Bar || !G || !G->CanEditCurrentRecord() || !Bar->CanModify(false)) return true;
  const TAxisBarEhType T = Bar->GetBarType();
  const bool ListBar = ((T == ctPickList || T == ctDataList) && Bar->LimitTextToListValues()) ||
                       T == ctLookupField || T == ctKeyPickList;
  TClipboard* Clip = Clipboard();
  if (!ListBar) {
    // False hands the message back to the inner edit, here and when the clipboard holds no text.
    if (!EditCoreControl()->EditCanModify()) return false;
    if (!Clip->HasFormat(CF_TEXT) && !Clip->HasFormat(CF_OEMTEXT) && !Clip->HasFormat(CF_UNICODETEXT)) return false;
    pasteFreeText(Clip->AsText());
    return true;
  }
  if (Clip->HasFormat(CF_TEXT)) pasteListText(Clip->AsText());
  return true;
}

void TDBAxisGridInplaceEdit::pasteFreeText(const String& Clip) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  String T = Bar->GetAcceptableEditText(Clip);
  const String Old = Text();
  const Integer Start = SelStart(), Length = SelLength();
  if (MaxLength() > 0) {
    // Selected characters are replaced and so do not use up room: with a limit of 10, 8 characters
    // present and 3 selected, 10 - (8 - 3) leaves 5. Text already over the limit gives 0, and a
    // MaxLength of 0 means no limit.
    const Integer Room = std::max(MaxLength() - (Integer(Old.size()) - Length), 0);
    if (Integer(T.size()) > Room) {
      // A character beyond the first plane stays whole or goes whole.
      Integer Cut = Room;
      if (Cut > 0 && T.at(Cut - 1).isHighSurrogate()) --Cut;
      T.truncate(Cut);
    }
  }
  // Built from the text and selection read above, before Edit is called, so the result does not
  // depend on what entering edit mode does to the editor.
  const String New = Old.left(Start) + T + Old.mid(Start + Length);
  G->DataLink()->Edit();
  if (!G->DataLink()->Editing()) return;
  G->DataLink()->Modified();
  SetText(New);
  SetSel(Start + Integer(T.size()), 0);
  G->SetEditTextValue(Text());
  if (EditCoreControl()->HandleAllocated()) SendMessage(EditCoreControl()->Handle(), EM_SCROLLCARET, 0, 0);
}

// Treats the whole text as it would stand after the paste as a prefix to complete from the list,
// whereas typing searches just up to the caret.
void TDBAxisGridInplaceEdit::pasteListText(const String& Clip) {
  TAxisBarEh* Bar = GetSelectedAxisBar();
  TCustomDBAxisGridEh* G = GetGrid();
  const String Old = Text();
  const String S = Old.left(SelStart()) + Clip + Old.mid(SelStart() + SelLength());
  const TAxisBarEhType T = Bar->GetBarType();
  const bool Limited = Bar->LimitTextToListValues();
  if (T == ctLookupField || T == ctDataList) {
    TDataSet* List = Bar->GetListDataSet();
    if (!List) return;
    const bool Found = locateInList(List, S);
    // Returning before Edit leaves the text, the key value and the dataset's state as they were.
    if (!Found && Limited) return;
    String New = S;
    Variant Key = Null();
    if (Found) {
      TField* ListField = List->FindField(Bar->GetDropDownBoxListField());
      if (ListField) New = ListField->AsString();
      Key = listKeyValue(Bar, List);
    }
    G->DataLink()->Edit();
    if (!G->DataLink()->Editing()) return;
    G->DataLink()->Modified();
    SetText(New);
    // Pasting "Par" where "Paris" is found shows "Paris" with "is" selected, as if typed.
    // Unmatched text gets the caret at its end, and its key value is Null.
    if (Found)
      SetSel(Integer(S.size()), GetTextLen() - Integer(S.size()));
    else
      SetSel(GetTextLen(), 0);
    G->SetEditKeyValue(Key);
    G->SetEditTextValue(Text());
    return;
  }
  const Integer I = Bar->LocatePickList(S, /*PartialKey=*/true);
  // An entry counts as found just when the grid's data may be modified, so on a limited bar a
  // refusal ends in the return below.
  const bool Found = I >= 0 && G->CanEditModifyData();
  if (!Found && Limited) return;
  if (G->DataLink()->Edit()) G->DataLink()->Modified();
  SetText(Found ? Bar->PickList()->Strings(I) : S);
  if (Found)
    SetSel(Integer(S.size()), GetTextLen() - Integer(S.size()));
  else
    SetSel(GetTextLen(), 0);
  G->SetEditTextValue(Text());
  if (Found && Bar->HasKeyList() && I < Bar->KeyList()->Count())
    G->SetEditKeyValue(Variant(Bar->KeyList()->Strings(I)));
}
