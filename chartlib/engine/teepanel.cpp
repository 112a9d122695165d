/*
 * Runs the chart panel's life around a replaceable drawing canvas: it picks the canvas, lays out
 * the chart rectangle, draws, and passes mouse and view events to listeners. Paint copies the
 * canvas's buffer when it can and otherwise calls Draw, which opens the canvas, computes
 * ChartRect, lets InternalDraw fill the picture and shows it. Property changes end in Invalidate,
 * which marks both canvas and window unless FAutoRepaint is off. The canvas can be swapped at run
 * time, so its settings are carried over on each swap. Listeners may free the panel, which is why
 * event code watches FAlive.
 */
#include "chartlib/engine/teepanel.h"

#include "chartlib/canvas/canvasunit.h"
#include "chartlib/canvas/teecanvas3d.h"
#include "chartlib/canvas/teefilter.h"
#include "chartlib/canvas/teefont.h"
#include "chartlib/canvas/teehtml.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/engine/exceptionform.h"
#include "chartlib/engine/panelunit.h"
#include "platform/os/registry.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/regions.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/window.h"

#include <cmath>
#include <utility>

// ---------------------------------------------------------------------------
// zoom and panning state

void TZoomPanning::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TZoomPanning*>(Source)) {
    FActive = S->FActive;
    X0 = S->X0;
    Y0 = S->Y0;
    X1 = S->X1;
    Y1 = S->Y1;
    return;
  }
  TPersistent::Assign(Source);
}

void TZoomPanning::Activate(Integer X, Integer Y) {
  X0 = X1 = X;
  Y0 = Y1 = Y;
  FActive = true;
}

// Puts the corners in order after a drag in any direction: a drag from X 90 to X 20 leaves X0 = 20
// and X1 = 90. FActive is not touched.
void TZoomPanning::Check() {
  if (X0 > X1) std::swap(X0, X1);
  if (Y0 > Y1) std::swap(Y0, Y1);
}

void TTeePanning::Assign(TPersistent* Source) {
  // No return after the copy: the base then copies the active flag and the corners, and a source
  // that is a plain TZoomPanning still gives those.
  if (auto* S = dynamic_cast<TTeePanning*>(Source)) {
    FInsideBounds = S->FInsideBounds;
    FMouseWheel = S->FMouseWheel;
  }
  TZoomPanning::Assign(Source);
}

// ---------------------------------------------------------------------------
// TCustomPanelNoCaption

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* AOwner) : TCustomPanel(AOwner) {
  TControlStyle Style = ControlStyle();
  Style.Exclude(csSetCaption);
  Style.Exclude(csParentBackground);
  SetControlStyle(Style);
}

// ---------------------------------------------------------------------------
// construction

const TMessageMap& TCustomTeePanel::MessageMap() {
  static const TMessageMap Map(TCustomPanelNoCaption::MessageMap(), {
      {gdi::WM_ERASEBKGND, &TCustomTeePanel::WMEraseBkgnd},
      {gdi::WM_GETDLGCODE, &TCustomTeePanel::WMGetDlgCode},
      {CM_MOUSELEAVE, &TCustomTeePanel::CMMouseLeave},
      {CM_SYSCOLORCHANGE, &TCustomTeePanel::CMSysColorChange},
  });
  return Map;
}

TCustomTeePanel::TCustomTeePanel(TComponent* AOwner) : TCustomPanelNoCaption(AOwner) {
  SetTabStop(true);
  SetBounds(Left(), Top(), 400, 250);
  // Must come before InitDefaultCanvas, which hands FControlCanvas to the new canvas as its
  // reference canvas.
  FControlCanvas = TCustomControl::Canvas();
  InitDefaultCanvas();
  FView3DOptions = new TView3DOptions(this);
  FView3DOptions->FOnInvalidate = [this](TObject*) { Invalidate(); };
  PrintMargins = TRect{15, 15, 15, 15};
  FOriginalCursor = Cursor();
  FPanning = new TTeePanning();
  const TNotifyEvent Changed(this, &TCustomTeePanel::CanvasChanged);
  FShadow = new TTeeShadow(Changed);
  FEmboss = new TTeeEmboss(Changed);
  FBorder = new TTeeHiddenPen(Changed);
  // A panel on a form being designed paints every pixel itself; letting
  // the platform erase first would only flicker.
  if (TeeEraseBackground() && ComponentState().Contains(csDesigning)) SetTeeEraseBackground(false);
}

void TCustomTeePanel::BeforeDestruction() {
  // Expires the weak pointers held by event methods further up the stack before teardown starts,
  // so that they return without touching the panel.
  FAlive.reset();
  TCustomPanelNoCaption::BeforeDestruction();
}

