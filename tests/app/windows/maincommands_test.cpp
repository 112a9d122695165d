// The main window's reference commands, run through their tool buttons,
// shortcuts and menu items on a copy of the sample catalog, their effects
// read back through a second connection; and a real process killed after it
// stored its work.
#include "app/aboutbox.h"
#include "app/inform.h"
#include "app/refeditor.h"
#include "app/reports.h"
#include "app/showdoc.h"
#include "platform/db/dbconsts.h"
#include "platform/os/drivemap.h"
#include "platform/os/osunit.h"
#include "platform/os/shell.h"
#include "platform/os/wordapp.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/spin.h"
#include "platform/ui/controls/stdctrls.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/os/recordingshell.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <sys/prctl.h>
#include <unistd.h>

using namespace mwtest;

namespace {

// The columns a copy of a reference repeats.
constexpr const char* ReferenceColumns =
    "sbgr4_nmb, source, summary, author, data_make, journal, file_doc, file_doc1, data_input, file_type, doi";

// The sample settings in Folder as the build places them, with the position
// kept out of the close.
void writeSettings(const String& Folder) {
  // The sample file in the source tree is only read; the filled-in text goes to the test's own
  // folder, so no run changes the sample for the next one.
  QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
  Ini.replace("@PROGRAM_FOLDER@", Folder.toUtf8());
  // QByteArray::replace changes nothing and reports nothing when the text is absent, so both
  // replaced strings must stay spelled as they are in the sample file.
  Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
  WriteFileBytes(Folder + QStringLiteral("/bibliona.ini"), Ini);
}

// Each test here prepares the catalog file with raw SQL if it needs to, then calls launch(), then
// drives the window through press(), pressKey() or choose(). Results are read back through rows()
// and count(), which open their own connection and so see only what the program has committed.
// Comparing these with list(), which also shows cached changes, is how the tests tell a stored
// change from a pending one.
class MainCommandsTest : public MainWindowFixture {
protected:
  // The window on subgroup 627, the sample's start position; the settings
  // file keeps the position out of the close.
  void launch() {
    InitializeUnits({OsUnit});  // the drive map of document paths
    // The settings must be in the folder before start(), because the window takes its values from
    // them, such as the report folder that a later test compares.
    writeSettings(Folder.path());
    start();
    ASSERT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
    // The message after the assertion is evaluated only when the assertion fails, so front() is
    // never called on an empty Shown.
    ASSERT_TRUE(Shown.empty()) << Shown.front().toStdString();
  }
  void TearDown() override {
    // The editor that add() may have created goes first, before the base class takes down the
    // rest.
    freeGlobals(fmShow);
    MainWindowFixture::TearDown();
  }

  // Ins, Citation typed into the editor (made as the start-up makes it),
  // Exit.
  void add(const char* Citation) {
    // The editor is made once and kept in the global fmShow, so a second add() in the same test
    // reuses it.
    if (!fmShow) Application->CreateForm(fmShow);
    test::ModalScript Script;
    // The step is queued before the key is pressed because the editor is modal: pressKey() returns
    // only after the editor has closed, so the typing and the press on Exit have to happen from
    // inside its modal loop.
    Script.Then([Citation](TModalRequest&) {
      fmShow->dbmSource->SetFocus();
      test::Type(String::fromUtf8(Citation));
      press(fmShow->tbtnExit);
    });
    pressKey(gdi::VK_INSERT);
    // A step left over would mean that the Insert key opened no editor and nothing was typed.
    EXPECT_EQ(Script.Remaining(), 0);
  }

  // PositionLevels answers with one flag for each of the five levels. Only the last is checked
  // here, the subgroup in Keys[4], as that is the level whose references the list shows.
  void goTo(const TLevelKeys& Keys) {
    const std::array<bool, 5> Found = dmCatalog->PositionLevels(Keys);
    ASSERT_TRUE(Found[4]) << Keys[4];
  }
  static void press(TToolButton* Button) { test::Click(Button, Point(Button->Width() / 2, Button->Height() / 2)); }
  // A key to the window, its reference list focused.
  // Presses along the menu bar until Item's bar item opens, and chooses Item.
  static void choose(TMenuItem* Item) {
    bool Chosen = false;
    // The responder is called for a menu that opens and returns the item to choose, or nullptr to
    // choose nothing. It compares the opened menu with Item's direct parent, so Item has to sit
    // immediately under a bar item; an entry of a nested submenu would never match.
    const TMenuResponder Previous = SetMenuResponder([Item, &Chosen](const TMenuRequest& Request) -> TMenuItem* {
      Chosen = Request.Item == Item->Parent();
      return Chosen ? Item : nullptr;
    });
    const int Row = GetSystemMetrics(SM_CYMENU);
    // The menu bar lies above the client area, hence the negative height: with a bar 20 pixels
    // high the clicks land at y = -10. They go from x = 4 in steps of 8 (4, 12, 20 and so on) and
    // stop at the first click that opens the right menu.
    for (int X = 4; !Chosen && X < fmMain->ClientWidth(); X += 8) test::Click(fmMain, Point(X, -Row / 2));
    // The previous responder is put back before the assertion, which may return early; the lambda
    // refers to the local Chosen and must not outlive this call.
    SetMenuResponder(Previous);
    ASSERT_TRUE(Chosen) << Item->Caption().toStdString();
  }
  // What a second connection finds in the program folder's catalog.
  static std::vector<String> rows(const String& Sql) {
    // The connection is a temporary that closes at the end of the statement, so no read lock stays
    // behind to disturb the program's next store. The folder comes from ProgramFolder() rather
    // than the fixture's own folder, which lets the kill test's child work on another catalog.
    return TRawConnection(ProgramFolder() + QStringLiteral("bibliona.sqlite")).Rows(Sql.toUtf8().constData());
  }
  // The query has to give at least one row, since at(0) throws on an empty result; an aggregate
  // such as count(*) or max() always does. A value that is not a number, NULL included, reads as
  // 0.
  static Integer count(const String& Sql) { return rows(Sql).at(0).toInt(); }
  Integer current() const { return key(list(), "number"); }
  // The subgroup of reference Number in the file.
  static Integer storedSubgroup(Integer Number) {
    // Unlike the aggregates, this query gives no row for a number that is not in the file, so it
    // is meant for references known to exist.
    return count(QStringLiteral("SELECT sbgr4_nmb FROM bibliona WHERE number = %1").arg(Number));
  }

