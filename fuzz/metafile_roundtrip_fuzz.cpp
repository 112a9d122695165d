// A metafile played, resized and saved as EMF, then read again.  The first
// two bytes are the new width and height in pixels (0 .. 255, so an empty
// side is among them); the rest is the EMF or WMF file.
//
// The oracle: what the program saved reads back, and after a round of
// saving and reading that settles the rounding of the sizes (the file's
// resolution against the screen's), saving and reading again gives the
// same bytes.  A resize that scales by a side of no pixels is undefined
// behaviour, which the sanitizers report.
#include "fuzz/fuzzsupport.h"
#include "platform/rtl/streams.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/metafile.h"

#include <QtEndian>

namespace {

void play(TMetafile& Metafile) {
  TBitmap Target;
  Target.SetSize(32, 32);
  Target.Canvas()->StretchDraw(Rect(0, 0, 32, 32), &Metafile);
}

QByteArray saved(TMetafile& Metafile) {
  TMemoryStream Stream;
  Metafile.SaveToStream(&Stream);
  return QByteArray(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
}

void load(TMetafile& Metafile, const QByteArray& Bytes) {
  TBytesStream Stream(TBytes(Bytes.begin(), Bytes.end()));
  Metafile.LoadFromStream(&Stream);
}

// Bytes the program wrote, read back; a refusal is a difference.
void reload(TMetafile& Metafile, const QByteArray& Bytes) {
  try {
    load(Metafile, Bytes);
  } catch (const Exception& E) {
    FuzzMismatch("the saved EMF does not read back", QStringLiteral("a metafile"), E.Message);
  }
}

// The EMF writer's reference device: Dpi * 10 pixels over 254 mm.
int emfDpi(const QByteArray& Emf) { return qFromLittleEndian<qint32>(Emf.constData() + 72) / 10; }

// The frame is stored in 0.01 mm: at a finer resolution every save rounds
// its sides, and the drawing is scaled to the rounded size again.
constexpr int MaxSteadyDpi = 2540;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartFuzzing();
  if (Size < 2) return 0;
  TMetafile Metafile;
  try {
    load(Metafile, QByteArray(reinterpret_cast<const char*>(Data + 2), qsizetype(Size - 2)));
  } catch (const Exception&) {
    return 0;
  }
  play(Metafile);
  const Integer Width = Data[0], Height = Data[1];
  Metafile.SetWidth(Width);
  Metafile.SetHeight(Height);
  Metafile.SetEnhanced(true);

  TMetafile Resized;
  reload(Resized, saved(Metafile));
  play(Resized);

  const QByteArray Settled = saved(Resized);
  TMetafile Again;
  reload(Again, Settled);
  const QByteArray Resaved = saved(Again);
  if (Resaved != Settled && emfDpi(Settled) <= MaxSteadyDpi)
    FuzzMismatch("saving what was read", QString::fromLatin1(Settled.toHex()), QString::fromLatin1(Resaved.toHex()));
  return 0;
}
