/*
 * Tests a TPageControl with three sheets: which page is active, where tabs and sheets lie, what is
 * painted, and how clicks, Ctrl+Tab and freeing move the page and the focus. The fixture's
 * handlers write OnChanging and OnChange into Log, so a test can tell a change by the user, which
 * asks first, from one made by code, which leaves Log empty. Sheets keeps the pages in the order
 * they were created, which need not be their order in the control.
 */
#include "platform/ui/controls/pages.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

using namespace gdi;

namespace {

class PagesTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    Pages = new TPageControl(Form);
    Pages->SetName("pcMain");
    Pages->SetParent(Form);
    Pages->SetBounds(10, 10, 300, 200);
    for (const char* Caption : {"&General", "Files", "Dates"}) Sheets.push_back(addSheet(Caption));
    // Runs while the old page is still active, so a change from the first page to the second logs
    // "changing &General" here and "change Files" in OnChange. The answer comes from AllowChange,
    // which a test sets to false to refuse.
    Pages->OnChanging = [this](TObject*, bool& Allow) {
      Log.append("changing " + Pages->ActivePage()->Caption());
      Allow = AllowChange;
    };
    Pages->OnChange = [this](TObject*) { Log.append("change " + Pages->ActivePage()->Caption()); };
  }

  // Form owns the sheet even though a page control holds it. The sheet is not added to Sheets
  // here; SetUp does that, so one made for another control stays out of shown().
  TTabSheet* addSheet(const String& Caption, TPageControl* To = nullptr) {
    auto* Sheet = new TTabSheet(Form);
    Sheet->SetPageControl(To ? To : Pages);
    Sheet->SetCaption(Caption);
    return Sheet;
  }
  // A focusable control on Parent.
  TCustomControl* addField(TWinControl* Parent, TRect Bounds) {
    auto* C = make<TCustomControl>(Bounds, Parent);
    C->SetTabStop(true);
    return C;
  }
  // One character per entry of Sheets, 'x' for a visible sheet: ".x." means only the second one
  // shows. It reads through the stored pointers, so a freed sheet must be erased from Sheets
  // before the next call.
  QString shown() const {
    QString S;
    for (TTabSheet* Sheet : Sheets) S += Sheet->Visible() ? u'x' : u'.';
    return S;
  }
  TPoint tabCentre(Integer Index) {
    const TRect R = Pages->TabRect(Index);
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }

  TPageControl* Pages = nullptr;
  std::vector<TTabSheet*> Sheets;
  QStringList Log;
  bool AllowChange = true;
};

TEST_F(PagesTest, TheFirstPageIsActiveAndCodeChangesPagesSilently) {
  ASSERT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_EQ(shown(), "x..");
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(Pages->Pages(I), Sheets[size_t(I)]);
    EXPECT_EQ(Sheets[size_t(I)]->PageIndex(), I);
    EXPECT_EQ(Sheets[size_t(I)]->PageControl(), Pages);
  }
  Pages->SetActivePageIndex(2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(shown(), "..x");
  Pages->SetActivePage(Sheets[1]);
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  EXPECT_EQ(shown(), ".x.");
  // Covers the two changes above. The handlers were hooked after the sheets had been added, so the
  // first page becoming active could not show up here.
  EXPECT_TRUE(Log.isEmpty());

  // Outside the pages: none active.
  Pages->SetActivePageIndex(3);
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  EXPECT_EQ(Pages->ActivePageIndex(), -1);
  EXPECT_EQ(shown(), "...");
  // Back to a known page, so that the refused SetActivePage below can be seen to leave it active.
  Pages->SetActivePageIndex(0);

  EXPECT_RAISES(Pages->Pages(3), EListError, "List index out of bounds (3)");
  EXPECT_RAISES(Pages->Pages(-1), EListError, "List index out of bounds (-1)");
  auto* Other = new TPageControl(Form);
  Other->SetName("pcOther");
  Other->SetParent(Form);
  TTabSheet* Stranger = addSheet("Stranger", Other);
  Stranger->SetName("tsStranger");
  EXPECT_RAISES(Pages->SetActivePage(Stranger), EInvalidOperation,
                "Tab sheet tsStranger is not in page control pcMain");
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
}

