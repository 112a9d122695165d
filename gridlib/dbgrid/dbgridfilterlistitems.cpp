/*
 * Draws and carries out the lines of a column filter's drop-down list. Every handler receives the
 * list box and works back through its owner to the column, or to a grouping level for sorting,
 * then acts on that column's filter, title or grid. The item objects hold only their fixed kind,
 * so ticks and drag positions live in the column's filter. For value lines, MouseDown starts a
 * range, MouseMove extends it and QueryCloseOnExecute settles it, turning the ticks into the
 * column's expression. Special commands set the expression directly and may then apply the filter.
 */
#include "gridlib/dbgrid/dbgridfilterlistitems.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/base/painters.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/inplacefilteredit.h"
#include "gridlib/dbgrid/stfilter.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>

namespace {

// The left box of a command or value line: a check box wide, and a little.
Integer itemBoxWidth() { return CheckBoxSizeEh().cx + 2; }

// Paints the box and cuts it off ARect, so the caller is left with the text area. With a box 15
// wide, a line from 0 to 100 gives box 0 to 15 and text 15 to 100; right to left it gives box 85
// to 100 and text 0 to 85.
void fillItemBox(TCustomListboxEh* Listbox, TRect& ARect, TColor Color) {
  TRect Box = ARect;
  if (Listbox->UseRightToLeftAlignment())
    Box.Left = Box.Right - itemBoxWidth();
  else
    Box.Right = Box.Left + itemBoxWidth();
  Listbox->Canvas()->Brush()->SetColor(Color);
  Listbox->Canvas()->FillRect(Box);
  if (Listbox->UseRightToLeftAlignment())
    ARect.Right = Box.Left;
  else
    ARect.Left = Box.Right;
}

// Takes a data index, which can differ from the visible one. A negative index, meaning no line, is
// ignored.
void repaintItem(TCustomListboxEh* Listbox, Integer DataIndex) {
  if (DataIndex >= 0) Listbox->InvalidateIndex(Listbox->DataIndexToVisibleIndex(DataIndex));
}

// The ticks of the column's list become its condition; the editor's list
// stays open meanwhile.
void ticksToCondition(TCustomListboxEh* Listbox, TSTColumnFilterEh* Filter) {
  Filter->InFilterListBox = true;
  const TScopeExit Done([Filter] { Filter->InFilterListBox = false; });
  Filter->SetExpressionFromCheckedList(Listbox->Items(), Filter->ListValuesCheckingState());
}

// Returns the filter's own vector, so changes through the reference last. It is grown with
// unticked entries to cover every list item, but never shortened; callers may then index it by any
// valid item number.
std::vector<bool>& ticksOf(TSTColumnFilterEh* Filter, TCustomListboxEh* Listbox) {
  std::vector<bool>& Checks = Filter->ListValuesCheckingState();
  if (Integer(Checks.size()) < Listbox->Items()->Count()) Checks.resize(size_t(Listbox->Items()->Count()), false);
  return Checks;
}

}  // namespace

// Gives null when the list is null or its owner is of no known kind, so callers must test the
// result.
TColumnEh* TDBGridFilterPopupListboxItemEh::GetColumn(TCustomListboxEh* Sender) {
  TComponent* Owner = Sender ? Sender->Owner() : nullptr;
  if (auto* Grid = dynamic_cast<TCustomDBGridEh*>(Owner)) return Grid->InTitleFilterListboxColumn();
  if (auto* Form = dynamic_cast<TPopupListboxFormEh*>(Owner)) Owner = Form->Owner();
  auto* Edit = dynamic_cast<TInplaceFilterEditEh*>(Owner);
  return Edit ? Edit->Column() : nullptr;
}

// Any marker other than up or down leaves the level's order unchanged.
void SortGroupLevelByMarker(TGridDataGroupLevelEh* Level, TSortMarkerEh Marker) {
  // a level pairs the markers the other way round from the column titles
  if (Marker == smDownEh) Level->SetSortOrder(soAscEh);
  if (Marker == smUpEh) Level->SetSortOrder(soDescEh);
}

