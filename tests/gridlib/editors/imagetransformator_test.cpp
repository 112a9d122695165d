#include "gridlib/editors/imagetransformator.h"

#include "platform/os/kernel.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <gtest/gtest.h>

namespace {

// A control that is one colour all over.
class TSolidControl : public TCustomControl {
public:
  TSolidControl(TComponent* AOwner, TColor AColor) : TCustomControl(AOwner), FColor(AColor) {}

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(ClientRect());
  }

private:
  TColor FColor;
};

constexpr TColor OldColor = clRed, NewColor = clBlue;

class ImageTransformatorEhTest : public EditorsFixture {
protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    Old = new TSolidControl(Form, OldColor);
    New = new TSolidControl(Form, NewColor);
    for (TSolidControl* C : {Old, New}) {
      C->SetParent(Form);
      C->SetBoundsRect(Bounds(0, 60, 200, 50));
      C->SetVisible(false);
    }
    Transformator = make<TImageTransformatorEh>(Bounds(0, 0, 200, 50));
    Form->Show();
    Transformator->Reset(Old, New);
  }
  // The shown frame, as the window holds it.
  TColor shown(int X, int Y) {
    Frame.SetImage(test::WindowImage(Transformator));
    return PixelAt(&Frame, X, Y);
  }

  TSolidControl* Old = nullptr;
  TSolidControl* New = nullptr;
  TImageTransformatorEh* Transformator = nullptr;
  TBitmap Frame;
};

int channelDistance(TColor A, TColor B) {
  int Most = 0;
  for (int Shift = 0; Shift < 24; Shift += 8)
    Most = std::max(Most, std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)));
  return Most;
}

}  // namespace

TEST_F(ImageTransformatorEhTest, BeforeTheFirstFrameTheNewPictureShows) {
  Transformator->Repaint();
  EXPECT_EQ(shown(0, 0), NewColor);
  EXPECT_EQ(shown(199, 49), NewColor);
}

// Halfway through a slide the old and the new picture meet at x 100.
TEST_F(ImageTransformatorEhTest, SlidesMoveBothPicturesByTheElapsedShare) {
  struct Case {
    const char* Name;
    TImageTransformStyleEh Style;
    TColor Left, Right;
  } const Cases[] = {
      {"left to right: the new one follows from the left", itsLeftToRightTransformEh, NewColor, OldColor},
      {"right to left: the new one comes in from the right", itsRightToLeftTransformEh, OldColor, NewColor},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Transformator->SetTransformStyle(C.Style);
    Transformator->DrawSlideFrame(150, 300);
    EXPECT_EQ(shown(0, 25), C.Left);
    EXPECT_EQ(shown(99, 25), C.Left);
    EXPECT_EQ(shown(100, 25), C.Right);
    EXPECT_EQ(shown(199, 25), C.Right);
  }
}

// A = round(100 x 255 / 300) = 85: white, then red at 170, then blue at 85.
TEST_F(ImageTransformatorEhTest, AFadeFrameBlendsByTheElapsedShare) {
  Transformator->DrawFadeFrame(100, 300);
  EXPECT_LE(channelDistance(shown(10, 10), TColor(0x8E39AA)), 1) << ColorToString(shown(10, 10)).toStdString();
  EXPECT_EQ(shown(10, 10), shown(190, 40));
}

