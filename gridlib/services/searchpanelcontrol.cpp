/*
 * Runs a search panel, a text editor with a row of buttons, on behalf of a master control that
 * descendants connect through the MasterControl methods. Keys and clicks come to the panel, which
 * calls the master control and then updates the editor's modified and applied-as-filter state. The
 * editor announces such changes through FOnUpdateModified, whose handler picks the filter button's
 * picture, shows or hides the find buttons and repeats the layout if their visibility changed.
 * Text set by the program goes through SetTextInternal so that it is not taken for typing. The
 * options menu and the image lists are shared by the panels until the finalizing call.
 */
#include "gridlib/services/searchpanelcontrol.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/imageresources.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/mrulist.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/popupmenus.h"
#include "gridlib/base/winroutines.h"
#include "gridlib/editors/editimage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/windowing/window.h"

using namespace gdi;

namespace {

// The first button's left before the first layout: right of a 85-pixel
// editor.
constexpr Integer FirstFindButtonLeft = 85;
// The panel's frame colour outside a custom style.
constexpr TColor NonClientFrameColor = TColor(0xC5DEE2);
// Two thirds of the way from the parent's colour to the window colour.
constexpr double InactiveColorWeight = 170;

// Created at the first request and shared by the panels, so its contents belong to the panel that
// filled it last.
TPopupMenuEh* SharedOptionsMenu = nullptr;
// Null before InitializeSearchPanelControlEh and again after FinalizeSearchPanelControlEh.
TSearchPanelRes* SharedSearchRes = nullptr;

// Gives null when the image resources are absent, and for the info box, which paints text instead
// of a picture.
TResourceImageItemEh* buttonImage(TDBGridEhNavigatorFindBtn Kind) {
  TGridLibImageResources* Res = GetGridLibImageResources();
  if (!Res) return nullptr;
  switch (Kind) {
    case gnfbCancelSearchFilterEh: return Res->SearchPanelFilterImageItem();
    case gnfbFindNextEh: return Res->SearchPanelFindNextImageItem();
    case gnfbFindPrevEh: return Res->SearchPanelFindPriorImageItem();
    case gnfbOptionsEh: return Res->SearchPanelMenuImageItem();
    case gnfbSearchInfoBoxEh: break;
  }
  return nullptr;
}

// Frames the whole window of Control (its non-client area included) with
// Color.
void frameWindow(TWinControl* Control, TColor Color) {
  // Handle() creates a window that does not exist yet, so the callers test HandleAllocated first.
  const HWND Wnd = Control->Handle();
  const HDC DC = GetWindowDC(Wnd);
  const HBRUSH Brush = CreateSolidBrush(ColorToRGB(Color));
  // Declared right after both objects exist, so the brush and the device context are given back
  // however the function ends.
  const TScopeExit Release([Wnd, DC, Brush] {
    DeleteObject(Brush);
    ReleaseDC(Wnd, DC);
  });
  RECT R;
  GetWindowRect(Wnd, &R);
  // GetWindowRect answers in screen coordinates, while a window DC starts at the window's own
  // corner. A window from 200,100 to 300,120 becomes 0,0 to 100,20.
  OffsetRect(R, -R.Left, -R.Top);
  FrameRect(DC, R, Brush);
}

}  // namespace

// The counts follow the member order of TListCounts. The 17 of IMList10 takes in pictures 0 to 16
// and stops before the filter with the drop-down mark; the 16 of IMList10D gives the greyed
// pictures 0 to 12 and three crosses.
TSearchPanelRes::TSearchPanelRes(TComponent* AOwner)
    : TNavImageListsResEh(AOwner, {17, 16, 17, 19, 16, 16}) {}

TSearchPanelRes* SearchPanelRes() { return SharedSearchRes; }

// Each call empties the shared menu, so a caller must add its items again every time. The items
// are removed, not freed, because a panel keeps its own and adds it again later.
TPopupMenu* SearchPanelOptionsPopupMenuEh() {
  if (!SharedOptionsMenu) {
    SharedOptionsMenu = new TPopupMenuEh(Screen);
    // Keeps the menu from assigning accelerator letters to the captions by itself.
    SharedOptionsMenu->Items()->SetAutoHotkeys(maManual);
  }
  TMenuItem* Root = SharedOptionsMenu->Items();
  while (Root->Count() > 0) Root->Remove(Root->Items(0));
  return SharedOptionsMenu;
}

void InitializeSearchPanelControlEh() {
  // a nested start-up keeps the resources it finds
  if (!SharedSearchRes) SharedSearchRes = new TSearchPanelRes(nullptr);
}

