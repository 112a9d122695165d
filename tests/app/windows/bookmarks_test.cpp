// The bookmarks window on a copy of the sample catalog, driven by presses on
// its buttons; stored moves read back through a second connection.
#include "app/bookmarks.h"

#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/windowing/modaltest.h"
#include "tests/app/windows/mainwindowfixture.h"

using namespace mwtest;

namespace {

// Runs the window beside a real main window. The tests read the database through durable() or a
// raw connection when they need to know what was stored, and through list() when they need what
// the program shows.
class BookmarksTest : public MainWindowFixture {
protected:
  // The main window on the start position and the bookmarks window shown
  // beside it.
  void open() {
    writeFile("bibliona.ini", "[System]\nIsLastCatalog=0\nDataBase=bibliona.sqlite\n[Save]\nLastSaveDate=2026-12-10\n");
    start();
    // A message during the start would mix with those the tests count, so it ends the setup here.
    ASSERT_TRUE(Shown.empty()) << Shown.front().toStdString();
    ASSERT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
    fmBookMark = CreateForm<TfmBookMark>(Application);
    fmBookMark->Show();
  }
  // The bookmarks window goes before the main window of the base fixture. The pointer is global
  // and is cleared so that the next test does not find a freed window.
  void TearDown() override {
    if (fmBookMark) fmBookMark->Free();
    fmBookMark = nullptr;
    MainWindowFixture::TearDown();
  }

  static void press(TToolButton* Button) { test::Click(Button, Point(Button->Width() / 2, Button->Height() / 2)); }
  static TfmBookMark* window() { return fmBookMark; }
  static std::vector<String> names() {
    std::vector<String> Names;
    TStrings* Items = window()->ListBox1->Items();
    for (Integer I = 0; I < Items->Count(); ++I) Names.push_back(Items->Strings(I));
    return Names;
  }
  // The order is send, go to, clear; the expected vectors in the tests follow it.
  static std::vector<bool> enabled() {
    return {window()->tbtnSendToCat->Enabled(), window()->tbtnGoTo->Enabled(), window()->tbtnClear->Enabled()};
  }
  // PositionLevels answers for the five levels, and index 4 is the deepest one, the subgroup whose
  // references are listed.
  void goTo(const TLevelKeys& Keys) { ASSERT_TRUE(dmCatalog->PositionLevels(Keys)[4]) << Keys[4]; }
  Integer current() const { return key(list(), "number"); }
  // Reads the subgroup from the database and not from the list, so a pending move still shows the
  // old value. With no such record, at(0) throws.
  Integer storedSubgroup(Integer Number) {
    return durable(QStringLiteral("SELECT sbgr4_nmb FROM bibliona WHERE number = %1").arg(Number).toUtf8())
        .at(0)
        .toInt();
  }
  // Closes without freeing, so the bookmarks survive while the field and the selection are set
  // anew.
  void reshow() {
    window()->Close();
    window()->Show();
  }
};

TEST_F(BookmarksTest, DefaultNamesCountEveryAdditionUntilCleared) {
  open();
  EXPECT_EQ(enabled(), std::vector<bool>({false, false, false})) << "an empty list";
  // A default name is "a" plus the number of bookmarks already there, used when the field is
  // empty. It stays in the field, so the second press adds "a0" again; that addition still counts,
  // and after the field is emptied the third one is "a2".
  press(window()->tbtnAdd);
  EXPECT_EQ(names(), Lines({"a0"}));
  EXPECT_EQ(window()->Edit1->Text(), "a0");
  press(window()->tbtnAdd);
  EXPECT_EQ(names(), Lines({"a0", "a0"})) << "the field kept the default name";
  reshow();
  EXPECT_EQ(window()->Edit1->Text(), "") << "the close empties the field";
  EXPECT_EQ(window()->ListBox1->ItemIndex(), 0) << "showing selects the first line";
  EXPECT_EQ(enabled(), std::vector<bool>({true, true, true}));
  press(window()->tbtnAdd);
  EXPECT_EQ(names(), Lines({"a0", "a0", "a2"}));

  window()->Edit1->SetText(QStringLiteral("heart"));
  press(window()->tbtnAdd);
  press(window()->tbtnAdd);
  EXPECT_EQ(names(), Lines({"a0", "a0", "a2", "heart", "heart"})) << "duplicates are their own lines";

  press(window()->tbtnClear);
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(window()->Edit1->Text(), "");
  EXPECT_EQ(enabled(), std::vector<bool>({false, false, false}));
  // Clearing resets the stored entries as well as the visible lines. The array counts from 1, the
  // list box from 0.
  EXPECT_EQ(window()->BkArray[1].sbgr4_nmb, 0);
  // The numbering starts again at 0 after a clear.
  press(window()->tbtnAdd);
  EXPECT_EQ(names(), Lines({"a0"}));
}

TEST_F(BookmarksTest, AnEleventhBookmarkIsRefusedNamingTheLimit) {
  open();
  for (int I = 0; I < MaxBookmarks; ++I) press(window()->tbtnAdd);
  ASSERT_TRUE(Shown.empty());
  press(window()->tbtnAdd);
  EXPECT_EQ(window()->ListBox1->Count(), MaxBookmarks);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].contains("at most 10 bookmarks")) << Shown[0].toStdString();
  // The refused press must not raise the counter, which has to agree with the number of lines.
  EXPECT_EQ(window()->bmk_nmb, MaxBookmarks);
}