// A list owned by a filter editor or its form gives null here, which sends the sort command on to
// the column.
TGridDataGroupLevelEh* TDBGridFilterPopupListboxItemEh::GetDataGroupLevel(TCustomListboxEh* Sender) {
  auto* Grid = dynamic_cast<TCustomDBGridEh*>(Sender ? Sender->Owner() : nullptr);
  return Grid ? Grid->InTitleFilterListboxGroupLevel() : nullptr;
}

void TPopupListboxItemEhLine::DrawItem(TCustomListboxEh* Listbox, Integer, const TRect& ARect, TGridDrawState) {
  TCanvas* C = Listbox->Canvas();
  C->Brush()->SetColor(Listbox->Color());
  C->FillRect(ARect);
  C->Pen()->SetColor(clBtnShadow);
  const Integer Y = (ARect.Top + ARect.Bottom) / 2;
  C->MoveTo(ARect.Left, Y);
  C->LineTo(ARect.Right, Y);
}

void TPopupListboxItemEhSort::DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect,
                                       TGridDrawState State) {
  TColumnEh* Column = GetColumn(Listbox);
  TCustomDBGridEh* Grid = Column ? Column->Grid() : nullptr;
  TRect Text = ARect;
  // Only the up and down markers get a box; for other states the text takes the whole line.
  if (FSortState == smUpEh || FSortState == smDownEh) {
    TRect Box = ARect;
    fillItemBox(Listbox, Text, Listbox->Color());
    // Text has already lost the strip, so its new edge marks where the marker's box ends.
    if (Listbox->UseRightToLeftAlignment())
      Box.Left = Text.Right;
    else
      Box.Right = Text.Left;
    // Without a grid or style the box stays blank, but the text keeps its indent.
    if (Grid && Grid->Style()) {
      TCanvas* C = Listbox->Canvas();
      const TSortMarkerStyleEh MarkerStyle = Grid->TitleParams()->SortMarkerStyle();
      const TSize Size = Grid->Style()->GetSortMarkerSize(C, MarkerStyle);
      // Centres the marker: in a box from 0 to 15, one 9 wide starts at (0 + 15 - 9) / 2 = 3.
      const Integer Left = (Box.Left + Box.Right - Size.cx) / 2;
      const Integer Top = (Box.Top + Box.Bottom - Size.cy) / 2;
      Grid->Style()->DrawSortMarker(C, MarkerStyle, Grid, FSortState, false,
                                    TRect(Left, Top, Left + Size.cx, Top + Size.cy));
    }
  }
  Listbox->DefaultDrawItem(VisibleIndex, Text, State);
}

void TPopupListboxItemEhSort::Execute(TCustomListboxEh* Listbox, Integer, TPoint, TShiftState) {
  // A grouping level takes precedence, and the column's title marker is then left untouched.
  if (TGridDataGroupLevelEh* Level = GetDataGroupLevel(Listbox)) {
    SortGroupLevelByMarker(Level, FSortState);
    return;
  }
  TColumnEh* Column = GetColumn(Listbox);
  TCustomDBGridEh* Grid = Column ? Column->Grid() : nullptr;
  if (!Grid || (FSortState != smUpEh && FSortState != smDownEh)) return;
  // The marker must be set before the grid is told, since the notification itself carries no
  // order.
  Column->Title()->SetSortMarker(FSortState);
  Grid->SortMarkingChanged();
}

void TPopupListboxItemEhSpec::DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect,
                                       TGridDrawState State) {
  TRect Text = ARect;
  // The box stays empty; it only keeps the text in line with the value lines and their check
  // boxes.
  fillItemBox(Listbox, Text, Listbox->Color());
  Listbox->DefaultDrawItem(VisibleIndex, Text, State);
}

