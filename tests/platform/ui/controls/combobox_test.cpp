/*
 * Drives a combo box with simulated keys, mouse input and property setters, and checks its text,
 * item index, events, focus, window positions and painted pixels. The fixture's handlers append to
 * one log, so a test can compare the exact sequence of events as well as their presence. Tests
 * usually prepare the items and style, call showFocused, which empties the log last, then act and
 * compare. The open list is a window of its own, reached through DropDownList and clicked at
 * points from listRow. Tables of cases run in loops that put the box back into a known state
 * before each round.
 */
#include "platform/ui/controls/combobox.h"

#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace gdi;

namespace {

// The members are public because the case table in ListClosesWithoutChoosing reaches them through
// a ComboBoxTest reference; protected access through the base type would be refused to the derived
// test class.
class ComboBoxTest : public FormFixture {
public:
  void SetUp() override {
    FormFixture::SetUp();
    Other = make<TButton>(Bounds(250, 200, 75, 25));
    Other->OnClick = TNotifyEvent([this](TObject*) { Log.append("other button"); });
    // The height of 0 is a placeholder: the box works out its own height from its rows, as
    // HeightFollowsTheRowsAndTheFont checks.
    Combo = make<TComboBox>(Bounds(10, 10, 150, 0));
    Combo->Items()->SetCommaText("Alpha,Beta,Gamma,Delta");
    Combo->OnClick = TNotifyEvent([this](TObject*) { Log.append("click " + Combo->Text()); });
    Combo->OnSelect = TNotifyEvent([this](TObject*) { Log.append("select " + Combo->Text()); });
    Combo->OnChange = TNotifyEvent([this](TObject*) { Log.append("change " + Combo->Text()); });
    Combo->OnDropDown = TNotifyEvent([this](TObject*) { Log.append("dropdown"); });
    Combo->OnCloseUp = TNotifyEvent([this](TObject*) { Log.append("closeup"); });
  }

  // The log of a user choice of Text: the three events in order.
  static QStringList chosen(const String& Text) { return {"click " + Text, "select " + Text, "change " + Text}; }
  // The log is emptied last, so whatever showing and focusing reported does not mix with the
  // events a test goes on to compare.
  void showFocused() {
    Form->Show();
    Combo->SetFocus();
    Log.clear();
  }
  // Four pixels in from the right edge of the client area falls inside the drop-down button, which
  // is as wide as a vertical scroll bar.
  TPoint buttonPoint() { return {Combo->ClientWidth() - 4, Combo->ClientHeight() / 2}; }
  // A point inside row Row (from the top row shown) of the open list.
  TPoint listRow(Integer Row) {
    // The point is in the list's client coordinates and ignores scrolling. With rows 16 pixels
    // high, row 1 gives y = 16 + 8 = 24, the middle of the second row shown, whichever item that
    // is.
    TCustomListBox* L = Combo->DropDownList();
    return {10, Row * L->ItemHeight() + L->ItemHeight() / 2};
  }

  TButton* Other = nullptr;
  TComboBox* Combo = nullptr;
  QStringList Log;
};

TEST_F(ComboBoxTest, SettersFireNothingAndUserChoicesFireClickSelectChange) {
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "Beta");
  // In the list style the text can only be that of an item, so a match takes the item's spelling,
  // and text without a match clears both index and text.
  Combo->SetText("gamma");
  EXPECT_EQ(Combo->ItemIndex(), 2) << "matched ignoring case";
  EXPECT_EQ(Combo->Text(), "Gamma");
  Combo->SetText("nothing like it");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "");
  Combo->SetItemIndex(0);
  EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();

  showFocused();
  test::Key(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Log, chosen("Beta"));
  Log.clear();
  test::Key(VK_UP);
  // The first Up goes from item 1 to item 0 and the second finds nothing above, so the log must
  // hold one set of three events, not two.
  test::Key(VK_UP);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Log, chosen("Alpha")) << "one choice, then the first item stays";
  EXPECT_FALSE(Combo->DroppedDown());
}

TEST_F(ComboBoxTest, TypingMatchesAnItemIgnoringCaseAndAddingItemsLeavesTheText) {
  showFocused();
  test::Type("bet");
  EXPECT_EQ(Combo->Text(), "bet");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  test::Type("a");
  EXPECT_EQ(Combo->Text(), "beta") << "typed text kept as typed";
  EXPECT_EQ(Combo->ItemIndex(), 1);
  test::Type("x");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  // Typing reports changes alone: even when "beta" matches an item and the index becomes 1,
  // neither a click nor a select is logged.
  EXPECT_EQ(Log, QStringList({"change b", "change be", "change bet", "change beta", "change betax"}));

  Log.clear();
  // The new item equals the typed text, yet the index stays -1: the text is matched when it
  // changes, not when items are added.
  Combo->Items()->Add("betax");
  Combo->Items()->Insert(0, "Omega");
  EXPECT_EQ(Combo->Text(), "betax");
  EXPECT_EQ(Combo->ItemIndex(), -1) << "adding leaves ItemIndex alone";
  // The items are now Omega, Alpha, Beta, Gamma, Delta, betax, so index 2 is Beta; inserting Zeta
  // in front moves it to 3.
  Combo->SetItemIndex(2);
  Combo->Items()->Insert(0, "Zeta");
  EXPECT_EQ(Combo->ItemIndex(), 3) << "the selection stays on its item";
  EXPECT_EQ(Combo->Text(), "Beta");
  Combo->SetItemIndex(-1);
  EXPECT_EQ(Combo->Text(), "") << "no item, no text";
  Combo->SetText("a text of its own");
  EXPECT_EQ(Combo->Text(), "a text of its own");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
}

