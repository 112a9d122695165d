/*
 * Keeps a DC's blend alpha in the DC's state; no pixel is touched here.
 */
#include "platform/ui/graphics/alphafill.h"

#include "platform/ui/graphics/gdi_p.h"

namespace gdi {

using namespace detail;

BOOL SetDCPaintBlend(HDC DC, BYTE DestAlpha) {
  TDC* D = FindDC(DC);
  if (!D) return 0;
  // Zero skips the surface checks, so switching off works for every valid DC.
  if (DestAlpha != 0) {
    const TSurface* S = D->Surface();
    if (!S || !S->HasPixels() || S->Recording || S->NearestColor) return 0;
  }
  D->State.PaintDestAlpha = DestAlpha;
  return 1;
}

BYTE GetDCPaintBlend(HDC DC) {
  const TDC* D = FindDC(DC);
  return D ? BYTE(D->State.PaintDestAlpha) : 0;
}

}  // namespace gdi
