// What an edit does for the popup it drops down (the calculator, the
// calendar): the keys it hands over, the controls that count as inside, and
// the press on the drop-down button that closed it, which must not open it
// again.
#pragma once

#include "platform/ui/graphics/geometry.h"

class TControl;
class TWinControl;
struct TMessage;

// Sends Message to the popup's active control (the popup itself when it is
// no form or has none); false, sending nothing, without a window.
bool SendToDroppedPopupEh(TWinControl* Popup, TMessage& Message);
// CM_WANTSPECIALKEY: while the popup is down, Enter and Esc are its own
// (answered 1); false leaves the message to the edit.
bool PopupTakesSpecialKeyEh(bool PopupVisible, TMessage& Message);
// CM_MOUSEWHEEL: while the popup is down it turns first; false when it did
// not take the turn.
bool PopupTakesWheelEh(TWinControl* Popup, bool PopupVisible, TMessage& Message);
// Control is the popup or lies inside it.
bool IsInDroppedPopupEh(TWinControl* Popup, TControl* Control);
// Control's rectangle in screen coordinates.
TRect ScreenRectOfEh(TControl* Control);
// The left button is down with the cursor in Rect (screen coordinates).
bool IsLeftPressInScreenRectEh(const TRect& Rect);