TCustomTeePanel::~TCustomTeePanel() {
  // An embedded canvas belongs to someone else and is left alone. Both replaceCanvas and
  // SetInternalCanvas clear the flag, since what they install is owned here.
  if (!IsEmbedded) delete InternalCanvas;
  FGlobalFont.reset();
  FGlobalPicture.reset();
  delete FBorder;
  delete FEmboss;
  delete FShadow;
  delete FView3DOptions;
  delete FPanning;
  IEventListeners.clear();
  Theme.reset();
}

// ---------------------------------------------------------------------------
// canvas choice

void TCustomTeePanel::InitDefaultCanvas() {
  // With no default name, or while loading, the name stays empty and RecreateCanvas builds a
  // TTeeCanvas3D. Loaded repeats the choice once the stored name has been read.
  if (TeeDefaultCanvasName.isEmpty() || ComponentState().Contains(csLoading))
    IDefaultCanvas.clear();
  else
    IDefaultCanvas = TeeReadStringOption(QStringLiteral("DefaultCanvas"), TeeDefaultCanvasName);
  RecreateCanvas();
  // A panel made in code while GDI+ cannot start would keep a canvas that
  // cannot draw.
  if (!Canvas3DMeta(InternalCanvas->ClassType())->IsAvailable()) replaceCanvas(Canvas3DMeta(TTeeCanvas3D::StaticClass()));
}

void TCustomTeePanel::RecreateCanvas() {
  TCanvas3DClass C = IDefaultCanvas.isEmpty() ? nullptr : TeeFindCanvasClass(IDefaultCanvas);
  // An empty or unknown name falls back to the GDI canvas. When the class already matches, the
  // current canvas stays, with all its settings.
  if (!C) C = Canvas3DMeta(TTeeCanvas3D::StaticClass());
  if (InternalCanvas && InternalCanvas->ClassType() == C) return;
  // The stored BufferedDisplay and Monochrome were read into the canvas
  // built while loading; the new one keeps them.
  replaceCanvas(C);
}

// Builds a canvas of class C and moves the settings over. The old canvas is the source of both
// copies, so it is deleted only after them. IDefaultCanvas is left as it is, unlike in
// SetInternalCanvas, so a fallback to GDI does not change the name that gets stored.
void TCustomTeePanel::replaceCanvas(TCanvas3DClass C) {
  TCanvas3D* New = C->CreateCanvas();
  New->SetReferenceCanvas(FControlCanvas);
  if (InternalCanvas) {
    New->Assign(InternalCanvas);
    New->SetUseBuffer(InternalCanvas->UseBuffer());
    if (!IsEmbedded) delete InternalCanvas;
  }
  InternalCanvas = New;
  IsEmbedded = false;
}

// Takes ownership of NewCanvas; nil is ignored. Buffer mode is not set here, so a caller that
// wants to keep it copies it beforehand, as Loaded does.
void TCustomTeePanel::SetInternalCanvas(TCanvas3D* NewCanvas) {
  if (!NewCanvas) return;
  NewCanvas->SetReferenceCanvas(FControlCanvas);
  if (InternalCanvas) {
    // Assign may fire change events that would invalidate through a half-replaced canvas.
    // Repainting is held back until the swap is over, and the former setting returns at the end of
    // this block, before the single Invalidate below.
    const bool Old = FAutoRepaint;
    FAutoRepaint = false;
    const TScopeExit Restore([this, Old] { FAutoRepaint = Old; });
    NewCanvas->Assign(InternalCanvas);
    if (!IsEmbedded) delete InternalCanvas;
  }
  InternalCanvas = NewCanvas;
  IsEmbedded = false;
  // Records the class as the panel's choice, so DefaultCanvas is stored with it and RecreateCanvas
  // finds the same class.
  IDefaultCanvas = NewCanvas->ClassName();
  if (FAutoRepaint) Invalidate();
}

void TCustomTeePanel::Loaded() {
  TCustomPanelNoCaption::Loaded();
  if (!IDefaultCanvas.isEmpty()) RecreateCanvas();
  // The stored class may be one that cannot run on this machine; GDI then takes its place so that
  // the panel can still draw.
  if (!InternalCanvas || !Canvas3DMeta(InternalCanvas->ClassType())->IsAvailable()) {
    auto* GDI = new TTeeCanvas3D();
    if (InternalCanvas) GDI->SetUseBuffer(InternalCanvas->UseBuffer());  // kept as RecreateCanvas keeps it
    SetInternalCanvas(GDI);
  }
  FOriginalCursor = Cursor();
  if (FBorderRound > 0) ApplyBorderRound();
  // The loaded size becomes the reference size. Draw fills in either dimension that is still 0,
  // for panels that were never loaded.
  InitialSize = TPoint{Width(), Height()};
}

