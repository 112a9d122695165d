/*
 * Checks how a TDropDownFormCallParamsEh turns one press of an edit's button into a drop-down
 * form: which form it finds or makes, what it passes in, what it writes back and what it frees.
 * The tests fill in Params, call show(), which returns while the form is still open, and then end
 * the form with Accept() or Close() in the user's place. A form that has been shown is freed only
 * after it closes, so ProcessMessages() has to run before the Freed counter is read.
 */
#include "gridlib/editors/dropdowncall.h"

#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/editors/dropdownfixture.h"

#include <QStringList>

using namespace gdi;

namespace {

// Two rows (ID, Name); an edit control and a parameters object whose call
// fields point at it, the Name field and a data link on the rows.
class DropDownCallTest : public DropDownFixture {
protected:
  // The rows are opened first because FField is looked up among the dataset's fields.
  // FOnSetVarValueProc logs to SetValues, so a test can tell a value written back to the edit from
  // one written to the dataset.
  void SetUp() override {
    DropDownFixture::SetUp();
    OpenTwoNamesEh(DataSet, Source);
    Link.SetDataSource(&Source);
    EditControl = make<TEdit>(Bounds(10, 10, 150, 21));
    Form->Show();
    EditControl->SetFocus();
    Params.FEditControl = EditControl;
    Params.FDataLink = &Link;
    Params.FField = DataSet.FieldByName("Name");
    Params.FOnSetVarValueProc = [this](const Variant& V) { SetValues.append(V.AsString()); };
  }
  // Detaches the link while both it and Source are still alive, before the base fixture takes its
  // own things down.
  void TearDown() override {
    Link.SetDataSource(nullptr);
    DropDownFixture::TearDown();
  }

  // Shows the form through the parameters; True when handled.
  bool show() {
    // Starts as False, so a True result can only come from the call itself.
    bool Handled = false;
    Params.CheckShowDropDownForm(Handled);
    return Handled;
  }
  // The open drop-down form (the call shows at most one).
  TTestDropDownFormEh* shown() {
    // The cast also finds the shared form, which derives from TTestDropDownFormEh. The Visible()
    // check is needed because closed forms that were not freed may still be in the screen's list.
    for (Integer I = 0; I < Screen->FormCount(); ++I)
      if (auto* F = dynamic_cast<TTestDropDownFormEh*>(Screen->Forms(I)); F && F->Visible()) return F;
    return nullptr;
  }
  // A form made for a call is owned by the edit control, so a count that has grown after the call
  // means such a form was left behind.
  Integer editComponents() { return EditControl->ComponentCount(); }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TDataLink Link;
  TEdit* EditControl = nullptr;
  TDropDownFormCallParamsEh Params;
  QStringList SetValues;
};

TEST_F(DropDownCallTest, AFieldValueIsNullFromAGetterThatSetsNothingUnassignedWithoutOne) {
  TDynVarsEh Bag(nullptr);
  Params.FillPassParams(&Bag);
  ASSERT_EQ(Bag.Count(), 1);
  EXPECT_EQ(Bag.Items(0)->Name(), "Name");
  EXPECT_TRUE(VarIsEmpty(Bag.Items(0)->Value()));
  Bag.Clear();
  // The getter leaves its argument untouched, so the Null below is the value it was handed, while
  // without a getter the variable stays unassigned.
  Params.FOnGetVarValueProc = [](Variant&) {};
  Params.FillPassParams(&Bag);
  EXPECT_TRUE(VarIsNull(Bag.Items(0)->Value()));
}

TEST_F(DropDownCallTest, WhatIsPassedAndWrittenBackFollowsPassParams) {
  auto* DD = CreateForm<TTestDropDownFormEh>(Form);
  Params.SetDropDownForm(DD);
  // Passed holds the variable names the form receives, Written the strings that reach
  // FOnSetVarValueProc after the form is accepted.
  struct Case {
    const char* Name;
    TDropDownPassParamsEh Pass;
    QStringList Passed;
    QStringList Written;
  } Cases[] = {
      {"custom values", pspCustomValuesEh, {}, {}},
      {"record values: the first variable only", pspRecordValuesEh, {"ID", "Name"}, {"1"}},
      {"by field names", pspByFieldNamesEh, {"Name"}, {}},
  };
  // Set once for all the cases: the first two get other lists, which shows that the names count
  // only for pspByFieldNamesEh.
  Params.SetPassFieldNames("Name");
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetValues.clear();
    Params.SetPassParams(C.Pass);
    QStringList Passed;
    // Set again in each round because it captures that round's own Passed list by reference.
    DD->OnInitForm = [&](TCustomDropDownFormEh*, TDynVarsEh* Bag) {
      for (Integer I = 0; I < Bag->Count(); ++I) Passed.append(Bag->Items(I)->Name());
    };
    ASSERT_TRUE(show());
    // Accepting stores the editor's text in the first variable. With record values that is ID, so
    // "1" comes back and Name is not written.
    DD->Accept();
    EXPECT_EQ(Passed, C.Passed);
    EXPECT_EQ(SetValues, C.Written);
    // No assign-back fields are named here, so the dataset must not have been left in an edit.
    EXPECT_EQ(DataSet.State(), dsBrowse);
  }
}

