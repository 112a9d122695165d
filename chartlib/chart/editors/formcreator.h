// Builds the settings controls of a picture filter on a parent control, one
// under the other from IPosY down, each bound by name to a published
// property of Instance: a change of a control is written into the property
// through the type information, then reported (the item's own handler with
// the control, then OnChange with Instance).
#pragma once

#include "chartlib/canvas/teefilter.h"
#include "platform/rtl/component.h"
#include "platform/rtl/lists.h"

class TWinControl;
class Variant;

// What one built control edits.  The control's Tag points at it.
class TFormItem : public TObject {
  RTL_CLASS(TFormItem, TObject)
public:
  TFormItem() = default;
  String PropName;
  // The control's extra handler, called with the control; may be empty.
  TNotifyEvent OnChange;
};

// The items of the built controls; owns them.
class TFormItems : public TList {
  RTL_CLASS(TFormItems, TList)
public:
  TFormItems() = default;
  ~TFormItems() override;
  TFormItem* Get(Integer Index) const { return static_cast<TFormItem*>(Items(Index)); }
  // Frees every item, then empties the list.
  void Clear() override;
};

class TFormCreator : public TComponent, public IFormCreator {
  RTL_CLASS(TFormCreator, TComponent)
public:
  // AOwner is the parent of the controls; anything but a TWinControl
  // raises EInvalidCast.
  explicit TFormCreator(TComponent* AOwner);
  ~TFormCreator() override;

  // IFormCreator
  TControl* AddCheckBox(const String& PropName, const String& ACaption, TNotifyEvent OnChange) override;
  TControl* AddColor(const String& PropName, const String& ACaption) override;
  TControl* AddCombo(const String& PropName) override;
  TControl* AddInteger(const String& PropName, const String& ACaption, Integer AMin, Integer AMax) override;
  TControl* AddScroll(const String& PropName, Integer AMin, Integer AMax) override;

  // "psSolid" gives "Solid", "gdTopBottom" "Top Bottom"; a name with no
  // upper-case letter stays as it is.
  static String NiceEnumName(const String& Name);

  // events
  // Fired with Instance after every change.
  TNotifyEvent OnChange;

  // While true the controls' change events write nothing (set while
  // building, when controls report their first values).
  bool IChanging = false;
  // Top of the next control.
  Integer IPosY = 0;
  // The object edited; not owned.
  TObject* Instance = nullptr;
  TFormItems* Items = nullptr;

private:
  // The new item, stored in AControl's Tag.
  TFormItem* addItem(TControl* AControl, const String& PropName, TNotifyEvent OnChange = {});
  Integer ordValue(const String& PropName);
  void ControlChanged(TObject* Sender, const Variant& Value);
  void checkBoxClick(TObject* Sender);
  void colorClick(TObject* Sender);
  void comboChange(TObject* Sender);
  void editChange(TObject* Sender);
  void scrollChange(TObject* Sender);

  TWinControl* FParent = nullptr;
};
