/*
 * Draws a rectangular, rounded, elliptical or polygonal shape with its shadow, emboss, picture,
 * bevel, callout pointer and nested child shapes. Sizes come first: CalcBounds works from the
 * children upwards, and drawing then uses those sizes to place each child. The public Draw
 * overloads meet in one routine that opens blending, paints from the shadow up to the children and
 * closes blending again. Optional parts are created on first use, so plain reads of the pointer
 * fields must allow for null. Brush, pen and the other parts report changes to the shape, which
 * passes them to its parent panel if it has one.
 */
#include "chartlib/engine/teeshape.h"

#include "chartlib/canvas/teeblend.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepath.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/teetransform.h"
#include "chartlib/engine/panelunit.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/graphics.h"

#include <cmath>

TFourPoints TeeRotateRectangle(const TRect& R, double Angle) {
  // The centre is rounded down to whole pixels, while the corners are rotated in floating point
  // and rounded last.
  const Integer CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  const double S = std::sin(Angle * M_PI / 180), C = std::cos(Angle * M_PI / 180);
  const TPoint Corners[4] = {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}};
  TFourPoints Result;
  for (int I = 0; I < 4; ++I) {
    const double DX = Corners[I].X - CX, DY = Corners[I].Y - CY;
    // Y grows downwards, so a positive angle turns counter-clockwise on screen. For (0, 0)-(100,
    // 50) at 90 degrees, the top left corner has offset (-50, -25) from centre (50, 25) and lands
    // at (25, 75).
    Result[I] = {CX + Integer(Round(DX * C + DY * S)), CY + Integer(Round(-DX * S + DY * C))};
  }
  return Result;
}

// ---------------------------------------------------------------------------
// TTeeCustomShapeBrushPen

TTeeCustomShapeBrushPen::TTeeCustomShapeBrushPen()
    : FBrush(new TTeeBrush(TNotifyEvent(this, &TTeeCustomShapeBrushPen::changed))),
      FPen(new TTeePen(TNotifyEvent(this, &TTeeCustomShapeBrushPen::changed))) {}

TTeeCustomShapeBrushPen::~TTeeCustomShapeBrushPen() {
  // Brush and pen are owned through raw pointers and created in the constructor, so both exist
  // until here.
  FBrush->Free();
  FPen->Free();
}

void TTeeCustomShapeBrushPen::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeCustomShapeBrushPen*>(Source)) {
    FBrush->Assign(S->FBrush);
    FPen->Assign(S->FPen);
    FVisible = S->FVisible;
    // Returning here leaves TPersistent::Assign to sources of another class.
    return;
  }
  TPersistent::Assign(Source);
}

void TTeeCustomShapeBrushPen::Repaint() {
  // A shape can exist without a panel; there is then nothing to repaint.
  if (FParent) FParent->Invalidate();
}

void TTeeCustomShapeBrushPen::SetBrush(TTeeBrush* Value) { FBrush->Assign(Value); }
void TTeeCustomShapeBrushPen::SetPen(TTeePen* Value) { FPen->Assign(Value); }

void TTeeCustomShapeBrushPen::SetVisible(bool Value) {
  // With a parent, the panel gets both the field and the new value and makes the change itself;
  // without one the field is simply set.
  if (FParent)
    FParent->SetBooleanProperty(FVisible, Value);
  else
    FVisible = Value;
}

// ---------------------------------------------------------------------------
// TShapeCallout

void TShapeCallout::DescribeProperties(TPropertyTable& Props) {
  Props.Add("PointPosition", &TShapeCallout::PointPosition, &TShapeCallout::PointPosition).Default(50);
  Props.Add("Position", &TShapeCallout::Position, &TShapeCallout::SetPosition).Default(50);
  Props.Add("Side", &TShapeCallout::Side, &TShapeCallout::SetSide).Default(csNone);
  Props.Add("Size", &TShapeCallout::Size, &TShapeCallout::SetSize).Default(25);
  Props.Add("Width", &TShapeCallout::Width, &TShapeCallout::SetWidth).Default(20);
}

void TShapeCallout::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TShapeCallout*>(Source)) {
    // Fields are written directly, bypassing setValue, so copying does not call the owner's
    // Repaint.
    PointPosition = S->PointPosition;
    FPosition = S->FPosition;
    FSide = S->FSide;
    FSize = S->FSize;
    FWidth = S->FWidth;
    return;
  }
  TPersistent::Assign(Source);
}

template <class T>
void TShapeCallout::setValue(T& Field, T Value) {
  // An unchanged value stops here, which spares the owner a needless repaint.
  if (Field == Value) return;
  Field = Value;
  if (IOwner) IOwner->Repaint();
}