void TCustomTeePanel::ReadState(TReader* Reader) {
  // Each property read would otherwise ask for a repaint. The scope exit turns repainting on again
  // and asks once, also when reading throws.
  FAutoRepaint = false;
  const TScopeExit Done([this] {
    FAutoRepaint = true;
    Invalidate();
  });
  TCustomPanelNoCaption::ReadState(Reader);
}

// ---------------------------------------------------------------------------
// drawing

TColor TCustomTeePanel::GetBackColor() { return ActualColor(Color()); }

void TCustomTeePanel::InternalDraw(const TRect&) {}

void TCustomTeePanel::CanvasChanged(TObject*) { Invalidate(); }

TRect TCustomTeePanel::GetRectangle() {
  // A panel without a window has no client area to ask for, so its own size at origin 0,0 stands
  // in.
  if (Parent() || ParentWindow()) return ClientRect();
  return TRect{0, 0, Width(), Height()};
}

void TCustomTeePanel::DrawPanelBevels(TRect&) {}

void TCustomTeePanel::Draw() {
  Draw(FControlCanvas, Parent() || ParentWindow() ? ClientRect() : GetRectangle());
}

void TCustomTeePanel::Draw(TCanvas* UserCanvas, const TRect& UserRect) {
  try {
    // CalcChartRect overwrites ChartRect in every draw. A custom rectangle is therefore cached on
    // the first draw after it was set and put back below, which also keeps the clamping in
    // ReCalcWidthHeight from altering it draw after draw.
    if (FCustomChartRect && ICachedChartRect.IsEmpty()) ICachedChartRect = ChartRect;
    if (InitialSize.X == 0) InitialSize.X = Width();
    if (InitialSize.Y == 0) InitialSize.Y = Height();
    FChartBounds = InternalCanvas->InitWindow(UserCanvas, FView3DOptions, ActualColor(Color()), FView3D, UserRect);
    CalcChartRect();
    if (FCustomChartRect) {
      ChartRect = ICachedChartRect;
      // The custom rectangle is kept relative to the panel; on paper the chart may start
      // elsewhere, so it moves with the chart's bounds.
      if (FPrinting) OffsetRect(ChartRect, FChartBounds.Left, FChartBounds.Top);
    }
    ReCalcWidthHeight();
    InternalDraw(FChartBounds);
    // Filters work on finished pixels, so they run after InternalDraw and before ShowImage, and
    // only where a GDI canvas has a back buffer.
    if (FGlobalPicture && FGlobalPicture->HasFilters() && FGlobalPicture->Filters()->Count() > 0)
      if (auto* GDI = dynamic_cast<TTeeCanvas3D*>(InternalCanvas); GDI && GDI->BackBuffer())
        FGlobalPicture->Filters()->ApplyTo(GDI->BackBuffer());
    if (!DontShowImage) InternalCanvas->ShowImage(UserCanvas, FControlCanvas, UserRect);
  } catch (const Exception& E) {
    // At design time the report is sent once per panel, since a failing chart would fail again on
    // every repaint. The exception still goes on to the caller each time.
    if (ComponentState().Contains(csDesigning) && !IExceptionDisplayed) {
      IExceptionDisplayed = true;
      TTeeExceptionForm::Send(QStringLiteral("DRAW"), E);
    }
    throw;
  }
}

void TCustomTeePanel::Paint() {
  if (FPrinting) return;
  // Whatever the drawing does to the reference canvas, the control's own one is back afterwards,
  // also after an exception.
  const TScopeExit Back([this] { InternalCanvas->SetReferenceCanvas(FControlCanvas); });
  if (!InternalCanvas->ReDrawBitmap()) Draw();
}

void TCustomTeePanel::Invalidate() {
  // With FAutoRepaint off the request is dropped, not queued, so whoever turns it on again must
  // call Invalidate. The canvas is marked along with the window, or Paint could copy an outdated
  // buffer.
  if (!FAutoRepaint) return;
  if (InternalCanvas) InternalCanvas->Invalidate();
  TCustomPanelNoCaption::Invalidate();
}

// Clipping is refused for a 3D view on a canvas with full rotation. On screen it is otherwise
// allowed; printing and metafiles each depend on their own global switch, and either switch is
// enough when both apply.
bool TCustomTeePanel::CanClip() {
  if (InternalCanvas->SupportsFullRotation() && FView3D) return false;
  if (!FPrinting && !InternalCanvas->Metafiling()) return true;
  if (FPrinting && TeeClipOnPrint) return true;
  return InternalCanvas->Metafiling() && TeeClipOnMetafile;
}

