/*
 * Exports the chart as a bitmap, with a form for colour depth, monochrome, DPI and image filters.
 * Form and format point at each other: the form asks the format for its preview, and the format
 * reads its settings straight from the form's controls. RawBitmap draws with those settings, and
 * Bitmap adds the filters for the preview, the clipboard and streams. The form must therefore
 * exist before anything is drawn, even when it is never shown.
 */
#include "chartlib/chart/editors/teeexportbmp.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/canvas/teecontrols.h"
#include "chartlib/canvas/teefilters.h"
#include "chartlib/chart/editors/filterseditor.h"
#include "chartlib/chart/editors/teevcl.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/clipbrd.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int msgAsBitmap = 171;       // "as &Bitmap"
constexpr int msgBitmapsFilter = 172;  // "Bitmaps (*.bmp)|*.bmp"
constexpr int msgFiltersButton = 324;  // "&Filters..."
constexpr Integer MaxDpi = 3000;

}  // namespace

// ---------------------------------------------------------------------------
// TBMPOptions

TBMPOptions::TBMPOptions(TComponent* AOwner) : TTeeExportOptions(AOwner) {
  SetClientWidth(202);
  SetClientHeight(216);
  SetBorderIcons({biSystemMenu});
  SetParentFont(true);
  Label1 = NewChildControl<TLabel>(this, Bounds(8, 12, 40, 13));
  Label1->SetCaption(QStringLiteral("&Colors:"));
  CBColors = NewChildControl<TComboFlat>(this, Bounds(56, 8, 137, 21));
  // RawBitmap casts the chosen position straight to TPixelFormat, so these entries must stay in
  // that type's order: position 3, 256 colours, is pf8bit.
  for (const char* Item : {"Default", "2 (1 bit)", "16 (4 bit)", "256 (8 bit)", "32768 (15 bit)", "65536 (16 bit)",
                           "16M (24 bit)", "16M (32 bit)"})
    CBColors->Add(QString::fromLatin1(Item));
  CBColors->SetItemIndex(0);
  CBColors->OnChange = TNotifyEvent(this, &TBMPOptions::CBColorsChange);
  Label1->SetFocusControl(CBColors);
  CBMono = NewChildControl<TCheckBox>(this, Bounds(8, 36, 97, 17));
  CBMono->SetCaption(QStringLiteral("&Monochrome"));
  CBMono->OnClick = TNotifyEvent(this, &TBMPOptions::CBMonoClick);
  Button1 = NewChildControl<TButton>(this, Bounds(112, 34, 81, 25));
  Button1->SetCaption(ChartMessage(msgFiltersButton));
  Button1->OnClick = TNotifyEvent(this, &TBMPOptions::Button1Click);
  GroupBox1->SetBounds(8, 64, 185, 113);
  ImageFiltered1 = NewChildControl<TImageFiltered>(GroupBox1, Bounds(16, 18, 153, 89));
  ImageFiltered1->SetStretch(true);
  Label2 = NewChildControl<TLabel>(this, Bounds(8, 190, 40, 13));
  Label2->SetAlignment(taRightJustify);
  Label2->SetCaption(QStringLiteral("&DPI:"));
  EDpi = NewChildControl<TEdit>(this, Bounds(56, 186, 57, 21));
  // With 0, ScaledBitmap puts no DPI mark on a resampled bitmap.
  EDpi->SetText(QStringLiteral("0"));
  Label2->SetFocusControl(EDpi);
  UDDpi = NewChildControl<TUpDown>(this, Bounds(113, 186, 16, 21));
  UDDpi->SetMax(MaxDpi);
  UDDpi->SetAssociate(EDpi);
  OnShow = TNotifyEvent(this, &TBMPOptions::FormShow);
}

void TBMPOptions::FormShow(TObject*) {
  CBColors->SetItemIndex(0);
  RefreshPreview();
}

