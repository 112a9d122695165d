// The image with a zoomed picture and its context menu, the memo window
// dropped under a memo field, and the rich edit with bold, italic and a
// bullet list, as the X server shows them.  Each picture is saved for review;
// the checks compare what the server shows with what the controls paint.
#include "gridlib/base/baseunit.h"
#include "gridlib/editors/buttonsbox.h"
#include "gridlib/editors/dbedit.h"
#include "gridlib/editors/dbimage.h"
#include "gridlib/editors/dbrichedit.h"
#include "gridlib/editors/editbuttoncontrol.h"
#include "gridlib/editors/editbuttons.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/editors/memoeditwin.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/windowingunit.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"

#include <QApplication>
#include <QSet>
#include <QTimer>

namespace {

using namespace gdi;
using namespace x11test;

class EditorWindowsX11Test : public X11Fixture {
protected:
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
  }
  void SetUp() override {
    X11Fixture::SetUp();
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 380, 300);
  }
  void TearDown() override {
    Form->Free();
    X11Fixture::TearDown();
  }

  void showForm() {
    Form->Show();
    waitShown(Form);
  }
  // A point of Control's client area on the screen.
  static QPoint onScreen(TControl* Control, TPoint Local) {
    const TPoint P = Control->ClientToScreen(Local);
    return QPoint(P.X, P.Y);
  }
  // Pixels of Control's client area where Screen (grabbed at Origin) differs
  // from the control's own painting.
  static int differing(const QImage& Screen, QPoint Origin, TWinControl* Control) {
    const auto Ours = test::Snapshot(Control);  // the whole control, frame included
    const QPoint At = onScreen(Control, TPoint{0, 0}) - Origin;
    const QPoint Frame = onScreen(Control, TPoint{0, 0}) - onScreen(Control->Parent(), Control->BoundsRect().TopLeft());
    int Count = 0;
    for (int Y = 0; Y < Control->ClientHeight(); ++Y)
      for (int X = 0; X < Control->ClientWidth(); ++X)
        Count += Screen.pixelColor(At + QPoint(X, Y)) != qtColor(PixelAt(Ours.get(), Frame.x() + X, Frame.y() + Y));
    return Count;
  }

  TForm* Form = nullptr;
};

// Four 40 x 40 quadrants: red, lime, blue and yellow.
void quadrants(TBitmap& Bitmap) {
  Bitmap.SetSize(80, 80);
  const TColor Colors[] = {clRed, clLime, clBlue, clYellow};
  for (int I = 0; I < 4; ++I) {
    Bitmap.Canvas()->Brush()->SetColor(Colors[I]);
    Bitmap.Canvas()->FillRect(Bounds(I % 2 * 40, I / 2 * 40, 40, 40));
  }
}

TEST_F(EditorWindowsX11Test, TheZoomedImageWithItsContextMenu) {
  auto* Image = new TDBImageEh(Form);
  Image->SetParent(Form);
  Image->SetBounds(20, 20, 220, 220);
  TBitmap Picture;
  quadrants(Picture);
  Image->Picture()->SetBitmap(&Picture);
  Image->SetPicturePlacement(ipTopLeftEh);
  Image->SetZoom(200);
  showForm();

  // The menu runs its own loop; a timer of ours grabs the screen once the
  // menu has been up a few ticks, then closes it.
  QImage Screen;
  QRect MenuArea;
  int TicksShown = 0;
  auto* Grabber = new TTimer(Form);
  Grabber->SetInterval(50);
  Grabber->SetOnTimer([&](TObject*) {
    QWidget* Menu = QApplication::activePopupWidget();
    if (!Menu || !Menu->isVisible() || ++TicksShown < 5) return;
    Screen = Menu->screen()->grabWindow(0).toImage();
    MenuArea = Menu->frameGeometry();
    Menu->close();
  });
  QTimer Watchdog;
  Watchdog.setSingleShot(true);
  QObject::connect(&Watchdog, &QTimer::timeout, [] {
    if (QWidget* Menu = QApplication::activePopupWidget()) Menu->close();
  });
  Watchdog.start(WaitSeconds * 1000);
  const QPoint Click = onScreen(Image, TPoint{150, 150});
  Image->Perform(WM_CONTEXTMENU, WPARAM(Image->Handle()), MAKELPARAM(Click.x(), Click.y()));
  Grabber->SetEnabled(false);
  ASSERT_FALSE(Screen.isNull()) << "the menu never showed";

  QWidget* Top = widgetOf(Form);
  const QRect Around = Top->frameGeometry().united(MenuArea).adjusted(-4, -4, 4, 4);
  SaveForReview(Screen.copy(Around), QStringLiteral("dbimage_menu_x11.png"));

  // Zoomed twice from the top-left corner, each quadrant takes 80 pixels.
  const struct {
    TPoint At;
    TColor Colour;
  } Quadrants[] = {{{40, 40}, clRed}, {{120, 40}, clLime}, {{40, 120}, clBlue}, {{120, 120}, clYellow}};
  for (const auto& Q : Quadrants) EXPECT_EQ(Screen.pixelColor(onScreen(Image, Q.At)), qtColor(Q.Colour));
  EXPECT_EQ(Screen.pixelColor(onScreen(Image, TPoint{170, 60})), qtColor(clWindow)) << "right of the picture";
  // The menu opened at the click with its entries drawn.
  EXPECT_LE((MenuArea.topLeft() - Click).manhattanLength(), 8);
  EXPECT_GT(MenuArea.height(), 100);
  QSet<QRgb> MenuColours;
  for (int Y = MenuArea.top(); Y <= MenuArea.bottom(); ++Y)
    for (int X = MenuArea.left(); X <= MenuArea.right(); ++X) MenuColours.insert(Screen.pixel(X, Y));
  EXPECT_GT(MenuColours.size(), 2) << "captions on the menu's face";
}

