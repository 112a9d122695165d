// TCircledSeries: the base of series drawn inside a circle (the pie): the
// circle rectangle taken from the chart rectangle, its centre and radii, the
// room left for marks, the correction that keeps a circle round on screens
// with non-square pixels, custom radii shared by series of one kind, the
// rotation of every angle, and the chart 3D view such a series brings along
// while it is shown.
//
// Angles are in radians; 0 points right of the centre (3 o'clock) and
// angles grow counter-clockwise on screen.  RotationAngle (degrees) turns
// everything counter-clockwise.
#pragma once

#include "chartlib/engine/series.h"

#include <memory>

class TCanvas3D;
class TCircularFrame;
class TTeeBrush;
class TTeeEmboss;
class TTeeShadow;
class TView3DOptions;

class TCircledSeries : public TChartSeries {
  RTL_CLASS(TCircledSeries, TChartSeries)
public:
  explicit TCircledSeries(TComponent* AOwner);
  ~TCircledSeries() override;
  void BeforeDestruction() override;
  static void DescribeProperties(TPropertyTable& Props);

  // reimplemented
  void SetActive(bool Value) override;
  void SetParentChart(TCustomAxisPanel* Value) override;
  void AssignVisualFormat(TChartSeries* Source) override;
  // Lays the circle out on the chart rectangle.
  void DoBeforeDrawValues() override;
  // Marks are never soft-clipped.
  bool IsValueInChartRect(Integer) override { return true; }
  void PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  bool AssociatedToAxis(TChartAxis*) const override { return true; }
  // Hides the axes, is not clipped and cannot be zoomed.
  bool UseAxis() const override { return false; }

  // introduced virtuals
  // Radii from the circle rectangle or the custom radii.
  virtual void ComputeRadii();
  // Takes the circle rectangle of the first active series of this kind
  // with visible marks.
  virtual void ShareCircleRect();
  // The chart's 3D view while this series is shown; none here.
  virtual void SetPreferredView3D() {}
  // Saves the chart's view (Save) or puts the saved one back.
  virtual void SaveOrRestoreView3D(bool Save);

  // geometry
  void AngleToPos(double Angle, double AXRadius, double AYRadius, Integer& X, Integer& Y) const;
  void AngleToPos(double Angle, double AXRadius, double AYRadius, float& X, float& Y) const;
  // The angle (0 <= a < 2 pi) of a screen point, rotation removed.
  double PointToAngle(Integer X, Integer Y) const;
  // The distance of a point from the centre in units of the vertical axis.
  double PointToRadius(Integer X, Integer Y);
  // RotationAngle := (Angle + RotationAngle) mod 360.
  void Rotate(Integer Angle) { SetRotationAngle((Angle + FRotationAngle) % 360); }
  // Shrinks R so that an ellipse of these radii looks round.
  void AdjustScreenRatio(TCanvas3D* ACanvas, Integer AXRadius, Integer AYRadius, TRect& R, bool IsPrint);
  // Draws Frame around the circle (2D, visible frame only) and shrinks the
  // circle into it; the series' own shadow goes off.
  void DrawCircleFrame();
  // The colour behind the circle: CircleBackColor, else the back wall's,
  // else the chart's background; white while printing.
  TColor EffectiveCircleBackColor();

  // properties
  TTeeBrush* CircleBrush() const { return FCircleBrush.get(); }
  TColor CircleBackColor() const;
  void SetCircleBackColor(TColor Value);
  bool Circled() const { return FCircled; }
  void SetCircled(bool Value);
  Integer CustomXRadius() const { return FCustomXRadius; }
  void SetCustomXRadius(Integer Value);
  Integer CustomYRadius() const { return FCustomYRadius; }
  void SetCustomYRadius(Integer Value);
  TTeeEmboss* Emboss() const { return FEmboss.get(); }
  // Made on first read: hidden, 4 wide, with silver, grey and dark bands.
  TCircularFrame* Frame();
  // nullptr frees the frame; another is copied into the own one.
  void SetFrame(TCircularFrame* Value);
  bool HasFrame() const { return bool(FFrame); }
  void SetEmboss(TTeeEmboss* Value);
  Integer RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(Integer Value);
  TTeeShadow* Shadow() const { return FShadow.get(); }
  void SetShadow(TTeeShadow* Value);
  bool UniqueCustomRadius() const { return FUniqueCustomRadius; }
  void SetUniqueCustomRadius(bool Value);
  Integer XRadius() const { return FXRadius; }
  Integer YRadius() const { return FYRadius; }
  Integer CircleWidth() const { return FCircleWidth; }
  Integer CircleHeight() const { return FCircleHeight; }
  Integer CircleXCenter() const { return FCircleXCenter; }
  Integer CircleYCenter() const { return FCircleYCenter; }
  const TRect& CircleRect() const { return FCircleRect; }
  void SetCircleRect(const TRect& Value);

protected:
  // Odd sizes lose a pixel, sizes below 4 become 4; the centre follows.
  void NormaliseCircleRect();
  // New radii about the same centre; the circle rectangle follows.
  void SetRadii(Integer AXRadius, Integer AYRadius);
  // The series of the chart whose class is this one's or an ancestor of it.
  template <class F>
  void forEachKin(F Each);

  double IRotDegree = 0;
  bool IAdjustCircleForMarks = true;

private:
  void shapeChanged(TObject*) { Repaint(); }
  void shrinkForMarks();
  bool canKeepView3D() const;

  std::unique_ptr<TTeeBrush> FCircleBrush;
  bool FCircled = true;
  Integer FCustomXRadius = 0;
  Integer FCustomYRadius = 0;
  std::unique_ptr<TTeeEmboss> FEmboss;
  std::unique_ptr<TCircularFrame> FFrame;
  Integer FRotationAngle = 0;
  std::unique_ptr<TTeeShadow> FShadow;
  bool FUniqueCustomRadius = true;
  Integer FXRadius = 0;
  Integer FYRadius = 0;
  std::unique_ptr<TView3DOptions> IBack3D;
  Integer FCircleWidth = 0;
  Integer FCircleHeight = 0;
  Integer FCircleXCenter = 0;
  Integer FCircleYCenter = 0;
  TRect FCircleRect;
};
