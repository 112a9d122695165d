// The navigator beside a data grid's horizontal scroll bar: the buttons'
// enabling over a query on a real SQLite file, their actions with real
// presses (the held prior button on the step clock), the grid's click
// event, the records info, the width cap and the delete confirmations.
#include "gridlib/services/navigatorpanel.h"

#include "gridlib/base/langconsts.h"
#include "gridlib/dbgrid/dbgridscrollbars.h"
#include "gridlib/dbgrid/datagroups.h"
#include "gridlib/dbgrid/groupdatatree.h"
#include "gridlib/dbgrid/groupfooters.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/memtable/datadriver.h"
#include "gridlib/memtable/memtable.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/windowing/messages.h"
#include "platform/ui/graphics/metrics.h"
#include "platform/ui/windowing/modaltest.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/timers.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/dbgrid/searchpanelcontrolstandin.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

namespace {

using TButtonStates = std::array<bool, 10>;

// Drives the navigator panel of a grid's horizontal scroll bar with mouse presses, keys and direct
// calls, and reads the effects back from the dataset. SetUp makes the grid and an empty table t;
// the query opens in fill(), which also binds the grid to column A and shows the form, so tests
// that click call it first. Modal questions go to a responder that collects their texts in
// Questions and replies with Answer, which a test may change between clicks. The grouped-grid test
// skips fill() and puts a memory table behind the same Source.
class NavigatorPanelTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    // made after the services' start-up, so the grid asks their factory
    Nav = newGrid();
    Nav->SetBounds(0, 0, 500, 200);
    Nav->SetDataSource(Source);
    // Only the horizontal bar's extra panel is switched on here; the first test relies on the
    // vertical one staying hidden.
    static_cast<THorzDBGridEhScrollBar*>(Nav->HorzScrollBar())->ExtraPanel()->SetVisible(true);
    Raw.Exec("CREATE TABLE t (ID INTEGER PRIMARY KEY, A INTEGER NOT NULL)");
    Previous = SetModalResponder([this](TModalRequest& Request) {
      Questions << Request.Text;
      Request.Result = Answer;
    });
  }
  void TearDown() override {
    // The responder captures this fixture, so the previous one has to be back before the fixture
    // goes.
    SetModalResponder(Previous);
    ExportFixture::TearDown();
  }

  // Inserts A = 1 to Rows and lets SQLite number ID, so on a fresh table A equals the record's
  // position. Rows add up over calls: fill(0) then fill(3) leaves three records, but fill(3) twice
  // would leave six.
  void fill(int Rows) {
    // One transaction for all rows; otherwise SQLite would commit each insert to the file on its
    // own, which is slow for the 1234 rows of the records info test.
    Raw.Exec("BEGIN");
    for (int I = 1; I <= Rows; ++I) Raw.Exec(QStringLiteral("INSERT INTO t (A) VALUES (%1)").arg(I).toUtf8().constData());
    Raw.Exec("COMMIT");
    Query->Close();
    Query->SQL()->SetText("SELECT * FROM t ORDER BY ID");
    Query->Open();
    // Cleared first, so that a second fill() in the same test does not leave two columns for A.
    Nav->Columns()->Clear();
    Nav->Columns()->Add()->SetFieldName("A");
    Form->Show();
  }
  // The cast is unchecked and holds only when the services' factory made the panel control, which
  // the first test proves with dynamic_cast.
  TDBGridEhNavigatorPanel* navigator() {
    return static_cast<TDBGridEhScrollBarPanelControl*>(Nav->HorzScrollBarPanelControl())->ExtraPanel();
  }
  TButtonStates states() {
    TButtonStates S{};
    for (int I = 0; I < 10; ++I) S[size_t(I)] = navigator()->Button(TNavigateBtnEh(I))->Enabled();
    return S;
  }
  // A real press of a button at its middle.
  void press(TNavigateBtnEh Index) {
    TNavButtonEh* Btn = navigator()->Button(Index);
    test::MouseDown(Btn, TPoint{Btn->Width() / 2, Btn->Height() / 2});
  }
  void release(TNavigateBtnEh Index) {
    TNavButtonEh* Btn = navigator()->Button(Index);
    test::MouseUp(Btn, TPoint{Btn->Width() / 2, Btn->Height() / 2});
  }
  // The two halves matter for nbPriorEh, which moves the record at the press already and goes on
  // repeating until the release.
  void click(TNavigateBtnEh Index) {
    press(Index);
    release(Index);
  }
  // After fill() this tells the record's position: 4 means the fourth record is current.
  Integer currentA() { return Query->FieldByName("A")->AsInteger(); }

  TCountingDBGridEh* Nav = nullptr;
  QStringList Questions;
  TModalResult Answer = mrOk;
  TModalResponder Previous;
};

}  // namespace