void TPopupListboxItemEhSpec::Execute(TCustomListboxEh* Listbox, Integer, TPoint, TShiftState) {
  TColumnEh* Column = GetColumn(Listbox);
  TCustomDBGridEh* Grid = Column ? Column->Grid() : nullptr;
  if (!Column) return;
  TSTColumnFilterEh* Filter = Column->STFilter();
  switch (FType) {
    case ptFilterSpecItemClearFilter:
      if (Grid) Grid->ClearFilter();
      break;
    case ptFilterSpecItemAll:
      Filter->SetExpressionStr(String());
      break;
    case ptFilterSpecItemEmpties:
      Filter->SetExpressionStr(QStringLiteral("=Null"));
      break;
    case ptFilterSpecItemNotEmties:
      Filter->SetExpressionStr(QStringLiteral("<>Null"));
      break;
    case ptFilterSpecItemDialog:
      // Text still being typed in the filter editor is put into the column first, so that the
      // dialog opens on the current condition.
      if (Grid && Grid->FilterCol() != -1 && Grid->FilterEdit() && Grid->FilterEdit()->Visible())
        Grid->PutFilterEditTextToColumn(Grid->FilterCol());
      if (ShowSimpleFilterDialogProc && ShowSimpleFilterDialogProc(Column) && Grid && Grid->STFilterInstantApply())
        Grid->DoApplyFilter();
      // Returns instead of breaking, because the dialog case has already decided whether to apply
      // and must not reach the shared test below.
      return;
    case ptFilterApply:
      if (Grid) Grid->DoApplyFilter();
      break;
  }
  // Clearing is applied at once. The other commands are applied here only if the grid centre or
  // the grid asks for it; otherwise the new condition waits in the column for a later apply.
  if (Grid && (FType == ptFilterSpecItemClearFilter || (Grid->Center() && Grid->Center()->FilterEditCloseUpApplyFilter) ||
               Grid->STFilterInstantApply()))
    Grid->DoApplyFilter();
}

// Only the shown text is replaced for an empty value; the list's string stays as it is.
String TPopupListboxItemEhData::GetDisplayText(TCustomListboxEh* Listbox, Integer DataIndex) {
  const String Text = Listbox->GetItemText(DataIndex);
  return Text.isEmpty() ? GetGridLibLanguageConsts()->STFilterListItem_Empties : Text;
}

void TPopupListboxItemEhData::DrawItem(TCustomListboxEh* Listbox, Integer VisibleIndex, const TRect& ARect,
                                       TGridDrawState State) {
  TColumnEh* Column = GetColumn(Listbox);
  if (!Column) {
    Listbox->DefaultDrawItem(VisibleIndex, ARect, State);
    return;
  }
  TSTColumnFilterEh* Filter = Column->STFilter();
  const Integer I = Listbox->VisibleIndexToDataIndex(VisibleIndex);
  const Integer Down = Filter->PopupListboxDownIndex;
  const bool InRange = Down >= 0 && I >= std::min(Down, Filter->PopupListboxDragHoverIndex) &&
                       I <= std::max(Down, Filter->PopupListboxDragHoverIndex);
  const std::vector<bool>& Checks = Filter->ListValuesCheckingState();
  // The vector may be shorter than the list, as drawing does not grow it; entries beyond its end
  // show as unticked.
  const bool Ticked = I >= 0 && I < Integer(Checks.size()) && Checks[size_t(I)];
  TRect Text = ARect;
  fillItemBox(Listbox, Text, InRange ? clHighlight : Listbox->Color());
  TRect Box = ARect;
  if (Listbox->UseRightToLeftAlignment())
    Box.Left = Box.Right - CheckBoxSizeEh().cx;
  else
    Box.Right = Box.Left + CheckBoxSizeEh().cx;
  DrawCheckBoxEh(Listbox->Canvas()->Handle(), Box, Ticked ? cbChecked : cbUnchecked, true, false, false, false);
  if (InRange) State.Include(gdSelected);
  Listbox->DefaultDrawItem(VisibleIndex, Text, State);
}

