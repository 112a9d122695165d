// The title drag window: showing and hiding with and without animation on
// the step clock, the marker under the drop place, the selected-count badge
// on painted pixels, and real title drags through the data grid, a second
// one pressed on the picture still sliding from the first.
#include "gridlib/services/titledragwin.h"

#include "gridlib/dbgrid/dbgridstyle.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "gridlib/dbgrid/filterrow.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "platform/ui/windowing/window.h"
#include "tests/gridlib/services/exportfixture.h"
#include "tests/platform/ui/pixelhelpers.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>


namespace {

class TitleDragWinTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER, B INTEGER, C INTEGER)");
    Raw.Exec("INSERT INTO t (A, B, C) VALUES (1, 2, 3)");
    open("SELECT * FROM t", {"A", "B", "C"});
    Form->Show();
    Win = GetTitleDragWin();
    Style = Grid->Style();
    OldStart = Style->TitleStartColumnMovingAnimationTime();
    OldFinish = Style->TitleFinishColumnMovingAnimationTime();
  }
  void TearDown() override {
    Style->SetTitleStartColumnMovingAnimationTime(OldStart);
    Style->SetTitleFinishColumnMovingAnimationTime(OldFinish);
    ExportFixture::TearDown();
  }
  TColumnTitleEh* title(int Index) { return Grid->Columns()->Items(Index)->Title(); }
  // Steps the step clock a millisecond at a time, running the timers that
  // come due, until Pred holds; false when a second was not enough.
  static bool advanceUntil(const std::function<bool()>& Pred) {
    for (int Ms = 0; Ms < 1000 && !Pred(); ++Ms) test::AdvanceTime(1);
    return Pred();
  }
  // Presses the first title and drags it over the third, the button still
  // down; answers where the drag stands.
  TPoint dragFirstTitleOverThird() {
    const TRect First = Grid->CalcCellRect(1, 0);
    const TRect Third = Grid->CalcCellRect(3, 0);
    const TPoint From{First.Left + 10, (First.Top + First.Bottom) / 2};
    test::MouseDown(Grid, From);
    test::MouseMove(Grid, TPoint{From.X + 15, From.Y}, {ssLeft});
    const TPoint Drop{Third.Left + 20, From.Y};
    test::MouseMove(Grid, Drop, {ssLeft});
    return Drop;
  }
  // A press, two moves and the release between two points of the grid's
  // client area, each event handed to the window under the pointer as the
  // window system hands it over.
  void flickUnderThePointer(TPoint From, TPoint To) {
    InstallFocusHooks();
    InstallMouseHooks();
    const TPoint Middle{(From.X + To.X) / 2, (From.Y + To.Y) / 2};
    const struct {
      TMouseAction Action;
      TPoint At;
      TShiftState Shift;
    } Events[] = {{TMouseAction::Down, From, {}},
                  {TMouseAction::Move, Middle, {ssLeft}},
                  {TMouseAction::Move, To, {ssLeft}},
                  {TMouseAction::Up, To, {}}};
    for (const auto& E : Events) {
      const TPoint Screen = Grid->ClientToScreen(E.At);
      RouteMouse(gdi::WindowFromPoint(Screen), E.Action, Screen, mbLeft, E.Shift);
      ProcessMessages();
    }
  }
  void showAt(const TRect& Target, Integer DropX = 240) {
    Win->StartShowAnimated(title(0), Bounds(100, 100, 60, 20), TPoint{Target.Left, Target.Top}, Target.Width(),
                           Target.Height(), DropX, 30);
  }
  // Pixels of colour Color in R of Image.
  static int count(const QImage& Image, const TRect& R, TColor Color) {
    const QRgb Want = qRgb(gdi::GetRValue(ColorToRGB(Color)), gdi::GetGValue(ColorToRGB(Color)), gdi::GetBValue(ColorToRGB(Color)));
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += (Image.pixel(X, Y) & 0xFFFFFF) == (Want & 0xFFFFFF);
    return N;
  }

  // The bounding box of the pixels that differ between two shots.
  static QRect changedBox(const QImage& A, const QImage& B) {
    QRect Box;
    for (int Y = 0; Y < A.height(); ++Y)
      for (int X = 0; X < A.width(); ++X)
        if (A.pixel(X, Y) != B.pixel(X, Y)) Box |= QRect(X, Y, 1, 1);
    return Box;
  }

  TDBGridTitleDragWin* Win = nullptr;
  TDBGridEhStyle* Style = nullptr;
  Cardinal OldStart = 0;
  Cardinal OldFinish = 0;
};

}  // namespace

