/*
 * Tests keyboard focus, window activation and key routing by the traffic they cause. Boxes write
 * the messages and key handlers they see to one log shared by the fixture, so the order across
 * several windows can be compared with an expected list. A test builds a tree from root() and
 * box(), sets the focus, clears the log to drop the setup's traffic, then acts and compares.
 * Switches on the boxes decide who claims a key, and a host box stands in for a form that can
 * refuse the focus or preview keys. The last tests route keys from inside a key handler, to see
 * where waiting input goes and which Shift state it reads.
 */
#include "platform/ui/windowing/focus.h"

#include "platform/rtl/format.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/support/testing.h"

using namespace gdi;

namespace {

using TFocusTraffic = std::vector<String>;

// Lower-case hex without a prefix, as the expected lists spell it: 'A' gives "41" and VK_RETURN
// gives "d".
String hexOf(std::uintptr_t V) { return QString::number(qulonglong(V), 16); }

// A focusable box that writes the focus and key traffic it sees to a log.
class TFocusBox : public TCustomControl {
  RTL_CLASS(TFocusBox, TCustomControl)
public:
  TFocusBox(TComponent* AOwner, const String& AName, TFocusTraffic* ALog) : TCustomControl(AOwner), Log(ALog) {
    SetName(AName);
    SetTabStop(true);
    FControlStyle.Include(csAcceptsControls);
  }

  // Not owned. All boxes of a test share it, and it must outlive them, since they write to it
  // whenever a message reaches them.
  TFocusTraffic* Log;
  // The answer to WM_GETDLGCODE; 0 claims nothing, so keys take the whole dialog route.
  LRESULT DlgCode = 0;
  bool WantSpecial = false;
  bool EatChildKey = false;  // CM_CHILDKEY answered 1
  bool Default = false;      // takes Enter as a dialog key (a default button)
  int Clicks = 0;
  // The default 0 changes nothing, as it could only match a key that is already zero.
  Word ZeroKey = 0;          // KeyDown zeroes this key
  // Runs in KeyDown: work that keeps the program busy.
  std::function<void(Word Key)> Busy;

  // Each message is logged before anything decides on it, so a claimed one still shows. A case
  // that returns settles the message here; one that breaks goes on to the inherited handler, which
  // is what carries CM_CHILDKEY to the parent and the dialog messages on to the children.
  void WndProc(TMessage& Message) override {
    const String N = Name();
    switch (Message.Msg) {
      case WM_SETFOCUS: Log->push_back(N + " setfocus " + nameOf(HWND(Message.WParam))); break;
      case WM_KILLFOCUS: Log->push_back(N + " killfocus " + nameOf(HWND(Message.WParam))); break;
      case CM_ENTER: Log->push_back(N + " enter"); break;
      case CM_EXIT: Log->push_back(N + " exit"); break;
      case CM_CHILDKEY:
        Log->push_back(N + " childkey");
        if (EatChildKey) {
          Message.Result = 1;
          return;
        }
        break;
      // Never reaches the inherited handler, so WantSpecial alone gives the answer. When it is 0,
      // the log shows WM_GETDLGCODE asked next.
      case CM_WANTSPECIALKEY:
        Log->push_back(N + " wantspecial");
        Message.Result = WantSpecial ? 1 : 0;
        return;
      case WM_GETDLGCODE:
        Log->push_back(N + " dlgcode");
        Message.Result = DlgCode;
        return;
      case CM_DIALOGKEY:
        Log->push_back(N + " dialogkey");
        // Any other key, or a box that is not the default, falls through, and the dialog key
        // travels on to the next control.
        if (Default && Message.WParam == VK_RETURN) {
          ++Clicks;
          Message.Result = 1;
          return;
        }
        break;
      case CM_DIALOGCHAR: Log->push_back(N + " dialogchar"); break;
      case WM_CHAR: Log->push_back(N + " char " + hexOf(Message.WParam)); break;
      case WM_SYSCHAR: Log->push_back(N + " syschar " + hexOf(Message.WParam)); break;
      case WM_SYSKEYDOWN: Log->push_back(N + " syskeydown " + hexOf(Message.WParam)); break;
      default: break;
    }
    TCustomControl::WndProc(Message);
  }

