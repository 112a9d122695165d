/*
 * Ties a metafile's pixel size to a shared, unchanging recording. A metafile canvas opens a DC
 * over a recorder, and its destructor hands the finished recording to SetDocument, which derives
 * the pixel size at the screen's resolution. Loading parses a stream into the same kind of
 * document and ends in SetDocument too. Resizing only changes the size fields: Draw stretches the
 * recording as it was made, and SaveToStream scales a copy just before it is written.
 */
#include "platform/ui/graphics/metafile.h"

#include "platform/rtl/streams.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/graphics/metafile_p.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/graphics/surface.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

#include <cmath>

using namespace metafile_detail;

namespace {

const char EmfRecordType[] = "\x01\0\0\0";  // EMR_HEADER
const char EmfSignatureBytes[] = " EMF";
constexpr int EmfSignatureOffset = 40;
const char PlaceableKeyBytes[] = "\xD7\xCD\xC6\x9A";  // placeable WMF

Integer toHundredthsOfMm(Integer Pixels) {
  return MulDiv(Pixels, HundredthsOfMmPerInch, ScreenMetrics().PixelsPerInch);
}

// Inverse of toHundredthsOfMm up to rounding: at 96 pixels per inch 96 pixels give 2540 and 2540
// gives 96 again.
Integer toPixels(Integer HundredthsOfMm) {
  return MulDiv(HundredthsOfMm, ScreenMetrics().PixelsPerInch, HundredthsOfMmPerInch);
}

}  // namespace

// The EMF test needs both parts, because a leading 01 00 00 00 alone is too common to identify a
// format.
bool TMetafile::CanLoadFromStream(TStream* Stream) {
  return (StreamHasSignature(Stream, 0, EmfRecordType, 4) &&
          StreamHasSignature(Stream, EmfSignatureOffset, EmfSignatureBytes, 4)) ||
         StreamHasSignature(Stream, 0, PlaceableKeyBytes, 4);
}

void TMetafile::Assign(TPersistent* Source) {
  auto* M = dynamic_cast<TMetafile*>(Source);
  if (Source && !M) {
    TGraphic::Assign(Source);
    return;
  }
  // The recording is shared, not copied. It is const, so resizing one metafile later cannot alter
  // the other.
  FDocument = M ? M->FDocument : nullptr;
  FWidth = M ? M->FWidth : 0;
  FHeight = M ? M->FHeight : 0;
  FEnhanced = M ? M->FEnhanced : true;
  Changed(this);
}

void TMetafile::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(this);
}

void TMetafile::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed(this);
}

Integer TMetafile::MMWidth() const { return toHundredthsOfMm(FWidth); }

void TMetafile::SetMMWidth(Integer Value) { SetWidth(toPixels(Value)); }

Integer TMetafile::MMHeight() const { return toHundredthsOfMm(FHeight); }

void TMetafile::SetMMHeight(Integer Value) { SetHeight(toPixels(Value)); }

void TMetafile::SetEnhanced(bool Value) {
  if (Value == FEnhanced) return;
  FEnhanced = Value;
  Changed(this);
}

// Document must not be null and its Dpi must not be zero, as both are used at once. A recording
// 600 pixels wide at 300 dpi becomes 192 pixels wide on a 96 dpi screen.
void TMetafile::SetDocument(std::shared_ptr<const TMetaDocument> Document) {
  FDocument = std::move(Document);
  FWidth = MulDiv(FDocument->Width, ScreenMetrics().PixelsPerInch, FDocument->Dpi);
  FHeight = MulDiv(FDocument->Height, ScreenMetrics().PixelsPerInch, FDocument->Dpi);
  Changed(this);
}

void TMetafile::LoadFromStream(TStream* Stream) {
  const Int64 Size = Stream->Size() - Stream->Position();
  if (Size <= 0 || Size > MaxGraphicBytes) throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
  // Whatever lacks the placeable key goes to the EMF reader, which raises if it is not an EMF
  // either.
  const bool Enhanced = !StreamHasSignature(Stream, 0, PlaceableKeyBytes, 4);
  QByteArray Bytes(qsizetype(Size), Qt::Uninitialized);
  Stream->ReadBuffer(Bytes.data(), Size);
  auto Document = std::make_shared<TMetaDocument>(Enhanced ? ReadEmf(Bytes) : ReadPlaceableWmf(Bytes));
  // Members change only after parsing has succeeded, so bad bytes leave the old picture in place.
  // SetDocument sends the one change notice for both.
  FEnhanced = Enhanced;
  SetDocument(std::move(Document));
}