  // Shell is declared before ShellScope because members are built in this order and destroyed in
  // reverse: the recorder exists before the scope refers to it and is still there when the scope
  // ends.
  TRecordingShell Shell;
  TShellScope ShellScope{Shell};
};

// ---------------------------------------------------------------------------
// adding, copying, deleting

TEST_F(MainCommandsTest, AddStoresAReferenceInTheWastebasketMarksItAndFillsTheButton) {
  // Moves whatever the sample keeps in the wastebasket, subgroup 874, to 615, so that the button
  // starts with its empty image and the added reference is the only one counted later. It runs
  // before launch() so that the window first reads the changed file.
  TRawConnection(path("bibliona.sqlite")).Exec("UPDATE bibliona SET sbgr4_nmb = 615 WHERE sbgr4_nmb = 874");
  launch();
  ASSERT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketEmptyImage);
  press(fmMain->tbtnGoToOld);
  ASSERT_EQ(key(dmCatalog->fdqSubPropety, "sbgr4_nmb"), WastebasketSubgroup);

  add("Zed Z. Added to the wastebasket. J T. 2021;1:1.");
  // Only the citation was typed: the author is taken out of it, "Zed" from "Zed Z. Added...", and
  // the input date is filled in from the test's day.
  EXPECT_EQ(durable("SELECT author, data_input FROM bibliona WHERE sbgr4_nmb = 874"), std::vector<String>{QStringLiteral("Zed|2026-12-12")});
  EXPECT_TRUE(fmMain->SetMark);
  // Opening the wastebasket had marked 627, the subgroup left behind. The add moves the mark to
  // the new reference's subgroup, so 874 is expected here.
  EXPECT_EQ(fmMain->cur_sbgr4_nmb, WastebasketSubgroup);
  EXPECT_TRUE(fmMain->tbtnGoToPos->Enabled());
  EXPECT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketFullImage);
  EXPECT_EQ(list()->SQL()->Text().trimmed(), DefaultCatalogSQL);
  EXPECT_EQ(list()->RecordCount(), 1);
}

TEST_F(MainCommandsTest, CopyMakesASecondReferenceThatDiffersOnlyInItsNumber) {
  launch();
  // Steps off the first reference, so that a copy wrongly taken from the first row would show up
  // in the comparison below.
  list()->Next();
  const Integer Original = current();
  const Integer Before = count(QStringLiteral("SELECT count(*) FROM bibliona"));
  press(fmMain->tbtnCopy);
  ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona")), Before + 1) << "stored and durable";
  // A new reference gets the highest number in the file, so max(number) finds the copy.
  const Integer Copy = count(QStringLiteral("SELECT max(number) FROM bibliona"));
  EXPECT_NE(Copy, Original);
  // The first arg() fills %1, the lowest marker, with the column list and leaves %2 in place.
  // Select is thus still a pattern, completed once with the copy's number and once with the
  // original's.
  const String Select = QStringLiteral("SELECT %1 FROM bibliona WHERE number = %2").arg(QLatin1String(ReferenceColumns));
  EXPECT_EQ(rows(Select.arg(Copy)), rows(Select.arg(Original)));
  EXPECT_FALSE(list()->UpdatesPending());
  EXPECT_EQ(list()->SQL()->Text().trimmed(), DefaultCatalogSQL);
  // The list must already show the copy: its length equals the number of references stored in 627,
  // with the new one among them.
  EXPECT_EQ(Integer(column("number").size()), count(QStringLiteral("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 627")));
}

// Copy and "Copy reference to sample" write each new row once, filled: a
// file that refuses every change of a row after its insert still takes both
// copies, and no blank row is ever stored on its own.
TEST_F(MainCommandsTest, CopiesAreWrittenOnceAndWhole) {
  TRawConnection Raw(path("bibliona.sqlite"));
  // The trigger aborts any UPDATE of a reference but lets an INSERT through. A copy made by
  // storing an empty row and filling it afterwards would fail at its second step.
  ASSERT_EQ(Raw.Exec("CREATE TRIGGER no_reference_changes BEFORE UPDATE ON bibliona "
                     "BEGIN SELECT RAISE(ABORT, 'a reference changed after its insert'); END"),
            SQLITE_OK);
  ASSERT_EQ(Raw.Exec("CREATE TRIGGER no_sample_changes BEFORE UPDATE ON cat_arc "
                     "BEGIN SELECT RAISE(ABORT, 'a sample row changed after its insert'); END"),
            SQLITE_OK);
  launch();
  const String Blank = QStringLiteral("SELECT count(*) FROM %1 WHERE source IS NULL");
  const Integer References = count(QStringLiteral("SELECT count(*) FROM bibliona"));
  const Integer Samples = count(QStringLiteral("SELECT count(*) FROM cat_arc"));
  // The sample may already hold rows without a source, so the blank rows are counted beforehand
  // and the test asks only that their number does not grow.
  const Integer BlankReferences = count(Blank.arg(QStringLiteral("bibliona")));
  const Integer BlankSamples = count(Blank.arg(QStringLiteral("cat_arc")));
  press(fmMain->tbtnCopy);
  press(fmMain->tbtnSelectOne);
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona")), References + 1);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cat_arc")), Samples + 1);
  EXPECT_EQ(count(Blank.arg(QStringLiteral("bibliona"))), BlankReferences);
  EXPECT_EQ(count(Blank.arg(QStringLiteral("cat_arc"))), BlankSamples);
}

