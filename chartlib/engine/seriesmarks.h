// The marks of a series (their look, where each was drawn or fixed by hand,
// per-point overrides) and the automatic text switches that marks and axis
// labels share.
#pragma once

#include "chartlib/engine/textshape.h"
#include "platform/rtl/component.h"

#include <algorithm>
#include <memory>
#include <vector>

// Six switches of automatic text placement, all on by default; each change
// calls the handler given at construction (the owner repaints).
class TAutomaticText : public TPersistent {
  RTL_CLASS(TAutomaticText, TPersistent)
public:
  explicit TAutomaticText(TNotifyEvent OnChange = TNotifyEvent{}) : FOnChange(OnChange) {}
  static void DescribeProperties(TPropertyTable& Props);
  // From another TAutomaticText: the six switches.
  void Assign(TPersistent* Source) override;

  bool Hide() const { return FHide; }
  void SetHide(bool Value) { set(FHide, Value); }
  // Marks move away from each other when they overlap.
  bool Move() const { return FMove; }
  void SetMove(bool Value) { set(FMove, Value); }
  bool Resize() const { return FResize; }
  void SetResize(bool Value) { set(FResize, Value); }
  bool Rotate() const { return FRotate; }
  void SetRotate(bool Value) { set(FRotate, Value); }
  bool Trim() const { return FTrim; }
  void SetTrim(bool Value) { set(FTrim, Value); }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { set(FWrap, Value); }

private:
  void set(bool& Field, bool Value);

  bool FHide = true;
  bool FMove = true;
  bool FResize = true;
  bool FRotate = true;
  bool FTrim = true;
  bool FWrap = true;
  TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// series marks

class TChartSeries;
class TCustomTeeGradient;
class TMarksCallout;
class TMarksTail;
class TSeriesMarkPosition;
class TSeriesMarks;
class TStrings;
class TTeePen;
class TWhitePen;

// What text a mark shows; the series builds it.
RTL_ENUM(TSeriesMarksStyle, smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsLegend,
         smsPercentTotal, smsLabelPercentTotal, smsXValue, smsXY, smsSeriesTitle, smsPointIndex, smsPercentRelative,
         smsLabelPercentValue, smsLabelOrValue)
RTL_ENUM(TSeriesMarksImages, miSymbol, miOnly, miNone)

// A text shape that knows its marks and shows a point's text in its own
// style: the marks themselves and their child shapes.
class TSeriesMarkShape : public TCustomTextShape {
  RTL_CLASS(TSeriesMarkShape, TCustomTextShape)
public:
  explicit TSeriesMarkShape(TCustomTeePanel* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  TTeeShapeClass GetChildClass() override;

  TSeriesMarksStyle Style() const { return FMarkerStyle; }
  // Repaints the chart, or without one the owning series.
  void SetStyle(TSeriesMarksStyle Value);

  TSeriesMarks* IParent = nullptr;

private:
  TSeriesMarksStyle FMarkerStyle = smsLabelOrValue;
};

// The look and text of one point's mark, overriding the marks'.
class TMarksItem : public TCustomTextShape {
  RTL_CLASS(TMarksItem, TCustomTextShape)
public:
  explicit TMarksItem(TCustomTeePanel* AOwner);
  ~TMarksItem() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Repaints and marks the text as the item's own.
  void TextChanged() override;

  // The lines of the shape's text, reloaded on every read; a change sets the
  // item's own text.
  TStrings* Text();
  // nullptr frees the lines and clears the text; else the lines are copied.
  void SetText(TStrings* Value);
  const String& ShapeText() const { return TCustomTextShape::Text(); }

  bool ICustomText = false;

private:
  void linesChanged(TObject* Sender);

  std::unique_ptr<TStrings> FLines;
  bool FLoading = false;
};

// Per-point overrides; entries may be empty.
class TMarksItems {
public:
  explicit TMarksItems(TSeriesMarks* AMarks) : IMarks(AMarks) {}
  // The item at Index, made (with the marks' look) when missing.
  TMarksItem* Get(Integer Index);
  // The item at Index when one exists, else nullptr.
  TMarksItem* ItemOrNil(Integer Index) const;
  Integer Count() const { return Integer(FItems.size()); }
  void Clear() { FItems.clear(); }
  // Removes up to Quantity entries from Start on, only those that exist.
  void DeleteRange(Integer Start, Integer Quantity);
  // Exchanges the entries at A and B, making room for both.
  void Exchange(Integer A, Integer B);

