/*
 * Connects the message pump, the input router and the exception handler to two globals,
 * Application and Screen, and answers questions about forms and monitors. InitializeForms makes
 * both objects and then installs hooks that lead back into them: idle rounds, quit, taken
 * messages, mouse moves and escaped exceptions. FinalizeForms detaches or disarms those hooks
 * before it frees the objects. The hooks found at installation and the injected monitors are kept
 * in TInstalled, outside both objects, so they do not depend on either one's lifetime. Monitor
 * queries read a list that UpdateMonitors builds and that has at least one entry.
 */
#include "platform/ui/windowing/application.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/lists.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/windowing/dialogs.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/mouse.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"
#include "platform/ui/windowing/windowingstate_p.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <limits>

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// What has to outlast Application and Screen: the hooks and handler to put back, the generation
// counter and the injected monitors.
struct windowing_detail::TInstalled {
  TPumpHooks PreviousPump;
  // The router and pump chain the hint hooks of each InitializeForms; only
  // the latest acts (the chains outlive FinalizeForms: hooks installed on
  // top of ours must stay).
  int Generation = 0;
  TExceptionHandler PreviousHandler;
  std::vector<TMonitorInfo> InjectedMonitors;
};

namespace {

using windowing_detail::TInstalled;

TInstalled& installed() { return WindowingState().Installed.Get(); }

// QRect's right() and bottom() name the last pixel inside, while TRect's Right and Bottom lie one
// past it, so the far edges come from left + width. A screen at 0 with width 1920 has right() 1919
// and gets Right 1920.
TRect toRect(const QRect& R) { return TRect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height()); }

// Never returns an empty list: without a QGuiApplication, on the offscreen platform or with no
// screens, one primary monitor is made up from ScreenMetrics. PrimaryMonitor and DesktopRect rely
// on this when they take FMonitors.front().
std::vector<TMonitorInfo> systemMonitors() {
  std::vector<TMonitorInfo> Result;
  if (qGuiApp && QGuiApplication::platformName() != QStringLiteral("offscreen")) {
    const QScreen* Primary = QGuiApplication::primaryScreen();
    for (const QScreen* S : QGuiApplication::screens()) {
      TMonitorInfo M;
      M.Bounds = toRect(S->geometry());
      M.WorkArea = toRect(S->availableGeometry());
      // Qt's own scaling is off, so its logical DPI is the screen's setting.
      M.PixelsPerInch = qRound(S->logicalDotsPerInch());
      M.WidthMM = int(S->physicalSize().width());
      M.HeightMM = int(S->physicalSize().height());
      M.Primary = S == Primary;
      Result.push_back(M);
    }
  }
  if (Result.empty()) {
    TMonitorInfo M;
    M.Bounds = TRect(0, 0, ScreenMetrics().Width, ScreenMetrics().Height);
    M.WorkArea = M.Bounds;
    M.PixelsPerInch = ScreenMetrics().PixelsPerInch;
    M.Primary = true;
    Result.push_back(M);
  }
  return Result;
}

// Squared distance from P to R (0 inside).
long long distanceTo(const TRect& R, TPoint P) {
  // Right and Bottom are outside the rectangle, hence the + 1: with R from 0 to 100, P.X = 100 is
  // 1 away and P.X = -5 is 5 away.
  const long long DX = P.X < R.Left ? R.Left - P.X : P.X >= R.Right ? P.X - R.Right + 1 : 0;
  const long long DY = P.Y < R.Top ? R.Top - P.Y : P.Y >= R.Bottom ? P.Y - R.Bottom + 1 : 0;
  return DX * DX + DY * DY;
}

// Shared area of A and B, 0 when they only touch. Both sides must be positive before multiplying,
// as two negative ones would give a positive area for rectangles that are apart.
long long overlap(const TRect& A, const TRect& B) {
  const long long W = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
  const long long H = std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top);
  return W > 0 && H > 0 ? W * H : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FHintManager(new THintManager(this)) {}

TApplication::~TApplication() = default;

// Called after the form's constructor has returned, so the first form does not see itself as
// MainForm while it is being built. Once FormDestroyed has cleared FMainForm, the next form
// created takes the place.
void TApplication::formCreated(TCustomForm* Form) {
  if (!FMainForm) FMainForm = Form;
}

void TApplication::FormDestroyed(TCustomForm* Form) {
  if (FMainForm == Form) FMainForm = nullptr;
}

