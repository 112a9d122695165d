// The line family's data, stacking, extremes, visible range, margins and
// smoothing life cycle; painting one value is in lineseries_draw.cpp.
#include "chartlib/chart/lineseries.h"

#include "chartlib/canvas/canvas3d.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/chart/bspline.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/callout.h"
#include "chartlib/canvas/teegeometry.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesmarks.h"
#include "chartlib/engine/seriesmouse.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <cmath>

namespace {
// Answers null both for a null series and for one outside the stack family, so callers test just
// the result.
TCustomStackSeries* asStack(TChartSeries* S) { return dynamic_cast<TCustomStackSeries*>(S); }

// Gallery sub-style captions in the message table.
enum : int {
  MessagePoints = 183,
  MessageHeight = 184,
  MessageHollow = 185,
  MessagePoint2D = 186,  // then Triangle, Star, Circle, Down Tri., Cross, Diamond
  MessageGradient = 229,
  MessageOutline = 257,
  MessageHexagon = 276,
  MessageDonut = 385,
  MessageArrow = 54,
};
}  // namespace

// ---------------------------------------------------------------------------
// TCustomLineSeries

TCustomLineSeries::TCustomLineSeries(TComponent* AOwner) : TChartSeries(AOwner) {}

void TCustomLineSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("ClickableLine", &TCustomLineSeries::ClickableLine, &TCustomLineSeries::SetClickableLine).Default(true);
  Props.Add("ClickTolerance", &TCustomLineSeries::ClickTolerance, &TCustomLineSeries::SetClickTolerance).Default(0);
}

// A source of another class still goes to the base, which takes over what it can; only the click
// settings need a source of this family.
void TCustomLineSeries::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCustomLineSeries*>(Source)) {
    FClickableLine = S->FClickableLine;
    FClickTolerance = S->FClickTolerance;
  }
  TChartSeries::Assign(Source);
}

// ---------------------------------------------------------------------------
// TSeriesPointerItems

TSeriesPointerItems::~TSeriesPointerItems() = default;

// Makes the pointer of one point on first use. Asking for index 4 in an empty list grows it to
// five slots, and slots 0 to 3 stay empty, meaning that those points use the shared pointer. Code
// that just wants to look should call ItemOrSelf, which makes nothing.
TSeriesPointer* TSeriesPointerItems::Get(Integer Index) {
  if (Index < 0) TeeListIndexError(Index);
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  auto& Item = FItems[size_t(Index)];
  if (!Item) {
    Item = std::make_unique<TSeriesPointer>(ParentSeries());
    // The new item starts with the looks of the shared pointer, which is this object itself.
    Item->Assign(this);
  }
  return Item.get();
}

// Reads without creating: a missing or empty slot, or a negative index, answers the shared
// pointer. The const_cast is needed because callers get a pointer they may change.
TSeriesPointer* TSeriesPointerItems::ItemOrSelf(Integer Index) const {
  if (Index >= 0 && Index < Count() && FItems[size_t(Index)]) return FItems[size_t(Index)].get();
  return const_cast<TSeriesPointerItems*>(this);
}

// Takes ownership of Value. A null Value empties the slot but keeps it, so the pointers after it
// stay with their points; a null beyond the list changes nothing.
void TSeriesPointerItems::Put(Integer Index, std::unique_ptr<TSeriesPointer> Value) {
  if (Value) {
    if (Index < 0) TeeListIndexError(Index);
    if (Index >= Count()) FItems.resize(size_t(Index) + 1);
    FItems[size_t(Index)] = std::move(Value);
  } else if (Index >= 0 && Index < Count()) {
    FItems[size_t(Index)].reset();
  }
  Repaint();
}

void TSeriesPointerItems::Clear() {
  FItems.clear();
  Repaint();
}

// Closes the gap, so later pointers move down with their points. The list may be shorter than the
// series, hence an index past its end is ignored.
void TSeriesPointerItems::Delete(Integer Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TSeriesPointerItems::Swap(Integer A, Integer B) {
  if (A >= 0 && B >= 0 && A < Count() && B < Count()) std::swap(FItems[size_t(A)], FItems[size_t(B)]);
}

// ---------------------------------------------------------------------------
// TCustomSeries

TCustomSeries::TCustomSeries(TComponent* AOwner)
    : TCustomLineSeries(AOwner), FPointer(std::make_unique<TSeriesPointerItems>(this)) {}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("InflateMargins", &TCustomSeries::InflateMargins, &TCustomSeries::SetInflateMargins).Default(true);
  Props.Add("PointerBehind", &TCustomSeries::PointerBehind, &TCustomSeries::SetPointerBehind).Default(false);
}

// Copies the settings; the series keeps its own pointer object, and the caller keeps Value.
void TCustomSeries::SetPointer(TSeriesPointer* Value) { FPointer->Assign(Value); }

void TCustomSeries::SetParentChart(TCustomAxisPanel* Value) {
  TCustomLineSeries::SetParentChart(Value);
  if (FPointer) FPointer->SetParentChart(Value);
}

// Widens a pair of margins by the room the pointers need. With individual pointers the horizontal
// case looks at the two end points alone: the first sets A and the last sets B. In the other cases
// the shared pointer sets both.
void TCustomSeries::inflatePointerMargins(bool Horizontal, Integer& A, Integer& B) {
  if (!FInflateMargins) return;
  auto widen = [&](TSeriesPointer* P, Integer& First, Integer& Second) {
    if (Horizontal)
      P->CalcHorizMargins(First, Second);
    else
      P->CalcVerticalMargins(First, Second);
  };
  if (Horizontal && Count() > 0 && FPointer->Count() > 0) {
    Integer Unused = 0;
    widen(FPointer->ItemOrSelf(0), A, Unused);
    // Cleared again so that the first pointer's right side does not feed into the measuring of the
    // last one.
    Unused = 0;
    widen(FPointer->ItemOrSelf(Count() - 1), Unused, B);
  } else {
    widen(FPointer.get(), A, B);
  }
}

void TCustomSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) {
  TCustomLineSeries::CalcHorizMargins(LeftMargin, RightMargin);
  inflatePointerMargins(true, LeftMargin, RightMargin);
}

void TCustomSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) {
  TCustomLineSeries::CalcVerticalMargins(TopMargin, BottomMargin);
  inflatePointerMargins(false, TopMargin, BottomMargin);
}

