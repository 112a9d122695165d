// The program as a user gets it: the built executable started from a copy of
// its folder (catalog and settings beside it, a home and a runtime folder of
// its own) on the X server the test runs under, driven only by input the
// server itself makes (XTEST) and read only from what the server shows: the
// window tree, the windows' names and places, their pictures.
//
// The walk opens every item of the main menu bar and presses every tool
// button once; the window a command opens is found by its caption, pictured
// and closed by its caption's close button (or Escape for the file dialogs),
// a question gets the safe answer (Escape: No or Cancel).  A command that
// shows no window is judged by its own effect, which no other command of the
// walk has: the reference it makes current (read through the program's "Copy
// reference to clipboard" as another program, xclip, pastes it), the rows it
// adds or moves in the catalog (read with SQLite beside the program), the
// status bar's count, the tool bar's buttons, the exact address the default
// program is asked to open.  A box with the
// error icon that a step did not expect, a window left over, an early end or
// a word on standard error fails the walk.  Statistics runs on the sample and
// on the 100,000-reference catalog of the benchmarks: the histogram, the
// wheel over the chart, a band zoom dragged and undone, Print without a
// printer, and the picture saved as the dialog offers it.  The program ends
// by Alt+X with the backup offer declined, by the Exit button and by the
// menu's Exit, with code 0 and a sound catalog.  Bad input (a read-only
// catalog, none, a settings file of junk) ends after one message with
// nothing changed on disk.
//
// Each window's picture goes to the run's review folder as shipped-*.png,
// and a failure names the picture it judged.  Every key or click must take
// the first time; only a window manager's focus hand-over earns a second
// try, and the tries are reported at the end.
#include "bench/support/referencecatalog.h"
#include "tests/app/x11/shippedx11fixture.h"

#include <QImageReader>
#include <QPainter>
#include <QUrl>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace programx11;
using namespace x11test;

// The reference the settings' start position shows: the newest of its
// subgroup, the last level of FirstPart; and the oldest, the list's last.
constexpr const char* StartReferenceSql =
    "SELECT source FROM bibliona WHERE sbgr4_nmb = 614 ORDER BY data_make DESC, data_input DESC";
constexpr const char* LastReferenceSql =
    "SELECT source FROM bibliona WHERE sbgr4_nmb = 614 ORDER BY data_make, data_input";
// How long a command that shows nothing is watched for a window.
constexpr int QuietSeconds = 1;

// The access keys of the bar's titles, which Alt opens: each title's first
// letter that no title before it took (Catalog, References, Edit, Search,
// sAmple, Tools, Program).  A title added or moved takes another title's key
// and opens a menu of other rows.
constexpr TKeySym BarKeys[] = {TKeySym('c'), TKeySym('r'), TKeySym('e'), TKeySym('s'),
                               TKeySym('a'), TKeySym('t'), TKeySym('p')};
// The items each bar menu holds: its popup must show as many rows.
constexpr int MenuItems[] = {6, 4, 4, 4, 4, 3, 4};
// The main window's tool bar (ToolY, ToolButtons, toolButtons in the
// fixture's header): the buttons the walk presses by their place.
constexpr int ExitButton = 1;
constexpr int ClipboardButton = 11;
// Below the tool bar and a hint shown under it: where the main window shows
// what a command did.
constexpr int ContentTop = 120;
// The status bar's count ("References: 11") from the window's bottom left
// corner.
constexpr QRect CountPanel(2, -19, 86, 16);
// "Move to bookmark" and "Go to bookmark", grey until a bookmark is set.
constexpr int BookmarkButtons[] = {16, 17};
// The most pixels of a strong colour the two show while disabled.
constexpr int GreyButtonsColour = 20;
// The chart window's tool bar: its row (window coordinates, the chart
// window having no menu bar) and its buttons, found in its picture.  Its
// hints carry no text the server shows (the hint
// window is named after the program), so each click is named by its effect
// instead: Unscaling undoes the wheel, Print gives the error box, Save to
// file the dialog and the file, Image to buffer the chart on the
// clipboard, Exit closes the window.  A button added or moved before these
// fails one of those checks.
constexpr int ChartToolY = ToolY - 22;
constexpr int ChartToolButtons = 13;
enum TChartButton { ChartUnscaling = 6, ChartPrint = 9, ChartSave = 10, ChartToClipboard = 11, ChartExit = 12 };
// The statistics window's "Exit" from its bottom right corner, "Histogram"
// from its bottom left one.
constexpr QPoint StatisticsExitFromCorner(78, 25);
constexpr QPoint StatisticsHistogramFromCorner(77, 25);

constexpr QRgb BarColor = qRgb(47, 79, 79);

// The kinds of icon a box shows at its left, told apart by colour: the
// error's red disc, the warning's yellow triangle, the blue disc of a note
// or a question.
enum class TIcon { None, Error, Warning, Note };

const char* iconName(TIcon Icon) {
  constexpr const char* Names[] = {"no icon", "the error icon", "the warning icon", "a note's icon"};
  return Names[int(Icon)];
}

// What a command that shows no window must do; "the current reference" is
// the one current before the command.  Each leaves the catalog's counts as
// they were unless it names the change.
enum class TOutcome {
  Window,         // a window of this caption; closed by its caption's close button
  Dialog,         // a file dialog of this caption; closed by Escape
  Box,            // a message box of this caption and icon, answered by Escape
  Current,        // the reference the row's SQL gives first becomes current
  InGroup,        // a reference of the row's group becomes current
  ToClipboard,    // the clipboard holds the current reference
  Duplicates,     // the current reference is stored once more
  SamplesOne,     // the sample gets the current reference
  SamplesAll,     // the sample gets every reference of the current one's subgroup
  ToWastebasket,  // the current reference is stored in the wastebasket
  Marks,          // the buttons that use the bookmark turn enabled
  Moves,          // the current reference leaves the list: the count changes, another is current
  Undoes,         // the count is back to what it was before the row above
  Opens,          // the default program is asked to open the row's address, once
  OpensCurrent,   // ... the row's address followed by the current reference
};

struct TCommand {
  const char* Name;
  int Menu;  // -1: the tool button Button
  int Item;
  int Button;
  TOutcome Outcome;
  const char* Caption;  // a window's caption; the SQL of Current; the address of Opens
  TIcon Icon;           // a box's
  int Group = 0;        // InGroup's
};

