// The data grid's search panel over a memory table: typing finds and
// filters, and the hit counter's thread: the running total in brackets on
// the step clock, the final total against a plain loop, a new text or a
// waiting key press stopping the old count, the grid or its data going
// mid-count, a hit check that raises, and a memo column searched by its
// text.
#include "gridlib/services/dbgridsearchpanel.h"

#include "gridlib/memtable/memtable.h"
#include "platform/db/fields.h"
#include "platform/rtl/clock.h"
#include "platform/ui/windowing/msgqueue.h"
#include "platform/ui/windowing/uitest.h"
#include "tests/gridlib/services/exportfixture.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>

using namespace gdi;

namespace {

class DBGridSearchPanelTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    // made after the services' start-up, so the grid asks their factory
    Grid->Free();
    Grid = newGrid();
    Grid->SetBounds(0, 0, 400, 200);
    Table = new TMemTableEh(Form);
    Table->FieldDefs()->Add(QStringLiteral("NAME"), ftString, 40);
    Table->FieldDefs()->Add(QStringLiteral("NOTE"), ftMemo);
    Table->CreateDataSet();
    MemSource = new TDataSource(Form);
    MemSource->SetDataSet(Table);
    Grid->SetDataSource(MemSource);
    Grid->SearchPanel()->SetEnabled(true);
    Previous = SetModalResponder([this](TModalRequest& Request) {
      Shown << Request.Text;
      Request.Result = mrOk;
    });
  }
  void TearDown() override {
    SetModalResponder(Previous);
    ExportFixture::TearDown();
  }

  // Rows "name <i>" with a note that holds "heart" on every third row.
  void fill(int Rows) {
    Table->DisableControls();
    for (int I = 0; I < Rows; ++I) {
      Table->Append();
      Table->FieldByName("NAME")->SetAsString(QStringLiteral("name %1").arg(I));
      Table->FieldByName("NOTE")->SetAsString(I % 3 == 0 ? QStringLiteral("a heart study") : QStringLiteral("lungs"));
      Table->Post();
    }
    Table->First();
    Table->EnableControls();
    Grid->Columns()->Clear();
    Grid->Columns()->Add()->SetFieldName("NAME");
    Grid->Columns()->Add()->SetFieldName("NOTE");
    Form->Show();
  }
  TDBGridSearchPanelControlEh* panel() { return static_cast<TDBGridSearchPanelControlEh*>(Grid->SearchPanel()->PanelControl()); }
  void type(const String& Text) {
    panel()->FindEditor()->SetFocus();
    test::Type(Text);
  }
  // Waits for the current count, serving its calls.
  void finishCount() {
    if (TThread* Thread = panel()->SearchResultThread()) Thread->WaitFor();
  }
  // The total of a plain loop over the same cells with the same check.
  Integer plainTotal() {
    panel()->UpdateFoundInfoNoThread();
    return panel()->FoundCells();
  }
  // Starts a count of Text and serves its first rows.
  void startCount(const String& Text) {
    panel()->FindEditor()->SetFocus();
    panel()->FindEditor()->SetText(Text);
    Checks = 0;
    for (int I = 0; I < 20; ++I) CheckSynchronize(10);
    ASSERT_TRUE(panel()->SearchResultThread() && !panel()->SearchResultThread()->Finished());
  }
  // A check like the default one that runs Hook first on every call.
  void hookCheck(std::function<void()> Hook) {
    CheckHook = std::move(Hook);
    Grid->SearchPanel()->OnCheckCellHitSearch = TGridSearchPanelCheckColumnValueAcceptEventEh(
        [this](TCustomDBGridEh* G, TColumnEh* Column, bool& Accept) {
          ++Checks;
          CheckHook();
          G->DefaultCheckCellHitSearchPanelData(Column, Accept, G->SearchPanel()->SearchingText());
        });
  }

  TMemTableEh* Table = nullptr;
  TDataSource* MemSource = nullptr;
  QStringList Shown;
  TModalResponder Previous;
  std::function<void()> CheckHook;
  int Checks = 0;
};

}  // namespace

