/*
 * Draws a push button and runs its mouse handling, from the state change through to the pixels.
 * Mouse input and control messages change FState and invalidate; the next paint draws the
 * background, then hands its theme details, content rectangle and press offset to the glyph
 * object. That object reads caption, layout and state back from the button, lays both parts out
 * and draws them. A custom image takes precedence over the glyph strip, whose state images are
 * built on demand and cached by index. Whatever alters the strip, the piece count or the system
 * colours must drop that cache before the next paint.
 */
#include "gridlib/editors/speedbutton.h"

#include "gridlib/base/imageresources.h"
#include "gridlib/base/painters.h"
#include "platform/rtl/scopeexit.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/textengine.h"
#include "platform/ui/windowing/actions.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/inputrouter.h"
#include "platform/ui/windowing/timers.h"

#include <QImage>
#include <utility>

using namespace gdi;

namespace {

constexpr TColor GrayGlyphColor = TColor(0x00808080);  // the disabled strip's shadow pixels
constexpr TColor WhiteGlyphColor = TColor(0x00FFFFFF);  // the disabled strip's highlight pixels

// ColorToRGB resolves system colours first. The result holds red in its lowest byte, the reverse
// of QRgb, so the bytes are picked apart: 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF.
QRgb rgbOf(TColor Color) {
  const Integer C = ColorToRGB(Color);
  return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

// The alpha byte is masked off, so two pixels that differ only in alpha count as equal.
bool sameRgb(QRgb A, QRgb B) { return (A & 0x00FFFFFF) == (B & 0x00FFFFFF); }

}  // namespace

// ---------------------------------------------------------------------------
// TButtonImagesEh

void TButtonImagesEh::DescribeProperties(TPropertyTable& Props) {
  Props.Add("NormalImages", &TButtonImagesEh::NormalImages, &TButtonImagesEh::SetNormalImages);
  Props.Add("HotImages", &TButtonImagesEh::HotImages, &TButtonImagesEh::SetHotImages);
  Props.Add("PressedImages", &TButtonImagesEh::PressedImages, &TButtonImagesEh::SetPressedImages);
  Props.Add("DisabledImages", &TButtonImagesEh::DisabledImages, &TButtonImagesEh::SetDisabledImages);
  Props.Add("NormalIndex", &TButtonImagesEh::NormalIndex, &TButtonImagesEh::SetNormalIndex).Default(0);
  Props.Add("HotIndex", &TButtonImagesEh::HotIndex, &TButtonImagesEh::SetHotIndex).Default(0);
  Props.Add("PressedIndex", &TButtonImagesEh::PressedIndex, &TButtonImagesEh::SetPressedIndex).Default(0);
  Props.Add("DisabledIndex", &TButtonImagesEh::DisabledIndex, &TButtonImagesEh::SetDisabledIndex).Default(0);
}

// The lists are shared by pointer, not copied. Going through the setters means the change hooks
// run just for the values that differ. A null Source or one of another class fails the cast and is
// left to TPersistent.
void TButtonImagesEh::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TButtonImagesEh*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  SetNormalImages(Other->FNormalImages);
  SetHotImages(Other->FHotImages);
  SetPressedImages(Other->FPressedImages);
  SetDisabledImages(Other->FDisabledImages);
  SetNormalIndex(Other->FNormalIndex);
  SetHotIndex(Other->FHotIndex);
  SetPressedIndex(Other->FPressedIndex);
  SetDisabledIndex(Other->FDisabledIndex);
}

TCustomImageList* TButtonImagesEh::GetStateImages(TButtonStateEh State) const {
  TCustomImageList* List = nullptr;
  switch (State) {
    case bsNormalEh: return FNormalImages;
    case bsHotEh: List = FHotImages; break;
    case bsPressedEh: List = FPressedImages; break;
    case bsDisabledEh: List = FDisabledImages; break;
  }
  // Only the list falls back, not the index: with just NormalImages set and NormalIndex 5, the hot
  // state takes the normal list but HotIndex, which is 0 unless set.
  return List ? List : FNormalImages;
}

Integer TButtonImagesEh::GetStateIndex(TButtonStateEh State) const {
  switch (State) {
    case bsNormalEh: return FNormalIndex;
    case bsHotEh: return FHotIndex;
    case bsPressedEh: return FPressedIndex;
    case bsDisabledEh: return FDisabledIndex;
  }
  return -1;
}

// Field is a reference to one of the four list members. It is stored before the hook runs, so an
// override of RefComponentChanged already sees the new list.
void TButtonImagesEh::setImages(TCustomImageList*& Field, TCustomImageList* Value) {
  if (Field == Value) return;
  Field = Value;
  RefComponentChanged(Value);
}

