/*
 * Writes a chart panel as a picture to a file or the clipboard and keeps the list of format
 * classes. The public calls check the panel, have the options form made and fill the size, then
 * hand over to the concrete format's virtual methods, which can draw through ScaledBitmap. Width,
 * Height and the scale live in the format object between calls. The list also serves extension
 * lookups, which the HTML text renderer reaches through a hook.
 */
#include "chartlib/chart/editors/teeexport.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/gdipluscanvas.h"
#include "chartlib/canvas/teecolors.h"
#include "chartlib/canvas/teehtml.h"
#include "chartlib/engine/teepanel.h"
#include "platform/os/filesys.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/controls.h"
#include "platform/ui/windowing/forms.h"

#include <cmath>
#include <memory>

namespace {

constexpr int msgPanelNotSet = 175;  // "Panel property is not set in Export format"

TTeeExportFormats* FormatsList = nullptr;

// A side outside 0 .. TeeMaxExportSize is refused before anything is drawn.
void checkSide(const char* What, double Value) {
  // Phrased as an accepting test so that NaN, which fails both comparisons, falls through to the
  // exception.
  if (Value >= 0 && Value <= TeeMaxExportSize) return;
  throw EInvalidOperation(Format(QStringLiteral("Export format: %s %s is outside 0 .. %d"),
                                 {QString::fromLatin1(What), QString::number(Value), TeeMaxExportSize}));
}

}  // namespace

// ---------------------------------------------------------------------------
// TTeeExportOptions

TTeeExportOptions::TTeeExportOptions(TComponent* AOwner) : TForm(AOwner) {
  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetParent(this);
  GroupBox1->SetCaption(QStringLiteral("Preview:"));
}

void TTeeExportOptions::RefreshPreview() {
  TTeeExportFormat* Format = OwningFormat();
  // Returns quietly without a panel, where the bitmap format's CreatePreview would raise from
  // CheckPanel.
  if (!Format || !Format->Panel()) return;
  const std::unique_ptr<TGraphic> Preview(CreatePreview());
  PreviewPicture()->Assign(Preview.get());
}

// ---------------------------------------------------------------------------
// TTeeExportFormat

Integer TTeeExportFormat::TakeFilterIndex(Integer& Index) {
  ++Index;
  FFilterIndex = Index;
  return Index;
}

TForm* TTeeExportFormat::Options(bool) { return nullptr; }

void TTeeExportFormat::SaveToStream(TStream*, TForm*) {}

void TTeeExportFormat::CheckPanel() {
  if (!FPanel) throw Exception(ChartMessage(msgPanelNotSet));
}

void TTeeExportFormat::CopyToClipboard() {
  CheckPanel();
  Options(true);
  FillSizeFromPanel();
  CopyPictureToClipboard();
}

void TTeeExportFormat::SaveToFile(const String& FileName, TForm* AOptions, bool CheckPanel) {
  if (CheckPanel) {
    // The parameter hides the method of the same name, hence the explicit this.
    this->CheckPanel();
    if (!AOptions) Options(true);
    FillSizeFromPanel();
  }
  // The picture is made whole in memory first, so a failure while drawing
  // or writing leaves an existing file as it was.
  TMemoryStream Stream;
  if (AOptions)
    SaveToStream(&Stream, AOptions);
  else
    SaveToStream(&Stream);
  String Reason;
  const QByteArray Bytes(static_cast<const char*>(Stream.Memory()), qsizetype(Stream.Size()));
  if (!WriteFileAtomically(FileName, Bytes, Reason))
    throw EFCreateError(Format(QStringLiteral("Cannot create file \"%s\". %s"), {FileName, Reason}));
}

void TTeeExportFormat::SaveToFile(TClass AFormat, TCustomTeePanel* APanel, const String& FileName, TForm* AOptions,
                                  Integer AWidth, Integer AHeight) {
  std::unique_ptr<TObject> Made(AFormat->Create());
  auto* Exporter = dynamic_cast<TTeeExportFormat*>(Made.get());
  assert(Exporter && "SaveToFile: the class must be an export format");
  Exporter->SetPanel(APanel);
  Exporter->Width = AWidth;
  Exporter->Height = AHeight;
  // This overload passes CheckPanel as true, so a side given as 0 still becomes the panel's.
  Exporter->SaveToFile(FileName, AOptions);
}

