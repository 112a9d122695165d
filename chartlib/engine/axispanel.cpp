/*
 * Keeps a chart panel's series, axes, tools and pages together and tells them of one another's
 * changes. A series enters through its own parent setter, takes the theme's format, joins the list
 * and is announced to listeners; removal runs the same path backwards. Axes ask the panel for the
 * extremes of the data bound to them, and the page object narrows that answer to the points of the
 * current page. Teardown follows a fixed order, because axes, tools and series refer to each other
 * until the end.
 */
#include "chartlib/engine/axispanel.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecanvas.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/seriesgroups.h"
#include "chartlib/engine/seriesmouse.h"
#include "chartlib/engine/seriessource.h"
#include "chartlib/engine/teefunction.h"
#include "chartlib/engine/axisparts.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/graphics/printers.h"

#include <algorithm>
#include <set>

namespace {
// Index of the ChartMessage text raised when MaxPointsPerPage is set below zero.
constexpr int MessageMaxPointsPerPage = 14;
}  // namespace

// ---------------------------------------------------------------------------
// series lists

TChartSeries* TCustomSeriesList::Items(Integer Index) const {
  // Valid positions run from 0 to Count() - 1; anything else goes to TeeListIndexError before the
  // vector is touched.
  if (Index < 0 || Index >= Count()) TeeListIndexError(Index);
  return FItems[size_t(Index)];
}

// Compares pointers, not names, and gives -1 for a series that is not listed. RemoveSeries and
// InternalAddSeries both rely on that -1.
Integer TCustomSeriesList::IndexOf(const TChartSeries* Series) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Series);
  return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

void TCustomSeriesList::Delete(Integer Index) {
  // Called for its range check alone; erase with a bad position would be undefined. The series
  // itself is not freed, only its entry goes.
  Items(Index);
  FItems.erase(FItems.begin() + Index);
}

void TCustomSeriesList::FillSampleValues(Integer Num) {
  for (TChartSeries* S : FItems) S->FillSampleValues(Num);
}

void TCustomSeriesList::Insert(Integer Index, TChartSeries* Series) {
  // Index may equal Count(), which appends; with three series, 3 is accepted and 4 is not.
  if (Index < 0 || Index > Count()) TeeListIndexError(Index);
  FItems.insert(FItems.begin() + Index, Series);
}

// Uses at(), so a bad index raises std::out_of_range instead of the list index error. A negative
// index turns into a huge size_t and is caught the same way.
void TCustomSeriesList::Exchange(Integer A, Integer B) { std::swap(FItems.at(size_t(A)), FItems.at(size_t(B))); }

void TCustomSeriesList::ClearValues() {
  for (TChartSeries* S : FItems) S->Clear();
}

TChartSeriesList::TChartSeriesList(TCustomAxisPanel* AOwner)
    : TCustomSeriesList(AOwner), FGroups(std::make_unique<TSeriesGroups>(AOwner)) {}

TChartSeriesList::~TChartSeriesList() = default;

// Copies the contents of Value; the list keeps its own groups object and does not take over the
// one passed in.
void TChartSeriesList::SetGroups(TSeriesGroups* Value) { FGroups->Assign(Value); }

TSeriesGroup* TChartSeriesList::AddGroup(const String& Name) {
  auto* G = static_cast<TSeriesGroup*>(FGroups->Add());
  G->SetName(Name);
  return G;
}

// The first match in list order wins and letter case counts. Returns null when no series has the
// name.
TChartSeries* TChartSeriesList::Find(const String& Name) const {
  for (TChartSeries* S : *this)
    if (S->Name() == Name) return S;
  return nullptr;
}

// True for an empty list as well, since there is no series to say otherwise.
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
      FAnimations(std::make_unique<TChartAnimations>(this)),
      FAxes(this),
      FCustomAxes(std::make_unique<TChartCustomAxes>(this)),
      FSeriesList(this),
      FTools(std::make_unique<TChartTools>(this)) {
  // Repainting stays off until the axes, the page and the hover object exist, so the setters
  // called below do not ask for a drawing of a half-built panel.
  SetAutoRepaint(false);
  // made against the custom axes, the first six stay outside them
  auto Make = [this](TChartAxis* A, const char* Id, bool Horizontal, bool OtherSide) {
    A->IAxisID = QString::fromLatin1(Id);
    A->SetHorizontal(Horizontal);
    A->SetOtherSide(OtherSide);
    // Comes after the orientation and side are set, so that the axis picks its position functions
    // for its final direction.
    A->SetCalcPosFunctions();
    return A;
  };
  // Puts the axis and its grid at Z position 100, and gives the grid the same number as its
  // default so that the two agree from the start.
  auto Far = [](TChartAxis* A) {
    A->SetZPosition(100);
    A->Grid()->SetZPosition(100);
    A->Grid()->IDefaultZ = 100;
  };
  FBottomAxis = Make(new TChartAxis(this), "Bottom", true, false);
  FTopAxis = Make(new TChartAxis(this), "Top", true, true);
  Far(FTopAxis);
  FLeftAxis = Make(new TChartAxis(this), "Left", false, false);
  FRightAxis = Make(new TChartAxis(this), "Right", false, true);
  Far(FRightAxis);
  FDepthAxis = Make(new TChartDepthAxis(this), "Depth", false, true);
  FDepthTopAxis = Make(new TChartDepthAxis(this), "DepthTop", false, false);
  FPage = std::make_unique<TChartPage>(this);
  FHover = std::make_unique<TTeeHover>(this);
  SetAutoRepaint(true);
}

