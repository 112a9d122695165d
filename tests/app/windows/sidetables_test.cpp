// The four side-table windows on a copy of the sample catalog: opened from
// the main menu and the reference editor as the program opens them, driven
// by real clicks while modal, their effects read back through a second
// connection once the window is gone.
#include "app/internetadress.h"
#include "app/journal.h"
#include "app/refeditor.h"
#include "app/reference.h"
#include "app/refuse.h"
#include "app/sidetables.h"
#include "gridlib/axisgrid/axisgridedit.h"
#include "gridlib/dbgrid/dbgridfinddlg.h"
#include "gridlib/dbgrid/dbgridfooters.h"
#include "gridlib/editors/dbcombobox.h"
#include "gridlib/services/servicesunit.h"
#include "platform/os/osunit.h"
#include "platform/os/process.h"
#include "platform/os/shell.h"
#include "platform/db/datasource.h"
#include "platform/ui/controls/buttons.h"
#include "platform/ui/dbctrls/dbnavigator.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/app/windows/mainwindowfixture.h"
#include "tests/platform/os/recordingshell.h"

#include <algorithm>
#include <functional>

using namespace mwtest;

namespace {

// Drives the side-table windows through their modal runs. SetUp starts the program and notes the
// transaction level it rests at; a test then calls open(), which queues a script, clicks the menu
// item and runs the test's body while the window is up. Inside the body the queries are read on
// the program's own connection, while durable() reads through a second one and so shows what has
// really been stored. A window adds one level on top of ProgramLevel, and open() fails the test
// when that level is not given back.
class SideTablesTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InitializeUnits({OsUnit, GridLibServicesUnitEh});
    QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
    // The edited settings must be written before start(), so that the start-up finds them.
    // QByteArray::replace changes nothing when the text is absent, so renaming this key in the
    // sample file would silently drop the override.
    Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
    writeFile("bibliona.ini", Ini);
    start();
    // Taken after start(), so that a level the start-up itself opened belongs to the baseline and
    // is not blamed on a window.
    ProgramLevel = level();
  }
  // Just one test creates the editor, hence the null check. The global has to be cleared as well:
  // the next test's TearDown would otherwise find the stale pointer and free the form a second
  // time.
  void TearDown() override {
    if (fmShow) fmShow->Free();
    fmShow = nullptr;
    MainWindowFixture::TearDown();
  }

  static int level() { return dmCatalog->myFDConnection1->TransactionLevel(); }
  // Clicks the middle of the button's rectangle, so the navigator does its own hit test: a button
  // from 20 to 44 is clicked at 32. A button that is hidden or moved is thus noticed, as it would
  // not be by calling the action directly.
  static void pressNavigator(TSideTableForm* W, TNavigateBtn Button) {
    const TRect R = W->DBNavigator1->ButtonRect(Button);
    test::Click(W->DBNavigator1, Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  }
  // Column is an index into the grid's Columns, from 0. The windows put the label under column 0
  // and the record count under column 1.
  static String footer(TSideTableForm* W, Integer Column) {
    TColumnEh* C = W->DBGridEh1->Columns()->Items(Column);
    return W->DBGridEh1->GetFooterValue(C->Footer(), C);
  }
  // Counts what the window's query currently offers, so a filter set by a button lowers it: 18
  // addresses become 4 when the societies alone are shown.
  static int rows(TSideTableForm* W) { return W->DBGridEh1->DataSource()->DataSet()->RecordCount(); }

  // Opens the window of T with Item, runs Body in it and leaves it with
  // "Exit" unless Body closed it; the level is back where it was either way.
  template <class T>
  void open(TMenuItem* Item, const std::function<void(T*)>& Body) {
    // The script has to be queued before the click, because Click() does not return until the
    // modal window has closed. Body therefore runs inside the Click() call below.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      auto* Window = dynamic_cast<T*>(Request.Form);
      // An ASSERT in a lambda returns from the lambda alone, so the checks after the click still
      // run when the window is of another class.
      ASSERT_NE(Window, nullptr);
      EXPECT_EQ(Window->Owner(), fmMain);
      EXPECT_EQ(level(), ProgramLevel + 1) << "the window's own level";
      Body(Window);
      // mrNone means the window is still running. A body that has closed it leaves another result,
      // and Exit is then not pressed a second time.
      if (Window->ModalResult() == mrNone) press(Window->tbtnExit);
    });
    ASSERT_TRUE(Item->Enabled());
    Item->Click();
    // Proves that the window appeared at all. If the menu item opened nothing, Body and its
    // expectations would be skipped without a failure.
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), ProgramLevel) << "every way out ends the level";
  }

  int ProgramLevel = 0;
  // Declared before ShellScope, which takes a reference to it: members are built in this order and
  // destroyed in reverse, so the recorder outlives the scope.
  TRecordingShell Shell;
  TShellScope ShellScope{Shell};
};

