/*
 * Runs a one-column grid as a list: rows stand for the strings that pass an optional filter, and
 * the grid's current row serves as the selection. A change to the items rebuilds a second list of
 * the passing strings, each stored with its position in the item list, so two numberings exist:
 * the visible index, which is the row, and the data index. The grid keeps a current row even when
 * nothing is selected, so a separate flag says whether that row counts. A filter change rebuilds
 * the visible list, then the rows, then restores the selection by data index. Painting goes from
 * DrawCell through DrawItem to the string's item object or to the default painters.
 */
#include "gridlib/grid/listboxes.h"

#include "gridlib/base/basecontrols.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/grid/gridstyle.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/textcase.h"
#include "platform/ui/graphics/imagelist.h"

#include <cstdint>

using namespace gdi;

namespace {
// The box an image takes is its width plus this.
constexpr Integer ImageBoxPadding = 4;
constexpr Integer ItemTextMargin = 2;
// Behind the filter's matches in the item texts.
constexpr TColor FilterMatchColor = clYellow;

// The object slot of a visible string carries a number, not an object, and must not be
// dereferenced. Data index 0 becomes a null pointer, so a null slot is a valid entry.
TObject* indexAsObject(Integer Index) { return reinterpret_cast<TObject*>(std::intptr_t(Index)); }
Integer objectAsIndex(TObject* Object) { return Integer(reinterpret_cast<std::intptr_t>(Object)); }
}  // namespace

// ---------------------------------------------------------------------------
// TCustomListboxItemEh

String TCustomListboxItemEh::GetDisplayText(TCustomListboxEh* Listbox, Integer DataIndex) {
  return Listbox->GetItemText(DataIndex);
}

void TCustomListboxItemEh::DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect,
                                    TGridDrawState State) {
  // This has to be DefaultDrawItem: the list box's DrawItem would find the same item object again
  // and recurse without end.
  Listbox->DefaultDrawItem(VisibleIndex, ARect, State);
}

// ---------------------------------------------------------------------------
// construction

TCustomListboxEh::TCustomListboxEh(TComponent* AOwner)
    : TCustomGridEh(AOwner), FItems(new TStringList), FVisibleIterms(new TStringList) {
  // From here on an edit of the items reaches ItemsChange, which keeps the visible list in step.
  FItems->OnChange = TNotifyEvent(this, &TCustomListboxEh::ItemsChange);
}

TCustomListboxEh::~TCustomListboxEh() {
  delete FItems;
  delete FVisibleIterms;
}

void TCustomListboxEh::AfterConstruction() {
  TCustomGridEh::AfterConstruction();
  SetOptions(TGridOptionsEh{goDrawFocusSelectedEh});
  // The fixed counts drop to zero before the counts become one, so the single column and row are
  // never taken up by fixed cells.
  SetFixedColCount(0);
  SetColCount(1);
  SetFixedRowCount(0);
  SetRowCount(1);
  HorzScrollBar()->SetVisible(false);
  SetSizeGripAlwaysShow(true);
}

// ---------------------------------------------------------------------------
// items and counts

TStrings* TCustomListboxEh::GetItems() { return FItems; }

TStrings* TCustomListboxEh::VisibleItems() const { return FVisibleIterms; }

void TCustomListboxEh::SetItems(TStrings* Value) { FItems->Assign(Value); }

String TCustomListboxEh::GetItemText(Integer DataIndex) { return GetItems()->Strings(DataIndex); }

// In virtual mode the answer is the number kept by SetCount, and the string list is not consulted.
Integer TCustomListboxEh::Count() { return FVirtualItems ? FVirtualRowCount : GetItems()->Count(); }

void TCustomListboxEh::SetCount(Integer Value) {
  // Outside virtual mode the count follows from the strings, so assigning it raises an exception
  // and changes nothing.
  if (!FVirtualItems) throw Exception(QStringLiteral("Can't assign Count when list is not virtual"));
  FVirtualRowCount = Value;
  UpdateRowCount();
}

void TCustomListboxEh::SetVirtualItems(bool Value) {
  if (Value == FVirtualItems) return;
  FVirtualItems = Value;
  UpdateRowCount();
}

void TCustomListboxEh::SetItemHeight(Integer Value) {
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  // The default height must be set before UpdateRowCount, which copies it into the rows.
  SetDefaultRowHeight(Value);
  UpdateRowCount();
}

