/*
 * Keeps the process-wide lists of series, function and tool types, and creates or converts series
 * by class. The registration calls end in TeeAddSeriesType, which appends an entry to the shared
 * series list; both series Find methods consider only the plain series entries in it. The lists
 * hang on one static record, come into being on first request and are dropped by the two free
 * routines. Conversion goes through TeeReplaceSeriesClass, which makes the new object and has
 * TeeMoveSeries hand over settings, links, tools and place, and the name once the old object is
 * freed.
 */
#include "chartlib/chart/seriestypes.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/axispanel.h"
#include "chartlib/engine/charttools.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/series.h"
#include "chartlib/engine/valuelist.h"

namespace {

// The chart unit's registries: made on first use or at start-up, freed at
// shutdown.
struct TChartRegistries {
  std::unique_ptr<TTeeSeriesTypes> SeriesTypes;
  std::unique_ptr<TTeeToolTypes> ToolTypes;
  std::unique_ptr<TTeeToolTypes> ToolTypes2;
};
TChartRegistries Registries;

// After a list is freed, the next call makes a new, empty one, while pointers handed out earlier
// are dead. Callers should therefore ask again rather than hold on to the result.
template <class T>
T* madeWhenMissing(std::unique_ptr<T>& List) {
  if (!List) List = std::make_unique<T>();
  return List.get();
}

// Entries that pair a series with a function are passed over by both Find methods, so a class
// registered just in such a pair is not found.
bool isPlainSeries(const TTeeSeriesType& Item) { return Item.SeriesClass && !Item.FunctionClass; }

// Every series linked to OldSeries takes its data from NewSeries instead.
void moveDependants(TChartSeries* OldSeries, TChartSeries* NewSeries) {
  // The loop takes the first dependant each time and relies on RemoveDependant to shrink the list,
  // or it would not end. The new source is added before the old one goes, and IndexOf prevents a
  // second entry when the dependant already reads from NewSeries.
  while (OldSeries->LinkedSeries()->Count() > 0) {
    TChartSeries* Dependant = OldSeries->LinkedSeries()->First();
    TDataSourcesList* Sources = Dependant->DataSources();
    if (Sources->IndexOf(NewSeries) < 0) Sources->InternalAdd(NewSeries);
    Sources->Remove(OldSeries);
    NewSeries->AddDependant(Dependant);
    OldSeries->RemoveDependant(Dependant);
  }
}

void moveSeriesTools(TCustomAxisPanel* Chart, TChartSeries* OldSeries, TChartSeries* NewSeries) {
  for (TTeeCustomTool* Tool : *Chart->Tools())
    if (auto* SeriesTool = dynamic_cast<TTeeCustomToolSeries*>(Tool); SeriesTool && SeriesTool->Series() == OldSeries)
      SeriesTool->SetSeries(NewSeries);
}

// The handlers a type change keeps (the mouse enter and leave ones are not).
void copyEvents(TChartSeries* From, TChartSeries* To) {
  To->AfterDrawValues = From->AfterDrawValues;
  To->BeforeDrawValues = From->BeforeDrawValues;
  To->OnAfterAdd = From->OnAfterAdd;
  To->OnBeforeAdd = From->OnBeforeAdd;
  To->OnClearValues = From->OnClearValues;
  To->OnClick = From->OnClick;
  To->OnDblClick = From->OnDblClick;
  To->OnGetMarkText = From->OnGetMarkText;
}

}  // namespace

// ---------------------------------------------------------------------------
// the lists

String TTeeSeriesType::Caption() const {
  if (!Description) return String();
  // The replacement works on a copy, so the message-table text that Description points to keeps
  // its line break.
  String Result = *Description;
  return Result.replace(QChar(13), QChar(' '));
}

TTeeSeriesType* TTeeSeriesTypes::Get(Integer Index) const {
  // TeeListIndexError throws, so the subscript below is reached with a valid index alone.
  if (Index < 0 || Index >= Count()) TeeListIndexError(Index);
  return FItems[size_t(Index)].get();
}