constexpr TCommand menu(const char* Name, int Menu, int Item, TOutcome Outcome, const char* Caption = "",
                        TIcon Icon = TIcon::None) {
  return {Name, Menu, Item, -1, Outcome, Caption, Icon};
}
constexpr TCommand button(const char* Name, int Button, TOutcome Outcome, const char* Caption = "",
                          TIcon Icon = TIcon::None) {
  return {Name, -1, -1, Button, Outcome, Caption, Icon};
}
constexpr TCommand toGroup(const char* Name, int Menu, int Item, int Group) {
  return {Name, Menu, Item, -1, TOutcome::InGroup, "", TIcon::None, Group};
}
constexpr TCommand toGroup(const char* Name, int Button, int Group) {
  return {Name, -1, -1, Button, TOutcome::InGroup, "", TIcon::None, Group};
}

// The literature database's address, as the two searches open it.
constexpr const char* LiteratureSearch = "https://pubmed.ncbi.nlm.nih.gov/";

using enum TOutcome;

// Every command once, from the start position the settings name (a
// reference with a document path that this machine lacks).  The group jumps
// come last, as they leave the start position; Statistics has its own walk;
// the Exit commands end the program.
constexpr TCommand Walk[] = {
    button("Copy reference to clipboard", ClipboardButton, ToClipboard),
    // The first bookmark, on the last reference (Add sets one too); Go to
    // bookmark comes back to it, where the walk goes on.
    button("Last link", 14, Current, LastReferenceSql),
    button("Create bookmark", 15, Marks),
    button("First link", 13, Current, StartReferenceSql),
    button("Go to bookmark", 17, Current, LastReferenceSql),
    menu("Catalog > Edit", 0, 0, Window, "Edit directories"),
    menu("Catalog > Save", 0, 1, Window, "Save database"),
    menu("References > View", 1, 0, Window, "View document"),
    menu("References > Edit", 1, 1, Window, "Edit"),
    menu("References > Show file", 1, 2, Box, "Warning", TIcon::Warning),
    menu("References > Design rules", 1, 3, Window, "Rules for the design of bibliographic references"),
    menu("Edit > Add", 2, 0, Window, "Edit"),
    menu("Edit > Delete", 2, 1, Box, "Warning", TIcon::Warning),
    menu("Edit > Copy", 2, 2, Duplicates),
    menu("Search > Standard", 3, 0, Window, "Search"),
    menu("Search > SQL query", 3, 1, Window, "SQL queries"),
    menu("Search > PubMed", 3, 2, Opens, LiteratureSearch),
    menu("Search > Internet address", 3, 3, Window, "Internet address"),
    menu("Sample > Reference sampling", 4, 0, Window, "Reference sampling"),
    menu("Sample > Output to Word file", 4, 1, Box, "Information", TIcon::Note),
    menu("Sample > Output to text file", 4, 2, Dialog, "Save as..."),
    menu("Sample > Open file", 4, 3, Dialog, "Report selection"),
    menu("Tools > Journal abbreviations", 5, 0, Window, "Journal abbreviations"),
    menu("Tools > Samples of garbage", 5, 1, Window, "Replacing garbage"),
    menu("Tools > Documents", 5, 2, Window, "Documents"),
    menu("Program > Setup", 6, 0, Window, "Settings"),
    menu("Program > Help", 6, 2, Box, "Warning", TIcon::Warning),
    menu("Program > About", 6, 3, Window, "About"),
    button("Edit directories", 0, Window, "Edit directories"),
    button("View document", 2, Window, "View document"),
    button("Edit record", 3, Window, "Edit"),
    button("View file", 4, Box, "Warning", TIcon::Warning),
    button("Add reference", 5, Window, "Edit"),
    button("Remove reference", RemoveReferenceButton, Box, "Warning", TIcon::Warning),
    button("Reference copy", 7, Duplicates),
    button("Reference search", 8, Window, "Search"),
    button("Sample", 9, Window, "Reference sampling"),
    button("Program settings", 10, Window, "Settings"),
    // Nothing is selected: the whole reference is looked up.
    button("Find selected text on PubMed", 12, OpensCurrent, "https://pubmed.ncbi.nlm.nih.gov/?term="),
    button("Bookmark handling", 18, Window, "Bookmarks"),
    button("Copy reference to sample", 19, SamplesOne),
    button("Copy all references to sample", 20, SamplesAll),
    button("Send to wastebasket", 21, ToWastebasket),
    toGroup("View wastebasket", 22, 35),
    toGroup("Catalog > COMORBIDITY", 0, 2, 14),
    toGroup("Catalog > PROGNOSIS", 0, 3, 24),
    toGroup("Catalog > PSYCHOSOMATICS", 0, 4, 26),
    // The bookmark (View wastebasket's, in the start subgroup) lies in
    // another group now: the current reference leaves the list for it, and
    // Cancel takes the move back before it was stored.
    button("Move to bookmark", 16, Moves),
    menu("Edit > Cancel", 2, 3, Undoes),
};

// Pixels of Image of about the colour C.
int pixelsOf(const QImage& Image, QRgb C) {
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      Count += std::abs(qRed(P) - qRed(C)) + std::abs(qGreen(P) - qGreen(C)) + std::abs(qBlue(P) - qBlue(C)) < 12;
    }
  return Count;
}

// Pixels of a strong colour: an enabled tool button's image; a disabled
// one's is grey.
int colouredPixels(const QImage& Part) {
  int Count = 0;
  for (int Y = 0; Y < Part.height(); ++Y)
    for (int X = 0; X < Part.width(); ++X) {
      const QRgb P = Part.pixel(X, Y);
      Count += std::max({qRed(P), qGreen(P), qBlue(P)}) - std::min({qRed(P), qGreen(P), qBlue(P)}) > 60;
    }
  return Count;
}

// The most bars of the colour C that one row of pixels crosses: a zoom in
// leaves fewer in sight.
int barsAcross(const QImage& Image, QRgb C) {
  int Most = 0;
  for (int Y = 0; Y < Image.height(); ++Y) {
    int Bars = 0;
    for (int X = 0; X < Image.width(); ++X)
      Bars += Image.pixel(X, Y) == C && (X == 0 || Image.pixel(X - 1, Y) != C);
    Most = std::max(Most, Bars);
  }
  return Most;
}

