/*
 * Keeps the look of a point's symbol, draws it and tests the mouse against it. Drawing starts in
 * Draw, which turns the half sizes into pixels for DrawPointer; that lays out the box and paints
 * shadow and emboss, then the symbol, then the picture. DrawPointer paints with the pen and brush
 * it finds on the canvas, so PrepareCanvas has to run before it. Emboss, shadow, picture and
 * selection settings come into being when their getters are first called, which is why drawing and
 * storing look at the fields instead.
 */
#include "chartlib/engine/seriespointer.h"

#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesmouse.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"

#include <cmath>

// Without an owner the pointer has no chart yet, so Draw paints nothing, and its depth comes from
// Z instead of the series.
TSeriesPointer::TSeriesPointer(TChartSeries* AOwner) : FSeries(AOwner) {
  if (AOwner) SetParentChart(AOwner->ParentChart());
}

TSeriesPointer::~TSeriesPointer() = default;

// The defaults repeat the initial values of the fields, for instance 4 for both half sizes, so the
// two have to be changed together. The Stored tests of the optional parts look at the field, since
// asking the getter would make the part.
void TSeriesPointer::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Brush", &TSeriesPointer::Brush, &TSeriesPointer::SetBrush);
  Props.Add("Dark3D", &TSeriesPointer::Dark3D, &TSeriesPointer::SetDark3D).Default(true);
  Props.Add("DarkPen", &TSeriesPointer::DarkPen, &TSeriesPointer::SetDarkPen).Default(0);
  Props.Add("Depth", &TSeriesPointer::Depth, &TSeriesPointer::SetDepth).Default(0);
  Props.Add("Draw3D", &TSeriesPointer::Draw3D, &TSeriesPointer::SetDraw3D).Default(true);
  Props.Add("Emboss", &TSeriesPointer::Emboss, &TSeriesPointer::SetEmboss).Stored(&TSeriesPointer::hasEmboss);
  Props.Add("FullGradient", &TSeriesPointer::FullGradient, &TSeriesPointer::SetFullGradient)
      .Stored(&TSeriesPointer::isFullGradientStored);
  Props.Add("HorizSize", &TSeriesPointer::HorizSize, &TSeriesPointer::SetHorizSize).Default(4);
  Props.Add("InflateMargins", &TSeriesPointer::InflateMargins, &TSeriesPointer::SetInflateMargins).Default(true);
  Props.Add("Pen", &TSeriesPointer::Pen, &TSeriesPointer::SetPen);
  Props.Add("Picture", &TSeriesPointer::Picture, &TSeriesPointer::SetPicture).Stored(&TSeriesPointer::hasPicture);
  Props.Add("Shadow", &TSeriesPointer::Shadow, &TSeriesPointer::SetShadow).Stored(&TSeriesPointer::hasShadow);
  Props.Add("SizeUnits", &TSeriesPointer::SizeUnits, &TSeriesPointer::SetSizeUnits).Default(suPixels);
  Props.Add("Style", &TSeriesPointer::Style, &TSeriesPointer::SetStyle);
  Props.Add("Transparency", &TSeriesPointer::Transparency, &TSeriesPointer::SetTransparency).Default(0);
  Props.Add("VertSize", &TSeriesPointer::VertSize, &TSeriesPointer::SetVertSize).Default(4);
  Props.Add("Visible", &TSeriesPointer::Visible, &TSeriesPointer::SetVisible).Stored(&TSeriesPointer::isVisibleStored);
}

void TSeriesPointer::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TSeriesPointer*>(Source);
  if (!S) {
    TTeeCustomShapeBrushPen::Assign(Source);
    return;
  }
  // Fields are written directly, which avoids one repaint for each setter.
  FDark3D = S->FDark3D;
  FDepth = S->FDepth;
  FDraw3D = S->FDraw3D;
  FDarkPen = S->FDarkPen;
  FFullGradient = S->FFullGradient;
  FHorizSize = S->FHorizSize;
  FInflate = S->FInflate;
  // The source's parts are read from its fields, so copying does not make parts the source never
  // used.
  TeeAssignPart(FEmboss, S->FEmboss.get(), [this] { return Emboss(); });
  TeeAssignPart(FPicture, S->FPicture.get(), [this] { return Picture(); });
  TeeAssignPart(FShadow, S->FShadow.get(), [this] { return Shadow(); });
  FSizeFloat = S->FSizeFloat;
  FSizeUnits = S->FSizeUnits;
  FStyle = S->FStyle;
  FTransparency = S->FTransparency;
  FVertSize = S->FVertSize;
  TTeeCustomShapeBrushPen::Assign(Source);
}

