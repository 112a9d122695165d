/*
 * Carries an action's handler and properties to its linked clients, and runs the action when a
 * client executes its link. A setter offers the new value to the links while the action's field
 * still holds the old one; a client link passes it on only if its client matches that old value,
 * and then the field changes and Change reports it. An action's FClients and a link's FAction
 * mirror each other, and SetAction is where both are updated. The edit actions at the end work on
 * a target instead: HandlesTarget must accept it before UpdateTarget or ExecuteTarget casts it.
 */
#include "platform/ui/windowing/actions.h"

#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/menus.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TBasicActionLink

TBasicActionLink::TBasicActionLink(TObject* AClient) {}

// One record per running Execute call, kept on that call's stack. Outer points to the record of
// the enclosing call on the same link, so nested calls form a chain that the destructor can reach.
struct TBasicActionLink::TExecuting {
  bool Freed = false;
  TExecuting* Outer = nullptr;
};

// Marks every waiting Execute call, not just the innermost, since each would otherwise write to
// the link on its way out. SetAction then takes the link off the action's list, so the action
// keeps no pointer to it.
TBasicActionLink::~TBasicActionLink() {
  for (TExecuting* E = FExecuting; E; E = E->Outer) E->Freed = true;
  SetAction(nullptr);
}

// The early return keeps a link from entering the same list twice. Leaving the old list before
// joining the new one is also what makes the loop in unlinkClients shrink and end.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) std::erase(FAction->FClients, this);
  FAction = Value;
  if (Value) Value->FClients.push_back(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  FAction->SetActionComponent(AComponent);
  // Pushes this call onto the chain: the call that was innermost becomes its Outer, or nullptr if
  // none was running.
  TExecuting Running{false, FExecuting};
  FExecuting = &Running;
  // A freed link is not touched again; a freed action has left FAction.
  const TScopeExit Done([Link = this, &Running] {
    // Running lives on the stack and stays readable after the link is gone, so it has to be tested
    // before anything is reached through Link.
    if (Running.Freed) return;
    Link->FExecuting = Running.Outer;
    if (Link->FAction) Link->FAction->SetActionComponent(nullptr);
  });
  // The result is computed before Done runs, so the handler still sees ActionComponent, and no
  // member is needed after it returns.
  return FAction->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// ---------------------------------------------------------------------------
// TActionLink

namespace {

// False for nullptr as well as for a plain TBasicAction, so an unlinked link follows no property.
bool isCustomAction(TBasicAction* A) { return dynamic_cast<TCustomAction*>(A) != nullptr; }

}  // namespace

// These base tests check only the kind of action. Client links call them first and then compare
// values, which is why they can dereference customAction(FAction) after the &&.
bool TActionLink::IsCaptionLinked() { return isCustomAction(FAction); }
bool TActionLink::IsCheckedLinked() { return isCustomAction(FAction); }
bool TActionLink::IsEnabledLinked() { return isCustomAction(FAction); }
bool TActionLink::IsGroupIndexLinked() { return isCustomAction(FAction); }
bool TActionLink::IsHintLinked() { return isCustomAction(FAction); }
bool TActionLink::IsImageIndexLinked() { return isCustomAction(FAction); }
bool TActionLink::IsShortCutLinked() { return isCustomAction(FAction); }
bool TActionLink::IsVisibleLinked() { return isCustomAction(FAction); }
bool TActionLink::IsAutoCheckLinked() { return isCustomAction(FAction); }

// ---------------------------------------------------------------------------
// TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Covers destruction that did not pass through BeforeDestruction; otherwise the list is already
// empty and this does nothing.
TBasicAction::~TBasicAction() { unlinkClients(); }

void TBasicAction::BeforeDestruction() {
  unlinkClients();
  TComponent::BeforeDestruction();
}

// The clients hear of it through their free notification; their links must
// not point here any more by then.
void TBasicAction::unlinkClients() {
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  FOnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// The component is not owned and may be freed while it is set here, so the action asks for its
// free notification and Notification clears the pointer.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
  if (FOnExecute == Value) return;
  // Walks a copy because a client's reaction may change FClients and invalidate the iterators.
  // FOnExecute is assigned only afterwards: IsOnExecuteLinked compares the client's OnClick with
  // the old handler.
  for (TBasicActionLink* Link : std::vector(FClients))
    if (Link->IsOnExecuteLinked()) Link->SetOnExecute(Value);
  FOnExecute = Value;
  Change();
}

void TBasicAction::Change() {
  for (TBasicActionLink* Link : std::vector(FClients)) Link->Change();
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// ---------------------------------------------------------------------------
// TCustomAction

// The links get the new value first: a link compares its client with the old
// value to see whether the client still follows.
template <class V, class S>
void TCustomAction::setLinked(V& Field, const V& Value, S LinkSetter) {
  // An equal value stops here, so no link is called and Change is not raised.
  if (Field == Value) return;
  // Counting down keeps the remaining indexes right if a setter unlinks the current client. For
  // example, going from "Open" to "Load", an item captioned "Open" takes "Load", while one
  // captioned "Open file" keeps its own text.
  for (Integer I = ClientCount() - 1; I >= 0; --I)
    if (auto* Link = dynamic_cast<TActionLink*>(Clients(I))) (Link->*LinkSetter)(Value);
  Field = Value;
  Change();
}

// Update comes first so that OnUpdate can still enable or disable the action for this very call.
// Checked toggles before the handler runs, so OnExecute sees the new state; without a handler the
// toggle still happens and the result is False.
bool TCustomAction::Execute() {
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  return TBasicAction::Execute();
}

// LinkSetter points to a virtual method, so the call through it reaches the override in the
// client's link class.
void TCustomAction::SetCaption(const String& Value) { setLinked(FCaption, Value, &TActionLink::SetCaption); }
void TCustomAction::SetChecked(bool Value) { setLinked(FChecked, Value, &TActionLink::SetChecked); }
void TCustomAction::SetEnabled(bool Value) { setLinked(FEnabled, Value, &TActionLink::SetEnabled); }
void TCustomAction::SetGroupIndex(Integer Value) { setLinked(FGroupIndex, Value, &TActionLink::SetGroupIndex); }
void TCustomAction::SetHint(const String& Value) { setLinked(FHint, Value, &TActionLink::SetHint); }
void TCustomAction::SetImageIndex(Integer Value) { setLinked(FImageIndex, Value, &TActionLink::SetImageIndex); }
void TCustomAction::SetShortCut(TShortCut Value) { setLinked(FShortCut, Value, &TActionLink::SetShortCut); }
void TCustomAction::SetVisible(bool Value) { setLinked(FVisible, Value, &TActionLink::SetVisible); }
void TCustomAction::SetAutoCheck(bool Value) { setLinked(FAutoCheck, Value, &TActionLink::SetAutoCheck); }

// ---------------------------------------------------------------------------
// TMenuActionLink

TMenuActionLink::TMenuActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

// FClient is null for anything but a menu item, and the methods below use it without a check, so
// the assertion states their precondition.
void TMenuActionLink::AssignClient(TObject* AClient) {
  FClient = dynamic_cast<TMenuItem*>(AClient);
  assert(FClient && "a menu action link serves a menu item");
}

namespace {

TCustomAction* customAction(TBasicAction* A) { return dynamic_cast<TCustomAction*>(A); }

}  // namespace

bool TMenuActionLink::IsOnExecuteLinked() { return FAction && FClient->OnClick == FAction->OnExecute(); }
bool TMenuActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == customAction(FAction)->Caption();
}
bool TMenuActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && FClient->Checked() == customAction(FAction)->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == customAction(FAction)->Enabled();
}
bool TMenuActionLink::IsGroupIndexLinked() {
  return TActionLink::IsGroupIndexLinked() && FClient->GroupIndex() == customAction(FAction)->GroupIndex();
}
bool TMenuActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == customAction(FAction)->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->ImageIndex() == customAction(FAction)->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == customAction(FAction)->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == customAction(FAction)->Visible();
}
bool TMenuActionLink::IsAutoCheckLinked() {
  return TActionLink::IsAutoCheckLinked() && FClient->AutoCheck() == customAction(FAction)->AutoCheck();
}

