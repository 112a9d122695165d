// PaintAxisBarEditButtonEh: the painter of every bar button, cell button and
// title button of the grids, faded through the shared alpha bitmap.
#include "gridlib/axisgrid/cellbuttonpaint.h"

#include "gridlib/axisgrid/axisgrids.h"
#include "gridlib/base/alphabitmap.h"
#include "gridlib/base/gridlibmanager.h"
#include "gridlib/base/painters.h"
#include "gridlib/base/winroutines.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/gdi.h"
#include "platform/ui/graphics/imagelist.h"

#include <algorithm>

using namespace gdi;

namespace {
TDrawButtonControlStyleEh controlStyleOf(TEditButtonStyleEh Style) {
  switch (Style) {
    case ebsEllipsisEh: return bcsEllipsisEh;
    case ebsUpDownEh: return bcsUpDownEh;
    case ebsPlusEh: return bcsPlusEh;
    case ebsMinusEh: return bcsMinusEh;
    case ebsAltDropDownEh: return bcsAltDropDownEh;
    case ebsAltUpDownEh: return bcsAltUpDownEh;
    // Any other style falls back to the drop-down control. ebsGlyphEh doesn't get here, since the
    // painter below sends it to paintFaceAndContent.
    default: return bcsDropDownEh;
  }
}

// Rectangles that don't meet give an inverted result: spans 0 to 10 and 20 to 30 give Left 20 and
// Right 10. Test Right > Left and Bottom > Top before using it.
TRect intersection(const TRect& A, const TRect& B) {
  return TRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom));
}

bool contains(const TRect& Outer, const TRect& Inner) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

// A glyph button or one with a caption: face, then the caption or image.
void paintFaceAndContent(TCustomDBAxisGridEh* Grid, TCanvas* Canvas, TRect R, Integer Pressed, bool Hot, bool Flat,
                         bool Enabled, TColor Color, bool NoColor, TBitmap* Glyph, TCustomImageList* Images,
                         Integer ImageIndex, bool DrawBackground, const String& Text, TFont* Font) {
  if (DrawBackground) {
    // Without visual styles, a flat button that isn't hot gets a one-pixel frame and a plain face
    // inside it. With clNone the frame is left out but the inset stays, so the content keeps its
    // place.
    if (Flat && !Hot && !IsStyleServicesEnabledEh()) {
      if (!NoColor) {
        Canvas->Brush()->SetColor(Color);
        Canvas->FrameRect(R);
      }
      InflateRect(R, -1, -1);
      Canvas->Brush()->SetColor(clBtnFace);
      Canvas->FillRect(R);
    } else {
      PaintButtonFaceEh(Canvas, R, Color, Enabled, Hot, Flat, Pressed > 0);
      InflateRect(R, -2, -2);
    }
  } else if (!NoColor) {
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(R);
  }
  // The face is already painted, so only the caption or image moves, one pixel right and down.
  if (Pressed > 0) OffsetRect(R, 1, 1);
  if (!Text.isEmpty()) {
    if (Font) Canvas->Font()->Assign(Font);
    // A clear brush keeps the face visible behind the letters; the solid style is put back for the
    // fills that follow.
    Canvas->Brush()->SetStyle(bsClear);
    Grid->WriteCellText(nullptr, Canvas, R, false, 0, 0, Text, taCenter, tlCenter, false, false, 0, 0, true);
    Canvas->Brush()->SetStyle(bsSolid);
  } else {
    DrawImageInRectEh(Images, Images ? nullptr : Glyph, Canvas, R, ImageIndex, 0, 0, taCenter, R, 1.0, Enabled);
  }
}
}  // namespace