void TButtonImagesEh::setIndex(TImageIndex& Field, TImageIndex Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TGlyphList

TGlyphList::TGlyphList(Integer AWidth, Integer AHeight) : TImageList(nullptr) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Used has one entry per image ever appended, so a slot below the base class's count already holds
// an image to overwrite. The base Count is named in full because TGlyphList::Count answers the
// slots in use. With slots 0 to 2 and slot 1 deleted, the next image replaces slot 1 and the one
// after is appended as slot 3.
int TGlyphList::AddMasked(TBitmap* Image, TColor MaskColor) {
  const int Index = allocateIndex();
  if (Index < TCustomImageList::Count())
    ReplaceMasked(Index, Image, MaskColor);
  else
    TCustomImageList::AddMasked(Image, MaskColor);
  return Index;
}

// The image itself stays in the list; only its mark is cleared. An index out of range or already
// free is ignored, so FCount cannot be lowered twice for one slot.
void TGlyphList::Delete(int Index) {
  if (Index < 0 || size_t(Index) >= Used.size() || !Used[size_t(Index)]) return;
  Used[size_t(Index)] = false;
  --FCount;
}

// Takes the lowest free slot, or grows Used by one. The caller must then store an image there, or
// Used and the real image count drift apart.
int TGlyphList::allocateIndex() {
  auto Free = std::find(Used.begin(), Used.end(), false);
  const int Index = int(Free - Used.begin());
  if (Free == Used.end())
    Used.push_back(true);
  else
    *Free = true;
  ++FCount;
  return Index;
}

// ---------------------------------------------------------------------------
// TButtonGlyph

TButtonGlyph::TButtonGlyph(TCustomSpeedButtonEh* Button) : FOriginal(new TBitmap), FButton(Button) {
  FOriginal->OnChange = TNotifyEvent(this, &TButtonGlyph::glyphChanged);
}

TButtonGlyph::~TButtonGlyph() {
  Invalidate();
  delete FOriginal;
}

// All four cached indexes go back to -1 together with the list, since an index into a deleted list
// would be taken as valid by CreateButtonGlyph. The next list may also have another image size.
// Calling this with nothing built does no harm.
void TButtonGlyph::Invalidate() {
  for (Integer& Index : FIndexs) {
    if (Index != -1 && FGlyphList) FGlyphList->Delete(Index);
    Index = -1;
  }
  delete std::exchange(FGlyphList, nullptr);
}

// Takes the transparent colour afresh from the strip, drops the built images and then tells the
// button, which repaints. The cache is emptied before OnChange so that a listener cannot pick up
// an old image.
void TButtonGlyph::glyphChanged(TObject* Sender) {
  if (Sender != FOriginal) return;
  FTransparentColor = FOriginal->TransparentColor();
  Invalidate();
  if (OnChange) OnChange(this);
}

// A 64 x 16 strip gives 4 pieces, and 80 x 16 would give 5, which is over the limit and becomes 1.
// A 40 x 16 strip does not divide evenly, so the earlier count stays. A width of 0 gives 0, which
// SetNumGlyphs ignores.
void TButtonGlyph::SetGlyph(TBitmap* Value) {
  Invalidate();
  FOriginal->Assign(Value);
  if (!Value || Value->Height() <= 0) return;  // an empty strip has no piece count to give
  FTransparentColor = Value->TransparentColor();
  if (Value->Width() % Value->Height() != 0) return;
  const Integer Glyphs = Value->Width() / Value->Height();
  SetNumGlyphs(Glyphs <= MaxNumGlyphsEh ? Glyphs : 1);
}

void TButtonGlyph::SetNumGlyphs(TNumGlyphsEh Value) {
  if (Value == 0 || Value == FNumGlyphs) return;
  Invalidate();
  FNumGlyphs = Value;
  // The pixels are the same but every piece boundary has moved, so this counts as a change of the
  // strip. FOriginal is passed because glyphChanged ignores any other sender.
  glyphChanged(FOriginal);
}

// The division truncates: a strip 70 wide with 4 pieces gives 17 per piece and leaves the last 2
// columns unused. A count of zero or less answers 0 x 0 rather than being divided by.
TSize TButtonGlyph::GlyphSize() const {
  if (FOriginal->Empty() || FNumGlyphs <= 0) return {0, 0};
  return {FOriginal->Width() / FNumGlyphs, FOriginal->Height()};
}

Integer TButtonGlyph::CreateButtonGlyph(TButtonStateEh State) {
  // With fewer than three pieces the pressed state has no piece of its own, so it shares the
  // normal state's cache entry instead of building a second copy.
  if (State == bsPressedEh && FNumGlyphs < 3) State = bsNormalEh;
  if (FIndexs[State] != -1) return FIndexs[State];
  const TSize Size = GlyphSize();
  // Tested before the list is created, so an empty strip never leaves a list of size zero behind.
  if (Size.cx <= 0 || Size.cy <= 0) return -1;
  if (!FGlyphList) FGlyphList = new TGlyphList(Size.cx, Size.cy);

  // The state's ordinal is also its piece number. With 2 pieces, hot (1) takes piece 1 and
  // disabled (3) takes piece 0; with 4 pieces disabled takes piece 3.
  const Integer Piece = Integer(State) < FNumGlyphs ? Integer(State) : 0;
  TBitmap Image;
  Image.SetSize(Size.cx, Size.cy);
  Image.Canvas()->Brush()->SetColor(clBtnFace);
  Image.Canvas()->FillRect(Rect(0, 0, Size.cx, Size.cy));
  Integer Index;
  if (State == bsDisabledEh) {
    buildDisabled(&Image, Piece, Size);
    Index = FGlyphList->AddMasked(&Image, clDefault);
  } else {
    const TRect Source = Bounds(Piece * Size.cx, 0, Size.cx, Size.cy);
    Image.Canvas()->CopyRect(Rect(0, 0, Size.cx, Size.cy), FOriginal->Canvas(), Source);
    // The strip's own transparent colour is used as the mask only when its mode is tmFixed;
    // otherwise clDefault is passed on to the image list.
    const TColor Mask = FOriginal->TransparentMode() == tmFixed ? FTransparentColor : clDefault;
    Index = FGlyphList->AddMasked(&Image, Mask);
  }
  FOriginal->Dormant();
  // Stored only after the image is in the list, so an exception while building leaves the entry at
  // -1 and the next call tries again.
  FIndexs[State] = Index;
  return Index;
}

// One piece: an embossed silhouette (highlight one pixel down and right,
// shadow on top) of what is not the transparent colour.  Several: the
// piece with white, grey and transparent pixels turned to the 3-D colours.
void TButtonGlyph::buildDisabled(TBitmap* Target, Integer Piece, TSize Size) {
  const QImage Strip = FOriginal->Image().copy(Piece * Size.cx, 0, Size.cx, Size.cy).convertToFormat(
      QImage::Format_RGB32);
  QImage Result = Target->Image().convertToFormat(QImage::Format_RGB32);
  const QRgb Transparent = rgbOf(FTransparentColor);
  if (FNumGlyphs == 1) {
    const QRgb Highlight = rgbOf(clBtnHighlight), Shadow = rgbOf(clBtnShadow);
    // A pixel at (4, 4) puts its highlight at (5, 5). In the last column or row the highlight
    // would land outside the piece, so it is dropped.
    for (int Y = 0; Y < Size.cy; ++Y)
      for (int X = 0; X < Size.cx; ++X)
        if (!sameRgb(Strip.pixel(X, Y), Transparent) && X + 1 < Size.cx && Y + 1 < Size.cy)
          Result.setPixel(X + 1, Y + 1, Highlight);
    // The shadow pass comes second, so shadow wins where both land: if (5, 5) is itself part of
    // the glyph, the highlight put there by (4, 4) is covered. Highlight remains only along the
    // lower right edges.
    for (int Y = 0; Y < Size.cy; ++Y)
      for (int X = 0; X < Size.cx; ++X)
        if (!sameRgb(Strip.pixel(X, Y), Transparent)) Result.setPixel(X, Y, Shadow);
  } else {
    const QRgb White = rgbOf(WhiteGlyphColor), Gray = rgbOf(GrayGlyphColor);
    const QRgb Highlight = rgbOf(clBtnHighlight), Shadow = rgbOf(clBtnShadow), Face = rgbOf(clBtnFace);
    for (int Y = 0; Y < Size.cy; ++Y)
      for (int X = 0; X < Size.cx; ++X) {
        const QRgb P = Strip.pixel(X, Y);
        QRgb Out = P;
        // The tests run in this order and the first match decides. Pixels of any other colour are
        // kept, so a coloured glyph stays coloured when disabled.
        if (sameRgb(P, White))
          Out = Highlight;
        else if (sameRgb(P, Gray))
          Out = Shadow;
        else if (sameRgb(P, Transparent))
          Out = Face;
        Result.setPixel(X, Y, Out);
      }
  }
  Target->SetImage(Result);
}

// Along the layout's axis, with Margin -1: Spacing < 0 makes margin,
// spacing and the far gap equal, else glyph, spacing and caption centre
// together; a given Margin with Spacing < 0 splits the rest evenly.  Across
// it both centre.  Divisions truncate.
void TButtonGlyph::CalcButtonLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption,
                                    TButtonLayoutEh Layout, Integer Margin, Integer Spacing, TPoint& GlyphPos,
                                    TRect& TextBounds, UINT BiDiFlags) {
  // Right-to-left reading mirrors only the two horizontal layouts. Margin is then counted from the
  // opposite side, because the switch below works with the swapped value.
  if (BiDiFlags & DT_RTLREADING) {
    if (Layout == blGlyphLeftEh)
      Layout = blGlyphRightEh;
    else if (Layout == blGlyphRightEh)
      Layout = blGlyphLeftEh;
  }
  const TPoint ClientSize{Client.Width(), Client.Height()};
  // Must choose between custom image and strip by the same test as drawButtonGlyph, or the space
  // reserved here would not fit what is drawn.
  TSize Glyph = FButton->IsCustomGlyph() ? FButton->GetCustomGlyphSize() : GlyphSize();
  TextBounds = Rect(0, 0, 0, 0);
  if (!Caption.isEmpty()) {
    // DT_CALCRECT measures without drawing and adjusts this rectangle, which starts with the
    // client's width. The result depends on the font selected in the canvas, so the font must be
    // set before this call.
    TextBounds = Rect(0, 0, ClientSize.X, 0);
    DrawTextW(Canvas->Handle(), Caption.constData(), int(Caption.size()), &TextBounds, DT_CALCRECT | BiDiFlags);
  }
  const TPoint TextSize{TextBounds.Width(), TextBounds.Height()};
  const bool Horizontal = Layout == blGlyphLeftEh || Layout == blGlyphRightEh;
  TPoint TextPos;
  if (Horizontal) {
    // A part larger than the client gets a negative position and sticks out on both sides: a
    // height of 16 in a client of 10 starts at -3.
    GlyphPos.Y = (ClientSize.Y - Glyph.cy) / 2;
    TextPos.Y = (ClientSize.Y - TextSize.Y) / 2;
  } else {
    GlyphPos.X = (ClientSize.X - Glyph.cx) / 2;
    TextPos.X = (ClientSize.X - TextSize.X) / 2;
  }
  // With only one part present there is nothing to separate. A zero also turns off the
  // negative-spacing rules, so with Margin -1 a lone caption of 40 in 100 sits centred at 30
  // instead of at a third of the free space.
  if (TextSize.X == 0 || Glyph.cx == 0) Spacing = 0;
  const Integer Extent = Horizontal ? ClientSize.X : ClientSize.Y;
  const Integer GlyphExtent = Horizontal ? Glyph.cx : Glyph.cy;
  const Integer TextExtent = Horizontal ? TextSize.X : TextSize.Y;
  if (Margin == -1) {
    if (Spacing < 0) {
      Margin = (Extent - GlyphExtent - TextExtent) / 3;
      Spacing = Margin;
    } else {
      Margin = (Extent - GlyphExtent - Spacing - TextExtent) / 2;
    }
  } else if (Spacing < 0) {
    Spacing = (Extent - Margin - GlyphExtent - TextExtent) / 2;
  }
  switch (Layout) {
    case blGlyphLeftEh:
      GlyphPos.X = Margin;
      TextPos.X = GlyphPos.X + GlyphExtent + Spacing;
      break;
    // Measured from the far edge, with the caption before the glyph. In the same 100-wide client,
    // margin 20 and spacing 4 put the glyph at 64 and the caption at 20.
    case blGlyphRightEh:
      GlyphPos.X = Extent - Margin - GlyphExtent;
      TextPos.X = GlyphPos.X - Spacing - TextExtent;
      break;
    case blGlyphTopEh:
      GlyphPos.Y = Margin;
      TextPos.Y = GlyphPos.Y + GlyphExtent + Spacing;
      break;
    case blGlyphBottomEh:
      GlyphPos.Y = Extent - Margin - GlyphExtent;
      TextPos.Y = GlyphPos.Y - Spacing - TextExtent;
      break;
  }
  // Up to here positions are relative to the client's corner. Client's origin and the press offset
  // are added once, to both parts, so glyph and caption move together when pressed.
  const TPoint Origin{Client.Left + Offset.X, Client.Top + Offset.Y};
  GlyphPos = {GlyphPos.X + Origin.X, GlyphPos.Y + Origin.Y};
  TextBounds = Bounds(TextPos.X + Origin.X, TextPos.Y + Origin.Y, TextSize.X, TextSize.Y);
}

