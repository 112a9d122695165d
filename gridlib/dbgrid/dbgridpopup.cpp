// The data grid's popup menus: the menu of the cell under a context-menu
// request (a title's, the title parameters', a column's, the grid's, the
// indicator title's), and the composite menu assembled at popup time in the
// one menu all grids share.
#include "gridlib/base/langconsts.h"
#include "gridlib/base/popupmenus.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgrids.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/application.h"

// Finds and shows the popup menu for a context-menu request. DoContextPopup turns the position
// into a cell, an area, a column and, under grouping, a data node, and GetCellPopupMenu picks a
// menu from these, going through FCenter when there is one. With BuildMenuOnPopup off, a single
// menu is used as it stands. With it on, the chosen menu's items are cloned into the shared menu,
// which is emptied first, and further items are appended. The footer value events at the end only
// pass their arguments on to the column's and the grid's handlers.
TPopupMenuEh* DBGridEhGlobalPopupMenu = nullptr;

namespace {

// Detaches every item; frees those the menu owns (the others belong to
// other components).
void emptyMenu(TPopupMenu* Menu) {
  // Index 0 is taken each time because Delete shortens the list under the loop. The item is
  // fetched before Delete, which only takes it out of the list, since the owner test still needs
  // it.
  TMenuItem* Root = Menu->Items();
  while (Root->Count() > 0) {
    TMenuItem* Item = Root->Items(0);
    Root->Delete(0);
    if (Item->Owner() == Menu) Item->Free();
  }
}

// The shared menu leaves the items of other owners to them, and the global
// name, whoever frees it (the screen, or the unit's shutdown).
class TGlobalPopupMenuEh : public TPopupMenuEh {
  RTL_CLASS(TGlobalPopupMenuEh, TPopupMenuEh)
public:
  using TPopupMenuEh::TPopupMenuEh;
  // The items are detached before the base class runs, so those of other owners are no longer in
  // the root when the menu itself goes down.
  void BeforeDestruction() override {
    emptyMenu(this);
    // With the name reset to null, the next globalPopupMenu() call creates a new menu instead of
    // returning a dead one.
    if (DBGridEhGlobalPopupMenu == this) DBGridEhGlobalPopupMenu = nullptr;
    TPopupMenuEh::BeforeDestruction();
  }
};

// Created on first use and owned by Screen, so the menu does not go away with the grid that
// happened to ask first.
TPopupMenuEh* globalPopupMenu() {
  if (!DBGridEhGlobalPopupMenu) {
    DBGridEhGlobalPopupMenu = new TGlobalPopupMenuEh(Screen);
    DBGridEhGlobalPopupMenu->SetName(QStringLiteral("DBGridEhGlobalPopupMenu"));
    // Manual hotkeys keep the menu from putting accelerator marks into the captions by itself.
    DBGridEhGlobalPopupMenu->Items()->SetAutoHotkeys(maManual);
  }
  return DBGridEhGlobalPopupMenu;
}

// The column's handler first, then, unless it set Processed, the grid's.
template <class Event, class... Args>
void dispatchFooterEvent(TCustomDBGridEh* Grid, TColumnEh* Column, Event TColumnEh::*ColumnEvent,
                         const Event& GridEvent, bool& Processed, Args&... Arguments) {
  // While the grid is still being loaded neither handler runs, and Processed and the arguments
  // keep the values the caller gave them.
  if (Grid->ComponentState().Contains(csLoading)) return;
  // The same argument references go to both handlers, so whatever the column's handler writes
  // through one is what the grid's handler then receives. A Processed that is already true on
  // entry holds back only the grid's handler.
  if (Column && Assigned(Column->*ColumnEvent)) (Column->*ColumnEvent)(Grid, Column, Arguments..., Processed);
  if (!Processed && Assigned(GridEvent)) GridEvent(Grid, Column, Arguments..., Processed);
}

}  // namespace

void FreeDBGridEhGlobalPopupMenu() {
  // BeforeDestruction clears the global pointer during Free, so a second call finds null and does
  // nothing.
  if (DBGridEhGlobalPopupMenu) DBGridEhGlobalPopupMenu->Free();
}

// ---------------------------------------------------------------------------
// the request