void TApplication::Run() {
  if (FMainForm) FMainForm->Show();
  RunMessageLoop([this] { return FTerminated; });
}

void TApplication::Terminate() { gdi::PostQuitMessage(0); }

void TApplication::ProcessMessages() { ::ProcessMessages(); }

void TApplication::HandleMessage() { ::HandleMessage(); }

// The pump's Idle hook. An exception from OnIdle is reported here and the round goes on, with Done
// as the handler left it.
bool TApplication::idle() {
  // A control that appeared under a resting mouse is entered now.
  CheckMouseControl();
  bool Done = true;
  try {
    if (OnIdle) OnIdle(this, Done);
  } catch (...) {
    HandleException(std::current_exception());
  }
  // Previous() stands first so that the earlier hook runs even when OnIdle has set Done to false;
  // the result is true only if both are done.
  if (const auto& Previous = installed().PreviousPump.Idle) Done = Previous() && Done;
  return Done;
}

// Must be called from inside a catch block: elsewhere std::current_exception() is null and nothing
// is reported.
void TApplication::HandleException(TObject* Sender) { handleException(std::current_exception(), Sender); }

void TApplication::HandleException(std::exception_ptr E) { handleException(E, this); }

// Rethrows E to sort it by type. EAbort has to be caught ahead of Exception to stay silent, and
// anything that is not an Exception is wrapped in one carrying its text, so OnException gets the
// same kind of object in both cases.
void TApplication::handleException(std::exception_ptr E, TObject* Sender) {
  if (!E) return;
  // A report that fails itself goes to stderr rather than round again.
  if (FHandlingException) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(ExceptionClassName(E)), qPrintable(ExceptionMessage(E)));
    return;
  }
  FHandlingException = true;
  // Clears the flag on every way out; left set, it would send all later exceptions to stderr.
  const TScopeExit Reset([&Flag = FHandlingException] { Flag = false; });
  try {
    std::rethrow_exception(E);
  } catch (EAbort&) {
  } catch (Exception& Ex) {
    try {
      if (OnException) OnException(Sender, &Ex);
      else ShowException(&Ex);
    } catch (...) {
      std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(std::current_exception())));
    }
  } catch (...) {
    Exception Ex(ExceptionMessage(E));
    try {
      if (OnException) OnException(Sender, &Ex);
      else ShowException(&Ex);
    } catch (...) {
      std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(std::current_exception())));
    }
  }
}

void TApplication::ShowException(Exception* E) {
  String Text = E->Message;
  if (!Text.isEmpty() && Text.back() > QChar(u'.')) Text += u'.';
  TModalRequest Request;
  Request.Kind = QStringLiteral("error");
  Request.ClassName = E->ClassName();
  Request.Caption = FTitle;
  Request.Text = Text;
    Request.Default = mrOk;
  ExecuteModal(Request);
}

gdi::HWND TApplication::Handle() const { return ApplicationHandle(); }

void TApplication::SetActive(bool Value) {
  if (FActive == Value) return;
  // Set before the events fire, so a handler reads the new state and a nested call with the same
  // value returns at once.
  FActive = Value;
  if (Value && OnActivate) OnActivate(this);
  if (!Value && OnDeactivate) OnDeactivate(this);
}

// ---------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner), FHintFont(new TFont), FMenuFont(new TFont), FIconFont(new TFont), FFonts(new TStringList) {
  FHintFont->SetColor(clInfoText);
  UpdateMonitors();
}

TScreen::~TScreen() {
  for (TMonitor* M : FMonitors) delete M;
  delete FHintFont;
  delete FMenuFont;
  delete FIconFont;
  FFonts->Free();
}

gdi::HCURSOR TScreen::Cursors(TCursor Index) const { return GetCursorHandle(Index); }

void TScreen::SetCursors(TCursor Index, gdi::HCURSOR Cursor) { SetCursorHandle(Index, Cursor); }

// The list belongs to Screen and is refilled in place, so a caller that keeps the pointer sees its
// contents change after a later call.
TStrings* TScreen::Fonts() {
  if (FFontsGeneration != FontMapGeneration()) {
    FFontsGeneration = FontMapGeneration();
    FFonts->BeginUpdate();
    FFonts->Clear();
    for (const String& Name : ScreenFontNames()) FFonts->Add(Name);
    FFonts->EndUpdate();
  }
  return FFonts;
}