TEST_F(DropDownCallTest, WritingBackEditsAndPostsABrowsingDatasetOnly) {
  auto* DD = CreateForm<TTestDropDownFormEh>(Form);
  Params.SetDropDownForm(DD);
  Params.SetAssignBackFieldNames("Name");
  // Supplies the field's current value, which the form then shows as its starting text, "Smith".
  Params.FOnGetVarValueProc = [this](Variant& V) { V = DataSet.FieldByName("Name")->Value(); };
  ASSERT_TRUE(show());
  EXPECT_EQ(DD->Editor->Text(), "Smith");
  DD->Editor->SetText("Brown");
  DD->Accept();
  EXPECT_EQ(DataSet.State(), dsBrowse) << "posted";
  EXPECT_EQ(DataSet.FieldByName("Name")->AsString(), "Brown");

  // With an edit already under way, the write-back must join it and not post, or the user could no
  // longer cancel the other changes.
  DataSet.Edit();
  ASSERT_TRUE(show());
  DD->Editor->SetText("Green");
  DD->Accept();
  EXPECT_EQ(DataSet.State(), dsEdit) << "left for the user to post";
  EXPECT_EQ(DataSet.FieldByName("Name")->AsString(), "Green");
  // Drops the unposted "Green", so the dataset is browsing again at tear-down.
  DataSet.Cancel();
}

TEST_F(DropDownCallTest, ASharedInstanceIsReusedAClassWithoutOneGetsAFormPerCallFreedOnClose) {
  Params.SetDropDownFormClassName("TSharedTestDropDownFormEh");
  ASSERT_TRUE(show());
  TTestDropDownFormEh* First = shown();
  EXPECT_EQ(First, TSharedTestDropDownFormEh::Instance);
  First->Close();
  ASSERT_TRUE(show());
  EXPECT_EQ(shown(), First);
  First->Close();
  // Gives a delayed free the chance to run, so that a count of 0 really shows the shared form was
  // kept.
  ProcessMessages();
  EXPECT_EQ(TTestDropDownFormEh::Freed, 0);

  Params.SetDropDownFormClassName("TTestDropDownFormEh");
  // Read here and not assumed to be 0, because the shared form's base constructor has already
  // raised Made. The two calls below must add exactly two.
  const int Made = TTestDropDownFormEh::Made;
  ASSERT_TRUE(show());
  TTestDropDownFormEh* PerCall = shown();
  ASSERT_NE(PerCall, nullptr);
  EXPECT_EQ(PerCall->Owner(), EditControl);
  PerCall->Close();
  ProcessMessages();
  EXPECT_EQ(TTestDropDownFormEh::Freed, 1);
  ASSERT_TRUE(show());
  EXPECT_EQ(TTestDropDownFormEh::Made, Made + 2);
  shown()->Close();
  ProcessMessages();
  EXPECT_EQ(TTestDropDownFormEh::Freed, 2);
}

TEST_F(DropDownCallTest, TheUsersSizeIsRememberedForTheNextCallOnly) {
  auto* DD = CreateForm<TTestDropDownFormEh>(Form);
  Params.SetDropDownForm(DD);
  ASSERT_TRUE(show());
  EXPECT_EQ(DD->Width(), 200);
  DD->SetWidth(260);
  // Closing moves the user's 260 into Params and gives the form its own 200 back, so another
  // caller of the same form does not inherit the width.
  DD->Close();
  EXPECT_EQ(Params.FormWidth(), 260);
  EXPECT_EQ(DD->Width(), 200) << "its own width between calls";
  ASSERT_TRUE(show());
  EXPECT_EQ(DD->Width(), 260);
  DD->Close();
}

TEST_F(DropDownCallTest, AnUnregisteredClassRaisesAndShowsNothing) {
  Params.SetDropDownFormClassName("TNoSuchFormEh");
  // Counted before the call, to show that the exception leaves no half-made form behind.
  const Integer Forms = Screen->FormCount();
  try {
    show();
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Class 'TNoSuchFormEh' is not registered");
  }
  EXPECT_EQ(Screen->FormCount(), Forms);
}