  // Gives "0" when no control belongs to the handle, as for the null handle in "B killfocus 0"
  // when no window takes the focus over.
  static String nameOf(HWND Window) {
    TWinControl* C = FindControl(Window);
    return C ? C->Name() : String("0");
  }

protected:
  // The order matters: the log gets the key as it came, then Busy runs, and only then may the key
  // be zeroed. Key is a reference, so the zero also reaches the caller, which then leaves out the
  // focused control's own KeyDown.
  void KeyDown(Word& Key, TShiftState Shift) override {
    Log->push_back(Name() + " keydown " + hexOf(Key));
    if (Busy) Busy(Key);
    if (Key == ZeroKey) Key = 0;
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(Char& Key) override {
    Log->push_back(Name() + " keypress " + hexOf(Key.unicode()));
    TCustomControl::KeyPress(Key);
  }
};

// A top-level box acting as a form: it records its active control, may
// refuse the focus, answers shortcuts and previews keys.
class THostBox : public TFocusBox, public IFocusHost {
  RTL_CLASS(THostBox, TFocusBox)
public:
  using TFocusBox::TFocusBox;
  bool Refuse = false;
  bool Preview = false;
  Word ShortCutKey = 0;
  TWinControl* Active = nullptr;

  // A refusal returns before anything changes, so Active keeps the old control and no exit or
  // enter is sent. Otherwise ChangeFocusedControl needs the old Active to work out who is left and
  // who is entered, so Active is replaced only after it.
  bool SetFocusedControl(TWinControl* Control) override {
    if (Refuse) return false;
    ChangeFocusedControl(this, Active, Control);
    Active = Control;
    return true;
  }
  // Only the active window moves the real focus; an inactive one just remembers the control and
  // leaves the active window alone.
  void FocusControl(TWinControl* Control) override {
    if (GetActiveWindow() == Handle())
      gdi::SetFocus(Control->Handle());
    else
      Active = Control;
  }
  // Logs a fixed text instead of the box's name. True ends the routing, so a key equal to
  // ShortCutKey leaves this entry and nothing else.
  bool IsShortCut(TWMKey& Message) override {
    Log->push_back("host shortcut");
    return Message.CharCode == ShortCutKey;
  }
  bool KeyPreview() override { return Preview; }
};

class FocusTest : public ::testing::Test {
protected:
  void SetUp() override { test::ResetUi(); }
  void TearDown() override {
    // The roots go while Log still exists, because boxes may write to it as they are destroyed.
    for (TWinControl* R : Roots) R->Free();
    test::ResetUi();
  }

  // Makes a top-level box by giving it the desktop as parent window. It has no owner, so it is put
  // in Roots for TearDown to free; a test that frees a window itself must not create it here.
  template <class T = TFocusBox>
  T* root(const String& Name, TRect Bounds = {100, 100, 400, 300}) {
    T* R = new T(nullptr, Name, &Log);
    R->SetBoundsRect(Bounds);
    R->SetParentWindow(GetDesktopWindow());
    Roots.push_back(R);
    return R;
  }
  // The parent is also the owner, so the box is not listed in Roots.
  TFocusBox* box(TWinControl* Parent, const String& Name, TRect Bounds) {
    auto* B = new TFocusBox(Parent, Name, &Log);
    B->SetBoundsRect(Bounds);
    B->SetParent(Parent);
    return B;
  }

