// Area series: the region between the line and an origin, which is the end
// of the value axis, a fixed value (YOrigin with UseYOrigin), or, stacked
// (MultiArea), the top of the areas below it in the same stack group.
// THorizAreaSeries is the same with the axes exchanged.
#pragma once

#include "chartlib/chart/lineseries.h"

RTL_ENUM(TMultiArea, maNone, maStacked, maStacked100)

class TAreaSeries : public TCustomStackSeries {
  RTL_CLASS(TAreaSeries, TCustomStackSeries)
public:
  explicit TAreaSeries(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  // The area and the line on; YOrigin, StackGroup and UseYOrigin from a
  // series of the same class, else the pointer hidden.
  void Assign(TPersistent* Source) override;

  bool IsStackPartner(TChartSeries* Other) const override;
  void CalcZOrder() override;
  bool DrawSeriesForward() const override;
  double MaxXValue() const override;
  double MaxYValue() const override;
  double MinXValue() const override;
  double MinYValue() const override;
  Integer GetOriginPos(Integer ValueIndex) override;
  // The area brush's gradient.
  TTeeGradient* GetGradient() const override;
  void ResetBrush() override;
  // The area brush (its gradient or picture) in the series colour, then
  // the line family's symbol.
  void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
  void PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  // "Normal", "Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack",
  // "Stack 100%", "Points", "Gradient".
  void CreateSubGallery(TAddSubChart AddSubChart) override;
  void ApplySubGalleryStyle(TChartSeries* Series, Integer Index) override;

  // A view of Stacked: maStacked is cssStack, maStacked100 cssStack100.
  TMultiArea MultiArea() const;
  void SetMultiArea(TMultiArea Value);
  double YOrigin() const { return FOrigin; }
  void SetYOrigin(double Value) { SetDoubleProperty(FOrigin, Value); }
  Integer StackGroup() const { return FStackGroup; }
  void SetStackGroup(Integer Value) { SetIntegerProperty(FStackGroup, Value); }
  bool UseYOrigin() const { return FUseOrigin; }
  void SetUseYOrigin(bool Value) { SetBooleanProperty(FUseOrigin, Value); }

protected:
  bool hasFixedOrigin() const override { return FUseOrigin; }

private:
  // Extreme widened by the fixed origin along the value axis.
  double withOrigin(double Extreme, bool ValueAxis, bool IsMin) const;

  double FOrigin = 0;
  Integer FStackGroup = 0;
  bool FUseOrigin = false;
};

class THorizAreaSeries : public TAreaSeries {
  RTL_CLASS(THorizAreaSeries, TAreaSeries)
public:
  explicit THorizAreaSeries(TComponent* AOwner);
  Integer NumSampleValues() override { return 10; }
  // Always right of the point, level with it.
  void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) override;
};
