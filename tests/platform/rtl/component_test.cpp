/*
 * Checks the life of components: naming, ownership and order, design and loading states, and above
 * all who is told when one dies. TTracked writes what it hears and its own end into a shared TLog,
 * and TWidget is a further derived class that makes it visible whether the dying object was still
 * complete. Most death tests build a small tree, call Free on one part and compare the whole log,
 * so the order of the lines matters. Free and a plain destructor give different results there.
 */
#include "platform/rtl/component.h"

#include "tests/support/testing.h"

#include <QStringList>

namespace {

// ---------------------------------------------------------------------------
// TPersistent

class TValueHolder : public TPersistent {
  RTL_CLASS(TValueHolder, TPersistent)
public:
  int Value = 0;
};

// Knows how to take a TValueHolder; everything else goes to the base.
class TBar : public TPersistent {
  RTL_CLASS(TBar, TPersistent)
public:
  int Value = 0;
  // A nullptr fails the cast as well, so it reaches the base and raises like an unknown class.
  void Assign(TPersistent* Source) override {
    if (auto* Foo = dynamic_cast<TValueHolder*>(Source)) {
      Value = Foo->Value;
      return;
    }
    TPersistent::Assign(Source);
  }
};

TEST(PersistentTest, AssignAsksTheSourceAndNamesBothClassesOnMismatch) {
  TValueHolder Foo;
  Foo.Value = 7;
  TBar Bar;
  Bar.Assign(&Foo);
  EXPECT_EQ(Bar.Value, 7);
  // The link works one way only: TValueHolder has no Assign of its own, so as a target it knows no
  // source.
  EXPECT_RAISES(Foo.Assign(&Bar), EConvertError, "Cannot assign a TBar to a TValueHolder");
  EXPECT_RAISES(Bar.Assign(nullptr), EConvertError, "Cannot assign a nil to a TBar");
}

// ---------------------------------------------------------------------------
// TComponent: a shared log of what components see while they live and die.

struct TLog {
  QStringList Lines;
  void Add(const String& Line) { Lines << Line; }
};

class TWidget;

// Records notifications, and whether the component they concern still shows
// its full class (a dying TWidget must still cast to TWidget).
class TTracked : public TComponent {
  RTL_CLASS(TTracked, TComponent)
public:
  // The name is set in the body, after the base has joined the owner, so the check for a duplicate
  // among siblings applies. A null Log makes the component silent; otherwise the log is borrowed
  // and must outlive it.
  TTracked(TComponent* AOwner, const String& AName, TLog* Log) : TComponent(AOwner), FLog(Log) { SetName(AName); }
  ~TTracked() override {
    // The name can still be read here because the TComponent part is destroyed after this body.
    if (FLog) FLog->Add(QStringLiteral("free ") + Name());
  }
  TLog* FLog;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override {
    TComponent::Loaded();
    if (FLog) FLog->Add(QStringLiteral("loaded ") + Name());
  }
};

// Adds nothing but its type. Once its destructor has run, a cast to TWidget fails, and the log
// marks that with "(part)".
class TWidget : public TTracked {
  RTL_CLASS(TWidget, TTracked)
public:
  using TTracked::TTracked;
};

// Defined down here because the cast needs the complete TWidget. Insertions and messages about
// itself are left out of the log. A component that is a mere TTracked would always show as
// "(part)", so the ones whose death is heard are TWidgets.
void TTracked::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (!FLog || Operation != opRemove || AComponent == this) return;
  const bool Whole = dynamic_cast<TWidget*>(AComponent) != nullptr;
  FLog->Add(Name() + QStringLiteral(" hears ") + AComponent->Name() + (Whole ? QString() : QStringLiteral(" (part)")));
}

