// What WM_GETDLGCODE is asked about: the key whose message TWMGetDlgCode's
// KeyMessage carries (messages.h), or none for the control's general answer.
#pragma once

#include "platform/ui/windowing/messages.h"

// Whether the WM_GETDLGCODE whose KeyMessage is Asked asks about a press of Key.
inline bool AsksAboutKey(gdi::LPARAM Asked, gdi::WPARAM Key) {
  const auto* Msg = reinterpret_cast<const gdi::MSG*>(Asked);
  return Msg && Msg->message == gdi::WM_KEYDOWN && Msg->wParam == Key;
}
