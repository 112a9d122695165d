// The pie's data: the other slice, the angles, the per-slice lists, the
// legend mapping, the click test, sample data and gallery styles.  Layout
// and drawing are in pieseries_draw.cpp.
#include "chartlib/chart/pieseries.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/chart/chartlegend.h"
#include "chartlib/chart/circularframe.h"
#include "chartlib/chart/seriestypes.h"
#include "chartlib/engine/axis.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/valuelist.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {
constexpr Integer MessageOther = 122;
constexpr Integer MessageCars = 35;  // then Phones, Tables, Monitors, Lamps, Keyboards, Bikes, Chairs
// Number of consecutive messages starting at MessageCars that serve as sample labels.
constexpr Integer SampleLabelCount = 8;
// Gallery captions: Patterns, Exploded, Shadow, Semi Pie, Dark Border,
// Concentric.
enum : int {
  MessagePatterns = 200,
  MessageExploded = 201,
  MessageShadow = 202,
  MessageSemiPie = 203,
  MessageDarkBorder = 244,
  MessageConcentric = 378,
};
constexpr Integer DefaultCalloutLength = 8;
constexpr Integer TailMargin = 2;
// Edge points of a slice in the click test.
constexpr Integer ClickEdgePoints = 32;
}  // namespace

// ---------------------------------------------------------------------------
// TSliceValueList

Integer TSliceValueList::Get(Integer Index) const {
  // The list may be shorter than the series: an entry that was never stored reads as 0.
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : 0;
}

void TSliceValueList::Put(Integer Index, Integer Value) {
  if (Index < 0) return;
  // Grows with zeros up to Index: storing 20 at index 3 of an empty list gives 0, 0, 0, 20.
  // Storing 0 past the end lengthens the list but causes no repaint, as the value read there was 0
  // already.
  if (Index >= Count()) FItems.resize(size_t(Index) + 1, 0);
  if (FItems[size_t(Index)] == Value) return;
  FItems[size_t(Index)] = Value;
  OwnerSeries->Repaint();
}

void TSliceValueList::Delete(Integer Index) {
  // Later entries move down with their points. An index past the end has nothing to remove, since
  // missing entries count as 0.
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TSliceValueList::Exchange(Integer A, Integer B, Integer ACount) {
  // An empty list stands for zeros throughout, so a swap would change nothing.
  if (FItems.empty()) return;
  // Both entries must exist before the swap: with ACount 3, A 1 and B 4 the list grows to 5
  // entries. A and B must not be negative.
  const Integer Needed = std::max({ACount, A + 1, B + 1});
  if (Count() < Needed) FItems.resize(size_t(Needed), 0);
  std::swap(FItems[size_t(A)], FItems[size_t(B)]);
}

// ---------------------------------------------------------------------------
// TPieOtherSlice, TPieBevel, TPieMarks

TPieOtherSlice::TPieOtherSlice(TPieSeries* AOwner) : FOwner(AOwner) {}

TPieOtherSlice::~TPieOtherSlice() = default;

void TPieOtherSlice::DescribeProperties(TPropertyTable& Props) {
  // The same value is tested in groupOtherSlice, which passes clDefault in its place; the two must
  // stay equal.
  Props.Add("Color", &TPieOtherSlice::Color, &TPieOtherSlice::SetColor).Default(TColor(0x20000000));
  Props.Add("Legend", &TPieOtherSlice::Legend, &TPieOtherSlice::SetLegend).Stored(&TPieOtherSlice::HasLegend);
  Props.Add("Style", &TPieOtherSlice::Style, &TPieOtherSlice::SetStyle).Default(poNone);
  // Bound to the field and not to Text(), so the fallback caption is not taken for a text the user
  // has set.
  Props.Add("Text", &TPieOtherSlice::FText);
  Props.Add("Value", &TPieOtherSlice::Value, &TPieOtherSlice::SetValue);
}

void TPieOtherSlice::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TPieOtherSlice*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FColor = S->FColor;
  // The legend is copied, never shared: each slice object owns its own. A source without a legend
  // removes this one's.
  SetLegend(S->FLegend.get());
  FStyle = S->FStyle;
  FText = S->FText;
  FValue = S->FValue;
}

