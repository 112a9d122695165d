/*
 * Checks the extended panel's background, back image, gradient, zoom band and streaming. A
 * recording canvas keeps a list of the drawing calls, and the tests compare that list, often
 * filtered to a few kinds of call, with the order and coordinates expected. Where the result
 * matters more than the calls, as with bevels, opaque gradients and the XOR band, they compare
 * pixels instead. The call list builds up on the canvas, so a test that counts on exact contents
 * clears it just before the action; the background helper does that itself.
 */
#include "chartlib/engine/teepanelext.h"

#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/teezoom.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/bitmap.h"

#include "tests/chartlib/engine/panelfixture.h"

namespace {

// An extended panel whose chart is its background; it publishes Zoom as the
// chart control does.
class TTestExtPanel : public TCustomTeePanelExtended {
  RTL_CLASS(TTestExtPanel, TCustomTeePanelExtended)
public:
  using TCustomTeePanelExtended::TCustomTeePanelExtended;
  // Publishing Zoom is what lets its settings be stored as Zoom.Allow and Zoom.AnimatedSteps,
  // which the streaming test looks for.
  static void DescribeProperties(TPropertyTable& Props) {
    Props.Add("Zoom", &TCustomTeePanelExtended::Zoom, &TCustomTeePanelExtended::SetZoom);
  }
  void InternalDraw(const TRect& Rect) override {
    TRect R = Rect;
    DrawPanelBackground(R);
  }
};

// The recording canvas with groups, front planes and erasing logged too.
class TBackgroundCanvas : public TRecordingCanvas {
  RTL_CLASS_META(TBackgroundCanvas, TRecordingCanvas, TCanvas3DClassOf<TBackgroundCanvas>)
public:
  using TRecordingCanvas::TRecordingCanvas;
  void BeginGroup(const String& Name, TTeeTransform*) override { Calls << "BeginGroup(" + Name + ")"; }
  void EndGroup() override { Calls << QStringLiteral("EndGroup"); }
  // Logged before the base method runs, so that whatever the base may log follows the opening of
  // the plane.
  void FrontPlaneBegin() override {
    Calls << QStringLiteral("FrontPlaneBegin");
    TRecordingCanvas::FrontPlaneBegin();
  }
  void FrontPlaneEnd() override {
    Calls << QStringLiteral("FrontPlaneEnd");
    TRecordingCanvas::FrontPlaneEnd();
  }
  // Only noted, not applied: drawing on this canvas is not cut off at R, so tests judge clipping
  // by the Clip and UnClip entries around a call.
  void ClipRectangle(const TRect& R) override {
    Calls << QStringLiteral("Clip(%1,%2,%3,%4)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
  }
  void UnClipRectangle() override { Calls << QStringLiteral("UnClip"); }
  void StretchRotate(const TRect& R, TGraphic*, float Angle) override {
    Calls << QStringLiteral("StretchRotate(%1,%2,%3,%4,%5)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom).arg(Angle);
  }
  void EraseBackground(const TRect& R) override {
    // The colour is written as six hex digits of a TColor, whose lowest byte is red, so clRed
    // reads 0000ff.
    Calls << QStringLiteral("Erase(%1,%2,%3,%4) %5")
                 .arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom)
                 .arg(Brush()->Color(), 6, 16, QLatin1Char('0'));
    FCanvas->FillRect(R);
  }
};

class PanelExtendedTest : public PanelTest {
protected:
  // A loose 400 x 250 panel on a recording canvas of its size.
  TTestExtPanel* recordedPanel() {
    auto* P = new TTestExtPanel(Form);
    P->SetBounds(0, 0, 400, 250);
    P->SetInternalCanvas(new TBackgroundCanvas(400, 250));
    return P;
  }
  // The cast is unchecked, so P must have been given a TBackgroundCanvas, as recordedPanel does.
  static TBackgroundCanvas* recorder(TCustomTeePanel* P) { return static_cast<TBackgroundCanvas*>(P->Canvas()); }
  // The background drawn into R, with the calls it made.
  static QStringList background(TCustomTeePanelExtended* P, TRect R = TRect(0, 0, 400, 250)) {
    // R is a copy, so changes DrawPanelBackground makes to its rectangle do not reach the caller.
    // The list is returned by value and stays valid when the next call clears the canvas's own.
    recorder(P)->Calls.clear();
    P->DrawPanelBackground(R);
    return recorder(P)->Calls;
  }
};

// ---------------------------------------------------------------------------
// insets and bevels

TEST_F(PanelExtendedTest, BorderPenInsetKeepsAWidePenInside) {
  // Half the pen lies outside the line it follows, so the rectangle shrinks by about half the
  // width: 3 takes 1 off each side. An even width cannot be split evenly and takes one more at the
  // left and top, so 4 gives 2 there and 1 at the right and bottom. With small dots the rectangle
  // stays as it is, though the answer is still 1.
  struct Case {
    Integer Width;
    bool SmallDots;
    TRect After;
    Integer Answer;
  } Cases[] = {
      {1, false, {0, 0, 100, 100}, 0},
      {3, false, {1, 1, 99, 99}, 1},
      {4, false, {2, 2, 99, 99}, 1},
      {4, true, {0, 0, 100, 100}, 1},
  };
  auto* P = recordedPanel();
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << (C.SmallDots ? " small dots" : ""));
    P->Border()->SetWidth(C.Width);
    P->Border()->SetSmallDots(C.SmallDots);
    TRect R(0, 0, 100, 100);
    EXPECT_EQ(P->BorderPenInset(R), C.Answer);
    EXPECT_EQ(R, C.After);
  }
}

