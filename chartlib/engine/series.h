// The series as far as the panel and its axes use it today: the data the
// stored flags byte describes, and the hand-placed positions of its marks.
// The series' own drawing, value lists and marks complete these classes here.
#pragma once

#include "chartlib/engine/axis.h"
#include "platform/rtl/component.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics.h"

#include <memory>
#include <vector>

class TCustomAxisPanel;

// Where a mark sits when it was placed by hand, and the arrow to its point.
class TSeriesMarkPosition {
public:
  void Assign(const TSeriesMarkPosition& Source) { *this = Source; }
  TRect Bounds() const { return TRect(LeftTop.X, LeftTop.Y, LeftTop.X + Width, LeftTop.Y + Height); }
  // Moves the mark, its arrow's end and (when used) the bend; the arrow's
  // start stays at the point.
  void Offset(TPoint P);

  TPoint ArrowFrom;
  bool ArrowFix = false;
  TPoint ArrowTo;
  bool Custom = false;
  Integer Height = 0;
  TPoint LeftTop;
  Integer Width = 0;
  TPoint MidPoint;
  bool HasMid = false;
};

// The intersection of R1 and R2 into Dest; false when it is empty (two
// rectangles that only touch do not intersect).
bool TeeIntersectRect(TRect& Dest, const TRect& R1, const TRect& R2);

// One list of a series' values.
class TChartValueList {
public:
  Integer Count() const { return Integer(Value.size()); }

  std::vector<double> Value;
  // The values are dates and times.
  bool DateTime = false;
};

// The flags byte that opens a series' stored points.
enum : Byte {
  TeeDataCustomX = 1,        // X values other than the indexes 0, 1, 2, ...
  TeeDataColors = 2,         // points with their own colours
  TeeDataLabels = 4,         // point labels
  TeeDataMarkPositions = 8,  // marks placed by hand
  TeeDataPictures = 16,      // stored point pictures
};

class TChartSeries : public TComponent {
  RTL_CLASS(TChartSeries, TComponent)
public:
  explicit TChartSeries(TComponent* AOwner = nullptr);
  ~TChartSeries() override;

  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  TCustomAxisPanel* ParentChart() const { return FParent; }
  // Leaves the old panel's series list and joins the new one's.
  void SetParentChart(TCustomAxisPanel* Value);
  // The number of points: the length of the mandatory list.
  Integer Count() const { return MandatoryValueList()->Count(); }
  TChartValueList* XValues() const { return FX.get(); }
  TChartValueList* YValues() const { return FY.get(); }
  // Vertical series (the usual ones) need Y values; horizontal ones X.
  bool YMandatory = true;
  TChartValueList* MandatoryValueList() const { return YMandatory ? FY.get() : FX.get(); }
  TChartValueList* NotMandatoryValueList() const { return YMandatory ? FX.get() : FY.get(); }

  TColor SeriesColor = clRed;
  // Per point, clDefault for the series colour; may be shorter than Count.
  std::vector<TColor> ValueColors;
  // Per point; may be shorter than Count (the rest are empty).
  std::vector<String> Labels;

  // The non-mandatory values are not the indexes 0, 1, 2, ... (judged over at
  // most the first 10,001 points).
  bool HasCustomXValues() const;
  // One of the first 10,001 points has a colour other than clDefault and
  // the series colour.
  bool HasCustomColors() const;
  // One of the first 101 labels is not empty.
  bool HasLabels() const;
  // Custom axes; nil draws on the bottom and left axes.
  TChartAxis* CustomHorizAxis() const { return FCustomHorizAxis; }
  void SetCustomHorizAxis(TChartAxis* Value) { FCustomHorizAxis = Value; }
  TChartAxis* CustomVertAxis() const { return FCustomVertAxis; }
  void SetCustomVertAxis(TChartAxis* Value) { FCustomVertAxis = Value; }
  // Drawn on Axis: its custom axis of that orientation, else the chart's
  // bottom or left axis.
  bool AssociatedToAxis(TChartAxis* Axis) const;
  // Point texts along the axis the points are placed on (when there are
  // any), values along the other.
  TAxisLabelStyle LabelStyleForAxis(TChartAxis* Axis) const;
  // The list Axis measures (X along a horizontal axis for the usual series);
  // nil when the series is not drawn on Axis.
  TChartValueList* GetValueListForAxis(TChartAxis* Axis) const;
  // The first and last points shown (-1 when none): every point here.
  void CalcFirstLastVisibleIndex(Integer& First, Integer& Last) const;
  // The label of point Index on Axis: its value along the axis and its text
  // (the point's label, or its value for talPointValue); false without one.
  bool GetAxisLabelOfValue(TChartAxis* Axis, TAxisLabelStyle Style, Integer Index, double& Value,
                           String& Text) const;
  // Z values: none yet.
  bool HasZValues() const { return false; }
  double MinZValue() const { return 0; }
  double MaxZValue() const { return 0; }
  // Some point has no text.
  bool HasEmptyLabel() const;
  // Axis changed its range; nothing here.
  virtual void SeriesChanged(TChartAxis*) {}
  // Marks placed by hand and stored pictures: none yet.
  bool HasCustomMarkPositions() const { return false; }
  bool HasStoredPictures() const { return false; }
  // TeeDataCustomX | TeeDataColors | ... as the series' data is.
  Byte DataFlags() const;

private:
  bool FActive = true;
  TCustomAxisPanel* FParent = nullptr;
  TChartAxis* FCustomHorizAxis = nullptr;
  TChartAxis* FCustomVertAxis = nullptr;
  std::unique_ptr<TChartValueList> FX;
  std::unique_ptr<TChartValueList> FY;
};
