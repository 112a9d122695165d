/*
 * An edit bound to a field, with a drop-down list, works either on free text or, once KeyItems
 * holds anything, on pairs of a stored key and a shown caption. FItemIndex, FVarValue and the
 * edit's text describe one value: InternalSetValue goes from key to caption, InternalSetText from
 * caption to key, ApplyItemIndex from index to both. Picks by typing, arrow keys, wheel or list
 * meet in ApplyItemIndex, and UpdateData carries the result on. A changed list runs
 * ItemsListChanged first, as lookups rely on its FItemsCount and FKeyBased. DropDown fills, sizes,
 * places and shows the popup window; CloseUp hides it and takes the item.
 */
#include "gridlib/editors/dbcombobox.h"

#include "gridlib/base/stringlists.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editimage.h"
#include "gridlib/editors/fielddatalink.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

#include <algorithm>
#include <typeinfo>

using namespace gdi;

namespace {

// The words are signed: a point left of or above the origin arrives as a large word, and 0xFFFF
// has to become -1, not 65535.
TPoint pointOf(LPARAM LParam) { return {SmallInt(LOWORD(DWORD(LParam))), SmallInt(HIWORD(DWORD(LParam)))}; }

// Compared by the locale's collation, as the user reads the captions.
bool isAsciiLetterOrDigit(QChar C) {
  const char16_t U = C.unicode();
  return (U >= u'0' && U <= u'9') || (U >= u'A' && U <= u'Z') || (U >= u'a' && U <= u'z');
}

// An ASCII letter in lower case, a digit as it is: the bit that tells the
// cases apart is set in every digit already.
char16_t asciiLower(QChar C) { return C.unicode() | 0x20; }

// Texts that begin with different ASCII letters or digits (told apart by
// case only when case matters) never collate equal: such chars are never
// ignorable and weigh apart in every locale.  Nearly every caption of a long
// list differs from the typed text right there, and the locale's compare
// costs far more than this look.  An empty text's first char is 0.
bool differAtFirstChar(QChar A, QChar B, bool IgnoreCase) {
  // Any other char, the 0 of an empty text included, proves nothing, so the answer is false and
  // the caller goes on to the locale's compare.
  if (!isAsciiLetterOrDigit(A) || !isAsciiLetterOrDigit(B)) return false;
  return IgnoreCase ? asciiLower(A) != asciiLower(B) : A != B;
}

QChar firstChar(const String& S) { return S.isEmpty() ? QChar() : S[0]; }

// Text is compared with as many leading chars of Caption as it has itself: "Ber" is held against
// the "Ber" of "Berlin". A caption shorter than the text is ruled out before the costly compare.
bool beginsWith(const String& Caption, const String& Text, bool IgnoreCase) {
  if (Caption.size() < Text.size() || differAtFirstChar(firstChar(Caption), firstChar(Text), IgnoreCase)) return false;
  return CompareStrLocaleCountEh(Caption, Text, Integer(Text.size()), IgnoreCase) == 0;
}

// The lengths must agree too, so a caption the locale would rank equal with a different number of
// chars is no match.
bool equalsText(const String& Caption, const String& Text, bool IgnoreCase) {
  return Caption.size() == Text.size() && !differAtFirstChar(firstChar(Caption), firstChar(Text), IgnoreCase) &&
         CompareStrLocaleCountEh(Caption, Text, 0, IgnoreCase) == 0;
}

// The first chars of Items when the list is the combo's own class, which
// keeps them; any other list may answer its strings in its own way, so its
// every caption is read.
const std::vector<char16_t>* firstCharsOf(TStrings* Items) {
  // The exact class is asked for, not a dynamic_cast: a descendant may answer Strings in its own
  // way, and the kept chars could then disagree with it.
  if (typeid(*Items) != typeid(TCustomComboBoxStringsEh)) return nullptr;
  return &static_cast<const TCustomComboBoxStringsEh*>(Items)->FirstChars();
}

// Whether caption I of a list with the kept chars First may match a text
// beginning with C; without kept chars every caption may.
bool mayMatch(const std::vector<char16_t>* First, Integer I, QChar C, bool IgnoreCase) {
  return !First || !differAtFirstChar(QChar((*First)[size_t(I)]), C, IgnoreCase);
}

// Items->IndexOf(Text).  An unsorted list of the combo's own class compares
// every caption by the locale, which the look at the first chars spares;
// any other list answers itself, as it may search in its own way.
Integer indexOfCaption(TStrings* Items, const String& Text) {
  // The cast is used only once firstCharsOf has confirmed the class; for any other list the
  // function returns before List is touched.
  const auto* List = static_cast<const TStringList*>(Items);
  const std::vector<char16_t>* First = firstCharsOf(Items);
  if (!First || List->Sorted()) return Items->IndexOf(Text);
  // The look at the first char and the full compare below must follow the same case rule, or the
  // look would skip captions that the compare accepts.
  const bool IgnoreCase = !List->CaseSensitive();
  const QChar TextFirst = firstChar(Text);
  // The lowest matching index wins, as with IndexOf. For "Berlin" in Amsterdam, Bern, Berlin the
  // first is skipped by its char, the second fails the full compare and the answer is 2.
  for (Integer I = 0, Count = List->Count(); I < Count; ++I) {
    if (!mayMatch(First, I, TextFirst, IgnoreCase)) continue;
    const String Caption = List->Strings(I);
    if ((IgnoreCase ? AnsiCompareText(Caption, Text) : AnsiCompareStr(Caption, Text)) == 0) return I;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomComboBoxStringsEh

const std::vector<char16_t>& TCustomComboBoxStringsEh::FirstChars() const {
  // Built on the first call after a change and kept until the next one, so a search per keystroke
  // does not copy every caption out of the list again.
  if (!FFirstCharsKept) {
    FFirstChars.resize(size_t(Count()));
    for (Integer I = 0; I < Count(); ++I) FFirstChars[size_t(I)] = firstChar(Strings(I)).unicode();
    FFirstCharsKept = true;
  }
  return FFirstChars;
}

// The chars are dropped both before and after a change: a handler run by Changing may search the
// list and so build them from the old captions.
void TCustomComboBoxStringsEh::Changing() {
  FFirstCharsKept = false;
  TStringList::Changing();
}

void TCustomComboBoxStringsEh::Changed() {
  // This has to come before the inherited call, which runs OnChange: the combo's ItemsChanged
  // searches the list at once and would otherwise meet chars of the old captions.
  FFirstCharsKept = false;
  TStringList::Changed();
}

// ---------------------------------------------------------------------------
// TDropDownBoxEh

void TDropDownBoxEh::DescribeProperties(TPropertyTable& Props) {
  using B = TDropDownBoxEh;
  Props.Add<B>("Align", &B::Align, &B::SetAlign).Default(daLeft);
  Props.Add<B>("AutoDrop", &B::AutoDrop, &B::SetAutoDrop).Default(false);
  Props.Add<B>("AutoFilterType", &B::AutoFilterType, &B::SetAutoFilterType).Default(lsftBeginsWithEh);
  Props.Add<B>("AutoFilter", &B::AutoFilter, &B::SetAutoFilter).Default(false);
  // The same 7 that the combo's constructor sets, so an untouched box agrees with the declared
  // default.
  Props.Add<B>("Rows", &B::Rows, &B::SetRows).Default(7);
  Props.Add<B>("Sizable", &B::Sizable, &B::SetSizable).Default(false);
  // Zero takes the control's width, -1 the widest caption's and a positive number is the width
  // itself; sizeListWidth reads it.
  Props.Add<B>("Width", &B::Width, &B::SetWidth).Default(0);
}

void TDropDownBoxEh::Assign(TPersistent* Source) {
  auto* Box = dynamic_cast<TDropDownBoxEh*>(Source);
  // The cast also gives null for a null Source, so that case goes to the inherited Assign together
  // with sources of other classes.
  if (!Box) {
    TPersistent::Assign(Source);
    return;
  }
  FAlign = Box->FAlign;
  FRows = Box->FRows;
  FWidth = Box->FWidth;
  FSizable = Box->FSizable;
}

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TCustomDBComboBoxEh::MessageMap() {
  // Built once, on the first call, on top of the edit's map: a message without an entry here
  // reaches the edit's handler, and the handlers here pass on by DispatchAs what they do not use
  // up.
  static const TMessageMap Map(TCustomDBEditEh::MessageMap(), {
      {WM_CHAR, &TCustomDBComboBoxEh::WMChar},
      {WM_CLEAR, &TCustomDBComboBoxEh::WMClear},
      {WM_PASTE, &TCustomDBComboBoxEh::WMPaste},
      {WM_KILLFOCUS, &TCustomDBComboBoxEh::WMKillFocus},
      {WM_SETCURSOR, &TCustomDBComboBoxEh::WMSetCursor},
      {CM_CANCELMODE, &TCustomDBComboBoxEh::CMCancelMode},
      {CM_WANTSPECIALKEY, &TCustomDBComboBoxEh::CMWantSpecialKey},
      {CM_MOUSEWHEEL, &TCustomDBComboBoxEh::CMMouseWheel},
  });
  return Map;
}

TCustomDBComboBoxEh::TCustomDBComboBoxEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  // The class is a string list: the combo watches its changes.
  auto* Captions = static_cast<TStringList*>(GetItemsStringsClass()->Create());
  if (auto* Owned = dynamic_cast<TCustomComboBoxStringsEh*>(Captions)) Owned->FComboBox = this;
  Captions->OnChange = TNotifyEvent(this, &TCustomDBComboBoxEh::ItemsChanged);
  FItems = Captions;
  auto* Keys = new TStringListEh;
  // Keys are data, so "a" and "A" are two different keys, while captions are matched without case
  // by default. It is set before OnChange is hooked up, so it cannot call back into the half-built
  // combo.
  Keys->SetCaseSensitive(true);
  Keys->OnChange = TNotifyEvent(this, &TCustomDBComboBoxEh::KeyItemsChanged);
  FKeyItems = Keys;
  FDropDownBox = CreateDropDownBox();
  FDropDownBox->SetRows(7);
  // By now both lists are in place, which matters as ItemsListChanged, the receiver of the lists'
  // changes, reads both.
  if (auto* List = dynamic_cast<TStringList*>(FItems)) List->SetCaseSensitive(false);
  RecreateEditButton();
}

// The combo owns the box and both lists. The popup window is not deleted here: it was created with
// the combo as its owner component.
TCustomDBComboBoxEh::~TCustomDBComboBoxEh() {
  delete FDropDownBox;
  delete FKeyItems;
  delete FItems;
}

// ---------------------------------------------------------------------------
// factories and simple answers

TDropDownBoxEh* TCustomDBComboBoxEh::CreateDropDownBox() { return new TDropDownBoxEh; }
// The class named here must descend from TStringList, as the constructor casts the new object to
// it without a check.
TClass TCustomDBComboBoxEh::GetItemsStringsClass() { return TCustomComboBoxStringsEh::StaticClass(); }
TColor TCustomDBComboBoxEh::GetDropDownListColor() { return Color(); }
TFont* TCustomDBComboBoxEh::GetDropDownListFont() { return Font(); }
TEditButtonEh* TCustomDBComboBoxEh::CreateEditButton() { return new TVisibleEditButtonEh(this); }

// With keys the edit shows a caption, not the field's own value, so the edit's choice of alignment
// is not asked.
TAlignment TCustomDBComboBoxEh::DefaultAlignment() {
  return FKeyBased ? taLeftJustify : TCustomDBEditEh::DefaultAlignment();
}

// With keys the value is the key kept in FVarValue, or Null; the text is only its caption and may
// be empty for a key the list lacks.
Variant TCustomDBComboBoxEh::GetVariantValue() {
  return FKeyBased ? FVarValue : TCustomDBEditEh::GetVariantValue();
}

// With keys the typed chars search the captions and do not become the field's value: letters must
// pass even when the field holds numbers.
bool TCustomDBComboBoxEh::IsValidChar(Char Key) { return FKeyBased || TCustomDBEditEh::IsValidChar(Key); }

void TCustomDBComboBoxEh::Clear() {
  if (FKeyBased)
    SetValue(Null());
  else
    TCustomDBEditEh::Clear();
}

void TCustomDBComboBoxEh::ResetMaxLength() {
  // A length limit suits the stored text, not the caption: a field of two chars may hold "DE" and
  // show "Germany". With keys any limit is therefore lifted.
  if (MaxLength() > 0 && FKeyBased)
    SetMaxLength(0);
  else
    TCustomDBEditEh::ResetMaxLength();
}

String TCustomDBComboBoxEh::GetPaintCopyText() {
  TField* F = Field();
  const bool DesignInactive = ComponentState().Contains(csDesigning) && !DataLink()->Active();
  // The caption lookup is for painting a copy with keys. Without keys, without a field or in an
  // inactive design view, the edit's own text serves.
  if (!ControlState().Contains(csPaintCopy) || !F || DesignInactive || !FKeyBased)
    return TCustomDBEditEh::GetPaintCopyText();
  // The field is read afresh instead of using FItemIndex, which belongs to the value the control
  // itself holds. With three keys but two captions FItemsCount is 2, so the third key, index 2,
  // gives an empty text.
  const Integer I = FKeyItems->IndexOf(F->Text());
  const String Caption = I >= 0 && I < FItemsCount ? FItems->Strings(I) : String();
  if (CharCase() == ecUpperCase) return AnsiUpperCase(Caption);
  if (CharCase() == ecLowerCase) return AnsiLowerCase(Caption);
  return Caption;
}

// ---------------------------------------------------------------------------
// properties

void TCustomDBComboBoxEh::SetCaseInsensitiveTextSearch(bool Value) {
  FCaseInsensitiveTextSearch = Value;
  // The list's own search has to follow the same case rule as LocateItemByText, or UpdateItemIndex
  // would lose an item that typing has just found.
  if (auto* List = dynamic_cast<TStringList*>(FItems)) List->SetCaseSensitive(!Value);
}

// Until a value is set explicitly the answer is derived: keys without an OnNotInList handler limit
// the text to the list. Adding such a handler or emptying KeyItems turns the derived answer to
// false.
bool TCustomDBComboBoxEh::LimitTextToListValues() {
  if (FLimitTextToListValuesStored) return FLimitTextToListValues;
  return FKeyItems->Count() > 0 && !OnNotInList;
}

void TCustomDBComboBoxEh::SetLimitTextToListValues(bool Value) {
  // Both parts are needed: a first explicit value has to be recorded even when it equals the one
  // already in the field, as from then on it replaces the derived answer.
  if (FLimitTextToListValuesStored && FLimitTextToListValues == Value) return;
  FLimitTextToListValues = Value;
  FLimitTextToListValuesStored = true;
  UpdateEditReadOnly();
}

void TCustomDBComboBoxEh::SetLimitTextToListValuesStored(bool Value) {
  if (Value == FLimitTextToListValuesStored) return;
  // The derived answer is frozen into the field while the flag is still off; with the flag set
  // first, the getter would return the old field value. Clearing the flag brings the derived rule
  // back.
  if (Value) FLimitTextToListValues = LimitTextToListValues();
  FLimitTextToListValuesStored = Value;
  UpdateEditReadOnly();
}

// ---------------------------------------------------------------------------
// item bookkeeping

void TCustomDBComboBoxEh::ItemsListChanged() {
  FItemsCount = FItems->Count();
  FKeyBased = false;
  if (FKeyItems->Count() > 0) {
    FKeyBased = true;
    // An item needs both a caption and a key: with five captions and three keys the items 0 to 2
    // can be chosen.
    FItemsCount = std::min(FItems->Count(), FKeyItems->Count());
    DataChanged();
  }
  UpdateEditReadOnly();
}

void TCustomDBComboBoxEh::ItemsChanged(TObject*) {
  ItemsListChanged();
  UpdateItemIndex();
  ResetMaxLength();
}

void TCustomDBComboBoxEh::KeyItemsChanged(TObject*) {
  ItemsListChanged();
  UpdateItemIndex();
  ResetMaxLength();
  // The field's value is the same, but with other keys it may stand for another caption, so the
  // link shows it again once the index and length limit are up to date.
  DataLink()->Reset();
}

// Lets a handler fill the list when it is first needed. The handler is asked again on each call as
// long as the list stays empty.
Integer TCustomDBComboBoxEh::CheckItemsList() {
  if (FItems->Count() == 0 && OnGetItemsList) OnGetItemsList(this);
  return FItems->Count();
}

// ---------------------------------------------------------------------------
// the value cycle

void TCustomDBComboBoxEh::DataChanged() {
  // The lists and the box may be on their way out, so nothing is shown any more.
  if (ComponentState().Contains(csDestroying)) return;
  TField* F = Field();
  if (!F) {
    // An unbound combo with keys takes its key from the link's own value; without keys the edit
    // shows that value as plain text.
    if (IsDataIndepended() && FKeyBased) {
      InternalSetValue(DataLink()->DataIndependentValue);
      FieldValueShown();
      return;
    }
    TCustomDBEditEh::DataChanged();
    return;
  }
  // The edit reads the field as text; a key-based combo needs the key
  // itself even unfocused, so it reads the edit text and maps it.
  if (!FKeyBased && !(FFocused && DataLink()->CanModify())) {
    TCustomDBEditEh::DataChanged();
    return;
  }
  bool Handled = false;
  Variant V;
  // The handler may supply the value itself; with Handled set, the field's text, alignment and
  // mask are left unread.
  if (OnGetFieldData) OnGetFieldData(this, V, Handled);
  if (!Handled) {
    V = Variant(F->Text());
    if (!IsAlignmentStored() && Alignment() != F->Alignment()) Invalidate();
    // The field's mask is taken only when the control has none, and not with keys, where it would
    // be laid over a caption instead of the value it was made for.
    if (EditMask().isEmpty() && !F->EditMask().isEmpty() && !FKeyBased) TCustomMaskEdit::SetEditMask(F->EditMask());
  }
  // The internal setter shows the value without writing it; the public one is for values that come
  // from outside the field.
  InternalSetValue(Variant(ValueToText(V)));
  UpdateEditReadOnly();
  FieldValueShown();
}

// Turns a value into index, caption and image. Without keys the text is the value, so the index is
// looked up from it afterwards; with keys the index comes from KeyItems and the caption follows.
void TCustomDBComboBoxEh::InternalSetValue(const Variant& AValue) {
  if (!FKeyBased) {
    TCustomDBEditEh::InternalSetValue(AValue);
    UpdateItemIndex();
    return;
  }
  // A field holding nothing stores no key, unless "" is one of the keys.
  const bool NoKey = VarIsNull(AValue) || (VarIsStr(AValue) && AValue.AsString().isEmpty() && FKeyItems->IndexOf(String()) < 0);
  FVarValue = NoKey ? Null() : AValue;
  if (NoKey) {
    FItemIndex = -1;
    TCustomDBEditEh::InternalSetText(String());
  } else {
    // A key the list lacks stays in FVarValue although nothing is shown. With keys 1 and 2 and the
    // value 7, the index is -1 and the text empty, yet WriteTextToDataLink still writes 7 and not
    // Null.
    FItemIndex = FKeyItems->IndexOf(AValue.AsString());
    if (FItemIndex >= FItemsCount) FItemIndex = -1;
    // The edit's own setter is called on purpose. The override would look the caption up again
    // and, where two keys share one caption, replace the second key by the first.
    TCustomDBEditEh::InternalSetText(FItemIndex >= 0 ? FItems->Strings(FItemIndex) : String());
  }
  UpdateImageIndex();
  UpdateListboxItemIndex();
}

void TCustomDBComboBoxEh::InternalSetText(const String& AText) {
  if (!FKeyBased) {
    TCustomDBEditEh::InternalSetText(AText);
    UpdateItemIndex();
    return;
  }
  const Integer I = FItems->IndexOf(AText);
  // With keys a text that is no usable caption has no key to go with it, so it is ignored and
  // text, index and value stay as they were.
  if (I < 0 || I >= FItemsCount) return;
  FItemIndex = I;
  UpdateImageIndex();
  UpdateListboxItemIndex();
  FVarValue = Variant(FKeyItems->Strings(I));
  TCustomDBEditEh::InternalSetText(AText);
}

void TCustomDBComboBoxEh::WriteTextToDataLink() {
  if (IsDataIndepended() && !FKeyBased) {
    TCustomDBEditEh::WriteTextToDataLink();
    return;
  }
  // With keys the key goes to the link, not the caption on display. The link takes text, so Null
  // is handed over as an empty one.
  const Variant V = GetVariantValue();
  DataLink()->SetText(VarIsNull(V) ? String() : V.AsString());
}

// A handler asking to recheck is not acted upon: the value is written as
// it stands either way.
void TCustomDBComboBoxEh::UpdateData() {
  // An index of -1 means that the text, or the key in a combo with keys, is not in the list. The
  // handler hears of it before the inherited call goes on with the update.
  if (OnNotInList && FItemIndex == -1) {
    bool RecheckInList = false;
    OnNotInList(this, Text(), RecheckInList);
  }
  TCustomDBEditEh::UpdateData();
}

// ---------------------------------------------------------------------------
// the item index

void TCustomDBComboBoxEh::ApplyItemIndex(Integer Index) {
  // Moves the control to an item, or to none when Index is out of range, but does not write the
  // field; SetItemIndex calls UpdateData for that. The same index changes nothing, not even a text
  // that differs from the caption.
  if (Index == FItemIndex) return;
  // Filling the list runs ItemsChanged, which refreshes FItemsCount, so this has to come before
  // the range check.
  CheckItemsList();
  if (Index < 0 || Index >= FItemsCount) {
    FItemIndex = -1;
    FVarValue = Null();
  } else {
    FItemIndex = Index;
    if (FKeyBased) FVarValue = Variant(FKeyItems->Strings(Index));
  }
  UpdateImageIndex();
  UpdateListboxItemIndex();
  // The inherited setter keeps the FVarValue chosen above; the override would derive it again from
  // the caption.
  if (FItemIndex < 0)
    TCustomDBEditEh::InternalSetText(String());
  else
    TCustomDBEditEh::InternalSetText(FItems->Strings(FItemIndex));
}

// Without a data source or dataset there is nothing to put into edit
// state: the item changes and the link, having no field, writes nothing.
void TCustomDBComboBoxEh::SetItemIndex(Integer Value) {
  // In the designer a bound combo keeps showing its field; a chosen item would need the dataset in
  // edit state.
  if (ComponentState().Contains(csDesigning) && !IsDataIndepended()) return;
  // Edit comes before the item changes, so if the dataset refuses and raises, the control still
  // holds its old item.
  if (!IsDataIndepended() && DataSource() && DataSource()->DataSet()) DataSource()->DataSet()->Edit();
  ApplyItemIndex(Value);
  try {
    UpdateData();
  } catch (const Exception&) {
    // A failed write must not leave an item on display that the field does not hold, so the link
    // shows the field again before the caller gets the exception.
    DataLink()->Reset();
    throw;
  }
}

// One step up or down without wrapping round. With three items, up from no item goes to 2 and down
// from none to 0, while down from 2 stays. With no items neither branch moves.
void TCustomDBComboBoxEh::SelectNextValue(bool IsPrior) {
  if (!EditCanModify()) return;
  const Integer Old = FItemIndex;
  if (IsPrior) {
    if (FItemIndex < 0)
      ApplyItemIndex(FItemsCount - 1);
    else if (FItemIndex > 0)
      ApplyItemIndex(FItemIndex - 1);
  } else if (FItemIndex < FItemsCount - 1) {
    ApplyItemIndex(FItemIndex + 1);
  }
  if (FItemIndex != Old) SelectAll();
}

// Finds the index from the text and leaves text and FVarValue alone. A caption beyond FItemsCount
// has no key and counts as not found.
void TCustomDBComboBoxEh::UpdateItemIndex() {
  FItemIndex = indexOfCaption(FItems, Text());
  if (FItemIndex >= FItemsCount) FItemIndex = -1;
  UpdateListboxItemIndex();
  UpdateImageIndex();
}

void TCustomDBComboBoxEh::UpdateListboxItemIndex() {
  // FListVisible is tested first because listGrid creates the popup window when there is none yet.
  if (TPopupListboxGridEh* L = FListVisible ? listGrid() : nullptr) L->SetItemIndex(FItemIndex);
}

void TCustomDBComboBoxEh::UpdateImageIndex() {
  // The item's own index is the proposed image; the handler may replace it before the edit updates
  // its picture.
  FDefaultItemIndex = FItemIndex;
  if (OnGetItemImageIndex) OnGetItemImageIndex(this, FItemIndex, FDefaultItemIndex);
  TCustomDBEditEh::UpdateImageIndex();
}

void TCustomDBComboBoxEh::Change() {
  // With keys the index was set together with the key. Looking it up by text could land on another
  // item with the same caption.
  if (!FKeyBased) UpdateItemIndex();
  TCustomDBEditEh::Change();
}

void TCustomDBComboBoxEh::UpdateEditReadOnly() {
  // The underlying edit is made read-only so that no char goes straight into the text; KeyPress
  // and WMPaste search the list with the input instead.
  if (LimitTextToListValues())
    TCustomEdit::SetReadOnly(true);
  else
    TCustomDBEditEh::UpdateEditReadOnly();
}

// ---------------------------------------------------------------------------
// typed text

bool TCustomDBComboBoxEh::LocateItemByText(const String& Text, bool Partial) {
  if (!EditCanModify()) return false;
  const Integer Old = FItemIndex;
  try {
    const auto matches = [&](const String& Caption, bool IgnoreCase) {
      return Partial ? beginsWith(Caption, Text, IgnoreCase) : equalsText(Caption, Text, IgnoreCase);
    };
    // The first caption that matches with its case, else the first that
    // matches without it: one pass, as each caption is a copy out of the list.
    const auto find = [&] {
      const std::vector<char16_t>* First = firstCharsOf(FItems);
      const QChar TextFirst = firstChar(Text);
      Integer WithoutCase = -1;
      for (Integer I = 0, Count = FItems->Count(); I < Count; ++I) {
        // The look at the first char ignores case whenever the loose match is allowed, so it keeps
        // the candidates for both compares below.
        if (!mayMatch(First, I, TextFirst, FCaseInsensitiveTextSearch)) continue;
        const String Caption = FItems->Strings(I);
        // A match with its case ends the search; one without is only remembered. For "App" in
        // apple, App the first is noted as 0, but the second matches exactly and 1 is returned.
        if (matches(Caption, false)) return I;
        if (WithoutCase < 0 && FCaseInsensitiveTextSearch && matches(Caption, true)) WithoutCase = I;
      }
      return WithoutCase;
    };
    const Integer Found = find();
    if (Found >= 0) {
      ApplyItemIndex(Found);
      const String Caption = FItems->Strings(Found);
      // Needed even after ApplyItemIndex, which returns early when the item is already current and
      // would leave "Ber" uncompleted.
      TCustomDBEditEh::InternalSetText(Caption);
      // The completed part is selected so that the next key replaces it: "Ber" becomes "Berlin"
      // with the selection starting at 3 and 3 chars long.
      SetSelStart(Integer(Text.size()));
      SetSelLength(Integer(Caption.size() - Text.size()));
    } else if (!LimitTextToListValues()) {
      // Free text may stand without an item, so the index follows the text. A limited combo keeps
      // its old item when nothing matches.
      UpdateItemIndex();
    }
    // The filter uses the text left of the selection, so it has to wait until the selection is
    // set.
    applyAutoFilter();
  } catch (const Exception&) {
    ApplyItemIndex(Old);
  }
  return FItemIndex != Old;
}

bool TCustomDBComboBoxEh::ProcessTypedText(const String& Text) {
  if (!(Field() || IsDataIndepended()) || !EditCanModify()) return false;
  if (Text == String(QChar(Backspace))) {
    const Integer Length = Integer(this->Text().size());
    const Integer Selected = SelLength();
    // Backspace shortens the typed part by growing the selection leftwards; the text stays.
    // "Berlin" with "lin" selected goes from 3 to 4 selected chars, leaving "Be" as typed. With
    // the whole text selected it starts again at the last char.
    const Integer Grown = Selected >= Length ? 1 : std::min(Length, Selected + 1);
    SetSelStart(Length - Grown);
    SetSelLength(Grown);
    applyAutoFilter();
    return false;
  }
  // The part before the selection is what has been typed so far: "Ber" with "lin" selected, plus
  // "n", searches for "Bern". It is put together before CheckItemsList, as filling the lists can
  // run DataChanged and set the text anew.
  const String S = this->Text().left(SelStart()) + Text;
  CheckItemsList();
  if (S.isEmpty()) return false;
  return LocateItemByText(S, /*Partial=*/true);
}

void TCustomDBComboBoxEh::KeyPress(Char& Key) {
  // While the list is open, Enter takes its item and Escape drops it. The key is cleared so that
  // the edit does not act on it as well.
  if (FListVisible && (Key == CarriageReturn || Key == Escape)) {
    CloseUp(Key == CarriageReturn);
    Key = Char(0);
    return;
  }
  TCustomDBEditEh::KeyPress(Key);
  // The key was used up by the inherited handling, so it must not search the list too.
  if (Key == Char(0)) return;
  const bool Picking = limited() && !ReadOnly();
  if (Key == Backspace && Picking) {
    ProcessTypedText(String(QChar(Backspace)));
    Key = Char(0);
  } else if (Key >= Space) {
    // Opened before the char is processed, so that the search below already finds a visible list
    // to filter.
    if (FDropDownBox->AutoDrop() && !FListVisible) DropDown(nullptr);
    if (Picking) {
      ProcessTypedText(GetCompleteKeyPress());
      // The char has served as search input and must not go on to the edit.
      Key = Char(0);
    }
  }
}

// Completion of free text happens after the character is in the text.
void TCustomDBComboBoxEh::WMChar(TWMKey& Message) {
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
  const Char C = Char(Message.CharCode);
  // Escape's character is no text: completing it would edit the record
  // that Escape has just taken back.
  if (limited() || C == Char(0) || C == Escape || C == u'.' || GetKeyState(VK_CONTROL) < 0) return;
  const Integer Length = Integer(Text().size());
  // With the caret at the end the text is completed as a prefix; the empty argument is enough
  // because the char is already in it. Backspace is left out, or completion would put the deleted
  // char straight back.
  if (SelStart() == Length && SelLength() == 0 && C != Backspace) {
    ProcessTypedText(String());
    return;
  }
  const Integer P = SelStart();
  CheckItemsList();
  // In the middle of the text only a whole caption counts, since completing there would change
  // what follows the caret.
  if (LocateItemByText(Text(), /*Partial=*/false)) {
    // LocateItemByText puts the selection behind the text, so the caret goes back to where the
    // user was typing, with the rest selected.
    SetSelStart(P);
    SetSelLength(Integer(Text().size()) - P);
  }
}

void TCustomDBComboBoxEh::KeyDown(Word& Key, TShiftState Shift) {
  // The edit drops Enter's character and resets the field on Esc: while
  // the list is open both belong to the list.
  if (FListVisible && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    CloseUp(Key == VK_RETURN);
    Key = 0;
    return;
  }
  TCustomDBEditEh::KeyDown(Key, Shift);
  // With word wrap the arrows move the caret between lines, so they step through the items only
  // while the whole text is selected.
  if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly() && !FListVisible && (!WordWrap() || SelLength() == Integer(Text().size()))) {
    if (EditCanModify()) {
      SelectNextValue(Key == VK_UP);
      Key = 0;
    }
  } else if (Key == VK_DELETE && limited() && !ReadOnly()) {
    // A required field must not be emptied by Delete. The key is cleared all the same, so it does
    // not reach the text of a limited combo.
    const bool Required = Field() && Field()->Required() && !IsDataIndepended();
    if (!Required && EditCanModify()) InternalSetValue(Null());
    Key = 0;
  } else if (Key == 'V' && Shift == TShiftState{ssCtrl} && limited() && !ReadOnly()) {
    // The paste is sent from here so that it reaches WMPaste, which treats the text as typed. The
    // set must be exactly Ctrl: with Shift or Alt held as well, this branch is not taken.
    Perform(WM_PASTE, 0, 0);
    Key = 0;
  }
}

void TCustomDBComboBoxEh::WMPaste(TMessage& Message) {
  if (limited()) {
    // The pasted text continues the part before the selection and searches for a caption; if none
    // begins that way, the current item stays.
    if (Clipboard()->HasFormat(CF_UNICODETEXT)) ProcessTypedText(Clipboard()->AsText());
    return;
  }
  DispatchAs<TCustomDBEditEh>(Message);
}

void TCustomDBComboBoxEh::WMClear(TMessage& Message) {
  if (FKeyBased && EditCanModify()) {
    // Clearing the text alone would leave the old key in FVarValue, so the value itself is set to
    // Null.
    InternalSetValue(Null());
    return;
  }
  DispatchAs<TCustomDBEditEh>(Message);
}

// ---------------------------------------------------------------------------
// the list

TPopupListboxGridEh* TCustomDBComboBoxEh::listGrid() {
  TWinControl* List = GetPopupListbox();
  if (auto* Form = dynamic_cast<TPopupListboxFormEh*>(List)) return Form->ListGrid();
  return dynamic_cast<TPopupListboxGridEh*>(List);
}

TWinControl* TCustomDBComboBoxEh::GetPopupListbox() {
  if (FPopupListbox) return FPopupListbox;
  TClass Class = FPopupListboxClass ? FPopupListboxClass : TPopupListboxFormEh::StaticClass();
  // The combo is the owner, so the window lives as long as the combo and is reused each time the
  // list drops down.
  auto* List = static_cast<TWinControl*>(Class->Create(this));
  List->AfterConstruction();
  List->SetVisible(false);
  List->SetCtl3D(true);
  // A form stands as a window of its own, while any other control needs a parent before it can
  // have a handle.
  if (!dynamic_cast<TCustomForm*>(List)) List->SetParent(this);
  if (List->HandleAllocated()) ShowWindow(List->Handle(), SW_HIDE);
  const TListGetImageIndexEventEh ImageIndex(this, &TCustomDBComboBoxEh::listGetImageIndex);
  if (auto* Form = dynamic_cast<TPopupListboxFormEh*>(List)) {
    Form->OnMouseUp = TMouseEvent(this, &TCustomDBComboBoxEh::ListMouseUp);
    Form->SetOnGetImageIndex(ImageIndex);
  } else if (auto* Grid = dynamic_cast<TPopupListboxGridEh*>(List)) {
    Grid->OnMouseUp = TMouseEvent(this, &TCustomDBComboBoxEh::ListMouseUp);
    Grid->OnGetImageIndex = ImageIndex;
  }
  FPopupListbox = List;
  return List;
}

void TCustomDBComboBoxEh::listGetImageIndex(TObject*, Integer ItemIndex, Integer& ImageIndex) {
  if (OnGetItemImageIndex) OnGetItemImageIndex(this, ItemIndex, ImageIndex);
}

// Measured in the control's font, which the canvas must be given first. Captions without a key are
// not counted, and an empty list gives 0.
Integer TCustomDBComboBoxEh::widestCaption() {
  TControlCanvas* C = GetCanvas();
  C->Font()->Assign(Font());
  Integer Widest = 0;
  for (Integer I = 0; I < FItemsCount; ++I) Widest = std::max(Widest, C->TextWidth(FItems->Strings(I)));
  return Widest;
}

// Opens the list in a fixed order: the OnDropDown handler first, as it may fill Items or set up
// the box, then window handle, contents, size and place, and the showing last so that the window
// appears finished.
void TCustomDBComboBoxEh::DropDown(TEditButtonEh* AEditButton) {
  if (FListVisible) return;
  TEditButtonEh* Button = AEditButton ? AEditButton : GetFirstDefaultActionEditButton();
  SetDroppedDownState(Button, Button ? GetEditButtonControlByEditButton(Button) : nullptr);
  if (OnDropDown) OnDropDown(this);
  TWinControl* List = GetPopupListbox();
  auto* Form = dynamic_cast<TPopupListboxFormEh*>(List);
  if (Form)
    Form->HandleNeeded();
  else
    List->HandleNeeded();
  CheckItemsList();
  if (TPopupListboxGridEh* L = listGrid())
    fillList(Form, L);
  else
    sizeListWidth();
  // The place depends on the window's size, so it is worked out after filling and sizing.
  placeList();
  if (Form) {
    Form->SetMasterFocusControl(this);
    Form->Show();
  } else if (auto* Popup = dynamic_cast<TPopupListboxEh*>(List)) {
    Popup->Show();
  } else {
    // A window of another class is shown where it stands, inactive.
    SetWindowPos(List->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    List->SetVisible(true);
  }
  // Set once the window is up: until then a loss of focus during the showing does not make
  // WMKillFocus close the list.
  FListVisible = true;
  // Cleared after the combo's own sizing, so that CloseUp keeps a new size only when the grip was
  // used while the list was open.
  if (TPopupListboxGridEh* L = listGrid()) L->SetSizeGripResized(false);
}

// The list window's rows, look and size from the control; a list form
// sizes itself around its grid.
void TCustomDBComboBoxEh::fillList(TPopupListboxFormEh* Form, TPopupListboxGridEh* L) {
  auto setResizing = [Form, L](bool Value) {
    if (Form)
      Form->SetInternalResizing(Value);
    else
      L->SetInternalResizing(Value);
  };
  setResizing(true);
  // The flag brackets all the sizing below and is taken back on every way out, an exception
  // included.
  const TScopeExit Done([&] { setResizing(false); });
  L->SetColor(GetDropDownListColor());
  L->SetFont(GetDropDownListFont());
  L->SetImageList(Images());
  Integer ItemHeight = Form ? Form->GetTextHeight() : L->GetTextHeight();
  // Rows grow to the image's height when images are in use and asked for: text of 13 with images
  // of 16 gives rows of 16, while taller text keeps its own height.
  if (Images() && EditImage()->UseImageHeight() && ItemHeight <= Images()->Height()) ItemHeight = Images()->Height();
  L->SetItemHeight(ItemHeight);
  // An earlier filter belongs to the old contents, so it goes before the new items, count and
  // index are set.
  L->ClearFilter();
  L->SetExtItems(FItems);
  L->SetCount(FItems->Count());
  L->SetItemIndex(FItemIndex < FItems->Count() ? FItemIndex : -1);
  sizeListWidth();
  // A short list gets no empty rows: with Rows at 7 and three items the window shows 3.
  const Integer Rows = std::min(FDropDownBox->Rows(), FItems->Count());
  if (Form)
    Form->SetRowCount(Rows);
  else
    L->SetRowCount(Rows);
  L->SetSizeGripAlwaysShow(FDropDownBox->Sizable());
}

// The widest caption (Width -1), the given width or the control's; never
// narrower than the control.
void TCustomDBComboBoxEh::sizeListWidth() {
  TWinControl* Window = FPopupListbox;
  Integer ClientW = Width();
  if (FDropDownBox->Width() == -1) {
    // A widest caption of 120 gives 125, and with images 16 wide 145. The additions leave room
    // around the caption and beside the image.
    ClientW = widestCaption() + 5;
    if (Images()) ClientW += Images()->Width() + 4;
  } else if (FDropDownBox->Width() > 0) {
    ClientW = FDropDownBox->Width();
  }
  Window->SetClientWidth(ClientW);
  // The client width was set above, but the outer width, borders included, is what must reach at
  // least the control's.
  if (Window->Width() < Width()) Window->SetWidth(Width());
}

void TCustomDBComboBoxEh::placeList() {
  TDropDownAlign Align = FDropDownBox->Align();
  // Read from right to left, the sides swap; a centred list stays centred.
  if (UseRightToLeftAlignment()) {
    if (Align == daLeft)
      Align = daRight;
    else if (Align == daRight)
      Align = daLeft;
  }
  const Integer Horz = Align == daRight ? DropDownAlignRightEh : Align == daCenter ? DropDownAlignCenterEh
                                                                                     : DropDownAlignLeftEh;
  const TPoint P = PlaceDropDownUnderControlEh(this, FPopupListbox, Horz);
  FPopupListbox->SetBounds(P.X, P.Y, FPopupListbox->Width(), FPopupListbox->Height());
}

void TCustomDBComboBoxEh::CloseUp(bool Accept) {
  // A hidden list makes this a no-op, so the focus, mouse and key handlers may all call it without
  // agreeing on who comes first.
  if (!FListVisible) return;
  TWinControl* List = FPopupListbox;
  auto* Form = dynamic_cast<TPopupListboxFormEh*>(List);
  TPopupListboxGridEh* L = listGrid();
  // A press or drag still holding the mouse is ended before its window disappears.
  if (const HWND Captured = GetCapture()) SendMessage(Captured, WM_CANCELMODE, 0, 0);
  // Asked before hiding, as a hidden window can lose the focus and the answer would then come too
  // late to hand it back to the combo.
  const bool FocusInList = List->HandleAllocated() && List->ContainsControl(FindControl(GetFocus()));
  SetWindowPos(List->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  List->SetVisible(false);
  if (L && L->SizeGripResized()) {
    // A size the user dragged becomes the box's own, so the next DropDown opens the list the same
    // way.
    FDropDownBox->SetRows(Form ? Form->ResizedRowCount() : L->ResizedRowCount());
    FDropDownBox->SetWidth(Form ? Form->ResizedWidth() : L->ResizedWidth());
  }
  if (FocusInList) SetFocus();
  // Cleared before the handlers run, so one that calls CloseUp again returns at once.
  FListVisible = false;
  ClearDroppedDownState();
  TCustomDBEditEh::CloseUp(Accept);
  if (OnClosingUp) OnClosingUp(this, Accept);
  // Only a list has an item to take.
  if (Accept && L && !ReadOnly() && DataLink()->Edit()) {
    ApplyItemIndex(L->ItemIndex());
    if (FFocused) SelectAll();
  }
  if (OnCloseUp) OnCloseUp(this, Accept);
  // Done last: the item was read from the filtered list and must be taken before the filter goes.
  clearListFilter();
}

void TCustomDBComboBoxEh::ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || !FListVisible) return;
  TPopupListboxGridEh* L = listGrid();
  // A release over the list accepts the item; one dragged outside closes the list and changes
  // nothing.
  if (L && L->IsMouseUpCloseListbox()) CloseUp(PtInRect(static_cast<TControl*>(Sender)->ClientRect(), TPoint{X, Y}));
}

void TCustomDBComboBoxEh::applyAutoFilter() {
  if (!FListVisible || !FDropDownBox->AutoFilter()) return;
  // Only the typed part filters: for "Berlin" with "lin" selected that is "Ber", which keeps other
  // captions beginning with it in view.
  if (TPopupListboxGridEh* L = listGrid())
    L->ApplyFilter(Text().left(SelStart()), FDropDownBox->AutoFilterType(), FCaseInsensitiveTextSearch);
}

void TCustomDBComboBoxEh::clearListFilter() {
  // The window is tested first, as listGrid would create one just to clear its filter.
  if (TPopupListboxGridEh* L = FPopupListbox ? listGrid() : nullptr) L->ClearFilter();
}

// ---------------------------------------------------------------------------
// buttons

void TCustomDBComboBoxEh::EditButtonDropDown(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                             bool& Handled) {
  // The button stays pressed for as long as the list is open.
  if (ButtonControl) ButtonControl->SetAlwaysDown(true);
  TCustomDBEditEh::EditButtonDropDown(Button, ButtonControl, Handled);
  DropDown(Button);
  Handled = true;
}

void TCustomDBComboBoxEh::EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                                  bool TopButton, bool&, bool& Handled) {
  if (Button->Style() == ebsUpDownEh || Button->Style() == ebsAltUpDownEh) {
    // The upper half steps to the previous item, the lower to the next. Handled is set even when
    // nothing may change, so the press does not open the list.
    if (!ReadOnly() && DataLink()->Edit()) SelectNextValue(TopButton);
    Handled = true;
    return;
  }
  if (DroppedDown()) return;
  EditButtonDropDown(Button, ButtonControl, Handled);
  // Keeps the click that ends this press from closing the list it has just opened; Click takes the
  // mark back.
  SetNoClickCloseUp(true);
}

