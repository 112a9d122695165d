// The inside of metafiles: one neutral list of drawing records that the
// recorder fills, the EMF and placeable WMF writers and readers translate,
// and playback draws.  Only metafile.cpp, the recorder and the text engine's
// metafile branch include this.
#pragma once

#include "platform/ui/graphics/gdi.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVector>

#include <optional>
#include <vector>

class QPainter;

namespace metafile_detail {

struct TMetaPen {
  int Style = 0;  // PS_SOLID .. PS_NULL
  int Width = 0;  // device pixels; 0 is one pixel at any scale
  gdi::COLORREF Color = 0;
  bool operator==(const TMetaPen&) const = default;
};

struct TMetaBrush {
  int Style = 0;  // BS_SOLID, BS_NULL or BS_HATCHED
  gdi::COLORREF Color = 0;
  int Hatch = 0;  // HS_* when hatched
  bool operator==(const TMetaBrush&) const = default;
};

struct TMetaFont {
  int Height = -12;     // lfHeight: negative is the em in device pixels
  int Escapement = 0;   // tenths of a degree, counter-clockwise
  int Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  QString Face;
  bool operator==(const TMetaFont&) const = default;
};

// Coordinates and sizes of a document are kept within this, what drawing
// and both writers can take, whatever a file gives or a resize makes.
constexpr Int64 MaxCoord = 1 << 27;
// Metafile frames measure in hundredths of a millimetre.
constexpr Integer HundredthsOfMmPerInch = 2540;

enum class TMetaOpKind { Polygon, Polyline, Rectangle, Ellipse, Text, Bitmap };

// One drawn thing with everything it is drawn with.  Points and rectangles
// are in the metafile's device pixels.
struct TMetaOp {
  TMetaOpKind Kind = TMetaOpKind::Polygon;
  TMetaPen Pen;
  TMetaBrush Brush;
  bool Winding = false;        // polygon fill mode
  int Clip = 0;                // index into TMetaDocument::Clips
  QVector<QPoint> Points;      // Polygon, Polyline; Text: the reference point
  QRect Rect;                  // Rectangle, Ellipse (GDI's exclusive right and bottom), Bitmap
  // Text: drawn left-aligned on the baseline through Points[0]; Dx holds the
  // advance of each unit.
  QString Text;
  QVector<int> Dx;
  TMetaFont Font;
  gdi::COLORREF TextColor = 0;
  QImage Image;                // Bitmap: RGB32, stretched into Rect
};

struct TMetaDocument {
  int Width = 0;   // pixels
  int Height = 0;
  int Dpi = 96;
  // Clips[0] is "no clip"; others are regions in device pixels.
  std::vector<std::optional<QRegion>> Clips{std::nullopt};
  std::vector<TMetaOp> Ops;
  int ClipIndex(const std::optional<QRegion>& Clip);
};

// The formats.  Writers take a document whose every value is in range;
// readers raise EInvalidGraphic "Metafile is not valid" for bytes that are not
// a whole, well-formed file and skip records they do not know.
QByteArray WriteEmf(const TMetaDocument& Doc);
QByteArray WritePlaceableWmf(const TMetaDocument& Doc);
TMetaDocument ReadEmf(const QByteArray& Bytes);
TMetaDocument ReadPlaceableWmf(const QByteArray& Bytes);

// Draws Doc stretched into Target (painter coordinates).
void PlayDocument(const TMetaDocument& Doc, QPainter& P, const QRectF& Target);

// The paint device a metafile canvas draws on: it turns every painter call
// into records of Doc.  Text arrives through AddText from the text engine,
// which lays out its own glyphs.
class TMetaRecorder;
TMetaRecorder* NewMetaRecorder(int Width, int Height, int Dpi);
QPaintDevice* RecorderDevice(TMetaRecorder* Recorder);
TMetaDocument TakeDocument(TMetaRecorder* Recorder);
void FreeMetaRecorder(TMetaRecorder* Recorder);
// The recorder behind P, when P draws on one.
TMetaRecorder* PainterRecorder(QPainter& P);
// A polygon, polyline, rectangle or ellipse in device pixels, clipped as the
// recorder's painter is.
void AddShape(TMetaRecorder* Recorder, TMetaOp Op);
// One line of text the text engine laid out: its units at X + Offsets[i] on
// Baseline, Width in all, in the coordinates of the recorder's painter; Em
// is the font's em in those coordinates.
void AddText(TMetaRecorder* Recorder, QStringView Text, const int* Offsets, int X, int Baseline, int Width,
             const gdi::LOGFONTW& Font, int Em, gdi::COLORREF Color);

}  // namespace metafile_detail
