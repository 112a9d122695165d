/*
 * Stacks controls down a parent and ties each one to a property known only by its name. Instance
 * and IPosY have to be set before the Add methods run, which are called in the order the controls
 * should appear: each shows the property's present value, moves IPosY below what it placed and
 * leaves a TFormItem behind the control's Tag. Later a control's event turns its state into a
 * Variant, and ControlChanged follows the Tag to the property, writes it and reports. Colour
 * buttons write their property themselves, so their handler only reports.
 */
#include "chartlib/chart/editors/formcreator.h"

#include "chartlib/canvas/teecontrols.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/scrollbar.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"

namespace {

constexpr Integer Left = 4;
constexpr Integer IntegerEditLeft = 44;
constexpr Integer CheckBoxGap = 2;
constexpr Integer ControlGap = 6;

// Works only for a control that went through addItem: the Tag is taken as a TFormItem address
// without any check.
TFormItem* itemOf(TObject* Sender) {
  return reinterpret_cast<TFormItem*>(static_cast<TComponent*>(Sender)->Tag());
}

// Caption with an accelerator: "&" in front unless it has one.
String withAccelerator(const String& Caption) {
  return Caption.contains(QLatin1Char('&')) ? Caption : QLatin1Char('&') + Caption;
}

}  // namespace

TFormItems::~TFormItems() { Clear(); }

// The controls keep the old addresses in their Tags, so none of them may report a change after
// this.
void TFormItems::Clear() {
  for (Integer I = 0; I < Count(); ++I) delete Get(I);
  TList::Clear();
}

TFormCreator::TFormCreator(TComponent* AOwner) : TComponent(AOwner) {
  FParent = dynamic_cast<TWinControl*>(AOwner);
  // Thrown before Items is allocated: the destructor does not run for a constructor that throws,
  // so nothing is left behind.
  if (!FParent) throw EInvalidCast(QStringLiteral("TFormCreator: the owner must be a windowed control"));
  Items = new TFormItems;
}

TFormCreator::~TFormCreator() { delete Items; }

TFormItem* TFormCreator::addItem(TControl* AControl, const String& PropName, TNotifyEvent OnChange) {
  auto* Item = new TFormItem;
  Item->PropName = PropName;
  Item->OnChange = OnChange;
  Items->Add(Item);
  // The control only borrows the item; Items owns it and frees it.
  AControl->SetTag(reinterpret_cast<NativeInt>(Item));
  return Item;
}

// Gives 0 when there is no Instance or it has no such property, so a control can still be built,
// unchecked or at zero.
Integer TFormCreator::ordValue(const String& PropName) {
  const TPropInfo* Info = Instance ? GetPropInfo(Instance, PropName) : nullptr;
  return Info ? Integer(GetOrdProp(Instance, Info)) : 0;
}

TControl* TFormCreator::AddCheckBox(const String& PropName, const String& ACaption, TNotifyEvent OnChange) {
  auto* Box = new TCheckBox(FParent);
  Box->SetParent(FParent);
  Box->SetBounds(Left, IPosY, 75, 16);
  Box->SetCaption(ACaption);
  Box->SetChecked(ordValue(PropName) != 0);
  // Connected after SetChecked, so showing the first value cannot reach ControlChanged while the
  // Tag is still unset.
  Box->OnClick = TNotifyEvent(this, &TFormCreator::checkBoxClick);
  IPosY += Box->Height() + CheckBoxGap;
  addItem(Box, PropName, OnChange);
  return Box;
}

TControl* TFormCreator::AddColor(const String& PropName, const String& ACaption) {
  auto* Button = new TButtonColor(FParent);
  Button->SetParent(FParent);
  Button->SetLeft(Left);
  Button->SetTop(IPosY);
  Button->SetCaption(ACaption);
  Button->LinkProperty(Instance, PropName);
  Button->OnClick = TNotifyEvent(this, &TFormCreator::colorClick);
  IPosY += Button->Height() + ControlGap;
  addItem(Button, PropName);
  return Button;
}

TControl* TFormCreator::AddCombo(const String& PropName) {
  auto* Combo = new TComboFlat(FParent);
  Combo->SetParent(FParent);
  Combo->SetStyle(csDropDownList);
  Combo->SetBounds(Left, IPosY, FParent->Width() - 2 * Left, Combo->Height());
  IPosY += Combo->Height() + ControlGap;
  const TPropInfo* Info = Instance ? GetPropInfo(Instance, PropName) : nullptr;
  // The names are added in the order of the type information, so an item's index stands for the
  // ordinal value, and comboChange writes that index back. For a missing property or another type
  // the list stays empty.
  if (Info && Info->Kind() == tkEnumeration) {
    for (const String& Name : Info->PropType->EnumNames) Combo->Add(NiceEnumName(Name));
    Combo->SetItemIndex(Integer(GetOrdProp(Instance, Info)));
  }
  Combo->OnChange = TNotifyEvent(this, &TFormCreator::comboChange);
  addItem(Combo, PropName);
  return Combo;
}

