// The images of the catalog's tool bars and menus: one icon per command,
// chosen by what the command does, from the Tango icon theme (public domain,
// Debian's tango-icon-theme, installed by tools/install-deps).  The build
// compiles the 16 x 16 icons the tables name into the program's resources
// (app/CMakeLists.txt reads the names out of toolimages.cpp and out of the
// reference editor's table in refeditor.cpp), so the program reads no icon
// folder at run time.
#pragma once

#include "platform/rtl/system.h"

class TBitmap;
class TImageList;

// The resource name of the icon at theme path Icon ("actions/go-first"):
// "TOOL_ACTIONS_GO_FIRST".
String ToolImageResource(const char* Icon);

// Picture := the compiled icon at theme path Icon, 16 x 16 with its own
// alpha.
void LoadToolImage(const char* Icon, TBitmap& Picture);

// Sets Images to 16 x 16 and adds the icons of the tool image table, in
// image index order (ToolImageCount of them).
void FillToolImages(TImageList* Images);
