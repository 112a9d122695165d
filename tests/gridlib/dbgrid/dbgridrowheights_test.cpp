// Data and footer row heights: the standard height, rows fitted to their
// wrapped citations, and footer rows by their font.
#include "gridlib/axisgrid/axisgriddatalink.h"
#include "gridlib/base/textsearch.h"
#include "gridlib/dbgrid/dbgridcolumns.h"
#include "gridlib/dbgrid/dbgridparams.h"
#include "platform/db/datasource.h"
#include "platform/db/fielddefs.h"
#include "platform/db/testing/rowlistdataset.h"
#include "platform/rtl/numconv.h"
#include "tests/gridlib/dbgrid/dbgridfixture.h"
#include "tests/platform/fd/fdfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Far more records than the grid's height can show, so buffered rows and whole dataset are easy to
// tell apart.
constexpr int WrappedRecordCount = 100;

// Citation N: every seventh one long enough to wrap over several lines.
String citation(int N) {
  // The marker stands twice and one arg() call fills both places: citation 8 starts as "Author 8
  // A. Title of the study 8".
  String Text = QStringLiteral("Author %1 A. Title of the study %1").arg(N);
  // Picks 1, 8, 15 and so on. The phrase is then added 4 + N % 3 times: five times for 1, six for
  // 8, four for 15, so the wrapped heights differ too.
  if (N % 7 == 1)
    for (int I = 0; I < 4 + N % 3; ++I)
      Text += QStringLiteral(" with clinical outcomes of treatment in patients with chronic heart failure");
  return Text;
}

// Builds one script of INSERT statements. The texts go between quotes unescaped, which works
// because citation() produces no apostrophes.
String citationRows() {
  String Sql;
  for (int N = 1; N <= WrappedRecordCount; ++N)
    Sql += QStringLiteral("INSERT INTO bibliona (number, source, author) VALUES (%1, '%2', 'author %1');")
               .arg(N)
               .arg(citation(N));
  return Sql;
}

// The catalog's reference grid: 1003 x 319 pixels over the references.
class DBGridRowHeightsTest : public DBGridFixture {
protected:
  // The rows are handed over while the catalog is constructed. The temporary UTF-8 buffer lives
  // until that constructor returns, so the pointer is valid throughout the call.
  DBGridRowHeightsTest() : Catalog(citationRows().toUtf8().constData()) {}

  void SetUp() override {
    DBGridFixture::SetUp();
    Grid->SetBounds(0, 0, 1003, 319);
    // Ordering by number makes the record number equal the citation number, so before any
    // scrolling data row R shows citation R + 1.
    Query = Catalog.Query("select number, source, author from bibliona order by number");
    Source = new TDataSource(Form);
    Source->SetDataSet(Query);
  }
  // Binds the grid and lays out its three columns. Without a window the same setup runs on a grid
  // that has no handle, for the test that expects no measuring.
  void bind(bool WithWindow = true) {
    if (WithWindow) Grid->HandleNeeded();
    // the citations are memo fields, which the catalog shows as text
    Grid->SetDrawMemoText(true);
    Grid->SetDataSource(Source);
    // The columns must exist before they are sized. They follow the select list: 0 is number, 1 is
    // source with the citation, 2 is author. Only the citation wraps, so it alone decides the
    // fitted heights.
    Grid->Columns()->AddAllColumns(true);
    Grid->Columns()->Items(0)->SetWidth(60);
    Grid->Columns()->Items(1)->SetWidth(750);
    Grid->Columns()->Items(1)->SetWordWrap(true);
    Grid->Columns()->Items(2)->SetWidth(120);
  }
  // Data rows count from 0 below the title; the offset turns that into a grid row.
  Integer dataRowHeight(Integer DataRow) { return Grid->RowHeights(Grid->TopDataOffset() + DataRow); }

  fdtest::TCatalogFixture Catalog;
  TFDQuery* Query = nullptr;
  TDataSource* Source = nullptr;
};

