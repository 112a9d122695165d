/*
 * Asks the installed getter anew on each call, caching nothing.
 */
#include "gridlib/dbgrid/gridresimages.h"

TGetGridResImageListProcEh GetGridResIMList10Proc = nullptr;

TCustomImageList* GridResIMList10Eh() { return GetGridResIMList10Proc ? GetGridResIMList10Proc() : nullptr; }
