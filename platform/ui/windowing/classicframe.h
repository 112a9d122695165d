// Qt's own top-level dialogs (the message boxes and the common dialogs) in
// the frame every window of the program has: no window manager's
// decorations, the classic caption drawn by the program, moved by its
// caption and closed by its button, with or without a window manager.
#pragma once

class QWidget;

// Gives Dialog, a top-level Qt widget not shown yet, the frame of a dialog
// form (bsDialog, a close button only): its contents move inside the frame,
// the frame lasts as long as Dialog.  A window manager is told, as the
// dialog shows, what such a form allows (moving and closing).
void DressInClassicFrame(QWidget* Dialog);
