// Picture export formats and their registry.
//
// A format writes a chart panel as a picture: to a stream, a file or the
// clipboard, tuned on its options form.  Output size: Width and Height,
// where 0 takes the panel's; bitmap formats draw at Scale times that size
// and resample to it (smoother lines and text above 1).  Sizes are checked
// before anything is drawn: each side and each scaled side within
// 0 .. TeeMaxExportSize, so a bad size never asks for a giant bitmap.
//
// The registry holds format classes (not instances) in registration order,
// each class once; it is made by the first registration and freed at the
// editors unit's shutdown.
#pragma once

#include "platform/rtl/lists.h"
#include "platform/rtl/object.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/windowing/forms.h"

class TCustomTeePanel;
class TGraphic;
class TGroupBox;
class TPicture;
class TStream;

// The largest side of an exported picture, in pixels.
inline constexpr Integer TeeMaxExportSize = 32767;

class TTeeExportFormat : public TObject {
  RTL_CLASS(TTeeExportFormat, TObject)
public:
  // Scale 1, no panel, size 0 x 0, no options form.
  TTeeExportFormat() = default;

  // -------------------------------------------------------------------------
  // virtual operations, in slot order

  virtual void CopyPictureToClipboard() = 0;
  // The save-dialog entry to preselect for this format.
  virtual Integer DialogFilterIndex() { return FFilterIndex; }
  // Takes the next 1-based dialog entry from the caller's counter Index.
  virtual Integer TakeFilterIndex(Integer& Index);
  // Whether dialog entry Index is this format's (it may adjust to it).
  virtual bool OwnsFilterIndex(Integer Index) { return DialogFilterIndex() == Index; }
  // Menu caption, with an "&" accelerator.
  virtual String Description() = 0;
  // Without the dot.
  virtual String FileExtension() = 0;
  // Pairs of description and mask separated by "|", for a save dialog.
  virtual String FileFilter() { return String(); }
  // The picture class that can hold what the format writes, or nullptr.
  virtual TClass GraphicClass() { return nullptr; }
  // The options form, made first when Check; owned by the format.
  virtual TForm* Options(bool Check = true);
  virtual void SaveToStream(TStream* Stream) = 0;
  // With the settings of AOptions instead of the own form; nothing here.
  virtual void SaveToStream(TStream* Stream, TForm* AOptions);

  // -------------------------------------------------------------------------

  // Exception "Panel property is not set in Export format" without a panel.
  void CopyToClipboard();
  // The picture written to FileName, which is replaced whole or, on any
  // failure, left as it was (EFCreateError naming the file and the reason).
  // CheckPanel: the panel must be set, the own options form is made (unless
  // AOptions is given) and the size is filled from the panel first.
  void SaveToFile(const String& FileName, TForm* AOptions, bool CheckPanel);
  void SaveToFile(const String& FileName, TForm* AOptions) { SaveToFile(FileName, AOptions, true); }
  void SaveToFile(const String& FileName) { SaveToFile(FileName, nullptr); }
  // A new format of class AFormat on APanel at AWidth x AHeight writes the
  // file and is freed, also on failure.
  static void SaveToFile(TClass AFormat, TCustomTeePanel* APanel, const String& FileName, TForm* AOptions,
                         Integer AWidth, Integer AHeight);
  static void SaveToFile(TClass AFormat, TCustomTeePanel* APanel, const String& FileName);

  // properties
  // Not owned.
  TCustomTeePanel* Panel() const { return FPanel; }
  void SetPanel(TCustomTeePanel* Value) { FPanel = Value; }
  float Scale() const { return FScale; }
  void SetScale(float Value) { FScale = Value; }

  // Output size in pixels; 0 stands for the panel's.
  Integer Height = 0;
  Integer Width = 0;

protected:
  // Zero sides take the panel's; a side outside 0 .. TeeMaxExportSize
  // raises EInvalidOperation.
  void FillSizeFromPanel();
  // (0, 0, s x Width, s x Height), s = Scale or 1 when Scale is not above 0,
  // each side rounded half to even; EInvalidOperation when a side leaves
  // 0 .. TeeMaxExportSize.
  TRect ScaledSize();
  // The panel drawn at ScaledSize, resampled to Width x Height unless Scale
  // is exactly 1, marked with Dpi when positive.  The caller owns it.
  TBitmap* ScaledBitmap(TPixelFormat PixelFormat, Integer Dpi);
  // Exception "Panel property is not set in Export format" without a panel.
  void CheckPanel();

  Integer FFilterIndex = 0;

private:
  TCustomTeePanel* FPanel = nullptr;
  float FScale = 1.0f;
};

using TTeeExportFormatClass = TClass;

// The base of the formats' options forms: the "Preview:" group, and the
// preview of the picture the form's format would write with its settings.
class TTeeExportOptions : public TForm {
  RTL_CLASS(TTeeExportOptions, TForm)
public:
  // Makes GroupBox1; the derived form places it.
  explicit TTeeExportOptions(TComponent* AOwner);

  TGroupBox* GroupBox1 = nullptr;

  // Nothing without a format or without its panel.
  void RefreshPreview();

protected:
  // The format owning the form; nullptr for a stand-alone form.
  virtual TTeeExportFormat* OwningFormat() const = 0;
  // The format's picture for the preview; the caller owns it.
  virtual TGraphic* CreatePreview() = 0;
  // Where the preview shows it.
  virtual TPicture* PreviewPicture() const = 0;
};

// The registered format classes, in registration order.
class TTeeExportFormats : public TList {
  RTL_CLASS(TTeeExportFormats, TList)
public:
  TTeeExportFormats() = default;
  TTeeExportFormatClass Get(Integer Index) const { return static_cast<TTeeExportFormatClass>(Items(Index)); }
};

// nullptr until the first registration and after the unit's shutdown.
TTeeExportFormats* TeeExportFormatsList();
// Appends AFormat unless it is listed.
void TeeRegisterExportFormat(TTeeExportFormatClass AFormat);
// Removes AFormat; nothing without a list or when it is not listed.
void TeeUnregisterExportFormat(TTeeExportFormatClass AFormat);
// A new empty picture of the class of the first format whose extension is
// Ext (".BMP", any case), or nullptr.
TGraphic* TeeGraphicFromExtension(const String& Ext);

// The registry's start-up (after the formats registered: installs the
// picture hook of the HTML text renderer) and shutdown (frees the list).
void InitializeTeeExport();
void FinalizeTeeExport();