TControl* TFormCreator::AddInteger(const String& PropName, const String& ACaption, Integer AMin, Integer AMax) {
  auto* Label = new TLabel(FParent);
  Label->SetParent(FParent);
  Label->SetLeft(Left);
  Label->SetTop(IPosY + 4);
  Label->SetCaption(withAccelerator(ACaption.isEmpty() ? PropName : ACaption));
  auto* Edit = new TEdit(FParent);
  Edit->SetParent(FParent);
  // In a parent 200 wide the edit is 132 wide and ends at 176, which leaves 24 pixels on the right
  // for the up-down.
  Edit->SetBounds(IntegerEditLeft, IPosY, FParent->Width() - 68, Edit->Height());
  Label->SetFocusControl(Edit);
  IPosY += Edit->Height() + ControlGap;
  auto* UpDown = new TUpDown(FParent);
  UpDown->SetParent(FParent);
  UpDown->SetAssociate(Edit);
  // The range goes in before the position, so the property's value is measured against AMin and
  // AMax and not against the control's initial limits.
  UpDown->SetMax(AMax);
  UpDown->SetMin(AMin);
  UpDown->SetPosition(ordValue(PropName));
  Edit->OnChange = TNotifyEvent(this, &TFormCreator::editChange);
  addItem(Edit, PropName);
  return Edit;
}

TControl* TFormCreator::AddScroll(const String& PropName, Integer AMin, Integer AMax) {
  auto* Label = new TLabel(FParent);
  Label->SetParent(FParent);
  Label->SetLeft(Left);
  Label->SetTop(IPosY - 2);
  Label->SetCaption(PropName);
  // Read after the caption is set, so the bar goes below the label at its final height.
  IPosY += Label->Height();
  auto* Bar = new TScrollBar(FParent);
  Bar->SetParent(FParent);
  Label->SetFocusControl(Bar);
  Bar->SetBounds(Left, IPosY, FParent->Width() - 2 * Left, 16);
  Bar->SetParams(ordValue(PropName), AMin, AMax);
  Bar->OnChange = TNotifyEvent(this, &TFormCreator::scrollChange);
  IPosY += Bar->Height() + ControlGap;
  addItem(Bar, PropName);
  return Bar;
}

String TFormCreator::NiceEnumName(const String& Name) {
  Integer First = 0;
  while (First < Name.size() && Name[First] != Name[First].toUpper()) ++First;
  String Result = Name.mid(First);
  if (Result.isEmpty()) return Name;
  // Runs backwards so that an inserted space does not shift the places still to be looked at.
  // "TopBottom" gets its space at index 3; a capital in the last place gets none, and a run such
  // as "RGBColor" becomes "R G B Color".
  for (Integer I = Result.size() - 2; I >= 1; --I)
    if (Result[I].isUpper()) Result.insert(I, QLatin1Char(' '));
  return Result;
}

void TFormCreator::ControlChanged(TObject* Sender, const Variant& Value) {
  if (IChanging) return;
  TFormItem* Item = itemOf(Sender);
  // Written before either handler is called, so both already read the new value from Instance.
  SetPropValue(Instance, Item->PropName, Value);
  if (Item->OnChange) Item->OnChange(Sender);
  if (OnChange) OnChange(Instance);
}

void TFormCreator::checkBoxClick(TObject* Sender) {
  ControlChanged(Sender, Variant(static_cast<TCheckBox*>(Sender)->Checked()));
}

// The button has written the colour itself.
void TFormCreator::colorClick(TObject*) {
  if (OnChange) OnChange(Instance);
}

void TFormCreator::comboChange(TObject* Sender) {
  ControlChanged(Sender, Variant(static_cast<TComboFlat*>(Sender)->ItemIndex()));
}

// A text that is no number yet (a lone "-" while typing) is not written: the
// property keeps its value until the text is a whole number.
void TFormCreator::editChange(TObject* Sender) {
  bool Ok = false;
  const Integer Value = static_cast<TEdit*>(Sender)->Text().trimmed().toInt(&Ok);
  if (Ok) ControlChanged(Sender, Variant(Value));
}

void TFormCreator::scrollChange(TObject* Sender) {
  ControlChanged(Sender, Variant(static_cast<TScrollBar*>(Sender)->Position()));
}