TEST_F(NavigatorPanelTest, TheGridMakesTheNavigatorThroughTheServicesFactory) {
  fill(3);
  ASSERT_NE(dynamic_cast<TDBGridEhScrollBarPanelControl*>(Nav->HorzScrollBarPanelControl()), nullptr);
  ASSERT_NE(dynamic_cast<TDBGridEhScrollBarPanelControl*>(Nav->VertScrollBarPanelControl()), nullptr);
  EXPECT_TRUE(navigator()->Visible());
  EXPECT_FALSE(static_cast<TDBGridEhScrollBarPanelControl*>(Nav->VertScrollBarPanelControl())->ExtraPanel()->Visible());
  EXPECT_EQ(navigator()->DataSource(), Source);
  // the grid's extra panel reads and writes through the navigator
  auto* Extra = static_cast<THorzDBGridEhScrollBar*>(Nav->HorzScrollBar())->ExtraPanel();
  Extra->SetNavigatorButtons(TNavButtonSetEh{nbFirstEh, nbLastEh});
  EXPECT_EQ(navigator()->VisibleButtons(), (TNavButtonSetEh{nbFirstEh, nbLastEh}));
  // A button left out of the set still exists and keeps its hint; it is just not visible.
  EXPECT_FALSE(navigator()->Button(nbPriorEh)->Visible());
  EXPECT_EQ(navigator()->Button(nbPriorEh)->Hint(), GetGridLibLanguageConsts()->PriorRecordEh);
}

TEST_F(NavigatorPanelTest, ButtonsFollowTheDatasetAndTheGridSettings) {
  //                    first prior next  last  ins   del   edit  post  canc  refr
  const TButtonStates Empty{false, false, false, false, true, false, true, false, false, true};
  // On an empty dataset edit goes with the right to insert: alopUpdateEh is still allowed here,
  // yet edit is off together with insert.
  const TButtonStates EmptyNoInsert{false, false, false, false, false, false, false, false, false, true};
  const TButtonStates ReadOnly{true, true, true, true, false, false, false, false, false, true};
  const TButtonStates Editing{false, false, true, true, true, true, false, true, true, true};
  const TButtonStates Browsing{false, false, true, true, true, true, true, false, false, true};
  fill(0);
  EXPECT_EQ(states(), Empty) << "empty dataset";
  Nav->SetAllowedOperations(TDBGridEhAllowedOperations{alopUpdateEh, alopDeleteEh});
  // The test asks for the states to be worked out again after a grid setting changes. Changes of
  // the dataset itself, such as Query->Edit() below, are followed without such a call.
  navigator()->DataChanged();
  EXPECT_EQ(states(), EmptyNoInsert) << "empty, inserting not allowed";
  Nav->SetAllowedOperations(TDBGridEhAllowedOperations{alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh});
  fill(3);
  EXPECT_EQ(states(), Browsing) << "first of three records";
  Query->Edit();
  EXPECT_EQ(states(), Editing) << "editing";
  Query->Cancel();
  // On the second of three records all four moves are possible; on the first, first and prior
  // would be off and the ReadOnly row would not match.
  Query->Next();
  Nav->SetReadOnly(true);
  navigator()->DataChanged();
  EXPECT_EQ(states(), ReadOnly) << "read-only grid";
}

TEST_F(NavigatorPanelTest, PressesRunTheirDatasetActions) {
  fill(5);
  // Starts from record 1, so going to the last record first gives prior a place to go: 1, 5, 4,
  // then 1 again.
  click(nbLastEh);
  EXPECT_EQ(currentA(), 5);
  click(nbPriorEh);
  EXPECT_EQ(currentA(), 4);
  click(nbFirstEh);
  EXPECT_EQ(currentA(), 1);
  click(nbEditEh);
  EXPECT_EQ(Query->State(), dsEdit);
  Query->FieldByName("A")->SetAsInteger(100);
  click(nbPostEh);
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(currentA(), 100);
  click(nbInsertEh);
  EXPECT_EQ(Query->State(), dsInsert);
  click(nbCancelEh);
  EXPECT_EQ(Query->State(), dsBrowse);
}