void TCustomSeries::AssignVisualFormat(TChartSeries* Source) {
  if (auto* S = dynamic_cast<TCustomSeries*>(Source)) {
    FInflateMargins = S->FInflateMargins;
    FPointer->Assign(S->FPointer.get());
    FPointerBehind = S->FPointerBehind;
  }
  TCustomLineSeries::AssignVisualFormat(Source);
}

// A handler has the last word on the style; otherwise it comes from the point's own pointer or,
// failing that, the shared one.
TSeriesPointerStyle TCustomSeries::GetPointerStyle(Integer ValueIndex) {
  return OnGetPointerStyle ? OnGetPointerStyle(this, ValueIndex) : FPointer->ItemOrSelf(ValueIndex)->Style();
}

bool TCustomSeries::ClickedPointer(Integer ValueIndex, Integer X, Integer Y, Integer PX, Integer PY) {
  // a hidden pointer is no target, whatever lies at its place
  if (!FPointer->Visible() || GetPointerStyle(ValueIndex) == psNothing) return false;
  // Preparation comes before CalcSizes, so the sizes measured are those the pointer has for this
  // very point.
  PreparePointer(ValueIndex);
  Integer H = 0, V = 0;
  FPointer->CalcSizes(H, V);
  const Integer Tolerance = ClickTolerance();
  // The limit itself is outside: with H 4 and no tolerance, a distance of 3 pixels hits and 4
  // misses.
  if (std::abs(X - PX) >= Tolerance + H || std::abs(Y - PY) >= Tolerance + V) return false;
  IClickedPart = scpPointer;
  return true;
}

bool TCustomSeries::HasClickEvents() {
  return TCustomLineSeries::HasClickEvents() || (FPointer->Visible() && bool(OnClickPointer));
}

void TCustomSeries::DoSeriesClick(Integer ValueIndex, bool PointerClicked, TMouseButton Button, TShiftState Shift,
                                  Integer X, Integer Y) {
  TCustomLineSeries::DoSeriesClick(ValueIndex, PointerClicked, Button, Shift, X, Y);
  // The base runs first, so its click handling can set CancelMouse and thereby keep OnClickPointer
  // from being raised.
  if (PointerClicked && !(FParent && FParent->CancelMouse) && OnClickPointer) OnClickPointer(this, ValueIndex, X, Y);
}

// Draws one pointer at its pixel. A brush colour of its own wins over AColor, except when it is
// clDefault or the brush is clear.
void TCustomSeries::DrawValuePointer(Integer X, Integer Y, TColor AColor, Integer ValueIndex) {
  TSeriesPointer* P = FPointer->ItemOrSelf(ValueIndex);
  if (!P->Visible()) return;
  TColor Color = AColor;
  if (P->Brush()->Color() != clDefault && P->Brush()->Style() != bsClear) Color = P->Brush()->Color();
  // the style first: OnGetPointerStyle may change the pointer it prepares
  const TSeriesPointerStyle Style = GetPointerStyle(ValueIndex);
  TCanvas3D* Canvas = FParent->Canvas();
  P->PrepareCanvas(Canvas, Color);
  // The hover pen has to follow PrepareCanvas, which would otherwise put the pointer's normal pen
  // back.
  if (PointerHoverEnabled() && pointerHovered(ValueIndex)) {
    TTeePen* Pen = FPointer->Selected()->Hover()->Pen();
    Canvas->AssignVisiblePenColor(Pen, Pen->Color());
  }
  P->Draw(X, Y, Color, Style);
}

bool TCustomSeries::HoverEnabled() { return TCustomLineSeries::HoverEnabled() || PointerHoverEnabled(); }

bool TCustomSeries::PointerHoverEnabled() {
  // as the series' own: a selection not made yet asks for no hover
  return (!FParent || FParent->Hover()->Visible()) && FPointer->HasSelected() &&
         FPointer->Selected()->Hover()->Visible();
}

Integer TCustomSeries::HoveredPointerIndex() {
  // the clicked part first: the pointer's selection is made on first use
  return IClickedPart == scpPointer && PointerHoverEnabled() ? FPointer->Selected()->HoverIndex() : -1;
}

// Puts the hover pen on the canvas when the segment at ValueIndex is to be highlighted, and
// answers whether it did. With heCurrent it is the segment under the mouse; without it, the
// neighbours of the hovered point, so point 5 lights segment 5 under heNext and segment 4 under
// hePrevious.
bool TCustomSeries::GetHoverPen(Integer ValueIndex) {
  // the pen is the series' hover pen: its own hover must be on
  if (!TCustomLineSeries::HoverEnabled()) return false;
  Integer I = ValueIndex;
  // An inverted axis reverses the drawing order, so the index is moved by one to name the same
  // segment as the hover index does.
  if ((YMandatory ? GetHorizAxis() : GetVertAxis())->Inverted()) I += YMandatory ? 1 : -1;
  const Integer PointerIndex = HoveredPointerIndex();
  bool Hovered;
  if (HoverElement.Contains(heCurrent)) {
    Hovered = PointerIndex == -1 && I != -1 && HoverSegmentIndex() == I;
  } else {
    const Integer Index = IClickedPart == scpPointer ? PointerIndex : Selected()->HoverIndex();
    Hovered = (PointerIndex != -1 || HoverMarkIndex() != -1) &&
              ((HoverElement.Contains(heNext) && Index == I) || (HoverElement.Contains(hePrevious) && Index == I + 1));
  }
  if (!Hovered) return false;
  TTeePen* Pen = Selected()->Hover()->Pen();
  FParent->Canvas()->AssignVisiblePenColor(Pen, Pen->Color());
  return true;
}

// Tells whether a pointer is drawn highlighted. While segment 3 is hovered, heNext lights pointer
// 4 and hePrevious pointer 3. With no hovered segment, heCurrent lights the hovered pointer
// itself, and heJoin also the one whose mark is hovered.
bool TCustomSeries::pointerHovered(Integer ValueIndex) {
  const Integer Segment = HoverSegmentIndex();
  if (Segment != -1)
    return (HoverElement.Contains(heNext) && ValueIndex == Segment + 1) ||
           (HoverElement.Contains(hePrevious) && Segment == ValueIndex);
  if (!HoverElement.Contains(heCurrent)) return false;
  return ValueIndex == HoveredPointerIndex() || (HoverElement.Contains(heJoin) && HoverMarkIndex() == ValueIndex);
}

