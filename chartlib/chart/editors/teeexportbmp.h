// The bitmap export format and its options form: colour depth, monochrome,
// resolution and the format's picture filters, with a live preview.
//
// The depth, monochrome and resolution settings live only in the controls
// of the options form, so every bitmap operation makes the form first.
#pragma once

#include "chartlib/chart/editors/teeexport.h"

class TButton;
class TCheckBox;
class TComboFlat;
class TEdit;
class TFilterItems;
class TImageFiltered;
class TLabel;
class TUpDown;
class TBMPExportFormat;

class TBMPOptions : public TTeeExportOptions {
  RTL_CLASS(TBMPOptions, TTeeExportOptions)
public:
  // Builds the controls; "Default" colours.
  explicit TBMPOptions(TComponent* AOwner);

  TLabel* Label1 = nullptr;
  // Its position is the TPixelFormat ordinal (0 pfDevice .. 7 pf32bit).
  TComboFlat* CBColors = nullptr;
  TCheckBox* CBMono = nullptr;
  TButton* Button1 = nullptr;
  TImageFiltered* ImageFiltered1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* EDpi = nullptr;
  TUpDown* UDDpi = nullptr;
  // The format owning the form; nullptr for a stand-alone form.
  TBMPExportFormat* IFormat = nullptr;

  // Every showing starts again from "Default" colours, then previews.
  void FormShow(TObject* Sender);

protected:
  // reimplemented
  TTeeExportFormat* OwningFormat() const override;
  // The format's picture with its filters.
  TGraphic* CreatePreview() override;
  TPicture* PreviewPicture() const override;

private:
  void CBColorsChange(TObject* Sender);
  void CBMonoClick(TObject* Sender);
  void Button1Click(TObject* Sender);
};

class TBMPExportFormat : public TTeeExportFormat {
  RTL_CLASS(TBMPExportFormat, TTeeExportFormat)
public:
  TBMPExportFormat();
  ~TBMPExportFormat() override;

  // reimplemented
  void CopyPictureToClipboard() override;
  String Description() override;
  String FileExtension() override { return QStringLiteral("bmp"); }
  String FileFilter() override;
  TClass GraphicClass() override;
  TForm* Options(bool Check = true) override;
  void SaveToStream(TStream* Stream) override { SaveToStream(Stream, nullptr); }
  void SaveToStream(TStream* Stream, TForm* AOptions) override;

  // The picture with AOptions' settings (the own form's when nullptr) and
  // the format's filters.  The own form stays the format's.  The caller
  // owns the bitmap.
  TBitmap* Bitmap(TBMPOptions* AOptions = nullptr);
  // The picture with the form's settings, no filters.  The caller owns it.
  TBitmap* RawBitmap();
  // Applied in order to every bitmap the format makes; owned.
  TFilterItems* Filters() const { return FFilters; }

private:
  TBMPOptions* createOptionsForm();

  TFilterItems* FFilters = nullptr;
  TBMPOptions* FProperties = nullptr;
};
