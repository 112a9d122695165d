/*
 * Runs a borderless form that drops beside a control, can be resized by a bar or corner grips, and
 * hands a parameter bag back when accepted. ExecuteNomodal places the form, lays out its elements,
 * fills it through InitForm, shows it and stores the callback; Close later leads to DoClose, which
 * returns the parameters on mrOk and runs that callback. Execute shares the placement but waits in
 * place for the answer, with FModalMode keeping the callback and close-on-deactivate paths out of
 * its way. A stored FCallbackProc marks a non-blocking call as open, while FActivateShowing,
 * FActivateClosing and FClosing stop activation changes from closing the form at the wrong moment
 * or twice.
 */
#include "gridlib/editors/dropdownforms.h"

#include "gridlib/base/dynvars.h"
#include "gridlib/base/sizegrip.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/speedbutton.h"
#include "platform/os/sysinfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {

// The close button under a style: 17 x 16.
constexpr Integer ThemedCloseButtonWidth = 17, ThemedCloseButtonHeight = 16;
// Room the close button leaves for a grip beside it, and its margins.
constexpr Integer CloseButtonGripRoom = 18, CloseButtonRightMargin = 3, CloseButtonLeftMargin = 2;
// The close button's classic frame-control flags.
constexpr UINT CloseFlat = 0x4000, ClosePressed = 0x0400, CloseHot = 0x1000;
// The band of the sizing bar that resizes, at most.
constexpr Integer SizingBandHeight = 10;
// The sizing bar is a scroll-bar arrow plus this much high.
constexpr Integer SizingBarExtraHeight = 3;

// Each check means "at least this version", so the newest must come first: Windows 10 also passes
// the test for 6 and would get 3 instead of 1.
Integer borderWidthForVersion() {
  if (CheckWin32Version(10)) return 1;
  if (CheckWin32Version(6)) return 3;
  return 2;
}

bool styleServicesOn() { return StyleServices()->Enabled(); }
// A custom style also satisfies styleServicesOn, so code that tells the two apart has to test this
// one first, as buttonPaint does.
bool customStyleOn() { return styleServicesOn() && !StyleServices()->IsSystemStyle(); }

}  // namespace

// The nearest drop-down metaclass decides, even when its answer is nullptr; the walk does not go
// on to its ancestors. A null FormClass skips the loop and gives nullptr.
TCustomDropDownFormEh* DropDownFormGlobalRefEh(TClass FormClass) {
  for (TClass C = FormClass; C; C = C->ClassParent())
    if (auto* Meta = dynamic_cast<const TDropDownFormMetaEh*>(C)) return Meta->GetGlobalRef();
  return nullptr;
}

// ---------------------------------------------------------------------------
// TDDFCloseButtonEh

TDDFCloseButtonEh::TDDFCloseButtonEh(TComponent* AOwner) : TWinControl(AOwner), FButton(new TSpeedButtonEh(this)) {
  if (styleServicesOn())
    SetBounds(0, 0, ThemedCloseButtonWidth, ThemedCloseButtonHeight);
  else
    SetBounds(0, 0, GetSystemMetrics(SM_CYSMSIZE), GetSystemMetrics(SM_CYSMSIZE));
  FButton->SetParent(this);
  // The inner button fills the control, so the size set above is also the area that is painted and
  // clicked.
  FButton->SetAlign(alClient);
  FButton->SetFlat(true);
  FButton->OnPaint = TNotifyEvent(this, &TDDFCloseButtonEh::buttonPaint);
  FButton->OnClick = TNotifyEvent(this, &TDDFCloseButtonEh::buttonClick);
}

void TDDFCloseButtonEh::buttonClick(TObject*) {
  // TopForm=false stops at the nearest form, so a drop-down form hosted inside another one closes
  // itself and not its host. The cast reaches the Close that ignores repeated calls and gives the
  // focus back.
  if (TCustomForm* Form = GetParentForm(this, /*TopForm=*/false)) {
    if (auto* DropDown = dynamic_cast<TCustomDropDownFormEh*>(Form))
      DropDown->Close();
    else
      Form->Close();
  }
}

