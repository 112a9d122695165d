// The free SQL window on a copy of the sample catalog: opened from the main
// menu among the windows the start-up makes (the search window's controls
// share its query), driven by real clicks while modal, its effects read back
// through a second connection once the window is gone.
#include "app/seekallform.h"
#include "app/showfind.h"
#include "app/sqlform.h"
#include "platform/os/osunit.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/imagelist.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls/commdlg.h"
#include "platform/ui/controls/edits.h"
#include "platform/ui/controls/listbox.h"
#include "platform/ui/windowing/menus.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/app/windows/mainwindowfixture.h"

#include <functional>
#include <utility>

using namespace mwtest;

namespace {

// A reference of subgroup 627 "SGLT2 inhibitors", and that subgroup's count.
constexpr Integer Reference627 = 41974;
constexpr int Count627 = 32;

// Runs the SQL window on the start-up's set of windows, because it borrows the query that the
// search window uses. sql() opens it from the menu, hands it to a test's body and closes it; run()
// puts a statement in the memo and presses the button. Results are read from the shared query
// through seek() while the window is up, and count() or durable() tells what another connection
// sees. On the way out two things must be as before: the transaction level and the text of the
// shared statement.
class SqlFormTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InitializeUnits({OsUnit});
    QByteArray Ini = FileBytes(SourcePath(QStringLiteral("app/catalog/bibliona.ini")));
    Ini.replace("IsLastCatalog=1", "IsLastCatalog=0");
    // Renames the key, so the program finds no ReportCatalog setting while the rest of the file
    // stays as it is.
    Ini.replace("ReportCatalog=", "ReportCatalogUnused=");
    writeFile("bibliona.ini", Ini);
    start();
    // As the start-up makes them: the search window's memos are bound to
    // the shared query's fields whatever the statement returns.
    Application->CreateForm(fmSeekAll);
    Application->CreateForm(fmShowFind);
    // Both baselines are noted last, after the forms exist, so anything their creation does to the
    // level or the shared query is part of the starting state.
    ProgramLevel = level();
    Statement = seek()->SQL()->Text();
  }
  // The forms are freed before the base class tears down, and the globals are cleared so that no
  // later test meets a freed window.
  void TearDown() override {
    if (fmShowFind) fmShowFind->Free();
    fmShowFind = nullptr;
    if (fmSeekAll) fmSeekAll->Free();
    fmSeekAll = nullptr;
    MainWindowFixture::TearDown();
  }

  static int level() { return dmCatalog->myFDConnection1->TransactionLevel(); }
  static TFDQuery* seek() { return dmCatalog->fdqSeek; }
  // Replaces the whole memo, then presses the button a user would. The statement's outcome is left
  // in seek(), and messages are collected in Shown.
  static void run(TfmSQL* W, const char* Sql) {
    W->Memo1->SetText(String::fromUtf8(Sql));
    press(W->tbtnSQL);
  }
  // Reads through the second connection, so a change made in an open SQL window does not count
  // until it is stored. The statement must return a row, as front() is taken unchecked.
  int count(const char* Sql) { return durable(Sql).front().toInt(); }

  // Opens the window from the menu, runs Body in it and leaves it with
  // "Exit" unless Body closed it; the level and the search window's
  // statement are back either way.
  void sql(const std::function<void(TfmSQL*)>& Body) {
    // Queued ahead of the click, which returns once the window has closed; the three checks after
    // it therefore see the state the window left behind.
    test::ModalScript Script;
    Script.Then([&](TModalRequest& Request) {
      auto* Window = dynamic_cast<TfmSQL*>(Request.Form);
      ASSERT_NE(Window, nullptr);
      EXPECT_EQ(Window->Owner(), fmMain);
      EXPECT_EQ(level(), ProgramLevel + 1) << "the window's own level";
      Body(Window);
      if (Window->ModalResult() == mrNone) press(Window->tbtnExit);
    });
    ASSERT_TRUE(fmMain->miSqlQuery->Enabled());
    fmMain->miSqlQuery->Click();
    EXPECT_EQ(Script.Remaining(), 0);
    EXPECT_EQ(level(), ProgramLevel) << "every way out ends the level";
    EXPECT_EQ(seek()->SQL()->Text(), Statement) << "the search window's statement is back";
  }

  int ProgramLevel = 0;
  // What sql() expects the shared query to hold afterwards. A test that gives the query a
  // statement of its own must update this too.
  String Statement;
};

