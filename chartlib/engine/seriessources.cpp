// Where a series' points come from when they are not its own: other series
// (copied, then followed through the dependants list), series source
// components, or a function of one or more series.  Also the detail series
// a point may aggregate, and the copy operations.
#include "chartlib/engine/series.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/seriesdetail.h"
#include "chartlib/engine/teefunction.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"

#include <set>

namespace {
constexpr int MessageNoParentChart = 5;   // "No ParentChart to validate DataSource"
constexpr int MessageInvalidSource = 6;   // "No valid DataSource: %s"
constexpr int MessageCircularSeries = 15;  // "Circular Series dependences are not allowed"

// Null for a null component and for one that is not a series. The code below relies on this to
// tell series, which are followed through their dependants list, from other sources.
TChartSeries* seriesOf(TComponent* C) { return dynamic_cast<TChartSeries*>(C); }
}  // namespace

// ---------------------------------------------------------------------------
// data sources

void TChartSeries::SetDataSource(TComponent* Value) {
  if (Value)
    AddSourceChecked(Value, /*ClearFirst=*/true);
  else if (TComponent* First = DataSource())
    DetachSource(First);
}

// Validity, duplicates and cycles are all checked before the list is touched, so a throw leaves
// the sources as they were. Returns the place from AttachSource, or -1 for a component already
// listed, which leaves the list alone even with ClearFirst.
Integer TChartSeries::AddSourceChecked(TComponent* Component, bool ClearFirst) {
  // A parent chart decides what is valid. Without one, only another series that
  // IsValidSeriesSource accepts can be taken.
  if (FParent) {
    if (!FParent->IsValidDataSource(this, Component)) {
      const String Name = Component->Name().isEmpty() ? Component->ClassName() : Component->Name();
      throw ChartException(Format(ChartMessage(MessageInvalidSource), {Name}));
    }
  } else if (!CanTakeSeriesSource(Component)) {
    throw ChartException(ChartMessage(MessageNoParentChart));
  }
  if (FDataSources.IndexOf(Component) >= 0) return -1;
  if (TChartSeries* S = seriesOf(Component)) CheckOtherSeries(S);
  // During loading the list is kept, so sources set one after another add up instead of replacing
  // each other.
  if (ClearFirst && !ComponentState().Contains(csLoading)) FDataSources.Clear();
  const Integer Result = AttachSource(Component);
  CheckDataSource();
  return Result;
}

// Links a source without validating it and without reloading. The callers here run CheckDataSource
// themselves afterwards, once, however many sources they attach.
Integer TChartSeries::AttachSource(TComponent* Component) {
  if (!Component) return -1;
  const Integer Result = FDataSources.InternalAdd(Component);
  ManualData = false;
  if (TChartSeries* S = seriesOf(Component)) {
    // A source series reports its changes through its dependants list, so it needs none of the
    // wiring below, which is for components that are not series.
    S->AddDependant(this);
    return Result;
  }
  Component->FreeNotification(this);
  auto* Source = dynamic_cast<TTeeSeriesSource*>(Component);
  if (!Source || Source->Series() == this) return Result;
  const bool WasActive = Source->Active();
  // Closed before it changes series and opened again only if it was active, so that it never
  // switches series while open.
  Source->Close();
  if (TChartSeries* Old = Source->Series()) {
    // A source component owned by its former series changes owner too. Left there, it would be
    // freed together with that series while this one still uses it.
    if (Source->Owner() == Old) {
      Old->RemoveComponent(Source);
      InsertComponent(Source);
    }
    Old->RemoveFreeNotification(Source);
  }
  Source->SetSeries(this);
  if (WasActive) Source->Open();
  return Result;
}