TTeeExportFormat* TBMPOptions::OwningFormat() const { return IFormat; }

TGraphic* TBMPOptions::CreatePreview() { return IFormat->Bitmap(nullptr); }

TPicture* TBMPOptions::PreviewPicture() const { return ImageFiltered1->Picture(); }

void TBMPOptions::CBColorsChange(TObject*) { RefreshPreview(); }

void TBMPOptions::CBMonoClick(TObject*) {
  // Monochrome is applied after drawing and overrides the chosen depth, so the list is disabled
  // while it is checked.
  CBColors->SetEnabled(!CBMono->Checked());
  RefreshPreview();
}

void TBMPOptions::Button1Click(TObject*) {
  if (!IFormat) return;
  // The editor gets the unfiltered picture, because Bitmap would already have applied the filters
  // being edited.
  std::unique_ptr<TBitmap> B(IFormat->RawBitmap());
  if (TFiltersEditor::ShowEditor(this, B.get(), IFormat->Filters())) RefreshPreview();
}

// ---------------------------------------------------------------------------
// TBMPExportFormat

TBMPExportFormat::TBMPExportFormat() : FFilters(new TFilterItems(nullptr)) {}

TBMPExportFormat::~TBMPExportFormat() {
  delete FFilters;
  // The form was made without an owner, so the format has to free it.
  if (FProperties) FProperties->Free();
}

void TBMPExportFormat::CopyPictureToClipboard() {
  std::unique_ptr<TBitmap> B(Bitmap(nullptr));
  Clipboard()->Assign(B.get());
}

String TBMPExportFormat::Description() { return ChartMessage(msgAsBitmap); }

String TBMPExportFormat::FileFilter() { return ChartMessage(msgBitmapsFilter); }

TClass TBMPExportFormat::GraphicClass() { return TBitmap::StaticClass(); }

TForm* TBMPExportFormat::Options(bool Check) {
  if (Check) createOptionsForm();
  return FProperties;
}

TBMPOptions* TBMPExportFormat::createOptionsForm() {
  if (!FProperties) {
    FProperties = new TBMPOptions(nullptr);
    FProperties->IFormat = this;
  }
  return FProperties;
}

void TBMPExportFormat::SaveToStream(TStream* Stream, TForm* AOptions) {
  // A form of another class, or none, becomes nullptr in the cast, and the own form's settings are
  // used.
  std::unique_ptr<TBitmap> B(Bitmap(dynamic_cast<TBMPOptions*>(AOptions)));
  B->SaveToStream(Stream);
}

// A separate form stands in for the own one during the call only: the own
// form, with the user's settings, stays the format's.
TBitmap* TBMPExportFormat::Bitmap(TBMPOptions* AOptions) {
  // The own form is made even when AOptions is given, so there is one to restore. The scope exit
  // also runs when drawing raises; otherwise FProperties would keep pointing at the caller's form,
  // and the destructor would free it.
  TBMPOptions* Own = createOptionsForm();
  if (AOptions) FProperties = AOptions;
  const TScopeExit Restore([this, Own] { FProperties = Own; });
  std::unique_ptr<TBitmap> B(RawBitmap());
  FFilters->ApplyTo(B.get());
  return B.release();
}

TBitmap* TBMPExportFormat::RawBitmap() {
  FillSizeFromPanel();
  CheckPanel();
  // Reads FProperties unchecked, so the form must exist by now; Bitmap sees to that. An ItemIndex
  // of -1, meaning no selection, is raised to 0, the Default entry.
  std::unique_ptr<TBitmap> B(ScaledBitmap(TPixelFormat(std::max(0, FProperties->CBColors->ItemIndex())),
                                          FProperties->UDDpi->Position()));
  // Monochrome only ever narrows the depth: unchecked, a chosen 1-bit depth stays.
  if (FProperties->CBMono->Checked()) B->SetMonochrome(true);
  return B.release();
}
