// Named groups of a chart's series, shown or hidden together.  A stored group
// names its series by their positions in the chart, resolved after loading.
#pragma once

#include "chartlib/engine/axispanel.h"
#include "platform/rtl/collection.h"

#include <vector>

RTL_ENUM(TSeriesGroupActive, gaYes, gaNo, gaSome)

class TSeriesGroup : public TCollectionItem {
  RTL_CLASS(TSeriesGroup, TCollectionItem)
public:
  // Named "Group" and the collection's count with it.
  explicit TSeriesGroup(TCollection* Collection);
  ~TSeriesGroup() override;
  static void DescribeProperties(TPropertyTable& Props);
  // From another group: the name and its series.
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  // The group's series, not owned.
  TCustomSeriesList* Series() { return &FSeries; }
  void SetSeries(const TCustomSeriesList* Value);
  void Add(TChartSeries* ASeries) { FSeries.Add(ASeries); }
  // gaYes for an empty group or all active, gaNo for none, else gaSome.
  TSeriesGroupActive Active() const;
  // gaSome changes nothing.
  void SetActive(TSeriesGroupActive Value);
  void Show() { SetActive(gaYes); }
  void Hide() { SetActive(gaNo); }
  // Puts the stored positions' series of AList in the group; EConvertError or
  // EListError for a bad position.  The stored positions go in any case.
  void ResolveSeries(const TCustomSeriesList* AList);

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  void readSeries(TReader* Reader);
  void writeSeries(TWriter* Writer);

  String FName;
  TCustomSeriesList FSeries;
  std::vector<String> FTempSeries;
};

class TSeriesGroups : public TOwnedCollection {
  RTL_CLASS(TSeriesGroups, TOwnedCollection)
public:
  explicit TSeriesGroups(TPersistent* AOwner) : TOwnedCollection(AOwner, TSeriesGroup::StaticClass()) {}
  TSeriesGroup* Get(int Index) const { return static_cast<TSeriesGroup*>(Items(Index)); }
  void Put(int Index, TSeriesGroup* Value) { SetItem(Index, Value); }
  // The first group holding ASeries, -1 when none.
  int Contains(const TChartSeries* ASeries) const;
  TSeriesGroup* FindByName(const String& AName, bool CaseSensitive = false) const;
};
