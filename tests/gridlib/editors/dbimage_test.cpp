/*
 * Checks how TDBImageEh places, paints, edits and stores a picture over a two-row dataset. Tests
 * make the control with image(), send it keys and mouse events, and read the result as painted
 * pixels or as bytes in the field. Showing a record loads the picture without marking it modified;
 * a paste or cut marks the link, and moving the focus to Other writes the field. Loading a file
 * and confirming the picture editor write at once. Menus and dialogs are answered by responders,
 * which the tests put back after use because they outlive the local variables these capture.
 */
#include "gridlib/editors/dbimage.h"

#include "gridlib/base/colors.h"
#include "gridlib/base/langconsts.h"
#include "gridlib/base/valuetext.h"
#include "gridlib/base/dynvars.h"
#include "gridlib/editors/controllabel.h"
#include "gridlib/editors/dropdownforms.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editordialogs.h"
#include "gridlib/editors/fielddatalink.h"
#include "platform/db/dataset.h"
#include "platform/db/fieldclasses.h"
#include "platform/db/fields.h"
#include "platform/rtl/streams.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/forms.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/graphics/pngimage.h"
#include "tests/gridlib/editors/editorsfixture.h"
#include "tests/support/sourcepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

using namespace gdi;

namespace {

// Rows (ID, Photo): a 50 x 50 red picture, then none.
class DBImageEhTest : public EditorsFixture {
protected:
  // The memory clipboard takes the pictures that the tests cut, copy and paste.
  DBImageEhTest() : EditorsFixture(MemoryClipboard) {}
  void SetUp() override {
    EditorsFixture::SetUp();
    DataSet.FieldDefs()->Add("ID", ftInteger);
    DataSet.FieldDefs()->Add("Photo", ftGraphic);
    // Both rows start without a picture. The first gets its bytes below through an ordinary edit
    // of the blob field.
    DataSet.AppendRow({1, Null()});
    DataSet.AppendRow({2, Null()});
    Source.SetDataSet(&DataSet);
    DataSet.Open();
    DataSet.First();
    DataSet.Edit();
    photo()->SetAsBytes(BitmapBytesEh(50, 50, clRed));
    // Posting leaves the dataset browsing, the state that later checks of dsBrowse start from.
    DataSet.Post();
    // Lies outside the image's area and gives the focus somewhere to go, which is what makes the
    // image write its field.
    Other = make<TButton>(Bounds(300, 250, 75, 25));
    Form->Show();
  }
  void TearDown() override {
    Form->Free();
    EditorsFixture::TearDown();
  }
  // The cast is not checked; it holds because Photo is defined as ftGraphic, which is a blob type.
  TBlobField* photo() { return static_cast<TBlobField*>(DataSet.FieldByName("Photo")); }
  // A 100 x 100 client at (10, 10), bound unless asked otherwise.
  TDBImageEh* image(bool Bound = true) {
    auto* I = make<TDBImageEh>(Bounds(10, 10, 100, 100));
    // Without a border the client area is the full 100 x 100, so the pixel positions in the tests
    // need no offset.
    I->SetBorderStyle(bsNone);
    // Differs from the field name Photo, so a label reading Photo must have taken it from the
    // field.
    I->SetName("Photo1");
    if (Bound) {
      I->SetDataSource(&Source);
      I->SetDataField("Photo");
    }
    return I;
  }
  // The form active and Control focused, as a click leaves them.
  void focus(TWinControl* Control) {
    test::Activate(Control);
    Control->SetFocus();
  }
  // A pixel of the image's window as it paints itself.
  TColor at(TDBImageEh* I, int X, int Y) {
    Form->Show();
    // Painted anew for each pixel asked for, so the answer reflects the control's state at the
    // moment of the call.
    I->Repaint();
    ImageShot.SetImage(test::WindowImage(I));
    return PixelAt(&ImageShot, X, Y);
  }
  TBitmap ImageShot;
  // Captions of the image's context menu, as it pops up.
  std::vector<String> menuCaptions(TDBImageEh* I) {
    // Fetched on each call, since the items depend on the picture, the clipboard and ReadOnly at
    // that moment.
    TPopupMenu* Menu = I->GetPopupMenu();
    std::vector<String> Captions;
    for (Integer K = 0; K < Menu->Items()->Count(); ++K) Captions.push_back(Menu->Items()->Items(K)->Caption());
    return Captions;
  }

