/*
 * Keeps an axis's range, turns values into pixels and back, and chooses the step between labels.
 * Settings such as FMinimumValue are stored and copied, while working values such as IMinimum are
 * derived from them during layout. AdjustMaxMin fills the working range, InternalCalcPositions
 * finds the pixel ends, and recalcSizeCenter derives the scales from both, so it has to run again
 * after either changes. The mapping methods and CalcIncrement read these working values and rely
 * on that order.
 */
#include "chartlib/engine/axis.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/engine/axislabels.h"
#include "chartlib/engine/axisparts.h"
#include "chartlib/engine/axistitle.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/axissteps.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Below this the range counts as zero.
constexpr double ZeroRange = 1e-12;

using axis_detail::clampedRound;
using axis_detail::limitedRound;
using axis_detail::saturatedAdd;
using axis_detail::saturatedRound;
using axis_detail::scaledOffset;
using axis_detail::widerThanDoubles;

// (Max - Min) / Divisor, also where the difference overflows.
double spanOver(double Min, double Max, double Divisor) {
  // For -1.5e308 to 1.5e308 and a divisor of 10 the plain difference would be infinite; dividing
  // first gives 1.5e307 + 1.5e307 = 3e307.
  if (!widerThanDoubles(Min, Max)) return (Max - Min) / Divisor;
  return Max / Divisor - Min / Divisor;
}

}  // namespace

// The owner of the collection tells where an axis belongs: an axis as owner means sub-axes, which
// take over their master's chart, and a panel as owner is the chart itself. With no collection, or
// another kind of owner, the result is null and the axis lives without a chart.
TCustomAxisPanel* TChartAxis::chartOf(TCollection* Collection) {
  if (!Collection) return nullptr;
  TPersistent* Owner = Collection->Owner();
  if (auto* Master = dynamic_cast<TChartAxis*>(Owner)) return Master->FParentChart;
  return dynamic_cast<TCustomAxisPanel*>(Owner);
}

// The chart's first six axes stay out of the CustomAxes collection even though they are created
// with it: with five axes in the chart's list the new one gets null, with six it joins. This works
// because the base class is initialised before the new axis is added to that list.
TCollection* TChartAxis::joinedCollection(TCollection* Collection) {
  TCustomAxisPanel* Chart = chartOf(Collection);
  if (!Chart || (Collection == Chart->CustomAxes() && Chart->Axes()->Count() < 6)) return nullptr;
  return Collection;
}

TChartAxis::TChartAxis(TCollection* Collection)
    : TCollectionItem(joinedCollection(Collection)), FParentChart(chartOf(Collection)) {
  // Asks which collection was really joined, not which one was passed in; the two differ for the
  // chart's first six axes.
  FResizeChart = this->Collection() == nullptr;
  if (Collection) FMaster = dynamic_cast<TChartAxis*>(Collection->Owner());
  FAxisValuesFormat = ChartMessage(cmValuesFormat);
  const TNotifyEvent Changed(this, &TChartAxis::penChanged);
  FAxis = std::make_unique<TChartAxisPen>(Changed);
  FGrid = std::make_unique<TAxisGridPen>(Changed);
  FTicks = std::make_unique<TTicks>(Changed);
  FMinorTicks = std::make_unique<TTicks>(Changed);
  FTicksInner = std::make_unique<TTicks>(Changed);
  FMinorGrid = std::make_unique<TTeeHiddenPen>(Changed);
  FAxisItems = std::make_unique<TAxisItems>(this);
  FLabels = std::make_unique<TAxisLabels>(this);
  // Needs FParentChart, as the chart's FastCalc setting takes part in the choice.
  SetCalcPosFunctions();
  // A sub-axis is reached through its master, so it is neither entered in the chart's own axis
  // list nor themed here.
  if (FParentChart && !FMaster) {
    FParentChart->Axes()->Add(this);
    FParentChart->ApplyThemeToAxis(this);
  }
}

TChartAxis::TChartAxis(TCustomAxisPanel* Chart) : TChartAxis(Chart ? Chart->CustomAxes() : nullptr) {}

TChartAxis::~TChartAxis() {
  // Sub-axes run this same destructor and go first, while their master is still whole.
  FSubAxes.reset();
  if (!FParentChart) return;
  // The chart's series and axes hold plain pointers to this axis. They are cleared here, before
  // the memory goes, or they would dangle.
  for (Integer I = 0; I < FParentChart->SeriesCount(); ++I) {
    TChartSeries* S = FParentChart->GetSeries(I);
    if (S->CustomHorizAxis() == this) S->SetCustomHorizAxis(nullptr);
    if (S->CustomVertAxis() == this) S->SetCustomVertAxis(nullptr);
  }
  for (Integer I = 0; I < FParentChart->Axes()->Count(); ++I)
    if (FParentChart->Axes()->Items(I)->FPartnerAxis == this) FParentChart->Axes()->Items(I)->FPartnerAxis = nullptr;
  FParentChart->Axes()->Remove(this);
}

void TChartAxis::penChanged(TObject* Sender) {
  if (FParentChart) FParentChart->CanvasChanged(Sender);
}