void TTeeExportFormat::SaveToFile(TClass AFormat, TCustomTeePanel* APanel, const String& FileName) {
  SaveToFile(AFormat, APanel, FileName, nullptr, APanel->Width(), APanel->Height());
}

void TTeeExportFormat::FillSizeFromPanel() {
  if (FPanel) {
    // Each side is filled on its own and stored: 0 x 300 on a 640 x 480 panel becomes 640 x 300,
    // and later calls find no zero left to fill.
    if (Width == 0) Width = FPanel->Width();
    if (Height == 0) Height = FPanel->Height();
  }
  checkSide("width", Width);
  checkSide("height", Height);
}

TRect TTeeExportFormat::ScaledSize() {
  const float S = FScale > 0 ? FScale : 1.0f;
  const float W = S * float(Width);
  const float H = S * float(Height);
  // Checked while still float, so a value out of range never reaches the Integer cast. A width of
  // 20000 passes by itself, but at scale 2 it gives 40000 and is refused.
  checkSide("scaled width", W);
  checkSide("scaled height", H);
  return TRect{0, 0, Integer(std::nearbyint(W)), Integer(std::nearbyint(H))};
}

TBitmap* TTeeExportFormat::ScaledBitmap(TPixelFormat PixelFormat, Integer Dpi) {
  const TRect R = ScaledSize();
  std::unique_ptr<TBitmap> Drawn(FPanel->TeeCreateBitmap(FPanel->Color(), R, PixelFormat, Dpi));
  // At scale 2 a 400 x 300 output is drawn at 800 x 600 and resampled down. A scale of 0 or below
  // is drawn at 400 x 300 but still takes the resampling path.
  if (FScale == 1.0f) return Drawn.release();
  auto Result = std::make_unique<TBitmap>();
  Result->SetPixelFormat(PixelFormat);
  TeeSetBitmapSize(Result.get(), Width, Height);
  TGDIPlusCanvas::ResizeBitmap(Drawn.get(), Result.get());
  if (Dpi > 0) TeeSetBitmapDPI(Result.get(), Dpi);
  return Result.release();
}

// ---------------------------------------------------------------------------
// registry

TTeeExportFormats* TeeExportFormatsList() { return FormatsList; }

void TeeRegisterExportFormat(TTeeExportFormatClass AFormat) {
  if (!FormatsList) FormatsList = new TTeeExportFormats;
  if (FormatsList->IndexOf(const_cast<TMetaClass*>(AFormat)) < 0) FormatsList->Add(const_cast<TMetaClass*>(AFormat));
}

void TeeUnregisterExportFormat(TTeeExportFormatClass AFormat) {
  if (FormatsList) FormatsList->Remove(const_cast<TMetaClass*>(AFormat));
}

TGraphic* TeeGraphicFromExtension(const String& Ext) {
  if (!FormatsList) return nullptr;
  const String Wanted = Ext.toUpper();
  for (Integer I = 0; I < FormatsList->Count(); ++I) {
    // The extension and picture class come from virtual instance methods, so a temporary object is
    // made for each class asked. The static_cast relies on the list holding only TTeeExportFormat
    // descendants.
    std::unique_ptr<TObject> Made(FormatsList->Get(I)->Create());
    auto* Exporter = static_cast<TTeeExportFormat*>(Made.get());
    if (QLatin1Char('.') + Exporter->FileExtension().toUpper() != Wanted) continue;
    TClass Graphic = Exporter->GraphicClass();
    // The first match ends the search, even when that format names no picture class.
    return Graphic ? dynamic_cast<TGraphic*>(Graphic->Create()) : nullptr;
  }
  return nullptr;
}

void InitializeTeeExport() { TeeHtmlPictureHooks().GraphicForExtension = &TeeGraphicFromExtension; }

void FinalizeTeeExport() {
  // Unhooked before the list goes, so the renderer no longer calls into this registry; the null
  // pointer then lets a later registration start a new list.
  TeeHtmlPictureHooks().GraphicForExtension = nullptr;
  delete FormatsList;
  FormatsList = nullptr;
}
