// The axis grid centre: the default actions of edit buttons for text and
// picture bars, and a picture bar's system menu.
#include "gridlib/axisgrid/axisgridcenter.h"

#include "gridlib/axisgrid/axisbars.h"
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/editors/memoeditwin.h"
#include "platform/db/dbconsts.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/menus.h"
#include "tests/gridlib/axisgrid/axisgridfixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Rows of I (integer), S (string), G (picture).
class AxisGridCenterTest : public AxisGridFixture {
protected:
  AxisGridCenterTest() : AxisGridFixture(MemoryClipboard) {}
  // The dialog fake keeps its counters and answers in static members, which outlast a test, so
  // they are reset here; NewText is not, and each test that expects an edited text sets it.
  void SetUp() override {
    AxisGridFixture::SetUp();
    Rows = new TRowListDataSet(Form);
    Rows->FieldDefs()->Add("I", ftInteger);
    Rows->FieldDefs()->Add("S", ftString, 20);
    Rows->FieldDefs()->Add("G", ftGraphic);
    Rows->AppendRow({1, "old", Null()});
    Rows->Open();
    Source->SetDataSet(Rows);
    Grid->SetDataSource(Source);
    Grid->SetDrawGraphicData(true);
    TFakeEditorDialogsEh::MemoCalls = TFakeEditorDialogsEh::PictureCalls = 0;
    TFakeEditorDialogsEh::Accept = true;
  }
  // Runs the default action of a button of Style on Bar.
  bool press(TAxisBarEh* Bar, TEditButtonStyleEh Style, bool IsMouseDown, TWinControl* Editor = nullptr) {
    // The button stands alone, outside a collection, and Handled starts false, so the result says
    // whether the action claimed the press.
    TEditButtonEh Button(static_cast<TCollection*>(nullptr));
    Button.SetStyle(Style);
    bool Handled = false;
    Center.EditButtonDefaultAction(Grid, Bar, Editor, nullptr, &Button, nullptr, TRect(), IsMouseDown, Handled);
    return Handled;
  }
  std::vector<String> captions(TPopupMenu* Menu) {
    std::vector<String> Result;
    for (int I = 0; I < Menu->Items()->Count(); ++I) Result.push_back(Menu->Items()->Items(I)->Caption());
    return Result;
  }
  void putBitmap() {
    TBitmap Image;
    Image.SetSize(4, 4);
    Clipboard()->Assign(&Image);
  }

  TRowListDataSet* Rows = nullptr;
  TDBAxisGridEhCenter Center;
  TFakeEditorDialogsEh Dialogs;
};

TEST_F(AxisGridCenterTest, DefaultActionsByBar) {
  TAxisBarEh* Integer = addBar("I");
  EXPECT_FALSE(press(Integer, ebsEllipsisEh, false));
  EXPECT_EQ(TFakeEditorDialogsEh::MemoCalls, 0);

  TAxisBarEh* Picture = addBar("G");
  ASSERT_EQ(Picture->GetBarType(), ctGraphicData);
  Picture->SetTextEditing(true);
  press(Picture, ebsEllipsisEh, false);
  EXPECT_EQ(TFakeEditorDialogsEh::PictureCalls, 0) << "a picture edited as text gets no picture action";
  Picture->SetTextEditing(false);
  press(Picture, ebsEllipsisEh, false);
  EXPECT_EQ(TFakeEditorDialogsEh::PictureCalls, 1);
  EXPECT_EQ(Rows->State(), dsEdit) << "an accepted picture is written";

  TAxisBarEh* Text = addBar("S");
  // A button passed as the editor control is of the wrong class, and is refused with an exception
  // rather than ignored.
  TButton Other(Form);
  EXPECT_THROW(press(Text, ebsEllipsisEh, false, &Other), EInvalidCast);
}

