/*
 * Adapts a combo box to edit the data grid's filter cells, taking the look of its drop-down list
 * from the grid that owns it and keeping the list open while ticks are turned into a filter.
 * Stepping through values skips the items that only carry commands. The grid reports the press
 * that opened the editor through NoteOpeningPress, and WndProc uses that note once, on the
 * editor's first left press.
 */
#include "gridlib/dbgrid/inplacefilteredit.h"

#include "gridlib/base/winroutines.h"
#include "gridlib/dbgrid/dbgridfilterlistitems.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/grid/gridstyle.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/inputrouter.h"

#include <cstdlib>

TCustomDBGridEh* TInplaceFilterEditEh::Grid() const { return dynamic_cast<TCustomDBGridEh*>(Owner()); }

void TInplaceFilterEditEh::NoteOpeningPress(TPoint ScreenPos) {
  FClickTime = GetMessageTimeEh();
  FClickPos = ScreenPos;
  FClickNoted = true;
}

// The press that opened the editor went to the grid's window, so the
// window system cannot pair it with this one.
void TInplaceFilterEditEh::WndProc(TMessage& Message) {
  if (Message.Msg == gdi::WM_LBUTTONDOWN && FClickNoted) {
    // Any first press uses up the note, near or far, so a third press cannot pair with the opening
    // one.
    FClickNoted = false;
    const TPoint At = ClientToScreen(gdi::LParamToPoint(Message.LParam));
    // The cast turns a negative time difference into a huge number, which fails the test.
    if (gdi::UINT(GetMessageTimeEh() - FClickTime) < gdi::GetDoubleClickTime() &&
        std::abs(At.X - FClickPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(At.Y - FClickPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK))
      Message.Msg = gdi::WM_LBUTTONDBLCLK;
  }
  TDBComboBoxEh::WndProc(Message);
}

void TInplaceFilterEditEh::CalcEditRect(TRect& Rect) {
  TDBComboBoxEh::CalcEditRect(Rect);
  ++Rect.Top;
  if (Grid() && Grid()->UseRightToLeftAlignment())
    ++Rect.Left;
  else
    --Rect.Right;
}

void TInplaceFilterEditEh::CloseUp(bool Accept) {
  // The flag belongs to the column's filter; without a column the list closes as usual.
  if (FColumn && FColumn->STFilter()->InFilterListBox) return;
  TDBComboBoxEh::CloseUp(Accept);
}

TColor TInplaceFilterEditEh::GetDropDownListColor() {
  return Grid() ? Grid()->STFilter()->GetColor() : TDBComboBoxEh::GetDropDownListColor();
}

TFont* TInplaceFilterEditEh::GetDropDownListFont() {
  return Grid() ? Grid()->STFilter()->Font() : TDBComboBoxEh::GetDropDownListFont();
}

void TInplaceFilterEditEh::DropDown(TEditButtonEh* AEditButton) {
  // The list opens with no item selected, so nothing in it passes for the cell's current
  // condition.
  SetItemIndex(-1);
  if (TCustomDBGridEh* G = Grid()) {
    auto* List = dynamic_cast<TPopupListboxFormEh*>(PopupListbox());
    if (List) {
      List->SelectionDrawParams()->SetSelectionStyle(G->SelectionDrawParams()->GetActualSelectionStyle());
      List->SelectionDrawParams()->SetDrawFocusFrame(G->SelectionDrawParams()->DrawFocusFrame());
    }
  }
  TDBComboBoxEh::DropDown(AEditButton);
}

void TInplaceFilterEditEh::SelectNextValue(bool IsPrior) {
  if (!EditCanModify()) return;
  CheckItemsList();
  const auto isData = [this](Integer I) { return dynamic_cast<TPopupListboxItemEhData*>(Items()->Objects(I)); };
  const Integer Count = Items()->Count();
  const Integer Old = ItemIndex();
  Integer Index = Old;
  if (!IsPrior) {
    for (Integer I = Old + 1; I < Count; ++I)
      if (isData(I)) {
        Index = I;
        break;
      }
  } else {
    const Integer Start = Old < 0 ? Count - 1 : Old - 1;
    // With nothing selected a backward step starts at the last item, and an index outside the list
    // counts as none. Of 10 items with item 4 selected, the search runs from 3 down to 1 and stays
    // at 4 when it finds no value.
    Index = Old < 0 || Old >= Count ? -1 : Old;
    for (Integer I = Start; I >= 1; --I)
      if (isData(I)) {
        Index = I;
        break;
      }
  }
  ApplyItemIndex(Index);
  // The text is selected anew only when the step really moved.
  if (ItemIndex() != Old) SelectAll();
}

bool TInplaceFilterEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  TDBComboBoxEh::DoMouseWheelDown(Shift, MousePos);
  return true;
}

bool TInplaceFilterEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  TDBComboBoxEh::DoMouseWheelUp(Shift, MousePos);
  return true;
}

void SetValueAndText(TCustomDBEditEh* Editor, const Variant& Value, const String& Text) {
  Editor->SetValue(Value);
  Editor->SetEditText(Text);
}
