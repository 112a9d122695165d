// The data grid unit's process-wide objects and values: the default style
// and centre, the key bindings of the grid's search and editing commands,
// the in-place search time-out and colours, the indicator and sort-marker
// image lists, and a few routines (a component's settings section, a
// width/height swap, a nested wait cursor).
//
// Image lists (our own drawings under the names the grid asks for):
//   indicator, 6 x 11      0 DBGARROWEH      current-row arrow (mask white)
//                          1 DBEDITEH        edit mark
//                          2 DBINSERTEH      insert mark
//                          3 DBMULTIDOTEH    selection dot (kept for its index)
//                          4 DBMULTIARROWEH  selection arrow (likewise)
//                          5 DBGARROWEHW     white arrow for a selected row (mask teal)
//                          6 DBGARROWEHW over the search highlight colour
//   sort markers, 10 x 9   0 DBSMDOWNEH, 1 DBSMUPEH (kept for their indexes),
//                          2 DROPDOWNEH (mask white), 3 DBSMDOWNEH_1, 4 DBSMUPEH_1
//                          (mask magenta)
#pragma once

#include "gridlib/base/drawstyle.h"
#include "gridlib/dbgrid/dbgridfilterlistitems.h"
#include "platform/rtl/units.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/windowing/inputrouter.h"

class TColCellParamsEh;
class TComponent;
class TCustomImageList;
class TDBGridEhCenter;
class TDBGridEhStyle;

// key bindings (set at start-up)
extern TShortCut GridIncSearchShortCutEh;
extern TShortCut GridIncSearchNextShortCutEh;
extern TShortCut GridIncSearchPriorShortCutEh;
extern TShortCut GridValueFromPrevRecordShortCutEh;
extern TShortCut GridFindDialogShortCutEh;
extern TShortCut GridTitleFilterEditShortCutEh;
// in-place search
extern Integer GridIncSearchTimeOutEh;  // milliseconds
extern TColor GridIncSearchHighlightColorEh;
extern TColor GridIncSearchHighlightFontColorEh;
extern String DBGridEhEmptyDataInfoText;

// The default style; nil outside start-up and shutdown or once it is freed.
TDBGridEhStyle* GetDefaultDBGridEhStyle();
// Forgets Style when it is the default style (the style's destruction).
void ClearDefaultDBGridEhStyleEh(TDBGridEhStyle* Style);
// The grid centre; nil outside start-up and shutdown or once it is freed.
TDBGridEhCenter* GetDefaultDBGridEhCenter();
// Forgets Center when it is the default centre (the centre's destruction).
void ClearDefaultDBGridEhCenterEh(TDBGridEhCenter* Center);

// Shared cell parameters, reused for every cell: one for painting data cells
// and measuring rows, one for the columns' text values.  A caller finishes
// with one before the next cell takes it; nil outside start-up and shutdown.
TColCellParamsEh* DBGridEhCellParamsEh();
TColCellParamsEh* DBGridEhTextValueCellParamsEh();
// The shared filter-row list items (nil outside start-up and shutdown).
TPopupListboxItemEhLine* PopupListboxItemEhLine();
// Direction smUpEh (ascending) or smDownEh.
TPopupListboxItemEhSort* PopupListboxItemEhSort(TSortMarkerEh Direction);
TPopupListboxItemEhSpec* PopupListboxItemEhSpec(TPopupListboxItemEhSpecType Type);
TPopupListboxItemEhData* PopupListboxItemEhData();

TCustomImageList* DBGridIndicatorImagesEh();
TCustomImageList* SortMarkerImagesEh();
// Makes image 6 of the indicator list again in GridIncSearchHighlightColorEh.
void RebuildIncSearchIndicatorImageEh();

// The default settings section of a component: its class name for a form,
// else its owners' names and its own joined by ".", led by the owning
// form's class name with no separator (stored settings depend on this).
String GetComponentPathSection(TComponent* Component);
// Keeps Left and Top and exchanges the width and the height.
void SwapRectWidthHeight(TRect& R);
// A nested wait cursor: the first start shows crHourGlass, the matching stop
// restores the cursor shown before.
void StartWaitCursorEh();
void StopWaitCursorEh();

void InitializeDBGridsEh();
void FinalizeDBGridsEh();
inline constexpr TUnit DBGridsUnitEh{"gridlib/dbgrid/dbgrids", &InitializeDBGridsEh, &FinalizeDBGridsEh};