void PaintAxisBarEditButtonEh(TCustomDBAxisGridEh* Grid, TAxisBarEh*, TCanvas* Canvas, TEditButtonStyleEh Style,
                              const TRect& ButtonRect, const TRect& ClipRect, Integer Pressed, bool Hot, bool Flat,
                              bool Enabled, TColor Color, TBitmap* Glyph, Integer Transparency,
                              TCustomImageList* Images, Integer ImageIndex, bool DrawBackground, const String& Text,
                              TFont* Font) {
  const bool RightToLeft = Grid->UseRightToLeftAlignment();
  TRect Button = ButtonRect;
  if (RightToLeft) OffsetRect(Button, -1, 0);
  const bool NoColor = Color == clNone;
  const TRect Drawn = intersection(Button, ClipRect);
  TCanvas* Target = Canvas;
  TCacheAlphaBitmapEh* Alpha = nullptr;
  // The shared bitmap goes back on every way out, or every later faded
  // button would find it captured.
  const TScopeExit ReleaseAlpha([&Alpha] {
    if (Alpha) Alpha->Release();
  });
  if (Transparency > 0) {
    // The button has the same coordinates in the bitmap as on Canvas, so the bitmap must reach the
    // button's right and bottom edges even where they pass the client area.
    TCacheAlphaBitmapEh* Shared =
        GetCacheAlphaBitmapEh(std::max(Grid->ClientWidth(), Button.Right), std::max(Grid->ClientHeight(), Button.Bottom));
    Shared->Capture();
    // Set only once Capture has returned, so ReleaseAlpha can't release a bitmap that wasn't
    // captured.
    Alpha = Shared;
    Target = Alpha->Canvas();
    Target->Brush()->SetColor(TColor(0xFFFFFF));
    Target->FillRect(Button);
    // Color goes onto the real canvas at full strength, so the faded button blends with it and not
    // with the old pixels.
    if (!NoColor && Drawn.Right > Drawn.Left && Drawn.Bottom > Drawn.Top) {
      Canvas->Brush()->SetColor(Color);
      Canvas->FillRect(Drawn);
    }
  }
  HRGN SavedClip = nullptr;
  const bool Clipped = !contains(ClipRect, Button);
  // the clip takes logical coordinates: a mirrored canvas mirrors it too
  if (Clipped) SavedClip = SelectClipRectEh(Target, ClipRect);
  // Scope exits run in reverse order: the orientation comes back first, then the clip region, and
  // the shared bitmap is released last, after its canvas is done with.
  const TScopeExit RestoreClip([&] {
    if (Clipped) RestoreClipRgnEh(Target, SavedClip);
  });
  if (Flat && !IsStyleServicesEnabledEh()) {
    const TRect Strip(Button.Left, Button.Top, Button.Left + 1, Button.Bottom);
    if (Hot || !NoColor) {
      Target->Brush()->SetColor(Hot ? clBtnFace : Color);
      Target->FrameRect(Strip);
    }
    // The left pixel column is given up even when no strip was painted, so the button keeps one
    // width in both states.
    ++Button.Left;
  }
  // Only direct painting on a right-to-left canvas needs this. Left and Right are swapped because
  // the mirrored axis runs the other way in device coordinates.
  const bool Mirrored = RightToLeft && Target == Canvas;
  if (Mirrored) {
    Button = RectLogicalToDeviceEh(Canvas->Handle(), Button);
    std::swap(Button.Left, Button.Right);
    Grid->ChangeCanvasOrientation(Canvas, false);
  }
  const TScopeExit Reflect([&] {
    if (Mirrored) Grid->ChangeCanvasOrientation(Canvas, true);
  });
  if (Style == ebsGlyphEh || !Text.isEmpty())
    paintFaceAndContent(Grid, Target, Button, Pressed, Hot, Flat, Enabled, Color, NoColor, Glyph, Images, ImageIndex,
                        DrawBackground, Text, Font);
  else
    PaintButtonControlEh(Target, Button, Color, controlStyleOf(Style), Pressed, Flat, Hot, Enabled, cbUnchecked, 1.0,
                         DrawBackground);
  if (!Alpha || Drawn.Right <= Drawn.Left || Drawn.Bottom <= Drawn.Top) return;
  BLENDFUNCTION Blend;
  Blend.BlendOp = AC_SRC_OVER;
  // Turns the fade percentage into an opacity of 0 to 255, truncated: 50 gives 127 and 100 gives
  // 0.
  Blend.SourceConstantAlpha = BYTE(Integer((100 - Transparency) * 2.55));
  Blend.AlphaFormat = GetGridLibManager()->UseAlphaFormatInAlphaBlend() ? AC_SRC_ALPHA : 0;
  AlphaBlend(Canvas->Handle(), Drawn.Left, Drawn.Top, Drawn.Width(), Drawn.Height(), Target->Handle(), Drawn.Left,
             Drawn.Top, Drawn.Width(), Drawn.Height(), Blend);
}
