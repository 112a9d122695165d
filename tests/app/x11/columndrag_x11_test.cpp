// Column titles flicked to another place on the program as shipped, with
// input the X server itself makes: the journal abbreviations window's grid
// (its two columns movable by their titles, each title a sort button) has
// "Journal title" flicked past "Abbreviation" and back, a press, a few
// moves and the release, at 0, 5 and 20 ms a step, and again with the
// program stopped for the whole flick and continued after, which hands it
// the flick in one go.  Each flick must move the column where it was
// released, told by the title row's picture: the dark lines at the
// columns' edges, and the sort marker going with its column.  A plain click
// on a title still sorts by it and moves nothing.  Ten rounds each, every
// one of which must work.
#include "tests/app/x11/shippedx11fixture.h"

#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

constexpr int Rounds = 10;
// The grid's title cells in the window's picture: the band of rows they
// fill, through which the lines at the columns' edges run dark, and the
// row a press is made on.  The window shows the indicator, "Journal title"
// (sorted, its marker at its right end) and "Abbreviation".
constexpr int TitleTop = 54, TitleBottom = 69, TitleY = 62;
// The sort marker stands this far inside its title's right edge.
constexpr int MarkerFrom = 16, MarkerTo = 4;
// The moves a flick makes between its press and its release.
constexpr int FlickMoves = 4;
// How far inside a title a flick is pressed and released.
constexpr int Inset = 30;

// The x (window coordinates) of the title row's lines: dark from the top of
// the title cells to their bottom, which no text or marker is.
std::vector<int> titleLines(const QImage& Shot) {
  std::vector<int> Lines;
  if (Shot.height() <= TitleBottom) return Lines;
  for (int X = 0; X < Shot.width(); ++X) {
    bool Dark = true;
    for (int Y = TitleTop; Y <= TitleBottom && Dark; ++Y) Dark = qGray(Shot.pixel(X, Y)) < 64;
    if (Dark) Lines.push_back(X);
  }
  return Lines;
}

// Whether the sort marker shows in the title whose right edge is Right.
bool markerBefore(const QImage& Shot, int Right) {
  int Dark = 0;
  for (int X = Right - MarkerFrom; X < Right - MarkerTo; ++X)
    for (int Y = TitleTop + 3; Y < TitleBottom - 2; ++Y) Dark += qGray(Shot.pixel(X, Y)) < 128;
  return Dark >= 8;
}

std::string text(const std::vector<int>& Lines) {
  std::string Out;
  for (int X : Lines) Out += (Out.empty() ? "" : " ") + std::to_string(X);
  return Out;
}

