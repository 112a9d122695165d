/*
 * Exercises the drop-down form itself: where it is placed, how it ends, how its border and sizing
 * parts look, and how it runs as a modal dialog. In the non-modal tests open() drops the form
 * under Master and returns at once; the run ends through Accept(), Close() or the loss of
 * activation, and its callback adds one entry to Calls. ShowModal() and Execute() return only once
 * the form has an answer, so those tests queue the answers in a ModalScript beforehand, and the
 * script's steps are used up in order.
 */
#include "gridlib/editors/dropdownforms.h"

#include "gridlib/base/sizegrip.h"
#include "gridlib/editors/speedbutton.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/gridlib/editors/dropdownfixture.h"

#include <QStringList>

using namespace gdi;

namespace {

// The work area is (0, 0, 1000, 800); a form made per test, 200 x 120, and
// an edit on the main form to give the focus to.
class DropDownFormTest : public DropDownFixture {
protected:
  // The main form is shown before the focus is set, since a hidden window cannot take it. Master
  // starts out focused, so a test can tell whether the focus came back to it or went to Other.
  void SetUp() override {
    DropDownFixture::SetUp();
    Master = make<TEdit>(Bounds(10, 10, 100, 21));
    Other = make<TEdit>(Bounds(10, 50, 100, 21));
    Form->Show();
    Master->SetFocus();
  }

  TTestDropDownFormEh* newForm() { return CreateForm<TTestDropDownFormEh>(Form); }

  // Opens DD under the master edit; the callback logs "accept" or "cancel".
  void open(TCustomDropDownFormEh* DD, TDropDownAlign Align = daLeft) {
    // The rectangle is in screen coordinates, the same ones the work area uses.
    DD->ExecuteNomodal(GetControlScreenRectEh(Master), nullptr, Align, nullptr, nullptr,
                       [this](TCustomForm*, bool Accept, TDynVarsEh*, TDropDownFormSysParams*) {
                         Calls.append(Accept ? "accept" : "cancel");
                       });
  }