TCustomAxisPanel::~TCustomAxisPanel() { release(); }

// Releases here as well as in the destructor, because at this point derived classes are still
// whole and virtual calls reach their overrides.
void TCustomAxisPanel::BeforeDestruction() {
  release();
  TCustomTeePanelExtended::BeforeDestruction();
}

// Axes leave the axes list as they go, which asks the tools about them: they
// go while the tools are still there.  Runs once, from Free or from a plain
// delete.
void TCustomAxisPanel::release() {
  // FTools doubles as the "already released" mark: it is reset last, so the second call from the
  // destructor returns at once.
  if (!FTools) return;
  // Series go first, while the axes, page and tools they may refer to still exist.
  FreeAllSeries();
  FAnimations->Clear();
  FPage.reset();
  FAxes.Clear();
  FCustomAxes.reset();
  Designer.reset();
  // axis tools must not reach for axes gone with the chart
  for (TTeeCustomTool* T : *FTools)
    if (auto* AxisTool = dynamic_cast<TTeeCustomToolAxis*>(T)) AxisTool->ReleaseAxis();
  FTools->Clear();
  FTools.reset();
}

void TCustomAxisPanel::DescribeProperties(TPropertyTable& Props) {
  Props.Add("CustomAxes", &TCustomAxisPanel::CustomAxes, &TCustomAxisPanel::SetCustomAxes)
      .Stored(&TCustomAxisPanel::isCustomAxesStored);
  Props.Add("SeriesGroups", &TCustomAxisPanel::SeriesGroups, &TCustomAxisPanel::SetSeriesGroups)
      .Stored(&TCustomAxisPanel::isSeriesGroupsStored);
}

// The panel's own settings are copied only from another axis panel, through the setters so that
// their checks apply. The base class is called for any source, so a plain panel still passes on
// what the base knows.
void TCustomAxisPanel::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TCustomAxisPanel*>(Source)) {
    SetChart3DPercent(P->F3DPercent);
    SetAxisBehind(P->FAxisBehind);
    SetAxisVisible(P->FAxisVisible);
    SetBottomAxis(P->FBottomAxis);
    SetClipPoints(P->FClipPoints);
    ColorPalette = P->ColorPalette;
    SetCustomAxes(P->FCustomAxes.get());
    // Axes, pages and hover are copied into this panel's own objects by their setters; only the
    // palette is assigned directly.
    SetCustomWidth3D(P->FCustomWidth3D);
    SetHover(P->FHover.get());
    SetLeftAxis(P->FLeftAxis);
    SetDepthAxis(P->FDepthAxis);
    SetDepthTopAxis(P->FDepthTopAxis);
    SetPages(P->FPage.get());
    SetRightAxis(P->FRightAxis);
    SetTopAxis(P->FTopAxis);
    SetView3DWalls(P->FView3DWalls);
  }
  TCustomTeePanelExtended::Assign(Source);
}

// Values outside 1 to 100 are pulled to the nearest end: 0 becomes 1 and 250 becomes 100.
void TCustomAxisPanel::SetChart3DPercent(Integer Value) { SetIntegerProperty(F3DPercent, std::clamp(Value, 1, 100)); }

// ---------------------------------------------------------------------------
// axes

void TChartAxes::Clear() {
  while (Count() > 0) delete Items(0);
  // The loop above ends only because an axis takes itself out of the list while it is deleted,
  // which is why it keeps deleting entry 0 instead of walking by index.
  TObjectListOf<TChartAxis>::Clear();
}

void TChartAxes::SetFastCalc(bool Value) {
  // Set before the loop, so that the axes choose their position functions with the new value in
  // place.
  IFastCalc = Value;
  for (Integer I = 0; I < Count(); ++I) Items(I)->SetCalcPosFunctions();
}

TChartAxis* TChartAxes::Left() const { return FChart->LeftAxis(); }
TChartAxis* TChartAxes::Top() const { return FChart->TopAxis(); }
TChartAxis* TChartAxes::Right() const { return FChart->RightAxis(); }
TChartAxis* TChartAxes::Bottom() const { return FChart->BottomAxis(); }
TChartAxis* TChartAxes::Depth() const { return FChart->DepthAxis(); }
TChartAxis* TChartAxes::DepthTop() const { return FChart->DepthTopAxis(); }
bool TChartAxes::Behind() const { return FChart->AxisBehind(); }
void TChartAxes::SetBehind(bool Value) { FChart->SetAxisBehind(Value); }
bool TChartAxes::Visible() const { return FChart->AxisVisible(); }
void TChartAxes::SetVisible(bool Value) { FChart->SetAxisVisible(Value); }