  TFocusTraffic Log;
  std::vector<TWinControl*> Roots;
};

// ---------------------------------------------------------------------------
// focus and activation

TEST_F(FocusTest, FocusMovesWithKillSetThenExitUpAndEnterDown) {
  TFocusBox* R = root("R");
  TFocusBox* P1 = box(R, "P1", Bounds(0, 0, 100, 100));
  TFocusBox* A = box(P1, "A", Bounds(0, 0, 50, 20));
  TFocusBox* P2 = box(R, "P2", Bounds(100, 0, 100, 100));
  TFocusBox* Q2 = box(P2, "Q2", Bounds(0, 0, 100, 100));
  TFocusBox* B = box(Q2, "B", Bounds(0, 0, 50, 20));
  A->SetFocus();
  EXPECT_TRUE(A->Focused());
  EXPECT_EQ(GetActiveWindow(), R->Handle()) << "focusing activates the top level";
  Log.clear();

  B->SetFocus();
  // The window messages come first, then the exits climb from A to P1 and the enters descend from
  // P2 to B. R contains both controls, so it is neither left nor entered.
  EXPECT_EQ(Log, (TFocusTraffic{"A killfocus B", "B setfocus A", "A exit", "P1 exit", "P2 enter", "Q2 enter", "B enter"}));
  EXPECT_EQ(FocusedControl(), B);
  EXPECT_FALSE(A->Focused());

  // Within one parent only the two controls change.
  TFocusBox* C = box(Q2, "C", Bounds(0, 30, 50, 20));
  Log.clear();
  C->SetFocus();
  // Q2 holds both B and C, so neither it nor P2 appears.
  EXPECT_EQ(Log, (TFocusTraffic{"B killfocus C", "C setfocus B", "B exit", "C enter"}));
}

TEST_F(FocusTest, AHostMayRefuseTheFocusAndOnlyRecordsItWhileInactive) {
  auto* R = root<THostBox>("R");
  TFocusBox* A = box(R, "A", Bounds(0, 0, 50, 20));
  TFocusBox* B = box(R, "B", Bounds(0, 30, 50, 20));
  test::Activate(R);
  A->SetFocus();
  EXPECT_EQ(R->Active, A);
  Log.clear();

  R->Refuse = true;
  B->SetFocus();
  // The window focus has already moved when the host is asked, so killfocus and setfocus are
  // logged although the host says no.
  EXPECT_EQ(Log, (TFocusTraffic{"A killfocus B", "B setfocus A"})) << "no exit or enter";
  EXPECT_EQ(R->Active, A);

  // Inactive: the host only records the control.
  R->Refuse = false;
  auto* Other = root("O", {500, 100, 600, 200});
  test::Activate(Other);
  Log.clear();
  B->SetFocus();
  EXPECT_EQ(R->Active, B);
  EXPECT_EQ(GetActiveWindow(), Other->Handle());
}

TEST_F(FocusTest, SetFocusRefusesHiddenAndDisabledControls) {
  TFocusBox* R = root("R");
  TFocusBox* P = box(R, "P", Bounds(0, 0, 100, 100));
  TFocusBox* A = box(P, "A", Bounds(0, 0, 50, 20));
  // A itself stays enabled; a disabled parent is enough to keep the focus from it. Further down A
  // itself is hidden, while its parent is enabled.
  P->SetEnabled(false);
  EXPECT_FALSE(A->CanFocus());
  EXPECT_RAISES(A->SetFocus(), EInvalidOperation, "Cannot focus a disabled or invisible window");
  P->SetEnabled(true);
  A->SetVisible(false);
  EXPECT_RAISES(A->SetFocus(), EInvalidOperation, "Cannot focus a disabled or invisible window");
  A->SetVisible(true);
  EXPECT_TRUE(A->CanFocus());
}

TEST_F(FocusTest, ActivationSendsActivateMessagesAndBringsTheFocusBack) {
  TFocusBox* R1 = root("R1");
  TFocusBox* A = box(R1, "A", Bounds(0, 0, 50, 20));
  TFocusBox* R2 = root("R2", {500, 100, 700, 300});
  TFocusBox* B = box(R2, "B", Bounds(0, 0, 50, 20));
  A->SetFocus();
  std::vector<std::pair<String, WPARAM>> Activations;
  auto spy = [&](TFocusBox* Box) {
    // Box is captured by value because the parameter is gone by the time messages arrive. The spy
    // passes each message on to WndProc, so the box behaves as before.
    Box->WindowProc = [&, Box](TMessage& M) {
      if (M.Msg == WM_ACTIVATE)
        Activations.push_back({Box->Name() + " from " + TFocusBox::nameOf(HWND(M.LParam)), M.WParam});
      Box->WndProc(M);
    };
  };
  spy(R1);
  spy(R2);

  test::Activate(R2);
  // The window losing activation hears first, and each message names the other window in LParam.
  EXPECT_EQ(Activations, (std::vector<std::pair<String, WPARAM>>{{"R1 from R2", WA_INACTIVE}, {"R2 from R1", WA_ACTIVE}}));
  EXPECT_EQ(GetFocus(), R2->Handle()) << "nothing was focused in R2 yet";
  test::Activate(R1);
  EXPECT_EQ(GetFocus(), A->Handle()) << "the window focused there last";

  // A click activates before the press is dispatched.
  Activations.clear();
  std::vector<String> Order;
  B->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { Order.push_back("down"); };
  R2->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_ACTIVATE) Order.push_back("activate " + QString::number(M.WParam));
    R2->WndProc(M);
  };
  test::Click(B, {5, 5});
  // The 2 is WA_CLICKACTIVE, which tells a click from the WA_ACTIVE that test::Activate caused
  // above.
  EXPECT_EQ(Order, (std::vector<String>{"activate 2", "down"}));

