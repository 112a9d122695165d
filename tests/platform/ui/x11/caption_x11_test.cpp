// What a user meets first, with real X input (XTEST) on the real X11
// platform, without a window manager and (the run with "wm-" pictures)
// under one: the caption's buttons close, maximize and restore a form and a
// dialog; the window manager is told what a form allows (and so offers
// moving and sizing as the form allows them) and draws nothing of its own,
// the caption moves a form even where the manager would not, and after a
// drag by it the button is up and the next click picks a row; a message
// box wears the same caption; a form shown by the
// program takes typing without a click; the wheel scrolls the list under
// the pointer, not the focused one; the keyboard reaches the controls (the
// first tab stop at Show, Tab and Shift+Tab) and the menus (F10, a lone
// Alt, Alt+letter also for captions without a marked key, the open bar item
// highlighted, Left / Right between the bar's menus, Esc) and closes the
// form by Alt+F4.  The pictures go to the review folder of $TMPDIR.
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/menus.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xserver.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QAction>
#include <QApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace gdi;
using namespace x11test;

class CaptionX11Test : public X11Fixture {
protected:
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    ASSERT_TRUE(X.Connected());
    Form = CreateForm<TForm>(Application);
    Form->SetCaption(QStringLiteral("Catalog"));
    Form->SetBounds(100, 100, 480, 320);
    Form->OnClose = [this](TObject*, TCloseAction&) { Log.append("close"); };
  }

  // Under a manager, Window's hints allow closing alone, as another
  // toolkit's window may carry: the manager moves and sizes it no more, so
  // its caption and border drag it themselves, as without a manager.
  void leaveTheFrameToTheForm(xcb_window_t Window) {
    if (!UnderWindowManager()) return;
    auto* Connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_atom_t Motif = X.Atom("_MOTIF_WM_HINTS");
    const std::uint32_t CloseOnly[5] = {1, 32, 0, 0, 0};
    xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, Window, Motif, Motif, 32, 5, CloseOnly);
    xcb_flush(Connection);
    ASSERT_TRUE(waitUntil([&] {
      const QStringList Allowed = X.AtomNames(X.Property32(Window, "_NET_WM_ALLOWED_ACTIONS"));
      return !Allowed.isEmpty() && !Allowed.contains("_NET_WM_ACTION_MOVE") &&
             !Allowed.contains("_NET_WM_ACTION_RESIZE");
    })) << "the manager still allows the move or the resize";
  }

  // A menu item of the form's, captioned Caption, under Parent.
  TMenuItem* item(TMenuItem* Parent, const char* Caption) {
    auto* I = new TMenuItem(Form);
    I->SetCaption(QString::fromLatin1(Caption));
    Parent->Add(I);
    return I;
  }

  // Shown, activated and drawn on the server: its caption painted, not
  // merely mapped (a manager still starting maps it late, and an unmapped
  // window grabs black).
  void show(TForm* F) {
    F->Show();
    QWidget* Top = widgetOf(F);
    ASSERT_TRUE(Top && waitUntil([&] { return shownOnServer(Top) && captionPainted(serverShot(Top)); }))
        << "the form never showed its caption";
    test::Activate(F);
    ASSERT_TRUE(waitActive(F)) << "the form never got the keyboard";
    ASSERT_TRUE(waitHandled());
  }
  static bool captionPainted(const QImage& Shot) {
    if (Shot.isNull()) return false;
    const QColor Bar = Shot.pixelColor(8, 5);
    return Bar == qtColor(clActiveCaption) || Bar == qtColor(clInactiveCaption);
  }
  // Where a window point of F lies on the screen.
  static QPoint onScreen(TForm* F, QPoint WindowPoint) { return {F->Left() + WindowPoint.x(), F->Top() + WindowPoint.y()}; }
  // The centres of the close and maximize buttons, from the right edge.
  static QPoint closeButton(TForm* F) { return onScreen(F, {F->Width() - 17, 15}); }
  static QPoint maximizeButton(TForm* F) { return onScreen(F, {F->Width() - 40, 15}); }
  QImage shot(TForm* F, const QString& Name) {
    EXPECT_TRUE(waitHandled());
    const QImage Image = serverShot(widgetOf(F));
    SaveForReview(Image, Name);
    return Image;
  }

  TXInput Input;
  TXServer X;  // reads the windows' properties as a manager does
  TForm* Form = nullptr;
  QStringList Log;
};