// Shrinks the chart bounds by the border and margins, then by shadow and emboss. Percent margins
// use integer division: in bounds of 400 by 250 at 0,0 with a border of 2, margins of 3 percent
// give Left = 2 + 12 = 14 and Top = 2 + 7 = 9.
void TCustomTeePanel::CalcChartRect() {
  const Integer W = FChartBounds.Width();
  const Integer H = FChartBounds.Height();
  const Integer B = TotalBorderWidth();
  auto Pixels = [this](Integer Value, Integer Size) { return FMarginUnits == muPixels ? Value : Value * Size / 100; };
  ChartRect = TRect{FChartBounds.Left + B + Pixels(FMargins.Left, W), FChartBounds.Top + B + Pixels(FMargins.Top, H),
                    FChartBounds.Right - B - Pixels(FMargins.Right, W),
                    FChartBounds.Bottom - B - Pixels(FMargins.Bottom, H)};
  // The shadow takes room on the side it falls on. A size of 4 moves Right from 390 to 386; a size
  // of -4 moves Left from 10 to 14, as subtracting a negative adds.
  if (FShadow->Visible()) {
    const Integer HS = FShadow->HorizSize();
    const Integer VS = FShadow->VertSize();
    (HS > 0 ? ChartRect.Right : ChartRect.Left) -= HS;
    (VS > 0 ? ChartRect.Bottom : ChartRect.Top) -= VS;
  }
  // Emboss takes room on the sides opposite to the shadow's: 4 moves Left inwards by 4, and -4
  // moves Right inwards by 4.
  if (FEmboss->Visible()) {
    const Integer HS = FEmboss->HorizSize();
    const Integer VS = FEmboss->VertSize();
    (HS > 0 ? ChartRect.Left : ChartRect.Right) += HS;
    (VS > 0 ? ChartRect.Top : ChartRect.Bottom) += VS;
  }
}

// Large margins can push the edges past each other. Such a rectangle becomes one pixel wide or
// high: Left 50 and Right 40 give Right 51 and a width of 1. Centre and size are derived last,
// from the corrected edges.
void TCustomTeePanel::ReCalcWidthHeight() {
  ChartRect.Left = std::max(ChartRect.Left, FChartBounds.Left);
  ChartRect.Top = std::max(ChartRect.Top, FChartBounds.Top);
  if (ChartRect.Right < ChartRect.Left) ChartRect.Right = ChartRect.Left + 1;
  if (ChartRect.Bottom < ChartRect.Top) ChartRect.Bottom = ChartRect.Top + 1;
  FChartWidth = ChartRect.Right - ChartRect.Left;
  FChartHeight = ChartRect.Bottom - ChartRect.Top;
  FChartXCenter = (ChartRect.Left + ChartRect.Right) / 2;
  FChartYCenter = (ChartRect.Top + ChartRect.Bottom) / 2;
}

void TCustomTeePanel::SetChartRect(const TRect& R) {
  // Clears the cached rectangle, so the next Draw caches R and not the former custom rectangle.
  SetCustomChartRect(true);
  ChartRect = R;
  Invalidate();
}

void TCustomTeePanel::SetCustomChartRect(bool Value) {
  // Turning this on without SetChartRect freezes the rectangle ChartRect holds at that moment,
  // because the next Draw caches it. Nothing is repainted here.
  FCustomChartRect = Value;
  ICachedChartRect = TRect();
}

Integer TCustomTeePanel::TotalBorderWidth() {
  Integer Result = BorderWidth();
  if (BevelInner() != bvNone) Result += BevelWidth();
  if (BevelOuter() != bvNone) Result += BevelWidth();
  if (FBorder->Visible()) Result += FBorder->Width();
  return Result;
}

TColor TCustomTeePanel::ActualColor(TColor AColor) { return TTeeCanvas::SystemColor(AColor); }

bool TCustomTeePanel::IsScreenHighColor() {
  if (InternalCanvas->SupportsFullRotation()) return true;
  const gdi::HDC DC = InternalCanvas->Handle();
  // Bits per pixel times colour planes: 15 and more count as high colour, 8 does not.
  return gdi::GetDeviceCaps(DC, gdi::BITSPIXEL) * gdi::GetDeviceCaps(DC, gdi::PLANES) > 14;
}

// ---------------------------------------------------------------------------
// attributes

void TCustomTeePanel::SetBrushCanvas(TColor AColor, TTeeBrush* ABrush, TColor ABackColor) {
  // A pattern in the colour of its background would not show, so it is drawn in white on black and
  // in black on any other colour.
  if (ABrush->Style() != bsSolid && AColor == ABackColor) AColor = ABackColor == clBlack ? clWhite : clBlack;
  InternalCanvas->AssignBrush(ABrush, AColor, ABackColor);
}

void TCustomTeePanel::AssignFontToCanvas(TTeeFont* AFont) {
  InternalCanvas->AssignFont(AFont->DefaultFont() ? DefaultFont() : AFont);
}