// A default tells the writer which value it may leave out, so it has to equal what a new axis
// starts with; otherwise a property set to that default would come back changed after a save and a
// load.
void TChartAxis::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Automatic", &TChartAxis::Automatic, &TChartAxis::SetAutomatic).Default(true);
  Props.Add("AutomaticMaximum", &TChartAxis::AutomaticMaximum, &TChartAxis::SetAutomaticMaximum).Default(true);
  Props.Add("AutomaticMinimum", &TChartAxis::AutomaticMinimum, &TChartAxis::SetAutomaticMinimum).Default(true);
  Props.Add("Axis", &TChartAxis::Axis, &TChartAxis::SetAxis);
  Props.Add("AxisValuesFormat", &TChartAxis::AxisValuesFormat, &TChartAxis::SetAxisValuesFormat)
      .Stored(&TChartAxis::isAxisValuesFormatStored);
  Props.Add("DateTimeFormat", &TChartAxis::DateTimeFormat, &TChartAxis::SetDateTimeFormat);
  Props.Add("EndPosition", &TChartAxis::EndPosition, &TChartAxis::SetEndPosition)
      .Stored(&TChartAxis::isEndPositionStored);
  Props.Add("ExactDateTime", &TChartAxis::ExactDateTime, &TChartAxis::SetExactDateTime).Default(true);
  Props.Add("Horizontal", &TChartAxis::Horizontal, &TChartAxis::SetHorizontal)
      .Stored(&TChartAxis::isHorizontalStored);
  Props.Add("Grid", &TChartAxis::Grid, &TChartAxis::SetGrid);
  Props.Add("GridCentered", &TChartAxis::GridCentered, &TChartAxis::SetGridCentered).Default(false);
  Props.Add("Increment", &TChartAxis::Increment, &TChartAxis::SetIncrement).Stored(&TChartAxis::isIncrementStored);
  Props.Add("Inverted", &TChartAxis::Inverted, &TChartAxis::SetInverted).Default(false);
  Props.Add("Labels", &TChartAxis::LabelsVisible, &TChartAxis::SetLabelsVisible).Default(true);
  Props.Add("LabelsAlign", &TChartAxis::LabelsAlign, &TChartAxis::SetLabelsAlign).Default(alDefault);
  Props.Add("LabelsAlternate", &TChartAxis::LabelsAlternate, &TChartAxis::SetLabelsAlternate).Default(false);
  Props.Add("LabelsAngle", &TChartAxis::LabelsAngle, &TChartAxis::SetLabelsAngle).Default(0);
  Props.Add("LabelsBehind", &TChartAxis::LabelsBehind, &TChartAxis::SetLabelsBehind).Default(false);
  Props.Add("LabelsExponent", &TChartAxis::LabelsExponent, &TChartAxis::SetLabelsExponent).Default(false);
  Props.Add("LabelsFont", &TChartAxis::LabelsFont, &TChartAxis::SetLabelsFont).Stored(false);
  Props.Add("LabelsFormat", &TChartAxis::LabelsFormat, &TChartAxis::SetLabelsFormat);
  Props.Add("LabelsMultiLine", &TChartAxis::LabelsMultiLine, &TChartAxis::SetLabelsMultiLine).Default(false);
  Props.Add("LabelsOnAxis", &TChartAxis::LabelsOnAxis, &TChartAxis::SetLabelsOnAxis).Default(true);
  Props.Add("LabelsSeparation", &TChartAxis::LabelsSeparation, &TChartAxis::SetLabelsSeparation).Default(10);
  Props.Add("LabelsSize", &TChartAxis::LabelsSize, &TChartAxis::SetLabelsSize).Default(0);
  Props.Add("LabelStyle", &TChartAxis::LabelStyle, &TChartAxis::SetLabelStyle).Default(talAuto);
  Props.Add("Logarithmic", &TChartAxis::Logarithmic, &TChartAxis::SetLogarithmic).Default(false);
  Props.Add("LogarithmicBase", &TChartAxis::LogarithmicBase, &TChartAxis::SetLogarithmicBase)
      .Stored(&TChartAxis::isLogarithmicBaseStored);
  Props.Add("Maximum", &TChartAxis::Maximum, &TChartAxis::SetMaximum).Stored(&TChartAxis::isMaximumStored);
  Props.Add("MaximumOffset", &TChartAxis::MaximumOffset, &TChartAxis::SetMaximumOffset).Default(0);
  Props.Add("MaximumRound", &TChartAxis::MaximumRound, &TChartAxis::SetMaximumRound).Default(false);
  Props.Add("Minimum", &TChartAxis::Minimum, &TChartAxis::SetMinimum).Stored(&TChartAxis::isMinimumStored);
  Props.Add("MinimumOffset", &TChartAxis::MinimumOffset, &TChartAxis::SetMinimumOffset).Default(0);
  Props.Add("MinimumRound", &TChartAxis::MinimumRound, &TChartAxis::SetMinimumRound).Default(false);
  Props.Add("MinorGrid", &TChartAxis::MinorGrid, &TChartAxis::SetMinorGrid);
  Props.Add("MinorTicks", &TChartAxis::MinorTicks, &TChartAxis::SetMinorTicks);
  Props.Add("MinorTickCount", &TChartAxis::MinorTickCount, &TChartAxis::SetMinorTickCount).Default(3);
  Props.Add("MinorTickLength", &TChartAxis::MinorTickLength, &TChartAxis::SetMinorTickLength).Default(2);
  Props.Add("OtherSide", &TChartAxis::OtherSide, &TChartAxis::SetOtherSide).Stored(&TChartAxis::isHorizontalStored);
  Props.Add("PositionPercent", &TChartAxis::PositionPercent, &TChartAxis::SetPositionPercent)
      .Stored(&TChartAxis::isPositionPercentStored);
  Props.Add("PositionUnits", &TChartAxis::PositionUnits, &TChartAxis::SetPositionUnits).Default(muPercent);
  Props.Add("RoundFirstLabel", &TChartAxis::RoundFirstLabel, &TChartAxis::SetRoundFirstLabel).Default(true);
  Props.Add("StartPosition", &TChartAxis::StartPosition, &TChartAxis::SetStartPosition)
      .Stored(&TChartAxis::isStartPositionStored);
  Props.Add("Shape", &TChartAxis::Shape, &TChartAxis::SetShape).Stored(&TChartAxis::isShapeStored);
  Props.Add("SubAxes", &TChartAxis::SubAxes, &TChartAxis::SetSubAxes).Stored(&TChartAxis::isSubAxesStored);
  Props.Add("TickInnerLength", &TChartAxis::TickInnerLength, &TChartAxis::SetTickInnerLength).Default(0);
  Props.Add("TickLength", &TChartAxis::TickLength, &TChartAxis::SetTickLength).Default(4);
  Props.Add("TickOnLabelsOnly", &TChartAxis::TickOnLabelsOnly, &TChartAxis::SetTickOnLabelsOnly).Default(true);
  Props.Add("Ticks", &TChartAxis::Ticks, &TChartAxis::SetTicks);
  Props.Add("TicksInner", &TChartAxis::TicksInner, &TChartAxis::SetTicksInner);
  Props.Add("Title", &TChartAxis::Title, &TChartAxis::SetTitle).Stored(&TChartAxis::isTitleStored);
  Props.Add("TitleSize", &TChartAxis::TitleSize, &TChartAxis::SetTitleSize).Default(0);
  Props.Add("UsePartnerAxis", &TChartAxis::UsePartnerAxis, &TChartAxis::SetUsePartnerAxis).Default(false);
  Props.Add("Visible", &TChartAxis::Visible, &TChartAxis::SetVisible).Stored(&TChartAxis::isVisibleStored);
  Props.Add("ZPosition", &TChartAxis::ZPosition, &TChartAxis::SetZPosition).Stored(&TChartAxis::isZPositionStored);
}

