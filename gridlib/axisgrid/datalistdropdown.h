// The cell editor's view of an open data list box: what its drop-down
// sets, shows, reads back and forwards.  The box of the installed factory
// (IDataListBoxEh) answers it too; a box that does not opens no list.
#pragma once

#include "gridlib/editors/editorevents.h"
#include "platform/rtl/methodptr.h"
#include "platform/rtl/system.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/geometry.h"

class TWinControl;

class IDataListDropDownEh {
public:
  virtual ~IDataListDropDownEh() = default;
  // The popup window, owned by the box.
  virtual TWinControl* Control() = 0;
  // Between the two the inner grid sizes itself; StopInitSize gives the
  // window its height.
  virtual void StartInitSize() = 0;
  virtual void StopInitSize() = 0;
  // Creates the window and its inner grid's, whose frame the heights need.
  virtual void HandleNeeded() = 0;
  // Shows the window where it stands without activating it.
  virtual void Show() = 0;
  virtual Variant KeyValue() = 0;
  virtual void SetKeyValue(const Variant& Value) = 0;
  // The selected record's list field text, or the selected spec row's.
  virtual String SelectedItem() = 0;
  // Moves the list onto the key record; False when no record carries it.
  virtual bool LocateKey() = 0;
  virtual void SetListFieldIndex(Integer Value) = 0;
  virtual Integer RowCount() = 0;
  // Clamped to 1 .. 100; the window's height follows.
  virtual void SetRowCount(Integer Value) = 0;
  virtual void SetShowTitles(bool Value) = 0;
  virtual void SetUseMultiTitle(bool Value) = 0;
  virtual void SetAutoFitColWidths(bool Value) = 0;
  virtual void SetDrawMemoText(bool Value) = 0;
  virtual void SetSortMarkerStyle(Integer Value) = 0;
  // The window's width that shows every visible column whole.
  virtual Integer GetColumnsWidthToFit() = 0;
  virtual Integer CalcAutoHeightForRowCount(Integer ARowCount) = 0;
  // The data cells' area in the inner grid's client coordinates.
  virtual TRect DataRect() = 0;
  virtual void SetSizeGripAlwaysShow(bool Value) = 0;
  // Whether the user resized the window since the mark was cleared.
  virtual bool SizeGripResized() = 0;
  virtual void SetSizeGripResized(bool Value) = 0;
  // Marks Text in the list field's column, or in all with AllColumns; ""
  // marks nothing.
  virtual void ResetHighlightSubstr(const String& Text, bool AllColumns) = 0;
  // The user's release inside the list (Accept True) or outside it.
  virtual void SetOnMouseCloseUp(const TCloseUpEventEh& Value) = 0;
  // The user moved a column of the list.
  virtual void SetOnColumnMoved(const TNotifyEvent& Value) = 0;
};
