// Input made while the program is busy, on the program as shipped: the
// process is stopped (as a slow window start or a heavy search holds it),
// or clicks come at an ordinary pace while it works, the X server itself
// makes the keys and clicks, and the process runs on.  Each key then goes
// to the window focused when the program takes it, or to the menu or the
// question in front then, and each mouse message to the window holding the
// mouse then, else to the window it was made on, and to none when that
// takes no input any more: the text typed right after F4 lands in the
// reference editor F4 opens, as the user saw it going, and is stored when
// the editor closes, also past a click on the main window the editor
// disabled meanwhile, which presses nothing in the editor (no citation
// changes, no file dialog opens); a click on a grid's current cell, which
// hands the mouse to the cell editor it opens, hands it the release made
// with it, so the clicks after it reach the grid; the J typed behind Alt+T
// picks its item of the menu, the Escape, Alt+N or Alt+Y typed behind a
// click that asks a question answers it.  Ten rounds each, every one of
// which must work.
#include "tests/app/x11/shippedx11fixture.h"

#include <csignal>
#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

constexpr int Rounds = 10;
constexpr TKeySym SymF2 = TKeySym(0xffbf);

// The reference the settings' start position makes current: the newest of
// its subgroup, the last level of FirstPart, the list's first row.
constexpr const char* StartReferenceSql =
    "SELECT number FROM bibliona WHERE sbgr4_nmb = 614 ORDER BY data_make DESC, data_input DESC";
// A point on a row of the main list below its first, in window
// coordinates, at the left of its citation: left of the reference editor
// too, which shows centred on the 1280x1024 screen, so that a click there
// that reached the editor would reach none of its fields.
constexpr QPoint OtherRow(30, 640);
// Screen points on the main window where the reference editor, which shows
// centred on the 1280x1024 screen, has a button: a row of the references'
// list under its file button (which opens "Document selection"), a point
// of the level lists under its tool bar's Clear button (which blanks the
// citation).
constexpr QPoint RowUnderFileButton(700, 752);
constexpr QPoint LevelListsUnderClear(368, 231);
// Three clicks made at an ordinary pace: this many ms apart.
constexpr std::uint32_t ClickPace = 60;
// Every citation of the catalog.
constexpr const char* CitationsSql = "SELECT group_concat(number || ':' || source, '|') FROM bibliona";

// The classification editor's first grid, in its window's picture: the rows
// of the root sections (CARDIOLOGY, CLINICAL PHARMACOLOGY, COMORBIDITY of
// the sample), 17 pixels apart, and the indicator column whose arrow marks
// the current row.  A click that only makes a row current is made at
// SelectX, far from CellX, so the click on the current cell after it is no
// double click (which opens no cell editor).
constexpr int FirstRowY = 85, RowPitch = 17, CellX = 100, SelectX = 400, IndicatorX = 10, IndicatorWidth = 8;

