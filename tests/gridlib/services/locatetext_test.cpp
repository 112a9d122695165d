// The text functions and the search of a text in a grid over a query on a
// real SQLite file.
#include "gridlib/services/locatetext.h"

#include "gridlib/base/textsearch.h"
#include "gridlib/dbgrid/dbgridcenter.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridselection.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/services/servicesunit.h"
#include "platform/db/datasource.h"
#include "platform/db/fieldclasses.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/windowing/clipbrd.h"
#include "platform/ui/windowing/hwnd.h"
#include "platform/ui/windowing/msgqueue.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

// The first test checks the replaceable text functions and their link to the base library; the
// rest drive LocateTextInGrid through the fixture's locate helper. A search starts from the grid's
// current cell, moves the query record by record, and leaves the grid on the cell found or back at
// its start. Tests watch it in two ways: place() tells where the grid ended, and the logger's Log
// tells which cells were tested and in what order. The services are started after the clipboard
// and finalized before it.
TEST(TextFunctionsTest, DefaultsAndThePreparedFoldingReachTheBaseLibrary) {
  InitializeClipboard();
  InitializeGridLibServicesEh();
  // Positions count from 1, so "b" in "abc" is at 2.
  EXPECT_EQ(TextPositionFuncEh("b", "abc", 1), 2);
  EXPECT_EQ(TextCompareFuncEh("abc", "ABC"), 0);
  EXPECT_EQ(TextFindFuncEh("ab", "x ab", false, true, 1), FindSubstringEh("ab", "x ab", false, true, 1));

  // The function is applied to both sides of a comparison: "ёлка" becomes "елка", which then
  // equals "ЕЛКА" once case is ignored.
  TextPrepareFuncEh = [](const String& S) {
    return String(S).replace(QStringLiteral("ё"), QStringLiteral("е")).replace(QStringLiteral("Ё"), QStringLiteral("Е"));
  };
  EXPECT_EQ(TextCompareFuncEh(QStringLiteral("ёлка"), QStringLiteral("ЕЛКА")), 0);
  TOwned<TStringList> Items(new TStringList());
  Items->Add("сосна");
  Items->Add(QStringLiteral("ЕЛКА"));
  // The list search belongs to the base library, so finding index 1 shows that the folding is used
  // there too and not just in the functions above.
  EXPECT_EQ(IndexOfStringMatchEh(Items.get(), QStringLiteral("ёлка"), StringMatchIgnoreCaseEh), 1);
  // This is a global; left set, it would fold the texts of later tests in the same process.
  TextPrepareFuncEh = nullptr;

  FinalizeGridLibServicesEh();
  FinalizeClipboard();
  // Finalizing must take both functions out of the base library, leaving null in their place.
  EXPECT_EQ(CompareTextFuncEh(), nullptr);
  EXPECT_EQ(FindSubstringFuncEh(), nullptr);
}

