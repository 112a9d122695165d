/*
 * Exercises menus from their text forms up to real Qt menus: shortcut and access-key texts, the
 * item tree with its change notices, clicks and actions, popup menus, and the routing of shortcut
 * keys through a form. No user is present, so a test installs a menu responder; it receives the
 * request with the built QMenu and returns the item to click, or null for a cancel. Popup and
 * OpenItem run the whole exchange before they return, which lets a test check the outcome on the
 * next line. The fixtures hand nearly everything to one owner component or form, whose free ends
 * the test.
 */
#include "platform/ui/windowing/menus.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/controls.h"
#include "tests/platform/ui/formfixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <vector>

namespace {

using namespace gdi;

// ---------------------------------------------------------------------------
// shortcut texts

TEST(ShortCutText, NamesKeysAndModifiers) {
  struct Case {
    const char* Text;
    // A shortcut is a virtual key code plus modifier bits. 16449 is 16384 for Ctrl plus 65 for
    // 'A', 32776 is 32768 for Alt plus 8 for Backspace, and 32808 is the same Alt bit plus 40 for
    // Down.
    TShortCut ShortCut;
  } Cases[] = {
      {"F2", VK_F2},
      {"Ctrl+A", 16449},
      {"Alt+BkSp", 32776},
      {"Ins", VK_INSERT},
      {"Alt+X", scAlt | 'X'},
      {"Alt+Down", 32808},
      {"Shift+Ctrl+Del", scShift | scCtrl | VK_DELETE},
      {"Shift+Ctrl+Alt+F12", scShift | scCtrl | scAlt | VK_F12},
      {"F24", VK_F24},
      {"0", '0'},
      {"Num 5", VK_NUMPAD5},
      {"Num +", VK_ADD},
      {"Enter", VK_RETURN},
      {"Esc", VK_ESCAPE},
      {"PgDn", VK_NEXT},
      {"Space", VK_SPACE},
      {"Ctrl+=", scCtrl | VK_OEM_PLUS},
  };
  // Each row is checked in both directions, so its text must be the exact form that ShortCutToText
  // writes, with the modifiers in the order Shift, Ctrl, Alt.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ShortCutToText(C.ShortCut), QString::fromLatin1(C.Text));
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(C.Text)), C.ShortCut);
  }
  EXPECT_EQ(ShortCut(VK_DOWN, {ssAlt}), 32808);
}