// A data-aware box bound to an open dataset shows the field's value before
// its form fills the list: the items come after the text.  The list still
// opens on the text's item, and the arrows move from it.
TEST_F(ComboBoxTest, ItemsAddedAfterTheTextStillOpenTheListAndMoveFromItsItem) {
  struct Case {
    const char* Name;
    std::function<void()> Act;
    Integer Current;  // the list's selection after Act
    const char* Text;
    QStringList Log;
  };
  // Every case starts with "gamma" as text and no item index. The text's item is 2, so Down must
  // reach 3 and Up 1, instead of starting from the top as an index of -1 would suggest.
  const Case Cases[] = {
      {"the list opens on the text's item", [] { test::Key(VK_F4); }, 2, "gamma", {"dropdown"}},
      {"Down chooses the next item", [] { test::Key(VK_DOWN); }, 3, "Delta", chosen("Delta")},
      {"Up chooses the item before", [] { test::Key(VK_UP); }, 1, "Beta", chosen("Beta")},
      {"closed without choosing, the box stays on that item",
       [] {
         test::Key(VK_F4);
         // Esc chooses nothing and the text keeps its small letter, but the box's index has become
         // 2, since opening the list found the item of the text.
         test::Key(VK_ESCAPE);
       },
       2, "gamma", {"dropdown", "closeup"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Combo->Items()->Clear();
    Combo->SetText("gamma");
    Combo->Items()->SetCommaText("Alpha,Beta,Gamma,Delta");
    // The cases mean something only while text and index disagree, so the round stops here if
    // filling the list had already matched the text.
    ASSERT_EQ(Combo->ItemIndex(), -1);
    showFocused();
    C.Act();
    EXPECT_EQ(Combo->DropDownList()->ItemIndex(), C.Current);
    EXPECT_EQ(Combo->ItemIndex(), C.Current);
    EXPECT_EQ(Combo->Text(), C.Text);
    EXPECT_EQ(Log, C.Log);
    // The next round needs a closed list. The closeup this may log is dropped by the next
    // showFocused.
    Combo->SetDroppedDown(false);
  }
}

TEST_F(ComboBoxTest, EditableTextKeepsCaseLimitAndSelection) {
  Combo->SetCharCase(ecUpperCase);
  Combo->SetMaxLength(4);
  showFocused();
  // Six letters are typed against a limit of four, so the last two are refused and the rest are
  // turned to capitals.
  test::Type("gammas");
  EXPECT_EQ(Combo->Text(), "GAMM");
  Combo->SetSelStart(1);
  Combo->SetSelLength(2);
  EXPECT_EQ(Combo->SelText(), "AM");
  // The case and length limits act on typing, not on this setter's text: "AM" is replaced by a
  // small x that stays small. Likewise the chosen item below shows all five letters of ALPHA
  // despite the limit of four, though in capitals.
  Combo->SetSelText("x");
  EXPECT_EQ(Combo->Text(), "GxM");
  // Choosing selects the whole text, ready to be typed over.
  test::Key(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "ALPHA") << "the item as the edit shows it";
  EXPECT_EQ(Combo->SelLength(), 5);
  Combo->SetStyle(csDropDownList);
  // The list style has no edit and so no text selection to report.
  EXPECT_EQ(Combo->SelLength(), 0);
  EXPECT_EQ(Combo->ItemIndex(), 0) << "a new style keeps the item";
}

TEST_F(ComboBoxTest, SortedItemsKeepTheirObjects) {
  TObject A, B, C;
  Combo->Items()->Clear();
  Combo->SetSorted(true);
  // Add returns the place the item was sorted into: charlie goes to 0, Alpha before it to 0, and
  // bravo between them to 1. The objects must move along with their strings.
  EXPECT_EQ(Combo->Items()->AddObject("charlie", &C), 0);
  EXPECT_EQ(Combo->Items()->AddObject("Alpha", &A), 0);
  EXPECT_EQ(Combo->Items()->AddObject("bravo", &B), 1);
  EXPECT_EQ(Combo->Items()->Objects(0), &A);
  EXPECT_EQ(Combo->Items()->Objects(1), &B);
  EXPECT_EQ(Combo->Items()->Objects(2), &C);
  EXPECT_EQ(Combo->DropDownList()->Items(), Combo->Items()) << "one list of items";
}

TEST_F(ComboBoxTest, ButtonOpensTheListBelowAndAClickOnAnItemChoosesIt) {
  Combo->SetStyle(csDropDownList);
  // This replaces the fixture's handler. The fifth item it adds must already count in the list's
  // height, which shows that the event fires before the list is measured and shown.
  Combo->OnDropDown = TNotifyEvent([this](TObject*) {
    Log.append("dropdown");
    Combo->Items()->Add("Epsilon");  // filled as it opens
  });
  Form->Show();
  test::Click(Combo, buttonPoint());
  ASSERT_TRUE(Combo->DroppedDown());
  EXPECT_TRUE(Combo->Focused()) << "the press focuses the combo box";
  TCustomListBox* L = Combo->DropDownList();
  EXPECT_TRUE(L->Visible());
  EXPECT_EQ(L->Count(), 5);
  RECT Face, List;
  GetWindowRect(Combo->Handle(), &Face);
  GetWindowRect(L->Handle(), &List);
  EXPECT_EQ(List.Left, Face.Left);
  // The list hangs directly from the box: same left edge, its top on the box's bottom edge, and
  // the same width while no dropped width is set.
  EXPECT_EQ(List.Top, Face.Bottom);
  EXPECT_EQ(List.Right - List.Left, Combo->Width());
  EXPECT_EQ(L->ClientHeight(), 5 * L->ItemHeight());
  EXPECT_EQ(GetFocus(), Combo->Handle()) << "the list never takes the focus";

  // Moving the mouse changes the list's own selection; the box's index and the log stay as they
  // were until a click.
  test::MouseMove(L, listRow(3));
  EXPECT_EQ(L->ItemIndex(), 3) << "the row under the mouse is highlighted";
  EXPECT_EQ(Combo->ItemIndex(), -1) << "but not chosen";
  EXPECT_TRUE(Log == QStringList({"dropdown"}));
  test::Click(L, listRow(4));
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_FALSE(L->Visible());
  EXPECT_EQ(Combo->ItemIndex(), 4);
  EXPECT_EQ(Log, QStringList({"dropdown", "closeup"}) + chosen("Epsilon"));

  // The same item again: the list closes, nothing changed.
  Log.clear();
  // In the list style a press on the face opens the list just as the button does. Choosing the
  // item that is already current then closes it without click, select or change.
  test::Click(Combo, {5, 5});
  test::Click(L, listRow(4));
  EXPECT_EQ(Log, QStringList({"dropdown", "closeup"}));
}

TEST_F(ComboBoxTest, ListOpensAboveWhenTheScreenEndsBelow) {
  Combo->SetDropDownCount(3);
  // The form starts 80 pixels above the bottom of the screen and the box sits lower still, so
  // three rows do not fit beneath it and the list has to open upwards.
  Form->SetTop(GetSystemMetrics(SM_CYSCREEN) - 80);
  showFocused();
  Combo->SetDroppedDown(true);
  RECT Face, List;
  GetWindowRect(Combo->Handle(), &Face);
  GetWindowRect(Combo->DropDownList()->Handle(), &List);
  EXPECT_EQ(List.Bottom, Face.Top);
  // With rows 16 pixels high this is 3 * 16 + 2 = 50, the 2 being the top and bottom lines of the
  // border.
  EXPECT_EQ(List.Bottom - List.Top, 3 * Combo->ItemHeight() + 2) << "three rows in a one-pixel border";
  EXPECT_EQ(List.Right - List.Left, Combo->Width());
  Combo->SetDroppedDown(false);
  // The wider list is still aligned with the box's left edge. Face can be used again because the
  // box has not moved since it was measured.
  Combo->SetDroppedWidth(280);
  Combo->SetDroppedDown(true);
  GetWindowRect(Combo->DropDownList()->Handle(), &List);
  EXPECT_EQ(List.Right - List.Left, 280);
  EXPECT_EQ(List.Left, Face.Left);
}

TEST_F(ComboBoxTest, OpenListTakesTheKeysEnterChoosesEscDoesNot) {
  Combo->SetStyle(csDropDownList);
  auto* Default = make<TButton>(Bounds(250, 240, 75, 25));
  Default->SetDefault(true);
  // One button answers both Enter and Esc, so either key slipping past the open list would show up
  // in the log as "default button".
  Default->SetCancel(true);
  Default->OnClick = TNotifyEvent([this](TObject*) { Log.append("default button"); });
  Combo->SetItemIndex(1);
  showFocused();

  test::Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(Combo->DroppedDown());
  // Two steps from Beta at 1 lead the list to Delta at 3, while the box keeps Beta until Enter.
  test::Key(VK_DOWN);
  test::Key(VK_DOWN);
  EXPECT_EQ(Combo->DropDownList()->ItemIndex(), 3);
  EXPECT_EQ(Combo->Text(), "Beta") << "moving in the open list chooses nothing yet";
  test::Key(VK_ESCAPE);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 1);
  // Esc also puts the list's own selection back on the box's item, so the next opening does not
  // start from the abandoned row.
  EXPECT_EQ(Combo->DropDownList()->ItemIndex(), 1);
  EXPECT_EQ(Log, QStringList({"dropdown", "closeup"})) << "Esc is the list's, not the Cancel button's";

  Log.clear();
  test::Key(VK_F4);
  ASSERT_TRUE(Combo->DroppedDown());
  // End moves to the last item, Delta at 3, and Enter then chooses it. The closeup is logged
  // before the three events of the choice.
  test::Key(VK_END);
  test::Key(VK_RETURN);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 3);
  EXPECT_EQ(Log, QStringList({"dropdown", "closeup"}) + chosen("Delta"))
      << "Enter is the list's, not the Default button's";
}