namespace {

// A grid over five records (ID, Title, Price shown "0.00", a blob Doc)
// with the services started.  Check() logs every cell the walk tests as
// "record:column".
class LocateTextTest : public DBGridFixture {
protected:
  LocateTextTest() : DBGridFixture(NoClipboard) {}  // makes its own
  void SetUp() override {
    DBGridFixture::SetUp();
    InitializeClipboard();
    InitializeGridLibServicesEh();
    Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, Title VARCHAR(40), Price REAL, Doc BLOB)");
    Raw.Exec("INSERT INTO t VALUES (1, 'alpha', 1.5, x'00'), (2, 'beta', 2.5, NULL), (3, 'gamma', 3, NULL),"
             " (4, 'delta', 4, NULL), (5, 'omega', 5, NULL)");
    // The connection and the query are created with Form as their owner, so TearDown does not
    // delete them.
    Connection = new TFDConnection(Form);
    fdtest::SetParams(*Connection, File.Path);
    Query = new TFDQuery(Form);
    Query->SetConnection(Connection);
    open("SELECT * FROM t ORDER BY ID");
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    // The order gives the column indexes used throughout the tests: 0 ID, 1 Title, 2 Price, 3 Doc.
    for (const char* Name : {"ID", "Title", "Price", "Doc"}) Grid->Columns()->Add()->SetFieldName(Name);
    Grid->Columns()->Items(2)->SetDisplayFormat("0.00");
    Grid->SetDataSource(Source);
    Form->Show();
  }
  // Undoes SetUp in reverse order.
  void TearDown() override {
    FinalizeGridLibServicesEh();
    FinalizeClipboard();
    DBGridFixture::TearDown();
  }
  // Closes the query before changing its text, so it can be called again in mid-test. The grid's
  // columns are left alone.
  void open(const String& SQL) {
    Query->Close();
    Query->SQL()->SetText(SQL);
    Query->Open();
  }
  // Builds an event that accepts the one cell named by Accept. The default empty string equals no
  // "record:column" text, so the walk then runs until it gives up or is stopped. Accept is kept as
  // a pointer and must outlive the search; the tests pass literals.
  TGridSearchPanelCheckColumnValueAcceptEventEh logger(const char* Accept = "") {
    return TGridSearchPanelCheckColumnValueAcceptEventEh(
        [this, Accept](TCustomDBGridEh*, TColumnEh* Column, bool& Found) {
          const String Cell = QStringLiteral("%1:%2").arg(Query->RecNo()).arg(Column->Index());
          Log.append(Cell);
          // Assigned on each call, so the result of the text comparison is overridden both ways.
          Found = Cell == QLatin1String(Accept);
        });
  }
  // An empty FieldName searches the selected column, or the columns in turn with ltoAllFieldsEh.
  // An empty Check leaves the decision to the text. The time-out is fixed at 0, so a test that
  // needs a limit calls LocateTextInGrid itself.
  bool locate(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
              TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching = ltmAnyPartEh,
              TGridSearchPanelCheckColumnValueAcceptEventEh Check = {}) {
    return LocateTextInGrid(Grid, FieldName, Text, Options, Direction, Matching, 0, Check);
  }
  // Where the grid stands: "record:column".
  String place() { return QStringLiteral("%1:%2").arg(Query->RecNo()).arg(Grid->SelectedIndex()); }

  // Must stay above Raw, whose initializer reads File.Path; members are initialized in the order
  // they are declared. In the reverse order of destruction Raw also goes before the file it has
  // open.
  fdtest::TTempDatabase File;
  fdtest::TRawConnection Raw{File.Path};
  TFDConnection* Connection = nullptr;
  TFDQuery* Query = nullptr;
  QStringList Log;
};

}  // namespace

TEST_F(LocateTextTest, DirectionsWrapOnceAndTestTheCurrentCellLast) {
  const struct {
    int Start;
    const char* Text;
    TLocateTextDirectionEh Direction;
    bool Found;
    const char* Place;
  } Cases[] = {
      {5, "beta", ltdDownEh, true, "2:1"},   // after the wrap
      {3, "beta", ltdUpEh, true, "2:1"},
      {3, "gamma", ltdDownEh, true, "3:1"},  // the current cell, last
      {3, "gamma", ltdUpEh, true, "3:1"},
      {3, "zeta", ltdDownEh, false, "3:1"},  // back on the start
      {4, "zeta", ltdAllEh, false, "4:1"},
  };
  for (const auto& Case : Cases) {
    Query->SetRecNo(Case.Start);
    Grid->SetSelectedIndex(1);
    EXPECT_EQ(locate("", Case.Text, {}, Case.Direction), Case.Found) << Case.Text;
    // A failed search puts the grid back on its start, so Place equals Start for the "zeta" cases.
    EXPECT_EQ(place(), Case.Place) << Case.Text;
    EXPECT_FALSE(Query->ControlsDisabled());
  }

  // With ltdAllEh the walk starts at the first record's first column and
  // goes through the records twice before it gives up.
  Query->SetRecNo(3);
  EXPECT_FALSE(locate("", "x", {ltoAllFieldsEh}, ltdAllEh, ltmAnyPartEh, logger()));
  ASSERT_FALSE(Log.isEmpty());
  EXPECT_EQ(Log.front(), "1:0");
  // Two passes over 5 records and 3 columns make 30 entries. Doc is a visible column and record 1
  // has a value in it, yet it adds none.
  EXPECT_EQ(Log.size(), 2 * 5 * 3);  // the blob column is not read
}