  TEdit* Master = nullptr;
  TEdit* Other = nullptr;
  QStringList Calls;
};

TEST_F(DropDownFormTest, PlacementKeepsTheFormInsideTheWorkArea) {
  // Rectangles are left, top, right, bottom. A form 300 high under a control ending at 700 has 100
  // below; with 400 above it goes up to 400 - 300 = 100, but with only 50 above it stays below and
  // is cut to 100. Centring 201 over a control 100 wide leaves 101 over, half of which is 50
  // rounded down, so 300 becomes 250. A left edge of 900 would reach 1100, so it is pulled back to
  // 800.
  struct Case {
    const char* Name;
    TRect Control;
    TDropDownAlign Align;
    TSize Size;
    TRect Expected;
    TDropLayoutEh Layout;
  } Cases[] = {
      {"under, left aligned", {100, 100, 300, 121}, daLeft, {200, 120}, {100, 121, 300, 241}, dlUnderControlEh},
      {"400 above, 100 below: above", {100, 400, 300, 700}, daLeft, {200, 300}, {100, 100, 300, 400},
       dlAboveControlEh},
      {"50 above, 100 below: below, shortened", {100, 50, 300, 700}, daLeft, {200, 300}, {100, 700, 300, 800},
       dlUnderControlEh},
      {"wider than the work area", {100, 100, 300, 121}, daLeft, {1200, 120}, {0, 121, 1000, 241},
       dlUnderControlEh},
      {"centred, 101 wider", {300, 100, 400, 121}, daCenter, {201, 120}, {250, 121, 451, 241}, dlUnderControlEh},
      {"right edges aligned", {300, 100, 400, 121}, daRight, {200, 120}, {200, 121, 400, 241}, dlUnderControlEh},
      {"pushed left of the right edge", {900, 100, 990, 121}, daLeft, {200, 120}, {800, 121, 1000, 241},
       dlUnderControlEh},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new form for each case, because PlaceForm may shorten the form as well as move it.
    TTestDropDownFormEh* DD = newForm();
    DD->SetBounds(0, 0, C.Size.cx, C.Size.cy);
    EXPECT_EQ(DD->PlaceForm(C.Control, C.Align), C.Layout);
    EXPECT_EQ(DD->BoundsRect(), C.Expected);
    DD->Free();
  }
}

TEST_F(DropDownFormTest, AClickOutsideClosesNotAcceptedAndTheFocusStaysWhereItWent) {
  TTestDropDownFormEh* DD = newForm();
  open(DD);
  ASSERT_TRUE(DD->Visible());
  EXPECT_TRUE(Calls.isEmpty()) << "being shown does not close it";
  // The click activates the main form, which is what closes the drop-down. The focus must not jump
  // back to Master here, as it does after an accept, or the user's click would be undone.
  test::Click(Other, {5, 5});
  EXPECT_FALSE(DD->Visible());
  EXPECT_EQ(Calls, QStringList{"cancel"});
  EXPECT_TRUE(Other->Focused());
}

TEST_F(DropDownFormTest, AcceptingRefocusesTheMasterControlAndCallsBackOnce) {
  TTestDropDownFormEh* DD = newForm();
  open(DD);
  // Moves the focus into the form first; otherwise Master would simply still have it and the last
  // check would prove nothing.
  DD->Editor->SetFocus();
  ASSERT_FALSE(Master->Focused());
  test::Click(DD->Ok, {5, 5});
  EXPECT_EQ(Calls, QStringList{"accept"});
  EXPECT_FALSE(DD->Visible());
  EXPECT_TRUE(Master->Focused());
}

TEST_F(DropDownFormTest, ACloseInsideACloseDoesNothing) {
  TTestDropDownFormEh* DD = newForm();
  int Closes = 0;
  // Closes again from within the close. Without a guard this would call itself over and over, or
  // at least run the callback twice.
  DD->OnClose = [&](TObject*, TCloseAction&) {
    ++Closes;
    DD->Close();
  };
  open(DD);
  DD->Close();
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(Calls, QStringList{"cancel"});
}

TEST_F(DropDownFormTest, KeepFormVisibleHoldsItOpenWhenActivationGoes) {
  TTestDropDownFormEh* DD = newForm();
  open(DD);
  // Set after opening, so only the loss of activation is held off. The same click closes the form
  // in the test above where the flag is not set.
  DD->SetKeepFormVisible(true);
  test::Click(Other, {5, 5});
  EXPECT_TRUE(DD->Visible());
  EXPECT_TRUE(Calls.isEmpty());
}

// Ended first: otherwise its callback never ran, its button stayed held
// down and its bags were never freed.
TEST_F(DropDownFormTest, ASecondNonModalCallEndsThePendingOneNotAccepted) {
  TTestDropDownFormEh* DD = newForm();
  open(DD);
  open(DD);
  // Only the first run has ended, as a cancel, although the same form is visible again for the
  // second one.
  EXPECT_EQ(Calls, QStringList{"cancel"});
  EXPECT_TRUE(DD->Visible());
  DD->Accept();
  EXPECT_EQ(Calls, (QStringList{"cancel", "accept"}));
}

TEST_F(DropDownFormTest, ElementsFollowFormElementsAndTheLayout) {
  TTestDropDownFormEh* DD = newForm();
  // The elements are changed while the form is closed, and the next opening shows or hides the
  // parts to match.
  DD->SetFormElements({});
  open(DD);
  EXPECT_FALSE(DD->CloseButton()->Visible());
  EXPECT_FALSE(DD->SizingBar()->Visible());
  EXPECT_FALSE(DD->SizeGrip()->Visible());
  EXPECT_FALSE(DD->SizeGrip2()->Visible());
  DD->Close();

  // Under the control with a sizing bar: the close button sits on the bar,
  // right of the left grip.
  DD->SetFormElements(AllDropDownFormElementsEh);
  open(DD);
  const int Small = GetSystemMetrics(SM_CYSMSIZE);
  // The 18 pixels on the left keep clear of the left grip, and the button ends one pixel above the
  // bottom of the client area.
  EXPECT_EQ(DD->CloseButton()->BoundsRect(), Bounds(18, DD->ClientHeight() - Small - 1, Small, Small));
  EXPECT_EQ(DD->SizingBar()->Align(), alBottom);
  EXPECT_EQ(DD->SizingBar()->Height(), GetSystemMetrics(SM_CYVSCROLL) + 3);
  EXPECT_EQ(DD->SizeGrip()->Position(), sgpBottomRight);
  EXPECT_EQ(DD->SizeGrip2()->Position(), sgpBottomLeft);
  DD->Close();

  // Above the control: grips at the top corners, the bar at the top.
  DD->SetHeight(300);
  // The control ends at 771, which leaves 29 of the 800 below it, while the 750 above it hold the
  // full height of 300, so the form opens upwards. The empty callback shows that a run may go
  // without one.
  DD->ExecuteNomodal(Bounds(100, 750, 100, 21), nullptr, daLeft, nullptr, nullptr, {});
  ASSERT_EQ(DD->DropLayout(), dlAboveControlEh);
  EXPECT_EQ(DD->SizeGrip()->Position(), sgpTopRight);
  EXPECT_EQ(DD->SizeGrip2()->Position(), sgpTopLeft);
  EXPECT_EQ(DD->SizingBar()->Align(), alTop);
  // Mirrored from the layout below the control: the same 18 pixels are now kept free on the right.
  EXPECT_EQ(DD->CloseButton()->Left(), DD->ClientWidth() - Small - 18);
}

TEST_F(DropDownFormTest, ClientRectAndClassicBorderFollowTheOsVersion) {
  struct Case {
    const char* Name;
    Integer Major;
    Integer Border;
  } Cases[] = {{"Windows 10", 10, 1}, {"Windows 6.1", 6, 3}, {"Windows 5.1", 5, 2}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TWin32Version Version;
    Version.MajorVersion = C.Major;
    Version.MinorVersion = 1;
    // Holds for the rest of this round, so the form is made, opened, painted and freed under the
    // same version.
    const TWin32VersionScope Scope(Version);
    TTestDropDownFormEh* DD = newForm();
    DD->SetFormElements({});
    // The top inset is twice the border. With a border of 3 the 200 x 120 form leaves (3, 6, 197,
    // 117).
    EXPECT_EQ(DD->ControlClientRect(), TRect(C.Border, 2 * C.Border, 200 - C.Border, 120 - C.Border));
    open(DD);
    const std::unique_ptr<TBitmap> Shot = test::Snapshot(DD);
    EXPECT_EQ(PixelAt(Shot.get(), 0, 60), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(PixelAt(Shot.get(), 199, 119), ColorToRGB(cl3DDkShadow));
    // The outermost ring, at 0, is dark and the rings inside it are light. A border of 1 has no
    // inner ring, so the loop does not run and the face begins at x = 1.
    for (int Ring = 1; Ring < C.Border; ++Ring) EXPECT_EQ(PixelAt(Shot.get(), Ring, 60), ColorToRGB(cl3DLight));
    EXPECT_EQ(PixelAt(Shot.get(), C.Border, 60), ColorToRGB(clBtnFace));
    DD->Free();
  }
}

TEST_F(DropDownFormTest, MinimumSizeAndSizingBarDrag) {
  TTestDropDownFormEh* DD = newForm();
  // Far below the minimum, so both sides are raised to twice the size of a scroll bar.
  DD->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(DD->Width(), 2 * GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(DD->Height(), 2 * GetSystemMetrics(SM_CYVSCROLL));
  DD->SetBounds(0, 0, 200, 120);
  open(DD);
  TDDFSizingBarEh* Bar = DD->SizingBar();
  EXPECT_EQ(Bar->SizingArea(), 10);
  // The press at y = 15 falls inside the sizing band. Dragging from 15 to 45 adds 30, so the
  // height goes from 120 to 150.
  test::MouseDown(Bar, {50, 15});
  test::MouseMove(Bar, {50, 45}, {ssLeft});
  test::MouseUp(Bar, {50, 45});
  EXPECT_EQ(DD->Height(), 150);
  // Outside the band a press starts no drag.
  test::MouseDown(Bar, {50, 2});
  test::MouseMove(Bar, {50, 40}, {ssLeft});
  test::MouseUp(Bar, {50, 40});
  EXPECT_EQ(DD->Height(), 150);
}

TEST_F(DropDownFormTest, ClassicCloseButtonIsTheFlatCaptionCloseFrameAndCloses) {
  TTestDropDownFormEh* DD = newForm();
  open(DD);
  TDDFCloseButtonEh* Close = DD->CloseButton();
  const int Small = GetSystemMetrics(SM_CYSMSIZE);
  ASSERT_EQ(Close->Width(), Small);
  // The button is not replicatable, so the window shows it, not a copy.
  Close->Repaint();
  TBitmap Shot;
  Shot.SetImage(test::WindowImage(Close).copy(0, 0, Small, Small));
  // Draws the expected picture with the system's own flat caption button at the same size, so it
  // can be compared with a tolerance of 0.
  const std::unique_ptr<TBitmap> Expected = PainterImage(Small, Small, clBtnFace, [&](HDC DC) {
    RECT R{0, 0, Small, Small};
    DrawFrameControl(DC, &R, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT);
  });
  EXPECT_TRUE(ImagesEqual(&Shot, Expected.get(), 0));
  test::Click(Close, {5, 5});
  EXPECT_FALSE(DD->Visible());
  EXPECT_EQ(Calls, QStringList{"cancel"});
}

TEST_F(DropDownFormTest, ShowModalIsACentredDialogReturningParamsOnlyForOk) {
  TTestDropDownFormEh* DD = newForm();
  int Returned = 0;
  DD->OnReturnParams = [&](TCustomDropDownFormEh*, TDynVarsEh*) { ++Returned; };
  test::ModalScript Script;
  // One step for each ShowModal() call: the first looks at the form and cancels, the second only
  // answers mrOk.
  Script
      .Then([](TModalRequest& R) {
        auto* F = static_cast<TCustomDropDownFormEh*>(R.Form);
        EXPECT_EQ(F->BorderStyle(), bsDialog);
        EXPECT_EQ(F->Position(), poScreenCenter);
        EXPECT_FALSE(F->DropDownMode());
        F->SetModalResult(mrCancel);
      })
      .Answer(mrOk);
  EXPECT_EQ(DD->ShowModal(), mrCancel);
  EXPECT_EQ(Returned, 0);
  EXPECT_EQ(DD->ShowModal(), mrOk);
  EXPECT_EQ(Returned, 1);
}

TEST_F(DropDownFormTest, ShowModalCentresTheWindowAgainAfterEachDropDown) {
  TTestDropDownFormEh* DD = newForm();
  std::vector<TRect> Shown;
  test::ModalScript Script;
  // Both answers are queued before the first run, and each notes where the window stood while it
  // was modal.
  for (int I = 0; I < 2; ++I) {
    Script.Then([&](TModalRequest& R) {
      Shown.push_back(R.Form->BoundsRect());
      R.Form->SetModalResult(mrCancel);
    });
  }
  const TRect Area = Screen->WorkAreaRect();
  for (int I = 0; I < 2; ++I) {
    SCOPED_TRACE(I);
    // Dropping the form down moves its window, so centring it only for the first dialog would
    // leave the second one under the edit.
    open(DD);
    const TRect Dropped = DD->BoundsRect();
    DD->Close();
    ASSERT_EQ(DD->ShowModal(), mrCancel);
    ASSERT_EQ(Shown.size(), size_t(I + 1));
    const TRect& R = Shown.back();
    // Checked first, so that the centre checks below cannot pass just because the drop-down
    // happened to lie there.
    EXPECT_NE(R.TopLeft(), Dropped.TopLeft());
    // Half of the free space goes on each side: a window 200 wide in an area of 1000 starts at
    // 400.
    EXPECT_EQ(R.Left, Area.Left + (Area.Width() - R.Width()) / 2);
    EXPECT_EQ(R.Top, Area.Top + (Area.Height() - R.Height()) / 2);
  }
}

TEST_F(DropDownFormTest, ExecuteAsksTheModalSeamAsADropDownRun) {
  TTestDropDownFormEh* DD = newForm();
  TDynVarsEh Bag(nullptr);
  Bag.CreateDynVar("", Variant(String("abc")));
  test::ModalScript Script;
  // Three steps for three calls: accept with a new text, cancel, and a last one that leaves the
  // form without an answer.
  Script
      .Then([](TModalRequest& R) {
        EXPECT_EQ(R.Kind, "dropdown");
        auto* F = static_cast<TTestDropDownFormEh*>(R.Form);
        EXPECT_TRUE(F->Visible());
        EXPECT_EQ(F->Editor->Text(), "abc");
        F->Editor->SetText("xyz");
        F->SetModalResult(mrOk);
      })
      .Answer(mrCancel)
      .Then([](TModalRequest&) {});
  EXPECT_TRUE(DD->Execute(Master, nullptr, daLeft, &Bag));
  // The bag belongs to the caller and is changed in place: the editor's text replaces "abc" on
  // mrOk.
  EXPECT_EQ(Bag.Items(0)->AsString(), "xyz");
  EXPECT_FALSE(DD->Visible());
  EXPECT_FALSE(DD->Execute(Master, nullptr, daLeft, &Bag));
  EXPECT_EQ(Bag.Items(0)->AsString(), "xyz");
  // Even when Execute() leaves through an exception, the form has to be hidden again.
  EXPECT_THROW(DD->Execute(Master, nullptr, daLeft, &Bag), EUnansweredModal);
  EXPECT_FALSE(DD->Visible());
}

TEST_F(DropDownFormTest, TheSharedInstanceIsAClassLevelAnswer) {
  // The first request makes the instance and the next one must return the same object. Both a
  // drop-down class without a shared instance and a plain form class give nullptr.
  TCustomDropDownFormEh* Shared = DropDownFormGlobalRefEh(TSharedTestDropDownFormEh::StaticClass());
  ASSERT_NE(Shared, nullptr);
  EXPECT_EQ(DropDownFormGlobalRefEh(TSharedTestDropDownFormEh::StaticClass()), Shared);
  EXPECT_EQ(Shared->ClassType(), TSharedTestDropDownFormEh::StaticClass());
  EXPECT_EQ(DropDownFormGlobalRefEh(TTestDropDownFormEh::StaticClass()), nullptr);
  EXPECT_EQ(DropDownFormGlobalRefEh(TForm::StaticClass()), nullptr);
}

}  // namespace
