/*
 * Shows a list of strings as rows and keeps the selection, the scroll position and the scroll bar
 * in step with it. The string list reports each insertion, deletion and change to the control,
 * which shifts its indexes, clamps the top row and repaints. Keys, characters and mouse presses
 * are first turned into a target index, then go through SetItemIndex, which scrolls through
 * SetTopIndex. Painting only reads the resulting state. Row arithmetic rests on ItemHeight and
 * VisibleRows both being at least 1.
 */
#include "platform/ui/controls/listbox.h"

#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/scrollinfo.h"

#include <algorithm>

using namespace gdi;

namespace {

// Rows one wheel notch scrolls (the desktop's default wheel setting).
constexpr Integer WheelScrollLines = 3;
// The text's inset from a row's left edge.
constexpr Integer TextIndent = 2;

// The height of a line of Font, as a canvas on the screen measures it.
Integer fontHeightOf(TFont* Font) {
  // A canvas of its own, so a font can be measured before the control has a window.
  TCanvas Canvas;
  Integer Height = 0;
  MeasureOnScreen(&Canvas, [&] {
    Canvas.SetFont(Font);
    Height = Canvas.TextHeight(QStringLiteral("Wg"));
  });
  return Height;
}

}  // namespace

// ---------------------------------------------------------------------------
// TListBoxStrings: the items, telling the list box where lines come and go so
// that the selection follows its item.  Duplicates are accepted, sorted too.

class TListBoxStrings : public TStringList {
  RTL_CLASS(TListBoxStrings, TStringList)
public:
  // FListBox is not owned: the list box owns this object through FItems.
  explicit TListBoxStrings(TCustomListBox* ListBox) : FListBox(ListBox) { SetDuplicates(dupAccept); }

  using TStringList::CompareStrings;

  // In a sorted list the line's place is known only after the base has added it, so the
  // notification uses the returned index.
  Integer AddObject(const String& S, TObject* AObject) override {
    const Integer Index = TStringList::AddObject(S, AObject);
    FListBox->ItemInserted(Index);
    return Index;
  }
  void InsertObject(Integer Index, const String& S, TObject* AObject) override {
    TStringList::InsertObject(Index, S, AObject);
    FListBox->ItemInserted(Index);
  }
  // An index outside the list skips the notification, leaving selection and flags untouched, and
  // goes to the base class as it is.
  void Delete(Integer Index) override {
    // Before the change notification: it must see the selection already moved.
    if (Index >= 0 && Index < Count()) FListBox->ItemDeleted(Index);
    TStringList::Delete(Index);
  }

protected:
  void Changed() override {
    TStringList::Changed();
    FListBox->ItemsChanged();
  }

private:
  TCustomListBox* FListBox;
};

// ---------------------------------------------------------------------------
// TCustomListBox

const TMessageMap& TCustomListBox::MessageMap() {
  // Handlers listed here get the message first; those that also want the inherited behaviour call
  // DispatchAs themselves. WMGetDlgCode and WMVScroll answer alone.
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {WM_GETDLGCODE, &TCustomListBox::WMGetDlgCode},
      {WM_VSCROLL, &TCustomListBox::WMVScroll},
      {CM_FONTCHANGED, &TCustomListBox::CMFontChanged},
      {CM_ENTER, &TCustomListBox::CMEnter},
      {CM_EXIT, &TCustomListBox::CMExit},
  });
  return Map;
}

// FItems is built before the body runs, so whatever SetBounds and the other setters trigger can
// already count the items.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, 97);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
}

// Defined here because the header only forward-declares TListBoxStrings, and the unique_ptr needs
// the complete type to delete it.
TCustomListBox::~TCustomListBox() = default;

TStrings* TCustomListBox::Items() const { return FItems.get(); }

void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

Integer TCustomListBox::Count() const { return FItems->Count(); }

void TCustomListBox::Clear() { FItems->Clear(); }

// Scrolls by the least that brings the row into view. With 5 visible rows and top row 0, selecting
// 7 makes 7 - 5 + 1 = 3 the top, so rows 3 to 7 show. The scroll check also runs when the index is
// unchanged, which brings back a selected row that was scrolled away.
void TCustomListBox::SetItemIndex(Integer Value) {
  if (Value < 0 || Value >= Count()) Value = -1;
  if (Value != FItemIndex) {
    FItemIndex = Value;
    Invalidate();
  }
  if (Value < 0) return;
  const Integer Rows = VisibleRows();
  if (Value < FTopIndex)
    SetTopIndex(Value);
  else if (Value >= FTopIndex + Rows)
    SetTopIndex(Value - Rows + 1);
}

bool TCustomListBox::Sorted() const { return FItems->Sorted(); }