void TCustomDBGridEh::DoContextPopup(TPoint MousePos, bool& Handled) {
  TGridCoord Cell;
  TRect R;
  if (MousePos.X == -1 && MousePos.Y == -1) {
    // from the keyboard: the current cell's centre
    Cell = CurCell();
    R = CalcCellRect(Cell.X, Cell.Y);
    // MousePos itself is replaced, so the base class and the final Popup both work from the
    // centre. A cell spanning 100 to 180 across and 40 to 60 down gives (140, 50).
    MousePos = TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  } else {
    Cell = MouseCoord(MousePos.X, MousePos.Y);
    // R is filled only for a real cell and is read below only under the same test.
    if (Cell.X >= 0 && Cell.Y >= 0) R = CalcCellRect(Cell.X, Cell.Y);
  }
  // The -1 pairs stay in place when the request hits no cell. Column and Node are then null, and
  // the choice falls through to the grid's own menu.
  TPoint InCellMousePos{-1, -1};
  TCellAreaTypeEh AreaType;
  TGridCoord InAreaCell{-1, -1};
  TColumnEh* Column = nullptr;
  TGroupDataTreeNodeEh* Node = nullptr;
  if (Cell.X >= 0 && Cell.Y >= 0) {
    // A request at (130, 45) in a cell whose corner is (100, 40) becomes (30, 5).
    InCellMousePos = TPoint{MousePos.X - R.Left, MousePos.Y - R.Top};
    AreaType = GetCellAreaType(Cell.X, Cell.Y, InAreaCell.X, InAreaCell.Y);
    const Integer DataCol = GridColToDataCol(Cell.X);
    // Only the horizontal type is tested, so a title cell gets its column too; the title menus
    // depend on that.
    if (AreaType.HorzType == hctDataEh && DataCol >= 0 && DataCol < Columns()->Count())
      Column = Columns()->Items(DataCol);
    if (IsGroupingWorks() && AreaType.HorzType == hctDataEh && AreaType.VertType == vctDataEh) {
      InstantReadDataRowEnter(InAreaCell.Y);
      // Enter and Leave must stay paired: the scope guard leaves the row again even if reading the
      // node throws.
      const TScopeExit Leave([this] { InstantReadDataRowLeave(); });
      Node = InstantReadCurDataNode();
    }
  }
  TPopupMenu* Menu = nullptr;
  try {
    TPopupMenu* OwnMenu = PopupMenu();
    // In composite mode the shared menu pops up in place of this one, so its OnPopup is called by
    // hand. It has to run before the menu is chosen, so that items it adds or changes are already
    // there to be cloned.
    if (OwnMenu && OwnMenu->OnPopup && FPopupMenuParams->BuildMenuOnPopup()) OwnMenu->OnPopup(OwnMenu);
    // The menu is settled before the base class sees the request, so a composite is assembled even
    // when the base class then sets Handled.
    Menu = GetCellPopupMenu(MousePos, Cell, InCellMousePos, AreaType, InAreaCell, false, Column, Node);
    TCustomDBAxisGridEh::DoContextPopup(MousePos, Handled);
  } catch (...) {
    // the request came with the right button's release: no press stays tracked
    CancelMode();
    throw;
  }
  // A menu with AutoPopup off is not shown, and Handled is then left as the base class set it.
  if (Handled || !Menu || !Menu->AutoPopup()) return;
  CancelMode();
  // The shared menu serves every grid, so the component it pops up for is set anew each time.
  Menu->SetPopupComponent(this);
  // Popup takes screen coordinates, while MousePos is relative to the grid.
  const TPoint At = ClientToScreen(MousePos);
  Menu->Popup(At.X, At.Y);
  Handled = true;
}

// ---------------------------------------------------------------------------
// choosing the menu

TPopupMenu* TCustomDBGridEh::GetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                              TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                              bool InplaceEditorVisible, TColumnEh* AColumn,
                                              TGroupDataTreeNodeEh* AGroupDataNode) {
  // The centre's version leads back to InternalGetCellPopupMenu. That method must not call this
  // one, or the two would recurse without end.
  if (FCenter)
    return FCenter->GetCellPopupMenu(this, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                                     InplaceEditorVisible, AColumn, AGroupDataNode);
  return InternalGetCellPopupMenu(MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell, InplaceEditorVisible,
                                  AColumn, AGroupDataNode);
}

