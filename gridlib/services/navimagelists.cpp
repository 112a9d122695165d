/*
 * Builds six image lists in memory from the image items of the grid library's resources. For each
 * list, newList asks picture for one picture at a time; that reads the item's bitmap, scales it by
 * area averaging and, for a few numbers, lightens it or adds a drop mark. The pixels stay floating
 * point until newList writes them into one wide strip, either with alpha or flattened to 24 bits
 * with a mask colour, and adds the strip to the list. The image resources have to exist before the
 * module is constructed, since the lists are filled only there. The getters then choose between
 * the alpha and the masked list.
 */
#include "gridlib/services/navimagelists.h"

#include "gridlib/base/imageresources.h"
#include "gridlib/base/painters.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/imagelist.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The item pictures the lists are cut from, the one nearest in size.
constexpr Integer SourceSize = 12;
// Pictures 0 to 14 are the image items of the same number.
constexpr Integer LastItemPicture = 14;
// These three have no image item of their own: picture makes them from items 4, 6 and 14.
constexpr Integer LightInsertPicture = 15, LightEditPicture = 16, FilterDropDownPicture = 17;
constexpr Integer InsertPicture = 4, EditPicture = 6, CrossPicture = 10, FilterPicture = 14;
// Greyed pictures above this number become the cross, so the derived pictures 15 to 17 exist only
// in the lists that are not greyed.
constexpr Integer LastGreyedPicture = 12;
// How far the light pictures move towards white, in percent.
constexpr Integer LightenPercent = 60;
// Pixels at least this opaque keep their colour in the lists without alpha.
constexpr Byte OpaqueAlpha = 128;
constexpr TColor BmpMaskColor = clFuchsia;
constexpr Byte DropMarkShade = 0x40;

// Channels run from 0 to 255 and colour is not premultiplied by A. Doubles keep the fractions
// through scaling and lightening, so rounding happens once, on output.
struct TPixel {
  double B = 0, G = 0, R = 0, A = 0;
};

using TPixels = std::vector<TPixel>;

// The straight B,G,R,A pixels of a 32-bit picture with alpha.
TPixels readPixels(TBitmap* Picture) {
  // The picture is taken to be square: its width also serves as the number of rows read.
  const Integer Size = Picture->Width();
  TPixels Result(std::size_t(Size) * Size);
  for (Integer Y = 0; Y < Size; ++Y) {
    const auto* Row = static_cast<const Byte*>(Picture->ScanLine(Y));
    for (Integer X = 0; X < Size; ++X, Row += 4) Result[std::size_t(Y * Size + X)] = {double(Row[0]), double(Row[1]), double(Row[2]), double(Row[3])};
  }
  return Result;
}

// The share of source span [Src, Src + 1) that destination pixel Dst covers
// when Scale source pixels make one destination pixel.
double overlap(Integer Dst, Integer Src, double Scale) {
  const double Lo = std::max(Dst * Scale, double(Src)), Hi = std::min((Dst + 1) * Scale, double(Src + 1));
  return Hi > Lo ? Hi - Lo : 0;
}

// Area averaging from SrcSize to Size, colours weighted by their alpha so
// transparent pixels lend no colour to the edges.
TPixels resample(const TPixels& Src, Integer SrcSize, Integer Size) {
  if (SrcSize == Size) return Src;
  // From 12 to 10 pixels Scale is 1.2 and Area 1.44. Destination pixel 0 then takes all of source
  // pixel 0 and 0.2 of source pixel 1 along each axis.
  const double Scale = double(SrcSize) / Size, Area = Scale * Scale;
  TPixels Result(std::size_t(Size) * Size);
  for (Integer Y = 0; Y < Size; ++Y)
    for (Integer X = 0; X < Size; ++X) {
      TPixel Sum;
      // The upper bound may take in one source pixel that is not covered; overlap gives it weight
      // 0. The min keeps the last row and column inside the source.
      for (Integer SY = Integer(Y * Scale); SY < std::min(SrcSize, Integer((Y + 1) * Scale) + 1); ++SY)
        for (Integer SX = Integer(X * Scale); SX < std::min(SrcSize, Integer((X + 1) * Scale) + 1); ++SX) {
          const TPixel& P = Src[std::size_t(SY * SrcSize + SX)];
          const double W = overlap(X, SX, Scale) * overlap(Y, SY, Scale) * P.A;
          Sum.B += P.B * W;
          Sum.G += P.G * W;
          Sum.R += P.R * W;
          Sum.A += W;
        }
      TPixel& D = Result[std::size_t(Y * Size + X)];
      // Colour is divided by the summed alpha weight, but alpha by the full area, so a
      // half-covered edge keeps its colour and gets half the opacity. With no alpha at all the
      // pixel stays zero, which also avoids dividing by zero.
      if (Sum.A > 0) D = {Sum.B / Sum.A, Sum.G / Sum.A, Sum.R / Sum.A, Sum.A / Area};
    }
  return Result;
}