// ---------------------------------------------------------------------------
// parts made on first use

TColor TSeriesPointer::Color() const { return Brush()->Color(); }
void TSeriesPointer::SetColor(TColor Value) { Brush()->SetColor(Value); }

// The part reports its changes to this pointer through changed. Later calls return the same object
// until SetEmboss frees it.
TTeeEmboss* TSeriesPointer::Emboss() {
  if (!FEmboss) {
    FEmboss = std::make_unique<TTeeEmboss>(TNotifyEvent(this, &TSeriesPointer::changed));
    FEmboss->InitDefaults(false, FEmboss->Color(), 3);
  }
  return FEmboss.get();
}

// Null frees the part, so a pointer taken from Emboss earlier must not be kept across this call;
// the next read makes a fresh one.
void TSeriesPointer::SetEmboss(TTeeEmboss* Value) { TeeAssignPart(FEmboss, Value, [this] { return Emboss(); }); }

TTeeShadow* TSeriesPointer::Shadow() {
  if (!FShadow) {
    FShadow = std::make_unique<TTeeShadow>(TNotifyEvent(this, &TSeriesPointer::changed));
    FShadow->InitDefaults(false, FShadow->Color(), 3);
  }
  return FShadow.get();
}

void TSeriesPointer::SetShadow(TTeeShadow* Value) { TeeAssignPart(FShadow, Value, [this] { return Shadow(); }); }

TTeePicture* TSeriesPointer::Picture() {
  if (!FPicture) {
    FPicture = std::make_unique<TTeePicture>();
    FPicture->OnChange = TNotifyEvent(this, &TSeriesPointer::changed);
  }
  return FPicture.get();
}

void TSeriesPointer::SetPicture(TTeePicture* Value) { TeeAssignPart(FPicture, Value, [this] { return Picture(); }); }

// The settings get this pointer as the element they belong to.
TTeeSelected* TSeriesPointer::Selected() {
  if (!FSelected) FSelected = std::make_unique<TTeeSelected>(this);
  return FSelected.get();
}

void TSeriesPointer::SetSelected(TTeeSelected* Value) {
  TeeAssignPart(FSelected, Value, [this] { return Selected(); });
}

// Both setters apply their lower bound of 1, and each repaints if its own value changed.
void TSeriesPointer::SetSize(Integer Value) {
  SetHorizSize(Value);
  SetVertSize(Value);
}

// ---------------------------------------------------------------------------
// sizes and margins

void TSeriesPointer::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) {
  if (!Visible() || !FInflate) return;
  // Integer division: a pen 3 wide gives 3 / 2 + 1 = 2, so half size 4 asks for 6 pixels; a pen 1
  // wide gives 1, the same as no pen.
  const Integer Extra = Pen()->Visible() ? Pen()->Width() / 2 + 1 : 1;
  // The margins only grow, so a larger one already asked for by something else is kept.
  LeftMargin = std::max(LeftMargin, FHorizSize + Extra);
  RightMargin = std::max(RightMargin, FHorizSize + Extra);
}

// Unlike the horizontal margins, a visible pen adds no pixel here: charts
// laid out so far rely on it.
void TSeriesPointer::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) {
  if (!Visible() || !FInflate) return;
  // With half size 4, a pen 3 wide gives 4 + 1 = 5 and a pen 1 wide gives 4 + 0 = 4, while a
  // hidden pen gives 5.
  const Integer Extra = Pen()->Visible() ? Pen()->Width() / 2 : 1;
  TopMargin = std::max(TopMargin, FVertSize + Extra);
  BottomMargin = std::max(BottomMargin, FVertSize + Extra);
}

namespace {
// The first vertical axis the series is drawn on.
TChartAxis* vertAxisOf(TChartSeries* Series) {
  // Null comes back without a series, a chart or a matching axis; scaled then takes the value as
  // pixels.
  TCustomAxisPanel* Chart = Series ? Series->ParentChart() : nullptr;
  if (!Chart) return nullptr;
  for (Integer I = 0; I < Chart->Axes()->Count(); ++I) {
    TChartAxis* A = Chart->Axes()->Items(I);
    if (!A->Horizontal() && !A->IDepthAxis && Series->AssociatedToAxis(A)) return A;
  }
  return nullptr;
}
}  // namespace