TEST_F(MainCommandsTest, DeleteStoresOnYesAndKeepsTheReferenceOnNo) {
  launch();
  const Integer Number = current();
  const String Exists = QStringLiteral("SELECT count(*) FROM bibliona WHERE number = %1").arg(Number);
  // Answers holds the replies to the program's questions. The refusal goes through the menu item
  // and the consent through the button, so both ways into the command are covered.
  Answers = {TMessageAnswer::No};
  choose(fmMain->miDelete);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, DeleteQuestion);
  EXPECT_EQ(count(Exists), 1);
  EXPECT_EQ(current(), Number);
  EXPECT_TRUE(Shown.empty()) << "a declined delete says nothing more";

  Answers = {TMessageAnswer::Yes};
  press(fmMain->tbtnDelete);
  EXPECT_EQ(count(Exists), 0);
  EXPECT_NE(current(), Number);
}

TEST_F(MainCommandsTest, DeleteOnAnEmptyListShowsTheLayersErrorAndChangesNothing) {
  launch();
  goTo(EmptySubgroup646);
  const Integer Before = count(QStringLiteral("SELECT count(*) FROM bibliona"));
  // The error appears in a modal box, which would block the press, so its answer is queued first.
  // The box's text is read from the script's log afterwards.
  test::ModalScript Script;
  Script.Answer(mrOk);
  press(fmMain->tbtnDelete);
  EXPECT_EQ(Script.Remaining(), 0) << "the error box was shown";
  ASSERT_EQ(Script.Log().size(), 1);
  EXPECT_TRUE(Script.Log()[0].contains(QLatin1String(DBConsts::SDataSetEmpty))) << Script.Log()[0].toStdString();
  // The error comes before the delete question: on an empty list the user is not asked to confirm
  // anything.
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona")), Before);
}

// Copy, Move to bookmark, Send to wastebasket and both buffer copies on an
// empty list.
TEST_F(MainCommandsTest, CommandsOnTheCurrentReferenceDoNothingOnAnEmptyList) {
  launch();
  // Marks 627 before going to the empty subgroup, so that the move has a target and does nothing
  // only because there is no reference to move.
  press(fmMain->tbtnMark);
  goTo(EmptySubgroup646);
  // Both counts come back in one row, so a single comparison after each button covers the
  // references and the sample buffer together.
  const std::vector<String> Before = durable("SELECT (SELECT count(*) FROM bibliona), (SELECT count(*) FROM cat_arc)");
  for (TToolButton* Button : {fmMain->tbtnCopy, fmMain->tbtnSendToCat, fmMain->tbtnToBasket, fmMain->tbtnSelectOne,
                              fmMain->tbtnSelectAll}) {
    SCOPED_TRACE(Button->Hint().toStdString());
    press(Button);
    EXPECT_EQ(durable("SELECT (SELECT count(*) FROM bibliona), (SELECT count(*) FROM cat_arc)"), Before);
    EXPECT_FALSE(list()->UpdatesPending());
    EXPECT_FALSE(dmCatalog->fdqSelected->UpdatesPending());
  }
  EXPECT_TRUE(Shown.empty());
}

// ---------------------------------------------------------------------------
// moving and the wastebasket

TEST_F(MainCommandsTest, AMoveBetweenOrdinarySubgroupsStaysPendingAndCancelBringsItBack) {
  launch();
  // The mark is the target of the next move: 615 is marked first, then the window returns to 627
  // to pick the reference that will leave.
  goTo(Subgroup615);
  press(fmMain->tbtnMark);
  goTo(Subgroup627);
  const Integer Moved = current();
  const std::vector<String> Before = column("number");
  press(fmMain->tbtnSendToCat);
  // The list works on cached changes, so the reference disappears from it at once while the file
  // still has it in 627. Only the second connection, used below, shows the difference.
  EXPECT_EQ(column("number").size(), Before.size() - 1) << "the reference left the list at once";
  EXPECT_EQ(list()->RecNo(), 1);
  EXPECT_TRUE(list()->UpdatesPending());
  EXPECT_EQ(storedSubgroup(Moved), 627) << "the move is not stored";

  // Alt+Backspace discards the cached changes, which brings the reference back to its old place in
  // the list without any write to the file.
  pressKey(gdi::VK_BACK, TShiftState{ssAlt});
  EXPECT_FALSE(list()->UpdatesPending());
  EXPECT_EQ(column("number"), Before);
  EXPECT_EQ(storedSubgroup(Moved), 627);
}

TEST_F(MainCommandsTest, MovingTheLastReferenceOutOfTheWastebasketStoresItAndEmptiesTheButton) {
  // Keeps only the reference with the lowest number in the wastebasket and moves the others to
  // 615, so that moving a single one empties it.
  TRawConnection(path("bibliona.sqlite"))
      .Exec("UPDATE bibliona SET sbgr4_nmb = 615 WHERE sbgr4_nmb = 874 "
            "AND number <> (SELECT min(number) FROM bibliona WHERE sbgr4_nmb = 874)");
  launch();
  ASSERT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketFullImage);
  press(fmMain->tbtnGoToOld);  // marks 627 first
  ASSERT_EQ(list()->RecordCount(), 1);
  const Integer Moved = current();
  press(fmMain->tbtnSendToCat);
  // A move out of the wastebasket is stored immediately, unlike the move between ordinary
  // subgroups tested above, so nothing is left pending and Alt+Backspace could not take it back.
  EXPECT_EQ(storedSubgroup(Moved), 627);
  EXPECT_FALSE(list()->UpdatesPending());
  EXPECT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketEmptyImage);
}

TEST_F(MainCommandsTest, SendingTheLastReferenceToTheWastebasketStoresItWithoutAQuestion) {
  TRawConnection(path("bibliona.sqlite")).Exec("UPDATE bibliona SET sbgr4_nmb = 615 WHERE sbgr4_nmb = 874");
  // Leaves a single reference in 627, the one with the lowest number, by moving the others to 614.
  // Sending it away then tests an emptied list and a wastebasket that receives its first reference
  // in one step.
  TRawConnection(path("bibliona.sqlite"))
      .Exec("UPDATE bibliona SET sbgr4_nmb = 614 WHERE sbgr4_nmb = 627 "
            "AND number <> (SELECT min(number) FROM bibliona WHERE sbgr4_nmb = 627)");
  launch();
  ASSERT_EQ(list()->RecordCount(), 1);
  ASSERT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketEmptyImage);
  const Integer Sent = current();
  press(fmMain->tbtnToBasket);
  EXPECT_EQ(storedSubgroup(Sent), WastebasketSubgroup);
  EXPECT_EQ(list()->RecordCount(), 0);
  EXPECT_FALSE(list()->UpdatesPending());
  EXPECT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketFullImage);
  EXPECT_TRUE(Asked.empty());
  fmMain->Repaint();
  EXPECT_EQ(statusCount(), QStringLiteral("References: 0"));
}