// The menu is emptied before it is freed, so that items owned by the panels do not go down with
// it. Both pointers end as null, which lets a later start-up create the objects anew.
void FinalizeSearchPanelControlEh() {
  if (SharedSearchRes) SharedSearchRes->Free();
  SharedSearchRes = nullptr;
  if (!SharedOptionsMenu) return;
  TMenuItem* Root = SharedOptionsMenu->Items();
  while (Root->Count() > 0) Root->Remove(Root->Items(0));
  FreeAndNil(SharedOptionsMenu);
}

// ---------------------------------------------------------------------------
// TNavFindButtonEh

void TNavFindButtonEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomSpeedButtonEh::MouseDown(Button, Shift, X, Y);
  // Called after the base class has put the button into its pressed state; the panel opens the
  // options menu from here and releases the button afterwards.
  if (FOnPostMouseDown) FOnPostMouseDown(this, Button, Shift, X, Y);
}

// The info box is a button in name only: it draws the panel's search info text in grey, without a
// face or frame. Under a parent that is not a search panel it draws nothing.
void TNavFindButtonEh::Paint() {
  if (FIndex != gnfbSearchInfoBoxEh) {
    TCustomSpeedButtonEh::Paint();
    return;
  }
  auto* Panel = dynamic_cast<TSearchPanelControlEh*>(Parent());
  if (!Panel) return;
  const String Text = Panel->GetSearchInfoText();
  TCanvas* C = Canvas();
  C->Font()->Assign(Panel->Font());
  C->Font()->SetColor(clGrayText);
  // A clear brush leaves the panel's background visible behind the letters.
  C->Brush()->SetStyle(bsClear);
  TRect R = ClientRect();
  // DT_VCENTER has an effect only together with DT_SINGLELINE.
  UINT Flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (UseRightToLeftAlignment()) Flags |= DT_RTLREADING;
  DrawText(C->Handle(), reinterpret_cast<const Char*>(Text.utf16()), Integer(Text.size()), &R, Flags);
}

// ---------------------------------------------------------------------------
// TSearchPanelTextEditEh

const TMessageMap& TSearchPanelTextEditEh::MessageMap() {
  static const TMessageMap Map(TDBComboBoxEh::MessageMap(), {
      {CM_WANTSPECIALKEY, &TSearchPanelTextEditEh::CMWantSpecialKey},
      {WM_LBUTTONDOWN, &TSearchPanelTextEditEh::WMLButtonDown},
      {WM_NCPAINT, &TSearchPanelTextEditEh::WMNCPaint},
      {CM_MOUSEENTER, &TSearchPanelTextEditEh::CMMouseEnter},
      {CM_MOUSELEAVE, &TSearchPanelTextEditEh::CMMouseLeave},
  });
  return Map;
}

TSearchPanelTextEditEh::TSearchPanelTextEditEh(TComponent* AOwner) : TDBComboBoxEh(AOwner) {
  if (auto* List = dynamic_cast<TStringList*>(Items())) {
    // Ignoring duplicates works in a sorted string list only, so the two settings belong together.
    List->SetSorted(true);
    List->SetDuplicates(dupIgnore);
  }
  SetCaseInsensitiveTextSearch(false);
  FMRUEditButton = EditButtons()->Add();
  // Hidden until the list of recent texts becomes active; MRUListActiveChanged then shows it.
  FMRUEditButton->SetVisible(false);
  FMRUEditButton->SetStyle(ebsAltDropDownEh);
  FMRUEditButton->SetDrawBackTime(edbtWhenHotEh);
  MRUList()->OnActiveChanged = TNotifyEvent(this, &TSearchPanelTextEditEh::MRUListActiveChanged);
}

// Null when the editor is owned by something other than a search panel, which is why the callers
// test the result.
TSearchPanelControlEh* TSearchPanelTextEditEh::SearchPanelControl() const {
  return dynamic_cast<TSearchPanelControlEh*>(Owner());
}

TColor TSearchPanelTextEditEh::GetBorderColor() {
  TSearchPanelControlEh* Panel = SearchPanelControl();
  return Panel ? Panel->GetFindEditorBorderColor() : cl3DDkShadow;
}

void TSearchPanelTextEditEh::UserChanged() {
  TSearchPanelControlEh* Panel = SearchPanelControl();
  if (!Panel) return;
  Panel->FindEditorUserChanged();
  // Once the user changes the text it is no longer the applied filter, unless the panel filters
  // while typing. This comes before the notification, whose handler reads the flag to choose the
  // filter button's picture.
  if (!(Panel->FilterEnabled() && Panel->FilterOnTyping())) FTextAppliedAsFilter = false;
  NotifyUpdateModified();
}

void TSearchPanelTextEditEh::PaintBorder() {
  if (HandleAllocated()) frameWindow(this, GetBorderColor());
}