TPopupMenu* TCustomDBGridEh::InternalGetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                                      TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                                      bool InplaceEditorVisible, TColumnEh* AColumn,
                                                      TGroupDataTreeNodeEh* AGroupDataNode) {
  const bool Composite = FPopupMenuParams->BuildMenuOnPopup();
  TPopupMenu* Menu = nullptr;
  // Outside composite mode a customizable group footer cell takes precedence over the other menus,
  // and a null Menu makes BuildGroupFooterMenu supply the grid's own. In composite mode this is
  // skipped because InternalBuildCellPopupMenu appends the same choices later.
  if (!Composite)
    if (TGridDataGroupFooterColumnItemEh* Item = customizableFooterItem(AGroupDataNode, InAreaCell.X))
      BuildGroupFooterMenu(Item, Menu);
  // The search goes from the specific to the general. For a title cell it is the title's menu,
  // then the title parameters', then the column's, then the grid's; a data cell starts at the
  // column's.
  if (!Menu && AColumn) {
    if (CellAreaType.VertType == vctTitleEh) {
      Menu = AColumn->Title()->PopupMenu();
      if (!Menu) Menu = FTitleParams->PopupMenu();
    }
    if (!Menu) Menu = AColumn->PopupMenu();
  }
  if (!Menu) Menu = PopupMenu();
  // The indicator menu is the last resort here, tried only when nothing else was found. A
  // composite gets it appended in InternalBuildCellPopupMenu whatever was found.
  if (!Menu && !Composite && FPopupMenuParams->UseIndicatorMenu() && FCenter) FCenter->BuildIndicatorTitleMenu(this, Menu);
  if (!Composite) return Menu;

  TPopupMenuEh* Global = globalPopupMenu();
  // The clones of the previous popup live until this point, so they must go before new ones are
  // inserted. Items returned from an earlier request are not valid after it.
  emptyMenu(Global);
  // Only clones go into the shared menu, so the chosen menu keeps its own items and can be used
  // again.
  if (Menu) copyMenuItems(Menu, Global, 0, true);
  BuildCellPopupMenu(Global, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell, InplaceEditorVisible, AColumn,
                     AGroupDataNode);
  return Global;
}

void TCustomDBGridEh::BuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell,
                                         TPoint InCellMousePos, TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                         bool InplaceEditorVisible, TColumnEh* AColumn,
                                         TGroupDataTreeNodeEh* AGroupDataNode) {
  // Both branches end in InternalBuildCellPopupMenu unless the centre does otherwise; the centre
  // is the place to add items for a cell.
  if (FCenter)
    FCenter->BuildCellPopupMenu(this, PopupMenu, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                                InplaceEditorVisible, AColumn, AGroupDataNode);
  else
    InternalBuildCellPopupMenu(PopupMenu, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                               InplaceEditorVisible, AColumn, AGroupDataNode);
}

void TCustomDBGridEh::InternalBuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell,
                                                 TPoint InCellMousePos, TCellAreaTypeEh CellAreaType,
                                                 TGridCoord InAreaCell, bool InplaceEditorVisible,
                                                 TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode) {
  // PopupMenu is already set here, so the aggregate choices are added to it and the grid's
  // separate footer menu is not touched.
  if (TGridDataGroupFooterColumnItemEh* Item = customizableFooterItem(AGroupDataNode, InAreaCell.X))
    BuildGroupFooterMenu(Item, PopupMenu);
  if (FPopupMenuParams->UseIndicatorMenu() && FCenter) FCenter->BuildIndicatorTitleMenu(this, PopupMenu);
}

// ---------------------------------------------------------------------------
// the aggregate menu of a group footer cell

TGridDataGroupFooterColumnItemEh* TCustomDBGridEh::customizableFooterItem(TGroupDataTreeNodeEh* Node,
                                                                          Integer AreaCol) {
  // A null node, which is what a request gets without grouping or outside the data area, ends here
  // along with nodes of other kinds.
  if (!Node || Node->NodeType() != dntDataGroupFooterEh || !Node->DataGroupFooter()) return nullptr;
  TGridDataGroupFooterColumnItemsEh* Items = Node->DataGroupFooter()->ColumnItems();
  // AreaCol is used directly as the index into the footer's column items, so it is checked against
  // their count first.
  if (AreaCol < 0 || AreaCol >= Items->Count()) return nullptr;
  TGridDataGroupFooterColumnItemEh* Item = Items->GetItem(AreaCol);
  return Item->RunTimeCustomizable() ? Item : nullptr;
}

