// The start of the program as a user gets it, on the X server the test runs
// under: the built executable started from a copy of its folder (sample
// catalog beside it, a home and a runtime folder of its own) without a
// settings file, with a settings file of junk, and as a second copy.
//
// Each start says one thing, in one message box, and the test reads what the
// user reads there: the box's text is taken from the box as a user takes it,
// selected by a drag of the mouse across it into the X primary selection.
// Files are checked by their bytes.
#include "tests/app/x11/shippedx11fixture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDate>

#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

// A message box as the server shows it: the caption on top (the program's
// own without a window manager, the manager's outside the window with one),
// the icon at the left, the text right of it from the icon's top down, the
// buttons at the bottom.
constexpr int TextLeft = 52;       // past the icon
constexpr int ButtonRowHeight = 45;  // from the bottom: the buttons, never pressed
constexpr int InkGray = 100;

class ShippedStartX11Test : public ShippedX11Fixture {
protected:
  // The first window besides Known that shows while Copy runs.
  std::optional<TShownWindow> waitForWindow(QProcess* Copy, const std::set<xcb_window_t>& Known) {
    std::optional<TShownWindow> Found;
    WaitUntil([&] {
      const std::vector<TShownWindow> New = windowsBesides(Known);
      if (!New.empty()) Found = New.front();
      return Found || !running(Copy);
    });
    return Found;
  }

  // ---- what a box says

