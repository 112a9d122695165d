// FontFamily, Font, StringFormat and the text calls of Graphics.
#include "platform/ui/graphics/gdiplus.h"

#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/fontmap.h"
#include "platform/ui/graphics/gdiplus_p.h"
#include "platform/ui/graphics/surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <utility>

namespace gdiplus {

// ---------------------------------------------------------------------------
// FontCollection, PrivateFontCollection

FontCollection::~FontCollection() = default;

// Hands out the pending status and resets it to Ok.
Status FontCollection::GetLastStatus() const { return std::exchange(FLastStatus, Ok); }

// Fills at most numSought entries and reports in numFound how many were written. Each family is
// built against this collection, whose HasFamily finds the name because it comes from the same
// list.
Status FontCollection::GetFamilies(INT numSought, FontFamily* gpfamilies, INT* numFound) const {
  if (!gpfamilies || !numFound || numSought <= 0) {
    FLastStatus = InvalidParameter;
    return InvalidParameter;
  }
  *numFound = std::min(numSought, GetFamilyCount());
  for (INT I = 0; I < *numFound; ++I) gpfamilies[I] = FontFamily(FFamilies[I].constData(), this);
  return Ok;
}

bool FontCollection::HasFamily(const String& Name) const {
  return std::any_of(FFamilies.begin(), FFamilies.end(),
                     [&](const String& F) { return F.compare(Name, Qt::CaseInsensitive) == 0; });
}

// The fonts stay registered for as long as the collection lives; each handle is given back exactly
// once here.
PrivateFontCollection::~PrivateFontCollection() {
  for (void* Handle : FHandles) gdi::RemoveFontMemResourceEx(Handle);
}

Status PrivateFontCollection::AddMemoryFont(const void* memory, INT length) {
  if (!memory || length <= 0) {
    FLastStatus = InvalidParameter;
    return InvalidParameter;
  }
  gdi::DWORD Faces = 0;
  void* Handle = gdi::AddFontMemResourceEx(memory, gdi::DWORD(length), nullptr, &Faces);
  // Data that yields no font is reported as FileNotFound, and neither handles nor families change.
  if (!Handle) {
    FLastStatus = FileNotFound;
    return FileNotFound;
  }
  FHandles.push_back(Handle);
  // One block of font data can bring several families, or another face of a family already listed,
  // so a name is added only if it is new, ignoring case.
  for (const String& Family : AddedFontFamilies(Handle))
    if (!HasFamily(Family)) FFamilies.push_back(Family);
  return Ok;
}

// ---------------------------------------------------------------------------
// FontFamily

FontFamily::FontFamily() = default;

// Without a collection any non-empty name is accepted here, unchecked. With one, an unknown name
// is cleared, so that a failed family is left with an empty FName.
FontFamily::FontFamily(const Char* name, const FontCollection* fontCollection)
    : FName(name ? String(name) : String()) {
  if (FName.isEmpty()) {
    FLastStatus = InvalidParameter;
  } else if (fontCollection && !fontCollection->HasFamily(FName)) {
    FName.clear();
    FLastStatus = FontFamilyNotFound;
  }
}

Status FontFamily::GetLastStatus() const { return std::exchange(FLastStatus, Ok); }

// The buffer must have room for LF_FACESIZE characters. A longer name is cut to leave a place for
// the closing zero.
Status FontFamily::GetFamilyName(Char* name, LANGID /*language*/) const {
  if (!name) {
    FLastStatus = InvalidParameter;
    return InvalidParameter;
  }
  const qsizetype Count = std::min<qsizetype>(FName.size(), gdi::LF_FACESIZE - 1);
  std::copy_n(FName.constData(), Count, name);
  name[Count] = QChar(0);
  return Ok;
}

// ---------------------------------------------------------------------------
// Font

namespace {

constexpr double PointsPerInch = 72;

}  // namespace

// The collection is not consulted; the font keeps the family name alone.
Font::Font(const Char* familyName, REAL emSize, INT style, Unit unit, const FontCollection* /*fontCollection*/) {
  init(familyName ? String(familyName) : String(), emSize, style, unit);
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
  init(family ? family->Name() : String(), emSize, style, unit);
}

// Stores the values even when it refuses them, so a failure shows only in the last status. The
// first test rejects what is invalid; valid units other than world, pixel and point then get
// NotImplemented.
void Font::init(const String& Family, REAL EmSize, INT Style, Unit U) {
  FFamily = Family;
  FSize = EmSize;
  FStyle = Style;
  FUnit = U;
  if (Family.isEmpty() || EmSize <= 0 || U == UnitDisplay || U < UnitWorld || U > UnitMillimeter)
    FLastStatus = InvalidParameter;
  else if (U != UnitWorld && U != UnitPixel && U != UnitPoint)
    FLastStatus = NotImplemented;
}

Status Font::GetLastStatus() const { return std::exchange(FLastStatus, Ok); }

Status Font::GetFamily(FontFamily* family) const {
  if (!family) {
    FLastStatus = InvalidParameter;
    return InvalidParameter;
  }
  *family = FontFamily(FFamily.constData());
  return Ok;
}

// Only point sizes depend on the resolution: 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels.
// World and pixel sizes come back unchanged.
REAL Font::EmSize(REAL DpiY) const { return FUnit == UnitPoint ? REAL(FSize * DpiY / PointsPerInch) : FSize; }

// The last QFont built, with the three values it was built for. There is one entry, so alternating
// between two resolutions rebuilds the font each time.
struct Font::TQtFontCache {
  REAL DpiY;
  bool Antialiased;
  Integer Generation;  // of the font map
  QFont Built;
};

Font::~Font() = default;

QFont Font::QtFont(REAL DpiY, bool Antialiased) const {
  const Integer Generation = FontMapGeneration();
  // The generation is compared as well, because a changed font map may resolve the same family
  // name to another font.
  if (FQtFont && FQtFont->DpiY == DpiY && FQtFont->Antialiased == Antialiased && FQtFont->Generation == Generation)
    return FQtFont->Built;
  TFontFace Face;
  Face.Name = FFamily;
  // Whole pixels, and at least one: 10 points at 96 dpi are 13.33 and become 13, while a size of
  // 0.3 becomes 1.
  Face.PixelSize = Integer(std::max<Int64>(1, Round(EmSize(DpiY))));
  Face.Weight = (FStyle & FontStyleBold) ? 700 : 400;
  Face.Italic = FStyle & FontStyleItalic;
  Face.Underline = FStyle & FontStyleUnderline;
  Face.StrikeOut = FStyle & FontStyleStrikeout;
  Face.Antialiased = Antialiased;
  FQtFont.reset(new TQtFontCache{DpiY, Antialiased, Generation, MakeQtFont(Face)});
  return FQtFont->Built;
}

String Font::RecordText() const {
  // World and pixel sizes are both written as px. The three values are substituted in a single
  // pass, so a percent sequence inside a family name is left as it is.
  return QStringLiteral("font=%1/%2%3")
      .arg(FFamily, RecordNumber(FSize), FUnit == UnitPoint ? QStringLiteral("pt") : QStringLiteral("px"));
}

// ---------------------------------------------------------------------------
// StringFormat

StringFormat::StringFormat(INT formatFlags, LANGID /*language*/) : FFlags(formatFlags) {}

// A null format gives no flags and the padded, non-typographic layout.
StringFormat::StringFormat(const StringFormat* format)
    : FFlags(format ? format->FFlags : 0), FTypographic(format && format->FTypographic) {}

StringFormat::StringFormat(TTypographic) : FTypographic(true) {}

// One shared object, created on first use and living until the program ends; callers must not
// delete it.
const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat Default;
  return &Default;
}

