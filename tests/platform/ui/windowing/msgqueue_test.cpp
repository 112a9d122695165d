/*
 * Exercises the message queue: posting, input, filtered retrieval, timers, quit, nested loops,
 * sent messages and calls from other threads. Posted messages are handed out first, then input,
 * then due timers, and the quit last when no filter narrows the search. Most tests create recorder
 * windows, fill the queue, take messages out directly or through a pump, and compare the order of
 * arrival. Time comes from a manual clock, so timers fall due only when a test advances it. Queue,
 * hooks and clock are shared by the whole process, which is why the fixture resets or restores
 * them around each test.
 */
#include "platform/ui/windowing/msgqueue.h"

#include "platform/rtl/clock.h"
#include "platform/rtl/threads.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "tests/support/testing.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace gdi;

namespace {

constexpr UINT SizeGripNotice = WM_USER + 100;  // $464, a private id the program posts

// A utility window that records what it is sent.
struct TWindowRecorder {
  HWND Handle = nullptr;
  std::vector<TMessage> Got;
  std::function<void(TMessage&)> On;

  // The message is recorded before On runs, so Got holds it as it arrived, and holds it even if On
  // throws. The callback keeps this, so a recorder has to stay at the address where it was built.
  TWindowRecorder() {
    Handle = AllocateHWnd([this](TMessage& M) {
      Got.push_back(M);
      if (On) On(M);
    });
  }
  ~TWindowRecorder() { DeallocateHWnd(Handle); }
  std::vector<UINT> Ids() const {
    std::vector<UINT> Result;
    for (const TMessage& M : Got) Result.push_back(M.Msg);
    return Result;
  }
};

class MsgQueueTest : public ::testing::Test {
protected:
  // The queue runs without the hooks the windowing units installed (each
  // test installs its own); they are back for the suites after.
  void SetUp() override {
    Pump.Install(SetPumpHooks, TPumpHooks());
    Input.Install(SetInputHooks, TInputHooks());
    test::ResetQueue();
    test::ResetInput();
  }
  void TearDown() override {
    Pump.Restore();
    test::ResetQueue();
    Input.Restore();
  }
  TSeamScope Pump, Input;

  // Lists what waits without taking it out, in the order of retrieval and not of arrival: posted
  // messages come before input.
  static std::vector<UINT> pendingIds() {
    std::vector<UINT> Result;
    for (const MSG& M : test::Pending()) Result.push_back(M.message);
    return Result;
  }