// The button must have passed in the theme details and flags first, as PaintForeground does; they
// are used by both drawing helpers.
TRect TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset) {
  const UINT BiDiFlags = FButton->DrawTextBiDiModeFlagsReadingOnly();
  TPoint GlyphPos;
  TRect TextBounds;
  const String Caption = FButton->Caption();
  CalcButtonLayout(Canvas, Client, Offset, Caption, FButton->Layout(), FButton->Margin(), FButton->Spacing(),
                   GlyphPos, TextBounds, BiDiFlags);
  drawButtonGlyph(Canvas, GlyphPos, FButton->State(), FButton->Transparent());
  drawButtonText(Canvas, Caption, TextBounds, FButton->State(), BiDiFlags);
  return TextBounds;
}

void TButtonGlyph::drawButtonGlyph(TCanvas* Canvas, TPoint GlyphPos, TButtonStateEh State, bool Transparent) {
  if (FButton->IsCustomGlyph()) {
    FButton->DrawCustomGlyph(Canvas, GlyphPos);
    return;
  }
  // Builds the state's image if it is not cached yet, so this call has to come before FGlyphList
  // is used. A negative index means there is no strip and nothing to draw.
  const Integer Index = CreateButtonGlyph(State);
  if (Index < 0) return;
  const TSize Size = GlyphSize();
  if (FThemesEnabled) {
    TCustomStyleServices* Styles = StyleServices();
    const TThemedButton Button = State == bsPressedEh    ? tbPushButtonPressed
                                 : State == bsDisabledEh ? tbPushButtonDisabled
                                                         : tbPushButtonNormal;
    Styles->DrawIcon(Canvas->Handle(), Styles->GetElementDetails(Button), Bounds(GlyphPos.X, GlyphPos.Y, Size.cx, Size.cy),
                     FGlyphList, Index);
    return;
  }
  // CLR_NONE leaves what is already behind the masked pixels; an opaque button fills them with the
  // face colour. The zero width and height passed below mean the full image size.
  const COLORREF Back = Transparent ? CLR_NONE : COLORREF(ColorToRGB(clBtnFace));
  ImageList_DrawEx(FGlyphList->Handle(), Index, Canvas->Handle(), GlyphPos.X, GlyphPos.Y, 0, 0, Back, CLR_NONE,
                   Transparent ? ILD_TRANSPARENT : ILD_NORMAL);
}