TEST_F(ComboBoxTest, ListStyleChoosesTheItemATypedCharacterStartsClosedOrOpen) {
  // A second item starting with g, in small letters, lets the test tell a search that goes on from
  // the current item from one that restarts at the top.
  Combo->Items()->SetCommaText("Alpha,Beta,Gamma,Delta,gate");
  Combo->SetStyle(csDropDownList);
  showFocused();
  // The search starts after the current item and ignores case: from -1 it finds Gamma at 2, then
  // gate at 4, then runs past the end and comes back to 2.
  test::Type("g");
  EXPECT_EQ(Combo->ItemIndex(), 2);
  test::Type("G");
  EXPECT_EQ(Combo->ItemIndex(), 4);
  test::Type("g");
  EXPECT_EQ(Combo->ItemIndex(), 2) << "wrapped round";
  test::Type("x");
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(Log, chosen("Gamma") + chosen("gate") + chosen("Gamma")) << "no event for no match";

  // Open, the character moves the list's selection as Up/Down do.
  test::Key(VK_F4);
  ASSERT_TRUE(Combo->DroppedDown());
  // The dropdown event is dropped here, which is why the comparison after Enter begins with
  // "closeup".
  Log.clear();
  test::Type("a");
  EXPECT_EQ(Combo->DropDownList()->ItemIndex(), 0);
  EXPECT_EQ(Combo->Text(), "Gamma") << "nothing chosen yet";
  EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
  test::Key(VK_RETURN);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Log, QStringList({"closeup"}) + chosen("Alpha"));

  // The editable style types into its text.
  Combo->SetStyle(csDropDown);
  // A new style keeps the chosen item, so Alpha has to be cleared before a single typed letter can
  // be the whole text.
  Combo->SetText("");
  Log.clear();
  test::Type("d");
  EXPECT_EQ(Combo->Text(), "d");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Log, QStringList({"change d"}));
}

