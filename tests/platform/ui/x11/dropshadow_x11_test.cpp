// The drop shadow of a top-level window whose class asks for one, on the
// real X11 platform: without a compositing manager the band right of and
// below the window shows what lay beneath, darker, follows the window when
// it moves (over its own old place it shows what lies beneath unshaded) and
// lets the mouse through to the window beneath; with a compositing manager
// announced the band is painted translucent.
//
// Every wait is bounded in seconds of real time and fails the test when it
// runs out; nothing asserts on how long anything took.
#include "platform/ui/windowing/forms.h"

#include "platform/ui/windowing/hwnd.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/shadowedpopup.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xserver.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace gdi;
using namespace x11test;

constexpr int Size = 5;  // how far the shadow reaches

// What the server shows of Area (screen coordinates).
QImage screenArea(const QRect& Area) {
  return QGuiApplication::primaryScreen()->grabWindow(0, Area.x(), Area.y(), Area.width(), Area.height()).toImage();
}

// The band right of and below Window (screen coordinates): the right strip
// and the bottom strip.
QRect rightBand(const QRect& Window) { return {Window.right() + 1, Window.top() + Size, Size, Window.height()}; }
QRect bottomBand(const QRect& Window) { return {Window.left() + Size, Window.bottom() + 1, Window.width(), Size}; }

int lightness(QRgb P) { return qRed(P) + qGreen(P) + qBlue(P); }