TCustomForm* TScreen::Forms(Integer Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError(QStringLiteral("List index out of bounds (%d)"), {Index});
  return FForms[size_t(Index)];
}

void TScreen::AddForm(TCustomForm* Form) {
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  // The form leaves the list before SetActiveForm fires OnActiveFormChange, so a handler that
  // walks Forms no longer meets it.
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form) SetActiveForm(nullptr);
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  if (OnActiveFormChange) OnActiveFormChange(this);
}

TWinControl* TScreen::ActiveControl() const {
  if (TWinControl* Focused = FocusedControl()) return Focused;
  return FActiveForm ? FActiveForm->ActiveControl() : nullptr;
}

// With the focus on no control of ours this falls back to the active form, which may be nullptr.
TCustomForm* TScreen::FocusedForm() const {
  if (TWinControl* Focused = FocusedControl()) return GetParentForm(Focused);
  return FActiveForm;
}

TCursor TScreen::Cursor() const { return ScreenCursor(); }

void TScreen::SetCursor(TCursor Value) { SetScreenCursor(Value); }

// Width, Height and PixelsPerInch read ScreenMetrics rather than the monitor list.
Integer TScreen::Width() const { return ScreenMetrics().Width; }

Integer TScreen::Height() const { return ScreenMetrics().Height; }

Integer TScreen::PixelsPerInch() const { return ScreenMetrics().PixelsPerInch; }

// The smallest rectangle around all monitors, including gaps between them. Left can be negative:
// monitors spanning -1280 to 0 and 0 to 1920 give -1280 to 1920, a width of 3200.
TRect TScreen::DesktopRect() const {
  TRect R = FMonitors.front()->BoundsRect();
  for (const TMonitor* M : FMonitors) {
    const TRect B = M->BoundsRect();
    R = TRect(std::min(R.Left, B.Left), std::min(R.Top, B.Top), std::max(R.Right, B.Right),
              std::max(R.Bottom, B.Bottom));
  }
  return R;
}

TRect TScreen::WorkAreaRect() const { return PrimaryMonitor()->WorkareaRect(); }

Integer TScreen::MonitorCount() const { return Integer(FMonitors.size()); }

TMonitor* TScreen::Monitors(Integer Index) const {
  if (Index < 0 || Index >= MonitorCount()) throw EListError(QStringLiteral("List index out of bounds (%d)"), {Index});
  return FMonitors[size_t(Index)];
}

TMonitor* TScreen::PrimaryMonitor() const {
  for (TMonitor* M : FMonitors)
    if (M->Primary()) return M;
  // An injected list may mark no monitor as primary; the first one then serves.
  return FMonitors.front();
}

TMonitor* TScreen::MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default) const {
  for (TMonitor* M : FMonitors)
    if (M->BoundsRect().Contains(Point)) return M;
  if (Default == mdNull) return nullptr;
  if (Default == mdPrimary) return PrimaryMonitor();
  TMonitor* Best = nullptr;
  long long BestDistance = std::numeric_limits<long long>::max();
  for (TMonitor* M : FMonitors) {
    const long long D = distanceTo(M->BoundsRect(), Point);
    // Strictly less, so of two equally near monitors the earlier in the list wins.
    if (D < BestDistance) {
      BestDistance = D;
      Best = M;
    }
  }
  return Best;
}

// The monitor sharing the largest area with Rect wins, the earlier one on a tie. A window from
// 1800 to 2200 across monitors meeting at 1920 has 120 columns on the left one and 280 on the
// right, so the right one is chosen. Default counts only when nothing overlaps, as with an empty
// Rect; the rectangle's centre then decides.
TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default) const {
  TMonitor* Best = nullptr;
  long long BestArea = 0;
  for (TMonitor* M : FMonitors) {
    const long long A = overlap(M->BoundsRect(), Rect);
    if (A > BestArea) {
      BestArea = A;
      Best = M;
    }
  }
  if (Best) return Best;
  return MonitorFromPoint({Rect.Left + Rect.Width() / 2, Rect.Top + Rect.Height() / 2}, Default);
}