// One axis with a fixed scale is enough for false; an empty list gives true.
bool TChartAxes::Automatic() const {
  for (Integer I = 0; I < Count(); ++I)
    if (!Items(I)->Automatic()) return false;
  return true;
}

void TChartAxes::SetAutomatic(bool Value) {
  for (Integer I = 0; I < Count(); ++I) Items(I)->SetAutomatic(Value);
}

// Hidden axes are passed over. Where axes overlap, the one earlier in the list is returned; null
// means no hit.
TChartAxis* TChartAxes::Clicked(Integer X, Integer Y) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Visible() && Items(I)->Clicked(X, Y)) return Items(I);
  return nullptr;
}

TChartAxis* TChartCustomAxes::Add() {
  auto* A = static_cast<TChartAxis*>(TOwnedCollection::Add());
  // An owner that is itself an axis makes the new one a sub-axis: it follows the master's
  // direction and side, and its grid starts hidden. With another owner the axis is returned as the
  // collection made it.
  if (auto* Master = dynamic_cast<TChartAxis*>(Owner())) {
    A->SetHorizontal(Master->Horizontal());
    A->SetOtherSide(Master->OtherSide());
    A->Grid()->SetVisible(false);
    A->SetCalcPosFunctions();
  }
  return A;
}

// ---------------------------------------------------------------------------
// tools

void TChartAxes::Notify(Pointer Ptr, TListNotification Action) {
  TObjectListOf<TChartAxis>::Notify(Ptr, Action);
  // Only departures matter from here on, and a list without a chart has nobody to tell.
  if (Action == lnAdded || !FChart) return;
  FChart->AxisRemoved(static_cast<TChartAxis*>(Ptr));
  // The tools may already be gone during teardown. Otherwise each axis tool bound to the departing
  // axis must let go of it now, or it would keep a pointer to a deleted object.
  if (!FChart->Tools()) return;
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

// Offers the event to the tools and then to the animations, active ones only. CancelMouse is
// tested after the call, so a tool that sets it ends the first list, yet the first active
// animation still gets the event before the second list stops too.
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

// No tool can stop the others here. Key and KeyChar are passed on by reference, so a change made
// by one tool is what the next one sees.
void TCustomAxisPanel::NotifyToolsKey(Integer Kind, Word& Key, Char& KeyChar, TShiftState Shift) {
  for (TTeeCustomTool* T : *FTools)
    if (T->Active()) T->ChartKeyEvent(TChartKeyEvent(Kind), Key, KeyChar, Shift);
}

void TCustomAxisPanel::NotifyToolsDrag(Integer Kind, TObject* Object, Integer X, Integer Y, TDragState State,
                                       bool& Accept) {
  for (TTeeCustomTool* T : *FTools)
    if (T->Active()) T->ChartDragEvent(TChartDragEvent(Kind), Object, X, Y, State, Accept);
}

// Unlike the button and move events, the wheel goes to the tools only, not to the animations, and
// the first tool to set CancelMouse ends the round.
void TCustomAxisPanel::NotifyToolsWheel(Integer Kind, Integer WheelDelta, Integer X, Integer Y) {
  for (TTeeCustomTool* T : *FTools) {
    if (!T->Active()) continue;
    T->ChartMouseWheel(Kind, WheelDelta, X, Y);
    if (CancelMouse) break;
  }
}

void TCustomAxisPanel::Loaded() {
  TCustomTeePanelExtended::Loaded();
  // Groups find their members in the series list, so this waits until the base class has finished
  // loading and the list is filled.
  for (int I = 0; I < SeriesGroups()->Count(); ++I) SeriesGroups()->Get(I)->ResolveSeries(&FSeriesList);
}

void TCustomAxisPanel::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TCustomTeePanelExtended::GetChildren(Proc, Root);
  // Series flagged DontSerialize are left out, so a stream written through this method does not
  // hold them.
  for (TChartSeries* S : FSeriesList)
    if (!S->DontSerialize) Proc(S);
}

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* ASeries) {
  // Goes through the series' own setter and not straight to the list, so that the series and the
  // chart agree on who the parent is.
  ASeries->SetParentChart(this);
  return ASeries;
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* ASeries) {
  // Adding a series twice does nothing: no second entry, no event and no theme applied over later
  // changes.
  if (FSeriesList.IndexOf(ASeries) >= 0) return;
  ApplyThemeToSeries(ASeries);
  // The qualified call runs the base setter only. The plain call would run the series' own
  // version, the one AddSeries starts from.
  ASeries->TCustomChartElement::SetParentChart(this);
  ASeries->AddedToChart();
  FSeriesList.Add(ASeries);
  // Sent once the series is in the list, so a listener can already look up its index.
  BroadcastSeriesEvent(ASeries, seAdd);
  if (OnAddSeries) OnAddSeries(ASeries);
  Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* ASeries) { RemoveSeries(FSeriesList.IndexOf(ASeries)); }

