// The process-wide registry of the series and function types a gallery can
// offer (class, caption, page, number of sample series), the two tool-type
// lists, and the routines that create series and functions of a registered
// class or turn a series into another type.
//
// Captions and page names are kept as references to message-table entries,
// so they follow the table rather than a copy of its text.  The registry is
// made by the chart unit's start-up or by the first registration, whichever
// comes first, and lives until the chart unit's shutdown.
#pragma once

#include "chartlib/engine/teefunction.h"
#include "platform/rtl/object.h"

#include <memory>
#include <vector>

class TChartSeries;
class TCustomAxisPanel;

using TChartSeriesClass = TClass;

// One gallery entry: a series class, a function class, or both.
class TTeeSeriesType : public TObject {
  RTL_CLASS(TTeeSeriesType, TObject)
public:
  // The description with every line separator (a two-line gallery caption)
  // turned into a blank.
  String Caption() const;

  TChartSeriesClass SeriesClass = nullptr;
  TTeeFunctionClass FunctionClass = nullptr;
  const String* Description = nullptr;
  const String* GalleryPage = nullptr;
  Integer NumGallerySeries = 0;
  // The variant of one class; 0 is the only or the main one.
  Integer SubIndex = 0;
};

// The entries in registration order; owns them.
class TTeeSeriesTypes {
public:
  Integer Count() const { return Integer(FItems.size()); }
  // EListError for a bad index.
  TTeeSeriesType* Get(Integer Index) const;
  // The series class of the first plain series entry named ASeriesClassName
  // exactly (case matters); nil when none.
  TChartSeriesClass Find(const String& ASeriesClassName) const;
  // The first plain series entry of ASeriesClass with that SubIndex (0
  // matches any); nil when none.
  TTeeSeriesType* Find(TChartSeriesClass ASeriesClass, Integer ASubIndex) const;
  void Add(std::unique_ptr<TTeeSeriesType> Item) { FItems.push_back(std::move(Item)); }
  // Frees every entry Matches accepts, keeping the others' order.
  template <class Pred>
  void RemoveIf(Pred Matches) {
    std::erase_if(FItems, [&](const std::unique_ptr<TTeeSeriesType>& Item) { return Matches(*Item); });
  }

  std::vector<std::unique_ptr<TTeeSeriesType>>::const_iterator begin() const { return FItems.begin(); }
  std::vector<std::unique_ptr<TTeeSeriesType>>::const_iterator end() const { return FItems.end(); }

private:
  std::vector<std::unique_ptr<TTeeSeriesType>> FItems;
};

// Tool classes an editor can offer.  Nothing in this program adds to them.
class TTeeToolTypes {
public:
  Integer Count() const { return Integer(FItems.size()); }
  // EListError for a bad index.
  TClass Get(Integer Index) const;
  void Add(TClass ToolClass) { FItems.push_back(ToolClass); }

private:
  std::vector<TClass> FItems;
};

// The global lists, made when missing.
TTeeSeriesTypes* TeeSeriesTypesList();
TTeeToolTypes* TeeToolTypesList();
TTeeToolTypes* TeeToolTypesList2();

// Registers both classes (when given) for streaming and appends an entry;
// with ASubIndex 0 an entry of the same two classes is not added twice.
// Description and GalleryPage must outlive the registry (message-table
// entries).
void TeeAddSeriesType(TChartSeriesClass ASeriesClass, TTeeFunctionClass AFunctionClass, const String& Description,
                      const String& GalleryPage, Integer NumGallerySeries, Integer ASubIndex);
void TeeRegisterSeriesOnPage(TChartSeriesClass ASeriesClass, const String& Description, const String& GalleryPage,
                             Integer NumGallerySeries);
// On page "Standard" with 2 gallery series.
void TeeRegisterSeries(TChartSeriesClass ASeriesClass, const String& Description);
void TeeRegisterFunctionOnPage(TTeeFunctionClass AFunctionClass, const String& Description,
                               const String& GalleryPage, Integer NumGallerySeries);
// On page "Standard" with 2 gallery series.
void TeeRegisterFunction(TTeeFunctionClass AFunctionClass, const String& Description);
// Frees every entry whose series class (IsSeries) or function class is
// AClass.  Harmless without a registry.
void TeeUnregisterSeriesTypes(bool IsSeries, TClass AClass);
void TeeUnregisterFunctions(std::initializer_list<TTeeFunctionClass> FunctionClasses);
// Frees the entries and the registry.
void TeeFreeSeriesTypes();
// Frees both tool-type lists.
void TeeFreeToolTypes();

// ---------------------------------------------------------------------------
// creating series and functions

// The first "Series1", "Series2" ... no component of AOwner is named.
String TeeSeriesDefaultName(TComponent* AOwner);
// A new series of ASeriesClass on AChart, named by default.  Its owner is
// AOwner, else the chart; the chart when it already owns a series of its
// own.  With AFunctionClass the series gets a new function of that class.
TChartSeries* TeeNewSeriesOfClass(TComponent* AOwner, TCustomAxisPanel* AChart, TChartSeriesClass ASeriesClass,
                                  TTeeFunctionClass AFunctionClass);
// A new function of AFunctionClass for ASeries, owned by the series' owner
// and named "TeeFunction1", "TeeFunction2" ...
TTeeFunction* TeeNewFunctionOfClass(TChartSeries* ASeries, TTeeFunctionClass AFunctionClass);
// Turns ASeries into a series of NewClass keeping its points, name, look,
// place in the chart, dependants and tools; the old object is freed.
// Nothing happens when it already is of that class.
void TeeReplaceSeriesClass(TChartSeries*& ASeries, TChartSeriesClass NewClass);
// Moves everything of OldSeries to NewSeries and frees OldSeries (the
// variable is cleared).  Nothing when both are the same object.
void TeeMoveSeries(TChartSeries*& OldSeries, TChartSeries*& NewSeries);
