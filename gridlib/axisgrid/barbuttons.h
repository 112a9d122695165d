// The buttons of a bar: its main edit button, its further edit buttons and
// its in-cell buttons, with the drawing and mouse parameters of in-cell
// buttons and the drop-down form parameters an edit button of a bar uses.
//
// Edit buttons show in the cell editor and, painted, inside cells; in-cell
// buttons are painted inside every cell of their bar and answer the mouse
// there (IInCellControlEh), with an auto-repeat timer for up-down steps.
// Where a button sits in a cell is the grid's place-box layout.
#pragma once

#include "gridlib/axisgrid/incellcontrols.h"
#include "gridlib/editors/dropdowncall.h"
#include "gridlib/editors/editbuttons.h"

class TAxisBarEh;
class TAxisColCellParamsEh;
class TCustomDBAxisGridEh;
class TCustomImageList;
class TFont;
class TPadding;
class TTimer;

RTL_ENUM(TCellButtonStyleEh, cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltUpDown, cbsAltDropDown)
RTL_ENUM(TEditButtonHorzPlacementEh, ebhpLeftEh, ebhpRightEh, ebhpInContentEh)

class TCellButtonEh;
class TCellButtonDrawParamsEh;
class TCellButtonMouseParamsEh;

using TCellButtonGetEnabledStateEventEh = TMethodPtr<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                                          TCellButtonEh* CellButton, bool& ButtonEnabled)>;
using TDrawCellButtonEventEh =
    TMethodPtr<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TCellButtonEh* CellButton, TCanvas* Canvas,
                    TGridCoord Cell, TGridCoord AreaCell, const TRect& ARect, TCellButtonDrawParamsEh* DrawParams,
                    bool& Handled)>;
using TMouseCellButtonEventEh =
    TMethodPtr<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TCellButtonEh* CellButton,
                    TMouseButton MouseButton, TShiftState Shift, TPoint InButtonPos,
                    TCellButtonMouseParamsEh* MouseParams, bool& Handled)>;

// ---------------------------------------------------------------------------
// TAxisBarEditButtonEh

class TAxisBarEditButtonEh : public TEditButtonEh, public IInCellControlEh {
  RTL_CLASS(TAxisBarEditButtonEh, TEditButtonEh)
public:
  // An item of Collection, whose owner must be a bar.
  explicit TAxisBarEditButtonEh(TCollection* Collection);
  // A button of an edit control, outside any collection.
  explicit TAxisBarEditButtonEh(TWinControl* EditControl);
  static void DescribeProperties(TPropertyTable& Props);
  // The button's values and AutoFade.
  void Assign(TPersistent* Source) override;

  TAxisBarEh* AxisBar() const { return FAxisBar; }
  // The painted copy in a cell fades while the mouse is not over it.
  bool AutoFade() const { return FAutoFade; }
  void SetAutoFade(bool Value);

  TDropDownFormCallParamsEh* CreateDropDownFormParams() override;

  // IInCellControlEh; introduced virtuals in this order
  bool PassMouseDownToEditor(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                             TShiftState Shift, Integer X, Integer Y) override;
  void Draw(TCanvas* Canvas, TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect& CellRect,
            TAxisColCellParamsEh* CellParams, TInCellPlaceBoxEh* PlaceBox) override;
  void MouseDown(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                 TShiftState Shift, Integer X, Integer Y) override {}
  void MouseUp(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton, TShiftState Shift,
               Integer X, Integer Y) override {}
  void CancelMode(TInCellPlaceBoxEh* PlaceBox) override {}

protected:
  // The button rectangle in grid client coordinates, its fade and hot and
  // pressed state, as every painted button of a bar computes them.
  struct TPaintState {
    TRect Rect;
    Integer Transparency = 0;
    bool Hot = false;
    bool DrawBack = true;
    Integer DownButton = 0;
  };
  TPaintState paintState(TGridCoord Cell, TAxisBarEh* AxisBar, const TRect& CellRect,
                         TAxisColCellParamsEh* CellParams, TInCellPlaceBoxEh* PlaceBox);
  // The pressed half of an up-down cell button; 1 for any other press.
  virtual Integer pressedDownButton();

