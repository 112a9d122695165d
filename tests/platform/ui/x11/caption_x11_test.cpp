// What a user meets first, with real X input (XTEST) on the real X11
// platform without a window manager: the caption's buttons close, maximize
// and restore a form and a dialog; the wheel scrolls the list under the
// pointer, not the focused one; the keyboard reaches the controls (the
// first tab stop at Show, Tab and Shift+Tab) and the menus (F10, a lone
// Alt, Alt+letter, Left / Right between the bar's menus, Esc) and closes the
// form by Alt+F4.  The pictures go to the review folder of $TMPDIR.
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/menus.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using namespace gdi;
using namespace x11test;

class CaptionX11Test : public X11Fixture {
protected:
  void SetUp() override {
    X11Fixture::SetUp();
    ASSERT_TRUE(Input.Ready()) << "the X server offers no XTEST";
    Form = CreateForm<TForm>(Application);
    Form->SetCaption(QStringLiteral("Catalog"));
    Form->SetBounds(100, 100, 480, 320);
    Form->OnClose = [this](TObject*, TCloseAction&) { Log.append("close"); };
  }

  // Shown, activated and drawn on the server.
  void show(TForm* F) {
    F->Show();
    QWidget* Top = widgetOf(F);
    ASSERT_TRUE(Top && waitUntil([&] { return Top->isVisible() && !serverShot(Top).isNull(); }));
    test::Activate(F);
    settle();
  }
  static void settle() { waitUntil([] { return false; }, 1); }
  // Where a window point of F lies on the screen.
  static QPoint onScreen(TForm* F, QPoint WindowPoint) { return {F->Left() + WindowPoint.x(), F->Top() + WindowPoint.y()}; }
  // The centres of the close and maximize buttons, from the right edge.
  static QPoint closeButton(TForm* F) { return onScreen(F, {F->Width() - 17, 15}); }
  static QPoint maximizeButton(TForm* F) { return onScreen(F, {F->Width() - 40, 15}); }
  QImage shot(TForm* F, const QString& Name) {
    settle();
    const QImage Image = serverShot(widgetOf(F));
    SaveForReview(Image, Name);
    return Image;
  }

  TXInput Input;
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
  const QImage Pressed = shot(Form, QStringLiteral("caption-x11-close-pressed.png"));
  // The button's face sinks: its top-left ring turns dark.
  const QPoint Corner(Form->Width() - 27 + 1, 7);
  EXPECT_LT(Pressed.pixelColor(Corner).lightness(), Plain.pixelColor(Corner).lightness());
  // Dragged off, it rises, and the release there does nothing.
  Input.MoveTo(Close.x() - 200, Close.y());
  Input.Release(XLeft);
  settle();
  EXPECT_TRUE(Form->Visible());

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
    if (!Top || serverShot(Top).isNull()) return;
    Pictured = true;
    settle();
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
  settle();
  EXPECT_EQ(Under->TopIndex(), Top);
  EXPECT_EQ(Focused->TopIndex(), 0);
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

TEST_F(CaptionX11Test, TheKeyboardReachesTheControlsAndTheMenus) {
  auto* Menu = new TMainMenu(Form);
  auto item = [&](TMenuItem* Parent, const char* Caption) {
    auto* I = new TMenuItem(Form);
    I->SetCaption(QString::fromLatin1(Caption));
    Parent->Add(I);
    return I;
  };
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
           settle();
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
