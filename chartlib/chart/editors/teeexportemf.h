// The metafile export format, enhanced (EMF) or classic placeable Windows
// metafile (WMF), and its options form with a live preview.  Without the
// form the format writes enhanced metafiles.
#pragma once

#include "chartlib/chart/editors/teeexport.h"

class TCheckBox;
class TImage;
class TMetafile;
class TPanel;
class TEMFExportFormat;

class TEMFOptions : public TTeeExportOptions {
  RTL_CLASS(TEMFOptions, TTeeExportOptions)
public:
  // Builds the controls; "Enhanced" checked.
  explicit TEMFOptions(TComponent* AOwner);

  TPanel* Panel1 = nullptr;
  TCheckBox* CBEnhanced = nullptr;
  TImage* ImagePreview = nullptr;
  TEMFExportFormat* IFormat = nullptr;

  // Fills the parent's client area, then previews.
  void FormShow(TObject* Sender);

protected:
  // reimplemented
  TTeeExportFormat* OwningFormat() const override;
  TGraphic* CreatePreview() override;
  TPicture* PreviewPicture() const override;

private:
  void CBEnhancedClick(TObject* Sender);
};

class TEMFExportFormat : public TTeeExportFormat {
  RTL_CLASS(TEMFExportFormat, TTeeExportFormat)
public:
  TEMFExportFormat() = default;
  ~TEMFExportFormat() override;

  // reimplemented
  void CopyPictureToClipboard() override;
  // The enhanced entry, or the classic one after it.
  Integer DialogFilterIndex() override;
  // Takes two entries: enhanced, then classic.
  Integer TakeFilterIndex(Integer& Index) override;
  // The classic entry also switches to classic metafiles.
  bool OwnsFilterIndex(Integer Index) override;
  String Description() override;
  // "emf" or "wmf".
  String FileExtension() override;
  String FileFilter() override;
  TClass GraphicClass() override;
  TForm* Options(bool Check = true) override;
  void SaveToStream(TStream* Stream) override;
  // With AOptions' Enhanced choice.
  void SaveToStream(TStream* Stream, TForm* AOptions) override;

  // True without the options form; setting makes the form.
  bool Enhanced();
  void SetEnhanced(bool Value);
  // The panel recorded at Width x Height (Scale plays no part).  The caller
  // owns it.
  TMetafile* Metafile();

private:
  TMetafile* metafile(bool AEnhanced);

  TEMFOptions* FProperties = nullptr;
};