  TRowListDataSet DataSet{nullptr};
  TDataSource Source{nullptr};
  TButton* Other = nullptr;
};

TEST_F(DBImageEhTest, PlacesAndZoomsThePicture) {
  // In the 100 x 100 client a 50 x 50 picture is centred at (100 - 50) / 2 = 25. One of 400 x 200
  // shrinks by 4 to 100 x 50 and starts at height 25. At zoom 200 from the top left, 50 becomes
  // 100; filled at zoom 50, 100 becomes 50.
  struct Case {
    int W, H;
    TImagePlacementEh Placement;
    Integer Zoom;
    TRect Expected;
  } Cases[] = {
      {50, 50, ipReduceFitEh, 100, TRect(25, 25, 75, 75)},
      {400, 200, ipReduceFitEh, 100, TRect(0, 25, 100, 75)},
      {50, 50, ipTopLeftEh, 200, TRect(0, 0, 100, 100)},
      {100, 100, ipFillEh, 50, TRect(0, 0, 50, 50)},
  };
  TDBImageEh* I = image(false);
  for (const Case& C : Cases) {
    TBitmap Bitmap;
    SolidBitmapEh(Bitmap, C.W, C.H, clRed);
    I->Picture()->SetBitmap(&Bitmap);
    I->SetPicturePlacement(C.Placement);
    I->SetZoom(C.Zoom);
    // Set by PictureDestRect. At a zoom other than 100 the rectangle is already scaled, so the
    // picture is then fitted into it whatever placement was asked for.
    TImagePlacementEh Used;
    const TRect Dest = I->PictureDestRect(I->Picture(), Used);
    EXPECT_EQ(I->Picture()->GetDestRect(Dest, Used), C.Expected) << C.W << "x" << C.H << " zoom " << C.Zoom;
    EXPECT_EQ(Used, C.Zoom == 100 ? C.Placement : ipFitEh);
  }
  // Left and Top stay and the Right and Bottom coordinates are scaled, not the width and height:
  // 60 * 200 / 100 = 120, and 61 * 50 / 100 = 30 after truncation.
  EXPECT_EQ(I->ScaleRect(TRect(10, 10, 60, 60), 200), TRect(10, 10, 120, 120));
  EXPECT_EQ(I->ScaleRect(TRect(10, 10, 61, 61), 50), TRect(10, 10, 30, 30)) << "integer division truncates";

  // Painted: the small picture centred over the window colour.
  I->SetZoom(100);
  // The loop left a fill placement at zoom 50, so both are set back before painting. The picture
  // then covers 25 to 75: point 26 lies inside, 20 and 80 outside.
  I->SetPicturePlacement(ipReduceFitEh);
  TBitmap Small;
  SolidBitmapEh(Small, 50, 50, clBlue);
  I->Picture()->SetBitmap(&Small);
  EXPECT_EQ(at(I, 50, 50), clBlue);
  EXPECT_EQ(at(I, 26, 26), clBlue);
  EXPECT_EQ(at(I, 20, 20), ColorToRGB(I->Color()));
  EXPECT_EQ(at(I, 80, 50), ColorToRGB(I->Color()));
}

TEST_F(DBImageEhTest, WheelZoomsAndDragPansUntilEsc) {
  TDBImageEh* I = image();
  // Starting from the top left makes the pan offset equal to the position of the picture's corner.
  I->SetPicturePlacement(ipTopLeftEh);
  focus(I);
  // Ten wheel notches of 120 take the zoom from 100 to 200. Zooming by wheel counts as temporary,
  // which is why Esc can undo it.
  for (int K = 0; K < 10; ++K) test::Wheel(I, TPoint{50, 50}, 120);
  EXPECT_EQ(I->Zoom(), 200);
  EXPECT_TRUE(I->ZoomIsTemporary());
  EXPECT_EQ(at(I, 90, 90), clRed) << "the 50 x 50 picture now covers 100 x 100";

  test::MouseDown(I, TPoint{20, 20});
  test::MouseMove(I, TPoint{35, 25});
  // The offset is measured from the press at (20, 20), so ending at (50, 30) gives (30, 10)
  // however many moves lie between.
  test::MouseMove(I, TPoint{50, 30});
  test::MouseUp(I, TPoint{50, 30});
  EXPECT_EQ(I->ImagePos(), (TPoint{30, 10}));
  // The corner now lies at (30, 10): point (20, 5) is left of and above it, (35, 15) is inside.
  EXPECT_EQ(at(I, 20, 5), ColorToRGB(I->Color())) << "panned off the top-left";
  EXPECT_EQ(at(I, 35, 15), clRed);

  focus(I);
  // One Esc takes back the zoom and the pan together.
  test::Key(VK_ESCAPE);
  EXPECT_EQ(I->Zoom(), 100);
  EXPECT_FALSE(I->ZoomIsTemporary());
  EXPECT_EQ(I->ImagePos(), (TPoint{0, 0}));

  // A negative zoom is raised to 0.
  I->SetZoom(-5);
  EXPECT_EQ(I->Zoom(), 0);
  // With zooming switched off the wheel must leave the value alone, here at the 0 set above.
  I->SetZoomAllowed(false);
  test::Wheel(I, TPoint{50, 50}, 120);
  EXPECT_EQ(I->Zoom(), 0);
}

TEST_F(DBImageEhTest, WithoutAutoDisplayShowsTheLabelUntilDoubleClickOrEnter) {
  photo()->SetDisplayLabel("Portrait");
  TDBImageEh* I = image(false);
  // Switched off before the binding, because binding with it on would load the picture straight
  // away.
  I->SetAutoDisplay(false);
  I->SetDataSource(&Source);
  I->SetDataField("Photo");
  EXPECT_FALSE(I->PictureLoaded());
  EXPECT_NE(at(I, 50, 50), clRed);
  // The label's text is drawn around the middle in the font colour.
  int Dark = 0;
  // Counts pixels of the font colour in a strip 80 wide and 20 high around the middle. Asking for
  // more than 20 shows that text is there without fixing its shape.
  for (int X = 10; X < 90; ++X)
    for (int Y = 40; Y < 60; ++Y) Dark += at(I, X, Y) == ColorToRGB(I->Font()->Color());
  EXPECT_GT(Dark, 20);

  test::DblClick(I, TPoint{50, 50});
  EXPECT_TRUE(I->PictureLoaded());
  EXPECT_EQ(at(I, 50, 50), clRed);

  // Goes away and back to the same record. The picture must be asked for again even though the
  // data is the same.
  DataSet.Next();
  DataSet.Prior();
  EXPECT_FALSE(I->PictureLoaded()) << "a record change forgets the picture";
  focus(I);
  test::Key(VK_RETURN);
  EXPECT_TRUE(I->PictureLoaded());
}

TEST_F(DBImageEhTest, LoadedPictureIsCleanPasteMarksAndLeavingWrites) {
  TDBImageEh* I = image();
  EXPECT_TRUE(I->PictureLoaded());
  EXPECT_EQ(I->Picture()->Width(), 50);
  // Filling the control from the field is not an edit: the link stays unmodified and the dataset
  // keeps browsing.
  EXPECT_FALSE(I->DataLink()->IsModified());
  EXPECT_EQ(DataSet.State(), dsBrowse);

  // Shift chooses the key combination and also widens the picture, 20 for Ctrl+V and 21 for
  // Shift+Insert, so the second pass cannot succeed on what the first one left.
  for (Word Shift : {Word(0), Word(1)}) {
    TBitmap Green;
    SolidBitmapEh(Green, 20 + Shift, 10, clLime);
    Clipboard()->Assign(&Green);
    focus(I);
    if (Shift)
      test::Key(VK_INSERT, {ssShift});
    else
      test::Key('V', {ssCtrl});
    EXPECT_EQ(I->Picture()->Width(), 20 + Shift);
    EXPECT_TRUE(I->DataLink()->IsModified());
    EXPECT_EQ(DataSet.State(), dsEdit);
    focus(Other);
    EXPECT_FALSE(I->DataLink()->IsModified()) << "leaving writes the field";
    // Leaving has written the field but not posted the record. Posting here lets the next pass
    // start from browse state again.
    DataSet.Post();
    TPictureEh Stored;
    // Read from the field and not from the control, so the check covers what was really stored.
    LoadPictureFromFieldEh(photo(), &Stored);
    EXPECT_EQ(Stored.Width(), 20 + Shift);
    EXPECT_EQ(Stored.Bitmap()->Canvas()->Pixels(1, 1), clLime);
  }

  // Copy and cut put the picture on the clipboard; cut empties the field.
  focus(I);
  Clipboard()->Clear();
  test::Key(VK_INSERT, {ssCtrl});
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  // Emptied between copy and cut, so each check sees only what its own key put there.
  Clipboard()->Clear();
  test::Key('X', {ssCtrl});
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(I->IsEmpty());
  focus(Other);
  // A cut picture may be stored as null or as a blob of no bytes; both count as empty.
  EXPECT_TRUE(photo()->IsNull() || photo()->AsBytes().empty());
}

TEST_F(DBImageEhTest, DataIndependentImageWritesNothing) {
  TDBImageEh* I = image(false);
  TBitmap Blue;
  SolidBitmapEh(Blue, 5, 5, clBlue);
  Clipboard()->Assign(&Blue);
  // With no source the paste changes the control alone. Leaving it neither starts an edit nor
  // touches the 50 x 50 picture in the record.
  focus(I);
  test::Key('V', {ssCtrl});
  EXPECT_EQ(I->Picture()->Width(), 5);
  focus(Other);
  EXPECT_EQ(DataSet.State(), dsBrowse);
  TPictureEh Stored;
  LoadPictureFromFieldEh(photo(), &Stored);
  EXPECT_EQ(Stored.Width(), 50);
}

TEST_F(DBImageEhTest, ContextMenuShowsWhatCanAct) {
  TGridLibLanguageConsts* T = GetGridLibLanguageConsts();
  const String Reset = T->PictureEditorDialog_Reset + " (Esc)";
  const String Line = "-";
  TDBImageEh* I = image();
  TBitmap Bitmap;
  SolidBitmapEh(Bitmap, 4, 4, clBlue);
  // A picture on the clipboard is needed for Paste to be offered.
  Clipboard()->Assign(&Bitmap);
  EXPECT_EQ(menuCaptions(I), (std::vector<String>{T->PictureEditorDialog_Cut, T->PictureEditorDialog_Copy,
                                                  T->PictureEditorDialog_Paste, T->PictureEditorDialog_Clear, Line,
                                                  T->PictureEditorDialog_Load, T->PictureEditorDialog_Save, Line,
                                                  Reset}));
  Clipboard()->Clear();
  // Read-only drops Cut, Clear and Load, which would change the picture. Paste is missing as well,
  // with the clipboard emptied.
  I->SetReadOnly(true);
  EXPECT_EQ(menuCaptions(I), (std::vector<String>{T->PictureEditorDialog_Copy, Line, T->PictureEditorDialog_Save,
                                                  Line, Reset}));
  // The second record has no picture, so Save goes too and the separators around it stand next to
  // each other.
  DataSet.Next();
  EXPECT_EQ(menuCaptions(I), (std::vector<String>{T->PictureEditorDialog_Copy, Line, Line, Reset}));

  // A right click pops the menu up; its Clear item empties the picture.
  I->SetReadOnly(false);
  // Back to the record with a picture, so that Clear has something to remove.
  DataSet.Prior();
  std::vector<TPoint> Points;
  // Stands in for the user: notes where the menu opened and chooses Clear.
  const TMenuResponder Previous = SetMenuResponder([&](const TMenuRequest& R) -> TMenuItem* {
    Points.push_back(R.Point);
    return R.Menu->Items()->Find(T->PictureEditorDialog_Clear);
  });
  formImage();
  // The message carries screen coordinates, so the client point (5, 6) is converted first, and the
  // menu is expected at that same screen point.
  I->Perform(WM_CONTEXTMENU, WPARAM(I->Handle()), MAKELPARAM(I->ClientToScreen(TPoint{5, 6}).X,
                                                            I->ClientToScreen(TPoint{5, 6}).Y));
  SetMenuResponder(Previous);
  ASSERT_EQ(Points.size(), 1u);
  EXPECT_EQ(Points[0], I->ClientToScreen(TPoint{5, 6}));
  EXPECT_TRUE(I->IsEmpty());
  EXPECT_TRUE(I->DataLink()->IsModified());

  // An assigned menu replaces the image's own.
  auto* Own = new TPopupMenu(Form);
  // Once a menu is assigned, the built-in items are no longer offered.
  I->SetPopupMenu(Own);
  EXPECT_EQ(I->GetPopupMenu(), Own);
}

TEST_F(DBImageEhTest, LoadFromFileWritesAndRejectsUnsupportedFiles) {
  QTemporaryDir Dir;
  const String Good = Dir.filePath("green.bmp");
  TBitmap Green;
  SolidBitmapEh(Green, 7, 3, clLime);
  Green.SaveToFile(Good);
  // Neither the extension nor the plain text inside belongs to a picture format.
  const String Bad = Dir.filePath("notes.xyz");
  QFile F(Bad);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("plain text");
  F.close();

  TDBImageEh* I = image();
  String Answer;
  String Title;
  // Answers the dialog with whatever Answer holds at that moment. It is captured by reference, so
  // the same responder serves the bad file and then the good one.
  const TModalResponder Previous = SetModalResponder([&](TModalRequest& R) {
    if (auto* D = dynamic_cast<TOpenDialog*>(R.Dialog)) Title = D->Title;
    R.Value = Answer;
    R.Result = mrOk;
  });
  Answer = Bad;
  // The load fails with an exception before the field is written, so the record still holds its
  // picture 50 wide.
  EXPECT_THROW(I->MenuItemLoad(nullptr), EInvalidGraphic);
  DataSet.Cancel();
  TPictureEh Stored;
  LoadPictureFromFieldEh(photo(), &Stored);
  EXPECT_EQ(Stored.Width(), 50) << "nothing written";

  Answer = Good;
  // The field is read back right after this call, with no change of focus: loading from a file
  // writes at once.
  I->MenuItemLoad(nullptr);
  SetModalResponder(Previous);
  EXPECT_EQ(Title, "Load Picture");
  LoadPictureFromFieldEh(photo(), &Stored);
  EXPECT_EQ(Stored.Width(), 7);
  EXPECT_EQ(Stored.Height(), 3);
}

// A PNG loaded from a file used to come back from the field as an empty
// bitmap (only bitmaps were known), which the next change wrote back.
TEST_F(DBImageEhTest, APngLoadedFromAFileShowsAgainAndKeepsItsBytes) {
  const String File = SourcePath("fuzz/findings/picture_blob/dbimage-picture.png");
  // Kept to compare with the field at the end, byte for byte. Encoding the picture again could
  // change the bytes while it still looked the same.
  const QByteArray FileData = FileBytes(File);
  TDBImageEh* I = image();
  const TModalResponder Previous = SetModalResponder([&](TModalRequest& R) {
    R.Value = File;
    R.Result = mrOk;
  });
  I->MenuItemLoad(nullptr);
  SetModalResponder(Previous);
  DataSet.Post();
  // Leaving the record and coming back makes the control read the picture from the field instead
  // of keeping the one it loaded.
  DataSet.Next();
  DataSet.Prior();
  ASSERT_TRUE(I->PictureLoaded());
  // The class has to be found from the stored bytes, since the field keeps no file name.
  EXPECT_TRUE(Is<TPngImage>(I->Picture()->Graphic()));
  EXPECT_EQ(I->Picture()->Width(), 9);
  EXPECT_EQ(I->Picture()->Height(), 7);
  const TBytes Stored = photo()->AsBytes();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Stored.data()), qsizetype(Stored.size())), FileData);
}