// Undoes the link made by AttachSource, then picks by what was removed. With sources A, B and C,
// where DataSource() is A, detaching A empties the whole list, while detaching B leaves A and C.
void TChartSeries::DetachSource(TComponent* Component) {
  // A series being destroyed just drops the entry: no chart is told and nothing is recalculated.
  if (ComponentState().Contains(csDestroying)) {
    FDataSources.Remove(Component);
    return;
  }
  if (TChartSeries* S = seriesOf(Component))
    S->RemoveDependant(this);
  else
    Component->RemoveFreeNotification(this);
  // Told before the list changes, so the chart can still read the old sources from this series.
  if (FParent && DataSource()) FParent->DataSourceRemoved(this, Component);
  if (Component == DataSource()) {
    FDataSources.Clear();
    CheckDataSource();
  } else if (FDataSources.IndexOf(Component) >= 0) {
    FDataSources.Remove(Component);
    CheckDataSource();
  } else if (FTeeFunction && FTeeFunction->NoSourceRequired) {
    CheckDataSource();
  }
}

// The reload itself is done by the chart. A call made while the series is updating, or has no
// chart, does nothing and is not remembered here.
void TChartSeries::CheckDataSource() {
  if (IUpdating == 0 && FParent) FParent->CheckDatasource(this);
}

// Walks the sources with an explicit stack. If this series is A, C lists B and B lists A, then
// checking C visits C, B and A and throws. Passing the series itself throws at once.
void TChartSeries::CheckOtherSeries(TChartSeries* Source) {
  // every source of every level, each visited once: a cycle through any of
  // them would reload (or add) for ever
  std::vector<TChartSeries*> Pending{Source};
  std::set<TChartSeries*> Visited;
  while (!Pending.empty()) {
    TChartSeries* S = Pending.back();
    Pending.pop_back();
    // Null stands for a source that is not a series. A series reached by two routes is followed
    // the first time only, which also ends the walk on cycles that do not include this series.
    if (!S || !Visited.insert(S).second) continue;
    if (S == this) throw ChartException(ChartMessage(MessageCircularSeries));
    for (TComponent* C : S->FDataSources.List) Pending.push_back(seriesOf(C));
  }
}

bool TChartSeries::CanTakeSeriesSource(TComponent* Component) {
  auto* Other = seriesOf(Component);
  return Other && Other != this && IsValidSeriesSource(Other);
}

void TChartSeries::SetColorSource(const String& Value) {
  // Setting the same name again must not cost a reload.
  if (FColorSource == Value) return;
  FColorSource = Value;
  CheckDataSource();
}

void TChartSeries::SetXLabelsSource(const String& Value) {
  if (FLabelsSource == Value) return;
  FLabelsSource = Value;
  CheckDataSource();
}

// ---------------------------------------------------------------------------
// dependants

TCustomSeriesList* TChartSeries::LinkedSeries() {
  // Made on first use. The methods that only read or remove test FLinkedSeries instead, so they do
  // not create an empty list.
  if (!FLinkedSeries) FLinkedSeries = std::make_unique<TCustomSeriesList>();
  return FLinkedSeries.get();
}

void TChartSeries::AddDependant(TChartSeries* Series) {
  // Listed once at most, otherwise one added point would be copied twice into the dependant.
  if (LinkedSeries()->IndexOf(Series) < 0) FLinkedSeries->Add(Series);
}

void TChartSeries::RemoveDependant(TChartSeries* Series) {
  if (!FLinkedSeries) return;
  const Integer Index = FLinkedSeries->IndexOf(Series);
  if (Index >= 0) FLinkedSeries->Delete(Index);
}

// Takes this series off the dependants lists of its source series. Its own FDataSources stays
// unchanged, and sources that are not series are not touched.
void TChartSeries::LeaveSources() {
  for (TComponent* C : FDataSources.List)
    if (TChartSeries* S = seriesOf(C)) S->RemoveDependant(this);
}