  TAxisBarEh* FAxisBar = nullptr;
  bool FAutoFade = true;
};

// The item class of a bar's EditButtons: visible, Alt+Down.
class TAxisBarVisibleEditButtonEh : public TAxisBarEditButtonEh {
  RTL_CLASS(TAxisBarVisibleEditButtonEh, TAxisBarEditButtonEh)
public:
  explicit TAxisBarVisibleEditButtonEh(TCollection* Collection);
  explicit TAxisBarVisibleEditButtonEh(TWinControl* EditControl);
  static void DescribeProperties(TPropertyTable& Props);
};

// The bar's main edit button: visible by the bar's kind until a value is
// stored.
class TAxisBarMainEditButtonEh : public TAxisBarEditButtonEh {
  RTL_CLASS(TAxisBarMainEditButtonEh, TAxisBarEditButtonEh)
public:
  explicit TAxisBarMainEditButtonEh(TAxisBarEh* AxisBar);
  static void DescribeProperties(TPropertyTable& Props);
  // The button's values; Visible stays a default unless the source stored it.
  void Assign(TPersistent* Source) override;

  bool VisibleStored() const { return FVisibleStored; }
  void SetVisibleStored(bool Value);
  TCellButtonStyleEh AxisBarButtonStyle() const;
  void SetAxisBarButtonStyle(TCellButtonStyleEh Value);

  TEditButtonDrawBackTimeEh DefaultDrawBackTime() override;
  bool GetVisible() const override;
  void SetVisible(bool Value) override;
  // Whether the bar's kind wants a button: a lookup, an editable pick list,
  // a data list, an editable date, or a drop-down form.
  virtual bool DefaultVisible() const;

private:
  bool FVisible = false;
  bool FVisibleStored = false;
};

class TAxisBarEditButtonsEh : public TEditButtonsEh {
  RTL_CLASS(TAxisBarEditButtonsEh, TEditButtonsEh)
public:
  TAxisBarEditButtonsEh(TPersistent* Owner, TCollectionItemClass EditButtonClass)
      : TEditButtonsEh(Owner, EditButtonClass) {}
  TAxisBarVisibleEditButtonEh* Add() { return static_cast<TAxisBarVisibleEditButtonEh*>(TCollection::Add()); }
  TAxisBarVisibleEditButtonEh* EditButton(Integer Index) const {
    return static_cast<TAxisBarVisibleEditButtonEh*>(Items(Index));
  }
};

// ---------------------------------------------------------------------------
// drawing and mouse parameters of a cell button

class TCellButtonDrawParamsEh : public TPersistent {
  RTL_CLASS(TCellButtonDrawParamsEh, TPersistent)
public:
  TCellButtonDrawParamsEh();
  ~TCellButtonDrawParamsEh() override;

  // 0 none, 1 pressed or the upper half, 2 the lower half.
  Integer DownButton = 0;
  // 0 opaque to 100 invisible.
  Integer Transparency = 0;
  bool DrawButtonBack = true;
  bool HotTrack = false;
  bool Pressed = false;
  bool Enabled = true;
  TCustomImageList* ImageList = nullptr;  // not owned
  Integer ImageIndex = -1;
  TBitmap* Glyph = nullptr;  // not owned
  String Caption;
  TFont* Font() const { return FFont; }
  // Copies Value.
  void SetFont(TFont* Value);
  // The cell's rectangle.
  const TRect& MasterRect() const { return FMasterRect; }

private:
  friend class TCellButtonEh;
  TFont* FFont;
  TRect FMasterRect;
};

class TCellButtonMouseParamsEh : public TPersistent {
  RTL_CLASS(TCellButtonMouseParamsEh, TPersistent)
public:
  TGridCoord Cell() const { return FCell; }
  const TRect& CellRect() const { return FCellRect; }
  bool AutoRepeat = false;
  bool TopButton() const { return FTopButton; }
  // The button's rectangle within the cell.
  const TRect& ButtonRect() const { return FButtonRect; }

private:
  friend class TCellButtonEh;
  TGridCoord FCell{0, 0};
  TRect FCellRect;
  bool FTopButton = true;
  TRect FButtonRect;
};