// Reading this property creates the legend, hidden, when there is none. Code that just needs to
// know whether one exists must test FLegend, as RelinkLegend does.
TChartLegend* TPieOtherSlice::Legend() {
  if (!FLegend) {
    FLegend = std::make_unique<TChartLegend>(FOwner->ParentChart());
    FLegend->DefaultVisible = false;
    FLegend->SetVisible(false);
    FLegend->SetSeries(FOwner);
  }
  return FLegend.get();
}

void TPieOtherSlice::SetLegend(TChartLegend* Value) {
  if (!Value) {
    FLegend.reset();
    return;
  }
  // Value stays with the caller; its settings are copied. Relinking afterwards rebuilds the legend
  // on the owner's present chart and ties it to the owner, whatever series Value belonged to.
  Legend()->Assign(Value);
  RelinkLegend();
}

// A legend lays itself out on the chart it was made for: a new chart gets
// a new legend with the same settings.
void TPieOtherSlice::RelinkLegend() {
  if (!FLegend) return;
  // Emptying FLegend makes the next Legend() call build a new one on the owner's current chart.
  // Old stays alive to the end of the method because its settings are still read.
  std::unique_ptr<TChartLegend> Old = std::move(FLegend);
  Legend()->Assign(Old.get());
  // Legend() starts the new legend hidden, so the old visibility is put back explicitly.
  FLegend->SetVisible(Old->Visible());
  FLegend->SetSeries(FOwner);
}

String TPieOtherSlice::Text() const { return FText.isEmpty() ? ChartMessage(MessageOther) : FText; }

void TPieOtherSlice::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FOwner->Repaint();
}

void TPieOtherSlice::SetStyle(TPieOtherStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  FOwner->Repaint();
}

void TPieOtherSlice::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  FOwner->Repaint();
}

void TPieOtherSlice::SetValue(double Value) {
  if (FValue == Value) return;
  FValue = Value;
  FOwner->Repaint();
}

void TPieBevel::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Bright", &TPieBevel::Bright, &TPieBevel::SetBright).Default(32);
  Props.Add("Percent", &TPieBevel::Percent, &TPieBevel::SetPercent).Default(0);
  Props.Add("UseBorder", &TPieBevel::UseBorder, &TPieBevel::SetUseBorder).Default(true);
}

void TPieBevel::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TPieBevel*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FBright = S->FBright;
  FPercent = S->FPercent;
  FUseBorder = S->FUseBorder;
}

namespace {
// Field and Value must have the same type for T to be deduced. Setting an equal value causes no
// repaint.
template <class T>
void setAndRepaint(TChartSeries* Owner, T& Field, T Value) {
  if (Field == Value) return;
  Field = Value;
  Owner->Repaint();
}
}  // namespace

void TPieBevel::SetBright(Integer Value) { setAndRepaint(ISeries, FBright, Value); }
// The limited value is what gets compared and stored, so two inputs limited to the same number
// cause one repaint at most.
void TPieBevel::SetPercent(Integer Value) { setAndRepaint(ISeries, FPercent, TeeLimitPixels(Value)); }
void TPieBevel::SetUseBorder(bool Value) { setAndRepaint(ISeries, FUseBorder, Value); }

void TPieMarks::DescribeProperties(TPropertyTable& Props) {
  Props.Add("EmptySlice", &TPieMarks::EmptySlice, &TPieMarks::SetEmptySlice).Default(false);
  Props.Add("InsideSlice", &TPieMarks::InsideSlice, &TPieMarks::SetInsideSlice).Default(false);
  Props.Add("LegSize", &TPieMarks::LegSize, &TPieMarks::SetLegSize).Default(0);
  Props.Add("Rotated", &TPieMarks::Rotated, &TPieMarks::SetRotated).Default(false);
  Props.Add("RotateStyle", &TPieMarks::RotateStyle, &TPieMarks::SetRotateStyle).Default(rsRadial);
  Props.Add("VertCenter", &TPieMarks::VertCenter, &TPieMarks::SetVertCenter).Default(false);
}