const StringFormat* StringFormat::GenericTypographic() {
  // The braces matter: with parentheses this would declare a function instead of an object.
  static const StringFormat Typographic{TTypographic()};
  return &Typographic;
}

Status StringFormat::SetFormatFlags(INT flags) {
  FFlags = flags;
  return Ok;
}

// ---------------------------------------------------------------------------
// DrawString, MeasureString

namespace {

// The lines of a text; CR LF, LF and CR each end one.
QStringList textLines(const Char* Text, INT Length) {
  // A negative length means zero-terminated text. With an explicit length, zeros inside the text
  // do not end it.
  if (Length < 0) {
    Length = 0;
    while (Text[Length] != QChar(0)) ++Length;
  }
  QStringList Lines;
  INT Begin = 0;
  for (INT I = 0; I < Length; ++I) {
    if (Text[I] != QChar('\r') && Text[I] != QChar('\n')) continue;
    Lines << String(Text + Begin, I - Begin);
    // Skips the LF of a CR LF pair so that it ends one line, not two. LF CR is no pair: "a\n\rb"
    // gives "a", an empty line and "b".
    if (Text[I] == QChar('\r') && I + 1 < Length && Text[I + 1] == QChar('\n')) ++I;
    Begin = I + 1;
  }
  // Added even when empty, so the result has at least one line and "a\n" has two.
  Lines << String(Text + Begin, Length - Begin);
  return Lines;
}

// Unless the format is typographic the text stands em/6 inside its box on
// either side: callers that place labels from measured sizes expect it.
qreal padding(const Font& F, REAL DpiY, const StringFormat* Format) {
  // An em of 12 pixels gives 2 on each side.
  constexpr qreal PaddingPerEm = 1.0 / 6;
  return Format && Format->Typographic() ? 0 : F.EmSize(DpiY) * PaddingPerEm;
}

bool textAntialiased(TextRenderingHint Hint) {
  // Every hint except the two single-bit ones counts as antialiased.
  return Hint != TextRenderingHintSingleBitPerPixel && Hint != TextRenderingHintSingleBitPerPixelGridFit;
}

}  // namespace