TEST_F(PagesTest, PagesMoveLeaveAndChangeControl) {
  // The order 0, 1, 2 becomes 2, 0, 1, which puts Sheets[0] at index 1.
  Sheets[2]->SetPageIndex(0);
  EXPECT_EQ(Pages->Pages(0), Sheets[2]);
  EXPECT_EQ(Sheets[0]->PageIndex(), 1);
  Sheets[2]->SetPageIndex(99);  // clamped
  EXPECT_EQ(Sheets[2]->PageIndex(), 2);

  // The active page freed: the page after it takes over; the last one hands
  // back to the one before.
  Pages->SetActivePage(Sheets[1]);
  Sheets[1]->Free();
  // The pointer is dead after Free. From here on Sheets[1] is the sheet created third, "Dates".
  Sheets.erase(Sheets.begin() + 1);
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_TRUE(Sheets[1]->Visible());

  // Moved to another page control: the first page there becomes its active
  // one and leaves this control's list.
  auto* Other = new TPageControl(Form);
  Other->SetParent(Form);
  // SetParent alone is enough to change the page control. The sheet was both active and last here,
  // so Pages falls back on the page before it, Sheets[0].
  Sheets[1]->SetParent(Other);
  EXPECT_EQ(Other->ActivePage(), Sheets[1]);
  EXPECT_EQ(Sheets[1]->PageControl(), Other);
  EXPECT_EQ(Pages->PageCount(), 1);
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_TRUE(Sheets[0]->Visible());

  // A sheet put on a plain parent is no page at all.
  Sheets[1]->SetParent(Form);
  EXPECT_EQ(Sheets[1]->PageControl(), nullptr);
  EXPECT_EQ(Sheets[1]->PageIndex(), -1);
  EXPECT_EQ(Other->PageCount(), 0);
  EXPECT_EQ(Other->ActivePage(), nullptr);
}

TEST_F(PagesTest, SheetsFillTheFrameBelowTheTabs) {
  Form->Show();
  // AdjustClientRect narrows the rectangle it is given, so Inside starts as the whole client area
  // and ends as the space left for a sheet.
  TRect Inside = Pages->ClientRect();
  Pages->AdjustClientRect(Inside);
  const TRect Tab = Pages->TabRect(1);
  EXPECT_GE(Inside.Top, Tab.Bottom);
  EXPECT_GT(Inside.Left, 0);
  EXPECT_LT(Inside.Right, Pages->Width());
  EXPECT_LT(Inside.Bottom, Pages->Height());
  // The margins left and right are equal: with a left margin of m, Right has to be 300 - m.
  EXPECT_EQ(Inside.Right - Pages->Width(), -Inside.Left);
  EXPECT_EQ(Sheets[0]->BoundsRect(), Inside);
  // A sheet shown later fills the frame as it is then.
  Pages->SetBounds(10, 10, 250, 150);
  Inside = Pages->ClientRect();
  Pages->AdjustClientRect(Inside);
  // Sheets[2] was hidden during the resize, so its bounds have to be brought up to date when it is
  // shown.
  Pages->SetActivePageIndex(2);
  EXPECT_EQ(Sheets[2]->BoundsRect(), Inside);
}

