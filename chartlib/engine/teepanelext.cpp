/*
 * Paints the surround, fill, frame, bevels and background picture of a chart panel, and handles
 * the rubber band of a zoom drag. Painting starts in DrawPanelBackground, which passes one
 * rectangle by reference through the stages; each stage trims it, so the next one draws inside
 * what is left. The pen, brush and gradient of the canvas are shared state that each stage sets
 * again before it draws. The picture and gradient are created on first use and report changes back
 * to the panel, while the zoom settings exist for the panel's whole life. Older streamed zoom
 * switches are read into those settings.
 */
#include "chartlib/engine/teepanelext.h"

#include "chartlib/canvas/teegradient.h"
#include "chartlib/canvas/view3doptions.h"
#include "chartlib/canvas/teepen.h"
#include "chartlib/canvas/teeshadow.h"
#include "chartlib/engine/panelunit.h"
#include "chartlib/engine/teezoom.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"

#include <algorithm>

bool TeeGradientHasTransparency(TCustomTeeGradient* Gradient) {
  // A missing or hidden gradient answers false, so callers can pass a pointer that may be null.
  if (!Gradient || !Gradient->Visible()) return false;
  TTeeGradientColors* Colors = Gradient->Colors();
  for (int I = 0; I < Colors->Count(); ++I)
    if (Colors->Get(I)->Transparency() != 0) return true;
  return false;
}

void TeeDrawBevel(TTeeCanvas* Canvas, TBevelCut Bevel, TRect& R, Integer Width, Integer RoundSize) {
  if (Bevel == bvNone) return;
  constexpr TColor Grey = TColor(0xA0A0A0);
  // The thickness is capped so opposite edges cannot cross: a rectangle 100 wide and 3 high with
  // Width 2 gives min(2, 1, 50) = 1.
  const Integer T = std::min({Width, R.Height() / 2, R.Width() / 2});
  // Lowered gives a grey top and white bottom, raised the reverse; another visible bevel kind gets
  // white on both.
  const TColor Top = Bevel == bvLowered ? Grey : clWhite;
  const TColor Bottom = Bevel == bvRaised ? Grey : clWhite;
  if (RoundSize < 1) {
    Canvas->Frame3D(R, Top, Bottom, T);
    return;
  }
  Canvas->Pen()->SetColor(Top);
  // an outline: the panel's fill stays
  Canvas->Brush()->SetStyle(bsClear);
  // The outline is drawn one pixel in and R then shrinks by T more, so a rounded bevel with T = 2
  // takes 3 pixels from each side.
  InflateRect(R, -1, -1);
  Canvas->RoundRect(R, RoundSize, RoundSize);
  InflateRect(R, -T, -T);
}

// ---------------------------------------------------------------------------
// TBackImage

void TBackImage::DescribeProperties(TPropertyTable& Props) {
  Props.Add("Bottom", &TBackImage::Bottom, &TBackImage::SetBottom).Default(0);
  Props.Add("DrawQuality", &TBackImage::DrawQuality, &TBackImage::SetDrawQuality).Default(sqHigh);
  Props.Add("Inside", &TBackImage::Inside, &TBackImage::SetInside).Default(false);
  Props.Add("Left", &TBackImage::Left, &TBackImage::SetLeft).Default(0);
  Props.Add("Mode", &TBackImage::Mode, &TBackImage::SetMode).Default(pbmStretch);
  Props.Add("Right", &TBackImage::Right, &TBackImage::SetRight).Default(0);
  Props.Add("Top", &TBackImage::Top, &TBackImage::SetTop).Default(0);
}

void TBackImage::Assign(TPersistent* Source) {
  // The placement is copied field by field, not through the setters, which would each call
  // Repaint.
  if (auto* S = dynamic_cast<TBackImage*>(Source)) {
    FBottom = S->FBottom;
    FDrawQuality = S->FDrawQuality;
    FInside = S->FInside;
    FLeft = S->FLeft;
    FMode = S->FMode;
    FRight = S->FRight;
    FTop = S->FTop;
  }
  TTeePicture::Assign(Source);
}

TRect TBackImage::Bounds() {
  // With Left 10, Right 0 and a picture 40 wide, the right edge comes out as 50; a nonzero Right
  // is returned unchanged.
  return TRect{FLeft, FTop, FRight == 0 ? FLeft + Width() : FRight, FBottom == 0 ? FTop + Height() : FBottom};
}

