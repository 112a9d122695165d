/*
 * Holds one owned graphic of any registered format and supplies the base behaviour that graphics
 * share. A load picks a metaclass by extension, signature or stored class name, creates a fresh
 * graphic, lets it read, and only then installs it through replaceGraphic, so a load that raises
 * leaves the current graphic in place. Changes inside the held graphic travel through its OnChange
 * to the picture's own OnChange. The format list is shared state that is searched in registration
 * order, so the first match wins.
 */
#include "platform/ui/graphics/picture.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphicsstate_p.h"
#include "platform/ui/graphics/jpeg.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/pngimage.h"

#include <QStringList>

#include <cassert>
#include <cstring>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------
// limits

bool GraphicSizeFits(Int64 Width, Int64 Height, int BitsPerPixel) {
  // The side limits come first and also keep the product below far from overflow. At 32 bits,
  // 32768 x 2048 takes 131072 bytes a row and exactly 256 MB, which still fits; one more row does
  // not. Zero sides pass.
  const bool SidesFit = Width >= 0 && Height >= 0 && Width <= MaxGraphicSide && Height <= MaxGraphicSide;
  // rows are 32-bit aligned, as QImage and BMP store them
  return SidesFit && ((Width * BitsPerPixel + 31) / 32) * 4 * Height <= MaxGraphicBytes;
}

void CheckGraphicSize(Int64 Width, Int64 Height, int BitsPerPixel) {
  if (GraphicSizeFits(Width, Height, BitsPerPixel)) return;
  throw EInvalidGraphic(QStringLiteral("Image is larger than 32768 pixels per side or 256 MB"));
}

bool StreamHasSignature(TStream* Stream, Int64 Offset, const char* Signature, int Length) {
  const Int64 Start = Stream->Position();
  QByteArray Bytes(Length, '\0');
  Stream->Seek(Start + Offset, soBeginning);
  const Integer Got = Stream->Read(Bytes.data(), Length);
  // Restored before the compare, so classForStream can try one format after another from the same
  // place.
  Stream->SetPosition(Start);
  // A stream that ends early gives a short count and simply does not match. The length is explicit
  // because signatures may contain zero bytes, as the icon one does.
  return Got == Length && std::memcmp(Bytes.constData(), Signature, size_t(Length)) == 0;
}

// ---------------------------------------------------------------------------
// graphic classes

TGraphic* TGraphicMeta::CreateGraphic() const { return static_cast<TGraphic*>(Create()); }

// Callers use the result without a null test, so C must be a class whose metaclass derives from
// TGraphicMeta.
const TGraphicMeta* GraphicMeta(TClass C) {
  const auto* Meta = dynamic_cast<const TGraphicMeta*>(C);
  assert(Meta && "not a graphic class: declare it with RTL_CLASS_META and TGraphicClassOf");
  return Meta;
}

void TGraphic::SetSize(Integer AWidth, Integer AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed(this);
  else
    FModified = false;
}

void TGraphic::LoadFromFile(const String& FileName) {
  // Others may read the file during the load but not write to it.
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

bool TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  // Settled before any saving: two empty graphics are equal, an empty and a filled one are not.
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  // Both graphics are written out in full to memory, so comparing large images is costly.
  TMemoryStream Mine, Theirs;
  SaveToStream(&Mine);
  Graphic->SaveToStream(&Theirs);
  return Mine.Size() == Theirs.Size() && std::memcmp(Mine.Memory(), Theirs.Memory(), size_t(Mine.Size())) == 0;
}

void TGraphic::AssignTo(TPersistent* Dest) {
  auto* Bitmap = dynamic_cast<TBitmap*>(Dest);
  if (!Bitmap) {
    TPersistent::AssignTo(Dest);
    return;
  }
  // Clears the old content first, so nothing of it shows through where this graphic is
  // transparent.
  Bitmap->Assign(nullptr);
  Bitmap->SetSize(Width(), Height());
  if (!Empty()) Bitmap->Canvas()->StretchDraw(Rect(0, 0, Width(), Height()), this);
}

void TGraphic::Changed(TObject*) {
  // Set before the event, so a handler already sees Modified as true.
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }

void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

// ---------------------------------------------------------------------------
// format registry

namespace {

// One row per extension, so a class can have several: jpg and jpeg both lead to TJPEGImage.
struct TFileFormat {
  String Extension;
  String Description;
  const TGraphicMeta* GraphicClass;
};

// A graphic being made: freed unless it is released to its new owner.
struct TFreeGraphic {
  void operator()(TGraphic* G) const { G->Free(); }
};
using TGraphicPtr = std::unique_ptr<TGraphic, TFreeGraphic>;

}  // namespace