void TCustomDBGridEh::BuildGroupFooterMenu(TGridDataGroupFooterColumnItemEh* FooterItem, TPopupMenu*& PopupMenu) {
  // A null PopupMenu asks for a menu and receives the grid's own through the reference; a given
  // one is only extended. The grid's menu is created once and refilled on each request.
  if (!PopupMenu) {
    if (!FGroupFooterPopupMenu) FGroupFooterPopupMenu = new TPopupMenu(this);
    emptyMenu(FGroupFooterPopupMenu);
    FGroupFooterPopupMenu->Items()->SetAutoHotkeys(maManual);
    PopupMenu = FGroupFooterPopupMenu;
  }
  TMenuItem* Root = PopupMenu->Items();
  // The separator sets the choices off from items already present, so a freshly emptied menu
  // starts directly with the first choice.
  if (Root->Count() > 0) {
    auto* Separator = new TMenuItem(PopupMenu);
    Separator->SetCaption(QStringLiteral("-"));
    Root->Add(Separator);
  }
  TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  struct TChoice {
    TGroupFooterValueTypeEh Type;
    TFooterValueType Aggregate;
    // The caption is a reference into the language texts, which is enough because the table is
    // used only within this call.
    const String& Caption;
  };
  // The table's order is the menu's order. Each row pairs the value type stored on a click with
  // the aggregate the column is asked about.
  const TChoice Choices[] = {{gfvSumEh, fvtSum, Texts->DBGridEhGroupingFooter_Sum},
                             {gfvMaxEh, fvtMax, Texts->DBGridEhGroupingFooter_Max},
                             {gfvMinEh, fvtMin, Texts->DBGridEhGroupingFooter_Min},
                             {gfvCountEh, fvtCount, Texts->DBGridEhGroupingFooter_Count},
                             {gfvAvgEh, fvtAvg, Texts->DBGridEhGroupingFooter_Avg},
                             {gfvNonEh, fvtNon, Texts->DBGridEhGroupingFooter_Empty}};
  // A footer item without a grid column leaves Column null, and then only the empty choice is
  // offered.
  auto* Column = dynamic_cast<TColumnEh*>(FooterItem->Column());
  for (const TChoice& Choice : Choices) {
    // the empty choice is always offered
    if (Choice.Type != gfvNonEh && !(Column && Column->CanApplyAggregateFunction(Choice.Aggregate))) continue;
    // The menu owns the item, which is what lets emptyMenu free it at the next rebuild.
    auto* Item = new TDBGridEhIndicatorTitleMenuItemEh(PopupMenu);
    Item->SetCaption(Choice.Caption);
    Item->SetGrid(this);
    // The target footer item and the value type travel with the menu item, so the click handler
    // needs no grid state to know what to change.
    Item->SetTagObject(FooterItem);
    Item->SetTag(Integer(Choice.Type));
    Item->OnClick = TNotifyEvent(this, &TCustomDBGridEh::GroupFooterMenuItemClick);
    Root->Add(Item);
  }
}

void TCustomDBGridEh::GroupFooterMenuItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TDBGridEhIndicatorTitleMenuItemEh*>(Sender);
  if (!Item) return;
  // The tag is cast back to the type stored by BuildGroupFooterMenu. Senders of another class and
  // tag objects that are no footer items are ignored.
  if (auto* FooterItem = dynamic_cast<TGridDataGroupFooterColumnItemEh*>(Item->TagObject()))
    FooterItem->SetValueType(TGroupFooterValueTypeEh(Item->Tag()));
}

void TCustomDBGridEh::DoDataGroupFooterAggregateValue(TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                                                      TGridDataGroupFooterColumnItemEh* FooterColumnItem,
                                                      Variant& AValue, TGroupDataTreeNodeEh* Node, bool& Processed) {
  // AValue is passed on by reference, and Processed returns to the caller, telling it whether a
  // handler took over.
  dispatchFooterEvent(this, Column, &TColumnEh::OnDataGroupFooterAggregateValue, OnDataGroupFooterAggregateValue,
                      Processed, GroupFooter, FooterColumnItem, AValue, Node);
}

void TCustomDBGridEh::DoDataGroupFooterFinalizeValue(TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                                                     TGridDataGroupFooterColumnItemEh* FooterColumnItem,
                                                     Variant& AValue, bool& Processed) {
  dispatchFooterEvent(this, Column, &TColumnEh::OnDataGroupFooterFinalizeValue, OnDataGroupFooterFinalizeValue,
                      Processed, GroupFooter, FooterColumnItem, AValue);
}

void TCustomDBGridEh::DoDataGroupFooterToDisplayText(TColumnEh* Column, TGridDataGroupFooterEh* GroupFooter,
                                                     TGridDataGroupFooterColumnItemEh* FooterColumnItem,
                                                     Variant& AValue, String& DisplayValue, bool& Processed) {
  dispatchFooterEvent(this, Column, &TColumnEh::OnDataGroupFooterToDisplayText, OnDataGroupFooterToDisplayText,
                      Processed, GroupFooter, FooterColumnItem, AValue, DisplayValue);
}

