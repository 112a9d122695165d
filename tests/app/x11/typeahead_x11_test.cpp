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
// click that asks a question answers it.  A list, a menu or a page shown
// after a click was made does not take that click: a click on the Abstract
// box made behind the one that drops the Source list down over it closes
// the list and picks nothing, one on the tool bar behind the click on
// "Tools" closes the menu and opens nothing, one on a field of the page
// that a click on the settings' tab brings leaves that field without the
// focus; made once the list, the menu or the page shows, as a user does,
// each works on what it shows.  Ten rounds each, every one of which must
// work.
#include "tests/app/x11/shippedx11fixture.h"

#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

constexpr int Rounds = 10;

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
// The journal and the citation of the reference the settings' start
// position makes current.
constexpr const char* StartJournalSql =
    "SELECT journal || '|' || source FROM bibliona WHERE sbgr4_nmb = 614 ORDER BY data_make DESC, data_input DESC";
// Two clicks at two places of the screen: the hand moves this many ms
// between them.
constexpr std::uint32_t HandMoves = 150;
// Fewer pixels than this differing between two pictures of a window are the
// caret: the window shows the same.
constexpr int CaretPixels = 60;

// The reference editor's picture, in window coordinates (its frame and
// caption come first): the arrow of the Source box, which drops the list of
// journals down (above the box: below it the screen ends), the text of the
// box, and the Abstract box above the field panel, most of which the list
// covers when open.
constexpr QPoint SourceArrow(490, 515);
constexpr QRect SourceText(295, 507, 190, 16);
constexpr QRect AbstractBox(14, 260, 880, 210);
// A selected text or list row: white on this blue.
constexpr QRgb Selection = qRgb(0, 120, 215);
// The tool bar's button "Program settings", which opens the settings and
// which the Tools menu's first item, "Journal abbreviations", covers.
constexpr int SettingsButton = 10;
// The settings window's picture, in window coordinates: the tab of the
// page "Archiving" and the text of that page's "Archiver:" field, which
// stands where the first page, "General", has the database's.
constexpr QPoint ArchivingTab(136, 42);
constexpr QRect ArchiverText(184, 91, 166, 15);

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
    startAtSubgroup();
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
  // The whole screen as it is now, kept for review under Name.
  static void saveScreen(const QString& Name) {
    SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), Name);
  }
  // The window of Caption that a key opened besides Before; none after the
  // wait.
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

  // The screen point of the tool bar's Index-th button ("Remove reference",
  // "Program settings" ...), found in the main window's picture once the bar
  // shows all its buttons; none when the bar is not the walk's.
  std::optional<QPoint> toolButton(int Index) {
    std::vector<int> Buttons;
    GrabPainted(Main.Id, 10, [&](const QImage& Shot) {
      Buttons = toolButtons(Shot);
      return int(Buttons.size()) == ToolButtons;
    });
    if (int(Buttons.size()) != ToolButtons) return std::nullopt;
    return areaNow(Main).topLeft() + QPoint(Buttons[Index], ToolY);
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

  // ---- two clicks, the second on what the first shows

  // Clicks at First, then at Second.  Made while the program is stopped,
  // the second comes before the program shows what the first does, and
  // Behind comes behind it in the same stop; otherwise at an ordinary pace,
  // once Shown holds, which may move Second to where it shows.  False when
  // the first click showed nothing.
  bool twoClicks(bool Stopped, QPoint First, const QPoint& Second, const std::function<bool()>& Shown,
                 const std::function<void()>& Behind = [] {}) {
    if (Stopped) {
      whileStopped([&] {
        clickHandedOn(First);
        Input.After(HandMoves);
        clickHandedOn(Second);
        Behind();
      });
      return true;
    }
    Input.Click(First.x(), First.y());
    if (!WaitUntil(Shown, WindowSeconds)) return false;
    Input.Click(Second.x(), Second.y());
    return true;
  }
  static QImage grab(const TShownWindow& W) { return QGuiApplication::primaryScreen()->grabWindow(W.Id).toImage(); }
  // W's picture once two in a row agree, the caret aside: what the input
  // before it changed is drawn.
  static QImage steadyPicture(const TShownWindow& W) {
    QImage Last = grab(W), Now;
    WaitUntil(
        [&] {
          Now = grab(W);
          const bool Same = DifferingPixels(Now, Last).FewerThan(CaretPixels);
          Last = Now;
          return Same;
        },
        10);
    return Now;
  }
  QPoint onScreen(const TShownWindow& W, QPoint InWindow) { return areaNow(W).topLeft() + InWindow; }
  // W once drawn and, under a manager, focused, so that a click in it is
  // the window's; none when W is none.
  std::optional<TShownWindow> readyForClicks(std::optional<TShownWindow> W) {
    if (!W) return W;
    GrabPainted(W->Id, WindowSeconds);
    EXPECT_TRUE(WaitUntil([&] { return !UnderWindowManager() || X.Focus() == W->Id; }, 10)) << "never focused";
    return W;
  }
  // The window that opened besides Known (a drop-down list, a menu), once
  // Drawn holds for its picture; none after the wait.
  std::optional<TShownWindow> openedBesides(const std::set<xcb_window_t>& Known,
                                            const std::function<bool(const QImage&)>& Drawn) {
    std::optional<TShownWindow> Found;
    WaitUntil(
        [&] {
          const std::vector<TShownWindow> New = others(Known);
          if (!New.empty() && Drawn(grab(New.front()))) Found = New.front();
          return Found.has_value() || !running();
        },
        WindowSeconds);
    return Found;
  }
  // The windows shown besides Known, for a failure's message; "" for none.
  QString leftOpen(const std::set<xcb_window_t>& Known) {
    QStringList Names;
    for (const TShownWindow& W : others(Known))
      Names << (W.Popup ? QStringLiteral("a menu") : QLatin1Char('"') + W.Name + QLatin1Char('"'));
    return Names.join(u',');
  }

  // ---- the reference editor's list of journals

  // The reference editor on the current reference (F4).
  std::optional<TShownWindow> openEditor() {
    const std::set<xcb_window_t> Before = shownNow();
    pointAtMain();
    Input.Key(SymF4);
    return readyForClicks(opened(Before, "Edit"));
  }
  // The screen row of the journal selected in the open list (Area, its
  // picture List): the current one.
  static std::optional<int> selectedRow(const QImage& List, const QRect& Area) {
    const std::vector<int> Rows = runCentres(List.height(), 4, [&](int Y) {
      int Blue = 0;
      for (int X = 0; X < List.width(); ++X) Blue += List.pixel(X, Y) == Selection;
      return Blue > List.width() / 2;
    });
    if (Rows.empty()) return std::nullopt;
    return Area.top() + Rows.front();
  }
  static bool showsSelection(const QImage& List) { return selectedRow(List, List.rect()).has_value(); }
  // A point of the open list over Editor's Abstract box and as far from the
  // selected journal as that allows: a click there picks another journal.
  std::optional<QPoint> otherJournal(const TShownWindow& Editor, const TShownWindow& List) {
    const QRect Area = areaNow(List);
    const QRect Over = Area.intersected(AbstractBox.translated(areaNow(Editor).topLeft()));
    const std::optional<int> Selected = selectedRow(grab(List), Area);
    if (Over.height() < 40 || !Selected) return std::nullopt;
    const int Top = Over.top() + 10, Bottom = Over.bottom() - 10;
    return QPoint(Area.left() + 30, std::abs(*Selected - Top) > std::abs(*Selected - Bottom) ? Top : Bottom);
  }

  // ---- the main window's menu and settings

  // The pointer on the main window's caption, where it hovers nothing.
  void restOnCaption() {
    const QRect Area = areaNow(Main);
    Input.MoveTo(Area.center().x(), Area.top() + 12);
  }
  // The settings, opened by the tool bar's button.
  std::optional<TShownWindow> openSettings() {
    pointAtMain();
    const std::optional<QPoint> Button = toolButton(SettingsButton);
    if (!Button) return std::nullopt;
    const std::set<xcb_window_t> Before = shownNow();
    clickHandedOn(*Button);
    return readyForClicks(opened(Before, "Settings"));
  }
  // Key's value in the settings file as the program last wrote it.
  QString setting(const char* Key) {
    const QByteArray Prefix = QByteArray(Key) + '=';
    for (const QByteArray& Line : contents("bibliona.ini").split('\n'))
      if (Line.startsWith(Prefix)) return QString::fromUtf8(Line.mid(Prefix.size())).trimmed();
    return QString();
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
    const std::optional<QPoint> RemoveButton = toolButton(RemoveReferenceButton);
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
      const std::optional<QPoint> RemoveButton = toolButton(RemoveReferenceButton);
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

// How the two clicks of the tests below come: while the program is stopped,
// both before it shows what the first does; or at an ordinary pace, the
// second once the first shows its list, menu or page.
struct TClickPace {
  const char* Name;
  bool Stopped;
} const Paces[] = {{"stopped", true}, {"ordinary", false}};

// The arrow of the Source box drops the list of journals down over the
// Abstract box.  A click on the Abstract box made behind the click on the
// arrow while the program is busy closes the list as a click outside it
// does, and picks nothing: the editor then shows what it shows after a
// click outside the open list, for a second and more, and Escape closes it
// with the reference's journal and citation as they were.  Made once the
// list shows, the same click picks the journal under it, which closing the
// editor stores.
TEST_F(TypeAheadX11Test, AListDroppedDownTakesNoClickMadeBeforeItShowed) {
  // Where the list shows, and what the editor shows once a click outside
  // the list closed it.
  std::optional<TShownWindow> W = openEditor();
  ASSERT_TRUE(W) << "F4 opened no editor";
  std::set<xcb_window_t> Known = shownNow();
  const QPoint Arrow = onScreen(*W, SourceArrow);
  Input.Click(Arrow.x(), Arrow.y());
  std::optional<TShownWindow> List = openedBesides(Known, showsSelection);
  ASSERT_TRUE(List) << "the arrow dropped no list down";
  const std::optional<QPoint> Covered = otherJournal(*W, *List);
  ASSERT_TRUE(Covered) << "the list covers too little of the Abstract box";
  const QPoint Outside(areaNow(*List).right() + 100, Covered->y());
  ASSERT_TRUE(AbstractBox.translated(areaNow(*W).topLeft()).contains(Outside)) << "the list covers the Abstract box whole";
  Input.Click(Outside.x(), Outside.y());
  ASSERT_TRUE(waitGone(List->Id, 10)) << "a click outside left the list open";
  const QImage Unpicked = steadyPicture(*W);
  SaveForReview(Unpicked, QStringLiteral("typeahead-list-closed.png"));
  escape(*W);

  for (const TClickPace& Pace : Paces) {
    for (int Round = 0; Round < Rounds; ++Round) {
      SCOPED_TRACE(std::string(Pace.Name) + ", round " + std::to_string(Round));
      const QString Kept = CatalogValue(path("bibliona.sqlite"), StartJournalSql);
      W = openEditor();
      ASSERT_TRUE(W) << "F4 opened no editor";
      Known = shownNow();
      QPoint Target = *Covered;
      QImage Dropped;
      const auto dropped = [&] {
        List = openedBesides(Known, showsSelection);
        if (!List) return false;
        Dropped = grab(*W);
        const std::optional<QPoint> Other = otherJournal(*W, *List);
        if (Other) Target = *Other;
        return Other.has_value();
      };
      // The list opened on the journal the last round picked: the click
      // goes where it shows another.
      ASSERT_TRUE(twoClicks(Pace.Stopped, Arrow, Target, dropped)) << "the arrow dropped no list down";
      if (Pace.Stopped) {
        QImage Now;
        const auto closedUnpicked = [&] {
          Now = grab(*W);
          return others(Known).empty() && DifferingPixels(Now, Unpicked).FewerThan(CaretPixels);
        };
        if (!WaitUntil(closedUnpicked, WindowSeconds) || !StaysTrue(closedUnpicked)) {
          const QString Picture =
              SaveForReview(Now, QStringLiteral("typeahead-list-after-stopped-clicks-%1.png").arg(Round));
          const QString Open = leftOpen(Known);
          FAIL() << (Open.isEmpty() ? "the click behind the arrow picked a journal: "
                                    : "the clicks left " + Open.toStdString() + " open: ")
                 << Picture.toStdString();
        }
        escape(*W);
        EXPECT_EQ(CatalogValue(path("bibliona.sqlite"), StartJournalSql), Kept) << "the reference changed";
        continue;
      }
      const auto picked = [&] {
        return others(Known).empty() &&
               DifferingPixels(grab(*W).copy(SourceText), Dropped.copy(SourceText)).AtLeast(CaretPixels);
      };
      if (!WaitUntil(picked, WindowSeconds)) {
        const QString Picture = SaveForReview(grab(*W), QStringLiteral("typeahead-list-no-pick-%1.png").arg(Round));
        FAIL() << "the click on the open list picked no journal: " << Picture.toStdString();
      }
      closeByCaption(*W);
      const QString Stored = CatalogValue(path("bibliona.sqlite"), StartJournalSql);
      EXPECT_NE(Stored.section(u'|', 0, 0), Kept.section(u'|', 0, 0)) << "the journal picked was not stored";
      EXPECT_EQ(Stored.section(u'|', 1), Kept.section(u'|', 1)) << "the citation changed";
    }
  }
}

// "Tools" on the menu bar opens its menu over the tool bar, its first item
// "Journal abbreviations" over the button "Program settings".  A click on
// that button made behind the click on "Tools" while the program is busy
// closes the menu and opens nothing: F4 typed behind it (which a menu still
// open would take) opens the reference editor and nothing else, and once
// Escape closed it the main window shows what it showed before.  Made once
// the menu shows, the same click picks the item.  (F4 typed once the
// program runs again may come while the menu shows, before the program
// took the click that closes it: the menu takes it then.)
TEST_F(TypeAheadX11Test, AMenuTakesNoClickMadeBeforeItShowed) {
  // Where the menu shows: Alt+T opens it, Escape closes it.
  pointAtMain();
  std::set<xcb_window_t> Known = shownNow();
  Input.Chord(SymAlt, TKeySym('t'));
  const std::optional<TShownWindow> Menu = waitForNew(Known, 10, /*Popup=*/true);
  ASSERT_TRUE(Menu) << "Alt+T opened no menu";
  const QRect MenuArea = areaNow(*Menu);
  Input.Key(SymEscape);
  ASSERT_TRUE(waitGone(Menu->Id, 10)) << "Escape left the menu open";
  // "Tools" on the bar above the menu's left end.
  const QPoint Tools = MenuArea.topLeft() + QPoint(16, -10);
  const std::optional<QPoint> Button = toolButton(SettingsButton);
  ASSERT_TRUE(Button) << "the tool bar's buttons are not the walk's";
  ASSERT_TRUE(MenuArea.adjusted(4, 4, -4, -4).contains(*Button)) << "the menu does not cover the settings button";

  for (const TClickPace& Pace : Paces) {
    for (int Round = 0; Round < Rounds; ++Round) {
      SCOPED_TRACE(std::string(Pace.Name) + ", round " + std::to_string(Round));
      pointAtMain();
      restOnCaption();
      const QImage Before = steadyPicture(Main);
      Known = shownNow();
      const auto menuShown = [&] {
        for (const TShownWindow& Shown : others(Known))
          if (Shown.Popup) return true;
        return false;
      };
      const auto typeF4 = [&] { Input.Key(SymF4); };
      ASSERT_TRUE(twoClicks(Pace.Stopped, Tools, *Button, menuShown, typeF4)) << "the click on Tools opened no menu";
      if (!Pace.Stopped) {
        const std::optional<TShownWindow> W = opened(Known, "Journal abbreviations");
        if (!W) {
          saveScreen(QStringLiteral("typeahead-menu-no-item-%1.png").arg(Round));
          FAIL() << "the click on the open menu opened no journal abbreviations; open: "
                 << leftOpen(Known).toStdString();
        }
        closeByCaption(*W);
        EXPECT_EQ(leftOpen(Known), QString()) << "the click on the menu opened more";
        continue;
      }
      std::vector<TShownWindow> Opened;
      WaitUntil([&] {
        Opened = windowsBesides(Known);
        return !Opened.empty() || !running();
      });
      if (Opened.size() != 1 || Opened.front().Name.trimmed() != QLatin1String("Edit")) {
        saveScreen(QStringLiteral("typeahead-menu-stopped-%1.png").arg(Round));
        FAIL() << "F4 behind the clicks did not open the editor alone; open: "
               << (Opened.empty() ? std::string("nothing") : leftOpen(Known).toStdString());
      }
      escape(Opened.front());
      EXPECT_EQ(leftOpen(Known), QString()) << "the clicks left this open";
      restOnCaption();
      QImage After;
      if (!WaitUntil([&] {
            After = grab(Main);
            return DifferingPixels(After, Before).FewerThan(CaretPixels);
          })) {
        SaveForReview(Before, QStringLiteral("typeahead-menu-main-before-%1.png").arg(Round));
        ADD_FAILURE() << "the main window changed: "
                      << SaveForReview(After, QStringLiteral("typeahead-menu-main-after-%1.png").arg(Round))
                             .toStdString();
      }
    }
  }
}

// The settings open on their page "General".  A click on the tab
// "Archiving" and one on that page's "Archiver:" field, made while the
// program is busy, show the page, and the field does not take the click
// (made on "General", which is gone): the text typed afterwards does not
// show in the field for a second and more, and Save (Return) stores no
// archiver with it.  Made once the page shows, the click on the field
// takes the text typed behind it, which shows there and Save stores.
TEST_F(TypeAheadX11Test, APageATabBringsTakesNoClickMadeBeforeItShowed) {
  for (const TClickPace& Pace : Paces) {
    for (int Round = 0; Round < Rounds; ++Round) {
      SCOPED_TRACE(std::string(Pace.Name) + ", round " + std::to_string(Round));
      const QByteArray Typed = QByteArray("ZQXJ") + char('A' + Round);
      const std::optional<TShownWindow> W = openSettings();
      ASSERT_TRUE(W) << "the tool bar's settings button opened no settings";
      const QImage General = steadyPicture(*W);
      const auto pageShown = [&] { return DifferingPixels(grab(*W), General).AtLeast(10 * CaretPixels); };
      const QPoint Field = onScreen(*W, ArchiverText.center());
      ASSERT_TRUE(twoClicks(Pace.Stopped, onScreen(*W, ArchivingTab), Field, pageShown))
          << "the click on the tab showed no page";
      ASSERT_TRUE(WaitUntil(pageShown, WindowSeconds)) << "the click on the tab showed no page";
      // Under a manager the keys come behind the press it hands on.
      EXPECT_TRUE(WaitUntil([&] { return Input.PointerFree(); })) << "the click stayed with the window manager";
      const QImage Page = steadyPicture(*W);
      type(Typed);
      const auto fieldShowsTyping = [&] {
        return DifferingPixels(grab(*W).copy(ArchiverText), Page.copy(ArchiverText)).AtLeast(CaretPixels);
      };
      const bool AsExpected =
          Pace.Stopped ? StaysTrue([&] { return !fieldShowsTyping(); }) : WaitUntil(fieldShowsTyping, WindowSeconds);
      const QString Picture =
          SaveForReview(grab(*W), QStringLiteral("typeahead-page-%1-%2.png").arg(Pace.Name).arg(Round));
      if (!AsExpected) {
        ADD_FAILURE() << (Pace.Stopped ? "the typing shows in the field: " : "the typing shows nowhere: ")
                      << Picture.toStdString() << ", before it "
                      << SaveForReview(Page, QStringLiteral("typeahead-page-%1-%2-before-typing.png")
                                                 .arg(Pace.Name)
                                                 .arg(Round))
                             .toStdString();
      }
      Input.Key(SymReturn);
      ASSERT_TRUE(waitGone(W->Id)) << "Return left the settings open";
      EXPECT_EQ(setting("Arc1").contains(QString::fromLatin1(Typed)), !Pace.Stopped)
          << "the archiver stored is \"" << setting("Arc1").toStdString() << '"';
    }
  }
}

}  // namespace