TEST_F(BookmarksTest, GoToBringsBackTheLevelsAndTheReference) {
  open();
  // Marks the last reference, because the first one could be current after the jump without the
  // bookmark having been used.
  list()->Last();
  const Integer Marked = current();
  press(window()->tbtnAdd);
  EXPECT_EQ(window()->BkArray[1].sbgr4_nmb, 627);
  // Moves to another branch, where all five levels differ, so the jump has to restore each of
  // them.
  goTo(Wastebasket874);
  ASSERT_EQ(levels(), QStringLiteral("35,149,395,570,874"));

  window()->ListBox1->SetItemIndex(0);
  press(window()->tbtnGoTo);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(current(), Marked);
  EXPECT_TRUE(Shown.empty());
}

// A sort reopens the list: its stored bookmark no longer names the record,
// so the reference is found by its key; one that left the subgroup is
// reported.
TEST_F(BookmarksTest, AReopenedListIsFoundByKeyOrReported) {
  open();
  list()->Last();
  const Integer Marked = current();
  press(window()->tbtnAdd);
  // The same records in a reopened list: the position saved with the bookmark is now useless, but
  // the stored number still finds the reference.
  fmMain->ReopenCatalog(QStringLiteral("select * from bibliona order by number"));
  list()->First();
  goTo(Subgroup615);
  window()->ListBox1->SetItemIndex(0);
  press(window()->tbtnGoTo);
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(current(), Marked);
  EXPECT_TRUE(Shown.empty());

  // The reference moves to 615 while the bookmark still names 627, so the search by key in 627
  // finds nothing.
  list()->Edit();
  list()->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(615);
  list()->Post();
  press(window()->tbtnGoTo);
  EXPECT_EQ(Shown, Lines({"The bookmark is not marked"}));
}

TEST_F(BookmarksTest, NothingSelectedIsReportedAndAnEmptyListMovesNothing) {
  open();
  press(window()->tbtnAdd);
  // Index -1 means no line is selected. Both buttons then show the message, and the current
  // reference stays where it is.
  window()->ListBox1->SetItemIndex(-1);
  press(window()->tbtnGoTo);
  press(window()->tbtnSendToCat);
  EXPECT_EQ(Shown, Lines({"The bookmark is not marked", "The bookmark is not marked"}));
  EXPECT_FALSE(list()->UpdatesPending());

  Shown.clear();
  // Here a bookmark is selected but there is no current reference to send, which passes without a
  // message.
  goTo(EmptySubgroup646);
  window()->ListBox1->SetItemIndex(0);
  press(window()->tbtnSendToCat);
  EXPECT_TRUE(Shown.empty());
  EXPECT_FALSE(list()->UpdatesPending());
}