// ---------------------------------------------------------------------------
// TCustomStackSeries

TCustomStackSeries::TCustomStackSeries(TComponent* AOwner)
    : TCustomSeries(AOwner),
      FAreaBrush(std::make_unique<TTeeBrush>(TNotifyEvent(this, &TCustomStackSeries::AttributeChanged))),
      FAreaLinesPen(std::make_unique<TTeePen>(TNotifyEvent(this, &TCustomStackSeries::AttributeChanged))) {
  HoverElement = {heCurrent};
  FAreaBrush->InitColor(clGray);
  FAreaBrush->SetBackColor(clDefault);
  Brush()->SetBackColor(clDefault);
}

TCustomStackSeries::~TCustomStackSeries() = default;

// The raw copy must go before the base marks this series as being destroyed, because after that
// FreeSmoothSeries merely forgets its pointer.
void TCustomStackSeries::BeforeDestruction() {
  FreeSmoothSeries();
  TCustomSeries::BeforeDestruction();
}

void TCustomStackSeries::DescribeProperties(TPropertyTable& Props) {
  using S = TCustomStackSeries;
  Props.Add("ColorEachLine", &S::ColorEachLine, &S::SetColorEachLine).Default(true);
  Props.Add("Dark3D", &S::Dark3D, &S::SetDark3D).Default(true);
  Props.Add("Gradient", &S::Gradient, &S::SetGradient);
  Props.Add("DrawStyle", &S::DrawStyle, &S::SetDrawStyle).Default(dsSegments);
  Props.Add("InvertedStairs", &S::InvertedStairs, &S::SetInvertedStairs).Default(false);
  Props.Add("LineHeight", &S::LineHeight, &S::SetLineHeight).Default(0);
  Props.Add("Stacked", &S::Stacked, &S::SetStacked).Default(cssNone);
  Props.Add("Stairs", &S::Stairs, &S::SetStairs).Default(false);
  Props.Add("Emboss", &S::Emboss, &S::SetEmboss).Stored(&S::hasEmboss);
  Props.Add("OutLine", &S::OutLine, &S::SetOutLine).Stored(&S::hasOutLine);
  Props.Add("Shadow", &S::Shadow, &S::SetShadow).Stored(&S::hasShadow);
}

// Made on first use, so calling this just to look already creates a shadow. Code that must not do
// so tests the field, as widenLineMargins does with FOutLine.
TTeeShadow* TCustomStackSeries::Shadow() {
  if (!FShadow) FShadow = std::make_unique<TTeeShadow>(TNotifyEvent(this, &TCustomStackSeries::AttributeChanged));
  return FShadow.get();
}

void TCustomStackSeries::SetShadow(TTeeShadow* Value) { TeeAssignPart(FShadow, Value, [this] { return Shadow(); }); }

TTeeEmboss* TCustomStackSeries::Emboss() {
  if (!FEmboss) FEmboss = std::make_unique<TTeeEmboss>(TNotifyEvent(this, &TCustomStackSeries::AttributeChanged));
  return FEmboss.get();
}

void TCustomStackSeries::SetEmboss(TTeeEmboss* Value) { TeeAssignPart(FEmboss, Value, [this] { return Emboss(); }); }

TTeeHiddenPen* TCustomStackSeries::OutLine() {
  if (!FOutLine) FOutLine = std::make_unique<TTeeHiddenPen>(TNotifyEvent(this, &TCustomStackSeries::AttributeChanged));
  return FOutLine.get();
}

// A null Value removes the outline altogether and does not just hide it; the next call of OutLine
// makes a fresh one.
void TCustomStackSeries::SetOutLine(TTeePen* Value) {
  if (!Value)
    FOutLine.reset();
  else
    OutLine()->Assign(Value);
  Repaint();
}

void TCustomStackSeries::Assign(TPersistent* Source) {
  if (auto* S = asStack(dynamic_cast<TChartSeries*>(Source))) {
    SetClickableLine(S->ClickableLine());
    SetClickTolerance(S->ClickTolerance());
    FDrawStyle = S->FDrawStyle;
    // Written to the field, not through SetStacked, which would also change the stacking of other
    // series in the chart.
    FStacked = S->FStacked;
  }
  TCustomSeries::Assign(Source);
}

void TCustomStackSeries::AssignVisualFormat(TChartSeries* Source) {
  if (auto* S = asStack(Source)) {
    FAreaColor = S->FAreaColor;
    FColorEachLine = S->FColorEachLine;
    FDark3D = S->FDark3D;
    FDrawArea = S->FDrawArea;
    FDrawLine = S->FDrawLine;
    FInvertedStairs = S->FInvertedStairs;
    FLineHeight = S->FLineHeight;
    FStairs = S->FStairs;
    // The source's optional parts are read from its fields, where null means none. Asking its
    // getters would create the parts in the source.
    TeeAssignPart(FOutLine, S->FOutLine.get(), [this] { return OutLine(); });
    TeeAssignPart(FEmboss, S->FEmboss.get(), [this] { return Emboss(); });
    TeeAssignPart(FShadow, S->FShadow.get(), [this] { return Shadow(); });
    FAreaBrush->Assign(S->FAreaBrush.get());
    FAreaLinesPen->Assign(S->FAreaLinesPen.get());
  }
  TCustomSeries::AssignVisualFormat(Source);
}

void TCustomStackSeries::SetAreaChartBrush(TTeeBrush* Value) { FAreaBrush->Assign(Value); }

TBrushStyle TCustomStackSeries::AreaBrush() const { return FAreaBrush->Style(); }

void TCustomStackSeries::SetAreaBrush(TBrushStyle Value) {
  if (FAreaBrush->Style() != Value) FAreaBrush->SetStyle(Value);
}

void TCustomStackSeries::SetAreaLinesPen(TTeePen* Value) { FAreaLinesPen->Assign(Value); }

TTeeGradient* TCustomStackSeries::GetGradient() const { return Brush()->Gradient(); }

void TCustomStackSeries::SetGradient(TTeeGradient* Value) { GetGradient()->Assign(Value); }

// FPassColor comes first when set, then a fixed area colour, and last the colour the caller
// passed.
TColor TCustomStackSeries::AreaColorFor(TColor AColor) const {
  if (FPassColor != clNone) return FPassColor;
  return FAreaColor != clDefault ? FAreaColor : AColor;
}

