// The program as shipped, typed into as a user types and killed (SIGKILL)
// right after a window's close: a journal title left by Tab for the
// abbreviation cell, and a section renamed in the classification editor and
// closed by its caption's x, are both in the catalog file before the kill
// and after it.  The windows are driven by input the X server makes, the
// catalog read back with SQLite.
#include "tests/app/x11/shippedx11fixture.h"

#include <csignal>
#include <optional>

namespace {

using namespace programx11;
using namespace x11test;


// Where a window's client area starts in it: the frame, then the caption
// the program draws itself.
const QPoint ClientOrigin{4, 4 + 22};
// The journal window's navigator "+" in its client area: the fifth
// 25-pixel button of the tool bar.
const QPoint InsertButton{112, 12};
// The first data row's name cell of the classification editor's fourth
// section level: below the 25-pixel tool bar, four 104-pixel grids and
// their 4-pixel margins, and the grid's title row.
const QPoint FourthLevelFirstRow{80, 25 + 4 + 4 * (104 + 4) + 26};

class LeavingX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    writeSettingsBackedUpToday();
    startProgram();
  }

  int count(const char* Sql) { return CatalogValue(path("bibliona.sqlite"), Sql).toInt(); }
  void kill() {
    ASSERT_EQ(::kill(pid_t(Program->processId()), SIGKILL), 0);
    ASSERT_TRUE(Program->waitForFinished(WindowSeconds * 1000));
  }
  // Keys Act over the main window open a window named Name; it, drawn.
  std::optional<TShownWindow> open(const std::string& What, const std::function<void()>& Act, const char* Name) {
    const std::set<xcb_window_t> Known = shownNow();
    std::optional<TShownWindow> Window;
    tries(What, Act, [&] {
      for (const TShownWindow& W : others(Known))
        if (!W.Popup && W.Name.trimmed() == QLatin1String(Name)) Window = W;
      return Window.has_value() || !running();
    });
    if (Window) GrabPainted(Window->Id, 10, DialogDrawn);
    return Window;
  }
  void type(const char* Text) {
    for (const char* C = Text; *C; ++C) Input.Key(*C == ' ' ? SymSpace : TKeySym(static_cast<unsigned char>(*C)));
  }
  // A click at Local in W's client area, handed on to the program.
  void clickIn(const TShownWindow& W, QPoint Local) {
    X.Activate(W.Id);
    clickHandedOn(areaNow(W).topLeft() + ClientOrigin + Local);
  }
};

TEST_F(LeavingX11Test, AJournalTitleLeftByTabStaysThroughAKillAfterTheClose) {
  ASSERT_EQ(count("SELECT count(*) FROM journal WHERE full_name = 'beta test'"), 0);
  // Tools > Journal abbreviations: Alt+T opens the menu, a click takes its
  // first item.
  const std::optional<TShownWindow> Journal = open("Tools > Journal abbreviations", [&] {
    const std::set<xcb_window_t> Before = shownNow();
    X.Activate(Main.Id);
    Input.MoveTo(Main.Area.center().x(), Main.Area.center().y());
    Input.Chord(SymAlt, TKeySym('t'));
    if (const std::optional<TShownWindow> Menu = waitForNew(Before, WindowSeconds, /*Popup=*/true)) {
      GrabPainted(Menu->Id, 10);
      const QPoint First = Menu->Area.topLeft() + QPoint(40, 12);
      Input.MoveTo(First.x(), First.y());
      Input.Click(First.x(), First.y());
    }
  }, "Journal abbreviations");
  ASSERT_TRUE(Journal) << "the journal window did not open";
  clickIn(*Journal, InsertButton);
  type("beta test");
  Input.Key(SymTab);
  type("bt");
  picture(*Journal, QStringLiteral("leaving-journal"));
  closeByCaption(*Journal);
  EXPECT_TRUE(WaitUntil(
      [&] { return count("SELECT count(*) FROM journal WHERE full_name = 'beta test' AND short_name = 'bt'") == 1; },
      WindowSeconds))
      << "the close did not store the row as typed";
  kill();
  EXPECT_EQ(count("SELECT count(*) FROM journal WHERE full_name = 'beta test' AND short_name = 'bt'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM journal WHERE full_name IS NULL OR short_name IS NULL"), 0);
}

TEST_F(LeavingX11Test, ASectionRenamedAndClosedByTheCaptionsXStaysThroughAKill) {
  ASSERT_EQ(count("SELECT count(*) FROM sbgr4_nm WHERE sbgr4_name LIKE '% killtest'"), 0);
  const std::optional<TShownWindow> Editor = open("F2", [&] { keyOver(Main, SymF2); }, "Edit directories");
  ASSERT_TRUE(Editor) << "F2 showed no classification editor";
  clickIn(*Editor, FourthLevelFirstRow);
  Input.Key(SymF2);
  Input.Key(SymEnd);
  type(" killtest");
  Input.Key(SymReturn);
  picture(*Editor, QStringLiteral("leaving-editcat"));
  closeByCaption(*Editor);
  EXPECT_TRUE(WaitUntil([&] { return count("SELECT count(*) FROM sbgr4_nm WHERE sbgr4_name LIKE '% killtest'") == 1; },
                        WindowSeconds))
      << "the caption's x did not store the rename";
  kill();
  EXPECT_EQ(count("SELECT count(*) FROM sbgr4_nm WHERE sbgr4_name LIKE '% killtest'"), 1);
}

}  // namespace