TEST_F(PagesTest, TabsSitInARowWithTheActiveOneRaised) {
  Form->Show();
  ASSERT_EQ(Pages->TabCount(), 3);
  // These are copies and keep the old layout when a caption changes or a tab is hidden below.
  const TRect A = Pages->TabRect(0), B = Pages->TabRect(1), C = Pages->TabRect(2);
  EXPECT_EQ(A.Top, 0);
  EXPECT_GT(B.Top, A.Top);
  EXPECT_EQ(B.Top, C.Top);
  EXPECT_EQ(A.Bottom, B.Bottom);
  // Right is exclusive, so tabs 1 and 2 touch without sharing a pixel column.
  EXPECT_EQ(B.Right, C.Left);
  EXPECT_GT(A.Right, B.Left);  // the raised tab overlaps its neighbour
  EXPECT_GT(C.Width(), 0);
  EXPECT_EQ(Pages->TabRect(3), TRect());
  EXPECT_EQ(Pages->TabRect(-1), TRect());
  // Longer captions make wider tabs.
  const Integer Narrow = B.Width();
  Sheets[1]->SetCaption("Files and folders");
  EXPECT_GT(Pages->TabRect(1).Width(), Narrow);

  // Points are in the page control's own coordinates, and -1 stands for no tab. The table is built
  // after tab 1 grew, so tabCentre and TabRect give the new layout, while A and B still hold for
  // tab 0 and the top of the row.
  struct Case {
    const char* Name;
    TPoint At;
    Integer Tab;
  } Cases[] = {
      {"centre of tab 2", tabCentre(2), 2},
      {"first pixel of tab 1 right of the raised tab", {A.Right, B.Top}, 1},
      {"overlap goes to the active tab", {A.Right - 1, B.Top + 1}, 0},
      {"above the inactive tabs", {tabCentre(1).X, 0}, -1},
      {"right of the last tab", {Pages->TabRect(2).Right + 1, tabCentre(2).Y}, -1},
      {"in the frame", {tabCentre(0).X, A.Bottom + 5}, -1},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    EXPECT_EQ(Pages->IndexOfTabAt(K.At.X, K.At.Y), K.Tab);
  }

  // A hidden tab leaves the row.
  Sheets[1]->SetTabVisible(false);
  EXPECT_EQ(Pages->TabCount(), 2);
  EXPECT_EQ(Sheets[1]->TabIndex(), -1);
  // TabIndex counts only sheets with a tab, so the third sheet moves up to 1. It now starts where
  // the hidden tab did, and B.Left still marks that place because widening tab 1 did not move its
  // left edge.
  EXPECT_EQ(Sheets[2]->TabIndex(), 1);
  EXPECT_EQ(Pages->TabRect(1).Left, B.Left);
}

TEST_F(PagesTest, TheActiveTabOpensIntoTheFrame) {
  Form->Show();
  auto Image = test::Snapshot(Pages);
  const TRect Active = Pages->TabRect(0), Inactive = Pages->TabRect(1);
  // The frame's inner highlight line runs under the inactive tab, not under
  // the active one.
  const int Line = Active.Bottom + 1;
  EXPECT_EQ(PixelAt(Image.get(), (Inactive.Left + Inactive.Right) / 2, Line), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelAt(Image.get(), (Active.Left + Active.Right) / 2, Line), ColorToRGB(clBtnFace));
  EXPECT_GT(InkIn(Image.get(), Active), 10);
  EXPECT_GT(InkIn(Image.get(), Inactive), 10);
  // Above the inactive tabs the control's own colour shows.
  EXPECT_EQ(PixelAt(Image.get(), (Inactive.Left + Inactive.Right) / 2, 0), ColorToRGB(Pages->Color()));

  // Activating another page moves the opening.
  Pages->SetActivePageIndex(1);
  // The picture does not follow the control, so it is taken again. Active and Inactive keep their
  // first rectangles: Active now marks the place of the tab that has just become inactive.
  Image = test::Snapshot(Pages);
  EXPECT_EQ(PixelAt(Image.get(), (Active.Left + Active.Right) / 2, Line), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelAt(Image.get(), (Inactive.Left + Inactive.Right) / 2, Line), ColorToRGB(clBtnFace));
}

TEST_F(PagesTest, AClickOnATabAsksAndChanges) {
  Form->Show();
  test::Click(Pages, tabCentre(1));
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Log, QStringList({"changing &General", "change Files"}));
  EXPECT_TRUE(Pages->Focused());

  // Refused: nothing changes and no OnChange.
  Log.clear();
  AllowChange = false;
  test::Click(Pages, tabCentre(2));
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(shown(), ".x.");
  // The question was asked, and the refusal kept "change Dates" from following it.
  EXPECT_EQ(Log, QStringList({"changing Files"}));

  // The active tab again, or the frame: no events.
  Log.clear();
  AllowChange = true;
  test::Click(Pages, tabCentre(1));
  test::Click(Pages, {50, 100});
  EXPECT_TRUE(Log.isEmpty());
}

