// The bar family's shared data, layout, stacking, extremes, z order, pen and
// brush, visible range, click test and drawing order.  Painting one bar is in
// barseries_draw.cpp.
#include "chartlib/chart/barseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/engine/seriesmarks.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <cmath>

namespace {

// The mark callout's length of bar series: marks stand clear of the bar end.
constexpr Integer BarMarksLength = 20;
// The name of the mandatory value list of both bar types: "Bar".
constexpr int MessageBar = 128;
// A self-stacked bar takes this share of its slot.
constexpr double SelfStackShare = 0.8;

// Null for a null pointer or another kind of series, which the loops over the chart's series use
// to skip them. It accepts vertical and horizontal bars alike, so callers that need one kind also
// test the class.
TCustomBarSeries* asBar(TChartSeries* S) { return dynamic_cast<TCustomBarSeries*>(S); }

// An odd size grows to the next even one; a negative odd one stays.
Integer madeEven(Integer Size) { return Size > 0 && Size % 2 != 0 ? Size + 1 : Size; }

}  // namespace

// ---------------------------------------------------------------------------
// TSelfStack

void TSelfStack::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Percent", &TSelfStack::Percent, &TSelfStack::SetPercent).Default(false);
  Props.Add("Position", &TSelfStack::Position, &TSelfStack::SetPosition);
  Props.Add("UsePosition", &TSelfStack::UsePosition, &TSelfStack::SetUsePosition).Default(false);
}

// Writes the fields directly, without the setters' change handling. IParent is not copied: the
// settings stay tied to their own series.
void TSelfStack::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TSelfStack*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FPercent = S->FPercent;
  FPosition = S->FPosition;
  FUsePosition = S->FUsePosition;
}

// The setters work through the series that owns these settings, so a change is handled like a
// change of one of its own properties.
void TSelfStack::SetPercent(bool Value) { IParent->SetBooleanProperty(FPercent, Value); }
void TSelfStack::SetPosition(double Value) { IParent->SetDoubleProperty(FPosition, Value); }
void TSelfStack::SetUsePosition(bool Value) { IParent->SetBooleanProperty(FUsePosition, Value); }

// ---------------------------------------------------------------------------
// construction and copying

TCustomBarSeries::TCustomBarSeries(TComponent* AOwner) : TChartSeries(AOwner) {
  // One handler serves both the shadow and the emboss, so a change of either reaches shapeChanged.
  const TNotifyEvent Changed(this, &TCustomBarSeries::shapeChanged);
  FShadow = std::make_unique<TTeeShadow>(Changed);
  FShadow->InitDefaults(/*AVisible=*/true, clGray, /*ASize=*/0);
  FEmboss = std::make_unique<TTeeEmboss>(Changed);
  // Passing the emboss's own size changes only its visibility and colour and confirms the size as
  // the default.
  FEmboss->InitDefaults(/*AVisible=*/false, clGray, FEmboss->Size());
  FSelfStack = std::make_unique<TSelfStack>(this);
  TSeriesMarks* M = Marks();
  // For each of these mark settings the value and its default are set together; with only the
  // value set, a new series would already differ from its defaults.
  M->SetVisible(true);
  M->DefaultVisible = true;
  M->SetOnTop(true);
  M->DefaultOnTop = true;
  M->Callout()->DefaultLength = BarMarksLength;
  M->Callout()->SetLength(BarMarksLength);
}

TCustomBarSeries::~TCustomBarSeries() = default;

void TCustomBarSeries::DescribeProperties(TPropertyTable& Props) {
  using T = TCustomBarSeries;
  Props.Add("AutoBarSize", &T::AutoBarSize, &T::SetAutoBarSize).Default(false);
  // Not stored, since it only passes on the Move setting of the marks' Automatic object.
  Props.Add("AutoMarkPosition", &T::AutoMarkPosition, &T::SetAutoMarkPosition).Stored(false);
  Props.Add("BarBrush", &T::BarBrush, &T::SetBarBrush);
  Props.Add("BarPen", &T::BarPen, &T::SetBarPen);
  Props.Add("BarRound", &T::BarRound, &T::SetBarRound).Default(brAtValue);
  Props.Add("BarStyle", &T::BarStyle, &T::SetBarStyle).Default(bsRectangle);
  Props.Add("BarWidthPercent", &T::BarWidthPercent, &T::SetBarWidthPercent).Default(70);
  Props.Add("BevelSize", &T::BevelSize, &T::SetBevelSize).Default(1);
  Props.Add("ConePercent", &T::ConePercent, &T::SetConePercent).Default(0);
  Props.Add("Dark3D", &T::Dark3D, &T::SetDark3D).Default(true);
  Props.Add("DarkPen", &T::DarkPen, &T::SetDarkPen).Default(0);
  Props.Add("DepthPercent", &T::DepthPercent, &T::SetDepthPercent).Default(100);
  Props.Add("Emboss", &T::Emboss, &T::SetEmboss);
  Props.Add("Gradient", &T::Gradient, &T::SetGradient);
  Props.Add("GradientRelative", &T::GradientRelative, &T::SetGradientRelative).Default(false);
  Props.Add("MarksLocation", &T::MarksLocation, &T::SetMarksLocation).Default(mlEnd);
  Props.Add("MarksOnBar", &T::MarksOnBar, &T::SetMarksOnBar).Default(false);
  Props.Add("MultiBar", &T::MultiBar, &T::SetMultiBar).Default(mbSide);
  Props.Add("OffsetPercent", &T::OffsetPercent, &T::SetOffsetPercent).Default(0);
  Props.Add("RoundSize", &T::RoundSize, &T::SetRoundSize).Default(16);
  Props.Add("SelfStack", &T::SelfStack, &T::SetSelfStack);
  Props.Add("Shadow", &T::Shadow, &T::SetShadow);
  Props.Add("SideMargins", &T::SideMargins, &T::SetSideMargins).Default(true);
  Props.Add("Sides", &T::Sides, &T::SetSides).Default(32);
  Props.Add("StackGroup", &T::StackGroup, &T::SetStackGroup).Default(0);
  // The getter creates the pen when there is none, so the question whether to store it goes to
  // HasTickLines instead.
  Props.Add("TickLines", &T::TickLines, &T::SetTickLines).Stored(&T::HasTickLines);
  Props.Add("UseYOrigin", &T::UseYOrigin, &T::SetUseYOrigin).Default(true);
  Props.Add("YOrigin", &T::YOrigin, &T::SetYOrigin);
}