void TPieMarks::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TPieMarks*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FEmptySlice = S->FEmptySlice;
  FInsideSlice = S->FInsideSlice;
  FLegSize = S->FLegSize;
  FRotated = S->FRotated;
  FRotateStyle = S->FRotateStyle;
  FVertCenter = S->FVertCenter;
}

void TPieMarks::SetEmptySlice(bool Value) { setAndRepaint(IParent, FEmptySlice, Value); }
void TPieMarks::SetInsideSlice(bool Value) { setAndRepaint(IParent, FInsideSlice, Value); }
void TPieMarks::SetLegSize(Integer Value) { setAndRepaint(IParent, FLegSize, TeeLimitPixels(Value)); }
void TPieMarks::SetRotated(bool Value) { setAndRepaint(IParent, FRotated, Value); }
void TPieMarks::SetRotateStyle(TRotateStyle Value) { setAndRepaint(IParent, FRotateStyle, Value); }
void TPieMarks::SetVertCenter(bool Value) { setAndRepaint(IParent, FVertCenter, Value); }

// ---------------------------------------------------------------------------
// TPieSeries

TPieSeries::TPieSeries(TComponent* AOwner)
    : TCircledSeries(AOwner),
      FBevel(std::make_unique<TPieBevel>(this)),
      FOtherSlice(std::make_unique<TPieOtherSlice>(this)),
      FPieMarks(std::make_unique<TPieMarks>(this)) {
  XValues()->SetName(String());
  YValues()->SetName(QStringLiteral("Pie"));
  TSeriesMarks* M = Marks();
  M->DefaultVisible = true;
  M->SetVisible(true);
  M->DefaultVisible = true;
  M->Callout()->SetLength(DefaultCalloutLength);
  M->Tail()->SetAutoAlign(true);
  M->Tail()->SetCustomPoint(true);
  M->Tail()->SetMargin(TailMargin);
  SetColorEachPoint(true);
  IUseNotMandatory = false;
  Gradient()->InitDirection(gdRadial);
  Gradient()->SetStartColor(clWhite);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::DescribeProperties(TPropertyTable& Props) {
  // Matches the constructor, which turns ColorEachPoint on.
  Props.Override("ColorEachPoint").Default(true);
  Props.Add("AngleSize", &TPieSeries::AngleSize, &TPieSeries::SetAngleSize).Default(360);
  Props.Add("Bevel", &TPieSeries::Bevel, &TPieSeries::SetBevel);
  Props.Add("Dark3D", &TPieSeries::Dark3D, &TPieSeries::SetDark3D).Default(true);
  Props.Add("DarkPen", &TPieSeries::DarkPen, &TPieSeries::SetDarkPen).Default(0);
  Props.Add("EdgeStyle", &TPieSeries::EdgeStyle, &TPieSeries::SetEdgeStyle).Default(edNone);
  Props.Add("ExplodeBiggest", &TPieSeries::ExplodeBiggest, &TPieSeries::SetExplodeBiggest).Default(0);
  Props.Add("GradientBright", &TPieSeries::GradientBright, &TPieSeries::SetGradientBright).Default(0);
  Props.Add("MultiPie", &TPieSeries::MultiPie, &TPieSeries::SetMultiPie).Default(mpAutomatic);
  Props.Add("OtherSlice", &TPieSeries::OtherSlice, &TPieSeries::SetOtherSlice);
  Props.Add("PieMarks", &TPieSeries::PieMarks, &TPieSeries::SetPieMarks);
  Props.Add("RotationAngle", &TPieSeries::RotationAngle, &TPieSeries::SetRotationAngle).Default(0);
  Props.Add("UsePatterns", &TPieSeries::UsePatterns, &TPieSeries::SetUsePatterns).Default(false);
}

void TPieSeries::SetParentChart(TCustomAxisPanel* Value) {
  TCircledSeries::SetParentChart(Value);
  // While the series is being destroyed the legend and the frame must not be rebuilt or moved to
  // another chart.
  if (ComponentState().Contains(csDestroying)) return;
  FOtherSlice->RelinkLegend();
  if (HasFrame()) Frame()->SetParentChart(Value);
}

// ---------------------------------------------------------------------------
// properties

void TPieSeries::SetEdgeStyle(TEdgeStyle Value) {
  if (FEdgeStyle == Value) return;
  FEdgeStyle = Value;
  Repaint();
}

void TPieSeries::SetMultiPie(TMultiPie Value) {
  if (FMultiPie == Value) return;
  FMultiPie = Value;
  Repaint();
}

void TPieSeries::SetExplodeBiggest(Integer Value) {
  SetIntegerProperty(FExplodeBiggest, TeeLimitPixels(Value));
  // Runs even when the value is unchanged, so setting the same percentage again applies it to the
  // current data.
  explodeBiggestSlice();
}

TTeeGradient* TPieSeries::Gradient() const { return CircleBrush()->Gradient(); }
void TPieSeries::SetGradient(TTeeGradient* Value) { Gradient()->Assign(Value); }

void TPieSeries::SetGradientBright(Integer Value) {
  SetIntegerProperty(FGradientBright, Value);
  // Zero brings back the white start colour that the constructor chose; other values leave the
  // gradient's start colour as it is here.
  if (Value == 0) Gradient()->SetStartColor(clWhite);
}

void TPieSeries::AssignVisualFormat(TChartSeries* Source) {
  if (auto* S = dynamic_cast<TPieSeries*>(Source)) {
    FAngleSize = S->FAngleSize;
    FBevel->Assign(S->FBevel.get());
    FDark3D = S->FDark3D;
    FDarkPen = S->FDarkPen;
    FDonutPercent = S->FDonutPercent;
    FExplodeBiggest = S->FExplodeBiggest;
    FExplodedSlice.Assign(S->FExplodedSlice);
    FMultiPie = S->FMultiPie;
    FSliceHeights.Assign(S->FSliceHeights);
    FUsePatterns = S->FUsePatterns;
    FOtherSlice->Assign(S->FOtherSlice.get());
    FPieMarks->Assign(S->FPieMarks.get());
  }
  TCircledSeries::AssignVisualFormat(Source);
  // Comes after the base call, so nothing assigned there leaves the slices in a single colour.
  SetColorEachPoint(true);
}

// ---------------------------------------------------------------------------
// points

// Values that are not finite get no angle: the slices stay numbers.
double TPieSeries::sliceValue(Integer ValueIndex) const {
  // The size of a slice follows the magnitude: -30 takes as much of the pie as 30. One infinite or
  // NaN value left in the total would spoil the angles of the other slices too.
  const double V = std::abs(YValue(ValueIndex));
  return std::isfinite(V) ? V : 0;
}

Integer TPieSeries::otherSliceIndex() const {
  for (Integer I = 0; I < Count(); ++I)
    if (IsOtherSlicePoint(I)) return I;
  return -1;
}

void TPieSeries::CalcZOrder() { IZOrder = -1; }

Integer TPieSeries::CalcXPos(Integer ValueIndex) {
  // The other slice's X value is a marker and not a position, so it must not be converted through
  // the axis.
  return IsOtherSlicePoint(ValueIndex) ? 0 : TCircledSeries::CalcXPos(ValueIndex);
}

void TPieSeries::CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y) {
  // Without a calculated angle for this point, before CalcAngles or after a change has emptied
  // FAngles, the base class's position is used. Otherwise the point lies at the slice's middle
  // angle, on the exploded radius.
  if (ValueIndex < 0 || ValueIndex >= Integer(FAngles.size())) return TCircledSeries::CalcXYPos(ValueIndex, X, Y);
  Integer XR = 0, YR = 0;
  CalcExplodedRadius(ValueIndex, XR, YR);
  AngleToPos(FAngles[size_t(ValueIndex)].MidAngle, XR, YR, X, Y);
}

