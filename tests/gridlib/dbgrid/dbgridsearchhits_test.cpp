/*
 * Checks how a grid's search panel decides that a cell holds the sought text, and what the grid
 * then does with the answer. The text rule is called directly with the panel's settings, then seen
 * at work in two places: the marks painted in the cells and the records a search filter keeps.
 * SearchPaintTest installs FindSubstringEh for the length of each test, and the paint tests go
 * from a setting through painted() to counting pixels of a mark colour inside one cell. Tests that
 * move the dataset cursor do so before asking for the current record.
 */
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/gridservicehooks.h"
#include "gridlib/dbgrid/searchpanel.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "platform/rtl/clock.h"
#include "platform/ui/windowing/application.h"
#include "tests/gridlib/dbgrid/dbgridpaintfixture.h"
#include "tests/gridlib/dbgrid/searchpanelcontrolstandin.h"

#include <QRegularExpression>

namespace {

// makeControl leaves its argument here, so the test can compare it with the grid that newGrid
// returned.
TCustomDBGridEh* MadeFor = nullptr;

IDBGridSearchPanelControlEh* makeControl(TCustomDBGridEh* Grid) {
  MadeFor = Grid;
  return new TSearchPanelControlStandIn(Grid);
}

class SearchHitsTest : public DBGridFixture {};

// A grid on names, the case-folding search installed as the services do.
class SearchPaintTest : public DBGridPaintFixture {
protected:
  void SetUp() override {
    DBGridPaintFixture::SetUp();
    // The setter hands back the function it replaces; TearDown puts that one back, so the setting
    // does not outlast the test.
    OldFind = SetFindSubstringFuncEh(&FindSubstringEh);
    // The two hits in Banana touch, b-an-an-a, and would paint as one run; in "an, an" a comma and
    // a space part them, so that record is the one for counting runs.
    open({{"Apple", 1}, {"Banana", 2}, {"Cherry", 3}, {"an, an", 4}}, 120);
  }
  void TearDown() override {
    SetFindSubstringFuncEh(OldFind);
    DBGridPaintFixture::TearDown();
  }
  void search(const String& Text) {
    Painted->SetSearchPanelMode(true);
    Painted->SearchPanel()->SetSearchingText(Text);
  }
  // Runs of the columns of R that hold Color.
  static int runs(const QImage& Image, const TRect& R, TColor Color) {
    // Goes over R in strips one pixel wide; a strip holds Color when at least one of its pixels
    // does, so glyphs drawn over a mark split it only where they cover the strip's full height.
    // Strips of no, yes, yes, no, yes give 2.
    int N = 0;
    bool In = false;
    for (int X = R.Left; X < R.Right; ++X) {
      const bool Now = count(Image, TRect(X, R.Top, X + 1, R.Bottom), Color) > 0;
      // Adds 1 only where a strip with the colour follows one without it, which is the start of a
      // run.
      N += Now && !In;
      In = Now;
    }
    return N;
  }
  QStringList names() {
    QStringList Result;
    // The walk leaves the dataset at its end, so a test that cares about the current record has to
    // look at it before calling this.
    for (Data->First(); !Data->Eof(); Data->Next()) Result << Data->FieldByName("A")->AsString();
    return Result;
  }
  TFindSubstringFuncEh OldFind = nullptr;
};

// The colour expected on hits outside the current cell; the current cell's colour is asked of the
// panel.
constexpr TColor HitColor = TColor(0x0096FFFF);

}  // namespace

TEST_F(SearchHitsTest, TheConstructorMakesThePanelControlThroughTheServices) {
  EXPECT_EQ(Grid->SearchPanel()->PanelControl(), nullptr) << "no services: no control";
  // The hook is set only around newGrid: the constructor asks it for the control, and the
  // fixture's own grid, made earlier, has none.
  CreateDBGridSearchPanelControlProc = makeControl;
  TCountingDBGridEh* Made = newGrid();
  CreateDBGridSearchPanelControlProc = nullptr;
  EXPECT_EQ(MadeFor, Made);
  auto* Control = dynamic_cast<TSearchPanelControlStandIn*>(Made->SearchPanel()->PanelControl());
  ASSERT_NE(Control, nullptr);
  EXPECT_EQ(Control->Owner(), Made);
  EXPECT_EQ(Made->SearchPanel()->MRUList(), &Control->List);
}

