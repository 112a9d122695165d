// What the menus tell the rest of the windowing layer, private to it.
#pragma once

namespace ui_detail {

// How the last menu opened from a menu bar was left by the keyboard: -1 by
// Left, +1 by Right (go on to the neighbouring bar item), 0 otherwise; reading
// it clears it.
int TakeMenuBarWalk();

}  // namespace ui_detail