TEST_F(TitleDragWinTest, WithoutAnimationTimesItShowsAndHidesAtOnce) {
  Style->SetTitleStartColumnMovingAnimationTime(0);
  Style->SetTitleFinishColumnMovingAnimationTime(0);
  const TRect Target = Bounds(200, 150, 70, 22);
  showAt(Target);
  EXPECT_TRUE(Win->Visible());
  EXPECT_EQ(Win->BoundsRect(), Target);
  EXPECT_EQ(Win->AlphaBlendValue(), 255);
  EXPECT_TRUE(Win->MovePoint()->Visible());
  Win->HideAnimated(Bounds(300, 150, 70, 22));
  EXPECT_FALSE(Win->Visible());
  EXPECT_FALSE(Win->MovePoint()->Visible());
  EXPECT_EQ(Win->AlphaBlendValue(), 255);
}

// Each slide returns as it starts and steps on its timer, the picture
// between its two places and partly faded on the way, for the grid style's
// time.
TEST_F(TitleDragWinTest, TheSlidesStepOnTheClockAndEndAtTheirTargets) {
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  const UInt64 Start = Clock.Ticks();
  const TRect Target = Bounds(200, 150, 70, 22);
  showAt(Target);
  EXPECT_EQ(Win->BoundsRect(), Bounds(100, 100, 60, 20)) << "it starts on the title";
  EXPECT_EQ(Win->AlphaBlendValue(), 0);
  test::AdvanceTime(60);
  EXPECT_GT(Win->Left(), 100);
  EXPECT_LT(Win->Left(), Target.Left);
  EXPECT_GT(Win->AlphaBlendValue(), 0);
  EXPECT_LT(Win->AlphaBlendValue(), 255);
  ASSERT_TRUE(advanceUntil([this] { return Win->AlphaBlendValue() == 255; }));
  EXPECT_GE(Clock.Ticks() - Start, 120u);
  EXPECT_EQ(Win->BoundsRect(), Target);

  const TRect Landing = Bounds(320, 160, 60, 20);
  const UInt64 HideStart = Clock.Ticks();
  Win->HideAnimated(Landing);
  EXPECT_TRUE(Win->Visible());
  EXPECT_TRUE(Win->Hiding());
  ASSERT_TRUE(advanceUntil([this] { return !Win->Visible(); }));
  EXPECT_GE(Clock.Ticks() - HideStart, 150u);
  EXPECT_FALSE(Win->MovePoint()->Visible());
  EXPECT_EQ(Win->AlphaBlendValue(), 255);
  // the last step stops short of the landing place, but moved toward it
  EXPECT_GT(Win->Left(), Target.Left);
}

// The picture sizes from the title's size to its own and never back: a
// long way and two pixels wider, its far edges, rounded apart, would widen
// and narrow it in turn, each time painting the title again.
TEST_F(TitleDragWinTest, ASlideSizesThePictureOneWayOnly) {
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  TSize Last{60, 20};
  int Backs = 0;
  const auto sizedBack = [&](bool Growing) {
    const TSize Now{Win->Width(), Win->Height()};
    if (Growing ? Now.cx < Last.cx || Now.cy < Last.cy : Now.cx > Last.cx || Now.cy > Last.cy) ++Backs;
    Last = Now;
  };
  const TRect Target = Bounds(200, 160, 62, 22);
  showAt(Target);
  ASSERT_TRUE(advanceUntil([&] {
    sizedBack(/*Growing=*/true);
    return Win->AlphaBlendValue() == 255;
  }));
  EXPECT_EQ(Win->BoundsRect(), Target);
  Win->HideAnimated(Bounds(100, 100, 60, 20));
  ASSERT_TRUE(advanceUntil([&] {
    sizedBack(/*Growing=*/false);
    return !Win->Visible();
  }));
  EXPECT_EQ(Backs, 0);
}