TEST_F(CaptionX11Test, TheCaptionButtonsCloseMaximizeAndRestore) {
  show(Form);
  const QImage Plain = shot(Form, QStringLiteral("caption-x11-form.png"));
  const QPoint Close = closeButton(Form);
  Input.MoveTo(Close.x(), Close.y());
  shot(Form, QStringLiteral("caption-x11-close-hovered.png"));
  Input.Press(XLeft);
  // The button's face sinks: its top-left ring turns dark.  A manager may
  // hand the press on after the program has read all it was sent so far.
  const QPoint Corner(Form->Width() - 27 + 1, 7);
  QImage Pressed;
  EXPECT_TRUE(waitUntil([&] {
    Pressed = serverShot(widgetOf(Form));
    return Pressed.pixelColor(Corner).lightness() < Plain.pixelColor(Corner).lightness();
  })) << "the pressed button did not sink";
  SaveForReview(Pressed, QStringLiteral("caption-x11-close-pressed.png"));
  // Dragged off, it rises, and the release there does nothing.
  Input.MoveTo(Close.x() - 200, Close.y());
  Input.Release(XLeft);
  EXPECT_TRUE(staysTrue([&] { return Form->Visible(); })) << "the release off the button closed the form";

  const QPoint Maximize = maximizeButton(Form);
  Input.Click(Maximize.x(), Maximize.y());
  ASSERT_TRUE(waitUntil([&] { return Form->WindowState() == wsMaximized; }));
  EXPECT_EQ(Form->Width(), QGuiApplication::primaryScreen()->availableGeometry().width());
  shot(Form, QStringLiteral("caption-x11-maximized.png"));
  const QPoint Restore = maximizeButton(Form);
  Input.Click(Restore.x(), Restore.y());
  ASSERT_TRUE(waitUntil([&] { return Form->WindowState() == wsNormal; }));
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 100, 480, 320));

  Input.Click(Close.x(), Close.y());
  ASSERT_TRUE(waitUntil([&] { return !Form->Visible(); })) << "the close button left the form shown";
  EXPECT_EQ(Log, QStringList({"close"}));
}

TEST_F(CaptionX11Test, ADialogClosesByItsCaptionAndItsRunEndsAsCancel) {
  show(Form);
  auto* About = CreateForm<TForm>(Application);
  About->SetCaption(QStringLiteral("About"));
  About->SetBorderStyle(bsDialog);
  About->SetBounds(200, 160, 300, 180);
  bool Pictured = false;
  QTimer Script;
  QObject::connect(&Script, &QTimer::timeout, [&] {
    if (!About->Visible() || Pictured) return;
    QWidget* Top = widgetOf(About);
    if (!Top || !shownOnServer(Top)) return;
    Pictured = true;
    EXPECT_TRUE(waitHandled());
    SaveForReview(serverShot(Top), QStringLiteral("caption-x11-dialog.png"));
    const QPoint Close = closeButton(About);
    Input.Click(Close.x(), Close.y());
  });
  Script.start(50);
  EXPECT_EQ(About->ShowModal(), mrCancel);
  EXPECT_TRUE(Pictured);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle())) << "the form below takes input again";
}

