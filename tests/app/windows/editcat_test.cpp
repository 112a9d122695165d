// The classification editor on a copy of the sample catalog: opened by the
// main window's F2, driven by real keys and clicks while modal, its effects
// read back through a second connection once the window is gone.
#include "app/editcat.h"

#include "gridlib/dbgrid/dbgridfinddlg.h"
#include "gridlib/editors/dbcombobox.h"
#include "platform/ui/windowing/menus.h"
#include "tests/app/windows/mainwindowfixture.h"

#include <functional>

using namespace mwtest;

namespace {

// Every test calls launch() first and then works inside edit(), which checks the transaction level
// around the window. The helpers that use no fixture state are static, so Body lambdas without a
// capture can call them.
class EditCatTest : public MainWindowFixture {
protected:
  // The settings must be on disk before start(), and the level is read only after it, so that
  // ProgramLevel holds the running program's own depth before an editor opens.
  void launch() {
    QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
    Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
    writeFile("bibliona.ini", Ini);
    start();
    ProgramLevel = level();
  }

  static int level() { return dmCatalog->myFDConnection1->TransactionLevel(); }
  // Keys go to the active form's focused control, so the owning form is activated before the grid
  // takes the focus. A grid without a parent is activated itself.
  static void focus(TDBGridEh* Grid) {
    test::Activate(Grid->Parent() ? static_cast<TWinControl*>(GetParentForm(Grid)) : Grid);
    Grid->SetFocus();
  }

  // Opens the editor with F2, runs Body in it and leaves it with "Exit"
  // unless Body closed it; the level is back where it was either way.
  void edit(const std::function<void(TfmEditCat*)>& Body) {
    // The step has to be queued before F2 is sent: the window is modal, so Body runs inside the
    // test::Key call below, and the checks after that call see the window already closed.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      auto* Window = dynamic_cast<TfmEditCat*>(Request.Form);
      // A failed ASSERT leaves only this lambda, not the test.
      ASSERT_NE(Window, nullptr);
      EXPECT_EQ(level(), ProgramLevel + 1) << "the window's own level";
      Body(Window);
      // A modal result other than mrNone means Body has already closed the window by Esc, Close or
      // its own Exit, and a second press would be a second way out.
      if (Window->ModalResult() == mrNone) press(Window->tbtnExit);
    });
    test::Activate(fmMain);
    fmMain->dbgrCatalog1->SetFocus();
    test::Key(gdi::VK_F2);
    // Without this check a window that never opened would pass unnoticed, since none of Body's
    // expectations would have run.
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), ProgramLevel) << "every way out ends the level";
  }
  String storedName(const char* Table, const char* NameColumn, const char* KeyColumn, const String& Key) {
    const QByteArray Sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                               .arg(QString::fromLatin1(NameColumn), QString::fromLatin1(Table),
                                    QString::fromLatin1(KeyColumn), Key)
                               .toUtf8();
    const std::vector<String> Rows = durable(Sql.constData());
    return Rows.empty() ? QStringLiteral("<none>") : Rows.front();
  }
  // Post ends the edit but leaves the change in the query's cache. Nothing reaches the database
  // until a menu command or the closing window applies it.
  static void setName(TFDQuery* Query, const char* Field, const String& Name) {
    Query->Edit();
    Query->FieldByName(QString::fromLatin1(Field))->SetAsString(Name);
    Query->Post();
  }

  // Transaction level with no editor open. The open window adds exactly one to it.
  int ProgramLevel = 0;
};