void TSearchPanelTextEditEh::MRUListActiveChanged(TObject*) { FMRUEditButton->SetVisible(MRUList()->Active()); }

void TSearchPanelTextEditEh::CheckAddTextToMRUList() {
  // A text is remembered only while the editor has the focus, so a filter applied from elsewhere
  // adds nothing to the list.
  if (MRUList()->AutoAdd() && MRUList()->Active() && Focused()) MRUList()->Add(Text());
}

// Sets the text on behalf of the program: the flag keeps Change from calling UserChanged, and the
// text counts as unmodified. The flag is reset on leaving, also after an exception, and is still
// set during the notification.
void TSearchPanelTextEditEh::SetTextInternal(const String& Value) {
  FInternalChanging = true;
  const TScopeExit Reset([this] { FInternalChanging = false; });
  SetText(Value);
  SetModified(false);
  NotifyUpdateModified();
}

void TSearchPanelTextEditEh::NotifyUpdateModified() {
  if (FOnUpdateModified) FOnUpdateModified(this);
}

Integer TSearchPanelTextEditEh::GetAutoHeight() {
  // Measured on a bitmap's canvas, so the height is available before the editor has a window.
  TBitmap Measure;
  Measure.Canvas()->Font()->Assign(Font());
  TEXTMETRICW Metrics{};
  GetTextMetrics(Measure.Canvas()->Handle(), &Metrics);
  // A text height of 13 gives 18, or 16 in the mini form, which also drops the vertical inset in
  // CalcEditRect.
  return Metrics.tmHeight + (FMiniHeight ? 3 : 5);
}

void TSearchPanelTextEditEh::CancelSearchEditorMode() {
  if (TSearchPanelControlEh* Panel = SearchPanelControl()) Panel->CancelSearchEditorMode();
}

void TSearchPanelTextEditEh::ApplySearchFilter() {
  if (TSearchPanelControlEh* Panel = SearchPanelControl()) Panel->ApplySearchFilter();
}

void TSearchPanelTextEditEh::ClearSearchFilter() {
  if (TSearchPanelControlEh* Panel = SearchPanelControl()) Panel->ClearSearchFilter();
}

// Clears the editor's side alone and does not call the master control, unlike
// CancelSearchEditorMode.
void TSearchPanelTextEditEh::CancelFilter() {
  SetTextInternal(String());
  SetModified(false);
  FTextAppliedAsFilter = false;
  // Needed although SetTextInternal has notified already: at that time the filter flag could still
  // be set, and the button would keep its cancel picture.
  NotifyUpdateModified();
}

void TSearchPanelTextEditEh::CalcEditRect(TRect& Rect) {
  TDBComboBoxEh::CalcEditRect(Rect);
  Rect.Left += 2;
  Rect.Right -= 2;
  if (FMiniHeight) return;
  Rect.Top += 1;
  Rect.Bottom -= 1;
}

// The button of recent texts works as a toggle: a press while the list is open closes it without
// accepting an entry. Other buttons keep the inherited action.
void TSearchPanelTextEditEh::EditButtonDefaultAction(TEditButtonEh* Button, TEditButtonControlEh* ButtonControl,
                                                     bool TopButton, bool& AutoRepeat, bool& Handled) {
  if (Button != FMRUEditButton) {
    TDBComboBoxEh::EditButtonDefaultAction(Button, ButtonControl, TopButton, AutoRepeat, Handled);
    return;
  }
  if (MRUList()->DroppedDown)
    MRUList()->CloseUp(/*Accept=*/false);
  else
    MRUList()->DropDown();
  Handled = true;
}

TColor TSearchPanelTextEditEh::inactiveColor() {
  const TColor ParentColor = Parent() ? Parent()->Color() : clBtnFace;
  return MixColorsEh(ParentColor, clWindow, InactiveColorWeight);
}

void TSearchPanelTextEditEh::CreateWnd() {
  TDBComboBoxEh::CreateWnd();
  // The tint depends on the parent's colour, so it is worked out when the window is created and
  // again on losing the focus or the pointer.
  SetColor(inactiveColor());
}

void TSearchPanelTextEditEh::Change() {
  TDBComboBoxEh::Change();
  // Text set through SetTextInternal stops here; anything else is treated as the user's change.
  if (!FInternalChanging) UserChanged();
}

// The panel sees the key first and sets it to 0 to consume it; the base class gets what is left.
// KeyPress and KeyUp follow the same rule.
void TSearchPanelTextEditEh::KeyDown(Word& Key, TShiftState Shift) {
  if (TSearchPanelControlEh* Panel = SearchPanelControl()) Panel->ProcessFindEditorKeyDown(Key, Shift);
  if (Key != 0) TDBComboBoxEh::KeyDown(Key, Shift);
}