// A press on the main button dragged into the list becomes a press there,
// so the release picks the item under it.
void TCustomDBComboBoxEh::EditButtonMouseMove(TObject* Sender, TShiftState, int X, int Y) {
  if (!FListVisible) return;
  auto* Control = dynamic_cast<TControl*>(Sender);
  if (!Control || Control != GetEditButtonControlByEditButton(EditButton())) return;
  TControl* Captured = GetCaptureControl();
  // Only a drag that began on the button or the combo counts; a capture held by any other control
  // is left alone.
  if (Captured != Control && Captured != this) return;
  const TPoint P = FPopupListbox->ScreenToClient(Control->ClientToScreen(TPoint{X, Y}));
  if (!PtInRect(FPopupListbox->ClientRect(), P)) return;
  // The old press must be cancelled before the new one is sent, or the button would keep the
  // capture and the list would not see the release.
  Captured->Perform(WM_CANCELMODE, 0, 0);
  TWinControl* Grid = listGrid() ? listGrid() : FPopupListbox;
  // The grid may sit inside a form, so the point is carried from the window's coordinates to the
  // grid's own.
  const TPoint G = Grid->ScreenToClient(FPopupListbox->ClientToScreen(P));
  SendMessage(Grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(G.X, G.Y));
}

void TCustomDBComboBoxEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomDBEditEh::MouseMove(Shift, X, Y);
  // When the combo itself holds the capture, the point is in its coordinates and has to be moved
  // to the buttons': with the buttons' left edge at 120, an X of 130 becomes 10.
  if (FListVisible && MouseCapture()) EditButtonMouseMove(GetEditButtonControlByEditButton(EditButton()), Shift,
                                                         X - GetButtonsRect().Left, Y - GetButtonsRect().Top);
}

