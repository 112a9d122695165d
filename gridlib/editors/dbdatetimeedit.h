// The data-aware date-time edit: a date-time value (or Null) edited through
// an edit mask built from a date-time edit format, parsed element by element
// with a century window, stepped under the caret and picked from the
// calendar popup.
//
//   edit format "DD/MM/YYYY HH:NN"
//     -> display format DD/MM/YYYY' 'HH:NN       (FormatDateTime)
//     -> edit mask      !99/99/9999 99:99;1;     (with a blank)
//     -> elements       Day 1, Month 4, Year 7, Hour 12, Min 15 (1-based)
//
// The elements a format lacks are kept from the value they replace: a
// date-only edit on a date-time field keeps the field's time of day.
#pragma once

#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/editorevents.h"

RTL_ENUM(TDateTimeKindEh, dtkDateEh, dtkTimeEh, dtkDateTimeEh, dtkCustomEh)

// Where an element stands in the masked text; absent: -1, -1, False.
struct TElementMaskPosEh {
  Integer Pos = -1;  // 1-based
  Integer Length = -1;
  bool Present = false;
};

struct TDateTimeElementsMaskPosEh {
  TElementMaskPosEh Year, Month, Day, Hour, Min, Sec;
};

class TCustomDBDateTimeEditEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBDateTimeEditEh, TCustomDBEditEh)
  UI_MESSAGE_MAP
public:
  explicit TCustomDBDateTimeEditEh(TComponent* AOwner);
  ~TCustomDBDateTimeEditEh() override;

  // properties
  TDateTimeKindEh Kind() const { return FKind; }
  // Rebuilds the mask and reads the value again; a format that cannot be
  // built raises and leaves kind, format and mask as they were.
  void SetKind(TDateTimeKindEh Value);
  const String& EditFormat() const { return FEditFormat; }
  // Makes the kind dtkCustomEh.
  void SetEditFormat(const String& Value);
  const String& DateTimeFormat() const { return FDateTimeFormat; }
  const TDateTimeElementsMaskPosEh& DateTimeMaskPos() const { return FDateTimeMaskPos; }
  bool CalendarVisible() const { return FCalendarVisible; }
  bool IsKindStored() const { return FKind != dtkCustomEh; }
  // The calendar popup, made from the library manager's class on first use.
  TWinControl* GetDropDownCalendar();

  // events
  TCloseUpEventEh OnCloseUp;
  TNotifyEvent OnDropDown;

  // introduced virtuals, in slot order
  // Reads the present elements of Text onto Value (the base value); False
  // and Null when they form no date-time.  FillMissing completes blank date
  // parts with today's and clamps the rest.
  virtual bool TextToValue(const String& Text, Variant& Value, bool FillMissing);
  virtual void StepDateTimeElement(bool Up);
  // Shows Text as it is, without parsing it into the value.
  virtual void InternalSetDisplayText(const String& Text);
  virtual void UpdateFourDigitYear();
  virtual void DropDown();
  virtual void UpdateMask();

  // reimplemented
  TEditButtonEh* CreateEditButton() override;
  String GetPaintCopyText() override;
  Variant GetVariantValue() override { return FValue; }
  void CloseUp(bool Accept) override;
  void DataChanged() override;
  void EditButtonDropDown(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool& Handled) override;
  void EditButtonClickDefaultAction(TEditButtonEh*, TEditButtonControlEh*, bool&) override {}
  void EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl, bool TopButton,
                               bool& AutoRepeat, bool& Handled) override;
  void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) override;
  void FilterMRUItem(const String& Item, bool& Accept) override;
  void InternalSetText(const String& AText) override;
  void InternalSetValue(const Variant& AValue) override;
  void WriteTextToDataLink() override;
  void ValidateEdit() override;

protected:
  // reimplemented
  void DefineProperties(TFiler* Filer) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Change() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

  // message handlers
  void CMCancelMode(TCMCancelMode& Message);
  void CMEnter(TCMEnter& Message);
  void CMMouseWheel(TCMMouseWheel& Message);
  void CMWantSpecialKey(TCMWantSpecialKey& Message);
  void WMKillFocus(TWMSetFocus& Message);
  void WMPaste(TMessage& Message);

private:
  void applyFormat(TDateTimeKindEh Kind, const String& Format);
  bool stepsHere();
  bool stepByWheel(TShiftState Shift, bool Up);
  void jumpToNextElement(Char Separator);
  void calendarClosed(TWinControl* Control, bool Accept);
  bool insideCalendar(TControl* Control);
  void readEditFormat(TReader* Reader);
  void writeEditFormat(TWriter* Writer);

  // fields, in the design's order
  bool FCalendarVisible = false;
  String FDateTimeFormat;
  TWinControl* FDropDownCalendar = nullptr;
  String FEditFormat;
  bool FEditValidating = false;
  bool FInternalTextSetting = false;
  TDateTimeKindEh FKind = dtkDateEh;
  TRect FIgnoreMouseScreenRect;
  bool FIgnoreNextDropDown = false;
  TDateTimeElementsMaskPosEh FDateTimeMaskPos;
  bool FFourDigitYear = false;
  Variant FValue = Null();
};

// The published date-time edit.
class TDBDateTimeEditEh : public TCustomDBDateTimeEditEh {
  RTL_CLASS(TDBDateTimeEditEh, TCustomDBDateTimeEditEh)
public:
  explicit TDBDateTimeEditEh(TComponent* AOwner) : TCustomDBDateTimeEditEh(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
};