void TSearchPanelTextEditEh::KeyPress(Char& Key) {
  if (TSearchPanelControlEh* Panel = SearchPanelControl()) Panel->ProcessFindEditorKeyPress(Key);
  if (Key != Char(0)) TDBComboBoxEh::KeyPress(Key);
}

void TSearchPanelTextEditEh::KeyUp(Word& Key, TShiftState Shift) {
  if (TSearchPanelControlEh* Panel = SearchPanelControl()) Panel->ProcessFindEditorKeyUp(Key, Shift);
  if (Key != 0) TDBComboBoxEh::KeyUp(Key, Shift);
}

void TSearchPanelTextEditEh::DoEnter() {
  SetColor(clWindow);
  Font()->SetColor(clWindowText);
  // The editor was empty when it was last left, so it starts empty again, without this counting as
  // typing.
  if (FIsEmptyState) SetTextInternal(String());
  TDBComboBoxEh::DoEnter();
}

void TSearchPanelTextEditEh::DoExit() {
  SetColor(inactiveColor());
  // Recorded for the next DoEnter.
  FIsEmptyState = Text().isEmpty();
  TDBComboBoxEh::DoExit();
}

// Tab reaches KeyDown, where it leaves search-edit mode.
void TSearchPanelTextEditEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DispatchAs<TDBComboBoxEh>(Message);
  if (Message.CharCode == VK_TAB) Message.Result = 1;
}

void TSearchPanelTextEditEh::WMLButtonDown(TWMMouse& Message) {
  TSearchPanelControlEh* Panel = SearchPanelControl();
  // The master control enters search mode before the base class handles the press, so the mode is
  // already on when the editor reacts to the click.
  if (Panel && CanFocus()) Panel->SetMasterControlSearchEditMode(true);
  DispatchAs<TDBComboBoxEh>(Message);
}

// The inherited painting is not called, so the border drawn here is the whole of it.
void TSearchPanelTextEditEh::WMNCPaint(TWMNCPaint&) { PaintBorder(); }

void TSearchPanelTextEditEh::CMMouseEnter(TCMMouseEnter& Message) {
  DispatchAs<TDBComboBoxEh>(Message);
  SetColor(clWindow);
}

void TSearchPanelTextEditEh::CMMouseLeave(TCMMouseLeave& Message) {
  DispatchAs<TDBComboBoxEh>(Message);
  // A focused editor keeps the window colour after the pointer has left.
  if (!Focused()) SetColor(inactiveColor());
}

// ---------------------------------------------------------------------------
// TSearchPanelControlEh

const TMessageMap& TSearchPanelControlEh::MessageMap() {
  static const TMessageMap Map(TCustomControl::MessageMap(), {
      {WM_SIZE, &TSearchPanelControlEh::WMSize},
      {WM_NCPAINT, &TSearchPanelControlEh::WMNCPaint},
  });
  return Map;
}

TSearchPanelControlEh::TSearchPanelControlEh(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle Style = ControlStyle();
  // Without this style the control's name would be copied into its caption.
  Style -= TControlStyle{csSetCaption};
  SetControlStyle(Style);
  SetDoubleBuffered(true);
  SetText(String());
}

void TSearchPanelControlEh::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // The constructors have finished by now, so overrides reached from InitItems run on a complete
  // descendant.
  InitItems();
}

// Builds the editor and then the buttons, and brings their state up to date at the end, because
// updateFindButtons and UpdateLanguageVars use both. The bounds given here are provisional;
// layoutItems replaces them once the panel has a window.
void TSearchPanelControlEh::InitItems() {
  MinBtnSize = TPoint{10, 10};
  FFindEditor = CreateFindEditor();
  FFindEditor->SetFlat(true);
  FFindEditor->SetBounds(0, 1, 100, MinBtnSize.Y - 1);
  FFindEditor->SetBevelEdges(TBevelEdges{beLeft, beTop, beRight, beBottom});
  FFindEditor->SetBevelInner(bvNone);
  FFindEditor->SetBevelKind(bkFlat);
  FFindEditor->SetBorderStyle(bsNone);
  FFindEditor->SetCtl3D(true);
  FFindEditor->SetTabStop(false);
  FFindEditor->SetParent(this);
  FFindEditor->SetAutoSize(false);
  FFindEditor->SetIsEmptyState(true);
  FFindEditor->FOnUpdateModified = TNotifyEvent(this, &TSearchPanelControlEh::FindEditorUpdateModified);
  FFindEditor->EditButton()->SetVisible(false);
  Integer X = FirstFindButtonLeft;
  for (Integer I = gnfbSearchInfoBoxEh; I <= gnfbOptionsEh; ++I) {
    const auto Kind = TDBGridEhNavigatorFindBtn(I);
    auto* Btn = new TNavFindButtonEh(this);
    Btn->SetFlat(true);
    Btn->FIndex = Kind;
    Btn->SetResourceImageItem(buttonImage(Kind));
    Btn->SetEnabled(true);
    Btn->SetBounds(X, 0, MinBtnSize.X, MinBtnSize.Y);
    Btn->OnClick = TNotifyEvent(this, &TSearchPanelControlEh::FindButtonClick);
    Btn->FOnPostMouseDown = TMouseEvent(this, &TSearchPanelControlEh::FindButtonPostMouseDown);
    Btn->SetParent(this);
    // The array is indexed by the button kind itself, which is what GetFindButtons and the layout
    // rely on.
    FFindButtons[size_t(I)] = Btn;
    // With a minimum width of 10 the first buttons start at 85, 95 and 105.
    X += MinBtnSize.X;
  }
  updateFindButtons();
  UpdateLanguageVars();
}

