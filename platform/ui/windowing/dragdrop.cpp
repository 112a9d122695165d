#include "platform/ui/windowing/dragdrop.h"

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/windowingstate_p.h"

#include <cstdlib>
#include <memory>

using namespace gdi;

// One running drag.  It watches its source and target being freed (a
// component's free notifications), and a message handler that may end it
// holds it through a shared pointer, so ending it inside a handler never
// frees the object whose method runs.
class TDragOperation : public TComponent {
public:
  TDragOperation(TControl* Source, TDragObject* Supplied, Integer Threshold);
  ~TDragOperation() override;

  static void Start(TControl* Source, bool Immediate, Integer Threshold);
  TControl* Source() const { return FSource; }
  TDragObject* Object() const { return FObject; }
  void WindowMessage(TMessage& Message);
  void Finish(bool Drop);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // What the target's handlers see as Source.
  TObject* source() const;
  void moveTo(TPoint Screen);
  // Moves the drag, abandoning it when a handler raises.
  void guardedMoveTo(TPoint Screen);
  void setTarget(TControl* Target);
  bool dragOver(TControl* Target, TDragState State);
  void showCursor();
  // Capture, cursor and the running slot back: the first step of every end.
  void release();

  TControl* FSource;  // nullptr once freed
  TControl* FTarget = nullptr;  // nullptr once freed; mirrored in the drag object
  std::unique_ptr<TDragObject> FOwnedObject;
  TDragObject* FObject;
  TPoint FStart;
  Integer FThreshold;
  bool FActive = false;    // the threshold was passed
  bool FAccepted = false;  // the target's last answer
  bool FDone = false;
  bool FCursorSaved = false;
  HCURSOR FSavedCursor = nullptr;
};

struct windowing_detail::TDragDropState {
  ~TDragDropState() {
    Running.reset();
    DeallocateHWnd(Window);
  }
  // Between tests a drag left running is dropped without its handlers; the
  // window stays for the next one.
  void Reset() { Running.reset(); }

  std::shared_ptr<TDragOperation> Running;
  // The drag's capture window: made at the first drag and kept, so no drag
  // ever destroys the window whose message it is handling.
  HWND Window = nullptr;
};

namespace {

using windowing_detail::TDragDropState;

TDragDropState& dragState() { return WindowingState().Drag.Get(); }

void dragWindowMessage(TMessage& Message) {
  // keeps the drag alive through handlers that end it
  const std::shared_ptr<TDragOperation> Running = dragState().Running;
  if (Running)
    Running->WindowMessage(Message);
  else
    Message.Result = DefWindowProc(dragState().Window, Message.Msg, Message.WParam, Message.LParam);
}

bool isKeyMessage(UINT Msg) {
  switch (Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TDragObject

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, int, int, bool) {}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  return Accepted ? FControl->DragCursor() : TDragObject::GetDragCursor(Accepted, X, Y);
}

// ---------------------------------------------------------------------------
// TDragOperation

TDragOperation::TDragOperation(TControl* Source, TDragObject* Supplied, Integer Threshold)
    : TComponent(nullptr), FSource(Source), FStart(CursorPos()), FThreshold(Threshold) {
  if (!Supplied) FOwnedObject = std::make_unique<TDragControlObject>(Source);
  FObject = Supplied ? Supplied : FOwnedObject.get();
  FObject->FDragPos = FStart;
  Source->FreeNotification(this);
}

// A supplied drag object may be gone by now: only the watches are undone.
TDragOperation::~TDragOperation() {
  if (FTarget && FTarget != FSource) FTarget->RemoveFreeNotification(this);
  if (FSource) FSource->RemoveFreeNotification(this);
}

void TDragOperation::Start(TControl* Source, bool Immediate, Integer Threshold) {
  TDragObject* Supplied = nullptr;
  Source->DoStartDrag(Supplied);
  TDragDropState& S = dragState();
  if (S.Running) return;  // OnStartDrag began another
  if (!S.Window) S.Window = AllocateHWnd(TWndMethod([](TMessage& Message) { dragWindowMessage(Message); }));
  const auto Running = std::make_shared<TDragOperation>(Source, Supplied, Threshold);
  S.Running = Running;
  SetCaptureControl(nullptr);
  SetCapture(S.Window);
  if (!Immediate) return;
  Running->FActive = true;
  Running->guardedMoveTo(Running->FStart);
}

void TDragOperation::WindowMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: guardedMoveTo(LParamToPoint(Message.LParam)); return;
    case WM_LBUTTONUP: Finish(/*Drop=*/true); return;
    case WM_RBUTTONDOWN:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED: Finish(/*Drop=*/false); return;
    default: Message.Result = DefWindowProc(dragState().Window, Message.Msg, Message.WParam, Message.LParam);
  }
}

void TDragOperation::guardedMoveTo(TPoint Screen) {
  bool Moved = false;
  const TScopeExit AbandonOnRaise([this, &Moved] {
    if (Moved || FDone) return;
    FDone = true;
    FObject->FCancelling = true;
    release();
  });
  moveTo(Screen);
  Moved = true;
}