TEST_F(ComboBoxTest, OpenListTakesTheControlsColour) {
  Combo->SetStyle(csDropDownList);
  Combo->SetColor(clYellow);
  Form->Show();
  Combo->SetDroppedDown(true);
  TCustomListBox* L = Combo->DropDownList();
  const Integer H = L->ItemHeight();
  // The snapshot includes the list's one-pixel border, so the first row starts at 1, 1. More than
  // half of its pixels must have the background colour; the letters account for some of the rest.
  const TRect Row0 = Bounds(1, 1, L->ClientWidth(), H);
  auto Image = test::Snapshot(L);
  EXPECT_GT(CountPixels(Image.get(), Row0, ColorToRGB(clYellow)), Row0.Width() * H / 2);
  Combo->SetDroppedDown(false);
  // The colour changes while the list is closed, and the same list must show it when opened again.
  Combo->SetColor(clAqua);
  Combo->SetDroppedDown(true);
  Image = test::Snapshot(L);
  EXPECT_GT(CountPixels(Image.get(), Row0, ColorToRGB(clAqua)), Row0.Width() * H / 2);
}

TEST_F(ComboBoxTest, ClosedEnterGoesToTheFormThenToOnKeyDown) {
  auto* Default = make<TButton>(Bounds(250, 240, 75, 25));
  Default->OnClick = TNotifyEvent([this](TObject*) { Log.append("default button"); });
  Combo->OnKeyDown =
      TKeyEvent([this](TObject*, Word& Key, TShiftState) { Log.append("key " + QString::number(Key)); });
  for (TComboBoxStyle Style : {csDropDown, csDropDownList}) {
    SCOPED_TRACE(Style);
    Combo->SetStyle(Style);
    // Set anew for each style, because the second half of the round takes the default mark away
    // again.
    Default->SetDefault(true);
    showFocused();
    test::Key(VK_RETURN);
    // Having gone to the default button, Enter must not reach OnKeyDown as well. Without such a
    // button the handler gets it as "key 13", the code of VK_RETURN.
    EXPECT_EQ(Log, QStringList({"default button"}));
    Default->SetDefault(false);
    Log.clear();
    test::Key(VK_RETURN);
    EXPECT_EQ(Log, QStringList({"key 13"}));
  }
  // OnKeyDown can take a key from the combo box.
  Combo->OnKeyDown = TKeyEvent([](TObject*, Word& Key, TShiftState) { Key = 0; });
  // The handler sets Key to 0 through its reference, so the box sees no key: Alt+Down does not
  // open the list and Down chooses nothing.
  test::Key(VK_DOWN, {ssAlt});
  test::Key(VK_DOWN);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, ListClosesWithoutChoosing) {
  struct Case {
    const char* Name;
    // Takes the fixture as an argument, since the table's lambdas capture nothing and some need
    // the box, its button point or the other button.
    std::function<void(ComboBoxTest&)> Close;
  };
  const Case Cases[] = {
      {"Esc", [](ComboBoxTest&) { test::Key(VK_ESCAPE); }},
      {"F4 again", [](ComboBoxTest&) { test::Key(VK_F4); }},
      {"Alt+Up", [](ComboBoxTest&) { test::Key(VK_UP, {ssAlt}); }},
      {"the button again", [](ComboBoxTest& T) { test::Click(T.Combo, T.buttonPoint()); }},
      {"a click elsewhere", [](ComboBoxTest& T) { test::Click(T.Other, {5, 5}); }},
      {"the focus leaves", [](ComboBoxTest& T) { T.Other->SetFocus(); }},
      {"the application deactivates", [](ComboBoxTest&) { ActivateWindow(nullptr); }},
      {"the property", [](ComboBoxTest& T) { T.Combo->SetDroppedDown(false); }},
  };
  Combo->SetItemIndex(0);
  Form->Show();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Earlier cases leave the focus on the other button or the application inactive, so each round
    // shows the form and focuses the box again before emptying the log.
    Form->Show();
    Combo->SetFocus();
    Log.clear();
    test::Click(Combo, buttonPoint());
    ASSERT_TRUE(Combo->DroppedDown());
    // Moves the list from item 0 to item 1, so that a way of closing that wrongly chose the
    // highlighted row would change the index, the text and the log.
    test::Key(VK_DOWN);
    C.Close(*this);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_FALSE(Combo->DropDownList()->Visible());
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_EQ(Combo->Text(), "Alpha");
    // For the click elsewhere this also shows that the press is spent on closing the list: the
    // other button logs nothing.
    EXPECT_EQ(Log, QStringList({"dropdown", "closeup"}));
  }
}

