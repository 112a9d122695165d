// The reference editor on a copy of the sample catalog: opened the ways the
// main window opens it, driven by real clicks and typing while it is modal,
// its effects read back through a second connection.
#include "app/refeditor.h"

#include "app/showdoc.h"
#include "app/toolimages.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/os/filesys.h"
#include "platform/os/osunit.h"
#include "platform/os/process.h"
#include "platform/os/shell.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/combobox.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/window.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/os/recordingshell.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <set>

using namespace mwtest;

namespace {

// The parser's main input. Where it runs, it takes the author, the year and the DOI out, and the
// stored title ends at the pages; a title stored without a parse keeps the DOI at its end, which
// is how the tests tell the two apart.
const char* const Citation =
    "Smith J, Brown K. Dapagliflozin in heart failure. Lancet. 2020;395:1-10. doi:10.1/x";

// Each test calls launch() first, or seeds the file and then calls it. After that edit() opens the
// editor for a piece of work, field() reads the row as the program holds it, and stored() reads
// the same row as the file holds it.
class RefEditorTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InitializeUnits({OsUnit});
  }
  // The editor goes before the fixture's own tear-down. The pointer is tested because a test can
  // end before launch() has made the editor, and it is cleared so that the next test doesn't meet
  // a freed form.
  void TearDown() override {
    if (fmShow) fmShow->Free();
    fmShow = nullptr;
    MainWindowFixture::TearDown();
  }

  // The main window on the sample's start position (subgroup 627), and the
  // editor made after it, as the program does.
  void launch() {
    // The settings are the program's own with one flag turned off. They have to be in the folder
    // before start(). A replace that finds nothing changes nothing and reports nothing, so the
    // text searched for must match the file's spelling.
    QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
    Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
    writeFile("bibliona.ini", Ini);
    start();
    Application->CreateForm(fmShow);
    // The level is read with the program at rest. It is the base that edit() and the tests compare
    // with: one more while the editor is open, the same again once it has closed.
    ProgramLevel = connection()->TransactionLevel();
    // A box shown during the start is a failure here. A fatal assertion leaves only launch(), so
    // the calling test would still go on to its next line.
    ASSERT_TRUE(Shown.empty()) << Shown.front().toStdString();
  }

  static TFDConnection* connection() { return dmCatalog->myFDConnection1; }
  static int level() { return connection()->TransactionLevel(); }
  // Real typing into Control.
  static void typeInto(TWinControl* Control, const String& Text) {
    // The focus goes first, because the typing goes to the focused control. Callers that want to
    // replace a text call SelectAll before this, so the change of focus has to leave the selection
    // as it is. An empty Text just moves the focus.
    Control->SetFocus();
    test::Type(Text);
  }
  // Selects Length characters of the title from the 0-based Start.
  static void selectTitle(Integer Start, Integer Length) {
    // The start is set before the length, which counts from it. On "abcdef" a call with 1 and 2
    // selects "bc"; a Length of 0 leaves a caret at Start.
    fmShow->dbmSource->SetSelStart(Start);
    fmShow->dbmSource->SetSelLength(Length);
  }

  // Opens the editor with F4, runs Body in it and closes it with "Exit"
  // unless Body closed it.
  void edit(std::function<void()> Body) {
    // The step must be queued before the key is pressed, since pressKey returns only once the
    // modal window has closed. Body therefore runs inside that call, and a dialog it opens needs a
    // script of its own within Body.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      EXPECT_EQ(Request.Form, fmShow);
      // The editor works one transaction level above the program, so what is done in it can still
      // be taken back until it closes.
      EXPECT_EQ(level(), ProgramLevel + 1);
      Body();
      // A result of mrNone means that the window is still open. A Body that has closed it leaves
      // another result, and a second press of "Exit" is then not made.
      if (fmShow->ModalResult() == mrNone) press(fmShow->tbtnExit);
    });
    pressKey(gdi::VK_F4);
    // If the editor did not open, Body never ran and none of its checks were made. The count of
    // steps left turns that silent case into a failure.
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), ProgramLevel);
  }

  // Reads the list's current row, with edits that are not stored yet. Inside the editor this can
  // differ from what stored() returns for the same column.
  String field(const char* Name) const { return value(list(), Name); }
  // The current reference's Name stored as Value, through the program's own
  // connection: a second one cannot write while the program reads.
  void setStored(const char* Name, const String& Value) {
    // Four stages, each needed by the next: the value goes into the row, Post ends the edit,
    // ApplyAndClear hands the change on to the database, and MakeStoredDurable makes it visible to
    // other connections. Without the last one, stored() could still read the old value.
    list()->Edit();
    list()->FieldByName(QString::fromLatin1(Name))->SetAsString(Value);
    list()->Post();
    TdmCatalog::ApplyAndClear(list());
    dmCatalog->MakeStoredDurable();
  }
  String stored(const char* Columns) {
    // The row is found by the number of the list's current row, so the list must still stand on
    // the reference when this is called. Columns is put into the statement as it is and may name
    // several; their values come back in one string with a bar between them, as in "Smith|2020".
    const String Sql = QStringLiteral("SELECT %1 FROM bibliona WHERE number = %2")
                           .arg(QString::fromUtf8(Columns), field("number"));
    const std::vector<String> Rows = durable(Sql.toUtf8().constData());
    return Rows.empty() ? QStringLiteral("<none>") : Rows.front();
  }
  // A successful import deletes its file, so the tests work on a copy in their own folder and the
  // sample stays. The full path of the copy is returned.
  String copyOf(const char* DataFile) {
    const String Target = Folder.filePath(QString::fromUtf8(DataFile));
    WriteFileBytes(Target, FileBytes(SourcePath(QStringLiteral("tests/app/data/") + QString::fromUtf8(DataFile))));
    return Target;
  }
  // The next open dialog answered with FileName ("" cancels).
  static void answerDialog(test::ModalScript& Script, const String& FileName, TOpenDialog** Seen = nullptr) {
    // The step runs later, when a button opens the dialog, so the name is captured by value. Seen
    // is kept as a pointer and must outlive the script; it is set to null if the modal request is
    // not an open dialog's.
    Script.Then([FileName, Seen](TModalRequest& Request) {
      if (Seen) *Seen = dynamic_cast<TOpenDialog*>(Request.Dialog);
      Request.Value = FileName;
      Request.Result = FileName.isEmpty() ? mrCancel : mrOk;
    });
  }

  // Set by launch(); the level checks mean nothing before that.
  int ProgramLevel = 0;
  // Stands in for the system shell and records what would have been opened. It is declared before
  // ShellScope, which refers to it: members are destroyed in reverse order, so the scope ends
  // while the recorder still exists.
  TRecordingShell Shell;
  TShellScope ShellScope{Shell};
};

// ---------------------------------------------------------------------------
// creation and opening

