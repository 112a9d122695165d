/*
 * Checks message dialogs at two levels. The first group queues a scripted answer, calls a dialog
 * function and inspects the captured request: caption, text, button set and default. The second
 * group switches the script off and runs real QMessageBox windows, where a timer inspects the open
 * box and sends it a key while the asking call blocks. Both levels depend on process-wide state,
 * namely Application's title, the modal responder and the dialog box function, so the real-box
 * tests save what was installed and put it back.
 */
#include "platform/ui/windowing/dialogs.h"

#include "platform/ui/windowing/application.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/platform/ui/pixelhelpers.h"
#include "tests/support/testing.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Application (whose Title custom boxes take) exists.
class TitledTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InitializeForms(); }
  // Set again before each test, because message boxes of type mtCustom and ShowMessage are
  // expected to carry this title as their caption.
  void SetUp() override { Application->SetTitle(QStringLiteral("Bibliona")); }
};

class DialogsTest : public TitledTest {
protected:
  // Answers the next box with Answer and keeps its request.
  TModalRequest Asked;
  test::ModalScript Script;
  // Call this before the dialog function: that function returns only when the request has been
  // answered.
  void AnswerWith(TModalResult Answer) {
    // Answer is captured by value because the step runs later, when this call and its parameter
    // are gone.
    Script.Then([this, Answer](TModalRequest& Request) {
      // Copied before Result is written, so Asked shows the request as the dialog function built
      // it, without the scripted answer.
      Asked = Request;
      Request.Result = Answer;
    });
  }
};

// Gives a button set the integer form that a request carries in Buttons, so that the two can be
// compared.
Integer bitsOf(TMsgDlgButtons Buttons) { return Integer(Buttons.Bits()); }

// ---------------------------------------------------------------------------
// requests

TEST_F(DialogsTest, EveryKindAsksWithItsCaptionButtonsAndDefault) {
  struct Case {
    const char* Name;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    const char* Caption;
    // Expected when the call names no default: the first offered button in button order, such as
    // Yes for {mbYes, mbNo, mbAll}.
    TModalResult Default;
  } Cases[] = {
      {"warning", mtWarning, {mbYes, mbNo}, "Warning", mrYes},
      {"error", mtError, {mbOK}, "Error", mrOk},
      {"information", mtInformation, {mbOK}, "Information", mrOk},
      {"confirmation", mtConfirmation, mbOKCancel, "Confirmation", mrOk},
      {"custom takes the title", mtCustom, {mbYes, mbNo, mbAll}, "Bibliona", mrYes},
      {"first in button order, not in set order", mtWarning, {mbCancel, mbIgnore, mbRetry}, "Warning", mrCancel},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // No is answered even for boxes that offer just OK, which shows that the scripted answer comes
    // back unchanged and is not matched against Buttons.
    AnswerWith(mrNo);
    EXPECT_EQ(MessageDlg(QStringLiteral("Are you sure you want to delete?"), C.Type, C.Buttons, 0), mrNo);
    EXPECT_EQ(Asked.Kind, QStringLiteral("dialog"));
    EXPECT_EQ(Asked.ClassName, QStringLiteral("TMessageForm"));
    // A message dialog is described by the request's fields alone; there is no form object behind
    // it.
    EXPECT_EQ(Asked.Form, nullptr);
    EXPECT_EQ(Asked.Caption, QString::fromLatin1(C.Caption));
    EXPECT_EQ(Asked.Text, QStringLiteral("Are you sure you want to delete?"));
    EXPECT_EQ(Asked.Buttons, bitsOf(C.Buttons));
    EXPECT_EQ(Asked.Default, C.Default);
  }
}

TEST_F(DialogsTest, TheGivenDefaultButtonCountsOnlyWhenOffered) {
  // Cancel differs from the default No, so the returned value cannot be mistaken for the default.
  AnswerWith(mrCancel);
  EXPECT_EQ(MessageDlg(QStringLiteral("Move all references to wastebasket?"), mtWarning, mbYesNoCancel, 0, mbNo),
            mrCancel);
  EXPECT_EQ(Asked.Default, mrNo);
  EXPECT_EQ(Asked.Buttons, bitsOf({mbYes, mbNo, mbCancel}));

  AnswerWith(mrOk);
  MessageDlg(QStringLiteral("Delete record?"), mtConfirmation, mbOKCancel, 0, mbNo);
  EXPECT_EQ(Asked.Default, mrOk) << "No is not offered: the first button";
}