TEST_F(DBGridSearchPanelTest, TheGridMakesItsPanelThroughTheServicesFactory) {
  fill(3);
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->Owner(), Grid);
  EXPECT_EQ(panel()->Name(), QStringLiteral("FSearchPanelControl"));
  EXPECT_TRUE(dynamic_cast<TDBGridSearchPanelTextEditEh*>(panel()->FindEditor()));
  EXPECT_TRUE(panel()->Visible()) << "shown at the grid's top";
  EXPECT_EQ(panel()->Top(), 0);
  EXPECT_EQ(panel()->GetSearchInfoText(), String()) << "no count yet";
}

TEST_F(DBGridSearchPanelTest, TypingFindsCountsAndFiltersWhenAsked) {
  fill(30);
  type(QStringLiteral("heart"));
  finishCount();
  EXPECT_EQ(Grid->SearchPanel()->SearchingText(), QStringLiteral("heart"));
  EXPECT_EQ(Table->FieldByName("NOTE")->AsString(), QStringLiteral("a heart study")) << "moved to a hit";
  EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("10"));
  EXPECT_EQ(plainTotal(), 10);
  EXPECT_GT(panel()->GetFindButtons(gnfbSearchInfoBoxEh)->Width(), 0);

  test::Key(VK_RETURN);
  EXPECT_EQ(Table->RecordCount(), 10) << "Enter with the filter button filters";
  test::Key(VK_ESCAPE);
  EXPECT_EQ(Table->RecordCount(), 30);
  EXPECT_EQ(panel()->GetSearchInfoText(), String()) << "an empty text has no count";

  Grid->SearchPanel()->SetFilterOnTyping(true);
  type(QStringLiteral("name 2"));
  finishCount();
  EXPECT_EQ(Table->RecordCount(), 11) << "name 2, name 20 .. name 29";
  EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("11"));
}

TEST_F(DBGridSearchPanelTest, MemoCellsAreSearchedByTheirTextNeverTheirPlaceholder) {
  fill(9);
  Grid->Columns()->Items(0)->SetVisible(false);
  type(QStringLiteral("MEMO"));
  finishCount();
  EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("0"));
  panel()->FindEditor()->CancelSearchEditorMode();
  type(QStringLiteral("lungs"));
  finishCount();
  EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("6"));
}

TEST_F(DBGridSearchPanelTest, TheRunningTotalShowsInBracketsThenTheFinalTotal) {
  fill(3000);
  TManualClock Steps;
  TClockScope Scope(Steps);
  // a pause of more than half a second once 1,000 rows (2 columns) are done
  hookCheck([this, &Steps] {
    if (Checks == 2000) Steps.Advance(600);
  });
  panel()->FindEditor()->SetFocus();
  panel()->FindEditor()->SetText(QStringLiteral("heart"));
  Checks = 0;
  String Running;
  while (Running.isEmpty() && !panel()->SearchResultThread()->Finished()) {
    CheckSynchronize(10);
    if (panel()->GetSearchInfoText().startsWith(u'(')) Running = panel()->GetSearchInfoText();
  }
  EXPECT_EQ(Running, QStringLiteral("(334)")) << "rows 0 .. 1000 counted when it was published";
  finishCount();
  EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("1000"));
  Grid->SearchPanel()->OnCheckCellHitSearch = {};
  EXPECT_EQ(plainTotal(), 1000);
}

TEST_F(DBGridSearchPanelTest, ANewTextStopsTheOldCountFirst) {
  fill(3000);
  startCount(QStringLiteral("name"));
  panel()->FindEditor()->SetText(QStringLiteral("name 1"));
  EXPECT_FALSE(panel()->SearchResultFinished());
  finishCount();
  EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("1111")) << "1, 10-19, 100-199, 1000-1999";
}

TEST_F(DBGridSearchPanelTest, AWaitingKeyPressStopsTheCountForTyping) {
  fill(2000);
  TManualClock Steps(0, 1000);
  TClockScope Scope(Steps);
  startCount(QStringLiteral("name"));
  PostMessage(panel()->FindEditor()->Handle(), WM_KEYDOWN, 'X', 0);
  Steps.Advance(25);
  finishCount();
  EXPECT_EQ(panel()->FoundCells(), -1);
  EXPECT_EQ(panel()->GetSearchInfoText(), String()) << "empty until the next text's count publishes";
}