TEST(ComponentTest, NamesAreIdentifiersUniqueAmongSiblingsIgnoringCase) {
  TComponent Owner(nullptr);
  auto* A = new TComponent(&Owner);
  A->SetName(QStringLiteral("Button1"));
  auto* B = new TComponent(&Owner);
  // The message quotes the name that was asked for, not the spelling already in use.
  EXPECT_RAISES(B->SetName(QStringLiteral("BUTTON1")), EComponentError, "A component named BUTTON1 already exists");
  A->SetName(QStringLiteral("BUTTON1"));  // renaming to itself in another case is allowed
  EXPECT_EQ(Owner.FindComponent(QStringLiteral("button1")), A);
  // An empty name matches nothing, although B has no name at this point.
  EXPECT_EQ(Owner.FindComponent(QString()), nullptr);

  struct Case {
    const char* Name;
    // An empty name is valid and may be shared. Otherwise the name needs a letter or underscore
    // first, then letters, digits or underscores; "ä" shows that letters beyond ASCII are refused.
    bool Valid;
  } Cases[] = {{"", true},     {"_x", true},   {"a1", true},  {"Z_9", true},
               {"1a", false},  {"a b", false}, {"a.b", false}, {"ä", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Name = QString::fromUtf8(C.Name);
    if (C.Valid) {
      B->SetName(Name);
      EXPECT_EQ(B->Name(), Name);
    } else {
      EXPECT_RAISES(B->SetName(Name), EComponentError, u'\'' + Name + QStringLiteral("' is not a valid component name"));
    }
  }

  // A named stranger cannot join an owner that has the name already.
  TComponent Stranger(nullptr);
  Stranger.SetName(QStringLiteral("button1"));
  EXPECT_RAISES(Owner.InsertComponent(&Stranger), EComponentError, "A component named button1 already exists");
  // The refused insertion leaves no trace, so the owner will not try to free an object on the
  // stack.
  EXPECT_EQ(Stranger.Owner(), nullptr);
}

TEST(ComponentTest, OwnerKeepsCreationOrderAndComponentIndexMovesWithClamping) {
  TComponent Owner(nullptr);
  Owner.SetName(QStringLiteral("Form"));
  TComponent* C[3];
  for (TComponent*& X : C) X = new TComponent(&Owner);
  EXPECT_EQ(Owner.ComponentCount(), 3);
  EXPECT_EQ(C[2]->ComponentIndex(), 2);
  // An index out of range is clamped, not refused: -5 becomes 0 and 99 becomes the last place.
  C[2]->SetComponentIndex(-5);
  EXPECT_EQ(Owner.Components(0), C[2]);
  C[2]->SetComponentIndex(99);
  EXPECT_EQ(Owner.Components(2), C[2]);
  // A component without an owner has no place in a list.
  EXPECT_EQ(Owner.ComponentIndex(), -1);

  Owner.RemoveComponent(C[0]);
  EXPECT_EQ(C[0]->Owner(), nullptr);
  EXPECT_EQ(Owner.ComponentCount(), 2);
  // Removal hands the component back to the caller, who must now free it.
  C[0]->Free();

  C[1]->SetName(QStringLiteral("Edit1"));
  // The path is the component's own name, without that of its owner "Form".
  EXPECT_EQ(C[1]->GetNamePath(), QStringLiteral("Edit1"));
  TValueHolder Foo;
  EXPECT_EQ(Foo.GetNamePath(), QStringLiteral("TValueHolder"));
}

// Design time is entered from a subclass (the designer's form); it reaches
// the owned components only when asked to.
class TDesignedForm : public TComponent {
  RTL_CLASS(TDesignedForm, TComponent)
public:
  using TComponent::TComponent;
  using TComponent::SetDesigning;
};

TEST(ComponentTest, SetDesigningReachesOwnedComponentsOnlyWhenAsked) {
  TDesignedForm Form(nullptr);
  TComponent* Child = new TComponent(&Form);
  TComponent* Grandchild = new TComponent(Child);

  Form.SetDesigning(true, false);
  EXPECT_TRUE(Form.ComponentState().Contains(csDesigning));
  EXPECT_FALSE(Child->ComponentState().Contains(csDesigning));

  // Without the second argument the state goes down the whole tree, including the child of a
  // child.
  Form.SetDesigning(true);
  EXPECT_TRUE(Grandchild->ComponentState().Contains(csDesigning));

  auto* Added = new TComponent(&Form);  // made on a form being designed
  EXPECT_TRUE(Added->ComponentState().Contains(csDesigning));

  Form.SetDesigning(false);
  // The cast gives the braced list a single element type, which the loop needs.
  for (TComponent* C : {static_cast<TComponent*>(&Form), Child, Grandchild, Added})
    EXPECT_FALSE(C->ComponentState().Contains(csDesigning));
}

TEST(ComponentTest, FreeingOneComponentTellsSiblingsAndPartnersWhileItIsWhole) {
  TLog Log;
  auto* Form = new TTracked(nullptr, QStringLiteral("Form"), &Log);
  auto* Widget = new TWidget(Form, QStringLiteral("Widget"), &Log);
  new TTracked(Form, QStringLiteral("Sibling"), &Log);
  TTracked Stranger(nullptr, QStringLiteral("Stranger"), &Log);
  Stranger.FreeNotification(Widget);

  Widget->Free();
  // A direct Free tells the linked partner first, then the sibling, then the owner, and only then
  // runs the destructor. No "(part)" appears, so all three saw a complete TWidget.
  EXPECT_EQ(Log.Lines, QStringList({"Stranger hears Widget", "Sibling hears Widget", "Form hears Widget", "free Widget"}));
  EXPECT_EQ(Form->ComponentCount(), 1);

  Log.Lines.clear();
  Stranger.FLog = nullptr;
  Form->Free();
  // Sibling never asked for free notifications, so its death under a dying owner is not announced
  // to Form.
  EXPECT_EQ(Log.Lines, QStringList({"free Sibling", "free Form"}));
}

TEST(ComponentTest, FreeNotificationIsMutualAndCanBeUndone) {
  TLog Log;
  auto* A = new TWidget(nullptr, QStringLiteral("A"), &Log);
  auto* B = new TWidget(nullptr, QStringLiteral("B"), &Log);
  auto* C = new TWidget(nullptr, QStringLiteral("C"), &Log);
  A->FreeNotification(B);
  A->FreeNotification(C);
  // Cancels the second link, so neither death below says anything about C.
  A->RemoveFreeNotification(C);

  B->Free();  // the link works from B's side too
  A->Free();  // and is gone once B has died
  // "B hears A" is absent: the first death removed the link on both sides, and A holds no pointer
  // to a dead partner.
  EXPECT_EQ(Log.Lines, QStringList({"A hears B", "free B", "free A"}));
  C->Free();
}

// Checks, when it is freed, that the other children are all destroying.
class TDestroyingWatch : public TComponent {
  RTL_CLASS(TDestroyingWatch, TComponent)
public:
  TDestroyingWatch(TComponent* AOwner, TComponent* const* Others, bool* AllDestroying)
      : TComponent(AOwner), FOthers(Others), FAllDestroying(AllDestroying) {}
  ~TDestroyingWatch() override {
    *FAllDestroying = true;
    // Reads the other children, so this object must be freed before them. The count 3 has to match
    // the array that the test passes in.
    for (int I = 0; I < 3; ++I) *FAllDestroying = *FAllDestroying && FOthers[I]->ComponentState().Contains(csDestroying);
  }

private:
  TComponent* const* FOthers;
  bool* FAllDestroying;
};

TEST(ComponentTest, OwnerFreesChildrenLastFirstAfterMarkingAllDestroying) {
  TLog Log;
  auto* Form = new TWidget(nullptr, QStringLiteral("Form"), &Log);
  TComponent* Children[3];
  for (int I = 0; I < 3; ++I) Children[I] = new TWidget(Form, QStringLiteral("W%1").arg(I), &Log);
  // W2 asked for free notifications, so the siblings still alive hear of it.
  TTracked Stranger(nullptr, QStringLiteral("Stranger"), &Log);
  Stranger.FreeNotification(Children[2]);
  Stranger.FreeNotification(Form);

  bool AllDestroying = false;
  new TDestroyingWatch(Form, Children, &AllDestroying);  // the last child: freed first

  Form->Free();
  EXPECT_TRUE(AllDestroying);
  // Form is announced before its children go. For W2 the siblings hear in reverse order, then the
  // owner, then the partner, which is last here and first after a direct Free. W1 and W0 asked for
  // nothing and die unannounced.
  EXPECT_EQ(Log.Lines, QStringList({"Stranger hears Form", "W1 hears W2", "W0 hears W2", "Form hears W2",
                                    "Stranger hears W2", "free W2", "free W1", "free W0", "free Form"}));
}

TEST(ComponentTest, PlainDeleteStillRunsTheProtocolButReceiversSeeOnlyTheBase) {
  TLog Log;
  TTracked Stranger(nullptr, QStringLiteral("Stranger"), &Log);
  {
    // Ends by leaving the scope, not through Free, so the notification comes from the base
    // destructor, when the TWidget part is already gone. The null log keeps this object's own
    // lines out of the list.
    TWidget OnStack(nullptr, QStringLiteral("Stacked"), nullptr);
    Stranger.FreeNotification(&OnStack);
    new TWidget(&OnStack, QStringLiteral("Child"), &Log);
  }
  EXPECT_EQ(Log.Lines, QStringList({"Stranger hears Stacked (part)", "free Child"}));
}

TEST(ComponentTest, LoadingCallsLoadedOnceEachInCreationOrder) {
  TLog Log;
  TTracked Form(nullptr, QStringLiteral("Form"), &Log);
  auto* A = new TTracked(&Form, QStringLiteral("A"), &Log);
  // Marks the form and what it already owns; a component that joins later takes the state from its
  // owner.
  BeginLoading(&Form);
  auto* B = new TTracked(&Form, QStringLiteral("B"), &Log);  // joins while loading: loads too
  EXPECT_TRUE(Form.ComponentState().Contains(csLoading));
  EXPECT_TRUE(A->ComponentState().Contains(csLoading));
  EXPECT_TRUE(B->ComponentState().Contains(csLoading));
  EndLoading(&Form);
  // The owner comes first, then its components. B joined late yet is called once like the others.
  EXPECT_EQ(Log.Lines, QStringList({"loaded Form", "loaded A", "loaded B"}));
  for (const TComponent* C : {static_cast<TComponent*>(&Form), static_cast<TComponent*>(A), static_cast<TComponent*>(B)})
    EXPECT_FALSE(C->ComponentState().Contains(csLoading));

  auto* After = new TTracked(&Form, QStringLiteral("After"), nullptr);
  EXPECT_FALSE(After->ComponentState().Contains(csLoading));
}

TEST(ComponentTest, SubComponentStyleAndStateSet) {
  TComponent C(nullptr);
  EXPECT_EQ(C.ComponentStyle(), TComponentStyle({csInheritable}));
  C.SetSubComponent(true);
  EXPECT_TRUE(C.ComponentStyle().Contains(csSubComponent));
  C.SetSubComponent(false);
  EXPECT_FALSE(C.ComponentStyle().Contains(csSubComponent));
  EXPECT_TRUE(C.ComponentState().Empty());

  TComponentState S{csLoading, csInline};
  // A member's number is its bit position, so the bits depend on the order of the enumeration.
  EXPECT_EQ(S.Bits(), (1u << csLoading) | (1u << csInline));
  // On these sets <= tests for a subset, - takes members away and * keeps the common ones, which
  // drops csFixups below because S lacks it.
  EXPECT_TRUE(TComponentState({csInline}) <= S);
  EXPECT_EQ(S - TComponentState({csLoading}), TComponentState({csInline}));
  EXPECT_EQ(S * TComponentState({csInline, csFixups}), TComponentState({csInline}));
}

}  // namespace