void TDragOperation::moveTo(TPoint Screen) {
  FObject->FDragPos = Screen;
  if (!FActive) {
    if (std::abs(Screen.X - FStart.X) < FThreshold && std::abs(Screen.Y - FStart.Y) < FThreshold) return;
    FActive = true;
  }
  TControl* Target = FindDragTarget(Screen, /*AllowDisabled=*/false);
  if (Target != FTarget) {
    if (TControl* Old = FTarget) {
      setTarget(nullptr);
      dragOver(Old, dsDragLeave);
      if (FDone) return;
    }
    setTarget(Target);
    FAccepted = false;
    if (Target) dragOver(Target, dsDragEnter);
    if (FDone) return;
  }
  if (TControl* Current = FTarget) FAccepted = dragOver(Current, dsDragMove);
  if (FDone) return;
  showCursor();
}

void TDragOperation::setTarget(TControl* Target) {
  // the source may be its own target: its notice must stay
  if (TControl* Old = FTarget; Old && Old != FSource) Old->RemoveFreeNotification(this);
  FTarget = Target;
  FObject->FDragTarget = Target;
  if (Target) Target->FreeNotification(this);
}

bool TDragOperation::dragOver(TControl* Target, TDragState State) {
  const TPoint P = Target->ScreenToClient(FObject->FDragPos);
  FObject->FDragTargetPos = P;
  bool Accept = false;
  Target->DragOver(source(), P.X, P.Y, State, Accept);
  return Accept;
}

TObject* TDragOperation::source() const {
  if (auto* Own = dynamic_cast<TDragControlObject*>(FObject)) return Own->Control();
  return FObject;
}

void TDragOperation::showCursor() {
  const TPoint P = FObject->FDragTargetPos;
  const HCURSOR Previous = SetCursor(GetCursorHandle(FObject->GetDragCursor(FAccepted, P.X, P.Y)));
  if (FCursorSaved) return;
  FCursorSaved = true;
  FSavedCursor = Previous;
}

void TDragOperation::release() {
  TDragDropState& S = dragState();
  if (FCursorSaved) SetCursor(FSavedCursor);
  FCursorSaved = false;
  if (GetCapture() == S.Window) ReleaseCapture();
  if (S.Running.get() == this) S.Running.reset();
}

void TDragOperation::Finish(bool Drop) {
  if (FDone) return;
  FDone = true;
  TControl* Target = FTarget;
  const TPoint At = FObject->FDragTargetPos;
  const bool Accepted = Drop && FActive && Target && FAccepted;
  FObject->FCancelling = !Drop;
  FObject->FDropped = Accepted;
  release();
  if (Target) {
    bool Ignored = false;
    Target->DragOver(source(), At.X, At.Y, dsDragLeave, Ignored);
  }
  // a handler may have freed the target: the notification forgot it
  TControl* Taker = Accepted ? FTarget : nullptr;
  if (Taker) Taker->DragDrop(source(), At.X, At.Y);
  Taker = Accepted ? FTarget : nullptr;
  const TPoint TakerAt = Taker ? At : TPoint{};
  FObject->Finished(Taker, TakerAt.X, TakerAt.Y, Taker != nullptr);
  if (FSource) FSource->DoEndDrag(Taker, TakerAt.X, TakerAt.Y);
}

void TDragOperation::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FTarget) {
    FTarget = nullptr;
    FObject->FDragTarget = nullptr;
    FAccepted = false;
  }
  if (AComponent != FSource) return;
  FSource = nullptr;
  const std::shared_ptr<TDragOperation> Keep = dragState().Running;
  Finish(/*Drop=*/false);
}

// ---------------------------------------------------------------------------
// the running drag

TDragObject* DragObject() {
  const TDragDropState& S = dragState();
  return S.Running ? S.Running->Object() : nullptr;
}

void CancelDrag() {
  if (const std::shared_ptr<TDragOperation> Running = dragState().Running) Running->Finish(/*Drop=*/false);
}

namespace ui_detail {

bool DragKeyMessage(const MSG& Msg) {
  const std::shared_ptr<TDragOperation> Running = dragState().Running;
  if (!Running || !isKeyMessage(Msg.message)) return false;
  if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) Running->Finish(/*Drop=*/false);
  return true;
}

}  // namespace ui_detail

// ---------------------------------------------------------------------------
// TControl: drag and drop

void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (dynamic_cast<TCustomForm*>(this)) throw EInvalidOperation("Cannot drag a form");
  if (FDragKind != dkDrag || dragState().Running) return;
  TDragOperation::Start(this, Immediate, Threshold < 0 ? Mouse().DragThreshold() : Threshold);
}

void TControl::EndDrag(bool Drop) {
  if (!Dragging()) return;
  const std::shared_ptr<TDragOperation> Running = dragState().Running;
  Running->Finish(Drop);
}

bool TControl::Dragging() const {
  const TDragDropState& S = dragState();
  return S.Running && S.Running->Source() == this;
}

void TControl::BeginAutoDrag() { BeginDrag(Mouse().DragImmediate(), Mouse().DragThreshold()); }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = Assigned(OnDragOver);
  if (Accept) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (Assigned(OnDragDrop)) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (Assigned(OnStartDrag)) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (Assigned(OnEndDrag)) OnEndDrag(this, Target, X, Y);
}