void TButtonGlyph::drawButtonText(TCanvas* Canvas, const String& Caption, TRect TextBounds, TButtonStateEh State,
                                  UINT BiDiFlags) {
  if (Caption.isEmpty()) return;
  // A clear brush keeps the text output from painting a box over the background.
  Canvas->Brush()->SetStyle(bsClear);
  const UINT Flags = BiDiFlags | DT_CENTER | DT_VCENTER | DT_NOCLIP;
  const HDC DC = Canvas->Handle();
  if (FThemesEnabled) {
    TColor Color = Canvas->Font()->Color();
    TColor ElementColor;
    // The canvas font's colour is used unless the button is disabled or a custom style is active
    // with FThemeTextColor set. Even then, it stays when the style has no text colour for this
    // element.
    const bool StyleColor = State == bsDisabledEh || (IsCustomStyleActiveEh() && FThemeTextColor);
    if (StyleColor && StyleServices()->GetElementColor(FThemeDetails, ecTextColor, ElementColor)) Color = ElementColor;
    StyleServices()->DrawText(DC, FThemeDetails, Caption, TextBounds, Flags, Color);
    return;
  }
  // The embossed look of disabled text: a highlight copy one pixel down and right, then the
  // shadow-coloured caption over it. The canvas font keeps the changed colour until it is set
  // again, which PaintBackground does at its start.
  if (State == bsDisabledEh) {
    TRect Shifted = TextBounds;
    OffsetRect(Shifted, 1, 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    DrawTextW(DC, Caption.constData(), int(Caption.size()), &Shifted, Flags);
    Canvas->Font()->SetColor(clBtnShadow);
  }
  DrawTextW(DC, Caption.constData(), int(Caption.size()), &TextBounds, Flags);
}

// ---------------------------------------------------------------------------
// TCustomSpeedButtonEh

const TMessageMap& TCustomSpeedButtonEh::MessageMap() {
  // Built once, on the first call, and chained to the base class's map so that messages not listed
  // here still find their inherited handlers.
  static const TMessageMap Map(TGraphicControl::MessageMap(), {
      {CM_MOUSEENTER, &TCustomSpeedButtonEh::CMMouseEnter},
      {CM_MOUSELEAVE, &TCustomSpeedButtonEh::CMMouseLeave},
      {CM_ENABLEDCHANGED, &TCustomSpeedButtonEh::CMEnabledChanged},
      {CM_FONTCHANGED, &TCustomSpeedButtonEh::CMFontChanged},
      {CM_TEXTCHANGED, &TCustomSpeedButtonEh::CMTextChanged},
      {CM_SYSCOLORCHANGE, &TCustomSpeedButtonEh::CMSysColorChange},
      {CM_DIALOGCHAR, &TCustomSpeedButtonEh::CMDialogChar},
  });
  return Map;
}

TCustomSpeedButtonEh::TCustomSpeedButtonEh(TComponent* AOwner)
    : TGraphicControl(AOwner), FInternalEditButtonImages(new TButtonImagesEh), FButtonGlyph(new TButtonGlyph(this)) {
  FButtonGlyph->OnChange = TNotifyEvent(this, &TCustomSpeedButtonEh::GlyphChanged);
  SetBounds(0, 0, 23, 22);
  // csOpaque is left out to agree with FTransparent starting as true; from then on SetTransparent
  // keeps the two in step.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetParentFont(true);
  SetColor(clBtnFace);
}

// The repeat timer is not deleted here because it is created with the button as its owner, which
// frees it.
TCustomSpeedButtonEh::~TCustomSpeedButtonEh() {
  delete FButtonGlyph;
  delete FInternalEditButtonImages;
}

void TCustomSpeedButtonEh::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TCustomSpeedButtonEh::SetGlyph(TBitmap* Value) {
  FButtonGlyph->SetGlyph(Value);
  Invalidate();
}

void TCustomSpeedButtonEh::SetLayout(TButtonLayoutEh Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomSpeedButtonEh::SetMargin(Integer Value) {
  if (Value == FMargin || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TCustomSpeedButtonEh::SetNumGlyphs(TNumGlyphsEh Value) {
  Value = std::min(Value, MaxNumGlyphsEh);
  if (Value == FButtonGlyph->NumGlyphs()) return;
  FButtonGlyph->SetNumGlyphs(Value);
  Invalidate();
}

void TCustomSpeedButtonEh::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TCustomSpeedButtonEh::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

// There is no test for an equal value, so setting the same item again still repaints.
void TCustomSpeedButtonEh::SetResourceImageItem(TResourceImageItemEh* Value) {
  FResourceImageItem = Value;
  Invalidate();
}

TButtonImagesEh* TCustomSpeedButtonEh::GetButtonImages() { return FInternalEditButtonImages; }

// A state list counts only with an index of 0 or more; a negative index lets the resource item or,
// without one, the glyph strip come into play. The answer can differ from state to state.
bool TCustomSpeedButtonEh::IsCustomGlyph() {
  TButtonImagesEh* Images = GetButtonImages();
  if (Images->GetStateImages(FState) && Images->GetStateIndex(FState) >= 0) return true;
  return FResourceImageItem != nullptr;
}

TSize TCustomSpeedButtonEh::GetCustomGlyphSize() {
  if (TCustomImageList* List = GetButtonImages()->GetStateImages(FState)) return {List->Width(), List->Height()};
  if (!FResourceImageItem) return {0, 0};
  TGraphic* Image = FResourceImageItem->GetGraphic({Width(), Height()}, ScaleFactor(), !Enabled());
  return Image ? TSize{Image->Width(), Image->Height()} : TSize{0, 0};
}

void TCustomSpeedButtonEh::DrawCustomGlyph(TCanvas* ACanvas, TPoint GlyphPos) {
  const TSize Size = GetCustomGlyphSize();
  const TRect R = Bounds(GlyphPos.X, GlyphPos.Y, Size.cx, Size.cy);
  TButtonImagesEh* Images = GetButtonImages();
  if (TCustomImageList* List = Images->GetStateImages(FState)) {
    DrawImageInRectEh(List, nullptr, ACanvas, R, Images->GetStateIndex(FState), 0, 0, taLeftJustify, R,
                      FForegroundScaleFactor, Enabled());
    return;
  }
  if (!FResourceImageItem) return;
  // GetGraphic is asked with the same size, scale and disabled flag as in GetCustomGlyphSize, so
  // that the rectangle fits the image.
  if (auto* Image = dynamic_cast<TBitmap*>(FResourceImageItem->GetGraphic({Width(), Height()}, ScaleFactor(), !Enabled())))
    DrawImageInRectEh(nullptr, Image, ACanvas, R, 0, 0, 0, taLeftJustify, R, 1.0, Enabled());
}

void TCustomSpeedButtonEh::GlyphChanged(TObject*) { Invalidate(); }

// AutoRepeat comes in holding the property's value and the handler may change it. MouseDown uses
// the answer to decide whether to start the timer.
void TCustomSpeedButtonEh::DoButtonDown(bool& AutoRepeat) {
  bool Handled = false;
  if (OnDown) OnDown(this, AutoRepeat, Handled);
}

void TCustomSpeedButtonEh::UpdateState() {
  TButtonStateEh NewState = bsNormalEh;
  if (!Enabled()) {
    NewState = bsDisabledEh;
    // Disabling ends a press in progress, so the release that follows finds FLocalDragging false
    // and does not click.
    FLocalDragging = false;
  } else if (FMouseInControl) {
    NewState = bsHotEh;
  } else if (FLocalDragging) {
    NewState = bsPressedEh;
  }
  if (NewState == FState) return;
  FState = NewState;
  Invalidate();
}

// Enabled may have been changed while the properties were being read, so the state is worked out
// once more when loading is done.
void TCustomSpeedButtonEh::Loaded() {
  TGraphicControl::Loaded();
  UpdateState();
}

void TCustomSpeedButtonEh::Paint() {
  if (OnPaint)
    OnPaint(this);
  else
    DefaultPaint();
}

void TCustomSpeedButtonEh::DefaultPaint() {
  TRect PaintRect;
  TPoint PressOffset;
  TThemedElementDetails ThemeDetails;
  PaintBackground(PaintRect, PressOffset, ThemeDetails);
  PaintForeground(PaintRect, PressOffset, ThemeDetails);
}

void TCustomSpeedButtonEh::PaintBackground(TRect& PaintRect, TPoint& PressOffset,
                                           TThemedElementDetails& ThemeDetails) {
  TCanvas* C = Canvas();
  // Set first, because PaintForeground measures and draws the caption with this canvas's font. It
  // also undoes colour changes left from an earlier paint.
  C->SetFont(Font());
  const HDC DC = C->Handle();
  const bool Pressed = FState == bsPressedEh;
  if (IsStyleServicesEnabledEh()) {
    TCustomStyleServices* Styles = StyleServices();
    if (FTransparent)
      Styles->DrawParentBackground(nullptr, DC, nullptr, /*OnlyIfTransparent=*/true);
    else
      PerformEraseBackground(this, DC);
    // Flat buttons take their look from toolbar elements, others from push button elements.
    // Enabled is asked directly and comes first, so a disabled button looks disabled whatever
    // FState holds.
    if (FFlat) {
      ThemeDetails = Styles->GetElementDetails(!Enabled() ? ttbButtonDisabled
                                               : Pressed  ? ttbButtonPressed
                                               : FState == bsHotEh ? ttbButtonHot
                                                                   : ttbButtonNormal);
    } else {
      ThemeDetails = Styles->GetElementDetails(!Enabled() ? tbPushButtonDisabled
                                               : Pressed  ? tbPushButtonPressed
                                               : FState == bsHotEh ? tbPushButtonHot
                                                                   : tbPushButtonNormal);
    }
    const TRect Client = ClientRect();
    Styles->DrawElement(DC, ThemeDetails, Client);
    // Starts as the whole client so that the rectangle holds a usable value before the style
    // narrows it to the content area.
    PaintRect = Client;
    Styles->GetElementContentRect(DC, ThemeDetails, Client, PaintRect);
    PressOffset = Pressed ? TPoint{1, 0} : TPoint{0, 0};
    if (Pressed && FFlat && !IsThemedVistaOrLaterEh()) C->Font()->SetColor(clHighlightText);
    return;
  }
  ThemeDetails = {};
  PaintRect = Rect(0, 0, Width(), Height());
  if (FFlat) {
    // A flat button shows its border only while pressed or hot, or always in the designer, where
    // it would otherwise be hard to find. BF_MIDDLE fills the inside only for an opaque button.
    if (Pressed || FState == bsHotEh || ComponentState().Contains(csDesigning)) {
      const UINT Edge = Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
      DrawEdge(DC, &PaintRect, Edge, BF_RECT | (FTransparent ? 0 : BF_MIDDLE));
    } else if (!FTransparent) {
      C->Brush()->SetColor(Color());
      C->FillRect(PaintRect);
    }
    // Done whether or not a border was drawn, so the glyph and caption do not jump when it
    // appears. A 23 x 22 button always leaves (1, 1, 22, 21).
    InflateRect(PaintRect, -1, -1);
  } else {
    // DFCS_ADJUSTRECT makes the call shrink PaintRect to the inside of the frame, so no separate
    // inset is needed.
    DrawFrameControl(DC, &PaintRect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Pressed ? DFCS_PUSHED : 0));
  }
  PressOffset = Pressed ? TPoint{1, 1} : TPoint{0, 0};
}

// Relies on PaintBackground having run first in the same paint, for the canvas font as well as for
// the three values passed in.
void TCustomSpeedButtonEh::PaintForeground(const TRect& PaintRect, TPoint PressOffset,
                                           const TThemedElementDetails& ThemeDetails) {
  FButtonGlyph->SetThemeDetails(ThemeDetails);
  FButtonGlyph->SetThemesEnabled(IsStyleServicesEnabledEh());
  FButtonGlyph->SetThemeTextColor(true);
  FButtonGlyph->Draw(Canvas(), PaintRect, PressOffset);
}

// Right and bottom edges are outside: at a client size of 23 x 22, the point (22, 21) is in and
// (23, 21) is out.
bool TCustomSpeedButtonEh::clientContains(int X, int Y) {
  return X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
}

void TCustomSpeedButtonEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // FState is set directly because UpdateState would choose hot while FMouseInControl is set.
  if (FState != bsPressedEh) {
    FState = bsPressedEh;
    Invalidate();
  }
  // Set before the handler runs, since a handler that disables the button clears it again through
  // UpdateState.
  FLocalDragging = true;
  bool Repeat = FAutoRepeat;
  DoButtonDown(Repeat);
  if (Repeat) startRepeat(InitRepeatPauseEh);
}

void TCustomSpeedButtonEh::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FLocalDragging) {
    // Catches a flat button that has the mouse over it without its flag being set, by asking for
    // the real position on the next move.
    if (FFlat && Enabled() && !FMouseInControl) UpdateTracking();
    return;
  }
  // While the press is held, leaving gives hot rather than normal. Repeating depends on the
  // pressed state, so OnDown pauses outside and goes on when the mouse returns.
  const TButtonStateEh NewState = clientContains(X, Y) ? bsPressedEh : bsHotEh;
  if (NewState == FState) return;
  FState = NewState;
  Invalidate();
}

void TCustomSpeedButtonEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Any button's release stops the repeat, even when no left press is being tracked.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  if (!FLocalDragging) return;
  // Cleared before Click and UpdateState: a flag still set would let UpdateState answer pressed
  // again after the release. The cursor is looked up after Click because the handler may have
  // moved or covered the button.
  FLocalDragging = false;
  if (clientContains(X, Y)) Click();
  UpdateTracking();
  UpdateState();
}

// Asks for the control under the cursor and sends itself the matching notice, whose handler sets
// FMouseInControl and updates the state. Buttons that are not flat or not enabled return at once,
// so callers still need their own UpdateState.
void TCustomSpeedButtonEh::UpdateTracking() {
  if (!FFlat || !Enabled()) return;
  POINT P;
  GetCursorPos(P);
  const bool Over = FindDragTarget(P, /*AllowDisabled=*/true) == this;
  FMouseInControl = !Over;  // the notice below turns it round
  Perform(Over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TCustomSpeedButtonEh::startRepeat(Cardinal Interval) {
  if (!FRepeatTimer) {
    FRepeatTimer = new TTimer(this);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TCustomSpeedButtonEh::repeatTimer));
  }
  // A timer already running at this interval is left alone so that its current wait is not
  // restarted. Otherwise it is stopped, changed and started, which gives a full wait.
  if (FRepeatTimer->Enabled() && FRepeatTimer->Interval() == Interval) return;
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(Interval);
  FRepeatTimer->SetEnabled(true);
}