TEST_F(SearchPaintTest, CellTextMatchesAsThePanelSettingsSay) {
  struct Case {
    const char* Text;
    QString Sought;
    bool CaseSensitive, WholeWords, BeginsWith, Hit;
  };
  const QString Long(10000, QLatin1Char('x'));
  // With whole words, "an" fails in Banana because letters touch it, while in "x ab y" the spaces
  // set "ab" free. With begins-with, "ab" is found in "cab" at the second letter and so does not
  // count.
  const Case Cases[] = {
      {"Banana", "an", false, false, false, true},
      {"Banana", "AN", false, false, false, true},
      {"Banana", "AN", true, false, false, false},
      {"Banana", "an", false, true, false, false},
      {"Banana", "Ba", false, false, true, true},
      {"Banana", "an", false, false, true, false},
      {"abc", "ab", false, false, true, true},
      {"cab", "ab", false, false, true, false},
      {"abc", "ab", false, true, false, false},
      {"x ab y", "ab", false, true, false, true},
      {"", "an", false, false, false, false},
      {"", "", false, false, false, true},
      // searched literally, not as a pattern
      {"a.c", "a.c", false, false, false, true},
      {"abc", "a.c", false, false, false, false},
      {"(x)*[y]", "(x)*[", true, false, false, true},
      {"short", Long, false, false, false, false},
  };
  TDBGridSearchPanelEh* Panel = Painted->SearchPanel();
  for (const Case& C : Cases) {
    Panel->SetCaseSensitive(C.CaseSensitive);
    Panel->SetWholeWords(C.WholeWords);
    Panel->SetCellBeginsWithMode(C.BeginsWith);
    // Starts as the opposite of the expected answer, so a call that leaves Accept untouched fails
    // the case.
    bool Accept = !C.Hit;
    Painted->CheckCellHitSearchPanelText(C.Text, Accept, C.Sought);
    EXPECT_EQ(Accept, C.Hit) << C.Text << " / " << C.Sought.left(20).toStdString() << " case " << C.CaseSensitive
                             << " words " << C.WholeWords << " begins " << C.BeginsWith;
  }
}

TEST_F(SearchPaintTest, TheRecordDecidesThroughTheColumnsSearchTextOrTheEvent) {
  TColumnEh* Name = Painted->Columns()->Items(0);
  // The check takes a column and no text, so it reads the current record: Banana, which holds
  // "nan" but not "nab".
  Data->Locate("B", 2, {});
  bool Accept = false;
  Painted->CheckCellHitSearchPanelData(Name, Accept, "nan");
  EXPECT_TRUE(Accept);
  Painted->CheckCellHitSearchPanelData(Name, Accept, "nab");
  EXPECT_FALSE(Accept);
  Painted->CheckCellHitSearchPanelData(Name, Accept, "");
  EXPECT_TRUE(Accept) << "an empty text is in every cell";
  // The handler accepts the same "nab" that the text rule refused above.
  Painted->SearchPanel()->OnCheckCellHitSearch = [](TCustomDBGridEh*, TColumnEh*, bool& A) { A = true; };
  Painted->CheckCellHitSearchPanelData(Name, Accept, "nab");
  EXPECT_TRUE(Accept) << "the event decides";
}

TEST_F(SearchPaintTest, HitsAreMarkedInTheCellsText) {
  EXPECT_EQ(count(painted(), cell(1, 2), HitColor), 0) << "nothing marked before a search";
  // Row 0 is the title and column 1 holds the names, so cell(1, 2) is Banana and cell(1, 4) is
  // "an, an".
  const TRect Banana = cell(1, 2), Twice = cell(1, 4), Apple = cell(1, 1);
  search("an");
  EXPECT_TRUE(Painted->IsSearchingState());
  const QImage& Image = painted();
  EXPECT_GT(count(Image, Banana, HitColor), 0);
  EXPECT_EQ(runs(Image, Twice, HitColor), 2) << "both hits of \"an, an\"";
  EXPECT_EQ(count(Image, cell(1, 3), HitColor), 0) << "Cherry holds no hit";
  EXPECT_EQ(count(Image, Apple, HitColor), 0);
  EXPECT_EQ(count(Image, cell(2, 2), HitColor), 0) << "the number column holds no hit";

  Painted->SearchPanel()->SetCaseSensitive(true);
  Painted->SearchPanel()->SetSearchingText("AN");
  EXPECT_EQ(count(painted(), Banana, HitColor), 0);
  Painted->SearchPanel()->SetCaseSensitive(false);
  // The sought text is still "AN", matched without regard to case again. Both hits in Banana lie
  // inside a word and drop out, while the two in "an, an" are words of their own.
  Painted->SearchPanel()->SetWholeWords(true);
  const QImage& Words = painted();
  EXPECT_EQ(count(Words, Banana, HitColor), 0);
  EXPECT_EQ(runs(Words, Twice, HitColor), 2);
}