Integer TSeriesPointer::scaled(double Value) const {
  if (FSizeUnits == suAxis)
    if (TChartAxis* A = vertAxisOf(FSeries)) return A->CalcSizeValue(Value);
  return Integer(Round(Value));
}

void TSeriesPointer::CalcSizes(Integer& Horizontal, Integer& Vertical) {
  // Zero means that no common size is set. Another value replaces both half sizes, and it comes
  // out already scaled.
  if (FSizeFloat != 0) {
    Horizontal = Vertical = scaled(FSizeFloat);
  } else {
    Horizontal = FHorizSize;
    Vertical = FVertSize;
  }
}

// The depth range of the symbol. With MiddleZ 10, an FDepth of 3 gives 7 to 13, while 0 takes the
// whole depth of the series. Without a series all three are Z, so the symbol has no thickness.
void TSeriesPointer::depths(Integer& Front, Integer& Middle, Integer& Back) const {
  if (!FSeries) {
    Front = Middle = Back = Z;
    return;
  }
  Middle = FSeries->MiddleZ;
  if (FDepth == 0) {
    Front = FSeries->StartZ;
    Back = FSeries->EndZ;
  } else {
    Front = Middle - FDepth;
    Back = Middle + FDepth;
  }
}

// ---------------------------------------------------------------------------
// drawing

void TSeriesPointer::PrepareCanvas(TCanvas3D* ACanvas, TColor AColor) {
  if (Pen()->Visible()) {
    TColor PenColor;
    if (FDarkPen != 0) {
      // The sign chooses brighter or darker and the size tells how much. The limit comes before
      // the cast, as a Byte would turn 300 into 44.
      const Byte Amount = Byte(std::min(std::abs(FDarkPen), 255));
      PenColor = FDarkPen > 0 ? TeeBrightenColor(AColor, Amount) : TeeDarkenColor(AColor, Amount);
      // The new shade comes from the point's colour, but the transparency stays that of the pen.
      PenColor = TTeeCanvas::ColorFrom(PenColor, TTeeCanvas::ColorAlpha(Pen()->Color()));
    } else {
      // A pen left at clDefault follows the colour of the point.
      PenColor = Pen()->Color() == clDefault ? AColor : Pen()->Color();
    }
    ACanvas->AssignVisiblePenColor(Pen(), PenColor);
  } else if (ACanvas->Pen()->Visible()) {
    // The canvas still holds the pen of whatever was drawn before, which would otherwise outline
    // this symbol.
    ACanvas->Pen()->SetStyle(psClear);
  }
  TColor BrushColor = Brush()->Color();
  // With a default colour, a patterned brush takes its own back colour and a solid one the colour
  // of the point.
  if (BrushColor == clDefault) BrushColor = Brush()->Style() != bsSolid ? Brush()->BackColor() : AColor;
  ACanvas->AssignBrush(Brush(), BrushColor, AColor);
}

void TSeriesPointer::Draw(Integer X, Integer Y) { Draw(X, Y, Brush()->Color(), FStyle); }

void TSeriesPointer::Draw(Integer X, Integer Y, TColor AColor, TSeriesPointerStyle AStyle) {
  Integer H, V;
  if (FSizeFloat != 0) {
    H = V = scaled(FSizeFloat);
  } else {
    // Under suAxis both half sizes count in units of the vertical axis, the horizontal one too, so
    // equal sizes stay equal on screen.
    H = scaled(FHorizSize);
    V = scaled(FVertSize);
  }
  auto* Chart = ParentChart();
  if (!Chart) return;
  DrawPointer(Chart->Canvas(), Chart->View3D(), X, Y, H, V, AColor, AStyle);
}

namespace {
// Six corners clockwise from the top. With V = 4 the upright sides run from PY - 2 to PY + 2, and
// the tips touch the top and bottom of the box.
TPointArray hexagon(const TRect& R, Integer PX, Integer PY, Integer V) {
  const Integer A = V / 2;
  return {{PX, R.Top}, {R.Right, PY - A}, {R.Right, PY + A}, {PX, R.Bottom}, {R.Left, PY + A}, {R.Left, PY - A}};
}
}  // namespace

