// Our queue inside Qt's own loops, on the real X11 platform (run under a
// virtual display with the xcb plugin): while a message box, a popup menu and
// a common dialog run Qt's loop, a timer of ours keeps ticking and a posted
// message is handled; a timer whose handler opened a box is not entered again
// until that handler returns.  A key typed before a handler opened a box,
// and not yet read when it did, answers the box.
//
// Every wait is bounded: a watchdog of Qt's own closes a window our queue
// failed to close, failing the test instead of hanging it.
#include "platform/ui/windowing/msgqueue.h"

#include "platform/ui/controls/commdlg.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/timers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace {

using namespace gdi;
using namespace x11test;

constexpr UINT WM_PROBE = WM_USER + 77;

// The Qt window a nested loop runs for: an open popup menu, else the modal
// box or dialog.
QWidget* qtLoopWindow() {
  if (QWidget* Popup = QApplication::activePopupWidget()) return Popup;
  return QApplication::activeModalWidget();
}

// Closes the Qt window a loop runs for once WaitSeconds have passed.
class TLoopWatchdog {
public:
  TLoopWatchdog() {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      TimedOut = true;
      if (QWidget* Window = qtLoopWindow()) Window->close();
    });
    FTimer.start(WaitSeconds * 1000);
  }
  bool TimedOut = false;

private:
  QTimer FTimer;
};

class NestedLoopsX11Test : public X11Fixture {
protected:
  void SetUp() override {
    X11Fixture::SetUp();
    InstallMessageBox();
    InstallCommonDialogs();
    Probe = AllocateHWnd([this](TMessage& Message) {
      if (Message.Msg != WM_PROBE) {
        Message.Result = DefWindowProc(Probe, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      ++Probes;
      if (QWidget* Window = qtLoopWindow()) Window->close();
    });
    // Ticks; from the fifth on, once the Qt window is up, posts the probe
    // that closes it.
    Ticker = new TTimer(nullptr);
    Ticker->SetInterval(20);
    Ticker->SetOnTimer([this](TObject*) {
      if (++Ticks >= 5 && !Posted && qtLoopWindow()) Posted = PostMessage(Probe, WM_PROBE, 0, 0);
    });
    Watchdog.emplace();
  }
  void TearDown() override {
    Watchdog.reset();
    Ticker->Free();
    DeallocateHWnd(Probe);
    X11Fixture::TearDown();
  }

  // Runs a Qt loop through Open and checks that our queue ran inside it.
  void expectQueueAlive(const std::function<void()>& Open) {
    Open();
    EXPECT_FALSE(Watchdog->TimedOut) << "the Qt window was still open when the watchdog closed it";
    EXPECT_GE(Ticks, 5);
    EXPECT_EQ(Probes, 1);
  }

  HWND Probe = nullptr;
  TTimer* Ticker = nullptr;
  std::optional<TLoopWatchdog> Watchdog;
  int Ticks = 0;
  int Probes = 0;
  bool Posted = false;
};

TEST_F(NestedLoopsX11Test, TimersAndPostsRunWhileAMessageBoxIsOpen) {
  expectQueueAlive([] { MessageDlg("Waiting for the queue", mtInformation, {mbOK}, 0); });
}

TEST_F(NestedLoopsX11Test, TimersAndPostsRunWhileAPopupMenuIsOpen) {
  auto* Menu = new TPopupMenu(nullptr);
  auto* Item = new TMenuItem(Menu);
  Item->SetCaption("&Find");
  Menu->Items()->Add(Item);
  expectQueueAlive([Menu] { Menu->Popup(200, 200); });
  Menu->Free();
}

TEST_F(NestedLoopsX11Test, TimersAndPostsRunWhileACommonDialogIsOpen) {
  auto* Dialog = new TOpenDialog(nullptr);
  expectQueueAlive([Dialog] { EXPECT_FALSE(Dialog->Execute()); });
  Dialog->Free();
}

TEST_F(NestedLoopsX11Test, ATimerWhoseHandlerOpenedTheBoxIsNotEnteredAgain) {
  auto* Opener = new TTimer(nullptr);
  Opener->SetInterval(10);
  int Entered = 0, Depth = 0, DeepestDepth = 0;
  Opener->SetOnTimer([&](TObject*) {
    ++Entered;
    DeepestDepth = std::max(DeepestDepth, ++Depth);
    if (Entered == 1) MessageDlg("Opened by a timer", mtInformation, {mbOK}, 0);
    --Depth;
  });
  ASSERT_TRUE(waitUntil([&] { return Entered > 0 && Depth == 0; }));
  EXPECT_FALSE(Watchdog->TimedOut);
  EXPECT_GE(Ticks, 5);
  EXPECT_EQ(Probes, 1);
  EXPECT_EQ(DeepestDepth, 1);
  Opener->Free();
}

// A key the user typed while a handler ran, before the box it opens showed
// and before Qt had read the key, answers the box.  Qt gives no key to a
// window below its modal one, so the key is lost unless it reached our
// queue before the box showed.
class TypedBeforeBoxX11Test : public X11Fixture {
protected:
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    InstallMessageBox();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(80, 80, 300, 200);
    Form->Show();
    waitShown(Form);
    test::Activate(Form);
    ASSERT_TRUE(waitActive(Form)) << "the key would go elsewhere";
    Opener = AllocateHWnd([this](TMessage& Message) {
      if (Message.Msg != WM_PROBE) {
        Message.Result = DefWindowProc(Opener, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      Input.Key(SymEscape);
      Answer = MessageDlg("Remove the reference?", mtConfirmation, {mbYes, mbNo}, 0, mbYes);
      Answered = true;
    });
    Watchdog.emplace();
  }
  void TearDown() override {
    Watchdog.reset();
    DeallocateHWnd(Opener);
    X11Fixture::TearDown();
  }

  TXInput Input;
  TForm* Form = nullptr;
  HWND Opener = nullptr;
  std::optional<TLoopWatchdog> Watchdog;
  TModalResult Answer = mrNone;
  bool Answered = false;
};

TEST_F(TypedBeforeBoxX11Test, AKeyTypedWhileTheHandlerRanAnswersTheBox) {
  PostMessage(Opener, WM_PROBE, 0, 0);
  ASSERT_TRUE(waitUntil([&] { return Answered; }));
  EXPECT_FALSE(Watchdog->TimedOut) << "the Escape never reached the box";
  EXPECT_EQ(Answer, mrNo);
}

}  // namespace