TEST_F(CaptionX11Test, TheWheelScrollsTheListUnderThePointer) {
  auto list = [&](int Left) {
    auto* L = new TListBox(Form);
    L->SetParent(Form);
    L->SetBounds(Left, 10, 200, 200);
    L->SetTabStop(true);
    for (int I = 0; I < 100; ++I) L->Items()->Add(QStringLiteral("item %1").arg(I));
    return L;
  };
  TListBox* Under = list(10);
  TListBox* Focused = list(240);
  show(Form);
  Focused->SetFocus();
  const TPoint P = Under->ClientToScreen({100, 100});
  Input.MoveTo(P.X, P.Y);
  Input.Press(XWheelDown);
  Input.Release(XWheelDown);
  ASSERT_TRUE(waitUntil([&] { return Under->TopIndex() > 0; })) << "the list under the pointer did not scroll";
  EXPECT_EQ(Focused->TopIndex(), 0);
  EXPECT_TRUE(Focused->Focused());

  // Over no window of the program: nothing of ours moves.
  const int Top = Under->TopIndex();
  Input.MoveTo(1200, 1000);
  Input.Press(XWheelDown);
  Input.Release(XWheelDown);
  EXPECT_TRUE(staysTrue([&] { return Under->TopIndex() == Top && Focused->TopIndex() == 0; }))
      << Under->TopIndex() << " " << Focused->TopIndex();
}

// Every window draws its own caption, so the window manager draws none, and
// it is told what the form's border and icons allow: no maximizing of a
// fixed window, which a manager would do by moving it.  With a manager on
// the display its list of allowed actions shows it.
TEST_F(CaptionX11Test, TheWindowManagerOffersOnlyWhatTheFormAllows) {
  enum : std::uint32_t { Resize = 2, Move = 4, Minimize = 8, Maximize = 16, Close = 32 };
  const struct {
    const char* Name;
    TFormBorderStyle Border;
    TBorderIcons Icons;
    std::uint32_t Functions;
  } Cases[] = {
      {"fixed with minimize", bsSingle, {biSystemMenu, biMinimize}, Move | Minimize | Close},
      {"sizeable", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, Resize | Move | Minimize | Maximize | Close},
      {"dialog", bsDialog, {biSystemMenu}, Move | Close},
      {"no system menu", bsSingle, {}, Move},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* F = CreateForm<TForm>(Application);
    F->SetCaption(QString::fromLatin1(Case.Name));
    F->SetBorderStyle(Case.Border);
    F->SetBorderIcons(Case.Icons);
    F->SetBounds(150, 150, 320, 200);
    show(F);
    const xcb_window_t Window = xcb_window_t(widgetOf(F)->winId());
    const std::vector<std::uint32_t> Hints = X.Property32(Window, "_MOTIF_WM_HINTS");
    ASSERT_EQ(Hints.size(), 5u);
    EXPECT_EQ(Hints[0], 3u) << "functions and decorations given";
    EXPECT_EQ(Hints[1], Case.Functions);
    EXPECT_EQ(Hints[2], 0u) << "no decorations of the manager's";
    // A normal window, with no type that would make a manager take its
    // functions whatever the hints allow.
    const QStringList Types = X.AtomNames(X.Property32(Window, "_NET_WM_WINDOW_TYPE"));
    EXPECT_FALSE(Types.contains("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE")) << Types.join(' ').toStdString();
    EXPECT_TRUE(Types.isEmpty() || Types.contains("_NET_WM_WINDOW_TYPE_NORMAL")) << Types.join(' ').toStdString();
    if (UnderWindowManager()) {
      QStringList Allowed;
      ASSERT_TRUE(waitUntil([&] {
        Allowed = X.AtomNames(X.Property32(Window, "_NET_WM_ALLOWED_ACTIONS"));
        return !Allowed.isEmpty();
      })) << "the manager lists no actions";
      SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(140, 130, 340, 240),
                    QStringLiteral("caption-x11-hints-%1.png").arg(QString::fromLatin1(Case.Name).replace(u' ', u'-')));
      // Moving and sizing are the manager's where the hints allow them.
      EXPECT_TRUE(Allowed.contains("_NET_WM_ACTION_MOVE")) << Allowed.join(' ').toStdString();
      EXPECT_EQ(Allowed.contains("_NET_WM_ACTION_RESIZE"), (Case.Functions & Resize) != 0)
          << Allowed.join(' ').toStdString();
      // A manager may offer less than the hints allow, never more.
      if (!(Case.Functions & Maximize)) {
        EXPECT_FALSE(Allowed.contains("_NET_WM_ACTION_MAXIMIZE_HORZ")) << Allowed.join(' ').toStdString();
      }
    }
    F->Free();
  }
}