void TCustomStackSeries::ResetBrush() {
  Brush()->SetStyle(bsSolid);
  Brush()->SetColor(clDefault);
  Brush()->SetBackColor(clDefault);
  Repaint();
}

TBrushStyle TCustomStackSeries::LineBrush() const { return Brush()->Style(); }

void TCustomStackSeries::SetLineBrush(TBrushStyle Value) {
  if (Brush()->Style() != Value) Brush()->SetStyle(Value);
}

void TCustomStackSeries::SetDrawStyle(TCustomSeriesDrawStyle Value) {
  if (FDrawStyle == Value) return;
  FDrawStyle = Value;
  Repaint();
}

// Stacking is a matter for the whole group, so the new mode is also given to other series of the
// chart whose class this one equals or descends from. Their fields are set directly, since going
// through the setter would send each of them round the chart again.
void TCustomStackSeries::SetStacked(TCustomSeriesStack Value) {
  if (FStacked == Value) return;
  FStacked = Value;
  if (FParent)
    for (TChartSeries* S : *FParent->SeriesList())
      if (TCustomStackSeries* Other = asStack(S); Other && Other != this && InheritsFrom(Other->ClassType()))
        Other->FStacked = Value;
  Repaint();
}

// ---------------------------------------------------------------------------
// stacking

bool TCustomStackSeries::IsStackPartner(TChartSeries* Other) const { return SameClass(Other); }

// Without All, adds up the signed values of the partners listed before this series, which is where
// this one starts. With All, adds the absolute values of every partner, this series included, as
// the base for percentages. For 3, -2, 5 the third series gets 1 without All and 10 with it.
double TCustomStackSeries::StackSum(Integer ValueIndex, bool All) const {
  double Result = 0;
  if (!FParent) return Result;
  for (TChartSeries* S : *FParent->SeriesList()) {
    // Tested before the skips below, so the sum also ends here when this series is itself
    // inactive.
    if (!All && S == this) break;
    // A partner with fewer points has nothing at this index and adds nothing.
    if (!S->Active() || !IsStackPartner(S) || S->Count() <= ValueIndex) continue;
    const double V = S->GetOriginValue(ValueIndex);
    Result += All ? std::abs(V) : V;
  }
  return Result;
}

// Gives the pixel of Value placed on top of the partners before it. In cssStack the pixel is held
// to the axis end. Otherwise the sum becomes a percentage: 2 on top of 3 with a total of 10 lands
// at 50. A total of 0 gives the axis end, which avoids the division.
Integer TCustomStackSeries::StackedPosition(Integer ValueIndex, double Value) {
  TChartAxis* Axis = valueAxis();
  const double V = Value + StackSum(ValueIndex, false);
  if (FStacked == cssStack) return std::min(Axis->IEndPos, CalcPosValue(V));
  const double Total = StackSum(ValueIndex, true);
  return Total != 0 ? CalcPosValue(V * 100 / Total) : Axis->IEndPos;
}

Integer TCustomStackSeries::GetOriginPos(Integer ValueIndex) {
  // A value of 0 in the stack is the top of the series beneath, which is where this one begins.
  if (isStacked()) return StackedPosition(ValueIndex, 0);
  TChartAxis* Axis = valueAxis();
  // Pixels grow downwards, so the bottom of a vertical axis is IEndPos, and on an inverted axis
  // the origin moves to the other end.
  if (YMandatory) return Axis->Inverted() ? Axis->IStartPos : Axis->IEndPos;
  return Axis->Inverted() ? Axis->IEndPos : Axis->IStartPos;
}

// Only the coordinate that holds the values is stacked. For a vertical series X is plain and Y is
// stacked, and CalcYPos does the reverse of this.
Integer TCustomStackSeries::CalcXPos(Integer ValueIndex) {
  if (!YMandatory && isStacked()) return StackedPosition(ValueIndex, XValue(ValueIndex));
  return TCustomSeries::CalcXPos(ValueIndex);
}

Integer TCustomStackSeries::CalcYPos(Integer ValueIndex) {
  if (YMandatory && isStacked()) return StackedPosition(ValueIndex, YValue(ValueIndex));
  return TCustomSeries::CalcYPos(ValueIndex);
}

// Finds the pixel of the line between two points at position Value. Between (0, 10) and (10, 20),
// position 4 gives 20 + (-6) * (-10) / (-10) = 14.
Integer TCustomStackSeries::InterpolatedPosition(double Value, Integer Index1, Integer Index2) {
  TChartValueList* L = NotMandatoryValueList();
  TChartValueList* M = MandatoryValueList();
  const double L1 = L->GetValue(Index1), L2 = L->GetValue(Index2);
  // Two points at one position have no slope; the second one's pixel is taken, which avoids a
  // division by zero.
  if (L1 == L2) return YMandatory ? CalcYPos(Index2) : CalcXPos(Index2);
  const double M1 = M->GetValue(Index1), M2 = M->GetValue(Index2);
  const double D = L1 - L2;
  double V;
  // On a logarithmic axis a straight screen line is linear in the logarithms: halfway between 10
  // and 1000 lies 100. A value of 0 or less has no logarithm, so the result is then 0.
  if (valueAxis()->Logarithmic())
    V = M1 > 0 && M2 > 0 ? std::exp(std::log(M2) + (Value - L2) * (std::log(M1) - std::log(M2)) / D) : 0;
  else
    V = M2 + (Value - L2) * (M1 - M2) / D;
  return CalcPosValue(V);
}

void TCustomStackSeries::CalcZOrder() {
  if (FStacked == cssNone || !FParent) return TCustomSeries::CalcZOrder();
  // Stacked series take the chart's present highest depth position instead of being given one by
  // the base.
  IZOrder = FParent->MaxZOrder();
}

// ---------------------------------------------------------------------------
// extremes

double TCustomStackSeries::MinMaxMandatory(bool IsMin) const {
  // Searches just the points that ShouldDrawPoint accepts. Found lets the first of them set the
  // result whatever its sign, as a start at 0 would hide an all-negative minimum or maximum's true
  // value; with no such point the answer is 0.
  TChartValueList* List = MandatoryValueList();
  auto* Self = const_cast<TCustomStackSeries*>(this);
  bool Found = false;
  double Result = 0;
  for (Integer I = 0; I < Count(); ++I) {
    if (!Self->ShouldDrawPoint(I)) continue;
    const double V = List->GetValue(I);
    if (!Found || (IsMin ? V < Result : V > Result)) Result = V;
    Found = true;
  }
  return Result;
}