  TSeriesMarks* IMarks;
  // The items came from a stored chart: clearing the points keeps them.
  bool ILoadingCustom = false;

private:
  std::vector<std::unique_ptr<TMarksItem>> FItems;
};

// Where each point's mark was last drawn or was fixed by hand; entries may
// be empty.
class TSeriesMarksPositions {
public:
  explicit TSeriesMarksPositions(TSeriesMarks* AMarks) : IMarks(AMarks) {}
  ~TSeriesMarksPositions();
  // nullptr at or past the end, or for an empty entry.
  TSeriesMarkPosition* Get(Integer Index) const;
  // Stores a copy of APosition at Index, Custom included.
  void Put(Integer Index, const TSeriesMarkPosition& APosition);
  // The entry at Index, made (not custom) when missing.
  TSeriesMarkPosition* Ensure(Integer Index);
  // The entry at Index is placed automatically again.
  void Automatic(Integer Index);
  bool ExistCustom() const;
  // Removes up to Quantity entries from Start on, only those that exist.
  void DeleteRange(Integer Start, Integer Quantity);
  void Delete(Integer Index) { DeleteRange(Index, 1); }
  void Exchange(Integer A, Integer B);
  void Clear();
  Integer Count() const { return Integer(FItems.size()); }
  // Centres APosition's mark above (X, Y), its arrow at the point.
  void MoveTo(TSeriesMarkPosition& APosition, Integer X, Integer Y);

  TSeriesMarks* IMarks;

private:
  std::vector<std::unique_ptr<TSeriesMarkPosition>> FItems;
};

// The small square in the point's colour a mark may show.
class TSeriesMarksSymbol : public TTeeCustomShape {
  RTL_CLASS(TSeriesMarksSymbol, TTeeCustomShape)
public:
  explicit TSeriesMarksSymbol(TCustomTeePanel* AOwner);
  static void DescribeProperties(TPropertyTable& Props);
  bool ShouldDraw() const { return Visible() && !Transparent(); }
};

class TSeriesMarks : public TSeriesMarkShape {
  RTL_CLASS(TSeriesMarks, TSeriesMarkShape)
public:
  // Hidden, light yellow, rounded, centred text, no chart yet.
  explicit TSeriesMarks(TChartSeries* ASeries);
  ~TSeriesMarks() override;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  // Callout and symbol follow.
  void SetParentChart(TCustomTeePanel* Value) override;
  // Grey, size 3.
  void InitShadow(TTeeShadow* AShadow) override;
  void InitEmboss(TTeeEmboss* AEmboss) override;

  // -------------------------------------------------------------------------
  // positions and items

  TSeriesMarksPositions* Positions() { return &FPositions; }
  TMarksItems* Items() { return &FItems; }
  TMarksItem* Item(Integer Index) { return FItems.Get(Index); }
  // The point's own item when it has one, else the marks.
  TCustomTextShape* ShapeForIndex(Integer Index) const;
  // Every stored position is placed automatically again.
  void ResetPositions();
  // Forgets the positions, and the items unless they came from a stored
  // chart.
  void Clear();
  // Points Start .. Start + Quantity - 1 were deleted: their stored
  // positions and items go.
  void DeleteRange(Integer Start, Integer Quantity);
  void ApplyArrowLength(TSeriesMarkPosition& APosition) const;
  // The width in pixels of point Index's mark text, over all its lines, in
  // the marks' font and text format.
  Integer MarkTextWidth(Integer Index);
  // Right to left from silver to white: the default fill of marks and
  // legends.
  static void InitGradient(TCustomTeeGradient* AGradient);

  // -------------------------------------------------------------------------
  // which points, where

  // Computes the effective step for VisiblePoints shown along Extent pixels
  // (the chart's width, or height for a horizontal value axis).
  void CalcDrawEveryStep(Integer VisiblePoints, Integer Extent);
  // Only points whose index is a multiple of it get a mark.
  Integer DrawEveryStep() const { return std::max({Integer(1), FDrawEvery, IAutoStep}); }
  // The stored or user-fixed place of point Index into APosition; a
  // computed place is stored for the hit test.
  void ApplyStoredPosition(Integer Index, TSeriesMarkPosition& APosition);
  // Moves APosition off the marks drawn before it; false when it still
  // overlaps one.
  bool AvoidOverlap(Integer FirstIndex, Integer Index, TSeriesMarkPosition& APosition);
  // Where the mark's top-left corner is drawn.
  TPoint ProjectedCorner(const TSeriesMarkPosition& APosition);
  // The mark's rectangle with its frame, shadow and emboss.
  TRect MarkBounds(Integer Index, const TSeriesMarkPosition& APosition);

