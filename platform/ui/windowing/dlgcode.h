// What WM_GETDLGCODE is asked about.  The key routing (focus.h) asks with the
// key's message in LParam, as the system's dialog manager does, so a control
// can want some keys only at times (Escape while an edit is in progress);
// other callers pass 0 and get the control's general answer.
#pragma once

#include "platform/ui/windowing/messages.h"

// Whether the WM_GETDLGCODE whose LParam is Asked asks about a press of Key.
inline bool AsksAboutKey(gdi::LPARAM Asked, gdi::WPARAM Key) {
  const auto* Msg = reinterpret_cast<const gdi::MSG*>(Asked);
  return Msg && Msg->message == gdi::WM_KEYDOWN && Msg->wParam == Key;
}