// A click made on the form while the program was busy opening the list,
// where the list then showed, was made before the user saw it: it closes
// the list as a click outside does, and picks nothing.
TEST_F(ComboBoxTest, AClickMadeBeforeTheListShowedPicksNothing) {
  Combo->SetItemIndex(0);
  showFocused();
  TPoint Under;  // a row of the list to be, on the form
  Combo->OnDropDown = TNotifyEvent([&](TObject*) {
    Log.append("dropdown");
    Under = Combo->ClientToScreen({10, Combo->Height() + 2 * Combo->ItemHeight()});
    // At this moment the list is not on the screen yet, so the point two rows below the box must
    // still belong to the form; otherwise the click would not be the early one this test is about.
    ASSERT_EQ(WindowFromPoint(Under), Form->Handle());
    // Press and release are addressed to the form from inside the handler, before the list is
    // shown, though the list will cover that point a moment later.
    RouteMouse(Form->Handle(), TMouseAction::Down, Under, mbLeft, {});
    RouteMouse(Form->Handle(), TMouseAction::Up, Under, mbLeft, {});
  });
  test::Click(Combo, buttonPoint());
  // Input still waiting is handled before the checks, so that a late press could not close the
  // list or pick a row after them.
  ASSERT_TRUE(test::PumpUntilIdle());
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Log, QStringList({"dropdown", "closeup"}));
}

TEST_F(ComboBoxTest, LongListScrollsTheChosenItemIntoView) {
  Combo->SetStyle(csDropDownList);
  // Together with the fixture's four this makes 20 items, far more than the five rows shown, so
  // the list needs its scroll bar.
  for (int I = 0; I < 16; ++I) Combo->Items()->Add("more " + QString::number(I));
  Combo->SetDropDownCount(5);
  Combo->SetItemIndex(12);
  showFocused();
  Combo->SetDroppedDown(true);
  TCustomListBox* L = Combo->DropDownList();
  EXPECT_EQ(L->ClientHeight(), 5 * L->ItemHeight());
  // Five rows ending with item 12 start at 12 - 5 + 1 = 8.
  EXPECT_EQ(L->TopIndex(), 8) << "item 12 on the last row";
  // The list's scroll bar works while the list holds the capture, and the
  // list stays open.
  ASSERT_TRUE(GetWindowLong(L->Handle(), GWL_STYLE) & WS_VSCROLL);
  // The scroll bar lies outside the client area, so x goes 8 pixels past the client width, and y 3
  // hits the arrow at its top: one row up, from 8 to 7.
  test::Click(L, {L->ClientWidth() + 8, 3});
  EXPECT_EQ(L->TopIndex(), 7);
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_EQ(GetCapture(), L->Handle()) << "the bar left the capture with the list";
  // The wheel goes to the focused combo box, which hands it to the list.
  test::Wheel(Combo, {5, 5}, -120);
  // One wheel notch of 120 moves three rows, 7 to 10 and back to 7. The box's item stays 12, for
  // scrolling is not choosing.
  EXPECT_EQ(L->TopIndex(), 10);
  test::Wheel(Combo, {5, 5}, 120);
  EXPECT_EQ(L->TopIndex(), 7);
  EXPECT_EQ(Combo->ItemIndex(), 12);
  test::Click(L, listRow(0));
  // The top row shows item 7 after the scrolling, so a click on row 0 chooses 7 and not 0.
  EXPECT_EQ(Combo->ItemIndex(), 7);
  EXPECT_FALSE(Combo->DroppedDown());
}