void TCustomTeePanel::PrepareFont3D(TTeeFont* AFont) {
  if (!FView3D) {
    AssignFontToCanvas(AFont);
    return;
  }
  InternalCanvas->AssignFont3D(AFont->DefaultFont() ? DefaultFont() : AFont);
}

// A theme's font comes first. Without a theme the panel's own font is made on first use and
// repaints the panel when it changes; SetDefaultFont with nil drops it, and the next call here
// makes a fresh one.
TTeeFont* TCustomTeePanel::DefaultFont() {
  if (Theme) return Theme->DefaultFont();
  if (!FGlobalFont) FGlobalFont = std::make_unique<TTeeFont>(TNotifyEvent(this, &TCustomTeePanel::CanvasChanged));
  return FGlobalFont.get();
}

void TCustomTeePanel::SetDefaultFont(TTeeFont* Value) {
  if (!Value)
    FGlobalFont.reset();
  else
    DefaultFont()->Assign(Value);
}

// The setters of this group store and repaint only on a real change, so assigning the same value
// again costs no redraw.
void TCustomTeePanel::SetBooleanProperty(bool& Variable, bool Value) {
  if (Variable == Value) return;
  Variable = Value;
  Invalidate();
}

void TCustomTeePanel::SetIntegerProperty(Integer& Variable, Integer Value) {
  if (Variable == Value) return;
  Variable = Value;
  Invalidate();
}

void TCustomTeePanel::SetColorProperty(TColor& Variable, TColor Value) {
  if (Variable == Value) return;
  Variable = Value;
  Invalidate();
}

void TCustomTeePanel::SetDoubleProperty(double& Variable, double Value) {
  if (Variable == Value && !std::isnan(Value)) return;  // NaN never equals itself anyway
  Variable = Value;
  Invalidate();
}

void TCustomTeePanel::SetStringProperty(String& Variable, const String& Value) {
  if (Variable == Value) return;
  Variable = Value;
  Invalidate();
}

void TCustomTeePanel::SetBorder(TTeeHiddenPen* Value) { FBorder->Assign(Value); }
void TCustomTeePanel::SetEmboss(TTeeEmboss* Value) { FEmboss->Assign(Value); }
void TCustomTeePanel::SetShadow(TTeeShadow* Value) { FShadow->Assign(Value); }
void TCustomTeePanel::SetPanning(TTeePanning* Value) { FPanning->Assign(Value); }
void TCustomTeePanel::SetView3DOptions(TView3DOptions* Value) { FView3DOptions->Assign(Value); }

// The panel takes ownership of Value and deletes the former picture.
void TCustomTeePanel::SetGlobalPicture(TTeePicture* Value) { FGlobalPicture.reset(Value); }

void TCustomTeePanel::SetBorderRound(Integer Value) {
  if (FBorderRound == Value) return;
  FBorderRound = Value;
  // While loading, the size and the window may not be final yet; Loaded applies the rounding
  // instead.
  if (!ComponentState().Contains(csLoading)) ApplyBorderRound();
}

TBorderStyle TCustomTeePanel::BorderStyle() const { return FBorder->Visible() ? bsSingle : bsNone; }

// No border style is stored: the border pen's visibility is the state, and BorderStyle reads it
// back from there.
void TCustomTeePanel::SetBorderStyle(TBorderStyle Value) { FBorder->SetVisible(Value == bsSingle); }

bool TCustomTeePanel::BufferedDisplay() const { return InternalCanvas->UseBuffer(); }
void TCustomTeePanel::SetBufferedDisplay(bool Value) { InternalCanvas->SetUseBuffer(Value); }
bool TCustomTeePanel::Monochrome() const { return InternalCanvas->Monochrome(); }
void TCustomTeePanel::SetMonochrome(bool Value) { InternalCanvas->SetMonochrome(Value); }

Integer TCustomTeePanel::Margin(Integer Index) const {
  switch (Index) {
    case 0: return FMargins.Left;
    case 1: return FMargins.Top;
    case 2: return FMargins.Right;
    default: return FMargins.Bottom;
  }
}

void TCustomTeePanel::SetMargin(Integer Index, Integer Value) {
  Integer* Fields[] = {&FMargins.Left, &FMargins.Top, &FMargins.Right, &FMargins.Bottom};
  // Indexes run left, top, right, bottom from 0 to 3. The clamp keeps the array access in range,
  // so 7 sets the bottom margin, the same one Margin(7) returns.
  SetIntegerProperty(*Fields[std::clamp(Index, 0, 3)], Value);
}

void TCustomTeePanel::SetMarginUnits(TTeeUnits Value) {
  if (FMarginUnits == Value) return;
  FMarginUnits = Value;
  Invalidate();
}

void TCustomTeePanel::SetView3D(bool Value) {
  if (FView3D == Value) return;
  SetBooleanProperty(FView3D, Value);
  // Sent after the flag has changed, so listeners already see the new view mode.
  BroadcastEventClass(TTeeView3DEvent::StaticClass());
}