void TCustomAxisPanel::RemoveSeries(Integer SeriesIndex) {
  // Takes in the -1 that IndexOf gives for an unknown series, so removing a series that is not
  // here is harmless and silent.
  if (SeriesIndex < 0) return;
  TChartSeries* S = FSeriesList.Items(SeriesIndex);
  // Listeners hear twice: seRemove while the series still has its place in the list, seAfterRemove
  // once it is gone. The series stays alive throughout, and freeing it is up to the caller.
  BroadcastSeriesEvent(S, seRemove);
  S->RemovedFromChart();
  FSeriesList.Delete(SeriesIndex);
  if (OnRemoveSeries) OnRemoveSeries(S);
  BroadcastSeriesEvent(S, seAfterRemove);
  Invalidate();
}

// Without a class every series goes; with one, only series of that class or derived from it.
void TCustomAxisPanel::FreeAllSeries(TClass SeriesClass) {
  Integer I = 0;
  while (I < FSeriesList.Count()) {
    TChartSeries* S = FSeriesList.Items(I);
    if (SeriesClass && !S->ClassType()->InheritsFrom(SeriesClass)) {
      // The index moves on only past a series that is kept. Clearing the parent takes a freed
      // series out of the list, so the next one slides into position I.
      ++I;
      continue;
    }
    S->SetParentChart(nullptr);
    S->Free();
  }
}

// Has no result at this level; a derived panel must override it before anything asks for wall
// sizes.
Integer TCustomAxisPanel::CalcWallSize(TChartAxis*) { TeeAbstractCall(); }

Integer TCustomAxisPanel::CountActiveSeries() const {
  return Integer(std::count_if(FSeriesList.begin(), FSeriesList.end(), [](const TChartSeries* S) { return S->Active(); }));
}

// Counts X values of active series only; 0 when none is active.
Integer TCustomAxisPanel::GetMaxValuesCount() const {
  Integer Result = 0;
  for (const TChartSeries* S : FSeriesList)
    if (S->Active()) Result = std::max(Result, S->XValues()->Count());
  return Result;
}

void TCustomAxisPanel::ExchangeSeries(Integer A, Integer B) {
  // These two calls are range checks: a bad index is reported before anything is moved.
  FSeriesList.Items(A);
  FSeriesList.Items(B);
  // Moves Index forward to the next series that is not for internal use, and is false when none
  // follows. With series 1 internal, exchanging 0 and 1 swaps 0 and 2, while exchanging 1 and 2
  // ends as 2 and 2 and does nothing.
  auto SkipInternal = [this](Integer& Index) {
    while (Index < FSeriesList.Count() && FSeriesList.Items(Index)->IInternalUse) ++Index;
    return Index < FSeriesList.Count();
  };
  if (!SkipInternal(A) || !SkipInternal(B) || A == B) return;
  TChartSeries* SA = FSeriesList.Items(A);
  TChartSeries* SB = FSeriesList.Items(B);
  FSeriesList.Exchange(A, B);
  // Component order under a shared owner follows the list order, so that the owner's components
  // come in the same order as the chart shows them. Both indexes are read before either is set,
  // because the first move shifts the others.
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
    // Contains has found SB in this group, so GA is valid; GB is -1 when SA is not a member, and
    // then the group's order stays.
    if (GB >= 0) InGroup->Exchange(GA, GB);
  }
  BroadcastSeriesEvent(nullptr, seSwap);
  Invalidate();
}

// Two series of one chart trade places in its list; series of different charts trade charts
// instead. Two series without a chart are left alone.
void TCustomAxisPanel::ExchangeSeries(TChartSeries* A, TChartSeries* B) {
  if (A->ParentChart() == B->ParentChart()) {
    if (A->ParentChart()) ExchangeSeries(FSeriesList.IndexOf(A), FSeriesList.IndexOf(B));
    return;
  }
  // Remembered first, because the next call overwrites A's parent and B still needs it.
  TCustomAxisPanel* ChartA = A->ParentChart();
  A->SetParentChart(B->ParentChart());
  B->SetParentChart(ChartA);
}

// ---------------------------------------------------------------------------
// colours

TColor TCustomAxisPanel::GetDefaultColor(Integer Index) const {
  // The palette repeats when the index runs past it: with 3 colours, index 4 gives entry 1. An
  // empty palette hands over to the global default colours.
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
  // Every colour tried is taken, so colours start to repeat, chosen by the number of series. With
  // a palette of 3, entries 0 and 1 are tried first and then this one is used.
  return GetDefaultColor(SeriesCount());
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor, bool, TChartSeries*) { TeeAbstractCall(); }
void TCustomAxisPanel::DrawLegendSymbolImage(const TRect&, TGraphic*) { TeeAbstractCall(); }

// Colours are picked and set one series at a time, so a pick is made with the earlier ones already
// in place. Series with a colour of their own are not touched.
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