// Serves both shadow and emboss. Styles without a case here, such as the triangles and crosses,
// get neither.
void TSeriesPointer::drawEffect(TCanvas3D* ACanvas, TTeeShadow* Effect, const TRect& R, TSeriesPointerStyle AStyle,
                                Integer PX, Integer PY, Integer Front) {
  if (!Effect->ShouldDraw()) return;
  // The effect paints with the canvas' own brush and pen. They are put back at the end, because
  // the symbol is drawn next with what PrepareCanvas set.
  const TColor BrushColor = ACanvas->Brush()->Color();
  const TBrushStyle BrushStyle = ACanvas->Brush()->Style();
  const TPenStyle PenStyle = ACanvas->Pen()->Style();
  Effect->ZPosition = Front;
  switch (AStyle) {
    case psRectangle: Effect->Draw(ACanvas, R); break;
    case psCircle: Effect->DrawEllipse(ACanvas, R); break;
    case psDonut: Effect->DrawEllipse(ACanvas, R, 50); break;
    case psHexagon: Effect->Draw(ACanvas, hexagon(R, PX, PY, (R.Bottom - R.Top) / 2)); break;
    case psArrow:
      Effect->Draw(ACanvas, ACanvas->GetArrowPoints(50, {PX, R.Top}, {PX, R.Bottom}, (R.Right - R.Left) / 2,
                                                    (R.Bottom - R.Top) / 2, Front));
      break;
    default: break;
  }
  ACanvas->Brush()->SetColor(BrushColor);
  ACanvas->Brush()->SetStyle(BrushStyle);
  ACanvas->Pen()->SetStyle(PenStyle);
}