// ---------------------------------------------------------------------------
// text measurement

namespace {

// The widest line and the lines' total height of S; Heights false leaves
// the plain lines' height unmeasured, for callers that want the width only
// (the axes measure every point label).
TSize measureLines(TTeeCanvas* Canvas, const String& S, TTextFormat TextFormat, Integer& NumLines, bool Heights) {
  TSize Result{0, 0};
  NumLines = 0;
  if (S.isEmpty()) return Result;
  // Stays -1 when Heights is false, which makes the total height meaningless; MultiLineTextWidth
  // reads only cx. HTML lines are measured one by one, as their heights can differ.
  Integer LineHeight = -1;  // measured once per call
  auto Add = [&](const String& Line) {
    Integer W = 0, H = 0;
    if (TextFormat == ttfHtml) {
      const TSize Size = TeeHtmlTextExtent(Canvas, Line);
      W = Size.cx;
      H = Size.cy;
    } else {
      W = Canvas->TextWidth(Line);
      if (Heights && LineHeight < 0) LineHeight = Canvas->TextHeight(QStringLiteral("W"));
      H = LineHeight;
    }
    Result.cx = std::max(Result.cx, W);
    Result.cy += H;
    ++NumLines;
  };
  qsizetype Start = 0;
  for (;;) {
    const qsizetype Break = S.indexOf(QChar(TeeTextLineBreak), Start);
    if (Break < 0) break;
    Add(S.mid(Start, Break - Start));
    Start = Break + 1;
    // A line feed right after the break belongs to it and starts no line of its own. Text that
    // ends in a break gets no empty last line, while two breaks in a row do count the empty line
    // between them.
    if (Start < S.size() && S[Start] == u'\n') ++Start;
  }
  if (Start < S.size()) Add(S.mid(Start));
  return Result;
}

}  // namespace

TSize TCustomTeePanel::MultiLineTextSize(const String& S, TTextFormat TextFormat, Integer& NumLines) {
  return measureLines(InternalCanvas, S, TextFormat, NumLines, true);
}

Integer TCustomTeePanel::MultiLineTextWidth(const String& S, Integer& NumLines, TTextFormat TextFormat) {
  return measureLines(InternalCanvas, S, TextFormat, NumLines, false).cx;
}

// Counts as measureLines splits, except that empty text is one line here. "a\r\nb" gives 2 and
// "a\r" gives 1.
Integer TCustomTeePanel::CountTextLines(const String& S) {
  Integer Count = 0;
  qsizetype Start = 0;
  for (qsizetype Break = S.indexOf(u'\r'); Break >= 0; Break = S.indexOf(u'\r', Start)) {
    ++Count;
    Start = Break + 1;
    if (Start < S.size() && S[Start] == u'\n') ++Start;
  }
  if (Count == 0) return 1;
  return Start < S.size() ? Count + 1 : Count;
}

// ---------------------------------------------------------------------------
// mouse and listeners

TPoint TCustomTeePanel::GetCursorPos() {
  if (Parent() || ParentWindow()) {
    gdi::POINT P{};
    gdi::GetCursorPos(P);
    return ScreenToClient(P);
  }
  // A panel without a window cannot convert screen positions; one owned by another panel uses the
  // owner's position, and any other reports 0,0.
  if (auto* OwnerPanel = dynamic_cast<TCustomTeePanel*>(Owner())) return OwnerPanel->GetCursorPos();
  return TPoint{0, 0};
}

// Hands Event to the listeners in list order and returns it, so the caller can read what they left
// in it. A panel being destroyed delivers nothing.
TTeeEvent* TCustomTeePanel::BroadcastTeeEvent(TTeeEvent* Event) {
  if (ComponentState().Contains(csDestroying)) return Event;
  Event->Sender = this;
  // A local copy, because FAlive itself is gone once a listener has freed the panel. The test must
  // come before CancelMouse or the list is read again.
  const std::weak_ptr<bool> Alive = FAlive;
  const bool IsMouse = dynamic_cast<TTeeMouseEvent*>(Event) != nullptr;
  // Goes by index and reads the size anew each time, since a listener may add to the list during
  // the call and invalidate iterators.
  for (size_t I = 0; I < IEventListeners.size(); ++I) {
    IEventListeners[I]->TeeEvent(Event);
    if (Alive.expired()) break;  // a listener freed the panel
    if (IsMouse && CancelMouse) break;
  }
  return Event;
}

void TCustomTeePanel::BroadcastEventClass(TTeeEventClass EventClass) {
  if (IEventListeners.empty()) return;
  // The event lives only for this broadcast, so a listener must not keep the pointer.
  std::unique_ptr<TTeeEvent> Event(static_cast<TTeeEvent*>(EventClass->Create()));
  BroadcastTeeEvent(Event.get());
}