TEST_F(MainCommandsTest, ViewWastebasketMarksThePositionAndOpensGroup35) {
  launch();
  // Starts from the last reference so that the return can be told apart: the mark brings back the
  // subgroup, not the reference, and the list ends up on its first row. This needs more than one
  // reference in 627.
  list()->Last();
  const Integer Marked = current();
  press(fmMain->tbtnGoToOld);
  EXPECT_EQ(key(dmCatalog->fdqPart1, "gr_number"), WastebasketGroup);
  EXPECT_EQ(key(dmCatalog->fdqSubPropety, "sbgr4_nmb"), WastebasketSubgroup);
  EXPECT_TRUE(fmMain->SetMark);
  EXPECT_EQ(fmMain->cur_sbgr4_nmb, 627);
  // Back from the wastebasket: the marked subgroup's first reference.
  press(fmMain->tbtnGoToPos);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(list()->RecNo(), 1);
  EXPECT_NE(current(), Marked);
}

// ---------------------------------------------------------------------------
// the selection buffer

TEST_F(MainCommandsTest, CopyToSampleStoresAWholeBufferRowAtOnce) {
  launch();
  list()->Next();
  const Integer Number = current();
  const Integer Before = count(QStringLiteral("SELECT count(*) FROM cat_arc"));
  press(fmMain->tbtnSelectOne);
  ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM cat_arc")), Before + 1) << "stored and durable";
  EXPECT_FALSE(dmCatalog->fdqSelected->UpdatesPending());
  // The highest rowid is the row just added. The query that follows lists the reference's columns
  // in the same order, with 874 and the test's day as constants, because the buffer row takes
  // these two values instead of the reference's own subgroup and input date.
  const std::vector<String> Row = durable(
      "SELECT sbgr4_nmb, source, summary, author, journal, data_make, file_doc, file_type, data_input FROM cat_arc "
      "WHERE rowid = (SELECT max(rowid) FROM cat_arc)");
  const std::vector<String> Reference =
      rows(QStringLiteral("SELECT 874, source, summary, author, journal, data_make, file_doc, file_type, "
                          "'2026-12-12' FROM bibliona WHERE number = %1")
               .arg(Number));
  EXPECT_EQ(Row, Reference);
  EXPECT_EQ(current(), Number);
  EXPECT_EQ(fmMain->StatusBar1->Panels()->Items(2)->Text(),
            QStringLiteral("Copied to the sample: 1 reference; it holds %1.").arg(Before + 1));
  SaveForReview(test::Snapshot(fmMain->StatusBar1)->Image(), QStringLiteral("main-status-copied.png"));
}

TEST_F(MainCommandsTest, CopyAllToSampleStoresEveryReferenceTogether) {
  launch();
  list()->Next();
  const Integer Number = current();
  const Integer Before = count(QStringLiteral("SELECT count(*) FROM cat_arc"));
  // Each buffer row is posted once, with the list frozen, and stored with
  // the others in one apply after the last.
  std::vector<int> Levels;
  int FrozenPosts = 0;
  // The handler runs after each post to the buffer and notes the transaction level and whether the
  // list was frozen at that moment. Level 1 is what the connection also shows after the command,
  // so a higher value would mean an extra transaction opened around the posts.
  dmCatalog->fdqSelected->AfterPost = TDataSetNotifyEvent([&](TDataSet*) {
    Levels.push_back(dmCatalog->myFDConnection1->TransactionLevel());
    FrozenPosts += list()->ControlsDisabled() ? 1 : 0;
  });
  press(fmMain->tbtnSelectAll);

  const Integer Copied = count(QStringLiteral("SELECT count(*) FROM bibliona WHERE sbgr4_nmb = 627"));
  // With one reference the test could not tell a single apply for all rows from one apply for each
  // row.
  ASSERT_GT(Copied, 1);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cat_arc")), Before + Copied);
  // Picks the newest rows by rowid: with a highest rowid of 50 and 3 copies, those above 47, which
  // are 48, 49 and 50. Both sides are sorted by source, so the order in which the rows were
  // written does not matter.
  EXPECT_EQ(rows(QStringLiteral("SELECT source FROM cat_arc WHERE rowid > (SELECT max(rowid) - %1 FROM cat_arc) "
                                "ORDER BY source")
                     .arg(Copied)),
            rows(QStringLiteral("SELECT source FROM bibliona WHERE sbgr4_nmb = 627 ORDER BY source")));
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cat_arc WHERE sbgr4_nmb = 874 AND data_input = '2026-12-12'")),
            Copied);
  EXPECT_FALSE(dmCatalog->fdqSelected->UpdatesPending());
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
  EXPECT_EQ(Levels, std::vector<int>(std::size_t(Copied), 1));
  EXPECT_EQ(FrozenPosts, Copied);
  EXPECT_EQ(current(), Number) << "the current reference is kept";
  EXPECT_FALSE(list()->ControlsDisabled());
  EXPECT_EQ(fmMain->StatusBar1->Panels()->Items(2)->Text(),
            QStringLiteral("Copied to the sample: %1 references; it holds %2.").arg(Copied).arg(Before + Copied));
}