void TPieSeries::ClearLists() {
  TCircledSeries::ClearLists();
  FExplodedSlice.Clear();
  FSliceHeights.Clear();
}

void TPieSeries::Clear() {
  TCircledSeries::Clear();
  FAngles.clear();
}

void TPieSeries::Delete(Integer ValueIndex) {
  TCircledSeries::Delete(ValueIndex);
  // The per-slice lists are indexed by point and have to shift along with the points, or later
  // slices would take over the wrong explosion and height.
  FExplodedSlice.Delete(ValueIndex);
  FSliceHeights.Delete(ValueIndex);
  // The angles are dropped rather than shifted, because removing one value changes the share of
  // the others. Until CalcAngles runs again CalcClickedPie finds no slice.
  FAngles.clear();
}

void TPieSeries::SwapValueIndex(Integer A, Integer B) {
  TCircledSeries::SwapValueIndex(A, B);
  // Passing Count() lets a short list grow to cover the points before the swap.
  FExplodedSlice.Exchange(A, B, Count());
  FSliceHeights.Exchange(A, B, Count());
  FAngles.clear();
}

void TPieSeries::CheckOrder() {
  XValues()->SetOrder(loAscending);
  Repaint();
}

// The four limits echo the current axis range, so the pie asks for no range of its own; without an
// axis they are 0.
double TPieSeries::MaxXValue() const { return GetHorizAxis() ? GetHorizAxis()->Maximum() : 0; }
double TPieSeries::MinXValue() const { return GetHorizAxis() ? GetHorizAxis()->Minimum() : 0; }
double TPieSeries::MaxYValue() const { return GetVertAxis() ? GetVertAxis()->Maximum() : 0; }
double TPieSeries::MinYValue() const { return GetVertAxis() ? GetVertAxis()->Minimum() : 0; }