TIcon iconOf(const QImage& Box) {
  int Red = 0, Yellow = 0, Blue = 0;
  // Below the caption, left of the text.
  for (int Y = 26; Y < std::min(Box.height(), 90); ++Y)
    for (int X = 0; X < std::min(Box.width(), 70); ++X) {
      const QRgb P = Box.pixel(X, Y);
      Red += qRed(P) > 170 && qGreen(P) < 90 && qBlue(P) < 90;
      Yellow += qRed(P) > 200 && qGreen(P) > 150 && qBlue(P) < 90;
      Blue += qBlue(P) > 150 && qRed(P) < 90;
    }
  if (Red > 40) return TIcon::Error;
  if (Yellow > 40) return TIcon::Warning;
  if (Blue > 40) return TIcon::Note;
  return TIcon::None;
}
bool errorIcon(const QImage& Box) { return iconOf(Box) == TIcon::Error; }

// The rows (popup coordinates) of a popup menu's items: runs of rows with
// text in them, inside the menu's frame.
std::vector<int> menuRows(const QImage& Popup) {
  return runCentres(Popup.height() - 4, 4, [&](int Y) {
    for (int X = 8; X < Popup.width() - 8; ++X)
      if (qGray(Popup.pixel(X, Y + 2)) < 160) return true;
    return false;
  });
}

// The centres of the chart window's tool buttons.  They stand side by side
// in raised frames 17 or more rows high, taller than a glyph: the columns
// that differ from the bar's face all the way down the row's middle are
// frame edges, and a button stands between two runs of them.
std::vector<int> chartToolButtons(const QImage& Chart) {
  const QRgb Face = Chart.pixel(Chart.width() - 8, ChartToolY);
  const auto edge = [&](int X) {
    for (int Y = ChartToolY - 8; Y <= ChartToolY + 8; ++Y)
      if (Chart.pixel(X, Y) == Face) return false;
    return true;
  };
  std::vector<int> Centres;
  int LastEdge = -1;  // the last edge column of the run before
  for (int X = 0; X < Chart.width(); ++X) {
    if (!edge(X)) continue;
    if (LastEdge >= 0 && X > LastEdge + 1) Centres.push_back((LastEdge + X) / 2);
    LastEdge = X;
  }
  return Centres;
}

// Black pixels: an enabled button's caption; a disabled one's is grey.
int blackPixels(const QImage& Part) {
  int Black = 0;
  for (int Y = 0; Y < Part.height(); ++Y)
    for (int X = 0; X < Part.width(); ++X) Black += qGray(Part.pixel(X, Y)) < 40;
  return Black;
}

QString integrity(const QString& Catalog) { return CatalogValue(Catalog, "PRAGMA integrity_check"); }

// The catalog's counts a command without a window may change, as another
// connection reads them.
struct TCounts {
  int References = 0;
  int InWastebasket = 0;
  int InSample = 0;
  // Of these, the rows holding the text Of.
  int ReferencesOf = 0;
  int InWastebasketOf = 0;
  int InSampleOf = 0;
  // The references of the subgroup Of lies in.
  int InSubgroupOf = 0;
  bool operator==(const TCounts&) const = default;
};

TCounts countsOf(const QString& Catalog, const QString& Of) {
  const auto count = [&](const char* Sql) { return CatalogValue(Catalog, Sql, Of).toInt(); };
  return {count("SELECT count(*) FROM bibliona"),
          count("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 874"),
          count("SELECT count(*) FROM cat_arc"),
          count("SELECT count(*) FROM bibliona WHERE source = ?1"),
          count("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 874 AND source = ?1"),
          count("SELECT count(*) FROM cat_arc WHERE source = ?1"),
          count("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = "
                "(SELECT sbgr4_nmb FROM bibliona WHERE source = ?1 AND sbgr4_nmb <> 874)")};
}

std::ostream& operator<<(std::ostream& Out, const TCounts& C) {
  return Out << "references " << C.References << " (" << C.ReferencesOf << " of the current one's text), "
             << "in the wastebasket " << C.InWastebasket << " (" << C.InWastebasketOf << "), in the sample "
             << C.InSample << " (" << C.InSampleOf << "), in the current one's subgroup " << C.InSubgroupOf;
}

// The group that Text's reference lies in, through the four levels of
// subgroups; "" for none.
QString groupOf(const QString& Catalog, const QString& Text) {
  return CatalogValue(Catalog,
                    "SELECT s1.gr_number FROM bibliona b JOIN sbgr4_nm s4 ON s4.sbgr4_nmb = b.sbgr4_nmb "
                    "JOIN sbgr3_nm s3 ON s3.sbgr3_nmb = s4.sbgr3_nmb JOIN sbgr2_nm s2 ON s2.sbgr2_nmb = s3.sbgr2_nmb "
                    "JOIN sbgr1_nm s1 ON s1.sbgr1_nmb = s2.sbgr1_nmb WHERE b.source = ?1",
                    Text);
}

// The test holds the clipboard until the program takes it: a copy that
// never comes then reads as no copy, not as an earlier one.
class TClipboardClaim {
public:
  TClipboardClaim() : FConnection(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    FWindow = xcb_generate_id(FConnection);
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, Screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    FClipboard = InternAtom(FConnection, "CLIPBOARD");
  }
  ~TClipboardClaim() {
    xcb_destroy_window(FConnection, FWindow);
    xcb_disconnect(FConnection);
  }
  TClipboardClaim(const TClipboardClaim&) = delete;
  TClipboardClaim& operator=(const TClipboardClaim&) = delete;

  void Claim() {
    xcb_set_selection_owner(FConnection, FWindow, FClipboard, XCB_CURRENT_TIME);
    free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));  // a round trip
  }
  // Another client owns the clipboard now.
  bool Taken() {
    xcb_get_selection_owner_reply_t* Reply =
        xcb_get_selection_owner_reply(FConnection, xcb_get_selection_owner(FConnection, FClipboard), nullptr);
    const bool Other = Reply && Reply->owner != FWindow && Reply->owner != XCB_NONE;
    free(Reply);
    return Other;
  }

private:
  xcb_connection_t* FConnection;
  xcb_window_t FWindow = 0;
  xcb_atom_t FClipboard = XCB_ATOM_NONE;
};