TEST_F(NavigatorPanelTest, HeldPriorMovesAtOnceThenAfter400ThenEvery100Ms) {
  // Time moves only through AdvanceTime, so the delays can be checked to the millisecond. The
  // clock is in place before the press, so the repeat is timed by it from the start.
  test::TStepClock Clock(1000);
  TClockScope Scope(Clock);
  fill(10);
  Query->Last();
  press(nbPriorEh);
  EXPECT_EQ(currentA(), 9);
  // One millisecond short of the first delay: the record stays at 9 until the next step completes
  // the 400.
  test::AdvanceTime(399);
  EXPECT_EQ(currentA(), 9);
  test::AdvanceTime(1);
  EXPECT_EQ(currentA(), 8);
  test::AdvanceTime(99);
  EXPECT_EQ(currentA(), 8);
  test::AdvanceTime(1);
  EXPECT_EQ(currentA(), 7);
  // Two whole intervals of 100 ms pass in one step, and both moves are made: 7 to 6 to 5.
  test::AdvanceTime(200);
  EXPECT_EQ(currentA(), 5);
  release(nbPriorEh);
  // Long enough for several more repeats, so staying on 5 shows that the release ended them.
  test::AdvanceTime(500);
  EXPECT_EQ(currentA(), 5);
}

TEST_F(NavigatorPanelTest, AHandledGridClickSkipsTheActionButNotOnNavClick) {
  fill(3);
  QList<TNavigateBtnEh> GridClicks, NavClicks;
  Nav->OnNavigatorPanelButtonClick = [&](TObject*, TNavigateBtnEh Button, bool& Processed) {
    GridClicks << Button;
    // Marks the click as dealt with, so the dataset does not move: from record 1 of 3 the next
    // button would otherwise make A equal 2. OnNavClick is still raised, once.
    Processed = true;
  };
  navigator()->OnNavClick = [&](TObject*, TNavigateBtnEh Button) { NavClicks << Button; };
  click(nbNextEh);
  EXPECT_EQ(currentA(), 1);
  EXPECT_EQ(GridClicks, QList<TNavigateBtnEh>{nbNextEh});
  EXPECT_EQ(NavClicks, QList<TNavigateBtnEh>{nbNextEh});
}

TEST_F(NavigatorPanelTest, RecordsInfoShowsTheCountAndTheSelectedRows) {
  fill(1234);
  EXPECT_EQ(navigator()->GetRecordsInfoText(), "1234");
  for (int RecNo : {2, 5, 9}) {
    // SetCurrentRowSelected works on the current record, so each row has to be made current before
    // it is selected.
    Query->SetRecNo(RecNo);
    Nav->Bookmarks()->SetCurrentRowSelected(true);
  }
  // The total comes first and the number of selected rows follows in brackets; without a selection
  // the brackets are left out.
  EXPECT_EQ(navigator()->GetRecordsInfoText(), "1234 (3)");
  EXPECT_GT(navigator()->RecordsInfoPanel()->Width(), 0);
}

TEST_F(NavigatorPanelTest, TheNavigatorLeavesRoomForTheScrollBarArrows) {
  fill(3);
  Nav->SetBounds(0, 0, 500, 200);
  // Going through the empty set makes the next call a real change, whichever buttons were shown
  // before.
  navigator()->SetVisibleButtons(TNavButtonSetEh{});
  navigator()->SetVisibleButtons(TNavButtonSetEh{nbFirstEh, nbPriorEh, nbNextEh, nbLastEh, nbInsertEh, nbDeleteEh,
                                                 nbEditEh, nbPostEh, nbCancelEh, nbRefreshEh});
  auto* Control = static_cast<TDBGridEhScrollBarPanelControl*>(Nav->HorzScrollBarPanelControl());
  // Two arrows, each counted as wide as the bar is high, must stay free. With a 17-pixel bar and a
  // control 400 wide, the navigator may take at most 400 - 34 = 366.
  EXPECT_LE(navigator()->Width(), Control->Width() - 2 * GetSystemMetrics(SM_CYHSCROLL));
  // a narrow grid squeezes the navigator, never below nothing
  Nav->SetBounds(0, 0, 60, 200);
  EXPECT_GE(navigator()->Width(), 0);
  // The limit itself can fall below zero, hence the max: a control 30 wide with a 17-pixel bar
  // gives 30 - 34 = -4, and the navigator must then be 0 wide.
  EXPECT_LE(navigator()->Width(), std::max(0, Control->Width() - 2 * GetSystemMetrics(SM_CYHSCROLL)));
}