// Passes a change on in two directions: to the series that use this one as a source, and to the
// parent point this series details. Nothing is sent while the series is updating.
void TChartSeries::NotifyValueEvent(TValueChange Event, Integer ValueIndex) {
  if (IUpdating > 0) return;
  if (FLinkedSeries) notifyDependants(Event, ValueIndex);
  // Empty recalc options switch the parent update off. Add with a detail array uses this while it
  // fills the detail.
  if (!FRecalcOptions.Empty() && FParentSeries && !ComponentState().Contains(csDestroying) &&
      FParentSeries->IUpdating == 0)
    updateParentPoint();
}

void TChartSeries::notifyDependants(TValueChange Event, Integer ValueIndex) {
  // a dependant may leave the list while it reloads
  const std::vector<TChartSeries*> Dependants(FLinkedSeries->begin(), FLinkedSeries->end());
  for (TChartSeries* D : Dependants) {
    const TSeriesRecalcOptions Options = D->FRecalcOptions;
    // One source point has no single result point to match in a dependant with a function, so adds
    // and deletes pass it by. It is rebuilt on vcRefresh and, if its options allow, on vcModify.
    const bool Calculated = D->FTeeFunction != nullptr;
    switch (Event) {
      case vcClear:
        if (Options.Contains(rOnClear)) D->Clear();
        break;
      case vcAdd:
        if (Options.Contains(rOnInsert) && !Calculated) D->AddSourcePoint(this, ValueIndex);
        break;
      case vcDelete:
        if (!Options.Contains(rOnDelete) || Calculated) break;
        // a range went (-1): no single point to remove, so copy again
        if (ValueIndex < 0)
          D->ReloadFromSource(this);
        else
          D->DeleteValue(this, ValueIndex);
        break;
      case vcRefresh:
        D->ReloadFromSource(this);
        break;
      case vcModify:
        if (Options.Contains(rOnModify)) D->ReloadFromSource(this);
        break;
    }
  }
}

// Item K of the parent's detail list belongs to the parent's point K, so the place of this series
// in that list tells which value to replace with the new aggregate.
void TChartSeries::updateParentPoint() {
  TChartSeries* Parent = FParentSeries;
  Parent->BeginUpdate();
  // Runs on the early return and on an exception too, so BeginUpdate is always paired.
  const TScopeExit End([Parent] {
    Parent->EndUpdate();
    Parent->Repaint();
  });
  if (!Parent->FDetail) return;
  const Integer K = Parent->FDetail->IndexOf(this);
  // K is -1 when this series is not in the list. It can also lie past the last point, when the
  // detail is filled before its point is added; neither case writes a value.
  if (K >= 0 && K < Parent->Count()) Parent->FMandatory->SetValue(K, Parent->FDetail->AggregateOf(FMandatory));
}

// ---------------------------------------------------------------------------
// reloading from a source series

void TChartSeries::ReloadFromSource(TChartSeries* Source) {
  // Keeps the whole reload in one update. AddSourcePoint then skips AfterAddValue for the single
  // points.
  BeginUpdate();
  const TScopeExit End([this] { EndUpdate(); });
  Clear();
  // With a function the points are calculated, not copied. Otherwise a source that fails
  // IsValidSourceOf leaves this series empty, as it has already been cleared.
  if (FTeeFunction) {
    FX->SetDateTime(Source->FX->DateTime());
    FY->SetDateTime(Source->FY->DateTime());
    FTeeFunction->AddPoints(Source);
  } else if (IsValidSourceOf(Source)) {
    for (Integer I = 0; I < Source->Count(); ++I) AddSourcePoint(Source, I);
  }
}

void TChartSeries::AddSourcePoint(TChartSeries* Source, Integer ValueIndex) {
  // The values go first: copySourceExtras counts on Count() including the new point. Index is
  // where this series placed the point and may differ from ValueIndex.
  const Integer Index = AddSourceValues(Source, ValueIndex);
  copySourceExtras(Source, ValueIndex, Index);
  if (IUpdating == 0) AfterAddValue(this, Index);
}