Integer TCustomListboxEh::GetTextHeight() {
  TCanvas* C = GetScreenCanvasEh();
  C->Font()->Assign(Font());
  TEXTMETRICW Metrics;
  GetFontTextMetricsEh(C, Metrics);
  // Adds both leadings to the character height: a font with height 16, external leading 0 and
  // internal leading 3 gives 19.
  return Metrics.tmHeight + Metrics.tmExternalLeading + Metrics.tmInternalLeading;
}

void TCustomListboxEh::UpdateRowCount() {
  // An empty visible list still gets one row; VisibleIndexToDataIndex answers -1 for it, so it
  // never passes for an item.
  SetRowCount(std::max(FVisibleIterms->Count(), 1));
  // Existing rows are set again as well, so a new default height reaches them and not just added
  // rows.
  for (Integer R = 0; R < RowCount(); ++R) SetRowHeights(R, DefaultRowHeight());
}

void TCustomListboxEh::ItemsChange(TObject*) {
  ResetVisibleIterms();
  // In virtual mode the visible list has been rebuilt by now, but the rows and the painting are
  // left alone here.
  if (FVirtualItems) return;
  UpdateRowCount();
  Invalidate();
}

// ---------------------------------------------------------------------------
// selection and index mapping

Integer TCustomListboxEh::ItemIndex() {
  // Goes through the visible index, so the answer is also -1 when the flag is set but the row has
  // no item, as on the blank row of an empty list.
  const Integer V = ItemVisibleIndex();
  return V < 0 ? -1 : VisibleIndexToDataIndex(V);
}

void TCustomListboxEh::SetItemIndex(Integer DataIndex) {
  // Without a filter the visible list holds all items in order, so both indexes are equal and the
  // search is skipped. With a filter, an item it hides maps to -1, which clears the selection.
  SetItemVisibleIndex(FFilterStr.isEmpty() ? DataIndex : DataIndexToVisibleIndex(DataIndex));
}

Integer TCustomListboxEh::ItemVisibleIndex() { return FRowSeleced ? Row() : -1; }

void TCustomListboxEh::SetItemVisibleIndex(Integer V) {
  // Row 0 may be current but not selected, so an equal row is skipped just when the flag is set
  // too. Negative values other than -1 fall through both branches and change nothing.
  if (V >= 0 && !(V == Row() && FRowSeleced)) {
    SetRow(V);
    FRowSeleced = true;
    InvalidateIndex(V);
  } else if (V == -1 && FRowSeleced) {
    // The grid needs some current row, so it is parked on row 0 and the cleared flag makes
    // ItemVisibleIndex answer -1.
    SetRow(0);
    FRowSeleced = false;
  }
}

Integer TCustomListboxEh::VisibleIndexToDataIndex(Integer VisibleIndex) {
  if (VisibleIndex < 0 || VisibleIndex >= FVisibleIterms->Count()) return -1;
  return objectAsIndex(FVisibleIterms->Objects(VisibleIndex));
}

// Searches the visible list from the start, so the cost grows with its length; -1 means the item
// is filtered out or does not exist.
Integer TCustomListboxEh::DataIndexToVisibleIndex(Integer DataIndex) {
  if (DataIndex == -1) return -1;
  for (Integer I = 0; I < FVisibleIterms->Count(); ++I)
    if (objectAsIndex(FVisibleIterms->Objects(I)) == DataIndex) return I;
  return -1;
}

void TCustomListboxEh::InvalidateIndex(Integer VisibleIndex) {
  if (VisibleIndex < 0) return;
  InvalidateCell(0, VisibleIndex);
}

Integer TCustomListboxEh::VisibleItemAtPos(TPoint Pos) {
  const Integer R = MouseCoord(Pos.X, Pos.Y).Y;
  // The range check rejects the blank row of an empty list: row 0 is not below a count of 0, so
  // the result is -1.
  return R >= 0 && R < FVisibleIterms->Count() ? R : -1;
}

Integer TCustomListboxEh::ItemAtPos(TPoint Pos, bool) { return VisibleIndexToDataIndex(VisibleItemAtPos(Pos)); }

// Pulls a point outside the client area back to its edge before the lookup. With a client height
// of 100, Y = 130 is looked up at 99, and a negative Y gives the top item. The result is still -1
// where no item lies at that edge.
Integer TCustomListboxEh::StrictIndexToClient(Integer X, Integer Y) {
  if (X < 0 || X > ClientWidth() - 1) X = 0;
  if (Y < 0) return GetTopIndex();
  if (Y >= ClientHeight()) return ItemAtPos(TPoint{X, ClientHeight() - 1});
  return ItemAtPos(TPoint{X, Y});
}