// The test's own connection owns the selection by which a compositing
// manager announces itself, while it lives.
class TCompositorStandIn {
public:
  TCompositorStandIn() : FConnection(xcb_connect(nullptr, nullptr)) {
    const xcb_setup_t* Setup = xcb_get_setup(FConnection);
    const xcb_screen_t* Screen = xcb_setup_roots_iterator(Setup).data;
    FWindow = xcb_generate_id(FConnection);
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, Screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(FConnection, FWindow, InternAtom(FConnection, "_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));  // a round trip
  }
  ~TCompositorStandIn() {
    xcb_destroy_window(FConnection, FWindow);
    xcb_disconnect(FConnection);
  }
  TCompositorStandIn(const TCompositorStandIn&) = delete;
  TCompositorStandIn& operator=(const TCompositorStandIn&) = delete;

private:
  xcb_connection_t* FConnection;
  xcb_window_t FWindow = 0;
};

class DropShadowX11Test : public X11Fixture {
protected:
  void SetUp() override {
    X11Fixture::SetUp();
    Base = CreateForm<TForm>(Application);
    Base->SetBorderStyle(bsNone);
    Base->SetColor(clWhite);
    Base->SetBounds(40, 40, 400, 300);
    Base->OnMouseDown = TMouseEvent([this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      BasePressedAt = QPoint(X, Y);
    });
    Base->Show();
    waitShown(Base);
  }
  void TearDown() override {
    if (Popup) Popup->Free();
    Base->Free();
    X11Fixture::TearDown();
  }
  void makePopup() {
    Popup = new TShadowedPopup(Application);
    Popup->SetBorderStyle(bsNone);
    Popup->SetColor(clYellow);
    Popup->SetBounds(100, 100, 120, 60);
  }
  QRect popupRect() const { return {Popup->Left(), Popup->Top(), Popup->Width(), Popup->Height()}; }
  // Waits until the server shows the popup's band darker than the white
  // beneath it.
  bool waitForShadow() {
    return waitUntil([this] {
      const QImage Right = screenArea(rightBand(popupRect()));
      return !Right.isNull() && lightness(Right.pixel(0, Right.height() / 2)) < 3 * 255 - 30;
    });
  }

  TForm* Base = nullptr;
  TShadowedPopup* Popup = nullptr;
  QPoint BasePressedAt{-1, -1};
};

}  // namespace

// Without a compositing manager the band is the white beneath, darker: most
// at the window's edge, fading outward; the corners beside the band stay
// as they were.  Moved up and left over its old place, the window's new
// band darkens the white above the old place as before; over the old
// place, whose screen it never read, it shows the white beneath unshaded,
// not the window's own old picture.
TEST_F(DropShadowX11Test, WithoutACompositorTheBandDarkensWhatLiesBeneath) {
  makePopup();
  const QImage Before = screenArea(rightBand(popupRect()));
  ASSERT_EQ(lightness(Before.pixel(0, 10)), 3 * 255) << "white beneath";
  Popup->Show();
  ASSERT_TRUE(waitForShadow());
  ASSERT_TRUE(waitHandled());
  const QImage Right = screenArea(rightBand(popupRect()));
  const QImage Bottom = screenArea(bottomBand(popupRect()));
  const int Y = Right.height() / 2;
  for (int X = 0; X + 1 < Size; ++X) {
    SCOPED_TRACE(X);
    EXPECT_LT(lightness(Right.pixel(X, Y)), lightness(Right.pixel(X + 1, Y))) << "fading outward";
    EXPECT_LT(lightness(Right.pixel(X, Y)), 3 * 255);
    EXPECT_EQ(qRed(Right.pixel(X, Y)), qBlue(Right.pixel(X, Y))) << "grey, not the window's yellow";
  }
  EXPECT_LT(lightness(Bottom.pixel(Bottom.width() / 2, 0)), 3 * 255);
  const QRect Window = popupRect();
  const QImage Corner = screenArea(QRect(Window.right() + 1, Window.top(), Size, Size));
  EXPECT_EQ(lightness(Corner.pixel(Size / 2, 0)), 3 * 255) << "above the band";
  SaveForReview(screenArea(Window.adjusted(-10, -10, 20, 20)), QStringLiteral("dropshadow-x11-opaque.png"));

  Popup->SetBounds(Window.left() - 30, Window.top() - 20, Window.width(), Window.height());
  const QRect MovedRight = rightBand(popupRect());
  const int Above = Window.top() - MovedRight.top();  // its rows above the old place
  ASSERT_TRUE(waitUntil([&] {
    const QImage Moved = screenArea(MovedRight);
    if (Moved.copy(0, 0, Size, Above) != Right.copy(0, 0, Size, Above)) return false;
    for (int Y = Above; Y < Moved.height(); ++Y)
      for (int X = 0; X < Size; ++X)
        if (Moved.pixel(X, Y) != qRgb(255, 255, 255)) return false;
    return true;
  })) << "above the old place darkened as before, over it the white beneath";
  // the old band, uncovered, is white again
  ASSERT_TRUE(waitUntil([&] {
    const QImage Old = screenArea(QRect(Window.right() + 1, Window.top() + 30, Size, 10));
    return lightness(Old.pixel(0, 0)) == 3 * 255;
  }));
}

// The mouse over the band is over the window beneath.
TEST_F(DropShadowX11Test, TheMouseOverTheBandReachesTheWindowBeneath) {
  makePopup();
  Popup->Show();
  ASSERT_TRUE(waitForShadow());
  TXInput Input;
  ASSERT_TRUE(Input.Ready());
  const QRect Band = rightBand(popupRect());
  const QPoint At(Band.left() + 1, Band.center().y());
  Input.Click(At.x(), At.y());
  ASSERT_TRUE(waitUntil([this] { return BasePressedAt != QPoint(-1, -1); }));
  EXPECT_EQ(BasePressedAt, At - QPoint(Base->Left(), Base->Top()));
}

// With a compositing manager announced the window paints its band black
// and translucent, fading outward, and leaves the corners see-through.
TEST_F(DropShadowX11Test, UnderACompositorTheBandIsTranslucent) {
  TCompositorStandIn Compositor;
  makePopup();
  Popup->Show();
  QWidget* Widget = widgetOf(Popup);
  ASSERT_TRUE(Widget && waitUntil([Widget] { return Widget->isVisible(); }));
  EXPECT_TRUE(Widget->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(Widget->size(), QSize(120 + Size, 60 + Size));
  // the window's own pixels as the server holds them, for a compositor to blend
  QImage Shown;
  ASSERT_TRUE(waitUntil([&] {
    Shown = serverShot(Widget).convertToFormat(QImage::Format_ARGB32);
    return Shown.size() == Widget->size() && Shown.pixel(60, 30) == qRgb(255, 255, 0);
  }));
  const int Y = 30;
  for (int X = 120; X + 1 < 120 + Size; ++X) {
    SCOPED_TRACE(X);
    const QRgb P = Shown.pixel(X, Y);
    EXPECT_EQ(lightness(P), 0) << "black";
    EXPECT_GT(qAlpha(P), qAlpha(Shown.pixel(X + 1, Y))) << "fading outward";
    EXPECT_LT(qAlpha(P), 255);
  }
  EXPECT_GT(qAlpha(Shown.pixel(120 + Size - 1, Y)), 0);
  EXPECT_EQ(qAlpha(Shown.pixel(120 + 1, 1)), 0) << "the corner above the band";
  EXPECT_EQ(Shown.pixel(60, 30), qRgb(255, 255, 0)) << "the window itself";
}