void TPieSeries::CalcFirstLastVisibleIndex() {
  const Integer N = Count();
  if (N == 0) return SetVisibleRange(-1, -1);
  // Grouping sums over the whole series, so with an other slice the points are not divided into
  // pages.
  if (FOtherSlice->Style() != poNone || !FParent) return SetVisibleRange(0, N - 1);
  Integer First = -1, Last = -1;
  PageIndexRange(First, Last);
  // An empty or reversed page range falls back to the whole series. A valid one is cut at the last
  // point: with 10 points, 8 to 11 becomes 8 to 9.
  if (First < 0 || Last < First) return SetVisibleRange(0, N - 1);
  SetVisibleRange(First, std::min(Last, N - 1));
}

void TPieSeries::WriteDataStream(TStream* Stream) {
  // The other slice is derived from the remaining points, so it is removed before the data is
  // written; groupOtherSlice adds it again before the next drawing.
  if (const Integer Other = otherSliceIndex(); Other != -1) {
    ++IUpdating;
    const TScopeExit Quiet([this] { --IUpdating; });
    Delete(Other);
  }
  TCircledSeries::WriteDataStream(Stream);
}

// ---------------------------------------------------------------------------
// the other slice and the angles

void TPieSeries::DoBeforeDrawChart() {
  TCircledSeries::DoBeforeDrawChart();
  groupOtherSlice();
}

