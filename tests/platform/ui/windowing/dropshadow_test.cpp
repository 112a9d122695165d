// The drop shadow's band, read from a plain widget the offscreen screen
// shows beneath it: the shade of each band pixel, what a band moved over
// its own old place keeps, reads and leaves out, what it reads at rest, and
// when a shadowed window reads what it left out.
#include "platform/ui/windowing/dropshadow_p.h"

#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/window_p.h"
#include "tests/platform/ui/formfixture.h"
#include "tests/platform/ui/shadowedpopup.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

using ui_detail::TDropShadow;

constexpr int Size = TDropShadow::Size;
const QRgb Marker = qRgb(1, 2, 3);  // not painted by the band

// A top level of one colour at the screen's origin: what lies beneath.
class TBeneath {
public:
  TBeneath() : FWidget(nullptr, Qt::FramelessWindowHint) {
    FWidget.setGeometry(0, 0, 400, 300);
    SetColor(Qt::white);
    FWidget.show();
  }
  // Waits until the screen shows Color at (1, 1).
  bool SetColor(const QColor& Color) {
    QPalette Palette = FWidget.palette();
    Palette.setColor(QPalette::Window, Color);
    FWidget.setPalette(Palette);
    FWidget.setAutoFillBackground(true);
    FWidget.update();
    return test::PumpUntil([Color] {
      const QImage Shot = QGuiApplication::primaryScreen()->grabWindow(0, 1, 1, 1, 1).toImage();
      return !Shot.isNull() && Shot.pixel(0, 0) == Color.rgb();
    });
  }

private:
  QWidget FWidget;
};

// The widget of a window Window large as the shadow paints it, over
// Background.
QImage painted(const TDropShadow& Shadow, const QSize& Window, QRgb Background = Marker) {
  QImage Image(Window + QSize(Size, Size), QImage::Format_ARGB32);
  Image.fill(Background);
  QPainter Painter(&Image);
  Shadow.Paint(Painter, QRegion(Image.rect()));
  return Image;
}

using DropShadowWindowTest = FormFixture;

}  // namespace

// A window 120 x 60 over white: the band's greys and alphas at its inner
// edge, its outer edge, its ends and its corner, the same on both kinds.
TEST(DropShadowTest, TheBandsPixelsOverWhite) {
  TBeneath Beneath;
  ASSERT_TRUE(Beneath.SetColor(Qt::white));
  const QRect Window(100, 100, 120, 60);
  TDropShadow Opaque(false), Translucent(true);
  Opaque.Place(Window, /*Shown=*/false);
  Translucent.Place(Window, /*Shown=*/false);
  EXPECT_EQ(Opaque.Band(), TDropShadow::BandOf(120, 60));
  EXPECT_EQ(Translucent.Band(), TDropShadow::BandOf(120, 60));
  const QImage O = painted(Opaque, Window.size());
  const QImage T = painted(Translucent, Window.size(), qRgba(0, 0, 0, 0));
  struct Case {
    const char* Where;
    int X, Y;
    int Grey;  // 255 (1 - darkness), truncated; the alpha is 255 darkness, rounded
    int Alpha;
  } Cases[] = {
      {"right strip, inner edge, middle", 120, 30, 159, 96},
      {"right strip, outer edge, middle", 124, 30, 235, 19},
      {"right strip, its top", 120, 5, 239, 16},
      {"bottom strip, inner edge, middle", 60, 60, 159, 96},
      {"bottom strip, its left end", 5, 60, 239, 16},
      {"bottom strip, outer edge, left end", 5, 64, 251, 3},
      {"the corner, innermost", 120, 60, 175, 80},
      {"the corner, outermost", 124, 64, 251, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Where);
    EXPECT_EQ(O.pixel(C.X, C.Y), qRgb(C.Grey, C.Grey, C.Grey));
    EXPECT_EQ(T.pixel(C.X, C.Y), qRgba(0, 0, 0, C.Alpha));
  }
  for (const QPoint& Outside : {QPoint(60, 30), QPoint(122, 2), QPoint(2, 62)}) {
    EXPECT_EQ(O.pixel(Outside), Marker) << "the window and the corners beside the band";
    EXPECT_EQ(qAlpha(T.pixel(Outside)), 0);
  }
}

// A show waits for no grab: the opaque band is left out (the mask lets the
// screen beneath show there) until it is read once the window shows; the
// translucent band needs no screen and is made at once.
TEST(DropShadowTest, AShowReadsTheOpaqueBandAfterwards) {
  TBeneath Beneath;
  ASSERT_TRUE(Beneath.SetColor(Qt::white));
  const QRect Window(100, 100, 120, 60);
  TDropShadow Opaque(false), Translucent(true);
  Opaque.Showing(Window);
  Translucent.Showing(Window);
  EXPECT_TRUE(Opaque.Band().isEmpty());
  EXPECT_TRUE(Opaque.LeavesOut());
  EXPECT_EQ(Translucent.Band(), TDropShadow::BandOf(120, 60));
  EXPECT_FALSE(Translucent.LeavesOut());
  Opaque.ReadLeftOut();
  EXPECT_FALSE(Opaque.LeavesOut());
  EXPECT_EQ(painted(Opaque, Window.size()).pixel(120, 30), qRgb(159, 159, 159));
}

