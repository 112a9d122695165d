// Panel backgrounds as the X server shows them: the histogram's gradient, a
// rounded, bordered panel with shadow and bevels, and the four back-image
// modes.
#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/teepanelext.h"
#include "platform/os/osunit.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/platform/ui/x11/x11fixture.h"

#include <QDir>

namespace {

using namespace x11test;

// A chart that is only its background.
class TBackgroundPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TBackgroundPanel, TCustomTeePanelExtended)
public:
  using TCustomTeePanelExtended::TCustomTeePanelExtended;
  void InternalDraw(const TRect& Rect) override {
    TRect R = Rect;
    DrawPanelBackground(R);
  }
};

class PanelBackgroundX11Test : public X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, OsUnit, ChartMessagesUnit, CanvasUnit, GDIPlusCanvasUnit,
                     PanelUnit});
  }
  TBackgroundPanel* panel(TForm* Form, TRect Bounds) {
    auto* P = new TBackgroundPanel(Form);
    P->SetParent(Form);
    P->SetBoundsRect(Bounds);
    P->SetInternalCanvas(new TTeeCanvas3D());
    P->SetBevelOuter(bvNone);
    return P;
  }
};

// A 40 x 24 picture: blue with a yellow bar across its middle.
std::unique_ptr<TBitmap> picture() {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(40, 24);
  B->Canvas()->Brush()->SetColor(clBlue);
  B->Canvas()->FillRect(TRect(0, 0, 40, 24));
  B->Canvas()->Brush()->SetColor(clYellow);
  B->Canvas()->FillRect(TRect(0, 10, 40, 14));
  return B;
}

TEST_F(PanelBackgroundX11Test, BackgroundsShowGradientFrameBevelsAndPictures) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(40, 40, 620, 420);
  Form->SetColor(TColor(0xD8D8D8));

  // the histogram's panel: white, a gradient from light grey-blue to white
  TBackgroundPanel* Histogram = panel(Form, Bounds(10, 10, 290, 180));
  Histogram->SetColor(clWhite);
  Histogram->Gradient()->SetStartColor(TColor(15395562));
  Histogram->Gradient()->SetMidColor(TColor(15395562));
  Histogram->Gradient()->SetEndColor(clWhite);
  Histogram->Gradient()->SetVisible(true);

  // rounded, bordered, shadowed, with a raised and a lowered bevel
  TBackgroundPanel* Framed = panel(Form, Bounds(310, 10, 290, 180));
  Framed->SetColor(TColor(0xC0E0F0));
  Framed->Border()->SetVisible(true);
  Framed->Border()->SetWidth(2);
  Framed->Border()->SetColor(clNavy);
  Framed->SetBorderRound(16);
  Framed->Shadow()->SetVisible(true);
  Framed->Shadow()->SetSize(5);
  Framed->SetBevelOuter(bvRaised);
  Framed->SetBevelInner(bvLowered);
  Framed->SetBevelWidth(2);

  // the four back-image modes
  const auto Picture = picture();
  TBackgroundPanel* Modes[4];
  const TTeeBackImageMode Mode[4] = {pbmStretch, pbmTile, pbmCenter, pbmCustom};
  for (int I = 0; I < 4; ++I) {
    Modes[I] = panel(Form, Bounds(10 + I * 150, 210, 140, 190));
    Modes[I]->SetColor(clWhite);
    Modes[I]->BackImage()->Assign(Picture.get());
    Modes[I]->BackImage()->SetMode(Mode[I]);
  }
  Modes[3]->BackImage()->SetLeft(20);
  Modes[3]->BackImage()->SetTop(30);

  Form->Show();
  QWidget* Top = widgetOf(Form);
  ASSERT_NE(Top, nullptr);
  ASSERT_TRUE(waitUntil([&] { return Top->isVisible() && !serverShot(Top).isNull(); }));
  waitUntil([] { return false; }, 1);  // let the server settle
  const QImage Shot = serverShot(Top);
  Shot.save(QDir::tempPath() + "/panelbackground_x11.png");

  const TPoint Origin = Form->ClientToScreen({0, 0});
  const QPoint Offset(Origin.X - Top->geometry().x(), Origin.Y - Top->geometry().y());
  auto At = [&](TControl* C, int X, int Y) { return QColor(Shot.pixel(Offset + QPoint(C->Left() + X, C->Top() + Y))); };

  // gradient (top to bottom ends at the start colour): white on top, the
  // start colour at the bottom
  EXPECT_EQ(At(Histogram, 145, 178), QColor(0xEA, 0xEA, 0xEA)) << "15395562 is $EAEAEA";
  EXPECT_GE(qGray(At(Histogram, 145, 1).rgb()), 250);
  // framed: the parent's grey outside the round corner, the navy border,
  // the fill inside the bevels, the shadow below and right
  EXPECT_EQ(At(Framed, 1, 1), QColor(0xD8, 0xD8, 0xD8));
  EXPECT_EQ(At(Framed, 140, 1), QColor(0, 0, 0x80));
  EXPECT_EQ(At(Framed, 140, 90), QColor(0xF0, 0xE0, 0xC0));
  EXPECT_LT(qGray(At(Framed, 140, 175).rgb()) + 10, qGray(At(Framed, 140, 179).rgb())) << "the soft shadow";
  // modes: stretched fills the panel with the picture, centred leaves white
  // corners, custom starts at (20, 30)
  EXPECT_EQ(At(Modes[0], 5, 5), QColor(Qt::blue));
  EXPECT_EQ(At(Modes[0], 70, 95), QColor(Qt::yellow));
  EXPECT_EQ(At(Modes[1], 5 + 40, 11 + 24), QColor(Qt::yellow)) << "the second tile";
  EXPECT_EQ(At(Modes[2], 5, 5), QColor(Qt::white));
  EXPECT_EQ(At(Modes[2], 70, 95), QColor(Qt::yellow));
  EXPECT_EQ(At(Modes[3], 19, 31), QColor(Qt::white));
  EXPECT_EQ(At(Modes[3], 20, 30), QColor(Qt::blue));
  Form->Free();
}

}  // namespace
