// Escape on the program as shipped, by input the X server itself makes: the
// first Escape cancels what a field or a grid of the window holds, only the
// next one closes the window.  Typing into the Search window's citation and
// DOI, or the reference editor's title, year and source (a combo box), is
// dropped by Escape: the field shows the stored text again and the window
// stays; the next Escape closes it and the catalog, read back with SQLite,
// holds the stored values.
// Over a search that found nothing the found citation takes no key, so the
// first Escape closes the window.  Over a subgroup without references the
// main window's citation box starts a reference with the first key; Escape
// takes it back, while the program's close stores what was typed, in that
// subgroup.  The catalog then holds no reference of no subgroup.
// A cell editor opened in the classification editor or a side table hides on
// the first Escape and the window stays; the next Escape closes it.
//
// The program runs from a copy of its folder as the shipped suites start it;
// each window's pictures go to the run's review folder as escape-*.png.
#include "tests/app/x11/shippedx11fixture.h"

#include <QDate>

#include <memory>
#include <optional>
#include <set>

namespace {

using namespace programx11;
using namespace x11test;

// The keys this suite presses beyond the shared ones.
// What the tests type: letters no reference of the sample holds.
constexpr const char* Typed = "ZQXJZQXJ";
// Fewer pixels than this differing between two pictures of a window are the
// caret: a field that shows its stored text again.
constexpr int CaretPixels = 60;

// The pixels of the selection's colour in Box of Picture.
int selectedPixels(const QImage& Picture, const QRect& Box) {
  constexpr QRgb Selection = qRgb(0, 120, 215);
  const QRect Area = Box.intersected(Picture.rect());
  int Count = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) Count += Picture.pixel(X, Y) == Selection;
  return Count;
}

// What the catalog holds in the fields the tests type into, every reference
// in one text.
QString storedFields(const QString& Catalog) {
  return CatalogValue(Catalog,
                      "SELECT group_concat(coalesce(source, '') || '|' || coalesce(doi, '') || '|' || "
                      "coalesce(data_make, '') || '|' || coalesce(journal, ''), char(10)) FROM (SELECT source, doi, "
                      "data_make, journal FROM bibliona ORDER BY rowid)");
}