class TypeAheadX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    writeFile("bibliona.ini", "[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,614,1\nDataBase=bibliona.sqlite\n");
    start();
    ASSERT_TRUE(waitForMainWindow()) << "no main window";
  }

  // Runs Input while the program is stopped: the server keeps what it makes
  // for the program until it runs again.
  void whileStopped(const std::function<void()>& Input) {
    const qint64 Pid = Program->processId();
    ASSERT_EQ(::kill(pid_t(Pid), SIGSTOP), 0);
    Input();
    ASSERT_EQ(::kill(pid_t(Pid), SIGCONT), 0);
  }
  void type(const QByteArray& Text) {
    for (char C : Text) Input.Key(TKeySym(static_cast<unsigned char>(C)));
  }
  // How many references hold Text in their citation.
  int citationsHolding(const QByteArray& Text) {
    return CatalogValue(path("bibliona.sqlite"), "SELECT count(*) FROM bibliona WHERE instr(source, ?1) > 0",
                        QString::fromLatin1(Text))
        .toInt();
  }
  // The window of Caption that a key opened besides Before; none after the
  // wait.
  // The whole screen as it is now, kept for review under Name.
  static void saveScreen(const QString& Name) {
    SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), Name);
  }
  std::optional<TShownWindow> opened(const std::set<xcb_window_t>& Before, const char* Caption) {
    std::optional<TShownWindow> Found;
    WaitUntil([&] {
      for (const TShownWindow& W : others(Before))
        if (!W.Popup && W.Name.trimmed() == QLatin1String(Caption)) Found = W;
      return Found.has_value() || !running();
    });
    return Found;
  }
  // Keys go to the main window: a manager gives it the focus, and without
  // one they go to the window under the pointer.
  void pointAtMain() {
    X.Activate(Main.Id);
    const QPoint Centre = areaNow(Main).center();
    Input.MoveTo(Centre.x(), Centre.y());
    ASSERT_TRUE(WaitUntil([&] { return !UnderWindowManager() || X.Focus() == Main.Id; }, 10)) << "never focused";
  }

  // The screen point of the tool bar's "Remove reference" button, found in
  // the main window's picture once the bar shows all its buttons; none when
  // the bar is not the walk's.
  std::optional<QPoint> removeReferenceButton() {
    std::vector<int> Buttons;
    GrabPainted(Main.Id, 10, [&](const QImage& Shot) {
      Buttons = toolButtons(Shot);
      return int(Buttons.size()) == ToolButtons;
    });
    if (int(Buttons.size()) != ToolButtons) return std::nullopt;
    return areaNow(Main).topLeft() + QPoint(Buttons[RemoveReferenceButton], ToolY);
  }

  // ---- the classification editor's first grid

  QPoint rowPoint(const TShownWindow& W, int Row, int X = CellX) {
    return areaNow(W).topLeft() + QPoint(X, FirstRowY + Row * RowPitch);
  }
  void clickRow(const TShownWindow& W, int Row) {
    const QPoint At = rowPoint(W, Row);
    Input.Click(At.x(), At.y());
  }
  // Whether the indicator's arrow stands in Row: its dark pixels.
  bool arrowAt(const TShownWindow& W, int Row) {
    const QImage Shot = QGuiApplication::primaryScreen()->grabWindow(W.Id).toImage();
    int Dark = 0;
    const int Top = FirstRowY + Row * RowPitch - RowPitch / 2 + 2;
    for (int Y = Top; Y < Top + RowPitch - 4 && Y < Shot.height(); ++Y)
      for (int X = IndicatorX; X < IndicatorX + IndicatorWidth; ++X) Dark += qGray(Shot.pixel(X, Y)) < 64;
    return Dark >= 4;
  }
  // Whether the cell editor covers Row: past the end of the text it selects,
  // the row's highlight has given way to the editor's plain field.
  bool editorAt(const TShownWindow& W, int Row) {
    const QImage Shot = QGuiApplication::primaryScreen()->grabWindow(W.Id).toImage();
    const int Y = FirstRowY + Row * RowPitch;
    int Highlight = 0;
    for (int X = CellX; X < CellX + 40 && X < Shot.width(); ++X) {
      const QRgb P = Shot.pixel(X, Y);
      Highlight += qBlue(P) > 160 && qRed(P) < 100;
    }
    return Highlight < 10;
  }
  // A click on Row made as the house's X11 tests make a press that starts
  // something: released once the arrow moved there.
  bool selectRow(const TShownWindow& W, int Row) {
    const QPoint At = rowPoint(W, Row, SelectX);
    Input.MoveTo(At.x(), At.y());
    Input.Press(XLeft);
    const bool Moved = WaitUntil([&] { return arrowAt(W, Row); }, 10);
    Input.Release(XLeft);
    if (!Moved)
      saveScreen(QStringLiteral("typeahead-row-%1-not-current.png").arg(Row));
    return Moved;
  }
};

