/*
 * Gives forms their life as windows: creation, showing, closing, modal runs, activation, focus,
 * and the frame they draw themselves with a caption and a menu bar. Messages reach a form through
 * its message map, and handlers pass on what they leave alone to TWinControl. One bar layout,
 * computed afresh from the menu and the window width, feeds the client size, the painting, the hit
 * test and the opening of items, so these agree without a cache. Window styles come from
 * CreateParams, which the property setters and offerMinimize rely on to rebuild or adjust the
 * window. Modal requests pass through two replaceable hooks held in the windowing state, and the
 * placement functions at the end work through a form's state and normal bounds.
 */
#include "platform/ui/windowing/forms.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/caption_p.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/menus_p.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/windowingstate_p.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>

using namespace gdi;

// The two hooks that can answer a modal request instead of a message loop. Either may be empty;
// ExecuteModal tries Responder first and Box second, while ShowModal looks at Responder alone.
struct windowing_detail::TModalSeam {
  TModalResponder Responder;
  TDialogBox Box;
};

namespace {

windowing_detail::TModalSeam& modalSeam() { return WindowingState().ModalSeam.Get(); }

// Msg to every control of Parent, depth first.
void notifyAll(TWinControl* Parent, UINT Msg) {
  // Parent itself does not get Msg. A control gets it before its own children do, and the count is
  // read again on each pass because a handler may change the list.
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    C->Perform(Msg, 0, 0);
    if (auto* W = dynamic_cast<TWinControl*>(C)) notifyAll(W, Msg);
  }
}

// The topmost other visible, enabled form takes over from Form.
void activateTopmostOther(TCustomForm* Form) {
  if (!Screen) return;
  for (Integer I = Screen->FormCount() - 1; I >= 0; --I) {
    TCustomForm* F = Screen->Forms(I);
    // HandleAllocated stands before the Handle() call so that a form without a window is passed
    // over. The enabled test keeps activation away from forms that a modal run has shut off.
    if (F != Form && F->Visible() && F->HandleAllocated() && IsWindowEnabled(F->Handle())) {
      F->Activate();
      return;
    }
  }
}

// The top-level windows of controls that take input now (a modal run
// disables them).
std::vector<HWND> enabledTopLevels(HWND Except) {
  std::vector<HWND> Result;
  ForEachWindowHandle([&](HWND Window) {
    if (Window == Except || TopLevelWindow(Window) != Window || !FindControl(Window)) return;
    // Windows that are already disabled stay out of the result. A nested modal run therefore does
    // not enable, at its end, what the outer run had disabled.
    if (IsWindowVisible(Window) && IsWindowEnabled(Window)) Result.push_back(Window);
  });
  return Result;
}

// The sizing code of P, a point on the border of a window of Size (window
// coordinates): a corner within border plus caption of it along either edge.
LRESULT sizingHit(TPoint P, TSize Size, const TFormFrame& F) {
  // With a border of 4 and a caption of 23, Corner is 27. In a 300 by 200 window the point (2, 20)
  // is Top and Left, so HTTOPLEFT; (2, 100) is Left but neither Top nor Bottom and falls through
  // to HTLEFT. In a window narrower than two corners, Left wins over Right and Top over Bottom.
  const Integer Corner = F.Border + F.Caption;
  const bool Left = P.X < Corner, Right = !Left && P.X >= Size.cx - Corner;
  const bool Top = P.Y < Corner, Bottom = !Top && P.Y >= Size.cy - Corner;
  if (Top && Left) return HTTOPLEFT;
  if (Top && Right) return HTTOPRIGHT;
  if (Bottom && Left) return HTBOTTOMLEFT;
  if (Bottom && Right) return HTBOTTOMRIGHT;
  if (P.X < F.Border) return HTLEFT;
  if (P.X >= Size.cx - F.Border) return HTRIGHT;
  return P.Y < F.Border ? HTTOP : HTBOTTOM;
}

// An Area starting at 0 and 1920 wide puts a 320 wide window at 800. A window larger than Area
// gets a start before Area's edge, equally far out on both sides: 400 in 300 gives -50.
TPoint centreIn(const TRect& Area, Integer Width, Integer Height) {
  return {Area.Left + (Area.Width() - Width) / 2, Area.Top + (Area.Height() - Height) / 2};
}

// ---------------------------------------------------------------------------
// the menu bar

constexpr Integer MenuBarItemIndent = 6;  // caption (or image) to an item's sides
constexpr Integer MenuBarImageGap = 2;    // image to caption
// Measuring and painting share these flags. If they differed, the width reserved in the layout
// would no longer match the text drawn into it.
constexpr UINT MenuBarTextFormat = DT_SINGLELINE | DT_CENTER | DT_VCENTER;

// One entry of a computed layout. Item is a borrowed pointer into the menu, so an entry is good
// only until the menu's items change; callers build the layout again rather than keep it.
struct TBarItem {
  TMenuItem* Item;
  TRect Rect;      // window coordinates
  String Caption;  // with its access key
};

// The screen's menu font; Fallback (a default font) without a screen.
TFont* menuFont(TFont& Fallback) { return Screen ? Screen->MenuFont() : &Fallback; }

// DT_CALCRECT makes DrawTextW write the needed size into R without drawing. R starts empty, and as
// the text is a single line it grows to the full caption width.
Integer captionWidth(TFont* Font, const String& Caption) {
  TCanvas Canvas;
  TRect R;
  MeasureOnScreen(&Canvas, [&] {
    Canvas.SetFont(Font);
    DrawTextW(Canvas.Handle(), Caption.constData(), int(Caption.size()), &R, MenuBarTextFormat | DT_CALCRECT);
  });
  return R.Width();
}