// Compares with the same message the constructor starts from, so an untouched format is not
// written.
bool TChartAxis::isAxisValuesFormatStored() const { return FAxisValuesFormat != ChartMessage(cmValuesFormat); }

// Adds stored data that is no published property. The partner is kept as an index into the chart's
// axis list and needs a chart to have a meaning. LabelsGridIgnoresLabelSize is accepted when read
// but never written, and the items are written only when they are not automatic.
void TChartAxis::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineProperty(QStringLiteral("Partner"), TReaderProc(this, &TChartAxis::readPartner),
                        TWriterProc(this, &TChartAxis::writePartner), FPartnerAxis && FParentChart);
  Filer->DefineProperty(QStringLiteral("LabelsGridIgnoresLabelSize"), TReaderProc(this, &TChartAxis::readIgnored),
                        TWriterProc(), false);
  Filer->DefineBinaryProperty(QStringLiteral("Items"), TStreamProc(FAxisItems.get(), &TAxisItems::ReadData),
                              TStreamProc(FAxisItems.get(), &TAxisItems::WriteData), !FAxisItems->Automatic());
}

void TChartAxis::readPartner(TReader* Reader) {
  // The number is read before the chart is looked at, so the reader moves past it even when it
  // cannot be used.
  const Integer Index = Reader->ReadInteger();
  if (!FParentChart) return;
  if (Index < 0 || Index >= FParentChart->Axes()->Count()) throw EReadError(QStringLiteral("Invalid property value"));
  FPartnerAxis = FParentChart->Axes()->Items(Index);
}

// Relies on the condition in DefineProperties, which asks for a partner and a chart before this
// may run.
void TChartAxis::writePartner(TWriter* Writer) { Writer->WriteInteger(FParentChart->Axes()->IndexOf(FPartnerAxis)); }

// The value is dropped, but it has to be read to bring the reader to the next property.
void TChartAxis::readIgnored(TReader* Reader) { Reader->ReadBoolean(); }

// Copies the settings field by field instead of through the setters. That way a new minimum is
// never checked against an old maximum halfway through, and the range is taken over without
// AxisRangeChanged. FParentChart and FMaster stay as they are, since they say where this axis
// lives. A source of another class is left to the base class.
void TChartAxis::Assign(TPersistent* Source) {
  auto* A = dynamic_cast<TChartAxis*>(Source);
  if (!A) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAxisItems->CopyFrom(A->FAxisItems.get());
  FLabels->Assign(A->FLabels.get());
  FAxis->Assign(A->FAxis.get());
  FTicks->Assign(A->FTicks.get());
  FTicksInner->Assign(A->FTicksInner.get());
  FMinorTicks->Assign(A->FMinorTicks.get());
  FGrid->Assign(A->FGrid.get());
  FMinorGrid->Assign(A->FMinorGrid.get());
  FTitleSize = A->FTitleSize;
  FTickLength = A->FTickLength;
  FTickInnerLength = A->FTickInnerLength;
  FMinorTickLength = A->FMinorTickLength;
  FMinorTickCount = A->FMinorTickCount;
  FAxisValuesFormat = A->FAxisValuesFormat;
  FDesiredIncrement = A->FDesiredIncrement;
  FMaximumValue = A->FMaximumValue;
  FMaximumOffset = A->FMaximumOffset;
  FMaximumRound = A->FMaximumRound;
  FMinimumValue = A->FMinimumValue;
  FMinimumOffset = A->FMinimumOffset;
  FMinimumRound = A->FMinimumRound;
  FAutomatic = A->FAutomatic;
  FAutomaticMaximum = A->FAutomaticMaximum;
  FAutomaticMinimum = A->FAutomaticMinimum;
  FDateTimeFormat = A->FDateTimeFormat;
  FLogarithmic = A->FLogarithmic;
  FLogarithmicBase = A->FLogarithmicBase;
  FInverted = A->FInverted;
  FExactDateTime = A->FExactDateTime;
  FTickOnLabelsOnly = A->FTickOnLabelsOnly;
  IDepthAxis = A->IDepthAxis;
  FStartPosition = A->FStartPosition;
  FEndPosition = A->FEndPosition;
  FPositionPercent = A->FPositionPercent;
  FPositionUnits = A->FPositionUnits;
  FVisible = A->FVisible;
  FHorizontal = A->FHorizontal;
  FOtherSide = A->FOtherSide;
  SetTitle(A->FAxisTitle.get());
  SetShape(A->FShape.get());
  // A source that never made its sub-axes passes null, which removes the ones held here.
  SetSubAxes(A->FSubAxes.get());
  // a partner of another chart would dangle once that chart goes: take the
  // axis at the same place of this chart's list
  FPartnerAxis = nullptr;
  // A partner at index 3 of the source's chart becomes the axis at index 3 of this chart; if this
  // chart has three axes or fewer, there is no partner.
  if (A->FPartnerAxis && A->FParentChart && FParentChart) {
    const Integer Index = A->FParentChart->Axes()->IndexOf(A->FPartnerAxis);
    if (Index >= 0 && Index < FParentChart->Axes()->Count()) FPartnerAxis = FParentChart->Axes()->Items(Index);
  }
  FUsePartnerAxis = A->FUsePartnerAxis;
  // The mapping depends on FLogarithmic, IDepthAxis and FHorizontal, which have just been
  // replaced.
  SetCalcPosFunctions();
}

// True while the chart is being read from its stored form, when the two ends of a range arrive one
// at a time and may be out of order for a moment.
bool TChartAxis::isReading() const {
  return FParentChart && FParentChart->ComponentState().Contains(csReading);
}

// Like the three setters after it, hands the field to the chart by reference so the chart does the
// write; an axis without a chart stores the value itself.
void TChartAxis::setDouble(double& Field, double Value) {
  if (FParentChart)
    FParentChart->SetDoubleProperty(Field, Value);
  else
    Field = Value;
}

void TChartAxis::setInteger(Integer& Field, Integer Value) {
  if (FParentChart)
    FParentChart->SetIntegerProperty(Field, Value);
  else
    Field = Value;
}

void TChartAxis::setString(String& Field, const String& Value) {
  if (FParentChart)
    FParentChart->SetStringProperty(Field, Value);
  else
    Field = Value;
}

void TChartAxis::setBool(bool& Field, bool Value) {
  if (FParentChart)
    FParentChart->SetBooleanProperty(Field, Value);
  else
    Field = Value;
}