TEST_F(LocateTextTest, AllFieldsWalkTheReadableColumnsOfARecordInTurn) {
  Query->SetRecNo(2);
  Grid->SetSelectedIndex(1);
  EXPECT_TRUE(locate("", "", {ltoAllFieldsEh}, ltdDownEh, ltmAnyPartEh, logger("3:1")));
  // The walk begins with the cell after the current one, 2:1, and moves to column 0 of the next
  // record after Price.
  EXPECT_EQ(Log, (QStringList{"2:2", "3:0", "3:1"}));
  EXPECT_EQ(place(), "3:1");

  Log.clear();
  EXPECT_TRUE(locate("", "", {ltoAllFieldsEh}, ltdUpEh, ltmAnyPartEh, logger("2:1")));
  // Goes on from 3:1, where the previous search stopped, and takes the cells of a record from
  // right to left.
  EXPECT_EQ(Log, (QStringList{"3:0", "2:2", "2:1"}));

  // The event decides whatever the text.
  Log.clear();
  Query->SetRecNo(1);
  EXPECT_TRUE(locate("", "no such text", {ltoAllFieldsEh}, ltdDownEh, ltmAnyPartEh, logger("3:2")));
  EXPECT_EQ(place(), "3:2");
}

TEST_F(LocateTextTest, CellTextsMatchByMode) {
  const struct {
    const char* Cell;
    const char* Text;
    // Whole words ignore case with or without ltoCaseInsensitiveEh: "cat" finds "the Cat sat" both
    // ways. Brackets end a word and Cyrillic letters belong to one, so "РАК" is found in "мед
    // (рак)" but "ак" is not found in "Рак".
    TLocateTextOptionsEh Options;
    // A match from the beginning needs a cell at least as long as the text: "a" fails for "ab",
    // while "ab" matches itself.
    TLocateTextMatchingEh Matching;
    bool Found;
  } Cases[] = {
      {"the Cat sat", "cat", {ltoWholeWordsEh}, ltmAnyPartEh, true},
      {"the Cat sat", "cat", {ltoWholeWordsEh, ltoCaseInsensitiveEh}, ltmAnyPartEh, true},
      {"category", "cat", {ltoWholeWordsEh}, ltmAnyPartEh, false},
      {"category", "cat", {ltoWholeWordsEh, ltoCaseInsensitiveEh}, ltmAnyPartEh, false},
      {"Рак", "ак", {ltoWholeWordsEh}, ltmAnyPartEh, false},
      {"мед (рак)", "РАК", {ltoWholeWordsEh}, ltmAnyPartEh, true},
      {"abc", "ab", {}, ltmFromBegingEh, true},
      {"cab", "ab", {}, ltmFromBegingEh, false},
      {"Abc", "aB", {ltoCaseInsensitiveEh}, ltmFromBegingEh, true},
      {"a", "ab", {ltoCaseInsensitiveEh}, ltmFromBegingEh, false},
      {"ab", "ab", {ltoCaseInsensitiveEh}, ltmFromBegingEh, true},
      {"рак и мак", "РАК И", {ltoCaseInsensitiveEh}, ltmFromBegingEh, true},
      // a letter outside the basic plane: its two halves upper-case together
      {"x\U00010428y", "X\U00010400", {ltoCaseInsensitiveEh}, ltmFromBegingEh, true},
      {"x\U00010428y", "\U00010428", {ltoCaseInsensitiveEh}, ltmFromBegingEh, false},
      {"abc", "abc", {}, ltmWholeEh, true},
      {"abcd", "abc", {}, ltmWholeEh, false},
      {"ABC", "abc", {}, ltmWholeEh, false},
      {"ABC", "abc", {ltoCaseInsensitiveEh}, ltmWholeEh, true},
      {"xYz", "y", {}, ltmAnyPartEh, false},
      {"xYz", "y", {ltoCaseInsensitiveEh}, ltmAnyPartEh, true},
  };
  for (const auto& Case : Cases) {
    Raw.Exec(("UPDATE t SET Title = " + QuotedStr(QString::fromUtf8(Case.Cell)) + " WHERE ID = 1").toUtf8().constData());
    // Reopened to read the title just written through the other connection. With one record in the
    // result, the outcome depends on that cell alone.
    open("SELECT * FROM t WHERE ID = 1");
    EXPECT_EQ(locate("Title", QString::fromUtf8(Case.Text), Case.Options, ltdAllEh, Case.Matching), Case.Found)
        << Case.Cell << " / " << Case.Text;
  }
  // 1.5 shows as "1.50".
  EXPECT_TRUE(locate("Price", "1.50", {ltoMatchFormatEh}, ltdAllEh));
  // Without ltoMatchFormatEh the plain text "1.5" is compared, and "1.50" is no part of it.
  EXPECT_FALSE(locate("Price", "1.50", {}, ltdAllEh));
  EXPECT_TRUE(locate("Price", "1.5", {}, ltdAllEh));
}

