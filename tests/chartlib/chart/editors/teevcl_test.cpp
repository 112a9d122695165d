// The dialogs' shared services: file-size texts, embedding a form, moving
// list items, the arrow glyphs, the folder and picture dialogs.
#include "chartlib/chart/editors/teevcl.h"

#include "chartlib/canvas/chartmessages.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "tests/platform/ui/formfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class TeeVCLTest : public FormFixture {
protected:
  static void SetUpTestSuite() { InitializeUnits({GraphicsUnit, ChartMessagesUnit}); }
};

TEST_F(TeeVCLTest, FileSizeTexts) {
  // The cases sit on both sides of each change of unit. Bytes are used up to 1048575; 1048576 /
  // 1024 gives 1024 KB. Division drops the remainder: 1073741823 / 1024 is just under 1048576 and
  // reads 1048575 KB, and the largest Cardinal reads 4095 MB, not 4096.
  struct Case {
    Cardinal Size;
    const char* Text;
  } Cases[] = {{0, "0 bytes"},           {1048575, "1048575 bytes"}, {1048576, "1024 KB"},
               {1073741823, "1048575 KB"}, {1073741824, "1024 MB"},  {4294967295u, "4095 MB"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Size);
    EXPECT_EQ(TTeeVCL::FileSizeToStr(C.Size), QString::fromLatin1(C.Text));
  }
}

TEST_F(TeeVCLTest, AddFormToPlacesTheFormInsideItsHost) {
  // The form is 100 high. In a host of 104 it sits at half the spare height, (104 - 100) / 2 = 2.
  // In a host of 300 half the spare height would be 100, yet the top stays at 4. An aligned form
  // is placed by its alignment instead, at 0,0.
  struct Case {
    Integer ParentHeight;
    TAlign Align;
    TPoint Expected;
  } Cases[] = {{300, alNone, {4, 4}}, {104, alNone, {4, 2}}, {300, alTop, {0, 0}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ParentHeight);
    auto* Host = make<TPanel>(Bounds(0, 0, 200, C.ParentHeight));
    // Without border and bevel the panel's client area starts at 0,0; otherwise the aligned form
    // would be pushed inwards and the expected positions would not hold.
    Host->SetBorderWidth(0);
    Host->SetBevelOuter(bvNone);
    // The host is hidden to show that AddFormTo makes the inner form visible without touching the
    // visibility of its host.
    Host->SetVisible(false);
    auto* Inner = new TForm(Form);
    Inner->SetBorderStyle(bsNone);
    Inner->SetClientHeight(100);
    Inner->SetAlign(C.Align);
    TTeeVCL::AddFormTo(Inner, Host, Int64(7));
    EXPECT_EQ(Inner->Left(), C.Expected.X);
    EXPECT_EQ(Inner->Top(), C.Expected.Y);
    EXPECT_EQ(Inner->Parent(), Host);
    EXPECT_EQ(Inner->BorderStyle(), bsNone);
    EXPECT_EQ(Inner->Tag(), 7);
    EXPECT_TRUE(Inner->Visible());
    EXPECT_FALSE(Host->Visible());
  }
}

TEST_F(TeeVCLTest, MoveListMovesTheSelectedItemsInOrder) {
  auto* Source = make<TListBox>(Bounds(0, 0, 100, 100));
  auto* Dest = make<TListBox>(Bounds(110, 0, 100, 100));
  // Each item carries the address of its own tag, so the test can tell whether an item's object
  // moves along with its text.
  TObject Tags[4];
  for (int I = 0; I < 4; ++I) Source->Items()->AddObject(QString::number(I), &Tags[I]);
  Dest->Items()->Add(QStringLiteral("x"));
  Source->SetMultiSelect(true);
  Source->SetSelected(1, true);
  Source->SetSelected(3, true);
  // The selected items 1 and 3 are appended behind the existing x in their source order, and the
  // items left behind keep theirs.
  TTeeVCL::MoveList(Source, Dest);
  EXPECT_EQ(Source->Items()->CommaText(), QStringLiteral("0,2"));
  EXPECT_EQ(Dest->Items()->CommaText(), QStringLiteral("x,1,3"));
  EXPECT_EQ(Dest->Items()->Objects(2), &Tags[3]);
  // MoveListAll works on the string lists instead of the list boxes and ignores the selection: the
  // remaining 0 and 2 go to the end.
  TTeeVCL::MoveListAll(Source->Items(), Dest->Items());
  EXPECT_EQ(Source->Count(), 0);
  EXPECT_EQ(Dest->Items()->CommaText(), QStringLiteral("x,1,3,0,2"));
}

TEST_F(TeeVCLTest, ShowControlsSetsEachOne) {
  auto* A = make<TLabel>(Bounds(0, 0, 10, 10));
  auto* B = make<TLabel>(Bounds(0, 20, 10, 10));
  TTeeVCL::ShowControls(false, {A, B});
  EXPECT_FALSE(A->Visible() || B->Visible());
  // An empty list changes nothing, so the label hidden above stays hidden.
  TTeeVCL::ShowControls(true, {});
  EXPECT_FALSE(A->Visible());
}