// A copy that cannot be stored leaves the buffer as it was, in the file and
// in the cache.
TEST_F(MainCommandsTest, CopyAllToSampleStoresNothingWhenTheFileIsBusy) {
  launch();
  const std::vector<String> Before = durable("SELECT count(*) FROM cat_arc");
  TRawConnection Other(path("bibliona.sqlite"));
  // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything. The program can
  // still read its references, but its attempt to store the buffer rows fails.
  ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  test::ModalScript Script;
  Script.Answer(mrOk);  // the engine's error
  press(fmMain->tbtnSelectAll);
  EXPECT_EQ(Script.Remaining(), 0);
  ASSERT_EQ(Other.Exec("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(durable("SELECT count(*) FROM cat_arc"), Before);
  // The rows posted to the cache must go together with the failed store; otherwise the next
  // successful apply would write them after all.
  EXPECT_FALSE(dmCatalog->fdqSelected->UpdatesPending());
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
  EXPECT_FALSE(list()->ControlsDisabled());
}

// ---------------------------------------------------------------------------
// the document, the clipboard, the web

TEST_F(MainCommandsTest, ShowFileOpensTheDocumentOnTheChosenDriveMaximised) {
  struct TCase {
    const char* Name;
    bool IsDriveSel;
    Integer Drive;
    String FileDoc;
    String Opened;
  };
  // The path has 307 characters: 3 for the drive, 300 for the name and 4 for the extension.
  const String Long = QStringLiteral("d:\\") + String(300, u'x') + QStringLiteral(".pdf");
  const TCase Cases[] = {
      {"drive d to e", true, 2, QStringLiteral("d:\\docs\\a.pdf"), QStringLiteral("e:\\docs\\a.pdf")},
      {"no backslash", true, 0, QStringLiteral("a.pdf"), QStringLiteral("c:\\a.pdf")},
      {"as stored", false, 2, QStringLiteral("d:\\docs\\a.pdf"), QStringLiteral("d:\\docs\\a.pdf")},
      {"a path past 254 characters", false, 0, Long, Long},
      {"relative: beside the catalog", false, 0, QStringLiteral("lit/a.pdf"), path("lit/a.pdf")},
      {"absolute", false, 0, path("lit/a.pdf"), path("lit/a.pdf")},
  };
  launch();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    fmMain->Settings.IsDriveSel = Case.IsDriveSel;
    fmMain->Settings.LitCatalogInt = Case.Drive;
    list()->Edit();
    list()->FieldByName(QStringLiteral("file_doc"))->SetAsString(Case.FileDoc);
    list()->Post();
    list()->Next();  // the memo's change enables the command
    list()->Prior();
    ASSERT_TRUE(fmMain->miShowFile->Enabled());
    // The recorder is emptied for each case, so the comparison below also fails if one key press
    // opens the document twice.
    Shell.Opened.clear();
    pressKey(gdi::VK_F5);
    EXPECT_EQ(Shell.Opened, std::vector<String>{QStringLiteral("open ") + NativePath(Case.Opened)});
    EXPECT_EQ(Shell.Calls.back().ShowCmd, SW_SHOWMAXIMIZED);
  }
  EXPECT_TRUE(Shown.empty());
}

TEST_F(MainCommandsTest, AShellThatCannotOpenTheTargetIsReportedWithItsName) {
  launch();
  list()->Edit();
  list()->FieldByName(QStringLiteral("file_doc"))->SetAsString(QStringLiteral("/docs/missing.pdf"));
  list()->Post();
  list()->Next();
  list()->Prior();
  // The recording shell returns this code in place of a real result. The program turns it into
  // words: SE_ERR_FNF becomes a missing file, SE_ERR_NOASSOC below a missing program.
  Shell.Result = SE_ERR_FNF;
  press(fmMain->tbtnViewFile);
  EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("Cannot open /docs/missing.pdf: the file does not exist.")});
  Shown.clear();
  Shell.Result = SE_ERR_NOASSOC;
  choose(fmMain->miHelp);
  EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("Cannot open %1: no program is set to open it.")
                                           .arg(ProgramFolder() + QStringLiteral("bibliona.pdf"))});
}

TEST_F(MainCommandsTest, TheClipboardGetsTheMemosTextWithUnsavedTyping) {
  launch();
  test::Activate(fmMain);
  fmMain->DBMemo1->SetFocus();
  // The caret goes to the end first, so the typed words are appended and the check on the end of
  // the text holds.
  fmMain->DBMemo1->SetSelStart(fmMain->DBMemo1->Text().size());
  test::Type(QStringLiteral(" extra words"));
  const String Typed = fmMain->DBMemo1->Text();
  ASSERT_TRUE(Typed.endsWith(QStringLiteral(" extra words")));
  press(fmMain->tbtnClipboard);
  // The text was typed but never posted, so the clipboard must have been filled from the memo
  // itself and not from the field's stored value.
  EXPECT_EQ(Clipboard()->AsText(), Typed);
  EXPECT_EQ(storedSubgroup(current()), 627);
}

TEST_F(MainCommandsTest, ThePubMedLookUpSendsTheSelectionOrTheWholeMemoEncoded) {
  struct TCase {
    const char* Name;
    const char* Memo;
    int SelStart;
    int SelLength;
    const char* Query;  // nullptr: nothing opens
  };
  // In "heart failure" the space is at position 5. A selection of length 1 there is blank, so the
  // whole memo is sent; length 8 covers the space and the seven letters of "failure", and the
  // leading space is kept.
  const TCase Cases[] = {
      {"a blank selection", "heart failure", 5, 1, "heart failure"},
      {"a selection, untrimmed", "heart failure", 5, 8, " failure"},
      {"an empty memo", "", 0, 0, nullptr},
      {"characters a query must encode", "a&b c#д", 0, 0, "a&b c#д"},
  };
  launch();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    list()->Edit();
    list()->FieldByName(QStringLiteral("source"))->SetAsString(String::fromUtf8(Case.Memo));
    // The selection is set after the new text has reached the memo, since its positions count in
    // that text.
    fmMain->DBMemo1->SetSelStart(Case.SelStart);
    fmMain->DBMemo1->SetSelLength(Case.SelLength);
    Shell.Opened.clear();
    press(fmMain->tbtnWebLookup);
    if (!Case.Query) {
      EXPECT_TRUE(Shell.Opened.empty());
      continue;
    }
    EXPECT_EQ(Shell.Opened,
              std::vector<String>{QStringLiteral("OPEN ") + PubMedSearchURL(String::fromUtf8(Case.Query))});
  }
  // the hint says PubMed: its search, not the general web search
  EXPECT_EQ(fmMain->tbtnWebLookup->Hint(), "Find selected text on PubMed");
  // The loop above builds its expected address with PubMedSearchURL itself, so only this fixed
  // string checks the encoding. The ampersand and the hash would otherwise end the query early,
  // and the Cyrillic letter becomes its two UTF-8 bytes, D0 and B4.
  EXPECT_EQ(PubMedSearchURL(QStringLiteral("a&b c#д")),
            QStringLiteral("https://pubmed.ncbi.nlm.nih.gov/?term=a%26b%20c%23%D0%B4"));
  // The cases only edited the record and never posted it, so the cancel drops the last test text.
  list()->Cancel();
}