// Moves each colour channel 60 percent of its way to 255 and leaves alpha alone, so the shape is
// unchanged: 100 becomes 100 + 155 * 0.6 = 193.
void lighten(TPixels& Pixels) {
  for (TPixel& P : Pixels) {
    P.B += (255 - P.B) * LightenPercent / 100;
    P.G += (255 - P.G) * LightenPercent / 100;
    P.R += (255 - P.R) * LightenPercent / 100;
  }
}

// A small dark triangle pointing down in the lower right corner.
void addDropMark(TPixels& Pixels, Integer Size) {
  // The rows are 5, 3 and 1 pixels wide. At Size 10 they cover columns 5 to 9, 6 to 8 and 7, in
  // rows 7 to 9.
  constexpr Integer Rows = 3;
  for (Integer Row = 0; Row < Rows; ++Row)
    for (Integer X = Size - 2 * Rows + 1 + Row; X < Size - Row; ++X)
      Pixels[std::size_t((Size - Rows + Row) * Size + X)] = {DropMarkShade, DropMarkShade, DropMarkShade, 255};
}

TBitmap* itemPicture(Integer ItemIndex, bool Greyed) {
  TGridLibImageResources* Res = GetGridLibImageResources();
  if (!Res) return nullptr;
  using Getter = TResourceImageItemEh* (TGridLibImageResources::*)() const;
  // The position in this table is the picture number, so the order must agree with InsertPicture,
  // EditPicture, CrossPicture and FilterPicture.
  static constexpr std::array<Getter, LastItemPicture + 1> Items{
      &TGridLibImageResources::GridScrollBarNavFirstImageItem,  &TGridLibImageResources::GridScrollBarNavPriorImageItem,
      &TGridLibImageResources::GridScrollBarNavNextImageItem,   &TGridLibImageResources::GridScrollBarNavLastImageItem,
      &TGridLibImageResources::GridScrollBarNavInsertImageItem, &TGridLibImageResources::GridScrollBarNavDeleteImageItem,
      &TGridLibImageResources::GridScrollBarNavEditImageItem,   &TGridLibImageResources::GridScrollBarNavPostImageItem,
      &TGridLibImageResources::GridScrollBarNavCancelImageItem, &TGridLibImageResources::GridScrollBarNavRefreshImageItem,
      &TGridLibImageResources::SearchPanelCancelSearchImageItem, &TGridLibImageResources::SearchPanelFindNextImageItem,
      &TGridLibImageResources::SearchPanelFindPriorImageItem,    &TGridLibImageResources::SearchPanelMenuImageItem,
      &TGridLibImageResources::SearchPanelFilterImageItem};
  TGraphic* G = (Res->*Items[std::size_t(ItemIndex)])()->GetGraphic(TSize{SourceSize, SourceSize}, 1.0, Greyed);
  return dynamic_cast<TBitmap*>(G);
}

// Picture Index of a list of Size pixels; empty without the image items.
TPixels picture(Integer Index, bool Greyed, Integer Size) {
  Integer Item = Index;
  // Every branch leaves Item within 0 to 14 for an Index of 0 or more, which keeps the unchecked
  // table lookup in itemPicture in range.
  if (Greyed ? Index > LastGreyedPicture : Index > FilterDropDownPicture) Item = CrossPicture;
  else if (Index == LightInsertPicture) Item = InsertPicture;
  else if (Index == LightEditPicture) Item = EditPicture;
  else if (Index == FilterDropDownPicture) Item = FilterPicture;
  TBitmap* Source = itemPicture(Item, Greyed);
  if (!Source) return {};
  TPixels Result = resample(readPixels(Source), Source->Width(), Size);
  // The drop mark is drawn after scaling, so its pixels stay sharp at any list size.
  if (Item != Index && Item != CrossPicture) {
    if (Index == FilterDropDownPicture) addDropMark(Result, Size);
    else lighten(Result);
  }
  return Result;
}

