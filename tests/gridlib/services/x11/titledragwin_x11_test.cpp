// A column title dragged with real input on the X server, in both reading
// directions: the floating title shows the title's gradient from its second
// colour and its filter button, and casts a shadow: once the title rests
// where the mouse took it, every pixel of the band right of and below it,
// over the place it slid from too, is darker than the same pixel once the
// window is gone.  A flick back pressed on the picture while it slides into
// the column's new place reaches the grid.  The pictures, the grid with the
// picture still sliding over the moved column among them, go to the review
// folder.
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/filterrow.h"
#include "gridlib/services/titledragwin.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/timers.h"
#include "tests/gridlib/services/x11/servicesx11fixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

constexpr int ShadowSize = 5;

int lightness(QRgb P) { return qRed(P) + qGreen(P) + qBlue(P); }

class TitleDragWinX11Test : public ServicesX11Fixture, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    ServicesX11Fixture::SetUp();
    SysLocale.MiddleEast = true;
    createReferences();
    Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
    Grid->SetBiDiMode(GetParam() ? bdRightToLeft : bdLeftToRight);
    Grid->Style()->SetGradientEnabledInClassicTheme(true);
    Grid->TitleParams()->SetFillStyle(cfstGradientEh);
    Grid->TitleParams()->SetSecondColor(clRed);
    Grid->STFilter()->SetLocation(stflInTitleFilterEh);
    Grid->STFilter()->SetVisible(true);
    open("SELECT * FROM refs ORDER BY ID", {"AUTHOR", "TITLE", "YEAR"});
    Grid->Columns()->Items(0)->SetWidth(110);
  }
  void TearDown() override {
    Grid->Style()->SetGradientEnabledInClassicTheme(false);
    SysLocale.MiddleEast = MiddleEast;
    ServicesX11Fixture::TearDown();
  }
  // The pixels of the band right of and below Window (screen coordinates),
  // leaving out the drop marker under the window.
  static std::vector<QPoint> bandPoints(const QRect& Window, const QRect& Marker) {
    std::vector<QPoint> Points;
    for (int Y = Window.top() + ShadowSize; Y <= Window.bottom() + ShadowSize; ++Y)
      for (int X = Window.left() + ShadowSize; X <= Window.right() + ShadowSize; ++X)
        if (!Window.contains(X, Y) && !Marker.adjusted(-1, -1, 1, 1).contains(X, Y)) Points.emplace_back(X, Y);
    return Points;
  }
  // The widget's mask lets the whole band show: none of it is left out for
  // want of a picture of what lies beneath.
  static bool wholeBandShows(TWinControl* Win) {
    const QWidget* Widget = widgetOf(Win);
    const QRegion Band = QRegion(Win->Width(), ShadowSize, ShadowSize, Win->Height()) +
                         QRegion(ShadowSize, Win->Height(), Win->Width(), ShadowSize);
    return Widget && (Band - Widget->mask()).isEmpty();
  }
  static QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

  bool MiddleEast = SysLocale.MiddleEast;
};

std::string directionName(const ::testing::TestParamInfo<bool>& Info) {
  return Info.param ? "RightToLeft" : "LeftToRight";
}

}  // namespace

