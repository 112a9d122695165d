// TDBAxisGridEhCenter: the one program-wide service object of the axis
// grids, holding the default actions of edit buttons and in-cell buttons
// and the system popup menu of picture bars.  The unit's start-up makes it,
// its shutdown frees it; an application may put a descendant in its place.
#pragma once

#include "gridlib/base/popupmenus.h"
#include "platform/rtl/component.h"
#include "platform/ui/graphics/geometry.h"

class TAxisBarEh;
class TCustomDBAxisGridEh;
class TEditButtonControlEh;
class TEditButtonEh;
class TInCellPlaceBoxEh;
class TPopupMenu;
class TWinControl;

// An item of a bar's system menu: the command acts on AxisBar.
class TAxisBarEhMenuItem : public TMenuItemEh {
  RTL_CLASS(TAxisBarEhMenuItem, TMenuItemEh)
public:
  explicit TAxisBarEhMenuItem(TComponent* AOwner) : TMenuItemEh(AOwner) {}
  TAxisBarEh* AxisBar = nullptr;
};

class TDBAxisGridEhCenter : public TPersistent {
  RTL_CLASS(TDBAxisGridEhCenter, TPersistent)
public:
  TDBAxisGridEhCenter() = default;

  // ---- introduced virtuals, in slot order ----
  virtual void Changed() {}
  // Picks the picture or the text action by the bar; other bars get none
  // (Handled stays as it was).  EditControl is the grid's editor or nullptr
  // for a button painted in a cell, whose PlaceBox and screen rectangle
  // are then given.
  virtual void EditButtonDefaultAction(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TWinControl* EditControl,
                                       TInCellPlaceBoxEh* PlaceBox, TEditButtonEh* EditButton,
                                       TEditButtonControlEh* EditButtonControl, const TRect& EditControlScreenRect,
                                       bool IsMouseDown, bool& Handled);
  // The press of a drop-down button shows the bar's menu below the
  // button; the ellipsis click edits the field's picture.
  virtual void EditButtonDefaultActionForImage(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar,
                                               TWinControl* EditControl, TEditButtonEh* EditButton,
                                               TEditButtonControlEh* EditButtonControl, bool IsMouseDown,
                                               bool& Handled);
  // The ellipsis click edits the text in the text editor and writes it
  // back.  EditControl, when given, must be the grid's cell editor.
  virtual void EditButtonDefaultActionText(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TWinControl* EditControl,
                                           TInCellPlaceBoxEh* PlaceBox, TEditButtonEh* EditButton,
                                           TEditButtonControlEh* EditButtonControl,
                                           const TRect& EditControlScreenRect, bool IsMouseDown, bool& Handled);
  // Appends the picture commands: Cut, Copy, Paste, Delete, a separator,
  // Load... and Save..., each where it applies.
  virtual void FormSystemPopupMenuForColumn(TCustomDBAxisGridEh* Grid, TAxisBarEh* AxisBar, TPopupMenu* PopupMenu);
  // Sender is a TAxisBarEhMenuItem; its bar runs the command.
  virtual void MenuItemCopy(TObject* Sender);
  virtual void MenuItemCut(TObject* Sender);
  virtual void MenuItemPaste(TObject* Sender);
  virtual void MenuItemDelete(TObject* Sender);
  virtual void MenuItemLoad(TObject* Sender);
  virtual void MenuItemSave(TObject* Sender);
};

// The centre every axis grid uses; nullptr outside the unit's life.
TDBAxisGridEhCenter* DBAxisGridEhCenter();
// Puts Value in place (the caller keeps the old one, answered); the unit
// frees whichever centre it holds at shutdown.
TDBAxisGridEhCenter* SetDBAxisGridEhCenter(TDBAxisGridEhCenter* Value);
