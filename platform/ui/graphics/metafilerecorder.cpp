// Recording a metafile from painter calls, and drawing one back.
//
// The recorder is a paint device whose engine turns each call into records.
// What the formats cannot hold (gradients, textures, alpha, raster operations
// other than copying, turned images) is drawn on a shadow image that follows
// every call, and the area it covered goes into the file as a bitmap taken
// from that image, so the result looks as drawn.
#include "platform/ui/graphics/metafile_p.h"

#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/surface.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextItem>
#include <QTransform>

#include <cmath>

using namespace gdi;

namespace metafile_detail {

namespace {

COLORREF toColorRef(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

std::optional<int> penStyleOfQt(Qt::PenStyle Style) {
  switch (Style) {
    case Qt::SolidLine: return PS_SOLID;
    case Qt::DashLine: return PS_DASH;
    case Qt::DotLine: return PS_DOT;
    case Qt::DashDotLine: return PS_DASHDOT;
    case Qt::DashDotDotLine: return PS_DASHDOTDOT;
    case Qt::NoPen: return PS_NULL;
    default: return std::nullopt;
  }
}

std::optional<int> hatchStyle(Qt::BrushStyle Style) {
  switch (Style) {
    case Qt::HorPattern: return HS_HORIZONTAL;
    case Qt::VerPattern: return HS_VERTICAL;
    case Qt::FDiagPattern: return HS_FDIAGONAL;
    case Qt::BDiagPattern: return HS_BDIAGONAL;
    case Qt::CrossPattern: return HS_CROSS;
    case Qt::DiagCrossPattern: return HS_DIAGCROSS;
    default: return std::nullopt;
  }
}

// How much a transform stretches lengths (for pen widths and fonts).
double lengthScale(const QTransform& T) { return std::sqrt(std::abs(T.determinant())); }

bool isAxisAligned(const QTransform& T) { return T.type() <= QTransform::TxScale; }

// ---------------------------------------------------------------------------
// playback (also draws recorded shapes on the recorder's shadow)


QPen playPen(const TMetaPen& Pen) {
  if (Pen.Style == PS_NULL) return QPen(Qt::NoPen);
  static const Qt::PenStyle Styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine};
  QPen Q(ToQColor(Pen.Color));
  Q.setStyle(Pen.Style >= 0 && Pen.Style < 5 ? Styles[Pen.Style] : Qt::SolidLine);
  Q.setWidth(Pen.Width);
  Q.setCosmetic(Pen.Width == 0);
  return Q;
}

QBrush playBrush(const TMetaBrush& Brush) {
  switch (Brush.Style) {
    case BS_SOLID: return QBrush(ToQColor(Brush.Color));
    case BS_HATCHED: {
      static const Qt::BrushStyle Hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(ToQColor(Brush.Color), Brush.Hatch >= 0 && Brush.Hatch < 6 ? Hatches[Brush.Hatch]
                                                                               : Qt::SolidPattern);
    }
    default: return QBrush(Qt::NoBrush);
  }
}

// A box with an outline draws its outline inside the box's exclusive edge.
QRectF outlinedBox(const QRect& R, const TMetaPen& Pen) {
  return Pen.Style == PS_NULL ? QRectF(R) : QRectF(R.left(), R.top(), R.width() - 1, R.height() - 1);
}

// X when it is a whole device pixel.
std::optional<int> wholePixel(double X) {
  const double Whole = std::round(X);
  if (std::abs(X - Whole) > 1e-6 || std::abs(Whole) > MaxCoord) return std::nullopt;
  return int(Whole);
}

// The device pixels from Box's top left corner under T to the one before
// its bottom right corner (Inclusive: to that corner's pixel), or none when
// a corner falls between pixels or the box covers none.
std::optional<QRect> devicePixels(const QTransform& T, const QRectF& Box, bool Inclusive) {
  const QRectF D = T.mapRect(Box);
  const auto Left = wholePixel(D.left()), Top = wholePixel(D.top());
  const auto Right = wholePixel(D.right()), Bottom = wholePixel(D.bottom());
  if (!Left || !Top || !Right || !Bottom) return std::nullopt;
  const QRect Pixels(QPoint(*Left, *Top), QPoint(*Right - !Inclusive, *Bottom - !Inclusive));
  return Pixels.isEmpty() ? std::nullopt : std::optional(Pixels);
}

// The painter strokes a one-pixel outline pixel by pixel, many times slower
// than it fills rectangles.  A box outlined so, or not at all, with a solid
// fill or none, whose corners land on whole pixels of a raster device, is
// drawn as the rectangles it covers, on the same pixels: the painter fills
// a box up to its far corner and puts the outline's ring on the pixels from
// corner to corner.  False when the box is not such a one, or the painter
// blends or smooths what it draws.
bool fillBox(QPainter& P, const TMetaOp& Op) {
  const bool Outlined = Op.Pen.Style != PS_NULL;
  if ((Outlined && (Op.Pen.Style != PS_SOLID || Op.Pen.Width != 0)) ||
      (Op.Brush.Style != BS_SOLID && Op.Brush.Style != BS_NULL) || !P.paintEngine() ||
      P.paintEngine()->type() != QPaintEngine::Raster || P.testRenderHint(QPainter::Antialiasing) ||
      P.opacity() < 1 || P.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const QTransform T = P.combinedTransform();
  if (T.type() > QTransform::TxScale || T.m11() <= 0 || T.m22() <= 0) return false;
  const QRectF Box = Outlined ? outlinedBox(Op.Rect, Op.Pen) : QRectF(Op.Rect);
  const auto Pixels = devicePixels(T, Box, Outlined);
  if (!Pixels || (Outlined && (Pixels->width() < 2 || Pixels->height() < 2))) return false;
  const QTransform ToLogical = T.inverted();
  auto fill = [&](const QRect& Device, COLORREF Color) {
    if (!Device.isEmpty()) P.fillRect(ToLogical.mapRect(QRectF(Device)), ToQColor(Color));
  };
  const QRect Inside = Outlined ? Pixels->adjusted(1, 1, -1, -1) : *Pixels;
  // a call costs more than the pixels of a small box: a filled one is its
  // whole box in the outline's colour, then its inside
  if (Outlined && Op.Brush.Style == BS_SOLID) {
    fill(*Pixels, Op.Pen.Color);
  } else if (Outlined) {
    fill(QRect(Pixels->left(), Pixels->top(), Pixels->width(), 1), Op.Pen.Color);
    fill(QRect(Pixels->left(), Pixels->bottom(), Pixels->width(), 1), Op.Pen.Color);
    fill(QRect(Pixels->left(), Inside.top(), 1, Inside.height()), Op.Pen.Color);
    fill(QRect(Pixels->right(), Inside.top(), 1, Inside.height()), Op.Pen.Color);
  }
  if (Op.Brush.Style == BS_SOLID) fill(Inside, Op.Brush.Color);
  return true;
}

// How far the painter stretches a pixel along its shorter and its longer
// axis.  A picture stretched far out of shape (a frame tall as a tower drawn
// into a square cell) squeezes glyphs into slivers, and large glyphs turned
// or sheared have rows holding more edges than the glyph rasteriser takes:
// it fails, and the drawing core then copied a glyph it never got.  So
// text squeezed into slivers or below a pixel is not drawn (it is
// unreadable anyway), text stretched past the largest font is drawn at it,
// and text turned, sheared or larger than the glyph cache keeps is filled
// as outlines, which the painter's own rasteriser draws.
constexpr double MaxTextStretch = 64;  // the longer axis against the shorter
constexpr double MaxCachedGlyph = 64;  // the drawing core's glyph cache, in device pixels

struct TAxisScales {
  double Shorter;
  double Longer;
};

TAxisScales axisScales(const QTransform& T) {
  const double AxisX = std::hypot(T.m11(), T.m12()), AxisY = std::hypot(T.m21(), T.m22());
  return {std::min(AxisX, AxisY), std::max(AxisX, AxisY)};
}

// Text with its own advances, each unit (or surrogate pair) at its place on
// the baseline, as one run of glyphs: a drawing call per unit costs many
// times its glyph.  A unit the face has no glyph for is drawn on its own,
// from a face that has one.
void drawUnits(QPainter& P, const QFont& Font, const TMetaOp& Op) {
  const QRawFont Raw = QRawFont::fromFont(Font);
  QList<quint32> Indexes;
  QList<QPointF> Positions;
  int X = 0;
  for (qsizetype I = 0; I < Op.Text.size();) {
    const bool Pair = I + 1 < Op.Text.size() && Op.Text[I].isHighSurrogate() && Op.Text[I + 1].isLowSurrogate();
    const int Length = Pair ? 2 : 1;
    quint32 Index = 0;
    int Count = 1;
    if (Raw.isValid()) Raw.glyphIndexesForChars(Op.Text.constData() + I, Length, &Index, &Count);
    if (Index != 0) {
      Indexes.append(Index);
      Positions.append(QPointF(X, 0));
    } else {
      P.drawText(QPointF(X, 0), Op.Text.mid(I, Length));
    }
    for (int K = 0; K < Length; ++K) X += Op.Dx[I + K];
    I += Length;
  }
  if (Indexes.isEmpty()) return;
  QGlyphRun Run;
  Run.setRawFont(Raw);
  Run.setGlyphIndexes(Indexes);
  Run.setPositions(Positions);
  Run.setUnderline(Font.underline());
  Run.setStrikeOut(Font.strikeOut());
  P.drawGlyphRun(QPointF(0, 0), Run);
}

void playText(QPainter& P, const TMetaOp& Op) {
  P.translate(Op.Points.value(0));
  P.rotate(-Op.Font.Escapement / 10.0);
  const QTransform T = P.worldTransform();
  const TAxisScales Scales = axisScales(T);
  int Em = int(std::clamp<Int64>(std::abs(Int64(Op.Font.Height)), 1, MaxFontHeight));
  if (Em * Scales.Longer > MaxFontHeight) Em = std::max(1, int(MaxFontHeight / Scales.Longer));
  if (!(Em * Scales.Shorter >= 1) || Scales.Longer > MaxTextStretch * Scales.Shorter) return;
  TFontFace Face;
  Face.Name = Op.Font.Face;
  Face.PixelSize = Em;
  Face.Weight = Op.Font.Weight;
  Face.Italic = Op.Font.Italic;
  Face.Underline = Op.Font.Underline;
  Face.StrikeOut = Op.Font.StrikeOut;
  const QFont Font = MakeQtFont(Face);
  const QColor Color = ToQColor(Op.TextColor);
  const bool AsOutlines = T.type() > QTransform::TxScale || Em * Scales.Longer > MaxCachedGlyph;
  P.setFont(Font);
  P.setPen(Color);
  auto drawRun = [&](double X, const QString& Run) {
    if (!AsOutlines) {
      P.drawText(QPointF(X, 0), Run);
      return;
    }
    QPainterPath Outline;
    Outline.addText(QPointF(X, 0), Font, Run);
    // as smooth as the font's glyphs would have been
    P.setRenderHint(QPainter::Antialiasing, !(Font.styleStrategy() & QFont::NoAntialias));
    P.fillPath(Outline, Color);
  };
  if (Op.Dx.isEmpty()) {
    drawRun(0, Op.Text);
    return;
  }
  if (!AsOutlines) {
    drawUnits(P, Font, Op);
    return;
  }
  int X = 0;
  for (qsizetype I = 0; I < Op.Text.size(); ++I) {
    drawRun(X, QString(Op.Text[I]));
    X += Op.Dx[I];
  }
}

void playOp(QPainter& P, const TMetaOp& Op) {
  if (Op.Kind == TMetaOpKind::Rectangle && fillBox(P, Op)) return;
  P.setPen(playPen(Op.Pen));
  P.setBrush(playBrush(Op.Brush));
  switch (Op.Kind) {
    case TMetaOpKind::Polygon:
      P.drawPolygon(QPolygon(Op.Points), Op.Winding ? Qt::WindingFill : Qt::OddEvenFill);
      break;
    case TMetaOpKind::Polyline: P.drawPolyline(QPolygon(Op.Points)); break;
    case TMetaOpKind::Rectangle: P.drawRect(outlinedBox(Op.Rect, Op.Pen)); break;
    case TMetaOpKind::Ellipse: P.drawEllipse(outlinedBox(Op.Rect, Op.Pen)); break;
    case TMetaOpKind::Text:
      P.save();
      playText(P, Op);
      P.restore();
      break;
    case TMetaOpKind::Bitmap: P.drawImage(QRectF(Op.Rect), Op.Image); break;
  }
}

}  // namespace

class TMetaEngine;

class TMetaRecorder final : public QPaintDevice {
 public:
  TMetaRecorder(int Width, int Height, int Dpi);
  ~TMetaRecorder() override;
  QPaintEngine* paintEngine() const override;
  TMetaDocument& Doc() { return FDoc; }
  QImage& Shadow() { return FShadow; }

 protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth: return FDoc.Width;
      case PdmHeight: return FDoc.Height;
      case PdmWidthMM: return FDoc.Width * 254 / (FDoc.Dpi * 10);
      case PdmHeightMM: return FDoc.Height * 254 / (FDoc.Dpi * 10);
      case PdmNumColors: return 0x7FFFFFFF;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return FDoc.Dpi;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  TMetaDocument FDoc;
  QImage FShadow;
  std::unique_ptr<TMetaEngine> FEngine;
};

class TMetaEngine final : public QPaintEngine {
 public:
  explicit TMetaEngine(TMetaRecorder* Recorder) : QPaintEngine(AllFeatures), FRecorder(Recorder) {}

  bool begin(QPaintDevice*) override {
    FShadowPainter.begin(&FRecorder->Shadow());
    return true;
  }
  bool end() override {
    FShadowPainter.end();
    return true;
  }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return User; }

  void drawRects(const QRectF* Rects, int Count) override {
    for (int I = 0; I < Count; ++I) {
      QPainterPath Path;
      Path.addRect(Rects[I]);
      shadow([&](QPainter& P) { P.drawRect(Rects[I]); });
      if (!vector(Path.boundingRect())) continue;
      const QTransform T = transform();
      if (isAxisAligned(T))
        addBox(TMetaOpKind::Rectangle, T.mapRect(Rects[I]));
      else
        addPolygon(T.map(QPolygonF(Rects[I])), false);
    }
  }