// A click made on the first page while the program was busy changing to
// the second, where the second page's field then showed, was made before
// the user saw the field: it does not reach it.
TEST_F(PagesTest, AClickMadeBeforeTheNewPageShowedDoesNotReachItsField) {
  // Bounds takes a width and height: Old covers rows 10 to 39 of its sheet and New rows 60 to 89.
  // A point 5 pixels inside New is therefore at (15, 65), clear of Old, and hits the bare first
  // sheet while that one shows.
  TCustomControl* Old = addField(Sheets[0], Bounds(10, 10, 100, 30));
  TCustomControl* New = addField(Sheets[1], Bounds(10, 60, 100, 30));
  QStringList Pressed;
  for (TCustomControl* C : {Old, New})
    C->OnMouseDown = [&Pressed, Name = C == Old ? "old" : "new"](TObject*, TMouseButton, TShiftState, int, int) {
      Pressed.append(Name);
    };
  Form->Show();
  Old->SetFocus();
  const TPoint OverNew = New->ClientToScreen({5, 5});
  // Takes the place of the fixture's handler and leaves the answer alone, so the change goes
  // ahead. The window check proves that the first sheet is still the one under the point when the
  // click is made.
  Pages->OnChanging = [&](TObject*, bool&) {
    ASSERT_EQ(WindowFromPoint(OverNew), Sheets[0]->Handle());
    RouteMouse(Sheets[0]->Handle(), TMouseAction::Down, OverNew, mbLeft, {});
    RouteMouse(Sheets[0]->Handle(), TMouseAction::Up, OverNew, mbLeft, {});
  };
  test::Click(Pages, tabCentre(1));
  // Input still waiting has to be delivered first; otherwise an empty Pressed would prove nothing.
  ASSERT_TRUE(test::PumpUntilIdle());
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_TRUE(Pressed.isEmpty()) << Pressed.join(',').toStdString();
  EXPECT_FALSE(New->Focused()) << "the click made on the old page focused the new page's field";
}

TEST_F(PagesTest, CtrlTabCyclesThroughVisibleTabsAndTheFocusFollows) {
  TCustomControl* Name = addField(Sheets[0], Rect(5, 5, 100, 25));
  TCustomControl* Path = addField(Sheets[1], Rect(5, 5, 100, 25));
  // Rect takes edges, not sizes. The page control ends at column 310, so a field starting at 320
  // lies beside it.
  TCustomControl* Outside = addField(Form, Rect(320, 10, 380, 30));
  Form->Show();
  Name->SetFocus();
  Name->SetText("Smith");
  // Kept for comparison: hiding a sheet must not destroy and recreate the windows on it.
  const HWND NameWindow = Name->Handle();

  test::Key(VK_TAB, {ssCtrl});
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_TRUE(Path->Focused());
  EXPECT_EQ(Log, QStringList({"changing &General", "change Files"}));
  // A page without a focusable control: the focus goes to the page control.
  test::Key(VK_TAB, {ssCtrl});
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_TRUE(Pages->Focused());
  test::Key(VK_TAB, {ssCtrl});  // wraps round
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  test::Key(VK_TAB, {ssCtrl, ssShift});
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);

  // Pages without a tab are skipped.
  Sheets[0]->SetTabVisible(false);
  // From the third page the cycle wraps to the first, which has no tab now, and so goes on to the
  // second.
  test::Key(VK_TAB, {ssCtrl});
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);

  // The control on the hidden sheet kept its value and its window.
  EXPECT_FALSE(Sheets[0]->Visible());
  EXPECT_EQ(Name->Text(), "Smith");
  EXPECT_EQ(Name->Handle(), NameWindow);

  // Outside the page control Ctrl+Tab is not the page control's.
  Outside->SetFocus();
  // Had the page control taken the key, Sheets[2] would be active.
  test::Key(VK_TAB, {ssCtrl});
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
}

