// TFastLineSeries: a plain polyline through the points, with no pointer,
// area or 3D band, for series of many thousands of points.
//
// Drawing state: (OldX, OldY) is the screen point the line continues from.
// When the whole series can be drawn at once (CanDrawInParallel),
// DrawValuesInParallel prepares IPoints: entry 0 is (OldX, OldY), entry
// i - S the point of index i for the visible range, S the index before the
// first visible one.  Otherwise the points are drawn one by one (their
// pixels mapped a block at a time by CalcPositions), and with
// DrawAllPoints off and daMinMax the points of one pixel column collapse to
// one vertical stroke from IMin to IMax.
#pragma once

#include "chartlib/chart/lineseries.h"

#include <span>
#include <vector>

RTL_ENUM(TFastLineDrawStyle, flSegments, flAll)
RTL_ENUM(TDrawAllPointsStyle, daFirst, daMinMax)

class TFastLineSeries : public TCustomLineSeries {
  RTL_CLASS(TFastLineSeries, TCustomLineSeries)
public:
  explicit TFastLineSeries(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  String GetEditorClassName() const { return QStringLiteral("TFastLineSeriesEditor"); }

  // reimplemented
  // The pen and the series colour stay equal.
  void SetPen(TTeePen* Value) override;
  void SetSeriesColor(TColor Value) override;
  void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) override;
  void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) override;
  void AssignVisualFormat(TChartSeries* Source) override;
  bool CanDrawInParallel() override;
  // Prepares (OldX, OldY) and, when the whole series is drawn at once,
  // IPoints; may run on a worker thread.
  void DrawValuesInParallel() override;
  void DrawAllValues() override;
  void DrawValue(Integer ValueIndex) override;
  void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
  void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) override;
  // With AutoRepaint off the new segment is drawn at once, with no repaint.
  void AfterAddValue(TChartSeries* Sender, Integer ValueIndex) override;
  void PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
  // "Normal", "Marks", "Dotted", "Stairs".
  void CreateSubGallery(TAddSubChart AddSubChart) override;
  void ApplySubGalleryStyle(TChartSeries* Series, Integer Index) override;
  void Clear() override;
  void CalcFirstLastVisibleIndex() override;
  // The point or the segment (within ClickTolerance) at (X, Y): the index
  // the segment starts at; -1 for none.
  Integer Clicked(Integer X, Integer Y) override;
  using TChartSeries::Clicked;

  // properties
  bool AutoRepaint() const { return FAutoRepaint; }
  void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
  TDrawAllPointsStyle DrawAllPointsStyle() const { return FDAPStyle; }
  void SetDrawAllPointsStyle(TDrawAllPointsStyle Value);
  bool DrawAllPoints() const { return FDrawAll; }
  void SetDrawAllPoints(bool Value) { SetBooleanProperty(FDrawAll, Value); }
  TFastLineDrawStyle DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TFastLineDrawStyle Value);
  bool FastPen() const { return FFastPen; }
  void SetFastPen(bool Value);
  bool IgnoreNulls() const { return FIgnoreNulls; }
  void SetIgnoreNulls(bool Value) { SetBooleanProperty(FIgnoreNulls, Value); }
  bool InvertedStairs() const { return FInvertedStairs; }
  void SetInvertedStairs(bool Value) { SetBooleanProperty(FInvertedStairs, Value); }
  bool Stairs() const { return FStairs; }
  void SetStairs(bool Value) { SetBooleanProperty(FStairs, Value); }

  // The prepared X (Y) coordinates stay from the previous preparation.
  bool ReuseXValues = false;
  bool ReuseYValues = false;
  // The coordinates of the last preparation (see the top of this file).
  const std::vector<TPoint>& PreparedPoints() const { return IPoints; }

protected:
  // Out[i] = (CalcXPos(From + i), CalcYPos(From + i)) held to the screen
  // limit (TeeMaxPixelPos), X only where DoX and Y only where DoY, each axis
  // mapping the whole run with its scale taken once.  A series placing its
  // points another way overrides it with the single calls.
  virtual void CalcPositions(Integer From, std::span<TPoint> Out, bool DoX, bool DoY);

private:
  // The canvas takes the line pen (the series colour for an automatic pen
  // colour), a clear brush and a transparent background.
  void prepareCanvas();
  void moveTo(Integer X, Integer Y);
  void segmentTo(Integer X, Integer Y);
  void flushColumn();
  // Points First .. Last, mapped a block at a time.
  void drawValues(Integer First, Integer Last);
  // Draws ValueIndex at its pixel P by the null rule.
  void drawValueAt(Integer ValueIndex, TPoint P);
  // The points at the start of Run (the first one ValueIndex) in the
  // column of OldX widen it, and the last displayed point strokes it; how
  // many there were.
  size_t widenColumn(std::span<const TPoint> Run, Integer ValueIndex);
  // Draws ValueIndex at (X, Y) by the pixel-column rule.
  void drawPoint(Integer ValueIndex, Integer X, Integer Y);
  bool restartsAfterNull(Integer ValueIndex) const;
  Integer marginOfPen() const;
  void drawPrepared();

  bool FAutoRepaint = true;
  TDrawAllPointsStyle FDAPStyle = daFirst;
  bool FDrawAll = true;
  TFastLineDrawStyle FDrawStyle = flSegments;
  bool FFastPen = false;
  bool FIgnoreNulls = true;
  bool FInvertedStairs = false;
  bool FStairs = false;
  void* DCPEN = nullptr;  // the stock device-context pen, a gdi::HGDIOBJ
  Integer OldX = 0;
  Integer OldY = 0;
  Integer IMin = 0;
  Integer IMax = 0;
  bool ISameX = false;
  // LastDisplayedIndex of the drawing in progress.
  Integer ILastIndex = -1;
  std::vector<TPoint> IPoints;
  bool IDrawingAllValues = false;
  bool IUseFastLine = false;
};
