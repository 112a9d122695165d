// The bar series' gallery sub-styles, preview tuning and sample values.
#include "chartlib/chart/barseries.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teegradient.h"
#include "chartlib/chart/seriestypes.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/seriesmarks.h"

namespace {
// Sub-style captions in the message table.
enum : int {
  MessagePyramid = 195,
  MessageEllipse = 196,
  MessageInvPyramid = 197,
  MessageStack = 30,
  MessageStack100 = 194,
  MessageSelfStacked = 243,
  MessageSides = 198,
  MessageSideAll = 199,
  MessageSelfStack100 = 407,
};

// Sub-style indexes from which the styles need a companion series.
constexpr Integer FirstStackStyle = 5;
// The stacking captions the gallery leaves out without HasStackGallery.
constexpr Integer StackStyleCount = 3;
constexpr Integer GalleryBarWidthPercent = 85;
constexpr Integer GalleryDarkPen = 130;
constexpr Integer CompanionSampleValues = 2;
constexpr Integer LoneSampleValues = 6;

// Cuts a series down for a two-series preview: two values, one colour for the whole series and no
// marks.
void prepareCompanion(TCustomBarSeries* S) {
  S->FillSampleValues(CompanionSampleValues);
  S->SetColorEachPoint(false);
  S->Marks()->SetVisible(false);
}
}  // namespace

void TCustomBarSeries::CreateSubGallery(TAddSubChart AddSubChart) {
  TChartSeries::CreateSubGallery(AddSubChart);
  // The order in which captions are added has to match the case numbers in ApplySubGalleryStyle,
  // where colours is 1, pyramid 2, ellipse 3 and inverted pyramid 4.
  AddSubCharts(AddSubChart, {cmGalleryColors, MessagePyramid, MessageEllipse, MessageInvPyramid});
  if (HasStackGallery())
    for (int Message : {MessageStack, MessageStack100, MessageSelfStacked}) AddSubChart(ChartMessage(Message));
  for (int Message : {MessageSides, MessageSideAll, MessageSelfStack100}) AddSubChart(ChartMessage(Message));
}

// Styles 1 to 4 change only the bar itself and return early. Later ones arrange several series, so
// a lone bar first gets a companion of its own class.
void TCustomBarSeries::ApplySubGalleryStyle(TChartSeries* Series, Integer Index) {
  auto* Bar = dynamic_cast<TCustomBarSeries*>(Series);
  if (!Bar) return;
  switch (Index) {
    case 0: return;
    case 1: Bar->SetColorEachPoint(true); return;
    case 2: Bar->SetBarStyle(bsPyramid); return;
    case 3: Bar->SetBarStyle(bsEllipse); return;
    case 4: Bar->SetBarStyle(bsInvPyramid); return;
    default: break;
  }
  TCustomAxisPanel* Chart = Bar->ParentChart();
  // The companion joins the same chart, so the count is no longer 1 when the call below styles it,
  // and that call adds no further series.
  if (Chart && Chart->SeriesCount() == 1) {
    prepareCompanion(Bar);
    auto* Companion = static_cast<TCustomBarSeries*>(
        TeeNewSeriesOfClass(Chart->Owner(), Chart, Bar->ClassType(), /*AFunctionClass=*/nullptr));
    Companion->SetTitle(String());
    prepareCompanion(Companion);
    Companion->Gradient()->SetVisible(true);
    Companion->SetBarWidthPercent(Bar->BarWidthPercent());
    ApplySubGalleryStyle(Companion, Index);
  }
  // Closes the gap left by the three missing stacking captions. Without them Index 5 is the
  // "sides" caption, and 5 + 3 = 8 selects mbSide; with them 5 stays 5 and selects mbStacked.
  const Integer Style = HasStackGallery() ? Index : Index + StackStyleCount;
  switch (Style) {
    case FirstStackStyle: Bar->SetMultiBar(mbStacked); break;
    case 6: Bar->SetMultiBar(mbStacked100); break;
    case 7: Bar->SetMultiBar(mbSelfStack); break;
    case 8: Bar->SetMultiBar(mbSide); break;
    case 9: Bar->SetMultiBar(mbSideAll); break;
    case 10:
      Bar->SetMultiBar(mbSelfStack);
      Bar->SelfStack()->SetPercent(true);
      break;
    // The base class gets the unshifted Index, since the shift has a meaning only for the cases
    // above.
    default: TChartSeries::ApplySubGalleryStyle(Series, Index); break;
  }
}

void TCustomBarSeries::PrepareForGallery(bool IsEnabled) {
  TChartSeries::PrepareForGallery(IsEnabled);
  SetBarWidthPercent(GalleryBarWidthPercent);
  SetBarStyle(bsRectGradient);
  Gradient()->SetVisible(true);
  SetMultiBar(mbNone);
  SetDarkPen(GalleryDarkPen);
}

// Answers the point count of the first other bar series that has points, so bars shown together
// have as many values each. A lone bar, or one among empty or other series, gets six.
Integer TCustomBarSeries::NumSampleValues() {
  if (!FParent || FParent->SeriesCount() <= 1) return LoneSampleValues;
  for (TChartSeries* S : *FParent->SeriesList())
    if (S != this && dynamic_cast<TCustomBarSeries*>(S) && S->Count() > 0) return S->Count();
  return LoneSampleValues;
}

// Passes OnlyMandatory on only if another series of the same class has its own X values. Otherwise
// it forces true, so just the mandatory values are made up.
void TCustomBarSeries::AddRandomValues(Integer NumValues, bool OnlyMandatory) {
  bool OwnX = false;
  if (FParent)
    for (TChartSeries* S : *FParent->SeriesList())
      if (S != this && SameClass(S) && S->HasCustomXValues()) OwnX = true;
  TChartSeries::AddRandomValues(NumValues, OwnX ? OnlyMandatory : true);
}