class EscapeX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    if (HasFatalFailure()) return;
    // A backup made today: the program's close offers none.
    writeFile("bibliona.ini", "[System]\nIsLastCatalog=1\nFirstPart=" + FirstPart +
                                  "\nDataBase=bibliona.sqlite\n[Data]\nYear1=2010\nYear2=2024\n[Save]\nLastSaveDate=" +
                                  QDate::currentDate().toString(Qt::ISODate).toLatin1() + "\nInterval=365\n");
    References = count("SELECT count(*) FROM bibliona");
    Stored = storedFields(path("bibliona.sqlite"));
    ASSERT_FALSE(Stored.isEmpty());
    ASSERT_FALSE(Stored.contains(QString::fromLatin1(Typed)));
    startProgram();
  }

  bool shown(const TShownWindow& W) { return shownNow().count(W.Id) != 0; }
  // W's picture once it is the top window and painted: a window just
  // mapped may still lie under the one that opened it, whose pixels a grab
  // of its area would give.
  QImage picture(const TShownWindow& W) {
    WaitUntil([&] { return topWindow() == W.Id; }, WindowSeconds);
    return GrabPainted(W.Id, WindowSeconds);
  }
  xcb_window_t topWindow() {
    xcb_window_t Top = 0;
    for (const TShownWindow& S : X.Shown())
      if (!S.Popup) Top = S.Id;
    return Top;
  }
  // Keys go to W: a manager is asked to give it the focus, and without one
  // the keys go to the window under the pointer.
  void pointAt(const TShownWindow& W) {
    X.Activate(W.Id);
    picture(W);
    const QPoint Centre = areaNow(W).center();
    Input.MoveTo(Centre.x(), Centre.y());
  }
  // A click at Client, in W's client coordinates, ahead of the keys behind it.
  void clickIn(const TShownWindow& W, QPoint Client) { clickHandedOn(areaNow(W).topLeft() + ClientOrigin + Client); }
  void type(const char* Text) {
    for (const char* C = Text; *C; ++C) Input.Key(TKeySym(static_cast<unsigned char>(*C)));
  }

  // Open makes a window of the program's appear (the main window holding
  // the keys); the one of Caption, painted, or none.  A manager may still be
  // handing the focus over when the key comes: under one it is pressed once
  // more, a retry the fixture counts.
  std::optional<TShownWindow> open(const std::function<void()>& Open, const char* Caption) {
    const std::set<xcb_window_t> Before = shownNow();
    std::optional<TShownWindow> Found;
    const auto appeared = [&] {
      for (const TShownWindow& W : X.Shown())
        if (!Before.count(W.Id) && !W.Popup && W.Name.trimmed() == QString::fromUtf8(Caption)) Found = W;
      return Found.has_value() || !running();
    };
    QImage Screen;
    tries(
        std::string("opening ") + Caption,
        [&] {
          pointAt(Main);
          Screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
          Open();
        },
        appeared);
    // A window mapped but not yet drawn shows the pixels it covers; one a
    // manager has not yet focused takes its focus back from a click in it
    // when the focus comes.
    if (Found) {
      WaitUntil([&] { return DifferingPixels(picture(*Found), Screen.copy(areaNow(*Found))).AtLeast(10 * CaretPixels); },
                WindowSeconds);
      if (UnderWindowManager()) {
        EXPECT_TRUE(WaitUntil([&] { return X.Focus() == Found->Id; }, WindowSeconds)) << "never focused";
      }
    }
    return Found;
  }

  // One press of Escape that reaches W: under a manager once the server
  // gives W the keyboard, so the suite counts exactly the presses the
  // program had (a press lost in a focus hand-over would let a control
  // that keeps the second Escape pass).
  void pressEscapeIn(const TShownWindow& W) {
    pointAt(W);
    if (UnderWindowManager()) {
      ASSERT_TRUE(WaitUntil([&] { return X.Focus() == W.Id; }, WindowSeconds)) << "never focused";
    }
    Input.Key(SymEscape);
  }
  // The second Escape, one press: W closes.
  void secondEscapeCloses(const TShownWindow& W) {
    pressEscapeIn(W);
    EXPECT_TRUE(WaitUntil([&] { return !shownNow().count(W.Id); }, WindowSeconds))
        << "the second Escape left \"" << W.Name.toStdString() << "\" open";
  }

  // The first Escape over W, after Changed made its picture differ from
  // Before: the picture comes back to Before (the caret aside) and W stays.
  void escapeCancels(const TShownWindow& W, const QImage& Before, const QString& Name) {
    ASSERT_FALSE(Before.isNull()) << "the window was never drawn";
    SaveForReview(picture(W), QStringLiteral("escape-%1-changed.png").arg(Name));
    pressEscapeIn(W);
    QImage After;
    const bool Back = WaitUntil(
        [&] {
          After = shown(W) ? picture(W) : QImage();
          return DifferingPixels(After, Before).FewerThan(CaretPixels);
        },
        WindowSeconds);
    SaveForReview(After, QStringLiteral("escape-%1-after.png").arg(Name));
    SaveForReview(Before, QStringLiteral("escape-%1-before.png").arg(Name));
    EXPECT_TRUE(shown(W)) << "the first Escape closed the window";
    EXPECT_TRUE(Back) << "the window does not show what it showed before: escape-" << Name.toStdString()
                      << "-after.png";
  }

  // Typing into a field of W, reached by Reach, which returns once the
  // field shows reached where that shows more than a caret (two pictures in
  // a row may agree before a busy program has handled its keys); Escape
  // drops the typing, the next closes W, the catalog holds what it held.
  void typingDropped(const TShownWindow& W, const std::function<void()>& Reach, const char* Keys,
                     const QString& Name) {
    Reach();
    // The pointer rests where each Escape puts it: what it hovers is the same.
    pointAt(W);
    const QImage Before = waitSteady(W);
    type(Keys);
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(picture(W), Before).AtLeast(CaretPixels); }, 10))
        << "the typing went unseen";
    escapeCancels(W, Before, Name);
    secondEscapeCloses(W);
    EXPECT_EQ(storedFields(path("bibliona.sqlite")), Stored) << "the typing was stored";
  }

  // Whether Box, in Picture's client coordinates, holds text: pixels of
  // another colour than its corner's, more than a caret's.
  static bool showsText(const QImage& Picture, const QRect& Box) {
    const QImage Area = Picture.copy(Box.translated(ClientOrigin));
    if (Area.isNull()) return false;
    QImage Ground = Area;
    Ground.fill(Area.pixel(2, 2));
    return DifferingPixels(Area, Ground).AtLeast(CaretPixels);
  }

  // W's picture once two in a row agree (the caret aside): what a key
  // changed is painted.
  QImage waitSteady(const TShownWindow& W) {
    QImage Last = picture(W), Now;
    WaitUntil(
        [&] {
          Now = picture(W);
          const bool Same = DifferingPixels(Now, Last).FewerThan(CaretPixels);
          Last = Now;
          return Same;
        },
        10);
    return Now;
  }

  // The Search window with the references of a query found, the first one
  // current.
  std::optional<TShownWindow> searchWindow(const char* Words = "diabetes") {
    std::optional<TShownWindow> W = open([&] { Input.Key(SymF6); }, "Search");
    if (!W) return W;
    pointAt(*W);
    type(Words);
    const QImage Typed = waitSteady(*W);
    Input.Key(SymReturn);
    // A search that finds references has run once the found citation box
    // shows a reference's text: a window opened again shows the last
    // search's references already, which the same search keeps, so the
    // picture need not change.  One that finds nothing, in the window's
    // first search, has run once its empty result changes the picture.
    if (QByteArray(Words) == Nothing) {
      EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(picture(*W), Typed).AtLeast(10 * CaretPixels); },
                            WindowSeconds))
          << "the search never ran";
    } else {
      EXPECT_TRUE(WaitUntil([&] { return showsText(picture(*W), FoundCitation); }, WindowSeconds))
          << "the search found nothing";
    }
    waitSteady(*W);
    return W;
  }
  // The reference editor on the main window's current reference, its title
  // focused.
  std::optional<TShownWindow> referenceEditor() {
    std::optional<TShownWindow> W = open([&] { Input.Key(SymF4); }, "Edit");
    if (W) pointAt(*W);
    return W;
  }
  // Control and Key.
  void ctrl(TKeySym Key) { Input.Chord(SymControl, Key); }

  // A shown cell editor of W's focused grid (F2) takes the first Escape and
  // hides; the next closes W.
  void cellEditorHidden(const TShownWindow& W, const QString& Name) {
    pointAt(W);
    const QImage Before = waitSteady(W);
    Input.Key(SymF2);
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(picture(W), Before).AtLeast(CaretPixels); }, 10))
        << "F2 showed no cell editor";
    escapeCancels(W, Before, Name);
    secondEscapeCloses(W);
  }

  QString count(const char* Sql) { return CatalogValue(path("bibliona.sqlite"), Sql); }
  // The program ended by its caption's close button; then no reference of
  // no subgroup, and Added more references than at the start.
  void endAndCount(int Added) {
    closeByCaption(Main);
    expectEnd(0);
    EXPECT_EQ(count("SELECT count(*) FROM bibliona WHERE sbgr4_nmb IS NULL"), QStringLiteral("0"));
    EXPECT_EQ(count("SELECT count(*) FROM bibliona").toInt(), References.toInt() + Added);
  }

  QByteArray FirstPart = "1,108,357,523,614,1";  // the start position
  QString Stored;      // storedFields of the catalog at the start
  QString References;  // the count of references at the start
  // The Search window's found citation box, in its client area, inside the
  // box's border.
  static inline const QRect FoundCitation{12, 417, 976, 52};
  static constexpr const char* Nothing = "zzzznothing";
  // Where a window's client area starts in it: the frame, then the caption
  // the program draws itself.
  static inline const QPoint ClientOrigin{4, 4 + 22};
};