  void drawEllipse(const QRectF& Rect) override {
    shadow([&](QPainter& P) { P.drawEllipse(Rect); });
    if (!vector(Rect)) return;
    const QTransform T = transform();
    if (isAxisAligned(T)) {
      addBox(TMetaOpKind::Ellipse, T.mapRect(Rect));
    } else {
      QPainterPath Path;
      Path.addEllipse(Rect);
      addPath(Path);
    }
  }

  void drawLines(const QLineF* Lines, int Count) override {
    for (int I = 0; I < Count; ++I) {
      shadow([&](QPainter& P) { P.drawLine(Lines[I]); });
      if (!vector(QRectF(Lines[I].p1(), Lines[I].p2()).normalized())) continue;
      addPolyline(transform().map(QPolygonF({Lines[I].p1(), Lines[I].p2()})));
    }
  }

  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override {
    const QPolygonF Polygon(QList<QPointF>(Points, Points + Count));
    shadow([&](QPainter& P) {
      if (Mode == PolylineMode)
        P.drawPolyline(Polygon);
      else
        P.drawPolygon(Polygon, Mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    });
    if (!vector(Polygon.boundingRect())) return;
    const QPolygonF Device = transform().map(Polygon);
    if (Mode == PolylineMode)
      addPolyline(Device);
    else
      addPolygon(Device, Mode == WindingMode);
  }

  void drawPath(const QPainterPath& Path) override {
    shadow([&](QPainter& P) { P.drawPath(Path); });
    if (vector(Path.controlPointRect())) addPath(Path);
  }

  void drawPoints(const QPointF* Points, int Count) override {
    for (int I = 0; I < Count; ++I) {
      shadow([&](QPainter& P) { P.drawPoint(Points[I]); });
      bitmapOf(transform().mapRect(QRectF(Points[I], QSizeF(1, 1))));
    }
  }

  void drawTextItem(const QPointF& Origin, const QTextItem& Item) override {
    const QFont Font = Item.font();
    shadow([&](QPainter& P) { P.setFont(Font), P.drawText(Origin, Item.text()); });
    if (!isOpaqueColor(painter()->pen().color()) || !plainComposition()) {
      bitmapOf(transform().mapRect(QRectF(Origin.x(), Origin.y() - Item.ascent(), Item.width(),
                                          Item.ascent() + Item.descent())));
      return;
    }
    TMetaFont F;
    F.Face = Font.family();
    F.Weight = Font.bold() ? FW_BOLD : FW_NORMAL;
    F.Italic = Font.italic();
    const QTransform T = transform();
    const double Em = Font.pixelSize() > 0 ? Font.pixelSize() : Font.pointSizeF() * FRecorder->Doc().Dpi / 72;
    F.Height = -std::max(1, int(std::lround(Em * lengthScale(T))));
    F.Escapement = escapement(T);
    addText(T.map(Origin).toPoint(), Item.text(), {}, F, toColorRef(painter()->pen().color()));
  }

  void drawPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QRectF& Source) override {
    drawImage(Rect, Pixmap.toImage(), Source, Qt::AutoColor);
  }