void TShapeCallout::SetPosition(Integer Value) { setValue(FPosition, Value); }
void TShapeCallout::SetSide(TShapeCalloutSide Value) { setValue(FSide, Value); }
// The value is limited before the comparison, so two inputs limited to the same number count as no
// change.
void TShapeCallout::SetSize(Integer Value) { setValue(FSize, TeeLimitPixels(Value)); }
void TShapeCallout::SetWidth(Integer Value) { setValue(FWidth, TeeLimitPixels(Value)); }

TTeeBasePath* TShapeCallout::BuildPath(TTeeCanvas* Canvas, const TRect& R, Integer Radius) {
  // The outline runs clockwise from the top left corner. Each step below covers one side together
  // with the corner at its end, so a pointer routine that replaces a step must also draw that
  // corner. The caller owns the returned path.
  TTeeBasePath* Path = Canvas->CreatePath();
  const float Rf = float(Radius);
  if (Radius > 0)
    Path->ArcTo(float(R.Left), float(R.Top), Rf, Rf, 180, 90);
  else
    Path->MoveTo(float(R.Left), float(R.Top));
  if (FSide == csTop)
    horizontalPointer(Path, R, Radius, false);
  else if (Radius > 0)
    Path->ArcTo(float(R.Right - Radius), float(R.Top), Rf, Rf, 270, 90);
  else
    Path->LineTo(float(R.Right), float(R.Top));
  if (FSide == csRight)
    verticalPointer(Path, R, Radius, true);
  else if (Radius > 0)
    Path->ArcTo(float(R.Right - Radius), float(R.Bottom - Radius), Rf, Rf, 0, 90);
  else
    Path->LineTo(float(R.Right), float(R.Bottom));
  if (FSide == csBottom)
    horizontalPointer(Path, R, Radius, true);
  else if (Radius > 0)
    Path->ArcTo(float(R.Left), float(R.Bottom - Radius), Rf, Rf, 90, 90);
  else
    Path->LineTo(float(R.Left), float(R.Bottom));
  // The left pointer ends at the top left corner where the outline began, so it takes the place of
  // Close.
  if (FSide == csLeft)
    verticalPointer(Path, R, Radius, false);
  else
    Path->Close();
  return Path;
}

// The pointer on the top (going right) or bottom (going left) side.
void TShapeCallout::horizontalPointer(TTeeBasePath* Path, const TRect& R, Integer Radius, bool Bottom) {
  const Integer Y = Bottom ? R.Bottom : R.Top;
  // D points away from the shape: down on the bottom side, up on the top side.
  const Integer D = Bottom ? 1 : -1;
  if (Radius > 0) Path->LineTo(TPoint{Bottom ? R.Right - Radius : R.Left + Radius, Y});
  const Integer L = R.Right - R.Left;
  const Integer Along = Integer(Round(L * FPosition * 0.01));
  // Position is measured along the direction that runs left to right on the bottom but right to
  // left on the top. For a shape from 0 to 200 with position 25, F is 50 on the bottom and 150 on
  // the top.
  Integer F = Bottom ? R.Left + Along : R.Right - Along;
  // H is half the base, since FWidth is a percentage of the side and 0.005 is half of one percent:
  // a side of 200 with width 20 gives H = 20, so a base of 40.
  const Integer H = Integer(Round(L * FWidth * 0.005));
  // Keeps the base off the left corner: F = 0, H = 20 and radius 16 move F to 36, so the base runs
  // from 16 to 56. The right edge is tested second and wins if both limits apply.
  if (F - H < R.Left + Radius) F = R.Left + Radius + H;
  if (R.Right < F + H) F = R.Right - H;
  // The tip's distance is a percentage of the shape's height, not of the side it sits on: height
  // 100 with size 25 puts it 25 pixels outside.
  const Integer Tip = Y + D * Integer(Round((R.Bottom - R.Top) * FSize * 0.01));
  // The base points are taken in the direction of travel; the other order would make the outline
  // cross itself.
  Path->LineTo(TPoint{Bottom ? F + H : F - H, Y});
  Path->LineTo(TPoint{F, Tip});
  Path->LineTo(TPoint{Bottom ? F - H : F + H, Y});
  Path->LineTo(TPoint{Bottom ? R.Left + Radius : R.Right - Radius, Y});
  if (Radius > 0) {
    const float Rf = float(Radius);
    if (Bottom)
      Path->ArcTo(float(R.Left), float(R.Bottom - Radius), Rf, Rf, 90, 90);
    else
      Path->ArcTo(float(R.Right - Radius), float(R.Top), Rf, Rf, 270, 90);
  }
}