TEST_F(NavigatorPanelTest, ASearchPanelControlSitsAfterTheButtonsAndWidensThePanel) {
  fill(3);
  // Wide enough that the cap for the arrows does not cut the sum checked below.
  Nav->SetBounds(0, 0, 900, 200);
  navigator()->SetVisibleButtons(TNavButtonSetEh{nbFirstEh, nbLastEh});
  const Integer Before = navigator()->Width();
  TSearchPanelControlStandIn Search(nullptr);
  navigator()->SetSearchPanelControl(&Search);
  EXPECT_EQ(Search.Parent(), navigator());
  const Integer H = navigator()->ClientHeight();
  // The panel grows by the divider and by the room the control asks for at the client height H.
  // With H = 17 that room is 4 * 17 + 120 = 188, while the control itself, laid out for 16,
  // becomes 4 * 16 + 120 = 184 wide.
  EXPECT_EQ(navigator()->Width(), Before + navigator()->DividerWidth() + 4 * H + 120);
  EXPECT_EQ(Search.Width(), 4 * (navigator()->Height() - 1) + 120) << "laid out for the buttons' height";
  EXPECT_GE(Search.Left(), navigator()->Button(nbLastEh)->Left() + navigator()->Button(nbLastEh)->Width());
  // Search lives on the stack, so it is taken out of the panel before it is destroyed; the panel
  // must also return to its old width.
  navigator()->SetSearchPanelControl(nullptr);
  EXPECT_EQ(Search.Parent(), nullptr);
  EXPECT_EQ(navigator()->Width(), Before);
}

// The search panel control in the navigator writes in the grid's font:
// a change of the grid's font reaches its find editor through the panels.
TEST_F(NavigatorPanelTest, TheFindEditorFollowsTheGridsFont) {
  fill(3);
  TSearchPanelControlStandIn Search(nullptr);
  navigator()->SetSearchPanelControl(&Search);
  // Declared after Search and therefore run before Search is destroyed, so the navigator lets go
  // of a control that still exists.
  const TScopeExit Detach([this] { navigator()->SetSearchPanelControl(nullptr); });
  // Two different names in a row, so the second is a real change whatever font the grid began
  // with.
  for (const char* Name : {"Courier New", "Times New Roman"}) {
    Nav->Font()->SetName(Name);
    EXPECT_EQ(Search.EditFontName, Name);
  }
}

// The auto-size check lays the buttons out for the size asked, one pixel
// less each way, and keeps that size: bounds set to what they are already
// bring misplaced buttons back.
TEST_F(NavigatorPanelTest, TheAutoSizeCheckLaysTheButtonsOutAndKeepsTheSize) {
  fill(3);
  TDBGridEhNavigatorPanel* Panel = navigator();
  ASSERT_TRUE(Panel->AutoSize());
  const TRect Bounds = Panel->BoundsRect();
  TNavButtonEh* Next = Panel->Button(nbNextEh);
  const TRect Laid = Next->BoundsRect();
  ASSERT_EQ(Laid.Height(), Bounds.Height() - 1);
  // Moved to the corner and shrunk to 5 x 5, the button can get its old bounds back only if the
  // panel lays its buttons out again.
  Next->SetBounds(0, 0, 5, 5);
  Panel->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  EXPECT_EQ(Panel->BoundsRect(), Bounds);
  EXPECT_EQ(Next->BoundsRect(), Laid);
}

