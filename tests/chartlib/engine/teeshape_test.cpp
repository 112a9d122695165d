/*
 * Checks chart shapes by what they draw: a recording canvas turns drawing calls into strings, and
 * the tests compare those strings with the expected ones. Paths write into the same list, since
 * the canvas hands its Calls to each path it creates. The fixture installs that canvas in a panel,
 * and its drawn() helper clears the list, draws one shape and returns the calls made. Other tests
 * skip drawing and check defaults, hit tests, child layout and streaming directly. Lines left from
 * an earlier call would be read as new ones, so the list has to be cleared before a step is
 * measured.
 */
#include "chartlib/engine/teeshape.h"

#include "chartlib/canvas/teepath.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "platform/rtl/typinfo.h"

#include "tests/chartlib/engine/panelfixture.h"

namespace {

// A path that logs its outline as points and arcs.
class TLoggingPath : public TTeeBasePath {
  RTL_CLASS(TLoggingPath, TTeeBasePath)
public:
  // Log is borrowed, so the list must outlive the path. Here it is the canvas's own Calls, which
  // ties a path's life to its canvas.
  explicit TLoggingPath(QStringList* Log) : FLog(Log) {}
  void ArcTo(float X, float Y, float W, float H, float Start, float Sweep) override {
    *FLog << QStringLiteral("Arc(%1,%2,%3,%4,%5,%6)").arg(X).arg(Y).arg(W).arg(H).arg(Start).arg(Sweep);
  }
  void Close() override { *FLog << QStringLiteral("Close"); }
  // Curve, GetPoints and TextOut do nothing, so a shape that used them would leave no trace in the
  // log, and GetPoints leaves its output arguments as they came.
  void Curve(std::span<const TPoint>, float, bool) override {}
  void Draw(TTeeCanvas*) override { *FLog << QStringLiteral("DrawPath"); }
  void GetPoints(TPathPointTypes&, TPointFloatArray&, TRectF&) override {}
  void LineTo(float X, float Y) override { *FLog << QStringLiteral("(%1,%2)").arg(X).arg(Y); }
  void MoveTo(float X, float Y) override { *FLog << QStringLiteral("Move(%1,%2)").arg(X).arg(Y); }
  void TextOut(float, float, const String&) override {}

private:
  QStringList* FLog;
};

// The recording canvas with paths, shadows' front planes and blends logged.
class TShapeCanvas : public TRecordingCanvas {
  RTL_CLASS_META(TShapeCanvas, TRecordingCanvas, TCanvas3DClassOf<TShapeCanvas>)
public:
  using TRecordingCanvas::TRecordingCanvas;
  // The caller owns the returned path; the callout test holds its path in a unique_ptr.
  TTeeBasePath* CreatePath() override { return new TLoggingPath(&Calls); }
  // No real blend is made: the null returned here comes back to EndBlending, which ignores its
  // argument. The log shows that the calls are paired and which rectangle and transparency were
  // asked for.
  TTeeBlend* BeginBlending(const TRect& R, TTeeTransparency T) override {
    Calls << QStringLiteral("BeginBlending(%1,%2,%3,%4 %5)").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom).arg(T);
    return nullptr;
  }
  void EndBlending(TTeeBlend*) override { Calls << QStringLiteral("EndBlending"); }
  // The clip overrides log a bare name without coordinates, so tests can check the kind and
  // nesting of clips but not their area.
  void ClipRectangle(const TRect&, Integer, Integer) override { Calls << QStringLiteral("ClipRound"); }
  void ClipEllipse(const TRect&, bool) override { Calls << QStringLiteral("ClipEllipse"); }
  void ClipPolygon(std::span<const TPoint>, Integer, bool) override { Calls << QStringLiteral("ClipPolygon"); }
  void UnClipRectangle() override { Calls << QStringLiteral("UnClip"); }
};

class TShapePanel : public TCustomTeePanelExtended {
  RTL_CLASS(TShapePanel, TCustomTeePanelExtended)
public:
  using TCustomTeePanelExtended::TCustomTeePanelExtended;
};