// Throws, so the return statements after its calls are not reached and just satisfy the
// signatures. ClassName names the object's run-time class, which shows the descendant that lacks
// the method. BlankEnding ends the message with a space instead of a full stop.
void TSearchPanelControlEh::notImplemented(const char* Method, bool BlankEnding) {
  throw Exception(QStringLiteral("Method %1.%2 is not implemented%3")
                      .arg(ClassName(), QLatin1String(Method), BlankEnding ? QStringLiteral(" ") : QStringLiteral(".")));
}

bool TSearchPanelControlEh::CancelSearchFilterEnable() {
  notImplemented("CancelSearchFilterEnable");
  return false;
}

TSearchPanelTextEditEh* TSearchPanelControlEh::CreateFindEditor() { return new TSearchPanelTextEditEh(this); }

bool TSearchPanelControlEh::GetMasterControlSearchEditMode() {
  notImplemented("GetMasterControlSearchEditMode");
  return false;
}

// These defaults throw when called: a panel in use needs its own versions of the ones its buttons
// and keys lead to.
void TSearchPanelControlEh::AcquireMasterControlFocus() { notImplemented("AcquireMasterControlFocus"); }
void TSearchPanelControlEh::MasterControlApplySearchFilter() { notImplemented("MasterControlApplySearchFilter"); }
void TSearchPanelControlEh::MasterControlCancelSearchEditorMode() {
  notImplemented("MasterControlCancelSearchEditorMode");
}
void TSearchPanelControlEh::MasterControlFindNext() { notImplemented("MasterControlFindNext"); }
void TSearchPanelControlEh::MasterControlFindPrev() { notImplemented("MasterControlFindPrev"); }
void TSearchPanelControlEh::MasterControlProcessFindEditorKeyDown(Word&, TShiftState) {
  notImplemented("MasterControlProcessFindEditorKeyDown");
}
void TSearchPanelControlEh::ProcessMasterControlSearchPanelFindEditorKeyPress(Char&) {
  notImplemented("ProcessMasterControlSearchPanelFindEditorKeyPress");
}
void TSearchPanelControlEh::SetMasterControlSearchEditMode(bool) { notImplemented("SetMasterControlSearchEditMode"); }

bool TSearchPanelControlEh::CanPerformSearchActionInMasterControl() {
  notImplemented("CanPerformSearchActionInMasterControl");
  return false;
}

bool TSearchPanelControlEh::FilterOnTyping() {
  notImplemented("FilterOnTyping", /*BlankEnding=*/true);
  return false;
}

bool TSearchPanelControlEh::FilterEnabled() {
  notImplemented("FilterEnabled", /*BlankEnding=*/true);
  return false;
}

void TSearchPanelControlEh::GetPaintColors(TColor&, TColor&, TColor&) { notImplemented("GetPaintColors"); }

void TSearchPanelControlEh::FindButtonPostMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                                    int Y) {
  // The focus goes to the master control first. A panel that is a tab stop then takes it for
  // itself, and if that does not succeed the options menu stays closed.
  AcquireMasterControlFocus();
  if (TabStop() && !Focused() && CanFocus()) {
    SetFocus();
    if (!Focused()) return;
  }
  if (Sender == GetFindButtons(gnfbOptionsEh)) DropDownOptionsMenu(static_cast<TControl*>(Sender), Button, Shift, X, Y);
}