TEST_F(RefEditorTest, CreationFillsTheJournalListOnceAndSetsTheDocumentDialog) {
  // The table is filled before launch(), because the list is read when the editor is created. Five
  // rows give two entries: abbreviations are trimmed, so "JAMA" and "JAMA " become one, and the
  // empty and the NULL abbreviation are left out.
  TRawConnection Raw(path("bibliona.sqlite"));
  Raw.Exec("DELETE FROM journal");
  Raw.Exec("INSERT INTO journal VALUES ('JAMA', 'J Am Med Assoc'), ('JAMA ', 'JAMA'), (' Lancet', 'Lancet'),"
           "('', 'Nothing'), (NULL, 'Null')");
  launch();
  // in the query's abbreviation order, where the leading blank sorts first
  EXPECT_EQ(fmShow->dbcboxJournals->Items()->Text(), QStringLiteral("Lancet\r\nJAMA\r\n"));
  EXPECT_EQ(fmShow->cboxTypeChange->ItemIndex(), 0);
  EXPECT_EQ(fmShow->Caption(), QStringLiteral("Edit"));
  TOpenDialog* Dialog = dmCatalog->FileOpenDialog;
  EXPECT_EQ(Dialog->Title, QStringLiteral("Document selection"));
  EXPECT_EQ(Dialog->Filter, QStringLiteral("documents|*.chm;*.doc;*.docx;*.djvu;*.pdf;*.txt|*.pdf|*.pdf|pictures|"
                                           "*.gif;*.jpg;*.png|all files|*.*|*.chm|*.chm|*.djvu|*.djvu|*.doc|*.doc;"
                                           "*.docx|*.txt|*.txt"));
  // Without the drive selection the dialog opens where relative document
  // paths lie: beside the catalog.
  ASSERT_FALSE(fmMain->Settings.IsDriveSel);
  EXPECT_EQ(Dialog->InitialDir, ExtractFilePath(path("bibliona.sqlite")));
  // Two separate dialogs: the catalog's chooses documents, the editor's own chooses files to
  // import. Sharing one would let the title and the filter of one use replace those of the other.
  EXPECT_NE(fmShow->FileOpenDialog, Dialog);
}

// The bars' groups, between dividers, each button with its hint and image;
// no two hints alike in the whole window, and no two images alike on a bar
// or among the speed buttons.
TEST_F(RefEditorTest, ToolBarsGroupButtonsAUserCanTellApart) {
  launch();
  TImageList* Images = fmShow->ImageList1;
  // Both sides of a comparison are brought to one pixel format, so that a difference means
  // different pictures and not different storage. An index that the list doesn't hold fails here
  // and names itself.
  const auto picture = [Images](Integer Index) {
    TBitmap Picture;
    EXPECT_TRUE(Images->GetBitmap(Index, &Picture)) << Index;
    return Picture.Image().convertToFormat(QImage::Format_ARGB32);
  };
  std::vector<String> Hints;
  // Walks a bar once. A divider starts a new group, so two dividers side by side would show up as
  // an empty group. Hints gathers over both bars and the speed buttons, while Pictures starts
  // afresh for each bar, so the same image may appear on both bars.
  const auto groups = [&](TToolBar* Bar) {
    std::vector<QStringList> Groups(1);
    std::vector<QImage> Pictures;
    for (int I = 0; I < Bar->ButtonCount(); ++I) {
      TToolButton* Button = Bar->Buttons(I);
      if (Button->Style() == tbsDivider) {
        Groups.emplace_back();
        continue;
      }
      Groups.back().append(Button->Hint());
      Hints.push_back(Button->Hint());
      const QImage Picture = picture(Button->ImageIndex());
      for (const QImage& Other : Pictures) EXPECT_NE(Picture, Other) << Button->Hint().toStdString();
      Pictures.push_back(Picture);
    }
    return Groups;
  };
  using TGroups = std::vector<QStringList>;
  EXPECT_EQ(groups(fmShow->ToolBar1),
            (TGroups{{"Import reference"},
                     {QString::fromUtf8("Copy reference to clipboard"), "Copy selection", "Cut selection", "Insert"},
                     {"Cancel", "Clear"},
                     {"Remove garbage", "First capital letter", "Lower case", "Insert \"et al\"",
                      "Three authors, then \"et al\"", "Edited by"},
                     {"Author, year, journal", "Copy to author field", "Removing hyphens"},
                     {"Text in storage", "Text in title"},
                     {"Current entry date"},
                     {"Samples of garbage", "Journal abbreviations", "Reference examples"},
                     {"Exit"}}));
  EXPECT_EQ(groups(fmShow->ToolBar2),
            (TGroups{{"Copy abstract", "Copy selection of the abstract", "Cut selection of the abstract",
                      "Insert into the abstract"},
                     {"Undo in the abstract", "Clear abstract"},
                     {"Remove garbage from the abstract", "Remove hyphens in the abstract", "Format text"},
                     {"Study type", "Copy abstract selection to author field"}}));
  std::vector<QImage> Glyphs;
  // These buttons carry their own glyphs and not an index into the image list. The glyphs are
  // compared among themselves, but the hints join those of the two bars.
  for (TSpeedButton* Button : {fmShow->sbAdd, fmShow->sbDel, fmShow->sbShow, fmShow->sbtnShowDoi,
                               fmShow->sbtnFindInPubmed, fmShow->sbtnShowInternet}) {
    Hints.push_back(Button->Hint());
    const QImage Glyph = Button->Glyph()->Image().convertToFormat(QImage::Format_ARGB32);
    for (const QImage& Other : Glyphs) EXPECT_NE(Glyph, Other) << Button->Hint().toStdString();
    Glyphs.push_back(Glyph);
  }
  // A set drops duplicates, so it is as large as the list only when no hint occurs twice.
  EXPECT_EQ(std::set<String>(Hints.begin(), Hints.end()).size(), Hints.size()) << "no two hints alike";
  for (const String& Hint : Hints) EXPECT_FALSE(Hint.contains(QStringLiteral("magazine"))) << Hint.toStdString();

  // Where the theme has the command's icon, the button shows it.
  const struct {
    TToolButton* Button;
    const char* Icon;
  } Themed[] = {{fmShow->tbtnCut0, "actions/edit-cut"},     {fmShow->tbtnCopy, "actions/edit-copy"},
                {fmShow->tbtnPaste0, "actions/edit-paste"}, {fmShow->tbtnUndoRef, "actions/edit-undo"},
                {fmShow->tbtnImportRis, "actions/document-open"}, {fmShow->tbtnExit, "actions/system-log-out"}};
  for (const auto& T : Themed) {
    SCOPED_TRACE(T.Icon);
    // The expected picture is sent through an image list of 16 by 16 as well, and not compared
    // straight from the icon. What the list does to a picture when storing it then affects both
    // sides alike.
    TImageList Theme(nullptr);
    Theme.SetWidth(16);
    Theme.SetHeight(16);
    TBitmap Icon;
    LoadToolImage(T.Icon, Icon);
    Theme.Add(&Icon, nullptr);
    TBitmap Expected;
    ASSERT_TRUE(Theme.GetBitmap(0, &Expected));
    EXPECT_EQ(picture(T.Button->ImageIndex()), Expected.Image().convertToFormat(QImage::Format_ARGB32));
  }

  // Each bar above its memo, the lower one between the title and the abstract.
  EXPECT_LT(fmShow->ToolBar1->Top() + fmShow->ToolBar1->Height(), fmShow->dbmSource->Top());
  EXPECT_GT(fmShow->ToolBar2->Top(), fmShow->dbmSource->Top() + fmShow->dbmSource->Height());
  EXPECT_LT(fmShow->ToolBar2->Top() + fmShow->ToolBar2->Height(), fmShow->dbmSummary->Top());
  edit([] {
    test::Activate(fmShow);
    const QImage Shot = test::Snapshot(fmShow)->Image();
    SaveForReview(Shot, QStringLiteral("refeditor-window.png"));
    // The bars three times as large, to judge the images.
    for (TToolBar* Bar : {fmShow->ToolBar1, fmShow->ToolBar2}) {
      const QImage Strip = test::Snapshot(Bar)->Image();
      // The right sixth of the bar is cut off and the rest enlarged three times: 5/6 of the width
      // times 3 is 5/2 of it. A bar 1200 wide gives a strip of 1000, scaled to 3000.
      SaveForReview(Strip.copy(0, 0, Strip.width() * 5 / 6, Strip.height()).scaled(Strip.width() * 5 / 2, Strip.height() * 3),
                    QStringLiteral("refeditor-%1-x3.png").arg(Bar->Name()));
    }
  });
  // The storage box sits on the upper bar among the buttons, yet it is no button and so doesn't
  // appear in the groups above.
  EXPECT_EQ(fmShow->edBuffer->Parent(), fmShow->ToolBar1);
  for (TToolButton* Button : {fmShow->tbtnCharDelEdit, fmShow->tbtnShortName, fmShow->tbtnRef})
    EXPECT_TRUE(Button->Enabled()) << Button->Hint().toStdString();
  // The stored codes run parallel to the names shown: position 8 is the code "onln" and the name
  // "online first". A code added to one list without a name in the other would shift the types
  // that follow, and tests that pick a type by position depend on this order too.
  EXPECT_EQ(fmShow->dbcboxTypeEh->KeyItems()->Text(),
            QStringLiteral("sum\r\natl\r\nbk\r\nrec\r\nmet\r\nrci\r\nreg\r\npic\r\nonln\r\n"));
  EXPECT_EQ(fmShow->dbcboxTypeEh->Items()->Strings(8), QStringLiteral("online first"));
  EXPECT_EQ(fmShow->dbcboxJournals->DropDownCount(), 28);
  EXPECT_EQ(fmShow->dbcboxTypeEh->DropDownBox()->Rows(), 15);
}