TEST_F(EditCatTest, GridsCarryTheirTitlesAndWidthsAndThePopupItsItemsInOrder) {
  launch();
  edit([](TfmEditCat* W) {
    EXPECT_EQ(W->Caption(), "Edit directories");
    struct Case {
      TDBGridEh* Grid;
      std::vector<String> Titles;
      std::vector<Integer> Widths;  // after the first
    } Cases[] = {
        {W->dbgrPart1, Lines({"Root", "№"}), {50}},
        {W->dbgrPart2, Lines({"Section1", "№", "Root № "}), {50, 50}},
        {W->dbgrDisease, Lines({"Section2", "№", "Section1 № "}), {50, 70}},
        {W->dbgrDisPropety, Lines({"Section3", "№", "Section2 № "}), {50, 70}},
        {W->dbgrSubPropety, Lines({"Section4", "№", "Section3 № "}), {50, 70}},
        {W->dbgrCatalog, Lines({"Reference", "Author", "Year", "Source", "№", "Section4 №"}),
         {50, 50, 70, 50, 70}},
    };
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Grid->Name().toStdString());
      // Has to be an ASSERT: the loop below indexes Titles and Widths by the grid's column count.
      ASSERT_EQ(C.Grid->Columns()->Count(), Integer(C.Titles.size()));
      Integer Others = 0;
      for (Integer I = 0; I < C.Grid->Columns()->Count(); ++I) {
        EXPECT_EQ(C.Grid->Columns()->Items(I)->Title()->Caption(), C.Titles[I]);
        if (I == 0) continue;
        EXPECT_EQ(C.Grid->Columns()->Items(I)->Width(), C.Widths[I - 1]);
        Others += C.Widths[I - 1];
      }
      // The first column takes the space left by the others. For dbgrCatalog these add up to 50 +
      // 50 + 70 + 50 + 70 = 290, so its first column is ClientWidth() - 321 wide.
      EXPECT_EQ(C.Grid->Columns()->Items(0)->Width(), C.Grid->ClientWidth() - Others - 31);
      EXPECT_TRUE(C.Grid->Options().Contains(dgIndicator));
      EXPECT_TRUE(C.Grid->Options().Contains(dgConfirmDelete));
      // Comparing two booleans checks both directions: the four middle grids must have the popup,
      // the first and the last must not.
      const bool Middle = C.Grid != W->dbgrPart1 && C.Grid != W->dbgrCatalog;
      EXPECT_EQ(C.Grid->PopupMenu() == W->PopupMenu1, Middle);
    }
    EXPECT_EQ(W->dbgrCatalog->Columns()->Items(2)->Alignment(), taRightJustify);
    std::vector<String> Captions;
    for (Integer I = 0; I < W->PopupMenu1->Items()->Count(); ++I)
      Captions.push_back(W->PopupMenu1->Items()->Items(I)->Caption());
    // Separators count as items with the caption "-", so comparing the whole list also catches a
    // missing, extra or moved one.
    EXPECT_EQ(Captions, Lines({"Add '.'", "Add '..'", "-", "Replace with '.'", "Replace with '..'",
                               "Replace with '.GUIDELINES, BOOKS'", "Replace with '.COMPARISON'",
                               "Replace with 'CLINICAL TYPES'", "Replace with 'DIAGNOSIS'",
                               "Replace with 'EPIDEMIOLOGY'", "Replace with 'RISK FACTORS'",
                               "Replace with 'TREATMENT'", "-", "UPPERCASE", "lowercase", "-", "Add section",
                               "Remove section"}));
    EXPECT_EQ(W->tbtnUndoRec->Hint(), "Undo changes ");
  });
}

TEST_F(EditCatTest, DownStaysOnTheLastRowOfEveryGridAndMovesOnElsewhere) {
  launch();
  edit([](TfmEditCat* W) {
    for (TDBGridEh* Grid : {W->dbgrPart1, W->dbgrPart2, W->dbgrDisease, W->dbgrDisPropety, W->dbgrSubPropety,
                            W->dbgrCatalog}) {
      SCOPED_TRACE(Grid->Name().toStdString());
      TDataSet* Query = Grid->DataSource()->DataSet();
      const Integer Count = Query->RecordCount();
      ASSERT_GE(Count, 1);
      focus(Grid);
      // Down on the last row is the key that could append an empty record, so the row count is
      // compared as well as the position.
      Query->Last();
      test::Key(gdi::VK_DOWN);
      EXPECT_EQ(Query->RecordCount(), Count) << "no row appended";
      EXPECT_EQ(Query->RecNo(), Count);
      EXPECT_EQ(Query->State(), dsBrowse);
      Query->First();
      // With a single row, Down has nowhere to go, and the move to row 2 cannot be tested.
      if (Count < 2) continue;
      test::Key(gdi::VK_DOWN);
      EXPECT_EQ(Query->RecNo(), 2);
      Query->First();
    }
  });
}

