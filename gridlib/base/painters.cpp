/*
 * Paints the parts of grid and edit controls on a canvas or device context: buttons, check boxes,
 * images, tree signs, dotted lines and gradients. A button passes from PaintButtonControlEh, which
 * splits and clips it, to PaintButtonStyleEh for one face, and from there to a system element or
 * to a glyph built as a list of pixel rows. Painters with two looks ask IsStyleServicesEnabledEh
 * on each call and take a themed or a classic path. The unit's state holds the check-box size, the
 * explorer tree theme and the bitmap cache; until the matching setup routine has run, fallbacks
 * apply. Clips selected here are restored before the painter returns.
 */
#include "gridlib/base/painters.h"

#include "gridlib/base/alphabitmap.h"
#include "gridlib/base/colors.h"
#include "gridlib/base/textdraw.h"
#include "gridlib/base/winroutines.h"
#include "platform/os/sysinfo.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/regions.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace gdi;

namespace {

// The unit's values: the check-box glyph size (the classic cell until
// InitCheckBoxSizeEh measures), the explorer tree theme and the installed
// button-bitmap cache.
struct TPaintersState {
  TSize CheckBox{13, 13};
  // Null until OpenExplorerTreeThemeEh succeeds; paintThemedSign then draws the style's ordinary
  // tree element instead.
  HTHEME ExplorerTree = nullptr;
  // Held but never deleted by this unit; whoever installs a cache keeps charge of its lifetime.
  IButtonsBitmapCacheEh* ButtonsCache = nullptr;
};

TPaintersState PaintersState;

// Styles enabled on Windows Vista (6.0) and later.
constexpr Integer VistaMajor = 6;
// Element kinds from here on are a theme's own, always defined.
constexpr Integer FirstCustomElementKind = 32;
// The themed face's states beside the normal one.
constexpr Integer FaceStateHot = 2, FaceStatePressed = 3, FaceStateDisabled = 4;
// The classic system bitmap of check boxes is 4 cells wide, 3 high.
constexpr int CheckBoxBitmapColumns = 4, CheckBoxBitmapRows = 3;
// An explorer tree sign in a cell this small is clipped to the cell.
constexpr Integer SmallTreeCell = 15;
// Themed glyphs shade from a colour 30% toward black (or white).
constexpr Integer GlyphShadePercent = 30;

// Works on a copy, so the caller's rectangle stays as it is; a negative D shrinks it.
TRect inflated(TRect R, Integer D) {
  InflateRect(R, D, D);
  return R;
}

// ColorToRGB turns a system colour such as clWindow into the real RGB value that a GDI brush
// needs.
void fillSolid(HDC DC, const TRect& R, TColor Color) {
  const HBRUSH Brush = CreateSolidBrush(COLORREF(ColorToRGB(Color)));
  FillRect(DC, R, Brush);
  DeleteObject(Brush);
}

void frameSolid(HDC DC, const TRect& R, TColor Color) {
  const HBRUSH Brush = CreateSolidBrush(COLORREF(ColorToRGB(Color)));
  FrameRect(DC, R, Brush);
  DeleteObject(Brush);
}

// The largest square of R, centred along its longer side (the first end
// gets half the difference, rounded down).
TRect centredSquare(const TRect& R) {
  const Integer W = R.Width(), H = R.Height();
  // A 20 x 13 rectangle gives a 13-pixel square that starts 3 pixels in and leaves 4 on the right.
  if (W > H) return Bounds(R.Left + (W - H) / 2, R.Top, H, H);
  return Bounds(R.Left, R.Top + (H - W) / 2, W, W);
}

UINT frameControlState(bool Pressed, bool Flat, bool Enabled) {
  return (Pressed ? DFCS_PUSHED : 0) | (Flat ? DFCS_FLAT : 0) | (Enabled ? 0 : DFCS_INACTIVE);
}

// ---------------------------------------------------------------------------
// glyphs as rows: each pair of points is one row, start and end (exclusive)

using TRows = std::vector<TPoint>;

void addRow(TRows& Rows, Integer X1, Integer X2, Integer Y) {
  Rows.push_back({X1, Y});
  Rows.push_back({X2, Y});
}

void addBox(TRows& Rows, Integer X, Integer Y, Integer W, Integer H) {
  for (Integer Row = 0; Row < H; ++Row) addRow(Rows, X, X + W, Y + Row);
}

// Three square dots around the middle of R, smaller and closer together in narrow cells. At a
// width of 17 the dots are 2 pixels wide with gaps of 2 and start 3, 7 and 11 pixels from the
// left. Shift moves the whole glyph down and right for the pressed look.
TRows ellipsisRows(const TRect& R, Integer Shift) {
  const Integer W = R.Width();
  const Integer Size = W < 8 ? 1 : 2;
  const Integer Gap = W < 12 ? 1 : 2;
  const Integer X = R.Left + W / 2 + Shift - Size / 2;
  const Integer Y = R.Top + R.Height() / 2 + Shift - Size / 2;
  TRows Rows;
  for (Integer Dot = -1; Dot <= 1; ++Dot) addBox(Rows, X + Dot * (Gap + Size), Y, Size, Size);
  return Rows;
}

TRows barRows(const TRect& R, Integer Shift, bool Flat, bool Plus) {
  const Integer S = std::min(R.Width(), R.Height());
  Integer Len = std::max(1, 4 * S / 7);
  if (Flat) --Len;
  // An equal parity of bar and cell leaves an even remainder, so the bar has the same margin on
  // both sides.
  if (Len % 2 != S % 2) ++Len;
  // The thickness follows the length as the parity left it: a 10-pixel glyph
  // gets bars of 6 x 2, not 6 x 1.
  const Integer Thick = std::max(1, Len / 3);
  // The two bars of a plus must also share a parity, or one arm would be a pixel longer than its
  // opposite. A side of 11 gives a length of 7 and a thickness of 2, so the length grows to 8; a
  // side of 13 gives 7 and 2 as well, but there it shrinks to 6.
  if (Plus && Len % 2 != Thick % 2) Len += S < 12 ? 1 : -1;
  TRows Rows;
  addBox(Rows, R.Left + (R.Width() - Len) / 2 + Shift, R.Top + (R.Height() - Thick) / 2 + Shift, Len, Thick);
  if (Plus)
    addBox(Rows, R.Left + (R.Width() - Thick) / 2 + Shift, R.Top + (R.Height() - Len) / 2 + Shift, Thick, Len);
  return Rows;
}

// The sizes are all odd, which lets the triangle end in a one-pixel tip. The themed look does not
// go below 5, even in cells of 11 pixels or less.
Integer triangleSize(const TRect& R, bool Themed) {
  const Integer S = std::min(R.Width(), R.Height());
  if (S >= 19) return 9;
  if (S >= 16) return 7;
  if (S > 11 || Themed) return 5;
  return 3;
}

// M is the width of the base, and every row differs from the next by one pixel on each side. For M
// = 5 a downward triangle has rows of 5, 3 and 1 pixels, an upward one rows of 1, 3 and 5.
TRows triangleRows(const TRect& R, Integer Shift, bool Themed, bool Up) {
  const Integer M = triangleSize(R, Themed), H = M / 2;
  const Integer X = (R.Left + R.Right - M) / 2 + Shift;
  const Integer Y = (R.Top + R.Bottom - H - 1) / 2 + Shift;
  TRows Rows;
  for (Integer Row = 0; Row <= H; ++Row) {
    if (Up)
      addRow(Rows, X + H - Row, X + H + Row + 1, Y + Row);
    else
      addRow(Rows, X + Row, X + M - Row, Y + Row);
  }
  return Rows;
}

// Draws each pair of points as a polyline of its own in a solid colour. A polyline leaves out its
// end point, which is why the rows carry exclusive ends. The points are copied because the same
// rows may be drawn twice at different origins.
void drawRows(TCanvas* Canvas, const TRows& Rows, TPoint Origin, TColor Color) {
  std::vector<TPoint> Points(Rows);
  for (TPoint& P : Points) P = {P.X + Origin.X, P.Y + Origin.Y};
  const std::vector<DWORD> Counts(Points.size() / 2, 2);
  const TColor Old = Canvas->Pen()->Color();
  Canvas->Pen()->SetColor(Color);
  PolyPolylineEh(Canvas, Points, Counts);
  Canvas->Pen()->SetColor(Old);
}

enum class TGlyphKind { Plain, Triangle, UpTriangle };

// Classic: one colour (a disabled glyph as a highlight one pixel down and
// right under a shadow); themed: a two-colour gradient over the rows.
void drawGlyph(TCanvas* Canvas, const TRows& Rows, TGlyphKind Kind, bool Enabled) {
  const bool Triangle = Kind != TGlyphKind::Plain;
  if (IsStyleServicesEnabledEh()) {
    TColor From = Enabled ? MixColorsPercentEh(cl3DDkShadow, clBlack, GlyphShadePercent) : clGrayText;
    TColor To = Enabled ? cl3DDkShadow : MixColorsPercentEh(clGrayText, clWhite, GlyphShadePercent);
    // Rows run from top to bottom, so an upward triangle starts at its tip. Swapping the colours
    // gives the base the same end of the gradient in both directions.
    if (Kind == TGlyphKind::UpTriangle) std::swap(From, To);
    DrawGradientSegmentsEh(Canvas, {}, Rows, Integer(Rows.size()) - 1, From, To);
    return;
  }
  if (Enabled) {
    drawRows(Canvas, Rows, {}, Triangle ? clWindowText : clBtnText);
    return;
  }
  // The highlight goes first, so that the shadow copy covers it wherever the two overlap.
  drawRows(Canvas, Rows, {1, 1}, clBtnHighlight);
  drawRows(Canvas, Rows, {}, Triangle ? clGrayText : clBtnShadow);
}

// ---------------------------------------------------------------------------
// style painters

void paintElementOrFill(TCanvas* Canvas, const TRect& R, bool DrawBack, const TThemedElementDetails& Details,
                        UINT FrameState) {
  // Without a background the canvas's current brush fills the area, and neither the themed details
  // nor FrameState plays a part.
  if (!DrawBack) {
    Canvas->FillRect(R);
    return;
  }
  if (IsStyleServicesEnabledEh()) {
    StyleServices()->DrawElement(Canvas->Handle(), Details, R);
    return;
  }
  TRect Face = R;
  DrawFrameControl(Canvas->Handle(), &Face, DFC_SCROLL, FrameState);
}

template <class E>
TThemedElementDetails stateDetails(E Normal, E Hot, E Pressed, E Disabled, bool Enabled, bool Active,
                                   bool IsPressed) {
  // Disabled wins over pressed and pressed over hot, so a disabled button shows no reaction to the
  // mouse.
  const E Detail = !Enabled ? Disabled : IsPressed ? Pressed : Active ? Hot : Normal;
  return StyleServices()->GetElementDetails(Detail);
}

// The glyph styles: face (unless DrawBack is off), then the glyph.
void paintGlyphButton(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& Rect, const TRect& FaceRect,
                      bool Enabled, bool Flat, bool Active, bool Pressed, bool DownDirect, bool DrawBack) {
  const bool Themed = IsStyleServicesEnabledEh();
  if (DrawBack) {
    TRect Face = FaceRect;
    // Themed up-down halves overlap by one pixel, so their faces meet.
    if (Style == bcsAltUpDownEh && Themed && !DownDirect) ++Face.Bottom;
    PaintButtonFaceEh(Canvas, Face, clNone, Enabled, Active, Flat, Pressed);
  }
  const Integer Shift = Pressed ? 1 : 0;
  switch (Style) {
    case bcsEllipsisEh: drawGlyph(Canvas, ellipsisRows(Rect, Shift), TGlyphKind::Plain, Enabled); break;
    case bcsPlusEh:
    case bcsMinusEh: {
      // When no face is drawn, the sign is sized for a smaller area to keep a margin: a 16-pixel
      // square is treated as 12 pixels, or as 14 in the flat classic look.
      const TRect R = DrawBack ? Rect : inflated(Rect, Flat && !Themed ? -1 : -2);
      drawGlyph(Canvas, barRows(R, Shift, Flat, Style == bcsPlusEh), TGlyphKind::Plain, Enabled);
      break;
    }
    case bcsAltDropDownEh:
      drawGlyph(Canvas, triangleRows(Rect, Shift, Themed, /*Up=*/false), TGlyphKind::Triangle, Enabled);
      break;
    case bcsAltUpDownEh:
      drawGlyph(Canvas, triangleRows(Rect, Shift, Themed, !DownDirect),
                DownDirect ? TGlyphKind::Triangle : TGlyphKind::UpTriangle, Enabled);
      break;
    default: break;
  }
}

// A check-box button: squared, flat ones framed in BackColor (or sunken
// while active in the classic look).
void paintCheckBoxButton(TCanvas* Canvas, const TRect& Rect, TColor BackColor, Integer PressedPart, bool Flat,
                         bool Active, bool Enabled, TCheckBoxState CheckState) {
  const bool Classic = !IsStyleServicesEnabledEh();
  TRect R = centredSquare(Rect);
  // Leaves the outermost pixel ring free. DrawCheckBoxEh puts its own frame on the edge of the
  // rectangle it gets here, and the edge or BackColor frame below then goes around that.
  if (Flat && Classic) InflateRect(R, -1, -1);
  const HDC DC = Canvas->Handle();
  DrawCheckBoxEh(DC, R, CheckState, Enabled, Flat, PressedPart != ButtonPressedNoneEh, Active);
  if (!Flat) return;
  // Takes back the shrinking above, so that the edge or frame lands on the ring kept free.
  if (Classic) InflateRect(R, 1, 1);
  if (Classic && Active) {
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
    return;
  }
  if (BackColor != clNone) frameSolid(DC, R, BackColor);
}

// The rows between the halves of an up-down button: the middle one of an
// odd height, and one more on each side in the flat look.
TRect middleRows(const TRect& R, bool FlatLook) {
  const Integer Middle = (R.Top + R.Bottom) / 2;
  // For rows 0 to 17 this is row 8 alone, or rows 7 to 9 in the flat look. An even height gives an
  // empty rectangle unless the look is flat.
  TRect Rows(R.Left, Middle, R.Right, R.Height() % 2 ? Middle + 1 : Middle);
  if (FlatLook) {
    --Rows.Top;
    ++Rows.Bottom;
  }
  return Rows;
}

TThemedElementDetails checkBoxDetails(TCheckBoxState CheckState, bool Enabled, bool Pushed, bool Hot) {
  const TThemedButton Normal = CheckState == cbChecked ? tbCheckBoxCheckedNormal
                               : CheckState == cbGrayed ? tbCheckBoxMixedNormal
                                                        : tbCheckBoxUncheckedNormal;
  // Each check state's four states follow its normal one: hot, pressed, disabled.
  const Integer Offset = !Enabled ? 3 : Pushed ? 2 : Hot ? 1 : 0;
  // Relies on the enumerators of one check state being consecutive: a checked box that is pushed
  // gives tbCheckBoxCheckedNormal + 2. Disabled takes precedence over pushed, and pushed over hot.
  return StyleServices()->GetElementDetails(TThemedButton(Normal + Offset));
}

}  // namespace

