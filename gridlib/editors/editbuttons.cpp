/*
 * Holds the definitions of edit buttons and reports their changes to whoever shows them. A typical
 * setter ignores an equal value, stores a new one and calls EditButtonChanged, which picks a
 * single listener: the button's own OnChanged or, failing that, its collection. An attached action
 * feeds Enabled, Hint, ShortCut and Visible through the action link, which stops passing on a
 * value once the button's differs from the action's. Settings that a button leaves open, such as
 * the draw-back time, are looked up in its collection and then in the collection's owner.
 */
#include "gridlib/editors/editbuttons.h"

#include "gridlib/editors/editbuttoncontrol.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/menus.h"

#include <algorithm>

namespace {

// The size a new button control starts with before its owner lays it out.
constexpr Integer NewControlWidth = 10, NewControlHeight = 17;

// Null for a null sender and for an action that is no TCustomAction; callers have to expect both.
TCustomAction* customAction(TObject* Sender) { return dynamic_cast<TCustomAction*>(Sender); }

}  // namespace

// ---------------------------------------------------------------------------
// TDropDownFormCallParamsEh

void TDropDownFormCallParamsEh::DescribeProperties(TPropertyTable& Props) {
  using P = TDropDownFormCallParamsEh;
  // Default only names the value that may be left out when storing; it sets nothing. Each one must
  // match the field's initialiser, such as -1 for FormHeight, or an omitted value would load back
  // as something else.
  Props.Add("Align", &P::Align, &P::SetAlign).Default(daCenter);
  Props.Add("AssignBackFieldNames", &P::AssignBackFieldNames, &P::SetAssignBackFieldNames);
  Props.Add("DropDownForm", &P::DropDownForm, &P::SetDropDownForm);
  Props.Add("DropDownFormClassName", &P::DropDownFormClassName, &P::SetDropDownFormClassName);
  Props.Add("FormHeight", &P::FormHeight, &P::SetFormHeight).Default(-1);
  Props.Add("FormWidth", &P::FormWidth, &P::SetFormWidth).Default(-1);
  Props.Add("PassFieldNames", &P::PassFieldNames, &P::SetPassFieldNames);
  Props.Add("PassParams", &P::PassParams, &P::SetPassParams).Default(pspFieldValueEh);
  Props.Add("SaveFormSize", &P::SaveFormSize, &P::SetSaveFormSize).Default(true);
}

void TDropDownFormCallParamsEh::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TDropDownFormCallParamsEh*>(Source);
  // A source of another class is left to the base class to accept or refuse.
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  SetAlign(Other->FAlign);
  SetAssignBackFieldNames(Other->FAssignBackFieldNames);
  // The form is taken over as a reference. This setter and the next one signal when their value
  // differs, so one Assign can send two Changed notices, the first while the later values are
  // still the old ones.
  SetDropDownForm(Other->FDropDownForm);
  SetDropDownFormClassName(Other->FDropDownFormClassName);
  SetFormHeight(Other->FFormHeight);
  SetFormWidth(Other->FFormWidth);
  SetPassFieldNames(Other->FPassFieldNames);
  SetPassParams(Other->FPassParams);
  SetSaveFormSize(Other->FSaveFormSize);
}

void TDropDownFormCallParamsEh::SetDropDownForm(TCustomForm* Value) {
  if (FDropDownForm == Value) return;
  FDropDownForm = Value;
  Changed();
}

void TDropDownFormCallParamsEh::SetDropDownFormClassName(const String& Value) {
  if (FDropDownFormClassName == Value) return;
  FDropDownFormClassName = Value;
  Changed();
}

void TDropDownFormCallParamsEh::Changed() {
  if (OnChanged) OnChanged(this);
}

// ---------------------------------------------------------------------------
// TEditButtonImagesEh

void TEditButtonImagesEh::Changed() {
  // An image change counts as a change of the button and takes the same route as its setters.
  if (FOwner) FOwner->EditButtonChanged();
}