// Bytes no picture class reads: the library's error in the image, and the
// record is left as it was through a later edit.
TEST_F(DBImageEhTest, AnUnreadablePictureShowsTheErrorAndIsNeverWrittenBack) {
  const QByteArray Png = FileBytes(SourcePath("fuzz/findings/picture_blob/dbimage-picture.png"));
  // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes in all. Cutting at
  // 40 keeps both and breaks off inside the next chunk.
  const QByteArray Broken = Png.left(40);
  DataSet.Edit();
  photo()->SetAsBytes(TBytes(Broken.begin(), Broken.end()));
  DataSet.Post();
  TDBImageEh* I = image();
  EXPECT_FALSE(I->PictureLoaded());
  I->Repaint();
  // Taken as the reference: the second record must look different from it, and coming back must
  // look the same.
  const QImage ErrorShown = test::WindowImage(I);
  DataSet.Next();  // no picture there: the field's name in brackets
  I->Repaint();
  EXPECT_NE(test::WindowImage(I), ErrorShown);
  DataSet.Prior();
  I->Repaint();
  EXPECT_EQ(test::WindowImage(I), ErrorShown);
  DataSet.Edit();
  // Changes another field and posts the record. The image must not take this chance to store its
  // own, empty picture over the broken bytes.
  DataSet.FieldByName("ID")->SetAsInteger(7);
  DataSet.Post();
  const TBytes Stored = photo()->AsBytes();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Stored.data()), qsizetype(Stored.size())), Broken);
}