// A component that streams a shape, as chart elements do.
class TShapeHolder : public TComponent {
  RTL_CLASS(TShapeHolder, TComponent)
public:
  using TComponent::TComponent;
  // Publishes Shape as an object property, which lets the reader reach nested names such as
  // Shape.ShadowColor through the pointer that shape() returns.
  static void DescribeProperties(TPropertyTable& Props) {
    Props.Add("Shape", &TShapeHolder::shape, &TShapeHolder::setShape);
  }
  TTeeShape Held{nullptr};

private:
  // The getter is const but the property needs a writable pointer, because streaming changes the
  // held shape in place. The const_cast is sound as long as the holder itself was not created
  // const.
  TTeeShape* shape() const { return const_cast<TTeeShape*>(&Held); }
  // Copies the settings into Held instead of keeping Value, so the holder's shape stays the same
  // object for its whole life.
  void setShape(TTeeShape* Value) { Held.Assign(Value); }
};

// Fixture with a 400 x 250 panel that draws on a TShapeCanvas of the same size.
class ShapeTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    Panel = new TShapePanel(Form);
    Panel->SetBounds(0, 0, 400, 250);
    Panel->SetInternalCanvas(new TShapeCanvas(400, 250));
  }
  // The cast relies on SetUp having installed a TShapeCanvas; a test that replaces the panel's
  // canvas with another kind must not call this.
  TShapeCanvas* canvas() { return static_cast<TShapeCanvas*>(Panel->Canvas()); }
  // Returns a copy of the log, so a list kept from one drawing is not changed by the next. Draws
  // without the panel's own paint cycle, which keeps background calls out of the result.
  QStringList drawn(TTeeCustomShape& S, const TRect& R, double Angle = 0) {
    canvas()->Calls.clear();
    S.Draw(Panel, R, Angle, 0);
    return canvas()->Calls;
  }
  TShapePanel* Panel = nullptr;
};

TEST_F(ShapeTest, ANewShapeHasItsDefaultsNoneOfThemWritten) {
  TTeeShape S(Panel);
  EXPECT_TRUE(S.AutoSize());
  EXPECT_EQ(S.Color(), clWhite);
  EXPECT_EQ(S.BevelWidth(), 2);
  EXPECT_EQ(S.RoundSize(), 16);
  EXPECT_EQ(S.ShapeStyle(), fosRectangle);
  EXPECT_TRUE(S.Shadow()->Visible());
  EXPECT_EQ(S.Shadow()->Color(), clBlack);
  EXPECT_EQ(S.Shadow()->Size(), 3);
  for (const char* Name : {"Color", "HorizSize", "VertSize", "Visible"})
    EXPECT_FALSE(IsStoredProp(S.Shadow(), QString::fromLatin1(Name))) << Name;
  // Walks the published properties instead of naming them, so a property added later with a
  // declared default is checked too. Those without a default are skipped, as there is nothing to
  // compare.
  for (const TPropInfo* Info : GetPropList(&S))
    if (Info->HasDefault) {
      EXPECT_TRUE(IsDefaultPropertyValue(&S, Info)) << Info->Name.toStdString();
    }
  EXPECT_FALSE(IsStoredProp(&S, QStringLiteral("Children")));
  EXPECT_FALSE(IsStoredProp(&S, QStringLiteral("Picture")));

  // Asked before the first Emboss() call, which yields a usable object even though the shape
  // reports having none.
  EXPECT_FALSE(S.HasEmboss());
  EXPECT_FALSE(S.Emboss()->Visible());
  EXPECT_EQ(S.Emboss()->Color(), clBlack);
  EXPECT_EQ(S.Emboss()->Size(), 3);

  // Size and style are linked one way: a nonzero size turns a rectangle into a rounded one, while
  // going back to 0 leaves the rounded style in place.
  S.SetRoundSize(0);
  EXPECT_EQ(S.ShapeStyle(), fosRectangle);
  S.SetRoundSize(5);
  EXPECT_EQ(S.ShapeStyle(), fosRoundRectangle);
  S.SetRoundSize(0);
  EXPECT_EQ(S.ShapeStyle(), fosRoundRectangle);
}