TEST_F(EditCatTest, NameCommandsStoreAtOnceOnTheFocusedLevelOnly) {
  launch();
  TFDQuery* Level3 = dmCatalog->fdqDisPropety;
  const String Key = value(Level3, "sbgr3_nmb");
  struct Case {
    const char* Name;
    // A pointer to member, because the table is built before any window is at hand. Each case
    // resolves it against the window it gets from edit().
    TMenuItem* TfmEditCat::*Item;
    String Before, After;
  } Cases[] = {
      {"Add '.'", &TfmEditCat::pmnAdd1, "Diagnosis", ".Diagnosis"},
      {"Add '..'", &TfmEditCat::pmnAdd2, "Diagnosis", "..Diagnosis"},
      {"UPPERCASE trims", &TfmEditCat::UPPERCASE1, "diagnosis  ", "DIAGNOSIS"},
      {"lowercase trims", &TfmEditCat::lowercase1, "  DiagNosis", "diagnosis"},
      {"a fixed text", &TfmEditCat::GUIDELINES1, "x", ".GUIDELINES, BOOKS"},
      {"a quote stays text", &TfmEditCat::pmnAdd1, "O'Brien \"x\"", ".O'Brien \"x\""},
      {"10,000 characters", &TfmEditCat::pmn1, QString(10000, u'w'), ".."},
      {"and back", &TfmEditCat::pmnAdd2, QString(10000, u'w'), ".." + QString(10000, u'w')},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    edit([&](TfmEditCat* W) {
      // Each case sets its own starting text in the same row, so no case depends on the result of
      // the one before.
      setName(Level3, "sbgr3_name", C.Before);
      focus(W->dbgrDisPropety);
      (W->*C.Item)->Click();
      EXPECT_EQ(value(Level3, "sbgr3_name"), C.After);
      // The click applies the cached edit from setName together with its own change. It is still
      // inside the window's transaction, so the second connection is asked only after edit()
      // returns.
      EXPECT_FALSE(Level3->UpdatesPending()) << "stored at once";
      // With the references focused the same command changes nothing.
      const String Source = value(list(), "source");
      focus(W->dbgrCatalog);
      (W->*C.Item)->Click();
      EXPECT_EQ(value(Level3, "sbgr3_name"), C.After);
      EXPECT_EQ(value(list(), "source"), Source);
      EXPECT_EQ(list()->State(), dsBrowse);
    });
    EXPECT_EQ(storedName("sbgr3_nm", "sbgr3_name", "sbgr3_nmb", Key), C.After);
  }
}

// Esc with no cell editor shown and no row modified in the focused grid
// closes the window, and the close stores every edit, the other grids' too.
TEST_F(EditCatTest, EscClosesAndStoresTheRenameAndTheOtherEdits) {
  launch();
  const String Key2 = value(dmCatalog->fdqPart2, "sbgr1_nmb");
  const String Key3 = value(dmCatalog->fdqDisPropety, "sbgr3_nmb");
  edit([](TfmEditCat* W) {
    // Left in the cache of a grid that is not focused when Esc arrives, to show that closing
    // stores more than the focused level.
    setName(dmCatalog->fdqPart2, "sbgr1_name", QStringLiteral("pending"));
    focus(W->dbgrDisPropety);
    W->DIAGNOSIS1->Click();
    test::Key(gdi::VK_ESCAPE);
    // The result is already set here, so edit() does not press Exit and the stored names below are
    // due to Esc alone.
    EXPECT_NE(W->ModalResult(), mrNone);
  });
  EXPECT_EQ(storedName("sbgr3_nm", "sbgr3_name", "sbgr3_nmb", Key3), "DIAGNOSIS");
  EXPECT_EQ(storedName("sbgr1_nm", "sbgr1_name", "sbgr1_nmb", Key2), "pending");
  EXPECT_FALSE(dmCatalog->fdqPart2->UpdatesPending());
  // The close of the window system's button is the same way out.
  edit([](TfmEditCat* W) { W->Close(); });
}