TEST_F(PanelExtendedTest, BevelsAreWhiteAndGreyFramesOfAtMostHalfTheRectangle) {
  struct Case {
    TBevelCut Bevel;
    TColor TopLeft, BottomRight;
  } Cases[] = {
      {bvRaised, clWhite, TColor(0xA0A0A0)},
      {bvLowered, TColor(0xA0A0A0), clWhite},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Bevel);
    TRecordingCanvas Canvas(20, 10);
    TRect R(2, 2, 12, 5);  // 10 x 3: height div 2 limits the width 2 to 1
    TeeDrawBevel(&Canvas, C.Bevel, R, 2, 0);
    // The rectangle comes back shrunk by the width really used, 1 and not the 2 asked for, ready
    // for whatever is drawn inside the bevel.
    EXPECT_EQ(R, TRect(3, 3, 11, 4));
    TCanvas* Pixels = Canvas.Bitmap.Canvas();
    // Right and bottom are exclusive: the frame's last column is 11 and its last row is 4. With a
    // frame one pixel wide, row 3 is all that remains inside.
    EXPECT_EQ(Pixels->Pixels(2, 2), C.TopLeft);
    EXPECT_EQ(Pixels->Pixels(6, 2), C.TopLeft);
    EXPECT_EQ(Pixels->Pixels(2, 3), C.TopLeft);
    EXPECT_EQ(Pixels->Pixels(11, 3), C.BottomRight);
    EXPECT_EQ(Pixels->Pixels(6, 4), C.BottomRight);
    EXPECT_EQ(Pixels->Pixels(6, 3), clWhite) << "inside stays untouched";
    EXPECT_EQ(Pixels->Pixels(6, 5), clWhite) << "nothing below";
  }
  TRecordingCanvas Canvas(20, 10);
  TRect R(2, 2, 12, 5);
  TeeDrawBevel(&Canvas, bvNone, R, 2, 0);
  EXPECT_TRUE(Canvas.Calls.empty());
}

// ---------------------------------------------------------------------------
// the background