// The access keys a menu shows: marked ones are kept and reserved, the rest
// take the first letter or digit still free, whatever its case or script.
TEST(AccessKeys, MarkedOnesStayTheOthersTakeTheFirstFreeLetter) {
  struct Case {
    const char* Name;
    std::vector<const char*> Captions;
    // How a row works out: in the first one File takes F and Edit takes E, so Find finds F gone
    // and marks its i. In "nothing left" the a and b are both used up by the time "BA" comes, and
    // it stays unmarked.
    QStringList Shown;
  } const Cases[] = {
      {"first letters", {"File", "Edit", "Find"}, {"&File", "&Edit", "F&ind"}},
      {"a marked key is reserved first", {"Format", "&File"}, {"F&ormat", "&File"}},
      {"case does not matter", {"Sample", "stop"}, {"&Sample", "s&top"}},
      {"blanks and signs are skipped", {"- 1 x", "? Help"}, {"- &1 x", "? &Help"}},
      {"a literal ampersand is no mark", {"&&Go", "G&&o"}, {"&&&Go", "G&&&o"}},
      {"Cyrillic", {"Выход", "Вид"}, {"&Выход", "В&ид"}},
      {"nothing left", {"Ab", "ab", "BA"}, {"&Ab", "a&b", "BA"}},
      {"lines stay lines", {"Open", "-", "Close"}, {"&Open", "-", "&Close"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Owner = new TComponent(nullptr);
    std::vector<TMenuItem*> Items;
    for (const char* Caption : C.Captions) {
      Items.push_back(new TMenuItem(Owner));
      // The captions hold Cyrillic letters, so they are read as UTF-8; the Latin-1 conversion used
      // for the shortcut texts would garble them.
      Items.back()->SetCaption(QString::fromUtf8(Caption));
    }
    // The result has one caption per item, in the order of Items. It is returned and not written
    // back, which the loop below checks against the original captions.
    const std::vector<String> Shown = AccessKeyCaptions(Items);
    EXPECT_EQ(QStringList(Shown.begin(), Shown.end()), C.Shown);
    for (std::size_t I = 0; I < Items.size(); ++I)
      EXPECT_EQ(Items[I]->Caption(), QString::fromUtf8(C.Captions[I])) << "the item's caption stays";
    Owner->Free();
  }
}

TEST(ShortCutText, ParsingIgnoresCaseAndRejectsUnknownNames) {
  EXPECT_EQ(TextToShortCut("ctrl+a"), 16449);
  EXPECT_EQ(TextToShortCut("ALT+bksp"), 32776);
  // Modifiers are read in any order, although the text written for the same shortcut puts Ctrl
  // before Alt.
  EXPECT_EQ(TextToShortCut("Alt+Ctrl+A"), scAlt | scCtrl | 'A');
  // Zero stands for no shortcut. A modifier without a key gives zero as well, not the bare Ctrl
  // bit.
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut(""), 0);
  EXPECT_EQ(TextToShortCut("Ctrl+Foo"), 0);
  // F24 is the last function key with a name, as the table in the first test shows, so F25 is as
  // unknown as Foo.
  EXPECT_EQ(TextToShortCut("F25"), 0);
  // A key without a name has no text, whatever the modifiers.
  EXPECT_EQ(ShortCutToText(scCtrl | 0x07), "");
  EXPECT_EQ(ShortCutToText(0), "");
}

// ---------------------------------------------------------------------------
// the item tree

class MenuTree : public ::testing::Test {
protected:
  // The owner frees the items and menus a test created, including those that were never put in a
  // tree or were detached from one.
  void TearDown() override { Owner->Free(); }

  // The new item has an owner but no parent yet. Ownership decides who frees it, and only Add or
  // Insert gives it a place in a tree.
  TMenuItem* NewItem(const String& Caption, TComponent* ItemOwner = nullptr) {
    auto* Item = new TMenuItem(ItemOwner ? ItemOwner : Owner);
    Item->SetCaption(Caption);
    return Item;
  }

  // A popup menu of MenuOwner's, counting its changes in Changes, with a
  // submenu of one item, all owned by MenuOwner.
  TPopupMenu* NewCountedMenu(TComponent* MenuOwner) {
    auto* Menu = new TPopupMenu(MenuOwner);
    // Set before the tree is filled, so the two Adds that follow count as changes unless the owner
    // is loading.
    Menu->OnChange = [this](TObject*) { ++Changes; };
    TMenuItem* Sub = NewItem("sub", MenuOwner);
    Menu->Items()->Add(Sub);
    Sub->Add(NewItem("leaf", MenuOwner));
    return Menu;
  }

  // Lists the direct children only, in menu order, without descending into submenus.
  QStringList Captions(TMenuItem* Parent) {
    QStringList L;
    for (Integer I = 0; I < Parent->Count(); ++I) L.append(Parent->Items(I)->Caption());
    return L;
  }

  TComponent* Owner = new TComponent(nullptr);
  // Outlives the owner's free in TearDown, which may still reach handlers.
  int Changes = 0;
};

TEST_F(MenuTree, AddInsertMoveAndDetach) {
  TMenuItem* Root = NewItem("root");
  TMenuItem* A = NewItem("&Open");
  TMenuItem* B = NewItem("-");
  TMenuItem* C = NewItem("E&xit");
  Root->Add({A, C});
  // The index is the position the new item takes: A and C stand at 0 and 1, so B lands between
  // them and C moves to 2.
  Root->Insert(1, B);
  EXPECT_EQ(Captions(Root), QStringList({"&Open", "-", "E&xit"}));
  EXPECT_EQ(B->Parent(), Root);
  EXPECT_EQ(C->MenuIndex(), 2);
  EXPECT_TRUE(B->IsLine());

  // An index out of range is no error here, unlike in Insert: -5 becomes 0, and 99 below becomes
  // the last place, 2.
  C->SetMenuIndex(-5);  // clamped
  EXPECT_EQ(Captions(Root), QStringList({"E&xit", "&Open", "-"}));
  C->SetMenuIndex(99);
  EXPECT_EQ(Captions(Root), QStringList({"&Open", "-", "E&xit"}));

  // Find compares captions without regard to case or the access-key mark, so "exit" and "E&xit"
  // both find the same item.
  EXPECT_EQ(Root->Find("exit"), C);
  EXPECT_EQ(Root->Find("E&xit"), C);
  EXPECT_EQ(Root->Find("Close"), nullptr);

  // Delete and Remove detach without freeing.
  Root->Delete(1);
  Root->Remove(A);
  EXPECT_EQ(Captions(Root), QStringList({"E&xit"}));
  EXPECT_EQ(A->Parent(), nullptr);
  EXPECT_EQ(A->MenuIndex(), -1);
  // Root, A, B and C all still belong to Owner, though two of them have left the tree.
  EXPECT_EQ(Owner->ComponentCount(), 4);
}

TEST_F(MenuTree, BadIndexesAndReinsertRaise) {
  TMenuItem* Root = NewItem("root");
  TMenuItem* A = NewItem("a");
  Root->Add(A);
  EXPECT_RAISES(Root->Add(A), EMenuError, "Menu inserted twice");
  TMenuItem* B = NewItem("b");
  // With one child, the places to insert at are 0 and 1, so 2 is the first bad index. Items and
  // Delete need an existing child, so for them 1 is already too high.
  EXPECT_RAISES(Root->Insert(2, B), EMenuError, "Menu index out of range");
  EXPECT_RAISES(Root->Insert(-1, NewItem("c")), EMenuError, "Menu index out of range");
  EXPECT_RAISES(Root->Items(1), EMenuError, "Menu index out of range");
  EXPECT_RAISES(Root->Delete(1), EMenuError, "Menu index out of range");
  EXPECT_RAISES(Root->Remove(NewItem("d")), EMenuError, "Sub-menu is not in menu");
  // None of the failed calls changed the tree. The items they were given remain with Owner, which
  // frees them in TearDown.
  EXPECT_EQ(Root->Count(), 1);
}

TEST_F(MenuTree, FreeingAnItemFreesItsChildrenAndLeavesItsParent) {
  TMenuItem* Root = NewItem("root");
  TMenuItem* Sub = NewItem("sub");
  Root->Add(Sub);
  Sub->Add({NewItem("a"), NewItem("b")});
  Sub->Items(0)->Add(NewItem("deep"));
  // The five are root, sub, a, b and deep. Freeing sub takes its whole branch along, grandchild
  // included, and leaves only root.
  EXPECT_EQ(Owner->ComponentCount(), 5);
  Sub->Free();
  EXPECT_EQ(Root->Count(), 0);
  EXPECT_EQ(Owner->ComponentCount(), 1);

  Root->Add({NewItem("x"), NewItem("y")});
  // Clear frees the children, where Delete and Remove only detach them; the component count falls
  // back to root alone.
  Root->Clear();
  EXPECT_EQ(Root->Count(), 0);
  EXPECT_EQ(Owner->ComponentCount(), 1);
}

TEST_F(MenuTree, ChangesReachTheMenu) {
  auto* Menu = new TPopupMenu(Owner);
  Menu->OnChange = [this](TObject*) { ++Changes; };
  TMenuItem* Sub = NewItem("sub");
  Menu->Items()->Add(Sub);
  TMenuItem* Leaf = NewItem("leaf");
  Sub->Add(Leaf);
  EXPECT_EQ(Leaf->GetParentMenu(), Menu);
  // One notice for adding sub to the menu and one for adding leaf to sub, so a change deeper in
  // the tree reaches the menu too.
  EXPECT_EQ(Changes, 2);
  Leaf->SetEnabled(false);
  Leaf->SetEnabled(false);  // unchanged: no notice
  Leaf->SetCaption("Leaf");
  // Two more: one for the first SetEnabled and one for the caption, which differs from the old one
  // only in case.
  EXPECT_EQ(Changes, 4);
  Sub->Remove(Leaf);
  EXPECT_EQ(Leaf->GetParentMenu(), nullptr);
  EXPECT_EQ(Changes, 5);
}

// Handlers see a menu only while it is whole: one being read from a stream
// or freed, with its owner or alone, reports no change.
TEST_F(MenuTree, AMenuBeingReadOrFreedReportsNoChange) {
  struct Case {
    const char* Name;
    // Each row builds its own menu under MenuOwner and must free that owner itself, because the
    // loop below does not.
    std::function<void(TComponent* MenuOwner)> Run;  // frees MenuOwner
    int Changes;
  } Cases[] = {
      {"read from a stream, then changed once",
       [this](TComponent* O) {
         // Loading starts before the menu exists, so neither its building nor the first caption
         // change is reported. Only the change after EndLoading counts, hence the expected 1.
         BeginLoading(O);
         TPopupMenu* Menu = NewCountedMenu(O);
         Menu->Items()->Items(0)->SetCaption("Sub");
         EndLoading(O);
         Menu->Items()->Items(0)->SetCaption("Sub menu");
         O->Free();
       },
       1},
      {"freed with its owner",
       [this](TComponent* O) {
         NewCountedMenu(O);
         // Building the menu reported two changes. The count starts again here so that only what
         // the free reports is left.
         Changes = 0;
         O->Free();
       },
       0},
      {"freed alone",
       [this](TComponent* O) {
         TPopupMenu* Menu = NewCountedMenu(O);
         Changes = 0;
         // The menu goes while its owner still lives; the owner then frees whatever it still has.
         Menu->Free();
         O->Free();
       },
       0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Changes = 0;
    C.Run(new TComponent(nullptr));
    EXPECT_EQ(Changes, C.Changes);
  }
}

// ---------------------------------------------------------------------------
// Click

struct TClickLog : TObject {
  QStringList Log;
  // The cast is unchecked, so this handler may only be attached to menu items, just as Execute may
  // only be attached to actions.
  void Click(TObject* Sender) { Log.append("click " + static_cast<TMenuItem*>(Sender)->Caption()); }
  void Execute(TObject* Sender) {
    auto* A = static_cast<TBasicAction*>(Sender);
    // Logs the name of the component that triggered the action, which is known only while the
    // action runs; "-" means there was none.
    Log.append("execute " + (A->ActionComponent() ? A->ActionComponent()->Name() : String("-")));
  }
};

TEST_F(MenuTree, AutoCheckRadioItemsKeepOneCheckedPerGroup) {
  TMenuItem* Root = NewItem("root");
  std::vector<TMenuItem*> Items;
  for (int I = 0; I < 4; ++I) {
    TMenuItem* Item = NewItem(QString::number(I));
    Item->SetAutoCheck(true);
    Item->SetRadioItem(true);
    // Items 0 to 2 share group 1 and item 3 is alone in group 2, so a click in one group must
    // leave the other as it is.
    Item->SetGroupIndex(I < 3 ? 1 : 2);
    Root->Add(Item);
    Items.push_back(Item);
  }
  // Item 3 is checked first and keeps its check. Item 0 is then checked and loses its check to
  // item 2 of the same group, which leaves "..xx".
  Items[3]->Click();
  Items[0]->Click();
  Items[2]->Click();
  auto checked = [&] {
    QString S;
    for (TMenuItem* I : Items) S += I->Checked() ? u'x' : u'.';
    return S;
  };
  EXPECT_EQ(checked(), "..xx");
  // A plain AutoCheck item toggles back and forth; a disabled one does nothing.
  TMenuItem* Plain = NewItem("plain");
  // Without RadioItem a second click clears the check again, where a radio item gives way only to
  // another of its group.
  Plain->SetAutoCheck(true);
  Plain->Click();
  EXPECT_TRUE(Plain->Checked());
  Plain->Click();
  EXPECT_FALSE(Plain->Checked());
  Plain->SetEnabled(false);
  Plain->Click();
  EXPECT_FALSE(Plain->Checked());
}

TEST_F(MenuTree, OnClickOrTheActionRuns) {
  TClickLog L;
  auto* Act = new TAction(Owner);
  Act->SetOnExecute(TNotifyEvent(&L, &TClickLog::Execute));

  // OnClick alone.
  TMenuItem* Plain = NewItem("plain");
  Plain->OnClick = TNotifyEvent(&L, &TClickLog::Click);
  Plain->Click();
  // The action alone: linking copies OnExecute, so the action runs, with the
  // item as its ActionComponent while it runs.
  TMenuItem* Linked = NewItem("linked");
  // The log identifies the item that ran the action by its name, not its caption, so the name has
  // to be set.
  Linked->SetName("mnLinked");
  Linked->SetAction(Act);
  Linked->Click();
  // The action component is reset once the click is over, so a later run of the action cannot
  // mistake this item for its source.
  EXPECT_EQ(Act->ActionComponent(), nullptr);
  // An OnClick of its own wins over the action.
  TMenuItem* Own = NewItem("own");
  Own->SetAction(Act);
  Own->SetCaption("own");  // linking copied the action's empty caption
  Own->OnClick = TNotifyEvent(&L, &TClickLog::Click);
  Own->Click();
  // A disabled item runs nothing.
  Plain->SetEnabled(false);
  Plain->Click();
  // Three entries for four clicks: the last click on the disabled item adds none.
  EXPECT_EQ(L.Log, QStringList({"click plain", "execute mnLinked", "click own"}));
}

// ---------------------------------------------------------------------------
// popup menus

class PopupTest : public ::testing::Test {
protected:
  void SetUp() override {
    // each test installs the menu responder it needs
    Menus.Install(SetMenuResponder, TMenuResponder());
    Menu = new TPopupMenu(Owner);
    for (const char* C : {"&Copy", "-", "&Sort"}) {
      auto* Item = new TMenuItem(Owner);
      Item->SetCaption(C);
      Menu->Items()->Add(Item);
    }
    // The third item, "&Sort", becomes a submenu once the two radio items below are added. They
    // keep the default group index, so checking one clears the other.
    Sort = Menu->Items()->Items(2);
    for (const char* C : {"By &title", "By &year"}) {
      auto* Item = new TMenuItem(Owner);
      Item->SetCaption(C);
      Item->SetAutoCheck(true);
      Item->SetRadioItem(true);
      Sort->Add(Item);
    }
  }
  // The responder is withdrawn before the menus are freed, since a test's lambda refers to locals
  // that are gone by now.
  void TearDown() override {
    Menus.Restore();
    Owner->Free();
  }

  TComponent* Owner = new TComponent(nullptr);
  TPopupMenu* Menu;
  TMenuItem* Sort;
  TSeamScope Menus;
};

TEST_F(PopupTest, OnPopupShapesTheBuiltMenuAndTheChosenClickRunsBeforeReturn) {
  TMenuItem* Copy = Menu->Items()->Items(0);
  Copy->SetShortCut(TextToShortCut("Ctrl+C"));
  // OnPopup runs before the Qt menu is built, so what it changes in the tree already shows in this
  // popup: Copy appears switched off.
  Menu->OnPopup = [&](TObject*) { Copy->SetEnabled(false); };
  bool Clicked = false;
  Sort->Items(1)->OnClick = [&](TObject*) { Clicked = true; };
  QStringList Shown;
  // Called in place of a user, with the Qt menu already built. The item returned is the one Popup
  // clicks.
  SetMenuResponder([&](const TMenuRequest& R) {
    EXPECT_EQ(R.Menu, Menu);
    EXPECT_EQ(R.Point, (TPoint{40, 50}));
    for (QAction* A : R.QtMenu->actions())
      Shown.append(A->isSeparator() ? "-" : A->text() + (A->isEnabled() ? "" : " (off)"));
    QMenu* Sub = R.QtMenu->actions()[2]->menu();
    EXPECT_TRUE(Sub && Sub->actions()[1]->isCheckable());
    return Sort->Items(1);
  });
  Menu->Popup(40, 50);
  EXPECT_TRUE(Clicked);
  // The shortcut text follows the caption after a tab, which Qt menus show as a column of its own.
  EXPECT_EQ(Shown, QStringList({"&Copy\tCtrl+C (off)", "-", "&Sort"}));
  EXPECT_TRUE(Sort->Items(1)->Checked());

  // The next popup is built again from the tree as it is then.
  SetMenuResponder([&](const TMenuRequest& R) {
    // The earlier choice went to the item tree, and the new Qt menu takes its check mark from
    // there.
    EXPECT_EQ(R.QtMenu->actions()[2]->menu()->actions()[1]->isChecked(), true);
    return Sort->Items(0);
  });
  Menu->Popup(0, 0);
  EXPECT_TRUE(Sort->Items(0)->Checked());
  EXPECT_FALSE(Sort->Items(1)->Checked());
}

TEST_F(PopupTest, LinesAtTheEndsOrDoubledAreDroppedUnlessManual) {
  // With both lines added, the menu reads Copy, line, line, Sort, line.
  auto* Line = new TMenuItem(Owner);
  Line->SetCaption("-");
  Menu->Items()->Add(Line);  // trailing
  auto* Line2 = new TMenuItem(Owner);
  Line2->SetCaption("-");
  Menu->Items()->Insert(1, Line2);  // doubled
  QStringList Shown;
  SetMenuResponder([&](const TMenuRequest& R) {
    QString S;
    for (QAction* A : R.QtMenu->actions()) S += A->isSeparator() ? u'-' : u'x';
    Shown.append(S);
    return nullptr;
  });
  // The doubled lines become one and the trailing one goes, giving "x-x". With Copy hidden, the
  // lines before Sort lead the menu and go as well, giving "x"; the manual setting then keeps them
  // all, giving "--x-".
  Menu->Popup(0, 0);
  Menu->Items()->Items(0)->SetVisible(false);  // now the lines lead
  Menu->Popup(0, 0);
  Menu->SetAutoLineReduction(maManual);
  Menu->Popup(0, 0);
  // An item's own flag wins over the menu's.
  Menu->SetAutoLineReduction(maAutomatic);
  Menu->Items()->Items(1)->SetAutoLineReduction(maManual);  // a line's flag is about its children
  Menu->Popup(0, 0);
  EXPECT_EQ(Shown, QStringList({"x-x", "x", "--x-", "x"}));
}

TEST_F(PopupTest, IconsComeFromTheNearestImageList) {
  // Makes a list with a single plain 16 by 16 image, so index 0 is its only valid index and the
  // colour tells which list an icon came from.
  auto list = [&](QColor Colour) {
    auto* L = new TCustomImageList(Owner);
    QImage Img(16, 16, QImage::Format_RGB32);
    Img.fill(Colour);
    TBitmap B;
    B.SetImage(Img);
    L->Add(&B, nullptr);
    return L;
  };
  Menu->SetImages(list(Qt::red));
  // These images serve the children of Sort. Sort itself would draw from the menu's list, but has
  // no image index and so shows no icon.
  Sort->SetSubMenuImages(list(Qt::blue));
  Menu->Items()->Items(0)->SetImageIndex(0);
  Sort->Items(0)->SetImageIndex(0);
  Sort->Items(1)->SetImageIndex(1);  // no such image
  // Samples a pixel in the middle of the icon, which is enough to tell the plain colours apart.
  auto centre = [](QAction* A) { return A->icon().pixmap(16, 16).toImage().pixelColor(8, 8); };
  SetMenuResponder([&](const TMenuRequest& R) {
    EXPECT_EQ(centre(R.QtMenu->actions()[0]), QColor(Qt::red));
    EXPECT_TRUE(R.QtMenu->actions()[2]->icon().isNull());
    QMenu* Sub = R.QtMenu->actions()[2]->menu();
    EXPECT_EQ(centre(Sub->actions()[0]), QColor(Qt::blue));
    EXPECT_TRUE(Sub->actions()[1]->icon().isNull());
    return nullptr;
  });
  Menu->Popup(0, 0);
}

TEST_F(PopupTest, CancelClicksNothingAndHiddenItemsAreLeftOut) {
  Menu->Items()->Items(1)->SetVisible(false);
  int Actions = 0;
  SetMenuResponder([&](const TMenuRequest& R) {
    Actions = int(R.QtMenu->actions().size());
    return nullptr;
  });
  Menu->Popup(0, 0);
  // Three items less the hidden line. The line is left out because it is invisible, not through
  // line reduction, as it stands between two visible items.
  EXPECT_EQ(Actions, 2);
  EXPECT_FALSE(Sort->Items(0)->Checked());
  EXPECT_FALSE(Sort->Items(1)->Checked());
}

TEST_F(PopupTest, WithoutResponderOffscreenRaisesInsteadOfWaiting) {
  Menu->SetName("pmGrid");
  // With no responder and no user a popup would wait forever, so it raises at once, and the
  // message carries the name of the menu at fault.
  EXPECT_RAISES(Menu->Popup(0, 0), EUnansweredModal, "Popup menu pmGrid opened without a menu responder");
}

TEST_F(PopupTest, RightClickOverTheControlPopsItsMenu) {
  auto* Form = new TForm(Owner);
  Form->SetBounds(100, 100, 200, 150);
  auto* Panel = new TCustomControl(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(10, 10, 80, 60);
  Panel->SetPopupMenu(Menu);
  Form->Show();
  std::vector<TMenuRequest> Requests;
  SetMenuResponder([&](const TMenuRequest& R) {
    Requests.push_back(R);
    return nullptr;
  });
  test::Click(Panel, {5, 6}, mbRight);
  ASSERT_EQ(Requests.size(), 1u);
  // The click is given in the panel's client coordinates, while the request carries screen
  // coordinates.
  EXPECT_EQ(Requests[0].Point, Panel->ClientToScreen({5, 6}));
  EXPECT_EQ(Menu->PopupComponent(), Panel);
  // From the keyboard: no point, the menu comes at the client origin.
  EXPECT_EQ(Panel->Perform(WM_CONTEXTMENU, 0, PointToLParam(TPoint{-1, -1})), 1);
  // Windows sends the point (-1, -1) when the context menu is asked for from the keyboard. The
  // result of 1 above says that the panel handled the message.
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[1].Point, Panel->ClientToScreen({0, 0}));

  // AutoPopup off: the message goes on and nothing pops up.
  Menu->SetAutoPopup(false);
  test::Click(Panel, {5, 6}, mbRight);
  EXPECT_EQ(Requests.size(), 2u);

  // A freed menu is forgotten by the control.
  Menu->Free();
  // The control must not keep a pointer to the freed menu, or its next right click would use it.
  EXPECT_EQ(Panel->PopupMenu(), nullptr);
  Form->Free();
  test::ResetUi();
}

// ---------------------------------------------------------------------------
// shortcut dispatch through the key routing

// A windowed control that logs the keys it sees.
class TEditLike : public TCustomControl {
  RTL_CLASS(TEditLike, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  QStringList Keys;

protected:
  // Logs the key in the form ShortCutToText gives, such as "Ctrl+B", and leaves Key unchanged.
  void KeyDown(Word& Key, TShiftState Shift) override { Keys.append(ShortCutToText(ShortCut(Key, Shift))); }
};

class ShortCutDispatch : public FormFixture {
protected:
  ShortCutDispatch() : FormFixture(NoClipboard, Bounds(0, 0, 300, 200)) {}
  void SetUp() override {
    // The base set-up goes first because it provides the Form that the menu, the edit control and
    // the items below all need.
    FormFixture::SetUp();
    Bar = new TMainMenu(Form);
    Edit = make<TEditLike>(Bounds(10, 10, 100, 40));
    Form->SetMenu(Bar);
    File = Item(Bar->Items(), "&File");
    SelectAll = Item(File, "Co&morbidity", TextToShortCut("Ctrl+A"));
    Form->Show();
    // Focus goes to the edit once the form is shown. The key tests rely on this: a key that no
    // menu takes has to end up in its log.
    Edit->SetFocus();
    // each test installs the menu responder it needs
    Menus.Install(SetMenuResponder, TMenuResponder());
  }
  void TearDown() override {
    Menus.Restore();
    FormFixture::TearDown();
  }

  // A click on the item appends its caption to Ran, which is how the tests see what ran and in
  // what order. A Key of 0 means no shortcut.
  TMenuItem* Item(TMenuItem* Parent, const String& Caption, TShortCut Key = 0) {
    return AddLoggingItem(Form, Parent, Caption, Key, Ran);
  }

public:
  // The recent-files pattern: a bar item's OnClick builds the menu anew.
  void rebuildMenu(TObject*) {
    Ran.append("rebuild");
    // Clear frees the very item whose OnClick is running, so nothing below may touch the old item,
    // and File is pointed at the new one.
    Bar->Items()->Clear();
    File = Item(Bar->Items(), "&File");
    File->OnClick = TNotifyEvent(this, &ShortCutDispatch::rebuildMenu);
    Item(File, "recent.txt");
  }
  void freeMenu(TObject*) { Bar->Free(); }

protected:

  TMainMenu* Bar;
  TEditLike* Edit;
  TMenuItem* File;
  TMenuItem* SelectAll;
  QStringList Ran;
  TSeamScope Menus;
};

TEST_F(ShortCutDispatch, TheMainMenuTakesTheKeyBeforeTheFocusedControl) {
  test::Key('A', {ssCtrl});
  EXPECT_EQ(Ran, QStringList({"Co&morbidity"}));
  // Only entries that contain the letter count here, so it does not matter what the modifier's own
  // key press logs.
  EXPECT_TRUE(Edit->Keys.filter("A").isEmpty());
  // Alt keys arrive as system keys.
  Item(File, "E&xit", TextToShortCut("Alt+X"));
  Item(File, "Back", TextToShortCut("Alt+BkSp"));
  test::Key('X', {ssAlt});
  test::Key(VK_BACK, {ssAlt});
  EXPECT_EQ(Ran, QStringList({"Co&morbidity", "E&xit", "Back"}));
  // Other keys reach the control.
  test::Key('B', {ssCtrl});
  EXPECT_EQ(Edit->Keys.filter("B"), QStringList({"Ctrl+B"}));
}

TEST_F(ShortCutDispatch, ADisabledMatchConsumesTheKeyUnlessAnEnabledOneRuns) {
  File->SetEnabled(false);  // the parent disables its item
  test::Key('A', {ssCtrl});
  EXPECT_TRUE(Ran.isEmpty());
  EXPECT_TRUE(Edit->Keys.filter("A").isEmpty());
  // The search does not stop at the disabled match in the File menu: it goes on to this enabled
  // item on the bar, which runs.
  TMenuItem* Other = Item(Bar->Items(), "Other", TextToShortCut("Ctrl+A"));
  test::Key('A', {ssCtrl});
  EXPECT_EQ(Ran, QStringList({"Other"}));
  // Hidden matches do not consume: the control gets the key.
  Other->SetVisible(false);
  SelectAll->SetVisible(false);
  test::Key('A', {ssCtrl});
  EXPECT_EQ(Ran, QStringList({"Other"}));
  EXPECT_EQ(Edit->Keys.filter("A"), QStringList({"Ctrl+A"}));
}

TEST_F(ShortCutDispatch, ThePopupChainComesFirst) {
  auto* Popup = new TPopupMenu(Form);
  // The focused edit has no popup menu of its own, so the search climbs to the form's. Ctrl+A is
  // also in the main menu, yet only the popup item runs.
  Form->SetPopupMenu(Popup);  // a parent's popup menu takes part too
  Item(Popup->Items(), "popup", TextToShortCut("Ctrl+A"));
  Item(Popup->Items(), "F6", VK_F6);
  test::Key('A', {ssCtrl});
  test::Key(VK_F6);
  EXPECT_EQ(Ran, QStringList({"popup", "F6"}));
}

TEST_F(ShortCutDispatch, OnlyTheActiveFormsMenusTakePart) {
  Item(File, "Refresh", VK_F6);
  auto* Other = new TForm(Application);
  Other->SetBounds(50, 50, 200, 100);
  // Showing the second form makes it the active one, so F6 no longer reaches the menu of the first
  // until that form is activated again.
  Other->Show();
  test::Key(VK_F6);
  EXPECT_TRUE(Ran.isEmpty());
  Other->Free();
  Form->Activate();
  test::Key(VK_F6);
  EXPECT_EQ(Ran, QStringList({"Refresh"}));

  // A modal window up: the main window's shortcuts are dead.
  auto* Dialog = new TForm(Application);
  {
    test::ModalScript Script;
    // The step runs while ShowModal is waiting. It sends the key with the dialog up and then sets
    // the modal result, without which ShowModal would not return.
    Script.Then([&](TModalRequest& R) {
      test::Key(VK_F6);
      R.Form->SetModalResult(mrOk);
    });
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
  }
  EXPECT_EQ(Ran, QStringList({"Refresh"}));
}

TEST_F(ShortCutDispatch, OpeningABarItemClicksItThenRunsItsSubmenu) {
  auto* Save = new TAction(Form);
  Save->SetCaption("&Save");
  // The action starts out enabled and is switched off only by its update, so "(off)" in the shown
  // text proves that the update ran before the menu was built.
  Save->OnUpdate = [&](TObject*) { Save->SetEnabled(false); };
  auto* SaveItem = new TMenuItem(Form);
  SaveItem->SetAction(Save);
  File->Add(SaveItem);
  std::vector<TMenuRequest> Requests;
  QStringList Shown;
  SetMenuResponder([&](const TMenuRequest& R) {
    Requests.push_back(R);
    for (QAction* A : R.QtMenu->actions()) Shown.append(A->text() + (A->isEnabled() ? "" : " (off)"));
    return SelectAll;
  });
  // One call does it all: it clicks File, updates the actions, builds the submenu, asks the
  // responder and clicks the item it returns. Ran therefore holds "&File" before the chosen
  // caption.
  Bar->OpenItem(File, 10, 20);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Menu, Bar);
  EXPECT_EQ(Requests[0].Item, File);
  EXPECT_EQ(Requests[0].Point, (TPoint{10, 20}));
  // The actions of the items updated before the menu was built.
  EXPECT_EQ(Shown, QStringList({"Co&morbidity\tCtrl+A", "&Save (off)"}));
  EXPECT_EQ(Ran, QStringList({"&File", "Co&morbidity"}));

  // An item without children only clicks; a disabled one does nothing.
  TMenuItem* Help = Item(Bar->Items(), "&Help");
  Bar->OpenItem(Help, 0, 0);
  File->SetEnabled(false);
  Bar->OpenItem(File, 0, 0);
  EXPECT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Ran, QStringList({"&File", "Co&morbidity", "&Help"}));

  // No one to answer under the offscreen platform: an error, not a wait.
  SetMenuResponder({});
  // File was disabled above and has to be enabled again, or OpenItem would do nothing and never
  // get as far as raising.
  File->SetEnabled(true);
  Bar->SetName("mmMain");
  EXPECT_RAISES(Bar->OpenItem(File, 0, 0), EUnansweredModal, "Main menu mmMain opened without a menu responder");
}

TEST_F(ShortCutDispatch, TheMenuBarFollowsTheTree) {
  QMenuBar QtBar;
  // From here on the Qt bar mirrors the tree: each bar item becomes an action, and one with
  // children gets a QMenu.
  Bar->AttachMenuBar(&QtBar);
  ASSERT_EQ(QtBar.actions().size(), 1);
  QMenu* FileMenu = QtBar.actions()[0]->menu();
  ASSERT_TRUE(FileMenu);
  EXPECT_EQ(QtBar.actions()[0]->text(), "&File");
  EXPECT_EQ(FileMenu->actions()[0]->text(), "Co&morbidity\tCtrl+A");

  SelectAll->SetEnabled(false);
  // The menu is fetched from the bar again instead of through FileMenu, as a change in the tree
  // may replace the Qt objects.
  EXPECT_FALSE(QtBar.actions()[0]->menu()->actions()[0]->isEnabled());
  TMenuItem* Help = Item(Bar->Items(), "&Help");
  ASSERT_EQ(QtBar.actions().size(), 2);
  // Help has no children, so its action on the bar clicks the item directly.
  QtBar.actions()[1]->trigger();
  EXPECT_EQ(Ran, QStringList({"&Help"}));
  Help->Free();
  EXPECT_EQ(QtBar.actions().size(), 1);
  // QtBar is a local that ends with this test, while Bar lives until TearDown, so the two must be
  // parted here.
  Bar->AttachMenuBar(nullptr);
  EXPECT_TRUE(QtBar.actions().isEmpty());
}

TEST_F(ShortCutDispatch, ABarItemThatRebuildsTheMenuOpensNothingFreed) {
  std::vector<TMenuRequest> Requests;
  SetMenuResponder([&](const TMenuRequest& R) {
    Requests.push_back(R);
    return nullptr;
  });
  File->OnClick = TNotifyEvent(this, &ShortCutDispatch::rebuildMenu);
  // The click frees the item that was to be opened. The rebuilt File has a child that could be
  // shown, but OpenItem must neither use the freed item nor open the new one in its place.
  Bar->OpenItem(File, 10, 20);
  EXPECT_EQ(Ran, QStringList({"rebuild"}));
  EXPECT_TRUE(Requests.empty()) << "the item clicked is gone";
  // The menu freed from its own bar item.
  File->OnClick = TNotifyEvent(this, &ShortCutDispatch::freeMenu);
  Bar->OpenItem(File, 10, 20);
  // Freeing the menu also clears the form's reference to it. Bar and File dangle from here on and
  // must not be used again.
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_TRUE(Requests.empty());
}

}  // namespace

