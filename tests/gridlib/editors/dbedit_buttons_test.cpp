/*
 * Presses the in-place buttons of a data-bound edit and checks what follows: a form dropped down
 * or run modally, a popup menu or the button events, and what ends up in the dataset. The fixture
 * opens a dataset with two names, binds the edit to it and shows the host form. A test then
 * configures the buttons, calls layOut so that the box has controls to hit, clicks one through
 * press and finds the opened form with shown. Laying out has to come before pressing, because the
 * controls are looked up in the box by entry number.
 */
#include "gridlib/editors/dbedit.h"

#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/editors/dropdownfixture.h"

#include <QStringList>
#include <functional>

using namespace gdi;

namespace {

// A bound edit on Name (two rows) with the shared test form as the default
// memo form, and a second edit to move the focus to.
class DBEditButtonsTest : public DropDownFixture {
protected:
  // The default memo form class is replaced before a button is pressed, so a button with no form
  // of its own opens the test form. Form is shown last, when both edits exist.
  void SetUp() override {
    DropDownFixture::SetUp();
    OpenTwoNamesEh(DataSet, Source);
    MemoForm.Install(DefaultDropDownMemoFormClass, SetDefaultDropDownMemoFormClass,
                     TSharedTestDropDownFormEh::StaticClass());
    E = make<TDBEditEh>(Bounds(10, 10, 200, 21));
    E->SetDataSource(&Source);
    E->SetDataField("Name");
    Other = make<TEdit>(Bounds(10, 60, 100, 21));
    Form->Show();
  }
  // DataSet and Source are members of the fixture and outlive this call, so they still exist while
  // Form is being freed. The base class is torn down last.
  void TearDown() override {
    MemoForm.Restore();
    Form->Free();
    DropDownFixture::TearDown();
  }