// ---------------------------------------------------------------------------
// mouse and focus

// A limited combo is a pick list: its text never takes the mouse.
void TCustomDBComboBoxEh::DefaultHandler(TMessage& Message) {
  // The range covers press, release and double click of the left, right and middle buttons; moves
  // and the wheel lie outside it and pass on.
  const bool Button = Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK;
  if (Button && limited()) {
    if (Message.Msg == WM_RBUTTONUP) {
      // The edit does not see the release that would bring up its context menu, so the request is
      // sent from here, with the point in screen coordinates as that message expects.
      const TPoint P = ClientToScreen(pointOf(Message.LParam));
      SendMessage(Handle(), WM_CONTEXTMENU, WPARAM(Handle()), MAKELPARAM(P.X, P.Y));
    }
    return;
  }
  TCustomDBEditEh::DefaultHandler(Message);
}

void TCustomDBComboBoxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomDBEditEh::MouseDown(Button, Shift, X, Y);
  if (!limited() || Button != mbLeft || PtInRect(GetButtonsRect(), TPoint{X, Y})) return;
  // A second click on the text of an open limited combo closes the list without taking an item.
  if (FListVisible) {
    CloseUp(false);
    return;
  }
  // The second press of a double click is ignored, or it would open again the list that the first
  // had closed.
  if (Shift.Contains(ssDouble) || !Enabled() || !DataLink()->Active() || DroppedDown()) return;
  if (!Focused() && CanFocus()) SetFocus();
  // Taking the focus can fail, for instance when another control refuses to let it go; the list
  // then stays closed.
  if (!Focused()) return;
  DropDown(nullptr);
  SetNoClickCloseUp(true);
}