// The image list showing Item's image; nullptr when it has none.
TCustomImageList* barImages(TMenuItem* Item) {
  // An index below zero or past the end of the list counts as no image. Layout and painting both
  // ask here, so space is reserved exactly when an image is drawn.
  TCustomImageList* Images = Item->GetImageList();
  return Images && Item->ImageIndex() >= 0 && Item->ImageIndex() < Images->Count() ? Images : nullptr;
}

// The bar items of Form's menu for a window WindowWidth wide: the visible
// items that are not lines, in rows of SM_CYMENU under the caption, a new
// row where an item would pass the right border; empty when the form shows
// no bar (a child form, no menu, nothing visible).
std::vector<TBarItem> barLayout(TCustomForm* Form, Integer WindowWidth) {
  std::vector<TBarItem> Items;
  TMainMenu* Menu = Form->Menu();
  // A child form has no bar, and the empty result tells the callers so: no rows are taken from its
  // client area and there is nothing to hit or open.
  if (!Menu || Form->Parent()) return Items;
  TFont Fallback;
  TFont* Font = menuFont(Fallback);
  const TFormFrame F = FormFrame(Form->BorderStyle());
  const Integer Left = F.Border, Right = WindowWidth - F.Border, RowHeight = GetSystemMetrics(SM_CYMENU);
  std::vector<TMenuItem*> Shown;
  for (Integer I = 0; I < Menu->Items()->Count(); ++I) {
    TMenuItem* Item = Menu->Items()->Items(I);
    if (Item->Visible() && !Item->IsLine()) Shown.push_back(Item);
  }
  // Captions runs parallel to Shown, index for index, so hidden items and lines must be filtered
  // out before this call.
  const std::vector<String> Captions = AccessKeyCaptions(Shown);
  Integer X = Left, Y = F.Border + F.Caption;
  for (std::size_t I = 0; I < Shown.size(); ++I) {
    TMenuItem* Item = Shown[I];
    Integer W = captionWidth(Font, Captions[I]) + 2 * MenuBarItemIndent;
    if (TCustomImageList* Images = barImages(Item)) W += Images->Width() + MenuBarImageGap;
    // X > Left keeps an item wider than the whole row where it is instead of leaving an empty row
    // before it. Example: with border 4, caption 23 and a window 320 wide, a row spans 4 to 316.
    // Two items of 150 end at 304; a third of 60 would reach 364, so it starts at X 4 and Y 27 +
    // RowHeight.
    if (X > Left && X + W > Right) {
      X = Left;
      Y += RowHeight;
    }
    Items.push_back({Item, Rect(X, Y, X + W, Y + RowHeight), Captions[I]});
    X += W;
  }
  return Items;
}

// The bar's rows across the window (window coordinates); empty without bar.
TRect menuBarRect(TCustomForm* Form, Integer WindowWidth) {
  const std::vector<TBarItem> Items = barLayout(Form, WindowWidth);
  if (Items.empty()) return {};
  const TFormFrame F = FormFrame(Form->BorderStyle());
  // Items are in row order, so the first gives the top and the last the bottom of the bar. Left
  // and right come from the frame, which makes the unused end of a row part of the bar too.
  return Rect(F.Border, Items.front().Rect.Top, WindowWidth - F.Border, Items.back().Rect.Bottom);
}

// Classic flat bar: clMenu, captions in clMenuText, disabled ones in
// clGrayText, an item's image left of its caption; the item whose menu is
// open in clHighlight with clHighlightText.
void paintMenuBar(TCustomForm* Form, TCanvas* Canvas) {
  const TRect Bar = menuBarRect(Form, Form->Width());
  if (IsRectEmpty(Bar)) return;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clMenu);
  Canvas->FillRect(Bar);
  TFont Fallback;
  const ui_detail::TOpenBarItem& Open = ui_detail::OpenBarItem();
  for (const TBarItem& B : barLayout(Form, Form->Width())) {
    // The open item is shared state, not held by the form, so both the window and the item must
    // match before it is drawn as open.
    const bool Highlighted = Open.Form == Form->Handle() && Open.Item == B.Item;
    if (Highlighted) {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(clHighlight);
      Canvas->FillRect(B.Rect);
    }
    TRect R = B.Rect;
    // The insets undo what barLayout added. A 40 wide caption with a 16 wide image gets an item of
    // 40 + 12 + 18 = 70; taking 6 off both sides and 18 for the image and its gap leaves 40 for
    // the text.
    R.Left += MenuBarItemIndent;
    R.Right -= MenuBarItemIndent;
    if (TCustomImageList* Images = barImages(B.Item)) {
      Images->Draw(Canvas, R.Left, R.Top + (R.Height() - Images->Height()) / 2, B.Item->ImageIndex(),
                   B.Item->Enabled());
      R.Left += Images->Width() + MenuBarImageGap;
    }
    Canvas->SetFont(menuFont(Fallback));
    // Disabled is tested first, so a disabled item stays grey even while it is highlighted.
    Canvas->Font()->SetColor(!B.Item->Enabled() ? clGrayText : Highlighted ? clHighlightText : clMenuText);
    Canvas->Brush()->SetStyle(bsClear);
    // Access keys are underlined once the keyboard reached for the menu (Alt).
    const UINT Cues = ui_detail::KeyboardCuesShown(Form->Handle()) ? 0 : DT_HIDEPREFIX;
    DrawTextW(Canvas->Handle(), B.Caption.constData(), int(B.Caption.size()), &R, MenuBarTextFormat | Cues);
  }
}

// The caption bar of a form's frame (window coordinates) and what is on it.
TRect captionBar(const TCustomForm* Form) {
  // For bsNone the result has no height, since border and caption are both 0.
  const TFormFrame F = FormFrame(Form->BorderStyle());
  return TRect(F.Border, F.Border, Form->Width() - F.Border, F.Border + F.Caption);
}