  // The buttons as the edit's layout shows them: each button's
  // parent-defined default action, and the box filled (entry 0 the main
  // button) unless the edit's own layout has filled it already.
  void layOut() {
    // The order fixes the numbers the tests use: entry 0 is the main button even while it is
    // invisible, and the first button added to EditButtons is entry 1.
    std::vector<TEditButtonEh*> Buttons{E->EditButton()};
    for (Integer I = 0; I < E->EditButtons()->Count(); ++I) Buttons.push_back(E->EditButtons()->EditButton(I));
    // This runs before the early return below, so the default actions are refreshed even when the
    // box needs no new layout.
    for (TEditButtonEh* B : Buttons) B->SetParentDefinedDefaultAction(E->IsParentDefinedDefaultAction(B));
    TEditButtonsBoxEh* Box = E->ButtonsBox();
    // Both conditions count: a box with the right number of entries that is still hidden is filled
    // again and shown.
    if (Box->ButtonsCount() == Integer(Buttons.size()) && Box->Visible()) return;
    // The count is set before the entries are written, so that each index exists. The width is
    // read only after EndLayout, when the box has been measured.
    Box->BeginLayout();
    Box->FMaxButtonHeight = E->ClientHeight();
    Box->SetButtonsCount(Integer(Buttons.size()));
    for (size_t I = 0; I < Buttons.size(); ++I) Box->Entry(Integer(I)).EditButton = Buttons[I];
    Box->EndLayout();
    // The box sits against the right edge of the client area. With a client 196 wide and 25 of
    // buttons it would start at 171.
    Box->SetBounds(E->ClientWidth() - Box->FButtonsWidth, 0, Box->FButtonsWidth, E->ClientHeight());
    Box->SetVisible(true);
  }
  // Looked up afresh on each call, so a layout in between cannot leave a test with an old control.
  TEditButtonControlEh* control(Integer Entry) { return E->ButtonsBox()->Entry(Entry).EditButtonControl; }
  void press(Integer Entry) { test::Click(control(Entry), {3, 3}); }
  // Goes by visibility, so a form that was hidden but not freed counts as closed. The cast skips
  // forms of other classes, and the result is nullptr when no test form is open.
  TTestDropDownFormEh* shown() {
    for (Integer I = 0; I < Screen->FormCount(); ++I)
      if (auto* F = dynamic_cast<TTestDropDownFormEh*>(Screen->Forms(I)); F && F->Visible()) return F;
    return nullptr;
  }
  // A visible main button of Style with no handlers, form or menu.
  void mainButton(TEditButtonStyleEh Style) {
    // layOut comes last because it asks the edit for the default action, and that answer depends
    // on the button being visible.
    E->EditButton()->SetVisible(true);
    E->EditButton()->SetStyle(Style);
    layOut();
  }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TDBEditEh* E = nullptr;
  TEdit* Other = nullptr;
  TSeamScope MemoForm;
};

TEST_F(DBEditButtonsTest, AMainDropDownButtonOpensTheDefaultMemoFormAndWritesItBack) {
  mainButton(ebsDropDownEh);
  // An ASSERT, since without the default action the press has nothing to open and the rest would
  // fail for the wrong reason.
  ASSERT_TRUE(E->EditButton()->DefaultAction());
  press(0);
  TTestDropDownFormEh* DD = shown();
  ASSERT_NE(DD, nullptr);
  EXPECT_EQ(DD, TSharedTestDropDownFormEh::Instance);
  // Either outcome is accepted: the focus may stay in the edit or move into the dropped-down form.
  EXPECT_TRUE(E->Focused() || DD->Active());
  EXPECT_EQ(DD->Editor->Text(), "Smith");
  // The button is held down for as long as its form is open, and Accept has to release it again.
  EXPECT_TRUE(control(0)->AlwaysDown());
  DD->Editor->SetText("Brown");
  DD->Accept();
  EXPECT_FALSE(control(0)->AlwaysDown());
  EXPECT_EQ(DataSet.FieldByName("Name")->AsString(), "Brown");
  // Browse state together with the new value shows that the change was posted, not left as a
  // pending edit.
  EXPECT_EQ(DataSet.State(), dsBrowse);
  EXPECT_EQ(E->Text(), "Brown");
}

// The form a button opens lines up with the edit's outer left edge (its
// frame, not its client area) and touches its bottom; at the work area's
// right edge it is pushed inside, at the bottom edge it touches the top.
TEST_F(DBEditButtonsTest, TheDropDownFormTouchesTheEditsFrame) {
  mainButton(ebsDropDownEh);
  // At the right edge the host form stands at 850, so the edit starts at 860 or further right and
  // a form 200 wide would pass 1000; it is moved back to 800. At the bottom edge the edit ends at
  // 731 or lower, so a form 120 high is placed above it.
  struct Case {
    const char* Name;
    TPoint FormAt;
    std::function<TRect(const TRect& Edit)> Expected;
  } const Cases[] = {
      {"middle", {300, 200}, [](const TRect& R) { return Bounds(R.Left, R.Bottom, 200, 120); }},
      {"right edge", {850, 200}, [](const TRect& R) { return Bounds(1000 - 200, R.Bottom, 200, 120); }},
      {"bottom edge", {300, 700}, [](const TRect& R) { return Bounds(R.Left, R.Top - 120, 200, 120); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Form->SetBounds(C.FormAt.X, C.FormAt.Y, Form->Width(), Form->Height());
    // Repeats the bounds given to the edit in SetUp, converted to screen coordinates after the
    // host form has moved.
    const TRect Edit = Bounds(Form->ClientToScreen(TPoint{10, 10}).X, Form->ClientToScreen(TPoint{10, 10}).Y, 200, 21);
    press(0);
    TTestDropDownFormEh* DD = shown();
    ASSERT_NE(DD, nullptr);
    EXPECT_EQ(DD->BoundsRect(), C.Expected(Edit));
    // Each case must start with no open form, because a press on a held-down button closes its
    // form and opens none.
    DD->Close();
  }
}

TEST_F(DBEditButtonsTest, AnEllipsisButtonEditsTheTextModallyOnClick) {
  mainButton(ebsEllipsisEh);
  test::ModalScript Script;
  // Queued before the press, because the click returns only after the modal form has ended.
  Script.Then([](TModalRequest& R) {
    auto* F = static_cast<TTestDropDownFormEh*>(R.Form);
    EXPECT_EQ(F->Editor->Text(), "Smith");
    F->Editor->SetText("Green");
    F->SetModalResult(mrOk);
  });
  press(0);
  // Zero shows that the scripted step really ran; otherwise the expectation inside it would have
  // been skipped silently.
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(E->Text(), "Green");
  EXPECT_EQ(DataSet.FieldByName("Name")->AsString(), "Green");
}

TEST_F(DBEditButtonsTest, ParentDefinedDefaultActionsAndTheFirstDefaultActionButton) {
  TEditButtonEh* Main = E->EditButton();
  TEditButtonEh* WithClick = E->EditButtons()->Add();
  // An empty handler is enough: having an OnClick at all means the button already has something to
  // do, so the edit claims no default action for it.
  WithClick->SetOnClick([](TObject*, bool&) {});
  TEditButtonEh* WithForm = E->EditButtons()->Add();
  WithForm->DropDownFormParams()->SetDropDownFormClassName("TTestDropDownFormEh");
  TEditButtonEh* Plain = E->EditButtons()->Add();
  EXPECT_FALSE(E->IsParentDefinedDefaultAction(Main)) << "the main button is invisible";
  EXPECT_FALSE(E->IsParentDefinedDefaultAction(WithClick));
  EXPECT_FALSE(E->IsParentDefinedDefaultAction(WithForm));
  EXPECT_TRUE(E->IsParentDefinedDefaultAction(Plain));
  // Set explicitly, so that invisibility alone can be the reason the main button is passed over.
  // Making it visible is then enough to put it first.
  Main->SetDefaultAction(true);
  layOut();
  EXPECT_EQ(E->GetFirstDefaultActionEditButton(), Plain) << "an invisible main button is skipped";
  Main->SetVisible(true);
  EXPECT_EQ(E->GetFirstDefaultActionEditButton(), Main);
}

TEST_F(DBEditButtonsTest, ClickingTheHeldDownButtonClosesTheFormWithoutReopeningIt) {
  mainButton(ebsDropDownEh);
  press(0);
  TTestDropDownFormEh* DD = shown();
  ASSERT_NE(DD, nullptr);
  // Taken while the form is open, so that a close followed by an immediate reopening with a new
  // form would show in the count.
  const int Made = TTestDropDownFormEh::Made;
  press(0);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(control(0)->AlwaysDown());
  EXPECT_EQ(TTestDropDownFormEh::Made, Made);
  // The result is compared with the first pointer, as the shared form is hidden and used again.
  press(0);
  EXPECT_EQ(shown(), DD) << "the next press opens it again";
}

TEST_F(DBEditButtonsTest, AClassNameFormWithoutASharedInstanceBelongsToTheEditAndGoesOnClose) {
  TEditButtonEh* B = E->EditButtons()->Add();
  B->DropDownFormParams()->SetDropDownFormClassName("TTestDropDownFormEh");
  layOut();
  // Counted before the press, so that the form the edit comes to own has to be gone again for the
  // numbers to match.
  const Integer Components = E->ComponentCount();
  press(1);
  TTestDropDownFormEh* DD = shown();
  ASSERT_NE(DD, nullptr);
  EXPECT_EQ(DD->Owner(), E);
  EXPECT_TRUE(control(1)->AlwaysDown());
  DD->Accept();
  // Messages are processed before counting, since the release of a closing form can wait in the
  // queue.
  ProcessMessages();
  EXPECT_EQ(TTestDropDownFormEh::Freed, 1);
  EXPECT_EQ(E->ComponentCount(), Components);
}

// The event used to hear no button, and as the form the parameters'
// DropDownForm, which is nil for a form made from a class name.
TEST_F(DBEditButtonsTest, OnCloseDropDownFormHearsTheActualButtonAndForm) {
  TEditButtonEh* B = E->EditButtons()->Add();
  B->DropDownFormParams()->SetDropDownFormClassName("TTestDropDownFormEh");
  layOut();
  TEditButtonEh* HeardButton = nullptr;
  TCustomForm* HeardForm = nullptr;
  // Starts as true, so that false at the end can only have come from the event.
  bool HeardAccept = true;
  E->OnCloseDropDownForm = [&](TControl*, TEditButtonEh* Button, bool Accept, TCustomForm* F, TDynVarsEh*) {
    HeardButton = Button;
    HeardForm = F;
    HeardAccept = Accept;
  };
  press(1);
  TTestDropDownFormEh* DD = shown();
  ASSERT_NE(DD, nullptr);
  // Clicking another control closes the form without accepting it.
  test::Click(Other, {3, 3});
  EXPECT_EQ(HeardButton, B);
  EXPECT_EQ(HeardForm, DD);
  EXPECT_FALSE(HeardAccept);
}

TEST_F(DBEditButtonsTest, OpenDropDownFormMayReplaceTheFormAndDoOpenSetsReadOnly) {
  auto* Replacement = CreateForm<TTestDropDownFormEh>(Form);
  TEditButtonEh* B = E->EditButtons()->Add();
  B->DropDownFormParams()->SetDropDownFormClassName("TTestDropDownFormEh");
  layOut();
  // The form arrives by reference, so assigning to it changes which form the edit goes on to show.
  E->OnOpenDropDownForm = [&](TControl*, TEditButtonEh*, TCustomForm*& F, TDynVarsEh*) { F = Replacement; };
  press(1);
  EXPECT_EQ(shown(), Replacement);
  EXPECT_EQ(TTestDropDownFormEh::Freed, 1) << "the form made for the press goes at once";
  Replacement->Close();

  E->SetReadOnly(true);
  TCustomForm* Opened = nullptr;
  // The assignment inside the call yields Opened itself, which the reference parameter needs. The
  // handler set above still runs and names the same form.
  E->DoOpenDropDownForm(E, B, Opened = Replacement, nullptr);
  EXPECT_TRUE(Replacement->ReadOnly());
  E->SetReadOnly(false);
  // Called again with the edit writable, since a form that is used again must not keep the
  // read-only state of its last opening.
  E->DoOpenDropDownForm(E, B, Opened, nullptr);
  EXPECT_FALSE(Replacement->ReadOnly());
}

TEST_F(DBEditButtonsTest, ADropDownMenuPopsUpUnderTheButtonAndEndsThePress) {
  auto* Menu = new TPopupMenu(Form);
  E->EditButton()->SetVisible(true);
  E->EditButton()->SetDropdownMenu(Menu);
  layOut();
  std::vector<TPoint> Points;
  // The responder stands in for the user: it notes where the menu would appear and returns
  // nullptr, so no item is chosen.
  const TMenuResponder Previous = SetMenuResponder([&](const TMenuRequest& R) {
    Points.push_back(R.Point);
    return nullptr;
  });
  int Clicks = 0;
  E->OnButtonClick = [&](TObject*, bool& Handled) {
    ++Clicks;
    Handled = true;
  };
  press(0);
  // Right alignment moves the popup point from the button's lower left corner to its lower right
  // one.
  Menu->SetAlignment(paRight);
  press(0);
  // Put back before the ASSERT below, which would leave the test on failure with a responder still
  // referring to the local Points.
  SetMenuResponder(Previous);
  TEditButtonControlEh* C = control(0);
  ASSERT_EQ(Points.size(), 2u);
  EXPECT_EQ(Points[0], C->ClientToScreen(TPoint{0, C->Height()}));
  EXPECT_EQ(Points[1], C->ClientToScreen(TPoint{C->Width(), C->Height()}));
  EXPECT_EQ(Clicks, 2) << "the sent button-up ends each press with one click";
}

TEST_F(DBEditButtonsTest, AltDownPressesAndClicksTheMainButtonWhileFocused) {
  mainButton(ebsEllipsisEh);
  E->EditButton()->SetShortCut(AltDownShortCutEh);
  QStringList Log;
  E->OnButtonDown = [&](TObject*, bool, bool&, bool& Handled) {
    Log.append("down");
    Handled = true;
  };
  E->OnButtonClick = [&](TObject*, bool& Handled) {
    Log.append("click");
    Handled = true;
  };
  // The shortcut is tried on a focused edit, as the simulated key goes to the control that has the
  // focus.
  E->SetFocus();
  Word Key = VK_DOWN;
  E->Perform(WM_KEYDOWN, Key, 0);  // without Alt: no shortcut
  EXPECT_TRUE(Log.isEmpty());
  test::KeyDown(VK_DOWN, {ssAlt});
  EXPECT_EQ(Log, (QStringList{"down", "click"}));

  Log.clear();
  E->SetEnabled(false);
  bool AutoRepeat = false, Handled = false;
  // Called directly, because a disabled edit cannot be given the key through the focus.
  E->EditButtonDown(control(0), false, AutoRepeat, Handled);
  EXPECT_TRUE(Log.isEmpty()) << "a disabled edit's main button does not act";
}

TEST_F(DBEditButtonsTest, ClickOrderEndsWithTheDroppedDownButtonClosingUp) {
  struct TCloseUpEdit : TDBEditEh {
    using TDBEditEh::TDBEditEh;
    // Logs the call and then clears the dropped-down state itself, as the checks at the end expect
    // the button to be released.
    void CloseUp(bool Accept) override {
      Log->append(Accept ? "closeup accept" : "closeup");
      ClearDroppedDownState();
    }
    QStringList* Log = nullptr;
  };
  auto* C = make<TCloseUpEdit>(Bounds(10, 100, 200, 21));
  // Redirects the fixture's pointer, so that layOut and control work on this edit instead of the
  // one from SetUp.
  E = C;
  QStringList Log;
  C->Log = &Log;
  E->EditButton()->SetVisible(true);
  E->EditButton()->SetStyle(ebsUpDownEh);
  E->EditButton()->SetOnClick([&](TObject*, bool&) { Log.append("button click"); });
  E->OnButtonClick = [&](TObject*, bool&) { Log.append("edit click"); };
  layOut();
  E->SetFocus();
  // The dropped-down state is set by hand, with no form or list behind it, so that only the order
  // of the calls is under test.
  E->SetDroppedDownState(E->EditButton(), control(0));
  EXPECT_TRUE(control(0)->AlwaysDown());
  E->EditButtonClick(control(0));
  EXPECT_EQ(Log, (QStringList{"button click", "edit click", "closeup"}));
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_FALSE(control(0)->AlwaysDown());
}

}  // namespace