TEST_F(PagesTest, PropertiesByNameReachTheSameSetters) {
  // The list type is spelled out because the two pointers differ in type and a plain braced list
  // could not be deduced.
  for (TObject* Instance : std::initializer_list<TObject*>{Pages, Sheets[0]}) {
    SCOPED_TRACE(Instance->ClassName().toStdString());
    ExpectPublishedOnceAtDefaults(Instance);
  }
  EXPECT_EQ(GetEnumProp(Pages, "TabStop"), "True");
  EXPECT_EQ(GetEnumProp(Sheets[0], "TabVisible"), "True");
  EXPECT_EQ(GetObjectProp(Sheets[1], "PageControl"), Pages);
  EXPECT_TRUE(IsPublishedProp(Pages, "OnChanging"));
  SetObjectProp(Pages, "ActivePage", Sheets[2]);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  auto* Other = new TPageControl(Form);
  Other->SetParent(Form);
  // The sheet was active in Pages, so the move also has to make it the active page of Other.
  SetObjectProp(Sheets[2], "PageControl", Other);
  EXPECT_EQ(Other->ActivePage(), Sheets[2]);
  EXPECT_EQ(Pages->PageCount(), 2);
  // SetUp gave position 10, 10 and size 300 by 200, hence the edges 310 and 210. Other was never
  // sized and shows the defaults, 289 by 193.
  EXPECT_EQ(Pages->BoundsRect(), Rect(10, 10, 310, 210));
  EXPECT_EQ(Other->BoundsRect(), Rect(0, 0, 289, 193));
}

TEST_F(PagesTest, FreeingTheFocusedSheetHandsPageAndFocusOn) {
  TCustomControl* Year = addField(Sheets[1], Rect(5, 5, 100, 25));
  TCustomControl* From = addField(Sheets[2], Rect(5, 5, 100, 25));
  Form->Show();
  // Changed by code, so this adds nothing to Log, and the check at the end covers the freeing as
  // well.
  Pages->SetActivePage(Sheets[1]);
  Year->SetFocus();
  // The focus is inside the sheet being freed. The page after it takes over and its field gets the
  // focus, so the form is not left pointing at a freed control.
  Sheets[1]->Free();
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_TRUE(From->Focused());
  EXPECT_EQ(Form->ActiveControl(), From);
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(PagesTest, FreeingThePageControlFreesItsSheets) {
  TCustomControl* Field = addField(Sheets[1], Rect(5, 5, 100, 25));
  // With names the test can ask Form afterwards without touching the freed pointers.
  Field->SetName("edField");
  Sheets[1]->SetName("tsFiles");
  Form->Show();
  Pages->Free();
  EXPECT_EQ(Form->FindComponent("tsFiles"), nullptr);
  EXPECT_EQ(Form->FindComponent("edField"), nullptr);
}

TEST_F(PagesTest, OnChangingThatTakesTheChosenPageAwayChangesNothing) {
  auto* Other = new TPageControl(Form);
  Other->SetParent(Form);
  // TakeAway gets the page that Ctrl+Tab is about to activate, while the control is still asking
  // whether it may change.
  struct Case {
    const char* Name;
    std::function<void(TTabSheet*)> TakeAway;
  };
  const Case Cases[] = {
      {"freed", [](TTabSheet* Sheet) { Sheet->Free(); }},
      {"moved to another page control", [&](TTabSheet* Sheet) { Sheet->SetPageControl(Other); }},
  };
  Form->Show();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Pages->SetActivePageIndex(0);
    // The answer stays as it was given, so the change is not refused; the control itself has to
    // notice that the chosen page has left.
    Pages->OnChanging = [&](TObject*, bool&) { C.TakeAway(Pages->Pages(1)); };
    Log.clear();
    // 3 in the first round and 2 in the second, as each round takes one page away. Index 1 is
    // "Files" first and then "Dates".
    const Integer Count = Pages->PageCount();
    Pages->SetFocus();
    test::Key(VK_TAB, {ssCtrl});
    EXPECT_EQ(Pages->PageCount(), Count - 1);
    EXPECT_EQ(Pages->ActivePageIndex(), 0);
    EXPECT_TRUE(Pages->ActivePage()->Visible());
    // This OnChanging logs nothing, so an entry could only come from the fixture's OnChange.
    EXPECT_TRUE(Log.isEmpty()) << "no OnChange";
  }
}

}  // namespace