// Rejects NaN and both infinities, so the order tests that follow in the setters compare real
// numbers. Message chooses the text of the exception.
void TChartAxis::checkFinite(double Value, int Message) {
  if (!std::isfinite(Value)) throw AxisException(ChartMessage(Message));
}

// ---------------------------------------------------------------------------
// range

void TChartAxis::InternalSetMinimum(double Value) {
  // The chart hears of a real change only; setting the same value again is silent. The order of
  // the two ends is for the caller to keep.
  if (FMinimumValue == Value) return;
  FMinimumValue = Value;
  if (FParentChart) FParentChart->AxisRangeChanged(this);
}

void TChartAxis::InternalSetMaximum(double Value) {
  if (FMaximumValue == Value) return;
  FMaximumValue = Value;
  if (FParentChart) FParentChart->AxisRangeChanged(this);
}

void TChartAxis::SetMinimum(double Value) {
  checkFinite(Value, cmAxisMinimum);
  // With a range of 0 to 10, a minimum of 20 is refused. To move both ends past the present range
  // use SetMinMax, which does not compare the new ends with the old.
  if (!isReading() && Value > FMaximumValue) throw AxisException(ChartMessage(cmAxisMinimum));
  InternalSetMinimum(Value);
}

void TChartAxis::SetMaximum(double Value) {
  checkFinite(Value, cmAxisMaximum);
  // The test is off while reading: a stored maximum of -5 may arrive while the minimum is still 0,
  // with its own -20 yet to come.
  if (!isReading() && Value < FMinimumValue) throw AxisException(ChartMessage(cmAxisMaximum));
  InternalSetMaximum(Value);
}

void TChartAxis::SetMinMax(double AMin, double AMax) {
  // Both values are checked before anything changes, so an exception leaves the range and the
  // automatic flags untouched. The ends may come in either order: 10 and 3 give the range 3 to 10.
  checkFinite(AMin, cmAxisMinimum);
  checkFinite(AMax, cmAxisMaximum);
  FAutomatic = false;
  FAutomaticMinimum = false;
  FAutomaticMaximum = false;
  InternalSetMinimum(std::min(AMin, AMax));
  InternalSetMaximum(std::max(AMin, AMax));
  if (FParentChart) FParentChart->CustomAxes()->ResetScales(this);
}

double TChartAxis::dataExtreme(bool IsMinimum) const {
  // Without a chart there is no data to ask, so the present end is the answer and an automatic
  // axis keeps its range.
  if (!FParentChart) return IsMinimum ? FMinimumValue : FMaximumValue;
  auto* Self = const_cast<TChartAxis*>(this);
  if (FHorizontal) return IsMinimum ? FParentChart->MinXValue(Self) : FParentChart->MaxXValue(Self);
  return IsMinimum ? FParentChart->MinYValue(Self) : FParentChart->MaxYValue(Self);
}

// Replaces just the ends that are automatic; a fixed end keeps the value the caller passed in.
void TChartAxis::CalcMinMax(double& AMin, double& AMax) {
  // a non-finite extreme never becomes the range
  if (FAutomatic || FAutomaticMaximum) {
    const double V = dataExtreme(false);
    if (std::isfinite(V)) AMax = V;
  }
  if (FAutomatic || FAutomaticMinimum) {
    const double V = dataExtreme(true);
    if (std::isfinite(V)) AMin = V;
  }
}

void TChartAxis::AdjustMaxMin() {
  // Passes the settings themselves, so an automatic end is also written back to FMinimumValue or
  // FMaximumValue. The changes below touch the working copies alone, and the next call starts
  // afresh from the settings.
  CalcMinMax(FMinimumValue, FMaximumValue);
  IMaximum = FMaximumValue;
  IMinimum = FMinimumValue;
  IBreakSize = 0;
  if (OnCalcMaxLabel) {
    bool Stop = false;
    double Break = IMaximum;
    // The handler finds the maximum in Break, and what it leaves there is taken off the working
    // maximum: with a maximum of 100, a Break of 30 leaves 70.
    OnCalcMaxLabel(this, -1, Break, Stop);
    if (std::isfinite(Break)) {
      IBreakSize = Break;
      IMaximum -= Break;
    }
  }
  // RoundMinMax reads IRangeZero and, through CalcIncrement, the range, so both must be up to date
  // first.
  recalcSizeCenter();
  RoundMinMax();
}

// Moves automatic ends outwards to whole multiples of the label step: with a step of 10, a range
// of 3 to 47 becomes 0 to 50. Fixed ends are left alone. An axis with no pixels or no range has no
// useful step and is skipped.
void TChartAxis::RoundMinMax() {
  if (IAxisSize == 0 || IRangeZero) return;
  bool Considered = false;
  double Inc = 0;
  // an end whose rounding passes the largest double keeps its value
  const auto keepFinite = [](double& End, double Rounded) {
    if (std::isfinite(Rounded)) End = Rounded;
  };
  if (FMaximumRound && (FAutomatic || FAutomaticMaximum)) {
    Inc = CalcIncrement();
    if (Inc != 0) keepFinite(IMaximum, Inc * std::ceil(IMaximum / Inc));
    Considered = true;
  }
  if (FMinimumRound && (FAutomatic || FAutomaticMinimum)) {
    // The step found for the maximum is used again, so both ends lie on multiples of the same step
    // even though the range has grown in between.
    if (Inc == 0) Inc = CalcIncrement();
    if (Inc != 0) keepFinite(IMinimum, Inc * std::floor(IMinimum / Inc));
    Considered = true;
  }
  if (Considered) recalcSizeCenter();
}

void TChartAxis::Scroll(double Offset, bool CheckLimits) {
  if (!std::isfinite(Offset)) return;
  if (CheckLimits) {
    // The end that leads the move must stay strictly inside the data. With data from 0 to 100 and
    // an axis from 20 to 80, an offset of 15 passes because 85 > 80, while 20 is refused because
    // 80 > 80 is false. A move that does not fit is dropped whole, not shortened, and an offset of
    // 0 is dropped too.
    const bool Fits = Offset > 0 ? dataExtreme(false) - Offset > FMaximumValue
                                 : Offset < 0 && FMinimumValue > dataExtreme(true) - Offset;
    if (!Fits) return;
  }
  // Both sums are tested before either end moves, so the range is never left half shifted.
  if (!std::isfinite(FMaximumValue + Offset) || !std::isfinite(FMinimumValue + Offset)) return;
  // An automatic end would be taken from the data again at the next AdjustMaxMin, undoing the
  // scroll.
  FAutomatic = false;
  FAutomaticMaximum = false;
  FAutomaticMinimum = false;
  FMaximumValue += Offset;
  FMinimumValue += Offset;
  if (!FParentChart) return;
  if (FParentChart->OnScroll) FParentChart->OnScroll(this);
  FParentChart->AxisRangeChanged(this);
}