TEST_F(DBGridRowHeightsTest, TheReferenceGridFitsEachRowToItsWrappedCitation) {
  bind();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  const Integer Standard = Grid->StdDefaultRowHeight();
  TCanvas* Canvas = Grid->Canvas();
  // Measuring uses the font selected in the canvas, so it must be the citation column's font
  // first.
  Canvas->Font()->Assign(Grid->Columns()->Items(1)->Font());
  const Integer LineHeight = Canvas->TextHeight(QStringLiteral("Wg"));
  const Integer Rows = Grid->DataLink()->RecordCount();
  // Guarantees that rows 0 and 7 are buffered, which hold the long citations 1 and 8.
  ASSERT_GT(Rows, 8);
  for (Integer R = 0; R < Rows; ++R) {
    TSize Size{0, 0};
    // The text wraps in 747 pixels: the column's 750 less 3.
    MeasureWrappedTextEh(Canvas, 750 - 3, citation(R + 1), true, Size);
    // A text that fits the standard row leaves it alone. A taller one gets 3 pixels and the grid
    // line added: with a standard of 20 and a line of 1, a text 60 high makes a row of 64.
    const Integer Expected = Size.cy > Standard ? Size.cy + 3 + Grid->GridLineWidth() : Standard;
    EXPECT_EQ(dataRowHeight(R), Expected) << R;
  }
  // a long citation takes lines of its own; a short one the standard row
  EXPECT_EQ(dataRowHeight(1), Standard);
  EXPECT_GE(dataRowHeight(0), 3 * LineHeight + 3);
  EXPECT_GE(dataRowHeight(7), 3 * LineHeight + 3);

  // back to the standard height for every row without the option
  Grid->SetOptionsEh(Grid->OptionsEh() - TDBGridEhOptions{dghAutoFitRowHeight});
  for (Integer R = 0; R < Rows; ++R) EXPECT_EQ(dataRowHeight(R), Standard) << R;
}

TEST_F(DBGridRowHeightsTest, OnlyTheBufferedRowsAreMeasured) {
  bind();
  Integer Measured = 0;
  // The event fires for each row measured. It is hooked before the option goes on, so the first
  // fit is counted too.
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer&) { ++Measured; });
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  // the rows that fill the room, the last one cut at the bottom, and none below
  EXPECT_EQ(Measured, Grid->DataLink()->RecordCount());
  // Guards against a buffer that holds the whole dataset, where the equality above would prove
  // nothing.
  EXPECT_LT(Measured, WrappedRecordCount / 2);
}

// Rows keep fitting the records they show as the buffer moves, and only the
// records a scroll brings in are measured: a move inside the rows shown
// whole measures none, a scroll the records that came in (and the first that
// did not fit), never a record shown before.
TEST_F(DBGridRowHeightsTest, AScrollMeasuresOnlyTheRecordsItBringsIn) {
  bind();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  const Integer Standard = Grid->StdDefaultRowHeight();
  TCanvas* Canvas = Grid->Canvas();
  // The expected height for citation N, worked out apart from the grid. The font is set on every
  // call because painting between two calls may leave another one in the canvas.
  const auto fitted = [&](int N) {
    Canvas->Font()->Assign(Grid->Columns()->Items(1)->Font());
    TSize Size{0, 0};
    MeasureWrappedTextEh(Canvas, 750 - 3, citation(N), true, Size);
    return Size.cy > Standard ? Size.cy + 3 + Grid->GridLineWidth() : Standard;
  };
  // The record numbers now in the buffer, as a set so that rows before and after a move can be
  // compared by membership.
  const auto shown = [&] {
    std::set<int> Numbers;
    for (Integer R = 0; R < Grid->DataLink()->RecordCount(); ++R) Numbers.insert(Grid->DataRowToRecNo(R));
    return Numbers;
  };
  // A set, so a record measured twice counts once. During the event the query's fields read the
  // record being measured, which gives its number.
  std::set<int> Measured;
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent(
      [&](TObject*, Integer&) { Measured.insert(Query->FieldByName(QStringLiteral("number"))->AsInteger()); });
  TDataLink* Link = Grid->DataLink();
  // the last row is cut at the bottom unless the rows fill the room exactly
  const auto lastWholeRow = [&] {
    // Adds up row heights until they pass the room below the title; the row that passes it is cut,
    // so the one before is the last whole row. With 130 pixels and rows of 100, 20 and 20 the sum
    // passes at row 2 and the result is 1. If all rows fit, the loop runs out and the last one is
    // returned.
    Integer Row = 0;
    for (Integer Height = 0; Row < Link->RecordCount(); ++Row) {
      Height += dataRowHeight(Row);
      if (Height > Grid->ClientHeight() - Grid->RowHeights(0)) break;
    }
    return Row - 1;
  };
  // Scrolls tells whether the move is expected to bring in records and so to measure any.
  struct Step {
    const char* Name;
    std::function<void()> Move;
    bool Scrolls;
  };
  // The order matters: each move starts where the one before it ended. Distances are computed when
  // the move runs, since row heights and the active record have changed by then.
  const Step Steps[] = {
      {"to the last row shown whole", [&] { Query->MoveBy(lastWholeRow() - Link->ActiveRecord()); }, false},
      {"one past the last row shown whole", [&] { Query->Next(); }, true},
      {"a page down", [&] { Query->MoveBy(Link->RecordCount()); }, true},
      {"to the first row shown", [&] { Query->MoveBy(-Link->ActiveRecord()); }, false},
      {"one above the first row", [&] { Query->Prior(); }, true},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    const std::set<int> Before = shown();
    // Drops what the previous step measured, so the set holds only this move's records.
    Measured.clear();
    S.Move();
    // Lets pending painting run before the buffer and the measured set are read.
    Grid->Update();
    const std::set<int> After = shown();
    EXPECT_EQ(Measured.empty(), !S.Scrolls);
    // Together the next two checks fix the set from both sides: nothing shown before is measured
    // again, and nothing newly shown goes unmeasured.
    for (const int N : Measured) EXPECT_FALSE(Before.contains(N)) << N;
    for (const int N : After) EXPECT_TRUE(Before.contains(N) || Measured.contains(N)) << N;
    EXPECT_LE(Measured.size(), After.size() + 1);
    for (Integer R = 0; R < Link->RecordCount(); ++R) EXPECT_EQ(dataRowHeight(R), fitted(Grid->DataRowToRecNo(R))) << R;
  }
  // The handler refers to locals of this test while the grid lives on into the teardown, so it is
  // unhooked first.
  Grid->OnGetRowHeight = {};
}