void TBackImage::SetBounds(const TRect& Value) {
  // Each setter that finds a new value repaints on its own, so one call can notify up to four
  // times.
  SetLeft(Value.Left);
  SetTop(Value.Top);
  SetRight(Value.Right);
  SetBottom(Value.Bottom);
}

void TBackImage::Draw(TCustomTeePanelExtended* Panel, TRect R, Integer Z) {
  TGraphic* Graphic = Filtered();
  if (!Graphic) return;
  TCanvas3D* C = Panel->Canvas();
  const TCanvasStretchQuality OldQuality = C->StretchDrawQuality();
  C->SetStretchDrawQuality(FDrawQuality);
  // The quality belongs to the shared canvas, so the scope exit puts it back on each of the return
  // paths below.
  const TScopeExit Restore([C, OldQuality] { C->SetStretchDrawQuality(OldQuality); });
  const bool Orthogonal = C->View3DOptions() && C->View3DOptions()->Orthogonal();
  if (FMode != pbmStretch) {
    drawPlaced(Panel, Graphic, R, Z, Orthogonal);
    return;
  }
  // Away from depth 0, a perspective canvas gets the depth itself, while an orthogonal one gets a
  // flat rectangle already projected to that depth.
  if (Z != 0) {
    if (!Orthogonal) {
      C->StretchDraw(R, Graphic, Z, cpZ);
      return;
    }
    R = Panel->View3D() ? C->CalcRect3D(R, Z) : TRect{R.Left, R.Top + 1, R.Right, R.Bottom};
    C->StretchDraw(R, Graphic);
  } else if (Angle() == 0) {
    C->StretchDraw(R, Graphic);
  } else {
    // A turned picture can reach outside R, hence the clip. IDontClip turns it off for a shape
    // that has set its own clip, since R is then the unturned rectangle.
    const bool Clip = !IDontClip && Panel->CanClip();
    if (Clip) C->ClipRectangle(R);
    C->StretchRotate(R, Graphic, Angle());
    if (Clip) C->UnClipRectangle();
  }
}

// Tiled, centred or placed: clipped to R, or to its cube in 3D.
void TBackImage::drawPlaced(TCustomTeePanelExtended* Panel, TGraphic* Graphic, TRect R, Integer Z, bool Orthogonal) {
  TCanvas3D* C = Panel->Canvas();
  const bool Clip = Panel->CanClip();
  // The clip is opened before R is projected below, so it uses the caller's rectangle. It must be
  // matched by the single UnClipRectangle at the end.
  if (Clip) {
    if (Z == 0)
      C->ClipRectangle(R);
    else
      C->ClipCube(R, 0, Panel->Width3D());
  }
  if (Z != 0 && Orthogonal) R = Panel->View3D() ? C->CalcRect3D(R, Z) : TRect{R.Left, R.Top + 1, R.Right, R.Bottom};
  const bool Stretch3D = Z != 0 && !Orthogonal;
  const Integer W = R.Width(), H = R.Height();
  const Integer PW = Width(), PH = Height();
  if (FMode == pbmTile) {
    // A zero width or height would keep the loops from advancing, so an empty picture draws no
    // tiles.
    if (PW > 0 && PH > 0) {
      // Tiles start at the top left corner and the last ones may overhang: a height of 100 with a
      // 40 pixel picture gives rows at 0, 40 and 80, the last cut off by the clip.
      for (Integer Y = R.Top; Y - R.Top < H; Y += PH)
        for (Integer X = R.Left; X - R.Left < W; X += PW) {
          if (Stretch3D && Z > 0)
            C->StretchDraw(TRect{X, Y, X + PW, Y + PH}, Graphic, Z, cpZ);
          else
            C->Draw(X, Y, Graphic);
        }
    }
  } else {
    // The picture may leave part of R bare, so the panel fill goes under it first.
    Panel->FillPanelRect(R);
    if (FMode == pbmCustom) {
      R.Left += FLeft;
      R.Top += FTop;
      // A nonzero FRight counts from the shifted left edge: R.Left 100, FLeft 10 and FRight 40
      // span 110 to 150. Zero falls back to the picture's own width.
      R.Right = R.Left + (FRight == 0 ? PW : FRight);
      R.Bottom = R.Top + (FBottom == 0 ? PH : FBottom);
    } else {
      // Growing by half the difference centres the picture: 40 wide in 100 gives (40 - 100) / 2 =
      // -30 on each side, leaving 40. A larger picture grows past R instead.
      InflateRect(R, (PW - W) / 2, (PH - H) / 2);
    }
    if (Stretch3D)
      C->StretchDraw(R, Graphic, Z, cpZ);
    else if (FRight != 0 || FBottom != 0)
      C->StretchDraw(R, Graphic);
    else
      C->Draw(R.Left, R.Top, Graphic);
  }
  if (Clip) C->UnClipRectangle();
}