void TChartAxis::SetAutomatic(bool Value) {
  setBool(FAutomatic, Value);
  // During loading the two ends keep their own flags, as they may be stored with different values;
  // afterwards setting the whole sets both ends.
  if (FParentChart && FParentChart->ComponentState().Contains(csLoading)) return;
  FAutomaticMinimum = Value;
  FAutomaticMaximum = Value;
}

// FAutomatic holds only while both ends are automatic: turning this end on yields the other end's
// flag, and turning it off clears the whole. SetAutomaticMinimum mirrors this.
void TChartAxis::SetAutomaticMaximum(bool Value) {
  setBool(FAutomaticMaximum, Value);
  FAutomatic = Value ? FAutomaticMinimum : false;
}

void TChartAxis::SetAutomaticMinimum(bool Value) {
  setBool(FAutomaticMinimum, Value);
  FAutomatic = Value ? FAutomaticMaximum : false;
}

void TChartAxis::SetIncrement(double Value) {
  // Written as a negated test so that NaN is refused along with negative values. Zero is allowed
  // and means that CalcIncrement picks the step from the label sizes.
  if (!(Value >= 0) || std::isinf(Value)) throw AxisException(ChartMessage(cmAxisIncrement));
  setDouble(FDesiredIncrement, Value);
}

void TChartAxis::SetLogarithmic(bool Value) {
  if (Value) {
    // Brings automatic ends up to date first, so the test sees the present data. It runs before
    // FLogarithmic changes, so a refused call leaves the scale as it was. An end of exactly 0 is
    // accepted; recalcSizeCenter gives it a logarithm of 0.
    AdjustMaxMin();
    if (FMinimumValue < 0 || FMaximumValue < 0) throw AxisException(ChartMessage(cmLogarithmicMinMax));
  }
  setBool(FLogarithmic, Value);
  // Goes up the whole chain of masters, since the call recurses; SetInverted changes the direct
  // master only.
  if (FMaster) FMaster->SetLogarithmic(Value);
  SetCalcPosFunctions();
}

void TChartAxis::SetInverted(bool Value) {
  if (FMaster) FMaster->FInverted = Value;
  setBool(FInverted, Value);
}

void TChartAxis::SetGrid(TAxisGridPen* Value) { FGrid->Assign(Value); }

void TChartAxis::SetMinorGrid(TTeeHiddenPen* Value) { FMinorGrid->Assign(Value); }

bool TChartAxis::GridCentered() const { return FGrid->Centered(); }

void TChartAxis::SetGridCentered(bool Value) { FGrid->SetCentered(Value); }

void TChartAxis::SetPositionUnits(TTeeUnits Value) {
  if (FPositionUnits == Value) return;
  FPositionUnits = Value;
  if (FParentChart) FParentChart->Invalidate();
}

TChartCustomAxes* TChartAxis::SubAxes() {
  // The collection is made on first use, which is why HasSubAxes tests the pointer instead of
  // calling this.
  if (!FSubAxes) FSubAxes = std::make_unique<TChartCustomAxes>(this);
  return FSubAxes.get();
}

bool TChartAxis::HasSubAxes() const { return FSubAxes && FSubAxes->Count() > 0; }

// Null removes the sub-axes. Anything else is assigned into this axis's own collection, and Value
// stays with the caller.
void TChartAxis::SetSubAxes(TChartCustomAxes* Value) {
  if (!Value)
    FSubAxes.reset();
  else
    SubAxes()->Assign(Value);
}

// ---------------------------------------------------------------------------
// label styles

TAxisLabelStyle TChartAxis::SeriesLabelStyle() {
  // A sub-axis takes the answer of its master, which is the axis the series are tied to.
  if (FMaster) return FMaster->SeriesLabelStyle();
  TAxisLabelStyle Result = talNone;
  if (!FParentChart) return Result;
  for (Integer I = 0; I < FParentChart->SeriesCount(); ++I) {
    TChartSeries* S = FParentChart->GetSeries(I);
    if (!S->Active() || !S->AssociatedToAxis(this)) continue;
    Result = S->LabelStyleForAxis(this);
    // The first active series with a style other than talValue decides. talValue is just
    // remembered while the search goes on, so it wins only if no later series wants something
    // else. Without a matching series the answer is talNone.
    if (Result != talValue) return Result;
  }
  return Result;
}

TAxisLabelStyle TChartAxis::CalcLabelStyle() {
  return FLabels->Style() != talAuto ? FLabels->Style() : SeriesLabelStyle();
}

bool TChartAxis::IsExactDateTimeStep(Integer StepIndex) {
  // TeeNoDateTimeStep itself is outside the range. IsDateTime comes last because it goes through
  // the chart's series.
  return FExactDateTime && StepIndex >= TeeFirstCalendarStep && StepIndex < TeeNoDateTimeStep && IsDateTime();
}

bool TChartAxis::IncrementByStep(bool Increment, double& Value, double Period, Integer StepIndex) {
  const double Old = Value;
  TeeIncDecDateTime(Increment, Value, Period, StepIndex);
  // False tells the caller that the value stood still, so a loop over labels can stop instead of
  // turning for ever.
  return Value != Old;
}

bool TChartAxis::IncrementByValue(bool Increment, double& Value, double Period) {
  const double Result = Increment ? Value + Period : Value - Period;
  // On overflow Value keeps its old content. True promises a finite result, not a changed one:
  // 1e17 + 1 is still 1e17 as a double.
  if (!std::isfinite(Result)) return false;
  Value = Result;
  return true;
}

bool TChartAxis::IsDateTime() {
  // The series know the outermost master, not its sub-axes, so the value lists are asked for on
  // its behalf. One active series with a date-time list is enough.
  TChartAxis* Top = this;
  while (Top->FMaster) Top = Top->FMaster;
  if (!FParentChart) return false;
  for (Integer I = 0; I < FParentChart->SeriesCount(); ++I) {
    TChartSeries* S = FParentChart->GetSeries(I);
    if (!S->Active()) continue;
    const TChartValueList* List = S->GetValueListForAxis(Top);
    if (List && List->DateTime()) return true;
  }
  return false;
}