void TCustomBarSeries::Assign(TPersistent* Source) {
  // Copies the style, stacking and origin; the settings of the bars' look are in
  // AssignVisualFormat. The base class is called for any source, so a series of another kind can
  // still hand over what they have in common.
  if (auto* S = dynamic_cast<TCustomBarSeries*>(Source)) {
    FBarStyle = S->FBarStyle;
    FMultiBar = S->FMultiBar;
    FOrigin = S->FOrigin;
    FSelfStack->Assign(S->FSelfStack.get());
    FStackGroup = S->FStackGroup;
    FUseOrigin = S->FUseOrigin;
  }
  TChartSeries::Assign(Source);
}

void TCustomBarSeries::AssignVisualFormat(TChartSeries* Source) {
  auto* S = asBar(Source);
  if (!S) return;
  FBarWidthPercent = S->FBarWidthPercent;
  FBarRound = S->FBarRound;
  FBevelSize = S->FBevelSize;
  FConePercent = S->FConePercent;
  FCustomBarSize = S->FCustomBarSize;
  FDark3D = S->FDark3D;
  FDarkPen = S->FDarkPen;
  FDepthPercent = S->FDepthPercent;
  // Emboss and shadow are copied into this series' own objects, which keep their own change
  // handler.
  FEmboss->Assign(S->FEmboss.get());
  FGradientRelative = S->FGradientRelative;
  FMarksLocation = S->FMarksLocation;
  FMarksOnBar = S->FMarksOnBar;
  FOffsetPercent = S->FOffsetPercent;
  FRoundSize = S->FRoundSize;
  FShadow->Assign(S->FShadow.get());
  FSideMargins = S->FSideMargins;
  // Reads the source's field and not TickLines(), which would create a pen in the source. A source
  // without the pen removes the one here.
  SetTickLines(S->FTickLines.get());
}

// ---------------------------------------------------------------------------
// properties

bool TCustomBarSeries::AutoMarkPosition() { return Marks()->Automatic()->Move(); }
void TCustomBarSeries::SetAutoMarkPosition(bool Value) { Marks()->Automatic()->SetMove(Value); }

void TCustomBarSeries::SetBarRound(TBarRound Value) {
  if (FBarRound == Value) return;
  FBarRound = Value;
  Repaint();
}

void TCustomBarSeries::SetBarStyle(TBarStyle Value) {
  if (FBarStyle == Value) return;
  FBarStyle = Value;
  // Only the change to the plain rectangle hides the gradient; the other styles leave it as it
  // was.
  if (Value == bsRectangle) Gradient()->SetVisible(false);
  Repaint();
}

void TCustomBarSeries::SetMarksLocation(TMarksLocation Value) {
  if (FMarksLocation == Value) return;
  FMarksLocation = Value;
  Repaint();
}

void TCustomBarSeries::SetEmboss(TTeeEmboss* Value) { FEmboss->Assign(Value); }
void TCustomBarSeries::SetShadow(TTeeShadow* Value) { FShadow->Assign(Value); }
TTeeGradient* TCustomBarSeries::Gradient() const { return Brush()->Gradient(); }
void TCustomBarSeries::SetGradient(TTeeGradient* Value) { Gradient()->Assign(Value); }

// The pen is made at the first request, and its mere presence is what SetTickLines and
// AssignVisualFormat pass on.
TTeeHiddenPen* TCustomBarSeries::TickLines() {
  if (!FTickLines) {
    FTickLines = std::make_unique<TTeeHiddenPen>(TNotifyEvent(this, &TCustomBarSeries::shapeChanged));
    FTickLines->InitEndStyle(esFlat);
  }
  return FTickLines.get();
}

// Null deletes the pen, so a pointer obtained earlier from TickLines() must not be used
// afterwards.
void TCustomBarSeries::SetTickLines(TTeeHiddenPen* Value) {
  if (Value)
    TickLines()->Assign(Value);
  else
    FTickLines.reset();
}

void TCustomBarSeries::SetMultiBar(TMultiBar Value) {
  if (FMultiBar == Value) return;
  FMultiBar = Value;
  // The own field has to be set before this, because copyMultiBar spreads it to the other series.
  copyMultiBar();
  Repaint();
}

void TCustomBarSeries::SetSideMargins(bool Value) {
  SetBooleanProperty(FSideMargins, Value);
  copyMultiBar();
}

// Keeps the layout mode and side margins equal in the bar series of one chart that are of this
// class or derived from it. The fields are written directly, because the setters would call back
// into this method. The loop includes this series too, which is how its own CalcVisiblePoints gets
// updated.
void TCustomBarSeries::copyMultiBar() {
  if (!FParent) return;
  for (TChartSeries* S : *FParent->SeriesList()) {
    TCustomBarSeries* B = asBar(S);
    if (!B || !B->InheritsFrom(ClassType())) continue;
    B->FMultiBar = FMultiBar;
    B->FSideMargins = FSideMargins;
    B->CalcVisiblePoints = FMultiBar != mbSelfStack;
  }
}

void TCustomBarSeries::SetParentChart(TCustomAxisPanel* Value) {
  TChartSeries::SetParentChart(Value);
  if (!FParent) return;
  // a series joining a chart follows the chart's first bar series
  for (TChartSeries* S : *FParent->SeriesList()) {
    TCustomBarSeries* B = asBar(S);
    if (!B || !B->InheritsFrom(ClassType())) continue;
    // The first matching series decides and the loop ends there, so a series that is itself the
    // first keeps its own settings.
    if (B != this) {
      FMultiBar = B->FMultiBar;
      FSideMargins = B->FSideMargins;
      CalcVisiblePoints = FMultiBar != mbSelfStack;
    }
    break;
  }
}

Integer TCustomBarSeries::AddBar(double AValue, const String& ALabel, TColor AColor) {
  return Add(AValue, ALabel, AColor);
}

// ---------------------------------------------------------------------------
// layout