class ShippedX11Test : public ShippedX11Fixture {
protected:
  void SetUp() override {
    ShippedX11Fixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(path("report")) && QDir().mkpath(path("arc")));
    // A backup is due at the close; every folder the program writes to is
    // the test's.
    writeSettings(QStringLiteral("[System]\nIsLastCatalog=1\nFirstPart=1,108,357,523,614,1\n"
                                 "DataBase=bibliona.sqlite\n[Data]\nYear1=2010\nYear2=2024\n"
                                 "[Save]\nInternalZip=1\nArcCatalog=%1/\nInterval=30\nLastSaveDate=2026-01-01\n"
                                 "[Report]\nReportCatalog=%2/\n")
                      .arg(path("arc"), path("report")));
    StartReference = CatalogValue(path("bibliona.sqlite"), StartReferenceSql);
    ASSERT_FALSE(StartReference.isEmpty());
  }

  void writeSettings(const QString& Text) { writeFile("bibliona.ini", Text.toUtf8()); }
  static QString fileName(const char* Text) {
    QString Name = QString::fromUtf8(Text).toLower();
    for (QChar& C : Name)
      if (!C.isLetterOrNumber()) C = u'-';
    return Name;
  }

  // ---- input

  // Opens bar menu Menu by Alt and its title's access key and clicks its
  // item Item; false when the menu did not open.  A disabled item leaves the
  // menu open: Escape closes it, and Disabled tells.
  bool chooseMenuItem(int Menu, int Item, bool& Disabled) {
    const std::set<xcb_window_t> Before = shownNow();
    std::optional<TShownWindow> Popup;
    // The main window is not raised first: a window of the program shown
    // again would keep its place below it, where no manager raises it.
    const auto press = [&] {
      Main.Area = areaNow(Main);
      Input.MoveTo(Main.Area.center().x(), Main.Area.center().y());
      Input.Chord(SymAlt, BarKeys[Menu]);
    };
    tries("Alt+" + std::string(1, char(BarKeys[Menu])), press,
          [&] { return (Popup = waitForNew(Before, 0, /*Popup=*/true)).has_value() || !running(); });
    if (!Popup) return false;
    LastPopup = Popup->Area;
    // The popup is judged once it shows all its rows.
    std::vector<int> Rows;
    GrabPainted(Popup->Id, 10, [&](const QImage& Shot) {
      Rows = menuRows(Shot);
      return int(Rows.size()) == MenuItems[Menu];
    });
    EXPECT_EQ(int(Rows.size()), MenuItems[Menu]) << "the rows of menu " << Menu << " are not the walk's";
    if (Item >= int(Rows.size())) return false;
    const QPoint At(Popup->Area.x() + 40, Popup->Area.y() + 2 + Rows[Item]);
    Input.MoveTo(At.x(), At.y());
    Input.Click(At.x(), At.y());
    Disabled = !waitGone(Popup->Id);
    if (Disabled) {
      escape(*Popup);
      waitGone(Popup->Id, 5);
    }
    return true;
  }
  void run(const TCommand& C, bool& Disabled) {
    Disabled = false;
    LastPopup = QRect();
    if (C.Menu >= 0) {
      ASSERT_TRUE(chooseMenuItem(C.Menu, C.Item, Disabled)) << "the menu did not open";
    } else {
      clickToolButton(C.Button);
    }
  }
  // The main window's picture once its tool bar shows all its buttons (a
  // window closed over it may not be repainted yet), and their centres.
  QImage toolBar(std::vector<int>& Buttons) {
    const QImage Shot = GrabPainted(Main.Id, 10, [&](const QImage& Shot) {
      Buttons = toolButtons(Shot);
      return int(Buttons.size()) == ToolButtons;
    });
    EXPECT_EQ(int(Buttons.size()), ToolButtons) << "the tool bar's buttons are not the walk's";
    return Shot;
  }
  // A click on the tool bar's button Button, found in the bar's picture.
  void clickToolButton(int Button) {
    Main.Area = areaNow(Main);
    std::vector<int> Buttons;
    toolBar(Buttons);
    ASSERT_EQ(int(Buttons.size()), ToolButtons);
    clickAt(Main.Area, QPoint(Buttons[Button], ToolY));
  }
  // A click on the chart window's tool button Button, found in its picture.
  void clickChartTool(const TShownWindow& Graph, TChartButton Button) {
    std::vector<int> Buttons;
    GrabPainted(Graph.Id, 10, [&](const QImage& Shot) {
      Buttons = chartToolButtons(Shot);
      return int(Buttons.size()) == ChartToolButtons;
    });
    ASSERT_EQ(int(Buttons.size()), ChartToolButtons) << "the chart's tool bar's buttons are not the walk's";
    clickAt(Graph.Area, QPoint(Buttons[Button], ChartToolY));
  }
  // The coloured pixels of the two buttons that use the bookmark.
  int bookmarkButtonsColour() {
    std::vector<int> Buttons;
    const QImage Shot = toolBar(Buttons);
    int Count = 0;
    if (int(Buttons.size()) == ToolButtons)
      for (const int Button : BookmarkButtons)
        Count += colouredPixels(Shot.copy(Buttons[Button] - 10, ToolY - 10, 20, 20));
    return Count;
  }
  // The main window below its tool bar, with what the last popup covered
  // blanked: a closed menu's place may still be repainting.
  QImage content() {
    QImage Shot = GrabPainted(Main.Id, 10);
    if (Shot.isNull()) return Shot;
    QPainter Blank(&Shot);
    Blank.fillRect(LastPopup.translated(-Main.Area.topLeft()), Qt::black);
    Blank.end();
    return Shot.copy(0, ContentTop, Shot.width(), Shot.height() - ContentTop);
  }

  // The status bar's count of the list's references, at the bottom left.
  static QImage countPanel(const QImage& Content) { return Content.copy(CountPanel.translated(0, Content.height())); }

  // The current reference as the program copies it (its "Copy reference
  // to clipboard") and another program pastes it.
  QString currentReference() {
    Claim.Claim();
    if (!tries("Copy reference to clipboard", [&] { clickToolButton(ClipboardButton); },
               [&] { return Claim.Taken(); }))
      return QStringLiteral("(no copy)");
    return QString::fromUtf8(clipboard("UTF8_STRING"));
  }
  // Reads the current reference until Matches holds for it (the program
  // shows a reference it moved to once it has drawn the move); the last
  // one read.
  QString waitForCurrent(const std::function<bool(const QString&)>& Matches) {
    QString Shown;
    WaitUntil([&] { return Matches(Shown = currentReference()); }, WindowSeconds);
    return Shown;
  }
  TCounts counts(const QString& Of) { return countsOf(path("bibliona.sqlite"), Of); }
  // What Outcome leaves of the counts Before, Of being the reference current
  // before it.
  static TCounts expectedCounts(TOutcome Outcome, TCounts Before) {
    switch (Outcome) {
    case Duplicates:
      ++Before.References, ++Before.ReferencesOf, ++Before.InSubgroupOf;
      break;
    case SamplesOne:
      ++Before.InSample, ++Before.InSampleOf;
      break;
    case SamplesAll:
      Before.InSample += Before.InSubgroupOf;
      Before.InSampleOf += Before.ReferencesOf - Before.InWastebasketOf;
      break;
    case ToWastebasket:
      ++Before.InWastebasket, ++Before.InWastebasketOf, --Before.InSubgroupOf;
      break;
    default:
      break;
    }
    return Before;
  }
  static bool needsCurrent(TOutcome Outcome) {
    return Outcome == Duplicates || Outcome == SamplesOne || Outcome == SamplesAll || Outcome == ToWastebasket ||
           Outcome == Moves || Outcome == OpensCurrent;
  }

  // Runs one command of the walk and checks its own effect.
  void step(const TCommand& C) {
    SCOPED_TRACE(C.Name);
    const std::set<xcb_window_t> Before = shownNow();
    if (C.Outcome == Window || C.Outcome == Dialog || C.Outcome == Box) {
      bool Disabled = false;
      run(C, Disabled);
      if (Disabled) {
        ADD_FAILURE() << "the item is disabled";
        return;
      }
      windowStep(C, Before);
    } else {
      quietStep(C, Before);
    }
    settleBack(Before);
  }
  // A command that shows no window: its effect, and no window a moment
  // later either.
  void quietStep(const TCommand& C, const std::set<xcb_window_t>& Before) {
    const QString Previous = needsCurrent(C.Outcome) ? currentReference() : QString();
    const TCounts CountsBefore = counts(Previous);
    const QStringList OpenedBefore = opened();
    const QImage Content = content();
    const int Marked = bookmarkButtonsColour();
    if (C.Outcome == ToClipboard) Claim.Claim();
    bool Disabled = false;
    if (C.Outcome == Current) {
      // A move to a reference is the same when repeated: a click that a
      // window manager lost on a busy machine is tried again.
      const QString Wanted = CatalogValue(path("bibliona.sqlite"), C.Caption);
      tries(C.Name, [&] { run(C, Disabled); }, [&] { return Disabled || currentReference() == Wanted; });
    } else {
      run(C, Disabled);
    }
    if (Disabled) {
      ADD_FAILURE() << "the item is disabled";
      return;
    }
    const TCounts Expected = expectedCounts(C.Outcome, CountsBefore);
    TCounts Now;
    EXPECT_TRUE(WaitUntil([&] { return (Now = counts(Previous)) == Expected; }, WindowSeconds))
        << "the catalog holds " << Now << "; expected " << Expected;
    switch (C.Outcome) {
    case Current: {
      const QString Wanted = CatalogValue(path("bibliona.sqlite"), C.Caption);
      EXPECT_EQ(waitForCurrent([&](const QString& Shown) { return Shown == Wanted; }), Wanted)
          << "the current reference";
      break;
    }
    case InGroup: {
      const QString Group = QString::number(C.Group);
      const QString Shown =
          waitForCurrent([&](const QString& Text) { return groupOf(path("bibliona.sqlite"), Text) == Group; });
      EXPECT_EQ(groupOf(path("bibliona.sqlite"), Shown), Group) << "the current reference's group: " << Shown.toStdString();
      break;
    }
    case Moves:
      EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(countPanel(content()), countPanel(Content)).AtLeast(1); }, WindowSeconds))
          << "the count stayed: " << SaveForReview(content(), "shipped-unmoved-" + fileName(C.Name) + ".png").toStdString();
      EXPECT_NE(waitForCurrent([&](const QString& Shown) { return Shown != Previous; }), Previous)
          << "the reference stayed in the list";
      break;
    case Undoes:
      EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(countPanel(content()), countPanel(ContentBeforeLast)).FewerThan(1); }, WindowSeconds))
          << "the count is not back: "
          << SaveForReview(content(), "shipped-not-undone-" + fileName(C.Name) + ".png").toStdString();
      break;
    case ToClipboard:
      EXPECT_TRUE(WaitUntil([&] { return Claim.Taken(); }, WindowSeconds)) << "nothing was copied";
      EXPECT_EQ(QString::fromUtf8(clipboard("UTF8_STRING")), StartReference) << "the text another program pastes";
      break;
    case Marks:
      EXPECT_LT(Marked, GreyButtonsColour) << "the bookmark's buttons were enabled before";
      EXPECT_TRUE(WaitUntil([&] { return bookmarkButtonsColour() > 4 * GreyButtonsColour; }, WindowSeconds))
          << "the bookmark's buttons stayed grey";
      break;
    case Opens:
    case OpensCurrent: {
      const QString Address = QString::fromUtf8(C.Caption) +
                              (C.Outcome == OpensCurrent ? QString::fromLatin1(QUrl::toPercentEncoding(Previous)) : QString());
      EXPECT_TRUE(WaitUntil([&] { return opened().size() > OpenedBefore.size(); }, WindowSeconds)) << "nothing was opened";
      EXPECT_EQ(opened(), OpenedBefore + QStringList{Address}) << "the addresses opened";
      break;
    }
    default:
      break;
    }
    picture(Main, fileName(C.Name));
    // A command that shows no window shows none a moment later either.
    if (const std::optional<TShownWindow> W = waitForNew(Before, QuietSeconds)) unexpected(*W);
    ContentBeforeLast = Content;
  }
  // A command's window: found by its caption, pictured, its caption and
  // icon checked, and closed.
  void windowStep(const TCommand& C, const std::set<xcb_window_t>& Before) {
    std::optional<TShownWindow> W = waitForNew(Before);
    ASSERT_TRUE(W) << "no window showed";
    // The wait window may show first while the command works; the
    // command's own window follows it.
    if (W->Name.trimmed() != QString::fromUtf8(C.Caption)) {
      WaitUntil([&] {
        for (const TShownWindow& N : others(Before))
          if (!N.Popup && N.Name.trimmed() == QString::fromUtf8(C.Caption)) W = N;
        return W->Name.trimmed() == QString::fromUtf8(C.Caption);
      });
    }
    if (C.Outcome == Box) WaitUntil([&] { return iconOf(GrabPainted(W->Id, 10)) == C.Icon; }, 10);
    const QImage Shot = picture(*W, fileName(C.Name), C.Outcome == Dialog ? DialogDrawn : Painted);
    EXPECT_EQ(W->Name.trimmed(), QString::fromUtf8(C.Caption)) << Pictured.toStdString();
    if (C.Outcome == Box) {
      EXPECT_EQ(iconName(iconOf(Shot)), std::string(iconName(C.Icon))) << Pictured.toStdString();
    }
    if (C.Outcome == Window)
      closeByCaption(*W);
    else
      escape(*W);
    EXPECT_TRUE(waitGone(W->Id)) << W->Name.toStdString() << " stayed";
  }
  // Fails for a window no step expected, pictured and closed.
  void unexpected(const TShownWindow& W) {
    const QImage Shot = picture(W, QStringLiteral("unexpected"));
    ADD_FAILURE() << "an unexpected window \"" << W.Name.toStdString() << "\""
                  << (errorIcon(Shot) ? " with the error icon" : "");
    escape(W);
    if (!waitGone(W.Id, 5)) X.RequestClose(W.Id);
    waitGone(W.Id, 10);
  }
  // After a step only the windows of before remain; the program still runs
  // and has said nothing on stderr.
  void settleBack(const std::set<xcb_window_t>& Before) {
    for (const TShownWindow& W : others(Before)) unexpected(W);
    ASSERT_TRUE(running()) << "the program ended: " << errors().toStdString();
    EXPECT_EQ(errors(), QString());
  }
  // The clipboard's content of the type Target as another program pastes
  // it, read by xclip; the owner of the clipboard answers while xclip waits.
  // Empty when there is none; why, when xclip got no answer.
  QByteArray clipboard(const char* Target) {
    QProcess Reader;
    Reader.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                           QStringLiteral("-t"), QString::fromLatin1(Target), QStringLiteral("-o")});
    if (!Reader.waitForStarted()) return "(xclip: " + Reader.errorString().toUtf8() + ")";
    if (!Reader.waitForFinished(10000)) {
      Reader.kill();
      Reader.waitForFinished();
      return "(no answer within 10 s)";
    }
    return Reader.readAllStandardOutput();
  }
  QStringList opened() {
    QFile File(path("opened.txt"));
    if (!File.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  // ---- statistics

  // Program > Statistics: the window and its counts, the histogram with the
  // wheel, a band and its undo, Print, the picture saved, and both closed.
  void statistics(const QString& Tag) {
    SCOPED_TRACE("Statistics " + Tag.toStdString());
    const std::set<xcb_window_t> Before = shownNow();
    bool Disabled = false;
    ASSERT_TRUE(chooseMenuItem(6, 1, Disabled) && !Disabled);
    // The statistics window shows, or a box with the error icon.
    std::optional<TShownWindow> Window;
    WaitUntil([&] {
      for (const TShownWindow& W : others(Before))
        if (!W.Popup && (W.Name.trimmed() == QLatin1String("Statistics") || errorIcon(GrabPainted(W.Id, 2)))) {
          Window = W;
          return true;
        }
      return !running();
    });
    ASSERT_TRUE(Window) << "no window showed";
    const QImage Counts = picture(*Window, "statistics-" + Tag);
    if (Window->Name.trimmed() != QLatin1String("Statistics")) {
      ADD_FAILURE() << "\"" << Window->Name.toStdString() << "\" showed instead of the statistics"
                    << (errorIcon(Counts) ? ", with the error icon" : "");
      escape(*Window);
      waitGone(Window->Id);
      settleBack(Before);
      return;
    }
    Window->Area = areaNow(*Window);
    const std::set<xcb_window_t> WithStatistics = shownNow();
    // The counts come in after the window shows; "Histogram" is enabled
    // once they are all in.
    const QPoint Histogram(StatisticsHistogramFromCorner.x(), Window->Area.height() - StatisticsHistogramFromCorner.y());
    constexpr int CaptionInk = 20;
    EXPECT_TRUE(WaitUntil([&] {
      return blackPixels(GrabPainted(Window->Id, 2).copy(QRect(Histogram - QPoint(40, 7), QSize(80, 14)))) > CaptionInk;
    })) << "\"Histogram\" never enabled";
    clickAt(Window->Area, Histogram);
    std::optional<TShownWindow> Graph = waitForNew(WithStatistics);
    ASSERT_TRUE(Graph) << "no histogram";
    GrabPainted(Graph->Id, 10);
    Graph->Area = areaNow(*Graph);
    EXPECT_EQ(Graph->Name, QStringLiteral("Histogram of references"));
    chart(*Graph, Tag);
    clickChartTool(*Graph, ChartExit);
    EXPECT_TRUE(waitGone(Graph->Id)) << "the chart window's Exit left it open";
    const QPoint Exit = QPoint(Window->Area.width(), Window->Area.height()) - StatisticsExitFromCorner;
    EXPECT_TRUE(tries("Statistics' Exit", [&] { clickAt(Window->Area, Exit); },
                      [&] { return !shownNow().count(Window->Id); }))
        << "the statistics window's Exit left it open";
    settleBack(Before);
  }

  void chart(const TShownWindow& Graph, const QString& Tag) {
    // The chart paints after the window's frame and tools.
    WaitUntil([&] { return pixelsOf(GrabPainted(Graph.Id, 2), BarColor) > 1000; }, 10);
    const QImage Shown = picture(Graph, "histogram-" + Tag);
    ASSERT_FALSE(Shown.isNull());
    EXPECT_GT(pixelsOf(Shown, BarColor), 1000) << "no bars";
    // The plot: where the bars stand.
    QRect Plot;
    for (int Y = 0; Y < Shown.height(); ++Y)
      for (int X = 0; X < Shown.width(); ++X)
        if (Shown.pixel(X, Y) == BarColor) Plot |= QRect(X, Y, 1, 1);
    ASSERT_GT(Plot.width(), 100);
    const QPoint Centre = Graph.Area.topLeft() + Plot.center();
    const auto now = [&] { return GrabPainted(Graph.Id, 5); };

    // The wheel over the chart zooms in; Unscaling undoes it.
    Input.MoveTo(Centre.x(), Centre.y());
    Input.Press(XWheelUp);
    Input.Release(XWheelUp);
    // Zoomed in, fewer years are in sight.
    const int Bars = barsAcross(Shown, BarColor);
    EXPECT_TRUE(WaitUntil([&] { return barsAcross(now(), BarColor) < Bars; }, 10)) << "the wheel did not zoom in";
    picture(Graph, "histogram-wheel-" + Tag);
    clickChartTool(Graph, ChartUnscaling);
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(now(), Shown).FewerThan(200); }, 10)) << "Unscaling did not undo the wheel";

    // A band from left to right zooms into it; one from right to left undoes.
    const QPoint From(Plot.left() + Plot.width() * 3 / 10, Plot.top() + 10);
    const QPoint To(Plot.left() + Plot.width() * 6 / 10, Plot.bottom() - 10);
    drag(Graph, From, To, Tag);
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(now(), Shown).AtLeast(1000); }, 10)) << "the band did not zoom";
    picture(Graph, "histogram-zoomed-" + Tag);
    drag(Graph, To, From, QString());
    EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(now(), Shown).FewerThan(200); }, 10)) << "the band was not undone";

    // Print without a printer: its error, and no file anywhere.
    const QMap<QString, QByteArray> Files = Checksums(Folder.path()), HomeFiles = Checksums(Home.path());
    std::set<xcb_window_t> Before = shownNow();
    clickChartTool(Graph, ChartPrint);
    if (const std::optional<TShownWindow> Box = waitForNew(Before)) {
      // Mapped comes before painted: the icon is waited for.
      WaitUntil([&] { return errorIcon(GrabPainted(Box->Id, 10)); }, 10);
      const QImage Shot = picture(*Box, "print-" + Tag);
      EXPECT_TRUE(errorIcon(Shot)) << "Print showed " << iconName(iconOf(Shot)) << ": " << Pictured.toStdString();
      escape(*Box);
      waitGone(Box->Id);
    } else {
      ADD_FAILURE() << "Print without a printer said nothing";
    }
    EXPECT_EQ(Checksums(Folder.path()), Files);
    EXPECT_EQ(Checksums(Home.path()), HomeFiles);

    // The picture, under the name the dialog offers.
    const QString Jpeg = path("report/biblio.jpg");
    QFile::remove(Jpeg);
    Before = shownNow();
    clickChartTool(Graph, ChartSave);
    if (const std::optional<TShownWindow> Dialog = waitForNew(Before)) {
      picture(*Dialog, "save-picture-" + Tag, DialogDrawn);
      Before = shownNow();
      // Return takes the name offered.
      EXPECT_TRUE(tries("Return", [&] { keyOver(*Dialog, SymReturn); }, [&] { return !shownNow().count(Dialog->Id); }))
          << "Return left the save dialog open";
      EXPECT_TRUE(WaitUntil([&] { return QFileInfo(Jpeg).size() > 0; }, 10)) << "no biblio.jpg";
      QFile File(Jpeg);
      ASSERT_TRUE(File.open(QIODevice::ReadOnly));
      EXPECT_TRUE(File.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << "not JPEG";
      QImageReader Reader(Jpeg);
      EXPECT_EQ(Reader.format(), QByteArray("jpeg"));
      const QImage Saved = Reader.read();
      EXPECT_GT(Saved.width(), Plot.width()) << Reader.errorString().toStdString();
      // The box that says where the picture went.
      if (const std::optional<TShownWindow> Box = waitForNew(Before)) {
        picture(*Box, "picture-saved-" + Tag);
        EXPECT_EQ(Box->Name.trimmed(), QStringLiteral("Information")) << Pictured.toStdString();
        escape(*Box);
        waitGone(Box->Id);
      } else {
        ADD_FAILURE() << "saving the picture did not say where it went";
      }
    } else {
      ADD_FAILURE() << "Save to file showed no dialog";
    }

    // Image to buffer: the chart as another program pastes it, and no window.
    Before = shownNow();
    clickChartTool(Graph, ChartToClipboard);
    QImage Pasted;
    WaitUntil([&] { return pixelsOf(Pasted = QImage::fromData(clipboard("image/png")), BarColor) > 1000; }, 10);
    EXPECT_GT(Pasted.width(), Plot.width()) << "no chart on the clipboard";
    EXPECT_GT(pixelsOf(Pasted, BarColor), 1000) << "no bars on the clipboard's picture";
    if (const std::optional<TShownWindow> W = waitForNew(Before, QuietSeconds)) unexpected(*W);
  }

  // A left-button drag over the chart from From to To (window coordinates) in
  // eight moves; the band shows while the button is down (pictured when Tag
  // names the picture).
  void drag(const TShownWindow& Graph, QPoint From, QPoint To, const QString& Tag) {
    const auto at = [&](int Step) { return Graph.Area.topLeft() + From + (To - From) * Step / 8; };
    Input.MoveTo(at(0).x(), at(0).y());
    const QImage Before = GrabPainted(Graph.Id, 5);
    Input.Press(XLeft);
    for (int Step = 1; Step <= 8; ++Step) Input.MoveTo(at(Step).x(), at(Step).y());
    // The band's top edge, while the button is still down.
    const int Top = std::min(From.y(), To.y());
    const int Left = std::min(From.x(), To.x()) + 2, Right = std::max(From.x(), To.x()) - 2;
    int Changed = 0;
    QImage During;
    WaitUntil(
        [&] {
          During = GrabPainted(Graph.Id, 5);
          Changed = 0;
          for (int X = Left; X < Right; ++X) Changed += During.pixel(X, Top) != Before.pixel(X, Top);
          return Changed > (Right - Left) / 2;
        },
        10);
    EXPECT_GT(Changed, (Right - Left) / 2) << "no band on the screen during the drag";
    if (!Tag.isEmpty()) SaveForReview(During, "shipped-histogram-band-" + Tag + ".png");
    Input.Release(XLeft);
  }

  // ---- the ends

  // Alt+X over the main window: the backup offer shows and its caption's
  // close button declines it; the program ends with 0.
  void altX() {
    const std::set<xcb_window_t> Before = shownNow();
    GrabPainted(Main.Id, 10);
    std::optional<TShownWindow> Offer;
    const auto press = [&] {
      X.Activate(Main.Id);
      Main.Area = areaNow(Main);
      Input.MoveTo(Main.Area.center().x(), Main.Area.center().y());
      Input.Chord(SymAlt, TKeySym('x'));
    };
    tries("Alt+X", press, [&] {
      for (const TShownWindow& W : others(Before))
        if (!W.Popup) Offer = W;
      return Offer || !running();
    });
    declineBackup(Offer);
  }
  void declineBackup(const std::optional<TShownWindow>& Offer) {
    if (!Offer)
      SaveForReview(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("shipped-no-offer.png"));
    ASSERT_TRUE(Offer) << "no backup offer";
    picture(*Offer, QStringLiteral("backup-offer"));
    EXPECT_EQ(Offer->Name, QStringLiteral("Save database"));
    closeByCaption(*Offer);
    expectEnd(0);
  }

  // ---- bad input

  // Waits for the one message of a start on bad input: a box (no main
  // window), of a size a person reads at a glance, pictured and answered.
  void expectOneMessage(const QString& Tag) {
    std::vector<TShownWindow> Shown;
    WaitUntil([&] { return !(Shown = windowsBesides({})).empty() || !running(); });
    ASSERT_EQ(Shown.size(), 1u) << "no message; stderr: " << errors().toStdString();
    const TShownWindow Box = Shown.front();
    picture(Box, "bad-input-" + Tag);
    EXPECT_LT(Box.Area.width(), 1000) << "\"" << Box.Name.toStdString() << "\", not a message";
    EXPECT_LE(Box.Area.height(), 300) << "not one clear message";
    escape(Box);
    waitGone(Box.Id);
  }
  // Fails for every window but the splash and the main window that shows
  // until the program ends or its main window is up.
  void expectNoSecondMessage(const QString& Tag) {
    WaitUntil([&] {
      for (const TShownWindow& W : windowsBesides({})) {
        if (W.Area.width() >= 1000) return true;
        ADD_FAILURE() << "a second window after the message: \"" << W.Name.toStdString() << "\"";
        picture(W, "bad-input-" + Tag + "-second");
        escape(W);
        waitGone(W.Id, 10);
      }
      return !running();
    });
  }
  // Starts the copy on a catalog it cannot use: one message and no main
  // window; the program ends with Code, its stderr empty and every file of
  // the folder as it was.
  void expectOneMessageAndTheEnd(const QString& Tag, int Code) {
    const QMap<QString, QByteArray> Files = Checksums(Folder.path());
    start();
    expectOneMessage(Tag);
    expectNoSecondMessage(Tag);
    expectEnd(Code);
    EXPECT_EQ(Checksums(Folder.path()), Files);
  }

  QRect LastPopup;   // the screen area of the last menu opened
  TClipboardClaim Claim;
  QString StartReference;  // the text of the reference shown at the start
  QImage ContentBeforeLast;  // what the main window showed before the last row
};