struct graphics_detail::TPictureFormats {
  // The order matters: signatures are tested from the top, and the first row of a class gives its
  // default extension, so TMetafile yields emf rather than wmf.
  std::vector<TFileFormat> Formats{
      {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), GraphicMeta(TBitmap::StaticClass())},
      {QStringLiteral("ico"), QStringLiteral("Icons"), GraphicMeta(TIcon::StaticClass())},
      {QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), GraphicMeta(TMetafile::StaticClass())},
      {QStringLiteral("wmf"), QStringLiteral("Metafiles"), GraphicMeta(TMetafile::StaticClass())},
      {QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), GraphicMeta(TJPEGImage::StaticClass())},
      {QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), GraphicMeta(TJPEGImage::StaticClass())},
      {QStringLiteral("png"), QStringLiteral("Portable Network Graphics"), GraphicMeta(TPngImage::StaticClass())},
      {QStringLiteral("gif"), QStringLiteral("GIF Image"), GraphicMeta(TGIFImage::StaticClass())},
  };
};

namespace {

std::vector<TFileFormat>& fileFormats() { return GraphicsState().PictureFormats.Get().Formats; }

const TGraphicMeta* classForExtension(const String& Extension) {
  for (const TFileFormat& F : fileFormats())
    if (SameText(F.Extension, Extension)) return F.GraphicClass;
  return nullptr;
}

// A registered picture format's class, else any registered graphic class.
const TGraphicMeta* classForName(const String& Name) {
  for (const TFileFormat& F : fileFormats())
    if (SameText(F.GraphicClass->ClassName(), Name)) return F.GraphicClass;
  // A name registered for a class that is not a graphic fails the cast and gives nullptr, which
  // readData reports as an unknown class.
  return dynamic_cast<const TGraphicMeta*>(GetClass(Name));
}

const TGraphicMeta* classForStream(TStream* Stream) {
  for (const TFileFormat& F : fileFormats())
    if (F.GraphicClass->CanLoadFromStream(Stream)) return F.GraphicClass;
  return nullptr;
}

}  // namespace

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TClass GraphicClass) {
  // Added at the end, so a second entry for an extension already listed is not reached by
  // LoadFromFile while the earlier one stays.
  fileFormats().push_back({Extension, Description, GraphicMeta(GraphicClass)});
}

void TPicture::UnregisterGraphicClass(TClass GraphicClass) {
  // Matches the exact class; formats of its descendants stay registered.
  std::erase_if(fileFormats(), [&](const TFileFormat& F) { return F.GraphicClass == GraphicClass; });
}

// With the built-in formats, TJPEGImage gives "All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File
// (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg". The combined entry is there even for a single
// format.
String GraphicFilter(TClass GraphicClass) {
  QStringList Masks, Entries;
  for (const TFileFormat& F : fileFormats()) {
    if (!F.GraphicClass->InheritsFrom(GraphicClass)) continue;
    const String Mask = QStringLiteral("*.") + F.Extension;
    Masks << Mask;
    Entries << F.Description + QStringLiteral(" (") + Mask + QStringLiteral(")|") + Mask;
  }
  if (Masks.isEmpty()) return String();
  const String All = Masks.join(u';');
  return QStringLiteral("All (") + All + QStringLiteral(")|") + All + u'|' + Entries.join(u'|');
}

// Compares for the exact class, unlike the filter and the mask, so TGraphic itself finds none of
// the built-in rows.
String GraphicExtension(TClass GraphicClass) {
  for (const TFileFormat& F : fileFormats())
    if (F.GraphicClass == GraphicClass) return F.Extension;
  return String();
}

String GraphicFileMask(TClass GraphicClass) {
  QStringList Masks;
  for (const TFileFormat& F : fileFormats())
    if (F.GraphicClass->InheritsFrom(GraphicClass)) Masks << QStringLiteral("*.") + F.Extension;
  return Masks.join(u';');
}

// ---------------------------------------------------------------------------
// TPicture

TPicture::~TPicture() {
  if (FGraphic) FGraphic->Free();
}

// Assigning a picture to itself ends in SetGraphic, which returns when handed the graphic it
// already holds.
void TPicture::Assign(TPersistent* Source) {
  if (!Source)
    SetGraphic(nullptr);
  else if (auto* P = dynamic_cast<TPicture*>(Source))
    SetGraphic(P->FGraphic);
  else if (auto* G = dynamic_cast<TGraphic*>(Source))
    SetGraphic(G);
  else
    TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* G = dynamic_cast<TGraphic*>(Dest); G && FGraphic)
    G->Assign(FGraphic);
  else
    TPersistent::AssignTo(Dest);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  TGraphicPtr Copy;
  if (Value) {
    Copy.reset(GraphicMeta(Value->ClassType())->CreateGraphic());
    // The copy is complete before the old graphic goes. If Assign raises, Copy frees the
    // unfinished graphic and the picture is unchanged. Value stays the caller's.
    Copy->Assign(Value);
  }
  replaceGraphic(Copy.release());
}