TEST_F(SideTablesTest, EachWindowShowsItsColumnsAndFooters) {
  struct Case {
    // A pointer to member, resolved against fmMain when the case runs, so one table serves four
    // menu items.
    TMenuItem* TfmMain::*Item;
    const char* Caption;
    std::vector<String> Titles;
    const char* FooterText;
    // 0 does not stand for an empty table here: it leaves the exact count unchecked, and the loop
    // then asks just for more than 0 rows.
    int Rows;
  } Cases[] = {
      {&TfmMain::miJournals, "Journal abbreviations", Lines({"Journal title", "Abbreviation"}), "Journals number:",
       33},
      {&TfmMain::miGarbage, "Replacing garbage", Lines({"Removal", "Substitution", "Type"}), "Number of entries:", 0},
      {&TfmMain::miDesignRules, "Rules for the design of bibliographic references", Lines({"Reference", "Comment"}),
       "Number of reference examples:", 0},
      {&TfmMain::miInternetAddress, "Internet address", Lines({"Name", "Abbreviation", "Address", "Type"}),
       "Total number of records:", 18},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    open<TSideTableForm>(fmMain->*C.Item, [&](TSideTableForm* W) {
      EXPECT_EQ(W->Caption(), String::fromUtf8(C.Caption));
      std::vector<String> Titles;
      for (Integer I = 0; I < W->DBGridEh1->Columns()->Count(); ++I)
        Titles.push_back(W->DBGridEh1->Columns()->Items(I)->Title()->Caption());
      EXPECT_EQ(Titles, C.Titles);
      EXPECT_EQ(footer(W, 0), String::fromUtf8(C.FooterText));
      EXPECT_EQ(footer(W, 1), String::number(rows(W)));
      if (C.Rows) {
        EXPECT_EQ(rows(W), C.Rows);
      }
      EXPECT_GT(rows(W), 0);
    });
  }
}

TEST_F(SideTablesTest, RuleFiltersShowExactlyTheChosenRulesAndKeepAnEdit) {
  // Joins the three code fields of each row, so "u", "i" and "a" give "uia", and checks the footer
  // against the number of rows walked. The walk leaves the query at its end; a caller that wants a
  // row must call First() again.
  const auto rules = [](Tfmreference* W) {
    std::vector<String> Codes;
    TFDQuery* Q = dmCatalog->fdqReference;
    for (Q->First(); !Q->Eof(); Q->Next())
      Codes.push_back(value(Q, "electr") + value(Q, "system1") + value(Q, "type1"));
    EXPECT_EQ(footer(W, 1), String::number(Codes.size()));
    return Codes;
  };
  open<Tfmreference>(fmMain->miDesignRules, [&](Tfmreference* W) {
    // As the window opens, its filters admit codes starting with "ng", with any third letter.
    for (const String& Code : rules(W)) EXPECT_TRUE(Code.startsWith(QStringLiteral("ng"))) << Code.toStdString();
    W->rgrpPaper->SetItemIndex(1);
    W->rgrpGost->SetItemIndex(2);
    W->rgrpDoc->SetItemIndex(2);
    const std::vector<String> Electronic = rules(W);
    ASSERT_FALSE(Electronic.empty());
    for (const String& Code : Electronic) EXPECT_EQ(Code, QStringLiteral("uia"));
    TFDQuery* Q = dmCatalog->fdqReference;
    Q->First();
    // The edit is deliberately left unposted. Changing the radio groups next reopens the query,
    // which would discard the pending text unless the window posts it first; the durable() check
    // after the window has closed tells the two apart.
    Q->Edit();
    Q->FieldByName(QStringLiteral("comment"))->SetAsString(QStringLiteral("edited before the reopen"));
    // The last item of each group lifts its restriction, so the result must grow to every rule
    // whose electr is 'n' or 'u'.
    for (TRadioGroup* Group : {W->rgrpPaper, W->rgrpGost, W->rgrpDoc})
      Group->SetItemIndex(Group->Items()->Count() - 1);
    EXPECT_EQ(int(rules(W).size()), int(durable("SELECT count(*) FROM reference WHERE electr IN ('n','u')")
                                            .front()
                                            .toInt()));
  });
  EXPECT_EQ(durable("SELECT electr || system1 || type1 FROM reference WHERE comment = 'edited before the reopen'"),
            Lines({"uia"}));
}

