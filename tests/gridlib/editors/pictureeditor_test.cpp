/*
 * Drives the picture dialog through modal scripts: a script step runs while the dialog is open,
 * presses its buttons and sets the modal result that ends it. The fixture holds a 30 by 20 red
 * bitmap, and the picture's width after the call tells whether the edits were copied back: 30
 * after a cancel, 12 after an accepted resize. One test creates its own dialog instead of the
 * shared one, to pass a limited set of allowed operations.
 */
#include "gridlib/editors/pictureeditor.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/editors/dbimage.h"
#include "gridlib/editors/editordialogs.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/gridlib/editors/editorsfixture.h"

#include <QTemporaryDir>

using namespace gdi;

namespace {

class PictureEditorTest : public EditorsFixture {
protected:
  PictureEditorTest() : EditorsFixture(MemoryClipboard) {}
  void SetUp() override {
    EditorsFixture::SetUp();
    // Red is gone when SetUp returns, so the picture has to hold its own copy of the bitmap after
    // Assign.
    TBitmap Red;
    Red.SetSize(30, 20);
    Red.Canvas()->Brush()->SetColor(clRed);
    Red.Canvas()->FillRect(TRect(0, 0, 30, 20));
    Picture.Assign(&Red);
  }
  // The shared dialog, as the script finds it shown.
  static TPictureEditorDialog* dialog(TModalRequest& R) {
    auto* D = dynamic_cast<TPictureEditorDialog*>(R.Form);
    // ASSERT_ cannot be used in a function that returns a value, so a wrong form is reported here
    // and null goes back to the step.
    EXPECT_NE(D, nullptr);
    return D;
  }

  TPicture Picture;
};

TEST_F(PictureEditorTest, TheStartUpInstallsTheDialogAndItIsShared) {
  EXPECT_EQ(PictureEditDialogProc, &ExecutePictureEditDialogEh);
  EXPECT_EQ(PictureEditorDialogClass, TPictureEditorDialog::StaticClass());
  std::vector<TPictureEditorDialog*> Seen;
  test::ModalScript Script;
  // One step is queued for each of the two calls below; both note the dialog they find, so the
  // pointers can be compared.
  for (int I = 0; I < 2; ++I)
    Script.Then([&](TModalRequest& R) {
      Seen.push_back(dialog(R));
      R.Form->SetModalResult(mrCancel);
    });
  EXPECT_FALSE(PictureEditDialogProc(&Picture));
  EXPECT_FALSE(PictureEditDialogProc(&Picture));
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0], Seen[1]);
  EXPECT_EQ(Seen[0]->Owner(), Application);
  EXPECT_EQ(Seen[0]->Caption(), GetGridLibLanguageConsts()->PictureEditorDialog_Caption);
  EXPECT_EQ(Seen[0]->bZoomIn->Caption(), QString::fromUtf8("Увеличить"));
}

TEST_F(PictureEditorTest, AllowedOperationsEnableTheirButtons) {
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    TPictureEditorDialog* D = dialog(R);
    EXPECT_TRUE(D->bReset->Enabled());
    EXPECT_FALSE(D->bZoomIn->Enabled());
    EXPECT_FALSE(D->bZoomOut->Enabled());
    EXPECT_FALSE(D->Load->Enabled());
    EXPECT_FALSE(D->bCut->Enabled());
    R.Form->SetModalResult(mrCancel);
  });
  // Created through the class reference, so AfterConstruction is called by hand, and freed by hand
  // at the end.
  auto* D = static_cast<TPictureEditorDialog*>(TPictureEditorDialog::StaticClass()->Create(Form));
  D->AfterConstruction();
  EXPECT_FALSE(D->Edit(&Picture, TDialogAllowedEditOperationsEh{dealopShiftEh}));
  D->Free();
}

TEST_F(PictureEditorTest, OkCopiesTheEditedPictureAndCancelKeepsIt) {
  QTemporaryDir Dir;
  const String Saved = Dir.filePath("copy.bmp");
  // One answer serves both file dialogs, so Load reads back the very file that Save wrote.
  const TModalResponder Files = [&](TModalRequest& R) {
    R.Value = Saved;
    R.Result = mrOk;
  };
  test::ModalScript Script;
  Script.Then([&](TModalRequest& R) {
    TPictureEditorDialog* D = dialog(R);
    EXPECT_EQ(D->Image->Picture()->Width(), 30);
    D->bZoomIn->Click();
    // A zoom step is 10: from 100 up to 110, then two steps down to 90.
    EXPECT_EQ(D->Image->Zoom(), 110);
    EXPECT_TRUE(D->Image->ZoomIsTemporary());
    D->bZoomOut->Click();
    D->bZoomOut->Click();
    EXPECT_EQ(D->Image->Zoom(), 90);
    D->Clear->Click();
    EXPECT_FALSE(D->Save->Enabled());
    EXPECT_FALSE(D->Clear->Enabled());
    R.Form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(ExecutePictureEditDialogEh(&Picture));
  EXPECT_EQ(Picture.Width(), 30) << "cancel keeps the picture";

  // Save writes the picture's kind of file; Load brings one back and lets
  // Save and Clear act again.
  Script.Then([&](TModalRequest& R) {
    TPictureEditorDialog* D = dialog(R);
    // The file dialogs open inside a running script step, so their answers come from Files for a
    // while; the script's responder is put back before the step ends.
    const TModalResponder Outer = SetModalResponder(Files);
    D->Save->Click();
    EXPECT_EQ(D->SaveDialog->DefaultExt, "bmp");
    D->Clear->Click();
    D->Load->Click();
    SetModalResponder(Outer);
    EXPECT_TRUE(D->Save->Enabled());
    EXPECT_TRUE(D->Clear->Enabled());
    EXPECT_EQ(D->Image->Picture()->Width(), 30);
    // A width other than 30 is needed to tell the edited picture from the one that was there
    // before.
    D->Image->Picture()->Bitmap()->SetSize(12, 8);
    R.Form->SetModalResult(mrOk);
  });
  EXPECT_TRUE(ExecutePictureEditDialogEh(&Picture));
  EXPECT_EQ(Picture.Width(), 12);
}

}  // namespace