// Where the manager allows a form no move (it lists the form's allowed
// actions without it), the caption still moves the form: the form follows
// the cursor itself, as without a manager, instead of asking the manager
// for a move it would not make.
TEST_F(CaptionX11Test, TheCaptionMovesAFormTheManagerWouldNotMove) {
  show(Form);
  const xcb_window_t Window = xcb_window_t(widgetOf(Form)->winId());
  leaveTheFrameToTheForm(Window);
  if (HasFatalFailure()) return;
  const QRect Start = X.Area(Window);
  const TRect Begin = Form->BoundsRect();
  const QPoint From = Start.topLeft() + QPoint(200, 14);
  const QPoint Delta(50, 40);
  Input.MoveTo(From.x(), From.y());
  Input.Press(XLeft);
  Input.MoveTo(From.x() + Delta.x(), From.y() + Delta.y());
  // The form follows once it has handled the press.
  EXPECT_TRUE(waitUntil([&] { return Form->BoundsRect() == Bounds(Begin.Left + Delta.x(), Begin.Top + Delta.y(), 480, 320); }))
      << Form->Left() << "," << Form->Top();
  Input.Release(XLeft);
  EXPECT_TRUE(waitUntil([&] { return X.Area(Window) == Start.translated(Delta); }))
      << "the server shows it at " << X.Area(Window).x() << "," << X.Area(Window).y();
  EXPECT_TRUE(waitUntil([&] { return GetCapture() == nullptr; }));
}

// Calls Then on the first move or resize Qt hands Widget: the program's own
// change of the window, before the server has taken it in.
class TFirstChange : public QObject {
public:
  TFirstChange(QWidget* Widget, std::function<void()> Then) : FThen(std::move(Then)) {
    Widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* Event) override {
    if ((Event->type() == QEvent::Move || Event->type() == QEvent::Resize) && FThen) std::exchange(FThen, nullptr)();
    return false;
  }

private:
  std::function<void()> FThen;
};

// A form dragged by any border, corner or its caption ends where the button
// came up, also when the program reads the last move and the release only
// after its first change of place or size: the server reports them against
// where the form stood then.
TEST_F(CaptionX11Test, AFrameDragEndsWhereTheButtonCameUp) {
  constexpr int Step = 12;
  const struct {
    const char* Name;
    int X, Y;  // -1: the left or top border, 1: the right or bottom one, 0: the middle
    bool Caption;
  } Grips[] = {{"top", 0, -1, false},        {"left", -1, 0, false},     {"top-left", -1, -1, false},
               {"top-right", 1, -1, false},  {"bottom-left", -1, 1, false}, {"bottom-right", 1, 1, false},
               {"caption", 0, 0, true}};
  show(Form);
  const xcb_window_t Window = xcb_window_t(widgetOf(Form)->winId());
  leaveTheFrameToTheForm(Window);
  if (HasFatalFailure()) return;
  for (const auto& G : Grips) {
    SCOPED_TRACE(G.Name);
    const QRect Start = X.Area(Window);
    const auto along = [](int Side, int Length) { return Side < 0 ? 1 : Side > 0 ? Length - 2 : Length / 2; };
    const QPoint From = Start.topLeft() + (G.Caption ? QPoint(Start.width() / 2, 12)
                                                     : QPoint(along(G.X, Start.width()), along(G.Y, Start.height())));
    // Inward, so that no edge meets the screen's.
    const QPoint Delta = G.Caption ? QPoint(Step, Step) : QPoint(-G.X * Step, -G.Y * Step);
    const QRect Expected = G.Caption ? Start.translated(2 * Delta)
                                     : Start.adjusted(G.X < 0 ? 2 * Delta.x() : 0, G.Y < 0 ? 2 * Delta.y() : 0,
                                                      G.X > 0 ? 2 * Delta.x() : 0, G.Y > 0 ? 2 * Delta.y() : 0);
    bool Released = false;
    const TFirstChange Change(widgetOf(Form), [&] {
      Input.MoveTo(From.x() + 2 * Delta.x(), From.y() + 2 * Delta.y());
      Input.Release(XLeft);
      Released = true;
    });
    Input.MoveTo(From.x(), From.y());
    Input.Press(XLeft);
    Input.MoveTo(From.x() + Delta.x(), From.y() + Delta.y());
    QRect Now;
    const bool Landed = waitUntil([&] { return Released && !GetCapture() && (Now = X.Area(Window)) == Expected; });
    if (!Released) Input.Release(XLeft);
    ASSERT_TRUE(Released) << "the form was never moved or sized";
    EXPECT_TRUE(Landed && staysTrue([&] { return (Now = X.Area(Window)) == Expected; }))
        << "it stands at " << Now.x() << "," << Now.y() << " " << Now.width() << "x" << Now.height() << ", expected "
        << Expected.x() << "," << Expected.y() << " " << Expected.width() << "x" << Expected.height();
  }
  SaveForReview(serverShot(widgetOf(Form)), QStringLiteral("caption-frame-dragged.png"));
}

