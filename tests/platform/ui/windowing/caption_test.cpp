// The caption of a top-level form: its buttons as BorderIcons and
// BorderStyle ask, their hit codes, their pushed look while held, what they
// do on release (through WM_SYSCOMMAND), the double click, the system menu
// and its keys, and the size hint of frames that do not size.
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"
#include "tests/platform/ui/formfixture.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

using namespace gdi;

constexpr TPoint FormOrigin{100, 100};

// A 320 x 240 sizeable form at FormOrigin: its caption bar runs from (4, 4)
// to (316, 27); the buttons are 21 x 19 from y 6: close at x 293, maximize
// at 270, minimize at 249; the icon at (6, 7).
class CaptionTest : public FormFixture {
protected:
  CaptionTest() : FormFixture(NoClipboard, Bounds(FormOrigin.X, FormOrigin.Y, 320, 240)) {}
  void SetUp() override {
    FormFixture::SetUp();
    // each test installs the menu responder it needs
    Menus.Install(SetMenuResponder, TMenuResponder());
    Form->SetCaption(QStringLiteral("Catalog"));
    Form->OnCloseQuery = [this](TObject*, bool& CanClose) {
      Log.append("query");
      CanClose = MayClose;
    };
    Form->OnClose = [this](TObject*, TCloseAction&) { Log.append("close"); };
    test::SetMonitors({{TRect(0, 0, 1280, 1024), TRect(0, 0, 1280, 1000), 96, 0, 0, true}});
  }
  void TearDown() override {
    Menus.Restore();
    test::SetMonitors({});
    FormFixture::TearDown();
  }

  TPoint onScreen(TPoint WindowPoint) const { return {Form->Left() + WindowPoint.X, Form->Top() + WindowPoint.Y}; }
  LRESULT hitAt(TPoint WindowPoint) {
    return SendMessage(Form->Handle(), WM_NCHITTEST, 0, PointToLParam(onScreen(WindowPoint)));
  }
  // The buttons' centres, from the form's right edge.
  TPoint closeButton() const { return {Form->Width() - 17, 15}; }
  TPoint maximizeButton() const { return {Form->Width() - 40, 15}; }
  // Real mouse input at window points of the form; posted messages run after.
  void down(TPoint P) { mouse(TMouseAction::Down, P); }
  void up(TPoint P) { mouse(TMouseAction::Up, P); }
  void moveTo(TPoint P) { mouse(TMouseAction::Move, P); }
  void click(TPoint P) {
    down(P);
    up(P);
  }
  void mouse(TMouseAction Action, TPoint P) {
    RouteMouse(Form->Handle(), Action, onScreen(P), mbLeft, {});
    ProcessMessages();
  }

  // The close button as the form shows it, and as DrawFrameControl paints
  // it raised or pushed.
  std::unique_ptr<TBitmap> shownClose() {
    const TPoint Client = Form->ClientOrigin();  // on the screen
    TRect R = CloseButton;
    OffsetRect(R, Form->Left() - Client.X, Form->Top() - Client.Y);
    return GrabWindow(Form, R);
  }
  static std::unique_ptr<TBitmap> drawnClose(bool Pushed) {
    auto B = std::make_unique<TBitmap>();
    B->SetSize(CloseButton.Width(), CloseButton.Height());
    TRect R(0, 0, CloseButton.Width(), CloseButton.Height());
    DrawFrameControl(B->Canvas()->Handle(), &R, DFC_CAPTION, DFCS_CAPTIONCLOSE | (Pushed ? DFCS_PUSHED : 0));
    return B;
  }

  static inline const TRect CloseButton = Rect(293, 6, 314, 25);
  static constexpr TPoint Close{303, 15}, Maximize{280, 15}, Minimize{259, 15}, Icon{14, 15}, Title{160, 15};
  static constexpr TPoint TitleInClient{160, -15};
  QStringList Log;
  bool MayClose = true;
  TSeamScope Menus;
};