TEST_F(DBImageEhTest, FocusedLooksAndEmptyDataNotice) {
  TDBImageEh* I = image(false);
  // The classic style fills the empty client with the highlight colour, while the framed one below
  // colours the edge and leaves the inside alone.
  I->SetSelectionDrawStyle(sdsClassicEh);
  focus(I);
  EXPECT_EQ(at(I, 5, 5), ColorToRGB(clHighlight));

  I->SetSelectionDrawStyle(sdsFramedEh);
  EXPECT_EQ(at(I, 0, 50), ColorToRGB(clWindowFrame));
  EXPECT_EQ(at(I, 5, 5), ColorToRGB(I->Color()));
  focus(Other);
  EXPECT_EQ(at(I, 0, 50), ColorToRGB(I->Color())) << "no frame once another control is active";

  // The notice: centred, inflated by 5, framed one pixel further out.
  I->SetColor(clWhite);
  I->EmptyDataInfo()->SetText("No photo");
  I->EmptyDataInfo()->SetColor(clYellow);
  ASSERT_TRUE(I->EmptyDataInfo()->Showing());
  formImage();
  TRect R = I->EmptyDataInfo()->GetTextRect();
  // The text is centred with truncation. A width of 40 gives 30 to 70, sum 100; a width of 41
  // gives 29 to 70, sum 99.
  EXPECT_EQ(R.Left + R.Right, 100 - (100 - R.Width()) % 2);
  InflateRect(R, 5, 5);
  // From here R is the inflated box: one pixel inside is the notice's colour, one outside is the
  // frame, three outside is the plain background.
  EXPECT_EQ(at(I, R.Left + 1, R.Top + 1), clYellow);
  const TColor Frame = MixColorsEh(I->EmptyDataInfo()->Font()->Color(), clWhite, 192);
  EXPECT_EQ(at(I, R.Left - 1, R.Top + 3), ColorToRGB(Frame));
  EXPECT_EQ(at(I, R.Left - 3, R.Top + 3), clWhite);

  TBitmap Bitmap;
  SolidBitmapEh(Bitmap, 4, 4, clBlue);
  // Any picture ends the notice, even one set directly and not read from a field.
  I->Picture()->SetBitmap(&Bitmap);
  EXPECT_FALSE(I->EmptyDataInfo()->Showing());
}

}  // namespace