// The cell (50, 10, 100, 30) of a 200 x 50 picture: the small picture's
// rectangle grows from the cell to the whole area as t goes from 0 to T
// (t = E zooming in, T - E zooming out).
TEST_F(ImageTransformatorEhTest, ZoomFramesPlaceTheSmallPictureBetweenTheCellAndTheWholeArea) {
  struct Case {
    const char* Name;
    TImageTransformStyleEh Style;
    Integer Elapsed;
    TRect Small;
  } const Cases[] = {
      {"in, a quarter", itsZoomInTransformEh, 50, TRect(38, 8, 125, 35)},
      {"in, half", itsZoomInTransformEh, 100, TRect(25, 5, 150, 40)},
      {"out, half", itsZoomOutTransformEh, 100, TRect(25, 5, 150, 40)},
      {"out, three quarters", itsZoomOutTransformEh, 150, TRect(38, 8, 125, 35)},
  };
  Transformator->SetZoomWinRect(TRect(50, 10, 100, 30));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Transformator->SetTransformStyle(C.Style);
    Transformator->DrawZoomFrame(C.Elapsed, 200);
    const TRect& S = C.Small;
    const TColor Inside = shown((S.Left + S.Right) / 2, (S.Top + S.Bottom) / 2);
    const TColor Outside = shown(1, 1);
    ASSERT_NE(Inside, Outside);
    for (TPoint P : {TPoint{S.Left, S.Top}, TPoint{S.Right - 1, S.Bottom - 1}}) EXPECT_EQ(shown(P.X, P.Y), Inside);
    for (TPoint P : {TPoint{S.Left - 1, S.Top}, TPoint{S.Left, S.Top - 1}, TPoint{S.Right, S.Bottom - 1},
                     TPoint{S.Right - 1, S.Bottom}})
      EXPECT_EQ(shown(P.X, P.Y), Outside);
  }
  // at the end both zooms show the new picture alone
  for (TImageTransformStyleEh Style : {itsZoomInTransformEh, itsZoomOutTransformEh}) {
    Transformator->SetTransformStyle(Style);
    Transformator->DrawZoomFrame(200, 200);
    EXPECT_EQ(shown(1, 1), NewColor);
    EXPECT_EQ(shown(75, 20), NewColor);
  }
}

// An empty cell has no scale to zoom by: the frame cross-fades.
TEST_F(ImageTransformatorEhTest, AZoomFromAnEmptyCellCrossFades) {
  Transformator->DrawFadeFrame(100, 300);
  const TColor Faded = shown(10, 10);
  for (TRect Empty : {TRect(50, 10, 50, 30), TRect(50, 10, 100, 10), TRect()}) {
    Transformator->SetZoomWinRect(Empty);
    Transformator->SetTransformStyle(itsZoomInTransformEh);
    Transformator->DrawZoomFrame(100, 300);
    EXPECT_EQ(shown(10, 10), Faded);
    EXPECT_EQ(shown(75, 20), Faded);
  }
}

// Time drives the animation: the step clock moves 7 ms at every read, and
// the last frame starts before the time is up.
TEST_F(ImageTransformatorEhTest, TheAnimationLastsItsTimeAndLogsEachFrame) {
  QStringList Lines;
  const TSeamScope Sink(SetDebugOutputSink, [&Lines](const String& Text) { Lines.append(Text); });
  Transformator->SetOutputDebugString(true);
  Clock.SetStep(7);
  for (TImageTransformStyleEh Style : {itsTransparentTransformEh, itsRightToLeftTransformEh, itsZoomOutTransformEh}) {
    SCOPED_TRACE(Style);
    Lines.clear();
    Transformator->SetTransformStyle(Style);
    Transformator->SetZoomWinRect(TRect(50, 10, 100, 30));
    Transformator->SetTransformTime(300);
    Transformator->AnimatedTransform();
    ASSERT_GE(Lines.size(), 7);
    EXPECT_EQ(Lines.mid(0, 2), QStringList({"", "--"}));
    EXPECT_TRUE(Lines[2].startsWith("Start Time: "));
    const QStringList Steps = Lines.mid(3, Lines.size() - 6);
    ASSERT_GE(Steps.size(), 2);
    auto duration = [](const String& Line) { return Line.section('(', 1).chopped(1).toInt(); };
    for (int I = 0; I < Steps.size(); ++I) EXPECT_TRUE(Steps[I].startsWith(QStringLiteral("Step: %1  Duration: (").arg(I + 2)));
    EXPECT_LT(duration(Steps[Steps.size() - 2]), 300);
    EXPECT_GE(duration(Steps.last()), 300);
    EXPECT_TRUE(Lines[Lines.size() - 3].startsWith("Finish Time: "));
    EXPECT_TRUE(Lines[Lines.size() - 2].startsWith("Transformation Duration: ("));
    EXPECT_EQ(Lines.last(), "--");
  }
  // a time of 1 ms or less draws no frame
  for (Integer Time : {1, 0, -5}) {
    Lines.clear();
    Transformator->SetTransformTime(Time);
    Transformator->AnimatedTransform();
    EXPECT_EQ(Lines.size(), 6);
    EXPECT_FALSE(Lines.join('\n').contains("Step: "));
  }
  // no sink lines unless asked for
  Lines.clear();
  Transformator->SetOutputDebugString(false);
  Transformator->SetTransformTime(50);
  Transformator->AnimatedTransform();
  EXPECT_TRUE(Lines.isEmpty());
}