TEST_F(PanelExtendedTest, BackgroundErasesDrawsShadowFillAndBevelsInOrder) {
  auto* P = recordedPanel();
  P->SetColor(clRed);
  P->Shadow()->SetVisible(true);
  P->Shadow()->SetHorizSize(3);
  P->Shadow()->SetVertSize(2);
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvLowered);
  P->SetBevelWidth(1);
  const QStringList Calls = background(P);
  ASSERT_GE(Calls.size(), 6);
  EXPECT_EQ(Calls.mid(0, 3), QStringList({"BeginGroup(Panel)", "FrontPlaneBegin", "Erase(0,0,400,250) 0000ff"}));
  // the shadow of the shrunk rectangle, then the fill on it, grown by the
  // hidden border's pixel
  const int Fill = int(Calls.indexOf(QStringLiteral("Rectangle(0,0,397,248)")));
  // Entries 0 to 2 are the group, the front plane and the erase, so a fill beyond index 3 leaves
  // room for at least one shadow call. A missing fill gives -1 and stops here too. The shadow
  // sizes 3 and 2 plus one pixel shrink 400 x 250 to 396 x 247; the fill adds the border's pixel,
  // 397 x 248, and the shadow is the same area moved to (3,2,399,249).
  ASSERT_GT(Fill, 3) << Calls.join(" | ").toStdString();
  EXPECT_TRUE(Calls.mid(3, Fill - 3).join(" ").contains("(3,2,399,249)")) << "the shadow, 3 right and 2 down";
  // then the lowered bevel: grey top and left first
  EXPECT_GT(Calls.size(), Fill + 2);
  EXPECT_EQ(Calls.mid(Calls.size() - 3), QStringList({"FrontPlaneEnd", "FrontPlaneEnd", "EndGroup"}));

  // printing without the frame leaves the brackets only
  TeePrintPanelFrame = false;
  // The frame switch matters only while printing, so both have to be set. The switch is global and
  // is turned on again below; the check in between is an EXPECT, which does not leave the test
  // before that.
  P->SetPrinting(true);
  EXPECT_EQ(background(P), QStringList({"BeginGroup(Panel)", "FrontPlaneBegin", "FrontPlaneEnd", "EndGroup"}));
  P->SetPrinting(false);
  TeePrintPanelFrame = true;
}