// A row fits what its cells paint: a lookup's text, a display format, and
// the texts and fonts the cell events give, in the number column wrapped
// 120 pixels wide.
TEST_F(DBGridRowHeightsTest, RowsFitTheTextsAndFontsTheCellsPaint) {
  bind();
  const String Long = QStringLiteral("a text long enough to wrap over several lines");
  // Lookup rows with keys 1 to 100. Multiples of three get the long text plus their number, the
  // others a short name, so both wrapped and standard rows occur.
  auto* Names = new TRowListDataSet(Form);
  Names->FieldDefs()->Add(QStringLiteral("K"), ftInteger);
  Names->FieldDefs()->Add(QStringLiteral("N"), ftString, 200);
  for (int N = 1; N <= WrappedRecordCount; ++N)
    Names->AppendRow({N, N % 3 == 0 ? Long + QString::number(N) : QStringLiteral("name %1").arg(N)});
  Names->Open();
  TColumnEh* Number = Grid->Columns()->Items(0);
  Number->SetWidth(120);
  Number->SetWordWrap(true);
  // The citations no longer wrap, which leaves the number column alone to decide the row heights.
  Grid->Columns()->Items(1)->SetWordWrap(false);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  // The quoted parts are literal text around the digits: 5 becomes "the number 5 shown in a format
  // long enough to wrap".
  const String Format = QStringLiteral("'the number' 0 'shown in a format long enough to wrap'");
  const TGetColCellParamsEventEh LongTextEveryFourth([&](TObject*, bool, TAxisColCellParamsEh* Params) {
    if (Query->FieldByName(QStringLiteral("number"))->AsInteger() % 4 == 0) Params->Text = Long;
  });
  const TGetColCellParamsEventEh LargeFontWhenOdd([&](TObject*, bool, TAxisColCellParamsEh* Params) {
    if (Query->FieldByName(QStringLiteral("number"))->AsInteger() % 2 == 1) Params->Font->SetSize(30);
  });
  // This event is on the grid and comes for the other columns as well, so it must check the
  // column; the column's own events above need no such test.
  const TGetCellEhParamsEvent GridLargeFontWhenOdd([&](TObject*, TColumnEh* Column, TFont* Font, TColor&, TGridDrawState) {
    if (Column == Number && Query->FieldByName(QStringLiteral("number"))->AsInteger() % 2 == 1) Font->SetSize(30);
  });
  // Set turns one source of text or font on or off; Text and FontSize give what record N should
  // then paint. A null Text means the expected text is looked up in Names.
  struct Case {
    const char* Name;
    std::function<void(bool On)> Set;
    std::function<String(int N)> Text;
    std::function<Integer(int N)> FontSize;
  };
  const auto plain = [](int N) { return QString::number(N); };
  const auto gridSize = [&](int) { return Grid->Font()->Size(); };
  const auto largeWhenOdd = [&](int N) { return N % 2 == 1 ? 30 : Grid->Font()->Size(); };
  // The key and display fields are set for the whole test. The lookup case switches only the
  // dataset, and without one the column shows its own number.
  TDBLookupDataEh* Lookup = Number->LookupParams();
  Lookup->SetKeyFieldNames(QStringLiteral("number"));
  Lookup->SetLookupKeyFieldNames(QStringLiteral("K"));
  Lookup->SetLookupDisplayFieldName(QStringLiteral("N"));
  const Case Cases[] = {
      {"a lookup", [&](bool On) { Lookup->SetLookupDataSet(On ? static_cast<TDataSet*>(Names) : nullptr); }, nullptr, gridSize},
      {"a display format", [&](bool On) { Number->SetDisplayFormat(On ? Format : String()); },
       [&](int N) { return FormatFloat(Format, N); }, gridSize},
      {"the column event's text", [&](bool On) { Number->SetOnGetCellParams(On ? LongTextEveryFourth : TGetColCellParamsEventEh()); },
       [&](int N) { return N % 4 == 0 ? Long : plain(N); }, gridSize},
      {"the column event's font", [&](bool On) { Number->SetOnGetCellParams(On ? LargeFontWhenOdd : TGetColCellParamsEventEh()); },
       plain, largeWhenOdd},
      {"the grid event's font", [&](bool On) { Grid->OnGetCellParams = On ? GridLargeFontWhenOdd : TGetCellEhParamsEvent(); },
       plain, largeWhenOdd},
  };
  TCanvas* Canvas = Grid->Canvas();
  const Integer Standard = Grid->StdDefaultRowHeight();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set(true);
    // Refits explicitly, so the check does not depend on whether the changed setting starts a fit
    // by itself.
    Grid->UpdateAllDataRowHeights();
    bool Wrapped = false;
    for (Integer R = 0; R < Grid->DataLink()->RecordCount(); ++R) {
      const int N = Grid->DataRowToRecNo(R);
      const String Text = C.Text ? C.Text(N) : Names->Lookup(QStringLiteral("K"), N, QStringLiteral("N")).AsString();
      Canvas->Font()->Assign(Number->Font());
      // Set after Assign, which would otherwise overwrite it with the column's size.
      Canvas->Font()->SetSize(C.FontSize(N));
      TSize Size{0, 0};
      MeasureWrappedTextEh(Canvas, 120 - 3, Text, true, Size);
      Wrapped = Wrapped || Size.cy > Standard;
      EXPECT_EQ(dataRowHeight(R), Size.cy > Standard ? Size.cy + 3 + Grid->GridLineWidth() : Standard) << N;
    }
    // At least one row must outgrow the standard height, or a setting that was ignored could pass
    // unnoticed.
    EXPECT_TRUE(Wrapped);
    // Taken back so that the next case is measured with its own source alone.
    C.Set(false);
  }
}