// ---------------------------------------------------------------------------
// TCustomTeePanelExtended

TCustomTeePanelExtended::TCustomTeePanelExtended(TComponent* AOwner)
    : TCustomTeePanel(AOwner), FZoom(std::make_unique<TTeeZoom>()) {}

// Defined here because the header only forward-declares the gradient and zoom classes, and
// unique_ptr needs the complete types to delete them.
TCustomTeePanelExtended::~TCustomTeePanelExtended() = default;

void TCustomTeePanelExtended::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TCustomTeePanelExtended*>(Source)) {
    // The raw pointers are passed on purpose: a source without a picture or gradient hands over
    // null, which removes this panel's own instead of creating an empty one.
    SetBackImage(S->FBackImage.get());
    SetGradient(S->FGradient.get());
    FAllowPanning = S->FAllowPanning;
    FScrollMouse = S->FScrollMouse;
    FZoom->Assign(S->FZoom.get());
  }
  TCustomTeePanel::Assign(Source);
}

TColor TCustomTeePanelExtended::GetBackColor() {
  // The zoom band derives its XOR colours from this answer, so a gradient is represented there by
  // its start colour alone.
  if (FGradient && FGradient->Visible()) return FGradient->StartColor();
  return TCustomTeePanel::GetBackColor();
}

bool TCustomTeePanelExtended::skipsFrame() const { return Printing() && !TeePrintPanelFrame; }

// ---------------------------------------------------------------------------
// background

namespace {

// The colour FillPanelRect paints the panel with, clNone for none.
TColor panelFill(TCustomTeePanelExtended& P) {
  return P.ParentColor() && P.Parent() ? P.Parent()->Color() : P.Color();
}

// True when FillPanelRect paints every pixel of the background opaquely, so
// erasing it first would only be painted over: a visible gradient without
// transparency on a square panel with nothing drawn beside the fill.
bool gradientCoversPanel(TCustomTeePanelExtended& P) {
  if (!P.HasGradient() || !P.Gradient()->Visible() || TeeGradientHasTransparency(P.Gradient())) return false;
  // A fill of clNone without a border makes FillPanelRect return before drawing, so the gradient
  // would not reach the canvas and the erase is still needed.
  return panelFill(P) != clNone && !P.Border()->Visible() && P.BorderRound() < 1 && !P.Shadow()->ShouldDraw() &&
         !P.Emboss()->ShouldDraw();
}

}  // namespace

void TCustomTeePanelExtended::DrawPanelBackground(TRect& R) {
  TCanvas3D* C = Canvas();
  C->BeginGroup(QStringLiteral("Panel"), nullptr);
  C->FrontPlaneBegin();
  // The group and front plane are opened and closed even when the frame is skipped, which keeps
  // the Begin and End calls paired.
  if (!skipsFrame()) {
    if (Color() != clNone) {
      C->Brush()->SetStyle(bsSolid);
      // The parent's colour is used because this area shows outside rounded corners and around the
      // shadow, where the panel should blend into its parent.
      C->Brush()->SetColor(ActualColor(Parent() ? Parent()->Color() : Color()));
      C->Pen()->SetMode(pmCopy);
      C->Pen()->Hide();
      C->Gradient()->SetVisible(false);
      if (!gradientCoversPanel(*this)) C->EraseBackground(R);
      if (Shadow()->ShouldDraw()) {
        const Integer HS = Shadow()->HorizSize(), VS = Shadow()->VertSize();
        // The panel gives up room on the side the shadow falls: a size of 3 moves the right edge
        // in by 4, while a negative size moves the left edge. R must shrink before the draw, as
        // the shadow is placed relative to the panel.
        if (HS > 0) R.Right -= HS + 1; else R.Left += -HS - 1;
        if (VS > 0) R.Bottom -= VS + 1; else R.Top += -VS - 1;
        C->Pen()->Hide();
        Shadow()->Draw(C, R, BorderRound());
      }
      if (Emboss()->ShouldDraw()) {
        const Integer HS = Emboss()->HorizSize(), VS = Emboss()->VertSize();
        // Emboss trims the opposite sides from a shadow: a positive size moves the left and top
        // edges in.
        if (HS > 0) R.Left += HS + 1; else R.Right -= -HS - 1;
        if (VS > 0) R.Top += VS + 1; else R.Bottom -= -VS - 1;
        C->Pen()->Hide();
        Emboss()->Draw(C, R, BorderRound());
      }
    }
    FillPanelRect(R);
    // A picture marked Inside is left out here, as it belongs to the chart rectangle and not to
    // the whole panel.
    if (HasBackImage() && !FBackImage->Inside()) {
      DrawBackImage(R, 0);
      // a half-transparent gradient lies over the picture
      if (TeeGradientHasTransparency(FGradient.get())) FillPanelRect(R);
    }
    DrawPanelBevels(R);
  }
  C->FrontPlaneEnd();
  C->EndGroup();
}

