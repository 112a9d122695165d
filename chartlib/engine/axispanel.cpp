#include "chartlib/engine/axispanel.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesgroups.h"
#include "chartlib/engine/seriesmouse.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <set>

namespace {
constexpr int MessageCircularSeries = 15;
constexpr int MessageSeries = 155;
}  // namespace

// ---------------------------------------------------------------------------
// series lists

TChartSeries* TCustomSeriesList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) TeeListIndexError(Index);
  return FItems[size_t(Index)];
}

Integer TCustomSeriesList::IndexOf(const TChartSeries* Series) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Series);
  return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

void TCustomSeriesList::Delete(Integer Index) {
  Items(Index);
  FItems.erase(FItems.begin() + Index);
}

void TCustomSeriesList::Exchange(Integer A, Integer B) { std::swap(FItems.at(size_t(A)), FItems.at(size_t(B))); }

void TCustomSeriesList::ClearValues() {
  for (TChartSeries* S : FItems) S->Clear();
}

TChartSeriesList::TChartSeriesList(TCustomAxisPanel* AOwner)
    : TCustomSeriesList(AOwner), FGroups(std::make_unique<TSeriesGroups>(AOwner)) {}

TChartSeriesList::~TChartSeriesList() = default;

void TChartSeriesList::SetGroups(TSeriesGroups* Value) { FGroups->Assign(Value); }

TSeriesGroup* TChartSeriesList::AddGroup(const String& Name) {
  auto* G = static_cast<TSeriesGroup*>(FGroups->Add());
  G->SetName(Name);
  return G;
}

TChartSeries* TChartSeriesList::Find(const String& Name) const {
  for (TChartSeries* S : *this)
    if (S->Name() == Name) return S;
  return nullptr;
}

bool TChartSeriesList::AllActive() const {
  return std::all_of(begin(), end(), [](const TChartSeries* S) { return S->Active(); });
}

void TChartSeriesList::SetAllActive(bool Value) {
  for (TChartSeries* S : *this) S->SetActive(Value);
}

// ---------------------------------------------------------------------------
// the panel

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner)
    : TCustomTeePanelExtended(AOwner),
      FSeriesList(this),
      FAxes(this),
      FCustomAxes(std::make_unique<TChartCustomAxes>(this)),
      FHover(std::make_unique<TTeeHover>(this)),
      FTools(std::make_unique<TChartTools>(this)),
      FAnimations(std::make_unique<TChartAnimations>(this)) {}

// Custom axes leave the axes list as they go, which asks the tools about
// them: they go first, while the tools are still there.
TCustomAxisPanel::~TCustomAxisPanel() { FCustomAxes.reset(); }

void TCustomAxisPanel::BeforeDestruction() {
  FreeAllSeries();
  FAnimations->Clear();
  Designer.reset();
  // axis tools must not reach for axes going with the chart
  for (TTeeCustomTool* T : *FTools)
    if (auto* AxisTool = dynamic_cast<TTeeCustomToolAxis*>(T)) AxisTool->ReleaseAxis();
  FTools->Clear();
  TCustomTeePanelExtended::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// tools

void TChartAxes::Notify(Pointer Ptr, TListNotification Action) {
  TObjectListOf<TChartAxis>::Notify(Ptr, Action);
  if (Action == lnAdded || !FChart) return;
  for (TTeeCustomTool* T : *FChart->Tools())
    if (auto* AxisTool = dynamic_cast<TTeeCustomToolAxis*>(T); AxisTool && AxisTool->Axis() == Ptr)
      AxisTool->ReleaseAxis();
}

void TCustomAxisPanel::NotifyTools(Integer Stage) {
  for (TTeeCustomTool* T : *FTools)
    if (T->Active()) T->ChartEvent(Stage);
}

void TCustomAxisPanel::NotifyAnimations(Integer Stage) {
  for (TTeeCustomTool* T : *FAnimations)
    if (T->Active()) T->ChartEvent(Stage);
}

void TCustomAxisPanel::NotifyToolsMouse(Integer Kind, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // each list stops after the call that set CancelMouse
  for (TChartTools* List : {static_cast<TChartTools*>(FTools.get()), static_cast<TChartTools*>(FAnimations.get())}) {
    for (TTeeCustomTool* T : *List) {
      if (!T->Active()) continue;
      T->ChartMouseEvent(TChartMouseEvent(Kind), Button, Shift, X, Y);
      if (CancelMouse) break;
    }
  }
}

void TCustomAxisPanel::NotifyToolsKey(Integer Kind, Word& Key, Char& KeyChar, TShiftState Shift) {
  for (TTeeCustomTool* T : *FTools)
    if (T->Active()) T->ChartKeyEvent(TChartKeyEvent(Kind), Key, KeyChar, Shift);
}

void TCustomAxisPanel::NotifyToolsWheel(Integer Kind, Integer WheelDelta, Integer X, Integer Y) {
  for (TTeeCustomTool* T : *FTools) {
    if (!T->Active()) continue;
    T->ChartMouseWheel(Kind, WheelDelta, X, Y);
    if (CancelMouse) break;
  }
}

void TCustomAxisPanel::Loaded() {
  TCustomTeePanelExtended::Loaded();
  for (int I = 0; I < SeriesGroups()->Count(); ++I) SeriesGroups()->Get(I)->ResolveSeries(&FSeriesList);
}

void TCustomAxisPanel::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TCustomTeePanelExtended::GetChildren(Proc, Root);
  for (TChartSeries* S : FSeriesList)
    if (!S->DontSerialize) Proc(S);
}

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* ASeries) {
  ASeries->SetParentChart(this);
  return ASeries;
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* ASeries) {
  if (FSeriesList.IndexOf(ASeries) >= 0) return;
  ASeries->TCustomChartElement::SetParentChart(this);
  ASeries->AddedToChart();
  FSeriesList.Add(ASeries);
  BroadcastSeriesEvent(ASeries, seAdd);
  if (OnAddSeries) OnAddSeries(ASeries);
  Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* ASeries) { RemoveSeries(FSeriesList.IndexOf(ASeries)); }

