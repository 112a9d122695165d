// TCustomDBAxisGridEh: the window, the focus, the messages, the self-drawn
// border, the selection colour prepared before painting, the streaming of
// the bars and the grid timer.
#include "gridlib/axisgrid/axisgrids.h"

#include "gridlib/axisgrid/axisbartitle.h"
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/axisgrid/gridlineparams.h"
#include "gridlib/axisgrid/placeboxes.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/painters.h"
#include "gridlib/grid/inplaceedit.h"
#include "platform/db/dataset.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/styles.h"
#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/focus.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/window.h"

#include <array>

using namespace gdi;

// Routes window messages to handlers that tie the grid's focus, input method, border and fonts to
// its bars. The border works in steps: CreateParams chooses between a system edge and a self-drawn
// one and records the width, WMNCCalcSize takes that width off the client area, and
// PaintNonClientBorder draws into the strip this leaves. CreateWnd keeps the grid's own input
// method settings, which focus changes later combine with those of the selected bar. The colour
// preparation reduces a themed selection to one sampled colour and its luminance. Streaming and
// the timer stand apart and share no state with the rest.
const TMessageMap& TCustomDBAxisGridEh::MessageMap() {
  // Built once, on the first call, and chained to the base grid's map, so messages not listed here
  // are still looked up there.
  static const TMessageMap Map(TCustomGridEh::MessageMap(), {
      {WM_LAYOUTUPDATE_EH, &TCustomDBAxisGridEh::WMLayoutUpdate},
      {WM_CANCELMODE, &TCustomDBAxisGridEh::WMCancelMode},
      {WM_ERASEBKGND, &TCustomDBAxisGridEh::WMEraseBkgnd},
      {WM_NCCALCSIZE, &TCustomDBAxisGridEh::WMNCCalcSize},
      {WM_NCPAINT, &TCustomDBAxisGridEh::WMNCPaint},
      {WM_IME_STARTCOMPOSITION, &TCustomDBAxisGridEh::WMImeStartComposition},
      {WM_SETFOCUS, &TCustomDBAxisGridEh::WMSetFocus},
      {WM_KILLFOCUS, &TCustomDBAxisGridEh::WMKillFocus},
      {CM_WANTSPECIALKEY, &TCustomDBAxisGridEh::CMWantSpecialKey},
      {CM_SYSCOLORCHANGE, &TCustomDBAxisGridEh::CMSysColorChange},
      {CM_FONTCHANGED, &TCustomDBAxisGridEh::CMFontChanged},
      {CM_HINTSHOWPAUSE, &TCustomDBAxisGridEh::CMHintShowPause},
  });
  return Map;
}

// ---------------------------------------------------------------------------
// focus

bool TCustomDBAxisGridEh::AcquireFocusOnRequest() {
  // The in-place editor is a window of its own, so its focus counts as the grid's.
  const auto HasFocus = [this] { return Focused() || (InplaceEditor() && InplaceEditor()->Focused()); };
  if (HasFocus() || !FAcquireFocus || !CanFocus() || ComponentState().Contains(csDesigning)) return true;
  SetFocus();
  if (HasFocus()) return true;
  // An MDI parent keeps the focus on its client area: take it directly.
  if (Screen && Screen->ActiveForm() && Screen->ActiveForm()->FormStyle() == fsMDIForm) {
    gdi::SetFocus(Handle());
    return HasFocus();
  }
  return false;
}

// Acts only when the focus state differs from the recorded one, so moving between the grid and its
// editor causes no needless change.
void TCustomDBAxisGridEh::updateSelectionActive() {
  if (IsFocusInsideGrid() != FSelectionActive) SelectionActiveChanged();
}

void TCustomDBAxisGridEh::WMSetFocus(TWMSetFocus& Message) {
  // FocusedWnd is the window losing the focus. When that is the in-place editor, the focus has
  // only moved within the grid and the input method settings are left alone.
  if (!InplaceEditor() || !InplaceEditor()->HandleAllocated() || Message.FocusedWnd != InplaceEditor()->Handle())
    RestoreImeOfSelectedBar();
  DispatchAs<TCustomGridEh>(Message);
  updateSelectionActive();
}

