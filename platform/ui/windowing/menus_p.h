// What the menus tell the rest of the windowing layer, private to it.
#pragma once

#include "platform/ui/graphics/gdi.h"

class TMenuItem;

namespace ui_detail {

// The bar item whose menu is open now (one at a time: its menu runs a loop
// of its own); it shows highlighted.
struct TOpenBarItem {
  gdi::HWND Form = nullptr;
  const TMenuItem* Item = nullptr;
};
TOpenBarItem& OpenBarItem();
// The open bar item shows plain again: its menu closed, and the command
// chosen there runs with the bar let go.
void LetGoOfBarItem();

// How the last menu opened from a menu bar was left by the keyboard: -1 by
// Left, +1 by Right (go on to the neighbouring bar item), 0 otherwise; reading
// it clears it.
int TakeMenuBarWalk();

}  // namespace ui_detail