void TCustomAxisPanel::RemoveSeries(Integer SeriesIndex) {
  if (SeriesIndex < 0) return;
  TChartSeries* S = FSeriesList.Items(SeriesIndex);
  BroadcastSeriesEvent(S, seRemove);
  S->RemovedFromChart();
  FSeriesList.Delete(SeriesIndex);
  if (OnRemoveSeries) OnRemoveSeries(S);
  BroadcastSeriesEvent(S, seAfterRemove);
  Invalidate();
}

void TCustomAxisPanel::FreeAllSeries(TClass SeriesClass) {
  Integer I = 0;
  while (I < FSeriesList.Count()) {
    TChartSeries* S = FSeriesList.Items(I);
    if (SeriesClass && !S->ClassType()->InheritsFrom(SeriesClass)) {
      ++I;
      continue;
    }
    S->SetParentChart(nullptr);
    S->Free();
  }
}

Integer TCustomAxisPanel::CalcWallSize(TChartAxis*) { TeeAbstractCall(); }

Integer TCustomAxisPanel::CountActiveSeries() const {
  return Integer(std::count_if(FSeriesList.begin(), FSeriesList.end(), [](const TChartSeries* S) { return S->Active(); }));
}

Integer TCustomAxisPanel::GetMaxValuesCount() const {
  Integer Result = 0;
  for (const TChartSeries* S : FSeriesList)
    if (S->Active()) Result = std::max(Result, S->XValues()->Count());
  return Result;
}

void TCustomAxisPanel::ExchangeSeries(Integer A, Integer B) {
  FSeriesList.Items(A);
  FSeriesList.Items(B);
  auto SkipInternal = [this](Integer& Index) {
    while (Index < FSeriesList.Count() && FSeriesList.Items(Index)->IInternalUse) ++Index;
    return Index < FSeriesList.Count();
  };
  if (!SkipInternal(A) || !SkipInternal(B) || A == B) return;
  TChartSeries* SA = FSeriesList.Items(A);
  TChartSeries* SB = FSeriesList.Items(B);
  FSeriesList.Exchange(A, B);
  if (SA->Owner() && SA->Owner() == SB->Owner()) {
    const int IA = SA->ComponentIndex();
    const int IB = SB->ComponentIndex();
    SA->SetComponentIndex(IB);
    SB->SetComponentIndex(IA);
  }
  // a group holding both keeps them in the new order too
  const int GroupIndex = SeriesGroups()->Contains(SB);
  if (GroupIndex >= 0) {
    TCustomSeriesList* InGroup = SeriesGroups()->Get(GroupIndex)->Series();
    const Integer GA = InGroup->IndexOf(SB), GB = InGroup->IndexOf(SA);
    if (GB >= 0) InGroup->Exchange(GA, GB);
  }
  BroadcastSeriesEvent(nullptr, seSwap);
  Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TChartSeries* A, TChartSeries* B) {
  if (A->ParentChart() == B->ParentChart()) {
    if (A->ParentChart()) ExchangeSeries(FSeriesList.IndexOf(A), FSeriesList.IndexOf(B));
    return;
  }
  TCustomAxisPanel* ChartA = A->ParentChart();
  A->SetParentChart(B->ParentChart());
  B->SetParentChart(ChartA);
}

// ---------------------------------------------------------------------------
// colours