// Sets OnClick without a test because TBasicAction::SetOnExecute has already asked
// IsOnExecuteLinked. The property setters below are called for every link and test for themselves.
void TMenuActionLink::SetOnExecute(const TNotifyEvent& Value) { FClient->OnClick = Value; }
void TMenuActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TMenuActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TMenuActionLink::SetGroupIndex(Integer Value) {
  // The value is narrowed to a byte, so only 0 to 255 reach the item unchanged.
  if (IsGroupIndexLinked()) FClient->SetGroupIndex(Byte(Value));
}
void TMenuActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TMenuActionLink::SetAutoCheck(bool Value) {
  if (IsAutoCheckLinked()) FClient->SetAutoCheck(Value);
}

// ---------------------------------------------------------------------------
// TControlActionLink

TControlActionLink::TControlActionLink(TObject* AClient) : TActionLink(AClient) {
  // During construction a further derived override would not be called; the qualified name makes
  // that plain.
  TControlActionLink::AssignClient(AClient);
}

void TControlActionLink::AssignClient(TObject* AClient) {
  FClient = dynamic_cast<TControl*>(AClient);
  assert(FClient && "a control action link serves a control");
}

// Checked, GroupIndex, ImageIndex, ShortCut and AutoCheck have no overrides in this link, so
// changes to them end in the empty base setters.
bool TControlActionLink::IsOnExecuteLinked() { return FAction && FClient->OnClick == FAction->OnExecute(); }
bool TControlActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == customAction(FAction)->Caption();
}
bool TControlActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == customAction(FAction)->Enabled();
}
bool TControlActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient->Hint() == customAction(FAction)->Hint();
}
bool TControlActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == customAction(FAction)->Visible();
}