// Takes the styles from the live window, not from the form's properties, so that the buttons found
// here follow changes made to the window directly, such as the minimize box that offerMinimize
// switches.
ui_detail::TCaptionLayout captionLayout(TCustomForm* Form) {
  return ui_detail::CaptionLayout(captionBar(Form), DWORD(GetWindowLong(Form->Handle(), GWL_STYLE)),
                                  DWORD(GetWindowLong(Form->Handle(), GWL_EXSTYLE)));
}

// The next bar item from From in Direction (+1 right, -1 left), round the
// end; From itself when no other shows.
const TBarItem* neighbourItem(const std::vector<TBarItem>& Items, TMenuItem* From, int Direction) {
  // Returns nullptr when From is no longer on the bar. The result points into Items, so the caller
  // must keep that vector alive while using it.
  const auto It = std::find_if(Items.begin(), Items.end(), [From](const TBarItem& B) { return B.Item == From; });
  if (It == Items.end()) return nullptr;
  const int N = int(Items.size());
  const int At = int(It - Items.begin());
  // The added N covers the negative remainder C++ gives. With three items, going left from the
  // first is (-1 % 3 + 3) % 3 = 2, the last one.
  return &Items[std::size_t(((At + Direction) % N + N) % N)];
}

// The caption as the window system's title of Form's top-level window.
void showTitle(TCustomForm* Form) {
  if (QWidget* W = FindWindowObject(Form->Handle())->Widget()) W->setWindowTitle(Form->Caption());
}

}  // namespace

// Border and caption thickness in pixels for a border style. The client size, the painting, the
// hit test and the menu layout all read this table, so a new value here moves them together.
TFormFrame FormFrame(TFormBorderStyle Style) {
  switch (Style) {
    case bsNone: return {0, 0};
    case bsSingle:
    case bsDialog: return {3, 23};
    case bsSizeable: return {4, 23};
    case bsToolWindow: return {3, 17};
    case bsSizeToolWin: return {4, 17};
  }
  return {};
}

// ---------------------------------------------------------------------------
// TCustomForm

const TMessageMap& TCustomForm::MessageMap() {
  // Built on the first call and shared from then on. It takes the TWinControl map as its base, and
  // the handlers listed here reach that level through DispatchAs.
  static const TMessageMap Map(TWinControl::MessageMap(), {
      {WM_NCCALCSIZE, &TCustomForm::WMNCCalcSize},
      {WM_NCPAINT, &TCustomForm::WMNCPaint},
      {WM_NCHITTEST, &TCustomForm::WMNCHitTest},
      {WM_NCLBUTTONDOWN, &TCustomForm::WMNCLButtonDown},
      // A quick second press on the bar opens the item again.
      {WM_NCLBUTTONDBLCLK, &TCustomForm::WMNCLButtonDown},
      {CM_DIALOGCHAR, &TCustomForm::CMDialogChar},
      {WM_ACTIVATE, &TCustomForm::WMActivate},
      {WM_CLOSE, &TCustomForm::WMClose},
      {WM_SYSCOLORCHANGE, &TCustomForm::WMSysColorChange},
      {WM_SETTINGCHANGE, &TCustomForm::WMSettingChange},
      {CM_SHOWINGCHANGED, &TCustomForm::CMShowingChanged},
      {CM_RELEASE, &TCustomForm::CMRelease},
      {CM_TEXTCHANGED, &TCustomForm::CMTextChanged},
      {CM_MENUCHANGED, &TCustomForm::CMMenuChanged},
  });
  return Map;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // The field is written directly, so a new form starts hidden without any visibility change being
  // announced.
  FVisible = false;
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  if (Screen) Screen->AddForm(this);
}

// Repeats the two removals of BeforeDestruction for a form that is destroyed without passing
// through it, for example when a derived constructor throws. Both calls must therefore bear being
// made twice for the same form.
TCustomForm::~TCustomForm() {
  if (Screen) Screen->RemoveForm(this);
  if (Application) Application->FormDestroyed(this);
}