TEST_F(SideTablesTest, AddressFiltersEndWithTheWindowAndEveryCloseStores) {
  open<TfmInternetAdress>(fmMain->miInternetAddress, [](TfmInternetAdress* W) {
    press(W->btnSociety);
    TFDQuery* Q = dmCatalog->fdqSociety;
    EXPECT_EQ(rows(W), 4);
    for (Q->First(); !Q->Eof(); Q->Next()) EXPECT_EQ(value(Q, "TYPE_INF"), QStringLiteral("s"));
    Q->First();
    Q->Edit();
    Q->FieldByName(QStringLiteral("SHORT_NAME"))->SetAsString(QStringLiteral("closed"));
    Q->Post();
    // Leaves by the window's own Close, so the posted row must be stored on this path too, not
    // just by the Exit button.
    W->Close();  // not "Exit"
  });
  EXPECT_EQ(durable("SELECT TYPE_INF FROM society WHERE SHORT_NAME = 'closed'"), Lines({"s"}));
  open<TfmInternetAdress>(fmMain->miInternetAddress, [](TfmInternetAdress* W) {
    // The query belongs to the data module and outlives the window, so a filter left by the first
    // opening would hide rows in the second.
    EXPECT_FALSE(dmCatalog->fdqSociety->Filtered());
    EXPECT_EQ(rows(W), 18);
    press(W->btnJournal);
    EXPECT_EQ(rows(W), 6);
    press(W->tbtnAllAdress);
    EXPECT_EQ(rows(W), 18);
  });
}

TEST_F(SideTablesTest, InternetHandsTheWholeAddressToTheShellMaximised) {
  // 20 characters plus 280 make 300, enough to show a cut at 255.
  const String Long = QStringLiteral("https://example.org/") + String(280, u'a');
  open<TfmInternetAdress>(fmMain->miInternetAddress, [&](TfmInternetAdress* W) {
    TFDQuery* Q = dmCatalog->fdqSociety;
    Q->First();
    // This first call hands over the address as stored; the second follows the edit, so Calls[1]
    // shows that the current field value is read at each click.
    press(W->btnInternet);
    Q->Edit();
    Q->FieldByName(QStringLiteral("ADRESS"))->SetAsString(Long);
    Q->Post();
    press(W->btnInternet);
  });
  // Has to be an ASSERT, since Calls[1] would be read out of range with fewer than two calls.
  ASSERT_EQ(Shell.Calls.size(), 2u);
  EXPECT_EQ(Shell.Calls[1], (TRecordingShell::TCall{QStringLiteral("open"), Long, SW_SHOWMAXIMIZED}));
}

// The new pair is stored in the window's level: another connection sees it
// only once Exit has ended the level.
TEST_F(SideTablesTest, ANewCleaningPairIsATitlePair) {
  const std::vector<String> Pairs = durable("SELECT count(*) FROM refuse");
  open<TfmRefuse>(fmMain->miGarbage, [&](TfmRefuse* W) {
    pressNavigator(W, nbInsert);
    TFDQuery* Q = dmCatalog->fdqRefuse;
    // Nothing has been typed yet, so the 1 is the value a new row is given on insertion, and the
    // grid translates it to "title".
    EXPECT_EQ(key(Q, "type"), 1);
    EXPECT_EQ(W->DBGridEh1->Columns()->Items(2)->DisplayText(), QStringLiteral("title"));
    EXPECT_EQ(durable("SELECT count(*) FROM refuse"), Pairs) << "durable with the window open";
  });
  EXPECT_EQ(durable("SELECT count(*) FROM refuse").front().toInt(), Pairs.front().toInt() + 1);
}

TEST_F(SideTablesTest, NavigatorDeleteAsksOnlyTheQuestionsItShould) {
  const int Journals = durable("SELECT count(*) FROM journal").front().toInt();
  {
    open<TfmJournal>(fmMain->miJournals, [](TfmJournal* W) { pressNavigator(W, nbDelete); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, DeleteQuestion);
    EXPECT_EQ(durable("SELECT count(*) FROM journal").front().toInt(), Journals) << "answered No";
  }
  // The list is cumulative; without clearing it, the count of one below would include the question
  // from the journals window.
  Asked.clear();
  test::ModalScript Confirm;
  Confirm.Then([](TModalRequest& Request) {
    auto* W = dynamic_cast<TfmInternetAdress*>(Request.Form);
    ASSERT_NE(W, nullptr);
    test::ModalScript Inner;
    Inner.Then([](TModalRequest& Dialog) {
      EXPECT_EQ(Dialog.Text, QStringLiteral("Delete record?"));
      Dialog.Result = mrYes;
    });
    pressNavigator(W, nbDelete);
    press(W->tbtnExit);
  });
  fmMain->miInternetAddress->Click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].Text, DeleteQuestion);
  EXPECT_EQ(level(), ProgramLevel);
}

