// The date-time edit with its calendar dropped down, the combo box
// filtering its open list while typed into, and the rich-text editor
// window, as the X server shows them.
#include "gridlib/base/baseunit.h"
#include "gridlib/editors/calendarviews.h"
#include "gridlib/editors/datetimepicker.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/editors/dbdatetimeedit.h"
#include "gridlib/editors/editorsunit.h"
#include "gridlib/editors/popupdatetimecalendar.h"
#include "gridlib/editors/richeditwin.h"
#include "gridlib/grid/popuplistboxes.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/fields.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/os/locales.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/controls/comctrls.h"
#include "platform/ui/controls/extctrls.h"
#include "platform/ui/controls/richedit.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/controls/uiunit.h"
#include "platform/ui/graphics/graphicsunit.h"
#include "platform/ui/windowing/windowingunit.h"

#include "tests/platform/ui/pixelhelpers.h"
#include "tests/platform/ui/x11/x11fixture.h"
#include "tests/platform/ui/x11/xtestinput.h"

#include <QDir>
#include <QPainter>

namespace {

using namespace x11test;

class EditorsX11Test : public X11Fixture {
protected:
  // GoogleTest runs this once, before the first test of the suite, so the tests share the
  // initialised units.
  static void SetUpTestSuite() {
    InitializeUnits({GraphicsUnit, WindowingUnit, UiUnit, GridLibBaseUnitEh, GridLibEditorsUnitEh});
  }
};

// Pixels of Area in Shot that are not Background.
int inkPixels(const QImage& Shot, QRect Area, QColor Background) {
  // Area has to lie inside Shot: Qt returns an invalid colour for a point outside, which would
  // count as ink. The match is exact, so smoothed edges of letters count too.
  int Count = 0;
  // QRect's bottom() and right() name the last pixel inside, hence <=. A 10-pixel-high area at 0
  // covers rows 0 to 9.
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (Shot.pixelColor(X, Y) != Background) ++Count;
  return Count;
}

TEST_F(EditorsX11Test, TheDateTimeEditWithItsCalendarDroppedDown) {
  TUserLocaleScope Locale(QStringLiteral("en_GB"));
  TFormatSettingsScope Settings;
  // The day-first format comes from the named locale, not the machine's settings, because the
  // edit's text is compared literally below.
  FormatSettings() = TFormatSettings::Create(QStringLiteral("en_GB"));
  // The data set and source live on the stack and outlive the form, which is freed at the end of
  // the test while the edit is still bound to them.
  TRowListDataSet DataSet(nullptr);
  DataSet.FieldDefs()->Add("STAMP", ftDateTime);
  DataSet.AppendRow({VarFromDateTime(EncodeDateTime(2024, 6, 15, 10, 30, 0, 0))});
  TDataSource Source(nullptr);
  Source.SetDataSet(&DataSet);
  DataSet.Open();

  auto* Form = new TForm(nullptr);
  Form->SetBounds(100, 100, 360, 320);
  auto* Edit = new TDBDateTimeEditEh(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(20, 20, 160, 21);
  Edit->SetKind(dtkDateTimeEh);
  Edit->SetDataSource(&Source);
  Edit->SetDataField("STAMP");
  Form->Show();
  QWidget* Top = widgetOf(Form);
  // A window appears on the X server some time after Show returns, so the test waits until it is
  // visible and can be captured before using it.
  ASSERT_TRUE(waitUntil([&] { return Top->isVisible() && !serverShot(Top).isNull(); }));
  Edit->SetFocus();
  Edit->DropDown();
  ASSERT_TRUE(Edit->CalendarVisible());
  auto* Popup = static_cast<TPopupDateTimeCalendarFormEh*>(Edit->GetDropDownCalendar());
  QWidget* PopupTop = widgetOf(Popup);
  waitShown(PopupTop);

  // The screen around the form and its popup.
  const QImage Screen = Top->screen()->grabWindow(0).toImage();
  // The popup is a separate top-level window, so both frames are joined, with a margin of 4
  // pixels. The top-left corner of this rectangle is the origin of Shot.
  const QRect Around = Top->frameGeometry().united(PopupTop->frameGeometry()).adjusted(-4, -4, 4, 4);
  const QImage Shot = Screen.copy(Around);
  Shot.save(QDir::tempPath() + "/datetimeedit_x11.png");

  // The popup lies under the edit, aligned to its left edge, and shows its
  // day page: ink in its top half (header, day names) and bottom half (days).
  const TPoint EditBottom = Edit->ClientToScreen(TPoint{0, Edit->Height()});
  // Screen coordinates become coordinates in Shot by taking away its origin; the ink counts below
  // need them in that form.
  const QRect PopupArea = PopupTop->frameGeometry().translated(-Around.topLeft());
  // An overlap of up to two pixels with the edit's lower border is accepted.
  EXPECT_GE(PopupTop->frameGeometry().top(), EditBottom.Y - 2);
  const QColor Window = qtColor(clWindow);
  const QRect Upper(PopupArea.left(), PopupArea.top(), PopupArea.width(), PopupArea.height() / 2);
  const QRect Lower(PopupArea.left(), PopupArea.center().y(), PopupArea.width(), PopupArea.height() / 2);
  // The limit is far below the area of either half: it tells a drawn page from an empty one
  // without depending on the exact font.
  EXPECT_GT(inkPixels(Shot, Upper, Window), 200);
  EXPECT_GT(inkPixels(Shot, Lower, Window), 200);
  EXPECT_EQ(Popup->Calendar->CurrentCalendarView(),
            static_cast<TCustomCalendarViewEh*>(Popup->Calendar->DaysView()));
  // The edit shows the field through its mask.
  EXPECT_EQ(Edit->Text(), "15/06/2024 10:30:00");

  // The calendar is closed while its edit still exists; freeing the form then releases the edit it
  // owns.
  Edit->CloseUp(false);
  Form->Free();
}

// A long list of captions that all begin alike: the typed text's searches
// pass over them by their first chars, and the open list keeps only the
// captions holding the text.
TEST_F(EditorsX11Test, TheComboFiltersItsOpenListWhileTyped) {
  TXInput Input;
  // The clicks and keys below are injected through the X server, so without a working input
  // connection the test stops here.
  ASSERT_TRUE(Input.Ready());
  auto* Form = new TForm(nullptr);
  Form->SetBounds(100, 100, 360, 320);
  auto* Combo = new TDBComboBoxEh(Form);
  Combo->SetParent(Form);
  Combo->SetBounds(20, 20, 220, 21);
  Combo->Items()->BeginUpdate();
  for (int I = 0; I < 5000; ++I) Combo->Items()->Add(QStringLiteral("Reference %1 of the catalog").arg(I));
  // This caption lacks the typed digits and begins differently from the others, so the filter has
  // to drop it.
  Combo->Items()->Add(QStringLiteral("Zulu"));
  Combo->Items()->EndUpdate();
  Combo->DropDownBox()->SetAutoFilter(true);
  Combo->DropDownBox()->SetAutoFilterType(lsftContainsEh);
  Form->Show();
  waitShown(Form);
  // Eight pixels in from the right edge, at half height, the click falls on the drop-down button
  // and not on the text.
  const QPoint Button = screenPoint(Combo, TPoint{Combo->Width() - 8, Combo->Height() / 2});
  Input.Click(Button.x(), Button.y());
  ASSERT_TRUE(waitUntil([Combo] { return Combo->ListVisible(); }));
  for (TKeySym Key : {TKeySym('4'), TKeySym('9'), TKeySym('9')}) Input.Key(Key);
  // Injected keys arrive asynchronously; the list may be examined once all three have reached the
  // text.
  ASSERT_TRUE(waitUntil([Combo] { return Combo->Text() == "499"; }));
  auto* List = static_cast<TPopupListboxFormEh*>(Combo->PopupListbox());
  QWidget* ListTop = widgetOf(List);
  waitShown(ListTop);

  const QImage Screen = widgetOf(Form)->screen()->grabWindow(0).toImage();
  const QRect Around = widgetOf(Form)->frameGeometry().united(ListTop->frameGeometry()).adjusted(-4, -4, 4, 4);
  SaveForReview(Screen.copy(Around), QStringLiteral("combo_filtered_x11.png"));
  // "Reference 499", "Reference 1499", ... "Reference 4990" to "4999": 15 rows.
  EXPECT_EQ(List->ListGrid()->VisibleItems()->Count(), 15);
  EXPECT_EQ(Combo->ItemIndex(), -1) << "no caption is the typed text";
  Input.Key(SymEscape);
  EXPECT_TRUE(waitUntil([Combo] { return !Combo->ListVisible(); }));
  Form->Free();
}

TEST_F(EditorsX11Test, TheRichTextWindowWithFormattedTextAndMovedMarkers) {
  // The window is a shared global instance, so the test hides it at the end and does not free it.
  auto* W = static_cast<TRichEditWinEh*>(TRichEditWinEh::GetGlobalRef());
  W->SetEditorText(QStringLiteral("{\\rtf1 {\\b Rich} text with {\\i italic} and {\\ul underlined} words.\\par "
                                  "{\\b A second} paragraph, long enough to wrap under its hanging indent when the "
                                  "window is narrow, and set in the same font.}"));
  W->Show();
  QWidget* Top = widgetOf(W);
  ASSERT_TRUE(waitUntil([&] { return Top->isVisible() && !serverShot(Top).isNull(); }));
  // The first paragraph has 43 characters, so position 47 lies within the bold "A second", and the
  // indents set next apply to the second paragraph.
  W->Editor->SetSel(47, 0);
  W->Editor->Paragraph()->SetLeftIndent(36);
  W->Editor->Paragraph()->SetFirstIndent(-18);
  W->Editor->Paragraph()->SetRightIndent(24);
  // Setting the same position again would not move the caret. Going to 0 and back makes a real
  // selection change after the indents were set, before markers and buttons are checked.
  W->Editor->SetSel(0, 0);
  W->Editor->SetSel(47, 0);
  ASSERT_TRUE(W->BoldButton->Down()) << "the caret's bold text presses Bold";
  W->Repaint();
  // The server must have handled the repaint before the screen is grabbed, or the picture could
  // show an older state.
  ASSERT_TRUE(waitHandled());

  const QRect Around = Top->frameGeometry().adjusted(-4, -4, 4, 4);
  const QImage Shot = Top->screen()->grabWindow(0).toImage().copy(Around);
  Shot.save(QDir::tempPath() + "/richeditwin_x11.png");

  // The markers sit where the second paragraph's indents put them, and
  // the ruler, the tool bar and the text each show ink.
  EXPECT_EQ(W->FirstInd->Left(), Trunc(18 * 4.0 / 3) + 2);
  EXPECT_EQ(W->LeftInd->Left(), Trunc(36 * 4.0 / 3) + 2);
  // The right marker is measured from the ruler's far end: 30 * 4 / 3 = 40, plus 6, puts it 46
  // pixels before the end. The 30 is 6 more than the indent of 24.
  EXPECT_EQ(W->RightInd->Left(), W->Ruler->ClientWidth() - Trunc(30 * 4.0 / 3) - 6);
  // Gives a control's rectangle in the picture's coordinates, by way of the screen.
  const auto area = [&](TControl* C) {
    const TPoint P = C->ClientToScreen(TPoint{0, 0});
    return QRect(P.X - Around.left(), P.Y - Around.top(), C->Width(), C->Height());
  };
  // Each area is counted against its own background colour; with the wrong one nearly the whole
  // area would count as ink.
  EXPECT_GT(inkPixels(Shot, area(W->Ruler), qtColor(clBtnFace)), 100);
  EXPECT_GT(inkPixels(Shot, area(W->StandardToolBar), qtColor(clBtnFace)), 300);
  EXPECT_GT(inkPixels(Shot, area(W->Editor), qtColor(clWindow)), 500);
  W->Hide();
}

}  // namespace