  // The application deactivating: cancel mode to the focused window, no focus.
  B->SetFocus();
  Log.clear();
  int Cancels = 0;
  B->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_CANCELMODE) ++Cancels;
    B->WndProc(M);
  };
  // A null window means that no window of the program is active any more. B, which has the focus,
  // gets WM_CANCELMODE and then loses the focus to nobody, without an exit.
  ActivateWindow(nullptr);
  EXPECT_EQ(Cancels, 1);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(Log, (TFocusTraffic{"B killfocus 0"}));
  // The spies' logs die here.
  for (TFocusBox* Box : {R1, R2, B}) Box->WindowProc = [Box](TMessage& M) { Box->WndProc(M); };
}

// ---------------------------------------------------------------------------
// key routing

TEST_F(FocusTest, KeysPassTheRoutingStepsInOrder) {
  auto* R = root<THostBox>("R");
  TFocusBox* P = box(R, "P", Bounds(0, 0, 200, 100));
  TFocusBox* C = box(P, "C", Bounds(0, 0, 50, 20));
  // With the preview on, R sees each keydown and keypress before C does.
  R->Preview = true;
  test::Activate(R);
  C->SetFocus();
  ASSERT_TRUE(C->Focused());

  // Arrange sets the switches for one case after the loop has reset them, and Expected is the
  // complete traffic, so an extra message fails as much as a missing one.
  struct Case {
    const char* Name;
    Word Key;
    std::function<void()> Arrange;
    TFocusTraffic Expected;
  };
  // Enter passes every step: the shortcut, child keys up from C to R, the two questions to C,
  // dialog keys down from R, then the keydowns and the character. The letter skips wantspecial and
  // dialogkey. WantSpecial alone still lets the character pass the dialogchar step, while
  // DLGC_WANTCHARS skips it. A key zeroed by the preview never reaches C's KeyDown, yet its
  // character still comes.
  const std::vector<Case> Cases = {
      {"Enter unclaimed", VK_RETURN, [] {},
       {"host shortcut", "C childkey", "P childkey", "R childkey", "C wantspecial", "C dlgcode", "R dialogkey",
        "P dialogkey", "C dialogkey", "R keydown d", "C keydown d", "C dlgcode", "R dialogchar", "P dialogchar",
        "C dialogchar", "C char d", "R keypress d", "C keypress d"}},
      {"letter, control wants characters", 'A', [C] { C->DlgCode = DLGC_WANTCHARS; },
       {"host shortcut", "C childkey", "P childkey", "R childkey", "R keydown 41", "C keydown 41", "C dlgcode",
        "C char 61", "R keypress 61", "C keypress 61"}},
      {"shortcut takes it, no characters", 'A', [R] { R->ShortCutKey = 'A'; }, {"host shortcut"}},
      {"parent eats the child key", 'A', [P] { P->EatChildKey = true; },
       {"host shortcut", "C childkey", "P childkey"}},
      {"special key claimed", VK_RETURN, [C] { C->WantSpecial = true; },
       {"host shortcut", "C childkey", "P childkey", "R childkey", "C wantspecial", "R keydown d", "C keydown d",
        "C dlgcode", "R dialogchar", "P dialogchar", "C dialogchar", "C char d", "R keypress d", "C keypress d"}},
      {"DLGC answer claims it", VK_RETURN, [C] { C->DlgCode = DLGC_WANTALLKEYS | DLGC_WANTCHARS; },
       {"host shortcut", "C childkey", "P childkey", "R childkey", "C wantspecial", "C dlgcode", "R keydown d",
        "C keydown d", "C dlgcode", "C char d", "R keypress d", "C keypress d"}},
      {"preview zeroes the key", 'A', [R, C] { R->ZeroKey = 'A'; C->DlgCode = DLGC_WANTCHARS; },
       {"host shortcut", "C childkey", "P childkey", "R childkey", "R keydown 41", "C dlgcode", "C char 61",
        "R keypress 61", "C keypress 61"}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    // The cases share the same three boxes, so a switch left from the previous case would change
    // this one's route.
    R->ShortCutKey = 0;
    R->ZeroKey = 0;
    P->EatChildKey = false;
    C->WantSpecial = false;
    C->DlgCode = 0;
    K.Arrange();
    Log.clear();
    test::Key(K.Key);
    EXPECT_EQ(Log, K.Expected);
  }
}

TEST_F(FocusTest, EnterClicksTheDefaultButtonUnlessTheControlClaimsIt) {
  TFocusBox* R = root("R");
  TFocusBox* E = box(R, "E", Bounds(0, 0, 50, 20));
  TFocusBox* Ok = box(R, "Ok", Bounds(0, 30, 50, 20));
  // Ok never has the focus; Enter reaches it only as a dialog key sent through the window.
  Ok->Default = true;
  E->SetFocus();
  test::Key(VK_RETURN);
  EXPECT_EQ(Ok->Clicks, 1);
  // Now E claims Enter before the dialog key step, so Ok is not asked and its count stays at 1.
  E->WantSpecial = true;
  test::Key(VK_RETURN);
  EXPECT_EQ(Ok->Clicks, 1);
}

TEST_F(FocusTest, TabSkipsWhatCannotTakeTheFocusAndWraps) {
  TFocusBox* R = root("R");
  TFocusBox* A = box(R, "A", Bounds(0, 0, 50, 20));
  TFocusBox* B = box(R, "B", Bounds(0, 30, 50, 20));
  TFocusBox* C = box(R, "C", Bounds(0, 60, 50, 20));
  TFocusBox* D = box(R, "D", Bounds(0, 90, 50, 20));
  TFocusBox* P = box(R, "P", Bounds(100, 0, 100, 100));
  TFocusBox* E = box(P, "E", Bounds(0, 0, 50, 20));
  // B, C and D are each passed over for a different reason: disabled, hidden, and no tab stop.
  B->SetEnabled(false);
  C->SetVisible(false);
  D->SetTabStop(false);
  P->SetTabStop(false);  // a container without a stop of its own

  struct Case {
    const char* Name;
    TShiftState Shift;
    TWinControl* Expected;
  };
  // The cases build on each other, each starting where the last one left the focus: A, E, A, E, A.
  A->SetFocus();
  const Case Cases[] = {
      {"forward over B, C, D and P into P", {}, E},
      {"wraps to the start", {}, A},
      {"back wraps to the end", {ssShift}, E},
      {"back again", {ssShift}, A},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    test::Key(VK_TAB, K.Shift);
    EXPECT_EQ(FocusedControl(), K.Expected);
  }
  // The tab order decides, not the creation order.
  E->SetParent(R);
  // E was created last but now stands first. Tab from A passes B, C, D and P, which cannot take
  // the focus, and wraps round to E.
  E->SetTabOrder(0);
  A->SetFocus();
  test::Key(VK_TAB);
  EXPECT_EQ(FocusedControl(), E);
  // Only A and E can be reached by Tab, so from E both directions end at A.
  EXPECT_EQ(R->FindNextControl(E, true, true, false), A);
  EXPECT_EQ(R->FindNextControl(E, false, true, false), A);
}

TEST_F(FocusTest, ArrowsMoveAmongSiblingsWithoutTabStops) {
  TFocusBox* R = root("R");
  TFocusBox* A = box(R, "A", Bounds(0, 0, 50, 20));
  TFocusBox* B = box(R, "B", Bounds(0, 30, 50, 20));
  // Tab would pass B over, but the arrows ignore tab stops: Down goes to the next sibling and Left
  // goes back.
  B->SetTabStop(false);
  A->SetFocus();
  test::Key(VK_DOWN);
  EXPECT_EQ(FocusedControl(), B);
  test::Key(VK_LEFT);
  EXPECT_EQ(FocusedControl(), A);
  // Once A claims the arrows, the key stays with it and the focus does not move.
  A->DlgCode = DLGC_WANTARROWS;
  test::Key(VK_DOWN);
  EXPECT_EQ(FocusedControl(), A);
}

TEST_F(FocusTest, CharactersFollowTheControlCharacterRules) {
  TFocusBox* R = root("R");
  TFocusBox* E = box(R, "E", Bounds(0, 0, 50, 20));
  E->DlgCode = DLGC_WANTCHARS;
  E->SetFocus();
  struct Case {
    const char* Name;
    std::function<void()> Act;
    TFocusTraffic Expected;
  };
  // Ctrl with a letter gives the code less 0x40: V is 0x56, so 0x16 arrives. Alt+X logs the key as
  // 58 but the character as 78, a small x, and offers it as a dialog character although E wants
  // characters. U+1F600 does not fit one UTF-16 unit, so it arrives as two messages, d83d and
  // de00.
  const std::vector<Case> Cases = {
      {"Ctrl+V", [] { test::Key('V', {ssCtrl}); }, {"E char 16"}},
      {"Ctrl+X", [] { test::Key('X', {ssCtrl}); }, {"E char 18"}},
      {"Backspace", [] { test::Key(VK_BACK); }, {"E char 8"}},
      {"Alt+X", [] { test::Key('X', {ssAlt}); }, {"E syskeydown 58", "R dialogchar", "E dialogchar", "E syschar 78"}},
      {"Cyrillic commit", [] { test::Type(QString(QChar(0x436))); }, {"E char 436"}},
      {"astral commit", [] { test::Type(QString::fromUcs4(U"\U0001F600")); }, {"E char d83d", "E char de00"}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Log.clear();
    K.Act();
    TFocusTraffic Chars;
    // Matching "char" also keeps dialogchar and syschar, so the lists prove that the plain
    // characters skipped the dialog step.
    for (const String& L : Log)
      if (L.contains("char") || L.contains("syskeydown")) Chars.push_back(L);
    EXPECT_EQ(Chars, K.Expected);
  }
}

// Keys the user types while a handler keeps the program busy arrive in the
// window focused then and wait in the queue; each goes to the window focused
// when it is taken out, so the typing lands where the user saw it going:
// behind a Tab in the next field, behind a key that opened a window in it,
// in the field focused after the window they came to closed.
TEST_F(FocusTest, KeysTypedWhileBusyGoToTheFocusOfTheirTurn) {
  TFocusBox* R = root("R");
  TFocusBox* A = box(R, "A", Bounds(0, 0, 50, 20));
  TFocusBox* B = box(R, "B", Bounds(0, 30, 50, 20));
  TFocusBox* Opened = root("Opened", {500, 100, 700, 300});
  TFocusBox* C = box(Opened, "C", Bounds(0, 0, 50, 20));
  for (TFocusBox* Field : {A, B, C}) Field->DlgCode = DLGC_WANTCHARS;
  // A window focused while the keys came, closed before they are taken.
  auto* Closing = new TFocusBox(nullptr, "Closing", &Log);
  // Not made by root(), because the third case frees this window and TearDown would free it again.
  Closing->SetBoundsRect({500, 400, 600, 450});
  Closing->SetParentWindow(GetDesktopWindow());
  Closing->DlgCode = DLGC_WANTCHARS;
  // Keys as the window system hands them over: to the focused window.
  const auto arrive = [](std::initializer_list<Word> Keys) {
    // The target is read anew for each key, but all keys arrive before any is handled, so a Tab
    // among them has not moved the focus yet. Tab carries no text, and letters are lowered, so 'B'
    // arrives with "b", logged as 62.
    for (Word Key : Keys) {
      const String Text = Key == VK_TAB ? String() : String(QChar(Key).toLower());
      RouteKey(GetFocus(), true, Key, {}, Text);
      RouteKey(GetFocus(), false, Key, {});
    }
  };
  struct Case {
    const char* Name;
    Word First;                          // the key whose handler is busy
    std::function<void()> Work;          // what the handler does after the keys came
    std::initializer_list<Word> Typed;   // typed meanwhile
    TFocusTraffic Expected;                       // the characters, in order
    TFocusBox* FocusedMeanwhile = nullptr;    // focused while they came, when not A
  };
  const Case Cases[] = {
      {"ab, Tab, cd", 'A', [] {}, {'B', VK_TAB, 'C', 'D'}, {"A char 61", "A char 62", "B char 63", "B char 64"}},
      {"a key that opens a window, then xy", VK_F4,
       [&] {
         ActivateWindow(Opened->Handle());
         C->SetFocus();
       },
       {'X', 'Y'}, {"C char 78", "C char 79"}},
      {"keys typed in a window closed meanwhile", VK_F5,
       [&] {
         // Setting Closing to null keeps the end of the test from freeing it a second time.
         std::exchange(Closing, nullptr)->Free();
         test::Activate(R);
         A->SetFocus();
       },
       {'X', 'Y'}, {"A char 78", "A char 79"}, Closing},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    test::Activate(R);
    A->SetFocus();
    bool Busied = false;
    // Does its work once per case. Keys other than First return before Busied is touched, and a
    // repeat of First finds it already true.
    A->Busy = [&](Word Key) {
      if (Key != K.First || std::exchange(Busied, true)) return;
      // This has to come before arrive(), so that the keys are addressed to the window that Work()
      // then closes.
      if (K.FocusedMeanwhile) test::Activate(K.FocusedMeanwhile);
      arrive(K.Typed);
      K.Work();
    };
    Log.clear();
    test::Key(K.First);
    TFocusTraffic Chars;
    for (const String& L : Log)
      if (L.contains(" char ")) Chars.push_back(L);
    EXPECT_EQ(Chars, K.Expected);
  }
  // Still set only if the case that closes it never ran its work.
  if (Closing) Closing->Free();
}

// A key taken out of the queue late reads the Shift of its own time, not
// that of keys typed behind it while the program was busy: F4 waiting
// behind a busy key is F4, not Shift+F4, when Shift+X came in before it was
// taken (its shortcut runs, and the text typed after it reaches the window
// it opens).
TEST_F(FocusTest, AKeyTakenLateReadsTheShiftOfItsOwnTime) {
  TFocusBox* R = root("R");
  TFocusBox* A = box(R, "A", Bounds(0, 0, 50, 20));
  A->DlgCode = DLGC_WANTCHARS;
  test::Activate(R);
  A->SetFocus();
  TFocusTraffic Seen;
  // Runs for each key as it is taken from the queue and notes the Shift state seen at that moment,
  // checking that both ways of asking for it agree.
  A->Busy = [&](Word Key) {
    const bool Shift = GetKeyState(VK_SHIFT) < 0;
    ASSERT_EQ(KeyboardStateToShiftState().Contains(ssShift), Shift);
    Seen.push_back(hexOf(Key) + (Shift ? " shift" : ""));
    const HWND To = GetFocus();
    // All of this is queued behind 'A': F4 down and up without Shift, then Shift and X pressed.
    // When F4 is taken, the keyboard already has Shift down, but F4 must not see it.
    if (Key == 'A') {
      RouteKey(To, true, VK_F4, {});
      RouteKey(To, false, VK_F4, {});
      RouteKey(To, true, VK_SHIFT, {ssShift});
      RouteKey(To, true, 'X', {ssShift}, "X");
      EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0) << "the keyboard's own state is as the input came";
      EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "the key being handled came without Shift";
    } else if (Key == VK_F4) {
      // The releases are routed while F4 is being handled, before Shift and X are taken. The
      // keyboard then has both up, yet the two waiting presses must still read Shift as down.
      RouteKey(To, false, 'X', {ssShift});
      RouteKey(To, false, VK_SHIFT, {});
    }
  };
  test::Key('A');
  // In hex, 41 is 'A', 73 is F4, 10 is Shift and 58 is 'X'; only the last two came with Shift
  // held.
  EXPECT_EQ(Seen, TFocusTraffic({"41", "73", "10 shift", "58 shift"}));
  // With the release of Shift taken as well, the state read by handlers has caught up with the
  // keyboard.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

}  // namespace