void TSearchPanelControlEh::BuildOptionsPopupMenu(TPopupMenu*& PopupMenu) {
  PopupMenu = SearchPanelOptionsPopupMenuEh();
  // One item per panel, created at the first use and owned by the panel. It is added again on each
  // call because the shared menu has just been emptied.
  if (!FTestMenuItem) {
    FTestMenuItem = new TMenuItemEh(this);
    FTestMenuItem->SetCaption(QStringLiteral("Test"));
  }
  // The item outlives a single showing, so the handler and enabled state left from the last time
  // are reset.
  FTestMenuItem->OnClick = TNotifyEvent();
  FTestMenuItem->SetEnabled(true);
  PopupMenu->Items()->Add(FTestMenuItem);
}

void TSearchPanelControlEh::FindButtonClick(TObject* Sender) {
  if (auto* Btn = dynamic_cast<TNavFindButtonEh*>(Sender)) ExecuteFindButton(Btn->FIndex);
}

void TSearchPanelControlEh::PaintNonClientFrame() {
  if (!IsCustomStyleActiveEh() && HandleAllocated()) frameWindow(this, NonClientFrameColor);
}

// The work is skipped when the master control cannot act now. Otherwise search mode is entered
// first, also for a click made while the focus was elsewhere.
void TSearchPanelControlEh::ExecuteFindButton(TDBGridEhNavigatorFindBtn Kind) {
  if (!CanPerformSearchActionInMasterControl()) return;
  if (!GetMasterControlSearchEditMode()) SetMasterControlSearchEditMode(true);
  switch (Kind) {
    case gnfbCancelSearchFilterEh:
      // The filter button has two meanings: it cancels a text that is already applied and applies
      // one that is not.
      if (FFindEditor->TextAppliedAsFilter())
        FFindEditor->CancelSearchEditorMode();
      else
        FFindEditor->ApplySearchFilter();
      break;
    case gnfbFindNextEh: DoFindNext(); break;
    case gnfbFindPrevEh: DoFindPrev(); break;
    // the options menu opens on mouse down
    case gnfbSearchInfoBoxEh:
    case gnfbOptionsEh: break;
  }
}

// The master control gets the key first and can consume it by setting it to 0, after which no case
// here matches. Down, Up, Tab and Escape act only without modifiers; Enter also works with Shift.
void TSearchPanelControlEh::ProcessFindEditorKeyDown(Word& Key, TShiftState Shift) {
  MasterControlProcessFindEditorKeyDown(Key, Shift);
  if (Shift.Empty()) {
    switch (Key) {
      case VK_DOWN: DoFindNext(); Key = 0; break;
      case VK_UP: DoFindPrev(); Key = 0; break;
      case VK_TAB: SetMasterControlSearchEditMode(false); Key = 0; break;
      case VK_ESCAPE: CancelSearchEditorMode(); Key = 0; break;
      default: break;
    }
  }
  if (Key != VK_RETURN || !(Shift.Empty() || Shift == TShiftState{ssShift})) return;
  // Enter on an empty text ends the search. With the filter button visible it applies the filter,
  // with or without Shift; without that button Shift decides between the previous and the next
  // match.
  if (GetSearchingText().isEmpty())
    CancelSearchEditorMode();
  else if (FilterButtonVisible())
    ApplySearchFilter();
  else if (Shift.Contains(ssShift))
    DoFindPrev();
  else
    DoFindNext();
  Key = 0;
}

void TSearchPanelControlEh::ProcessFindEditorKeyPress(Char& Key) { ProcessMasterControlSearchPanelFindEditorKeyPress(Key); }

void TSearchPanelControlEh::ProcessFindEditorKeyUp(Word& Key, TShiftState Shift) {
  MasterControlProcessFindEditorKeyUp(Key, Shift);
}

// Opens the menu under the button, for the left mouse button only. An empty or absent menu is not
// shown.
void TSearchPanelControlEh::DropDownOptionsMenu(TControl* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  TPopupMenu* Menu = nullptr;
  BuildOptionsPopupMenu(Menu);
  if (!Menu || Menu->Items()->Count() == 0) return;
  // Painted at once, because the menu's own loop runs inside Popup and the button should look
  // pressed while it is open.
  Sender->Repaint();
  TPoint At = Sender->ClientToScreen(TPoint{0, Sender->Height()});
  // Right-to-left the menu is placed from the button's right edge.
  if (UseRightToLeftAlignment()) At.X += Sender->Width();
  Menu->Popup(At.X, At.Y);
  // the press that opened the menu must not leave the button pressed
  RemovePendingClickEh(Sender);
  Sender->Perform(WM_LBUTTONUP, 0, 0);
}

void TSearchPanelControlEh::CancelSearchEditorMode() {
  // The text is cleared first, so the master control already finds an empty search text when it is
  // told to cancel.
  FFindEditor->SetTextInternal(String());
  MasterControlCancelSearchEditorMode();
  FFindEditor->SetModified(false);
  FFindEditor->SetTextAppliedAsFilter(false);
  // Repeats the notification of SetTextInternal, which ran before the filter flag was cleared, so
  // that the filter button now gets its apply picture.
  FFindEditor->NotifyUpdateModified();
}

