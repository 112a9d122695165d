/*
 * Exports the chart panel as an enhanced or classic metafile and lets the user pick between the
 * two with a live preview. The choice is kept only in the options form's check box, so the file
 * extension, the dialog entry and Metafile() ask Enhanced(), which answers true until a form
 * exists. Clipboard, stream and preview share one path through metafile(), which settles the size
 * before it records the panel.
 */
#include "chartlib/chart/editors/teeexportemf.h"

#include "chartlib/canvas/chartmessages.h"
#include "chartlib/engine/teepanel.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/metafile.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/clipbrd.h"

#include <memory>

namespace {
constexpr int msgAsMetafile = 173;       // "as &Metafile"
constexpr int msgMetafilesFilter = 174;  // "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"
}  // namespace

// ---------------------------------------------------------------------------
// TEMFOptions

TEMFOptions::TEMFOptions(TComponent* AOwner) : TTeeExportOptions(AOwner) {
  SetClientWidth(242);
  SetClientHeight(240);
  SetParentFont(true);
  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(33);
  Panel1->SetBevelOuter(bvNone);
  CBEnhanced = new TCheckBox(this);
  CBEnhanced->SetParent(Panel1);
  CBEnhanced->SetBounds(8, 8, 137, 17);
  CBEnhanced->SetCaption(QStringLiteral("&Enhanced"));
  // The box is checked before its handler is attached, so this cannot start a preview while
  // ImagePreview and IFormat are still unset.
  CBEnhanced->SetChecked(true);
  CBEnhanced->OnClick = TNotifyEvent(this, &TEMFOptions::CBEnhancedClick);
  GroupBox1->SetAlign(alClient);
  ImagePreview = new TImage(this);
  ImagePreview->SetParent(GroupBox1);
  ImagePreview->SetAlign(alClient);
  ImagePreview->SetStretch(true);
  OnShow = TNotifyEvent(this, &TEMFOptions::FormShow);
}

void TEMFOptions::FormShow(TObject*) {
  if (Parent()) SetBoundsRect(Parent()->ClientRect());
  RefreshPreview();
}

TTeeExportFormat* TEMFOptions::OwningFormat() const { return IFormat; }

TGraphic* TEMFOptions::CreatePreview() { return IFormat->Metafile(); }

TPicture* TEMFOptions::PreviewPicture() const { return ImagePreview->Picture(); }

void TEMFOptions::CBEnhancedClick(TObject*) { RefreshPreview(); }

// ---------------------------------------------------------------------------
// TEMFExportFormat

TEMFExportFormat::~TEMFExportFormat() {
  // Options() creates the form without an owner, so the format has to free it here.
  if (FProperties) FProperties->Free();
}

void TEMFExportFormat::CopyPictureToClipboard() {
  std::unique_ptr<TMetafile> M(Metafile());
  Clipboard()->Assign(M.get());
}

// With FFilterIndex 3, entry 3 is the enhanced one and entry 4 the classic one.
Integer TEMFExportFormat::DialogFilterIndex() { return Enhanced() ? FFilterIndex : FFilterIndex + 1; }

Integer TEMFExportFormat::TakeFilterIndex(Integer& Index) {
  const Integer Result = TTeeExportFormat::TakeFilterIndex(Index);
  // Reserves the second entry, so that the next format's entries start after the classic one.
  ++Index;
  return Result;
}

bool TEMFExportFormat::OwnsFilterIndex(Integer Index) {
  if (Index == FFilterIndex) return true;
  if (Index != FFilterIndex + 1) return false;
  // Stores the choice in the form, creating it if needed, so a later FileExtension() gives "wmf".
  SetEnhanced(false);
  return true;
}

String TEMFExportFormat::Description() { return ChartMessage(msgAsMetafile); }

String TEMFExportFormat::FileExtension() { return Enhanced() ? QStringLiteral("emf") : QStringLiteral("wmf"); }

String TEMFExportFormat::FileFilter() { return ChartMessage(msgMetafilesFilter); }

TClass TEMFExportFormat::GraphicClass() { return TMetafile::StaticClass(); }

TForm* TEMFExportFormat::Options(bool Check) {
  if (Check && !FProperties) {
    FProperties = new TEMFOptions(nullptr);
    // CreatePreview() reads through IFormat, so it must be set before the form is shown.
    FProperties->IFormat = this;
  }
  return FProperties;
}

bool TEMFExportFormat::Enhanced() { return !FProperties || FProperties->CBEnhanced->Checked(); }

void TEMFExportFormat::SetEnhanced(bool Value) {
  Options(true);
  FProperties->CBEnhanced->SetChecked(Value);
}

TMetafile* TEMFExportFormat::Metafile() { return metafile(Enhanced()); }

TMetafile* TEMFExportFormat::metafile(bool AEnhanced) {
  FillSizeFromPanel();
  CheckPanel();
  return Panel()->TeeCreateMetafile(AEnhanced, TRect{0, 0, Width, Height});
}

void TEMFExportFormat::SaveToStream(TStream* Stream) {
  std::unique_ptr<TMetafile> M(Metafile());
  M->SaveToStream(Stream);
}

void TEMFExportFormat::SaveToStream(TStream* Stream, TForm* AOptions) {
  // A null or foreign form gives nullptr here, and the format's own choice then decides.
  auto* Form = dynamic_cast<TEMFOptions*>(AOptions);
  std::unique_ptr<TMetafile> M(metafile(Form ? Form->CBEnhanced->Checked() : Enhanced()));
  M->SaveToStream(Stream);
}