namespace {
// M widened by Combine over every point's stacked value.
template <class Combine>
double overStacked(const TCustomStackSeries* S, double M, Combine Fold) {
  TChartValueList* List = S->MandatoryValueList();
  // M starts as the extreme of the series' own values, so the result spans both these and the
  // stacked ones: a value of 5 on top of 10 raises a maximum of 5 to 15.
  for (Integer I = 0; I < S->Count(); ++I) M = Fold(M, S->StackSum(I, false) + List->GetValue(I));
  return M;
}
}  // namespace

double TCustomStackSeries::MaxYValue() const {
  if (!YMandatory) return TCustomSeries::MaxYValue();
  if (FStacked == cssStack100) return 100;
  const double M = MinMaxMandatory(false);
  if (FStacked != cssStack) return M;
  return overStacked(this, M, [](double A, double B) { return std::max(A, B); });
}

double TCustomStackSeries::MinYValue() const {
  if (!YMandatory) return TCustomSeries::MinYValue();
  if (FStacked == cssStack100) {
    // The minimum starts at 0, so only negative sums lower it. With 4 below and -6 here the total
    // is 10 and the sum -2, which gives -20 percent.
    double M = 0;
    for (Integer I = 0; I < Count(); ++I)
      if (const double Total = StackSum(I, true); Total != 0)
        M = std::min(M, (StackSum(I, false) + YValues()->GetValue(I)) * 100 / Total);
    return M;
  }
  const double M = MinMaxMandatory(true);
  if (FStacked != cssStack) return M;
  return overStacked(this, M, [](double A, double B) { return std::min(A, B); });
}

double TCustomStackSeries::MaxXValue() const {
  if (YMandatory) return TCustomSeries::MaxXValue();
  if (FStacked == cssStack100) return 100;
  const double M = MinMaxMandatory(false);
  if (FStacked != cssStack) return M;
  return overStacked(this, M, [](double A, double B) { return std::max(A, B); });
}

double TCustomStackSeries::MinXValue() const {
  if (YMandatory) return TCustomSeries::MinXValue();
  if (FStacked == cssStack100) return 0;
  return MinMaxMandatory(true);
}

// ---------------------------------------------------------------------------
// points and visible range

void TCustomStackSeries::Clear() {
  TCustomSeries::Clear();
  // Tells startSmoothing that its raw copy is out of date, so the next drawing copies the points
  // again.
  IDirty = true;
}

// The smoothing function clears the series each time it fills it: that is
// no new raw data, and must not make the next drawing copy the smoothed
// points over the raw ones.
void TCustomStackSeries::ReloadFromSource(TChartSeries* Source) {
  const bool WasDirty = IDirty;
  TCustomSeries::ReloadFromSource(Source);
  // The flag goes back to its earlier value only when the smoothing copy was the source; a reload
  // from elsewhere brings new raw data and leaves it set by Clear.
  if (Source && Source == FSmoothSeries) IDirty = WasDirty;
}

void TCustomStackSeries::Delete(Integer ValueIndex) {
  TCustomSeries::Delete(ValueIndex);
  // Individual pointers are kept by index, so the one of the deleted point must go too, or the
  // later ones would belong to the wrong points.
  Pointer()->Delete(ValueIndex);
}

void TCustomStackSeries::SwapValueIndex(Integer A, Integer B) {
  TCustomSeries::SwapValueIndex(A, B);
  Pointer()->Swap(A, B);
}

bool TCustomStackSeries::IsValueInChartRect(Integer ValueIndex) {
  if (!FParent) return false;
  // The rectangle has the pointer's size, so a point whose centre is outside still counts while
  // part of its pointer reaches into the chart.
  const TRect R =
      TeeRectFromCenter(CalcXPos(ValueIndex), CalcYPos(ValueIndex), Pointer()->HorizSize(), Pointer()->VertSize());
  TRect Dest;
  return TeeIntersectRect(Dest, R, FParent->ChartRect);
}

bool TCustomStackSeries::IsHoverElement(Integer ValueIndex) {
  if (TCustomSeries::IsHoverElement(ValueIndex)) return true;
  // With heJoin a hovered pointer highlights its point as well. The test for -1 is needed because
  // HoveredPointerIndex answers -1 when there is none.
  return HoverElement.Contains(heCurrent) && HoverElement.Contains(heJoin) && ValueIndex != -1 &&
         ValueIndex == HoveredPointerIndex();
}

// Widens the base's range and never narrows it. Neighbours whose pointer reaches into the chart
// are added first, then points sharing the position of the end point, so a vertical run is not cut
// in two: with positions 1, 2, 2, 3 and Last 1, Last becomes 2.
void TCustomStackSeries::CalcFirstLastVisibleIndex() {
  TCustomSeries::CalcFirstLastVisibleIndex();
  Integer First = FirstValueIndex(), Last = LastValueIndex();
  TChartValueList* Position = NotMandatoryValueList();
  while (Last < Count() - 1 && IsValueInChartRect(Last + 1)) ++Last;
  while (Last >= 0 && Last < Count() - 1 && Position->GetValue(Last) == Position->GetValue(Last + 1)) ++Last;
  while (First > 0 && IsValueInChartRect(First - 1)) --First;
  while (First >= 1 && Position->GetValue(First) == Position->GetValue(First - 1)) --First;
  SetVisibleRange(First, Last);
}

// ---------------------------------------------------------------------------
// click test

bool TCustomStackSeries::segmentClicked(TPoint Click, TPoint P) {
  const Integer Tolerance = ClickTolerance();
  if (FParent->View3D()) {
    const Integer DX = FParent->SeriesWidth3D(), DY = FParent->SeriesHeight3D();
    // In 3D the segment is a ribbon: both ends are repeated at the far depth, with DY subtracted
    // because pixels grow downwards. ClickTolerance has no effect on this test.
    const TPoint Face[] = {P, TPoint{P.X + DX, P.Y - DY}, TPoint{OldX + DX, OldY - DY}, TPoint{OldX, OldY}};
    return TeePointInPolygon(Click, Face);
  }
  if (!FStairs) return TeePointInLine(Click, P.X, P.Y, OldX, OldY, Tolerance);
  // A stair has two strokes meeting in a corner. From (0, 0) to (10, 5) the corner is (10, 0), or
  // (0, 5) when inverted, where the vertical stroke comes first.
  const TPoint Corner = FInvertedStairs ? TPoint{OldX, P.Y} : TPoint{P.X, OldY};
  return TeePointInLine(Click, OldX, OldY, Corner.X, Corner.Y, Tolerance) ||
         TeePointInLine(Click, Corner.X, Corner.Y, P.X, P.Y, Tolerance);
}