void TCustomDBAxisGridEh::WMKillFocus(TWMKillFocus& Message) {
  DispatchAs<TCustomGridEh>(Message);
  // During destruction the selection is no longer updated, since the bars and other parts may
  // already be going away.
  if (!isDestroying()) updateSelectionActive();
}

// ---------------------------------------------------------------------------
// IME (Far East locales only)

void TCustomDBAxisGridEh::RestoreImeOfSelectedBar() {
  if (!SysLocale.FarEast || AxisBars()->Count() == 0) return;
  // The grid's own settings are the fallback. A bar replaces the name and the mode independently,
  // so one that assigns only a mode still gets the grid's name.
  TImeName Name = FOriginalImeName;
  TImeMode Mode = FOriginalImeMode;
  if (TAxisBarEh* Bar = SelectedBar()) {
    if (Bar->AssignedValues().Contains(cvImeName)) Name = Bar->ImeName();
    if (Bar->AssignedValues().Contains(cvImeMode)) Mode = Bar->ImeMode();
  }
  SetImeName(Name);
  SetImeMode(Mode);
  // The editor receives the same values because it is the window that takes the typing while a
  // cell is edited.
  if (InplaceEditor()) {
    InplaceEditor()->SetImeName(Name);
    InplaceEditor()->SetImeMode(Mode);
  }
}

// The platform's input methods follow the window's settings themselves, so
// applying is restoring them.
void TCustomDBAxisGridEh::ApplyIme() {
  if (SysLocale.FarEast) RestoreImeOfSelectedBar();
}

// Composing text opens the cell editor, just as ordinary typing into a cell needs one.
void TCustomDBAxisGridEh::WMImeStartComposition(TMessage& Message) {
  DispatchAs<TCustomGridEh>(Message);
  ShowEditor();
}

// ---------------------------------------------------------------------------
// window and border

