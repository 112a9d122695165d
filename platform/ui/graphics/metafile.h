// TMetafile and TMetafileCanvas: drawing recorded for playback at any size.
//
// A metafile canvas records whatever is drawn on its DC (gdi calls, canvases
// and GDI+ objects over it); freeing the canvas completes the metafile.  A
// metafile draws its recording stretched into any rectangle and saves it as
// an enhanced metafile (EMF) or a placeable Windows metafile (WMF).  Shapes,
// lines, text and bitmaps are vector records; what a format cannot hold
// (gradients, textures, transparency) is written as a bitmap of its area.
// Loading reads both formats back; bad bytes raise EInvalidGraphic
// "Metafile is not valid".
#pragma once

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"

#include <memory>

namespace metafile_detail {
struct TMetaDocument;
class TMetaRecorder;
}
class TSurface;

class TMetafile : public TGraphic {
  RTL_CLASS_META(TMetafile, TGraphic, TGraphicClassOf<TMetafile>)
public:
  TMetafile() = default;
  // An enhanced metafile (01 00 00 00, then " EMF" at offset 40) or a
  // placeable metafile (D7 CD C6 9A).
  static bool CanLoadFromStream(TStream* Stream);
  // A metafile: its size and kind; nullptr: the defaults.
  void Assign(TPersistent* Source) override;

  // size (TGraphic), in pixels; Empty until something was recorded or loaded
  bool Empty() const override { return !FDocument; }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override;
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override;
  // The same size in 0.01 mm at the screen's PixelsPerInch.
  Integer MMWidth() const;
  void SetMMWidth(Integer Value);
  Integer MMHeight() const;
  void SetMMHeight(Integer Value);
  // Enhanced (EMF) rather than placeable Windows metafile (True).
  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool Value);

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  friend class TMetafileCanvas;
  void SetDocument(std::shared_ptr<const metafile_detail::TMetaDocument> Document);

  std::shared_ptr<const metafile_detail::TMetaDocument> FDocument;
  Integer FWidth = 0;
  Integer FHeight = 0;
  bool FEnhanced = true;
};

// A canvas whose drawing becomes Metafile's recording.  The recording has
// the metafile's size (or the reference device's, when the metafile has
// none) at the reference device's resolution; ReferenceDevice 0 is the
// screen.  Freeing the canvas hands the recording to the metafile.
class TMetafileCanvas : public TCanvas {
  RTL_CLASS(TMetafileCanvas, TCanvas)
public:
  TMetafileCanvas(TMetafile* Metafile, gdi::HDC ReferenceDevice);
  ~TMetafileCanvas() override;

private:
  TMetafile* FMetafile;
  metafile_detail::TMetaRecorder* FRecorder = nullptr;
  std::shared_ptr<TSurface> FSurface;
};