// After a drag by the caption, whoever moved the form (the manager, which
// takes the release, or the form itself without one), the program knows the
// button is up once the pointer is back over it, and the next click in the
// form picks a row of its list.
TEST_F(CaptionX11Test, AfterACaptionDragTheButtonIsUpAndAClickPicksARow) {
  auto* List = new TListBox(Form);
  List->SetParent(Form);
  List->SetBounds(10, 10, 200, 150);
  for (const char* Row : {"Cox", "Watson", "Smith", "Wood"}) List->Items()->Add(QString::fromLatin1(Row));
  show(Form);
  const xcb_window_t Window = xcb_window_t(widgetOf(Form)->winId());
  const QRect Start = X.Area(Window);
  const TRect Begin = Form->BoundsRect();
  // Away from where the test before pressed: a press there so soon after
  // would be a double click on the caption.
  const QPoint From = Start.topLeft() + QPoint(140, 12);
  const QPoint Delta(50, 40);
  const QPoint To = From + Delta;
  Input.MoveTo(From.x(), From.y());
  Input.Press(XLeft);
  // Whoever drags follows the pointer once it has the press: a pixel to and
  // fro until then.
  const bool Moved = waitUntil([&] {
    Input.MoveTo(To.x() + 1, To.y());
    Input.MoveTo(To.x(), To.y());
    return X.Area(Window) == Start.translated(Delta);
  });
  Input.Release(XLeft);
  ASSERT_TRUE(Moved) << "the server shows it at " << X.Area(Window).x() << "," << X.Area(Window).y();
  // A manager tells the program the new place once the drag ends.
  EXPECT_TRUE(waitUntil([&] {
    return Form->BoundsRect() == Bounds(Begin.Left + Delta.x(), Begin.Top + Delta.y(), Begin.Width(), Begin.Height());
  }))
      << "the form thinks it is at " << Form->Left() << "," << Form->Top();
  const TRect Third = List->ItemRect(2);
  const TPoint Row = List->ClientToScreen({Third.Left + 20, (Third.Top + Third.Bottom) / 2});
  Input.MoveTo(Row.X, Row.Y);
  EXPECT_TRUE(waitUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; })) << "the program holds the button down";
  Input.Click(Row.X, Row.Y);
  EXPECT_TRUE(waitUntil([&] { return List->ItemIndex() == 2; })) << "the row picked is " << List->ItemIndex();
  // The press picks the row; the capture it took ends with the release,
  // which a slow program may not have taken yet.
  EXPECT_TRUE(waitUntil([] { return GetCapture() == nullptr; })) << "the capture stayed after the click";
}