TEST_F(PanelExtendedTest, PanelRectangleFollowsBorderColourAndCorners) {
  auto* P = recordedPanel();
  P->SetBevelOuter(bvNone);
  // The setups build on each other on one panel, so their order counts: the round corners case
  // still has the white colour and the 3-pixel border of the cases before it. That border also
  // explains its inset of 1.
  struct Case {
    const char* Name;
    std::function<void()> Setup;
    QStringList Shapes;
  } Cases[] = {
      {"no colour, no border", [P] { P->SetColor(clNone); }, {}},
      {"no border grows a pixel", [P] { P->SetColor(clWhite); }, {"Rectangle(0,0,401,251)"}},
      {"a 3-pixel border insets",
       [P] {
         P->Border()->SetVisible(true);
         P->Border()->SetWidth(3);
       },
       {"Rectangle(1,1,399,249)"}},
      {"round corners", [P] { P->SetBorderRound(12); }, {"RoundRect(1,1,399,249,12,12)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Setup();
    recorder(P)->Calls.clear();
    P->FillPanelRect(TRect(0, 0, 400, 250));
    // Only the shapes are kept, as the fill may make other calls whose number is of no interest
    // here.
    const QStringList Shapes = recorder(P)->Calls.filter(QRegularExpression("^(Rectangle|RoundRect)"));
    EXPECT_EQ(Shapes, C.Shapes);
  }
}

TEST_F(PanelExtendedTest, TheGradientGivesTheBackColourAndIsCopiedWithThePanel) {
  auto* P = recordedPanel();
  P->SetColor(clRed);
  EXPECT_EQ(P->GetBackColor(), clRed);
  EXPECT_FALSE(P->HasGradient());
  P->Gradient()->SetStartColor(TColor(15395562));
  EXPECT_EQ(P->GetBackColor(), clRed) << "a hidden gradient";
  P->Gradient()->SetVisible(true);
  EXPECT_EQ(P->GetBackColor(), TColor(15395562));
  EXPECT_FALSE(TeeGradientHasTransparency(P->Gradient()));
  P->Gradient()->Colors()->Get(1)->SetTransparency(30);
  EXPECT_TRUE(TeeGradientHasTransparency(P->Gradient()));

  auto* Copy = recordedPanel();
  P->SetAllowPanning(pmVertical);
  P->SetScrollMouseButton(mbMiddle);
  P->Zoom()->SetAnimatedSteps(2);
  Copy->Assign(P);
  // This proves that the gradient's visibility was copied as well as its start colour, since a
  // hidden gradient would give the panel's own clRed.
  EXPECT_EQ(Copy->GetBackColor(), TColor(15395562));
  EXPECT_EQ(Copy->AllowPanning(), pmVertical);
  EXPECT_EQ(Copy->ScrollMouseButton(), mbMiddle);
  // Set through Zoom on the original and read through the panel's own property on the copy, so
  // both have to lead to the same value.
  EXPECT_EQ(Copy->AnimatedZoomSteps(), 2);
  EXPECT_EQ(Copy->Color(), clRed) << "and the base panel's settings";
  P->SetGradient(nullptr);
  EXPECT_FALSE(P->HasGradient());
}

TEST_F(PanelExtendedTest, TheEraseGoesOnlyWhereAnOpaqueGradientCoversThePanel) {
  // Skipping the erase is right only if the gradient paints every pixel. Round corners, a border,
  // a shadow or a see-through colour can each leave something of the old contents showing, so they
  // all keep the erase.
  struct Case {
    const char* Name;
    std::function<void(TTestExtPanel*)> Setup;
    bool Erases;
  } Cases[] = {
      {"no gradient", [](TTestExtPanel*) {}, true},
      {"a hidden gradient", [](TTestExtPanel* P) { P->Gradient()->SetVisible(false); }, true},
      {"an opaque gradient", [](TTestExtPanel*) {}, false},
      {"a see-through gradient", [](TTestExtPanel* P) { P->Gradient()->Colors()->Get(1)->SetTransparency(30); },
       true},
      {"round corners", [](TTestExtPanel* P) { P->SetBorderRound(10); }, true},
      {"a border", [](TTestExtPanel* P) { P->Border()->SetVisible(true); }, true},
      {"a shadow",
       [](TTestExtPanel* P) {
         P->Shadow()->SetVisible(true);
         P->Shadow()->SetHorizSize(3);
       },
       true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* P = recordedPanel();
    P->SetBevelOuter(bvNone);
    P->SetColor(clWhite);
    // The first case is recognised by its name, so renaming it would give it a gradient. The
    // gradient is shown before Setup runs, which lets the hidden case switch it off again. The
    // string_view compares the text, where a bare const char* would compare addresses.
    if (std::string_view(C.Name) != "no gradient") P->Gradient()->SetVisible(true);
    C.Setup(P);
    EXPECT_EQ(!background(P).filter(QRegularExpression("^Erase")).isEmpty(), C.Erases);
  }
}

// Without the erase, nothing that lay under the panel may show: drawn over
// red and over green, every gradient direction gives the same pixels on both
// canvases.  A panel of no colour, never erased, shows what lay under it.
TEST_F(PanelExtendedTest, AnOpaqueGradientHidesWhatLayUnderThePanel) {
  const TRect Area(0, 0, 90, 60);
  for (const bool GDIPlus : {false, true}) {
    auto* P = new TTestExtPanel(Form);
    P->SetBounds(0, 0, Area.Width(), Area.Height());
    P->SetBevelOuter(bvNone);
    P->SetColor(clNone);
    // The cast gives both arms of the conditional a common pointer type; without it two unrelated
    // canvas classes would not compile there.
    P->SetInternalCanvas(GDIPlus ? static_cast<TCanvas3D*>(new TGDIPlusCanvas()) : new TTeeCanvas3D());
    const auto drawnOver = [&](TColor Under) {
      // The bitmap's back colour plays the part of what lay under the panel. Converting to one
      // format means the comparison below is about colours, not about how the images are stored.
      std::unique_ptr<TBitmap> B(P->TeeCreateBitmap(Under, Area, pf24bit, 0));
      return B->Image().convertToFormat(QImage::Format_RGB32);
    };
    // This runs first to show that the comparison can tell the two back colours apart; otherwise
    // equal images further down would prove nothing.
    EXPECT_NE(drawnOver(clRed), drawnOver(clLime)) << "the control: no colour, no erase";

    P->SetColor(clWhite);
    P->Gradient()->SetStartColor(TColor(15395562));
    P->Gradient()->SetEndColor(clNavy);
    P->Gradient()->SetVisible(true);
    // Steps through the directions by number, so it counts on the enum running without gaps from
    // gdTopBottom to gdDiagonalDown.
    for (Integer D = Integer(gdTopBottom); D <= Integer(gdDiagonalDown); ++D) {
      SCOPED_TRACE(testing::Message() << (GDIPlus ? "GDI+ " : "GDI ") << "direction " << D);
      P->Gradient()->SetDirection(TGradientDirection(D));
      const QImage OverRed = drawnOver(clRed);
      EXPECT_EQ(OverRed, drawnOver(clLime));
      // A flat fill would hide the back colour just as well and pass the check above, so a pixel
      // near the corner is compared with the one in the middle of the 90 x 60 area.
      EXPECT_NE(OverRed.pixel(2, 2), OverRed.pixel(45, 30)) << "a gradient, not one colour";
    }
  }
}

// ---------------------------------------------------------------------------
// back image

// A W x H bitmap of one colour.
std::unique_ptr<TBitmap> solidBitmap(Integer W, Integer H, TColor Color) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(Color);
  B->Canvas()->FillRect(TRect(0, 0, W, H));
  return B;
}

TEST_F(PanelExtendedTest, BackImageModesPlaceThePictureInTheRectangle) {
  auto* P = recordedPanel();
  P->SetColor(clNone);  // no panel fill among the calls
  const auto Picture = solidBitmap(100, 50, clBlue);
  // The expected tile calls, row by row from the top left. PW and PH must be above zero or the
  // loops never end. A 100 x 50 picture in 300 x 200 gives 3 columns and 4 rows, hence the 12
  // checked further down.
  auto Tiles = [](TRect R, Integer PW, Integer PH) {
    QStringList Draws;
    for (Integer Y = R.Top; Y < R.Bottom; Y += PH)
      for (Integer X = R.Left; X < R.Right; X += PW) Draws << QStringLiteral("Draw(%1,%2)").arg(X).arg(Y);
    return Draws;
  };
  // Centring puts the picture at (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75. A plain stretch
  // fills the rectangle exactly and needs no clipping, while a turned one can reach past its edges
  // and is clipped.
  struct Case {
    const char* Name;
    std::function<void(TBackImage*)> Setup;
    QStringList Calls;
  } Cases[] = {
      {"centre, natural size", [](TBackImage* B) { B->SetMode(pbmCenter); },
       {"Clip(0,0,300,200)", "Draw(100,75)", "UnClip"}},
      {"custom place", [](TBackImage* B) {
         B->SetMode(pbmCustom);
         B->SetLeft(10);
         B->SetTop(20);
       },
       {"Clip(0,0,300,200)", "Draw(10,20)", "UnClip"}},
      {"custom size stretches", [](TBackImage* B) {
         B->SetMode(pbmCustom);
         B->SetRight(40);
         B->SetBottom(30);
       },
       {"Clip(0,0,300,200)", "StretchDraw(0,0,40,30)", "UnClip"}},
      {"tiles, rows outer", [](TBackImage* B) { B->SetMode(pbmTile); },
       QStringList("Clip(0,0,300,200)") + Tiles(TRect(0, 0, 300, 200), 100, 50) + QStringList("UnClip")},
      {"stretched", [](TBackImage* B) { B->SetMode(pbmStretch); }, {"StretchDraw(0,0,300,200)"}},
      {"stretched and turned", [](TBackImage* B) {
         B->SetMode(pbmStretch);
         B->SetAngle(30);
       },
       {"Clip(0,0,300,200)", "StretchRotate(0,0,300,200,30)", "UnClip"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Dropping the old back image makes each case start from fresh settings, so a mode, place or
    // angle from the case before cannot leak in.
    P->SetBackImage(nullptr);
    P->BackImage()->Assign(Picture.get());
    C.Setup(P->BackImage());
    recorder(P)->Calls.clear();
    P->DrawBackImage(TRect(0, 0, 300, 200), 0);
    EXPECT_EQ(recorder(P)->Calls.filter(QRegularExpression("^(Clip|UnClip|Draw|StretchDraw|StretchRotate)")),
              C.Calls);
  }
  EXPECT_EQ(Tiles(TRect(0, 0, 300, 200), 100, 50).size(), 12);

  // no graphic, or an empty one to tile: nothing
  P->SetBackImage(nullptr);
  P->BackImage()->SetMode(pbmCenter);
  EXPECT_FALSE(P->HasBackImage());
  recorder(P)->Calls.clear();
  P->DrawBackImage(TRect(0, 0, 300, 200), 0);
  EXPECT_TRUE(recorder(P)->Calls.isEmpty());
  // The bitmap has no width. Tiling that stepped by the picture's width would never get across the
  // rectangle, so an empty picture must be caught before the loop.
  P->BackImage()->Assign(solidBitmap(0, 50, clBlue).get());
  P->BackImage()->SetMode(pbmTile);
  P->DrawBackImage(TRect(0, 0, 300, 200), 0);
  EXPECT_TRUE(recorder(P)->CallsOf("Draw").isEmpty());
}

TEST_F(PanelExtendedTest, TheBackImageLiesBetweenFillAndBevelsUnlessInside) {
  auto* P = recordedPanel();
  P->SetColor(clWhite);
  P->SetBevelOuter(bvNone);
  P->BackImage()->Assign(solidBitmap(100, 50, clBlue).get());
  P->BackImage()->SetMode(pbmCenter);
  // Both rectangles are the 400 x 250 panel grown by the hidden border's pixel. The picture is
  // centred at (400 - 100) / 2 = 150 and (250 - 50) / 2 = 100.
  QStringList Shapes = background(P).filter(QRegularExpression("^(Rectangle|Draw)"));
  EXPECT_EQ(Shapes, QStringList({"Rectangle(0,0,401,251)", "Rectangle(0,0,401,251)", "Draw(150,100)"}))
      << "the centred picture paints the panel fill first";

  P->Gradient()->SetVisible(true);
  P->Gradient()->Colors()->Get(0)->SetTransparency(50);
  Shapes = background(P).filter(QRegularExpression("^(Rectangle|Draw)"));
  // The last shape is a rectangle and no longer the Draw, so the gradient comes after the picture,
  // which can show through it.
  EXPECT_EQ(Shapes.last(), "Rectangle(0,0,401,251)") << "a see-through gradient over the picture";

  P->SetBackImageInside(true);
  // With the image set to lie inside, the panel background leaves it out altogether.
  EXPECT_TRUE(background(P).filter(QRegularExpression("^Draw")).isEmpty());
}

// ---------------------------------------------------------------------------
// zoom

TEST_F(PanelExtendedTest, TheXorBandErasesItselfAndOtherwiseThePanelRepaints) {
  auto* P = recordedPanel();
  auto* Canvas = recorder(P);
  // Sends the band into the recorder's bitmap, where its pixels can be read.
  Canvas->SetReferenceCanvas(Canvas->Bitmap.Canvas());
  Canvas->Bitmap.Canvas()->Brush()->SetColor(TColor(0x336699));
  Canvas->Bitmap.Canvas()->FillRect(TRect(0, 0, 200, 125));
  // A deep copy, so that it keeps the state before the band while the bitmap is drawn on.
  const QImage Before = Canvas->Bitmap.Image().copy();
  P->Zoom()->Activate(20, 30);
  P->Zoom()->X1 = 150;
  P->Zoom()->Y1 = 100;

  P->DrawZoomRectangle();
  EXPECT_NE(Canvas->Bitmap.Image(), Before);
  // The band runs from (20,30) to (150,100), so x = 20 is on its left edge and x = 60 is inside,
  // on the plain fill.
  EXPECT_NE(Canvas->Bitmap.Canvas()->Pixels(20, 60), Canvas->Bitmap.Canvas()->Pixels(60, 60)) << "the band shows";
  // The XOR mode must not stay on the pen, or later drawing would be combined with the pixels
  // under it.
  EXPECT_EQ(Canvas->Pen()->Mode(), pmCopy);
  Canvas->Calls.clear();
  P->RedrawZoomRectangle();
  // Drawing the same band a second time with XOR restores every pixel, since (c ^ k) ^ k = c. That
  // is why no repaint is asked for in this mode.
  EXPECT_EQ(Canvas->Bitmap.Image(), Before);
  EXPECT_FALSE(Canvas->Calls.contains("Invalidate"));

  P->Zoom()->SetFullRepaint(true);
  P->RedrawZoomRectangle();
  EXPECT_TRUE(Canvas->Calls.contains("Invalidate"));
}

TEST_F(PanelExtendedTest, UndoZoomTellsRepaintsAndClearsZoomed) {
  auto* P = recordedPanel();
  int Told = 0;
  P->OnUndoZoom = [&Told](TObject*) { ++Told; };
  P->SetZoomed(true);
  // Cleared so that the Invalidate found below comes from UndoZoom and not from setting up the
  // panel.
  recorder(P)->Calls.clear();
  P->UndoZoom();
  EXPECT_EQ(Told, 1);
  EXPECT_FALSE(P->Zoomed());
  EXPECT_TRUE(recorder(P)->Calls.contains("Invalidate"));
}

TEST_F(PanelExtendedTest, OlderZoomSwitchesAreReadIntoZoomAndMarginsStreamWhenNotDefault) {
  auto* P = new TTestExtPanel(Form);
  // AllowZoom and AnimatedZoomSteps are accepted when reading but end up in the Zoom object.
  // Storing the panel again must write them only under Zoom, so the old names vanish after one
  // round trip.
  readStored("object Chart1: TTestExtPanel\r\n  AllowZoom = False\r\n  AnimatedZoomSteps = 4\r\n"
             "  PrintMargins = (\r\n    15\r\n    22\r\n    15\r\n    22)\r\nend\r\n",
             P);
  EXPECT_FALSE(P->Zoom()->Allow());
  EXPECT_EQ(P->Zoom()->AnimatedSteps(), 4);
  EXPECT_EQ(P->PrintMargins, TRect(15, 22, 15, 22));

  const QString Stored = storedLines(P).join("\n");
  EXPECT_FALSE(Stored.contains("AllowZoom")) << Stored.toStdString();
  EXPECT_FALSE(Stored.contains("AnimatedZoomSteps"));
  EXPECT_TRUE(Stored.contains("Zoom.Allow = False"));
  EXPECT_TRUE(Stored.contains("Zoom.AnimatedSteps = 4"));
  EXPECT_TRUE(Stored.contains("PrintMargins = (\n    15\n    22\n    15\n    22)"));

  // Margins of 15 on all four sides are the default and are left out of the stream; the earlier 22
  // at the top and bottom was enough to have them written.
  P->PrintMargins = TRect(15, 15, 15, 15);
  EXPECT_FALSE(storedLines(P).join("").contains("PrintMargins"));
}

}  // namespace