void TChartAxis::SetLogarithmicBase(double Value) {
  // A base of 1 has the logarithm 0, by which numericIncrement would divide. The negated test
  // catches NaN as well as zero and negatives; bases between 0 and 1 are accepted.
  if (Value == 1 || !(Value > 0) || std::isinf(Value)) throw AxisException(ChartMessage(cmAxisLogBase));
  setDouble(FLogarithmicBase, Value);
}

void TChartAxis::SetHorizontal(bool Value) {
  setBool(FHorizontal, Value);
  // FPosHorizontal is a copy of FHorizontal and has to follow it.
  SetCalcPosFunctions();
}

void TChartAxis::SetZPosition(double Value) {
  setDouble(FZPosition, Value);
  // 0 would put the grid on the wall's face, where it fights with the wall
  if (FZPosition == 0) FZPosition = 0.01;
}

// ---------------------------------------------------------------------------
// layout

void TChartAxis::recalcSizeCenter() {
  // Derives the range and the pixels per unit from IMinimum, IMaximum and IAxisSize. Where the
  // difference of the ends overflows, the range becomes the largest double with the same sign.
  const bool Wide = widerThanDoubles(IMinimum, IMaximum);
  IRange = Wide ? std::copysign(std::numeric_limits<double>::max(), IMaximum - IMinimum) : IMaximum - IMinimum;
  IRangeZero = std::abs(IRange) <= ZeroRange;
  // The scale is pixels per unit: 200 pixels for 0 to 50 make 4. A tiny, zero or reversed range
  // gets 0, so values are not spread by a huge factor. The wide case halves the ends before
  // subtracting, which keeps the divisor finite, and then halves the quotient to make up for it.
  if (IRangeZero || IRange <= 10 * TeeMinAxisIncrement)
    IAxisSizeRange = 0;
  else
    IAxisSizeRange = Wide ? IAxisSize / (IMaximum * 0.5 - IMinimum * 0.5) * 0.5 : IAxisSize / IRange;
  if (FLogarithmic) {
    // An end at or below 0 has no logarithm and counts as 1 here: 0 to 1000 is scaled like 1 to
    // 1000.
    ILogMin = IMinimum > 0 ? std::log(IMinimum) : 0;
    ILogMax = IMaximum > 0 ? std::log(IMaximum) : 0;
    IRangeLog = ILogMax - ILogMin;
    IAxisLogSizeRange = std::abs(IRangeLog) <= ZeroRange ? 0 : IAxisSize / IRangeLog;
  }
  if (FParentChart) {
    // FZPosition is a percentage of the depth: 50 with a Width3D of 40 puts the axis 20 pixels in.
    // A depth axis takes the chart's height instead.
    const double Depth = IDepthAxis ? FParentChart->ChartHeight() : FParentChart->Width3D();
    IZPos = limitedRound(FZPosition * 0.01 * Depth);
  }
}

void TChartAxis::InternalCalcPositions() {
  // Turns the start and end percentages into pixels. A horizontal axis with the chart area at 40
  // and 400 wide, running from 25 to 75 percent, gets 140 and 340, a size of 200 and a centre of
  // 240. A depth axis counts from 0 along Width3D, and without a chart everything is 0.
  Integer Origin = 0, Size = 0;
  if (FParentChart) {
    const TRect& R = FParentChart->ChartRect;
    if (IDepthAxis) {
      Size = FParentChart->Width3D();
    } else if (FHorizontal) {
      Origin = R.Left;
      Size = R.Width();
    } else {
      Origin = R.Top;
      Size = R.Height();
    }
  }
  // any stored percentage: the ends stay pixels, so their sums do not overflow
  auto At = [&](double Percent) { return clampedRound(Origin + double(saturatedRound(Size * 0.01 * Percent))); };
  IStartPos = At(FStartPosition);
  IEndPos = At(FEndPosition);
  IAxisSize = IEndPos - IStartPos;
  ICenterPos = (IStartPos + IEndPos) / 2;
  recalcSizeCenter();
}

// The order of the tests is the precedence: a logarithmic scale wins over a depth axis, and that
// over the fast mapping. Has to be called again whenever one of the inputs changes.
void TChartAxis::SetCalcPosFunctions() {
  if (FLogarithmic)
    FPosMapping = TPosMapping::Logarithmic;
  else if (IDepthAxis)
    FPosMapping = TPosMapping::Depth;
  else if (FParentChart && FParentChart->Axes()->FastCalc())
    FPosMapping = TPosMapping::Fast;
  else
    FPosMapping = TPosMapping::Linear;
  FPosHorizontal = FHorizontal;
}

// R holds margins in pixels, not a rectangle. The range is widened until the old range fits
// between the margins. Take pixels 100 to 300, margins 10 and 20, and a range of 0 to 170: the
// inner axis runs from 110 to 280, one unit per pixel, so the old ends map to -10 and 190. Over
// the full 200 pixels, value 0 then lies at 110, just inside the margin.
void TChartAxis::AdjustMaxMinRect(const TRect& R) {
  const Integer First = FHorizontal ? R.Left : R.Top;
  const Integer Second = FHorizontal ? R.Right : R.Bottom;
  const Integer OldStart = IStartPos, OldEnd = IEndPos;
  // margins of any stored offset
  IStartPos = clampedRound(double(IStartPos) + First);
  IEndPos = clampedRound(double(IEndPos) - Second);
  IAxisSize = IEndPos - IStartPos;
  const double AtStart = CalcPosPoint(OldStart);
  const double AtEnd = CalcPosPoint(OldEnd);
  // Puts the real pixel ends back. It has to follow both conversions above, which need the
  // narrowed axis.
  InternalCalcPositions();
  // A margin beyond an axis that reaches about the largest double maps past
  // it; the end stays the largest finite value, so the labels end.
  constexpr double Largest = std::numeric_limits<double>::max();
  IMaximum = std::clamp(AtEnd, -Largest, Largest);
  IMinimum = std::clamp(AtStart, -Largest, Largest);
  // On a vertical axis the start is the top, where the maximum lies, so the ends come out swapped;
  // the same goes for an inverted horizontal axis.
  if (IMinimum > IMaximum) std::swap(IMinimum, IMaximum);
  recalcSizeCenter();
  if (!FSubAxes) return;
  // Sub-axes share the widened range but keep pixel positions of their own.
  for (int I = 0; I < FSubAxes->Count(); ++I) {
    TChartAxis* Sub = FSubAxes->Axis(I);
    Sub->IMinimum = IMinimum;
    Sub->IMaximum = IMaximum;
    Sub->recalcSizeCenter();
    Sub->InternalCalcPositions();
  }
}