// Covers what is asked, not where the box lands; the real-box test of ShowMessagePos checks the
// position.
TEST_F(DialogsTest, PositionedBoxesAskAsTheOthers) {
  AnswerWith(mrYes);
  EXPECT_EQ(MessageDlgPos(QStringLiteral("Limit exceeded"), mtError, {mbYes, mbNo}, 0, -1, -1, mbNo), mrYes);
  EXPECT_EQ(Asked.Caption, QStringLiteral("Error"));
  EXPECT_EQ(Asked.Default, mrNo);

  AnswerWith(mrOk);
  MessageDlgPos(QStringLiteral("Limit exceeded"), mtInformation, {mbOK}, 0, 10, 20);
  EXPECT_EQ(Asked.Caption, QStringLiteral("Information"));
  EXPECT_EQ(Asked.Default, mrOk);
}

TEST_F(DialogsTest, ShowMessageAsksWithTheTitleAndOneOKButton) {
  for (bool Positioned : {false, true}) {
    SCOPED_TRACE(Positioned);
    AnswerWith(mrOk);
    if (Positioned) ShowMessagePos(QStringLiteral("Doi не задан!"), 5, 5);
    else ShowMessage(QStringLiteral("Doi не задан!"));
    EXPECT_EQ(Asked.Kind, QStringLiteral("dialog"));
    EXPECT_EQ(Asked.ClassName, QStringLiteral("TMessageForm"));
    EXPECT_EQ(Asked.Caption, QStringLiteral("Bibliona"));
    EXPECT_EQ(Asked.Text, QStringLiteral("Doi не задан!"));
    EXPECT_EQ(Asked.Buttons, bitsOf({mbOK}));
    EXPECT_EQ(Asked.Default, mrOk);
  }
  // The script's log has one entry per box, made of the kind and the quoted text. Two entries mean
  // that neither call asked twice.
  EXPECT_EQ(Script.Log(), QStringList({QStringLiteral("dialog 'Doi не задан!'"),
                                       QStringLiteral("dialog 'Doi не задан!'")}));
}