void TSeriesPointer::DrawPointer(TCanvas3D* ACanvas, bool Is3D, Integer PX, Integer PY, Integer HorizSize,
                                 Integer VertSize, TColor AColor, TSeriesPointerStyle AStyle) {
  const Integer H = HorizSize, V = VertSize;
  // For PX = 10 and H = 4 the box runs from 6 to 14 when centred on the pixel, else from 7 to 14:
  // left and top move in by one.
  TRect R = FCenterPixel ? TRect(PX - H, PY - V, PX + H, PY + V) : TRect(PX - H + 1, PY - V + 1, PX + H, PY + V);
  Integer Zf, Zm, Zb;
  depths(Zf, Zm, Zb);
  // a shadow or emboss not made yet is hidden: drawing makes neither, as
  // making one repaints the chart
  if (FShadow) drawEffect(ACanvas, FShadow.get(), R, AStyle, PX, PY, Zf);
  if (FEmboss) drawEffect(ACanvas, FEmboss.get(), R, AStyle, PX, PY, Zf);

  const bool Ortho = Is3D && ACanvas->View3DOptions() && ACanvas->View3DOptions()->Orthogonal();
  TTeeBlend* Blend = nullptr;
  if (FTransparency > 0) {
    TRect Area;
    // Only a canvas without alpha support is given a real area to blend; the others get an empty
    // one.
    if (!ACanvas->SupportsAlpha()) {
      Area = TRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
      // An orthogonal cube also shows its top and right side. A box from 6 to 14 both ways, with
      // depths 0 to 6, gives an area from 6 to 15, which grows to 21 on the right and to 0 at the
      // top.
      if (Is3D && Ortho && AStyle == psRectangle && FDraw3D) {
        Area.Right += Zb - Zf;
        Area.Top -= Zb - Zf;
      }
      Area = ACanvas->RectFromRectZ(Area, Zf);
    }
    // Shadow and emboss are painted by now and stay outside the blend. From here to EndBlending
    // there must be no early return, or the blend would stay open.
    Blend = ACanvas->BeginBlending(Area, FTransparency);
  }
  // Unless FFullGradient is set, the gradient ends in the point's colour. The canvas' gradient is
  // changed as well as the pointer's, since the canvas is what paints. AutoRepaint is off
  // meanwhile, so that a change made during painting does not ask for another repaint.
  if (Brush()->IsGradientVisible() && !FFullGradient) {
    auto* Chart = dynamic_cast<TCustomTeePanel*>(ParentChart());
    const bool Repaint = Chart && Chart->AutoRepaint();
    if (Chart) Chart->SetAutoRepaint(false);
    Brush()->Gradient()->SetEndColor(AColor);
    ACanvas->Gradient()->SetEndColor(AColor);
    if (Chart) Chart->SetAutoRepaint(Repaint);
  }

  // These helpers choose between the canvas calls with and without depth, so the styles below need
  // not. Flat symbols in 3D lie in the front plane Zf.
  auto polygon = [&](TPointArray P) {
    if (Is3D)
      ACanvas->PolygonWithZ(P, Zf);
    else
      ACanvas->Polygon(P);
  };
  auto line = [&](Integer X0, Integer Y0, Integer X1, Integer Y1) {
    if (Is3D)
      ACanvas->LineWithZ(X0, Y0, X1, Y1, Zf);
    else
      ACanvas->Line(X0, Y0, X1, Y1);
  };
  auto cross = [&] {
    // Lines end one pixel further on, so the far edge is reached even where a line leaves out its
    // end point, as in GDI: a box from 6 to 14 is crossed from 6 to 15.
    line(PX, R.Top, PX, R.Bottom + 1);
    line(R.Left, PY, R.Right + 1, PY);
  };
  auto diagCross = [&] {
    line(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
    line(R.Right, R.Top, R.Left - 1, R.Bottom + 1);
  };
  // The sign of DV turns the triangle: with a positive value the tip is at the top, and
  // psDownTriangle passes -V to put the base there instead.
  auto triangle = [&](Integer DV) {
    if (Is3D && FDraw3D)
      ACanvas->Pyramid(true, R.Left, PY - DV, R.Right, PY + DV, Zf, Zb, FDark3D);
    else
      polygon({{R.Left, PY + DV}, {R.Right, PY + DV}, {PX, PY - DV}});
  };

  switch (AStyle) {
    case psRectangle:
      if (Is3D && FDraw3D)
        ACanvas->Cube(R.Left, R.Right, R.Top, R.Bottom, Zf, Zb, FDark3D, 0);
      else if (Is3D)
        ACanvas->RectangleWithZ(TRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1), Zf);
      else
        ACanvas->Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
      break;
    case psCircle:
      // A sphere needs a canvas that can rotate fully; elsewhere the circle is a flat ellipse in
      // the front plane.
      if (Is3D && FDraw3D && ACanvas->SupportsFullRotation())
        ACanvas->Sphere(PX, PY, Zm, FSizeFloat != 0 ? FSizeFloat : H);
      else if (Is3D)
        ACanvas->EllipseWithZ(R, Zf);
      else
        ACanvas->Ellipse(R);
      break;
    case psTriangle: triangle(V); break;
    case psDownTriangle: triangle(-V); break;
    case psCross: cross(); break;
    case psDiagCross: diagCross(); break;
    case psStar:
      cross();
      diagCross();
      break;
    case psDiamond: polygon({{R.Left, PY}, {PX, R.Top}, {R.Right, PY}, {PX, R.Bottom}}); break;
    case psSmallDot:
      // A single pixel in the brush colour, whatever the half sizes are; in 3D it sits at the
      // middle depth.
      if (Is3D)
        ACanvas->SetPixel3D(PX, PY, Zm, ACanvas->Brush()->Color());
      else
        ACanvas->SetPixel(PX, PY, ACanvas->Brush()->Color());
      break;
    case psLeftTriangle: polygon({{R.Left, PY}, {R.Right, R.Bottom}, {R.Right, R.Top}}); break;
    case psRightTriangle: polygon({{R.Right, PY}, {R.Left, R.Bottom}, {R.Left, R.Top}}); break;
    case psHexagon: polygon(hexagon(R, PX, PY, V)); break;
    case psDonut:
      if (!Is3D) {
        ACanvas->Donut(PX, PY, H, V, 0, 2 * M_PI, 50);
      } else if (Ortho) {
        // An orthogonal view keeps the donut's shape, so it is enough to project the centre and
        // draw it flat there.
        const TPoint C = ACanvas->Calculate3DPosition(PX, PY, Zf);
        ACanvas->Donut(C.X, C.Y, H, V, 0, 2 * M_PI, 50);
      } else {
        // In other 3D views a plain ellipse stands in for the donut, without the hole.
        ACanvas->EllipseWithZ(R, Zf);
      }
      break;
    case psArrow:
      ACanvas->Arrow(ACanvas->Brush()->Style() != bsClear, {PX, R.Top}, {PX, R.Bottom}, H, V, Is3D ? Zf : 0);
      break;
    case psNothing:
    // These styles draw no symbol here, though a picture is still painted below.
    case psVisual: break;
  }
  // The picture comes after the symbol, to lie on top, and before EndBlending, so it shares the
  // transparency.
  drawPicture(ACanvas, Is3D, R, AStyle, Zf);
  if (Blend) ACanvas->EndBlending(Blend);
}