TEST_F(NavigatorPanelTest, DeleteAsksAsTheGridOrItsSelectionDoes) {
  fill(4);
  // dgConfirmDelete brings the question and dgMultiSelect lets several rows be selected for the
  // last part.
  Nav->SetOptions(Nav->Options() + TDBGridOptions{dgConfirmDelete, dgMultiSelect});
  Answer = mrCancel;
  click(nbDeleteEh);
  EXPECT_EQ(Questions, QStringList{"Delete record?"});
  EXPECT_EQ(Query->RecordCount(), 4);
  Answer = mrOk;
  // The same click with the other answer: cancelling left all 4 records, confirming leaves 3.
  click(nbDeleteEh);
  EXPECT_EQ(Query->RecordCount(), 3);
  Questions.clear();
  for (int RecNo : {1, 2}) {
    Query->SetRecNo(RecNo);
    Nav->Bookmarks()->SetCurrentRowSelected(true);
  }
  click(nbDeleteEh);
  // One question covers both selected rows. It is an ASSERT because the next line reads
  // Questions[0]; there only the number 2 is looked for, which leaves the wording free. Both rows
  // go, 3 - 2 = 1.
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_TRUE(Questions[0].contains(u'2')) << Questions[0].toStdString();
  EXPECT_EQ(Query->RecordCount(), 1);
}

TEST_F(NavigatorPanelTest, AFailingPostReachesTheUserAndTheButtonsFollowTheDataset) {
  fill(2);
  click(nbEditEh);
  // Makes A null, which the column's NOT NULL refuses, so the post has to fail.
  Query->FieldByName("A")->Clear();
  // Called directly rather than through a mouse press, so the exception comes straight to the
  // test.
  EXPECT_ANY_THROW(navigator()->NavBtnClick(nbPostEh));
  // The failed post leaves the dataset editing, so post stays enabled and the user can correct the
  // value or cancel.
  EXPECT_EQ(Query->State(), dsEdit);
  EXPECT_TRUE(navigator()->Button(nbPostEh)->Enabled());
  click(nbCancelEh);
  EXPECT_FALSE(navigator()->Button(nbPostEh)->Enabled());
}

TEST_F(NavigatorPanelTest, UserHintsReplaceTheDefaultsLineByLine) {
  TStringList Hints;
  Hints.SetText(QStringLiteral("\nBack one\n"));
  navigator()->SetHints(&Hints);
  EXPECT_EQ(navigator()->Button(nbFirstEh)->Hint(), GetGridLibLanguageConsts()->FirstRecordEh) << "empty line";
  EXPECT_EQ(navigator()->Button(nbPriorEh)->Hint(), "Back one");
  // The list ends long before the tenth button, which therefore keeps its default text.
  EXPECT_EQ(navigator()->Button(nbRefreshEh)->Hint(), "Обновить данные");
}

TEST_F(NavigatorPanelTest, ArrowKeysMoveTheFocusedButtonOverHiddenOnes) {
  fill(3);
  navigator()->SetTabStop(true);
  navigator()->SetVisibleButtons(TNavButtonSetEh{nbFirstEh, nbLastEh, nbRefreshEh});
  navigator()->SetFocus();
  // From first (0) the key passes the hidden prior and next and lands on last (3); the next press
  // passes the hidden buttons 4 to 8 and lands on refresh (9).
  test::Key(gdi::VK_RIGHT);
  EXPECT_EQ(navigator()->FocusedButton(), nbLastEh);
  test::Key(gdi::VK_RIGHT);
  EXPECT_EQ(navigator()->FocusedButton(), nbRefreshEh);
  test::Key(gdi::VK_RIGHT);
  EXPECT_EQ(navigator()->FocusedButton(), nbRefreshEh) << "none visible after it";
  // Two presses lead from 9 over 3 to 0; the third finds no visible button before the first and
  // changes nothing.
  test::Key(gdi::VK_LEFT);
  test::Key(gdi::VK_LEFT);
  test::Key(gdi::VK_LEFT);
  EXPECT_EQ(navigator()->FocusedButton(), nbFirstEh);
}