TEST_F(LocateTextTest, NothingIsReadWithoutAColumnOrARecord) {
  Query->SetRecNo(2);
  // The logger would accept 2:1, the current cell, so a false result with an empty log shows that
  // the unknown field ended the search before the event was asked.
  EXPECT_FALSE(locate("Nope", "", {}, ltdDownEh, ltmAnyPartEh, logger("2:1")));
  EXPECT_TRUE(Log.isEmpty());

  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetVisible(false);
  EXPECT_FALSE(locate("", "", {ltoAllFieldsEh}, ltdAllEh, ltmAnyPartEh, logger("2:1")));
  EXPECT_EQ(Query->RecNo(), 2);
  // Shown again so that the searches below fail for want of a record, not of a column.
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetVisible(true);

  open("SELECT * FROM t WHERE ID > 9");
  EXPECT_FALSE(locate("", "", {}, ltdAllEh, ltmAnyPartEh, logger("1:1")));
  Query->Close();
  EXPECT_FALSE(locate("", "", {}, ltdAllEh, ltmAnyPartEh, logger("1:1")));
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(LocateTextTest, ASearchInsideSelectedRowsVisitsOnlyThem) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  for (int N : {2, 4}) {
    Query->SetRecNo(N);
    Grid->Bookmarks()->SetCurrentRowSelected(true);
  }
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstRecordBookmarks);
  Query->SetRecNo(3);
  Grid->SetSelectedIndex(1);
  EXPECT_FALSE(locate("", "", {ltoInsideSelectionEh}, ltdDownEh, ltmAnyPartEh, logger()));
  // Record 3 is outside the selection. Going down, the walk meets 4, wraps to 2 and carries on to
  // 4 again before giving up, then returns to 3.
  EXPECT_EQ(Log, (QStringList{"4:1", "2:1", "4:1"}));
  EXPECT_EQ(Query->RecNo(), 3);
}

TEST_F(LocateTextTest, RectangleAndColumnSelectionsBoundTheWalk) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  // Moves the query as a side effect, which is why the loop below sets the record again for each
  // case.
  const auto bookmark = [&](int RecNo) {
    Query->SetRecNo(RecNo);
    return Query->GetBookmark();
  };
  // Columns 1 and 2 of records 2 and 3.
  Grid->Selection()->Rect()->Select(1, bookmark(2), false);
  Grid->Selection()->Rect()->Select(2, bookmark(3), true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstRectangle);
  const struct {
    TLocateTextOptionsEh Options;
    // From 2:1 with one column, the walk tests 3:1, wraps and passes 2:1 and 3:1. With all fields
    // it first finishes record 2 at 2:2, then record 3, and after the wrap goes through the four
    // cells of the rectangle.
    QStringList Cells;
  } Cases[] = {
      {{ltoInsideSelectionEh}, {"3:1", "2:1", "3:1"}},
      {{ltoInsideSelectionEh, ltoAllFieldsEh}, {"2:2", "3:1", "3:2", "2:1", "2:2", "3:1", "3:2"}},
  };
  for (const auto& Case : Cases) {
    Query->SetRecNo(2);
    Grid->SetSelectedIndex(1);
    Log.clear();
    EXPECT_FALSE(locate("", "", Case.Options, ltdDownEh, ltmAnyPartEh, logger()));
    EXPECT_EQ(Log, Case.Cells);
  }

  // Selected columns 2 and 0; the current column 1 is not one of them.
  Grid->Selection()->Columns()->Select(Grid->Columns()->Items(2), false);
  // True adds column 0 to the selected column 2. Selecting columns also replaces the rectangle, as
  // the next check confirms.
  Grid->Selection()->Columns()->Select(Grid->Columns()->Items(0), true);
  ASSERT_EQ(Grid->Selection()->SelectionType(), gstColumns);
  Query->SetRecNo(4);
  Grid->SetSelectedIndex(1);
  Log.clear();
  EXPECT_FALSE(locate("", "", {ltoInsideSelectionEh, ltoAllFieldsEh}, ltdUpEh, ltmAnyPartEh, logger()));
  // With the current column outside the selection, the walk leaves record 4 at once, without
  // testing its column 0, and begins at the last selected column of record 3.
  EXPECT_EQ(Log.mid(0, 4), (QStringList{"3:2", "3:0", "2:2", "2:0"}));
}

