// The program as shipped on a disk that fills up and empties again while the
// user stores references: the reference editor's x on a full disk shows a
// box naming the file and keeps the editor open with the typing, and its
// next x, once the disk has room, stores it; a failure after a store that
// worked, or twice, recovers the same way, and the list then picks the row
// the user clicks.  Nothing the user typed is lost, no row holding less
// ever reaches the file, and the close exits cleanly.  The disk is a
// library loaded into the program that fails its writes to the catalog file
// (its journal still takes them) while a trigger file exists.
#include "tests/app/x11/shippedx11fixture.h"

#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

constexpr const char* Citation = "Zeta G. Commit full test. J Test. 2025;5:9-10.";
// A point on a row of the main list below its first, in window
// coordinates, left of the reference editor, which shows centred.
constexpr QPoint OtherRow(30, 640);
// Rows that hold no citation, no type and no entry date: what a store of a
// new row without its values leaves.
constexpr const char* Blank =
    "SELECT count(*) FROM bibliona WHERE source IS NULL AND file_type IS NULL AND data_input IS NULL";

class DiskFullX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    writeSettingsBackedUpToday();
    Environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(BIBLIONA_FAILING_DISK));
    Environment.insert(QStringLiteral("BIBLIONA_FAILING_DISK_TRIGGER"), path("disk-full"));
    Environment.insert(QStringLiteral("BIBLIONA_FAILING_DISK_FILE"), path("bibliona.sqlite"));
    startProgram();
  }

  QString value(const char* Sql) { return CatalogValue(path("bibliona.sqlite"), Sql); }
  void setDiskFull(bool Full) {
    if (Full)
      writeFile("disk-full", "");
    else
      ASSERT_TRUE(QFile::remove(path("disk-full")));
  }

  // Keys go to the main window: a manager gives it the focus, and without
  // one they go to the window under the pointer.
  void pointAtMain() {
    X.Activate(Main.Id);
    const QPoint Centre = areaNow(Main).center();
    Input.MoveTo(Centre.x(), Centre.y());
    ASSERT_TRUE(WaitUntil([&] { return !UnderWindowManager() || X.Focus() == Main.Id; }, 10)) << "never focused";
  }
  // Ins and Typed typed into the editor it opens, once the editor shows it.
  std::optional<TShownWindow> typeNewReference(const char* Typed) {
    std::optional<TShownWindow> Editor = addReference();
    EXPECT_TRUE(Editor) << "Ins showed no editor";
    if (!Editor) return Editor;
    X.Activate(Editor->Id);
    const QPoint Centre = areaNow(*Editor).center();
    Input.MoveTo(Centre.x(), Centre.y());
    const QImage Empty = GrabPainted(Editor->Id);
    for (const char* C = Typed; *C; ++C) Input.Key(TKeySym(static_cast<unsigned char>(*C)));
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(GrabPainted(Editor->Id), Empty).AtLeast(200); }, 10))
        << "the typing went unseen";
    return Editor;
  }
  // The editor's x on a full disk: a box, kept for review as Name, which
  // Escape closes; the editor stays.  Answers whether it went so.
  bool closeFails(const TShownWindow& Editor, const QString& Name) {
    GrabPainted(Editor.Id, 10);
    const std::set<xcb_window_t> Known = shownNow();
    std::optional<TShownWindow> Box;
    const auto click = [&] {
      X.Activate(Editor.Id);
      const QRect Area = areaNow(Editor);
      clickAt(Area, QPoint(Area.width() - 17, 15));
    };
    tries("close button", click, [&] {
      for (const TShownWindow& W : windowsBesides(Known)) Box = W;
      return Box.has_value() || !running();
    });
    EXPECT_TRUE(Box) << "the failed store showed no message";
    if (!Box) return false;
    picture(*Box, Name, DialogDrawn);
    escape(*Box);
    EXPECT_TRUE(shownNow().count(Editor.Id)) << "the editor went with the typing";
    return shownNow().count(Editor.Id) != 0;
  }
  // Alt+X over the main window: the program ends, cleanly.
  void quit() {
    const auto altX = [&] {
      X.Activate(Main.Id);
      const QPoint Middle = areaNow(Main).center();
      Input.MoveTo(Middle.x(), Middle.y());
      Input.Chord(SymAlt, TKeySym('x'));
    };
    EXPECT_TRUE(tries("Alt+X", altX, [&] { return !running(); }));
    ASSERT_FALSE(running());
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program->exitCode(), 0);
  }
};

