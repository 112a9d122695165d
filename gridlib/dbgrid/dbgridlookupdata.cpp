/*
 * Ties a column's lookup cache to its grid, which both methods reach through the axis bar; when
 * that is no column, or has no grid, nothing counts as cached and no grid is notified.
 */
#include "gridlib/dbgrid/dbgridlookupdata.h"

#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgrids.h"

namespace {
TColumnEh* lookupColumn(TDBLookupDataEh* Lookup) { return dynamic_cast<TColumnEh*>(Lookup->AxisBar()); }
}  // namespace

bool TDBGridColumnLookupDataEh::LookupValuesCached() {
  TColumnEh* Column = lookupColumn(this);
  TCustomDBGridEh* Grid = Column ? Column->Grid() : nullptr;
  return Grid && Grid->HasIntMemTable();
}

void TDBGridColumnLookupDataEh::RefreshLookupListCache() {
  TDBLookupDataEh::RefreshLookupListCache();
  TColumnEh* Column = lookupColumn(this);
  if (TCustomDBGridEh* Grid = Column ? Column->Grid() : nullptr) Grid->BarChanged(Column);
}