// The mouse moving on while the picture slides in heads the slide for the
// new place, and the marker for the new drop place.
TEST_F(TitleDragWinTest, AMoveWhileThePictureSlidesInRetargetsTheSlide) {
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  showAt(Bounds(200, 150, 70, 22));
  test::AdvanceTime(40);
  ASSERT_LT(Win->AlphaBlendValue(), 255);
  const TRect Moved = Bounds(260, 140, 70, 22);
  Win->SetBounds(Moved.Left, Moved.Top, Moved.Width(), Moved.Height(), 300, 30);
  ASSERT_TRUE(advanceUntil([this] { return Win->AlphaBlendValue() == 255; }));
  EXPECT_EQ(Win->BoundsRect(), Moved);
  EXPECT_EQ(Win->MovePoint()->Left() + 3, 300);
}

// A new drag while the picture of the last one slides away starts afresh:
// the grid sees no drag shown meanwhile, and the old slide ends at once.
TEST_F(TitleDragWinTest, ANewShowEndsTheSlideAway) {
  Style->SetTitleStartColumnMovingAnimationTime(0);
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  showAt(Bounds(200, 150, 70, 22));
  Win->HideAnimated(Bounds(320, 160, 60, 20));
  ASSERT_TRUE(Win->Hiding());
  ASSERT_TRUE(GetDBGridTitleDragWinProc);
  EXPECT_FALSE(GetDBGridTitleDragWinProc()->Visible()) << "the grid starts a new show";
  const TRect Again = Bounds(210, 150, 70, 22);
  showAt(Again);
  EXPECT_FALSE(Win->Hiding());
  test::AdvanceTime(200);
  EXPECT_TRUE(Win->Visible());
  EXPECT_EQ(Win->BoundsRect(), Again);
  EXPECT_EQ(Win->AlphaBlendValue(), 255);
}

// The slide's next step would paint the title of a freed grid: the grid
// takes the picture with it.
TEST_F(TitleDragWinTest, FreeingTheGridWhileThePictureSlidesHidesIt) {
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  showAt(Bounds(200, 150, 70, 22));
  test::AdvanceTime(40);
  ASSERT_TRUE(Win->Visible());
  Grid->Free();
  Grid = nullptr;
  EXPECT_FALSE(Win->Visible());
  EXPECT_FALSE(Win->MovePoint()->Visible());
  test::AdvanceTime(200);
  EXPECT_FALSE(Win->Visible());
}

TEST_F(TitleDragWinTest, TheMarkerStemStandsAtTheDropPlace) {
  Style->SetTitleStartColumnMovingAnimationTime(0);
  showAt(Bounds(200, 150, 70, 22), 255);
  Win->SetBounds(210, 150, 70, 22, 260, 40);
  TDBGridMovePointEh* Marker = Win->MovePoint();
  EXPECT_EQ(Marker->Left() + 3, 260);
  EXPECT_EQ(Marker->Top(), 150 + 22);
  EXPECT_EQ(Marker->Height(), 45);
  Marker->Repaint();
  const QImage& Image = test::WindowImage(Marker);
  EXPECT_EQ(count(Image, TRect{3, 10, 4, 44}, cl3DDkShadow), 34) << "stem";
  EXPECT_EQ(count(Image, TRect{0, 0, 7, 1}, cl3DDkShadow), 7) << "triangle's top";
  EXPECT_EQ(count(Image, TRect{0, 10, 3, 44}, cl3DDkShadow), 0) << "left of the stem";
}