void TCustomListBox::SetSorted(bool Value) {
  if (Value == Sorted()) return;
  if (!Value) {
    FItems->SetSorted(false);
    return;
  }
  // The sort is stable: the selected item lands after every smaller item and
  // after the equal ones that preceded it.
  Integer Selected = FItemIndex;
  // The new index must be worked out before sorting, while the old positions still exist. For b,
  // a, B, a with B selected, two items are smaller and one equal item precedes it, giving 3; the
  // sorted list is a, a, b, B.
  if (Selected >= 0) {
    const String S = FItems->Strings(Selected);
    Integer NewIndex = 0;
    for (Integer I = 0; I < Count(); ++I) {
      const Integer Order = FItems->CompareStrings(FItems->Strings(I), S);
      if (Order < 0 || (Order == 0 && I < FItemIndex)) ++NewIndex;
    }
    Selected = NewIndex;
  }
  FItems->SetSorted(true);
  // Resetting first makes SetItemIndex see a change even when the number stays the same, so it
  // stores the index computed above over anything the sort's notifications left.
  FItemIndex = -1;
  SetItemIndex(Selected);
  ItemsChanged();
}

// The upper limit keeps the last item at the bottom: with 10 items and 4 visible rows, a request
// for 8 becomes 6. If everything fits, the limit is 0.
void TCustomListBox::SetTopIndex(Integer Value) {
  Value = std::clamp(Value, Integer(0), std::max(Integer(0), Count() - VisibleRows()));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, Value, true);
  Invalidate();
}

// Measured on first use and cached until the font changes. The minimum of 1 matters because
// ItemAtPos and VisibleRows divide by this value.
Integer TCustomListBox::ItemHeight() const {
  if (FItemHeight > 0) return FItemHeight;
  if (FFontHeight == 0) FFontHeight = std::max(Integer(1), fontHeightOf(Font()));
  return FFontHeight;
}

void TCustomListBox::SetItemHeight(Integer Value) {
  Value = std::max(Integer(0), Value);
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  // A new height changes how many rows fit, so the top row and the scroll bar have to be worked
  // out again.
  ItemsChanged();
}

Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  const Integer H = ItemHeight();
  // Rounds down for negative Y too, where plain division would put the strip just above the client
  // area in row 0. With H = 16, Y = -1 and Y = -16 give row -1, and Y = -17 gives -2.
  const Integer Row = Pos.Y >= 0 ? Pos.Y / H : -1 - (-1 - Pos.Y) / H;
  const Integer Index = FTopIndex + Row;
  if (!Existing) return std::clamp(Index, Integer(0), Count());
  const bool Inside = Pos.X >= 0 && Pos.X < ClientWidth() && Pos.Y >= 0;
  return Inside && Index < Count() ? Index : -1;
}

TRect TCustomListBox::ItemRect(Integer Index) {
  const Integer H = ItemHeight();
  return Bounds(0, (Index - FTopIndex) * H, ClientWidth(), H);
}

// A partly visible bottom row is not counted here, though Paint draws it. The minimum of 1 keeps
// scrolling and paging moving in a very low control.
Integer TCustomListBox::VisibleRows() { return std::max(Integer(1), ClientHeight() / ItemHeight()); }

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* C = Canvas();
  const bool Selected = State.Contains(odSelected);
  C->Brush()->SetColor(Selected ? clHighlight : Color());
  // Selection takes precedence over the disabled look, so a selected row in a disabled list keeps
  // the highlight text colour.
  C->Font()->SetColor(Selected ? clHighlightText : State.Contains(odDisabled) ? clGrayText : Font()->Color());
  C->TextRect(Rect, Rect.Left + TextIndent, Rect.Top, FItems->Strings(Index));
  if (State.Contains(odFocused)) C->DrawFocusRect(Rect);
}

Integer TCustomListBox::KeyTarget(Word Key) {
  const Integer Last = Count() - 1;
  if (Last < 0) return -1;
  // A page is one row less than what shows, so a row of context remains: with 5 visible rows, Page
  // Down from 3 leads to 7.
  const Integer Page = std::max(Integer(1), VisibleRows() - 1);
  // With nothing selected every move starts at the first item.
  const Integer From = FItemIndex;
  Integer Target;
  switch (Key) {
    case VK_UP:
    case VK_LEFT: Target = From < 0 ? 0 : From - 1; break;
    case VK_DOWN:
    case VK_RIGHT: Target = From < 0 ? 0 : From + 1; break;
    case VK_PRIOR: Target = From < 0 ? 0 : From - Page; break;
    case VK_NEXT: Target = From < 0 ? 0 : From + Page; break;
    case VK_HOME: Target = 0; break;
    case VK_END: Target = Last; break;
    default: return -1;
  }
  return std::clamp(Target, Integer(0), Last);
}

