// The data grid's option sets, their mirrors and translation into the base
// grid's options, the property setters, and the answers the grid gives to
// the base and axis grids' questions.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "gridlib/dbgrid/dbgridtitles.h"
#include "platform/db/datasource.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

#include <gtest/gtest.h>

namespace {

// Builds one INSERT statement per row for the numbers 1 to Count. The single arg(N) fills every %1
// in the text, so for N = 3 the row is (3, 'source 3', 'author 3', 'journal 3'), and a cell's text
// tells which record it came from. A Count of 0 gives an empty script.
String journalRows(int Count) {
  String Sql;
  for (int N = 1; N <= Count; ++N)
    Sql += QStringLiteral("INSERT INTO bibliona (number, source, author, journal) "
                          "VALUES (%1, 'source %1', 'author %1', 'journal %1');")
               .arg(N);
  return Sql;
}

// A grid with a window over references 1 .. 40 in four columns.
class DBGridOptionsTest : public DBGridFixture {
protected:
  // The UTF-8 buffer behind constData() is a temporary that lives only until Catalog's constructor
  // returns, so the script has to be consumed there and the pointer not kept.
  DBGridOptionsTest() : Catalog(journalRows(40).toUtf8().constData()) {}

  // The base SetUp runs first because Form and Grid are used right after it. The query is ordered
  // by number, so record order matches the numbers that journalRows gave out.
  void SetUp() override {
    DBGridFixture::SetUp();
    Query = Catalog.Query("select number, source, author, journal from bibliona order by number");
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    Grid->HandleNeeded();
    Grid->SetDataSource(Source);
  }
  TColumnEh* column(Integer I) { return Grid->Columns()->Items(I); }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
};

TEST_F(DBGridOptionsTest, DefaultsAreTheStoredSetsAndTranslateIntoTheBaseGrid) {
  // Comparing the raw bits pins the whole default set, so an option gained fails the test just as
  // one lost does.
  EXPECT_EQ(Grid->Options().Bits(), 3325u);
  EXPECT_EQ(Grid->OptionsEh().Bits(), 10027105u);
  EXPECT_EQ(Grid->IndicatorOptions(), TDBGridEhIndicatorOptions{gioShowRowIndicatorEh});
  const TGridOptionsEh Base = Grid->GetGridOptions();
  for (TGridOptionEh O : {goThumbTrackingEh, goContraHorzBoundaryLineEh, goContraVertBoundaryLineEh, goTabsEh,
                          goEditingEh, goColSizingEh, goColMovingEh, goExtendVertLinesEh})
    EXPECT_TRUE(Base.Contains(O)) << O;
  // the data grid draws its own lines; rows are sized only when allowed
  for (TGridOptionEh O : {goFixedVertLineEh, goFixedHorzLineEh, goVertLineEh, goHorzLineEh, goRowSizingEh,
                          goRowSelectEh, goAlwaysShowEditorEh})
    EXPECT_FALSE(Base.Contains(O)) << O;
}

TEST_F(DBGridOptionsTest, OptionsAreMirroredAndTranslated) {
  // Set is what goes into SetOptions and Stored is what Options() must report afterwards; they
  // differ where the grid drops conflicting options. The Included and Excluded sets are only
  // partial checks on the mirrors, so an empty one passes whatever the grid holds.
  struct Case {
    const char* Name;
    TDBGridOptions Set;
    TDBGridOptions Stored;
    TDBGridEhOptions EhIncluded, EhExcluded;
    TGridOptionsEh BaseIncluded, BaseExcluded;
  };
  const TDBGridOptions Lines{dgTitles, dgColLines, dgRowLines, dgColumnResize};
  const Case Cases[] = {
      {"row select drops editing", Lines + TDBGridOptions{dgRowSelect, dgEditing, dgAlwaysShowEditor},
       Lines + TDBGridOptions{dgRowSelect}, {}, {}, {goRowSelectEh}, {goEditingEh, goAlwaysShowEditorEh}},
      {"editing and tabs", Lines + TDBGridOptions{dgEditing, dgTabs}, Lines + TDBGridOptions{dgEditing, dgTabs}, {},
       {}, {goEditingEh, goTabsEh}, {goRowSelectEh}},
      {"no column resize", TDBGridOptions{dgTitles}, TDBGridOptions{dgTitles}, {},
       {dghColumnResize, dghColumnMove}, {}, {goColSizingEh, goColMovingEh, goContraHorzBoundaryLineEh,
                                               goContraVertBoundaryLineEh}},
  };
  // The cases share one grid and run in order. Each SetOptions call replaces the whole set, so
  // nothing is carried over in Options, and the last case leaves just dgTitles for the steps after
  // the loop.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->SetOptions(C.Set);
    EXPECT_EQ(Grid->Options(), C.Stored);
    // On these sets <= means "is a subset of" and * is the intersection, so the two forms read as
    // "has all of these" and "has none of these".
    EXPECT_TRUE(C.EhIncluded <= Grid->OptionsEh());
    EXPECT_TRUE((C.EhExcluded * Grid->OptionsEh()).Empty());
    EXPECT_TRUE(C.BaseIncluded <= Grid->GetGridOptions());
    EXPECT_TRUE((C.BaseExcluded * Grid->GetGridOptions()).Empty());
    // No case passes dgIndicator, so its mirror in the indicator options must be off each time.
    EXPECT_FALSE(Grid->IndicatorOptions().Contains(gioShowRowIndicatorEh));
  }
  // dgColumnResize back: the Eh pair follows, and the base grid with it
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgColumnResize});
  EXPECT_TRUE((TDBGridEhOptions{dghColumnResize, dghColumnMove}) <= Grid->OptionsEh());
  Grid->SetOptionsEh(Grid->OptionsEh());
  EXPECT_TRUE((TGridOptionsEh{goColSizingEh, goColMovingEh}) <= Grid->GetGridOptions());
  // and dropping one of the pair drops dgColumnResize
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghColumnMove});
  EXPECT_FALSE(Grid->Options().Contains(dgColumnResize));
  EXPECT_FALSE(Grid->GetGridOptions().Contains(goColMovingEh));
  EXPECT_TRUE(Grid->GetGridOptions().Contains(goColSizingEh));
}