TEST_F(LocateTextTest, AnActiveSearchPanelGivesAndTakesTheColumn) {
  TDBGridSearchPanelEh* Panel = Grid->SearchPanel();
  Panel->SetLocation(splExternal);
  Panel->SetSearchEditorActive(true);
  ASSERT_TRUE(Panel->Active());
  Query->SetRecNo(1);
  Grid->SetSelectedIndex(0);
  Panel->SetFoundColumnIndex(2);
  // Set once more so that the grid stands on 0 while the panel holds 2. The two must differ for
  // the log to tell which one the walk starts from: column 0 would give 1:1 first, column 2 gives
  // 2:0.
  Grid->SetSelectedIndex(0);
  EXPECT_TRUE(locate("", "", {ltoAllFieldsEh}, ltdDownEh, ltmAnyPartEh, logger("2:1")));
  EXPECT_EQ(Log, (QStringList{"2:0", "2:1"}));  // from the panel's column 2, not column 0
  // A successful search writes its column back to the panel.
  EXPECT_EQ(Panel->FoundColumnIndex(), 1);

  // With whole-row selection and no active panel the walk starts at column 0.
  Panel->SetSearchEditorActive(false);
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
  Query->SetRecNo(1);
  Log.clear();
  EXPECT_TRUE(locate("", "", {ltoAllFieldsEh}, ltdDownEh, ltmAnyPartEh, logger("1:1")));
  // Starting at column 0 makes 1:1 the first cell tested; a start at column 1 would give 1:2.
  EXPECT_EQ(Log, (QStringList{"1:1"}));
}

TEST_F(LocateTextTest, ATimeOutStopsTheWalkInEitherDirection) {
  // Time stands still except where the scroll event advances it, so the cell counts below do not
  // depend on the speed of the machine.
  TManualClock Clock;
  TClockScope Scope(Clock);
  // 100 rows, each scroll taking 1 ms.
  Raw.Exec("WITH RECURSIVE n(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
           "INSERT INTO t SELECT i, 'row', i, NULL FROM n");
  open("SELECT * FROM t ORDER BY ID");
  Query->AfterScroll = TDataSetNotifyEvent([&Clock](TDataSet*) { Clock.Advance(1); });
  // Down, records 101 to 200 take 100 ms, then the step to the end and back
  // to record 1 two more; up, records 99 to 1 take 99 ms, then the wrap two,
  // and record 200 is the last one tested.
  const struct {
    TLocateTextDirectionEh Direction;
    // The time is checked after a cell is tested, and reaching the limit exactly does not stop the
    // walk: at record 200 going down 100 ms have passed and it continues, while at record 1 there
    // are 102. Going up, record 200 comes at 101 ms.
    qsizetype Cells;
    const char* Last;
  } Cases[] = {{ltdDownEh, 101, "1:0"}, {ltdUpEh, 100, "200:0"}};
  for (const auto& Case : Cases) {
    Query->SetRecNo(100);
    Log.clear();
    EXPECT_FALSE(LocateTextInGrid(Grid, "", "", {}, Case.Direction, ltmAnyPartEh, 100, logger()));
    EXPECT_EQ(Log.size(), Case.Cells);
    EXPECT_EQ(Log.back(), Case.Last);
    EXPECT_EQ(Query->RecNo(), 100);
  }
}