TEST_F(EditorWindowsX11Test, TheMemoWindowUnderAMemoField) {
  TRowListDataSet DataSet(nullptr);
  DataSet.FieldDefs()->Add("ID", ftInteger);
  DataSet.FieldDefs()->Add("Notes", ftMemo);
  DataSet.AppendRow({1, String("Cited in the 2019 review.\r\nSee also the follow-up letter.")});
  TDataSource Source(nullptr);
  Source.SetDataSet(&DataSet);
  DataSet.Open();
  auto* Edit = new TDBEditEh(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(20, 20, 240, 21);
  Edit->SetDataSource(&Source);
  Edit->SetDataField("Notes");
  Edit->EditButton()->SetVisible(true);
  Edit->EditButton()->SetStyle(ebsDropDownEh);
  showForm();
  Edit->SetFocus();

  bool AutoRepeat = false;
  Edit->ButtonsBox()->Entry(0).EditButtonControl->EditButtonDown(ButtonPressedLowerEh, AutoRepeat);
  auto* Window = static_cast<TMemoEditWinEh*>(TMemoEditWinEh::GetGlobalRef());
  ASSERT_TRUE(Window->Visible());
  QWidget* WindowTop = widgetOf(Window);
  waitShown(WindowTop);

  QWidget* Top = widgetOf(Form);
  const QImage Screen = Top->screen()->grabWindow(0).toImage();
  const QRect Around = Top->frameGeometry().united(WindowTop->frameGeometry()).adjusted(-4, -4, 4, 4);
  SaveForReview(Screen.copy(Around), QStringLiteral("memoeditwin_x11.png"));

  EXPECT_GE(WindowTop->frameGeometry().top(), onScreen(Edit, TPoint{0, Edit->Height()}).y() - 2);
  EXPECT_EQ(Window->Memo1->Text(), DataSet.FieldByName("Notes")->AsString());
  // The server shows the memo as it paints itself; the caret may differ.
  EXPECT_LE(differing(Screen, QPoint(0, 0), Window->Memo1), Window->Memo1->ClientHeight());
  test::Click(Window->sbCancel, {5, 5});
  EXPECT_TRUE(waitUntil([&] { return !WindowTop->isVisible(); }));
}

class TShownRichEditEh : public TCustomDBRichEditEh {
public:
  using TCustomDBRichEditEh::TCustomDBRichEditEh;
};

TEST_F(EditorWindowsX11Test, TheRichEditWithBoldItalicAndABulletList) {
  auto* Rich = new TShownRichEditEh(Form);
  Rich->SetParent(Form);
  Rich->SetBounds(20, 20, 330, 200);
  const char* const Bullet = "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li720 ";
  Rich->SetRtfText(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Plain, {\\b bold} and {\\i italic} "
                                  "words\\par %1first item\\par %1second item\\par\\pard back to plain}")
                       .arg(QString::fromLatin1(Bullet)));
  showForm();
  ASSERT_TRUE(waitUntil([&] { return Rich->Document().Paragraphs.size() == 4; }));

  QWidget* Top = widgetOf(Form);
  const QImage Shot = serverShot(Top);
  SaveForReview(Shot, QStringLiteral("richedit_x11.png"));

  const TRichDocument Document = Rich->Document();
  EXPECT_TRUE(Document.Paragraphs[1].Bullet && Document.Paragraphs[2].Bullet);
  EXPECT_FALSE(Document.Paragraphs[3].Bullet);
  EXPECT_EQ(differing(Shot, Top->mapToGlobal(QPoint(0, 0)), Rich), 0) << "the server shows the rich edit's painting";
}

}  // namespace