TEST_F(DBGridOptionsTest, IndicatorOptionsMirrorAndKeepTheCurrentColumn) {
  // SelectedIndex counts data columns, not grid columns. Index 2 is grid column 3 while the
  // indicator takes column 0, and grid column 2 once it is hidden, so the grid has to shift its
  // current cell for the index to stay the same.
  Grid->SetSelectedIndex(2);
  ASSERT_EQ(Grid->SelectedIndex(), 2);
  Grid->SetIndicatorOptions({});
  EXPECT_FALSE(Grid->Options().Contains(dgIndicator));
  EXPECT_EQ(Grid->IndicatorOffset(), 0);
  EXPECT_EQ(Grid->SelectedIndex(), 2);
  Grid->SetIndicatorOptions({gioShowRowIndicatorEh});
  EXPECT_TRUE(Grid->Options().Contains(dgIndicator));
  EXPECT_EQ(Grid->SelectedIndex(), 2);

  // The row number option is checked in both directions: set through OptionsEh and seen in
  // IndicatorOptions, then removed there and gone from OptionsEh.
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghShowRecNo});
  EXPECT_TRUE(Grid->IndicatorOptions().Contains(gioShowRecNoEh));
  Grid->SetIndicatorOptions(Grid->IndicatorOptions() - TDBGridEhIndicatorOptions{gioShowRecNoEh});
  EXPECT_FALSE(Grid->OptionsEh().Contains(dghShowRecNo));
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgIndicator});
  EXPECT_FALSE(Grid->IndicatorOptions().Contains(gioShowRowIndicatorEh));
}

// Negative values are refused in two ways: row height and row lines fall to 0, while footer rows
// and frozen columns keep their previous value.
TEST_F(DBGridOptionsTest, SizesAndCountsRefuseNegativeValues) {
  Grid->SetRowHeight(-5);
  EXPECT_EQ(Grid->RowHeight(), 0);
  // Starting from 2 makes the result telling: 0 afterwards means the -3 was clamped, not ignored.
  Grid->SetRowLines(2);
  Grid->SetRowLines(-3);
  EXPECT_EQ(Grid->RowLines(), 0);
  Grid->SetFooterRowCount(2);
  Grid->SetFooterRowCount(-1);
  EXPECT_EQ(Grid->FooterRowCount(), 2);
  Grid->SetFrozenCols(1);
  Grid->SetFrozenCols(-1);
  EXPECT_EQ(Grid->FrozenCols(), 1);
  // The limit is exclusive: freezing as many columns as there are would leave none to scroll, and
  // this raises an error instead of being ignored like -1. The try block is written out so that
  // the message can be compared too.
  try {
    Grid->SetFrozenCols(Grid->Columns()->Count());
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGridOperationEh& E) {
    EXPECT_EQ(E.Message, QStringLiteral("Frozen column count must be less than scrollable column count"));
  }
  // The failed call must leave the earlier count in place.
  EXPECT_EQ(Grid->FrozenCols(), 1);
}