void TCustomTeePanelExtended::FillPanelRect(const TRect& R) {
  if (skipsFrame()) return;
  TColor Fill = panelFill(*this);
  // clNone is kept out of ActualColor so that it still means "no fill" in the tests below.
  if (Fill != clNone) Fill = ActualColor(Fill);
  if (!Border()->Visible() && Fill == clNone) return;
  TCanvas3D* C = Canvas();
  C->FrontPlaneBegin();
  C->AssignVisiblePen(Border());
  // The canvas keeps its gradient between calls, so one left visible by earlier drawing has to be
  // switched off.
  if (FGradient && FGradient->Visible())
    C->Gradient()->Assign(FGradient.get());
  else
    C->Gradient()->SetVisible(false);
  if (Fill == clNone) {
    C->Brush()->SetStyle(bsClear);
  } else {
    // An image left in the shared brush is dropped so that the plain colour is what fills the
    // panel.
    C->Brush()->SetImage(nullptr);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Fill);
  }
  TRect Panel = R;
  if (Border()->Visible()) {
    BorderPenInset(Panel);
  } else {
    // No border pen covers the right and bottom edges here, so the fill is extended one pixel: 10
    // to 100 becomes 10 to 101.
    ++Panel.Right;
    ++Panel.Bottom;
  }
  if (BorderRound() < 1)
    C->Rectangle(Panel);
  else
    C->RoundRect(Panel, BorderRound(), BorderRound());
  C->FrontPlaneEnd();
}

Integer TCustomTeePanelExtended::BorderPenInset(TRect& R) {
  if (Border()->SmallDots()) return 1;
  const Integer W = Border()->Width();
  if (W < 2) return W - 1;
  // The pen width is split over the two sides, and an odd remainder goes to the left and top.
  // Width 4 gives 2 there and 1 at the right and bottom; width 5 gives 2 on all sides. Width 1
  // leaves R alone and answers 0.
  const Integer Inset = (W - 1) / 2;
  const Integer Leading = (W - 1) % 2 == 1 ? Inset + 1 : Inset;
  R.Left += Leading;
  R.Top += Leading;
  R.Right -= Inset;
  R.Bottom -= Inset;
  return Inset;
}

void TCustomTeePanelExtended::DrawPanelBevels(TRect& Rect) {
  if (skipsFrame()) return;
  // With nothing to draw, Rect keeps its size, even if a border is visible.
  if (BevelOuter() == bvNone && BevelInner() == bvNone && BorderWidth() == 0) return;
  TCanvas3D* C = Canvas();
  TTeePen* Pen = C->Pen();
  // The border may have left a wide or dotted pen on the canvas; bevel lines need a solid one
  // pixel pen.
  Pen->SetSmallDots(false);
  Pen->SetStyle(psSolid);
  Pen->SetWidth(1);
  Pen->SetMode(pmCopy);
  C->FrontPlaneBegin();
  if (Border()->Visible()) {
    // Adds the pixel the border line itself takes: width 1 gives 0 + 1, so Rect moves in by 1. For
    // small dots the answer is already 1.
    const Integer Inset = BorderPenInset(Rect) + (Border()->SmallDots() ? 0 : 1);
    InflateRect(Rect, -Inset, -Inset);
  }
  TeeDrawBevel(C, BevelOuter(), Rect, BevelWidth(), BorderRound());
  // The plain ring lies between the bevels, which works because the outer bevel has already shrunk
  // Rect, and the ring shrinks it again for the inner one.
  if (BorderWidth() != 0) C->Frame3D(Rect, Color(), Color(), BorderWidth());
  TeeDrawBevel(C, BevelInner(), Rect, BevelWidth(), BorderRound());
  C->FrontPlaneEnd();
}

