// Files dropped on a window from the desktop's file manager.
//
// DragAcceptFiles lets a window take Qt's drops of local files; each drop
// posts the window WM_DROPFILES with an HDROP in WParam, which DragQueryFile
// reads and DragFinish releases (the receiver must release it).
#pragma once

#include "platform/ui/windowing/messages.h"

#include <QStringList>

class TWinControl;

namespace gdi {

struct HDROP__;
using HDROP = HDROP__*;

// Accept: the window takes drops of local files until told otherwise or
// destroyed.  Nothing for a dead handle.
void DragAcceptFiles(HWND Window, BOOL Accept);
// Index 0xFFFFFFFF: the number of files.  File nullptr: the length of file
// Index's path (without the terminating null).  Else copies the path with
// its null into File of Size characters and answers its length.  A path
// that does not fit is refused, not cut: File gets an empty string and the
// answer is 0, as for a bad handle or index.
UINT DragQueryFile(HDROP Drop, UINT Index, Char* File, UINT Size);
// Releases Drop; nothing for an unknown one.
void DragFinish(HDROP Drop);

}  // namespace gdi

namespace test {

// Drags Paths (local files) over Control's window and drops them at Point
// (client coordinates) through Qt's drag-and-drop events, then pumps until
// the queue is empty.  Answers whether the window accepted the drop.
bool DropFiles(TWinControl* Control, const QStringList& Paths, TPoint Point = {});

}  // namespace test