TEST_F(SearchPaintTest, TheCurrentCellHasItsOwnColourAndLeavingTheModeClearsTheMarks) {
  painted();
  // "ppl" occurs only in Apple, the first record, which is the current one after opening.
  search("ppl");
  const TColor Current = Painted->SearchPanel()->GetCurrentCellHitHighlightColor();
  EXPECT_GT(count(painted(), cell(1, 1), Current), 0);
  Painted->SetSearchPanelMode(false);
  EXPECT_FALSE(Painted->IsSearchingState());
  EXPECT_EQ(count(painted(), cell(1, 1), Current), 0);
}

TEST_F(SearchPaintTest, HitsCutOffByTheCellAreCounted) {
  renew(16);
  painted();
  const TRect Wide = cell(1, 4);
  // The corner is looked at before the search too, so the hit colour found there afterwards must
  // come from the search.
  EXPECT_NE(pixel(painted(), Wide.Right - 3, Wide.Top + 2), HitColor);
  search("an");
  const QImage& Image = painted();
  // the count's box sits at the cell's top-right corner, in the hit colour,
  // with the count written in it
  const TRect R = cell(1, 4);
  EXPECT_EQ(pixel(Image, R.Right - 3, R.Top + 2), HitColor);
  EXPECT_GT(ink(Image, TRect(R.Right - 12, R.Top, R.Right, R.Top + 10)), 0);
  EXPECT_NE(pixel(Image, cell(1, 3).Right - 3, cell(1, 3).Top + 2), HitColor) << "Cherry: no hit, no count";
}

TEST_F(SearchPaintTest, TheSearchFilterKeepsMatchingRecordsAndClearingGivesThemBack) {
  Data->Locate("B", 2, {});
  Painted->SetSearchFilter("an");
  EXPECT_EQ(names(), QStringList({"Banana", "an, an"}));
  Painted->SetSearchFilter("err");
  EXPECT_EQ(names(), QStringList({"Cherry"}));
  Painted->SetSearchFilter("an");
  // names() has left the cursor at the end, so Banana is made current again before the filter
  // goes.
  Data->Locate("B", 2, {});
  Painted->ClearSearchFilter();
  // Asked before names(), whose walk would move off the record.
  EXPECT_EQ(Data->FieldByName("A")->AsString(), "Banana") << "the current record is kept";
  EXPECT_EQ(names().size(), 4);
}

TEST_F(SearchPaintTest, ExtraHighlightTextsMarkOnlyTheirColumns) {
  TGridHighlightTextParamsEh Item;
  Item.Text = "err";
  Item.Color = clLime;
  Item.SetColumnsList({Painted->Columns()->Items(0)});
  Painted->AddHighlightTextParams(&Item);
  Painted->AddHighlightTextParams(&Item);
  painted();
  const QImage& Image = painted();
  EXPECT_EQ(runs(Image, cell(1, 3), clLime), 1) << "marked once though added twice";
  EXPECT_EQ(count(Image, cell(1, 2), clLime), 0);
  Painted->RemoveHighlightTextParams(&Item);
  EXPECT_EQ(count(painted(), cell(1, 3), clLime), 0);
}

// The dataset's own handler runs first on every record: here it lets the
// clock go on by 600 ms per record and notes the cursor shown.
TEST_F(SearchPaintTest, ALongFilterPassShowsTheWaitCursorOnceUntilItEnds) {
  TManualClock Ticks;
  // While this scope lives, time moves on only through Advance, so the pass takes exactly 600 ms a
  // record.
  const TClockScope Pinned(Ticks);
  // A member function of a local class cannot use the test's automatic variables, but it can use
  // its statics.
  static TManualClock* Clock = nullptr;
  static std::vector<TCursor> Seen;
  Clock = &Ticks;
  // Being static, the list would carry the entries of an earlier run of this test in the same
  // process.
  Seen.clear();
  struct TSlow : TObject {
    void filter(TDataSet*, bool& Accept) {
      // The grid looks at the clock after this handler: at 600 ms after the first record, at 1200
      // after the second. The third call is therefore the first to find the hourglass.
      Clock->Advance(600);
      Seen.push_back(Screen->Cursor());
      Accept = true;
    }
  } Slow;
  Data->SetOnFilterRecord(TFilterRecordEvent(&Slow, &TSlow::filter));
  const TCursor Before = Screen->Cursor();
  Painted->SetSearchFilter("an");
  // An ASSERT, because the lines below index the first three entries.
  ASSERT_GE(Seen.size(), 3u);
  EXPECT_EQ(Seen[0], Before);
  EXPECT_EQ(Seen[1], Before) << "600 ms in: not yet";
  EXPECT_EQ(Seen[2], crHourGlass) << "past a second";
  EXPECT_EQ(Screen->Cursor(), Before) << "the pass ended";
  EXPECT_EQ(names(), QStringList({"Banana", "an, an"})) << "the dataset's handler kept every record";
  Painted->ClearSearchFilter();
  EXPECT_EQ(Screen->Cursor(), Before);
}