// The first text found wins: the legend title, a title that is not just blanks, the component
// name, then the word for a series with its number counted from 1, so the third series in the list
// gets 3. An item without a series gives an empty string.
String TCustomAxisPanel::SeriesTitleLegend(Integer ItemIndex, bool OnlyActive) const {
  TChartSeries* S = SeriesLegend(ItemIndex, OnlyActive);
  if (!S) return String();
  const String Legend = S->LegendTitle();
  if (!Legend.isEmpty()) return CleanLegendTitle(Legend);
  if (!S->Title().trimmed().isEmpty()) return CleanLegendTitle(S->Title());
  if (!S->Name().isEmpty()) return S->Name();
  return ChartMessage(cmSeries) + QString::number(FSeriesList.IndexOf(S) + 1);
}

String TCustomAxisPanel::CleanLegendTitle(const String& Text) {
  String Result = Text;
  Result.replace(QChar(TeeColumnDelimiter), QChar(u' '));
  Integer Pair = Integer(Result.indexOf(QStringLiteral("\n\r")));
  if (Pair < 0) Pair = Integer(Result.indexOf(QStringLiteral("\r\n")));
  // Drops one character of the line break pair, so that it becomes a single space: "A\r\nB" turns
  // into "A\nB" and then "A B".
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

// Refills a series from whatever feeds it, in this order: another series, a series source, a
// function that needs no source, and last sample values. Does nothing while loading, when the
// source may not be read yet.
void TCustomAxisPanel::CheckDatasource(TChartSeries* ASeries) {
  if (ASeries->ComponentState().Contains(csLoading)) return;
  TComponent* First = ASeries->DataSource();
  if (auto* Series = dynamic_cast<TChartSeries*>(First)) {
    ASeries->ReloadFromSource(Series);
  } else if (auto* Source = dynamic_cast<TTeeSeriesSource*>(First)) {
    Source->Refresh();
  } else if (First) {
    // Some other kind of component feeds this series; its points are kept as they are.
    return;
  } else if (TTeeFunction* F = ASeries->FunctionType(); F && F->NoSourceRequired) {
    ASeries->BeginUpdate();
    // Ends the update even if AddPoints raises, as the series would otherwise stay locked in its
    // update state.
    const TScopeExit End([ASeries] { ASeries->EndUpdate(); });
    ASeries->Clear();
    F->AddPoints(nullptr);
  } else if (!ASeries->ManualData && ASeries->WantsSampleValues()) {
    // Reached only without source or self-sufficient function, and not for a series marked
    // ManualData, so points entered by the program are not replaced by samples.
    ASeries->FillSampleValues(ASeries->NumSampleValues());
  }
}

void TCustomAxisPanel::SetHover(TTeeHover* Value) { FHover->Assign(Value); }

void TCustomAxisPanel::AxisRangeChanged(TChartAxis* Axis) {
  for (TChartSeries* S : FSeriesList) S->AxisRangeChanged(Axis);
  Invalidate();
}

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* ASeries, TComponent* AComponent) {
  bool Result = ASeries->CanTakeSeriesSource(AComponent);
  if (!Result)
    if (auto* Source = dynamic_cast<TTeeSeriesSource*>(AComponent)) Result = Source->Available(this);
  // The event is raised only for a source that was already accepted, so a handler has no say over
  // one that was refused.
  if (Result && OnValidDataSource) OnValidDataSource(ASeries, AComponent, Result);
  return Result;
}

void TCustomAxisPanel::DataSourceRemoved(TChartSeries* ASeries, TComponent* AComponent) {
  auto* Source = dynamic_cast<TTeeSeriesSource*>(AComponent);
  // Cleared only if the departing component still feeds this series; a source replaced earlier is
  // left as it is.
  if (Source && ASeries->DataSource() == AComponent) Source->SetSeries(nullptr);
}

Integer TCustomAxisPanel::MaxMarkWidth() const {
  Integer Result = 0;
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) Result = std::max(Result, S->MaxMarkWidth());
  return Result;
}

// Prefers the first active series on the axis and falls back to the first inactive one, so an axis
// whose series are all hidden still has one to go by. Null when no series uses it.
TChartSeries* TCustomAxisPanel::GetAxisSeries(TChartAxis* Axis) const {
  TChartSeries* Inactive = nullptr;
  for (TChartSeries* S : FSeriesList) {
    if (!S->AssociatedToAxis(Axis)) continue;
    if (S->Active()) return S;
    if (!Inactive) Inactive = S;
  }
  return Inactive;
}