// The search's statement comes back with its parameters' values: the search
// window, shown after, opens it again without a word.
TEST_F(SqlFormTest, TheSearchWindowOpensItsStatementAgainAfterTheWindow) {
  // Without parameters the test would pass even if their values were lost, so it stops here.
  ASSERT_GT(seek()->Params()->Count(), 0) << "the last month's search is bound to its dates";
  sql([](TfmSQL* W) { run(W, "select number, author from bibliona where sbgr4_nmb = 627"); });
  fmSeekAll->Show();
  // The message after << is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
  EXPECT_TRUE(seek()->Active());
  // The window's last statement returned just number and author; a source field shows that the
  // search's own statement is what was reopened.
  EXPECT_NE(seek()->FindField(QStringLiteral("source")), nullptr);
  fmSeekAll->Close();
}

TEST_F(SqlFormTest, ShowingListsTheFieldsAndKeepsTheStoredStatement) {
  // An earlier search left rows the stored statement does not return.
  seek()->Close();
  seek()->SQL()->SetText(QStringLiteral("select * from bibliona where sbgr4_nmb = 627"));
  seek()->Open();
  // Read back from the query and not repeated as a literal, since the string list may return the
  // text with a line end added. sql() and the sql0 check compare with this form.
  Statement = seek()->SQL()->Text();
  // LIKE without wildcards matches the whole name, so this is the count that the memo's stored
  // statement must give.
  const int Smith = count("SELECT count(*) FROM bibliona WHERE author LIKE 'Smith' AND data_make > 2019");
  sql([&](TfmSQL* W) {
    EXPECT_EQ(seek()->RecordCount(), Smith) << "the grid shows the memo's statement, not the search's rows";
    for (seek()->First(); !seek()->Eof(); seek()->Next()) EXPECT_EQ(value(seek(), "author"), QStringLiteral("Smith"));
    EXPECT_EQ(W->dbgrSQL->ColumnCount(), 7);
    EXPECT_EQ(W->tbtnShowRec->Enabled(), Smith > 0);
    EXPECT_EQ(W->Caption(), QStringLiteral("SQL queries"));
    EXPECT_EQ(W->Memo1->Text(), QStringLiteral("select * from bibliona where author like 'Smith' and data_make>2019"));
    TStrings* Names = W->lboxFieldNames->Items();
    EXPECT_EQ(Names->Count(), seek()->Fields()->Count());
    // Starts at 1 to compare each name with the one before it; equal neighbours are allowed, and
    // letter case does not affect the order.
    for (Integer I = 1; I < Names->Count(); ++I) EXPECT_LE(Names->Strings(I - 1).compare(Names->Strings(I), Qt::CaseInsensitive), 0);
    EXPECT_EQ(W->sql0.Text, Statement);
  });
}

// The engine's own reason comes on a second line.
TEST_F(SqlFormTest, AStatementTheEngineRefusesFallsBackToAllReferences) {
  // Taken once, before the cases: the delete and update among them must leave the fallback showing
  // this same number of rows.
  const int All = count("SELECT count(*) FROM bibliona");
  const struct {
    const char* Statement;
    const char* Reason;
  } Cases[] = {
      {"", "Command text must not be empty"},
      {"selec * form bibliona", "near \"selec\": syntax error"},
      {"select * from no_such_table", "no such table: no_such_table"},
      {"select number, nonsense from bibliona", "no such column: nonsense"},
      {"delete from bibliona", "Only statements that return rows (select) run here."},
      {"update bibliona set author = 'x'", "Only statements that return rows (select) run here."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Statement);
    // Cleared for each case because the check below compares the complete list, which also catches
    // a second message for the same failure.
    Shown.clear();
    sql([&](TfmSQL* W) {
      run(W, C.Statement);
      EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("Invalid request\n") + String::fromUtf8(C.Reason)});
      EXPECT_EQ(W->Memo1->Text(), QStringLiteral("select * from bibliona"));
      EXPECT_EQ(seek()->RecordCount(), All);
      EXPECT_TRUE(W->tbtnShowRec->Enabled());
    });
  }
}