void TCustomBarSeries::DoBeforeDrawChart() {
  TChartSeries::DoBeforeDrawChart();
  // The layout is rebuilt for each drawing. A bar size of 0 makes DoBeforeDrawValues calculate it
  // again, order positions count from 1, and -1 means that no series has been counted yet.
  IBarSize = 0;
  IOrderPos = 1;
  IPreviousCount = 0;
  INumBars = 0;
  IMaxBarPoints = -1;
  if (!FParent) return;
  std::vector<Integer> Groups;
  bool SelfReached = false;
  // series on one value axis: mandatory Y shares unless either is custom
  auto SameAxis = [this](TChartSeries* S) {
    if (YMandatory)
      return (S->VertAxis() != aCustomVertAxis && VertAxis() != aCustomVertAxis) ||
             S->GetVertAxis() == GetVertAxis();
    return (S->HorizAxis() != aCustomHorizAxis && HorizAxis() != aCustomHorizAxis) ||
           S->GetHorizAxis() == GetHorizAxis();
  };
  for (TChartSeries* S : *FParent->SeriesList()) {
    TCustomBarSeries* B = asBar(S);
    if (!B || !S->Active() || !SameClass(S) || !SameAxis(S)) continue;
    if (S == this) SelfReached = true;
    const Integer N = S->Count();
    if (IMaxBarPoints == -1 || IMaxBarPoints < N) IMaxBarPoints = N + (FSideMargins && N > 0 ? 1 : 0);
    // INumBars becomes the number of bars that share one category. With side by side bars each
    // series adds one; with stacks each group adds one, so groups 0, 0 and 1 give 2. IOrderPos
    // moves on only until this series is reached.
    switch (FMultiBar) {
      case mbNone: INumBars = 1; break;
      case mbSide:
      case mbSideAll:
      case mbSelfStack:
        ++INumBars;
        if (!SelfReached) ++IOrderPos;
        break;
      case mbStacked:
      case mbStacked100:
        if (std::find(Groups.begin(), Groups.end(), B->FStackGroup) == Groups.end()) {
          Groups.push_back(B->FStackGroup);
          ++INumBars;
          if (!SelfReached) ++IOrderPos;
        }
        break;
    }
    // Counts the points of the series before this one. With mbSideAll the bars continue from
    // there: after series of 4 and 3 points the first bar here stands at 7.
    if (!SelfReached) IPreviousCount += N;
  }
  // In stacks the slot belongs to the group, not to the series. With groups 0, 1, 0 the loop
  // leaves the third series at 3, while its group has slot 1.
  if (FMultiBar == mbStacked || FMultiBar == mbStacked100)
    IOrderPos = 1 + Integer(std::find(Groups.begin(), Groups.end(), FStackGroup) - Groups.begin());
  // CalcBarWidth divides by this number, so it must not stay 0.
  if (INumBars == 0) INumBars = 1;
  const Integer PerPage = FParent->MaxPointsPerPage();
  // A self-stacked series fills a single slot, so without paging the slots are counted in series,
  // not in points.
  if (IsSelfStacked())
    IMaxBarPoints = PerPage != 0 ? PerPage : INumBars;
  else if (PerPage > 0)
    IMaxBarPoints = PerPage;
  // Paging has replaced the count, so the extra slot for the side margins is added here: a page of
  // 10 points gets 11.
  if (PerPage > 0 && FSideMargins && IMaxBarPoints > 0) ++IMaxBarPoints;
}

// A custom size is taken as it is. Otherwise an axis of 600 pixels with 6 slots at 70 percent
// gives 70 pixels per slot; two bars side by side get 35 each, made even to 36, and a self-stacked
// bar gets 56. The even size lets the positions use exact halves.
void TCustomBarSeries::CalcBarWidth() {
  if (FCustomBarSize != 0) {
    IBarSize = FCustomBarSize;
    return;
  }
  TChartAxis* Axis = categoryAxis();
  // Without points or axis there is nothing to divide by, and the bars have no width.
  if (IMaxBarPoints <= 0 || !Axis) {
    IBarSize = 0;
    return;
  }
  double L = Axis->IAxisSize;
  // Automatic sizing lets bars grow as the axis shows less. With 6 slots on 600 pixels, a range of
  // 0 to 4 spans 6 and keeps 600, while 0 to 1 spans 3 and gives 1200, so bars are twice as wide.
  const double Span = Axis->Maximum() + 2 - Axis->Minimum();
  // an axis whose range spans exactly -2 would divide by zero: keep its length
  if (FAutoBarSize && Span != 0 && std::isfinite(Span)) L = Int64(IMaxBarPoints) * Axis->IAxisSize / Span;
  const double S = FBarWidthPercent * 0.01 * L / IMaxBarPoints;
  const double Size = IsSelfStacked() ? S * SelfStackShare : S / INumBars;
  IBarSize = std::isfinite(Size) ? madeEven(Integer(Round(Size))) : 0;
}

void TCustomBarSeries::DoBeforeDrawValues() {
  TChartSeries::DoBeforeDrawValues();
  // The size may already be known from the margin calculation, which runs CalcBarWidth itself.
  if (IBarSize == 0) CalcBarWidth();
}

// The room in pixels at each end of the category axis. Two bars of 36 need 72 with side margins
// and 36 without, which just holds the half of the group that passes the outermost point. With
// mbSideAll or self-stacking one bar stands alone in its slot, so the number of bars does not
// count.
Integer TCustomBarSeries::BarMargin() {
  Integer B = IBarSize;
  if (FMultiBar != mbSideAll && !IsSelfStacked()) B *= INumBars;
  return FSideMargins ? B : B / 2;
}

// The offset is a share of the bar size: 25 percent of 36 moves the bar by 9 pixels, and a
// negative percentage moves it back.
Integer TCustomBarSeries::ApplyBarOffset(Integer Position) const {
  if (FOffsetPercent == 0) return Position;
  return Position + Integer(Round(FOffsetPercent * IBarSize * 0.01));
}

void TCustomBarSeries::categoryMargins(Integer& A, Integer& B) {
  // BarMargin reads IBarSize, which is 0 after DoBeforeDrawChart, so the width must be calculated
  // first.
  CalcBarWidth();
  const Integer M = BarMargin();
  A += M;
  B += M;
}