void TEditButtonImagesEh::RefComponentChanged(TComponent* RefComponent) {
  if (FOwner) FOwner->RefComponentChanged(RefComponent);
}

// ---------------------------------------------------------------------------
// TEditButtonActionLinkEh

TEditButtonActionLinkEh::TEditButtonActionLinkEh(TObject* AClient) : TActionLink(AClient) {
  // While the base constructor runs, a virtual call cannot reach this class, and FClient's own
  // initialiser runs after it. The typed client therefore has to be set here.
  TEditButtonActionLinkEh::AssignClient(AClient);
}

// A client of another class leaves FClient null, which the linked tests would then dereference, so
// the link must be given an edit button.
void TEditButtonActionLinkEh::AssignClient(TObject* AClient) { FClient = dynamic_cast<TEditButtonEh*>(AClient); }

// Linked means that the button still shows the action's value: a button disabled by hand under an
// enabled action is no longer linked. The base test stands first because customAction answers null
// for other kinds of action. The three tests below work alike.
bool TEditButtonActionLinkEh::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == customAction(FAction)->Enabled();
}

bool TEditButtonActionLinkEh::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == customAction(FAction)->Hint();
}

bool TEditButtonActionLinkEh::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == customAction(FAction)->ShortCut();
}

bool TEditButtonActionLinkEh::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == customAction(FAction)->Visible();
}