TEST_F(MainCommandsTest, PubMedAndHelpOpenTheirAddressesInTheShell) {
  launch();
  choose(fmMain->miPubMed);
  choose(fmMain->miHelp);
  // The outer parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(Shell.Opened, (std::vector<String>{QStringLiteral("open ") + LiteratureHomeAddress,
                                                QStringLiteral("open ") + ProgramFolder() + QStringLiteral("bibliona.pdf")}));
}

// ---------------------------------------------------------------------------
// reports and about

TEST_F(MainCommandsTest, CtrlROpensTheChosenReportFile) {
  launch();
  fmMain->Settings.ReportCatalog = Folder.path() + u'/';
  test::ModalScript Script;
  Script.Then([this](TModalRequest& Request) {
    auto* Dialog = dynamic_cast<TOpenDialog*>(Request.Dialog);
    ASSERT_TRUE(Dialog);
    EXPECT_EQ(Dialog, dmCatalog->FileOpenDialog);
    EXPECT_EQ(Dialog->Title, QStringLiteral("Report selection"));
    EXPECT_EQ(Dialog->Filter, QStringLiteral("text (*.txt,*.doc,*.docx,*.rtf)|*.txt;*.doc;*.rtf|all files|*.*|*.rtf|"
                                             "*.rtf|*.doc|*.doc|*.docx|*.docx|*.txt|*.txt"));
    EXPECT_EQ(Dialog->InitialDir, Folder.path() + u'/');
    EXPECT_EQ(Request.Value, String());
    Request.Value = path("report1.doc");
    Request.Result = mrOk;
  });
  // The second Ctrl+R is cancelled. The shell must still have a single entry at the end, which
  // shows that a cancelled selection opens nothing.
  Script.Answer(mrCancel);
  pressKey('R', TShiftState{ssCtrl});
  pressKey('R', TShiftState{ssCtrl});
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(Shell.Opened, std::vector<String>{QStringLiteral("open ") + path("report1.doc")});
}

TEST_F(MainCommandsTest, OutputToTextWritesTheBufferToTheChosenFile) {
  launch();
  fmMain->Settings.ReportCatalog = Folder.path() + u'/';
  fmMain->Settings.ReferatOut = false;
  press(fmMain->tbtnSelectOne);
  const String Citation = value(list(), "source");
  test::ModalScript Script;
  Script.Then([this](TModalRequest& Request) {
    auto* Dialog = dynamic_cast<TSaveDialog*>(Request.Dialog);
    ASSERT_TRUE(Dialog);
    EXPECT_EQ(Dialog, dmCatalog->SaveDialog1);
    EXPECT_EQ(Dialog->Title, QStringLiteral("Save as..."));
    EXPECT_EQ(Dialog->Filter,
              QStringLiteral("Text file (*.txt)|*.TXT|RTF file (*.rtf)|*.RTF|All files (*.*)|*.*"));
    EXPECT_EQ(Dialog->DefaultExt, QStringLiteral("txt"));
    EXPECT_EQ(Dialog->InitialDir, Folder.path() + u'/');
    EXPECT_EQ(Request.Value, String());
    // The name is given without an extension, and the default extension completes it: "list"
    // becomes list.txt, both on disk and in FileOut.
    Request.Value = path("list");
    Request.Result = mrOk;
  });
  Script.Answer(mrCancel);
  choose(fmMain->miOutputText);
  EXPECT_EQ(fmMain->FileOut, path("list.txt"));
  const String Written = String::fromUtf8(contents("list.txt"));
  EXPECT_TRUE(Written.contains(Citation + QStringLiteral("\r\n\r\n"))) << Written.toStdString();

  // A cancelled dialog writes nothing and keeps the last name.
  QFile::remove(path("list.txt"));
  choose(fmMain->miOutputText);
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_FALSE(QFile::exists(path("list.txt")));
  EXPECT_EQ(fmMain->FileOut, path("list.txt"));
}

// The Word report counts on from the window's counter, report by report.
TEST_F(MainCommandsTest, OutputToWordNumbersTheReportsOfTheRunAndSaysWhenWordIsMissing) {
  TRecordingWordServer Word;
  TWordServerScope WordScope(Word);
  launch();
  const String Reports = Folder.path() + u'/';
  fmMain->Settings.ReportCatalog = Reports;
  // The window's counter is not reset between the two rounds, so the same command saves
  // report1.doc first and report2.doc next. The log is emptied before each round, so a name can
  // only be found in its own round.
  for (const char* Name : {"report1.doc", "report2.doc"}) {
    Word.Log.clear();
    choose(fmMain->miOutputWord);
    ASSERT_FALSE(Word.Log.empty());
    const String SaveAs = QStringLiteral("SaveAs(%1)").arg(Reports + QLatin1String(Name));
    EXPECT_NE(std::find(Word.Log.begin(), Word.Log.end(), SaveAs), Word.Log.end()) << Name;
  }
  EXPECT_EQ(Shown, (std::vector<String>{"The report is written to " + Reports + "report1.doc.",
                                        "The report is written to " + Reports + "report2.doc."}));
  Shown.clear();
  // Now the Word server counts as missing. The command must not reach it at all, hence the empty
  // log, and must tell the user instead.
  Word.Absent = true;
  Word.Log.clear();
  choose(fmMain->miOutputWord);
  EXPECT_TRUE(Word.Log.empty());
  EXPECT_EQ(Shown, std::vector<String>{WordMissingText});
}