Integer TCustomBarSeries::CalcMarkLength(Integer ValueIndex) {
  if (Count() == 0 || !Marks()->Visible() || !FParent) return 0;
  // The marks' font goes to the canvas before the text is measured, since the extent depends on
  // it.
  FParent->Canvas()->AssignFont(Marks()->Font());
  // MarkTextExtent is the height of the text for vertical bars and its width for horizontal ones.
  // A text of 13, a callout of 20 and a pen of width 1 give 13 + 20 + 2 = 35.
  Integer Result = MarkTextExtent(ValueIndex) + Marks()->Callout()->Length();
  if (Marks()->Pen()->Visible()) Result += 2 * Marks()->Pen()->Width();
  return Result;
}

// Vertical bars pass index 0, because all marks count with the same text height, while horizontal
// bars pass -1 for the widest mark. Marks on the bar need no room, but a visible pen still does.
void TCustomBarSeries::valueMargins(Integer& Beyond, Integer& Below) {
  Integer M = FMarksOnBar ? 0 : CalcMarkLength(YMandatory ? 0 : -1);
  if (Pen()->Visible()) M = std::max(M, Integer(Round(Pen()->Width() * 0.5)) + 2);
  if (M <= 0) return;
  TChartValueList* L = MandatoryValueList();
  // Room is added only where bars reach: values from 3 to 9 over origin 0 need it beyond, and a
  // value of -2 needs it below as well. Without a fixed origin only the far end gets it.
  if (!FUseOrigin || L->MaxValue() > FOrigin) Beyond += M + 1;
  if (FUseOrigin && L->MinValue() < FOrigin) Below += M + 1;
}

// ---------------------------------------------------------------------------
// stacking and positions

double TCustomBarSeries::PointOrigin(Integer ValueIndex, bool SumAll) {
  // The value at which this bar starts. Where series hold 3, -2 and 4 at one index, the third
  // starts at 3, because positive and negative values pile up separately. A value of 0 is placed
  // on the positive side.
  if (FMultiBar == mbStacked || FMultiBar == mbStacked100) {
    if (!FParent) return 0;
    const double Own = MandatoryValueList()->GetValue(ValueIndex);
    double Result = 0;
    for (TChartSeries* S : *FParent->SeriesList()) {
      // List order is stacking order: only the series before this one lie under its bar, unless
      // the whole stack is asked for.
      if (!SumAll && S == this) break;
      TCustomBarSeries* B = asBar(S);
      if (!B || !S->Active() || !SameClass(S) || S->Count() <= ValueIndex || B->FStackGroup != FStackGroup) continue;
      const double V = S->GetMarkValue(ValueIndex);
      // The total is the base of the percentages, so it adds absolute values; otherwise opposite
      // signs would cancel. For 3, -2 and 4 it is 9.
      if (SumAll)
        Result += std::abs(V);
      else if (Own < 0 ? V < 0 : V > 0)
        Result += V;
    }
    return Result;
  }
  // The same idea within one series: each point rests on the earlier points on its side of the
  // origin. With values 5, -1 and 4 over origin 0, the third starts at 5. Here the total also
  // covers just that side, 9 in this case.
  if (IsSelfStacked()) {
    const TChartValueList* L = MandatoryValueList();
    const bool Above = L->GetValue(ValueIndex) >= FOrigin;
    const Integer Last = SumAll ? Count() : ValueIndex;
    double Result = 0;
    for (Integer I = 0; I < Last; ++I) {
      const double V = L->Value[size_t(I)];
      if ((V >= FOrigin) == Above) Result += V;
    }
    return Result;
  }
  return FOrigin;
}

Integer TCustomBarSeries::GetOriginPos(Integer ValueIndex) {
  const bool Percent = FMultiBar == mbStacked100 || (IsSelfStacked() && FSelfStack->Percent());
  if (Percent) {
    const double T = PointOrigin(ValueIndex, /*SumAll=*/true);
    // A start of 3 in a total of 9 lies at 33.3 percent. A total of 0 gives pixel 0 instead of a
    // division by zero; valuePos answers the same, so such a bar has no length.
    return T == 0 ? 0 : valuePosOf(PointOrigin(ValueIndex, false) * 100 / T);
  }
  if (FMultiBar == mbStacked || IsSelfStacked()) return valuePosOf(PointOrigin(ValueIndex, false));
  if (FUseOrigin) return valuePosOf(FOrigin);
  TChartAxis* Axis = valueAxis();
  // Without a fixed origin unstacked bars grow from the edge of the axis: its end pixel for
  // vertical bars, its start pixel for horizontal ones.
  return YMandatory ? Axis->IEndPos : Axis->IStartPos;
}

// The place on the category axis where all points of a self-stacked series stand. The series index
// puts several such series next to each other unless a position is given.
double TCustomBarSeries::SelfStackPosition() const {
  return FSelfStack->UsePosition() ? FSelfStack->Position() : SeriesIndex();
}

// Returns the left edge of a vertical bar or the top edge of a horizontal one, not its middle;
// CalcXYPos adds the half size back.
Integer TCustomBarSeries::categoryPos(Integer ValueIndex) {
  auto PosOf = [this](double V) { return YMandatory ? CalcXPosValue(V) : CalcYPosValue(V); };
  Integer Result;
  if (FMultiBar == mbSideAll)
    Result = PosOf(IPreviousCount + ValueIndex) - IBarSize / 2;
  else if (IsSelfStacked())
    Result = PosOf(SelfStackPosition()) - IBarSize / 2;
  else {
    // The group of bars is centred on the point. With two bars of 36 pixels, slot 1 starts at -36
    // and slot 2 at 0 relative to it; a single bar starts at -18, as with mbNone.
    Result = YMandatory ? TChartSeries::CalcXPos(ValueIndex) : TChartSeries::CalcYPos(ValueIndex);
    if (FMultiBar == mbNone)
      Result -= IBarSize / 2;
    else
      Result += Integer(Round(IBarSize * (IOrderPos - INumBars * 0.5 - 1)));
  }
  return ApplyBarOffset(Result);
}