TEST_F(LocateTextTest, WaitingKeysStopTheWalk) {
  using namespace gdi;
  // PM_NOREMOVE looks without taking the key, so asking does not change what the next walk finds.
  const auto queued = [&] {
    MSG Msg;
    return bool(PeekMessage(Msg, Grid->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  };
  Grid->SetFocus();
  for (bool Stop : {true, false}) {
    PostMessage(Grid->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Query->SetRecNo(1);
    Log.clear();
    EXPECT_FALSE(locate("", "", Stop ? TLocateTextOptionsEh{ltoStopOnEscapeEh} : TLocateTextOptionsEh{}, ltdDownEh,
                        ltmAnyPartEh, logger()));
    // The first cell is tested before the queue is looked at, hence 1. Without a stop, records 2
    // to 5 give 4 cells and the second pass over records 1 to 5 gives 5 more.
    EXPECT_EQ(Log.size(), Stop ? 1 : 9);  // without a stop: to the end, then once more
    // The stopping walk takes the Escape out of the queue; the other one leaves it there.
    EXPECT_EQ(queued(), !Stop);
  }
  // Any key for the focused window, left in the queue.
  Log.clear();
  // The key that stops this walk is the Escape left over from the second pass of the loop.
  EXPECT_FALSE(locate("", "", {ltoStopKeyMessageEh}, ltdDownEh, ltmAnyPartEh, logger()));
  EXPECT_EQ(Log.size(), 1);
  EXPECT_TRUE(queued());
  MSG Msg;
  // Empties the queue, since ltoStopKeyMessageEh does not remove the key it stops on.
  while (PeekMessage(Msg, Grid->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
}

TEST_F(LocateTextTest, AKeyTypedDuringTheWalkStopsIt) {
  Grid->SetFocus();
  QWidget* View = FindWindowObject(Grid->Handle())->Widget();
  ASSERT_NE(View, nullptr);
  // Done before the event is attached, so this move cannot use up the one key press.
  Query->SetRecNo(1);
  // Qt gets the key while the walk runs, not before it.
  bool Typed = false;
  Query->AfterScroll = TDataSetNotifyEvent([&](TDataSet*) {
    // The exchange returns the old value and sets the flag, so the key is posted at the first
    // scroll and not again. Posting just queues the event, which means the walk itself must let Qt
    // deliver it.
    if (!std::exchange(Typed, true))
      QCoreApplication::postEvent(View, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  EXPECT_FALSE(locate("", "", {ltoStopOnEscapeEh}, ltdDownEh, ltmAnyPartEh, logger()));
  EXPECT_EQ(Log.size(), 1);
  // The handler refers to locals of this test, so it is detached before they go out of scope.
  Query->AfterScroll = {};
}

TEST_F(LocateTextTest, ControlsComeBackWhenTheEventRaises) {
  const auto Raising = TGridSearchPanelCheckColumnValueAcceptEventEh(
      [](TCustomDBGridEh*, TColumnEh*, bool&) { throw Exception(QStringLiteral("boom")); });
  // The exception must reach the caller, and the controls disabled for the walk must be enabled on
  // the way out.
  EXPECT_THROW(locate("", "", {}, ltdDownEh, ltmAnyPartEh, Raising), Exception);
  EXPECT_FALSE(Query->ControlsDisabled());
}

namespace {

// The catalog's TEXT columns are memo fields: the grid shows "(MEMO)" for
// them, yet a search matches the text behind it, the same records a LIKE
// finds.
TEST_F(LocateTextTest, CatalogMemoColumnsAreSearchedByTheirText) {
  ASSERT_EQ(Raw.Exec(fdtest::CatalogSchema), SQLITE_OK);
  Raw.Exec("INSERT INTO bibliona (number, source, summary) VALUES (1, 'Annals', 'river trade'),"
           " (2, 'Letters', 'no match'), (3, 'Trade routes', NULL), (4, 'Diaries', 'Salt TRADE'),"
           " (5, 'Memoirs', 'memo')");
  // Replaces the fixture's four columns; the data source still points at the same query, which is
  // opened on the other table next.
  Grid->Columns()->Clear();
  for (const char* Name : {"number", "source", "summary"}) Grid->Columns()->Add()->SetFieldName(Name);
  open("SELECT number, source, summary FROM bibliona ORDER BY number");
  // A precondition: with memo text drawn, the grid would not show the placeholder this test is
  // about.
  ASSERT_FALSE(Grid->DrawMemoText());
  // ltoMatchFormatEh asks for the displayed text, the very mode in which "(MEMO)" could be matched
  // by mistake.
  const TLocateTextOptionsEh Options{ltoCaseInsensitiveEh, ltoAllFieldsEh, ltoMatchFormatEh};
  std::vector<String> Hits;
  // The first search starts at the top and the following ones go down from the last hit. Downward
  // searches wrap, so after 1, 3 and 4 record 1 is found again and ends the loop. No record may
  // hold the word in both columns: a second hit in it would look like the wrap.
  for (auto Direction = ltdAllEh; locate("", "trade", Options, Direction); Direction = ltdDownEh) {
    const String Number = Query->FieldByName("number")->AsString();
    if (std::find(Hits.begin(), Hits.end(), Number) != Hits.end()) break;  // wrapped round
    Hits.push_back(Number);
  }
  EXPECT_EQ(Hits, Raw.Rows("SELECT number FROM bibliona WHERE source LIKE '%trade%' OR summary LIKE '%trade%'"
                           " ORDER BY number"));
  EXPECT_FALSE(locate("summary", "(MEMO)", Options - TLocateTextOptionsEh{ltoAllFieldsEh}, ltdAllEh));
  EXPECT_TRUE(locate("summary", "memo", Options - TLocateTextOptionsEh{ltoAllFieldsEh}, ltdAllEh));
  // Had the placeholder been matched, the search would have stopped earlier than record 5, whose
  // summary is "memo".
  EXPECT_EQ(Query->FieldByName("number")->AsInteger(), 5);
}

}  // namespace
