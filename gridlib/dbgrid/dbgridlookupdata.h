// TDBGridColumnLookupDataEh: a data grid column's lookup binding.  It keeps
// the lookup values cached one per row of the grid's memory-table view;
// the grid sizes the cache (BarChanged), the column fills and updates it.
#pragma once

#include "gridlib/base/lookupdata.h"

#include <vector>

class TDBGridColumnLookupDataEh : public TDBLookupDataEh {
  RTL_CLASS(TDBGridColumnLookupDataEh, TDBLookupDataEh)
public:
  using TDBLookupDataEh::TDBLookupDataEh;
  // Whether the column's grid works over its internal memory table.
  bool LookupValuesCached();
  // One entry per view row; an empty entry is not read yet.
  std::vector<Variant>& LookupValues() { return FLookupValues; }
  // Rebuilds the list cache, then lets the grid resize the value cache.
  void RefreshLookupListCache() override;

private:
  std::vector<Variant> FLookupValues;
};
