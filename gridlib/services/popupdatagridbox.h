// The drop-down list of a grid column shown as a small data grid: a popup
// that never activates (TPopupDataGridBoxEh) holding one lookup grid made to
// live in a popup (TPopupInnerDataGridEh).  Keys reach the inner grid from
// the owner's editor; presses and the wheel reach it directly, and a release
// inside the list asks the owner to close the box (OnMouseCloseUp).
#pragma once

#include "gridlib/base/popupforms.h"
#include "gridlib/editors/editorevents.h"
#include "gridlib/services/lookupgrid.h"

class TPopupDataGridBoxEh;

// The corner change of the size grip, a TSizeGripChangePosition in WParam.
// The box passes the drop-down side notice on under this number because the
// axis grid posts its deferred layout to itself under the notice's number.
inline constexpr gdi::UINT WM_SIZEGRIPCHANGE_EH = gdi::WM_USER + 120;

class TPopupInnerDataGridEh : public TDBLookupGridEh {
  RTL_CLASS(TPopupInnerDataGridEh, TDBLookupGridEh)
  UI_MESSAGE_MAP
public:
  explicit TPopupInnerDataGridEh(TComponent* AOwner);
  void AfterConstruction() override;

  // properties
  bool SizeGripResized() const { return FSizeGripResized; }
  void SetSizeGripResized(bool Value) { FSizeGripResized = Value; }
  // events
  TCloseUpEventEh OnMouseCloseUp;
  TNotifyEvent OnUserKeyValueChange;

  // Marks Text (case-insensitive) in every visible column, or with
  // AllColumns False in the list field's column only; "" marks nothing.
  void ResetHighlightSubstr(const String& Text, bool AllColumns);
  static TColor HighlightColor();

  // reimplemented
  // Painted as focused while the focus stays in the owner's editor.
  bool Focused() override { return true; }
  bool IsFocusInsideGrid() override { return true; }
  bool CanFocus() override { return false; }
  bool AutoHeight() override { return false; }
  void SetColResizedControlWidth(Integer NewControlWidth) override;
  void KeyValueChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Raises the size to the smallest that still shows one data row.
  bool CanResize(int& NewWidth, int& NewHeight) override;

private:
  void WMSize(TWMSize& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSizeGripChange(TMessage& Message);
  bool isCloseUpRelease(Integer X, Integer Y);

  bool FSizeGripResized = false;
  bool FUserKeyValueChanged = false;
  bool FKeySelection = false;
};

class TPopupDataGridBoxEh : public TPopupInactiveFormEh {
  RTL_CLASS(TPopupDataGridBoxEh, TPopupInactiveFormEh)
  UI_MESSAGE_MAP
public:
  explicit TPopupDataGridBoxEh(TComponent* AOwner);

  // properties, the inner grid's
  TPopupInnerDataGridEh* InnerDataGrid() const { return FInnerDataGrid; }
  String KeyField() const { return FInnerDataGrid->KeyField(); }
  void SetKeyField(const String& Value) { FInnerDataGrid->SetKeyField(Value); }
  const Variant& KeyValue() const { return FInnerDataGrid->KeyValue(); }
  void SetKeyValue(const Variant& Value) { FInnerDataGrid->SetKeyValue(Value); }
  const String& ListField() const { return FInnerDataGrid->ListField(); }
  void SetListField(const String& Value) { FInnerDataGrid->SetListField(Value); }
  TDataSource* ListSource() const { return FInnerDataGrid->ListSource(); }
  void SetListSource(TDataSource* Value) { FInnerDataGrid->SetListSource(Value); }
  Integer ListFieldIndex() const { return FInnerDataGrid->ListFieldIndex(); }
  void SetListFieldIndex(Integer Value) { FInnerDataGrid->SetListFieldIndex(Value); }
  const String& SelectedItem() const { return FInnerDataGrid->SelectedItem(); }
  TSpecRowEh* SpecRow() const { return FInnerDataGrid->SpecRow(); }
  void SetSpecRow(TSpecRowEh* Value) { FInnerDataGrid->SetSpecRow(Value); }
  TDBLookupGridEhOptions Options() const { return FInnerDataGrid->LookupOptions(); }
  void SetOptions(TDBLookupGridEhOptions Value) { FInnerDataGrid->SetLookupOptions(Value); }
  bool ReadOnly() const { return FInnerDataGrid->ReadOnly(); }
  void SetReadOnly(bool Value) { FInnerDataGrid->SetReadOnly(Value); }
  bool ShowTitles() const { return FInnerDataGrid->ShowTitles(); }
  void SetShowTitles(bool Value) { FInnerDataGrid->SetShowTitles(Value); }
  Integer RowCount() const { return FInnerDataGrid->LookupRowCount(); }
  // Clamped to 1 .. 100; the box's height follows.
  void SetRowCount(Integer Value);

  // operations
  // The inner grid sizes itself by its own height rules while the owner
  // sets it up; StopInitSize gives the box that height.
  void StartInitSize();
  void StopInitSize();
  // The height is first snapped to whole rows by the inner grid.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void HandleNeeded();
  TRect DataRect() { return FInnerDataGrid->DataRect(); }
  Integer GetColumnsWidthToFit();
  Integer CalcAutoHeightForRowCount(Integer ARowCount) { return FInnerDataGrid->CalcAutoHeightForRowCount(ARowCount); }
  void ResetHighlightSubstr(const String& Text, bool AllColumns) {
    FInnerDataGrid->ResetHighlightSubstr(Text, AllColumns);
  }

  // introduced virtuals, in slot order
  virtual bool InrenalListDataChanging() { return FInnerDataGrid->InrenalListDataChanging(); }
  virtual bool LocateKey() { return FInnerDataGrid->LocateKey(); }
  // Right-to-left the box grows to the left.
  virtual void SetColResizedControlWidth(Integer NewControlWidth);

protected:
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  void CMMouseWheel(TMessage& Message);
  void WMDropDownSideNotice(TMessage& Message);

  TPopupInnerDataGridEh* FInnerDataGrid = nullptr;  // owned as a component
  bool FMouseWheelInInnerDataGrid = false;
};

// Makes the popup data-grid box every axis bar's data list box: installed
// by the grid services' start-up, removed by their shutdown.
void InstallDataListBoxFactoryEh();
void UninstallDataListBoxFactoryEh();