void TCustomDBAxisGridEh::CreateParams(TCreateParams& Params) {
  TCustomGridEh::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
  // Exactly one kind of border is active. With extended drawing the system's client edge is
  // removed and FBorderWidth becomes 1 for a single border; otherwise the width is 0, which turns
  // off both WMNCCalcSize and PaintNonClientBorder.
  if (FBorder->ExtendedDraw()) {
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
    FBorderWidth = BorderStyle() == bsSingle ? 1 : 0;
  } else {
    FBorderWidth = 0;
    // A grid without a border keeps none.
    if (BorderStyle() == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  // Keeps the grid's own painting from drawing over its child windows, such as the in-place
  // editor.
  Params.Style |= WS_CLIPCHILDREN;
}

void TCustomDBAxisGridEh::CreateWnd() {
  BeginUpdate();
  // The scope exit balances BeginUpdate even if creating the window throws.
  const TScopeExit End([this] { EndUpdate(); });
  TCustomGridEh::CreateWnd();
  FInplaceEditorButtonWidth = Flat() ? DefaultEditButtonWidthEh() : GetSystemMetrics(SM_CXVSCROLL);
  // RestoreImeOfSelectedBar falls back on these two values, so they are read here before it puts a
  // bar's settings on the grid.
  FOriginalImeName = ImeName();
  FOriginalImeMode = ImeMode();
}

void TCustomDBAxisGridEh::WndProc(TMessage& Message) {
  TCustomGridEh::WndProc(Message);
  // Drawn after the inherited window procedure has finished with the message, so the border ends
  // up above whatever that drew in the frame.
  if (Message.Msg == WM_NCPAINT && FBorder && FBorder->ExtendedDraw() &&
      !ControlStyle().Contains(csOverrideStylePaint))
    PaintNonClientBorder();
}

void TCustomDBAxisGridEh::WMNCCalcSize(TWMNCCalcSize& Message) {
  DispatchAs<TCustomGridEh>(Message);
  if (!Message.CalcSize_Params || FBorderWidth == 0) return;
  // After the inherited handling, rgrc[0] holds the client rectangle. Only edges that are switched
  // on take space: with all four and a width of 1, (0, 0, 200, 100) becomes (1, 1, 199, 99). The
  // edges must match those PaintNonClientBorder draws, or a strip would stay unpainted or a line
  // would fall on the client area.
  TRect& R = Message.CalcSize_Params->rgrc[0];
  const TEdgeBorders Edges = FBorder->EdgeBorders();
  if (Edges.Contains(ebLeft)) R.Left += FBorderWidth;
  if (Edges.Contains(ebTop)) R.Top += FBorderWidth;
  if (Edges.Contains(ebRight)) R.Right -= FBorderWidth;
  if (Edges.Contains(ebBottom)) R.Bottom -= FBorderWidth;
}

void TCustomDBAxisGridEh::WMNCPaint(TWMNCPaint& Message) {
  DispatchAs<TCustomGridEh>(Message);
  PaintNonClientBorder();
}

void TCustomDBAxisGridEh::PaintNonClientBorder() {
  if (FBorderWidth == 0 || !HandleAllocated()) return;
  // A window DC covers the frame as well as the client area and has its origin at the window's top
  // left corner. That is why the screen rectangle is used only for its width and height.
  HDC DC = GetWindowDC(Handle());
  const TScopeExit Release([this, DC] { ReleaseDC(Handle(), DC); });
  TRect WR;
  GetWindowRect(Handle(), &WR);
  const TRect R(0, 0, WR.Width(), WR.Height());
  const TEdgeBorders Edges = FBorder->EdgeBorders();
  // The default colour means a system edge: sunken, or flat through BF_MONO when Ctl3D is off. Any
  // other colour is drawn as plain lines further down.
  if (FBorder->Color() == clDefault) {
    UINT Flags = 0;
    if (Edges.Contains(ebLeft)) Flags |= BF_LEFT;
    if (Edges.Contains(ebTop)) Flags |= BF_TOP;
    if (Edges.Contains(ebRight)) Flags |= BF_RIGHT;
    if (Edges.Contains(ebBottom)) Flags |= BF_BOTTOM;
    if (!Ctl3D()) Flags |= BF_MONO;
    TRect Edge = R;
    DrawEdge(DC, &Edge, BDR_SUNKENOUTER, Flags);
    return;
  }
  TCanvas Canvas;
  Canvas.SetHandle(DC);
  // Declared after the canvas and therefore run before its destructor: the canvas lets go of the
  // DC first, and only then does Release hand it back.
  const TScopeExit Detach([&Canvas] { Canvas.SetHandle(nullptr); });
  Canvas.Pen()->SetColor(FBorder->Color());
  Canvas.Pen()->SetWidth(1);
  const auto Line = [&](TPoint A, TPoint B) {
    const std::array<TPoint, 2> Points{A, B};
    GridPolylineEh(this, &Canvas, Points, 1);
  };
  // Each line ends one pixel past the last one wanted, as GDI leaves out a line's end point. In a
  // window of 200 by 100, the bottom line runs from (199, 99) to (-1, 99) and so still covers x =
  // 0.
  if (Edges.Contains(ebLeft)) Line({R.Left, R.Bottom - 1}, {R.Left, R.Top - 1});
  if (Edges.Contains(ebTop)) Line({R.Left, R.Top}, {R.Right, R.Top});
  if (Edges.Contains(ebRight)) Line({R.Right - 1, R.Top}, {R.Right - 1, R.Bottom});
  if (Edges.Contains(ebBottom)) Line({R.Right - 1, R.Bottom - 1}, {R.Left - 1, R.Bottom - 1});
}

// Makes Windows send WM_NCCALCSIZE again although position, size and order stay the same, so
// changed edges take effect. The window is not recreated, so CreateParams does not run. Without a
// handle there is nothing to do.
void TCustomDBAxisGridEh::FrameChanged() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

// ---------------------------------------------------------------------------
// plain messages

void TCustomDBAxisGridEh::WMCancelMode(TMessage& Message) {
  DispatchAs<TCustomGridEh>(Message);
  if (FMouseDownInCellPlaceBox) {
    TInCellPlaceBoxEh* Box = FMouseDownInCellPlaceBox;
    // The field is cleared before the call, so anything that runs inside CancelMode no longer
    // finds a pressed box.
    FMouseDownInCellPlaceBox = nullptr;
    Box->CancelMode();
  }
}

// The buffered paint covers every pixel.
void TCustomDBAxisGridEh::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TCustomDBAxisGridEh::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DispatchAs<TCustomGridEh>(Message);
  // Esc cancels an edit; otherwise it belongs to the dialog's Cancel button.
  if (Message.CharCode == VK_ESCAPE && FDataLink && FDataLink->Active() && FDataLink->DataSet()->Modified())
    Message.Result = 1;
}

void TCustomDBAxisGridEh::CMSysColorChange(TMessage& Message) {
  DispatchAs<TCustomGridEh>(Message);
  // Cached button images were drawn in the old system colours and have to be made anew.
  ClearButtonsBitmapCacheEh();
}

void TCustomDBAxisGridEh::CMFontChanged(TMessage& Message) {
  DispatchAs<TCustomGridEh>(Message);
  // The layout bracket gathers the changes of all bars and titles, and the scope exit closes it
  // even on an exception.
  BeginLayout();
  const TScopeExit End([this] { EndLayout(); });
  for (Integer I = 0; I < FAxisBars->Count(); ++I) {
    TAxisBarEh* Bar = FAxisBars->AxisBar(I);
    Bar->refreshDefaultFont();
    Bar->Title()->RefreshDefaultFont();
  }
}

// Goes straight to the default handler, passing over any handling of this message in the base
// grid's map.
void TCustomDBAxisGridEh::CMHintShowPause(TMessage& Message) { DefaultHandler(Message); }

// ---------------------------------------------------------------------------
// scaling and colours

void TCustomDBAxisGridEh::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  if (M != D) {
    FAxisBars->BeginUpdate();
    const TScopeExit End([this] { FAxisBars->EndUpdate(); });
    for (Integer I = 0; I < FAxisBars->Count(); ++I) {
      TAxisBarEh* Bar = FAxisBars->AxisBar(I);
      // Only fonts a bar has assigned itself are scaled here; bars without one follow the default
      // font. MulDiv multiplies before dividing and rounds: a height of -12 going from 96 to 144
      // becomes -18.
      if (Bar->AssignedValues().Contains(cvFont)) Bar->Font()->SetHeight(MulDiv(Bar->Font()->Height(), M, D));
      if (Bar->AssignedValues().Contains(cvTitleFont))
        Bar->Title()->Font()->SetHeight(MulDiv(Bar->Title()->Font()->Height(), M, D));
    }
  }
  // Called even when M equals D, since the inherited method also receives IsDpiChange.
  TCustomGridEh::ChangeScale(M, D, IsDpiChange);
}