TEST_F(ShippedX11Test, EveryCommandOnceOnTheSample) {
  startProgram();
  if (HasFatalFailure()) return;
  picture(Main, QStringLiteral("main"));
  for (const TCommand& C : Walk) {
    step(C);
    if (!running()) break;
  }
  ASSERT_TRUE(running());
  statistics(QStringLiteral("sample"));
  ASSERT_TRUE(running());
  altX();
  EXPECT_EQ(integrity(path("bibliona.sqlite")), QStringLiteral("ok"));

  // Started again, the Exit button ends it.
  startProgram();
  if (HasFatalFailure()) return;
  const std::set<xcb_window_t> Before = shownNow();
  Main.Area = areaNow(Main);
  clickToolButton(ExitButton);
  declineBackup(waitForNew(Before));
  EXPECT_EQ(integrity(path("bibliona.sqlite")), QStringLiteral("ok"));
}

TEST_F(ShippedX11Test, StatisticsOnTheHundredThousandReferenceCatalog) {
  {
    const refcatalog::TCatalogFile Catalog;
    QFile::remove(path("bibliona.sqlite"));
    ASSERT_TRUE(QFile::copy(Catalog.Path(), path("bibliona.sqlite")));
    QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
  }
  startProgram();
  if (HasFatalFailure()) return;
  picture(Main, QStringLiteral("main-100k"));
  statistics(QStringLiteral("100k"));
  ASSERT_TRUE(running());
  // The menu's Exit ends it.
  const std::set<xcb_window_t> Before = shownNow();
  bool Disabled = false;
  ASSERT_TRUE(chooseMenuItem(0, 5, Disabled) && !Disabled);
  declineBackup(waitForNew(Before));
  EXPECT_EQ(integrity(path("bibliona.sqlite")), QStringLiteral("ok"));
}

