/*
 * Keeps equally sized images as straight-alpha ARGB32 pixels and draws them by index onto a device
 * context. Added bitmaps are cut into cells with their masks folded into alpha 0, and the cells
 * land in a store that the list owns and that doubles as its handle. The stores' addresses are
 * recorded in the layer's shared state, so the handle-level drawing call can reject one that is
 * gone. Drawing computes each pixel in software, then blends the result in a single call. Edits to
 * the images end in Change, which drops the cached strips before it notifies links and handlers.
 */
#include "platform/ui/graphics/imagelist.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphicsstate_p.h"
#include "platform/ui/graphics/surface.h"

#include <QImage>
#include <algorithm>
#include <optional>
#include <unordered_set>

using namespace gdi;

// The image store behind a list's handle.
struct gdi::HIMAGELIST__ {
  // Copies of the list's FWidth and FHeight; drawing takes its size from the images themselves.
  int Width = 0;
  int Height = 0;
  std::vector<QImage> Images;  // Width x Height, ARGB32 (straight alpha); alpha 0 = masked
  // The fill used when a draw passes CLR_DEFAULT; CLR_NONE leaves masked pixels transparent.
  COLORREF BkColor = CLR_NONE;
};

namespace {

constexpr QRgb OpaqueBits = 0xFF000000;
constexpr BYTE HalfOpaque = 128;

}  // namespace

// Stores alive, so a stale handle is refused instead of read.
struct graphics_detail::TImageLists {
  // Addresses only, not ownership: each store belongs to its list's FStore, whose deleter takes it
  // out of this set.
  std::unordered_set<HIMAGELIST> Stores;
};

namespace {

std::unordered_set<HIMAGELIST>& liveStores() { return GraphicsState().ImageLists.Get().Stores; }

// Compares the address without reading through it, so a handle to a deleted store is harmless
// here. A null handle gives null either way.
HIMAGELIST__* findStore(HIMAGELIST List) { return liveStores().contains(List) ? List : nullptr; }

QRgb toQRgb(COLORREF C) { return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)); }

// A colour property as the COLORREF the drawing call takes.
COLORREF drawingColor(TColor Color) {
  // The two special colours are tested before ColorToRGB, because the 24-bit mask below makes it
  // impossible for an ordinary colour to equal CLR_NONE or CLR_DEFAULT.
  if (Color == clNone) return CLR_NONE;
  if (Color == clDefault) return CLR_DEFAULT;
  return COLORREF(ColorToRGB(Color)) & 0xFFFFFF;
}

// The bitmap's pixels with straight alpha: its own alpha for a 32-bit bitmap
// that has one, else opaque.
QImage straightPixels(TBitmap* Bitmap) {
  const QImage& Image = Bitmap->Image();
  if (Bitmap->PixelFormat() == pf32bit && Bitmap->AlphaFormat() != afIgnored)
    return Image.convertToFormat(QImage::Format_ARGB32);
  // The explicit copy matters for 32-bit images: the alpha bits are overwritten below, and the
  // bitmap's own pixels must stay as they are.
  QImage Result = Image.depth() == 32 ? Image.copy() : Image.convertToFormat(QImage::Format_RGB32);
  // Only relabels the pixels, which works because both formats are 32 bits deep. The alpha byte
  // has no meaning until the loop sets it to 255; left at 0 it would read as masked.
  Result.reinterpretAsFormat(QImage::Format_ARGB32);
  for (int Y = 0; Y < Result.height(); ++Y) {
    QRgb* Row = reinterpret_cast<QRgb*>(Result.scanLine(Y));
    for (int X = 0; X < Result.width(); ++X) Row[X] |= OpaqueBits;
  }
  return Result;
}


}  // namespace

// What marks a pixel as masked when images are added.
struct TCustomImageList::TMaskRule {
  QImage MaskPixels;              // white = masked; null: no mask bitmap
  std::optional<QRgb> MaskColor;  // pixels of this colour (RGB bits) are masked
  bool MaskBottomLeft = false;    // the colour is the bottom-left pixel's
};