TEST_F(CaptionTest, ButtonsFollowTheBorderIconsAndStyle) {
  const TBorderIcons All{biSystemMenu, biMinimize, biMaximize};
  struct Case {
    const char* Name;
    TFormBorderStyle Style;
    TBorderIcons Icons;
    TPoint At;  // window point
    LRESULT Hit;
  } Cases[] = {
      {"close", bsSizeable, All, Close, HTCLOSE},
      {"maximize", bsSizeable, All, Maximize, HTMAXBUTTON},
      {"minimize", bsSizeable, All, Minimize, HTMINBUTTON},
      {"gap before close", bsSizeable, All, {292, 15}, HTCAPTION},
      {"icon", bsSizeable, All, Icon, HTSYSMENU},
      {"caption text", bsSizeable, All, Title, HTCAPTION},
      {"a lone minimize box brings a disabled maximize", bsSingle, {biSystemMenu, biMinimize}, Maximize, HTMAXBUTTON},
      {"no system menu: no buttons", bsSizeable, {biMinimize, biMaximize}, Close, HTCAPTION},
      {"no system menu: no icon", bsSizeable, {biMinimize, biMaximize}, Icon, HTCAPTION},
      {"dialog: close", bsDialog, All, {300, 15}, HTCLOSE},
      {"dialog: no maximize", bsDialog, All, {283, 15}, HTCAPTION},
      {"dialog: no icon", bsDialog, All, {10, 15}, HTCAPTION},
      {"dialog: help", bsDialog, {biSystemMenu, biHelp}, {283, 15}, HTHELP},
      {"help only without minimize and maximize", bsSingle, {biSystemMenu, biMaximize, biHelp}, {259, 15},
       HTMINBUTTON},
      {"tool window: close", bsToolWindow, All, {307, 10}, HTCLOSE},
      {"tool window: no icon", bsToolWindow, All, {10, 10}, HTCAPTION},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Form->SetBorderStyle(C.Style);
    Form->SetBorderIcons(C.Icons);
    Form->Show();
    EXPECT_EQ(hitAt(C.At), C.Hit);
    Form->Hide();
  }
}

TEST_F(CaptionTest, AButtonShowsPushedWhileHeldOverItAndActsOnRelease) {
  Form->Show();
  ASSERT_TRUE(ImagesEqual(shownClose().get(), drawnClose(false).get(), 0));
  down(Close);
  EXPECT_TRUE(ImagesEqual(shownClose().get(), drawnClose(true).get(), 0)) << "pushed while held";
  EXPECT_EQ(GetCapture(), Form->Handle());
  moveTo(Title);
  EXPECT_TRUE(ImagesEqual(shownClose().get(), drawnClose(false).get(), 0)) << "raised with the cursor away";
  up(Title);
  EXPECT_TRUE(Log.isEmpty()) << "released away from the button";
  EXPECT_EQ(GetCapture(), nullptr);

  // Released over it: a close the form may refuse, then one it takes.
  MayClose = false;
  click(Close);
  EXPECT_EQ(Log, QStringList({"query"}));
  EXPECT_TRUE(Form->Visible());
  MayClose = true;
  click(Close);
  EXPECT_EQ(Log, QStringList({"query", "query", "close"}));
  EXPECT_FALSE(Form->Visible());
}

TEST_F(CaptionTest, MaximizeRestoreAndTheCaptionDoubleClick) {
  Form->Show();
  click(maximizeButton());
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_EQ(Form->BoundsRect(), TRect(0, 0, 1280, 1000));
  // The same button restores now.
  click(maximizeButton());
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 320, 240));

  test::DblClick(Form, TitleInClient);
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  test::DblClick(Form, TitleInClient);
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 320, 240));

  // A frame that does not size keeps its size by double click, and a
  // maximize button the icons leave out does nothing.
  Form->SetBorderStyle(bsSingle);
  Form->SetBorderIcons({biSystemMenu, biMinimize});
  Form->Show();
  test::DblClick(Form, TitleInClient);
  click(maximizeButton());
  EXPECT_EQ(Form->WindowState(), wsNormal);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 320, 240));
}