void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) { FClient->OnClick = Value; }
void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// ------------------------------------------------------------ edit actions

namespace {

using namespace gdi;

// The edit classes live above this layer; they are known by name.
bool isEditClass(TObject* Target) {
  // Starts at the target's own class and climbs until ClassParent gives null, so TCustomEdit
  // itself matches as well as its descendants. Target must not be null.
  for (TClass C = Target->ClassType(); C; C = C->ClassParent())
    if (C->ClassNameIs(QStringLiteral("TCustomEdit"))) return true;
  return false;
}

// An unchecked cast: it relies on HandlesTarget having found the target to be a TWinControl.
TWinControl* winTarget(TObject* Target) { return static_cast<TWinControl*>(Target); }

}  // namespace

// Moves the free notification along with the pointer, so that Notification can clear FControl when
// the control goes.
void TEditAction::SetControl(TWinControl* Value) {
  if (Value == FControl) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (FControl) FControl->FreeNotification(this);
}

void TEditAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

bool TEditAction::HandlesTarget(TObject* Target) {
  auto* Win = dynamic_cast<TWinControl*>(Target);
  if (!Win) return false;
  // A set Control replaces the class test, so it need not be an edit at all. Either way the target
  // must have the focus.
  const bool Aimed = FControl ? Win == FControl : isEditClass(Win);
  return Aimed && Win->Focused();
}

Integer TEditAction::SelectionLength(TWinControl* Target) {
  // EM_GETSEL writes the bounds through the two pointers. Starting from zero, a control that
  // ignores the message counts as having no selection; bounds 3 and 8 give a length of 5.
  gdi::DWORD Start = 0, End = 0;
  Target->Perform(EM_GETSEL, reinterpret_cast<gdi::WPARAM>(&Start), reinterpret_cast<gdi::LPARAM>(&End));
  return End > Start ? Integer(End - Start) : 0;
}

// Copy, cut and delete inherit this test; paste and select-all replace it, as they need no
// selection.
void TEditAction::UpdateTarget(TObject* Target) { SetEnabled(SelectionLength(winTarget(Target)) > 0); }

void TEditCopy::ExecuteTarget(TObject* Target) { winTarget(Target)->Perform(WM_COPY, 0, 0); }

void TEditCut::ExecuteTarget(TObject* Target) { winTarget(Target)->Perform(WM_CUT, 0, 0); }

void TEditPaste::UpdateTarget(TObject*) {
  // Either text format is enough. The target plays no part in this test.
  SetEnabled(Clipboard()->HasFormat(CF_TEXT) || Clipboard()->HasFormat(CF_UNICODETEXT));
}

void TEditPaste::ExecuteTarget(TObject* Target) { winTarget(Target)->Perform(WM_PASTE, 0, 0); }

void TEditSelectAll::UpdateTarget(TObject* Target) {
  SetEnabled(winTarget(Target)->Perform(WM_GETTEXTLENGTH, 0, 0) > 0);
}

// By the message's convention, 0 and -1 select the whole text, so its length need not be fetched.
void TEditSelectAll::ExecuteTarget(TObject* Target) { winTarget(Target)->Perform(EM_SETSEL, 0, gdi::LPARAM(-1)); }

// WM_CLEAR deletes the selection without putting it on the clipboard, unlike WM_CUT.
void TEditDelete::ExecuteTarget(TObject* Target) { winTarget(Target)->Perform(WM_CLEAR, 0, 0); }