void TChartSeries::copySourceExtras(TChartSeries* Source, Integer ValueIndex, Integer Index) {
  const bool SourceColor = Source->FColors && Integer(Source->FColors->size()) > ValueIndex;
  // A list is made as soon as one point brings a colour. If a coloured fifth point reaches a
  // series without one, Count() is already 5, so four clDefault entries are made and the insert
  // brings the list to five.
  if (SourceColor || FColors) {
    // the colour list keeps one entry per point, the new one included
    if (!FColors) FColors = std::make_unique<std::vector<TColor>>(size_t(Count() - 1), clDefault);
    const TColor Color = SourceColor ? (*Source->FColors)[size_t(ValueIndex)] : clDefault;
    FColors->insert(FColors->begin() + std::min<size_t>(size_t(Index), FColors->size()), Color);
  }
  // Inserted even when empty, so that the labels of later points move along with them.
  FLabels.InsertLabel(Index, Source->GetXLabel(ValueIndex));
  TTeePicture* Picture = Source->FPictures ? Source->FPictures->Get(ValueIndex) : nullptr;
  if (Picture)
    Pictures()->Insert(Index, TTeePictureList::Copy(Picture));
  else if (FPictures)
    FPictures->Insert(Index, nullptr);
  // The detail is copied as a new series of the same class, owned by this one. SetParentSeries
  // comes after Assign, because NotifyValueEvent updates a parent point once a parent is set.
  if (Source->FDetail && ValueIndex < Source->FDetail->Count()) {
    TChartSeries* From = Source->FDetail->Items(ValueIndex);
    auto* Copy = static_cast<TChartSeries*>(From->ClassType()->Create(this));
    Copy->Assign(From);
    Copy->SetParentSeries(this);
    // Detail() is evaluated before the arguments, so FDetail exists when its count is read. The
    // minimum keeps the place valid when earlier points have no detail.
    Detail()->Insert(std::min(Index, FDetail->Count()), Copy);
  }
}

Integer TChartSeries::AddSourceValues(TChartSeries* Source, Integer ValueIndex) {
  const double X = Source->FX->Value[size_t(ValueIndex)];
  const double Y = Source->FY->Value[size_t(ValueIndex)];
  // If one series is horizontal and the other vertical, the coordinates change places: source
  // point (3, 10) is stored as (10, 3).
  const bool Same = YMandatory == Source->YMandatory;
  const Integer Index = FX->AddChartValue(Same ? X : Y);
  FY->InsertChartValue(Index, Same ? Y : X);
  // A list the source lacks gets 0, so that all value lists of this series keep the same length.
  for (Integer L = 2; L < FValuesList.Count(); ++L) {
    const bool Has = L < Source->FValuesList.Count();
    FValuesList.Items(L)->InsertChartValue(Index, Has ? Source->ValueList(L)->Value[size_t(ValueIndex)] : 0);
  }
  return Index;
}

// ---------------------------------------------------------------------------
// function

void TChartSeries::SetFunction(TTeeFunction* AFunction) {
  // Takes AFunction over and frees the function it replaces. Null just removes the present one.
  if (FTeeFunction == AFunction) return;
  if (TTeeFunction* Old = FTeeFunction) {
    DetachFunction();
    Old->Free();
  }
  if (AFunction) {
    // A function serves one series at a time, so its former series lets go of it before the
    // pointers are set here.
    if (TChartSeries* Former = AFunction->FParent; Former && Former != this) Former->DetachFunction();
    FTeeFunction = AFunction;
    AFunction->FParent = this;
    AFunction->SeriesAttached();
    ManualData = false;
    AFunction->FreeNotification(this);
  }
  CheckDataSource();
}