void TDDFCloseButtonEh::buttonPaint(TObject*) {
  TCanvas* Canvas = FButton->Canvas();
  TRect R = FButton->ClientRect();
  // Pressed is tested before Hot in all three branches below, because a pressed button normally
  // has the mouse over it as well.
  const bool Pressed = FButton->State() == bsPressedEh;
  const bool Hot = FButton->MouseInControl();
  if (customStyleOn()) {
    const TThemedWindow Part = Pressed ? twSmallCloseButtonPushed : Hot ? twSmallCloseButtonHot
                                                                        : twSmallCloseButtonNormal;
    StyleServices()->DrawElement(Canvas->Handle(), StyleServices()->GetElementDetails(Part), R);
  } else if (styleServicesOn()) {
    const TThemedToolTip Part = Pressed ? tttClosePressed : Hot ? tttCloseHot : tttCloseNormal;
    StyleServices()->DrawElement(Canvas->Handle(), StyleServices()->GetElementDetails(Part), R);
  } else {
    const Integer W = GetSystemMetrics(SM_CXSMSIZE), H = GetSystemMetrics(SM_CYSMSIZE);
    // The control is a square of the small caption-button height, while the drawn box has its own
    // width, so the box is centred. A 20 pixel wide button with a 17 pixel box gets an offset of
    // (20 - 17) / 2 = 1.
    TRect Box = Bounds(R.Left + (R.Width() - W) / 2, R.Top + (R.Height() - H) / 2, W, H);
    const UINT State = CloseFlat | (Pressed ? ClosePressed : Hot ? CloseHot : 0);
    DrawFrameControl(Canvas->Handle(), &Box, DFC_CAPTION, DFCS_CAPTIONCLOSE | State);
  }
}

// ---------------------------------------------------------------------------
// TDDFSizingBarEh

TDDFSizingBarEh::TDDFSizingBarEh(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelEdges(TBevelEdges{beTop});
  SetBevelKind(bkTile);
  // With the mouse captured on a press, moves keep arriving after the pointer leaves the narrow
  // bar; MouseMove refuses to drag without the capture.
  FControlStyle.Include(csCaptureMouse);
}

void TDDFSizingBarEh::Resize() {
  TCustomPanel::Resize();
  // A bar 20 high gets a band of 10; one only 8 high gets 4, which leaves half of it outside the
  // resizing band.
  FSizingArea = Height() >= SizingBandHeight ? SizingBandHeight : Height() / 2;
}

// The band lies on the outer edge, away from the form's contents. With a client height of 20 and a
// band of 10, a top bar resizes for Y below 10 and a bottom bar from Y = 10 on.
bool TDDFSizingBarEh::inSizingArea(int Y) {
  if (Align() == alTop) return Y < FSizingArea;
  return Y >= ClientHeight() - FSizingArea;
}

void TDDFSizingBarEh::setCursorFor(int Y) { SetCursor(inSizingArea(Y) ? crSizeNS : crDefault); }

void TDDFSizingBarEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  // A press outside the band or with another button stores the "no drag" mark, so MouseMove only
  // has to test for Y >= 0.
  FMouseDownPos = Button == mbLeft && inSizingArea(Y) ? TPoint{X, Y} : TPoint{-1, -1};
}

void TDDFSizingBarEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  const bool Dragging = Shift.Contains(ssLeft) && MouseCapture() && FMouseDownPos.Y >= 0;
  if (!Dragging || !FHostControl) {
    setCursorFor(Y);
    return;
  }
  // Y is relative to the bar, and the bar travels with the edge being dragged. The stored press
  // position therefore stays valid from one move to the next, and Travel is just the step still to
  // be made.
  const Integer Travel = Y - FMouseDownPos.Y;
  if (Align() == alTop) {
    // The bottom edge is kept fixed while the top moves. With Top 100, Height 200 and a Travel of
    // -10, Bottom is 300, NewTop 90 and the new height 210.
    const Integer Bottom = FHostControl->Top() + FHostControl->Height();
    const Integer NewTop = FHostControl->Top() + Travel;
    FHostControl->SetBounds(FHostControl->Left(), NewTop, FHostControl->Width(), Bottom - NewTop);
  } else {
    // Only the height changes, so the top edge stays by the control: a press at Y = 15 moved to 25
    // turns a height of 200 into 210.
    FHostControl->SetHeight(Y + FHostControl->Height() - FMouseDownPos.Y);
  }
}

void TDDFSizingBarEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  FMouseDownPos = TPoint{-1, -1};
}