Integer TCustomListBox::CharTarget(Char Key) {
  if (Key.unicode() < 0x20 || Key.isSurrogate()) return -1;
  const String Prefix(Key);
  const Integer N = Count();
  for (Integer Step = 1; Step <= N; ++Step) {
    // With nothing selected FItemIndex is -1, so step 1 tests item 0. With item 2 of 4 selected
    // the order is 3, 0, 1, 2. An empty list never enters the loop, which also avoids a modulo by
    // zero.
    const Integer Index = (FItemIndex + Step) % N;
    if (AnsiStartsText(Prefix, FItems->Strings(Index))) return Index;
  }
  return -1;
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  AddSingleBorderStyle(Params);
}

void TCustomListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  // Items and top row may have been set while there was no window to hold a bar; this passes them
  // on.
  updateScrollBar();
}

void TCustomListBox::Paint() {
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  const Integer Bottom = ClientHeight();
  for (Integer I = FTopIndex; I < Count(); ++I) {
    const TRect R = ItemRect(I);
    // Stops at the first row that starts below the client area, so the cost depends on the rows
    // shown, not on the item count.
    if (R.Top >= Bottom) break;
    TOwnerDrawState State;
    if (Selected(I)) State.Include(odSelected);
    if (I == FItemIndex && Focused()) State.Include(odFocused);
    if (!Enabled()) State.Include(odDisabled);
    DrawItem(I, R, State);
  }
}

void TCustomListBox::Resize() {
  TCustomControl::Resize();
  // A taller control fits more rows and may have to move the top row back: with 10 items, going
  // from 4 to 6 visible rows lowers the largest top row from 6 to 4.
  updateScrollBar();
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const Integer Target = KeyTarget(Key);
  if (Target < 0) return;
  // Consumed even when the selection is already at the end, so a navigation key has no further
  // effect. A key the handler set to 0 never gets here, since KeyTarget answers -1 for it.
  Key = 0;
  if (Target == FItemIndex) return;
  SetItemIndex(Target);
  Click();
}

void TCustomListBox::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  const Integer Target = CharTarget(Key);
  if (Target < 0 || Target == FItemIndex) return;
  SetItemIndex(Target);
  Click();
}

// The selection moves before the inherited handling runs, so that handling already sees the new
// row. The empty list is kept away from selectAt and toggleAt, whose clamp to Count() - 1 would
// give -1.
void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    if (Count() == 0)
      FControlState.Exclude(csClicked);  // nothing chosen, nothing to report
    else if (FMultiSelect && Shift.Contains(ssCtrl))
      toggleAt(X, Y);
    else
      selectAt(X, Y);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging above the top edge yields an index before FTopIndex, and SetItemIndex then scrolls
  // there, so the list follows the mouse.
  if (FControlState.Contains(csLButtonDown) && Count() > 0) selectAt(X, Y);
  TCustomControl::MouseMove(Shift, X, Y);
}

// Moves only the view, not the selection. The notch counts as handled even at the end of the list,
// where SetTopIndex clamps the step away.
bool TCustomListBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelDown(Shift, MousePos)) return true;
  SetTopIndex(FTopIndex + WheelScrollLines);
  return true;
}

bool TCustomListBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomControl::DoMouseWheelUp(Shift, MousePos)) return true;
  SetTopIndex(FTopIndex - WheelScrollLines);
  return true;
}

// Without these flags dialog navigation would take the arrow keys, and typed characters could be
// treated as mnemonics.
void TCustomListBox::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::WMVScroll(TWMScroll& Message) {
  const Integer Thumb = ScrollThumbPosition(Handle(), SB_VERT, Message.Pos);
  const auto Top = ScrollCodeTarget(Message.ScrollCode, FTopIndex, Thumb, /*Line=*/1, VisibleRows(),
                                    [this] { return Count(); });
  // A scroll code without a target leaves the view alone; a target out of range is clamped by
  // SetTopIndex.
  if (Top) SetTopIndex(*Top);
}

void TCustomListBox::CMFontChanged(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  // Must precede ItemsChanged, which reaches ItemHeight through VisibleRows and would otherwise
  // count rows with the old font's height.
  FFontHeight = 0;
  ItemsChanged();
}

void TCustomListBox::CMEnter(TMessage& Message) {
  DispatchAs<TCustomControl>(Message);
  // Paint draws the focus rectangle only while the control is focused, so gaining or losing the
  // focus needs a repaint.
  Invalidate();
}

void TCustomListBox::CMExit(TMessage& Message) {
  Invalidate();
  DispatchAs<TCustomControl>(Message);
}

void TCustomListBox::ItemInserted(Integer Index) {
  FItemIndex = FollowItem(FItemIndex, Index, /*Inserted=*/true);
  // A new item starts unselected and pushes later flags up: flags 0 1 0 with an insertion at 1
  // become 0 0 1 0. The bound keeps the iterator within the vector.
  if (FMultiSelect && Index <= Integer(FSelected.size())) FSelected.insert(FSelected.begin() + Index, false);
  Invalidate();
}