namespace {

// Image cut into Width x Height cells, left to right.
std::vector<QImage> cellsOf(TBitmap* Image, int Width, int Height, TCustomImageList::TMaskRule Rule) {
  // An empty result means that nothing could be cut: no bitmap, an empty one, a size that is not
  // positive, or an image narrower than Width. Callers take it as "change nothing".
  std::vector<QImage> Cells;
  if (!Image || Image->Empty() || Width <= 0 || Height <= 0) return Cells;
  const QImage Pixels = straightPixels(Image);
  // Rule is taken by value so that this can fill in the colour, which is known only once the
  // bitmap is at hand. It is read once from the whole image, so each cell uses the same mask
  // colour.
  if (Rule.MaskBottomLeft) Rule.MaskColor = Pixels.pixel(0, Pixels.height() - 1) & ColorBits;
  // Rows beyond Height are ignored; if the image is shorter, the remaining rows of each cell keep
  // the 0 fill and so count as masked.
  const int Rows = std::min(Height, Pixels.height());
  // Only full cells are taken: with Width 16, an image 40 pixels wide gives cells at 0 and 16, and
  // its last 8 columns are dropped.
  for (int Left = 0; Left + Width <= Pixels.width(); Left += Width) {
    QImage Cell(Width, Height, QImage::Format_ARGB32);
    Cell.fill(0);
    for (int Y = 0; Y < Rows; ++Y) {
      const QRgb* Source = reinterpret_cast<const QRgb*>(Pixels.constScanLine(Y)) + Left;
      QRgb* Out = reinterpret_cast<QRgb*>(Cell.scanLine(Y));
      for (int X = 0; X < Width; ++X) {
        const int MX = Left + X;
        // The mask is addressed in the coordinates of the whole image, not of the cell. Pixels
        // that a smaller mask does not cover stay unmasked, as does any mask colour other than
        // pure white.
        const bool ByMask = !Rule.MaskPixels.isNull() && MX < Rule.MaskPixels.width() && Y < Rule.MaskPixels.height() &&
                            (Rule.MaskPixels.pixel(MX, Y) & ColorBits) == ColorBits;
        const bool ByColor = Rule.MaskColor && (Source[X] & ColorBits) == *Rule.MaskColor;
        Out[X] = ByMask || ByColor ? 0 : Source[X];
      }
    }
    Cells.push_back(std::move(Cell));
  }
  return Cells;
}

// Blend: the share of Fg in each unmasked pixel, in quarters (0, 1 or 2).
int blendQuarters(UINT Style) {
  // The 50% flag is tested first, so it wins when both are set.
  if (Style & ILD_BLEND50) return 2;
  if (Style & ILD_BLEND25) return 1;
  return 0;
}

// The weights add up to 1000, so white stays 255 and black 0; pure red gives 255 * 299 / 1000 =
// 76.
int luminance(QRgb P) { return (qRed(P) * 299 + qGreen(P) * 587 + qBlue(P) * 114) / 1000; }

// One pixel as drawn, straight alpha.
QRgb drawnPixel(QRgb P, UINT Style, int Quarters, QRgb Fg, COLORREF Fill, bool Disabled) {
  const int A = qAlpha(P);
  // The mask view returns before any blending, greying or filling. Only alpha 0 is white; a pixel
  // that is merely translucent comes out black.
  if (Style & ILD_MASK) return A == 0 ? 0xFFFFFFFF : OpaqueBits;
  if (A && Quarters) {
    // With a channel of 200 and Fg 100, one quarter gives (200 * 3 + 100) / 4 = 175 and two
    // quarters give 150. Alpha is left alone, so the blend keeps the image's shape.
    auto mix = [&](int C, int F) { return (C * (4 - Quarters) + F * Quarters) / 4; };
    P = qRgba(mix(qRed(P), qRed(Fg)), mix(qGreen(P), qGreen(Fg)), mix(qBlue(P), qBlue(Fg)), A);
  }
  if (Disabled) {
    const int Grey = luminance(P);
    P = qRgba(Grey, Grey, Grey, A);
  }
  if (Fill == CLR_NONE) return P;
  const QRgb F = toQRgb(Fill);
  // Ordinary alpha mixing over the fill: channel 200 with alpha 128 over 100 gives (200 * 128 +
  // 100 * 127) / 255 = 150. Alpha 0 gives the fill itself, and the result is opaque.
  auto over = [&](int C, int B) { return (C * A + B * (255 - A)) / 255; };
  return qRgb(over(qRed(P), qRed(F)), over(qGreen(P), qGreen(F)), over(qBlue(P), qBlue(F)));
}

// Draws a store's image: the pixels as drawn, premultiplied, blended onto
// the DC (fully opaque pixels are copied exactly, masked ones leave the DC).
BOOL drawImage(HIMAGELIST__& Store, int Index, HDC DC, int X, int Y, int DX, int DY, COLORREF Bk, COLORREF Fg,
               UINT Style, bool Disabled) {
  if (Index < 0 || Index >= int(Store.Images.size())) return 0;
  const QImage& Image = Store.Images[size_t(Index)];
  // DX and DY can only crop, never scale: 0 or less means the full size, and larger values are cut
  // to the image.
  const int W = DX > 0 ? std::min(DX, Image.width()) : Image.width();
  const int H = DY > 0 ? std::min(DY, Image.height()) : Image.height();
  // The transparent style and the disabled look override Bk; otherwise CLR_DEFAULT is replaced by
  // the store's own colour.
  const COLORREF Fill = (Style & ILD_TRANSPARENT) || Disabled ? CLR_NONE : Bk == CLR_DEFAULT ? Store.BkColor : Bk;
  // For CLR_NONE the colour computed here is meaningless, but Quarters is then 0 and it is not
  // used.
  const QRgb Blend = toQRgb(Fg == CLR_DEFAULT ? COLORREF(ColorToRGB(clHighlight)) : Fg);
  const int Quarters = Fg == CLR_NONE ? 0 : blendQuarters(Style);

  // AlphaBlend with AC_SRC_ALPHA expects premultiplied colours, whereas drawnPixel works in
  // straight alpha; hence the qPremultiply for each pixel.
  QImage Drawn(W, H, QImage::Format_ARGB32_Premultiplied);
  for (int Row = 0; Row < H; ++Row) {
    const QRgb* Source = reinterpret_cast<const QRgb*>(Image.constScanLine(Row));
    QRgb* Out = reinterpret_cast<QRgb*>(Drawn.scanLine(Row));
    for (int Col = 0; Col < W; ++Col)
      Out[Col] = qPremultiply(drawnPixel(Source[Col], Style, Quarters, Blend, Fill, Disabled));
  }
  HDC Source = CreateSurfaceDC(std::make_shared<TSurface>(std::move(Drawn)));
  // Applied on top of the pixels' own alpha, so the disabled look is about half as strong
  // everywhere, also when the mask is drawn.
  const BYTE Opacity = Disabled ? HalfOpaque : 255;
  const BOOL Result = AlphaBlend(DC, X, Y, W, H, Source, 0, 0, W, H, BLENDFUNCTION{AC_SRC_OVER, 0, Opacity, AC_SRC_ALPHA});
  DeleteDC(Source);
  return Result;
}

UINT drawingStyleFlags(TDrawingStyle Style) {
  switch (Style) {
    case dsFocus: return ILD_FOCUS;
    case dsSelected: return ILD_SELECTED;
    case dsTransparent: return ILD_TRANSPARENT;
    default: return ILD_NORMAL;
  }
}

}  // namespace