namespace {

// The picture editor a test installs: paints the picture blue and confirms.
bool BlueEditor(TPicture* Picture) {
  TBitmap Blue;
  SolidBitmapEh(Blue, 20, 10, clBlue);
  // The result goes into the caller's picture; the 20 x 10 size lets the test recognise it
  // afterwards.
  Picture->Assign(&Blue);
  return true;
}

TEST_F(DBImageEhTest, TheEditButtonSitsInTheCornerAndActsByItsStyle) {
  TDBImageEh* I = image();
  I->EditButton()->SetVisible(true);
  I->EditButton()->SetStyle(ebsEllipsisEh);
  TEditButtonControlEh* Control = I->EditButtonControl();
  ASSERT_TRUE(Control->Visible());
  EXPECT_EQ(Control->Top(), 2);
  // The button stays 2 pixels away from the top and right edges of the client.
  EXPECT_EQ(Control->Left() + Control->Width(), I->ClientWidth() - 2);

  // Ellipsis: the picture editor edits a copy; confirmed, it is written.
  const TPictureEditDialogProcEh Previous = std::exchange(PictureEditDialogProc, &BlueEditor);
  Control->PerformClick();
  PictureEditDialogProc = Previous;
  EXPECT_EQ(I->Picture()->Width(), 20);
  EXPECT_EQ(DataSet.State(), dsEdit);
  TPictureEh Stored;
  LoadPictureFromFieldEh(photo(), &Stored);
  EXPECT_EQ(Stored.Width(), 20);
  // Drops the written picture, so the drop-down part starts from an unedited record.
  DataSet.Cancel();

  // Drop-down: the context menu pops up under the button on the press.
  I->EditButton()->SetStyle(ebsDropDownEh);
  std::vector<TMenuRequest> Requests;
  // Returning no item is the answer of a user who closes the menu without choosing.
  const TMenuResponder Old = SetMenuResponder([&](const TMenuRequest& R) -> TMenuItem* {
    Requests.push_back(R);
    return nullptr;
  });
  bool AutoRepeat = false;
  // The press alone opens the menu, with no release needed. Its point is the button's lower left
  // corner on the screen.
  Control->EditButtonDown(ButtonPressedLowerEh, AutoRepeat);
  SetMenuResponder(Old);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Menu, I->GetPopupMenu());
  EXPECT_EQ(Requests[0].Point, Control->ClientToScreen(TPoint{0, Control->Height()}));
  // Once the menu is closed the button must not stay pressed.
  EXPECT_FALSE(Control->AlwaysDown());
}

