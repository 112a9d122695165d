/*
 * Builds and runs a modal dialog in which a picture is loaded, saved, cleared, passed through the
 * clipboard and zoomed. ExecutePictureEditDialogEh keeps one dialog in SharedDialog, makes it on
 * demand and hands the picture to Edit. Edit puts the picture into the image control, the button
 * handlers work on that control, and the result goes back to the caller's picture when the dialog
 * ends with mrOk. The constructor must make the buttons before it calls UpdateLocaleTexts, which
 * writes to them and runs again on WM_SETTINGCHANGE.
 */
#include "gridlib/editors/pictureeditor.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/editors/dbimage.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/application.h"

using namespace gdi;

TClass PictureEditorDialogClass = nullptr;

namespace {

constexpr Integer DialogClientWidth = 392, DialogClientHeight = 321;
constexpr Integer ShapeLeft = 8, ShapeTop = 16, ShapeWidth = 274, ShapeHeight = 254;
constexpr Integer ButtonsLeft = 306, PictureButtonWidth = 80, PictureButtonHeight = 25, ButtonStep = 28;
constexpr TColor MoneyGreen = TColor(0xC0DCC0);
const char* const PictureFilter =
    "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
    "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";

// The shared dialog; cleared when the application frees it.
TCustomPictureEditorDialog* SharedDialog = nullptr;

// The dialog owns the button and frees it with itself; Parent decides only where it shows.
TButton* makePictureButton(TPictureEditorDialog* Dialog, TWinControl* Parent, TRect Bounds, const char* Caption) {
  auto* B = new TButton(Dialog);
  B->SetParent(Parent);
  B->SetBoundsRect(Bounds);
  B->SetCaption(Caption);
  return B;
}

// Row counts from the top at 28 pixels a row, and Gap adds the space that sets the button groups
// apart. Row 3 with Gap 8 gives 16 + 3 * 28 + 8 = 108; the last one, row 8 with Gap 16, starts at
// 256 and ends at 281, just above OK and Cancel at 288.
TRect columnButton(Integer Row, Integer Gap) {
  const Integer Top = 16 + Row * ButtonStep + Gap;
  return Bounds(ButtonsLeft, Top, PictureButtonWidth, PictureButtonHeight);
}

}  // namespace

const TMessageMap& TPictureEditorDialog::MessageMap() {
  // Chained to the base class's map, so a message not listed here still finds the handler it had
  // there.
  static const TMessageMap Map(TCustomPictureEditorDialog::MessageMap(), {
      {WM_SETTINGCHANGE, &TPictureEditorDialog::WMSettingChange},
  });
  return Map;
}