TEST_F(TitleDragWinTest, TheBadgeCountsTheSelectedColumns) {
  Style->SetTitleStartColumnMovingAnimationTime(0);
  showAt(Bounds(200, 150, 80, 24));
  const TRect BadgeArea{80 - 20, 2, 80 - 2, 14};
  Win->Repaint();
  EXPECT_EQ(count(test::WindowImage(Win), BadgeArea, cl3DDkShadow), 0) << "no selection";
  for (int I = 0; I < 3; ++I) Grid->Selection()->Columns()->Add(Grid->Columns()->Items(I));
  Win->Repaint();
  EXPECT_GT(count(test::WindowImage(Win), BadgeArea, cl3DDkShadow), 20) << "three columns selected";
}

// A multi-title column shows its own leaf, as its title cell does: "G|B"
// and "X|B" look alike.
TEST_F(TitleDragWinTest, AMultiTitleColumnShowsItsLeaf) {
  Style->SetTitleStartColumnMovingAnimationTime(0);
  Grid->SetUseMultiTitle(true);
  const auto shot = [&](const char* Caption) {
    title(0)->SetCaption(Caption);
    Grid->LayoutChanged();
    showAt(Bounds(200, 150, 80, 40));
    Win->Repaint();
    return test::WindowImage(Win).copy();
  };
  const QImage GB = shot("G|B");
  SaveForReview(GB, QStringLiteral("title-drag-window-leaf.png"));
  EXPECT_EQ(GB, shot("X|B"));
  EXPECT_NE(GB, shot("X|C"));
}

// The picture casts a shadow; its marker does not.
TEST_F(TitleDragWinTest, TheWindowHasADropShadowAndTheMarkerNone) {
  struct TWin : TDBGridTitleDragWin {
    using TDBGridTitleDragWin::CreateParams;
  };
  struct TMarker : TDBGridMovePointEh {
    using TDBGridMovePointEh::CreateParams;
  };
  // Called through member pointers the subclasses open up: neither window
  // is of those classes.
  TCreateParams Params;
  (Win->*(&TWin::CreateParams))(Params);
  EXPECT_TRUE(Params.ClassStyle & gdi::CS_DROPSHADOW);
  TCreateParams MarkerParams;
  MarkerParams.ClassStyle = gdi::CS_DROPSHADOW;
  (Win->MovePoint()->*(&TMarker::CreateParams))(MarkerParams);
  EXPECT_FALSE(MarkerParams.ClassStyle & gdi::CS_DROPSHADOW);
}

TEST_F(TitleDragWinTest, DraggingATitleShowsTheWindowAndDropHidesIt) {
  Style->SetTitleStartColumnMovingAnimationTime(0);
  Style->SetTitleFinishColumnMovingAnimationTime(0);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  const TPoint Drop = dragFirstTitleOverThird();
  EXPECT_TRUE(Win->Visible());
  test::MouseUp(Grid, Drop);
  EXPECT_FALSE(Win->Visible());
}

// A flick with the designed slides: the picture slides in on its timer
// while the program goes on taking its messages, and the release moves the
// column and paints it in its new place at once, the picture sliding into
// it over the grid.
TEST_F(TitleDragWinTest, AFlickPaintsTheMovedColumnAtTheReleaseWhileThePictureSlides) {
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  Grid->Repaint();
  const QImage Before = test::WindowImage(Grid).copy();
  const TPoint Drop = dragFirstTitleOverThird();
  ASSERT_TRUE(Win->Visible());
  ASSERT_LT(Win->AlphaBlendValue(), 255) << "the picture slides in";

  bool Ran = false;
  Byte AlphaWhenRun = 255;
  const gdi::HWND Receiver = AllocateHWnd(TWndMethod([&](TMessage& Message) {
    if (Message.Msg != gdi::WM_USER) return;
    Ran = true;
    AlphaWhenRun = Win->AlphaBlendValue();
  }));
  const TScopeExit Release([Receiver] { DeallocateHWnd(Receiver); });
  gdi::PostMessage(Receiver, gdi::WM_USER, 0, 0);
  ASSERT_TRUE(test::PumpUntil([&Ran] { return Ran; }));
  EXPECT_LT(AlphaWhenRun, 255) << "a message posted meanwhile runs before the slide ends";

  test::MouseUp(Grid, Drop);
  EXPECT_EQ(Grid->Columns()->Items(1)->FieldName(), "A");
  ASSERT_TRUE(Win->Hiding()) << "the picture slides away";
  ASSERT_TRUE(test::PumpUntilIdle());
  const QImage AtRelease = test::WindowImage(Grid).copy();
  EXPECT_TRUE(Win->Hiding()) << "painted before the slide ended";
  EXPECT_NE(AtRelease, Before);
  ASSERT_TRUE(advanceUntil([this] { return !Win->Visible(); }));
  EXPECT_FALSE(Win->MovePoint()->Visible());
  Grid->Repaint();
  EXPECT_EQ(test::WindowImage(Grid), AtRelease) << "the release painted the grid as it rests";
}