TEST_F(DBImageEhTest, TheLabelTakesTheFieldsNameAndStandsOnTheTextBaseline) {
  TDBImageEh* I = image();
  I->ControlLabel()->SetVisible(true);
  EXPECT_EQ(I->ControlLabel()->Caption(), "Photo");
  EXPECT_EQ(I->ControlLabel()->Parent(), Form);
  EXPECT_LT(I->ControlLabel()->Top() + I->ControlLabel()->Height(), I->Top() + 1) << "above by default";
  // The baseline must match a one-line edit with the same font, with and without the 3D border, so
  // that the label lines up alike in both cases.
  for (bool Ctl3D : {true, false}) {
    I->SetCtl3D(Ctl3D);
    EXPECT_EQ(I->GetControlTextBaseline(), OneLineEditHeightEh(I->Font(), Ctl3D));
  }
  I->SetBounds(50, 60, 100, 100);
  EXPECT_EQ(I->ControlLabel()->Left(), 50) << "the label follows";
  I->SetVisible(false);
  // Reads the visibility in the base class, apart from the label's own Visible that was switched
  // on above.
  EXPECT_FALSE(I->ControlLabel()->TControl::Visible()) << "hidden with the image";
}

TEST_F(DBImageEhTest, AnAcceptedDropDownFormWritesItsFieldsBackAndPosts) {
  TDBImageEh* I = image();
  auto* Drop = new TCustomDropDownFormEh(Form);
  TEditButtonEh* Button = I->EditButton();
  Button->SetVisible(true);
  Button->DropDownFormParams()->SetDropDownForm(Drop);
  // Names the values to copy back when the form is accepted, here the ID alone.
  Button->DropDownFormParams()->SetAssignBackFieldNames("ID");
  TEditButtonEh* Heard = nullptr;
  TCustomForm* HeardForm = nullptr;
  I->OnCloseDropDownForm = [&](TControl*, TEditButtonEh* B, bool, TCustomForm* F, TDynVarsEh*) {
    Heard = B;
    HeardForm = F;
  };
  // Provides the parameter ID with the value 7. Nothing in the form changes it, so 7 is what comes
  // back.
  I->OnOpenDropDownForm = [](TControl*, TEditButtonEh*, TCustomForm*&, TDynVarsEh* Params) {
    Params->CreateDynVar("ID", Variant(7));
  };
  bool AutoRepeat = false;
  I->EditButtonControl()->EditButtonDown(ButtonPressedLowerEh, AutoRepeat);
  ASSERT_TRUE(Drop->Visible());
  Drop->SetModalResult(mrOk);
  // Closing with mrOk accepts the form: ID is written, the record is posted and the close event
  // reports the button and the form.
  Drop->Close();
  EXPECT_EQ(DataSet.State(), dsBrowse) << "posted";
  EXPECT_EQ(DataSet.FieldByName("ID")->AsInteger(), 7);
  EXPECT_EQ(Heard, Button);
  EXPECT_EQ(HeardForm, Drop);
}

}  // namespace