// The Search window's memos under its result: the citation (top left of the
// client area at 8, 413; 984 x 60) and the DOI (502, 477; 490 x 26).
TEST_F(EscapeX11Test, TheSearchWindowsFieldsDropTheTypingFirst) {
  struct Case {
    const char* Name;
    QPoint Field;  // in the client area
  } Cases[] = {{"search-citation", {500, 443}}, {"search-doi", {747, 490}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::optional<TShownWindow> W = searchWindow();
    ASSERT_TRUE(W) << "no Search window";
    typingDropped(
        *W,
        [&] {
          clickIn(*W, C.Field);
          ctrl(SymHome);
        },
        Typed, QString::fromLatin1(C.Name));
  }
}

// Nothing found, nothing to edit: typing into the found citation takes no
// key, so the first Escape closes the window, and no reference is made.
TEST_F(EscapeX11Test, TheSearchWindowsFieldsTakeNoKeyOverNothingFound) {
  const std::optional<TShownWindow> W = searchWindow(Nothing);
  ASSERT_TRUE(W) << "no Search window";
  EXPECT_FALSE(showsText(picture(*W), FoundCitation)) << "a found citation shows";
  clickIn(*W, {500, 443});
  pointAt(*W);
  const QImage Before = waitSteady(*W);
  type("ZQX");
  waitSteady(*W);
  SaveForReview(picture(*W), QStringLiteral("escape-nothing-found-typed.png"));
  EXPECT_TRUE(DifferingPixels(picture(*W), Before).FewerThan(CaretPixels)) << "the typing showed";
  secondEscapeCloses(*W);
  pressEscapeIn(Main);
  endAndCount(0);
}

// The main window on a subgroup without references (646): typing into the
// citation box under the levels starts a reference, the first key in it.
class EmptySubgroupX11Test : public EscapeX11Test {
protected:
  EmptySubgroupX11Test() { FirstPart = "9,129,369,547,646,0"; }

  // The citation box, 1003 x 42 at 6, 336 of the client area, which starts
  // under the caption and the menu bar.
  // Answers the window's picture before the typing, the box focused.
  QImage typeIntoCitation(const char* Keys) {
    pointAt(Main);
    // The click has come once the level list it takes the focus from shows
    // its row unfocused.
    const QImage Unfocused = waitSteady(Main);
    clickIn(Main, {500, 357 + MenuBarHeight});
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(picture(Main), Unfocused).AtLeast(CaretPixels); }, 10))
        << "the click went unseen";
    const QImage Before = waitSteady(Main);
    type(Keys);
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(picture(Main), Before).AtLeast(CaretPixels); }, 10))
        << "the typing went unseen";
    return Before;
  }
  static constexpr int MenuBarHeight = 20;
};