  void drawImage(const QRectF& Rect, const QImage& Image, const QRectF& Source, Qt::ImageConversionFlags) override {
    shadow([&](QPainter& P) { P.drawImage(Rect, Image, Source); });
    const QTransform T = transform();
    if (!isAxisAligned(T) || Image.hasAlphaChannel() || !plainComposition()) {
      bitmapOf(T.mapRect(Rect));
      return;
    }
    TMetaOp Op = newOp(TMetaOpKind::Bitmap);
    Op.Rect = T.mapRect(Rect).toAlignedRect();
    Op.Image = Image.copy(Source.toAlignedRect()).convertToFormat(QImage::Format_RGB32);
    if (!Op.Image.isNull() && !Op.Rect.isEmpty()) doc().Ops.push_back(std::move(Op));
  }

  void drawTiledPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QPointF& Offset) override {
    shadow([&](QPainter& P) { P.drawTiledPixmap(Rect, Pixmap, Offset); });
    bitmapOf(transform().mapRect(Rect));
  }

  // A shape the drawing core hands over whole.
  void AddShape(TMetaOp Op) {
    Op.Clip = doc().ClipIndex(deviceClip());
    shadow([&](QPainter& P) {
      P.resetTransform();
      playOp(P, Op);
    });
    doc().Ops.push_back(std::move(Op));
  }

