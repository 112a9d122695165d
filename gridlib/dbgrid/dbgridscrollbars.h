// The data grid's scroll bars, the extra panel beside its horizontal bar
// (record information, a navigator and selection aggregates), and its data
// link, which refreshes the horizontal bar when the dataset opens or closes.
#pragma once

#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/grid/gridstyle.h"

class IDBGridSearchPanelControlEh;
class TCustomDBGridEh;

RTL_ENUM(TNavigateBtnEh, nbFirstEh, nbPriorEh, nbNextEh, nbLastEh, nbInsertEh, nbDeleteEh, nbEditEh, nbPostEh,
         nbCancelEh, nbRefreshEh)
using TNavButtonSetEh = TSet<TNavigateBtnEh>;
RTL_ENUM(TGridSBItemEh, gsbiRecordsInfoEh, gsbiNavigator, gsbiSelAggregationInfoEh)
using TGridSBItemsEh = TSet<TGridSBItemEh>;

// The navigator panel of the grid's horizontal scroll-bar panel control,
// which the grid services provide and install on the extra panel.
class IDBGridEhNavigatorPanelEh {
public:
  virtual ~IDBGridEhNavigatorPanelEh() = default;
  virtual TNavButtonSetEh VisibleButtons() = 0;
  virtual void SetVisibleButtons(TNavButtonSetEh Value) = 0;
  virtual TGridSBItemsEh VisibleItems() = 0;
  virtual void SetVisibleItems(TGridSBItemsEh Value) = 0;
  // The grid's search panel control while the panel shows it; the panel
  // parents the control's window on a set and lets it go on nullptr.
  virtual IDBGridSearchPanelControlEh* SearchPanelControl() = 0;
  virtual void SetSearchPanelControl(IDBGridSearchPanelControlEh* Value) = 0;
  // Sizes the panel to its visible items.
  virtual void ResetWidth() = 0;
};

class TDBGridEhScrollBarPanel : public TPersistent {
  RTL_CLASS(TDBGridEhScrollBarPanel, TPersistent)
public:
  explicit TDBGridEhScrollBarPanel(TGridScrollBarEh* AScrollBar) : FScrollBar(AScrollBar) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TCustomGridEh* Grid() const { return FScrollBar->Grid(); }
  bool Visible() const { return FVisible; }
  // A change lays the grid out again.
  void SetVisible(bool Value);
  // The navigator's buttons and the panel's items live in the navigator
  // panel; without one they read as all and writes are dropped.
  TNavButtonSetEh NavigatorButtons() const;
  void SetNavigatorButtons(TNavButtonSetEh Value);
  TGridSBItemsEh VisibleItems() const;
  void SetVisibleItems(TGridSBItemsEh Value);
  // Not owned; nullptr removes it.
  IDBGridEhNavigatorPanelEh* NavigatorPanel() const { return FNavigatorPanel; }
  void SetNavigatorPanel(IDBGridEhNavigatorPanelEh* Value) { FNavigatorPanel = Value; }

private:
  TGridScrollBarEh* FScrollBar;
  bool FVisible = false;
  IDBGridEhNavigatorPanelEh* FNavigatorPanel = nullptr;
};

class THorzDBGridEhScrollBar : public TGridScrollBarEh {
  RTL_CLASS(THorzDBGridEhScrollBar, TGridScrollBarEh)
public:
  THorzDBGridEhScrollBar(TCustomGridEh* AGrid, TScrollBarKind AKind);
  ~THorzDBGridEhScrollBar() override;
  static void DescribeProperties(TPropertyTable& Props);

  TDBGridEhScrollBarPanel* ExtraPanel() const { return FExtraPanel; }
  void SetExtraPanel(TDBGridEhScrollBarPanel* Value) { FExtraPanel->Assign(Value); }
  Integer Height() const { return Size(); }
  void SetHeight(Integer Value) { SetSize(Value); }

  // Always shown beside a visible extra panel.
  bool ScrollBarRequired() override;
  // The corner box keeps the size of the thinner bar.
  Integer ActualScrollBarBoxSize() override;
  bool IsKeepMaxSizeInDefault() override;
  bool ScrollBarPanel() override { return FExtraPanel->Visible(); }

private:
  TDBGridEhScrollBarPanel* FExtraPanel;
};

class TVertDBGridEhScrollBar : public TGridScrollBarEh {
  RTL_CLASS(TVertDBGridEhScrollBar, TGridScrollBarEh)
public:
  TVertDBGridEhScrollBar(TCustomGridEh* AGrid, TScrollBarKind AKind) : TGridScrollBarEh(AGrid, AKind) {}
  static void DescribeProperties(TPropertyTable& Props);

  Integer Width() const { return Size(); }
  void SetWidth(Integer Value) { SetSize(Value); }
  // The bar is the window's system scroll bar.
  bool SysScrollBar() const { return FSysScrollBar; }
  // Under sbAutoShowEh a bar that follows the record rather than the rows
  // shows only while some record lies outside the rows shown.
  bool ScrollBarRequired() override;

private:
  bool FSysScrollBar = true;
};

class TGridDataLinkEh : public TAxisGridDataLinkEh {
  RTL_CLASS(TGridDataLinkEh, TAxisGridDataLinkEh)
public:
  using TAxisGridDataLinkEh::TAxisGridDataLinkEh;
  // Then the horizontal bar's parameters follow.
  void ActiveChanged() override;
};