// Each bitmap is 24 wide and holds two glyphs of 12 side by side, the normal one on the left and
// the disabled one on the right. Column 5 of the left glyph is therefore column 17 = 12 + 5 of the
// right one.
TEST_F(TeeVCLTest, ArrowGlyphsHoldTwoArrowsOnSilver) {
  TBitmap Up, Down;
  TTeeVCL::LoadArrowBitmaps(&Up, &Down);
  for (TBitmap* B : {&Up, &Down}) {
    ASSERT_EQ(B->Width(), 24);
    ASSERT_EQ(B->Height(), 14);
    EXPECT_EQ(B->Canvas()->Pixels(0, 0), clSilver);
  }
  // the tip row of each arrow: black in the normal glyph, grey when disabled
  EXPECT_EQ(Up.Canvas()->Pixels(5, 5), clBlack);
  EXPECT_EQ(Up.Canvas()->Pixels(17, 5), clGray);
  EXPECT_EQ(Down.Canvas()->Pixels(5, 8), clBlack);
  EXPECT_EQ(Down.Canvas()->Pixels(5, 5), clBlack);
  EXPECT_EQ(Up.Canvas()->Pixels(5, 8), clBlack);
  // This point lies beside the arrow within the glyph, so the silver background has to show there.
  EXPECT_EQ(Up.Canvas()->Pixels(1, 8), clSilver);
}

TEST_F(TeeVCLTest, SelectFolderTakesTheChoiceOnlyWhenConfirmed) {
  // The script's answers are used up in the order they were added, one for each dialog opened: the
  // first call is confirmed with a folder, the second cancelled.
  test::ModalScript Script;
  Script.Then([](TModalRequest& Request) {
    EXPECT_EQ(Request.Caption, QStringLiteral("Where"));
    Request.Value = QStringLiteral("/tmp/charts");
    Request.Result = mrOk;
  });
  Script.Answer(mrCancel);
  String Folder = QStringLiteral("/home");
  EXPECT_TRUE(TTeeVCL::SelectFolder(QStringLiteral("Where"), QString(), Folder));
  EXPECT_EQ(Folder, QStringLiteral("/tmp/charts"));
  EXPECT_FALSE(TTeeVCL::SelectFolder(QStringLiteral("Where"), QString(), Folder));
  // Folder is both input and output. After the cancelled call it must still hold the choice of the
  // first call, not an empty text.
  EXPECT_EQ(Folder, QStringLiteral("/tmp/charts"));
}

TEST_F(TeeVCLTest, SavePictureDialogWritesOnlyWhenConfirmed) {
  QTemporaryDir Dir;
  const String Name = Dir.filePath(QStringLiteral("p.bmp"));
  TBitmap Picture;
  Picture.SetSize(8, 6);
  test::ModalScript Script;
  // The cancelled answer comes first, so the file cannot exist yet when its absence is checked.
  Script.Answer(mrCancel);
  // The handler runs while SavePictureDialog is waiting for the dialog, so capturing the local
  // Name by reference is valid.
  Script.Then([&](TModalRequest& Request) {
    EXPECT_TRUE(static_cast<TSaveDialog*>(Request.Dialog)->Options.Contains(ofOverwritePrompt));
    Request.Value = Name;
    Request.Result = mrOk;
  });
  TTeeVCL::SavePictureDialog(Form, &Picture);
  EXPECT_FALSE(QFile::exists(Name));
  TTeeVCL::SavePictureDialog(Form, &Picture);
  TBitmap Back;
  Back.LoadFromFile(Name);
  EXPECT_EQ(Back.Width(), 8);
  EXPECT_EQ(Back.Height(), 6);
}

TEST_F(TeeVCLTest, CreateFormIsOwnedByTheHostForm) {
  // The call is given a panel, but the new form has to be owned by the form the panel stands on.
  auto* Inside = make<TPanel>(Bounds(0, 0, 50, 50));
  TForm* Made = TTeeVCL::CreateForm(TForm::StaticClass(), Inside);
  EXPECT_EQ(Made->Owner(), Form);
  EXPECT_EQ(Made->Position(), poOwnerFormCenter);
  EXPECT_EQ(Made->BorderStyle(), bsSizeable);
}

TEST_F(TeeVCLTest, ScaleFormFollowsTheHostResolution) {
  // The host has 144 pixels an inch and the inner form starts at 96, a factor of 1.5: the label's
  // left goes from 10 to 15 and its width from 40 to 60. The inner form gets its parent before
  // ScaleForm is called, so there is a host to take the resolution from.
  Form->SetPixelsPerInch(144);
  auto* Inner = new TForm(Form);
  Inner->SetBounds(0, 0, 100, 60);
  auto* Label = new TLabel(Inner);
  Label->SetParent(Inner);
  Label->SetBounds(10, 10, 40, 20);
  Inner->SetParent(Form);
  TTeeVCL::ScaleForm(Inner);
  EXPECT_EQ(Inner->PixelsPerInch(), 144);
  EXPECT_EQ(Label->Left(), 15);
  EXPECT_EQ(Label->Width(), 60);
}

}  // namespace