  static QString selection() {
    QCoreApplication::processEvents();
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
  }
  // The primary selection once it differs from Before: the program takes it
  // when the drag that selected ends.
  static QString selectionAfter(const QString& Before, int Seconds) {
    QString Now;
    WaitUntil([&] { return !(Now = selection()).isEmpty() && Now != Before; }, Seconds);
    return Now == Before ? QString() : Now;
  }
  // Every start message is a warning: its icon's yellow shows the box is
  // painted.  The icon's top row, or -1 before it is.
  static int warningIconTop(const QImage& Shot) {
    int Yellow = 0, Top = -1;
    for (int Y = 0; Y < Shot.height(); ++Y)
      for (int X = 0; X < std::min(Shot.width(), TextLeft); ++X) {
        const QColor C(Shot.pixel(X, Y));
        if (C.red() > 200 && C.green() > 160 && C.blue() < 100) {
          ++Yellow;
          if (Top < 0) Top = Y;
        }
      }
    return Yellow >= 50 ? Top : -1;
  }
  // Where the box's text begins and ends in Shot: the first dark pixel of
  // its first line right of the icon, and the rightmost of its last, from
  // the icon's top down to the buttons (a press there would answer the box).
  static std::pair<QPoint, QPoint> textSpan(const QImage& Shot) {
    QPoint First(-1, -1), Last(-1, -1);
    for (int Y = std::max(0, warningIconTop(Shot) - 4); Y < Shot.height() - ButtonRowHeight; ++Y)
      for (int X = TextLeft; X < Shot.width() - 8; ++X) {
        if (qGray(Shot.pixel(X, Y)) >= InkGray) continue;
        if (First.y() < 0) First = QPoint(X, Y + 5);  // into the first line's glyphs
        if (Y <= First.y() + 4) First.setX(std::min(First.x(), X));
        Last = QPoint(std::max(Last.x(), X), Y);
      }
    return {First, Last};
  }
  // Box's text as a user copies it: a drag from before its first letter to
  // past its last selects it all, and the selection holds it.
  QStringList boxText(const TShownWindow& Box, const QString& Tag) {
    // Mapped before it is painted, the box shows what lies below it first.
    QImage Shot;
    WaitUntil([&] { return warningIconTop(Shot = GrabPainted(Box.Id, 10)) >= 0; }, 10);
    SaveForReview(Shot, QStringLiteral("shippedstart-") + Tag + QStringLiteral(".png"));
    // Not a structured binding: the drag's lambda takes them, which clang 14
    // refuses for one.
    const std::pair<QPoint, QPoint> Ends = textSpan(Shot);
    const QPoint First = Ends.first, Last = Ends.second;
    if (First.y() < 0) return {};
    // Under a manager the press that activates the box starts no selection:
    // a click on the icon, far from the text, activates it, and a drag that
    // came before the box had the pointer (or while the manager still placed
    // it) is made again where the box is now.  The drag waits for the focus
    // the click brings: a busy manager may still hold the click when the
    // drag comes, and the box then takes the drag for the click's, which
    // selects nothing.  A box that has the focus already is not clicked.
    // A selection that comes after a try gave up still counts; a second try
    // is the fixture's, counted.
    const QString Before = selection();
    QString Text;
    const auto selectByDrag = [&] {
      const QRect Area = areaNow(Box);
      const QPoint From = Area.topLeft() + First, To = Area.topLeft() + Last + QPoint(4, 4);
      const QPoint Icon = Area.topLeft() + QPoint(TextLeft / 2, warningIconTop(Shot) + 12);
      if (!UnderWindowManager() || X.Focus() != Box.Id) {
        Input.Click(Icon.x(), Icon.y());
        WaitUntil([&] { return !UnderWindowManager() || X.Focus() == Box.Id; }, HandOverSeconds);
      }
      Input.MoveTo(From.x(), From.y());
      Input.Press(XLeft);
      for (int Step = 1; Step <= 4; ++Step)
        Input.MoveTo(From.x() + (To.x() - From.x()) * Step / 4, From.y() + (To.y() - From.y()) * Step / 4);
      // Released once the box shows the selection the press and the moves
      // made: a release made before a busy program has read its press can
      // be lost to it, and the next click with it.
      const QRect Span(First, Last + QPoint(4, 4));
      WaitUntil(
          [&] {
            const QImage Now = GrabPainted(Box.Id, 1);
            return !Now.isNull() && Now.copy(Span) != Shot.copy(Span);
          },
          HandOverSeconds);
      Input.Release(XLeft);
      Text = selectionAfter(Before, HandOverSeconds);
    };
    tries("selection drag", selectByDrag, [&] { return !Text.isEmpty(); }, HandOverSeconds);
    QStringList Lines = Text.split(u'\n');
    for (QString& Line : Lines) Line = Line.trimmed();
    return Lines;
  }
  // The one message of a start: a box, whose text is read and which is
  // answered by Escape; no other window shows with it.
  QStringList oneMessage(QProcess* Copy, const QString& Tag) {
    const std::optional<TShownWindow> Box = waitForWindow(Copy, {});
    if (!Box) {
      ADD_FAILURE() << "no message";
      return {};
    }
    EXPECT_FALSE(isMainWindow(*Box)) << "the main window came first";
    const QStringList Text = boxText(*Box, Tag);
    escape(*Box);
    EXPECT_TRUE(waitGone(Box->Id));
    return Text;
  }
  // The main window after the message, with no second message before it.
  std::optional<TShownWindow> mainWindowAlone(QProcess* Copy) {
    std::optional<TShownWindow> Found;
    WaitUntil([&] {
      for (const TShownWindow& W : windowsBesides({})) {
        if (isMainWindow(W)) {
          Found = W;
          return true;
        }
        ADD_FAILURE() << "a second message: \"" << W.Name.toStdString() << "\"";
        escape(W);
      }
      return !running(Copy);
    });
    return Found;
  }
  // Closes the main window as the window manager's close does; a backup
  // offer, when one comes, is declined; the program ends with 0.
  void closeMain(QProcess* Copy, const TShownWindow& Window, bool Offer) {
    const std::set<xcb_window_t> Before = shownNow();
    X.RequestClose(Window.Id);
    if (Offer) {
      const std::optional<TShownWindow> Save = waitForWindow(Copy, Before);
      ASSERT_TRUE(Save) << "no backup offer";
      EXPECT_EQ(Save->Name, QStringLiteral("Save database"));
      closeByCaption(*Save);
      EXPECT_TRUE(waitGone(Save->Id)) << "the offer stayed";
    }
    expectEnd(Copy, 0);
  }
};

