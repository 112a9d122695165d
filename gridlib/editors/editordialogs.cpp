/*
 * Defines both dialog hooks, null before any start-up code can install them.
 */
#include "gridlib/editors/editordialogs.h"

TMemoEditDialogProcEh MemoEditDialogProc = nullptr;
TPictureEditDialogProcEh PictureEditDialogProc = nullptr;