TEST_F(DBGridOptionsTest, AutoFitOnAndOffRestoresTheColumnWidths) {
  // The widths all differ, so a restore that mixed up columns would show. They add up to 255, far
  // less than the 700 the grid is given below.
  const Integer Widths[] = {40, 90, 70, 55};
  Grid->Columns()->AddAllColumns(true);
  for (Integer I = 0; I < 4; ++I) column(I)->SetWidth(Widths[I]);
  Grid->SetAutoFitColWidths(true);
  // Resizing while fitting is on makes the saved widths outlast a change of grid size as well as
  // the switch itself.
  Grid->SetBounds(0, 0, 700, 200);
  Grid->SetAutoFitColWidths(false);
  for (Integer I = 0; I < 4; ++I) EXPECT_EQ(column(I)->Width(), Widths[I]) << I;
}

TEST_F(DBGridOptionsTest, DroppingMultiSortMarkingKeepsTheFirstMarker) {
  Grid->Columns()->AddAllColumns(true);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghMultiSortMarking});
  // The markers are set in the order 2, 0, 3, so the survivor shows that "first" means first
  // marked, not leftmost.
  column(2)->Title()->SetSortMarker(smUpEh);
  column(0)->Title()->SetSortMarker(smDownEh);
  column(3)->Title()->SetSortMarker(smUpEh);
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghMultiSortMarking});
  EXPECT_EQ(column(2)->Title()->SortMarker(), smUpEh);
  EXPECT_EQ(column(0)->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(column(3)->Title()->SortMarker(), smNoneEh);
}

TEST_F(DBGridOptionsTest, TitleAndFooterSettingsLiveInTheParameterObjects) {
  Grid->SetTitleHeight(30);
  Grid->SetTitleLines(2);
  Grid->SetVTitleMargin(4);
  Grid->SetFooterColor(clYellow);
  EXPECT_EQ(Grid->TitleParams()->RowHeight(), 30);
  EXPECT_EQ(Grid->TitleParams()->RowLines(), 2);
  EXPECT_EQ(Grid->TitleParams()->VTitleMargin(), 4);
  EXPECT_EQ(Grid->FooterParams()->Color(), clYellow);
  // Bold keeps ownership and frees the font when the test body ends; the setter is only lent the
  // pointer.
  auto Bold = std::make_unique<TFont>();
  Bold->SetStyle({fsBold});
  Grid->SetTitleFont(Bold.get());
  EXPECT_TRUE(Grid->TitleParams()->Font()->Style().Contains(fsBold));
  // Giving the titles a font of their own also detaches them from the parent font.
  EXPECT_FALSE(Grid->TitleParams()->ParentFont());

  // multi-level titles centre every title without an alignment of its own
  Grid->Columns()->AddAllColumns(true);
  column(1)->Title()->SetAlignment(taRightJustify);
  Grid->SetUseMultiTitle(true);
  EXPECT_TRUE(Grid->TitleParams()->MultiTitle());
  EXPECT_EQ(column(0)->Title()->Alignment(), taCenter);
  EXPECT_EQ(column(1)->Title()->Alignment(), taRightJustify);
  // Switching back returns column 0 to left alignment, so the centring must not stay behind as if
  // it had been set on the title itself.
  Grid->SetUseMultiTitle(false);
  EXPECT_EQ(column(0)->Title()->Alignment(), taLeftJustify);
}

TEST_F(DBGridOptionsTest, TheMainWindowSettingsTakeEffect) {
  Grid->SetIndicatorOptions({});
  // The set has neither dgIndicator nor dgTitles, so data starts at the very first cell and the
  // offsets and fixed row count below are all 0.
  Grid->SetOptions(TDBGridOptions{dgRowSelect, dgAlwaysShowSelection, dgColLines, dgRowLines});
  Grid->SetReadOnly(true);
  Grid->SetAutoFitColWidths(true);
  Grid->HorzScrollBar()->SetVisibleMode(sbNeverShowEh);
  Grid->VertScrollBar()->SetVisibleMode(sbNeverShowEh);
  EXPECT_EQ(Grid->IndicatorOffset(), 0);
  EXPECT_EQ(Grid->TopDataOffset(), 0);
  EXPECT_EQ(Grid->FixedRowCount(), 0);
  EXPECT_TRUE(Grid->GetGridOptions().Contains(goRowSelectEh));
  EXPECT_FALSE(Grid->GetGridOptions().Contains(goEditingEh));
  // the fitted columns fill the client width: nothing to scroll
  Grid->ScrollViewBy(1000, 0);
  EXPECT_EQ(Grid->LeftPos(), 0);
}