TEST_F(ComboBoxTest, FacePaintsTheChosenItemHighlightedWhileFocused) {
  Combo->SetStyle(csDropDownList);
  Combo->Items()->Add("");  // chosen, it shows the highlight alone
  Combo->SetItemIndex(4);
  Form->Show();
  auto Image = test::Snapshot(Combo);
  // The inside of the face, clear of frame and button. With a box 150 wide and a scroll bar metric
  // of 17, the right edge is 150 - 2 - 17 - 2 = 129. As the chosen item is empty, every pixel here
  // must have the one background colour.
  const TRect Text = Rect(4, 4, Combo->Width() - 2 - GetSystemMetrics(SM_CXVSCROLL) - 2, Combo->Height() - 4);
  EXPECT_EQ(CountPixels(Image.get(), Text, ColorToRGB(clWindow)), Text.Width() * Text.Height());
  // The button: a raised face with the arrow in clBtnText.
  const TRect Button = Rect(Combo->Width() - 2 - GetSystemMetrics(SM_CXVSCROLL), 2, Combo->Width() - 2,
                            Combo->Height() - 2);
  // A third is enough, because the raised edges and the arrow take part of the button's area.
  EXPECT_GT(CountPixels(Image.get(), Button, ColorToRGB(clBtnFace)), Button.Width() * Button.Height() / 3);
  EXPECT_GT(CountPixels(Image.get(), Button, ColorToRGB(clBtnText)), 5);

  Combo->SetFocus();
  Image = test::Snapshot(Combo);
  EXPECT_EQ(CountPixels(Image.get(), Text, ColorToRGB(clHighlight)), Text.Width() * Text.Height());

  // The open list shows the chosen row in the highlight colours.
  Combo->SetItemIndex(1);
  Combo->SetDroppedDown(true);
  TCustomListBox* L = Combo->DropDownList();
  auto ListImage = test::Snapshot(L);
  const Integer H = L->ItemHeight();
  // Row 1 starts one row below the border's single pixel, at y = 1 + H.
  const TRect Row1 = Bounds(1, 1 + H, L->ClientWidth(), H);
  EXPECT_GT(CountPixels(ListImage.get(), Row1, ColorToRGB(clHighlight)), Row1.Width() * H / 2);
  EXPECT_GT(LightIn(ListImage.get(), Row1), 0);
  const TRect Row0 = Bounds(1, 1, L->ClientWidth(), H);
  EXPECT_EQ(CountPixels(ListImage.get(), Row0, ColorToRGB(clHighlight)), 0);
}

TEST_F(ComboBoxTest, TheEditableTextShowsTheColourAndTheDisabledLook) {
  Combo->SetColor(clYellow);
  Form->Show();
  const TRect Text = Rect(4, 4, Combo->Width() - 2 - GetSystemMetrics(SM_CXVSCROLL) - 2, Combo->Height() - 4);
  // Takes a new snapshot at each call, so it sees the state just set. The box has no text here,
  // which lets the test ask for the whole area in one colour.
  auto filled = [&](TColor Color) {
    auto Image = test::Snapshot(Combo);
    return CountPixels(Image.get(), Text, ColorToRGB(Color)) == Text.Width() * Text.Height();
  };
  EXPECT_TRUE(filled(clYellow));
  Combo->SetEnabled(false);
  EXPECT_TRUE(filled(clBtnFace)) << "the face's disabled look";
  Combo->SetEnabled(true);
  // Going to the list style and back replaces the inner edit, and the new one has to be given the
  // box's colour.
  Combo->SetStyle(csDropDownList);
  Combo->SetStyle(csDropDown);
  EXPECT_TRUE(filled(clYellow)) << "a new edit takes the colour too";
  Combo->SetColor(clAqua);
  EXPECT_TRUE(filled(clAqua));
}

// The client area shrinks inside the frame when the window is made, and
// again with a new frame: the edit follows and never covers the button.
TEST_F(ComboBoxTest, EditEndsWhereTheButtonBeginsWhateverTheFrame) {
  Form->Show();
  // The inner edit is the box's first child control. Its right edge must meet the button, which
  // takes one scroll bar width at the end of the client area.
  auto* Edit = static_cast<TWinControl*>(Combo->Controls(0));
  // Ends with true again so that the change from flat back to the thicker frame is tested, not
  // just the change away from it.
  for (bool Ctl3D : {true, false, true}) {
    SCOPED_TRACE(Ctl3D ? "Ctl3D" : "flat");
    Combo->SetCtl3D(Ctl3D);
    EXPECT_EQ(Edit->BoundsRect().Right, Combo->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL));
  }
}

// Which rows of Image inside its frame (2 pixels) and left of Right hold ink.
std::vector<bool> inkRows(TBitmap* Image, Integer Right) {
  std::vector<bool> Rows;
  // Looks at strips one pixel high, so entry 0 stands for image row 2, the first below the frame.
  for (Integer Y = 2; Y < Image->Height() - 2; ++Y) Rows.push_back(InkIn(Image, Rect(2, Y, Right, Y + 1)) > 0);
  return Rows;
}