// Breaks the link in both directions but neither frees the function nor recalculates. What happens
// to the function is up to the caller.
void TChartSeries::DetachFunction() {
  TTeeFunction* F = FTeeFunction;
  if (!F) return;
  FTeeFunction = nullptr;
  F->FParent = nullptr;
  F->RemoveFreeNotification(this);
}

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomChartSeries::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The function is already on its way out, so its pointer is just forgotten.
  if (AComponent == FTeeFunction)
    FTeeFunction = nullptr;
  else if (FDataSources.IndexOf(AComponent) >= 0)
    DetachSource(AComponent);
}

void TChartSeries::Loaded() {
  TCustomChartSeries::Loaded();
  // Sources are kept by name until now, because a named component may be loaded later than this
  // series. Names not found in the owner are dropped.
  if (FHasTempDataSources && !FTempDataSources.empty()) {
    FDataSources.Clear();
    TComponent* Within = Owner();
    for (const String& Name : FTempDataSources)
      if (TComponent* C = Within ? Within->FindComponent(Name) : nullptr) AttachSource(C);
  }
  FTempDataSources.clear();
  FHasTempDataSources = false;
  CheckDataSource();
}

void TChartSeries::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TCustomChartSeries::GetChildren(Proc, Root);
  // Reported as a child, so that the function is streamed with its series.
  if (FTeeFunction) Proc(FTeeFunction);
}

// ---------------------------------------------------------------------------
// detail series and pictures

TSeriesDetail* TChartSeries::Detail() {
  if (!FDetail) FDetail = std::make_unique<TSeriesDetail>(this);
  return FDetail.get();
}

TTeePictureList* TChartSeries::Pictures() {
  if (!FPictures) FPictures = std::make_unique<TTeePictureList>(this);
  return FPictures.get();
}

Integer TChartSeries::Add(const std::vector<double>& ADetail, const String& ALabel, TColor AColor) {
  // Adds a point whose value is the aggregate of ADetail. Points without detail first get empty
  // detail series to keep the indexes equal: after three plain points, three empty ones are made
  // and the new detail becomes item 3.
  TSeriesDetail* List = Detail();
  while (List->Count() < Count()) List->CreateNew(this);
  TChartSeries* S = List->CreateNew(this);
  S->SetTitle(ALabel);
  {
    const TSeriesRecalcOptions Kept = S->FRecalcOptions;
    // Without options the values being added do not each update a parent point that does not exist
    // yet. The old options return even if AddArray throws.
    S->FRecalcOptions = {};
    const TScopeExit Restore([S, Kept] { S->FRecalcOptions = Kept; });
    S->AddArray(ADetail);
  }
  const Integer Index = Add(List->AggregateOf(S->FMandatory), ALabel, AColor);
  S->SetSeriesColor(GetValueColor(Index));
  RefreshSeries();
  return Index;
}

// ---------------------------------------------------------------------------
// copying

void TChartSeries::Assign(TPersistent* Source) {
  TCustomChartSeries::Assign(Source);
  auto* S = dynamic_cast<TChartSeries*>(Source);
  if (!S) return;
  AssignFormat(S);
  Marks()->SetVisible(S->Marks()->Visible());
  if (TTeeFunction* F = S->FTeeFunction) {
    // Two existing functions copy settings and stay where they are.
    if (FTeeFunction) {
      FTeeFunction->Assign(F);
    } else {
      // the source's function object moves here
      S->DetachFunction();
      SetFunction(F);
    }
  }
  // Copied after the function, because SetFunction sets ManualData to false.
  ManualData = S->ManualData;
  // A series fed by sources passes on the links, not the values, and so follows the same sources.
  // Otherwise the values are copied, except from a series in design mode whose data is not manual.
  if (S->DataSource() && !S->ManualData) {
    FDataSources.Clear();
    for (TComponent* C : S->FDataSources.List) AttachSource(C);
  } else if (S->ManualData || !S->ComponentState().Contains(csDesigning)) {
    AssignValues(S);
  }
  CheckDataSource();
}