TEST_F(DBGridOptionsTest, LinesFollowTheGridsOwnOptions) {
  // The line parameters ask for horizontal lines, but dropping dgRowLines overrides them, so the
  // width is 0. dgColLines is untouched and vertical lines keep their full width.
  Grid->GridLineParams()->SetDataHorzLines(true);
  Grid->SetOptions(Grid->Options() - TDBGridOptions{dgRowLines});
  EXPECT_EQ(Grid->GetHorzLineWidth(), 0);
  EXPECT_FALSE(Grid->GridLinesDrawn(/*Horizontal=*/true));
  EXPECT_EQ(Grid->GetVertLineWidth(), Grid->GridLineWidth());
  // Boundaries make GridLinesDrawn answer true for horizontal lines although the line width stays
  // 0: the closing line is drawn, yet rows gain no space between them.
  Grid->GridLineParams()->SetGridBoundaries(true);
  EXPECT_TRUE(Grid->GridLinesDrawn(/*Horizontal=*/true));
  EXPECT_TRUE(Grid->GetGridOptions().Contains(goContraHorzBoundaryLineEh));
  EXPECT_EQ(Grid->GetHorzLineWidth(), 0);
}

TEST_F(DBGridOptionsTest, TitleColumnsUnderThePointOnlyForCustomisedColumns) {
  Grid->LayoutChanged();
  // CellRect takes column, then row. Column 0 is the indicator and row 0 the titles, so (2, 0) is
  // the title of column(1); the 3 pixels move the point inside the cell's edge.
  const TRect Title = Grid->CellRect(2, 0, false);
  const TPoint P{Title.Left + 3, Title.Top + 3};
  EXPECT_EQ(Grid->GetTitleBarAtPos(P.X, P.Y), nullptr);
  Grid->Columns()->AddAllColumns(true);
  EXPECT_EQ(Grid->GetTitleBarAtPos(P.X, P.Y), column(1));
  // Even with customised columns, the indicator's title cell and a data cell below a title must
  // give no column.
  const TRect Indicator = Grid->CellRect(0, 0, false);
  EXPECT_EQ(Grid->GetTitleBarAtPos(Indicator.Left + 2, Indicator.Top + 2), nullptr);
  const TRect Data = Grid->CellRect(2, 1, false);
  EXPECT_EQ(Grid->GetTitleBarAtPos(Data.Left + 2, Data.Top + 2), nullptr);
}

TEST_F(DBGridOptionsTest, ARefusedRowSelectionLeavesTheBookmarks) {
  Grid->SetOptions(Grid->Options() + TDBGridOptions{dgMultiSelect});
  bool Allow = false;
  // The handler holds Allow by reference, so assigning true later changes its answer without
  // installing it again.
  Grid->OnCanUserSelectRow = TDBGridCanUserSelectRowEventEh([&](TCustomDBGridEh*, bool& Can) { Can = Allow; });
  EXPECT_FALSE(Grid->CheckSetCurrentRowSelected(true));
  EXPECT_EQ(Grid->Bookmarks()->Count(), 0);
  Allow = true;
  EXPECT_TRUE(Grid->CheckSetCurrentRowSelected(true));
  EXPECT_EQ(Grid->Bookmarks()->Count(), 1);
}

TEST_F(DBGridOptionsTest, ScrollViewByStopsAtEitherEnd) {
  Grid->Columns()->AddAllColumns(true);
  // Four columns of 200 make 800 in total, wide enough to leave something to scroll.
  for (Integer I = 0; I < 4; ++I) column(I)->SetWidth(200);
  Grid->ScrollViewBy(50, 0);
  EXPECT_EQ(Grid->LeftPos(), 50);
  Grid->ScrollViewBy(100000, 0);
  // The end position depends on the client width, so it is read back rather than computed. Being
  // above 50 proves that the view moved, and the extra 10 must then change nothing.
  const Int64 End = Grid->LeftPos();
  EXPECT_GT(End, 50);
  Grid->ScrollViewBy(10, 0);
  EXPECT_EQ(Grid->LeftPos(), End);
  Grid->ScrollViewBy(-100000, 0);
  EXPECT_EQ(Grid->LeftPos(), 0);
}

}  // namespace
