// Translucent fills of the flat drawing API: GDI has no translucent brush,
// so a translucent shape was drawn opaquely and the pixels it covered were
// blended back from a saved copy (AlphaBlend with a constant alpha).  The
// routine here gives the same pixels in one pass, without the copy.
#pragma once

#include "platform/ui/graphics/gdi.h"

namespace gdi {

// Fills Rect (logical, as FillRect takes it) with Color, and blends the
// pixels that were there back over it with the constant alpha DestAlpha:
// each channel becomes c + trunc((d - c) * DestAlpha / 255), c Color's and d
// the pixel's before, exactly as AlphaBlend of a saved copy over an opaque
// fill; a 32-bit image with an alpha channel blends its alpha the same way
// with c = 255.  Inside the DC's clip.  FALSE, with nothing drawn, for what
// only the saved copy can do: a rotated or sheared mapping, a surface without
// readable pixels, a recording surface, a palette or a pixel format other than
// 32-bit and 24-bit.
BOOL BlendFillRect(HDC DC, const RECT& Rect, COLORREF Color, BYTE DestAlpha);

}  // namespace gdi
