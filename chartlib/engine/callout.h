// What joins a mark to its point: the callout (an arrow line, with a head or
// a pointer symbol at the point) and the tail that turns the mark's frame
// into a balloon whose spike points at the point.
#pragma once

#include "chartlib/engine/seriespointer.h"

#include <array>

class TSeriesMarkPosition;
class TWhitePen;

RTL_ENUM(TArrowHeadStyle, ahNone, ahLine, ahSolid)
RTL_ENUM(TTailAlign, ttaNear, ttaCenter, ttaFar)
RTL_ENUM(TTailEdge, tteLeft, tteTop, tteRight, tteBottom)

// A pointer with an arrow line: black, flat, drawn at the line's start.
class TCallout : public TSeriesPointer {
  RTL_CLASS(TCallout, TSeriesPointer)
public:
  explicit TCallout(TChartSeries* AOwner);
  ~TCallout() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another callout: Distance, Arrow, ArrowHead, ArrowHeadSize; then the
  // pointer.
  void Assign(TPersistent* Source) override;

  // The arrow from From (at the point) through Middle (with HasMid) to To
  // (at the mark), at depth Z; without a head, a visible callout adds its
  // symbol at From.
  void DrawCallout(TColor AColor, TPoint From, TPoint Middle, TPoint To, Integer Z, bool HasMid = false);

  TWhitePen* Arrow() const { return FArrow.get(); }
  void SetArrow(TWhitePen* Value);
  TArrowHeadStyle ArrowHead() const { return FArrowHead; }
  void SetArrowHead(TArrowHeadStyle Value);
  Integer ArrowHeadSize() const { return FArrowHeadSize; }
  void SetArrowHeadSize(Integer Value);
  Integer Distance() const { return FDistance; }
  void SetDistance(Integer Value);

private:
  std::unique_ptr<TWhitePen> FArrow;
  TArrowHeadStyle FArrowHead = ahNone;
  Integer FDistance = 0;
  Integer FArrowHeadSize = 8;
};

// The callout of series marks: hidden symbol, and the length that keeps a
// mark off its point.
class TMarksCallout : public TCallout {
  RTL_CLASS(TMarksCallout, TCallout)
public:
  explicit TMarksCallout(TChartSeries* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  // Length, then the callout.
  void Assign(TPersistent* Source) override;
  // Moves the mark and its arrow up by Length + Distance, the arrow's start
  // by Distance.
  void ApplyLength(TSeriesMarkPosition& Position) const;

  Integer Length() const { return FLength; }
  void SetLength(Integer Value);

  Integer DefaultLength = 8;

private:
  bool isLengthStored() const { return FLength != DefaultLength; }

  Integer FLength = 8;
};

// The spike of a balloon-shaped mark.
class TMarksTail : public TPersistent {
  RTL_CLASS(TMarksTail, TPersistent)
public:
  explicit TMarksTail(TChartSeries* ASeries) : ISeries(ASeries) {}
  static void DescribeProperties(TPropertyTable& Props);
  // Everything but CustomPoint and Edge.
  void Assign(TPersistent* Source) override;

  // The mark rectangle R with the spike towards the point, seven points from
  // R's top-left corner.  With AutoAlign (and no custom point) the edge
  // faces the point and the spike is centred.
  std::array<TPoint, 7> CalcPolygon(const TRect& R, TPoint From, TPoint To);

  TTailAlign Align() const { return FAlign; }
  void SetAlign(TTailAlign Value) { setValue(FAlign, Value); }
  bool AutoAlign() const { return FAutoAlign; }
  void SetAutoAlign(bool Value) { setValue(FAutoAlign, Value); }
  bool CustomPoint() const { return FCustomPoint; }
  void SetCustomPoint(bool Value) { setValue(FCustomPoint, Value); }
  TPoint CustomPointPos() const { return FCustomPointPos; }
  // Repaints even when unchanged.
  void SetCustomPointPos(TPoint Value);
  TTailEdge Edge() const { return FEdge; }
  void SetEdge(TTailEdge Value) { setValue(FEdge, Value); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // Kept and copied; the spike does not use it.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value) { setValue(FMargin, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { setValue(FVisible, Value); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    repaint();
  }
  void repaint();

  bool FAutoAlign = true;
  bool FCustomPoint = false;
  TPoint FCustomPointPos;
  Integer FHeight = 8;
  TTailAlign FAlign = ttaCenter;
  Integer FMargin = 0;
  bool FVisible = false;
  Integer FWidth = 8;
  TTailEdge FEdge = tteBottom;
  TChartSeries* ISeries;
};