// A shown cell editor takes the first Escape and hides; only the next one
// closes the window.
TEST_F(EditCatTest, EscHidesAShownCellEditorFirst) {
  launch();
  edit([](TfmEditCat* W) {
    focus(W->dbgrDisPropety);
    // Within a grid F2 opens the cell editor, while on the main window it opens this whole window.
    test::Key(gdi::VK_F2);
    ASSERT_TRUE(W->dbgrDisPropety->EditorMode());
    test::Key(gdi::VK_ESCAPE);
    EXPECT_FALSE(W->dbgrDisPropety->EditorMode());
    EXPECT_EQ(W->ModalResult(), mrNone) << "the first Escape closed the window";
    test::Key(gdi::VK_ESCAPE);
    EXPECT_NE(W->ModalResult(), mrNone);
  });
}

// The row is stored in the window's level: another connection sees it only
// once the window has ended the level.
TEST_F(EditCatTest, AddOnLevel5StoresADotDotRowAndMarksThePosition) {
  launch();
  edit([this](TfmEditCat* W) {
    focus(W->dbgrSubPropety);
    press(W->tbtnAdd);
    EXPECT_EQ(value(dmCatalog->fdqSubPropety, "sbgr4_name"), "..");
    EXPECT_TRUE(fmMain->SetMark);
    // The new row's key is kept in the main form, which outlives the window, so the check after
    // edit() can still look the row up.
    EXPECT_EQ(fmMain->cur_sbgr4_nmb, key(dmCatalog->fdqSubPropety, "sbgr4_nmb"));
    EXPECT_EQ(storedName("sbgr4_nm", "sbgr4_name", "sbgr4_nmb", QString::number(fmMain->cur_sbgr4_nmb)), "<none>")
        << "durable with the window open";
  });
  EXPECT_EQ(storedName("sbgr4_nm", "sbgr4_name", "sbgr4_nmb", QString::number(fmMain->cur_sbgr4_nmb)), "..");
}

TEST_F(EditCatTest, DeleteNeedsAKeyAndADeclinedDeletionKeepsTheRow) {
  launch();
  // The empty subgroup: its reference grid has no row and no key.
  dmCatalog->PositionLevels({9, 129, 369, 547, 646});
  edit([this](TfmEditCat* W) {
    // Precondition for the next check: with no reference row, the delete button must return
    // without asking anything.
    ASSERT_TRUE(list()->IsEmpty());
    focus(W->dbgrCatalog);
    press(W->tbtnDelete);
    EXPECT_TRUE(Asked.empty());
    // Ctrl+Delete on a level: the grid's question, then the data module's.
    TFDQuery* Level5 = dmCatalog->fdqSubPropety;
    const Integer Count = Level5->RecordCount();
    focus(W->dbgrSubPropety);
    // A second script, nested in the one that is running the editor. It answers only the grid's
    // own question.
    test::ModalScript Confirm;
    String GridQuestion;
    Confirm.Then([&](TModalRequest& Request) {
      GridQuestion = Request.Text;
      // The grid's question is accepted so that the second one is reached. The unchanged row count
      // then shows that the second was declined.
      Request.Result = mrOk;
    });
    test::Key(gdi::VK_DELETE, {ssCtrl});
    EXPECT_EQ(GridQuestion, "Delete record?");
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "Are you sure you want to delete?");
    EXPECT_EQ(Level5->RecordCount(), Count);
  });
}