TChartSeriesClass TTeeSeriesTypes::Find(const String& ASeriesClassName) const {
  for (const auto& Item : FItems)
    if (isPlainSeries(*Item) && Item->SeriesClass->ClassName() == ASeriesClassName) return Item->SeriesClass;
  return nullptr;
}

TTeeSeriesType* TTeeSeriesTypes::Find(TChartSeriesClass ASeriesClass, Integer ASubIndex) const {
  for (const auto& Item : FItems)
    if (isPlainSeries(*Item) && Item->SeriesClass == ASeriesClass && (ASubIndex == 0 || Item->SubIndex == ASubIndex))
      return Item.get();
  return nullptr;
}

TClass TTeeToolTypes::Get(Integer Index) const {
  if (Index < 0 || Index >= Count()) TeeListIndexError(Index);
  return FItems[size_t(Index)];
}

TTeeSeriesTypes* TeeSeriesTypesList() { return madeWhenMissing(Registries.SeriesTypes); }
TTeeToolTypes* TeeToolTypesList() { return madeWhenMissing(Registries.ToolTypes); }
TTeeToolTypes* TeeToolTypesList2() { return madeWhenMissing(Registries.ToolTypes2); }

// ---------------------------------------------------------------------------
// registration

void TeeAddSeriesType(TChartSeriesClass ASeriesClass, TTeeFunctionClass AFunctionClass, const String& Description,
                      const String& GalleryPage, Integer NumGallerySeries, Integer ASubIndex) {
  // An entry of no class would offer nothing to create.
  if (!ASeriesClass && !AFunctionClass) return;
  TeeActivateClassGroup();
  // The classes are registered before the duplicate check, so a repeated call still does this
  // part.
  if (ASeriesClass) RegisterClass(ASeriesClass);
  if (AFunctionClass) RegisterClass(AFunctionClass);
  TTeeSeriesTypes* List = TeeSeriesTypesList();
  // The duplicate check compares both classes and applies to sub-index 0 alone; a variant with
  // another sub-index is appended each time it is registered.
  if (ASubIndex == 0)
    for (const auto& Item : *List)
      if (Item->SeriesClass == ASeriesClass && Item->FunctionClass == AFunctionClass) return;
  auto Item = std::make_unique<TTeeSeriesType>();
  Item->SeriesClass = ASeriesClass;
  Item->FunctionClass = AFunctionClass;
  Item->Description = &Description;
  Item->GalleryPage = &GalleryPage;
  Item->NumGallerySeries = NumGallerySeries;
  Item->SubIndex = ASubIndex;
  List->Add(std::move(Item));
}

void TeeRegisterSeriesOnPage(TChartSeriesClass ASeriesClass, const String& Description, const String& GalleryPage,
                             Integer NumGallerySeries) {
  TeeAddSeriesType(ASeriesClass, nullptr, Description, GalleryPage, NumGallerySeries, 0);
}

void TeeRegisterSeries(TChartSeriesClass ASeriesClass, const String& Description) {
  TeeRegisterSeriesOnPage(ASeriesClass, Description, ChartMessage(cmGalleryStandard), 2);
}

void TeeRegisterFunctionOnPage(TTeeFunctionClass AFunctionClass, const String& Description,
                               const String& GalleryPage, Integer NumGallerySeries) {
  TeeAddSeriesType(nullptr, AFunctionClass, Description, GalleryPage, NumGallerySeries, 0);
}

void TeeRegisterFunction(TTeeFunctionClass AFunctionClass, const String& Description) {
  TeeRegisterFunctionOnPage(AFunctionClass, Description, ChartMessage(cmGalleryStandard), 2);
}

void TeeUnregisterSeriesTypes(bool IsSeries, TClass AClass) {
  // A null AClass must stop here: it would equal the empty FunctionClass of every plain series
  // entry and wipe them out. The registry is read directly, since TeeSeriesTypesList would make
  // one just to search it.
  if (!Registries.SeriesTypes || !AClass) return;
  Registries.SeriesTypes->RemoveIf([&](const TTeeSeriesType& Item) {
    return (IsSeries ? Item.SeriesClass : Item.FunctionClass) == AClass;
  });
}