TEST_F(DialogsTest, ApplicationMessageBoxMapsItsFlags) {
  struct Case {
    const char* Name;
    Integer Flags;
    TMsgDlgButtons Buttons;
    // Filled from the ID constants although the type is a modal result: both use the same numbers,
    // so one request format serves MessageBox and MessageDlg. MB_DEFBUTTON flags count positions
    // among the offered buttons. With MB_YESNOCANCEL the third is Cancel; MB_YESNO has no third
    // button, so the default falls back to the first, Yes.
    TModalResult Default;
  } Cases[] = {
      {"ok", MB_OK, {mbOK}, IDOK},
      {"ok cancel, error icon", MB_OKCANCEL | MB_ICONERROR, mbOKCancel, IDOK},
      {"ok cancel, second default", MB_OKCANCEL | MB_DEFBUTTON2, mbOKCancel, IDCANCEL},
      {"yes no", MB_YESNO | MB_ICONQUESTION, {mbYes, mbNo}, IDYES},
      {"yes no cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, mbYesNoCancel, IDCANCEL},
      {"yes no, third default is not there", MB_YESNO | MB_DEFBUTTON3, {mbYes, mbNo}, IDYES},
      {"abort retry ignore, second default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, mbAbortRetryIgnore, IDRETRY},
      {"retry cancel", MB_RETRYCANCEL | MB_ICONWARNING, {mbRetry, mbCancel}, IDRETRY},
      {"unknown button code: ok", 0xE | MB_ICONINFORMATION, {mbOK}, IDOK},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    AnswerWith(IDCANCEL);
    // Several cases add an icon flag, which must leave the button set and the default alone. The
    // icon itself is checked on a real box further down.
    EXPECT_EQ(MessageBox(QStringLiteral("database is locked"), QStringLiteral("Database communication error"), C.Flags),
              IDCANCEL);
    EXPECT_EQ(Asked.Kind, QStringLiteral("dialog"));
    EXPECT_EQ(Asked.ClassName, QStringLiteral("TMessageForm"));
    EXPECT_EQ(Asked.Caption, QStringLiteral("Database communication error"));
    EXPECT_EQ(Asked.Text, QStringLiteral("database is locked"));
    EXPECT_EQ(Asked.Buttons, bitsOf(C.Buttons));
    EXPECT_EQ(Asked.Default, C.Default);
  }
  AnswerWith(IDNO);
  EXPECT_EQ(Application->MessageBox(QStringLiteral("Delete a file?"), QStringLiteral("Bibliona"), MB_YESNO), IDNO);
  EXPECT_EQ(Asked.Caption, QStringLiteral("Bibliona"));
}

// ---------------------------------------------------------------------------
// rules

TEST(DialogRules, EscapeAnswersCancelElseNoElseOK) {
  struct Case {
    const char* Name;
    TMsgDlgButtons Buttons;
    TModalResult Expected;
  } Cases[] = {
      {"yes no", {mbYes, mbNo}, mrNo},
      {"yes no cancel", mbYesNoCancel, mrCancel},
      {"ok", {mbOK}, mrOk},
      {"ok cancel", mbOKCancel, mrCancel},
      {"no ok", {mbNo, mbOK}, mrNo},
      {"yes no all", {mbYes, mbNo, mbAll}, mrNo},
      {"none of them: closing cancels", mbAbortRetryIgnore, mrCancel},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(MsgDlgEscapeResult(C.Buttons), C.Expected);
  }
}

TEST(DialogRules, ButtonsHaveTheirTextsAndResults) {
  struct Case {
    TMsgDlgBtn Button;
    // The ampersand marks the shortcut letter and is part of the caption, so the real-box tests
    // compare with "&Yes" rather than "Yes". OK and Cancel have no such mark.
    const char* Caption;
    TModalResult Result;
  } Cases[] = {
      {mbYes, "&Yes", mrYes},           {mbNo, "&No", mrNo},
      {mbOK, "OK", mrOk},               {mbCancel, "Cancel", mrCancel},
      {mbAbort, "&Abort", mrAbort},     {mbRetry, "&Retry", mrRetry},
      {mbIgnore, "&Ignore", mrIgnore},  {mbAll, "&All", mrAll},
      {mbNoToAll, "N&o to All", mrNoToAll}, {mbYesToAll, "Yes to &All", mrYesToAll},
      {mbHelp, "&Help", mrHelp},        {mbClose, "&Close", mrClose},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    EXPECT_EQ(MsgDlgButtonCaption(C.Button), QString::fromLatin1(C.Caption));
    EXPECT_EQ(MsgDlgButtonResult(C.Button), C.Result);
  }
}

// ---------------------------------------------------------------------------
// the real box

// Runs Ask while the next QMessageBox to open is looked at by Check and then
// gets Key.
TModalResult pressOnBox(int Key, const std::function<void(QMessageBox*)>& Check,
                        const std::function<TModalResult()>& Ask) {
  // Ask blocks inside the box's own event loop, so the box can be reached only from something that
  // loop runs. A timer does that without a second thread. It is local, which ends the polling when
  // Ask returns, and the captured references stay valid for as long as it can fire.
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The first ticks may come before the box is up. Returning with the timer still running tries
    // again on the next turn of the loop.
    if (!Box || !Box->isVisible()) return;
    // Stopped before Check, because a check may process events, as expectCopiedWhole does, and the
    // timer would then enter this handler a second time.
    Poll.stop();
    Check(Box);
    // Keys typed by a user arrive at the focused widget, usually a button. The box itself is the
    // fallback when nothing in it has the focus.
    QWidget* Target = Box->focusWidget() ? Box->focusWidget() : Box;
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
    // Delivered at once, so the event can live on the stack.
    QApplication::sendEvent(Target, &Press);
  });
  // Must be started before Ask, which does not return until the box closes. An interval of 0 fires
  // whenever the event loop has nothing else to do.
  Poll.start(0);
  return Ask();
}

QStringList buttonTexts(QMessageBox* Box) {
  QStringList Result;
  for (QAbstractButton* B : Box->buttons()) Result.append(B->text());
  // Sorting frees the expected lists from the order in which Qt returns the buttons. The ampersand
  // sorts before letters, which is why "&No" and "&Yes" come before "Cancel".
  Result.sort();
  return Result;
}

// An empty result stands for a box without a default button.
String defaultText(QMessageBox* Box) { return Box->defaultButton() ? Box->defaultButton()->text() : String(); }

