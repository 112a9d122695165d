// The two dialogs the grids open for a cell's long text and picture.  The
// editors' start-up installs them; until then they are empty and callers
// do without.
#pragma once

#include "platform/ui/graphics/geometry.h"

class TPicture;

// Shows Text for editing within Rect; answers whether the user accepted
// (Text then holds the new text).
using TMemoEditDialogProcEh = bool (*)(String& Text, TRect& Rect, bool ReadOnly);
// Shows Picture for editing; answers whether the user accepted.
using TPictureEditDialogProcEh = bool (*)(TPicture* Picture);

extern TMemoEditDialogProcEh MemoEditDialogProc;
extern TPictureEditDialogProcEh PictureEditDialogProc;