BOOL gdi::ImageList_DrawEx(HIMAGELIST List, int Index, HDC DC, int X, int Y, int DX, int DY, COLORREF Bk, COLORREF Fg,
                           UINT Style) {
  HIMAGELIST__* Store = findStore(List);
  return Store ? drawImage(*Store, Index, DC, X, Y, DX, DY, Bk, Fg, Style, /*Disabled=*/false) : 0;
}

// ---------------------------------------------------------------------------
// TChangeLink

TChangeLink::~TChangeLink() {
  // Without this the list would keep a dangling pointer and call it at its next change.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(FSender);
}

void TChangeLink::SetSender(TCustomImageList* Value) {
  if (Value == FSender) return;
  // RegisterChanges would also leave the old list, but a null Value has to leave it too and ends
  // up without a sender.
  if (FSender) FSender->UnRegisterChanges(this);
  if (Value) Value->RegisterChanges(this);
}

// ---------------------------------------------------------------------------
// TCustomImageList

void TCustomImageList::TDeleteStore::operator()(HIMAGELIST Store) const {
  // Leaves the set before the memory is freed, so that findStore cannot accept an address that is
  // already gone.
  liveStores().erase(Store);
  delete Store;
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

// Each pass removes one link and clears its sender, so the loop ends and links that outlive the
// list hold no pointer to it. FStore goes afterwards through its deleter, which still needs the
// graphics state.
TCustomImageList::~TCustomImageList() {
  while (!FLinks.empty()) UnRegisterChanges(FLinks.back());
  freeStrips();
}

void TCustomImageList::DescribeProperties(TPropertyTable& Props) {
  // The defaults here repeat the members' initial values in imagelist.h, so the two must be
  // changed together.
  Props.Add("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor).Idents(ColorIdents()).Default(clNone);
  Props.Add("BlendColor", &TCustomImageList::BlendColor, &TCustomImageList::SetBlendColor)
      .Idents(ColorIdents())
      .Default(clNone);
  Props.Add("ColorDepth", &TCustomImageList::ColorDepth, &TCustomImageList::SetColorDepth).Default(cd32Bit);
  Props.Add("DrawingStyle", &TCustomImageList::DrawingStyle, &TCustomImageList::SetDrawingStyle).Default(dsNormal);
  Props.Add("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
  Props.Add("ImageType", &TCustomImageList::ImageType, &TCustomImageList::SetImageType).Default(itImage);
  Props.Add("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked).Default(true);
  Props.Add("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* L = dynamic_cast<TCustomImageList*>(Source);
  if (!L) {
    TComponent::Assign(Source);
    return;
  }
  if (L == this) return;
  // The members are set directly because the setters would clear the images and notify once per
  // property; here a single Change follows when everything is in place.
  FWidth = L->FWidth;
  FHeight = L->FHeight;
  FBkColor = L->FBkColor;
  FBlendColor = L->FBlendColor;
  FDrawingStyle = L->FDrawingStyle;
  FImageType = L->FImageType;
  FMasked = L->FMasked;
  FColorDepth = L->FColorDepth;
  // Reuses an existing store, so a handle already given out stays valid and shows the new images.
  HIMAGELIST__* Store = Handle();
  Store->Width = FWidth;
  Store->Height = FHeight;
  Store->BkColor = L->FStore ? L->FStore->BkColor : drawingColor(FBkColor);
  Store->Images = L->FStore ? L->FStore->Images : std::vector<QImage>();
  Change();
}

// ---------------------------------------------------------------------------
// images

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  const int First = Count();
  insertImages(First, Image, maskRule(Mask));
  // Count tells whether anything was inserted: three cells added to a list of two return 2, the
  // index of the first.
  return Count() > First ? First : -1;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  const int First = Count();
  insertImages(First, Image, colorRule(MaskColor));
  return Count() > First ? First : -1;
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  // The limit is one past the last image, so Index equal to Count is allowed and appends.
  checkIndex(Index, Count() + 1);
  insertImages(Index, Image, maskRule(Mask));
}

void TCustomImageList::InsertMasked(int Index, TBitmap* Image, TColor MaskColor) {
  checkIndex(Index, Count() + 1);
  insertImages(Index, Image, colorRule(MaskColor));
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  replaceImage(Index, Image, maskRule(Mask));
}

void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
  replaceImage(Index, NewImage, colorRule(MaskColor));
}

void TCustomImageList::Delete(int Index) {
  // Passing this check implies at least one image, so FStore is not null below.
  checkIndex(Index, Count());
  FStore->Images.erase(FStore->Images.begin() + Index);
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  checkIndex(CurIndex, Count());
  checkIndex(NewIndex, Count());
  if (CurIndex == NewIndex) return;
  auto Begin = FStore->Images.begin();
  // Rotates just the span between both positions, so the image ends up exactly at NewIndex: in A B
  // C D, moving 0 to 2 gives B C A D, and moving 2 to 0 gives C A B D.
  if (CurIndex < NewIndex)
    std::rotate(Begin + CurIndex, Begin + CurIndex + 1, Begin + NewIndex + 1);
  else
    std::rotate(Begin + NewIndex, Begin + CurIndex, Begin + CurIndex + 1);
  Change();
}

void TCustomImageList::Clear() {
  // With no store there is nothing to remove and nobody is notified; an existing store notifies
  // even if it was already empty.
  if (!FStore) return;
  FStore->Images.clear();
  Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetSize(FWidth, FHeight);
  // CLR_DEFAULT fills masked pixels with the store's background colour; if that is CLR_NONE, they
  // leave what the canvas already holds.
  return ImageList_DrawEx(Handle(), Index, Image->Canvas()->Handle(), 0, 0, 0, 0, CLR_DEFAULT, CLR_DEFAULT,
                          ILD_NORMAL) != 0;
}

HBITMAP TCustomImageList::GetImageBitmap() {
  if (FImageStrip) return FImageStrip;
  const int N = Count();
  QImage Strip(N * FWidth, FHeight, QImage::Format_ARGB32);
  Strip.fill(0);
  for (int I = 0; I < N; ++I) {
    const QImage& Image = FStore->Images[size_t(I)];
    for (int Y = 0; Y < FHeight; ++Y)
      std::copy_n(reinterpret_cast<const QRgb*>(Image.constScanLine(Y)), FWidth,
                  reinterpret_cast<QRgb*>(Strip.scanLine(Y)) + I * FWidth);
  }
  FImageStrip = CreateSurfaceBitmap(std::make_shared<TSurface>(std::move(Strip)));
  return FImageStrip;
}

HBITMAP TCustomImageList::GetMaskBitmap() {
  if (FMaskStrip) return FMaskStrip;
  const int N = Count();
  QImage Strip(N * FWidth, FHeight, QImage::Format_Mono);
  // In a monochrome image setPixel takes an index into this table, so 1 is white and marks a
  // masked pixel. The loops write every pixel, which is why the strip needs no fill first.
  Strip.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int I = 0; I < N; ++I) {
    const QImage& Image = FStore->Images[size_t(I)];
    for (int Y = 0; Y < FHeight; ++Y)
      for (int X = 0; X < FWidth; ++X) Strip.setPixel(I * FWidth + X, Y, qAlpha(Image.pixel(X, Y)) == 0 ? 1 : 0);
  }
  FMaskStrip = CreateSurfaceBitmap(std::make_shared<TSurface>(std::move(Strip)));
  return FMaskStrip;
}

// ---------------------------------------------------------------------------
// drawing

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // Avoids creating a store just to draw nothing, and guarantees DoDraw the FStore that its
  // disabled branch dereferences.
  if (!HandleAllocated()) return;
  DoDraw(Index, Canvas, X, Y, drawingStyleFlags(ADrawingStyle) | (AImageType == itMask ? ILD_MASK : 0), Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) {
  HDC DC = Canvas->Handle();
  // The disabled branch goes straight to drawImage, since ImageList_DrawEx has no such option, and
  // keeps only ILD_MASK: blending and background do not apply to the grey look. A bad index draws
  // nothing in either branch.
  if (Enabled)
    ImageList_DrawEx(Handle(), Index, DC, X, Y, 0, 0, drawingColor(FBkColor), drawingColor(FBlendColor), Style);
  else
    drawImage(*FStore, Index, DC, X, Y, 0, 0, CLR_NONE, CLR_NONE, Style & ILD_MASK, /*Disabled=*/true);
}

// ---------------------------------------------------------------------------
// change links

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  // Keeps a link in FLinks at most once, so it is called once per change. Value must not be null.
  if (Value->FSender == this) return;
  if (Value->FSender) Value->FSender->UnRegisterChanges(Value);
  Value->FSender = this;
  FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  std::erase(FLinks, Value);
  // A link that belongs to another list keeps its sender.
  if (Value->FSender == this) Value->FSender = nullptr;
}

// ---------------------------------------------------------------------------
// properties

int TCustomImageList::Count() const { return FStore ? int(FStore->Images.size()) : 0; }

void TCustomImageList::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  // Each stored image must measure FWidth x FHeight, because the strips copy rows by those
  // numbers; so a new size has to discard the images. Clear also sends the notification, but only
  // if a store exists.
  if (FStore) FStore->Width = Value;
  Clear();
}