// F4, "Edit record" and the double click open the editor on the current row;
// nothing opens on an empty list.
TEST_F(RefEditorTest, TheMainWindowsEditCommandsOpenTheEditorOnTheCurrentRow) {
  launch();
  // Moves off the row the list starts on, so that the commands are tried on a row reached by
  // moving.
  list()->Next();
  const String Number = field("number");
  // The double click goes to a fixed point of the grid, so the row it opens on may be another than
  // the one selected before. The loop therefore asks only that some reference was current, and
  // then puts the list back for the next way.
  const std::vector<std::function<void()>> Ways = {
      [] { pressKey(gdi::VK_F4); },
      [] { press(fmMain->tbtnEditRecord); },
      [] { test::DblClick(fmMain->dbgrCatalog1, Point(300, 40)); },
  };
  for (const auto& Open : Ways) {
    test::ModalScript Script;
    String Seen;
    Script.Then([&](TModalRequest&) {
      Seen = field("number");
      press(fmShow->tbtnExit);
    });
    Open();
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_FALSE(Seen.isEmpty());
    if (Seen != Number) list()->Locate(QStringLiteral("number"), Number.toInt(), {});
  }
  // A branch of the catalog without references; the assertion after it makes sure of that, since
  // the key press would otherwise open the editor.
  dmCatalog->PositionLevels({9, 129, 369, 547, 646});
  ASSERT_TRUE(list()->IsEmpty());
  // A script without steps, as no modal window is expected to open.
  test::ModalScript NothingOpens;
  pressKey(gdi::VK_F4);
}

// The editor readied as the start readies it shows nothing, moves neither
// the focus nor the main window's picture, leaves its controls nothing to
// paint, and its first open then shows what the first open of an editor
// never readied shows: on the row it was readied on, on another row the
// list moved to since, and on a new reference.
TEST_F(RefEditorTest, ReadyingTheEditorShowsNothingAndItsFirstOpenLooksTheSame) {
  // Name labels the failures and, with its blanks turned into hyphens, also names the saved
  // pictures.
  struct TCase {
    const char* Name;
    bool ListMovesOn;  // between the readying and the open
    Word Key;
  };
  const TCase Cases[] = {
      {"F4 on the row it was readied on", false, gdi::VK_F4},
      {"F4 once the list has moved on", true, gdi::VK_F4},
      {"Ins", false, gdi::VK_INSERT},
  };
  launch();
  const String Start = field("number");
  // Counts the visible top-level windows, so a window that flashed up and stayed is noticed even
  // if it is not the editor itself.
  const auto shownWindows = [] {
    int Shown = 0;
    for (const QWidget* Window : QApplication::topLevelWidgets()) Shown += Window->isVisible();
    return Shown;
  };
  // Declared as a std::function because the lambda calls itself by name. It asks each visible
  // control for an update region without erasing, so asking changes nothing, and then goes down
  // into its visible children.
  const std::function<void(TWinControl*)> expectNothingToPaint = [&](TWinControl* Control) {
    EXPECT_FALSE(gdi::GetUpdateRect(Control->Handle(), nullptr, /*Erase=*/false)) << Control->ClassName().toStdString();
    for (Integer Index = 0; Index < Control->ControlCount(); ++Index)
      if (auto* Child = dynamic_cast<TWinControl*>(Control->Controls(Index)); Child && Child->Visible())
        expectNothingToPaint(Child);
  };
  // Takes the state of the screen, readies the editor and compares. The picture is copied first,
  // so that later painting in the main window can't change the one it is compared with.
  const auto ready = [&] {
    const QImage MainBefore = test::WindowImage(fmMain).copy();
    TWinControl* const Focused = Screen->ActiveControl();
    const int ShownBefore = shownWindows();
    fmShow->PrepareFirstShow();
    EXPECT_FALSE(fmShow->Visible());
    EXPECT_EQ(shownWindows(), ShownBefore);
    EXPECT_EQ(Screen->ActiveControl(), Focused);
    EXPECT_EQ(test::WindowImage(fmMain), MainBefore);
    // The walk begins at the editor's children and not at the form, which is itself still hidden.
    for (Integer Index = 0; Index < fmShow->ControlCount(); ++Index)
      if (auto* Control = dynamic_cast<TWinControl*>(fmShow->Controls(Index)); Control && Control->Visible())
        expectNothingToPaint(Control);
  };
  // A new editor, readied or not, opened by the case's key on the row the
  // case opens it on; the list is back on the start row after it.
  const auto firstOpen = [&](const TCase& Case, bool Readied) {
    // The editor is made anew for every open, because only the first open of a form is being
    // compared. Readying comes before the list moves: an editor that kept showing the row it was
    // readied on would be found out.
    fmShow->Free();
    Application->CreateForm(fmShow);
    if (Readied) ready();
    if (Case.ListMovesOn) list()->Next();
    test::ModalScript Script;
    QImage Picture;
    Script.Then([&](TModalRequest&) {
      // Lets waiting messages, painting among them, be handled before the picture is taken.
      Application->ProcessMessages();
      Picture = FindWindowObject(fmShow->Handle())->Widget()->grab().toImage();
      press(fmShow->tbtnExit);
    });
    pressKey(Case.Key);
    EXPECT_EQ(Script.Remaining(), 0);
    // Next or Ins has moved the list. A row made by Ins and left empty is dropped again at the
    // close, so the start row can be found and both opens of a case begin from the same place.
    list()->Locate(QStringLiteral("number"), Start.toInt(), {});
    return Picture;
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The editor that was never readied gives the picture that the readied one must match pixel
    // for pixel.
    const QImage NeverReadied = firstOpen(Case, /*Readied=*/false);
    const QImage Readied = firstOpen(Case, /*Readied=*/true);
    const QString Name = QString::fromUtf8(Case.Name).replace(u' ', u'-');
    const QString Kept = SaveForReview(Readied, QStringLiteral("refeditor-readied-%1.png").arg(Name));
    // The message after a failed check is evaluated only on failure, so the second picture is
    // saved only when the two differ, while the readied one is saved each time.
    EXPECT_EQ(Readied, NeverReadied)
        << Kept.toStdString() << " beside "
        << SaveForReview(NeverReadied, QStringLiteral("refeditor-%1.png").arg(Name)).toStdString();
  }
}

