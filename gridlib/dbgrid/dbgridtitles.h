// TColumnTitleEh: the title of one data grid column.  Beside the axis bar
// title's caption, colours and font it carries the column's sort marker and
// its place among the sort-marked columns (SortIndex, 1-based, 0 = not
// marked), which the setters keep in step with the grid's list of
// sort-marked columns.  With multi-sort marking a new marker joins at the
// end and a cleared one closes the gap; with single sorting one column
// holds the marker.  Inside an update bracket of the columns only the
// values are stored: the grid rebuilds its list when the bracket closes.
//
// TColumnTitleDefValuesEh: the title defaults of a data grid's columns,
// with the ShowImageAndText every title follows until it sets its own.
#pragma once

#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/base/drawstyle.h"

class TColumnEh;
class TLaObjectEh;

class TColumnTitleEh : public TAxisBarTitleEh {
  RTL_CLASS(TColumnTitleEh, TAxisBarTitleEh)
public:
  explicit TColumnTitleEh(TColumnEh* Column);
  static void DescribeProperties(TPropertyTable& Props);
  // The base values, then SortIndex and SortMarker through their setters,
  // and ShowImageAndText where the source holds its own.
  void Assign(TPersistent* Source) override;

  TColumnEh* Column() const;
  TSortMarkerEh SortMarker() const { return FSortMarker; }
  void SetSortMarker(TSortMarkerEh Value);
  Integer SortIndex() const { return FSortIndex; }
  // A negative index counts as 0.  A marked title swaps indexes (and list
  // places) with the title holding Value; nothing when none holds it.
  void SetSortIndex(Integer Value);
  // Own value once set, else the grid's title default.
  bool ShowImageAndText();
  void SetShowImageAndText(bool Value);
  bool IsShowImageAndTextStored() const { return FShowImageAndTextStored; }
  TLaObjectEh* LaControlTemplate() const { return FLaControlTemplate; }
  void SetLaControlTemplate(TLaObjectEh* Value);

  // The next marker of a title click: without KeepMulti the other columns
  // lose theirs and the marker alternates once set; with KeepMulti it
  // cycles none, the centre's first state, the other direction, none.
  void SetNextSortMarkerValue(bool KeepMulti);
  // Pixels the title keeps free for the marker and its index.
  Integer GetSortMarkingWidth();
  // Pixels of the in-title filter button; 0 while the grid shows none.
  Integer GetFilterButtonAreaWidth();
  // The title image's width + 2 with title images and an ImageIndex.
  Integer ImageAreaWidth();

private:
  // Other marked columns' titles, for renumbering.
  template <class F>
  void forEachOtherTitle(F Visit);

  Integer FSortIndex = 0;
  bool FShowImageAndTextStored = false;
  bool FShowImageAndText = false;
  TLaObjectEh* FLaControlTemplate = nullptr;
  TSortMarkerEh FSortMarker = smNoneEh;
};

class TColumnTitleDefValuesEh : public TAxisBarCaptionDefValuesEh {
  RTL_CLASS(TColumnTitleDefValuesEh, TAxisBarCaptionDefValuesEh)
public:
  using TAxisBarCaptionDefValuesEh::TAxisBarCaptionDefValuesEh;
  static void DescribeProperties(TPropertyTable& Props);
  void Assign(TPersistent* Source) override;
  bool ShowImageAndText() const { return FShowImageAndText; }
  // Repaints the owning grid when the value changes.
  void SetShowImageAndText(bool Value);

private:
  bool FShowImageAndText = false;
};