TEST_F(DBGridRowHeightsTest, WithoutAutoFitEveryRowIsStandardAndTheEventIsNotAsked) {
  bind();
  Integer Asked = 0;
  // The handler offers 99, so a call would show both in the counter and in the row heights.
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer& H) {
    ++Asked;
    H = 99;
  });
  Grid->UpdateAllDataRowHeights();
  EXPECT_EQ(Asked, 0);
  for (Integer R = 0; R < Grid->DataLink()->RecordCount(); ++R)
    EXPECT_EQ(dataRowHeight(R), Grid->StdDefaultRowHeight()) << R;

  // with the option and no visible column the event starts from 0
  for (Integer I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetVisible(false);
  // -1 means not asked yet. Only the first height offered is kept, since the handler answers 40
  // each time.
  Integer Given = -1;
  Grid->OnGetRowHeight = TGetDBGridEhRowHeightEvent([&](TObject*, Integer& H) {
    if (Given < 0) Given = H;
    H = 40;
  });
  // Turned on last, so that the fit it starts already finds the hidden columns and the handler.
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  EXPECT_EQ(Given, 0);
  EXPECT_EQ(dataRowHeight(0), 40);
}

TEST_F(DBGridRowHeightsTest, AnEmptyOrClosedDatasetSetsOnlyTheFirstRow) {
  bind();
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  for (const char* Case : {"closed", "empty"}) {
    SCOPED_TRACE(Case);
    Query->Close();
    if (String(QLatin1String(Case)) == QStringLiteral("empty")) {
      // The numbers start at 1, so this condition matches no record: the dataset is open but
      // empty, unlike in the first round.
      Query->SQL()->SetText(QStringLiteral("select number, source, author from bibliona where number < 0"));
      Query->Open();
    }
    // A height that no rule here gives; only a real reset brings the row back to the standard.
    Grid->SetRowHeights(Grid->TopDataOffset(), 77);
    Grid->UpdateAllDataRowHeights();
    EXPECT_EQ(dataRowHeight(0), Grid->StdDefaultRowHeight());
  }
}

