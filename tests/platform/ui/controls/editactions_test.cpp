/*
 * Checks how the standard edit actions pick a target control and what they do to it. The fixture
 * puts a focused edit and a button on a form, and the tests pass actions to a control's
 * UpdateAction and ExecuteAction. Effects are read back from the edit's text and selection and
 * from the in-memory clipboard, which successive steps share, so the order of the steps within a
 * test matters.
 */
#include "platform/ui/windowing/actions.h"

#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/windowing/clipbrd.h"
#include "tests/platform/ui/formfixture.h"

namespace {

class EditActionsTest : public FormFixture {
protected:
  EditActionsTest() : FormFixture(MemoryClipboard, Bounds(100, 100, 300, 200)) {}
  void SetUp() override {
    FormFixture::SetUp();
    Edit = make<TEdit>(Rect(10, 10, 150, 32));
    Edit->SetText(QStringLiteral("hello world"));
    Button = make<TButton>(Rect(10, 50, 80, 75));
    Form->Show();
    Edit->SetFocus();
  }
  // What the action does to the focused edit, as a control answers it.
  template <class A>
  bool run(A* Action, TWinControl* Target) {
    // UpdateAction goes first because it refreshes Enabled for the present selection and
    // clipboard. False covers both an action the control does not answer and one that is disabled.
    if (!Target->UpdateAction(Action) || !Action->Enabled()) return false;
    return Target->ExecuteAction(Action);
  }
  TEdit* Edit = nullptr;
  TButton* Button = nullptr;
};

}  // namespace

TEST_F(EditActionsTest, TheEditActionsWorkOnTheFocusedEdit) {
  auto* Copy = new TEditCopy(Form);
  auto* Cut = new TEditCut(Form);
  auto* Paste = new TEditPaste(Form);
  auto* All = new TEditSelectAll(Form);
  auto* Delete = new TEditDelete(Form);

  Edit->SetSelStart(0);
  Edit->SetSelLength(0);
  EXPECT_TRUE(Edit->UpdateAction(Copy));
  EXPECT_FALSE(Copy->Enabled()) << "nothing selected";
  Edit->SetSelLength(5);
  EXPECT_TRUE(run(Copy, Edit));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("hello"));

  Edit->SetSelStart(6);
  Edit->SetSelLength(5);
  EXPECT_TRUE(run(Cut, Edit));
  EXPECT_EQ(Edit->Text(), QStringLiteral("hello "));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("world"));
  // The second paste shows that the caret ends behind the pasted text. The result has 16
  // characters, the length the select-all step expects.
  EXPECT_TRUE(run(Paste, Edit));
  EXPECT_TRUE(run(Paste, Edit));
  EXPECT_EQ(Edit->Text(), QStringLiteral("hello worldworld"));

  EXPECT_TRUE(run(All, Edit));
  EXPECT_EQ(Edit->SelLength(), 16);
  EXPECT_TRUE(run(Delete, Edit));
  EXPECT_EQ(Edit->Text(), QString());
  EXPECT_TRUE(Edit->UpdateAction(All));
  EXPECT_FALSE(All->Enabled()) << "no text to select";

  Clipboard()->Clear();
  EXPECT_TRUE(Edit->UpdateAction(Paste));
  EXPECT_FALSE(Paste->Enabled()) << "no text to paste";
}

TEST_F(EditActionsTest, OnlyTheFocusedEditOrTheNamedControlIsATarget) {
  auto* Copy = new TEditCopy(Form);
  auto* Other = make<TEdit>(Rect(160, 10, 250, 32));
  EXPECT_TRUE(Copy->HandlesTarget(Edit));
  EXPECT_FALSE(Copy->HandlesTarget(Other)) << "not focused";
  EXPECT_FALSE(Copy->HandlesTarget(Button)) << "no edit";
  EXPECT_FALSE(Copy->HandlesTarget(Form));
  EXPECT_FALSE(Button->ExecuteAction(Copy));

  Copy->SetControl(Other);
  EXPECT_FALSE(Copy->HandlesTarget(Edit)) << "aimed at another control";
  Other->SetFocus();
  EXPECT_TRUE(Copy->HandlesTarget(Other));
  // Freed while the action still names it, so Control must drop the pointer by itself.
  Other->Free();
  EXPECT_EQ(Copy->Control(), nullptr) << "a freed control is forgotten";
}