// With the sample settings as placed beside the program, both reports are
// written into the report folder there, made at the first report if it is
// gone, and Ctrl+R starts in it.
TEST_F(MainCommandsTest, TheSampleSettingsWriteBothReportsBesideTheProgram) {
  launch();
  const String Reports = path("report") + u'/';
  // This path comes from the settings file alone: writeSettings() put the test's folder in place
  // of the placeholder, and the test does not override it as the others do.
  ASSERT_EQ(fmMain->Settings.ReportCatalog, Reports);
  // The folder has to be absent here, or the first report would not prove that the command creates
  // it.
  ASSERT_FALSE(QFileInfo::exists(Reports));
  press(fmMain->tbtnSelectOne);
  const String Citation = value(list(), "source");

  choose(fmMain->miOutputWord);
  EXPECT_EQ(Shown, std::vector<String>{"The report is written to " + Reports + "report1.doc."});
  Shown.clear();
  // No recording Word server is in place in this test, so a real file is written. Its content is
  // RTF under a .doc name.
  EXPECT_TRUE(FileBytes(Reports + QStringLiteral("report1.doc")).startsWith("{\\rtf"));

  test::ModalScript Script;
  // Two equal steps serve two dialogs: the save dialog of the text output, then the open dialog of
  // Ctrl+R. The cast to TOpenDialog has to succeed for both. They name the same list.txt, so the
  // file just written is the one opened.
  for (int Dialog = 0; Dialog < 2; ++Dialog)
    Script.Then([&Reports](TModalRequest& Request) {
      auto* Dialog = dynamic_cast<TOpenDialog*>(Request.Dialog);
      ASSERT_TRUE(Dialog);
      EXPECT_EQ(Dialog->InitialDir, Reports);
      Request.Value = Reports + QStringLiteral("list.txt");
      Request.Result = mrOk;
    });
  choose(fmMain->miOutputText);
  pressKey('R', TShiftState{ssCtrl});
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_TRUE(String::fromUtf8(FileBytes(Reports + QStringLiteral("list.txt"))).contains(Citation));
  EXPECT_EQ(Shown, std::vector<String>{"The report is written to " + Reports + "list.txt."});
  EXPECT_EQ(Shell.Opened, std::vector<String>{QStringLiteral("open ") + Reports + QStringLiteral("list.txt")});
}

TEST_F(MainCommandsTest, AboutShowsTheBoxOwnedByTheWindow) {
  launch();
  test::ModalScript Script;
  Script.Then([](TModalRequest& Request) {
    auto* Box = dynamic_cast<TfmAboutBx*>(Request.Form);
    ASSERT_TRUE(Box);
    EXPECT_EQ(Box->Owner(), fmMain);
    EXPECT_EQ(Box->FileMusic, ProgramFolder() + QStringLiteral("bibliona.mid"));
    Request.Form->SetModalResult(mrOk);
  });
  choose(fmMain->miAbout);
  EXPECT_EQ(Script.Remaining(), 0);
}

TEST_F(MainCommandsTest, StatisticsShowsItsWindowOwnedByTheWindowAndFreesIt) {
  launch();
  const int Level = dmCatalog->myFDConnection1->TransactionLevel();
  test::ModalScript Script;
  Script.Then([this, Level](TModalRequest& Request) {
    auto* Window = dynamic_cast<TfmInform*>(Request.Form);
    ASSERT_TRUE(Window);
    EXPECT_EQ(Window->Owner(), fmMain);
    // The counts come in from a timer's ticks, due on the test's clock.
    constexpr int MaxSteps = 1000;
    // The step limit turns a count that never finishes into a failed check instead of a hanging
    // test. Each round moves the clock on and lets the due timer messages run.
    for (int Step = 0; Window->Counting() && Step < MaxSteps; ++Step) {
      Today.Advance(1);
      Application->ProcessMessages();
    }
    EXPECT_EQ(Window->lblReferencesN->Caption(), QStringLiteral(":  416"));
    EXPECT_EQ(Window->seYearMax->Value(), fmMain->Settings.Year2);
    // The window holds a transaction of its own while it is open, one level above the caller's.
    // The level is compared again after the close to show that this transaction was ended.
    EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), Level + 1);
    test::Click(Window->bbtnOK, Point(10, 10));
  });
  choose(fmMain->miStatistics);
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), Level);
  // A form owned by the main window stays among its components until it is freed, so finding none
  // of this type shows that the command freed it.
  for (Integer I = 0; I < fmMain->ComponentCount(); ++I)
    EXPECT_EQ(dynamic_cast<TfmInform*>(fmMain->Components(I)), nullptr);
}

// ---------------------------------------------------------------------------
// a kill after the store points

constexpr const char* KillFolderVariable = "BIBLIONA_KILL_TEST_FOLDER";
// The parent passes this text to the child as its test filter, so it must match the suite and test
// name below exactly; with no match the child would run nothing and never print READY.
const char* const ChildTest = "MainCommandsTest.DISABLED_KillChildStoresItsWorkAndWaits";