TEST_F(DBGridRowHeightsTest, WithoutAWindowNothingIsMeasured) {
  bind(/*WithWindow=*/false);
  ASSERT_FALSE(Grid->HandleAllocated());
  Grid->SetFooterRowCount(1);
  // The heights 77 and 5 are planted markers. Both updates must leave them, which shows that each
  // one returns before it touches a row.
  Grid->SetRowHeights(Grid->TopDataOffset(), 77);
  Grid->FooterParams()->CalculatedRowHeights().assign(1, 5);
  Grid->SetOptionsEh(Grid->OptionsEh() + TDBGridEhOptions{dghAutoFitRowHeight});
  Grid->UpdateAllDataRowHeights();
  Grid->UpdateFooterRowHeights();
  EXPECT_EQ(dataRowHeight(0), 77);
  EXPECT_EQ(Grid->FooterParams()->CalculatedRowHeights(), std::vector<Integer>{5});
  // The group row's height is 0 as well, and the null node does no harm here.
  EXPECT_EQ(Grid->CalcGroupNodeRowHeight(nullptr), 0);
}

TEST_F(DBGridRowHeightsTest, FooterRowsTakeTheirHeightFromTheFooterFont) {
  bind();
  Grid->SetFooterRowCount(2);
  TCanvas* Canvas = Grid->Canvas();
  struct Case {
    const char* Name;
    const char* FontName;
    Integer Size, Lines, Height;
  };
  // The cases cover the three rules: a different font name alone keeps the standard row, a
  // different size takes the text height plus the interlinear space, and a line count overrides
  // both. With a text height of 13 the last case gives 5 + 2 * 13 = 31.
  const Case Cases[] = {
      {"the grid's size, another name", "Courier New", Grid->Font()->Size(), 0, 0},
      {"a larger size", "Arial", Grid->Font()->Size() + 6, 0, 0},
      {"two lines plus 5", "Arial", Grid->Font()->Size(), 2, 5},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Font = std::make_unique<TFont>();
    Font->SetName(QString::fromLatin1(C.FontName));
    Font->SetSize(C.Size);
    Grid->SetFooterFont(Font.get());
    Grid->FooterParams()->SetRowLines(C.Lines);
    Grid->FooterParams()->SetRowHeight(C.Height);
    Grid->UpdateFooterRowHeights();
    // TextHeight below measures with the canvas font, so the footer font has to be in place first.
    Canvas->Font()->Assign(Font.get());
    Integer Expected = Grid->StdDefaultRowHeight();
    if (C.Lines > 0)
      Expected = C.Height + C.Lines * GetFontTextHeightEh(Canvas, Font.get(), true);
    else if (C.Size != Grid->Font()->Size())
      Expected = Canvas->TextHeight(QStringLiteral("Wg")) + Grid->Interlinear();
    EXPECT_EQ(Grid->FooterParams()->CalculatedRowHeights(), (std::vector<Integer>{Expected, Expected}));
    // RowCount does not include the footer, so the index just past it is the first footer row.
    EXPECT_EQ(Grid->RowHeights(Grid->RowCount()), Expected);
  }
}

}  // namespace