// The pointer on the right (going down) or left (going up) side; the corner
// radius does not bound it.
void TShapeCallout::verticalPointer(TTeeBasePath* Path, const TRect& R, Integer Radius, bool Right) {
  const Integer X = Right ? R.Right : R.Left;
  const Integer D = Right ? 1 : -1;
  if (Radius > 0) Path->LineTo(TPoint{X, Right ? R.Top + Radius : R.Bottom - Radius});
  const Integer L = R.Bottom - R.Top;
  const Integer Along = Integer(Round(L * FPosition * 0.01));
  // Position counts from the bottom on the right side and from the top on the left: for a shape
  // from 0 to 100 with position 25, F is 75 on the right and 25 on the left.
  Integer F = Right ? R.Bottom - Along : R.Top + Along;
  const Integer H = Integer(Round(L * FWidth * 0.005));
  if (F - H < R.Top) F = R.Top + H;
  if (R.Bottom < F + H) F = R.Bottom - H;
  // Here the tip's distance is a percentage of the shape's width.
  const Integer Tip = X + D * Integer(Round((R.Right - R.Left) * FSize * 0.01));
  Path->LineTo(TPoint{X, Right ? F - H : F + H});
  Path->LineTo(TPoint{Tip, F});
  Path->LineTo(TPoint{X, Right ? F + H : F - H});
  Path->LineTo(TPoint{X, Right ? R.Bottom - Radius : R.Top + Radius});
  if (Radius > 0) {
    const float Rf = float(Radius);
    if (Right)
      Path->ArcTo(float(R.Right - Radius), float(R.Bottom - Radius), Rf, Rf, 0, 90);
    else
      Path->ArcTo(float(R.Left), float(R.Top), Rf, Rf, 180, 90);
  }
}

// ---------------------------------------------------------------------------
// children

TTeeShapeItem::TTeeShapeItem(TCollection* Collection) : TCollectionItem(Collection) {
  // The cast is unchecked, so items may only be created in a TTeeShapes collection.
  auto* Shapes = static_cast<TTeeShapes*>(Collection);
  TTeeCustomShape* Parent = Shapes->ParentShape();
  // The collection's factory decides the concrete class of the child, and the item owns the
  // result. The child joins the panel of the parent shape, or none if the parent is missing.
  FShape.reset(Shapes->IShapeClass(Parent ? Parent->ParentChart() : nullptr));
  FShape->SetDefaultTransparent(true);
}

TTeeShapeItem::~TTeeShapeItem() {
  // During destruction of the collection the cast gives null once its TTeeShapes part is gone, so
  // an item freed that late does not reach for the parent.
  if (auto* Shapes = dynamic_cast<TTeeShapes*>(Collection()))
    if (TTeeCustomShape* Parent = Shapes->ParentShape()) Parent->Repaint();
}

void TTeeShapeItem::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Shape", &TTeeShapeItem::Shape, &TTeeShapeItem::SetShape);
}

void TTeeShapeItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeShapeItem*>(Source)) {
    // Copies the settings into this item's own shape; the two items do not share one object.
    FShape->Assign(S->FShape.get());
    return;
  }
  TCollectionItem::Assign(Source);
}

void TTeeShapeItem::SetShape(TTeeCustomShape* Value) { FShape->Assign(Value); }

TTeeShapes::TTeeShapes(TTeeCustomShape* AOwner, TTeeShapeClass ShapeClass)
    : TOwnedCollection(AOwner, TTeeShapeItem::StaticClass()), IShapeClass(ShapeClass) {}

TTeeShapeItem* TTeeShapes::Items(int Index) const {
  // The collection was set up with the class TTeeShapeItem, which is what makes this cast and the
  // one in Add valid.
  return static_cast<TTeeShapeItem*>(TOwnedCollection::Items(Index));
}
TTeeShapeItem* TTeeShapes::Add() { return static_cast<TTeeShapeItem*>(TOwnedCollection::Add()); }
TTeeCustomShape* TTeeShapes::ParentShape() const {
  // The cast removes const only to call Owner(); the result is null when the owner is not a shape.
  return dynamic_cast<TTeeCustomShape*>(const_cast<TTeeShapes*>(this)->Owner());
}

// ---------------------------------------------------------------------------
// TTeeCustomShape

TTeeCustomShape::TTeeCustomShape(TCustomTeePanel* AOwner) {
  // The panel is set first, while FChildren is still null, so there are no children to pass it on
  // to yet.
  SetParentChart(AOwner);
  FShadow = new TTeeShadow(TNotifyEvent(this, &TTeeCustomShape::changed));
  // Called from a constructor, so this class's version runs even if a derived class has its own.
  InitShadow(FShadow);
  FFont = new TTeeFont(TNotifyEvent(this, &TTeeCustomShape::changed));
}