// Tests the four-cornered area between the segment and the origin line, using the previous point
// and the previous origin left by Clicked.
bool TCustomStackSeries::areaClicked(TPoint Click, TPoint P) {
  const TPoint Q{OldX, OldY};
  const Integer Origin = BottomPos, OldOrigin = OldBottomPos;
  std::vector<TPoint> Face;
  if (YMandatory) {
    // A stair has a flat top, so both upper corners take one height: that of the previous point,
    // or of P when inverted. The lower corners follow the same choice, because the origin may
    // itself be stepped in a stack.
    const Integer TopQ = FStairs && FInvertedStairs ? P.Y : Q.Y;
    const Integer TopP = FStairs && !FInvertedStairs ? Q.Y : P.Y;
    const Integer BottomP = FStairs && !FInvertedStairs ? OldOrigin : Origin;
    const Integer BottomQ = FStairs && FInvertedStairs ? Origin : OldOrigin;
    Face = {{Q.X, TopQ}, {P.X, TopP}, {P.X, BottomP}, {Q.X, BottomQ}};
  } else {
    // The same flattening for horizontal series, with X in the part of Y.
    const TPoint First = FStairs && FInvertedStairs ? TPoint{P.X, Q.Y} : Q;
    const TPoint Second = FStairs && !FInvertedStairs ? TPoint{Q.X, P.Y} : P;
    Face = {First, Second, {Origin, P.Y}, {OldOrigin, Q.Y}};
  }
  return TeePointInPolygon(Click, Face);
}

// Walks the visible points in drawing order and answers the first one hit. Each step leaves its
// point and origin in OldX, OldY and OldBottomPos for the segment test of the next step, so points
// cannot be tested out of order.
Integer TCustomStackSeries::Clicked(Integer X, Integer Y) {
  if (!FParent || !GetHorizAxis() || !GetVertAxis()) return -1;
  // the screen point on the series' own plane, at its depth
  FParent->Canvas()->Calculate2DPosition(X, Y, StartZ);
  TChartAxis* Horiz = GetHorizAxis();
  TChartAxis* Vert = GetVertAxis();
  if (X < Horiz->IStartPos || X > Horiz->IEndPos || Y < Vert->IStartPos || Y > Vert->IEndPos) return -1;
  // The base's own hit, if any, takes precedence over the points and segments tested here.
  if (const Integer Base = TCustomSeries::Clicked(X, Y); Base != -1) return Base;
  const Integer First = FirstValueIndex(), Last = LastValueIndex();
  if (First < 0 || Last < 0) return -1;
  // One point more at the start, because the line into the first visible point begins at the one
  // before it.
  const Integer Start = ClickableLine() ? std::max(0, First - 1) : First;
  const bool Inverted = (YMandatory ? Horiz : Vert)->Inverted();
  const TPoint Click{X, Y};
  // Stays false for the first point tested, as OldX and OldY then still hold values from some
  // earlier use.
  bool Second = false;
  auto test = [&](Integer I) {
    Integer Result = -1;
    // Forgets a pointer hovered before, so that the hover index is set just when the test below
    // hits a pointer.
    if (HasSelected()) Pointer()->Selected()->SetHoverIndex(-1);
    if (I >= Count()) return Result;
    const TPoint P{CalcXPos(I), CalcYPos(I)};
    BottomPos = GetOriginPos(I);
    // The pointer is tested before the segment since it lies over the line's end; an exact pixel
    // match counts even when the line is not clickable.
    if (Pointer()->Visible() && ClickedPointer(I, P.X, P.Y, X, Y)) {
      Pointer()->Selected()->SetHoverIndex(I);
      Result = I;
    } else if (P.X == X && P.Y == Y) {
      IClickedPart = scpSegment;
      Result = I;
    } else if (Second && ClickableLine() && (segmentClicked(Click, P) || (FDrawArea && areaClicked(Click, P)))) {
      IClickedPart = scpSegment;
      // the segment belongs to the point it starts from in drawing order
      Result = Inverted ? I + 1 : I - 1;
    }
    // Stored after the tests, which still need the previous point.
    OldX = P.X;
    OldY = P.Y;
    OldBottomPos = BottomPos;
    Second = true;
    return Result;
  };
  if (!Inverted) {
    for (Integer I = Start; I <= Last; ++I)
      if (const Integer R = test(I); R != -1) return R;
  } else {
    // On an inverted axis the points are drawn from the last to the first, and the test follows
    // the same way.
    for (Integer I = Last; I >= Start; --I)
      if (const Integer R = test(I); R != -1) return R;
  }
  return -1;
}

void TCustomStackSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) {
  Marks()->ZPosition = StartZ;
  // Horizontal series are left out; THorizLineSeries moves its marks sideways by itself before it
  // calls this.
  if (YMandatory) Marks()->ApplyArrowLength(APosition);
  TCustomSeries::DrawMark(ValueIndex, Text, APosition);
}

// ---------------------------------------------------------------------------
// margins

Integer TCustomStackSeries::MarksMargin() {
  TMarksCallout* Callout = Marks()->Callout();
  return Callout->Length() + Callout->Distance();
}

// Widens both margins by the room the strokes need. The line and the area each add theirs, so a
// series drawing both adds it twice, while the outline just raises a margin that is too small.
void TCustomStackSeries::widenLineMargins(Integer& A, Integer& B) {
  if (!InflateMargins()) return;
  auto widenByPen = [&] {
    TTeePen* P = Pen();
    Integer By = 0;
    // Stairs add the full pen width. Other lines add nothing at width 1, and at width 3 Round(1.5)
    // + 1 = 3.
    if (FStairs)
      By = P->Width();
    else if (P->Width() >= 2)
      By = Round(P->Width() * 0.5) + 1;
    A += By;
    B += By;
  };
  if (FDrawLine) widenByPen();
  // the outline pass strokes around the line: its pen would be cut at
  // the chart's edges
  if (FOutLine && FOutLine->Visible()) {
    A = std::max(A, FOutLine->Width());
    B = std::max(B, FOutLine->Width());
  }
  // the area's outline pen too
  if (FDrawArea && Pen()->Visible()) widenByPen();
}