// The text is in capitals: typed right behind F4, its Shift is down when
// the program takes F4, which is still F4 (not Shift+F4) and opens the
// editor.
TEST_F(TypeAheadX11Test, TextTypedRightAfterF4LandsInTheEditor) {
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    const QByteArray Typed = QByteArray("ZQXJ") + char('A' + Round);
    const std::set<xcb_window_t> Before = shownNow();
    pointAtMain();
    const xcb_window_t FocusAtF4 = X.Focus();
    whileStopped([&] {
      Input.Key(SymF4);
      type(Typed);
    });
    const std::optional<TShownWindow> W = opened(Before, "Edit");
    if (!W) {
      QStringList Names;
      for (const TShownWindow& Shown : others({})) Names << Shown.Name;
      saveScreen(QStringLiteral("typeahead-f4-no-editor-%1.png").arg(Round));
      FAIL() << "F4 opened no editor; the focus was " << FocusAtF4 << " (main " << Main.Id << "), now "
             << X.Focus() << "; windows: " << Names.join(u',').toStdString()
             << "; citations holding the text: " << citationsHolding(Typed);
    }
    closeByCaption(*W);
    EXPECT_EQ(citationsHolding(Typed), 1) << "the text typed after F4 is not in the reference";
  }
}

// A click on the main list made right behind F4, while the program is
// busy, reaches the main window only after the editor F4 opened has
// disabled it: it does nothing there (the editor comes forward), so the
// editor keeps the reference it opened on and the keyboard, and the text
// typed behind the click lands in the field focused in it, the citation,
// and in no other field the click could have focused.
TEST_F(TypeAheadX11Test, AClickBehindF4LeavesTheEditorItsReferenceAndTheText) {
  const QString Start = CatalogValue(path("bibliona.sqlite"), StartReferenceSql);
  ASSERT_FALSE(Start.isEmpty());
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    const QByteArray Typed = QByteArray("QZJX") + char('A' + Round);
    const std::set<xcb_window_t> Before = shownNow();
    pointAtMain();
    const QPoint Row = areaNow(Main).topLeft() + OtherRow;
    whileStopped([&] {
      Input.Key(SymF4);
      clickHandedOn(Row);
      type(Typed);
    });
    const std::optional<TShownWindow> W = opened(Before, "Edit");
    if (!W) {
      saveScreen(QStringLiteral("typeahead-click-no-editor-%1.png").arg(Round));
      FAIL() << "F4 opened no editor";
    }
    closeByCaption(*W);
    EXPECT_EQ(CatalogValue(path("bibliona.sqlite"), "SELECT number FROM bibliona WHERE instr(source, ?1) > 0",
                           QString::fromLatin1(Typed)),
              Start)
        << "the text typed behind the click is not in the citation of the reference the editor opened on";
    EXPECT_EQ(CatalogValue(path("bibliona.sqlite"),
                           "SELECT count(*) FROM bibliona WHERE instr(coalesce(summary, '') || coalesce(author, '') || "
                           "coalesce(journal, '') || coalesce(file_doc, '') || coalesce(file_doc1, '') || "
                           "coalesce(doi, ''), ?1) > 0",
                           QString::fromLatin1(Typed)),
              QStringLiteral("0"))
        << "the text typed behind the click went to another field: the click reached the editor";
  }
}

// Alt+T opens the Tools menu from the program's queue; the J typed behind it
// while the program is busy waits there and reaches the menu, picking its
// "Journal abbreviations".
TEST_F(TypeAheadX11Test, AltTThenJOpensTheJournalAbbreviations) {
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    const std::set<xcb_window_t> Before = shownNow();
    pointAtMain();
    whileStopped([&] {
      Input.Chord(SymAlt, TKeySym('t'));
      Input.Key(TKeySym('j'));
    });
    const std::optional<TShownWindow> W = opened(Before, "Journal abbreviations");
    if (!W) {
      saveScreen(QStringLiteral("typeahead-alt-t-j-%1.png").arg(Round));
      FAIL() << "the J typed behind Alt+T opened no journal abbreviations";
    }
    closeByCaption(*W);
  }
}