TColor TCustomAxisPanel::GetDefaultColor(Integer Index) const {
  if (!ColorPalette.empty()) return ColorPalette[size_t(Index) % ColorPalette.size()];
  return TeeGetDefaultColor(Index);
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool CheckBackground, TChartSeries* Series) {
  const Integer N = Integer(ColorPalette.empty() ? TeeDefaultPalette.size() : ColorPalette.size());
  // the last entry is never tried: charts made so far rely on the colours
  // this hands out
  for (Integer I = 0; I < N - 1; ++I) {
    const TColor C = GetDefaultColor(I);
    if (IsFreeSeriesColor(C, CheckBackground, Series)) return C;
  }
  return GetDefaultColor(SeriesCount());
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor, bool, TChartSeries*) { TeeAbstractCall(); }
void TCustomAxisPanel::DrawLegendSymbolImage(const TRect&, TGraphic*) { TeeAbstractCall(); }

void TCustomAxisPanel::AssignFreeColors() {
  for (TChartSeries* S : FSeriesList)
    if (S->HasAutomaticColor()) S->SetAutoSeriesColor(GetFreeSeriesColor(true, S));
}

// ---------------------------------------------------------------------------
// legend queries

TChartSeries* TCustomAxisPanel::SeriesLegend(Integer ItemIndex, bool OnlyActive) const {
  Integer Position = 0;
  for (TChartSeries* S : FSeriesList) {
    if (!S->ShowInLegend() || (OnlyActive && !S->Active())) continue;
    if (Position++ == ItemIndex) return S;
  }
  return nullptr;
}

String TCustomAxisPanel::SeriesTitleLegend(Integer ItemIndex, bool OnlyActive) const {
  TChartSeries* S = SeriesLegend(ItemIndex, OnlyActive);
  if (!S) return String();
  const String Legend = S->LegendTitle();
  if (!Legend.isEmpty()) return CleanLegendTitle(Legend);
  if (!S->Title().trimmed().isEmpty()) return CleanLegendTitle(S->Title());
  if (!S->Name().isEmpty()) return S->Name();
  return ChartMessage(MessageSeries) + QString::number(FSeriesList.IndexOf(S) + 1);
}

String TCustomAxisPanel::CleanLegendTitle(const String& Text) {
  String Result = Text;
  Result.replace(QChar(TeeColumnDelimiter), QChar(u' '));
  Integer Pair = Integer(Result.indexOf(QStringLiteral("\n\r")));
  if (Pair < 0) Pair = Integer(Result.indexOf(QStringLiteral("\r\n")));
  if (Pair >= 0) Result.remove(Pair, 1);
  Result.replace(QChar(TeeTextLineBreak), QChar(u' '));
  Result.replace(QChar(u'\n'), QChar(u' '));
  return Result;
}

// ---------------------------------------------------------------------------
// events and data

void TCustomAxisPanel::BroadcastSeriesEvent(TCustomChartSeries* Series, TChartSeriesEvent Event) {
  if (DoNotBroadcast || Listeners().empty()) return;
  TTeeSeriesEvent E;
  E.Sender = this;
  E.Event = Event;
  E.Series = Series;
  BroadcastTeeEvent(&E);
}

void TCustomAxisPanel::CheckDatasource(TChartSeries* ASeries) {
  if (ASeries->ComponentState().Contains(csLoading)) return;
  if (auto* Source = dynamic_cast<TTeeSeriesSource*>(ASeries->DataSource())) Source->Refresh();
}

void TCustomAxisPanel::CheckDataSourceCycle(TComponent* Component, TChartSeries* Other) {
  // every source of every level, each visited once: a cycle through any of
  // them would reload forever
  std::vector<TChartSeries*> Pending{Other};
  std::set<TChartSeries*> Visited;
  while (!Pending.empty()) {
    TChartSeries* S = Pending.back();
    Pending.pop_back();
    if (!S || !Visited.insert(S).second) continue;
    if (S == Component) throw ChartException(ChartMessage(MessageCircularSeries));
    for (TComponent* C : S->DataSources()->List) {
      if (C == Component) throw ChartException(ChartMessage(MessageCircularSeries));
      Pending.push_back(dynamic_cast<TChartSeries*>(C));
    }
  }
}

void TCustomAxisPanel::SetHover(TTeeHover* Value) { FHover->Assign(Value); }

void TCustomAxisPanel::AxisRangeChanged(TChartAxis*) { Invalidate(); }

double TCustomAxisPanel::dataExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const {
  bool Any = false;
  double Result = 0;
  for (const TChartSeries* S : FSeriesList) {
    if (!S->Active() || !S->AssociatedToAxis(Axis)) continue;
    const TChartValueList* List = IsX ? S->XValues() : S->YValues();
    for (Integer I = 0; I < S->Count(); ++I) {
      // a list shorter than the points places the rest by index
      const double V = I < List->Count() ? List->Value[size_t(I)] : double(I);
      if (!Any || (IsMinimum ? V < Result : V > Result)) Result = V;
      Any = true;
    }
  }
  return Result;
}

void TChartCustomAxes::ResetScales(TChartAxis* Axis) {
  for (int I = 0; I < Count(); ++I)
    if (this->Axis(I)->Master() == Axis) this->Axis(I)->SetMinMax(Axis->Minimum(), Axis->Maximum());
}