// The first tick comes after 400 ms and switches to 100 ms, so OnDown fires at about 0, 400, 500
// and 600 ms. A tick outside the pressed state or without capture does nothing but leaves the
// timer running, so repeating can resume.
void TCustomSpeedButtonEh::repeatTimer(TObject*) {
  FRepeatTimer->SetInterval(RepeatIntervalEh);
  if (FState != bsPressedEh || !MouseCapture()) return;
  bool Finished = false;
  // If the handler throws, Finished is still false and the timer stops; otherwise the same failure
  // would come back with every tick.
  const TScopeExit StopOnFailure([&] {
    if (!Finished) FRepeatTimer->SetEnabled(false);
  });
  bool Repeat = FAutoRepeat;
  DoButtonDown(Repeat);
  Finished = true;
  // The property decides; the handler's answer is not read here.
  if (!FAutoRepeat) FRepeatTimer->SetEnabled(false);
}

void TCustomSpeedButtonEh::CMMouseEnter(TCMMouseEnter& Message) {
  TGraphicControl::CMMouseEnter(Message);
  // A notice that carries a Control leaves the button's own mouse flag and state untouched.
  if (Message.Control) return;
  FMouseInControl = true;
  UpdateState();
}

void TCustomSpeedButtonEh::CMMouseLeave(TCMMouseLeave& Message) {
  TGraphicControl::CMMouseLeave(Message);
  if (Message.Control) return;
  FMouseInControl = false;
  UpdateState();
}

