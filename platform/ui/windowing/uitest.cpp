/*
 * Drives controls from tests: finds the window that input should reach, hands it with a screen
 * point, key or text to the input router's Route functions, and pumps messages before returning,
 * so a test can check the effect straight away. Mouse and wheel input finds its window through the
 * control's parent chain, keys and commits through the current focus. Click, DblClick, Key and
 * Type are built from the single steps, so the queue is pumped after each step. TPaintCount works
 * apart from this, as an event filter on the application object.
 */
#include "platform/ui/windowing/uitest.h"

#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window_p.h"
#include "platform/ui/windowing/windowingunit.h"

#include <QCoreApplication>
#include <QEvent>

#include <map>

using namespace gdi;

namespace {

// The window Control's input arrives at.
HWND windowOf(TControl* Control) {
  // The walk starts at Control itself, so a windowed control gives its own window. Handle()
  // creates the window when there is none yet; without a windowed control in the chain the result
  // is nullptr.
  for (TControl* C = Control; C; C = C->Parent())
    if (auto* W = dynamic_cast<TWinControl*>(C)) return W->Handle();
  return nullptr;
}

void mouse(TControl* Control, TMouseAction Action, TPoint Point, TMouseButton Button, TShiftState Shift) {
  InstallFocusHooks();
  InstallMouseHooks();
  RouteMouse(windowOf(Control), Action, Control->ClientToScreen(Point), Button, Shift);
  ProcessMessages();
}

// The window keys arrive at: the focused one, else the active top level.
HWND keyWindow() {
  InstallFocusHooks();
  if (const HWND Focus = GetFocus()) return Focus;
  return GetActiveWindow();
}

// The character a key types with Shift (letters, digits, space); empty for others.
String keyText(Word VirtualKey, TShiftState Shift) {
  if (Shift.Contains(ssCtrl)) return String();
  // Letter keys have the codes of the capitals: VK 65 ('A') without Shift gives 65 - 65 + 97 = 97,
  // 'a'.
  if (VirtualKey >= 'A' && VirtualKey <= 'Z')
    return String(QChar(Shift.Contains(ssShift) ? VirtualKey : VirtualKey - 'A' + 'a'));
  // A shifted digit types no text here, since its symbol depends on the keyboard layout.
  if (VirtualKey >= '0' && VirtualKey <= '9' && !Shift.Contains(ssShift)) return String(QChar(VirtualKey));
  if (VirtualKey == VK_SPACE) return QStringLiteral(" ");
  return String();
}

}  // namespace

namespace test {

void MouseDown(TControl* Control, TPoint Point, TMouseButton Button, TShiftState Shift) {
  mouse(Control, TMouseAction::Down, Point, Button, Shift);
}

void MouseUp(TControl* Control, TPoint Point, TMouseButton Button, TShiftState Shift) {
  mouse(Control, TMouseAction::Up, Point, Button, Shift);
}

void MouseMove(TControl* Control, TPoint Point, TShiftState Shift) {
  mouse(Control, TMouseAction::Move, Point, mbLeft, Shift);
}

void Click(TControl* Control, TPoint Point, TMouseButton Button, TShiftState Shift) {
  MouseDown(Control, Point, Button, Shift);
  MouseUp(Control, Point, Button, Shift);
}

void DblClick(TControl* Control, TPoint Point, TMouseButton Button, TShiftState Shift) {
  Click(Control, Point, Button, Shift);
  Click(Control, Point, Button, Shift);
}

void Wheel(TControl* Control, TPoint Point, int Delta, TShiftState Shift) {
  InstallFocusHooks();
  RouteWheel(windowOf(Control), Control->ClientToScreen(Point), Delta, Shift);
  ProcessMessages();
}

void KeyDown(Word VirtualKey, TShiftState Shift) {
  RouteKey(keyWindow(), true, VirtualKey, Shift, keyText(VirtualKey, Shift));
  ProcessMessages();
}

void KeyUp(Word VirtualKey, TShiftState Shift) {
  RouteKey(keyWindow(), false, VirtualKey, Shift);
  ProcessMessages();
}

void Key(Word VirtualKey, TShiftState Shift) {
  KeyDown(VirtualKey, Shift);
  KeyUp(VirtualKey, Shift);
}

void Type(const String& Text) {
  String Commit;  // characters without a key of their own, sent together
  // Runs before each real key and once at the end, so the order of Text is kept: "a+-B" gives the
  // key A, one commit "+-", then B with Shift.
  auto flush = [&Commit] {
    if (Commit.isEmpty()) return;
    RouteCommit(keyWindow(), Commit);
    ProcessMessages();
    Commit.clear();
  };
  for (QChar C : Text) {
    const char16_t U = C.unicode();
    if ((U >= 'a' && U <= 'z') || (U >= '0' && U <= '9') || U == ' ') {
      flush();
      // Of this branch's characters only the letters lie at or above 'a'; digits and the space
      // already equal their key codes.
      Key(U >= 'a' ? Word(U - 'a' + 'A') : Word(U));
    } else if (U >= 'A' && U <= 'Z') {
      flush();
      Key(Word(U), {ssShift});
    } else {
      Commit += C;
    }
  }
  flush();
}

void Activate(TWinControl* Control) {
  InstallFocusHooks();
  ActivateWindow(TopLevelWindow(Control->Handle()));
  ProcessMessages();
}

const QImage& WindowImage(TWinControl* Control) { return Control->Window()->Store().Image(); }

class TPaintCount::TFilter : public QObject {
public:
  std::map<const QObject*, int> Counts;

protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Counts[Object];
    // False lets the event go on to its receiver, so counting does not stop the painting.
    return false;
  }
};

TPaintCount::TPaintCount() : FFilter(std::make_unique<TFilter>()) { QCoreApplication::instance()->installEventFilter(FFilter.get()); }

TPaintCount::~TPaintCount() { QCoreApplication::instance()->removeEventFilter(FFilter.get()); }

// Gives 0 both for a handle without a window object and for a widget not painted since the filter
// was installed.
int TPaintCount::Of(HWND Window) const {
  const IWindow* W = FindWindowObject(Window);
  const auto It = W ? FFilter->Counts.find(W->Widget()) : FFilter->Counts.end();
  return It == FFilter->Counts.end() ? 0 : It->second;
}

void ResetUi() {
  ResetGraphicsState();
  ResetWindowingState();
  InstallFocusHooks();
  InstallMouseHooks();
}

}  // namespace test
