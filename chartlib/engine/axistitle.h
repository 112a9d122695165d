// The title of an axis and the panel behind an axis' labels.
#pragma once

#include "chartlib/engine/textshape.h"

RTL_ENUM(TAxisTitlePosition, tpStart, tpCenter, tpEnd)

// The text beside an axis: centred, transparent, turned as the axis asks.
class TChartAxisTitle : public TCustomTextShape {
  RTL_CLASS(TChartAxisTitle, TCustomTextShape)
public:
  explicit TChartAxisTitle(TCustomTeePanel* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // The first line of the text; setting it sets the whole text.
  String Caption() const;
  void SetCaption(const String& Value) { SetText(Value); }
  TAxisTitlePosition Position() const { return FPosition; }
  void SetPosition(TAxisTitlePosition Value);
  // Whether P lies on the visible title.
  bool Clicked(TPoint P);
  bool Clicked(Integer X, Integer Y) { return Clicked(TPoint{X, Y}); }

  // The angle the axis gave the title, its streaming default.
  Integer IDefaultAngle = 0;

private:
  bool isAngleStored() const { return Angle() != IDefaultAngle; }
  TAxisTitlePosition FPosition = tpCenter;
};

// The panel behind an axis' labels: hidden until shown.
class TAxisBackShape : public TTeeShape {
  RTL_CLASS(TAxisBackShape, TTeeShape)
public:
  explicit TAxisBackShape(TCustomTeePanel* AOwner);
};