// Lowest or highest data value for an axis, 0 when no series has anything to offer. Depth axes
// have their own rule; otherwise paging decides whether all points or just those of the current
// page count.
double TCustomAxisPanel::dataExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const {
  if (Axis->IDepthAxis) {
    auto* Depth = dynamic_cast<TChartDepthAxis*>(Axis);
    // With series titles as labels each Z order gets a slot one unit wide centred on it, hence
    // half a unit at both ends: a highest order of 2 gives -0.5 to 2.5.
    if (Depth && Depth->LabelsAsSeriesTitles() && Axis->CalcLabelStyle() != talValue)
      return IsMinimum ? -0.5 : FMaxZOrder + 0.5;
    bool Any = false;
    double Result = 0;
    for (const TChartSeries* S : FSeriesList) {
      if (!S->Active()) continue;
      const double V = IsMinimum ? S->MinZValue() : S->MaxZValue();
      if (!Any || (IsMinimum ? V < Result : V > Result)) Result = V;
      Any = true;
    }
    return Result;
  }
  const Integer PerPage = FPage->MaxPointsPerPage();
  if (PerPage > 0) {
    const TChartSeries* First = GetAxisSeries(Axis);
    // Pages are cut along the axis the points advance on, which is X when YMandatory is set and Y
    // when it is not. That axis takes the page's range; the other one continues below.
    if (First ? First->YMandatory == IsX : IsX) return pageExtreme(Axis, IsMinimum, IsX);
  }
  // Inactive series count only when the axis has no active one, which keeps a scale on the axis
  // after its last series is hidden.
  bool AnyActive = false;
  for (const TChartSeries* S : FSeriesList)
    if (S->Active() && S->AssociatedToAxis(Axis)) AnyActive = true;
  bool Any = false;
  double Result = 0;
  for (const TChartSeries* S : FSeriesList) {
    if (S->Count() == 0 || S->INoAxisMinMax || (AnyActive && !S->Active())) continue;
    // A series tied to both horizontal or both vertical axes counts for either of them, whichever
    // one is asked for.
    const bool Bound = IsX ? S->HorizAxis() == aBothHorizAxis || S->GetHorizAxis() == Axis
                           : S->VertAxis() == aBothVertAxis || S->GetVertAxis() == Axis;
    if (!Bound) continue;
    double V;
    if (PerPage > 0 && FPage->AutoScale()) {
      // the value axis scales to the current page's points
      const TChartValueList* List = IsX ? S->XValues() : S->YValues();
      // The page may end before it is full: with 5 per page, a first index of 10 and 12 points, To
      // is 11. A series too short to reach this page is skipped, so that it does not read past its
      // values.
      const Integer From = FPage->FirstValueIndex(), To = std::min(From + PerPage, S->Count()) - 1;
      if (From >= S->Count()) continue;
      V = List->Value[size_t(From)];
      for (Integer I = From + 1; I <= To; ++I)
        V = IsMinimum ? std::min(V, List->Value[size_t(I)]) : std::max(V, List->Value[size_t(I)]);
    } else
      V = IsX ? (IsMinimum ? S->MinXValue() : S->MaxXValue()) : (IsMinimum ? S->MinYValue() : S->MaxYValue());
    if (!Any || (IsMinimum ? V < Result : V > Result)) Result = V;
    Any = true;
  }
  return Result;
}

// Range of the current page along the paging axis, taken from the series with the most points,
// because that one determines how far the pages go. On a tie the earlier series is used.
double TCustomAxisPanel::pageExtreme(TChartAxis* Axis, bool IsMinimum, bool IsX) const {
  bool AnyActive = false;
  for (const TChartSeries* S : FSeriesList)
    if (S->Active() && S->AssociatedToAxis(Axis)) AnyActive = true;
  const TChartSeries* Most = nullptr;
  for (const TChartSeries* S : FSeriesList)
    if ((S->Active() || !AnyActive) && S->AssociatedToAxis(Axis) && (!Most || S->Count() > Most->Count())) Most = S;
  if (!Most || Most->Count() == 0) return 0;
  Integer First, Last;
  Most->PageIndexRange(First, Last);
  const TChartValueList* List = IsX ? Most->XValues() : Most->YValues();
  // The two ends of the page are read without a search, which counts on the values rising along
  // the list.
  const double Low = List->Value[size_t(First)], High = List->Value[size_t(Last)];
  if (IsMinimum) return Low;
  const Integer PerPage = FPage->MaxPointsPerPage(), N = Last - First + 1;
  // the last, shorter page keeps the scale of a full one
  if (FPage->ScaleLastPage() || N >= PerPage) return High;
  // Stretches the range in proportion to the missing points: with 10 per page and 4 points from 20
  // to 23, the top is 20 + 10 * 3 / 4 = 27.5. When both ends are equal there is no spacing to
  // extend, so a single point at 20 gets 20 + 10 / 1 = 30.
  return High == Low ? Low + double(PerPage) / N : Low + PerPage * (High - Low) / N;
}

// Custom axes that have Axis as master take over its current minimum and maximum; the others keep
// their scales.
void TChartCustomAxes::ResetScales(TChartAxis* Axis) {
  for (int I = 0; I < Count(); ++I)
    if (this->Axis(I)->Master() == Axis) this->Axis(I)->SetMinMax(Axis->Minimum(), Axis->Maximum());
}