// Without a settings file: one warning naming the file it looked for, then
// the catalog on the built-in settings; no backup has been made, so the close
// offers one, and then writes the settings in force.
TEST_F(ShippedStartX11Test, WithoutASettingsFileOneWarningAndTheBuiltInSettings) {
  start();
  const QStringList Text = oneMessage(Program, QStringLiteral("no-settings"));
  EXPECT_EQ(Text, QStringList({QStringLiteral("No configuration file: ") + path("bibliona.ini"),
                               QStringLiteral("The program runs on its built-in settings.")}));
  const std::optional<TShownWindow> MainWindow = mainWindowAlone(Program);
  ASSERT_TRUE(MainWindow) << "stderr: " << errors(1).toStdString();
  closeMain(Program, *MainWindow, /*Offer=*/true);
  EXPECT_TRUE(contents("bibliona.ini").contains("DataBase=bibliona.sqlite"));
  EXPECT_EQ(errors(1), QString());
}

// Junk with a section among it (what a damaged or foreign file looks like):
// one warning that names the file and what was ignored and says it is left
// as it is; and so it is after the close.
TEST_F(ShippedStartX11Test, ASettingsFileOfJunkIsNamedOnceAndLeftAsItIs) {
  QByteArray Junk;
  std::uint32_t State = 2027;
  for (int I = 0; I < 600; ++I) {
    State = State * 1103515245u + 12345u;
    Junk += char(State >> 24);
  }
  Junk = Junk.left(300) + "\n[System]\nIsLastCatalog=1\n" + Junk.mid(300);
  writeFile("bibliona.ini", Junk);
  start();
  const QStringList Text = oneMessage(Program, QStringLiteral("junk-settings"));
  ASSERT_FALSE(Text.isEmpty());
  EXPECT_EQ(Text.front(), QStringLiteral("Settings file %1:").arg(path("bibliona.ini")));
  EXPECT_TRUE(Text.join(u'\n').contains(QStringLiteral("it is ignored"))) << Text.join(u'\n').toStdString();
  EXPECT_EQ(Text.back(), QStringLiteral("The file is left as it is."));
  for (const QString& Line : Text.mid(1)) EXPECT_TRUE(Line.endsWith(u'.')) << "a sentence runs on: " << Line.toStdString();
  EXPECT_LE(Text.size(), 9) << "a few lines named, the rest counted";
  const std::optional<TShownWindow> MainWindow = mainWindowAlone(Program);
  ASSERT_TRUE(MainWindow) << "stderr: " << errors(1).toStdString();
  closeMain(Program, *MainWindow, /*Offer=*/true);
  EXPECT_EQ(contents("bibliona.ini"), Junk);
}

// A second copy says the program runs already, in one box, and stops; the
// first goes on and closes as usual.
TEST_F(ShippedStartX11Test, ASecondCopySaysTheProgramIsRunningAndStops) {
  writeFile("bibliona.ini", QStringLiteral("[System]\nIsLastCatalog=0\nDataBase=bibliona.sqlite\n[Save]\n"
                                           "Interval=365\nLastSaveDate=%1\n")
                                .arg(QDate::currentDate().toString(Qt::ISODate))
                                .toUtf8());
  const QByteArray Settings = contents("bibliona.ini");
  QProcess* First = start();
  const std::optional<TShownWindow> MainWindow = mainWindowAlone(First);
  ASSERT_TRUE(MainWindow) << "stderr: " << errors(1).toStdString();
  QProcess* Second = start();
  const std::set<xcb_window_t> Before = shownNow();
  const std::optional<TShownWindow> Box = waitForWindow(Second, Before);
  ASSERT_TRUE(Box) << "no message";
  EXPECT_EQ(boxText(*Box, QStringLiteral("second-copy")), QStringList{QStringLiteral("The program is already running.")});
  escape(*Box);
  expectEnd(Second, 1);
  EXPECT_TRUE(running(First));
  EXPECT_TRUE(shownNow().count(MainWindow->Id)) << "the first copy's window stays";
  closeMain(First, *MainWindow, /*Offer=*/false);
  EXPECT_EQ(contents("bibliona.ini"), Settings);
  EXPECT_EQ(errors(1) + errors(2), QString());
}

}  // namespace