TEST_F(SqlFormTest, CopiesIntoTheBufferFillWhatTheResultHasAndNumberOn) {
  const int Before = count("SELECT count(*) FROM cat_arc");
  Shown.clear();
  sql([&](TfmSQL* W) {
    // Two columns are enough to copy a reference: the row gets a running number of its own, Before
    // + 1, and not 41974. The check below expects data_make to stay NULL, as the result lacks it,
    // and source to equal the original's, which the query reports as 1.
    run(W, "select source, author from bibliona where number = 41974");
    ASSERT_EQ(seek()->RecordCount(), 1);
    W->mnpToBuffer->Click();
    EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("Copied to the sample: 1 reference; it holds %1.")
                                             .arg(Before + 1)});
  });
  EXPECT_EQ(durable("SELECT number, sbgr4_nmb, author, data_input, data_make IS NULL, source = (SELECT source FROM "
                    "bibliona WHERE number = 41974) FROM cat_arc ORDER BY rowid DESC LIMIT 1")
                .front(),
            QStringLiteral("%1|874|%2|2026-12-12|1|1")
                .arg(Before + 1)
                .arg(durable("SELECT author FROM bibliona WHERE number = 41974").front()));

  Shown.clear();
  sql([&](TfmSQL* W) {
    run(W, "select * from bibliona where sbgr4_nmb = 627 order by number");
    // Moves away from the first row, so that a copy which walks the result and fails to come back
    // is noticed: 42271 is the last number of the subgroup.
    seek()->Last();
    W->mnpAllToBuffer->Click();
    EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("Copied to the sample: %1 references; it holds %2.")
                                             .arg(Count627)
                                             .arg(Before + 1 + Count627)});
    EXPECT_EQ(key(seek(), "number"), 42271) << "back on the row it was";
  });
  EXPECT_EQ(count("SELECT count(*) FROM cat_arc"), Before + 1 + Count627);
  // Distinct numbers over 1 must come to 1 + 32 = 33, the first copy and the 32 of the second run,
  // so no two copies may share a number.
  EXPECT_EQ(count("SELECT count(DISTINCT number) FROM cat_arc WHERE number > 1"), 1 + Count627);
}

TEST_F(SqlFormTest, OutputToFileWritesTheCitationsInUtf8) {
  const auto output = [this](TfmSQL* W, const char* Name) {
    // The dialog is answered by a script queued before the button's handler runs. Value carries
    // the chosen path back, and mrOk accepts it.
    test::ModalScript Save;
    Save.Then([&](TModalRequest& Request) {
      auto* Dialog = dynamic_cast<TSaveDialog*>(Request.Dialog);
      ASSERT_NE(Dialog, nullptr);
      EXPECT_EQ(Dialog->FileName, QStringLiteral("sql.txt"));
      EXPECT_EQ(Dialog->Title, QStringLiteral("Save as..."));
      Request.Value = path(Name);
      Request.Result = mrOk;
    });
    W->ToolButton1Click(W);
  };
  sql([&](TfmSQL* W) {
    // A result without rows must still create the file, and leave it empty.
    run(W, "select * from bibliona where number < 0");
    output(W, "empty.txt");
    run(W, "select * from bibliona where number in (41858, 41859) order by number");
    output(W, "two.txt");
    EXPECT_TRUE(seek()->Eof());
  });
  EXPECT_TRUE(QFile::exists(path("empty.txt")));
  EXPECT_TRUE(String::fromUtf8(contents("empty.txt")).remove(QChar(0xFEFF)).isEmpty());
  // A byte order mark is dropped before comparing, so the check holds with or without one.
  const String Two = String::fromUtf8(contents("two.txt")).remove(QChar(0xFEFF));
  const std::vector<String> Sources = durable("SELECT source FROM bibliona WHERE number IN (41858, 41859) ORDER BY number");
  // Each citation is followed by a line end and a blank line, the last one included. Both
  // statements order by number, which is what makes Sources[0] the first in the file.
  EXPECT_EQ(Two, Sources[0] + QStringLiteral("\r\n\r\n") + Sources[1] + QStringLiteral("\r\n\r\n"));
  EXPECT_TRUE(Two.contains(QStringLiteral("Белова")));
}

TEST_F(SqlFormTest, OutputToAnUnwritableFolderRaisesAndLeavesTheResult) {
  sql([&](TfmSQL* W) {
    run(W, "select * from bibliona where sbgr4_nmb = 627 order by number");
    // Stands on the second row, so a failed output that left the query on the first one would be
    // caught.
    seek()->Next();
    const Integer Current = key(seek(), "number");
    test::ModalScript Save;
    Save.Then([&](TModalRequest& Request) {
      Request.Value = path("no_such_folder/sql.txt");
      Request.Result = mrOk;
    });
    // The handler is called directly, which lets the exception reach the test.
    EXPECT_THROW(W->ToolButton1Click(W), Exception);
    EXPECT_EQ(key(seek(), "number"), Current);
  });
}