// Looks at the labels of every series, inactive ones included, and at the widest line of a label
// with several. The line count is filled in by the call but not used here.
Integer TCustomAxisPanel::MaxTextWidth() {
  Integer Result = 0;
  for (TChartSeries* S : FSeriesList)
    for (Integer I = 0; I < S->Labels()->Count(); ++I) {
      Integer Lines = 0;
      Result = std::max(Result, MultiLineTextWidth(S->Labels()->GetLabel(I), Lines, ttfNormal));
    }
  return Result;
}

// ---------------------------------------------------------------------------
// themes

void TCustomAxisPanel::ApplyThemeToSeries(TChartSeries* Series) {
  auto* ThemePanel = dynamic_cast<TCustomAxisPanel*>(Theme.get());
  if (!ThemePanel) return;
  TChartSeries* Template = nullptr;
  for (TChartSeries* S : ThemePanel->FSeriesList)
    if (S->SameClass(Series)) {
      Template = S;
      break;
    }
  if (!Template)
    for (TChartSeries* S : ThemePanel->FSeriesList)
      if (S->ClassType() == TThemedSeries::StaticClass()) {
        Template = S;
        break;
      }
  if (!Template) {
    // A theme without series gets a plain one, which stays there and serves the later calls too.
    if (ThemePanel->SeriesCount() == 0) ThemePanel->AddSeries(new TChartSeries(ThemePanel));
    Template = ThemePanel->Series(0);
  }
  Series->AssignFormat(Template);
}

void TCustomAxisPanel::ApplyThemeToTool(TTeeCustomTool* Tool) {
  auto* ThemePanel = dynamic_cast<TCustomAxisPanel*>(Theme.get());
  if (!ThemePanel) return;
  TTeeCustomTool* Template = nullptr;
  for (TTeeCustomTool* T : *ThemePanel->Tools())
    if (T->InheritsFrom(Tool->ClassType()) || Tool->InheritsFrom(T->ClassType())) {
      Template = T;
      break;
    }
  if (!Template) {
    // The plain tool stays in the theme. As it is a base of every tool, the search above finds it
    // the next time.
    ThemePanel->Tools()->Add(new TTeeCustomTool(ThemePanel));
    Template = ThemePanel->Tools()->Items(0);
  }
  Tool->Assign(Template);
}

void TCustomAxisPanel::ApplyThemeToAxis(TChartAxis* Axis) {
  auto* ThemePanel = dynamic_cast<TCustomAxisPanel*>(Theme.get());
  if (!ThemePanel) return;
  TChartAxis* Template = nullptr;
  for (Integer I = 0; I < ThemePanel->FAxes.Count(); ++I) {
    TChartAxis* A = ThemePanel->FAxes.Items(I);
    // Only a visible axis of the same direction serves as pattern, as settings of a horizontal
    // axis do not suit a vertical one.
    if (A->Visible() && A->Horizontal() == Axis->Horizontal()) {
      Template = A;
      break;
    }
  }
  if (!Template) {
    ThemePanel->CustomAxes()->Add();
    Template = ThemePanel->CustomAxes()->Axis(0);
  }
  Axis->Assign(Template);
}

// ---------------------------------------------------------------------------
// pages

void TChartPage::DescribeProperties(TPropertyTable& Props) {
  // A value equal to its default is not written to the stream, so these defaults must match what a
  // new page object starts with.
  Props.Add("AutoScale", &TChartPage::AutoScale, &TChartPage::SetAutoScale).Default(false);
  Props.Add("Current", &TChartPage::Current, &TChartPage::SetCurrent).Default(1);
  Props.Add("MaxPointsPerPage", &TChartPage::MaxPointsPerPage, &TChartPage::SetMaxPointsPerPage).Default(0);
  Props.Add("ScaleLastPage", &TChartPage::ScaleLastPage, &TChartPage::SetScaleLastPage).Default(true);
}

// Copies the fields directly: no page event is raised and no redraw is asked for. Current is not
// limited to Count(), since the series it depends on may differ here.
void TChartPage::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TChartPage*>(Source);
  if (!P) {
    TPersistent::Assign(Source);
    return;
  }
  FAutoScale = P->FAutoScale;
  // a page before the first would give the series negative indexes
  FCurrent = std::max(1, P->FCurrent);
  FPointsPerPage = P->FPointsPerPage;
  FScaleLastPage = P->FScaleLastPage;
}

// At least 1, even without paging, series or points. The first series decides which pair of axes
// is paged, and the axis with more pages sets the count.
Integer TChartPage::Count() const {
  if (FPointsPerPage <= 0 || IParent->SeriesCount() == 0) return 1;
  const bool YMandatory = IParent->Series(0)->YMandatory;
  auto Pages = [this](TChartAxis* Axis) {
    Integer Points = 0;
    for (TChartSeries* S : *IParent->SeriesList())
      if (S->Active() && S->AssociatedToAxis(Axis)) Points = std::max(Points, S->Count());
    // Rounds up, so that a partly filled page counts: 25 points at 10 per page give (25 + 9) / 10
    // = 3.
    return Points <= 0 ? 1 : (Points + FPointsPerPage - 1) / FPointsPerPage;
  };
  return YMandatory ? std::max(Pages(IParent->TopAxis()), Pages(IParent->BottomAxis()))
                    : std::max(Pages(IParent->LeftAxis()), Pages(IParent->RightAxis()));
}