  // Text the text engine laid out itself.
  void AddLaidOutText(QStringView Text, const int* Offsets, int X, int Baseline, int Width, const LOGFONTW& LogFont,
                      int DeviceEm, COLORREF Color) {
    const QTransform T = transform();
    TMetaFont F;
    F.Face = LogFontFaceName(LogFont);
    F.Weight = LogFont.lfWeight ? int(LogFont.lfWeight) : FW_NORMAL;
    F.Italic = LogFont.lfItalic != 0;
    F.Height = -std::max(1, int(std::lround(DeviceEm * lengthScale(T))));
    F.Escapement = escapement(T);
    const double Scale = lengthScale(T);
    QVector<int> Dx(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
      const int Next = I + 1 < Text.size() ? Offsets[I + 1] : Width;
      Dx[I] = int(std::lround((Next - Offsets[I]) * Scale));
    }
    const QPoint Origin = T.map(QPointF(X + (Text.isEmpty() ? 0 : Offsets[0]), Baseline)).toPoint();
    shadow([&](QPainter& P) {
      TFontFace Face;
      Face.Name = F.Face;
      Face.PixelSize = DeviceEm;
      Face.Weight = F.Weight;
      Face.Italic = F.Italic;
      P.setFont(MakeQtFont(Face));
      P.setPen(ToQColor(Color));
      for (qsizetype I = 0; I < Text.size(); ++I) P.drawText(QPointF(X + Offsets[I], Baseline), Text.mid(I, 1).toString());
    });
    addText(Origin, Text.toString(), std::move(Dx), F, Color);
  }

 private:
  TMetaDocument& doc() { return FRecorder->Doc(); }
  QTransform transform() const { return painter()->combinedTransform(); }

  static bool isOpaqueColor(const QColor& C) { return C.alpha() == 255; }
  bool plainComposition() const {
    const QPainter* P = painter();
    return P->opacity() >= 1 && P->compositionMode() == QPainter::CompositionMode_SourceOver;
  }

  static int escapement(const QTransform& T) {
    const double Degrees = std::atan2(T.m12(), T.m11()) * 180 / M_PI;
    return int(std::lround(-Degrees * 10));
  }

  // The painter's clip in device pixels, or none.
  std::optional<QRegion> deviceClip() const {
    const QPainter* P = painter();
    if (!P->hasClipping()) return std::nullopt;
    return P->combinedTransform().map(P->clipRegion());
  }

  TMetaOp newOp(TMetaOpKind Kind) {
    TMetaOp Op;
    Op.Kind = Kind;
    Op.Clip = doc().ClipIndex(deviceClip());
    return Op;
  }