void TCustomForm::AfterConstruction() {
  // CMShowingChanged calls this as well, so the create step runs once, at the latest before the
  // first show. FCreated is set before DoCreate so that a handler which shows the form does not
  // start it again. An exception from the handler is reported and the form lives on.
  if (FCreated) return;
  FCreated = true;
  try {
    DoCreate();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

void TCustomForm::BeforeDestruction() {
  try {
    DoDestroy();
  } catch (...) {
    HandleException(std::current_exception());
  }
  // A window destroyed while active hands the keys on as a hidden one does:
  // a wait window freed after a long operation leaves its caller working.
  // Its own deactivation handlers are not called: what they belong to may
  // be gone already.
  if (FActive) {
    // Cleared first, so that a deactivation message arriving later finds no change in
    // activeChanged and returns before it calls the handlers.
    FActive = false;
    if (Screen && Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    // The form is still in the Screen's list at this point; activateTopmostOther leaves it out by
    // comparing pointers.
    activateTopmostOther(this);
  }
  if (Screen) Screen->RemoveForm(this);
  if (Application) Application->FormDestroyed(this);
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activated() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivated() {
  if (OnDeactivate) OnDeactivate(this);
}

// showing and closing

void TCustomForm::Show() {
  // Visibility comes first because Activate does nothing for a form that is not visible.
  SetVisible(true);
  BringToFront();
  Activate();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::Activate() {
  if (!FVisible) return;
  if (GetWindowLong(Handle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE) return;
  ActivateWindow(Handle());
}

void TCustomForm::Close() {
  // A modal form just gets its result here. The loop in ShowModal notices it and asks CloseQuery
  // and DoClose itself, so asking them here too would run the handlers twice.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) return;
  // Closing the main form ends the program for every action but caNone, which has returned above;
  // the form is then neither hidden nor released here.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (Action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

// Shows the form, disables the other top-level windows and runs until a result is set and closing
// is agreed to. Refuses a form that is visible, disabled or already modal. Whatever way the run
// ends, restore puts the windows, the cursor and the activation back.
TModalResult TCustomForm::ShowModal() {
  if (FVisible || !Enabled() || FModal)
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  // Whoever holds the mouse is told to drop what it is doing, such as a drag, before its window is
  // disabled and can no longer see the button come up.
  if (const HWND Capture = GetCapture()) SendMessage(Capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  const TCursor SavedCursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crDefault);
  const HWND PreviousActive = GetActiveWindow();
  const std::vector<HWND> Disabled = enabledTopLevels(Handle());
  for (HWND Window : Disabled) EnableWindow(Window, 0);
  // Set before offerMinimize, which reads it through CreateParams. A window that already exists
  // got its styles while FModal was still false, so its minimize box has to be taken off now.
  FModal = true;
  offerMinimize();
  FModalResult = mrNone;
  TCloseAction Action = caHide;
  // Decides whether the run may end. If CloseQuery refuses or DoClose leaves caNone, the result
  // goes back to mrNone and the run continues: a button sets mrOk, OnClose answers caNone, and the
  // form stays open waiting for a new result.
  auto closeAsked = [&] {
    if (Application && Application->Terminated()) FModalResult = mrCancel;
    if (FModalResult == mrNone) return false;
    Action = caHide;
    if (CloseQuery()) DoClose(Action);
    else Action = caNone;
    if (Action == caNone) FModalResult = mrNone;
    return FModalResult != mrNone;
  };
  // The order matters. FModal is cleared first so that offerMinimize can give the box back. Hide
  // comes while the other windows are still disabled, so activateTopmostOther passes over them and
  // PreviousActive is activated below. Windows are enabled before that activation, and IsWindow
  // skips those destroyed during the run.
  auto restore = [&] {
    FModal = false;
    Hide();
    offerMinimize();
    for (HWND Window : Disabled)
      if (IsWindow(Window)) EnableWindow(Window, 1);
    if (Screen) Screen->SetCursor(SavedCursor);
    if (IsWindow(PreviousActive) && IsWindowVisible(PreviousActive)) ActivateWindow(PreviousActive);
  };
  try {
    Show();
    // Drops a result that handlers set while the form was being shown; the run waits for one given
    // from here on.
    FModalResult = mrNone;
    // A copy is held for the whole run, so replacing the hook from within a call does not destroy
    // the function being executed.
    if (TModalResponder Responder = modalSeam().Responder) {
      do {
        TModalRequest Request;
        Request.Kind = QStringLiteral("form");
        Request.Form = this;
        Request.ClassName = ClassName();
        Request.Caption = Caption();
        Responder(Request);
        ::ProcessMessages();
        // A responder has to leave a result, directly or through the messages just processed;
        // otherwise the loop would ask it forever. The exception passes through the catch below,
        // so the windows are restored first. When closing is refused, the responder is asked again
        // with a new request.
        if (FModalResult == mrNone && !(Application && Application->Terminated()))
          throw EUnansweredModal(QStringLiteral("Modal form %s ('%s') was left without a result"),
                                 {ClassName(), Caption()});
      } while (!closeAsked());
    } else {
      // A loop that ends without closeAsked having agreed counts as cancelled.
      if (!RunMessageLoop(closeAsked)) FModalResult = mrCancel;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // Release merely posts a message, so the form still exists when its result is read on the next
  // line.
  if (Action == caFree) Release();
  return FModalResult;
}

// Frees the form later, from the message queue, so a form can ask for it inside its own handlers.
// FReleasing keeps a second call from posting a second message, which would reach a form already
// gone.
void TCustomForm::Release() {
  if (FReleasing) return;
  FReleasing = true;
  PostMessage(Handle(), CM_RELEASE, 0, 0);
}

// focus

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (ComponentState().Contains(csDestroying)) return false;
  // Kept before the fields change, since ChangeFocusedControl needs both ends of the move. The
  // form itself as the focus is stored as nullptr, meaning no control on it.
  TWinControl* Old = FFocusedControl;
  FActiveControl = Control == this ? nullptr : Control;
  FFocusedControl = FActiveControl;
  ChangeFocusedControl(this, Old, FActiveControl);
  if (Screen && Screen->ActiveForm() == this && Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen);
  return true;
}

void TCustomForm::FocusControl(TWinControl* Control) {
  // Only an active form moves the real focus. Otherwise the control is remembered, and
  // activeChanged gives it the focus when the form becomes active.
  if (FActive && Control->HandleAllocated()) gdi::SetFocus(Control->Handle());
  else FActiveControl = Control;
}

void TCustomForm::DefocusControl(TWinControl* Control) {
  // The focus record moves to the parent of the control that is going away. For a focused edit on
  // a panel, defocusing the panel leaves the panel's parent, or nullptr if that parent is the
  // form.
  if (Control->ContainsControl(FFocusedControl))
    FFocusedControl = Control->Parent() == this ? nullptr : Control->Parent();
  if (!Control->ContainsControl(FActiveControl)) return;
  FActiveControl = nullptr;
  // The keyboard goes to the form's own window only if it really was inside Control; focus
  // elsewhere is left in place.
  if (FActive && HandleAllocated() && Control->ContainsControl(FocusedControl())) gdi::SetFocus(Handle());
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // While the form is active the field is not written here: the control is asked to take the focus
  // instead. Clearing with nullptr just resets the field and moves no focus.
  if (FActive && Control) {
    Control->SetFocus();
    return;
  }
  FActiveControl = Control;
}

bool TCustomForm::IsShortCut(TWMKey& Message) {
  bool Handled = false;
  if (OnShortCut) OnShortCut(Message, Handled);
  if (Handled) return true;
  // The search starts at the active control, or at the form when there is none, and comes after
  // OnShortCut so that a handler can claim the key first.
  return ::IsShortCut(Message, FActiveControl ? static_cast<TControl*>(FActiveControl) : this, FMenu);
}

// properties

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  // The old menu must lose both its notification and its window before FMenu is replaced, as
  // nothing points to it afterwards.
  if (FMenu) {
    FMenu->RemoveFreeNotification(this);
    FMenu->SetWindowHandle(nullptr);
  }
  FMenu = Value;
  if (Value) {
    // Asks to be told when the menu is destroyed; Notification then clears FMenu. The window
    // handle is given only to a top-level form, and CreateWnd does it for one whose window comes
    // later.
    Value->FreeNotification(this);
    if (HandleAllocated() && !FParent) Value->SetWindowHandle(Handle());
  }
  frameChanged();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FMenu) return;
  // Cleared before frameChanged, whose new layout reads FMenu and must not meet a menu that is
  // being destroyed.
  FMenu = nullptr;
  frameChanged();
}

void TCustomForm::frameChanged() {
  if (!HandleAllocated() || FParent || ComponentState().Contains(csDestroying)) return;
  const TRect Old = ClientRect();
  // SWP_FRAMECHANGED has the client area computed again through WMNCCalcSize while the outer size
  // stays. A bar growing from one row to two lowers the client height by SM_CYMENU, and since no
  // outer size changed, the size message is sent by hand.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (ClientRect() != Old) SendSizeMessage();
}

void TCustomForm::CMMenuChanged(TMessage&) { frameChanged(); }

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // Border style, border icons and form style take effect in CreateParams, so an existing window
  // has to be created again.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

TMonitor* TCustomForm::Monitor() {
  if (!Screen) return nullptr;
  return Screen->MonitorFromRect(BoundsRect(), mdNearest);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  // Saved only on leaving wsNormal. A 320 by 240 form that is maximized, then minimized, then set
  // to normal returns to 320 by 240, because the second step does not overwrite the bounds with
  // the maximized ones.
  if (FWindowState == wsNormal) FNormalBounds = BoundsRect();
  FWindowState = Value;
  if (Value == wsMaximized) {
    if (TMonitor* M = Monitor()) SetBoundsRect(M->WorkareaRect());
  } else if (Value == wsNormal) {
    SetBoundsRect(FNormalBounds);
  }
  // Minimized means hidden here: the window disappears while FVisible stays true.
  if (HandleAllocated() && FVisible) ShowWindow(Handle(), Value == wsMinimized ? SW_HIDE : SW_SHOW);
}

TRect TCustomForm::NormalBounds() const { return FWindowState == wsNormal ? BoundsRect() : FNormalBounds; }

void TCustomForm::SetNormalBounds(const TRect& Value) {
  if (FWindowState == wsNormal) SetBoundsRect(Value);
  else FNormalBounds = Value;
}

void TCustomForm::SetAlphaBlend(bool Value) {
  FAlphaBlend = Value;
  applyLayering();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  applyLayering();
}

void TCustomForm::SetTransparentColor(bool Value) {
  FTransparentColor = Value;
  applyLayering();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  FTransparentColorValue = Value;
  applyLayering();
}

// Carries the blend and colour key settings to the window. Without a window it returns, and
// CreateWnd calls it again, so values set early are not lost. With a colour key alone the alpha
// passed is 255 and LWA_ALPHA stays unset.
void TCustomForm::applyLayering() {
  if (!HandleAllocated()) return;
  const HWND H = Handle();
  const bool Layered = FAlphaBlend || FTransparentColor;
  const LONG Ex = GetWindowLong(H, GWL_EXSTYLE);
  SetWindowLong(H, GWL_EXSTYLE, Layered ? Ex | WS_EX_LAYERED : Ex & ~LONG(WS_EX_LAYERED));
  if (!Layered) return;
  DWORD Flags = 0;
  if (FAlphaBlend) Flags |= LWA_ALPHA;
  if (FTransparentColor) Flags |= LWA_COLORKEY;
  SetLayeredWindowAttributes(H, COLORREF(ColorToRGB(FTransparentColorValue)), FAlphaBlend ? FAlphaBlendValue : 255,
                             Flags);
}

// the window

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form placed on a parent keeps the parameters of an ordinary control; everything below is for
  // top-level forms.
  if (FParent) return;
  Params.Style &= ~DWORD(WS_CHILD);
  Params.Style |= WS_POPUP | WS_CLIPCHILDREN;
  switch (FBorderStyle) {
    case bsNone: break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION; break;
    case bsSizeable:
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
  }
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    // Minimize and maximize boxes need the system menu icon and a plain frame; dialogs and tool
    // windows go without them even when the icons are set.
    if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  // A modal window offers no minimize: the program waits on it, and once
  // minimized nothing on a desktop without a task bar would show it again.
  if (FModal) Params.Style &= ~DWORD(WS_MINIMIZEBOX);
  // Help stands on the caption only where no minimize or maximize box does.
  if ((Params.Style & WS_SYSMENU) && FBorderIcons.Contains(biHelp) &&
      (FBorderStyle == bsDialog || !(FBorderIcons.Contains(biMinimize) || FBorderIcons.Contains(biMaximize))))
    Params.ExStyle |= WS_EX_CONTEXTHELP;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (FAlphaBlend || FTransparentColor) Params.ExStyle |= WS_EX_LAYERED;
  // With no parent window given, a form is owned by the main form if that has a window, and
  // otherwise by the application's window. The main form itself falls to the latter, as it cannot
  // own itself.
  if (!ParentWindow()) {
    TCustomForm* Main = Application ? Application->MainForm() : nullptr;
    Params.WndParent = Main && Main != this && Main->HandleAllocated() ? Main->Handle() : ApplicationHandle();
  }
}

void TCustomForm::offerMinimize() {
  if (!HandleAllocated() || FParent) return;
  TCreateParams Params;
  // Runs CreateParams on a scratch record to learn whether a minimize box is due now, then copies
  // that one bit. The rest of the live style stays, so state such as being visible or disabled is
  // not reset.
  CreateParams(Params);
  const DWORD Style = DWORD(GetWindowLong(Handle(), GWL_STYLE));
  SetWindowLong(Handle(), GWL_STYLE, LONG((Style & ~DWORD(WS_MINIMIZEBOX)) | (Params.Style & WS_MINIMIZEBOX)));
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  applyLayering();
  if (FParent) return;
  // a caption given before the window existed
  showTitle(this);
  // A recreated window has a new handle, so the menu is given it each time a window is made.
  if (FMenu) FMenu->SetWindowHandle(Handle());
}

bool TCustomForm::ShowsWithoutParent() const { return true; }

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TCustomForm::MouseWheelHandler(TMessage& Message) {
  if (FActiveControl && FActiveControl != this)
    Message.Result = FActiveControl->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  else
    TWinControl::MouseWheelHandler(Message);
}

// messages

void TCustomForm::WMNCCalcSize(TWMNCCalcSize& Message) {
  if (FParent) {
    DispatchAs<TWinControl>(Message);
    return;
  }
  const TFormFrame F = FormFrame(FBorderStyle);
  RECT& R = Message.CalcSize_Params->rgrc[0];
  // Uses the proposed width, not Width(): the window may be changing size, and the bar wraps
  // according to the new one.
  const Integer Bar = menuBarRect(this, R.Width()).Height();
  R.Left += F.Border;
  R.Right -= F.Border;
  // On entry the rectangle is the proposed window, on return the client area. A 320 by 240
  // bsSizeable form without a menu goes from (0, 0, 320, 240) to (4, 27, 316, 236), which is 312
  // by 209.
  R.Top += F.Border + F.Caption + Bar;
  R.Bottom -= F.Border;
  // A window smaller than its frame gets an empty client area instead of one with negative size.
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
}

void TCustomForm::WMNCPaint(TWMNCPaint& Message) {
  const TRect MenuBar = menuBarRect(this, Width());
  if (FParent || (FBorderStyle == bsNone && IsRectEmpty(MenuBar))) {
    DispatchAs<TWinControl>(Message);
    return;
  }
  const HWND H = Handle();
  const HDC DC = GetWindowDC(H);
  if (!DC) return;
  const TFormFrame F = FormFrame(FBorderStyle);
  TCanvas Canvas;
  PaintOnCanvas(&Canvas, DC, [&] {
    // The four strips leave out the client area, which is painted separately. Caption and menu bar
    // come after them because both lie on the top strip.
    Canvas.Brush()->SetColor(clBtnFace);
    const TRect Client = ClientRect();
    const TPoint Origin{F.Border, F.Border + F.Caption + MenuBar.Height()};
    // The frame around the client area.
    Canvas.FillRect(TRect(0, 0, Width(), Origin.Y));
    Canvas.FillRect(TRect(0, Origin.Y, Origin.X, Height()));
    Canvas.FillRect(TRect(Origin.X + Client.Width(), Origin.Y, Width(), Height()));
    Canvas.FillRect(TRect(Origin.X, Origin.Y + Client.Height(), Origin.X + Client.Width(), Height()));
    ui_detail::PaintCaptionBar(&Canvas, captionBar(this), Caption(), DWORD(GetWindowLong(H, GWL_STYLE)),
                               DWORD(GetWindowLong(H, GWL_EXSTYLE)), FActive, FWindowState == wsMaximized,
                               ui_detail::PressedCaptionButton(H));
    paintMenuBar(this, &Canvas);
  });
  ReleaseDC(H, DC);
}

void TCustomForm::WMNCHitTest(TWMNCHitTest& Message) {
  const TRect MenuBar = menuBarRect(this, Width());
  if (FParent || (FBorderStyle == bsNone && IsRectEmpty(MenuBar))) {
    DispatchAs<TWinControl>(Message);
    return;
  }
  const TFormFrame F = FormFrame(FBorderStyle);
  RECT W;
  GetWindowRect(Handle(), &W);
  // The message carries screen coordinates, while the frame, caption and menu rectangles count
  // from the window's corner. The tests below run from outside in, so a point on the border is not
  // taken for the caption or the bar.
  const TPoint P{Message.Pos().X - W.Left, Message.Pos().Y - W.Top};
  if (P.X < 0 || P.Y < 0 || P.X >= Width() || P.Y >= Height()) {
    Message.Result = HTNOWHERE;
  } else if (P.X < F.Border || P.Y < F.Border || P.X >= Width() - F.Border || P.Y >= Height() - F.Border) {
    // Only a normal window is sized by its frame.
    const bool Sizeable = (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) && FWindowState == wsNormal;
    Message.Result = Sizeable ? sizingHit(P, {Width(), Height()}, F) : HTBORDER;
  } else if (P.Y < F.Border + F.Caption) {
    Message.Result = ui_detail::CaptionHit(captionLayout(this), P);
  } else if (MenuBar.Contains(P)) {
    // HTMENU comes back as WParam of the button message, where WMNCLButtonDown looks for the item
    // under the mouse.
    Message.Result = HTMENU;
  } else {
    Message.Result = HTCLIENT;
  }
}

void TCustomForm::openBarItem(TMenuItem* Item, const TRect& ItemRect) {
  TRect At = ItemRect;
  // Declared before the loop so that the highlighted item is let go on each way out, exceptions
  // included.
  const TScopeExit Closed([] { ui_detail::LetGoOfBarItem(); });
  for (;;) {
    RECT W;
    GetWindowRect(Handle(), &W);
    // Recorded before the redraw, since paintMenuBar reads it to highlight the item. UpdateWindow
    // has that painted before the menu opens.
    ui_detail::OpenBarItem() = {Handle(), Item};
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    UpdateWindow(Handle());
    // The submenu drops from the item's bottom-left corner.
    FMenu->OpenItem(Item, W.Left + At.Left, W.Top + At.Bottom);
    // Left or Right in the open menu goes on to the neighbour.
    const int Direction = ui_detail::TakeMenuBarWalk();
    // A handler run from the menu may have taken the menu off the form, so FMenu is tested again
    // before the layout is used.
    if (Direction == 0 || !FMenu) return;
    const std::vector<TBarItem> Items = barLayout(this, Width());
    const TBarItem* Next = neighbourItem(Items, Item, Direction);
    if (!Next) return;
    // Item and rectangle are taken over before Items goes out of scope at the end of this pass;
    // Next would dangle after it.
    Item = Next->Item;
    At = Next->Rect;
  }
}

void TCustomForm::WMNCLButtonDown(TMessage& Message) {
  if (Message.WParam == WPARAM(HTMENU)) {
    RECT W;
    GetWindowRect(Handle(), &W);
    const TPoint At = LParamToPoint(Message.LParam);
    const TPoint P{At.X - W.Left, At.Y - W.Top};
    for (const TBarItem& B : barLayout(this, Width()))
      if (B.Rect.Contains(P)) {
        openBarItem(B.Item, B.Rect);
        return;
      }
    // A press on the bar beside its items ends here and does nothing.
    return;
  }
  // A maximized form does not move; a double click restores it.
  if (Message.Msg == WM_NCLBUTTONDOWN && Message.WParam == WPARAM(HTCAPTION) && FWindowState != wsNormal) return;
  DispatchAs<TWinControl>(Message);
}

void TCustomForm::CMDialogChar(TCMDialogChar& Message) {
  // The controls come first; the menu bar gets the character only if none of them took it.
  DispatchAs<TWinControl>(Message);
  // Bit 29 of the key data tells that Alt was held. Without it a plain character would open menus
  // while someone types.
  constexpr Integer AltDown = 1 << 29;
  if (Message.Result || !(Message.KeyData & AltDown)) return;
  // Character 0 is the keyboard's plain way in (F10, a lone Alt): the first item.
  for (const TBarItem& B : barLayout(this, Width()))
    if (Message.CharCode == 0 || IsAccel(Message.CharCode, B.Caption)) {
      Message.Result = 1;
      openBarItem(B.Item, B.Rect);
      return;
    }
}

void TCustomForm::WMActivate(TWMActivate& Message) {
  activeChanged(Message.Active != WA_INACTIVE);
}

void TCustomForm::activeChanged(bool Active) {
  // Hiding can report the same change twice, by message and from CMShowingChanged; this test lets
  // the handlers run once.
  if (FActive == Active) return;
  FActive = Active;
  if (Active) {
    // Set before the notifications, so that a handler asking the Screen for the active form gets
    // this one.
    if (Screen) Screen->SetActiveForm(this);
    if (Application) Application->SetActive(true);
    Perform(CM_ACTIVATE, 0, 0);
    Activated();
    // A form takes the keyboard where its first tab stop is unless told otherwise.
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, /*GoForward=*/true, /*CheckTabStop=*/true,
                                                          /*CheckParent=*/false);
    if (FActiveControl && FActiveControl->CanFocus()) gdi::SetFocus(FActiveControl->Handle());
  } else {
    // Another form may have registered itself already; its entry must not be wiped.
    if (Screen && Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    Perform(CM_DEACTIVATE, 0, 0);
    Deactivated();
  }
  // The caption is painted according to FActive, so the frame has to be drawn again.
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSysColorChange(TMessage&) { notifyAll(this, CM_SYSCOLORCHANGE); }

void TCustomForm::WMSettingChange(TMessage&) { notifyAll(this, CM_WININICHANGE); }

void TCustomForm::CMShowingChanged(TMessage& Message) {
  if (Showing()) {
    // The steps build on each other: OnCreate must come before OnShow, the placement before the
    // base class handles the showing, so the form does not appear in one spot and jump to another.
    AfterConstruction();
    placeAtFirstShow();
    DoShow();
    DispatchAs<TWinControl>(Message);
    // A minimized form is shown as nothing.
    if (FWindowState == wsMinimized) ShowWindow(Handle(), SW_HIDE);
  } else {
    DoHide();
    DispatchAs<TWinControl>(Message);
    // If the base class handling did not already bring a deactivation, it is made up for here and
    // another form takes over.
    if (FActive) {
      activeChanged(false);
      activateTopmostOther(this);
    }
  }
}

// Free destroys the form, so nothing of it may be touched afterwards.
void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::CMTextChanged(TMessage& Message) {
  DispatchAs<TWinControl>(Message);
  if (!HandleAllocated() || FParent) return;
  showTitle(this);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TCustomForm::SetPosition(TPosition Value) {
  // A new position lets the next show place the form again; setting the same one leaves it where
  // the user may have moved it.
  if (Value != FPosition) FPlaced = false;
  FPosition = Value;
}

// Only a centring position marks the form placed: a form first shown where
// its caller put it (a drop-down) is still centred when later shown centred.
void TCustomForm::placeAtFirstShow() {
  if (FPlaced || FParent) return;
  TRect Area;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: {
      if (!Screen) return;
      // The default monitor setting counts only when its form exists; otherwise the primary
      // monitor is used. For poDesktopCenter the monitor is merely checked and the area is the
      // whole desktop.
      TMonitor* M = FDefaultMonitor == dmPrimary || FPosition == poDesktopCenter ? Screen->PrimaryMonitor()
                    : FDefaultMonitor == dmMainForm && Application && Application->MainForm()
                        ? Application->MainForm()->Monitor()
                    : FDefaultMonitor == dmActiveForm && Screen->ActiveForm() ? Screen->ActiveForm()->Monitor()
                                                                                : Screen->PrimaryMonitor();
      if (!M) return;
      Area = FPosition == poDesktopCenter ? Screen->DesktopRect() : M->WorkareaRect();
      break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
      // An owner that is not a form gives nullptr, and the main form stands in. With no main form,
      // or when this form is the main form, the primary work area is used.
      TCustomForm* Around = FPosition == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
      if (!Around && Application) Around = Application->MainForm();
      if (!Around || Around == this) {
        if (!Screen || !Screen->PrimaryMonitor()) return;
        Area = Screen->PrimaryMonitor()->WorkareaRect();
      } else {
        Area = Around->BoundsRect();
      }
      break;
    }
    default: return;
  }
  // Set once an area is known. The early returns above leave it false, so a later show tries
  // again.
  FPlaced = true;
  // A form shown maximized is centred for when it is restored.
  const TRect Normal = NormalBounds();
  // A 320 by 240 form over one at (100, 100) sized 800 by 600 goes to X 100 + 240 = 340 and Y 100
  // + 180 = 280.
  const TPoint P = centreIn(Area, Normal.Width(), Normal.Height());
  SetNormalBounds(Bounds(P.X, P.Y, Normal.Width(), Normal.Height()));
}

// ---------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  TCustomForm* Found = nullptr;
  // The walk starts at Control itself, so a form is its own answer. With TopForm it continues to
  // the outermost form; otherwise the nearest one wins. A null Control gives nullptr.
  for (TControl* C = Control; C; C = C->Parent()) {
    if (auto* F = dynamic_cast<TCustomForm*>(C)) {
      Found = F;
      if (!TopForm) return F;
    }
  }
  return Found;
}

bool IsAccel(Word Key, const String& Caption) {
  // Stopping one short of the end ignores a trailing ampersand. In "Save && E&xit" the pair is
  // skipped and the single ampersand makes x the key, in either case. The first single ampersand
  // decides; later ones are not looked at.
  for (int I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != u'&') continue;
    // "&&" is a literal ampersand: skip both.
    if (Caption[I + 1] == u'&') {
      ++I;
      continue;
    }
    return String(Caption[I + 1]).toUpper() == String(QChar(Key)).toUpper();
  }
  return false;
}

namespace ui_detail {

bool OpenMenuBarByKey(HWND Window, WCHAR Key) {
  auto* Form = dynamic_cast<TCustomForm*>(FindControl(Window));
  if (!Form) return false;
  // Sends the character as if Alt were held, which CMDialogChar requires; Key 0 asks for the first
  // item. The answer is true as well when a control on the form took the character.
  return Form->Perform(CM_DIALOGCHAR, Key ? Key : 0, LPARAM(1) << 29) != 0;
}

}  // namespace ui_detail

// window placement

namespace gdi {

BOOL GetWindowPlacement(HWND Window, WINDOWPLACEMENT* Placement) {
  if (!IsWindow(Window)) return 0;
  *Placement = WINDOWPLACEMENT();
  if (auto* Form = dynamic_cast<TCustomForm*>(FindControl(Window))) {
    Placement->showCmd = Form->WindowState() == wsMinimized   ? SW_SHOWMINIMIZED
                         : Form->WindowState() == wsMaximized ? SW_SHOWMAXIMIZED
                                                              : SW_SHOWNORMAL;
    // A maximized or minimized form reports the bounds it will return to; a window that is no form
    // reports its present rectangle.
    Placement->rcNormalPosition = Form->NormalBounds();
  } else {
    GetWindowRect(Window, &Placement->rcNormalPosition);
  }
  return 1;
}

BOOL SetWindowPlacement(HWND Window, const WINDOWPLACEMENT* Placement) {
  if (!IsWindow(Window)) return 0;
  const TRect& R = Placement->rcNormalPosition;
  auto* Form = dynamic_cast<TCustomForm*>(FindControl(Window));
  if (!Form) {
    SetWindowPos(Window, nullptr, R.Left, R.Top, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
  }
  // Bounds go before the state. A normal form moves now, and a following maximize saves these
  // bounds; a maximized one stores them and takes them on when set to wsNormal.
  Form->SetNormalBounds(R);
  switch (Placement->showCmd) {
    // Hiding leaves the window state alone and returns before the form is made visible below.
    case SW_HIDE: Form->Hide(); return 1;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: Form->SetWindowState(wsMinimized); break;
    case SW_SHOWMAXIMIZED: Form->SetWindowState(wsMaximized); break;
    default: Form->SetWindowState(wsNormal); break;
  }
  Form->SetVisible(true);
  return 1;
}

}  // namespace gdi

// the modal seam

TModalResponder SetModalResponder(TModalResponder Responder) {
  // Hands back the previous hook, so a caller can install its own for a while and put the old one
  // back afterwards.
  return std::exchange(modalSeam().Responder, std::move(Responder));
}

bool ModalResponderInstalled() { return bool(modalSeam().Responder); }

TDialogBox SetDialogBox(TDialogBox Box) { return std::exchange(modalSeam().Box, std::move(Box)); }

TModalResult ExecuteModal(TModalRequest& Request) {
  // The hook is copied before the call, as in ShowModal. A responder writes Request.Result itself,
  // whereas a dialog box returns its answer; with neither, the request gets its default.
  if (TModalResponder Responder = modalSeam().Responder) {
    Responder(Request);
    return Request.Result;
  }
  if (TDialogBox Box = modalSeam().Box) return Request.Result = Box(Request);
  return Request.Result = AnswerUnattended(Request);
}

// False without a widgets application, including when no application object exists, and on the
// offscreen platform, where a dialog would wait with nobody to see it.
bool PersonCanAnswer() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QGuiApplication::platformName() != QStringLiteral("offscreen");
}

// Logs the request to stderr and returns its default without changing it; ExecuteModal stores the
// result. The class name serves as the heading when there is no caption.
TModalResult AnswerUnattended(const TModalRequest& Request) {
  const String Heading = Request.Caption.isEmpty() ? Request.ClassName : Request.Caption;
  std::fprintf(stderr, "%s: %s\n", Heading.toUtf8().constData(), Request.Text.toUtf8().constData());
  return Request.Default;
}
