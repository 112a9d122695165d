// Moving and sizing the program's windows by the frame it draws itself, on
// the program as shipped, by input the X server itself makes, without a
// window manager and under one (the run with "wm-" pictures): the main
// window and the reference editor (F4), which keep their size, move by
// their caption; the Search window (F6) moves by its caption and sizes by
// its bottom-right corner; under the manager the main window minimizes by
// its caption's button and comes back as the task bar brings it, and moves
// by Alt and a drag in it.  The
// places are read from the server: under a manager the window system drags
// the window, without one the program does.
#include "tests/app/x11/shippedx11fixture.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace programx11;
using namespace x11test;

// A spot of the caption in a window of the program: right of its icon, left
// of its buttons.
constexpr QPoint CaptionGrip(120, 14);
// How far a window may land from where the pointer puts it: the frame's
// rounding.
constexpr int Rounding = 2;

bool landedNear(const QRect& Area, const QRect& Expected) {
  return std::abs(Area.left() - Expected.left()) <= Rounding && std::abs(Area.top() - Expected.top()) <= Rounding &&
         std::abs(Area.right() - Expected.right()) <= Rounding &&
         std::abs(Area.bottom() - Expected.bottom()) <= Rounding;
}

std::string described(const QRect& R) {
  return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

class FrameDragX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    writeFile("bibliona.ini", "[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,614,1\nDataBase=bibliona.sqlite\n");
    start();
    ASSERT_TRUE(waitForMainWindow()) << "no main window";
    picture(Main, QStringLiteral("framedrag-main"));
  }

  // The window of Caption that Key on the main window opens, painted; none
  // after the wait.
  std::optional<TShownWindow> open(TKeySym Key, const char* Caption) {
    const std::set<xcb_window_t> Before = shownNow();
    std::optional<TShownWindow> Found;
    tries(
        std::string("opening ") + Caption, [&] { keyOver(Main, Key); },
        [&] {
          for (const TShownWindow& W : windowsBesides(Before))
            if (W.Name.trimmed() == QLatin1String(Caption)) Found = W;
          return Found.has_value() || !running();
        });
    if (Found) picture(*Found, QStringLiteral("framedrag-") + QString::fromLatin1(Caption));
    return Found;
  }

  // Drags W by its window point Grip by Delta with the left button, as a
  // user does: pressed, moved, released once the window is where the
  // pointer puts it (Expected, from W's place at the press).  Whoever drags
  // (the manager or the program) follows the pointer only once it has taken
  // the press, so the pointer moves on, a pixel to and fro, until then.
  void drag(const TShownWindow& W, QPoint Grip, QPoint Delta, const std::function<QRect(QRect)>& Expected,
            const QString& Name) {
    X.Activate(W.Id);
    const QRect Start = areaNow(W);
    const QRect Target = Expected(Start);
    const QPoint From = Start.topLeft() + Grip;
    const QPoint To = From + Delta;
    Input.MoveTo(From.x(), From.y());
    Input.Press(XLeft);
    Input.MoveTo(From.x() + Delta.x() / 2, From.y() + Delta.y() / 2);
    const bool Followed = WaitUntil(
        [&] {
          if (landedNear(X.Area(W.Id), Target)) return true;
          Input.MoveTo(To.x() + 1, To.y());
          Input.MoveTo(To.x(), To.y());
          return false;
        },
        WindowSeconds);
    Input.Release(XLeft);
    QRect Now;
    const bool Stays = WaitUntil([&] { return landedNear(Now = X.Area(W.Id), Target); }, 10);
    SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                  QStringLiteral("framedrag-%1.png").arg(Name));
    EXPECT_TRUE(Followed && Stays) << Name.toStdString() << ": from " << described(Start) << " to " << described(Now)
                                   << ", expected " << described(Target) << "; the window's types: "
                                   << X.AtomNames(X.Property32(W.Id, "_NET_WM_WINDOW_TYPE")).join(' ').toStdString()
                                   << "; allowed: "
                                   << X.AtomNames(X.Property32(W.Id, "_NET_WM_ALLOWED_ACTIONS")).join(' ').toStdString();
  }
  void moveByCaption(const TShownWindow& W, QPoint Delta, const QString& Name) {
    drag(W, CaptionGrip, Delta, [&](QRect R) { return R.translated(Delta); }, Name);
  }
};

TEST_F(FrameDragX11Test, TheMainWindowMovesByItsCaption) {
  moveByCaption(Main, {80, 60}, QStringLiteral("main-moved"));
}

TEST_F(FrameDragX11Test, TheReferenceEditorMovesByItsCaption) {
  const std::optional<TShownWindow> Editor = open(SymF4, "Edit");
  ASSERT_TRUE(Editor) << "F4 opened no reference editor";
  moveByCaption(*Editor, {80, 60}, QStringLiteral("editor-moved"));
}

TEST_F(FrameDragX11Test, TheSearchWindowMovesByItsCaptionAndSizesByItsCorner) {
  const std::optional<TShownWindow> Search = open(SymF6, "Search");
  ASSERT_TRUE(Search) << "F6 opened no Search window";
  moveByCaption(*Search, {40, 30}, QStringLiteral("search-moved"));
  const QPoint Shrink(-60, -40);
  const QRect Area = areaNow(*Search);
  drag(*Search, {Area.width() - 2, Area.height() - 2}, Shrink,
       [&](QRect R) { return R.adjusted(0, 0, Shrink.x(), Shrink.y()); }, QStringLiteral("search-sized"));
}

// A manager that moves a window by Alt and a drag anywhere in it (openbox
// does) moves the program's windows so too: it takes them for windows it
// may move.  Without a manager Alt and a drag is a drag in the window.
TEST_F(FrameDragX11Test, TheMainWindowMovesByAltAndADragUnderAManager) {
  if (!UnderWindowManager()) GTEST_SKIP() << "moving by Alt and a drag is the window manager's";
  const QPoint Delta(60, 40);
  // The status bar's middle: a drag there without Alt does nothing.
  const QPoint Grip(areaNow(Main).width() / 2, areaNow(Main).height() - 8);
  Input.KeyDown(SymAlt);
  drag(Main, Grip, Delta, [&](QRect R) { return R.translated(Delta); }, QStringLiteral("main-alt-moved"));
  Input.KeyUp(SymAlt);
}

// Without a manager nothing could bring a minimized window back, and the
// button does nothing.
TEST_F(FrameDragX11Test, TheMainWindowMinimizesByItsCaptionButtonAndComesBackUnderAManager) {
  if (!UnderWindowManager()) GTEST_SKIP() << "minimizing is the window manager's";
  const QRect Before = areaNow(Main);
  // The minimize button, left of the maximize and close buttons.
  const auto minimize = [&] {
    X.Activate(Main.Id);
    clickAt(Before, QPoint(Before.width() - 61, 15));
  };
  ASSERT_TRUE(tries("minimize button", minimize, [&] { return !shownNow().count(Main.Id); }))
      << "the minimize button left the main window shown";
  // The task bar brings it back.
  X.Activate(Main.Id);
  ASSERT_TRUE(WaitUntil([&] { return shownNow().count(Main.Id) != 0; }, WindowSeconds)) << "it never came back";
  EXPECT_EQ(areaNow(Main), Before);
  EXPECT_FALSE(picture(Main, QStringLiteral("framedrag-main-restored")).isNull());
  EXPECT_TRUE(WaitUntil([&] { return X.Focus() == Main.Id; }, WindowSeconds)) << "it came back without the keyboard";
}

}  // namespace