bool TCustomTeePanelExtended::HasBackImage() const { return FBackImage && FBackImage->Valid(); }

void TCustomTeePanelExtended::DrawBackImage(const TRect& R, Integer Z) {
  if (HasBackImage()) FBackImage->Draw(this, R, Z);
}

// ---------------------------------------------------------------------------
// zoom

void TCustomTeePanelExtended::UndoZoom() {
  // The handler runs before the flag is cleared, so it still sees Zoomed as true.
  if (OnUndoZoom) OnUndoZoom(this);
  Invalidate();
  FZoomed = false;
}

void TCustomTeePanelExtended::DrawZoomRectangle() {
  TCanvas3D* C = Canvas();
  const bool XorBand = !FZoom->FullRepaint() && C->SupportsXORMode();
  if (FZoom->HasBrush()) {
    TTeeZoomBrush* Brush = FZoom->Brush();
    TColor Back = GetBackColor();
    // Uses the same colour derivation as the pen below, so the brush background also suits XOR
    // drawing.
    if (!FZoom->FullRepaint()) Back = TColor((0xFFFFFF - Back) ^ Brush->Color());
    SetBrushCanvas(Brush->Color(), Brush, Back);
  } else {
    C->Brush()->SetStyle(bsClear);
  }
  if (XorBand) {
    // Not-XOR over the background gives back the wanted colour. On white with pen 0x0000FF: 0 ^
    // 0x0000FF = 0x0000FF, and NOT(0x0000FF ^ 0xFFFFFF) = 0x0000FF. A second pass with the same
    // pen restores the old pixels.
    C->AssignVisiblePenColor(FZoom->Pen(), TColor((0xFFFFFF - GetBackColor()) ^ FZoom->Pen()->Color()));
    C->Pen()->SetMode(pmNotXor);
  } else {
    FZoom->Pen()->SetMode(pmCopy);
    C->AssignVisiblePen(FZoom->Pen());
  }
  C->Rectangle(FZoom->X0, FZoom->Y0, FZoom->X1, FZoom->Y1);
  // Later drawing shares this pen and would come out inverted if the XOR mode stayed on.
  if (!FZoom->FullRepaint()) C->Pen()->SetMode(pmCopy);
}

void TCustomTeePanelExtended::RedrawZoomRectangle() {
  // Erasing works only while the corners and colours are those of the last draw, so call this
  // before moving X0 to Y1.
  if (!FZoom->FullRepaint() && Canvas()->SupportsXORMode())
    DrawZoomRectangle();
  else
    Invalidate();
}

gdi::HDC TCustomTeePanelExtended::GetDeviceContext(gdi::HWND& WindowHandle) {
  if (Parent() || ParentWindow()) return TCustomTeePanel::GetDeviceContext(WindowHandle);
  auto* OwnerWindow = dynamic_cast<TWinControl*>(Owner());
  // The window whose context is taken goes back through WindowHandle, so the caller knows which
  // one the context belongs to.
  WindowHandle = OwnerWindow ? OwnerWindow->Handle() : Handle();
  return gdi::GetDC(WindowHandle);
}

// ---------------------------------------------------------------------------
// properties

TBackImage* TCustomTeePanelExtended::BackImage() {
  if (!FBackImage) {
    FBackImage = std::make_unique<TBackImage>();
    FBackImage->OnChange = TNotifyEvent(this, &TCustomTeePanel::CanvasChanged);
  }
  return FBackImage.get();
}

void TCustomTeePanelExtended::SetBackImage(TBackImage* Value) {
  if (Value) {
    BackImage()->Assign(Value);
  } else {
    FBackImage.reset();
    // A freed picture can no longer report a change, so the repaint is requested here.
    Invalidate();
  }
}

// Reading these two properties creates the picture if there is none, unlike HasBackImage and
// BackImageTransp, which only look at it.
bool TCustomTeePanelExtended::BackImageInside() { return BackImage()->Inside(); }
void TCustomTeePanelExtended::SetBackImageInside(bool Value) { BackImage()->SetInside(Value); }
TTeeBackImageMode TCustomTeePanelExtended::BackImageMode() { return BackImage()->Mode(); }
void TCustomTeePanelExtended::SetBackImageMode(TTeeBackImageMode Value) { BackImage()->SetMode(Value); }