void TCustomDBAxisGridEh::PrepareInternalColors() {
  // The scratch bitmap is created on first use and kept for later calls.
  if (!FCurrentStyleCellBitmap) {
    FCurrentStyleCellBitmap = new TBitmap();
    FCurrentStyleCellBitmap->SetSize(16, 16);
  }
  const TGridSelectionDrawStyleEh Style = SelectionDrawParams()->GetActualSelectionStyle();
  if (StyleServices()->Enabled() && (Style == gsdsGridThemedEh || Style == gsdsListViewThemedEh)) {
    TThemedElementDetails Details;
    // GetThemedCellDetails also looks at the real focus, so in the list view style the sampled
    // colour can differ between a focused and an unfocused grid.
    GetThemedCellDetails(Details, Style, TGridDrawState{gdFocused, gdCurrent});
    TCanvas* C = FCurrentStyleCellBitmap->Canvas();
    const TRect R(0, 0, 15, 15);
    // The white ground gives transparent parts of the theme element a defined colour, instead of
    // what the previous call left in the bitmap.
    C->Brush()->SetColor(clWhite);
    C->FillRect(R);
    StyleServices()->DrawElement(C->Handle(), Details, R);
    // The middle of the 15 by 15 area is sampled, away from any frame the element draws along its
    // edges.
    FInternalCurrentStyleCellColor = C->Pixels(8, 8);
  } else {
    FInternalCurrentStyleCellColor = GetStyledSystemColorEh(GetSelectionColor());
  }
  FInternalCurrentStyleCellColorLuminance = ColorLuminanceEh(FInternalCurrentStyleCellColor);
  TCustomGridEh::PrepareInternalColors();
}

