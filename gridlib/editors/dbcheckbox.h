// The data-aware check box: three states from a Boolean field, from a field
// whose text is matched against lists of accepted texts, or from the data
// link's own value when unbound; it paints itself (the library's check
// square and a wrapped, embossed-when-disabled caption).
//
//   source                    field to state                 state to field
//   unbound                   True / False / else grayed     True / False / Null
//   Boolean, default texts    Null grayed, else the value    the Boolean value
//   any other field           text in ValueChecked, then     the first text of
//                             ValueUnchecked, else grayed    the list (grayed: Null)
//
// A Boolean field whose texts were changed is read by text and still
// written as a Boolean.
#pragma once

#include "gridlib/editors/dbedit.h"
#include "platform/ui/controls/buttons.h"

class TControlCanvas;
class TDynVarsEh;
class TFieldDataLinkEh;

// The texts a new check box accepts; a stored form keeps other texts only.
inline constexpr const char* SValueCheckedEh = "True";
inline constexpr const char* SValueUncheckedEh = "False";

class TCustomDBCheckBoxEh : public TCustomCheckBox {
  RTL_CLASS(TCustomDBCheckBoxEh, TCustomCheckBox)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBCheckBoxEh(TComponent* AOwner);
  ~TCustomDBCheckBoxEh() override;
  void BeforeDestruction() override;

  // properties
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
  void SetAlwaysShowBorder(bool Value);
  TField* Field() const;
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  String DataField() const;
  void SetDataField(const String& Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  TDynVarsEh* DynProps() const { return FDynProps; }
  void SetDynProps(TDynVarsEh* Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Modified() const { return FModified; }
  TCheckBoxState State() const { return FState; }
  // On a bound control the dataset edits first (skipped without a data
  // source or dataset); written at once unless inside OnUpdateData; a
  // failed write shows the field again and raises.
  void SetState(TCheckBoxState Value);
  const String& ValueChecked() const { return FValueCheck; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUncheck; }
  void SetValueUnchecked(const String& Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TFieldDataLinkEh* DataLink() const { return FDataLink; }
  bool IsStateStored() const;
  // A colour taken from the parent is not stored: reading it back would cut
  // the box off from its parent's colour.
  bool IsColorStored() const { return !ParentColor(); }

  // events
  TUpdateDataEventEh OnUpdateData;

  // introduced virtuals, in slot order
  virtual bool IsDataIndepended();
  virtual void DrawCaption(const TRect& Rect, bool Focused, bool Hot, bool Pressed);
  virtual void DrawCheckGlyph(const TRect& Rect, TCheckBoxState State, bool Focused, bool Hot, bool Pressed);
  virtual void DrawCheckControl(TCheckBoxState State, bool Focused, bool Hot, bool Pressed);
  virtual void InternalSetState(TCheckBoxState Value);
  virtual void WriteStateToField();
  virtual void PaintCheckControl();
  virtual void UpdateData();

  // reimplemented
  bool GetChecked() const override { return FState == cbChecked; }
  void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  void Toggle() override;
  void Click() override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  TAlignment GetControlsAlignment();

protected:
  // reimplemented
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void PaintWindow(gdi::HDC DC) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

  // message handlers
  void CMExit(TCMExit& Message);
  void CMDialogChar(TCMDialogChar& Message);
  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void CMGetDataLink(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void WMCancelMode(TMessage& Message);

private:
  void DataChange(TObject* Sender);
  void DataLinkUpdateData(TObject* Sender);
  TCheckBoxState GetFieldState();
  static bool ValueMatchesText(const String& List, const String& Text);
  static String FirstText(const String& List);
  bool squareOnLeft();
  void readValueChecked(TReader* Reader);
  void writeValueChecked(TWriter* Writer);
  void readValueUnchecked(TReader* Reader);
  void writeValueUnchecked(TWriter* Writer);

  // fields, in the design's order
  TAlignment FAlignment = taRightJustify;
  bool FAlwaysShowBorder = false;
  TControlCanvas* FCanvas = nullptr;
  TFieldDataLinkEh* FDataLink = nullptr;
  TDynVarsEh* FDynProps = nullptr;
  bool FFlat = false;
  bool FModified = false;
  bool FMouseAboveControl = false;
  TCheckBoxState FState = cbUnchecked;
  String FValueCheck;
  String FValueUncheck;
  bool FDataPosting = false;
  bool FToggleKeyDown = false;
  bool FWordWrap = false;
};

// The published check box.
class TDBCheckBoxEh : public TCustomDBCheckBoxEh {
  RTL_CLASS(TDBCheckBoxEh, TCustomDBCheckBoxEh)
public:
  explicit TDBCheckBoxEh(TComponent* AOwner) : TCustomDBCheckBoxEh(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
};