TTeeCustomShape::~TTeeCustomShape() {
  // Children go first, because their items call Repaint on this shape while they are destroyed and
  // it must still be whole.
  FChildren.reset();
  FCallout.reset();
  if (FCorners) FCorners->Free();
  if (FEmboss) FEmboss->Free();
  FShadow->Free();
  FFont->Free();
}

void TTeeCustomShape::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TTeeCustomShape*>(Source)) {
    FAlignment = S->FAlignment;
    FAngle = S->FAngle;
    FAutoSize = S->FAutoSize;
    FBevel = S->FBevel;
    FBevelWidth = S->FBevelWidth;
    // The setters for optional parts accept null, so a part the source lacks is removed here too.
    // Reading the source's fields instead of its getters avoids creating empty parts in it.
    SetChildren(S->FChildren.get());
    FChildLayout = S->FChildLayout;
    FColor = S->FColor;
    SetCorners(S->FCorners);
    FFont->Assign(S->FFont);
    FShapeStyle = S->FShapeStyle;
    SetPicture(S->FPicture.get());
    // Copied directly because SetRoundSize would change the style: a plain rectangle with round
    // size 16 would become a rounded one.
    FRoundSize = S->FRoundSize;
    SetEmboss(S->FEmboss);
    SetShadow(S->FShadow);
    ShapeBounds = S->ShapeBounds;
    SetShapeCallout(S->FCallout.get());
    FTransparent = S->FTransparent;
    FTransparency = S->FTransparency;
  }
  TTeeCustomShapeBrushPen::Assign(Source);
}

void TTeeCustomShape::SetParentChart(TCustomTeePanel* Value) {
  TTeeCustomShapeBrushPen::SetParentChart(Value);
  // Children draw and repaint through the same panel, so a change of panel goes down the whole
  // tree.
  if (FChildren)
    for (int I = 0; I < FChildren->Count(); ++I) FChildren->Items(I)->Shape()->SetParentChart(Value);
}

// The current visibility is passed back in, so only colour and size are set by this call.
void TTeeCustomShape::InitShadow(TTeeShadow* AShadow) { AShadow->InitDefaults(AShadow->Visible(), clBlack, 3); }
void TTeeCustomShape::InitEmboss(TTeeEmboss* AEmboss) { AEmboss->InitDefaults(AEmboss->Visible(), clBlack, 3); }

Integer TTeeCustomShape::ChildrenStart() {
  // Gives the position along the stacking direction where drawChildren puts the first visible
  // child.
  return FChildLayout == slLeftRight ? ShapeBounds.Left : ShapeBounds.Top;
}

namespace {
TTeeCustomShape* newShape(TCustomTeePanel* AOwner) { return new TTeeShape(AOwner); }
}  // namespace

TTeeShapeClass TTeeCustomShape::GetChildClass() { return &newShape; }

// ---------------------------------------------------------------------------
// size and hit test

void TTeeCustomShape::CalcBounds(TCustomTeePanelExtended* Panel) {
  // An auto-sized shape starts from zero, so its final size is just that of its children.
  if (FAutoSize) {
    ShapeBounds.Right = ShapeBounds.Left;
    ShapeBounds.Bottom = ShapeBounds.Top;
  } else if (FHasOwnSize && HasChildren()) {
    // the size the program gave, not the one the children grew last time
    ShapeBounds.Right = ShapeBounds.Left + FOwnSize.cx;
    ShapeBounds.Bottom = ShapeBounds.Top + FOwnSize.cy;
  }
  // Remembers the size before the children are added. A shape of 100 by 40 that grows to 100 by 70
  // starts from 40 again next time, so repeated calls give the same result.
  if (!FAutoSize) {
    FOwnSize = {ShapeBounds.Width(), ShapeBounds.Height()};
    FHasOwnSize = true;
  }
  if (!FChildren) return;
  for (int I = 0; I < FChildren->Count(); ++I) {
    TTeeCustomShape* Child = FChildren->Items(I)->Shape();
    if (!Child->Visible()) continue;
    // The child must be measured first, since its own children can change the size that is added
    // below.
    Child->CalcBounds(Panel);
    // Sizes add up along the layout and the largest counts across it. From zero, children of 30 by
    // 10 and 50 by 20 give 80 by 20 side by side, or 50 by 30 stacked.
    if (FChildLayout == slLeftRight) {
      ShapeBounds.Right += Child->Width();
      ShapeBounds.Bottom = ShapeBounds.Top + std::max(Height(), Child->Height());
    } else {
      ShapeBounds.Right = ShapeBounds.Left + std::max(Width(), Child->Width());
      ShapeBounds.Bottom += Child->Height();
    }
  }
}