// The child's half, disabled so that only the test below runs it: started
// with the catalog's folder in KillFolderVariable, it drives every store
// point of the window with real input, leaves one move pending, prints the
// references it touched ("FACT <name> <number>") and "READY", and waits for
// its kill.
TEST_F(MainCommandsTest, DISABLED_KillChildStoresItsWorkAndWaits) {
  const String KillFolder = qEnvironmentVariable(KillFolderVariable);
  // Without the folder variable the test skips itself, so a run that includes disabled tests does
  // not end up in the endless wait below.
  if (KillFolder.isEmpty()) GTEST_SKIP() << "the kill test's child";
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a parent that stopped early
  // The old scope is ended before the new one is made. Plain assignment would build the new scope
  // first and destroy the old one after it, in the wrong order for nested scopes.
  ProgramScope.reset();
  ProgramScope = std::make_unique<TProgramPathScope>(KillFolder + QStringLiteral("/bibliona"));
  launch();
  const auto fact = [](const char* Name, Integer Number) { std::printf("FACT %s %d\n", Name, int(Number)); };

  Answers = {TMessageAnswer::Yes};
  // The number is noted before the press, because the list stands on another reference once this
  // one is deleted.
  fact("Deleted", current());
  press(fmMain->tbtnDelete);
  press(fmMain->tbtnCopy);
  fact("Copy", count(QStringLiteral("SELECT max(number) FROM bibliona")));
  add("Zed Z. Added before the kill. J T. 2021;1:1.");
  fact("Added", count(QStringLiteral("SELECT max(number) FROM bibliona")));
  const Integer Sent = current();
  fact("Sent", Sent);
  press(fmMain->tbtnToBasket);
  press(fmMain->tbtnGoToOld);  // marks 627
  // The wastebasket may open on the reference just sent. The parent expects that one to stay in
  // 874 and Back to return to 627, so they must be two different references.
  if (current() == Sent) list()->Next();
  fact("Back", current());
  press(fmMain->tbtnSendToCat);
  press(fmMain->tbtnSelectOne);
  press(fmMain->tbtnSelectAll);
  // Counted after Back has left, so it is the number of rows that the copy of the whole list has
  // just added to the buffer. The single copy before it adds one more.
  fact("Wastebasket", list()->RecordCount());

  // The pending change: a move between ordinary subgroups.
  goTo(Subgroup615);
  press(fmMain->tbtnMark);
  goTo(Subgroup627);
  fact("Pending", current());
  press(fmMain->tbtnSendToCat);
  ASSERT_TRUE(list()->UpdatesPending());
  std::printf("READY\n");
  // Output to a pipe is buffered, and SIGKILL leaves no chance to write it out, so the FACT lines
  // and READY must be flushed before the wait.
  std::fflush(stdout);
  // pause() returns after a handled signal, hence the loop. The child never leaves by itself, so
  // no orderly shutdown can store the pending move.
  for (;;) ::pause();
}

TEST(MainCommandsKillTest, AKilledProgramKeepsEveryStoredReferenceAndNoPendingOne) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  const String Catalog = Folder.filePath(QStringLiteral("bibliona.sqlite"));
  ASSERT_TRUE(QFile::copy(sampleCatalog(), Catalog));
  // QFile::copy takes over the permissions of the source, which may be read-only, while the child
  // has to write to its copy.
  QFile(Catalog).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // An empty file stands at the path that the child names as its program, so that its program
  // folder is this one.
  WriteFileBytes(Folder.filePath(QStringLiteral("bibliona")), QByteArray());
  // launch() in the child writes settings into the child's own fixture folder, so those beside the
  // shared catalog have to be placed here.
  writeSettings(Folder.path());
  const auto count = [&Catalog](const String& Sql) {
    return TRawConnection(Catalog).Rows(Sql.toUtf8().constData()).at(0).toInt();
  };
  const Integer References = count(QStringLiteral("SELECT count(*) FROM bibliona"));
  const Integer BufferRows = count(QStringLiteral("SELECT count(*) FROM cat_arc"));

  QProcess Child;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QString::fromLatin1(KillFolderVariable), Folder.path());
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The killed child cannot remove its own temporary folders: they go in ours.
  Env.insert(QStringLiteral("TMPDIR"), Folder.path());
  Child.setProcessEnvironment(Env);
  // The child's error output goes straight to the console, while its standard output stays in the
  // pipe for the FACT lines.
  Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The child is this same test program, started again and limited to the one disabled test.
  Child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + QLatin1String(ChildTest),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(Child.waitForStarted());
  QByteArray Output;
  while (!Output.contains("READY\n") && Child.waitForReadyRead(-1)) Output += Child.readAllStandardOutput();
  // The loop also ends when the child stops early, because waitForReadyRead then returns false.
  // This check catches that case and shows what the child printed.
  ASSERT_TRUE(Output.contains("READY\n")) << Output.toStdString();
  ::kill(pid_t(Child.processId()), SIGKILL);
  // The catalog is read only after the child is gone, when its file locks are released as well.
  // The crash status below confirms that it died from the signal and did not exit by itself.
  ASSERT_TRUE(Child.waitForFinished(-1));
  EXPECT_EQ(Child.exitStatus(), QProcess::CrashExit);

  std::map<QByteArray, Integer> Facts;
  // A line such as "FACT Sent 12" splits at the spaces into the name at index 1 and the number at
  // index 2. Lines without the prefix, such as the test runner's own output, are passed over.
  for (const QByteArray& Line : Output.split('\n'))
    if (Line.startsWith("FACT ")) Facts[Line.split(' ').value(1)] = Line.split(' ').value(2).toInt();
  // The seven names are Deleted, Copy, Added, Sent, Back, Wastebasket and Pending. The number is
  // checked first because operator[] would silently add a missing name with the value 0.
  ASSERT_EQ(Facts.size(), 7u) << Output.toStdString();
  const auto subgroupOf = [&count](Integer Number) {
    // max() gives a row even when no reference matches, holding NULL, which coalesce turns into
    // -1. A deleted reference thus reads as -1 instead of making at(0) throw.
    return count(QStringLiteral("SELECT coalesce(max(sbgr4_nmb), -1) FROM bibliona WHERE number = %1").arg(Number));
  };
  // Deleted one, copied one, added one.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona")), References + 1);
  EXPECT_EQ(subgroupOf(Facts["Deleted"]), -1);
  EXPECT_NE(subgroupOf(Facts["Copy"]), -1);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bibliona WHERE number = %1 AND author = 'Zed' AND "
                                 "data_input = '2026-12-12'")
                      .arg(Facts["Added"])),
            1);
  EXPECT_EQ(subgroupOf(Facts["Sent"]), WastebasketSubgroup);
  EXPECT_EQ(subgroupOf(Facts["Back"]), 627);
  // One row comes from the single copy and one for each reference then in the wastebasket: with 5
  // there, the buffer grows by 6.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cat_arc")), BufferRows + 1 + Facts["Wastebasket"]);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM cat_arc WHERE data_input = '2026-12-12' AND source IS NULL")), 0);
  EXPECT_EQ(subgroupOf(Facts["Pending"]), 627) << "the pending move is lost with the kill";
  // This connection opens the file as the kill left it, so SQLite first undoes any unfinished
  // write from its journal; the check then finds the file's structure whole.
  EXPECT_EQ(TRawConnection(Catalog).Rows("PRAGMA integrity_check"), std::vector<String>{QStringLiteral("ok")});
}

}  // namespace