TEST_F(DiskFullX11Test, AFullDiskAtTheEditorsStoreKeepsTheEditorOpenUntilItStores) {
  const int References = value("SELECT count(*) FROM bibliona").toInt();
  const QString Blanks = value(Blank);

  const std::optional<TShownWindow> Editor = typeNewReference(Citation);
  ASSERT_TRUE(Editor);
  setDiskFull(true);
  ASSERT_TRUE(closeFails(*Editor, QStringLiteral("diskfull-message")));
  picture(*Editor, QStringLiteral("diskfull-editor-kept"));

  // Room again: the editor's x stores the reference.
  setDiskFull(false);
  closeByCaption(*Editor);
  EXPECT_EQ(value("SELECT count(*) FROM bibliona").toInt(), References + 1) << "stored at the editor's close";
  quit();
  EXPECT_EQ(value("PRAGMA integrity_check"), QStringLiteral("ok"));
  EXPECT_EQ(value(Blank), Blanks) << "a row without its values was written";
  EXPECT_EQ(value("SELECT count(*) FROM bibliona").toInt(), References + 1);
  EXPECT_EQ(value("SELECT count(*) || '|' || min(data_make) FROM bibliona "
                  "WHERE source LIKE 'Zeta G. Commit full test%'"),
            QStringLiteral("1|2025"))
      << "the typed reference is not in the file whole";
}

// A failed Add, a stored one, a failed one, the disk back each time; then a
// click on a row of the list, F4 and x, and Alt+X: every step works without
// a box, and the file holds each reference once, whole.
TEST_F(DiskFullX11Test, ASecondFailureAfterAStoreRecovers) {
  const int References = value("SELECT count(*) FROM bibliona").toInt();
  const QString Blanks = value(Blank);
  const auto add = [&](const char* Typed, bool Full) {
    const std::optional<TShownWindow> Editor = typeNewReference(Typed);
    ASSERT_TRUE(Editor);
    if (Full) {
      setDiskFull(true);
      ASSERT_TRUE(closeFails(*Editor, QStringLiteral("diskfull-again")));
      setDiskFull(false);
    }
    closeByCaption(*Editor);
  };
  add("Alpha A. First add. J T. 2021;1:1.", true);
  add("Beta B. Second add. J T. 2022;2:2.", false);
  add("Gamma G. Third add. J T. 2023;3:3.", true);
  EXPECT_EQ(value("SELECT count(*) FROM bibliona").toInt(), References + 3);

  // A row below the first, clicked: F4 opens the editor, and nothing else.
  pointAtMain();
  clickHandedOn(areaNow(Main).topLeft() + OtherRow);
  const std::set<xcb_window_t> Known = shownNow();
  std::optional<TShownWindow> Editor;
  EXPECT_TRUE(tries("F4", [&] { keyOver(Main, SymF4); },
                    [&] {
                      for (const TShownWindow& W : windowsBesides(Known))
                        if (W.Name.trimmed() == QLatin1String("Edit")) Editor = W;
                      return Editor.has_value() || !running();
                    }));
  ASSERT_TRUE(Editor) << "F4 opened no editor";
  const QStringList Windows = [&] {
    QStringList Names;
    for (const TShownWindow& W : windowsBesides(Known)) Names << W.Name;
    return Names;
  }();
  EXPECT_EQ(Windows, QStringList{QStringLiteral("Edit")}) << "a box came with the editor";
  closeByCaption(*Editor);
  quit();
  EXPECT_EQ(value("PRAGMA integrity_check"), QStringLiteral("ok"));
  EXPECT_EQ(value(Blank), Blanks) << "a row without its values was written";
  EXPECT_EQ(value("SELECT count(*) FROM bibliona").toInt(), References + 3);
  EXPECT_EQ(value("SELECT group_concat(author, ',') FROM (SELECT author FROM bibliona WHERE author IN "
                  "('Alpha', 'Beta', 'Gamma') ORDER BY author)"),
            QStringLiteral("Alpha,Beta,Gamma"));
}

}  // namespace