// ---------------------------------------------------------------------------
// TCustomDropDownFormEh: construction

const TMessageMap& TCustomDropDownFormEh::MessageMap() {
  // Built on the first call and chained to TForm's map, which still serves the messages not listed
  // here. WMActivate and WMWindowPosChanged pass their message on to TForm themselves.
  static const TMessageMap Map(TForm::MessageMap(), {
      {WM_ACTIVATE, &TCustomDropDownFormEh::WMActivate},
      {WM_WINDOWPOSCHANGED, &TCustomDropDownFormEh::WMWindowPosChanged},
      {WM_PAINT, &TCustomDropDownFormEh::WMPaint},
  });
  return Map;
}

TCustomDropDownFormEh::TCustomDropDownFormEh(TComponent* AOwner) : TForm(AOwner), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
  initializeNewForm();
}

// Without a stored callback there is no open call, so a bag that FDynParams still points to is
// only borrowed and is left alone.
TCustomDropDownFormEh::~TCustomDropDownFormEh() {
  // A form freed while a non-modal call is open (at shutdown, say) still
  // owns that call's bags.  Its callback is not run: the caller that would
  // hear it may be gone already.
  if (FCallbackProc) {
    delete FDynParams;
    delete FSysParams;
  }
  FCanvas->Free();
}

void TCustomDropDownFormEh::DescribeProperties(TPropertyTable& Props) {
  using F = TCustomDropDownFormEh;
  // The defaults given here repeat the values set by initializeNewForm and have to change together
  // with them.
  Props.Add("FormElements", &F::FormElements, &F::SetFormElements).Default(AllDropDownFormElementsEh);
  Props.Add("DropDownMode", &F::DropDownMode, &F::SetDropDownMode).Default(true);
  Props.Add("OnInitForm", &F::OnInitForm, &F::OnInitForm);
  Props.Add("OnReturnParams", &F::OnReturnParams, &F::OnReturnParams);
}

// The parts are owned by the form as their component owner, so the destructor does not delete
// them. They start hidden; InitElements or updateGripWindows shows those that FFormElements asks
// for.
void TCustomDropDownFormEh::initializeNewForm() {
  FCloseButton = new TDDFCloseButtonEh(this);
  FCloseButton->SetVisible(false);
  FCloseButton->SetParent(this);
  FCloseButton->SetAnchors(TAnchors{akTop, akRight});
  FSizingBar = new TDDFSizingBarEh(this);
  FSizingBar->SetVisible(false);
  FSizingBar->SetParent(this);
  FSizingBar->SetHostControl(this);
  FSizeGrip = new TSizeGripEh(this);
  FSizeGrip2 = new TSizeGripEh(this);
  for (TSizeGripEh* Grip : {FSizeGrip, FSizeGrip2}) {
    Grip->SetVisible(false);
    Grip->SetParent(this);
    Grip->SetHostControl(this);
    Grip->SetTriangleWindow(true);
  }
  FSizeGrip2->SetPosition(sgpBottomLeft);
  FFormElements = AllDropDownFormElementsEh;
  SetBorderIcons(TBorderIcons{});
  SetBorderStyle(bsNone);
  FDropDownMode = true;
  FBorderWidth = borderWidthForVersion();
  Constraints()->SetMinWidth(GetSystemMetrics(SM_CXVSCROLL) * 2);
  Constraints()->SetMinHeight(GetSystemMetrics(SM_CYVSCROLL) * 2);
  // With poDesigned the form appears at the bounds PlaceForm gave it instead of being positioned
  // again when shown.
  SetPosition(poDesigned);
  SetFormStyle(fsStayOnTop);
}

void TCustomDropDownFormEh::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The shadow is a window-class style, fixed when the window is created; this is why
  // SetDropDownMode has to recreate an existing window.
  if (FDropDownMode) SetDropShadowClassStyleEh(this, Params, /*DropShadow=*/true);
}

void TCustomDropDownFormEh::CreateWnd() {
  TForm::CreateWnd();
  // This runs again after RecreateWnd, since the new form window needs its grip windows made,
  // positioned and raised anew.
  if (!ComponentState().Contains(csDesigning)) updateGripWindows();
}

void TCustomDropDownFormEh::Loaded() {
  TForm::Loaded();
  // Loading may have changed FormElements after the window was made, so the grips' visibility is
  // applied once more.
  if (!ComponentState().Contains(csDesigning)) updateGripWindows();
}

