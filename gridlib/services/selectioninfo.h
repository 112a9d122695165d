// The selection totals of the navigator panel: the sum, count, average,
// minimum and maximum of the selected cells, read in place through the
// grid's memory table (the dataset does not move).  Sums are decimal, so
// they neither drift nor overflow 64 bits; a sum beyond the decimal range
// is not shown rather than shown wrong.
#pragma once

#include "platform/rtl/variant.h"

#include <array>
#include <functional>
#include <vector>

class TCustomDBGridEh;

// A click area of one shown total: its text and its pixel range from the
// start of the box's text.
struct TSelectionInfoPanelDataItemEh {
  String Text;
  Integer Start = 0;
  Integer Finish = 0;
};

// Sum, Count, Average, Minimum, Maximum: Count starts as 0, the others
// Null; the numeric ones are FMT-BCD once set.
enum TGridAggrInfoItemEh { gaiSumEh, gaiCountEh, gaiAverageEh, gaiMinEh, gaiMaxEh };
using TGridAggrInfoArrEh = std::array<Variant, 5>;

// Fills ResultArr for Grid's current selection (nothing for gstNon or a
// grid that does not read through a memory table).
void GetGridAggrInfo(TCustomDBGridEh* Grid, TGridAggrInfoArrEh& ResultArr);

// The box text of ResultArr: each shown value as " " + caption + ": " +
// value, values joined by three blanks, a final blank closing a non-empty
// text.  Items gets one click area per value, measured by TextWidth.
String FormatSelectionInfoText(const TGridAggrInfoArrEh& ResultArr,
                               const std::function<Integer(const String&)>& TextWidth,
                               std::vector<TSelectionInfoPanelDataItemEh>& Items);