// Moved while shown, 3 right and 30 up, the band reads the screen only
// where the screen does not show the window.  What lies beneath turns grey
// before the move: over the old band the band keeps the white it read
// before (the screen there shows the old band); over the window's old
// place, never read, it has no pixels; elsewhere it reads the grey.  The
// places the window covered stay unread while it moves, and are read once
// it rests.
TEST(DropShadowTest, MovedOverItsOldPlaceTheBandReadsOnlyWhatTheScreenShows) {
  TBeneath Beneath;
  ASSERT_TRUE(Beneath.SetColor(Qt::white));
  TDropShadow Shadow(false);
  Shadow.Place(QRect(100, 100, 120, 60), /*Shown=*/false);
  constexpr int Grey = 128;
  ASSERT_TRUE(Beneath.SetColor(QColor(Grey, Grey, Grey)));
  Shadow.Place(QRect(103, 70, 120, 60), /*Shown=*/true);
  struct Case {
    const char* Where;
    int X, Y;    // widget coordinates of the moved window
    int Shade;   // the colour beneath, shaded; -1 for no pixel
  } Cases[] = {
      {"right strip over the old band", 120, 40, 159},
      {"right strip above the old place", 120, 10, 80},
      {"bottom strip over the old place", 60, 60, -1},
      {"bottom strip's left end over the old place", 5, 60, -1},
  };
  const auto check = [](const TDropShadow& Shadow, const Case& C) {
    SCOPED_TRACE(C.Where);
    EXPECT_EQ(Shadow.Band().contains(QPoint(C.X, C.Y)), C.Shade >= 0);
    EXPECT_EQ(painted(Shadow, QSize(120, 60)).pixel(C.X, C.Y), C.Shade < 0 ? Marker : qRgb(C.Shade, C.Shade, C.Shade));
  };
  for (const Case& C : Cases) check(Shadow, C);

  // Moved 10 down, off the first place's lower part that the window left:
  // the screen there may still show the window, so it is not read either.
  Shadow.Place(QRect(103, 80, 120, 60), /*Shown=*/true);
  for (const Case& C : {Case{"bottom strip over the first place", 60, 62, -1},
                        Case{"bottom strip right of the first place", 120, 62, 104}})
    check(Shadow, C);

  // At rest, what lies beneath has painted again: the pixels left out are
  // read, the ones kept stay.
  EXPECT_TRUE(Shadow.LeavesOut());
  Shadow.ReadLeftOut();
  EXPECT_FALSE(Shadow.LeavesOut());
  EXPECT_EQ(Shadow.Band(), TDropShadow::BandOf(120, 60));
  for (const Case& C : {Case{"bottom strip over the first place, at rest", 60, 62, 99},
                        Case{"bottom strip right of the first place, at rest", 120, 62, 104}})
    check(Shadow, C);
}

// Moved 4 left and 10 up, both strips lie partly over the window's old
// place and partly not.  What lies beneath turns grey before the move and
// darker grey before the window rests: the pixels read or kept at the move
// keep what they showed then (the screen there shows the band itself, not
// what lies beneath), and only the ones left out read the darker grey.
TEST(DropShadowTest, AtRestTheBandReadsOnlyWhatItLeftOut) {
  TBeneath Beneath;
  ASSERT_TRUE(Beneath.SetColor(Qt::white));
  TDropShadow Shadow(false);
  Shadow.Place(QRect(100, 100, 120, 60), /*Shown=*/false);
  ASSERT_TRUE(Beneath.SetColor(QColor(128, 128, 128)));
  Shadow.Place(QRect(96, 90, 120, 60), /*Shown=*/true);
  ASSERT_TRUE(Beneath.SetColor(QColor(64, 64, 64)));
  Shadow.ReadLeftOut();
  struct Case {
    const char* Where;
    int X, Y;   // widget coordinates of the moved window
    int Shade;  // the colour read, shaded
  } Cases[] = {
      {"right strip above the old place, read at the move", 120, 6, 112},
      {"right strip's outer column over the old band, kept white", 124, 30, 235},
      {"right strip over the old place, read at rest", 120, 30, 40},
      {"bottom strip over the old place, read at rest", 60, 62, 49},
  };
  EXPECT_FALSE(Shadow.LeavesOut());
  const QImage Painted = painted(Shadow, QSize(120, 60));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Where);
    EXPECT_EQ(Painted.pixel(C.X, C.Y), qRgb(C.Shade, C.Shade, C.Shade));
  }
}

// A shadowed window reads the band it left out on the house clock, as every
// timer runs: at the first tick after it shows, and 100 ms after the last
// of its moves (each move restarts the wait, for the screen beneath may
// still show the window until what lies there paints again).
TEST_F(DropShadowWindowTest, TheBandIsReadAfterTheShowAndAfterTheLastMove) {
  test::TStepClock Clock{1000};
  TClockScope ClockScope{Clock};
  TBeneath Beneath;
  auto* Popup = new TShadowedPopup(Application);
  Popup->SetBorderStyle(bsNone);
  Popup->SetBounds(100, 100, 120, 60);
  Popup->Show();
  const TDropShadow* Shadow = FindContainer(Popup->Handle())->Shadow();
  ASSERT_TRUE(Shadow && !Shadow->Translucent());
  EXPECT_TRUE(Shadow->LeavesOut()) << "a show waits for no grab";
  test::AdvanceTime(1);
  EXPECT_FALSE(Shadow->LeavesOut()) << "not read once the window showed";

  Popup->SetBounds(103, 70, 120, 60);
  ASSERT_TRUE(Shadow->LeavesOut()) << "moved over its old place";
  test::AdvanceTime(60);
  Popup->SetBounds(103, 80, 120, 60);
  test::AdvanceTime(99);
  EXPECT_TRUE(Shadow->LeavesOut()) << "read before 100 ms after the last move";
  test::AdvanceTime(1);
  EXPECT_FALSE(Shadow->LeavesOut()) << "not read 100 ms after the last move";
}