// Beside an edit of the same font and height, both styles show their text
// on the same rows as the edit's, with either frame.
TEST_F(ComboBoxTest, TextSitsOnTheRowsOfAnEditsText) {
  auto* Edit = make<TEdit>(Bounds(170, 10, 150, Combo->Height()));
  // Capitals and letters reaching below the line give ink from the top of the text to its bottom,
  // so a shift by a single row shows in the comparison.
  Edit->SetText("Wg Hly");
  Combo->Items()->Add("Wg Hly");
  struct Case {
    TComboBoxStyle Style;
    bool Ctl3D;
    Integer FontHeight;
  } Cases[] = {{csDropDown, true, -11}, {csDropDownList, true, -11}, {csDropDown, true, -24},
               {csDropDownList, true, -24}, {csDropDown, false, -11}, {csDropDownList, false, -11}};
  Form->Show();
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(C.Style) << (C.Ctl3D ? ", Ctl3D" : ", flat") << ", font "
                                    << C.FontHeight);
    // The height is set on the form's font, which both controls are expected to follow, so edit
    // and box always show the same size.
    Form->Font()->SetHeight(C.FontHeight);
    Combo->SetStyle(C.Style);
    Combo->SetItemIndex(4);
    for (TWinControl* Control : {static_cast<TWinControl*>(Edit), static_cast<TWinControl*>(Combo)})
      Control->SetCtl3D(C.Ctl3D);
    Other->SetFocus();  // no caret and no highlight
    if (C.Ctl3D) {
      EXPECT_EQ(Combo->Height(), Edit->Height());
    }
    const auto EditImage = test::Snapshot(Edit);
    const auto ComboImage = test::Snapshot(Combo);
    const std::vector<bool> EditRows = inkRows(EditImage.get(), Edit->Width() - 2);
    const std::vector<bool> ComboRows =
        inkRows(ComboImage.get(), Combo->Width() - 2 - GetSystemMetrics(SM_CXVSCROLL));
    // The two heights are required to agree with the Ctl3D frame alone, so the comparison stops at
    // the shorter image.
    const Integer Rows = Integer(std::min(EditRows.size(), ComboRows.size()));
    EXPECT_EQ(std::vector<bool>(EditRows.begin(), EditRows.begin() + Rows),
              std::vector<bool>(ComboRows.begin(), ComboRows.begin() + Rows));
    // Two blank images would match as well. The edit must therefore have ink on more than half the
    // font height: over 5 rows for -11 and over 12 for -24.
    EXPECT_GT(std::count(EditRows.begin(), EditRows.end(), true), C.FontHeight / -2) << "the text shows";
  }
}

TEST_F(ComboBoxTest, HeightFollowsTheRowsAndTheFont) {
  const Integer Rows = Combo->ItemHeight();
  EXPECT_EQ(Combo->Height(), Rows + 8);
  // A height set by code does not last: the box returns to its row height plus 8, for instance 16
  // + 8 = 24. Only a new row height, as from the larger font below, changes it.
  Combo->SetHeight(60);
  EXPECT_EQ(Combo->Height(), Rows + 8);
  Combo->Font()->SetHeight(-24);
  EXPECT_GT(Combo->ItemHeight(), Rows);
  EXPECT_EQ(Combo->Height(), Combo->ItemHeight() + 8);
  EXPECT_EQ(Combo->DropDownList()->ItemHeight(), Combo->ItemHeight());
}

TEST_F(ComboBoxTest, EditGetsTheFocusAndTabPassesThroughInOneStep) {
  auto* Before = new TButton(Form);
  Before->SetParent(Form);
  // This button is created after the others, so the tab order is set explicitly to have one stop
  // before the box and one after it.
  Before->SetTabOrder(0);
  Combo->SetTabOrder(1);
  Other->SetTabOrder(2);
  Combo->OnEnter = TNotifyEvent([this](TObject*) { Log.append("enter"); });
  Combo->OnExit = TNotifyEvent([this](TObject*) { Log.append("exit"); });
  Form->Show();
  Before->SetFocus();
  test::Key(VK_TAB);
  EXPECT_TRUE(Combo->Focused());
  EXPECT_NE(GetFocus(), Combo->Handle()) << "the inner edit holds it";
  test::Key(VK_TAB);
  // One Tab leaves the box altogether; the box and its inner edit must not count as two stops.
  EXPECT_TRUE(Other->Focused());
  test::Key(VK_TAB, {ssShift});
  EXPECT_TRUE(Combo->Focused());
  test::Key(VK_TAB, {ssShift});
  EXPECT_TRUE(Before->Focused());
  EXPECT_EQ(GetEnumProp(Combo, "TabStop"), "True");
  // Focused by code or by a click, it hands the focus to its edit.
  Combo->SetFocus();
  EXPECT_NE(GetFocus(), Combo->Handle());
  EXPECT_TRUE(Combo->Focused());
  Other->SetFocus();
  test::Click(Combo, buttonPoint());
  EXPECT_TRUE(Combo->Focused());
  // Four arrivals and three departures, the last arrival by the click that also opens the list.
  // The focus passing between the box and its edit logs neither enter nor exit.
  EXPECT_EQ(Log, QStringList({"enter", "exit", "enter", "exit", "enter", "exit", "enter", "dropdown"}));
}

TEST_F(ComboBoxTest, ANewStyleKeepsTheFocusInTheComboBox) {
  showFocused();
  // The edit holding the focus goes away with this style, so the box itself has to take the focus
  // over.
  Combo->SetStyle(csDropDownList);
  EXPECT_EQ(GetFocus(), Combo->Handle()) << "the edit went, the focus stays";
  EXPECT_EQ(Form->ActiveControl(), Combo);
  Combo->SetStyle(csDropDown);
  test::Type("ab");
  EXPECT_EQ(Combo->Text(), "ab") << "typed into the new edit";
  EXPECT_EQ(Log, QStringList({"change a", "change ab"}));

  // An inactive form remembers the combo box, not the edit that went.
  Other->SetFocus();
  Combo->SetFocus();
  ActivateWindow(nullptr);
  // Makes sure that the form remembers the inner edit at this point; otherwise the style change
  // below would have nothing to replace.
  ASSERT_NE(Form->ActiveControl(), Combo);
  Combo->SetStyle(csDropDownList);
  EXPECT_EQ(Form->ActiveControl(), Combo);
  Form->Activate();
  EXPECT_EQ(GetFocus(), Combo->Handle());
}

