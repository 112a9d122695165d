// The two optional per-point attachments of a series, both made on first use:
// a detail series per point, whose mandatory values aggregate into the point's
// value, and a picture per point (legend symbol, marks and axis labels).
// Entry k of either list belongs to point k of the series.
#pragma once

#include "chartlib/engine/axispanel.h"
#include "platform/rtl/component.h"

#include <memory>
#include <vector>

class TChartSeries;
class TChartValueList;
class TGraphic;
class TTeePicture;

// How a detail series' values make the parent point's value.
RTL_ENUM(TDetailAggregate, daSum, daCount, daAverage, daMin, daMax)

// The detail series of a parent series' points.  It owns its entries: the
// destructor frees every detail series still listed.
class TSeriesDetail : public TCustomSeriesList {
public:
  explicit TSeriesDetail(TChartSeries* AParent) : IParent(AParent) {}
  ~TSeriesDetail();
  TSeriesDetail(const TSeriesDetail&) = delete;
  TSeriesDetail& operator=(const TSeriesDetail&) = delete;

  TDetailAggregate Aggregate() const { return FAggregate; }
  // Recalculates the parent's points when the value changes.
  void SetAggregate(TDetailAggregate Value);
  // Stores the aggregate without recalculating (the "Detail" reader).
  void LoadAggregate(TDetailAggregate Value) { FAggregate = Value; }
  // A new series of AParent's class, owned by AParent, keeping its points as
  // its own data, with AParent as its parent series; appended to the list.
  TChartSeries* CreateNew(TChartSeries* AParent);
  // The aggregate of the list's values; 0 for an empty list.
  double AggregateOf(TChartValueList* AValueList) const;
  // Adds parent points up to the list's length (titled after their detail
  // series), then sets every parent value to its detail series' aggregate.
  void ReCalculate();

  TChartSeries* IParent;

private:
  TDetailAggregate FAggregate = daSum;
};

// One picture per point; nil where a point has none.  The list may be shorter
// than the series: a missing entry reads as nil.
class TTeePictureList : public TObject {
  RTL_CLASS(TTeePictureList, TObject)
public:
  explicit TTeePictureList(TChartSeries* ASeries) : Series(ASeries) {}
  ~TTeePictureList() override;

  // nil for an index outside the list.
  TTeePicture* Get(Integer ValueIndex) const;
  // Takes APicture (when OwnsPictures) at ValueIndex, freeing the one there;
  // the list grows with nil entries up to a picture's index, a nil only
  // empties an existing entry.  The series repaints.
  void Put(Integer ValueIndex, TTeePicture* APicture);
  Integer Count() const { return Integer(List.size()); }
  // Makes room at Index; a nil while the list is empty keeps it empty.
  void Insert(Integer Index, TTeePicture* APicture);
  // Index must lie inside the list.
  void Delete(Integer Index);
  void Exchange(Integer A, Integer B);
  void Clear();
  // A copy of every picture of Source; a nil entry becomes an empty picture.
  void Assign(const TTeePictureList& Source);
  // The first entry that is APicture itself, -1 when none.
  Integer IndexOf(const TTeePicture* APicture) const;
  // A new picture with APicture's content; the caller owns it.
  static TTeePicture* Copy(TTeePicture* APicture);
  // A new picture holding a copy of AGraphic; the caller owns it.
  static TTeePicture* FromGraphic(TGraphic* AGraphic);

  std::vector<TTeePicture*> List;
  TChartSeries* Series;
  // The list frees what it removes or replaces.
  bool OwnsPictures = true;
  // The pictures go into the series' stored "Data".
  bool Stored = true;
};

// Wraps one picture so that a component stream can carry it.
class TTeePictureComponent : public TComponent {
  RTL_CLASS(TTeePictureComponent, TComponent)
public:
  // With a new empty picture.
  explicit TTeePictureComponent(TComponent* AOwner);
  ~TTeePictureComponent() override;
  static void DescribeProperties(TPropertyTable& Props);
  // Without owner, holding APicture itself (not a copy); the component owns
  // it until ReleasePicture.
  static TTeePictureComponent* CreateFrom(TTeePicture* APicture);

  TTeePicture* Picture() const { return FPicture.get(); }
  void SetPicture(TTeePicture* Value);
  // Hands the picture to the caller; the component then holds none.
  TTeePicture* ReleasePicture() { return FPicture.release(); }

private:
  std::unique_ptr<TTeePicture> FPicture;
};
