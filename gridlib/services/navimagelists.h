// The small image lists of the navigator and the search panel, cut from the
// library's image items (imageresources.h) so that every picture has one
// drawing.  The 10-pixel pictures, in list order:
//
//    0 first    5 delete    10 thin cross    15 light insert
//    1 prior    6 edit      11 arrow down    16 light edit
//    2 next     7 post      12 arrow up      17 filter with a drop-down mark
//    3 last     8 cancel    13 three dots
//    4 insert   9 refresh   14 filter
//
// The greyed lists hold the disabled forms of pictures 0 to 12; the places
// after them, and after the last picture of a longer list, hold crosses.
#pragma once

#include "platform/rtl/component.h"

class TCustomImageList;
class TImageList;

// The six lists, each of the size its owner asks for.
class TNavImageListsResEh : public TDataModule {
  RTL_CLASS(TNavImageListsResEh, TDataModule)
public:
  // Picture counts of the lists, in member order (IMList10 first).
  struct TListCounts {
    Integer IMList10, IMList10D, IMList12_D, IMList12, IMList10Bmp, IMList10DBmp;
  };

  TNavImageListsResEh(TComponent* AOwner, const TListCounts& Counts);

  // With alpha when the platform's visual styles are enabled, else the
  // forms without it.
  TCustomImageList* GetIMList10();
  TCustomImageList* GetIMList10Disabled();

  TImageList* IMList10;
  TImageList* IMList10D;
  TImageList* IMList12_D;
  TImageList* IMList12;
  // Without an alpha channel: the pictures over the button face, the
  // transparent pixels masked.
  TImageList* IMList10Bmp;
  TImageList* IMList10DBmp;
};