void TCustomSpeedButtonEh::CMEnabledChanged(TMessage& Message) {
  DispatchAs<TGraphicControl>(Message);
  // Builds the image for the new state now, so the coming paint finds it in the cache. Without a
  // strip this answers -1 and has no effect.
  FButtonGlyph->CreateButtonGlyph(Enabled() ? bsNormalEh : bsDisabledEh);
  UpdateTracking();
  // Needed even after UpdateTracking, which does nothing for a button that is disabled or not
  // flat.
  UpdateState();
  Invalidate();
}

void TCustomSpeedButtonEh::CMFontChanged(TMessage& Message) {
  DispatchAs<TGraphicControl>(Message);
  Invalidate();
}

void TCustomSpeedButtonEh::CMTextChanged(TMessage& Message) {
  DispatchAs<TGraphicControl>(Message);
  Invalidate();
}

// Built images have the face, highlight and shadow colours baked into their pixels, so repainting
// alone would show the old ones. They must be dropped first.
void TCustomSpeedButtonEh::CMSysColorChange(TMessage& Message) {
  DispatchAs<TGraphicControl>(Message);
  FButtonGlyph->Invalidate();
  Invalidate();
}

// An accelerator clicks only while the button is enabled and visible and its parent is showing.
// Result 1 reports the character as handled; in all other cases the message goes on to the base
// class.
void TCustomSpeedButtonEh::CMDialogChar(TMessage& Message) {
  auto& Key = reinterpret_cast<TCMDialogChar&>(Message);
  if (IsAccel(Key.CharCode, Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
    Click();
    Message.Result = 1;
    return;
  }
  DispatchAs<TGraphicControl>(Message);
}

// ---------------------------------------------------------------------------
// TSpeedButtonEh

void TSpeedButtonEh::DescribeProperties(TPropertyTable& Props) {
  DescribeControlProperties(Props);
  Props.Add<TControl>("Action", &TControl::Action, &TControl::SetAction);
  Props.Add<TControl>("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Default(bdLeftToRight);
  Props.Add<TControl>("Caption", &TControl::Caption, &TControl::SetCaption);
  Props.Add<TControl>("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  Props.Add<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  Props.Add<TControl>("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  // Keep the defaults from here on equal to the initial values of the matching fields, such as -1
  // for Margin and 4 for Spacing.
  Props.Add<TCustomSpeedButtonEh>("Flat", &TCustomSpeedButtonEh::Flat, &TCustomSpeedButtonEh::SetFlat)
      .Default(false);
  Props.Add<TCustomSpeedButtonEh>("Glyph", &TCustomSpeedButtonEh::Glyph, &TCustomSpeedButtonEh::SetGlyph);
  Props.Add<TCustomSpeedButtonEh>("Layout", &TCustomSpeedButtonEh::Layout, &TCustomSpeedButtonEh::SetLayout)
      .Default(blGlyphLeftEh);
  Props.Add<TCustomSpeedButtonEh>("Margin", &TCustomSpeedButtonEh::Margin, &TCustomSpeedButtonEh::SetMargin)
      .Default(-1);
  // Setting Glyph can replace this count with the one worked out from the strip's width, so a
  // count that differs must be set after the glyph.
  Props.Add<TCustomSpeedButtonEh>("NumGlyphs", &TCustomSpeedButtonEh::NumGlyphs,
                                  &TCustomSpeedButtonEh::SetNumGlyphs)
      .Default(1);
  Props.Add<TCustomSpeedButtonEh>("Spacing", &TCustomSpeedButtonEh::Spacing, &TCustomSpeedButtonEh::SetSpacing)
      .Default(4);
  Props.Add<TCustomSpeedButtonEh>("Transparent", &TCustomSpeedButtonEh::Transparent,
                                  &TCustomSpeedButtonEh::SetTransparent)
      .Default(true);
}