TEST_F(SideTablesTest, TheJournalsShowInTheirMarkersOrderAndATitleClickTurnsIt) {
  open<TfmJournal>(fmMain->miJournals, [](TfmJournal* W) {
    TDBGridEh* Grid = W->DBGridEh1;
    TColumnEh* Title = Grid->Columns()->Items(0);
    // Walks the query in its present order, so the result shows how the data is sorted and not
    // merely which marker is drawn.
    const auto names = [] {
      std::vector<String> Names;
      TFDQuery* Q = dmCatalog->fdqJournal;
      for (Q->First(); !Q->Eof(); Q->Next()) Names.push_back(value(Q, "full_name"));
      return Names;
    };
    EXPECT_EQ(Title->Title()->SortMarker(), smDownEh);
    const std::vector<String> Down = names();
    ASSERT_EQ(Down.size(), 33u);
    EXPECT_EQ(Down.front(), QStringLiteral("Терапевтический архив")) << "the marker down sorts descending";
    // Cell coordinates count differently from Columns: cell column 1 is Columns()->Items(0), and
    // row 0 is the title row.
    const TRect Cell = Grid->CalcCellRect(1, 0);
    test::Click(Grid, Point((Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2));
    EXPECT_EQ(Title->Title()->SortMarker(), smUpEh);
    const std::vector<String> Up = names();
    // Comparing with the whole list reversed also catches a row lost or repeated by the reopening,
    // which a look at the first name would not.
    EXPECT_EQ(Up, std::vector<String>(Down.rbegin(), Down.rend()));
  });
}

TEST_F(SideTablesTest, TheEditorOpensItsThreeWindowsAndShowsANewJournalOnlyAfterTheNextStart) {
  // The editor is made before the journal is added, so its drop-down list dates from before the
  // new row. Made later, it could not show that a running editor keeps its old list.
  Application->CreateForm(fmShow);
  open<TfmJournal>(fmMain->miJournals, [](TfmJournal* W) {
    pressNavigator(W, nbInsert);
    TFDQuery* Q = dmCatalog->fdqJournal;
    Q->FieldByName(QStringLiteral("full_name"))->SetAsString(QStringLiteral("Added Journal"));
    Q->FieldByName(QStringLiteral("short_name"))->SetAsString(QStringLiteral("AddJ"));
  });
  EXPECT_EQ(durable("SELECT full_name FROM journal WHERE short_name = 'AddJ'"), Lines({"Added Journal"}));
  EXPECT_EQ(fmShow->dbcboxJournals->Items()->IndexOf(QStringLiteral("AddJ")), -1);

  test::ModalScript Editor;
  Editor.Then([this](TModalRequest& Request) {
    ASSERT_EQ(Request.Form, fmShow);
    // The side windows are opened from within the editor, so their extra level is measured from
    // here and not from ProgramLevel.
    const int EditorLevel = level();
    for (TToolButton* Button : {fmShow->tbtnCharDelEdit, fmShow->tbtnShortName, fmShow->tbtnRef}) {
      test::ModalScript Side;
      Side.Then([&](TModalRequest& Inner) {
        auto* W = dynamic_cast<TSideTableForm*>(Inner.Form);
        ASSERT_NE(W, nullptr);
        EXPECT_EQ(W->Owner(), fmShow);
        EXPECT_EQ(level(), EditorLevel + 1);
        press(W->tbtnExit);
      });
      press(Button);
      EXPECT_EQ(level(), EditorLevel);
    }
    press(fmShow->tbtnExit);
  });
  test::Activate(fmMain);
  // The key goes to the focused control, and F4 opens the editor from the catalog grid. The Editor
  // script must already be queued by then.
  fmMain->dbgrCatalog1->SetFocus();
  test::Key(gdi::VK_F4);
  EXPECT_EQ(Editor.Remaining(), 0);
  EXPECT_EQ(level(), ProgramLevel);
}

TEST_F(SideTablesTest, AnEmptyTableGainsNoBlankRow) {
  dmCatalog->myFDConnection1->ExecSQL(QStringLiteral("DELETE FROM journal"));
  open<TfmJournal>(fmMain->miJournals, [](TfmJournal* W) {
    EXPECT_EQ(rows(W), 0);
    EXPECT_EQ(footer(W, 1), QStringLiteral("0"));
  });
  fmMain->Close();
  // Counted after the main window has closed too, so a blank row added by either closing would
  // show.
  EXPECT_EQ(durable("SELECT count(*) FROM journal"), Lines({"0"}));
}

// ---------------------------------------------------------------------------
// editing in the cells, on the grid library's cell editor and find dialog

class SideTablesCellTest : public SideTablesTest {
protected:
  // Focus on the grid's column Column of the query's first row.
  static void focusFirstRow(TSideTableForm* W, Integer Column) {
    // The order matters: keys reach the focused control of the active window, and the column is
    // chosen last, once the query stands on its first row.
    test::Activate(W);
    W->DBGridEh1->SetFocus();
    W->DBGridEh1->DataSource()->DataSet()->First();
    W->DBGridEh1->SetSelectedIndex(Column);
  }
};

TEST_F(SideTablesCellTest, ANameTypedIntoAJournalCellIsPostedOnLeavingTheRowAndStoredByExit) {
  String FullName;
  open<TfmJournal>(fmMain->miJournals, [&](TfmJournal* W) {
    focusFirstRow(W, 1);
    TFDQuery* Q = dmCatalog->fdqJournal;
    // Kept as the key to find the row again, since the window and its query position are gone when
    // the stored value is read.
    FullName = value(Q, "full_name");
    test::Key(gdi::VK_F2);
    // Selects the old abbreviation so that typing replaces it; otherwise the new text might be
    // added to it.
    test::Key('A', {ssCtrl});
    test::Type(QStringLiteral("Typed J"));
    test::Key(gdi::VK_DOWN);
    EXPECT_EQ(Q->State(), dsBrowse) << "posted on leaving the row";
    Q->First();
    EXPECT_EQ(value(Q, "short_name"), QStringLiteral("Typed J"));
  });
  EXPECT_EQ(durable(QStringLiteral("SELECT short_name FROM journal WHERE full_name = '%1'").arg(FullName).toUtf8()),
            Lines({"Typed J"}));
}

TEST_F(SideTablesCellTest, AbstractPickedInTheTypeDropDownStoresTwo) {
  String Removal;
  open<TfmRefuse>(fmMain->miGarbage, [&](TfmRefuse* W) {
    focusFirstRow(W, 2);
    TFDQuery* Q = dmCatalog->fdqRefuse;
    Removal = value(Q, "refuse");
    test::Key(gdi::VK_F2);
    auto* E = dynamic_cast<TDBAxisGridInplaceEdit*>(W->DBGridEh1->InplaceEditor());
    ASSERT_NE(E, nullptr);
    // Alt+Down opens the list and, pressed again, closes it with the pick taken into the cell. The
    // plain Down further on leaves the row and so posts it.
    test::Key(gdi::VK_DOWN, {ssAlt});
    ASSERT_TRUE(E->ListVisible());
    // Index 1 is "abstract" and is stored as 2: the stored type is one more than the index, as
    // "title" is 1.
    E->PickList()->SetItemIndex(1);
    test::Key(gdi::VK_DOWN, {ssAlt});
    EXPECT_EQ(E->Text(), QStringLiteral("abstract"));
    test::Key(gdi::VK_DOWN);
    Q->First();
    EXPECT_EQ(key(Q, "type"), 2);
    EXPECT_EQ(W->DBGridEh1->Columns()->Items(2)->DisplayText(), QStringLiteral("abstract"));
  });
  EXPECT_EQ(durable(QStringLiteral("SELECT type FROM refuse WHERE refuse = '%1'").arg(Removal).toUtf8()),
            Lines({"2"}));
}

TEST_F(SideTablesCellTest, CtrlFFindsAJournalTitleAndMakesItsRowCurrent) {
  open<TfmJournal>(fmMain->miJournals, [](TfmJournal* W) {
    focusFirstRow(W, 0);
    test::ModalScript Find;
    Find.Then([](TModalRequest& Request) {
      auto* Dialog = dynamic_cast<TDBGridEhFindDlg*>(Request.Form);
      ASSERT_NE(Dialog, nullptr);
      Dialog->cbText->SetText(QStringLiteral("Kidney Int"));
      // Return starts the search while the dialog stays up, so the script then ends the dialog
      // itself. The row found has to remain current after that.
      test::KeyDown(gdi::VK_RETURN);
      Request.Form->SetModalResult(mrCancel);
    });
    test::KeyDown('F', {ssCtrl});
    EXPECT_EQ(Find.Remaining(), 0);
    EXPECT_EQ(value(dmCatalog->fdqJournal, "full_name"), QStringLiteral("Kidney Int"));
  });
}

}  // namespace