void TCustomDropDownFormEh::updateGripWindows() {
  const std::pair<TSizeGripEh*, TDropDownFormElementEh> Grips[] = {{FSizeGrip, ddfeRightGripEh},
                                                                    {FSizeGrip2, ddfeLeftGripEh}};
  for (const auto& [Grip, Element] : Grips) {
    Grip->HandleNeeded();
    Grip->UpdatePosition();
    Grip->SetVisible(FFormElements.Contains(Element));
    Grip->BringToFront();
  }
}

// Clears the remembered master control and form when they are freed, so restoreMasterFocus never
// calls into a dead control. It depends on the FreeNotification calls in ExecuteNomodal.
void TCustomDropDownFormEh::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMasterFocusControl) FMasterFocusControl = nullptr;
  if (AComponent == FMasterForm) FMasterForm = nullptr;
}

void TCustomDropDownFormEh::SetDropDownMode(bool Value) {
  // ExecuteNomodal sets the mode on every run; leaving early here spares the window a needless
  // rebuild. Without a handle the flag is enough, because CreateParams reads it later.
  if (FDropDownMode == Value) return;
  FDropDownMode = Value;
  if (HandleAllocated()) RecreateWnd();
}

// ---------------------------------------------------------------------------
// geometry and painting

TRect TCustomDropDownFormEh::ControlClientRect() {
  TRect R = ClientRect();
  AdjustClientRect(R);
  return R;
}

void TCustomDropDownFormEh::AdjustClientRect(TRect& Rect) {
  TForm::AdjustClientRect(Rect);
  // For a border of 3, a rectangle of (0, 0, 200, 100) becomes (3, 6, 197, 97): the top is inset
  // twice, the other sides once.
  InflateRect(Rect, -FBorderWidth, -FBorderWidth);
  Rect.Top += FBorderWidth;
}

TCanvas* TCustomDropDownFormEh::Canvas() const { return FCanvas; }

void TCustomDropDownFormEh::PaintWindow(HDC DC) {
  // The border is painted after Paint, so whatever a descendant draws up to the edges ends up
  // beneath it.
  PaintOnCanvas(FCanvas, DC, [this] {
    Paint();
    PaintFormBorder();
  });
}

void TCustomDropDownFormEh::WMPaint(TWMPaint& Message) { CustomPaint(Message); }

void TCustomDropDownFormEh::PaintFormBorder() {
  const TRect Client = ClientRect();
  TRect Inner = Client;
  InflateRect(Inner, -FBorderWidth, -FBorderWidth);
  const HDC DC = FCanvas->Handle();
  const int Saved = SaveDC(DC);
  const TScopeExit Restore([&] { RestoreDC(DC, Saved); });
  // Both branches below fill or frame more than the border; cutting out the inside keeps them off
  // the client area. RestoreDC lifts the clipping again on every way out.
  ExcludeClipRect(DC, Inner.Left, Inner.Top, Inner.Right, Inner.Bottom);
  if (!styleServicesOn() || customStyleOn()) {
    TRect R = Client;
    FCanvas->Brush()->SetColor(StyleServices()->GetSystemColor(cl3DDkShadow));
    FCanvas->FrameRect(R);
    FCanvas->Brush()->SetColor(StyleServices()->GetSystemColor(cl3DLight));
    // One dark ring and two light ones make 3 pixels, and the clipping drops those beyond the
    // border: a width of 3 shows all of them, 2 shows the dark and one light, 1 only the dark.
    for (int Ring = 0; Ring < 2; ++Ring) {
      InflateRect(R, -1, -1);
      FCanvas->FrameRect(R);
    }
    return;
  }
  const TRect Caption{Client.Left, Client.Top, Client.Right, Client.Top + FBorderWidth};
  const TRect Frame{Client.Left, Caption.Bottom, Client.Right, Client.Bottom};
  StyleServices()->DrawElement(DC, StyleServices()->GetElementDetails(twSmallCaptionActive), Caption);
  StyleServices()->DrawElement(DC, StyleServices()->GetElementDetails(twSmallFrameBottomActive), Frame);
}