// The form made from the class name for this call used to stay behind as a
// hidden component of the edit control, one more per press.
TEST_F(DropDownCallTest, AFormThatCannotDropDownIsNotShownAndAFormMadeForTheCallGoesAtOnce) {
  const Integer Components = editComponents();
  Params.SetDropDownFormClassName("TPlainTestFormEh");
  EXPECT_FALSE(show());
  EXPECT_EQ(editComponents(), Components);

  auto* Replacement = CreateForm<TTestDropDownFormEh>(Form);
  Params.SetDropDownFormClassName("TTestDropDownFormEh");
  // F arrives holding the form made from the class name; assigning to it swaps in the replacement.
  Params.FOnOpenDropDownFormProc = [&](TControl*, TEditButtonEh*, TCustomForm*& F, TDynVarsEh*) { F = Replacement; };
  EXPECT_TRUE(show());
  EXPECT_EQ(shown(), Replacement);
  // Already 1 without ProcessMessages(): the form that was swapped out was never shown, so it is
  // freed inside the call.
  EXPECT_EQ(TTestDropDownFormEh::Freed, 1);
  EXPECT_EQ(editComponents(), Components);
  Replacement->Close();
  ProcessMessages();
  EXPECT_EQ(TTestDropDownFormEh::Freed, 1) << "the replacement is not the call's to free";
}

// The value is asked for only when a form may drop down: a rich edit's value
// is its whole document written out.
TEST_F(DropDownCallTest, WithoutAFormTheValueIsNotAskedForUnlessTheOpenEventMayGiveOne) {
  int Asked = 0;
  Params.FOnGetVarValueProc = [&](Variant& V) {
    ++Asked;
    V = Variant(String("value"));
  };
  EXPECT_FALSE(show());
  EXPECT_EQ(Asked, 0);

  auto* Given = CreateForm<TTestDropDownFormEh>(Form);
  String Passed;
  Params.FOnOpenDropDownFormProc = [&](TControl*, TEditButtonEh*, TCustomForm*& F, TDynVarsEh* Bag) {
    // The bag is already filled when the open event runs, so the getter has been asked by then,
    // and only once.
    Passed = Bag->Items(0)->AsString();
    F = Given;
  };
  EXPECT_TRUE(show());
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Passed, "value");
  EXPECT_EQ(shown(), Given);
  Given->Close();
  ProcessMessages();
}

TEST_F(DropDownCallTest, TheCloseHearsTheButtonAndFormAndPostsWmUser) {
  auto* DD = CreateForm<TTestDropDownFormEh>(Form);
  TEditButtonEh Button(EditControl);
  TEditButtonControlEh ButtonControl(nullptr);
  Params.SetDropDownFormClassName("");
  Params.SetDropDownForm(DD);
  Params.FEditButton = &Button;
  Params.FEditButtonControl = &ButtonControl;
  TEditButtonEh* HeardButton = nullptr;
  TCustomForm* HeardForm = nullptr;
  Params.FOnCloseDropDownFormProc = [&](TControl*, TEditButtonEh* B, bool, TCustomForm* F, TDynVarsEh*) {
    HeardButton = B;
    HeardForm = F;
  };
  ASSERT_TRUE(show());
  EXPECT_TRUE(ButtonControl.AlwaysDown());
  DD->Close();
  EXPECT_EQ(HeardButton, &Button);
  EXPECT_EQ(HeardForm, DD);
  MSG Msg;
  // The filter takes only WM_USER for the edit's window, and PM_REMOVE drops it from the queue so
  // that the second check below cannot find this first message again.
  ASSERT_TRUE(PeekMessage(Msg, EditControl->Handle(), WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(Msg.wParam, WPARAM(EditControl->Handle()));
  EXPECT_EQ(Msg.lParam, LPARAM(&Button));

  // Without a button, the message carries the edit control in lParam instead.
  Params.FEditButton = nullptr;
  ASSERT_TRUE(show());
  DD->Close();
  ASSERT_TRUE(PeekMessage(Msg, EditControl->Handle(), WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(Msg.lParam, LPARAM(EditControl));
}

TEST_F(DropDownCallTest, AWriteBackErrorIsReportedWithTheFormKeptVisible) {
  auto* DD = CreateForm<TTestDropDownFormEh>(Form);
  Params.SetDropDownForm(DD);
  Params.FOnSetVarValueProc = [](const Variant&) { throw EConvertError(QStringLiteral("bad value")); };
  TObject* Sender = nullptr;
  bool KeptVisible = false;
  String Reported;
  Application->OnException = [&](TObject* S, Exception* E) {
    Sender = S;
    // Sampled inside the handler, because the flag is down again by the time Accept() returns.
    KeptVisible = DD->KeepFormVisible() && DD->Visible();
    Reported = E->Message;
  };
  ASSERT_TRUE(show());
  DD->Accept();
  EXPECT_EQ(Sender, EditControl);
  EXPECT_TRUE(KeptVisible);
  EXPECT_EQ(Reported, "bad value");
  EXPECT_FALSE(DD->KeepFormVisible());
}

}  // namespace