void TSeriesPointer::drawPicture(TCanvas3D* ACanvas, bool Is3D, TRect R, TSeriesPointerStyle AStyle, Integer Front) {
  if (!FPicture || !FPicture->Valid()) return;
  if (Is3D) R = ACanvas->RectFromRectZ(R, Front);
  // In a 3D view that is not orthogonal the picture is only stretched over the projected box,
  // without clipping or rotation.
  if (Is3D && !(ACanvas->View3DOptions() && ACanvas->View3DOptions()->Orthogonal())) {
    ACanvas->StretchDraw(R, FPicture->Filtered());
    return;
  }
  // With neither fill nor outline the picture is left out too.
  if (Brush()->Style() == bsClear && !Pen()->Visible()) return;
  // A circle cuts the picture one pixel inside its box, leaving the outline in view. A rotated
  // picture is cut to the box, as its corners would stick out. Otherwise nothing is clipped, and
  // the flag keeps the unclip call paired.
  bool Clipped = true;
  if (AStyle == psCircle)
    ACanvas->ClipEllipse(TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1), false);
  else if (FPicture->Angle() != 0)
    ACanvas->ClipRectangle(R);
  else
    Clipped = false;
  if (FPicture->Angle() != 0)
    ACanvas->StretchRotate(R, FPicture->Filtered(), FPicture->Angle());
  else
    ACanvas->StretchDraw(R, FPicture->Filtered());
  if (Clipped) ACanvas->UnClipRectangle();
}

// ---------------------------------------------------------------------------
// hit test

bool TSeriesPointer::Clicked(TSeriesPointerStyle AStyle, TPoint P, Integer X, Integer Y) {
  const TRect R = TeeRectFromCenter(X, Y, FHorizSize, FVertSize);
  const Integer CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  bool Hit;
  switch (AStyle) {
    case psCircle:
    case psHexagon:
    case psDonut: Hit = TeePointInEllipse(P, R); break;
    // The base edge is passed before the tip, so the down triangle below swaps top and bottom.
    case psTriangle: Hit = TeePointInTriangle(P, R.Left, R.Right, R.Bottom, R.Top); break;
    case psDownTriangle: Hit = TeePointInTriangle(P, R.Left, R.Right, R.Top, R.Bottom); break;
    case psLeftTriangle: Hit = TeePointInHorizTriangle(P, R.Top, R.Bottom, R.Right, R.Left); break;
    case psRightTriangle: Hit = TeePointInHorizTriangle(P, R.Top, R.Bottom, R.Left, R.Right); break;
    case psDiamond: {
      const TPoint Diamond[] = {{CX, R.Top}, {R.Right, CY}, {CX, R.Bottom}, {R.Left, CY}};
      Hit = TeePointInPolygon(P, Diamond);
      break;
    }
    case psArrow: {
      // the arrow as drawn: its head at the bottom
      TTeeCanvas3D Probe;
      // The local canvas serves only to compute the outline. The qualified call picks the flat
      // version of the method, without depth, since P is compared in plain pixels.
      Hit = TeePointInPolygon(P, Probe.TTeeCanvas::GetArrowPoints(50, {CX, R.Top}, {CX, R.Bottom}, FHorizSize, FVertSize));
      break;
    }
    case psNothing: Hit = false; break;
    // Rectangles, crosses, stars and dots react in their whole box, without its border: at half
    // size 4 a distance of 3 hits and 4 misses.
    default: Hit = std::abs(X - P.X) < FHorizSize && std::abs(Y - P.Y) < FVertSize;
  }
  // A miss leaves IClickedPart as it was.
  if (Hit && FSeries) FSeries->IClickedPart = scpPointer;
  return Hit;
}