TEST_F(BookmarksTest, AnOrdinaryMoveStaysPendingAndCancelBringsItBack) {
  open();
  // The bookmark is made in 615 to serve as the target; the reference to be moved is then taken
  // from 627.
  goTo(Subgroup615);
  press(window()->tbtnAdd);
  goTo(Subgroup627);
  const Integer Moved = current();
  const std::vector<String> Before = column("number");
  window()->ListBox1->SetItemIndex(0);
  press(window()->tbtnSendToCat);
  EXPECT_EQ(column("number").size(), Before.size() - 1);
  EXPECT_EQ(list()->RecNo(), 1);
  EXPECT_TRUE(list()->UpdatesPending());
  // The list has already dropped the record, but the database still has it in 627, because the
  // change waits in the list's pending updates.
  EXPECT_EQ(storedSubgroup(Moved), 627);

  // The key goes to the focused control, so the main window and its grid need the focus before
  // Alt+Backspace can cancel the move.
  test::Activate(fmMain);
  fmMain->dbgrCatalog1->SetFocus();
  test::Key(gdi::VK_BACK, TShiftState{ssAlt});
  EXPECT_FALSE(list()->UpdatesPending());
  EXPECT_EQ(column("number"), Before);
}

TEST_F(BookmarksTest, AMoveOutOfTheWastebasketIsStoredAtOnce) {
  open();
  press(window()->tbtnAdd);
  goTo(Wastebasket874);
  const Integer Moved = current();
  window()->ListBox1->SetItemIndex(0);
  press(window()->tbtnSendToCat);
  // Unlike a move between ordinary subgroups, one that starts in the wastebasket is written
  // immediately and leaves nothing to cancel.
  EXPECT_EQ(storedSubgroup(Moved), 627) << "durable";
  EXPECT_FALSE(list()->UpdatesPending());
  EXPECT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketFullImage) << "six are left";
  // The level opened for the store is closed again, and the program-wide one remains.
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1);
}

TEST_F(BookmarksTest, MovingTheWastebasketsLastReferenceEmptiesItsButton) {
  // Done before the program opens the file. It leaves one reference in 874, the one with the
  // lowest number, so a single move empties the wastebasket.
  TRawConnection(path("bibliona.sqlite"))
      .Exec("UPDATE bibliona SET sbgr4_nmb = 615 WHERE sbgr4_nmb = 874 "
            "AND number <> (SELECT min(number) FROM bibliona WHERE sbgr4_nmb = 874)");
  open();
  press(window()->tbtnAdd);
  goTo(Wastebasket874);
  ASSERT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketFullImage);
  window()->ListBox1->SetItemIndex(0);
  press(window()->tbtnSendToCat);
  EXPECT_EQ(fmMain->tbtnGoToOld->ImageIndex(), WastebasketEmptyImage);
}

// The store runs in a level of its own: a failure rolls back that level and
// leaves the program-wide transaction open.
TEST_F(BookmarksTest, AFailingStoreRollsBackOnlyItsOwnLevel) {
  open();
  press(window()->tbtnAdd);
  goTo(Wastebasket874);
  const Integer Moved = current();
  TRawConnection Other(path("bibliona.sqlite"));
  // Takes SQLite's write lock, so the store that follows fails with "database is locked".
  ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  {
    // Answers the error dialog; without a queued answer the press would wait in it.
    test::ModalScript Script;
    Script.Answer(mrOk);
    window()->ListBox1->SetItemIndex(0);
    press(window()->tbtnSendToCat);
    ASSERT_EQ(Script.Log().size(), 1);
    EXPECT_TRUE(Script.Log()[0].contains("database is locked")) << Script.Log()[0].toStdString();
  }
  // The lock has to be released before the state of the database is checked.
  ASSERT_EQ(Other.Exec("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(dmCatalog->myFDConnection1->TransactionLevel(), 1) << "the program-wide transaction stays";
  EXPECT_EQ(storedSubgroup(Moved), WastebasketSubgroup);
}

TEST_F(BookmarksTest, TheMainWindowsButtonShowsTheWindowModally) {
  open();
  press(window()->tbtnAdd);
  // open() leaves the window shown, and the button has to show it itself.
  window()->Close();
  test::ModalScript Script;
  // Queued before the press, because the press returns after the modal window has been left
  // through its exit button.
  Script.Then([](TModalRequest& Request) {
    ASSERT_EQ(Request.Form, fmBookMark);
    // The bookmark added before the close is still there, so the button is enabled.
    EXPECT_TRUE(fmBookMark->tbtnGoTo->Enabled());
    press(fmBookMark->tbtnExit);
  });
  ASSERT_TRUE(fmMain->tbtnBookmarks->Enabled());
  press(fmMain->tbtnBookmarks);
  EXPECT_EQ(Script.Log(), QStringList{"form TfmBookMark 'Bookmarks'"});
  EXPECT_FALSE(fmBookMark->Visible());
}

}  // namespace