  // Ticks start at 1000, the base of the message times checked below. The clock is declared before
  // its scope because members are destroyed in reverse order, so the scope ends while the clock
  // still exists.
  TManualClock Clock{0, 1000};
  TClockScope ClockScope{Clock};
};

// Time is left at 0 here; the queue puts its own stamp on the message when the input arrives.
MSG input(HWND Window, UINT Msg, WPARAM W = 0, LPARAM L = 0) { return {Window, Msg, W, L, 0, {}}; }

TEST_F(MsgQueueTest, RetrievalOrderIsPostedThenInputAndPeekLooksAhead) {
  TWindowRecorder W1, W2;
  PostMessage(W1.Handle, SizeGripNotice, 2, 0);
  test::PostInput(input(W1.Handle, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({5, 5})));
  PostMessage(W2.Handle, WM_USER, 0, 0);

  MSG M;
  // The second round would fail if a look-ahead with PM_NOREMOVE took the message out.
  for (int I = 0; I < 2; ++I) {
    ASSERT_TRUE(PeekMessage(M, W1.Handle, SizeGripNotice, SizeGripNotice, PM_NOREMOVE));
    EXPECT_EQ(M.message, SizeGripNotice);
    EXPECT_EQ(M.wParam, 2u);
  }
  // WM_USER was posted after the button press and still comes before it.
  EXPECT_EQ(pendingIds(), (std::vector<UINT>{SizeGripNotice, WM_USER, WM_LBUTTONDOWN}));

  std::vector<UINT> Got;
  for (int I = 0; I < 3; ++I) {
    ASSERT_TRUE(GetMessage(M, nullptr, 0, 0));
    Got.push_back(M.message);
  }
  EXPECT_EQ(Got, (std::vector<UINT>{SizeGripNotice, WM_USER, WM_LBUTTONDOWN}));
  EXPECT_TRUE(test::Pending().empty());
}

TEST_F(MsgQueueTest, FiltersSelectByWindowAndRange) {
  TWindowRecorder W1, W2;
  PostMessage(W1.Handle, WM_USER + 1, 0, 0);
  PostMessage(W2.Handle, WM_USER + 2, 0, 0);
  test::PostInput(input(W2.Handle, WM_KEYDOWN, VK_ESCAPE));
  test::PostInput(input(W1.Handle, WM_LBUTTONUP));
  struct Case {
    const char* Name;
    HWND Window;
    UINT Min, Max;
    bool Found;
    UINT Expected;
  };
  // A range of 0 to 0 means no limit on the message number. The peeks leave the queue alone, so
  // each case sees the same four messages, and where several match the first in retrieval order
  // wins.
  const Case Cases[] = {
      {"everything", nullptr, 0, 0, true, WM_USER + 1},
      {"other window", W2.Handle, 0, 0, true, WM_USER + 2},
      {"range below the posted ones", nullptr, WM_KEYFIRST, WM_KEYLAST, true, WM_KEYDOWN},
      {"single message", nullptr, WM_LBUTTONUP, WM_LBUTTONUP, true, WM_LBUTTONUP},
      {"window and range", W1.Handle, WM_MOUSEFIRST, WM_MOUSELAST, true, WM_LBUTTONUP},
      {"window without that range", W2.Handle, WM_MOUSEFIRST, WM_MOUSELAST, false, 0},
      {"range upper bound inclusive", nullptr, WM_USER + 2, WM_USER + 2, true, WM_USER + 2},
      {"empty range", nullptr, WM_USER + 3, WM_USER + 90, false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    MSG M;
    ASSERT_EQ(bool(PeekMessage(M, C.Window, C.Min, C.Max, PM_NOREMOVE)), C.Found);
    if (C.Found) {
      EXPECT_EQ(M.message, C.Expected);
    }
  }
  EXPECT_EQ(test::Pending().size(), 4u);

  MSG M;
  // Removal can reach past messages that do not match; those stay and keep their order.
  ASSERT_TRUE(PeekMessage(M, W1.Handle, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  EXPECT_EQ(pendingIds(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_KEYDOWN}));
}

// A peek lets Qt deliver what it holds (paints among it), unless told not
// to yield: a grid's layout takes its own queued message out that way.
TEST_F(MsgQueueTest, APeekWithoutYieldingLeavesQtsEventsWaiting) {
  TWindowRecorder W;
  PostMessage(W.Handle, WM_USER + 1, 0, 0);
  QObject Receiver;
  int Delivered = 0;
  QMetaObject::invokeMethod(&Receiver, [&Delivered] { ++Delivered; }, Qt::QueuedConnection);
  MSG Msg;
  // PM_NOYIELD finds the posted message without letting Qt run, so the queued call is still
  // undelivered afterwards.
  ASSERT_TRUE(PeekMessage(Msg, W.Handle, WM_USER + 1, WM_USER + 1, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(Msg.message, WM_USER + 1);
  EXPECT_EQ(Delivered, 0);
  // Nothing is left to find, but this peek may yield, and that alone delivers the waiting Qt
  // event.
  EXPECT_FALSE(PeekMessage(Msg, W.Handle, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(Delivered, 1);
}

// Each message and each Qt event posts the next: the pump goes on until a
// round finds nothing left, however many rounds the chain takes.
TEST_F(MsgQueueTest, PumpingUntilIdleDeliversEveryChainedPost) {
  TWindowRecorder W;
  int QtEvents = 0;
  // The queued calls use both functions by reference, and one call is still waiting when the test
  // ends. Receiver is declared later and so destroyed earlier, which drops that call while the
  // functions still exist.
  std::function<void()> postQt, postForever;
  QObject Receiver;  // goes first, and its waiting events with it
  // Messages 1 to 4 each post the next one and message 5 starts the Qt chain. Four of its events
  // queue another, and the fifth posts message 6, so the chain crosses between the two queues
  // twice.
  W.On = [&](TMessage& M) {
    if (M.Msg < WM_USER + 5) PostMessage(W.Handle, M.Msg + 1, 0, 0);
    if (M.Msg == WM_USER + 5) postQt();
  };
  postQt = [&] {
    QMetaObject::invokeMethod(
        &Receiver,
        [&] {
          if (++QtEvents < 5)
            postQt();
          else
            PostMessage(W.Handle, WM_USER + 6, 0, 0);
        },
        Qt::QueuedConnection);
  };
  PostMessage(W.Handle, WM_USER + 1, 0, 0);
  EXPECT_TRUE(test::PumpUntilIdle());
  EXPECT_EQ(QtEvents, 5);
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_USER + 5,
                                         WM_USER + 6}));
  EXPECT_TRUE(test::Pending().empty());

  // an event that always posts another never lets the pump rest
  int Forever = 0;
  postForever = [&] {
    QMetaObject::invokeMethod(
        &Receiver,
        [&] {
          ++Forever;
          postForever();
        },
        Qt::QueuedConnection);
  };
  postForever();
  // False means that the round limit was reached with work still waiting; without the limit this
  // call would not return.
  EXPECT_FALSE(test::PumpUntilIdle(/*MaxRounds=*/3));
  EXPECT_GE(Forever, 3);
}

TEST_F(MsgQueueTest, QuitIsHandedOutWhateverTheFilterAndCanBePostedAgain) {
  TWindowRecorder W;
  PostQuitMessage(3);
  MSG M;
  // a removal for another message meets the quit first and keeps it by posting it again
  ASSERT_TRUE(PeekMessage(M, W.Handle, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(M.message, WM_QUIT);
  EXPECT_EQ(M.wParam, 3u);
  EXPECT_FALSE(PeekMessage(M, nullptr, 0, 0, PM_NOREMOVE)) << "taking it clears the flag";
  // Taking the quit out removed it for good, so whoever meets it by accident has to post it again
  // with the same exit code.
  PostQuitMessage(int(M.wParam));

  int Codes = 0;
  SetPumpHooks({nullptr, nullptr, [&](int Code) { Codes = Code; }});
  // The function passed in is the loop's own end condition. As it stays false, only the quit can
  // end the loop, and the result false reports that; the third hook receives the exit code.
  EXPECT_FALSE(RunMessageLoop([] { return false; }));
  EXPECT_EQ(Codes, 3);
  ASSERT_TRUE(PeekMessage(M, nullptr, 0, 0, PM_NOREMOVE)) << "the loop leaves it for the loops around it";
  EXPECT_EQ(M.message, WM_QUIT);
  EXPECT_EQ(M.wParam, 3u);
}

TEST_F(MsgQueueTest, QuitWaitsForEveryOtherMessage) {
  TWindowRecorder W;
  // The four sources are filled in the reverse of the expected order, so arrival order cannot
  // produce the right result by chance.
  PostQuitMessage(0);
  SetTimer(W.Handle, 1, 10);
  Clock.Advance(10);
  test::PostInput(input(W.Handle, WM_KEYUP));
  PostMessage(W.Handle, WM_USER, 0, 0);
  std::vector<UINT> Got;
  MSG M;
  while (GetMessage(M, nullptr, 0, 0)) Got.push_back(M.message);
  EXPECT_EQ(Got, (std::vector<UINT>{WM_USER, WM_KEYUP, WM_TIMER}));
  // GetMessage returns false for the quit but still fills M with it.
  EXPECT_EQ(M.message, WM_QUIT);
}

// The handler of the first message runs a second loop, which dispatches the message that posts the
// quit. The inner loop ends and leaves the quit pending, so the outer one ends on it as well, and
// afterwards a single quit with code 7 is still there to take.
TEST_F(MsgQueueTest, NestedLoopsAllEndOnQuit) {
  TWindowRecorder W;
  bool InnerEnded = false;
  W.On = [&](TMessage& M) {
    if (M.Msg == WM_USER) {
      PostMessage(W.Handle, WM_USER + 1, 0, 0);
      InnerEnded = !RunMessageLoop([] { return false; });
    } else if (M.Msg == WM_USER + 1) {
      PostQuitMessage(7);
    }
  };
  PostMessage(W.Handle, WM_USER, 0, 0);
  EXPECT_FALSE(RunMessageLoop([] { return false; }));
  EXPECT_TRUE(InnerEnded);
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
  MSG M;
  ASSERT_TRUE(PeekMessage(M, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(M.message, WM_QUIT);
  EXPECT_EQ(M.wParam, 7u);
}

TEST_F(MsgQueueTest, SendMessageIsReentrant) {
  TWindowRecorder W1, W2;
  // The sum shows that each nested result gets back to its sender: W2 returns 10 + 1000 after
  // calling back into W1, W1's own second message gives 100, and 1 + 1010 + 100 is 1111.
  W1.On = [&](TMessage& M) {
    if (M.Msg == WM_USER) M.Result = 1 + SendMessage(W2.Handle, WM_USER, 0, 0) + SendMessage(W1.Handle, WM_USER + 1, 0, 0);
    if (M.Msg == WM_USER + 1) M.Result = 100;
    if (M.Msg == WM_USER + 2) M.Result = 1000;
  };
  W2.On = [&](TMessage& M) { M.Result = 10 + SendMessage(W1.Handle, WM_USER + 2, 0, 0); };
  EXPECT_EQ(SendMessage(W1.Handle, WM_USER, 0, 0), 1111);
  EXPECT_EQ(W1.Ids(), (std::vector<UINT>{WM_USER, WM_USER + 2, WM_USER + 1}));
  EXPECT_TRUE(test::Pending().empty()) << "sent messages never pass through the queue";

  const HWND Dead = W2.Handle;
  DeallocateHWnd(W2.Handle);
  // Cleared so that the recorder's destructor does not release the dead handle a second time.
  W2.Handle = nullptr;
  EXPECT_EQ(SendMessage(Dead, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(Dead, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
}

// The message is posted at tick 1000 and the input arrives at 1050, but both are read at 2050. The
// stamps have to show the arrival, while GetTickCount shows the present.
TEST_F(MsgQueueTest, MessageTimeIsTheStampOfTheLastMessageTakenOut) {
  TWindowRecorder W;
  PostMessage(W.Handle, WM_USER, 0, 0);
  Clock.Advance(50);
  test::PostInput(input(W.Handle, WM_LBUTTONDOWN));
  Clock.Advance(1000);
  MSG M;
  ASSERT_TRUE(GetMessage(M, nullptr, 0, 0));
  EXPECT_EQ(M.time, 1000u);
  EXPECT_EQ(GetMessageTime(), 1000);
  ASSERT_TRUE(PeekMessage(M, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(M.time, 1050u) << "input is stamped when it arrives";
  EXPECT_EQ(GetMessageTime(), 1000) << "a look-ahead takes nothing out";
  ASSERT_TRUE(GetMessage(M, nullptr, 0, 0));
  EXPECT_EQ(GetMessageTime(), 1050);
  EXPECT_EQ(GetTickCount(), 2050u);
}

TEST_F(MsgQueueTest, TimersComeLastOncePerRoundAndCountFromDelivery) {
  TWindowRecorder W;
  EXPECT_EQ(SetTimer(W.Handle, 5, 100), 5u);
  // Runs one pump round and returns only what arrived in it; the recording is emptied first.
  auto ticks = [&] {
    W.Got.clear();
    ProcessMessages();
    return W.Ids();
  };
  Clock.Advance(99);
  EXPECT_TRUE(ticks().empty());
  Clock.Advance(1);
  EXPECT_EQ(ticks(), (std::vector<UINT>{WM_TIMER}));
  EXPECT_EQ(W.Got[0].WParam, 5u);

  Clock.Advance(1000);  // late: still one tick, and the next is due 100 ms after it
  PostMessage(W.Handle, WM_USER, 0, 0);
  EXPECT_EQ(ticks(), (std::vector<UINT>{WM_USER, WM_TIMER}));
  // The late tick was delivered at 2100, so the next is due at 2200. Counting from the missed due
  // times would make no difference in the number of ticks, since one round brings at most one.
  Clock.Advance(99);
  EXPECT_TRUE(ticks().empty());
  Clock.Advance(1);
  EXPECT_EQ(ticks(), (std::vector<UINT>{WM_TIMER}));

  // Setting a timer with an id already in use replaces it. KillTimer then succeeds once and fails
  // the second time, when the id is gone.
  SetTimer(W.Handle, 5, 100);  // restarting counts from now
  Clock.Advance(99);
  EXPECT_TRUE(ticks().empty());
  EXPECT_TRUE(KillTimer(W.Handle, 5));
  Clock.Advance(500);
  EXPECT_TRUE(ticks().empty());
  EXPECT_FALSE(KillTimer(W.Handle, 5));

  MSG M;
  SetTimer(W.Handle, 6, 1);
  Clock.Advance(1);
  EXPECT_FALSE(PeekMessage(M, W.Handle, WM_USER, WM_USER, PM_NOREMOVE)) << "a range without WM_TIMER";
  EXPECT_TRUE(PeekMessage(M, W.Handle, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(M.wParam, 6u);
}

// With no window the queue chooses the ids itself, nonzero and distinct, and such a timer is
// stopped by that id and a null window. For a released window SetTimer returns 0 and starts
// nothing.
TEST_F(MsgQueueTest, TimersOfThreadsAndDeadWindows) {
  TWindowRecorder W;
  const UINT_PTR A = SetTimer(nullptr, 0, 10);
  const UINT_PTR B = SetTimer(nullptr, 0, 10);
  EXPECT_NE(A, 0u);
  EXPECT_NE(A, B);
  const HWND Dead = AllocateHWnd(nullptr);
  DeallocateHWnd(Dead);
  EXPECT_EQ(SetTimer(Dead, 1, 10), 0u);
  EXPECT_TRUE(KillTimer(nullptr, A));
  EXPECT_TRUE(KillTimer(nullptr, B));
}

TEST_F(MsgQueueTest, TranslateMessagePostsTheCharactersOfAKey) {
  TWindowRecorder W;
  const LPARAM AltData = 0x202D0001;  // scan code of X, Alt down
  struct Case {
    const char* Name;
    UINT Msg;
    WPARAM Key;
    LPARAM Data;
    std::vector<UINT> Messages;
    std::vector<WPARAM> Chars;
  };
  // The letter key 'A' gives the character 'a', as no Shift is held, and a key pressed with Alt
  // posts WM_SYSCHAR instead of WM_CHAR. Key releases and keys without a character post nothing,
  // and TranslateMessage then returns false.
  const Case Cases[] = {
      {"letter", WM_KEYDOWN, 'A', 0x001E0001, {WM_CHAR}, {'a'}},
      {"Alt+X", WM_SYSKEYDOWN, 'X', AltData, {WM_SYSCHAR}, {'x'}},
      {"Enter", WM_KEYDOWN, VK_RETURN, 0x001C0001, {WM_CHAR}, {13}},
      {"a key going up", WM_KEYUP, 'A', LPARAM(0xC01E0001), {}, {}},
      {"a key without a character", WM_KEYDOWN, VK_F2, 0x003C0001, {}, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Without this the characters of the case before would still be waiting and be counted again.
    test::ResetQueue();
    const MSG M{W.Handle, C.Msg, C.Key, C.Data, 0, {}};
    EXPECT_EQ(bool(TranslateMessage(M)), !C.Messages.empty());
    const std::vector<MSG> Posted = test::Pending();
    // A fatal check, because the loop below indexes the expected lists by the number of posted
    // messages.
    ASSERT_EQ(Posted.size(), C.Messages.size());
    for (std::size_t I = 0; I < Posted.size(); ++I) {
      EXPECT_EQ(Posted[I].message, C.Messages[I]);
      EXPECT_EQ(Posted[I].wParam, C.Chars[I]);
      // The character message carries the key's data unchanged, including the scan code and the
      // Alt bit.
      EXPECT_EQ(Posted[I].lParam, C.Data);
    }
  }
}

// An exception ends only the handler that threw it: the pump passes it to the installed exception
// handler and goes on with the next message. The failing message still appears in Ids, since the
// recorder stores it before calling On.
TEST_F(MsgQueueTest, PumpReportsHandlerExceptionsAndGoesOn) {
  TWindowRecorder W;
  W.On = [](TMessage& M) {
    if (M.Msg == WM_USER) throw EInvalidOperation("handler failed");
  };
  std::vector<String> Reports;
  const TExceptionHandler Previous =
      SetExceptionHandler([&](std::exception_ptr E) { Reports.push_back(ExceptionMessage(E)); });
  PostMessage(W.Handle, WM_USER, 0, 0);
  PostMessage(W.Handle, WM_USER + 1, 0, 0);
  ProcessMessages();
  // The handler writes to the local Reports, so it must not stay installed after the test.
  SetExceptionHandler(Previous);
  EXPECT_EQ(Reports, (std::vector<String>{"handler failed"}));
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
}

TEST_F(MsgQueueTest, FilterHookConsumesMessagesBeforeDispatch) {
  TWindowRecorder W;
  std::vector<UINT> Filtered;
  // Returning true takes the message out of the pump's hands before translation and dispatch, so W
  // sees neither the key press nor a WM_CHAR. The filter itself still sees the release that
  // follows.
  SetPumpHooks({[&](MSG& M) {
                  Filtered.push_back(M.message);
                  return M.message == WM_KEYDOWN;  // a shortcut took it: no characters either
                },
                nullptr, nullptr});
  test::PostInput(input(W.Handle, WM_KEYDOWN, 'V', 0x002F0001));
  test::PostInput(input(W.Handle, WM_KEYUP, 'V', LPARAM(0xC02F0001)));
  ProcessMessages();
  EXPECT_EQ(Filtered, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_KEYUP}));
}

TEST_F(MsgQueueTest, RemovalStepRunsBeforeTheInputIsHandedOut) {
  TWindowRecorder Pressed, DropDown;
  // Taking the press out deactivates a drop-down, which posts its close
  // notice; the press still comes first and its handler finds the notice.
  bool NoticePending = false;
  Pressed.On = [&](TMessage& M) {
    MSG Notice;
    if (M.Msg == WM_LBUTTONDOWN) NoticePending = PeekMessage(Notice, DropDown.Handle, WM_USER, WM_USER, PM_NOREMOVE);
  };
  // OnRemove runs while the message is being taken out, before the pump dispatches it. Returning
  // true hands the message out and returning false drops it.
  ui_detail::QueueInput({.Msg = input(Pressed.Handle, WM_LBUTTONDOWN), .OnRemove = [&](const MSG&) {
                           PostMessage(DropDown.Handle, WM_USER, 0, 0);
                           return true;
                         }});
  // an eaten press is dropped and the search goes on
  ui_detail::QueueInput({.Msg = input(Pressed.Handle, WM_RBUTTONDOWN), .OnRemove = [](const MSG&) { return false; }});
  test::PostInput(input(Pressed.Handle, WM_RBUTTONUP));
  ProcessMessages();
  EXPECT_TRUE(NoticePending);
  EXPECT_EQ(Pressed.Ids(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_RBUTTONUP}));
  EXPECT_EQ(DropDown.Ids(), (std::vector<UINT>{WM_USER}));
}

// DrainInput dispatches what waits, posted messages included, not just the input. While a
// TDispatchSuspension exists it does nothing and the messages stay queued; they are delivered by
// the next call after the scope ends.
TEST_F(MsgQueueTest, InputDrainsAtOnceUnlessSuspendedOrAPumpTakesIt) {
  TWindowRecorder W;
  PostMessage(W.Handle, WM_USER, 0, 0);
  {
    TDispatchSuspension Suspended;
    test::PostInput(input(W.Handle, WM_KEYDOWN, VK_F3));
    ui_detail::DrainInput();
    EXPECT_TRUE(W.Got.empty());
  }
  ui_detail::DrainInput();
  EXPECT_EQ(W.Ids(), (std::vector<UINT>{WM_USER, WM_KEYDOWN})) << "in retrieval order";
}

TEST_F(MsgQueueTest, ReleasedWindowTakesItsMessagesAndTimers) {
  TWindowRecorder Keep;
  // Held by pointer so that its window can be released in mid-test while Keep's lives on.
  auto Gone = std::make_unique<TWindowRecorder>();
  PostMessage(Gone->Handle, WM_USER, 0, 0);
  test::PostInput(input(Gone->Handle, WM_MOUSEMOVE));
  SetTimer(Gone->Handle, 1, 1);
  PostMessage(Keep.Handle, WM_USER, 0, 0);
  Gone.reset();
  // Makes the 1 ms timer due, so that a timer left behind by the released window would turn up in
  // the second peek.
  Clock.Advance(10);
  MSG M;
  ASSERT_TRUE(PeekMessage(M, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(M.hwnd, Keep.Handle);
  EXPECT_FALSE(PeekMessage(M, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MsgQueueTest, PostsFromAnotherThreadWakeAWaitingGetMessage) {
  TWindowRecorder W;
  constexpr int Count = 2000;
  std::thread Worker([&] {
    // The index travels in wParam, so the receiver can tell lost, repeated or reordered messages.
    for (int I = 0; I < Count; ++I) PostMessage(W.Handle, WM_USER, WPARAM(I), 0);
  });
  MSG M;
  int Expected = 0;
  bool InOrder = true;
  while (Expected < Count && GetMessage(M, W.Handle, WM_USER, WM_USER)) InOrder &= M.wParam == WPARAM(Expected++);
  // The thread has to be joined before its object and the W it refers to go away.
  Worker.join();
  EXPECT_TRUE(InOrder);
  EXPECT_EQ(Expected, Count);
}

TEST_F(MsgQueueTest, SynchronizeRunsFromThePumpWhileItWaits) {
  constexpr int Count = 1000;
  // A plain int is enough: the increments run on the thread of the loop while the worker waits in
  // Synchronize, and the join comes before the final read. Raised is atomic because the worker
  // sets it while the loop's condition reads it.
  int Ran = 0;
  std::atomic<bool> Raised{false};
  std::thread Worker([&] {
    for (int I = 0; I < Count; ++I) TThread::Synchronize(nullptr, TThreadMethod([&] { ++Ran; }));
    try {
      // The exception is thrown on the loop's thread but has to surface in the worker that made
      // the call, and the loop must keep running.
      TThread::Synchronize(nullptr, TThreadMethod([] { throw EInvalidOperation("sync failed"); }));
    } catch (const EInvalidOperation&) {
      Raised = true;
    }
    PostMessage(nullptr, WM_USER, 0, 0);  // wakes the loop to see Raised
  });
  // True means that the loop ended by its own condition and not by a quit.
  EXPECT_TRUE(RunMessageLoop([&] { return Raised.load(); }));
  Worker.join();
  EXPECT_EQ(Ran, Count);
  EXPECT_TRUE(Raised);
}

}  // namespace