// Ins makes the new row inside the editor's level: no other connection sees
// it until the editor has stored it.
TEST_F(RefEditorTest, InsertMakesANewRowThatTurnsDurableOnlyWhenTheEditorStoresIt) {
  launch();
  // Set before the editor opens, because the test expects the text in the storage box from the
  // start.
  fmMain->Settings.Paste = QStringLiteral("[snippet]");
  const char* const InSubgroup = "SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 627";
  // The rows of the start subgroup are counted through the second connection. The same count is
  // taken inside the editor, where it must be unchanged, and after the close, where it must be one
  // higher.
  const Integer Before = durable(InSubgroup).front().toInt();
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    EXPECT_EQ(field("file_type"), QStringLiteral("sum"));
    EXPECT_EQ(field("data_input"), QStringLiteral("2026-12-12"));
    EXPECT_EQ(fmShow->edBuffer->Text(), QStringLiteral("[snippet]"));
    EXPECT_EQ(level(), ProgramLevel + 1) << "the editor's level holds the new row";
    EXPECT_EQ(list()->State(), dsEdit);
    // The new row is already current in the program's list at this point, yet the other connection
    // must not count it, because the editor's level is still open.
    EXPECT_EQ(durable(InSubgroup).front().toInt(), Before) << "durable before the editor stored it";
    typeInto(fmShow->dbmSource, QString::fromUtf8(Citation));
    press(fmShow->tbtnExit);
  });
  pressKey(gdi::VK_INSERT);
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(level(), ProgramLevel);
  EXPECT_EQ(durable(InSubgroup).front().toInt(), Before + 1);
  // The parser ran (no author), and the list came back in its default order.
  EXPECT_EQ(durable("SELECT author, data_make, doi FROM bibliona WHERE number = (SELECT max(number) FROM bibliona)"),
            std::vector<String>{QStringLiteral("Smith|2020|10.1/x")});
  EXPECT_EQ(list()->SQL()->Text().trimmed(), DefaultCatalogSQL);
  EXPECT_EQ(field("number"), durable("SELECT max(number) FROM bibliona").front()) << "the stored reference is current";
}

// A file another program holds at the Add's store: the box names the
// reason and the file, the editor stays open with the typing, and its next
// Exit stores the reference, which is then current in the list read again.
TEST_F(RefEditorTest, ABusyFileAtTheAddsStoreNamesTheFileAndKeepsTheEditorOpen) {
  launch();
  const Integer Before = durable("SELECT count(*) FROM bibliona").front().toInt();
  // In SQLite a plain BEGIN takes no lock; it is the SELECT after it that does. The shared lock
  // then lasts until COMMIT, and for that time the editor's commit is refused.
  TRawConnection Other(path("bibliona.sqlite"));
  // Two steps serve a single press of Ins. The failed store leaves the same window open, and the
  // script goes on with its second step there. The box between them takes no step; its text is
  // collected in Shown.
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    typeInto(fmShow->dbmSource, QString::fromUtf8(Citation));
    // A reader's open transaction: the commit cannot take the file.
    ASSERT_EQ(Other.Exec("BEGIN; SELECT count(*) FROM bibliona;"), SQLITE_OK);
    press(fmShow->tbtnExit);
  });
  // After the box the window is still open, with the typing as the close
  // parsed it: the second Exit stores it.
  Script.Then([&](TModalRequest&) {
    // Only the beginning is compared, because the close had already parsed the title before its
    // store failed, and the parse takes the DOI off the end.
    EXPECT_TRUE(fmShow->dbmSource->Text().startsWith(QStringLiteral("Smith J, Brown K.")));
    EXPECT_EQ(fmShow->dbeAuthor->Text(), QStringLiteral("Smith"));
    ASSERT_EQ(Other.Exec("COMMIT"), SQLITE_OK);
    press(fmShow->tbtnExit);
  });
  pressKey(gdi::VK_INSERT);
  EXPECT_EQ(Script.Remaining(), 0);
  // One box for the two presses of "Exit": the second store succeeds without a message.
  ASSERT_EQ(Shown.size(), 1u);
  const String Box = Shown.front();
  EXPECT_TRUE(Box.contains(QStringLiteral("database is locked"))) << Box.toStdString();
  EXPECT_TRUE(Box.contains(QStringLiteral("File: ") + path("bibliona.sqlite"))) << Box.toStdString();
  // One row more and not two, although the store was tried twice.
  EXPECT_EQ(durable("SELECT count(*) FROM bibliona").front().toInt(), Before + 1);
  EXPECT_EQ(list()->SQL()->Text().trimmed(), DefaultCatalogSQL);
  EXPECT_TRUE(field("source").startsWith(QStringLiteral("Smith J, Brown K."))) << "the new reference is current";
  EXPECT_EQ(level(), ProgramLevel);
}

// The import's dialog open over a new reference: the row is still the Add's
// alone.  Cancelled, and the editor left with nothing written, the row never
// reaches the file.
TEST_F(RefEditorTest, ANewReferenceIsNotDurableWhileTheImportsDialogIsOpen) {
  launch();
  // The count and the highest number are read together, so a row added in place of another would
  // be noticed as well as a plain addition.
  const char* const References = "SELECT count(*), max(number) FROM bibliona";
  const std::vector<String> Before = durable(References);
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    // The dialog opens while the editor's own step is still running, so it is answered by an inner
    // script. The count of its steps shows that the dialog really opened and the check inside it
    // was made.
    test::ModalScript Dialog;
    Dialog.Then([&](TModalRequest& Request) {
      EXPECT_EQ(durable(References), Before) << "durable with the import's dialog open";
      Request.Result = mrCancel;
    });
    press(fmShow->tbtnImportRis);
    EXPECT_EQ(Dialog.Remaining(), 0);
    press(fmShow->tbtnExit);
  });
  pressKey(gdi::VK_INSERT);
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(durable(References), Before);
}

// Ins makes the row before the editor opens; closed with nothing written
// into it, the row goes again, without the question a deletion asks.  One
// thing written, even a year or another type alone, makes it a reference.
TEST_F(RefEditorTest, InsertClosedWithNothingWrittenLeavesNoEmptyReference) {
  launch();
  // Each case writes one thing at most. Blanks count as nothing written, while position 1 of the
  // type box replaces the preset type and so counts as a change.
  const struct {
    const char* Name;
    std::function<void()> Write;
    bool Kept;
  } Cases[] = {
      {"Exit at once", [] {}, false},
      {"blanks in the title", [] { typeInto(fmShow->dbmSource, QStringLiteral("   ")); }, false},
      {"the type changed", [] { fmShow->dbcboxTypeEh->SetItemIndex(1); }, true},
      {"a year alone", [] { typeInto(fmShow->dbeYear, QStringLiteral("2020")); }, true},
      {"an abstract alone", [] { typeInto(fmShow->dbmSummary, QStringLiteral("Background.")); }, true},
      {"a DOI alone", [] { typeInto(fmShow->dbedFilePath1, QStringLiteral("10.1/x")); }, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Both values are read again in each round, because the rows kept in earlier rounds stay in
    // the file.
    const String Count = durable("SELECT count(*) FROM bibliona").front();
    const String Last = durable("SELECT max(number) FROM bibliona").front();
    // A deletion's question would be recorded here, so the list is emptied before the round and
    // must still be empty after it.
    Asked.clear();
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) {
      C.Write();
      press(fmShow->tbtnExit);
    });
    pressKey(gdi::VK_INSERT);
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), ProgramLevel);
    EXPECT_TRUE(Asked.empty()) << "no question";
    EXPECT_EQ(durable("SELECT count(*) FROM bibliona").front().toInt(), Count.toInt() + (C.Kept ? 1 : 0));
    // SQLite answers a comparison with 1 or 0. If the highest number was 900, a kept row 901 gives
    // "1"; a row dropped again leaves 900 > 900, which is "0".
    EXPECT_EQ(durable((QByteArray("SELECT max(number) > ") + Last.toUtf8() + " FROM bibliona").constData()).front(), C.Kept ? "1" : "0");
    EXPECT_EQ(list()->SQL()->Text().trimmed(), DefaultCatalogSQL);
  }
}