namespace {

// The factor from a recorded side to a new one; a side recorded empty (a
// file may give a frame of no height) keeps its scale, 1:1.
double sideScale(int Side, int RecordedSide) {
  return RecordedSide > 0 ? double(std::max(1, Side)) / RecordedSide : 1.0;
}

// A coordinate or a length scaled, kept within MaxCoord: a large resize of
// a recording whose side was tiny once overflowed a rectangle's side.
int scaled(Int64 Value, double Scale) {
  // Clamping happens while the value is still a double, since converting one outside int's range
  // is undefined.
  return int(std::clamp(std::round(double(Value) * Scale), -double(MaxCoord), double(MaxCoord)));
}

QRect scaledRect(const QRect& R, double ScaleX, double ScaleY) {
  return QRect(scaled(R.x(), ScaleX), scaled(R.y(), ScaleY), scaled(R.width(), ScaleX), scaled(R.height(), ScaleY));
}

// The recording at Width x Height pixels of its own resolution: what a
// metafile whose size was changed after recording saves.
TMetaDocument scaledDocument(const TMetaDocument& Doc, int Width, int Height) {
  TMetaDocument Scaled = Doc;
  if (Width == Doc.Width && Height == Doc.Height) return Scaled;
  const double ScaleX = sideScale(Width, Doc.Width), ScaleY = sideScale(Height, Doc.Height);
  // Pen widths and font heights have no single axis, so they scale by the geometric mean: four
  // times as wide at the same height doubles them. A pen width of 0 stays 0.
  const double Length = std::sqrt(ScaleX * ScaleY);
  Scaled.Width = std::max(1, Width);
  Scaled.Height = std::max(1, Height);
  // Clips are replaced in place, which keeps the Clip index of every record valid.
  for (auto& Clip : Scaled.Clips) {
    if (!Clip) continue;
    QRegion Region;
    for (const QRect& R : *Clip) Region += scaledRect(R, ScaleX, ScaleY);
    Clip = Region;
  }
  for (TMetaOp& Op : Scaled.Ops) {
    for (QPoint& P : Op.Points) P = QPoint(scaled(P.x(), ScaleX), scaled(P.y(), ScaleY));
    Op.Rect = scaledRect(Op.Rect, ScaleX, ScaleY);
    Op.Pen.Width = scaled(Op.Pen.Width, Length);
    Op.Font.Height = scaled(Op.Font.Height, Length);
    for (int& D : Op.Dx) D = scaled(D, ScaleX);
  }
  return Scaled;
}

}  // namespace

void TMetafile::SaveToStream(TStream* Stream) {
  if (!FDocument) return;
  const int Dpi = FDocument->Dpi;
  // Converts the current size back to the recording's resolution: 192 screen pixels at 96 dpi are
  // 600 at 300 dpi, and if that is the recorded size nothing is scaled.
  const TMetaDocument Doc = scaledDocument(*FDocument, MulDiv(FWidth, Dpi, ScreenMetrics().PixelsPerInch),
                                           MulDiv(FHeight, Dpi, ScreenMetrics().PixelsPerInch));
  const QByteArray Bytes = FEnhanced ? WriteEmf(Doc) : WritePlaceableWmf(Doc);
  Stream->WriteBuffer(Bytes.constData(), Bytes.size());
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FDocument) return;
  const gdi::HDC DC = ACanvas->Handle();
  QPainter* P = gdi::DCPainter(DC);
  if (!P) return;
  const QRectF Target = gdi::DCSurfaceTransform(DC).mapRect(QRectF(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()));
  PlayDocument(*FDocument, *P, Target);
}

// ---------------------------------------------------------------------------
// TMetafileCanvas

TMetafileCanvas::TMetafileCanvas(TMetafile* Metafile, gdi::HDC ReferenceDevice) : FMetafile(Metafile) {
  gdi::TDCDeviceInfo Info;
  const gdi::HDC Screen = ReferenceDevice ? nullptr : gdi::GetDC(nullptr);
  gdi::GetDCDeviceInfo(ReferenceDevice ? ReferenceDevice : Screen, Info);
  if (Screen) gdi::ReleaseDC(nullptr, Screen);
  const int Dpi = Info.DpiX > 0 ? Info.DpiX : ScreenMetrics().PixelsPerInch;
  const int Ppi = ScreenMetrics().PixelsPerInch;
  // A metafile 192 pixels wide on a 96 dpi screen is recorded 600 wide for a 300 dpi device;
  // without a width it takes the device's.
  const int Width = Metafile->Width() > 0 ? MulDiv(Metafile->Width(), Dpi, Ppi) : Info.Width;
  const int Height = Metafile->Height() > 0 ? MulDiv(Metafile->Height(), Dpi, Ppi) : Info.Height;
  FRecorder = NewMetaRecorder(std::max(1, Width), std::max(1, Height), Dpi);
  FSurface = std::make_shared<TSurface>(TSurface::TKind::Metafile, RecorderDevice(FRecorder), std::max(1, Width),
                                        std::max(1, Height), Dpi, Dpi);
  SetHandle(CreateSurfaceDC(FSurface));
}

// The order matters: the DC goes first, then painting ends and the surface is dropped, and only
// then is the recorder freed, since the surface draws on its device. The metafile must still exist
// here.
TMetafileCanvas::~TMetafileCanvas() {
  const gdi::HDC DC = Handle();
  SetHandle(nullptr);
  gdi::DeleteDC(DC);
  FSurface->EndPainting();
  FSurface.reset();
  FMetafile->SetDocument(std::make_shared<TMetaDocument>(TakeDocument(FRecorder)));
  FreeMetaRecorder(FRecorder);
}
