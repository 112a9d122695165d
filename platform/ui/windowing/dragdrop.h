// Drag and drop between controls (TControl::BeginDrag and its handlers).
//
// A drag runs without a loop of its own, so nothing waits on it: BeginDrag
// calls the source's DoStartDrag and gives the mouse capture to the drag's
// utility window, whose messages move the drag on.
//   - WM_MOUSEMOVE: until the cursor has moved Threshold pixels (either
//     axis) from the start, nothing; from then on the control under the
//     cursor (FindDragTarget) is the target.  A new target gets DragOver
//     dsDragEnter (the old one dsDragLeave first), and the target gets
//     dsDragMove on every move; the last answer decides whether it accepts.
//     The cursor is the drag object's GetDragCursor for that answer.
//   - WM_LBUTTONUP ends it with a drop; a right press, Escape (key messages
//     go to the drag, never to the focused control, while it runs),
//     WM_CANCELMODE, the capture taken away or the source freed cancel it.
// Every end releases the capture and restores the cursor, then the target
// gets dsDragLeave, then DragDrop when it was dropped on and accepted, then
// the drag object's Finished and the source's DoEndDrag with the target that
// took it (nullptr and 0, 0 when none did).  A handler that raises abandons
// the drag: the capture is released, no further handler runs, and the
// exception goes on to the application's handler once.
//
// The Source the target's handlers see is the dragged control for the drag
// object the drag makes itself (TDragControlObject), else the drag object
// OnStartDrag supplied.
#pragma once

#include "platform/rtl/object.h"
#include "platform/ui/windowing/messages.h"

class TControl;

// What is being dragged and where the drag stands.
class TDragObject : public TObject {
  RTL_CLASS(TDragObject, TObject)
public:
  // The control under the cursor (nullptr when none or before the
  // threshold), the cursor in screen and target client coordinates.
  TControl* DragTarget() const { return FDragTarget; }
  TPoint DragPos() const { return FDragPos; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  // The drag is ending by a cancel, or ended with a drop.
  bool Cancelling() const { return FCancelling; }
  bool Dropped() const { return FDropped; }

  // introduced virtuals
  // The cursor while the target accepts (Accepted) or not: crDrag, crNoDrop.
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  // The drag ended; Target took it when Accepted (X, Y: its client point).
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted);

private:
  friend class TDragOperation;
  TControl* FDragTarget = nullptr;
  TPoint FDragPos;
  TPoint FDragTargetPos;
  bool FCancelling = false;
  bool FDropped = false;
};

// The drag object of a control dragged without one of its own.
class TDragControlObject : public TDragObject {
  RTL_CLASS(TDragControlObject, TDragObject)
public:
  explicit TDragControlObject(TControl* AControl) : FControl(AControl) {}
  TControl* Control() const { return FControl; }

  // reimplemented
  // The control's DragCursor while accepted.
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;

private:
  TControl* FControl;  // not owned
};

// The running drag's object; nullptr when no drag runs.
TDragObject* DragObject();
// Cancels the running drag (none: nothing).
void CancelDrag();

namespace ui_detail {

// Key messages belong to a running drag: Escape cancels it, the others are
// dropped.  True when Msg was taken (the focus layer's key handling asks
// first).
bool DragKeyMessage(const gdi::MSG& Msg);

}  // namespace ui_detail