// Both ends start on the pressed line, making a range of one. No tick changes until
// QueryCloseOnExecute.
void TPopupListboxItemEhData::MouseDown(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint, TMouseButton Button,
                                        TShiftState) {
  TColumnEh* Column = GetColumn(Listbox);
  if (Button != mbLeft || !Column) return;
  Column->STFilter()->PopupListboxDownIndex = ItemIndex;
  Column->STFilter()->PopupListboxDragHoverIndex = ItemIndex;
  repaintItem(Listbox, ItemIndex);
}

void TPopupListboxItemEhData::MouseMove(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint, TShiftState) {
  TColumnEh* Column = GetColumn(Listbox);
  if (!Column) return;
  TSTColumnFilterEh* Filter = Column->STFilter();
  if (Filter->PopupListboxDownIndex < 0 || ItemIndex == Filter->PopupListboxDragHoverIndex) return;
  repaintItem(Listbox, Filter->PopupListboxDragHoverIndex);
  Filter->PopupListboxDragHoverIndex = ItemIndex;
  // One move can skip several lines, for example from 3 to 9, so the whole list is redrawn and not
  // just the two ends.
  Listbox->Invalidate();
}

void TPopupListboxItemEhData::Execute(TCustomListboxEh* Listbox, Integer ItemIndex, TPoint, TShiftState) {
  TColumnEh* Column = GetColumn(Listbox);
  if (!Column || ItemIndex < 0 || ItemIndex >= Listbox->Items()->Count()) return;
  TSTColumnFilterEh* Filter = Column->STFilter();
  std::vector<bool>& Checks = ticksOf(Filter, Listbox);
  if (!Filter->EnterNotClearData) std::fill(Checks.begin(), Checks.end(), false);
  Checks[size_t(ItemIndex)] = !Checks[size_t(ItemIndex)];
  ticksToCondition(Listbox, Filter);
  repaintItem(Listbox, ItemIndex);
}

// Settles a click or a drag and keeps the list open in either case.
void TPopupListboxItemEhData::QueryCloseOnExecute(TCustomListboxEh* Listbox, Integer DataIndex, TPoint Point,
                                                  TMouseButton, TShiftState Shift, bool& IsCloseListbox) {
  IsCloseListbox = false;
  TColumnEh* Column = GetColumn(Listbox);
  if (!Column) return;
  TSTColumnFilterEh* Filter = Column->STFilter();
  const Integer Down = Filter->PopupListboxDownIndex;
  const Integer Hover = Filter->PopupListboxDragHoverIndex;
  const Integer Count = Listbox->Items()->Count();
  if (DataIndex == Down) {
    // Must be set before Execute, which would otherwise clear the other ticks on a plain click.
    Filter->EnterNotClearData = true;
    Execute(Listbox, DataIndex, Point, Shift);
    if (DataIndex >= 0 && DataIndex < Count) Listbox->SetItemIndex(DataIndex);
  } else if (Down >= 0 && Down < Count && Hover >= 0) {
    std::vector<bool>& Checks = ticksOf(Filter, Listbox);
    const bool State = !Checks[size_t(Down)];
    // The hover index is not checked against the list, so the end is capped: among 8 lines, a drag
    // from 5 to 9 stops at 7.
    const Integer Last = std::min(std::max(Down, Hover), Count - 1);
    for (Integer I = std::min(Down, Hover); I <= Last; ++I) Checks[size_t(I)] = State;
    ticksToCondition(Listbox, Filter);
    Listbox->Invalidate();
  }
  // Ends the drag: MouseMove then ignores movement and DrawItem highlights no range.
  Filter->PopupListboxDownIndex = -1;
  repaintItem(Listbox, DataIndex);
}