Integer TCustomBarSeries::valuePos(Integer ValueIndex) {
  if (FMultiBar == mbNone || FMultiBar == mbSide || FMultiBar == mbSideAll)
    return YMandatory ? TChartSeries::CalcYPos(ValueIndex) : TChartSeries::CalcXPos(ValueIndex);
  // The far end of a stacked bar is its start plus its own value: 3 + 4 = 7, or 77.8 percent of a
  // total of 9.
  const double S = PointOrigin(ValueIndex, false) + MandatoryValueList()->GetValue(ValueIndex);
  const bool Percent = FMultiBar == mbStacked100 || (IsSelfStacked() && FSelfStack->Percent());
  if (!Percent) return valuePosOf(S);
  const double T = PointOrigin(ValueIndex, true);
  return T == 0 ? 0 : valuePosOf(S * 100 / T);
}

// ---------------------------------------------------------------------------
// extremes

double TCustomBarSeries::stackedMaximum(double BaseMax) {
  TChartValueList* L = MandatoryValueList();
  const bool Percent = FMultiBar == mbStacked100 || (IsSelfStacked() && FSelfStack->Percent());
  // Percent bars fill the axis up to 100 whatever the values are, so no point is examined; a
  // negative total leaves 0.
  if (Percent) return L->Total() < 0 ? 0 : 100;
  double Result = BaseMax;
  // A stack reaches higher than its single values, so each point is tried with what lies under it.
  if (FMultiBar == mbStacked || IsSelfStacked())
    for (Integer I = 0; I < Count(); ++I) Result = std::max(Result, PointOrigin(I, false) + L->Value[size_t(I)]);
  // The origin is part of the range, so the start of the bars stays on the axis.
  if (FUseOrigin) Result = std::max(Result, FOrigin);
  return Result;
}

double TCustomBarSeries::stackedMinimum(double BaseMin) {
  TChartValueList* L = MandatoryValueList();
  const bool Percent = FMultiBar == mbStacked100 || (IsSelfStacked() && FSelfStack->Percent());
  // Unlike the maximum, the lower end depends on the share of negative values: -2 in a total of 9
  // reaches -22.2 percent. Starting from 0 keeps the base line in the range, and points with a
  // total of 0 are left out.
  if (Percent) {
    double Result = 0;
    for (Integer I = 0; I < Count(); ++I) {
      const double T = PointOrigin(I, true);
      if (T != 0) Result = std::min(Result, (PointOrigin(I, false) + L->Value[size_t(I)]) * 100 / T);
    }
    return Result;
  }
  double Result = BaseMin;
  if (FMultiBar == mbStacked || IsSelfStacked())
    for (Integer I = 0; I < Count(); ++I) Result = std::min(Result, PointOrigin(I, false) + L->Value[size_t(I)]);
  if (FUseOrigin) Result = std::min(Result, FOrigin);
  return Result;
}

// ---------------------------------------------------------------------------
// depth

void TCustomBarSeries::CalcZOrder() {
  // Except with mbNone, a series takes the depth of the first active one of its class before it in
  // the list, which must already have its ZOrder. The first of them gets its depth from the base
  // class.
  if (FMultiBar != mbNone && FParent)
    for (TChartSeries* S : *FParent->SeriesList()) {
      if (S == this) break;
      if (S->Active() && SameClass(S)) {
        IZOrder = S->ZOrder();
        return;
      }
    }
  TChartSeries::CalcZOrder();
}

// Narrows the depth equally from front and back: 40 units at 50 percent lose 10 on each side and
// keep 20. Zero percent leaves the full depth, just as 100 does.
void TCustomBarSeries::CalcZPositions() {
  TChartSeries::CalcZPositions();
  if (FDepthPercent == 0) return;
  const Integer D = Integer(Round(Int64(EndZ - StartZ) * (100 - FDepthPercent) * 0.005));
  StartZ += D;
  EndZ -= D;
}

// With mbSideAll and self-stacking the answer is no whatever the base class says, which also makes
// Clicked take its simple path.
bool TCustomBarSeries::SharesZOrder() const {
  return FMultiBar != mbSideAll && !IsSelfStacked() && TChartSeries::SharesZOrder();
}

// ---------------------------------------------------------------------------
// pen and brush

void TCustomBarSeries::preparePen(Integer ValueIndex) {
  // DarkPen 55 darkens the point's colour by 200, and 255 darkens it by 0. Index -1 stands for no
  // point, so there is no colour to derive and the plain pen is used.
  TCanvas3D* C = FParent->Canvas();
  // a larger DarkPen darkens less
  if (FDarkPen < 1 || ValueIndex == -1)
    C->AssignVisiblePen(Pen());
  else
    C->AssignVisiblePenColor(Pen(), TeeDarkenColor(GetValueColor(ValueIndex), Byte(255 - FDarkPen)));
}

// A default brush colour shows the panel through the gaps of a pattern, so the panel's colour
// takes its place.
TColor TCustomBarSeries::brushBackColor() const {
  return Brush()->Color() == clDefault ? FParent->Color() : Brush()->Color();
}

void TCustomBarSeries::SetPenBrushBar(TColor BarColor, Integer ValueIndex) {
  // The normal pen is prepared only when no hover pen applies to this point, as it would otherwise
  // replace that one.
  if (!GetHoverPen(ValueIndex)) preparePen(ValueIndex);
  FParent->SetBrushCanvas(BarColor, Brush(), brushBackColor());
}

void TCustomBarSeries::PrepareLineStyle(Integer ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) {
  if (!FParent) return;
  preparePen(ValueIndex);
  BackColor = brushBackColor();
  BrushStyle = Brush()->Style();
}

void TCustomBarSeries::DrawLegendShape(Integer ValueIndex, const TRect& Rect) {
  // The picture has to be on the canvas brush before the base class paints the symbol with it.
  if (Brush()->HasImage()) FParent->Canvas()->Brush()->SetBitmap(Brush()->Image()->Bitmap());
  TChartSeries::DrawLegendShape(ValueIndex, Rect);
}

// ---------------------------------------------------------------------------
// visible range and the click test

bool TCustomBarSeries::IsValueInChartRect(Integer ValueIndex) {
  TRect R;
  // Any overlap counts, so a bar that is only partly inside is in the rectangle. The intersection
  // itself is not used.
  return FParent && TeeIntersectRect(R, CalcBarBounds(ValueIndex), FParent->ChartRect);
}