Integer TCustomListboxEh::StrictVisibleIndexToClient(Integer X, Integer Y) {
  if (X < 0 || X > ClientWidth() - 1) X = 0;
  if (Y < 0) return GetTopVisibleIndex();
  if (Y >= ClientHeight()) return VisibleItemAtPos(TPoint{X, ClientHeight() - 1});
  return VisibleItemAtPos(TPoint{X, Y});
}

TCustomListboxItemEh* TCustomListboxEh::ItemObject(Integer DataIndex) {
  // The range check lets callers pass the -1 of an index lookup straight in. Attached objects of
  // another class fail the cast and give null, so such strings are handled as plain ones.
  if (!FUseItemObjects || DataIndex < 0 || DataIndex >= GetItems()->Count()) return nullptr;
  return dynamic_cast<TCustomListboxItemEh*>(GetItems()->Objects(DataIndex));
}

// ---------------------------------------------------------------------------
// filtering

bool TCustomListboxEh::ValueIsHitFilter(const String& Value) {
  if (FFilterStr.isEmpty()) return true;
  const Integer P = FFilterCaseInsensitive ? AnsiPosText(FFilterStr, Value) : Pos(FFilterStr, Value);
  // Positions count from 1 and 0 means no match. "an" is found in "banana" at 2, which fails a
  // begins-with filter but passes otherwise; in "answer" it is found at 1 and passes both.
  return FFilterType == lsftBeginsWithEh ? P == 1 : P >= 1;
}

// Rebuilds the list from scratch but leaves the rows alone, so callers follow it with
// UpdateRowCount where the grid must match.
void TCustomListboxEh::ResetVisibleIterms() {
  FVisibleIterms->BeginUpdate();
  // Ends the update even when a string access throws, so the list is not left locked.
  const TScopeExit Resume([this] { FVisibleIterms->EndUpdate(); });
  FVisibleIterms->Clear();
  TStrings* Source = GetItems();
  for (Integer I = 0; I < Source->Count(); ++I) {
    const String S = Source->Strings(I);
    // The test uses the stored string, not the text an item object may display in its place. With
    // "apple", "banana", "avocado" and the begins-with filter "a", visible rows 0 and 1 carry data
    // indexes 0 and 2.
    if (ValueIsHitFilter(S)) FVisibleIterms->AddObject(S, indexAsObject(I));
  }
}

void TCustomListboxEh::ApplyFilter(const String& AFilterStr, TLSAutoFilterTypeEh AFilterType, bool ACaseInsensitive) {
  // Read before the filter changes, because the current row can be translated to a data index just
  // through the old visible list.
  const Integer Remembered = ItemIndex();
  FFilterStr = AFilterStr;
  FFilterType = AFilterType;
  FFilterCaseInsensitive = ACaseInsensitive;
  ResetVisibleIterms();
  UpdateRowCount();
  Int64 MaxLeft = 0, MaxTop = 0;
  ClampScrollPositions(MaxLeft, MaxTop, !IsSmoothHorzScroll(), !IsSmoothVertScroll());
  // Selects the same item at its new row. If the filter moves data index 2 from row 2 to row 1,
  // row 1 becomes selected; if the item is hidden, the selection is cleared.
  SetItemIndex(DataIndexToVisibleIndex(Remembered) < 0 ? -1 : Remembered);
  Invalidate();
}

void TCustomListboxEh::ClearFilter() {
  if (FFilterStr.isEmpty()) return;
  const Integer Remembered = ItemIndex();
  // Must be empty before the rebuild, so that all items pass, and before SetItemIndex, which then
  // takes the data index as the row.
  FFilterStr.clear();
  FFilterType = lsftBeginsWithEh;
  FFilterCaseInsensitive = false;
  ResetVisibleIterms();
  UpdateRowCount();
  SetItemIndex(Remembered);
  Invalidate();
}

// ---------------------------------------------------------------------------
// drawing

void TCustomListboxEh::DrawCell(Integer, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  if (Count() == 0) {
    Canvas()->FillRect(ARect);
    return;
  }
  // The grid still reports its current cell when nothing is selected; without this, row 0 would be
  // painted as selected.
  if (ItemIndex() == -1) AState = AState - TGridDrawState{gdSelected, gdFocused, gdCurrent};
  DrawItem(ARow, ARect, AState);
}