void TCustomTeePanel::BroadcastMouseEvent(TTeeMouseEventKind Kind, TMouseButton Button, TShiftState Shift, Integer X,
                                          Integer Y) {
  if (IEventListeners.empty()) return;
  TTeeMouseEvent Event;
  Event.Event = Kind;
  Event.Button = Button;
  Event.Shift = Shift;
  Event.X = X;
  Event.Y = Y;
  BroadcastTeeEvent(&Event);
}

void TCustomTeePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Cleared for each new mouse message, so a cancel from an earlier one has no effect. The
  // inherited call runs the user's handler, which may set it again or free the panel; hence the
  // test of Alive after each step that runs outside code.
  CancelMouse = false;
  const std::weak_ptr<bool> Alive = FAlive;
  TCustomPanelNoCaption::MouseDown(Button, Shift, X, Y);
  if (Alive.expired()) return;
  if (!CancelMouse) BroadcastMouseEvent(meDown, Button, Shift, X, Y);
  if (Alive.expired()) return;
  // The focus is taken only from elsewhere: when the parent itself has it, it stays there.
  if (CanFocus() && TabStop() && !Focused() && Parent() && !Parent()->Focused()) SetFocus();
}

void TCustomTeePanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  CancelMouse = false;
  const std::weak_ptr<bool> Alive = FAlive;
  TCustomPanelNoCaption::MouseUp(Button, Shift, X, Y);
  if (!Alive.expired()) BroadcastMouseEvent(meUp, Button, Shift, X, Y);
}

void TCustomTeePanel::MouseMove(TShiftState Shift, int X, int Y) {
  CancelMouse = false;
  const std::weak_ptr<bool> Alive = FAlive;
  TCustomPanelNoCaption::MouseMove(Shift, X, Y);
  // Moves are frequent, so nothing is built without listeners, and none are told at design time. A
  // move has no button; mbLeft only fills the parameter.
  if (!Alive.expired() && !IEventListeners.empty() && !ComponentState().Contains(csDesigning))
    BroadcastMouseEvent(meMove, mbLeft, Shift, X, Y);
}

void TCustomTeePanel::DblClick() {
  CancelMouse = false;
  TCustomPanelNoCaption::DblClick();
  // Abort leaves by an exception, so the code that called DblClick does not carry on with a
  // cancelled double click.
  if (CancelMouse) Abort();
}

void TCustomTeePanel::CMMouseLeave(TMessage& Message) {
  SetCursor(FOriginalCursor);
  if (FPanning->InsideBounds()) FPanning->SetActive(false);
  const std::weak_ptr<bool> Alive = FAlive;
  BroadcastEventClass(TMouseLeaveEvent::StaticClass());
  // The message goes on to the base class last, and only if no listener freed the panel.
  if (!Alive.expired()) DispatchAs<TCustomPanelNoCaption>(Message);
}

// ---------------------------------------------------------------------------
// window

void TCustomTeePanel::ApplyBorderRound() {
  // Setting a window region can cause further size messages, which reach this method again through
  // Resize; IRounding stops that loop. Without a window handle there is nothing to shape.
  if (IRounding || !HandleAllocated()) return;
  IRounding = true;
  const TScopeExit Done([this] { IRounding = false; });
  gdi::HRGN Region = FBorderRound > 0 ? gdi::CreateRoundRectRgn(0, 0, Width(), Height(), FBorderRound, FBorderRound)
                                      : nullptr;
  // A null region gives the window its plain rectangle back. Windows owns the region after this
  // call, so it must not be deleted here.
  gdi::SetWindowRgn(Handle(), Region, true);
}

void TCustomTeePanel::Resize() {
  if (!ComponentState().Contains(csLoading) && FBorderRound > 0) ApplyBorderRound();
  TCustomPanelNoCaption::Resize();
  // the buffer holds the picture at the old size: the window's repaint
  // after the resize must draw anew, not copy it
  Invalidate();
}

void TCustomTeePanel::CreateParams(TCreateParams& Params) {
  TCustomPanelNoCaption::CreateParams(Params);
  // A private device context keeps its settings between paints. A panel without colour becomes
  // transparent, so that what lies below it is painted first.
  Params.ClassStyle |= gdi::CS_OWNDC;
  if (Color() == clNone) Params.ExStyle |= gdi::WS_EX_TRANSPARENT;
  // The canvas gives up its view options while the window is made anew; the next Draw passes them
  // again through InitWindow.
  if (InternalCanvas) InternalCanvas->SetView3DOptions(nullptr);
}

void TCustomTeePanel::WndProc(TMessage& Message) {
  // keyboard-cue changes must never repaint the chart
  if (Message.Msg == gdi::WM_UPDATEUISTATE) Message.Msg = 0;
  TCustomPanelNoCaption::WndProc(Message);
}

