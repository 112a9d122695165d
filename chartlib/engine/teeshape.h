// Framed shapes: the boxes chart titles, legends, labels, marks and walls are
// drawn in.  A shape is a rectangle, rounded rectangle or ellipse (or a
// polygon) with fill, frame, bevel, shadow, emboss, picture, a callout
// pointer out of one side, rotation and transparency, and may stack child
// shapes inside it.  Optional parts exist only once used.
#pragma once

#include "chartlib/canvas/teegeometry.h"
#include "chartlib/engine/teepanelext.h"
#include "platform/rtl/collection.h"

#include <span>

class TTeeBasePath;
class TTeeBrush;
class TTeeCorners;
class TTeeEmboss;
class TTeeFont;
class TTeePen;
class TTeeShadow;
class TTeeTransform;
class TTeeCustomShape;

RTL_ENUM(TShapeCalloutSide, csNone, csLeft, csTop, csRight, csBottom)
RTL_ENUM(TTeeShapeLayout, slTopBottom, slLeftRight)
RTL_ENUM(TChartObjectShapeStyle, fosRectangle, fosRoundRectangle, fosEllipse)

// The four corners of R turned by Angle degrees about its centre (counter-
// clockwise on screen), from the top-left one clockwise.
TFourPoints TeeRotateRectangle(const TRect& R, double Angle);

// A chart element with a brush, a pen and a visibility flag; changes of
// either repaint the parent panel.
class TTeeCustomShapeBrushPen : public TPersistent {
  RTL_CLASS(TTeeCustomShapeBrushPen, TPersistent)
public:
  TTeeCustomShapeBrushPen();
  ~TTeeCustomShapeBrushPen() override;
  void Assign(TPersistent* Source) override;

  // introduced virtual, in slot order
  virtual void SetParentChart(TCustomTeePanel* Value) { FParent = Value; }
  // Invalidates the parent panel, when there is one.
  virtual void Repaint();

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  TTeeBrush* Brush() const { return FBrush; }
  void SetBrush(TTeeBrush* Value);
  TCustomTeePanel* ParentChart() const { return FParent; }
  // Pen and Frame are the same object.
  TTeePen* Pen() const { return FPen; }
  void SetPen(TTeePen* Value);
  TTeePen* Frame() const { return FPen; }
  bool Visible() const { return FVisible; }
  // Through the parent's store-and-invalidate when there is a parent.
  void SetVisible(bool Value);

  // The visibility the part was made with, which a stored chart holds it
  // against: a part made hidden writes itself shown, and one made shown
  // writes itself hidden.
  bool DefaultVisible = true;
  bool isVisibleStored() const { return Visible() != DefaultVisible; }
  std::unique_ptr<TTeeTransform> Transform;

protected:
  // The change handler of the owned drawing attributes.
  void changed(TObject*) { Repaint(); }

private:

  TTeeBrush* FBrush = nullptr;
  TCustomTeePanel* FParent = nullptr;
  TTeePen* FPen = nullptr;
  bool FVisible = true;
};

// The pointer out of one side of a shape.  Position is where along the side
// (percent), Width the base (percent of the side), Size the length (percent
// of the shape across that side).  PointPosition is kept, not drawn.
class TShapeCallout : public TPersistent {
  RTL_CLASS(TShapeCallout, TPersistent)
public:
  explicit TShapeCallout(TTeeCustomShape* AOwner) : IOwner(AOwner) {}
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // The outline of R with its corners of radius RoundSize (0: square) and
  // the pointer, walked clockwise from the top-left corner; the caller frees
  // the path.
  TTeeBasePath* BuildPath(TTeeCanvas* Canvas, const TRect& R, Integer RoundSize);