bool TTeeCustomShape::PointInBounds(TPoint P, const TRect& R) {
  if (FAngle != 0) {
    // The test uses the turned outline of R, so a point in a corner that the turn has vacated does
    // not hit.
    const TFourPoints Turned = TeeRotateRectangle(R, FAngle % 360);
    return TeePointInPolygon(P, Turned);
  }
  // All four edges count as inside, including the right and bottom ones.
  return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

void TTeeCustomShape::MoveTo(TPoint P) {
  // Shifts both corners by the same amount, so the size stays. Children follow at the next draw,
  // when they are placed again.
  OffsetRect(ShapeBounds, P.X - ShapeBounds.Left, P.Y - ShapeBounds.Top);
  Repaint();
}

// ---------------------------------------------------------------------------
// drawing

void TTeeCustomShape::Draw() { Draw(ShapeBounds, FAngle, 0); }

void TTeeCustomShape::Draw(const TRect& R, double Angle, Integer Z) {
  // The cast is unchecked: overloads without a Panel argument need a parent chart that is set and
  // is an extended panel.
  Draw(static_cast<TCustomTeePanelExtended*>(ParentChart()), R, Angle, Z);
}

void TTeeCustomShape::Draw(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z) {
  // The empty point list goes with UseRect set to true, which tells drawShape to work from R
  // alone.
  drawShape(Panel, {}, R, true, Angle, Z);
}

void TTeeCustomShape::Draw(const TRect& R, std::span<const TPoint> Points, double Angle, Integer Z) {
  Draw(static_cast<TCustomTeePanelExtended*>(ParentChart()), R, Points, Angle, Z);
}

void TTeeCustomShape::Draw(TCustomTeePanelExtended* Panel, const TRect& R, std::span<const TPoint> Points,
                           double Angle, Integer Z) {
  drawShape(Panel, Points, R, false, Angle, Z);
}

void TTeeCustomShape::drawShape(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points, const TRect& R,
                                bool UseRect, double Angle, Integer Z) {
  TCanvas3D* C = Panel->Canvas();
  // Stays null unless FTransparency is above zero; the same test guards EndBlending, so the two
  // must agree.
  TTeeBlend* Blend = nullptr;
  if (FTransparency > 0) {
    // A canvas with alpha needs no area, hence the empty rectangle. Otherwise the area to blend is
    // named, and for a turned shape that is the box around its rotated corners, which can be
    // larger than R.
    if (C->SupportsAlpha())
      Blend = C->BeginBlending(TRect{}, FTransparency);
    else if (Angle != 0)
      Blend = C->BeginBlending(TeePolygonBounds(TeeRotateRectangle(R, Angle)), FTransparency);
    else
      Blend = C->BeginBlending(R, FTransparency);
  }
  // A transparent shape skips its shadow, picture and pen, and the body routines return at once,
  // but its children are still drawn.
  if (FTransparent) {
    C->Brush()->SetStyle(bsClear);
  } else {
    // Shadow and emboss are painted before the body so that it covers the part lying beneath it.
    drawShadow(C, FShadow, R, Angle, Z, false);
    if (FEmboss) drawShadow(C, FEmboss, R, Angle, Z, true);
    if (FPicture && FPicture->Valid())
      drawPicture(Panel, Points, R, UseRect, Angle, Z);
    else
      C->AssignBrush(Brush(), FColor, Brush()->Color());
    // Set after the picture, which may have used the canvas for its own drawing.
    C->AssignVisiblePen(Pen());
  }
  if (UseRect)
    DrawRectShape(Panel, R, Angle, Z);
  else
    DrawPolygonShape(Panel, Points, R, Angle, Z);
  if (!FTransparent && Angle == 0) {
    // TeeDrawBevel shrinks the rectangle it is given, so it works on a copy and the children still
    // get the full R.
    TRect Bevelled = R;
    TeeDrawBevel(C, FBevel, Bevelled, FBevelWidth, 0);
  }
  // Drawn last to lie on top of the body, and inside the blending, so the shape's transparency
  // covers its children as well.
  if (HasChildren()) drawChildren(Panel, R, Angle, Z);
  if (FTransparency > 0) {
    // a picture with filters and no graphic works as an effect on the shape
    if (!FTransparent && Picture()->HasFilters() && !FPicture->Valid())
      if (auto* GDI = dynamic_cast<TTeeCanvas3D*>(C); GDI && GDI->BackBuffer())
        FPicture->Filters()->ApplyTo(GDI->BackBuffer());
    // Must follow the filters, which are to change the shape before it is blended with what lies
    // behind.
    C->EndBlending(Blend);
  }
}

void TTeeCustomShape::drawShadow(TCanvas3D* Canvas, TTeeShadow* AShadow, TRect R, double Angle, Integer Z,
                                 bool Emboss) {
  // A clear brush leaves the body see-through, and a shadow would show through it.
  if (!AShadow->ShouldDraw() || Brush()->Style() == bsClear) return;
  if (Pen()->Visible() && Pen()->Width() > 1) {
    // A wide pen reaches half its width beyond the edge: with width 4 the shadow grows by 2 on
    // each side to stay visible past it, while an emboss shrinks by 2.
    const Integer Half = Pen()->Width() / 2;
    InflateRect(R, Emboss ? -Half : Half, Emboss ? -Half : Half);
  }
  AShadow->ZPosition = Z + 2;
  if (FShapeStyle == fosEllipse) {
    AShadow->DrawEllipse(Canvas, R, 0, 0, 360);
    return;
  }
  const bool Front = !Canvas->SupportsFullRotation();
  if (Front) Canvas->FrontPlaneBegin();
  // The round size applies only to the rounded style; others pass 0 for square corners, whatever
  // FRoundSize holds.
  AShadow->Draw(Canvas, R, FShapeStyle == fosRoundRectangle ? FRoundSize : 0, Angle);
  if (Front) Canvas->FrontPlaneEnd();
}

void TTeeCustomShape::drawPicture(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points, const TRect& R,
                                  bool UseRect, double Angle, Integer Z) {
  TCanvas3D* C = Panel->Canvas();
  // Counts the clips opened here so that exactly as many are removed after drawing; style and
  // polygon can each add one.
  Integer Clips = 0;
  if (FShapeStyle == fosEllipse) {
    C->ClipEllipse(R, false);
    ++Clips;
  } else if (FShapeStyle == fosRoundRectangle) {
    C->ClipRectangle(R, FRoundSize, FRoundSize);
    ++Clips;
  }
  if (!UseRect) {
    C->ClipPolygon(Points, Integer(Points.size()), false);
    ++Clips;
  }
  const float OldAngle = FPicture->Angle();
  const bool OldDontClip = FPicture->IDontClip;
  // For a turned shape, clipping to the unturned R would cut off parts of the picture, so the
  // picture is told not to do it.
  FPicture->IDontClip = Angle != 0;
  // The shape's angle is subtracted for this one draw: a picture at 30 in a shape at 90 is drawn
  // at -60. Angle and flag are put back afterwards, as the picture keeps them as settings.
  FPicture->SetAngle(float(OldAngle - Angle));
  FPicture->Draw(Panel, R, C->SupportsFullRotation() ? Z : 0);
  FPicture->SetAngle(OldAngle);
  FPicture->IDontClip = OldDontClip;
  // the polygon's clip goes with the others
  for (; Clips > 0; --Clips) C->UnClipRectangle();
  // The body is drawn after the picture. A gradient with transparency may lie over it, but any
  // other fill would hide it, so the brush is cleared and only the outline is added.
  if (Brush()->HasGradient() && TeeGradientHasTransparency(Brush()->Gradient()))
    C->AssignBrush(Brush(), FColor, Brush()->Color());
  else
    C->Brush()->SetStyle(bsClear);
}

void TTeeCustomShape::DrawRectShape(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z) {
  if (FTransparent) return;
  TCanvas3D* C = Panel->Canvas();
  if (Angle != 0) {
    // A turned shape is drawn as a polygon of its four corners, whatever its style, and the
    // corners are kept in FRotatedBounds.
    FRotatedBounds = TeeRotateRectangle(R, Angle);
    C->Polygon(FRotatedBounds);
    return;
  }
  // Depth matters here, so the variants that take Z are used, and this branch returns before the
  // callout is considered.
  if (C->SupportsFullRotation() || FDraw3D) {
    switch (FShapeStyle) {
      case fosRectangle: C->RectangleWithZ(R, Z); break;
      case fosEllipse: C->EllipseWithZ(R, Z); break;
      case fosRoundRectangle: C->RoundRect(R, FRoundSize, FRoundSize, Z, Z); break;
    }
    return;
  }
  if (FCallout && FCallout->Side() != csNone) {
    // With a pointer, body and pointer form a single outline, so the border runs around both
    // without a line between them. The unique_ptr frees the path that BuildPath hands over.
    const std::unique_ptr<TTeeBasePath> Path(
        FCallout->BuildPath(C, R, FShapeStyle == fosRoundRectangle ? FRoundSize : 0));
    Path->Draw(C);
    return;
  }
  switch (FShapeStyle) {
    case fosRectangle: C->Rectangle(R); break;
    case fosEllipse: C->Ellipse(R); break;
    case fosRoundRectangle: C->RoundRect(R, FRoundSize, FRoundSize, FCorners); break;
  }
}

void TTeeCustomShape::DrawPolygonShape(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points, const TRect&,
                                       double Angle, Integer Z) {
  if (FTransparent) return;
  TCanvas3D* C = Panel->Canvas();
  // The caller's points are only viewed, so the turned or plain points go into an array of their
  // own.
  const TPointArray Turned = Angle != 0 ? TeeRotatePolygon(Points, float(Angle))
                                        : TPointArray(Points.begin(), Points.end());
  if (C->SupportsFullRotation() || FDraw3D)
    C->PolygonWithZ(Turned, Z);
  else
    C->Polygon(Turned);
}

void TTeeCustomShape::drawChildren(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z) {
  // Relies on sizes from an earlier CalcBounds; only positions are worked out here.
  Integer Pos = ChildrenStart();
  for (int I = 0; I < FChildren->Count(); ++I) {
    TTeeCustomShape* Child = FChildren->Items(I)->Shape();
    // Hidden children take no space, just as in CalcBounds, so no gap is left for them.
    if (!Child->Visible()) continue;
    if (FChildLayout == slLeftRight) {
      Child->ShapeBounds = Bounds(Pos, ShapeBounds.Top, Child->Width(), Child->Height());
      Pos += Child->Width();
    } else {
      Integer X = R.Left;
      if (Child->Alignment() == taRightJustify) X = R.Right - Child->Width();
      // In a rectangle from 0 to 100, a child 30 wide starts at 0 when left aligned, at 70 when
      // right aligned and at 35 when centred.
      if (Child->Alignment() == taCenter) X = (R.Left + R.Right - Child->Width()) / 2;
      // The position is stored in the child, so it is available after drawing, for instance to a
      // hit test.
      Child->ShapeBounds = Bounds(X, Pos, Child->Width(), Child->Height());
      Pos += Child->Height();
    }
    // The child is drawn with the angle passed for the parent, not with its own.
    Child->Draw(Panel, Child->ShapeBounds, Angle, Z);
  }
}

// ---------------------------------------------------------------------------
// properties

TTeeShapes* TTeeCustomShape::Children() {
  // The factory is asked for once, when the collection is created; later children come from the
  // same one.
  if (!FChildren) FChildren = std::make_unique<TTeeShapes>(this, GetChildClass());
  return FChildren.get();
}

void TTeeCustomShape::SetChildren(TTeeShapes* Value) {
  if (Value)
    Children()->Assign(Value);
  else
    FChildren.reset();
}

void TTeeCustomShape::SetColor(TColor Value) {
  if (ParentChart())
    ParentChart()->SetColorProperty(FColor, Value);
  else
    FColor = Value;
}

TTeeCorners* TTeeCustomShape::Corners() {
  if (!FCorners) FCorners = new TTeeCorners(TNotifyEvent(this, &TTeeCustomShape::changed));
  return FCorners;
}

void TTeeCustomShape::SetCorners(TTeeCorners* Value) {
  // The object is created on demand for a copy, while null frees it and clears the pointer, which
  // HasCorners-style checks and the destructor depend on.
  if (Value) {
    Corners()->Assign(Value);
  } else if (FCorners) {
    FCorners->Free();
    FCorners = nullptr;
  }
}

TTeeEmboss* TTeeCustomShape::Emboss() {
  if (!FEmboss) {
    FEmboss = new TTeeEmboss(TNotifyEvent(this, &TTeeCustomShape::changed));
    // Defaults are applied once on creation, so later calls do not overwrite what the program has
    // set.
    InitEmboss(FEmboss);
  }
  return FEmboss;
}

void TTeeCustomShape::SetEmboss(TTeeEmboss* Value) {
  if (Value) {
    Emboss()->Assign(Value);
  } else if (FEmboss) {
    FEmboss->Free();
    FEmboss = nullptr;
  }
}

void TTeeCustomShape::SetFont(TTeeFont* Value) { FFont->Assign(Value); }
// The gradient belongs to the brush; the shape keeps none of its own.
TTeeGradient* TTeeCustomShape::Gradient() const { return Brush()->Gradient(); }
void TTeeCustomShape::SetGradient(TTeeGradient* Value) { Brush()->SetGradient(Value); }

TBackImage* TTeeCustomShape::Picture() {
  if (!FPicture) {
    FPicture = std::make_unique<TBackImage>();
    FPicture->OnChange = TNotifyEvent(this, &TTeeCustomShape::changed);
  }
  return FPicture.get();
}

void TTeeCustomShape::SetPicture(TBackImage* Value) {
  if (Value)
    Picture()->Assign(Value);
  else
    FPicture.reset();
  // Needed above all after the picture is freed, since it can no longer report the change itself.
  Repaint();
}

void TTeeCustomShape::SetRoundSize(Integer Value) {
  FRoundSize = Value;
  // A positive size switches to the rounded style, while zero or less leaves the current style in
  // place.
  if (Value > 0) FShapeStyle = fosRoundRectangle;
  Repaint();
}

void TTeeCustomShape::SetShadow(TTeeShadow* Value) {
  // The shadow is not optional: drawing uses it without a null test, so null is ignored instead of
  // freeing it.
  if (Value) FShadow->Assign(Value);
}

TColor TTeeCustomShape::ShadowColor() const { return FShadow->Color(); }
void TTeeCustomShape::SetShadowColor(TColor Value) { FShadow->SetColor(Value); }
Integer TTeeCustomShape::ShadowSize() const { return FShadow->Size(); }
void TTeeCustomShape::SetShadowSize(Integer Value) { FShadow->SetSize(Value); }

TShapeCallout* TTeeCustomShape::ShapeCallout() {
  if (!FCallout) FCallout = std::make_unique<TShapeCallout>(this);
  return FCallout.get();
}

void TTeeCustomShape::SetShapeCallout(TShapeCallout* Value) {
  if (Value)
    ShapeCallout()->Assign(Value);
  else
    FCallout.reset();
}

void TTeeCustomShape::SetDefaultTransparent(bool Value) {
  // Current value and default move together, so the shape starts out in its default state.
  FTransparent = Value;
  DefaultTransparent = Value;
}

// ---------------------------------------------------------------------------
// streaming

void TTeeCustomShape::DefineProperties(TFiler* Filer) {
  TTeeCustomShapeBrushPen::DefineProperties(Filer);
  // ShadowColor and ShadowSize are only read, into the shadow object, and have no writer.
  Filer->DefineProperty(QStringLiteral("ShadowColor"), TReaderProc(this, &TTeeCustomShape::readShadowColor),
                        TWriterProc(), false);
  Filer->DefineProperty(QStringLiteral("ShadowSize"), TReaderProc(this, &TTeeCustomShape::readShadowSize),
                        TWriterProc(), false);
}

void TTeeCustomShape::readShadowColor(TReader* Reader) {
  // A colour may be stored as a name or as a number. The name is read even if it is unknown, which
  // keeps the reader in step, and the shadow then keeps its colour.
  if (Reader->NextValue() == vaIdent) {
    Integer Color = 0;
    if (IdentToColor(Reader->ReadIdent(), Color)) FShadow->SetColor(TColor(Color));
  } else {
    FShadow->SetColor(TColor(Reader->ReadInteger()));
  }
}

void TTeeCustomShape::readShadowSize(TReader* Reader) { FShadow->SetSize(Reader->ReadInteger()); }

void TTeeShape::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Angle", &TTeeShape::Angle, &TTeeShape::SetAngle).Default(0);
  Props.Add("Bevel", &TTeeShape::Bevel, &TTeeShape::SetBevel).Default(bvNone);
  Props.Add("BevelWidth", &TTeeShape::BevelWidth, &TTeeShape::SetBevelWidth).Default(2);
  // Several getters create their object on first read, so the Stored conditions ask whether the
  // part exists without calling the getter.
  Props.Add("Children", &TTeeShape::Children, &TTeeShape::SetChildren).Stored(&TTeeShape::HasChildren);
  Props.Add("ChildLayout", &TTeeShape::ChildLayout, &TTeeShape::SetChildLayout).Default(slTopBottom);
  Props.Add("Color", &TTeeShape::Color, &TTeeShape::SetColor).Default(clWhite);
  Props.Add("Corners", &TTeeShape::Corners, &TTeeShape::SetCorners).Stored(&TTeeShape::HasCorners);
  Props.Add("Emboss", &TTeeShape::Emboss, &TTeeShape::SetEmboss).Stored(&TTeeShape::HasEmboss);
  Props.Add("Font", &TTeeShape::Font, &TTeeShape::SetFont);
  Props.Add("Gradient", &TTeeShape::Gradient, &TTeeShape::SetGradient);
  Props.Add("Picture", &TTeeShape::Picture, &TTeeShape::SetPicture).Stored(&TTeeShape::HasPicture);
  Props.Add("RoundSize", &TTeeShape::RoundSize, &TTeeShape::SetRoundSize).Default(16);
  Props.Add("Shadow", &TTeeShape::Shadow, &TTeeShape::SetShadow);
  Props.Add("ShapeCallout", &TTeeShape::ShapeCallout, &TTeeShape::SetShapeCallout).Stored(&TTeeShape::HasCallout);
  Props.Add("ShapeStyle", &TTeeShape::ShapeStyle, &TTeeShape::SetShapeStyle).Default(fosRectangle);
  Props.Add("Transparent", &TTeeShape::Transparent, &TTeeShape::SetTransparent)
      .Stored(&TTeeShape::isTransparentStored);
  Props.Add("Visible", &TTeeShape::Visible, &TTeeShape::SetVisible).Stored(&TTeeShape::isVisibleStored);
}
