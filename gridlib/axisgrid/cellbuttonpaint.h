// The painter of bar buttons, cell buttons and title buttons.
#pragma once

#include "gridlib/editors/editbuttontypes.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics.h"

class TAxisBarEh;
class TBitmap;
class TCanvas;
class TCustomDBAxisGridEh;
class TCustomImageList;
class TFont;

// One button in ButtonRect, clipped to ClipRect (the earlier clipping comes
// back).  Pressed: 0 none, 1 pressed or the upper half, 2 the lower half.
// Color clNone: no colour behind.  A Text is written centred in Font;
// otherwise image ImageIndex of Images, or Glyph, is centred.  Transparency
// 1 to 100 blends the button at that fade (100: invisible) through the
// shared alpha bitmap.
void PaintAxisBarEditButtonEh(TCustomDBAxisGridEh* Grid, TAxisBarEh* Bar, TCanvas* Canvas, TEditButtonStyleEh Style,
                              const TRect& ButtonRect, const TRect& ClipRect, Integer Pressed, bool Hot, bool Flat,
                              bool Enabled, TColor Color, TBitmap* Glyph, Integer Transparency,
                              TCustomImageList* Images, Integer ImageIndex, bool DrawBackground, const String& Text,
                              TFont* Font);