// A message box is one of Qt's windows, yet it wears the frame the forms
// have: the program's caption, the manager's decorations off, closed by
// its caption's button; beside a form the two look alike, with a window
// manager on the display or without.
TEST_F(CaptionX11Test, AMessageBoxWearsTheFormsCaption) {
  const TDialogBox Previous = SetDialogBox({});
  InstallMessageBox();
  const TScopeExit Restore([&Previous] { SetDialogBox(Previous); });
  show(Form);
  QImage Screen;
  QWidget* Shown = nullptr;
  std::vector<std::uint32_t> BoxHints;
  QStringList BoxTypes, BoxActions;
  // Where the box asked to be: a manager that frames it may leave Qt's own
  // idea of its place at the frame's corner.  The box is dragged by its
  // caption, then, once the server shows it where it went, closed by its
  // close button there.
  constexpr QPoint BoxAt(620, 100);
  constexpr QPoint Drag(30, 40);
  QPoint At = BoxAt;
  QImage Moved;
  const auto captionAt = [](const QImage& Screen, QPoint P) { return Screen.pixelColor(P + QPoint(8, 5)); };
  QTimer Script;
  QObject::connect(&Script, &QTimer::timeout, [&] {
    QWidget* Box = QApplication::activeModalWidget();
    if (Box && Shown == Box) {
      if (!Moved.isNull()) return;
      // never leave the run waiting
      if (!waitUntil([&] {
            const QImage Now = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            if (captionAt(Now, At) != qtColor(clActiveCaption) || captionAt(Now, BoxAt) == captionAt(Now, At))
              return false;
            Moved = Now;
            return true;
          })) {
        ADD_FAILURE() << "the box did not follow its caption";
        Moved = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        Box->close();
        return;
      }
      Input.Click(At.x() + Box->width() - 17, At.y() + 15);
      return;
    }
    if (!Box || Shown || !shownOnServer(Box) || !Box->isActiveWindow()) return;
    Shown = Box;
    EXPECT_TRUE(waitHandled());
    Screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    SaveForReview(Screen.copy(90, 90, 900, 340), QStringLiteral("caption-x11-message-box.png"));
    BoxHints = X.Property32(xcb_window_t(Box->winId()), "_MOTIF_WM_HINTS");
    BoxTypes = X.AtomNames(X.Property32(xcb_window_t(Box->winId()), "_NET_WM_WINDOW_TYPE"));
    if (UnderWindowManager())
      BoxActions = X.AtomNames(X.Property32(xcb_window_t(Box->winId()), "_NET_WM_ALLOWED_ACTIONS"));
    const QPoint Grip = BoxAt + QPoint(60, 12);
    Input.MoveTo(Grip.x(), Grip.y());
    Input.Press(XLeft);
    Input.MoveTo(Grip.x() + Drag.x() / 2, Grip.y() + Drag.y() / 2);
    Input.MoveTo(Grip.x() + Drag.x(), Grip.y() + Drag.y());
    Input.Release(XLeft);
    At = BoxAt + Drag;
  });
  Script.start(50);
  EXPECT_EQ(MessageDlgPos(QStringLiteral("The catalog was saved."), mtInformation, {mbOK}, 0, BoxAt.x(), BoxAt.y()), mrOk);
  ASSERT_TRUE(Shown) << "no box showed";
  // Caption rows of both, a few pixels in from the left, and their frames.
  const QColor FormCaption = Screen.pixelColor(Form->Left() + 8, Form->Top() + 5);
  const QColor BoxCaption = Screen.pixelColor(BoxAt.x() + 8, BoxAt.y() + 5);
  EXPECT_EQ(BoxCaption, qtColor(clActiveCaption)) << "the box's caption is not the program's";
  EXPECT_TRUE(FormCaption == qtColor(clActiveCaption) || FormCaption == qtColor(clInactiveCaption));
  EXPECT_EQ(Screen.pixelColor(BoxAt.x() + 1, BoxAt.y() + 1), Screen.pixelColor(Form->Left() + 1, Form->Top() + 1))
      << "the frames differ";
  SaveForReview(Moved.copy(90, 90, 900, 340), QStringLiteral("caption-x11-message-box-dragged.png"));
  EXPECT_EQ(captionAt(Moved, At), BoxCaption) << "the box did not follow its caption";
  EXPECT_NE(captionAt(Moved, BoxAt), BoxCaption) << "the box stayed where it was";
  ASSERT_EQ(BoxHints.size(), 5u);
  EXPECT_EQ(BoxHints[2], 0u) << "the manager decorates the box";
  EXPECT_FALSE(BoxActions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ")) << BoxActions.join(' ').toStdString();
  // A type that lets a manager take the box's moves, as no window of the
  // program has.
  EXPECT_FALSE(BoxTypes.contains("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE")) << BoxTypes.join(' ').toStdString();
  if (UnderWindowManager()) {
    EXPECT_TRUE(BoxActions.contains("_NET_WM_ACTION_MOVE")) << BoxActions.join(' ').toStdString();
  }
}

// Steps run by a timer inside whatever loop is running (a menu's own):
// each waits for its condition, then acts.
class TScript {
public:
  struct TStep {
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  explicit TScript(std::vector<TStep> Steps) : FSteps(std::move(Steps)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (Done() || !FSteps[FNext].Ready()) return;
      FSteps[FNext++].Act();
    });
    FTimer.start(20);
  }
  bool Done() const { return FNext == FSteps.size(); }

private:
  std::vector<TStep> FSteps;
  std::size_t FNext = 0;
  QTimer FTimer;
};