// ---------------------------------------------------------------------------
// closing

TEST_F(RefEditorTest, CloseStoresAReferenceWithAuthorAndDateAsTyped) {
  launch();
  // The test rests on this: a blank author would make the close parse the title, and the DOI would
  // then leave it.
  ASSERT_FALSE(field("author").trimmed().isEmpty());
  const String Journal = field("journal");
  edit([&] {
    fmShow->dbmSource->SelectAll();
    typeInto(fmShow->dbmSource, QString::fromUtf8(Citation));
  });
  EXPECT_EQ(stored("source, journal"), QString::fromUtf8(Citation) + u'|' + Journal) << "no parse";
  // The test puts nothing on the clipboard itself, so the text found there is the title that the
  // close copied.
  EXPECT_EQ(Clipboard()->AsText(), QString::fromUtf8(Citation));
}

TEST_F(RefEditorTest, CloseWithABlankAuthorOrDateParsesTheTitle) {
  // Added before launch(), so that the editor knows the journal when the parser looks for it.
  ASSERT_EQ(TRawConnection(path("bibliona.sqlite")).Exec("INSERT INTO journal VALUES ('Lancet', 'Lancet')"), SQLITE_OK);
  launch();
  for (const char* Blank : {"dbeAuthor", "dbeDate"}) {
    SCOPED_TRACE(Blank);
    // A single blank typed over the whole field must count as empty. Either field alone is enough
    // to start the parse, which then fills the author, the year, the journal, the DOI and the
    // entry date together.
    edit([&] {
      TDBEdit* Edit = QString::fromLatin1(Blank) == QStringLiteral("dbeAuthor") ? fmShow->dbeAuthor : fmShow->dbeDate;
      Edit->SelectAll();
      typeInto(Edit, QStringLiteral(" "));
      fmShow->dbmSource->SelectAll();
      typeInto(fmShow->dbmSource, QString::fromUtf8(Citation));
    });
    EXPECT_EQ(stored("author, data_make, journal, doi, data_input"),
              QStringLiteral("Smith|2020|Lancet|10.1/x|2026-12-12"));
    // The DOI has moved to its own field, so the title ends at the pages.
    EXPECT_EQ(stored("source"), QStringLiteral("Smith J, Brown K. Dapagliflozin in heart failure. Lancet. 2020;395:1-10."));
  }
}

TEST_F(RefEditorTest, AnAbstractWithoutTypeOrFileIsStoredAsAnAbstract) {
  launch();
  // An abstract with neither a type nor a document. Opening the editor and leaving it, with
  // nothing typed, is enough to give the row its type.
  setStored("file_type", String());
  setStored("file_doc", String());
  setStored("summary", QStringLiteral("Background"));
  edit([] {});
  EXPECT_EQ(stored("file_type"), QStringLiteral("sum"));
}

TEST_F(RefEditorTest, AChangedYearRereadsTheListAndAKeptOneDoesNot) {
  launch();
  int Refreshes = 0;
  // Counts how often the list is read again. Typing in the abstract must leave the count at 0, and
  // the changed year must raise it by exactly one.
  list()->AfterRefresh = TDataSetNotifyEvent([&](TDataSet*) { ++Refreshes; });
  edit([] { typeInto(fmShow->dbmSummary, QStringLiteral("more")); });
  EXPECT_EQ(Refreshes, 0);
  edit([] {
    fmShow->dbeYear->SelectAll();
    typeInto(fmShow->dbeYear, QStringLiteral("1999"));
  });
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(stored("data_make"), QStringLiteral("1999"));
}

// Every way out ends the window's level; a store that fails keeps the window
// open with its level started again, and the next close stores.
TEST_F(RefEditorTest, EveryWayOutEndsTheLevelAndAFailedStoreKeepsTheWindow) {
  launch();
  // The last way types nothing: the empty text only puts the focus into the title, so that Escape
  // is pressed from inside the memo.
  const std::vector<std::function<void()>> WaysOut = {
      [] { press(fmShow->tbtnExit); },
      [] { fmShow->Close(); },
      [] { typeInto(fmShow->dbmSource, String()); test::Key(gdi::VK_ESCAPE); },
  };
  for (const auto& Out : WaysOut) {
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) { Out(); });
    pressKey(gdi::VK_F4);
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), ProgramLevel);
  }

  // BEGIN IMMEDIATE takes the write lock at once, so the editor can't store while this connection
  // holds it. The second step gives the lock back before it presses "Exit" again.
  TRawConnection Other(path("bibliona.sqlite"));
  test::ModalScript Script;
  Script.Then([&](TModalRequest&) {
    typeInto(fmShow->dbmSummary, QStringLiteral("kept"));
    ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    press(fmShow->tbtnExit);
  });
  Script.Then([&](TModalRequest&) {
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].contains(path("bibliona.sqlite"))) << Shown[0].toStdString();
    // The failed store must not leave the window without a level or the row out of editing.
    // Otherwise later typing would have nothing to go into, or could not be taken back.
    EXPECT_EQ(level(), ProgramLevel + 1);
    EXPECT_EQ(list()->State(), dsEdit);
    // Looks for the word anywhere, because it was typed into whatever abstract the row already
    // had.
    EXPECT_TRUE(fmShow->dbmSummary->Text().contains(QStringLiteral("kept")));
    Other.Exec("ROLLBACK");
    press(fmShow->tbtnExit);
  });
  pressKey(gdi::VK_F4);
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(level(), ProgramLevel);
  EXPECT_TRUE(stored("summary").contains(QStringLiteral("kept")));
}

TEST_F(RefEditorTest, ALettersYearIsRefusedAndTheRowKeptUntilCorrected) {
  launch();
  const String Year = field("data_make");
  // a year past 32 bits is refused like letters, though the engine would
  // store it
  for (const char* Bad : {"abc", "99999999999"}) {
    SCOPED_TRACE(Bad);
    Shown.clear();
    test::ModalScript Script;
    Script.Then([&](TModalRequest&) {
      // as a paste brings it: typed letters never reach a number's box
      fmShow->dbeYear->SetText(QString::fromUtf8(Bad));
      press(fmShow->tbtnExit);
    });
    // The refused close leaves the window open for this step, and the file still holds the old
    // year. Typing that year again lets the editor close and gives the next round the same start.
    Script.Then([&](TModalRequest&) {
      EXPECT_FALSE(Shown.empty());
      EXPECT_EQ(stored("data_make"), Year);
      fmShow->dbeYear->SelectAll();
      typeInto(fmShow->dbeYear, Year);
      press(fmShow->tbtnExit);
    });
    pressKey(gdi::VK_F4);
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), ProgramLevel);
  }
}

TEST_F(RefEditorTest, LongAndUnusualTitlesAreStoredByteEqual) {
  launch();
  // One title is far longer than a citation; the other mixes two alphabets with control characters
  // and a tab.
  const String Long = QString(100000, u'x');
  const String Mixed = QString::fromUtf8("Иванов И, Smith J. Сердце \x01\x02\t tab. Lancet. 2020");
  for (const String& Title : {Long, Mixed}) {
    // The title is set through the field, so the memo's handling of keys plays no part. The row
    // must have an author and a date, or the close would parse the title and the stored text would
    // no longer be equal.
    edit([&] { list()->FieldByName(QStringLiteral("source"))->SetAsString(Title); });
    EXPECT_EQ(stored("source"), Title);
  }
}

// ---------------------------------------------------------------------------
// title commands