Status GraphicsPath::AddString(const Char* string, INT length, const FontFamily* family, INT style, REAL emSize,
                               const PointF& origin, const StringFormat* format) {
  if (!string || !family || !family->IsAvailable() || emSize <= 0) return setStatus(InvalidParameter);
  // the em size is in world units: the resolution does not matter
  constexpr REAL AnyDpi = 96;
  // UnitPixel makes EmSize ignore its DpiY argument, which is why any resolution serves for both
  // the font and the padding.
  const Font F(family, emSize, style, UnitPixel);
  const QFont QtFont = F.QtFont(AnyDpi, /*Antialiased=*/true);
  const QFontMetricsF Metrics(QtFont);
  const qreal X = origin.X + padding(F, AnyDpi, format);
  // origin is the top of the text box while Qt places text by its baseline, so the ascent is added
  // for the first line and the line spacing for each one after it.
  qreal Baseline = origin.Y + Metrics.ascent();
  QPainterPath Outline;
  for (const String& Line : textLines(string, length)) {
    Outline.addText(QPointF(X, Baseline), QtFont, Line);
    Baseline += Metrics.lineSpacing();
  }
  // Glyph outlines are added as closed figures, so whatever is added next starts a figure of its
  // own.
  addClosedFigures(Outline);
  return Ok;
}

Status Graphics::MeasureString(const Char* string, INT length, const Font* font, const PointF& origin,
                               const StringFormat* stringFormat, RectF* boundingBox) const {
  if (!FValid || !string || !font || !boundingBox) return setStatus(InvalidParameter);
  const QStringList Lines = textLines(string, length);
  // Empty text measures 0 by 0, without padding or line height. A lone line break does not come
  // here: it makes two empty lines and gets their height.
  if (Lines.size() == 1 && Lines.front().isEmpty()) {
    *boundingBox = RectF(origin.X, origin.Y, 0, 0);
    return Ok;
  }
  // Same resolution and antialiasing as in DrawString, so measured and drawn text use the same
  // font.
  const QFontMetricsF Metrics(font->QtFont(FDpiY, textAntialiased(FTextHint)));
  qreal Widest = 0;
  for (const String& Line : Lines) Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
  // Counted on both sides: a widest line of 50 with an em of 12 gives a width of 50 + 2 * 2 = 54.
  const qreal Pad = padding(*font, FDpiY, stringFormat);
  *boundingBox = RectF(origin.X, origin.Y, REAL(Widest + 2 * Pad), REAL(Lines.size() * Metrics.lineSpacing()));
  return Ok;
}

Status Graphics::DrawString(const Char* string, INT length, const Font* font, const PointF& origin,
                            const StringFormat* stringFormat, const Brush* brush) {
  if (!FValid || !string || !font || !brush) return setStatus(InvalidParameter);
  const QStringList Lines = textLines(string, length);
  // Recorded before painting is attempted, so the call appears even if there is nothing to paint
  // on. Line ends are recorded as LF, whichever kind the text used.
  if (recording()) {
    record(QStringLiteral("DrawString(\"%1\",%2) ").arg(Lines.join(QLatin1Char('\n')), RecordArgs({origin.X, origin.Y})) +
           font->RecordText() + QStringLiteral(" brush=") + brush->RecordText());
  }
  TGraphicsPaint Paint(*this, TGraphicsPaint::TKind::Text);
  // Having nothing to paint on is not an error for the caller.
  if (!Paint) return Ok;
  const QFont QtFont = font->QtFont(FDpiY, textAntialiased(FTextHint));
  const QFontMetricsF Metrics(QtFont);
  Paint->setFont(QtFont);
  // Qt draws text with the pen, so the brush is passed on as the pen's brush.
  Paint->setPen(QPen(brush->QtBrush(), 0));
  const qreal X = origin.X + padding(*font, FDpiY, stringFormat);
  qreal Baseline = origin.Y + Metrics.ascent();
  for (const String& Line : Lines) {
    // An empty line draws nothing but still moves the baseline down.
    if (!Line.isEmpty()) Paint->drawText(QPointF(X, Baseline), Line);
    Baseline += Metrics.lineSpacing();
  }
  return Ok;
}

}  // namespace gdiplus