  // -------------------------------------------------------------------------
  // drawing and hit test

  // Point Index's mark: its stored place, then its frame, arrow and symbol.
  void DrawValueMark(Integer Index, TColor AColor, const String& Text, TSeriesMarkPosition& APosition);
  void DrawItem(TCustomTextShape* Shape, TColor AColor, const String& Text, TSeriesMarkPosition& APosition);
  // The mark under the point, the topmost one first; -1 for none.
  Integer Clicked(Integer X, Integer Y) { return Clicked(TPoint{X, Y}); }
  Integer Clicked(TPoint P);

  // -------------------------------------------------------------------------
  // properties

  Integer Angle() const { return FAngle; }
  void SetAngle(Integer Value);
  TWhitePen* Arrow();
  void SetArrow(TWhitePen* Value);
  Integer ArrowLength();
  void SetArrowLength(Integer Value);
  TAutomaticText* Automatic() const { return FAutomatic.get(); }
  bool AutoPosition() const;
  void SetAutoPosition(bool Value);
  TColor BackColor() const { return Color(); }
  void SetBackColor(TColor Value) { SetColor(Value); }
  // Made on first read.
  TMarksCallout* Callout();
  void SetCallout(TMarksCallout* Value);
  bool HasMarksCallout() const { return bool(FCallout); }
  bool Clip() const { return FClip; }
  void SetClip(bool Value) { setValue(FClip, Value); }
  Integer DrawEvery() const { return FDrawEvery; }
  // Values below 1 count as 1 when drawing.
  void SetDrawEvery(Integer Value);
  bool FontSeriesColor() const { return FFontSeriesColor; }
  void SetFontSeriesColor(bool Value) { setValue(FFontSeriesColor, Value); }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { setValue(FMultiLine, Value); }
  bool OnTop() const { return FOnTop; }
  void SetOnTop(bool Value) { setValue(FOnTop, Value); }
  // What OnTop was made with, as DefaultVisible is for the visibility.
  bool DefaultOnTop = false;
  TChartSeries* ParentSeries() const { return FSeries; }
  bool SoftClip() const { return FSoftClip; }
  void SetSoftClip(bool Value) { setValue(FSoftClip, Value); }
  // Made on first read.
  TSeriesMarksSymbol* Symbol();
  void SetSymbol(TSeriesMarksSymbol* Value);
  bool HasSymbol() const { return bool(FSymbol); }
  // Made on first read.
  TMarksTail* Tail();
  void SetTail(TMarksTail* Value);
  bool HasTail() const { return bool(FTail); }
  TAlignment TextAlign() const { return TextAlignment(); }
  void SetTextAlign(TAlignment Value) { SetTextAlignment(Value); }
  TSeriesMarksImages UseImages() const { return FUseImages; }
  void SetUseImages(TSeriesMarksImages Value) { setValue(FUseImages, Value); }
  bool UseSeriesTransparency() const { return FUseSeriesTransparency; }
  void SetUseSeriesTransparency(bool Value) { setValue(FUseSeriesTransparency, Value); }

  // The depth the marks are drawn at, set by the series.
  Integer ZPosition = 0;

protected:
  // "Items": the per-point overrides.
  void DefineProperties(TFiler* Filer) override;
  // A 32-bit little-endian count, then each item's properties in a list.
  void readItems(TStream* Stream);
  void writeItems(TStream* Stream);

private:
  template <class T>
  void setValue(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }
  void automaticChanged(TObject*) { Repaint(); }
  bool isOnTopStored() const { return FOnTop != DefaultOnTop; }
  bool neverStored() const { return false; }
  bool hasItems() const { return FItems.Count() > 0; }

  Integer FAngle = 0;
  std::unique_ptr<TAutomaticText> FAutomatic;
  std::unique_ptr<TMarksCallout> FCallout;
  bool FClip = false;
  Integer FDrawEvery = 1;
  bool FFontSeriesColor = false;
  TMarksItems FItems{this};
  bool FMultiLine = false;
  bool FOnTop = false;
  TSeriesMarksPositions FPositions{this};
  TSeriesMarksImages FUseImages = miSymbol;
  bool FUseSeriesTransparency = true;
  TChartSeries* FSeries;
  bool FSoftClip = false;
  std::unique_ptr<TSeriesMarksSymbol> FSymbol;
  std::unique_ptr<TMarksTail> FTail;
  // The step that keeps marks two pixels apart; 0 when not needed.
  Integer IAutoStep = 0;
};