TEST_F(SqlFormTest, AWritingStatementIsKeptOnlyWhenTheCloseIsToldSo) {
  const int All = count("SELECT count(*) FROM bibliona");
  // No has to come first: it undoes the delete, so reference 41974 is there again for the round
  // answered Yes. Afterwards the table stays one row short, which the last count relies on.
  for (TMessageAnswer Answer : {TMessageAnswer::No, TMessageAnswer::Yes}) {
    Asked.clear();
    Answers = {Answer};
    // The returning clause makes the delete yield a row, so it passes as a statement with a
    // result, and the close then has to ask whether to keep its effect.
    sql([](TfmSQL* W) { run(W, "delete from bibliona where number = 41974 returning number"); });
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, StoreStatementQuestion);
    EXPECT_EQ(count("SELECT count(*) FROM bibliona"), Answer == TMessageAnswer::Yes ? All - 1 : All);
  }
  Asked.clear();
  Shown.clear();
  // Three statements in one window: a plain select, a delete that returns nothing, and a select
  // with a delete behind it. None may change the table or make the close ask.
  sql([](TfmSQL* W) {
    run(W, "select * from bibliona where number = 41978");
    run(W, "delete from bibliona");
    run(W, "select number from bibliona where number = 41978; delete from bibliona");
  });
  EXPECT_TRUE(Shown.front().startsWith(QStringLiteral("Invalid request\n"))) << "a statement without a result never runs";
  EXPECT_TRUE(Asked.empty()) << "a reading statement asks nothing";
  EXPECT_EQ(count("SELECT count(*) FROM bibliona"), All - 1);
}

TEST_F(SqlFormTest, GridEditsSurviveTheNextStatementAndAreStoredByTheClose) {
  sql([](TfmSQL* W) {
    run(W, "select * from bibliona where number = 41974");
    // The edit goes through the shared query, which the next run() refills with another statement;
    // the posted change must survive that and be stored without a question.
    seek()->Edit();
    seek()->FieldByName(QStringLiteral("journal"))->SetAsString(QStringLiteral("Edited"));
    seek()->Post();
    run(W, "select * from bibliona where number = 41978");
  });
  EXPECT_EQ(durable("SELECT journal FROM bibliona WHERE number = 41974"), Lines({"Edited"}));
}

TEST_F(SqlFormTest, GoToBookmarkMovesTheMainWindowOrSaysWhyNot) {
  // Checked after each failed attempt and after the successful one: if the master links were lost,
  // the main window's lists would no longer follow the level above them.
  const auto linksIntact = [] {
    EXPECT_EQ(dmCatalog->fdqCatalog->MasterFields().toLower(), QStringLiteral("sbgr4_nmb"));
    EXPECT_EQ(dmCatalog->fdqPart2->MasterFields().toLower(), QStringLiteral("gr_number"));
  };
  sql([&](TfmSQL* W) {
    run(W, "select source from bibliona");
    EXPECT_THROW(W->tbtnGoToPos1Click(W), Exception);
    linksIntact();
    // Supplies the column that the previous statement lacked, but with a number no reference has.
    // That calls for a message, where the lacking column raises an exception.
    run(W, "select 999999 as number");
    W->tbtnGoToPos1Click(W);
    EXPECT_EQ(Shown, Lines({"The bookmark is not marked"}));
    linksIntact();
    EXPECT_EQ(W->ModalResult(), mrNone) << "still open";
  });
  // Puts the main window on another branch first; otherwise a jump that did nothing could pass.
  // The path expected afterwards ends in 627, the subgroup of reference 41974.
  dmCatalog->PositionLevels({9, 129, 369, 547, 646});
  sql([](TfmSQL* W) {
    run(W, "select * from bibliona where number = 41974");
    press(W->tbtnGoToPos1);
  });
  linksIntact();
  EXPECT_EQ(levels(), QStringLiteral("1,108,357,523,627"));
  EXPECT_EQ(key(dmCatalog->fdqCatalog, "number"), Reference627);
}