// Position is a percentage along the side. For csBottom at 50 on a 100 x 40 box the tip is at X
// 50, a quarter of the height below the edge (40 + 10), with a base of a tenth of the width to
// each side. At 95 the tip is held at 90 so the base ends at the corner, and csLeft at 0 is held
// at 4 in the same way.
TEST_F(ShapeTest, CalloutPointersSitOnTheirSide) {
  struct Case {
    TShapeCalloutSide Side;
    Integer Position;
    // The outline runs clockwise, so the base points come right to left at the bottom and bottom
    // to top on the left.
    QStringList Pointer;  // base, tip, base
  } Cases[] = {
      {csBottom, 50, {"(60,40)", "(50,50)", "(40,40)"}},
      {csTop, 50, {"(40,0)", "(50,-10)", "(60,0)"}},
      {csRight, 50, {"(100,16)", "(125,20)", "(100,24)"}},
      {csBottom, 95, {"(100,40)", "(90,50)", "(80,40)"}},
      {csLeft, 0, {"(0,8)", "(-25,4)", "(0,0)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Side << " " << C.Position);
    TTeeShape S(Panel);
    S.ShapeCallout()->SetSide(C.Side);
    S.ShapeCallout()->SetPosition(C.Position);
    QStringList Log;
    const std::unique_ptr<TTeeBasePath> Path(S.ShapeCallout()->BuildPath(canvas(), TRect(0, 0, 100, 40), 0));
    // Keeps the points, the move and the close, and drops other canvas calls, so that the three
    // pointer entries are neighbours.
    Log = canvas()->Calls.filter(QRegularExpression("^(\\(|Move|Close)"));
    canvas()->Calls.clear();
    const int Tip = int(Log.indexOf(C.Pointer[1]));
    // Covers both a missing tip (-1) and a tip in first place, either of which would make Tip - 1
    // useless as the start of the slice.
    ASSERT_GT(Tip, 0) << Log.join(" ").toStdString();
    EXPECT_EQ(Log.mid(Tip - 1, 3), C.Pointer);
    EXPECT_EQ(Log.first(), "Move(0,0)");
  }

  // rounded corners: arcs at the corners, the pointer kept clear of them
  TTeeShape S(Panel);
  S.ShapeCallout()->SetSide(csBottom);
  S.ShapeCallout()->SetPosition(0);
  canvas()->Calls.clear();
  const std::unique_ptr<TTeeBasePath> Path(S.ShapeCallout()->BuildPath(canvas(), TRect(0, 0, 100, 40), 8));
  EXPECT_EQ(canvas()->Calls.first(), "Arc(0,0,8,8,180,90)");
  // With a corner size of 8 and a half base of 10, position 0 is pushed to X 18; the tip stays at
  // 40 + 10 = 50.
  EXPECT_TRUE(canvas()->Calls.contains("(18,50)")) << "the tip past the corner and half the base";
}

TEST_F(ShapeTest, RotatedRectanglesAndHitTests) {
  // The turn is counterclockwise on screen about the centre (5,10). The top left corner lies
  // (-5,-10) from it, becomes (-10,5) and lands on (-5,15).
  const TFourPoints P = TeeRotateRectangle(TRect(0, 0, 10, 20), 90);
  EXPECT_EQ(P, (TFourPoints{TPoint{-5, 15}, TPoint{-5, 5}, TPoint{15, 5}, TPoint{15, 15}}));

  TTeeShape S(Panel);
  const TRect R(0, 0, 10, 20);
  EXPECT_TRUE(S.PointInBounds({10, 20}, R)) << "right and bottom edges count";
  EXPECT_FALSE(S.PointInBounds({11, 20}, R));
  // The turned shape covers X -5 to 15 and Y 5 to 15, so (12,10) falls inside it and (5,2) above
  // it.
  S.SetAngle(90);
  EXPECT_TRUE(S.PointInBounds({12, 10}, R)) << "inside the turned shape only";
  EXPECT_FALSE(S.PointInBounds({5, 2}, R)) << "inside the unturned shape only";
  // 450 is a full turn plus 90 and must give the same answer as 90.
  S.SetAngle(450);
  EXPECT_TRUE(S.PointInBounds({12, 10}, R));
}

TEST_F(ShapeTest, ChildrenStackAndSizeTheirParent) {
  TTeeShape S(Panel);
  auto AddChild = [&S](Integer W, Integer H, TAlignment A = taLeftJustify) {
    TTeeCustomShape* C = S.Children()->Add()->Shape();
    // Without this the child would be free to size itself and the given W and H could not be
    // relied on.
    C->SetAutoSize(false);
    C->ShapeBounds = Bounds(0, 0, W, H);
    C->SetAlignment(A);
    return C;
  };
  TTeeCustomShape* First = AddChild(30, 10);
  AddChild(30, 10);
  TTeeCustomShape* Hidden = AddChild(80, 80);
  Hidden->SetVisible(false);
  EXPECT_TRUE(First->Transparent()) << "children start transparent";

  S.ShapeBounds = Bounds(5, 5, 0, 0);
  S.CalcBounds(Panel);
  // Stacked top to bottom, the width is the widest child (30) and the height the sum (10 + 10).
  // Left to right swaps the roles: 60 x 10. The hidden 80 x 80 child counts in neither, and the
  // top left corner stays put.
  EXPECT_EQ(S.ShapeBounds, Bounds(5, 5, 30, 20));
  S.SetChildLayout(slLeftRight);
  S.CalcBounds(Panel);
  EXPECT_EQ(S.ShapeBounds, Bounds(5, 5, 60, 10));

  // a shape of the program's size adds its children to that size, every time
  S.SetAutoSize(false);
  S.ShapeBounds = Bounds(5, 5, 10, 40);
  // Repeated to catch growth: 10 + 60 gives 70 the first time, and adding to the result again
  // would give 130. The height stays 40, as the children need just 10.
  for (int I = 0; I < 3; ++I) S.CalcBounds(Panel);
  EXPECT_EQ(S.ShapeBounds, Bounds(5, 5, 70, 40));

  // placing in a 100-wide rectangle, top to bottom
  S.SetChildLayout(slTopBottom);
  S.ShapeBounds = Bounds(0, 0, 100, 60);
  First->SetAlignment(taCenter);
  First->ShapeBounds = Bounds(0, 0, 40, 10);
  TTeeCustomShape* Second = S.Children()->Items(1)->Shape();
  Second->SetAlignment(taRightJustify);
  Second->ShapeBounds = Bounds(0, 0, 40, 10);
  drawn(S, TRect(0, 0, 100, 60));
  // Centred: (100 - 40) / 2 = 30. The second child is right-aligned at 100 - 40 = 60 and starts at
  // Y 10, below the first.
  EXPECT_EQ(First->ShapeBounds, Bounds(30, 0, 40, 10));
  EXPECT_EQ(Second->ShapeBounds, Bounds(60, 10, 40, 10));

  // freeing a child repaints the parent's panel
  canvas()->Calls.clear();
  // Deleting the item directly is enough to take it out of the collection. Hidden points into it
  // and must not be used from here on.
  delete S.Children()->Items(2);
  EXPECT_TRUE(canvas()->Calls.contains("Invalidate"));
}

TEST_F(ShapeTest, DrawingRunsShadowOutlineBevelChildrenAndBlendInOrder) {
  TTeeShape S(Panel);
  S.SetBevel(bvRaised);
  S.SetTransparency(40);
  S.Pen()->SetWidth(4);
  S.Children()->Add()->Shape()->SetTransparent(false);
  S.ShapeBounds = TRect(10, 10, 110, 50);
  const QStringList Calls = drawn(S, TRect(10, 10, 110, 50));
  // Index of the first call with this prefix, or -1. The chained comparisons below also catch a
  // missing call, since -1 breaks the order.
  const auto At = [&Calls](const QString& Prefix) {
    for (int I = 0; I < Calls.size(); ++I)
      if (Calls[I].startsWith(Prefix)) return I;
    return -1;
  };
  EXPECT_EQ(Calls.first(), "BeginBlending(10,10,110,50 40)");
  EXPECT_EQ(Calls.last(), "EndBlending");
  // the shadow: R grown by half the 4-pixel pen, moved by 3
  const int Shadow = At(QStringLiteral("FillRect(11,11,115,55)"));
  const int Outline = At(QStringLiteral("Rectangle(10,10,110,50)"));
  // The child was given no size, so it shows as an empty rectangle at the parent's top left
  // corner.
  const int Child = At(QStringLiteral("Rectangle(10,10,10,10)"));
  EXPECT_LT(0, Shadow);
  EXPECT_LT(Shadow, Outline);
  EXPECT_LT(Outline, Child);
  EXPECT_GT(Child - Outline, 1) << "the bevel's frame between outline and children";

  // transparent: no fill, frame or shadow, but the children and the blend
  S.SetTransparent(true);
  const QStringList Bare = drawn(S, TRect(10, 10, 110, 50));
  EXPECT_FALSE(Bare.contains("Rectangle(10,10,110,50)"));
  EXPECT_TRUE(Bare.contains("Rectangle(10,10,10,10)"));
  EXPECT_EQ(Bare.first(), "BeginBlending(10,10,110,50 40)");

  // a clear brush casts no shadow
  S.SetTransparent(false);
  S.Brush()->SetStyle(bsClear);
  const QStringList Clear = drawn(S, TRect(10, 10, 110, 50));
  EXPECT_FALSE(Clear.contains("FillRect(11,11,115,55)"));
  EXPECT_TRUE(Clear.contains("Rectangle(10,10,110,50)"));
}

TEST_F(ShapeTest, OutlinesFollowStyleCalloutRotationAndThreeD) {
  // Each case changes a fresh shape through Setup and names one call that must appear; other calls
  // are allowed.
  struct Case {
    const char* Name;
    std::function<void(TTeeShape&)> Setup;
    QString Outline;
  } Cases[] = {
      {"ellipse", [](TTeeShape& S) { S.SetShapeStyle(fosEllipse); }, "Ellipse(0,0,100,40)"},
      {"rounded", [](TTeeShape& S) { S.SetRoundSize(8); }, "RoundRect(0,0,100,40,8,8)"},
      {"callout", [](TTeeShape& S) { S.ShapeCallout()->SetSide(csBottom); }, "DrawPath"},
      {"turned, no callout", [](TTeeShape& S) {
         S.ShapeCallout()->SetSide(csBottom);
         S.SetAngle(90);
       },
       "Polygon((30,70),(30,-30),(70,-30),(70,70))"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTeeShape S(Panel);
    // Hidden so that the shadow cannot add outlines of its own to the log.
    S.Shadow()->Hide();
    C.Setup(S);
    const QStringList Calls = drawn(S, TRect(0, 0, 100, 40), S.Angle());
    EXPECT_TRUE(Calls.contains(C.Outline)) << Calls.join(" | ").toStdString();
  }
  TTeeShape S(Panel);
  // The same setting gave DrawPath in the table above, so the 3D flag alone accounts for its
  // absence here.
  S.ShapeCallout()->SetSide(csBottom);
  S.FDraw3D = true;
  EXPECT_FALSE(drawn(S, TRect(0, 0, 100, 40)).contains("DrawPath")) << "no callout in 3D";
}

TEST_F(ShapeTest, APolygonPictureLeavesNoClipBehind) {
  TTeeShape S(Panel);
  S.SetShapeStyle(fosEllipse);
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetSize(10, 10);
  S.Picture()->Assign(Bitmap.get());
  const TPoint Points[] = {{0, 0}, {50, 0}, {25, 40}};
  canvas()->Calls.clear();
  S.Draw(Panel, TRect(0, 0, 50, 40), Points, 0, 0);
  const QStringList Clips = canvas()->Calls.filter(QRegularExpression("^(Clip|UnClip)"));
  // The picture is clipped twice, by the ellipse style and by the polygon, and each clip needs its
  // own UnClip. One left over would cut off whatever is drawn next.
  EXPECT_EQ(Clips, QStringList({"ClipEllipse", "ClipPolygon", "UnClip", "UnClip"}));
}

TEST_F(ShapeTest, OlderShadowSettingsReachTheShadow) {
  auto* Holder = new TShapeHolder(Form);
  // The old names are accepted on reading and passed on to the Shadow object. Writing uses the
  // nested name alone, so a stored form moves to the new layout once saved.
  readStored("object Holder: TShapeHolder\r\n  Shape.ShadowColor = clRed\r\n  Shape.ShadowSize = 5\r\nend\r\n", Holder);
  EXPECT_EQ(Holder->Held.Shadow()->Color(), clRed);
  EXPECT_EQ(Holder->Held.Shadow()->Size(), 5);
  const QString Stored = storedLines(Holder).join("\n");
  EXPECT_FALSE(Stored.contains("Shape.ShadowColor")) << Stored.toStdString();
  EXPECT_TRUE(Stored.contains("Shape.Shadow.Color = clRed"));
}

}  // namespace
