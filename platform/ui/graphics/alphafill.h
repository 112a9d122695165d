// Translucent painting, our own addition to the flat drawing API.  GDI has
// no translucent pen or brush, so a translucent shape was painted opaquely
// and the pixels under it were blended back from a saved copy (AlphaBlend
// with a constant alpha).  A DC's paint blend gives the same pixels in one
// pass, without the copy.
#pragma once

#include "platform/ui/graphics/gdi.h"

namespace gdi {

// While DestAlpha is not 0, every pixel painted on DC in a colour, by a pen
// or by a brush (shapes, rectangles, lines, pixels, solid pattern blits; not
// text, copies of pixels or raster operations of blits) becomes n + trunc((d - n) * DestAlpha / 255) per channel, n the
// colour the call paints there and d the pixel's colour before it, and keeps
// alpha 255 as any painting does: exactly what painting opaquely and then
// AlphaBlend-ing a saved copy of the pixels back with the constant alpha
// DestAlpha gives, provided the call paints each pixel once.  0 paints
// opaquely again.  Part of the DC's state (SaveDC keeps it).  FALSE, with
// nothing changed, for a bad DC and, unless DestAlpha is 0, for a surface
// the blend cannot read: without pixels (printer, metafile, screen),
// recording, or mapped to a palette.
BOOL SetDCPaintBlend(HDC DC, BYTE DestAlpha);
// The DC's paint blend, 0 when it paints opaquely or is no DC: a drawing
// made of several overlapping calls blends itself once, under it, as one
// picture.
BYTE GetDCPaintBlend(HDC DC);

}  // namespace gdi