void TCustomDropDownFormEh::WMWindowPosChanged(TMessage& Message) {
  DispatchAs<TForm>(Message);
  // During destruction the grips may already be gone, so they must not be touched.
  if (ComponentState().Contains(csDestroying)) return;
  for (TSizeGripEh* Grip : {FSizeGrip, FSizeGrip2}) {
    if (!Grip->Visible()) continue;
    Grip->UpdatePosition();
    Grip->BringToFront();
  }
  // The border is drawn inside the client area, so after a resize its old lines would remain in
  // the middle of the form unless everything is repainted.
  if (FDropDownMode) Invalidate();
}

// ---------------------------------------------------------------------------
// placement and elements

TDropLayoutEh TCustomDropDownFormEh::PlaceForm(const TRect& R, TDropDownAlign Align) {
  const TRect W = Screen->MonitorFromRect(R)->WorkareaRect();
  Integer L = R.Left, T = R.Bottom, FormWidth = Width(), FormHeight = Height();
  TDropLayoutEh Layout = dlUnderControlEh;
  // Lines the right edges up: for R from 500 to 580 and a form 200 wide, L becomes 500 - 120 =
  // 380, and the form ends at 580.
  if (Align == daRight) L -= FormWidth - R.Width();
  if (Align == daCenter) L -= (FormWidth - R.Width()) / 2;  // truncating toward zero
  // Narrowing comes before the two shifts below; once the form is no wider than the work area,
  // moving it to one edge cannot push it over the other.
  if (FormWidth > W.Width()) FormWidth = W.Width();
  if (L + FormWidth > W.Right) L = W.Right - FormWidth;
  if (L < W.Left) L = W.Left;
  // Goes above only if the form does not fit below and there is strictly more room above. In a
  // work area from 0 to 1040, with R from 900 to 920 and a height of 300, the bottom would be 1220
  // and 900 beats 120, so T becomes 600.
  if (T + FormHeight > W.Bottom && R.Top - W.Top > W.Bottom - R.Bottom) {
    T = R.Top - FormHeight;
    Layout = dlAboveControlEh;
  }
  if (T < W.Top) {
    // The height shrinks by exactly the part that stuck out, so a form placed above still ends at
    // R.Top: a height of 1000 over R.Top 900 gives T = -100, then T = 0 with height 900.
    FormHeight -= W.Top - T;
    T = W.Top;
  }
  if (T + FormHeight > W.Bottom) FormHeight = W.Bottom - T;
  SetBounds(L, T, FormWidth, FormHeight);
  return Layout;
}

// The grips belong on the edge away from the control, the one that is free to move.
void TCustomDropDownFormEh::placeGrips(bool AtBottom) {
  FSizeGrip->SetPosition(AtBottom ? sgpBottomRight : sgpTopRight);
  FSizeGrip2->SetPosition(AtBottom ? sgpBottomLeft : sgpTopLeft);
  FSizeGrip->UpdatePosition();
  FSizeGrip2->UpdatePosition();
}

void TCustomDropDownFormEh::InitElements() {
  const bool Above = FDropLayout == dlAboveControlEh;
  const bool HasBar = FFormElements.Contains(ddfeSizingBarEh);
  if (HasBar) {
    FSizingBar->SetVisible(false);
    FSizingBar->BringToFront();
    if (Above) {
      // Controls with the same alignment are stacked by their position, so a top just outside the
      // form gives the bar the outermost place when the alignment is set. The other branch does
      // the same at the bottom.
      FSizingBar->SetTop(-1);
      FSizingBar->SetAlign(alTop);
      FSizingBar->SetBevelEdges(TBevelEdges{beBottom});
    } else {
      FSizingBar->SetTop(Height() + 1);
      FSizingBar->SetAlign(alBottom);
      FSizingBar->SetBevelEdges(TBevelEdges{beTop});
    }
    // A scroll-bar arrow of 17 gives a bar of 20, and Resize then sets the full sizing band of 10.
    FSizingBar->SetHeight(GetSystemMetrics(SM_CYVSCROLL) + SizingBarExtraHeight);
    FSizingBar->SetVisible(true);
  } else {
    FSizingBar->SetVisible(false);
  }
  if (FFormElements.Contains(ddfeCloseButtonEh)) {
    // Raised after the bar, because below a control the button sits on top of the bar.
    FCloseButton->BringToFront();
    FCloseButton->SetTop(FBorderWidth);
    FCloseButton->SetLeft(ClientWidth() - FCloseButton->Width() - CloseButtonRightMargin);
    // A form that is used again may still have the bottom-left anchors of an earlier run, so the
    // top-right ones are restored before the layout is considered.
    FCloseButton->SetAnchors(TAnchors{akTop, akRight});
    if (Above) {
      // Above the control the right grip is at the top right too, so the button moves further in:
      // with a client width of 300 and a button of 17 it starts at 265 instead of 280.
      FCloseButton->SetLeft(ClientWidth() - FCloseButton->Width() - CloseButtonGripRoom);
    } else if (HasBar) {
      FCloseButton->SetLeft(FFormElements.Contains(ddfeLeftGripEh) ? CloseButtonGripRoom : CloseButtonLeftMargin);
      FCloseButton->SetTop(ClientHeight() - FCloseButton->Height() - FBorderWidth);
      FCloseButton->SetAnchors(TAnchors{akLeft, akBottom});
    }
    FCloseButton->SetVisible(true);
  } else {
    FCloseButton->SetVisible(false);
  }
  FSizeGrip->SetVisible(FFormElements.Contains(ddfeRightGripEh));
  FSizeGrip2->SetVisible(FFormElements.Contains(ddfeLeftGripEh));
}