void TCustomImageList::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  if (FStore) FStore->Height = Value;
  Clear();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  // As a draw argument CLR_DEFAULT means "use the store's colour", so it cannot be that colour:
  // drawImage would take its RGB bits and fill with black.
  if (FStore) FStore->BkColor = drawingColor(Value) == CLR_DEFAULT ? CLR_NONE : drawingColor(Value);
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (Value == FBlendColor) return;
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == FImageType) return;
  FImageType = Value;
  Change();
}

// No Change here: the flag is read only by maskRule and colorRule when images are added or
// replaced, so those already stored look the same.
void TCustomImageList::SetMasked(bool Value) { FMasked = Value; }

HIMAGELIST TCustomImageList::Handle() {
  if (!FStore) {
    FStore.reset(new HIMAGELIST__);
    FStore->Width = FWidth;
    FStore->Height = FHeight;
    FStore->BkColor = drawingColor(FBkColor) == CLR_DEFAULT ? CLR_NONE : drawingColor(FBkColor);
    // Until it is registered here, ImageList_DrawEx would refuse the new handle.
    liveStores().insert(FStore.get());
  }
  return FStore.get();
}

void TCustomImageList::Change() {
  // Done before anyone is told, so a handler that asks for a strip gets one built from the new
  // images.
  freeStrips();
  // Loops over a copy because a handler may register or unregister links, which would invalidate
  // iterators into FLinks.
  for (TChangeLink* Link : std::vector<TChangeLink*>(FLinks)) Link->Change();
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// internals

TCustomImageList::TMaskRule TCustomImageList::maskRule(TBitmap* Mask) {
  TMaskRule Rule;
  if (FMasked && Mask && !Mask->Empty()) Rule.MaskPixels = Mask->Image();
  return Rule;
}

TCustomImageList::TMaskRule TCustomImageList::colorRule(TColor MaskColor) {
  TMaskRule Rule;
  if (!FMasked) return Rule;
  // The bottom-left colour cannot be looked up without the bitmap, so only the request is recorded
  // and cellsOf resolves it.
  if (MaskColor == clDefault)
    Rule.MaskBottomLeft = true;
  else
    Rule.MaskColor = toQRgb(COLORREF(ColorToRGB(MaskColor))) & ColorBits;
  return Rule;
}

void TCustomImageList::replaceImage(int Index, TBitmap* Image, const TMaskRule& Rule) {
  checkIndex(Index, Count());
  std::vector<QImage> Cells = cellsOf(Image, FWidth, FHeight, Rule);
  // An unusable image leaves the old one in place and sends no notification. Cells after the first
  // are discarded.
  if (Cells.empty()) return;
  FStore->Images[size_t(Index)] = std::move(Cells.front());
  Change();
}

void TCustomImageList::insertImages(int Index, TBitmap* Image, const TMaskRule& Rule) {
  // The cells are cut before Handle is called, so an image that yields none does not create a
  // store. Index is not checked here; callers must pass 0 to Count.
  std::vector<QImage> Cells = cellsOf(Image, FWidth, FHeight, Rule);
  if (Cells.empty()) return;
  std::vector<QImage>& Images = Handle()->Images;
  Images.insert(Images.begin() + Index, std::make_move_iterator(Cells.begin()), std::make_move_iterator(Cells.end()));
  Change();
}

// Limit is exclusive: Count for existing images, Count + 1 for insert positions.
void TCustomImageList::checkIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
}

// Handles returned earlier by GetImageBitmap and GetMaskBitmap become invalid here; resetting them
// to null makes the next request rebuild the strip.
void TCustomImageList::freeStrips() {
  if (FImageStrip) DeleteObject(FImageStrip);
  if (FMaskStrip) DeleteObject(FMaskStrip);
  FImageStrip = FMaskStrip = nullptr;
}