  // Draws the call on the shadow image with the painter's state.
  template <class Draw>
  void shadow(Draw&& Call) {
    QPainter& S = FShadowPainter;
    const QPainter* P = painter();
    S.save();
    S.setRenderHints(P->renderHints());
    S.setCompositionMode(P->compositionMode());
    S.setOpacity(P->opacity());
    if (auto Clip = deviceClip()) S.setClipRegion(*Clip);
    S.setTransform(P->combinedTransform());
    S.setPen(P->pen());
    S.setBrush(P->brush());
    S.setBrushOrigin(P->brushOrigin());
    S.setFont(P->font());
    S.setBackground(P->background());
    S.setBackgroundMode(P->backgroundMode());
    Call(S);
    S.restore();
  }

  // Whether the call can be written as vector records with the current pen
  // and brush; if not, its area goes in as a bitmap of the shadow.
  bool vector(const QRectF& LogicalBounds) {
    if (representable()) return true;
    const double Pad = std::max(1.0, painter()->pen().widthF()) + 1;
    bitmapOf(transform().mapRect(LogicalBounds.adjusted(-Pad, -Pad, Pad, Pad)));
    return false;
  }

  bool representable() {
    const QPainter* P = painter();
    if (!plainComposition()) return false;
    const QPen& Pen = P->pen();
    if (!penStyleOfQt(Pen.style())) return false;
    if (Pen.style() != Qt::NoPen &&
        (Pen.brush().style() != Qt::SolidPattern || !isOpaqueColor(Pen.color())))
      return false;
    const QBrush& Brush = P->brush();
    if (Brush.style() == Qt::NoBrush) return true;
    if (!isOpaqueColor(Brush.color()) || !Brush.transform().isIdentity()) return false;
    return Brush.style() == Qt::SolidPattern || hatchStyle(Brush.style());
  }

  TMetaPen pen() {
    const QPen& Pen = painter()->pen();
    TMetaPen M;
    M.Style = *penStyleOfQt(Pen.style());
    if (M.Style == PS_NULL) return M;
    M.Color = toColorRef(Pen.color());
    M.Width = Pen.isCosmetic() ? 0 : int(std::lround(Pen.widthF() * lengthScale(transform())));
    if (M.Width == 1) M.Width = 0;
    return M;
  }

  TMetaBrush brush() {
    const QBrush& Brush = painter()->brush();
    if (Brush.style() == Qt::NoBrush) return {BS_NULL, 0, 0};
    if (Brush.style() == Qt::SolidPattern) return {BS_SOLID, toColorRef(Brush.color()), 0};
    return {BS_HATCHED, toColorRef(Brush.color()), *hatchStyle(Brush.style())};
  }

  // A rectangle or ellipse from Qt's box: without a pen the box is what is
  // filled; with one, Qt's outline reaches one pixel further right and down
  // than the box, which is where the file's exclusive edge lies.
  void addBox(TMetaOpKind Kind, const QRectF& Device) {
    TMetaOp Op = newOp(Kind);
    Op.Pen = pen();
    Op.Brush = brush();
    QRect R = Device.toRect();
    if (Op.Pen.Style != PS_NULL) R.adjust(0, 0, 1, 1);
    Op.Rect = R;
    doc().Ops.push_back(std::move(Op));
  }

  void addPolygon(const QPolygonF& Device, bool Winding) {
    TMetaOp Op = newOp(TMetaOpKind::Polygon);
    Op.Pen = pen();
    Op.Brush = brush();
    Op.Winding = Winding;
    Op.Points = Device.toPolygon();
    doc().Ops.push_back(std::move(Op));
  }

  void addPolyline(const QPolygonF& Device) {
    TMetaOp Op = newOp(TMetaOpKind::Polyline);
    Op.Pen = pen();
    Op.Brush = {BS_NULL, 0, 0};
    Op.Points = Device.toPolygon();
    if (Op.Pen.Style != PS_NULL) doc().Ops.push_back(std::move(Op));
  }

  // A path goes in flattened: its fill as polygons without outline, then
  // each subpath as an outline.
  void addPath(const QPainterPath& Path) {
    const QTransform T = transform();
    const TMetaPen Pen = pen();
    const TMetaBrush Brush = brush();
    if (Brush.Style != BS_NULL) {
      for (const QPolygonF& Polygon : Path.toFillPolygons(T)) {
        TMetaOp Op = newOp(TMetaOpKind::Polygon);
        Op.Pen = {PS_NULL, 0, 0};
        Op.Brush = Brush;
        Op.Winding = Path.fillRule() == Qt::WindingFill;
        Op.Points = Polygon.toPolygon();
        doc().Ops.push_back(std::move(Op));
      }
    }
    if (Pen.Style == PS_NULL) return;
    for (const QPolygonF& Polygon : Path.toSubpathPolygons(T)) addPolyline(Polygon);
  }

