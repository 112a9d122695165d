/*
 * Components form a tree through FOwner and FComponents, and components outside one owner are tied
 * by mutual entries in FFreeNotifies. Insertion, removal and destruction all report through
 * Notification, which passes each event down the owned components. Destruction cuts these links
 * step by step, and the cut links are what make a second run harmless. BeginLoading and EndLoading
 * bracket a load, with csLoading marking who is still owed a call to Loaded.
 */
#include "platform/rtl/component.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <cassert>

// ---------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(TPersistent* Source) {
  // AssignError does not return, so the next line never sees a null Source.
  if (!Source) AssignError(nullptr);
  Source->AssignTo(this);
}

// The source did not know how to copy itself, so the destination raises the error and both class
// names end up in the message.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const String SourceName = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %s to a %s"), {SourceName, ClassName()});
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() { return nullptr; }

String TPersistent::GetNamePath() {
  String Result = ClassName();
  if (TPersistent* Owner = GetOwner()) {
    const String OwnerPath = Owner->GetNamePath();
    if (!OwnerPath.isEmpty()) Result = OwnerPath + u'.' + Result;
  }
  return Result;
}

// ---------------------------------------------------------------------------
// TComponent

namespace {

bool isIdentStart(Char C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_'; }

// Letters are ASCII only: Edit1 passes, while 1Edit and the empty string fail.
bool isValidIdent(const String& S) {
  if (S.isEmpty() || !isIdentStart(S[0])) return false;
  return std::all_of(S.begin() + 1, S.end(), [](Char C) { return isIdentStart(C) || (C >= u'0' && C <= u'9'); });
}

// A missing entry is ignored, which lets both sides of a link be removed without first checking
// who still holds it.
void eraseOne(std::vector<TComponent*>& List, TComponent* C) {
  auto It = std::find(List.begin(), List.end(), C);
  if (It != List.end()) List.erase(It);
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() { runDestructionProtocol(); }

void TComponent::BeforeDestruction() {
  TPersistent::BeforeDestruction();
  runDestructionProtocol();
}

// Every step is a no-op once done, so the destructor can repeat the protocol
// for a component that was deleted without Free().
void TComponent::runDestructionProtocol() {
  // The state is set first, so everyone notified later can see csDestroying. The owner is left
  // last, and RemoveComponent clears FOwner, so the destructor's repeat skips that step.
  Destroying();
  removeFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  Props.Add("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent* TComponent::Components(int Index) const {
  assert(Index >= 0 && Index < ComponentCount() && "component index out of range");
  return FComponents[Index];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& Siblings = FOwner->FComponents;
  return int(std::find(Siblings.begin(), Siblings.end(), this) - Siblings.begin());
}

// With three siblings, moving the first one to 10 clamps to 2 and puts it last. The clamp uses the
// size before the erase, so the insert position is at most the end of the shortened list.
void TComponent::SetComponentIndex(int Value) {
  const int Current = ComponentIndex();
  if (Current < 0) return;
  auto& Siblings = FOwner->FComponents;
  Value = std::clamp(Value, 0, int(Siblings.size()) - 1);
  if (Value == Current) return;
  Siblings.erase(Siblings.begin() + Current);
  Siblings.insert(Siblings.begin() + Value, this);
}

// Many components may be unnamed, so an empty name never counts as a match.
TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  for (TComponent* C : FComponents)
    if (SameText(C->FName, AName)) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  assert(AComponent && !AComponent->FOwner && "a component has one owner; remove it from the old one first");
  // The check runs before any list changes, so a name clash leaves both components as they were.
  // The current name is passed as empty because an equal one would make ValidateRename skip the
  // search.
  ValidateRename(AComponent, String(), AComponent->FName);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // A component that joins during a load is marked too, so EndLoading will call its Loaded.
  if (FLoadingRoot) AComponent->FComponentState.Include(csLoading);
  // a component made on a form being designed is being designed too
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  assert(AComponent && AComponent->FOwner == this && "removing a component this one does not own");
  // AComponent is still in the list here, so the base Notification reaches it as well as its
  // siblings.
  Notification(AComponent, opRemove);
  remove(AComponent);
}

void TComponent::remove(TComponent* AComponent) {
  eraseOne(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

// An owned component is dropped silently unless it asked for free
// notifications (or is a designed inline frame): then its siblings hear of it.
void TComponent::DestroyComponents() {
  // The component leaves the list before Free, so its own destruction finds no owner and does not
  // call RemoveComponent again. The last entry is read afresh on each pass because receivers may
  // change the list.
  const TComponentState DesignedInline{csDesigning, csInline};
  while (!FComponents.empty()) {
    TComponent* Instance = FComponents.back();
    if (Instance->FFreeNotification || (FComponentState * DesignedInline) == DesignedInline)
      RemoveComponent(Instance);
    else
      remove(Instance);
    Instance->Free();
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

// The comparison is exact, so a change of case alone is stored, though ValidateRename treats it as
// the same name. FName changes only after both checks have passed.
void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.isEmpty() && !isValidIdent(NewName))
    throw EComponentError(QStringLiteral("'%s' is not a valid component name"), {NewName});
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (!AComponent || SameText(CurName, NewName)) return;
  const TComponent* Existing = FindComponent(NewName);
  if (Existing && Existing != AComponent)
    throw EComponentError(QStringLiteral("A component named %s already exists"), {NewName});
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* Child : FComponents) Child->SetDesigning(Value, true);
}

String TComponent::GetNamePath() { return FName; }

TPersistent* TComponent::GetOwner() { return FOwner; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

bool TComponent::HasParent() const { return false; }

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

TComponent* TComponent::GetChildOwner() { return nullptr; }

TComponent* TComponent::GetChildParent() { return this; }

void TComponent::SetChildOrder(TComponent*, int) {}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

// Components of one owner are linked through the owner already, so only
// strangers keep each other in their lists.
void TComponent::FreeNotification(TComponent* AComponent) {
  // Strangers link both ways: each call adds its partner and calls back, and the recursion stops
  // once the entry is found. The test for no owner is needed because two ownerless components
  // would otherwise compare as siblings. For siblings only this component's flag is set.
  assert(AComponent && "free notification for nil");
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FFreeNotification = true;
}

// Both lists lose their entry, but FFreeNotification stays set on both components.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  removeNotification(AComponent);
  AComponent->removeNotification(this);
}

void TComponent::removeNotification(TComponent* AComponent) { eraseOne(FFreeNotifies, AComponent); }

// The link is cut before the partner hears, so a partner whose Notification
// does not reach the base still drops out of the list.
void TComponent::removeFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* Partner = FFreeNotifies.back();
    RemoveFreeNotification(Partner);
    Partner->Notification(this, opRemove);
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A receiver may free components of this owner; walk from the end and
  // re-clamp the index to the shrunken list.
  for (int I = ComponentCount() - 1; I >= 0; --I) {
    FComponents[I]->Notification(AComponent, Operation);
    I = std::min(I, ComponentCount());
  }
}

// Only direct components are marked; deeper levels are left alone.
void BeginLoading(TComponent* Root) {
  Root->FLoadingRoot = true;
  Root->FComponentState.Include(csLoading);
  for (TComponent* C : Root->FComponents) C->FComponentState.Include(csLoading);
}

// Loaded may free or create components; the list is taken first and each
// entry checked against the owner's list again before its turn.
void EndLoading(TComponent* Root) {
  // Clearing this before any Loaded runs means that components created by those calls do not start
  // in csLoading.
  Root->FLoadingRoot = false;
  std::vector<TComponent*> Loading;
  for (TComponent* C : Root->FComponents)
    if (C->FComponentState.Contains(csLoading)) Loading.push_back(C);
  if (Root->FComponentState.Contains(csLoading)) Root->Loaded();
  for (TComponent* C : Loading) {
    const auto& Owned = Root->FComponents;
    // The pointer is only compared until it is found in the list, so a component freed by an
    // earlier Loaded is not touched.
    if (std::find(Owned.begin(), Owned.end(), C) != Owned.end()) C->Loaded();
  }
}