void TCustomDropDownFormEh::InitForm(TDynVarsEh* DynParams) {
  if (OnInitForm) OnInitForm(this, DynParams);
}

void TCustomDropDownFormEh::ReturnParams(TDynVarsEh* DynParams) {
  if (OnReturnParams) OnReturnParams(this, DynParams);
}

// ---------------------------------------------------------------------------
// runs

void TCustomDropDownFormEh::endPendingCall() {
  if (!FCallbackProc) return;
  // The fields are emptied before the callback runs, so a callback that closes or reopens this
  // form finds no open call and cannot be run twice. The bags go to the callback, and ReturnParams
  // is skipped because nothing was accepted.
  const TDropDownFormCallbackProcEh Callback = std::exchange(FCallbackProc, TDropDownFormCallbackProcEh());
  TDynVarsEh* DynParams = std::exchange(FDynParams, nullptr);
  TDropDownFormSysParams* SysParams = std::exchange(FSysParams, nullptr);
  Callback(this, /*Accept=*/false, DynParams, SysParams);
}

void TCustomDropDownFormEh::ExecuteNomodal(const TRect& RelativePosRect, TControl*, TDropDownAlign Align,
                                           TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams,
                                           const TDropDownFormCallbackProcEh& CallbackProc) {
  // The callback runs exactly once per call: a call still open here would
  // otherwise lose it, its button staying down and its bags never freed.
  endPendingCall();
  SetBorderStyle(bsNone);
  SetDropDownMode(true);
  // placed under its control, so a later ShowModal centres it again
  SetPosition(poDesigned);
  FModalMode = false;
  FDynParams = DynParams;
  FSysParams = SysParams;
  // Taken before the form is shown, since showing it changes both the active form and the active
  // control.
  FMasterForm = Screen->ActiveForm();
  FMasterFocusControl = Screen->ActiveControl();
  if (FMasterForm) FMasterForm->FreeNotification(this);
  if (FMasterFocusControl) FMasterFocusControl->FreeNotification(this);
  if (Visible()) Hide();
  // Has to come before PlaceForm, which works from the current width and height; the grips and
  // InitElements in turn need the layout PlaceForm returns.
  UpdateSize();
  FDropLayout = PlaceForm(RelativePosRect, Align);
  placeGrips(/*AtBottom=*/FDropLayout == dlUnderControlEh);
  InitElements();
  InitForm(DynParams);
  // DoClose decides acceptance by this value, so a result left from the previous run must not
  // survive into this one.
  SetModalResult(mrNone);
  {
    // Activation can move back and forth while the window appears; WMActivate ignores a loss of it
    // until Show has returned.
    FActivateShowing = true;
    const TScopeExit Shown([this] { FActivateShowing = false; });
    TForm::Show();
  }
  // Stored last, this marks the call as open; DoClose, endPendingCall and the destructor all go by
  // it.
  FCallbackProc = CallbackProc;
}