void TCustomListboxEh::DrawItem(Integer VisibleIndex, const TRect& ARect, TGridDrawState State) {
  // The item object is found by data index, but its painter receives the visible index, the number
  // the default painters expect.
  if (TCustomListboxItemEh* Item = ItemObject(VisibleIndexToDataIndex(VisibleIndex)))
    Item->DrawItem(this, VisibleIndex, ARect, State);
  else
    DefaultDrawItem(VisibleIndex, ARect, State);
}

void TCustomListboxEh::DefaultDrawItem(Integer VisibleIndex, const TRect& ARect, TGridDrawState State) {
  if (FImageList)
    drawImageItem(VisibleIndex, ARect, State);
  else
    drawPlainItem(VisibleIndex, ARect, State);
}

void TCustomListboxEh::setItemColors(bool Highlighted) {
  TCanvas* C = Canvas();
  // Starts again from the control's font, so changes left on the canvas by the previously painted
  // item do not carry over.
  C->Font()->Assign(Font());
  if (Highlighted) {
    C->Font()->SetColor(clHighlightText);
    C->Brush()->SetColor(clHighlight);
  } else {
    C->Font()->SetColor(Font()->Color());
    C->Brush()->SetColor(Color());
  }
}

void TCustomListboxEh::drawPlainItem(Integer VisibleIndex, const TRect& ARect, TGridDrawState State) {
  const String Text = FVisibleIterms->Count() > 0 ? GetVisibleItemText(VisibleIndex) : String();
  const bool Classic = SelectionDrawParams()->GetActualSelectionStyle() == gsdsClassicEh;
  // Other selection styles keep the normal colours here, as DrawCellBackground paints their
  // selection over the filled cell.
  setItemColors(Classic && (VisibleIndex == ItemVisibleIndex() || State.Contains(gdSelected)));
  Canvas()->FillRect(ARect);
  if (!Classic) DrawCellBackground(0, VisibleIndex, ARect, State);
  const bool RightToLeft = UseRightToLeftAlignment();
  // The text is drawn without filling, which would wipe out the selection background beneath it.
  DrawTextInRectEh(Canvas(), ARect, /*FillRect=*/false, ItemTextMargin, 0, Text, FItemAlignment, tlTop,
                   /*WordWrap=*/false, /*EndEllipsis=*/false, 0, 0, RightToLeft, /*SingleLine=*/true);
  if (FFilterStr.isEmpty()) return;
  Integer Hidden = 0;
  // A second pass over the same text with the same margin and alignment, so the coloured matches
  // fall exactly on the letters already drawn.
  DrawTextHighlightMatchesEh(Canvas(), ARect, ItemTextMargin, 0, Text, FItemAlignment, tlTop, false, false, 0, 0,
                             RightToLeft, FFilterStr, FFilterCaseInsensitive, /*WholeWord=*/false,
                             /*FromBeginning=*/FFilterType == lsftBeginsWithEh, FilterMatchColor, clWindowText,
                             /*SingleLine=*/true, Hidden);
}

void TCustomListboxEh::drawImageItem(Integer VisibleIndex, TRect ARect, TGridDrawState State) {
  const bool Unreflected = UnreflectCanvasForRect(ARect);
  // Puts the reflection back on each way out, including the early return for a row without text.
  const TScopeExit Restore([this, Unreflected] {
    if (Unreflected) ReflectCanvas();
  });
  const bool RightToLeft = UseRightToLeftAlignment();
  const bool Classic = SelectionDrawParams()->GetActualSelectionStyle() == gsdsClassicEh;
  setItemColors(State.Contains(gdSelected) && Classic);

  const Integer W = FImageList->Width();
  // For a 16-pixel image the box is 20 wide: in a cell from 0 to 200 it spans 0 to 20, or 180 to
  // 200 right to left, and the text gets the remaining 180.
  TRect ImageBox = RightToLeft ? TRect(ARect.Right - W - ImageBoxPadding, ARect.Top, ARect.Right, ARect.Bottom)
                               : TRect(0, ARect.Top, W + ImageBoxPadding, ARect.Bottom);
  // The data index is the default image number, so without a handler the images follow the item
  // order even under a filter.
  Integer ImageIndex = VisibleIndexToDataIndex(VisibleIndex);
  if (OnGetImageIndex) OnGetImageIndex(Owner(), VisibleIndexToDataIndex(VisibleIndex), ImageIndex);

  Canvas()->FillRect(ImageBox);
  TRect TextRect = ARect;
  if (RightToLeft)
    TextRect.Right -= W + ImageBoxPadding;
  else
    TextRect.Left += W + ImageBoxPadding;
  Canvas()->FillRect(TextRect);
  FItemAlignment = RightToLeft ? taRightJustify : taLeftJustify;
  // Covers the text part alone; the image box keeps its plain fill, and the image shows the
  // selection through its own selected flag.
  if (State.Contains(gdSelected) && !Classic) DrawCellBackground(0, VisibleIndex, TextRect, State);
  DrawImageCenteredEh(Canvas(), ImageBox, FImageList, ImageIndex, State.Contains(gdSelected));
  if (VisibleIndex >= FVisibleIterms->Count()) return;
  DrawTextInRectEh(Canvas(), TextRect, /*FillRect=*/false, ItemTextMargin, 0, GetVisibleItemText(VisibleIndex),
                   FItemAlignment, tlTop, false, false, 0, 0, RightToLeft, /*SingleLine=*/true);
}