void TCustomDBComboBoxEh::Click() {
  TCustomDBEditEh::Click();
  SetNoClickCloseUp(false);
}

void TCustomDBComboBoxEh::WMSetCursor(TWMSetCursor& Message) {
  if (limited() && Message.HitTest == HTCLIENT) {
    // The text of a limited combo cannot be edited, so it shows an arrow instead of the text
    // cursor. The result of 1 tells Windows that the cursor is set.
    gdi::SetCursor(GetCursorHandle(crArrow));
    Message.Result = 1;
    return;
  }
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

void TCustomDBComboBoxEh::WMKillFocus(TWMSetFocus& Message) {
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
  if (!FListVisible || ComponentState().Contains(csDestroying)) return;
  TControl* To = FindControl(Message.FocusedWnd);
  // Focus that moves into the list itself must not close it. Focus that goes to no known control,
  // as when another program comes to the front, does.
  const bool IntoList = To && (To == FPopupListbox || FPopupListbox->ContainsControl(To)) && FPopupListbox->CanFocus();
  if (!IntoList) CloseUp(false);
}

void TCustomDBComboBoxEh::CMCancelMode(TCMCancelMode& Message) {
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
  if (!FListVisible) return;
  TControl* From = Message.Sender;
  // Clicks on the combo, on its button controls, on the popup or on a direct child of it, such as
  // the grid in a form, belong to the open list; others close it without taking an item.
  const bool Inside = From && (From == this || ContainsControl(From) || From == FPopupListbox ||
                               From->Parent() == FPopupListbox);
  if (!Inside) CloseUp(false);
}

void TCustomDBComboBoxEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  if (FListVisible && (Message.CharCode == VK_RETURN || Message.CharCode == VK_ESCAPE)) {
    // Claimed so that Enter and Escape reach the open list instead of the form's default and
    // cancel buttons.
    Message.Result = 1;
    return;
  }
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

// ---------------------------------------------------------------------------
// keys and the wheel while the list is open

bool TCustomDBComboBoxEh::isListRoutedKey(Word Key, TShiftState Shift) {
  const bool Paging = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
  // Home and End move within the text and go to the list only with Ctrl.
  const bool Ends = (Key == VK_HOME || Key == VK_END) && Shift.Contains(ssCtrl);
  if (!Paging && !Ends) return false;
  // A key that is the shortcut of an edit button stays with the button, even while the list is
  // open.
  return GetEditButtonByShortCut(::ShortCut(Key, Shift)) == nullptr;
}

void TCustomDBComboBoxEh::WndProc(TMessage& Message) {
  if (FListVisible && (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)) {
    const Word Key = Word(Message.WParam);
    // Caught before normal dispatch, so KeyDown does not also step the combo's own item with the
    // same arrow key.
    if (isListRoutedKey(Key, KeyDataToShiftState(Integer(Message.LParam)))) {
      TWinControl* Grid = listGrid() ? listGrid() : FPopupListbox;
      Grid->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  }
  TCustomDBEditEh::WndProc(Message);
}

void TCustomDBComboBoxEh::CMMouseWheel(TCMMouseWheel& Message) {
  // The flag stops a loop: a wheel message the list does not use can travel to its parent, the
  // combo, and must not be sent down to the list again.
  if (FListVisible && !FWheelEventInListbox) {
    FWheelEventInListbox = true;
    const TScopeExit Done([this] { FWheelEventInListbox = false; });
    TMessage& Raw = reinterpret_cast<TMessage&>(Message);
    Message.Result = FPopupListbox->Perform(CM_MOUSEWHEEL, Raw.WParam, Raw.LParam);
    if (Message.Result != 0) return;
  }
  DispatchAs<TCustomDBEditEh>(reinterpret_cast<TMessage&>(Message));
}

bool TCustomDBComboBoxEh::stepByWheel(TShiftState Shift, bool IsPrior) {
  // Edit is asked last, so that a wheel turn refused for another reason does not put the dataset
  // into edit state. Any held modifier key or mouse button leaves the value alone.
  if (!Focused() || !Shift.Empty() || ReadOnly() || !DataLink()->Edit()) return false;
  SelectNextValue(IsPrior);
  // Also true at either end of the list, where no step is made, so the turn counts as used and
  // goes no further.
  return true;
}

bool TCustomDBComboBoxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos) || stepByWheel(Shift, /*IsPrior=*/false);
}

