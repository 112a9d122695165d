// The grid services' 10-pixel image list (its indicator marks and the
// filtered title's funnel) reached from the data grid, which stands below
// the services: they install the getter at start-up; until then, and after
// shutdown, the grid draws its own pictures.
#pragma once

class TCustomImageList;

// The list for the current look, or nullptr.
using TGetGridResImageListProcEh = TCustomImageList* (*)();
extern TGetGridResImageListProcEh GetGridResIMList10Proc;

// The installed getter's answer; nullptr while none is installed.
TCustomImageList* GridResIMList10Eh();