void TCustomStackSeries::CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin) {
  TCustomSeries::CalcHorizMargins(LeftMargin, RightMargin);
  widenLineMargins(LeftMargin, RightMargin);
  // Marks stand beyond the value end of a point, which is the right side for a horizontal series
  // and the top for a vertical one.
  if (!YMandatory && HasMarks() && Marks()->Visible()) RightMargin = std::max(RightMargin, MarksMargin());
}

void TCustomStackSeries::CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin) {
  TCustomSeries::CalcVerticalMargins(TopMargin, BottomMargin);
  widenLineMargins(TopMargin, BottomMargin);
  if (YMandatory && HasMarks() && Marks()->Visible()) TopMargin = std::max(TopMargin, MarksMargin());
  // In 3D a line with height hangs below its points, so the bottom margin is raised to that
  // height, not increased by it.
  if (FLineHeight > 0 && !FDrawArea && InflateMargins() && FParent && FParent->View3D() && BottomMargin < FLineHeight)
    BottomMargin = FLineHeight;
}

// ---------------------------------------------------------------------------
// smoothing

void TCustomStackSeries::DoBeforeDrawChart() {
  TCustomSeries::DoBeforeDrawChart();
  PrepareSmoothing();
}

// Runs before each drawing and brings the points in line with FSmoothed. A series drawing neither
// line nor area has no curve to smooth and is left alone.
void TCustomStackSeries::PrepareSmoothing() {
  if (!FDrawArea && !FDrawLine) return;
  if (FSmoothed)
    startSmoothing();
  else if (FSmoothSeries && FSmoothSeries->Count() < Count())
    endSmoothing();
}

// Moves the raw points into the hidden FSmoothSeries and makes it the source of a smoothing
// function on this series. From then on this series holds the curve, and the copy is the one place
// where the raw points are kept.
void TCustomStackSeries::startSmoothing() {
  if (!FSmoothSeries) {
    FSmoothSeries = new TCustomStackSeries(this);
    FSmoothSeries->IInternalUse = true;
    FSmoothSeries->SetShowInEditor(false);
    FSmoothSeries->SetShowInLegend(false);
    // Sorting is switched off so that the curve's points stay in the order in which the function
    // adds them.
    NotMandatoryValueList()->SetOrder(loNone);
    if (!YMandatory) FSmoothSeries->SetHorizontalMandatory();
  }
  // This copy must come before SetFunction, whose fill replaces the points of this series. The
  // count is kept apart from the value array, so it is set along with it.
  if (FSmoothSeries->Count() == 0 || IDirty) {
    FSmoothSeries->XValues()->Value = XValues()->Value;
    FSmoothSeries->XValues()->SetCount(XValues()->Count());
    FSmoothSeries->YValues()->Value = YValues()->Value;
    FSmoothSeries->YValues()->SetCount(YValues()->Count());
  }
  // A function is in place and the raw points are unchanged, so the present curve still holds.
  if (FunctionType() && !IDirty) return;
  FSmoothFunction = new TSmoothingFunction(FParent);
  FSmoothFunction->SetInterpolate(true);
  FSmoothFunction->SetFactor(8);
  // Remembered before the sources are cleared, so that endSmoothing can attach it again.
  OldDataSource = DataSource();
  SetFunction(FSmoothFunction);
  DataSources()->Clear();
  AttachSource(FSmoothSeries);
  CheckDataSource();
  // the function's fills clear the series; the raw points are current
  IDirty = false;
}

// Takes the smoothing function away and brings the raw points back: from the earlier source when
// there was one, otherwise from the hidden copy.
void TCustomStackSeries::endSmoothing() {
  TSmoothingFunction* Function = FSmoothFunction;
  FSmoothFunction = nullptr;
  // The function is removed only if it is still the smoothing one; another function set in the
  // meantime stays.
  if (FunctionType() == Function) SetFunction(nullptr);
  DataSources()->Clear();
  if (OldDataSource) {
    AttachSource(OldDataSource);
    OldDataSource = nullptr;
    CheckDataSource();
  } else {
    restoreRawPoints();
  }
  // Must follow restoreRawPoints, which reads from the copy freed here.
  FreeSmoothSeries();
  RefreshSeries();
}

void TCustomStackSeries::restoreRawPoints() {
  TChartSeries* Raw = FSmoothSeries;
  XValues()->Value = Raw->XValues()->Value;
  XValues()->SetCount(Raw->Count());
  YValues()->Value = Raw->YValues()->Value;
  YValues()->SetCount(Raw->Count());
  // The arrays were filled directly, past the lists' own adding methods, so the lists have to be
  // told that their contents changed.
  XValues()->SetModified(true);
  YValues()->SetModified(true);
  // The points now belong to the series itself and come from no source.
  ManualData = true;
}

void TCustomStackSeries::FreeSmoothSeries() {
  if (!FSmoothSeries) return;
  TCustomStackSeries* Raw = FSmoothSeries;
  // Cleared first, so that anything Clear or Free sets off finds no smoothing series any more.
  FSmoothSeries = nullptr;
  // This series owns the copy as a component, so while either is being destroyed it must not be
  // freed a second time.
  if (ComponentState().Contains(csDestroying) || Raw->ComponentState().Contains(csDestroying)) return;
  Raw->Clear();
  Raw->Free();
}

// ---------------------------------------------------------------------------
// the concrete types

TLineSeries::TLineSeries(TComponent* AOwner) : TCustomStackSeries(AOwner) {
  FDrawLine = true;
  Pointer()->DefaultVisible = false;
  Pointer()->SetVisible(false);
}

void TLineSeries::DescribeProperties(TPropertyTable& Props) {
  Props.Add("LineBrush", &TLineSeries::LineBrush, &TLineSeries::SetLineBrush).Default(bsSolid);
}