void TChartPage::changed() {
  if (IParent->Listeners().empty()) return;
  TChartChangePage E;
  E.Sender = IParent;
  IParent->BroadcastTeeEvent(&E);
}

void TChartPage::SetCurrent(Integer Value) {
  // a stored page comes before the series it pages
  if (IParent->ComponentState().Contains(csLoading)) {
    // Only the lower limit applies while loading. Count() is still 1 without series, and limiting
    // to it would lose the stored page.
    FCurrent = std::max(1, Value);
    return;
  }
  // Outside of loading the page is kept within 1 to Count(): with 3 pages, 7 becomes 3 and -2
  // becomes 1. Asking for the page already shown raises no event.
  Value = std::max(1, std::min(Value, Count()));
  if (Value == FCurrent) return;
  IParent->SetIntegerProperty(FCurrent, Value);
  changed();
  if (IParent->OnPageChange) IParent->OnPageChange(this);
}

void TChartPage::SetMaxPointsPerPage(Integer Value) {
  // 0 turns paging off; a negative number raises ChartException before anything is changed.
  if (Value < 0) throw ChartException(ChartMessage(MessageMaxPointsPerPage));
  IParent->SetIntegerProperty(FPointsPerPage, Value);
  // Larger pages mean fewer of them, so the current one may no longer exist: 50 points on page 5
  // of 5 move to page 3 when the size goes from 10 to 20.
  if (FCurrent > Count()) SetCurrent(Count());
  changed();
}

void TChartPage::SetAutoScale(bool Value) { IParent->SetBooleanProperty(FAutoScale, Value); }
void TChartPage::SetScaleLastPage(bool Value) { IParent->SetBooleanProperty(FScaleLastPage, Value); }

// Stays on the last page without an event, and does nothing when paging is off.
void TChartPage::NextPage() {
  if (FPointsPerPage > 0 && FCurrent < Count()) SetCurrent(FCurrent + 1);
}

void TChartPage::PreviousPage() {
  if (FPointsPerPage > 0 && FCurrent > 1) SetCurrent(FCurrent - 1);
}

// Prints the pages by showing each in turn. A 0 for FromPage means the first page and a 0 for
// ToPage the last.
void TCustomAxisPanel::PrintPages(Integer FromPage, Integer ToPage) {
  if (!Name().isEmpty()) Printer()->SetTitle(Name());
  Printer()->BeginDoc();
  if (ToPage == 0) ToPage = FPage->Count();
  if (FromPage == 0) FromPage = 1;
  const Integer Old = FPage->Current();
  try {
    const TRect R = ChartPrintRect();
    for (Integer P = FromPage; P <= ToPage; ++P) {
      FPage->SetCurrent(P);
      PrintPartial(R);
      // Starts a sheet only between pages, so that no blank one follows the last.
      if (P < ToPage) Printer()->NewPage();
    }
    FPage->SetCurrent(Old);
    Printer()->EndDoc();
  } catch (...) {
    // The page shown before printing comes back on failure as well, and the error goes on to the
    // caller after the print job is aborted.
    FPage->SetCurrent(Old);
    Printer()->Abort();
    if (Printer()->Printing()) Printer()->EndDoc();
    throw;
  }
}

// These three names are read at panel level and handed to the page object. They have no writer and
// are marked as having no data, so saving stores the values only through the page's own
// properties.
void TCustomAxisPanel::DefineProperties(TFiler* Filer) {
  TCustomTeePanelExtended::DefineProperties(Filer);
  Filer->DefineProperty(QStringLiteral("MaxPointsPerPage"), TReaderProc(this, &TCustomAxisPanel::readMaxPointsPerPage),
                        TWriterProc(), false);
  Filer->DefineProperty(QStringLiteral("Page"), TReaderProc(this, &TCustomAxisPanel::readPage), TWriterProc(), false);
  Filer->DefineProperty(QStringLiteral("ScaleLastPage"), TReaderProc(this, &TCustomAxisPanel::readScaleLastPage),
                        TWriterProc(), false);
}

void TCustomAxisPanel::readMaxPointsPerPage(TReader* Reader) { FPage->SetMaxPointsPerPage(Reader->ReadInteger()); }
void TCustomAxisPanel::readPage(TReader* Reader) { FPage->SetCurrent(Reader->ReadInteger()); }
void TCustomAxisPanel::readScaleLastPage(TReader* Reader) { FPage->SetScaleLastPage(Reader->ReadBoolean()); }

// An empty group list is not written to the stream.
bool TCustomAxisPanel::isSeriesGroupsStored() const { return SeriesGroups()->Count() > 0; }
