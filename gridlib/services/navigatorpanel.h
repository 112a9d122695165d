// The data grid's scroll-bar panel control and the navigator panel it puts
// beside the horizontal scroll bar.  From left to right the navigator shows:
//
//   [records info] | [first prior next last insert delete edit post cancel refresh] | [selection totals]
//
// the records-info box (record count, selected rows in brackets), a divider,
// the ten buttons bound to the grid's data source (prior and next repeat
// while held), a divider and the selection totals of selectioninfo.h.  The
// grid is the navigator's parent's parent; the grid makes the control
// through the factory the services' start-up installs
// (InitializeNavigatorPanelEh).
#pragma once

#include "gridlib/base/scrollbarpanels.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/editors/speedbutton.h"
#include "gridlib/services/navimagelists.h"
#include "gridlib/services/selectioninfo.h"
#include "platform/db/datasource.h"

#include <array>
#include <vector>

class TCustomDBGridEh;
class TCustomImageList;
class TDBGridEhNavigatorPanel;
class TMenuItem;
class TPopupMenu;
class TStringList;
class TStrings;

using TNavClickEh = TMethodPtr<void(TObject* Sender, TNavigateBtnEh Button)>;
RTL_ENUM(TNavButtonStyleItem, nsAllowTimer)
using TNavButtonStyle = TSet<TNavButtonStyleItem>;

// The resources the navigator shares: the small image lists of
// navimagelists.h and the one-item "Copy" menu of the selection totals.
class TDBGridEhRes : public TNavImageListsResEh {
  RTL_CLASS(TDBGridEhRes, TNavImageListsResEh)
public:
  explicit TDBGridEhRes(TComponent* AOwner);

  TPopupMenu* PopupMenu1;
  // Puts its Hint on the clipboard.
  TMenuItem* Copy1;

private:
  void copyClick(TObject* Sender);
};

// The shared instance; nullptr outside start-up and shutdown.
TDBGridEhRes* DBGridEhRes();

// ---------------------------------------------------------------------------
// TNavButtonEh

// A navigator button, box or divider.
class TNavButtonEh : public TCustomSpeedButtonEh {
  RTL_CLASS(TNavButtonEh, TCustomSpeedButtonEh)
public:
  explicit TNavButtonEh(TComponent* AOwner);

  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  TNavButtonStyle NavStyle() const { return FNavStyle; }
  // nsAllowTimer switches the auto-repeat on.
  void SetNavStyle(TNavButtonStyle Value);
  TNavigateBtnEh Index() const { return FIndex; }
  void SetIndex(TNavigateBtnEh Value) { FIndex = Value; }

  // reimplemented
  // The speed button's picture; then the focus rectangle when the panel has
  // the focus on this button.
  void PaintForeground(const TRect& PaintRect, TPoint PressOffset,
                       const TThemedElementDetails& ThemeDetails) override;

private:
  TDBGridEhNavigatorPanel* panel() const;

  Integer FImageIndex = -1;
  TNavigateBtnEh FIndex = nbFirstEh;
  TNavButtonStyle FNavStyle;
};

// ---------------------------------------------------------------------------
// TNavDataLinkEh

class TNavDataLinkEh : public TDataLink {
  RTL_CLASS(TNavDataLinkEh, TDataLink)
public:
  explicit TNavDataLinkEh(TDBGridEhNavigatorPanel* ANavigator);
  ~TNavDataLinkEh() override;

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;

private:
  TDBGridEhNavigatorPanel* FNavigator;
};

// ---------------------------------------------------------------------------
// TDBGridEhNavigatorPanel

class TDBGridEhNavigatorPanel : public TCustomControl, public IDBGridEhNavigatorPanelEh {
  RTL_CLASS(TDBGridEhNavigatorPanel, TCustomControl)
  UI_MESSAGE_MAP
public:
  explicit TDBGridEhNavigatorPanel(TComponent* AOwner);
  ~TDBGridEhNavigatorPanel() override;
  void BeforeDestruction() override;

  // properties
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TNavButtonSetEh VisibleButtons() override { return FVisibleButtons; }
  void SetVisibleButtons(TNavButtonSetEh Value) override;
  TGridSBItemsEh VisibleItems() override { return FVisibleItems; }
  void SetVisibleItems(TGridSBItemsEh Value) override;
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // The lists the scroll-bar panel control hands over; stored only, the
  // buttons draw from the image items.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  // User hints, one line a button; an empty line keeps the default.
  TStrings* Hints() const;
  void SetHints(TStrings* Value);
  TNavButtonEh* Button(TNavigateBtnEh Index) const { return NavButtons[size_t(Index)]; }
  TNavButtonEh* RecordsInfoPanel() const { return FRecordsInfoPanel; }
  TNavButtonEh* SelectionInfoPanel() const { return FSelectionInfoPanel; }
  const String& SelectionInfoPanelText() const { return FSelectionInfoPanelText; }
  const std::vector<TSelectionInfoPanelDataItemEh>& SelectionInfoPanelDataEh() const {
    return FSelectionInfoPanelDataEh;
  }
  TNavigateBtnEh FocusedButton() const { return FFocusedButton; }
  // The grid: the parent's parent; nullptr while unparented.
  TCustomDBGridEh* Grid() const;

