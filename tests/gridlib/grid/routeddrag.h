// A left-button drag over a window as the window system hands it to the
// program, through the input router's entry points, in the ways a program
// may see one: each event taken out of the queue as it comes; all of them
// queued while a handler keeps the program busy and taken out together
// after it; or a press and a release alone, far apart, with no move between
// (a flick the window system reported no move of).
#pragma once

#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/msgqueue.h"

#include <utility>
#include <vector>

namespace test {

enum class TDragWay { EachTaken, QueuedWhileBusy, PressAndReleaseOnly };

inline const char* DragWayName(TDragWay Way) {
  switch (Way) {
    case TDragWay::EachTaken: return "each event taken at once";
    case TDragWay::QueuedWhileBusy: return "queued while busy";
    case TDragWay::PressAndReleaseOnly: return "press and release only";
  }
  return "";
}

// Drags over Control from From to To (client points): the press, Moves
// moves evenly on the way (none for PressAndReleaseOnly) and the release.
// Returns with the queue empty.
inline void RoutedDrag(TWinControl* Control, TPoint From, TPoint To, TDragWay Way, int Moves = 3) {
  InstallFocusHooks();
  InstallMouseHooks();
  std::vector<std::pair<TMouseAction, TPoint>> Events{{TMouseAction::Down, From}};
  if (Way != TDragWay::PressAndReleaseOnly)
    for (int I = 1; I <= Moves; ++I)
      Events.push_back({TMouseAction::Move,
                        TPoint{From.X + (To.X - From.X) * I / Moves, From.Y + (To.Y - From.Y) * I / Moves}});
  Events.push_back({TMouseAction::Up, To});
  const gdi::HWND Window = Control->Handle();
  const auto route = [&] {
    for (const auto& [Action, Point] : Events) {
      RouteMouse(Window, Action, Control->ClientToScreen(Point), mbLeft, {});
      if (Way != TDragWay::QueuedWhileBusy) ProcessMessages();
    }
  };
  if (Way != TDragWay::QueuedWhileBusy) {
    route();
    return;
  }
  // The whole drag comes in while a posted message's handler runs.
  constexpr gdi::UINT BusyMessage = gdi::WM_APP;
  bool Routed = false;
  const gdi::HWND Busy = AllocateHWnd([&](TMessage& Message) {
    if (Message.Msg == BusyMessage && !std::exchange(Routed, true)) route();
  });
  gdi::PostMessage(Busy, BusyMessage, 0, 0);
  ProcessMessages();
  DeallocateHWnd(Busy);
}

}  // namespace test