// A click on "Remove reference" asks whether to remove the current
// reference; the Escape typed behind it while the program is busy reaches
// the question and answers No: nothing is removed and the question is gone.
// F4 typed afterwards opens the reference editor only once the question is
// gone, which tells that the program has handled the Escape.
TEST_F(TypeAheadX11Test, EscapeBehindAClickOnRemoveReferenceAnswersTheQuestion) {
  const char* const Catalog = "SELECT group_concat(number || ':' || sbgr4_nmb) FROM bibliona";
  const QString Kept = CatalogValue(path("bibliona.sqlite"), Catalog);
  ASSERT_FALSE(Kept.isEmpty());
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    pointAtMain();
    const std::optional<QPoint> RemoveButton = removeReferenceButton();
    ASSERT_TRUE(RemoveButton) << "the tool bar's buttons are not the walk's";
    const QPoint Button = *RemoveButton;
    const std::set<xcb_window_t> Before = shownNow();
    whileStopped([&] {
      clickHandedOn(Button);
      Input.Key(SymEscape);
    });
    Input.Key(SymF4);
    const std::optional<TShownWindow> W = opened(Before, "Edit");
    if (!W) {
      saveScreen(QStringLiteral("typeahead-remove-escape-%1.png").arg(Round));
      FAIL() << "the question stayed: F4 behind it opened no editor";
    }
    closeByCaption(*W);
    EXPECT_EQ(CatalogValue(path("bibliona.sqlite"), Catalog), Kept) << "a reference was removed";
  }
}

// Three clicks at an ordinary pace on a row of the main list: the double
// click opens the reference editor, and the third click, made on the list,
// is taken when the editor has disabled the main window: it presses
// nothing, so the editor's file button that showed under the pointer
// meanwhile opens no file dialog, which would stand in front of the editor
// and keep its close button from closing it.
TEST_F(TypeAheadX11Test, ATripleClickOnAListRowOpensTheEditorAndNothingElse) {
  const QString Kept = CatalogValue(path("bibliona.sqlite"), CitationsSql);
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    const std::set<xcb_window_t> Before = shownNow();
    pointAtMain();
    Input.MoveTo(RowUnderFileButton.x(), RowUnderFileButton.y());
    for (int Click = 0; Click < 3; ++Click) {
      if (Click > 0) Input.After(ClickPace);
      Input.Press(XLeft);
      Input.Release(XLeft);
    }
    const std::optional<TShownWindow> W = opened(Before, "Edit");
    if (!W) {
      saveScreen(QStringLiteral("typeahead-triple-no-editor-%1.png").arg(Round));
      FAIL() << "the triple click opened no editor";
    }
    closeByCaption(*W);
    QStringList Left;
    for (const TShownWindow& Shown : windowsBesides(Before)) Left << Shown.Name;
    if (!Left.isEmpty())
      saveScreen(QStringLiteral("typeahead-triple-left-%1.png").arg(Round));
    ASSERT_TRUE(Left.isEmpty()) << "the third click opened " << Left.join(u',').toStdString();
  }
  EXPECT_EQ(CatalogValue(path("bibliona.sqlite"), CitationsSql), Kept);
}

// F4 and then a quick click on the level lists, made while the program is
// busy: the click was made on the main window, which the editor F4 opens
// disables before the click is taken, so it is refused and presses none of
// the editor's tool buttons that opened under that point (Clear would blank
// the citation, others change it in place); Escape then stores nothing.
TEST_F(TypeAheadX11Test, AClickOnTheLevelListsBehindF4LeavesEveryCitation) {
  const QString Kept = CatalogValue(path("bibliona.sqlite"), CitationsSql);
  ASSERT_FALSE(Kept.isEmpty());
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    const std::set<xcb_window_t> Before = shownNow();
    pointAtMain();
    whileStopped([&] {
      Input.Key(SymF4);
      clickHandedOn(LevelListsUnderClear);
    });
    const std::optional<TShownWindow> W = opened(Before, "Edit");
    if (!W) {
      saveScreen(QStringLiteral("typeahead-levels-no-editor-%1.png").arg(Round));
      FAIL() << "F4 opened no editor";
    }
    escape(*W);
    const std::vector<TShownWindow> Left = windowsBesides(Before);
    ASSERT_TRUE(Left.empty()) << "the click opened \"" << Left.front().Name.toStdString() << '"';
    ASSERT_EQ(CatalogValue(path("bibliona.sqlite"), CitationsSql), Kept) << "a citation changed";
  }
}