// Looking for a waiting key press lets the window system deliver its input,
// which on an X server costs more than a row's hit checks: done for every row
// it held the count to about 150 rows a second there.
TEST_F(DBGridSearchPanelTest, TheCountPumpsWindowInputAtMostEveryFewRowsNotEveryRow) {
  constexpr int Rows = 2000;
  fill(Rows);
  TManualClock Steps(0, 1000);
  TClockScope Scope(Steps);
  hookCheck([&Steps] { Steps.Advance(1); });  // two columns: 2 ms a row
  int Pumps = 0;
  const QMetaObject::Connection Counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                                            &QAbstractEventDispatcher::awake, [&Pumps] { ++Pumps; });
  panel()->FindEditor()->SetFocus();
  panel()->FindEditor()->SetText(QStringLiteral("name"));
  finishCount();
  QObject::disconnect(Counting);
  EXPECT_EQ(panel()->GetSearchInfoText(), QString::number(Rows));
  EXPECT_LE(Pumps, Rows * 2 / 20 + 10) << "input looked for once per 20 ms of the clock, not once a row";
}

TEST_F(DBGridSearchPanelTest, TheCountStopsEmptyWhenTheDatasetCloses) {
  fill(2000);
  startCount(QStringLiteral("name"));
  Table->Close();
  finishCount();
  EXPECT_EQ(panel()->FoundCells(), -1);
  EXPECT_EQ(panel()->GetSearchInfoText(), String()) << "no stale count";
}

TEST_F(DBGridSearchPanelTest, TheCountStopsEmptyWhenTheGridLeavesItsData) {
  fill(2000);
  startCount(QStringLiteral("name"));
  Grid->SetDataSource(nullptr);
  finishCount();
  EXPECT_EQ(panel()->FoundCells(), -1);
  EXPECT_EQ(panel()->GetSearchInfoText(), String());
}

TEST_F(DBGridSearchPanelTest, FreeingTheGridMidCountJoinsTheThreadFirst) {
  fill(3000);
  hookCheck([] {});
  startCount(QStringLiteral("name"));
  Grid->Free();
  Grid = nullptr;
  const int Before = Checks;
  for (int I = 0; I < 20; ++I) CheckSynchronize(10);
  EXPECT_EQ(Checks, Before) << "no row is examined once the grid is gone";
}

TEST_F(DBGridSearchPanelTest, ARaisingHitCheckEndsTheCountEmptyAndIsShown) {
  fill(300);
  hookCheck([this] {
    if (Checks == 100) throw Exception(QStringLiteral("check failed"));
  });
  // one text, one count: typed letters would each start a count of their own
  panel()->FindEditor()->SetFocus();
  Checks = 0;
  panel()->FindEditor()->SetText(QStringLiteral("name"));
  finishCount();
  EXPECT_EQ(panel()->GetSearchInfoText(), String());
  EXPECT_TRUE(Shown.contains(QStringLiteral("check failed."))) << Shown.join(u'|').toStdString();
  // typed after the text: a text set whole leaves the caret at its start
  test::Key(VK_END);
  test::Type(QStringLiteral(" 1"));
  ASSERT_EQ(panel()->FindEditor()->Text(), QStringLiteral("name 1"));
  finishCount();
  EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("111")) << "the next text counts anew";
}

TEST_F(DBGridSearchPanelTest, HostileSearchTextsCountNothing) {
  fill(50);
  panel()->FindEditor()->SetFocus();
  for (const String& Text : {String(10000, u'x'), String(QStringLiteral("(*[\\"))}) {
    panel()->FindEditor()->SetText(Text);
    finishCount();
    EXPECT_EQ(panel()->GetSearchInfoText(), QStringLiteral("0"));
  }
}

TEST_F(DBGridSearchPanelTest, AGridWithoutAMemoryTableNeverCounts) {
  twoColumns("(1, 'heart'), (2, 'lung')");
  Grid->SetDataSource(Source);
  Form->Show();
  type(QStringLiteral("heart"));
  EXPECT_EQ(panel()->SearchResultThread(), nullptr);
  EXPECT_EQ(panel()->GetSearchInfoText(), String());
  EXPECT_EQ(Query->FieldByName("B")->AsString(), QStringLiteral("heart")) << "finding still works";
}