void TCustomDBAxisGridEh::GetThemedCellDetails(TThemedElementDetails& Details,
                                               TGridSelectionDrawStyleEh SelectionStyle, TGridDrawState State) {
  if (SelectionStyle == gsdsListViewThemedEh) {
    // The focused look needs both a selected or focused cell and the focus on the grid window
    // itself. A cell that is merely current gets the not-focused look even in a focused grid. If
    // no state applies, Details stays as the caller passed it.
    if ((State.Contains(gdSelected) || State.Contains(gdFocused)) && Focused())
      Details = StyleServices()->GetElementDetails(tlGroupHeaderCloseSelected);
    // The style engine has no not-focused group header: the list item's
    // not-focused selection stands in, as in the base grid's painting.
    else if (State.Contains(gdSelected) || State.Contains(gdFocused) || State.Contains(gdCurrent))
      Details = StyleServices()->GetElementDetails(tlListItemSelectedNotFocus);
  } else if (SelectionStyle == gsdsGridThemedEh) {
    // The state plays no part in this style: each cell asked about gets the selected look.
    Details = StyleServices()->GetElementDetails(tgCellSelected);
  }
}

// ---------------------------------------------------------------------------
// streaming

void TCustomDBAxisGridEh::DefineProperties(TFiler* Filer) {
  TCustomGridEh::DefineProperties(Filer);
  Filer->DefineProperty(GetBarsPropertyName(), TReaderProc(this, &TCustomDBAxisGridEh::readBars),
                        TWriterProc(this, &TCustomDBAxisGridEh::writeBars), barsStored(Filer));
  // No design information is kept: a stored one is read past.
  Filer->DefineProperty(QStringLiteral("DesignInfoCollection"),
                        TReaderProc(this, &TCustomDBAxisGridEh::skipDesignInfo), TWriterProc(), false);
}

bool TCustomDBAxisGridEh::barsStored(TFiler* Filer) {
  auto* Ancestor = dynamic_cast<TCustomDBAxisGridEh*>(Filer->Ancestor());
  // Without an ancestor, bars are written only once they have been customized.
  if (!Ancestor) return FAxisBars->State() == csCustomized;
  TComponent* AncestorRoot = nullptr;
  if (auto* Writer = dynamic_cast<TWriter*>(Filer)) AncestorRoot = Writer->RootAncestor();
  // In an inherited form only a difference from the ancestor is written, either in the state or in
  // the bars themselves. The two roots let references to components be compared relative to their
  // own forms.
  return FAxisBars->State() != Ancestor->AxisBars()->State() ||
         !CollectionsEqual(FAxisBars, Ancestor->AxisBars(), Filer->LookupRoot(), AncestorRoot);
}

void TCustomDBAxisGridEh::readBars(TReader* Reader) {
  // The stream replaces the bars already present rather than adding to them.
  FAxisBars->Clear();
  // Consumes the value marker in front of the collection; ReadCollection expects to start right
  // behind it.
  Reader->ReadValue();
  Reader->ReadCollection(FAxisBars);
}

void TCustomDBAxisGridEh::writeBars(TWriter* Writer) { Writer->WriteCollection(FAxisBars); }

// Skipping still has to consume the whole value, or the reader would take its content for the next
// property.
void TCustomDBAxisGridEh::skipDesignInfo(TReader* Reader) { Reader->SkipValue(); }

// ---------------------------------------------------------------------------
// timer

void TCustomDBAxisGridEh::StartGridTimer(Integer Interval) {
  // A repeated start with the same interval leaves the running timer undisturbed. With another
  // interval the old timer is stopped first: after 100, a call with 50 ends the first timer and
  // starts a new one.
  if (FTimerActive && FTimerInterval == Interval) return;
  if (FTimerActive) SetGridTimer(false, 0);
  SetGridTimer(true, Cardinal(Interval));
  FTimerInterval = Interval;
  FTimerActive = true;
}

void TCustomDBAxisGridEh::StopGridTimer() {
  // Stopping twice is harmless. The interval goes back to -1, to mark that no timer is running.
  if (!FTimerActive) return;
  SetGridTimer(false, 0);
  FTimerActive = false;
  FTimerInterval = -1;
}