TEST_F(ShippedX11Test, NoCatalogEndsAfterOneMessage) {
  ASSERT_TRUE(QFile::remove(path("bibliona.sqlite")));
  expectOneMessageAndTheEnd(QStringLiteral("no-catalog"), 1);
}

TEST_F(ShippedX11Test, AReadOnlyCatalogEndsAfterOneMessage) {
  if (RanUnprivileged()) return;
  QFile::setPermissions(path("bibliona.sqlite"), QFile::ReadOwner);
  if (QFile Probe(path("bibliona.sqlite")); Probe.open(QIODevice::ReadWrite))
    GTEST_SKIP() << "this user writes read-only files (root)";
  expectOneMessageAndTheEnd(QStringLiteral("read-only"), 2);
}

// A settings file that holds no settings at all is named in one message and
// left as it is; the program runs on its built-in settings, which name the
// catalog beside it, and closes without writing to either file.
TEST_F(ShippedX11Test, ASettingsFileOfJunkIsNamedOnceAndLeftAsItIs) {
  QByteArray Junk;
  std::uint32_t State = 12345;
  for (int I = 0; I < 3000; ++I) {
    State = State * 1103515245u + 12345u;
    Junk += char(State >> 24);
  }
  QFile Settings(path("bibliona.ini"));
  ASSERT_TRUE(Settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Settings.write(Junk);
  Settings.close();
  const QMap<QString, QByteArray> Files = Checksums(Folder.path());
  start();
  expectOneMessage(QStringLiteral("junk-settings"));
  expectNoSecondMessage(QStringLiteral("junk-settings"));
  ASSERT_TRUE(waitForMainWindow());
  altX();
  EXPECT_EQ(Checksums(Folder.path()), Files);
}

}  // namespace