TEST_F(RefEditorTest, InsertingCommandsReplaceTheSelectionOrInsertAtTheCaret) {
  launch();
  // The button is named by a pointer to member and looked up on fmShow when it is pressed, so the
  // table itself holds no pointers to controls.
  struct TCase {
    TToolButton* TfmShow::*Button;
    const char* Inserted;
  };
  const TCase Cases[] = {
      {&TfmShow::tbtnEtal, ", et al. "},
      {&TfmShow::tbtnEditBy, ". Edited by "},
      {&TfmShow::tbtnBuffer, "[kept]"},
  };
  for (const TCase& Case : Cases) {
    // With "bc" selected in "abcdef" the command gives "a", the inserted text and "def". With the
    // caret at the end of "abc" and nothing selected, the text is added there. The storage box is
    // filled first, as one of the three commands inserts what it holds.
    edit([&] {
      fmShow->edBuffer->SetText(QStringLiteral("[kept]"));
      fmShow->dbmSource->SelectAll();
      fmShow->dbmSource->SetSelText(QStringLiteral("abcdef"));
      selectTitle(1, 2);
      press(fmShow->*Case.Button);
      EXPECT_EQ(fmShow->dbmSource->Text(), QStringLiteral("a%1def").arg(QString::fromUtf8(Case.Inserted)));
      fmShow->dbmSource->SelectAll();
      fmShow->dbmSource->SetSelText(QStringLiteral("abc"));
      selectTitle(3, 0);
      press(fmShow->*Case.Button);
      EXPECT_EQ(fmShow->dbmSource->Text(), QStringLiteral("abc%1").arg(QString::fromUtf8(Case.Inserted)));
    });
  }
}

TEST_F(RefEditorTest, TextInStorageKeepsTheSelectionOrWarns) {
  launch();
  edit([&] {
    // Nothing is selected beforehand, so the test counts on the text landing at the start of the
    // title; characters 0 to 4 are then "Heart".
    fmShow->dbmSource->SetSelText(QStringLiteral("Heart failure"));
    selectTitle(0, 5);
    press(fmShow->tbtnToBuffer);
    EXPECT_EQ(fmMain->BuffStr, QStringLiteral("Heart"));
    EXPECT_EQ(fmShow->edBuffer->Text(), QStringLiteral("Heart"));
    // With nothing selected the command warns and leaves the earlier text in the box, instead of
    // clearing it.
    selectTitle(0, 0);
    press(fmShow->tbtnToBuffer);
    EXPECT_EQ(Shown, std::vector<String>{QString::fromUtf8("No text selected")});
    EXPECT_EQ(fmShow->edBuffer->Text(), QStringLiteral("Heart"));
  });
}

TEST_F(RefEditorTest, CaseCommandsWorkOnTheSelectionOrTheWholeTitle) {
  launch();
  edit([&] {
    fmShow->dbmSource->SelectAll();
    // Capitals are given to letters after a blank or at the start: the "n" after the apostrophe
    // and the "s" after the hyphen stay small. "van" begins at position 16, after 12 characters of
    // name, a blank, "j." and another blank.
    fmShow->dbmSource->SetSelText(QStringLiteral("o'neil-smith j. van gogh"));
    selectTitle(0, 0);
    press(fmShow->tbtnUpLow);
    EXPECT_EQ(fmShow->dbmSource->Text(), QStringLiteral("O'neil-smith J. Van Gogh"));
    selectTitle(16, 3);
    press(fmShow->tbtnLow);
    EXPECT_EQ(fmShow->dbmSource->Text(), QStringLiteral("O'neil-smith J. van Gogh"));
    selectTitle(0, 0);
    press(fmShow->tbtnLow);
    EXPECT_EQ(fmShow->dbmSource->Text(), QStringLiteral("o'neil-smith j. van gogh"));
  });
  // The changes came from buttons and not from keys, and must reach the file all the same.
  EXPECT_EQ(stored("source"), QStringLiteral("o'neil-smith j. van gogh"));
}

TEST_F(RefEditorTest, AuthorYearJournalFillsTheFieldsFromThePastedCitation) {
  ASSERT_EQ(TRawConnection(path("bibliona.sqlite")).Exec("INSERT INTO journal VALUES ('Lancet', 'Lancet')"), SQLITE_OK);
  launch();
  edit([&] {
    Clipboard()->SetAsText(QString::fromUtf8(Citation));
    fmShow->dbmSource->SelectAll();
    // Pasting over the whole selection leaves just the citation in the title. The author button
    // then fills fields that already hold the old reference's values, unlike the close, which
    // parses only when the author or the date is blank.
    press(fmShow->tbtnPaste0);
    press(fmShow->tbtnAuthor);
    EXPECT_EQ(field("author"), QStringLiteral("Smith"));
    EXPECT_EQ(fmShow->dbeYear->Text(), QStringLiteral("2020"));
    EXPECT_EQ(fmShow->dbcboxJournals->Text(), QStringLiteral("Lancet"));
    EXPECT_EQ(fmShow->dbedFilePath1->Text(), QStringLiteral("10.1/x"));
  });
}

// A date in the title is no year of the citation: the button fills, and the
// close stores, the year of the journal's place.
TEST_F(RefEditorTest, AuthorYearJournalFillsTheCitationsOwnYearOverTheTitles) {
  launch();
  edit([&] {
    // Two years compete here, one in the title and one after the journal. The second must win,
    // both in the box right after the button and in the file after the close.
    Clipboard()->SetAsText(QStringLiteral(
        "Morgan K. Hospital admissions during March 2020 in northern Italy. Eur Respir J, 2021, 57: 2003456."));
    fmShow->dbmSource->SelectAll();
    press(fmShow->tbtnPaste0);
    press(fmShow->tbtnAuthor);
    EXPECT_EQ(fmShow->dbeYear->Text(), QStringLiteral("2021"));
  });
  EXPECT_EQ(stored("author, data_make"), QStringLiteral("Morgan|2021"));
}

TEST_F(RefEditorTest, CancelDropsTheTypingAndGoesOnEditing) {
  launch();
  const String Source = field("source");
  edit([&] {
    typeInto(fmShow->dbmSource, QStringLiteral("typed"));
    press(fmShow->tbtnCancel);
    EXPECT_EQ(fmShow->dbmSource->Text(), Source);
    // The row has to be in edit state again after the cancel, since the window stays open for more
    // typing.
    EXPECT_EQ(list()->State(), dsEdit);
  });
  EXPECT_EQ(stored("source"), Source);
}

TEST_F(RefEditorTest, CurrentEntryDateEditsABrowsedRow) {
  launch();
  edit([&] {
    // Posting by hand takes the row out of edit state while the window is open. The button must
    // start a new edit before it can set the date.
    list()->Post();
    ASSERT_EQ(list()->State(), dsBrowse);
    press(fmShow->tbtnSetData);
    EXPECT_EQ(list()->State(), dsEdit);
    EXPECT_EQ(field("data_input"), QStringLiteral("2026-12-12"));
  });
  EXPECT_EQ(stored("data_input"), QStringLiteral("2026-12-12"));
}

// The abstract's commands on an empty abstract change nothing and raise
// nothing.
TEST_F(RefEditorTest, AbstractCommandsOnAnEmptyAbstractChangeNothing) {
  launch();
  // The abstract is emptied in the file first and the comparison value read after that, so that
  // this change is not taken for the buttons' work.
  setStored("summary", String());
  const String Before = stored("source, summary, author, file_type");
  edit([&] {
    // The buttons are pressed one after another in a single opening, and the row is compared once
    // at the end.
    for (TToolButton* Button : {fmShow->tbtnCopyAll, fmShow->tbtnCopy, fmShow->tbtnCut, fmShow->tbtnUndoRef,
                                fmShow->tbtnClearRef, fmShow->tbtnCharDel2, fmShow->tbtnDelhyphenRef,
                                fmShow->tbtnFormat1, fmShow->tbtnStudyType})
      press(Button);
  });
  EXPECT_EQ(stored("source, summary, author, file_type"), Before);
  EXPECT_TRUE(Shown.empty());
}