TEST_F(AxisGridCenterTest, DropDownPressOfATextBarOpensTheSharedMemoForm) {
  InitializeUnits({GridLibEditorsUnitEh});
  TCustomForm* DropDown = nullptr;
  // Starts as the opposite of the expected answer, so the check proves that the call wrote it. The
  // form is shared through GetGlobalRef and must outlive its closing.
  bool FreeOnClose = true;
  addBar("G")->GetDefaultDropDownForm(DropDown, FreeOnClose);
  EXPECT_EQ(DropDown, nullptr) << "a picture bar has no default form";
  TAxisBarEh* Text = addBar("S");
  Text->GetDefaultDropDownForm(DropDown, FreeOnClose);
  ASSERT_EQ(DropDown, TMemoEditWinEh::GetGlobalRef());
  EXPECT_FALSE(FreeOnClose);
  Form->Show();
  Text->SetButtonStyle(cbsDropDown);
  bool Handled = false;
  // The drop-down button acts on the press, with IsMouseDown true, unlike the ellipsis in the
  // other tests. The cell rectangle starts at 150 and is 20 high, so the form's top is 150 + 20 =
  // 170.
  Center.EditButtonDefaultAction(Grid, Text, nullptr, nullptr, Text->EditButton(), nullptr, Bounds(150, 150, 80, 20),
                                 true, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_TRUE(DropDown->Visible());
  EXPECT_EQ(DropDown->Top(), 170) << "below the cell it was pressed on";
  static_cast<TCustomDropDownFormEh*>(DropDown)->Close();
  EXPECT_FALSE(DropDown->Visible());
}

TEST_F(AxisGridCenterTest, TextEditorWritesAndPostsTheText) {
  Rows->Cancel();
  TAxisBarEh* Text = addBar("S");
  Grid->SetSelectedIndex(Text->Index());
  // Old edit text that the dialog's result has to replace; if the grid wrote this text back, the
  // field would hold stale.
  Grid->SetEditTextValue("stale");
  TFakeEditorDialogsEh::NewText = "new";
  EXPECT_TRUE(press(Text, ebsEllipsisEh, false));
  EXPECT_EQ(TFakeEditorDialogsEh::MemoCalls, 1);
  EXPECT_FALSE(TFakeEditorDialogsEh::MemoReadOnly);
  EXPECT_EQ(Rows->FieldByName("S")->AsString(), "new");
  EXPECT_EQ(Grid->UpdateDataCount, 1) << "the grid wrote the edit back";

  // A read-only bar still opens the memo, only for reading; with the dialog refused as well,
  // nothing is written and the press is reported as unhandled.
  TFakeEditorDialogsEh::Accept = false;
  Text->SetReadOnly(true);
  EXPECT_FALSE(press(Text, ebsEllipsisEh, false));
  EXPECT_TRUE(TFakeEditorDialogsEh::MemoReadOnly);
  EXPECT_EQ(Rows->FieldByName("S")->AsString(), "new");
  EXPECT_FALSE(press(Text, ebsEllipsisEh, true)) << "the press alone does nothing";
}

// The editor's text waits in the edited record for the post: a post that
// fails leaves the record editing with the text, and the next post stores it.
TEST_F(AxisGridCenterTest, TextEditorResultSurvivesAFailedPost) {
  Rows->Cancel();
  TAxisBarEh* Text = addBar("S");
  Grid->SetSelectedIndex(Text->Index());
  TFakeEditorDialogsEh::NewText = "new";
  ASSERT_TRUE(press(Text, ebsEllipsisEh, false));
  EXPECT_EQ(Rows->State(), dsEdit);
  // Makes just the next post raise, so the second Post below goes through.
  Rows->FailNext(fpInternalPost, 1);
  EXPECT_THROW(Rows->Post(), EDatabaseError);
  EXPECT_EQ(Rows->State(), dsEdit);
  EXPECT_EQ(Rows->FieldByName("S")->AsString(), "new");
  Rows->Post();
  EXPECT_EQ(Rows->State(), dsBrowse);
  // Row reads the stored row and not the edit buffer; S is its second value.
  EXPECT_EQ(Rows->Row(0)[1].AsString(), "new");
}

TEST_F(AxisGridCenterTest, TextEditorOfAnUnselectedBarWritesOnlyItsOwnField) {
  Rows->Cancel();
  TAxisBarEh* Number = addBar("I");
  TAxisBarEh* Text = addBar("S");
  Grid->SetSelectedIndex(Number->Index());
  Grid->SetEditTextValue("7");
  TFakeEditorDialogsEh::NewText = "new";
  EXPECT_TRUE(press(Text, ebsEllipsisEh, false));
  EXPECT_EQ(Rows->FieldByName("S")->AsString(), "new");
  EXPECT_EQ(Rows->FieldByName("I")->AsInteger(), 1) << "the selected bar's field is left alone";
  EXPECT_EQ(Grid->UpdateDataCount, 0);
}

TEST_F(AxisGridCenterTest, SystemMenuOfAPictureBar) {
  TAxisBarEh* Picture = addBar("G");
  TPopupMenu Menu(nullptr);
  struct Case {
    const char* Name;
    bool GridReadOnly, HasValue, Bitmap;
    std::vector<String> Captions;
  };
  // What each condition takes away: a read-only grid loses Cut, Paste, Delete and Load, a null
  // field loses Save, and Paste also needs a bitmap on the clipboard. Copy stays even for an empty
  // field.
  const Case Cases[] = {
      {"read-only, empty", true, false, false, {"Copy", "-"}},
      {"read-only, with a value", true, true, false, {"Copy", "-", "Save..."}},
      {"editable, no bitmap", false, true, false, {"Cut", "Copy", "Delete", "-", "Load...", "Save..."}},
      {"editable, bitmap", false, true, true, {"Cut", "Copy", "Paste", "Delete", "-", "Load...", "Save..."}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->SetReadOnly(C.GridReadOnly);
    // The grid's read-only setting does not stop the dataset, so the value can be prepared the
    // same way in each case.
    Rows->Edit();
    if (C.HasValue)
      Rows->FieldByName("G")->SetAsString("bytes");
    else
      Rows->FieldByName("G")->Clear();
    Rows->Post();
    Clipboard()->Clear();
    if (C.Bitmap) putBitmap();
    // The centre adds to the menu it is given, so the items of the previous case are removed
    // first.
    Menu.Items()->Clear();
    Center.FormSystemPopupMenuForColumn(Grid, Picture, &Menu);
    EXPECT_EQ(captions(&Menu), C.Captions);
  }

  // Each item runs its bar's operation.
  Rows->Edit();
  Rows->FieldByName("G")->SetAsString("bytes");
  // Menu still holds the last case: Cut 0, Copy 1, Paste 2, Delete 3, and the separator at 4,
  // which has no click handler.
  auto* Delete = static_cast<TAxisBarEhMenuItem*>(Menu.Items()->Items(3));
  EXPECT_EQ(Delete->AxisBar, Picture);
  Delete->Click();
  EXPECT_TRUE(Rows->FieldByName("G")->IsNull());
  EXPECT_EQ(Menu.Items()->Items(4)->OnClick, TNotifyEvent());
}

// The commands the menu runs on a picture bar.
TEST_F(AxisGridCenterTest, PictureBarClipboardAndLoading) {
  TAxisBarEh* Picture = addBar("G");
  Clipboard()->SetAsText("words");
  Picture->PasteValueFromClipboard();
  EXPECT_TRUE(Rows->FieldByName("G")->IsNull()) << "a paste needs a bitmap";
  putBitmap();
  Picture->PasteValueFromClipboard();
  EXPECT_FALSE(Rows->FieldByName("G")->IsNull());
  Rows->Post();
  Clipboard()->Clear();
  Picture->CopyValueToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));

  // Bytes that are no picture raise instead of copying an empty one.
  Rows->Edit();
  Rows->FieldByName("G")->SetAsString("not a picture");
  Rows->Post();
  Clipboard()->SetAsText("kept");
  // The picture is decoded before the clipboard is touched, so the exception leaves the earlier
  // text in place.
  EXPECT_THROW(Picture->CopyValueToClipboard(), EInvalidGraphic);
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));

  QTemporaryDir Dir;
  const String File = Dir.filePath("p.bmp");
  TBitmap Image;
  // A width of 7 cannot be confused with the 4 by 4 bitmap pasted earlier, and the field is
  // cleared before the load.
  Image.SetSize(7, 5);
  Image.SaveToFile(File);
  Rows->Edit();
  Rows->FieldByName("G")->Clear();
  Rows->Post();
  test::ModalScript Script;
  String Caption;
  Script.Then([&](TModalRequest& Request) {
    Caption = Request.Caption;
    Request.Value = File;
    Request.Result = mrOk;
  });
  // The script holds one answer. The string bar returns without using it, so it is still there for
  // the picture bar.
  addBar("S")->LoadFromFileDialog();
  EXPECT_EQ(Script.Remaining(), 1) << "only picture bars ask";
  Picture->LoadFromFileDialog();
  EXPECT_EQ(Caption, "Load Picture");
  // The caller owns the picture this returns.
  const std::unique_ptr<TPicture> Loaded(Picture->GetPictureFromBlobField());
  ASSERT_NE(Loaded->Graphic(), nullptr);
  EXPECT_EQ(Loaded->Width(), 7);
}

}  // namespace