// ---------------------------------------------------------------------------
// buttons

void PaintButtonControlEh(TCanvas* Canvas, const TRect& Rect, TColor BackColor, TDrawButtonControlStyleEh Style,
                          Integer PressedPart, bool Flat, bool Active, bool Enabled, TCheckBoxState CheckState,
                          double /*ScaleFactor*/, bool DrawBack) {
  // Check boxes leave before the flat handling below, because paintCheckBoxButton does its own
  // shrinking and framing.
  if (Style == bcsCheckboxEh) {
    paintCheckBoxButton(Canvas, Rect, BackColor, PressedPart, Flat, Active, Enabled, CheckState);
    return;
  }
  // Only an idle flat button in the classic look gets a margin of one pixel, which is clipped away
  // while painting and framed in BackColor at the end. An active or themed one uses the full
  // rectangle.
  const bool FlatLook = Flat && !Active && !IsStyleServicesEnabledEh();
  TRect R = Rect;
  HRGN Saved = nullptr;
  if (FlatLook) {
    InflateRect(R, -1, -1);
    Saved = SelectClipRectEh(Canvas, R);
  }
  if (Style == bcsUpDownEh || Style == bcsAltUpDownEh) {
    // Rounded down, so an odd height leaves one row between the halves: 17 rows give 8 above, 8
    // below and one for middleRows to cover.
    const Integer Half = R.Height() / 2;
    const TRect Upper(R.Left, R.Top, R.Right, R.Top + Half);
    const TRect Lower(R.Left, R.Bottom - Half, R.Right, R.Bottom);
    PaintButtonStyleEh(Canvas, Style, Upper, Enabled, Flat, Active, PressedPart == ButtonPressedUpperEh,
                       /*DownDirect=*/false, DrawBack);
    PaintButtonStyleEh(Canvas, Style, Lower, Enabled, Flat, Active, PressedPart == ButtonPressedLowerEh,
                       /*DownDirect=*/true, DrawBack);
    if (BackColor != clNone && (R.Height() % 2 || FlatLook))
      fillSolid(Canvas->Handle(), middleRows(R, FlatLook), BackColor);
  } else {
    // These styles have a single part, so any pressed part shows the whole button pressed, whereas
    // the up-down styles above compare PressedPart with each half.
    PaintButtonStyleEh(Canvas, Style, R, Enabled, Flat, Active, PressedPart != ButtonPressedNoneEh,
                       /*DownDirect=*/true, DrawBack);
  }
  if (!FlatLook) return;
  // Has to come before the frame, which lies on the very pixels the clip keeps out.
  RestoreClipRgnEh(Canvas, Saved);
  if (BackColor != clNone) frameSolid(Canvas->Handle(), Rect, BackColor);
}