// ---------------------------------------------------------------------------
// label steps

bool TChartAxis::UseCalendarSteps(int StepIndex) const {
  // Reads the IAxisDateTime flag instead of searching the series as IsExactDateTimeStep does, and
  // sets no upper limit to StepIndex.
  return FExactDateTime && IAxisDateTime && StepIndex >= TeeFirstCalendarStep;
}

// Usable on a const axis; it keeps the contract of IncrementByValue, leaving Value alone and
// returning false on overflow.
bool TChartAxis::IncDecValue(bool Forward, double& Value, double Step) const {
  const double Result = Forward ? Value + Step : Value - Step;
  if (!std::isfinite(Result)) return false;
  Value = Result;
  return true;
}

// False means the step did not move the value.
bool TChartAxis::IncDecDateTime(bool Forward, double& Value, double Step, int StepIndex) const {
  const double Old = Value;
  TeeIncDecDateTime(Forward, Value, Step, StepIndex);
  return Value != Old;
}

// ---------------------------------------------------------------------------
// mapping

Integer TChartAxis::logX(double Value) const {
  // With a range of 1 to 1000 on 300 pixels, the value 10 is a third of the way in logarithms and
  // lands 100 pixels from the start. A range without logarithmic width puts everything at the
  // centre.
  if (IRangeLog == 0) return ICenterPos;
  // Zero and negative values have no logarithm and go to the end where the smallest values lie.
  if (Value <= 0) return FInverted ? IEndPos : IStartPos;
  const double D = FInverted ? ILogMax - std::log(Value) : std::log(Value) - ILogMin;
  return clampedRound(IStartPos + double(saturatedRound(D * IAxisLogSizeRange)));
}

// Measures from IEndPos upwards, because pixels count downwards while values grow upwards; hence
// the start and end are exchanged compared with logX.
Integer TChartAxis::logY(double Value) const {
  if (IRangeLog == 0) return ICenterPos;
  if (Value <= 0) return FInverted ? IStartPos : IEndPos;
  const double D = FInverted ? ILogMax - std::log(Value) : std::log(Value) - ILogMin;
  // A radius axis starts at the centre and has half the length to use, so the scale is halved.
  if (IRadiusAxis) return clampedRound(ICenterPos - double(saturatedRound(D * IAxisLogSizeRange * 0.5)));
  return clampedRound(IEndPos - double(saturatedRound(D * IAxisLogSizeRange)));
}