// The first item's text of the open popup menu; empty without one.
QString openMenu() {
  auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return Menu && !Menu->actions().isEmpty() ? Menu->actions().first()->text() : QString();
}

// Shown by the program with no click of the user's, a form takes what is
// typed, with a window manager on the display or without.
TEST_F(CaptionX11Test, AShownFormTakesTypingWithoutAClick) {
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(10, 10, 200, 24);
  Form->Show();
  QWidget* Top = widgetOf(Form);
  ASSERT_TRUE(waitUntil([&] { return Top->isVisible() && !serverShot(Top).isNull(); }));
  ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == Top->windowHandle(); }))
      << "the window system gave the form no keyboard";
  // The pointer away from the form: the keys follow the focus, not it.
  Input.MoveTo(1200, 1000);
  Input.Key(TKeySym('o'));
  Input.Key(TKeySym('k'));
  EXPECT_TRUE(waitUntil([&] { return Edit->Text() == QStringLiteral("ok"); })) << Edit->Text().toStdString();
}

// Captions without marks get the first letter still free in their menu;
// Alt+that letter opens the item's menu, the bar shows the access keys
// underlined and the open item highlighted.
TEST_F(CaptionX11Test, AltAndAnAccessKeyOpenItsMenuFromTheBar) {
  auto* Menu = new TMainMenu(Form);
  TMenuItem* Catalog = item(Menu->Items(), "Catalog");
  item(Catalog, "Find");
  TMenuItem* Sample = item(Menu->Items(), "Sample");
  item(Sample, "Output to text file");
  TMenuItem* Service = item(Menu->Items(), "Service");
  item(Service, "Settings");
  item(Service, "Statistics");
  Form->SetMenu(Menu);
  show(Form);
  const QColor Highlight = qtColor(clHighlight);
  // The bar's row, under the caption.
  const int Row = 3 + 23 + GetSystemMetrics(SM_CYMENU) / 2;
  const auto highlighted = [&](const QImage& Shot) {
    for (int X = 0; X < Shot.width(); ++X)
      if (Shot.pixelColor(X, Row) == Highlight) return true;
    return false;
  };
  QImage Open;
  {
    TScript Script({{[] { return openMenu() == QStringLiteral("&Settings"); },
                     [&] {
                       waitUntil([&] {
                         Open = serverShot(widgetOf(Form));
                         return highlighted(Open);
                       });
                       SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(90, 90, 500, 340),
                                     QStringLiteral("caption-x11-menu-access-key.png"));
                       Input.Key(SymEscape);
                     }}});
    Input.Chord(SymAlt, TKeySym('e'));
    ASSERT_TRUE(waitUntil([&] { return Script.Done() && openMenu().isEmpty(); })) << "Alt+E opened no menu";
  }
  // The open item, the third, is drawn in the highlight colour, the others
  // not.
  int First = -1, Last = -1;
  for (int X = 0; X < Open.width(); ++X)
    if (Open.pixelColor(X, Row) == Highlight) {
      if (First < 0) First = X;
      Last = X;
    }
  ASSERT_GE(First, 0) << "no bar item highlighted";
  EXPECT_GT(First, Form->Width() / 6) << "the highlight is not on the third item";
  EXPECT_LT(Last - First, Form->Width() / 3);
  QImage Closed;
  waitUntil([&] {
    Closed = serverShot(widgetOf(Form));
    return !highlighted(Closed);
  });
  for (int X = 0; X < Closed.width(); ++X)
    ASSERT_NE(Closed.pixelColor(X, Row), Highlight) << "still highlighted at " << X << " after the menu closed";
}