// The real box behind the seam, with no responder.
class RealMessageBoxTest : public TitledTest {
protected:
  void SetUp() override {
    TitledTest::SetUp();
    // An empty responder leaves requests unanswered by script, so they go on to the dialog box
    // function set next. Both setters return the previous value, which TearDown needs.
    FPreviousResponder = SetModalResponder({});
    FPreviousBox = SetDialogBox(RunMessageBox);
  }
  // Runs after a failed test too, so later tests do not meet a blocking box in place of the
  // functions they expect.
  void TearDown() override {
    SetDialogBox(FPreviousBox);
    SetModalResponder(FPreviousResponder);
  }

private:
  TModalResponder FPreviousResponder;
  TDialogBox FPreviousBox;
};

TEST_F(RealMessageBoxTest, YesNoEscapeAnswersNo) {
  const TModalResult Result = pressOnBox(
      Qt::Key_Escape,
      [](QMessageBox* Box) {
        EXPECT_EQ(Box->windowTitle(), QStringLiteral("Warning"));
        EXPECT_EQ(Box->text(), QStringLiteral("Are you sure you want to delete?"));
        EXPECT_EQ(Box->icon(), QMessageBox::Warning);
        EXPECT_EQ(buttonTexts(Box), QStringList({QStringLiteral("&No"), QStringLiteral("&Yes")}));
        EXPECT_EQ(defaultText(Box), QStringLiteral("&Yes"));
      },
      [] { return MessageDlg(QStringLiteral("Are you sure you want to delete?"), mtWarning, {mbYes, mbNo}, 0); });
  // Yes is the default here, so No shows that Escape follows the escape rule and not the default
  // button.
  EXPECT_EQ(Result, mrNo);
}

TEST_F(RealMessageBoxTest, EnterChoosesTheGivenDefault) {
  const TModalResult Result = pressOnBox(
      Qt::Key_Return,
      [](QMessageBox* Box) {
        EXPECT_EQ(buttonTexts(Box),
                  QStringList({QStringLiteral("&No"), QStringLiteral("&Yes"), QStringLiteral("Cancel")}));
        EXPECT_EQ(defaultText(Box), QStringLiteral("&No"));
      },
      [] {
        return MessageDlg(QStringLiteral("Move all references to wastebasket?"), mtWarning, mbYesNoCancel, 0, mbNo);
      });
  // No is neither the first button nor the one Escape would give for this set, which is Cancel.
  // The result can therefore be put down to the default passed in.
  EXPECT_EQ(Result, mrNo);
}