// Alt+N, then Alt+Y, typed behind a click on "Remove reference" while the
// program is busy reach the question once it shows and answer it as when
// typed into it: No removes nothing, Yes the current reference.  F4 typed
// afterwards opens the reference editor only once the question is gone:
// while it stays, every F4 goes to it.
TEST_F(TypeAheadX11Test, AltNOrAltYBehindAClickOnRemoveReferenceAnswersTheQuestion) {
  const char* const Count = "SELECT count(*) FROM bibliona";
  for (const char Answer : {'n', 'y'}) {
    for (int Round = 0; Round < Rounds; ++Round) {
      SCOPED_TRACE(std::string("Alt+") + Answer + ", round " + std::to_string(Round));
      const int Kept = CatalogValue(path("bibliona.sqlite"), Count).toInt();
      pointAtMain();
      const std::optional<QPoint> RemoveButton = removeReferenceButton();
      ASSERT_TRUE(RemoveButton) << "the tool bar's buttons are not the walk's";
      const QPoint Button = *RemoveButton;
      const std::set<xcb_window_t> Before = shownNow();
      whileStopped([&] {
        clickHandedOn(Button);
        Input.Chord(SymAlt, TKeySym(Answer));
      });
      // The box shows its answer's button pressed for a moment before it
      // goes, and takes an F4 typed meanwhile; so the F4 waits for it to go
      // and comes once more should the box have been missed showing.
      const auto asked = [&] {
        for (const TShownWindow& Shown : others(Before))
          if (!Shown.Popup) return true;
        return false;
      };
      WaitUntil(asked, HandOverSeconds);
      WaitUntil([&] { return !asked(); });
      std::optional<TShownWindow> W;
      const auto editorOpened = [&] {
        for (const TShownWindow& Shown : others(Before))
          if (!Shown.Popup && Shown.Name.trimmed() == QLatin1String("Edit")) W = Shown;
        return W.has_value() || !running();
      };
      tries("F4 after the question", [&] { Input.Key(SymF4); }, editorOpened);
      if (!W) {
        saveScreen(QStringLiteral("typeahead-remove-alt-%1-%2.png").arg(QChar(Answer)).arg(Round));
        FAIL() << "the question stayed: F4 behind it opened no editor";
      }
      closeByCaption(*W);
      EXPECT_EQ(CatalogValue(path("bibliona.sqlite"), Count).toInt(), Kept - (Answer == 'y' ? 1 : 0));
    }
  }
}

// The classification editor opens with its first grid focused on the first
// root section.  A click on that current cell opens the cell editor and
// hands it the press; made while the program is stopped, its release waits
// behind the press, goes to the cell editor and lets the mouse go, so the
// next click, on the third row, reaches the grid and makes that row current
// (the cell editor hides as the row moves).  That click waits until the
// editor shows, as a user's next click comes a moment later: made in the
// same millisecond as the stopped release, under the window manager the
// server was seen to give the program neither (their pointer device's
// events never came; only the raw device's did).  Between rounds a click
// brings the first row back.
TEST_F(TypeAheadX11Test, AClickHandedToACellEditorLeavesTheNextClickToTheGrid) {
  const std::set<xcb_window_t> Before = shownNow();
  pointAtMain();
  Input.Key(SymF2);
  const std::optional<TShownWindow> W = opened(Before, "Edit directories");
  ASSERT_TRUE(W) << "F2 opened no classification editor";
  ASSERT_TRUE(GrabPainted(W->Id, WindowSeconds).width() > 0);
  ASSERT_TRUE(WaitUntil([&] { return !UnderWindowManager() || X.Focus() == W->Id; }, 10)) << "never focused";
  ASSERT_TRUE(WaitUntil([&] { return arrowAt(*W, 0); }, 10)) << "the first row is not current";
  for (int Round = 0; Round < Rounds; ++Round) {
    SCOPED_TRACE(Round);
    if (Round > 0) {
      ASSERT_TRUE(selectRow(*W, 0)) << "the first row did not become current";
    }
    whileStopped([&] { clickRow(*W, 0); });
    if (!WaitUntil([&] { return editorAt(*W, 0); }, 10)) {
      SaveForReview(QGuiApplication::primaryScreen()->grabWindow(W->Id).toImage(),
                    QStringLiteral("typeahead-no-editor-%1.png").arg(Round));
      FAIL() << "the click on the current cell opened no cell editor";
    }
    ASSERT_TRUE(selectRow(*W, 2)) << "the click after the one handed to the cell editor was lost";
  }
}

}  // namespace