TEST_F(CaptionTest, FramesThatDoNotSizeGiveTheWindowSystemAFixedSize) {
  for (TFormBorderStyle Style : {bsSizeable, bsSingle, bsDialog}) {
    SCOPED_TRACE(int(Style));
    Form->SetBorderStyle(Style);
    Form->Show();
    const QWidget* W = FindWindowObject(Form->Handle())->Widget();
    const bool Fixed = W->minimumSize() == W->maximumSize();
    EXPECT_EQ(Fixed, Style != bsSizeable);
    if (Fixed) {
      EXPECT_EQ(W->maximumSize(), QSize(320, 240));
    }
    Form->Hide();
  }
}

TEST_F(CaptionTest, TheSystemMenuByAltSpaceAndTheIconAndAltF4) {
  auto* Edit = make<TCustomControl>(Bounds(10, 10, 100, 20));
  Edit->SetTabStop(true);
  Form->Show();
  ASSERT_TRUE(Edit->Focused()) << "the first tab stop takes the focus at Show";
  QStringList Shown;
  String Choose = QStringLiteral("Ma&ximize");
  SetMenuResponder([&](const TMenuRequest& R) -> TMenuItem* {
    Shown.clear();
    for (QAction* A : R.QtMenu->actions())
      if (!A->isSeparator()) Shown.append(A->text() + (A->isEnabled() ? "" : " (off)"));
    return R.Menu->Items()->Find(Choose);
  });
  test::Key(VK_SPACE, {ssAlt});
  EXPECT_EQ(Shown, QStringList({"&Restore (off)", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "&Close\tAlt+F4"}));
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  // A press on the icon opens it too; maximized, it offers Restore.
  Choose = QStringLiteral("&Restore");
  down(Icon);
  up(Icon);
  EXPECT_EQ(Shown, QStringList({"&Restore", "&Move (off)", "&Size (off)", "Mi&nimize", "Ma&ximize (off)",
                                "&Close\tAlt+F4"}));
  EXPECT_EQ(Form->WindowState(), wsNormal);
  Choose = QStringLiteral("&Close");
  test::Key(VK_SPACE, {ssAlt});
  EXPECT_EQ(Log, QStringList({"query", "close"}));

  Log.clear();
  Form->Show();
  Edit->SetFocus();
  test::Key(VK_F4, {ssAlt});
  EXPECT_EQ(Log, QStringList({"query", "close"}));
  EXPECT_FALSE(Form->Visible());
}

// A quick press, move and release on the caption or the sizing border made
// while the program was busy: all of it came in before the press is
// handled.  The press finds the button up and drags nothing: the window
// stays where it was, and no drag holds the mouse (nor is the window system
// asked to move a window with no button held).
TEST_F(CaptionTest, APressWhoseReleaseCameBeforeItWasHandledDragsNothing) {
  const struct {
    const char* Name;
    TPoint At;
    LRESULT Hit;
  } Cases[] = {{"caption", Title, HTCAPTION}, {"bottom-right corner", {318, 238}, HTBOTTOMRIGHT},
               {"left border", {1, 120}, HTLEFT}};
  Form->Show();
  TPoint At;
  // A key's handler keeps the program busy while the mouse comes.
  Form->OnKeyDown = [&](TObject*, Word&, TShiftState) {
    const TPoint To = onScreen({At.X + 50, At.Y + 30});
    RouteMouse(Form->Handle(), TMouseAction::Down, onScreen(At), mbLeft, {});
    RouteMouse(Form->Handle(), TMouseAction::Move, To, mbLeft, {ssLeft});
    RouteMouse(Form->Handle(), TMouseAction::Up, To, mbLeft, {});
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(hitAt(C.At), C.Hit);
    At = C.At;
    test::Key(VK_F5);
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 320, 240));
    EXPECT_EQ(GetCapture(), nullptr);
    Form->SetBounds(100, 100, 320, 240);
  }
}

TEST_F(CaptionTest, ADisabledWindowIgnoresItsCaption) {
  Form->Show();
  EnableWindow(Form->Handle(), 0);
  click(Close);
  click(Maximize);
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->WindowState(), wsNormal);
}

TEST_F(CaptionTest, ClosingAModalFormFromItsCaptionEndsTheRunAsCancel) {
  TSeamScope Responder(SetModalResponder, [&](TModalRequest& R) {
    ASSERT_EQ(R.Form, Form);
    click(Close);
  });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  Responder.Restore();
  EXPECT_FALSE(Form->Visible());
}

}  // namespace