// Does not repaint: the deletion that follows announces a change, and ItemsChanged does it.
void TCustomListBox::ItemDeleted(Integer Index) {
  FItemIndex = FollowItem(FItemIndex, Index, /*Inserted=*/false);
  if (Index < Integer(FSelected.size())) FSelected.erase(FSelected.begin() + Index);
}

// With 4 selected, an insertion at 4 gives 5 and one at 5 leaves 4; a deletion at 2 gives 3 and
// one at 4 gives -1.
Integer TCustomListBox::FollowItem(Integer Selected, Integer Index, bool Inserted) {
  if (Selected < 0 || Selected < Index) return Selected;
  if (Inserted) return Selected + 1;
  return Selected == Index ? -1 : Selected - 1;
}

void TCustomListBox::ItemsChanged() {
  if (FItemIndex >= Count()) FItemIndex = -1;
  // Only shrinks, as after Clear; ItemInserted and SetSelected make the flags grow.
  if (Integer(FSelected.size()) > Count()) FSelected.resize(Count());
  updateScrollBar();
  Invalidate();
}

void TCustomListBox::updateScrollBar() {
  const Integer Rows = VisibleRows();
  // Clamped before the handle test, so the top row is valid without a window too.
  FTopIndex = std::clamp(FTopIndex, Integer(0), std::max(Integer(0), Count() - Rows));
  if (!HandleAllocated()) return;
  SCROLLINFO Info;
  Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range is inclusive. With 10 items and 4 rows, nMax is 9 and the furthest position the bar
  // allows is 9 - 4 + 1 = 6, the same limit SetTopIndex uses.
  Info.nMax = Count() - 1;
  Info.nPage = UINT(Rows);
  Info.nPos = FTopIndex;
  SetScrollInfo(Handle(), SB_VERT, &Info, true);
}

void TCustomListBox::selectAt(int X, int Y) {
  // Below the last row ItemAtPos answers Count, so the minimum picks the last item. Callers make
  // sure the list is not empty.
  const Integer Index = std::min(ItemAtPos({X, Y}, /*Existing=*/false), Count() - 1);
  if (FMultiSelect) {
    FSelected.assign(FSelected.size(), false);
    SetSelected(Index, true);
  }
  SetItemIndex(Index);
}

void TCustomListBox::toggleAt(int X, int Y) {
  const Integer Index = std::min(ItemAtPos({X, Y}, /*Existing=*/false), Count() - 1);
  SetSelected(Index, !Selected(Index));
  // The focused row moves here even when the toggle has just cleared its flag.
  SetItemIndex(Index);
}

void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  // Flags start out clear, so switching on does not carry the item at ItemIndex over as a selected
  // one.
  FSelected.assign(Value ? Count() : 0, false);
  Invalidate();
}

bool TCustomListBox::Selected(Integer Index) const {
  // The test for a negative index keeps -1 from matching an FItemIndex of -1 and counting as
  // selected.
  if (!FMultiSelect) return Index >= 0 && Index == FItemIndex;
  return Index >= 0 && Index < Integer(FSelected.size()) && FSelected[Index];
}

void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (Index < 0 || Index >= Count()) return;
  // Single selection has no flags, so the call becomes a move of ItemIndex; clearing a row that is
  // not the selected one does nothing.
  if (!FMultiSelect) {
    if (Value) SetItemIndex(Index);
    else if (Index == FItemIndex) SetItemIndex(-1);
    return;
  }
  FSelected.resize(Count(), false);
  FSelected[Index] = Value;
  Invalidate();
}

Integer TCustomListBox::SelCount() const {
  if (!FMultiSelect) return FItemIndex >= 0 ? 1 : 0;
  return Integer(std::count(FSelected.begin(), FSelected.end(), true));
}

// ---------------------------------------------------------------------------
// TListBox

void TListBox::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add("Color", &TListBox::Color, &TListBox::SetColor);
  Props.Add("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight);
  Props.Add("Items", &TListBox::Items, &TListBox::SetItems);
  // The defaults for ParentColor and TabStop match what the constructor sets; change them
  // together.
  Props.Add("ParentColor", &TListBox::ParentColor, &TListBox::SetParentColor).Default(false);
  Props.Add("ParentFont", &TListBox::ParentFont, &TListBox::SetParentFont).Default(true);
  Props.Add("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  Props.Add("TabOrder", &TListBox::TabOrder, &TListBox::SetTabOrder);
  Props.Add("TabStop", &TListBox::TabStop, &TListBox::SetTabStop).Default(true);
  Props.Add("Visible", &TListBox::Visible, &TListBox::SetVisible).Default(true);
  Props.Add<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  Props.Add<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  Props.Add<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  Props.Add<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
  Props.Add<TWinControl>("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
}
