/*
 * Creates, resets and tears down the windowing layer's single state object, and registers its
 * component classes. The object is made on first request, by start-up or by earlier code, and
 * shared through one atomic pointer. Shutdown undoes the registrations first, then empties the
 * parts, and only then withdraws the pointer.
 */
#include "platform/ui/windowing/windowingunit.h"

#include "platform/rtl/object.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/scrollbox.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/windowingstate_p.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::atomic<TWindowingState*> GState{nullptr};
std::mutex GStateLock;

// Start-up and shutdown walk this same list, so a class added here is both registered and
// unregistered.
const std::vector<TClass>& componentClasses() {
  static const std::vector<TClass> Classes = {
      TForm::StaticClass(),     TTimer::StaticClass(),    TMainMenu::StaticClass(),
      TPopupMenu::StaticClass(), TMenuItem::StaticClass(), TAction::StaticClass(),
      TScrollBox::StaticClass()};
  return Classes;
}

}  // namespace

void TWindowingState::Free() {
  Drag.Free();
  Caret.Free();
  BeepSeam.Free();
  FailureSeam.Free();
  Installed.Free();
  MenuSeam.Free();
  ModalSeam.Free();
  Dialogs.Free();
  CursorResources.Free();
  Controls.Free();
  ScrollTrack.Free();
  Windows.Free();
  Mouse.Free();
  Focus.Free();
  Router.Free();
  Queue.Free();
  Handles.Free();
}

void TWindowingState::Reset() {
  Queue.Reset();
  Router.Reset();
  Focus.Reset();
  Mouse.Reset();
  Windows.Reset();
  ScrollTrack.Reset();
  Controls.Reset();
  Dialogs.Reset();
  Caret.Reset();
  Drag.Reset();
}

TWindowingState& WindowingState() {
  if (TWindowingState* State = GState.load(std::memory_order_acquire)) return *State;
  // Two threads may both have read null above; the second to get the lock finds the first one's
  // object and makes none. The mutex already orders these reads, so relaxed loads suffice.
  std::lock_guard Guard(GStateLock);
  if (!GState.load(std::memory_order_relaxed)) GState.store(new TWindowingState, std::memory_order_release);
  return *GState.load(std::memory_order_relaxed);
}

void ResetWindowingState() { WindowingState().Reset(); }

void InitializeWindowing() {
  WindowingState();
  InitializeForms();
  InstallMessageBox();
  InitializeClipboard();
  for (TClass C : componentClasses()) RegisterClass(C);
}

void FinalizeWindowing() {
  for (TClass C : componentClasses()) UnRegisterClass(C);
  FinalizeClipboard();
  FinalizeForms();
  // The parts are freed while the object is still the layer's state, so what
  // their objects release on the way out reaches the dying parts.
  if (TWindowingState* State = GState.load()) {
    State->Free();
    // From here a call to WindowingState() would make a new object, so the parts must be empty by
    // now. The destructor calls Free() again, which therefore has to bear repeating.
    GState.store(nullptr);
    delete State;
  }
}