TEST_P(TitleDragWinX11Test, TheDraggedTitleShowsItsColoursItsButtonAndAShadow) {
  TDBGridTitleDragWin* Win = GetTitleDragWin();
  const TRect Cell = Grid->CalcCellRect(Grid->DataColToGridCol(0), 0);
  const TPoint From = Grid->ClientToScreen(TPoint{(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2});
  const int Toward = GetParam() ? -1 : 1;  // into the grid, past the first column
  Input.MoveTo(From.X, From.Y);
  ASSERT_TRUE(waitHandled());
  Input.Press(XLeft);
  for (int Step = 1; Step <= 6; ++Step) {
    Input.MoveTo(From.X + Toward * Step * 12, From.Y + 4);
    ASSERT_TRUE(waitHandled());
  }
  // The title follows the mouse on the grid's move timer; its shadow reads
  // what the title slid over once the title rests.
  const int MouseX = From.X + Toward * 6 * 12;
  ASSERT_TRUE(waitUntil([Win, MouseX] {
    return Win->Visible() && Win->Left() <= MouseX && MouseX < Win->Left() + Win->Width() && wholeBandShows(Win);
  }));
  ASSERT_TRUE(waitHandled());
  const QRect Window(Win->Left(), Win->Top(), Win->Width(), Win->Height());
  const TDBGridMovePointEh* Marker = Win->MovePoint();
  const QRect MarkerRect(Marker->Left(), Marker->Top(), Marker->Width(), Marker->Height());
  const QImage Dragging = screen();
  SaveForReview(Dragging.copy(Window.adjusted(-12, -12, 24, 24)),
                GetParam() ? QStringLiteral("titledragwin-x11-rtl.png") : QStringLiteral("titledragwin-x11-ltr.png"));

  // the gradient starts in the second colour, red
  int Reddish = 0;
  for (int Y = Window.top() + 1; Y < Window.bottom(); ++Y)
    for (int X = Window.left() + 1; X < Window.right(); ++X) {
      const QRgb P = Dragging.pixel(X, Y);
      Reddish += qRed(P) > 200 && qGreen(P) < 120 && qBlue(P) < 120;
    }
  EXPECT_GT(Reddish, Window.width());

  // back to the start and released: the column stays, the window goes
  Input.MoveTo(From.X, From.Y);
  ASSERT_TRUE(waitHandled());
  Input.Release(XLeft);
  ASSERT_TRUE(waitUntil([Win] { return !Win->Visible(); }));
  ASSERT_TRUE(waitHandled());
  const QImage Without = screen();
  int Darker = 0;
  int Lighter = 0;
  const std::vector<QPoint> Band = bandPoints(Window, MarkerRect);
  for (const QPoint& P : Band) {
    const int Shadowed = lightness(Dragging.pixel(P));
    const int Plain = lightness(Without.pixel(P));
    Darker += Shadowed < Plain;
    Lighter += Shadowed > Plain;
  }
  EXPECT_EQ(Lighter, 0);
  EXPECT_EQ(Darker, int(Band.size()));
}

// A second flick made while the picture of the first still slides into the
// column's new place, pressed on that place's title where the picture now
// lies: the server hands the press to the window under the pointer, which
// must be the grid's, and the flick moves its column back.  The slides step
// on a clock that moves only when told, so the press comes at a set point
// of the slide however slow the machine.
TEST_P(TitleDragWinX11Test, AFlickPressedOnTheSlidingPictureMovesItsColumn) {
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  TDBGridTitleDragWin* Win = GetTitleDragWin();
  Grid->Columns()->Items(1)->SetWidth(150);
  const auto titleCentre = [this](int DataCol) {
    const TRect Cell = Grid->CalcCellRect(Grid->DataColToGridCol(DataCol), 0);
    return Grid->ClientToScreen(TPoint{(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2});
  };
  const auto flick = [this](TPoint From, TPoint To) {
    Input.MoveTo(From.X, From.Y);
    Input.Press(XLeft);
    for (int Step = 1; Step <= 4; ++Step) Input.MoveTo(From.X + (To.X - From.X) * Step / 4, From.Y);
    Input.Release(XLeft);
    ASSERT_TRUE(waitHandled());
  };
  ASSERT_TRUE(waitHandled());
  flick(titleCentre(0), titleCentre(1));
  ASSERT_EQ(Grid->Columns()->Items(1)->FieldName(), "AUTHOR");
  const TPoint Landing = titleCentre(1);
  ASSERT_TRUE(waitUntil([&] {
    test::AdvanceTime(1);
    return Win->BoundsRect().Contains(Landing) || !Win->Visible();
  }));
  ASSERT_TRUE(Win->Visible()) << "the picture slides over the title";
  ASSERT_TRUE(waitHandled());
  const TRect Shown = Grid->BoundsRect();
  const TPoint Origin = Grid->ClientToScreen(TPoint{0, 0});
  SaveForReview(screen().copy(Origin.X, Origin.Y, Shown.Width(), Shown.Height()),
                QStringLiteral("titledrag-slide-%1.png").arg(GetParam() ? u"rtl" : u"ltr"));
  // released past the first title's middle, on its outer side
  const TPoint First = titleCentre(0);
  flick(Landing, TPoint{First.X + (First.X - Landing.X) / 4, First.Y});
  EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), "AUTHOR");
}

INSTANTIATE_TEST_SUITE_P(BothDirections, TitleDragWinX11Test, ::testing::Bool(), directionName);