String TCustomListboxEh::GetVisibleItemText(Integer VisibleIndex) {
  const Integer D = VisibleIndexToDataIndex(VisibleIndex);
  // Guards the blank row of an empty list, whose data index is -1, and gives an empty string for
  // it.
  if (D < 0 || D >= GetItems()->Count()) return {};
  if (TCustomListboxItemEh* Item = ItemObject(D)) return Item->GetDisplayText(this, D);
  return GetItemText(D);
}

// ---------------------------------------------------------------------------
// grid overrides and input

void TCustomListboxEh::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor) {
  TCustomGridEh::FocusCell(ACol, ARow, MoveAnchor);
  // Focusing a cell counts as selecting it, even if the row was already current and merely
  // unselected.
  FRowSeleced = true;
}

void TCustomListboxEh::Resize() {
  TCustomGridEh::Resize();
  // The column fills the whole width. Without a window handle the client width is not asked for,
  // and a control 200 wide gets a column of 199.
  SetColWidths(0, HandleAllocated() ? GridClientWidth() : Width() - 1);
}

void TCustomListboxEh::KeyDown(Word& Key, TShiftState Shift) {
  const bool NoModifiers = !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl);
  // With nothing selected the grid is parked on row 0, so its own handling of Down would go on to
  // row 1 and skip the first item.
  if (Key == VK_DOWN && NoModifiers && ItemIndex() == -1 && FVisibleIterms->Count() > 0) {
    SetItemVisibleIndex(0);
    return;
  }
  TCustomGridEh::KeyDown(Key, Shift);
}

void TCustomListboxEh::KeyPress(Char& Key) {
  if (TCustomListboxItemEh* Item = ItemObject(ItemIndex())) {
    bool Processed = false;
    Item->KeyPress(this, ItemIndex(), Key, GetKeyboardShiftStateEh(), Processed);
  }
  TCustomGridEh::KeyPress(Key);
}

void TCustomListboxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomGridEh::MouseDown(Button, Shift, X, Y);
  // The grid moves its current cell without FocusCell; a click on an item
  // selects it all the same.
  const Integer V = VisibleItemAtPos(TPoint{X, Y});
  if (V >= 0 && V == Row() && !FRowSeleced) {
    FRowSeleced = true;
    InvalidateIndex(V);
  }
  // Comes after the selection is updated, so the item's handler already sees the new ItemIndex. A
  // click beside the items gives -1, hence no object and no call.
  const Integer D = ItemAtPos(TPoint{X, Y});
  if (TCustomListboxItemEh* Item = ItemObject(D)) Item->MouseDown(this, D, TPoint{X, Y}, Button, Shift);
}

void TCustomListboxEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomGridEh::MouseMove(Shift, X, Y);
  const Integer D = ItemAtPos(TPoint{X, Y});
  if (TCustomListboxItemEh* Item = ItemObject(D)) Item->MouseMove(this, D, TPoint{X, Y}, Shift);
}

void TCustomListboxEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Integer D = ItemAtPos(TPoint{X, Y});
  // A button released outside the items goes to the item at the nearest edge, which need not be
  // the one that was pressed.
  if (D == -1) D = StrictIndexToClient(X, Y);
  if (TCustomListboxItemEh* Item = ItemObject(D)) Item->MouseUp(this, D, TPoint{X, Y}, Button, Shift);
  // The item is told before the grid here, the reverse of MouseDown, so its handler runs before
  // the grid finishes the click.
  TCustomGridEh::MouseUp(Button, Shift, X, Y);
}
