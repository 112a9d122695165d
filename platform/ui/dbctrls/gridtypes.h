// The grid types of the platform's plain data grid: a cell's drawing state
// and the data grid's options.  They are the grid library's own, token for
// token (gridlib/grid/grids.h, gridlib/dbgrid/dbgrids.h), so a handler or an
// option set means the same with either kind of grid; a unit includes the
// platform's grid or the library's, not both, until the library takes these
// declarations from here.
#pragma once

#include "platform/rtl/typinfo.h"

RTL_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdCurrent, gdFixed, gdRowSelected, gdHotTrack, gdPressed)
using TGridDrawState = TSet<TGridDrawStateItem>;

RTL_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
         dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect)
using TDBGridOptions = TSet<TDBGridOption>;