// A second flick pressed where the picture of the first still slides into
// the column's new place: the window system hands each event to the window
// under the pointer, the grid beneath the picture, and the flick moves the
// column back.
TEST_F(TitleDragWinTest, AFlickPressedOnTheSlidingPictureMovesItsColumn) {
  test::TStepClock Clock;
  TClockScope Scope(Clock);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  const TRect First = Grid->CalcCellRect(1, 0);
  const TRect Third = Grid->CalcCellRect(3, 0);
  const Integer TitleY = (First.Top + First.Bottom) / 2;
  flickUnderThePointer(TPoint{First.Left + 10, TitleY}, TPoint{Third.Left + 20, TitleY});
  ASSERT_EQ(Grid->Columns()->Items(1)->FieldName(), "A");
  const TRect Moved = Grid->CalcCellRect(Grid->DataColToGridCol(1), 0);
  const TPoint Landing{(Moved.Left + Moved.Right) / 2, TitleY};
  const TPoint OnScreen = Grid->ClientToScreen(Landing);
  ASSERT_TRUE(advanceUntil([&] { return Win->BoundsRect().Contains(OnScreen) || !Win->Visible(); }));
  ASSERT_TRUE(Win->Hiding()) << "the picture still slides over the title";
  flickUnderThePointer(Landing, TPoint{First.Left + 10, TitleY});
  EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), "A");
}

// A right-to-left grid's title comes mirrored as the grid draws it: the
// caption stands as far from the cell's left in the window as in the title
// cell, and the drop line starts at the column's right edge.
TEST_F(TitleDragWinTest, ARightToLeftGridsTitleIsDrawnAsTheGridShowsIt) {
  const bool MiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  const TScopeExit Restore([MiddleEast] { SysLocale.MiddleEast = MiddleEast; });
  Style->SetTitleStartColumnMovingAnimationTime(0);
  Style->SetTitleFinishColumnMovingAnimationTime(0);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghColumnMove});
  Grid->SetBiDiMode(bdRightToLeft);
  title(0)->SetCaption("Alpha");
  Grid->Columns()->Items(0)->SetWidth(90);
  Grid->Repaint();
  const QImage GridShot = test::WindowImage(Grid).copy();
  const TRect Cell = Grid->CalcCellRect(1, 0);
  ASSERT_GT(Cell.Left, Grid->ClientWidth() / 2) << "the first column stands at the right";
  const TPoint From{Cell.Right - 10, (Cell.Top + Cell.Bottom) / 2};
  test::MouseDown(Grid, From);
  test::MouseMove(Grid, TPoint{From.X - 15, From.Y}, {ssLeft});
  ASSERT_TRUE(Win->Visible());
  const TPoint Origin = Grid->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(Win->MovePointPos(), Origin.X + Cell.Right) << "the drop line stands before the column, at its right";
  // as wide as the cell, as the window is away from the drop line
  Win->SetBounds(Win->Left(), Win->Top(), Cell.Width() + 2, Cell.Height() + 2, Win->MovePointPos(),
                 Win->MovePointSize());
  Win->Repaint();
  const QImage Shot = test::WindowImage(Win).copy();
  SaveForReview(Shot, QStringLiteral("title-drag-window-rtl.png"));
  test::MouseUp(Grid, TPoint{From.X - 15, From.Y});

  // the caption's dark pixels, clear of the cell's edges and lines
  const auto ink = [](const QImage& Image, TRect R) {
    InflateRect(R, -1, -1);
    TRect Box{R.Right, R.Bottom, R.Left, R.Top};
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (qGray(Image.pixel(X, Y)) < 96)
          Box = TRect{std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1),
                      std::max(Box.Bottom, Y + 1)};
    return Box;
  };
  const TRect InWindow = ink(Shot, TRect{1, 1, Win->Width() - 1, Win->Height() - 1});
  // the grid's image holds its frame too; the column's line runs down the
  // left edge of a right-to-left cell
  const TPoint Corner = Grid->Parent()->ClientToScreen(TPoint{Grid->Left(), Grid->Top()});
  TRect CellInShot = Cell;
  OffsetRect(CellInShot, Origin.X - Corner.X, Origin.Y - Corner.Y);
  ++CellInShot.Left;
  const TRect InCell = ink(GridShot, CellInShot);
  ASSERT_GT(InCell.Width(), 10);
  ASSERT_GT(InWindow.Width(), 0) << "the window shows the caption";
  // the same distance from the cell's left; the window centres it vertically
  EXPECT_EQ(InWindow.Left - 1, InCell.Left - CellInShot.Left);
  EXPECT_EQ(Shot.copy(InWindow.Left, InWindow.Top, InWindow.Width(), InWindow.Height()),
            GridShot.copy(InCell.Left, InCell.Top, InCell.Width(), InCell.Height()));
}