// Adding 0.5 before the cut rounds to nearest, and the clamp keeps 255 from overflowing the byte.
Byte toByte(double V) { return Byte(std::clamp(V + 0.5, 0.0, 255.0)); }

// Pixel P of a 24-bit form: over the button face, or the mask colour where
// mostly transparent.
void writeOpaque(Byte* Out, const TPixel& P, Integer Face) {
  if (P.A < OpaqueAlpha) {
    // A TColor holds red in its lowest byte while the bitmap row starts with blue, hence the
    // reversed shifts here and below.
    const Integer Mask = ColorToRGB(BmpMaskColor);
    Out[0] = Byte(Mask >> 16), Out[1] = Byte(Mask >> 8), Out[2] = Byte(Mask);
    return;
  }
  const double A = P.A / 255;
  Out[0] = toByte(P.B * A + ((Face >> 16) & 0xFF) * (1 - A));
  Out[1] = toByte(P.G * A + ((Face >> 8) & 0xFF) * (1 - A));
  Out[2] = toByte(P.R * A + (Face & 0xFF) * (1 - A));
}

TImageList* newList(TComponent* Owner, const char* Name, Integer Size, Integer Count, bool Greyed, bool Alpha) {
  auto* List = new TImageList(Owner);
  List->SetName(QString::fromLatin1(Name));
  List->SetWidth(Size);
  List->SetHeight(Size);
  // The caller still gets a named list of the right size, only without pictures.
  if (!GetGridLibImageResources() || Count <= 0) return List;
  TBitmap Strip;
  Strip.SetPixelFormat(Alpha ? pf32bit : pf24bit);
  if (Alpha) Strip.SetAlphaFormat(afDefined);
  Strip.SetSize(Size * Count, Size);
  const Integer Face = ColorToRGB(clBtnFace);
  for (Integer I = 0; I < Count; ++I) {
    const TPixels Pixels = picture(I, Greyed, Size);
    for (Integer Y = 0; Y < Size; ++Y) {
      auto* Row = static_cast<Byte*>(Strip.ScanLine(Y)) + I * Size * (Alpha ? 4 : 3);
      for (Integer X = 0; X < Size; ++X) {
        const TPixel& P = Pixels[std::size_t(Y * Size + X)];
        if (!Alpha) {
          writeOpaque(Row + X * 3, P, Face);
          continue;
        }
        Row[X * 4] = toByte(P.B), Row[X * 4 + 1] = toByte(P.G), Row[X * 4 + 2] = toByte(P.R);
        Row[X * 4 + 3] = toByte(P.A);
      }
    }
  }
  // One call adds all Count pictures, because the list cuts the strip by its own width and height;
  // those are therefore set first.
  if (Alpha) List->Add(&Strip, /*Mask=*/nullptr);
  else List->AddMasked(&Strip, BmpMaskColor);
  return List;
}

}  // namespace

// The module owns the lists. The 24-bit ones are blended with the button face colour as it is at
// this moment.
TNavImageListsResEh::TNavImageListsResEh(TComponent* AOwner, const TListCounts& Counts) : TDataModule(AOwner) {
  constexpr Integer Small = 10, Large = 12;
  IMList10 = newList(this, "IMList10", Small, Counts.IMList10, /*Greyed=*/false, /*Alpha=*/true);
  IMList10D = newList(this, "IMList10D", Small, Counts.IMList10D, true, true);
  IMList12_D = newList(this, "IMList12_D", Large, Counts.IMList12_D, true, true);
  IMList12 = newList(this, "IMList12", Large, Counts.IMList12, false, true);
  IMList10Bmp = newList(this, "IMList10Bmp", Small, Counts.IMList10Bmp, false, false);
  IMList10DBmp = newList(this, "IMList10DBmp", Small, Counts.IMList10DBmp, true, false);
}

// The choice is made on each call, so a caller that keeps the pointer won't follow a later change
// of the style setting.
TCustomImageList* TNavImageListsResEh::GetIMList10() {
  return IsStyleServicesEnabledEh() ? IMList10 : IMList10Bmp;
}

TCustomImageList* TNavImageListsResEh::GetIMList10Disabled() {
  return IsStyleServicesEnabledEh() ? IMList10D : IMList10DBmp;
}