// The master control filters before the editor is marked; if it throws, the text is not recorded
// as applied and does not enter the list of recent texts.
void TSearchPanelControlEh::ApplySearchFilter() {
  MasterControlApplySearchFilter();
  FFindEditor->SetModified(false);
  FFindEditor->SetTextAppliedAsFilter(true);
  FFindEditor->NotifyUpdateModified();
  FFindEditor->CheckAddTextToMRUList();
}

void TSearchPanelControlEh::RealignControls() {
  if (HandleAllocated()) layoutItems(Height());
}

// Reads the hints and the editor's prompt from the current language constants again, so it has to
// be called after these change.
void TSearchPanelControlEh::UpdateLanguageVars() {
  ResetVisibleControls();
  FFindEditor->EmptyDataInfo()->SetText(GetGridLibLanguageConsts()->SearchPanelEditorPromptText);
}

// The 7 is the same margin that layoutEditor takes off again: an editor height of 18 gives a panel
// of 25, and 25 - 7 returns 18.
Integer TSearchPanelControlEh::CalcAutoHeight() { return FFindEditor->GetAutoHeight() + 7; }

void TSearchPanelControlEh::SetLocation(TSearchPanelLocationEh Value) {
  if (Value == FLocation) return;
  FLocation = Value;
  FFindEditor->SetMiniHeight(Value == splHorzScrollBarExtraPanelEh);
}

// Brings the visibility of the filter and options buttons into line with the panel's settings and
// renews the hints. The closing realignment gives the editor the room of buttons that were hidden.
void TSearchPanelControlEh::ResetVisibleControls() {
  TNavFindButtonEh* Filter = GetFindButtons(gnfbCancelSearchFilterEh);
  if (FilterButtonVisible() != Filter->Visible()) {
    Filter->SetVisible(FilterButtonVisible());
    layoutItems(Height());
  }
  GetFindButtons(gnfbOptionsEh)->SetVisible(OptionsButtonVisible());
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  Filter->SetHint(T->SearchPanelApplyFilterEh);
  GetFindButtons(gnfbFindNextEh)->SetHint(T->SearchPanelFindNextEh);
  GetFindButtons(gnfbFindPrevEh)->SetHint(T->SearchPanelFindPrevEh);
  GetFindButtons(gnfbOptionsEh)->SetHint(T->SearchPanelOptionsEh);
  RealignControls();
}

// The one place where the filter button changes between apply and cancel. It does nothing while
// the panel has no parent, as during construction.
void TSearchPanelControlEh::FindEditorUpdateModified(TObject*) {
  if (!Parent()) return;
  const TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  TGridLibImageResources* Res = GetGridLibImageResources();
  TNavFindButtonEh* Filter = GetFindButtons(gnfbCancelSearchFilterEh);
  if (FFindEditor->TextAppliedAsFilter()) {
    Filter->SetResourceImageItem(Res ? Res->SearchPanelCancelSearchImageItem() : nullptr);
    Filter->SetEnabled(CancelSearchFilterEnable());
    // Undo cannot go back past the text that is now applied as a filter.
    FFindEditor->ClearUndoBuffer();
    Filter->SetHint(T->SearchPanelCancelFilterEh);
  } else {
    Filter->SetResourceImageItem(Res ? Res->SearchPanelFilterImageItem() : nullptr);
    Filter->SetEnabled(true);
    Filter->SetHint(T->SearchPanelApplyFilterEh);
  }
  // the editor takes the room of hidden buttons
  if (updateFindButtons()) RealignControls();
}

// The find buttons are shown only while there is text. The result tells whether their visibility
// changed, so that typing more letters into a text that is not empty does not repeat the layout.
bool TSearchPanelControlEh::updateFindButtons() {
  const bool HasText = !FFindEditor->Text().isEmpty();
  // Read before the loop below changes it; the next button stands for both, as they are switched
  // together.
  const bool WasShown = GetFindButtons(gnfbFindNextEh)->Visible();
  for (TDBGridEhNavigatorFindBtn Kind : {gnfbFindNextEh, gnfbFindPrevEh}) {
    GetFindButtons(Kind)->SetVisible(HasText);
    GetFindButtons(Kind)->SetEnabled(HasText);
  }
  return WasShown != HasText;
}

String TSearchPanelControlEh::GetSearchingText() { return FFindEditor->Text(); }

// The focus alone is not enough: an empty editor does not count as searching.
bool TSearchPanelControlEh::IsSearchingState() { return FFindEditor->Focused() && !FFindEditor->Text().isEmpty(); }