bool TCustomTeePanelExtended::BackImageTransp() const {
  return FBackImage && FBackImage->Graphic() && FBackImage->Graphic()->Transparent();
}

void TCustomTeePanelExtended::SetBackImageTransp(bool Value) {
  if (FBackImage && FBackImage->Graphic()) FBackImage->Graphic()->SetTransparent(Value);
}

// The zoom switches keep no copy in the panel. FZoom is made in the constructor and not replaced
// afterwards, so it needs no null test.
bool TCustomTeePanelExtended::AllowZoom() const { return FZoom->Allow(); }
void TCustomTeePanelExtended::SetAllowZoom(bool Value) { FZoom->SetAllow(Value); }
bool TCustomTeePanelExtended::AnimatedZoom() const { return FZoom->Animated(); }
void TCustomTeePanelExtended::SetAnimatedZoom(bool Value) { FZoom->SetAnimated(Value); }
Integer TCustomTeePanelExtended::AnimatedZoomSteps() const { return FZoom->AnimatedSteps(); }
void TCustomTeePanelExtended::SetAnimatedZoomSteps(Integer Value) { FZoom->SetAnimatedSteps(Value); }

TTeeGradient* TCustomTeePanelExtended::Gradient() {
  if (!FGradient) FGradient = std::make_unique<TTeeGradient>(TNotifyEvent(this, &TCustomTeePanel::CanvasChanged));
  return FGradient.get();
}

void TCustomTeePanelExtended::SetGradient(TTeeGradient* Value) {
  if (Value)
    Gradient()->Assign(Value);
  else
    FGradient.reset();
}

// Copies the settings into the existing object, so pointers obtained from Zoom() stay valid.
void TCustomTeePanelExtended::SetZoom(TTeeZoom* Value) { FZoom->Assign(Value); }

// ---------------------------------------------------------------------------
// streaming

void TCustomTeePanelExtended::DefineProperties(TFiler* Filer) {
  TCustomTeePanel::DefineProperties(Filer);
  // An empty writer and a false flag make these three names read-only: old streams load, new ones
  // leave them out.
  Filer->DefineProperty(QStringLiteral("AllowZoom"), TReaderProc(this, &TCustomTeePanelExtended::readAllowZoom),
                        TWriterProc(), false);
  Filer->DefineProperty(QStringLiteral("AnimatedZoom"),
                        TReaderProc(this, &TCustomTeePanelExtended::readAnimatedZoom), TWriterProc(), false);
  Filer->DefineProperty(QStringLiteral("AnimatedZoomSteps"),
                        TReaderProc(this, &TCustomTeePanelExtended::readAnimatedZoomSteps), TWriterProc(), false);
  // One margin different from 15 is enough to write all four: 15, 15, 15, 20 is stored, four times
  // 15 is not.
  const TRect& M = PrintMargins;
  Filer->DefineProperty(QStringLiteral("PrintMargins"), TReaderProc(this, &TCustomTeePanelExtended::readPrintMargins),
                        TWriterProc(this, &TCustomTeePanelExtended::writePrintMargins),
                        M.Left != 15 || M.Top != 15 || M.Right != 15 || M.Bottom != 15);
}

void TCustomTeePanelExtended::readAllowZoom(TReader* Reader) { FZoom->SetAllow(Reader->ReadBoolean()); }
void TCustomTeePanelExtended::readAnimatedZoom(TReader* Reader) { FZoom->SetAnimated(Reader->ReadBoolean()); }
void TCustomTeePanelExtended::readAnimatedZoomSteps(TReader* Reader) {
  FZoom->SetAnimatedSteps(Reader->ReadInteger());
}

void TCustomTeePanelExtended::readPrintMargins(TReader* Reader) {
  // The order left, top, right, bottom has to match writePrintMargins, because the list holds bare
  // numbers without names.
  Reader->ReadListBegin();
  PrintMargins.Left = Reader->ReadInteger();
  PrintMargins.Top = Reader->ReadInteger();
  PrintMargins.Right = Reader->ReadInteger();
  PrintMargins.Bottom = Reader->ReadInteger();
  Reader->ReadListEnd();
}

void TCustomTeePanelExtended::writePrintMargins(TWriter* Writer) {
  Writer->WriteListBegin();
  for (const Integer Margin : {PrintMargins.Left, PrintMargins.Top, PrintMargins.Right, PrintMargins.Bottom})
    Writer->WriteInteger(Margin);
  Writer->WriteListEnd();
}