// ---------------------------------------------------------------------------
// TCellButtonEh

class TCellButtonEh : public TAxisBarVisibleEditButtonEh {
  RTL_CLASS(TCellButtonEh, TAxisBarVisibleEditButtonEh)
public:
  explicit TCellButtonEh(TCollection* Collection);
  ~TCellButtonEh() override;
  static void DescribeProperties(TPropertyTable& Props);
  // The edit button's values, then placement, pressability, caption and a
  // font the user set.
  void Assign(TPersistent* Source) override;

  TEditButtonHorzPlacementEh HorzPlacement() const { return FHorzPlacement; }
  void SetHorzPlacement(TEditButtonHorzPlacementEh Value);
  bool Pressable() const { return FPressable; }
  void SetPressable(bool Value) { FPressable = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  bool IsFontStored() const { return FFontChaned; }
  // Space kept around the button inside its slot of the cell.
  TPadding* Margins() const { return FMargins; }
  void SetMargins(TPadding* Value);
  // Drawn pressed on the current row while its form or menu is open.
  bool PersistentDown() const { return FPersistentDown; }
  void SetPersistentDown(bool Value) { FPersistentDown = Value; }
  TCellButtonDrawParamsEh* ButtonDrawParams() const { return FButtonDrawParams; }
  // 1 the upper half is held, 2 the lower, 0 none.
  Integer UpDownButtonNum() const { return FUpDownButtonNum; }
  TTimer* Timer() const { return FTimer; }
  // A menu of this button closed on PlaceBox less than 100 ms ago.
  bool IsWaitingForRepress(TInCellPlaceBoxEh* PlaceBox) const {
    return FWaitingForRepress && PlaceBox == FPressedPlaceBox;
  }

  TCellButtonGetEnabledStateEventEh OnGetEnabledState;
  TDrawCellButtonEventEh OnDraw;
  TMouseCellButtonEventEh OnMouseClick;
  TMouseCellButtonEventEh OnMouseDown;

  // The font again from the default font unless the user set one.
  void RefreshDefaultFont();
  // A press and release on the grid's current cell (shortcuts).
  void DoDownUpAction();

  bool PassMouseDownToEditor(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                             TShiftState Shift, Integer X, Integer Y) override;
  void Draw(TCanvas* Canvas, TGridCoord Cell, TGridCoord AreaCell, TAxisBarEh* AxisBar, const TRect& CellRect,
            TAxisColCellParamsEh* CellParams, TInCellPlaceBoxEh* PlaceBox) override;
  void MouseDown(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton,
                 TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(Integer Col, Integer Row, TInCellPlaceBoxEh* PlaceBox, TMouseButton MouseButton, TShiftState Shift,
               Integer X, Integer Y) override;
  void CancelMode(TInCellPlaceBoxEh* PlaceBox) override { FUpDownButtonNum = 0; }

  // ---- introduced virtuals, in slot order ----
  // The grid's data link is active and the button Enabled, as
  // OnGetEnabledState leaves it.
  virtual bool GetEnabledState();
  virtual void UpDownMouseDown(TInCellPlaceBoxEh* PlaceBox, Integer Y, bool& Handled);
  virtual void RepeatTimerTick(TObject* Sender);
  virtual void StartRepeatTimer(Integer Interval);
  virtual void StepValue();
  virtual void StartRepressWait(TInCellPlaceBoxEh* PlaceBox);
  virtual void RepressWaitTimerTick(TObject* Sender);
  virtual void DefaultDrawEditButton(TAxisBarEh* AxisBar, TCanvas* Canvas, TGridCoord Cell, TGridCoord AreaCell,
                                     const TRect& ARect, TCellButtonDrawParamsEh* DrawParams);

protected:
  Integer pressedDownButton() override;

private:
  TFont* defaultFont() const;
  TTimer* timer();
  void stopTimer();
  bool isUpDown() const;
  TCustomDBAxisGridEh* grid() const;
  void fillMouseParams(Integer Col, Integer Row, const TRect& CellRect, bool AutoRepeat, TInCellPlaceBoxEh* Box);
  void fontChanged(TObject* Sender);
  void marginsChanged(TObject* Sender);

  TEditButtonHorzPlacementEh FHorzPlacement = ebhpRightEh;
  bool FPersistentDown = false;
  TTimer* FTimer = nullptr;
  Integer FUpDownButtonNum = 0;
  bool FWaitingForRepress = false;
  TInCellPlaceBoxEh* FPressedPlaceBox = nullptr;
  TCellButtonDrawParamsEh* FButtonDrawParams;
  TCellButtonMouseParamsEh* FCellButtonMouseParams;
  bool FPressable = true;
  String FCaption;
  TFont* FFont;
  // The user set the font (the name keeps the stored spelling).
  bool FFontChaned = false;
  TPadding* FMargins;
};

class TCellButtonsEh : public TEditButtonsEh {
  RTL_CLASS(TCellButtonsEh, TEditButtonsEh)
public:
  TCellButtonsEh(TPersistent* Owner, TCollectionItemClass CellButtonClass)
      : TEditButtonsEh(Owner, CellButtonClass) {}
  TCellButtonEh* Add() { return static_cast<TCellButtonEh*>(TCollection::Add()); }
  TCellButtonEh* CellButton(Integer Index) const { return static_cast<TCellButtonEh*>(Items(Index)); }
  // The first button of that shortcut; nullptr when none.
  TCellButtonEh* GetButtonByShortCut(TShortCut ShortCut) const;
  Integer InContentButtonCount() const;
  Integer InContentVisibleButtonCount() const;
  void RefreshDefaultFont();
};

// ---------------------------------------------------------------------------
// the drop-down form call of a bar's button

// Who opened a bar's form, and from which cell's painted button.
class TAxisGridDropDownFormSysParams : public TDropDownFormSysParams {
  RTL_CLASS(TAxisGridDropDownFormSysParams, TDropDownFormSysParams)
public:
  TAxisBarEh* FAxisBar = nullptr;
  TAxisBarEditButtonEh* FEditButton = nullptr;
  TRect FEditorScreenRect;
  TRect FEditorRect;
  TInCellPlaceBoxEh* FPlaceBox = nullptr;
};

// When SysParams name an in-cell place box: posts the grid its close notice
// (WM_USER, the grid's handle, the place box), which keeps the closing click
// from opening the form again (TCustomDBAxisGridEh::IsPostedUserMessagePending).
void PostDropDownFormClosedNoticeEh(TCustomDBAxisGridEh* Grid, TDropDownFormSysParams* SysParams);

class TAxisBarDropDownFormCallParamsEh : public TDropDownFormCallParamsEh {
  RTL_CLASS(TAxisBarDropDownFormCallParamsEh, TDropDownFormCallParamsEh)
public:
  explicit TAxisBarDropDownFormCallParamsEh(TAxisBarEditButtonEh* EditButton) : FEditButton(EditButton) {}

  TAxisBarEditButtonEh* EditButton() const { return FEditButton; }
  // Set when the form opens from a painted button in a cell.
  TInCellPlaceBoxEh* FPlaceBox = nullptr;

  TEditButtonEh* GetEditButton() override { return FEditButton; }
  // The editor's text, else the bar's field value; unassigned without one.
  Variant GetVarValue() override;
  TDropDownFormSysParams* CreateSysParams() override;
  void ReleaseEditButtonsOnClose(bool Accept, TCustomForm* DropDownForm, TDynVarsEh* DynParams,
                                 TDropDownFormSysParams* SysParams) override;
  void PressEditButtonOnOpen(TCustomForm* DropDownForm, TDynVarsEh* DynParams,
                             TDropDownFormSysParams* SysParams) override;
  void CallOpenDropDownFormProc(TCustomForm*& DropDownForm, TDynVarsEh* DynParams,
                                TDropDownFormSysParams* SysParams) override;
  void FillSysParams(TDropDownFormSysParams* SysParams) override;
  void CallSetVarValueProc(const Variant& Value) override;

private:
  TAxisBarEh* bar() const { return FEditButton ? FEditButton->AxisBar() : nullptr; }
  TAxisBarEditButtonEh* FEditButton;
};