bool TCustomDBComboBoxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos) || stepByWheel(Shift, /*IsPrior=*/true);
}

// ---------------------------------------------------------------------------
// TDBComboBoxEh

void TDBComboBoxEh::DescribeProperties(TPropertyTable& Props) {
  using C = TCustomDBComboBoxEh;
  Props.Add<C>("CaseInsensitiveTextSearch", &C::CaseInsensitiveTextSearch, &C::SetCaseInsensitiveTextSearch)
      .Default(true);
  Props.Add<C>("DropDownBox", &C::DropDownBox, &C::SetDropDownBox);
  Props.Add<C>("Items", &C::Items, &C::SetItems);
  Props.Add<C>("KeyItems", &C::KeyItems, &C::SetKeyItems);
  Props.Add<C>("LimitTextToListValuesStored", &C::LimitTextToListValuesStored,
               &C::SetLimitTextToListValuesStored)
      .Default(false);
  // Written to the form only when set explicitly; otherwise a derived answer would be stored and
  // would no longer follow KeyItems and OnNotInList.
  Props.Add<C>("LimitTextToListValues", &C::LimitTextToListValues, &C::SetLimitTextToListValues)
      .Stored(&C::LimitTextToListValuesStored);
  Props.Add<C>("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  Props.Add<C>("OnDropDown", &C::OnDropDown, &C::OnDropDown);
  Props.Add<C>("OnGetItemImageIndex", &C::OnGetItemImageIndex, &C::OnGetItemImageIndex);
  Props.Add<C>("OnNotInList", &C::OnNotInList, &C::OnNotInList);
}