TPopupMenu* TDBGridEhCenter::GetCellPopupMenu(TCustomDBGridEh* Grid, TPoint MousePos, TGridCoord Cell,
                                              TPoint InCellMousePos, TCellAreaTypeEh CellAreaType,
                                              TGridCoord InAreaCell, bool InplaceEditorVisible, TColumnEh* AColumn,
                                              TGroupDataTreeNodeEh* AGroupDataNode) {
  // The centre adds nothing of its own here: the grid chooses just as it would when called
  // directly.
  return Grid->InternalGetCellPopupMenu(MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                                        InplaceEditorVisible, AColumn, AGroupDataNode);
}

void TDBGridEhCenter::BuildCellPopupMenu(TCustomDBGridEh* Grid, TPopupMenu* PopupMenu, TPoint MousePos,
                                         TGridCoord Cell, TPoint InCellMousePos, TCellAreaTypeEh CellAreaType,
                                         TGridCoord InAreaCell, bool InplaceEditorVisible, TColumnEh* AColumn,
                                         TGroupDataTreeNodeEh* AGroupDataNode) {
  Grid->InternalBuildCellPopupMenu(PopupMenu, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                                   InplaceEditorVisible, AColumn, AGroupDataNode);
}

// ---------------------------------------------------------------------------
// copying items into the composite menu

void TCustomDBGridEh::copyMenuItems(TPopupMenu* Source, TPopupMenuEh* Target, Integer StartIndex,
                                    bool AddSeparator) {
  TMenuItem* From = Source->Items();
  // The source is only read, so its count holds steady while the clones are inserted in the same
  // order.
  for (Integer I = 0; I < From->Count(); ++I) cloneMenuItem(From->Items(I), Target->Items(), StartIndex + I);
  if (!AddSeparator) return;
  auto* Separator = new TMenuItem(Target);
  Separator->SetCaption(QStringLiteral("-"));
  // With StartIndex 0 and three source items, the clones take positions 0 to 2 and the separator
  // position 3.
  Target->Items()->Insert(From->Count(), Separator);
}

void TCustomDBGridEh::cloneMenuItem(TMenuItem* Source, TMenuItem* TargetParent, Integer Index) {
  // The menu at the top of the tree owns the clones at every depth, so TargetParent must already
  // hang in a menu when this is called.
  TComponent* Owner = TargetParent->GetParentMenu();
  // The clone is created from the source's own class, so a derived menu item stays one.
  auto* Clone = static_cast<TMenuItem*>(Source->ClassType()->Create(Owner));
  if (Source->ClassType() == TMenuItem::StaticClass()) {
    copyMenuItemProperties(Source, Clone);
  } else {
    try {
      // A derived class may carry more than the common properties, so its own Assign is tried
      // first. EConvertError means it cannot copy itself, and the common properties are then
      // copied instead; other exceptions pass through.
      Clone->Assign(Source);
    } catch (const EConvertError&) {
      copyMenuItemProperties(Source, Clone);
    }
  }
  // The clone is inserted before its children are made, because they find their owner through it.
  // In the reverse order GetParentMenu would find no menu.
  TargetParent->Insert(Index, Clone);
  for (Integer I = 0; I < Source->Count(); ++I) cloneMenuItem(Source->Items(I), Clone, I);
}

void TCustomDBGridEh::copyMenuItemProperties(TMenuItem* Source, TMenuItem* Target) {
  Target->SetAutoHotkeys(Source->AutoHotkeys());
  Target->SetAutoLineReduction(Source->AutoLineReduction());
  Target->SetBreak(Source->Break());
  Target->OnDrawItem = Source->OnDrawItem;
  Target->OnAdvancedDrawItem = Source->OnAdvancedDrawItem;
  Target->OnMeasureItem = Source->OnMeasureItem;
  // An action writes its own caption, state and shortcut into the item it is assigned to, so it
  // comes before those properties; set later, it would overwrite the copied values.
  Target->SetAction(Source->Action());
  Target->SetAutoCheck(Source->AutoCheck());
  Target->SetBitmap(Source->Bitmap());
  Target->SetCaption(Source->Caption());
  Target->SetChecked(Source->Checked());
  Target->SetSubMenuImages(Source->SubMenuImages());
  Target->SetDefault(Source->Default());
  Target->SetEnabled(Source->Enabled());
  Target->SetGroupIndex(Source->GroupIndex());
  Target->SetHelpContext(Source->HelpContext());
  Target->SetHint(Source->Hint());
  Target->SetImageIndex(Source->ImageIndex());
  Target->SetRadioItem(Source->RadioItem());
  Target->SetShortCut(Source->ShortCut());
  Target->SetVisible(Source->Visible());
  // The handler is shared with the source, but on a click it receives the clone as Sender. It
  // comes after SetAction so that the source's handler is the one that stays.
  Target->OnClick = Source->OnClick;
}
