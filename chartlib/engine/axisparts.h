// Parts an axis owns: the pen of its grid lines, with the switches that say
// how often and at what depth grid lines are drawn.
#pragma once

#include "chartlib/canvas/teepen.h"

class TAxisGridPen : public TTeePen {
  RTL_CLASS(TAxisGridPen, TTeePen)
public:
  // Silver, width 1, a line at every label.
  explicit TAxisGridPen(TNotifyEvent OnChangeEvent);
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;

  // Lines between labels instead of at them.
  bool Centered() const { return FCentered; }
  void SetCentered(bool Value) { setValue(FCentered, Value); }
  bool DrawAlways() const { return FDrawAlways; }
  void SetDrawAlways(bool Value) { setValue(FDrawAlways, Value); }
  // A line at every N-th label.
  Integer DrawEvery() const { return FDrawEvery; }
  void SetDrawEvery(Integer Value) { setValue(FDrawEvery, Value); }
  // Depth of the grid in percent of the 3D width.
  double ZPosition() const { return FZ; }
  void SetZPosition(double Value) { setValue(FZ, Value); }

  // The streaming default of ZPosition, set by the owning axis.
  double IDefaultZ = 0;

protected:
  // "ZZero": a ZPosition of 0 where the default is not, which the plain
  // property cannot write (0 would read as "not stored").
  void DefineProperties(TFiler* Filer) override;

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  bool isZStored() const { return FZ != IDefaultZ; }
  bool writesZZero() const { return IDefaultZ != 0 && FZ == 0; }
  void readZZero(TReader* Reader);
  void writeZZero(TWriter* Writer);

  bool FCentered = false;
  bool FDrawAlways = false;
  Integer FDrawEvery = 1;
  double FZ = 0;
};

// How the axis line is drawn in 3D: a line, a cylinder or a box.
RTL_ENUM(TPenLineMode, lmLine, lmCylinder, lmRectangle)

// The pen of the axis line: width 2, flat ends.
class TChartAxisPen : public TTeePen {
  RTL_CLASS(TChartAxisPen, TTeePen)
public:
  explicit TChartAxisPen(TNotifyEvent OnChangeEvent);
  static void DescribeProperties(TPropertyTable& Props);
  TPenLineMode LineMode() const { return FLineMode; }
  void SetLineMode(TPenLineMode Value);

private:
  TPenLineMode FLineMode = lmLine;
};

// The pens of the ticks: dark grey.
class TTicks : public TDarkGrayPen {
  RTL_CLASS(TTicks, TDarkGrayPen)
public:
  using TDarkGrayPen::TDarkGrayPen;
};