void TLineSeries::Assign(TPersistent* Source) {
  TCustomStackSeries::Assign(Source);
  auto* S = dynamic_cast<TChartSeries*>(Source);
  // A source that is no line series, such as a point series, may have brought a visible pointer
  // along; a line taken from it starts without one.
  if (S && !S->InheritsFrom(ClassType()) && !Is<TLineSeries>(S)) Pointer()->Hide();
  // Set after the base has copied, as the source may draw an area or no line at all.
  SetDrawArea(false);
  FDrawLine = true;
}

void TLineSeries::CreateSubGallery(TAddSubChart AddSubChart) {
  TCustomStackSeries::CreateSubGallery(AddSubChart);
  // The order of these captions has to match cases 1 to 8 of ApplySubGalleryStyle, which knows a
  // style by its number alone.
  AddSubCharts(AddSubChart, {cmGalleryStairs, MessagePoints, MessageHeight, MessageHollow, cmGalleryColors, cmGalleryMarks,
                             cmGalleryNoBorder, MessageOutline});
}

void TLineSeries::ApplySubGalleryStyle(TChartSeries* Series, Integer Index) {
  auto* Line = dynamic_cast<TLineSeries*>(Series);
  if (!Line) return;
  switch (Index) {
    case 1: Line->SetStairs(true); break;
    case 2: Line->Pointer()->Show(); break;
    case 3: Line->SetLineHeight(5); break;
    case 4: Line->SetLineBrush(bsClear); break;
    case 5: Line->SetColorEachPoint(true); break;
    case 6: Line->Marks()->Show(); break;
    case 7: Line->Pen()->Hide(); break;
    case 8: Line->OutLine()->Show(); break;
    // Index 0, the plain style, ends here and changes nothing.
    default: break;
  }
}

THorizLineSeries::THorizLineSeries(TComponent* AOwner) : TLineSeries(AOwner) {
  SetHorizontalMandatory();
  CalcVisiblePoints = false;
  // Y is now the position and is kept ascending, while the X values stay in the order they were
  // added.
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
}

// Moves the mark from above the point to its side, away from the origin. With a length plus
// distance of 10 and a width of 40, a mark on the right moves its LeftTop by 10 + 20 = 30, and one
// on the left by -50 + 20 = -30.
void THorizLineSeries::DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& APosition) {
  const Integer Distance = Marks()->Callout()->Distance();
  // the callout's length and distance
  Integer L = TCustomStackSeries::MarksMargin();
  const bool LeftSide = APosition.ArrowFrom.X < GetOriginPos(ValueIndex);
  if (LeftSide) L = -L - APosition.Width;
  APosition.LeftTop.X += L + APosition.Width / 2;
  APosition.LeftTop.Y += APosition.Height / 2;
  APosition.ArrowTo.X += L;
  APosition.ArrowFrom.X += LeftSide ? -Distance : Distance;
  TCustomStackSeries::DrawMark(ValueIndex, Text, APosition);
}

TPointSeries::TPointSeries(TComponent* AOwner) : TCustomStackSeries(AOwner) {
  pointMode();
  Marks()->Callout()->SetLength(0);
  Marks()->Callout()->DefaultLength = 0;
}

// Sets what makes this a point series: visible pointers, no line, no area, and no clicks on a line
// that is not drawn. Used on creation and after each Assign.
void TPointSeries::pointMode() {
  Pointer()->SetVisible(true);
  SetDrawArea(false);
  FDrawLine = false;
  SetClickableLine(false);
}

// The default follows pointMode, which switches the property off, and so differs from the base's
// true.
void TPointSeries::DescribeProperties(TPropertyTable& Props) { Props.Override("ClickableLine").Default(false); }

void TPointSeries::Assign(TPersistent* Source) {
  TCustomStackSeries::Assign(Source);
  // Has to come after the base, which may have copied a hidden pointer or a drawn line from
  // another kind of series.
  pointMode();
}

void TPointSeries::SetColorEachPoint(bool Value) {
  TCustomStackSeries::SetColorEachPoint(Value);
  // DrawValuePointer prefers a pointer colour of its own to the point's colour, so a fixed one
  // would hide the colours of the single points.
  if (Value) Pointer()->SetColor(clDefault);
}

void TPointSeries::CreateSubGallery(TAddSubChart AddSubChart) {
  TCustomStackSeries::CreateSubGallery(AddSubChart);
  // These five captions are styles 1 to 5 of ApplySubGalleryStyle, and the ten added below are 6
  // to 15; both lists must change together.
  AddSubCharts(AddSubChart, {cmGalleryColors, cmGalleryMarks, MessageHollow, cmGalleryNoBorder, MessageGradient});
  if (HasPointerStyleGallery())
    AddSubCharts(AddSubChart, {MessagePoint2D, MessagePoint2D + 1, MessagePoint2D + 2, MessagePoint2D + 3,
                               MessagePoint2D + 4, MessagePoint2D + 5, MessagePoint2D + 6, MessageHexagon,
                               MessageDonut, MessageArrow});
}

void TPointSeries::ApplySubGalleryStyle(TChartSeries* Series, Integer Index) {
  auto* Points = dynamic_cast<TPointSeries*>(Series);
  if (!Points) return;
  TSeriesPointer* P = Points->Pointer();
  static constexpr TSeriesPointerStyle Styles[] = {psTriangle, psStar,    psCircle, psDownTriangle, psCross,
                                                   psDiamond,  psHexagon, psDonut,  psArrow};
  switch (Index) {
    case 1: Points->SetColorEachPoint(true); return;
    case 2: Points->Marks()->Show(); return;
    case 3: P->Brush()->SetStyle(bsClear); return;
    case 4: P->Pen()->Hide(); return;
    case 5: P->Brush()->Gradient()->SetVisible(true); return;
    default: break;
  }
  // Lets through 6 to 15 and so keeps Index - 7 within the nine entries of Styles once 6, the flat
  // pointer, is dealt with.
  if (!HasPointerStyleGallery() || Index < 6 || Index > 15) return;
  if (Index == 6) return P->SetDraw3D(false);
  // Index 7 is the triangle, the first entry, and 15 the arrow, the last.
  P->SetStyle(Styles[Index - 7]);
  if (P->Style() == psCircle) {
    P->SetHorizSize(8);
    P->SetVertSize(8);
  }
}

void TPointSeries::SetTransparency(TTeeTransparency Value) {
  TCustomStackSeries::SetTransparency(Value);
  // The pointers are what this series draws, so the transparency has to reach them too.
  Pointer()->SetTransparency(Value);
}