void TCustomBarSeries::CalcFirstLastVisibleIndex() {
  const Integer N = Count();
  // The points of a self-stacked series stand at one place and build on each other, so all of them
  // are visible or, in an empty series, none.
  if (IsSelfStacked()) {
    SetVisibleRange(N > 0 ? 0 : -1, N - 1);
    return;
  }
  const Integer PerPage = FParent ? FParent->MaxPointsPerPage() : 0;
  if (PerPage == 1) {
    // With one point per page the page number names the point: page 3 shows index 2. A page past
    // the last point shows nothing.
    const Integer Index = FParent->Page() - 1;
    SetVisibleRange(Index < N ? Index : -1, Index < N ? Index : -1);
    return;
  }
  TChartSeries::CalcFirstLastVisibleIndex();
  Integer First = FirstValueIndex(), Last = LastValueIndex();
  // Paging fixes the range and an empty range has no end to extend, so neither is widened.
  if (PerPage != 0 || First < 0) return;
  const TChartValueList* X = NotMandatoryValueList();
  // The base range goes by the points, but a bar has width and can reach into the chart while its
  // point lies outside. Points at the same category value as the last one are taken in too, so
  // bars at one place appear together.
  while (Last < N - 1 && (IsValueInChartRect(Last + 1) || X->Value[size_t(Last + 1)] == X->Value[size_t(Last)]))
    ++Last;
  // The same at the lower end; the First > 0 test comes first so that index -1 is never read.
  while (First > 0 && (IsValueInChartRect(First - 1) || X->Value[size_t(First - 1)] == X->Value[size_t(First)]))
    --First;
  SetVisibleRange(First, Last);
}

Integer TCustomBarSeries::Clicked(Integer X, Integer Y) {
  const Integer First = FirstValueIndex(), Last = LastValueIndex();
  if (First < 0 || Last < 0 || !FParent) return -1;
  const TPoint P{X, Y};
  // True when bars of several series at one depth can cover each other in 3D, so that the bar in
  // front has to be found.
  const bool Shared = !FParent->Canvas()->SupportsFullRotation() && FParent->View3D() && SharesZOrder() &&
                      FMultiBar != mbSide;
  // The visible range dates from an earlier calculation, so it is also limited by the current
  // number of points.
  for (Integer I = First; I <= std::min(Last, Count() - 1); ++I) {
    if (!Shared) {
      if (BarContainsPoint(I, P)) return I;
      continue;
    }
    const std::vector<Integer> Order = GetDrawOrderRange(0, FParent->SeriesCount(), I);
    // The bar painted last lies on top, so the order is walked backwards. The first hit decides:
    // if it belongs to another series, this one was not clicked.
    for (auto It = Order.rbegin(); It != Order.rend(); ++It) {
      TCustomBarSeries* B = asBar(FParent->GetSeries(*It));
      if (B && B->ZOrder() == ZOrder() && B->BarContainsPoint(I, P)) return B == this ? I : -1;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------
// drawing order

std::vector<Integer> TCustomBarSeries::GetDrawOrderIndex(Integer First, Integer Last, bool OnlySelf) {
  std::vector<Integer> Lower, Upper;
  if (!IsSelfStacked() || FSelfStack->Percent() || !FParent) return {};
  // Several series can hold the same index, and each index is entered once per group.
  auto Enter = [](std::vector<Integer>& Group, Integer Index) {
    if (std::find(Group.begin(), Group.end(), Index) == Group.end()) Group.push_back(Index);
  };
  for (Integer I = First; I <= Last; ++I)
    for (TChartSeries* S : *FParent->SeriesList()) {
      // OnlySelf limits the loop to this series; otherwise the active series at the same depth
      // take part.
      if (OnlySelf ? S != this : !(S->Active() && S->ZOrder() == ZOrder() && S->Count() > I)) continue;
      if (I >= S->Count()) continue;
      Enter(S->MandatoryValueList()->Value[size_t(I)] < FOrigin ? Lower : Upper, I);
    }
  // The order runs from the far end of one side through the origin to the far end of the other.
  // Values 5, -1, 4, -2 over origin 0 give indexes 3, 1, 0, 2, and on an inverted category axis 2,
  // 0, 1, 3.
  std::vector<Integer> Result;
  const bool Inverted = categoryAxis() && categoryAxis()->Inverted();
  std::vector<Integer>& Back = Inverted ? Upper : Lower;
  std::vector<Integer>& Forward = Inverted ? Lower : Upper;
  Result.assign(Back.rbegin(), Back.rend());
  Result.insert(Result.end(), Forward.begin(), Forward.end());
  return Result;
}

// The painting order of the series at one index; LastSeries itself is not included. Within this
// series' group, values below the origin go to the front of the group and others to its end: 3,
// -2, 4 in series 0, 1, 2 give 1, 0, 2. Series of other groups or kinds are simply appended.
std::vector<Integer> TCustomBarSeries::GetDrawOrderRange(Integer FirstSeries, Integer LastSeries, Integer ValueIndex) {
  std::vector<Integer> Result;
  if ((FMultiBar != mbStacked && FMultiBar != mbStacked100) || !FParent) return Result;
  auto SameGroup = [this](Integer Index) {
    TCustomBarSeries* B = asBar(FParent->GetSeries(Index));
    return B && B->FStackGroup == FStackGroup;
  };
  for (Integer I = FirstSeries; I < LastSeries; ++I) {
    TChartSeries* S = FParent->GetSeries(I);
    if (!S->Active() || S->Count() <= ValueIndex) continue;
    TCustomBarSeries* B = asBar(S);
    // Searched again for each series, because an insertion makes earlier iterators into the vector
    // invalid.
    auto FirstOf = std::find_if(Result.begin(), Result.end(), SameGroup);
    if (!B || B->FStackGroup != FStackGroup || FirstOf == Result.end()) {
      Result.push_back(I);
    } else if (S->MandatoryValueList()->Value[size_t(ValueIndex)] < FOrigin) {
      Result.insert(FirstOf, I);
    } else {
      auto LastOf = std::find_if(Result.rbegin(), Result.rend(), SameGroup);
      // The base of a reverse iterator points just behind the element found, so the series lands
      // directly after the last of its group.
      Result.insert(LastOf.base(), I);
    }
  }
  return Result;
}

bool TCustomBarSeries::IsDrawOrderFlipped() const {
  bool Result = TChartSeries::IsDrawOrderFlipped();
  if (FMultiBar != mbSideAll && !IsSelfStacked()) return Result;
  // Each condition turns the order once, so two of them cancel out: with both axes inverted and no
  // turned view, the base order stands.
  if (categoryAxis() && categoryAxis()->Inverted()) Result = !Result;
  if (FParent && FParent->DepthAxis()->Inverted()) Result = !Result;
  const Integer R = FParent ? FParent->View3DOptions()->Rotation() : 0;
  // Two quarters of a turn swap which neighbour is nearer to the viewer. The limits do not count:
  // 90 and 180 leave the order alone, as does the default rotation of 345.
  if ((R > 0 && R < 90) || (R > 180 && R < 270)) Result = !Result;
  return Result;
}

bool TCustomBarSeries::DrawValuesForward() const {
  // Points of a self-stacked series are painted along the value axis, so its direction decides
  // instead of the category axis.
  if (IsSelfStacked()) return !(valueAxis() && valueAxis()->Inverted());
  return TChartSeries::DrawValuesForward();
}

bool TCustomBarSeries::drawSeriesForwardStacked(Integer ValueIndex, bool Inverted) {
  // The comparison of the two truth values turns the direction round on an inverted axis: a bar
  // above the origin goes forward normally and backward when inverted.
  if (IsSelfStacked()) return (MandatoryValueList()->GetValue(ValueIndex) >= (YMandatory ? FOrigin : 0)) != Inverted;
  return !Inverted;
}

// ---------------------------------------------------------------------------
// TBarSeries

TBarSeries::TBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner) {
  // The gradient runs along the length of the bar, from top to bottom.
  Gradient()->SetDirection(gdTopBottom);
  YValues()->SetName(ChartMessage(MessageBar));
}

void TBarSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("CustomBarWidth", &TBarSeries::CustomBarWidth, &TBarSeries::SetCustomBarWidth).Default(0);
}

void TBarSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) {
  TCustomBarSeries::CalcHorizMargins(LeftMargin, RightMargin);
  categoryMargins(LeftMargin, RightMargin);
}

void TBarSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) {
  TCustomBarSeries::CalcVerticalMargins(TopMargin, BottomMargin);
  const bool Inverted = GetVertAxis() && GetVertAxis()->Inverted();
  // Beyond is the side of the high values, which is the top, or the bottom on an inverted axis, so
  // the two references change places.
  valueMargins(Inverted ? BottomMargin : TopMargin, Inverted ? TopMargin : BottomMargin);
}

void TBarSeries::CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y) {
  TCustomBarSeries::CalcXYPos(ValueIndex, X, Y);
  // Moves from the left edge to the middle of the bar: 18 pixels for a bar of 36.
  X += IBarSize / 2;
}

// The extremes are const for the axes, yet the stacking sums read the other
// series through the same non-const routines the drawing uses.
double TBarSeries::MaxXValue() const {
  // The bars of all series are numbered in one row, so 7 earlier points and 3 own ones end at 9.
  if (MultiBar() == mbSideAll) return IPreviousCount + Count() - 1;
  if (IsSelfStacked()) return MinXValue();
  return TCustomBarSeries::MaxXValue();
}

// A self-stacked series occupies a single X position, so its minimum and maximum are the same.
double TBarSeries::MinXValue() const {
  return IsSelfStacked() ? SelfStackPosition() : TCustomBarSeries::MinXValue();
}

double TBarSeries::MaxYValue() const {
  return const_cast<TBarSeries*>(this)->stackedMaximum(TCustomBarSeries::MaxYValue());
}

double TBarSeries::MinYValue() const {
  return const_cast<TBarSeries*>(this)->stackedMinimum(TCustomBarSeries::MinYValue());
}

bool TBarSeries::DrawSeriesForward(Integer ValueIndex) {
  const TMultiBar M = MultiBar();
  if (M == mbNone || M == mbSide || M == mbSideAll) return TChartSeries::DrawSeriesForward();
  return drawSeriesForwardStacked(ValueIndex, GetVertAxis() && GetVertAxis()->Inverted());
}

// The height of one letter stands for any mark, so the index plays no part.
Integer TBarSeries::MarkTextExtent(Integer) { return FParent->Canvas()->TextHeight(QStringLiteral("W")); }

TRect TBarSeries::CalcBarBounds(Integer ValueIndex) {
  TRect R;
  if (FOnCalcBounds) {
    // A handler replaces the whole calculation, and its rectangle is returned without any pen
    // adjustment.
    FOnCalcBounds(this, ValueIndex, R);
    return R;
  }
  const bool PenShown = Pen()->Visible();
  const Integer Wv = PenShown ? std::max(Integer(1), Pen()->Width()) : 0;
  R.Left = CalcXPos(ValueIndex);
  const TMultiBar M = MultiBar();
  // Normally the right edge follows from the size: left 100 and size 36 give 137. Full-width bars
  // instead end at the edge of their neighbour, so rounding leaves no gaps between them. On an
  // inverted axis the neighbour on the right is the previous point. The outermost bar has none and
  // falls back on the size.
  if (BarWidthPercent() != 100 || CustomBarSize() != 0 || M == mbSelfStack || M == mbSide)
    R.Right = R.Left + IBarSize + 1;
  else if (GetHorizAxis()->Inverted())
    R.Right = ValueIndex > 0 ? CalcXPos(ValueIndex - 1) : R.Left + IBarSize + Wv;
  else if (ValueIndex < Count() - 1)
    R.Right = CalcXPos(ValueIndex + 1) - Wv / 2 + 1;
  else
    R.Right = R.Left + IBarSize - Wv / 2 + 1;
  // The top is the value and the bottom the origin, not sorted: a bar below the origin has Top
  // greater than Bottom, and callers must allow for that.
  R.Top = CalcYPos(ValueIndex);
  R.Bottom = GetOriginPos(ValueIndex);
  // Without an outline the bar grows by a pixel at its lower end and on the right. Edges 50 and
  // 200 become 50 and 201; the downward bar 220 and 200 becomes 221 and 200.
  if (!PenShown) {
    if (R.Bottom > R.Top)
      ++R.Bottom;
    else
      ++R.Top;
    ++R.Right;
  }
  return R;
}