double TChartAxis::calcPosPointOther(Integer Pixel) const {
  // Finds the value at a pixel. For pixels 100 to 300 and a range of 0 to 50, pixel 140 gives 40 *
  // 50 / 200 = 10 on a horizontal axis, 50 - 10 = 40 on a vertical one, and 40 on an inverted
  // horizontal one, which counts from the other end.
  const double Along = FInverted ? IEndPos - Pixel : Pixel - IStartPos;
  if (!FLogarithmic) {
    if (IAxisSize < 1) return 0;
    const double C = Along * IRange / IAxisSize;
    if (std::isfinite(C) && !widerThanDoubles(IMinimum, IMaximum)) return FHorizontal ? IMinimum + C : IMaximum - C;
    // A range about as wide as the doubles: between the ends, so a pixel
    // never maps past the largest double.
    const double Fraction = Along / IAxisSize;
    const double V = FHorizontal ? std::lerp(IMinimum, IMaximum, Fraction) : std::lerp(IMaximum, IMinimum, Fraction);
    return std::clamp(V, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
  }
  const bool Forward = FHorizontal != FInverted;
  if (Pixel == IStartPos) return Forward ? IMinimum : IMaximum;
  if (Pixel == IEndPos) return Forward ? IMaximum : IMinimum;
  // Nothing to divide by, so the minimum stands for the whole axis.
  if (IRangeLog == 0 || IAxisSize == 0) return IMinimum;
  const double C = Along * IRangeLog / IAxisSize;
  return FHorizontal ? std::exp(ILogMin + C) : std::exp(ILogMax - C);
}

Integer TChartAxis::CalcSizeValue(double Start, double Finish) const {
  const double A = std::abs(Finish - Start);
  // Catches equal ends and NaN. After that the linear length ignores the order of the ends: 10 to
  // 3 at 4 pixels per unit is 28. The logarithmic one is a difference of two positions, so its
  // sign follows their direction.
  if (!(A > 0)) return 0;
  if (FLogarithmic) return CalcPosValue(Finish) - CalcPosValue(Start);
  return IRange != 0 ? saturatedRound(A * IAxisSizeRange) : 0;
}

// ---------------------------------------------------------------------------
// increment

double TChartAxis::CalcIncrement() {
  // Finds the step from the largest of a few sample labels. The label font goes to the canvas
  // before labelExtent is asked for sizes.
  if (FParentChart) FParentChart->AssignFontToCanvas(FLabels->Font());
  double Lo = IMinimum, Hi = IMaximum;
  if (FLabels->RoundFirst() && FDesiredIncrement != 0) {
    Lo = FDesiredIncrement * (std::abs(IMinimum) > 9.223372036854776e18 ? IMinimum : std::nearbyint(IMinimum));
    Hi = FDesiredIncrement * std::trunc(IMaximum);
  }
  auto Size = [this](double V) { return labelExtent(V, FHorizontal); };
  Integer MaxLabelSize;
  // Without a desired increment the step is unknown, so the ends and a middle value are sampled.
  // For 0 to 80 the middle 40 is halved to 20, 10, 5 and then 2.5, where the loop ends.
  if (FDesiredIncrement == 0) {
    double Mid = Lo + (Hi - Lo) * 0.5;
    if (std::isinf(Mid)) Mid = 0;
    // a middle value with a fraction shows the widest decimals
    while (Mid != 0 && Mid == std::trunc(Mid)) Mid *= 0.5;
    MaxLabelSize = std::max({Size(Lo), Size(Mid), Size(Hi)});
  } else {
    // With a desired increment the neighbours of both ends are known and may be longer than the
    // ends, as 9.5 is next to 10.
    MaxLabelSize = std::max({Size(Lo), Size(Hi), Size(Lo + FDesiredIncrement), Size(Hi - FDesiredIncrement)});
  }
  const double Result = CalcXYIncrement(MaxLabelSize);
  // Alternating labels get half the step, or one power of the base less on a logarithmic axis.
  if (!FLabels->Alternate()) return Result;
  return FLogarithmic ? Result / FLogarithmicBase : Result * 0.5;
}

double TChartAxis::CalcXYIncrement(Integer MaxLabelSize) {
  // N is the number of labels that fit: a label of 40 pixels with a separation of 10 percent takes
  // 44, and 400 / 44 rounds to 9. If either size is missing, one label is assumed.
  double N = 1;
  if (MaxLabelSize > 0 && IAxisSize > 0) {
    double Size = MaxLabelSize;
    if (FLabels->Separation() > 0) Size += std::nearbyint(FLabels->Separation() * 0.01 * Size);
    N = std::nearbyint(IAxisSize / Size);
  }
  return labelsIncrement(N);
}

double TChartAxis::labelsIncrement(double N) {
  // N rounds to 0 when a label with its gap is at least twice as long as the axis, as 30 / 88
  // does; no step is searched for then.
  if (N <= 0) return IAxisDateTime ? TeeDateTimeSteps[0] : TeeMinAxisIncrement;
  return IAxisDateTime ? dateTimeIncrement(N) : numericIncrement(N);
}

double TChartAxis::dateTimeIncrement(double N) const {
  constexpr double OneMicrosecond = TeeDateTimeSteps[0];
  constexpr double OneSecond = TeeDateTimeSteps[2];
  constexpr double OneYear = TeeDateTimeSteps[26];
  // The search begins at the desired increment, so the result is never finer than that.
  double Step = std::max(FDesiredIncrement, OneMicrosecond);
  // Starts a very long range at a millionth of its length, sparing the walk through steps far too
  // small to matter.
  if (IRange / Step > 1000000) Step = IRange / 1000000;
  // each pass grows the step at least to the next table entry, so it ends
  while (std::nearbyint(IRange / Step) > N) {
    // Past a year the step doubles: for ten years and N = 4, one year gives 10 labels, two give 5,
    // and four give 2.5, which rounds to 2 and ends the loop. Below a year the calendar steps are
    // used, and below a second the plain nice ones.
    if (Step >= OneYear)
      Step *= 2;
    else if (Step >= OneSecond)
      Step = TeeNextDateTimeStep(Step);
    else
      Step = TeeNextNiceStep(Step);
  }
  return std::max(Step, OneMicrosecond);
}

double TChartAxis::numericIncrement(double N) {
  double Inc;
  // The first guess is the desired increment if there is one. Otherwise the range is cut into N +
  // 1 parts, slightly too fine on purpose of the walk below, which can only enlarge the step.
  if (FDesiredIncrement > 0) {
    Inc = FDesiredIncrement;
  } else if (IRangeZero) {
    Inc = 1;
  } else {
    Inc = std::abs(spanOver(IMinimum, IMaximum, N + 1));
    // Snaps to a whole power of the base: 110 with base 10 becomes 100.
    if (FLogarithmic) Inc = std::pow(FLogarithmicBase, std::nearbyint(std::log(Inc) / std::log(FLogarithmicBase)));
    // points placed by index get no labels between them
    if (IRange >= 1.1 && pointsByIndex(N)) Inc = std::max(1.0, Inc);
  }
  // With a separation of 0 the first guess is kept without being fitted to N.
  if (FLabels->Separation() != 0 && IRange != 0 && Inc != 0) {
    if (FLogarithmic) Inc = logIncrementNearFit(Inc, N);
    // With a desired increment of 5, a range of 100 and N = 9, the step goes 5, 10, 15: 20 and 10
    // labels are too many, and 100 / 15 rounds to 7. The fifth of the value takes over once the
    // step is large, so the walk speeds up.
    auto Grow = [this](double Value, bool ByIncrement) {
      if (FLogarithmic) return Value * FLogarithmicBase;
      if (ByIncrement && FDesiredIncrement > 0) return Value + std::max(Value * 0.2, FDesiredIncrement);
      return TeeNextNiceStep(Value);
    };
    for (;;) {
      const double Q = spanOver(IMinimum, IMaximum, Inc);
      // A quotient this large never ends the walk, and the step then grows by nice steps even if
      // an increment is desired.
      const bool Countable = std::abs(Q) < 2147483647;
      if (Countable && std::nearbyint(Q) <= N) break;
      const double Next = Grow(Inc, Countable);
      // a logarithmic base below 1 would shrink the step for ever
      if (!(Next > Inc)) break;
      Inc = Next;
      // A step longer than the range leaves no room for a second label, so growing further is
      // pointless.
      if (Inc > IRange || std::isinf(Inc)) break;
    }
  }
  // An endless step is replaced by the whole range, and a finite one is kept from falling below
  // the smallest step.
  return std::isinf(Inc) ? IRange : std::max(Inc, TeeMinAxisIncrement);
}

// Multiplying by a base just above 1 moves the increment a hair a turn (from
// a guess 5% short of the fit, 1 + 1e-15 takes some 10^13 turns).  A walk of
// more than LongLogWalk turns starts ShortLogWalk turns short of the fit
// instead.  Within the doubles no base of 1.5 or more walks that far, so
// theirs stays the walk it was.
double TChartAxis::logIncrementNearFit(double Inc, double N) const {
  constexpr double LongLogWalk = 4096, ShortLogWalk = 64;
  // At this step the quotient is N + 0.5, the border where rounding turns from N + 1 to N and the
  // walk would end.
  const double Fit = std::abs(spanOver(IMinimum, IMaximum, N + 0.5));
  const double LogBase = std::log(FLogarithmicBase);
  // The turns needed are the distance in logarithms divided by that of the base. The negated tests
  // also return the guess unchanged for a base of 1 or less and where a logarithm gives NaN.
  if (!(LogBase > 0) || !((std::log(Fit) - std::log(Inc)) / LogBase > LongLogWalk)) return Inc;
  return Fit / std::pow(FLogarithmicBase, ShortLogWalk);
}

// Tells whether an active series on this axis has points that are simply numbered. Five such
// points span 0 to 4; with N = 9 the guess would be 4 / 10 = 0.4, and the caller raises it to 1. A
// series counts only if this is the axis its points are numbered along, and if its points are no
// more than N.
bool TChartAxis::pointsByIndex(double N) const {
  if (!FParentChart) return false;
  for (Integer I = 0; I < FParentChart->SeriesCount(); ++I) {
    const TChartSeries* S = FParentChart->GetSeries(I);
    if (!S->Active() || S->YMandatory != FHorizontal || !S->AssociatedToAxis(const_cast<TChartAxis*>(this))) continue;
    // the count first: the X values' test reads every point
    if (S->Count() > 0 && S->Count() <= N && !S->HasCustomXValues()) return true;
  }
  return false;
}