// Grouped by A over a memory table: a group row stands for its first record
// and a group footer for none, so neither takes insert, delete or edit;
// the record rows of the same grid do.
TEST_F(NavigatorPanelTest, OnAGroupedGridOnlyRecordRowsTakeRecordOperations) {
  Raw.Exec("INSERT INTO t (A) VALUES (1), (1), (2)");
  Query->SQL()->SetText("SELECT * FROM t ORDER BY ID");
  auto* Driver = new TDataDriverEh(Form);
  Driver->SetProviderDataSet(Query);
  auto* Table = new TMemTableEh(Form);
  Table->SetFetchAllOnOpen(true);
  Table->SetDataDriver(Driver);
  Table->Open();
  // The grid reads through Source, so from here on grid and navigator work on the memory table and
  // no longer on Query.
  Source->SetDataSet(Table);
  Nav->Columns()->Clear();
  TColumnEh* A = Nav->Columns()->Add();
  A->SetFieldName("A");
  Form->Show();
  TDBGridEhDataGroupsEh* Groups = Nav->DataGrouping();
  // Set before the grouping is switched on, so the groups come up open and the down arrow can
  // reach their records.
  Groups->SetDefaultStateExpanded(true);
  auto* Level = static_cast<TDBGridEhDataGroupLevelEh*>(Groups->GroupLevels()->Add());
  Level->SetColumn(A);
  Level->SetParentFooters(false);
  TGridDataGroupFooterEh* Footer = Level->Footers()->Add();
  Footer->SetVisible(true);
  Groups->SetActive(true);
  // rows: group 1, record, record, footer, group 2, record, footer; the
  // down arrow walks them
  const TGroupDataTreeNodeTypeEh Rows[] = {dntDataGroupEh,       dntDataSetRecordEh, dntDataSetRecordEh,
                                           dntDataGroupFooterEh, dntDataGroupEh,     dntDataSetRecordEh,
                                           dntDataGroupFooterEh};
  Nav->SetFocus();
  Nav->DataFirst();
  for (Integer Row = 0; Row < Integer(std::size(Rows)); ++Row) {
    SCOPED_TRACE(Row);
    if (Row > 0) test::Key(gdi::VK_DOWN);
    // An ASSERT, since once the walk is out of step with the table every later row would be
    // compared with the wrong kind.
    ASSERT_EQ(Nav->CurDataNode()->NodeType(), Rows[Row]);
    const bool RecordRow = Rows[Row] == dntDataSetRecordEh;
    // Expected enabled on rows 1, 2 and 5 and disabled on 0, 3, 4 and 6. Refresh, checked after
    // the loop, needs no record and stays enabled throughout.
    for (TNavigateBtnEh Button : {nbInsertEh, nbDeleteEh, nbEditEh})
      EXPECT_EQ(navigator()->Button(Button)->Enabled(), RecordRow) << int(Button);
    EXPECT_TRUE(navigator()->Button(nbRefreshEh)->Enabled());
  }
}

TEST_F(NavigatorPanelTest, ARangeThePageCoversDisablesTheBarAndKeepsItsPosition) {
  fill(3);
  auto* Control = static_cast<TDBGridEhScrollBarPanelControl*>(Nav->HorzScrollBarPanelControl());
  // The arguments are position, minimum, maximum and page; this valid range leaves the position 30
  // that the cases below must not disturb.
  Control->SetParams(30, 0, 100, 20);
  EXPECT_TRUE(Control->ScrollBar()->Enabled());
  EXPECT_EQ(Control->ScrollBar()->Position(), 30);
  EXPECT_EQ(Control->ScrollBar()->PageSize(), 20);
  // Each case leaves nothing to scroll: a page of 60 covers 0 to 50, a page of 1 covers the single
  // value 10, and 10 to 5 holds no value at all.
  const struct {
    const char* Name;
    Integer Min, Max, Page;
  } Degenerate[] = {{"page wider than the range", 0, 50, 60}, {"empty range", 10, 10, 1}, {"inverted", 10, 5, 1}};
  for (const auto& D : Degenerate) {
    SCOPED_TRACE(D.Name);
    Control->SetParams(5, D.Min, D.Max, D.Page);
    EXPECT_FALSE(Control->ScrollBar()->Enabled());
    // Position 5 was asked for, but with a disabled bar the earlier 30 stays.
    EXPECT_EQ(Control->ScrollBar()->Position(), 30);
  }
}

TEST_F(NavigatorPanelTest, ALanguageChangeBringsTheNewDefaultHints) {
  // A reference into the shared language constants: writing to it changes the text for every later
  // reader, so Restore puts the old one back when the test ends.
  String& Text = GetGridLibLanguageConsts()->FirstRecordEh;
  const String Saved = Text;
  const TScopeExit Restore([&] { Text = Saved; });
  Text = QStringLiteral("First");
  // SendMessage returns only after the message has been handled, so the hint can be read on the
  // next line.
  SendMessage(navigator()->Handle(), gdi::WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(navigator()->Button(nbFirstEh)->Hint(), "First");
}