// Rebuilds the grouping from scratch before the chart is drawn: it removes the previous other
// slice, resets the X values, marks the small points with GroupedX and appends one point holding
// their sum. For example, with poBelowPercent and a limit of 10, the values 50, 45, 3 and 2 total
// 100; 3 and 2 are marked and a point of 5 is added.
void TPieSeries::groupOtherSlice() {
  ++IUpdating;
  // Lowers the counter on the early returns as well; an unbalanced IUpdating would outlast this
  // call.
  const TScopeExit Quiet([this] { --IUpdating; });
  // Sorting comes before FillSequence so that the points are numbered in their final order.
  if (YValues()->Order() != loNone) YValues()->Sort();
  if (const Integer Other = otherSliceIndex(); Other != -1) Delete(Other);
  FAngles.clear();
  // Overwrites the GroupedX marks of the previous run, so points that now exceed the limit, or a
  // style set back to poNone, become ordinary slices again.
  XValues()->FillSequence();
  if (FOtherSlice->Style() == poNone) return;
  double Total = 0;
  for (Integer I = 0; I < Count(); ++I) Total += sliceValue(I);
  // Stops for an empty series or one of zeros, which also keeps the percentage below from dividing
  // by zero.
  if (!(Total > 0)) return;
  double Sum = 0;
  bool Grouped = false;
  for (Integer I = 0; I < Count(); ++I) {
    double V = sliceValue(I);
    if (FOtherSlice->Style() == poBelowPercent) V = V * 100 / Total;
    // A value equal to the limit keeps its own slice. In the percent style V is a share of Total,
    // otherwise the magnitude itself.
    if (V >= FOtherSlice->Value()) continue;
    XValues()->SetValue(I, GroupedX);
    Sum += sliceValue(I);
    Grouped = true;
  }
  // Added after the loop, because a new point would raise Count() and be examined too. When
  // nothing was below the limit there is no other slice.
  if (Grouped) AddXY(OtherSliceX, Sum, FOtherSlice->Text(), FOtherSlice->Color() == TColor(0x20000000) ? clDefault : FOtherSlice->Color());
}

// Divides FAngleSize among the slices in proportion to their values, in radians. With 360 degrees
// and the values 1 and 3, Factor is pi/2: the first slice runs from 0 to pi/2, the second on to 2
// pi, and their middle angles are pi/4 and 5 pi/4.
void TPieSeries::CalcAngles() {
  const Integer N = Count();
  // Sized for the whole series so that point indexes fit; points outside the visible page keep
  // their initial TPieAngle.
  FAngles.assign(size_t(N), TPieAngle{});
  const Integer First = FirstValueIndex(), Last = std::min(LastValueIndex(), N - 1);
  if (N == 0) return;
  const bool All = FOtherSlice->Style() != poNone || First == -1;
  const Integer From = All ? 0 : First, To = All ? N - 1 : Last;
  double Total = 0;
  // Grouped points are left out, since the other slice's own value already contains them and they
  // would count twice.
  for (Integer I = From; I <= To; ++I)
    if (!BelongsToOtherSlice(I)) Total += sliceValue(I);
  const double Full = FAngleSize * std::numbers::pi / 180;
  const double Factor = Total != 0 ? Full / Total : 0;
  double Sum = 0, Start = 0;
  for (Integer I = From; I <= To; ++I) {
    TPieAngle& A = FAngles[size_t(I)];
    A.StartAngle = Start;
    if (Total != 0) {
      if (!BelongsToOtherSlice(I)) Sum += sliceValue(I);
      // Each end comes from the running sum and not from adding up angles, so rounding does not
      // build up. Sum reaches Total exactly, as both add the same values in the same order, and
      // the last slice closes at Full. A grouped point leaves Sum unchanged and gets zero width.
      A.EndAngle = Sum == Total ? Full : std::min(Sum * Factor, Full);
    } else {
      // When the values are all zero the first slice takes the full angle and the others are empty
      // at its end.
      A.EndAngle = I == From ? Full : Start;
    }
    A.MidAngle = (A.StartAngle + A.EndAngle) / 2;
    Start = A.EndAngle;
  }
}

// ---------------------------------------------------------------------------
// legend

Integer TPieSeries::CountLegendItems() {
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (isLegendItem(I)) ++Result;
  return Result;
}

Integer TPieSeries::LegendToValueIndex(Integer LegendIndex) {
  Integer Seen = -1;
  // Seen advances just for points that pass isLegendItem. If points 0, 2 and 3 are in the legend,
  // index 1 is reached at point 2.
  for (Integer I = 0; I < Count(); ++I)
    if (isLegendItem(I) && ++Seen == LegendIndex) return I;
  // An index beyond the legend's items is returned unchanged.
  return LegendIndex;
}

void TPieSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect) {
  TCanvas3D* C = FParent->Canvas();
  const TColor Color = FParent->Monochrome() ? clBlack : LegendItemColor(ValueIndex);
  if (Gradient()->Visible() && Color != clNone) {
    TTeeGradient* G = C->Brush()->Gradient();
    G->Assign(Gradient());
    G->SetVisible(true);
    G->SetEndColor(Color);
    // The sign chooses the direction: 40 starts with a brighter colour, -40 with a darker one. The
    // cap at 255 comes before the cast, since a Byte would turn 300 into 44.
    G->SetStartColor(FGradientBright >= 0 ? TeeBrightenColor(Color, Byte(std::min(FGradientBright, 255)))
                                          : TeeDarkenColor(Color, Byte(std::min(-FGradientBright, 255))));
  }
  TCircledSeries::DrawLegendShape(ValueIndex, Rect);
}

void TPieSeries::PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) {
  TCircledSeries::PrepareLineStyle(ValueIndex, BackColor, BrushStyle);
  static constexpr std::array<TBrushStyle, 6> Patterns = {bsHorizontal, bsVertical, bsFDiagonal,
                                                          bsBDiagonal,  bsCross,    bsDiagCross};
  const bool Patterned = FUsePatterns || (FParent && FParent->Monochrome());
  // The patterns repeat after six slices: index 7 gives 7 % 6 = 1, bsVertical. The sign is tested
  // first because a negative index cast to size_t would pick an arbitrary pattern.
  BrushStyle = Patterned && ValueIndex >= 0 ? Patterns[size_t(ValueIndex) % Patterns.size()] : bsSolid;
  if (FParent) FParent->Canvas()->AssignVisiblePen(Pen());
}

// ---------------------------------------------------------------------------
// clicking

Integer TPieSeries::Clicked(Integer X, Integer Y) {
  const Integer Base = TCircledSeries::Clicked(X, Y);
  return Base != -1 ? Base : CalcClickedPie(X, Y, /*Exploded=*/true);
}