// ---------------------------------------------------------------------------
// THorizBarSeries

THorizBarSeries::THorizBarSeries(TComponent* AOwner) : TCustomBarSeries(AOwner) {
  // X becomes the value list, so points are sorted by Y and the bar lengths keep the order in
  // which they were added.
  SetHorizontalMandatory();
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
  Gradient()->SetDirection(gdLeftRight);
  XValues()->SetName(ChartMessage(MessageBar));
}

void THorizBarSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("CustomBarHeight", &THorizBarSeries::CustomBarHeight, &THorizBarSeries::SetCustomBarHeight).Default(0);
}

void THorizBarSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) {
  TCustomBarSeries::CalcHorizMargins(LeftMargin, RightMargin);
  const bool Inverted = GetHorizAxis() && GetHorizAxis()->Inverted();
  // High values lie to the right, or to the left on an inverted axis, and the margin references
  // are exchanged to match.
  valueMargins(Inverted ? LeftMargin : RightMargin, Inverted ? RightMargin : LeftMargin);
}

void THorizBarSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) {
  TCustomBarSeries::CalcVerticalMargins(TopMargin, BottomMargin);
  categoryMargins(TopMargin, BottomMargin);
}

void THorizBarSeries::CalcXYPos(Integer ValueIndex, Integer& X, Integer& Y) {
  TCustomBarSeries::CalcXYPos(ValueIndex, X, Y);
  // Here the bar's thickness runs along Y, so the step from edge to middle is made there.
  Y += IBarSize / 2;
}

// Uses the rounded rotation and excludes both limits; without a chart the answer is false.
bool THorizBarSeries::rotatedHalf() const {
  const Integer R = FParent ? FParent->View3DOptions()->Rotation() : 0;
  return R > 0 && R < 180;
}

// Adds a flip for half a turn to the quarter flips of the base class. With no inverted axis, at 45
// degrees the two cancel out, and at 135 only this one applies.
bool THorizBarSeries::IsDrawOrderFlipped() const {
  const bool Result = TCustomBarSeries::IsDrawOrderFlipped();
  return (MultiBar() == mbSideAll || IsSelfStacked()) && rotatedHalf() ? !Result : Result;
}

bool THorizBarSeries::DrawValuesForward() const {
  const bool Result = TCustomBarSeries::DrawValuesForward();
  // The points of a self-stacked bar lie along X, so turning the view by up to half a circle also
  // swaps which of them is farther away.
  return IsSelfStacked() && rotatedHalf() ? !Result : Result;
}

// Rows count upwards on a normal vertical axis while a legend reads downwards, so reversing it
// matches the order of the bars.
bool THorizBarSeries::IsLegendReversed() { return !(GetVertAxis() && GetVertAxis()->Inverted()); }

double THorizBarSeries::MaxYValue() const {
  // The vertical axis carries the categories here, numbered through all series as for vertical
  // bars.
  if (MultiBar() == mbSideAll) return IPreviousCount + Count() - 1;
  if (IsSelfStacked()) return MinYValue();
  return TCustomBarSeries::MaxYValue();
}

double THorizBarSeries::MinYValue() const {
  return IsSelfStacked() ? SelfStackPosition() : TCustomBarSeries::MinYValue();
}

double THorizBarSeries::MaxXValue() const {
  return const_cast<THorizBarSeries*>(this)->stackedMaximum(TCustomBarSeries::MaxXValue());
}

double THorizBarSeries::MinXValue() const {
  return const_cast<THorizBarSeries*>(this)->stackedMinimum(TCustomBarSeries::MinXValue());
}

bool THorizBarSeries::DrawSeriesForward(Integer ValueIndex) {
  const TMultiBar M = MultiBar();
  const bool Base = TChartSeries::DrawSeriesForward();
  if (M == mbNone) return Base;
  // Horizontal bars side by side are always painted backwards, whatever the base class answers.
  if (M == mbSide || M == mbSideAll) return false;
  const bool Result = drawSeriesForwardStacked(ValueIndex, GetHorizAxis() && GetHorizAxis()->Inverted());
  // The stacked direction is relative to the base order: when that runs backward, the answer is
  // turned round.
  return Base ? Result : !Result;
}

Integer THorizBarSeries::MarkTextExtent(Integer ValueIndex) {
  // Index -1 asks for the widest mark of the series, which is what the margins need; otherwise the
  // one mark is measured.
  return ValueIndex == -1 ? MaxMarkWidth() : Marks()->MarkTextWidth(ValueIndex);
}

TRect THorizBarSeries::CalcBarBounds(Integer ValueIndex) {
  TRect R;
  if (FOnCalcBounds) {
    FOnCalcBounds(this, ValueIndex, R);
    return R;
  }
  const bool PenShown = Pen()->Visible();
  const Integer Wh = PenShown ? Pen()->Width() : 0;
  R.Top = CalcYPos(ValueIndex);
  const TMultiBar M = MultiBar();
  // Top 100 and size 36 give a bottom of 135. For full-width bars the row below is the neighbour:
  // pixels count downwards, so on a normal axis that is the previous point and on an inverted one
  // the next.
  if (BarWidthPercent() != 100 || CustomBarSize() != 0 || M == mbSelfStack || M == mbSide)
    R.Bottom = R.Top + IBarSize - 1;
  else if (GetVertAxis()->Inverted())
    R.Bottom = ValueIndex < Count() - 1 ? CalcYPos(ValueIndex + 1) : R.Top + IBarSize - Wh;
  else
    R.Bottom = ValueIndex > 0 ? CalcYPos(ValueIndex - 1) : R.Top + IBarSize - Wh;
  // The right edge is the value and the left the origin, so a negative bar has Right smaller than
  // Left.
  R.Right = CalcXPos(ValueIndex);
  R.Left = GetOriginPos(ValueIndex);
  // Without an outline a positive bar gains a pixel at its value end. A negative one gains one at
  // each end: left 200 and right 150 become 201 and 149.
  if (!PenShown) {
    if (R.Right > R.Left) {
      ++R.Right;
    } else {
      ++R.Left;
      --R.Right;
    }
    ++R.Bottom;
  }
  return R;
}
