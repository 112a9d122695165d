// Panel backgrounds as the X server shows them: the histogram's gradient, a
// rounded, bordered panel with shadow and bevels, the four back-image modes,
// and a row of framed shapes with shadow, callout, rotation and bevel.
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/teepanelext.h"
#include "chartlib/engine/teeshape.h"

#include "tests/chartlib/engine/x11/chartpanelx11fixture.h"

namespace {

// A chart that is its background and any shapes given to it.
class TBackgroundPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TBackgroundPanel, TCustomTeePanelExtended)
public:
  using TCustomTeePanelExtended::TCustomTeePanelExtended;
  void InternalDraw(const TRect& Rect) override {
    TRect R = Rect;
    DrawPanelBackground(R);
    for (auto& S : Shapes) S->Draw();
  }
  std::vector<std::unique_ptr<TTeeShape>> Shapes;
};

class PanelBackgroundX11Test : public ChartPanelX11Test {
protected:
  static TBackgroundPanel* panel(TForm* Form, TRect Bounds) { return ChartPanelX11Test::panel<TBackgroundPanel>(Form, Bounds); }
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
  Form->SetBounds(40, 40, 620, 560);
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

  // a row of framed shapes: plain with shadow, rounded with a callout below,
  // an ellipse, a turned box, a raised bevel
  TBackgroundPanel* Row = panel(Form, Bounds(10, 410, 590, 130));
  Row->SetColor(clWhite);
  auto Shape = [Row](TRect Bounds) {
    Row->Shapes.push_back(std::make_unique<TTeeShape>(Row));
    TTeeShape* S = Row->Shapes.back().get();
    S->ShapeBounds = Bounds;
    S->SetColor(TColor(0xF0D0A0));
    return S;
  };
  Shape(Bounds(10, 20, 90, 40));
  TTeeShape* Callout = Shape(Bounds(130, 20, 100, 40));
  Callout->SetRoundSize(10);
  Callout->ShapeCallout()->SetSide(csBottom);
  Callout->ShapeCallout()->SetPosition(30);
  Shape(Bounds(260, 20, 90, 50))->SetShapeStyle(fosEllipse);
  TTeeShape* Turned = Shape(Bounds(380, 30, 80, 30));
  Turned->SetAngle(30);
  TTeeShape* Bevelled = Shape(Bounds(490, 20, 80, 40));
  Bevelled->SetBevel(bvRaised);
  Bevelled->SetBevelWidth(3);
  Bevelled->Shadow()->Hide();

  const TFormShot Shot = showAndGrab(Form, QStringLiteral("panelbackground_x11.png"));
  ASSERT_FALSE(Shot.Image.isNull());
  auto At = [&](TControl* C, int X, int Y) { return Shot.At(C, X, Y); };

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
  // shapes: the fill inside, the shadow's dark edge below and right, the
  // callout's tip below its rounded box, the turned box's corner
  EXPECT_EQ(At(Row, 50, 40), QColor(0xA0, 0xD0, 0xF0));
  EXPECT_LT(qGray(At(Row, 101, 62).rgb()), 240) << "the soft shadow";
  EXPECT_EQ(At(Row, 160, 67), QColor(0xA0, 0xD0, 0xF0)) << "inside the pointer";
  EXPECT_EQ(At(Row, 215, 67), QColor(Qt::white)) << "beside it";
  EXPECT_EQ(At(Row, 420, 45), QColor(0xA0, 0xD0, 0xF0));
  Form->Free();
}

}  // namespace