TEST_F(SqlFormTest, TheViewerNeedsARecord) {
  sql([](TfmSQL* W) {
    // An empty result must disable the button and make F3 do nothing, which IsEdit staying false
    // confirms.
    run(W, "select * from bibliona where number < 0");
    EXPECT_FALSE(W->tbtnShowRec->Enabled());
    W->dbgrSQL->SetFocus();
    test::Key(gdi::VK_F3);  // no modal run: the script has no answer for one
    EXPECT_FALSE(W->IsEdit);
    run(W, "select * from bibliona where number = 41974");
    test::ModalScript Viewer;
    // The viewer is cancelled at once; opening it is enough for IsEdit to become true.
    Viewer.Then([](TModalRequest& Request) {
      EXPECT_EQ(Request.Form, fmShowFind);
      Request.Form->SetModalResult(mrCancel);
    });
    W->dbgrSQL->SetFocus();
    test::Key(gdi::VK_F3);
    EXPECT_TRUE(W->IsEdit);
  });
}

TEST_F(SqlFormTest, APictureRowShowsTypeImageSevenCentred) {
  sql([](TfmSQL* W) {
    // Descending order puts 41974, of type "sum", ahead of 41933, of type "pic", so the picture is
    // in the second row.
    run(W, "select * from bibliona where number in (41974, 41933) order by number desc");
    ASSERT_EQ(value(seek(), "file_type"), QStringLiteral("sum"));
    seek()->Next();
    ASSERT_EQ(value(seek(), "file_type"), QStringLiteral("pic"));
    seek()->First();  // the picture row is not the selected one
    // The rectangle the grid hands its handler for the picture's type cell.
    TRect Cell{};
    const TDrawColumnCellEvent Draw = W->dbgrSQL->OnDrawColumnCell;
    // Wraps the grid's own handler: it notes the rectangle and then draws as before. Reading
    // seek() here gives the row being painted, because the grid moves the query along while it
    // draws.
    W->dbgrSQL->OnDrawColumnCell = TDrawColumnCellEvent(
        [&](TObject* Sender, const TRect& Rect, Integer DataCol, TColumn* Column, TGridDrawState State) {
          if (Column->FieldName() == QLatin1String("file_type") && value(seek(), "file_type") == "pic") Cell = Rect;
          Draw(Sender, Rect, DataCol, Column, State);
        });
    W->dbgrSQL->Invalidate();
    W->dbgrSQL->Repaint();
    const QImage Shown = test::WindowImage(W->dbgrSQL).convertToFormat(QImage::Format_RGB32);
    // The wrapper holds references to locals of this block, so the original handler is put back
    // before they go out of scope.
    W->dbgrSQL->OnDrawColumnCell = Draw;
    // Cell stays all zero when the picture's row was not painted, and the comparison would then
    // examine the wrong pixels.
    ASSERT_GT(Cell.Right, Cell.Left);
    // The picture holds the border; the rectangle is in client pixels.
    const int Border = (Shown.width() - W->dbgrSQL->ClientWidth()) / 2;
    Cell = TRect{Cell.Left + Border, Cell.Top + Border, Cell.Right + Border, Cell.Bottom + Border};
    TImageList* Images = fmMain->ImageList1;
    // Centres the image in the cell: with edges at 100 and 140 and an image 16 wide, 100 + 20 - 8
    // = 112. The comparison is exact, so a shift of one pixel fails it.
    const int Left = Cell.Left + (Cell.Right - Cell.Left) / 2 - Images->Width() / 2;
    const int Top = Cell.Top + (Cell.Bottom - Cell.Top) / 2 - Images->Height() / 2;
    // What image 7 looks like on the cell's own background.
    const auto expected = [&](int Index) {
      TBitmap Expected;
      // Stretches the cell's corner pixel to the size of the image to get the background. This
      // needs a corner that is plain background, clear of grid lines and of the image.
      Expected.SetImage(Shown.copy(Cell.Left, Cell.Top, 1, 1).scaled(Images->Width(), Images->Height()));
      Images->Draw(Expected.Canvas(), 0, 0, Index);
      return Expected.Image().convertToFormat(QImage::Format_RGB32);
    };
    const QImage Drawn = Shown.copy(Left, Top, Images->Width(), Images->Height());
    EXPECT_EQ(Drawn, expected(7));
    // Image 0 must not match, which shows that the comparison can tell one image from another.
    EXPECT_NE(Drawn, expected(0));
  });
}

}  // namespace

namespace {

// Ink (dark pixels) in the grid's cell of shown column Col, first data row.
int cellInk(TDBGrid* Grid, Integer Col) {
  // Forces a fresh paint, so the image taken next shows the present result and not an earlier one.
  Grid->Invalidate();
  Grid->Repaint();
  const QImage Shown = test::WindowImage(Grid).convertToFormat(QImage::Format_RGB32);
  const int Border = (Shown.width() - Grid->ClientWidth()) / 2;
  const TRect Cell = Grid->CellRect(Col, 0);
  int Ink = 0;
  for (int Y = Cell.Top + Border; Y < Cell.Bottom + Border; ++Y)
    for (int X = Cell.Left + Border; X < Cell.Right + Border; ++X) Ink += qGray(Shown.pixel(X, Y)) < 96 ? 1 : 0;
  return Ink;
}

}  // namespace

