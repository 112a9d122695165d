// The decorative frames drawn around the circle of a circled series in 2D:
// TFramedBorder, three bands (outer, middle, inner) of gradient brushes
// around a rectangle or an ellipse, and TCircularFrame, the ring a pie
// shrinks into.  Band sizes are percents of the frame width, which is a
// percent of the framed rectangle's smaller side.
#pragma once

#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/teeshape.h"

#include <array>
#include <memory>

class TTeeEmboss;
class TTeeShadow;

// A band brush with its share of the frame width.
class TFrameBrush : public TTeeBrush {
  RTL_CLASS(TFrameBrush, TTeeBrush)
public:
  explicit TFrameBrush(TNotifyEvent OnChangeEvent) : TTeeBrush(OnChangeEvent) {}
  static void DescribeProperties(TPropertyTable& Props);
  float Size() const { return FSize; }
  void SetSize(float Value);
  // Sets Size and the size not stored.
  void SetDefault(float Value) { FSize = IDefault = Value; }

private:
  bool isSizeStored() const { return FSize != IDefault; }
  float FSize = 0;
  float IDefault = 0;
};

class TFramedBorder : public TTeeCustomShapeBrushPen {
  RTL_CLASS(TFramedBorder, TTeeCustomShapeBrushPen)
public:
  TFramedBorder();
  ~TFramedBorder() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // The bands around R on the chart's canvas.
  virtual void Draw(const TRect& R);
  // Width percent of R's smaller side, in pixels.
  float CalcWidth(const TRect& R) const;

  bool Circled() const { return FCircled; }
  void SetCircled(bool Value);
  TTeeEmboss* Emboss() const { return FEmboss.get(); }
  TFrameBrush* InnerBrush() const { return FInner.get(); }
  TFrameBrush* MiddleBrush() const { return FMiddle.get(); }
  TFrameBrush* OuterBrush() const { return FOuter.get(); }
  TTeeShadow* Shadow() const { return FShadow.get(); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

  bool DefaultCircled = false;
  // The frame's own fill brush is not part of its look.
  bool INoBrush = false;

protected:
  // Reads and ignores "ParentSeries", which older files carry.
  void DefineProperties(TFiler* Filer) override;
  void changed(TObject*) { Repaint(); }
  // Fills R (an ellipse when Circled) with ABrush: its back colour fills,
  // its colour is the background; nothing for a clear brush.
  void fillBand(TFrameBrush* ABrush, const TRect& R);
  virtual void fillShape(const TRect& R);

private:
  bool isCircledStored() const { return FCircled != DefaultCircled; }
  bool isVisibleStored() const { return Visible() != DefaultVisible; }
  void readParentSeries(TReader* Reader);

  bool FCircled = false;
  std::unique_ptr<TTeeEmboss> FEmboss;
  std::unique_ptr<TFrameBrush> FInner;
  std::unique_ptr<TFrameBrush> FMiddle;
  std::unique_ptr<TFrameBrush> FOuter;
  std::unique_ptr<TTeeShadow> FShadow;
  Integer FWidth = 10;
};

class TCircularFrame : public TFramedBorder {
  RTL_CLASS(TCircularFrame, TFramedBorder)
public:
  TCircularFrame();
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  // The outer and middle bands; the inner share is left for the circle.
  void Draw(const TRect& R) override;

  Integer RotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(Integer Value);
  Integer TotalAngle() const { return FTotalAngle; }
  void SetTotalAngle(Integer Value);

  // Inner, middle and outer share of the band width, in percent; rescaled
  // to sum 100 when drawn.
  std::array<double, 3> FrameElementWidths = {25, 60, 15};

protected:
  void fillShape(const TRect& R) override;

private:
  void fillPartial(const TRect& R);

  Integer FRotationAngle = 0;
  Integer FTotalAngle = 360;
};