TEST_F(RealMessageBoxTest, OKOnlyEscapeAnswersOKAndShowMessageHasNoIcon) {
  const TModalResult Result = pressOnBox(
      Qt::Key_Escape,
      [](QMessageBox* Box) {
        EXPECT_EQ(Box->windowTitle(), QStringLiteral("Bibliona"));
        EXPECT_EQ(Box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(buttonTexts(Box), QStringList({QStringLiteral("OK")}));
        // The coordinates given to ShowMessagePos are those of the box's top left corner on the
        // screen.
        EXPECT_EQ(Box->pos(), QPoint(30, 40));
      },
      [] {
        ShowMessagePos(QStringLiteral("Doi не задан!"), 30, 40);
        // Reached once the box has closed. The value is the lambda's own, so the check of Result
        // shows that Escape closed the box; the MessageDlg call below tests the answer itself.
        return mrOk;
      });
  EXPECT_EQ(Result, mrOk);
  EXPECT_EQ(pressOnBox(
                Qt::Key_Escape, [](QMessageBox*) {},
                [] { return MessageDlg(QStringLiteral("Data error"), mtWarning, {mbOK}, 0); }),
            mrOk);
}

TEST_F(RealMessageBoxTest, MessageBoxFlagsPickTheIconAndTheDefault) {
  const Integer Result = pressOnBox(
      Qt::Key_Return,
      [](QMessageBox* Box) {
        EXPECT_EQ(Box->windowTitle(), QStringLiteral("Database communication error"));
        EXPECT_EQ(Box->icon(), QMessageBox::Critical);
        // MB_DEFBUTTON2 picks the second of OK and Cancel. Return then presses it, giving IDCANCEL
        // without Escape being involved.
        EXPECT_EQ(defaultText(Box), QStringLiteral("Cancel"));
      },
      [] {
        return MessageBox(QStringLiteral("database is locked"), QStringLiteral("Database communication error"),
                          MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2);
      });
  EXPECT_EQ(Result, IDCANCEL);
}

TEST_F(RealMessageBoxTest, OtherRequestsShowWithoutTheLookOfAMessageBox) {
  TModalRequest Request;
  // The request is built by hand with a kind other than "dialog" and with Buttons left unset. The
  // box must still offer a way to close, hence the single OK expected below, and it takes the
  // critical icon without a message type being given.
  Request.Kind = QStringLiteral("error");
  Request.Caption = QStringLiteral("Bibliona");
  Request.Text = QStringLiteral("Disk full.");
  Request.Default = mrOk;
  const TModalResult Result = pressOnBox(
      Qt::Key_Escape,
      [](QMessageBox* Box) {
        EXPECT_EQ(Box->icon(), QMessageBox::Critical);
        EXPECT_EQ(buttonTexts(Box), QStringList({QStringLiteral("OK")}));
      },
      [&] { return ExecuteModal(Request); });
  EXPECT_EQ(Result, mrOk);
}

// The address a look-up makes of a long citation: the literature search's
// with the citation percent-encoded, over 1,100 characters without a blank.
String lookUpAddress() {
  // Cyrillic makes the address long: a letter is two bytes in UTF-8 and each byte becomes three
  // characters, so В turns into %D0%92, six in all. Blanks become %20, which leaves no space to
  // break a line at.
  const String Citation = QStringLiteral(
      "Волков Д.О., Комаров П.Т., Алексеев Н.Т., Андреева Я.Е., Тарасов В.Т. Дапаглифлозин у больных хронической "
      "сердечной недостаточностью с сохранённой фракцией выброса: результаты наблюдения. Кардиология. "
      "2023;63(4):12-21.");
  return QStringLiteral("https://pubmed.ncbi.nlm.nih.gov/?term=") + QString::fromLatin1(QUrl::toPercentEncoding(Citation));
}

// Every line of Box's text inside the text's place, and that place inside
// the box on the screen: the label needs no more width than it has for its
// longest piece that cannot break, nor more height than it has for all its
// lines.
void expectWholeText(QMessageBox* Box, const QString& ReviewName) {
  // This is the object name Qt gives the text label inside a message box. If it is not found, the
  // assertion leaves this helper alone; pressOnBox goes on to send its key, so the box still
  // closes.
  auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(Label, nullptr);
  EXPECT_TRUE(Box->contentsRect().contains(Label->geometry())) << "the text's place leaves the box";
  EXPECT_LE(Label->minimumSizeHint().width(), Label->width()) << "a piece of the text is wider than its place";
  EXPECT_LE(Label->heightForWidth(Label->width()), Label->height()) << "lines of the text fall below its place";
  EXPECT_TRUE(Box->screen()->availableGeometry().contains(Box->frameGeometry())) << "the box leaves the screen";
  // The expectations above do not stop the function, so the picture is saved for a failing layout
  // as well.
  SaveForReview(Box->grab().toImage(), ReviewName);
}

// What is copied from Box's text is the text as asked.
void expectCopiedWhole(QMessageBox* Box, const QString& Text) {
  auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(Label, nullptr);
  // Without this, a copy that does nothing could pass on text the clipboard already held.
  QGuiApplication::clipboard()->clear();
  // The length is taken from the label's own text, which need not be as long as the text asked
  // for; the comparison at the end is with the latter.
  Label->setSelection(0, int(Label->text().size()));
  QKeyEvent Copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(Label, &Copy);
  // Lets work that the copy left in the event queue finish before the clipboard is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Text);
}

// No text of a box is cut: an address far wider than the screen breaks
// across lines, alone or within a sentence, as a warning or a plain box.
TEST_F(RealMessageBoxTest, ALongUnbrokenTextBreaksAcrossLinesInsideTheBox) {
  const String Address = lookUpAddress();
  // Guards the premise of the test: a shorter address might fit without being broken.
  ASSERT_GT(Address.length(), 1100);
  const struct {
    const char* Name;
    String Text;
    TMsgDlgType Type;
  } Cases[] = {
      {"failure", QStringLiteral("Cannot open %1: no program is set to open it.").arg(Address), mtWarning},
      {"alone", Address, mtCustom},
      {"second-line", QStringLiteral("The address:\n") + Address, mtInformation},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    pressOnBox(
        Qt::Key_Return,
        [&](QMessageBox* Box) {
          // The case name goes into the file name, as in messagebox-address-alone.png, so the
          // pictures do not overwrite one another.
          expectWholeText(Box, QStringLiteral("messagebox-address-%1.png").arg(QLatin1String(C.Name)));
          expectCopiedWhole(Box, C.Text);
        },
        [&] { return MessageDlg(C.Text, C.Type, {mbOK}, 0); });
  }
}

// Counts the windows that show while it lives: Qt's widgets and windows.
class TShownWindows : public QObject {
public:
  // A filter on the application object sees events on their way to other objects, so windows need
  // not be known beforehand.
  TShownWindows() { qApp->installEventFilter(this); }
  ~TShownWindows() override { qApp->removeEventFilter(this); }
  // A top-level widget can count twice, once as the widget and once as the QWindow beneath it.
  // Compare with zero rather than with a number of boxes.
  int Count = 0;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show && isWindow(Watched)) ++Count;
    // False passes the event on; the filter observes without changing what is shown.
    return false;
  }