class ColumnDragX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    startAtSubgroup();
    if (HasFatalFailure()) return;
    openJournals();
    if (HasFatalFailure()) return;
    Original = titleLines(picture(*Journals, QStringLiteral("columndrag-journals")));
    ASSERT_EQ(Original.size(), 3u) << "the title row's lines: " << text(Original) << " (" << Pictured.toStdString()
                                   << ")";
    // "Abbreviation" first: the line between the columns stands as far
    // from the left edge as it stood from the right one.
    Swapped = {Original[0], Original[0] + Original[2] - Original[1], Original[2]};
  }

  // Alt+T, J over the main window: the journal abbreviations, focused.
  void openJournals() {
    const std::set<xcb_window_t> Before = shownNow();
    X.Activate(Main.Id);
    const QPoint Centre = areaNow(Main).center();
    Input.MoveTo(Centre.x(), Centre.y());
    ASSERT_TRUE(WaitUntil([&] { return !UnderWindowManager() || X.Focus() == Main.Id; }, 10)) << "never focused";
    Input.Chord(SymAlt, TKeySym('t'));
    Input.Key(TKeySym('j'));
    WaitUntil([&] {
      for (const TShownWindow& W : others(Before))
        if (!W.Popup && W.Name.trimmed() == QLatin1String("Journal abbreviations")) Journals = W;
      return Journals.has_value() || !running();
    });
    ASSERT_TRUE(Journals) << "Alt+T, J opened no journal abbreviations";
    ASSERT_TRUE(WaitUntil([&] { return !UnderWindowManager() || X.Focus() == Journals->Id; }, 10))
        << "the journal abbreviations never got the focus";
  }

  QImage shot() { return QGuiApplication::primaryScreen()->grabWindow(Journals->Id).toImage(); }
  // Whether the title row shows Lines, its sort marker on the column whose
  // right edge is MarkerRight.
  bool showsTitles(const std::vector<int>& Lines, int MarkerRight) {
    const QImage Shot = shot();
    return titleLines(Shot) == Lines && markerBefore(Shot, MarkerRight);
  }
  std::string shownNowText() {
    const QImage Shot = shot();
    SaveForReview(Shot, QStringLiteral("columndrag-unexpected.png"));
    std::vector<int> Markers;
    for (int Right : {Swapped[1], Original[1], Original[2]})
      if (markerBefore(Shot, Right)) Markers.push_back(Right);
    return "the title row's lines are " + text(titleLines(Shot)) + ", a sort marker before " + text(Markers);
  }

  // A point of the title row, from the window's left (window coordinates).
  QPoint onTitle(int X) { return areaNow(*Journals).topLeft() + QPoint(X, TitleY); }

  // A press at From, FlickMoves moves evenly on to To and the release
  // there (window coordinates), each event Pace ms after the one before.
  void flick(int From, int To, std::uint32_t Pace) {
    const QPoint A = onTitle(From), B = onTitle(To);
    Input.MoveTo(A.x(), A.y());
    Input.Press(XLeft);
    for (int I = 1; I <= FlickMoves; ++I) {
      Input.After(Pace);
      Input.MoveTo(A.x() + (B.x() - A.x()) * I / FlickMoves, A.y());
    }
    Input.After(Pace);
    Input.Release(XLeft);
  }
  // "Journal title" flicked past "Abbreviation" and back, each flick made
  // by Flick (From, To); both must move it.
  void flickThereAndBack(const std::function<void(int From, int To)>& Flick) {
    const int Left = Original[0], Right = Original[2];
    EXPECT_TRUE(tries("flick right", [&] { Flick(Left + Inset, Right - Inset); },
                      [&] { return showsTitles(Swapped, Right); }))
        << "\"Journal title\" stayed where it was: " << shownNowText();
    EXPECT_TRUE(tries("flick left", [&] { Flick(Right - Inset, Left + Inset); },
                      [&] { return showsTitles(Original, Original[1]); }))
        << "\"Journal title\" did not come back first: " << shownNowText();
  }


  std::optional<TShownWindow> Journals;
  std::vector<int> Original, Swapped;
};

TEST_F(ColumnDragX11Test, AFlickedTitleMovesItsColumnAtAnyPace) {
  for (const std::uint32_t Pace : {0u, 5u, 20u})
    for (int Round = 0; Round < Rounds; ++Round) {
      SCOPED_TRACE(std::to_string(Pace) + " ms a step, round " + std::to_string(Round));
      flickThereAndBack([&](int From, int To) { flick(From, To, Pace); });
      if (HasFailure()) return;
    }
}

TEST_F(ColumnDragX11Test, AFlickMadeWhileTheProgramIsStoppedMovesItsColumn) {
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    flickThereAndBack([&](int From, int To) { whileStopped([&] { flick(From, To, 0); }); });
    if (HasFailure()) return;
  }
}

// A click on "Abbreviation" sorts by it (the marker goes there), one on
// "Journal title" sorts by that again; neither moves a column.
TEST_F(ColumnDragX11Test, APlainClickOnATitleSortsAndMovesNothing) {
  const int Middle = Original[1], Right = Original[2];
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    const struct {
      int X, MarkerRight;
    } Clicks[] = {{Right - Inset, Right}, {Original[0] + Inset, Middle}};
    for (const auto& Click : Clicks) {
      const QPoint At = onTitle(Click.X);
      EXPECT_TRUE(tries("title click", [&] { Input.Click(At.x(), At.y()); },
                        [&] { return showsTitles(Original, Click.MarkerRight); }))
          << "the click at " << Click.X << " did not sort by its title alone: " << shownNowText();
      if (HasFailure()) return;
    }
  }
}

}  // namespace