// A statement that names its columns shows them, with its rows, although
// the search window's memos are bound to a field it does not return.
TEST_F(SqlFormTest, AStatementNamingItsColumnsShowsThem) {
  sql([this](TfmSQL* W) {
    run(W, "select number, author, journal from bibliona where sbgr4_nmb = 627 order by number");
    EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
    EXPECT_EQ(seek()->RecordCount(), Count627);
    // An ASSERT, because the loop below asks for columns 0 to 2 by index.
    ASSERT_EQ(W->dbgrSQL->ColumnCount(), 3);
    const char* const Names[] = {"number", "author", "journal"};
    for (int I = 0; I < 3; ++I) EXPECT_EQ(W->dbgrSQL->ShownColumn(I)->FieldName(), QString::fromLatin1(Names[I]));
    // The right column names could stand over blank cells; dark pixels in the first cell show that
    // the data is drawn as well.
    EXPECT_GT(cellInk(W->dbgrSQL, 0), 10) << "the first row's number is drawn";
    SaveForReview(test::Snapshot(W)->Image(), QStringLiteral("sqlform-named-columns.png"));
    run(W, "select * from bibliona where sbgr4_nmb = 627");
    EXPECT_EQ(W->dbgrSQL->ColumnCount(), 7) << "a whole row gets the designed columns again";
    EXPECT_EQ(W->dbgrSQL->ShownColumn(0)->FieldName(), QStringLiteral("author"));
  });
}

// Only a missing field of another window's control is passed over; any
// other error after the result opened is shown with its reason.
TEST_F(SqlFormTest, AnErrorAfterTheResultOpenedIsShown) {
  bool Fail = false;
  seek()->AfterOpen = TDataSetNotifyEvent([&Fail](TDataSet*) {
    // The flag is cleared as it is read, so the error strikes once. The fallback statement opens
    // the same query again and must succeed for the memo to show it.
    if (std::exchange(Fail, false)) throw EDatabaseError(QStringLiteral("disk I/O error"));
  });
  sql([&](TfmSQL* W) {
    // Armed here and not earlier, so that the window's own opening statement gets through without
    // the error.
    Fail = true;
    run(W, "select * from bibliona where sbgr4_nmb = 627");
    EXPECT_EQ(Shown, std::vector<String>{QStringLiteral("Invalid request\ndisk I/O error")});
    EXPECT_EQ(W->Memo1->Text(), QStringLiteral("select * from bibliona"));
  });
  // The handler refers to the local Fail, while the query lives on into TearDown, so it has to be
  // removed before the test returns.
  seek()->AfterOpen = TDataSetNotifyEvent();
}

// No at the close undoes what the window's statements did, and nothing the
// user changed before opening it: a move between subgroups, typing in the
// main window's memo.
TEST_F(SqlFormTest, NoAtTheCloseUndoesOnlyTheWindowsOwnChanges) {
  list()->First();
  const String Moved = value(list(), "number");
  list()->Edit();
  list()->FieldByName(QStringLiteral("sbgr4_nmb"))->SetAsInteger(614);
  list()->Post();
  // Positions anew, since moving the first reference to subgroup 614 may have taken it out of this
  // list.
  list()->First();
  const String Typed = value(list(), "number");
  list()->Edit();
  fmMain->DBMemo1->SetFocus();
  test::Type(QStringLiteral(" typed"));
  // The typed text is still unposted when the SQL window opens. It has to be posted outside the
  // window's level, or answering No would take it away together with the delete.
  const String Source = fmMain->DBMemo1->Text();
  const int All = count("SELECT count(*) FROM bibliona");
  Answers = {TMessageAnswer::No};
  sql([](TfmSQL* W) { run(W, "delete from bibliona where number = 41974 returning number"); });
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(count("SELECT count(*) FROM bibliona"), All) << "the window's delete is undone";
  EXPECT_EQ(durable(("SELECT sbgr4_nmb FROM bibliona WHERE number = " + Moved).toUtf8()), Lines({"614"}));
  EXPECT_EQ(durable(("SELECT source FROM bibliona WHERE number = " + Typed).toUtf8()), std::vector<String>{Source});
}
