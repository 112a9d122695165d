// The small parts a series keeps beside its values: the label of each point,
// the list of what feeds it, and the base of components that fill a series
// from elsewhere.
#pragma once

#include "platform/rtl/component.h"

#include <vector>

class TChartSeries;

// The label of each point.  It stays empty while no point has a label, and
// may be shorter than the series: labels past its end are empty.
class TLabelsList : public TObject {
  RTL_CLASS(TLabelsList, TObject)
public:
  explicit TLabelsList(TChartSeries* ASeries) : Series(ASeries) {}

  Integer Count() const { return Integer(List.size()); }
  // "" for an index outside the list.
  String GetLabel(Integer Index) const;
  // A text grows the list to Index; an empty text only empties an existing
  // entry.  The series repaints.
  void SetLabel(Integer Index, const String& ALabel);
  // Makes room at Index; an empty text while the list is empty keeps it
  // empty.
  void InsertLabel(Integer Index, const String& ALabel);
  // Index must be below Count.
  void DeleteLabel(Integer Index);
  Integer IndexOfLabel(const String& ALabel, bool CaseSensitive = false) const;
  void Exchange(Integer A, Integer B);
  void Assign(const TLabelsList& Source);
  void Clear();
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }

  std::vector<String> List;
  TChartSeries* Series;
  // Some point came or was set without a label.
  bool IAnyEmpty = false;

private:
  bool FCaseSensitive = false;
};

// What a series takes its data from: other series, source components.
class TDataSourcesList : public TObject {
  RTL_CLASS(TDataSourcesList, TObject)
public:
  explicit TDataSourcesList(TChartSeries* ASeries) : Series(ASeries) {}

  Integer Count() const { return Integer(List.size()); }
  TComponent* Get(Integer Index) const { return List.at(size_t(Index)); }
  Integer IndexOf(TComponent* AComponent) const;
  void Remove(TComponent* AComponent);
  // Validates Value as the series' source and appends it (the series'
  // AddSourceChecked); -1 when it was there already.
  Integer Add(TComponent* Value);
  Integer InternalAdd(TComponent* AComponent);
  // Every source leaves (a source series loses the series as dependant),
  // and the series' points go unless they were its own.
  void Clear();

  std::vector<TComponent*> List;
  TChartSeries* Series;
};

// Scoped: the memory table's TLoadMode names a value lmAppend too, and
// the program includes both.
enum class TSourceLoadMode { lmClear, lmAppend };

// The base of components that fill one series from somewhere else.
class TTeeSeriesSource : public TComponent {
  RTL_CLASS(TTeeSeriesSource, TComponent)
public:
  explicit TTeeSeriesSource(TComponent* AOwner);
  void BeforeDestruction() override;

  bool Active() const { return FActive; }
  virtual void SetActive(bool Value);
  TSourceLoadMode LoadMode() const { return FLoadMode; }
  void SetLoadMode(TSourceLoadMode Value) { FLoadMode = Value; }
  TChartSeries* Series() const { return FSeries; }
  virtual void SetSeries(TChartSeries* Value);
  // What editors ask of a source class.
  virtual bool Available(TComponent* AChart);
  virtual String Description();
  virtual bool HasNew() { return false; }
  // The series' data source is of this component's class.
  virtual bool HasSeries(TChartSeries* ASeries);
  virtual void Close();
  // Adds the points; nothing in the base.
  virtual void Load() {}
  virtual void Open() { SetActive(true); }
  void Refresh();

  bool KeepDataOnClose = false;

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool FActive = false;
  TSourceLoadMode FLoadMode = TSourceLoadMode::lmClear;
  TChartSeries* FSeries = nullptr;
};
