// Moving and sizing the program's windows by the frame it draws itself, on
// the program as shipped, by input the X server itself makes, without a
// window manager and under one (the run with "wm-" pictures): the main
// window and the reference editor (F4), which keep their size, move by
// their caption; the Search window (F6) moves by its caption and sizes by
// its bottom-right corner; under the manager the main window minimizes by
// its caption's button and comes back as the task bar brings it, and moves
// by Alt and a drag in it, and a click on the main window brings a
// question minimized by the manager back; a modal window the manager
// minimizes (the reference editor, Search, Statistics, the buffer, the
// question) comes back at once, and the keys and the click made at the main
// window while it was out of sight act on nothing.  The places are read from the server: under a
// manager the window system drags the window, without one the program does.
#include "tests/app/x11/shippedx11fixture.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace {

using namespace programx11;
using namespace x11test;

// A spot of the caption in a window of the program: right of its icon, left
// of its buttons.
constexpr QPoint CaptionGrip(120, 14);
// The minimize button of a window with minimize and maximize buttons, from
// its top-right corner.
constexpr QPoint MinimizeButton(-61, 15);
// A sizing border's drawn width.
constexpr int Border = 4;
// In the main window (window coordinates): a row of the reference list two
// below the current one at the start, the band the row's highlight fills,
// the citation box, and the status bar's middle height from the bottom.
constexpr QPoint OtherRow(300, 675);
constexpr QRect OtherRowBand(14, 668, 700, 14);
constexpr QPoint CitationBox(300, 400);
constexpr int StatusBarFromBottom = 8;
// What a test types to see a field take the keyboard.
constexpr TKeySym TypedDigits[] = {TKeySym('1'), TKeySym('9'), TKeySym('8'), TKeySym('4')};
// More pixels than a blinking caret changes.
constexpr int MoreThanACaret = 40;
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
    startAtSubgroup();
    if (HasFatalFailure()) return;
    picture(Main, QStringLiteral("framedrag-main"));
  }

  // The window of Caption that Key on the main window opens, painted; none
  // after the wait.
  std::optional<TShownWindow> open(TKeySym Key, const char* Caption) {
    return open([&] { keyOver(Main, Key); }, Caption);
  }
  // The window of Caption that Act on the main window opens, painted; none
  // after the wait.
  std::optional<TShownWindow> open(const std::function<void()>& Act, const char* Caption) {
    const std::set<xcb_window_t> Before = shownNow();
    std::optional<TShownWindow> Found;
    tries(
        std::string("opening ") + Caption, Act,
        [&] {
          for (const TShownWindow& W : windowsBesides(Before))
            if (W.Name.trimmed() == QLatin1String(Caption)) Found = W;
          return Found.has_value() || !running();
        });
    if (Found) picture(*Found, QStringLiteral("framedrag-") + QString::fromLatin1(Caption));
    return Found;
  }

  // A click on the main window's tool button Button, found in its picture
  // once the bar shows all its buttons.
  void clickToolButton(int Button) {
    std::vector<int> Buttons;
    GrabPainted(Main.Id, 10, [&](const QImage& Shot) {
      Buttons = toolButtons(Shot);
      return int(Buttons.size()) == ToolButtons;
    });
    ASSERT_EQ(int(Buttons.size()), ToolButtons) << "the tool bar's buttons are not the walk's";
    X.Activate(Main.Id);
    clickAt(areaNow(Main), QPoint(Buttons[Button], ToolY));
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

  // Whether W is shown in its normal state: mapped, and under a manager not
  // iconic (WM_STATE 1).
  bool shownNormal(const TShownWindow& W) {
    if (!shownNow().count(W.Id)) return false;
    const std::vector<std::uint32_t> State = X.Property32(W.Id, "WM_STATE");
    return !UnderWindowManager() || (!State.empty() && State[0] == 1);
  }
  // Whether W takes typing: digits typed change its picture by more than a
  // blinking caret does.
  bool takesTyping(const TShownWindow& W, const QString& Name) { return takesKeys(W, TypedDigits, Name); }
  // Whether W takes Keys: they change its picture by more than a blinking
  // caret does.
  bool takesKeys(const TShownWindow& W, std::span<const TKeySym> Keys, const QString& Name) {
    const QImage Before = GrabPainted(W.Id, 10);
    for (const TKeySym Key : Keys) Input.Key(Key);
    const bool Took = WaitUntil(
        [&] {
          return DifferingPixels(Before, QGuiApplication::primaryScreen()->grabWindow(W.Id).toImage())
              .AtLeast(MoreThanACaret);
        },
        WindowSeconds);
    if (!Took) picture(W, QStringLiteral("framedrag-%1-took-no-typing").arg(Name));
    return Took;
  }

  // Each border and corner of W sizes it from its outermost pixel and from
  // its innermost one: outwards from the first, back from the second, by
  // Step each time.
  void sizesByEveryBorder(const TShownWindow& W, const QString& Name) {
    constexpr int Step = 24;
    struct Grip {
      const char* Name;
      int X, Y;  // -1: the left or top border, 1: the right or bottom one, 0: the middle
    } Grips[] = {{"left", -1, 0},     {"right", 1, 0},     {"top", 0, -1},       {"bottom", 0, 1},
                 {"top-left", -1, -1}, {"top-right", 1, -1}, {"bottom-left", -1, 1}, {"bottom-right", 1, 1}};
    for (const Grip& G : Grips)
      for (const int Depth : {0, Border - 1}) {
        const QRect Area = areaNow(W);
        const auto along = [&](int Side, int Length) {
          return Side < 0 ? Depth : Side > 0 ? Length - 1 - Depth : Length / 2;
        };
        const int Out = Depth == 0 ? Step : -Step;
        const QPoint Delta(G.X * Out, G.Y * Out);
        drag(
            W, {along(G.X, Area.width()), along(G.Y, Area.height())}, Delta,
            [&](QRect R) {
              return R.adjusted(G.X < 0 ? Delta.x() : 0, G.Y < 0 ? Delta.y() : 0, G.X > 0 ? Delta.x() : 0,
                                G.Y > 0 ? Delta.y() : 0);
            },
            QStringLiteral("%1-%2-%3").arg(Name, QLatin1String(G.Name)).arg(Depth));
      }
  }
  // W made Shrink pixels smaller each way by its bottom-right corner.
  void shrink(const TShownWindow& W, int Shrink, const QString& Name) {
    const QRect Area = areaNow(W);
    drag(W, {Area.width() - 2, Area.height() - 2}, {-Shrink, -Shrink},
         [&](QRect R) { return R.adjusted(0, 0, -Shrink, -Shrink); }, Name + QStringLiteral("-shrunk"));
  }

  // A click on the reference list's row at OtherRow makes it current: the
  // highlight fills its band, which Before (the main window's picture)
  // shows plain.  A menu left open would take the click for nothing.
  void clickPicksARow(const QImage& Before, const QString& Name) {
    const QPoint At = areaNow(Main).topLeft() + OtherRow;
    Input.Click(At.x(), At.y());
    constexpr int MostOfTheBand = 4000;
    const bool Picked = WaitUntil(
        [&] {
          const QImage Now = QGuiApplication::primaryScreen()->grabWindow(Main.Id).toImage();
          return DifferingPixels(Before.copy(OtherRowBand), Now.copy(OtherRowBand)).AtLeast(MostOfTheBand);
        },
        WindowSeconds);
    if (Picked) return;
    picture(Main, QStringLiteral("framedrag-%1-no-row").arg(Name));
    ADD_FAILURE() << "the click picked no row: " << Pictured.toStdString();
  }
  // Under a manager, the modal W minimized by the manager (as its window
  // menu or a pager does): it comes back at once, shown normal, on top and
  // with the keyboard, so nothing typed meanwhile goes to a window the user
  // cannot see.
  bool comesBackWhenMinimized(const TShownWindow& W) {
    X.Iconify(W.Id);
    return WaitUntil([&] { return inFront(W); }, WindowSeconds);
  }
  // W is shown normal, on top and with the keyboard.
  bool inFront(const TShownWindow& W) {
    return shownNormal(W) && X.OnTopAt(W.Id, areaNow(W).center()) && X.Focus() == W.Id;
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

namespace {

// A modal window offers no minimize (nothing else of the program would take
// a click to show it again), and shows in its normal state each time, also
// after a manager minimized it and it closed so.
TEST_F(FrameDragX11Test, TheSearchWindowOffersNoMinimizeAndShowsNormalEachTime) {
  std::optional<TShownWindow> Search = open(SymF6, "Search");
  ASSERT_TRUE(Search) << "F6 opened no Search window";
  const QRect Area = areaNow(*Search);
  clickAt(Area, QPoint(Area.width(), 0) + MinimizeButton);
  EXPECT_TRUE(shownNormal(*Search)) << "its minimize button minimized it";
  EXPECT_TRUE(takesTyping(*Search, QStringLiteral("search-minimize-pressed")));
  if (UnderWindowManager()) {
    EXPECT_TRUE(comesBackWhenMinimized(*Search)) << "minimized by the manager, Search stayed out of sight";
    X.RequestClose(Search->Id);
    ASSERT_TRUE(waitGone(Search->Id)) << "the close request left Search open";
  } else {
    escape(*Search);
  }
  Search = open(SymF6, "Search");
  ASSERT_TRUE(Search) << "F6 opened no Search window the second time";
  EXPECT_TRUE(shownNormal(*Search));
  EXPECT_TRUE(takesTyping(*Search, QStringLiteral("search-again")));
  escape(*Search);
}

// A click on the main window while the modal Search window is open brings
// Search forward (a manager raises the window clicked), with the keyboard.
TEST_F(FrameDragX11Test, AClickBelowTheModalWindowBringsItForward) {
  const std::optional<TShownWindow> Search = open(SymF6, "Search");
  ASSERT_TRUE(Search) << "F6 opened no Search window";
  const QRect MainArea = areaNow(Main);
  // The status bar's ends, the caption's left: what Search leaves of the main window.
  std::optional<QPoint> Below;
  for (const QPoint P : {QPoint(MainArea.left() + 20, MainArea.bottom() - StatusBarFromBottom),
                         QPoint(MainArea.right() - 20, MainArea.bottom() - StatusBarFromBottom),
                         QPoint(MainArea.left() + 100, MainArea.top() + 12)})
    if (!Below && !areaNow(*Search).contains(P)) Below = P;
  ASSERT_TRUE(Below) << "Search covers the main window";
  Input.Click(Below->x(), Below->y());
  EXPECT_TRUE(WaitUntil([&] { return X.OnTopAt(Search->Id, areaNow(*Search).center()); }, WindowSeconds))
      << "Search stayed below the main window";
  EXPECT_TRUE(shownNormal(*Search));
  EXPECT_TRUE(takesTyping(*Search, QStringLiteral("search-forward")));
  escape(*Search);
}

// A modal window the manager minimizes (openbox offers that in its window
// menu on every window) comes back at once with the keyboard: the digits
// typed next go into Search, not to a window out of sight.
TEST_F(FrameDragX11Test, AModalWindowTheManagerMinimizesComesBackAtOnceUnderAManager) {
  const std::optional<TShownWindow> Search = open(SymF6, "Search");
  ASSERT_TRUE(Search) << "F6 opened no Search window";
  EXPECT_TRUE(comesBackWhenMinimized(*Search)) << "minimized by the manager, Search stayed out of sight";
  EXPECT_TRUE(takesTyping(*Search, QStringLiteral("search-back")));
  escape(*Search);
}

// The question "Remove reference" asks is a box of Qt's own; minimized by
// the manager it comes back at once, shown normal, in front and with the
// keyboard: Escape answers it, and nothing is removed.
TEST_F(FrameDragX11Test, AMinimizedQuestionComesBackAtOnceUnderAManager) {
  const char* const Count = "SELECT count(*) FROM bibliona";
  const QString Kept = CatalogValue(path("bibliona.sqlite"), Count);
  const std::optional<TShownWindow> Box = open([&] { clickToolButton(RemoveReferenceButton); }, "Warning");
  ASSERT_TRUE(Box) << "\"Remove reference\" asked no question";
  ASSERT_TRUE(comesBackWhenMinimized(*Box)) << "minimized by the manager, the question stayed out of sight";
  Input.Key(SymEscape);
  EXPECT_TRUE(waitGone(Box->Id)) << "Escape left the question open";
  EXPECT_EQ(CatalogValue(path("bibliona.sqlite"), Count), Kept) << "a reference was removed";
}

// ---- input made while a modal window is minimized

// How a case's window opens from the main window.
enum class TOpening {
  Key,         // Key over it
  MenuItem,    // Alt and the bar title's access key Key, then the item's, Item
  ToolButton,  // a click on its tool button Button
};

constexpr TKeySym SymQ = TKeySym('Q');

struct TOutOfSightCase {
  const char* Name;  // in the traces and the pictures' names
  const char* Caption;
  TOpening Opening;
  TKeySym Key;
  TKeySym Item;
  int Button;
  // Typed while the window is out of sight (0: none), each of which would
  // show had it reached the window: the Qs in the editor's citation, Escape
  // closing Search, the buffer or the question (which it answers), Return
  // opening Statistics' histogram.
  std::array<TKeySym, 3> Typed;
  // The control that has the keyboard at the start takes typing; else Tab
  // moves the keyboard on, which shows too.
  bool TextField;
  // Statistics counts after it shows, and a Return typed meanwhile opens the
  // histogram only once the counts are in.
  bool Counts;
  // Closed by the caption's close button, which stores what the editor
  // holds; else by Escape, which stores nothing.
  bool ClosedByStoring;
};

constexpr TOutOfSightCase OutOfSightCases[] = {
    {"editor", "Edit", TOpening::Key, SymF4, {}, 0, {SymQ, SymQ}, true, false, true},
    {"search", "Search", TOpening::Key, SymF6, {}, 0, {SymEscape, SymQ, SymQ}, true, false, false},
    {"statistics", "Statistics", TOpening::MenuItem, TKeySym('p'), TKeySym('t'), 0, {SymReturn}, false, true, false},
    {"buffer", "Reference sampling", TOpening::MenuItem, TKeySym('a'), TKeySym('r'), 0, {SymEscape}, false, false,
     false},
    {"question", "Warning", TOpening::ToolButton, {}, {}, RemoveReferenceButton, {SymEscape}, false, false, false},
};

// What the windows could change in the catalog: the references (the
// fields of the editor's that take typing) and the buffer's.
constexpr const char* CatalogContentSql =
    "SELECT (SELECT count(*) || ':' || group_concat(number || ':' || sbgr4_nmb || ':' || coalesce(source, '') || ':' "
    "|| coalesce(author, '') || ':' || coalesce(data_make, '') || ':' || coalesce(journal, '') || ':' || "
    "coalesce(file_doc, '') || ':' || coalesce(doi, ''), '|') FROM (SELECT * FROM bibliona ORDER BY rowid)) || '#' "
    "|| (SELECT count(*) || ':' || group_concat(number || ':' || coalesce(source, ''), '|') FROM (SELECT * FROM "
    "cat_arc ORDER BY rowid))";
// The main window's reference list: the column of its left margin, which
// a row's highlight fills, and a point of its first row, current at the
// start.
constexpr int ListMarginX = 13;
constexpr int FirstRowY = 455;
// The main window below its tool bar and a hint shown under it.
constexpr int BelowToolBar = 120;
// Statistics' "Histogram" from the window's bottom-left corner: its caption
// turns black once the counts are in.
constexpr QPoint HistogramFromCorner(77, 25);
constexpr QSize HistogramCaption(80, 14);
constexpr int HistogramCaptionInk = 20;
class OutOfSightX11Test : public FrameDragX11Test {
protected:
  std::optional<TShownWindow> open(const TOutOfSightCase& C) {
    switch (C.Opening) {
    case TOpening::Key:
      return FrameDragX11Test::open(C.Key, C.Caption);
    case TOpening::MenuItem:
      return FrameDragX11Test::open(
          [&] {
            X.Activate(Main.Id);
            const QPoint Centre = areaNow(Main).center();
            Input.MoveTo(Centre.x(), Centre.y());
            Input.Chord(SymAlt, C.Key);
            Input.Key(C.Item);
          },
          C.Caption);
    case TOpening::ToolButton:
      return FrameDragX11Test::open([&] { clickToolButton(C.Button); }, C.Caption);
    }
    return std::nullopt;
  }
  // Statistics shows its counts: "Histogram" is enabled.
  bool countsIn(const TShownWindow& W) {
    return WaitUntil(
        [&] {
          const QImage Shot = GrabPainted(W.Id, 2);
          const QRect Caption(QPoint(HistogramFromCorner.x(), Shot.height() - HistogramFromCorner.y()) -
                                  QPoint(HistogramCaption.width() / 2, HistogramCaption.height() / 2),
                              HistogramCaption);
          int Ink = 0;
          for (int Y = Caption.top(); Y <= Caption.bottom(); ++Y)
            for (int X = Caption.left(); X <= Caption.right(); ++X)
              Ink += Shot.valid(X, Y) && qGray(Shot.pixel(X, Y)) < 40;
          return Ink > HistogramCaptionInk;
        },
        WindowSeconds);
  }
  // W is not in the manager's normal state (WM_STATE, one round trip).
  bool outOfSight(const TShownWindow& W) {
    constexpr std::uint32_t NormalState = 1;
    const QByteArray State = X.Property(W.Id, WmState);
    std::uint32_t Now = 0;
    if (State.size() >= int(sizeof Now)) std::memcpy(&Now, State.constData(), sizeof Now);
    return Now != NormalState;
  }
  // A round that failed may leave a window of the program up: the next
  // starts on a new copy.
  void startAgain() {
    Program->kill();
    Program->waitForFinished();
    startProgram();
  }

  // How a round went: failed, and so maybe left a window up.
  enum class TRound { Passed, Failed };
  TRound roundOutOfSight(const TOutOfSightCase& C);
  // The failures reported so far in this test.
  static int failures() {
    const ::testing::TestResult* Result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int Failed = 0;
    for (int I = 0; I < Result->total_part_count(); ++I) Failed += Result->GetTestPartResult(I).failed();
    return Failed;
  }
  void judgeTheWindowBack(const TOutOfSightCase& C, const TShownWindow& W, const QString& Round);

  const xcb_atom_t WmState = X.Atom("WM_STATE");
};

// C's window is opened and minimized by the manager, and the keys C types
// and a click on the main window's list are made at the main window while
// it is out of sight, with the program stopped: all are taken once it runs
// again.  The program stopped is the only round that tells: running, it
// shows the window again within milliseconds, mostly before the server
// has taken the keys, and a round then says nothing.  Stopped, it takes
// the minimize first and the input behind it, by the same steps as a
// running program that the server gave the input in time.
OutOfSightX11Test::TRound OutOfSightX11Test::roundOutOfSight(const TOutOfSightCase& C) {
  const int FailedBefore = failures();
  const auto outcome = [&] { return failures() > FailedBefore ? TRound::Failed : TRound::Passed; };
  const QString Round = QStringLiteral("out-of-sight-%1").arg(QLatin1String(C.Name));
  const QString Catalog = path("bibliona.sqlite");
  const QImage MainBefore = GrabPainted(Main.Id, WindowSeconds);
  const std::optional<TShownWindow> W = open(C);
  [&] {
    ASSERT_TRUE(W) << "no window \"" << C.Caption << "\"";
    ASSERT_TRUE(WaitUntil([&] { return inFront(*W); }, WindowSeconds)) << "it opened out of the front";
    if (C.Counts) {
      ASSERT_TRUE(countsIn(*W)) << "\"Histogram\" never enabled";
    }
  }();
  if (outcome() == TRound::Failed) return TRound::Failed;
  const QString Content = CatalogValue(Catalog, CatalogContentSql);
  const QPoint Row = areaNow(Main).topLeft() + OtherRow;
  const auto type = [&] {
    Input.MoveTo(Row.x(), Row.y());
    for (const TKeySym Key : C.Typed)
      if (Key) Input.Key(Key);
  };
  bool Hidden = false;
  whileStopped([&] {
    X.Iconify(W->Id);
    Hidden = WaitUntil([&] { return outOfSight(*W); }, WindowSeconds);
    if (!Hidden) return;
    type();
    Input.Click(Row.x(), Row.y());
  });
  EXPECT_TRUE(Hidden) << "the manager left it shown";
  if (!Hidden) return TRound::Failed;
  judgeTheWindowBack(C, *W, Round);
  if (outcome() == TRound::Failed) return TRound::Failed;

  // Closed, the window leaves the main window as it was: the click made on
  // its list while the window was out of sight picked no row.  The editor's
  // store shows in the main window (a row's height may change with its
  // citation): there the first row is still the current one.
  if (C.ClosedByStoring) {
    closeByCaption(*W);
  } else {
    escape(*W);
  }
  const QRgb Highlight = MainBefore.pixel(ListMarginX, FirstRowY);
  const QRect BelowTheBar = MainBefore.rect().adjusted(0, BelowToolBar, 0, 0);
  QImage MainAfter;
  if (!WaitUntil(
          [&] {
            MainAfter = GrabPainted(Main.Id, 10);
            const bool RowKept = MainAfter.pixel(ListMarginX, FirstRowY) == Highlight &&
                                 MainAfter.pixel(ListMarginX, OtherRow.y()) != Highlight;
            return RowKept && (C.ClosedByStoring || DifferingPixels(MainBefore.copy(BelowTheBar),
                                                                    MainAfter.copy(BelowTheBar))
                                                        .FewerThan(MoreThanACaret));
          },
          WindowSeconds)) {
    SaveForReview(MainBefore, QStringLiteral("framedrag-%1-main-before.png").arg(Round));
    ADD_FAILURE() << "the main window changed: "
                  << SaveForReview(MainAfter, QStringLiteral("framedrag-%1-main-after.png").arg(Round)).toStdString();
  }
  const QString Now = CatalogValue(Catalog, CatalogContentSql);
  if (C.ClosedByStoring) {
    EXPECT_NE(Now, Content) << "the close stored nothing, not even the digits typed once it was back";
    EXPECT_EQ(Now.count(u'Q'), Content.count(u'Q')) << "a Q typed while it was out of sight was stored";
  } else {
    EXPECT_EQ(Now, Content) << "the catalog changed";
  }
  return outcome();
}

// W is back in front with the keyboard, still open, and nothing else of the
// program opened.
void OutOfSightX11Test::judgeTheWindowBack(const TOutOfSightCase& C, const TShownWindow& W, const QString& Round) {
  const std::set<xcb_window_t> Known = {Main.Id, W.Id};
  // Closed (the manager withdraws it) or behind another window of the
  // program, it comes back no more.
  bool Back = false;
  WaitUntil(
      [&] { return (Back = inFront(W)) || X.Property(W.Id, WmState).isEmpty() || !windowsBesides(Known).empty(); },
      WindowSeconds);
  if (!Back) {
    QStringList Names;
    for (const TShownWindow& Shown : others({})) Names << Shown.Name;
    FAIL() << "it never came back in front with the keyboard: "
           << SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                            QStringLiteral("framedrag-%1-not-back.png").arg(Round))
                  .toStdString()
           << "; shown: " << Names.join(u',').toStdString() << "; it is "
           << (X.Property(W.Id, WmState).isEmpty() ? "closed" : outOfSight(W) ? "minimized" : "shown")
           << "; the focus " << X.Focus() << " (main " << Main.Id << ", it " << W.Id << ")";
  }
  picture(W, QStringLiteral("framedrag-%1-back").arg(Round));
  // Made after it came back, these keys are taken after those typed out of
  // sight: once they show, those have been handled.
  constexpr TKeySym TabKey[] = {SymTab};
  EXPECT_TRUE(C.TextField ? takesTyping(W, Round) : takesKeys(W, TabKey, Round))
      << "it came back without the keyboard";
  QStringList New;
  for (const TShownWindow& Shown : windowsBesides(Known)) New << Shown.Name;
  EXPECT_TRUE(New.isEmpty()) << "input made while it was out of sight opened " << New.join(u',').toStdString();
}

// No key and no click acts on a modal window the manager minimized (openbox
// offers that in its window menu on every window): it comes back at once,
// in front with the keyboard, and what was typed at the main window and
// clicked on its list while it was out of sight acted on nothing: the
// window is still open, nothing else opened, the main window's list kept its row, and
// the catalog holds what it held (the editor's close stores only what was
// typed once it was back).
TEST_F(OutOfSightX11Test, InputMadeWhileAModalWindowIsMinimizedActsOnNothingUnderAManager) {
  for (const TOutOfSightCase& C : OutOfSightCases) {
    SCOPED_TRACE(C.Name);
    if (roundOutOfSight(C) != TRound::Passed) startAgain();
  }
}

// Made smaller than their controls' places, Search and the classification
// editor still size by every border and corner over the border's whole
// drawn width: the controls cut off by the window stay off its frame.
TEST_F(FrameDragX11Test, TheFrameStaysTheFrameOfASmallerWindow) {
  constexpr int Shrink = 200;
  const struct {
    TKeySym Key;
    const char* Caption;
    const char* Name;
  } Windows[] = {{SymF6, "Search", "search"}, {SymF2, "Edit directories", "directories"}};
  for (const auto& Opened : Windows) {
    SCOPED_TRACE(Opened.Caption);
    const std::optional<TShownWindow> W = open(Opened.Key, Opened.Caption);
    ASSERT_TRUE(W) << "no window " << Opened.Caption;
    const QString Name = QLatin1String(Opened.Name);
    shrink(*W, Shrink, Name);
    sizesByEveryBorder(*W, Name);
    escape(*W);
  }
}

// Alt and a drag (the manager's move of the main window, or without one a
// drag over the citation box) opens no menu bar: the next click on a list
// row picks it.
TEST_F(FrameDragX11Test, AfterAltAndADragAClickPicksARow) {
  const QRect Area = areaNow(Main);
  const QImage Before = GrabPainted(Main.Id, 10);
  Input.KeyDown(SymAlt);
  if (UnderWindowManager()) {
    const QPoint Delta(40, 30);
    drag(Main, {Area.width() / 2, Area.height() - StatusBarFromBottom}, Delta,
         [&](QRect R) { return R.translated(Delta); }, QStringLiteral("main-alt-moved-then-click"));
  } else {
    const QPoint From = Area.topLeft() + CitationBox;
    Input.MoveTo(From.x(), From.y());
    Input.Press(XLeft);
    Input.MoveTo(From.x() + 60, From.y() + 4);
    // The drag selects the citation's text: released once the program
    // shows the selection, so the release cannot overtake the press.
    const QRect Band(CitationBox.x() - 20, CitationBox.y() - 12, 120, 24);
    EXPECT_TRUE(WaitUntil(
        [&] {
          const QImage Now = QGuiApplication::primaryScreen()->grabWindow(Main.Id).toImage();
          return DifferingPixels(Before.copy(Band), Now.copy(Band)).AtLeast(100);
        },
        WindowSeconds))
        << "the drag over the citation selected nothing";
    Input.Release(XLeft);
  }
  Input.KeyUp(SymAlt);
  clickPicksARow(Before, QStringLiteral("after-alt-drag"));
}

}  // namespace