void TEditButtonActionLinkEh::SetEnabled(bool Value) {
  // The test compares the values as they stand at the call, so a button given its own value keeps
  // it.
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TEditButtonActionLinkEh::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TEditButtonActionLinkEh::SetShortCut(TShortCut Value) {
  // Writes the field directly, as a friend of the button, so unlike the other three this sends no
  // change notice.
  if (IsShortCutLinked()) FClient->FShortCut = Value;
}

void TEditButtonActionLinkEh::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// ---------------------------------------------------------------------------
// TEditButtonEh

TEditButtonEh::TEditButtonEh(TWinControl* EditControl) : TCollectionItem(nullptr), FEditControl(EditControl) {
  init();
}

TEditButtonEh::TEditButtonEh(TCollection* Collection) : TCollectionItem(nullptr) {
  // Joining the collection would send a notice while the glyph, images and parameters are still
  // null. The update bracket holds it back until init has made them.
  if (Collection) Collection->BeginUpdate();
  SetCollection(Collection);
  init();
  if (Collection) Collection->EndUpdate();
}

// Virtual calls here reach this class only, as the original's constructor
// creating its parameters through the same factory would in a base.
void TEditButtonEh::init() {
  FGlyph = new TBitmap;
  FGlyph->SetTransparent(true);
  // The images get this button as their owner, which is how their changes find the way back to
  // EditButtonChanged.
  FImages = new TEditButtonImagesEh(this);
  FDropDownFormParams = CreateDropDownFormParams();
}

TEditButtonEh::~TEditButtonEh() {
  delete FActionLink;
  delete FGlyph;
  delete FImages;
  delete FDropDownFormParams;
}

void TEditButtonEh::DescribeProperties(TPropertyTable& Props) {
  using B = TEditButtonEh;
  Props.Add("Action", &B::Action, &B::SetAction);
  // There is no fixed default to compare with, because an unset value comes from the owner. The
  // stored flag alone decides whether it is written.
  Props.Add("DefaultAction", &B::DefaultAction, &B::SetDefaultAction).NoDefault().Stored(&B::DefaultActionStored);
  Props.Add("DropdownMenu", &B::DropdownMenu, &B::SetDropdownMenu);
  Props.Add("DropDownFormParams", &B::DropDownFormParams, &B::SetDropDownFormParams);
  // Enabled, Hint, ShortCut and Visible are left out of storage while the action supplies them;
  // setting the action brings them back.
  Props.Add("Enabled", &B::Enabled, &B::SetEnabled).Default(true).Stored(&B::IsEnabledStored);
  Props.Add("Glyph", &B::Glyph, &B::SetGlyph);
  Props.Add("Hint", &B::Hint, &B::SetHint).Stored(&B::IsHintStored);
  Props.Add("Images", &B::Images, &B::SetImages);
  Props.Add("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).NoDefault();
  Props.Add("ShortCut", &B::ShortCut, &B::SetShortCut).Default(TShortCut(0)).Stored(&B::IsShortCutStored);
  Props.Add("Style", &B::Style, &B::SetStyle).NoDefault();
  Props.Add("Visible", &B::Visible, &B::SetVisible).Default(false).Stored(&B::IsVisibleStored);
  Props.Add("Width", &B::Width, &B::SetWidth).NoDefault();
  Props.Add("DrawBackTime", &B::DrawBackTime, &B::SetDrawBackTime).NoDefault().Stored(&B::IsDrawBackTimeStored);
  Props.Add("OnClick", &B::OnClick, &B::SetOnClick);
  Props.Add("OnDown", &B::OnDown, &B::SetOnDown);
}

void TEditButtonEh::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TEditButtonEh*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The action must come first, since SetAction copies its values into this button. The setters
  // below then put the source's own values on top: if the action's hint is Open and the source's
  // is Pick, the result is Pick.
  SetAction(Other->Action());
  SetDropdownMenu(Other->FDropdownMenu);
  SetEnabled(Other->FEnabled);
  SetGlyph(Other->FGlyph);
  SetHint(Other->FHint);
  SetNumGlyphs(Other->FNumGlyphs);
  SetShortCut(Other->FShortCut);
  SetStyle(Other->FStyle);
  // Read through the getter, because a descendant may override GetVisible to answer something
  // other than the field.
  SetVisible(Other->Visible());
  SetWidth(Other->FWidth);
  SetOnClick(Other->FOnButtonClick);
  SetOnDown(Other->FOnButtonDown);
  SetImages(Other->FImages);
}

// ---- the action

TBasicAction* TEditButtonEh::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TEditButtonEh::SetAction(TBasicAction* Value) {
  // Detaching the action removes only the link; the values last copied from the action stay in the
  // button.
  if (!Value) {
    delete FActionLink;
    FActionLink = nullptr;
    return;
  }
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
  FActionLink->OnChange = TNotifyEvent(this, &TEditButtonEh::doActionChange);
  // While the action itself is still loading, values the button already has take precedence over
  // the action's.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
}

TEditButtonActionLinkEh* TEditButtonEh::CreateActionLink() { return new TEditButtonActionLinkEh(this); }

// A later change of the action copies its values without looking at what the button holds.
void TEditButtonEh::doActionChange(TObject* Sender) { ActionChange(Sender, /*CheckDefaults=*/false); }

void TEditButtonEh::ActionChange(TObject* Sender, bool CheckDefaults) {
  TCustomAction* A = customAction(Sender);
  if (!A) return;
  // With CheckDefaults, Enabled and Visible are taken over only while they are True, Hint only
  // while empty and ShortCut only while 0. A button stored as disabled thus stays disabled under
  // an enabled action.
  if (!CheckDefaults || FEnabled) SetEnabled(A->Enabled());
  if (!CheckDefaults || FHint.isEmpty()) SetHint(A->Hint());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(A->ShortCut());
  if (!CheckDefaults || Visible()) SetVisible(A->Visible());
}

// Without a link these four tests answer True, which leaves the decision to the property's
// default.
bool TEditButtonEh::IsEnabledStored() { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TEditButtonEh::IsHintStored() { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TEditButtonEh::IsShortCutStored() { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TEditButtonEh::IsVisibleStored() { return !FActionLink || !FActionLink->IsVisibleLinked(); }

void TEditButtonEh::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TEditButtonEh::Click(TObject* Sender, bool& Handled) {
  if (FOnButtonClick) {
    FOnButtonClick(Sender, Handled);
    return;
  }
  if (!FActionLink) return;
  TComponent* Target = FEditControl;
  // The owner of a collection need not be a component. The cast then gives null and the action
  // runs without a target.
  if (!Target && Collection()) Target = dynamic_cast<TComponent*>(Collection()->Owner());
  FActionLink->Execute(Target);
  // Set whatever Execute returned, so an attached action always ends the handling of the click.
  Handled = true;
}

// ---- setters

void TEditButtonEh::SetDefaultAction(bool Value) {
  FDefaultAction = Value;
  // Set even when the value is unchanged: from here on the button ignores what
  // SetParentDefinedDefaultAction grants. No change notice is sent.
  FDefaultActionStored = true;
}

void TEditButtonEh::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  FDropdownMenu = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  EditButtonChanged();
}

void TEditButtonEh::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetNumGlyphs(Integer Value) {
  // Clamped before the comparison, so 7 becomes 4, and on a button that already has 4 it sends no
  // notice.
  Value = std::clamp(Value, 1, MaxNumGlyphsEh);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetStyle(TEditButtonStyleEh Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetVisible(bool Value) {
  // Compares the stored field and not GetVisible, so a descendant's own answer there does not stop
  // the value from being set.
  if (FVisible == Value) return;
  FVisible = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetWidth(Integer Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  EditButtonChanged();
}

// Handlers compare by identity: the same object and method is no change.
void TEditButtonEh::SetOnClick(const TButtonClickEventEh& Value) {
  if (FOnButtonClick == Value) return;
  FOnButtonClick = Value;
  EditButtonChanged();
}

void TEditButtonEh::SetOnDown(const TEditButtonDownEventEh& Value) {
  if (FOnButtonDown == Value) return;
  FOnButtonDown = Value;
  EditButtonChanged();
}

// ---- draw-back time

TEditButtonDrawBackTimeEh TEditButtonEh::DrawBackTime() {
  // FDrawBackTime counts only while the stored test holds; otherwise the owner's default is looked
  // up on each call, so a change of it shows without touching the button.
  return IsDrawBackTimeStored() ? FDrawBackTime : DefaultDrawBackTime();
}

void TEditButtonEh::SetDrawBackTime(TEditButtonDrawBackTimeEh Value) {
  // An equal value may be skipped only when it is already the button's own. A new button holds
  // edbtAlwaysEh without having it set; setting edbtAlwaysEh must still mark it, or a different
  // owner default would go on winning.
  if (FDrawBackTimeStored && FDrawBackTime == Value) return;
  FDrawBackTime = Value;
  FDrawBackTimeStored = true;
  EditButtonChanged();
}

void TEditButtonEh::SetDrawBackTimeStored(bool Value) {
  if (Value && !FDrawBackTimeStored) {
    // Switching to stored freezes the default in force at this moment, so the look stays the same.
    // Switching back leaves the old value in the field, where it no longer counts.
    FDrawBackTime = DefaultDrawBackTime();
    FDrawBackTimeStored = true;
  } else if (!Value && FDrawBackTimeStored) {
    FDrawBackTimeStored = false;
  } else {
    return;
  }
  EditButtonChanged();
}

TEditButtonDrawBackTimeEh TEditButtonEh::DefaultDrawBackTime() {
  // A button outside any collection has a null Collection, the cast fails, and the fixed answer
  // applies.
  if (auto* Buttons = dynamic_cast<TEditButtonsEh*>(Collection())) return Buttons->DefaultDrawBackTime();
  return edbtAlwaysEh;
}

// ---- factories and notices

TDropDownFormCallParamsEh* TEditButtonEh::CreateDropDownFormParams() { return new TDropDownFormCallParamsEh; }

// Settings made in the old parameters are lost and pointers to them go stale, so this belongs in
// the constructor before anything uses them. The virtual factory call resolves to the class whose
// constructor is running.
void TEditButtonEh::RenewDropDownFormParams() {
  delete FDropDownFormParams;
  FDropDownFormParams = CreateDropDownFormParams();
}

TEditButtonControlEh* TEditButtonEh::CreateEditButtonControl() {
  // FEditControl is set only by the edit-control constructor. For an item of a collection it is
  // null, so the control comes back without owner or parent and the caller must see to both.
  auto* Control = new TEditButtonControlEh(FEditControl);
  TControlStyle Style = Control->ControlStyle();
  // Lets the control's image be painted onto another canvas.
  Style.Include(csReplicatable);
  Control->SetControlStyle(Style);
  Control->SetParent(FEditControl);
  Control->SetBounds(Control->Left(), Control->Top(), NewControlWidth, NewControlHeight);
  Control->SetVisible(true);
  Control->SetTransparent(false);
  return Control;
}

void TEditButtonEh::EditButtonChanged() {
  // A handler here replaces the notice to the collection. With neither a handler nor a collection
  // the change goes unreported.
  if (OnChanged) {
    OnChanged(this);
    return;
  }
  // Reports this item alone; it arrives in TEditButtonsEh::Update as Item.
  if (Collection()) Changed(/*AllItems=*/false);
}

void TEditButtonEh::RefComponentChanged(TComponent* RefComponent) {
  if (OnRefComponentChanged) {
    OnRefComponentChanged(this, RefComponent);
    return;
  }
  auto* Buttons = dynamic_cast<TEditButtonsEh*>(Collection());
  if (Buttons && Buttons->OnRefComponentChanged) Buttons->OnRefComponentChanged(this, RefComponent);
}

// ---------------------------------------------------------------------------
// the main-button flavours

TDropDownEditButtonEh::TDropDownEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl) {
  // Written to the field directly, so construction sends no extra change notice.
  FShortCut = AltDownShortCutEh;
}

TDropDownEditButtonEh::TDropDownEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection) {
  FShortCut = AltDownShortCutEh;
}

void TDropDownEditButtonEh::DescribeProperties(TPropertyTable& Props) {
  // Must agree with the constructors. Under the inherited default of 0, a shortcut cleared by the
  // user would not be stored and would load back as Alt+Down.
  Props.Override("ShortCut").Default(AltDownShortCutEh);
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl) {
  FShortCut = AltDownShortCutEh;
  TEditButtonEh::SetVisible(true);
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection) {
  FShortCut = AltDownShortCutEh;
  // The base constructor has already closed its update bracket, so the collection gets a separate
  // notice for this change.
  TEditButtonEh::SetVisible(true);
}

void TVisibleEditButtonEh::DescribeProperties(TPropertyTable& Props) {
  Props.Override("ShortCut").Default(AltDownShortCutEh);
  // With the inherited default of False, a button hidden by the user would be left out of storage
  // and show again after loading.
  Props.Override("Visible").Default(true);
}

// ---------------------------------------------------------------------------
// TEditButtonsEh

TEditButtonsEh::TEditButtonsEh(TPersistent* Owner, TCollectionItemClass EditButtonClass)
    : TCollection(EditButtonClass), FOwner(Owner) {}

TEditButtonDrawBackTimeEh TEditButtonsEh::DefaultDrawBackTime() {
  // The owner is known only as a TPersistent, so the interface is found by a cast at run time; a
  // null owner or one without it falls through to edbtAlwaysEh.
  if (auto* Owner = dynamic_cast<IEditButtonsOwnerEh*>(FOwner)) return Owner->DefaultDrawBackTime();
  return edbtAlwaysEh;
}

void TEditButtonsEh::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  // The item travels as the event's sender. It is null when the whole list changed, so handlers
  // must test it before use.
  if (OnChanged) OnChanged(Item);
}