  void addText(QPoint Origin, QString Text, QVector<int> Dx, const TMetaFont& Font, COLORREF Color) {
    TMetaOp Op = newOp(TMetaOpKind::Text);
    Op.Points = {Origin};
    Op.Text = std::move(Text);
    Op.Dx = std::move(Dx);
    Op.Font = Font;
    Op.TextColor = Color;
    doc().Ops.push_back(std::move(Op));
  }

  // The shadow's pixels of Device (already drawn there) as a bitmap record.
  void bitmapOf(const QRectF& Device) {
    QRect Area = Device.toAlignedRect() & FRecorder->Shadow().rect();
    if (auto Clip = deviceClip()) Area &= Clip->boundingRect();
    if (Area.isEmpty()) return;
    TMetaOp Op;
    Op.Kind = TMetaOpKind::Bitmap;
    Op.Clip = 0;
    Op.Rect = Area;
    Op.Image = FRecorder->Shadow().copy(Area).convertToFormat(QImage::Format_RGB32);
    doc().Ops.push_back(std::move(Op));
  }

  TMetaRecorder* FRecorder;
  QPainter FShadowPainter;
};

TMetaRecorder::TMetaRecorder(int Width, int Height, int Dpi)
    : FShadow(std::max(1, Width), std::max(1, Height), QImage::Format_ARGB32_Premultiplied),
      FEngine(std::make_unique<TMetaEngine>(this)) {
  FDoc.Width = std::max(1, Width);
  FDoc.Height = std::max(1, Height);
  FDoc.Dpi = Dpi > 0 ? Dpi : 96;
  // what a page looks like before anything is drawn on it
  FShadow.fill(Qt::white);
}

TMetaRecorder::~TMetaRecorder() = default;

QPaintEngine* TMetaRecorder::paintEngine() const { return FEngine.get(); }

TMetaRecorder* NewMetaRecorder(int Width, int Height, int Dpi) { return new TMetaRecorder(Width, Height, Dpi); }
QPaintDevice* RecorderDevice(TMetaRecorder* Recorder) { return Recorder; }
TMetaDocument TakeDocument(TMetaRecorder* Recorder) { return std::move(Recorder->Doc()); }
void FreeMetaRecorder(TMetaRecorder* Recorder) { delete Recorder; }

void AddShape(TMetaRecorder* Recorder, TMetaOp Op) {
  static_cast<TMetaEngine*>(Recorder->paintEngine())->AddShape(std::move(Op));
}

TMetaRecorder* PainterRecorder(QPainter& P) {
  if (!P.paintEngine() || P.paintEngine()->type() != QPaintEngine::User) return nullptr;
  return dynamic_cast<TMetaRecorder*>(P.device());
}

void AddText(TMetaRecorder* Recorder, QStringView Text, const int* Offsets, int X, int Baseline, int Width,
             const LOGFONTW& Font, int DeviceEm, COLORREF Color) {
  static_cast<TMetaEngine*>(Recorder->paintEngine())
      ->AddLaidOutText(Text, Offsets, X, Baseline, Width, Font, DeviceEm, Color);
}

void PlayDocument(const TMetaDocument& Doc, QPainter& P, const QRectF& Target) {
  if (Doc.Width <= 0 || Doc.Height <= 0) return;
  P.save();
  P.translate(Target.topLeft());
  P.scale(Target.width() / Doc.Width, Target.height() / Doc.Height);
  // The painter's state is saved for a run of records under one clip, not
  // for each record: saving is a good part of drawing a small shape.
  int Clip = 0;
  for (const TMetaOp& Op : Doc.Ops) {
    if (Op.Clip != Clip) {
      if (Clip) P.restore();
      Clip = Op.Clip;
      if (Clip) P.save();
      if (const auto& Region = Doc.Clips[size_t(Clip)]) P.setClipRegion(*Region, Qt::IntersectClip);
    }
    playOp(P, Op);
  }
  if (Clip) P.restore();
  P.restore();
}

}  // namespace metafile_detail
