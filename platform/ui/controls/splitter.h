// TSplitter: a thin aligned bar the user drags to resize the control aligned
// beside it (on the same side: a bottom-aligned splitter sizes the
// bottom-aligned control just below it).  The size follows the mouse while
// the left button is down, kept at MinSize or more, and so is the room left
// to the controls on the other side of the splitter.
#pragma once

#include "platform/ui/windowing/controls.h"

class TSplitter : public TGraphicControl {
  RTL_CLASS(TSplitter, TGraphicControl)
public:
  explicit TSplitter(TComponent* AOwner);
  static void DescribeProperties(TPropertyTable& Props);

  // properties
  Integer MinSize() const { return FMinSize; }
  void SetMinSize(Integer Value) { FMinSize = std::max(Value, Integer(1)); }

  // After a drag that changed the size.
  TNotifyEvent OnMoved;

protected:
  // reimplemented
  void Paint() override;
  void RequestAlign() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  bool vertical() const { return Align() == alLeft || Align() == alRight; }
  // The visible sibling aligned on the splitter's side that touches it.
  TControl* findControl() const;
  // The splitter's position along its axis in the parent's coordinates.
  Integer parentPos(int X, int Y) const { return vertical() ? Left() + X : Top() + Y; }
  Integer sizeOf(TControl* C) const { return vertical() ? C->Width() : C->Height(); }
  // How far the splitter may move away from the sized control.
  Integer roomBeyond() const;

  Integer FMinSize = 30;
  TControl* FControl = nullptr;  // sized during a drag; nil otherwise
  Integer FDownPos = 0;
  Integer FStartSize = 0;
  Integer FMaxSize = 0;
};
