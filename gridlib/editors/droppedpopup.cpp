/*
 * Passes messages, special keys and wheel turns from an edit on to its dropped popup, and answers
 * whether a control or a left press lies within a given area. No state is kept here: the caller
 * hands in the popup and its visibility with each call.
 */
#include "gridlib/editors/droppedpopup.h"

#include "gridlib/base/winroutines.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

bool SendToDroppedPopupEh(TWinControl* Popup, TMessage& Message) {
  TWinControl* Target = Popup;
  // A null Popup survives the cast as null and is turned away by the test below.
  if (auto* Form = dynamic_cast<TCustomForm*>(Target); Form && Form->ActiveControl()) Target = Form->ActiveControl();
  if (!Target || !Target->HandleAllocated()) return false;
  Message.Result = gdi::SendMessage(Target->Handle(), Message.Msg, Message.WParam, Message.LParam);
  return true;
}

bool PopupTakesSpecialKeyEh(bool PopupVisible, TMessage& Message) {
  const auto& Key = reinterpret_cast<TCMWantSpecialKey&>(Message);
  if (!PopupVisible || (Key.CharCode != gdi::VK_RETURN && Key.CharCode != gdi::VK_ESCAPE)) return false;
  Message.Result = 1;
  return true;
}

bool PopupTakesWheelEh(TWinControl* Popup, bool PopupVisible, TMessage& Message) {
  if (!PopupVisible) return false;
  Message.Result = Popup->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  return Message.Result != 0;
}

bool IsInDroppedPopupEh(TWinControl* Popup, TControl* Control) {
  return Popup && Control && (Control == Popup || Popup->ContainsControl(Control));
}

TRect ScreenRectOfEh(TControl* Control) {
  const TPoint TopLeft = Control->ClientToScreen(TPoint{0, 0});
  // A control at screen 100, 200 sized 80 x 20 gives 100, 200, 180, 220; PtInRect counts the right
  // and bottom edges as outside.
  return TRect(TopLeft.X, TopLeft.Y, TopLeft.X + Control->Width(), TopLeft.Y + Control->Height());
}

bool IsLeftPressInScreenRectEh(const TRect& Rect) {
  return IsMouseButtonDownEh(mbLeft) && PtInRect(Rect, GetCursorPosSafeEh());
}