// Builds the outline of each slice as projected screen points on the EndZ plane and returns the
// first slice, in index order, that contains the click. With Exploded false the slices are tested
// at their places before being moved out.
Integer TPieSeries::CalcClickedPie(Integer X, Integer Y, bool Exploded) {
  if (FAngles.empty() || !FParent) return -1;
  TCanvas3D* C = FParent->Canvas();
  const TPoint Click{X, Y};
  std::vector<TPoint> Polygon;
  for (Integer I = 0; I < Integer(FAngles.size()); ++I) {
    const TPieAngle& A = FAngles[size_t(I)];
    Integer DX = 0, DY = 0;
    if (Exploded) CalcExplodedOffset(I, DX, DY);
    auto edge = [&](double Angle, double XR, double YR) {
      Integer PX = 0, PY = 0;
      AngleToPos(Angle, XR, YR, PX, PY);
      // The offset moves edge points exactly as it moves the centre below; treating them
      // differently would distort the outline.
      return C->Calculate3DPosition(PX + DX, PY - DY, EndZ);
    };
    Polygon.clear();
    // 32 points have 31 gaps between them, so the last point falls on EndAngle.
    const double Step = (A.EndAngle - A.StartAngle) / (ClickEdgePoints - 1);
    // A full pie's outline needs the centre to close the wedge; a donut closes along its inner arc
    // instead.
    if (FDonutPercent == 0) Polygon.push_back(C->Calculate3DPosition(CircleXCenter() + DX, CircleYCenter() - DY, EndZ));
    for (Integer K = 0; K < ClickEdgePoints; ++K) Polygon.push_back(edge(A.StartAngle + K * Step, XRadius(), YRadius()));
    if (FDonutPercent != 0) {
      const double Hole = FDonutPercent / 100.0;
      // The inner arc runs backwards so that the outline does not cross itself. With FDonutPercent
      // 40 it lies at 0.4 of both radii.
      for (Integer K = ClickEdgePoints - 1; K >= 0; --K)
        Polygon.push_back(edge(A.StartAngle + K * Step, XRadius() * Hole, YRadius() * Hole));
    }
    if (TeePointInPolygon(Click, Polygon)) return I;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// samples and gallery

void TPieSeries::AddRandomValues(Integer NumValues, bool) {
  for (Integer I = 0; I < NumValues; ++I)
    Add(RandomInt(1000) + 1, ChartMessage(MessageCars + I % SampleLabelCount), clDefault);
}

void TPieSeries::CreateSubGallery(TAddSubChart AddSubChart) {
  TCircledSeries::CreateSubGallery(AddSubChart);
  // The order is tied to ApplySubGalleryStyle: these eight entries correspond to its cases 1 to 8,
  // so an entry must be moved or inserted in both places.
  AddSubCharts(AddSubChart, {MessagePatterns, MessageExploded, MessageShadow, cmGalleryMarks, MessageSemiPie,
                             cmGalleryNoBorder, MessageDarkBorder, MessageConcentric});
}

void TPieSeries::ApplySubGalleryStyle(TChartSeries* Series, Integer Index) {
  auto* Pie = dynamic_cast<TPieSeries*>(Series);
  if (!Pie) return;
  constexpr Integer GalleryExplode = 30, GalleryShadow = 10, GalleryDarkPen = 32, SemiCircle = 180;
  switch (Index) {
    case 1:
      Pie->SetUsePatterns(true);
      Pie->Gradient()->SetVisible(false);
      break;
    case 2: Pie->SetExplodeBiggest(GalleryExplode); break;
    case 3:
      Pie->Shadow()->SetHorizSize(GalleryShadow);
      Pie->Shadow()->SetVertSize(GalleryShadow);
      break;
    case 4:
      Pie->Marks()->SetVisible(true);
      // Replaces the sample data with two slices of 30 and 70, which add up to 100.
      Pie->Clear();
      Pie->Add(30, QStringLiteral("A"));
      Pie->Add(70, QStringLiteral("B"));
      break;
    case 5: Pie->SetAngleSize(SemiCircle); break;
    case 6: Pie->Pen()->Hide(); break;
    case 7: Pie->SetDarkPen(GalleryDarkPen); break;
    case 8: {
      // Concentric pies need a second series on the same chart, so a matching ring with as many
      // slices is created; a pie without a chart just gets the setting.
      Pie->SetMultiPie(mpConcentric);
      TCustomAxisPanel* Chart = Pie->ParentChart();
      if (!Chart) break;
      auto* Ring = static_cast<TPieSeries*>(
          TeeNewSeriesOfClass(Chart->Owner(), Chart, Pie->ClassType(), /*AFunctionClass=*/nullptr));
      Ring->SetTitle(String());
      Ring->SetMultiPie(mpConcentric);
      Ring->Marks()->SetVisible(false);
      Ring->FillSampleValues(Pie->Count());
      break;
    }
    default: break;
  }
}

void TPieSeries::PrepareForGallery(bool IsEnabled) {
  constexpr Integer Gallery3DPercent = 75;
  TCircledSeries::PrepareForGallery(IsEnabled);
  FillSampleValues(PieSampleValues);
  if (FParent) FParent->SetChart3DPercent(Gallery3DPercent);
  Marks()->Callout()->SetLength(0);
  Marks()->SetDrawEvery(1);
  Gradient()->SetVisible(true);
  SetColorEachPoint(true);
  if (FParent && FParent->View3DOptions()) {
    constexpr Integer GalleryElevation = 305;
    TView3DOptions* V = FParent->View3DOptions();
    V->SetOrthogonal(false);
    V->SetRotation(0);
    V->SetElevation(GalleryElevation);
  }
}

void TPieSeries::SetPreferredView3D() {
  // Does nothing until the series has a chart with 3D options. Unlike PrepareForGallery it leaves
  // the data alone and also resets perspective and tilt.
  if (!FParent || !FParent->View3DOptions()) return;
  constexpr Integer PieRotation = 360, PieElevation = 315;
  TView3DOptions* V = FParent->View3DOptions();
  V->SetOrthogonal(false);
  V->SetRotation(PieRotation);
  V->SetElevation(PieElevation);
  V->SetPerspective(0);
  V->SetTilt(0);
}