// The dragged title shows the title's gradient from its second colour, and
// its filter button when the filter row sits in the titles: at the right of
// a left-to-right title, at the left of a right-to-left one, as in the
// grid's own title cells.
TEST_F(TitleDragWinTest, TheTitleShowsBothColoursAndItsFilterButton) {
  const bool MiddleEast = SysLocale.MiddleEast;
  SysLocale.MiddleEast = true;
  const TScopeExit Restore([this, MiddleEast] {
    SysLocale.MiddleEast = MiddleEast;
    Style->SetGradientEnabledInClassicTheme(false);
  });
  Style->SetTitleStartColumnMovingAnimationTime(0);
  Style->SetGradientEnabledInClassicTheme(true);
  Grid->TitleParams()->SetFillStyle(cfstGradientEh);
  Grid->TitleParams()->SetSecondColor(clRed);
  Grid->STFilter()->SetLocation(stflInTitleFilterEh);
  constexpr int W = 90, H = 24;
  const auto shot = [&](bool FilterRow) {
    Grid->STFilter()->SetVisible(FilterRow);
    showAt(Bounds(200, 150, W, H));
    Win->Repaint();
    return test::WindowImage(Win).copy();
  };
  const auto reddish = [](const QImage& Image) {
    int N = 0;
    for (int Y = 1; Y < Image.height() - 1; ++Y)
      for (int X = 1; X < Image.width() - 1; ++X) {
        const QRgb P = Image.pixel(X, Y);
        N += qRed(P) > 200 && qGreen(P) < 120 && qBlue(P) < 120;
      }
    return N;
  };
  for (bool RightToLeft : {false, true}) {
    SCOPED_TRACE(RightToLeft ? "right to left" : "left to right");
    Grid->SetBiDiMode(RightToLeft ? bdRightToLeft : bdLeftToRight);
    const QImage Plain = shot(false);
    const QImage WithButton = shot(true);
    SaveForReview(WithButton, RightToLeft ? QStringLiteral("title-drag-window-filter-rtl.png")
                                          : QStringLiteral("title-drag-window-filter-ltr.png"));
    EXPECT_GT(reddish(Plain), W) << "the gradient starts in the second colour";
    const QRect Changed = changedBox(Plain, WithButton);
    ASSERT_FALSE(Changed.isEmpty()) << "the filter button shows";
    if (RightToLeft)
      EXPECT_LE(Changed.right(), W / 2) << "the button at the left";
    else
      EXPECT_GE(Changed.left(), W / 2) << "the button at the right";
  }
}