// ---------------------------------------------------------------------------
// documents and look-ups

TEST_F(RefEditorTest, AddFileSetsThePathAndTheTypeByTheChosenChange) {
  launch();
  struct TCase {
    int Change;
    const char* Chosen;  // "" cancels
    const char* Stored;  // file_doc|file_type
  };
  const String Type = field("file_type");
  // The cases run in this order on one row and build on each other. Choice 0 sets the path but
  // keeps the type "bk" left by the case before it; the cancelled dialog changes neither the path
  // nor the type, although a type was chosen.
  const TCase Cases[] = {
      {2, "/Docs/Guide.PDF", "/Docs/Guide.PDF|rec"},
      {1, "/Docs/A.pdf", "/Docs/A.pdf|atl"},
      {3, "/Docs/B.pdf", "/Docs/B.pdf|bk"},
      {0, "/Docs/C.pdf", "/Docs/C.pdf|bk"},
      {2, "", "/Docs/C.pdf|bk"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Chosen);
    edit([&] {
      fmShow->cboxTypeChange->SetItemIndex(Case.Change);
      test::ModalScript Dialog;
      answerDialog(Dialog, QString::fromUtf8(Case.Chosen));
      press(fmShow->sbAdd);
      // The name is cleared after each use, so the next opening of the dialog doesn't begin with
      // the last document.
      EXPECT_EQ(dmCatalog->FileOpenDialog->FileName, String());
    });
    EXPECT_EQ(stored("file_doc, file_type"), QString::fromUtf8(Case.Stored));
  }
}

TEST_F(RefEditorTest, DeleteFileDeletesWhatViewDocumentOpens) {
  launch();
  fmMain->Settings.IsDriveSel = false;
  const String Document = path("doc.pdf");
  writeFile("doc.pdf", "%PDF");
  // No: nothing
  edit([&] {
    // The path is set inside the editor and so is not stored yet when the button is pressed. After
    // the answer No, the close stores it and the file stays on the disk.
    list()->FieldByName(QStringLiteral("file_doc"))->SetAsString(Document);
    Answers = {TMessageAnswer::No};
    press(fmShow->sbDel);
  });
  EXPECT_EQ(stored("file_doc"), Document);
  EXPECT_TRUE(FileExists(Document));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, QStringLiteral("Delete a file?"));
  // Yes on an existing file, then on a missing one
  for (int Round = 0; Round < 2; ++Round) {
    edit([&] {
      list()->FieldByName(QStringLiteral("file_doc"))->SetAsString(Document);
      list()->FieldByName(QStringLiteral("file_type"))->SetAsString(QStringLiteral("atl"));
      Answers = {TMessageAnswer::Yes};
      press(fmShow->sbDel);
    });
    EXPECT_EQ(stored("file_doc, file_type"), QStringLiteral("|sum"));
    EXPECT_FALSE(FileExists(Document));
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(RefEditorTest, DoiAndWebLookUpsOpenEncodedAddresses) {
  launch();
  // 305 characters, which must reach the shell uncut.
  const String LongDoi = QStringLiteral("10.1/") + QString(300, u'a');
  struct TCase {
    String Doi;
    String Opened;  // "": "No DOI given!"
  };
  // A DOI given as a full address must not get the address put before it again. Blanks and "#" are
  // encoded, since "#" would otherwise start the fragment of the address, while the slash within
  // the DOI stays. Blanks alone count as no DOI.
  const TCase Cases[] = {
      {QStringLiteral("10.1016/x"), QStringLiteral("open https://doi.org/10.1016/x")},
      {QStringLiteral("https://doi.org/10.1016/x"), QStringLiteral("open https://doi.org/10.1016/x")},
      {QStringLiteral("10.1/a b#c"), QStringLiteral("open https://doi.org/10.1/a%20b%23c")},
      {LongDoi, QStringLiteral("open https://doi.org/") + LongDoi},
      {QStringLiteral("  "), String()},
  };
  edit([&] {
    for (const TCase& Case : Cases) {
      // All the cases share one opening of the editor, so both records are emptied before each
      // press.
      Shell.Opened.clear();
      Shown.clear();
      list()->FieldByName(QStringLiteral("doi"))->SetAsString(Case.Doi);
      press(fmShow->sbtnShowDoi);
      if (Case.Opened.isEmpty()) {
        EXPECT_TRUE(Shell.Opened.empty());
        EXPECT_EQ(Shown, std::vector<String>{QString::fromUtf8("No DOI given!")});
        continue;
      }
      EXPECT_EQ(Shell.Opened, std::vector<String>{Case.Opened});
      EXPECT_EQ(Shell.Calls.back().ShowCmd, SW_SHOWMAXIMIZED);
    }

    Shell.Opened.clear();
    fmShow->dbmSource->SelectAll();
    fmShow->dbmSource->SetSelText(QStringLiteral("Heart & lung"));
    // Selects "Heart", which alone is searched for. The later selection of the single blank at
    // position 5 counts as none, so the whole title is used.
    selectTitle(0, 5);
    press(fmShow->sbtnFindInPubmed);
    selectTitle(5, 1);  // a blank selection: the whole title
    press(fmShow->sbtnFindInPubmed);
    press(fmShow->sbtnShowInternet);
    fmShow->dbmSource->SelectAll();
    fmShow->dbmSource->SetSelText(QStringLiteral("  "));
    press(fmShow->sbtnFindInPubmed);  // nothing
    fmShow->dbmSource->SelectAll();
    fmShow->dbmSource->SetSelText(String());
    press(fmShow->sbtnShowInternet);
    // Five presses give four addresses. The search for a blank title opens nothing, while the web
    // search for an empty one still opens its page with an empty query. In the web search the "&"
    // is encoded; left as it is, it would end the query there.
    EXPECT_EQ(Shell.Opened, (std::vector<String>{
                                QStringLiteral("OPEN ") + WebSearchURL(QStringLiteral(" pubmed Heart")),
                                QStringLiteral("OPEN ") + WebSearchURL(QStringLiteral(" pubmed Heart & lung")),
                                QStringLiteral("OPEN ") + WebSearchAddress2 + QStringLiteral("/search?q=Heart%20%26%20lung"),
                                QStringLiteral("OPEN ") + WebSearchAddress2 + QStringLiteral("/search?q="),
                            }));
  });
}

// ---------------------------------------------------------------------------
// import

TEST_F(RefEditorTest, ImportFillsTheRowAndDeletesTheFileOnlyWhenStored) {
  launch();
  const String Nbib = copyOf("medline_single_name_author.nbib");
  // An import fills the abstract only where there is none, so the sample's own is removed first.
  setStored("summary", String());
  // Cancel in the editor keeps the file and the row.
  const String Source = field("source");
  // The first import is cancelled in the editor. The file may go only with a stored row that holds
  // its text, so here it must survive the close.
  edit([&] {
    test::ModalScript Dialog;
    TOpenDialog* Seen = nullptr;
    answerDialog(Dialog, Nbib, &Seen);
    press(fmShow->tbtnImportRis);
    EXPECT_EQ(Seen, fmShow->FileOpenDialog);
    EXPECT_EQ(fmShow->FileOpenDialog->Title, QStringLiteral("Open file"));
    EXPECT_EQ(fmShow->FileOpenDialog->Filter, QStringLiteral("All files|*.*|File RIS|*.RIS|File PubMed|*.NBIB"));
    EXPECT_TRUE(fmShow->dbmSource->Text().startsWith(QStringLiteral("Shruthi BS")));
    EXPECT_TRUE(FileExists(Nbib));
    press(fmShow->tbtnCancel);
  });
  EXPECT_TRUE(FileExists(Nbib));
  EXPECT_EQ(stored("source"), Source);

  edit([&] {
    test::ModalScript Dialog;
    answerDialog(Dialog, Nbib);
    press(fmShow->tbtnImportRis);
    EXPECT_TRUE(FileExists(Nbib)) << "kept until the row is stored";
  });
  // Gone only now: the deletion follows the store at the close and not the reading of the file.
  EXPECT_FALSE(FileExists(Nbib));
  EXPECT_EQ(stored("author, data_make, doi, summary"),
            QStringLiteral("Shruthi|2016|10.4103/2277-9175.180636|some things will be described Copyright 2015 "
                           "Tschechlov Press."));

  // an abstract already there stays
  const String Ris = copyOf("ris_extraneous_data.ris");
  // The row already has the abstract of the first import. The second replaces the title, the
  // author and the year but leaves that abstract.
  edit([&] {
    test::ModalScript Dialog;
    answerDialog(Dialog, Ris);
    press(fmShow->tbtnImportRis);
  });
  EXPECT_TRUE(stored("source").startsWith(QStringLiteral("Marx K, Lindgren A. Title of reference. Lorem. 2014")));
  EXPECT_TRUE(stored("summary").startsWith(QStringLiteral("some things")));
  EXPECT_EQ(stored("author, data_make"), QStringLiteral("Marx|2014"));
}

// A file of several records keeps the ones the import did not take: it is
// not deleted, and the user is told.  A file imported before another in the
// same showing is no longer in the row, so it is kept too.
TEST_F(RefEditorTest, AFileOfSeveralRecordsIsKeptAndTheUserTold) {
  launch();
  const String Export = copyOf("ris_extraneous_data.ris");
  const String Single = copyOf("medline_single_name_author.nbib");
  const String Other = copyOf("ris_utf_chars.ris");
  edit([&] {
    // The message is expected as soon as the button has been pressed, not at the close, and it
    // gives the file's name without the folder.
    test::ModalScript Dialog;
    answerDialog(Dialog, Export);
    press(fmShow->tbtnImportRis);
    EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("The file \"ris_extraneous_data.ris\" holds 2 records; only "
                                                        "the first was imported. The file is kept, with the other "
                                                        "records.")});
  });
  EXPECT_TRUE(FileExists(Export));
  EXPECT_EQ(stored("author, data_make"), QStringLiteral("Marx|2014"));
  EXPECT_TRUE(stored("source").startsWith(QStringLiteral("Marx K, Lindgren A. Title of reference. Lorem. 2014")));

  Shown.clear();
  edit([&] {
    // Two answers queued in order, one for each press of the import button within a single
    // opening.
    test::ModalScript Dialog;
    answerDialog(Dialog, Single);
    answerDialog(Dialog, Other);
    press(fmShow->tbtnImportRis);
    press(fmShow->tbtnImportRis);
  });
  EXPECT_TRUE(Shown.empty());
  // The stored row holds only the second file's text. Deleting the first as well would lose a
  // record that the catalog never received.
  EXPECT_TRUE(FileExists(Single)) << "its text was replaced by the second import";
  EXPECT_FALSE(FileExists(Other));
  EXPECT_EQ(stored("author"), QStringLiteral("Dobrokhotova"));
}