// After the search the text counts as unmodified and its undo history is dropped; DoFindPrev does
// the same.
void TSearchPanelControlEh::DoFindNext() {
  MasterControlFindNext();
  FFindEditor->SetModified(false);
  FFindEditor->ClearUndoBuffer();
}

void TSearchPanelControlEh::DoFindPrev() {
  MasterControlFindPrev();
  FFindEditor->SetModified(false);
  FFindEditor->ClearUndoBuffer();
}

// ---------------------------------------------------------------------------
// layout and painting

void TSearchPanelControlEh::layoutItems(Integer H) {
  if (ComponentState().Contains(csLoading) || !HandleAllocated() || !FFindEditor) return;
  // Ordinary buttons are square, one pixel less than the panel's height.
  FButtonWidth = H - 1;
  // X is the edge of the free room: layoutButtons moves it inwards and layoutEditor reads the
  // result.
  Integer X = UseRightToLeftAlignment() ? 3 : ClientWidth() - 3;
  layoutButtons(X);
  layoutEditor(H, X);
}

// Goes from the options button back to the info box, so the options button is the outermost. With
// a client width of 300 and a button width of 24 it takes 273 to 297, and the next visible button
// ends at 273.
void TSearchPanelControlEh::layoutButtons(Integer& X) {
  const bool RightToLeft = UseRightToLeftAlignment();
  for (Integer I = gnfbOptionsEh; I >= gnfbSearchInfoBoxEh; --I) {
    TNavFindButtonEh* Btn = FFindButtons[size_t(I)];
    if (!Btn->Visible()) {
      // A hidden button gets an empty rectangle and does not move X.
      Btn->SetBounds(0, 0, 0, 0);
      continue;
    }
    const Integer W = I == gnfbSearchInfoBoxEh ? GetSearchInfoBoxWidth() : FButtonWidth;
    if (RightToLeft) {
      X += W;
      Btn->SetBounds(X - W, 0, W, FButtonWidth);
    } else {
      Btn->SetBounds(X - W, 0, W, FButtonWidth);
      X -= W;
    }
  }
}

void TSearchPanelControlEh::layoutEditor(Integer H, Integer X) {
  const bool RightToLeft = UseRightToLeftAlignment();
  // Left-to-right the editor runs from 3 to one pixel before the buttons: with X at 249 the width
  // is 245 and the right edge 248.
  Integer Left = 3, Top = 3, W = X - 4, EditH = H - 7;
  if (FLocation == splGridTopEh) {
    if (RightToLeft) {
      Left = X + 1;
      W = ClientWidth() - X - 5;
    }
  } else {
    EditH = FFindEditor->GetAutoHeight();
    // Centres the editor: a height of 16 in a panel of 20 gives 36 / 2 - 16 = 2. An editor as high
    // as the panel or higher starts at 0.
    Top = EditH < H ? (EditH + H) / 2 - EditH : 0;
    if (RightToLeft) {
      Left = X;
      W = ClientWidth() - X - 4;
    } else if (IsCustomStyleActiveEh()) {
      ++EditH;
    }
  }
  // In a panel too narrow or too low for its margins the differences fall below zero, so they are
  // cut to 0.
  FFindEditor->SetBounds(Left, Top, std::max(W, 0), std::max(EditH, 0));
}

// Fills the panel with a gradient, or with the single colour To when visual styles are off. Above
// a grid the last pixel row is kept out of the fill for the border line.
void TSearchPanelControlEh::Paint() {
  TColor From = clNone, To = clNone, Highlight = clNone;
  GetPaintColors(From, To, Highlight);
  TRect R = ClientRect();
  const bool AtTop = FLocation == splGridTopEh;
  if (AtTop) R.Bottom -= 1;
  if (!StyleServices()->Enabled()) From = To;
  FillRectGradientEh(Canvas(), R, From, To);
  if (!AtTop) return;
  Canvas()->Pen()->SetColor(GetBorderColor());
  Canvas()->MoveTo(R.Left, R.Bottom);
  Canvas()->LineTo(R.Right - 1, R.Bottom);
  // LineTo leaves out its end point, so the line aims one pixel above the top in order to reach
  // the first row; the corner is drawn as this segment's start.
  Canvas()->LineTo(R.Right - 1, R.Top - 1);
}

void TSearchPanelControlEh::Resize() {
  TCustomControl::Resize();
  RealignControls();
}

void TSearchPanelControlEh::WMSize(TWMSize& Message) {
  DispatchAs<TCustomControl>(Message);
  // The base class has processed the new size by now, so the client height is current.
  layoutItems(ClientHeight());
}

// The panel has no non-client area to paint.
void TSearchPanelControlEh::WMNCPaint(TMessage&) {}