  Integer PointPosition = 50;
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  TShapeCalloutSide Side() const { return FSide; }
  void SetSide(TShapeCalloutSide Value);
  Integer Size() const { return FSize; }
  void SetSize(Integer Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

private:
  template <class T>
  void setValue(T& Field, T Value);
  void horizontalPointer(TTeeBasePath* Path, const TRect& R, Integer Radius, bool Bottom);
  void verticalPointer(TTeeBasePath* Path, const TRect& R, Integer Radius, bool Right);

  Integer FPosition = 50;
  TShapeCalloutSide FSide = csNone;
  Integer FSize = 25;
  Integer FWidth = 20;
  TTeeCustomShape* IOwner;
};

// A child of a shape; it owns its shape, made transparent by default.
class TTeeShapeItem : public TCollectionItem {
  RTL_CLASS(TTeeShapeItem, TCollectionItem)
public:
  explicit TTeeShapeItem(TCollection* Collection);
  // Repaints the parent shape.
  ~TTeeShapeItem() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  TTeeCustomShape* Shape() const { return FShape.get(); }
  void SetShape(TTeeCustomShape* Value);

private:
  std::unique_ptr<TTeeCustomShape> FShape;
};

using TTeeShapeClass = TTeeCustomShape* (*)(TCustomTeePanel* AOwner);

// The children of a shape, owned by it.
class TTeeShapes : public TOwnedCollection {
  RTL_CLASS(TTeeShapes, TOwnedCollection)
public:
  TTeeShapes(TTeeCustomShape* AOwner, TTeeShapeClass ShapeClass);
  TTeeShapeItem* Items(int Index) const;
  TTeeShapeItem* Add();
  TTeeCustomShape* ParentShape() const;

  // Makes the shapes of new items.
  TTeeShapeClass IShapeClass;
};

class TTeeCustomShape : public TTeeCustomShapeBrushPen {
  RTL_CLASS(TTeeCustomShape, TTeeCustomShapeBrushPen)
public:
  // AutoSize, white, BevelWidth 2, RoundSize 16 (the style stays
  // fosRectangle), a visible black shadow of size 3.
  explicit TTeeCustomShape(TCustomTeePanel* AOwner);
  ~TTeeCustomShape() override;
  void Assign(TPersistent* Source) override;

  // -------------------------------------------------------------------------
  // new virtual operations, in slot order

  // The size from the content: the children stacked by ChildLayout (an
  // auto-sized shape starts from nothing, another from its own size).
  virtual void CalcBounds(TCustomTeePanelExtended* Panel);
  virtual void DrawPolygonShape(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points, const TRect& R,
                                double Angle, Integer Z);
  virtual void DrawRectShape(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z);
  // Where the children start: ShapeBounds' left with slLeftRight, else its top.
  virtual Integer ChildrenStart();
  // The class of the shapes of new children.
  virtual TTeeShapeClass GetChildClass();
  virtual String GetEditorClassName() { return QStringLiteral("TFormTeeShape"); }

  void SetParentChart(TCustomTeePanel* Value) override;
  // Black, size 3, value and default; the visibility stays.
  virtual void InitShadow(TTeeShadow* AShadow);
  virtual void InitEmboss(TTeeEmboss* AEmboss);

  // -------------------------------------------------------------------------
  // drawing and hit test

  void Draw();
  void Draw(const TRect& R, double Angle, Integer Z);
  void Draw(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z);
  // The polygon form: R is the points' bounding rectangle.
  void Draw(const TRect& R, std::span<const TPoint> Points, double Angle, Integer Z);
  void Draw(TCustomTeePanelExtended* Panel, const TRect& R, std::span<const TPoint> Points, double Angle, Integer Z);
  // Edges included; a turned shape tests its turned outline.
  bool PointInBounds(TPoint P, const TRect& R);
  // Moves ShapeBounds' top-left to P, keeping its size.
  void MoveTo(TPoint P);
  void MoveTo(Integer X, Integer Y) { MoveTo(TPoint{X, Y}); }