  // events
  TNavClickEh BeforeAction;
  TNavClickEh OnNavClick;

  // introduced virtuals
  virtual Integer DividerWidth() { return 7; }
  // The button's dataset action (also each auto-repeat of prior and next).
  virtual void NavBtnClick(TNavigateBtnEh Index);

  bool CheckConfirmDelete();
  bool DataSetActive();
  IDBGridSearchPanelControlEh* SearchPanelControl() override { return FSearchPanelControl; }
  // The previous control's window loses its parent, the new one's gets this panel.
  void SetSearchPanelControl(IDBGridSearchPanelControlEh* Value) override;
  Integer OptimalWidth();
  void ResetWidth() override;
  void InitButtons();
  void InitHints();
  void UpdateItemsVisibility();
  void LayoutButtons(Integer& W, Integer H);
  void UpdateInfoPanels();
  Integer GetRecordsInfoWidth();
  String GetRecordsInfoText();
  void DataChanged();
  void EditingChanged();
  void ActiveChanged();

  // selection totals (selectioninfo.cpp)
  // The box's text; rebuilds the click areas.
  String GetSelectionInfoPanelText();
  Integer GetSelectionInfoWidth();
  void SelectionInfoPanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

protected:
  // reimplemented
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

  void WMGetDlgCode(TMessage& Message);
  void WMFocusChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void WMSettingChange(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  // Lays the items out for the size asked and keeps it.
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;

private:
  friend class TNavButtonEh;
  TNavButtonEh* newItem(Integer X, const TNotifyEvent& OnPaint);
  void navButtonDown(TObject* Sender, bool& AutoRepeat, bool& Handled);
  void btnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void paintInfoPanel(TObject* Sender);
  void paintDivider(TObject* Sender);
  void hintsChanged(TObject* Sender);
  void layoutItem(TControl* Item, bool Shown, Integer Width, Integer& X, Integer H, bool RightToLeft);
  void runDeleteAction(TDataSet* DataSet);
  void moveFocus(TNavigateBtnEh NewFocus);
  void resizeOwner();
  void repaintButtons();
  bool searchControlShown() const;
  static Integer searchControlWidth(Integer H);

  Integer ButtonWidth = 0;
  TColor FBorderColor = clBtnShadow;
  TNavDataLinkEh* FDataLink;
  TStringList* FDefHints = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  bool FFlat = true;
  TStringList* FHints;
  TCustomImageList* FImages = nullptr;
  TNavigateBtnEh FFocusedButton = nbFirstEh;
  String FSelectionInfoPanelText;
  TNavButtonSetEh FVisibleButtons;
  TGridSBItemsEh FVisibleItems;
  TPoint MinBtnSize{10, 10};
  TNavButtonEh* FindEditDivider = nullptr;
  IDBGridSearchPanelControlEh* FSearchPanelControl = nullptr;
  std::array<TNavButtonEh*, 10> NavButtons{};
  TNavButtonEh* NavButtonsDivider = nullptr;
  TNavButtonEh* FRecordsInfoPanel = nullptr;
  TNavButtonEh* SelectionInfoDivider = nullptr;
  TNavButtonEh* FSelectionInfoPanel = nullptr;
  std::vector<TSelectionInfoPanelDataItemEh> FSelectionInfoPanelDataEh;
};

// ---------------------------------------------------------------------------
// TDBGridEhScrollBarPanelControl

class TDBGridEhScrollBarPanelControl : public TGridScrollBarPanelControlEh, public IDBGridScrollBarPanelControlEh {
  RTL_CLASS(TDBGridEhScrollBarPanelControl, TGridScrollBarPanelControlEh)
public:
  // AOwner: the grid.  The navigator shows only beside a horizontal bar.
  TDBGridEhScrollBarPanelControl(TComponent* AOwner, TScrollBarKind AKind);
  void BeforeDestruction() override;

  TDBGridEhNavigatorPanel* ExtraPanel() const { return FExtraPanel; }

  // IDBGridScrollBarPanelControlEh
  void GridSelectionChanged() override;
  void DataSetChanged() override;
  void UpdateNavigator(bool Visible, TDataSource* DataSource, TColor BorderColor) override;
  IDBGridEhNavigatorPanelEh* NavigatorPanel() override { return FExtraPanel; }

  // reimplemented
  // A range the page covers only disables the bar.
  void SetParams(Integer APosition, Integer AMin, Integer AMax, Integer APageSize) override;
  void Invalidate() override;
  void Resize() override;

private:
  TDBGridEhNavigatorPanel* FExtraPanel;
};

// Start-up makes TDBGridEhRes and installs the scroll-bar panel factory and
// the grid's getter of GetIMList10 (gridresimages.h); shutdown undoes them.
void InitializeNavigatorPanelEh();
void FinalizeNavigatorPanelEh();