private:
  static bool isWindow(QObject* Object) {
    if (Object->isWindowType()) return true;
    // Child widgets receive Show events too, so being a widget is not enough: it must be a
    // top-level one.
    return Object->isWidgetType() && static_cast<QWidget*>(Object)->isWindow();
  }
};

// The picture of the box MessageDlg shows for Text, Type and Buttons once it
// is shown and active; Esc then closes it.
QImage boxPicture(const String& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  QImage Picture;
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Stricter than pressOnBox: an inactive window may be drawn differently, for instance in its
    // focus and default marks, and two pictures of the same box would then differ.
    if (!Box || !Box->isVisible() || !Box->isActiveWindow()) return;
    Poll.stop();
    // Taken before Escape is sent, while the box is still on the screen.
    Picture = Box->grab().toImage();
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Box->focusWidget() ? Box->focusWidget() : Box, &Press);
  });
  Poll.start(0);
  // Blocks until the timer's handler has taken the picture and closed the box, so Picture is
  // filled by the time it returns.
  MessageDlg(Text, Type, Buttons, 0);
  return Picture;
}

// Readying a box changes nothing of any box's picture, and shows nothing.
TEST_F(RealMessageBoxTest, BoxesReadiedShowTheSamePicturesAsBefore) {
  const struct {
    const char* Name;
    String Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
  } Cases[] = {
      {"question", QStringLiteral("Are you sure you want to delete?"), mtWarning, {mbYes, mbNo}},
      {"error", QStringLiteral("database is locked"), mtError, {mbOK}},
      {"information", QStringLiteral("Copied to the sample: 1 reference; it holds 12."), mtInformation, {mbOK}},
      {"confirmation", QStringLiteral("Move all references to wastebasket?"), mtConfirmation, mbYesNoCancel},
      {"custom, no icon", QStringLiteral("Doi не задан!"), mtCustom, {mbOK}},
  };
  std::vector<QImage> Before;
  // These pictures must be taken before PrepareMessageBoxes runs, since they are what the later
  // ones are measured against.
  for (const auto& C : Cases) Before.push_back(boxPicture(C.Text, C.Type, C.Buttons));
  {
    // Lives in its own block so that counting ends before the next boxes open, which do show
    // windows.
    TShownWindows Shown;
    PrepareMessageBoxes();
    EXPECT_EQ(Shown.Count, 0) << "the readying showed a window";
  }
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    // Two null images compare equal, so without this a picture that was never taken could pass as
    // unchanged.
    ASSERT_FALSE(Before[I].isNull());
    const QImage After = boxPicture(Cases[I].Text, Cases[I].Type, Cases[I].Buttons);
    EXPECT_EQ(After.size(), Before[I].size());
    EXPECT_TRUE(After == Before[I]) << "the box's picture changed";
  }
}

TEST(InstalledMessageBox, OffscreenWithoutAResponderAnswersTheDefaultAtOnce) {
  InitializeForms();
  const TModalResponder PreviousResponder = SetModalResponder({});
  // Emptied so that whatever handles the requests below was put there by InstallMessageBox.
  const TDialogBox PreviousBox = SetDialogBox({});
  InstallMessageBox();
  // There is no timer to press a key here, so the call must come back by itself. No is the default
  // in both requests while Yes is the first button, which tells the two apart.
  EXPECT_EQ(MessageDlg(QStringLiteral("Move all references to wastebasket?"), mtWarning, mbYesNoCancel, 0, mbNo),
            mrNo);
  EXPECT_EQ(MessageBox(QStringLiteral("x"), QStringLiteral("y"), MB_YESNO | MB_DEFBUTTON2), IDNO);
  SetDialogBox(PreviousBox);
  SetModalResponder(PreviousResponder);
}

}  // namespace