TEST_F(EmptySubgroupX11Test, EscapeTakesBackTheReferenceTheTypingStarted) {
  const QImage Before = typeIntoCitation("ABC");
  escapeCancels(Main, Before, QStringLiteral("empty-subgroup"));
  endAndCount(0);
}

TEST_F(EmptySubgroupX11Test, TheTypingIsAReferenceOfTheSubgroupWhenKept) {
  typeIntoCitation("ABC");
  endAndCount(1);
  EXPECT_EQ(count("SELECT source || '|' || sbgr4_nmb FROM bibliona WHERE source LIKE '%ABC%'"),
            QStringLiteral("ABC|646"))
      << "the first key went into starting the reference";
}

// The reference editor opens with its title focused; the year is three
// fields on (the abstract, the author), the source (the journal's combo
// box) four, each all selected when Tab reaches it.
TEST_F(EscapeX11Test, TheReferenceEditorsFieldsDropTheTypingFirst) {
  // The boxes in the editor's picture; a selected text fills its box with
  // hundreds of pixels of the selection's colour.
  const QRect TitleBox(12, 80, 880, 120), YearBox(228, 507, 54, 16), SourceBox(295, 507, 190, 16);
  constexpr int Selected = 50;
  struct Case {
    const char* Name;
    int Tabs;
    const char* Keys;
    // The field's: selected once Tab reaches it; the title shows no
    // selection after Ctrl+Home (it may show one when the editor opens).
    QRect Box;
  } Cases[] = {{"editor-title", 0, Typed, TitleBox}, {"editor-year", 3, "1977", YearBox},
               {"editor-source", 4, Typed, SourceBox}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::optional<TShownWindow> W = referenceEditor();
    ASSERT_TRUE(W) << "no reference editor";
    typingDropped(
        *W,
        [&] {
          for (int I = 0; I < C.Tabs; ++I) Input.Key(SymTab);
          if (C.Tabs == 0) ctrl(SymHome);
          EXPECT_TRUE(WaitUntil([&] { return (selectedPixels(picture(*W), C.Box) >= Selected) == (C.Tabs > 0); }, 10))
              << "the keys that reach the field went unseen";
        },
        C.Keys, QString::fromLatin1(C.Name));
  }
}

// The classification editor (the main window's F2) and the journal
// abbreviations (the first item of the Tools menu) open with a grid focused.
TEST_F(EscapeX11Test, AShownCellEditorTakesTheFirstEscape) {
  struct Case {
    const char* Name;
    TKeySym Menu;  // 0: F2
    const char* Caption;
  } Cases[] = {{"classification", TKeySym(0), "Edit directories"},
               {"journals", TKeySym('t'), "Journal abbreviations"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::optional<TShownWindow> W = open(
        [&] {
          if (!C.Menu) {
            Input.Key(SymF2);
            return;
          }
          const std::set<xcb_window_t> Before = shownNow();
          Input.Chord(SymAlt, C.Menu);
          // The menu's first row is clicked once the menu shows.
          std::optional<TShownWindow> Menu;
          WaitUntil(
              [&] {
                for (const TShownWindow& P : X.Shown())
                  if (P.Popup && !Before.count(P.Id)) Menu = P;
                return Menu.has_value();
              },
              10);
          if (Menu) Input.Click(Menu->Area.x() + 40, Menu->Area.y() + 12);
        },
        C.Caption);
    ASSERT_TRUE(W) << "no window \"" << C.Caption << "\"";
    cellEditorHidden(*W, QString::fromLatin1(C.Name));
    EXPECT_TRUE(running());
  }
}

}  // namespace