// Even a plain read through Bitmap, Icon or Metafile can discard content: on a picture holding a
// PNG, Bitmap() drops it, installs an empty bitmap and fires OnChange. The picture owns the
// result, which lasts until the next replacement.
template <class T>
T* TPicture::forceGraphic() {
  if (auto* G = dynamic_cast<T*>(FGraphic)) return G;
  auto* G = new T;
  replaceGraphic(G);
  return G;
}

TBitmap* TPicture::Bitmap() { return forceGraphic<TBitmap>(); }
void TPicture::SetBitmap(TBitmap* Value) { SetGraphic(Value); }
TIcon* TPicture::Icon() { return forceGraphic<TIcon>(); }
void TPicture::SetIcon(TIcon* Value) { SetGraphic(Value); }
TMetafile* TPicture::Metafile() { return forceGraphic<TMetafile>(); }
void TPicture::SetMetafile(TMetafile* Value) { SetGraphic(Value); }

Integer TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

Integer TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const String& FileName) {
  // Cuts off the dot: "photo.JPG" gives "JPG", which matches jpg because case is ignored. The
  // extension alone picks the class; the bytes are not consulted for it.
  const String Extension = ExtractFileExt(FileName).mid(1);
  const TGraphicMeta* Class = classForExtension(Extension);
  if (!Class) throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(Extension));
  TGraphicPtr NewGraphic(Class->CreateGraphic());
  NewGraphic->LoadFromFile(FileName);
  replaceGraphic(NewGraphic.release());
}

void TPicture::SaveToFile(const String& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream* Stream) {
  const TGraphicMeta* Class = classForStream(Stream);
  if (!Class) throw EInvalidGraphic(QStringLiteral("Unsupported picture format"));
  TGraphicPtr NewGraphic(Class->CreateGraphic());
  // The signature tests put the position back, so the graphic reads from its first byte.
  NewGraphic->LoadFromStream(Stream);
  replaceGraphic(NewGraphic.release());
}

void TPicture::SaveToStream(TStream* Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

void TPicture::DefineProperties(TFiler* Filer) {
  auto* Ancestor = dynamic_cast<TPicture*>(Filer->Ancestor());
  // When the ancestor has a graphic, a different one or none at all counts as data. An emptied
  // picture is thus stored as a zero length, which clears the inherited graphic on reading.
  const bool HasData = Ancestor && Ancestor->FGraphic ? !(FGraphic && FGraphic->Equals(Ancestor->FGraphic))
                                                      : FGraphic != nullptr;
  Filer->DefineBinaryProperty(QStringLiteral("Data"), TStreamProc(this, &TPicture::readData),
                              TStreamProc(this, &TPicture::writeData), HasData);
}

// Reads what writeData wrote: for a class named TBitmap, a byte 7, the seven letters, then the
// graphic's own data. The current graphic is replaced only after all of it was read.
void TPicture::readData(TStream* Stream) {
  Byte Length = 0;
  Stream->ReadBuffer(&Length, 1);
  QByteArray Name(Length, '\0');
  Stream->ReadBuffer(Name.data(), Length);
  if (Name.isEmpty()) {
    replaceGraphic(nullptr);
    return;
  }
  const TGraphicMeta* Class = classForName(String::fromLatin1(Name));
  if (!Class) throw EReadError(QStringLiteral("Picture data: unknown graphic class %1").arg(String::fromLatin1(Name)));
  TGraphicPtr NewGraphic(Class->CreateGraphic());
  // ReadData rather than LoadFromStream, since a format may put a count before its bytes here.
  NewGraphic->ReadData(Stream);
  replaceGraphic(NewGraphic.release());
}

void TPicture::writeData(TStream* Stream) {
  // Class names are identifiers, far shorter than a short string's 255.
  const QByteArray Name = FGraphic ? FGraphic->ClassName().toLatin1() : QByteArray();
  const Byte Length = Byte(Name.size());
  Stream->WriteBuffer(&Length, 1);
  Stream->WriteBuffer(Name.constData(), Length);
  if (FGraphic) FGraphic->WriteData(Stream);
}

// NewGraphic must not be the graphic already held, as it would be freed while still in use;
// SetGraphic checks for this and the other callers pass new objects or nullptr.
void TPicture::replaceGraphic(TGraphic* NewGraphic) {
  TGraphic* Old = FGraphic;
  FGraphic = NewGraphic;
  // Hooked up only now, so changes fired while the graphic was loading or being copied do not
  // reach the picture. Any handler set on it before is overwritten.
  if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
  // Freed after the switch, so FGraphic never points to a freed object, and before Changed, so
  // handlers see only the new graphic.
  if (Old) Old->Free();
  Changed(this);
}

void TPicture::Changed(TObject*) {
  // Handlers receive the picture as sender, not the graphic that changed.
  if (OnChange) OnChange(this);
}