TMonitor* TScreen::MonitorFromWindow(gdi::HWND Window, TMonitorDefaultTo Default) const {
  gdi::RECT R;
  // Without a window rectangle there is nothing to measure from, so mdNearest gets the primary
  // monitor too.
  if (!gdi::GetWindowRect(Window, &R)) return Default == mdNull ? nullptr : PrimaryMonitor();
  return MonitorFromRect(TRect(R.Left, R.Top, R.Right, R.Bottom), Default);
}

// Deletes the old TMonitor objects, so pointers from earlier queries must not be used after this
// call.
void TScreen::UpdateMonitors() {
  for (TMonitor* M : FMonitors) delete M;
  FMonitors.clear();
  const std::vector<TMonitorInfo>& Injected = installed().InjectedMonitors;
  const std::vector<TMonitorInfo> Infos = Injected.empty() ? systemMonitors() : Injected;
  for (const TMonitorInfo& Info : Infos) FMonitors.push_back(new TMonitor(Integer(FMonitors.size()), Info));
}

// ---------------------------------------------------------------------------
// the unit

void InitializeForms() {
  if (Application) return;
  Application = new TApplication(nullptr);
  Screen = new TScreen(nullptr);
  TInstalled& State = installed();
  // Setting empty hooks is the way to read the current ones. PreviousPump must be copied before
  // Hooks.Filter is moved into the new filter below.
  TPumpHooks Hooks = SetPumpHooks({});
  State.PreviousPump = Hooks;
  Hooks.Idle = [] { return Application->idle(); };
  Hooks.Quit = [](int ExitCode) {
    Application->FTerminated = true;
    if (const auto& Previous = installed().PreviousPump.Quit) Previous(ExitCode);
  };
  const int Generation = ++State.Generation;
  // After InitializeForms, FinalizeForms and InitializeForms again, the chain holds filters of
  // generations 1 and 2. Only 2 matches, so the hint manager gets each message once; between the
  // two calls the null Application keeps the old link quiet.
  auto current = [Generation] { return Application && installed().Generation == Generation; };
  // The hint manager sees the message even if the earlier filter goes on to take it; the answer is
  // the earlier filter's alone, false when there is none.
  Hooks.Filter = [current, Previous = std::move(Hooks.Filter)](gdi::MSG& Msg) {
    if (current()) Application->FHintManager->MessageTaken(Msg);
    return Previous && Previous(Msg);
  };
  SetPumpHooks(Hooks);
  TInputHooks Input = SetInputHooks({});
  Input.MouseMoved = [current, Previous = std::move(Input.MouseMoved)](gdi::HWND Window, TPoint ScreenPoint) {
    if (Previous) Previous(Window, ScreenPoint);
    if (current()) Application->FHintManager->MouseMoved(Window, ScreenPoint);
  };
  SetInputHooks(std::move(Input));
  State.PreviousHandler = SetExceptionHandler([](std::exception_ptr E) { Application->HandleException(E); });
  // MonitorFromWindow's default, mdNearest, always finds a monitor, so the result needs no null
  // check.
  SetMonitorPpiProvider([](gdi::HWND Window) { return Screen->MonitorFromWindow(Window)->PixelsPerInch(); });
}

void FinalizeForms() {
  if (!Application) return;
  TInstalled& State = installed();
  // The provider and the handler use Screen and Application unchecked, so they go before either
  // global is cleared.
  SetMonitorPpiProvider(nullptr);
  SetExceptionHandler(State.PreviousHandler);
  // The current hooks are read back and only Idle and Quit replaced, which leaves the Filter chain
  // as it stands.
  TPumpHooks Hooks = SetPumpHooks({});
  Hooks.Idle = State.PreviousPump.Idle;
  Hooks.Quit = State.PreviousPump.Quit;
  SetPumpHooks(Hooks);
  State.PreviousPump = {};
  // Forms outlive neither: the ones Application owns go with it, the rest
  // are the program's.
  TApplication* App = std::exchange(Application, nullptr);
  App->Free();
  TScreen* S = std::exchange(Screen, nullptr);
  S->Free();
}

namespace test {

// May be called before InitializeForms: the list is stored, and TScreen's constructor picks it up
// through UpdateMonitors.
void SetMonitors(const std::vector<TMonitorInfo>& Monitors) {
  installed().InjectedMonitors = Monitors;
  if (Screen) Screen->UpdateMonitors();
}

}  // namespace test

Integer TApplication::MessageBox(const String& Text, const String& Caption, Integer Flags) {
  return ::MessageBox(Text, Caption, Flags);
}