  // -------------------------------------------------------------------------
  // properties

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { setValue(FAlignment, Value); }
  Integer Angle() const { return FAngle; }
  void SetAngle(Integer Value) { setValue(FAngle, Value); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { setValue(FAutoSize, Value); }
  TBevelCut Bevel() const { return FBevel; }
  void SetBevel(TBevelCut Value) { setValue(FBevel, Value); }
  Integer BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(Integer Value) { setValue(FBevelWidth, Value); }
  TTeeShapeLayout ChildLayout() const { return FChildLayout; }
  void SetChildLayout(TTeeShapeLayout Value) { setValue(FChildLayout, Value); }
  // Made on first read; nullptr frees them, others are copied.
  TTeeShapes* Children();
  void SetChildren(TTeeShapes* Value);
  bool HasChildren() const { return FChildren && FChildren->Count() > 0; }
  TColor Color() const { return FColor; }
  // Through the parent's store-and-invalidate when there is a parent.
  void SetColor(TColor Value);
  TTeeCorners* Corners();
  void SetCorners(TTeeCorners* Value);
  bool HasCorners() const { return FCorners != nullptr; }
  TTeeEmboss* Emboss();
  void SetEmboss(TTeeEmboss* Value);
  bool HasEmboss() const { return FEmboss != nullptr; }
  TTeeFont* Font() const { return FFont; }
  void SetFont(TTeeFont* Value);
  TTeeGradient* Gradient() const;
  void SetGradient(TTeeGradient* Value);
  Integer Height() const { return ShapeBounds.Height(); }
  void SetHeight(Integer Value) { ShapeBounds.Bottom = ShapeBounds.Top + Value; }
  // nullptr frees it; both repaint.
  TBackImage* Picture();
  void SetPicture(TBackImage* Value);
  bool HasPicture() const { return FPicture != nullptr; }
  Integer RoundSize() const { return FRoundSize; }
  // A positive size makes the shape a rounded rectangle.
  void SetRoundSize(Integer Value);
  TTeeShadow* Shadow() const { return FShadow; }
  void SetShadow(TTeeShadow* Value);
  TColor ShadowColor() const;
  void SetShadowColor(TColor Value);
  Integer ShadowSize() const;
  void SetShadowSize(Integer Value);
  TShapeCallout* ShapeCallout();
  void SetShapeCallout(TShapeCallout* Value);
  bool HasCallout() const { return FCallout != nullptr; }
  TChartObjectShapeStyle ShapeStyle() const { return FShapeStyle; }
  void SetShapeStyle(TChartObjectShapeStyle Value) { setValue(FShapeStyle, Value); }
  TTeeTransparency Transparency() const { return FTransparency; }
  void SetTransparency(TTeeTransparency Value) { setValue(FTransparency, TeeLimitPixels(Value)); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { setValue(FTransparent, Value); }
  // Sets Transparent and its default.
  void SetDefaultTransparent(bool Value);
  Integer Width() const { return ShapeBounds.Width(); }
  void SetWidth(Integer Value) { ShapeBounds.Right = ShapeBounds.Left + Value; }

  bool DefaultTransparent = false;
  TRect ShapeBounds;
  TFourPoints FRotatedBounds{};
  // Draw through the 3D operations even on a canvas without full rotation.
  bool FDraw3D = false;

protected:
  // Reads "ShadowColor" and "ShadowSize" of older forms into the shadow.
  void DefineProperties(TFiler* Filer) override;

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  // The eight steps around the outline (DrawRectShape or DrawPolygonShape).
  void drawShape(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points, const TRect& R, bool UseRect,
                 double Angle, Integer Z);
  void drawShadow(TCanvas3D* Canvas, TTeeShadow* AShadow, TRect R, double Angle, Integer Z, bool Emboss);
  void drawPicture(TCustomTeePanelExtended* Panel, std::span<const TPoint> Points, const TRect& R, bool UseRect,
                   double Angle, Integer Z);
  void drawChildren(TCustomTeePanelExtended* Panel, const TRect& R, double Angle, Integer Z);
  void readShadowColor(TReader* Reader);
  void readShadowSize(TReader* Reader);

protected:
  bool isTransparentStored() const { return FTransparent != DefaultTransparent; }

private:

  TAlignment FAlignment = taLeftJustify;
  Integer FAngle = 0;
  bool FAutoSize = true;
  TBevelCut FBevel = bvNone;
  Integer FBevelWidth = 2;
  std::unique_ptr<TShapeCallout> FCallout;
  std::unique_ptr<TTeeShapes> FChildren;
  TTeeShapeLayout FChildLayout = slTopBottom;
  TColor FColor = clWhite;
  TTeeCorners* FCorners = nullptr;
  TTeeEmboss* FEmboss = nullptr;
  TTeeFont* FFont = nullptr;
  std::unique_ptr<TBackImage> FPicture;
  Integer FRoundSize = 16;
  TTeeShadow* FShadow = nullptr;
  TChartObjectShapeStyle FShapeStyle = fosRectangle;
  bool FTransparent = false;
  TTeeTransparency FTransparency = 0;
  // The size a shape without AutoSize was given, before its children.
  TSize FOwnSize;
  bool FHasOwnSize = false;
};

// The published shape.
class TTeeShape : public TTeeCustomShape {
  RTL_CLASS(TTeeShape, TTeeCustomShape)
public:
  using TTeeCustomShape::TTeeCustomShape;
  static void DescribeProperties(TPropertyTable& Props);
};