// A RIS export saved as .txt is read and counted as RIS: its volume and
// issue reach the catalog, and the user is told its true number of records.
TEST_F(RefEditorTest, ARisExportNamedTxtIsImportedAsRis) {
  launch();
  // The format must be found from the content, as the extension says nothing of RIS.
  const String Export = copyOf("ris_as_txt_blank_lines.txt");
  edit([&] {
    test::ModalScript Dialog;
    answerDialog(Dialog, Export);
    press(fmShow->tbtnImportRis);
    EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("The file \"ris_as_txt_blank_lines.txt\" holds 7 records; "
                                                        "only the first was imported. The file is kept, with the "
                                                        "other records.")});
  });
  EXPECT_TRUE(FileExists(Export));
  EXPECT_EQ(stored("author, data_make, doi"), QStringLiteral("Vaimann|2018|10.15598/aeee.v16i3.2698"));
  EXPECT_TRUE(stored("source").endsWith(QStringLiteral("Advances in Electrical and Electronic Engineering. "
                                                       "2018;16(3):271-278.")))
      << stored("source").toStdString();
}

// Pasted citations of reference lists against the catalog's own journal
// table: a list number, a journal whose name a shorter one's begins, a name
// in the title, a year no usual place holds.
TEST_F(RefEditorTest, AuthorYearJournalReadsCitationsOfReferenceLists) {
  // The rows are chosen to mislead: "JAMA" begins the longer "JAMA Cardiol", and "Hypertension"
  // also stands in the first citation's title. In the last row the abbreviation and the full name
  // share no letters, so the match has to be made on the name and the abbreviation filled in.
  ASSERT_EQ(TRawConnection(path("bibliona.sqlite"))
                .Exec("INSERT INTO journal VALUES ('JAMA', 'JAMA'), ('JAMA Cardiol', 'JAMA Cardiol'), "
                      "('Hypert', 'Hypertension'), ('Kard', 'Кардиология')"),
            SQLITE_OK);
  launch();
  struct Case {
    const char* Citation;
    const char* Author;
    const char* Year;
    const char* Journal;
  } Cases[] = {
      {"(16) Pandey A, Shah SJ. Hypertension in older adults. JAMA Cardiol. 2021;6(3):296-306.", "Pandey", "2021",
       "JAMA Cardiol"},
      {"Чазов Е.И. Гипертония // Кардиология. 1976. Т. 64. С. 3–12.", "Чазов", "1976", "Kard"},
  };
  // Both citations are read in one opening, the second over the fields filled by the first. The
  // list number in brackets must not become part of the author, and only the last citation is
  // stored.
  edit([&] {
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Citation);
      Clipboard()->SetAsText(QString::fromUtf8(C.Citation));
      fmShow->dbmSource->SelectAll();
      press(fmShow->tbtnPaste0);
      press(fmShow->tbtnAuthor);
      EXPECT_EQ(field("author"), QString::fromUtf8(C.Author));
      EXPECT_EQ(fmShow->dbeYear->Text(), QString::fromUtf8(C.Year));
      EXPECT_EQ(fmShow->dbcboxJournals->Text(), QString::fromUtf8(C.Journal));
    }
  });
  EXPECT_EQ(stored("author, data_make, journal"), QStringLiteral("Чазов|1976|Kard"));
}

TEST_F(RefEditorTest, AnUnreadableImportFileChangesNothing) {
  launch();
  writeFile("empty.ris", "");
  // The length is given because the data begins with a zero byte; without it the array would end
  // there and be empty. It is 3 control bytes, the 10 characters of the tag line and a closing
  // zero, 14 together.
  writeFile("binary.ris", QByteArray("\x00\x01\x02TY  - JOUR\x00", 14));
  const String Before = stored("source, summary, file_doc");
  // The last name is never written, so the dialog returns a path to a file that doesn't exist.
  for (const char* Name : {"empty.ris", "binary.ris", "missing.ris"}) {
    SCOPED_TRACE(Name);
    Shown.clear();
    edit([&] {
      test::ModalScript Dialog;
      answerDialog(Dialog, path(Name));
      press(fmShow->tbtnImportRis);
      // A fatal assertion in here leaves only this piece of work; edit() then still presses
      // "Exit", and the test goes on.
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("Data error"))) << Shown[0].toStdString();
      EXPECT_TRUE(Shown[0].contains(QString::fromUtf8(Name))) << Shown[0].toStdString();
    });
    EXPECT_EQ(stored("source, summary, file_doc"), Before);
  }
  // An import that failed must not delete its file.
  EXPECT_TRUE(FileExists(path("empty.ris")));
}

}  // namespace
