// The splash and the wait window, read from their windows' images.
#include "app/splash.h"

#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "tests/platform/ui/formfixture.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>

namespace {

// The bounding box of the dark (text) pixels of Image within Area.
QRect inkBox(const QImage& Image, const QRect& Area) {
  // Starts as a null rectangle, which uniting replaces by the first dark pixel's square; an area
  // without ink therefore returns a rectangle whose isEmpty() is true. The test looks at the
  // brightest channel, so the navy (0, 0, 128) is not ink, as 128 is over the limit. QRect's
  // right() and bottom() are inclusive, hence the <= in the loops.
  QRect Box;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (std::max({C.red(), C.green(), C.blue()}) < 100) Box |= QRect(X, Y, 1, 1);
    }
  return Box;
}

// Counts exact matches, so the blended pixels at the edges of smoothed text do not count. Callers
// should therefore ask for a lower bound and not for a precise number.
int countColor(const QImage& Image, const QRect& Area, const QColor& Color) {
  int Count = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) Count += Image.pixelColor(X, Y) == Color;
  return Count;
}

// The bounds are relative to the control's parent, so the area fits an image of that parent.
// TRect's right edge is exclusive: 10 to 30 becomes a width of 20, whose QRect::right() is 29.
QRect area(TControl* Control) {
  const TRect R = Control->BoundsRect();
  return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

using SplashTest = FormFixture;

TEST_F(SplashTest, TheSplashShowsTheVersionUnderTheHourglassUntilFreed) {
  ShowSplash();
  EXPECT_EQ(fmFirst->BorderStyle(), bsNone);
  EXPECT_EQ(fmFirst->ClientWidth(), 388);
  EXPECT_EQ(fmFirst->ClientHeight(), 201);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_EQ(fmFirst->lbTitle1->Caption(), QStringLiteral("Bibliona"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Bibliona, version \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                  .match(fmFirst->lbText1->Caption())
                  .hasMatch())
      << fmFirst->lbText1->Caption().toStdString();

  // Painted already, children too: the navy title, the picture, the version
  // line centred in its sunken box, the loading line.
  const QImage Image = test::WindowImage(fmFirst->Panel1).copy();
  SaveForReview(Image, QStringLiteral("splash.png"));
  EXPECT_GT(countColor(Image, area(fmFirst->lbTitle1), QColor(0, 0, 128)), 50);
  EXPECT_GT(countColor(test::WindowImage(fmFirst->Panel1), area(fmFirst->Image1), QColor(0, 0, 128)), 1000);
  const QImage Box = test::WindowImage(fmFirst->Panel2).copy();
  // Three pixels are cut off each side to keep the sunken frame out; its dark lines would
  // otherwise stretch the ink box and make the centring check meaningless.
  const QRect Version = inkBox(Box, Box.rect().adjusted(3, 3, -3, -3));
  ASSERT_FALSE(Version.isEmpty());
  EXPECT_NEAR(Version.center().x(), Box.rect().center().x(), 3);
  EXPECT_FALSE(inkBox(Image, area(fmFirst->lbLoading)).isEmpty());

  // No other step lies between this and the cursor check, so destroying the form is what must give
  // the cursor back.
  fmFirst->Free();
  fmFirst = nullptr;
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(SplashTest, ShowMessPaintsItsTextCentredBeforeAnyPump) {
  fmMessage = new TfmMessage(Application);
  EXPECT_EQ(fmMessage->Label1->Caption(), QStringLiteral("Message"));
  EXPECT_EQ(fmMessage->Cursor(), crHourGlass);
  EXPECT_EQ(fmMessage->Width(), 408);
  EXPECT_EQ(fmMessage->Height(), 68);
  // A default QRect has width 0, so the first text passes the comparison below. The second text is
  // longer, and its wider ink shows that the window was painted anew.
  QRect Previous;
  for (const String& Text : {QStringLiteral("Поиск"), QStringLiteral("Идёт построение статистики, подождите")}) {
    fmMessage->ShowMess(Text);
    // No message is pumped between the call and the look at the window.
    EXPECT_TRUE(fmMessage->Visible());
    const QImage Image = test::WindowImage(fmMessage).copy();
    const QRect Client(0, 0, fmMessage->ClientWidth(), fmMessage->ClientHeight());
    // At most a thin border, no caption.
    EXPECT_GE(Client.height(), fmMessage->Height() - 2);
    const QRect Ink = inkBox(Image, Client.adjusted(2, 2, -2, -2));
    ASSERT_FALSE(Ink.isEmpty()) << Text.toStdString();
    EXPECT_NEAR(Ink.center().x(), Client.center().x(), 3);
    EXPECT_NEAR(Ink.center().y(), Client.center().y(), 4);
    EXPECT_GT(Ink.width(), Previous.width()) << "the new text replaced the old one";
    Previous = Ink;
  }
  SaveForReview(test::WindowImage(fmMessage), QStringLiteral("message.png"));
  fmMessage->Free();
  fmMessage = nullptr;
}

}  // namespace