void TCustomTeePanel::WMGetDlgCode(TMessage& Message) {
  DefaultHandler(Message);
  // Without this flag a dialog uses the arrow keys to move between controls and the chart does not
  // receive them.
  Message.Result |= gdi::DLGC_WANTARROWS;
}

void TCustomTeePanel::WMEraseBkgnd(TMessage& Message) {
  if (TeeEraseBackground())
    DispatchAs<TCustomPanelNoCaption>(Message);
  else
    Message.Result = 1;  // the chart paints every pixel
}

void TCustomTeePanel::CMSysColorChange(TMessage& Message) {
  DispatchAs<TCustomPanelNoCaption>(Message);
  Invalidate();
}

// Multiplies the zoom percentages by M / D: 100 at a change from 96 to 144 becomes 150. Canvas and
// options both get the value, so they stay equal. A DPI change during loading scales check boxes
// and automatic pens but not text; after loading, any M other than D scales all three.
void TCustomTeePanel::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  TCustomPanelNoCaption::ChangeScale(M, D, IsDpiChange);
  const bool Loading = ComponentState().Contains(csLoading);
  const bool Scaling = !Loading && M != D;
  if (!(IsDpiChange && Loading) && !Scaling) return;
  const Integer CheckBoxZoom = MulDiv(FView3DOptions->CheckBoxZoom(), M, D);
  InternalCanvas->SetCheckBoxZoom(CheckBoxZoom);
  FView3DOptions->SetCheckBoxZoom(CheckBoxZoom);
  if (FView3DOptions->ZoomPen() == zpAuto) {
    const Integer PenZoom = MulDiv(FView3DOptions->PenZoom(), M, D);
    InternalCanvas->SetPenZoom(PenZoom);
    FView3DOptions->SetPenZoom(PenZoom);
  }
  if (Scaling && FView3DOptions->ZoomText() == ztAuto) {
    const Integer FontZoom = MulDiv(FView3DOptions->FontZoom(), M, D);
    InternalCanvas->SetFontZoom(FontZoom);
    FView3DOptions->SetFontZoom(FontZoom);
  }
}

// ---------------------------------------------------------------------------
// streaming and copying

void TCustomTeePanel::DefineProperties(TFiler* Filer) {
  TCustomPanelNoCaption::DefineProperties(Filer);
  // Read but never written: an incoming value only sets the border pen's visibility.
  Filer->DefineProperty(QStringLiteral("BorderStyle"), TReaderProc(this, &TCustomTeePanel::readBorderStyle),
                        TWriterProc(), false);
  // In an inherited form the canvas name is written only when it differs from the ancestor's;
  // without an ancestor it is written each time.
  auto* Ancestor = dynamic_cast<TCustomTeePanel*>(Filer->Ancestor());
  Filer->DefineProperty(QStringLiteral("DefaultCanvas"), TReaderProc(this, &TCustomTeePanel::readDefaultCanvas),
                        TWriterProc(this, &TCustomTeePanel::writeDefaultCanvas),
                        !Ancestor || Ancestor->IDefaultCanvas != IDefaultCanvas);
}

void TCustomTeePanel::readBorderStyle(TReader* Reader) {
  FBorder->SetVisible(Reader->ReadIdent() == QStringLiteral("bsSingle"));
}

void TCustomTeePanel::readDefaultCanvas(TReader* Reader) { IDefaultCanvas = Reader->ReadString(); }

void TCustomTeePanel::writeDefaultCanvas(TWriter* Writer) { Writer->WriteString(IDefaultCanvas); }

// Copies the look and print settings, not the canvas class: buffering and monochrome go into
// whichever canvas this panel has. Margins, print fields and FView3D are set directly, so the 3D
// change is not broadcast to listeners.
void TCustomTeePanel::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TCustomTeePanel*>(Source);
  if (!S) {
    TCustomPanelNoCaption::Assign(Source);
    return;
  }
  SetBevelInner(S->BevelInner());
  SetBevelOuter(S->BevelOuter());
  SetBevelWidth(S->BevelWidth());
  SetBorder(S->FBorder);
  SetBorderRound(S->FBorderRound);
  SetBufferedDisplay(S->BufferedDisplay());
  SetColor(S->Color());
  SetEmboss(S->FEmboss);
  FMargins = S->FMargins;
  FMarginUnits = S->FMarginUnits;
  SetMonochrome(S->Monochrome());
  SetPanning(S->FPanning);
  PrintMargins = S->PrintMargins;
  FPrintProportional = S->FPrintProportional;
  FPrintResolution = S->FPrintResolution;
  SetShadow(S->FShadow);
  FView3D = S->FView3D;
  SetView3DOptions(S->FView3DOptions);
}