TEST_F(ComboBoxTest, LoadingAppliesItemIndexAfterTheItems) {
  // A stored form gives ItemIndex and Text before the items.
  auto* Chosen = new TComboBox(Form);
  auto* Typed = new TComboBox(Form);
  BeginLoading(Form);
  // There are no items yet, so index 1 cannot be applied now. While loading it must be kept and
  // take effect in EndLoading, where it names "b".
  Chosen->SetItemIndex(1);
  Chosen->SetStyle(csDropDownList);
  Chosen->Items()->SetCommaText("a,b,c");
  Typed->SetText(QString::fromUtf8("не менять"));
  // The second item differs from the stored text in its first capital alone, so the match has to
  // ignore case beyond the Latin letters too.
  Typed->Items()->SetCommaText(QString::fromUtf8("добавить,\"Не менять\""));
  EndLoading(Form);
  EXPECT_EQ(Chosen->ItemIndex(), 1);
  EXPECT_EQ(Chosen->Text(), "b");
  EXPECT_EQ(Typed->Text(), QString::fromUtf8("не менять")) << "the stored text stays as it is";
  EXPECT_EQ(Typed->ItemIndex(), 1) << "and names its item";
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(ComboBoxTest, FreedWhileOpenClosesQuietly) {
  showFocused();
  Combo->SetDroppedDown(true);
  TCustomListBox* L = Combo->DropDownList();
  // The open list holds the mouse capture. Freeing the box must release it, or the capture would
  // stay with a window that is gone.
  ASSERT_EQ(GetCapture(), L->Handle());
  // With the dropdown entry removed, anything logged later would come from Free, which must not
  // even report a closeup.
  Log.clear();
  Combo->Free();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
}

TEST_F(ComboBoxTest, ItemsChangedWhileOpenMoveTheChosenItemWithThem) {
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(2);
  showFocused();
  Combo->SetDroppedDown(true);
  // Alpha goes from above the chosen item, so Gamma moves from 2 to 1. The Esc below must then
  // keep 1 and not bring back the index from when the list opened.
  Combo->Items()->Delete(0);
  EXPECT_EQ(Combo->ItemIndex(), 1) << "Gamma moved up";
  EXPECT_EQ(Combo->Text(), "Gamma");
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Gamma");

  Combo->SetDroppedDown(true);
  // With no items left there is nothing for Esc to return to, so index and text stay empty.
  Combo->Items()->Clear();
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "");
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, OnCloseUpMayChangeTheItemsBeforeTheChoiceApplies) {
  struct Case {
    const char* Name;
    std::function<void(TStrings*)> Change;
    Integer Index;        // afterwards
    const char* Text;     // csDropDownList's
    const char* EditText; // csDropDown's
    QStringList Events;
  };
  // Gamma is chosen with Enter while Alpha was the item.
  const Case Cases[] = {
      {"an item above goes", [](TStrings* S) { S->Delete(0); }, 1, "Gamma", "Gamma", chosen("Gamma")},
      {"an item comes above", [](TStrings* S) { S->Insert(0, "Zeta"); }, 3, "Gamma", "Gamma", chosen("Gamma")},
      {"the chosen item goes", [](TStrings* S) { S->Delete(2); }, 0, "Alpha", "Alpha", {}},
      {"all go", [](TStrings* S) { S->Clear(); }, -1, "", "Alpha", {}},
  };
  for (TComboBoxStyle Style : {csDropDownList, csDropDown})
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Name);
      SCOPED_TRACE(Style);
      Combo->SetStyle(Style);
      // Puts back the items that the handler of the round before removed or added.
      Combo->Items()->SetCommaText("Alpha,Beta,Gamma,Delta");
      Combo->SetItemIndex(0);
      // Replaces the fixture's handler, so no "closeup" is logged and the log holds just the
      // events of the choice. The handler changes the items after Enter has picked Gamma at 2 but
      // before the choice applies, so the choice must follow the item: to 1 after the deletion
      // above it, to 3 after the insertion.
      Combo->OnCloseUp = TNotifyEvent([&](TObject*) { C.Change(Combo->Items()); });
      showFocused();
      Combo->SetDroppedDown(true);
      Log.clear();
      test::Key(VK_DOWN);
      test::Key(VK_DOWN);
      test::Key(VK_RETURN);
      EXPECT_EQ(Combo->ItemIndex(), C.Index);
      // The styles differ when all items go: the list style has no text without an item, while the
      // edit keeps "Alpha" as text of its own.
      EXPECT_EQ(Combo->Text(), Style == csDropDown ? C.EditText : C.Text);
      EXPECT_EQ(Log, C.Events);
    }
}

TEST_F(ComboBoxTest, PublishesItsProperties) {
  EXPECT_EQ(GetEnumProp(Combo, "Style"), "csDropDown");
  EXPECT_EQ(GetOrdProp(Combo, "DropDownCount"), 8);
  EXPECT_EQ(GetOrdProp(Combo, "ItemIndex"), -1);
  EXPECT_EQ(GetObjectProp(Combo, "Items"), Combo->Items());
  EXPECT_TRUE(IsPublishedProp(Combo, "OnSelect"));
  EXPECT_TRUE(IsPublishedProp(Combo, "OnCloseUp"));
  // Until a dropped width is set, the property reads as the box's own width.
  EXPECT_EQ(Combo->DroppedWidth(), Combo->Width());
  Combo->SetDroppedWidth(300);
  EXPECT_EQ(Combo->DroppedWidth(), 300);
}

}  // namespace