void PaintButtonStyleEh(TCanvas* Canvas, TDrawButtonControlStyleEh Style, const TRect& Rect, bool Enabled, bool Flat,
                        bool Active, bool Pressed, bool DownDirect, bool DrawBack) {
  const bool Classic = !IsStyleServicesEnabledEh();
  // A flat classic button paints a face larger than itself (its edges fall
  // outside the clip), then frames itself.
  const bool Clipped = Flat && Active && Classic;
  const HRGN Saved = Clipped ? SelectClipRectEh(Canvas, inflated(Rect, -1)) : nullptr;
  // In the flat classic look a 17-pixel button paints a face of 19 pixels when active and 21 when
  // idle. The idle case selects no clip of its own and depends on the caller's, which
  // PaintButtonControlEh sets up.
  const TRect R = Flat && Classic ? inflated(Rect, Active ? 1 : 2) : Rect;
  switch (Style) {
    case bcsDropDownEh:
      paintElementOrFill(Canvas, R, DrawBack,
                         stateDetails(tcDropDownButtonNormal, tcDropDownButtonHot, tcDropDownButtonPressed,
                                      tcDropDownButtonDisabled, Enabled, Active, Pressed),
                         DFCS_SCROLLCOMBOBOX | frameControlState(Pressed, Flat, Enabled));
      break;
    case bcsUpDownEh: {
      const TThemedElementDetails Details =
          DownDirect ? stateDetails(tsDownNormal, tsDownHot, tsDownPressed, tsDownDisabled, Enabled, Active, Pressed)
                     : stateDetails(tsUpNormal, tsUpHot, tsUpPressed, tsUpDisabled, Enabled, Active, Pressed);
      paintElementOrFill(Canvas, R, DrawBack, Details,
                         (DownDirect ? DFCS_SCROLLDOWN : DFCS_SCROLLUP) | frameControlState(Pressed, Flat, Enabled));
      break;
    }
    case bcsCheckboxEh: break;  // PaintButtonControlEh draws check boxes
    default: paintGlyphButton(Canvas, Style, Rect, R, Enabled, Flat, Active, Pressed, DownDirect, DrawBack);
  }
  if (!Clipped) return;
  // The old clip returns first, because the edge below is drawn on the outer pixels of Rect,
  // outside the temporary clip.
  RestoreClipRgnEh(Canvas, Saved);
  if (DrawBack) {
    TRect Edge = Rect;
    DrawEdge(Canvas->Handle(), &Edge, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
}

void PaintButtonFaceEh(TCanvas* Canvas, const TRect& Rect, TColor BackColor, bool Enabled, bool Active, bool Flat,
                       bool Pressed) {
  if (IsStyleServicesEnabledEh()) {
    // The read-only combo box part is the first choice. Where IsThemeElementDefinedEh denies it,
    // which includes every custom style, a toolbar button stands in for the flat look and a push
    // button for the raised one.
    TThemedElementDetails Details = StyleServices()->GetElementDetails(tcReadOnlyNormal);
    if (!IsThemeElementDefinedEh(Details))
      Details = Flat ? StyleServices()->GetElementDetails(ttbButtonNormal)
                     : StyleServices()->GetElementDetails(tbPushButtonNormal);
    // The state is replaced by number, so whichever of the three elements was chosen must number
    // its states alike. Disabled is tested first, then pressed, then hot.
    if (!Enabled)
      Details.State = FaceStateDisabled;
    else if (Pressed)
      Details.State = FaceStatePressed;
    else if (Active)
      Details.State = FaceStateHot;
    if (BackColor != clNone) {
      Canvas->Brush()->SetColor(BackColor);
      // BackColor shows only through the transparent parts of the element; an opaque one covers
      // the whole area, so the fill is skipped.
      if (StyleServices()->HasTransparentParts(Details)) Canvas->FillRect(Rect);
    }
    StyleServices()->DrawElement(Canvas->Handle(), Details, Rect);
    return;
  }
  Canvas->Brush()->SetColor(clBtnFace);
  TRect R = Rect;
  if (Flat)
    Canvas->FillRect(R);
  else
    DrawEdge(Canvas->Handle(), &R, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  // A flat face has no edge until it is active; then a thin one, raised or sunken, is laid over
  // the fill.
  if (Flat && Active) DrawEdge(Canvas->Handle(), &R, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

// Two thirds of the scroll bar width plus one: a scroll bar of 17 pixels gives 18 / 3 * 2 = 12.
Integer DefaultEditButtonWidthEh() { return Integer(Round((GetSystemMetrics(SM_CXVSCROLL) + 1) / 3.0 * 2)); }

// Flat buttons are taller than wide by a third, so a width of 12 gives a height of 16; others are
// square.
Integer DefaultEditButtonHeightEh(Integer Width, bool Flat) {
  return Flat ? Integer(Round(Width * 4 / 3.0)) : Width;
}

// ---------------------------------------------------------------------------
// check boxes

void DrawCheckBoxEh(HDC DC, const TRect& Rect, TCheckBoxState CheckState, bool Enabled, bool Flat, bool Pushed,
                    bool Hot) {
  const bool Themed = IsStyleServicesEnabledEh();
  TRect Square = centredSquare(Rect);
  HRGN Saved = nullptr;
  if (Flat) {
    // The clip removes the glyph's own border, which the frame at the end replaces one pixel
    // outside the clip. For a 13-pixel square the themed look clips to 9 pixels and frames 11. The
    // classic look draws the glyph at 15, clips it to 11 and frames 13.
    Saved = SelectClipRectDCEh(DC, inflated(Square, Themed ? -2 : -1));
    if (!Themed) InflateRect(Square, 1, 1);
  }
  if (Themed) {
    StyleServices()->DrawElement(DC, checkBoxDetails(CheckState, Enabled, Pushed, Hot), Rect);
  } else {
    UINT Flags = DFCS_BUTTONCHECK;
    if (CheckState == cbChecked) Flags |= DFCS_CHECKED;
    // The grayed look needs both flags, since the three-state style alone would show an empty box.
    if (CheckState == cbGrayed) Flags |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (!Enabled) Flags |= DFCS_INACTIVE;
    if (Pushed) Flags |= DFCS_PUSHED;
    DrawFrameControl(DC, &Square, DFC_BUTTON, Flags);
  }
  if (!Flat) return;
  // The frame lies outside the temporary clip, so the old clip must be back before it is drawn.
  RestoreClipRgnDCEh(DC, Saved);
  InflateRect(Square, -1, -1);
  FrameRect(DC, Square, GetSysColorBrush(Themed || !Hot ? COLOR_BTNSHADOW : COLOR_BTNFACE));
}

// Measures the check box for the current look and stores it for CheckBoxSizeEh and
// PlaceCheckBoxInRectEh. If the measurement fails, the previous size stays in force. A change of
// style calls for a new measurement, as the stored size does not follow it.
void InitCheckBoxSizeEh() {
  if (IsStyleServicesEnabledEh()) {
    const HDC DC = CreateCompatibleDC(nullptr);
    TSize Size;
    if (StyleServices()->GetElementSize(DC, StyleServices()->GetElementDetails(tbCheckBoxCheckedNormal), esActual,
                                        Size))
      PaintersState.CheckBox = Size;
    DeleteDC(DC);
    return;
  }
  // With no module instance, LoadBitmap returns a bitmap predefined by the system. It is a grid of
  // cells, so a strip of 52 x 39 pixels gives a box of 13 x 13.
  const HBITMAP Strip = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  BITMAP Info;
  if (GetObject(Strip, sizeof Info, &Info))
    PaintersState.CheckBox = {Info.bmWidth / CheckBoxBitmapColumns, Info.bmHeight / CheckBoxBitmapRows};
  DeleteObject(Strip);
}

TSize CheckBoxSizeEh() { return PaintersState.CheckBox; }

TRect PlaceCheckBoxInRectEh(const TRect& Rect, TAlignment HorzAlign, TTextLayout VertAlign) {
  // A cell smaller than the box cuts the box down to the cell, and along that side the alignment
  // has no effect.
  const Integer W = std::min(PaintersState.CheckBox.cx, Rect.Width());
  const Integer H = std::min(PaintersState.CheckBox.cy, Rect.Height());
  TPoint At = Rect.TopLeft();
  if (Rect.Width() > W) {
    if (HorzAlign == taRightJustify) At.X = Rect.Right - W;
    // The halves are rounded separately: a 13-pixel box in a 20-pixel cell starts at 10 - 6 = 4,
    // where (20 - 13) / 2 would give 3.
    if (HorzAlign == taCenter) At.X = Rect.Left + Rect.Width() / 2 - W / 2;
  }
  if (Rect.Height() > H) {
    if (VertAlign == tlCenter) At.Y = Rect.Top + Rect.Height() / 2 - H / 2;
    if (VertAlign == tlBottom) At.Y = Rect.Bottom - H;
  }
  return Bounds(At.X, At.Y, W, H);
}

// ---------------------------------------------------------------------------
// images

void DrawImageInRectEh(TCustomImageList* ImageList, TBitmap* Bitmap, TCanvas* Canvas, const TRect& Rect,
                       Integer ImageIndex, Integer DX, Integer DY, TAlignment HorzAlign, const TRect& ClipRect,
                       double ScaleFactor, bool Enabled) {
  TRect Visible;
  // ClipRect only decides whether anything is drawn at all; the clip selected further down is
  // Rect. When both an image list and a bitmap are given, the list is used.
  if ((!ImageList && !Bitmap) || !IntersectRect(Visible, Rect, ClipRect)) return;
  Integer W = ImageList ? ImageList->Width() : Bitmap->Width();
  Integer H = ImageList ? ImageList->Height() : Bitmap->Height();
  const bool Scaled = ScaleFactor != 1.0;
  if (Scaled) {
    W = Integer(Round(W * ScaleFactor));
    H = Integer(Round(H * ScaleFactor));
  }
  Integer X = DX + Rect.Left;
  if (HorzAlign == taRightJustify) X = DX + Rect.Right - W;
  if (HorzAlign == taCenter) X = DX + (Rect.Left + Rect.Right - W) / 2;
  Integer Y = DY + (Rect.Top + Rect.Bottom - H) / 2;
  // The clip is set before the scaling transform: it is kept in device
  // pixels, which is what Rect is.
  const TRect Image = Bounds(X, Y, W, H);
  TRect Inside;
  // A clip is selected only if the image sticks out of Rect, which spares the region work in the
  // common case of a fitting image.
  const bool Clip = !(IntersectRect(Inside, Image, Rect) && Inside == Image);
  const HRGN Saved = Clip ? SelectClipRectEh(Canvas, Rect) : nullptr;
  if (Scaled) {
    SetCanvasTransformEh(Canvas, ScaleFactor, 0, 0, 0);
    // The transform multiplies coordinates too, so the position is divided first: at a factor of
    // 1.25 an X of 100 becomes 80 and lands on 100 again.
    X = Integer(Round(X / ScaleFactor));
    Y = Integer(Round(Y / ScaleFactor));
  }
  if (ImageList)
    ImageList->Draw(Canvas, X, Y, ImageIndex, Enabled);
  else
    Canvas->Draw(X, Y, Bitmap);
  // Undone in the reverse order of setting up, so the saved clip is restored with no scaling in
  // force.
  if (Scaled) ResetCanvasTransformEh(Canvas);
  if (Clip) RestoreClipRgnEh(Canvas, Saved);
}

void DrawImageCenteredEh(TCanvas* Canvas, const TRect& Rect, TCustomImageList* ImageList, Integer ImageIndex,
                         bool Selected) {
  DrawImageCenteredDCEh(Canvas->Handle(), Rect, ImageList, ImageIndex, Selected);
}

void DrawImageCenteredDCEh(HDC DC, const TRect& Rect, TCustomImageList* ImageList, Integer ImageIndex,
                           bool Selected) {
  // A list without a handle has nothing to draw, and the test keeps this call from asking for one.
  if (!ImageList || !ImageList->HandleAllocated()) return;
  const TRect Image = Bounds((Rect.Left + Rect.Right - ImageList->Width()) / 2,
                             (Rect.Top + Rect.Bottom - ImageList->Height()) / 2, ImageList->Width(),
                             ImageList->Height());
  TRect Inside;
  const bool Clip = !(IntersectRect(Inside, Image, Rect) && Inside == Image);
  HRGN Saved = nullptr;
  bool HadClip = false;
  if (Clip) {
    // The clip becomes Rect for the call, whatever it was.
    Saved = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn copies into an existing region, hence the empty one created above. It returns 1
    // only when a clip was set; that is remembered because having no clip differs from having an
    // empty one.
    HadClip = GetClipRgn(DC, Saved) == 1;
    // Clip regions count in device pixels, so Rect is converted from logical units. SelectClipRgn
    // takes a copy, which allows Cell to be deleted right away.
    const HRGN Cell = CreateRectRgnIndirect(RectLogicalToDeviceEh(DC, Rect));
    SelectClipRgn(DC, Cell);
    DeleteObject(Cell);
  }
  const COLORREF Foreground = ColorToImageListColorEh(Selected ? clHighlight : ImageList->BlendColor());
  UINT Style = ImageList->ImageType() == itMask ? ILD_MASK : ILD_NORMAL;
  // Blends the image with the foreground colour, which is the highlight colour in this case.
  if (Selected) Style |= ILD_SELECTED;
  ImageList_DrawEx(ImageList->Handle(), ImageIndex, DC, Image.Left, Image.Top, 0, 0,
                   ColorToImageListColorEh(ImageList->BkColor()), Foreground, Style);
  if (!Clip) return;
  // A null region removes the clip altogether, which is the right state to return to if there was
  // none before.
  SelectClipRgn(DC, HadClip ? Saved : nullptr);
  DeleteObject(Saved);
}

// ---------------------------------------------------------------------------
// trees, lines and gradients

namespace {

// This test and isSign depend on the order of the enumeration: the minus kinds come first and end
// with tehMinus, the plus kinds follow and end with tehPlus, and the elements without a sign come
// after. A new member has to respect these borders.
bool hasMinus(TTreeElementEh E) { return E <= tehMinus; }
bool isSign(TTreeElementEh E) { return E <= tehPlus; }
bool linesUp(TTreeElementEh E) {
  return E == tehMinusUpDown || E == tehMinusUp || E == tehPlusUpDown || E == tehPlusUp;
}
bool linesDown(TTreeElementEh E) {
  return E == tehMinusUpDown || E == tehMinusDown || E == tehPlusUpDown || E == tehPlusDown;
}

// The dotted lines of an element without a sign.
void paintTreeLines(TCanvas* Canvas, const TRect& Rect, TPoint C, TTreeElementEh E, bool BackDot) {
  switch (E) {
    case tehCrossUpDown:
    case tehVLine: DrawDottedLineEh(Canvas, {C.X, Rect.Top}, Rect.Height(), false, BackDot); break;
    case tehCrossUp: DrawDottedLineEh(Canvas, {C.X, Rect.Top}, C.Y - Rect.Top, false, BackDot); break;
    case tehCrossDown: DrawDottedLineEh(Canvas, C, Rect.Bottom - C.Y, false, BackDot); break;
    default: break;
  }
  // Every element here except the plain vertical line also has a branch from the centre to the
  // right edge.
  if (E != tehVLine) DrawDottedLineEh(Canvas, C, Rect.Right - C.X, true, /*BackDot=*/false);
}

// The sign from the style: the explorer theme's glyph centred in the cell, or
// the tree view element in the box.  False when no style draws it.
bool paintThemedSign(TCanvas* Canvas, const TRect& Rect, const TRect& Box, bool Minus,
                     TTreeViewGlyphStyleEh GlyphStyle) {
  if ((GlyphStyle != tvgsThemedEh && GlyphStyle != tvgsExplorerThemedEh) || !IsStyleServicesEnabledEh())
    return false;
  const TThemedElementDetails Details = StyleServices()->GetElementDetails(Minus ? ttGlyphOpened : ttGlyphClosed);
  const HDC DC = Canvas->Handle();
  // The explorer glyph keeps its natural size and is centred in the whole cell, so it ignores Box.
  // If that theme was never opened, the code falls through to the style's element, which is drawn
  // to fit Box.
  if (GlyphStyle == tvgsExplorerThemedEh && PaintersState.ExplorerTree) {
    SIZE Size;
    GetThemePartSize(PaintersState.ExplorerTree, DC, Details.Part, Details.State, nullptr, TS_TRUE, &Size);
    const TRect Glyph = Bounds((Rect.Left + Rect.Right - Size.cx) / 2, (Rect.Top + Rect.Bottom - Size.cy) / 2,
                               Size.cx, Size.cy);
    const bool Small = std::min(Rect.Width(), Rect.Height()) <= SmallTreeCell;
    DrawThemeBackground(PaintersState.ExplorerTree, DC, Details.Part, Details.State, &Glyph, Small ? &Rect : nullptr);
    return true;
  }
  StyleServices()->DrawElement(DC, Details, Box);
  return true;
}

}  // namespace

void PaintTreeElementEh(TCanvas* Canvas, const TRect& Rect, TTreeElementEh TreeElement, bool BackDot, double ScaleX,
                        double ScaleY, bool RightToLeft, bool Coloured, TTreeViewGlyphStyleEh GlyphStyle) {
  const TPoint C{(Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2};
  if (!isSign(TreeElement)) {
    if (Coloured) {
      Canvas->Pen()->SetStyle(psSolid);
      Canvas->Pen()->SetColor(clBtnShadow);
    }
    paintTreeLines(Canvas, Rect, C, TreeElement, BackDot);
    return;
  }
  // At scale 1 the box reaches 4 pixels either way from the centre, 9 in all, and the insets of 2
  // leave a sign of 5 pixels. At scale 1.5 the box is 13 pixels and the sign 7.
  const Integer HalfX = Integer(Trunc(4 * ScaleX)), HalfY = Integer(Trunc(4 * ScaleY));
  const Integer InsetX = Integer(Trunc(2 * ScaleX)), InsetY = Integer(Trunc(2 * ScaleY));
  const TRect Box(C.X - HalfX, C.Y - HalfY, C.X + HalfX + 1, C.Y + HalfY + 1);
  const TColor OldBrush = Canvas->Brush()->Color();
  // Without Coloured the caller's pen and brush are used as they are, for the lines as well as for
  // the box and sign.
  if (Coloured) {
    Canvas->Brush()->SetColor(GetStyledSystemColorEh(clWindow));
    Canvas->Pen()->SetColor(clBtnShadow);
  }
  if (GlyphStyle == tvgsClassicEh) {
    const Integer Left = RightToLeft ? -1 : 0;
    Canvas->Rectangle(Box.Left + Left, Box.Top, Box.Right + Left, Box.Bottom);
  }
  const bool Minus = hasMinus(TreeElement);
  if (!paintThemedSign(Canvas, Rect, Box, Minus, GlyphStyle)) {
    if (Coloured) Canvas->Pen()->SetColor(clWindowText);
    Canvas->MoveTo(Box.Left + InsetX, C.Y);
    Canvas->LineTo(Box.Right - InsetX, C.Y);
    if (!Minus) {
      Canvas->MoveTo(C.X, Box.Top + InsetY);
      Canvas->LineTo(C.X, Box.Bottom - InsetY);
    }
  }
  // The sign may have switched the pen to the text colour; the connecting lines go back to the
  // shadow colour.
  if (Coloured) Canvas->Pen()->SetColor(clBtnShadow);
  // The connecting lines start at the edges of the box, not at the centre, so that they do not run
  // through the sign. The bare signs tehMinus and tehPlus have none.
  if (TreeElement != tehMinus && TreeElement != tehPlus)
    DrawDottedLineEh(Canvas, {Box.Right, C.Y}, Rect.Right - Box.Right, true, /*BackDot=*/false);
  if (linesUp(TreeElement)) DrawDottedLineEh(Canvas, {C.X, Rect.Top}, Box.Top - Rect.Top, false, BackDot);
  if (linesDown(TreeElement)) DrawDottedLineEh(Canvas, {C.X, Box.Bottom}, Rect.Bottom - Box.Bottom, false, BackDot);
  if (Coloured) Canvas->Brush()->SetColor(OldBrush);
}

void DrawDottedLineEh(TCanvas* Canvas, TPoint StartPoint, Integer Length, bool Horizontal, bool BackDot) {
  TPoint P = StartPoint;
  // Dots sit only on pixels whose X + Y is even, or odd with BackDot, so lines that meet or
  // continue in the next cell keep one checkerboard pattern. A horizontal line from (4, 5) without
  // BackDot therefore starts at (5, 5) and loses one pixel of length.
  if (((P.X + P.Y) & 1) != Integer(BackDot)) {
    (Horizontal ? P.X : P.Y) += 1;
    --Length;
  }
  if (Length <= 0) return;
  const Integer Step = 2 * std::max(1, Integer(Canvas->Pen()->Width()));
  // With a one-pixel pen the step is 2, and an odd length has room for one more dot: a length of 7
  // gives 3 + 1 = 4 dots, at offsets 0, 2, 4 and 6.
  const Integer Count = Length / Step + (Length % 2);
  std::vector<TPoint> Points;
  Points.reserve(std::size_t(2 * Count));
  for (Integer I = 0; I < Count; ++I) {
    const TPoint Dot = Horizontal ? TPoint{P.X + I * Step, P.Y} : TPoint{P.X, P.Y + I * Step};
    Points.push_back(Dot);
    // The end point is not drawn, so a segment one pixel long leaves a single dot.
    Points.push_back(Horizontal ? TPoint{Dot.X + 1, Dot.Y} : TPoint{Dot.X, Dot.Y + 1});
  }
  const std::vector<DWORD> Counts(std::size_t(Count), 2);
  PolyPolylineEh(Canvas, Points, Counts);
}

namespace {

// A gradient row written into the captured shared alpha bitmap: the pixels
// the polyline would draw (its end point left out), opaque.
void drawAlphaRun(TPoint From, TPoint To, TColor Color) {
  TCacheAlphaBitmapEh* Bitmap = GetCacheAlphaBitmapEh(0, 0);
  // The bitmap line is given by its leftmost pixel. A run going left from 8 to 3 therefore starts
  // at 4, since the polyline would leave out its end point 3.
  if (From.X <= To.X)
    Bitmap->DrawHorzLine(From, To.X - From.X - 1, Color);
  else
    Bitmap->DrawHorzLine({To.X + 1, From.Y}, From.X - To.X - 1, Color);
}

}  // namespace

void DrawGradientSegmentsEh(TCanvas* Canvas, TPoint Origin, std::span<const TPoint> Points, Integer HighIndex,
                            TColor FromColor, TColor ToColor) {
  // HighIndex is the index of the last point, so 5 means six points and three segments. A single
  // segment would make the step divide by zero; it uses 1 instead and takes FromColor.
  const Integer Count = (HighIndex + 1) / 2;
  const double Steps = Count > 1 ? Count - 1 : 1;
  const COLORREF From = COLORREF(ColorToRGB(FromColor)), To = COLORREF(ColorToRGB(ToColor));
  const auto Channel = [Steps](Byte F, Byte T, Integer G) {
    // Each colour channel moves evenly from F to T: over three segments, 0 to 100 gives 0, 50 and
    // 100. Rounding and clamping keep the result within a byte.
    return Byte(std::clamp<Int64>(Round(F - (F - T) / Steps * G), 0, 255));
  };
  const TColor OldPen = Canvas->Pen()->Color();
  for (Integer G = 0; G < Count; ++G) {
    // Set in both branches below, because the alpha bitmap takes its colour from the pen as well.
    Canvas->Pen()->SetColor(RGBToColorEh(Channel(GetRValue(From), GetRValue(To), G),
                                         Channel(GetGValue(From), GetGValue(To), G),
                                         Channel(GetBValue(From), GetBValue(To), G)));
    const TPoint A = Points[std::size_t(2 * G)], B = Points[std::size_t(2 * G + 1)];
    const TPoint Segment[2] = {{A.X + Origin.X, A.Y + Origin.Y}, {B.X + Origin.X, B.Y + Origin.Y}};
    // While the shared alpha bitmap is captured, the rows go into it and the canvas receives
    // nothing.
    if (IsCacheAlphaBitmapCapturedEh())
      drawAlphaRun(Segment[0], Segment[1], Canvas->Pen()->Color());
    else
      Canvas->Polyline(Segment);
  }
  Canvas->Pen()->SetColor(OldPen);
}

void FillRectGradientEh(TCanvas* Canvas, const TRect& Rect, TColor TopColor, TColor BottomColor) {
  const Integer H = Rect.Height();
  if (H <= 0) return;
  const COLORREF Top = COLORREF(ColorToRGB(TopColor)), Bottom = COLORREF(ColorToRGB(BottomColor));
  // A single row takes the top colour (the step would divide by zero).
  const double Rows = H > 1 ? H - 1 : 1;
  const auto Channel = [Rows](Byte T, Byte B, Integer Row) {
    // A height of 5 from 200 to 100 gives the rows 200, 175, 150, 125 and 100, so the last row has
    // exactly the bottom colour.
    return Byte(std::clamp<Int64>(Round(T - (T - B) / Rows * Row), 0, 255));
  };
  const TColor OldBrush = Canvas->Brush()->Color(), OldPen = Canvas->Pen()->Color();
  for (Integer Row = 0; Row < H; ++Row) {
    const TColor C = RGBToColorEh(Channel(GetRValue(Top), GetRValue(Bottom), Row),
                                  Channel(GetGValue(Top), GetGValue(Bottom), Row),
                                  Channel(GetBValue(Top), GetBValue(Bottom), Row));
    const Integer Y = Rect.Top + Row;
    // A rectangle one pixel wide is drawn with the pen; LineTo leaves out its end, so each row
    // sets a single pixel.
    if (Rect.Width() > 1) {
      Canvas->Brush()->SetColor(C);
      Canvas->FillRect(TRect(Rect.Left, Y, Rect.Right, Y + 1));
    } else {
      Canvas->Pen()->SetColor(C);
      Canvas->MoveTo(Rect.Left, Y);
      Canvas->LineTo(Rect.Right, Y);
    }
  }
  Canvas->Brush()->SetColor(OldBrush);
  Canvas->Pen()->SetColor(OldPen);
}

// ---------------------------------------------------------------------------
// styles

bool IsStyleServicesEnabledEh() { return StyleServices()->Enabled(); }

bool IsThemedVistaOrLaterEh() { return IsStyleServicesEnabledEh() && CheckWin32Version(VistaMajor); }

bool IsCustomStyleActiveEh() { return StyleServices()->IsCustomStyleActive(); }

bool IsThemeElementDefinedEh(const TThemedElementDetails& Details) {
  // A custom style counts as defining nothing, which sends PaintButtonFaceEh to its fallback
  // elements.
  if (IsCustomStyleActiveEh() || !IsStyleServicesEnabledEh()) return false;
  // Part 0 and the theme's own element kinds are accepted without asking the style.
  if (Details.Part == 0 || Integer(Details.Element) >= FirstCustomElementKind) return true;
  return StyleServices()->IsElementDefined(Details);
}

void OpenExplorerTreeThemeEh() {
  // Releases the handle of an earlier call, so the theme can be opened again after a change
  // without leaking it.
  CloseExplorerTreeThemeEh();
  PaintersState.ExplorerTree = OpenThemeData(nullptr, reinterpret_cast<const Char*>(u"Explorer::Treeview"));
  // The plain tree view class is the second choice. If that fails too, the handle stays null and
  // the signs come from the style services.
  if (!PaintersState.ExplorerTree) PaintersState.ExplorerTree = OpenThemeData(nullptr, reinterpret_cast<const Char*>(u"Treeview"));
}

void CloseExplorerTreeThemeEh() {
  if (PaintersState.ExplorerTree) CloseThemeData(PaintersState.ExplorerTree);
  // Makes a second close harmless and stops paintThemedSign from using the closed handle.
  PaintersState.ExplorerTree = nullptr;
}

// ---------------------------------------------------------------------------
// the shared button-bitmap cache

IButtonsBitmapCacheEh* SetButtonsBitmapCacheEh(IButtonsBitmapCacheEh* Cache) {
  // Returns the cache installed before, so that the caller can put it back or dispose of it.
  // Passing null uninstalls the current one, and neither cache is cleared by the exchange.
  return std::exchange(PaintersState.ButtonsCache, Cache);
}

IButtonsBitmapCacheEh* GetButtonsBitmapCacheEh() { return PaintersState.ButtonsCache; }

void ClearButtonsBitmapCacheEh() {
  // Empties the cache but leaves it installed; with none installed the call does nothing.
  if (PaintersState.ButtonsCache) PaintersState.ButtonsCache->Clear();
}