// An item that keeps its menu open.
class TKeepOpenItem : public TMenuItem {
public:
  using TMenuItem::TMenuItem;
  // Popup asks this after a click: false means the item is clicked, its check is refreshed and the
  // menu waits for another choice.
  bool CloseMenuOnClick() const override { return false; }
};

TEST_F(PopupTest, AKeepOpenItemIsClickedAndTheMenuStaysOpen) {
  auto* Keep = new TKeepOpenItem(Owner);
  Keep->SetCaption("Keep");
  Keep->SetAutoCheck(true);
  Sort->Add(Keep);
  QList<bool> ShownChecks;
  int Asked = 0;
  SetMenuResponder([&](const TMenuRequest& R) {
    // Keep is the third child of Sort, itself the third item of the menu, hence index 2 twice. The
    // check is read before each answer, so it shows the effect of the click before.
    ShownChecks << R.QtMenu->actions()[2]->menu()->actions()[2]->isChecked();
    // Twice the item that stays open, then an ordinary one.
    return ++Asked <= 2 ? static_cast<TMenuItem*>(Keep) : Sort->Items(0);
  });
  Menu->Popup(0, 0);
  EXPECT_EQ(Asked, 3) << "the menu stayed open for the next choice";
  EXPECT_EQ(ShownChecks, QList<bool>({false, true, false})) << "the shown check follows each click";
  // Two clicks toggle the check on and off again; the third answer is an ordinary item, which
  // closes the menu.
  EXPECT_FALSE(Keep->Checked());
  EXPECT_TRUE(Sort->Items(0)->Checked());
}

TEST_F(PopupTest, EnterOrAPressOnAKeepOpenItemIsTakenByTheMenu) {
  auto* Keep = new TKeepOpenItem(Owner);
  Keep->SetCaption("Keep");
  Keep->SetAutoCheck(true);
  Menu->Items()->Add(Keep);
  SetMenuResponder([&](const TMenuRequest& R) {
    QMenu* M = R.QtMenu;
    QAction* A = M->actions().last();
    // Return acts on the active action, so Keep has to be made active before the key is sent.
    M->setActiveAction(A);
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(M, &Enter);
    // An accepted event means the menu has used the key itself, and the click has already happened
    // while the menu is still open.
    EXPECT_TRUE(Enter.isAccepted());
    EXPECT_TRUE(Keep->Checked());
    EXPECT_TRUE(A->isChecked()) << "repainted with the new check";
    // The null answer then ends the popup without another click. A second click would have toggled
    // the check off, so the check after Popup shows that Keep was clicked just once.
    return static_cast<TMenuItem*>(nullptr);
  });
  Menu->Popup(0, 0);
  EXPECT_TRUE(Keep->Checked());
}