TEST_F(CaptionX11Test, TheKeyboardReachesTheControlsAndTheMenus) {
  auto* Menu = new TMainMenu(Form);
  item(item(Menu->Items(), "&File"), "&Open");
  item(item(Menu->Items(), "&Edit"), "&Copy");
  Form->SetMenu(Menu);
  auto edit = [&](int Top) {
    auto* E = new TEdit(Form);
    E->SetParent(Form);
    E->SetBounds(10, Top, 200, 24);
    return E;
  };
  TEdit* First = edit(10);
  TEdit* Second = edit(50);
  show(Form);
  EXPECT_TRUE(First->Focused()) << "the first tab stop at Show";
  Input.Key(SymTab);
  ASSERT_TRUE(waitUntil([&] { return Second->Focused(); }));
  Input.Chord(SymShift, SymTab);
  ASSERT_TRUE(waitUntil([&] { return First->Focused(); }));

  // F10: File; Right: Edit; Left: File again; Esc leaves.
  QStringList Seen;
  const auto shows = [](const char* Text) { return [Text] { return openMenu() == QLatin1String(Text); }; };
  {
    TScript Script({
        {shows("&Open"),
         [&] {
           Seen.append("File");
           EXPECT_TRUE(waitHandled());
           SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(90, 90, 500, 340),
                         QStringLiteral("caption-x11-menu.png"));
           Input.Key(SymRight);
         }},
        {shows("&Copy"), [&] { Seen.append("Edit"); Input.Key(SymLeft); }},
        {shows("&Open"), [&] { Seen.append("File"); Input.Key(SymEscape); }},
    });
    Input.Key(SymF10);
    ASSERT_TRUE(waitUntil([&] { return Script.Done() && openMenu().isEmpty(); })) << Seen.join(", ").toStdString();
  }
  EXPECT_EQ(Seen, QStringList({"File", "Edit", "File"}));

  // A lone Alt and Alt+F open File too.
  for (const bool Lone : {true, false}) {
    SCOPED_TRACE(Lone ? "Alt" : "Alt+F");
    TScript Script({{shows("&Open"), [&] { Input.Key(SymEscape); }}});
    if (Lone) Input.Key(SymAlt);
    else Input.Chord(SymAlt, SymF);
    ASSERT_TRUE(waitUntil([&] { return Script.Done() && openMenu().isEmpty(); }));
  }
  EXPECT_TRUE(First->Focused()) << "the focus stays where it was";

  Input.Chord(SymAlt, SymF4);
  ASSERT_TRUE(waitUntil([&] { return !Form->Visible(); })) << "Alt+F4 left the form shown";
}

}  // namespace
