// The picture editor dialog: a picture in a data-independent image, with
// load, save, clear, the clipboard and zoom buttons, shown modally to edit a
// picture.  One shared dialog, owned by the application, serves every call.
#pragma once

#include "platform/ui/windowing/forms.h"

class TButton;
class TDBImageEh;
class TGroupBox;
class TOpenPictureDialog;
class TPicture;
class TSavePictureDialog;
class TShape;

RTL_ENUM(TDialogAllowedEditOperationEh, dealopCutEh, dealopCopyEh, dealopPasteEh, dealopLoadEh, dealopSaveEh,
         dealopClearEh, dealopZoomingEh, dealopShiftEh)
using TDialogAllowedEditOperationsEh = TSet<TDialogAllowedEditOperationEh>;

class TCustomPictureEditorDialog : public TForm {
  RTL_CLASS(TCustomPictureEditorDialog, TForm)
public:
  explicit TCustomPictureEditorDialog(TComponent* AOwner) : TForm(AOwner) {}

  // Shows Picture for editing with the operations allowed; True (Picture
  // then holds the edited one) when the user confirms.
  virtual bool Edit(TPicture* Picture, TDialogAllowedEditOperationsEh AllowedOperations) = 0;
};

class TPictureEditorDialog : public TCustomPictureEditorDialog {
  RTL_CLASS(TPictureEditorDialog, TCustomPictureEditorDialog)
  UI_MESSAGE_MAP
public:
  explicit TPictureEditorDialog(TComponent* AOwner);
  ~TPictureEditorDialog() override;

  bool Edit(TPicture* Picture, TDialogAllowedEditOperationsEh AllowedOperations) override;
  // The table's texts onto the caption and the buttons.
  virtual void UpdateLocaleTexts();

  TOpenPictureDialog* OpenDialog;
  TSavePictureDialog* SaveDialog;
  TButton* OKButton;
  TButton* CancelButton;
  TGroupBox* GroupBox1;
  TButton* Load;
  TButton* Save;
  TButton* Clear;
  TButton* bCut;
  TButton* bCopy;
  TButton* bPaste;
  TButton* bZoomIn;
  TButton* bZoomOut;
  TButton* bReset;
  TShape* ImageShape;
  TDBImageEh* Image;

protected:
  void WMSettingChange(TMessage& Message);

private:
  void LoadClick(TObject* Sender);
  void SaveClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void CutClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void PasteClick(TObject* Sender);
  void ZoomInClick(TObject* Sender);
  void ZoomOutClick(TObject* Sender);
  void ResetClick(TObject* Sender);
  // Save and Clear act only on a picture.
  void updatePictureButtons();
};

// The class the shared dialog is made of; the editors' start-up sets it to
// TPictureEditorDialog.
extern TClass PictureEditorDialogClass;

// Edits Picture in the shared dialog (made on first use) with every
// operation allowed.
bool ExecutePictureEditDialogEh(TPicture* Picture);