bool TCustomDropDownFormEh::Execute(TControl* RelativePosControl, TControl*, TDropDownAlign Align,
                                    TDynVarsEh* DynParams) {
  FModalMode = true;
  // The flag is reset on every exit, including the exception below; left set, it would keep later
  // non-blocking runs from closing on deactivation and from running their callback.
  const TScopeExit Done([this] { FModalMode = false; });
  FDynParams = DynParams;
  SetPosition(poDesigned);
  if (Visible()) Hide();
  const TRect R = GetControlScreenRectEh(RelativePosControl);
  FDropLayout = PlaceForm(R, Align);
  placeGrips(/*AtBottom=*/ClientOrigin().Y >= RelativePosControl->ClientOrigin().Y);
  InitForm(DynParams);
  SetModalResult(mrNone);
  TForm::Show();
  if (ModalResponderInstalled()) {
    TModalRequest Request;
    Request.Kind = QStringLiteral("dropdown");
    Request.Form = this;
    Request.ClassName = ClassName();
    Request.Caption = Caption();
    ExecuteModal(Request);
    ::ProcessMessages();
    // Hidden before throwing, so an unanswered request does not leave the form on screen.
    if (ModalResult() == mrNone) {
      Hide();
      throw EUnansweredModal(QStringLiteral("Drop-down form %s ('%s') was left without a result"),
                             {ClassName(), Caption()});
    }
  } else {
    // Clicking elsewhere ends the wait as well: the form is no longer active, ModalResult is still
    // mrNone, and Execute returns false.
    RunMessageLoop([this] { return !Active() || ModalResult() != mrNone; });
  }
  Hide();
  if (ModalResult() != mrOk) return false;
  ReturnParams(DynParams);
  return true;
}

void TCustomDropDownFormEh::Show() {
  // Outside drop-down mode WMActivate leaves the form open when another window is activated.
  SetDropDownMode(false);
  TForm::Show();
}

TModalResult TCustomDropDownFormEh::ShowModal() {
  SetDropDownMode(false);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  // There is no parameter argument here, so the bag must have been set through SetDynParams
  // beforehand; otherwise InitForm gets whatever FDynParams holds.
  InitForm(FDynParams);
  const TModalResult Result = TForm::ShowModal();
  if (Result == mrOk) ReturnParams(FDynParams);
  return Result;
}

// ---------------------------------------------------------------------------
// closing

void TCustomDropDownFormEh::restoreMasterFocus() {
  // When the form closes because activation was lost, the user has already gone elsewhere, and
  // taking the focus back would undo that.
  if (FActivateClosing || !FMasterFocusControl) return;
  if (FMasterFocusControl->CanFocus()) FMasterFocusControl->SetFocus();
}

void TCustomDropDownFormEh::Close() {
  // Closing takes activation away from the window, which can bring WMActivate back here while the
  // first close is still running.
  if (FClosing) return;
  FClosing = true;
  const TScopeExit Done([this] {
    // The focus moves while FClosing is still set, so activation messages it causes cannot start
    // another close.
    restoreMasterFocus();
    FClosing = false;
  });
  TForm::Close();
}

void TCustomDropDownFormEh::DoClose(TCloseAction& Action) {
  if (!ComponentState().Contains(csDesigning)) {
    // Read before the callback runs, because the callback may dispose of the system parameters.
    if (FSysParams && FSysParams->FFreeFormOnClose) Action = caFree;
    if (!FModalMode && FCallbackProc) {
      const bool Accept = ModalResult() == mrOk;
      // The bag is filled before the callback, which can then read the accepted values from it.
      if (Accept) ReturnParams(FDynParams);
      const TDropDownFormCallbackProcEh Callback = std::exchange(FCallbackProc, TDropDownFormCallbackProcEh());
      Callback(this, Accept, FDynParams, FSysParams);
      FSysParams = nullptr;
      FDynParams = nullptr;
    }
  }
  TForm::DoClose(Action);
}

void TCustomDropDownFormEh::WMActivate(TWMActivate& Message) {
  DispatchAs<TForm>(reinterpret_cast<TMessage&>(Message));
  if (!FDropDownMode || ComponentState().Contains(csDesigning) || FModalMode) return;
  // Only a real loss of activation closes the form: not one during its own showing, not one while
  // such a close is already running, and not when KeepFormVisible is set.
  if (Message.Active != WA_INACTIVE || FKeepFormVisible || FActivateClosing || FActivateShowing) return;
  FActivateClosing = true;
  const TScopeExit Done([this] { FActivateClosing = false; });
  Close();
}