void TeeUnregisterFunctions(std::initializer_list<TTeeFunctionClass> FunctionClasses) {
  for (TTeeFunctionClass Class : FunctionClasses) TeeUnregisterSeriesTypes(false, Class);
}

void TeeFreeSeriesTypes() { Registries.SeriesTypes.reset(); }

void TeeFreeToolTypes() {
  Registries.ToolTypes.reset();
  Registries.ToolTypes2.reset();
}

// ---------------------------------------------------------------------------
// creating series and functions

String TeeSeriesDefaultName(TComponent* AOwner) { return TeeGetUniqueName(AOwner, QStringLiteral("Series")); }

TChartSeries* TeeNewSeriesOfClass(TComponent* AOwner, TCustomAxisPanel* AChart, TChartSeriesClass ASeriesClass,
                                  TTeeFunctionClass AFunctionClass) {
  // The class is checked before anything is created, and the static_cast below relies on that
  // check. A null class is refused in the same way.
  if (!ASeriesClass || !ASeriesClass->InheritsFrom(TChartSeries::StaticClass()))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  TComponent* Owner = AOwner ? AOwner : AChart;
  if (AChart)
    for (TChartSeries* S : *AChart->SeriesList())
      if (S->Owner() == AChart) Owner = AChart;
  auto* Result = static_cast<TChartSeries*>(ASeriesClass->Create(Owner));
  Result->SetName(TeeSeriesDefaultName(Owner));
  Result->SetParentChart(AChart);
  if (AFunctionClass) TeeNewFunctionOfClass(Result, AFunctionClass);
  return Result;
}

TTeeFunction* TeeNewFunctionOfClass(TChartSeries* ASeries, TTeeFunctionClass AFunctionClass) {
  if (!AFunctionClass || !AFunctionClass->InheritsFrom(TTeeFunction::StaticClass()))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  auto* Result = static_cast<TTeeFunction*>(AFunctionClass->Create(ASeries->Owner()));
  Result->SetParentSeries(ASeries);
  Result->SetName(TeeGetUniqueName(ASeries->Owner(), QStringLiteral("TeeFunction")));
  return Result;
}

void TeeReplaceSeriesClass(TChartSeries*& ASeries, TChartSeriesClass NewClass) {
  if (ASeries->ClassType() == NewClass) return;
  TChartSeries* NewSeries = TeeNewSeriesOfClass(ASeries->Owner(), ASeries->ParentChart(), NewClass, nullptr);
  TeeMoveSeries(ASeries, NewSeries);
  // TeeMoveSeries frees the old object and clears ASeries, so the caller's variable is pointed at
  // the replacement afterwards.
  ASeries = NewSeries;
}

void TeeMoveSeries(TChartSeries*& OldSeries, TChartSeries*& NewSeries) {
  if (OldSeries == NewSeries) return;
  NewSeries->Assign(OldSeries);
  copyEvents(OldSeries, NewSeries);
  // The name has to be copied out before the old series is freed and given to the new one after,
  // because two components of one owner cannot share a name. Dependants and tools move before the
  // free too, or they would go on pointing at a dead object.
  const String OldName = OldSeries->Name();
  moveDependants(OldSeries, NewSeries);
  if (TCustomAxisPanel* Chart = OldSeries->ParentChart()) {
    moveSeriesTools(Chart, OldSeries, NewSeries);
    Chart->ExchangeSeries(OldSeries, NewSeries);
  }
  FreeAndNil(OldSeries);
  NewSeries->SetName(OldName);
  if (TCustomAxisPanel* Chart = NewSeries->ParentChart()) Chart->BroadcastSeriesEvent(NewSeries, seChangeTitle);
  NewSeries->CheckDataSource();
  if (NewSeries->ManualData) NewSeries->RefreshSeries();
}
