// The grid types both kinds of data grid share: a cell's drawing state and a
// data grid's options.  The platform's plain grid (dbgrid.h) and the grid
// library's grids take them from here, so a drawing handler or an option set
// means the same with either grid.
#pragma once

#include "platform/rtl/typinfo.h"

RTL_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdCurrent, gdFixed, gdRowSelected, gdHotTrack, gdPressed)
using TGridDrawState = TSet<TGridDrawStateItem>;

RTL_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
         dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect)
using TDBGridOptions = TSet<TDBGridOption>;