TEST_F(EditCatTest, TypedNameIsPostedByLeavingTheRowAndStoredByExit) {
  launch();
  TFDQuery* Level3 = dmCatalog->fdqDisPropety;
  // The key is taken from the first row, which leaves a row below for Down to move to.
  Level3->First();
  const String Key = value(Level3, "sbgr3_nmb");
  edit([&](TfmEditCat* W) {
    focus(W->dbgrDisPropety);
    W->dbgrDisPropety->SetSelectedIndex(0);
    test::Key(gdi::VK_F2);  // the cell editor, its text selected
    test::Type(QStringLiteral("Typed name"));
    EXPECT_EQ(Level3->State(), dsEdit);
    test::Key(gdi::VK_DOWN);
    EXPECT_EQ(Level3->State(), dsBrowse) << "posted by leaving the row";
    EXPECT_TRUE(Level3->UpdatesPending()) << "cached until Exit";
    press(W->tbtnExit);
  });
  EXPECT_EQ(storedName("sbgr3_nm", "sbgr3_name", "sbgr3_nmb", Key), "Typed name");
}

TEST_F(EditCatTest, CtrlFFindsASectionByItsName) {
  launch();
  TFDQuery* Level3 = dmCatalog->fdqDisPropety;
  Level3->Last();
  const String Name = value(Level3, "sbgr3_name");
  Level3->First();
  // The search must start on a row with another name, or the final check would hold without any
  // search.
  ASSERT_NE(value(Level3, "sbgr3_name"), Name);
  edit([&](TfmEditCat* W) {
    focus(W->dbgrDisPropety);
    W->dbgrDisPropety->SetSelectedIndex(0);
    test::ModalScript Find;
    Find.Then([&](TModalRequest& R) {
      auto* Dialog = dynamic_cast<TDBGridEhFindDlg*>(R.Form);
      ASSERT_NE(Dialog, nullptr);
      Dialog->cbText->SetText(Name);
      test::Key(gdi::VK_RETURN);
      // Closes the dialog after Return has run the search, and the found row must stay current.
      R.Form->SetModalResult(mrCancel);
    });
    test::Key('F', {ssCtrl});
    EXPECT_EQ(Find.Remaining(), 0);
    EXPECT_EQ(value(Level3, "sbgr3_name"), Name) << "the found section is current";
  });
}

// Written without edit(), because the failed exit shows the window twice and each showing needs
// its own script step.
TEST_F(EditCatTest, ALockedFileOnExitKeepsTheWindowAndASecondExitStores) {
  launch();
  const String Key = value(dmCatalog->fdqPart2, "sbgr1_nmb");
  TRawConnection Other(path("bibliona.sqlite"));
  test::ModalScript Script;
  Script.Then([&](TModalRequest& Request) {
    auto* W = dynamic_cast<TfmEditCat*>(Request.Form);
    ASSERT_NE(W, nullptr);
    setName(dmCatalog->fdqPart2, "sbgr1_name", QStringLiteral("locked out"));
    // BEGIN IMMEDIATE takes SQLite's single write lock. It succeeds because the rename above is
    // only cached and the window's transaction has written nothing yet. The exit then has a change
    // to store and cannot get the lock.
    ASSERT_EQ(Other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    press(W->tbtnExit);
  });
  // The close failed: the window is shown again, its level started again.
  Script.Then([&](TModalRequest& Request) {
    auto* W = static_cast<TfmEditCat*>(Request.Form);
    EXPECT_EQ(W->ModalResult(), mrNone) << "the window stays";
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].contains(path("bibliona.sqlite"))) << Shown[0].toStdString();
    EXPECT_EQ(level(), ProgramLevel + 1);
    // The lock has to be released before the second Exit, which then stores the rename still
    // waiting from the first attempt.
    Other.Exec("ROLLBACK");
    press(W->tbtnExit);
  });
  test::Activate(fmMain);
  fmMain->dbgrCatalog1->SetFocus();
  test::Key(gdi::VK_F2);
  EXPECT_EQ(Script.Remaining(), 0);
  EXPECT_EQ(level(), ProgramLevel);
  EXPECT_EQ(storedName("sbgr1_nm", "sbgr1_name", "sbgr1_nmb", Key), "locked out");
}

}  // namespace