TPictureEditorDialog::TPictureEditorDialog(TComponent* AOwner) : TCustomPictureEditorDialog(AOwner) {
  SetCaption("Picture Editor");
  SetClientWidth(DialogClientWidth);
  SetClientHeight(DialogClientHeight);
  SetPosition(poScreenCenter);
  SetBorderIcons({biSystemMenu});
  OpenDialog = new TOpenPictureDialog(this);
  SaveDialog = new TSavePictureDialog(this);
  SaveDialog->Filter = PictureFilter;
  SaveDialog->Options.Include(ofOverwritePrompt);
  SaveDialog->Options.Include(ofEnableSizing);
  OKButton = makePictureButton(this, this, Bounds(226, 288, 75, 25), "OK");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(mrOk);
  CancelButton = makePictureButton(this, this, Bounds(310, 288, 75, 25), "Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetParent(this);
  // The box leaves 8 pixels beside and below the picture: 274 + 2 * 8 = 290 wide and 254 + 16 + 8
  // = 278 high. Starting at x = 8 it ends at 298, short of the button column at 306.
  GroupBox1->SetBounds(8, 4, ShapeWidth + 2 * ShapeLeft, ShapeHeight + ShapeTop + 8);
  Load = makePictureButton(this, this, columnButton(0, 0), "&Load...");
  Save = makePictureButton(this, this, columnButton(1, 0), "&Save...");
  Clear = makePictureButton(this, this, columnButton(2, 0), "&Clear");
  bCut = makePictureButton(this, this, columnButton(3, 8), "Cut");
  bCopy = makePictureButton(this, this, columnButton(4, 8), "Copy");
  bPaste = makePictureButton(this, this, columnButton(5, 8), "Paste");
  bZoomIn = makePictureButton(this, this, columnButton(6, 16), "Zoom In");
  bZoomOut = makePictureButton(this, this, columnButton(7, 16), "Zoom Out");
  bReset = makePictureButton(this, this, columnButton(8, 16), "Reset");
  ImageShape = new TShape(this);
  ImageShape->SetParent(GroupBox1);
  ImageShape->SetBounds(ShapeLeft, ShapeTop, ShapeWidth, ShapeHeight);
  Load->OnClick = TNotifyEvent(this, &TPictureEditorDialog::LoadClick);
  Save->OnClick = TNotifyEvent(this, &TPictureEditorDialog::SaveClick);
  Clear->OnClick = TNotifyEvent(this, &TPictureEditorDialog::ClearClick);
  bCut->OnClick = TNotifyEvent(this, &TPictureEditorDialog::CutClick);
  bCopy->OnClick = TNotifyEvent(this, &TPictureEditorDialog::CopyClick);
  bPaste->OnClick = TNotifyEvent(this, &TPictureEditorDialog::PasteClick);
  bZoomIn->OnClick = TNotifyEvent(this, &TPictureEditorDialog::ZoomInClick);
  bZoomOut->OnClick = TNotifyEvent(this, &TPictureEditorDialog::ZoomOutClick);
  bReset->OnClick = TNotifyEvent(this, &TPictureEditorDialog::ResetClick);
  Save->SetEnabled(false);
  Image = new TDBImageEh(this);
  // Parent, rectangle and anchors are taken from ImageShape, so the shape's place settles where
  // the picture sits and how it follows a resize.
  Image->SetParent(ImageShape->Parent());
  Image->SetBoundsRect(ImageShape->BoundsRect());
  Image->SetAnchors(ImageShape->Anchors());
  Image->SetColor(MoneyGreen);
  UpdateLocaleTexts();
}

TPictureEditorDialog::~TPictureEditorDialog() {
  // A dangling pointer here would be used by the next ExecutePictureEditDialogEh; null makes it
  // build a new dialog. An instance that is not the shared one leaves the pointer alone.
  if (SharedDialog == this) SharedDialog = nullptr;
}

void TPictureEditorDialog::UpdateLocaleTexts() {
  const TGridLibLanguageConsts* Texts = GetGridLibLanguageConsts();
  // Without a table the English captions from the constructor stay.
  if (!Texts) return;
  SetCaption(Texts->PictureEditorDialog_Caption);
  OKButton->SetCaption(Texts->OKButtonEh);
  CancelButton->SetCaption(Texts->CancelButtonEh);
  Load->SetCaption(Texts->PictureEditorDialog_Load);
  Save->SetCaption(Texts->PictureEditorDialog_Save);
  Clear->SetCaption(Texts->PictureEditorDialog_Clear);
  bCut->SetCaption(Texts->PictureEditorDialog_Cut);
  bCopy->SetCaption(Texts->PictureEditorDialog_Copy);
  bPaste->SetCaption(Texts->PictureEditorDialog_Paste);
  bZoomIn->SetCaption(Texts->PictureEditorDialog_ZoomIn);
  bZoomOut->SetCaption(Texts->PictureEditorDialog_ZoomOut);
  bReset->SetCaption(Texts->PictureEditorDialog_Reset);
}

void TPictureEditorDialog::WMSettingChange(TMessage& Message) {
  DispatchAs<TCustomPictureEditorDialog>(Message);
  UpdateLocaleTexts();
}

bool TPictureEditorDialog::Edit(TPicture* Picture, TDialogAllowedEditOperationsEh AllowedOperations) {
  // The editing is done on the image control's own picture, so the caller's Picture stays as it
  // was if the user cancels. Zoom and position are reset because the shared dialog would otherwise
  // open with those of the previous picture.
  Image->Picture()->Assign(Picture);
  Image->ResetZoom();
  Image->ResetPos();
  bCut->SetEnabled(AllowedOperations.Contains(dealopCutEh));
  bCopy->SetEnabled(AllowedOperations.Contains(dealopCopyEh));
  bPaste->SetEnabled(AllowedOperations.Contains(dealopPasteEh));
  Load->SetEnabled(AllowedOperations.Contains(dealopLoadEh));
  Save->SetEnabled(AllowedOperations.Contains(dealopSaveEh));
  Clear->SetEnabled(AllowedOperations.Contains(dealopClearEh));
  bZoomIn->SetEnabled(AllowedOperations.Contains(dealopZoomingEh));
  bZoomOut->SetEnabled(AllowedOperations.Contains(dealopZoomingEh));
  // Reset undoes both the zoom and the shift, so permission for either one enables it.
  bReset->SetEnabled(AllowedOperations.Contains(dealopZoomingEh) || AllowedOperations.Contains(dealopShiftEh));
  if (ShowModal() != mrOk) return false;
  Picture->Assign(Image->Picture());
  return true;
}

void TPictureEditorDialog::updatePictureButtons() {
  const TGraphic* Graphic = Image->Picture()->Graphic();
  // A missing graphic and an empty one both count as no picture.
  const bool Has = Graphic && !Graphic->Empty();
  Save->SetEnabled(Has);
  Clear->SetEnabled(Has);
}

// A file the picture cannot read raises, and the dialog stays open.
void TPictureEditorDialog::LoadClick(TObject*) {
  if (!OpenDialog->Execute()) return;
  // A raise here skips the button update, so Save and Clear keep the state that fits the picture
  // from before.
  Image->Picture()->LoadFromFile(OpenDialog->FileName);
  updatePictureButtons();
}

void TPictureEditorDialog::SaveClick(TObject*) {
  TGraphic* Graphic = Image->Picture()->Graphic();
  if (!Graphic) return;
  // Extension and filter follow the class of the graphic held now, so they are set anew at each
  // save and replace the general filter from the constructor.
  SaveDialog->DefaultExt = GraphicExtension(Graphic->ClassType());
  SaveDialog->Filter = GraphicFilter(Graphic->ClassType());
  if (SaveDialog->Execute()) Image->Picture()->SaveToFile(SaveDialog->FileName);
}

void TPictureEditorDialog::ClearClick(TObject*) {
  Image->Picture()->SetGraphic(nullptr);
  Save->SetEnabled(false);
  Clear->SetEnabled(false);
}

void TPictureEditorDialog::CutClick(TObject*) { Image->CutToClipboard(); }
void TPictureEditorDialog::CopyClick(TObject*) { Image->CopyToClipboard(); }
void TPictureEditorDialog::PasteClick(TObject*) { Image->PasteFromClipboard(); }
void TPictureEditorDialog::ZoomInClick(TObject*) {
  // The step is relative to the current zoom and is applied as a temporary one: ResetClick and the
  // next Edit both take it back.
  Image->TemporaryZoomTo(Image->Zoom() + TCustomDBImageEh::ZoomStep);
}
void TPictureEditorDialog::ZoomOutClick(TObject*) {
  Image->TemporaryZoomTo(Image->Zoom() - TCustomDBImageEh::ZoomStep);
}

void TPictureEditorDialog::ResetClick(TObject*) {
  Image->ResetZoom();
  Image->ResetPos();
}

bool ExecutePictureEditDialogEh(TPicture* Picture) {
  if (!SharedDialog) {
    // No class has been registered, so there is no dialog to make; the caller gets the same answer
    // as after a cancel.
    if (!PictureEditorDialogClass) return false;
    // The cast is unchecked: PictureEditorDialogClass must name a descendant of
    // TCustomPictureEditorDialog. The application becomes the owner, and the destructor clears
    // SharedDialog when it frees the dialog.
    SharedDialog = static_cast<TCustomPictureEditorDialog*>(PictureEditorDialogClass->Create(Application));
    SharedDialog->AfterConstruction();
  }
  TDialogAllowedEditOperationsEh All;
  // Relies on dealopCutEh being the first and dealopShiftEh the last value of the enumeration; an
  // operation declared outside that range would not be allowed here.
  for (int Op = dealopCutEh; Op <= dealopShiftEh; ++Op) All.Include(TDialogAllowedEditOperationEh(Op));
  return SharedDialog->Edit(Picture, All);
}
